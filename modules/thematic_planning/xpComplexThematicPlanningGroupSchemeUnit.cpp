// The study scheme of a group plan: the plan grid of the programme's topics
// and lessons, the scheme of the plan's own items among the stream items of
// the group, the item editor and the save of the scheme.

#include "xpComplexThematicPlanningEditFormUnit.h"

#include "ThematicPlanningShared.h"

#include "ModuleContract.h"
#include "ThematicPlanOpeners.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "TableEventsCatalogue.h"
#include "Variants.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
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
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The values of the plan grid's type column. A blank type cell reads as 0 through gsInt and so
// counts as a topic; the semester row therefore stores -1 explicitly.
constexpr int GsRowTopic = 0;
constexpr int GsRowFinal = 1;
constexpr int GsRowLesson = 2;

// The band must already exist, as it is fetched by index. The value type starts as String, so a
// numeric column has to change it afterwards, as BuildLessonKindColumns does with Float.
TcxTreeListColumn *gsColumn(TcxTreeList *Grid, int Band, const char *Name, const QString &Caption, bool Visible, int Width)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Grid->Bands().GetItem(Band));
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->Caption()->setAlignHorz(taCenter);
    c->DataBinding()->setValueType(QStringLiteral("String"));
    c->setVisible(Visible);
    c->setWidth(Width);
    c->setOptions(TcxTreeDataOptions{});
    return c;
}

// Blank cells and non-numeric text both become 0, which is why 0 stands for "no key" throughout
// the scheme and real keys are tested with > 0, < 0 or != 0.
int gsInt(const QVariant &V)
{
    return tp::isBlank(V) ? 0 : VarToIntDef(V, 0);
}

double gsNumber(const QVariant &V)
{
    return tp::isBlank(V) ? 0.0 : V.toDouble();
}

// Reduces a key list to plain non-zero integers, which lets the callers place the result inside
// SQL text. For example " 5, x,0,7" becomes "5,7": the spaces are trimmed, "x" fails the
// conversion and 0 is dropped. The order and any duplicates are kept, and a list with nothing
// usable gives an empty string.
QString gsKeys(const QString &Text)
{
    QStringList r;
    for (const QString &k : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = k.trimmed().toInt(&ok);
        if (ok && v != 0)
            r << QString::number(v);
    }
    return r.join(u',');
}

// Refills a tick list from a query that must return the columns "id" and "name". The ticks go in
// after the items because they are matched by key. Callers therefore have to include the ticked
// keys in the query, or those ticks have no item to land on.
void gsFillCheck(TcxCheckComboBox *Box, TxpDataModule &Dm, const QString &Sql, const QString &Ticked)
{
    // Keeps the listeners of the box quiet while it is emptied and filled.
    const QSignalBlocker quiet(Box);
    Box->Clear();
    auto q = Dm.CreateDataSetFromSQL(Sql);
    while (!q->Eof()) {
        Box->AddItem(q->FieldByName(u"name")->AsString(), q->FieldByName(u"id")->AsInteger());
        q->Next();
    }
    if (!gsKeys(Ticked).isEmpty())
        CheckComboSetKeys(Box, gsKeys(Ticked), u',');
}

} // namespace

// Builds the scheme page on TabByThemes: the item grid and ordering buttons on the left, the item
// editor above the plan grid on the right, then the connections. TabByThemes and
// cxStyleRepository1 must exist by now. It is meant to run once, since a widget takes one layout
// and every pointer set here would be replaced by a second run.
void TxpComplexThematicPlanningEditForm::buildSchemePage()
{
    auto *page = new QVBoxLayout(TabByThemes);
    auto *split = new QSplitter(Qt::Horizontal, TabByThemes);
    page->addWidget(split, 1);
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    GridByThemesItems = new TcxTreeList(left);
    GridByThemesItems->setObjectName(QStringLiteral("GridByThemesItems"));
    // The band has to be added before the columns, as gsColumn asks for band 0.
    GridByThemesItems->Bands().Add();
    GridByThemesItems->setStyleRepository(cxStyleRepository1);
    ColByThemesItemsCode = gsColumn(GridByThemesItems, 0, "ColByThemesItemsCode", QStringLiteral("Код"), true, 60);
    ColByThemesItemsTitle = gsColumn(GridByThemesItems, 0, "ColByThemesItemsTitle", QStringLiteral("Наименование"), true, 300);
    ColByThemesItemsEventTools = gsColumn(GridByThemesItems, 0, "ColByThemesItemsEventTools", QStringLiteral("Вид занятия"), true, 80);
    ColByThemesItemsGroup = gsColumn(GridByThemesItems, 0, "ColByThemesItemsGroup", QStringLiteral("Группа"), true, 60);
    ColByThemesItemsHours = gsColumn(GridByThemesItems, 0, "ColByThemesItemsHours", QStringLiteral("Часы"), true, 40);
    ColByThemesItemsOneLessonHours = gsColumn(GridByThemesItems, 0, "ColByThemesItemsOneLessonHours", QStringLiteral("Дл. 1 з."), true, 40);
    ColByThemesItemsTeachers = gsColumn(GridByThemesItems, 0, "ColByThemesItemsTeachers", QStringLiteral("Преподаватель"), true, 100);
    ColByThemesItemsRooms = gsColumn(GridByThemesItems, 0, "ColByThemesItemsRooms", QStringLiteral("Аудитория"), true, 80);
    // Works and the control mark are hidden, yet they are live data: the editor shows them from
    // here and SaveSchemeItems writes them.
    ColByThemesItemsWorks = gsColumn(GridByThemesItems, 0, "ColByThemesItemsWorks", QStringLiteral("Работ"), false, 40);
    ColByThemesItemsChecked = gsColumn(GridByThemesItems, 0, "ColByThemesItemsChecked", QStringLiteral("Контр."), false, 40);
    ColByThemesItemsKind = gsColumn(GridByThemesItems, 0, "ColByThemesItemsKind", QString(), false, 40);
    ColByThemesItemsGroupId = gsColumn(GridByThemesItems, 0, "ColByThemesItemsGroupId", QString(), false, 40);
    ColByThemesItemsOid = gsColumn(GridByThemesItems, 0, "ColByThemesItemsOid", QString(), false, 40);
    ColByThemesItemsLesson = gsColumn(GridByThemesItems, 0, "ColByThemesItemsLesson", QString(), false, 40);
    ColByThemesItemsStreamItem = gsColumn(GridByThemesItems, 0, "ColByThemesItemsStreamItem", QString(), false, 40);
    ColByThemesItemsTeacherIds = gsColumn(GridByThemesItems, 0, "ColByThemesItemsTeacherIds", QString(), false, 40);
    ColByThemesItemsRoomIds = gsColumn(GridByThemesItems, 0, "ColByThemesItemsRoomIds", QString(), false, 40);
    GridByThemesItems->ApplyBands(0);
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

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    Panel3Top = new QWidget(right);
    Panel3Top->setObjectName(QStringLiteral("Panel3Top"));
    auto *form = new QFormLayout(Panel3Top);
    // Takes the member pointer by reference so that one call both creates the box and stores it.
    // With Row given, the box goes into that row and Caption is unused; the caller then adds the
    // row to the form itself.
    auto combo = [&](TcxComboBox *&Box, const char *Name, const QString &Caption, QLayout *Row = nullptr) {
        Box = new TcxComboBox(Panel3Top);
        Box->setObjectName(QString::fromLatin1(Name));
        Box->setEditable(false);
        if (Row)
            Row->addWidget(Box);
        else
            form->addRow(Caption, Box);
    };
    combo(ByThemesEventTools, "ByThemesEventTools", QStringLiteral("Вид занятия"));
    combo(ByThemesEditGroup, "ByThemesEditGroup", QStringLiteral("Группа"));
    // Builds one form row with a tick list, a button that widens the list and a replace button,
    // storing all three in the members passed by reference.
    auto checkRow = [&](TcxCheckComboBox *&Box, const char *Name, TAdvGlowButton *&All, const char *AllName, const QString &AllCaption,
                        TAdvGlowButton *&Replace, const char *ReplaceName, const QString &Caption) {
        auto *row = new QHBoxLayout();
        Box = new TcxCheckComboBox(Panel3Top);
        Box->setObjectName(QString::fromLatin1(Name));
        row->addWidget(Box, 1);
        All = tp::glowButton(Panel3Top, row, AllName, AllCaption);
        Replace = tp::glowButton(Panel3Top, row, ReplaceName, QStringLiteral("Заменить"));
        // Left disabled: the scheme has no use for it yet.
        Replace->setEnabled(false);
        form->addRow(Caption, row);
    };
    checkRow(ByThemesTeachers, "ByThemesTeachers", ByThemesTeacherShowAllButton, "ByThemesTeacherShowAllButton", QStringLiteral("Показать всех"),
             ReplaceTeachers, "ReplaceTeachers", QStringLiteral("Преподаватель"));
    checkRow(ByThemesRooms, "ByThemesRooms", ByThemesRoomShowAllButton, "ByThemesRoomShowAllButton", QStringLiteral("Показать все"),
             ReplaceRooms, "ReplaceRooms", QStringLiteral("Аудитория"));
    auto *themeRow = new QHBoxLayout();
    combo(ByThemesTheme, "ByThemesTheme", QString(), themeRow);
    ByThemesSelectThemeButton = tp::glowButton(Panel3Top, themeRow, "ByThemesSelectThemeButton", QStringLiteral("Выбрать другую"));
    form->addRow(QStringLiteral("Тема занятия"), themeRow);
    auto *numbers = new QHBoxLayout();
    ByThemesHours = new QSpinBox(Panel3Top);
    ByThemesHours->setObjectName(QStringLiteral("ByThemesHours"));
    // The range admits negative numbers, so the spin box itself does not enforce a valid count.
    // ApplySchemeItem refuses 0 and below.
    ByThemesHours->setRange(-1000, 10000);
    numbers->addWidget(ByThemesHours);
    numbers->addWidget(new QLabel(QStringLiteral("Длит. 1 зан."), Panel3Top));
    ByThemesOneLessonHours = new TcxComboBox(Panel3Top);
    ByThemesOneLessonHours->setObjectName(QStringLiteral("ByThemesOneLessonHours"));
    ByThemesOneLessonHours->setEditable(false);
    // The hours double as the item key, so reading the key gives the length that ApplySchemeItem
    // divides by.
    for (int h : {2, 4, 6, 8})
        AddComboItem(ByThemesOneLessonHours, h, QStringLiteral("%1ч.").arg(h));
    numbers->addWidget(ByThemesOneLessonHours);
    numbers->addWidget(new QLabel(QStringLiteral("Кол-во работ"), Panel3Top));
    ByThemesWorks = new QSpinBox(Panel3Top);
    ByThemesWorks->setObjectName(QStringLiteral("ByThemesWorks"));
    // Here too the lower bound is below zero and the check is left to ApplySchemeItem, which
    // accepts 0 works but no negative number.
    ByThemesWorks->setRange(-100, 1000);
    numbers->addWidget(ByThemesWorks);
    ByThemesCheckedWork = new QCheckBox(QStringLiteral("Рубежный контроль"), Panel3Top);
    ByThemesCheckedWork->setObjectName(QStringLiteral("ByThemesCheckedWork"));
    numbers->addWidget(ByThemesCheckedWork);
    form->addRow(QStringLiteral("Кол-во часов"), numbers);
    auto *buttons = new QHBoxLayout();
    ByThemesAddButton = tp::glowButton(Panel3Top, buttons, "ByThemesAddButton", QStringLiteral("Добавить"));
    ByThemesChangeButton = tp::glowButton(Panel3Top, buttons, "ByThemesChangeButton", QStringLiteral("Изменить"));
    ByThemesDeleteButton = tp::glowButton(Panel3Top, buttons, "ByThemesDeleteButton", QStringLiteral("Удалить"));
    buttons->addStretch(1);
    form->addRow(buttons);
    rightLayout->addWidget(Panel3Top);

    GridByThemesPlan = new TcxTreeList(right);
    GridByThemesPlan->setObjectName(QStringLiteral("GridByThemesPlan"));
    GridByThemesPlan->setStyleRepository(cxStyleRepository1);
    // The bands are numbered by this order: 0 for codes and titles, 1 for lesson kinds, 2 for the
    // session, 3 for self-study. The gsColumn calls below and in BuildLessonKindColumns use these
    // indexes, so a new band belongs at the end.
    for (const QString &b : {QStringLiteral("Номера и наименование разделов и тем"), QStringLiteral("Виды занятий"), QStringLiteral("Сессия"),
                             QStringLiteral("СР")})
        GridByThemesPlan->Bands().Add()->Caption()->setText(b);
    ColByThemesPlanKey = gsColumn(GridByThemesPlan, 0, "ColByThemesPlanKey", QString(), false, 40);
    ColByThemesPlanType = gsColumn(GridByThemesPlan, 0, "ColByThemesPlanType", QString(), false, 40);
    ColByThemesPlanCode = gsColumn(GridByThemesPlan, 0, "ColByThemesPlanCode", QStringLiteral("Код"), true, 80);
    ColByThemesPlanTitle = gsColumn(GridByThemesPlan, 0, "ColByThemesPlanTitle", QStringLiteral("Наименование"), true, 300);
    ColByThemesPlanCredit = gsColumn(GridByThemesPlan, 1, "ColByThemesPlanCredit", QStringLiteral("Зч"), true, 40);
    // The tag carries the lesson kind a click on the column stands for. The credit column is
    // permanent, and FindLessonKindColumn returns it for kind 110.
    ColByThemesPlanCredit->setTag(110);
    ColByThemesPlanSession = gsColumn(GridByThemesPlan, 2, "ColByThemesPlanSession", QStringLiteral("Сессия"), true, 60);
    // Any non-zero tag lets the click through; -1 is a placeholder, because the kind of a session
    // cell depends on the row and is worked out in GridByThemesPlanClick.
    ColByThemesPlanSession->setTag(-1);
    ColByThemesPlanSelfStudy = gsColumn(GridByThemesPlan, 3, "ColByThemesPlanSelfStudy", QStringLiteral("СР"), true, 60);
    GridByThemesPlan->OptionsView()->setBands(true);
    GridByThemesPlan->ApplyBands(0);
    rightLayout->addWidget(GridByThemesPlan, 1);

    // Connects a button to a member handler and runs it through Guard with the handler's name as
    // the label.
    auto click = [this](QAbstractButton *b, const char *label, void (TxpComplexThematicPlanningEditForm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    click(ByThemesAddButton, "ByThemesAddButtonClick", &TxpComplexThematicPlanningEditForm::ByThemesAddButtonClick);
    click(ByThemesChangeButton, "ByThemesChangeButtonClick", &TxpComplexThematicPlanningEditForm::ByThemesChangeButtonClick);
    click(ByThemesDeleteButton, "ByThemesDeleteButtonClick", &TxpComplexThematicPlanningEditForm::ByThemesDeleteButtonClick);
    click(ByThemesUpButton, "ByThemesUpButtonClick", &TxpComplexThematicPlanningEditForm::ByThemesUpButtonClick);
    click(ByThemesDownButton, "ByThemesDownButtonClick", &TxpComplexThematicPlanningEditForm::ByThemesDownButtonClick);
    click(ByThemesSelectThemeButton, "ByThemesSelectThemeButtonClick", &TxpComplexThematicPlanningEditForm::ByThemesSelectThemeButtonClick);
    // The ticked keys are passed back in, so widening the list keeps the current choice. The test
    // on isEnabled matters because the button can still be pressed while the tick list is closed.
    connect(ByThemesTeacherShowAllButton, &QAbstractButton::clicked, this, [this] {
        if (ByThemesTeachers->isEnabled())
            LoadSchemeTeachers(true, CheckComboCheckedKeys(ByThemesTeachers));
    });
    connect(ByThemesRoomShowAllButton, &QAbstractButton::clicked, this, [this] { LoadSchemeRooms(true, CheckComboCheckedKeys(ByThemesRooms)); });
    // The lock test skips changes made while the box's events are locked, when the list may be
    // half filled and its key not yet meaningful.
    connect(ByThemesEventTools, &QComboBox::currentIndexChanged, this, [this] {
        if (!ByThemesEventTools->EventsLocked())
            Guard(QStringLiteral("ByThemesEventToolsChange"), [this] { ByThemesEventToolsChanged(); });
    });
    GridByThemesItems->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) {
        Guard(QStringLiteral("GridByThemesItemsFocusedNodeChanged"), [this] { ShowFocusedSchemeItem(); });
    });
    // Style is overwritten only when the row has a style of its own; otherwise the grid's own
    // choice stays.
    GridByThemesItems->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style) {
        if (TcxStyle *s = ItemRowStyle(Node))
            Style = s;
    });
    GridByThemesPlan->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            if (TcxStyle *s = PlanRowStyle(Node, Column))
                Style = s;
        });
    // The plan grid is a source to pick from, so no cell may be edited; changes to an item go
    // through the editor panel.
    GridByThemesPlan->setOnEditing([](TcxCustomTreeList *, TcxTreeListColumn *, bool &Allow) { Allow = false; });
    GridByThemesPlan->setOnFocusedColumnChanged([this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListColumn *) {
        Guard(QStringLiteral("GridByThemesPlanClick"), [this] { GridByThemesPlanClick(); });
    });
}

// --- the plan grid

void TxpComplexThematicPlanningEditForm::BuildLessonKindColumns(int Version)
{
    // The columns are deleted before the list is cleared; the list holds the only pointers used
    // here to find them again.
    for (TcxTreeListColumn *c : LessonKindColumns)
        c->Delete();
    LessonKindColumns.clear();
    TxpDataModule &dm = dataModule();
    QString sql;
    // The fixed list names the same kinds as the column table in LoadThemesPlan, and the two must
    // stay in step: a kind missing here has hours but no column to show them in. In the version 2
    // query, ordering by "v.typeid = 110" puts kind 110 last, since false sorts before true.
    if (Version == 0)
        sql = xp::format(QStringLiteral("SELECT typeid,coalesce(nullif(alias,''),typename) as typename FROM eventtools e WHERE typeid IN (%s) ORDER BY lessontype,2"),
                         {QStringLiteral("0,51,47,75,45,77,76,48,58,56")});
    else if (Version == 2)
        sql = xp::format(QStringLiteral("select v.typeid, coalesce(nullif(v.alias,''), v.typename) as typename from vw_curriculum_education_programms_eventtools v "
                                        "where v.id_curriculum_course = %0:d and exists (select 1 from curriculum_course_detail_hours h join "
                                        "curriculum_course_details ccd on ccd.id_curriculum_course_details = h.id_curriculum_course_details "
                                        "where ccd.id_curriculum_course = %0:d and ccd.tlid = %1:d and ccd.oid is not null and h.typeid = v.typeid "
                                        "and h.hours > 0) order by v.typeid = 110, v.sorting, 2"),
                         {ProgrammeId, key(MainEducationTerm)});
    struct Kind
    {
        int id;
        QString name;
    };
    QList<Kind> kinds;
    if (!sql.isEmpty()) {
        auto q = dm.CreateDataSetFromSQL(sql);
        while (!q->Eof()) {
            kinds.append({q->FieldByName(u"typeid")->AsInteger(), q->FieldByName(u"typename")->AsString()});
            q->Next();
        }
    }
    // Counts the columns that share the lesson kind band, with the credit column included when it
    // is shown. A single column gets a wider minimum of 80 instead of 30.
    const int n = int(kinds.size()) + (ColByThemesPlanCredit->IsVisible() ? 1 : 0);
    const int base = n == 1 ? 80 : 30;
    for (const Kind &k : kinds) {
        // The width follows the caption up to five characters. With a minimum of 30, a two-letter
        // name gives max(20, 30) = 30 and an eight-letter name gives max(50, 30) = 50. The name is
        // left empty here and set from the kind on the next line, which keeps it unique per kind.
        TcxTreeListColumn *c = gsColumn(GridByThemesPlan, 1, "", k.name, true, std::max(10 * int(std::min<qsizetype>(k.name.size(), 5)), base));
        c->setName(QStringLiteral("LTColumnUsr%1").arg(k.id));
        c->setTag(k.id);
        // The hours are stored as doubles, so the String type set by gsColumn is replaced.
        c->DataBinding()->setValueType(QStringLiteral("Float"));
        LessonKindColumns << c;
    }
    GridByThemesPlan->ApplyBands(0);
    // The title takes what the other columns leave, but at least 150. A grid 800 wide with four
    // kind columns at a minimum of 30 gives 800 - 120 - 235 = 445.
    ColByThemesPlanTitle->setWidth(std::max(150, GridByThemesPlan->width() - base * n - 235));
}

// Maps a lesson kind to its column. A null result means the kind has no column in the current
// plan; LoadThemesPlan then skips the hours and GetPlannedThemeHours reports 0.
TcxTreeListColumn *TxpComplexThematicPlanningEditForm::FindLessonKindColumn(int Kind) const
{
    if (Kind == 110)
        return ColByThemesPlanCredit;
    for (TcxTreeListColumn *c : LessonKindColumns)
        if (c->Tag() == Kind)
            return c;
    return nullptr;
}

// Picks the style by row first and by column last. The semester row is settled by its level,
// before its type is read. Final controls and topics are coloured as whole rows, while in a lesson
// row only the cells of stream kinds are marked. Null leaves the grid's style alone.
TcxStyle *TxpComplexThematicPlanningEditForm::PlanRowStyle(TcxTreeListNode *Row, TcxTreeListColumn *Column) const
{
    if (!Row)
        return nullptr;
    if (Row->Level() == 0)
        return StyleGroup;
    const int type = gsInt(Cell(Row, ColByThemesPlanType));
    if (type == GsRowFinal)
        return StyleExam;
    if (type == GsRowTopic)
        return StyleTema;
    // The column must also be in LessonKindColumns, so a stream kind that equals the tag of the
    // permanent credit column does not colour that column.
    return Column && StreamKinds.contains(int(Column->Tag())) && LessonKindColumns.contains(Column) ? StyleStream : nullptr;
}

// The stream test comes first, so a stream row has the stream style whatever its topic key is.
TcxStyle *TxpComplexThematicPlanningEditForm::ItemRowStyle(TcxTreeListNode *Row) const
{
    if (!Row)
        return nullptr;
    if (IsStreamItem(Row, ColByThemesItemsStreamItem))
        return StyleStream;
    return IsFinalControlItem(Row) ? StyleExam : nullptr;
}

// Rebuilds the plan grid as a tree of one semester row, its topics and final controls, and the
// lessons of each topic. One query returns a line per topic, lesson kind and lesson; the loop
// folds these lines into rows by watching for a change of detail or lesson key, so it depends on
// the query's order.
void TxpComplexThematicPlanningEditForm::LoadThemesPlan(int Version)
{
    TxpDataModule &dm = dataModule();
    GridByThemesPlan->BeginUpdate();
    GridByThemesPlan->Clear();
    const qint32 semester = key(MainEducationTerm);
    QVariant credit;
    dm.GetValueFromSQL(credit, xp::format(QStringLiteral("select sum(interm_test) from curriculum_course_details where id_curriculum_course = %0:d "
                                                         "and tlid = %1:d and oid is not null"),
                                          {ProgrammeId, semester}));
    // Has to come before BuildLessonKindColumns, which counts the credit column by its visibility.
    // A null or zero sum hides it.
    ColByThemesPlanCredit->setVisible(gsNumber(credit) > 0);
    BuildLessonKindColumns(Version);
    QString source;
    if (Version == 0) {
        // In version 0 the hours sit in one table column per kind. Each pair names such a column
        // and the kind it stands for, and the union below turns them into lines of detail, kind
        // and hours, the shape the other versions read straight from the hours table.
        static const char *const columns[][2] = {{"lecturing", "51"}, {"seminar", "47"}, {"laboratory_works", "75"},
                                                  {"practical_training", "45"}, {"group_exercises", "77"}, {"group_classes", "76"},
                                                  {"tactical_exercises", "48"}, {"war_games", "58"}, {"course_work", "56"}};
        // The first select names the columns of the union and lets each later part start with
        // "union". Its zero hours are dropped by the "h.hours > 0" condition of the join.
        source = QStringLiteral("(select 0 as id_curriculum_course_details, 0 as typeid, 0 as hours ");
        for (const auto &c : columns)
            source += xp::format(QStringLiteral("union select id_curriculum_course_details, %0:s, %1:s from curriculum_course_details where "
                                                "id_curriculum_course = %2:d "),
                                 {QString::fromLatin1(c[1]), QString::fromLatin1(c[0]), ProgrammeId});
        source += QStringLiteral(")");
    } else {
        source = QStringLiteral("curriculum_course_detail_hours");
    }
    // The order keeps the lines of one detail together, which the folding below needs, and puts
    // negative keys, the final controls, after the topics. A lesson joins only the hours line of
    // its own kind. The session hours are the test units times the curriculum's hours per unit, or
    // 36 where the curriculum gives none.
    auto q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select ccd.oid, ccd.id_curriculum_course_details as detail, o.title_index, coalesce(o.title, ee.typename) as title, "
                       "d.id as lesson, d.num, d.hours as lesson_hours, d.tema, ccd.test * coalesce(c.intensity_unit_hrs, 36) as session, "
                       "ccd.interm_test, ccd.independent_work, h.typeid, h.hours "
                       "from curriculum_course_details ccd "
                       "left join organizations o on o.oid = ccd.oid "
                       "left join eventtools_exams ee on ee.eeid = ccd.oid "
                       "left join curriculum c on c.idcurriculum = %2:d "
                       "left join %4:s h on h.id_curriculum_course_details = ccd.id_curriculum_course_details and h.hours > 0 "
                       "left join course_tema_detail d on d.id_curriculum_course_details = ccd.id_curriculum_course_details "
                       "and d.course_tema_plan = %3:d and d.eventtool = h.typeid "
                       "where ccd.id_curriculum_course = %0:d and ccd.tlid = %1:d and ccd.oid is not null "
                       "order by ccd.oid < 0, ccd.\"order\", ccd.id_curriculum_course_details, d.num, d.id, h.typeid"),
        {ProgrammeId, semester, CurriculumId, key(MainThemes), source}));
    // The single root row. GetPlannedThemeHours takes the first top row for the semester, so
    // nothing may be added above it.
    TcxTreeListNode *term = GridByThemesPlan->Add();
    term->setValue(ColByThemesPlanKey->ItemIndex(), semester);
    term->setValue(ColByThemesPlanTitle->ItemIndex(), MainEducationTerm->currentText());
    term->setValue(ColByThemesPlanType->ItemIndex(), -1);
    // The keys of the last detail and lesson that got a row. Zero means none yet.
    int lastDetail = 0, lastLesson = 0;
    TcxTreeListNode *topic = nullptr;
    while (!q->Eof()) {
        const int oid = q->FieldByName(u"oid")->AsInteger();
        const int detail = q->FieldByName(u"detail")->AsInteger();
        const QVariant creditHours = q->FieldByName(u"interm_test")->AsVariant();
        // A key below 1 is a final control. The joins can return its detail on several lines, and
        // the comparison with lastDetail lets just the first one make a row.
        if (oid < 1) {
            if (detail != lastDetail) {
                TcxTreeListNode *f = term->AddChild();
                f->setValue(ColByThemesPlanKey->ItemIndex(), oid);
                f->setValue(ColByThemesPlanTitle->ItemIndex(), q->FieldByName(u"title")->AsString());
                f->setValue(ColByThemesPlanSession->ItemIndex(), q->FieldByName(u"session")->AsVariant());
                f->setValue(ColByThemesPlanCredit->ItemIndex(), creditHours);
                f->setValue(ColByThemesPlanType->ItemIndex(), GsRowFinal);
                lastDetail = detail;
                // Without a current topic, the next topic line is bound to open a row of its own.
                topic = nullptr;
            }
            q->Next();
            continue;
        }
        // The outer join leaves the kind null for a topic without hours; such a line still has to
        // produce its topic row.
        TcxTreeListColumn *column = q->FieldByName(u"typeid")->IsNull() ? nullptr : FindLessonKindColumn(q->FieldByName(u"typeid")->AsInteger());
        if (detail != lastDetail || !topic) {
            topic = term->AddChild();
            topic->setValue(ColByThemesPlanCode->ItemIndex(), q->FieldByName(u"title_index")->AsString());
            topic->setValue(ColByThemesPlanTitle->ItemIndex(), q->FieldByName(u"title")->AsString());
            topic->setValue(ColByThemesPlanKey->ItemIndex(), oid);
            topic->setValue(ColByThemesPlanSelfStudy->ItemIndex(), q->FieldByName(u"independent_work")->AsVariant());
            topic->setValue(ColByThemesPlanCredit->ItemIndex(), creditHours);
            topic->setValue(ColByThemesPlanType->ItemIndex(), GsRowTopic);
            lastDetail = detail;
            // The lesson key restarts with each topic, so its first lesson gets a row.
            lastLesson = 0;
        }
        // Sets the hours and does not add them, because the topic's total for a kind is repeated
        // on each of its lesson lines. A topic with 6 hours in three lessons comes as three lines
        // of 6: setting gives 6, adding would give 18.
        if (column)
            topic->setValue(column->ItemIndex(), q->FieldByName(u"hours")->AsVariant().toDouble());
        const int lesson = q->FieldByName(u"lesson")->IsNull() ? 0 : q->FieldByName(u"lesson")->AsInteger();
        if (lesson != 0 && lesson != lastLesson) {
            const int number = q->FieldByName(u"num")->IsNull() ? 0 : q->FieldByName(u"num")->AsInteger();
            const int hours = q->FieldByName(u"lesson_hours")->IsNull() ? 0 : int(q->FieldByName(u"lesson_hours")->AsFloat());
            // A lesson that spans several two-hour slots shows all of its numbers. Number 3 with 6
            // hours runs i from 4 to 3 + 3 - 1 = 5 and gives "3,4,5"; with 2 hours the code is
            // just "3". The hours were cut to a whole number before, so 5.5 hours count as 5 and
            // give "3,4".
            QStringList numbers{QString::number(number)};
            if (hours >= 4)
                for (int i = number + 1; i <= number + hours / 2 - 1; ++i)
                    numbers << QString::number(i);
            TcxTreeListNode *l = topic->AddChild();
            l->setValue(ColByThemesPlanCode->ItemIndex(), numbers.join(u','));
            l->setValue(ColByThemesPlanTitle->ItemIndex(), q->FieldByName(u"tema")->AsString());
            l->setValue(ColByThemesPlanKey->ItemIndex(), lesson);
            l->setValue(ColByThemesPlanType->ItemIndex(), GsRowLesson);
            // The lesson's own hours go under its kind, and GetPlannedThemeHours later reads this
            // cell as the limit for the lesson.
            if (column)
                l->setValue(column->ItemIndex(), q->FieldByName(u"lesson_hours")->AsVariant().toDouble());
            lastLesson = lesson;
        }
        q->Next();
    }
    term->Expand(true);
    // The semester row sums the self-study, credit and kind columns. It goes over its direct
    // children alone, since a topic's hours already cover its lessons and adding the lesson rows
    // would count them twice.
    QList<TcxTreeListColumn *> summed{ColByThemesPlanSelfStudy, ColByThemesPlanCredit};
    summed << LessonKindColumns;
    for (int i = 0; i < term->GetCount(); ++i)
        for (TcxTreeListColumn *c : summed) {
            const QVariant v = Cell(term->getItem(i), c);
            // Blank cells are skipped, so a column without any figures stays blank in the semester
            // row instead of showing 0.
            if (tp::isBlank(v))
                continue;
            const QVariant t = Cell(term, c);
            term->setValue(c->ItemIndex(), tp::isBlank(t) ? v.toDouble() : t.toDouble() + v.toDouble());
        }
    GridByThemesPlan->EndUpdate();
    GridByThemesPlan->FullRefresh();
}

// --- the scheme

bool TxpComplexThematicPlanningEditForm::IsStreamItem(TcxTreeListNode *Row, TcxTreeListColumn *StreamColumn)
{
    return Row && gsInt(Row->getValue(StreamColumn->ItemIndex())) > 0;
}

// An own item whose topic key is negative. ApplySchemeItem writes such keys for kinds that are
// planned without a topic.
bool TxpComplexThematicPlanningEditForm::IsFinalControlItem(TcxTreeListNode *Row) const
{
    return Row && !IsStreamItem(Row, ColByThemesItemsStreamItem) && gsInt(Cell(Row, ColByThemesItemsOid)) < 0;
}

// Turns a key list into display names with one query. The keys become an array literal such as
// '{5,7}'; an empty list gives '{}', which is valid and matches nobody. The aggregate sets no
// order, so the names need not follow the order of the keys.
QString TxpComplexThematicPlanningEditForm::TeacherNamesOf(const QString &Keys)
{
    QString names;
    dataModule().GetStringFromSQL(names, xp::format(QStringLiteral(" SELECT string_agg(xp_f_get_mid_fio(p.mid, 1), ', ')  FROM people p  WHERE p.mid = ANY(%0:s); "),
                                                    {SqlStringLiteral(QStringLiteral("{") + gsKeys(Keys) + QStringLiteral("}"))}));
    return names;
}

// Works like TeacherNamesOf, with the short room name preferred and the full name used where the
// short one is null or blank.
QString TxpComplexThematicPlanningEditForm::RoomNamesOf(const QString &Keys)
{
    QString names;
    dataModule().GetStringFromSQL(names, xp::format(QStringLiteral(" SELECT string_agg(coalesce(nullif(r.short_name,''),r.name), ', ')  FROM rooms r  WHERE "
                                                                   "r.rid = ANY(%0:s); "),
                                                    {SqlStringLiteral(QStringLiteral("{") + gsKeys(Keys) + QStringLiteral("}"))}));
    return names;
}

// Asks for the lesson's title first and falls back to the topic's when no lesson matches. Callers
// pass lesson 0 for an item that covers a whole topic.
QString TxpComplexThematicPlanningEditForm::ThemeTitleOf(int Theme, int Lesson)
{
    QString title;
    dataModule().GetStringFromSQL(title, xp::format(QStringLiteral("select coalesce((select d.tema from course_tema_detail d where d.id = %1:d), "
                                                                   "(select o.title from organizations o where o.oid = %0:d))"),
                                                    {Theme, Lesson}));
    return title;
}

// Joins the topic index and the lesson number with a hyphen: index 2.1 and lesson 3 give "2.1-3".
// concat_ws skips nulls, so a topic without a lesson gives just "2.1". The loading queries build
// the code the same way.
QString TxpComplexThematicPlanningEditForm::ThemeCodeOf(int Theme, int Lesson)
{
    QString code;
    dataModule().GetStringFromSQL(code, xp::format(QStringLiteral("select concat_ws('-', (select o.title_index from organizations o where o.oid = %0:d), "
                                                                  "(select d.num from course_tema_detail d where d.id = %1:d))"),
                                                   {Theme, Lesson}));
    return code;
}

// Reads what the streams of the term already teach to this group: first the kinds, then the items
// as grid rows. The kinds come from the stream records themselves, so a kind is closed for own
// items even when the stream has no items yet.
void TxpComplexThematicPlanningEditForm::LoadStreamItems(int Term, int Group, int Programme)
{
    TxpDataModule &dm = dataModule();
    StreamKinds.clear();
    {
        auto q = dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select distinct e.typeid from eventtools e join complex_thematic_planning_stream s on "
                                                                   "e.typeid = any(s.id_event_type) join complex_thematic_planning_stream_groups sg on "
                                                                   "sg.id_ctps = s.id_ctps where s.id_term = %0:d and sg.gid = %1:d and "
                                                                   "sg.id_curriculum_course = %2:d order by e.typeid"),
                                                    {Term, Group, Programme}));
        while (!q->Eof()) {
            StreamKinds << q->FieldByName(u"typeid")->AsInteger();
            q->Next();
        }
    }
    // A null group list on an item means it applies to all groups of the stream, hence the "ig.gid
    // is null" branch. Topics are matched through both the item's topic group and this programme,
    // because one stream can serve several programmes, each with its own topics.
    auto q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select si.id_ctpsi, si.event_tools_id, array_to_string(ig.mid, ',') as mids, array_to_string(ig.rid, ',') as rids, "
                       "so.oid, so.course_tema_detail, e.alias, si.hours, si.hours_per_lesson, si.works, si.checked_work, "
                       "concat_ws('-', o.title_index, d.num) as code, coalesce(d.tema, o.title) as title "
                       "from complex_thematic_planning_stream s "
                       "join complex_thematic_planning_stream_groups sg on sg.id_ctps = s.id_ctps and sg.gid = %1:d and sg.id_curriculum_course = %2:d "
                       "join complex_thematic_planning_stream_items si on si.id_ctps = s.id_ctps "
                       "join complex_thematic_planning_stream_items_groups ig on ig.id_ctpsi = si.id_ctpsi and (%1:d = any(ig.gid) or ig.gid is null) "
                       "left join complex_thematic_planning_stream_organizations so on so.id_ctps = s.id_ctps and so.ctpso_group = si.ctpso_group "
                       "and so.id_curriculum_course = %2:d "
                       "left join organizations o on o.oid = so.oid "
                       "left join course_tema_detail d on d.id = so.course_tema_detail "
                       "left join eventtools e on e.typeid = si.event_tools_id "
                       "where s.id_term = %0:d order by si.\"order\", si.id_ctpsi"),
        {Term, Group, Programme}));
    while (!q->Eof()) {
        TcxTreeListNode *n = GridByThemesItems->Add();
        const QString mids = q->FieldByName(u"mids")->AsString(), rids = q->FieldByName(u"rids")->AsString();
        // This key makes the row a stream row for IsStreamItem, and it is also the anchor that own
        // items refer to when they are saved.
        n->setValue(ColByThemesItemsStreamItem->ItemIndex(), q->FieldByName(u"id_ctpsi")->AsInteger());
        n->setValue(ColByThemesItemsKind->ItemIndex(), q->FieldByName(u"event_tools_id")->AsInteger());
        // The plan's group is stored on the stream row as well, so SumSchemeHours counts its hours
        // when it checks the limits of the same kind and group.
        n->setValue(ColByThemesItemsGroupId->ItemIndex(), Group);
        n->setValue(ColByThemesItemsTeacherIds->ItemIndex(), mids);
        n->setValue(ColByThemesItemsRoomIds->ItemIndex(), rids);
        n->setValue(ColByThemesItemsTeachers->ItemIndex(), TeacherNamesOf(mids));
        n->setValue(ColByThemesItemsRooms->ItemIndex(), RoomNamesOf(rids));
        n->setValue(ColByThemesItemsOid->ItemIndex(), q->FieldByName(u"oid")->IsNull() ? 0 : q->FieldByName(u"oid")->AsInteger());
        n->setValue(ColByThemesItemsLesson->ItemIndex(),
                    q->FieldByName(u"course_tema_detail")->IsNull() ? 0 : q->FieldByName(u"course_tema_detail")->AsInteger());
        n->setValue(ColByThemesItemsEventTools->ItemIndex(), q->FieldByName(u"alias")->AsString());
        n->setValue(ColByThemesItemsHours->ItemIndex(), q->FieldByName(u"hours")->AsVariant().toDouble());
        n->setValue(ColByThemesItemsOneLessonHours->ItemIndex(), gsInt(q->FieldByName(u"hours_per_lesson")->AsVariant()));
        n->setValue(ColByThemesItemsCode->ItemIndex(), q->FieldByName(u"code")->AsString());
        n->setValue(ColByThemesItemsTitle->ItemIndex(), q->FieldByName(u"title")->AsString());
        n->setValue(ColByThemesItemsWorks->ItemIndex(), gsInt(q->FieldByName(u"works")->AsVariant()));
        n->setValue(ColByThemesItemsChecked->ItemIndex(), gsInt(q->FieldByName(u"checked_work")->AsVariant()) != 0);
        q->Next();
    }
}

// Reads the plan's saved items and puts them among the stream rows, which must already be in the
// grid. A saved item is tied to its place by the key of the stream row it follows, or, when it has
// none, by the item read just before it. The query's order is therefore part of the placing rule.
void TxpComplexThematicPlanningEditForm::LoadOwnItems()
{
    ExtraTeachers.clear();
    ExtraRooms.clear();
    auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select i.event_tools_id, i.gid, array_to_string(i.mid, ',') as mids, array_to_string(i.rid, ',') as rids, i.oid, "
                       "coalesce(i.course_tema_detail, 0) as lesson, i.hours, i.hours_per_lesson, i.works, i.checked_work, i.after_id_ctpsi, "
                       "e.typename, concat_ws('-', o.title_index, d.num) as code, coalesce(d.tema, o.title) as title, "
                       "case when gn.owner_gid > 0 then gn.name else coalesce(gh.name, gn.name) end as group_name "
                       "from complex_thematic_planning_items i "
                       "left join eventtools e on e.typeid = i.event_tools_id "
                       "left join organizations o on o.oid = i.oid "
                       "left join course_tema_detail d on d.id = i.course_tema_detail "
                       "left join groupname gn on gn.gid = i.gid "
                       "left join group_history gh on gh.gid = i.gid and gh.school_year = %1:d "
                       "where i.id_ctp = %0:d order by i.\"order\", i.after_id_ctpsi"),
        {PlanId(), key(MainSchoolYear)}));
    TcxTreeListNode *previous = nullptr;
    while (!q->Eof()) {
        // Null becomes 0, meaning that the item names no stream row.
        const int after = q->FieldByName(u"after_id_ctpsi")->IsNull() ? 0 : q->FieldByName(u"after_id_ctpsi")->AsInteger();
        TcxTreeListNode *anchor = nullptr;
        bool atEnd = true;
        if (after > 0) {
            for (TcxTreeListNode *r : GridRows(GridByThemesItems))
                if (gsInt(Cell(r, ColByThemesItemsStreamItem)) == after)
                    anchor = r;
            // Own items placed after that stream row come earlier in order:
            // the new one follows them, so a reload keeps the saved order.
            while (anchor && anchor->GetNextSibling() &&
                   gsInt(Cell(anchor->GetNextSibling(), ColByThemesItemsStreamItem)) <= 0)
                anchor = anchor->GetNextSibling();
            // The stream row may no longer be in the grid, for instance after it was removed from
            // the stream. The item then goes to the end and is not lost.
            atEnd = anchor == nullptr;
        } else if (previous) {
            // An item without a stream key follows the previous own item. With stream row 40, item
            // A saved after 40 and item B saved with null, the grid shows 40, A, B.
            anchor = previous;
            atEnd = false;
        }
        TcxTreeListNode *n = nullptr;
        if (!atEnd && anchor) {
            // Insert places the new row before the given one, so inserting "after" the anchor
            // means inserting before its next sibling. An anchor in last position has none, and
            // the row is appended.
            TcxTreeListNode *next = anchor->GetNextSibling();
            n = next ? GridByThemesItems->Insert(next) : GridByThemesItems->Add();
        } else {
            n = GridByThemesItems->Add();
        }
        const QString mids = q->FieldByName(u"mids")->AsString(), rids = q->FieldByName(u"rids")->AsString();
        n->setValue(ColByThemesItemsKind->ItemIndex(), q->FieldByName(u"event_tools_id")->AsInteger());
        n->setValue(ColByThemesItemsGroupId->ItemIndex(), gsInt(q->FieldByName(u"gid")->AsVariant()));
        n->setValue(ColByThemesItemsGroup->ItemIndex(), q->FieldByName(u"group_name")->AsString());
        n->setValue(ColByThemesItemsTeacherIds->ItemIndex(), mids);
        n->setValue(ColByThemesItemsRoomIds->ItemIndex(), rids);
        n->setValue(ColByThemesItemsTeachers->ItemIndex(), TeacherNamesOf(mids));
        n->setValue(ColByThemesItemsRooms->ItemIndex(), RoomNamesOf(rids));
        n->setValue(ColByThemesItemsOid->ItemIndex(), gsInt(q->FieldByName(u"oid")->AsVariant()));
        n->setValue(ColByThemesItemsLesson->ItemIndex(), q->FieldByName(u"lesson")->AsInteger());
        n->setValue(ColByThemesItemsEventTools->ItemIndex(), q->FieldByName(u"typename")->AsString());
        n->setValue(ColByThemesItemsHours->ItemIndex(), q->FieldByName(u"hours")->AsVariant().toDouble());
        n->setValue(ColByThemesItemsOneLessonHours->ItemIndex(), gsInt(q->FieldByName(u"hours_per_lesson")->AsVariant()));
        n->setValue(ColByThemesItemsCode->ItemIndex(), q->FieldByName(u"code")->AsString());
        n->setValue(ColByThemesItemsTitle->ItemIndex(), q->FieldByName(u"title")->AsString());
        n->setValue(ColByThemesItemsWorks->ItemIndex(), gsInt(q->FieldByName(u"works")->AsVariant()));
        n->setValue(ColByThemesItemsChecked->ItemIndex(), gsInt(q->FieldByName(u"checked_work")->AsVariant()) != 0);
        // The teachers and rooms of own items are gathered during the load, so the pickers can
        // offer them from the start. The lists may repeat a key.
        if (!mids.isEmpty())
            ExtraTeachers += (ExtraTeachers.isEmpty() ? QString() : QStringLiteral(",")) + mids;
        if (!rids.isEmpty())
            ExtraRooms += (ExtraRooms.isEmpty() ? QString() : QStringLiteral(",")) + rids;
        // Set for every item, with or without a stream key, so a following item without one lands
        // right behind it.
        previous = n;
        q->Next();
    }
}

// Reloads the whole scheme. The stream rows must come first because LoadOwnItems searches for
// them; in the other order each anchored item would go to the end. Clearing drops any unsaved
// changes to the items in the grid.
void TxpComplexThematicPlanningEditForm::LoadSchemeItems()
{
    GridByThemesItems->BeginUpdate();
    GridByThemesItems->Clear();
    LoadStreamItems(key(MainTerm), key(MainGroup), ProgrammeId);
    LoadOwnItems();
    GridByThemesItems->EndUpdate();
    GridByThemesItems->FullRefresh();
}

// --- pickers

void TxpComplexThematicPlanningEditForm::LoadSchemeLessonKinds()
{
    QStringList kinds;
    for (int k : CollectHoursByTypeKinds())
        kinds << QString::number(k);
    // Emptying and filling would otherwise run ByThemesEventToolsChanged for passing selections,
    // each with its own queries.
    const QSignalBlocker quiet(ByThemesEventTools);
    ByThemesEventTools->clear();
    // With no kinds the condition becomes "1 = 2", which returns no rows; an empty "in ()" would
    // be a syntax error.
    dataModule().SetComboItemsFromSQL(ByThemesEventTools,
                                      QStringLiteral("select typeid, typename from eventtools where ")
                                          + (kinds.isEmpty() ? QStringLiteral("1 = 2 ") : QStringLiteral("typeid in (") + kinds.join(u',') + QStringLiteral(") "))
                                          + QStringLiteral("order by typename"),
                                      false, false);
    ByThemesEventTools->setCurrentIndex(-1);
}

// Refits the editor to the chosen lesson kind: the groups that can take it, the rooms that suit it
// and the state of the buttons. Because it refills the groups and clears the room ticks, code that
// fills the editor has to choose the kind first and set the group and rooms afterwards.
void TxpComplexThematicPlanningEditForm::ByThemesEventToolsChanged()
{
    const qint32 kind = key(ByThemesEventTools);
    {
        const QSignalBlocker quiet(ByThemesEditGroup);
        ByThemesEditGroup->clear();
    }
    if (ByThemesEventTools->currentIndex() >= 0) {
        QVariant grouping;
        dataModule().GetValueFromSQLDef(grouping, xp::format(QStringLiteral("select ctpg.grouping_type from complex_thematic_planning_grouping ctpg where "
                                                                            "ctpg.id_ctp = %0:d and ctpg.id_event_type = %1:d"),
                                                             {PlanId(), kind}),
                                        0);
        // Grouping type 2 offers the subgroups of the plan's group for this course. Any other
        // type, or no stored grouping (the default 0), offers the plan's group itself.
        const qint32 group = key(MainGroup), year = key(MainSchoolYear);
        const QString sql =
            VarToIntDef(grouping, 0) == 2
                ? xp::format(QStringLiteral("select sg.gid, concat_ws(' ', sg.name, xp_fget_group_fullname(g.gid, %1:d)) from groupname sg join groupname g on "
                                            "g.gid = sg.owner_gid where sg.owner_gid = %0:d and sg.cid = %2:d and coalesce(xp_fget_group_fullname(g.gid, "
                                            "%1:d), '') <> '' order by g.year, g.liter, g.name, sg.name"),
                             {group, year, CourseId})
                : xp::format(QStringLiteral("select g.gid, xp_fget_group_fullname(g.gid, %1:d) from groupname g where g.gid = %0:d"), {group, year});
        const QSignalBlocker quiet(ByThemesEditGroup);
        dataModule().SetComboItemsFromSQL(ByThemesEditGroup, sql, false, false);
        // A single group is chosen at once. With several subgroups the choice is left open, and
        // ApplySchemeItem refuses the item until one is picked.
        ByThemesEditGroup->setCurrentIndex(ByThemesEditGroup->count() == 1 ? 0 : -1);
        ByThemesTheme->setEnabled(true);
        ByThemesTeachers->setEnabled(true);
        // The room list depends on the kind through its room type, so it is read anew, with no
        // ticks carried over.
        LoadSchemeRooms(false, QString());
    }
    // A kind taught by the stream cannot be added or changed here. This state is provisional:
    // ShowFocusedSchemeItem sets the change button again from the focused row.
    ByThemesAddButton->setEnabled(!ReadOnly && !StreamKinds.contains(kind));
    ByThemesChangeButton->setEnabled(ByThemesAddButton->isEnabled());
}

// Fills the teacher list with the course's teachers, or with all of them when All is set. The
// ticked teachers and those in ExtraTeachers are added in both cases. With "5,7" ticked and "9" in
// ExtraTeachers, the query offers 5, 7 and 9 whatever their course.
void TxpComplexThematicPlanningEditForm::LoadSchemeTeachers(bool All, const QString &Ticked)
{
    // The 0 stands in for an empty list, so that "in (...)" stays valid SQL.
    const QString ticked = gsKeys(Ticked).isEmpty() ? QStringLiteral("0") : gsKeys(Ticked);
    const QString offered = xp::SafeKeyList(ticked + (ExtraTeachers.isEmpty() ? QString() : QStringLiteral(",") + ExtraTeachers));
    QString sql = QStringLiteral("select p.mid as id, xp_fget_short_fio(p.lastname, p.firstname, p.patronymic) as name from teachers t join people p on "
                                 "p.mid = t.mid where trim(p.lastname) > '' and (");
    sql += All ? QStringLiteral("true") : QStringLiteral("t.cid = ") + QString::number(CourseId);
    // Sorting by "not in" puts the ticked teachers at the top, as false sorts before true, and the
    // rest follow by name.
    sql += QStringLiteral(" or p.mid in (") + offered + QStringLiteral(")) group by p.mid, p.lastname, p.firstname, p.patronymic order by p.mid not in (")
           + xp::SafeKeyList(ticked) + QStringLiteral("), p.lastname, p.firstname, p.patronymic");
    gsFillCheck(ByThemesTeachers, dataModule(), sql, Ticked);
}

// Fills the room list. Unless All is set, a room qualifies through the course, through the room
// type of the chosen kind, or through one of the ticked teachers; ticked rooms and those in
// ExtraRooms are added in any case. It reads the kind and the teachers from the editor, so both
// should be set before it is called.
void TxpComplexThematicPlanningEditForm::LoadSchemeRooms(bool All, const QString &Ticked)
{
    const QString ticked = gsKeys(Ticked).isEmpty() ? QStringLiteral("0") : gsKeys(Ticked);
    const QString offered = xp::SafeKeyList(ticked + (ExtraRooms.isEmpty() ? QString() : QStringLiteral(",") + ExtraRooms));
    const QString teachers = xp::SafeKeyList(CheckComboCheckedKeys(ByThemesTeachers));
    // The short name is put in front unless the full name already begins with it: short "101" with
    // name "101 lab" shows "101 lab", while with name "Lab" it shows "101 Lab".
    QString sql = QStringLiteral("select r.rid as id, case strpos(r.name, r.short_name) when 1 then r.name else concat_ws(' ', r.short_name, r.name) end as name "
                                 "from rooms r where trim(r.name) > '' and (");
    if (All)
        sql += QStringLiteral("true");
    else
        sql += QStringLiteral("r.rid in (select r2c.rid from rooms2course r2c where r2c.cid = ") + QString::number(CourseId)
               + QStringLiteral(") or r.type in (select roomtype from eventtools where typeid = ") + QString::number(key(ByThemesEventTools))
               + QStringLiteral(") or r.rid in (select x.room from xp_teacher_room x where x.teacher in (") + teachers + QStringLiteral("))");
    sql += QStringLiteral(" or r.rid in (") + offered + QStringLiteral(")) order by r.rid not in (") + xp::SafeKeyList(ticked)
           + QStringLiteral("), r.short_name, r.name");
    gsFillCheck(ByThemesRooms, dataModule(), sql, Ticked);
}

// Fills the topic list with the programme's topics, each followed by its lessons from the chosen
// thematic plan. One combo carries both kinds of key: a topic has its positive key and a lesson
// has its key negated. Topic 12 is stored as 12 and lesson 340 as -340, which GetSelectedTheme
// turns back. The condition on Theme also brings in that topic when it is not part of the
// programme.
void TxpComplexThematicPlanningEditForm::LoadSchemeThemes(int Theme, int Lesson)
{
    const QSignalBlocker quiet(ByThemesTheme);
    ByThemesTheme->clear();
    auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select o.oid, d.id,o.title_index, o.title,d.tema  from organizations o "
                       "left join curriculum_course_details ccd on ccd.oid = o.oid and ccd.id_curriculum_course = %0:d "
                       "left join course_tema_detail d on d.id_curriculum_course_details = ccd.id_curriculum_course_details and d.course_tema_plan = %1:d "
                       "where ccd.id_curriculum_course_details is not null or o.oid = %2:d order by ccd.\"order\", o.oid, d.num"),
        {ProgrammeId, key(MainThemes), Theme}));
    // The counter numbers the lessons by their place under the topic and starts again with each
    // new one, so topic 2.1 lists 2.1.1, 2.1.2 and so on.
    int lastTopic = 0, counter = 1;
    while (!q->Eof()) {
        const int oid = q->FieldByName(u"oid")->AsInteger();
        const QString index = q->FieldByName(u"title_index")->AsString();
        if (oid != lastTopic) {
            AddComboItem(ByThemesTheme, oid, xp::format(QStringLiteral("%s %s"), {index, q->FieldByName(u"title")->AsString()}));
            lastTopic = oid;
            counter = 1;
        }
        AddComboItem(ByThemesTheme, q->FieldByName(u"id")->IsNull() ? 0 : -q->FieldByName(u"id")->AsInteger(),
                     xp::format(QStringLiteral("%s.%d %s"), {index, counter++, q->FieldByName(u"tema")->AsString()}));
        q->Next();
    }
    // Given topic 12 and lesson 340 it looks for -340; given lesson 0 it looks for 12. When the
    // key is not in the list the choice is cleared, so no unrelated topic stays selected.
    if (!SelectComboByKey(ByThemesTheme, Lesson > 0 ? -Lesson : Theme))
        ByThemesTheme->setCurrentIndex(-1);
}

// Decodes the key layout of LoadSchemeThemes. No choice gives -1 for both values, and a positive
// key is a topic with lesson 0.
void TxpComplexThematicPlanningEditForm::GetSelectedTheme(int &Theme, int &Lesson)
{
    if (ByThemesTheme->currentIndex() < 0) {
        Theme = Lesson = -1;
        return;
    }
    const qint32 k = key(ByThemesTheme);
    if (k >= 1) {
        Theme = k;
        Lesson = 0;
        return;
    }
    // A negated key is a lesson. Its topic is not in the combo item, so it is looked up through
    // the programme detail the lesson belongs to; 0 means that no topic was found.
    Lesson = -k;
    QVariant v;
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("select coalesce((select ccd.oid from course_tema_detail d join curriculum_course_details ccd "
                                                              "on ccd.id_curriculum_course_details=d.id_curriculum_course_details where d.id=%d),0)"),
                                               {Lesson}));
    Theme = VarToIntDef(v, 0);
}

namespace {

// One picker for the whole process. As a local static it is created on first use, so it can be set
// during start-up regardless of the order in which other statics are initialised.
TCourseStructurePicker &groupSchemeStructurePicker()
{
    static TCourseStructurePicker picker;
    return picker;
}

} // namespace

// Replaces the earlier picker. An empty function is accepted and has the same effect as no picker
// at all.
void SetCourseStructurePicker(TCourseStructurePicker Picker)
{
    groupSchemeStructurePicker() = std::move(Picker);
}

const TCourseStructurePicker &CourseStructurePicker()
{
    return groupSchemeStructurePicker();
}

// Opens the curriculum structure through a function that another module registers, so the form
// does not depend on that module directly. Without a picker, the shell, if there is one, is told
// that the module is missing.
void TxpComplexThematicPlanningEditForm::ByThemesSelectThemeButtonClick()
{
    if (ReadOnly || !ByThemesTheme->isEnabled())
        return;
    const TCourseStructurePicker &picker = CourseStructurePicker();
    if (!picker) {
        if (xp::TModuleShell *shell = xp::moduleShell())
            shell->ModuleMissing(QStringLiteral("curricula"));
        return;
    }
    // The editor waits disabled while the picker is open.
    setEnabled(false);
    bool chosen = false;
    try {
        chosen = picker(CurriculumId, CourseId);
    } catch (...) {
        // Enables the form again before passing the exception on; otherwise a failure in the
        // picker would leave the form disabled.
        setEnabled(true);
        throw;
    }
    setEnabled(true);
    if (chosen)
        LoadSchemeThemes(-1, -1);
}

// --- the plan grid's click and the focused item

void TxpComplexThematicPlanningEditForm::GridByThemesPlanClick()
{
    TcxTreeListNode *row = GridByThemesPlan->GetFocusedNode();
    TcxTreeListColumn *column = GridByThemesPlan->GetFocusedColumn();
    // Closed first, so each early return below leaves the editor closed. The last line opens it
    // again for a usable cell.
    Panel3Top->setEnabled(false);
    // Skips the semester row, columns without a kind (tag 0) and cells without hours, none of
    // which describes something that can be scheduled.
    if (!row || row->Level() == 0 || !column || column->Tag() == 0 || gsNumber(Cell(row, column)) <= 0)
        return;
    const int type = gsInt(Cell(row, ColByThemesPlanType));
    int topic = gsInt(Cell(row, ColByThemesPlanKey)), lesson = 0;
    // A lesson row holds the lesson's key, so the topic has to come from its parent row.
    if (type == GsRowLesson) {
        lesson = topic;
        topic = gsInt(Cell(row->Parent(), ColByThemesPlanKey));
    }
    int kind = int(column->Tag());
    // A session cell takes its kind from the final control's key: -4 gives 104, -3 gives 54, -2
    // gives 74 and any other key gives 49. ApplySchemeItem holds the reverse mapping, so a change
    // here has to be made there as well.
    if (column == ColByThemesPlanSession)
        kind = topic == -4 ? 104 : topic == -3 ? 54 : topic == -2 ? 74 : 49;
    // Chosen before the rest, because a change of kind refills the groups, clears the rooms and
    // enables the topic list, which the branches below may close again.
    SelectComboByKey(ByThemesEventTools, kind);
    if (topic >= 1) {
        LoadSchemeThemes(topic, lesson);
        LoadSchemeTeachers(false, CheckComboCheckedKeys(ByThemesTeachers));
    } else if (topic < 0) {
        ByThemesTheme->setCurrentIndex(-1);
        // A final control has no topic to choose. ByThemesEventToolsChanged enables the list again
        // when another kind is picked.
        ByThemesTheme->setEnabled(false);
    } else {
        LoadSchemeThemes(-1, -1);
    }
    const double hours = gsNumber(Cell(row, column));
    ByThemesHours->setValue(int(std::lround(hours)));
    // Topics start with lessons of 2 hours. A final control is tried as one lesson of its full
    // length: 4 hours selects the 4-hour entry, while 9 has no entry and leaves the length open
    // for the user.
    if (topic >= 1)
        SelectComboByKey(ByThemesOneLessonHours, 2);
    else if (!SelectComboByKey(ByThemesOneLessonHours, int(hours)))
        ByThemesOneLessonHours->setCurrentIndex(-1);
    ByThemesEditGroup->setCurrentIndex(ByThemesEditGroup->count() == 1 ? 0 : -1);
    ByThemesCheckedWork->setChecked(false);
    // The hours of a stream kind are planned by the stream, so the values are shown but the panel
    // stays closed.
    Panel3Top->setEnabled(!StreamKinds.contains(kind));
}

// Copies the focused item into the editor. The order matters: choosing the kind runs
// ByThemesEventToolsChanged, which refills the groups and clears the rooms, so the group, teachers
// and rooms are set after it. The buttons come last, since that handler also changes their state.
void TxpComplexThematicPlanningEditForm::ShowFocusedSchemeItem()
{
    TcxTreeListNode *row = GridByThemesItems->GetFocusedNode();
    ByThemesChangeButton->setEnabled(row != nullptr);
    ByThemesDeleteButton->setEnabled(row != nullptr);
    if (!row) {
        Panel3Top->setEnabled(false);
        return;
    }
    if (!SelectComboByKey(ByThemesEventTools, gsInt(Cell(row, ColByThemesItemsKind))))
        ByThemesEventTools->setCurrentIndex(-1);
    if (!SelectComboByKey(ByThemesEditGroup, gsInt(Cell(row, ColByThemesItemsGroupId))))
        ByThemesEditGroup->setCurrentIndex(-1);
    // The teachers are loaded before the rooms because the room list takes in the rooms of the
    // ticked teachers.
    LoadSchemeTeachers(false, Cell(row, ColByThemesItemsTeacherIds).toString());
    LoadSchemeRooms(false, Cell(row, ColByThemesItemsRoomIds).toString());
    // With key 0 the item has no topic, and the topic list is left as it was.
    if (gsInt(Cell(row, ColByThemesItemsOid)) != 0)
        LoadSchemeThemes(gsInt(Cell(row, ColByThemesItemsOid)), gsInt(Cell(row, ColByThemesItemsLesson)));
    ByThemesHours->setValue(int(std::lround(gsNumber(Cell(row, ColByThemesItemsHours)))));
    if (!SelectComboByKey(ByThemesOneLessonHours, gsInt(Cell(row, ColByThemesItemsOneLessonHours))))
        ByThemesOneLessonHours->setCurrentIndex(-1);
    ByThemesWorks->setValue(gsInt(Cell(row, ColByThemesItemsWorks)));
    ByThemesCheckedWork->setChecked(Cell(row, ColByThemesItemsChecked).toBool());
    // A stream row can be viewed here but not edited, and a read-only form closes the panel for
    // own rows as well.
    const bool stream = IsStreamItem(row, ColByThemesItemsStreamItem);
    ByThemesChangeButton->setEnabled(!stream && !ReadOnly);
    ByThemesDeleteButton->setEnabled(!stream && !ReadOnly);
    Panel3Top->setEnabled(!stream && !ReadOnly);
}

// --- adding, changing, ordering

double TxpComplexThematicPlanningEditForm::GetPlannedThemeHours(int Kind, int Theme, int Lesson) const
{
    TcxTreeListColumn *column = FindLessonKindColumn(Kind);
    TcxTreeListNode *term = GridRows(GridByThemesPlan).value(0);
    if (!column || !term)
        return 0;
    double sum = 0;
    for (int i = 0; i < term->GetCount(); ++i) {
        TcxTreeListNode *t = term->getItem(i);
        // The loop does not stop at the first match, because a topic can stand in more than one
        // programme detail, each with its own row.
        if (gsInt(Cell(t, ColByThemesPlanKey)) != Theme || tp::isBlank(Cell(t, column)))
            continue;
        if (Lesson <= 0) {
            sum += gsNumber(Cell(t, column));
            continue;
        }
        for (int j = 0; j < t->GetCount(); ++j)
            if (gsInt(Cell(t->getItem(j), ColByThemesPlanKey)) == Lesson)
                sum += gsNumber(Cell(t->getItem(j), column));
    }
    return sum;
}

// Adds up the hours already in the scheme for a kind and group, narrowed to a topic when ThemeToo
// is set and to a lesson when Lesson is above 0. Stream rows are counted too, as they use up the
// same hours. With rows of 4, 6 and 2 hours and the 6-hour row passed as Except, the result is 6.
double TxpComplexThematicPlanningEditForm::SumSchemeHours(int Kind, int Group, int Theme, int Lesson, bool ThemeToo, TcxTreeListNode *Except) const
{
    double sum = 0;
    for (TcxTreeListNode *r : GridRows(GridByThemesItems)) {
        if (r == Except || gsInt(Cell(r, ColByThemesItemsKind)) != Kind || gsInt(Cell(r, ColByThemesItemsGroupId)) != Group)
            continue;
        if (ThemeToo && (gsInt(Cell(r, ColByThemesItemsOid)) != Theme || (Lesson > 0 && gsInt(Cell(r, ColByThemesItemsLesson)) != Lesson)))
            continue;
        sum += gsNumber(Cell(r, ColByThemesItemsHours));
    }
    return sum;
}

// Checks the editor and writes it into a new or an existing row. All checks run before the first
// write, so a refused item leaves the grid as it was. The hours are tested twice: against the
// scheduled total of the kind and, for a real topic, against the plan of that topic or lesson.
// Teachers may stay empty, rooms may not.
bool TxpComplexThematicPlanningEditForm::ApplySchemeItem(TcxTreeListNode *Row)
{
    // Returns false so that a check can warn, move the focus and leave the method in one
    // statement.
    auto refuse = [](const QString &Text, QWidget *Focus) {
        ShowWarning(Text);
        if (Focus)
            Focus->setFocus();
        return false;
    };
    if (ByThemesEventTools->currentIndex() < 0)
        return refuse(QStringLiteral("Укажите вид занятия"), ByThemesEventTools);
    if (ByThemesEditGroup->currentIndex() < 0)
        return refuse(QStringLiteral("Укажите группу"), ByThemesEditGroup);
    const QString rooms = gsKeys(CheckComboCheckedKeys(ByThemesRooms));
    if (rooms.isEmpty())
        return refuse(QStringLiteral("Укажите аудиторию"), ByThemesRooms);
    const double hours = ByThemesHours->value();
    if (hours <= 0)
        return refuse(QStringLiteral("Неверное количество часов"), ByThemesHours);
    const int length = key(ByThemesOneLessonHours);
    // Besides refusing an item without a length, this keeps the division below from dividing by 0.
    if (length == 0)
        return refuse(QStringLiteral("Неверная длительность занятия"), ByThemesOneLessonHours);
    int theme = -1, lesson = -1;
    GetSelectedTheme(theme, lesson);
    // The hours of a topic must make whole lessons: 8 hours of 4 give 2 and pass, 6 hours of 4
    // give 1.5 and are refused. The margin of 0.01 allows for rounding in the division. Items
    // without a topic are not tested.
    if (theme >= 1) {
        const double lessons = hours / length;
        if (lessons - std::floor(lessons) > 0.01)
            return refuse(QStringLiteral("Количество часов не кратно длительности одного занятия"), ByThemesHours);
    }
    if (ByThemesWorks->value() < 0)
        return refuse(QStringLiteral("Неверное количество работ"), ByThemesWorks);
    const int kind = key(ByThemesEventTools);
    // The kinds that may be planned without a topic. Any other kind needs a choice in the topic
    // list.
    static const QList<int> noTopic{49, 54, 59, 74, 104, 110};
    if (!noTopic.contains(kind) && ByThemesTheme->currentIndex() < 0)
        return refuse(QStringLiteral("Укажите тему занятия"), ByThemesTheme);
    const QString teachers = gsKeys(CheckComboCheckedKeys(ByThemesTeachers));
    const int group = key(ByThemesEditGroup);
    const int works = int(std::ceil(double(ByThemesWorks->value())));
    // Without a topic the kind decides the negative key to store: 54 gives -3, 74 gives -2, 104
    // gives -4 and the rest give -1. This reverses the mapping in GridByThemesPlanClick, and it
    // makes IsFinalControlItem true for the row.
    if (ByThemesTheme->currentIndex() < 0) {
        theme = kind == 49 ? -1 : kind == 54 ? -3 : kind == 74 ? -2 : kind == 104 ? -4 : -1;
        lesson = 0;
    }
    // The edited row is left out of the sum. With 20 hours scheduled and 14 in the other rows,
    // raising this row from 4 to 6 gives exactly 20 and passes; counting its old 4 as well would
    // give 24 and a refusal.
    if (SumSchemeHours(kind, group, 0, 0, false, Row) + hours > GetScheduledHoursOfKind(kind)) {
        ShowWarning(QStringLiteral("Превышена сумма часов по виду занятия"));
        return false;
    }
    // The narrower limit. For a lesson, both the sum and the plan are taken for that lesson alone;
    // for a whole topic, the sum includes the items of its lessons.
    if (theme >= 1 && SumSchemeHours(kind, group, theme, lesson, true, Row) + hours > GetPlannedThemeHours(kind, theme, lesson)) {
        ShowWarning(QStringLiteral("Кол-во часов превышает общее кол-во часов по этой теме"));
        return false;
    }
    // A new row goes to the end of the grid, so it is saved last unless the user moves it up.
    TcxTreeListNode *n = Row ? Row : GridByThemesItems->Add();
    n->setValue(ColByThemesItemsKind->ItemIndex(), kind);
    n->setValue(ColByThemesItemsGroupId->ItemIndex(), group);
    n->setValue(ColByThemesItemsTeacherIds->ItemIndex(), teachers);
    n->setValue(ColByThemesItemsRoomIds->ItemIndex(), rooms);
    n->setValue(ColByThemesItemsTeachers->ItemIndex(), TeacherNamesOf(teachers));
    n->setValue(ColByThemesItemsRooms->ItemIndex(), RoomNamesOf(rooms));
    n->setValue(ColByThemesItemsOid->ItemIndex(), theme);
    // Lesson 0 is the stored form of "no lesson"; the save turns it into null.
    n->setValue(ColByThemesItemsLesson->ItemIndex(), lesson < 0 ? 0 : lesson);
    n->setValue(ColByThemesItemsEventTools->ItemIndex(), ByThemesEventTools->currentText());
    n->setValue(ColByThemesItemsGroup->ItemIndex(), ByThemesEditGroup->currentText());
    n->setValue(ColByThemesItemsHours->ItemIndex(), hours);
    n->setValue(ColByThemesItemsOneLessonHours->ItemIndex(), length);
    n->setValue(ColByThemesItemsWorks->ItemIndex(), works);
    n->setValue(ColByThemesItemsChecked->ItemIndex(), ByThemesCheckedWork->isChecked());
    n->setValue(ColByThemesItemsTitle->ItemIndex(), ThemeTitleOf(theme, lesson < 0 ? 0 : lesson));
    n->setValue(ColByThemesItemsCode->ItemIndex(), ThemeCodeOf(theme, lesson < 0 ? 0 : lesson));
    // The item may have brought in new teachers or rooms, and the pickers should offer them for
    // the next item too.
    CollectExtraTeachersAndRooms();
    GridByThemesItems->FullRefresh();
    MarkChanged();
    return true;
}

// Rebuilds both lists from the grid as it stands. Stream rows and final controls are passed over,
// so their teachers and rooms do not widen the pickers. The same key may appear several times.
void TxpComplexThematicPlanningEditForm::CollectExtraTeachersAndRooms()
{
    QStringList teachers, rooms;
    for (TcxTreeListNode *r : GridRows(GridByThemesItems)) {
        if (IsStreamItem(r, ColByThemesItemsStreamItem) || IsFinalControlItem(r))
            continue;
        if (!Cell(r, ColByThemesItemsTeacherIds).toString().isEmpty())
            teachers << Cell(r, ColByThemesItemsTeacherIds).toString();
        if (!Cell(r, ColByThemesItemsRoomIds).toString().isEmpty())
            rooms << Cell(r, ColByThemesItemsRoomIds).toString();
    }
    ExtraTeachers = teachers.join(u',');
    ExtraRooms = rooms.join(u',');
}

void TxpComplexThematicPlanningEditForm::ByThemesAddButtonClick()
{
    ApplySchemeItem(nullptr);
}

// Without a focused row, or on a stream row, nothing happens. The stream test is repeated here
// because the button's state also depends on the chosen kind, not just on the focused row.
void TxpComplexThematicPlanningEditForm::ByThemesChangeButtonClick()
{
    TcxTreeListNode *row = GridByThemesItems->GetFocusedNode();
    if (row && !IsStreamItem(row, ColByThemesItemsStreamItem))
        ApplySchemeItem(row);
}

void TxpComplexThematicPlanningEditForm::ByThemesDeleteButtonClick()
{
    TcxTreeListNode *row = GridByThemesItems->GetFocusedNode();
    if (!row || IsStreamItem(row, ColByThemesItemsStreamItem))
        return;
    // The focus is taken off the row before it is deleted, so neither the grid nor the focus
    // handler is left holding a deleted node.
    GridByThemesItems->SetFocusedNode(nullptr);
    row->Delete();
    GridByThemesItems->FullRefresh();
    MarkChanged();
}

// Moves an own row one place up. It may pass a stream row, and this is how an item gets a
// different anchor at the next save. Stream rows themselves cannot be moved, since their order
// belongs to the stream.
void TxpComplexThematicPlanningEditForm::ByThemesUpButtonClick()
{
    TcxTreeListNode *row = GridByThemesItems->GetFocusedNode();
    if (!row || IsStreamItem(row, ColByThemesItemsStreamItem) || !row->GetPrevSibling())
        return;
    row->MoveUp();
    // Keeps the moved row focused, so the button can be pressed repeatedly to carry the same item
    // further.
    GridByThemesItems->SetFocusedNode(row);
    GridByThemesItems->FullRefresh();
    MarkChanged();
}

// The counterpart of ByThemesUpButtonClick, with the last row as the limit. Since the order is
// saved with the items, a move counts as a change of the form.
void TxpComplexThematicPlanningEditForm::ByThemesDownButtonClick()
{
    TcxTreeListNode *row = GridByThemesItems->GetFocusedNode();
    if (!row || IsStreamItem(row, ColByThemesItemsStreamItem) || !row->GetNextSibling())
        return;
    row->MoveDown();
    GridByThemesItems->SetFocusedNode(row);
    GridByThemesItems->FullRefresh();
    MarkChanged();
}

// Tells whether an own item uses the kind. Stream rows do not count, as they are not part of this
// plan.
bool TxpComplexThematicPlanningEditForm::IsKindInScheme(int Kind)
{
    for (TcxTreeListNode *r : GridRows(GridByThemesItems))
        if (!IsStreamItem(r, ColByThemesItemsStreamItem) && gsInt(Cell(r, ColByThemesItemsKind)) == Kind)
            return true;
    return false;
}

// --- the save

void TxpComplexThematicPlanningEditForm::SaveSchemeItems()
{
    TxpDataModule &dm = dataModule();
    const int plan = PlanId();
    // Order -1 means "not matched yet". Real positions start at 0, so the mark cannot be mistaken
    // for one.
    dm.ExecuteSQL(xp::format(QStringLiteral("update complex_thematic_planning_items set \"order\" = -1 where id_ctp = %d"), {plan}));
    // Counts own rows alone, so the stored positions have no gaps where stream rows stand.
    int position = 0;
    QString after = QStringLiteral("null");
    for (TcxTreeListNode *r : GridRows(GridByThemesItems)) {
        if (IsStreamItem(r, ColByThemesItemsStreamItem)) {
            // Remembered for the next own row. For stream 40, A, B, stream 41, C the save stores A
            // at 0 after 40, B at 1 with null and C at 2 after 41, which is the form LoadOwnItems
            // reads back.
            after = QString::number(gsInt(Cell(r, ColByThemesItemsStreamItem)));
            continue;
        }
        // The cast gives the array its type even when it is empty: "array[]" alone would be
        // refused by PostgreSQL, "array[]::integer[]" is not.
        const QString mids = QStringLiteral("array[") + gsKeys(Cell(r, ColByThemesItemsTeacherIds).toString()) + QStringLiteral("]::integer[]");
        const QString rids = QStringLiteral("array[") + gsKeys(Cell(r, ColByThemesItemsRoomIds).toString()) + QStringLiteral("]::integer[]");
        // Rounds to one decimal place, halves away from zero: 2.25 becomes 22.5, then 23, then
        // 2.3.
        const QString hours = FloatToSqlStr(std::round(gsNumber(Cell(r, ColByThemesItemsHours)) * 10) / 10);
        const int kind = gsInt(Cell(r, ColByThemesItemsKind)), group = gsInt(Cell(r, ColByThemesItemsGroupId));
        const int oid = gsInt(Cell(r, ColByThemesItemsOid)), lesson = gsInt(Cell(r, ColByThemesItemsLesson));
        // One list serves both statements below, which refer to its entries by index from 0 to 12.
        // Changing the order here means changing the numbers in both texts.
        const QVariantList values{plan,    kind,     group, oid, lesson, mids, rids, hours, gsInt(Cell(r, ColByThemesItemsOneLessonHours)),
                                  gsInt(Cell(r, ColByThemesItemsWorks)), Cell(r, ColByThemesItemsChecked).toBool() ? 1 : 0, position, after};
        // Takes over one marked row with the same kind, group, topic and lesson. Setting its order
        // removes the mark, so when two grid rows share that key, the second takes the next marked
        // row and not the same one.
        dm.ExecuteSQL(xp::format(QStringLiteral("update complex_thematic_planning_items set mid = %5:s, rid = %6:s, hours = %7:s, hours_per_lesson = %8:d, "
                                                "works = %9:d, checked_work = %10:d, \"order\" = %11:d, after_id_ctpsi = %12:s where id_ctpi = "
                                                "(select id_ctpi from complex_thematic_planning_items where id_ctp = %0:d and \"order\" = -1 and "
                                                "event_tools_id = %1:d and gid = %2:d and oid = %3:d and coalesce(course_tema_detail,0) = %4:d "
                                                "order by id_ctpi limit 1)"),
                                 values));
        // Runs after each update and inserts only if the update found nothing, which shows in
        // there being no row with this key at this position. Lesson 0 is stored as null, and the
        // comparisons use coalesce so that null and 0 match.
        dm.ExecuteSQL(xp::format(QStringLiteral("insert into complex_thematic_planning_items (id_ctp, event_tools_id, gid, mid, rid, oid, course_tema_detail, "
                                                "hours, hours_per_lesson, works, checked_work, \"order\", after_id_ctpsi) select %0:d, %1:d, %2:d, %5:s, "
                                                "%6:s, %3:d, nullif(%4:d, 0), %7:s, %8:d, %9:d, %10:d, %11:d, %12:s where not exists (select 1 from "
                                                "complex_thematic_planning_items where id_ctp = %0:d and event_tools_id = %1:d and gid = %2:d and "
                                                "oid = %3:d and coalesce(course_tema_detail,0) = %4:d and \"order\" = %11:d)"),
                                 values));
        // Only the first own row behind a stream row carries its key; the following ones are
        // placed by their order.
        after = QStringLiteral("null");
        ++position;
    }
    // What is still marked has no counterpart in the grid, so it was deleted there or given
    // another key. This must stay last, as the updates above draw on the marked rows.
    dm.ExecuteSQL(xp::format(QStringLiteral("delete from complex_thematic_planning_items where id_ctp = %d and \"order\" = -1"), {plan}));
}
