// The list builders of the parameter page: the groups, courses and
// faculties the page offers for the choices above them, with the statements
// they send, on a small seeded institution.
#include "ModuleTest.h"

#include "BuiltinReports.h"
#include "Clock.h"
#include "FakeAccess.h"
#include "StatementRecorder.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpEducationMainFormUnit.h"
#include "xpDataModuleUnit.h"
#include "Field.h"
#include "qdm_data_components.h"

#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>

#include <memory>

namespace {

// The institution is seeded once for the suite, while the form is built anew for each test. The
// day is held at 11.11.2026, which lies in school year 9502 and in its first term 9601, so a list
// that follows the current day shows the groups of 9502, and school year 9501 plays the part of
// last year.
class ListBuilders : public xp::testing::ModuleTest
{
protected:
    // GoogleTest calls this static function once, before the first test of the suite. It hides the
    // one of the base class, so the base has to be called by name, and before the first use of
    // db().
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The rows are chosen so that each filter has something to leave out. ФС-41 belongs to
        // year 9501 and is marked as graduated in it; ФС-31 is the one group of education level 3.
        // Applicant number 101 occurs twice and one number is NULL, so a list that forgets to drop
        // repeats or empty numbers shows it. Tests name these keys directly, so changing a row
        // here changes the expected lists below.
        const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (9501, '2025-2026', '2025-09-01', '2026-07-31'), (9502, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES
  (9601, '1 семестр', '01.09.2026', '31.01.2027', 9502), (9602, '2 семестр', '01.02.2027', '31.07.2027', 9502),
  (9603, '2 семестр', '01.02.2026', '31.07.2026', 9501);
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES
  (9701, 'Факультет связи', 'ФС', 'Действующий'), (9702, 'Факультет управления', 'ФУ', 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, faculty, state) VALUES
  (9801, '1 Кафедра тактики', 9701, 'Действующая'), (9802, '2 Кафедра управления', 9702, 'Действующая');
INSERT INTO groupname (gid, cid, name, year, owner_gid, idfaculty, idcathedra, ideducationlevel, yeargraduation) VALUES
  (9951, -1, 'ФС-11', 1, 0, 9701, 9801, 1, 0), (9952, -1, 'ФУ-21', 2, 0, 9702, 9802, 1, 0),
  (9953, -1, 'ФС-31', 3, NULL, 9701, 9801, 3, 0), (9954, -1, 'ФС-41', 4, 0, 9701, 9801, 1, 9501);
INSERT INTO group_history (gid, school_year, name, year) VALUES
  (9951, 9502, 'ФС-11', 1), (9952, 9502, 'ФУ-21', 2), (9953, 9502, 'ФС-31', 3), (9954, 9501, 'ФС-41', 4);
INSERT INTO studyyears (syid, number, name, school_year) VALUES (9401, '2025', '2025', 9501), (9402, '2026', '2026', 9502);
INSERT INTO xp_applicant (studyyear, faculty, group_nr) VALUES
  (9401, 9701, 102), (9401, 9701, 101), (9401, 9701, 101), (9401, 9702, 103), (9402, 9701, 104), (9401, 9701, NULL);
UPDATE groupname SET syid = 9402 WHERE gid IN (9951, 9952, 9953);
UPDATE groupname SET syid = 9401 WHERE gid = 9954;
)sql"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    // The clock is set before the form is built, so a date the form takes while it is being
    // constructed is already the test's day and not the real one.
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
        m_form = std::make_unique<TxpLumeraMainForm>();
    }
    // The reverse of SetUp: the form goes first, while the test's day is still in force, then the
    // clock is given back, and the base comes last.
    void TearDown() override
    {
        m_form.reset();
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // The number has to be set before ParamsPageShow, which lays out the page for it. Tests call
    // this several times on one form, so a choice made for an earlier report or case may still be
    // there; set whatever the expected list depends on again after the call.
    TxpLumeraMainForm &show(int Report)
    {
        m_form->FReportNo = Report;
        m_form->ParamsPageShow();
        return *m_form;
    }
    // These look-ups go by the control's name on the page. The widgets belong to the form, and
    // tests below keep such pointers across a further show(), so a page must go on using the same
    // widgets.
    QComboBox *combo(const char *Name) const { return m_form->ParamCombo(Name); }
    QRadioButton *radio(const char *Name) const { return m_form->ParamControlAs<QRadioButton>(QString::fromLatin1(Name)); }
    TcxDateEdit *date(const char *Name) const { return m_form->ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name)); }
    // The texts come in list order with "Все" included, so a comparison covers the sorting and the
    // presence of that first item as well as the groups.
    static QStringList items(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    }
    // The key must already be in the list, so lists have to be filled from the top down: the year
    // before its term, the period before its course. ASSERT_TRUE leaves only this helper, not the
    // calling test, which then goes on with the old choice. Where dependent lists matter, the
    // tests run the change handler themselves after this call.
    void choose(const char *Name, qint64 Key) const { ASSERT_TRUE(SelectComboByKey(combo(Name), Key)) << Name << " " << Key; }
    std::unique_ptr<TxpLumeraMainForm> m_form;
};

// How the period is given on the page.
enum class Period { SchoolYear, Term, Dates };

// One way of filling in the page together with the years and groups it must lead to. Parts that
// the chosen period does not use stay 0 or an unset date, and a faculty or course of 0 stands for
// "Все".
struct GroupCase
{
    const char *what;
    Period period;
    qint64 schoolYear, term;
    QDate from, to;
    qint64 faculty, course;
    // The school year keys that must appear in the condition, as text. They can differ from
    // schoolYear, because with dates the year comes from the dates, and "-1" is expected when no
    // year qualifies.
    const char *yearsInStatement;
    QStringList groups;
};

TEST_F(ListBuilders, GroupsByTermsFollowThePeriodTheFacultyAndTheCourse)
{
    const QString all = QStringLiteral("Все");
    // Traced on the seed: faculty 9701 owns ФС-11, ФС-31 and ФС-41, but the last has its history
    // in 9501, so two remain for 9502. The dates 01.08.2025 to 31.08.2026 enclose 9501, which runs
    // from 01.09.2025 to 31.07.2026, and give ФС-41 although 9502 is chosen in the year combo. A
    // year that is merely touched by the dates does not count.
    const std::vector<GroupCase> cases{
        {"the whole school year", Period::SchoolYear, 9502, 0, {}, {}, 0, 0, "9502",
         {all, QStringLiteral("ФС-11"), QStringLiteral("ФС-31"), QStringLiteral("ФУ-21")}},
        {"one faculty", Period::SchoolYear, 9502, 0, {}, {}, 9701, 0, "9502",
         {all, QStringLiteral("ФС-11"), QStringLiteral("ФС-31")}},
        {"one course", Period::SchoolYear, 9502, 0, {}, {}, 0, 2, "9502", {all, QStringLiteral("ФУ-21")}},
        {"a term of last year", Period::Term, 9501, 9603, {}, {}, 0, 0, "9501", {all, QStringLiteral("ФС-41")}},
        {"dates holding last year whole", Period::Dates, 9502, 0, {2025, 8, 1}, {2026, 8, 31}, 0, 0, "9501",
         {all, QStringLiteral("ФС-41")}},
        // No school year lies wholly inside the dates: no group, and no error.
        {"dates inside one year", Period::Dates, 9502, 0, {2026, 10, 1}, {2026, 11, 1}, 0, 0, "-1", {all}},
    };
    for (const GroupCase &c : cases) {
        SCOPED_TRACE(c.what);
        show(147);
        choose("edtSchoolYear", c.schoolYear);
        // Choosing the year is followed by its handler before the period is set, since the term
        // chosen further down, such as 9603, belongs to the year and must be on offer by then.
        m_form->RunChangeHandler(combo("edtSchoolYear"));
        switch (c.period) {
        case Period::SchoolYear:
            radio("rbSchoolYear")->setChecked(true);
            break;
        case Period::Term:
            radio("rbSemester")->setChecked(true);
            choose("edtSemester", c.term);
            break;
        case Period::Dates:
            radio("rbDateFromTo")->setChecked(true);
            date("edtDateFrom")->setDate(c.from);
            date("edtDateTo")->setDate(c.to);
            break;
        }
        // Chosen in each case, 0 included: the cases share one form, and the faculty of the second
        // case would otherwise be able to narrow the third.
        choose("edtFaculty", c.faculty);
        // The course list of the period first, then the chosen course.
        m_form->FillGroupsByTerms(true);
        choose("edtEducationYear", c.course);
        // With false the groups are filled for the course just chosen. The earlier call with true
        // is what put that course into the list; without it choose() would find no key 2 in the
        // "one course" case.
        ASSERT_NO_THROW(m_form->FillGroupsByTerms(false));
        EXPECT_EQ(items(combo("edtGroup")), c.groups);
        EXPECT_EQ(combo("edtGroup")->currentIndex(), 0);
        const QString years = QString::fromLatin1(c.yearsInStatement);
        const QString conditions = m_form->GroupsByTermsConditions(false);
        // The years text goes into both places of the pattern. For 9502 it reads IN (9502) OR
        // '9502' = '0': the second half is false, so the year filters. A value of 0 would make the
        // second half true and switch the filter off. For -1 neither half holds and no group is
        // left. Only the beginning is compared, because the rest changes with faculty and course.
        EXPECT_TRUE(conditions.startsWith(xp::format(QStringLiteral("(vgt.school_year IN (%0:s) OR '%0:s' = '0')"), {years})))
            << conditions.toStdString();
    }
}

TEST_F(ListBuilders, GroupsByTermsStatementKeepsTheChosenGroupAndListsCourses)
{
    show(147);
    radio("rbSchoolYear")->setChecked(true);
    choose("edtSchoolYear", 9502);
    // The recorder starts after the page is set up, so index 0 is the first statement of
    // FillGroupsByTerms and not one sent by the page or by a choice.
    xp::testing::StatementRecorder rec;
    m_form->FillGroupsByTerms(true);
    // At least two statements are needed, one for the groups and one for the courses. It is an
    // ASSERT because the next check reads index 0.
    ASSERT_GE(rec.texts().size(), 2);
    // The whole text is compared, spaces included. Each filter carries its own off switch: a
    // choice left at "Все" gives '0' = '0', which is true whatever the row holds. The dates work
    // alike, since without a date '1900-01-01' <= '1900-01-01' is true and the term bounds do not
    // matter. With year 9502 chosen only the first condition narrows.
    EXPECT_EQ(rec.texts()[0],
              QStringLiteral("SELECT DISTINCT vgt.gid, vgt.name FROM vw_group_terms vgt JOIN groupname gn ON gn.gid = vgt.gid "
                             "LEFT JOIN faculty f ON f.idfaculty = gn.idfaculty WHERE (vgt.school_year IN (9502) OR '9502' = "
                             "'0') AND (vgt.kurs IN (0) OR '0' = '0') AND (COALESCE(f.idfaculty, 0) IN (0) OR '0' = '0') AND "
                             "(gn.ideducationlevel IN (0) OR '0' = '0') AND (gn.f_militaryprofession IN (0) OR '0' = '0') AND "
                             "('1900-01-01' between vgt.term_begin and vgt.term_end OR '1900-01-01' <= '1900-01-01') ORDER BY "
                             "vgt.name"));
    // The courses are those of the groups of 9502. Course 4 is missing because ФС-41 belongs to
    // 9501.
    EXPECT_EQ(items(combo("edtEducationYear")),
              (QStringList{QStringLiteral("Все"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // A group still listed stays chosen; one no longer listed gives the first item.
    choose("edtGroup", 9953);
    m_form->FillGroupsByTerms(false);
    EXPECT_EQ(GetSelectedKey(combo("edtGroup"), 0), 9953);
    // Faculty 9702 does not own ФС-31, the group chosen above, so the refill cannot keep it and
    // has to fall back to index 0.
    choose("edtFaculty", 9702);
    m_form->FillGroupsByTerms(false);
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("ФУ-21")}));
    EXPECT_EQ(combo("edtGroup")->currentIndex(), 0);
}

TEST_F(ListBuilders, AReportWithoutTheAllOrNoneElementsGetsNeither)
{
    // Report 151: groups of the school year, no element 24 or 25.
    ASSERT_FALSE(BuiltinReportHas(151, 24));
    // Together with the check above this guards the premise. If the report table gave 151 one of
    // these elements, the expected list below would no longer say anything about their absence.
    ASSERT_FALSE(BuiltinReportHas(151, 25));
    show(151);
    choose("edtSchoolYear", 9502);
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    // Three groups and no fourth item: neither "Все" at the front nor "Нет" at the end.
    EXPECT_EQ(items(combo("edtGroup")),
              (QStringList{QStringLiteral("ФС-11"), QStringLiteral("ФС-31"), QStringLiteral("ФУ-21")}));
}

// Like GroupCase, but without a school year, because each case of its test runs with 9502 chosen,
// and without a course, which this test does not vary.
struct TermGroupCase
{
    const char *what;
    Period period;
    qint64 term;
    QDate from, to;
    qint64 faculty;
    QStringList groups;
};

TEST_F(ListBuilders, TermGroupsFillTheCheckComboForThePeriod)
{
    // Here a period inside a term is enough, unlike in the test by school years: 01.03.2026 to
    // 01.04.2026 lies within term 9603, so ФС-41 is offered even though 9502 is chosen. The case
    // with a faculty comes first, so the next one also shows that setting it back to 0 widens the
    // list again.
    const std::vector<TermGroupCase> cases{
        {"a faculty", Period::Term, 9601, {}, {}, 9702, {QStringLiteral("ФУ-21")}},
        {"a term", Period::Term, 9601, {}, {}, 0, {QStringLiteral("ФС-11"), QStringLiteral("ФС-31"), QStringLiteral("ФУ-21")}},
        {"dates of last spring", Period::Dates, 0, {2026, 3, 1}, {2026, 4, 1}, 0, {QStringLiteral("ФС-41")}},
    };
    for (const TermGroupCase &c : cases) {
        SCOPED_TRACE(c.what);
        show(122);
        choose("edtSchoolYear", 9502);
        m_form->RunChangeHandler(combo("edtSchoolYear"));
        if (c.period == Period::SchoolYear)
            radio("rbSchoolYear")->setChecked(true);
        if (c.period == Period::Term) {
            radio("rbSemester")->setChecked(true);
            choose("edtSemester", c.term);
        }
        if (c.period == Period::Dates) {
            radio("rbDateFromTo")->setChecked(true);
            date("edtDateFrom")->setDate(c.from);
            date("edtDateTo")->setDate(c.to);
        }
        choose("edtFaculty", c.faculty);
        m_form->FillTermGroups(false);
        // The groups are in a check combo here, so they are read with its own ItemText and
        // Checked. A fresh fill must leave each item unticked.
        auto *groups = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"));
        QStringList names;
        for (int i = 0; i < groups->count(); ++i) {
            names << groups->ItemText(i);
            EXPECT_FALSE(groups->Checked(i));
        }
        EXPECT_EQ(names, c.groups);
        // "Все" is the text shown while nothing is ticked and not an item, which is why the
        // expected names do not contain it.
        EXPECT_EQ(groups->DisplayText(), QStringLiteral("Все"));
    }
    // Report 122 offers no whole-year radio: its groups follow the term or the dates.
    EXPECT_TRUE(radio("rbSchoolYear")->isHidden());
    // With the course shown.
    show(122);
    radio("rbSemester")->setChecked(true);
    choose("edtSchoolYear", 9502);
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    choose("edtSemester", 9601);
    choose("edtFaculty", 9702);
    // The argument true adds the course to each name: ФУ-21 is in the second course and becomes
    // "ФУ-21 (2 курс)". With false, as in the loop above, the bare name is listed.
    m_form->FillTermGroups(true);
    EXPECT_EQ(m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"))->ItemText(0),
              QStringLiteral("ФУ-21 (2 курс)"));
}

TEST_F(ListBuilders, CoursesOfThePeriodInTheCheckCombo)
{
    // Report 142 shows the courses as a check combo.
    ASSERT_TRUE(BuiltinReportHas(142, 8));
    show(142);
    choose("edtSchoolYear", 9502);
    radio("rbSchoolYear")->setChecked(true);
    m_form->FillCourseList();
    // The combo is read anew on each call, so the same lambda serves before and after the refill.
    const auto courses = [this] {
        QStringList out;
        for (int i = 0; i < m_form->cbEducationYear->count(); ++i)
            out << m_form->cbEducationYear->ItemText(i);
        return out;
    };
    // The texts carry the word "курс" here, while FillGroupsByTerms gives bare numbers to the
    // plain combo. Compare the right form when touching either builder.
    EXPECT_EQ(courses(), (QStringList{QStringLiteral("1 курс"), QStringLiteral("2 курс"), QStringLiteral("3 курс")}));
    EXPECT_EQ(m_form->cbEducationYear->DisplayText(), QStringLiteral("Все"));
    // A term of last year: its one course.
    radio("rbSemester")->setChecked(true);
    choose("edtSchoolYear", 9501);
    // The handler of the year runs before the term is chosen, because 9603 is a term of 9501 and
    // 9502 was the chosen year until now. ФС-41, the one group of that term, makes course 4 the
    // whole list.
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    choose("edtSemester", 9603);
    m_form->FillCourseList();
    EXPECT_EQ(courses(), (QStringList{QStringLiteral("4 курс")}));
}

TEST_F(ListBuilders, ApplicantGroupNumbersByYearAndFaculty)
{
    show(1);
    choose("edtStudyYear", 9401);
    choose("edtFaculty", 9701);
    m_form->FillApplicantGroups();
    // For year 9401 and faculty 9701 the seed holds 102, 101, 101 and NULL. The repeated number is
    // listed once, the NULL is dropped and the rest is in ascending order. Number 103 belongs to
    // the other faculty.
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("101"), QStringLiteral("102")}));
    // Changing the year of admission refills them.
    choose("edtStudyYear", 9402);
    m_form->RunChangeHandler(combo("edtStudyYear"));
    // The faculty is still 9701 from above, and 104 is its one number in year 9402.
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("104")}));
    // Report 135: the continuing-education groups of the year, without "Все".
    show(135);
    choose("edtSchoolYear", 9502);
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    // The faculties are narrowed by the same rule as the groups: ФС-31 is the one seeded group of
    // level 3, so its faculty is the one left, and 9702 is not offered although it has a group in
    // the year.
    EXPECT_EQ(items(combo("edtFaculty")), (QStringList{QStringLiteral("Все"), QStringLiteral("ФС")}));
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("ФС-31")}));
}

TEST_F(ListBuilders, TheSocialCardListsGroupsOrApplicantNumbersByCategory)
{
    // Report 19 on 11.11.2026: the groups existing on the day, or, for "Кандидат", the
    // applicant group numbers of the admission year holding the day.
    show(19);
    QComboBox *category = combo("StdAppCategory_cxComboBox");
    // The steps below choose the category by position, 0 for candidates and 1 for another
    // category, so the position is checked first.
    ASSERT_EQ(category->itemText(0), QStringLiteral("Кандидат"));
    // Cuts a text at the first " (", so that a suffix in brackets does not count: "ФС-11 (x)"
    // becomes "ФС-11", and a text without a bracket, such as "Все", stays whole.
    const auto groupNames = [this] {
        QStringList out;
        for (const QString &t : items(combo("edtGroup")))
            out << t.section(QStringLiteral(" ("), 0, 0);
        return out;
    };
    category->setCurrentIndex(1);
    m_form->RunChangeHandler(category);
    // ФС-41 graduated in the year that ended before the day.
    EXPECT_EQ(groupNames(), (QStringList{QStringLiteral("Все"), QStringLiteral("ФС-11"), QStringLiteral("ФС-31"),
                                         QStringLiteral("ФУ-21")}));
    // The faculty is only selected, and the handler run next is that of the cathedra. The refill
    // must therefore read the faculty from the page itself to leave ФУ-21 alone.
    choose("edtFaculty", 9702);
    m_form->RunChangeHandler(combo("edtCathedra"));
    EXPECT_EQ(groupNames(), (QStringList{QStringLiteral("Все"), QStringLiteral("ФУ-21")}));
    category->setCurrentIndex(0);
    choose("edtFaculty", 9701);
    m_form->RunChangeHandler(category);
    // The day 11.11.2026 lies in school year 9502, whose year of admission is 9402, and there
    // faculty 9701 has the one number 104.
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("104")}));
    // A day of last year's admission.
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDate"))->setDate(QDate(2026, 3, 1));
    // The handler of the date edit is called directly after the date is set. 01.03.2026 lies in
    // 9501, so the year of admission becomes 9401 and its numbers 101 and 102 replace 104.
    m_form->edtDatePropertiesEditValueChanged();
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("101"), QStringLiteral("102")}));
}

// The lists form a chain: the year gives the faculties, the faculty gives the courses, the course
// gives the groups. Each step selects a key and then runs that combo's handler, since the next
// list must hold the key chosen after it.
TEST_F(ListBuilders, GroupsNotGraduatedByFacultyAndCourse)
{
    show(160);
    choose("edtSchoolYear", 9502);
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    EXPECT_EQ(items(combo("edtFaculty")),
              (QStringList{QStringLiteral("Все"), QStringLiteral("Факультет связи"), QStringLiteral("Факультет управления")}));
    choose("edtFaculty", 9701);
    m_form->RunChangeHandler(combo("edtFaculty"));
    // Faculty 9701 has ФС-11 in course 1 and ФС-31 in course 3 for this year; course 2 belongs to
    // the other faculty and is left out.
    EXPECT_EQ(items(combo("edtEducationYear")), (QStringList{QStringLiteral("Все"), QStringLiteral("1 курс"), QStringLiteral("3 курс")}));
    choose("edtEducationYear", 3);
    m_form->RunChangeHandler(combo("edtEducationYear"));
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("ФС-31")}));
    // Last year's graduated group is not offered.
    choose("edtSchoolYear", 9501);
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    // ФС-41 is the one group of 9501 and its yeargraduation is that same year. With no group left
    // there is no faculty either, so "Все" stands alone.
    EXPECT_EQ(items(combo("edtFaculty")), (QStringList{QStringLiteral("Все")}));
}

TEST_F(ListBuilders, TheCourseOfReport40NarrowsItsGroupsWithoutAll)
{
    show(40);
    // The day's courses first, as the day edit gives them.
    m_form->edtDatePropertiesEditValueChanged();
    // Course 2 can be chosen only because the call above has filled the course list for the day.
    choose("edtEducationYear", 2);
    m_form->RunChangeHandler(combo("edtEducationYear"));
    // The groups of the course studying on the day; the report offers no "Все".
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("ФУ-21")}));
    EXPECT_EQ(combo("edtGroup")->currentIndex(), 0);
}

// Ticking alone is not the trigger under test: the groups are expected to follow when the list of
// courses closes, so the test opens and closes the popup around each change.
TEST_F(ListBuilders, TheTickedCoursesOfReport142NarrowItsGroupsOnCloseUp)
{
    show(142);
    auto *groups = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"));
    auto *courses = m_form->cbEducationYear;
    // Showing the page has already filled the groups of the current year, three on this seed. The
    // later count of 1 means something only against this start.
    ASSERT_GE(groups->count(), 3);
    // The second course is found by the key in its item data and not by its text or place. The
    // value stays -1 if it is missing, and the ASSERT after the loop stops the test before
    // SetChecked would get that index.
    int second = -1;
    for (int i = 0; i < courses->count(); ++i)
        if (courses->itemData(i).toLongLong() == 2)
            second = i;
    ASSERT_GE(second, 0);
    courses->showPopup();
    courses->SetChecked(second, true);
    courses->hidePopup();
    // An ASSERT, because the next line reads item 0. Course 2 has just ФУ-21 in the current year.
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("ФУ-21"));
    EXPECT_EQ(groups->DisplayText(), QStringLiteral("Все"));
    // Nothing ticked: every course again, and the text "Все".
    courses->showPopup();
    courses->SetChecked(second, false);
    courses->hidePopup();
    EXPECT_GE(groups->count(), 3);
    EXPECT_EQ(courses->DisplayText(), QStringLiteral("Все"));
}

TEST_F(ListBuilders, TheTickedGroupsOfReport142ReachTheSigningPage)
{
    // The access object lives on the stack of this test, and SetAccessService is given its address
    // only.
    xp::testing::FakeAccess access(QStringLiteral("Полный"));
    SetAccessService(&access);
    // Takes the address back on each way out, including the early return of a failed ASSERT. The
    // guard is declared after the access object and so runs before that is destroyed; otherwise
    // the service would keep a pointer to a dead local.
    const auto restore = qScopeGuard([] { SetAccessService(nullptr); });
    // This is the form's own show(), not the helper of the fixture. The test walks through the
    // pages with the buttons, as the ticks have to survive a real change of page.
    m_form->show();
    m_form->AddReportListItem(BuiltinReportName(142), QStringLiteral("Проба"), 0, 1142);
    m_form->FillReportTree(QString());
    // The search has to be recursive, since the report may stand below a section node and a plain
    // search looks at the top level only.
    const QList<QTreeWidgetItem *> nodes =
        m_form->GridReports->findItems(BuiltinReportName(142), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(nodes.isEmpty());
    m_form->GridReports->setCurrentItem(nodes.first());
    m_form->NextButton->click();
    ASSERT_EQ(m_form->PageControl->currentWidget(), m_form->ParamsPage);
    auto *groups = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"));
    ASSERT_GE(groups->count(), 3);
    // A copy of the offered texts, taken before the ticks, to compare with after the page is left.
    const QStringList offered = items(groups);
    // Items 0 and 2 are ticked and 1 is left out, so a refill, a shift by one or a blanket tick
    // would each show in the three checks below.
    groups->SetChecked(0, true);
    groups->SetChecked(2, true);
    const QString shown = groups->DisplayText();
    // Started only now, so it holds just the statements sent while the page is being left.
    xp::testing::StatementRecorder rec;
    // Leaving the page hides its check combos, no list open: no close-up, so the
    // courses' one does not refill the groups the run reads from the signing page.
    m_form->NextButton->click();
    ASSERT_EQ(m_form->PageControl->currentWidget(), m_form->PodpisPage);
    EXPECT_EQ(items(groups), offered);
    EXPECT_TRUE(groups->Checked(0));
    EXPECT_FALSE(groups->Checked(1));
    EXPECT_TRUE(groups->Checked(2));
    EXPECT_EQ(groups->DisplayText(), shown);
    // The groups are read from the view vw_group_terms, so a statement naming it would mean that
    // the list was filled again and the ticks were lost on the way.
    for (const QString &t : rec.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("vw_group_terms"))) << t.toStdString();
}

TEST_F(ListBuilders, TheCathedraOfReport122NamesItsGroupsWithTheCourse)
{
    show(122);
    // The current term of the page.
    ASSERT_TRUE(radio("rbSemester")->isChecked());
    // Cathedra 9801 has three groups. The day 11.11.2026 lies in term 9601, which runs from
    // 01.09.2026 to 31.01.2027, so ФС-41 of last year is not among the expected names.
    choose("edtCathedra", 9801);
    m_form->RunChangeHandler(combo("edtCathedra"));
    auto *groups = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"));
    QStringList names;
    for (int i = 0; i < groups->count(); ++i)
        names << groups->itemText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("ФС-11 (1 курс)"), QStringLiteral("ФС-31 (3 курс)")}));
}

TEST_F(ListBuilders, TickingALevelOfReport155RefillsFacultiesDirectionsAndCourses)
{
    show(155);
    auto *levels = m_form->ParamControlAs<QListWidget>(QStringLiteral("edtPreparationStructureList"));
    xp::testing::StatementRecorder rec;
    // Built with the list as its parent, the item is added to it at once and belongs to it, so it
    // is not deleted here.
    auto *item = new QListWidgetItem(QStringLiteral("Специалитет"), levels);
    item->setData(Qt::UserRole, 3);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Setting the data and the flags changes the item too. Clearing here leaves only the
    // statements caused by the tick.
    rec.clear();
    item->setCheckState(Qt::Checked);
    int narrowed = 0;
    // Counts the statements that carry the condition, with its exact spaces. The 3 in IN (3) is
    // the key stored under Qt::UserRole, not the position of the item.
    for (const QString &t : rec.texts())
        narrowed += t.contains(QStringLiteral("  AND ed.program_level IN (3) ")) ? 1 : 0;
    // Faculties, directions and courses, each by the ticked level.
    EXPECT_EQ(narrowed, 3);
    // Another report does nothing on a tick.
    show(156);
    // Deletes the items of the list, so the pointer item must not be used from here on; a new one
    // is made for report 156.
    levels->clear();
    auto *other = new QListWidgetItem(QStringLiteral("Специалитет"), levels);
    other->setData(Qt::UserRole, 3);
    rec.clear();
    other->setCheckState(Qt::Checked);
    // No statement at all is expected, not merely none with the level condition.
    EXPECT_TRUE(rec.texts().isEmpty());
}

TEST_F(ListBuilders, TheGroupsCheckComboReadsAllByItsReportsRules)
{
    // 160: no "Все" text while ticks change, "Все" again on close-up (element 27).
    show(160);
    auto *groups = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"));
    // One known item replaces whatever the page has filled in, so the text depends only on the
    // ticks made here.
    groups->Clear();
    groups->AddItem(QStringLiteral("ФС-11"), 9951);
    groups->SetChecked(0, true);
    // Ticking and unticking gives a change that ends with nothing ticked. This is the moment at
    // which the two reports differ: 160 shows an empty text, 122 shows "Все".
    groups->SetChecked(0, false);
    EXPECT_TRUE(groups->DisplayText().isEmpty());
    // Opening and closing without a change is enough to bring the text "Все" back for 160.
    groups->showPopup();
    groups->hidePopup();
    EXPECT_EQ(groups->DisplayText(), QStringLiteral("Все"));
    // 122: "Все" on the change already.
    show(122);
    groups->Clear();
    groups->AddItem(QStringLiteral("ФС-11"), 9951);
    groups->SetChecked(0, true);
    groups->SetChecked(0, false);
    EXPECT_EQ(groups->DisplayText(), QStringLiteral("Все"));
}

TEST_F(ListBuilders, TheEndOfThePeriodRefillsTheSpecialityGroupsOfReport132)
{
    show(132);
    radio("rbDateFromTo")->setChecked(true);
    date("edtDateFrom")->setDate(QDate(2026, 9, 1));
    date("edtDateTo")->setDate(QDate(2026, 11, 1));
    xp::testing::StatementRecorder rec;
    // The signal is sent by hand, because setting the date in code is not an edit finished by the
    // user and does not raise it.
    emit date("edtDateTo")->editingFinished();
    // Part of the statement is enough here, but its spaces count, the three before "from"
    // included.
    EXPECT_FALSE(rec.texts().filter(QStringLiteral("select distinct g.gid, g.name   from groupname g")).isEmpty());
    // The statement gives no order of its own.
    QStringList groups = items(combo("edtGroup"));
    EXPECT_EQ(groups.value(0), QStringLiteral("Все"));
    // The place of "Все" is checked before the sorting, the groups after it. Sorting does not hide
    // a wrong start, and the database may return the groups in any order. By code point "Все" also
    // sorts before the names that begin with Ф.
    groups.sort();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Все"), QStringLiteral("ФС-11"), QStringLiteral("ФС-31"), QStringLiteral("ФУ-21")}));
}

TEST_F(ListBuilders, TheReportNameIsEmptyWithoutAReport)
{
    // The value -1 means that no report is chosen; the title passed in is then held back. With a
    // report number it comes back unchanged. No page has to be shown for this.
    m_form->FReportNo = -1;
    EXPECT_TRUE(m_form->ReportNameOrEmpty(QStringLiteral("Отчёт")).isEmpty());
    m_form->FReportNo = 5;
    EXPECT_EQ(m_form->ReportNameOrEmpty(QStringLiteral("Отчёт")), QStringLiteral("Отчёт"));
}

} // namespace

namespace {

// Needs no seeded rows and no clock; the test makes its own form and table.
class PostFont : public xp::testing::ModuleTest
{
};

TEST_F(PostFont, SixDigitPicturesInOneRowOrNothing)
{
    TxpLumeraMainForm f;
    // Drops and creates the table in one text, so running it again later in the test gives an
    // empty table. A temporary table belongs to one database session, so the insertion has to go
    // through the same connection.
    const QString create = QStringLiteral("DROP TABLE IF EXISTS tmp_PostFont; CREATE TEMPORARY TABLE tmp_PostFont(pic1 bytea,pic2 "
                                          "bytea,pic3 bytea,pic4 bytea,pic5 bytea,pic6 bytea); ");
    dataModule().ExecuteSQL(create);
    // 123 padded with "0"; the resource names ignore letter case.
    ASSERT_NO_THROW(f.InsertPostFontDigits({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0"),
                                            QStringLiteral("0"), QStringLiteral("0")}));
    // The inner count stands beside the pictures so that one read shows both. A count of 1 means
    // that the six digits went into six columns of one row and not into six rows.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT pic1, pic2, pic3, pic4, pic5, pic6, (SELECT count(*) FROM tmp_PostFont) AS n FROM tmp_PostFont"));
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName(u"n")->AsInteger(), 1);
    QList<QImage> pictures;
    for (const char16_t *name : {u"pic1", u"pic2", u"pic3", u"pic4", u"pic5", u"pic6"}) {
        const QByteArray bytes = q->FieldByName(name)->AsBytes();
        QImage image;
        // Reading the bytes as an image proves that a whole picture was stored, not just that the
        // column is filled.
        ASSERT_TRUE(image.loadFromData(bytes)) << QString::fromUtf16(name).toStdString();
        pictures << image;
    }
    // Each digit its own picture; the three padding zeros alike.
    EXPECT_NE(pictures[0], pictures[1]);
    // The positions hold 1, 2, 3, 0, 0, 0. Index 3 is the first padding zero, so it has to differ
    // from index 0 and equal index 5.
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_NE(pictures[0], pictures[3]);
    EXPECT_EQ(pictures[3], pictures[5]);
    // An entry naming no picture raises and inserts nothing.
    dataModule().ExecuteSQL(create);
    // The bad entry comes second, after a good one, so a routine that wrote entry by entry would
    // leave something behind. The count of 0 below shows that nothing was written.
    EXPECT_ANY_THROW(f.InsertPostFontDigits({QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("3"),
                                             QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT count(*) AS n FROM tmp_PostFont"))
                  ->FieldByName(u"n")
                  ->AsInteger(),
              0);
}

} // namespace

namespace {

class ReportTables : public xp::testing::ModuleTest
{
};

// BuildReportTableSQL takes the report number as an argument and the choices from the page, so one
// page serves several reports here. Mode 1 gives conditions for these reports, mode 10 a statement
// that creates the temporary table.
TEST_F(ReportTables, CandidateConditionsAndTheInvitationTable)
{
    TxpLumeraMainForm f;
    f.FReportNo = 60;
    f.ParamsPageShow();
    auto *year = f.ParamCombo("edtStudyYear");
    {
        // Signals are held back while the list is replaced, so that clearing and adding cannot
        // start the handlers of the year on a half-filled list. The inner block ends the hold
        // before the statements are built.
        const QSignalBlocker quiet(year);
        year->clear();
        year->addItem(QStringLiteral("2026"), qint64(9402));
        year->setCurrentIndex(0);
    }
    EXPECT_EQ(f.BuildReportTableSQL(60, 1), QStringLiteral("AND Length(xpc.name) > 0 AND app.studyyear = 9402"));
    EXPECT_EQ(f.BuildReportTableSQL(64, 1), QStringLiteral("AND Length(xpc.name) > 0 AND app.studyyear = 9402"));
    auto *commissariat = f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtCommissariat"));
    commissariat->Clear();
    // The first item has key 0 and stands for "Все"; the other two carry 7 and 8, the numbers
    // expected in the condition further down.
    commissariat->AddItem(QStringLiteral("Все"), 0);
    commissariat->AddItem(QStringLiteral("Центральный"), 7);
    commissariat->AddItem(QStringLiteral("Северный"), 8);
    commissariat->SetEmptyText(QStringLiteral("Все"));
    // "Все": no commissariat condition.
    EXPECT_EQ(f.BuildReportTableSQL(68, 1),
              QStringLiteral(" AND app.studyyear = 9402 AND Length(Child_lastname) > 0 AND CauseFailureID > 0   ORDER BY FIO"));
    commissariat->SetChecked(1, true);
    commissariat->SetChecked(2, true);
    // Items 1 and 2 are ticked, and their keys, not their positions, are joined into in (7,8).
    EXPECT_EQ(f.BuildReportTableSQL(68, 1), QStringLiteral(" AND app.studyyear = 9402 AND f_milstruct in (7,8)  AND "
                                                           "Length(Child_lastname) > 0 AND CauseFailureID > 0   ORDER BY FIO"));
    // The same ticks as above, but with the year unprefixed and those already students in place of
    // the refused.
    EXPECT_EQ(f.BuildReportTableSQL(69, 1), QStringLiteral(" AND studyyear = 9402 AND f_milstruct in (7,8)  AND "
                                                           "Length(Child_lastname) > 0 AND IsStudent <> 0  ORDER BY FIO"));
    // A report without a table gives the empty text in both modes.
    EXPECT_TRUE(f.BuildReportTableSQL(5, 10).isEmpty());
    EXPECT_TRUE(f.BuildReportTableSQL(5, 1).isEmpty());
    // Report 68 has conditions in mode 1 but no table of its own in mode 10, so callers have to be
    // ready for an empty text even for a report that knows mode 1.
    EXPECT_TRUE(f.BuildReportTableSQL(68, 10).isEmpty());
    // Mode 10 of 64 runs on the server and leaves the named columns.
    const QString failed = db().errorOf(QStringLiteral(
        "INSERT INTO xp_applicant (studyyear, child_lastname, child_firstname, child_midname) VALUES (9402, 'Петров', 'Пётр', "
        "'Петрович'), (9401, 'Иванов', 'Иван', 'Иванович');"));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    dataModule().ExecuteSQL(f.BuildReportTableSQL(64, 10));
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT fio, lastname, firstname, midname FROM tmpr_rpt_64_temp"));
    ASSERT_FALSE(q->Eof());
    // Only the joined name has the surname in capitals; the separate column keeps it as entered.
    EXPECT_EQ(q->FieldByName(u"fio")->AsString(), QStringLiteral("ПЕТРОВ Пётр Петрович"));
    EXPECT_EQ(q->FieldByName(u"lastname")->AsString(), QStringLiteral("Петров"));
    // The second applicant belongs to year 9401, so a second row would mean that the year did not
    // narrow the table.
    q->Next();
    EXPECT_TRUE(q->Eof());
}

TEST_F(ReportTables, TheAdmissionProtocolTablesRunWithTheirColumns)
{
    // The applicants cover the ways a place of origin can be filled: commissariat and client,
    // commissariat alone, and a commissariat with an empty name beside a client. The fourth has
    // level 4 and the second fitness group 4, so that the level and the group each have someone to
    // leave out.
    const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO militarycommissariat (mcid, name) VALUES (9301, 'Военкомат Центрального района'), (9302, '');
INSERT INTO xp_clients (idclient, name) VALUES (9311, 'Часть 1');
INSERT INTO militaryprofession (mpid, name) VALUES (9321, 'Связь');
INSERT INTO xp_applicant (studyyear, edu_program, child_lastname, child_firstname, child_midname, commissariat, f_milstruct,
                          "MilitaryProfession", gpp, vvk) VALUES
  (9402, 3, 'Петров', 'Пётр', 'Петрович', 9301, 9311, 9321, 1, 'Годен'),
  (9402, 3, 'Сидоров', 'Сидор', 'Сидорович', 9301, NULL, 9321, 4, 'Годен'),
  (9402, 3, 'Фёдоров', 'Фёдор', 'Фёдорович', 9302, 9311, 9321, 2, 'Годен'),
  (9402, 4, 'Другой', 'Уровень', 'Подготовки', 9301, NULL, 9321, 1, 'Годен');
)sql"));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    TxpLumeraMainForm f;
    f.FReportNo = 59;
    f.ParamsPageShow();
    auto *year = f.ParamCombo("edtStudyYear");
    {
        const QSignalBlocker quiet(year);
        year->clear();
        year->addItem(QStringLiteral("2026"), qint64(9402));
        year->setCurrentIndex(0);
    }
    auto *levels = f.ParamControlAs<QListWidget>(QStringLiteral("edtPreparationStructureList"));
    levels->clear();
    for (const auto &[name, key] : {std::pair{"Специалитет", 3}, std::pair{"Магистратура", 4}}) {
        auto *item = new QListWidgetItem(QString::fromUtf8(name), levels);
        item->setData(Qt::UserRole, key);
        // Only key 3 is ticked. The applicant with level 4 is therefore missing from both tables
        // below.
        item->setCheckState(key == 3 ? Qt::Checked : Qt::Unchecked);
    }
    dataModule().ExecuteSQL(f.BuildReportTableSQL(59, 10));
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT lastname, firstname, midname, milstruct FROM tmpr_rpt_59_temp ORDER BY lastname"));
    QStringList rows;
    for (q->First(); !q->Eof(); q->Next())
        rows << q->FieldByName(u"lastname")->AsString() + u'|' + q->FieldByName(u"milstruct")->AsString();
    // The client stands in brackets after the commissariat if both are there. If the client is
    // NULL the brackets go too, and if the commissariat has an empty name the client stands alone
    // without brackets. Unlike report 64, this table has the surname column itself in capitals.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("ПЕТРОВ|Военкомат Центрального района (Часть 1)"),
                                 QStringLiteral("СИДОРОВ|Военкомат Центрального района"),
                                 QStringLiteral("ФЁДОРОВ|Часть 1")}));
    // Those fit and of the first three fitness groups, per speciality.
    dataModule().ExecuteSQL(f.BuildReportTableSQL(67, 10));
    // Of the three applicants of the ticked level, those in groups 1 and 2 count and the one in
    // group 4 does not, which makes keys 2 for the single speciality.
    q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT keys, title FROM tmpr_rpt_67_temp"));
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName(u"title")->AsString(), QStringLiteral("Связь"));
    EXPECT_EQ(q->FieldByName(u"keys")->AsInteger(), 2);
}

} // namespace

namespace {

// A small tree from training direction through level to speciality. The tests build their own
// form, as the report number differs in each.
class Specialities : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // Direction 9202 is used twice, for level 3 and for level 4, so choosing by the direction
        // alone would give too much. Speciality 9222 has no short name and must be listed without
        // a leading comma.
        const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO training_directions (training_direct_id, training_direct, training_index) VALUES
  (9201, 'Связь', '11.05.01'), (9202, 'Управление', '38.05.01');
INSERT INTO edu_direction (edu_direct_id, training_direct_id, program_level, "Gen_GOS") VALUES
  (9211, 9201, 3, '3++'), (9212, 9202, 3, '3+'), (9213, 9202, 4, '3+');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES
  (9221, 'РС', 'Радиосвязь', 9211), (9222, NULL, 'Штабная работа', 9212), (9223, 'ТЫЛ', 'Тыловое обеспечение', 9213);
)sql"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
};

QStringList texts(const QComboBox *Combo)
{
    QStringList out;
    for (int i = 0; i < Combo->count(); ++i)
        out << Combo->itemText(i);
    return out;
}

// Puts a known list of levels into the combo: position 0 is "Все", 1 has key 3 and 2 has key 4.
// The tests choose by these positions. Signals are held back, so nothing is refilled until a test
// runs the handler itself. Call it after ParamsPageShow, which prepares the page.
void levels(QComboBox *Level)
{
    const QSignalBlocker quiet(Level);
    Level->clear();
    Level->addItem(QStringLiteral("Все"), qint64(0));
    Level->addItem(QStringLiteral("Специалитет"), qint64(3));
    Level->addItem(QStringLiteral("Магистратура"), qint64(4));
}

TEST_F(Specialities, TheLevelNarrowsTheSpecialitiesOfReport114AndKeepsTheChoice)
{
    TxpLumeraMainForm f;
    f.FReportNo = 114;
    f.ParamsPageShow();
    QComboBox *level = f.ParamCombo("PrepStru_cxComboBox");
    QComboBox *speciality = f.ParamCombo("MilProf_cxComboBox");
    levels(level);
    level->setCurrentIndex(1);
    f.RunChangeHandler(level);
    // Level 3 takes in directions 9211 and 9212 and so specialities 9221 and 9222. ТЫЛ hangs on
    // level 4 and is left out.
    EXPECT_EQ(texts(speciality), (QStringList{QStringLiteral("Все"), QStringLiteral("РС, Радиосвязь"),
                                              QStringLiteral("Штабная работа")}));
    ASSERT_TRUE(SelectComboByKey(speciality, 9222));
    level->setCurrentIndex(0);
    f.RunChangeHandler(level);
    // "Все" and the three specialities. The choice has to be found again by its key 9222, because
    // the list was rebuilt in between.
    EXPECT_EQ(texts(speciality).size(), 4);
    EXPECT_EQ(GetSelectedKey(speciality, 0), 9222);
}

TEST_F(Specialities, TheCurriculaOfTheChosenSpecialityInTheTable)
{
    // A curriculum reaches its speciality through the qualification demand: 9241 by 9231 to 9221,
    // and 9242 by 9232 to 9223. The second one is there to be left out when 9221 is chosen.
    const QString failed = db().errorOf(QStringLiteral(R"sql(
UPDATE edu_direction SET dir_reg_num = '11.05.01-2020' WHERE edu_direct_id = 9211;
INSERT INTO qualif_demands (q_demand_id, mpid, d_num) VALUES (9231, 9221, 'КТ-7'), (9232, 9223, 'КТ-9');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (9241, 'УП связи 2026', 9231), (9242, 'УП тыла', 9232);
)sql"));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    TxpLumeraMainForm f;
    f.FReportNo = 36;
    f.ParamsPageShow();
    QComboBox *speciality = f.ParamCombo("MilProf_cxComboBox");
    auto *tree = f.ParamControlAs<TcxTreeList>(QStringLiteral("Curriculum_cxTreeList"));
    // isHidden tells whether the control itself was hidden. The form is not shown in this test, so
    // isVisible would be false for a control that the page does offer.
    ASSERT_FALSE(tree->isHidden());
    ASSERT_TRUE(SelectComboByKey(speciality, 9221));
    f.RunChangeHandler(speciality);
    ASSERT_EQ(tree->Root()->GetCount(), 1);
    // The node belongs to the tree and the lambda below keeps the pointer, so both may be used
    // only until the next refill.
    const TcxTreeListNode *n = tree->Root()->getItem(0);
    // The place of a value is asked from the column, so the checks hold if the columns are put in
    // another order.
    const auto text = [n](TcxTreeListColumn *Column) { return n->getValue(Column->ItemIndex()).toString(); };
    EXPECT_EQ(text(f.UP_id_Column), QStringLiteral("9241"));
    EXPECT_EQ(text(f.MilProf_Column), QStringLiteral("РС"));
    EXPECT_EQ(text(f.KT_Column), QStringLiteral("КТ-7"));
    EXPECT_EQ(text(f.FGOS_Column), QStringLiteral("11.05.01-2020"));
    EXPECT_EQ(text(f.UP_Column), QStringLiteral("УП связи 2026"));
    EXPECT_EQ(f.MilProf_Column->Caption()->Text(), QStringLiteral("ВС"));
    // "Нет" leaves the table empty.
    ASSERT_TRUE(SelectComboByKey(speciality, -1));
    f.RunChangeHandler(speciality);
    EXPECT_EQ(tree->Root()->GetCount(), 0);
}

TEST_F(Specialities, TheTwoRadiosOfTheAdmissionReportRefillTheSpecialities)
{
    TxpLumeraMainForm f;
    f.FReportNo = 50;
    f.ParamsPageShow();
    auto *byDirection = f.ParamControlAs<QRadioButton>(QStringLiteral("rbTrainingDirection"));
    auto *bySpeciality = f.ParamControlAs<QRadioButton>(QStringLiteral("rbMilitarySpecial"));
    QComboBox *specialities = f.ParamCombo("cbMilitarySpecial");
    ASSERT_TRUE(byDirection->isChecked());
    // "Все" exactly while the direction radio is ticked.
    bySpeciality->click();
    EXPECT_FALSE(texts(specialities).contains(QStringLiteral("Все")));
    EXPECT_TRUE(texts(specialities).contains(QStringLiteral("РС, Радиосвязь")));
    byDirection->click();
    // value(0) gives an empty string if the list is empty, so the check fails with a message
    // instead of stopping the program.
    EXPECT_EQ(texts(specialities).value(0), QStringLiteral("Все"));
}

TEST_F(Specialities, TheDirectionsOfALevelAndTheirSpecialities)
{
    // A report showing the level, the direction and the speciality combos.
    int report = -1;
    // The report is searched by its elements instead of being named, and the search stops at the
    // first hit. It must be on page 1, show the level by element 33 or 34 and have element 36; 155
    // and 157 are passed over.
    for (int r = 0; r < BuiltinReportCount && report < 0; ++r)
        if (BuiltinReports[std::size_t(r)].Page == 1 && (BuiltinReportHas(r, 33) || BuiltinReportHas(r, 34))
            && BuiltinReportHas(r, 36) && r != 155 && r != 157)
            report = r;
    // Without such a report there is nothing to test, so the test is marked as skipped and not as
    // failed.
    if (report < 0)
        GTEST_SKIP() << "no report shows the level with the directions";
    TxpLumeraMainForm f;
    f.FReportNo = report;
    f.ParamsPageShow();
    QComboBox *level = f.ParamCombo("PrepStru_cxComboBox");
    levels(level);
    // Position 2 is key 4. It leads to direction 9213 alone and from there to ТЫЛ, the one
    // speciality of that direction.
    level->setCurrentIndex(2);
    f.RunChangeHandler(level);
    EXPECT_EQ(texts(f.ParamCombo("TrainDir_cxComboBox")), (QStringList{QStringLiteral("38.05.01, (ГОС:3+), Управление")}));
    f.RunChangeHandler(f.ParamCombo("TrainDir_cxComboBox"));
    // Here "Нет" closes the list and there is no "Все".
    EXPECT_EQ(texts(f.ParamCombo("MilProf_cxComboBox")),
              (QStringList{QStringLiteral("ТЫЛ, Тыловое обеспечение"), QStringLiteral("Нет")}));
}

} // namespace

namespace {

// The graduates, the learners moved in and the applicants the report tables read.
class ReportTableModes : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // One learner left ФС-11 with status 4, two others came in with status 11, one to each
        // group. The applicants differ in one respect each: 9873 is refused, 9874 is admitted
        // already, 9875 has an empty surname, and 9872 has category 7. One plan names a speciality
        // and the other only a direction.
        const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9502, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO studyyears (syid, number, name, school_year) VALUES (9402, '2026', '2026', 9502);
INSERT INTO educationyears (eyid, name, number) VALUES (9481, '1 курс', 1), (9482, '2 курс', 2);
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES
  (9701, 'Факультет связи', 'ФС', 'Действующий'), (9702, 'Факультет управления', 'ФУ', 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES (9801, '1 Кафедра тактики', 'КТ', 9701, 'Действующая');
INSERT INTO preparation_structure (ps_id, name, education_level) VALUES (9341, 'Специалитет', 1), (9342, 'СПО', 2);
INSERT INTO edu_direction (edu_direct_id, program_level) VALUES (9331, 9341), (9332, 9342);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES
  (9321, 'РС', 'Радиосвязь', 9331), (9322, 'ТЫЛ', 'Тыловое обеспечение', 9332);
INSERT INTO groupname (gid, cid, name, year, owner_gid, idfaculty, idcathedra, ideducationlevel, yeargraduation, f_militaryprofession) VALUES
  (9951, -1, 'ФС-11', 1, 0, 9701, 9801, 1, 0, 9321), (9952, -1, 'ФУ-21', 2, NULL, 9702, NULL, 2, 0, 9322);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (9901, 'Алексеев', 'Алексей', 'Алексеевич'), (9902, 'Борисов', 'Борис', 'Борисович'), (9903, 'Васильев', 'Василий', 'Васильевич');
INSERT INTO militarydistrict (mdid, name, SVOCode, shortname) VALUES
  (9311, 'Западный военный округ', 'ЗВО', 'ЗапВО'), (9312, 'Южный военный округ', NULL, 'ЮВО');
INSERT INTO xp_personal_file (mid, dist_militaryregion, f_militarydistrictarrival) VALUES
  (9901, 9312, NULL), (9902, NULL, 9311), (9903, NULL, 9312);
INSERT INTO groupuser_transfer (mid, xp_status, xp_date, group_from, group_to) VALUES
  (9901, 4, '2026-10-15', 9951, 0), (9902, 11, '2026-09-01', 0, 9952), (9903, 11, '2026-09-01', 0, 9951);
INSERT INTO xp_troop_formation (id, name) VALUES (9361, 'Сухопутные войска');
INSERT INTO qdm_review (mid, militaryunit, reviewdate, troop_formation_id, is_processed) VALUES
  (9901, 'в/ч 12345', '2026-11-01', 9361, 1);
INSERT INTO receiveplan (yearid, militaryprofession, edudirection) VALUES (9402, 9321, NULL), (9402, NULL, 9332);
INSERT INTO xp_applicant (xp_key, studyyear, edu_program, child_lastname, child_firstname, child_midname, "MilitaryProfession",
                          IsStudent, CauseFailureID, causefailure, EnterTest1Grade, EnterTest2Grade, EnterTest3Grade, phis_pod,
                          district, right_to_enter) VALUES
  (9871, 9402, 9341, 'Громов', 'Глеб', 'Гаврилович', 9321, 0, 0, NULL, 70, 80, 90, 50, 9311, 1),
  (9872, 9402, 9341, 'Дёмин', 'Денис', 'Данилович', 9321, 0, 0, NULL, 60, 60, 60, 40, NULL, 0),
  (9873, 9402, 9341, 'Ершов', 'Егор', 'Ефимович', 9322, 0, 5, 'Не прошёл ВВК', 50, 50, 50, 30, NULL, 0),
  (9874, 9402, 9341, 'Жуков', 'Жан', 'Жоресович', 9321, 1, 0, NULL, 90, 90, 90, 90, NULL, 0),
  (9875, 9402, 9341, '', 'Без', 'Фамилии', 9321, 0, 0, NULL, 1, 1, 1, 1, NULL, 0);
INSERT INTO xp_applicant_prof_competence (applicant, category) VALUES (9871, 1), (9872, 7), (9873, 4);
)sql"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The tests create their form inside the test body, thus after this line, and it is gone
        // again before TearDown gives the clock back.
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
    }
    void TearDown() override
    {
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // Leaves "Все" and one entry in the combo and chooses the entry, with signals held back so
    // that no handler replaces the list again.
    static void only(QComboBox *Combo, const QString &Text, qint64 Key)
    {
        const QSignalBlocker quiet(Combo);
        Combo->clear();
        Combo->addItem(QStringLiteral("Все"), qint64(0));
        Combo->addItem(Text, Key);
        Combo->setCurrentIndex(1);
    }
    // The rows of a table, the given columns joined by "|", in the given order.
    static QStringList rows(const QString &Table, const QStringList &Columns, const QString &Order)
    {
        // Table, columns and order go into the statement as they are, so the order may be a column
        // name or a column position such as 1.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT ") + Columns.join(u',')
                                                                          + QStringLiteral(" FROM ") + Table
                                                                          + QStringLiteral(" ORDER BY ") + Order);
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList values;
            for (const QString &c : Columns)
                values << q->FieldByName(c)->AsString();
            out << values.join(u'|');
        }
        return out;
    }
    // LIMIT 0 brings the columns without any row, so this works on an empty table too. Names are
    // put in lower case, and their order is that of the table.
    static QStringList columns(const QString &Table)
    {
        QStringList out;
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM ") + Table
                                                                          + QStringLiteral(" LIMIT 0"));
        for (int i = 0; i < q->Fields().Count(); ++i)
            out << q->Fields().Fields(i)->FieldName().toLower();
        return out;
    }
};

TEST_F(ReportTableModes, TheTroopReviewTablesOfTheSchoolYearInEveryMode)
{
    TxpLumeraMainForm f;
    f.FReportNo = 11;
    f.ParamsPageShow();
    only(f.ParamCombo("edtSchoolYear"), QStringLiteral("2026-2027"), 9502);
    f.ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->setDate(QDate(2026, 9, 1));
    f.ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateTo"))->setDate(QDate(2026, 11, 11));
    // Nothing chosen after "Все": none of the three conditions.
    for (const char *name : {"edtFaculty", "edtCathedra", "edtGroup"})
        f.ParamCombo(name)->setCurrentIndex(f.ParamCombo(name)->count() > 0 ? 0 : -1);
    const QString sql = f.BuildReportTableSQL(11, 10);
    // The conditions are searched in the form they would have with a key after the equals sign, so
    // the joins on the same columns do not count.
    for (const char *condition : {" AND f.idfaculty = ", " AND c.idcathedra = ", " AND g.gid = "})
        EXPECT_FALSE(sql.contains(QString::fromLatin1(condition))) << condition;
    // The table is dropped first, which lets the test build it a second time for another faculty.
    EXPECT_TRUE(sql.startsWith(QStringLiteral("DROP TABLE IF EXISTS ReportTable;CREATE TEMPORARY TABLE ReportTable AS")));
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" ORDER BY syname, g.name, LastName, FirstName, Patronymic;")));
    EXPECT_EQ(f.BuildReportTableSQL(11, 1), sql);
    dataModule().ExecuteSQL(sql);
    // The one graduate left on 15.10.2026, between the two dates. The two who came in are not
    // listed.
    EXPECT_EQ(rows(QStringLiteral("ReportTable"), {QStringLiteral("lastname"), QStringLiteral("name"), QStringLiteral("syname"),
                                                   QStringLiteral("cathedra"), QStringLiteral("militaryunit")},
                   QStringLiteral("lastname")),
              (QStringList{QStringLiteral("Алексеев|ФС-11|2026-2027|КТ|в/ч 12345")}));
    // Another faculty chosen: its condition, and no graduate of it.
    only(f.ParamCombo("edtFaculty"), QStringLiteral("ФУ"), 9702);
    const QString narrowed = f.BuildReportTableSQL(11, 10);
    // The condition must stand directly before the ORDER BY; anything between them would be a
    // further condition.
    EXPECT_TRUE(narrowed.contains(QStringLiteral(" AND f.idfaculty = 9702 ORDER BY"))) << narrowed.toStdString();
    dataModule().ExecuteSQL(narrowed);
    EXPECT_TRUE(rows(QStringLiteral("ReportTable"), {QStringLiteral("lastname")}, QStringLiteral("1")).isEmpty());

    // The graduates of the year with their review, region, formation and rank, also in mode 1.
    EXPECT_EQ(f.BuildReportTableSQL(103, 1), f.BuildReportTableSQL(103, 10));
    // Report 103 builds its table in mode 0 too, while modes 1 and 10 give the same text.
    dataModule().ExecuteSQL(f.BuildReportTableSQL(103, 0));
    EXPECT_EQ(columns(QStringLiteral("tmp_report103_reviews")),
              (QStringList{QStringLiteral("is_processed"), QStringLiteral("firstname"), QStringLiteral("lastname"),
                           QStringLiteral("patronymic"), QStringLiteral("militaryunit"), QStringLiteral("dist_militaryregion"),
                           QStringLiteral("troop_formation"), QStringLiteral("rank_name")}));
    EXPECT_EQ(rows(QStringLiteral("tmp_report103_reviews"),
                   {QStringLiteral("is_processed"), QStringLiteral("lastname"), QStringLiteral("militaryunit"),
                    QStringLiteral("dist_militaryregion"), QStringLiteral("troop_formation"), QStringLiteral("rank_name")},
                   QStringLiteral("lastname")),
              (QStringList{QStringLiteral("1|Алексеев|в/ч 12345|Южный военный округ|Сухопутные войска|лейтенант")}));
}

TEST_F(ReportTableModes, TheLearnerExtractsByLevelCourseAndStatus)
{
    TxpLumeraMainForm f;
    f.FReportNo = 86;
    f.ParamsPageShow();
    QComboBox *level = f.ParamCombo("edtEducationLevel");
    QComboBox *course = f.ParamCombo("edtEducationYear");
    ASSERT_EQ(level->currentIndex(), 0);
    // One report with its choices, the temporary table it fills and the rows expected there.
    struct Case
    {
        const char *what;
        int report;
        // The level is used as a position in its combo, the course as a key. Position 2 happens to
        // match education_level 2, because "Все" comes first and the levels follow.
        qint64 level, course;
        const char *table;
        QStringList rows;
    };
    // For 89 both choices apply at once: the learner of level 2 is in ФУ-21, a group of course 2,
    // and the one in course 1 has level 1, so no row is left. Either choice alone would leave one.
    const std::vector<Case> cases{
        // The graduate has left his group; the one admitted into ФС-11 is in it.
        {"77: every learner in a group", 77, 0, 0, "tmpr_rpt_GR10_temp",
         {QStringLiteral("Борисов|ФУ-21"), QStringLiteral("Васильев|ФС-11")}},
        {"81: the level of secondary education", 81, 2, 0, "tmpr_rpt_GR10_temp", {QStringLiteral("Борисов|ФУ-21")}},
        {"77: the first course", 77, 0, 1, "tmpr_rpt_GR10_temp", {QStringLiteral("Васильев|ФС-11")}},
        {"85: the graduates", 85, 0, 0, "tmpr_rpt_GR12_temp", {QStringLiteral("Алексеев|Выпуск|Радиосвязь")}},
        {"86: those admitted", 86, 0, 0, "tmpr_rpt_GR12_temp",
         {QStringLiteral("Борисов|Зачислен в учебное заведение|Тыловое обеспечение"),
          QStringLiteral("Васильев|Зачислен в учебное заведение|Радиосвязь")}},
        {"89: the level and the course together", 89, 2, 1, "tmpr_rpt_GR12_temp", {}},
        {"87: the first course", 87, 0, 1, "tmpr_rpt_GR12_temp",
         {QStringLiteral("Васильев|Зачислен в учебное заведение|Радиосвязь")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        level->setCurrentIndex(int(c.level));
        if (c.course == 0)
            course->setCurrentIndex(0);
        else
            ASSERT_TRUE(SelectComboByKey(course, c.course));
        dataModule().ExecuteSQL(f.BuildReportTableSQL(c.report, 10));
        const QString table = QString::fromLatin1(c.table);
        // The first table has no status column, so the columns to read depend on the table.
        const QStringList wanted = table == QLatin1String("tmpr_rpt_GR10_temp")
                                       ? QStringList{QStringLiteral("lastname"), QStringLiteral("name")}
                                       : QStringList{QStringLiteral("lastname"), QStringLiteral("xp_status"), QStringLiteral("name")};
        EXPECT_EQ(rows(table, wanted, QStringLiteral("lastname")), c.rows);
    }
    // Each table is still the one left by the last case that filled it, as temporary tables stay
    // for the session. The columns can therefore be checked after the loop.
    EXPECT_EQ(columns(QStringLiteral("tmpr_rpt_GR10_temp")),
              (QStringList{QStringLiteral("lastname"), QStringLiteral("firstname"), QStringLiteral("patronymic"),
                           QStringLiteral("name")}));
    EXPECT_EQ(columns(QStringLiteral("tmpr_rpt_GR12_temp")),
              (QStringList{QStringLiteral("lastname"), QStringLiteral("firstname"), QStringLiteral("patronymic"),
                           QStringLiteral("xp_status"), QStringLiteral("name")}));
    // 88: the district of arrival; a course chosen with the level narrows by the level only.
    level->setCurrentIndex(2);
    // Course 1 is chosen on purpose against level 2, whose one group is in course 2. If the course
    // were applied as well, the table would be empty.
    ASSERT_TRUE(SelectComboByKey(course, 1));
    const QString release = f.BuildReportTableSQL(88, 10);
    EXPECT_TRUE(release.contains(QStringLiteral(" and ps.education_level = 2")));
    EXPECT_FALSE(release.contains(QStringLiteral(" and gn.year = ")));
    dataModule().ExecuteSQL(release);
    EXPECT_EQ(columns(QStringLiteral("tmpr_rpt_GR16_temp")),
              (QStringList{QStringLiteral("lastname"), QStringLiteral("firstname"), QStringLiteral("patronymic"),
                           QStringLiteral("xp_status"), QStringLiteral("name"), QStringLiteral("milcname")}));
    // The code of the district follows in square brackets.
    EXPECT_EQ(rows(QStringLiteral("tmpr_rpt_GR16_temp"), {QStringLiteral("lastname"), QStringLiteral("milcname")},
                   QStringLiteral("lastname")),
              (QStringList{QStringLiteral("Борисов|Западный военный округ [ЗВО]")}));
    level->setCurrentIndex(0);
    dataModule().ExecuteSQL(f.BuildReportTableSQL(88, 10));
    // The second district has no code and is listed without brackets. Course 1 is still chosen,
    // yet the learner of course 2 is listed, so the course does not count with the level at "Все"
    // either.
    EXPECT_EQ(rows(QStringLiteral("tmpr_rpt_GR16_temp"), {QStringLiteral("lastname"), QStringLiteral("milcname")},
                   QStringLiteral("lastname")),
              (QStringList{QStringLiteral("Борисов|Западный военный округ [ЗВО]"), QStringLiteral("Васильев|Южный военный округ")}));
}

TEST_F(ReportTableModes, TheYearOfAdmissionFillsCandidatesSpecialitiesAndCommissariats)
{
    // Applicant 9872 gets no client and must stay out of the candidates. 9871 and 9873 share one
    // client but only 9873 is refused, which tells the lists of reports 60 and 68 apart.
    const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO xp_clients (idclient, name) VALUES (9881, 'Военный комиссариат города'), (9882, 'Военный комиссариат района');
UPDATE xp_applicant SET f_milstruct = 9881 WHERE xp_key IN (9871, 9873);
UPDATE xp_applicant SET f_milstruct = 9882 WHERE xp_key = 9874;
)sql"));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    TxpLumeraMainForm f;
    // One text for each node: key, name, client, and + or - for the tick. The texts are sorted, so
    // the order of the tree is not checked here.
    const auto candidates = [&f] {
        auto *tree = f.ParamControlAs<TcxTreeList>(QStringLiteral("Candidats_cxTreeList"));
        QStringList out;
        for (int i = 0; i < tree->Root()->GetCount(); ++i) {
            const TcxTreeListNode *n = tree->Root()->getItem(i);
            out << n->getValue(f.Candidats_Id_column->ItemIndex()).toString() + u'|'
                       + n->getValue(f.Candidats_FIO_column->ItemIndex()).toString() + u'|'
                       + n->getValue(f.Candidats_military_column->ItemIndex()).toString() + u'|'
                       + (n->getValue(f.Candidat_Check->ItemIndex()).toBool() ? u'+' : u'-');
        }
        out.sort();
        return out;
    };
    const auto texts = [](const QComboBox *Combo) {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    };
    // 60: the year's candidates with a named client, unchecked.
    f.FReportNo = 60;
    f.ParamsPageShow();
    // The page has chosen the year by itself. The lists below depend on it, so the test stops here
    // if it is another one.
    ASSERT_EQ(GetSelectedKey(f.ParamCombo("edtStudyYear"), 0), 9402);
    EXPECT_EQ(candidates(), (QStringList{QStringLiteral("9871|ГРОМОВ Глеб Гаврилович|Военный комиссариат города|-"),
                                         QStringLiteral("9873|ЕРШОВ Егор Ефимович|Военный комиссариат города|-"),
                                         QStringLiteral("9874|ЖУКОВ Жан Жоресович|Военный комиссариат района|-")}));
    // 65: the specialities of the year's plans, the list at least as wide as it must be.
    f.FReportNo = 65;
    f.ParamsPageShow();
    auto *specialities = f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("MilProf_cxCheckComboBox"));
    // The first speciality is named by a plan, the second comes from a plan that names only its
    // direction 9332.
    EXPECT_EQ(texts(specialities), (QStringList{QStringLiteral("[РС] Радиосвязь"), QStringLiteral("[ТЫЛ] Тыловое обеспечение")}));
    EXPECT_GE(specialities->width(), 272);
    // 68: the commissariats of the refused; ticking one lists its candidates.
    f.FReportNo = 68;
    f.ParamsPageShow();
    auto *commissariats = f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtCommissariat"));
    EXPECT_EQ(texts(commissariats), (QStringList{QStringLiteral("Все"), QStringLiteral("Военный комиссариат города")}));
    // No popup is opened here: the tick itself has to refill the candidates.
    commissariats->SetChecked(1, true);
    EXPECT_TRUE(commissariats->Checked(1)) << "an identical refill keeps the tick";
    // Applicant 9871 has the same client but was not refused, so the list follows both the tick
    // and the report's own rule.
    EXPECT_EQ(candidates(), (QStringList{QStringLiteral("9873|ЕРШОВ Егор Ефимович|Военный комиссариат города|-")}));
    // 69: those admitted.
    f.FReportNo = 69;
    f.ParamsPageShow();
    // The one admitted applicant, 9874, belongs to client 9882, so the commissariat offered for
    // report 68 has to give way.
    EXPECT_EQ(texts(commissariats), (QStringList{QStringLiteral("Все"), QStringLiteral("Военный комиссариат района")}));
}

TEST_F(ReportTableModes, TheWorkProgrammeReportFollowsCathedraCurriculumAndDiscipline)
{
    // Each link of the chain has a row to be left out: curriculum 9812 has no confirmation date,
    // discipline 9832 is not led by the cathedra as its main one, and plan 9852 has status 1. Plan
    // 9853 has the right status but hangs on the unconfirmed curriculum.
    const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO courses (cid, title) VALUES (9831, 'Тактика'), (9832, 'Связь');
INSERT INTO curriculum (idcurriculum, cname, confirm_date) VALUES (9811, 'УП-2026', '2026-06-01'), (9812, 'УП черновик', NULL);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9811, 9402), (9812, 9402);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (9821, 9811, 9831), (9822, 9811, 9832), (9823, 9812, 9831);
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (9831, 9801, 1), (9832, 9801, 0);
INSERT INTO curriculum_course (id_curriculum_course, id_curr_detail, status) VALUES (9841, 9821, 2), (9842, 9822, 1), (9843, 9823, 2);
INSERT INTO course_tema_plan (id, id_curriculum_course, status, name) VALUES
  (9851, 9841, 0, 'ТП тактики'), (9852, 9841, 1, 'ТП в работе'), (9853, 9843, 0, 'ТП черновика');
)sql"));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    TxpLumeraMainForm f;
    f.FReportNo = 126;
    f.ParamsPageShow();
    const auto texts = [&f](const char *Name) {
        QStringList out;
        for (int i = 0; i < f.ParamCombo(Name)->count(); ++i)
            out << f.ParamCombo(Name)->itemText(i);
        return out;
    };
    const QString all = QStringLiteral("Все");
    // The main cathedra of a discipline in a confirmed curriculum, and the chain below it.
    EXPECT_EQ(texts("edtCathedra"), (QStringList{all, QStringLiteral("1 Кафедра тактики")}));
    EXPECT_EQ(texts("edtCurriculum"), (QStringList{all, QStringLiteral("УП-2026")}));
    // "Связь" is missing: its is_main is 0, and its curriculum course has status 1 and not 2.
    EXPECT_EQ(texts("edtCourses"), (QStringList{all, QStringLiteral("Тактика")}));
    EXPECT_EQ(texts("edtTemaPlan"), (QStringList{all, QStringLiteral("ТП тактики")}));
    // A chosen curriculum and discipline stay chosen through a refill.
    ASSERT_TRUE(SelectComboByKey(f.ParamCombo("edtCurriculum"), 9811));
    // The choices are made from the top down, each with its handler, so the discipline is chosen
    // from the list that belongs to the curriculum.
    f.RunChangeHandler(f.ParamCombo("edtCurriculum"));
    ASSERT_TRUE(SelectComboByKey(f.ParamCombo("edtCourses"), 9831));
    f.RunChangeHandler(f.ParamCombo("edtCourses"));
    // The cathedra stands at the head of the chain, so its handler fills the lists below again.
    // The two choices have to be found again by their keys.
    f.RunChangeHandler(f.ParamCombo("edtCathedra"));
    EXPECT_EQ(GetSelectedKey(f.ParamCombo("edtCurriculum"), 0), 9811);
    EXPECT_EQ(GetSelectedKey(f.ParamCombo("edtCourses"), 0), 9831);
    EXPECT_EQ(texts("edtTemaPlan"), (QStringList{all, QStringLiteral("ТП тактики")}));
}

TEST_F(ReportTableModes, TheCompetitiveListsAndTheirSpecialities)
{
    TxpLumeraMainForm f;
    f.FReportNo = 65;
    f.ParamsPageShow();
    only(f.ParamCombo("edtStudyYear"), QStringLiteral("2026"), 9402);
    const QString specialities = f.BuildReportTableSQL(65, 1);
    // A plan without a speciality takes in those of its direction: the plan with direction 9332
    // gives 9322. A plan with a speciality gives just that one, here 9321. In SQL a text joined
    // with NULL is NULL, so COALESCE turns the bracket part into an empty text and the name
    // remains. For this report mode 1 is a complete statement, not a condition.
    EXPECT_EQ(specialities,
              QStringLiteral("SELECT DISTINCT mp.mpid, COALESCE('[' || mp.shortname || '] ', '') || mp.name alls FROM receiveplan rp "
                             "JOIN militaryprofession mp ON (COALESCE(rp.militaryprofession, 0) = 0 AND mp.edu_direct_id = "
                             "rp.edudirection) OR mp.mpid = rp.militaryprofession WHERE rp.yearid = 9402 ORDER BY alls"));
    EXPECT_EQ(f.BuildReportTableSQL(66, 1), specialities);
    // The plan's own speciality and the one of the plan's direction.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(specialities);
    QStringList offered;
    for (q->First(); !q->Eof(); q->Next())
        offered << q->FieldByName(u"alls")->AsString();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("[РС] Радиосвязь"), QStringLiteral("[ТЫЛ] Тыловое обеспечение")}));
    // A speciality without a short name keeps its name.
    dataModule().ExecuteSQL(QStringLiteral("UPDATE militaryprofession SET shortname = NULL WHERE mpid = 9322"));
    offered.clear();
    q = dataModule().CreateDataSetFromSQL(specialities);
    for (q->First(); !q->Eof(); q->Next())
        offered << q->FieldByName(u"alls")->AsString();
    // The rows are seeded once for the whole suite, so the short name is put back for the checks
    // that follow.
    dataModule().ExecuteSQL(QStringLiteral("UPDATE militaryprofession SET shortname = 'ТЫЛ' WHERE mpid = 9322"));
    // Where "[" sorts against letters depends on the collation of the database, so the result is
    // sorted here before it is compared.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("[РС] Радиосвязь"), QStringLiteral("Тыловое обеспечение")}));

    auto *checked = f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("MilProf_cxCheckComboBox"));
    checked->Clear();
    checked->AddItem(QStringLiteral("[РС] Радиосвязь"), 9321);
    checked->AddItem(QStringLiteral("[ТЫЛ] Тыловое обеспечение"), 9322);
    const QStringList columns65{QStringLiteral("fio"), QStringLiteral("category"), QStringLiteral("sortfield1_rate"),
                                QStringLiteral("sortfield2_summgrades"), QStringLiteral("sortfield3_studiright"),
                                QStringLiteral("district"), QStringLiteral("causefailure")};
    // 65: not yet admitted, with a name; category 7 is none and sorts last.
    const QString list = f.BuildReportTableSQL(65, 10);
    EXPECT_TRUE(list.contains(QStringLiteral("  AND app.IsStudent = 0 ")));
    // With no speciality ticked the condition is left out altogether; an empty list in brackets
    // would not be valid SQL.
    EXPECT_FALSE(list.contains(QStringLiteral("mil_p.mpid in")));
    EXPECT_TRUE(list.endsWith(QStringLiteral(" UPDATE tmpr_rpt_65_temp SET SortField1_rate = 3 WHERE Length(category) <= 0;")));
    dataModule().ExecuteSQL(list);
    EXPECT_EQ(rows(QStringLiteral("tmpr_rpt_65_temp"), columns65, QStringLiteral("fio")),
              (QStringList{QStringLiteral("ГРОМОВ ГЛЕБ ГАВРИЛОВИЧ|I|1|290|1|ЗапВО|"),
                           QStringLiteral("ДЁМИН ДЕНИС ДАНИЛОВИЧ||3|220|2||"),
                           QStringLiteral("ЕРШОВ ЕГОР ЕФИМОВИЧ|IV|2|180|2||Не прошёл ВВК")}));
    // 66: the refused only; no speciality ticked takes every one, a ticked one narrows.
    dataModule().ExecuteSQL(f.BuildReportTableSQL(66, 10));
    // Report 66 fills the same table as 65, so the rows of 65 must be gone by now.
    EXPECT_EQ(rows(QStringLiteral("tmpr_rpt_65_temp"), {QStringLiteral("fio")}, QStringLiteral("fio")),
              (QStringList{QStringLiteral("ЕРШОВ ЕГОР ЕФИМОВИЧ")}));
    // Position 0 is speciality 9321, while the one refused applicant has 9322, so the narrowed
    // table has to be empty.
    checked->SetChecked(0, true);
    const QString narrowed = f.BuildReportTableSQL(66, 10);
    EXPECT_TRUE(narrowed.contains(QStringLiteral("  AND app.CauseFailureID > 0   AND mil_p.mpid in (9321);")))
        << narrowed.toStdString();
    dataModule().ExecuteSQL(narrowed);
    EXPECT_TRUE(rows(QStringLiteral("tmpr_rpt_65_temp"), {QStringLiteral("fio")}, QStringLiteral("fio")).isEmpty());
    // The table has no rows at this point, but its columns can still be read. The order matters as
    // well as the names.
    EXPECT_EQ(ReportTableModes::columns(QStringLiteral("tmpr_rpt_65_temp")),
              (QStringList{QStringLiteral("fio"), QStringLiteral("child_birth"), QStringLiteral("commissariat_1"),
                           QStringLiteral("commissariat_2"), QStringLiteral("district"), QStringLiteral("edu_level"),
                           QStringLiteral("study_right"), QStringLiteral("category"), QStringLiteral("entertest1grade"),
                           QStringLiteral("entertest2grade"), QStringLiteral("entertest3grade"), QStringLiteral("phis_pod"),
                           QStringLiteral("militaryprofession"), QStringLiteral("sortfield1_rate"),
                           QStringLiteral("sortfield2_summgrades"), QStringLiteral("sortfield3_studiright"),
                           QStringLiteral("causefailure")}));
}

} // namespace
