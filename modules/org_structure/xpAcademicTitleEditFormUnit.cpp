/*
 * Reuses the degree form's layout and checks for AcademicTitle, changing table, key and rights
 * section before FinishCreate runs with this class's overrides in force.
 */
#include "xpAcademicTitleEditFormUnit.h"

#include "qdm_data_components.h"

TxpAcademicTitleEditForm::TxpAcademicTitleEditForm(QObject *Owner) : TxpAcademicDegreeEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpAcademicTitleEditForm"));
    Table->SetTableName(QStringLiteral("AcademicTitle"));
    Table->KeyField = QStringLiteral("atid");
    FinishCreate();
}

QString TxpAcademicTitleEditForm::GetAccessSection() const
{
    return QStringLiteral("Ученые звания");
}
