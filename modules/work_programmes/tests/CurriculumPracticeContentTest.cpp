// The content tree and the competences of the practice-programme editor
// against the real data service: loading by the demand's terms, numbers and
// sums, editing, adding, moving, the save script; linking, editing, reverting
// and saving the competences and indicators.
#include "CurriculumPracticeFixture.h"
#include "QStringPrintTo.h"

#include "ModalDriver.h"
#include "curricula/CompetenceTreeFormUnit.h"
#include "curricula/xpCourseStructureFormUnit.h"

#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "qdm_data_components.h"

#include <QLabel>
#include <QMap>
#include <QPalette>
#include <QPushButton>
#include <QCheckBox>
#include <QTreeWidgetItemIterator>
#include <QTreeWidgetItem>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using practice_test::PracticeTest;

namespace {

// Takes the practice form's content tree and competence tree through loading, editing and saving,
// and compares them with text lines made by walking their nodes. In both fixtures tree() shows
// what is on screen and stored() what reached the tables, so a test can tell a display error from
// a save error. Most handlers act on the focused node, which makes setting the focus before a call
// part of the scenario. In the content tree, sums, numbers and the colour of the total are worked
// out from the rows; in the competence tree, edits leave Modified unset and are written by the
// save all the same.
class CurriculumPracticeContent : public PracticeTest
{
protected:
    // "depth kind number title|work|form:key|hours" per row in display order.
    static QStringList tree(TxpCurriculumPracticeEditForm *f)
    {
        // GetFirst() and GetNext() walk parents before their children, so the lines come in the
        // order shown on screen, whether or not a node is expanded.
        QStringList l;
        for (PVirtualNode n = f->PlanGrid->GetFirst(); n; n = f->PlanGrid->GetNext(n)) {
            // A top-level item has no parent, so terms count 0, sections 1 and the themes inside
            // them 2. A row directly under a term also counts 1.
            int depth = 0;
            for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
                ++depth;
            const TPracticeContentNodeData *d = TxpCurriculumPracticeEditForm::ContentData(n);
            // Kind is 2 for a term, 4 for a section and 0 for a practice row. Column 0 is the row
            // number and is blank for terms and sections, which explains the two spaces in "0 2
            // Семестр 3".
            l << QStringLiteral("%1 %2 %3 %4|%5|%6:%7|%8")
                     .arg(depth)
                     .arg(d->Kind)
                     .arg(f->PlanGrid->Text(n, 0), d->Title, d->WorkType, d->ControlForm)
                     .arg(d->ControlFormId)
                     .arg(d->Hours);
        }
        return l;
    }
    static QTreeWidgetItem *row(TxpCurriculumPracticeEditForm *f, const QString &Title)
    {
        // Returns the first match in display order, or null. A title may occur in more than one
        // term, and then the row of the earlier term is found.
        for (PVirtualNode n = f->PlanGrid->GetFirst(); n; n = f->PlanGrid->GetNext(n))
            if (TxpCurriculumPracticeEditForm::ContentData(n)->Title == Title)
                return n;
        return nullptr;
    }
    // WindowText is the palette role a label draws its text with, so this reads the colour that
    // was set and not rendered pixels.
    static bool red(QLabel *Label) { return Label->palette().color(QPalette::WindowText) == QColor(Qt::red); }
    // "tlid:oid:order:work:form:hours" of the stored rows by order.
    QString stored(qint32 Key)
    {
        // concat_ws drops nulls, so control_form is turned into 0 to keep the fields in place. An
        // empty work type stays visible as "::", as in "5822:5845:4::0:0".
        return scalar(QStringLiteral("select string_agg(concat_ws(':', tlid, oid, \"order\", work_type, coalesce(control_form, 0), hours), "
                                     "',' order by \"order\") from curriculum_practice_details where id_curriculum_practice = %1")
                          .arg(Key));
    }
};

// The starting point of practice 5850. The section sums its rows, 10 + 20 = 30, and the term adds
// the row outside the section, 30 + 6 = 36. Numbers run through the term and skip the section
// headings.
const QStringList kLoadedContent{
    "0 2  Семестр 3||:0|36",
    "1 4  Подготовительный этап||:0|30",
    "2 0 1 Инструктаж|Инструктаж по технике безопасности|Отчёт:5861|10",
    "2 0 2 Изучение техники|Практическая работа|:0|20",
    "1 0 3 Отчёт по практике|Оформление отчёта|Собеседование:5862|6",
    "0 2  Семестр 4||:0|0",
};

TEST_F(CurriculumPracticeContent, EveryTermOfTheDemandShowsWithSectionsAndSums)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    EXPECT_EQ(tree(f), kLoadedContent);
    EXPECT_EQ(f->PlanGrid->headerItem()->text(4), QStringLiteral("Трудоемкость (в часах)"));
    // 36 of 108 planned hours.
    EXPECT_TRUE(red(f->lblContentTotal));
    // Filling the tree and working out the sums must not count as a change by the user.
    EXPECT_FALSE(f->Modified);

    // A programme without rows: two empty terms, total 0.
    TxpCurriculumPracticeEditForm *g = open(5860);
    ASSERT_TRUE(g);
    EXPECT_EQ(tree(g), QStringList({"0 2  Семестр 3||:0|0"}));
    EXPECT_TRUE(red(g->lblContentTotal));
}

TEST_F(CurriculumPracticeContent, OnlyTheTextColumnsOfPracticeRowsAreEdited)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    QTreeWidgetItem *theme = row(f, QStringLiteral("Изучение техники"));
    QTreeWidgetItem *section = row(f, QStringLiteral("Подготовительный этап"));
    ASSERT_TRUE(theme && section);
    // Columns 2, 3 and 4 (work type, control form, hours) are open on a practice row. The same
    // columns stay closed on sections and terms, whose hours are sums.
    const struct
    {
        QTreeWidgetItem *Node;
        int Column;
        bool Allowed;
    } cases[] = {{theme, 0, false}, {theme, 1, false}, {theme, 2, true}, {theme, 3, true}, {theme, 4, true},
                 {section, 2, false}, {section, 4, false}, {f->PlanGrid->topLevelItem(0), 4, false}};
    for (const auto &c : cases) {
        // The flag starts as the opposite of the expected answer, so a handler that leaves it
        // untouched fails in both directions.
        bool allowed = !c.Allowed;
        f->PlanGridEditing(c.Node, c.Column, allowed);
        EXPECT_EQ(allowed, c.Allowed) << c.Column;
    }
}

TEST_F(CurriculumPracticeContent, HoursTypedAsANumberUpdateTheSums)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    QTreeWidgetItem *theme = row(f, QStringLiteral("Изучение техники"));
    ASSERT_TRUE(theme);
    // "12a" is not a number, so the earlier 20 hours stay; the text is neither cut to 12 nor
    // turned into 0.
    f->PlanGrid->SetText(theme, 4, QStringLiteral("12a"));
    EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(theme)->Hours, 20);
    // 10 + 92 + 6 is the planned 108.
    f->PlanGrid->SetText(theme, 4, QStringLiteral("92"));
    // The sums are read only after this handler has run: 10 + 92 = 102 for the section and 102 + 6
    // = 108 for the term. That equals the plan, so the total is no longer red.
    f->PlanGridEdited(theme, 4);
    EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(theme)->Hours, 92);
    EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(theme->parent())->Hours, 102);
    EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(f->PlanGrid->topLevelItem(0))->Hours, 108);
    EXPECT_FALSE(red(f->lblContentTotal));
    EXPECT_TRUE(f->Modified);

    // A known control form takes its key; an unknown name keeps the old one.
    f->PlanGrid->SetText(theme, 3, QStringLiteral("Зачёт по нормативам"));
    // The displayed name and the key are separate fields. The known name changes both; the unknown
    // one below replaces the text while 5863 stays.
    EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(theme)->ControlFormId, 5863);
    f->PlanGrid->SetText(theme, 3, QStringLiteral("Нет такой"));
    EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(theme)->ControlFormId, 5863);
    EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(theme)->ControlForm, QStringLiteral("Нет такой"));
}

// Deleting rows by the button: the sums of the section and the term and the
// colour of the total follow at once, also when the last row of a section
// goes.
TEST_F(CurriculumPracticeContent, TheSumsAndTheTotalFollowADelete)
{
    // 30 planned hours: the 36 loaded are too many.
    ASSERT_EQ(db().errorOf(QStringLiteral("UPDATE q_demand_disciplines SET hours = 30 WHERE q_demand_id = 5801 AND cid = 5811")), QString());
    // The form is opened after the planned hours were changed, so it starts out with 36 against
    // 30.
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // This test uses real mouse events, which need the rows and the button laid out inside the
    // window.
    f->resize(1400, 900);
    QTabBar *bar = f->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f->PageControl1->indexOf(f->ThemePage)).center());
    ASSERT_EQ(f->PageControl1->currentWidget(), f->ThemePage);
    // The page has only just become current; pending layout has to finish before row rectangles
    // are used as click targets.
    QApplication::processEvents();
    EXPECT_TRUE(red(f->lblContentTotal));
    // The ASSERTs in here end only the lambda. The caller goes on, and its own checks then report
    // the row that was not deleted.
    const auto remove = [f](const char *Title) {
        QTreeWidgetItem *n = row(f, QString::fromUtf8(Title));
        ASSERT_TRUE(n);
        // GetDisplayRect() is used in viewport coordinates, so the click goes to the viewport and
        // not to the tree widget. The next line confirms that it hit the intended row.
        QTest::mouseClick(f->PlanGrid->viewport(), Qt::LeftButton, {}, f->PlanGrid->GetDisplayRect(n, 1).center());
        ASSERT_EQ(f->PlanGrid->FocusedNode(), n);
        // The confirmation is scripted before the delete button is clicked, because the click does
        // not come back while the question is open.
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Да"));
        QTest::mouseClick(f->DeleteOrganizationButton, Qt::LeftButton);
        EXPECT_EQ(d.pending(), 0);
    };
    // The steps build on each other: 36 - 6 = 30 meets the plan and is not red, 30 - 10 = 20 is
    // too few, and 20 - 20 = 0 is still red. Too many hours and too few are marked alike.
    const struct
    {
        const char *title;
        int section, term;
        bool red;
    } cases[] = {
        {"Отчёт по практике", 30, 30, false},
        {"Инструктаж", 20, 20, true},
        // The section is left without rows.
        {"Изучение техники", 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        remove(c.title);
        // Searched again after each delete: the section has to remain in the tree even when its
        // last row is gone, with a sum of 0.
        QTreeWidgetItem *section = row(f, QStringLiteral("Подготовительный этап"));
        ASSERT_TRUE(section);
        EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(section)->Hours, c.section);
        EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(f->PlanGrid->topLevelItem(0))->Hours, c.term);
        EXPECT_EQ(red(f->lblContentTotal), c.red);
    }
    // The section itself gone: the term sums nothing.
    remove("Подготовительный этап");
    EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(f->PlanGrid->topLevelItem(0))->Hours, 0);
    EXPECT_TRUE(f->Modified);
}

TEST_F(CurriculumPracticeContent, PickedThemesBuildTheirSectionsAndSkipThoseThere)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    f->Modified = false;
    // Term 3 holds Инструктаж already; the others are still added.
    f->PlanGrid->SetFocusedNode(f->PlanGrid->topLevelItem(0));
    // 5842 is already in the term and causes the message; the unknown key 999999 adds nothing and
    // causes none. 5845 and 5846 share one new section, so it is created once.
    EXPECT_EQ(answering({QStringLiteral("Ок")}, [f] { f->AddThemes({5845, 5842, 5846, 999999}); }),
              QStringList{QStringLiteral("Тема \"1.1 Инструктаж\" уже добавлена")});
    EXPECT_EQ(tree(f), QStringList({
                           "0 2  Семестр 3||:0|36",
                           "1 4  Подготовительный этап||:0|30",
                           "2 0 1 Инструктаж|Инструктаж по технике безопасности|Отчёт:5861|10",
                           "2 0 2 Изучение техники|Практическая работа|:0|20",
                           "1 0 3 Отчёт по практике|Оформление отчёта|Собеседование:5862|6",
                           "1 4  Основной этап||:0|0",
                           "2 0 4 Выполнение нормативов||:0|0",
                           "2 0 5 Вождение||:0|0",
                           "0 2  Семестр 4||:0|0",
                       }));
    EXPECT_TRUE(f->Modified);
    // The focus ends on the theme added last, 5846.
    EXPECT_EQ(TxpCurriculumPracticeEditForm::ContentData(f->PlanGrid->FocusedNode())->Title, QStringLiteral("Вождение"));

    // Another term may hold the same theme.
    f->PlanGrid->SetFocusedNode(f->PlanGrid->topLevelItem(1));
    // The themes go to the term of the focused node, and the check for duplicates covers that term
    // alone. The numbering still runs through the whole tree, so this row gets 6 after the 5 of
    // the first term.
    f->AddThemes({5842});
    EXPECT_EQ(tree(f).mid(9), QStringList({"1 4  Подготовительный этап||:0|0", "2 0 6 Инструктаж||:0|0"}));
}

// The structure picker accepts themes only, inside the preset section when
// one is set; a section picked with its theme hands over the theme alone.
TEST_F(CurriculumPracticeContent, ThePickerAcceptsThemesOfThePresetSectionAndHandsOverTheInnermost)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // 5844 is the section that holds theme 5846, while 5843 lies in another one. The choices below
    // depend on this difference.
    f->SectionPreset = 5844;
    TxpCourseStructureForm picker(f);
    // The form supplies both callbacks: one takes over the selection, the other decides whether
    // the select button is enabled. The test later calls the same two methods directly.
    picker.SetupAsSelector(
        f->CurriculumId, f->CourseId, [f](QObject *s) { f->PickerSelectClick(s); }, nullptr,
        [f](QObject *s) { f->UpdatePickerSelectButton(s); });
    auto *select = picker.findChild<QPushButton *>(QStringLiteral("CurriculumCourseEditSelectButton"));
    ASSERT_TRUE(select);
    // Maps the structure keys to the picker's nodes, so a selection can be written as a list of
    // keys. Nodes without data are skipped.
    QMap<int, PVirtualNode> nodes;
    for (PVirtualNode n : picker.AllNodes())
        if (const TStructureNodeData *d = TxpCourseStructureForm::NodeData(n))
            nodes.insert(d->oid, n);
    ASSERT_TRUE(nodes.contains(5843) && nodes.contains(5844) && nodes.contains(5846));
    picker.Grid->SetMultiSelect(true);
    // Clears the old selection first so that no case inherits rows from the one before, then has
    // the form judge the new one. The button's enabled state is the answer.
    const auto choose = [&](const QList<int> &Oids) {
        picker.Grid->clearSelection();
        for (int oid : Oids)
            picker.Grid->SetSelected(nodes.value(oid), true);
        f->UpdatePickerSelectButton(picker.Grid);
        return select->isEnabled();
    };
    EXPECT_FALSE(choose({}));
    EXPECT_TRUE(choose({5846}));
    // The preset section itself is accepted, as is a theme inside it.
    EXPECT_TRUE(choose({5844}));
    EXPECT_FALSE(choose({5843, 5846})) << "a theme outside the preset";
    // Zero means no preset: the pair refused one line earlier is now accepted.
    f->SectionPreset = 0;
    EXPECT_TRUE(choose({5843, 5846}));

    // The section and its theme picked together: the theme only.
    f->PlanGrid->SetFocusedNode(f->PlanGrid->topLevelItem(1));
    EXPECT_TRUE(choose({5844, 5846}));
    // 5844 is the parent of 5846, and both are selected. Only the theme is handed over, so term 4
    // gets one section with one row, numbered 4 after the three rows of term 3.
    f->PickerSelectClick(select);
    EXPECT_EQ(tree(f).mid(6), QStringList({"1 4  Основной этап||:0|0", "2 0 4 Вождение||:0|0"}));
}

TEST_F(CurriculumPracticeContent, OnlyPracticeRowsMoveAndOnlyAmongSiblings)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    f->Modified = false;
    // Three moves that must do nothing: a first sibling up, a section down, and a last sibling
    // down. The row displayed after the last one, "Отчёт по практике", is one level higher and so
    // no sibling.
    f->PlanGrid->SetFocusedNode(row(f, QStringLiteral("Инструктаж")));
    f->UpButtonClick();
    f->PlanGrid->SetFocusedNode(row(f, QStringLiteral("Подготовительный этап")));
    f->DownButtonClick();
    f->PlanGrid->SetFocusedNode(row(f, QStringLiteral("Изучение техники")));
    f->DownButtonClick();
    EXPECT_EQ(tree(f), kLoadedContent);
    // Now there is a sibling above, so the two rows change places and the numbers are given out
    // again: the moved row becomes 1.
    f->UpButtonClick();
    EXPECT_EQ(tree(f).mid(2, 2), QStringList({"2 0 1 Изучение техники|Практическая работа|:0|20",
                                              "2 0 2 Инструктаж|Инструктаж по технике безопасности|Отчёт:5861|10"}));
    // Moving leaves the flag unset, even though the last move did change the order.
    EXPECT_FALSE(f->Modified);
}

TEST_F(CurriculumPracticeContent, TheSaveKeepsTheOrderAndTheTermsOfStoredRows)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // A stored row's theme changes: its term stays.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE curriculum_practice_details SET tlid = 5822 WHERE id_curriculum_practice_details = 58503"))
                    .isEmpty());
    // The row gets another theme in memory while its record already points to term 5822 in the
    // table. The save has to write the new theme and leave the stored term alone, even though the
    // row still sits under the first term on screen.
    TxpCurriculumPracticeEditForm::ContentData(row(f, QStringLiteral("Отчёт по практике")))->Oid = 5846;
    f->PlanGrid->SetFocusedNode(row(f, QStringLiteral("Изучение техники")));
    f->UpButtonClick();
    f->PlanGrid->SetFocusedNode(f->PlanGrid->topLevelItem(0));
    // This creates the section "Основной этап" under the first term, only to be deleted again with
    // its row. The same theme is added to the second term afterwards and has to be saved there.
    f->AddThemes({5845});
    // Deleting a section takes its rows along.
    f->PlanGrid->SetFocusedNode(row(f, QStringLiteral("Основной этап")));
    EXPECT_EQ(answering({QStringLiteral("Да")}, [f] { f->DeleteOrganizationButtonClick(); }),
              QStringList{QStringLiteral("Удалить выделенную запись?")});
    f->PlanGrid->SetFocusedNode(f->PlanGrid->topLevelItem(1));
    f->AddThemes({5845});
    f->SaveAndWorkButtonClick();
    // Terms 3 and 4 are stored as 5821 and 5822. Rows 1 and 2 show the swapped order, row 3 is the
    // changed record, still in 5822, and row 4 is the added theme with empty work text and no
    // hours.
    EXPECT_EQ(stored(5850), QStringLiteral("5821:5843:1:Практическая работа:0:20,5821:5842:2:Инструктаж по технике безопасности:5861:10,"
                                           "5822:5846:3:Оформление отчёта:5862:6,5822:5845:4::0:0"));
    // Queried by its own key, which shows that the record was updated in place and not deleted and
    // inserted again.
    EXPECT_EQ(scalar(QStringLiteral("select tlid from curriculum_practice_details where id_curriculum_practice_details = 58503")),
              QStringLiteral("5822"));
    // Reloaded in the same order, numbered through the whole tree.
    const QStringList reloaded = tree(f);
    // The changed row now appears under term 4 with the title of theme 5846, while its work text,
    // control form and 6 hours are kept. The term sums follow: 30 and 6 instead of 36 and 0.
    EXPECT_EQ(reloaded, QStringList({
                            "0 2  Семестр 3||:0|30",
                            "1 4  Подготовительный этап||:0|30",
                            "2 0 1 Изучение техники|Практическая работа|:0|20",
                            "2 0 2 Инструктаж|Инструктаж по технике безопасности|Отчёт:5861|10",
                            "0 2  Семестр 4||:0|6",
                            "1 4  Основной этап||:0|6",
                            "2 0 3 Вождение|Оформление отчёта|Собеседование:5862|6",
                            "2 0 4 Выполнение нормативов||:0|0",
                        }));
}

// --- the competences

class CurriculumPracticeCompetences : public PracticeTest
{
protected:
    // "depth kind caption|value" per node.
    static QStringList tree(TxpCurriculumPracticeEditForm *f)
    {
        // Kind is 0 for a category, 1 for a competence, 2 for an indicator, 3 for the node that
        // groups indicators, and 4 to 7 for the four text rows, so a line shows both the place and
        // the role of a node.
        QStringList l;
        TVirtualStringTree *g = f->CompetenceGrid;
        for (PVirtualNode n = g->GetFirst(); n; n = g->GetNext(n)) {
            int depth = 0;
            for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
                ++depth;
            const auto *d = TxpCurriculumPracticeEditForm::CompetenceData(n);
            l << QStringLiteral("%1 %2 %3|%4").arg(depth).arg(d->Kind).arg(d->Caption, d->Value);
        }
        return l;
    }
    QString stored(qint32 Key)
    {
        // Competences come before " / " and indicators after it, both sorted by code. Without rows
        // a subselect gives null, which concat_ws skips; with neither kind stored the result is
        // empty and compares equal to QString().
        return scalar(QStringLiteral(
                          "SELECT concat_ws(' / ', (SELECT string_agg(concat_ws(':', c.compet_code, r.study_result, r.know, r.be_able, "
                          "r.have), ',' ORDER BY c.compet_code) FROM curriculum_practice_competences r JOIN competence_codes c ON "
                          "c.compet_code_id = r.compet_code_id WHERE r.id_curriculum_practice = %1), (SELECT string_agg(concat_ws(':', "
                          "i.code, r.study_result, r.know, r.be_able, r.have), ',' ORDER BY i.code) FROM curriculum_practice_indicators r "
                          "JOIN competence_indicators i ON i.id = r.indic_code_id WHERE r.id_curriculum_practice = %1))")
                          .arg(Key));
    }
};

TEST_F(CurriculumPracticeCompetences, TheTreeLoadsCollapsedWithItsResults)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // The child order matters to the tests below: children 0 to 3 of a competence are its text
    // rows and child 4 is the group that holds the indicators.
    EXPECT_EQ(tree(f), QStringList({"0 0 |Профессиональные", "1 1 ПК-58|", "2 4 Результаты освоения|Обслуживает автомобили",
                                    "2 5 Знать|устройство", "2 6 Уметь|обслуживать", "2 7 Владеть|навыками", "2 3 Показатели|",
                                    "3 2 ПК-58.1|", "4 4 Индикатор достижения|Готовит", "4 5 Знать|порядок", "4 6 Уметь|готовить",
                                    "4 7 Владеть|приёмами"}));
    for (PVirtualNode n = f->CompetenceGrid->GetFirst(); n; n = f->CompetenceGrid->GetNext(n))
        EXPECT_FALSE(f->CompetenceGrid->Expanded(n)) << f->CompetenceGrid->Text(n, 0).toStdString();
    EXPECT_EQ(f->CompetenceGrid->headerItem()->text(0), QStringLiteral("Код"));
    EXPECT_EQ(f->CompetenceAdd->text(), QStringLiteral("Привязать компетенцию"));
}

TEST_F(CurriculumPracticeCompetences, ALinkedCompetenceIsStoredOnceAndReadsAsLoadedAfterTheReload)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // The arguments are the category's key and caption, the competence's key and code, then the
    // four texts in the order of the rows. The category 5881 is already in the tree.
    QTreeWidgetItem *node = f->AddCompetenceNode(5881, QStringLiteral("Профессиональные"), 5883, QStringLiteral("ПК-59"),
                                                 QStringLiteral("Водит машины"), QStringLiteral("правила вождения"),
                                                 QStringLiteral("водить"), QStringLiteral("приёмами вождения"));
    ASSERT_TRUE(node);
    // A newly linked competence labels this row in the singular, a loaded one in the plural; the
    // check after the reload expects the plural for this very competence.
    EXPECT_EQ(f->CompetenceGrid->Text(node->child(0), 0), QStringLiteral("Результат освоения"));
    ASSERT_EQ(f->FindCompetenceNode(5883), node);
    f->AddIndicatorNode(node, 5886, QStringLiteral("ПК-59.1"), QStringLiteral("вождение в колонне"), QStringLiteral("дистанции"),
                        QStringLiteral("держать дистанцию"), QStringLiteral("навыком"));
    // A key that is not linked gives null, which callers have to expect.
    EXPECT_EQ(f->FindCompetenceNode(5884), nullptr);
    QString competences, indicators;
    // Both lists start with 0, followed by the linked directory keys in tree order. The new nodes
    // are included before anything has been saved.
    f->CollectLinkedCompetences(competences, indicators);
    EXPECT_EQ(competences, QStringLiteral("0,5882,5883"));
    EXPECT_EQ(indicators, QStringLiteral("0,5885,5886"));
    // Linking marks nothing: the tree is written on every save.
    EXPECT_FALSE(f->Modified);

    // A save that stops after the competences leaves the new nodes at key
    // 0; the next save stores each pair still once.
    f->SaveCompetenceGrid();
    // Run twice without a reload in between, so the nodes linked above go through a second save.
    // The counts of 2 show one stored row per linked key.
    f->SaveCompetenceGrid();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_practice_competences where id_curriculum_practice = 5850")),
              QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_practice_indicators where id_curriculum_practice = 5850")),
              QStringLiteral("2"));
    EXPECT_EQ(stored(5850), QStringLiteral("ПК-58:Обслуживает автомобили:устройство:обслуживать:навыками,ПК-59:Водит машины:правила "
                                           "вождения:водить:приёмами вождения / ПК-58.1:Готовит:порядок:готовить:приёмами,ПК-59.1:"
                                           "вождение в колонне:дистанции:держать дистанцию:навыком"));
    f->SaveAndWorkButtonClick();
    const QStringList reloaded = tree(f);
    ASSERT_GT(reloaded.size(), 14);
    EXPECT_EQ(reloaded.at(13), QStringLiteral("2 4 Результаты освоения|Водит машины"));
}

// The picker is offered what is linked; the ticked competence comes with
// the directory's texts, its ticked indicator below it.
TEST_F(CurriculumPracticeCompetences, ThePickerLinksWhatIsTickedWithTheDirectoryTexts)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    QString used;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        // A different window is reported and closed, since leaving it open would keep the click on
        // the add button from returning.
        auto *p = qobject_cast<TCompetenceTreeForm *>(w);
        if (!p) {
            ADD_FAILURE() << xp::testing::ModalDriver::describe(w).className.toStdString();
            w->close();
            return;
        }
        // Read before anything is ticked, so it shows what the form handed over and not what the
        // picker made of it.
        used = p->UsedCompetenceIds + u'|' + p->UsedIndicatorIds;
        if (!p->cbAll->isChecked())
            p->cbAll->click();
        // The picker has its own kinds: here 3 is a competence and 4 an indicator, unlike 1 and 2
        // in the form's tree.
        for (QTreeWidgetItemIterator it(p->CompTree); *it; ++it)
            if (const auto *d = p->NodeData(*it); d && d->kind == 3 && d->code == QStringLiteral("ПК-59")) {
                // The expand handler runs for the competence before the second pass looks for its
                // indicator, so the lookup does not rely on the node having been opened by a user.
                p->CompTreeExpanding(*it);
                (*it)->setCheckState(0, Qt::Checked);
            }
        // A separate pass, because the first one changes the tree's state while it is walking over
        // it.
        for (QTreeWidgetItemIterator it(p->CompTree); *it; ++it)
            if (const auto *d = p->NodeData(*it); d && d->kind == 4 && d->code == QStringLiteral("ПК-59.1"))
                (*it)->setCheckState(0, Qt::Checked);
        p->SelectButton->click();
    });
    f->CompetenceAdd->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(used, QStringLiteral("0,5882|0,5885"));
    const QStringList all = tree(f);
    ASSERT_GE(all.size(), 20);
    // The first 12 lines were loaded, so everything from index 12 on comes from the picker. The
    // indicator reads "Водит в колонне", the directory's text, and sits below the competence that
    // was ticked with it.
    EXPECT_EQ(all.mid(12), QStringList({"1 1 ПК-59|", "2 4 Результат освоения|Водит машины", "2 5 Знать|правила вождения",
                                        "2 6 Уметь|водить", "2 7 Владеть|приёмами вождения", "2 3 Показатели|", "3 2 ПК-59.1|",
                                        "4 4 Индикатор достижения|Водит в колонне", "4 5 Знать|дистанции", "4 6 Уметь|держать дистанцию",
                                        "4 7 Владеть|навыком"}));
    // Linking marks nothing: the tree is written on every save.
    EXPECT_FALSE(f->Modified);
}

TEST_F(CurriculumPracticeCompetences, EditsAndRevertsAreWrittenByTheSaveAndMarkNothing)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    QTreeWidgetItem *competence = f->FindCompetenceNode(5882);
    ASSERT_TRUE(competence);
    bool allowed = true;
    // The code row of a competence is refused even in the value column. The flag goes in as true,
    // so the handler has to clear it.
    f->CompetenceGrid->OnEditing(f->CompetenceGrid, competence, 1, allowed);
    EXPECT_FALSE(allowed);
    // The flag is still false from the call before, so the handler has to set it for a text row
    // and may not merely leave it alone.
    f->CompetenceGrid->OnEditing(f->CompetenceGrid, competence->child(1), 1, allowed);
    EXPECT_TRUE(allowed);
    f->CompetenceGrid->SetText(competence->child(1), 1, QStringLiteral("устройство и ремонт"));
    EXPECT_FALSE(f->Modified);
    // Saved although Modified is false: the changed text has to reach row 58901 regardless of the
    // flag.
    f->SaveCompetenceGrid();
    EXPECT_EQ(scalar(QStringLiteral("select know from curriculum_practice_competences where id = 58901")), QStringLiteral("устройство и ремонт"));

    // The row key 58901 is not the directory key 5882: the directory's texts come back.
    f->RevertCompetenceNode(competence);
    // The stored text was "Обслуживает автомобили", so this value can only come from the
    // directory. Reverting changes the tree; the table still holds the text of the last save.
    EXPECT_EQ(f->CompetenceGrid->Text(competence->child(0), 1), QStringLiteral("Обслуживает технику"));
    EXPECT_EQ(f->CompetenceGrid->Text(competence->child(3), 1), QStringLiteral("навыками ремонта"));
    // The indicator below is reverted with it.
    QTreeWidgetItem *indicator = competence->child(4)->child(0);
    // The indicator was loaded with "порядок"; the longer text shows that reverting the competence
    // went down into its indicators as well.
    EXPECT_EQ(f->CompetenceGrid->Text(indicator->child(1), 1), QStringLiteral("порядок подготовки"));
    // One row alone.
    f->CompetenceGrid->SetText(indicator->child(2), 1, QStringLiteral("что-то"));
    // With a text row focused, the menu command reverts that row and not the whole indicator, so
    // the focus decides how much is taken back.
    f->CompetenceGrid->SetFocusedNode(indicator->child(2), 0);
    f->pmCompetenceRevertClick();
    EXPECT_EQ(f->CompetenceGrid->Text(indicator->child(2), 1), QStringLiteral("готовить"));
    EXPECT_FALSE(f->Modified);
}

TEST_F(CurriculumPracticeCompetences, UnlinkingACategoryDeletesItsRowsOnSave)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // The focused node is the category, not a competence, so one answer decides about everything
    // below it.
    f->CompetenceGrid->SetFocusedNode(f->CompetenceGrid->topLevelItem(0), 0);
    // Refusing must leave the tree as it was; the same call is then repeated with consent.
    answering({QStringLiteral("Нет")}, [f] { f->CompetenceDeleteClick(); });
    EXPECT_EQ(f->CompetenceGrid->topLevelItemCount(), 1);
    EXPECT_EQ(answering({QStringLiteral("Да")}, [f] { f->CompetenceDeleteClick(); }),
              QStringList{QStringLiteral("Отвязать компетенцию (показатель)?")});
    EXPECT_EQ(f->CompetenceGrid->topLevelItemCount(), 0);
    // Unlinking only removes nodes from the tree. The rows in both tables go when the now empty
    // tree is saved.
    f->SaveCompetenceGrid();
    EXPECT_EQ(stored(5850), QString());
}

} // namespace
