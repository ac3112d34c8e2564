#pragma once

#include "TxpIntegrationModel.h"

#include <QList>
#include <QString>

// One data section of the exchange run: its category, object-type number,
// code, title (none for three sections), the descriptions of its columns
// and its query, kept as the resource sections/<code>.sql.
struct TxpIntegrationSection
{
    int Category = 0;
    int ObjType = 0;
    QString Code;
    // Null for a section without title (it runs without progress display).
    QString Title;
    QList<TxpIntegrationExchangeXmlField> Descriptions;

    bool HasTitle() const { return !Title.isNull(); }
    QString QueryResource() const;
    // The stored query text; raises when the resource is missing.
    QString QueryText() const;
};

// The sections in run order, category by category.
const QList<TxpIntegrationSection> &IntegrationSections();
const TxpIntegrationSection *FindIntegrationSection(const QString &Code);
