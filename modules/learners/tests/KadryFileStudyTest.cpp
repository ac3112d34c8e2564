// The learner's study records on "Обучение": academic debts from the
// certification sheets, the term box and the final-rating controls.
#include "KadryFileFixture.h"

#include "cxComboBox.h"
#include "cxDBControls.h"
#include "xpDataModuleUnit.h"
#include "cxTreeList.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "TestModuleShell.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "attestation/StartGradeEditFormUnit.h"

#include <QDate>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>

// Declared outside the unnamed namespace so that it refers to the module's own function; inside
// the namespace it would declare a separate one with internal linkage. FileGrades::SetUp calls it.
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

using kadryfile::KadryFileTest;

// Adds SQL loading and widget reading to the common file fixture. FileGrades builds on it, so a
// change to these helpers reaches both groups of tests.
class FileStudy : public KadryFileTest
{
protected:
    // Runs a whole batch of statements in one call, so the SQL constants can be joined to a test's
    // own inserts. A failed ASSERT here returns from load() only: the test is marked as failed,
    // but its body goes on with whatever data is there.
    void load(const QString &Sql)
    {
        // errorOf() answers with the error text, and an empty text counts as success.
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Keeps the box's own order, so comparing the result with a list checks the sorting as well as
    // the contents.
    static QStringList items(QComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << Box->itemText(i);
        return out;
    }
    // Looks the tab up by its page, not by a fixed position, and asks whether the tab is shown at
    // all, not whether it is the current one.
    static bool debtTabShown(TxpKadryEditForm *F)
    {
        return F->LerningPageControl->isTabVisible(F->LerningPageControl->indexOf(F->DebtPage));
    }
};

// Two sheets of group 9731: Тактика (meta course "Тактика общая") in the week
// of 12.01.2026 without a first day (Monday counts), Огневая подготовка in
// the week of 19.01.2026 starting on its day 0.
const char *const SheetsFixture =
    "insert into processes (pid, name, shortname) values (9601, 'Экзамен', 'экз');"
    "insert into eventtools (typeid, name, processtypeid) values (9602, 'Экзамен', 9601);"
    "insert into meta_course (id, name) values (9612, 'Тактика общая');"
    "insert into courses (cid, title, meta_course) values (9611, 'Тактика', 9612), (9613, 'Огневая подготовка', null);"
    "insert into qdm_weeks (week_id, wstart_date, wend_date, day_start) values"
    " (9621, '2026-01-12', '2026-01-18', null), (9622, '2026-01-19', '2026-01-25', 0),"
    " (9623, '2025-01-20', '2025-01-26', null), (9624, '2025-10-06', '2025-10-12', null);"
    "insert into qdm_schedule (sheid, day_of_week, gid, cid, teacher_mid, pair_type_id) values"
    " (9641, 3, 9731, 9611, '{9539,9533}', 9602), (9642, 2, 9731, 9613, '{9533}', 9602);"
    "insert into journalcertification (jcid, f_qdm_schedule, f_qdm_weeks, gid, cid) values"
    " (9651, 9641, 9621, 9731, 9611), (9652, 9642, 9622, 9731, 9613), (9653, 9641, 9623, 9731, 9611),"
    " (9654, 9641, 9624, 9999, 9611);"
    "insert into schedule_grades_values (valid, value, isgrade, positive_grade, absent_sign) values"
    " (9691, '2', -1, false, 0), (9692, '5', -1, true, 0), (9693, 'Н', 0, false, -1), (9694, 'зач.', -1, false, 0);";

// Four grades of learner 9531 go in and two debts must come out. '5' and 'зач.' are left out
// although 'зач.' has positive_grade false just like '2', so that flag alone does not make a debt.
// The '2' of learner 9532 must not show up in this file.
TEST_F(FileStudy, AFailingGradeAndAnAbsenceAreDebtsWithTheLessonsDayAndItsTeachers)
{
    load(QString::fromUtf8(SheetsFixture) +
         QStringLiteral("insert into term_grades (jcid, mid, cid, grade) values (9651, 9531, 9611, '2'),"
                        " (9652, 9531, 9613, 'Н'), (9651, 9531, 9611, '5'), (9652, 9531, 9613, 'зач.'),"
                        " (9651, 9532, 9611, '2');"));
    // The argument is the key of the file, not of the learner: file 9631 shows the grades stored
    // under mid 9531, and file 9632 those under mid 9532.
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->EducationPage);
    QStringList rows;
    // Walks the top level of the tree only, one node per debt.
    for (TcxTreeListNode *n = f->DebtGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
        // The order of the teachers in the cell is not part of the check, so the names are split,
        // sorted and joined again with another separator.
        QStringList teachers = n->getValue(f->DebtTeacherColumn->ItemIndex()).toString().split(QStringLiteral(", "));
        teachers.sort();
        // Cells are read through each column's ItemIndex(), so the check does not depend on where
        // the column stands in the grid.
        rows << n->getValue(f->DebtCourseColumn->ItemIndex()).toString() + u'|' +
                    n->getValue(f->DebtDateColumn->ItemIndex()).toDate().toString(Qt::ISODate) + u'|' +
                    n->getValue(f->DebtGradeColumn->ItemIndex()).toString() + u'|' + teachers.join(u';');
    }
    rows.sort();
    // The day is the week's start plus day_of_week minus one: 12.01 with day 3 gives 14.01, and
    // 19.01 with day 2 gives 20.01. The name comes from the meta course where there is one
    // ("Тактика общая") and from the course itself otherwise, with the short name of the process,
    // "экз", in brackets.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Огневая подготовка (экз)|2026-01-20|Н|Смирнова О.П."),
                                 QStringLiteral("Тактика общая (экз)|2026-01-14|2|Сидоров О.И.;Смирнова О.П.")}));
    EXPECT_TRUE(debtTabShown(f));
    EXPECT_EQ(f->DebtCourseColumn->Caption()->Text(), QStringLiteral("Дисциплина"));
    EXPECT_EQ(f->LerningPageControl->tabText(f->LerningPageControl->indexOf(f->DebtPage)),
              QStringLiteral("Академическая задолженность"));
}

// Takes one open form through no debts, one debt and no debts again, so both showing and hiding
// the tab are checked without opening the file anew.
TEST_F(FileStudy, TheDebtTabShowsOnlyWithDebtsAndIsLookedAtEachTimeTheTabIsShown)
{
    load(QString::fromUtf8(SheetsFixture) +
         QStringLiteral("insert into term_grades (jcid, mid, cid, grade) values (9651, 9532, 9611, '5');"));
    TxpKadryEditForm *f = open(9632);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_FALSE(debtTabShown(f));
    EXPECT_EQ(f->DebtGrid->GetFirstNode(), nullptr);
    // The new grade is written while the education page is already current. The form learns of it
    // only when the page is shown again, which is why the test goes to MainPage and back: setting
    // a page that is already current would not signal a change.
    dm().ExecuteSQL(QStringLiteral("insert into term_grades (jcid, mid, cid, grade) values (9652, 9532, 9613, '2')"));
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_TRUE(debtTabShown(f));
    // Removes just the failing grade; the '5' loaded at the start stays, so the tab has to hide
    // although the learner still has a grade.
    dm().ExecuteSQL(QStringLiteral("delete from term_grades where mid = 9532 and grade = '2'"));
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_FALSE(debtTabShown(f));
}

// The function is called twice on one connection, for 9531 and for -9531. The second call must
// leave the same two rows: if it added to the first result, the text would hold four entries, and
// if it took the sign literally, none.
TEST_F(FileStudy, TheMidGradesTableTakesANegatedKeyForTheSameLearner)
{
    // The '5' of learner 9532 is there to show that rows of other learners stay out of the table.
    load(QString::fromUtf8(SheetsFixture) +
         QStringLiteral("insert into term_grades (jcid, mid, cid, grade) values (9651, 9531, 9611, '2'),"
                        " (9652, 9531, 9613, 'Н'), (9651, 9532, 9611, '5');"));
    // concat_ws leaves out nulls without a placeholder, so a null in any field would shorten the
    // row's text and fail the comparison. Ordering by id makes the joined text stable.
    const QString rows = QStringLiteral(
        "select string_agg(concat_ws('/', cid, grade, mc_name, jcid, processtypeid, isgrade, positive_grade, "
        "absent_sign), ';' order by id) from tmp_mid_grades");
    // The table lives on the form's connection: read it there.
    const auto read = [&] {
        QString text;
        dm().GetStringFromSQL(text, rows);
        return text;
    };
    dm().ExecuteSQL(QStringLiteral("select xp_mid_grades_table(9531)"));
    const QString positive = read();
    // The flags arrive as 0 and 1, not as stored: '2' has isgrade -1 and absent_sign 0 and gives
    // 1/0/0, while 'Н' has isgrade 0 and absent_sign -1 and gives 0/0/1.
    EXPECT_EQ(positive, QStringLiteral("9611/2/Тактика общая/9651/9601/1/0/0;9613/Н/Огневая подготовка/9652/9601/0/0/1"));
    dm().ExecuteSQL(QStringLiteral("select xp_mid_grades_table(-9531)"));
    EXPECT_EQ(read(), positive);
}

// Terms of group 9731's years: the spring term 2026 and the spring term
// 2025 have sheets of the group; the autumn term has none, the summer term
// only a sheet of another group.
const char *const TermsFixture =
    "insert into school_year (xp_key, name, begdate, enddate) values"
    " (9661, '2025/2026', '2025-09-01', '2026-08-31'), (9662, '2024/2025', '2024-09-01', '2025-08-31'),"
    " (9663, 'Подчинённый', '2026-01-01', '2026-02-01');"
    "update school_year set main = 9661 where xp_key = 9663;"
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9672, 'Весенний семестр', 9661, '12.01.2026', '30.06.2026'),"
    " (9671, 'Осенний семестр', 9661, '01.09.2025', '31.12.2025'),"
    " (9673, 'Весенний семестр 2025', 9662, '13.01.2025', '30.06.2025'),"
    " (9674, 'Летний семестр', 9661, '01.07.2026', '31.08.2026');"
    "insert into group_history (gid, school_year, name, year) values (9731, 9661, '231', 2), (9731, 9662, '131', 1);"
    "insert into term_weeks (week_id, trmid) values (9621, 9672), (9622, 9672), (9623, 9673), (9624, 9674);";

// A term is listed when one of its weeks has a sheet of the group; no grades are loaded here, so
// sheets alone are enough. Sheets 9651 and 9652 both fall into term 9672, which must still appear
// once. Term 9674 has only sheet 9654 of group 9999 and is left out.
TEST_F(FileStudy, TheTermBoxListsTheLearnersTermsWithSheetsNewestFirst)
{
    load(QString::fromUtf8(SheetsFixture) + QString::fromUtf8(TermsFixture));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    EXPECT_EQ(items(f->cbTrimester), (QStringList{QStringLiteral("Весенний семестр"), QStringLiteral("Весенний семестр 2025")}));
    EXPECT_EQ(f->cbTrimester->currentIndex(), 0);
    // The item's data is the term's trmid, and the newest term is the one chosen on opening.
    EXPECT_EQ(f->cbTrimester->currentData().toInt(), 9672);
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false when the
    // box merely lies on a page that is not current.
    EXPECT_FALSE(f->cbTrimester->isHidden());
}

// Loads the terms without any sheets: unlike the term box, the period box lists the terms of the
// chosen year whether or not they have sheets.
TEST_F(FileStudy, TheFinalRatingEndsOnTheLatestYearAndItsLastTerm)
{
    load(QString::fromUtf8(TermsFixture));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    for (QWidget *w : f->FinalRatingControls())
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    // The loop above would pass on an empty list, so the number of controls is checked too.
    EXPECT_EQ(f->FinalRatingControls().size(), 9);
    EXPECT_EQ(f->cxLabel93->text(), QStringLiteral("Итоговый рейтинг"));
    EXPECT_TRUE(f->rbRatingYear->isChecked());
    // The rank follows the label's own text once the rating is computed.
    EXPECT_TRUE(f->edRaitnigFacult->text().startsWith(QStringLiteral("Рейтинг по факультету: "))) << f->edRaitnigFacult->text().toStdString();
    // A subordinate year is not a year of the box.
    EXPECT_EQ(items(f->cbRaitingYear), (QStringList{QStringLiteral("2024/2025"), QStringLiteral("2025/2026")}));
    // The years run from old to new here, so the latest one is the last item, index 1.
    EXPECT_EQ(f->cbRaitingYear->currentIndex(), 1);
    // By the begin date read as a date, the last chosen.
    EXPECT_EQ(items(f->cxRaitingPeriod),
              (QStringList{QStringLiteral("Осенний семестр (01.09.2025 - 31.12.2025)"),
                           QStringLiteral("Весенний семестр (12.01.2026 - 30.06.2026)"),
                           QStringLiteral("Летний семестр (01.07.2026 - 31.08.2026)")}));
    // term_begin is text in day.month.year form. Sorted as text, '01.07.2026' would come first and
    // '12.01.2026' last, and term 9672 would be chosen; read as dates, the summer term is last, so
    // 9674 is.
    EXPECT_EQ(f->cxRaitingPeriod->currentData().toInt(), 9674);
    // Another year: its terms.
    f->cbRaitingYear->setCurrentIndex(0);
    // Changing the year must refill the period box at once, with no other call from the test, and
    // the terms of the former year must be gone.
    EXPECT_EQ(items(f->cxRaitingPeriod), (QStringList{QStringLiteral("Весенний семестр 2025 (13.01.2025 - 30.06.2025)")}));
    EXPECT_EQ(f->cxRaitingPeriod->currentIndex(), 0);
}

// Needs no data of its own: columns, captions and the note belong to the form and must be there
// even when nothing was loaded for the learner.
TEST_F(FileStudy, TheHistoryListsCarryTheirColumnsAndTheNote)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // A fatal check, because the lines below dereference these columns.
    ASSERT_TRUE(f->TransYearColumn && f->ClassToColumn2);
    EXPECT_EQ(f->TransYearColumn->Caption()->Text(), QStringLiteral("Уч. год"));
    EXPECT_EQ(f->PrikazColumn->Caption()->Text(), QStringLiteral("№ приказа"));
    // The key columns exist in the grids but must stay out of the user's sight.
    EXPECT_FALSE(f->LerningIDColumn->Visible());
    EXPECT_EQ(f->CourseColumn2->Caption()->Text(), QStringLiteral("Предмет"));
    EXPECT_FALSE(f->GroupToIDColumn2->Visible());
    for (QWidget *page : {f->ClassPage, f->SubGroupPage}) {
        // The label is found by its text at any depth below the page, so it may be moved or
        // renamed without breaking the check.
        const QList<QLabel *> labels = page->findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *l) {
            return l->text() == QStringLiteral(
                                    "Изменения, внесенные в сведения об обучении, применяются автоматически после добавления записи.");
        })) << page->objectName().toStdString();
    }
    EXPECT_EQ(f->edtGradeBook->maxLength(), 15);
}

} // namespace

namespace {

// Group 9731 studies by a curriculum of its speciality: Тактика (exam in
// semesters 1 and 2, credit in 3), Огневая подготовка and Военная история
// (credit in 1). The learner was admitted on 01.09.2025, in
// the group's second year, whose first year had one term: semester 1 lies
// before his admission. His
// grades outside the sheets: Тактика 4 in semester 1 (into the diploma) and
// 5 in semester 2 (transferred, no control type stored).
const char *const GradesFixture =
    "insert into termslist (tlid, eyid, name, sorting, \"number\") values (1, 1, '1 семестр', 1, '1'),"
    " (2, 1, '2 семестр', 2, '2'), (3, 2, '3 семестр', 3, '3'), (4, 2, '4 семестр', 4, '4');"
    "insert into courses (cid, title, meta_course, dis_group_id) values (9615, 'Военная история', null, 9705);"
    "update courses set dis_group_id = 9705 where cid in (9611, 9613);"
    "insert into militaryprofession (mpid, name) values (9701, 'Применение мотострелковых подразделений');"
    "update groupname set f_militaryprofession = 9701, syid = 9702 where gid = 9731;"
    "insert into qualif_demands (q_demand_id, mpid, name) values (9703, 9701, 'Квалификационные требования');"
    "insert into curriculum (idcurriculum, cname, q_demand_id) values (9704, 'Учебный план 2024', 9703);"
    "insert into q_demand_disciplines (q_demand_id, cid) values (9703, 9611), (9703, 9613), (9703, 9615);"
    "insert into discipline_blocks (id, name, block_type) values (9707, 'Блок 1', 0);"
    "insert into discipline_cycles (dis_cycle_id, dis_cycle, block) values (9706, 'Профессиональный цикл', 9707);"
    "insert into discipline_groups (dis_group_id, discipline_group, dis_cycle_id) values (9705, 'Базовая часть', 9706);"
    "insert into studyyears2curriculum (idcurriculum, syid) values (9704, 9702);"
    "insert into curriculum_detail (idcurriculum, cid, fin_exam, fin_test) values (9704, 9611, '{1,2}', '{3}'),"
    " (9704, 9613, null, '{1}'), (9704, 9615, null, '{1}');"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_to) values (9531, -1, 7, '2025-09-01', 9731);"
    "insert into xp_personal_file_grades (xp_pf_g_id, mid, cid, grade, course_name, klass, semestr, typeid, to_diplom)"
    " values (9711, 9531, 9611, '4', 'Тактика', 1, 1, 54, 1), (9712, 9531, 9611, '5', 'Тактика', 1, 2, null, 0),"
    " (9713, 9532, 9611, '3', 'Тактика', 1, 1, 54, 0);"
    "select setval('xp_personal_file_grades_xp_pf_g_id_seq', 9720);"
    "insert into term_grades (jcid, mid, cid, grade) values (9652, 9531, 9613, '5');";

// Runs the tests of the grades page with the attestation module registered and a shell in place,
// since adding and editing grades there goes through TStartGradeEditForm.
class FileGrades : public FileStudy
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the module is registered, and only then is the shell
        // built over the same registry.
        FileStudy::SetUp();
        registerAttestationModule(m_modules);
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules);
    }
    void TearDown() override
    {
        // The shell was given a pointer to m_modules, so it goes before the base class clears up.
        m_shell.reset();
        FileStudy::TearDown();
    }
    // The three batches must run in this order: GradesFixture sets dis_group_id on courses 9611
    // and 9613, which SheetsFixture inserts. Run earlier, that update would match no rows and
    // raise no error.
    TxpKadryEditForm *openGrades()
    {
        load(QString::fromUtf8(SheetsFixture) + QString::fromUtf8(TermsFixture) + QString::fromUtf8(GradesFixture));
        TxpKadryEditForm *f = open(9631);
        // Returns null when the form did not open, so each test checks the result before using it.
        if (f)
            f->PageControl->setCurrentWidget(f->Grades2TabSheet);
        return f;
    }
    // The grid's cell of the discipline and column.
    static void select(TxpKadryEditForm *F, qint32 Cid, int Column)
    {
        // Finds the record's position by counting through the dataset, which relies on the grid
        // showing the records in the dataset's order. -1 means the discipline has no row; the
        // ASSERT then leaves select() and the former selection stays.
        int row = -1;
        F->bdsGrades2->First();
        for (int r = 0; !F->bdsGrades2->Eof(); F->bdsGrades2->Next(), ++r)
            if (F->bdsGrades2->FieldByName(QStringLiteral("cid"))->AsInteger() == Cid)
                row = r;
        ASSERT_GE(row, 0);
        F->GradesGrid2->setCurrentRecord(row);
        // Column 0 is the discipline, column n is semester n, as with column 2 and field _2, and
        // column 15 is the diploma.
        F->GradesGrid2->SetSelectedColumn(F->GradesGrid2->Column(Column));
    }
    // The row of bdsGrades2 of the discipline: field=value pairs of the fields asked.
    static QString row(TxpKadryEditForm *F, qint32 Cid, const QStringList &Fields)
    {
        // Takes the fields of every row with this cid, so a discipline that wrongly got two rows
        // would give a longer text and fail; one without a row gives an empty text. The walk
        // leaves the dataset at its end, so the tests call select() again before the next click.
        QStringList out;
        for (F->bdsGrades2->First(); !F->bdsGrades2->Eof(); F->bdsGrades2->Next())
            if (F->bdsGrades2->FieldByName(QStringLiteral("cid"))->AsInteger() == Cid)
                for (const QString &name : Fields) {
                    const TField *f = F->bdsGrades2->FieldByName(name);
                    // A null is written out, which keeps a cleared cell apart from one that holds
                    // an empty string.
                    out << name + u'=' + (f->IsNull() ? QStringLiteral("<null>") : f->AsString());
                }
        return out.join(u' ');
    }
    // Queries through dm(), the form's own connection, where the working copy tmp_pfg is to be
    // found; db() is used for loading only.
    QString pfg(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    // Owned here and alive only between SetUp and TearDown.
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
};

// Checks how stored grades turn into one row per discipline: the grade goes to _N, its key to
// _N_info, and the grade marked for the diploma is repeated in diplom with its key in diplom_info.
TEST_F(FileGrades, TheTabCopiesTheLearnersGradesAndShowsOneColumnPerSemester)
{
    TxpKadryEditForm *f = openGrades();
    ASSERT_TRUE(f);
    // The group's first year, 2024/2025, had one term and the learner came on 01.09.2025, at the
    // start of its second. One semester lies before him, so the first column that is closed to him
    // is 2.
    EXPECT_EQ(f->AdmissionTermColumn, 2);
    ASSERT_TRUE(f->bdsGrades2->Active());
    // Only disciplines with a grade get a row: 9611 from his own grades and 9613 from the sheet.
    // 9615 is in the curriculum too but has no grade yet.
    EXPECT_EQ(f->bdsGrades2->RecordCount(), 2);
    // By process type (the journal's discipline has one), then name.
    f->bdsGrades2->First();
    EXPECT_EQ(f->bdsGrades2->FieldByName(QStringLiteral("mc_name"))->AsString(), QStringLiteral("Огневая подготовка"));
    EXPECT_EQ(row(f, 9611, {QStringLiteral("mc_name"), QStringLiteral("_1"), QStringLiteral("_1_info"), QStringLiteral("_2"),
                            QStringLiteral("_2_info"), QStringLiteral("_3"), QStringLiteral("diplom"),
                            QStringLiteral("diplom_info"), QStringLiteral("edited")}),
              QStringLiteral("mc_name=Тактика общая _1=4 _1_info=9711 _2=5 _2_info=9712 _3=<null> diplom=4 "
                             "diplom_info=9711 edited=0"));
    // A grade from a certification sheet goes to the journal field and leaves the semester cell
    // empty.
    EXPECT_EQ(row(f, 9613, {QStringLiteral("journal"), QStringLiteral("_1")}), QStringLiteral("journal=5 _1=<null>"));
    // The working copy: the learner's rows only, a missing type as 54.
    EXPECT_EQ(pfg(QStringLiteral("select string_agg(xp_pf_g_id || ':' || typeid, ',' order by xp_pf_g_id) from tmp_pfg")),
              QStringLiteral("9711:54,9712:54"));
    ASSERT_EQ(f->GradesGrid2->columnsCount(), 16);
    EXPECT_EQ(f->GradesGrid2->Column(0)->Title(), QStringLiteral("Дисциплина"));
    EXPECT_EQ(f->GradesGrid2->Column(0)->Width(), 400);
    EXPECT_EQ(f->GradesGrid2->Column(2)->FieldName(), QStringLiteral("_2"));
    EXPECT_EQ(f->GradesGrid2->Column(2)->Title(), QStringLiteral("2 семестр"));
    EXPECT_EQ(f->GradesGrid2->Column(2)->Width(), 80);
    EXPECT_EQ(f->GradesGrid2->Column(15)->FieldName(), QStringLiteral("diplom"));
    EXPECT_TRUE(f->bGradeDisciplineAdd->isHidden());
    EXPECT_TRUE(f->bGradeDisciplineDel->isHidden());
}

// Column 2 equals AdmissionTermColumn, so this is the first refused column: the limit itself is
// already closed.
TEST_F(FileGrades, AGradeAtOrAfterTheAdmissionIsRefusedWithoutADialog)
{
    TxpKadryEditForm *f = openGrades();
    ASSERT_TRUE(f);
    select(f, 9611, 2);
    // The answer is queued before the click, because the click does not return until the message
    // box has been closed.
    boxes->press(QStringLiteral("Ок"));
    f->bGradeAdd->click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Оценки можно ставить за семестры до поступления. ")});
    EXPECT_EQ(pfg(QStringLiteral("select count(*) from tmp_pfg")), QStringLiteral("2"));
}

// Column 1 lies before the admission, so the dialog opens. The discipline is then changed from the
// selected one to one without a row, which makes the form add a row instead of filling a cell.
TEST_F(FileGrades, AnAddedGradeOfANewDisciplineAppendsItsRowWithTheDiplomaGrade)
{
    TxpKadryEditForm *f = openGrades();
    ASSERT_TRUE(f);
    select(f, 9611, 1);
    // Runs while the dialog is open, inside the click further down. It first checks what the
    // dialog took over from the selected cell, then changes it and saves.
    boxes->then([](QWidget *Modal) {
        auto *d = qobject_cast<TStartGradeEditForm *>(Modal);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->cxSemestr->currentText(), QStringLiteral("1 семестр"));
        EXPECT_EQ(d->cxCourse->currentText(), QStringLiteral("Тактика общая"));
        EXPECT_EQ(d->cxTeacher->Text(), QStringLiteral("Сидоров Олег Ильич"));
        // Items are chosen by their text. A text that is not in the box gives -1, which clears the
        // choice, and the checks of the saved row would then fail.
        d->cxCourse->setCurrentIndex(d->cxCourse->findText(QStringLiteral("Военная история")));
        d->cxFinTestType->setCurrentIndex(d->cxFinTestType->findText(QStringLiteral("Зачет")));
        d->cxGrade->setCurrentIndex(d->cxGrade->findText(QStringLiteral("Зач.")));
        d->cxDiplom->setChecked(true);
        d->SaveButton->click();
    });
    f->bGradeAdd->click();
    // GradesFixture sets the sequence to 9720, so the next key is 9721. That also keeps new keys
    // clear of 9711 to 9713, which were inserted by hand.
    const QString key = pfg(QStringLiteral("select max(xp_pf_g_id) from tmp_pfg"));
    EXPECT_EQ(key, QStringLiteral("9721"));
    // cert_date is turned into the word 'null' because concat_ws would otherwise drop it
    // unnoticed. The semester comes from the selected column, and "Зачет" is stored as typeid 49.
    EXPECT_EQ(pfg(QStringLiteral("select concat_ws('/', mid, cid, course_name, klass, semestr, typeid, grade, to_diplom, "
                                 "teacher_mid, coalesce(cert_date::text, 'null')) from tmp_pfg where xp_pf_g_id = 9721")),
              QStringLiteral("9531/9615/Военная история/1/1/49/Зач./1/9539/null"));
    EXPECT_EQ(row(f, 9615, {QStringLiteral("mc_name"), QStringLiteral("_1"), QStringLiteral("_1_info"),
                            QStringLiteral("diplom"), QStringLiteral("diplom_info")}),
              QStringLiteral("mc_name=Военная история _1=Зач. _1_info=9721 diplom=Зач. diplom_info=9721"));
    // Asks the grid's view and not the dataset, so the new row must have reached the screen: two
    // rows before, three now.
    EXPECT_EQ(f->GradesGrid2View->recordCount(), 3);
    // The other disciplines are as they were.
    EXPECT_EQ(row(f, 9611, {QStringLiteral("diplom"), QStringLiteral("diplom_info")}),
              QStringLiteral("diplom=4 diplom_info=9711"));
}

namespace {

// Builds the action that fills in and saves the grade dialog. It keeps the pointer Grade and not a
// copy of the text, so the text must live until the dialog has been handled; string literals do.
xp::testing::ModalDriver::Action editGrade(const char *Grade, bool Diplom)
{
    return [Grade, Diplom](QWidget *Modal) {
        auto *d = qobject_cast<TStartGradeEditForm *>(Modal);
        ASSERT_TRUE(d);
        d->cxGrade->setCurrentIndex(d->cxGrade->findText(QString::fromUtf8(Grade)));
        d->cxDiplom->setChecked(Diplom);
        d->SaveButton->click();
    };
}

} // namespace

// Follows one row through three edits. What counts is whether the edited grade's key equals
// diplom_info, not whether its value equals the diploma's.
TEST_F(FileGrades, ClearingTheDiplomaFlagClearsTheDiplomaOnlyOnItsSourceGrade)
{
    TxpKadryEditForm *f = openGrades();
    ASSERT_TRUE(f);
    const QStringList fields{QStringLiteral("_1"), QStringLiteral("_2"), QStringLiteral("diplom"),
                             QStringLiteral("diplom_info")};
    // Not the source: the diploma stays.
    select(f, 9611, 2);
    boxes->then(editGrade("3", false));
    f->EditButton->click();
    // Grade 9712 was edited, but the diploma comes from 9711, so saving without the flag leaves
    // both diploma fields alone.
    EXPECT_EQ(row(f, 9611, fields), QStringLiteral("_1=4 _2=3 diplom=4 diplom_info=9711"));
    EXPECT_EQ(pfg(QStringLiteral("select grade || '/' || to_diplom from tmp_pfg where xp_pf_g_id = 9712")),
              QStringLiteral("3/0"));
    // The source: both diploma fields cleared.
    boxes.reset();
    // Each step gets a fresh driver with nothing queued or seen. The old one is released first,
    // since a plain assignment would build the new one while the old still exists.
    boxes = std::make_unique<xp::testing::ModalDriver>();
    select(f, 9611, 1);
    boxes->then(editGrade("5", false));
    f->EditButton->click();
    // Grade 9711 is the source, so dropping its flag empties diplom and diplom_info together; the
    // new value 5 still goes to the semester cell.
    EXPECT_EQ(row(f, 9611, fields), QStringLiteral("_1=5 _2=3 diplom=<null> diplom_info=<null>"));
    // With the flag the edited grade becomes the diploma's.
    boxes.reset();
    boxes = std::make_unique<xp::testing::ModalDriver>();
    select(f, 9611, 2);
    boxes->then(editGrade("4", true));
    f->EditButton->click();
    // Flagging 9712 makes it the source, so both its value and its key move into the diploma
    // fields.
    EXPECT_EQ(row(f, 9611, fields), QStringLiteral("_1=5 _2=4 diplom=4 diplom_info=9712"));
}

// Deletes first the grade that is not the diploma's source, then the source itself, and expects no
// question in either case.
TEST_F(FileGrades, DeletingAskNothingAndClearsTheDiplomaOnlyWithItsSource)
{
    TxpKadryEditForm *f = openGrades();
    ASSERT_TRUE(f);
    const QStringList fields{QStringLiteral("_1"), QStringLiteral("_1_info"), QStringLiteral("_2"),
                             QStringLiteral("_2_info"), QStringLiteral("diplom"), QStringLiteral("diplom_info")};
    select(f, 9611, 2);
    f->bGradeDelete->click();
    // The cell and its key are cleared together. A key left in _2_info would point to a record
    // that is no longer in tmp_pfg.
    EXPECT_EQ(row(f, 9611, fields), QStringLiteral("_1=4 _1_info=9711 _2=<null> _2_info=<null> diplom=4 diplom_info=9711"));
    EXPECT_EQ(pfg(QStringLiteral("select string_agg(xp_pf_g_id::text, ',') from tmp_pfg")), QStringLiteral("9711"));
    select(f, 9611, 1);
    f->bGradeDelete->click();
    // The discipline keeps its row after its last grade is gone: row() reports nulls here, where a
    // missing row would give an empty text.
    EXPECT_EQ(row(f, 9611, fields),
              QStringLiteral("_1=<null> _1_info=<null> _2=<null> _2_info=<null> diplom=<null> diplom_info=<null>"));
    EXPECT_EQ(pfg(QStringLiteral("select count(*) from tmp_pfg")), QStringLiteral("0"));
    // seen() would hold a message box or dialog that came up, so an empty list shows that deleting
    // asked nothing.
    EXPECT_TRUE(boxes->seen().isEmpty());
    // Nothing happens on the discipline column, on an empty cell, or in the diploma column.
    for (int column : {0, 4, 15}) {
        SCOPED_TRACE(column);
        // Discipline 9613 has only the sheet's grade, so there is nothing to delete or edit in
        // these columns. The trace names the column if a check inside select() fails.
        select(f, 9613, column);
        f->bGradeDelete->click();
        f->EditButton->click();
    }
    // Covers the edit button as well: it must not open its dialog without a grade to edit.
    EXPECT_TRUE(boxes->seen().isEmpty());
    EXPECT_EQ(row(f, 9613, {QStringLiteral("mc_name"), QStringLiteral("journal")}),
              QStringLiteral("mc_name=Огневая подготовка journal=5"));
}

} // namespace

namespace {

TEST_F(FileStudy, TheOldGradeGridHasACourseBandPerYearWithTwoSemestersEach)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    TcxTreeList *g = f->GradesGrid;
    EXPECT_TRUE(g->OptionsView()->Bands());
    QStringList bands;
    // Bands without a caption are skipped, and a hidden band is marked in the text, so one list
    // checks names, order and visibility together.
    for (int i = 0; i < g->Bands().Count(); ++i)
        if (!g->Bands()[i]->Caption()->Text().isEmpty())
            bands << g->Bands()[i]->Caption()->Text() + (g->Bands()[i]->Visible() ? QString() : QStringLiteral(" (скрыт)"));
    EXPECT_EQ(bands, (QStringList{QStringLiteral("0 курс (скрыт)"), QStringLiteral("1 курс"), QStringLiteral("2 курс"),
                                  QStringLiteral("3 курс"), QStringLiteral("4 курс"), QStringLiteral("5 курс"),
                                  QStringLiteral("6 курс (скрыт)")}));
    // Two semesters go to a year, so semester 6 belongs to year 3 and semester 12 to year 6. The
    // zero band stands outside this count: c00_02 lies in "0 курс", where halving would give year
    // 1.
    EXPECT_EQ(f->c03_06_GradesGridColumn->Position()->Band()->Caption()->Text(), QStringLiteral("3 курс"));
    EXPECT_EQ(f->c00_02_GradesGridColumn->Position()->Band()->Caption()->Text(), QStringLiteral("0 курс"));
    EXPECT_EQ(f->c06_12_GradesGridColumn->Caption()->Text(), QStringLiteral("12 семестр"));
    EXPECT_EQ(f->c06_12_GradesGridColumn->Tag(), 106);
    EXPECT_EQ(f->GradeNameColumn->Caption()->Text(),
              QStringLiteral("Наименование дисциплин (модулей) программы, вид практики"));
}

} // namespace

namespace {

// Loads nothing and relies on what the demo database already holds, so changing the grades of this
// learner there breaks the test.
TEST_F(FileStudy, BelovsDebtsAndEarlierGradesInTheDemoDatabase)
{
    TxpKadryEditForm *f = openDemoBelov();
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_TRUE(debtTabShown(f));
    QStringList grades;
    for (TcxTreeListNode *n = f->DebtGrid->GetFirstNode(); n; n = n->GetNextSibling())
        grades << n->getValue(f->DebtGradeColumn->ItemIndex()).toString();
    // Sorted because the order of the debts is not checked here, only which grades count as debts.
    grades.sort();
    EXPECT_EQ(grades, (QStringList{QStringLiteral("2"), QStringLiteral("Н")}));
    f->PageControl->setCurrentWidget(f->Grades2TabSheet);
    ASSERT_TRUE(f->bdsGrades2->Active());
    // Collects the disciplines that have a grade in semester 1; rows with an empty first cell are
    // passed over and do not fail the test.
    QStringList first;
    for (f->bdsGrades2->First(); !f->bdsGrades2->Eof(); f->bdsGrades2->Next())
        if (!f->bdsGrades2->FieldByName(QStringLiteral("_1"))->IsNull())
            first << f->bdsGrades2->FieldByName(QStringLiteral("mc_name"))->AsString() + u'=' +
                         f->bdsGrades2->FieldByName(QStringLiteral("_1"))->AsString();
    first.sort();
    EXPECT_EQ(first, (QStringList{QStringLiteral("История=5"), QStringLiteral("Философия=Зач.")}));
}

} // namespace
