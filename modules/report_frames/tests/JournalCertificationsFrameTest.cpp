// The frame of the study results reports: its kinds, the report variables,
// the batch of the build, the certification rows of the server function and
// the kind summaries over them.
#include "FramePageTest.h"

#include "Clock.h"
#include "LayoutCheck.h"
#include "PreparedReport.h"
#include "PreviewWindow.h"
#include "reports/ReportBridge.h"
#include "Report_JournalCertificationsFrameUnit.h"
#include "StatementRecorder.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

// Checks a frame that builds study results reports of fifteen kinds, from its controls to the
// printed pages. A build runs a server function that fills tmp_rep_jc with one row per learner and
// main sheet, then makes tmp_rep_jc_added from it with the SELECT of the chosen kind. SetVariables
// supplies the texts of the titles, and the stored template prints both tables. The tables are
// temporary, so the tests must read them through dm(), the session that built them. CanShowReport
// is asked after a build, and the preview is opened last.
const QString kJCCaption = QStringLiteral("Список отчётов по итогам учёбы слушателей (курсантов)");
// The term and group items as the universal filter lists name them.
const QString kAutumn = QStringLiteral("Осенний 2026 (01.09.2026-31.01.2027)");
const QString kSpring = QStringLiteral("Весенний 2027 (01.02.2027-30.06.2027)");
const QString kGroup111 = QStringLiteral("111 (1 курс)");

// Group 111 of the command faculty in its first course; an exam of tactics
// (by its lesson) with a retake of Иванов, and a graded credit test of
// another faculty's group made without a lesson (its kind by the grade's).
const char *const kSheetsFixtureSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (1, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (1, 'Осенний 2026', 1, '01.09.2026', '31.01.2027', 1), (2, 'Весенний 2027', 1, '01.02.2027', '30.06.2027', 1);
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1), (2, '2 курс', 2);
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES
  (1, 'Командный факультет', '1 КФ', 'Действующий'), (2, 'Инженерный факультет', '2 ИФ', 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty) VALUES (1, 'Кафедра тактики', 'КТ', 1);
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (1, '2026', 'Набор 2026 года', 1);
INSERT INTO militaryprofession (mpid, shortname, specialization) VALUES (1, 'КУ', 'Командная тактическая');
INSERT INTO groupname (gid, name, year, idfaculty, syid, f_militaryprofession) VALUES
  (1, '111', 1, 1, 1, 1), (2, '211', 1, 2, 1, 1);
INSERT INTO group_history (gid, school_year, name, year, liter, term_type_id) VALUES
  (1, 1, '111', 1, '1', 1), (2, 1, '211', 1, '2', 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (10, 'Иванов', 'Пётр', 'Сергеевич'), (11, 'Петров', 'Иван', 'Ильич'), (12, 'Сидоров', 'Олег', 'Юрьевич');
INSERT INTO courses (cid, title) VALUES (1, 'Тактика');
INSERT INTO eventtools (typeid, typename, trmtid) VALUES (7, 'Дифференцированный зачет', 7);
INSERT INTO qdm_schedule (sheid, gid, cid, pair_type_id) VALUES (1, 1, 1, 54);
INSERT INTO journalcertification (jcid, jnumber, cid, certdate, gid, idcathedra, root_jcid, f_qdm_schedule) VALUES
  (1, 'Э-1', 1, '2026-12-20', 1, 1, NULL, 1), (2, 'Э-1/1', 1, '2027-01-10', 1, 1, 1, NULL),
  (3, 'З-5', 1, '2027-03-10', 2, 1, 0, NULL);
INSERT INTO term_grades (jcid, mid, grade, trmtid) VALUES (1, 10, '2', 9), (1, 11, '5', 9), (2, 10, '4', 9), (3, 12, '3', 7);
INSERT INTO schedule_grades_values (value, text, isgrade, absent_sign, good_reason) VALUES
  ('1', 'Кол', 1, 0, 0), ('2', 'Двойка', 1, 0, 0), ('3', 'Тройка', 1, 0, 0), ('4', 'Четвёрка', 1, 0, 0),
  ('5', 'Пятёрка', 1, 0, 0), ('ув', 'Уважительная причина', 0, 1, 1), ('нв', 'Неуважительная причина', 0, 1, 0),
  ('бол', 'Болен', 0, 0, 1);
)SQL";

// Fixture for the study results frame. The rows are loaded once for the suite, so a test that
// changes a permanent table has to undo it; the temporary tables are made anew by each build.
class JournalCertificationsFrame : public xp::testing::FramePageTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        LoadFixture(kSheetsFixtureSql);
    }
    void SetUp() override
    {
        FramePageTest::SetUp();
        // This day gives the default period 11.10.2026 to 11.11.2026 and lies in the school year
        // 2026/2027.
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(9, 0)); });
    }
    void TearDown() override
    {
        xp::setClock(nullptr);
        FramePageTest::TearDown();
    }
    // Opens the frame for row 121, the same number that the tests pass to BuildData and
    // BuildReport.
    TReport_JournalCertificationsFrame *show()
    {
        return ShowFrame<TReport_JournalCertificationsFrame>(kJCCaption, 121);
    }
    // Selects by the visible text, so a test does not depend on the position of an item. The
    // ASSERT leaves this function only: the test is marked as failed but goes on with the old
    // choice.
    static void choose(QComboBox *Combo, const QString &Text)
    {
        const int index = Combo->findText(Text);
        ASSERT_GE(index, 0) << Text.toStdString();
        Combo->setCurrentIndex(index);
    }
    // Rows of a query on the frame's own session (the tables are temporary).
    QStringList rows(const QString &Sql)
    {
        QString text;
        // Folds the result into one string, as the helper returns a single value. The query must
        // give exactly one column, named r here, and its values must not contain ';'. Without rows
        // string_agg gives null, which comes back as an empty list.
        dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(r, ';') FROM (") + Sql + QStringLiteral(") q(r)"));
        return text.isEmpty() ? QStringList() : text.split(u';');
    }
    // Every warning since the recording began; a test with several cases compares only the part
    // after its earlier count.
    QStringList warnings()
    {
        QStringList found;
        for (const auto &call : m_dialogs.calls())
            if (call.operation == QStringLiteral("ShowWarning"))
                found << call.texts.join(u'|');
        return found;
    }
};

TEST_F(JournalCertificationsFrame, KindsListsAndLayout)
{
    TReport_JournalCertificationsFrame *f = show();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Ready);
    EXPECT_EQ(f->ReportKind(), 20);
    // The code of a kind is not its position: the codes fall from 20 to 2 and skip 13, 9, 4, 3 and
    // 1, so item 7 has code 12 and item 14 has code 2.
    const int codes[] = {20, 19, 18, 17, 16, 15, 14, 12, 11, 10, 8, 7, 6, 5, 2};
    ASSERT_EQ(f->cbReportType->count(), 15);
    for (int item = 0; item < 15; ++item) {
        f->cbReportType->SetItemIndex(item);
        EXPECT_EQ(f->ReportKind(), codes[item]) << item;
        // A kind without a template would leave the second table of the build without a SELECT.
        EXPECT_FALSE(f->KindTemplate(codes[item]).isEmpty()) << item;
    }
    EXPECT_EQ(f->cbReportType->itemText(14), QStringLiteral("Итоги учёбы слушателей академии по кафедрам и дисциплинам"));
    EXPECT_EQ(f->edtSchoolYear->currentText(), QStringLiteral("2026/2027"));
    EXPECT_EQ(ComboTexts(f->edtSemester), (QStringList{kAutumn, kSpring}));
    EXPECT_EQ(f->edtEducationYear->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2026, 10, 11));
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2026, 11, 11));
    EXPECT_EQ(ComboTexts(f->edtGroup), (QStringList{QStringLiteral("Все"), kGroup111, QStringLiteral("211 (1 курс)")}));
    // Group 211 belongs to "2 ИФ", so the faculty removes it; the first course alone would have
    // kept both groups.
    choose(f->edtFaculty, QStringLiteral("1 КФ"));
    choose(f->edtEducationYear, QStringLiteral("1 курс"));
    EXPECT_EQ(ComboTexts(f->edtGroup), (QStringList{QStringLiteral("Все"), kGroup111}));
    // No group studies in the second course, and "Все" remains as the only item.
    choose(f->edtEducationYear, QStringLiteral("2 курс"));
    EXPECT_EQ(ComboTexts(f->edtGroup), QStringList{QStringLiteral("Все")});
    EXPECT_EQ(xp::testing::layoutOffences(page.get()), QStringList());
}

TEST_F(JournalCertificationsFrame, PeriodAndScope)
{
    TReport_JournalCertificationsFrame *f = show();
    ASSERT_TRUE(f);
    // Uses new parameters on every call, so a value left by an earlier choice cannot hide a
    // variable that was not set.
    const auto vars = [f] {
        TxpMemParamManager v;
        f->SetVariables(v);
        return QStringList{v.GetParam(QStringLiteral("Period")).toString(), v.GetParam(QStringLiteral("Scope")).toString(),
                           v.GetParam(QStringLiteral("Scope2")).toString(),
                           v.GetParam(QStringLiteral("PageShow")).toString()};
    };
    // With nothing restricted the scope is the whole academy. Scope and Scope2 hold two
    // grammatical cases for different titles, Scope starts with a blank here, and PageShow is the
    // code of the kind as text.
    EXPECT_EQ(vars(), (QStringList{QStringLiteral("за 2026/2027 год\r\n"), QStringLiteral(" академии"),
                                   QStringLiteral("академию"), QStringLiteral("20")}));
    f->lblSemester->setChecked(true);
    choose(f->edtSemester, kSpring);
    // Item 7 is the kind with code 12, expected below as PageShow.
    f->cbReportType->SetItemIndex(7);
    choose(f->edtEducationYear, QStringLiteral("1 курс"));
    choose(f->edtFaculty, QStringLiteral("1 КФ"));
    EXPECT_EQ(vars(), (QStringList{QStringLiteral("за ") + kSpring + QStringLiteral("\r\n"), QStringLiteral("1 курс 1 КФ"),
                                   QStringLiteral("1 курс 1 КФ"), QStringLiteral("12")}));
    f->lblDateFrom->setChecked(true);
    // A chosen group replaces the course and the faculty in both scope texts, although they are
    // still selected.
    choose(f->edtGroup, kGroup111);
    EXPECT_EQ(vars().mid(0, 3),
              (QStringList{QStringLiteral("за период с 11.10.2026 по 11.11.2026\r\n"), kGroup111, kGroup111}));
    // With the group and the faculty back at "Все" the course remains, and it is joined with the
    // academy.
    f->edtGroup->SetItemIndex(0);
    f->edtFaculty->SetItemIndex(0);
    EXPECT_EQ(vars().mid(1, 2), (QStringList{QStringLiteral("1 курс академии"), QStringLiteral("1 курс академии")}));
    // This option changes the word for the institution from academy to institute. The convert_to
    // call turns the text into bytes for the value column.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO options (name, value) VALUES ('OrganizationCategory', convert_to('1', 'UTF8'))"));
    f->edtEducationYear->SetItemIndex(0);
    EXPECT_EQ(vars().mid(1, 2), (QStringList{QStringLiteral(" института"), QStringLiteral("институт")}));
    // Other tests of the suite expect the academy in their titles. The checks above are EXPECTs,
    // which do not stop the test, so this line runs even when one of them fails.
    dm().ExecuteSQL(QStringLiteral("DELETE FROM options WHERE name = 'OrganizationCategory'"));
}

TEST_F(JournalCertificationsFrame, BuildBatchAndRows)
{
    TReport_JournalCertificationsFrame *f = show();
    ASSERT_TRUE(f);
    xp::testing::StatementRecorder recorder;
    TxpMemParamManager v;
    f->BuildData(121, v);
    ASSERT_FALSE(recorder.texts().isEmpty());
    // The whole build goes to the server as one batch: the function call, then the second table
    // made from its rows. The dates are those of the school year, and the five zeros mean no
    // restriction. Only the beginning is compared, as the rest is the SELECT of the kind.
    EXPECT_TRUE(recorder.texts().last().startsWith(
        QStringLiteral("SELECT xp_fill_report_journalcertification_complex('2026-09-01','2027-08-31',0,0,0,0,0);\r\n"
                       " DROP TABLE IF EXISTS tmp_rep_jc_added;  CREATE TEMPORARY TABLE tmp_rep_jc_added AS SELECT ")))
        << recorder.texts().last().toStdString();
    EXPECT_TRUE(f->CanShowReport());
    // The retake is folded into its main sheet's row.
    // Every column in its place, an empty text for none (concat_ws passes over nulls).
    const QString jc = QStringLiteral("SELECT concat_ws('|', mid, groupname, course, facultyshortname, milshortname, "
                                      "specialization, studytime, grade, coalesce(graderetake, ''), "
                                      "coalesce(datereatke::text, ''), typename, jnumber, certdate) FROM tmp_rep_jc "
                                      "ORDER BY mid");
    // Sheet 2 names sheet 1 as its root, so Иванов has one row with grade 2, retake 4 and the date
    // of the retake. Sheet 3 has root 0 and still counts as a main sheet, like sheet 1 with NULL.
    // Its kind comes from the type of the grade, as it has no lesson.
    EXPECT_EQ(rows(jc), (QStringList{
                            QStringLiteral("10|111|1|1 КФ|КУ|Командная тактическая|Набор 2026 года|2|4|2027-01-10|Экзамен|Э-1|2026-12-20"),
                            QStringLiteral("11|111|1|1 КФ|КУ|Командная тактическая|Набор 2026 года|5|||Экзамен|Э-1|2026-12-20"),
                            QStringLiteral("12|211|1|2 ИФ|КУ|Командная тактическая|Набор 2026 года|3|||"
                                           "Дифференцированный зачет|З-5|2027-03-10")}));
    // The first grade decides here, not the retake: Иванов has 2 and then 4 but gets 0 percent of
    // good grades. Петров's 5 gives 100, and Сидоров's 3 gives 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT concat_ws('|', sorting, fio, good_grades) FROM tmp_rep_jc_added ORDER BY 1")),
              (QStringList{QStringLiteral("1|Иванов П.С.|0"), QStringLiteral("2|Петров И.И.|100"),
                           QStringLiteral("3|Сидоров О.Ю.|0")}));

    // Term, faculty and cathedra restrict the sheets.
    f->lblSemester->setChecked(true);
    // The autumn term ends on 31.01.2027, so the sheet of 10.03.2027 with learner 12 drops out.
    choose(f->edtSemester, kAutumn);
    f->BuildData(121, v);
    EXPECT_EQ(rows(QStringLiteral("SELECT mid::text FROM tmp_rep_jc ORDER BY mid")),
              (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    // Back to the whole school year, or the term would exclude the only sheet of "2 ИФ".
    f->lblSchoolYearTitle->setChecked(true);
    choose(f->edtFaculty, QStringLiteral("2 ИФ"));
    f->BuildData(121, v);
    EXPECT_EQ(rows(QStringLiteral("SELECT mid::text FROM tmp_rep_jc")), QStringList{QStringLiteral("12")});
}

// The checks after the build, as the report centre asks them; each applies
// only while its controls are visible.
TEST_F(JournalCertificationsFrame, PeriodAndTermChecks)
{
    // The three ways to give the period, one for each radio button.
    enum Period { SchoolYear, Term, Dates };
    struct Case
    {
        const char *name;
        Period period;
        QDate from, to;
        bool hideFrom, hideTerm;
        const char *warning; // nullptr: the report is shown
    };
    const QDate start(2026, 10, 11);
    const QDate end(2026, 11, 11);
    // Each check has a case with its controls visible. The hidden variants use values that would
    // be refused otherwise and expect no warning.
    const Case cases[] = {
        {"school year", SchoolYear, QDate(), QDate(), false, false, nullptr},
        {"term not selected", Term, start, end, false, false, "Выберите семестр."},
        {"term list hidden", Term, start, end, false, true, nullptr},
        {"no start", Dates, QDate(), end, false, false, "Укажите начало периода."},
        {"no end", Dates, start, QDate(), false, false, "Укажите конец периода."},
        {"start after end", Dates, end.addDays(1), end, false, false, "Начальная дата не может быть больше конечной."},
        {"start after end, start hidden", Dates, end.addDays(1), end, true, false, nullptr},
        {"period", Dates, start, end, false, false, nullptr},
    };
    for (const Case &c : cases) {
        TReport_JournalCertificationsFrame *f = show();
        ASSERT_TRUE(f) << c.name;
        (c.period == Term ? f->lblSemester : c.period == Dates ? f->lblDateFrom : f->lblSchoolYearTitle)->setChecked(true);
        // No term is selected in any case, which matters only where the period is a term and its
        // list is visible.
        f->edtSemester->SetItemIndex(-1);
        f->edtDateFrom->setDate(c.from);
        f->edtDateTo->setDate(c.to);
        // With the start hidden, a start of 12.11.2026 against an end of 11.11.2026 passes.
        f->edtDateFrom->setVisible(!c.hideFrom);
        f->edtSemester->setVisible(!c.hideTerm);
        // Taken before the build, so a warning raised by the build or by CanShowReport is counted
        // for this case.
        const qsizetype before = warnings().size();
        TxpMemParamManager v;
        f->BuildReport(121, v, &indicator);
        // The build has to come first, as in the report centre; a refusal shows in the answer
        // given here.
        EXPECT_EQ(f->CanShowReport(), c.warning == nullptr) << c.name;
        EXPECT_EQ(warnings().mid(before), c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList()) << c.name;
        // Asks the window for its own focus widget, which works even when the window is not the
        // active one.
        if (c.period == Term && c.warning)
            EXPECT_EQ(f->window()->focusWidget(), f->edtSemester) << c.name;
        ReportSystem().FreeFrame();
    }
}

// The summaries over a prepared set of certification rows.
TEST_F(JournalCertificationsFrame, KindTemplates)
{
    TReport_JournalCertificationsFrame *f = show();
    ASSERT_TRUE(f);
    // The call covers two days of 1900, without sheets, and serves to create tmp_rep_jc with its
    // real columns. The rows are then inserted directly: learner 10 with 4, 3, 3, learner 11 with
    // 5, 5, 4, and learner 12 with two 1s, a 2 retaken as 3, and four marks that are not numbers.
    dm().ExecuteSQL(QStringLiteral(
        "SELECT xp_fill_report_journalcertification_complex('1900-01-01','1900-01-02',0,0,0,0,0); "
        "INSERT INTO tmp_rep_jc (mid, jcid, cid, groupname, course, facultyshortname, grade, graderetake, jnumber, "
        "certdate) VALUES (10, 1, 1, '111', 1, '1 КФ', '4', NULL, 'Э-1', '2026-12-20'), (10, 2, 1, '111', 1, '1 КФ', "
        "'3', NULL, 'Э-2', '2026-12-21'), (10, 3, 1, '111', 1, '1 КФ', '3', NULL, 'Э-3', '2026-12-22'), "
        "(11, 1, 1, '111', 1, '1 КФ', '5', NULL, 'Э-1', '2026-12-20'), (11, 2, 1, '111', 1, '1 КФ', '5', NULL, 'Э-2', "
        "'2026-12-21'), (11, 3, 1, '111', 1, '1 КФ', '4', NULL, 'Э-3', '2026-12-22'), (12, 1, 1, '111', 1, '1 КФ', "
        "'1', NULL, 'Э-1', '2026-12-20'), (12, 2, 1, '111', 1, '1 КФ', '1', NULL, 'Э-2', '2026-12-21'), "
        "(12, 4, 1, '111', 1, '1 КФ', '2', '3', 'Э-4', '2026-12-23'), (12, 5, 1, '111', 1, '1 КФ', 'ув', NULL, 'З-1', "
        "'2026-12-24'), (12, 6, 1, '111', 1, '1 КФ', 'нв', NULL, 'З-2', '2026-12-24'), (12, 7, 1, '111', 1, '1 КФ', "
        "'бол', NULL, 'З-3', '2026-12-24'), (12, 8, 1, '111', 1, '1 КФ', 'зач.', NULL, 'З-4', '2026-12-24');"));
    // Repeats the second half of the build for one kind over the prepared rows. The SELECT of the
    // kind must supply a column named sorting.
    const auto summary = [&](int Kind, const QString &Columns) {
        dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_rep_jc_added; CREATE TEMPORARY TABLE tmp_rep_jc_added AS ")
                        + f->KindTemplate(Kind));
        return rows(QStringLiteral("SELECT concat_ws('|', ") + Columns + QStringLiteral(") FROM tmp_rep_jc_added ORDER BY sorting"));
    };
    // Only grades of 1 leave avg 0: Сидоров has one 2 beside them.
    dm().ExecuteSQL(QStringLiteral("UPDATE tmp_rep_jc SET grade = '1' WHERE mid = 12 AND grade = '2'"));
    // Learner 10 has (4 + 3 + 3) / 3 = 3.33. Learner 12 has three 1s: they count as grades but
    // leave the average at 0. The marks that are not numbers are not counted, and learner 11 with
    // 4.67 is above the limit of the list.
    EXPECT_EQ(summary(12, QStringLiteral("mid, round(avg, 2), average_grade, gradescount")),
              (QStringList{QStringLiteral("10|3.33|3|3"), QStringLiteral("12|0.00|1|3")}));
    // The same rows without the limit give all three learners.
    EXPECT_EQ(summary(17, QStringLiteral("mid")).size(), 3);
    // Puts back the 2 that was changed above, on which the following sums depend.
    dm().ExecuteSQL(QStringLiteral("UPDATE tmp_rep_jc SET grade = '2' WHERE mid = 12 AND jcid = 4"));
    // Learner 10 has one good grade out of three, 33 percent. For learner 12 the two 1s are not
    // added to the count of twos, and "зач." is counted as approved.
    EXPECT_EQ(summary(20, QStringLiteral("mid, fivecount, fourcount, threecount, twocount, approvedcount, good_grades")),
              (QStringList{QStringLiteral("10|0|1|2|0|0|33"), QStringLiteral("11|2|1|0|0|0|100"),
                           QStringLiteral("12|0|0|0|1|1|0")}));
    // All nine numeric grades are counted, but the two 1s stay out of the average: 26 / 7 = 3.71.
    EXPECT_EQ(summary(19, QStringLiteral("groupname, peoplecount, gradescount, round(avg, 2)")),
              QStringList{QStringLiteral("111|3|9|3.71")});
    // Lists the grades 1 and 2, but no marks of absence. The last grade is the retake where there
    // is one, 3 for "Э-4", and otherwise the grade itself.
    EXPECT_EQ(summary(8, QStringLiteral("fio, grade, course_name, jnumber, last_grade, certdate")),
              (QStringList{QStringLiteral("Сидоров О.Ю.|1|Тактика|Э-1|1|20.12.2026"),
                           QStringLiteral("Сидоров О.Ю.|1|Тактика|Э-2|1|21.12.2026"),
                           QStringLiteral("Сидоров О.Ю.|2|Тактика|Э-4|3|23.12.2026")}));
    // Of the three marks only "ув" has both the absence sign and the good reason set in
    // schedule_grades_values; "нв" lacks the reason and "бол" lacks the absence sign.
    EXPECT_EQ(summary(7, QStringLiteral("grade, jnumber")), QStringList{QStringLiteral("ув|З-1")});
}

// The stored template over the fixture's build: the page of the kind with
// its title and rows, then the sheets the summary was made of (as printed:
// the period's line end and the scope's leading blank do not show).
TEST_F(JournalCertificationsFrame, StoredTemplatePrintsTheKindsPage)
{
    // Replaces the waiting of the report code with a pass of the event loop, so the preview can
    // open without real pauses.
    setReportSleeper([](int) { QCoreApplication::processEvents(); });
    const auto closePreviews = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
    };
    // An ASSERT in the loop leaves the test at once; the guard still restores the sleeper and
    // closes the windows. It is declared after closePreviews, which it captures by reference, and
    // so is destroyed before it.
    const auto cleanup = qScopeGuard([&] {
        setReportSleeper(nullptr);
        closePreviews();
    });
    struct Case
    {
        int item;
        QString page;
        QStringList texts;  // printed on the kind's page
        QStringList absent; // not printed there
    };
    // The first field is the position in the list, not the code of the kind. The figures come from
    // the first grades: group 111 has 2 and 5, hence "3,50" and not the 4.5 that the retake would
    // give. Items 1 and 2 share a page, but the faculty column is printed for the rating alone.
    // Item 7 leaves out Петров, whose average is 5, and item 11 names nobody, as the fixture has
    // no absences.
    const Case cases[] = {
        {0, QStringLiteral("PLearners"),
         {QStringLiteral("ИТОГИ УЧЁБЫ слушателей академии по спискам"), QStringLiteral("за 2026/2027 год"),
          QStringLiteral("Иванов П.С."), QStringLiteral("Петров И.И."), QStringLiteral("100")},
         {}},
        {1, QStringLiteral("PGroups"),
         {QStringLiteral("ИТОГИ УЧЁБЫ слушателей академии по группам"), QStringLiteral("111"), QStringLiteral("211"),
          QStringLiteral("3,50")},
         {QStringLiteral("Факультет"), QStringLiteral("1 КФ")}},
        {2, QStringLiteral("PGroups"),
         {QStringLiteral("ИТОГИ УЧЁБЫ слушателей академии по группам (рейтинг групп)"), QStringLiteral("Факультет"),
          QStringLiteral("2 ИФ")},
         {}},
        {3, QStringLiteral("PStudyTime"),
         {QStringLiteral("ИТОГИ УЧЁБЫ слушателей академии по спискам (алфавитка)"), QStringLiteral("Набор 2026 года"),
          QStringLiteral("Петров И.И.")},
         {}},
        {4, QStringLiteral("PFaculties"),
         {QStringLiteral("ИТОГИ УЧЁБЫ слушателей академии по факультетам (рейтинг факультетов)"), QStringLiteral("1 КФ"),
          QStringLiteral("2 ИФ")},
         {}},
        {5, QStringLiteral("PCourses"), {QStringLiteral("ИТОГИ УЧЁБЫ слушателей академии по курсам")}, {}},
        {6, QStringLiteral("PSpeciality"),
         {QStringLiteral("ИТОГИ УЧЁБЫ слушателей академии по специальностям"), QStringLiteral("Командная тактическая")},
         {}},
        {7, QStringLiteral("PStudyTime"),
         {QStringLiteral("СПИСОК слушателей академии, имеющих средний балл ниже 3,7"), QStringLiteral("Иванов П.С."),
          QStringLiteral("Сидоров О.Ю.")},
         {QStringLiteral("Петров И.И.")}},
        {8, QStringLiteral("PLearners"),
         {QStringLiteral("СПИСОК слушателей-кандидатов на получение диплома с отличием, оканчивающих академию")}, {}},
        {9, QStringLiteral("PLearners"),
         {QStringLiteral("СПИСОК слушателей-кандидатов на медаль Тирса, оканчивающих академию")}, {}},
        {11, QStringLiteral("PEntries"),
         {QStringLiteral("СВЕДЕНИЯ по слушателям академии, имеющим академические задолженности по уважительным причинам")},
         {QStringLiteral("Иванов П.С.")}},
        {12, QStringLiteral("PLearners"), {QStringLiteral("СПИСОК неаттестованных слушателей академии (форма 1)")}, {}},
        {13, QStringLiteral("PLearners"), {QStringLiteral("СПИСОК неаттестованных слушателей академии (форма 2)")}, {}},
        {14, QStringLiteral("PLearners"),
         {QStringLiteral("ИТОГИ УЧЁБЫ слушателей академии по кафедрам и дисциплинам")}, {}},
        {10, QStringLiteral("PEntries"),
         {QStringLiteral("СВЕДЕНИЯ по слушателям академии, получившим неудовлетворительные оценки на зачётах и экзаменах"),
          QStringLiteral("Иванов П.С."), QStringLiteral("Тактика"), QStringLiteral("Э-1"), QStringLiteral("20.12.2026"),
          QStringLiteral("10.01.2027")},
         {QStringLiteral("Петров И.И.")}},
    };
    for (const Case &c : cases) {
        TReport_JournalCertificationsFrame *f = show();
        ASSERT_TRUE(f);
        f->cbReportType->SetItemIndex(c.item);
        TxpMemParamManager v;
        // Fills the temporary tables and the variables in v; the report shown next needs both.
        f->BuildReport(121, v, &indicator);
        ASSERT_TRUE(ShowReportWithParam(kJCCaption, v)) << c.item;
        // A closed preview may still be among the top-level windows, so only a visible one is
        // taken.
        const xp::report::PreviewWindow *preview = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<xp::report::PreviewWindow *>(w); p && p->isVisible())
                preview = p;
        ASSERT_NE(preview, nullptr) << c.item;
        const auto &pages = preview->pages().pages();
        // Of the kind pages in the template just the chosen one is printed, followed by the
        // sheets.
        ASSERT_EQ(pages.size(), size_t(2)) << c.item;
        EXPECT_EQ(pages[0].name, c.page);
        EXPECT_EQ(pages[1].name, QStringLiteral("PSheets"));
        // Collects whole object texts, and contains compares complete items: "111" is not found
        // inside a longer text, and a title has to match from end to end.
        QStringList texts;
        for (const auto &o : pages[0].objects)
            texts << o.text;
        for (const QString &t : c.texts)
            EXPECT_TRUE(texts.contains(t)) << c.item << " " << t.toStdString() << " in " << texts.join(u'|').toStdString();
        for (const QString &t : c.absent)
            EXPECT_FALSE(texts.contains(t)) << c.item << " " << t.toStdString();
        // The sheets page does not depend on the kind, as it prints the rows of the server
        // function. Both the exam and the credit test have to appear after every summary.
        QStringList sheets;
        for (const auto &o : pages[1].objects)
            sheets << o.text;
        for (const char *t : {"Э-1", "З-5", "Экзамен", "Дифференцированный зачет", "20.12.2026"})
            EXPECT_TRUE(sheets.contains(QString::fromUtf8(t))) << c.item << " " << t;
        // Closed before the next case, so that its search cannot pick up this preview.
        closePreviews();
        ReportSystem().FreeFrame();
    }
}

} // namespace
