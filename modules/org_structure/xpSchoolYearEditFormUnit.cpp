/*
 * Edits one row of school_year. The name and dates are bound to the table, while the four numbers,
 * the main year and the grade types sit in unbound controls that are copied from and to the row by
 * hand: LoadData, showNumbers and TableAfterOpen bring them in, writeNumbers, SaveData and
 * TableBeforePost take them back. A new row gets its period and name from the database in
 * FormShow, and a year placed under a main year takes them over in MainSchoolYearCloseUp.
 * ValidateData refuses a period that overlaps another main year or cuts off terms already stored
 * for the year.
 */
#include "xpSchoolYearEditFormUnit.h"

#include "CalendarBookHelpers.h"
#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpDateChecks.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using xp::calendar::dateDays;
using xp::calendar::fieldDate;
using xp::calendar::setFieldDate;

// Each number starts at 0, which also stands for a missing value; that "1 ЗЕТ" must be above zero
// is checked in ValidateData. Step only affects the arrows, so any whole number up to Max can be
// typed.
TcxSpinEdit *schoolYearSpin(xp::TRefBookEditors &Editors, const QString &Name, const QString &Caption, int Max,
                            int Step)
{
    auto *s = new TcxSpinEdit(Editors.Page());
    s->setObjectName(Name);
    s->setRange(0, Max);
    s->setSingleStep(Step);
    Editors.Row(Caption, s);
    return s;
}

// The dates of a year are not edited in the form.
TcxRxDBDateEdit *schoolYearDate(QWidget *Parent, const QString &Name, const QString &Field, TDataSource *Source)
{
    auto *d = new TcxRxDBDateEdit(Parent);
    d->setObjectName(Name);
    d->SetDataSource(Source);
    d->SetDataField(Field);
    d->SetReadOnly(true);
    d->setEnabled(false);
    return d;
}

// Runs a counting query; an empty or null result is read as 0, which the checks in ValidateData
// take as nothing found.
qint64 schoolYearCount(const QString &SQL)
{
    QVariant count;
    xpDataModule()->GetValueFromSQL(count, SQL);
    return xp::varIsEmptyOrNull(count) ? 0 : xp::varToInt64(count);
}

} // namespace

// buildUi has to run first: FormCreate uses PageControl and MainSchoolYear without testing them
// for null.
TxpSchoolYearEditForm::TxpSchoolYearEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Defined here because the header only forward-declares TGradeKindList, and unique_ptr needs the
// complete type to delete it.
TxpSchoolYearEditForm::~TxpSchoolYearEditForm() = default;

void TxpSchoolYearEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpSchoolYearEditForm"));
    Table->SetTableName(QStringLiteral("school_year"));
    Table->KeyField = QStringLiteral("xp_key");
    PageControl = xp::addFormPageControl(this);
    tsMain = xp::addFormPage(PageControl, QStringLiteral("tsMain"), QStringLiteral("Учебный год"));
    tsGroups = xp::addFormPage(PageControl, QStringLiteral("tsGroups"), QStringLiteral("Уч. группы"));

    xp::TRefBookEditors e(this, tsMain);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("name"), 100);
    // Both date editors and the dash share one widget, so that they take a single row of the page.
    auto *period = new QWidget(tsMain);
    period->setObjectName(QStringLiteral("pnlPeriod"));
    auto *periodLayout = new QHBoxLayout(period);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    edtBegDate = schoolYearDate(period, QStringLiteral("edtBegDate"), QStringLiteral("begdate"), DataSource);
    edtEndDate = schoolYearDate(period, QStringLiteral("edtEndDate"), QStringLiteral("enddate"), DataSource);
    periodLayout->addWidget(edtBegDate);
    periodLayout->addWidget(new QLabel(QStringLiteral("—"), period));
    periodLayout->addWidget(edtEndDate);
    e.Row(QStringLiteral("Период"), period);

    MainSchoolYear = e.PlainCombo(QStringLiteral("MainSchoolYear"), QStringLiteral("Основной год"), {});
    MainSchoolYearLabel = tsMain->findChild<QLabel *>(QStringLiteral("MainSchoolYearLabel"));
    MainSchoolYear->setVisible(false);
    if (MainSchoolYearLabel)
        MainSchoolYearLabel->setVisible(false);
    // Qt emits activated for a choice made by the user, not for an index set from code, so
    // selecting the stored main year in LoadData does not overwrite the name and dates.
    connect(MainSchoolYear, qOverload<int>(&QComboBox::activated), this,
            [this] { Guard(QStringLiteral("MainSchoolYearCloseUp"), [this] { MainSchoolYearCloseUp(); }); });

    // The numbers have a panel of their own so that they can be hidden together for a year that
    // has a main year.
    pnlNumbers = new QWidget(tsMain);
    pnlNumbers->setObjectName(QStringLiteral("pnlNumbers"));
    xp::TRefBookEditors numbers(this, pnlNumbers);
    edtZet1 = schoolYearSpin(numbers, QStringLiteral("edtZet1"), QStringLiteral("1 ЗЕТ"), 99999, 1);
    edtStreamSize = schoolYearSpin(numbers, QStringLiteral("edtStreamSize"), QStringLiteral("Численность потока"), 500, 10);
    edtGroupSize = schoolYearSpin(numbers, QStringLiteral("edtGroupSize"), QStringLiteral("Численность группы"), 50, 10);
    edtSmallSize = schoolYearSpin(numbers, QStringLiteral("edtSmallSize"),
                                  QStringLiteral("Размер подгруппы меньшей численности"), 7, 1);
    // The spin boxes are not bound to the table, so a change in them has to be reported to the
    // form by hand.
    for (TcxSpinEdit *s : {edtZet1, edtStreamSize, edtGroupSize, edtSmallSize})
        connect(s, qOverload<int>(&QSpinBox::valueChanged), this, [this] { MarkModified(); });
    e.Row(QString(), pnlNumbers);

    // The list is hidden but still carries data: TableAfterOpen fills it from the row and
    // TableBeforePost writes back what is checked in it.
    clbGradeTypes = new TcxCheckListBox(tsMain);
    clbGradeTypes->setObjectName(QStringLiteral("clbGradeTypes"));
    clbGradeTypes->setVisible(false);
    m_gradeKinds = std::make_unique<xp::calendar::TGradeKindList>(clbGradeTypes);

    auto *groupsLayout = new QVBoxLayout(tsGroups);
    GroupsGrid = xp::calendar::makeList(tsGroups, QStringLiteral("GroupsGrid"),
                                        {QStringLiteral("Группа"), QStringLiteral("Год набора"), QStringLiteral("Курс"),
                                         QStringLiteral("Специальность")});
    groupsLayout->addWidget(GroupsGrid);

    Table->AfterOpen = [this](TBufDataset &) { TableAfterOpen(); };
    Table->BeforePost = [this](TBufDataset &) { TableBeforePost(); };
}

void TxpSchoolYearEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    PageControl->setCurrentIndex(0);
    if (!xpDataModule())
        return;
    // Offers only years that have no main year themselves, so a sub-year cannot be put under
    // another sub-year. The combo must be filled before LoadData looks for the stored key in it.
    FillComboFromSQL(MainSchoolYear,
                     QStringLiteral("select xp_key,name from school_year where main is null order by begdate desc"));
    MainSchoolYear->SetItemIndex(-1);
}

// Callers treat any key that is not above zero as "no main year".
qint64 TxpSchoolYearEditForm::chosenMainYear() const
{
    return GetSelectedKey(MainSchoolYear, 0);
}

void TxpSchoolYearEditForm::showNumbers()
{
    // A field that is missing or null is shown as 0.
    const auto value = [this](const char16_t *name) {
        TField *f = xp::rowField(this, QString::fromUtf16(name));
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    edtZet1->setValue(value(u"zet1"));
    edtStreamSize->setValue(value(u"stream_size"));
    edtGroupSize->setValue(value(u"group_size"));
    edtSmallSize->setValue(value(u"small_size"));
}

// Needs the row in edit state, which SaveData sees to. The values are written even while the panel
// is hidden, and a number that was null in the row is stored as the 0 shown for it.
void TxpSchoolYearEditForm::writeNumbers()
{
    Table->FieldByName(u"zet1")->SetAsInteger(edtZet1->value());
    Table->FieldByName(u"stream_size")->SetAsInteger(edtStreamSize->value());
    Table->FieldByName(u"group_size")->SetAsInteger(edtGroupSize->value());
    Table->FieldByName(u"small_size")->SetAsInteger(edtSmallSize->value());
}

void TxpSchoolYearEditForm::NewData()
{
    TxpEditForm::NewData();
    showNumbers();
    GroupsGrid->clear();
}

void TxpSchoolYearEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *main = xp::rowField(this, QStringLiteral("main"));
    const qint64 mainKey = main && !main->IsNull() ? main->AsLargeInt() : 0;
    // Without a main year, or with one that is not in the list, nothing is selected.
    if (!SelectComboByKey(MainSchoolYear, mainKey))
        MainSchoolYear->SetItemIndex(-1);
    // The main year can be chosen only while the year is new; for a stored one the combo just
    // shows it.
    MainSchoolYear->setEnabled(false);
    pnlNumbers->setVisible(mainKey == 0);
    showNumbers();
    LoadGroups();
}

// With a latest enddate of 31.07.2025 the answer is 2025. In an empty table max() is null and
// coalesce falls through to the CASE: 10.03.2025 gives 2025, 1 September 2025 still gives 2025,
// and 02.09.2025 gives 2026. The single arg() call replaces every %1.
QString TxpSchoolYearEditForm::FirstYearSQL(const QDate &Today)
{
    const QString day = Today.isValid() ? SqlDateLiteral(Today) + QStringLiteral("::date") : QStringLiteral("current_date");
    return QStringLiteral("SELECT coalesce(date_part('year', max(enddate)), CASE WHEN %1 <= "
                          "make_date(date_part('year', %1)::integer, 9, 1) THEN date_part('year', "
                          "%1) ELSE date_part('year', %1) + 1 END)::integer AS y FROM school_year")
        .arg(day);
}

// A new year follows the latest one; in an empty table it is the one that
// begins on the coming 1 September (the server's date decides).
void TxpSchoolYearEditForm::FormShow()
{
    TxpEditForm::FormShow();
    if (!IsNewRecord() || !xp::rowEditing(this))
        return;
    QVariant year;
    xpDataModule()->GetValueFromSQL(year, FirstYearSQL());
    const int y = int(xp::varToInt64(year));
    // For y = 2025 the year runs from 01.09.2025 to 31.07.2026 and is named "2025-2026". As it
    // ends in y + 1, the next new year is proposed for 2026 and does not overlap it.
    setFieldDate(Table->FieldByName(u"begdate"), QDate(y, 9, 1));
    setFieldDate(Table->FieldByName(u"enddate"), QDate(y + 1, 7, 31));
    Table->FieldByName(u"name")->SetAsString(QString::number(y) + QLatin1Char('-') + QString::number(y + 1));
}

void TxpSchoolYearEditForm::LoadGroups()
{
    GroupsGrid->clear();
    // Name and course come from group_history for the year being edited, so they are those the
    // group had then; entyear is the school year of the group's own studyyears row. The left joins
    // keep groups that lack a study year or a profession. ID must already be that of the loaded
    // row.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("select g.gid,gh.name, gh.year, y.name as entyear, mp.shortname as milprof from groupname g join "
                       "group_history gh on gh.gid=g.gid left join studyyears sy on sy.syid=g.syid left join school_year y "
                       "on y.xp_key=sy.school_year left join militaryprofession mp on mp.mpid=g.f_militaryprofession where "
                       "gh.school_year=%d order by gh.year, gh.name "),
        {xp::varToInt64(ID)}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *row = new QTreeWidgetItem(GroupsGrid);
        row->setData(0, Qt::UserRole, q->FieldByName(u"gid")->AsLargeInt());
        row->setText(0, q->FieldByName(u"name")->AsString());
        row->setText(1, q->FieldByName(u"entyear")->AsString());
        row->setText(2, q->FieldByName(u"year")->AsString());
        row->setText(3, q->FieldByName(u"milprof")->AsString());
    }
}

// A sub-year takes the dates of its main year and a name numbered after
// the sub-years it already has.
void TxpSchoolYearEditForm::MainSchoolYearCloseUp()
{
    const qint64 main = chosenMainYear();
    if (main <= 0 || !xp::rowEditing(this))
        return;
    // The number in the name is the count of existing sub-years plus one: with two of them under
    // "2025-2026" the new one becomes "2025-2026 (3)". PostgreSQL folds the unquoted alias nSub to
    // lower case, hence nsub below.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("select name,begdate,enddate,  (select count(*) from school_year where main=y.xp_key) + 1 "
                                  "as nSub from school_year y where y.xp_key=%d "),
                   {main}));
    if (q->IsEmpty())
        return;
    setFieldDate(Table->FieldByName(u"begdate"), fieldDate(q->FieldByName(u"begdate")));
    setFieldDate(Table->FieldByName(u"enddate"), fieldDate(q->FieldByName(u"enddate")));
    Table->FieldByName(u"name")->SetAsString(
        xp::format(QStringLiteral("%s (%d) "), {q->FieldByName(u"name")->AsString(), q->FieldByName(u"nsub")->AsLargeInt()}));
    // Same state as LoadData gives a stored sub-year. The main key itself reaches the row only in
    // SaveData.
    pnlNumbers->setVisible(false);
    MarkModified();
}

void TxpSchoolYearEditForm::TableAfterOpen()
{
    TxpEditForm::TableAfterOpen();
    if (!xpDataModule())
        return;
    // The column may be absent from the table, so it is looked up with FindField and tested here
    // and in TableBeforePost. In the query "order" is quoted because it is a reserved word in SQL.
    TField *kinds = Table->FindField(u"year_grade_types");
    m_gradeKinds->Fill(QStringLiteral("select y_grtype_id, title from year_grade_types order by \"order\";"),
                       kinds ? kinds->AsString() : QString());
}

void TxpSchoolYearEditForm::TableBeforePost()
{
    TField *kinds = Table->FindField(u"year_grade_types");
    if (!kinds)
        return;
    // With nothing checked the field becomes null, not an empty string.
    const QString keys = m_gradeKinds->CheckedKeys();
    if (keys.isEmpty())
        kinds->Clear();
    else
        kinds->SetAsString(keys);
}

bool TxpSchoolYearEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->Text(), true))
        return xp::refuseCheck(edtName, QStringLiteral("Заполните поле \"Название\"."));
    const QDate begin = fieldDate(xp::rowField(this, QStringLiteral("begdate")));
    const QDate end = fieldDate(xp::rowField(this, QStringLiteral("enddate")));
    if (!CheckPeriod(dateDays(begin), dateDays(end)))
        return false;
    const bool noMain = chosenMainYear() <= 0;
    // A new row has no key yet; 0 then stands in the query, so that no stored year is left out of
    // the comparison.
    const qint64 key = IsNewRecord() ? 0 : xp::varToInt64(ID);
    const QString beginSql = SqlDateLiteral(begin);
    const QString endSql = SqlDateLiteral(end);
    // Two periods overlap when each begins no later than the other ends, and a shared day counts.
    // Against a stored 01.09.2024 to 31.07.2025, a year beginning on 31.07.2025 is refused and one
    // beginning on 01.09.2025 passes. Sub-years are neither compared against nor refused, since
    // they repeat the dates of their main year.
    const qint64 overlapping = schoolYearCount(
        xp::format(QStringLiteral("SELECT count(*) FROM school_year WHERE main is null AND xp_key <> %s AND %s <= enddate "
                                  "AND %s >= begdate"),
                   {QString::number(key), beginSql, endSql}));
    if (overlapping > 0 && noMain)
        return xp::refuseCheck(edtBegDate,
                               QStringLiteral("Учебный год с указанным периодом пересекается с другим годом."));
    // Terms refer to a year by its key, so only a stored year can have them. Their dates are kept
    // as DD.MM.YYYY text and have to go through to_date; compared as text they would sort by day
    // first.
    if (!IsNewRecord()) {
        const qint64 earlier = schoolYearCount(
            xp::format(QStringLiteral("SELECT count(*) FROM terms WHERE main is null AND year = %d AND "
                                      "to_date(term_begin, 'DD.MM.YYYY') < %s"),
                       {key, beginSql}));
        if (earlier > 0 && noMain)
            return xp::refuseCheck(edtBegDate, QStringLiteral("Учебный год не может начинаться позже даты начала самого "
                                                              "раннего из учебных периодов года."));
        // This check holds for sub-years too and looks at every term of the year, while the one on
        // the beginning skips terms that have a main and applies only to a year without a main
        // one.
        const qint64 later = schoolYearCount(xp::format(
            QStringLiteral("SELECT count(*) FROM terms WHERE year = %d AND to_date(term_end, 'DD.MM.YYYY') > %s"),
            {key, endSql}));
        if (later > 0)
            return xp::refuseCheck(edtEndDate, QStringLiteral("Учебный год не может оканчиваться раньше даты окончания "
                                                              "самого позднего из учебных периодов года."));
    }
    // A sub-year is exempt because its numbers are hidden and could not be corrected in the form.
    if (noMain && edtZet1->value() <= 0)
        return xp::refuseCheck(edtZet1, QStringLiteral("Значение \"1 ЗЕТ\" должно быть больше нуля."));
    return true;
}

void TxpSchoolYearEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        // If only unbound controls were changed, the row may still be in browse state, and its
        // fields can be set only after Edit().
        if (!xp::rowEditing(this))
            Table->Edit();
        const qint64 main = chosenMainYear();
        if (main > 0)
            Table->FieldByName(u"main")->SetAsLargeInt(main);
        else
            Table->FieldByName(u"main")->Clear();
        writeNumbers();
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
