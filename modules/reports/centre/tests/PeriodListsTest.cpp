// The period lists of the parameter page: months and terms of a school
// year, its weeks, the teachers and divisions of the lessons of a period,
// the persons of the library report and the organisation tree, on a small
// seeded institution.
#include "ModuleTest.h"

#include "BuiltinReports.h"
#include "Clock.h"
#include "StatementRecorder.h"
#include "DateFormat.h"
#include "SqlText.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpEducationMainFormUnit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>

#include <memory>

namespace {

// The rows are inserted once for the whole suite, while the form is built anew for each test. Keys
// start at 9001, and the same number may occur in several tables: 9501 is both a school year and a
// discipline block, so a key means something only together with its table.
class PeriodLists : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // Keys of struct_divisions carry the bit 268435456 where they stand beside faculties, as
        // in f_owner and in the lists: 9451 becomes 268444907. In division_personnel they are
        // stored plain. Person 9901 belongs to both division 9451 and cathedra 9801, 9903 to 9451
        // and 9904 to 9452; 9902 has no division. Several expected lists below follow from this,
        // so a new row here can change them.
        const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (9501, '2023-2024', '2023-09-01', '2024-08-31'), (9502, '2024-2025', '2024-09-15', '2025-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES
  (9601, '1 семестр', '01.09.2023', '31.01.2024', 9501), (9602, '2 семестр', '01.02.2024', '30.06.2024', 9501);
INSERT INTO rating_schema (id, title, school_year) VALUES
  (9001, 'Схема Б', '{9501}'), (9002, 'Схема А', '{9501,9502}'), (9003, 'Схема В', '{9502}');
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (9101, 'Основное', 9501), (9102, 'Стыки', 9501);
-- Two weeks inside the year, one crossing its start and one its end.
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, day_start, sh_var_id) VALUES
  (9201, '1 неделя', '2023-09-04', '2023-09-10', 1, 9101), (9202, '10 неделя', '2023-11-06', '2023-11-12', 1, 9101),
  (9203, 'Начало', '2023-08-28', '2023-09-03', 1, 9102), (9204, 'Конец', '2024-08-26', '2024-09-01', 1, 9102);
INSERT INTO processes (pid, name, summary_group) VALUES (9301, 'Занятия', 1), (9302, 'Практика', 2);
INSERT INTO eventtools (typeid, name, processtypeid) VALUES (9311, 'Лекция', 9301), (9312, 'Практика', 9302);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (9901, 'Борисов', 'Борис', 'Борисович'), (9902, 'Андреев', 'Андрей', 'Андреевич'),
  (9903, '9 Вакансия', 'Нет', 'Нет'), (9904, 'Яковлев', 'Яков', 'Яковлевич'), (9905, 'Курсантов', 'Иван', 'Иванович');
-- Lessons on Tuesday of each week of variant 9101; 9902 teaches only practice.
INSERT INTO discipline_blocks (id, name, block_type) VALUES (9501, 'Дисциплины', 0);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle, block) VALUES (9511, 'Общие', 9501);
INSERT INTO discipline_groups (dis_group_id, discipline_group, dis_cycle_id) VALUES (9521, 'Тактика', 9511);
INSERT INTO courses (cid, title, dis_group_id) VALUES (9531, 'Тактика', 9521);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, teacher_mid, rid, pair_type_id, cid) VALUES
  (9401, 9101, 2, 1, '{9901}', '{}', 9311, 9531), (9402, 9101, 2, 2, '{9902}', '{}', 9312, 9531),
  (9403, 9101, 2, 3, '{9903,9904}', '{}', NULL, 9531);
INSERT INTO struct_divisions (sdid, divisionname, shortname, f_owner) VALUES
  (9451, 'Управление', NULL, 0), (9452, 'Отдел кадров', 'ОК', 9451 | 268435456);
INSERT INTO faculty (idfaculty, faculty, "ShortName", state, f_owner) VALUES (9701, 'Факультет связи', 'ФС', 'Действующий', 9451 | 268435456);
INSERT INTO cathedras (idcathedra, cathedra, faculty, state) VALUES (9801, '1 Кафедра тактики', 9701, 'Действующая');
INSERT INTO division_personnel (sdid, mid) VALUES (9451, 9901), (9451, 9903), (9452, 9904);
INSERT INTO teachers (mid, cid) VALUES (9901, -1);
INSERT INTO cathedra_personnel (cid, mid) VALUES (9801, 9901);
INSERT INTO groupname (gid, cid, name, owner_gid, idfaculty, idcathedra) VALUES (9951, -1, 'ФС-11', NULL, 9701, 9801);
INSERT INTO group_history (gid, school_year, name, year) VALUES (9951, 9501, 'ФС-11', 1);
INSERT INTO groupuser (mid, gid, cid) VALUES (9905, 9951, -1);
)sql"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Wednesday 8 November 2023 lies in week 9202 (6 to 12 November), in term 9601 and in
        // school year 9501. The clock is set before the form is built, so the form cannot pick up
        // the real date.
        xp::setClock([] { return QDateTime(QDate(2023, 11, 8), QTime(10, 0)); });
        m_form = std::make_unique<TxpLumeraMainForm>();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the form goes while the database and the clock it worked with are
        // still in place, and the fixed clock is then removed so that it does not reach the next
        // test.
        m_form.reset();
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // ParamsPageShow takes no argument and works from FReportNo, so the number has to be set
    // first. A test may call this again on the same form to move to another report.
    TxpLumeraMainForm &show(int Report)
    {
        m_form->FReportNo = Report;
        m_form->ParamsPageShow();
        return *m_form;
    }
    QComboBox *combo(const char *Name) const { return m_form->ParamCombo(Name); }
    // The texts in the order of the list, so a comparison with a QStringList checks the order and
    // the number of entries as well as the names.
    static QStringList items(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    }
    // Selects by the key stored with the entry, not by its position. A failed ASSERT leaves only
    // this helper, and the test goes on. The tests call the change handler or the fill method
    // themselves after a choice.
    void choose(const char *Name, qint64 Key) const { ASSERT_TRUE(SelectComboByKey(combo(Name), Key)) << Name << " " << Key; }
    // The period of the lessons by dates.
    void period(const QDate &From, const QDate &To) const
    {
        // The button makes the two dates the source of the period, in place of the school year
        // that rbSchoolYear selects. The lists are not refilled here, so the caller runs the fill
        // method it wants to test afterwards.
        m_form->ParamControlAs<QRadioButton>(QStringLiteral("rbDateFromTo"))->setChecked(true);
        m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->setDate(From);
        m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->setDate(To);
    }
    // The expected name comes from the database's own formatting function, so the tests do not
    // depend on how a full name is abbreviated. The three-argument arg() replaces all markers in
    // one pass, so a percent sign inside a name could not be taken for a marker.
    QString fio(const char *Last, const char *First, const char *Middle)
    {
        return scalar(QStringLiteral("SELECT xp_format_fio(%1, %2, %3, 0)")
                          .arg(qdmDataSet::SqlStringLiteral(QString::fromUtf8(Last)),
                               qdmDataSet::SqlStringLiteral(QString::fromUtf8(First)),
                               qdmDataSet::SqlStringLiteral(QString::fromUtf8(Middle))));
    }
    // Owned by the fixture and rebuilt in SetUp. A test may replace it to start from a fresh page;
    // pointers to its controls taken earlier are then dangling.
    std::unique_ptr<TxpLumeraMainForm> m_form;
};

// The day number of a date as the period list stores it in its item data, widened to qint64 so
// that it can be negated and compared with toLongLong().
qint64 day(int Y, int M, int D)
{
    return qint64(xp::dateToDays(QDate(Y, M, D)));
}

// The filter takes the chosen division alone and not those below it: the sports hall and building
// 2 belong to the cathedra of the chosen faculty and are still left out of its lists.
TEST_F(PeriodLists, TheDivisionNarrowsTheRoomsAndBuildingsOfTheMaterialBaseReports)
{
    // A faculty at the top of the structure and its cathedra.
    const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES (9702, 'Факультет тыла', 'ФТ', 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, faculty, state) VALUES (9802, '2 Кафедра тыла', 9702, 'Действующая');
INSERT INTO rooms (rid, name, short_name, div_id) VALUES
  (9631, 'Аудитория 101', '101', (SELECT id FROM vw_divisions WHERE name = 'Факультет тыла')),
  (9632, '102 Лаборатория', '102', (SELECT id FROM vw_divisions WHERE name = 'Факультет тыла')),
  (9633, 'Спортзал', 'СЗ', (SELECT id FROM vw_divisions WHERE name = '2 Кафедра тыла'));
INSERT INTO training_facilites_objects (tfoid, full_title, faculty) VALUES
  (9641, 'Учебный корпус 1', (SELECT id FROM vw_divisions WHERE name = 'Факультет тыла')),
  (9642, 'Учебный корпус 2', (SELECT id FROM vw_divisions WHERE name = '2 Кафедра тыла'));
)sql"));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    // The key is read from vw_divisions, because the list and the div_id of the rooms use the key
    // of that view, which need not equal idfaculty.
    const qint64 office = scalar(QStringLiteral("SELECT id FROM vw_divisions WHERE name = 'Факультет тыла'")).toLongLong();
    show(92);
    QComboBox *division = combo("cbDivision");
    ASSERT_EQ(division->currentIndex(), 0);
    choose("cbDivision", office);
    m_form->RunChangeHandler(division);
    // The room's name, the short name before it unless the name begins with it.
    EXPECT_EQ(items(combo("Room_cxComboBox")),
              (QStringList{QStringLiteral("Все"), QStringLiteral("101 Аудитория 101"), QStringLiteral("102 Лаборатория")}));
    // The refill puts the room list back on its first entry, so no room of the previous division
    // stays chosen.
    EXPECT_EQ(combo("Room_cxComboBox")->currentIndex(), 0);
    // "Все": the rooms of every division.
    division->setCurrentIndex(0);
    m_form->RunChangeHandler(division);
    // "Все" and the three rooms inserted above, including the one of the cathedra.
    EXPECT_EQ(items(combo("Room_cxComboBox")).size(), 4);
    // Report 90: the buildings of the division, with "Все".
    show(90);
    // The page has been shown again for another report, so the division is chosen anew before its
    // handler runs.
    choose("cbDivision", office);
    m_form->RunChangeHandler(combo("cbDivision"));
    EXPECT_EQ(items(combo("Building_cxComboBox")), (QStringList{QStringLiteral("Все"), QStringLiteral("Учебный корпус 1")}));
}

// Report 46: the rooms of the term's lessons. The term week stored without a
// variant of its own (NULL) or as the weeks editor stores a year left
// without one (0) takes the week's, variant 9101; one bound to another
// variant (9102) takes that one's lessons.
TEST_F(PeriodLists, TheRoomsOfTheTermsTimetableFollowTheTermWeeksVariant)
{
    // Each variant gets a room of its own, which shows whose lessons were read: 201 belongs to
    // lesson 9401 of variant 9101, 202 to the new lesson 9404 of variant 9102. The term week ties
    // week 9202 to term 9601.
    const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO rooms (rid, name, short_name) VALUES (9651, 'Аудитория 201', '201'), (9652, 'Аудитория 202', '202');
UPDATE qdm_schedule SET rid = '{9651}' WHERE sheid = 9401;
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, teacher_mid, rid, pair_type_id, cid) VALUES
  (9404, 9102, 3, 1, '{9901}', '{9652}', 9311, 9531);
INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num) VALUES (9202, 9601, NULL, '10 неделя', 10);
)sql"));
    // Created before the assertion, so the rows are removed even if the test stops there. The
    // lessons let go of the rooms before the rooms are deleted.
    const xp::testing::SqlOnExit restore{db(), QStringLiteral("DELETE FROM term_weeks WHERE week_id = 9202 AND trmid = 9601; "
                                                              "DELETE FROM qdm_schedule WHERE sheid = 9404; "
                                                              "UPDATE qdm_schedule SET rid = '{}' WHERE sheid = 9401; "
                                                              "DELETE FROM rooms WHERE rid IN (9651, 9652);")};
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    // The stored value is put into the UPDATE as bare SQL text, which is how NULL can stand beside
    // numbers. The flag "weeks" expects room 201 of the week's own variant, "others" expects room
    // 202 of variant 9102.
    const struct
    {
        const char *stored;
        bool weeks, others;
    } cases[] = {{"0", true, false}, {"NULL", true, false}, {"9102", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE term_weeks SET sh_var_id = %1 WHERE week_id = 9202")
                                   .arg(QLatin1String(c.stored))),
                  QString());
        // The page afresh, as the report is chosen.
        m_form = std::make_unique<TxpLumeraMainForm>();
        // The year's handler runs before the term is chosen, and the term's handler before the
        // rooms are read, since each choice narrows what follows.
        show(46);
        choose("edtSchoolYear", 9501);
        m_form->RunChangeHandler(combo("edtSchoolYear"));
        choose("edtSemester", 9601);
        m_form->RunChangeHandler(combo("edtSemester"));
        const QStringList rooms = items(combo("Room_cxComboBox"));
        EXPECT_EQ(rooms.contains(QStringLiteral("201")), c.weeks) << rooms.join(u',').toStdString();
        EXPECT_EQ(rooms.contains(QStringLiteral("202")), c.others) << rooms.join(u',').toStdString();
    }
}

TEST_F(PeriodLists, MonthsAndTermsOfTheSchoolYear)
{
    show(109);
    choose("edtSchoolYear", 9501);
    m_form->FillSchoolYearPeriods();
    QComboBox *periods = combo("edtPeriodAll");
    // A term stands after the month in which it ends: the first ends on 31 January 2024 and
    // follows January, the second ends on 30 June and follows June. Twelve months, two terms and
    // "Все" make 15 entries, with indexes 0 to 14.
    const QStringList months{"Сентябрь 2023", "Октябрь 2023", "Ноябрь 2023", "Декабрь 2023", "Январь 2024", "1 семестр",
                             "Февраль 2024", "Март 2024", "Апрель 2024", "Май 2024", "Июнь 2024", "2 семестр",
                             "Июль 2024", "Август 2024"};
    EXPECT_EQ(items(periods), QStringList{QStringLiteral("Все")} + months);
    EXPECT_EQ(periods->currentIndex(), 0);
    // The key tells the kinds of entry apart: 0 is the whole year, a positive number the first day
    // of a month, a negative one the last day of a term. The first term at index 6 therefore holds
    // minus the day number of 31 January 2024.
    EXPECT_EQ(periods->itemData(0).toLongLong(), 0);
    EXPECT_EQ(periods->itemData(1).toLongLong(), day(2023, 9, 1));
    EXPECT_EQ(periods->itemData(5).toLongLong(), day(2024, 1, 1));
    EXPECT_EQ(periods->itemData(6).toLongLong(), -day(2024, 1, 31));
    EXPECT_EQ(periods->itemData(12).toLongLong(), -day(2024, 6, 30));
    EXPECT_EQ(periods->itemData(14).toLongLong(), day(2024, 8, 1));
    // The schemas of the chosen year by title, not by key, and without "Все". Schema 9002 names
    // both years in its array and so appears for 9501 and again for 9502.
    EXPECT_EQ(items(combo("edtSchema")), (QStringList{QStringLiteral("Схема А"), QStringLiteral("Схема Б")}));
    EXPECT_EQ(combo("edtSchema")->currentIndex(), 0);
    // A year beginning on the 15th starts with the next month.
    choose("edtSchoolYear", 9502);
    // The year runs from 15 September 2024 to 31 July 2025. September is not whole and drops out,
    // while July is complete and closes the list.
    m_form->FillSchoolYearPeriods();
    EXPECT_EQ(periods->itemText(1), QStringLiteral("Октябрь 2024"));
    EXPECT_EQ(periods->itemText(periods->count() - 1), QStringLiteral("Июль 2025"));
    EXPECT_EQ(items(combo("edtSchema")), (QStringList{QStringLiteral("Схема А"), QStringLiteral("Схема В")}));
}

TEST_F(PeriodLists, WeeksInsideTheYearWithTheCurrentOneChosen)
{
    // Report 56: the week list without "Все" (no report of the table holds element 75).
    ASSERT_TRUE(BuiltinReportHas(56, 74));
    ASSERT_FALSE(BuiltinReportHas(56, 75));
    // Recording starts before the page is shown, so the count at the end covers the statements of
    // showing, choosing and filling together.
    xp::testing::StatementRecorder rec;
    show(56);
    choose("edtSchoolYear", 9501);
    m_form->FillWeekList();
    QComboBox *weeks = combo("edtWeek");
    // Both ends of a week must lie within the year. Week 9203 begins on 28 August 2023, before the
    // year, and week 9204 ends on 1 September 2024, after it, so neither is listed.
    EXPECT_EQ(items(weeks), (QStringList{QStringLiteral("1 неделя (04.09.2023 - 10.09.2023)"),
                                         QStringLiteral("10 неделя (06.11.2023 - 12.11.2023)")}));
    // The fixed date, 8 November, falls into the second week, so that one is chosen and not the
    // first entry.
    EXPECT_EQ(GetSelectedKey(weeks, 0), 9202);
    // The text is matched literally, including the repeated spaces around wend_date, so a mere
    // change of spacing in the query makes this fail.
    EXPECT_EQ(rec.texts().filter(QStringLiteral("WHERE wstart_date BETWEEN '20230901' AND '20240831' AND   wend_date   "
                                                "BETWEEN '20230901' AND '20240831' ORDER BY wstart_date")).size(),
              1);
}

TEST_F(PeriodLists, TeachersOfThePeriodDigitsLastNarrowedByDivisions)
{
    show(125);
    // A precondition for the rest: the fill methods do nothing while this flag is false, as the
    // last step of the test shows.
    ASSERT_TRUE(m_form->FDivisionFilter);
    period(QDate(2023, 9, 1), QDate(2023, 12, 31));
    auto *lectors = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"));
    // Reads the control anew at each call, so the same lambda serves after every refill.
    const auto names = [lectors] {
        QStringList out;
        for (int i = 0; i < lectors->count(); ++i)
            out << lectors->ItemText(i);
        return out;
    };
    m_form->FillLectorsByPeriod();
    // Practice (summary group 2) does not count; lessons without a type do.
    EXPECT_EQ(names(), (QStringList{fio("Борисов", "Борис", "Борисович"), fio("Яковлев", "Яков", "Яковлевич"),
                                    fio("9 Вакансия", "Нет", "Нет")}));
    // With nothing ticked the control shows "Все", although the list has no such entry.
    EXPECT_EQ(lectors->DisplayText(), QStringLiteral("Все"));
    // The divisions of the period's teachers as a tree in the order of its paths.
    auto *divisions = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbDivisions"));
    m_form->FillLessonDivisions();
    QStringList tree;
    for (int i = 0; i < divisions->count(); ++i)
        tree << divisions->ItemText(i);
    // Two spaces for each level. The cathedra has four because it lies below the faculty, which is
    // not listed itself since none of the period's teachers belongs to it directly.
    EXPECT_EQ(tree, (QStringList{QStringLiteral("Управление"), QStringLiteral("    1 Кафедра тактики"),
                                 QStringLiteral("  Отдел кадров")}));
    // The checked division narrows them.
    int office = -1;
    // The entry is looked up by its key with the division bit, as its text is indented. Only 9904
    // belongs to division 9452, so ticking it leaves one teacher.
    for (int i = 0; i < divisions->count(); ++i)
        if (divisions->itemData(i).toLongLong() == (9452 | 268435456))
            office = i;
    ASSERT_GE(office, 0);
    divisions->SetChecked(office, true);
    m_form->FillLectorsByPeriod();
    EXPECT_EQ(names(), (QStringList{fio("Яковлев", "Яков", "Яковлевич")}));
    // A period without lessons lists nobody.
    period(QDate(2024, 3, 1), QDate(2024, 3, 31));
    m_form->FillLectorsByPeriod();
    EXPECT_TRUE(names().isEmpty());
    // Until the page has filled the division filter nothing is refilled.
    period(QDate(2023, 9, 1), QDate(2023, 12, 31));
    // The period is one that gave teachers before, so the list staying empty shows that the call
    // was skipped and not that it found nobody.
    m_form->FDivisionFilter = false;
    m_form->FillLectorsByPeriod();
    EXPECT_TRUE(names().isEmpty());
}

// The divisions come from the lessons the teachers' list counts: weeks whose
// term weeks are bound to another variant (9102, without lessons) give
// neither teachers nor divisions.
TEST_F(PeriodLists, TheDivisionsOfTheLessonsFollowTheTermWeeksVariant)
{
    // Both weeks that have lessons are rebound to variant 9102. A multi-row INSERT that fails adds
    // no rows, so here the clean-up can be created after the assertion.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num) VALUES "
                                          "(9201, 9601, 9102, '1 неделя', 1), (9202, 9601, 9102, '10 неделя', 10);")),
              QString());
    const xp::testing::SqlOnExit restore{db(), QStringLiteral("DELETE FROM term_weeks WHERE week_id IN (9201, 9202) AND trmid = 9601;")};
    show(134);
    period(QDate(2023, 9, 1), QDate(2023, 12, 31));
    m_form->FillLectorsByPeriod();
    EXPECT_EQ(m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"))->count(), 0);
    m_form->FillLessonDivisions();
    auto *divisions = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbDivisions"));
    QStringList names;
    for (int i = 0; i < divisions->count(); ++i)
        names << divisions->ItemText(i);
    EXPECT_TRUE(names.isEmpty()) << names.join(u',').toStdString();
}

TEST_F(PeriodLists, Report134ListsTheDivisionsFlat)
{
    show(134);
    // The same three divisions as in the tree of report 125, but without indentation and by title.
    // A leading digit sorts first here, while the teachers' list puts it last.
    period(QDate(2023, 9, 1), QDate(2023, 12, 31));
    m_form->FillLessonDivisions();
    auto *divisions = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbDivisions"));
    QStringList names;
    for (int i = 0; i < divisions->count(); ++i)
        names << divisions->ItemText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("1 Кафедра тактики"), QStringLiteral("Отдел кадров"),
                                  QStringLiteral("Управление")}));
    EXPECT_EQ(divisions->DisplayText(), QStringLiteral("Все"));
}

TEST_F(PeriodLists, TeacherDivisionsKeepTheChoiceAndListTheirTeachers)
{
    show(152);
    ASSERT_TRUE(m_form->FDivisionFilter);
    period(QDate(2023, 9, 1), QDate(2023, 12, 31));
    // The short name is shown where there is one: 9452 appears as "ОК", while 9451 has none and
    // keeps its full title.
    m_form->FillTeacherDivisions();
    QComboBox *division = combo("cbDivision");
    // By the leading number of the title, titles without one last.
    EXPECT_EQ(items(division),
              (QStringList{QStringLiteral("1 Кафедра тактики"), QStringLiteral("ОК"), QStringLiteral("Управление")}));
    choose("cbDivision", 9451 | 268435456);
    // A second fill rebuilds the list, and the choice has to survive it by its key.
    m_form->FillTeacherDivisions();
    EXPECT_EQ(GetSelectedKey(division, 0), 9451 | 268435456);
    m_form->RunChangeHandler(division);
    auto *lectors = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"));
    // "Все" and the two people of division 9451, 9901 and 9903. Unlike in report 125, "Все" is an
    // entry of its own here and is the only one ticked of the two checked below.
    ASSERT_EQ(lectors->count(), 3);
    EXPECT_EQ(lectors->ItemText(0), QStringLiteral("Все"));
    EXPECT_TRUE(lectors->Checked(0));
    EXPECT_EQ(lectors->currentIndex(), 0);
    EXPECT_FALSE(lectors->Checked(1));
}

TEST_F(PeriodLists, PersonsOfTheLibraryReportByCategory)
{
    show(47);
    // The date lies in school year 9501, for which the group of learner 9905 has its history row.
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->setDate(QDate(2023, 10, 1));
    const QString learner = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9905, 0)"));
    const QString teacher = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9901, 0)"));
    // The category is the index in the combo box: 1 gives learners, 2 teachers and 0 both. Person
    // 9901 is the only one with a row in teachers, so the other staff do not appear.
    const struct
    {
        int category;
        QStringList persons;
    } cases[] = {{1, {learner}}, {2, {teacher}}, {0, {teacher, learner}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category);
        combo("StdLecCategory_cxComboBox")->setCurrentIndex(c.category);
        m_form->RunChangeHandler(combo("StdLecCategory_cxComboBox"));
        QStringList want = c.persons;
        // The persons are expected in order of their names, and "Все" is put in front afterwards
        // so that it takes no part in the sorting.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(items(combo("edtStudent")), QStringList{QStringLiteral("Все")} + want);
    }
}

TEST_F(PeriodLists, TheOrganisationTreeByOwnerUncheckedAndSelectAll)
{
    show(93);
    QTreeWidget *tree = m_form->OrganizationStructureGrid;
    QTreeWidgetItem *top = nullptr, *faculty = nullptr, *cathedra = nullptr;
    // An empty text with MatchContains fits every node, and MatchRecursive goes below the top
    // level, so this loop visits the whole tree.
    for (QTreeWidgetItem *n : tree->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive)) {
        const TOrgStructureNodeData *d = m_form->OrganizationStructureGridGetNodeDataSize(n);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->Checked);
        if (d->Name == QStringLiteral("Управление"))
            top = n;
        else if (d->Name == QStringLiteral("Факультет связи"))
            faculty = n;
        else if (d->Name == QStringLiteral("1 Кафедра тактики"))
            cathedra = n;
    }
    ASSERT_TRUE(top && faculty && cathedra);
    // The parent comes from a different column for each kind: f_owner 0 puts the division at the
    // top, the faculty's f_owner points to the division, and the cathedra hangs on its faculty
    // column.
    EXPECT_EQ(top->parent(), nullptr);
    EXPECT_EQ(faculty->parent(), top);
    EXPECT_EQ(cathedra->parent(), faculty);
    // The node keeps its key as text and with the division bit, here "268444907".
    EXPECT_EQ(m_form->OrganizationStructureGridGetNodeDataSize(top)->Id, QString::number(9451 | 268435456));
    // "Выделить все" ticks every node.
    m_form->cbCommon_01->setChecked(true);
    m_form->ApplyCommonCheckBox();
    for (QTreeWidgetItem *n : tree->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive))
        EXPECT_TRUE(m_form->OrganizationStructureGridGetNodeDataSize(n)->Checked);
}

TEST_F(PeriodLists, TheTimeOfArrivalKeepsItsMask)
{
    QLineEdit edit;
    // The text has five places, with blanks for digits not yet typed. The first hour digit is held
    // to 2 at most and the first minute digit to 5, so "9 :9 " becomes "2 :5 " in one call, while
    // "09:30" and the empty mask stay as they are.
    const struct
    {
        const char *typed, *kept;
    } cases[] = {{"3 :  ", "2 :  "}, {"12:7 ", "12:5 "}, {"09:30", "09:30"}, {"  :  ", "  :  "}, {"9 :9 ", "2 :5 "}};
    for (const auto &c : cases) {
        edit.setText(QString::fromLatin1(c.typed));
        m_form->TimeArriveChange(&edit);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.kept)) << c.typed;
    }
    EXPECT_TRUE(m_form->TimeArriveKeyPress(u'7'));
    // Character 8 is backspace, which has to pass for the user to correct the time. The colon is
    // refused because it is already part of the mask.
    EXPECT_TRUE(m_form->TimeArriveKeyPress(QChar(8)));
    EXPECT_FALSE(m_form->TimeArriveKeyPress(u'a'));
    EXPECT_FALSE(m_form->TimeArriveKeyPress(u':'));
}

} // namespace

namespace {

// The lists on the demo institution, as the run command shows them.
class PeriodListsDemo : public xp::testing::DemoModuleTest
{
};

TEST_F(PeriodListsDemo, TheListsShowSeveralEntries)
{
    xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
    // Declared before the form, so the form is destroyed first and the clock is reset after it,
    // even when the test ends early.
    const auto guard = qScopeGuard([] { xp::setClock(nullptr); });
    TxpLumeraMainForm f;
    const auto show = [&f](int Report) {
        f.FReportNo = Report;
        f.ParamsPageShow();
    };
    show(125);
    // The period here is the school year instead of two dates. Only lower bounds are checked, so
    // the demo data may grow without breaking the test.
    f.ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear"))->setChecked(true);
    f.FillLessonDivisions();
    f.FillLectorsByPeriod();
    EXPECT_GT(f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"))->count(), 1);
    EXPECT_GT(f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbDivisions"))->count(), 1);
    show(152);
    f.ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear"))->setChecked(true);
    f.FillTeacherDivisions();
    EXPECT_GT(f.ParamCombo("cbDivision")->count(), 1);
    show(109);
    // "Все" and twelve months make 13 entries, so for a full year more than 13 means that at least
    // one term is listed too.
    EXPECT_GT(f.ParamCombo("edtPeriodAll")->count(), 13);
    EXPECT_GT(f.ParamCombo("edtSchema")->count(), 1);
    show(56);
    EXPECT_GT(f.ParamCombo("edtWeek")->count(), 1);
    show(93);
    int deepest = 0;
    // Depth is counted by walking up the parents, with 1 for a top node. A result of 3 needs a
    // chain such as division, faculty and cathedra.
    for (QTreeWidgetItem *n : f.OrganizationStructureGrid->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive)) {
        int depth = 1;
        for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
            ++depth;
        deepest = std::max(deepest, depth);
    }
    EXPECT_GE(deepest, 3);
}

} // namespace

TEST_F(PeriodLists, TheWorkingUnitsListHoldsDivisionsBesideFacultiesAndCathedras)
{
    // The entries are trimmed because a list may indent them by level. The division is expected
    // under its full title here, not as the "ОК" of report 152.
    show(94);
    QStringList names;
    for (const QString &name : items(combo("cbDivision")))
        names << name.trimmed();
    EXPECT_TRUE(names.contains(QStringLiteral("Отдел кадров"))) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Факультет связи"))) << names.join(u'|').toStdString();
}
