// The evaluation sheet's print: the two session tables the report reads,
// its parameters in order, from the frame and from a stored sheet.
#include "MonitoringFixture.h"

#include "Field.h"
#include "TestModuleShell.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEvaluationSheetFrameUnit.h"
#include "xpMemParamManagerUnit.h"

#include <memory>

namespace {

using lesson_monitoring_tests::MonitoringTest;
using lesson_monitoring_tests::PrintedReport;

// Printing has two results and the tests read both: the parameters, caught by the shell's callback
// in m_printed, and the two temporary tables, read back by session() and criterion(). Each print
// refills the tables, so they show the latest one, while m_printed keeps them all.
class SheetPrint : public MonitoringTest
{
protected:
    // The four keys are set before Init(), which uses them to find the stored sheet or start a new
    // one; the new case is recognised by State being 1.
    std::unique_ptr<TxpEvaluationSheetFrame> sheet(qint32 Teacher, qint32 Type, qint32 Journal, qint32 Checker = 1)
    {
        auto f = std::make_unique<TxpEvaluationSheetFrame>();
        f->TeacherMid = Teacher;
        f->OccupationType = Type;
        f->JournalId = Journal;
        f->CheckerMid = Checker;
        f->Init();
        return f;
    }
    // A query of the program's own connection, where the session tables are.
    QStringList session(const QString &SQL)
    {
        // Each row becomes one string with its cells joined by a bar, for example
        // "Семинар|2|Хорошо", so that a whole result can be compared as a list. Where a NULL
        // matters the tests ask for it through coalesce.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->Fields().Count(); ++i)
                cells << q->Fields()[i]->AsString();
            rows << cells.join(u'|');
        }
        return rows;
    }
    QString criterion(int N, const char *Column)
    {
        return session(QStringLiteral("select %1 from tmp_evaluation_sheet where eval_ord = %2")
                           .arg(QString::fromLatin1(Column))
                           .arg(N))
            .value(0, QStringLiteral("<none>"));
    }
    xp::testing::TestModuleShell m_shell{nullptr, [this](const xp::TReportRequest &R) { m_printed << PrintedReport::of(R); }};
    QList<PrintedReport> m_printed;
};

// The parameters shared by the prints, in the order in which they are passed. The tests compare
// complete name lists, so an extra, missing or moved parameter fails them; what a print adds by
// its options follows after these.
const QStringList kSheetParams = {
    QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Name"), QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Name"),
    QStringLiteral("UserName"), QStringLiteral("Checker_Full_Name"), QStringLiteral("Checker_Post"),
    QStringLiteral("Checked_Full_Name"), QStringLiteral("Checked_Short_name"), QStringLiteral("Checked_Military_Rank"),
    QStringLiteral("Checked_Position"), QStringLiteral("Checked_Academic_Degree"), QStringLiteral("Checked_Academic_Title"),
    QStringLiteral("Checked_Department"), QStringLiteral("Checked_Discipline"), QStringLiteral("Checked_Lecture_Theme"),
    QStringLiteral("Checked_Lecture_Number"), QStringLiteral("Checked_Lecture_Theme_Num"),
    QStringLiteral("Checked_Lecture_Date"), QStringLiteral("Checked_Lecture_Period"), QStringLiteral("Checked_Lecture_Room"),
    QStringLiteral("Checked_Lecture_Group"), QStringLiteral("Unplanned_Control")};

TEST_F(SheetPrint, AStoredSeminarSheetPrintsItsCriteriaHeaderAndFirstPage)
{
    // Carries the caller's own parameters. They are expected between "managers" and "Management",
    // so they are merged into the print's list rather than put at its end.
    TxpMemParamManager caller;
    caller.SetParam(QStringLiteral("Period"), QStringLiteral("за ноябрь 2026/2027 учебного года"));
    caller.SetParam(QStringLiteral("Scope"), QStringLiteral("1 кафедры"));
    EvaluationSheetKey key;
    key.TeacherMid = 2;
    key.EventTypeId = 2;
    key.JournalId = 3;
    key.CheckerMid = 1;
    key.Unplanned = true;
    // The 1 reaches the report as its Mode; the two flags ask for the event type's name and for
    // the first page.
    TxpEvaluationSheetFrame::PrintSheet(key, 1, true, true, &caller);
    ASSERT_EQ(m_printed.size(), 1);
    const PrintedReport &r = m_printed.front();
    EXPECT_EQ(r.Name, QStringLiteral("Лист оценки"));
    EXPECT_EQ(r.Mode, 1);
    const QStringList withFirstPage = kSheetParams + QStringList{QStringLiteral("EventTypeName"),
                                                                 QStringLiteral("ShowFirstPage"), QStringLiteral("City"),
                                                                 QStringLiteral("managers"), QStringLiteral("Period"),
                                                                 QStringLiteral("Scope"), QStringLiteral("Management")};
    EXPECT_EQ(r.Names, withFirstPage);
    // The second argument of xp_f_get_mid_fio selects the form of the name. A stored sheet uses 0
    // for the teacher and 4 for the inspector, other forms than the frame's own print.
    EXPECT_EQ(r.value("Checked_Full_Name"), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(2, 0)")));
    EXPECT_EQ(r.value("Checker_Full_Name"), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(1, 4)")));
    // The discipline's name is the first that is not blank: the report name of the meta course,
    // then its name, then the course's title. NULLIF with trim makes a name of spaces count as
    // missing.
    EXPECT_EQ(r.value("Checked_Discipline"),
              scalar(QStringLiteral("SELECT COALESCE(NULLIF(trim(mc.reportname), ''), NULLIF(trim(mc.name), ''), c.title) "
                                    "FROM courses c LEFT JOIN meta_course mc ON mc.id = c.meta_course WHERE c.cid = 5")));
    EXPECT_EQ(r.value("Checked_Lecture_Date"), QStringLiteral("10.11.2026"));
    EXPECT_EQ(r.value("Unplanned_Control"), QStringLiteral("Внеплановый"));
    EXPECT_EQ(r.value("EventTypeName"), QStringLiteral("Семинар"));
    EXPECT_EQ(r.value("ShowFirstPage"), QStringLiteral("1"));
    EXPECT_EQ(r.value("City"), scalar(QStringLiteral("select convert_from(value, 'UTF8') from options where name = 'ResidingTown'")));
    EXPECT_EQ(r.value("Period"), QStringLiteral("за ноябрь 2026/2027 учебного года"));
    EXPECT_EQ(r.value("Scope"), QStringLiteral("1 кафедры"));
    // Passed, but empty. A parameter that was not passed would read "<unset>".
    EXPECT_EQ(r.value("managers"), QString());
    EXPECT_EQ(r.value("Management"), QStringLiteral("0"));

    EXPECT_EQ(session(QStringLiteral("select event_name, common_eval, common_eval_text from tmp_evaluation_sheet_header")),
              QStringList{QStringLiteral("Семинар|2|Хорошо")});
    // Equal counts mean that no order number occurs twice, which criterion() relies on, as it
    // takes the first row it finds.
    EXPECT_EQ(session(QStringLiteral("select count(*), count(distinct eval_ord) from tmp_evaluation_sheet")),
              QStringList{QStringLiteral("29|29")});
    // The seminar's own wordings; criterion 25 is the 27th column.
    EXPECT_EQ(criterion(27, "eval_name"), EvalWordingSeminar[8]);
    // Criterion 20 opens a group, so the group's heading and a line break come before its bullet;
    // 21 and 22 continue the group and have the bullet only.
    EXPECT_EQ(criterion(20, "eval_name"),
              QStringLiteral("Методика ведения занятия\r\n- ") + EvalWordingSeminar[4]);
    EXPECT_EQ(criterion(21, "eval_name"), QStringLiteral("- ") + EvalWordingSeminar[5]);
    EXPECT_EQ(criterion(22, "eval_name"), QStringLiteral("- ") + EvalWordingSeminar[6]);
    EXPECT_EQ(criterion(1, "eval_name"), EvalCaptions[0].mid(3).chopped(1));
    EXPECT_EQ(criterion(10, "eval_name"), QStringLiteral("Соответствие темы и вида занятия расписанию учебных занятий"));
    // The three samples fix where the categories change: 16 still belongs to the content of the
    // lesson, 17 already to its method.
    EXPECT_EQ(criterion(5, "eval_category"), QStringLiteral("Организация занятия"));
    EXPECT_EQ(criterion(16, "eval_category"), QStringLiteral("Содержание занятия"));
    EXPECT_EQ(criterion(17, "eval_category"), QStringLiteral("Методика проведения занятия"));
    // The stored entries, twice.
    EXPECT_EQ(criterion(12, "eval || '|' || common_eval"), QStringLiteral("1,5|1,5"));
}

// The weeks editor keeps the inspected lesson's week on its own variant and
// puts the term week and the lesson on another: the sheet still names the lesson.
TEST_F(SheetPrint, TheLessonIsFoundInTheTermWeeksVariant)
{
    const QString week = scalar(QStringLiteral("SELECT f_week FROM journal_monitoring WHERE jmid = 3"));
    const QString lesson = scalar(QStringLiteral("SELECT f_sheid FROM journal_monitoring WHERE jmid = 3"));
    // With no term week to move, the update below would change nothing and the test would prove
    // nothing.
    ASSERT_NE(scalar(QStringLiteral("SELECT count(*) FROM term_weeks WHERE week_id = %1").arg(week)), QStringLiteral("0"));
    // Built from the present values before anything is changed: the query writes one UPDATE per
    // term week, with NULL spelled out, and one for the lesson. The variant is deleted last, when
    // no row points to it any more.
    const QString restore =
        scalar(QStringLiteral("SELECT string_agg(format('UPDATE term_weeks SET sh_var_id = %s WHERE tw_id = %s;', "
                              "coalesce(sh_var_id::text, 'NULL'), tw_id), ' ') FROM term_weeks WHERE week_id = %1")
                   .arg(week))
        + scalar(QStringLiteral("SELECT format(' UPDATE qdm_schedule SET sh_var_id = %s WHERE sheid = %s; ', sh_var_id, "
                                "sheid) FROM qdm_schedule WHERE sheid = %1")
                     .arg(lesson))
        + QStringLiteral("DELETE FROM qdm_schedule_variants WHERE sh_var_id = 990061;");
    // Created ahead of the changes, so the old state comes back even if a later ASSERT ends the
    // test early.
    const xp::testing::SqlOnExit back{db(), restore};
    // The new variant takes its school year from the lesson's present variant, so it has to be
    // inserted before the lesson is moved to it.
    ASSERT_EQ(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) SELECT 990061, "
                                          "'Полевой выход', v.s_year_id FROM qdm_schedule s JOIN qdm_schedule_variants v ON "
                                          "v.sh_var_id = s.sh_var_id WHERE s.sheid = %1; UPDATE qdm_schedule SET sh_var_id = "
                                          "990061 WHERE sheid = %1; UPDATE term_weeks SET sh_var_id = 990061 WHERE week_id = %2;")
                               .arg(lesson, week)),
              QString());
    // Confirms the situation under test: lesson and term week are on variant 990061, while the
    // week itself stays on another. A search through the week's variant would miss the lesson and
    // leave date and discipline unfilled.
    ASSERT_NE(scalar(QStringLiteral("SELECT sh_var_id FROM qdm_weeks WHERE week_id = %1").arg(week)), QStringLiteral("990061"));

    EvaluationSheetKey key;
    key.TeacherMid = 2;
    key.EventTypeId = 2;
    key.JournalId = 3;
    key.CheckerMid = 1;
    TxpEvaluationSheetFrame::PrintSheet(key, 1, true, false, nullptr);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed.front().value("Checked_Lecture_Date"), QStringLiteral("10.11.2026"));
    EXPECT_EQ(m_printed.front().value("Checked_Discipline"),
              scalar(QStringLiteral("SELECT COALESCE(NULLIF(trim(mc.reportname), ''), NULLIF(trim(mc.name), ''), c.title) "
                                    "FROM courses c LEFT JOIN meta_course mc ON mc.id = c.meta_course WHERE c.cid = 5")));
}

// The entries are joined by commas with "или" before the last one, so two entries give "0 или 1,5"
// and six give "0, 1, 2, 3, 4 или 5".
TEST_F(SheetPrint, TheRangeListsTheEntriesLowestFirstAndTheMaximumIsTheFirst)
{
    EvaluationSheetKey key{2, 2, 3, 1, false};
    TxpEvaluationSheetFrame::PrintSheet(key, 0, false, false, nullptr);
    // criterion, entries, range, maximum
    const struct
    {
        int N;
        const char *Range;
        const char *Max;
    } cases[] = {
        {14, "0, 1, 2, 3, 4 или 5", "5"},
        {12, "0 или 1,5", "1.5"},
        {7, "0, 1 или 2", "2"},
        {2, "0 или 0,5", "0.5"},
        {15, "0, 1, 2 или 3", "3"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(criterion(c.N, "eval_range"), QString::fromUtf8(c.Range)) << c.N;
        // The cast to float8 drops trailing zeros, so 1.50 would also read "1.5". The maximum is a
        // number and has a point, whereas the range is text for the reader and has a comma.
        EXPECT_EQ(criterion(c.N, "eval_max_value::float8::text"), QString::fromUtf8(c.Max)) << c.N;
    }
    ASSERT_EQ(m_printed.size(), 1);
    const PrintedReport &r = m_printed.front();
    EXPECT_EQ(r.Mode, 0);
    // No event type asked, no first page.
    const QStringList plain = kSheetParams + QStringList{QStringLiteral("ShowFirstPage")};
    EXPECT_EQ(r.Names, plain);
    EXPECT_EQ(r.value("ShowFirstPage"), QStringLiteral("0"));
    EXPECT_EQ(r.value("Unplanned_Control"), QStringLiteral("Плановый"));
}

TEST_F(SheetPrint, TheFramePrintsTheSameTextsAsTheStoredSheet)
{
    EvaluationSheetKey key{2, 2, 3, 1, false};
    TxpEvaluationSheetFrame::PrintSheet(key, 0, false, false, nullptr);
    // Has to be read before the frame prints, because that print fills the same table anew. The
    // order by makes the later comparison independent of the order in which rows are stored.
    const QStringList stored = session(QStringLiteral("select * from tmp_evaluation_sheet order by eval_ord"));
    auto f = sheet(2, 2, 3);
    f->Print(0, false, false, nullptr);
    EXPECT_EQ(session(QStringLiteral("select * from tmp_evaluation_sheet order by eval_ord")), stored);
    ASSERT_EQ(m_printed.size(), 2);
    const PrintedReport &r = m_printed.back();
    // The frame's print names the teacher in full and the inspector shorter.
    EXPECT_EQ(r.value("Checked_Full_Name"), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(2, 1)")));
    // The two ways of printing agree in the criteria but not in the names: here the teacher takes
    // form 1 and the inspector form 0.
    EXPECT_EQ(r.value("Checker_Full_Name"), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(1, 0)")));
    // A stored sheet in edit: no event type unless asked.
    EXPECT_EQ(r.value("EventTypeName"), QStringLiteral("<unset>"));
    // The frame was opened and not changed, so it prints without asking to save.
    EXPECT_TRUE(shown(QStringLiteral("ConfirmYesNo")).isEmpty());
}

TEST_F(SheetPrint, UnsavedChangesAskFirstAndNoPrintsTheStoredState)
{
    auto f = sheet(2, 2, 3);
    f->btnClearEvals->click();
    // The answer is queued before Print(), which asks its question while it runs.
    m_dialogs.addAnswer(false);
    f->Print(0, false, false, nullptr);
    EXPECT_EQ(shown(QStringLiteral("ConfirmYesNo")), QStringList{QStringLiteral("Данные изменены. Сохранить?")});
    // The 5 is the stored entry: after "Нет" the tables are filled from the database and not from
    // the cleared frame.
    EXPECT_EQ(criterion(11, "eval"), QStringLiteral("5"));
    EXPECT_EQ(m_printed.size(), 1);
    // "Да" saves first: the cleared sheet is printed and stays in edit.
    m_dialogs.addAnswer(true);
    // "Нет" did not discard the clearing, so the same change raises the question again and can
    // still be saved.
    f->Print(0, false, false, nullptr);
    EXPECT_EQ(criterion(11, "coalesce(eval, '<null>')"), QStringLiteral("<null>"));
    // Checked in the database too, as the printed table alone would not show that the save took
    // place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(eval11, '<null>') FROM evaluation_sheet WHERE jmid = 3")),
              QStringLiteral("<null>"));
    // Saving for the print must not end the editing: the table is back in edit, and the user can
    // go on with the sheet.
    EXPECT_EQ(f->Table->State(), dsEdit);
}

TEST_F(SheetPrint, ANeverSavedSheetGetsEmptyTablesAndTheEventType)
{
    auto f = sheet(6, 0, 2);
    // Everything below depends on this teacher and lesson having no stored sheet.
    ASSERT_EQ(f->State, 1);
    m_dialogs.addAnswer(false);
    f->Print(0, false, false, nullptr);
    // With "Нет" there is nothing stored to fill the tables from, yet the report is still printed,
    // on empty tables.
    EXPECT_TRUE(session(QStringLiteral("select * from tmp_evaluation_sheet_header")).isEmpty());
    EXPECT_TRUE(session(QStringLiteral("select * from tmp_evaluation_sheet")).isEmpty());
    ASSERT_EQ(m_printed.size(), 1);
    // Present although the flag for it is false: a sheet never saved brings its event type along,
    // unlike the stored sheet in the frame test, where it stays unset. Type 0 gives "Лекция".
    EXPECT_EQ(m_printed.front().value("EventTypeName"), QStringLiteral("Лекция"));
}

} // namespace
