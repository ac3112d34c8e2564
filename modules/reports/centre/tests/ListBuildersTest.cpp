// The list builders of the parameter page: the groups, courses and
// faculties the page offers for the choices above them, with the statements
// they send, on a small seeded institution.
#include "ModuleTest.h"

#include "BuiltinReports.h"
#include "Clock.h"
#include "StatementRecorder.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpEducationMainFormUnit.h"
#include "xpDataModuleUnit.h"
#include "Field.h"
#include "qdm_data_components.h"

#include <QImage>
#include <QListWidget>
#include <QRadioButton>

#include <memory>

namespace {

class ListBuilders : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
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
  (9953, -1, 'ФС-31', 3, 0, 9701, 9801, 3, 0), (9954, -1, 'ФС-41', 4, 0, 9701, 9801, 1, 9501);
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
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
        m_form = std::make_unique<TxpLumeraMainForm>();
    }
    void TearDown() override
    {
        m_form.reset();
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    TxpLumeraMainForm &show(int Report)
    {
        m_form->FReportNo = Report;
        m_form->ParamsPageShow();
        return *m_form;
    }
    QComboBox *combo(const char *Name) const { return m_form->ParamCombo(Name); }
    QRadioButton *radio(const char *Name) const { return m_form->ParamControlAs<QRadioButton>(QString::fromLatin1(Name)); }
    TcxDateEdit *date(const char *Name) const { return m_form->ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name)); }
    static QStringList items(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    }
    void choose(const char *Name, qint64 Key) const { ASSERT_TRUE(SelectComboByKey(combo(Name), Key)) << Name << " " << Key; }
    std::unique_ptr<TxpLumeraMainForm> m_form;
};

// How the period is given on the page.
enum class Period { SchoolYear, Term, Dates };

struct GroupCase
{
    const char *what;
    Period period;
    qint64 schoolYear, term;
    QDate from, to;
    qint64 faculty, course;
    const char *yearsInStatement;
    QStringList groups;
};

TEST_F(ListBuilders, GroupsByTermsFollowThePeriodTheFacultyAndTheCourse)
{
    const QString all = QStringLiteral("Все");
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
        choose("edtFaculty", c.faculty);
        // The course list of the period first, then the chosen course.
        m_form->FillGroupsByTerms(true);
        choose("edtEducationYear", c.course);
        ASSERT_NO_THROW(m_form->FillGroupsByTerms(false));
        EXPECT_EQ(items(combo("edtGroup")), c.groups);
        EXPECT_EQ(combo("edtGroup")->currentIndex(), 0);
        const QString years = QString::fromLatin1(c.yearsInStatement);
        const QString conditions = m_form->GroupsByTermsConditions(false);
        EXPECT_TRUE(conditions.startsWith(xp::format(QStringLiteral("(vgt.school_year IN (%0:s) OR '%0:s' = '0')"), {years})))
            << conditions.toStdString();
    }
}

TEST_F(ListBuilders, GroupsByTermsStatementKeepsTheChosenGroupAndListsCourses)
{
    show(147);
    radio("rbSchoolYear")->setChecked(true);
    choose("edtSchoolYear", 9502);
    xp::testing::StatementRecorder rec;
    m_form->FillGroupsByTerms(true);
    ASSERT_GE(rec.texts().size(), 2);
    EXPECT_EQ(rec.texts()[0],
              QStringLiteral("SELECT DISTINCT vgt.gid, vgt.name FROM vw_group_terms vgt JOIN groupname gn ON gn.gid = vgt.gid "
                             "LEFT JOIN faculty f ON f.idfaculty = gn.idfaculty WHERE (vgt.school_year IN (9502) OR '9502' = "
                             "'0') AND (vgt.kurs IN (0) OR '0' = '0') AND (COALESCE(f.idfaculty, 0) IN (0) OR '0' = '0') AND "
                             "(gn.ideducationlevel IN (0) OR '0' = '0') AND (gn.f_militaryprofession IN (0) OR '0' = '0') AND "
                             "('1900-01-01' between vgt.term_begin and vgt.term_end OR '1900-01-01' <= '1900-01-01') ORDER BY "
                             "vgt.name"));
    EXPECT_EQ(items(combo("edtEducationYear")),
              (QStringList{QStringLiteral("Все"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // A group still listed stays chosen; one no longer listed gives the first item.
    choose("edtGroup", 9953);
    m_form->FillGroupsByTerms(false);
    EXPECT_EQ(GetSelectedKey(combo("edtGroup"), 0), 9953);
    choose("edtFaculty", 9702);
    m_form->FillGroupsByTerms(false);
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("ФУ-21")}));
    EXPECT_EQ(combo("edtGroup")->currentIndex(), 0);
}

TEST_F(ListBuilders, AReportWithoutTheAllOrNoneElementsGetsNeither)
{
    // Report 151: groups of the school year, no element 24 or 25.
    ASSERT_FALSE(BuiltinReportHas(151, 24));
    ASSERT_FALSE(BuiltinReportHas(151, 25));
    show(151);
    choose("edtSchoolYear", 9502);
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    EXPECT_EQ(items(combo("edtGroup")),
              (QStringList{QStringLiteral("ФС-11"), QStringLiteral("ФС-31"), QStringLiteral("ФУ-21")}));
}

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
        auto *groups = m_form->ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"));
        QStringList names;
        for (int i = 0; i < groups->count(); ++i) {
            names << groups->ItemText(i);
            EXPECT_FALSE(groups->Checked(i));
        }
        EXPECT_EQ(names, c.groups);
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
    const auto courses = [this] {
        QStringList out;
        for (int i = 0; i < m_form->cbEducationYear->count(); ++i)
            out << m_form->cbEducationYear->ItemText(i);
        return out;
    };
    EXPECT_EQ(courses(), (QStringList{QStringLiteral("1 курс"), QStringLiteral("2 курс"), QStringLiteral("3 курс")}));
    EXPECT_EQ(m_form->cbEducationYear->DisplayText(), QStringLiteral("Все"));
    // A term of last year: its one course.
    radio("rbSemester")->setChecked(true);
    choose("edtSchoolYear", 9501);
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
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("101"), QStringLiteral("102")}));
    // Changing the year of admission refills them.
    choose("edtStudyYear", 9402);
    m_form->RunChangeHandler(combo("edtStudyYear"));
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("104")}));
    // Report 135: the continuing-education groups of the year, without "Все".
    show(135);
    choose("edtSchoolYear", 9502);
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    EXPECT_EQ(items(combo("edtFaculty")), (QStringList{QStringLiteral("Все"), QStringLiteral("ФС")}));
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("ФС-31")}));
}

TEST_F(ListBuilders, TheSocialCardListsGroupsOrApplicantNumbersByCategory)
{
    // Report 19 on 11.11.2026: the groups existing on the day, or, for "Кандидат", the
    // applicant group numbers of the admission year holding the day.
    show(19);
    QComboBox *category = combo("StdAppCategory_cxComboBox");
    ASSERT_EQ(category->itemText(0), QStringLiteral("Кандидат"));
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
    choose("edtFaculty", 9702);
    m_form->RunChangeHandler(combo("edtCathedra"));
    EXPECT_EQ(groupNames(), (QStringList{QStringLiteral("Все"), QStringLiteral("ФУ-21")}));
    category->setCurrentIndex(0);
    choose("edtFaculty", 9701);
    m_form->RunChangeHandler(category);
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("104")}));
    // A day of last year's admission.
    m_form->ParamControlAs<TcxDateEdit>(QStringLiteral("edtDate"))->setDate(QDate(2026, 3, 1));
    m_form->edtDatePropertiesEditValueChanged();
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("101"), QStringLiteral("102")}));
}

TEST_F(ListBuilders, GroupsNotGraduatedByFacultyAndCourse)
{
    show(160);
    choose("edtSchoolYear", 9502);
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    EXPECT_EQ(items(combo("edtFaculty")),
              (QStringList{QStringLiteral("Все"), QStringLiteral("Факультет связи"), QStringLiteral("Факультет управления")}));
    choose("edtFaculty", 9701);
    m_form->RunChangeHandler(combo("edtFaculty"));
    EXPECT_EQ(items(combo("edtEducationYear")), (QStringList{QStringLiteral("Все"), QStringLiteral("1 курс"), QStringLiteral("3 курс")}));
    choose("edtEducationYear", 3);
    m_form->RunChangeHandler(combo("edtEducationYear"));
    EXPECT_EQ(items(combo("edtGroup")), (QStringList{QStringLiteral("Все"), QStringLiteral("ФС-31")}));
    // Last year's graduated group is not offered.
    choose("edtSchoolYear", 9501);
    m_form->RunChangeHandler(combo("edtSchoolYear"));
    EXPECT_EQ(items(combo("edtFaculty")), (QStringList{QStringLiteral("Все")}));
}

TEST_F(ListBuilders, TheReportNameIsEmptyWithoutAReport)
{
    m_form->FReportNo = -1;
    EXPECT_TRUE(m_form->ReportNameOrEmpty(QStringLiteral("Отчёт")).isEmpty());
    m_form->FReportNo = 5;
    EXPECT_EQ(m_form->ReportNameOrEmpty(QStringLiteral("Отчёт")), QStringLiteral("Отчёт"));
}

} // namespace

namespace {

class PostFont : public xp::testing::ModuleTest
{
};

TEST_F(PostFont, SixDigitPicturesInOneRowOrNothing)
{
    TxpLumeraMainForm f;
    const QString create = QStringLiteral("DROP TABLE IF EXISTS tmp_PostFont; CREATE TEMPORARY TABLE tmp_PostFont(pic1 bytea,pic2 "
                                          "bytea,pic3 bytea,pic4 bytea,pic5 bytea,pic6 bytea); ");
    dataModule().ExecuteSQL(create);
    // 123 padded with "0"; the resource names ignore letter case.
    ASSERT_NO_THROW(f.InsertPostFontDigits({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0"),
                                            QStringLiteral("0"), QStringLiteral("0")}));
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT pic1, pic2, pic3, pic4, pic5, pic6, (SELECT count(*) FROM tmp_PostFont) AS n FROM tmp_PostFont"));
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName(u"n")->AsInteger(), 1);
    QList<QImage> pictures;
    for (const char16_t *name : {u"pic1", u"pic2", u"pic3", u"pic4", u"pic5", u"pic6"}) {
        const QByteArray bytes = q->FieldByName(name)->AsBytes();
        QImage image;
        ASSERT_TRUE(image.loadFromData(bytes)) << QString::fromUtf16(name).toStdString();
        pictures << image;
    }
    // Each digit its own picture; the three padding zeros alike.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_NE(pictures[0], pictures[3]);
    EXPECT_EQ(pictures[3], pictures[5]);
    // An entry naming no picture raises and inserts nothing.
    dataModule().ExecuteSQL(create);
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

TEST_F(ReportTables, CandidateConditionsAndTheInvitationTable)
{
    TxpLumeraMainForm f;
    f.FReportNo = 60;
    f.ParamsPageShow();
    auto *year = f.ParamCombo("edtStudyYear");
    {
        const QSignalBlocker quiet(year);
        year->clear();
        year->addItem(QStringLiteral("2026"), qint64(9402));
        year->setCurrentIndex(0);
    }
    EXPECT_EQ(f.BuildReportTableSQL(60, 1), QStringLiteral("AND Length(xpc.name) > 0 AND app.studyyear = 9402"));
    EXPECT_EQ(f.BuildReportTableSQL(64, 1), QStringLiteral("AND Length(xpc.name) > 0 AND app.studyyear = 9402"));
    auto *commissariat = f.ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtCommissariat"));
    commissariat->Clear();
    commissariat->AddItem(QStringLiteral("Все"), 0);
    commissariat->AddItem(QStringLiteral("Центральный"), 7);
    commissariat->AddItem(QStringLiteral("Северный"), 8);
    commissariat->SetEmptyText(QStringLiteral("Все"));
    // "Все": no commissariat condition.
    EXPECT_EQ(f.BuildReportTableSQL(68, 1),
              QStringLiteral(" AND app.studyyear = 9402 AND Length(Child_lastname) > 0 AND CauseFailureID > 0   ORDER BY FIO"));
    commissariat->SetChecked(1, true);
    commissariat->SetChecked(2, true);
    EXPECT_EQ(f.BuildReportTableSQL(68, 1), QStringLiteral(" AND app.studyyear = 9402 AND f_milstruct in (7,8)  AND "
                                                           "Length(Child_lastname) > 0 AND CauseFailureID > 0   ORDER BY FIO"));
    EXPECT_EQ(f.BuildReportTableSQL(69, 1), QStringLiteral(" AND studyyear = 9402 AND f_milstruct in (7,8)  AND "
                                                           "Length(Child_lastname) > 0 AND IsStudent <> 0  ORDER BY FIO"));
    // A report without a table gives the empty text in both modes.
    EXPECT_TRUE(f.BuildReportTableSQL(5, 10).isEmpty());
    EXPECT_TRUE(f.BuildReportTableSQL(5, 1).isEmpty());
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
    EXPECT_EQ(q->FieldByName(u"fio")->AsString(), QStringLiteral("ПЕТРОВ Пётр Петрович"));
    EXPECT_EQ(q->FieldByName(u"lastname")->AsString(), QStringLiteral("Петров"));
    q->Next();
    EXPECT_TRUE(q->Eof());
}

TEST_F(ReportTables, TheAdmissionProtocolTablesRunWithTheirColumns)
{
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
        item->setCheckState(key == 3 ? Qt::Checked : Qt::Unchecked);
    }
    dataModule().ExecuteSQL(f.BuildReportTableSQL(59, 10));
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT lastname, firstname, midname, milstruct FROM tmpr_rpt_59_temp ORDER BY lastname"));
    QStringList rows;
    for (q->First(); !q->Eof(); q->Next())
        rows << q->FieldByName(u"lastname")->AsString() + u'|' + q->FieldByName(u"milstruct")->AsString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("ПЕТРОВ|Военкомат Центрального района (Часть 1)"),
                                 QStringLiteral("СИДОРОВ|Военкомат Центрального района"),
                                 QStringLiteral("ФЁДОРОВ|Часть 1")}));
    // Those fit and of the first three fitness groups, per speciality.
    dataModule().ExecuteSQL(f.BuildReportTableSQL(67, 10));
    q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT keys, title FROM tmpr_rpt_67_temp"));
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName(u"title")->AsString(), QStringLiteral("Связь"));
    EXPECT_EQ(q->FieldByName(u"keys")->AsInteger(), 2);
}

} // namespace

namespace {

class Specialities : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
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
    EXPECT_EQ(texts(speciality), (QStringList{QStringLiteral("Все"), QStringLiteral("РС, Радиосвязь"),
                                              QStringLiteral("Штабная работа")}));
    ASSERT_TRUE(SelectComboByKey(speciality, 9222));
    level->setCurrentIndex(0);
    f.RunChangeHandler(level);
    EXPECT_EQ(texts(speciality).size(), 4);
    EXPECT_EQ(GetSelectedKey(speciality, 0), 9222);
}

TEST_F(Specialities, TheDirectionsOfALevelAndTheirSpecialities)
{
    // A report showing the level, the direction and the speciality combos.
    int report = -1;
    for (int r = 0; r < BuiltinReportCount && report < 0; ++r)
        if (BuiltinReports[std::size_t(r)].Page == 1 && (BuiltinReportHas(r, 33) || BuiltinReportHas(r, 34))
            && BuiltinReportHas(r, 36) && r != 155 && r != 157)
            report = r;
    if (report < 0)
        GTEST_SKIP() << "no report shows the level with the directions";
    TxpLumeraMainForm f;
    f.FReportNo = report;
    f.ParamsPageShow();
    QComboBox *level = f.ParamCombo("PrepStru_cxComboBox");
    levels(level);
    level->setCurrentIndex(2);
    f.RunChangeHandler(level);
    EXPECT_EQ(texts(f.ParamCombo("TrainDir_cxComboBox")), (QStringList{QStringLiteral("38.05.01, (ГОС:3+), Управление")}));
    f.RunChangeHandler(f.ParamCombo("TrainDir_cxComboBox"));
    EXPECT_EQ(texts(f.ParamCombo("MilProf_cxComboBox")),
              (QStringList{QStringLiteral("ТЫЛ, Тыловое обеспечение"), QStringLiteral("Нет")}));
}

} // namespace
