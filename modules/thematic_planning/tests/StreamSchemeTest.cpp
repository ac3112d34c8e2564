// The study scheme of a stream plan against the real database: the theme
// map with its links, the items and their editor, the group rows and the
// save of the scheme.

#include "StreamPlanFixture.h"

#include "AdvGlowButton.h"
#include "VirtualStringTree.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpUtilUnit.h"
#include "xpComplexThematicPlanningStreamEditFormUnit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace stream_tests {
namespace {

using Form = TxpComplexThematicPlanningStreamEditForm;

// The tests drive the real form partly by mouse and keyboard and partly by calling its handlers,
// then compare strings that the helpers build from the grids or from the database. Clicks on cells
// need showScheme first, since their positions come from laid-out grids. A failed ASSERT in a
// helper returns from that helper only, and the test goes on. Node pointers belong to the form and
// must not be assumed to survive LoadData.
class StreamScheme : public StreamTest
{
protected:
    Form *open(int Id)
    {
        // The form is asked for by table and key name, which relies on the module registered in
        // SetUp. m_ref holds the form; callers get a plain pointer that is good until TearDown.
        m_ref = CreateEditForm(QStringLiteral("complex_thematic_planning_stream"), QStringLiteral("id_ctps"), nullptr, QString(), Id);
        auto *f = qobject_cast<Form *>(m_ref.get());
        // A wrong or missing form is reported here and returned as null, so each test asserts the
        // pointer before using it.
        EXPECT_TRUE(f);
        // A refusal by ShowIfUnlocked is a failure too, yet the form is still returned.
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Whole hours come out without decimals, as 32, and others with them, as 29.5; the expected
    // strings rely on this.
    static QString cell(TcxTreeListNode *Row, TcxTreeListColumn *Column)
    {
        const QVariant v = Row->getValue(Column->ItemIndex());
        return v.isNull() ? QString() : v.toString();
    }
    // The map as "level|code|title|left|<kind cells>|<link codes>" per row.
    static QStringList map(Form *F)
    {
        QStringList r;
        // A std::function, because the lambda has to name itself to recurse. It records a row
        // before its children, so the list reads like the tree from top to bottom.
        std::function<void(TcxTreeListNode *)> walk = [&](TcxTreeListNode *n) {
            QStringList cells{QString::number(n->Level()), cell(n, F->ColByThemesPlanCode), cell(n, F->ColByThemesPlanTitle),
                              cell(n, F->ColByThemesPlanHoursLeftCol)};
            // Kind columns come before link columns. The row "1|1|Основы общевойскового
            // боя|32|20|12|1" thus reads: level 1, code 1, the title, 32 hours left, 20 lecture
            // and 12 seminar hours, linked to the theme with code 1.
            for (const auto &k : F->KindColumns)
                cells << cell(n, k.first);
            // Only the displayed code is taken; the Id column beside it holds the key and is
            // compared separately.
            for (const auto &l : F->LinkColumns)
                cells << cell(n, l.Code);
            r << cells.join(u'|');
            for (int i = 0; i < n->GetCount(); ++i)
                walk(n->getItem(i));
        };
        // Without a semester row the result is an empty list.
        if (F->SemesterRow)
            walk(F->SemesterRow);
        return r;
    }
    // The items as "code|title|kind|groups|hours|teachers|rooms", children indented.
    static QStringList items(Form *F)
    {
        QStringList r;
        // GetNext goes down into children before the next sibling, so group rows follow their item
        // directly. The totals row is part of the result, as its last line.
        for (PVirtualNode n = F->GridByThemesItems->GetFirst(); n; n = F->GridByThemesItems->GetNext(n)) {
            QStringList cells;
            for (int c = 0; c < 7; ++c)
                cells << F->ItemText(n, c);
            r << (F->GridByThemesItems->NodeParent(n) ? QStringLiteral("  ") : QString()) + cells.join(u'|');
        }
        return r;
    }
    static QStringList subRows(Form *F)
    {
        QStringList r;
        // Top-level rows only, nullptr standing for the root. An entry holds three raw id lists,
        // such as "97201|97701|" for one group, one teacher and no room.
        for (PVirtualNode n = F->GridByThemesSub->GetFirstChild(nullptr); n; n = F->GridByThemesSub->GetNextSibling(n))
            r << Form::SubRow(n)->Groups + u'|' + Form::SubRow(n)->Teachers + u'|' + Form::SubRow(n)->Rooms;
        return r;
    }
    // The scheme's tab, chosen on the tab bar.
    static void showScheme(Form *F)
    {
        // Large enough to keep the cells clicked later inside the visible area; a click computed
        // for a cell outside it would miss.
        F->resize(1600, 1000);
        QTabBar *bar = F->Pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(F->Pages->indexOf(F->TabByThemes)).center());
        ASSERT_EQ(F->Pages->currentWidget(), F->TabByThemes);
        // Lets the newly shown page finish its layout, on which the cell positions depend.
        QApplication::processEvents();
    }
    // The user's click on a cell of the theme map.
    static void clickMap(Form *F, TcxTreeListNode *Row, TcxTreeListColumn *Column)
    {
        ASSERT_TRUE(Row && Column);
        TcxTreeList *g = F->GridByThemesPlan;
        // The rectangle is in viewport coordinates, so the event goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->CellRect(Column->GridCol(), Row->Row()).center());
    }
    // The user's edit of a group-row cell: a click on the cell (or F2 on the
    // focused one) opens its check list, a click on each named entry flips
    // its mark, Enter ends the edit.
    static void editSubCell(Form *F, PVirtualNode Row, int Column, const QStringList &Flip, bool ByKey = false)
    {
        TVirtualStringTree *g = F->GridByThemesSub;
        ASSERT_TRUE(Row);
        // Both ways have to end in the same check list. The key goes to the focused cell, so the
        // grid's focus and the cell are set first.
        if (ByKey) {
            g->setFocus();
            g->SetFocusedNode(Row, Column);
            QTest::keyClick(g, Qt::Key_F2);
        } else {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->GetDisplayRect(Row, Column).center());
        }
        // Stops here if no editor opened, as the lines below work on its widget.
        ASSERT_TRUE(g->IsEditing()) << "no editor on the cell";
        auto *box = qobject_cast<TcxCheckComboBox *>(g->EditLink()->EditorWidget());
        ASSERT_TRUE(box);
        box->showPopup();
        QAbstractItemView *list = box->view();
        // A click toggles, so Flip names the changes and not the wanted result: with all four
        // groups marked, flipping МСВ-22, СВ-21 and МСВ-23 leaves МСВ-21.
        for (const QString &name : Flip) {
            const int i = box->findText(name);
            ASSERT_GE(i, 0) << name.toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(box->model()->index(i, 0)).center());
        }
        box->hidePopup();
        // Closing the list does not finish the edit yet; Return on the box does.
        QTest::keyClick(box, Qt::Key_Return);
        // Enter moves on to the next row, as the user sees it.
        QApplication::processEvents();
        EXPECT_FALSE(g->IsEditing());
    }
    // The editor set to a kind, theme key, hours, length and works.
    static void edit(Form *F, int Kind, int ThemeKey, int Hours, int Length, int Works = 0)
    {
        // A key the list does not have clears the selection, so 0 or an absent kind such as 75
        // stands for "nothing chosen", and a choice left by an earlier call cannot slip through.
        if (!SelectComboByKey(F->ByThemesEventTools, Kind))
            F->ByThemesEventTools->setCurrentIndex(-1);
        // Theme keys are positive and lesson keys negative: 97802 is a theme, -97902 is the lesson
        // with id 97902.
        if (!SelectComboByKey(F->ByThemesTheme, ThemeKey))
            F->ByThemesTheme->setCurrentIndex(-1);
        F->ByThemesHours->setValue(Hours);
        if (!SelectComboByKey(F->ByThemesOneLessonHours, Length))
            F->ByThemesOneLessonHours->setCurrentIndex(-1);
        F->ByThemesWorks->setValue(Works);
    }
    // The item editor's "Добавить"; "Изменить" on an item clicked in the
    // list, the editor then set as the user sets it.
    static void add(Form *F) { QTest::mouseClick(F->ByThemesAddButton, Qt::LeftButton); }
    // The click has to come before the values are set: focusing an item loads its own values into
    // the editor and would overwrite them.
    static void change(Form *F, PVirtualNode Item, int Kind, int ThemeKey, int Hours, int Length, int Works = 0)
    {
        TVirtualStringTree *g = F->GridByThemesItems;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->GetDisplayRect(Item, 0).center());
        ASSERT_EQ(g->FocusedNode(), Item);
        edit(F, Kind, ThemeKey, Hours, Length, Works);
        ASSERT_TRUE(F->ByThemesChangeButton->isEnabled());
        QTest::mouseClick(F->ByThemesChangeButton, Qt::LeftButton);
    }
    // Gives one text per stream, with items like "1:51:4:2:{97201,97202}": order, kind, hours,
    // lesson length, then the group arrays in the order of their row ids. An item without group
    // rows ends in "-"; concat_ws leaves out nulls, so without coalesce that part would silently
    // vanish.
    QString schemeRows(int Stream)
    {
        return scalar(QStringLiteral("select string_agg(concat_ws(':', i.\"order\", i.event_tools_id, i.hours, i.hours_per_lesson, "
                                     "coalesce((select string_agg(g.gid::text, ' ' order by g.id_ctpsig) from "
                                     "complex_thematic_planning_stream_items_groups g where g.id_ctpsi = i.id_ctpsi), '-')), ' / ' "
                                     "order by i.\"order\") from complex_thematic_planning_stream_items i where i.id_ctps = %1")
                          .arg(Stream));
    }
    // The link rows as group number, programme, theme and lesson, with 0 for the lesson where a
    // theme is linked as a whole.
    QString links(int Stream)
    {
        return scalar(QStringLiteral("select string_agg(concat_ws(':', ctpso_group, id_curriculum_course, oid, coalesce(course_tema_detail, 0)), ' ' "
                                     "order by ctpso_group, id_curriculum_course) from complex_thematic_planning_stream_organizations "
                                     "where id_ctps = %1")
                          .arg(Stream));
    }
};

// Sums behind the expected map: the semester has 20 + 20 lecture and 12 + 12 seminar hours. The
// first theme keeps 32 hours left, as its 4-hour item sits on a lesson and is taken from that
// lesson's row; the second has 32 - 2.5 = 29.5.
TEST_F(StreamScheme, TheThemeMapShowsThemesLessonsHoursAndStoredLinks)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    // These are the two kinds in the stream's id_event_type; the practical class stored with 0
    // hours gets no column.
    ASSERT_EQ(f->KindColumns.size(), 2);
    EXPECT_EQ(f->KindColumns[0].first->Name(), QStringLiteral("LTColumnUsr51"));
    EXPECT_EQ(f->KindColumns[0].first->Caption()->Text(), QStringLiteral("Л"));
    EXPECT_EQ(f->KindColumns[0].first->Width(), 30) << "two kinds";
    // The map itself follows programme 97181, so the one other programme of the stream, 97182,
    // needs a link column.
    ASSERT_EQ(f->LinkColumns.size(), 1);
    EXPECT_EQ(f->LinkColumns[0].Code->Name(), QStringLiteral("ColByThemesPlanOid97182"));
    EXPECT_EQ(f->LinkColumns[0].Id->Name(), QStringLiteral("ColByThemesPlanOidId97182"));
    EXPECT_EQ(f->LinkColumns[0].Code->Caption()->Text(), QStringLiteral("гр. СВ-21 [РП по тактике подразделений]"));
    EXPECT_TRUE(f->GridByThemesPlan->Bands().GetItem(1)->Visible());
    // The theme row shows the programme's hours of a kind, also with lessons
    // of the kind under it; programme hours go into the book and the hours
    // left once per theme and kind, however many lessons the kind has; the
    // items loaded take theirs off.
    EXPECT_EQ(map(f), (QStringList{QStringLiteral("0||3 семестр||40|24|"),
                                   QStringLiteral("1|1|Основы общевойскового боя|32|20|12|1"),
                                   QStringLiteral("2|1,2|Современный общевойсковой бой|0|4||1-1"),
                                   QStringLiteral("2|3|Виды боя|2|2||"),
                                   QStringLiteral("1|2|Оборона взвода|29.5|20|12|2")}));
    // 40 - 4, and 24 - 2.5 = 21.5 below: here the item on the lesson counts, although the theme's
    // own row does not show it.
    EXPECT_EQ(f->RemainingHours.GetValue(51).toDouble(), 36.0);
    EXPECT_EQ(f->RemainingHours.GetValue(47).toDouble(), 21.5);
    // Theme and lesson id together reach a lesson row; 0 as the second argument reaches the theme.
    TcxTreeListNode *lesson = f->FindPlanRow(97801, 97901);
    ASSERT_TRUE(lesson);
    EXPECT_EQ(f->PlanRowStyle(lesson), f->StyleComplete) << "no hours left";
    EXPECT_EQ(f->PlanRowStyle(f->FindPlanRow(97802, 0)), f->StyleTema);
    EXPECT_EQ(f->PlanRowStyle(f->SemesterRow), f->GrayStyle);
    EXPECT_EQ(f->FindPlanRow(97801, 5), f->FindPlanRow(97801, 0)) << "an unknown lesson gives its theme";
    EXPECT_EQ(f->FindPlanRow(5, 0), nullptr);
    // Holds because both themes in use, the first one through its lesson, have their counterpart
    // in 97182.
    EXPECT_TRUE(f->CheckThemeLinks());
}

// A theme whose lectures are split into lessons: its row, the prefill and the
// item limit count the programme's 20 lecture hours, not the lessons' 6.
TEST_F(StreamScheme, TheProgrammeHoursOfAThemeWithLessonsAreTheLimitOfItsItems)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    showScheme(f);
    TcxTreeListNode *theme = f->FindPlanRow(97801, 0);
    ASSERT_TRUE(theme);
    f->GridByThemesItems->SetFocusedNode(nullptr);
    // A click on a number fills the editor from its cell: the kind from the column, the theme from
    // the row, the hours from the value.
    clickMap(f, theme, f->FindKindColumn(51));
    EXPECT_EQ(GetSelectedKey(f->ByThemesEventTools, 0), 51);
    EXPECT_EQ(GetSelectedKey(f->ByThemesTheme, 0), 97801);
    EXPECT_EQ(f->ByThemesHours->value(), 20);
    // With 0 as the lesson the whole theme is asked for. The result is its full limit of 20, not
    // reduced by the 4 hours given already.
    EXPECT_EQ(f->AvailableThemeHours(51, 97801, 0), 20.0);
    EXPECT_EQ(f->AvailableThemeHours(51, 97801, 97902), 2.0) << "a lesson keeps its own hours";
    // 4 hours are given on the first lesson already: 16 more fit, 18 do not.
    const struct
    {
        int hours;
        const char *warning;
    } cases[] = {{18, "Кол-во часов превышает общее кол-во часов по этой теме"}, {16, nullptr}};
    // The refused value comes first, so both are tried against the same state: 4 + 18 = 22 is over
    // 20, while 4 + 16 = 20 just fits.
    for (const auto &c : cases) {
        // Selected first, so that the typed digits replace the prefilled 20 instead of joining it.
        f->ByThemesHours->selectAll();
        QTest::keyClicks(f->ByThemesHours, QString::number(c.hours));
        ASSERT_EQ(f->ByThemesHours->value(), c.hours);
        const QStringList shown = boxes([f] { QTest::mouseClick(f->ByThemesAddButton, Qt::LeftButton); }, c.warning ? 1 : 0);
        EXPECT_EQ(shown, c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList()) << c.hours;
    }
    // Two loaded items and one added: the refusal left nothing behind.
    ASSERT_EQ(f->SchemeItems().size(), 3);
    // 32 - 16; the 4 hours of the first item stay on the lesson's row.
    EXPECT_EQ(cell(theme, f->ColByThemesPlanHoursLeftCol), QStringLiteral("16"));
    // 36 - 16. With hours remaining, the header below has no style yet.
    EXPECT_EQ(f->RemainingHours.GetValue(51).toDouble(), 20.0);
    TcxTreeListColumn *lectures = f->FindKindColumn(51);
    EXPECT_EQ(lectures->Styles()->HeaderStyle(), nullptr);
    // The other theme's 20 lecture hours as well: the kind is complete.
    TcxTreeListNode *other = f->FindPlanRow(97802, 0);
    clickMap(f, other, lectures);
    EXPECT_EQ(GetSelectedKey(f->ByThemesTheme, 0), 97802);
    ASSERT_EQ(f->ByThemesHours->value(), 20);
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->ByThemesAddButton, Qt::LeftButton); }, 0), QStringList());
    EXPECT_EQ(f->RemainingHours.GetValue(51).toDouble(), 0.0);
    EXPECT_EQ(lectures->Styles()->HeaderStyle(), f->StyleComplete);
    // 29.5 - 20: what is left are seminar hours, 12 - 2.5.
    EXPECT_EQ(cell(other, f->ColByThemesPlanHoursLeftCol), QStringLiteral("9.5"));
}

// Candidates depend on the row: a theme is offered themes and a lesson is offered lessons, with
// matching hours. The row's own current link stays on offer, as 97812 shows for the second theme,
// while the one linked on the other theme row is left out.
TEST_F(StreamScheme, LinkCandidatesMatchHoursAndLeaveOutLinkedThemes)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    const Form::TLinkColumns &link = f->LinkColumns[0];
    // Writes each entry as "id|text"; the id travels in the list's object slot and becomes 0 if it
    // is no number.
    auto texts = [](const TStringList &l) {
        QStringList r;
        for (int i = 0; i < l.Count(); ++i)
            r << QString::number(VarToIntDef(l.Objects(i), 0)) + u'|' + l.Strings(i);
        return r;
    };
    // Both themes of the other programme have the same hours; the one linked
    // on the first theme row is not offered on the second.
    EXPECT_EQ(texts(f->LinkCandidates(f->FindPlanRow(97802, 0), link)), QStringList{QStringLiteral("97812|2 Оборона узла связи")});
    EXPECT_EQ(texts(f->LinkCandidates(f->FindPlanRow(97801, 97901), link)), QStringList{QStringLiteral("97911|1 Бой подразделений связи")});
    // Lesson 97902 has 2 hours, and the one lesson of the other programme has 4.
    EXPECT_TRUE(f->LinkCandidates(f->FindPlanRow(97801, 97902), link).Count() == 0) << "no lesson of 2 hours";
    // Choosing shows the code and marks the form changed.
    TcxTreeListNode *theme = f->FindPlanRow(97802, 0);
    // Replaces the stored link 97812, code 2, by 97811, code 1. The key is passed directly,
    // without going through the candidate list.
    f->ChooseLink(theme, link, 97811);
    EXPECT_EQ(cell(theme, link.Code), QStringLiteral("1"));
    EXPECT_EQ(cell(theme, link.Id), QStringLiteral("97811"));
    EXPECT_TRUE(f->Modified);
    // An item on a lesson without a link fails the check.
    TcxTreeListNode *second = f->FindPlanRow(97801, 97902);
    ASSERT_TRUE(second);
    showScheme(f);
    f->GridByThemesItems->SetFocusedNode(nullptr);
    // The hours fit the lesson exactly, one class of 2, so the item is accepted and the missing
    // link shows up only at the check.
    edit(f, 51, -97902, 2, 2);
    add(f);
    ASSERT_EQ(f->SchemeItems().size(), 3);
    EXPECT_FALSE(f->CheckThemeLinks());
    // ValidateData raises the box itself, so it is called inside the action and its result is
    // checked there.
    EXPECT_EQ(boxes([f] { EXPECT_FALSE(f->ValidateData()); }),
              QStringList{QStringLiteral("Не для всех использованных тем указаны записи для всех учебных планов")});
    EXPECT_EQ(f->Pages->currentWidget(), f->TabByThemes);
}

// An item with a single group row shows that row's groups, teachers and rooms on its own line,
// without a child. The totals are 4 + 2.5 = 6.5, against 40 + 24 = 64 planned.
TEST_F(StreamScheme, ItemsLoadWithTheirGroupRowsAndTheTotals)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    EXPECT_EQ(items(f), (QStringList{QStringLiteral("1-1|Современный общевойсковой бой|Л|МСВ-21,МСВ-22,МСВ-23,СВ-21|4 (2)|Сидоров П.И.|101 Аудитория 101"),
                                     QStringLiteral("2|Оборона взвода|С|СВ-21|2.5 (2)||"),
                                     QStringLiteral("|Всего часов|||6.5||")}));
    PVirtualNode totals = f->TotalsNode();
    ASSERT_TRUE(totals);
    EXPECT_EQ(Form::Item(totals)->Theme, 0) << "6.5 of 64 planned hours";
    // The editor shows the focused item.
    f->GridByThemesItems->SetFocusedNode(f->GridByThemesItems->GetFirst());
    EXPECT_EQ(GetSelectedKey(f->ByThemesEventTools, 0), 51);
    // Negative because the item stands on a lesson and not on the theme.
    EXPECT_EQ(GetSelectedKey(f->ByThemesTheme, 0), -97901);
    EXPECT_EQ(f->ByThemesTheme->currentText(), QStringLiteral("1.1 Современный общевойсковой бой"));
    EXPECT_EQ(f->ByThemesHours->value(), 4);
    EXPECT_TRUE(f->ByThemesDeleteButton->isEnabled());
    // Focusing also fills the group rows, with ids where the item list shows names.
    EXPECT_EQ(subRows(f), QStringList{QStringLiteral("97201,97202,97204,97205|97701|97851")});
    // The totals row is not deleted and stays last.
    f->GridByThemesItems->SetFocusedNode(totals);
    // The handlers are called directly, so they run whatever state the buttons have for this row.
    f->ByThemesDeleteButtonClick();
    f->ByThemesUpButtonClick();
    EXPECT_EQ(f->TotalsNode(), totals);
    EXPECT_EQ(f->SchemeItems().size(), 2);
}

// Each case breaks one rule and meets the ones before it, so the text tells which check stopped
// the item: 6 hours are no multiple of 4, and 22 exceed the theme's 20 lecture hours. Kind 75 has
// no entry in the list, which clears the choice and gives the first message again.
TEST_F(StreamScheme, TheEditorRefusesInOrder)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    showScheme(f);
    f->GridByThemesItems->SetFocusedNode(nullptr);
    const struct
    {
        int kind, theme, hours, length, works;
        const char *text;
    } cases[] = {
        {0, 97802, 4, 2, 0, "Укажите вид занятия"},
        {51, 0, 4, 2, 0, "Укажите тему занятия"},
        {51, 97802, 0, 2, 0, "Неверное количество часов"},
        {51, 97802, 4, 0, 0, "Неверная длительность занятия"},
        {51, 97802, 6, 4, 0, "Количество часов не кратно длительности одного занятия"},
        {51, 97802, 4, 2, -1, "Неверное количество работ"},
        {51, 97802, 22, 2, 0, "Кол-во часов превышает общее кол-во часов по этой теме"},
        {75, 97802, 2, 2, 0, "Укажите вид занятия"},
    };
    for (const auto &c : cases) {
        // Sets all five fields each time, so nothing from the previous case remains.
        edit(f, c.kind, c.theme, c.hours, c.length, c.works);
        EXPECT_EQ(boxes([f] { add(f); }), QStringList{QString::fromUtf8(c.text)}) << c.text;
        EXPECT_EQ(f->SchemeItems().size(), 2) << c.text;
    }
    EXPECT_EQ(f->SchemeItems().size(), 2) << "the list is unchanged after a refusal";
    // The values set next pass the checks above, which leaves the missing groups as the reason to
    // refuse.
    f->GridByThemesSub->Clear();
    edit(f, 51, 97802, 4, 2);
    EXPECT_EQ(boxes([f] { add(f); }), QStringList{QStringLiteral("Задайте группы")});
    EXPECT_EQ(f->SchemeItems().size(), 2);
}

// Follows one item from adding to deleting. Its hours have to agree in two places, the remainder
// of the kind and the row of the theme, which start at 36 lecture hours, 21.5 seminar hours and
// 29.5 on the theme.
TEST_F(StreamScheme, AddingChangingAndDeletingKeepTheBookAndTheHoursLeft)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    showScheme(f);
    TcxTreeListNode *theme = f->FindPlanRow(97802, 0);
    f->GridByThemesItems->SetFocusedNode(nullptr);
    // 8 hours in lessons of 4: accepted, shown as "8 (4)".
    clickMap(f, theme, f->FindKindColumn(51));
    EXPECT_EQ(GetSelectedKey(f->ByThemesEventTools, 0), 51);
    EXPECT_EQ(GetSelectedKey(f->ByThemesTheme, 0), 97802);
    EXPECT_EQ(f->ByThemesHours->value(), 20);
    edit(f, 51, 97802, 8, 4, 1);
    add(f);
    ASSERT_EQ(f->SchemeItems().size(), 3);
    PVirtualNode added = f->GridByThemesItems->FocusedNode();
    ASSERT_TRUE(added);
    EXPECT_EQ(f->ItemText(added, 4), QStringLiteral("8 (4)"));
    // Column 0 is the theme's code, not the item's position.
    EXPECT_EQ(f->ItemText(added, 0), QStringLiteral("2"));
    EXPECT_EQ(f->GridByThemesItems->GetNextSibling(added), f->TotalsNode()) << "placed before the totals row";
    // 29.5 - 8 for the theme, and 36 - 8 = 28 for the kind below.
    EXPECT_EQ(cell(theme, f->ColByThemesPlanHoursLeftCol), QStringLiteral("21.5"));
    EXPECT_EQ(f->RemainingHours.GetValue(51).toDouble(), 28.0);
    // Changed without changing its hours: delta 0.
    change(f, added, 51, 97802, 8, 4, 2);
    EXPECT_EQ(f->ItemText(added, 4), QStringLiteral("8 (4)"));
    // Taking the 8 hours a second time would give 20 here.
    EXPECT_EQ(f->RemainingHours.GetValue(51).toDouble(), 28.0);
    EXPECT_EQ(cell(theme, f->ColByThemesPlanHoursLeftCol), QStringLiteral("21.5"));
    // To the other kind: the old kind gets its hours back.
    change(f, added, 47, 97802, 8, 4);
    EXPECT_EQ(f->ItemText(added, 2), QStringLiteral("С"));
    EXPECT_EQ(f->SchemeItems().size(), 3);
    // 28 + 8 for lectures, and 21.5 - 8 = 13.5 for seminars below.
    EXPECT_EQ(f->RemainingHours.GetValue(51).toDouble(), 36.0);
    EXPECT_EQ(f->RemainingHours.GetValue(47).toDouble(), 13.5);
    // Deleting gives everything back.
    f->GridByThemesItems->SetFocusedNode(added);
    f->ByThemesDeleteButtonClick();
    // 13.5 + 8, and 21.5 + 8 = 29.5 for the theme: the values from the start.
    EXPECT_EQ(f->RemainingHours.GetValue(47).toDouble(), 21.5);
    EXPECT_EQ(cell(theme, f->ColByThemesPlanHoursLeftCol), QStringLiteral("29.5"));
    EXPECT_EQ(f->SchemeItems().size(), 2);
}

// A group stands in one row at a time. Groups unmarked in a row are collected in another one, and
// a group marked in a row is taken out of its former one, so the rows together still cover the
// stream's four groups.
TEST_F(StreamScheme, EditingAGroupRowKeepsEveryGroupInOneRow)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    showScheme(f);
    f->GridByThemesItems->SetFocusedNode(nullptr);
    f->GridByThemesSub->Clear();
    // Puts back the starting state for a new item, one row with all groups and neither teachers
    // nor rooms.
    f->ResetSubRows();
    EXPECT_EQ(subRows(f), QStringList{QStringLiteral("97201,97202,97204,97205||")});
    PVirtualNode first = f->GridByThemesSub->GetFirstChild(nullptr);
    // Three marks go off, and the three groups leave the first row and form a second one.
    editSubCell(f, first, 0, {QStringLiteral("МСВ-22"), QStringLiteral("СВ-21"), QStringLiteral("МСВ-23")});
    EXPECT_EQ(subRows(f), (QStringList{QStringLiteral("97201||"), QStringLiteral("97202,97204,97205||")}));
    // A row added with "+" takes one of the others: it leaves the row it was in.
    QTest::mouseClick(f->ByThemesSubAddItemButton, Qt::LeftButton);
    // The added row gets the focus and starts without groups.
    PVirtualNode third = f->GridByThemesSub->FocusedNode();
    ASSERT_EQ(f->GridByThemesSub->ChildCount(nullptr), 3);
    // Left without groups beside other rows it would stand for all groups.
    edit(f, 51, 97802, 4, 2);
    EXPECT_EQ(boxes([f] { QTest::mouseClick(f->ByThemesAddButton, Qt::LeftButton); }), QStringList{QStringLiteral("Задайте группы")});
    EXPECT_EQ(f->SchemeItems().size(), 2);
    // Opened with F2 this time; СВ-21 moves from the second row to the third.
    editSubCell(f, third, 0, {QStringLiteral("СВ-21")}, true);
    EXPECT_EQ(subRows(f), (QStringList{QStringLiteral("97201||"), QStringLiteral("97202,97205||"), QStringLiteral("97204||")}));
    // Teachers and rooms through their own lists.
    editSubCell(f, first, 1, {QStringLiteral("Сидоров П.И.")});
    editSubCell(f, third, 2, {QStringLiteral("101 Аудитория 101")});
    EXPECT_EQ(subRows(f), (QStringList{QStringLiteral("97201|97701|"), QStringLiteral("97202,97205||"), QStringLiteral("97204||97851")}));
    // Added: one child per group row.
    QTest::mouseClick(f->ByThemesAddButton, Qt::LeftButton);
    ASSERT_EQ(f->SchemeItems().size(), 3);
    PVirtualNode added = f->GridByThemesItems->FocusedNode();
    ASSERT_TRUE(added);
    QStringList children;
    // With several group rows the item gets them as children, in the same order and with the same
    // ids.
    for (PVirtualNode c : f->GridByThemesItems->Children(added))
        children << Form::Item(c)->Groups + u'|' + Form::Item(c)->Teachers + u'|' + Form::Item(c)->Rooms;
    EXPECT_EQ(children, (QStringList{QStringLiteral("97201|97701|"), QStringLiteral("97202,97205||"), QStringLiteral("97204||97851")}));
    EXPECT_TRUE(f->Modified);
}

// schemeRows leaves out the item ids, so the test compares what the scheme says and, through the
// count below, that a second save adds no group rows.
TEST_F(StreamScheme, SavingRecyclesRowsAndAReloadShowsTheSameScheme)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    const QString before = schemeRows(97501);
    EXPECT_EQ(before, QStringLiteral("1:51:4:2:{97201,97202,97204,97205} / 2:47:2.5:2:{97204}"));
    // A new item with two group rows, after the first.
    f->GridByThemesItems->SetFocusedNode(nullptr);
    // The mouse actions below need the tab in front; the editor's fields are set by calls and can
    // be filled before that.
    edit(f, 51, 97802, 8, 4);
    showScheme(f);
    f->GridByThemesSub->Clear();
    f->ResetSubRows();
    // 97204 and 97205 are unmarked and move to a second row, so the item is saved with two arrays.
    editSubCell(f, f->GridByThemesSub->GetFirstChild(nullptr), 0, {QStringLiteral("СВ-21"), QStringLiteral("МСВ-23")});
    ASSERT_EQ(subRows(f), (QStringList{QStringLiteral("97201,97202||"), QStringLiteral("97204,97205||")}));
    add(f);
    ASSERT_EQ(f->SchemeItems().size(), 3);
    // The new item comes in third and moves to second. The saved order numbers follow the list, so
    // the seminar goes from 2 to 3.
    f->ByThemesUpButtonClick();
    f->SaveData();
    const QString saved = schemeRows(97501);
    EXPECT_EQ(saved, QStringLiteral("1:51:4:2:{97201,97202,97204,97205} / 2:51:8:4:{97201,97202} {97204,97205} / 3:47:2.5:2:{97204}"));
    // Still four rows: the new item's theme 97802 has its link rows already, under group number 1.
    EXPECT_EQ(links(97501), QStringLiteral("0:97181:97801:97901 0:97182:97811:97911 1:97181:97802:0 1:97182:97812:0"));
    // Group rows of the stream's items: 1 + 2 + 1 = 4 at this point.
    const QString count = QStringLiteral("select count(*) from complex_thematic_planning_stream_items_groups g join "
                                         "complex_thematic_planning_stream_items i on i.id_ctpsi = g.id_ctpsi where i.id_ctps = 97501");
    const QString rows = scalar(count);
    // A reload shows the same scheme; saving again changes nothing.
    f->LoadData();
    // Three items, the two children of the new one and the totals row.
    EXPECT_EQ(items(f).size(), 6) << items(f).join(u'/').toStdString();
    f->SaveData();
    EXPECT_EQ(schemeRows(97501), saved);
    EXPECT_EQ(scalar(count), rows);
}

// The seminar belongs to СВ-21 alone, so removing that group leaves it with no group row at all,
// while the lecture just loses one id.
TEST_F(StreamScheme, ARemovedGroupIsNotWrittenBackAndAnEmptiedItemStaysWithoutGroups)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    QList<TcxTreeListNode *> groups = Form::Rows(f->GridGroups);
    // Makes sure that the second row is the wanted group; with another row order the test would
    // otherwise remove the wrong one.
    ASSERT_EQ(Form::CellInt(groups[1], f->ColGroupsGroupId), 97204);
    f->GridGroups->SetFocusedNode(groups[1]);
    // Acts on the focused row, hence the line before.
    f->RemoveGroupClick();
    f->SaveData();
    EXPECT_EQ(schemeRows(97501), QStringLiteral("1:51:4:2:{97201,97202,97205} / 2:47:2.5:2:-"));
    // Loaded again and saved: the seminar is kept, and not as a row of all groups.
    f->LoadData();
    EXPECT_EQ(f->SchemeItems().size(), 2);
    // An empty group row can stand for all groups, so a load that gave the seminar such a row
    // would make this save write the three remaining groups to it.
    f->SaveData();
    EXPECT_EQ(schemeRows(97501), QStringLiteral("1:51:4:2:{97201,97202,97205} / 2:47:2.5:2:-"));
}

// Group number 7 has no row among the stream's links, which use 0 and 1, so the item cannot be
// traced to a theme.
TEST_F(StreamScheme, AnItemWithoutALinkRowIsShownAndSavedBack)
{
    // Inserted before the form opens, so that the first load already meets the item.
    run(QStringLiteral("insert into complex_thematic_planning_stream_items (id_ctpsi, id_ctps, event_tools_id, hours, hours_per_lesson, "
                       "\"order\", ctpso_group) values (97603, 97501, 47, 2, 2, 3, 7); "
                       "insert into complex_thematic_planning_stream_items_groups (id_ctpsi, gid) values (97603, '{97201}')"));
    Form *f = open(97501);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->SchemeItems().size(), 3);
    // -1 marks the item without a known theme, apart from the 0 seen on the totals row.
    EXPECT_EQ(Form::Item(f->SchemeItems()[2])->Theme, -1);
    f->SaveData();
    // Kind, hours, lesson length and group survive the save although the theme is unknown.
    EXPECT_EQ(schemeRows(97501), QStringLiteral("1:51:4:2:{97201,97202,97204,97205} / 2:47:2.5:2:{97204} / 3:47:2:2:{97201}"));
}

} // namespace
} // namespace stream_tests
