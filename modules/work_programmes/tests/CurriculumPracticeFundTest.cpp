// The place of the practice and its evaluation fund against the real data
// service: the required and following disciplines shared by the practice's
// programmes, the requirement memo, the inserted competence texts, the forms
// of interim attestation, and the questions and tasks with their save.
#include "CurriculumPracticeFixture.h"
#include "QStringPrintTo.h"

#include "DBGridEh.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "VirtualStringTree.h"
#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "qdmDBClient.h"
#include "course/xpCurriculumCourseAttestationEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>

using practice_test::PracticeTest;

namespace {

// Drives the practice form against the database and compares it with plain strings. The helpers
// flatten a grid into one string per row, so a single comparison covers the number of rows, their
// order and their content. Most tests follow one path: open a programme by its key, focus a row,
// call the handler behind a button, save, then read the table back with SQL. Focus comes first
// because the memo and the edit buttons work on the focused row.
class CurriculumPracticeFund : public PracticeTest
{
protected:
    // Reads the data held by the nodes, not the memo, so text still being typed does not show up
    // here. A row with code Б1.О.58, title Тактика and its text gives "Б1.О.58 Тактика|тактику
    // подразделений".
    static QStringList requirements(TxpCurriculumPracticeEditForm *f)
    {
        QStringList l;
        for (int i = 0; i < f->ReqGrid->topLevelItemCount(); ++i) {
            const TPracticeRequirementNodeData *d = TxpCurriculumPracticeEditForm::RequirementData(f->ReqGrid->topLevelItem(i));
            // The three values go in with one arg call, which replaces all places in one pass; a
            // percent sign with a digit inside a title or text is therefore not taken for a place
            // to fill.
            l << QStringLiteral("%1 %2|%3").arg(d->Code, d->Title, d->Text);
        }
        return l;
    }
    // Serves both the question list and the task list, since their nodes carry the same item data.
    // An item without a file ends in a bare bar, as in "1 Устройство двигателя|".
    static QStringList items(TVirtualStringTree *List)
    {
        QStringList l;
        for (int i = 0; i < List->topLevelItemCount(); ++i) {
            const TPracticeAttestationItemData *d = TxpCurriculumPracticeEditForm::AttestationItem(List->topLevelItem(i));
            l << QStringLiteral("%1 %2|%3").arg(d->Number).arg(d->Text, d->FileName);
        }
        return l;
    }
    // The first requirement's text typed up to the cursor, where the themes go in.
    static void typeRequirementPrefix(TxpCurriculumPracticeEditForm *f)
    {
        // The memo belongs to the focused requirement, so the row is chosen before anything is
        // typed.
        f->ReqGrid->setCurrentItem(f->ReqGrid->topLevelItem(0));
        f->mDisciplineText->setPlainText(QString::fromUtf8(kPrefix));
        // setPlainText leaves the cursor at the start of the text; without this move the themes
        // would be inserted before the prefix.
        f->mDisciplineText->moveCursor(QTextCursor::End);
    }
    // The prefix, then the themes in any order, the text kept in the requirement.
    static void expectThemesAfterPrefix(TxpCurriculumPracticeEditForm *f, QStringList Themes)
    {
        const QString text = f->mDisciplineText->toPlainText();
        const QString prefix = QString::fromUtf8(kPrefix);
        // A failed ASSERT leaves this helper but not the calling test. The check has to come
        // first, because the cut below takes it for granted that the prefix is there.
        ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
        // "Изучить: 1.1. Инструктаж, 1.2. Изучение техники" leaves two parts after the prefix is
        // cut off. A title that itself held a comma and a space would be split too, so the themes
        // used here have none.
        QStringList parts = text.mid(prefix.size()).split(QStringLiteral(", "));
        parts.sort();
        // Both sides are sorted, so the comparison checks which themes went in and not their
        // order.
        Themes.sort();
        EXPECT_EQ(parts, Themes);
        // The insertion has to reach the requirement's data at once; no focus event is sent
        // between the insertion and this check.
        EXPECT_EQ(TxpCurriculumPracticeEditForm::RequirementData(f->ReqGrid->topLevelItem(0))->Text, text);
    }
    // Kept as narrow UTF-8 bytes, hence fromUtf8 wherever it is used. The space at the end belongs
    // to the prefix: the first theme follows it directly.
    static constexpr const char *kPrefix = "Изучить: ";
    QString storedQuestions()
    {
        // concat_ws leaves out null arguments but keeps empty strings. A question whose file name
        // is empty reads "1:text:", one whose file name is null reads "1:text", so the closing
        // colon in an expected value matters.
        return scalar(QStringLiteral("select string_agg(concat_ws(':', qnumber, qtext, file_name), ',' order by qnumber) from "
                                     "curriculum_practice_attestation_questions where id_curriculum_practice = 5850"));
    }
};

// Follows the text through its three places: the memo, the requirement's node data and, after the
// save, the descript column.
TEST_F(CurriculumPracticeFund, LeavingTheMemoKeepsItsTextWithTheFocusedRequirementForTheSave)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    f->ReqGrid->setCurrentItem(f->ReqGrid->topLevelItem(0));
    // Points into the row's own data, so the same pointer shows the text before and after the
    // focus event. The row must stay in the grid as long as the pointer is used.
    const TPracticeRequirementNodeData *d = TxpCurriculumPracticeEditForm::RequirementData(f->ReqGrid->topLevelItem(0));
    // The memo of this programme is read-only for the user, but setPlainText works from code all
    // the same.
    f->mDisciplineText->setPlainText(QStringLiteral("боевое слаживание"));
    // Changing the memo does not touch the requirement yet; it still has the text that was loaded.
    EXPECT_EQ(d->Text, QStringLiteral("тактику подразделений"));
    QFocusEvent leave(QEvent::FocusOut);
    // sendEvent delivers the event before it returns, so the result can be checked on the next
    // line, and the memo need not have had the real keyboard focus.
    QCoreApplication::sendEvent(f->mDisciplineText, &leave);
    EXPECT_EQ(d->Text, QStringLiteral("боевое слаживание"));
    f->SaveData();
    // The row is found by its discipline pair: cid is the practice, 5811, and req_cid the
    // discipline it requires, 5813.
    EXPECT_EQ(scalar(QStringLiteral("select descript from organization_requirements where idcurriculum = 5801 and mode = 1 "
                                    "and cid = 5811 and req_cid = 5813")),
              QStringLiteral("боевое слаживание"));
}

// The links are stored by curriculum and discipline, without the key of a programme. What is saved
// from 5854 must therefore appear when 5850 is opened again.
TEST_F(CurriculumPracticeFund, ProgrammesOfOnePracticeShareTheirDisciplines)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    EXPECT_EQ(requirements(f), QStringList{QStringLiteral("Б1.О.58 Тактика|тактику подразделений")});
    // Stops the test on an empty list, since the next line reads the first row.
    ASSERT_EQ(f->NextCourseGrid->topLevelItemCount(), 1);
    EXPECT_EQ(f->NextCourseGrid->Text(f->NextCourseGrid->topLevelItem(0), 0), QStringLiteral("Производственная практика Б2.О.02"));
    // Opening the form focuses no requirement, so the memo starts without a row it belongs to.
    EXPECT_EQ(f->ReqGrid->currentItem(), nullptr);

    // The second programme of the practice changes them.
    TxpCurriculumPracticeEditForm *g = open(5854);
    ASSERT_TRUE(g);
    // Both programmes start from the same list, so a later difference comes from the edits below.
    EXPECT_EQ(requirements(g), requirements(f));
    // The new requirement is appended after the loaded one, which is why it is then taken at index
    // 1.
    g->AppendRequirements(QStringLiteral("5814"));
    g->ReqGrid->setCurrentItem(g->ReqGrid->topLevelItem(1));
    g->mDisciplineText->setPlainText(QStringLiteral("порядок стажировки"));
    // Clicking another row keeps the text with the first one.
    g->ReqGrid->setCurrentItem(g->ReqGrid->topLevelItem(0));
    // The memo has switched to the first row's text. That the typed text stayed with the second
    // row is shown by the saved table further down.
    EXPECT_EQ(g->mDisciplineText->toPlainText(), QStringLiteral("тактику подразделений"));
    g->NextCourseGrid->SetFocusedNode(g->NextCourseGrid->topLevelItem(0));
    // Removal works on the focused row, hence the focus on the line before. The following
    // discipline 5815 then takes the place of the removed one.
    g->RemoveNextCourseClick();
    g->AppendNextCourses(QStringLiteral("5815"));
    // A row just added reads code first, then title. The same row loaded from the database reads
    // title first, as the last check of this test shows.
    EXPECT_EQ(g->NextCourseGrid->Text(g->NextCourseGrid->topLevelItem(0), 0), QStringLiteral("Б2.О.04 Преддипломная практика"));
    g->SaveData();
    // The second save must change nothing. Had it inserted the links again, they would appear
    // twice in the list below, which is built without distinct.
    g->SaveData();
    // Both directions are in one table: a required discipline has the practice 5811 in cid, a
    // following one has it in req_cid. So "5815:5811:~" says that 5815 builds on the practice. The
    // tilde stands for a null text, which concat_ws would otherwise drop without a trace.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', cid, req_cid, coalesce(descript, '~')), ',' order by req_cid, cid) "
                                    "from organization_requirements where idcurriculum = 5801 and mode = 1")),
              QStringLiteral("5815:5811:~,5811:5813:тактику подразделений,5811:5814:порядок стажировки"));
    // The discipline programmes' row (mode 0) is left alone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from organization_requirements where id = 58803")), QStringLiteral("1"));
    // A newly opened form reads the table again. The requirement appended last, 5814, now comes
    // first, so the loaded order is not the order of adding.
    TxpCurriculumPracticeEditForm *again = open(5850);
    ASSERT_TRUE(again);
    EXPECT_EQ(requirements(again), QStringList({"Б2.О.03 Войсковая стажировка|порядок стажировки", "Б1.О.58 Тактика|тактику подразделений"}));
    EXPECT_EQ(again->NextCourseGrid->Text(again->NextCourseGrid->topLevelItem(0), 0), QStringLiteral("Преддипломная практика Б2.О.04"));
}

// Two conditions have to hold together for the memo: the programme is a project, and a requirement
// is focused. Each half of the test leaves one of them out.
TEST_F(CurriculumPracticeFund, TheMemoIsEditedOnlyOnAProjectWithARowFocused)
{
    TxpCurriculumPracticeEditForm *approved = open(5850);
    ASSERT_TRUE(approved);
    // With a row focused, the status of the programme is what still keeps the memo locked.
    approved->ReqGrid->setCurrentItem(approved->ReqGrid->topLevelItem(0));
    EXPECT_TRUE(approved->mDisciplineText->isReadOnly());
    EXPECT_FALSE(approved->AddReqTheme->isEnabled());
    EXPECT_FALSE(approved->AddReqCompetence->isEnabled());
    // The approved status locks the texts but not the list: requirements can still be added and
    // removed.
    EXPECT_TRUE(approved->AddReq->isEnabled());
    EXPECT_TRUE(approved->RemoveReq->isEnabled());

    TxpCurriculumPracticeEditForm *project = open(5854);
    ASSERT_TRUE(project);
    // Here the status would allow editing, and the missing focus is what locks the memo.
    EXPECT_TRUE(project->mDisciplineText->isReadOnly());
    project->ReqGrid->setCurrentItem(project->ReqGrid->topLevelItem(0));
    EXPECT_FALSE(project->mDisciplineText->isReadOnly());
    EXPECT_TRUE(project->AddReqCompetence->isEnabled());
    // Removes the single requirement. With no row left to focus, the theme button has to go back
    // to disabled.
    project->RemoveReqClick();
    EXPECT_EQ(project->ReqGrid->topLevelItemCount(), 0);
    EXPECT_FALSE(project->AddReqTheme->isEnabled());
}

// Covers the three places the cursor can be in: an empty memo, the end of a line with text, and
// the start of a fresh line. The keys come as one comma-separated string.
TEST_F(CurriculumPracticeFund, CompetenceTextsGoInAsLinesAtTheCursor)
{
    TxpCurriculumPracticeEditForm *f = open(5854);
    ASSERT_TRUE(f);
    f->ReqGrid->setCurrentItem(f->ReqGrid->topLevelItem(0));
    // An empty memo puts the cursor at the start of a line, so no line break is expected before
    // the first competence.
    f->mDisciplineText->clear();
    f->InsertCompetenceTexts(QStringLiteral("5882,5887"));
    // The second line has no "знать" part, so the parts of a line can vary from one competence to
    // the next.
    const QString lines = QStringLiteral("ПК-58, знать: устройство машин, уметь: обслуживать, владеть: навыками ремонта\r\n"
                                         "ОК-58, уметь: соблюдать порядок, владеть: навыками");
    // QPlainTextEdit gives its lines back parted by a bare line feed, so the expected text is
    // converted before the comparison.
    EXPECT_EQ(f->mDisciplineText->toPlainText(), QString(lines).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The inserted text is in the requirement straight away, without the memo losing focus.
    EXPECT_EQ(TxpCurriculumPracticeEditForm::RequirementData(f->ReqGrid->topLevelItem(0))->Text, f->mDisciplineText->toPlainText());
    // After text on the same line a line break comes first; an indicator by its bit.
    f->mDisciplineText->setPlainText(QStringLiteral("Знать"));
    f->mDisciplineText->moveCursor(QTextCursor::End);
    // The bit lies far above the key, so the two do not overlap: 5885 | 268435456 is 268441341.
    // With it set, the key brings in the text of the indicator ПК-58.1.
    f->InsertCompetenceTexts(QString::number(5885 | 268435456));
    EXPECT_EQ(f->mDisciplineText->toPlainText(),
              QStringLiteral("Знать\nПК-58.1, знать: порядок подготовки, уметь: готовить, владеть: приёмами подготовки"));
    // At the start of a line: no line break before.
    f->mDisciplineText->setPlainText(QStringLiteral("Знать\n"));
    // The end of "Знать\n" is the start of an empty second line. A further break there would leave
    // a blank line in the result.
    f->mDisciplineText->moveCursor(QTextCursor::End);
    f->InsertCompetenceTexts(QStringLiteral("5887"));
    EXPECT_EQ(f->mDisciplineText->toPlainText(), QStringLiteral("Знать\nОК-58, уметь: соблюдать порядок, владеть: навыками"));
}

// The competence picker: competences sky blue, their indicators plain and
// right below them; a title click does not re-sort; the chosen key goes in.
TEST_F(CurriculumPracticeFund, TheCompetencePickerPaintsCompetencesAboveTheirIndicators)
{
    TxpCurriculumPracticeEditForm *f = open(5854);
    ASSERT_TRUE(f);
    f->ReqGrid->setCurrentItem(f->ReqGrid->topLevelItem(0));
    f->mDisciplineText->clear();
    // Filled by the callback while the picker is open and checked after it has closed. The locals
    // outlive the callback, because the click returns after the dialog has ended.
    QStringList rows;
    bool sorting = true;
    QString title;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Queued before the button is clicked: the click blocks in the modal picker, and the test
    // cannot act on it from outside until it closes.
    driver.then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        // An ASSERT in here leaves the lambda, not the test; the test body carries on after the
        // click.
        ASSERT_TRUE(picker);
        title = picker->windowTitle();
        sorting = picker->DataGrid->isSortingEnabled();
        xp::MemTable *t = picker->DataSource()->MemTable();
        TColumnEh *column = picker->DataGrid->ColumnsByPosition().value(0);
        // The row kind is looked up by field name, the code column by the heading the user sees.
        // If either is missing, the collected "name=label" pairs go into the failure message.
        const int kind = t->indexOfField(u"_row_type");
        int code = -1;
        QStringList names;
        for (int i = 0; i < t->fieldCount(); ++i) {
            names << t->column(i).Name + u'=' + t->column(i).DisplayLabel;
            if (t->column(i).DisplayLabel == QStringLiteral("Код"))
                code = i;
        }
        ASSERT_GE(kind, 0) << names.join(u',').toStdString();
        ASSERT_GE(code, 0) << names.join(u',').toStdString();
        for (int r = 0; r < t->recordCount(); ++r) {
            // An invalid colour means that the grid sets none of its own for the cell; it is noted
            // as a dash.
            const QColor c = picker->DataGrid->CellBackground(column, r);
            rows << QStringLiteral("%1:%2:%3").arg(t->value(r, kind).toString(), t->value(r, code).toString(),
                                                    c.isValid() ? c.name() : QStringLiteral("-"));
        }
        // The key is marked first, since confirming takes over the marked rows.
        picker->MarkKeys(QStringLiteral("5882"));
        picker->ConfirmSelection();
    });
    f->AddReqCompetenceClick();
    // Zero pending steps shows that the picker did open and the callback ran; otherwise the values
    // checked below would be mere defaults.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(title, QStringLiteral("Выбор значения"));
    EXPECT_FALSE(sorting);
    ASSERT_FALSE(rows.isEmpty());
    // Each indicator stands right after its competence and keeps the grid's colour.
    for (int i = 0; i < rows.size(); ++i) {
        // A row such as "1:ПК-58.1:-" splits into kind, code and colour. Kind 0 is a competence.
        const QStringList r = rows[i].split(u':');
        if (r[0] == QStringLiteral("0"))
            EXPECT_EQ(r[2], QStringLiteral("#a6caf0")) << rows.join(u' ').toStdString();
        else {
            EXPECT_EQ(r[2], QStringLiteral("-")) << rows.join(u' ').toStdString();
            // An indicator cannot be the first row, and the next check reads the row before it.
            ASSERT_GT(i, 0);
            // After a competence the code must continue its code, as ПК-58.1 does ПК-58. After
            // another indicator the row is accepted as it is.
            EXPECT_TRUE(r[1].startsWith(rows[i - 1].section(u':', 1, 1)) || rows[i - 1].startsWith(QStringLiteral("1:")))
                << rows.join(u' ').toStdString();
        }
    }
    // The loop would also pass on a list of competences alone, so one known indicator is asked for
    // by name.
    EXPECT_TRUE(rows.contains(QStringLiteral("1:ПК-58.1:-"))) << rows.join(u' ').toStdString();
    EXPECT_TRUE(f->mDisciplineText->toPlainText().startsWith(QStringLiteral("ПК-58, знать: устройство машин")))
        << f->mDisciplineText->toPlainText().toStdString();
}

TEST_F(CurriculumPracticeFund, ThemeTextsGoInAtTheCursor)
{
    TxpCurriculumPracticeEditForm *f = open(5854);
    ASSERT_TRUE(f);
    typeRequirementPrefix(f);
    // The keys 5842 and 5843 must come out as index and title, "1.1. Инструктаж" and "1.2.
    // Изучение техники".
    f->InsertThemeTexts(QStringLiteral("5842,5843"));
    expectThemesAfterPrefix(f, {QStringLiteral("1.1. Инструктаж"), QStringLiteral("1.2. Изучение техники")});
}

// The theme picker offers the used sections and themes of the approved
// discipline and practice programmes of the curriculum, indented by level,
// and does not re-sort; the chosen rows' index and title go in.
TEST_F(CurriculumPracticeFund, TheThemePickerOffersTheThemesOfApprovedProgrammes)
{
    // Two discipline programmes of the same curriculum row differ in status, 2 for approved and 1
    // for project, and each uses its own theme. The practice project 5854 gets theme 5845. An
    // empty string from errorOf means that the statements went through.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) VALUES "
                                 "(5848, 5813, '4', 'Тактика взвода', 0, -1), (5849, 5813, '4.1', 'Взвод в обороне', 1, 5848); "
                                 "INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status) VALUES "
                                 "(5871, 'РПД Тактика', 58063, 2), (5872, 'РПД Тактика (проект)', 58063, 1); "
                                 "INSERT INTO curriculum_course_details (id_curriculum_course, oid) VALUES (5871, 5849), (5872, 5848); "
                                 "INSERT INTO curriculum_practice_details (id_curriculum_practice, tlid, oid, hours) VALUES (5854, 5821, 5845, 4)"))
                    .isEmpty());
    TxpCurriculumPracticeEditForm *f = open(5854);
    ASSERT_TRUE(f);
    typeRequirementPrefix(f);
    // click() does nothing on a disabled button, so this has to hold before the picker can be
    // expected.
    ASSERT_TRUE(f->AddReqTheme->isEnabled());
    QStringList rows;
    bool sorting = true;
    QString title;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        title = picker->windowTitle();
        sorting = picker->DataGrid->isSortingEnabled();
        xp::MemTable *t = picker->DataSource()->MemTable();
        const int oid = t->indexOfField(u"oid");
        int text = -1;
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->column(i).DisplayLabel == QStringLiteral("Раздел/тема"))
                text = i;
        ASSERT_GE(oid, 0);
        ASSERT_GE(text, 0);
        for (int r = 0; r < t->recordCount(); ++r)
            rows << t->value(r, oid).toString() + u'|' + t->value(r, text).toString();
        // One theme comes from the approved practice programme and one from the approved
        // discipline programme.
        picker->MarkKeys(QStringLiteral("5843,5849"));
        picker->ConfirmSelection();
    });
    f->AddReqTheme->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(title, QStringLiteral("Выбор значения"));
    EXPECT_FALSE(sorting);
    // Not offered: the theme of the project programme and of the practice project.
    EXPECT_EQ(rows, QStringList({"5842|  1.1. Инструктаж", "5843|  1.2. Изучение техники", "5847|3. Отчёт по практике",
                                 "5849|  4.1. Взвод в обороне"}));
    // The indent belongs to the picker's display. The row "  4.1. Взвод в обороне" goes into the
    // text without its two leading spaces.
    expectThemesAfterPrefix(f, {QStringLiteral("1.2. Изучение техники"), QStringLiteral("4.1. Взвод в обороне")});
}

// The item dialog adds and edits questions and tasks: the list's caption, the
// item's text and file, the files of the programme on offer. A page change
// before the save keeps the mark, so the edits are written.
TEST_F(CurriculumPracticeFund, TheItemDialogAddsAndEditsQuestionsAndTasks)
{
    // The files on offer are looked up in the programme's own folder, so its key 5854 is part of
    // the path.
    const QString folder = QStringLiteral("curriculum-practice\\5854\\files\\");
    // The apostrophe and the space take the name through the dialog, the save and the SQL text
    // unchanged, or the checks below fail.
    const QString file = QStringLiteral("Билеты д'Арк.docx");
    QTemporaryDir dir;
    QFile local(dir.filePath(QStringLiteral("b.docx")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("PK билеты");
    // Closing writes out the buffered bytes, so the upload reads the complete file.
    local.close();
    dm().qdmConnection()->UploadFile(local.fileName(), folder + file, false, nullptr);
    // Removes the uploaded file even when an ASSERT ends the test early. The names it refers to
    // are declared before it and so still exist when it runs.
    const auto clean = qScopeGuard([&] { dm().qdmConnection()->RemoveFile(folder + file); });

    TxpCurriculumPracticeEditForm *f = open(5854);
    ASSERT_TRUE(f);
    // The numbers expected later start at 1, which holds when the programme begins with no
    // questions.
    ASSERT_TRUE(items(f->vtQuestions).isEmpty());
    struct Seen
    {
        QString Caption, Text, File;
        QStringList Offered;
    };
    // Notes what the dialog shows, then types the text and picks the file
    // ("" = none) and confirms; a null text cancels.
    const auto dialog = [](Seen &S, const QString &Text, const QString &File) {
        // The text and file name are copied into the callback, while the record is held by
        // reference; it therefore has to outlive the dialog.
        return [&S, Text, File](QWidget *w) {
            auto *d = qobject_cast<TxpCurriculumCourseAttestationFormEdit *>(w);
            // A window of another kind is reported and closed, so that the blocked click can
            // return and the test can end.
            if (!d) {
                ADD_FAILURE() << xp::testing::ModalDriver::describe(w).className.toStdString();
                w->close();
                return;
            }
            S.Caption = d->windowTitle();
            S.Text = d->Memo->toPlainText();
            // Index 0 is the entry for no file, so a name is noted from index 1 on.
            S.File = d->cbFiles->currentIndex() > 0 ? d->cbFiles->currentText() : QString();
            for (int i = 0; i < d->cbFiles->count(); ++i)
                S.Offered << d->cbFiles->itemText(i);
            // Null and empty differ here: QString() cancels the dialog, while an empty but
            // non-null text would be typed and confirmed.
            if (Text.isNull()) {
                d->CancelButton->click();
                return;
            }
            d->Memo->setPlainText(Text);
            // findText gives -1 for a name not on offer, which leaves the box without a choice.
            d->cbFiles->setCurrentIndex(File.isEmpty() ? 0 : d->cbFiles->findText(File));
            d->SaveButton->click();
        };
    };
    // The driver is armed before the click and lives for one dialog, so each call expects exactly
    // its own window.
    const auto run = [&](QPushButton *Button, Seen &S, const QString &Text, const QString &File) {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then(dialog(S, Text, File));
        Button->click();
        EXPECT_EQ(driver.pending(), 0) << Button->objectName().toStdString();
    };
    Seen first, second, edit, task, cancelled;
    run(f->bAttestationQuestionAdd, first, QStringLiteral("Устройство КамАЗа"), QString());
    run(f->bAttestationQuestionAdd, second, QStringLiteral("Порядок ЕТО"), file);
    EXPECT_EQ(first.Caption, QStringLiteral("Вопросы к экзамену (зачёту)"));
    EXPECT_EQ(first.Text, QString());
    EXPECT_TRUE(first.Offered.contains(file)) << first.Offered.join(u',').toStdString();
    // With a file the dialog ends the text with a line break.
    EXPECT_EQ(items(f->vtQuestions), QStringList({"1 Устройство КамАЗа|", "2 Порядок ЕТО\n|" + file}));
    // Tag 1 marks the list as changed; the save looks at this mark, and it is back at 0
    // afterwards.
    EXPECT_EQ(f->vtQuestions->property("Tag").toInt(), 1);

    f->vtQuestions->SetFocusedNode(f->vtQuestions->topLevelItem(1));
    run(f->bAttestationQuestionEdit, edit, QStringLiteral("Порядок ЕТО и ТО-1"), QString());
    EXPECT_EQ(edit.Caption, QStringLiteral("Вопросы к экзамену (зачёту)"));
    // The line break added for the file is part of the item's text and comes back into the memo on
    // the next edit.
    EXPECT_EQ(edit.Text, QStringLiteral("Порядок ЕТО\n"));
    EXPECT_EQ(edit.File, file);
    // Confirming without a file clears the old name, and the new text gets no line break at its
    // end.
    EXPECT_EQ(items(f->vtQuestions), QStringList({"1 Устройство КамАЗа|", "2 Порядок ЕТО и ТО-1|"}));

    run(f->bAttestationTaskAdd, task, QStringLiteral("Заменить фильтр"), file);
    EXPECT_EQ(task.Caption, QStringLiteral("Практические к экзамену (зачёту)"));
    f->vtTasks->SetFocusedNode(f->vtTasks->topLevelItem(0));
    // The null text cancels. The list checked below must be as it was before the dialog.
    run(f->bAttestationTaskEdit, cancelled, QString(), QString());
    EXPECT_EQ(cancelled.Text, QStringLiteral("Заменить фильтр\n"));
    EXPECT_EQ(items(f->vtTasks), QStringList{"1 Заменить фильтр\n|" + file});

    f->PageControl1->setCurrentWidget(f->TabSheet5);
    f->PageControl1->setCurrentWidget(f->tsAttestation);
    f->SaveData();
    // The closing colons show that a missing file is stored as an empty string; a null would have
    // been left out.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', qnumber, qtext, file_name), ',' order by qnumber) from "
                                    "curriculum_practice_attestation_questions where id_curriculum_practice = 5854")),
              QStringLiteral("1:Устройство КамАЗа:,2:Порядок ЕТО и ТО-1:"));
    // The line break before the colon is stored together with the text, and the file name keeps
    // its apostrophe.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', tnumber, ttext, file_name), ',' order by tnumber) from "
                                    "curriculum_practice_attestation_tasks where id_curriculum_practice = 5854")),
              "1:Заменить фильтр\n:" + file);
    EXPECT_EQ(f->vtQuestions->property("Tag").toInt(), 0);
    EXPECT_EQ(f->vtTasks->property("Tag").toInt(), 0);
}

TEST_F(CurriculumPracticeFund, TheAttestationFormsComeFromTheFirstDetailByTerm)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // A comma, a space and a line break part the terms, with the earlier term first.
    EXPECT_EQ(f->roControlForm->toPlainText(), QStringLiteral("Зачет с оценкой - Семестр 3, \nЭкзамен - Семестр 4"));
    EXPECT_TRUE(f->roControlForm->isReadOnly());
    TxpCurriculumPracticeEditForm *g = open(5853);
    ASSERT_TRUE(g);
    // A programme without forms of attestation gives an empty field, not a placeholder.
    EXPECT_EQ(g->roControlForm->toPlainText(), QString());
}

TEST_F(CurriculumPracticeFund, QuestionsAreRenumberedAndWrittenOnlyWhenChanged)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // The three loaded questions are the starting point for the moves below; the middle one is the
    // one with a file.
    EXPECT_EQ(items(f->vtQuestions), QStringList({"1 Устройство двигателя|", "2 Порядок ТО-1|ТО-1.docx", "3 Порядок ТО-2|"}));
    EXPECT_EQ(items(f->vtTasks), QStringList{QStringLiteral("1 Заменить колесо|колесо д'Артаньяна.pdf")});
    // Unchanged: not written (a row put in meanwhile stays).
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO curriculum_practice_attestation_questions (id_curriculum_practice, qnumber, qtext) "
                                            "VALUES (5850, 4, 'Добавлен другим')"))
                    .isEmpty());
    f->SaveData();
    // Four rows remain. Writing out the list on the form, which holds three, would have removed
    // the added one.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_practice_attestation_questions where id_curriculum_practice = 5850")),
              QStringLiteral("4"));

    f->vtQuestions->SetFocusedNode(f->vtQuestions->topLevelItem(1));
    // Deleting row 2 closes the gap: the former question 3 becomes number 2.
    f->bAttestationQuestionDeleteClick();
    f->vtQuestions->SetFocusedNode(f->vtQuestions->topLevelItem(0));
    // Moves the first question below the second, and the numbers follow the new places, not the
    // items.
    f->bAttestationQuestionDownClick();
    EXPECT_EQ(items(f->vtQuestions), QStringList({"1 Порядок ТО-2|", "2 Устройство двигателя|"}));
    f->SaveData();
    // The changed list replaces everything stored for the programme, including the row added from
    // outside.
    EXPECT_EQ(storedQuestions(), QStringLiteral("1:Порядок ТО-2:,2:Устройство двигателя:"));
    EXPECT_EQ(f->vtQuestions->property("Tag").toInt(), 0);
}

TEST_F(CurriculumPracticeFund, AFailingQuestionSaveKeepsTheStoredListAndTheMark)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // NOT VALID lets PostgreSQL add the constraint although a stored row already breaks it; rows
    // written from then on are checked. So the stored list stays while writing the same text again
    // fails.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE curriculum_practice_attestation_questions ADD CONSTRAINT practice_test_no_ts "
                                            "CHECK (qtext <> 'Устройство двигателя') NOT VALID"))
                    .isEmpty());
    // The constraint sits on the table itself and would reach other tests, so it is dropped on
    // every way out.
    auto back = qScopeGuard([&] {
        db().errorOf(QStringLiteral("ALTER TABLE curriculum_practice_attestation_questions DROP CONSTRAINT practice_test_no_ts"));
    });
    // The list is changed so that it is written; its first row now breaks the check.
    f->vtQuestions->SetFocusedNode(f->vtQuestions->topLevelItem(2));
    f->bAttestationQuestionDeleteClick();
    // Calls the question save by itself, so the exception reaches the test directly.
    EXPECT_ANY_THROW(f->SaveAttestationQuestions());
    // The mark stays set, so the list still counts as changed and a later save can write it.
    EXPECT_EQ(f->vtQuestions->property("Tag").toInt(), 1);
    // The form holds two questions by now. Three in the table mean that the failed save left none
    // of its deletions behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_practice_attestation_questions where id_curriculum_practice = 5850")),
              QStringLiteral("3"));
}

// Covers the three cases in turn: a file named by a task, one named by a question, and one that
// nothing names.
TEST_F(CurriculumPracticeFund, AFileTheFundNamesCannotBeDeleted)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // The returned list holds the messages that came up, so this checks the refusal and its
    // wording together.
    EXPECT_EQ(answering({QStringLiteral("Ок")}, [f] { EXPECT_FALSE(f->AttestationFileFree(QStringLiteral("колесо д'Артаньяна.pdf"))); }),
              QStringList{QStringLiteral("Невозможно удалить файл, так как он используется в промежуточной аттестации")});
    EXPECT_EQ(answering({QStringLiteral("Ок")}, [f] { EXPECT_FALSE(f->AttestationFileFree(QStringLiteral("ТО-1.docx"))); }).size(), 1);
    // A question is called "Порядок ТО-2" but has no file. The file counts as free, since file
    // names are compared and not the questions' texts; no answer is prepared, as no message is
    // expected.
    answering({}, [f] { EXPECT_TRUE(f->AttestationFileFree(QStringLiteral("ТО-2.docx"))); });
}

} // namespace
