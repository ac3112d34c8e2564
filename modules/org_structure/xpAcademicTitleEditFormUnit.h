/*
 * Declares the degree form's variant for titles, overriding just the rights section.
 */
#pragma once

#include "xpAcademicDegreeEditFormUnit.h"

class TxpAcademicTitleEditForm : public TxpAcademicDegreeEditForm
{
    Q_OBJECT
public:
    explicit TxpAcademicTitleEditForm(QObject *Owner = nullptr);

    QString GetAccessSection() const override;
};
