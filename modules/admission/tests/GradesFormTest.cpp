// The grade entry of whole entrance groups: the two modes, the groups and the
// load, the editing rules with their painting, the cell saves, "Годен", the
// slot names, the scans frame and the rights.
#include "AdmissionFixture.h"
#include "QStringPrintTo.h"

#include "Colors.h"
#include "GradesFormUnit.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpFilesFrameUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The cases sample the tags instead of listing them in full: 5 to 8, 11 and 12 are not here,
// though the next test covers 5 as child_mark_math. The tag streamed after the check names the
// failing case, and EXPECT lets the loop run on to the remaining ones.
TEST(GradesColumns, TheTagSelectsTheStoredColumn)
{
    const std::pair<int, const char *> cases[] = {
        {0, ""},           {1, "vvk"},           {2, "phis_pod"},         {3, "gpp"},
        {4, "child_mark_info"}, {9, "child_mark_hist"}, {10, "child_mark_disc_01"}, {13, "child_mark_disc_04"},
        {14, "grade_avg"}, {15, ""},             {16, "theoretical_part"}, {17, "practical_part"}, {18, ""}};
    for (const auto &[tag, column] : cases)
        EXPECT_EQ(GradesStoredColumn(tag), QString::fromLatin1(column)) << tag;
}

// The whole statement text is compared, so a change of spacing or quoting in GradesSaveCellSQL
// fails here even if the database would read it the same way.
TEST(GradesColumns, ACellIsOneStatementWithNullOrAQuotedLiteral)
{
    const struct
    {
        int tag;
        // Two kinds of "no value" must both give NULL: a QVariant that holds nothing, and a valid
        // QVariant that holds a null QString. A check for an invalid variant alone would miss the
        // second.
        QVariant value;
        // In the quoting case the value is Год'ен followed by one backslash. The quote becomes
        // backslash-quote and the backslash is doubled, and the E prefix makes PostgreSQL read
        // those escapes. Tag 0 has no column to write, so no statement is expected although a
        // value is given.
        QString expected;
    } cases[] = {
        {5, QVariant(82), QStringLiteral("UPDATE xp_applicant SET child_mark_math = '82' WHERE xp_key = 7")},
        {5, QVariant(), QStringLiteral("UPDATE xp_applicant SET child_mark_math = NULL WHERE xp_key = 7")},
        {1, QVariant(QString()), QStringLiteral("UPDATE xp_applicant SET vvk = NULL WHERE xp_key = 7")},
        {1, QVariant(QStringLiteral("Год'ен\\")), QStringLiteral("UPDATE xp_applicant SET vvk = E'Год\\'ен\\\\' WHERE xp_key = 7")},
        {0, QVariant(3), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GradesSaveCellSQL(c.tag, c.value, 7), c.expected) << c.tag;
}

// A form on a screen of a chosen width.
class TWideGradesForm : public TGradesForm
{
public:
    // The base constructor runs before m_width is set, and a virtual call made inside it does not
    // reach the override below. The chosen width therefore counts only for calls made after
    // construction.
    TWideGradesForm(int Mode, int Width) : TGradesForm(nullptr, Mode), m_width(Width) {}

protected:
    // Replaces the width of the real screen, so the outcome does not depend on the machine that
    // runs the tests.
    int ScreenWidth() const override { return m_width; }

private:
    int m_width;
};

// Year 901; group 1 of the bachelor level (education level 2) with two
// applicants, group 2 of the course level 4, group 5 of the officers' level
// (preparation level 1, education level 1) and an applicant without a
// profession in group 3 of level 2.
class GradesForm : public AdmissionTest
{
protected:
    // The base SetUp comes first. The rows below use profession and discipline keys such as 903
    // and 901 without inserting them, so those must already be in the database for their names to
    // show.
    void SetUp() override
    {
        AdmissionTest::SetUp();
        // The gaps in the rows are deliberate test data. 9001 has NULL grades beside an average
        // with three decimals, 9002 has a discipline in slot 3 alone, and 9003 has none. The
        // DELETE makes five the exact number of applicants, which the save test counts on.
        run(QStringLiteral(
            "INSERT INTO education_levels (ideducationlevel, levelname, title) VALUES (4, 'Курсы', 'Курсы') "
            "ON CONFLICT (ideducationlevel) DO NOTHING; DELETE FROM xp_applicant; "
            "INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, studyyear, group_nr, "
            "\"MilitaryProfession\", training_direct, edu_program, phis_pod, child_mark_math, vvk, grade_avg, "
            "f_courses_child_mark_01, f_courses_child_mark_02, f_courses_child_mark_03, theoretical_part) VALUES "
            "(9001, 'Иванов', 'Пётр', 'Сергеевич', 901, 1, 903, 903, 0, NULL, 70, NULL, 4.456, 901, 902, NULL, NULL), "
            "(9002, 'Алексеев', 'Иван', 'Петрович', 901, 1, 903, 903, 0, 45, 60, 'Не годен', NULL, NULL, NULL, 903, 40), "
            "(9003, 'Борисов', 'Олег', 'Ильич', 901, 2, 906, 904, 0, 50, 55, NULL, NULL, NULL, NULL, NULL, NULL), "
            "(9004, 'Без', 'Профессии', 'Иванович', 901, 3, NULL, 903, 902, 50, 55, NULL, NULL, NULL, NULL, NULL, NULL), "
            "(9005, 'Фёдоров', 'Николай', 'Олегович', 901, 5, 901, 901, 0, 61, NULL, NULL, NULL, NULL, 902, 903, 70);"));
    }

    TGradesForm *open(int Mode, int Width = 800)
    {
        // The new form is built first, then the assignment destroys the one opened before. The
        // fixture owns the form, so a pointer returned by an earlier call is dead after the next
        // open() and must not be used again.
        m_form = std::make_unique<TWideGradesForm>(Mode, Width);
        m_form->show();
        return m_form.get();
    }
    static QStringList items(const QComboBox *Box)
    {
        QStringList r;
        for (int i = 0; i < Box->count(); ++i)
            r << Box->itemText(i);
        return r;
    }
    // Follows the top-level nodes in grid order, so a comparison with this list checks the sorting
    // as well as the content. Values are read through ItemIndex(), while focusing and painting
    // address a column through GridCol().
    static QStringList names(TGradesForm *F)
    {
        QStringList r;
        for (TcxTreeListNode *n = F->Grid->GetFirstNode(); n; n = n->GetNextSibling())
            r << n->getValue(F->FIOColumn->ItemIndex()).toString();
        return r;
    }
    // No group needs to be picked afterwards: once the level is set, the first group is selected
    // and its applicants are loaded.
    void choose(TGradesForm *F, int Level)
    {
        SelectComboByKey(F->edtStudyYear, 901);
        SelectComboByKey(F->comboEducationProgram, Level);
    }
    TcxTreeListNode *row(TGradesForm *F, int Key)
    {
        for (TcxTreeListNode *n = F->Grid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(F->IdColumn->ItemIndex()).toInt() == Key)
                return n;
        // A missing row is recorded as a failure, but the test goes on with a null pointer, so a
        // caller that dereferences the result needs its own check. Tests look the row up again
        // after a refresh instead of keeping the old node.
        ADD_FAILURE() << "no row " << Key;
        return nullptr;
    }
    // Typed key by key as the keyboard gives them, Cyrillic included.
    static void type(QWidget *W, const QString &Text)
    {
        for (const QChar c : Text) {
            // The character travels in the text of the event, so the key code can stay unknown. A
            // QChar is one UTF-16 unit, which is enough for Cyrillic; a character outside the
            // basic plane would arrive as two presses. sendEvent() delivers before it returns, so
            // the events can live on the stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(W, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(W, &release);
        }
    }
    // The cell focused, its editor opened with F2, its text selected and
    // typed over (emptied for none), then Enter: the grid's own after-edit
    // wiring writes it. False when the cell gives no editor.
    bool edit(TGradesForm *F, int Key, TcxTreeListColumn *Column, const QString &Typed)
    {
        TcxTreeListNode *n = row(F, Key);
        // A missing row gives false too, but row() has then already recorded a failure, so a test
        // that expects false cannot pass by this route.
        if (!n)
            return false;
        // FocusCell() takes the column before the row. The two checks after it make sure that F2
        // goes to the intended cell, since a wrong focus would open and save a different one.
        F->Grid->FocusCell(Column->GridCol(), n->Row());
        EXPECT_EQ(F->Grid->GetFocusedColumn(), Column);
        EXPECT_EQ(F->Grid->GetFocusedNode(), n);
        F->Grid->setFocus();
        QTest::keyClick(F->Grid, Qt::Key_F2);
        QWidget *editor = F->Grid->Editor();
        if (!editor || !editor->isVisible())
            return false;
        // The editor can be a wrapper that hands its focus to an inner input. Key events sent
        // straight to a widget are not passed on to its focus proxy, so the inner widget has to be
        // addressed itself.
        QWidget *input = editor->focusProxy() ? editor->focusProxy() : editor;
        // Without selecting the old text, typing 2 into a cell that shows 0 would add to the 0
        // instead of replacing it.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        // Typing an empty text would send no key and leave the selected value in place, so
        // emptying the cell takes an explicit Delete.
        if (Typed.isEmpty())
            QTest::keyClick(input, Qt::Key_Delete);
        else
            type(input, Typed);
        QTest::keyClick(input, Qt::Key_Return);
        // True says that the keys were sent, not that something was stored. The callers read the
        // database for that.
        return true;
    }

    std::unique_ptr<TGradesForm> m_form;
};

TEST_F(GradesForm, TheModesHaveTheirCaptionsSectionsFragmentsAndBands)
{
    TGradesForm *f = open(1);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Ввод и корректировка оценок"));
    EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Режимы"));
    // The section title is also the key under which the scans test sets the user's right, so the
    // two texts have to stay the same.
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Ввод и корректировка оценок"));
    // The fragment is SQL text that begins with AND, so it can only follow an existing condition.
    // The lists of the two modes do not overlap, 2, 3, 5 here and 1, 4 below, so no preparation
    // level passes both.
    EXPECT_EQ(f->PreparationLevelFilter(), QStringLiteral(" AND ps.preparation_level IN (2, 3, 5) "));
    EXPECT_EQ(f->ControlBand->Caption()->Text(), QStringLiteral("Контрольные мероприятия"));
    EXPECT_FALSE(f->TacticBand->Visible());
    EXPECT_FALSE(f->IndAchieveCol->Visible());
    EXPECT_TRUE(f->SecondBand->Visible());
    EXPECT_TRUE(f->MathemColumn->Visible());
    // The newest year first; one without a school year sorts before it.
    EXPECT_EQ(f->edtStudyYear->currentIndex(), 0);
    EXPECT_EQ(f->edtStudyYear->currentText(), QStringLiteral("Набор без года"));
    EXPECT_EQ(f->edtStudyYear->itemText(1), QStringLiteral("Набор 2025 года"));
    EXPECT_EQ(f->comboEducationProgram->currentIndex(), -1);
    EXPECT_EQ(f->edtGroup->count(), 0);

    f = open(2);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Профессиональный отбор кандидатов"));
    EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Справочники"));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Профессиональный отбор кандидатов"));
    EXPECT_EQ(f->PreparationLevelFilter(), QStringLiteral(" AND ps.preparation_level IN (1, 4) "));
    EXPECT_EQ(f->ControlBand->Caption()->Text(), QStringLiteral("Результаты вступительных испытаний"));
    for (TcxTreeListColumn *c : {f->GppColumn, f->InformatColumn, f->MathemColumn, f->PhysicsColumn,
                                 f->GeographicColumn, f->RusLangColumn, f->HistoryColumn, f->Disc1Column})
        EXPECT_FALSE(c->Visible()) << c->Name().toStdString();
    EXPECT_FALSE(f->EgeBand->Visible());
    EXPECT_FALSE(f->SecondBand->Visible());
    EXPECT_TRUE(f->TacticBand->Visible());
}

TEST_F(GradesForm, TheGroupsFollowTheYearTheLevelAndTheMode)
{
    TGradesForm *f = open(1);
    const struct
    {
        int level;
        QStringList groups;
    } cases[] = {{2, {QStringLiteral("1")}}, {4, {QStringLiteral("2")}}, {1, {}}};
    // Level 1 gives an empty list although group 5 belongs to it: the preparation level of that
    // group is 1, which the filter of mode 1 leaves out. Mode 2 lists the same group at the end of
    // this test.
    for (const auto &c : cases) {
        choose(f, c.level);
        EXPECT_EQ(items(f->edtGroup), c.groups) << c.level;
    }
    choose(f, 2);
    EXPECT_EQ(f->edtGroup->currentIndex(), 0);
    // The first group is loaded at once; the applicant without a profession
    // (group 3) is never listed.
    EXPECT_EQ(names(f), (QStringList{QStringLiteral("Алексеев Иван Петрович"), QStringLiteral("Иванов Пётр Сергеевич")}));
    // None of the five applicants belongs to year 903. The grid has to be emptied together with
    // the group list, or the rows of the previous year would stay open to editing.
    SelectComboByKey(f->edtStudyYear, 903);
    EXPECT_EQ(f->edtGroup->count(), 0);
    EXPECT_EQ(f->Grid->GetFirstNode(), nullptr);

    TGradesForm *officers = open(2);
    choose(officers, 1);
    EXPECT_EQ(items(officers->edtGroup), QStringList{QStringLiteral("5")});
    EXPECT_EQ(names(officers), QStringList{QStringLiteral("Фёдоров Николай Олегович")});
}

TEST_F(GradesForm, TheLoadReadsGradesAsIntegersAndKeepsTheRestNull)
{
    TGradesForm *f = open(1);
    choose(f, 2);
    TcxTreeListNode *ivanov = row(f, 9001);
    ASSERT_TRUE(ivanov);
    // The number follows the sorted order, not the key: Алексеев (9002) is 1 and Иванов (9001) is
    // 2.
    EXPECT_EQ(ivanov->getValue(f->NumColumn->ItemIndex()).toInt(), 2);
    // A NULL phis_pod or gpp is read as the integer 0, while a NULL theoretical_part stays null.
    // The grid alone therefore cannot tell a missing grade from a stored 0 in those two columns.
    EXPECT_EQ(ivanov->getValue(f->PhisPodColumn->ItemIndex()), QVariant(0));
    EXPECT_EQ(ivanov->getValue(f->MathemColumn->ItemIndex()).toInt(), 70);
    EXPECT_EQ(ivanov->getValue(f->GppColumn->ItemIndex()), QVariant(0));
    EXPECT_TRUE(ivanov->getValue(f->TheoreticalColumn->ItemIndex()).isNull());
    EXPECT_TRUE(ivanov->getValue(f->IndAchieveCol->ItemIndex()).isNull());
    EXPECT_TRUE(ivanov->getValue(f->DiscName3Column->ItemIndex()).isNull());
    EXPECT_EQ(ivanov->getValue(f->DiscName1Column->ItemIndex()), QStringLiteral("Тактическая подготовка"));
    // The stored 4.456 is shown rounded to two decimals, 4.46. For 9002, who has no average, the
    // cell stays null instead of turning into 0.
    EXPECT_DOUBLE_EQ(ivanov->getValue(f->TabelAvgCol->ItemIndex()).toDouble(), 4.46);
    EXPECT_EQ(ivanov->getValue(f->VvkColumn->ItemIndex()), QString());
    TcxTreeListNode *alekseev = row(f, 9002);
    ASSERT_TRUE(alekseev);
    EXPECT_EQ(alekseev->getValue(f->NumColumn->ItemIndex()).toInt(), 1);
    EXPECT_EQ(alekseev->getValue(f->TheoreticalColumn->ItemIndex()).toInt(), 40);
    EXPECT_TRUE(alekseev->getValue(f->TabelAvgCol->ItemIndex()).isNull());
    // The two entries do not limit what the cell accepts: the save test stores a long text of its
    // own through the same column.
    EXPECT_EQ(f->VvkColumn->Properties()->Items().Count(), 2);
}

TEST_F(GradesForm, LevelTwoHidesTheStateExamsAndOpensTheAverage)
{
    TGradesForm *f = open(1);
    choose(f, 2);
    EXPECT_FALSE(f->EgeBand->Visible());
    EXPECT_TRUE(f->EgeBand->ReadOnly());
    EXPECT_TRUE(f->CanEditCell(row(f, 9001), f->TabelAvgCol));
    choose(f, 4);
    f->btnRefresh->click();
    EXPECT_TRUE(f->EgeBand->Visible());
    EXPECT_FALSE(f->EgeBand->ReadOnly());
    EXPECT_FALSE(f->CanEditCell(row(f, 9003), f->TabelAvgCol));

    // Mode 2 with a level other than 2: the band again, "Дисц.2" to "Дисц.4" only.
    TGradesForm *officers = open(2);
    choose(officers, 1);
    ASSERT_TRUE(officers->EgeBand->Visible());
    QStringList shown;
    // Columns keep a visible flag of their own, so a shown band can still hide some of them.
    // Before a level is chosen in mode 2 the whole band is hidden, as the modes test checks.
    for (int i = 0; i < officers->EgeBand->GetColumnCount(); ++i)
        if (officers->EgeBand->getColumn(i)->Visible())
            shown << officers->EgeBand->getColumn(i)->Caption()->Text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Дисц.2"), QStringLiteral("Дисц.3"), QStringLiteral("Дисц.4")}));
}

TEST_F(GradesForm, CellsWithoutAnEditorArePaintedInTheButtonFace)
{
    TGradesForm *f = open(1);
    choose(f, 4);
    f->btnRefresh->click();
    // The image below is taken from the viewport, so a column scrolled out of it would have no
    // pixels to sample. The wide form makes room for the compared cells.
    f->resize(1400, 600);
    TcxTreeListNode *ivanovless = row(f, 9003);
    ASSERT_TRUE(ivanovless);
    const struct
    {
        TcxTreeListColumn *column;
        // Applicant 9003 has no discipline in any slot, which is why the "Дисц." cells are
        // expected to be locked until slot 3 is filled further down.
        bool editable;
    } cases[] = {{f->Disc1Column, false}, {f->Disc3Column, false}, {f->FIOColumn, false}, {f->NumColumn, false},
                 {f->MathemColumn, true}, {f->PhisPodColumn, true}, {f->VvkColumn, true}, {f->TheoreticalColumn, true}};
    for (const auto &c : cases)
        EXPECT_EQ(f->CanEditCell(ivanovless, c.column), c.editable) << c.column->Name().toStdString();

    // Slot 3 with a discipline: "Дисц.3" opens there, and only there.
    run(QStringLiteral("UPDATE xp_applicant SET f_courses_child_mark_03 = 903 WHERE xp_key = 9003"));
    f->btnRefresh->click();
    EXPECT_TRUE(f->CanEditCell(row(f, 9003), f->Disc3Column));
    EXPECT_FALSE(f->CanEditCell(row(f, 9003), f->Disc4Column));

    // On screen: the grey of the locked slot against the white of a grade.
    const QImage shot = f->Grid->viewport()->grab().toImage();
    // Applicant 9003 is alone in group 2, so the first data row is his.
    const int r = f->Grid->FirstDataRow();
    auto background = [&](TcxTreeListColumn *c) {
        const QRect cell = f->Grid->CellRect(c->GridCol(), r);
        // The sample lies three pixels inside the bottom right corner, away from the grid line and
        // usually from the text. For a cell 60 pixels wide that starts at x = 100, right() is 159
        // and the sampled x is 156.
        return shot.pixelColor(cell.right() - 3, cell.bottom() - 3);
    };
    // The button face is a system colour, so the expected value is worked out from the grid's own
    // palette and holds under different themes. The second comparison below shows that the grid is
    // not simply painted in one colour.
    const QColor face = xp::tcolorToQColor(clBtnFace, f->Grid->palette());
    EXPECT_EQ(background(f->Disc4Column), face);
    EXPECT_NE(background(f->MathemColumn), face);
}

TEST_F(GradesForm, EachEditedCellIsWrittenAtOnce)
{
    TGradesForm *f = open(1);
    choose(f, 2);
    ASSERT_TRUE(edit(f, 9001, f->GppColumn, QStringLiteral("2")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT gpp FROM xp_applicant WHERE xp_key = 9001")).toInt(), 2);
    // The 0 shown for a NULL "ФП" is not written by another cell's save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT phis_pod IS NULL FROM xp_applicant WHERE xp_key = 9001")), QStringLiteral("t"));
    // Emptying the cell has to store NULL, not the 0 that the grid shows for a NULL grade after a
    // load.
    ASSERT_TRUE(edit(f, 9001, f->GppColumn, QString()));
    EXPECT_EQ(scalar(QStringLiteral("SELECT gpp IS NULL FROM xp_applicant WHERE xp_key = 9001")), QStringLiteral("t"));
    // The backslash directly before a quote is the hard case: if the quote alone were escaped, the
    // two backslashes would pair up and the literal would end early. The exact text must come
    // back, and the count of five shows that the DELETE inside it stayed plain text.
    const QString odd = QStringLiteral("Год'ен\\'; DELETE FROM xp_applicant; --");
    ASSERT_TRUE(edit(f, 9002, f->VvkColumn, odd));
    EXPECT_EQ(scalar(QStringLiteral("SELECT vvk FROM xp_applicant WHERE xp_key = 9002")), odd);
    EXPECT_EQ(count(QStringLiteral("xp_applicant")), 5);
    // The average is typed with a decimal comma and has to reach the database as the number 4.5,
    // so the comma cannot go into the statement unchanged.
    ASSERT_TRUE(edit(f, 9002, f->TabelAvgCol, QStringLiteral("4,5")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT grade_avg::text FROM xp_applicant WHERE xp_key = 9002")),
              QStringLiteral("4.5"));
    // The name (tag 0) gives no editor and writes nothing.
    EXPECT_FALSE(edit(f, 9002, f->FIOColumn, QStringLiteral("Другой")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT child_lastname FROM xp_applicant WHERE xp_key = 9002")),
              QStringLiteral("Алексеев"));
}

TEST_F(GradesForm, FitMarksTheWholeGroupAndAnEmptyGridOnlyTheKeyZero)
{
    TGradesForm *f = open(1);
    choose(f, 2);
    f->AllReady->setChecked(true);
    // Both members of group 1 are overwritten, 9001 from NULL and 9002 from "Не годен". A count of
    // 2 among five applicants also shows that the other groups were left alone.
    EXPECT_EQ(count(QStringLiteral("xp_applicant WHERE vvk = 'Годен'")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT vvk FROM xp_applicant WHERE xp_key = 9002")), QStringLiteral("Годен"));
    EXPECT_EQ(row(f, 9001)->getValue(f->VvkColumn->ItemIndex()), QStringLiteral("Годен"));
    // The value is changed behind the form's back, so a write made by clearing the box would show
    // up as a lost "Не годен".
    run(QStringLiteral("UPDATE xp_applicant SET vvk = 'Не годен' WHERE xp_key = 9001"));
    f->AllReady->setChecked(false);
    EXPECT_EQ(scalar(QStringLiteral("SELECT vvk FROM xp_applicant WHERE xp_key = 9001")), QStringLiteral("Не годен"));

    TGradesForm *empty = open(1);
    ASSERT_EQ(empty->Grid->GetFirstNode(), nullptr);
    empty->AllReady->setChecked(true);
    // The one match is 9002 from the first half, as 9001 was set to "Не годен" in between. Ticking
    // the box over an empty grid has changed no applicant.
    EXPECT_EQ(count(QStringLiteral("xp_applicant WHERE vvk = 'Годен'")), 1);
}

TEST_F(GradesForm, TheSlotNamesLineListsTheFocusedApplicantsDisciplines)
{
    TGradesForm *f = open(1);
    choose(f, 2);
    const struct
    {
        // The numbers in the line are slot numbers, not a running count: 9002 has a discipline in
        // slot 3 alone, so the line starts with 3).
        int key;
        QString line;
    } cases[] = {{9001, QStringLiteral("1) Тактическая подготовка, 2) Огневая подготовка")},
                 {9002, QStringLiteral("3) Общевоинские уставы")}};
    for (const auto &c : cases) {
        f->Grid->SetFocusedNode(row(f, c.key));
        f->ShowDiscNames();
        EXPECT_EQ(f->DiscNames_cxLabel->text(), c.line);
    }
}

TEST_F(GradesForm, TheScansFollowTheFocusedApplicantAndTheRight)
{
    const struct
    {
        QString level;
        bool editable;
    } cases[] = {{QStringLiteral("Полный"), true}, {QStringLiteral("Чтение"), false}};
    for (const auto &c : cases) {
        // The right is set before the form is opened, because the state of the frame is checked
        // straight after opening, before an applicant is chosen.
        m_access.Levels.insert(QStringLiteral("Ввод и корректировка оценок"), c.level);
        TGradesForm *f = open(1);
        EXPECT_EQ(f->FilesFrame->isEnabled(), c.editable) << c.level.toStdString();
        choose(f, 2);
        TcxTreeListNode *n = row(f, 9002);
        ASSERT_TRUE(n);
        f->Grid->FocusCell(f->FIOColumn->GridCol(), n->Row());
        // The folder is the table name and the applicant's key. It follows the focus with the
        // reading right as well; what that right takes away is the editing.
        EXPECT_EQ(f->FilesFrame->DefaultFolder(), QStringLiteral("xp_applicant/9002/"));
        EXPECT_EQ(f->FilesFrame->Editable(), c.editable);
        // Read-only without the full right on the mode's section.
        EXPECT_EQ(f->Grid->OptionsData().contains(TcxTreeDataOption::tlEditing), c.editable);
        EXPECT_EQ(f->AllReady->isEnabled(), c.editable);
    }
}

TEST_F(GradesForm, AScreenOf1024PixelsMaximisesTheForm)
{
    // Two widths are checked, one on either side of the limit. Where between 1024 and 1280 the
    // form stops being maximised is not fixed by this test.
    for (const auto &[width, maximised] : {std::pair{1024, true}, std::pair{1280, false}}) {
        TGradesForm *f = open(1, width);
        EXPECT_EQ(f->isMaximized(), maximised) << width;
    }
}

TEST_F(GradesForm, TheMenuCommandsOpenTheFormInTheirMode)
{
    for (int mode : {1, 2}) {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TGradesForm");
        request.Mode = mode;
        request.Tag = mode;
        // The caller owns the created form, hence the unique_ptr. This is the real class, not the
        // subclass with a chosen width, and the cast gives null if the registered name leads to
        // another form.
        std::unique_ptr<QWidget> w(m_modules.CreateForm(request));
        auto *f = qobject_cast<TGradesForm *>(w.get());
        ASSERT_TRUE(f);
        EXPECT_EQ(f->Mode(), mode);
    }
}

} // namespace
