// Editing the plan against the real data service: the limits of a cell,
// the level sums, what each edit writes into the plan's temporary tables,
// the save and its round trip, the colours, the forms of control and the
// distribution among cathedras.
#include "CurrDetailFixture.h"

#include "ModalDriver.h"
#include "TreeListCells.h"
#include "xpEventGuard.h"
#include "Colors.h"
#include "cxStyle.h"
#include "work_programmes/DistributeDialogFormUnit.h"
#include "CurriculaServices.h"
#include "xpCurrFinTestEditFormUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include "AdvGlowButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStatusBar>
#include <QLabel>
#include <QTableWidget>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// A new discipline of the demand (not saved yet), a module with its own exam
// that has no saved row, a lesson-class share, the practice's demanded hours,
// and a curriculum of 40 disciplines without forms of control.
const char *const kEditSql = R"SQL(
INSERT INTO courses (cid, title, course_index, dis_group_id) VALUES (105, 'Связь', 'Б1.1.О.03', 12);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (1, 105, 72, 2), (1, 104, 54, 1.5);
INSERT INTO c_edcycle (c_edcycle, number, name, sorting, exam) VALUES (14, 'М.2', 'Модуль истории', 2, true);
UPDATE curriculum_detail SET c_edcycle = 14 WHERE id_curr_detail = 502;
INSERT INTO curr_detail_assign (idcurriculum, cid, lesson_class, units, cathedra) VALUES (1, 101, 2, 25, 1);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (3, 1, 'КТ-3');
INSERT INTO courses (cid, title, course_index, dis_group_id)
  SELECT 200 + g, 'Дисциплина ' || g, 'Б1.1.О.' || (10 + g), 12 FROM generate_series(1, 40) g;
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity)
  SELECT 3, 200 + g, 36, 1 FROM generate_series(1, 40) g;
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs, lazarus_version, control_fin) VALUES
  (3, 'План контроля', 3, 36, 2, 1);
INSERT INTO curriculum_detail (idcurriculum, cid, with_lecturer) SELECT 3, 200 + g, 24 FROM generate_series(1, 40) g;
INSERT INTO curriculum_detail (idcurriculum, cid, with_lecturer, fin_exam) VALUES (3, 101, 24, ARRAY[1]);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (3, 101, 36, 1);
)SQL";

// The fixture drives the plan window in two ways. validate() and commit() call the form's handlers
// directly, which is quick and lets a test pass values that validation would refuse. typeInto()
// and saveByButton() go through real mouse and key events, so they need the window shown. Results
// are read back in three places: the grid cells, the plan's temporary tables through session(),
// and the permanent tables through scalar(). A test that checks just one of these does not show
// that the others agree.
class CurrDetailEdit : public CurrDetailForm
{
protected:
    // Runs once for the whole group of tests, so the rows of kEditSql are shared by them. A test
    // that needs to change permanent rows destructively brings its own curriculum, as ownPlan()
    // does with number 9.
    static void SetUpTestSuite()
    {
        // The base data has to be there first: kEditSql updates the plan row 502 and adds rows to
        // demand 1 and discipline group 12, none of which it creates itself.
        CurrDetailForm::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kEditSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Runs before each test, so a form opened by the test finds the distribution dialog already
    // provided.
    void SetUp() override
    {
        CurrDetailForm::SetUp();
        // What the work programmes module installs at start-up.
        m_services.Provide<xp::TDistributeDialog>(&ExecuteDistributeDialog);
        // The shell gets a plain pointer to m_services, a member of this fixture. The pointer
        // therefore has to be taken back in TearDown, while the registry still exists.
        m_printShell.Registry = &m_services;
    }
    // Undoes what a test may leave for the next one. The registry pointer goes first, because
    // m_services is destroyed with this object before the base class part is.
    void TearDown() override
    {
        m_printShell.Registry = nullptr;
        // The limits of setOption() are rows of a permanent table and outlive the form. A credit
        // limit of 3 left behind would let CheckTermLimitsOnSave refuse the save of a later test
        // that has nothing to do with limits. The pattern covers the exams, credits and works
        // options alike.
        dm().ExecuteSQL(QStringLiteral("delete from options where name like 'ScheduleMaxNum%'; "));
        CurrDetailForm::TearDown();
    }
    // Gives null for a column the plan does not have, which the test of the one-year plan relies
    // on for its third term. In the names, LTColumnUsr2 is lesson class 2, and TermCol2_1 is term
    // 2 with the hours with the teacher (type 't' in tmp_plan_terms), while the ending _2 is the
    // self-study of that term (type 's').
    TcxTreeListColumn *col(const char *Name) const
    {
        return m_form->PlanGrid->ColumnByName(QString::fromLatin1(Name));
    }
    // Focuses the row and checks the value as the grid's commit would.
    QString validate(TcxTreeListNode *Row, const char *Column, const QVariant &Value)
    {
        // ValidateCell is given a column but no row, so it judges the value against the focused
        // row. Without this line the limits of whatever row was focused before would apply.
        m_form->PlanGrid->SetFocusedNode(Row);
        // The check takes its value, text and error flag as variables it may write to, so a copy
        // is passed and the caller's constant stays as it was.
        QVariant v = Value;
        QString text;
        bool error = false;
        m_form->ValidateCell(col(Column), v, text, error);
        // An empty result means the value was accepted. The text is handed on only together with
        // the error flag, so a text set without an error does not count as a refusal.
        return error ? text : QString();
    }
    // The grid's commit after validation: the hook, the store, the edited event.
    void commit(TcxTreeListNode *Row, const char *Column, const QVariant &Value)
    {
        // The edited handler works on the focused row too, as the grid would have it during a real
        // edit. No validation happens here, so a text such as "4x" reaches the handlers and their
        // own check of the characters can be tested.
        m_form->PlanGrid->SetFocusedNode(Row);
        TcxTreeListColumn *c = col(Column);
        // The hook has to come before the store, while the row still holds the old value. After
        // setValue the old text is gone from the row, yet a refused text must be replaced by it
        // and the level sums must move by the difference: 40 to 45 in a group of 70 gives 75.
        m_form->OnCellValueChange(Row, c, Value);
        Row->setValue(c->ItemIndex(), Value);
        m_form->PlanGridEdited(Row, c);
    }
    // Curriculum 9 of its own demand, saved before: Тактика in module 13 with
    // its exam row, История in module 14, whose exam has no row yet. Removed
    // with everything its saves write when the returned guard goes.
    [[nodiscard]] auto ownPlan()
    {
        // The ids are fixed, so the tests can name the rows directly: 901 is Тактика, 902 is
        // История with 4 hours of course work, and 97 is the exam row of module 13. Module 14
        // deliberately gets no module_test row. A failed insertion is reported but does not stop
        // the test, since a function with a result cannot use ASSERT.
        const QString error = db().errorOf(QStringLiteral(
            "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9, 1, 'КТ-9'); "
            "INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (9, 101, 144, 4), (9, 102, 108, 3); "
            "INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs, lazarus_version) VALUES "
            "(9, 'План модулей', 9, 36, 2); "
            "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, c_edcycle, course_work) "
            "VALUES (901, 9, 101, 80, 0, 0, 13, NULL), (902, 9, 102, 60, 0, 0, 14, 4); "
            "INSERT INTO module_test (id, idcurriculum, c_edcycle, name, test) VALUES (97, 9, 13, 'Экзамен модуля', 9);"));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // The caller must keep the guard in a variable, or the rows would be deleted at once. It
        // also runs when an ASSERT leaves the test early. The order of the deletions matters: the
        // rows of study_by_terms are found through curriculum_detail and module_test, so they go
        // while those rows still exist, and the demand goes after the curriculum that refers to
        // it.
        return qScopeGuard([] {
            db().errorOf(QStringLiteral(
                "DELETE FROM study_by_terms WHERE id_curr_detail IN (SELECT id_curr_detail FROM curriculum_detail WHERE idcurriculum = 9) "
                "OR module_test IN (SELECT id FROM module_test WHERE idcurriculum = 9); "
                "DELETE FROM curr_detail_assign WHERE idcurriculum = 9; DELETE FROM module_test WHERE idcurriculum = 9; "
                "DELETE FROM curriculum_detail WHERE idcurriculum = 9; DELETE FROM curriculum WHERE idcurriculum = 9; "
                "DELETE FROM q_demand_disciplines WHERE q_demand_id = 9; DELETE FROM qualif_demands WHERE q_demand_id = 9;"));
        });
    }
    // Clicks the cell, types the text into its editor and confirms it, as the user does.
    void typeInto(TcxTreeListNode *Row, const char *Column, const QString &Text)
    {
        // Unlike commit(), this goes through the cell's editor, so key filter, validation, hook
        // and store run in the grid's own order and a refused value does not get into the row.
        TcxTreeList *g = m_form->PlanGrid;
        TcxTreeListColumn *c = col(Column);
        // An ASSERT in a helper returns from the helper alone and the test goes on. That is why
        // the tests which depend on the typed value check Modified or the stored figure
        // afterwards.
        ASSERT_NE(c, nullptr) << Column;
        ASSERT_NE(Row, nullptr);
        ASSERT_TRUE(xp::testing::typeIntoCell(g, c, Row, Text)) << Column;
    }
    // The plan shown, saved through its button.
    void saveByButton()
    {
        // The driver has to exist before the click, because the whole save runs inside mouseClick
        // and its progress window appears before that call returns. Only busy windows are let
        // through, so a question or an error box is not answered here.
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        QTest::mouseClick(m_form->OkButton, Qt::LeftButton);
    }
    QString styleOf(TcxTreeListNode *Row, const char *Column)
    {
        TcxStyle *style = nullptr;
        m_form->PlanGridStylesGetContentStyle(col(Column), Row, style);
        return style ? style->Name() : QStringLiteral("<none>");
    }
    // The value column takes bytes, hence convert_to. This is a plain insertion and does not
    // replace an earlier value, so a test that changes a limit deletes the old row first. The
    // two-argument form of arg() fills both places in one pass, so a percent sign in the name
    // cannot be taken for the second place.
    void setOption(const char *Name, const char *Value)
    {
        dm().ExecuteSQL(QStringLiteral("insert into options (name, value) values ('%1', convert_to('%2', 'UTF8')); ")
                            .arg(QLatin1String(Name), QLatin1String(Value)));
    }

    // The services the shell finds for the plan.
    xp::TModuleRegistry m_services;
};

TEST_F(CurrDetailEdit, OnlyDisciplineRowsAreEditedAndPracticesOnlyInTheirColumns)
{
    TxpCurrDetailForm *f = open(1, "3++");
    // The kind and key pick a row as row() takes them: 0 is a discipline or practice by its course
    // id, 3 a group, 4 a module. Row 104 is the practice: with "3++" it takes the hours with the
    // teacher and the lesson classes, but neither term hours nor the session. The name column is
    // closed even on an editable row.
    const struct
    {
        int kind, key;
        const char *column;
        bool allowed;
    } cases[] = {{0, 102, "cxTLwith_lecturer", true},  {0, 102, "TermCol1_1", true},   {3, 12, "cxTLwith_lecturer", false},
                 {4, 13, "LTColumnUsr1", false},      {0, 104, "LTColumnUsr1", true},  {0, 104, "cxTLwith_lecturer", true},
                 {0, 104, "TermCol2_1", false},       {0, 104, "cxTLtest", false},     {0, 104, "cxTLDisciplCol", false}};
    for (const auto &c : cases) {
        f->PlanGrid->SetFocusedNode(row(c.kind, c.key));
        // The flag starts as true because the handler only has to clear it to forbid the edit.
        // Starting from false would make a forbidden cell look right even if the handler did
        // nothing.
        bool allow = true;
        f->PlanGridEditing(nullptr, col(c.column), allow);
        EXPECT_EQ(allow, c.allowed) << c.key << " " << c.column;
    }
    // Not "3++": the practice may take its tests.
    f->StandardGeneration = QStringLiteral("3+");
    f->PlanGrid->SetFocusedNode(row(0, 104));
    bool allow = true;
    f->PlanGridEditing(nullptr, col("cxTLinterm_test"), allow);
    EXPECT_TRUE(allow);
    // The key filter: digits, and the separator from generation 3 on.
    const QString separator = QLocale().decimalPoint();
    // A refused key is turned into the null character, and the grid then has nothing to enter. The
    // separator is the one of the current locale, so the cases hold under a comma as well as under
    // a point. With generation "2" the same separator is dropped, and the minus sign is dropped
    // too, so a negative number cannot be typed.
    for (const auto &[generation, typed, kept] :
         {std::tuple{"3++", QStringLiteral("7"), true}, {"3++", separator, true}, {"2", separator, false},
          {"3+", QStringLiteral("a"), false}, {"3", QStringLiteral("-"), false}}) {
        f->StandardGeneration = QString::fromLatin1(generation);
        QChar key = typed.at(0);
        f->PlanGridKeyPress(key);
        EXPECT_EQ(!key.isNull(), kept) << generation << " " << typed.toStdString();
    }
}

TEST_F(CurrDetailEdit, ValidateCellGivesTheLimitsWithTheFigures)
{
    TxpCurrDetailForm *f = open(1, "3++");
    // The refusals below are made with real clicks and keys, which need a visible window with the
    // cells inside its area.
    f->resize(1600, 900);
    f->show();
    TcxTreeListNode *history = row(0, 102);
    // Total without the session: 108 - 12.346 -> 96; 60 with the teacher; 30 of lesson class 1.
    ASSERT_EQ(cell(history, "HoursWOTestCol"), QStringLiteral("96"));
    // An empty message means accepted. The excess is the new total less the limit. For lesson
    // class 2 the entry 40 joins the 30 of class 1, and 70 is 10 over the 60 hours with the
    // teacher; 30 brings it to exactly 60 and passes. In term 2 the entry 5 is 5 over, since the
    // other terms already use the 60. The practice is limited by its demanded 54 hours. The text
    // "abc" passes, because characters are checked at the commit and not here.
    const struct
    {
        int key;
        const char *column;
        const char *value;
        const char *message;
    } cases[] = {
        {104, "cxTLwith_lecturer", "60", "Кол-во учебных занятий с преподавателем не может быть больше 54"},
        {104, "cxTLwith_lecturer", "54", ""},
        {102, "cxTLwith_lecturer", "100",
         "Кол-во учебных занятий с преподавателем не может быть больше общего количества учебных "
         "занятий.\r\nПревышение на 4 часов"},
        {102, "cxTLwith_lecturer", "96", ""},
        {102, "LTColumnUsr2", "40", "Превышение общего количества учебных занятий с преподавателем.\r\nПревышение на 10 часов"},
        {102, "LTColumnUsr2", "30", ""},
        {102, "TermCol2_1", "5",
         "Превышение суммы по семестрам общего количества учебных занятий с преподавателем.\r\nПревышение на 5 часов"},
        {102, "TermCol1_2", "3", "Превышение суммы по семестрам общего объема самостоятельной работы.\r\nПревышение на 3 часов"},
        {102, "TermCol1_2", "abc", ""},
        {102, "TermCol2_1", "0", ""},
    };
    // A refusal as the user meets it: the value typed into the cell and
    // Return, the grid's box, the editor kept with the cell as it was.
    TUserDialogs *before = xp::controlDialogs();
    // The grid's message box is replaced by a recorder, so a refusal does not open a real window
    // and its text can be read. The previous dialogs are put back at the end of the test. An
    // ASSERT between the two calls would return early and leave the recorder installed, so use
    // EXPECT here.
    xp::setControlDialogs(&m_dialogs);
    // Makes a refusal by hand and returns the text of the box, or an empty string if no box came.
    // It leaves the editor open after a refusal, so the caller has to close it with Escape or
    // confirm it again.
    const auto refused = [&](TcxTreeListNode *Row, const char *Column, const QString &Text) {
        TcxTreeList *g = f->PlanGrid;
        // Another cell first: a cell newly focused is checked.
        EXPECT_TRUE(xp::testing::clickCell(g, col("cxTLwith_lecturer"), row(0, 101)));
        const QString was = cell(Row, Column);
        QWidget *editor = xp::testing::openCell(g, col(Column), Row);
        if (!editor) {
            ADD_FAILURE() << "no editor on " << Column;
            return QString();
        }
        // A box is recognised by the growing number of recorded calls, since the recorder keeps
        // those of the earlier cases as well.
        const qsizetype calls = m_dialogs.calls().size();
        // Selects the old text first. Otherwise the typed digits would be added to the figure
        // already in the cell and a different value would be checked.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        xp::testing::typeText(editor, Text);
        QTest::keyClick(editor, Qt::Key_Return);
        QString shown;
        if (m_dialogs.calls().size() > calls) {
            const QStringList texts = m_dialogs.calls().last().texts;
            EXPECT_EQ(texts.value(1), QStringLiteral("Некорректные данные"));
            shown = texts.value(0);
            EXPECT_TRUE(g->EditorVisible()) << "the editor stays for another try";
            EXPECT_EQ(cell(Row, Column), was);
        }
        return shown;
    };
    for (const auto &c : cases) {
        if (*c.message) {
            EXPECT_EQ(refused(row(0, c.key), c.column, QString::fromUtf8(c.value)).toStdString(), c.message)
                << c.key << " " << c.column << " " << c.value;
            // The editor is still open with the refused text. Escape drops it, so the next case
            // starts from a closed editor and an unchanged cell.
            QTest::keyClick(f->PlanGrid->Editor(), Qt::Key_Escape);
            continue;
        }
        // A refusal switches the check off until the focus moves. The direct calls do not move the
        // mouse or the keyboard focus as a user would, so the check is switched on by hand.
        // Without this an accepted case would pass simply because nothing was checked.
        f->ValidationArmed = true;
        EXPECT_EQ(validate(row(0, c.key), c.column, QString::fromUtf8(c.value)).toStdString(), c.message)
            << c.key << " " << c.column << " " << c.value;
    }
    // The last accepted lesson-class value was 30 for class 2, and with the 30 of class 1 the sum
    // is 60. validate() stores no cell, so the sum column was written by the check itself.
    EXPECT_EQ(cell(history, "ColSumStudies"), QStringLiteral("60")) << "an accepted lesson-type value keeps its sum";
    // The same refused entry again is taken unchecked, until the focus moves.
    EXPECT_FALSE(refused(history, "TermCol2_1", QStringLiteral("5")).isEmpty());
    // The first refusal clears ValidationArmed, and this is what lets the second Return take the
    // same 5 without another box. The user can thus insist on a value over the limit. Clicking a
    // cell of another row switches the check on again.
    EXPECT_FALSE(f->ValidationArmed);
    const qsizetype calls = m_dialogs.calls().size();
    QTest::keyClick(f->PlanGrid->Editor(), Qt::Key_Return);
    EXPECT_FALSE(f->PlanGrid->EditorVisible());
    EXPECT_EQ(m_dialogs.calls().size(), calls);
    EXPECT_TRUE(xp::testing::clickCell(f->PlanGrid, col("cxTLwith_lecturer"), row(0, 101)));
    EXPECT_TRUE(f->ValidationArmed);
    xp::setControlDialogs(before);
}

TEST_F(CurrDetailEdit, NoDemandedRowMeansALimitOfZeroAndTheAdjunctSessionMovesSelfStudy)
{
    TxpCurrDetailForm *f = open(2, "3+");
    // The practice has no demanded row under this curriculum, so its limit is 0 and even 1 hour is
    // refused. The alternative, no limit at all, would accept anything.
    EXPECT_EQ(validate(row(0, 104), "cxTLwith_lecturer", QStringLiteral("1")).toStdString(),
              "Кол-во учебных занятий с преподавателем не может быть больше 0");
    // Adjunct: one unit of the session allows 30 more hours of self-study, and
    // the computed self-study is 36 hours shorter.
    f->IsAdjunct = true;
    // The flag has to be set before loading, because the plan is filled according to it.
    f->LoadPlan();
    TcxTreeListNode *history = row(0, 102);
    ASSERT_EQ(cell(history, "cxTLindependent_work"), QStringLiteral("58"));
    // The session is written straight into the cell, with no handler run, so nothing else in the
    // row is recomputed. With 1 unit the self-study limit is 58 + 30 = 88: the entry 88 passes and
    // 89 is 1 over.
    history->setValue(col("cxTLtest")->ItemIndex(), 1);
    f->ValidationArmed = true;
    EXPECT_TRUE(validate(history, "TermCol1_2", QStringLiteral("88")).isEmpty());
    f->ValidationArmed = true;
    EXPECT_EQ(validate(history, "TermCol1_2", QStringLiteral("89")).toStdString(),
              "Превышение суммы по семестрам общего объема самостоятельной работы.\r\nПревышение на 1 часов");
    // ComputeIndependentWork takes no row and works on the focused one. For an adjunct the session
    // of 1 unit takes off 36 hours, 108 - 50 - 36 = 22; without the flag it is 108 - 50 = 58. With
    // "3++" the term tests count too, so 2.5 of them leave 55.5.
    f->PlanGrid->SetFocusedNode(history);
    EXPECT_EQ(f->ComputeIndependentWork(), QStringLiteral("22")) << "108 - 50 - 36";
    f->IsAdjunct = false;
    EXPECT_EQ(f->ComputeIndependentWork(), QStringLiteral("58"));
    f->StandardGeneration = QStringLiteral("3++");
    history->setValue(col("cxTLinterm_test")->ItemIndex(), 2.5);
    EXPECT_EQ(f->ComputeIndependentWork(), QStringLiteral("55.5"));
}

TEST_F(CurrDetailEdit, AcceptedValuesMoveTheLevelSumsAndARefusedTextIsPutBack)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeListNode *tactics = row(0, 101), *group = row(3, 12), *block = row(1, 10);
    ASSERT_EQ(cell(group, "LTColumnUsr1"), QStringLiteral("70"));
    // Тактика has 40 hours of lesson class 1 and История 30, which makes the group's 70. Raising
    // 40 to 45 moves the group and the block above it to 75. Module 13 shows 45, because of the
    // two only Тактика belongs to it.
    commit(tactics, "LTColumnUsr1", QStringLiteral("45"));
    EXPECT_EQ(cell(group, "LTColumnUsr1"), QStringLiteral("75"));
    EXPECT_EQ(cell(block, "LTColumnUsr1"), QStringLiteral("75"));
    EXPECT_EQ(cell(row(4, 13), "LTColumnUsr1"), QStringLiteral("45"));
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(session(QStringLiteral("select units from tmp_plan_types where cid = 101 and lcid = 1 and cathedra is null")),
              QStringLiteral("45"));
    // A text that is no number: the warning, the old value and sums back, the tables as they were.
    xp::testing::ModalDriver boxes;
    // The warning about the character is a real modal window, so it has to be scheduled to close
    // before the commit. Otherwise the commit would wait for it and the test would hang.
    boxes.closeWindow();
    commit(tactics, "LTColumnUsr1", QStringLiteral("4x"));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text.toStdString(), "Недопустимый символ.");
    EXPECT_EQ(cell(tactics, "LTColumnUsr1"), QStringLiteral("45"));
    EXPECT_EQ(cell(group, "LTColumnUsr1"), QStringLiteral("75"));
    // The refused text must not reach the table either. The figure stays 45, the value of the last
    // accepted edit, and not the 40 that was loaded at the start.
    EXPECT_EQ(session(QStringLiteral("select units from tmp_plan_types where cid = 101 and lcid = 1 and cathedra is null")),
              QStringLiteral("45"));
}

TEST_F(CurrDetailEdit, EditsWriteTheTemporaryTables)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeListNode *tactics = row(0, 101), *history = row(0, 102);
    // A cleared lesson class goes with its cathedra shares.
    ASSERT_EQ(session(QStringLiteral("select count(*) from tmp_plan_types where cid = 101 and lcid = 2")),
              QStringLiteral("2"));
    // An empty QVariant is what the grid commits for a cleared cell. Two rows go, the total
    // without a cathedra and the share of one cathedra. A share left without its total would be
    // counted at the save and in the distribution.
    commit(tactics, "LTColumnUsr2", QVariant());
    EXPECT_EQ(session(QStringLiteral("select count(*) from tmp_plan_types where cid = 101 and lcid = 2")),
              QStringLiteral("0"));
    // A class without a total row gets one, with the programme's order.
    commit(history, "LTColumnUsr2", QStringLiteral("12"));
    EXPECT_EQ(session(QStringLiteral("select units || '/' || alias || '/' || sorting from tmp_plan_types where cid = "
                                     "102 and lcid = 2 and cathedra is null")),
              QStringLiteral("12/С/2"));
    // The row is taken away behind the form's back, so the next commit has to make it again
    // instead of updating it. The class name, alias and order are checked because the form has to
    // find them itself; the edit brings nothing but the hours.
    dm().ExecuteSQL(QStringLiteral("delete from tmp_plan_types where cid = 102 and lcid = 2; "));
    commit(history, "LTColumnUsr2", QStringLiteral("8"));
    EXPECT_EQ(session(QStringLiteral("select units || '/' || alias || '/' || sorting || '/' || lcname from "
                                     "tmp_plan_types where cid = 102 and lcid = 2 and cathedra is null")),
              QStringLiteral("8/С/2/Семинар"));
    // A term total: equal to the current one keeps the shares, another value drops them.
    commit(tactics, "TermCol2_1", QStringLiteral("40"));
    EXPECT_EQ(session(QStringLiteral("select count(*) from tmp_plan_terms where cid = 101 and tlid = 2 and tt_type = "
                                     "'t' and cathedra is not null")),
              QStringLiteral("1"));
    commit(tactics, "TermCol2_1", QStringLiteral("45"));
    EXPECT_EQ(session(QStringLiteral("select string_agg(coalesce(cathedra, 0) || ':' || trim_time, ',') from "
                                     "tmp_plan_terms where cid = 101 and tlid = 2 and tt_type = 't'")),
              QStringLiteral("0:45"));
    // A missing term row is made with the term's number and course year.
    dm().ExecuteSQL(QStringLiteral("delete from tmp_plan_terms where cid = 102 and tlid = 3; "));
    // The third term belongs to the second course year, with two terms to a year. The new row
    // therefore carries term order 3 and year 2 beside the 6 hours.
    commit(history, "TermCol3_1", QStringLiteral("6"));
    EXPECT_EQ(session(QStringLiteral("select term_order || '/' || eyid || '/' || year_order || '/' || trim_time from "
                                     "tmp_plan_terms where cid = 102 and tlid = 3 and tt_type = 't'")),
              QStringLiteral("3/2/2/6"));
    // "3++": 0 is an empty cell and NULL in the table; commas become points.
    commit(history, "cxTLind_with_lecturer", QStringLiteral("0"));
    EXPECT_EQ(cell(history, "cxTLind_with_lecturer"), QString());
    EXPECT_EQ(session(QStringLiteral("select coalesce(ind_with_lecturer::text, 'NULL') from tmp_plan where cid = 102")),
              QStringLiteral("NULL"));
    // The comma typed by the user must be a point in the statement sent to the database, or 62,5
    // would be read as two values. The same holds for any column that takes fractions.
    commit(history, "cxTLwith_lecturer", QStringLiteral("62,5"));
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan where cid = 102")), QStringLiteral("62.5"));
    // Tests of the term: "3+" lets them be typed.
    f->StandardGeneration = QStringLiteral("3+");
    commit(history, "cxTLtest", QStringLiteral("4"));
    EXPECT_EQ(session(QStringLiteral("select test from tmp_plan where cid = 102")), QStringLiteral("4"));
}

TEST_F(CurrDetailEdit, OneTermRewritesItsTwoCellsWithTheHoursWithTheTeacher)
{
    open(2, "3+");
    TcxTreeListNode *history = row(0, 102);
    // This curriculum has a single term, so the term cells have no freedom of their own. The
    // demanded 108 hours less 40 leave 68 of self-study, and both figures are copied to the term's
    // two cells and its two table rows. With several terms such copying would destroy the split
    // the user made.
    commit(history, "cxTLwith_lecturer", QStringLiteral("40"));
    EXPECT_EQ(cell(history, "cxTLindependent_work"), QStringLiteral("68"));
    EXPECT_EQ(cell(history, "TermCol1_1"), QStringLiteral("40"));
    EXPECT_EQ(cell(history, "TermCol1_2"), QStringLiteral("68"));
    // Sorting by type puts self-study first, since 's' comes before 't'. The condition on the
    // cathedra keeps the shares out, so just the totals are compared.
    EXPECT_EQ(session(QStringLiteral("select string_agg(tt_type || trim_time, ',' order by tt_type) from tmp_plan_terms "
                                     "where cid = 102 and cathedra is null")),
              QStringLiteral("s68,t40"));
    EXPECT_EQ(session(QStringLiteral("select with_lecturer from tmp_plan where cid = 102")), QStringLiteral("40"));
}

TEST_F(CurrDetailEdit, SaveWritesThePlanAndTheReloadShowsTheEdits)
{
    TxpCurrDetailForm *f = open(1, "3++");
    ASSERT_NE(row(0, 105), nullptr) << "the new discipline of the demand";
    ASSERT_NE(row(4, 14), nullptr) << "the module without a saved row";
    // The 30 hours are entered three times, as the total with the teacher, as lesson class 1 and
    // as term 1, so that one save has to insert into curriculum_detail, curr_detail_assign and
    // study_by_terms for a discipline without a stored row.
    commit(row(0, 105), "cxTLwith_lecturer", QStringLiteral("30"));
    commit(row(0, 105), "LTColumnUsr1", QStringLiteral("30"));
    commit(row(0, 105), "TermCol1_1", QStringLiteral("30"));
    commit(row(0, 101), "TermCol2_1", QStringLiteral("45"));
    commit(row(0, 102), "LTColumnUsr1", QStringLiteral("20"));
    // The distribution took the share of lesson class 2 away; the module got its exam.
    dm().ExecuteSQL(QStringLiteral("delete from tmp_plan_types where cid = 101 and lcid = 2 and cathedra = 1; "
                                   "update tmp_plan set fin_exam = ARRAY[3] where cid = 0 and dis_module_id = 14; "));
    {
        xp::testing::ModalDriver boxes; // the progress window only
        boxes.passBusyWindows();
        f->OkButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("Сохранение..."))) << boxes.seen()[0].text.toStdString();
    }
    EXPECT_FALSE(f->Modified);
    // The discipline belongs to no module, which is read here as 0 whether the column holds 0 or
    // NULL. The last figure is the flag that leaves a discipline out of the term limits; it has to
    // be stored as false and not as NULL, since joining a NULL would make the whole text NULL.
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer || '/' || coalesce(c_edcycle, 0) || '/' || "
                                    "dont_count_in_ScheduleMaxNum_checks from curriculum_detail where idcurriculum = 1 "
                                    "and cid = 105")),
              QStringLiteral("30/0/false"));
    EXPECT_EQ(scalar(QStringLiteral("select fin_exam::text from module_test where idcurriculum = 1 and c_edcycle = 14")),
              QStringLiteral("{3}"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from module_test where idcurriculum = 1 and c_edcycle = 13")),
              QStringLiteral("1"));
    // In study_by_terms the total of a term has cathedra 0, while in tmp_plan_terms it has none. A
    // query that looks for NULL in the permanent table would miss it.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(s.tt_type || s.tlid || '=' || s.trim_time, ',') from "
                                    "study_by_terms s join curriculum_detail d on d.id_curr_detail = s.id_curr_detail "
                                    "where d.idcurriculum = 1 and d.cid = 105 and s.cathedra = 0")),
              QStringLiteral("t1=30"));
    // The new total of 45 dropped the share of cathedra 1 from the temporary table. The stored row
    // of that share is kept but loses its hours, so it reads as NULL and not as the old figure.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(coalesce(cathedra, 0) || '=' || coalesce(trim_time::text, "
                                    "'NULL'), ',' order by coalesce(cathedra, 0)) from study_by_terms where id_curr_detail = 501 and tlid = 2 and "
                                    "tt_type = 't'")),
              QStringLiteral("0=45,1=NULL"));
    // The full list shows what is absent as well. The share of 25 units for class 2 of Тактика is
    // gone, while its total of 40 is kept. История has the edited 20 instead of 30, and the new
    // discipline has its 30.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid || ':' || lesson_class || ':' || coalesce(cathedra, 0) || "
                                    "'=' || units, ',' order by cid, lesson_class, cathedra nulls first) from "
                                    "curr_detail_assign where idcurriculum = 1")),
              QStringLiteral("101:1:0=40,101:2:0=40,102:1:0=20,105:1:0=30"));
    // The plan was read again from the permanent tables.
    EXPECT_EQ(cell(row(0, 105), "TermCol1_1"), QStringLiteral("30"));
    // An unsaved discipline shows 0 as its id. A real id after the save shows that the plan was
    // read again; without it the next save would take the discipline for a new one and insert it
    // twice.
    EXPECT_NE(cell(row(0, 105), "cxTLCurrID"), QStringLiteral("0"));
    EXPECT_EQ(cell(row(0, 101), "TermCol2_1"), QStringLiteral("45"));
    EXPECT_EQ(cell(row(0, 102), "LTColumnUsr1"), QStringLiteral("20"));
    EXPECT_EQ(cell(row(4, 14), "cxTLFinExam"), QStringLiteral("3"));
    EXPECT_EQ(session(QStringLiteral("select count(*) from tmp_plan_terms where cid = 101 and tlid = 2 and cathedra is "
                                     "not null")),
              QStringLiteral("0"))
        << "the removed share stays away";
    const auto progress = QApplication::topLevelWidgets();
    for (QWidget *w : progress)
        EXPECT_FALSE(qobject_cast<TxpFindIndicatorForm *>(w) && w->isVisible());
}

// The demand's save took Тактика away, and with it the plan row of module
// 13: its exam row goes at the next save of the plan, which also stores the
// exam of module 14 for the first time.
TEST_F(CurrDetailEdit, AModuleLeftWithoutDisciplinesLosesItsExamWhenANewExamIsSaved)
{
    const auto cleanup = ownPlan();
    // Does what a save of the demand would do: the discipline goes from the demand and from the
    // plan, but the exam row 97 of module 13 stays behind. It has to happen before open(), which
    // reads the plan from these tables.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM q_demand_disciplines WHERE q_demand_id = 9 AND cid = 101; "
                                            "DELETE FROM curriculum_detail WHERE id_curr_detail = 901;"))
                    .isEmpty());
    TxpCurrDetailForm *f = open(9, "3++");
    f->resize(1600, 900);
    f->show();
    EXPECT_EQ(row(4, 13), nullptr);
    ASSERT_NE(row(4, 14), nullptr);
    // No edit has been made in this window, and still the save must be possible. Otherwise the
    // leftover exam row could not be removed without a needless change.
    ASSERT_TRUE(f->OkButton->isEnabled());
    saveByButton();
    // One save both deletes and inserts in the same table. If it failed to delete, the list would
    // read "13,14"; if deleting removed too much, the new exam of module 14 would be missing.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(c_edcycle::text, ',' order by c_edcycle) from module_test "
                                    "where idcurriculum = 9")),
              QStringLiteral("14"));
}

// The save writes a stored discipline's row again: what the user changed and
// its course-work hours, which the plan carries without showing them.
TEST_F(CurrDetailEdit, TheSaveOfAStoredDisciplineKeepsItsCourseWork)
{
    const auto cleanup = ownPlan();
    TxpCurrDetailForm *f = open(9, "3++");
    f->resize(1600, 900);
    f->show();
    // The hours go from 60 to 64 through the cell's editor. The course work of 4 is not touched in
    // the grid, so it survives only if the load takes it into the plan and the save writes it
    // back.
    typeInto(row(0, 102), "cxTLwith_lecturer", QStringLiteral("64"));
    EXPECT_TRUE(f->Modified);
    saveByButton();
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer || '/' || course_work from curriculum_detail where id_curr_detail = 902")),
              QStringLiteral("64/4"));
}

// A new curriculum of a one-year standard with a discipline and nothing
// saved yet: its plan shows the two terms of the year, their hours are
// taken, saved and shown again.
TEST_F(CurrDetailEdit, ANewPlanHasTheTermsOfItsDurationBeforeItsFirstSave)
{
    // The standard lasts 1 year and 0 months, and nothing has been stored in curriculum_detail or
    // study_by_terms. The terms of the plan can therefore come only from the duration, which gives
    // two of them.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO edu_direction (edu_direct_id, name, \"Gen_GOS\", ps_id, program_level, p_mastering_y, p_mastering_m) "
        "VALUES (7, 'ФГОС 3++ на год', '3++', 1, 1, 1, 0); "
        "INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (7, 'Спец. 7', 7); "
        "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (7, 7, 'КТ-7'); "
        "INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (7, 102, 72, 2); "
        "INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs, lazarus_version) VALUES "
        "(7, 'Новый план', 7, 36, 2);"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpCurrDetailForm *f = open(7, "3++");
    ASSERT_NE(col("TermCol1_1"), nullptr);
    ASSERT_NE(col("TermCol2_1"), nullptr);
    EXPECT_EQ(col("TermCol3_1"), nullptr) << "the third term lies beyond the year";
    TcxTreeListNode *r = row(0, 102);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(cell(r, "cxTLCurrID"), QStringLiteral("0"));
    // The two terms split the 48 hours into 30 and 18 without a remainder. The first save has to
    // create the discipline's row before the term rows, because those refer to it by its id.
    commit(r, "cxTLwith_lecturer", QStringLiteral("48"));
    commit(r, "TermCol1_1", QStringLiteral("30"));
    commit(r, "TermCol2_1", QStringLiteral("18"));
    {
        xp::testing::ModalDriver boxes; // the progress window only
        boxes.passBusyWindows();
        f->OkButtonClick();
    }
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(s.tt_type || s.tlid || '=' || s.trim_time, ',' order by s.tlid) from "
                                    "study_by_terms s join curriculum_detail d on d.id_curr_detail = s.id_curr_detail "
                                    "where d.idcurriculum = 7 and d.cid = 102 and s.cathedra = 0")),
              QStringLiteral("t1=30,t2=18"));
    // The plan is opened again, so the figures come from the permanent tables. The row has to be
    // looked up once more: the one found before belongs to the earlier loading.
    f = open(7, "3++");
    r = row(0, 102);
    EXPECT_EQ(cell(r, "TermCol1_1"), QStringLiteral("30"));
    EXPECT_EQ(cell(r, "TermCol2_1"), QStringLiteral("18"));
    EXPECT_EQ(cell(r, "cxTLwith_lecturer"), QStringLiteral("48"));
}

TEST_F(CurrDetailEdit, ASaveFailureRollsBackAndKeepsTheEdits)
{
    TxpCurrDetailForm *f = open(1, "3++");
    commit(row(0, 105), "cxTLwith_lecturer", QStringLiteral("30"));
    // The lesson-class statements at the end of the batch fail.
    dm().ExecuteSQL(QStringLiteral("alter table tmp_plan_types rename column units to units_gone; "));
    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        // The error box stands once the save is taken back: the connection
        // serves what a timer asks meanwhile.
        QString served;
        // PostgreSQL refuses statements in a failed transaction until it is rolled back. A query
        // made while the error box stands therefore works only if the rollback came before the
        // box. The exception is caught here, since it must not leave the handler: the box has to
        // be dismissed in either case.
        boxes.then([&](QWidget *box) {
            try {
                served = session(QStringLiteral("select 'обслужено'"));
            } catch (const std::exception &e) {
                served = xp::exceptionMessage(e);
            }
            xp::testing::dismissModal(box);
        });
        EXPECT_ANY_THROW(f->OkButtonClick());
        EXPECT_EQ(served, QStringLiteral("обслужено"));
        // Two windows are expected, the progress window first and the error box after it. The
        // handler still throws once the box is closed, so the caller learns of the failure too.
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_TRUE(boxes.seen()[1].text.contains(QStringLiteral("Ошибка (CommandException): "))) << boxes.seen()[1].text.toStdString();
        EXPECT_TRUE(boxes.seen()[1].text.contains(QStringLiteral("units"))) << boxes.seen()[1].text.toStdString();
    }
    EXPECT_TRUE(f->Modified);
    // The save holds back the repainting of the grid. If the error left that hold in place, the
    // grid would stay frozen although the edits are still there to be corrected.
    EXPECT_FALSE(f->PlanGrid->IsUpdating());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_detail where idcurriculum = 1 and cid = 105")),
              QStringLiteral("0"))
        << "the discipline inserted before the failure is rolled back";
    EXPECT_EQ(session(QStringLiteral("select with_lecturer from tmp_plan where cid = 105")), QStringLiteral("30"));
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TxpFindIndicatorForm *>(w) && w->isVisible());
    // The connection is out of the transaction again.
    EXPECT_EQ(session(QStringLiteral("select count(*) from curriculum where idcurriculum = 1")), QStringLiteral("1"));
}

// Closing with unsaved edits: the save the user agreed to fails (a trigger
// refuses the new discipline row) or is refused (the credit limit); the
// window stays open with the edits and nothing stored. "Нет" closes it.
TEST_F(CurrDetailEdit, AFailedSaveOnClosingKeepsTheWindowWithTheEdits)
{
    // The trigger fails just the new discipline 105 and returns NEW for other rows, which lets
    // their insertion go on. The text of the exception is unusual enough to be recognised in the
    // error box.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE FUNCTION curr_detail_refuse_test() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$BEGIN IF NEW.cid = 105 THEN RAISE EXCEPTION 'строка плана отклонена'; END IF; RETURN NEW; END$$; "
                                 "CREATE TRIGGER curr_detail_refuse_test BEFORE INSERT ON curriculum_detail "
                                 "FOR EACH ROW EXECUTE FUNCTION curr_detail_refuse_test();"))
                    .isEmpty());
    // The trigger sits on a permanent table and would refuse discipline 105 in later tests as
    // well. The guard removes it even when an ASSERT in the loop returns early. The trigger goes
    // before its function, because the function cannot be dropped while the trigger uses it.
    const auto dropTrigger = qScopeGuard([] {
        db().errorOf(QStringLiteral("DROP TRIGGER IF EXISTS curr_detail_refuse_test ON curriculum_detail; "
                                    "DROP FUNCTION IF EXISTS curr_detail_refuse_test();"));
    });
    // The first two cases reach the same failure by different ways out of the window, the button
    // and the close box. The third is stopped by a limit before anything is written. In the end
    // they must look alike to the user: the window stays.
    const struct
    {
        const char *name;
        bool byCloseBox;
        bool creditLimit;
        const char *shown;
    } cases[] = {{"a trigger refuses, the close button", false, false, "строка плана отклонена"},
                 {"a trigger refuses, the window's close", true, false, "строка плана отклонена"},
                 {"the credit limit refuses", true, true, "Превышение количества зачётов"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TxpCurrDetailForm *f = open(1, "3++");
        f->show();
        typeInto(row(0, 105), "cxTLwith_lecturer", QStringLiteral("30"));
        ASSERT_TRUE(f->Modified);
        if (c.creditLimit) {
            // Three credits and one graded credit in term 2 make 4 against a limit of 3, because
            // both kinds count together. The change goes to the temporary table, where the limit
            // check counts.
            dm().ExecuteSQL(QStringLiteral("update tmp_plan set fin_test = ARRAY[2] where cid in (101, 102, 104); "
                                           "update tmp_plan set fin_test_with_grade = ARRAY[2] where cid = 105; "));
            setOption("ScheduleMaxNumCredits", "3");
        }
        QStringList texts;
        {
            xp::testing::ModalDriver boxes;
            boxes.passBusyWindows();
            // The order of the answers follows the order of the windows: "Да" to the question
            // about saving, then the error or limit box is closed. With the question answered
            // "Нет" the window would close and no save would be tried.
            boxes.press(QStringLiteral("Да"));
            boxes.closeWindow();
            if (c.byCloseBox)
                f->close();
            else
                QTest::mouseClick(f->CancelButton, Qt::LeftButton);
            // The progress window appears only when a save really starts, so the credit case does
            // not show it. It is left out here, and the same two texts can then be expected in the
            // three cases.
            for (const auto &seen : boxes.seen())
                if (seen.className != QLatin1String("TxpFindIndicatorForm"))
                    texts << seen.text;
        }
        ASSERT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
        EXPECT_EQ(texts[0], QStringLiteral("Данные были изменены. Сохранить изменения?"));
        EXPECT_TRUE(texts[1].contains(QString::fromUtf8(c.shown))) << texts[1].toStdString();
        EXPECT_TRUE(f->isVisible()) << "the window stays";
        EXPECT_TRUE(f->Modified);
        EXPECT_EQ(cell(row(0, 105), "cxTLwith_lecturer"), QStringLiteral("30"));
        EXPECT_EQ(session(QStringLiteral("select with_lecturer from tmp_plan where cid = 105")), QStringLiteral("30"));
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_detail where idcurriculum = 1 and cid = 105")),
                  QStringLiteral("0"));
        // Declined: the window goes and nothing is stored.
        {
            // The second attempt shows that the failed save has not trapped the user. The edits
            // are still unsaved, so the question comes again, and declining it closes the window
            // without a new try.
            xp::testing::ModalDriver boxes;
            boxes.press(QStringLiteral("Нет"));
            f->close();
        }
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_detail where idcurriculum = 1 and cid = 105")),
                  QStringLiteral("0"));
        dm().ExecuteSQL(QStringLiteral("delete from options where name like 'ScheduleMaxNum%'; "));
    }
}

// "Обновить" with unsaved edits: when the save the user agreed to is refused,
// the plan is not reloaded over the edits.
TEST_F(CurrDetailEdit, ARefusedSaveOnRefreshKeepsTheEdits)
{
    TxpCurrDetailForm *f = open(1, "3++");
    f->show();
    typeInto(row(0, 105), "cxTLwith_lecturer", QStringLiteral("30"));
    dm().ExecuteSQL(QStringLiteral("update tmp_plan set fin_test = ARRAY[2] where cid in (101, 102, 104); "
                                   "update tmp_plan set fin_test_with_grade = ARRAY[2] where cid = 105; "));
    setOption("ScheduleMaxNumCredits", "3");
    QStringList texts;
    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Да"));
        boxes.closeWindow();
        QTest::mouseClick(f->RefreshButton, Qt::LeftButton);
        // Unlike the test of closing, no window is filtered out. Two texts therefore also show
        // that no progress window came, that is, the limit refused before the save began and no
        // reload followed.
        for (const auto &seen : boxes.seen())
            texts << seen.text;
    }
    ASSERT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Превышение количества зачётов"))) << texts[1].toStdString();
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(cell(row(0, 105), "cxTLwith_lecturer"), QStringLiteral("30"));
    EXPECT_EQ(session(QStringLiteral("select with_lecturer from tmp_plan where cid = 105")), QStringLiteral("30"));
}

TEST_F(CurrDetailEdit, TheCreditLimitRefusesTheSaveWithTheTermNames)
{
    TxpCurrDetailForm *f = open(1, "3++");
    commit(row(0, 105), "cxTLwith_lecturer", QStringLiteral("30"));
    // Term 2 gets 4 credits, three plain and one graded, against the limit of 3. The message names
    // the term by its title, "2 семестр", and not by its number.
    dm().ExecuteSQL(QStringLiteral("update tmp_plan set fin_test = ARRAY[2] where cid in (101, 102, 104); "
                                   "update tmp_plan set fin_test_with_grade = ARRAY[2] where cid = 105; "));
    setOption("ScheduleMaxNumCredits", "3");
    {
        // Busy windows are not let through here, and a single window is expected. The refusal thus
        // comes before the progress window, when no statement of the save has run.
        xp::testing::ModalDriver boxes;
        boxes.closeWindow();
        f->OkButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text.toStdString(), "Превышение количества зачётов в следующих семестрах: 2 семестр");
    }
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_detail where idcurriculum = 1 and cid = 105")),
              QStringLiteral("0"));
    // Not counted: within the limit again.
    dm().ExecuteSQL(QStringLiteral("update tmp_plan set dont_count_in_ScheduleMaxNum_checks = true where cid = 104; "));
    EXPECT_TRUE(f->CheckTermLimitsOnSave());
    // On saving, a maximum of 0 means that there is no check, although term 1 has two works by
    // now. CheckTermLimits, which only warns, treats 0 as a real limit, so the two must not be
    // merged without keeping this difference.
    setOption("ScheduleMaxNumWorks", "0");
    dm().ExecuteSQL(QStringLiteral("update tmp_plan set fin_test_work = ARRAY[1] where cid in (101, 102); "));
    EXPECT_TRUE(f->CheckTermLimitsOnSave()) << "a maximum below 1 checks nothing";
}

TEST_F(CurrDetailEdit, FinalControlFormsNameTheCountAndAtMost31Titles)
{
    // Curriculum 3 has 41 disciplines: 40 without a form of control and Тактика with an exam. The
    // heading gives the full count of 40 while the list stops at 31 titles, so the number must be
    // taken from the query and not from the list. The limit keeps the box to a size that fits the
    // screen.
    TxpCurrDetailForm *f = open(3, "3++");
    xp::testing::ModalDriver boxes;
    boxes.closeWindow();
    f->CheckFinalControlForms();
    ASSERT_EQ(boxes.seen().size(), 1);
    const QString text = boxes.seen()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Не указаны формы итогового контроля для 40 дисциплин: \r\n")))
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Дисциплина ")), 31);
    EXPECT_FALSE(text.contains(QStringLiteral("Тактика"))) << "it has an exam";
}

TEST_F(CurrDetailEdit, TheStyleEventColoursEveryRule)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeListNode *history = row(0, 102);
    // Writes cells directly, without the handlers. The style rules read several cells of a row,
    // and a commit would recompute some of them and spoil the combination being tested.
    auto put = [&](TcxTreeListNode *r, const char *c, const QVariant &v) { r->setValue(col(c)->ItemIndex(), v); };
    // "3++" hours with the teacher against two thirds of the total.
    for (const auto &[total, with, style] :
         {std::tuple{72, 48, "StyleDone"}, {72, 47, "Style23"}, {72, 49, "Style23"}, {73, 49, "StyleDone"}}) {
        put(history, "HoursWOTestCol", total);
        put(history, "cxTLwith_lecturer", with);
        put(history, "cxTLindependent_work", QVariant());
        EXPECT_EQ(styleOf(history, "cxTLwith_lecturer").toStdString(), style) << total << " " << with;
    }
    // The cells now hold 49 with the teacher and 30 of self-study, 79 of the total 73. The
    // overload wins over the two-thirds rule, under which 49 would be right.
    put(history, "cxTLindependent_work", 30);
    EXPECT_EQ(styleOf(history, "cxTLwith_lecturer"), QStringLiteral("StyleOverload"));
    // Under "3+" the recommended share plays no part; what counts is whether the hours are used
    // up. 66 + 30 = 96 is complete, and 60 + 30 = 90 falls short and stays without a colour.
    f->StandardGeneration = QStringLiteral("3+");
    put(history, "HoursWOTestCol", 96);
    put(history, "cxTLwith_lecturer", 66);
    EXPECT_EQ(styleOf(history, "cxTLwith_lecturer"), QStringLiteral("StyleDone"));
    put(history, "cxTLwith_lecturer", 60);
    EXPECT_EQ(styleOf(history, "cxTLwith_lecturer"), QStringLiteral("<none>")) << "short: no colour";
    f->StandardGeneration = QStringLiteral("3++");
    // Lesson types and terms against their sums.
    put(history, "cxTLwith_lecturer", 60);
    put(history, "cxTLindependent_work", QVariant());
    // Lesson classes are compared through ColSumStudies and terms through ColSumBySemester, both
    // against the 60 hours with the teacher. The two sums are set to the same figure so that one
    // loop covers both rules.
    for (const auto &[sum, style] : {std::tuple{61, "StyleOverload"}, {59, "StyleWork"}, {60, "StyleDone"}}) {
        put(history, "ColSumStudies", sum);
        put(history, "ColSumBySemester", sum);
        EXPECT_EQ(styleOf(history, "LTColumnUsr1").toStdString(), style) << sum;
        EXPECT_EQ(styleOf(history, "TermCol1_1").toStdString(), style) << sum;
    }
    put(history, "cxTLwith_lecturer", QVariant());
    put(history, "ColSumBySemester", 0);
    EXPECT_EQ(styleOf(history, "TermCol1_1"), QStringLiteral("StyleWork")) << "no hours with the teacher";
    // Self-study terms against the self-study of the row.
    put(history, "cxTLindependent_work", 10);
    // The figure is put in term 1 and the colour is asked for term 2. The colour depends on the
    // sum of self-study over the terms against the row's 10 hours, so the cells of that kind share
    // one colour, even an empty one.
    for (const auto &[term, style] : {std::tuple{12, "StyleOverload"}, {8, "StyleWork"}, {10, "StyleDone"}}) {
        put(history, "TermCol1_2", term);
        EXPECT_EQ(styleOf(history, "TermCol2_2").toStdString(), style) << term;
    }
    put(history, "cxTLindependent_work", QVariant());
    put(history, "TermCol1_2", QVariant());
    EXPECT_EQ(styleOf(history, "TermCol1_2"), QStringLiteral("StyleWork"));
    // Names of a discipline of two cathedras; levels, summaries, practices.
    EXPECT_EQ(styleOf(row(0, 101), "cxTLDisciplCol"), QStringLiteral("StyleCathedra"));
    EXPECT_EQ(styleOf(row(0, 101), "cxTLIndexCol"), QStringLiteral("StyleCathedra"));
    EXPECT_EQ(styleOf(history, "cxTLDisciplCol"), QStringLiteral("StyleWork"));
    EXPECT_EQ(styleOf(row(1, 10), "cxTLwith_lecturer"), QStringLiteral("StyleBlock"));
    // The style event also sets the height of the row, as a side effect of asking for a style. The
    // height can therefore be checked only after styleOf() was called for that row.
    EXPECT_EQ(f->PlanGrid->RowHeights(row(1, 10)->Row()), 20);
    EXPECT_EQ(styleOf(row(2, 11), "TermCol1_1"), QStringLiteral("StyleCycle"));
    EXPECT_EQ(styleOf(row(3, 12), "cxTLDisciplCol"), QStringLiteral("StyleGroup"));
    EXPECT_EQ(styleOf(row(4, 13), "LTColumnUsr1"), QStringLiteral("StyleModule"));
    // The summary row is not a row of the plan's tables and has no key for row(), so it is taken
    // as the last one under the root.
    TcxTreeListNode *summary = f->PlanGrid->Root()->getItem(f->PlanGrid->Root()->GetCount() - 1);
    EXPECT_EQ(styleOf(summary, "cxTLDisciplCol"), QStringLiteral("StyleSummary"));
    EXPECT_EQ(styleOf(summary, "TermCol1_1"), QStringLiteral("StyleSummary"));
    TcxTreeListNode *practice = row(0, 104);
    // The height is first set to a wrong value, so that the 40 found below must come from the
    // style event and not from the loading.
    f->PlanGrid->setRowHeights(practice->Row(), 20);
    EXPECT_EQ(styleOf(practice, "cxTLwith_lecturer"), QStringLiteral("StyleDone"));
    EXPECT_EQ(styleOf(practice, "TermCol2_1"), QStringLiteral("StyleDone"));
    EXPECT_EQ(f->PlanGrid->RowHeights(practice->Row()), 40);
    // An adjunct curriculum: the sums of studies and of self-study with the session.
    f->IsAdjunct = true;
    put(history, "cxTLwith_lecturer", 60);
    put(history, "ColSumStudies", 60);
    EXPECT_EQ(styleOf(history, "cxTLwith_lecturer"), QStringLiteral("StyleDone"));
    put(history, "ColSumStudies", 50);
    EXPECT_EQ(styleOf(history, "cxTLwith_lecturer"), QStringLiteral("Style23"));
    // One unit of the session allows 30 more hours of self-study: 10 + 30 = 40 equals the sum of
    // the terms, so the hours are distributed. It is the same rule by which the validation accepts
    // 88 for a row of 58.
    put(history, "cxTLtest", 1);
    put(history, "ColSumByPersWork", 40);
    put(history, "cxTLindependent_work", 10);
    EXPECT_EQ(styleOf(history, "cxTLindependent_work"), QStringLiteral("StyleDone"));
    // The legend.
    QStringList texts;
    // Labels without a text are the colour samples of the legend; they are skipped, and the order
    // of the remaining texts is checked as well.
    for (QLabel *l : f->pnlLegend->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            texts << l->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("Часы распределены"),
                                  QStringLiteral("Количество часов превышает доступное к распределению"),
                                  QStringLiteral("Количество часов отличается от рекомендованного"),
                                  QStringLiteral("Дисциплины, читаемые несколькими кафедрами")}));
    auto *overload = f->pnlLegend->findChild<QLabel *>(QStringLiteral("shpOverload"));
    ASSERT_NE(overload, nullptr);
    EXPECT_EQ(overload->palette().color(QPalette::Window), QColor(QStringLiteral("#F39B85")));
    // The styles paint their own backgrounds, in black text; level rows in their own face.
    const struct
    {
        const char *name, *background;
        bool bold, italic;
        int pixels;
    } looks[] = {{"StyleBlock", "#A0A0A0", true, false, 12}, {"StyleGroup", "#E1E1E1", true, true, 11},
                 {"StyleModule", "#E0C0E0", false, true, 11}, {"StyleOverload", "#F5AC9A", false, false, 0},
                 {"StyleDone", "#6DCB5C", false, false, 0},   {"StyleCathedra", "#FADAC5", false, false, 0}};
    for (const auto &l : looks) {
        const TcxStyle *s = f->cxStyleRepository1->Styles().FindByName(QString::fromLatin1(l.name));
        ASSERT_NE(s, nullptr) << l.name;
        EXPECT_EQ(xp::tcolorToQColor(s->Color(), f->palette()), QColor(QString::fromLatin1(l.background))) << l.name;
        EXPECT_EQ(xp::tcolorToQColor(s->TextColor(), f->palette()), QColor(Qt::black)) << l.name;
        EXPECT_EQ(s->Font().bold(), l.bold) << l.name;
        EXPECT_EQ(s->Font().italic(), l.italic) << l.name;
        if (l.pixels) {
            EXPECT_EQ(s->Font().pixelSize(), l.pixels) << l.name;
        }
    }
}

TEST_F(CurrDetailEdit, TheEditorOfFormsOfControlWritesThePlanBack)
{
    TxpCurrDetailForm *f = open(1, "3++");
    f->PlanGrid->SetFocusedNode(row(0, 105));
    f->PlanGrid->SetFocusedColumn(col("cxTLFinExam"));
    xp::testing::ModalDriver boxes;
    bool seenEditor = false;
    // The handler runs while the dialog is modal, inside PlanGridDblClick. If some other window
    // comes up instead, it is closed, so the test fails on seenEditor and does not hang.
    boxes.then([&](QWidget *w) {
        auto *e = qobject_cast<TxpCurrFinTestEditForm *>(w);
        if (!e) {
            w->close();
            return;
        }
        seenEditor = true;
        TcxTreeList *g = e->TestResGrid;
        EXPECT_EQ(g->Root()->GetCount(), 3);
        for (int i = 0; i < g->Root()->GetCount(); ++i)
            EXPECT_FALSE(g->Root()->getItem(i)->getValue(e->cxTLfin_exam->ItemIndex()).toBool());
        EXPECT_EQ(e->SessionVolumeColumn->Caption()->Text().toStdString(), "Объем на сессию, з.е.");
        TcxTreeListNode *third = g->Root()->getItem(2);
        // The dialog's change handlers take no arguments and work on the focused row and column.
        // Both have to be set before each call, and the value has to be in the cell already,
        // because the handler reads it from there.
        g->SetFocusedNode(third);
        g->SetFocusedColumn(e->cxTLfin_exam);
        third->setValue(e->cxTLfin_exam->ItemIndex(), true);
        e->cxTLfin_examPropertiesChange();
        g->SetFocusedColumn(e->SessionVolumeColumn);
        third->setValue(e->SessionVolumeColumn->ItemIndex(), 1.5);
        e->SessionVolumeColumnPropertiesEditValueChanged();
        // Saving closes the dialog, and PlanGridDblClick then carries the result into tmp_plan,
        // tmp_plan_terms and the row. The checks after the call therefore see the finished
        // transfer.
        e->SaveButton->click();
    });
    f->PlanGridDblClick();
    EXPECT_TRUE(seenEditor);
    EXPECT_EQ(session(QStringLiteral("select fin_exam::text from tmp_plan where cid = 105")), QStringLiteral("{3}"));
    EXPECT_EQ(cell(row(0, 105), "cxTLFinExam"), QStringLiteral("3"));
    // The query looks for two types of term rows, but only the exam's row of term 3 may hold
    // hours. The session column of the plan is then the sum over the terms, here 1.5 alone.
    EXPECT_EQ(session(QStringLiteral("select string_agg(tt_type || term_order || '=' || trim_time, ',') from "
                                     "tmp_plan_terms where cid = 105 and tt_type in ('e', 'o') and trim_time > 0")),
              QStringLiteral("e3=1.5"));
    EXPECT_EQ(cell(row(0, 105), "cxTLtest"), QStringLiteral("1.5")) << "the session is the sum of the terms";
    EXPECT_EQ(session(QStringLiteral("select test::text from tmp_plan where cid = 105")), QStringLiteral("1.5"));
    // The dialog's working table must be gone, since the next opening for another discipline would
    // otherwise meet the marks of this one.
    EXPECT_EQ(session(QStringLiteral("select count(*) from pg_tables where tablename = 'tmp_fin_tests'")),
              QStringLiteral("0"));
    EXPECT_TRUE(f->Modified);
}

TEST_F(CurrDetailEdit, TheDialogSaveClearsMarksByTheVolumeRule)
{
    open(1, "3++");
    // The four digits after a term are the marks for exam, credit, graded credit and work. Term 1
    // has two marks and no volume, so it is cleared to 0000 when the volume band is shown and a
    // volume is required. The work in term 2 needs no volume, and term 3 has a volume of 2; both
    // are kept. If the band is hidden or volumes are not required, nothing is cleared.
    const struct
    {
        bool bandShown, notRequired;
        const char *after;
    } cases[] = {{true, false, "1:0000,2:0001,3:1000"}, {true, true, "1:1100,2:0001,3:1000"},
                 {false, false, "1:1100,2:0001,3:1000"}};
    for (const auto &c : cases) {
        // The table is normally made by the plan window before it opens the dialog. Here it is
        // built by hand, and anew for each case, because the save changes the marks in it.
        dm().ExecuteSQL(QStringLiteral(
            "drop table if exists tmp_fin_tests; create temporary table tmp_fin_tests as select * from (values "
            "(1, '1', '1 семестр', 1, 1, 0, 0, 0::numeric, 0::numeric, null::integer), "
            "(2, '2', '2 семестр', 0, 0, 0, 1, 0::numeric, 0::numeric, null::integer), "
            "(3, '3', '3 семестр', 1, 0, 0, 0, 2::numeric, 0::numeric, null::integer)) v(tlid, number, name, "
            "fin_exam, fin_test, fin_test_with_grade, fin_test_work, session_volume, off_session_tests, cathedra); "));
        TxpCurrFinTestEditForm e;
        e.VolumeUnit = 2;
        e.DisciplineId = 102;
        e.VolumeNotRequired = c.notRequired;
        e.LoadGrid();
        // Visibility is changed after LoadGrid, which sets up the bands itself and could undo an
        // earlier change.
        e.TestResGrid->Bands().GetItem(3)->setVisible(c.bandShown);
        e.SaveButtonClick();
        EXPECT_EQ(session(QStringLiteral("select string_agg(tlid || ':' || fin_exam || fin_test || fin_test_with_grade "
                                         "|| fin_test_work, ',' order by tlid) from tmp_fin_tests"))
                      .toStdString(),
                  c.after)
            << c.bandShown << c.notRequired;
        EXPECT_FALSE(e.CathedraColumn->Visible()) << "one cathedra";
    }
    // The volumes exclude each other; hours mode takes whole hours up to 72.
    TxpCurrFinTestEditForm e;
    e.VolumeUnit = 1;
    e.DisciplineId = 101;
    // The working table of the last case above is still there and is read again. Its term 3 has a
    // session volume of 2, which the next step needs, so it may be dropped only at the end of the
    // test.
    e.LoadGrid();
    EXPECT_EQ(e.SessionVolumeColumn->Caption()->Text().toStdString(), "Объем на сессию, час");
    EXPECT_EQ(e.SessionVolumeColumn->Properties()->MaxValue(), 72);
    EXPECT_EQ(e.SessionVolumeColumn->DataBinding()->ValueType(), QStringLiteral("Integer"));
    EXPECT_TRUE(e.CathedraColumn->Visible()) << "two cathedras";
    TcxTreeListNode *third = e.TestResGrid->Root()->getItem(2);
    e.TestResGrid->SetFocusedNode(third);
    // Term 3 already has a session volume, so the tests outside the session are not taken: the
    // table keeps 0 although the cell was given 5.
    third->setValue(e.OffSessionTestsColumn->ItemIndex(), QStringLiteral("5"));
    e.OffSessionTestsColumnPropertiesEditValueChanged();
    EXPECT_EQ(session(QStringLiteral("select off_session_tests from tmp_fin_tests where tlid = 3")), QStringLiteral("0"));
    bool allow = true;
    // Term 2 has no exam or credit, only the work. That mark alone is enough to open the volume
    // cell, while a term without marks stays closed.
    e.TestResGrid->SetFocusedNode(e.TestResGrid->Root()->getItem(1));
    e.TestResGridEditing(e.SessionVolumeColumn, allow);
    EXPECT_TRUE(allow) << "a defence mark";
    dm().ExecuteSQL(QStringLiteral("drop table if exists tmp_fin_tests; "));
}

TEST_F(CurrDetailEdit, TermLimitsWarnPerKindAndRecomputationSkipsEmptyRows)
{
    TxpCurrDetailForm *f = open(1, "3++");
    // Three disciplines have their exam in term 2 and the array replaces what was loaded, so the
    // counts are known: 3 exams are over the limit of 2, and after one discipline is no longer
    // counted the 2 that remain are within it.
    dm().ExecuteSQL(QStringLiteral("update tmp_plan set fin_exam = ARRAY[2] where cid in (101, 102, 105); "));
    {
        xp::testing::ModalDriver boxes;
        f->CheckTermLimits();
        EXPECT_TRUE(boxes.seen().isEmpty()) << "no option, no limit";
    }
    setOption("ScheduleMaxNumExams", "2");
    {
        xp::testing::ModalDriver boxes;
        boxes.closeWindow();
        f->CheckTermLimits();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text.toStdString(),
                  "Внимание!\r\nПревышено максимальное количество экзаменов по семестрам: \r\n2\r\n");
    }
    dm().ExecuteSQL(QStringLiteral("update tmp_plan set dont_count_in_ScheduleMaxNum_checks = true where cid = 105; "));
    {
        xp::testing::ModalDriver boxes;
        f->CheckTermLimits();
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
    // Ctrl+Alt+R: only the module with a session volume is written back, without a dialog.
    f->PlanGrid->SetFocusedNode(row(0, 101));
    f->PlanGrid->SetFocusedColumn(col("cxTLDisciplCol"));
    f->Action1Execute();
    EXPECT_EQ(f->StatusBar1->currentMessage(),
              QStringLiteral("Необходимо выбрать колонку с итогами."));
    f->PlanGrid->SetFocusedNode(f->PlanGrid->Root()->getItem(0));
    f->PlanGrid->SetFocusedColumn(col("cxTLFinExam"));
    {
        xp::testing::ModalDriver boxes; // any window fails
        f->Action1Execute();
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
    // Both numbers of the message are the count of top rows, so the text shows that the run got to
    // the last one. RecomputeMode has to be off again, because while it is on the editor of the
    // forms of control does its work without showing a dialog.
    const int total = f->PlanGrid->Root()->GetCount();
    EXPECT_EQ(f->StatusBar1->currentMessage(), QStringLiteral("Перерасчёт: %1 из %1").arg(total));
    EXPECT_FALSE(f->RecomputeMode);
    EXPECT_EQ(cell(row(4, 13), "cxTLtest"), QStringLiteral("9")) << "the module's session volume";
}

TEST_F(CurrDetailEdit, DistributionDialogSumsAndItsResultTable)
{
    open(1, "3++");
    // The three items hold 10, 20 and 5, 35 together. An equal total is green and lets the dialog
    // close. With 36 an hour is left over and with 30 there are 5 too many; in both cases the
    // button leaves the dialog open.
    const struct
    {
        int total;
        const char *colour;
        bool closes;
    } cases[] = {{35, "green", true}, {36, "black", false}, {30, "red", false}};
    for (const auto &c : cases) {
        TDistributeDialogForm d;
        d.Total = c.total;
        d.SetHeader(QStringLiteral("Кафедры"));
        d.LoadItems(QStringLiteral("select * from (values (1, 'А', '10'), (2, 'Б', '20'), (3, 'В', '5')) v"));
        EXPECT_EQ(d.valTotal->property("sumColour").toString().toStdString(), c.colour) << c.total;
        d.Button1Click();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.closes) << c.total;
    }
    TDistributeDialogForm d;
    // A value that is no number counts as 0. Row 0 of the grid is not an item, so item(2, 1) is
    // the value of the second one, with id 5. The first line of the result is a row of zeros,
    // which keeps the text a valid query even if there are no items; whoever uses it has to skip
    // id 0.
    d.LoadItems(QStringLiteral("select * from (values (4, 'А', 'x'), (5, 'Б', null)) v"));
    d.valueGrid->item(2, 1)->setText(QStringLiteral("7"));
    EXPECT_EQ(d.ResultText().toStdString(), "select 0 as id, 0 as value\r\nunion select 4, 0\r\nunion select 5, 7");
    TDistributeDialogForm empty;
    empty.LoadItems(QStringLiteral("select 1, 'x', 1 where false"));
    EXPECT_EQ(empty.ResultText(), QStringLiteral("select 0 as id, 0 as value"));
    xp::testing::ModalDriver boxes;
    // Cancelling gives an empty string and not the query with the row of zeros. The caller can
    // thus tell a cancelled dialog from one confirmed without shares.
    boxes.press(QStringLiteral("Отмена"));
    EXPECT_TRUE(ExecuteDistributeDialog(QStringLiteral("Распределите часы"), QStringLiteral("Кафедры"),
                                        QStringLiteral("select 1, 'x', 1"), 1)
                    .isEmpty());
}

TEST_F(CurrDetailEdit, DistributingALessonClassAndATermAmongCathedras)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeListNode *tactics = row(0, 101);
    // Builds the reaction to the dialog. The shares are captured by value, because the handler
    // runs later, when the argument is gone. They go into the rows from 1 on, and their sum must
    // equal the hours of the cell, or the button would not close the dialog.
    auto answer = [](QStringList shares) {
        return [shares](QWidget *w) {
            auto *d = qobject_cast<TDistributeDialogForm *>(w);
            if (!d) {
                w->close();
                return;
            }
            for (int i = 0; i < shares.size(); ++i)
                d->valueGrid->item(i + 1, 1)->setText(shares[i]);
            d->Button1->click();
        };
    };
    // Lesson class 1 of the tactics: 40 hours, no shares yet; the dialog lists the two cathedras.
    f->PlanGrid->SetFocusedNode(tactics);
    f->PlanGrid->SetFocusedColumn(col("LTColumnUsr1"));
    {
        xp::testing::ModalDriver boxes;
        // 25 + 15 make the 40 hours of the cell. The dialog's order of the cathedras is not
        // assumed: the shares are sorted by size, and the smaller one must come last.
        boxes.then(answer({QStringLiteral("25"), QStringLiteral("15")}));
        f->DistributeToCathedrasClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title.toStdString(), "Распределите часы");
    }
    const QString shares =
        session(QStringLiteral("select string_agg(cathedra || '=' || units, ',' order by units desc) from "
                               "tmp_plan_types where cid = 101 and lcid = 1 and cathedra is not null"));
    EXPECT_EQ(shares.split(QLatin1Char(',')).size(), 2) << shares.toStdString();
    EXPECT_TRUE(shares.endsWith(QStringLiteral("=15"))) << shares.toStdString();
    // Term 2 of the tactics: the share of cathedra 1 changes, the other is added.
    f->PlanGrid->SetFocusedColumn(col("TermCol2_1"));
    {
        xp::testing::ModalDriver boxes;
        boxes.then(answer({QStringLiteral("30"), QStringLiteral("10")}));
        f->DistributeToCathedrasClick();
    }
    // A share of cathedra 1 was there before. Two rows with 40 hours together show that it was
    // updated; added once more beside the old one, it would give three rows or a greater sum.
    EXPECT_EQ(session(QStringLiteral("select count(*) || '/' || sum(trim_time) from tmp_plan_terms where cid = 101 and "
                                     "tlid = 2 and tt_type = 't' and cathedra is not null")),
              QStringLiteral("2/40"));
    // One cathedra: nothing to distribute.
    f->PlanGrid->SetFocusedNode(row(0, 102));
    xp::testing::ModalDriver boxes; // any window fails
    f->DistributeToCathedrasClick();
    EXPECT_TRUE(boxes.seen().isEmpty());
}

} // namespace

namespace {

TEST_F(CurrDetailEdit, TheGridEventsReachTheHandlers)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeList *g = f->PlanGrid;
    // The other tests call the form's methods directly and would pass even if the grid were not
    // connected to them. Here the number columns must have the validation attached and the name
    // column must not.
    for (const char *name : {"cxTLwith_lecturer", "cxTLind_with_lecturer", "cxTCertificate_Test", "LTColumnUsr1",
                             "TermCol1_1", "TermCol3_2"})
        EXPECT_TRUE(bool(col(name)->Properties()->OnValidate())) << name;
    EXPECT_FALSE(bool(col("cxTLDisciplCol")->Properties()->OnValidate()));
    // The commit order of the grid: validation, the hook, the store, the edited event.
    TcxTreeListNode *history = row(0, 102);
    g->SetFocusedNode(history);
    g->SetFocusedColumn(col("LTColumnUsr1"));
    QVariant value = QStringLiteral("35");
    QString text;
    bool error = false;
    // The events are called through the grid's own properties in the order in which the grid fires
    // them. The value 35 goes through the steps as one variable, since the validation may change
    // it before it is stored. With the 40 of Тактика the group comes to 75.
    col("LTColumnUsr1")->Properties()->OnValidate()(col("LTColumnUsr1"), nullptr, value, text, error);
    EXPECT_FALSE(error);
    g->OnBeforeSetValue()(g, history, col("LTColumnUsr1"), value);
    history->setValue(col("LTColumnUsr1")->ItemIndex(), value);
    g->OnEdited()(g, col("LTColumnUsr1"));
    EXPECT_EQ(cell(row(3, 12), "LTColumnUsr1"), QStringLiteral("75"));
    EXPECT_EQ(session(QStringLiteral("select units::text from tmp_plan_types where cid = 102 and lcid = 1 and cathedra "
                                     "is null")),
              QStringLiteral("35"));
    bool allow = true;
    g->SetFocusedNode(row(3, 12));
    g->OnEditing()(g, col("LTColumnUsr1"), allow);
    EXPECT_FALSE(allow);
    TcxStyle *style = nullptr;
    g->Styles()->OnGetContentStyle()(g, col("cxTLDisciplCol"), row(0, 101), style);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->Name(), QStringLiteral("StyleCathedra"));
}

} // namespace

namespace {

TEST_F(CurrDetailEdit, IntensityAndLecturerHoursFollowTheSession)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeListNode *r = row(0, 105);
    auto put = [&](const char *c, const QVariant &v) { r->setValue(col(c)->ItemIndex(), v); };
    // Mode 2 takes the session in units: 2 - 1.5 = 0.5 unit is 18 hours, two thirds of which are
    // 12 and the rest 6. Mode 1 takes it in hours: 72 - 1.5 gives 70, shared as 47 and 23. Block
    // types 2 and 5 keep the 72 hours and get no self-study; type 5 puts 18 hours with the
    // teacher. Without a session the 72 hours split into 48 and 24.
    const struct
    {
        int mode, blockType;
        double session;
        const char *intensity, *all, *with, *self;
    } cases[] = {{2, 0, 1.5, "0.5", "18", "12", "6"},   {1, 0, 1.5, "0.5", "70", "47", "23"},
                 {2, 2, 1.5, "0.5", "72", "", ""},     {2, 5, 1.5, "0.5", "72", "18", ""},
                 {2, 0, 0, "2", "72", "48", "24"}};
    for (const auto &c : cases) {
        // The recalculation overwrites the cells it starts from, so each case fills the row
        // completely. The session of 0 is put as an empty cell, as it is in the grid.
        f->HoursMode = c.mode;
        put("BlockTypeCol", c.blockType);
        put("cxTLIntensityColFull", 2);
        put("cxAllHoursPlanCol", 72);
        put("ExtraHoursCol", 0);
        put("cxTLtest", c.session == 0 ? QVariant() : QVariant(c.session));
        put("cxTLwith_lecturer", QVariant());
        put("cxTLindependent_work", QVariant());
        put("cxTLinterm_test", QVariant());
        f->RecalcIntensity(r);
        EXPECT_EQ(cell(r, "cxTLIntensityCol").toStdString(), c.intensity) << c.mode << " " << c.blockType;
        EXPECT_EQ(cell(r, "cxTLAllHours").toStdString(), c.all) << c.mode << " " << c.blockType;
        EXPECT_EQ(cell(r, "cxTLwith_lecturer").toStdString(), c.with) << c.mode << " " << c.blockType;
        EXPECT_EQ(cell(r, "cxTLindependent_work").toStdString(), c.self) << c.mode << " " << c.blockType;
    }
    // Element 0 belongs to term 1, so the values of elements 0 and 2 appear under 1 and 3. Empty
    // elements get no branch and fall to the else. The branch for -1 is there from the start, so
    // the expression stays valid SQL even if no term has a value.
    std::array<QVariant, 17> values{};
    values[0] = 1.5;
    values[2] = 3;
    EXPECT_EQ(TxpCurrDetailForm::TermCaseExpression(values, QStringLiteral("numeric")).toStdString(),
              "case number::integer \r\n when -1 then null\r\n  when 1 then 1.5 \r\n  when 3 then 3 \r\n else null "
              "end::numeric");
    EXPECT_EQ(TxpCurrDetailForm::SumOfTermArray(values), 4.5);
    // The arguments are the kind, the maximum, the term and its title; kind 2 counts the works.
    // The comparison sits in HAVING, so the query returns a row only for a term over the maximum,
    // and an empty result means that the limit is kept.
    EXPECT_EQ(TxpCurrDetailForm::BuildTermLimitQuery(2, 1, 7, QStringLiteral("3")).toStdString(),
              "SELECT COUNT(tab2.val1) as vals, '3' as trname \r\nFROM (SELECT 1 as val1 FROM tmp_plan\tWHERE (7 in "
              "(SELECT unnest(fin_test_work :: integer[])))\t\tand (not dont_count_in_ScheduleMaxNum_checks)\r\n) tab2 "
              "HAVING COUNT(tab2.val1) > 1\r\n");
}

TEST_F(CurrDetailEdit, AReadOnlyEditorOfFormsOfControlOnlyShows)
{
    open(1, "3++");
    dm().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_fin_tests; create temporary table tmp_fin_tests as select 1 as tlid, '1'::text as "
        "number, '1 семестр'::text as name, 0 as fin_exam, 0 as fin_test, 0 as fin_test_with_grade, 0 as "
        "fin_test_work, 0::numeric as session_volume, 0::numeric as off_session_tests, null::integer as cathedra; "));
    TxpCurrFinTestEditForm e;
    // The parameter has to be set before LoadGrid and FormShow, which arrange the dialog according
    // to it. A ticked flag is shown in bold at both the box and its label, so that it is noticed.
    e.setParam(QStringLiteral("readonly"), 1);
    e.DontCount = true;
    e.LoadGrid();
    e.FormShow();
    EXPECT_TRUE(e.SaveButton->isHidden());
    EXPECT_FALSE(e.TestResGrid->OptionsData().contains(TcxTreeDataOption::tlEditing));
    EXPECT_TRUE(e.chkDontCount->isChecked());
    EXPECT_TRUE(e.chkDontCount->font().bold());
    EXPECT_TRUE(e.lblDontCount->font().bold());
    // No mark: no volumes or cathedra to edit.
    e.TestResGrid->SetFocusedNode(e.TestResGrid->Root()->getItem(0));
    bool allow = true;
    e.TestResGridEditing(e.CathedraColumn, allow);
    EXPECT_FALSE(allow);
    QString text = QStringLiteral("0");
    e.TColumnCollection6GetDisplayText(e.SessionVolumeColumn, e.TestResGrid->Root()->getItem(0), text);
    EXPECT_TRUE(text.isEmpty());
    dm().ExecuteSQL(QStringLiteral("drop table if exists tmp_fin_tests; "));
}

} // namespace

namespace {

TEST_F(CurrDetailEdit, AdjunctSessionTestsAndCertificationMoveTheSumOfStudies)
{
    TxpCurrDetailForm *f = open(1, "3++");
    f->IsAdjunct = true;
    f->LoadPlan();
    TcxTreeListNode *history = row(0, 102);
    ASSERT_EQ(cell(history, "LTColumnUsr1"), QStringLiteral("30"));
    // For an adjunct the tests and the certification count as studies: 30 hours of lesson class 1
    // and 4 make 34, and 2 more make 36. The sum has to follow at once, since the colours and
    // limits of the row are taken from it.
    commit(history, "cxTLinterm_test", QStringLiteral("4"));
    EXPECT_EQ(session(QStringLiteral("select interm_test::text from tmp_plan where cid = 102")), QStringLiteral("4"));
    EXPECT_EQ(cell(history, "ColSumStudies"), QStringLiteral("34"));
    commit(history, "cxTCertificate_Test", QStringLiteral("2"));
    EXPECT_EQ(session(QStringLiteral("select certificate_test::text from tmp_plan where cid = 102")), QStringLiteral("2"));
    EXPECT_EQ(cell(history, "ColSumStudies"), QStringLiteral("36"));
    // A row whose sum comes to 0 shows it empty.
    TcxTreeListNode *signal = row(0, 105);
    commit(signal, "cxTCertificate_Test", QStringLiteral("3"));
    EXPECT_EQ(cell(signal, "ColSumStudies"), QStringLiteral("3"));
    commit(signal, "cxTCertificate_Test", QStringLiteral("0"));
    EXPECT_EQ(cell(signal, "ColSumStudies"), QString());
    EXPECT_EQ(session(QStringLiteral("select coalesce(certificate_test::text, 'NULL') from tmp_plan where cid = 105")),
              QStringLiteral("NULL"));
    // Not an adjunct curriculum: the term tests write their column only.
    f->IsAdjunct = false;
    commit(history, "cxTLinterm_test", QStringLiteral("5"));
    EXPECT_EQ(session(QStringLiteral("select interm_test::text from tmp_plan where cid = 102")), QStringLiteral("5"));
    EXPECT_EQ(cell(history, "ColSumStudies"), QStringLiteral("36"));
}

TEST_F(CurrDetailEdit, IndependentWorkOfAPracticeAndInWholeHours)
{
    TxpCurrDetailForm *f = open(1, "3++");
    auto put = [&](TcxTreeListNode *r, const char *c, const QVariant &v) { r->setValue(col(c)->ItemIndex(), v); };
    // A practice: its demanded 54 hours less those with the teacher and the term tests.
    TcxTreeListNode *practice = row(0, 104);
    f->PlanGrid->SetFocusedNode(practice);
    // The cells are written without handlers and the function reads them from the focused row: 54
    // - 20.25 - 1.5 = 32.25. With 52.5 nothing is left, and the result is an empty text and not
    // "0", like other empty cells of the plan.
    put(practice, "cxTLwith_lecturer", 20.25);
    put(practice, "cxTLinterm_test", 1.5);
    EXPECT_EQ(f->ComputeIndependentWork(), QStringLiteral("32.25"));
    put(practice, "cxTLwith_lecturer", 52.5);
    EXPECT_EQ(f->ComputeIndependentWork(), QString()) << "0 is empty";
    // Other rows by generation and hours mode.
    TcxTreeListNode *history = row(0, 102);
    f->PlanGrid->SetFocusedNode(history);
    const struct
    {
        const char *generation;
        int mode;
        QVariant with;
        const char *expected;
    } cases[] = {
        {"2", 2, 40, "30"},        // whole hours: 72 - 40 - 2
        {"2", 2, 70, ""},          // 0 is empty
        {"2", 3, 40.5, "31.5"},    // hours mode 3: 72 - 40.5, the tests left out
        {"3+", 2, 40.25, "31.75"}, // "3+": the same
        {"3++", 2, 40.25, "29.75"} // "3++": the tests too
    };
    // The total is put back to 72 for each case, so the results differ only by the generation, the
    // mode and the hours with the teacher. The fractions matter: in the cases with 40.25 and 40.5
    // a rounding would show at once.
    for (const auto &c : cases) {
        f->StandardGeneration = QString::fromLatin1(c.generation);
        f->HoursMode = c.mode;
        put(history, "cxTLAllHours", 72);
        put(history, "cxTLwith_lecturer", c.with);
        put(history, "cxTLinterm_test", 2);
        EXPECT_EQ(f->ComputeIndependentWork().toStdString(), c.expected) << c.generation << " " << c.mode;
    }
}

TEST_F(CurrDetailEdit, ALevelRowIsTwentyPixelsHighPerFortyCharactersOfItsName)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeListNode *group = row(3, 12);
    // The height is 20 times one more than the whole part of the length divided by 40: 39
    // characters give 20, 40 give 40, and 85 give 2 + 1 lines, 60. An empty name still has one
    // line. The row must be asked for its style first, since that event sets the height.
    for (const auto &[chars, height] : {std::pair{0, 20}, {39, 20}, {40, 40}, {85, 60}}) {
        group->setValue(col("cxTLDisciplCol")->ItemIndex(), QString(chars, QChar(0x044F)));
        EXPECT_EQ(styleOf(group, "cxTLDisciplCol"), QStringLiteral("StyleGroup"));
        EXPECT_EQ(f->PlanGrid->RowHeights(group->Row()), height) << chars;
    }
}

TEST_F(CurrDetailEdit, NothingToDistributeWithoutHours)
{
    TxpCurrDetailForm *f = open(1, "3++");
    f->PlanGrid->SetFocusedNode(row(0, 101));
    dm().ExecuteSQL(QStringLiteral("update tmp_plan_types set units = 0 where cid = 101 and lcid = 1 and cathedra is null; "));
    // Two ways of having no hours: a class whose total is 0 in the table, and a term without
    // hours. The cell on the screen still shows the old 40 for the class, so the decision is made
    // from the temporary table.
    for (const char *column : {"LTColumnUsr1", "TermCol3_1"}) {
        f->PlanGrid->SetFocusedColumn(col(column));
        xp::testing::ModalDriver boxes; // any window fails
        f->DistributeToCathedrasClick();
        EXPECT_TRUE(boxes.seen().isEmpty()) << column;
    }
    // With hours the same cell asks.
    dm().ExecuteSQL(QStringLiteral("update tmp_plan_types set units = 40 where cid = 101 and lcid = 1 and cathedra is null; "));
    f->PlanGrid->SetFocusedColumn(col("LTColumnUsr1"));
    xp::testing::ModalDriver boxes;
    boxes.closeWindow();
    f->DistributeToCathedrasClick();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title.toStdString(), "Распределите часы");
}

TEST_F(CurrDetailEdit, TheNotCountedFlagOfTheEditorReachesThePlanAndIsSaved)
{
    TxpCurrDetailForm *f = open(1, "3++");
    commit(row(0, 105), "cxTLwith_lecturer", QStringLiteral("30"));
    f->PlanGrid->SetFocusedNode(row(0, 105));
    f->PlanGrid->SetFocusedColumn(col("cxTLFinExam"));
    // NULL is turned into a word, so a flag that was lost can be told apart from one that is
    // false.
    const QString flag =
        QStringLiteral("select coalesce(dont_count_in_ScheduleMaxNum_checks::text, 'NULL') from tmp_plan where cid = 105");
    ASSERT_EQ(session(flag), QStringLiteral("false"));
    // Tick and Save are captured by value, because the handler is called later, when the dialog is
    // up. The flag is set in both cases, and only the button decides whether it counts.
    auto answer = [](bool Tick, bool Save) {
        return [Tick, Save](QWidget *w) {
            auto *e = qobject_cast<TxpCurrFinTestEditForm *>(w);
            if (!e) {
                w->close();
                return;
            }
            e->chkDontCount->setChecked(Tick);
            (Save ? e->SaveButton : e->CloseButton)->click();
        };
    };
    {
        xp::testing::ModalDriver boxes;
        boxes.then(answer(true, true));
        f->PlanGridDblClick();
        ASSERT_EQ(boxes.seen().size(), 1);
    }
    EXPECT_EQ(session(flag), QStringLiteral("true"));
    {
        xp::testing::ModalDriver boxes;
        // The box is unticked and the dialog closed without saving. The plan must keep true; a
        // flag written at the tick itself would show here as false.
        boxes.then(answer(false, false));
        f->PlanGridDblClick();
    }
    EXPECT_EQ(session(flag), QStringLiteral("true")) << "\"Закрыть\" writes nothing back";
    {
        xp::testing::ModalDriver boxes; // the progress window only
        boxes.passBusyWindows();
        f->OkButtonClick();
    }
    EXPECT_EQ(scalar(QStringLiteral("select dont_count_in_ScheduleMaxNum_checks::text from curriculum_detail where "
                                    "idcurriculum = 1 and cid = 105")),
              QStringLiteral("true"));
}

TEST_F(CurrDetailEdit, TermLimitsNameTheCreditsAndWorksUnderTheirHeadings)
{
    TxpCurrDetailForm *f = open(1, "3++");
    // Credits and graded credits count together, so term 2 has 2 of them from two disciplines.
    // Terms 1 and 3 have 2 works each. A limit of 1 is broken by both kinds and a limit of 2 by
    // neither.
    dm().ExecuteSQL(QStringLiteral("update tmp_plan set fin_test = ARRAY[2] where cid = 101; "
                                   "update tmp_plan set fin_test_with_grade = ARRAY[2] where cid = 102; "
                                   "update tmp_plan set fin_test_work = ARRAY[1, 3] where cid in (101, 102); "));
    const QString exams = QStringLiteral("Превышено максимальное количество экзаменов по семестрам: \r\n");
    const QString credits = QStringLiteral("Превышено максимальное количество зачётов по семестрам: \r\n");
    const QString works = QStringLiteral("Превышено максимальное количество курсовых работ по семестрам: \r\n");
    const struct
    {
        const char *exams, *credits, *works;
        QString text;
    } cases[] = {
        {nullptr, "1", nullptr, QStringLiteral("Внимание!\r\n") + credits + QStringLiteral("2")},
        {nullptr, nullptr, "1", QStringLiteral("Внимание!\r\n") + works + QStringLiteral("1, 3")},
        {nullptr, "2", "2", QString()}, // within both limits
        // 0 is a limit here: the exam of the tactics in term 2 is over it.
        {"0", "1", "1", QStringLiteral("Внимание!\r\n") + exams + QStringLiteral("2\r\n") + credits + QStringLiteral("2") +
                            works + QStringLiteral("1, 3")},
    };
    for (const auto &c : cases) {
        // setOption() inserts rows, so the limits of the previous case have to go first. A null
        // entry in the table means that the option is absent, which is different from "0".
        dm().ExecuteSQL(QStringLiteral("delete from options where name like 'ScheduleMaxNum%'; "));
        if (c.exams)
            setOption("ScheduleMaxNumExams", c.exams);
        if (c.credits)
            setOption("ScheduleMaxNumCredits", c.credits);
        if (c.works)
            setOption("ScheduleMaxNumWorks", c.works);
        xp::testing::ModalDriver boxes;
        // A window is prepared for only when one is expected. In the case within the limits an
        // unexpected box is then a failure and is not closed silently.
        if (!c.text.isEmpty())
            boxes.closeWindow();
        f->CheckTermLimits();
        if (c.text.isEmpty()) {
            EXPECT_TRUE(boxes.seen().isEmpty());
        } else {
            ASSERT_EQ(boxes.seen().size(), 1);
            EXPECT_EQ(boxes.seen()[0].text.toStdString(), c.text.toStdString());
        }
    }
}

TEST_F(CurrDetailEdit, TheWorksLimitRefusesTheSaveWithTheTermNames)
{
    TxpCurrDetailForm *f = open(1, "3++");
    commit(row(0, 105), "cxTLwith_lecturer", QStringLiteral("30"));
    // Term 1 gets 2 works and term 3 gets 3. A limit of 2 is broken by term 3 alone, and a limit
    // of 1 by both, whose titles are then joined by a comma. The credit limit is set as well but
    // is not exceeded, so the message must come from the works.
    dm().ExecuteSQL(QStringLiteral("update tmp_plan set fin_test_work = ARRAY[1, 3] where cid in (101, 102); "
                                   "update tmp_plan set fin_test_work = ARRAY[3] where cid = 105; "));
    setOption("ScheduleMaxNumCredits", "3");
    setOption("ScheduleMaxNumWorks", "2");
    {
        xp::testing::ModalDriver boxes;
        boxes.closeWindow();
        f->OkButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text.toStdString(),
                  "Превышено количество курсовых работ (проектов, задач) в следующих семестрах: 3 семестр");
    }
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_detail where idcurriculum = 1 and cid = 105")),
              QStringLiteral("0"));
    // The old limit has to be deleted before the new one is inserted, or two rows of the same name
    // would stand in the table.
    dm().ExecuteSQL(QStringLiteral("delete from options where name = 'ScheduleMaxNumWorks'; "));
    setOption("ScheduleMaxNumWorks", "1");
    {
        xp::testing::ModalDriver boxes;
        boxes.closeWindow();
        EXPECT_FALSE(f->CheckTermLimitsOnSave());
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text.toStdString(),
                  "Превышено количество курсовых работ (проектов, задач) в следующих семестрах: 1 семестр, 3 семестр");
    }
    // With Тактика and the new discipline not counted, История is left with one work in each of
    // the two terms, which is within the limit of 1.
    dm().ExecuteSQL(QStringLiteral("delete from options where name = 'ScheduleMaxNumWorks'; "
                                   "update tmp_plan set dont_count_in_ScheduleMaxNum_checks = true where cid in (101, 105); "));
    setOption("ScheduleMaxNumWorks", "1");
    EXPECT_TRUE(f->CheckTermLimitsOnSave()) << "rows not counted are left out";
}

TEST_F(CurrDetailEdit, RecomputationStopsWhenTheWindowClosesAndDoesNotRunTwice)
{
    TxpCurrDetailForm *f = open(1, "3++");
    f->show();
    f->PlanGrid->SetFocusedNode(f->PlanGrid->Root()->getItem(0));
    f->PlanGrid->SetFocusedColumn(col("cxTLFinExam"));
    const int total = f->PlanGrid->Root()->GetCount();
    // The run is stopped after the first row. With fewer rows the stop could not be told from a
    // run that came to its end.
    ASSERT_GT(total, 2);
    QString statusInside;
    bool recomputingInside = false;
    // The first pending event of the loop: a second Ctrl+Alt+R, then the window is closed.
    QTimer::singleShot(0, f, [&] {
        // The loop handles pending events between the rows, and this call comes from there, while
        // the first run is still on its first row. The second run has to return at once; if it
        // ran, the status would show another number and RecomputeMode would be off when it came
        // back.
        f->Action1Execute();
        statusInside = f->StatusBar1->currentMessage();
        recomputingInside = f->RecomputeMode;
        // The recomputation may have marked the plan as changed. Without this line the close would
        // ask whether to save, and that question would be a window the driver does not expect.
        f->Modified = false;
        f->close();
    });
    {
        xp::testing::ModalDriver boxes; // any window fails
        f->Action1Execute();
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
    EXPECT_EQ(statusInside, QStringLiteral("Перерасчёт: 1 из %1").arg(total)) << "the second run did nothing";
    EXPECT_TRUE(recomputingInside);
    // The outer run notices the close and stops where it was, so the text still says row 1. It
    // must switch RecomputeMode off on this way out too, not just after the last row.
    EXPECT_EQ(f->StatusBar1->currentMessage(), QStringLiteral("Перерасчёт: 1 из %1").arg(total)) << "stopped after the close";
    EXPECT_FALSE(f->RecomputeMode);
    EXPECT_FALSE(f->isVisible());
    // Open again, it runs to the end.
    f->SetModalResult(mrNone);
    f->Action1Execute();
    EXPECT_EQ(f->StatusBar1->currentMessage(), QStringLiteral("Перерасчёт: %1 из %1").arg(total));
}

TEST_F(CurrDetailEdit, TheSessionVolumeTakesCreditFractionsUpToTwelve)
{
    open(1, "3++");
    dm().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_fin_tests; create temporary table tmp_fin_tests as select 1 as tlid, '1'::text as "
        "number, '1 семестр'::text as name, 1 as fin_exam, 0 as fin_test, 0 as fin_test_with_grade, 0 as "
        "fin_test_work, 0::numeric as session_volume, 0::numeric as off_session_tests, null::integer as cathedra; "));
    TxpCurrFinTestEditForm e;
    // In mode 2 the volume is entered in credit units, so the column takes fractions up to 12. In
    // mode 1 it takes whole hours up to 72. The mode has to be set before LoadGrid, which gives
    // the column its type, limit and caption.
    e.VolumeUnit = 2;
    e.DisciplineId = 101;
    e.LoadGrid();
    EXPECT_EQ(e.SessionVolumeColumn->Caption()->Text().toStdString(), "Объем на сессию, з.е.");
    EXPECT_EQ(e.SessionVolumeColumn->Properties()->MaxValue(), 12);
    EXPECT_EQ(e.SessionVolumeColumn->DataBinding()->ValueType(), QStringLiteral("Float"));
    // A fraction is written as it is.
    TcxTreeListNode *first = e.TestResGrid->Root()->getItem(0);
    e.TestResGrid->SetFocusedNode(first);
    // The column is not focused here, only the row, since this handler belongs to one column. The
    // value 1.25 must reach the table unrounded: a rounding to halves or tenths would change the
    // hours computed from it.
    first->setValue(e.SessionVolumeColumn->ItemIndex(), 1.25);
    e.SessionVolumeColumnPropertiesEditValueChanged();
    EXPECT_EQ(session(QStringLiteral("select session_volume::text from tmp_fin_tests where tlid = 1")), QStringLiteral("1.25"));
    dm().ExecuteSQL(QStringLiteral("drop table if exists tmp_fin_tests; "));
}

} // namespace
