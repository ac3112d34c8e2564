/*
 * Keeps one plan row tied to the temporary table of its section. SetWorkingCopy has to run before
 * a row is created or saved, because NewData and SetPlanAndSection take the table name, the plan
 * and the section from it.
 */
#include "xpPLRIRRRowEditForm.h"

#include "Field.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"

TxpPLRIRRRowEditForm::TxpPLRIRRRowEditForm(QObject *Owner, const QString &Key, const QString &PlanKey, const QString &AccessSection)
    : TxpEditForm(Owner, TDeferredCreate{}), m_planKey(PlanKey), m_accessSection(AccessSection)
{
    Table->KeyField = Key;
}

void TxpPLRIRRRowEditForm::SetWorkingCopy(const QString &CopyName, qint32 Plan, int SectionNumber)
{
    TableName = CopyName;
    Table->SetTableName(CopyName);
    PlanID = Plan;
    Section = SectionNumber;
}

void TxpPLRIRRRowEditForm::SetViewOnly()
{
    ViewOnly = true;
}

QString TxpPLRIRRRowEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpPLRIRRRowEditForm::GetAccessSection() const
{
    return m_accessSection;
}

void TxpPLRIRRRowEditForm::NewData()
{
    TxpEditForm::NewData();
    // With rows 1 to 4 in the section the new row gets 5; in an empty section MAX is null and
    // COALESCE gives 1.
    Table->FieldByName(QStringLiteral("num"))
        ->SetAsInteger(xp::sqlInt(xp::format(QStringLiteral("SELECT COALESCE(MAX(num) + 1, 1) FROM %2:s WHERE %3:s = %0:d AND "
                                                            "\"section\" = %1:d"),
                                             {PlanID, Section, Table->TableName(), m_planKey})));
}

void TxpPLRIRRRowEditForm::SetPlanAndSection()
{
    // A row that is only being browsed must enter the edit state before its fields are set; an
    // insert or edit under way is left as it is.
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(m_planKey)->SetAsInteger(PlanID);
    Table->FieldByName(QStringLiteral("section"))->SetAsInteger(Section);
}
