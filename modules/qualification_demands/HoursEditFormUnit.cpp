/*
 * Spreads the hours of a curriculum's courses over the twelve months of a school year in a grid
 * and stores the result in month_theme_plan. The constructor builds the widgets, finds columns and
 * styles by name and connects the handlers; LoadData then finds the year id and fills the course
 * rows, the group caption and the reserve row, in that order. Editing a month flags its row and
 * recalculates the half-year cell and that month's reserve, and saving writes flagged rows alone.
 * Hidden columns carry the course id, the flag and both half-year totals. Curriculum, SchoolYear,
 * Kurs and Faculty must hold their values before LoadData, since the queries filter by them.
 */
#include "HoursEditFormUnit.h"

#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// Odd terms belong to the first half of the year; the term's number text
// gives its parity, its sorting when the number holds no digits.
const char *const HoursEditOddTerm =
    "(coalesce(nullif(regexp_replace(tl.\"number\", '\\D', '', 'g'), '')::int, tl.sorting, 1) % 2 = 1)";

// A null intensity_unit_hrs counts nothing here.
const char *const HoursEditTermHours = "case sbt.tt_type when 't' then sbt.trim_time when 'i' then sbt.trim_time * "
                                       "c.intensity_unit_hrs else 0 end";

// Indexed by calendar month minus one, so August is entry 7 although the grid shows it first.
const char *const HoursEditMonthNames[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",     "Июнь",
                                             "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

constexpr TColor HoursEditGreen = 0x008000;
// Red DA, green B3, blue A5, stored as $00BBGGRR.
constexpr TColor HoursEditErrorColor = 0xA5B3DA;

// August to December count as the first half and January to July as the second. The totals query
// in LoadGrid splits the months the same way, and the two must stay in step.
bool hoursEditFirstHalf(int Month)
{
    return Month >= 8;
}

// An empty cell holds nothing or blank text.
bool hoursEditEmpty(const QVariant &Value)
{
    return !Value.isValid() || Value.isNull() || Value.toString().trimmed().isEmpty();
}

// Converts through text, so a number and typed digits give the same result: \" 24 \" becomes 24.
// Blank text and text such as \"12.5\" become 0, so callers that must tell blank from zero ask
// hoursEditEmpty first.
int hoursEditInt(const QVariant &Value)
{
    bool ok = false;
    const int v = Value.toString().trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

// FinishCreate comes after buildUi, so whatever it starts finds the grid, its columns and the
// handlers in place.
THoursEditForm::THoursEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// The object names given here are more than labels: HoursGridLoaded and cxStyleRepository1Loaded
// search by them, and MonthOf recognises a month column by its prefix.
void THoursEditForm::buildUi()
{
    setObjectName(QStringLiteral("HoursEditForm"));
    setWindowTitle(QStringLiteral("Распределение часов по месяцам"));
    resize(1100, 600);
    auto *root = new QVBoxLayout(ClientArea());
    lblGroup = new QLabel(ClientArea());
    lblGroup->setObjectName(QStringLiteral("lblGroup"));
    root->addWidget(lblGroup);

    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    const struct
    {
        const char *Name;
        TColor Color, Text;
    } styles[] = {{"StyleComplete", HoursEditGreen, clWhite}, {"StyleError", HoursEditErrorColor, clBlack},
                  {"StyleHeader", clSilver, clBlack}};
    for (const auto &d : styles) {
        TcxStyle *s = cxStyleRepository1->Styles().Add();
        s->setName(QString::fromLatin1(d.Name));
        s->setColor(d.Color);
        s->setTextColor(d.Text);
        s->setAssignedValues({TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    }

    HoursGrid = new TcxTreeList(ClientArea());
    HoursGrid->setObjectName(QStringLiteral("HoursGrid"));
    HoursGrid->setStyleRepository(cxStyleRepository1);
    const char *const bandCaptions[] = {"Дисциплины", "Всего часов", "I Семестр", "II Семестр", "Контроль успеваемости", ""};
    // The loop index is also the band number that add takes below: 0 for courses, 1 for totals, 2
    // and 3 for the halves, 4 for the marks and 5 for the hidden working columns.
    for (int i = 0; i < 6; ++i) {
        TcxTreeListBand *b = HoursGrid->Bands().Add();
        b->Caption()->setText(QString::fromUtf8(bandCaptions[i]));
        b->Caption()->setAlignHorz(taCenter);
        b->Position()->setColIndex(i);
    }
    HoursGrid->Bands().GetItem(5)->setVisible(false);
    const auto add = [this](int Band, const char *Name, const QString &Caption, const char *Type, int Width) {
        TcxTreeListColumn *c = HoursGrid->CreateColumn(HoursGrid->Bands().GetItem(Band));
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(Caption);
        c->Caption()->setAlignHorz(taCenter);
        c->DataBinding()->setValueType(QString::fromLatin1(Type));
        c->setWidth(Width);
        return c;
    };
    add(0, "NumberCol", QStringLiteral("№"), "Integer", 30);
    add(0, "CourseCol", QStringLiteral("Дисциплина"), "String", 260);
    // Both half-year columns hold strings because they show either a plain number or text with
    // brackets such as (36).
    add(1, "ColumnForBand1", QStringLiteral("I"), "String", 70);
    add(1, "ColumnForBand3", QStringLiteral("II"), "String", 70);
    // Columns are created in school-year order, while name and tag keep the calendar month.
    // September becomes Month9 with tag 9 in band 2, and March becomes Month3 with tag 3 in band
    // 3.
    for (int month : {8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7}) {
        // The temporary Latin-1 buffer lives until the whole call has ended, which is long enough
        // because add copies the name into a QString.
        TcxTreeListColumn *c = add(month >= 8 ? 2 : 3, QStringLiteral("Month%1").arg(month).toLatin1().constData(),
                                   QString::fromUtf8(HoursEditMonthNames[month - 1]), "Integer", 62);
        c->setTag(month);
        c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    }
    add(4, "ExamCol", QStringLiteral("Э"), "String", 30);
    add(4, "ZachetCol", QStringLiteral("З"), "String", 30);
    add(4, "ZachetGradeCol", QStringLiteral("ЗО"), "String", 30);
    add(4, "CourseWorkCol", QStringLiteral("КР"), "String", 30);
    // These cells are working storage of a row, kept in the grid so that they are created and
    // cleared together with it.
    for (const char *hidden : {"OIDCol", "ChangeFlagColumn", "hrs1col", "hrs2col"}) {
        TcxTreeListColumn *c = add(5, hidden, QString(), qstrcmp(hidden, "ChangeFlagColumn") == 0 ? "Boolean" : "Integer", 10);
        c->setVisible(false);
    }
    HoursGrid->OptionsView()->setBands(true);
    HoursGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    HoursGrid->ApplyBands(0);
    root->addWidget(HoursGrid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SaveButton = new QPushButton(QStringLiteral("Сохранить"), ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);

    // The modal result is set after the save inside the same guarded block, so an exception from
    // the save skips it and the dialog is not reported as accepted.
    connect(SaveButton, &QPushButton::clicked, this, [this] {
        Guard(QStringLiteral("btnSaveClick"), [this] {
            btnSaveClick();
            SetModalResult(mrOk);
        });
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    HoursGrid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &allow) { HoursGridEditing(c, allow); });
    HoursGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("HoursGridEdited"), [this, c] { HoursGridEdited(c); });
    });
    HoursGrid->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *c, TcxTreeListNode *n, TcxStyle *&s) {
        HoursGridcxTreeListStylesGetContentStyle(c, n, s);
    });
    // Both lookups need the columns and styles created above, and the loop below already
    // dereferences the MonthCols pointers that the first one fills.
    HoursGridLoaded();
    cxStyleRepository1Loaded();
    for (TcxTreeListColumn *c : MonthCols)
        c->Properties()->setOnEditValueChanged([this](QObject *) { Month8PropertiesEditValueChanged(); });
}

// Turns the names from buildUi into member pointers. Later code uses them without a null test, so
// a column renamed there must be renamed here too.
void THoursEditForm::HoursGridLoaded()
{
    const auto find = [this](const char *Name) { return HoursGrid->ColumnByName(QString::fromLatin1(Name)); };
    NumberCol = find("NumberCol");
    CourseCol = find("CourseCol");
    ColumnForBand1 = find("ColumnForBand1");
    ColumnForBand3 = find("ColumnForBand3");
    ExamCol = find("ExamCol");
    ZachetCol = find("ZachetCol");
    ZachetGradeCol = find("ZachetGradeCol");
    CourseWorkCol = find("CourseWorkCol");
    OIDCol = find("OIDCol");
    ChangeFlagColumn = find("ChangeFlagColumn");
    hrs1col = find("hrs1col");
    hrs2col = find("hrs2col");
    // MonthCols is in calendar order, January at index 0 and August at index 7, whatever the order
    // on screen.
    for (int m = 1; m <= 12; ++m)
        MonthCols[size_t(m - 1)] = HoursGrid->ColumnByName(QStringLiteral("Month%1").arg(m));
}

void THoursEditForm::cxStyleRepository1Loaded()
{
    StyleComplete = cxStyleRepository1->Styles().FindByName(QStringLiteral("StyleComplete"));
    StyleError = cxStyleRepository1->Styles().FindByName(QStringLiteral("StyleError"));
    StyleHeader = cxStyleRepository1->Styles().FindByName(QStringLiteral("StyleHeader"));
}

// Returns 1 to 12 for a month column and 0 for a null pointer or another column. Callers use that
// 0 as the sign that the cell is not a month, so it must not become a valid tag.
int THoursEditForm::MonthOf(const TcxTreeListColumn *Column)
{
    if (!Column || !Column->Name().startsWith(QLatin1String("Month")))
        return 0;
    return int(Column->Tag());
}

// Walks the top-level rows and compares the hidden course id, returning null when no row has it.
// The reserve row carries -1 and so is not found by a real course id.
TcxTreeListNode *THoursEditForm::NodeOf(qint32 Cid) const
{
    for (TcxTreeListNode *n = HoursGrid->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(OIDCol->ItemIndex()).toInt() == Cid)
            return n;
    return nullptr;
}

// The year id comes first because the queries for hours need it. LoadGrid must precede
// LoadReserve, which adds its row below the courses and subtracts their hours.
void THoursEditForm::LoadData()
{
    QString eyid;
    // Several years may share a number; the ordering makes the lowest eyid the one taken.
    dataModule().GetStringFromSQL(
        eyid, QStringLiteral("SELECT ey.eyid FROM educationyears ey WHERE ey.\"number\"=%1 order by ey.eyid limit 1").arg(Kurs));
    bool ok = false;
    // Text that is no integer, such as the empty string eyid starts with, ends loading with an
    // exception before the grid is touched.
    EducationYear = eyid.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(eyid));
    LoadGrid();
    LoadGroups();
    LoadReserve();
}

// Runs three queries over the same rows: the totals create numbered course rows in curriculum
// order, the stored months fill their cells, and the marks are added to rows that exist by then.
void THoursEditForm::LoadGrid()
{
    HoursGrid->BeginUpdate();
    HoursGrid->Clear();
    // Clear removes the previous reserve row, so its pointer is dropped before other code can
    // compare with it or write through it.
    ReserveNode = nullptr;
    HoursGrid->ApplyBands(0);
    for (TcxTreeListColumn *c : MonthCols) {
        c->DataBinding()->setValueType(QStringLiteral("Integer"));
        c->Properties()->setMaxLength(3);
    }
    TxpDataModule &dm = dataModule();
    int number = 0;
    // Returns the row of a course, creating it at first sight. A course met again keeps its row,
    // number and title, so two terms do not make two rows. The change flag starts false, which
    // keeps freshly loaded rows out of the save.
    const auto nodeFor = [&](qint32 Cid, const QString &Title, bool Numbered) {
        TcxTreeListNode *n = NodeOf(Cid);
        if (n)
            return n;
        n = HoursGrid->Add();
        if (Numbered)
            n->setValue(NumberCol->ItemIndex(), ++number);
        n->setValue(OIDCol->ItemIndex(), Cid);
        n->setValue(CourseCol->ItemIndex(), Title);
        n->setValue(ChangeFlagColumn->ItemIndex(), false);
        return n;
    };

    // Per-term totals and what the months of the term's half hold already.
    const std::unique_ptr<TqdmQuery> totals = dm.CreateDataSetFromSQL(
        QStringLiteral(
            "select d.cid, co.title, d.\"number\", d.odd, round(d.hourstotal)::integer as hourstotal, "
            "(select sum(m.value) from month_theme_plan m where m.idcurriculum = %1 and m.school_year = %3 and m.cid = d.cid "
            "and m.eyid = %2 and (case when d.odd then m.month between 8 and 12 else m.month between 1 and 7 end)) as hours_ok "
            "from (select cd.cid, tl.tlid, tl.\"number\", tl.sorting, %4 as odd, coalesce(sum(%5), 0) as hourstotal "
            "from curriculum_detail cd join curriculum c on c.idcurriculum = cd.idcurriculum join study_by_terms sbt on "
            "sbt.id_curr_detail = cd.id_curr_detail and sbt.cathedra is null and sbt.trim_time > 0 and sbt.eyid = %2 "
            "join termslist tl on tl.tlid = sbt.tlid where cd.idcurriculum = %1 group by cd.cid, tl.tlid, tl.\"number\", "
            "tl.sorting) d join courses co on co.cid = d.cid left join discipline_groups dg on dg.dis_group_id = "
            "co.dis_group_id left join discipline_cycles dc on dc.dis_cycle_id = dg.dis_cycle_id "
            "order by dc.dis_cycle_sort, dc.dis_cycle_index, dc.dis_cycle, dg.sorting, dg.discipline_index, "
            "dg.discipline_group, co.xp_sort, co.title, d.sorting")
            .arg(Curriculum)
            .arg(EducationYear)
            .arg(SchoolYear)
            .arg(QString::fromLatin1(HoursEditOddTerm), QString::fromLatin1(HoursEditTermHours)));
    // A record stands for one course in one term, and odd picks the half it fills. A course with
    // 36 hours in term 1 and 40 in term 2 arrives twice but ends as one row with 36 in hrs1col and
    // 40 in hrs2col.
    for (totals->First(); !totals->Eof(); totals->Next()) {
        TcxTreeListNode *n = nodeFor(totals->FieldByName(u"cid")->AsInteger(), totals->FieldByName(u"title")->AsString(), true);
        // The query rounds the total to an integer because hoursEditInt would turn text with a
        // fraction into 0.
        const int total = hoursEditInt(totals->FieldByName(u"hourstotal")->AsString());
        const int done = hoursEditInt(totals->FieldByName(u"hours_ok")->AsString());
        const bool odd = totals->FieldByName(u"odd")->AsBoolean();
        n->setValue((odd ? hrs1col : hrs2col)->ItemIndex(), total);
        // Equality is tested first, so a total of 0 with nothing stored shows 0 and not (0). A
        // total of 36 with nothing stored shows (36), the brackets holding what is still to be
        // spread.
        QVariant shown;
        if (total == done)
            shown = total;
        else if (done == 0)
            shown = QStringLiteral("(%1)").arg(total);
        else
            shown = QStringLiteral("%1 (%2)").arg(total).arg(total - done);
        n->setValue((odd ? ColumnForBand1 : ColumnForBand3)->ItemIndex(), shown);
    }

    // The stored months.
    const std::unique_ptr<TqdmQuery> months = dm.CreateDataSetFromSQL(
        QStringLiteral("select d.cid, co.title, m.month, m.value from (select distinct cd.cid from curriculum_detail cd join "
                       "study_by_terms sbt on sbt.id_curr_detail = cd.id_curr_detail and sbt.cathedra is null and "
                       "sbt.trim_time > 0 and sbt.eyid = %2 where cd.idcurriculum = %1) d join courses co on co.cid = d.cid "
                       "left join month_theme_plan m on m.cid = d.cid and m.eyid = %2 and m.school_year = %3 and "
                       "m.idcurriculum = %1 order by d.cid, m.month")
            .arg(Curriculum)
            .arg(EducationYear)
            .arg(SchoolYear));
    // Because of the left join, a course without stored months still yields one record with a null
    // month. Its row is ensured and the record then skipped. A row created here gets no number.
    for (months->First(); !months->Eof(); months->Next()) {
        TcxTreeListNode *n = nodeFor(months->FieldByName(u"cid")->AsInteger(), months->FieldByName(u"title")->AsString(), false);
        if (months->FieldByName(u"month")->IsNull())
            continue;
        const int month = months->FieldByName(u"month")->AsInteger();
        // Keeps the array index below within 0 to 11 whatever the table holds.
        if (month < 1 || month > 12)
            continue;
        // A null value leaves the cell empty rather than 0. The difference matters on saving,
        // where an empty cell deletes the stored month and a zero is written.
        n->setValue(MonthCols[size_t(month - 1)]->ItemIndex(),
                    months->FieldByName(u"value")->IsNull() ? QVariant() : QVariant(months->FieldByName(u"value")->AsInteger()));
    }

    // The terms of course year Kurs with an exam, a test, a graded test or a course work.
    const std::unique_ptr<TqdmQuery> marks = dm.CreateDataSetFromSQL(
        QStringLiteral("select cd.cid, case when tl.tlid = any(cd.fin_exam) then tl.\"number\" end as \"Exam\", "
                       "case when tl.tlid = any(cd.fin_test) then tl.\"number\" end as \"Test\", "
                       "case when tl.tlid = any(cd.fin_test_with_grade) then tl.\"number\" end as \"TestWithGrade\", "
                       "case when tl.tlid = any(cd.fin_test_work) then tl.\"number\" end as \"TestCourseWork\" "
                       "from curriculum_detail cd join termslist tl on (tl.tlid = any(cd.fin_exam) or tl.tlid = "
                       "any(cd.fin_test) or tl.tlid = any(cd.fin_test_with_grade) or tl.tlid = any(cd.fin_test_work)) "
                       "join educationyears ey on ey.eyid = tl.eyid and ey.\"number\" = %1 where cd.idcurriculum = %2")
            .arg(Kurs)
            .arg(Curriculum));
    // Marks do not create rows: a course that has a mark but no row from the queries above is
    // passed over.
    for (marks->First(); !marks->Eof(); marks->Next()) {
        TcxTreeListNode *n = NodeOf(marks->FieldByName(u"cid")->AsInteger());
        if (!n)
            continue;
        const std::pair<const char16_t *, TcxTreeListColumn *> fields[] = {
            {u"Exam", ExamCol}, {u"Test", ZachetCol}, {u"TestWithGrade", ZachetGradeCol}, {u"TestCourseWork", CourseWorkCol}};
        // A course can have one record for each marked term, with nulls for the kinds that term
        // lacks. Skipping nulls keeps an exam in term 1 from being wiped by a record that holds
        // just the test of term 2.
        for (const auto &[field, column] : fields)
            if (!marks->FieldByName(field)->IsNull())
                n->setValue(column->ItemIndex(), marks->FieldByName(field)->AsString());
    }
    HoursGrid->EndUpdate();
}

// Joins the names of the main groups that follow this curriculum in this course year into one
// caption. A group's own faculty goes before that of its cathedra, and the aggregate yields a
// single null when no group matches.
void THoursEditForm::LoadGroups()
{
    QString names;
    dataModule().GetStringFromSQL(
        names,
        QStringLiteral("select string_agg(h.name, ', ' order by h.name) from groupname g join group_history h on h.gid = g.gid "
                       "and h.school_year = %1 and h.year = %2 join qualif_demands qd on qd.mpid = g.f_militaryprofession "
                       "join curriculum c on c.q_demand_id = qd.q_demand_id and c.idcurriculum = %3 join "
                       "studyyears2curriculum s2c on s2c.syid = g.syid and s2c.idcurriculum = %3 left join cathedras ca on "
                       "ca.idcathedra = g.idcathedra where g.cid = -1 and xp_is_main_group(g.owner_gid) and coalesce(g.idfaculty, "
                       "ca.faculty) = %4")
            .arg(SchoolYear)
            .arg(Kurs)
            .arg(Curriculum)
            .arg(Faculty));
    lblGroup->setText(QStringLiteral("Группы: ") + names);
}

// Works out how many hours each month can hold, as teaching days times DayHours, and adds the row
// showing what the courses leave of it. A month of 24 teaching days at 8 hours holds 192; with 150
// planned the reserve is 42.
void THoursEditForm::LoadReserve()
{
    TxpDataModule &dm = dataModule();
    QString hours;
    dm.GetStringFromSQL(hours, xp::format(QStringLiteral("select coalesce(sum((stoptime-starttime) / 45),0) as day_hours from "
                                                         "periods where status=1 and s_year_id=%d"),
                                          {SchoolYear}));
    // Without matching periods the sum is 0, and then the capacity of each month is 0 as well.
    DayHours = hoursEditInt(hours);

    // Calendar days no lesson takes: every approved calendar of the year's
    // terms for the groups of this course year, faculty and curriculum. Kept
    // without a limit on their number.
    std::vector<std::pair<QDate, QDate>> excluded;
    // Dates are fetched as year-month-day text so that parsing does not depend on the server's
    // date style. A Faculty of 0 lifts the faculty condition, and a null process_id passes because
    // of \"is distinct from\". The ranges of all matching groups are pooled, so a day taken from
    // one group is lost to the whole reserve.
    const std::unique_ptr<TqdmQuery> ranges = dm.CreateDataSetFromSQL(
        QStringLiteral("select distinct to_char(d.date_from, 'YYYY-MM-DD') as date_from, to_char(d.date_to, 'YYYY-MM-DD') as date_to from schedule_calendar_dates d join schedule_calendar sc on "
                       "sc.id_si = d.id_si and sc.status = 1 join terms t on t.trmid = sc.term_id and t.year = %1 join "
                       "groupname g on g.gid = d.gid join group_history h on h.gid = g.gid and h.school_year = %1 and h.year = %2 "
                       "join qualif_demands qd on qd.mpid = g.f_militaryprofession join curriculum c on c.q_demand_id = "
                       "qd.q_demand_id and c.idcurriculum = %3 left join cathedras ca on ca.idcathedra = g.idcathedra "
                       "where d.process_id is distinct from 2 and d.date_from is not null and d.date_to is not null and "
                       "(%4 = 0 or coalesce(g.idfaculty, ca.faculty) = %4) order by 1, 2")
            .arg(SchoolYear)
            .arg(Kurs)
            .arg(Curriculum)
            .arg(Faculty));
    for (ranges->First(); !ranges->Eof(); ranges->Next())
        excluded.emplace_back(QDate::fromString(ranges->FieldByName(u"date_from")->AsString(), QStringLiteral("yyyy-MM-dd")),
                              QDate::fromString(ranges->FieldByName(u"date_to")->AsString(), QStringLiteral("yyyy-MM-dd")));

    // Starts from zero, as a second load would otherwise add its days to those of the first.
    MonthDays.fill(0);
    const std::unique_ptr<TqdmQuery> terms =
        dm.CreateDataSetFromSQL(QStringLiteral("select term_begin, term_end from terms where year = %1").arg(SchoolYear));
    for (terms->First(); !terms->Eof(); terms->Next()) {
        const QDate from = QDate::fromString(terms->FieldByName(u"term_begin")->AsString().trimmed(), QStringLiteral("dd.MM.yyyy"));
        const QDate to = QDate::fromString(terms->FieldByName(u"term_end")->AsString().trimmed(), QStringLiteral("dd.MM.yyyy"));
        // A term with a missing or unreadable date contributes no days.
        if (!from.isValid() || !to.isValid())
            continue;
        // Both end dates count, and a term whose end lies before its start runs no pass.
        for (QDate day = from; day <= to; day = day.addDays(1)) {
            // Sunday is the one weekday left out, so Saturdays count as teaching days.
            if (day.dayOfWeek() == Qt::Sunday)
                continue;
            bool off = false;
            // The ranges include both ends and may overlap. The first hit settles the day, so a
            // day lying in two ranges is still left out just once.
            for (const auto &[a, b] : excluded)
                if (a <= day && day <= b) {
                    off = true;
                    break;
                }
            // Days are gathered by calendar month across the terms: 1 September raises index 8,
            // whichever term it belongs to.
            if (!off)
                ++MonthDays[size_t(day.month() - 1)];
        }
    }

    // The reserve row must be the last one, because UpdateReserveCell adds up the rows before it.
    // Its id of -1 keeps it out of the save, which skips ids of 0 and below.
    ReserveNode = HoursGrid->Add();
    ReserveNode->setValue(CourseCol->ItemIndex(), QStringLiteral("РЕЗЕРВ"));
    ReserveNode->setValue(OIDCol->ItemIndex(), -1);
    ReserveNode->setValue(ChangeFlagColumn->ItemIndex(), false);
    // Possible only now that ReserveNode is set, since UpdateReserveCell returns at once while it
    // is null.
    for (TcxTreeListColumn *c : MonthCols)
        UpdateReserveCell(c);
    HoursGrid->FullRefresh();
}

// Recalculates one month's reserve from all course rows instead of adjusting the old value, so it
// gives the right figure after any number of edits. It does nothing before the reserve row exists
// or for a column that is not a month.
void THoursEditForm::UpdateReserveCell(TcxTreeListColumn *Column)
{
    const int month = MonthOf(Column);
    if (!ReserveNode || month == 0)
        return;
    int sum = 0;
    // Stopping at the reserve row keeps its own previous value out of the sum.
    for (TcxTreeListNode *n = HoursGrid->GetFirstNode(); n && n != ReserveNode; n = n->GetNextSibling()) {
        const QVariant v = n->getValue(Column->ItemIndex());
        if (!hoursEditEmpty(v))
            sum += hoursEditInt(v);
    }
    const int available = MonthDays[size_t(month - 1)] * DayHours;
    // The cell stays empty when the month has neither capacity nor planned hours, so a visible 0
    // means the capacity is used up exactly. With no teaching days and 12 planned hours it shows
    // -12.
    ReserveNode->setValue(Column->ItemIndex(), available > 0 || sum > 0 ? QVariant(available - sum) : QVariant());
    ReserveNode->UpdateCell(Column);
}

// Reads the hidden total, not the displayed text, which may hold brackets. A half for which the
// course has no term was never filled and reads as 0.
int THoursEditForm::HalfTotal(TcxTreeListNode *Node, bool FirstHalf) const
{
    return hoursEditInt(Node->getValue((FirstHalf ? hrs1col : hrs2col)->ItemIndex()));
}

// Adds up the month cells of one half as they stand in the grid, unsaved edits included.
int THoursEditForm::HalfSum(TcxTreeListNode *Node, bool FirstHalf) const
{
    int sum = 0;
    for (TcxTreeListColumn *c : MonthCols) {
        if (hoursEditFirstHalf(MonthOf(c)) != FirstHalf)
            continue;
        const QVariant v = Node->getValue(c->ItemIndex());
        if (!hoursEditEmpty(v))
            sum += hoursEditInt(v);
    }
    return sum;
}

// Rebuilds the half-year text after an edit. With a total of 36, a sum of 36 shows 36, a sum of 0
// shows (36) and a sum of 40 shows 40(-4), the negative number being the excess.
void THoursEditForm::UpdateHalfCell(TcxTreeListNode *Node, bool FirstHalf)
{
    const int total = HalfTotal(Node, FirstHalf);
    const int sum = HalfSum(Node, FirstHalf);
    QVariant shown;
    if (sum == total)
        shown = total;
    else if (sum == 0)
        shown = QStringLiteral("(%1)").arg(total);
    else
        shown = QStringLiteral("%1(%2)").arg(sum).arg(total - sum);
    TcxTreeListColumn *cell = FirstHalf ? ColumnForBand1 : ColumnForBand3;
    Node->setValue(cell->ItemIndex(), shown);
    Node->UpdateCell(cell);
}

// Decides whether the focused cell may be edited; the reserve row and columns other than months
// are refused.
void THoursEditForm::HoursGridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    TcxTreeListNode *n = HoursGrid->GetFocusedNode();
    const int month = MonthOf(Column);
    if (!n || n == ReserveNode || month == 0) {
        Allow = false;
        return;
    }
    const QVariant v = n->getValue(Column->ItemIndex());
    // A half without hours is normally closed, but a cell that already holds a positive number
    // stays open so it can be corrected. With a total of 0 and 10 stored in March, the 10 can be
    // removed, after which the cell is closed.
    Allow = HalfTotal(n, hoursEditFirstHalf(month)) > 0 || (!hoursEditEmpty(v) && hoursEditInt(v) > 0);
}

// Flags the focused row for btnSaveClick. Typing the old value back does not lift the flag; it
// goes when LoadGrid rebuilds the rows.
void THoursEditForm::Month8PropertiesEditValueChanged()
{
    if (TcxTreeListNode *n = HoursGrid->GetFocusedNode(); n && n != ReserveNode)
        n->setValue(ChangeFlagColumn->ItemIndex(), true);
}

// Brings the dependent cells up to date once the new month value is in the row, because both
// recalculations read the grid. An edit in October touches the first-half cell of its row and the
// October reserve, and leaves the second half alone.
void THoursEditForm::HoursGridEdited(TcxTreeListColumn *Column)
{
    TcxTreeListNode *n = HoursGrid->GetFocusedNode();
    const int month = MonthOf(Column);
    if (!n || n == ReserveNode || month == 0)
        return;
    UpdateHalfCell(n, hoursEditFirstHalf(month));
    n->Repaint(false);
    UpdateReserveCell(Column);
    for (TcxTreeListColumn *c : MonthCols)
        if (hoursEditFirstHalf(MonthOf(c)) == hoursEditFirstHalf(month))
            n->UpdateCell(c);
}

// Picks colours from the current numbers at drawing time, so no colour is stored with a row. Where
// no case applies, Style keeps the value it came in with.
void THoursEditForm::HoursGridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style)
{
    if (!Node || !Column)
        return;
    // The reserve row looks like a header by default. A month with exactly 0 left turns to
    // StyleComplete and a negative one to StyleError, while a positive or empty cell keeps the
    // header look.
    if (Node == ReserveNode) {
        Style = StyleHeader;
        if (MonthOf(Column) != 0) {
            const QVariant v = Node->getValue(Column->ItemIndex());
            if (!hoursEditEmpty(v)) {
                const int value = hoursEditInt(v);
                if (value == 0)
                    Style = StyleComplete;
                else if (value < 0)
                    Style = StyleError;
            }
        }
        return;
    }
    if (Column != ColumnForBand1 && Column != ColumnForBand3)
        return;
    const bool first = Column == ColumnForBand1;
    const int total = HalfTotal(Node, first);
    const int sum = HalfSum(Node, first);
    // The order of the tests matters. A total of 0 with 5 planned hours is an excess and must be
    // caught before the last case, which is meant for 0 and 0; the sum > 0 condition keeps that
    // pair from counting as complete. A partly filled half, such as 20 of 36, matches none.
    if (total < sum)
        Style = StyleError;
    else if (total == sum && sum > 0)
        Style = StyleComplete;
    else if (total == 0)
        Style = StyleHeader;
}

// Writes all twelve months of a flagged row, not just the edited one, since the flag does not say
// which month changed. Unflagged rows cause no statement.
void THoursEditForm::btnSaveClick()
{
    TxpDataModule &dm = dataModule();
    for (TcxTreeListNode *n = HoursGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const qint32 cid = n->getValue(OIDCol->ItemIndex()).toInt();
        // The id test leaves out the reserve row and a row whose id does not read as a positive
        // number.
        if (cid <= 0 || !n->getValue(ChangeFlagColumn->ItemIndex()).toBool())
            continue;
        for (TcxTreeListColumn *c : MonthCols) {
            const int month = MonthOf(c);
            const QVariant v = n->getValue(c->ItemIndex());
            // An emptied cell removes its record, so the month comes back empty on the next load.
            // Where nothing was stored, the delete matches no row.
            if (hoursEditEmpty(v)) {
                dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM month_theme_plan WHERE idcurriculum =%d AND cid=%d AND "
                                                        "eyid=%d   AND school_year=%d AND month=%d"),
                                         {Curriculum, cid, EducationYear, SchoolYear, month}));
                continue;
            }
            // Text that is not blank but no integer is stored as 0.
            const QString value = VariantAsSQL(QVariant(hoursEditInt(v)));
            // The insert acts when the month has no record yet and the update then sets the value
            // in either case, so the pair needs no unique key on the table. A single arg call
            // replaces all places with its number, which is why six calls fill both statements.
            dm.ExecuteSQL(QStringLiteral("insert into month_theme_plan (idcurriculum, cid, eyid, school_year, month, value) "
                                         "select %1, %2, %3, %4, %5, %6 where not exists (select 1 from month_theme_plan "
                                         "where idcurriculum = %1 and cid = %2 and eyid = %3 and school_year = %4 and "
                                         "month = %5); update month_theme_plan set value = %6 where idcurriculum = %1 and "
                                         "cid = %2 and eyid = %3 and school_year = %4 and month = %5")
                              .arg(Curriculum)
                              .arg(cid)
                              .arg(EducationYear)
                              .arg(SchoolYear)
                              .arg(month)
                              .arg(value));
        }
    }
}
