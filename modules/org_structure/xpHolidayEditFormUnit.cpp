/*
 * Edits one row of holidays: a name, a date, an optional transfer date and a country. NewData and
 * LoadData both refill the name and country lists before selecting a country, and only NewData
 * leaves the dates open for entry. ValidateData stops at the first refusal and ends with queries
 * that look for grades given on the chosen day in three timetables. SaveData puts the country into
 * the row, saves, and afterwards sets an empty transfer date to null in the table.
 */
#include "xpHolidayEditFormUnit.h"

#include "CalendarBookHelpers.h"
#include "Field.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QLineEdit>

namespace {

// Below this day number a date counts as not entered.
constexpr TDateTime HolidayNoDate = 10;

// Reads the row's field and not the editor, and returns a day number that can be compared with
// HolidayNoDate.
TDateTime holidayDays(const TxpEditForm *Form, const QString &Field)
{
    return xp::calendar::dateDays(xp::calendar::fieldDate(xp::rowField(Form, Field)));
}

// Accepts both a count and the boolean of a SELECT EXISTS, hence the test of the variant's type.
// An empty or null result counts as nothing found.
bool holidayCountAbove0(const QString &SQL)
{
    QVariant v;
    xpDataModule()->GetValueFromSQL(v, SQL);
    if (xp::varIsEmptyOrNull(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return xp::varToInt64(v) != 0;
}

// The lessons of a week fall on its start plus the weekday offset; grades of
// the lesson in that week are grades of that day.
QString holidayGradesSql(const QString &Lessons, const QString &Grades, const QString &Date)
{
    // Lessons must join a table under the alias sh and may refer to the week as w; Date must be a
    // finished SQL literal. With day_start 0, a lesson with day_of_week 3 falls 3 - 1 - 0 = 2 days
    // after the week's start; with day_start 2 it falls on the start date itself. A null day_start
    // is replaced by the weekday of the start date.
    return QStringLiteral("SELECT EXISTS(SELECT 1 FROM qdm_weeks w ") + Lessons + QStringLiteral(" JOIN ") + Grades
           + QStringLiteral(" gr ON gr.sheid = sh.sheid AND gr.week_id = w.week_id WHERE ADDDAYS(w.wstart_date, "
                            "sh.day_of_week - 1 - coalesce(w.day_start,weekday(w.wstart_date))) = ")
           + Date + QStringLiteral(") AS f");
}

} // namespace

TxpHolidayEditForm::TxpHolidayEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpHolidayEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpHolidayEditForm"));
    Table->SetTableName(QStringLiteral("holidays"));
    Table->KeyField = QStringLiteral("hid");
    xp::TRefBookEditors e(this);
    cbName = e.Combo(QStringLiteral("cbName"), QStringLiteral("Название"), QStringLiteral("name"), {}, 255);
    edtDate = e.Date(QStringLiteral("edtDate"), QStringLiteral("Дата"), QStringLiteral("date"));
    edtFromDate = e.Date(QStringLiteral("edtFromDate"), QStringLiteral("Перенос на "), QStringLiteral("fromdate"));
    edtText = e.Text(QStringLiteral("edtText"), QStringLiteral("Примечание"), QStringLiteral("text"), 255);
    cbCountry = e.PlainCombo(QStringLiteral("cbCountry"), QStringLiteral("Страна"), {});
    connect(cbCountry, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
}

void TxpHolidayEditForm::enableDates(bool Enabled)
{
    for (TcxRxDBDateEdit *d : {edtDate, edtFromDate}) {
        d->SetReadOnly(!Enabled);
        d->setEnabled(Enabled);
    }
}

void TxpHolidayEditForm::FillNameSuggestions()
{
    TxpDataModule *dm = xpDataModule();
    // Clearing and refilling the list would replace the text in the edit line, so it is kept here
    // and put back after the loop.
    const QString text = cbName->currentText();
    cbName->clear();
    const std::unique_ptr<TqdmQuery> names =
        dm->CreateDataSetFromSQL(QStringLiteral("SELECT DISTINCT name from holidays order by 1"));
    for (names->First(); !names->Eof(); names->Next())
        if (!names->Fields()[0]->IsNull())
            cbName->addItem(names->Fields()[0]->AsString());
    cbName->setEditText(text);
    cbCountry->ItemList().Clear();
    // The first entry has key 0 and stands for all countries. It must stay at index 0, which
    // NewData and LoadData select as the default.
    cbCountry->ItemList().AddObject(QStringLiteral("Все"), qint64(0));
    const std::unique_ptr<TqdmQuery> countries =
        dm->CreateDataSetFromSQL(QStringLiteral("select idcountry, name from xp_countries order by name"));
    for (countries->First(); !countries->Eof(); countries->Next())
        cbCountry->ItemList().AddObject(countries->Fields()[1]->AsString(), countries->Fields()[0]->AsLargeInt());
}

void TxpHolidayEditForm::NewData()
{
    TxpEditForm::NewData();
    FillNameSuggestions();
    cbCountry->SetItemIndex(0);
    enableDates(true);
}

void TxpHolidayEditForm::LoadData()
{
    TxpEditForm::LoadData();
    FillNameSuggestions();
    TField *country = xp::rowField(this, QStringLiteral("idcountry"));
    const qint64 key = country && !country->IsNull() ? country->AsLargeInt() : 0;
    // A null country and a key that is not in the list both show as the first entry.
    if (key < 1 || !SelectComboByKey(cbCountry, key))
        cbCountry->SetItemIndex(0);
    enableDates(false);
}

bool TxpHolidayEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const TDateTime date = holidayDays(this, QStringLiteral("date"));
    if (date < HolidayNoDate)
        return xp::refuseCheck(edtDate, QStringLiteral("Укажите дату."));
    if (xp::isBlank(cbName->currentText(), true))
        return xp::refuseCheck(cbName, QStringLiteral("Укажите название."));
    // An existing record is left out of the duplicate checks by its own key. A new one has no row
    // to leave out, so 0 is used.
    const QString id = QString::number(IsNewRecord() ? 0 : xp::varToInt64(ID));
    const QString dateSql = SqlDateLiteral(date);
    if (holidayCountAbove0(QStringLiteral("select count(*) from holidays where date = ") + dateSql
                           + QStringLiteral(" and hid <> ") + id))
        return xp::refuseCheck(edtDate, QStringLiteral("Уже существуют праздники с этой датой."));
    // The lower bound keeps stored dates up to 2000-01-01 from matching, so holidays without a
    // real transfer date do not clash with one another.
    if (holidayCountAbove0(QStringLiteral("select count(*) from holidays where fromdate > '2000-01-01' and fromdate = ")
                           + SqlDateLiteral(holidayDays(this, QStringLiteral("fromdate"))) + QStringLiteral(" and hid <> ")
                           + id))
        return xp::refuseCheck(edtFromDate, QStringLiteral("Уже существуют праздники с этой датой переноса."));
    struct Timetable
    {
        const char16_t *lessons;
        const char16_t *grades;
        const char16_t *message;
    };
    // Each entry joins the week to its lessons through a different schedule variant column. In the
    // first, a variant in term_weeks overrides the one of the week: 4 there and 7 in the week
    // gives 4, while 0 or null there gives 7.
    static const Timetable timetables[] = {
        {u"LEFT JOIN term_weeks tw ON tw.week_id = w.week_id JOIN qdm_schedule sh ON sh.sh_var_id = "
         u"coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id)",
         u"qdm_sh_grades", u"На указанную дату есть выставленные оценки."},
        {u"JOIN qdm_do_schedule sh ON sh.sh_var_id = w.do_sh_var_id", u"qdm_do_sh_grades",
         u"На указанную дату есть выставленные оценки в расписании дополнительного образования."},
        {u"JOIN qdm_schedule_students sh ON sh.sh_var_id = w.pers_sh_var_id", u"qdm_ind_sh_grades",
         u"На указанную дату есть выставленные оценки в индивидуальном расписании."},
    };
    // The first timetable with a grade on that day ends the check, so the array order decides
    // which message appears.
    for (const Timetable &t : timetables)
        if (holidayCountAbove0(holidayGradesSql(QString::fromUtf16(t.lessons), QString::fromUtf16(t.grades), dateSql)))
            return xp::refuseCheck(edtDate, QString::fromUtf16(t.message));
    return true;
}

void TxpHolidayEditForm::SaveData()
{
    // Noted before the save and used after it, to decide whether FromDate has to be nulled.
    m_fromDateEmpty = holidayDays(this, QStringLiteral("fromdate")) < HolidayNoDate;
    if (Table->Active() && !Table->ReadOnly) {
        if (!xp::rowEditing(this))
            Table->Edit();
        const qint64 country = GetSelectedKey(cbCountry, 0);
        // No selection and the entry for all countries, whose key is 0, are both stored as null.
        if (cbCountry->ItemIndex() >= 0 && country >= 1)
            Table->FieldByName(u"idcountry")->SetAsLargeInt(country);
        else
            Table->FieldByName(u"idcountry")->Clear();
    }
    Accepted = true;
    TxpEditForm::SaveData();
    // This writes to the table by key, outside the edited row, so it has to come after the save,
    // when the row of a new holiday exists.
    if (m_fromDateEmpty && !Table->ReadOnly)
        SetFieldToNull(QStringLiteral("holidays"), QStringLiteral("hid"), QStringLiteral("FromDate"),
                       int(xp::varToInt64(ID)));
}
