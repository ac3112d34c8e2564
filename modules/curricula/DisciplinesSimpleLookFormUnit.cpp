/*
 * Lists the meta_course records in a lookup form with a status filter, and refuses to delete a
 * record that courses still refer to. The filter bar calls NextButtonClick, which refreshes the
 * form, and GetSQL builds the query from the filter's current index. The factory function at the
 * end binds the form to a table and its fields.
 */
#include "DisciplinesSimpleLookFormUnit.h"

#include "AdvGlowButton.h"
#include "SqlText.h"
#include "xpUtilUnit.h"
#include "cxComboBox.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookStatusFilter.h"
#include "xpLookupFormUnit.h"

TDisciplinesSimpleLookForm::TDisciplinesSimpleLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("DisciplinesSimpleLookForm"));
    // The order of the captions is a contract with GetSQL, which tests index 1 for active and 2
    // for archived. The bar is added before FinishLookCreate so that cbStatus exists once creation
    // completes.
    const xp::TLookStatusFilter bar =
        xp::AddLookStatusFilter(this, ClientArea(), QStringLiteral("TopPanel"),
                                {QStringLiteral("Все"), QStringLiteral("Действует"), QStringLiteral("Архив")},
                                [this] { NextButtonClick(); });
    lbStatus = bar.Label;
    cbStatus = bar.Status;
    NextButton = bar.Refresh;
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Дисциплины"));
}

void TDisciplinesSimpleLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    // The list exports through the spreadsheet export of the base form.
    OwnExport = false;
}

void TDisciplinesSimpleLookForm::NextButtonClick()
{
    Refresh();
}

// WHERE 1=1 lets each filter be appended as a plain AND. The single %s takes the hidden divisions
// switch: when true, the OR lets every linked cathedra into the list, otherwise only those in the
// active state.
void TDisciplinesSimpleLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral(
              "SELECT mc.id, mc.code AS \"Код (шифр)\", mc.name AS \"Название\", mc.shortname AS \"Кор. назв.\", \r\n"
              "  CASE coalesce(mc.status, 0) WHEN 0 THEN 'Действует' WHEN 1 THEN 'Архив' END AS \"Статус\", \r\n"
              "  pp.name AS \"Профиль подготовки\", \r\n"
              "  CASE WHEN mc.InEntranceExamUse = 1 THEN 'да' ELSE '' END AS \"Экзамен\", \r\n"
              "  (SELECT count(*) FROM courses c WHERE c.meta_course = mc.id) AS \"Дисциплины (РПД)\", \r\n"
              "  (SELECT string_agg(ct.\"ShortName\", ',' ORDER BY ct.\"ShortName\") FROM l_mcourse_cathedra l \r\n"
              "    JOIN cathedras ct ON ct.idcathedra = l.idcathedra \r\n"
              "    WHERE l.meta_course = mc.id AND (%s OR ct.state LIKE 'Действующая')) AS \"Кафедры\" \r\n"
              "FROM meta_course mc \r\n"
              "LEFT JOIN education_profiles pp ON pp.pid = mc.education_profile \r\n"
              "WHERE 1=1")
              .replace(QStringLiteral("%s"), BoolToSqlStr(xpApp().ShowHidenDivisions));
    // A NULL status counts as 0, as it does in the status column above. Index 0 adds no condition.
    if (cbStatus->currentIndex() == 1)
        SQL += QStringLiteral(" AND coalesce(mc.status, 0) = 0 ");
    else if (cbStatus->currentIndex() == 2)
        SQL += QStringLiteral(" AND mc.status = 1 ");
    SQL += QStringLiteral("\r\nGROUP BY mc.id, mc.name, pp.name, mc.sort_order, mc.code, InEntranceExamUse, mc.shortname, mc.status"
                          "\r\nORDER BY mc.sort_order, mc.code, mc.name");
}

// Counts the dependent courses first. With none it allows the deletion; with three, say, it lists
// those three and returns false whatever is picked, since chosen is not read.
bool TDisciplinesSimpleLookForm::CanDeleteRecord(QObject *Sender, qint32 Id)
{
    (void)Sender;
    const QString sql = QStringLiteral("SELECT crs.cid, 'Дисциплины РПД' AS \"Тип записи\", m.name AS \"Наименование\" \r\n"
                                       "FROM meta_course m JOIN courses crs ON crs.meta_course = m.id WHERE m.id = %1")
                            .arg(Id);
    QString count;
    dataModule().GetStringFromSQL(count, QStringLiteral("SELECT count(*) FROM courses WHERE meta_course = %1").arg(Id));
    if (count.toInt() == 0)
        return true;
    QString chosen;
    SelectValues(sql, QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), chosen, QString(),
                 QStringLiteral("Невозможно удалить дисциплину, т.к. имеются привязанные дисциплины РПД"), false, false, 0,
                 QString(), QString(), QString(), false, false);
    return false;
}

// The table, key and title fields are set only after construction, so the constructor cannot rely
// on them.
TDisciplinesSimpleLookForm *CreateDisciplinesSimpleLookForm(const QString &TableName, const QString &KeyField,
                                                            QObject *Owner, const QString &TitleField)
{
    auto *f = new TDisciplinesSimpleLookForm(Owner);
    f->SetTableName(TableName);
    f->SetKeyField(KeyField);
    f->SetTitleField(TitleField);
    return f;
}
