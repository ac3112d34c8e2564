// The evaluation sheet of an inspected lesson: the lesson types it offers,
// the wording of its captions, the grade rule, its states and what reaches
// evaluation_sheet.
#include "MonitoringFixture.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpEvaluationSheetFrameUnit.h"

#include <QAction>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <map>
#include <memory>

namespace {

using lesson_monitoring_tests::MonitoringTest;

class EvaluationSheet : public MonitoringTest
{
protected:
    // The sheet of (teacher, lesson type, journal row), inspected by Checker.
    std::unique_ptr<TxpEvaluationSheetFrame> sheet(qint32 Teacher, qint32 Type, qint32 Journal, qint32 Checker = 1)
    {
        auto f = std::make_unique<TxpEvaluationSheetFrame>();
        // The four fields are set before Init reads them: without a teacher it throws, and the
        // type decides which lesson types are offered. A Checker of 0 passes Init and is refused
        // later, by SaveSheet.
        f->TeacherMid = Teacher;
        f->OccupationType = Type;
        f->JournalId = Journal;
        f->CheckerMid = Checker;
        f->Init();
        return f;
    }
    static QStringList entries(const TcxComboBox *Box)
    {
        QStringList texts;
        for (int i = 0; i < Box->count(); ++i)
            texts << Box->itemText(i);
        return texts;
    }
    // Criterion N (1..29 by column) gets the entry; "" clears it by Backspace.
    static void choose(TxpEvaluationSheetFrame &F, int N, const char *Entry)
    {
        // N is the number of the column, one more than the index: criterion 14 is cbEval[13] and
        // column eval14.
        TcxDBCombobox *box = F.cbEval[size_t(N - 1)];
        if (!*Entry) {
            // The key goes through the box's own key handling, which has to empty the column as
            // well as the list. Setting the index from here would bypass it.
            QTest::keyClick(box, Qt::Key_Backspace);
            return;
        }
        const int index = box->findText(QString::fromUtf8(Entry));
        // A failed ASSERT returns from choose alone. The calling test is marked as failed but runs
        // on with the criterion unchanged.
        ASSERT_GE(index, 0) << N << " " << Entry;
        box->setCurrentIndex(index);
    }
    QString sheets(qint32 Journal)
    {
        // A new sheet that is still in insert exists just in the dataset and is not counted here.
        // The number comes back as text.
        return scalar(QStringLiteral("SELECT count(*) FROM evaluation_sheet WHERE jmid = %1").arg(Journal));
    }
};

TEST_F(EvaluationSheet, WithoutATeacherInitRefuses)
{
    TxpEvaluationSheetFrame f;
    f.JournalId = 3;
    f.CheckerMid = 1;
    try {
        f.Init();
        FAIL() << "no exception";
    } catch (const TTeacherMustBeException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Необходимо указать преподавателя"));
    }
    EXPECT_FALSE(f.Table->Active());
}

TEST_F(EvaluationSheet, ALessonWithoutTypeOffersTheStandardTypesAndStartsWithTheLecture)
{
    // The practical lesson of journal row 2 has no sheet: a new one starts.
    auto f = sheet(6, 0, 2);
    // Of the five standard names the demo institution keeps three.
    EXPECT_EQ(entries(f->cbOccupationType),
              (QStringList{QStringLiteral("Лекция"), QStringLiteral("Семинар"), QStringLiteral("Лабораторная работа")}));
    EXPECT_EQ(f->cbOccupationType->currentText(), QStringLiteral("Лекция"));
    EXPECT_TRUE(f->cbOccupationType->isEnabled());
    EXPECT_EQ(f->OccupationType, 1);
    // State 1 goes with a new row: Table stands in insert and the database has nothing yet. State
    // 0 is a stored sheet, state 2 a deleted one.
    EXPECT_EQ(f->State, 1);
    EXPECT_EQ(f->Table->State(), dsInsert);
    EXPECT_EQ(f->Table->FieldByName(u"event_type_id")->AsInteger(), 1);
    EXPECT_EQ(f->Table->FieldByName(u"mid")->AsInteger(), 6);
    EXPECT_EQ(f->Table->FieldByName(u"jmid")->AsInteger(), 2);
}

TEST_F(EvaluationSheet, TheStandardTypesGoThroughTheVocabularyAsLiterals)
{
    // The institution calls its seminars with a quote in the name.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO xp_vocabulary (term, interpretation) VALUES ('Семинар', 'Семинар ''Д'''); "
                                 "INSERT INTO eventtools (typeid, alias, typename, name) VALUES (93, 'СД', 'Семинар ''Д''', "
                                 "'Семинар ''Д''')"))
                    .isEmpty());
    // dm() is refreshed after the rows change and again once they are deleted, so that neither
    // this sheet nor those of later tests work with outdated names.
    dm().RefreshLocalInfo();
    // The guard is declared before the sheet, so the sheet is destroyed first and the rows go
    // after it. It also runs when the test ends early.
    const auto restore = qScopeGuard([this] {
        db().errorOf(QStringLiteral("DELETE FROM xp_vocabulary WHERE term = 'Семинар'; DELETE FROM eventtools WHERE "
                                    "typeid = 93"));
        dm().RefreshLocalInfo();
    });
    auto f = sheet(6, 0, 2);
    EXPECT_EQ(entries(f->cbOccupationType), (QStringList{QStringLiteral("Лекция"), QStringLiteral("Лабораторная работа"),
                                                         QStringLiteral("Семинар 'Д'")}));
    EXPECT_EQ(f->cbOccupationType->currentText(), QStringLiteral("Лекция"));
}

TEST_F(EvaluationSheet, ChoosingAnotherTypeOffersToSaveAndOpensItsSheet)
{
    auto f = sheet(6, 0, 2);
    f->btnSetMaxEval->click();
    // The question is asked inside setCurrentIndex, so its answer has to be queued beforehand.
    m_dialogs.addAnswer(true);
    f->cbOccupationType->setCurrentIndex(f->cbOccupationType->findText(QStringLiteral("Семинар")));
    EXPECT_EQ(shown(QStringLiteral("ConfirmYesNo")), QStringList{QStringLiteral("Данные изменены. Сохранить?")});
    // The lecture's sheet is saved; the seminar's starts.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', event_type_id, eval29, common_eval), ',') FROM "
                                    "evaluation_sheet WHERE jmid = 2")),
              QStringLiteral("1|5|3"));
    // string_agg above would add a second part after a comma if the seminar already had a row. Its
    // sheet is not saved yet and exists in the dataset alone.
    EXPECT_EQ(f->OccupationType, 2);
    EXPECT_EQ(f->State, 1);
    EXPECT_EQ(f->Table->FieldByName(u"event_type_id")->AsInteger(), 2);
    EXPECT_EQ(f->lblEval20Heading->text(), QStringLiteral("20. Методика ведения занятия:"));
    // Back to the lecture: its stored sheet, not a new one.
    m_dialogs.addAnswer(false);
    f->cbOccupationType->setCurrentIndex(f->cbOccupationType->findText(QStringLiteral("Лекция")));
    EXPECT_EQ(f->State, 0);
    EXPECT_EQ(f->lblCommonSum->text(), QStringLiteral("50"));
    EXPECT_EQ(sheets(2), QStringLiteral("1"));
}

TEST_F(EvaluationSheet, AGivenTypeIsTheOnlyEntryAndAnUnknownOneLoadsNothing)
{
    auto seminar = sheet(2, 2, 3);
    EXPECT_EQ(entries(seminar->cbOccupationType), QStringList{QStringLiteral("Семинар")});
    EXPECT_FALSE(seminar->cbOccupationType->isEnabled());
    // The stored sheet of the seminar, in edit.
    EXPECT_EQ(seminar->State, 0);
    EXPECT_EQ(seminar->Table->State(), dsEdit);
    EXPECT_EQ(seminar->Table->FieldByName(u"jmid")->AsInteger(), 3);

    // There is no entry for type 999, so the list stays empty and no sheet is opened, although
    // journal row 3 has a stored one. Init does not throw for it.
    auto unknown = sheet(2, 999, 3);
    EXPECT_EQ(unknown->cbOccupationType->count(), 0);
    EXPECT_FALSE(unknown->Table->Active());
}

TEST_F(EvaluationSheet, TheWordingFollowsTheSystemKindOfTheLessonType)
{
    struct Case
    {
        qint32 Type;
        const TEvalWordingSet *Set;
        bool NoSystemType;
    };
    // Types 0 and 9 have no system kind and fall back to the lecture's set, which type 1 gets
    // without the flag. Types can share a set: 3 and 4 are both practical, and 90 takes the same
    // one as 5.
    const Case cases[] = {
        {0, &EvalWordingLecture, true},     {9, &EvalWordingLecture, true},    {1, &EvalWordingLecture, false},
        {2, &EvalWordingSeminar, false},    {3, &EvalWordingPractical, false}, {4, &EvalWordingPractical, false},
        {5, &EvalWordingGroup, false},      {90, &EvalWordingGroup, false},    {92, &EvalWordingTactical, false},
        {91, &EvalWordingTactical, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Type);
        // The flag starts as the opposite of what is expected, so the function has to write it
        // either way: for type 1 it goes in as true and must come back false.
        bool flag = !c.NoSystemType;
        EXPECT_EQ(TxpEvaluationSheetFrame::SelectWordingSet(c.Type, flag), *c.Set);
        EXPECT_EQ(flag, c.NoSystemType);
    }
}

TEST_F(EvaluationSheet, TheMarkedCaptionsTakeTheWordingOfTheType)
{
    auto f = sheet(2, 2, 3);
    // N is the column. The parts of criterion 20 take columns 20 to 22, so the printed number is
    // two lower after them: column 23 is printed as 21 and column 29 as 27.
    const auto caption = [&](int N) { return f->lblEval[size_t(N - 1)]->text(); };
    // The wordings are not indexed by criterion: entry 0 belongs to caption 16, entry 1 to caption
    // 18 and entry 7 to caption 23.
    EXPECT_EQ(caption(16), QStringLiteral("16. ") + EvalWordingSeminar[0] + QStringLiteral(":"));
    EXPECT_EQ(caption(18), QStringLiteral("18. ") + EvalWordingSeminar[1] + QStringLiteral(":"));
    EXPECT_EQ(caption(19), QStringLiteral("19. Владение преподавателем учебным материалом:"));
    EXPECT_EQ(f->lblEval20Heading->text(), QStringLiteral("20. Методика ведения занятия:"));
    EXPECT_EQ(caption(20), QStringLiteral("- соблюдение установленной последовательности (логики) обсуждения учебных "
                                          "вопросов (проблем);"));
    EXPECT_EQ(caption(21), QStringLiteral("- доступность, убедительность и доходчивость комментариев и пояснений "
                                          "преподавателя;"));
    EXPECT_EQ(caption(22), QStringLiteral("- умение сосредоточить внимание обучающихся на обсуждении главных проблем и "
                                          "выведении правильных выводов"));
    EXPECT_EQ(caption(23), QStringLiteral("21. ") + EvalWordingSeminar[7] + QStringLiteral(":"));
    EXPECT_EQ(caption(27), QStringLiteral("25. Принципиальность и объективность преподавателя при выставлении оценок:"));
    // The unmarked ones keep their text.
    EXPECT_EQ(caption(29), QStringLiteral("27. Выполнение плана занятия и достижение целей занятия:"));
    // The frame is not shown in this test, so isVisible would be false for any label. isVisibleTo
    // tells whether the label itself is hidden.
    EXPECT_FALSE(f->lblSystemTypeWarning->isVisibleTo(f.get()));

    // A type without a system kind: the lecture's wording and the warning.
    f->OccupationType = 9;
    f->ApplyWordings();
    EXPECT_EQ(f->lblEval20Heading->text(), QStringLiteral("20. Методика изложения учебного материала:"));
    EXPECT_EQ(caption(22), QStringLiteral("- умение показать проблему, выделить главное и сосредоточить на нем внимание"));
    EXPECT_TRUE(f->lblSystemTypeWarning->isVisibleTo(f.get()));
    EXPECT_EQ(f->lblSystemTypeWarning->text(),
              QStringLiteral("Для выбранного вида занятия не указано сопоставление с системным видом занятия."));
    EXPECT_EQ(EvalCaptions.size(), 30);
    EXPECT_EQ(EvalItems.size(), 29);
    // Element 13 is criterion 14. Its entries run from the highest score to the lowest, so index 0
    // is the maximum, which the checks of btnSetMaxEval rely on.
    EXPECT_EQ(EvalItems.at(13), QStringLiteral("5;4;3;2;1;0"));
}

// The rounded total gives a grade from 0 to 3, which low scores in key criteria then hold down.
// Criterion 7 at 1, or parts of 20 adding up to 1, turn the 3 of a total of 48 into 2. Criterion
// 11 at 0 leaves 1, and criterion 13 or the last one at 0 leaves 0.
TEST_F(EvaluationSheet, TheGradeRule)
{
    struct Case
    {
        const char *Name;
        std::map<int, const char *> Scores;
        const char *Total;
        int Grade;
    };
    // Halves are rounded to the even neighbour: 45,5 becomes 46 and reaches grade 3, while 44,5
    // becomes 44 and 29,5 becomes 30. In the second case criterion 2 costs 0,5 and the other four
    // cost 4 together, so 50 - 4,5 = 45,5. A total of 45 still gives 2.
    const Case cases[] = {
        {"all at their maximum", {}, "50", 3},
        {"45,5 rounds to 46", {{15, "2"}, {16, "1"}, {18, "1"}, {2, "0"}, {23, "1"}}, "45,5", 3},
        {"44,5 rounds to 44", {{15, "0"}, {16, "0"}, {2, "0"}}, "44,5", 2},
        {"29,5 rounds to 30",
         {{15, "0"}, {16, "0"}, {18, "0"}, {23, "0"}, {25, "0"}, {26, "0"}, {14, "1"}, {12, "0"}, {1, "0"}, {4, "0"}},
         "29,5", 1},
        {"criterion 27 scored 0", {{15, "0"}, {16, "0"}, {29, "0"}}, "40", 0},
        {"criterion 27 not scored passes", {{29, ""}}, "45", 2},
        {"48 with criterion 7 at 1", {{7, "1"}, {1, "0"}}, "48", 2},
        {"42 with criterion 11 at 0", {{11, "0"}, {15, "0"}}, "42", 1},
        {"35 with criterion 13 at 0",
         {{13, "0"}, {15, "0"}, {16, "0"}, {18, "0"}, {23, "0"}, {25, "0"}, {1, "0"}}, "35", 0},
        {"parts of 20 at 1, 0, 0", {{21, "0"}, {22, "0"}}, "48", 2},
        {"a key criterion not scored", {{7, ""}}, "48", 3},
        {"the parts of 20 not scored", {{20, ""}, {21, ""}, {22, ""}}, "47", 3},
    };
    auto f = sheet(6, 3, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // One sheet serves all the cases, so each begins by restoring the maxima; otherwise the
        // scores of the case before would count too.
        f->btnSetMaxEval->click();
        for (const auto &[n, entry] : c.Scores)
            choose(*f, n, entry);
        EXPECT_EQ(f->lblCommonSum->text(), QString::fromUtf8(c.Total));
        // An unscored key criterion lowers the total but does not hold the grade down. With
        // criterion 7 at 1 and criterion 1 at 0 the total is 48 and the grade 2; with criterion 7
        // empty the total is 48 again, but the grade is 3.
        EXPECT_EQ(f->cbCommonEvaluation->currentIndex(), c.Grade);
    }
    // Criterion 20 at 1, 0, 0: something scored, not more than 1.
    f->btnSetMaxEval->click();
    choose(*f, 21, "0");
    choose(*f, 22, "0");
    // The parts add up to 1, which is above 0 and not above 1. The other key criteria are at their
    // maximum, so the parts decide the answer.
    EXPECT_TRUE(f->KeyCriteriaAbove(0));
    EXPECT_FALSE(f->KeyCriteriaAbove(1));
    // Unscored parts count 300.
    for (int n : {20, 21, 22})
        choose(*f, n, "");
    EXPECT_TRUE(f->KeyCriteriaAbove(1));
    EXPECT_EQ(f->cbCommonEvaluation->itemText(3), QStringLiteral("Отлично"));
}

TEST_F(EvaluationSheet, TheButtonsAndAChangeProposeTheComputedGrade)
{
    auto f = sheet(6, 3, 2);
    f->btnSetMaxEval->click();
    for (TcxDBCombobox *box : f->cbEval)
        EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(f->Table->FieldByName(u"eval14")->AsString(), QStringLiteral("5"));
    // Scores are kept as text with a decimal comma, so a query on these columns gets the text 0,5.
    EXPECT_EQ(f->Table->FieldByName(u"eval2")->AsString(), QStringLiteral("0,5"));
    // A grade chosen by hand goes into the row ...
    f->cbCommonEvaluation->setCurrentIndex(1);
    EXPECT_EQ(f->Table->FieldByName(u"common_eval")->AsInteger(), 1);
    // ... until "Пересчитать оценку" or a change of a criterion.
    f->btnCalcCommonEval->click();
    EXPECT_EQ(f->cbCommonEvaluation->currentIndex(), 3);
    f->cbCommonEvaluation->setCurrentIndex(0);
    choose(*f, 1, "0");
    EXPECT_EQ(f->cbCommonEvaluation->currentIndex(), 3);
    EXPECT_EQ(f->lblCommonSum->text(), QStringLiteral("49"));
    // Backspace empties the list and its column.
    choose(*f, 14, "");
    EXPECT_EQ(f->cbEval[13]->currentIndex(), -1);
    EXPECT_TRUE(f->Table->FieldByName(u"eval14")->AsString().isEmpty());
    EXPECT_EQ(f->lblCommonSum->text(), QStringLiteral("44"));
    f->btnClearEvals->click();
    for (TcxDBCombobox *box : f->cbEval)
        EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(f->lblCommonSum->text(), QStringLiteral("0"));
    // A sheet without scores has grade 0 and the total "0". A deleted sheet shows index -1 and an
    // empty total instead.
    EXPECT_EQ(f->cbCommonEvaluation->currentIndex(), 0);
}

TEST_F(EvaluationSheet, AStoredGradeIsShownUnchanged)
{
    // The seminar's sheet scores 42 ("Хорошо"); the stored grade says otherwise.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE evaluation_sheet SET common_eval = 0 WHERE jmid = 3")).isEmpty());
    // Loading fills the lists but must not set off the calculation that a change by the user does;
    // otherwise opening a sheet would replace its stored grade.
    auto f = sheet(2, 2, 3);
    EXPECT_EQ(f->cbCommonEvaluation->currentIndex(), 0);
    EXPECT_EQ(f->lblCommonSum->text(), QStringLiteral("42"));
    EXPECT_EQ(f->Table->FieldByName(u"common_eval")->AsInteger(), 0);
    // Criterion 2 goes from 0 to 0,5. The total of 42,5 rounds to 42, so the computed grade 2
    // takes the place of the stored 0.
    choose(*f, 2, "0,5");
    EXPECT_EQ(f->cbCommonEvaluation->currentIndex(), 2);
    EXPECT_EQ(f->lblCommonSum->text(), QStringLiteral("42,5"));
}

TEST_F(EvaluationSheet, SavingPostsTheSheetAndWithoutAGradeStoresMinusOne)
{
    auto f = sheet(6, 3, 2, 2);
    f->btnSetMaxEval->click();
    choose(*f, 2, "0");
    f->mmPositiveAspects->setPlainText(QStringLiteral("Четкая постановка задач."));
    // The grade is emptied after the last score, since a change of a criterion would fill it in
    // again.
    f->cbCommonEvaluation->setCurrentIndex(-1);
    f->SaveSheet();
    // Nothing in this test sets eval_date; it is filled on the way to the database. concat_ws
    // leaves out NULL values, so an unset column would make the line shorter.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', mid, checker_mid, event_type_id, eval1, eval2, eval29, "
                                    "common_eval, positive_aspects, eval_date IS NOT NULL) FROM evaluation_sheet "
                                    "WHERE jmid = 2")),
              QStringLiteral("6|2|3|1|0|5|-1|Четкая постановка задач.|t"));

    // Opened again: state 0, the stored row in edit; a grade is stored as chosen.
    auto again = sheet(6, 3, 2, 2);
    EXPECT_EQ(again->State, 0);
    EXPECT_EQ(again->cbCommonEvaluation->currentIndex(), -1);
    EXPECT_EQ(again->lblCommonSum->text(), QStringLiteral("49,5"));
    // 49,5 rounds to 50, which gives grade 3. The query below would list two values if this save
    // inserted a row instead of updating the stored one.
    again->btnCalcCommonEval->click();
    again->SaveSheet();
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(common_eval::text, ',') FROM evaluation_sheet WHERE jmid = 2")),
              QStringLiteral("3"));
}

TEST_F(EvaluationSheet, WithoutAnInspectorNothingIsSaved)
{
    auto f = sheet(6, 3, 2, 0);
    f->btnSetMaxEval->click();
    f->SaveSheet();
    EXPECT_EQ(shown(QStringLiteral("ShowInformation")), QStringList{QStringLiteral("Не указан проверяющий")});
    EXPECT_EQ(sheets(2), QStringLiteral("0"));
    // The refused save leaves the new row in insert, so the sheet is still open for another
    // attempt.
    EXPECT_EQ(f->Table->State(), dsInsert);
}

TEST_F(EvaluationSheet, DeletingRemovesEverySheetOfTheJournalRowAndEditingStartsANewOne)
{
    // A second sheet of the row: another teacher and type.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO evaluation_sheet (jmid, mid, checker_mid, event_type_id, eval1) "
                                            "VALUES (3, 6, 1, 1, '1')"))
                    .isEmpty());
    // The sheet is opened for teacher 2 and type 2, but the deletion goes by the journal row, so
    // the added sheet of teacher 6 is deleted too.
    auto f = sheet(2, 2, 3);
    EXPECT_TRUE(f->acDeleteEval->isEnabled());
    EXPECT_FALSE(f->acAddEval->isEnabled());
    // Declined: everything stays.
    m_dialogs.addAnswer(false);
    f->btnDeleteEval->click();
    EXPECT_EQ(sheets(3), QStringLiteral("2"));
    m_dialogs.addAnswer(true);
    f->btnDeleteEval->click();
    EXPECT_EQ(shown(QStringLiteral("ConfirmYesNo")).value(1),
              QStringLiteral("Удалить лист оценок для данной записи журнала?"));
    EXPECT_EQ(sheets(3), QStringLiteral("0"));
    // Sheets of other rows stay.
    EXPECT_EQ(sheets(1), QStringLiteral("1"));
    // After the deletion the dataset is closed and the lists are locked; adding a new sheet is the
    // way on, so the two actions swap their enabled state.
    EXPECT_EQ(f->State, 2);
    EXPECT_FALSE(f->Table->Active());
    EXPECT_FALSE(f->acDeleteEval->isEnabled());
    EXPECT_TRUE(f->acAddEval->isEnabled());
    EXPECT_TRUE(f->btnAddEval->isEnabled());
    EXPECT_FALSE(f->cbEval[0]->isEnabled());
    EXPECT_FALSE(f->cbCommonEvaluation->isEnabled());
    EXPECT_EQ(f->cbCommonEvaluation->currentIndex(), -1);
    EXPECT_TRUE(f->lblCommonSum->text().isEmpty());

    // The frame keeps its teacher and type over the deletion: the row saved below has 2 and 2
    // again without another Init.
    f->btnAddEval->click();
    EXPECT_EQ(f->State, 1);
    EXPECT_EQ(f->Table->State(), dsInsert);
    EXPECT_TRUE(f->cbEval[0]->isEnabled());
    EXPECT_FALSE(f->acAddEval->isEnabled());
    f->btnSetMaxEval->click();
    f->SaveSheet();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', mid, event_type_id, common_eval) FROM evaluation_sheet "
                                    "WHERE jmid = 3")),
              QStringLiteral("2|2|3"));
}

TEST_F(EvaluationSheet, AReadOnlySheetOnlyShows)
{
    // The helper sheet() calls Init itself, so the frame is filled by hand here: ReadOnly has to
    // be set before Init, which chooses by it between browsing and editing.
    TxpEvaluationSheetFrame f;
    f.TeacherMid = 2;
    f.OccupationType = 2;
    f.JournalId = 3;
    f.CheckerMid = 1;
    f.Table->ReadOnly = true;
    f.Init();
    EXPECT_EQ(f.Table->State(), dsBrowse);
    EXPECT_EQ(f.cbCommonEvaluation->currentIndex(), 2);
    for (QWidget *w : {static_cast<QWidget *>(f.btnSetMaxEval), static_cast<QWidget *>(f.btnClearEvals),
                       static_cast<QWidget *>(f.btnCalcCommonEval), static_cast<QWidget *>(f.btnDeleteEval)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Nothing appended for a lesson without a sheet.
    TxpEvaluationSheetFrame none;
    none.TeacherMid = 6;
    none.OccupationType = 3;
    none.JournalId = 2;
    none.Table->ReadOnly = true;
    none.Init();
    EXPECT_FALSE(none.Table->Active());
}

} // namespace
