/*
 * Edits one stream plan: its title, status, anchor choices, lesson kinds, member groups, proposals
 * and files. For a new stream the main combo boxes form a cascade in which each choice refills the
 * lists after it; for a stored stream LoadData selects the saved values and locks them. Grid rows
 * hold shown texts beside hidden ids, and the save works from the ids. SaveData writes the record
 * first and the dependent tables after it in one transaction, and ApplyButtonClick then reloads
 * the form. The flags m_loading and GroupsChanged decide when combo handlers run and when the page
 * may be switched.
 */
#include "xpComplexThematicPlanningStreamEditFormUnit.h"

#include "xpWaitCursor.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "RecordSaveRollback.h"
#include "TableEventsCatalogue.h"
#include "ThematicPlanOpeners.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpComplexThematicPlanningStreamLookFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString StreamGroup = QStringLiteral("Справочники");
const QString StreamSection = QStringLiteral("Комплексный тем.план (КТП) потоков");
// This section is read at two levels. "Полный" lifts the discipline filter in CoursesRestriction,
// and "Чтение" together with full rights on the plain section makes SetAccess test whether the
// stream touches the user's own disciplines.
const QString StreamAdminSection = QStringLiteral("Комплексный тем.план (КТП) потоков. Администратор");
// The programme link rule of stream plans.
const QString StreamProgrammeLink = QStringLiteral(
    "( cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and cd.id_curr_detail=any(cc.id_curr_details) )");

// The static inside the function is built on first use, so a dialog can be registered from another
// unit's start-up code whatever the order of initialisation. There is one slot for the whole
// program, and a later SetProposalDialog replaces the earlier entry.
TProposalDialog &proposalDialogSlot()
{
    static TProposalDialog dialog;
    return dialog;
}


// The grid must already have a band, since the column is created in band 0; streamGrid adds it.
// Invisible columns carry ids and flags for the row and still accept setValue and getValue like
// the shown ones.
TcxTreeListColumn *streamColumn(TcxTreeList *Grid, const char *Name, const QString &Caption, bool Visible,
                                bool Combo = false)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Grid->Bands().GetItem(0));
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->DataBinding()->setValueType(QStringLiteral("String"));
    c->setVisible(Visible);
    c->setWidth(Visible ? 160 : 40);
    if (Combo) {
        // The choices are edited in the cell; the grid's OnEditing says on which rows.
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
        c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    } else {
        // Columns without a choice list get an empty option set, so their cells are not opened for
        // editing even where the grid as a whole allows it.
        c->setOptions(TcxTreeDataOptions{});
    }
    return c;
}

// Adds the one untitled band that streamColumn relies on, so this call has to come before the
// first column.
TcxTreeList *streamGrid(QWidget *Parent, const char *Name)
{
    auto *g = new TcxTreeList(Parent);
    g->setObjectName(QString::fromLatin1(Name));
    TcxTreeListBand *b = g->Bands().Add();
    b->Caption()->setText(QString());
    return g;
}

} // namespace

// Passing an empty function clears the slot, after which RunProposalDialog takes its branch for an
// unregistered dialog.
void SetProposalDialog(TProposalDialog Dialog)
{
    proposalDialogSlot() = std::move(Dialog);
}

// Runs the registered dialog on a separate data record and copies the fields back after the dialog
// has returned true. On false the arguments of the caller keep their values, so a cancelled dialog
// needs no undo.
bool RunProposalDialog(const QString &Caption, qint32 Cathedra, QString &Text, qint32 &Author, QString &AuthorName,
                       QDateTime &Date, bool ReadOnly)
{
    // Without a registered dialog the shell, if there is one, is told that the curricula module is
    // missing. The caller sees false, the same result as for a cancelled dialog.
    if (!proposalDialogSlot()) {
        if (xp::TModuleShell *shell = xp::moduleShell())
            shell->ModuleMissing(QStringLiteral("curricula"));
        return false;
    }
    TProposalData d{Text, Author, AuthorName, Date, ReadOnly};
    if (!proposalDialogSlot()(Caption, Cathedra, d))
        return false;
    Text = d.Text;
    Author = d.Author;
    AuthorName = d.AuthorName;
    Date = d.Date;
    return true;
}

// The widgets are built before FinishCreate completes the creation that TDeferredCreate held back,
// so code run from there finds the controls and the overrides of this class in place.
TxpComplexThematicPlanningStreamEditForm::TxpComplexThematicPlanningStreamEditForm(QObject *Owner)
    : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpComplexThematicPlanningStreamEditForm::~TxpComplexThematicPlanningStreamEditForm() = default;

// Builds the pages and the bottom buttons first and connects the handlers last, when the controls
// they refer to exist. Nothing is read from the database here; NewData or LoadData fills the form
// afterwards.
void TxpComplexThematicPlanningStreamEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpComplexThematicPlanningStreamEditForm"));
    setWindowTitle(QStringLiteral("План учебной программы потока"));
    Table->SetTableName(QStringLiteral("complex_thematic_planning_stream"));
    Table->KeyField = QStringLiteral("id_ctps");
    resize(1100, 760);

    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    Pages = new QTabWidget(ClientPanel);
    Pages->setObjectName(QStringLiteral("Pages"));
    client->addWidget(Pages);

    // --- "Главная"
    TabMain = new QWidget(Pages);
    TabMain->setObjectName(QStringLiteral("TabMain"));
    Pages->addTab(TabMain, QStringLiteral("Главная"));
    auto *main = new QVBoxLayout(TabMain);
    auto *form = new QFormLayout();
    main->addLayout(form);
    MainTitle = new QLineEdit(TabMain);
    MainTitle->setObjectName(QStringLiteral("MainTitle"));
    form->addRow(QStringLiteral("Название потока"), MainTitle);
    auto combo = [&](TcxComboBox *&box, const char *name, const QString &caption) {
        box = new TcxComboBox(TabMain);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(false);
        form->addRow(caption, box);
    };
    combo(MainSchoolYear, "MainSchoolYear", QStringLiteral("Учебный год"));
    combo(MainTerm, "MainTerm", QStringLiteral("Учебный период"));
    combo(MainCurriculum, "MainCurriculum", QStringLiteral("Учебный план"));
    combo(MainCourse, "MainCourse", QStringLiteral("Дисциплина"));
    combo(MainCurrCourse, "MainCurrCourse", QStringLiteral("Учебная программа"));
    combo(MainEducationYear, "MainEducationYear", QStringLiteral("Курс"));
    combo(MainEducationTerm, "MainEducationTerm", QStringLiteral("Семестр"));
    combo(MainWorkPlan, "MainWorkPlan", QStringLiteral("Тематический план"));
    combo(cbStatus, "cbStatus", QStringLiteral("Статус"));
    // The position in this list is the stored status: SaveData writes the index and LoadData reads
    // it back, so 0 is "Проект", 1 "Утвержден" and 2 "Архивный". Inserting or reordering entries
    // would change the meaning of saved records.
    cbStatus->addItems({QStringLiteral("Проект"), QStringLiteral("Утвержден"), QStringLiteral("Архивный")});
    // The anchor boxes start locked. NewData opens the school year and selectLoneRow opens a
    // dependent box once it offers more than one row, while LoadData locks them again for a stored
    // stream. The status box is left out because it stays editable after the first save.
    for (TcxComboBox *c : {MainSchoolYear, MainTerm, MainCurriculum, MainCourse, MainCurrCourse, MainEducationYear,
                           MainEducationTerm, MainWorkPlan})
        c->setEnabled(false);

    auto *kinds = new QGroupBox(QStringLiteral("Виды занятий в потоке"), TabMain);
    auto *kindsLayout = new QVBoxLayout(kinds);
    GridMainStreamEventTypes = streamGrid(kinds, "GridMainStreamEventTypes");
    ColMainStreamEventTypesEventTypeId = streamColumn(GridMainStreamEventTypes, "ColMainStreamEventTypesEventTypeId", QString(), false);
    ColMainStreamEventTypesEventType = streamColumn(GridMainStreamEventTypes, "ColMainStreamEventTypesEventType", QStringLiteral("Вид занятия"), true);
    ColMainStreamEventTypesGroupingType =
        streamColumn(GridMainStreamEventTypes, "ColMainStreamEventTypesGroupingType", QStringLiteral("Вид группировки"), true);
    // MainAddGroupingTypeButtonClick fills this hidden column with the hours of a newly chosen
    // kind. LoadStreamKinds leaves it empty for stored kinds.
    ColMainStreamEventHours = streamColumn(GridMainStreamEventTypes, "ColMainStreamEventHours", QString(), false);
    GridMainStreamEventTypes->ApplyBands(0);
    kindsLayout->addWidget(GridMainStreamEventTypes);
    auto *kindButtons = new QHBoxLayout();
    MainAddGroupingTypeButton = tp::glowButton(kinds, kindButtons, "MainAddGroupingTypeButton", QString());
    MainAddGroupingTypeButton->setToolTip(QStringLiteral("Добавить новый элемент"));
    MainAddGroupingTypeButton->setText(QStringLiteral("+"));
    MainDeleteGroupingTypeButton = tp::glowButton(kinds, kindButtons, "MainDeleteGroupingTypeButton", QString());
    MainDeleteGroupingTypeButton->setToolTip(QStringLiteral("Удалить"));
    MainDeleteGroupingTypeButton->setText(QStringLiteral("-"));
    kindButtons->addStretch(1);
    kindsLayout->addLayout(kindButtons);
    main->addWidget(kinds);

    TabGroups = new QGroupBox(QStringLiteral("Учебные группы"), TabMain);
    TabGroups->setObjectName(QStringLiteral("TabGroups"));
    auto *groupsLayout = new QVBoxLayout(TabGroups);
    GridGroups = streamGrid(TabGroups, "GridGroups");
    // Most shown columns of this grid have a hidden partner with the key: group, curriculum,
    // discipline, programme and thematic plan. Both cells of a pair must change together, because
    // the text is what the user sees and the id is what SaveGroups stores. ColGroupsIsMain and
    // ColGroupIsNew are flags that GridGroupsEditing reads.
    ColGroupsGroupId = streamColumn(GridGroups, "ColGroupsGroupId", QString(), false);
    ColGroupsGroup = streamColumn(GridGroups, "ColGroupsGroup", QStringLiteral("Группа"), true);
    ColGroupsCurriculumId = streamColumn(GridGroups, "ColGroupsCurriculumId", QString(), false);
    ColGroupsCurriculum = streamColumn(GridGroups, "ColGroupsCurriculum", QStringLiteral("Учебный план"), true);
    ColGroupsCourseId = streamColumn(GridGroups, "ColGroupsCourseId", QString(), false);
    ColGroupsCourse = streamColumn(GridGroups, "ColGroupsCourse", QStringLiteral("Дисциплина"), true, true);
    ColGroupsCurriculumCourseId = streamColumn(GridGroups, "ColGroupsCurriculumCourseId", QString(), false);
    ColGroupsCurriculumCourse = streamColumn(GridGroups, "ColGroupsCurriculumCourse", QStringLiteral("Учебная программа"), true, true);
    ColGroupsIsMain = streamColumn(GridGroups, "ColGroupsIsMain", QString(), false);
    ColThemesID = streamColumn(GridGroups, "ColThemesID", QString(), false);
    ColThemes = streamColumn(GridGroups, "ColThemes", QStringLiteral("Тематический план"), true, true);
    ColGroupIsNew = streamColumn(GridGroups, "ColGroupIsNew", QString(), false);
    // Editing is opened for the grid here, but a cell opens just when its column was created with
    // a choice list and GridGroupsEditing allows the focused row.
    GridGroups->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    GridGroups->ApplyBands(0);
    groupsLayout->addWidget(GridGroups);
    auto *groupBar = new QHBoxLayout();
    groupBar->addWidget(new QLabel(QStringLiteral("Факультет"), TabGroups));
    MainFaculty = new TcxComboBox(TabGroups);
    MainFaculty->setObjectName(QStringLiteral("MainFaculty"));
    MainFaculty->setEditable(false);
    groupBar->addWidget(MainFaculty);
    MainGroupsListShowAll = new QCheckBox(QStringLiteral("Обучающиеся по другим УП"), TabGroups);
    MainGroupsListShowAll->setObjectName(QStringLiteral("MainGroupsListShowAll"));
    groupBar->addWidget(MainGroupsListShowAll);
    groupBar->addStretch(1);
    AddGroup = tp::glowButton(TabGroups, groupBar, "AddGroup", QStringLiteral("Добавить группу"));
    RemoveGroup = tp::glowButton(TabGroups, groupBar, "RemoveGroup", QStringLiteral("Удалить группу"));
    groupsLayout->addLayout(groupBar);
    main->addWidget(TabGroups, 1);

    // --- "Схема изучения (СЛС)": the week to start from and the item buttons
    TabByThemes = new QWidget(Pages);
    TabByThemes->setObjectName(QStringLiteral("TabByThemes"));
    Pages->addTab(TabByThemes, QStringLiteral("Схема изучения (СЛС)"));
    buildSchemeUi();

    // --- "Предложения"
    tsProposal = new QWidget(Pages);
    tsProposal->setObjectName(QStringLiteral("tsProposal"));
    Pages->addTab(tsProposal, QStringLiteral("Предложения"));
    auto *notes = new QVBoxLayout(tsProposal);
    GridNotes = streamGrid(tsProposal, "GridNotes");
    ColNotesTableViewId = streamColumn(GridNotes, "ColNotesTableViewId", QString(), false);
    ColNotesTableViewMid = streamColumn(GridNotes, "ColNotesTableViewMid", QString(), false);
    ColNotesTableViewChanged = streamColumn(GridNotes, "ColNotesTableViewChanged", QString(), false);
    ColNotesTableViewTeacher = streamColumn(GridNotes, "ColNotesTableViewTeacher", QStringLiteral("ФИО"), true);
    ColNotesTableViewDate = streamColumn(GridNotes, "ColNotesTableViewDate", QStringLiteral("Дата"), true);
    ColNotesTableViewText = streamColumn(GridNotes, "ColNotesTableViewText", QStringLiteral("Текст"), true);
    GridNotes->ApplyBands(0);
    notes->addWidget(GridNotes, 1);
    Panel5 = new QWidget(tsProposal);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *noteBar = new QHBoxLayout(Panel5);
    NotesAddButton = tp::glowButton(Panel5, noteBar, "NotesAddButton", QStringLiteral("Добавить"));
    NotesEditButton = tp::glowButton(Panel5, noteBar, "NotesEditButton", QStringLiteral("Изменить"));
    NotesDeleteButton = tp::glowButton(Panel5, noteBar, "NotesDeleteButton", QStringLiteral("Удалить"));
    noteBar->addStretch(1);
    notes->addWidget(Panel5);

    // --- "Файлы"
    tsFiles = new QWidget(Pages);
    tsFiles->setObjectName(QStringLiteral("tsFiles"));
    Pages->addTab(tsFiles, QStringLiteral("Файлы"));
    auto *files = new QVBoxLayout(tsFiles);
    Files = new TxpFilesFrame(tsFiles);
    Files->setObjectName(QStringLiteral("Files"));
    files->addWidget(Files);
    // Proposals and files hang on the id of a stored stream, through id_ctps and the folder name.
    // Both pages therefore stay hidden until LoadData has a saved record to show.
    Pages->setTabVisible(Pages->indexOf(tsProposal), false);
    Pages->setTabVisible(Pages->indexOf(tsFiles), false);

    // --- bottom panel
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        // These two buttons are created just when the bottom panel has a box layout. That is why
        // the other methods test ApplyButton and UnifyPlans for null before using them.
        ApplyButton = new TAdvGlowButton(BottomPanel);
        ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
        ApplyButton->setCaption(QStringLiteral("Сохранить и продолжить"));
        SetSaveAndContinueButton(ApplyButton);
        UnifyPlans = new TAdvGlowButton(BottomPanel);
        UnifyPlans->setObjectName(QStringLiteral("UnifyPlans"));
        UnifyPlans->setCaption(QStringLiteral("Объединить КТП"));
        UnifyPlans->hide();
        UnifyPlans->setEnabled(false);
        bottom->insertWidget(0, UnifyPlans);
        // The position of SaveButton is looked up after UnifyPlans went in at the front, so the
        // shift is counted. With SaveButton first in the layout it moves to index 1, ApplyButton
        // is inserted at 1, and SaveButton ends at 2, directly behind it.
        bottom->insertWidget(bottom->indexOf(SaveButton), ApplyButton);
    }

    // --- handlers
    auto click = [this](QAbstractButton *b, const char *label, void (TxpComplexThematicPlanningStreamEditForm::*handler)()) {
        // The label and the member pointer are captured by value, because the connection outlives
        // this method. Guard receives the label as the name of the event.
        connect(b, &QAbstractButton::clicked, this,
                [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    click(MainAddGroupingTypeButton, "MainAddGroupingTypeButtonClick", &TxpComplexThematicPlanningStreamEditForm::MainAddGroupingTypeButtonClick);
    click(MainDeleteGroupingTypeButton, "MainDeleteGroupingTypeButtonClick",
          &TxpComplexThematicPlanningStreamEditForm::MainDeleteGroupingTypeButtonClick);
    click(AddGroup, "AddGroupClick", &TxpComplexThematicPlanningStreamEditForm::AddGroupClick);
    click(RemoveGroup, "RemoveGroupClick", &TxpComplexThematicPlanningStreamEditForm::RemoveGroupClick);
    // The check box is wired to clicked and not to a toggle signal. Qt does not emit clicked for
    // setChecked, so the reset in LoadData does not run the handler.
    click(MainGroupsListShowAll, "MainGroupsListShowAllClick", &TxpComplexThematicPlanningStreamEditForm::MainGroupsListShowAllClick);
    click(NotesAddButton, "NotesAddButtonClick", &TxpComplexThematicPlanningStreamEditForm::NotesAddButtonClick);
    click(NotesEditButton, "NotesEditButtonClick", &TxpComplexThematicPlanningStreamEditForm::NotesEditButtonClick);
    click(NotesDeleteButton, "NotesDeleteButtonClick", &TxpComplexThematicPlanningStreamEditForm::NotesDeleteButtonClick);
    if (ApplyButton)
        click(ApplyButton, "ApplyButtonClick", &TxpComplexThematicPlanningStreamEditForm::ApplyButtonClick);
    if (UnifyPlans)
        click(UnifyPlans, "UnifyPlansClick", &TxpComplexThematicPlanningStreamEditForm::UnifyPlansClick);
    const std::pair<TcxComboBox *, void (TxpComplexThematicPlanningStreamEditForm::*)()> changes[] = {
        {MainSchoolYear, &TxpComplexThematicPlanningStreamEditForm::MainSchoolYearPropertiesChange},
        {MainTerm, &TxpComplexThematicPlanningStreamEditForm::MainTermPropertiesChange},
        {MainCurriculum, &TxpComplexThematicPlanningStreamEditForm::MainCurriculumPropertiesChange},
        {MainCourse, &TxpComplexThematicPlanningStreamEditForm::MainCoursePropertiesChange},
        {MainEducationYear, &TxpComplexThematicPlanningStreamEditForm::MainEducationYearPropertiesChange},
        {MainEducationTerm, &TxpComplexThematicPlanningStreamEditForm::MainEducationTermPropertiesChange},
        {MainCurrCourse, &TxpComplexThematicPlanningStreamEditForm::MainCurrCoursePropertiesChange},
        {MainWorkPlan, &TxpComplexThematicPlanningStreamEditForm::MainWorkPlancxComboBoxPropertiesChange},
    };
    for (const auto &c : changes) {
        TcxComboBox *box = c.first;
        auto handler = c.second;
        // Programmatic changes must not start the cascade: the handler runs just when no load is
        // in progress and the box does not report its events as locked. The box and the handler
        // are copied into locals first, since the loop variable is a reference that ends with the
        // loop.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, handler] {
            if (!m_loading && !box->EventsLocked())
                Guard(box->objectName() + QStringLiteral("PropertiesChange"), [this, handler] { (this->*handler)(); });
        });
    }
    // The title is no field of the record until the save writes it.
    connect(MainTitle, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    // Qt sends currentChanged after the switch has happened, so a refused change has to be undone
    // by going back to m_lastPage. Signals are blocked for that step, otherwise it would enter
    // this handler again. The early return keeps m_lastPage at the page that is still showing.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int Index) {
        bool allow = true;
        PagesChanging(allow);
        if (!allow) {
            const QSignalBlocker quiet(Pages);
            Pages->setCurrentIndex(m_lastPage);
            return;
        }
        m_lastPage = Index;
    });
    GridGroups->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        Guard(QStringLiteral("GridGroupsEditing"), [&] { GridGroupsEditing(Column, Allow); });
    });
    GridGroups->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("GridGroupsEdited"), [&] { GridGroupsEdited(Column); });
    });
    // A choice list belongs to the column and not to a row, so it has to be refilled for the
    // focused row whenever a popup opens. Without that the user could pick a discipline, programme
    // or plan that fits the row visited before.
    ColGroupsCourse->Properties()->setOnInitPopup([this](QObject *) { FillGroupCourseItems(GridGroups->GetFocusedNode()); });
    ColGroupsCurriculumCourse->Properties()->setOnInitPopup([this](QObject *) { FillGroupProgrammeItems(GridGroups->GetFocusedNode()); });
    ColThemes->Properties()->setOnInitPopup([this](QObject *) { FillGroupPlanItems(GridGroups->GetFocusedNode()); });
    ColGroupsCourse->setOnClick([this](TcxTreeListColumn *, TcxTreeListNode *Node) { FillGroupCourseItems(Node); });
    ColThemes->setOnClick([this](TcxTreeListColumn *, TcxTreeListNode *Node) { FillGroupPlanItems(Node); });
    // The choice changes the shown text; GroupCellChosen then brings the hidden id into line. The
    // dependent cells are cleared later, in GridGroupsEdited.
    ColGroupsCourse->Properties()->setOnEditValueChanged([this](QObject *) { GroupCellChosen(ColGroupsCourse, ColGroupsCourseId); });
    ColGroupsCurriculumCourse->Properties()->setOnEditValueChanged(
        [this](QObject *) { GroupCellChosen(ColGroupsCurriculumCourse, ColGroupsCurriculumCourseId); });
    ColThemes->Properties()->setOnEditValueChanged([this](QObject *) { GroupCellChosen(ColThemes, ColThemesID); });
    GridNotes->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) { UpdateNoteButtons(); });
}

// --- rights and keys

QString TxpComplexThematicPlanningStreamEditForm::GetAccessGroup() const
{
    return StreamGroup;
}

QString TxpComplexThematicPlanningStreamEditForm::GetAccessSection() const
{
    return StreamSection;
}

// A stream that is not saved yet has id 0. Code that writes rows with this id must therefore run
// after the record itself has been stored, as SaveData does.
qint32 TxpComplexThematicPlanningStreamEditForm::StreamId() const
{
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

// The folder is relative and ends with a separator: stream 42 gives ctps\42\.
QString TxpComplexThematicPlanningStreamEditForm::FilesFolder(qint32 Stream)
{
    return xp::format(QStringLiteral("ctps\\%d\\"), {Stream});
}

// Falls back to 0 when nothing is selected. The optional parameters of the Fill methods read 0 as
// "no restriction", whereas for their parent keys it is an ordinary value to compare with.
qint32 TxpComplexThematicPlanningStreamEditForm::key(const TcxComboBox *Combo) const
{
    return qint32(GetSelectedKey(Combo, 0));
}

// Can just take rights away, on top of what the base class decided. New records and forms that are
// already read-only leave at once. For the others the discipline test runs when the user has full
// rights on streams but reading rights in the administrator section.
void TxpComplexThematicPlanningStreamEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    if (IsNewRecord() || ReadOnly)
        return;
    if (GetAccess(StreamGroup, StreamSection) != QStringLiteral("Полный")
        || GetAccess(StreamGroup, StreamAdminSection) != QStringLiteral("Чтение"))
        return;
    QVariant own;
    // Asks whether at least one member group follows a programme of a discipline in the user's
    // cathedra. The main detail id is put in front of the detail array, and PostgreSQL gives a
    // one-element array when that array is null, so programmes with a single detail are found too.
    // The default 0 means "not own".
    dataModule().GetValueFromSQLDef(
        own,
        xp::format(QStringLiteral(
                       "SELECT 1 WHERE EXISTS ( select 1 from complex_thematic_planning_stream_groups sg "
                       "join curriculum_course cc on cc.id_curriculum_course = sg.id_curriculum_course "
                       "join curriculum_detail cd on cd.id_curr_detail = ANY (cc.id_curr_detail || cc.id_curr_details) "
                       "where sg.id_ctps = %0:d and cd.cid in (%1:s))"),
                   {StreamId(), GetUserCathedraCoursesFilter()}),
        0);
    if (VarToIntDef(own, 0) == 1)
        return;
    ReadOnly = true;
    // An open edit or insert is cancelled before the table is locked, so no half-made change of
    // the record is left behind. GridGroups needs no call of its own here, because
    // GridGroupsEditing reads ReadOnly for each attempt to edit.
    if (Table->Active() && Table->State() != dsBrowse)
        Table->Cancel();
    Table->ReadOnly = true;
    AddGroup->setEnabled(false);
    RemoveGroup->setEnabled(false);
    EnableSchemeButtons();
    Panel5->setEnabled(false);
    Files->SetReadOnly(true);
}

void TxpComplexThematicPlanningStreamEditForm::FormShow()
{
    TxpEditForm::FormShow();
    {
        // The form opens on the main page. Signals are blocked so that the page check cannot send
        // it back, and m_lastPage has to be set by hand because the handler that normally does so
        // stays silent.
        const QSignalBlocker quiet(Pages);
        Pages->setCurrentWidget(TabMain);
        m_lastPage = Pages->currentIndex();
    }
    MainTitle->setFocus();
    if (ApplyButton) {
        // Copies the state of SaveButton, so it has to run after the base FormShow above. Both
        // buttons then offer saving under the same conditions.
        ApplyButton->setEnabled(SaveButton->isEnabled());
        ApplyButton->setVisible(SaveButton->isVisible());
    }
    UpdateUnifyButton();
}

// Merging is offered for a stored stream that may be written. The first successful save turns a
// new stream into such a one, so ApplyButtonClick calls this again.
void TxpComplexThematicPlanningStreamEditForm::UpdateUnifyButton()
{
    if (!UnifyPlans)
        return;
    const bool offered = !IsNewRecord() && !ReadOnly;
    UnifyPlans->setVisible(offered);
    UnifyPlans->setEnabled(offered);
}

// --- the main combos

QString TxpComplexThematicPlanningStreamEditForm::CoursesRestriction(const QString &Prefix)
{
    // For an administrator the result is an SQL line comment, which swallows the text up to the
    // next line break. Callers must therefore put a line break after the fragment, otherwise their
    // grouping or ordering would be commented out as well.
    if (GetAccess(StreamGroup, StreamAdminSection) == QStringLiteral("Полный"))
        return QStringLiteral("-- no courses filter for admin ");
    // The prefix has to end with an open bracket, as in "AND c.cid IN (", since the closing one is
    // added here.
    return Prefix + GetUserCathedraCoursesFilter() + QStringLiteral(")");
}

// Fills the lists without selecting the stored values. A new stream gets the year, faculty, course
// year and semester lists, and the rest come from the cascade. A stored stream gets unfiltered
// periods, curricula, programmes and plans, so that LoadData can find the saved keys in them.
void TxpComplexThematicPlanningStreamEditForm::FillCombos()
{
    TxpDataModule &dm = dataModule();
    auto fill = [&](TcxComboBox *Combo, const QString &Sql, bool All) {
        // The blocker lives for one fill, so replacing the rows of a box does not run its change
        // handler.
        const QSignalBlocker quiet(Combo);
        dm.FillComboFromSQL(Combo, Sql, All, false);
    };
    fill(MainSchoolYear, QStringLiteral("select xp_key, name from school_year where main is null order by begdate"), false);
    fill(MainFaculty,
         QStringLiteral("select idfaculty, coalesce(nullif(\"ShortName\", ''), faculty) from vw_faculty order by \"ShortName\""),
         true);
    {
        const QSignalBlocker quiet(MainFaculty);
        MainFaculty->setCurrentIndex(0);
    }
    fill(MainEducationYear, QStringLiteral("select eyid, name from educationyears order by number"), false);
    fill(MainEducationTerm, QStringLiteral("select tlid, name from termslist order by number"), false);
    if (IsNewRecord())
        return;
    fill(MainTerm, QStringLiteral("select trmid,title from terms"), false);
    fill(MainCurriculum, QStringLiteral("select idcurriculum, cname from curriculum"), false);
    fill(MainCurrCourse, QStringLiteral("select cc.id_curriculum_course, cc.title from curriculum_course cc order by cc.title"), false);
    fill(MainWorkPlan, QStringLiteral("select id,name from course_tema_plan order by name"), false);
    fill(MainCourse,
         QStringLiteral("SELECT crs.cid, concat_ws(' ',crs.course_index, crs.title) as title FROM courses crs \r\nWHERE 1 = 1 \r\n")
             + CoursesRestriction(QStringLiteral("AND crs.cid IN (")) + QStringLiteral("\r\n") + QStringLiteral("ORDER BY 2 "),
         false);
}

// Fills one box of the cascade and moves on to the next. One row is selected and the box is
// locked, since there is nothing to choose; with several rows nothing is selected and the box is
// opened unless the form is read-only; with no rows it stays empty and locked. Signals are off
// during the fill and the handler is called directly afterwards. A signal would be missing when
// the index stays at -1, and the lists further down would keep rows of the previous choice.
void TxpComplexThematicPlanningStreamEditForm::selectLoneRow(TcxComboBox *Combo, const QString &Sql)
{
    {
        const QSignalBlocker quiet(Combo);
        Combo->clear();
        dataModule().SetComboItemsFromSQL(Combo, Sql, false, false);
        Combo->setCurrentIndex(Combo->count() == 1 ? 0 : -1);
        Combo->setEnabled(Combo->count() > 1 && !ReadOnly);
    }
    // The next lists follow the choice, or empty out without one.
    if (Combo == MainTerm)
        MainTermPropertiesChange();
    else if (Combo == MainCurriculum)
        MainCurriculumPropertiesChange();
    else if (Combo == MainCourse)
        MainCoursePropertiesChange();
    else if (Combo == MainEducationYear)
        MainEducationYearPropertiesChange();
    else if (Combo == MainEducationTerm)
        MainEducationTermPropertiesChange();
    else if (Combo == MainCurrCourse)
        MainCurrCoursePropertiesChange();
    else if (Combo == MainWorkPlan)
        MainWorkPlancxComboBoxPropertiesChange();
}

// Like the other Fill methods it does nothing for a stored stream, whose anchors are fixed. Term 0
// lists the periods of the year, while another value narrows the list to that one period.
void TxpComplexThematicPlanningStreamEditForm::FillTerms(qint32 Year, qint32 Term)
{
    if (!IsNewRecord())
        return;
    selectLoneRow(MainTerm, xp::format(QStringLiteral("select trmid,title from terms where year=%0:d and (trmid=%1:d or %1:d=0) "
                                                      "order by to_date(term_begin,'dd.mm.yyyy') "),
                                       {Year, Term}));
}

void TxpComplexThematicPlanningStreamEditForm::FillCurricula(qint32 Year, qint32 Curriculum)
{
    if (!IsNewRecord())
        return;
    // A curriculum qualifies when one of its study years began no later than the chosen school
    // year and less than six years before it. A start four years earlier gives 4 and passes, six
    // years earlier gives 6 and fails, and one year later gives -1 and fails. It must also have a
    // linked programme. StreamProgrammeLink is inserted as text and expects the aliases cd and cc
    // in the query around it.
    selectLoneRow(
        MainCurriculum,
        xp::format(QStringLiteral(
                       "select c.idcurriculum, c.cname from curriculum c "
                       "join qualif_demands qd on qd.q_demand_id = c.q_demand_id "
                       "where (c.idcurriculum=%1:d or %1:d=0) "
                       "and exists (select 1 from studyyears2curriculum s2c join studyyears sy on sy.syid = s2c.syid "
                       "join school_year y on y.xp_key = sy.school_year join school_year y2 on y2.xp_key = %0:d "
                       "where s2c.idcurriculum = c.idcurriculum and extract(year from age(y2.begdate,y.begdate)) between 0 and 5) "
                       "and exists (select 1 from curriculum_detail cd join curriculum_course cc on %2:s "
                       "where cd.idcurriculum = c.idcurriculum) "
                       "order by c.cname"),
                   {Year, Curriculum, StreamProgrammeLink}));
}

void TxpComplexThematicPlanningStreamEditForm::FillCourses(qint32 Curriculum, qint32, qint32 Course)
{
    if (!IsNewRecord())
        return;
    // The arguments are addressed by number: the 0 fills place 1, which the text does not use, so
    // that the discipline stays at place 2. The line break after CoursesRestriction ends the
    // comment it returns for administrators. The grouping removes repeats from several details or
    // programmes of one discipline.
    selectLoneRow(MainCourse,
                  xp::format(QStringLiteral("select c.cid,concat_ws(' ',c.title,c.course_index) from courses c  join curriculum_detail cd "
                                            "on cd.cid=c.cid   join curriculum_course cc on ( cd.id_curr_detail=cc.id_curr_detail or "
                                            "cc.id_curr_details is not null and cd.id_curr_detail=any(cc.id_curr_details) ) where  "
                                            "cd.idcurriculum=%0:d and (c.cid=%2:d or %2:d=0) \r\n"),
                             {Curriculum, 0, Course})
                      + CoursesRestriction(QStringLiteral("AND c.cid IN (")) + QStringLiteral("\r\n")
                      + QStringLiteral("group by c.cid,c.title,c.course_index ") + QStringLiteral("order by c.title,c.course_index "));
}

// Offers a course year when the curriculum has a matching study_by_terms row with time above 0 in
// one of its semesters, and a programme is linked to the same detail. Years that fail one of these
// tests could not lead to a valid semester and programme.
void TxpComplexThematicPlanningStreamEditForm::FillEducationYears(qint32 Curriculum, qint32 Course, qint32 EducationYear)
{
    if (!IsNewRecord())
        return;
    selectLoneRow(MainEducationYear,
                  xp::format(QStringLiteral(
                                 "select ey.eyid, ey.name from educationyears ey where (ey.eyid=%2:d or %2:d=0) "
                                 "and exists (select 1 from study_by_terms sbt join curriculum_detail cd on cd.id_curr_detail = sbt.id_curr_detail "
                                 "join termslist tl on tl.tlid = sbt.tlid where cd.idcurriculum = %0:d and cd.cid = %1:d "
                                 "and sbt.trim_time > 0 and sbt.tt_type = 't' and sbt.cathedra is null and tl.eyid = ey.eyid "
                                 "and exists (select 1 from curriculum_course cc where %3:s)) "
                                 "order by ey.number"),
                             {Curriculum, Course, EducationYear, StreamProgrammeLink}));
}

// Picks the semester that fits both the course year and the period. For course year 2 and a period
// before which one period of the same year has ended, the wanted number is (2 - 1) * 2 + 1 + 1 =
// 4. Term 0 switches this comparison off. Semester numbers that are not plain digits become null
// instead of breaking the cast, so they do not match a chosen period.
void TxpComplexThematicPlanningStreamEditForm::FillEducationTerms(qint32 Curriculum, qint32 Course, qint32 EducationYear,
                                                                  qint32 Term, qint32 Semester)
{
    if (!IsNewRecord())
        return;
    // The semester of a period: the course year's first semester number
    // plus the periods of the year that ended before it began.
    selectLoneRow(
        MainEducationTerm,
        xp::format(QStringLiteral(
                       "select tl.tlid, tl.name from termslist tl where tl.eyid = %2:d and (tl.tlid=%4:d or %4:d=0) "
                       "and exists (select 1 from study_by_terms sbt join curriculum_detail cd on cd.id_curr_detail = sbt.id_curr_detail "
                       "where sbt.tlid = tl.tlid and cd.idcurriculum = %0:d and cd.cid = %1:d and sbt.trim_time > 0 and sbt.tt_type = 't' "
                       "and sbt.cathedra is null and exists (select 1 from curriculum_course cc where %5:s)) "
                       "and (%3:d = 0 or (case when tl.\"number\" ~ '^[0-9]+$' then tl.\"number\"::integer end) = "
                       "(select (ey.number - 1) * 2 + (select count(*) from terms t2 where t2.year = t.year "
                       "and to_date(t2.term_end,'dd.mm.yyyy') <= to_date(t.term_begin,'dd.mm.yyyy')) + 1 "
                       "from terms t, educationyears ey where t.trmid = %3:d and ey.eyid = %2:d)) "
                       "order by (case when tl.\"number\" ~ '^[0-9]+$' then tl.\"number\"::integer end), tl.tlid"),
                   {Curriculum, Course, EducationYear, Term, Semester, StreamProgrammeLink}));
}

// Lists the programmes tied to the chosen discipline inside the chosen curriculum, either by their
// main detail or through the detail array. Filling the box also refreshes StreamProgrammeId,
// because selectLoneRow calls MainCurrCoursePropertiesChange.
void TxpComplexThematicPlanningStreamEditForm::FillProgrammes(qint32 Curriculum, qint32 Course, qint32 Programme)
{
    if (!IsNewRecord())
        return;
    selectLoneRow(MainCurrCourse,
                  xp::format(QStringLiteral("select cc.id_curriculum_course,cc.title from curriculum_course cc  join curriculum_detail "
                                            "cd on ( cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and "
                                            "cd.id_curr_detail=any(cc.id_curr_details) ) where cd.idCurriculum=%0:d and cd.cid=%1:d "
                                            "and (cc.id_curriculum_course=%2:d or %2:d=0) order by cc.title "),
                             {Curriculum, Course, Programme}));
}

// The thematic plan is the end of the cascade. ValidateData does not ask for one, so an empty list
// here does not prevent the stream from being saved.
void TxpComplexThematicPlanningStreamEditForm::FillPlans(qint32 Course, qint32 Programme, qint32 Plan)
{
    if (!IsNewRecord())
        return;
    selectLoneRow(MainWorkPlan, xp::format(QStringLiteral("select id,name from course_tema_plan p where p.cid=%0:d and "
                                                          "p.id_curriculum_course=%1:d and (p.id=%2:d or %2:d=0) order by p.name "),
                                           {Course, Programme, Plan}));
}

void TxpComplexThematicPlanningStreamEditForm::MainSchoolYearPropertiesChange()
{
    if (!IsNewRecord())
        return;
    // The periods are filled first, which builds the semester list from the curriculum still
    // selected. FillCurricula then runs the cascade through discipline and course year and ends by
    // building the semesters again, so the list that remains fits the new year.
    FillTerms(key(MainSchoolYear), 0);
    FillCurricula(key(MainSchoolYear), 0);
    MarkChanged();
}

void TxpComplexThematicPlanningStreamEditForm::MainTermPropertiesChange()
{
    if (!IsNewRecord())
        return;
    MarkChanged();
    // Just the semesters depend on the period, as the wanted semester number is counted from it;
    // curriculum, discipline and programme keep their selection.
    FillEducationTerms(key(MainCurriculum), key(MainCourse), key(MainEducationYear), key(MainTerm), 0);
}

void TxpComplexThematicPlanningStreamEditForm::MainCurriculumPropertiesChange()
{
    if (IsNewRecord())
        FillCourses(key(MainCurriculum), 0, 0);
}

void TxpComplexThematicPlanningStreamEditForm::MainCoursePropertiesChange()
{
    if (!IsNewRecord())
        return;
    // Two branches start at the discipline: course years lead on to semesters, and programmes lead
    // on to thematic plans. With no discipline selected both run with key 0, which empties lists
    // left from the previous choice.
    FillEducationYears(key(MainCurriculum), key(MainCourse), 0);
    FillProgrammes(key(MainCurriculum), key(MainCourse), 0);
}

void TxpComplexThematicPlanningStreamEditForm::MainEducationYearPropertiesChange()
{
    if (IsNewRecord())
        FillEducationTerms(key(MainCurriculum), key(MainCourse), key(MainEducationYear), key(MainTerm), 0);
}

void TxpComplexThematicPlanningStreamEditForm::MainEducationTermPropertiesChange()
{
    if (IsNewRecord())
        MarkChanged();
}

// Keeps the programme id, its version and the list of lesson kinds in step with the box.
// AddGroupClick and the kinds dialog read these fields rather than the box, so they must be
// current before either is used.
void TxpComplexThematicPlanningStreamEditForm::MainCurrCoursePropertiesChange()
{
    StreamProgrammeId = key(MainCurrCourse);
    QVariant version;
    // The coalesce stands around a whole subquery, so one row comes back even for an unknown
    // programme, and the version is then 0.
    dataModule().GetValueFromSQL(
        version, xp::format(QStringLiteral("select coalesce((select version  from curriculum_course where id_curriculum_course=%d),0)"),
                            {StreamProgrammeId}));
    ProgrammeVersion = VarToIntDef(version, 0);
    fillItems(ColMainStreamEventTypesEventType,
              xp::format(QStringLiteral("select typeid, typename from vw_curriculum_education_programms_eventtools "
                                        "where id_curriculum_course = %d order by sorting"),
                         {StreamProgrammeId}));
    if (!IsNewRecord())
        return;
    FillPlans(key(MainCourse), StreamProgrammeId, 0);
    MarkChanged();
    // Member groups are chosen by the programme of the stream, so the group panel opens when a
    // programme is selected and closes again when the selection is lost.
    TabGroups->setEnabled(StreamProgrammeId > 0);
}

void TxpComplexThematicPlanningStreamEditForm::MainWorkPlancxComboBoxPropertiesChange()
{
    // AddGroupClick proposes this plan for the groups it adds; 0 stands for no selected plan.
    StreamPlanId = key(MainWorkPlan);
}

// --- new and saved streams

void TxpComplexThematicPlanningStreamEditForm::NewData()
{
    // The change handlers test this flag, so filling the boxes and clearing the year below do not
    // start the cascade on a half-prepared form.
    m_loading = true;
    TxpEditForm::NewData();
    cbStatus->setCurrentIndex(0);
    FillCombos();
    for (TcxComboBox *c : {MainTerm, MainCurriculum, MainCourse, MainEducationYear, MainEducationTerm, MainCurrCourse, MainWorkPlan})
        c->setEnabled(false);
    {
        const QSignalBlocker quiet(MainSchoolYear);
        MainSchoolYear->setCurrentIndex(-1);
    }
    MainSchoolYear->setEnabled(true);
    TabGroups->setEnabled(false);
    GridGroups->setEnabled(!ReadOnly);
    // Loading ends before the filters of the list are taken over, so that selecting a year can run
    // its change handler and fill the periods.
    m_loading = false;
    // The defaults come from the list form that opened this one. With another owner, or none, the
    // cast gives null and the user starts from an empty school year.
    if (auto *list = qobject_cast<TxpComplexThematicPlanningStreamLookForm *>(Owner())) {
        const qint32 year = qint32(GetSelectedKey(list->SchoolYear, 0));
        const qint32 curriculum = qint32(GetSelectedKey(list->Curriculum, 0));
        const qint32 course = qint32(GetSelectedKey(list->Course, 0));
        if (SelectComboByKey(MainSchoolYear, year) && curriculum > 0) {
            // With a fixed key the query gives at most one curriculum, which selectLoneRow then
            // selects and locks. The discipline filter is applied afterwards, because the
            // curriculum cascade has just refilled that list without it; discipline 0 leaves the
            // full choice.
            FillCurricula(year, curriculum);
            FillCourses(curriculum, 0, course);
        }
    }
    EnableKindsEditing(!ReadOnly);
    // The study scheme belongs to a stored stream, so its page opens after the first save, when
    // LoadData enables it.
    Pages->setTabEnabled(Pages->indexOf(TabByThemes), false);
    // Taking over the filters may have marked the form through the handlers, so the flag is
    // cleared at the end. A new form that the user has not touched then counts as unchanged.
    Modified = false;
}

// Shows a stored key without running the cascade. If the list does not contain the key, the box is
// left blank instead of showing a row that does not belong to the stream.
void TxpComplexThematicPlanningStreamEditForm::setAnchor(TcxComboBox *Combo, qint32 Key)
{
    const QSignalBlocker quiet(Combo);
    if (!SelectComboByKey(Combo, Key))
        Combo->setCurrentIndex(-1);
}

void TxpComplexThematicPlanningStreamEditForm::LoadData()
{
    // The flag silences the combo handlers for the whole load, and BeginUpdate is paired with the
    // EndUpdate near the end. The steps depend on their order: the lists are filled before keys
    // are selected in them, and the programme is found before the curriculum and discipline
    // derived from it.
    m_loading = true;
    BeginUpdate();
    TxpEditForm::LoadData();
    const qint32 stream = StreamId();
    // A missing field and a null both give an empty variant, which VarToIntDef then turns into the
    // default of the place that asked.
    auto field = [this](const char *Name) {
        TField *f = Table->FindField(QString::fromLatin1(Name));
        return f && !f->IsNull() ? f->AsVariant() : QVariant();
    };
    MainTitle->setText(field("title").toString());
    // 2
    const int status = VarToIntDef(field("status"), 0);
    // A status outside the three list entries is shown as the first one, for example 7 as 0, so
    // the box does not stay blank.
    cbStatus->setCurrentIndex(status >= 0 && status <= 2 ? status : 0);
    FillCombos();
    EnableSchemeButtons();
    // 3: the weeks of the period
    {
        const QSignalBlocker quiet(StartWeek);
        StartWeek->clear();
        // Weeks are numbered from 0 in the order of their start date, so the third week of the
        // period has key 2. That number, and not a week id, is what start_from_week holds, and it
        // has a meaning just within the period of the stream.
        dataModule().SetComboItemsFromSQL(
            StartWeek,
            xp::format(QStringLiteral("select  row_number() over (order by w.wstart_date) - 1 as week_num,  concat_ws(' - ', "
                                      "to_char(w.wstart_date,'dd.mm'),to_char(w.wend_date,'dd.mm')) as week_name from qdm_weeks w  "
                                      "join term_weeks tw on tw.week_id=w.week_id where tw.trmid=%d order by w.wstart_date"),
                       {VarToIntDef(field("id_term"), 0)}),
            false, false);
        if (!SelectComboByKey(StartWeek, VarToIntDef(field("start_from_week"), 0)))
            StartWeek->setCurrentIndex(-1);
    }
    // 4
    setAnchor(MainSchoolYear, VarToIntDef(field("id_school_year"), 0));
    setAnchor(MainTerm, VarToIntDef(field("id_term"), 0));
    // 5: the main programme and plan come from the member rows
    TxpDataModule &dm = dataModule();
    // The record itself does not name a programme; it is taken from the member row with the
    // highest is_main. A stream without members gives null and so -1, which the later queries
    // compare like an ordinary id.
    QVariant v;
    dm.GetValueFromSQL(v, QStringLiteral("select id_curriculum_course from complex_thematic_planning_stream_groups where   id_ctps = ")
                              + QString::number(stream) + QStringLiteral(" ") + QStringLiteral("order by is_main desc ")
                              + QStringLiteral("limit 1"));
    StreamProgrammeId = v.isNull() ? -1 : VarToIntDef(v, 0);
    // The plan is the smallest one among the main members, or 0 when there is no main member or
    // none of them has a plan.
    dm.GetValueFromSQL(v, QStringLiteral("select coalesce((select min(course_tema_plan) from complex_thematic_planning_stream_groups "
                                         "where id_ctps = ")
                              + QString::number(stream) + QStringLiteral(" and is_main<>0 ") + QStringLiteral("),0) "));
    StreamPlanId = VarToIntDef(v, 0);
    dm.GetValueFromSQL(v, xp::format(QStringLiteral("select coalesce((select version  from curriculum_course where "
                                                    "id_curriculum_course=%d),0)"),
                                     {StreamProgrammeId}));
    ProgrammeVersion = VarToIntDef(v, 0);
    // 6
    {
        // One row is enough to place the programme. The detail named in id_curr_detail is
        // preferred over those from the array, and the lowest detail id decides between the rest.
        auto q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("select cd.cid, cd.idcurriculum, cat.faculty from curriculum_course cc "
                           "join curriculum_detail cd on %1:s "
                           "join curriculum c on c.idcurriculum = cd.idcurriculum "
                           "join qualif_demands qd on qd.q_demand_id = c.q_demand_id "
                           "join l_cath_milprof l on l.f_militaryprofession = qd.mpid "
                           "join cathedras cat on cat.idcathedra = l.f_cathedras "
                           "join studyyears2curriculum s on s.idcurriculum = c.idcurriculum "
                           "where cc.id_curriculum_course = %0:d "
                           "order by (cd.id_curr_detail = cc.id_curr_detail) desc, cd.id_curr_detail limit 1"),
            {StreamProgrammeId, StreamProgrammeLink}));
        if (!q->Eof()) {
            const QSignalBlocker quiet(MainFaculty);
            // If the list does not offer the faculty found, row 0 is selected.
            if (!SelectComboByKey(MainFaculty, q->FieldByName(u"faculty")->AsInteger()))
                MainFaculty->setCurrentIndex(0);
            setAnchor(MainCurriculum, q->FieldByName(u"idcurriculum")->AsInteger());
            setAnchor(MainCourse, q->FieldByName(u"cid")->AsInteger());
        }
    }
    // 7
    setAnchor(MainCurrCourse, StreamProgrammeId);
    setAnchor(MainWorkPlan, StreamPlanId);
    fillItems(ColMainStreamEventTypesEventType,
              xp::format(QStringLiteral("select typeid, typename from vw_curriculum_education_programms_eventtools "
                                        "where id_curriculum_course = %d order by sorting"),
                         {StreamProgrammeId}));
    // 8
    dm.GetValueFromSQL(v, QStringLiteral("select eyid from termslist where tlid = ") + QString::number(VarToIntDef(field("id_termslist"), 0)));
    // The stream stores its semester and not its course year, so the year is looked up from the
    // semester.
    setAnchor(MainEducationYear, VarToIntDef(v, 0));
    setAnchor(MainEducationTerm, VarToIntDef(field("id_termslist"), 0));
    // The anchors are final once the stream exists: SaveData writes them for a new record, and the
    // groups were chosen to suit them.
    for (TcxComboBox *c : {MainSchoolYear, MainTerm, MainCurriculum, MainCourse, MainCurrCourse, MainEducationYear,
                           MainEducationTerm, MainWorkPlan})
        c->setEnabled(false);
    // 9
    LoadStreamKinds();
    // From here the grid matches the database again, which lifts the page lock that PagesChanging
    // keeps while group changes are unsaved.
    GroupsChanged = false;
    EnableKindsEditing(false);
    // 10
    GridGroups->setEnabled(true);
    TabGroups->setEnabled(true);
    MainGroupsListShowAll->setChecked(false);
    // Clearing the grid also removes rows added before the save. They return from the database
    // with ColGroupIsNew false and are then closed to editing.
    LoadGroups(true);
    LoadNotes();
    // 11
    Pages->setTabEnabled(Pages->indexOf(TabByThemes), true);
    LoadScheme();
    // 12
    Pages->setTabVisible(Pages->indexOf(tsProposal), true);
    Pages->setTabVisible(Pages->indexOf(tsFiles), true);
    // 13
    Files->Clear();
    // The frame is emptied and pointed at the folder of this stream before its files are loaded,
    // so that the previous record leaves no entries behind.
    Files->SetConnection(dm.qdmConnection());
    Files->AddFolder(FilesFolder(stream), true, clWindow, 15);
    Files->LoadData();
    Files->SetEditable(true);
    EndUpdate();
    m_loading = false;
    // Cleared at the very end, because the steps above write to controls and could mark the form
    // as changed.
    Modified = false;
}

// --- lesson kinds

void TxpComplexThematicPlanningStreamEditForm::fillItems(TcxTreeListColumn *Column, const QString &Sql)
{
    // The list pairs each text with its key: Strings holds the text and Objects the id. The
    // AutoFill methods and GroupCellChosen rely on this pairing.
    TStringList items;
    dataModule().SetItemsFromSQL(&items, Sql, false, false);
    Column->Properties()->setItems(items);
}

// Lesson kinds can be edited while the stream is new and are closed by LoadData. SaveData matches
// this, since it calls SaveStreamKinds for a new stream.
void TxpComplexThematicPlanningStreamEditForm::EnableKindsEditing(bool Enabled)
{
    GridMainStreamEventTypes->setEnabled(Enabled);
    MainAddGroupingTypeButton->setEnabled(Enabled);
    MainDeleteGroupingTypeButton->setEnabled(Enabled);
}

// Lets the user pick more lesson kinds for the stream. The candidates are kinds with hours above 0
// in the chosen programme and semester, less those already in the grid; the new rows reach the
// database with the next save.
void TxpComplexThematicPlanningStreamEditForm::MainAddGroupingTypeButtonClick()
{
    // The leading 0 keeps the list non-empty, since "NOT IN ()" is not valid SQL. With kinds 3 and
    // 5 in the grid the text is "0,3,5".
    QStringList chosenList{QStringLiteral("0")};
    QList<qint32> listed;
    for (TcxTreeListNode *r : Rows(GridMainStreamEventTypes))
        if (!r->getValue(ColMainStreamEventTypesEventTypeId->ItemIndex()).isNull()) {
            listed << CellInt(r, ColMainStreamEventTypesEventTypeId);
            chosenList << QString::number(listed.back());
        }
    const QString chosen = chosenList.join(u',');
    const QString source = StreamHoursSource(ProgrammeVersion, StreamProgrammeId);
    const qint32 semester = key(MainEducationTerm);
    const QString candidates = xp::format(
        QStringLiteral("select e.typeid, e.typename as \"Вид занятия\" from eventtools e where e.typeid NOT IN (%2:s) and exists ("
                       "select 1 from %3:s h join curriculum_course_details ccd on ccd.id_curriculum_course_details=h.id_curriculum_course_details "
                       "where h.typeid=e.typeid and ccd.id_curriculum_course=%0:d and ccd.tlid=%1:d and h.hours>0) order by e.typename"),
        {StreamProgrammeId, semester, chosen, source});
    // The variable goes in with the current kinds and comes back with the user's selection. What
    // was listed before is therefore sorted out again below: "0,3,5,7" against listed 3 and 5
    // leaves 7.
    QString result = chosen;
    if (!SelectValues(candidates, QStringLiteral("eventtools"), QStringLiteral("typeid"), this, QVariant(), result, QString(),
                      QStringLiteral("Виды занятий"), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    // The kinds listed already stay as they are.
    QStringList picked;
    for (const QString &k : xp::SafeKeyList(result).split(u',', Qt::SkipEmptyParts))
        if (k.toInt() != 0 && !listed.contains(k.toInt()))
            picked << k;
    if (picked.isEmpty())
        return;
    // The hours are added up over the programme's details in this semester, so a kind with 4 hours
    // in one detail and 6 in another gets one row with 10.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select e.typeid,e.typename,sum(dh.hours) as hours from eventtools e   join %3:s dh on dh.typeid=e.typeid "
                       "and dh.hours>0  join curriculum_course_details ccd on ccd.id_curriculum_course_details=dh.id_curriculum_course_details "
                       "where e.typeid in (%2:s)  and ccd.id_curriculum_course=%0:d and ccd.tlid=%1:d group by e.typeid,e.typename order by 2 "),
        {StreamProgrammeId, semester, picked.join(QStringLiteral(", ")), source}));
    while (!q->Eof()) {
        TcxTreeListNode *n = GridMainStreamEventTypes->Add();
        n->setValue(ColMainStreamEventTypesGroupingType->ItemIndex(), QStringLiteral("Поток"));
        n->setValue(ColMainStreamEventTypesEventTypeId->ItemIndex(), q->FieldByName(u"typeid")->AsInteger());
        n->setValue(ColMainStreamEventTypesEventType->ItemIndex(), q->FieldByName(u"typename")->AsString());
        n->setValue(ColMainStreamEventHours->ItemIndex(), q->FieldByName(u"hours")->AsFloat());
        q->Next();
    }
    GridMainStreamEventTypes->FullRefresh();
    MarkChanged();
}

void TxpComplexThematicPlanningStreamEditForm::MainDeleteGroupingTypeButtonClick()
{
    // Without a focused row the button does nothing. Removing a kind changes just the grid; the
    // stored array is written by SaveStreamKinds.
    if (TcxTreeListNode *n = GridMainStreamEventTypes->GetFocusedNode()) {
        n->Delete();
        GridMainStreamEventTypes->FullRefresh();
        MarkChanged();
    }
}

// Rebuilds the grid from the array of kind ids in the stream record and keeps the same ids as text
// in StreamKindIds. That text starts with 0, so it stays usable in an IN list for a stream without
// kinds.
void TxpComplexThematicPlanningStreamEditForm::LoadStreamKinds()
{
    GridMainStreamEventTypes->Clear();
    QStringList ids{QStringLiteral("0")};
    auto q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select e.typeid,e.typename from complex_thematic_planning_stream ps LEFT JOIN eventtools e ON "
                                  "e.typeid = any(ps.id_event_type) where ps.id_ctps = %0:d order by 2"),
                   {StreamId()}));
    while (!q->Eof()) {
        // A stream without kinds gives one row without a kind: no grid row.
        if (!q->FieldByName(u"typeid")->IsNull()) {
            TcxTreeListNode *n = GridMainStreamEventTypes->Add();
            n->setValue(ColMainStreamEventTypesEventTypeId->ItemIndex(), q->FieldByName(u"typeid")->AsInteger());
            n->setValue(ColMainStreamEventTypesEventType->ItemIndex(), q->FieldByName(u"typename")->AsString());
            n->setValue(ColMainStreamEventTypesGroupingType->ItemIndex(), QStringLiteral("Поток"));
            ids << QString::number(q->FieldByName(u"typeid")->AsInteger());
        }
        q->Next();
    }
    StreamKindIds = ids.join(u',');
    GridMainStreamEventTypes->FullRefresh();
}

// Writes the complete set at once as a PostgreSQL array literal, for example '{3, 5}', or null
// when no row has a kind name. The record must exist before this runs, because the update finds it
// by StreamId.
void TxpComplexThematicPlanningStreamEditForm::SaveStreamKinds()
{
    QStringList ids;
    for (TcxTreeListNode *r : Rows(GridMainStreamEventTypes))
        if (!CellText(r, ColMainStreamEventTypesEventType).isEmpty())
            ids << QString::number(CellInt(r, ColMainStreamEventTypesEventTypeId));
    const QString value =
        ids.isEmpty() ? QStringLiteral("null") : SqlStringLiteral(QStringLiteral("{") + ids.join(QStringLiteral(", ")) + QStringLiteral("}"));
    dataModule().ExecuteSQL(QStringLiteral("update complex_thematic_planning_stream set id_event_type = ") + value + QStringLiteral(" ")
                            + QStringLiteral("where id_ctps = ") + QString::number(StreamId()));
}

// --- member groups

QString TxpComplexThematicPlanningStreamEditForm::ListedGroups(bool WithHidden) const
{
    // The leading 0 makes the result usable in IN and NOT IN even for an empty grid; groups 12 and
    // 15 give "0, 12, 15". With hidden members included, it describes the full membership that
    // SaveGroups must keep.
    QStringList gids{QStringLiteral("0")};
    for (TcxTreeListNode *r : Rows(GridGroups))
        gids << QString::number(CellInt(r, ColGroupsGroupId));
    if (WithHidden)
        for (qint32 g : HiddenGroupIds)
            gids << QString::number(g);
    return gids.join(QStringLiteral(", "));
}

QString TxpComplexThematicPlanningStreamEditForm::BuildExistingGroupsTable() const
{
    // Builds a small table out of the grid for use as a subquery, so that unsaved rows count too.
    // The opening row of zeros keeps the SQL valid for an empty grid. A group 12 on curriculum 4
    // adds "union select 12 as gid, 4 as curriculum", and rows lacking one of the two keys are
    // skipped.
    QString sql = QStringLiteral("select 0 as gid, 0 as curriculum ");
    for (TcxTreeListNode *r : Rows(GridGroups)) {
        const qint32 gid = CellInt(r, ColGroupsGroupId), curriculum = CellInt(r, ColGroupsCurriculumId);
        if (gid != 0 && curriculum != 0)
            sql += xp::format(QStringLiteral("\r\nunion select %s as gid, %s as curriculum "),
                              {QString::number(gid), QString::number(curriculum)});
    }
    return sql;
}

// Adds member groups in three steps: a query of candidates, the user's selection, and a second
// query that loads group, curriculum, discipline, programme and plan for the new rows. In the
// normal mode the candidates study in the chosen course year and their curriculum contains the
// programme of the stream.
void TxpComplexThematicPlanningStreamEditForm::AddGroupClick()
{
    // ListedGroups separates with a comma and a space. The spaces are removed because the text is
    // split at commas below and compared entry by entry, where " 12" would not equal "12".
    const QString listed = xp::SafeKeyList(ListedGroups(false).remove(u' '));
    const qint32 year = key(MainSchoolYear), faculty = key(MainFaculty);
    const bool others = MainGroupsListShowAll->isChecked();
    // A group's own faculty counts unless it is null or 0; then the faculty of its cathedra is
    // used. The same expression serves the shown column and the filter, so the two agree.
    const QString groupFaculty = QStringLiteral("coalesce(nullif(g.idfaculty, 0), cat.faculty)");
    QString candidates;
    // The other mode looks for groups on a different curriculum whose discipline has the same
    // meta_course. Their semester must be the same or of equal parity: 3 goes with 5, as both
    // leave 1 when divided by 2, but not with 4. In the parity case a curriculum already present
    // in the grid admits just groups of the same course year as one listed under it, while a
    // curriculum not yet present has no such limit.
    if (!others)
        candidates = xp::format(
            QStringLiteral("select distinct g.gid, coalesce(gh.name, g.name) as \"Группа\", coalesce(nullif(f.\"ShortName\", ''), f.faculty) "
                           "as \"Факультет\", c.cname as \"Уч. план\" from groupname g "
                           "join group_history gh on gh.gid = g.gid and gh.school_year = %0:d "
                           "join educationyears ey on ey.eyid = %1:d and gh.year = ey.number "
                           "join studyyears2curriculum s on s.syid = g.syid "
                           "join curriculum c on c.idcurriculum = s.idcurriculum "
                           "join qualif_demands qd on qd.q_demand_id = c.q_demand_id and qd.mpid = g.f_militaryprofession "
                           "left join cathedras cat on cat.idcathedra = g.idcathedra "
                           "left join faculty f on f.idfaculty = %5:s "
                           "where g.gid not in (%4:s) and (%2:d = 0 or %5:s = %2:d) "
                           "and exists (select 1 from curriculum_detail cd join curriculum_course cc on %6:s "
                           "where cd.idcurriculum = c.idcurriculum and cc.id_curriculum_course = %3:d) "
                           "order by 2"),
            {year, key(MainEducationYear), faculty, StreamProgrammeId, listed, groupFaculty, StreamProgrammeLink});
    else
        candidates = xp::format(
            QStringLiteral("select g.gid, coalesce(gh.name, g.name) as \"Группа\", ey.name as \"Курс\", "
                           "coalesce(nullif(f.\"ShortName\", ''), f.faculty) as \"Факультет\", c.cname as \"Уч. план\", "
                           "string_agg(distinct concat_ws(' ', c2.title, nullif(c2.course_index, '')), ',') as \"Дисциплина\" "
                           "from groupname g "
                           "join group_history gh on gh.gid = g.gid and gh.school_year = %0:d "
                           "join educationyears ey on ey.number = gh.year "
                           "join termslist tl on tl.eyid = ey.eyid "
                           "join termslist stl on stl.tlid = %1:d "
                           "join studyyears2curriculum s on s.syid = g.syid "
                           "join curriculum c on c.idcurriculum = s.idcurriculum and c.idcurriculum <> %4:d "
                           "join qualif_demands qd on qd.q_demand_id = c.q_demand_id and qd.mpid = g.f_militaryprofession "
                           "join courses sc on sc.cid = %3:d "
                           "join curriculum_detail cd on cd.idcurriculum = c.idcurriculum "
                           "join courses c2 on c2.cid = cd.cid and c2.meta_course = sc.meta_course "
                           "join curriculum_course cc on %8:s "
                           "join curriculum_course_details ccd on ccd.id_curriculum_course = cc.id_curriculum_course and ccd.tlid = tl.tlid "
                           "left join cathedras cat on cat.idcathedra = g.idcathedra "
                           "left join faculty f on f.idfaculty = %7:s "
                           "where g.gid not in (%5:s) and (%2:d = 0 or %7:s = %2:d) "
                           "and (tl.tlid = stl.tlid or mod(case when tl.\"number\" ~ '^[0-9]+$' then tl.\"number\"::integer end, 2) = "
                           "mod(case when stl.\"number\" ~ '^[0-9]+$' then stl.\"number\"::integer end, 2) "
                           "and (exists (select 1 from (%6:s) e join group_history ghe on ghe.gid = e.gid and ghe.school_year = %0:d "
                           "where e.curriculum = c.idcurriculum and ghe.year = gh.year) "
                           "or not exists (select 1 from (%6:s) e where e.curriculum = c.idcurriculum))) "
                           "group by g.gid, gh.name, g.name, ey.name, f.\"ShortName\", f.faculty, c.cname "
                           "order by 2"),
            {year, key(MainEducationTerm), faculty, key(MainCourse), key(MainCurriculum), listed, BuildExistingGroupsTable(),
             groupFaculty, StreamProgrammeLink});
    // Starts with the groups already listed, so the answer can contain them again. The loop below
    // drops those and the 0 entry, which prevents a second row for the same group.
    QString result = listed;
    if (!SelectValues(candidates, QStringLiteral("groupname"), QStringLiteral("gid"), this, QVariant(), result, QString(),
                      QStringLiteral("Учебные группы"), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    QStringList picked;
    const QStringList already = listed.split(u',');
    for (const QString &k : xp::SafeKeyList(result).split(u',', Qt::SkipEmptyParts))
        if (k != QStringLiteral("0") && !already.contains(k))
            picked << k;
    if (picked.isEmpty())
        return;
    const QString gids = picked.join(u',');
    QString details;
    // A group can have several curricula; the one that contains the programme of the stream is
    // preferred, then the lowest id, and the limit keeps one row per group. This piece is
    // formatted on its own before it is joined to the larger text, because its places 0 and 1 mean
    // other values than those of the outer query.
    const QString curriculumOfGroup = QStringLiteral(
        "left join lateral (select c.idcurriculum, c.cname from studyyears2curriculum s2 join curriculum c on c.idcurriculum = s2.idcurriculum "
        "join qualif_demands qd on qd.q_demand_id = c.q_demand_id and qd.mpid = g.f_militaryprofession where s2.syid = g.syid "
        "order by exists (select 1 from curriculum_detail cd join curriculum_course cc on %1:s where cd.idcurriculum = c.idcurriculum "
        "and cc.id_curriculum_course = %0:d) desc, c.idcurriculum limit 1) cur on true ");
    // In the normal mode the rows take the programme and plan of the stream. In the other mode
    // these are filled just when the group's curriculum equals the main one, and the discipline
    // when that curriculum contains it; otherwise the cells are left for AutoFillGroupCourse or
    // the user.
    if (!others)
        details = xp::format(
            QStringLiteral("select g.gid, coalesce(gh.name, g.name) as group_name, cur.idcurriculum, cur.cname, cc.id_curriculum_course, "
                           "cc.title as programme, crs.cid, concat_ws(' ', nullif(crs.course_index, ''), crs.title) as course_title, "
                           "p.id as plan_id, p.name as plan_name from groupname g "
                           "left join group_history gh on gh.gid = g.gid and gh.school_year = %2:d ")
                + xp::format(curriculumOfGroup, {StreamProgrammeId, StreamProgrammeLink})
                + QStringLiteral("left join curriculum_course cc on cc.id_curriculum_course = %0:d "
                                 "left join curriculum_detail cd on cd.id_curr_detail = cc.id_curr_detail "
                                 "left join courses crs on crs.cid = cd.cid "
                                 "left join course_tema_plan p on p.id = %1:d and p.id_curriculum_course = cc.id_curriculum_course "
                                 "where g.gid in (%3:s) order by 2"),
            {StreamProgrammeId, StreamPlanId, year, gids});
    else
        details = xp::format(
            QStringLiteral("select g.gid, coalesce(gh.name, g.name) as group_name, cur.idcurriculum, cur.cname, "
                           "case when cur.idcurriculum = %1:d then cc.id_curriculum_course end as id_curriculum_course, "
                           "case when cur.idcurriculum = %1:d then cc.title end as programme, crs.cid, "
                           "concat_ws(' ', nullif(crs.course_index, ''), crs.title) as course_title, "
                           "case when cur.idcurriculum = %1:d then p.id end as plan_id, "
                           "case when cur.idcurriculum = %1:d then p.name end as plan_name from groupname g "
                           "left join group_history gh on gh.gid = g.gid and gh.school_year = %0:d ")
                + xp::format(curriculumOfGroup, {StreamProgrammeId, StreamProgrammeLink})
                + QStringLiteral("left join courses crs on crs.cid = %2:d and exists (select 1 from curriculum_detail d "
                                 "where d.idcurriculum = cur.idcurriculum and d.cid = %2:d) "
                                 "left join curriculum_course cc on cc.id_curriculum_course = %3:d "
                                 "left join course_tema_plan p on p.id = %4:d "
                                 "where g.gid in (%5:s) order by 2"),
            {year, key(MainCurriculum), key(MainCourse), StreamProgrammeId, StreamPlanId, gids});
    auto q = dataModule().CreateDataSetFromSQL(details);
    // Null keys become 0 in the cells, which is why the AutoFill methods test for values of 0 or
    // below and not for null alone.
    auto num = [&q](const char16_t *Name) { return q->FieldByName(Name)->IsNull() ? 0 : q->FieldByName(Name)->AsInteger(); };
    auto text = [&q](const char16_t *Name) { return q->FieldByName(Name)->IsNull() ? QString() : q->FieldByName(Name)->AsString(); };
    while (!q->Eof()) {
        TcxTreeListNode *n = GridGroups->Add();
        n->setValue(ColGroupsGroupId->ItemIndex(), num(u"gid"));
        n->setValue(ColGroupsGroup->ItemIndex(), text(u"group_name"));
        n->setValue(ColGroupsCurriculumId->ItemIndex(), num(u"idcurriculum"));
        n->setValue(ColGroupsCurriculum->ItemIndex(), text(u"cname"));
        n->setValue(ColGroupsCurriculumCourseId->ItemIndex(), num(u"id_curriculum_course"));
        n->setValue(ColGroupsCurriculumCourse->ItemIndex(), text(u"programme"));
        n->setValue(ColGroupsCourseId->ItemIndex(), num(u"cid"));
        n->setValue(ColGroupsCourse->ItemIndex(), text(u"course_title"));
        n->setValue(ColThemesID->ItemIndex(), num(u"plan_id"));
        n->setValue(ColThemes->ItemIndex(), text(u"plan_name"));
        // The flag closes rows of the main curriculum to editing in GridGroupsEditing. SaveGroups
        // does not store this cell; it works out is_main again by comparing programmes.
        n->setValue(ColGroupsIsMain->ItemIndex(), num(u"idcurriculum") == key(MainCurriculum) ? 1 : 0);
        n->setValue(ColGroupIsNew->ItemIndex(), true);
        GroupsChanged = true;
        // Comes after the other cells are set, because it reads the curriculum, discipline and
        // programme of the row to look for missing values.
        AutoFillGroupCourse(n);
        q->Next();
    }
    GridGroups->FullRefresh();
    MarkChanged();
}

void TxpComplexThematicPlanningStreamEditForm::FillGroupCourseItems(TcxTreeListNode *Row)
{
    if (!Row)
        return;
    // Offers disciplines of the row's own curriculum that share the meta_course of the stream's
    // programme, so a group on another curriculum can attend under its own discipline. The main
    // discipline of the stream sorts first when it is among them.
    fillItems(ColGroupsCourse,
              xp::format(QStringLiteral("select c.cid, concat_ws(' ', nullif(c.course_index, ''), c.title) as title from courses c "
                                        "join curriculum_detail cd on cd.cid = c.cid and cd.idcurriculum = %1:d "
                                        "where c.meta_course in (select c0.meta_course from curriculum_course cc "
                                        "join curriculum_detail cd on %3:s join courses c0 on c0.cid = cd.cid "
                                        "where cc.id_curriculum_course = %0:d) "
                                        "group by c.cid, c.course_index, c.title order by (c.cid = %2:d) desc, c.title"),
                         {StreamProgrammeId, CellInt(Row, ColGroupsCurriculumId), key(MainCourse), StreamProgrammeLink}));
}

void TxpComplexThematicPlanningStreamEditForm::FillGroupProgrammeItems(TcxTreeListNode *Row)
{
    // Without a discipline the list is emptied, since the column would otherwise keep offering the
    // choices of the row filled before.
    if (!Row || Row->getValue(ColGroupsCourseId->ItemIndex()).isNull()) {
        ColGroupsCurriculumCourse->Properties()->setItems(TStringList());
        return;
    }
    fillItems(ColGroupsCurriculumCourse,
              QStringLiteral("select cc.id_curriculum_course, cc.title\r\nfrom curriculum_course cc\r\ninner join curriculum_detail cd on ( "
                             "cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and "
                             "cd.id_curr_detail=any(cc.id_curr_details) ) \r\nwhere cd.cid = ")
                  + QString::number(CellInt(Row, ColGroupsCourseId)) + QStringLiteral("\r\n") + QStringLiteral("\tand cd.idcurriculum = ")
                  + QString::number(CellInt(Row, ColGroupsCurriculumId)) + QStringLiteral("\r\n")
                  + QStringLiteral("group by cc.id_curriculum_course, cc.title") + QStringLiteral("\r\n") + QStringLiteral("order by cc.title;"));
}

void TxpComplexThematicPlanningStreamEditForm::FillGroupPlanItems(TcxTreeListNode *Row)
{
    // Works like the programme list one step earlier: no programme in the row means no choices,
    // and old entries are removed.
    if (!Row || Row->getValue(ColGroupsCurriculumCourseId->ItemIndex()).isNull()) {
        ColThemes->Properties()->setItems(TStringList());
        return;
    }
    fillItems(ColThemes, QStringLiteral("select id,name \r\nfrom course_tema_plan p\r\nwhere p.id_curriculum_course = ")
                             + QString::number(CellInt(Row, ColGroupsCurriculumCourseId)) + QStringLiteral("\r\n")
                             + QStringLiteral("order by p.name;"));
}

// Fills gaps from left to right: discipline, then programme, then plan. A gap is closed just when
// there is exactly one candidate. If a row has one possible discipline and two programmes, the
// discipline is set and the chain stops, leaving the programme to the user. A discipline that is
// already present is kept and the chain goes on.
void TxpComplexThematicPlanningStreamEditForm::AutoFillGroupCourse(TcxTreeListNode *Row)
{
    if (CellInt(Row, ColGroupsCourseId) <= 0) {
        FillGroupCourseItems(Row);
        const TStringList &items = ColGroupsCourse->Properties()->Items();
        if (items.Count() != 1)
            return;
        // The id and the text are taken from the same list position, so the two cells describe the
        // same entry.
        Row->setValue(ColGroupsCourseId->ItemIndex(), VarToIntDef(items.Objects(0), 0));
        Row->setValue(ColGroupsCourse->ItemIndex(), items.Strings(0));
    }
    AutoFillGroupProgramme(Row);
}

void TxpComplexThematicPlanningStreamEditForm::AutoFillGroupProgramme(TcxTreeListNode *Row)
{
    // Also an entry point of its own: GridGroupsEdited starts here after the user has changed the
    // discipline. Without a discipline there is nothing to search by, and the row is left as it
    // is.
    if (CellInt(Row, ColGroupsCurriculumCourseId) <= 0) {
        if (CellInt(Row, ColGroupsCourseId) <= 0)
            return;
        FillGroupProgrammeItems(Row);
        const TStringList &items = ColGroupsCurriculumCourse->Properties()->Items();
        if (items.Count() != 1)
            return;
        Row->setValue(ColGroupsCurriculumCourseId->ItemIndex(), VarToIntDef(items.Objects(0), 0));
        Row->setValue(ColGroupsCurriculumCourse->ItemIndex(), items.Strings(0));
    }
    AutoFillGroupPlan(Row);
}

void TxpComplexThematicPlanningStreamEditForm::AutoFillGroupPlan(TcxTreeListNode *Row)
{
    // A plan already chosen is not replaced, and without a programme there are no plans to look
    // for.
    if (CellInt(Row, ColThemesID) > 0 || CellInt(Row, ColGroupsCurriculumCourseId) <= 0)
        return;
    FillGroupPlanItems(Row);
    const TStringList &items = ColThemes->Properties()->Items();
    if (items.Count() != 1)
        return;
    Row->setValue(ColThemesID->ItemIndex(), VarToIntDef(items.Objects(0), 0));
    Row->setValue(ColThemes->ItemIndex(), items.Strings(0));
}

// Cells open for rows added since the last load that are not on the main curriculum. Stored
// members are closed, so changing one means removing the group and adding it again.
void TxpComplexThematicPlanningStreamEditForm::GridGroupsEditing(TcxTreeListColumn *, bool &Allow)
{
    TcxTreeListNode *row = GridGroups->GetFocusedNode();
    Allow = row && !ReadOnly && CellInt(row, ColGroupsIsMain) == 0 && row->getValue(ColGroupIsNew->ItemIndex()).toBool();
}

// Looks the shown text up in the column's current list and stores the matching key. A text that is
// not in the list sets the id to null, so the row does not keep the key of an earlier choice.
void TxpComplexThematicPlanningStreamEditForm::GroupCellChosen(TcxTreeListColumn *Text, TcxTreeListColumn *Id)
{
    TcxTreeListNode *row = GridGroups->GetFocusedNode();
    if (!row)
        return;
    const TStringList &items = Text->Properties()->Items();
    const int i = items.IndexOf(CellText(row, Text));
    row->setValue(Id->ItemIndex(), i >= 0 ? QVariant(VarToIntDef(items.Objects(i), 0)) : QVariant());
}

void TxpComplexThematicPlanningStreamEditForm::GridGroupsEdited(TcxTreeListColumn *Column)
{
    TcxTreeListNode *row = GridGroups->GetFocusedNode();
    if (!row)
        return;
    if (Column == ColGroupsCourse) {
        // Programme and plan belong to the former discipline, so they are cleared before the chain
        // looks for new ones. A changed programme likewise invalidates just the plan.
        for (TcxTreeListColumn *c : {ColGroupsCurriculumCourseId, ColGroupsCurriculumCourse, ColThemesID, ColThemes})
            row->setValue(c->ItemIndex(), QVariant());
        AutoFillGroupProgramme(row);
    } else if (Column == ColGroupsCurriculumCourse) {
        for (TcxTreeListColumn *c : {ColThemesID, ColThemes})
            row->setValue(c->ItemIndex(), QVariant());
        AutoFillGroupPlan(row);
    }
    row->Repaint(true);
    MarkChanged();
}

// A group may leave a stored stream as long as it has no thematic plan of its own for the same
// school year, period, semester and programme. The check uses the saved record and not the boxes,
// and for an empty programme cell it falls back to the programme of the stream.
bool TxpComplexThematicPlanningStreamEditForm::CanRemoveGroup(TcxTreeListNode *Row)
{
    if (IsNewRecord())
        return true;
    const QVariant own = Row->getValue(ColGroupsCurriculumCourseId->ItemIndex());
    const qint32 programme = own.isNull() ? StreamProgrammeId : VarToIntDef(own, 0);
    auto field = [this](const char *Name) {
        TField *f = Table->FindField(QString::fromLatin1(Name));
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    QString titles;
    dataModule().GetStringFromSQL(
        titles, xp::format(QStringLiteral("select string_agg(title,',') from complex_thematic_planning p where p.id_school_year=%0:d "
                                          "and p.id_term=%1:d and p.id_termslist=%2:d and p.gid=%3:d and p.id_curriculum_course=%4:d "),
                           {field("id_school_year"), field("id_term"), field("id_termslist"), CellInt(Row, ColGroupsGroupId), programme}));
    // string_agg over no rows gives null, which arrives as an empty text, so empty means that no
    // plan stands in the way. Otherwise the titles found are named in the warning.
    if (titles.isEmpty())
        return true;
    ShowWarning(xp::format(QStringLiteral("Для группы создано КТП по дисциплине %s, содержащее записи потоковых занятий"), {titles}));
    return false;
}

void TxpComplexThematicPlanningStreamEditForm::RemoveGroupClick()
{
    TcxTreeListNode *row = GridGroups->GetFocusedNode();
    if (!row || !CanRemoveGroup(row))
        return;
    // The name and id are noted before the node is deleted, as they can no longer be read from it
    // afterwards. SaveGroups uses the ids to take the group out of the stream's lessons.
    RemovedGroups.append({CellText(row, ColGroupsGroup), CellInt(row, ColGroupsGroupId)});
    row->Delete();
    GroupsChanged = true;
    GridGroups->FullRefresh();
    MarkChanged();
}

void TxpComplexThematicPlanningStreamEditForm::MainGroupsListShowAllClick()
{
    // Searching other curricula starts without the faculty picked earlier, since row 0 is the
    // entry added in front of the real faculties. Unchecking leaves the faculty as it is.
    if (MainGroupsListShowAll->isChecked())
        MainFaculty->setCurrentIndex(0);
}

// Shows the members of the stream with the main ones first. A group whose course year differs from
// that of the stream gets it added to the name, for example " (3-й курс)"; for equal years the
// suffix is null, which concat leaves out. The curriculum shown is the one holding the programme's
// main detail if the group has it, otherwise its lowest id.
void TxpComplexThematicPlanningStreamEditForm::LoadGroups(bool Clear)
{
    if (Clear)
        GridGroups->Clear();
    const qint32 stream = StreamId();
    QList<qint32> shown;
    auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select sg.gid, concat(gh.name, case when gh.year is distinct from sey.number then ' (' || gh.year || '-й курс)' end) "
                       "as group_name, cur.idcurriculum, cur.cname, crs.cid, concat_ws(' ', nullif(crs.course_index, ''), crs.title) "
                       "as course_title, cc.id_curriculum_course, cc.title as programme, sg.course_tema_plan, p.name as plan_name, sg.is_main "
                       "from complex_thematic_planning_stream_groups sg "
                       "join complex_thematic_planning_stream s on s.id_ctps = sg.id_ctps "
                       "join groupname g on g.gid = sg.gid "
                       "join group_history gh on gh.gid = sg.gid and gh.school_year = s.id_school_year "
                       "join curriculum_course cc on cc.id_curriculum_course = sg.id_curriculum_course "
                       "join curriculum_detail cd on cd.id_curr_detail=cc.id_curr_detail "
                       "join courses crs on crs.cid = cd.cid "
                       "left join termslist stl on stl.tlid = s.id_termslist "
                       "left join educationyears sey on sey.eyid = stl.eyid "
                       "left join lateral (select c.idcurriculum, c.cname from studyyears2curriculum s2 "
                       "join curriculum c on c.idcurriculum = s2.idcurriculum "
                       "join qualif_demands qd on qd.q_demand_id = c.q_demand_id and qd.mpid = g.f_militaryprofession "
                       "where s2.syid = g.syid order by c.idcurriculum = cd.idcurriculum desc, c.idcurriculum limit 1) cur on true "
                       "left join course_tema_plan p on p.id = sg.course_tema_plan "
                       "where sg.id_ctps = %0:d "
                       "order by sg.is_main desc, gh.year, gh.liter, gh.name"),
        {stream}));
    auto num = [&q](const char16_t *Name) { return q->FieldByName(Name)->IsNull() ? 0 : q->FieldByName(Name)->AsInteger(); };
    auto text = [&q](const char16_t *Name) { return q->FieldByName(Name)->IsNull() ? QString() : q->FieldByName(Name)->AsString(); };
    while (!q->Eof()) {
        TcxTreeListNode *n = GridGroups->Add();
        n->setValue(ColGroupsGroupId->ItemIndex(), num(u"gid"));
        n->setValue(ColGroupsGroup->ItemIndex(), text(u"group_name"));
        n->setValue(ColGroupsCurriculumId->ItemIndex(), num(u"idcurriculum"));
        n->setValue(ColGroupsCurriculum->ItemIndex(), text(u"cname"));
        n->setValue(ColGroupsCourseId->ItemIndex(), num(u"cid"));
        n->setValue(ColGroupsCourse->ItemIndex(), text(u"course_title"));
        n->setValue(ColGroupsCurriculumCourseId->ItemIndex(), num(u"id_curriculum_course"));
        n->setValue(ColGroupsCurriculumCourse->ItemIndex(), text(u"programme"));
        n->setValue(ColThemesID->ItemIndex(), num(u"course_tema_plan"));
        n->setValue(ColThemes->ItemIndex(), text(u"plan_name"));
        n->setValue(ColGroupsIsMain->ItemIndex(), num(u"is_main"));
        // Stored members are not new, which closes their cells in GridGroupsEditing.
        n->setValue(ColGroupIsNew->ItemIndex(), false);
        shown << num(u"gid");
        q->Next();
    }
    HiddenGroupIds.clear();
    // The query above uses inner joins, so a member without, say, a history row for the school
    // year is missing from the grid. A second, plain read of the table finds such members, and
    // HiddenGroupIds keeps them so that SaveGroups does not take them for deleted.
    auto all = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select gid from complex_thematic_planning_stream_groups where id_ctps = %d and gid is not null order by gid"),
                   {stream}));
    while (!all->Eof()) {
        const qint32 gid = all->FieldByName(u"gid")->AsInteger();
        if (!shown.contains(gid) && !HiddenGroupIds.contains(gid))
            HiddenGroupIds << gid;
        all->Next();
    }
    GridGroups->FullRefresh();
}

// Brings the member table into line with the grid: rows are inserted or updated first, then
// members no longer listed are deleted and the group arrays of the lessons are trimmed. It needs
// the stored stream id and runs inside the transaction of SaveData.
void TxpComplexThematicPlanningStreamEditForm::SaveGroups()
{
    TxpDataModule &dm = dataModule();
    const QString plan = QString::number(StreamId());
    for (TcxTreeListNode *r : Rows(GridGroups)) {
        const QString gid = QString::number(CellInt(r, ColGroupsGroupId));
        const qint32 programmeId = CellInt(r, ColGroupsCurriculumCourseId);
        const QString programme = QString::number(programmeId);
        const QVariant planCell = r->getValue(ColThemesID->ItemIndex());
        const QString themes = planCell.isNull() ? VariantAsSQL(QVariant()) : VariantAsSQL(QVariant(VarToIntDef(planCell, 0)));
        // Main means having the same programme as the stream. LoadData depends on this flag when
        // it looks for the programme and plan of the stream.
        const QString main = programmeId == StreamProgrammeId ? QStringLiteral("1") : QStringLiteral("0");
        // The insert is skipped when the stream already has the group, and the update that follows
        // sets the values in both cases. Running it twice for the same row therefore leaves one
        // member row.
        dm.ExecuteSQL(QStringLiteral("insert into complex_thematic_planning_stream_groups(id_ctps, gid, id_curriculum_course, "
                                     "course_tema_plan, is_main) select ")
                      + plan + QStringLiteral(", ") + gid + QStringLiteral(", ") + programme + QStringLiteral(", ") + themes
                      + QStringLiteral(", ") + main + QStringLiteral(" ") + QStringLiteral("where not exists ( ")
                      + QStringLiteral("  select id_ctpsg from complex_thematic_planning_stream_groups ") + QStringLiteral("  where id_ctps = ")
                      + plan + QStringLiteral(" and gid = ") + gid + QStringLiteral("); ")
                      + QStringLiteral("update complex_thematic_planning_stream_groups set ") + QStringLiteral("  id_curriculum_course = ")
                      + programme + QStringLiteral(", ") + QStringLiteral("  course_tema_plan = ") + themes + QStringLiteral(", ")
                      + QStringLiteral("  is_main = ") + main + QStringLiteral(" ") + QStringLiteral("where id_ctps = ") + plan
                      + QStringLiteral(" and gid = ") + gid + QStringLiteral(";"));
    }
    // The members the grid does not show stay with the stream and its lessons.
    const QString listed = ListedGroups(true);
    // If members 12 and 15 remain, a lesson with groups 12, 15 and 18 is left with 12 and 15. The
    // 0 that ListedGroups puts in front keeps both the list and the array non-empty.
    dm.ExecuteSQL(xp::format(QStringLiteral("delete from complex_thematic_planning_stream_groups where id_ctps = %0:d   and gid not in "
                                            "(%1:s); update complex_thematic_planning_stream_items_groups g set "
                                            "gid=array_intersect(g.gid,ARRAY[%1:s]) from complex_thematic_planning_stream_items i where "
                                            "g.id_ctpsi=i.id_ctpsi and i.id_ctps=%0:d; "),
                             {StreamId(), listed}));
    // Takes a removed group out of the lessons of this stream. The NOT IN test covers a group that
    // was removed and then added again before saving: it is listed once more, so its lessons are
    // left alone.
    for (const auto &removed : RemovedGroups)
        dm.ExecuteSQL(xp::format(QStringLiteral("update complex_thematic_planning_stream_items_groups sg SET gid = array_remove(gid,%1:d) "
                                                "FROM complex_thematic_planning_stream_items si WHERE si.id_ctpsi=sg.id_ctpsi AND "
                                                "si.id_ctps=%0:d AND %1:d NOT IN (%2:s); "),
                                 {StreamId(), removed.second, listed}));
}

// --- proposals

bool TxpComplexThematicPlanningStreamEditForm::EditProposal(tp::TProposal &Proposal)
{
    // The dialog works on a copy, so a cancelled edit leaves the proposal as it was. The text is
    // trimmed before it is handed back.
    tp::TProposal p = Proposal;
    if (!RunProposalDialog(QStringLiteral("Предложение"), 0, p.Text, p.Author, p.AuthorName, p.Date, ReadOnly))
        return false;
    p.Text = p.Text.trimmed();
    Proposal = p;
    return true;
}

// Names the grid and its columns for the shared proposal code. The values are matched by position,
// so their order must follow the members of tp::TProposalGrid.
tp::TProposalGrid TxpComplexThematicPlanningStreamEditForm::Notes() const
{
    return {GridNotes,           ColNotesTableViewId,   ColNotesTableViewMid, ColNotesTableViewChanged,
            ColNotesTableViewTeacher, ColNotesTableViewDate, ColNotesTableViewText};
}

// Reads the proposals of the stored stream in date order. The grid then equals the database, so
// the change flag is cleared and SaveNotes has nothing to do until the user edits.
void TxpComplexThematicPlanningStreamEditForm::LoadNotes()
{
    GridNotes->Clear();
    auto q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select ctpsn.ctpsn_id, ctpsn.\"date\", ctpsn.mid, ctpsn.note, xp_f_get_mid_fio(ctpsn.mid, 1) as teacher "
                                  "from complex_thematic_planning_stream_notes ctpsn where ctpsn.id_ctps = %d order by ctpsn.\"date\""),
                   {StreamId()}));
    Notes().Fill(*q, QStringLiteral("ctpsn_id"));
    NotesChanged = false;
    GridNotes->FullRefresh();
    UpdateNoteButtons();
}

void TxpComplexThematicPlanningStreamEditForm::NotesAddButtonClick()
{
    // A null node means that no proposal was added; the flags then stay untouched and the form
    // does not count as changed.
    TcxTreeListNode *n = Notes().Add([this](tp::TProposal &p) { return EditProposal(p); });
    if (!n)
        return;
    GridNotes->SetFocusedNode(n);
    NotesChanged = true;
    MarkChanged();
    UpdateNoteButtons();
}

void TxpComplexThematicPlanningStreamEditForm::NotesEditButtonClick()
{
    if (!Notes().EditFocused([this](tp::TProposal &p) { return EditProposal(p); }))
        return;
    NotesChanged = true;
    MarkChanged();
    UpdateNoteButtons();
}

void TxpComplexThematicPlanningStreamEditForm::NotesDeleteButtonClick()
{
    // A null result leaves the focused proposal where it is. Deleting removes the grid row now and
    // the stored row later, when SaveNotes deletes the ids that were not kept.
    TcxTreeListNode *n = Notes().FocusedOwn();
    if (!n)
        return;
    n->Delete();
    GridNotes->FullRefresh();
    NotesChanged = true;
    MarkChanged();
    UpdateNoteButtons();
}

// Called after loading, adding, editing and deleting as well as on a focus change, so the buttons
// follow the grid even when no focus event comes.
void TxpComplexThematicPlanningStreamEditForm::UpdateNoteButtons()
{
    const bool focused = GridNotes->GetFocusedNode() != nullptr;
    NotesEditButton->setEnabled(focused);
    NotesDeleteButton->setEnabled(focused);
}

// Stores proposals as one set: Store calls the function below for rows and returns the ids to
// keep, and stored proposals of this stream outside that list are deleted. An untouched grid
// returns early and costs no query.
void TxpComplexThematicPlanningStreamEditForm::SaveNotes(QList<QPair<TcxTreeListNode *, qint32>> &NewIds)
{
    if (!NotesChanged)
        return;
    TxpDataModule &dm = dataModule();
    const QString plan = QString::number(StreamId());
    const QStringList kept = Notes().Store(
        [&](TcxTreeListNode *r, qint32 id, const QString &mid, const QString &text, const QString &date) {
            // Id 0 marks a proposal that is not stored yet and leads to an insert; other ids lead
            // to an update limited to this stream. Both return the id, so one call serves the two
            // cases. The author, text and date go into the statement as they are, so they must
            // arrive as finished SQL values.
            QString sql;
            if (id == 0)
                sql = QStringLiteral("insert into complex_thematic_planning_stream_notes(id_ctps, mid, note, \"date\") values (") + plan
                      + QStringLiteral(", ") + mid + QStringLiteral(", ") + text + QStringLiteral(", ") + date + QStringLiteral(") returning ctpsn_id");
            else
                sql = QStringLiteral("update complex_thematic_planning_stream_notes set   note = ") + text + QStringLiteral(", mid = ") + mid
                      + QStringLiteral(", \"date\" = ") + date + QStringLiteral(" where ") + QStringLiteral("  ctpsn_id = ")
                      + QString::number(id) + QStringLiteral("  and id_ctps = ") + plan + QStringLiteral(" returning ctpsn_id");
            QVariant stored;
            dm.GetValueFromSQL(stored, sql);
            const qint32 newId = VarToIntDef(stored, 0);
            // New ids are collected rather than written into the grid. Should the transaction
            // fail, the rows still look unsaved and are inserted at the next try.
            NewIds.append({r, newId});
            return newId;
        },
        true);
    dm.ExecuteSQL(tp::deleteOtherProposals(QStringLiteral("complex_thematic_planning_stream_notes"), QStringLiteral("id_ctps"), StreamId(),
                                           QStringLiteral("ctpsn_id"), kept, QStringLiteral(", ")));
}

// --- validation and saving

bool TxpComplexThematicPlanningStreamEditForm::ValidateData()
{
    QWidget *page = Pages->currentWidget();
    // Shows the warning, brings up the main page and puts the cursor on the field if it can take
    // it. Signals are blocked because unsaved group changes would otherwise make the page handler
    // switch back. It returns false so that a check can report and leave in one statement.
    auto fail = [this](const QString &Text, QWidget *Focus) {
        ShowWarning(Text);
        const QSignalBlocker quiet(Pages);
        Pages->setCurrentWidget(TabMain);
        m_lastPage = Pages->currentIndex();
        if (Focus && Focus->isEnabled())
            Focus->setFocus();
        return false;
    };
    // A stored stream has locked anchors and kinds, so just the links between themes and lessons
    // are checked. If they fail, the scheme page is shown, since the gap has to be filled there.
    if (!IsNewRecord()) {
        if (CheckThemeLinks())
            return true;
        ShowWarning(QStringLiteral("Не для всех использованных тем указаны записи для всех учебных планов"));
        const QSignalBlocker quiet(Pages);
        Pages->setCurrentWidget(TabByThemes);
        m_lastPage = Pages->currentIndex();
        return false;
    }
    if (MainTitle->text().trimmed().isEmpty())
        return fail(QStringLiteral("Укажите название"), MainTitle);
    const std::pair<TcxComboBox *, const char16_t *> combos[] = {
        {MainSchoolYear, u"Укажите учебный год"},   {MainTerm, u"Укажите учебный период"},
        {MainCurriculum, u"Укажите учебный план"},  {MainCourse, u"Укажите дисциплину"},
        {MainCurrCourse, u"Укажите учебную программу"}, {MainEducationYear, u"Укажите курс"},
        {MainEducationTerm, u"Укажите семестр"},
    };
    // The checks follow the order of the table and stop at the first empty box, so the user gets
    // one message at a time. The thematic plan is not in the table and may stay empty.
    for (const auto &c : combos)
        if (c.first->currentIndex() < 0)
            return fail(QString::fromUtf16(c.second), c.first);
    bool kind = false;
    for (TcxTreeListNode *r : Rows(GridMainStreamEventTypes))
        kind = kind || CellInt(r, ColMainStreamEventTypesEventTypeId) != 0;
    if (!kind)
        return fail(QStringLiteral("Не указано ни одного вида занятия в потоке"), nullptr);
    const QList<TcxTreeListNode *> groups = Rows(GridGroups);
    if (groups.isEmpty())
        return fail(QStringLiteral("Не указано ни одной группы"), nullptr);
    // Each member needs a programme, because SaveGroups stores it and derives is_main from it. A
    // missing thematic plan is accepted.
    for (TcxTreeListNode *r : groups)
        if (CellInt(r, ColGroupsCurriculumCourseId) <= 0)
            return fail(QStringLiteral("Не для всех выбранных групп указана учебная программа"), nullptr);
    // Returns to the page that was open when the check began, again without running the page
    // handler.
    const QSignalBlocker quiet(Pages);
    Pages->setCurrentWidget(page);
    m_lastPage = Pages->currentIndex();
    return true;
}

// Saves the record and what depends on it as one unit. The values go into the table first, then
// the transaction writes the record, the groups, and either the kinds of a new stream or the
// scheme and proposals of a stored one. On an exception the form is put back to its state before
// the attempt and the error is passed on.
void TxpComplexThematicPlanningStreamEditForm::SaveData()
{
    // Remembered now, because the base save turns the new record into a stored one and IsNewRecord
    // would then answer differently.
    const bool wasNew = IsNewRecord();
    const qint64 oldKey = wasNew ? 0 : StreamId();
    if (!Table->ReadOnly && Table->Active()) {
        if (Table->State() == dsBrowse)
            Table->Edit();
        Table->FieldByName(u"title")->SetAsString(MainTitle->text().trimmed());
        Table->FieldByName(u"status")->SetAsInteger(cbStatus->currentIndex() < 0 ? 0 : cbStatus->currentIndex());
        // With no week selected the field keeps its value. Writing the key regardless would store
        // 0, which stands for the first week.
        if (StartWeek->currentIndex() >= 0)
            Table->FieldByName(u"start_from_week")->SetAsInteger(key(StartWeek));
        // The anchors are written once, at creation. Later saves leave them alone, in line with
        // the locked boxes.
        if (wasNew) {
            Table->FieldByName(u"id_school_year")->SetAsInteger(key(MainSchoolYear));
            Table->FieldByName(u"id_term")->SetAsInteger(key(MainTerm));
            Table->FieldByName(u"id_termslist")->SetAsInteger(key(MainEducationTerm));
        }
        Table->UpdateRecord();
    }
    // Taken after the last field is set and before the transaction, so that a failed save can put
    // back what the user entered.
    const QVariantList values = xp::record_form::FieldValues(*Table);
    QList<QPair<TcxTreeListNode *, qint32>> newNoteIds;
    Accepted = true;
    try {
        // The object lives inside the try block, so it is destroyed before the handler below runs.
        // The form is therefore restored after the transaction has ended and not in the middle of
        // it.
        TxpTransaction transaction(dataModule(), {QStringLiteral("begin transaction;"), QStringLiteral("commit;"), QStringLiteral("rollback;")});
        // Has to come first: it gives a new stream its id, which SaveGroups and SaveStreamKinds
        // read through StreamId.
        TxpEditForm::SaveData();
        if (GroupsChanged)
            SaveGroups();
        if (wasNew) {
            SaveStreamKinds();
        } else {
            SaveSchemeItems();
            SaveNotes(newNoteIds);
        }
        transaction.Commit();
    } catch (...) {
        // Nothing of this save stayed: a new stream is new again, and the
        // grids keep what the user entered for the next try.
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, oldKey, values);
        throw;
    }
    // Reached after the commit. The rows now get their real ids and lose the changed mark, so the
    // next save updates them instead of inserting them again.
    for (const auto &n : newNoteIds) {
        n.first->setValue(ColNotesTableViewId->ItemIndex(), n.second);
        n.first->setValue(ColNotesTableViewChanged->ItemIndex(), QVariant());
    }
    NotesChanged = false;
}

// Refuses a page change while group changes are unsaved, because the other pages work with the
// members stored in the database. Saving with ApplyButtonClick reloads the form and lifts the
// refusal.
void TxpComplexThematicPlanningStreamEditForm::PagesChanging(bool &Allow)
{
    Allow = !GroupsChanged;
}

void TxpComplexThematicPlanningStreamEditForm::ApplyButtonClick()
{
    // Takes the focus away from the control being edited before the data are checked and saved.
    if (ApplyButton)
        ApplyButton->setFocus();
    xp::TWaitCursor wait;
    if (!ValidateData())
        return;
    SaveData();
    // Reloading after the save switches a new stream to its stored state: the anchors are locked,
    // the scheme, proposal and file pages open, and GroupsChanged is cleared. If SaveData throws,
    // this is not reached and the entries stay on the form.
    LoadData();
    Modified = false;
    UpdateUnifyButton();
}
