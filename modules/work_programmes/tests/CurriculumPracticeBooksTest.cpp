// The lists the practice takes from the teaching kit and the material base,
// against the real data service: loading, placing by the kit's sorting,
// the string grids' empty row, moving, removing and the savers.
#include "CurriculumPracticeFixture.h"
#include "QStringPrintTo.h"

#include "AdvStringGrid.h"
#include "VirtualStringTree.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "cxTreeList.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>

#include <functional>
#include <QPushButton>

using practice_test::PracticeTest;

namespace {

// Exercises the practice form's book lists, string grids, places and equipment, from loaded rows
// through edits to what the save leaves in the tables. Each test opens a practice by key, calls
// the form's handlers or clicks its buttons, and then compares flattened grid text or a scalar
// query with literals. Modal windows are scripted before the call that opens them, because that
// call returns only once the window is closed; a pending count of 0 afterwards shows that the
// scripted step ran. The tests rely on rows seeded under fixed keys, mainly practice 5850, with
// 5851 as the one without a kit and without places.
class CurriculumPracticeBooks : public PracticeTest
{
protected:
    // "№ title|code|kit key" per row.
    static QStringList books(TxpCurriculumPracticeEditForm *f, TcxTreeList *Grid)
    {
        // Only root nodes are read. The arg() overload taking several strings fills all markers in
        // one pass, so a title that happens to contain "%1" is not substituted into.
        QStringList l;
        for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
            const TcxTreeListNode *n = Grid->Root()->getItem(i);
            l << QStringLiteral("%1 %2|%3|%4")
                     .arg(n->getValue(f->BookNumCol).toString(), n->getValue(f->BookDescCol).toString(),
                          n->getValue(f->BookGroupCol).toString(), n->getValue(f->BookBookIdCol).toString());
        }
        return l;
    }
    // "№|text|text|key" per data row.
    static QStringList rows(TAdvStringGrid *Grid)
    {
        // Row 0 holds the column titles, so data starts at 1. Cells() takes the column first and
        // the row second. The key is not visible text but the object attached to the cell in
        // column 0, so a blank grid with its one empty row reads as "|||".
        QStringList l;
        for (int r = 1; r < Grid->RowCount(); ++r)
            l << QStringLiteral("%1|%2|%3|%4").arg(Grid->Cells(0, r), Grid->Cells(1, r), Grid->Cells(2, r), Grid->GetCellObject(0, r).toString());
        return l;
    }
    QString stored(int Part)
    {
        // The part number tells the lists apart: 1 is BookGrid, 2 ExtraBooks, 3 InfoTechGrid and 4
        // SitesGrid. concat_ws skips nulls, so an entry without extra text reads "58551:1" with no
        // trailing colon, while an empty string would leave one.
        return scalar(QStringLiteral("select string_agg(concat_ws(':', bookid, num, extra), ',' order by num) from curriculum_practice_books "
                                     "where id_curriculum_practice = 5850 and part = %1")
                          .arg(Part));
    }
};

TEST_F(CurriculumPracticeBooks, KitEntriesTakeThePlaceTheirSortingGives)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    EXPECT_EQ(books(f, f->BookGrid), QStringList({"1 Ремонт автомобиля|ISBN 978-5-02|58552", "2 Вождение автомобиля|ISBN 978-5-03|58553"}));
    // Cleared by hand so that the later check proves the append itself sets the flag.
    f->Modified = false;
    // Sorting 1 goes first: the stored rows move down.
    f->AppendKitBooks(f->BookGrid, 1, QStringLiteral("58551"));
    // The freshly added row shows "Р1" in the code column, and the two loaded rows are renumbered
    // from 1 and 2 to 2 and 3. After the save and reload at the end of the test the same row shows
    // its ISBN instead.
    EXPECT_EQ(books(f, f->BookGrid), QStringList({"1 Устройство автомобиля|Р1|58551", "2 Ремонт автомобиля|ISBN 978-5-02|58552",
                                                  "3 Вождение автомобиля|ISBN 978-5-03|58553"}));
    EXPECT_TRUE(f->Modified);
    // No sorting: the end.
    f->AppendKitBooks(f->BookGrid, 1, QStringLiteral("58554"));
    EXPECT_EQ(books(f, f->BookGrid).last(), QStringLiteral("4 Справочник водителя|Р3|58554"));
    // A key of another subtype is not taken.
    f->AppendKitBooks(f->BookGrid, 1, QStringLiteral("58555, x"));
    // The key text also carries "x", which is no number; it must add no row either, so the count
    // stays at 4.
    EXPECT_EQ(f->BookGrid->Root()->GetCount(), 4);

    // The same key 58555 that the list of subtype 1 refused is accepted here, because the second
    // argument now asks for subtype 2.
    f->AppendKitBooks(f->ExtraBooks, 2, QStringLiteral("58555"));
    // Index 2 is the third row, key 58553. Its removal has to close the numbering, so 58554 is
    // stored with number 3 and not 4.
    f->BookGrid->SetFocusedNode(f->BookGrid->Root()->getItem(2));
    f->DeleteBook1Click();
    f->SaveAndWorkButtonClick();
    EXPECT_EQ(stored(1), QStringLiteral("58551:1,58552:2,58554:3"));
    EXPECT_EQ(stored(2), QStringLiteral("58555:1"));
    // Reloaded: the code column shows the entry's code.
    EXPECT_EQ(books(f, f->BookGrid).first(), QStringLiteral("1 Устройство автомобиля|ISBN 978-5-01|58551"));
}

// An entry lands at the position its sorting gives, the rows below move
// down; entries added together come in their sorting order.
TEST_F(CurriculumPracticeBooks, AnEntryMovesUpToItsSortingInALongerList)
{
    // Sortings 7 and 8 belong behind the loaded books and 2 between them. An empty error text
    // means that the insert went through; without these rows the later appends would find nothing
    // to add.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO umk_links (id, umk, umk_subtype, link_type, sorting, description, razdel, code) VALUES "
                                            "(58556, 5855, 1, 3, 7, 'Техническое обслуживание', 'Р4', NULL), "
                                            "(58557, 5855, 1, 3, 8, 'Эксплуатация в зимних условиях', 'Р4', NULL), "
                                            "(58558, 5855, 1, 3, 2, 'Топливо и смазочные материалы', 'Р1', NULL)"))
                    .isEmpty());
    // Reduces a row to "number:key", which is enough to check placement and renumbering without
    // repeating titles and codes.
    const auto keys = [](TxpCurriculumPracticeEditForm *f) {
        QStringList l;
        for (int i = 0; i < f->BookGrid->Root()->GetCount(); ++i) {
            const TcxTreeListNode *n = f->BookGrid->Root()->getItem(i);
            l << n->getValue(f->BookNumCol).toString() + u':' + n->getValue(f->BookBookIdCol).toString();
        }
        return l;
    };
    // Three at once into an empty list: in their sorting order.
    TxpCurriculumPracticeEditForm *g = open(5854);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->BookGrid->Root()->GetCount(), 0);
    // The keys are passed out of order on purpose: 58553 comes first in the text but ends in row
    // 3.
    g->AppendKitBooks(g->BookGrid, 1, QStringLiteral("58553,58551,58552"));
    EXPECT_EQ(keys(g), QStringList({"1:58551", "2:58552", "3:58553"}));

    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // 58554 has no sorting, so it ends last although it is named first; 58556 and 58557 go in
    // front of it by their sortings 7 and 8.
    f->AppendKitBooks(f->BookGrid, 1, QStringLiteral("58554,58556,58557"));
    ASSERT_EQ(keys(f), QStringList({"1:58552", "2:58553", "3:58556", "4:58557", "5:58554"}));
    // With sorting 2 the new entry becomes row 2: 58552 stays at 1, 58553 goes from 2 to 3, and
    // 58554 from 5 to 6.
    f->AppendKitBooks(f->BookGrid, 1, QStringLiteral("58558"));
    EXPECT_EQ(keys(f), QStringList({"1:58552", "2:58558", "3:58553", "4:58556", "5:58557", "6:58554"}));
    // The focus goes to the inserted row, here index 1, and not to the end of the list.
    EXPECT_EQ(f->BookGrid->GetFocusedNode(), f->BookGrid->Root()->getItem(1));
    // The stored numbers must repeat the order on screen, including the row that was inserted in
    // the middle.
    f->SaveData();
    EXPECT_EQ(stored(1), QStringLiteral("58552:1,58558:2,58553:3,58556:4,58557:5,58554:6"));
}

// The kit pickers offer the entries of their kind not listed yet, in the
// kit's order; the first one offered is taken.
TEST_F(CurriculumPracticeBooks, TheKitPickersOfferTheUnlistedEntriesOfTheirKind)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // One case per add button. Offered is the picker's full key list in its order, so a missing,
    // extra or misplaced entry fails. Last reads the row the pick produced and is called only
    // after the click.
    const struct
    {
        const char *Button;
        const char *Caption; // nullptr: not compared
        QStringList Offered;
        // BookGrid is read with first() because 58551 has sorting 1 and goes to the top; the other
        // lists receive their pick at the end.
        std::function<QString()> Last;
    } cases[] = {
        {"AddBook1", "Выбор значения из ЭУМК дисциплины", {"58551", "58554"},
         [&] { return books(f, f->BookGrid).first(); }},
        {"AddExtra", "Выбор значения из ЭУМК дисциплины", {"58555"}, [&] { return books(f, f->ExtraBooks).last(); }},
        {"AddBook2", nullptr, {"58562"}, [&] { return rows(f->InfoTechGrid).last(); }},
        {"AddBook3", "Выбор ресурсов сети интернет", {"58571", "58572"}, [&] { return rows(f->SitesGrid).last(); }},
    };
    // Matched to the cases by position, so both lists have to be extended together. The technology
    // gets number 2 because one is already loaded, while the site gets 1 because it fills the
    // empty row.
    const QStringList taken{"1 Устройство автомобиля|Р1|58551", "1 Журнал «Автомобильная техника»|Р1|58555",
                            "2|Электронный тренажёр вождения||58562", "1|Портал Минобороны|https://mil.ru|58571"};
    int i = 0;
    for (const auto &c : cases) {
        // Both variables are captured by reference and filled while the picker is open. Declaring
        // them inside the loop makes each case start empty.
        QStringList offered;
        QString caption;
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            // An ASSERT inside the lambda leaves only the lambda, not the test; the checks after
            // the click still run and report the case.
            ASSERT_TRUE(picker);
            caption = picker->windowTitle();
            // The rows are read from the picker's in-memory table and not from its grid, so the
            // comparison does not depend on what is scrolled into view.
            xp::MemTable *t = picker->DataSource()->MemTable();
            const int key = t->indexOfField(u"id");
            ASSERT_GE(key, 0);
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->value(r, key).toString();
            // first() must not be called on an empty list. The confirmation below still runs in
            // that case, so the picker is not left waiting.
            if (!offered.isEmpty())
                picker->MarkKeys(offered.first());
            picker->ConfirmSelection();
        });
        // The click does not return until the scripted step has dealt with the picker, so the
        // offered keys and the caption are filled once the next line runs.
        f->findChild<QPushButton *>(QString::fromLatin1(c.Button))->click();
        // A leftover step would mean that no picker appeared, which tells that failure apart from
        // a picker with the wrong entries.
        EXPECT_EQ(driver.pending(), 0) << c.Button;
        EXPECT_EQ(offered, c.Offered) << c.Button;
        if (c.Caption)
            EXPECT_EQ(caption, QString::fromUtf8(c.Caption)) << c.Button;
        EXPECT_EQ(c.Last(), taken[i++]) << c.Button;
    }
}

TEST_F(CurriculumPracticeBooks, WithoutAKitTheUserIsTold)
{
    // Practice 5851 belongs to a discipline without a kit, so the add button has nothing to choose
    // from.
    TxpCurriculumPracticeEditForm *f = open(5851);
    ASSERT_TRUE(f);
    // answering() presses the listed buttons in turn and returns the texts of the messages, so the
    // wording is checked together with the fact that there was exactly one. The book list has to
    // stay empty afterwards.
    EXPECT_EQ(answering({QStringLiteral("Ок")}, [f] { f->AddBook1Click(); }),
              QStringList{QStringLiteral("Для данной дисциплины РПД нет записи в Электронном учебном методическом комплексе.")});
    EXPECT_EQ(f->BookGrid->Root()->GetCount(), 0);
}

TEST_F(CurriculumPracticeBooks, TheStringGridsKeepOneEmptyRowAndSaveTheirEntriesOnce)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // The second argument 0 is the header row; the data rows below start at 1.
    EXPECT_EQ(f->InfoTechGrid->Cells(1, 0), QStringLiteral("Название технологии"));
    EXPECT_EQ(rows(f->InfoTechGrid), QStringList({"1|Справочная правовая система|для поиска документов|58561"}));
    // No resources: one empty row.
    EXPECT_EQ(rows(f->SitesGrid), QStringList({"|||"}));
    // The keys are given as 58572,58571, yet 58571 comes first: the result does not follow the
    // order of the argument. The first entry takes over the empty row, so no blank line remains
    // above it.
    f->AppendKitEntries(f->SitesGrid, QStringLiteral("58572,58571"));
    EXPECT_EQ(rows(f->SitesGrid), QStringList({"1|Портал Минобороны|https://mil.ru|58571", "2|Библиотека «Ратник»|https://ratnik.example|58572"}));
    // Moving the first row up does nothing; down renumbers from the top.
    f->SitesGrid->setRow(1);
    // The handler gets the button as its argument, and the two buttons used here both act on the
    // current row of SitesGrid.
    f->btnOrderClick(f->findChild<QPushButton *>(QStringLiteral("btnOrderUp3")));
    EXPECT_EQ(f->SitesGrid->Cells(1, 1), QStringLiteral("Портал Минобороны"));
    f->btnOrderClick(f->findChild<QPushButton *>(QStringLiteral("btnOrderDown3")));
    EXPECT_EQ(rows(f->SitesGrid), QStringList({"1|Библиотека «Ратник»|https://ratnik.example|58572", "2|Портал Минобороны|https://mil.ru|58571"}));
    // The selection follows the moved entry from row 1 to row 2, so pressing the button again
    // would go on with the same entry.
    EXPECT_EQ(f->SitesGrid->Row(), 2);

    // Deleting the only technology empties its row and keeps it.
    f->InfoTechGrid->setRow(1);
    // This handler works on InfoTechGrid's current row, which is why the row is selected just
    // before.
    f->RemoveBook2Click();
    EXPECT_EQ(rows(f->InfoTechGrid), QStringList({"|||"}));
    // The kept empty row is filled, so the new entry is number 1 and not 2.
    f->AppendKitEntries(f->InfoTechGrid, QStringLiteral("58562"));
    EXPECT_EQ(rows(f->InfoTechGrid), QStringList({"1|Электронный тренажёр вождения||58562"}));
    // Column 2 of row 1 is the free text that is saved as extra. The apostrophe checks that the
    // text reaches the SQL properly quoted.
    f->InfoTechGrid->setCells(2, 1, QStringLiteral("для отработки д'вижений"));
    f->SaveData();
    // The second save runs on an unchanged grid; entries inserted again would show up as doubled
    // keys in both queries below.
    f->SaveData();
    EXPECT_EQ(stored(3), QStringLiteral("58562:1:для отработки д'вижений"));
    // No address appears behind the numbers although the grid shows one: extra is null for the
    // sites, and concat_ws leaves it out.
    EXPECT_EQ(stored(4), QStringLiteral("58572:1,58571:2"));

    // A middle row removed: the rows below move up.
    f->SitesGrid->setRow(1);
    // Row 1 is 58572 after the earlier move, so 58571 is what remains, renumbered from 2 to 1.
    f->RemoveBook3Click();
    EXPECT_EQ(rows(f->SitesGrid), QStringList({"1|Портал Минобороны|https://mil.ru|58571"}));
}

TEST_F(CurriculumPracticeBooks, PlacesAndEquipmentAreReplacedOnSave)
{
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->RoomGrid->topLevelItemCount(), 1);
    EXPECT_EQ(f->RoomGrid->Text(f->RoomGrid->topLevelItem(0), TxpCurriculumPracticeEditForm::RoomNameCol), QStringLiteral("Автопарк"));
    // The second tool is a typed one without a directory key, and it is told by its name alone, so
    // the names are collected in grid order.
    QStringList tools;
    for (int i = 0; i < f->ToolGrid->topLevelItemCount(); ++i)
        tools << f->ToolGrid->Text(f->ToolGrid->topLevelItem(i), TxpCurriculumPracticeEditForm::ToolNameCol);
    EXPECT_EQ(tools, QStringList({"Подъёмник ИН-01", "Набор инструмента"}));

    // Places and equipment are appended by directory key; 5857 must survive the save, while the
    // place loaded at index 0 is removed further down.
    f->AppendPlaceRows(QStringLiteral("5857"));
    f->AppendEquipmentRows(QStringLiteral("5860"));
    // A typed row without a name is dropped; a cleared one too.
    f->AddToolClick();
    // Two blanks count as no name, so the typed tool at index 1 vanishes on save. The row added
    // just before never gets a name and goes the same way.
    f->ToolGrid->SetText(f->ToolGrid->topLevelItem(1), TxpCurriculumPracticeEditForm::ToolNameCol, QStringLiteral("  "));
    f->AddToolClick();
    // The name goes to FocusedNode(), which works because AddToolClick leaves the focus on the row
    // it added. The quotes in the name test the escaping.
    f->ToolGrid->SetText(f->ToolGrid->FocusedNode(), TxpCurriculumPracticeEditForm::ToolNameCol, QStringLiteral("Домкрат 'большой'"));
    f->RoomGrid->SetFocusedNode(f->RoomGrid->topLevelItem(0));
    f->RemoveRoomClick();
    f->SaveData();
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(tfoid::text, ',' order by tfoid) from curriculum_practice_places where "
                                    "id_curriculum_practice = 5850")),
              QStringLiteral("5857"));
    // coalesce makes nulls visible: a typed tool reads 0 for its key, and a missing name would
    // read "~". Plain concat_ws would drop the null and shift the fields.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(':', coalesce(idequipment, 0), coalesce(name, '~')), ',' order by id) from "
                                    "curriculum_practice_equipment where id_curriculum_practice = 5850")),
              QStringLiteral("5859:Подъёмник ИН-01,5860:Компрессор ИН-02,0:Домкрат 'большой'"));
}

// Choosing another facility in a place's name cell changes the key it is
// saved with; the list offers the active facilities only.
TEST_F(CurriculumPracticeBooks, APlaceTakesTheFacilityChosenInItsNameCell)
{
    // The inactive facility is inserted before the form opens, so its absence from the list cannot
    // come from a list that was loaded too early.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO training_facilites_objects (tfoid, short_title, isactive) VALUES "
                                            "(5858, 'Закрытый склад', 0)"))
                    .isEmpty());
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->RoomGrid->topLevelItemCount(), 1);
    PVirtualNode node = f->RoomGrid->topLevelItem(0);
    f->RoomGrid->SetFocusedNode(node);
    // EditNode() returns false for a cell that may not be edited. The editor widget exists only
    // while the edit is running, so it has to be fetched after this call.
    ASSERT_TRUE(f->RoomGrid->EditNode(node, TxpCurriculumPracticeEditForm::RoomNameCol));
    ASSERT_TRUE(f->RoomGrid->EditLink());
    auto *combo = qobject_cast<QComboBox *>(f->RoomGrid->EditLink()->EditorWidget());
    ASSERT_TRUE(combo);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    EXPECT_FALSE(offered.contains(QStringLiteral("Закрытый склад")));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Автопарк"));
    // findText() gives -1 when the text is absent; setting that index would merely clear the combo
    // box, so it is ruled out first.
    const int at = combo->findText(QStringLiteral("Ремонтная мастерская"));
    ASSERT_GE(at, 0);
    combo->setCurrentIndex(at);
    // The choice reaches the node only when the edit ends; the cell text and the save are checked
    // after that.
    ASSERT_TRUE(f->RoomGrid->EndEditNode());
    EXPECT_EQ(f->RoomGrid->Text(node, TxpCurriculumPracticeEditForm::RoomNameCol), QStringLiteral("Ремонтная мастерская"));
    f->SaveData();
    // A single 5857 proves both that the key changed with the name and that the old place was
    // replaced, not kept beside the new one.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(tfoid::text, ',') from curriculum_practice_places where id_curriculum_practice = 5850")),
              QStringLiteral("5857"));
}

// The name columns take the grids' client width less 50, also after the
// form is resized; the keys sit in hidden columns.
TEST_F(CurriculumPracticeBooks, TheNameColumnsFollowTheGridWidth)
{
    using F = TxpCurriculumPracticeEditForm;
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    // Qt gives the widgets of a tab page their real size only once that page is shown, so it is
    // made current before any width is read.
    f->PageControl1->setCurrentWidget(f->TabSheet5);
    QList<int> widths;
    for (const int width : {1700, 1300}) {
        f->resize(width, 760);
        // Resize and layout events have to be delivered before the viewport widths mean anything.
        QCoreApplication::processEvents();
        for (const auto &[grid, column] : {std::pair{f->RoomGrid, int(F::RoomNameCol)}, std::pair{f->ToolGrid, int(F::ToolNameCol)}}) {
            // At 50 pixels or less the expected column width would be zero or negative, and the
            // comparison would no longer test the rule.
            ASSERT_GT(grid->viewport()->width(), 50) << width;
            EXPECT_EQ(grid->columnWidth(column), grid->viewport()->width() - 50) << grid->objectName().toStdString() << ' ' << width;
        }
        widths << f->RoomGrid->viewport()->width();
    }
    // If both form sizes gave the same viewport width, the second pass would prove nothing about
    // following a resize.
    EXPECT_NE(widths[0], widths[1]);
    EXPECT_TRUE(f->RoomGrid->isColumnHidden(F::RoomIDCol));
    EXPECT_TRUE(f->RoomGrid->isColumnHidden(F::RoomRIDCOl));
    EXPECT_FALSE(f->RoomGrid->isColumnHidden(F::RoomNameCol));
    EXPECT_TRUE(f->ToolGrid->isColumnHidden(F::ToolIdCol));
    EXPECT_TRUE(f->ToolGrid->isColumnHidden(F::ToolReidCol));
    EXPECT_FALSE(f->ToolGrid->isColumnHidden(F::ToolNameCol));
    PVirtualNode place = f->RoomGrid->topLevelItem(0);
    // A place row carries two keys, 58711 and 5856, in separate hidden columns. For tools,
    // ToolReidCol holds 5859, the value that the save writes to idequipment.
    EXPECT_EQ(f->RoomGrid->Text(place, F::RoomIDCol), QStringLiteral("58711"));
    EXPECT_EQ(f->RoomGrid->Text(place, F::RoomRIDCOl), QStringLiteral("5856"));
    EXPECT_EQ(f->ToolGrid->Text(f->ToolGrid->topLevelItem(0), F::ToolReidCol), QStringLiteral("5859"));
    // Only the name cells are edited.
    EXPECT_FALSE(f->RoomGrid->EditNode(place, F::RoomRIDCOl));
    EXPECT_FALSE(f->ToolGrid->EditNode(f->ToolGrid->topLevelItem(1), F::ToolReidCol));
    f->AddToolClick();
    // A new tool row gets the focus in its name column, the only one of the three that is visible
    // and editable.
    EXPECT_EQ(f->ToolGrid->FocusedColumn(), F::ToolNameCol);
}

// The equipment picker offers what the rooms of the listed places hold and
// the grid does not list yet; the chosen piece is appended.
TEST_F(CurriculumPracticeBooks, EquipmentIsPickedFromTheRoomsOfThePlaces)
{
    // Room 5868 belongs to facility 5857, which practice 5850 does not list, so equipment 5869
    // must not be offered. Without this row the test could not tell a filter by place from no
    // filter.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO rooms (rid, \"name\", tfoid) VALUES (5868, 'Цех 2', 5857); "
                                            "INSERT INTO equipment (idequipment, equipname, inventnumber) VALUES (5869, 'Стенд', 'ИН-03'); "
                                            "INSERT INTO rooms_equipment (rid, idequipment) VALUES (5868, 5869)"))
                    .isEmpty());
    TxpCurriculumPracticeEditForm *f = open(5850);
    ASSERT_TRUE(f);
    QStringList offered;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        xp::MemTable *t = picker->DataSource()->MemTable();
        // The key field of this picker is idequipment and not id as in the kit pickers.
        const int key = t->indexOfField(u"idequipment");
        ASSERT_GE(key, 0);
        for (int r = 0; r < t->recordCount(); ++r)
            offered << t->value(r, key).toString();
        // The key is marked directly and not taken from the offered list, so a wrong offer shows
        // up in the comparison below and does not change what is picked.
        picker->MarkKeys(QStringLiteral("5860"));
        picker->ConfirmSelection();
    });
    f->bAddEquipmentClick();
    EXPECT_EQ(driver.pending(), 0);
    // 5859 is listed already; the stand stands in a room of a place not listed.
    EXPECT_EQ(offered, QStringList{QStringLiteral("5860")});
    QStringList tools;
    for (int i = 0; i < f->ToolGrid->topLevelItemCount(); ++i)
        tools << f->ToolGrid->Text(f->ToolGrid->topLevelItem(i), TxpCurriculumPracticeEditForm::ToolNameCol);
    EXPECT_EQ(tools, QStringList({"Подъёмник ИН-01", "Набор инструмента", "Компрессор ИН-02"}));
}

TEST_F(CurriculumPracticeBooks, EquipmentIsPickedOnlyForListedPlaces)
{
    // Practice 5851 is loaded without places, which is the precondition the next check pins down.
    TxpCurriculumPracticeEditForm *f = open(5851);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->RoomGrid->topLevelItemCount(), 0);
    // No place: no picker (the driver fails on any window).
    answering({}, [f] { f->bAddEquipmentClick(); });
    EXPECT_EQ(f->ToolGrid->topLevelItemCount(), 0);
}

} // namespace
