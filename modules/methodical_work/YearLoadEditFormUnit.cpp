/*
 * Builds and runs the edit form for one year_load record. Most controls are bound to the table
 * through DataSource, but the school year combo is not, so this code carries its value by hand:
 * LoadData selects it from the row, and SaveData writes it back for new records only. ValidateData
 * refuses a missing or already used year, negative numbers and a load above its budget, and sets
 * Accepted at its end, which SaveData tests before it stores the year.
 */
#include "YearLoadEditFormUnit.h"

#include "EditTableFields.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>

namespace {

// An empty number counts as 0.
int number(const TcxDBTextEdit *Edit)
{
    // Text that toInt cannot parse, such as a lone minus sign, also gives 0, so the checks in
    // ValidateData see it as an empty field.
    return Edit->text().trimmed().toInt();
}

} // namespace

TYearLoadEditForm::TYearLoadEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The controls come first because FormCreate, NewData and LoadData use edtYear without testing
    // it for null.
    buildUi();
    FinishCreate();
}

void TYearLoadEditForm::buildUi()
{
    setObjectName(QStringLiteral("YearLoadEditForm"));
    UnitName = QStringLiteral("YearLoadEditFormUnit");
    Table->SetTableName(QStringLiteral("year_load"));
    Table->KeyField = QStringLiteral("id");
    auto *form = new QFormLayout(ClientPanel);
    edtYear = new TcxComboBox(ClientPanel);
    edtYear->setObjectName(QStringLiteral("edtYear"));
    edtYear->setStyle(TComboBoxStyle::csDropDownList);
    edtYear->loaded();
    edtYear->setMinimumWidth(160);
    form->addRow(QStringLiteral("Учебный год"), edtYear);
    // Creates a text edit bound to one table field. Length limits the characters typed, the minus
    // sign included.
    auto edit = [this](const char *Name, const char *Field, int Length) {
        auto *e = new TcxDBTextEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        e->setMaxLength(Length);
        return e;
    };
    edtPrikaz = edit("edtPrikaz", "prikaz", 50);
    edtPrikaz->setMinimumWidth(200);
    form->addRow(QStringLiteral("Приказ"), edtPrikaz);
    edtOrderDate = new TcxRxDBDateEdit(ClientPanel);
    edtOrderDate->setObjectName(QStringLiteral("edtOrderDate"));
    edtOrderDate->SetDataSource(DataSource);
    edtOrderDate->SetDataField(QStringLiteral("orderdate"));
    edtOrderDate->setEnabled(false);
    form->addRow(QStringLiteral("от"), edtOrderDate);
    const struct
    {
        TcxDBTextEdit **Edit;
        const char *Name, *Field;
        QString Caption;
    } numbers[] = {
        {&edtTotal, "edtTotal", "total", QStringLiteral("Годовой бюджет служебного (рабочего)\nвремени военнослужащих, в часах")},
        {&edtLesson, "edtLesson", "lesson", QStringLiteral("Объем годовой учебной нагрузки\nвоеннослужащих, в часах")},
        {&edtTotalCivil, "edtTotalCivil", "total_civil",
         QStringLiteral("Годовой бюджет служебного (рабочего)\nвремени гражданского персонала, в часах")},
        {&edtLessonCivil, "edtLessonCivil", "lesson_civil",
         QStringLiteral("Объем годовой учебной нагрузки\nгражданского персонала, в часах")},
    };
    // Four characters allow -999 to 9999, the same range as the validator. Negative input can
    // therefore be typed, and ValidateData has to reject it.
    for (const auto &n : numbers) {
        *n.Edit = edit(n.Name, n.Field, 4);
        (*n.Edit)->setValidator(new QIntValidator(-999, 9999, *n.Edit));
        (*n.Edit)->setMaximumWidth(80);
        form->addRow(n.Caption, *n.Edit);
    }
    // The combo has no data binding, so a new choice must mark the form modified itself. The
    // activated signal comes from the user's choice only, so selecting a year in code does not
    // count as a change.
    connect(edtYear, &QComboBox::activated, this, [this] { MarkModified(); });
}

void TYearLoadEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    if (!xpDataModule())
        return;
    dataModule().FillComboFromSQL(edtYear, QStringLiteral("select xp_key,name from school_year order by begdate desc"), false,
                                  false);
}

void TYearLoadEditForm::NewData()
{
    TxpEditForm::NewData();
    edtYear->setEnabled(true);
    // With no year preselected the user has to pick one, as ValidateData refuses a key of 0 or
    // less.
    edtYear->setCurrentIndex(-1);
}

void TYearLoadEditForm::LoadData()
{
    TxpEditForm::LoadData();
    SelectComboByKey(edtYear, methodical::tableFieldInt(Table, "school_year"));
    // The year of a stored row cannot change.
    edtYear->setEnabled(false);
}

void TYearLoadEditForm::SaveData()
{
    // The year goes into the table before the base class saves, so that it is stored with the
    // other fields. A table that is active but not yet in edit or insert state is switched to edit
    // first.
    if (Accepted && IsNewRecord()) {
        if (Table->Active() && Table->State() != dsEdit && Table->State() != dsInsert)
            Table->Edit();
        methodical::setTableField(Table, "school_year", qint32(GetSelectedKey(edtYear, 0)));
    }
    TxpEditForm::SaveData();
}

bool TYearLoadEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const qint32 year = qint32(GetSelectedKey(edtYear, 0));
    if (year <= 0) {
        ShowWarning(QStringLiteral("Укажите учебный год"));
        return false;
    }
    // Only a new record is tested for a duplicate year; a stored one would find itself in the
    // count.
    if (IsNewRecord()) {
        QVariant count;
        dataModule().GetValueFromSQL(count, xp::format(QStringLiteral("select count(*) from year_load where school_year=%0:d"), {year}));
        if (count.toInt() > 0) {
            ShowWarning(QStringLiteral("Нагрузка на этот год уже задана"));
            return false;
        }
    }
    const struct
    {
        TcxDBTextEdit *Edit;
        QString Message;
    } negatives[] = {
        {edtTotal, QStringLiteral("Неверно задан годовой бюджет для в/сл")},
        {edtLesson, QStringLiteral("Неверно задан объем годовой учебной нагрузки для в/сл")},
        {edtTotalCivil, QStringLiteral("Неверно задан годовой бюджет для гражд.")},
        {edtLessonCivil, QStringLiteral("Неверно задан объем годовой учебной нагрузки для гражд.")},
    };
    for (const auto &n : negatives)
        if (number(n.Edit) < 0) {
            ShowWarning(n.Message);
            n.Edit->setFocus();
            return false;
        }
    // Equal values pass: budget 1500 with load 1500 is accepted, load 1600 is refused. An empty
    // budget counts as 0, so any positive load exceeds it, while two empty fields pass.
    if (number(edtTotal) < number(edtLesson)) {
        ShowWarning(QStringLiteral("Превышение годовой учебной нагрузки для в/сл"));
        return false;
    }
    if (number(edtTotalCivil) < number(edtLessonCivil)) {
        ShowWarning(QStringLiteral("Превышение годовой учебной нагрузки для гражд."));
        return false;
    }
    Accepted = true;
    return true;
}
