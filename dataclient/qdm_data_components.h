/*
 * Gives the query and table datasets their own class names and leaves all behaviour to the bases.
 */
#pragma once

#include "qdmDataSet.h"

// The two dataset components forms use.
class TqdmQuery : public TCustomQDMQuery
{
public:
    QString ClassName() const override { return QStringLiteral("TqdmQuery"); }
};

class TqdmTable : public TCustomQDMTable
{
public:
    QString ClassName() const override { return QStringLiteral("TqdmTable"); }
};
