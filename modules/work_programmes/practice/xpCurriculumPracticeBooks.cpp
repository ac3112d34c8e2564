// What the practice picks from the discipline's teaching kit (literature,
// information technologies, internet resources) and from the material base
// (places and the equipment of their rooms).
#include "xpcurriculumpracticeeditformunit.h"

#include "AdvStringGrid.h"
#include "Format.h"
#include "VarUtils.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "cxTreeList.h"
#include "cxDBControls.h"
#include "cxTreeListColumns.h"
#include "qdm_data_components.h"
#include "virtualtreeeditorsunit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

QPushButton *practiceBookButton(const char *Name, const QString &Caption, QWidget *Parent)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

// Tells a row that already has a database id from one added in the form. AppendKitBooks leaves
// BookIDCol unset, and SaveBooks uses this test to choose between UPDATE and INSERT.
bool practiceStoredKey(const QVariant &Value)
{
    return !xp::varIsEmptyOrNull(Value) && !Value.toString().isEmpty();
}

// The key of a string grid row travels as the object of its first cell, not as visible text. A
// result of 0 means the row holds no entry, and callers skip such rows or reuse them.
qint32 practiceGridKey(TAdvStringGrid *Grid, int Row)
{
    const QVariant v = Grid->GetCellObject(0, Row);
    return xp::varIsEmptyOrNull(v) ? 0 : v.toInt();
}

// The objects have to go along with the texts: a key left in column 0 would make a blank-looking
// row count as filled in saveKitGrid and AppendKitEntries.
void practiceClearGridRow(TAdvStringGrid *Grid, int Row)
{
    for (int c = 0; c < Grid->ColCount(); ++c) {
        Grid->setCells(c, Row, QString());
        Grid->SetCellObject(c, Row, QVariant());
    }
}

// Calls back when the watched widget is resized; owned by that widget.
class PracticeGridResizeWatch : public QObject
{
public:
    // The watched widget becomes the parent, so callers create the object with new and keep no
    // pointer; Qt deletes it together with the widget.
    PracticeGridResizeWatch(QWidget *Watched, std::function<void()> OnResize) : QObject(Watched), m_onResize(std::move(OnResize))
    {
        Watched->installEventFilter(this);
    }
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize && m_onResize)
            m_onResize();
        // The base class returns false, so the resize event still reaches the widget after the
        // callback.
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> m_onResize;
};

} // namespace

// --- building

void TxpCurriculumPracticeEditForm::buildBookPage()
{
    // Builds the four lists of the page, each followed by its button panel. The helper lambdas
    // take the member pointers by reference and fill them in, so the rest of the form can reach
    // the controls.
    auto *l = new QVBoxLayout(TabSheet2);
    auto caption = [&](const QString &Text) { l->addWidget(new QLabel(Text, TabSheet2)); };
    // Keeps the order buttons as direct children of the panel. BookListOfButton looks at a
    // button's parent to find the list it belongs to, so wrapping them in another widget would
    // break the arrows.
    auto panel = [&](QWidget *&Panel, const char *Name, QPushButton *&Add, const char *AddName, QPushButton *&Del, const char *DelName,
                     const char *Up, const char *Down) {
        Panel = new QWidget(TabSheet2);
        Panel->setObjectName(QString::fromLatin1(Name));
        auto *row = new QHBoxLayout(Panel);
        row->setContentsMargins(0, 0, 0, 0);
        Add = practiceBookButton(AddName, QStringLiteral("Добавить"), Panel);
        Del = practiceBookButton(DelName, QStringLiteral("Удалить"), Panel);
        row->addWidget(Add);
        row->addWidget(Del);
        row->addStretch(1);
        for (int tag : {1, 2}) {
            QPushButton *b = practiceBookButton(tag == 1 ? Up : Down, tag == 1 ? QStringLiteral("Вверх") : QStringLiteral("Вниз"), Panel);
            // Tag is the direction that btnOrderClick reads: 1 moves a row up, 2 moves it down.
            b->setProperty("Tag", tag);
            row->addWidget(b);
            connect(b, &QPushButton::clicked, this, [this, b] { Guard(QStringLiteral("btnOrderClick"), [this, b] { btnOrderClick(b); }); });
        }
        l->addWidget(Panel);
    };
    auto bookGrid = [&](TcxTreeList *&Grid, const char *Name, int Part, int &SortCol) {
        Grid = new TcxTreeList(TabSheet2);
        Grid->setObjectName(QString::fromLatin1(Name));
        // Tag carries the part number of the list in curriculum_practice_books, 1 for the main and
        // 2 for the additional literature. LoadBooks and SaveBooks read it back from here.
        Grid->setProperty("Tag", Part);
        // The loading and saving code addresses these columns through the constants of the same
        // names, so the order here and those constants have to agree.
        xp::addTreeListColumn(Grid, "BookIDCol", QStringLiteral("BookIDCol"), "Integer", 40, false);
        xp::addTreeListColumn(Grid, "BookNumCol", QStringLiteral("№"), "Integer", 40, true);
        xp::addTreeListColumn(Grid, "BookDescCol", QStringLiteral("Название"), "String", 500, true);
        xp::addTreeListColumn(Grid, "BookGroupCol", QStringLiteral("Международный стандартный номер (ISBN,ISSN,DOI и другие)"), "String",
                              200, true);
        xp::addTreeListColumn(Grid, "BookBookIdCol", QStringLiteral("BookBookIdCol"), "Integer", 40, false);
        Grid->loaded();
        // The sort column is created at run time after the declared ones, so its index is
        // remembered per grid and looked up through BookSortColumn.
        SortCol = Grid->CreateColumn()->ItemIndex();
        l->addWidget(Grid, 1);
    };
    auto stringGrid = [&](TAdvStringGrid *&Grid, const char *Name, const QString &Second, const QString &Third) {
        Grid = new TAdvStringGrid(TabSheet2);
        Grid->setObjectName(QString::fromLatin1(Name));
        Grid->setColCount(3);
        // One header row and one data row is the smallest size of these grids. An empty list is
        // shown as a single blank data row, and loadKitGrid and removeKitRow keep to the same
        // minimum.
        Grid->setRowCount(2);
        Grid->setFixedRows(1);
        Grid->setFixedCols(0);
        Grid->setCells(0, 0, QStringLiteral("№"));
        Grid->setCells(1, 0, Second);
        Grid->setCells(2, 0, Third);
        Grid->setColWidths(1, 200);
        Grid->setColWidths(2, 200);
        l->addWidget(Grid, 1);
    };
    caption(QStringLiteral("Перечень основной учебной литературы, необходимой для проведения практики"));
    bookGrid(BookGrid, "BookGrid", 1, BookSortCol);
    panel(Panel11, "Panel11", AddBook1, "AddBook1", DeleteBook1, "DeleteBook1", "btnOrderUp1", "btnOrderDown1");
    caption(QStringLiteral("Перечень дополнительной учебной литературы, необходимой для проведения практики"));
    bookGrid(ExtraBooks, "ExtraBooks", 2, ExtraBookSortCol);
    panel(Panel12, "Panel12", AddExtra, "AddExtra", DeleteExtra, "DeleteExtra", "btnOrderUpExtra", "btnOrderDownExtra");
    caption(QStringLiteral("Перечень информационных технологий, используемых при проведении практики, включая перечень программного "
                           "обеспечения и информационных справочных систем:"));
    stringGrid(InfoTechGrid, "InfoTechGrid", QStringLiteral("Название технологии"), QStringLiteral("Назначение технологии"));
    panel(Panel13, "Panel13", AddBook2, "AddBook2", RemoveBook2, "RemoveBook2", "btnOrderUp2", "btnOrderDown2");
    caption(QStringLiteral("Перечень ресурсов информационно-телекоммуникационной сети «Интернет», необходимых для проведения практики:"));
    stringGrid(SitesGrid, "SitesGrid", QStringLiteral("Название ресурса"), QStringLiteral("URL"));
    panel(Panel14, "Panel14", AddBook3, "AddBook3", RemoveBook3, "RemoveBook3", "btnOrderUp3", "btnOrderDown3");
    // The table copies the button pointers, so it has to come after the panel calls that create
    // the buttons.
    const struct
    {
        QPushButton *Button;
        void (TxpCurriculumPracticeEditForm::*Handler)();
        const char *Name;
    } handlers[] = {{AddBook1, &TxpCurriculumPracticeEditForm::AddBook1Click, "AddBook1Click"},
                    {DeleteBook1, &TxpCurriculumPracticeEditForm::DeleteBook1Click, "DeleteBook1Click"},
                    {AddExtra, &TxpCurriculumPracticeEditForm::AddExtraClick, "AddExtraClick"},
                    {DeleteExtra, &TxpCurriculumPracticeEditForm::DeleteExtraClick, "DeleteExtraClick"},
                    {AddBook2, &TxpCurriculumPracticeEditForm::AddBook2Click, "AddBook2Click"},
                    {RemoveBook2, &TxpCurriculumPracticeEditForm::RemoveBook2Click, "RemoveBook2Click"},
                    {AddBook3, &TxpCurriculumPracticeEditForm::AddBook3Click, "AddBook3Click"},
                    {RemoveBook3, &TxpCurriculumPracticeEditForm::RemoveBook3Click, "RemoveBook3Click"}};
    // The entry is captured by value because the table is a local array that no longer exists when
    // a button is clicked.
    for (const auto &h : handlers)
        connect(h.Button, &QPushButton::clicked, this,
                [this, h] { Guard(QString::fromLatin1(h.Name), [this, h] { (this->*h.Handler)(); }); });
}

void TxpCurriculumPracticeEditForm::buildRoomPage()
{
    // The buttons are created first and placed in rows further down, after the tree they act on
    // has been added. Both trees keep their data in node records, and the callbacks set here
    // translate between those records and the cells.
    auto *v = new QVBoxLayout(TabSheet5);
    AddRoom = practiceBookButton("AddRoom", QStringLiteral("Добавить"), TabSheet5);
    RemoveRoom = practiceBookButton("RemoveRoom", QStringLiteral("Удалить"), TabSheet5);
    AddTool = practiceBookButton("AddTool", QStringLiteral("Добавить"), TabSheet5);
    bAddEquipment = practiceBookButton("bAddEquipment", QStringLiteral("Выбрать из списка МТС"), TabSheet5);
    AdvGlowButton12 = practiceBookButton("AdvGlowButton12", QStringLiteral("Удалить"), TabSheet5);
    RoomGrid = new TVirtualStringTree(TabSheet5);
    RoomGrid->setObjectName(QStringLiteral("RoomGrid"));
    RoomGrid->setColumnCount(3);
    RoomGrid->setHeaderLabels({QStringLiteral("RoomIDCol"), QStringLiteral("Наименование"), QStringLiteral("RoomRIDCOl")});
    // The cell text is taken from the node record each time it is asked for, so code that changes
    // a record does not have to set any text in the tree.
    RoomGrid->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        if (const TPracticePlaceData *d = PlaceData(Node))
            Text = Column == RoomNameCol ? d->Name : QString::number(Column == RoomIDCol ? d->Id : d->Tfoid);
    };
    RoomGrid->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex Column, bool &Allowed) { Allowed = Column == RoomNameCol; };
    // The name cell picks another active facility from a list.
    RoomGrid->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        // The query runs whenever an editor opens, so the choice reflects the facilities that are
        // active at that moment.
        QStringList names;
        QList<qint32> keys;
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select tfoid, short_title from training_facilites_objects where isactive = 1 order by 2"));
        for (; !q->Eof(); q->Next()) {
            keys << q->FieldByName(QStringLiteral("tfoid"))->AsInteger();
            names << q->FieldByName(QStringLiteral("short_title"))->AsString();
        }
        auto link = std::make_shared<TVirtualEditComboLink>(
            names, [this](TVirtualStringTree *, PVirtualNode, TColumnIndex, QWidget *Editor) { RoomGridOnEditValueChanged(Editor); });
        // Typing is switched off so that the chosen text is one of the listed names and has a key
        // behind it.
        link->Combo()->setEditable(false);
        // Keys and names were collected in the same pass, so index i refers to the same facility
        // in both. RoomGridOnEditValueChanged reads the key back from the item data.
        for (int i = 0; i < keys.size(); ++i)
            link->Combo()->setItemData(i, keys[i]);
        return link;
    };
    // Stores only the displayed name. The facility key of the same edit is set by
    // RoomGridOnEditValueChanged, and that key is what SavePlaces writes.
    RoomGrid->OnNewText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        if (TPracticePlaceData *d = PlaceData(Node); d && Column == RoomNameCol)
            d->Name = Text;
    };
    ToolGrid = new TVirtualStringTree(TabSheet5);
    ToolGrid->setObjectName(QStringLiteral("ToolGrid"));
    ToolGrid->setColumnCount(3);
    ToolGrid->setHeaderLabels({QStringLiteral("ToolIdCol"), QStringLiteral("ToolReidCol"), QStringLiteral("Наименование")});
    // A row typed by hand has a null Reid, whose text is an empty string, while a row picked from
    // the equipment list shows its key in that hidden column.
    ToolGrid->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        if (const TPracticeToolData *d = ToolData(Node))
            Text = Column == ToolNameCol ? d->Name : Column == ToolIdCol ? QString::number(d->Id) : d->Reid.toString();
    };
    ToolGrid->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex Column, bool &Allowed) { Allowed = Column == ToolNameCol; };
    ToolGrid->OnCreateEditor = [](TVirtualStringTree *, PVirtualNode, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        return std::make_shared<TVirtualEditStringLink>(0, QString());
    };
    ToolGrid->OnNewText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        if (TPracticeToolData *d = ToolData(Node); d && Column == ToolNameCol)
            d->Name = Text;
    };
    // The keys stay in hidden columns; the name column follows the grid's
    // width (set by the resize handlers, so the last column does not stretch).
    for (TVirtualStringTree *g : {RoomGrid, ToolGrid}) {
        g->setRootIsDecorated(false);
        g->header()->setStretchLastSection(false);
    }
    RoomGrid->setColumnHidden(RoomIDCol, true);
    RoomGrid->setColumnHidden(RoomRIDCOl, true);
    ToolGrid->setColumnHidden(ToolIdCol, true);
    ToolGrid->setColumnHidden(ToolReidCol, true);
    // The viewport is watched rather than the tree, because the handlers compute the column width
    // from the viewport, which also changes size when a scroll bar appears.
    new PracticeGridResizeWatch(RoomGrid->viewport(), [this] { RoomGridResize(); });
    new PracticeGridResizeWatch(ToolGrid->viewport(), [this] { ToolGridResize(); });
    auto buttons = [&](std::initializer_list<QPushButton *> List) {
        auto *h = new QHBoxLayout;
        for (QPushButton *b : List)
            h->addWidget(b);
        h->addStretch(1);
        v->addLayout(h);
    };
    v->addWidget(new QLabel(QStringLiteral("Объекты учебно-материальной базы:"), TabSheet5));
    v->addWidget(RoomGrid, 1);
    buttons({AddRoom, RemoveRoom});
    v->addWidget(new QLabel(QStringLiteral("Материально-технические средства"), TabSheet5));
    v->addWidget(ToolGrid, 1);
    buttons({bAddEquipment, AddTool, AdvGlowButton12});
    v->addWidget(new QLabel(QStringLiteral("А также"), TabSheet5));
    // This memo is bound to the extra_equipment field through DataSource, so its text is not part
    // of what SavePlaces and SaveEquipment write.
    DBMemo4 = xp::record_form::DBMemo(TabSheet5, DataSource, "DBMemo4", "extra_equipment");
    v->addWidget(DBMemo4, 1);
    const struct
    {
        QPushButton *Button;
        void (TxpCurriculumPracticeEditForm::*Handler)();
        const char *Name;
    } handlers[] = {{AddRoom, &TxpCurriculumPracticeEditForm::AddRoomClick, "AddRoomClick"},
                    {RemoveRoom, &TxpCurriculumPracticeEditForm::RemoveRoomClick, "RemoveRoomClick"},
                    {bAddEquipment, &TxpCurriculumPracticeEditForm::bAddEquipmentClick, "bAddEquipmentClick"},
                    {AddTool, &TxpCurriculumPracticeEditForm::AddToolClick, "AddToolClick"},
                    {AdvGlowButton12, &TxpCurriculumPracticeEditForm::AdvGlowButton12Click, "AdvGlowButton12Click"}};
    // As on the literature page, each handler runs inside Guard under its own name, and the entry
    // is copied into the lambda to outlive the local table.
    for (const auto &h : handlers)
        connect(h.Button, &QPushButton::clicked, this,
                [this, h] { Guard(QString::fromLatin1(h.Name), [this, h] { (this->*h.Handler)(); }); });
}

// --- literature

int TxpCurriculumPracticeEditForm::BookSortColumn(const TcxTreeList *Grid) const
{
    // Each literature tree has its own run-time sort column; a grid other than ExtraBooks gets the
    // index that belongs to BookGrid.
    return Grid == ExtraBooks ? ExtraBookSortCol : BookSortCol;
}

void TxpCurriculumPracticeEditForm::LoadBooks(TcxTreeList *Grid)
{
    // Replaces the content of the tree with the stored rows of the part named by its Tag.
    // Reloading is also how rows inserted by SaveBooks get their database ids into BookIDCol.
    Grid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT  cb.id,num, l.description as title, l.code, l.id as bookid FROM curriculum_practice_books cb  "
                                  "JOIN  umk_links l ON l.id=cb.bookid WHERE cb.id_curriculum_practice=%0:d  AND cb.part=%1:d ORDER BY "
                                  "cb.num,title "),
                   {key(), Grid->property("Tag").toInt()}));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *node = Grid->Add();
        node->setValue(BookIDCol, q->FieldByName(QStringLiteral("id"))->AsInteger());
        // The number is the row's position, not the stored num. Stored values 3, 7 and 9 appear as
        // 1, 2 and 3, and the table takes over the new numbers when SaveBooks runs.
        node->setValue(BookNumCol, Grid->Root()->GetCount());
        node->setValue(BookDescCol, q->FieldByName(QStringLiteral("title"))->AsString());
        node->setValue(BookGroupCol, q->FieldByName(QStringLiteral("code"))->AsString());
        node->setValue(BookBookIdCol, q->FieldByName(QStringLiteral("bookid"))->AsInteger());
        node->setValue(BookSortColumn(Grid), Grid->Root()->GetCount());
    }
    Grid->FullExpand();
    Grid->update();
}

void TxpCurriculumPracticeEditForm::RenumberBooks(TcxTreeList *Grid)
{
    // Writes the position into both the visible number and the sort column, so the two agree after
    // a row was added, moved or deleted. Call it after each change of order.
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        Grid->Root()->getItem(i)->setValue(BookNumCol, i + 1);
        Grid->Root()->getItem(i)->setValue(BookSortColumn(Grid), i + 1);
    }
}

void TxpCurriculumPracticeEditForm::SaveBooks(TcxTreeList *Grid)
{
    // Brings the stored rows of one part in line with the tree in a single batch. For example,
    // with ids 11, 12 and 13 stored, row 12 removed and kit entry 40 added at the end, it deletes
    // what is not in (0,11,13), sets num to 1 and 2 for ids 11 and 13, and inserts bookid 40 with
    // num 3.
    const int part = Grid->property("Tag").toInt();
    // The leading 0 keeps the NOT IN list valid SQL when no row has an id yet; in that case the
    // DELETE clears all stored rows of the part.
    QString keys = QStringLiteral("0");
    for (int i = 0; i < Grid->Root()->GetCount(); ++i)
        if (const QVariant id = Grid->Root()->getItem(i)->getValue(BookIDCol); practiceStoredKey(id))
            keys += u',' + QString::number(id.toInt());
    // The part condition matters: the two literature lists, the technologies and the internet
    // resources share this table, and without it saving one list would delete the others.
    QString sql = xp::format(
        QStringLiteral("DELETE FROM curriculum_practice_books WHERE id_curriculum_practice=%0:d AND part=%1:d AND id NOT IN (%2:s); "),
        {key(), part, keys});
    for (int j = 0; j < Grid->Root()->GetCount(); ++j) {
        const TcxTreeListNode *node = Grid->Root()->getItem(j);
        // Rows with an id only get their new position. The others are inserted with the kit key
        // from BookBookIdCol, and num follows the order on the screen in both cases.
        if (const QVariant id = node->getValue(BookIDCol); practiceStoredKey(id))
            sql += xp::format(QStringLiteral("UPDATE curriculum_practice_books SET num=%0:d WHERE id=%1:d; "), {j + 1, id.toInt()});
        else
            sql += xp::format(QStringLiteral("INSERT INTO curriculum_practice_books(id_curriculum_practice,bookid,part,num) VALUES "
                                             "(%d,%d,%d,%d); "),
                              {key(), node->getValue(BookBookIdCol).toInt(), part, j + 1});
    }
    dataModule().ExecuteSQL(sql);
}

void TxpCurriculumPracticeEditForm::AddBooksFromKit(TcxTreeList *Grid, int Subtype)
{
    QVariant kit;
    // The default of 0 stands for a course without a kit. There is nothing to choose from then, so
    // the user gets a message instead of an empty picker.
    dataModule().GetValueFromSQLDef(kit, xp::format(QStringLiteral("SELECT id FROM umk u WHERE u.cid = %d LIMIT 1"), {CourseId}), 0);
    if (xp::varToInt64(kit) == 0) {
        ShowInformation(QStringLiteral("Для данной дисциплины РПД нет записи в Электронном учебном методическом комплексе."));
        return;
    }
    // Entries already in the tree are kept out of the picker, including those not saved yet, since
    // the list is taken from the rows and not from the table. The 0 in front keeps the list valid
    // for an empty tree.
    QString listed = QStringLiteral("0");
    for (int i = 0; i < Grid->Root()->GetCount(); ++i)
        listed += u',' + QString::number(Grid->Root()->getItem(i)->getValue(BookBookIdCol).toInt());
    QString chosen;
    if (!SelectValues(xp::format(QStringLiteral("SELECT l.id, l.razdel as \"Раздел\", l.description as \"Название\" FROM umk u JOIN "
                                                "umk_links l ON l.umk = u.id AND l.umk_subtype = %d WHERE u.cid = %d AND l.id NOT IN (%s) "
                                                "ORDER BY l.sorting, l.razdel, l.description"),
                                 {Subtype, CourseId, listed}),
                      QStringLiteral("umk_links"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор значения из ЭУМК дисциплины"), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    AppendKitBooks(Grid, Subtype, chosen);
}

void TxpCurriculumPracticeEditForm::AppendKitBooks(TcxTreeList *Grid, int Subtype, const QString &Keys)
{
    // Without picked keys the method ends here, since IN () with nothing inside is not valid SQL.
    const QString keys = xp::work_programmes::PickedKeyList(Keys);
    if (keys.isEmpty())
        return;
    // An entry without a sorting value is given 10000, which keeps it at the end of the list
    // unless the list has more rows than that.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT l.id, COALESCE(l.sorting,10000) as sorting, l.razdel, l.description FROM umk u JOIN umk_links l "
                                  "ON l.umk = u.id AND l.umk_subtype = %d WHERE l.id IN (%s) ORDER BY l.sorting, l.razdel, l.description"),
                   {Subtype, keys}));
    const int sortCol = BookSortColumn(Grid);
    TcxTreeListNode *last = nullptr;
    for (; !q->Eof(); q->Next()) {
        last = Grid->Add();
        // BookIDCol is deliberately not filled: the missing id is what makes SaveBooks insert the
        // row.
        last->setValue(BookBookIdCol, q->FieldByName(QStringLiteral("id"))->AsInteger());
        last->setValue(BookDescCol, q->FieldByName(QStringLiteral("description"))->AsString());
        last->setValue(BookGroupCol, q->FieldByName(QStringLiteral("razdel"))->AsString());
        last->setValue(BookNumCol, Grid->Root()->GetCount());
        last->setValue(sortCol, q->FieldByName(QStringLiteral("sorting"))->AsInteger());
    }
    // The kit may no longer hold the picked entries, or none of them may match the subtype; the
    // tree is then unchanged and needs no renumbering.
    if (!last)
        return;
    // The last row goes up to the position its sorting asks for.
    const int wanted = last->getValue(sortCol).toInt();
    // With five rows and a sorting of 2 the last row starts at position 5 and moves up three
    // times, ending at position 2. A sorting of 0 or less takes it to the top, where the missing
    // previous sibling ends the loop.
    while (last->GetPrevSibling() && last->Index() + 1 > wanted)
        last->MoveUp();
    Grid->FullRefresh();
    Grid->SetFocusedNode(last);
    // Must come after the move: it overwrites the kit's sorting values in the sort column with
    // plain positions, and the move still needs the original value.
    RenumberBooks(Grid);
    Grid->setFocus();
    Grid->update();
    MarkChanged();
}

void TxpCurriculumPracticeEditForm::AddBook1Click()
{
    // The number here is the kit's umk_subtype to pick from. The part under which the rows are
    // saved comes from the grid's Tag instead, even though both are 1 for this list.
    AddBooksFromKit(BookGrid, 1);
}

void TxpCurriculumPracticeEditForm::AddExtraClick()
{
    AddBooksFromKit(ExtraBooks, 2);
}

void TxpCurriculumPracticeEditForm::DeleteBook1Click()
{
    // Without a focused row nothing is removed, and the renumbering just writes the same positions
    // again. The database row goes when SaveBooks leaves its id out of the kept list.
    if (TcxTreeListNode *node = BookGrid->GetFocusedNode())
        node->Delete();
    RenumberBooks(BookGrid);
    BookGrid->update();
}

void TxpCurriculumPracticeEditForm::DeleteExtraClick()
{
    // Removes the row from the tree alone, as in DeleteBook1Click; the remaining rows close the
    // gap in their numbering.
    if (TcxTreeListNode *node = ExtraBooks->GetFocusedNode())
        node->Delete();
    RenumberBooks(ExtraBooks);
    ExtraBooks->update();
}

// --- technologies and internet resources

void TxpCurriculumPracticeEditForm::loadKitGrid(TAdvStringGrid *Grid, const QString &ListSQL, const char *Second)
{
    // Fills a string grid from a query that has to return bookid, title and the column named by
    // Second. The rows are counted first because the grid is sized before it is filled.
    QVariant count;
    dataModule().GetValueFromSQLDef(count, xp::format(QStringLiteral("select count(*) from (%s) t "), {ListSQL}), 0);
    const int n = int(xp::varToInt64(count));
    // The header takes one row: three entries give four rows, one entry gives two, and none also
    // gives two so that a blank data row remains.
    Grid->setRowCount(n < 2 ? 2 : n + 1);
    if (n == 0) {
        // The grid may still show an earlier record, so the remaining row loses both its text and
        // its key.
        practiceClearGridRow(Grid, 1);
        return;
    }
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(ListSQL);
    for (int row = 1; !q->Eof(); q->Next(), ++row) {
        Grid->setCells(0, row, QString::number(row));
        // The key is the kit entry's id, not the id of the practice row, and saveKitGrid matches
        // stored rows by it.
        Grid->SetCellObject(0, row, q->FieldByName(QStringLiteral("bookid"))->AsInteger());
        Grid->setCells(1, row, q->FieldByName(QStringLiteral("title"))->AsString());
        TField *second = q->FieldByName(QString::fromLatin1(Second));
        Grid->setCells(2, row, second->IsNull() ? QString() : second->AsString());
    }
}

void TxpCurriculumPracticeEditForm::LoadInfoTech()
{
    // Part 3 holds the technologies. Their second column, extra, is stored with the practice
    // itself, so the same kit entry can have a different purpose in another practice.
    loadKitGrid(InfoTechGrid,
                xp::format(QStringLiteral("SELECT  cb.bookid, description as title, cb.extra FROM curriculum_practice_books cb  JOIN  "
                                          "umk_links l ON l.id=cb.bookid WHERE cb.id_curriculum_practice=%0:d  AND cb.part=%1:d ORDER BY "
                                          "num,title "),
                           {key(), 3}),
                "extra");
}

void TxpCurriculumPracticeEditForm::LoadSites()
{
    // Part 4 holds the internet resources. The address shown comes from the kit entry by join, so
    // a change in the kit is seen here at the next load.
    loadKitGrid(SitesGrid,
                xp::format(QStringLiteral("SELECT  cb.bookid, description as title, l.link FROM curriculum_practice_books cb  JOIN  "
                                          "umk_links l ON l.id=cb.bookid WHERE cb.id_curriculum_practice=%0:d  AND cb.part=%1:d ORDER BY "
                                          "num,title "),
                           {key(), 4}),
                "link");
}

void TxpCurriculumPracticeEditForm::saveKitGrid(TAdvStringGrid *Grid, int Part)
{
    // Unlike SaveBooks, this works by kit key, because the grid does not hold the id of the
    // practice row. Stored entries missing from the grid are deleted first, and the leading 0
    // covers a grid with no entries.
    QString keys = QStringLiteral("0");
    for (int row = 1; row < Grid->RowCount(); ++row)
        if (const qint32 k = practiceGridKey(Grid, row); k != 0)
            keys += u',' + QString::number(k);
    QString sql = xp::format(
        QStringLiteral("DELETE FROM curriculum_practice_books WHERE id_curriculum_practice=%0:d AND part=%1:d AND bookid NOT IN (%2:s); "),
        {key(), Part, keys});
    // Counts only filled rows, so a blank row leaves no gap: with keys in rows 1 and 3 and row 2
    // empty, the stored numbers are 1 and 2.
    int j = 0;
    for (int row = 1; row < Grid->RowCount(); ++row) {
        const qint32 k = practiceGridKey(Grid, row);
        if (k == 0)
            continue;
        ++j;
        // Each entry is an UPDATE followed by an INSERT guarded by NOT EXISTS. For a stored entry
        // the first does the work and the second adds nothing; for a new one it is the other way
        // round. Only part 3 writes the second column, and that text goes through SqlStringLiteral
        // because it is placed directly in the statement.
        if (Part == 3)
            sql += xp::format(
                QStringLiteral("update curriculum_practice_books set num=%3:d,extra=%4:s where id_curriculum_practice=%0:d and part=%1:d and "
                               "bookid=%2:d; insert into curriculum_practice_books(id_curriculum_practice,bookid,part,num,extra) select "
                               "id_curriculum_practice,bookid,part,%3:d as num, %4:s as extra from (select %0:d as id_curriculum_practice,%2:d "
                               "as bookid,%1:d as part) t where not exists (select 1 from curriculum_practice_books b where "
                               "b.id_curriculum_practice=t.id_curriculum_practice and b.bookid=t.bookid  and b.part=t.part); "),
                {key(), Part, k, j, SqlStringLiteral(Grid->Cells(2, row))});
        else
            sql += xp::format(
                QStringLiteral("update curriculum_practice_books set num=%3:d where id_curriculum_practice=%0:d and part=%1:d and bookid=%2:d; "
                               "insert into curriculum_practice_books(id_curriculum_practice,bookid,part,num) select "
                               "id_curriculum_practice,bookid,part,%3:d as num from (select %0:d as id_curriculum_practice,%2:d as "
                               "bookid,%1:d as part) t where not exists (select 1 from curriculum_practice_books b where "
                               "b.id_curriculum_practice=t.id_curriculum_practice and b.bookid=t.bookid  and b.part=t.part); "),
                {key(), Part, k, j});
    }
    dataModule().ExecuteSQL(sql);
}

void TxpCurriculumPracticeEditForm::SaveInfoTech()
{
    // The part number has to match the one in LoadInfoTech. It also makes saveKitGrid write the
    // extra column.
    saveKitGrid(InfoTechGrid, 3);
}

void TxpCurriculumPracticeEditForm::SaveSites()
{
    // The part has to match LoadSites. The link column is display only here, as saveKitGrid stores
    // nothing from it for this part.
    saveKitGrid(SitesGrid, 4);
}

void TxpCurriculumPracticeEditForm::AppendKitEntries(TAdvStringGrid *Grid, const QString &Keys)
{
    const QString keys = xp::work_programmes::PickedKeyList(Keys);
    if (keys.isEmpty())
        return;
    // Looks for a row without a key, usually the blank one of an empty list, so that new entries
    // do not start below it. If there are several, the last one is used.
    int empty = -1;
    for (int row = 1; row < Grid->RowCount(); ++row)
        if (practiceGridKey(Grid, row) == 0)
            empty = row;
    // The grid itself decides the variant: internet resources are restricted to link_type 0 and
    // also bring their link.
    const bool sites = Grid == SitesGrid;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        sites ? xp::format(QStringLiteral("SELECT id, description,link FROM  umk_links l WHERE link_type=0 AND id IN (%s) ORDER BY "
                                          "l.razdel,l.sorting,l.description"),
                           {keys})
              : xp::format(QStringLiteral("SELECT id,description FROM  umk_links cr WHERE id IN (%s) ORDER BY razdel,sorting,description"),
                           {keys}));
    for (; !q->Eof(); q->Next()) {
        int row = empty;
        if (row < 0) {
            row = Grid->RowCount();
            Grid->setRowCount(row + 1);
        }
        // The blank row can be used once. With an empty grid of two rows and three picked entries,
        // the first goes into row 1 and the others extend the grid with rows 2 and 3.
        empty = -1;
        Grid->setCells(0, row, QString::number(row));
        Grid->SetCellObject(0, row, q->FieldByName(QStringLiteral("id"))->AsInteger());
        TField *description = q->FieldByName(QStringLiteral("description"));
        Grid->setCells(1, row, description->IsNull() ? QString() : description->AsString());
        // For technologies the second column is left as it is, because it holds the practice's own
        // text and the kit query does not supply it.
        if (sites) {
            TField *link = q->FieldByName(QStringLiteral("link"));
            Grid->setCells(2, row, link->IsNull() ? QString() : link->AsString());
        }
    }
}

void TxpCurriculumPracticeEditForm::AddBook2Click()
{
    // Only keys of filled rows are excluded from the picker; the blank row has key 0, which the
    // list already starts with.
    QString listed = QStringLiteral("0");
    for (int row = 1; row < InfoTechGrid->RowCount(); ++row)
        if (const qint32 k = practiceGridKey(InfoTechGrid, row); k != 0)
            listed += u',' + QString::number(k);
    QString chosen;
    // Technologies are entries with a nonzero link_type, while AddBook3Click offers those where it
    // is 0, so the two pickers do not offer the same entry.
    if (!SelectValues(xp::format(QStringLiteral("SELECT l.id,l.description as \"Название\",link as \"Ссылка\",l.razdel as \"Раздел\" FROM  "
                                                "umk u  JOIN umk_links l ON l.umk=u.id AND l.umk_subtype=5 AND l.link_type<>0 WHERE u.cid=%d "
                                                "AND l.id NOT IN (%s) ORDER BY razdel,sorting,description"),
                                 {CourseId, listed}),
                      QStringLiteral("umk_links"), QStringLiteral("id"), this, QVariant(), chosen, QStringLiteral("1"), QString(), false,
                      true, 0, QString(), QString(), QString(), false, false))
        return;
    AppendKitEntries(InfoTechGrid, chosen);
}

void TxpCurriculumPracticeEditForm::AddBook3Click()
{
    // Built from the rows on the screen, so a resource added a moment ago is not offered again
    // before it is saved.
    QString listed = QStringLiteral("0");
    for (int row = 1; row < SitesGrid->RowCount(); ++row)
        if (const qint32 k = practiceGridKey(SitesGrid, row); k != 0)
            listed += u',' + QString::number(k);
    QString chosen;
    if (!SelectValues(xp::format(QStringLiteral("SELECT l.id,l.Description as \"Название\",l.razdel as \"Раздел\",l.link as \"Ссылка\" FROM  "
                                                "umk u  JOIN umk_links l ON l.umk=u.id WHERE u.cid=%d AND l.link_type=0 AND l.id NOT IN (%s) "
                                                "ORDER BY l.razdel,l.sorting,l.description"),
                                 {CourseId, listed}),
                      QStringLiteral("umk_links"), QStringLiteral("id"), this, QVariant(), chosen, QStringLiteral("2"),
                      QStringLiteral("Выбор ресурсов сети интернет"), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    AppendKitEntries(SitesGrid, chosen);
}

void TxpCurriculumPracticeEditForm::removeKitRow(TAdvStringGrid *Grid)
{
    // With a header and one data row left, the row is emptied instead of removed, which keeps the
    // two-row minimum that the other methods count on.
    if (Grid->RowCount() < 3) {
        practiceClearGridRow(Grid, 1);
        return;
    }
    // A current row of 0 would be the header, so the first data row is taken instead.
    const int current = std::max(1, Grid->Row());
    // Closes the gap by copying the rows below one step up, text and object together, so the keys
    // stay with their entries. Removing row 2 of four data rows moves 3 to 2 and 4 to 3, and the
    // last grid row is then cut off.
    for (int row = current; row < Grid->RowCount() - 1; ++row) {
        for (int c = 0; c < Grid->ColCount(); ++c) {
            Grid->setCells(c, row, Grid->Cells(c, row + 1));
            Grid->SetCellObject(c, row, Grid->GetCellObject(c, row + 1));
        }
        // The copied number belongs to the old position and has to be written anew.
        Grid->setCells(0, row, QString::number(row));
    }
    Grid->setRowCount(Grid->RowCount() - 1);
}

void TxpCurriculumPracticeEditForm::RemoveBook2Click()
{
    removeKitRow(InfoTechGrid);
}

void TxpCurriculumPracticeEditForm::RemoveBook3Click()
{
    removeKitRow(SitesGrid);
}

QWidget *TxpCurriculumPracticeEditForm::BookListOfButton(const QObject *Button) const
{
    // Finds the list by the panel that contains the button, which lets the eight order buttons
    // share one handler. A null button or one from elsewhere gives null, and btnOrderClick then
    // does nothing.
    const QObject *panel = Button ? Button->parent() : nullptr;
    if (panel == Panel11)
        return BookGrid;
    if (panel == Panel12)
        return ExtraBooks;
    if (panel == Panel13)
        return InfoTechGrid;
    if (panel == Panel14)
        return SitesGrid;
    return nullptr;
}

void TxpCurriculumPracticeEditForm::btnOrderClick(QObject *Button)
{
    const int tag = Button ? Button->property("Tag").toInt() : 0;
    QWidget *list = BookListOfButton(Button);
    // The literature trees and the string grids need different handling: a tree can move a node,
    // while in a string grid the contents of two rows have to be exchanged.
    if (auto *grid = qobject_cast<TcxTreeList *>(list)) {
        if (grid->GetSelectionCount() == 0)
            return;
        TcxTreeListNode *node = grid->getSelected(0);
        // The first row cannot go up and the last cannot go down; leaving here also avoids marking
        // the record as changed for nothing.
        if (tag == 1 ? !node->GetPrevSibling() : !node->GetNextSibling())
            return;
        if (tag == 1)
            node->MoveUp();
        else
            node->MoveDown();
        // Renumbering has to follow the move so that the sort column reflects the new order.
        RenumberBooks(grid);
        MarkChanged();
        grid->SetFocusedNode(node);
        grid->setFocus();
        grid->update();
        return;
    }
    auto *grid = qobject_cast<TAdvStringGrid *>(list);
    if (!grid)
        return;
    const int a = grid->Row();
    if (a < grid->FixedRows())
        return;
    const int b = tag == 1 ? a - 1 : a + 1;
    // The target has to be a data row. With four rows including the header, row 1 cannot move up
    // and row 3 cannot move down.
    if (b < grid->FixedRows() || b >= grid->RowCount())
        return;
    // Text and object are exchanged in all columns. The object of column 0 is the key, so swapping
    // text alone would save the entries in their old order.
    for (int c = 0; c < grid->ColCount(); ++c) {
        const QString text = grid->Cells(c, a);
        const QVariant object = grid->GetCellObject(c, a);
        grid->setCells(c, a, grid->Cells(c, b));
        grid->SetCellObject(c, a, grid->GetCellObject(c, b));
        grid->setCells(c, b, text);
        grid->SetCellObject(c, b, object);
    }
    // The swap also exchanged the visible numbers, so they are written again from the top, with
    // the first row below the header as 1.
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        grid->setCells(0, row, QString::number(row - grid->FixedRows() + 1));
    // The selection follows the moved entry, so repeated clicks carry the same entry further.
    grid->setRow(b);
    MarkChanged();
}

// --- places and equipment

TPracticePlaceData *TxpCurriculumPracticeEditForm::PlaceData(QTreeWidgetItem *Node)
{
    // Accepts null, so callers can pass the focused node directly and test just the result.
    return Node ? TVirtualStringTree::GetNodeData<TPracticePlaceData>(Node) : nullptr;
}

TPracticeToolData *TxpCurriculumPracticeEditForm::ToolData(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TPracticeToolData>(Node) : nullptr;
}

void TxpCurriculumPracticeEditForm::LoadPlaces()
{
    // Rebuilds the tree from the stored places. The record of a node takes its values in the order
    // id, name, facility key.
    RoomGrid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT id,r.tfoid as rid,r.short_title as name FROM curriculum_practice_places cr  JOIN "
                                  "training_facilites_objects r ON r.tfoid=cr.tfoid WHERE cr.id_curriculum_practice=%d ORDER BY 2"),
                   {key()}));
    for (; !q->Eof(); q->Next())
        *PlaceData(RoomGrid->AddChild(nullptr)) = {q->FieldByName(QStringLiteral("id"))->AsInteger(),
                                                   q->FieldByName(QStringLiteral("name"))->AsString(),
                                                   q->FieldByName(QStringLiteral("rid"))->AsInteger()};
}

void TxpCurriculumPracticeEditForm::AppendPlaceRows(const QString &Keys)
{
    // The facilities are read again by key to get their names, and an empty choice ends here
    // because IN () would not be valid.
    const QString keys = xp::work_programmes::PickedKeyList(Keys);
    if (keys.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select tfoid,short_title from training_facilites_objects b  where   tfoid  in (%0:s) order by 2 "), {keys}));
    // The id 0 marks a place that has no stored row yet. SavePlaces does not need it, since it
    // compares facility keys.
    for (; !q->Eof(); q->Next())
        *PlaceData(RoomGrid->AddChild(nullptr)) = {0, q->FieldByName(QStringLiteral("short_title"))->AsString(),
                                                   q->FieldByName(QStringLiteral("tfoid"))->AsInteger()};
}

void TxpCurriculumPracticeEditForm::AddRoomClick()
{
    // Facilities already in the tree are not offered, whether stored or just added. Inactive ones
    // are left out of the picker, although LoadPlaces still shows them if they were saved earlier.
    QString listed = QStringLiteral("0");
    for (int i = 0; i < RoomGrid->topLevelItemCount(); ++i)
        listed += u',' + QString::number(PlaceData(RoomGrid->topLevelItem(i))->Tfoid);
    QString chosen;
    if (!SelectValues(xp::format(QStringLiteral("select tfoid,short_title as \"Наименование\" from training_facilites_objects b  where tfoid "
                                                "not in (%0:s)    and isactive = 1  order by 2 "),
                                 {listed}),
                      QStringLiteral("training_facilites_objects"), QStringLiteral("tfoid"), this, QVariant(), chosen, QString(), QString(),
                      false, true, 0, QString(), QString(), QString(), false, false))
        return;
    AppendPlaceRows(chosen);
}

void TxpCurriculumPracticeEditForm::RemoveRoomClick()
{
    // Removes only the node. The stored place goes with the next SavePlaces, which deletes
    // facilities that are no longer in the tree.
    if (PVirtualNode node = RoomGrid->FocusedNode())
        RoomGrid->DeleteNode(node);
}

void TxpCurriculumPracticeEditForm::RoomGridOnEditValueChanged(QWidget *Editor)
{
    // The record is found through the focused node, as the editor callback passes on just the
    // widget.
    TPracticePlaceData *d = PlaceData(RoomGrid->FocusedNode());
    if (d && Editor) {
        if (auto *combo = qobject_cast<QComboBox *>(Editor)) {
            // No item chosen: the place keeps its facility.
            if (combo->currentIndex() >= 0)
                d->Tfoid = combo->currentData().toInt();
        } else if (const QVariant value = Editor->property("text"); value.isValid()) {
            // An editor of another type has to supply the key as its text. Text that is not a
            // number converts to 0, and SavePlaces skips a place with key 0.
            d->Tfoid = value.toInt();
        }
    }
    RoomGrid->setFocus();
}

void TxpCurriculumPracticeEditForm::RoomGridResize()
{
    // The lower bound prevents a negative width in a narrow window: a viewport of 400 pixels gives
    // the name column 350, one of 30 gives 0.
    RoomGrid->setColumnWidth(RoomNameCol, std::max(0, RoomGrid->viewport()->width() - 50));
}

void TxpCurriculumPracticeEditForm::ToolGridResize()
{
    // Follows the same rule as RoomGridResize, applied to the name column of the equipment tree.
    ToolGrid->setColumnWidth(ToolNameCol, std::max(0, ToolGrid->viewport()->width() - 50));
}

void TxpCurriculumPracticeEditForm::SavePlaces()
{
    // Compares facility keys, so unchanged places keep their stored rows. With 5 and 7 stored and
    // 7 and 9 in the tree, it deletes 5, leaves 7 and inserts 9. An empty tree leaves the list at
    // 0, which removes all places of the practice.
    QString keys = QStringLiteral("0");
    for (int i = 0; i < RoomGrid->topLevelItemCount(); ++i)
        if (const qint32 k = PlaceData(RoomGrid->topLevelItem(i))->Tfoid; k != 0)
            keys += u',' + QString::number(k);
    // The inserted keys are selected from the facilities table, so a facility listed twice in the
    // tree is stored once and a key that does not exist there adds no row. The DELETE and the
    // INSERT go out together.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("DELETE FROM curriculum_practice_places WHERE id_curriculum_practice=%0:d and tfoid not in (%1:s); INSERT INTO "
                       "curriculum_practice_places(id_curriculum_practice,tfoid) SELECT %0:d,r.tfoid FROM training_facilites_objects r "
                       "WHERE r.tfoid IN (%1:s)  AND r.tfoid not in (select tfoid from curriculum_practice_places where "
                       "id_curriculum_practice=%0:d); "),
        {key(), keys}));
}

void TxpCurriculumPracticeEditForm::LoadEquipment()
{
    // A row linked to the equipment table shows a name composed from equipname and inventnumber,
    // while an unlinked one shows the text stored with the practice. The LEFT JOIN is needed to
    // keep the unlinked rows.
    ToolGrid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT cpe.id, e.idequipment, CASE WHEN cpe.idequipment IS NULL THEN cpe.name ELSE CONCAT_WS(' ', "
                                  "equipname, inventnumber) END AS name FROM curriculum_practice_equipment cpe LEFT JOIN equipment e on "
                                  "e.idequipment = cpe.idequipment WHERE cpe.id_curriculum_practice = %d; "),
                   {key()}));
    for (; !q->Eof(); q->Next()) {
        // A null here is kept as an empty variant rather than 0, because SaveEquipment and the
        // picker use it to recognise a row typed by hand.
        TField *reid = q->FieldByName(QStringLiteral("idequipment"));
        TField *name = q->FieldByName(QStringLiteral("name"));
        *ToolData(ToolGrid->AddChild(nullptr)) = {q->FieldByName(QStringLiteral("id"))->AsInteger(),
                                                  reid->IsNull() ? QVariant() : QVariant(reid->AsInteger()),
                                                  name->IsNull() ? QString() : name->AsString()};
    }
}

void TxpCurriculumPracticeEditForm::AppendEquipmentRows(const QString &Keys)
{
    // Adds the picked equipment as linked rows: Reid gets the equipment key, the name is composed
    // as in LoadEquipment, and the id stays 0 because nothing is stored yet.
    const QString keys = xp::work_programmes::PickedKeyList(Keys);
    if (keys.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select idequipment, concat_ws(' ',equipname,inventnumber) as name from equipment where idequipment in (%s) order by 2 "),
        {keys}));
    for (; !q->Eof(); q->Next())
        *ToolData(ToolGrid->AddChild(nullptr)) = {0, q->FieldByName(QStringLiteral("idequipment"))->AsInteger(),
                                                  q->FieldByName(QStringLiteral("name"))->AsString()};
}

void TxpCurriculumPracticeEditForm::bAddEquipmentClick()
{
    ToolGrid->setFocus();
    QStringList places;
    // The places come from the tree, so equipment of a facility that was just added can be chosen
    // before the form is saved.
    for (int i = 0; i < RoomGrid->topLevelItemCount(); ++i)
        if (const qint32 k = PlaceData(RoomGrid->topLevelItem(i))->Tfoid; k != 0)
            places << QString::number(k);
    // Equipment is offered by the rooms of the chosen places. Without a place there is nothing to
    // offer, and the IN list of the query would be empty.
    if (places.isEmpty())
        return;
    QString listed = QStringLiteral("0");
    // Only linked rows have a key to exclude; rows typed by hand have none and are passed over.
    for (int i = 0; i < ToolGrid->topLevelItemCount(); ++i)
        if (const TPracticeToolData *d = ToolData(ToolGrid->topLevelItem(i)); !xp::varIsEmptyOrNull(d->Reid))
            listed += u',' + QString::number(d->Reid.toInt());
    QString chosen;
    // Equipment recorded in several rooms appears once, with the room and facility names joined by
    // commas. That is the purpose of grouping by the equipment columns.
    if (!SelectValues(xp::format(QStringLiteral("SELECT e.idequipment, COALESCE(e.inventnumber, '') AS \"Инв №\", COALESCE(e.equipname, '') AS "
                                                "\"Оборудование\", STRING_AGG(r.name, ', ') AS \"Кабинет\", STRING_AGG(tfo.short_title, ', ') AS "
                                                "\"Объект УМБ\" FROM rooms_equipment re JOIN rooms r on r.rid = re.rid JOIN "
                                                "training_facilites_objects tfo ON tfo.tfoid = r.tfoid INNER JOIN equipment e ON "
                                                "e.idequipment = re.idequipment WHERE r.tfoid IN (%s) and e.idequipment not in (%s) GROUP BY "
                                                "e.idequipment,e.inventnumber,e.equipname ORDER BY e.equipname, e.inventnumber "),
                                 {places.join(u','), listed}),
                      QStringLiteral("equipment"), QStringLiteral("idequipment"), this, QVariant(), chosen, QString(), QString(), false, true,
                      0, QString(), QString(), QString(), false, false))
        return;
    AppendEquipmentRows(chosen);
}

void TxpCurriculumPracticeEditForm::AddToolClick()
{
    // Starts a blank row without an equipment key and puts the focus on its name cell. If the name
    // stays empty, SaveEquipment leaves the row out.
    PVirtualNode node = ToolGrid->AddChild(nullptr);
    *ToolData(node) = {};
    ToolGrid->SetFocusedNode(node, ToolNameCol);
}

void TxpCurriculumPracticeEditForm::AdvGlowButton12Click()
{
    // Takes the row out of the tree only; since SaveEquipment writes the list anew, a removed row
    // is simply not inserted again.
    if (PVirtualNode node = ToolGrid->FocusedNode())
        ToolGrid->DeleteNode(node);
}

void TxpCurriculumPracticeEditForm::SaveEquipment()
{
    // Rewrites the whole list instead of comparing it: all stored rows of the practice are deleted
    // and the tree's rows are inserted in their place. The stored ids therefore change with each
    // save and should not be kept elsewhere.
    QStringList tuples;
    for (int i = 0; i < ToolGrid->topLevelItemCount(); ++i) {
        const TPracticeToolData *d = ToolData(ToolGrid->topLevelItem(i));
        // A name made up of blanks counts as empty, and the row is not saved even if it is linked
        // to equipment.
        if (d->Name.trimmed().isEmpty())
            continue;
        // SqlStringLiteral has to supply the quotes, as the pattern has none. A hand-typed row of
        // practice 15 becomes a tuple of 15, its quoted name and NULL, while a linked row ends
        // with its equipment key.
        tuples << xp::format(QStringLiteral("(%0:d, %1:s, %2:s)"),
                             {key(), SqlStringLiteral(d->Name),
                              xp::varIsEmptyOrNull(d->Reid) ? QStringLiteral("NULL") : QString::number(d->Reid.toInt())});
    }
    QString sql = xp::format(QStringLiteral("DELETE FROM curriculum_practice_equipment WHERE id_curriculum_practice = %0:d; "), {key()});
    // With no rows to store only the DELETE is sent, since VALUES without a tuple would be a
    // syntax error.
    if (!tuples.isEmpty())
        sql += xp::format(QStringLiteral("INSERT INTO curriculum_practice_equipment (id_curriculum_practice, \"name\", idequipment) VALUES "
                                         "%1:s; "),
                          {key(), tuples.join(u',')});
    dataModule().ExecuteSQL(sql);
}
