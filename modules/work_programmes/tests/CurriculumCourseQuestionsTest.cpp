// The current-control questions of the work-programme editor against the
// real data service: the grid rebuilt from the stored links and the pending
// changes, the pickers, the results, and the save as one unit.
#include "CurriculumCourseLinksFixture.h"
#include "QStringPrintTo.h"

#include "TestModuleShell.h"
#include "cxTreeList.h"
#include "varcellunit.h"
#include "xpDataModuleUnit.h"

#include <QPushButton>
#include <QTabWidget>

namespace {

using course_links_test::CourseLinksTest;

// Each test drives the form through its own buttons and then compares two views: grid() for what
// the user sees, pending changes included, and stored() for what the database holds. The two use
// different numbers for the same link: the grid shows the link's key, 2631, while stored() shows
// the question's, 2601.
class CurriculumCourseQuestions : public CourseLinksTest
{
protected:
    // Opens the programme with the questions tab in front. A null from open() is passed on, so
    // every test checks the pointer before using it.
    TxpCurriculumCourseEditForm *openControl(qint32 Key = 2550)
    {
        TxpCurriculumCourseEditForm *f = open(Key);
        if (f)
            f->PageControl1->setCurrentWidget(f->PageControl);
        return f;
    }
    // "key|question|type|code|result|type code|competence row|indicator row" per row.
    QStringList grid() const
    {
        // Only top-level nodes are read, one per result, or a single one for a question without
        // results. Such a row has empty texts, type code -1 and zeros for both row keys, as in
        // "2632|Марш||||-1|0|0".
        QStringList l;
        TcxTreeList *g = m_form->QuestionsGrid;
        for (int i = 0; i < g->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = g->Root()->getItem(i);
            const auto v = [&](TxpCurriculumCourseEditForm::TQuestionColumnRole Role) {
                return n->getValue(m_form->qcol(Role)).toString();
            };
            // The name column holds a cell object, not plain text, so it is unwrapped first; a row
            // without one shows up as "<no cell>" instead of crashing the test.
            const TCellData *cell = VarToCellData(n->getValue(m_form->qcol(TxpCurriculumCourseEditForm::qNameCol)));
            l << QStringList({v(TxpCurriculumCourseEditForm::qCCEQIDCol), cell ? cell->GetText() : QStringLiteral("<no cell>"),
                              v(TxpCurriculumCourseEditForm::qResultTypeCol), v(TxpCurriculumCourseEditForm::qCodeCol),
                              v(TxpCurriculumCourseEditForm::qResultsCol), v(TxpCurriculumCourseEditForm::qResultTypeIntCol),
                              v(TxpCurriculumCourseEditForm::qCompetCodeIDCol), v(TxpCurriculumCourseEditForm::qIndicCodeIDCol)})
                     .join(u'|');
        }
        return l;
    }
    // The question buttons work on the focused row, so this comes before each of them. The index
    // counts result rows, not questions, and shifts with every added or removed result; work it
    // out anew after each change.
    TcxTreeListNode *focusRow(int Index)
    {
        TcxTreeListNode *n = m_form->QuestionsGrid->Root()->getItem(Index);
        m_form->QuestionsGrid->SetFocusedNode(n);
        return n;
    }
    // The stored links of programme 2550 with their results, "question:type/ccc/cci,...".
    QString stored(qint32 Programme = 2550)
    {
        // The left join keeps links without results, which come out as "2602:". concat_ws skips
        // nulls, so "0/2611" is a competence result with no indicator and "2/2612" an indicator
        // result with no competence; a zero written in place of a null would show as an extra
        // part. Grouping is by link, so a question linked twice would appear twice.
        return scalar(QStringLiteral("SELECT string_agg(l, ' ' ORDER BY l) FROM (SELECT cceq.id_question || ':' || coalesce(string_agg("
                                     "concat_ws('/', r.result_type, r.compet_code_id, r.indic_code_id), ',' ORDER BY r.result_type, "
                                     "r.compet_code_id, r.indic_code_id), '') AS l FROM curriculum_course_enroll_questions cceq "
                                     "LEFT JOIN curriculum_course_question_results r ON r.id_cc_question = cceq.id "
                                     "WHERE cceq.id_curriculum_course = %1 GROUP BY cceq.id) s")
                          .arg(Programme));
    }
};

// Covers the untouched state: link 2631 has two results and so two rows, link 2632 has none and
// still gets one.
TEST_F(CurriculumCourseQuestions, TheGridShowsTheStoredLinksWithOneMergedQuestionCell)
{
    TxpCurriculumCourseEditForm *f = openControl();
    ASSERT_TRUE(f);
    EXPECT_EQ(grid(), QStringList({"2631|Виды боя|Знать|ОК-1|Знает бой|0|2611|0", "2631|Виды боя|Владеть|ОК-1.1|Владеет индикатором|2|0|2612",
                                   "2632|Марш||||-1|0|0"}));
    TcxTreeList *g = f->QuestionsGrid;
    const int name = f->qcol(TxpCurriculumCourseEditForm::qNameCol);
    // Pointers are compared, not texts: rows of one question must share the very same cell object,
    // and the next question must have its own.
    EXPECT_EQ(VarToCellData(g->Root()->getItem(0)->getValue(name)), VarToCellData(g->Root()->getItem(1)->getValue(name)));
    EXPECT_NE(VarToCellData(g->Root()->getItem(1)->getValue(name)), VarToCellData(g->Root()->getItem(2)->getValue(name)));
    // The column captions and the buttons.
    QStringList captions;
    for (int c = 0; c < g->GetColumnCount(); ++c)
        if (g->Columns().GetColumn(c)->Visible())
            captions << g->Columns().GetColumn(c)->Caption()->Text();
    EXPECT_EQ(captions, QStringList({"Вопрос", "Результаты обучения", "Код компетенции/индикатора", "Тип результата"}));
    EXPECT_EQ(f->btnQuestionsCreate->text(), QStringLiteral("Добавить новый"));
    EXPECT_EQ(f->btnQuestionsAdd->text(), QStringLiteral("Выбрать из существующих"));
    EXPECT_EQ(f->btnQuestionsDel->text(), QStringLiteral("Отвязать"));
    EXPECT_EQ(f->btnQuestionResultDel->text(), QStringLiteral("Отвязать результат"));
    EXPECT_FALSE(f->btnQuestionsBrowse->isVisible());
}

// Walks one form through a chain of changes, each step relying on the rows left by the one before.
// The database is read just before the save to prove that nothing was written early, and again
// after it.
TEST_F(CurriculumCourseQuestions, PendingChangesRebuildTheGridAndAreWrittenByTheSave)
{
    TxpCurriculumCourseEditForm *f = openControl();
    ASSERT_TRUE(f);
    QStringList columns;
    // Linked questions and those of other disciplines are not offered.
    EXPECT_EQ(pick([f] { f->btnQuestionsAdd->click(); }, QStringLiteral("2603,2604"), &columns),
              QStringList({"2603|Оборона", "2604|Разведка"}));
    EXPECT_EQ(columns, QStringList({"Вопрос"}));
    // Picking questions changes the state of the tab, but the grid itself is not listed among the
    // changed controls.
    EXPECT_EQ(f->PageState(f->PageControl), 2);
    EXPECT_FALSE(f->ChangedControls.contains(QStringLiteral("QuestionsGrid")));
    // Pending links have no database key yet and get negative ones, counted down from -1. Dropping
    // -1 later does not renumber -2.
    EXPECT_EQ(grid().mid(3), QStringList({"-1|Оборона||||-1|0|0", "-2|Разведка||||-1|0|0"}));

    // Unlinking: a pending addition is dropped, a stored link waits for the save.
    focusRow(3);
    f->btnQuestionsDel->click();
    // Row 3 was the pending "Оборона"; row 2 is the stored link 2632. Removing the higher row
    // first leaves the lower index valid.
    focusRow(2);
    f->btnQuestionsDel->click();
    EXPECT_EQ(grid(), QStringList({"2631|Виды боя|Знать|ОК-1|Знает бой|0|2611|0", "2631|Виды боя|Владеть|ОК-1.1|Владеет индикатором|2|0|2612",
                                   "-2|Разведка||||-1|0|0"}));
    // The unlinked question is still linked in the database: not offered again.
    EXPECT_EQ(pick([f] { f->btnQuestionsAdd->click(); }, QString()), QStringList({"2603|Оборона"}));

    // Results of the new question: the programme's non-empty results.
    focusRow(2);
    columns.clear();
    // Unlike the question picker, which is answered with question keys, this one is answered with
    // positions in the offered list. They are counted after filtering: "Знает индикатор" is 2 here
    // and 1 for the stored question below.
    EXPECT_EQ(pick([f] { f->btnQuestionResultAdd->click(); }, QStringLiteral("1,5"), &columns),
              QStringList({"1|Знать|ОК-1|Знает бой", "2|Знать|ОК-1.1|Знает индикатор", "3|Уметь|ОК-1|Умеет вести бой",
                           "4|Владеть|ОК-1|Владеет боем", "5|Владеть|ОК-1.1|Владеет индикатором"}));
    EXPECT_EQ(columns, QStringList({"Тип результата", "Код компетенции/индикатора", "Результат обучения"}));
    // A stored question's results: the attached ones are left out; the
    // pending list starts from the stored rows.
    focusRow(0);
    EXPECT_EQ(pick([f] { f->btnQuestionResultAdd->click(); }, QStringLiteral("2")),
              QStringList({"1|Знать|ОК-1.1|Знает индикатор", "2|Уметь|ОК-1|Умеет вести бой", "3|Владеть|ОК-1|Владеет боем"}));
    // The added result goes to the end of its question's rows, so type 1 stands after type 2;
    // stored() sorts by type and does not show this order.
    EXPECT_EQ(grid().mid(0, 3), QStringList({"2631|Виды боя|Знать|ОК-1|Знает бой|0|2611|0",
                                             "2631|Виды боя|Владеть|ОК-1.1|Владеет индикатором|2|0|2612",
                                             "2631|Виды боя|Уметь|ОК-1|Умеет вести бой|1|2611|0"}));
    // An empty answer picks nothing and just reads the list: the result added a moment ago is no
    // longer offered, although it is not stored yet.
    focusRow(0);
    EXPECT_EQ(pick([f] { f->btnQuestionResultAdd->click(); }, QString()),
              QStringList({"1|Знать|ОК-1.1|Знает индикатор", "2|Владеть|ОК-1|Владеет боем"}));
    // Unlinking a result takes it out of the pending list only.
    focusRow(1);
    f->btnQuestionResultDel->click();
    EXPECT_EQ(grid(), QStringList({"2631|Виды боя|Знать|ОК-1|Знает бой|0|2611|0", "2631|Виды боя|Уметь|ОК-1|Умеет вести бой|1|2611|0",
                                   "-2|Разведка|Знать|ОК-1|Знает бой|0|2611|0",
                                   "-2|Разведка|Владеть|ОК-1.1|Владеет индикатором|2|0|2612"}));
    // Still the initial content, in spite of all the pending changes shown in the grid.
    EXPECT_EQ(stored(), QStringLiteral("2601:0/2611,2/2612 2602:"));

    f->SaveButton->click();
    // Link 2602 is gone, 2601 has result 1/2611 in place of 2/2612, and 2604 arrives with both its
    // results under a real key.
    EXPECT_EQ(stored(), QStringLiteral("2601:0/2611,1/2611 2604:0/2611,2/2612"));
    // The pending lists must be empty after a successful save, or the next one would apply them
    // again.
    EXPECT_TRUE(f->PendingQuestions.empty());
    EXPECT_TRUE(f->PendingEnrollAdds.empty());
    EXPECT_TRUE(f->PendingEnrollDeletes.empty());
}

// In this mode the list offers "Иметь практический опыт" next to the usual kinds.
TEST_F(CurriculumCourseQuestions, InThePracticalExperienceModeTheFourthKindIsTheDirectorysExperience)
{
    TxpCurriculumCourseEditForm *f = openControl(2570);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ExperienceMode());
    focusRow(0);
    EXPECT_EQ(pick([f] { f->btnQuestionResultAdd->click(); }, QString()),
              QStringList({"1|Владеть|ОК-1.1|Владеет приёмом", "2|Иметь практический опыт|ОК-1|Опыт боя"}));
}

// Prepares an added link, a replaced result list and a removed link, then makes just one of the
// inserts fail.
TEST_F(CurriculumCourseQuestions, AFailingSaveWritesNothingAndTheRepeatedSaveWritesEverythingOnce)
{
    TxpCurriculumCourseEditForm *f = openControl();
    ASSERT_TRUE(f);
    pick([f] { f->btnQuestionsAdd->click(); }, QStringLiteral("2604"));
    focusRow(3);
    pick([f] { f->btnQuestionResultAdd->click(); }, QStringLiteral("1"));
    focusRow(0);
    pick([f] { f->btnQuestionResultAdd->click(); }, QStringLiteral("2"));
    // Row 3 was the new question a few lines above. The extra result of the first question has
    // pushed link 2632 down to this index, so 2632 is what gets unlinked.
    focusRow(3);
    f->btnQuestionsDel->click();
    // The replaced list of the stored question fails on its new "Уметь" row.
    const QString trigger = QStringLiteral(
        "CREATE FUNCTION pg_temp_refuse_result() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.result_type = 1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; "
        "CREATE TRIGGER refuse_result BEFORE INSERT ON curriculum_course_question_results FOR EACH ROW EXECUTE FUNCTION "
        "pg_temp_refuse_result();");
    ASSERT_EQ(db().errorOf(trigger), QString());
    // Called directly, not through the save button, so that the exception reaches the test. The
    // trigger refuses type 1 only; the new question's result has type 0 and would pass, so a
    // partial write would be visible in stored().
    EXPECT_ANY_THROW(f->ApplyPendingEnrollChanges());
    EXPECT_EQ(stored(), QStringLiteral("2601:0/2611,2/2612 2602:"));
    // The pending changes must outlive the failure, as the repeated call has nothing else to work
    // from.
    EXPECT_EQ(f->PendingEnrollAdds.size(), 1u);
    EXPECT_EQ(f->PendingEnrollDeletes.size(), 1u);
    ASSERT_EQ(db().errorOf(QStringLiteral("DROP TRIGGER refuse_result ON curriculum_course_question_results;")), QString());
    f->ApplyPendingEnrollChanges();
    EXPECT_EQ(stored(), QStringLiteral("2601:0/2611,1/2611,2/2612 2604:0/2611"));
    EXPECT_TRUE(f->PendingEnrollAdds.empty());
}

// Leaves one pending addition and one pending removal of a stored link, so a write on closing
// would show in either direction.
TEST_F(CurriculumCourseQuestions, ClosingWithoutSavingWritesNothing)
{
    TxpCurriculumCourseEditForm *f = openControl();
    ASSERT_TRUE(f);
    pick([f] { f->btnQuestionsAdd->click(); }, QStringLiteral("2603"));
    focusRow(0);
    f->btnQuestionsDel->click();
    close();
    EXPECT_EQ(stored(), QStringLiteral("2601:0/2611,2/2612 2602:"));
}

TEST_F(CurriculumCourseQuestions, ReadOnlyLeavesOnlyTheEditButtonAndWithoutTheBanksFormItIsMissing)
{
    // Set before the form is opened, which is when the test expects the read-only state to be in
    // effect.
    m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Чтение"));
    TxpCurriculumCourseEditForm *f = openControl();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ReadOnly);
    for (QPushButton *b : {f->btnQuestionsCreate, f->btnQuestionsAdd, f->btnQuestionsDel, f->btnQuestionResultAdd, f->btnQuestionResultDel})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(f->btnQuestionsEdit->isEnabled());
    // The bank's record form is not in this build: the shell says so.
    xp::testing::TestModuleShell shell;
    focusRow(0);
    f->btnQuestionsEdit->click();
    // Exactly one message, carrying the shell's text for this module, and the tab's state stays at
    // 1, not the 2 seen after a change.
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.calls().first().texts.value(0), xp::moduleNotAvailableText(QStringLiteral("enroll_questions")));
    EXPECT_EQ(f->PageState(f->PageControl), 1);
}

} // namespace
