// The learner's grade copy written back, the grade grid's colours, the
// rating and the two printed records, against the real data service.
#include "KadryFileFixture.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "cxTreeList.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <tuple>

namespace {

using kadryfile::KadryFileTest;

// Learner 9531's grades outside the sheets, one of Орлова's (9532).
const char *const CopyFixture =
    "insert into courses (cid, title) values (9611, 'Тактика'), (9613, 'Связь');"
    "insert into xp_personal_file_grades (xp_pf_g_id, mid, cid, grade, course_name, klass, semestr, typeid, to_diplom)"
    " values (9711, 9531, 9611, '4', 'Тактика', 1, 1, 54, 1), (9712, 9531, 9611, '5', 'Тактика', 1, 2, null, 0),"
    " (9714, 9531, 9613, '3;4', 'Связь', 1, 1, 49, 0), (9713, 9532, 9611, '3', 'Тактика', 1, 1, 54, 0);"
    "select setval('xp_personal_file_grades_xp_pf_g_id_seq', 9720);";

// Rows are loaded by each test for itself, because the fixtures of this file reuse the same ids
// (9611 is a course in more than one of them) and cannot all be in the database at once.
class FileRecords : public KadryFileTest
{
protected:
    // The message of the database goes into the failure text. The ASSERT leaves load() alone, so
    // after an error the test goes on without the rows and fails at its own checks.
    void load(const QString &Sql)
    {
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Puts the whole grade table, of all learners, into one line ordered by id, so a single
    // comparison also shows changes to somebody else's rows. concat_ws() skips nulls: a row
    // without a typeid has five parts instead of six.
    QString stored() { return q(QStringLiteral("select string_agg(concat_ws('/', xp_pf_g_id, mid, cid, grade, semestr, typeid), ',' order by xp_pf_g_id) from xp_personal_file_grades")); }
};

// The user edits a copy, tmp_pfg, and the save replaces the learner's stored rows by it. Deleting
// and inserting have to succeed or fail together, since a failure in between would lose the old
// grades.
TEST_F(FileRecords, TheSaveReplacesTheLearnersGradesByTheCopyInOneCommand)
{
    load(QString::fromUtf8(CopyFixture));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Showing the tab is what fills the copy, so the fixture must be loaded and the tab shown
    // before tmp_pfg can be changed.
    f->PageControl->setCurrentWidget(f->Grades2TabSheet);
    ASSERT_TRUE(f->bdsGrades2->Active());
    // One change of each kind: a deleted row, a changed grade and a new row. The new one has
    // neither an id nor a learner, and the save has to supply both.
    dm().ExecuteSQL(QStringLiteral("delete from tmp_pfg where xp_pf_g_id = 9714; update tmp_pfg set grade = '3' where "
                                   "xp_pf_g_id = 9711; insert into tmp_pfg (cid, grade, course_name, klass, semestr, "
                                   "typeid) values (9613, '5', 'Связь', 1, 2, 74)"));
    // A copy that cannot be inserted: nothing of the command stays.
    dm().ExecuteSQL(QStringLiteral("alter table tmp_pfg rename column lid to lid_gone"));
    // Taken after the copy was edited and before the save, so it also shows that editing the copy
    // leaves the stored grades alone.
    const QString before = stored();
    // The save needs the column lid, which has just been renamed, so it has to fail. The error
    // must reach the caller, and the comparison that follows shows that the old rows were not lost
    // by the delete part.
    EXPECT_ANY_THROW(f->SaveGrades());
    EXPECT_EQ(stored(), before);
    // The copy itself was not touched by the failed save, so after the column has its name back
    // the same edits can be saved by a second call.
    dm().ExecuteSQL(QStringLiteral("alter table tmp_pfg rename column lid_gone to lid"));
    f->SaveGrades();
    // 9714 is gone and 9711 has the grade 3. 9712 was stored without a typeid and comes back with
    // 54. The new row gets 9721, the next number after the 9720 set by the fixture, and mid 9531.
    // 9713 belongs to 9532 and is unchanged.
    EXPECT_EQ(stored(), QStringLiteral("9711/9531/9611/3/1/54,9712/9531/9611/5/2/54,9713/9532/9611/3/1/54,"
                                       "9721/9531/9613/5/2/74"));
}

// The colour depends on two things, whether the cell has a row in the copy and whether it holds
// more than one grade. The drawing handler is called directly, so nothing has to be painted on a
// screen.
TEST_F(FileRecords, GradeCellsOfTheCopyAndCellsWithSeveralGradesAreColoured)
{
    load(QString::fromUtf8(CopyFixture));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->Grades2TabSheet);
    // Column 0 is the discipline, 1 to 12 are the semesters, 13 and 14 stand before the diploma in
    // 15. The indexes used below rest on this count.
    ASSERT_EQ(f->GradesGrid2->columnsCount(), 16);
    // The underscore keeps the name apart from signals, which Qt defines as a macro.
    int tactics = -1, signals_ = -1;
    // The order of the records is not assumed. The fixture gives 9531 two disciplines, so a record
    // that is not the first one must be the second.
    for (int r = 0; r < f->GradesGrid2View->recordCount(); ++r)
        (f->GradesGrid2View->text(r, 0) == QStringLiteral("Тактика") ? tactics : signals_) = r;
    ASSERT_GE(tactics, 0);
    ASSERT_GE(signals_, 0);
    // A colour that the form does not use. The handler gets it by reference, so a cell it has no
    // colour for gives it back unchanged.
    const QColor plain(1, 2, 3);
    const auto colour = [&](int Column, int Record) {
        QColor c = plain;
        f->GradesGrid2AdvDrawDataCell(f->GradesGrid2->Column(Column), Record, c);
        return c;
    };
    // Tactics has rows in the copy for semesters 1 and 2, which are columns 1 and 2; semester 3
    // has none and stays as it was.
    EXPECT_EQ(colour(1, tactics), QColor(0xFF, 0xFF, 0xC4));
    EXPECT_EQ(colour(2, tactics), QColor(0xFF, 0xFF, 0xC4));
    EXPECT_EQ(colour(3, tactics), plain);
    // The text 3;4 holds two grades. This cell has a row in the copy too, so the colour for
    // several grades wins over the one for a copied grade.
    EXPECT_EQ(colour(1, signals_), QColor(0xDD, 0xDD, 0xFF));
    // The discipline and the two columns before the diploma are no grade columns.
    EXPECT_EQ(colour(0, tactics), plain);
    // Column 13 lies directly behind the last semester, which makes it the place where a range one
    // too long would show.
    EXPECT_EQ(colour(13, tactics), plain);
    // The diploma column takes the colour of its source row.
    EXPECT_EQ(colour(15, tactics), QColor(0xFF, 0xFF, 0xC4));
    // The only grade in this discipline, 9714, has to_diplom 0, so its diploma cell has no source
    // row. 9711 in tactics has to_diplom 1.
    EXPECT_EQ(colour(15, signals_), plain);
}

// The faculty 9752 with group 231 (9731, second year) and group 232 (9733,
// second year) under its cathedra 9751; group 141 (9734, first year) too.
// Grades of the autumn term's week.
const char *const RecordsRatingFixture =
    "insert into faculty (idfaculty, faculty) values (9752, 'Командный факультет');"
    "insert into cathedras (idcathedra, cathedra, faculty) values (9751, 'Кафедра тактики', 9752);"
    "update groupname set idcathedra = 9751 where gid = 9731;"
    "insert into groupname (gid, cid, name, year, owner_gid, idcathedra) values (9733, -1, '232', 2, 0, 9751),"
    " (9734, -1, '141', 1, 0, 9751);"
    "insert into people (mid, lastname, firstname) values (9537, 'Павлов', 'Ян'), (9538, 'Юдин', 'Лев');"
    "insert into groupuser (mid, gid, cid) values (9537, 9733, -1), (9538, 9734, -1);"
    "insert into school_year (xp_key, name, begdate, enddate) values (9661, '2025/2026', '2025-09-01', '2026-08-31');"
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9671, 'Осенний семестр', 9661, '01.09.2025', '31.12.2025'), (9672, 'Весенний семестр', 9661, '12.01.2026', '30.06.2026');"
    "insert into qdm_weeks (week_id, wstart_date, wend_date) values (9621, '2025-10-06', '2025-10-12'),"
    " (9622, '2026-02-02', '2026-02-08');"
    "insert into term_weeks (week_id, trmid) values (9621, 9671), (9622, 9672);";

// Numbers are taken out of the grade text one by one, so 5/4 counts as two grades: (5 + 4 + 5) / 3
// = 4.67. A text without digits is left out of the count, while a null counts as 0: (5 + 4 + 0) /
// 3 = 3.00.
TEST_F(FileRecords, TheRatingComparesAveragesAsTextsInGroupCourseAndFaculty)
{
    // 9531: 4 and 5 = 4.50; 9532 (same group): 5, 4, "н" (no digits) and an
    // empty grade (0) = 3.00; 9537 (same course): "5/4" and 5 = 4.67;
    // 9538 (another course): 5 = 5.00; a spring grade counts only for the year.
    load(QString::fromUtf8(RecordsRatingFixture) +
         QStringLiteral("insert into qdm_sh_grades (student_mid, week_id, grade) values (9531, 9621, '4'), (9531, 9621, '5'),"
                        " (9532, 9621, '5'), (9532, 9621, '4'), (9532, 9621, 'н'), (9532, 9621, null),"
                        " (9537, 9621, '5/4'), (9537, 9621, '5'), (9538, 9621, '5'), (9531, 9622, '2');"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // setChecked() emits no clicked(), so CalcRating() is called by hand after the term is set.
    // The click on the year button further down recalculates without such a call.
    f->rbRatingPeriod->setChecked(true);
    // The term is found by its id 9671 and not by its position. Week 9621 belongs to it and week
    // 9622 does not, which keeps the spring grade out of the first average.
    f->cxRaitingPeriod->setCurrentIndex(f->cxRaitingPeriod->findData(9671));
    f->CalcRating();
    EXPECT_EQ(f->edRatingBall->text(), QStringLiteral("Средний балл: 4.50"));
    // A rank is one more than the number of learners ahead. In the group 4.50 stands against 3.00,
    // so nobody is ahead.
    EXPECT_EQ(f->edRaitnigGroup->text(), QStringLiteral("Рейтинг по группе: 1"));
    // 9537 from the other second-year group has 4.67 and is ahead, which makes rank 2.
    EXPECT_EQ(f->edRaitnigCourse->text(), QStringLiteral("Рейтинг по курсу: 2"));
    // The faculty adds 9538 of the first year with 5.00, so two learners are ahead and the rank is
    // 3.
    EXPECT_EQ(f->edRaitnigFacult->text(), QStringLiteral("Рейтинг по факультету: 3"));
    // The whole year: 4, 5 and 2 = 3.67, still above Орлова's 3.00.
    f->rbRatingYear->click();
    // The spring grade 2 comes in now: (4 + 5 + 2) / 3 = 3.67.
    EXPECT_EQ(f->edRatingBall->text(), QStringLiteral("Средний балл: 3.67"));
    EXPECT_EQ(f->edRaitnigGroup->text(), QStringLiteral("Рейтинг по группе: 1"));
    // 9537 and 9538 have no spring grades and keep 4.67 and 5.00, so both are still ahead.
    EXPECT_EQ(f->edRaitnigFacult->text(), QStringLiteral("Рейтинг по факультету: 3"));
}

// The empty average is a case of its own: it must not be shown as 0.00 or rank the learner behind
// those who have grades.
TEST_F(FileRecords, WithoutGradesTheAverageIsEmptyAndEveryRankIsOne)
{
    // Classmates, course mates and the faculty are graded; 9531 is not.
    load(QString::fromUtf8(RecordsRatingFixture) +
         QStringLiteral("insert into qdm_sh_grades (student_mid, week_id, grade) values (9532, 9621, '3'),"
                        " (9537, 9621, '4'), (9538, 9621, '5');"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The term comes before the click, because the click calculates at once with whatever term is
    // selected.
    f->cxRaitingPeriod->setCurrentIndex(f->cxRaitingPeriod->findData(9671));
    f->rbRatingPeriod->click();
    ASSERT_TRUE(f->rbRatingPeriod->isChecked());
    // The label stays and the number behind it is left out.
    EXPECT_EQ(f->edRatingBall->text(), QStringLiteral("Средний балл: "));
    EXPECT_EQ(f->edRaitnigGroup->text(), QStringLiteral("Рейтинг по группе: 1"));
    EXPECT_EQ(f->edRaitnigCourse->text(), QStringLiteral("Рейтинг по курсу: 1"));
    // 9537 with 4 and 9538 with 5 do not count as ahead of an empty average, although they belong
    // to the same faculty.
    EXPECT_EQ(f->edRaitnigFacult->text(), QStringLiteral("Рейтинг по факультету: 1"));
}

// Reports are caught at the shell, and the tests look at the report name and the variables handed
// over instead of a printed page.
class FilePrints : public KadryFileTest
{
protected:
    // The shell gets the modules and the callback that records each request. It is built after the
    // base's SetUp() and before a form is opened, so that the first print already arrives here.
    void SetUp() override
    {
        KadryFileTest::SetUp();
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, [this](const xp::TReportRequest &R) {
            printed << R.Name;
            // A request may come without parameters. The map gathers the variables of all prints
            // in a test, and a later print overwrites a variable of the same name.
            if (R.Params)
                for (int i = 0; i < R.Params->Count(); ++i)
                    params.insert(R.Params->Name(i), R.Params->Value(i).toString());
        });
        // The department name belongs to the application and outlives the test, so the old value
        // is kept for TearDown().
        m_dep = xpApp().DepName;
        // The line break is there on purpose: the record book passes it on as it is, while the
        // study card turns it into a space.
        xpApp().DepName = QStringLiteral("Учебный отдел\r\nкурсантов");
    }
    // Goes in reverse order of SetUp(). The shell holds a pointer to m_modules and a callback into
    // this object, so it is released before the base cleans up.
    void TearDown() override
    {
        xpApp().DepName = m_dep;
        m_shell.reset();
        KadryFileTest::TearDown();
    }
    // Report names in the order of printing, one entry for each request, so a second print of the
    // same report can be counted.
    QStringList printed;
    // Kept as text, whatever type the variable had.
    QMap<QString, QString> params;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    QString m_dep;
};

// The question about the photo comes before the report, and a printed book needs a term from the
// trimester box, from which it takes the name of the period.
TEST_F(FilePrints, TheRecordBookPassesThePhotoAnswerAndItsVariables)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The term is added to the box by hand, so the test needs no terms in the database; the new
    // item is the last one and is selected by count() - 1.
    f->cbTrimester->addItem(QStringLiteral("Осенний семестр"), 9671);
    f->cbTrimester->setCurrentIndex(f->cbTrimester->count() - 1);
    // Queued before the call, as the question runs inside JournalButtonClick() and waits there for
    // its answer.
    boxes->press(QStringLiteral("Да"));
    f->JournalButtonClick();
    // Exactly one box appeared, so neither a warning nor a second question came with the print.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Печатать с фото?")});
    EXPECT_EQ(printed, QStringList{QStringLiteral("Электронная зачетка")});
    EXPECT_EQ(params.value(QStringLiteral("MyPeriod")), QStringLiteral("Осенний семестр"));
    // Two periods go into the report: this one is the application's study period, the one above is
    // the text of the chosen term.
    EXPECT_EQ(params.value(QStringLiteral("TermPeriod")), xpApp().EduPeriod);
    EXPECT_EQ(params.value(QStringLiteral("Dep_Name")), QStringLiteral("Учебный отдел\r\nкурсантов"));
    // These variables are checked for their presence and not for their contents, which this test
    // does not set.
    for (const char *name : {"UserName", "GOU_Logo", "GOU_Name", "Dep_Logo"})
        EXPECT_TRUE(params.contains(QString::fromLatin1(name))) << name;
    // The blank book: the filler without learner and term.
    boxes->press(QStringLiteral("Нет"));
    f->cbNeedFillRecordBook->setChecked(true);
    // The photo question is asked again and answered with no; the answer decides about the photo
    // and does not cancel the print.
    f->JournalButtonClick();
    EXPECT_EQ(printed.size(), 2);
}

// The checks come in a fixed order: the right, then the learner's file, then the photo question.
// Each call here gets one step further than the one before.
TEST_F(FilePrints, TheStudyCardNeedsTheRightAndAFile)
{
    // The level for this one report is set to no access. The form can still be opened, since the
    // right is asked when the button is used.
    m_access.Levels.insert(QStringLiteral("Учебная карточка курсанта"), QStringLiteral("Нет"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    boxes->press(QStringLiteral("Ок"));
    f->CardButtonClick();
    // Without an entry of its own the report is allowed again, so the next refusal can come from
    // the missing file alone.
    m_access.Levels.remove(QStringLiteral("Учебная карточка курсанта"));
    // The person is exchanged on the open form for 9539, who has no file. The right value is put
    // back before the last print, which needs the real learner.
    const qint32 person = f->PersonId;
    f->PersonId = 9539;
    boxes->press(QStringLiteral("Ок"));
    f->CardButtonClick();
    f->PersonId = person;
    // Both refusals have to stop before a report is requested, not merely show their message.
    EXPECT_TRUE(printed.isEmpty());
    boxes->press(QStringLiteral("Нет"));
    f->CardButtonClick();
    // The messages come in the order of the three calls. The photo question appears once, so the
    // refused calls did not get as far as asking it.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Вы не имеете права составлять данный отчёт."),
                                    QStringLiteral("Личное дело курсанта не найдено в базе."),
                                    QStringLiteral("Печатать с фото?")}));
    EXPECT_EQ(printed, QStringList{QStringLiteral("Учебная карточка курсанта")});
    // The same name that the record book passes with its line break arrives here on one line.
    EXPECT_EQ(params.value(QStringLiteral("Dep_Name")), QStringLiteral("Учебный отдел курсантов"));
}

} // namespace

namespace {

// The closed exam sheet 9651 of group 231 (its grades into the diploma),
// an open sheet 9652; 9531 entered 231 (second year) on 01.09.2025; he
// brought a grade of course 0 (semester 2).
const char *const OldGradesFixture =
    "insert into courses (cid, title) values (9611, 'Тактика'), (9613, 'Связь'), (9615, 'Военная история');"
    "insert into school_year (xp_key, name, begdate, enddate) values (9661, '2025/2026', '2025-09-01', '2026-08-31');"
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9671, 'Осенний семестр', 9661, '01.09.2025', '31.12.2025'), (9672, 'Весенний семестр', 9661, '12.01.2026', '30.06.2026');"
    "insert into group_history (gid, school_year, name, year) values (9731, 9661, '231', 2);"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_to) values (9531, -1, 7, '2025-09-01', 9731);"
    "insert into processes (pid, name, shortname, summary_group) values (9601, 'Экзамен', 'экз', 2);"
    "insert into eventtools (typeid, name, processtypeid) values (9602, 'Экзамен', 9601);"
    "insert into qdm_schedule (sheid, day_of_week, gid, cid, pair_type_id) values (9641, 1, 9731, 9611, 9602);"
    "insert into journalcertification (jcid, closed, f_qdm_schedule, gid, cid, to_diplom) values"
    " (9651, 1, 9641, 9731, 9611, 1), (9652, 0, 9641, 9731, 9611, 0);"
    "insert into schedule_grades_values (valid, value, text, isgrade, positive_grade) values (9691, '5', 'Отлично', -1, true);"
    "insert into term_grades (jcid, mid, cid, grade, trmid, trmtid) values (9651, 9531, 9611, '5', 9671, 9),"
    " (9651, 9531, 9613, 'True', 9672, 7), (9652, 9531, 9613, '4', 9671, 9), (9651, 9531, 9615, '3', 9671, 11);"
    "insert into xp_personal_file_grades (mid, cid, grade, course_name, klass, semestr) values"
    " (9531, 9615, '4', 'Военная история', 0, 2);";

// Adds access to the grid with the final grades. A column name such as c02_03 holds the course and
// a semester number that runs on through all courses: course 2 has semesters 3 and 4, course 6
// ends with 12.
class FileOldGrades : public FileRecords
{
protected:
    static QString cell(TxpKadryEditForm *F, TcxTreeListNode *Node, const char *Column)
    {
        TcxTreeListColumn *c = F->GradesGrid->ColumnByName(QString::fromLatin1(Column));
        return c && Node ? Node->getValue(c->ItemIndex()).toString() : QStringLiteral("<none>");
    }
    // The question is asked about the column alone, without a node: a column is open for typing in
    // all rows or in none.
    static bool editable(TxpKadryEditForm *F, const char *Column)
    {
        return TxpKadryEditForm::OldGradeColumnEditable(F->GradesGrid->ColumnByName(QString::fromLatin1(Column)));
    }
};

// Two sources meet in one matrix: final grades from closed sheets, placed by term, and grades from
// the personal file, placed by their own course and semester.
TEST_F(FileOldGrades, FinalGradesOfClosedSheetsAndOwnGradesFillTheMatrix)
{
    load(QString::fromUtf8(OldGradesFixture));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The grid is filled when its tab is shown, so the database rows have to be there before this
    // line.
    f->PageControl->setCurrentWidget(f->GradesTabSheet);
    QStringList names;
    // Walks the top-level nodes in the order they are displayed, which makes the list a check of
    // the sorting too.
    for (TcxTreeListNode *n = f->GradesGrid->GetFirstNode(); n; n = n->GetNextSibling())
        names << cell(f, n, "GradeNameColumn");
    // A grade in an earlier semester column first, then by title.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Военная история"), QStringLiteral("Тактика"), QStringLiteral("Связь")}));
    // The three nodes are taken by the order that was just compared; the checks below rely on it.
    TcxTreeListNode *history = f->GradesGrid->GetFirstNode();
    TcxTreeListNode *tactics = history->GetNextSibling();
    TcxTreeListNode *signal = tactics->GetNextSibling();
    // A grade from the personal file appears as it was typed. The 5 from the sheet below is
    // replaced by its text from schedule_grades_values.
    EXPECT_EQ(cell(f, history, "c00_02_GradesGridColumn"), QStringLiteral("4"));
    // The autumn term begins in the school year's year: the course's first semester.
    EXPECT_EQ(cell(f, tactics, "c02_03_GradesGridColumn"), QStringLiteral("Отлично"));
    // The sheet 9651 has to_diplom 1, so its grade for tactics appears a second time in the
    // diploma column.
    EXPECT_EQ(cell(f, tactics, "Diplom_GradesGridColumn"), QStringLiteral("Отлично"));
    // The stored text True is shown as a passed credit. The spring term begins in the year after
    // the start of the school year, so it is the second semester of course 2, which is number 4.
    EXPECT_EQ(cell(f, signal, "c02_04_GradesGridColumn"), QStringLiteral("Зачёт"));
    // Open sheets and other attestation types do not count.
    EXPECT_EQ(cell(f, signal, "c02_03_GradesGridColumn"), QString());
    // This 3 stands in the closed sheet, so it is the attestation type 11 that keeps it out. For
    // the signals above it is the open sheet 9652 that does.
    EXPECT_EQ(cell(f, history, "c02_03_GradesGridColumn"), QString());
    // Course 0 has a grade: its band shows; course 6 none.
    for (int i = 0; i < f->GradesGrid->Bands().Count(); ++i) {
        // Bands are found by their caption, so the test does not depend on their position in the
        // grid.
        TcxTreeListBand *band = f->GradesGrid->Bands()[i];
        if (band->Caption()->Text() == QStringLiteral("0 курс"))
            EXPECT_TRUE(band->Visible());
        if (band->Caption()->Text() == QStringLiteral("6 курс"))
            EXPECT_FALSE(band->Visible());
    }
    // Typing only before the first course with a final grade (course 2).
    EXPECT_TRUE(editable(f, "c00_01_GradesGridColumn"));
    // Course 1 lies before course 2, where the first final grade stands, and can therefore still
    // be filled in by hand.
    EXPECT_TRUE(editable(f, "c01_02_GradesGridColumn"));
    EXPECT_FALSE(editable(f, "c02_03_GradesGridColumn"));
    // The limit holds for all later courses as well, even though course 6 has no grade of any
    // kind.
    EXPECT_FALSE(editable(f, "c06_12_GradesGridColumn"));
    // Editable unselected cells are light with black text; others draw as usual.
    const QColor plain(1, 2, 3);
    // Three cases: an open column, the same column while selected, and a locked column. Only the
    // first may change the brush.
    for (auto [column, selected, expected] :
         {std::tuple{"c01_01_GradesGridColumn", false, QColor(0xFF, 0xFB, 0xF0)},
          std::tuple{"c01_01_GradesGridColumn", true, plain}, std::tuple{"c03_05_GradesGridColumn", false, plain}}) {
        QImage image(4, 4, QImage::Format_RGB32);
        // The painter is declared after the image and so is destroyed first, as Qt requires of a
        // painter and its device. Its brush starts with the plain colour, and what the handler
        // leaves in it is the result of the case.
        QPainter canvas(&image);
        canvas.setBrush(plain);
        TcxTreeListEditCellViewInfo info;
        info.Node = tactics;
        info.Column = f->GradesGrid->ColumnByName(QString::fromLatin1(column));
        info.Selected = selected;
        bool done = false;
        f->GradesGridCustomDrawDataCell(f->GradesGrid, canvas, &info, done);
        EXPECT_EQ(canvas.brush().color(), expected) << column << selected;
    }
    // A loaded grid whose Tag is set is not refilled.
    f->GradesGrid->setProperty("Tag", 1);
    // The grade 4 in the grid came from the row deleted here. If the next call filled the grid
    // again, the cell would lose it, so the 4 that is still there shows that the set Tag stopped
    // the load.
    dm().ExecuteSQL(QStringLiteral("delete from xp_personal_file_grades where mid = 9531"));
    f->LoadOldGrades();
    EXPECT_EQ(cell(f, f->GradesGrid->GetFirstNode(), "c00_02_GradesGridColumn"), QStringLiteral("4"));
}

// Editing has to stay off in a read-only file at three moments: after showing, after loading the
// grades and when the edit handler is called all the same.
TEST_F(FileOldGrades, OldGradesAreTypedOnlyInAFileTheUserMayChange)
{
    load(QString::fromUtf8(OldGradesFixture));
    const auto editing = [](TxpKadryEditForm *F) {
        return F->GradesGrid->OptionsData().contains(TcxTreeDataOption::tlEditing);
    };
    // For a file opened by the test ReadOnly is set on the form. For the learner's own file it is
    // just the expected outcome, which the form has to reach from SelfView by itself.
    struct Case
    {
        const char *Label;
        bool ReadOnly, SelfView;
    };
    for (const Case &c : {Case{"editable", false, false}, Case{"read-only", true, false}, Case{"own file", true, true}}) {
        SCOPED_TRACE(c.Label);
        TxpKadryEditForm *f = nullptr;
        // Declared inside the loop, so a form made here is destroyed at the end of its pass.
        std::unique_ptr<QWidget> own;
        if (c.SelfView) {
            // The own file is created through the form registry with a request, since SelfView is
            // a property of the request and open() is not given one here.
            xp::TFormRequest request;
            request.Name = QStringLiteral("TxpKadryEditForm");
            request.KeyValue = 9631;
            request.SelfView = true;
            own.reset(m_modules.FindForm(request.Name)->Create(request));
            f = qobject_cast<TxpKadryEditForm *>(own.get());
            ASSERT_TRUE(f);
            f->CloseWithoutQuestion = true;
        } else {
            // The flag is set in the callback of open(), so that it is in place before the first
            // check, which is about the form as it was shown.
            f = open(9631, [&c](TxpKadryEditForm *F) { F->ReadOnly = c.ReadOnly; });
            ASSERT_TRUE(f);
        }
        EXPECT_EQ(editing(f), !c.ReadOnly) << "after showing";
        f->PageControl->setCurrentWidget(f->GradesTabSheet);
        // Makes sure the grades were really loaded; on an empty grid the second check would say
        // nothing about the loading.
        ASSERT_TRUE(f->GradesGrid->GetFirstNode());
        EXPECT_EQ(editing(f), !c.ReadOnly) << "after loading the grades";
        // Switched off first, so that an enabled button afterwards can have come from the edit
        // handler alone.
        f->SaveButton->setEnabled(false);
        f->GradesGridEdited();
        EXPECT_EQ(f->SaveButton->isEnabled(), !c.ReadOnly);
        // The handler marks the grid as changed through Tag, the same mark that keeps
        // LoadOldGrades() from refilling it and wiping out typed grades. In a read-only file the
        // mark stays away and the grid can still be loaded.
        EXPECT_EQ(f->GradesGrid->property("Tag").toInt(), c.ReadOnly ? 0 : 1);
    }
}

// The units of three demands are added: 4 + 2 + 1 = 7. The rows of direction 9602 with 50 would
// stand out at once if the direction were not looked at.
TEST_F(FileOldGrades, TheHoursOfADisciplineAreItsUnitsAndHoursByTheStandardsGeneration)
{
    // 231 studies by a curriculum of the demand of its specialty: tactics 4
    // units there, 2 in the direction's generation-2 demand and 1 in its
    // generation-3 one (another direction's row does not count).
    load(QString::fromUtf8(OldGradesFixture) +
         QStringLiteral("insert into edu_direction (edu_direct_id, name, \"Gen_GOS\") values (9601, 'Управление', '2');"
                        "insert into militaryprofession (mpid, name, edu_direct_id) values (9601, 'Управление', 9601);"
                        "insert into qualif_demands (q_demand_id, mpid) values (9601, 9601);"
                        "insert into curriculum (idcurriculum, q_demand_id) values (9601, 9601);"
                        "insert into studyyears2curriculum (idcurriculum, syid) values (9601, 9691);"
                        "insert into q_demand_disciplines (q_demand_id, cid, labour_intensity) values (9601, 9611, 4);"
                        "insert into direct_demand_2 (edu_direct_id, cid, hours_total) values (9601, 9611, 2),"
                        " (9602, 9611, 50);"
                        "insert into direct_demand_3 (edu_direct_id, cid, labour_intensity) values (9601, 9611, 1),"
                        " (9602, 9611, 50);"
                        "update groupname set f_militaryprofession = 9601, syid = 9691 where gid = 9731;"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->GradesTabSheet);
    // One pass: the generation as stored, the hours per unit as a piece of SQL, so that null can
    // be given as well as a number, and the cell expected for tactics.
    struct TCase
    {
        const char *Gen;
        const char *UnitHours;
        const char *Tactics;
    };
    // The units themselves for generation 2; from 3 on the curriculum's hours per unit, 36 without one.
    for (const TCase &c : {TCase{"2", "null", "7 з.е. / 7 а.ч."}, TCase{"3", "null", "7 з.е. / 252 а.ч."},
                           TCase{"3+", "27", "7 з.е. / 189 а.ч."}}) {
        SCOPED_TRACE(c.Gen);
        // Both settings are changed under the open form, and the reload below has to read them
        // anew. The generation is text, and 3+ must count as generation 3.
        dm().ExecuteSQL(QStringLiteral("update edu_direction set \"Gen_GOS\" = '%1' where edu_direct_id = 9601; update "
                                       "curriculum set intensity_unit_hrs = %2 where idcurriculum = 9601")
                            .arg(QString::fromLatin1(c.Gen), QString::fromLatin1(c.UnitHours)));
        // The grid has not been edited, so its Tag is not set and the call really refills it. For
        // 7 units it gives 7 hours in generation 2, 7 * 36 = 252 in generation 3, and 7 * 27 = 189
        // with the curriculum's own 27.
        f->LoadOldGrades();
        // Name and hours are joined for each row, so the comparison covers the two disciplines
        // without hours together with tactics.
        QStringList hours;
        for (TcxTreeListNode *n = f->GradesGrid->GetFirstNode(); n; n = n->GetNextSibling())
            hours << cell(f, n, "GradeNameColumn") + u'=' + cell(f, n, "Hours_GradesGridColumn");
        // A discipline outside the demand has no hours.
        EXPECT_EQ(hours, (QStringList{QStringLiteral("Военная история="), QStringLiteral("Тактика=") +
                                                                           QString::fromUtf8(c.Tactics),
                                      QStringLiteral("Связь=")}));
    }
}

// Learner 9532 has no grade in a closed sheet, so there is no first course with a final grade and
// nothing limits the typing.
TEST_F(FileOldGrades, OwnGradesOnlyLeaveEveryColumnEditableAndADisciplineIsAddedOnce)
{
    load(QString::fromUtf8(OldGradesFixture) +
         QStringLiteral("insert into xp_personal_file_grades (mid, cid, grade, course_name, klass, semestr) values"
                        " (9532, 9611, '5', 'Тактика', 1, 1);"));
    TxpKadryEditForm *f = open(9632);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->GradesTabSheet);
    // The last semester of the last course is the strictest case, as it is locked for 9531 in the
    // same data.
    EXPECT_TRUE(editable(f, "c06_12_GradesGridColumn"));
    EXPECT_TRUE(editable(f, "c03_05_GradesGridColumn"));
    // The item carries the course id 9613 as its data; the new row needs it for GradeIDColumn,
    // which is read below.
    f->SubjectEdit->addItem(QStringLiteral("Связь"), 9613);
    f->SubjectEdit->setCurrentIndex(f->SubjectEdit->count() - 1);
    // The second click with the same discipline must find the row made by the first one and add
    // nothing.
    f->SubjectAddButton->click();
    f->SubjectAddButton->click();
    QStringList names;
    for (TcxTreeListNode *n = f->GradesGrid->GetFirstNode(); n; n = n->GetNextSibling())
        names << cell(f, n, "GradeNameColumn") + u'/' + cell(f, n, "GradeIDColumn");
    // The new discipline follows the existing one, and its id shows that it was taken from the box
    // and not merely named.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Тактика/9611"), QStringLiteral("Связь/9613")}));
    // Adding a discipline counts as an edit like typing a grade: the Tag guards the new row
    // against a reload, and the form knows that it has changes.
    EXPECT_EQ(f->GradesGrid->property("Tag").toInt(), 1);
    EXPECT_TRUE(f->Modified);
    // The old grid is not written by the save.
    f->GradesGridEdited();
    EXPECT_TRUE(f->SaveButton->isEnabled());
    // The one row from the fixture is still the only one for 9532, so adding the discipline and
    // editing wrote nothing to the database.
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_personal_file_grades where mid = 9532")), QStringLiteral("1"));
}

} // namespace

namespace {

// Uses the base's demo data without a fixture of its own, so its test checks the lists against
// rows that were made to fit together.
class FileRecordsDemo : public KadryFileTest
{
protected:
    // Makes one text of each top-level node, with the columns in the order given and not in that
    // of the grid. An empty cell leaves two bars side by side, so a missing group shows in its
    // place.
    static QStringList cells(TcxTreeList *Grid, std::initializer_list<TcxTreeListColumn *> Columns)
    {
        QStringList out;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            QStringList row;
            for (TcxTreeListColumn *c : Columns)
                row << n->getValue(c->ItemIndex()).toString();
            out << row.join(u'|');
        }
        return out;
    }
};

// Goes through movements, subgroup changes, the refusal to delete a movement and the ranks. The
// deletion of marks comes last because it changes data that the form reads.
TEST_F(FileRecordsDemo, BelovsHistorySubgroupsAndRanksInTheDemoDatabase)
{
    TxpKadryEditForm *f = openDemoBelov();
    ASSERT_TRUE(f);
    // Both history grids are read from this page after it is shown.
    f->PageControl->setCurrentWidget(f->EducationPage);
    // Admitted and enrolled a year earlier, moved on to the second course,
    // then into the first course's new 111.
    EXPECT_EQ(cells(f->LerningGrid, {f->TransYearColumn, f->ResultColumn, f->GroupFromColumn, f->GroupToColumn}),
              (QStringList{QStringLiteral("2026-2027|Перевод в другую группу|121 (2 курс)|111 (1 курс)"),
                           QStringLiteral("2026-2027|Перевод на следующий курс|111 (1 курс)|121 (2 курс)"),
                           QStringLiteral("2025-2026|Зачислен на первый курс||111 (1 курс)"),
                           QStringLiteral("|Зачислен в учебное заведение||")}));
    EXPECT_EQ(cells(f->LerningGrid2, {f->CourseColumn2, f->GroupColumn2, f->GroupToColumn2, f->ClassColumn2,
                                      f->ClassToColumn2}),
              (QStringList{QStringLiteral("Военная топография|111/1|111/2|111|111"),
                           QStringLiteral("Военная топография||111/1||111")}));
    // The current group is the target of the newest movement, the first row of the list, and not
    // the highest course he has been in.
    EXPECT_EQ(f->edtCurGroup->text(), QStringLiteral("111"));
    // The newest movement cannot go while his subgroup rows of 111 follow it.
    EXPECT_EQ(f->GroupMovementRefusal(f->LerningGrid->GetFirstNode()->getValue(f->LerningIDColumn->ItemIndex()).toInt()),
              QStringLiteral("Существуют записи по подгруппам по этой группе. Удалите сначала их."));
    // The autumn term: Белов 4.52 above Орлова's marks in 111, below Громов
    // (112, 5.00) on the first course and Никитин (121, 5.00) on the faculty
    // (the progress reports' demo adds two weeks of marks to 111).
    // The fixture's own learners share the demo's logins and took its marks: left out.
    dm().ExecuteSQL(QStringLiteral("delete from qdm_sh_grades where student_mid >= 9500"));
    // The year comes first and its handler is called directly, before term 5 is looked up in the
    // period box, because the terms on offer belong to a year.
    f->cbRaitingYear->setCurrentIndex(f->cbRaitingYear->findData(3));
    f->cbRaitingYearPropertiesChange();
    // As setChecked() is no click, the calculation is started by the explicit call below, after
    // the term has been chosen.
    f->rbRatingPeriod->setChecked(true);
    f->cxRaitingPeriod->setCurrentIndex(f->cxRaitingPeriod->findData(5));
    f->CalcRating();
    // The four fields are compared as one list, so a failure shows the average next to the ranks
    // that were derived from it.
    EXPECT_EQ(QStringList({f->edRatingBall->text(), f->edRaitnigGroup->text(), f->edRaitnigCourse->text(),
                           f->edRaitnigFacult->text()}),
              (QStringList{QStringLiteral("Средний балл: 4.52"), QStringLiteral("Рейтинг по группе: 1"),
                           QStringLiteral("Рейтинг по курсу: 2"), QStringLiteral("Рейтинг по факультету: 3")}));
}

} // namespace
