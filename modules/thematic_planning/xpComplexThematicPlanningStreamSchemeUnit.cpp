// The study scheme of a stream plan: the theme map with the links between
// the programmes of the stream, the items with their group rows, the item
// editor and the save of the scheme inside the form's transaction.

#include "xpComplexThematicPlanningStreamEditFormUnit.h"

#include "ThematicPlanningShared.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "TableEventsCatalogue.h"
#include "VirtualStringTree.h"
#include "Variants.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "xpVSTCheckComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The values are column indexes of GridByThemesItems, so their order has to match the header
// labels set in buildSchemeUi and the cases in ItemText.
enum SchemeItemColumn { SicCode, SicTitle, SicKind, SicGroups, SicHours, SicTeachers, SicRooms };
// Column indexes of the group rows grid. The editing check uses SscGroups and SscRooms as the
// first and last column, and the handlers treat whatever is neither groups nor teachers as rooms.
enum SchemeSubColumn { SscGroups, SscTeachers, SscRooms };
// Values of the hidden type column of the theme map, telling a theme row from a lesson row. The
// semester row carries -1. The type decides whether the id column holds a theme oid or a lesson
// id.
constexpr int PlanRowTheme = 0;
constexpr int PlanRowLesson = 2;

// New columns start as text and with all editing options cleared. BuildThemeMap switches the id
// and hours columns to integers and turns editing back on for the visible link columns.
TcxTreeListColumn *planColumn(TcxTreeList *Grid, int Band, const QString &Name, const QString &Caption, bool Visible, int Width)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Grid->Bands().GetItem(Band));
    c->setName(Name);
    c->Caption()->setText(Caption);
    c->DataBinding()->setValueType(QStringLiteral("String"));
    c->setVisible(Visible);
    c->setWidth(Width);
    c->setOptions(TcxTreeDataOptions{});
    return c;
}

// The integer ids of a comma list.
QList<int> schemeIds(const QString &Ids)
{
    // Parts that are not integers are dropped without notice, while order and duplicates stay: "3,
    // x,,5,3" gives 3, 5, 3. Passing a list through here and schemeJoin is how the unit normalises
    // id text before it goes into SQL.
    QList<int> r;
    for (const QString &k : Ids.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = k.trimmed().toInt(&ok);
        if (ok)
            r << v;
    }
    return r;
}

QString schemeJoin(const QList<int> &Ids)
{
    QStringList r;
    for (int v : Ids)
        r << QString::number(v);
    return r.join(u',');
}

// "array[1,2]::integer[]", "array[]::integer[]" for none.
QString schemeArray(const QString &Ids)
{
    // The cast is needed for the empty case: PostgreSQL cannot tell the element type of a bare
    // array[].
    return QStringLiteral("array[") + schemeJoin(schemeIds(Ids)) + QStringLiteral("]::integer[]");
}

// The 'g' format drops trailing zeros, so 4.0 is shown as "4" and 2.5 as "2.5". Zero becomes "0",
// which ItemText then blanks.
QString schemeHoursText(double Hours)
{
    return QString::number(Hours, 'g', 10);
}

// A null row, a null column and an empty cell all give 0. Callers that must tell "no value" from a
// real zero pass Empty: the hours-left cell, for example, is updated only when it already holds
// something.
double cellNumber(TcxTreeListNode *Row, TcxTreeListColumn *Column, bool *Empty = nullptr)
{
    const QVariant v = Row && Column ? Row->getValue(Column->ItemIndex()) : QVariant();
    const bool empty = v.isNull() || !v.isValid() || v.toString().isEmpty();
    if (Empty)
        *Empty = empty;
    return empty ? 0.0 : v.toDouble();
}

} // namespace

// --- the remaining-hours book

void TIntegerDictionary::Add(int Key, const QVariant &Value)
{
    // Adding a key twice replaces its value. BuildThemeMap enters the stream's kinds here with 0
    // before it adds any hours, because AddTo ignores keys that are absent.
    m_entries[Key] = Value;
}

QVariant TIntegerDictionary::GetValue(int Key) const
{
    const auto it = m_entries.find(Key);
    return it == m_entries.end() ? QVariant() : it->second;
}

// Positive deltas give hours back, negative ones take them: a kind entered with 0 that receives 30
// from the programme and -4 from an item stands at 26. A zero or non-numeric delta leaves the
// entry as it is, so an empty value stays empty. An item of a kind outside the stream changes
// nothing.
void TIntegerDictionary::AddTo(int Key, const QVariant &Delta)
{
    bool number = false;
    const double d = Delta.toDouble(&number);
    if (!number || d == 0.0)
        return;
    const auto it = m_entries.find(Key);
    if (it == m_entries.end())
        return;
    const QVariant v = it->second;
    it->second = (!v.isValid() || v.isNull()) ? QVariant(d) : QVariant(v.toDouble() + d);
}

// --- the tab

void TxpComplexThematicPlanningStreamEditForm::buildSchemeUi()
{
    // Builds the fixed controls of the scheme page and connects them. The lesson-kind and link
    // columns of the map depend on the record, so BuildThemeMap creates those later.
    cxStyleRepository1 = new TcxStyleRepository(this);
    auto style = [this](const char *Name, const QColor &Colour, bool Bold) {
        TcxStyle *s = cxStyleRepository1->Styles().Add();
        s->setName(QString::fromLatin1(Name));
        QFont f = font();
        f.setBold(Bold);
        s->setFont(f);
        s->setColor(xp::qcolorToTColor(Colour));
        // Only the values named here take effect when the style is applied. The colour is in the
        // set for all three styles, the font just for the bold one, so the other two keep the font
        // of the grid.
        TcxStyleValues values{TcxStyleValue::svColor};
        if (Bold)
            values.include(TcxStyleValue::svFont);
        s->setAssignedValues(values);
        return s;
    };
    GrayStyle = style("GrayStyle", QColor(0xA0, 0xA0, 0xA0), true);
    // Marks what is fully used up: map rows without hours left, headers of exhausted kinds and the
    // totals row when it matches the plan.
    StyleComplete = style("StyleComplete", QColor(0xD5, 0xEB, 0x98), false);
    StyleTema = style("StyleTema", QColor(0xC0, 0xC0, 0xC0), false);

    auto *tab = new QVBoxLayout(TabByThemes);
    auto *split = new QSplitter(Qt::Horizontal, TabByThemes);
    tab->addWidget(split, 1);

    // left: the item list with its order and the start week
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    GridByThemesItems = new TVirtualStringTree(left);
    GridByThemesItems->setObjectName(QStringLiteral("GridByThemesItems"));
    GridByThemesItems->setColumnCount(7);
    // The captions follow the order of SchemeItemColumn; a new column needs a value there and a
    // case in ItemText.
    GridByThemesItems->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Вид занятия"),
                                        QStringLiteral("Поток"), QStringLiteral("Часы"), QStringLiteral("Преподаватель"),
                                        QStringLiteral("Аудитория")});
    leftLayout->addWidget(GridByThemesItems, 1);
    auto *order = new QHBoxLayout();
    ByThemesUpButton = tp::glowButton(left, order, "ByThemesUpButton", QStringLiteral("Переместить вверх"));
    ByThemesDownButton = tp::glowButton(left, order, "ByThemesDownButton", QStringLiteral("Переместить вниз"));
    order->addWidget(new QLabel(QStringLiteral("Начало работы СЛС, неделя"), left));
    StartWeek = new TcxComboBox(left);
    StartWeek->setObjectName(QStringLiteral("StartWeek"));
    StartWeek->setEditable(false);
    order->addWidget(StartWeek);
    leftLayout->addLayout(order);

    // right: the editor above the theme map
    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    auto *top = new QWidget(right);
    top->setObjectName(QStringLiteral("PanelByThemesTop"));
    auto *form = new QFormLayout(top);
    auto combo = [&](TcxComboBox *&Box, const char *Name, const QString &Caption) {
        Box = new TcxComboBox(top);
        Box->setObjectName(QString::fromLatin1(Name));
        Box->setEditable(false);
        form->addRow(Caption, Box);
    };
    combo(ByThemesEventTools, "ByThemesEventTools", QStringLiteral("Вид занятия"));
    combo(ByThemesTheme, "ByThemesTheme", QStringLiteral("Тема занятия"));
    auto *numbers = new QHBoxLayout();
    ByThemesHours = new QSpinBox(top);
    ByThemesHours->setObjectName(QStringLiteral("ByThemesHours"));
    // The range reaches below zero, so the box itself does not stop a negative entry.
    // ApplyItemEditor refuses zero and negative hours with a message.
    ByThemesHours->setRange(-1000, 10000);
    numbers->addWidget(ByThemesHours);
    numbers->addWidget(new QLabel(QStringLiteral("1 зан."), top));
    ByThemesOneLessonHours = new TcxComboBox(top);
    ByThemesOneLessonHours->setObjectName(QStringLiteral("ByThemesOneLessonHours"));
    ByThemesOneLessonHours->setEditable(false);
    ByThemesOneLessonHours->SetEventsLocked(true, false);
    // The lesson length in hours is the key of the row. A stored length outside these four leaves
    // the box without a selection, and ApplyItemEditor then refuses the item until a length is
    // chosen.
    for (int h : {2, 4, 6, 8})
        AddComboItem(ByThemesOneLessonHours, h, QStringLiteral("%1ч.").arg(h));
    ByThemesOneLessonHours->SetEventsLocked(false, false);
    numbers->addWidget(ByThemesOneLessonHours);
    numbers->addWidget(new QLabel(QStringLiteral("Кол-во работ"), top));
    ByThemesWorks = new QSpinBox(top);
    ByThemesWorks->setObjectName(QStringLiteral("ByThemesWorks"));
    ByThemesWorks->setRange(-100, 1000);
    numbers->addWidget(ByThemesWorks);
    ByThemesCheckedWork = new QCheckBox(QStringLiteral("Рубежный контроль"), top);
    ByThemesCheckedWork->setObjectName(QStringLiteral("ByThemesCheckedWork"));
    numbers->addWidget(ByThemesCheckedWork);
    form->addRow(QStringLiteral("Кол-во часов"), numbers);
    GridByThemesSub = new TVirtualStringTree(top);
    GridByThemesSub->setObjectName(QStringLiteral("GridByThemesSub"));
    GridByThemesSub->setColumnCount(3);
    GridByThemesSub->setHeaderLabels({QStringLiteral("Группы"), QStringLiteral("Преподаватель"), QStringLiteral("Аудитория")});
    form->addRow(GridByThemesSub);
    auto *subBar = new QHBoxLayout();
    ByThemesSubAddItemButton = tp::glowButton(top, subBar, "ByThemesSubAddItemButton", QStringLiteral("+"));
    ByThemesSubDeleteItemButton = tp::glowButton(top, subBar, "ByThemesSubDeleteItemButton", QStringLiteral("-"));
    ByThemesTeacherShowAll = new QCheckBox(QStringLiteral("Все преподаватели"), top);
    ByThemesTeacherShowAll->setObjectName(QStringLiteral("ByThemesTeacherShowAll"));
    subBar->addWidget(ByThemesTeacherShowAll);
    ByThemesRoomShowAll = new QCheckBox(QStringLiteral("Все аудитории"), top);
    ByThemesRoomShowAll->setObjectName(QStringLiteral("ByThemesRoomShowAll"));
    subBar->addWidget(ByThemesRoomShowAll);
    subBar->addStretch(1);
    ByThemesAddButton = tp::glowButton(top, subBar, "ByThemesAddButton", QStringLiteral("Добавить"));
    ByThemesChangeButton = tp::glowButton(top, subBar, "ByThemesChangeButton", QStringLiteral("Изменить"));
    ByThemesDeleteButton = tp::glowButton(top, subBar, "ByThemesDeleteButton", QStringLiteral("Удалить"));
    // Both act on the focused item, so they stay off until GridByThemesItemsFocusChanged finds one
    // in a form that can be edited.
    ByThemesChangeButton->setEnabled(false);
    ByThemesDeleteButton->setEnabled(false);
    form->addRow(subBar);
    rightLayout->addWidget(top);

    GridByThemesPlan = new TcxTreeList(right);
    GridByThemesPlan->setObjectName(QStringLiteral("GridByThemesPlan"));
    GridByThemesPlan->setStyleRepository(cxStyleRepository1);
    // The order fixes the band indexes used elsewhere: 0 for the theme titles, 1 for the links to
    // other programmes, 2 for the lesson kinds. BuildThemeMap hides bands 1 and 2 when they have
    // no columns.
    for (const QString &caption : {QStringLiteral("Номера и наименование разделов и тем"), QString(), QStringLiteral("Виды занятий")}) {
        TcxTreeListBand *b = GridByThemesPlan->Bands().Add();
        b->Caption()->setText(caption);
        b->Caption()->setAlignHorz(taCenter);
    }
    // Hidden, with a meaning that depends on the row type: the semester id on the top row, the
    // theme oid on a theme row and the lesson id on a lesson row. An oid and a lesson id may have
    // the same number, so compare them at the right level.
    ColByThemesPlanOid = planColumn(GridByThemesPlan, 0, QStringLiteral("ColByThemesPlanOid"), QString(), false, 40);
    ColByThemesPlanCode = planColumn(GridByThemesPlan, 0, QStringLiteral("ColByThemesPlanCode"), QStringLiteral("Код"), true, 70);
    ColByThemesPlanTitle = planColumn(GridByThemesPlan, 0, QStringLiteral("ColByThemesPlanTitle"), QStringLiteral("Наименование"), true, 300);
    // Hidden running balance per row. BuildThemeMap fills it, AddHoursLeft changes it as items
    // come and go, and PlanRowStyle colours the row by it.
    ColByThemesPlanHoursLeftCol = planColumn(GridByThemesPlan, 0, QStringLiteral("ColByThemesPlanHoursLeftCol"), QString(), false, 40);
    ColByThemesPlanType = planColumn(GridByThemesPlan, 0, QStringLiteral("ColByThemesPlanType"), QString(), false, 40);
    ColByThemesPlanTestEventToolsId = planColumn(GridByThemesPlan, 0, QStringLiteral("ColByThemesPlanTestEventToolsId"), QString(), false, 40);
    GridByThemesPlan->OptionsView()->setBands(true);
    // Editing is enabled for the grid as a whole, yet planColumn clears it per column. Cells open
    // just in the link code columns, subject to the setOnEditing check below.
    GridByThemesPlan->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    GridByThemesPlan->ApplyBands(0);
    rightLayout->addWidget(GridByThemesPlan, 1);

    // --- handlers
    auto click = [this](QAbstractButton *b, const char *label, void (TxpComplexThematicPlanningStreamEditForm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    click(ByThemesAddButton, "ByThemesAddButtonClick", &TxpComplexThematicPlanningStreamEditForm::ByThemesAddButtonClick);
    click(ByThemesChangeButton, "ByThemesChangeButtonClick", &TxpComplexThematicPlanningStreamEditForm::ByThemesChangeButtonClick);
    click(ByThemesDeleteButton, "ByThemesDeleteButtonClick", &TxpComplexThematicPlanningStreamEditForm::ByThemesDeleteButtonClick);
    click(ByThemesUpButton, "ByThemesUpButtonClick", &TxpComplexThematicPlanningStreamEditForm::ByThemesUpButtonClick);
    click(ByThemesDownButton, "ByThemesDownButtonClick", &TxpComplexThematicPlanningStreamEditForm::ByThemesDownButtonClick);
    click(ByThemesSubAddItemButton, "ByThemesSubAddItemButtonClick", &TxpComplexThematicPlanningStreamEditForm::ByThemesSubAddItemButtonClick);
    click(ByThemesSubDeleteItemButton, "ByThemesSubDeleteItemButtonClick",
          &TxpComplexThematicPlanningStreamEditForm::ByThemesSubDeleteItemButtonClick);
    connect(ByThemesTeacherShowAll, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("ByThemesTeacherShowAllChange"), [this] { RefreshTeacherList(QString()); }); });
    connect(ByThemesRoomShowAll, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("ByThemesRoomShowAllChange"), [this] { RefreshRoomList(QString()); }); });
    // The room list includes rooms whose type suits the selected lesson kind, so a new kind means
    // a new list. Code that sets the kind itself and refreshes the rooms afterwards blocks this
    // signal.
    connect(ByThemesEventTools, &QComboBox::currentIndexChanged, this, [this] {
        if (!ByThemesEventTools->EventsLocked())
            Guard(QStringLiteral("ByThemesEventToolsPropertiesChange"), [this] { RefreshRoomList(QString()); });
    });
    GridByThemesItems->OnGetText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        Text = ItemText(Node, Column);
    };
    GridByThemesItems->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode, TColumnIndex) {
        Guard(QStringLiteral("GridByThemesItemsFocusChanged"), [this] { GridByThemesItemsFocusChanged(); });
    };
    // The list is display only. Its values change through the editor on the right and
    // ApplyItemEditor, which also keep the hour balances in step.
    GridByThemesItems->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex, bool &Allowed) { Allowed = false; };
    GridByThemesItems->OnBeforeCellPaint = [this](TVirtualStringTree *, QPainter *Canvas, PVirtualNode Node, TColumnIndex,
                                                  TVTCellPaintMode Mode, const QRect &Rect, QRect &) {
        // Paints the totals row, recognised by Kind -1. RecountSchemeTotals leaves -1 in its Theme
        // when the hours match the plan, giving the "complete" colour, and 0 otherwise, giving
        // grey.
        const TSchemeItem *d = Item(Node);
        if (Mode != TVTCellPaintMode::cpmPaint || !d || d->Kind != -1)
            return;
        Canvas->fillRect(Rect, d->Theme == -1 ? xp::tcolorToQColor(StyleComplete->Color()) : QColor(0xC0, 0xC0, 0xC0));
    };
    GridByThemesSub->OnGetText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TSchemeSubRow *r = SubRow(Node);
        if (!r)
            return;
        // The rows store ids and look up names at paint time, so a cell shows a name only while
        // the matching list contains that id. The refresh methods therefore keep ids in use in
        // their lists.
        Text = Column == SscGroups     ? IdsToNames(StreamGroupList, r->Groups)
               : Column == SscTeachers ? IdsToNames(TeacherList, r->Teachers)
                                       : IdsToNames(RoomList, r->Rooms);
    };
    GridByThemesSub->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        TSchemeSubRow *r = SubRow(Node);
        if (!r)
            return;
        // The editor hands back ids, not names. They are normalised first, and then a change of
        // groups also has to be balanced against the other rows, since a group belongs to one row
        // at a time. Teachers and rooms may repeat, so they are just stored.
        const QString ids = schemeJoin(schemeIds(Text));
        if (Column == SscGroups) {
            r->Groups = ids;
            Guard(QStringLiteral("GridComboEdited"), [this, Node] { GridByThemesApplyChanges(Node); });
        } else if (Column == SscTeachers) {
            r->Teachers = ids;
        } else {
            r->Rooms = ids;
        }
    };
    // The group rows are edited cell by cell (a click on the focused row, F2
    // or a double click), unless the form is read-only.
    GridByThemesSub->OnInitNode = [](TVirtualStringTree *, PVirtualNode Node) { Node->setFlags(Node->flags() | Qt::ItemIsEditable); };
    GridByThemesSub->OnEditing = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, bool &Allowed) {
        Allowed = !ReadOnly && SubRow(Node) && Column >= SscGroups && Column <= SscRooms;
    };
    connect(GridByThemesSub, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *Node, int Column) {
        Guard(QStringLiteral("GridByThemesSubNodeClick"), [this, Node, Column] { GridByThemesSubNodeClick(Node, Column); });
    });
    GridByThemesSub->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) -> std::shared_ptr<IVTEditLink> {
        const TSchemeSubRow *r = SubRow(Node);
        if (!r)
            return nullptr;
        // The list is refilled before the box is built, so the row's own ids are in it and sort to
        // the top. Building the box first would offer the rows of an earlier refill.
        if (Column == SscGroups)
            FillStreamGroupList(r->Groups);
        else if (Column == SscTeachers)
            RefreshTeacherList(r->Teachers);
        else
            RefreshRoomList(r->Rooms);
        const TStringList &list = Column == SscGroups ? StreamGroupList : Column == SscTeachers ? TeacherList : RoomList;
        const QList<int> checked = schemeIds(Column == SscGroups ? r->Groups : Column == SscTeachers ? r->Teachers : r->Rooms);
        auto *box = new TcxCheckComboBox;
        for (int i = 0; i < list.Count(); ++i) {
            const qint64 k = VarToIntDef(list.Objects(i), 0);
            const int at = box->AddItem(list.Strings(i), k);
            // The key of the list entry, not its text, decides whether the box is ticked, so two
            // people with the same short name stay apart.
            box->SetChecked(at, checked.contains(int(k)));
        }
        return std::make_shared<TStringEditCheckComboLink>(box, TVTEditedEvent());
    };
    GridByThemesPlan->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        TcxTreeListNode *row = GridByThemesPlan->GetFocusedNode();
        // Level 0 is the semester row, which has nothing to link. Below it, only the visible code
        // column of a link pair accepts input, as LinkOfColumn returns null for other columns.
        Allow = !ReadOnly && row && row->Level() >= 1 && LinkOfColumn(Column) != nullptr;
    });
    // A click on a lesson-kind cell of the map prefills the editor.
    GridByThemesPlan->setOnClick([this](QObject *) {
        Guard(QStringLiteral("GridByThemesPlanClick"),
              [this] { GridByThemesPlanClick(GridByThemesPlan->GetFocusedNode(), GridByThemesPlan->GetFocusedColumn()); });
    });
    GridByThemesPlan->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style) {
            // A null answer leaves the style the grid proposed, which is how lesson rows with
            // hours left keep their normal look.
            if (TcxStyle *s = PlanRowStyle(Node))
                Style = s;
        });
}

// --- the theme map

void TxpComplexThematicPlanningStreamEditForm::BuildThemeMap(int Version)
{
    // Rebuilds the map from the database: one semester row, the programme's themes below it and
    // the plan's lessons below the themes. It also restarts RemainingHours from the programme's
    // hours without subtracting any items. LoadSchemeItems does that part, so the two have to run
    // in this order.
    TxpDataModule &dm = dataModule();
    GridByThemesPlan->BeginUpdate();
    // 1: clear
    for (const auto &k : KindColumns)
        k.first->Delete();
    KindColumns.clear();
    for (const auto &l : LinkColumns) {
        l.Code->Delete();
        l.Id->Delete();
    }
    LinkColumns.clear();
    GridByThemesPlan->Clear();
    // Clear() removes the nodes, so the pointer must not outlive it. FindPlanRow and
    // AvailableThemeHours treat null as "no map".
    SemesterRow = nullptr;
    RemainingHours.Clear();
    // 2
    TField *termField = Table->FindField(QStringLiteral("id_termslist"));
    // A record without a semester reads as 0, and the theme query below then asks for tlid 0.
    const int semester = termField && !termField->IsNull() ? termField->AsInteger() : 0;
    const QString source = StreamHoursSource(Version, StreamProgrammeId);
    // 3: lesson-kind columns
    const QString kinds = xp::format(
        QStringLiteral("SELECT typeid,coalesce(nullif(alias,''),typename) as typename FROM eventtools e WHERE typeid IN (%0:s) ORDER BY lessontype,2"),
        {xp::SafeKeyList(StreamKindIds)});
    QVariant count;
    dm.GetValueFromSQL(count, xp::format(QStringLiteral("select count(*) from (%s) t "), {kinds}));
    // A single kind gets a wide column that has room for its name; several kinds share the space
    // at 30 each.
    const int width = VarToIntDef(count, 0) == 1 ? 80 : 30;
    {
        auto q = dm.CreateDataSetFromSQL(kinds);
        while (!q->Eof()) {
            const int kind = q->FieldByName(u"typeid")->AsInteger();
            TcxTreeListColumn *c = planColumn(GridByThemesPlan, 2, QStringLiteral("LTColumnUsr%1").arg(kind),
                                              q->FieldByName(u"typename")->AsString(), true, width);
            c->DataBinding()->setValueType(QStringLiteral("Integer"));
            c->setTag(kind);
            KindColumns.append({c, kind});
            // The entry has to exist before the theme rows are read, because AddTo skips unknown
            // kinds.
            RemainingHours.Add(kind, 0);
            q->Next();
        }
    }
    GridByThemesPlan->Bands().GetItem(2)->setVisible(!KindColumns.isEmpty());
    // 4: link columns, a pair per other programme of the stream's groups
    {
        // Returns one row per programme other than the stream's own, with the names of its member
        // groups joined for the caption. A stream whose groups all follow one programme gets no
        // link columns, and CheckThemeLinks then has nothing to ask for.
        auto q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("select cc.id_curriculum_course, string_agg(distinct gh.name, ',') as groups, cc.title "
                           "from complex_thematic_planning_stream s "
                           "join complex_thematic_planning_stream_groups sg on sg.id_ctps = s.id_ctps "
                           "join groupname gn on gn.gid = sg.gid "
                           "join group_history gh on gh.gid = gn.gid and gh.school_year = s.id_school_year "
                           "join studyyears2curriculum s2c on s2c.syid = gn.syid "
                           "join curriculum c on c.idcurriculum = s2c.idcurriculum "
                           "join qualif_demands qd on qd.q_demand_id = c.q_demand_id and qd.mpid = gn.f_militaryprofession "
                           "join curriculum_course cc on cc.id_curriculum_course = sg.id_curriculum_course "
                           "join curriculum_detail cd on cd.idcurriculum = c.idcurriculum and ( cd.id_curr_detail=cc.id_curr_detail or "
                           "cc.id_curr_details is not null and cd.id_curr_detail=any(cc.id_curr_details) ) "
                           "where s.id_ctps = %0:d and sg.id_curriculum_course <> %1:d "
                           "group by cc.id_curriculum_course, cc.title order by 2, 3"),
            {StreamId(), StreamProgrammeId}));
        while (!q->Eof()) {
            TLinkColumns l;
            l.Course = q->FieldByName(u"id_curriculum_course")->AsInteger();
            l.Id = planColumn(GridByThemesPlan, 1, QStringLiteral("ColByThemesPlanOidId%1").arg(l.Course), QString(), false, 40);
            l.Id->DataBinding()->setValueType(QStringLiteral("Integer"));
            l.Id->setTag(l.Course);
            l.Code = planColumn(GridByThemesPlan, 1, QStringLiteral("ColByThemesPlanOid%1").arg(l.Course),
                                xp::format(QStringLiteral("гр. %s [%s]"),
                                           {q->FieldByName(u"groups")->AsString(), q->FieldByName(u"title")->AsString()}),
                                true, 100);
            // The visible code column remembers the index of its hidden partner. The code is what
            // the user reads, the id is what gets saved.
            l.Code->setData(l.Id->ItemIndex());
            l.Code->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
            l.Code->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
            // The handlers capture the programme id and look the pair up on each call. A pointer
            // to l or into LinkColumns would not survive the append below or the next rebuild of
            // the map.
            const int course = l.Course;
            // Candidates depend on the row, so the column's shared item list is replaced on a
            // click and again when the popup opens.
            l.Code->setOnClick([this, course](TcxTreeListColumn *, TcxTreeListNode *Node) {
                if (const TLinkColumns *link = FindLinkColumn(course))
                    link->Code->Properties()->setItems(LinkCandidates(Node, *link));
            });
            l.Code->Properties()->setOnInitPopup([this, course](QObject *) {
                if (const TLinkColumns *link = FindLinkColumn(course))
                    link->Code->Properties()->setItems(LinkCandidates(GridByThemesPlan->GetFocusedNode(), *link));
            });
            l.Code->Properties()->setOnEditValueChanged([this, course](QObject *) {
                const TLinkColumns *link = FindLinkColumn(course);
                TcxTreeListNode *row = GridByThemesPlan->GetFocusedNode();
                if (!link || !row)
                    return;
                // The cell holds the chosen caption, so the key is found by looking that text up
                // in the current items. Text that is not in the list changes no link.
                const TStringList &items = link->Code->Properties()->Items();
                const int i = items.IndexOf(row->getValue(link->Code->ItemIndex()).toString());
                if (i >= 0)
                    ChooseLink(row, *link, VarToIntDef(items.Objects(i), 0));
            });
            LinkColumns.append(l);
            q->Next();
        }
    }
    GridByThemesPlan->Bands().GetItem(1)->setVisible(!LinkColumns.isEmpty());
    // 5
    GridByThemesPlan->ApplyBands(0);
    FitTitleColumn();
    // 6: the semester row
    SemesterRow = GridByThemesPlan->Add();
    SemesterRow->setValue(ColByThemesPlanOid->ItemIndex(), semester);
    SemesterRow->setValue(ColByThemesPlanTitle->ItemIndex(), MainEducationTerm->currentText());
    // -1 is neither of the two row types. The row has no hours-left value either, so it takes no
    // part in the balance; PlanRowStyle recognises it by its pointer.
    SemesterRow->setValue(ColByThemesPlanType->ItemIndex(), -1);
    // 7, 8: the programme's themes with the plan's lessons
    {
        // Gives one row per theme, kind and lesson of that kind; a kind without lessons in the
        // plan still gives one row, with a null lesson. Themes without positive hours in any of
        // the stream's kinds do not appear. Rows of one theme come together, which the change
        // detection below relies on, and themes with a negative oid sort last.
        auto q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("select ccd.id_curriculum_course_details as id_detail, ccd.oid, o.title_index, o.title, h.typeid, h.hours, "
                           "d.id as idlesson, d.num as lesson_num, d.hours as lesson_hours, d.tema "
                           "from curriculum_course_details ccd "
                           "join organizations o on o.oid = ccd.oid "
                           "join %2:s h on h.id_curriculum_course_details = ccd.id_curriculum_course_details and h.hours > 0 "
                           "and h.typeid in (%3:s) "
                           "left join course_tema_detail d on d.id_curriculum_course_details = ccd.id_curriculum_course_details "
                           "and d.course_tema_plan = %4:d and d.eventtool = h.typeid "
                           "where ccd.id_curriculum_course = %0:d and ccd.tlid = %1:d and ccd.oid is not null "
                           "order by ccd.oid < 0, ccd.\"order\", ccd.id_curriculum_course_details, d.num, d.id, h.typeid"),
            {StreamProgrammeId, semester, source, xp::SafeKeyList(StreamKindIds), StreamPlanId}));
        int lastDetail = -1, lastLesson = 0;
        // A kind's programme hours come once per lesson of the kind: they
        // count once per theme.
        QSet<int> countedKinds;
        TcxTreeListNode *theme = nullptr;
        while (!q->Eof()) {
            const int detail = q->FieldByName(u"id_detail")->AsInteger();
            if (detail != lastDetail || !theme) {
                theme = SemesterRow->AddChild();
                theme->setValue(ColByThemesPlanCode->ItemIndex(), q->FieldByName(u"title_index")->AsString());
                theme->setValue(ColByThemesPlanTitle->ItemIndex(), q->FieldByName(u"title")->AsString());
                theme->setValue(ColByThemesPlanOid->ItemIndex(), q->FieldByName(u"oid")->AsInteger());
                // The cell needs a starting number, since AddHoursLeft leaves empty cells alone.
                // Without this line the theme would have no balance and be coloured as complete.
                theme->setValue(ColByThemesPlanHoursLeftCol->ItemIndex(), 0.0);
                theme->setValue(ColByThemesPlanType->ItemIndex(), PlanRowTheme);
                lastDetail = detail;
                lastLesson = 0;
                countedKinds.clear();
            }
            const int kind = q->FieldByName(u"typeid")->AsInteger();
            TcxTreeListColumn *column = FindKindColumn(kind);
            const bool noLesson = q->FieldByName(u"idlesson")->IsNull();
            const QVariant hours = q->FieldByName(u"hours")->AsVariant();
            if (column) {
                // The theme row shows the programme's hours of the kind, also
                // when lessons of the kind lie under it: the items, the limit
                // and the totals count against the programme, not the lessons.
                theme->setValue(column->ItemIndex(), hours.toDouble());
                // A theme with 6 hours of a kind and three lessons of that kind arrives as three
                // rows, each carrying the 6. Counting the first one alone gives a balance of 6 and
                // not 18.
                if (!countedKinds.contains(kind)) {
                    countedKinds.insert(kind);
                    RemainingHours.AddTo(kind, hours);
                    if (!hours.isNull())
                        AddHoursLeft(theme, hours.toDouble());
                }
            }
            const int lesson = noLesson ? 0 : q->FieldByName(u"idlesson")->AsInteger();
            // A lesson number of 0 marks a kind row without a lesson, which adds nothing below the
            // theme. A lesson that comes twice in a row is added once.
            if (lesson != lastLesson && lesson != 0) {
                const double lessonHours = q->FieldByName(u"lesson_hours")->IsNull() ? 0.0 : q->FieldByName(u"lesson_hours")->AsFloat();
                const int number = q->FieldByName(u"lesson_num")->IsNull() ? 0 : q->FieldByName(u"lesson_num")->AsInteger();
                QStringList numbers;
                // One lesson entry covers as many numbers as it has two-hour units, and at least
                // one. An entry numbered 5 with 4 hours gets the code "5,6", with 1 hour the code
                // "5".
                const int count = std::max(1, int(lessonHours) / 2);
                for (int i = 0; i < count; ++i)
                    numbers << QString::number(number + i);
                TcxTreeListNode *row = theme->AddChild();
                row->setValue(ColByThemesPlanCode->ItemIndex(), numbers.join(u','));
                row->setValue(ColByThemesPlanTitle->ItemIndex(), q->FieldByName(u"tema")->AsString());
                row->setValue(ColByThemesPlanOid->ItemIndex(), lesson);
                row->setValue(ColByThemesPlanType->ItemIndex(), PlanRowLesson);
                if (column)
                    row->setValue(column->ItemIndex(), lessonHours);
                // A lesson row starts its own balance from the lesson's hours, apart from the
                // balance of the theme above it.
                row->setValue(ColByThemesPlanHoursLeftCol->ItemIndex(), lessonHours);
                lastLesson = lesson;
            }
            q->Next();
        }
    }
    // 9: the semester sums
    for (const auto &k : KindColumns) {
        // Adds up the theme rows and not the lessons under them, which would count the same hours
        // again. A kind without a value in any theme leaves the semester cell empty instead of
        // showing 0.
        double sum = 0;
        bool any = false;
        for (int i = 0; i < SemesterRow->GetCount(); ++i) {
            bool empty = true;
            const double v = cellNumber(SemesterRow->getItem(i), k.first, &empty);
            if (!empty) {
                sum += v;
                any = true;
            }
        }
        if (any)
            SemesterRow->setValue(k.first->ItemIndex(), sum);
    }
    // 10: the stored links
    if (!LinkColumns.isEmpty()) {
        // Two stored rows are linked when they carry the same ctpso_group in the same stream but
        // belong to different programmes. o1 is the row of the stream's own programme, o2 its
        // counterpart.
        auto q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("select o2.id_curriculum_course as course, o1.oid as own_oid, coalesce(o1.course_tema_detail,0) as own_lesson, "
                           "o2.oid as linked_oid, IF(org.title_index <> '',org.title_index,org.title) as linked_code, "
                           "coalesce(o2.course_tema_detail,0) as linked_lesson, d2.num as linked_num "
                           "from complex_thematic_planning_stream_organizations o1 "
                           "join complex_thematic_planning_stream_organizations o2 on o2.id_ctps = o1.id_ctps "
                           "and o2.ctpso_group = o1.ctpso_group and o2.id_curriculum_course <> o1.id_curriculum_course "
                           "left join organizations org on org.oid = o2.oid "
                           "left join course_tema_detail d2 on d2.id = o2.course_tema_detail "
                           "where o1.id_ctps = %0:d and o1.id_curriculum_course = %1:d"),
            {StreamId(), StreamProgrammeId}));
        while (!q->Eof()) {
            TcxTreeListNode *row = FindPlanRow(q->FieldByName(u"own_oid")->AsInteger(), q->FieldByName(u"own_lesson")->AsInteger());
            const TLinkColumns *link = FindLinkColumn(q->FieldByName(u"course")->AsInteger());
            if (row && link) {
                const QString code = q->FieldByName(u"linked_code")->AsString();
                const int linkedTheme = q->FieldByName(u"linked_oid")->AsInteger();
                // A link between lessons also implies one between their themes, so the theme row
                // is filled as well. LinkCandidates narrows by it and SaveSchemeItems reads the
                // linked theme from there. A lesson is shown as theme code plus number, such as
                // "2.1-3".
                if (row->getValue(ColByThemesPlanType->ItemIndex()).toInt() == PlanRowLesson) {
                    TcxTreeListNode *theme = row->Parent();
                    theme->setValue(link->Code->ItemIndex(), code);
                    theme->setValue(link->Id->ItemIndex(), linkedTheme);
                    row->setValue(link->Code->ItemIndex(), code + QStringLiteral("-") + q->FieldByName(u"linked_num")->AsString());
                    row->setValue(link->Id->ItemIndex(), q->FieldByName(u"linked_lesson")->AsInteger());
                } else {
                    row->setValue(link->Code->ItemIndex(), code);
                    row->setValue(link->Id->ItemIndex(), linkedTheme);
                }
            }
            q->Next();
        }
    }
    GridByThemesPlan->FullExpand();
    GridByThemesPlan->EndUpdate();
    GridByThemesPlan->FullRefresh();
}

// Finds the row an item is booked on. A lesson below 1 asks for the theme itself, and a lesson
// that is not under the theme falls back to the theme row, so the hours still land somewhere. Null
// comes back when the theme is not in the map, and the callers test for it.
TcxTreeListNode *TxpComplexThematicPlanningStreamEditForm::FindPlanRow(int Theme, int Lesson) const
{
    if (!SemesterRow)
        return nullptr;
    for (int i = 0; i < SemesterRow->GetCount(); ++i) {
        TcxTreeListNode *theme = SemesterRow->getItem(i);
        if (VarToIntDef(theme->getValue(ColByThemesPlanOid->ItemIndex()), 0) != Theme)
            continue;
        if (Lesson >= 1)
            for (int j = 0; j < theme->GetCount(); ++j)
                if (VarToIntDef(theme->getItem(j)->getValue(ColByThemesPlanOid->ItemIndex()), 0) == Lesson)
                    return theme->getItem(j);
        return theme;
    }
    return nullptr;
}

// Accepts a null row, which cellNumber reports as empty. Just the given row changes: booking on a
// lesson does not touch the balance of its theme.
void TxpComplexThematicPlanningStreamEditForm::AddHoursLeft(TcxTreeListNode *Row, double Hours)
{
    bool empty = true;
    const double v = cellNumber(Row, ColByThemesPlanHoursLeftCol, &empty);
    if (Row && !empty)
        Row->setValue(ColByThemesPlanHoursLeftCol->ItemIndex(), v + Hours);
}

// Kind 0 stands for "none" here and is also what KindOfColumn returns for a column that is not a
// lesson kind.
TcxTreeListColumn *TxpComplexThematicPlanningStreamEditForm::FindKindColumn(int Kind) const
{
    if (Kind == 0)
        return nullptr;
    for (const auto &k : KindColumns)
        if (k.second == Kind)
            return k.first;
    return nullptr;
}

int TxpComplexThematicPlanningStreamEditForm::KindOfColumn(const TcxTreeListColumn *Column) const
{
    for (const auto &k : KindColumns)
        if (k.first == Column)
            return k.second;
    return 0;
}

// The pointer leads into LinkColumns and is good until that list changes, so use it at once and do
// not keep it. Hidden code columns count as absent.
const TxpComplexThematicPlanningStreamEditForm::TLinkColumns *TxpComplexThematicPlanningStreamEditForm::FindLinkColumn(int Course) const
{
    for (const TLinkColumns &l : LinkColumns)
        if (l.Course == Course && l.Code->IsVisible())
            return &l;
    return nullptr;
}

const TxpComplexThematicPlanningStreamEditForm::TLinkColumns *
TxpComplexThematicPlanningStreamEditForm::LinkOfColumn(const TcxTreeListColumn *Column) const
{
    for (const TLinkColumns &l : LinkColumns)
        if (l.Code == Column)
            return &l;
    return nullptr;
}

// The title takes what the other visible columns leave, less a margin of 40, and at least 100. In
// a grid 900 wide with a code column of 70 and three kinds of 30, it gets 900 - 160 - 40 = 700.
void TxpComplexThematicPlanningStreamEditForm::FitTitleColumn()
{
    int others = 0;
    for (int i = 0; i < GridByThemesPlan->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = GridByThemesPlan->Columns().GetColumn(i);
        if (c != ColByThemesPlanTitle && c->IsVisible())
            others += c->Width();
    }
    ColByThemesPlanTitle->setWidth(std::max(100, GridByThemesPlan->width() - others - 40));
}

// The semester row is tested first, because it has no hours-left value and would otherwise pass as
// complete. A balance of exactly 0 or an empty one counts as complete; a negative one does not.
// Null means no style of its own.
TcxStyle *TxpComplexThematicPlanningStreamEditForm::PlanRowStyle(TcxTreeListNode *Row) const
{
    if (!Row)
        return nullptr;
    if (Row == SemesterRow)
        return GrayStyle;
    bool empty = true;
    const double left = cellNumber(Row, ColByThemesPlanHoursLeftCol, &empty);
    if (empty || left == 0.0)
        return StyleComplete;
    return Row->getValue(ColByThemesPlanType->ItemIndex()).toInt() == PlanRowTheme ? StyleTema : nullptr;
}

// Offers the themes or lessons of another programme that may stand for the given row. Targets
// taken by sibling rows are left out, while the row's own present target stays available.
TStringList TxpComplexThematicPlanningStreamEditForm::LinkCandidates(TcxTreeListNode *Row, const TLinkColumns &Link)
{
    TStringList items;
    if (!Row || Row->Level() < 1)
        return items;
    // The list starts with 0 so that the NOT IN (...) below has an element even when no sibling is
    // linked.
    QStringList used{QStringLiteral("0")};
    TcxTreeListNode *parent = Row->Parent();
    for (int i = 0; parent && i < parent->GetCount(); ++i) {
        TcxTreeListNode *other = parent->getItem(i);
        const int id = VarToIntDef(other->getValue(Link.Id->ItemIndex()), 0);
        if (other != Row && id != 0)
            used << QString::number(id);
    }
    const QString usedList = xp::SafeKeyList(used.join(u','));
    TField *termField = Table->FindField(QStringLiteral("id_termslist"));
    const int semester = termField && !termField->IsNull() ? termField->AsInteger() : 0;
    const QString kinds = xp::SafeKeyList(StreamKindIds);
    QString sql;
    if (Row->getValue(ColByThemesPlanType->ItemIndex()).toInt() == PlanRowTheme) {
        const QString own = StreamHoursSource(ProgrammeVersion, StreamProgrammeId);
        const QString other = StreamHoursSourceFor(Link.Course);
        const QString ownHours = xp::format(
            QStringLiteral("select h1.typeid, sum(h1.hours) as hours from %0:s h1 join curriculum_course_details c1 on "
                           "c1.id_curriculum_course_details = h1.id_curriculum_course_details where c1.id_curriculum_course = %1:d "
                           "and c1.tlid = %2:d and c1.oid = %3:d and h1.hours > 0 and h1.typeid in (%4:s) group by h1.typeid"),
            {own, StreamProgrammeId, semester, VarToIntDef(Row->getValue(ColByThemesPlanOid->ItemIndex()), 0), kinds});
        // A theme qualifies when its hours agree for every kind of the stream, with a missing kind
        // counted as 0. If the own theme has 4 hours of one kind and 2 of another, a theme with 4
        // and 2 is offered and one with 4 and 4 is not. The first EXISTS also demands at least one
        // kind with matching hours.
        sql = xp::format(
            QStringLiteral("select o2.oid, concat_ws(' ',o2.title_index, o2.title) as title from curriculum_course_details c2 "
                           "join organizations o2 on o2.oid = c2.oid "
                           "where c2.id_curriculum_course = %0:d and c2.tlid = %1:d and o2.oid not in (%2:s) "
                           "and exists (select 1 from (%3:s) a join %4:s h2 on h2.typeid = a.typeid and h2.hours = a.hours "
                           "where h2.id_curriculum_course_details = c2.id_curriculum_course_details) "
                           "and not exists (select 1 from eventtools e where e.typeid in (%5:s) and "
                           "coalesce((select a.hours from (%3:s) a where a.typeid = e.typeid), 0) <> "
                           "coalesce((select sum(h2.hours) from %4:s h2 where h2.id_curriculum_course_details = c2.id_curriculum_course_details "
                           "and h2.typeid = e.typeid and h2.hours > 0), 0)) "
                           "order by o2.title"),
            {Link.Course, semester, usedList, ownHours, other, kinds});
    } else {
        TcxTreeListNode *theme = Row->Parent();
        const int linkedTheme = VarToIntDef(theme->getValue(Link.Id->ItemIndex()), 0);
        int kind = 0;
        double hours = 0;
        // A lesson row has a value in the column of its own kind alone, so the loop recovers both
        // the kind and its hours.
        for (const auto &k : KindColumns) {
            bool empty = true;
            const double v = cellNumber(Row, k.first, &empty);
            if (!empty && v > 0) {
                kind = k.second;
                hours = v;
            }
        }
        // A lesson qualifies with the same kind and the same hours, out of the plans the stream's
        // groups follow for that programme. Once the theme above is linked, the choice is confined
        // to that theme; a linked theme of 0 lifts the limit.
        sql = xp::format(
            QStringLiteral("select pd.id, concat_ws(' ',pd.num,pd.tema) as title from course_tema_detail pd "
                           "join curriculum_course_details ccd on ccd.id_curriculum_course_details = pd.id_curriculum_course_details "
                           "where pd.course_tema_plan in (select sg.course_tema_plan from complex_thematic_planning_stream_groups sg "
                           "where sg.id_ctps = %0:d and sg.id_curriculum_course = %1:d) "
                           "and pd.eventtool = %2:d and pd.hours = %3:s and (ccd.oid = %4:d or %4:d = 0) and pd.id not in (%5:s) "
                           "order by pd.num"),
            {StreamId(), Link.Course, kind, FloatToSqlStr(hours), linkedTheme, usedList});
    }
    dataModule().SetItemsFromSQL(&items, sql, false, false);
    return items;
}

// Stores the key in the hidden column and reads the caption back from the database, so the cell
// shows the short code and not the longer text of the popup entry. A lesson gets index and number,
// a theme its index, or its title when it has no index.
void TxpComplexThematicPlanningStreamEditForm::ChooseLink(TcxTreeListNode *Row, const TLinkColumns &Link, int Key)
{
    if (!Row)
        return;
    Row->setValue(Link.Id->ItemIndex(), Key);
    QString code;
    if (Row->getValue(ColByThemesPlanType->ItemIndex()).toInt() == PlanRowLesson)
        dataModule().GetStringFromSQL(code, xp::format(QStringLiteral("select concat_ws('-', o.title_index,d.num) from course_tema_detail d  "
                                                                      "join curriculum_course_details ccd on "
                                                                      "ccd.id_curriculum_course_details=d.id_curriculum_course_details   "
                                                                      "join organizations o on o.oid=ccd.oid where d.id=%d"),
                                                       {Key}));
    else
        dataModule().GetStringFromSQL(
            code, xp::format(QStringLiteral("select IF(o.title_index <> '',o.title_index,o.title) from organizations o where o.oid = %d"), {Key}));
    Row->setValue(Link.Code->ItemIndex(), code);
    // A chosen link is part of the record: closing asks to save it.
    MarkChanged();
}

// Only rows that items are booked on need a link, so unused themes may stay open. One missing link
// to any other programme is enough for false. Items whose theme is not in the map are passed over,
// since there is no row that could carry a link.
bool TxpComplexThematicPlanningStreamEditForm::CheckThemeLinks()
{
    if (LinkColumns.isEmpty())
        return true;
    for (PVirtualNode n : SchemeItems()) {
        const TSchemeItem *d = Item(n);
        TcxTreeListNode *row = FindPlanRow(d->Theme, d->Lesson);
        if (!row)
            continue;
        for (const TLinkColumns &l : LinkColumns)
            if (VarToIntDef(row->getValue(l.Id->ItemIndex()), 0) <= 0)
                return false;
    }
    return true;
}

// --- the items

TSchemeItem *TxpComplexThematicPlanningStreamEditForm::Item(PVirtualNode Node)
{
    // A null node gives null, so the event handlers can test the result in place of the node.
    // Children of an item hold the same type, with just groups, teachers and rooms in use.
    return Node ? TVirtualStringTree::GetNodeData<TSchemeItem>(Node) : nullptr;
}

TSchemeSubRow *TxpComplexThematicPlanningStreamEditForm::SubRow(PVirtualNode Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TSchemeSubRow>(Node) : nullptr;
}

// The totals row is the last top-level row and has Kind -1. Adding and moving items keep it last;
// if another row ended up below it, this would return null and the totals would no longer be
// updated.
PVirtualNode TxpComplexThematicPlanningStreamEditForm::TotalsNode() const
{
    PVirtualNode last = nullptr;
    for (PVirtualNode n = GridByThemesItems->GetFirstChild(nullptr); n; n = GridByThemesItems->GetNextSibling(n))
        last = n;
    return last && Item(last)->Kind == -1 ? last : nullptr;
}

// Returns the top-level items without the totals row and without their group rows, in the order
// shown. SaveSchemeItems numbers the items by this order.
QList<PVirtualNode> TxpComplexThematicPlanningStreamEditForm::SchemeItems() const
{
    QList<PVirtualNode> r;
    for (PVirtualNode n = GridByThemesItems->GetFirstChild(nullptr); n; n = GridByThemesItems->GetNextSibling(n))
        if (Item(n)->Kind != -1)
            r << n;
    return r;
}

// The map comes first because loading the items subtracts their hours from it. The group list is
// filled before the items show their group names, and the focus handler runs last to bring the
// editor and its buttons in line with the focused row.
void TxpComplexThematicPlanningStreamEditForm::LoadScheme()
{
    BuildThemeMap(ProgrammeVersion);
    FillSchemeEventKinds();
    FillSchemeThemes(-1, -1);
    ResetSubRows();
    FillStreamGroupList(QString());
    LoadSchemeItems();
    RefreshTeacherAndRoomLists(QString(), QString());
    GridByThemesItemsFocusChanged();
}

void TxpComplexThematicPlanningStreamEditForm::LoadSchemeItems()
{
    TxpDataModule &dm = dataModule();
    UsedTeachers.clear();
    UsedRooms.clear();
    // The full lists are loaded so that every stored id can show a name at once. LoadScheme
    // narrows them afterwards, when the ids in use are known.
    dm.SetItemsFromSQL(&TeacherList,
                       QStringLiteral("select t.mid, xp_fget_short_fio(p.lastname, p.firstname, p.patronymic) as name from teachers t   "
                                      "inner join people p on p.mid = t.mid where   trim(p.lastname) > '' group by t.mid, p.lastname, "
                                      "p.firstname, p.patronymic order by p.lastname, p.firstname, p.patronymic"),
                       false, false);
    dm.SetItemsFromSQL(&RoomList,
                       QStringLiteral("select r.rid, r.short_name from rooms r where   trim(r.name) > '' group by r.rid, r.name, r.short_name "
                                      "order by r.name"),
                       false, false);
    GridByThemesItems->Clear();
    GridByThemesItems->BeginUpdate();
    // Left joins: an item without a group row or without a link row of the
    // plan's own programme is shown and saved back, not dropped.
    auto q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select i.id_ctpsi, i.event_tools_id, array_to_string(g.gid, ',') as gids, array_to_string(g.mid, ',') as mids, "
                       "array_to_string(g.rid, ',') as rids, g.id_ctpsig, i.hours, i.hours_per_lesson, i.works, i.checked_work, "
                       "coalesce(lo.oid, -1) as oid, coalesce(pd.id, 0) as idlesson, e.alias, "
                       "case when lo.oid is null then '' else concat_ws('-',o.title_index,pd.num) end as code, "
                       "case when lo.oid is null then '' else coalesce(pd.tema, o.title) end as title "
                       "from complex_thematic_planning_stream_items i "
                       "left join complex_thematic_planning_stream_items_groups g on g.id_ctpsi = i.id_ctpsi "
                       "left join eventtools e on e.typeid = i.event_tools_id "
                       "left join complex_thematic_planning_stream_organizations lo on lo.id_ctps = i.id_ctps "
                       "and lo.ctpso_group = i.ctpso_group and lo.id_curriculum_course = %1:d "
                       "left join organizations o on o.oid = lo.oid "
                       "left join course_tema_detail pd on pd.id = lo.course_tema_detail and pd.course_tema_plan = %2:d "
                       "where i.id_ctps = %0:d "
                       "order by i.\"order\", i.id_ctpsi, g.id_ctpsig"),
        {StreamId(), StreamProgrammeId, StreamPlanId}));
    struct Row
    {
        int item;
        bool hasGroupRow;
        QString gids, mids, rids;
    };
    PVirtualNode current = nullptr;
    int currentId = -1;
    QList<Row> rows;
    // Folds the collected rows of one item into the tree. A lone row without a group id comes from
    // the left join and sets NoGroupRows. One real row goes into the item itself, and two or more
    // become child nodes, leaving the item's own three lists empty. ApplyItemEditor builds the
    // same shape.
    auto placeRows = [this](PVirtualNode Node, const QList<Row> &Rows) {
        TSchemeItem *d = Item(Node);
        if (Rows.size() == 1 && !Rows[0].hasGroupRow) {
            d->NoGroupRows = true;
            return;
        }
        if (Rows.size() == 1) {
            d->Groups = Rows[0].gids;
            d->Teachers = Rows[0].mids;
            d->Rooms = Rows[0].rids;
            return;
        }
        for (const Row &r : Rows) {
            PVirtualNode child = GridByThemesItems->AddChild(Node);
            TSchemeItem *c = Item(child);
            c->Groups = r.gids;
            c->Teachers = r.mids;
            c->Rooms = r.rids;
        }
        GridByThemesItems->SetExpanded(Node, true);
    };
    auto num = [&q](const char16_t *Name) { return q->FieldByName(Name)->IsNull() ? 0 : q->FieldByName(Name)->AsInteger(); };
    auto text = [&q](const char16_t *Name) { return q->FieldByName(Name)->IsNull() ? QString() : q->FieldByName(Name)->AsString(); };
    while (!q->Eof()) {
        const int id = num(u"id_ctpsi");
        // A new item id closes the former item: its rows are placed before the buffer is reused.
        if (id != currentId) {
            if (current)
                placeRows(current, rows);
            rows.clear();
            current = GridByThemesItems->AddChild(nullptr);
            currentId = id;
            TSchemeItem *d = Item(current);
            d->Kind = num(u"event_tools_id");
            // The query supplies -1 when no link row of the own programme exists. SaveSchemeItems
            // recognises such an item by the negative value.
            d->Theme = q->FieldByName(u"oid")->AsInteger();
            d->Lesson = num(u"idlesson");
            d->Code = text(u"code");
            d->Title = text(u"title");
            d->KindName = text(u"alias");
            d->Hours = q->FieldByName(u"hours")->IsNull() ? 0.0 : q->FieldByName(u"hours")->AsFloat();
            d->LessonHours = q->FieldByName(u"hours_per_lesson")->IsNull() ? 0 : int(std::lround(q->FieldByName(u"hours_per_lesson")->AsFloat()));
            d->Works = num(u"works");
            d->CheckedWork = num(u"checked_work") != 0;
            // Takes the item off both balances, the one per kind and the one of its map row. With
            // 6 programme hours and a stored item of 4, the theme row is left with 2. An item
            // without a theme in the map reduces the kind balance alone.
            RemainingHours.AddTo(d->Kind, -d->Hours);
            if (TcxTreeListNode *row = FindPlanRow(d->Theme, d->Lesson))
                AddHoursLeft(row, -d->Hours);
        }
        const Row r{id, !q->FieldByName(u"id_ctpsig")->IsNull(), text(u"gids"), text(u"mids"), text(u"rids")};
        // Collected so that the later refresh keeps these teachers and rooms in the lists even
        // when they do not belong to the discipline.
        if (!r.mids.isEmpty())
            UsedTeachers += (UsedTeachers.isEmpty() ? QString() : QStringLiteral(",")) + r.mids;
        if (!r.rids.isEmpty())
            UsedRooms += (UsedRooms.isEmpty() ? QString() : QStringLiteral(",")) + r.rids;
        rows << r;
        q->Next();
    }
    // The last item has no following row to trigger its placement, so it is closed here.
    if (current)
        placeRows(current, rows);
    // Added after the items, as TotalsNode expects it at the end, and before the recount, which
    // returns early without it.
    PVirtualNode totals = GridByThemesItems->AddChild(nullptr);
    TSchemeItem *t = Item(totals);
    t->Kind = -1;
    t->Theme = -1;
    t->Title = QStringLiteral("Всего часов");
    RecountSchemeTotals();
    GridByThemesItems->EndUpdate();
    RefreshKindHeaders();
}

// The kinds come from the stored stream row, so the choice reflects what is in the database. With
// no kinds the condition "1 = 2" yields an empty list, as an empty IN () would be a syntax error.
// A single kind is selected at once.
void TxpComplexThematicPlanningStreamEditForm::FillSchemeEventKinds()
{
    QString kinds;
    dataModule().GetDelimitedFromSQL(
        kinds, QStringLiteral("select unnest(id_event_type) as id_event_type from complex_thematic_planning_stream where id_ctps = ")
                   + QString::number(StreamId()),
        u',');
    kinds = schemeJoin(schemeIds(kinds));
    const QSignalBlocker quiet(ByThemesEventTools);
    ByThemesEventTools->clear();
    dataModule().SetComboItemsFromSQL(ByThemesEventTools,
                                      QStringLiteral("select typeid, typename from eventtools where ")
                                          + (kinds.isEmpty() ? QStringLiteral("1 = 2 ") : QStringLiteral("typeid in (") + kinds + QStringLiteral(") "))
                                          + QStringLiteral("order by typename"),
                                      false, false);
    ByThemesEventTools->setCurrentIndex(ByThemesEventTools->count() == 1 ? 0 : -1);
}

// Themes and lessons share one list. A theme is keyed by its oid and a lesson by its negated id,
// so lesson 15 has the key -15, and DecodeSchemeTheme turns this back. The given theme is listed
// even if it is not in the programme, so an older item can still show what it refers to. Pass -1
// for no selection.
void TxpComplexThematicPlanningStreamEditForm::FillSchemeThemes(int Theme, int Lesson)
{
    const QSignalBlocker quiet(ByThemesTheme);
    ByThemesTheme->clear();
    auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select o.oid, o.title_index, o.title, d.id as idlesson, d.tema from organizations o "
                       "left join curriculum_course_details ccd on ccd.oid = o.oid and ccd.id_curriculum_course = %0:d "
                       "left join course_tema_detail d on d.id_curriculum_course_details = ccd.id_curriculum_course_details "
                       "and d.course_tema_plan = %1:d "
                       "where ccd.id_curriculum_course_details is not null or o.oid = %2:d "
                       "order by ccd.\"order\", o.oid, d.num, d.id"),
        {StreamProgrammeId, StreamPlanId, Theme}));
    // Lessons are numbered afresh within each theme for display: under index "2.1" they read
    // "2.1.1", "2.1.2" and so on. This counter is independent of the stored lesson number.
    // lessonsSeen keeps a lesson from being listed twice when the join repeats it.
    int lastTheme = 0, counter = 1;
    QList<int> lessonsSeen;
    while (!q->Eof()) {
        const int oid = q->FieldByName(u"oid")->AsInteger();
        const QString index = q->FieldByName(u"title_index")->AsString();
        if (oid != lastTheme) {
            AddComboItem(ByThemesTheme, oid, xp::format(QStringLiteral("%s %s"), {index, q->FieldByName(u"title")->AsString()}));
            lastTheme = oid;
            counter = 1;
        }
        if (!q->FieldByName(u"idlesson")->IsNull() && !lessonsSeen.contains(q->FieldByName(u"idlesson")->AsInteger())) {
            lessonsSeen << q->FieldByName(u"idlesson")->AsInteger();
            AddComboItem(ByThemesTheme, -q->FieldByName(u"idlesson")->AsInteger(),
                         xp::format(QStringLiteral("%s.%d %s"), {index, counter++, q->FieldByName(u"tema")->AsString()}));
        }
        q->Next();
    }
    if (!SelectComboByKey(ByThemesTheme, Lesson >= 1 ? -Lesson : Theme))
        ByThemesTheme->setCurrentIndex(-1);
}

// Gives -1 for both values without a selection and lesson 0 for a theme chosen as a whole. For a
// lesson the key holds no theme, so that is read from the database, with 0 if the lesson is not
// found.
void TxpComplexThematicPlanningStreamEditForm::DecodeSchemeTheme(int &Theme, int &Lesson)
{
    if (ByThemesTheme->currentIndex() < 0) {
        Theme = -1;
        Lesson = -1;
        return;
    }
    const qint32 k = qint32(GetSelectedKey(ByThemesTheme, 0));
    if (k >= 1) {
        Theme = k;
        Lesson = 0;
        return;
    }
    Lesson = -k;
    QVariant v;
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("select coalesce((select ccd.oid from course_tema_detail d join "
                                                              "curriculum_course_details ccd on "
                                                              "ccd.id_curriculum_course_details=d.id_curriculum_course_details where d.id=%d),0)"),
                                               {Lesson}));
    Theme = VarToIntDef(v, 0);
}

// Reads the members from the database and not from the group grid, so changes that have not been
// written yet are not in the result. It is empty for a stream without members.
QString TxpComplexThematicPlanningStreamEditForm::AllStreamGroups()
{
    QString all;
    dataModule().GetStringFromSQL(all, xp::format(QStringLiteral("select string_agg(gn.gid::character varying(250), ',') as name from "
                                                                 "groupname gn   inner join complex_thematic_planning_stream_groups ctpsg on "
                                                                 "ctpsg.gid = gn.gid    and ctpsg.id_ctps = %d "),
                                                  {StreamId()}));
    return all;
}

// Provides one starting row that covers all members. Rows already present are kept, so a click on
// the map does not discard a division the user has entered.
void TxpComplexThematicPlanningStreamEditForm::ResetSubRows()
{
    if (GridByThemesSub->GetFirstChild(nullptr))
        return;
    SubRow(GridByThemesSub->AddChild(nullptr))->Groups = AllStreamGroups();
    GridByThemesSub->viewport()->update();
}

// The given ids do not filter the list, they sort first: "not in" is false for them, and false
// sorts before true. An empty argument becomes 0 to keep the IN list valid. The name is the one
// valid in the stream's year, with the group's present name as the fallback.
void TxpComplexThematicPlanningStreamEditForm::FillStreamGroupList(const QString &Ids)
{
    const QString ids = Ids.trimmed().isEmpty() ? QStringLiteral("0") : xp::SafeKeyList(Ids);
    TField *year = Table->FindField(QStringLiteral("id_school_year"));
    dataModule().SetItemsFromSQL(&StreamGroupList,
                                 xp::format(QStringLiteral("select gn.gid, coalesce(gh.name,gn.name) as name from groupname gn   left join "
                                                           "group_history gh on gh.gid=gn.gid and gh.school_year=%1:d   inner join "
                                                           "complex_thematic_planning_stream_groups ctpsg on ctpsg.gid = gn.gid    and "
                                                           "ctpsg.id_ctps = %0:d order by gn.gid not in (%2:s), gn.year, gn.liter, gn.name"),
                                            {StreamId(), year && !year->IsNull() ? year->AsInteger() : 0, ids}),
                                 false, false);
}

// Keeps the group rows disjoint after an edit and covers groups that were let go. With members 1,
// 2, 3 and a single row cut down to 1, 2, a new row with 3 appears. With rows {1} and {2, 3},
// ticking 2 in the first takes it from the second; all three are still covered and no row is
// added.
void TxpComplexThematicPlanningStreamEditForm::GridByThemesApplyChanges(PVirtualNode Row)
{
    const TSchemeSubRow *edited = SubRow(Row);
    if (!edited)
        return;
    const QList<int> e = schemeIds(edited->Groups);
    const QList<int> s = schemeIds(AllStreamGroups());
    QList<int> u;
    for (PVirtualNode n = GridByThemesSub->GetFirstChild(nullptr); n; n = GridByThemesSub->GetNextSibling(n)) {
        if (n == Row)
            continue;
        TSchemeSubRow *r = SubRow(n);
        QList<int> groups = schemeIds(r->Groups);
        bool removed = false;
        for (int g : e)
            for (int i = int(groups.size()) - 1; i >= 0; --i) {
                if (groups[i] == g) {
                    groups.removeAt(i);
                    removed = true;
                } else if (!u.contains(groups[i])) {
                    u << groups[i];
                }
            }
        if (removed)
            r->Groups = schemeJoin(groups);
    }
    for (int g : e)
        if (!u.contains(g))
            u << g;
    if (u.size() < s.size()) {
        QList<int> rest;
        for (int g : s)
            if (!u.contains(g))
                rest << g;
        // The uncovered members go into one new row without teachers and rooms, to be completed or
        // divided further by the user.
        SubRow(GridByThemesSub->AddChild(nullptr))->Groups = schemeJoin(rest);
    }
    GridByThemesSub->viewport()->update();
}

void TxpComplexThematicPlanningStreamEditForm::RefreshTeacherAndRoomLists(const QString &Teachers, const QString &Rooms)
{
    RefreshTeacherList(Teachers);
    RefreshRoomList(Rooms);
}

namespace {
// The id list of a refresh: the given ids, the used ones, those of the
// group rows and of every item row.
QString schemeIdList(const QString &Given, const QString &Used, const QStringList &Others)
{
    // The 0 keeps the list non-empty when nothing is given, and -1 does the same when the given
    // text holds no valid integer. The result can therefore go straight into IN (...).
    QStringList parts{Given.trimmed().isEmpty() ? QStringLiteral("0") : Given};
    if (!Used.isEmpty())
        parts << Used;
    for (const QString &o : Others)
        if (!o.isEmpty())
            parts << o;
    const QString ids = schemeJoin(schemeIds(parts.join(u',')));
    return ids.isEmpty() ? QStringLiteral("-1") : ids;
}
} // namespace

// TeacherList serves both the drop-down and the names shown in the two grids. Ids used by any
// group row or item, child rows included, are kept in it, since a teacher who dropped out would
// vanish from the display although the id is still stored.
void TxpComplexThematicPlanningStreamEditForm::RefreshTeacherList(const QString &Ids)
{
    QStringList others;
    for (PVirtualNode n = GridByThemesSub->GetFirstChild(nullptr); n; n = GridByThemesSub->GetNextSibling(n))
        others << SubRow(n)->Teachers;
    for (PVirtualNode n = GridByThemesItems->GetFirst(); n; n = GridByThemesItems->GetNext(n))
        others << Item(n)->Teachers;
    const QString ids = schemeIdList(Ids, UsedTeachers, others);
    QString sql = QStringLiteral("select p.mid, xp_fget_short_fio(p.lastname, p.firstname, p.patronymic) as name from teachers t   inner "
                                 "join people p on p.mid = t.mid where   trim(p.lastname) > '' ");
    // Limits the list to teachers of the stream's discipline. AND binds tighter than OR, so the
    // ids in use are admitted by the second branch alone. They also sort to the top through "not
    // in", which is false for them.
    if (!ByThemesTeacherShowAll->isChecked())
        sql += QStringLiteral("  and t.cid = ") + QString::number(GetSelectedKey(MainCourse, 0)) + QStringLiteral(" ")
               + QStringLiteral("  or t.mid in (") + ids + QStringLiteral(") ");
    sql += QStringLiteral("group by p.mid, p.lastname, p.firstname, p.patronymic ") + QStringLiteral("order by p.mid not in (") + ids
           + QStringLiteral("), p.lastname, p.firstname, p.patronymic");
    dataModule().SetItemsFromSQL(&TeacherList, sql, false, false);
}

// Works like the teacher list, with a wider choice: rooms assigned to the discipline, rooms in
// use, and rooms whose type fits the lesson kind selected in the editor. The selected kind is read
// here, so set it before calling.
void TxpComplexThematicPlanningStreamEditForm::RefreshRoomList(const QString &Ids)
{
    QStringList others;
    for (PVirtualNode n = GridByThemesSub->GetFirstChild(nullptr); n; n = GridByThemesSub->GetNextSibling(n))
        others << SubRow(n)->Rooms;
    for (PVirtualNode n = GridByThemesItems->GetFirst(); n; n = GridByThemesItems->GetNext(n))
        others << Item(n)->Rooms;
    const QString ids = schemeIdList(Ids, UsedRooms, others);
    // When the full name already starts with the short name it is shown alone, otherwise the short
    // name is put in front. This avoids entries that state the short name twice.
    QString sql = QStringLiteral("select r.rid, case strpos(r.name, r.short_name) when 1 then R.Name else concat_ws(' ',r.short_name,r.name) "
                                 "end as name from rooms r where   trim(r.name) > '' ");
    if (!ByThemesRoomShowAll->isChecked())
        sql += QStringLiteral("  and ( ") + QStringLiteral("  r.rid in ( ") + QStringLiteral("    select r2c.rid ")
               + QStringLiteral("    from rooms2course r2c ") + QStringLiteral("    where r2c.cid = ") + QString::number(GetSelectedKey(MainCourse, 0))
               + QStringLiteral(") ") + QStringLiteral("  or r.rid in (") + ids + QStringLiteral(") ")
               + QStringLiteral("  or r.type in (select roomtype from eventtools where typeid = ")
               + QString::number(GetSelectedKey(ByThemesEventTools, 0)) + QStringLiteral(")") + QStringLiteral(") ");
    sql += QStringLiteral("group by r.rid, r.name, r.short_name ") + QStringLiteral("order by r.rid not in (") + ids + QStringLiteral("), r.name");
    dataModule().SetItemsFromSQL(&RoomList, sql, false, false);
}

// Names come out in the order of the list, not of the ids, and an id that is not in the list is
// left out of the text. The stored ids stay as they are.
QString TxpComplexThematicPlanningStreamEditForm::IdsToNames(const TStringList &List, const QString &Ids)
{
    const QList<int> ids = schemeIds(Ids);
    QStringList names;
    for (int i = 0; i < List.Count(); ++i)
        if (ids.contains(VarToIntDef(List.Objects(i), 0)))
            names << List.Strings(i);
    return names.join(u',');
}

// The hours cell adds the lesson length when it differs from the total: 8 hours in lessons of 2
// show as "8 (2)", a single 2-hour lesson as "2". The totals row has no length to show. A text of
// "0" is blanked in every column.
QString TxpComplexThematicPlanningStreamEditForm::ItemText(PVirtualNode Node, int Column) const
{
    const TSchemeItem *d = Item(Node);
    if (!d)
        return QString();
    QString text;
    switch (Column) {
    case SicCode:
        text = d->Code;
        break;
    case SicTitle:
        text = d->Title;
        break;
    case SicKind:
        text = d->KindName;
        break;
    case SicGroups:
        text = IdsToNames(StreamGroupList, d->Groups);
        break;
    case SicHours:
        text = schemeHoursText(d->Hours);
        if (d->Kind != -1 && d->LessonHours != 0 && d->Hours != d->LessonHours)
            text += QStringLiteral(" (") + QString::number(d->LessonHours) + QStringLiteral(")");
        break;
    case SicTeachers:
        text = IdsToNames(TeacherList, d->Teachers);
        break;
    case SicRooms:
        text = IdsToNames(RoomList, d->Rooms);
        break;
    default:
        break;
    }
    return text == QStringLiteral("0") ? QString() : text;
}

// Loads the focused item into the editor. Without a focused row the editor keeps its contents, so
// they can still be used to add an item.
void TxpComplexThematicPlanningStreamEditForm::GridByThemesItemsFocusChanged()
{
    PVirtualNode node = GridByThemesItems->FocusedNode();
    if (!node) {
        ByThemesChangeButton->setEnabled(false);
        ByThemesDeleteButton->setEnabled(false);
        return;
    }
    // The editor works on whole items, so focus on a group row is handed to its item.
    if (PVirtualNode parent = GridByThemesItems->NodeParent(node)) {
        GridByThemesItems->SetFocusedNode(parent);
        return;
    }
    const TSchemeItem *d = Item(node);
    // The totals row enables both buttons too, but their handlers return without action when Kind
    // is -1.
    ByThemesChangeButton->setEnabled(!ReadOnly);
    ByThemesDeleteButton->setEnabled(!ReadOnly);
    {
        // With the signal blocked, the rooms are not refreshed from the kind change; that happens
        // once further down, with the rooms of this item.
        const QSignalBlocker quiet(ByThemesEventTools);
        if (!SelectComboByKey(ByThemesEventTools, d->Kind))
            ByThemesEventTools->setCurrentIndex(-1);
    }
    FillSchemeThemes(d->Theme, d->Lesson);
    ByThemesHours->setValue(int(std::lround(d->Hours)));
    if (!SelectComboByKey(ByThemesOneLessonHours, d->LessonHours))
        ByThemesOneLessonHours->setCurrentIndex(-1);
    ByThemesWorks->setValue(d->Works);
    ByThemesCheckedWork->setChecked(d->CheckedWork);
    GridByThemesSub->Clear();
    QStringList teachers, rooms;
    QList<const TSchemeItem *> rows;
    // Mirrors the storage shape: an item without children is its own single group row, otherwise
    // the children are the rows.
    const QList<PVirtualNode> children = GridByThemesItems->Children(node);
    if (children.isEmpty())
        rows << d;
    for (PVirtualNode c : children)
        rows << Item(c);
    for (const TSchemeItem *r : rows) {
        teachers << r->Teachers;
        rooms << r->Rooms;
    }
    // The grid of group rows has just been cleared, so this item's ids are passed in explicitly
    // and sort first in both lists.
    RefreshTeacherList(teachers.join(u','));
    RefreshRoomList(rooms.join(u','));
    if (d->Kind != -1)
        for (const TSchemeItem *r : rows) {
            TSchemeSubRow *s = SubRow(GridByThemesSub->AddChild(nullptr));
            s->Groups = r->Groups;
            s->Teachers = r->Teachers;
            s->Rooms = r->Rooms;
        }
    if (PVirtualNode first = GridByThemesSub->GetFirstChild(nullptr))
        GridByThemesSub->SetFocusedNode(first);
    GridByThemesSub->viewport()->update();
}

// Prepares the editor for a new item of the clicked kind: the theme or lesson of the row, the
// hours in the cell, lessons of 2 hours, no works. The hours are those planned, not what is left
// of them. The semester row leaves the theme open. Clicks outside the lesson-kind columns do
// nothing.
void TxpComplexThematicPlanningStreamEditForm::GridByThemesPlanClick(TcxTreeListNode *Row, TcxTreeListColumn *Column)
{
    const int kind = KindOfColumn(Column);
    if (!Row || kind == 0)
        return;
    if (!SelectComboByKey(ByThemesEventTools, kind))
        ByThemesEventTools->setCurrentIndex(-1);
    if (Row == SemesterRow)
        FillSchemeThemes(-1, -1);
    else if (Row->getValue(ColByThemesPlanType->ItemIndex()).toInt() == PlanRowLesson)
        FillSchemeThemes(VarToIntDef(Row->Parent()->getValue(ColByThemesPlanOid->ItemIndex()), 0),
                         VarToIntDef(Row->getValue(ColByThemesPlanOid->ItemIndex()), 0));
    else
        FillSchemeThemes(VarToIntDef(Row->getValue(ColByThemesPlanOid->ItemIndex()), 0), -1);
    ByThemesHours->setValue(int(std::lround(cellNumber(Row, Column))));
    SelectComboByKey(ByThemesOneLessonHours, 2);
    ByThemesWorks->setValue(0);
    ByThemesCheckedWork->setChecked(false);
    ResetSubRows();
}

// Returns the planned hours as the map shows them, without subtracting items; ApplyItemEditor does
// the comparison. A theme that occurs in several rows is summed. A lesson is looked for under the
// first row with its theme, and 0 is returned if it is not there or the kind has no column.
double TxpComplexThematicPlanningStreamEditForm::AvailableThemeHours(int Kind, int Theme, int Lesson) const
{
    TcxTreeListColumn *column = FindKindColumn(Kind);
    if (!column || !SemesterRow)
        return 0;
    double sum = 0;
    for (int i = 0; i < SemesterRow->GetCount(); ++i) {
        TcxTreeListNode *theme = SemesterRow->getItem(i);
        if (VarToIntDef(theme->getValue(ColByThemesPlanOid->ItemIndex()), 0) != Theme)
            continue;
        if (Lesson < 1) {
            sum += cellNumber(theme, column);
            continue;
        }
        for (int j = 0; j < theme->GetCount(); ++j)
            if (VarToIntDef(theme->getItem(j)->getValue(ColByThemesPlanOid->ItemIndex()), 0) == Lesson)
                return cellNumber(theme->getItem(j), column);
        return 0;
    }
    return sum;
}

// Writes the editor into the tree: a null Node adds an item, any other rewrites that one. All
// checks come before the first change, so a return of false leaves the scheme and the hour
// balances untouched. Nothing is written to the scheme tables here; that is left to
// SaveSchemeItems.
bool TxpComplexThematicPlanningStreamEditForm::ApplyItemEditor(PVirtualNode Node)
{
    auto refuse = [](const QString &Text, QWidget *Focus) {
        ShowWarning(Text);
        if (Focus)
            Focus->setFocus();
        return false;
    };
    if (ByThemesEventTools->currentIndex() < 0)
        return refuse(QStringLiteral("Укажите вид занятия"), ByThemesEventTools);
    if (ByThemesTheme->currentIndex() < 0)
        return refuse(QStringLiteral("Укажите тему занятия"), ByThemesTheme);
    if (!GridByThemesSub->GetFirstChild(nullptr))
        return refuse(QStringLiteral("Задайте группы"), nullptr);
    // A row without groups is saved as all groups of the stream: beside other
    // rows it would give those groups the lesson twice.
    if (GridByThemesSub->ChildCount(nullptr) > 1)
        for (PVirtualNode n = GridByThemesSub->GetFirstChild(nullptr); n; n = GridByThemesSub->GetNextSibling(n))
            if (schemeIds(SubRow(n)->Groups).isEmpty()) {
                GridByThemesSub->SetFocusedNode(n);
                return refuse(QStringLiteral("Задайте группы"), GridByThemesSub);
            }
    const double hours = ByThemesHours->value();
    if (hours <= 0)
        return refuse(QStringLiteral("Неверное количество часов"), ByThemesHours);
    const int length = int(GetSelectedKey(ByThemesOneLessonHours, 0));
    if (length == 0)
        return refuse(QStringLiteral("Неверная длительность занятия"), ByThemesOneLessonHours);
    // 8 hours in lessons of 4 make 2 and pass; 6 hours make 1.5 and are refused. The small
    // tolerance absorbs rounding in the division.
    const double lessons = hours / length;
    if (lessons - std::floor(lessons) > 0.01)
        return refuse(QStringLiteral("Количество часов не кратно длительности одного занятия"), ByThemesHours);
    if (ByThemesWorks->value() < 0)
        return refuse(QStringLiteral("Неверное количество работ"), ByThemesWorks);
    int theme = -1, lesson = -1;
    DecodeSchemeTheme(theme, lesson);
    const int works = int(std::ceil(double(ByThemesWorks->value())));
    const int kind = int(GetSelectedKey(ByThemesEventTools, 0));
    // Adds up the other items competing for the same hours, leaving out the one being edited. For
    // a whole theme, items on its lessons count as well; for a lesson, only items on that lesson
    // do. With 6 hours planned and 4 used, an item of 2 is accepted and one of 4 is refused.
    double used = 0;
    for (PVirtualNode n : SchemeItems()) {
        const TSchemeItem *o = Item(n);
        if (n != Node && o->Kind == kind && o->Theme == theme && (lesson < 1 || o->Lesson == lesson))
            used += o->Hours;
    }
    const double available = AvailableThemeHours(kind, theme, lesson);
    if (available >= 0 && used + hours > available) {
        ShowWarning(QStringLiteral("Кол-во часов превышает общее кол-во часов по этой теме"));
        return false;
    }
    TSchemeItem *d = nullptr;
    double delta = 0;
    int oldKind = kind;
    TcxTreeListNode *oldRow = nullptr;
    if (!Node) {
        PVirtualNode totals = TotalsNode();
        // A new node is appended below the totals row, so it is moved above it at once to keep the
        // totals last.
        Node = GridByThemesItems->AddChild(nullptr);
        if (totals)
            GridByThemesItems->MoveTo(Node, totals, TVTNodeAttachMode::amInsertBefore);
        // After the item that follows the focused one, the totals row last.
        PVirtualNode focused = GridByThemesItems->FocusedNode();
        if (focused && focused != totals && focused != Node) {
            PVirtualNode next = GridByThemesItems->GetNextSibling(focused);
            if (next && next != Node && next != totals)
                GridByThemesItems->MoveTo(Node, next, TVTNodeAttachMode::amInsertAfter);
        }
        d = Item(Node);
        delta = hours;
    } else {
        d = Item(Node);
        oldKind = d->Kind;
        // The old kind and row are noted before the fields are overwritten, as they are needed to
        // give the hours back.
        oldRow = FindPlanRow(d->Theme, d->Lesson);
        // An edit that stays on its kind and row books just the difference: going from 4 to 6
        // hours takes 2 more.
        delta = hours - d->Hours;
    }
    const bool moved = Node && (oldKind != kind || (oldRow && oldRow != FindPlanRow(theme, lesson < 1 ? 0 : lesson)));
    // Moving 4 hours from theme A to theme B as 6 first returns 4 to A and to the old kind, then
    // books the full 6 on B and on the new kind. A new item has no old row and keeps oldKind equal
    // to kind, so it does not come through here.
    if (moved) {
        // A changed kind or theme gives its old hours back first.
        const double old = d->Hours;
        if (oldRow)
            AddHoursLeft(oldRow, old);
        RemainingHours.AddTo(oldKind, old);
        delta = hours;
    }
    // The group rows are rebuilt from the editor, so the former children have to go first or they
    // would be saved beside the new ones.
    GridByThemesItems->DeleteChildren(Node);
    d->Kind = kind;
    d->Theme = theme;
    d->Lesson = lesson < 1 ? 0 : lesson;
    dataModule().GetStringFromSQL(d->KindName, xp::format(QStringLiteral("select alias from eventtools where typeid=%d"), {kind}));
    d->Hours = hours;
    d->LessonHours = length;
    d->Works = works;
    d->CheckedWork = ByThemesCheckedWork->isChecked();
    // The item now has rows from the editor, so the marker from loading no longer applies; left
    // set, it would keep SaveSchemeItems from writing the item's single row.
    d->NoGroupRows = false;
    QList<PVirtualNode> subs;
    for (PVirtualNode n = GridByThemesSub->GetFirstChild(nullptr); n; n = GridByThemesSub->GetNextSibling(n))
        subs << n;
    // A single row is stored in the item itself and several as children with the item's own lists
    // empty, the same shape LoadSchemeItems produces.
    if (subs.size() < 2) {
        const TSchemeSubRow *r = SubRow(subs.value(0));
        d->Groups = r ? r->Groups : QString();
        d->Teachers = r ? r->Teachers : QString();
        d->Rooms = r ? r->Rooms : QString();
    } else {
        d->Groups.clear();
        d->Teachers.clear();
        d->Rooms.clear();
        for (PVirtualNode s : subs) {
            TSchemeItem *c = Item(GridByThemesItems->AddChild(Node));
            c->Groups = SubRow(s)->Groups;
            c->Teachers = SubRow(s)->Teachers;
            c->Rooms = SubRow(s)->Rooms;
        }
    }
    GridByThemesItems->SetExpanded(Node, true);
    {
        // Reads code and title as a reload would show them: index "2.1" and lesson number 3 give
        // "2.1-3", and a whole theme gives "2.1", because concat_ws skips the null number. A
        // lesson outside the current plan yields no row, and both texts stay blank.
        auto q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select concat_ws('-',o.title_index,d.num) as code, coalesce(d.tema,o.title) as title from organizations o "
                           "left join course_tema_detail d on d.id = %1:d and d.course_tema_plan = %2:d where o.oid = %0:d "
                           "and (%1:d = 0 or d.id is not null)"),
            {theme, d->Lesson, StreamPlanId}));
        d->Code = q->Eof() ? QString() : q->FieldByName(u"code")->AsString();
        d->Title = q->Eof() ? QString() : q->FieldByName(u"title")->AsString();
    }
    // Booking is done after the fields are set. The map row and the kind balance have to receive
    // the same delta, or the row colours and the column headers would disagree.
    if (TcxTreeListNode *row = FindPlanRow(theme, d->Lesson))
        AddHoursLeft(row, -delta);
    RemainingHours.AddTo(kind, -delta);
    // Focusing the row brings the stored values back into the editor, before the ids collected at
    // load time are dropped below. From then on the refresh methods take the ids from the rows
    // themselves.
    GridByThemesItems->SetFocusedNode(Node);
    RecountSchemeTotals();
    RefreshKindHeaders();
    UsedTeachers.clear();
    UsedRooms.clear();
    MarkChanged();
    return true;
}

void TxpComplexThematicPlanningStreamEditForm::ByThemesAddButtonClick()
{
    ApplyItemEditor(nullptr);
}

// The check on Kind keeps the totals row from being turned into an item.
void TxpComplexThematicPlanningStreamEditForm::ByThemesChangeButtonClick()
{
    PVirtualNode n = GridByThemesItems->FocusedNode();
    if (n && Item(n)->Kind != -1)
        ApplyItemEditor(n);
}

// Gives the item's hours back to its map row and its kind, then removes it. The data is copied
// because the node is still needed for the lookup of its neighbour and is gone afterwards. For the
// last item, the focus moves on to the totals row.
void TxpComplexThematicPlanningStreamEditForm::ByThemesDeleteButtonClick()
{
    PVirtualNode n = GridByThemesItems->FocusedNode();
    if (!n || GridByThemesItems->NodeParent(n) || Item(n)->Kind == -1)
        return;
    const TSchemeItem d = *Item(n);
    if (TcxTreeListNode *row = FindPlanRow(d.Theme, d.Lesson))
        AddHoursLeft(row, d.Hours);
    RemainingHours.AddTo(d.Kind, d.Hours);
    // The focus leaves the row first: the focus handler reads the focused item.
    GridByThemesItems->SetFocusedNode(GridByThemesItems->GetNextSibling(n));
    GridByThemesItems->DeleteNode(n);
    RecountSchemeTotals();
    RefreshKindHeaders();
    MarkChanged();
}

// The tree offers no step to the previous row in use here, so the loop walks from the top and
// remembers the row before the focused one. The first item has none and stays. The new sequence is
// written as the "order" column when the form is saved.
void TxpComplexThematicPlanningStreamEditForm::ByThemesUpButtonClick()
{
    PVirtualNode n = GridByThemesItems->FocusedNode();
    if (!n || GridByThemesItems->NodeParent(n) || Item(n)->Kind == -1)
        return;
    PVirtualNode previous = nullptr;
    for (PVirtualNode s = GridByThemesItems->GetFirstChild(nullptr); s && s != n; s = GridByThemesItems->GetNextSibling(s))
        previous = s;
    if (!previous)
        return;
    GridByThemesItems->MoveTo(n, previous, TVTNodeAttachMode::amInsertBefore);
    GridByThemesItems->SetFocusedNode(n);
    GridByThemesItems->viewport()->update();
    MarkChanged();
}

void TxpComplexThematicPlanningStreamEditForm::ByThemesDownButtonClick()
{
    PVirtualNode n = GridByThemesItems->FocusedNode();
    if (!n || GridByThemesItems->NodeParent(n) || Item(n)->Kind == -1)
        return;
    PVirtualNode next = GridByThemesItems->GetNextSibling(n);
    // The totals row keeps its place as the last row.
    if (!next || Item(next)->Kind == -1)
        return;
    // Moves the neighbour above the focused item instead of moving the item down: with A, B, C and
    // the focus on A, B goes before A.
    GridByThemesItems->MoveTo(next, n, TVTNodeAttachMode::amInsertBefore);
    GridByThemesItems->SetFocusedNode(n);
    GridByThemesItems->viewport()->update();
    MarkChanged();
}

// The new row starts without groups. Beside other rows it must receive some before ApplyItemEditor
// accepts it; as the sole row it stands for all groups of the stream. The form is not marked as
// changed, since the editor has no effect on the scheme until it is applied.
void TxpComplexThematicPlanningStreamEditForm::ByThemesSubAddItemButtonClick()
{
    GridByThemesSub->SetFocusedNode(GridByThemesSub->AddChild(nullptr));
}

// A cell already being edited is left alone, so a click inside it does not start a second editor.
void TxpComplexThematicPlanningStreamEditForm::GridByThemesSubNodeClick(PVirtualNode Node, int Column)
{
    if (Node && Node == GridByThemesSub->FocusedNode() && Column >= 0 && !GridByThemesSub->IsEditing())
        GridByThemesSub->EditNode(Node, Column);
}

// The groups of the deleted row are not handed to the remaining rows. As with adding, the scheme
// itself changes only when the editor is applied.
void TxpComplexThematicPlanningStreamEditForm::ByThemesSubDeleteItemButtonClick()
{
    if (PVirtualNode n = GridByThemesSub->FocusedNode()) {
        GridByThemesSub->SetFocusedNode(GridByThemesSub->GetNextSibling(n));
        GridByThemesSub->DeleteNode(n);
    }
}

// Sums hours and works of the items and compares the hours with the planned ones from the semester
// row. Does nothing while there is no totals row, which is the case during loading.
void TxpComplexThematicPlanningStreamEditForm::RecountSchemeTotals()
{
    PVirtualNode totals = TotalsNode();
    if (!totals)
        return;
    double hours = 0;
    int works = 0;
    for (PVirtualNode n : SchemeItems())
        if (Item(n)->Kind >= 1) {
            hours += Item(n)->Hours;
            works += Item(n)->Works;
        }
    TSchemeItem *t = Item(totals);
    t->Hours = hours;
    t->Works = works;
    double planned = 0;
    for (const auto &k : KindColumns)
        if (k.second >= 1)
            planned += cellNumber(SemesterRow, k.first);
    // Theme has no theme meaning on this row: it is the flag the cell painter reads, -1 for a
    // match and 0 for a difference. The whole part of the planned sum is compared, so 36 item
    // hours match 36 planned ones.
    t->Theme = hours == std::trunc(planned) ? -1 : 0;
    GridByThemesItems->viewport()->update();
}

// Colours the header of each kind whose balance is exactly 0, meaning that its hours are fully
// given out. Hours still open or overdrawn reset the header to its normal style. Call it after the
// last change to RemainingHours.
void TxpComplexThematicPlanningStreamEditForm::RefreshKindHeaders()
{
    for (const auto &k : KindColumns) {
        if (k.second < 1)
            continue;
        const QVariant left = RemainingHours.GetValue(k.second);
        TcxStyle *s = left.isValid() && !left.isNull() && left.toDouble() == 0.0 ? StyleComplete : nullptr;
        k.first->Styles()->setResolved(s, s, nullptr);
    }
    GridByThemesPlan->FullRefresh();
}

// Makes sure a theme or lesson of a programme has a row in the given link group and returns the
// group number. A negative Group asks for one to be found: first the lowest already held by this
// theme and lesson, then the stream's highest plus one, and 0 if there is none.
int TxpComplexThematicPlanningStreamEditForm::EnsureLinkGroup(int Group, int Course, int Theme, int Lesson)
{
    TxpDataModule &dm = dataModule();
    const int stream = StreamId();
    if (Group < 0) {
        QVariant v;
        dm.GetValueFromSQLDef(v,
                              xp::format(QStringLiteral("select coalesce(   (select min(ctpso_group) from complex_thematic_planning_stream_organizations "
                                                        "   where id_ctps = %0:d and id_curriculum_course = %1:d  and oid = %2:d and "
                                                        "coalesce(course_tema_detail,0)=%3:d),   (select max(ctpso_group) + 1 from "
                                                        "complex_thematic_planning_stream_organizations where id_ctps = %0:d) )"),
                                         {stream, Course, Theme, Lesson}),
                              0);
        // During a save the groups start out as null, so the first theme gets 0 and the next one
        // 1. A later item on the first theme finds 0 again and shares it, which keeps items of one
        // theme in one link group.
        Group = VarToIntDef(v, 0);
    }
    // Reuses stored rows that have lost their group before the insert adds one. If the same theme
    // already serves another group, the insert adds a further row for this group, because its
    // check includes the group number.
    dm.ExecuteSQL(xp::format(QStringLiteral("update complex_thematic_planning_stream_organizations set   ctpso_group = %4:d where   id_ctps = %0:d  "
                                            " and id_curriculum_course = %1:d   and oid = %2:d   and coalesce(course_tema_detail,0)=%3:d   and "
                                            "ctpso_group is null; "),
                             {stream, Course, Theme, Lesson, Group}));
    // A theme without a lesson is stored with a null lesson and compared as 0. This is why the
    // lesson is passed twice, once as text that may be NULL and once as a number.
    dm.ExecuteSQL(xp::format(QStringLiteral("insert into complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, oid, "
                                            "course_tema_detail, ctpso_group) select %0:d, %1:d, %2:d, %3:s, %4:d where not exists (select 1 "
                                            "from complex_thematic_planning_stream_organizations where id_ctps = %0:d and id_curriculum_course = "
                                            "%1:d and oid = %2:d and coalesce(course_tema_detail,0) = %5:d and ctpso_group = %4:d)"),
                             {stream, Course, Theme, Lesson > 0 ? QString::number(Lesson) : QStringLiteral("NULL"), Group, Lesson}));
    return Group;
}

// Writes the items by reusing stored rows: they are all marked as free, claimed one by one, and
// what is left unclaimed is deleted at the end. Reused rows keep their ids. The member groups must
// have been written before this runs, since the members are read from the database. The steps
// depend on each other and belong in one transaction.
void TxpComplexThematicPlanningStreamEditForm::SaveSchemeItems()
{
    TxpDataModule &dm = dataModule();
    const int stream = StreamId();
    // 1: the members as the save leaves them; a row keeps only those.
    const QList<int> members = schemeIds(AllStreamGroups());
    const QString all = schemeJoin(members);
    // 2
    dm.ExecuteSQL(xp::format(QStringLiteral("update complex_thematic_planning_stream_items set \"order\" = -1, ctpso_group = null where id_ctps = %0:d; "
                                            "update complex_thematic_planning_stream_organizations set ctpso_group = null where id_ctps = %0:d; "),
                             {stream}));
    // 3
    int n = 0;
    for (PVirtualNode node : SchemeItems()) {
        // Numbers run from 1 and are unique within the stream, so the number can identify the
        // item's row in the statements that follow.
        ++n;
        const TSchemeItem *d = Item(node);
        int group = -1;
        TcxTreeListNode *row = FindPlanRow(d->Theme, d->Lesson);
        if (d->Theme < 0) {
            // An item without a theme of the plan's programme keeps a group
            // of its own that no link row names.
            group = -n;
        } else {
            // The own programme is asked first with -1 and decides the group number; the linked
            // themes of the other programmes then join that same group. This shared number is what
            // BuildThemeMap reads back as a link.
            group = EnsureLinkGroup(group, StreamProgrammeId, d->Theme, d->Lesson);
            if (row)
                for (const TLinkColumns &l : LinkColumns) {
                    int theme = 0, lesson = 0;
                    // A lesson row holds the linked lesson, and the linked theme stands on the row
                    // above it. On a theme row the id column is the theme itself and the lesson
                    // stays 0.
                    if (row->getValue(ColByThemesPlanType->ItemIndex()).toInt() == PlanRowLesson) {
                        lesson = VarToIntDef(row->getValue(l.Id->ItemIndex()), 0);
                        theme = VarToIntDef(row->Parent()->getValue(l.Id->ItemIndex()), 0);
                    } else {
                        theme = VarToIntDef(row->getValue(l.Id->ItemIndex()), 0);
                    }
                    EnsureLinkGroup(group, l.Course, theme, lesson);
                }
        }
        const QString hours2 = FloatToSqlStr(std::round(d->Hours * 100) / 100);
        const QString hours1 = FloatToSqlStr(std::round(d->Hours * 10) / 10);
        // The position in this list is the number used in the placeholders: %0 is the stream and
        // %7 the item's sequence number. Append new values at the end, or renumber both
        // statements.
        const QVariantList values{stream, d->Kind, group, hours2, d->LessonHours, d->Works, d->CheckedWork ? 1 : 0, n, hours1};
        // The update claims the free row of the same kind with the lowest id, and the insert runs
        // only if that left no row with this number. With three stored rows of a kind and two
        // items, two rows take the numbers 1 and 2, while the third keeps -1 and is deleted after
        // the loop.
        dm.ExecuteSQL(xp::format(QStringLiteral("update complex_thematic_planning_stream_items set ctpso_group = %2:d, hours = %3:s, "
                                                "hours_per_lesson = %4:d, works = %5:d, checked_work = %6:d, \"order\" = %7:d where id_ctpsi = "
                                                "(select id_ctpsi from complex_thematic_planning_stream_items where id_ctps = %0:d and "
                                                "event_tools_id = %1:d and \"order\" = -1 order by id_ctpsi limit 1); "
                                                "insert into complex_thematic_planning_stream_items (id_ctps, event_tools_id, ctpso_group, hours, "
                                                "hours_per_lesson, works, checked_work, \"order\") select %0:d, %1:d, %2:d, %8:s, %4:d, %5:d, %6:d, %7:d "
                                                "where not exists (select 1 from complex_thematic_planning_stream_items where id_ctps = %0:d and "
                                                "event_tools_id = %1:d and \"order\" = %7:d); "),
                                 values));
        QVariant id;
        // The row may have been updated or inserted, so its id is looked up by the number it now
        // carries.
        dm.GetValueFromSQL(id, xp::format(QStringLiteral("select id_ctpsi from complex_thematic_planning_stream_items where id_ctps = %0:d and "
                                                         "event_tools_id = %1:d and \"order\" = %2:d"),
                                          {stream, d->Kind, n}));
        const int item = VarToIntDef(id, 0);
        // 5
        dm.ExecuteSQL(xp::format(QStringLiteral("update complex_thematic_planning_stream_items_groups set gid = array[]::integer[] where id_ctpsi = %0:d; "),
                                 {item}));
        // 6
        QList<const TSchemeItem *> rows;
        const QList<PVirtualNode> children = GridByThemesItems->Children(node);
        // An item that was loaded without group rows and not edited since contributes none, so it
        // stays without them in the database.
        if (children.isEmpty() && !d->NoGroupRows)
            rows << d;
        for (PVirtualNode c : children)
            rows << Item(c);
        for (const TSchemeItem *r : rows) {
            QString groups;
            if (schemeIds(r->Groups).isEmpty()) {
                // No groups in the row means the whole stream, written out as the present members.
                // This differs from a row whose groups have all left the stream: that one is
                // skipped below and must not widen to all groups.
                groups = all;
            } else {
                // Groups that left the stream are not written back.
                QList<int> kept;
                for (int g : schemeIds(r->Groups))
                    if (members.contains(g))
                        kept << g;
                if (kept.isEmpty())
                    continue;
                groups = schemeJoin(kept);
            }
            const QString g = schemeArray(groups), m = schemeArray(r->Teachers), rr = schemeArray(r->Rooms);
            // Claims one emptied row of the item, or inserts a new one when no row with these
            // groups exists after the update.
            dm.ExecuteSQL(xp::format(QStringLiteral("update complex_thematic_planning_stream_items_groups set gid = %1:s, mid = %2:s, rid = %3:s "
                                                    "where id_ctpsig = (select id_ctpsig from complex_thematic_planning_stream_items_groups where "
                                                    "id_ctpsi = %0:d and gid = array[]::integer[] order by id_ctpsig limit 1); "
                                                    "insert into complex_thematic_planning_stream_items_groups (id_ctpsi, gid, mid, rid) select %0:d, "
                                                    "%1:s, %2:s, %3:s where not exists (select 1 from complex_thematic_planning_stream_items_groups "
                                                    "where id_ctpsi = %0:d and gid = %1:s); "),
                                     {item, g, m, rr}));
        }
        // Rows emptied above and not reused go: a row without groups would
        // read back as a row of all groups.
        dm.ExecuteSQL(xp::format(QStringLiteral("delete from complex_thematic_planning_stream_items_groups where id_ctpsi = %0:d and gid = "
                                                "array[]::integer[]; "),
                                 {item}));
    }
    // 4
    dm.ExecuteSQL(xp::format(QStringLiteral("delete from complex_thematic_planning_stream_items where id_ctps = %0:d and (\"order\" = -1 or "
                                            "ctpso_group is null); delete from complex_thematic_planning_stream_organizations where id_ctps = "
                                            "%0:d and ctpso_group is null; "),
                             {stream}));
}

// The change and delete buttons are missing here on purpose of their own rule: they also depend on
// a focused item, so GridByThemesItemsFocusChanged sets them.
void TxpComplexThematicPlanningStreamEditForm::EnableSchemeButtons()
{
    for (TAdvGlowButton *b : {ByThemesUpButton, ByThemesDownButton, ByThemesAddButton, ByThemesSubAddItemButton, ByThemesSubDeleteItemButton})
        b->setEnabled(!ReadOnly);
}
