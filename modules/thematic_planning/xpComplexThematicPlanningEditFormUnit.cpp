/*
 * Runs the edit window of a complex thematic plan and moves its data between the database, the
 * combo boxes and the grids. NewData opens an empty plan with the main page alone in use, while
 * LoadData fills the pages of a saved plan in a fixed order. The list queries read CurriculumId,
 * CourseId and ProgrammeId, so these have to be set before the lists that depend on them are
 * refilled. m_loading keeps the combo handlers quiet while code fills the form. Grid rows are
 * edited in memory until SaveData writes the record and its detail rows in one transaction. The
 * scheme page joins these sequences through buildSchemePage, LoadSchemeItems and SaveSchemeItems.
 */
#include "xpComplexThematicPlanningEditFormUnit.h"

#include "ThematicPlanningShared.h"
#include "xpWaitCursor.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "TableEventsCatalogue.h"
#include "ThematicPlanOpeners.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpComplexThematicPlanningLookFormUnit.h"
#include "xpComplexThematicPlanningStreamEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "RecordSaveRollback.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString CtpGroup = QStringLiteral("Справочники");
const QString CtpSection = QStringLiteral("Комплексный тем.план (КТП) по дисциплинам");
// The access level on this section changes two things here. Anything but full access makes
// CoursesQuery(true) filter the courses by the user's own list, and read access combined with full
// access to CtpSection makes SetAccess check who owns the plan.
const QString CtpAdminSection = QStringLiteral("Комплексный тем.план (КТП) по дисциплинам. Администратор");
// Join condition between a programme (cc) and its curriculum details (cd), put into several
// queries as a format argument. A programme with id_curr_detail 7 and id_curr_details {7, 9} joins
// details 7 and 9. The outer parentheses keep the "or" together when a query appends "and"
// conditions.
const QString CtpProgrammeLink = QStringLiteral(
    "( cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and cd.id_curr_detail=any(cc.id_curr_details) )");

// The default band list holds one empty caption rather than nothing, so even a plain grid has band
// 0 for ctpColumn to attach its columns to.
TcxTreeList *ctpGrid(QWidget *Parent, const char *Name, const QStringList &Bands = {QString()})
{
    auto *g = new TcxTreeList(Parent);
    g->setObjectName(QString::fromLatin1(Name));
    for (const QString &b : Bands)
        g->Bands().Add()->Caption()->setText(b);
    return g;
}

TcxTreeListColumn *ctpColumn(TcxTreeList *Grid, int Band, const char *Name, const QString &Caption, bool Visible, bool Editable = false)
{
    TcxTreeListColumn *c = Grid->CreateColumn(Grid->Bands().GetItem(Band));
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->Caption()->setAlignHorz(taCenter);
    c->DataBinding()->setValueType(QStringLiteral("String"));
    c->setVisible(Visible);
    c->setWidth(Visible ? 200 : 40);
    c->setOptions(Editable ? TcxTreeDataOptions{TcxTreeDataOption::tlEditing} : TcxTreeDataOptions{});
    return c;
}

} // namespace

// The base is constructed with TDeferredCreate and completed by FinishCreate after buildUi, so
// that step finds the widgets in place. A virtual call made from the base constructor would not
// reach the overrides here, and overrides such as SetAccess use GridByType and Files without
// testing them for null.
TxpComplexThematicPlanningEditForm::TxpComplexThematicPlanningEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpComplexThematicPlanningEditForm::~TxpComplexThematicPlanningEditForm() = default;

// Creates the widgets first and connects the handlers last, so nothing built here runs a handler
// half way through. Object names repeat the member names, and Guard receives them as labels.
void TxpComplexThematicPlanningEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpComplexThematicPlanningEditForm"));
    setWindowTitle(QStringLiteral("Комплексный тематический план"));
    Table->SetTableName(QStringLiteral("complex_thematic_planning"));
    Table->KeyField = QStringLiteral("id_ctp");
    resize(1000, 720);

    cxStyleRepository1 = new TcxStyleRepository(this);
    auto style = [this](const char *Name, const QColor &Back, const QColor &Text, bool Bold) {
        TcxStyle *s = cxStyleRepository1->Styles().Add();
        s->setName(QString::fromLatin1(Name));
        QFont f = font();
        f.setBold(Bold);
        s->setFont(f);
        s->setColor(xp::qcolorToTColor(Back));
        s->setTextColor(xp::qcolorToTColor(Text));
        // The font counts as assigned for bold styles alone; a style without svFont sets just the
        // two colours.
        TcxStyleValues values{TcxStyleValue::svColor, TcxStyleValue::svTextColor};
        if (Bold)
            values.include(TcxStyleValue::svFont);
        s->setAssignedValues(values);
        return s;
    };
    const QColor silver(0xC0, 0xC0, 0xC0), grey(0xA0, 0xA0, 0xA0);
    StyleHeader = style("StyleHeader", silver, Qt::black, false);
    StyleRO = style("StyleRO", silver, Qt::black, false);
    StyleGroup = style("StyleGroup", grey, Qt::black, true);
    StyleExam = style("StyleExam", QColor(0x80, 0, 0), Qt::white, false);
    StyleTema = style("StyleTema", silver, Qt::black, false);
    StyleStream = style("StyleStream", QColor(176, 231, 234), Qt::black, false);

    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    Pages = new QTabWidget(ClientPanel);
    Pages->setObjectName(QStringLiteral("Pages"));
    client->addWidget(Pages);
    // Takes the page pointer by reference, so that the call both creates the tab and fills the
    // member which later code passes to Pages->indexOf.
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) {
        Page = new QWidget(Pages);
        Page->setObjectName(QString::fromLatin1(Name));
        Pages->addTab(Page, Caption);
    };
    page(TabMain, "TabMain", QStringLiteral("Главная"));
    page(TabByTypes, "TabByTypes", QStringLiteral("В расписание"));
    page(TabByThemes, "TabByThemes", QStringLiteral("Схема изучения (СЛС)"));
    page(TabNotes, "TabNotes", QStringLiteral("Предложения"));
    page(TabFiles, "TabFiles", QStringLiteral("Файлы"));

    // --- "Главная"
    auto *main = new QVBoxLayout(TabMain);
    auto *form = new QFormLayout();
    main->addLayout(form);
    MainTitle = new QLineEdit(TabMain);
    MainTitle->setObjectName(QStringLiteral("MainTitle"));
    MainTitle->setMaxLength(100);
    form->addRow(QStringLiteral("Название КТП"), MainTitle);
    auto combo = [&](TcxComboBox *&Box, const char *Name, const QString &Caption) {
        Box = new TcxComboBox(TabMain);
        Box->setObjectName(QString::fromLatin1(Name));
        Box->setEditable(false);
        form->addRow(Caption, Box);
    };
    combo(MainSchoolYear, "MainSchoolYear", QStringLiteral("Учебный год"));
    combo(MainTerm, "MainTerm", QStringLiteral("Учебный период"));
    combo(MainEducationYear, "MainEducationYear", QStringLiteral("Курс"));
    combo(MainEducationTerm, "MainEducationTerm", QStringLiteral("Семестр"));
    combo(MainCurriculum, "MainCurriculum", QStringLiteral("Учебный план"));
    combo(MainCathedra, "MainCathedra", QStringLiteral("Кафедра"));
    combo(MainCourse, "MainCourse", QStringLiteral("Дисциплина"));
    combo(MainCurrCourse, "MainCurrCourse", QStringLiteral("Учебная программа"));
    combo(MainThemes, "MainThemes", QStringLiteral("Тематический план"));
    combo(MainFaculty, "MainFaculty", QStringLiteral("Факультет"));
    combo(MainGroup, "MainGroup", QStringLiteral("Группа"));
    GridMainGroupingType = ctpGrid(TabMain, "GridMainGroupingType");
    ColMainGroupingTypeEventTypeId = ctpColumn(GridMainGroupingType, 0, "ColMainGroupingTypeEventTypeId", QString(), false);
    ColMainGroupingTypeEventType = ctpColumn(GridMainGroupingType, 0, "ColMainGroupingTypeEventType", QStringLiteral("Вид занятия"), true, true);
    ColMainGroupingTypeGroupingTypeId = ctpColumn(GridMainGroupingType, 0, "ColMainGroupingTypeGroupingTypeId", QString(), false);
    ColMainGroupingTypeGroupingType =
        ctpColumn(GridMainGroupingType, 0, "ColMainGroupingTypeGroupingType", QStringLiteral("Вид группировки"), true, true);
    for (TcxTreeListColumn *c : {ColMainGroupingTypeEventType, ColMainGroupingTypeGroupingType})
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
    GridMainGroupingType->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    GridMainGroupingType->ApplyBands(0);
    main->addWidget(GridMainGroupingType, 1);
    auto *groupingBar = new QHBoxLayout();
    MainAddGroupingTypeButton = tp::glowButton(TabMain, groupingBar, "MainAddGroupingTypeButton", QStringLiteral("+"));
    MainDeleteGroupingTypeButton = tp::glowButton(TabMain, groupingBar, "MainDeleteGroupingTypeButton", QStringLiteral("-"));
    groupingBar->addStretch(1);
    main->addLayout(groupingBar);

    // --- "В расписание"
    auto *types = new QVBoxLayout(TabByTypes);
    GridByType = ctpGrid(TabByTypes, "GridByType", {QString(), QStringLiteral("Количество часов")});
    ColByTypeKind = ctpColumn(GridByType, 0, "ColByTypeKind", QString(), false);
    ColByTypeFromPlan = ctpColumn(GridByType, 0, "ColByTypeFromPlan", QString(), false);
    ColByTypeType = ctpColumn(GridByType, 0, "ColByTypeType", QStringLiteral("Вид занятия"), true);
    ColByTypeHoursPlan = ctpColumn(GridByType, 1, "ColByTypeHoursPlan", QStringLiteral("По уч. плану"), true);
    ColByTypeHoursScheduled = ctpColumn(GridByType, 1, "ColByTypeHoursScheduled", QStringLiteral("В расписание"), true, true);
    GridByType->OptionsView()->setBands(true);
    GridByType->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    GridByType->setStyleRepository(cxStyleRepository1);
    GridByType->ApplyBands(0);
    types->addWidget(GridByType, 1);
    auto *typeBar = new QHBoxLayout();
    ByTypeAddButton = tp::glowButton(TabByTypes, typeBar, "ByTypeAddButton", QStringLiteral("Добавить вид занятия"));
    ByTypeDeleteButton = tp::glowButton(TabByTypes, typeBar, "ByTypeDeleteButton", QStringLiteral("Удалить"));
    ByTypeCopyButton = tp::glowButton(TabByTypes, typeBar, "ByTypeCopyButton", QStringLiteral("В расписание"));
    typeBar->addStretch(1);
    types->addLayout(typeBar);

    buildSchemePage();

    // --- "Предложения"
    auto *notes = new QVBoxLayout(TabNotes);
    GridNotes = ctpGrid(TabNotes, "GridNotes");
    ColNotesId = ctpColumn(GridNotes, 0, "ColNotesId", QString(), false);
    ColNotesMid = ctpColumn(GridNotes, 0, "ColNotesMid", QString(), false);
    ColNotesChanged = ctpColumn(GridNotes, 0, "ColNotesChanged", QString(), false);
    ColNotesTeacher = ctpColumn(GridNotes, 0, "ColNotesTeacher", QStringLiteral("ФИО"), true);
    ColNotesDate = ctpColumn(GridNotes, 0, "ColNotesDate", QStringLiteral("Дата"), true);
    ColNotesText = ctpColumn(GridNotes, 0, "ColNotesText", QStringLiteral("Текст"), true);
    GridNotes->setOptionsData(TcxTreeDataOptions{});
    GridNotes->ApplyBands(0);
    notes->addWidget(GridNotes, 1);
    NotesPanel = new QWidget(TabNotes);
    NotesPanel->setObjectName(QStringLiteral("NotesPanel"));
    auto *noteBar = new QHBoxLayout(NotesPanel);
    NotesAddButton = tp::glowButton(NotesPanel, noteBar, "NotesAddButton", QStringLiteral("Добавить"));
    NotesEditButton = tp::glowButton(NotesPanel, noteBar, "NotesEditButton", QStringLiteral("Изменить"));
    NotesDeleteButton = tp::glowButton(NotesPanel, noteBar, "NotesDeleteButton", QStringLiteral("Удалить"));
    noteBar->addStretch(1);
    notes->addWidget(NotesPanel);

    // --- "Файлы"
    auto *files = new QVBoxLayout(TabFiles);
    Files = new TxpFilesFrame(TabFiles);
    Files->setObjectName(QStringLiteral("Files"));
    files->addWidget(Files);
    // Notes and files hang on a saved plan's key, so their tabs stay hidden until LoadData shows
    // them. A new plan never reaches that point before its first save.
    Pages->setTabVisible(Pages->indexOf(TabNotes), false);
    Pages->setTabVisible(Pages->indexOf(TabFiles), false);

    // --- bottom panel
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(0, new QLabel(QStringLiteral("Статус"), BottomPanel));
        cbStatus = new TcxComboBox(BottomPanel);
        cbStatus->setObjectName(QStringLiteral("cbStatus"));
        cbStatus->setEditable(false);
        // The position in this list is the stored status: LoadData selects by the number 0 to 2
        // and SaveData writes currentIndex back. Reordering the items or inserting one in the
        // middle would change the meaning of saved plans.
        cbStatus->addItems({QStringLiteral("Проект"), QStringLiteral("Утвержден"), QStringLiteral("Архивный")});
        bottom->insertWidget(1, cbStatus);
        SaveAndKeepButton = new TAdvGlowButton(BottomPanel);
        SaveAndKeepButton->setObjectName(QStringLiteral("SaveAndKeepButton"));
        SaveAndKeepButton->setCaption(QStringLiteral("Сохранить и продолжить"));
        SetSaveAndContinueButton(SaveAndKeepButton);
        // indexOf is asked after the label and the combo have been inserted at positions 0 and 1,
        // so the index already counts them and the button lands directly before SaveButton.
        bottom->insertWidget(bottom->indexOf(SaveButton), SaveAndKeepButton);
    }

    // --- handlers
    auto click = [this](QAbstractButton *b, const char *label, void (TxpComplexThematicPlanningEditForm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    click(MainAddGroupingTypeButton, "MainAddGroupingTypeButtonClick", &TxpComplexThematicPlanningEditForm::MainAddGroupingTypeButtonClick);
    click(MainDeleteGroupingTypeButton, "MainDeleteGroupingTypeButtonClick",
          &TxpComplexThematicPlanningEditForm::MainDeleteGroupingTypeButtonClick);
    click(ByTypeAddButton, "ByTypeAddButtonClick", &TxpComplexThematicPlanningEditForm::ByTypeAddButtonClick);
    click(ByTypeDeleteButton, "ByTypeDeleteButtonClick", &TxpComplexThematicPlanningEditForm::ByTypeDeleteButtonClick);
    click(ByTypeCopyButton, "ByTypeCopyButtonClick", &TxpComplexThematicPlanningEditForm::ByTypeCopyButtonClick);
    click(NotesAddButton, "NotesAddButtonClick", &TxpComplexThematicPlanningEditForm::NotesAddButtonClick);
    click(NotesEditButton, "NotesEditButtonClick", &TxpComplexThematicPlanningEditForm::NotesEditButtonClick);
    click(NotesDeleteButton, "NotesDeleteButtonClick", &TxpComplexThematicPlanningEditForm::NotesDeleteButtonClick);
    // The button exists only if the bottom panel has a box layout, so this place, FormShow and
    // SaveAndKeepButtonClick test the pointer.
    if (SaveAndKeepButton)
        click(SaveAndKeepButton, "SaveAndKeepButtonClick", &TxpComplexThematicPlanningEditForm::SaveAndKeepButtonClick);
    // One table ties the combo boxes to their handlers, so that the loop below can put the same
    // loading test and the same Guard around all of them.
    const std::pair<TcxComboBox *, void (TxpComplexThematicPlanningEditForm::*)()> changes[] = {
        {MainSchoolYear, &TxpComplexThematicPlanningEditForm::MainSchoolYearChange},
        {MainTerm, &TxpComplexThematicPlanningEditForm::MainTermChange},
        {MainEducationYear, &TxpComplexThematicPlanningEditForm::MainEducationYearChange},
        {MainEducationTerm, &TxpComplexThematicPlanningEditForm::MainEducationTermChange},
        {MainCurriculum, &TxpComplexThematicPlanningEditForm::MainCurriculumChange},
        {MainCathedra, &TxpComplexThematicPlanningEditForm::MainCathedraChange},
        {MainCourse, &TxpComplexThematicPlanningEditForm::MainCourseChange},
        {MainCurrCourse, &TxpComplexThematicPlanningEditForm::MainCurrCourseChange},
        {MainThemes, &TxpComplexThematicPlanningEditForm::MainThemesChange},
        {MainFaculty, &TxpComplexThematicPlanningEditForm::MainFacultyChange},
        {MainGroup, &TxpComplexThematicPlanningEditForm::MainGroupChange},
    };
    for (const auto &c : changes) {
        TcxComboBox *box = c.first;
        auto handler = c.second;
        // The handler runs only when neither m_loading nor the box's own event lock is set.
        // Without this test, filling the form in LoadData would start the cascades that refill
        // dependent lists and would mark the plan as changed.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, handler] {
            if (!m_loading && !box->EventsLocked())
                Guard(box->objectName() + QStringLiteral("Change"), [this, handler] { (this->*handler)(); });
        });
    }
    // The title is no field of the record until the save writes it.
    connect(MainTitle, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    GridMainGroupingType->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("GridMainGroupingTypeEdited"), [&] { GroupingCellEdited(GridMainGroupingType->GetFocusedNode(), Column); });
    });
    // Of the columns in this grid only the scheduled hours can be opened for editing, and not even
    // those when the form is read-only. The planned hours change through a reload.
    GridByType->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        Allow = !ReadOnly && Column == ColByTypeHoursScheduled;
    });
    // Style is replaced only if ByTypeRowStyle has an answer, so ordinary rows keep the style the
    // grid passed in.
    GridByType->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style) {
        if (TcxStyle *s = ByTypeRowStyle(Node))
            Style = s;
    });
    GridNotes->setOnFocusedNodeChanged(
        [this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *Node) { DetermineGridNotesButtonsState(Node); });
}

// --- rights and keys

QString TxpComplexThematicPlanningEditForm::GetAccessGroup() const
{
    return CtpGroup;
}

QString TxpComplexThematicPlanningEditForm::GetAccessSection() const
{
    return CtpSection;
}

// Gives 0 for a record that has not been saved. The queries use that as a key which stands for no
// plan, as in "p.id_ctp <> 0" for a new plan in LoadPlanGroups.
qint32 TxpComplexThematicPlanningEditForm::PlanId() const
{
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

QString TxpComplexThematicPlanningEditForm::FilesFolder(qint32 Plan)
{
    return xp::format(QStringLiteral("ctp\\%d\\"), {Plan});
}

qint32 TxpComplexThematicPlanningEditForm::key(const TcxComboBox *Combo) const
{
    return qint32(GetSelectedKey(Combo, 0));
}

// A field that does not exist and a field that is null both read as 0, the same value key gives
// for an empty combo box. Callers therefore cannot tell "not set" from a stored 0.
qint32 TxpComplexThematicPlanningEditForm::field(const char *Name) const
{
    TField *f = Table->FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Compares the new choice with the value in the record, so choosing the stored value again does
// not mark the plan. An empty combo and a null field both count as 0 and are equal.
void TxpComplexThematicPlanningEditForm::markAgainst(const char *Field, qint32 Key)
{
    if (Key != field(Field))
        MarkChanged();
}

// Runs the base rules first and can then only narrow them: a plan that is still editable is made
// read-only if the user has full access to the section, read access to the administrator section,
// and no course of the plan among his own.
void TxpComplexThematicPlanningEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    if (!IsNewRecord() && !ReadOnly && GetAccess(CtpGroup, CtpSection) == QStringLiteral("Полный")
        && GetAccess(CtpGroup, CtpAdminSection) == QStringLiteral("Чтение")) {
        QVariant own;
        // Looks for one curriculum detail of the plan's programme whose course is in the user's
        // course list. When no row is found the default 0 comes back, and the branch below locks
        // the plan.
        dataModule().GetValueFromSQLDef(own,
                                        xp::format(QStringLiteral("SELECT cd.cid \r\nFROM complex_thematic_planning ctp \r\nJOIN curriculum_course cc ON "
                                                                  "cc.id_curriculum_course = ctp.id_curriculum_course \r\nJOIN curriculum_detail cd ON "
                                                                  "cd.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) \r\nWHERE "
                                                                  "ctp.id_ctp = %0:d \r\n  AND cd.cid IN (%1:s) "),
                                                   {PlanId(), GetUserCathedraCoursesFilter()}),
                                        0);
        if (VarToIntDef(own, 0) == 0) {
            ReadOnly = true;
            // A record already in edit or insert state is cancelled before the table is locked, so
            // that no half-entered change stays pending in a read-only table.
            if (Table->Active() && Table->State() != dsBrowse)
                Table->Cancel();
            Table->ReadOnly = true;
        }
    }
    if (ReadOnly) {
        // The argument means "read-only", not "enabled": true here switches the grouping grid off
        // and makes the title read-only.
        SetMainPageEnabled(true);
        for (QWidget *w : {static_cast<QWidget *>(GridByType), static_cast<QWidget *>(ByTypeAddButton),
                           static_cast<QWidget *>(ByTypeCopyButton), static_cast<QWidget *>(ByTypeDeleteButton),
                           static_cast<QWidget *>(NotesPanel)})
            w->setEnabled(false);
        Files->SetReadOnly(true);
    }
}

// The button states are derived after the base has settled SaveButton, because both the
// save-and-continue button and the notes panel follow it. A saved plan opens on its scheme, a new
// one on the main page, the scheme tab being disabled there.
void TxpComplexThematicPlanningEditForm::FormShow()
{
    TxpEditForm::FormShow();
    Pages->setCurrentWidget(IsNewRecord() ? TabMain : TabByThemes);
    const bool keep = !ReadOnly && SaveButton->isEnabled();
    if (SaveAndKeepButton) {
        SaveAndKeepButton->setEnabled(keep);
        SaveAndKeepButton->setVisible(!ReadOnly && SaveButton->isVisible());
    }
    NotesPanel->setEnabled(keep);
}

// --- main page

void TxpComplexThematicPlanningEditForm::FillPlanCombo(TcxComboBox *Combo, const QString &Sql, bool WithAll)
{
    // The refill raises no change signal, so the box's own handler does not run even though its
    // selection is lost. A caller that needs the dependent lists or ids updated has to do it
    // itself.
    const QSignalBlocker quiet(Combo);
    Combo->clear();
    dataModule().SetComboItemsFromSQL(Combo, Sql, WithAll, false);
    // With an "all" entry the first line is selected, which the queries see as key 0 and treat as
    // no filter. Without one nothing is selected, and ValidateData can notice that the user has
    // not chosen yet.
    Combo->setCurrentIndex(WithAll ? 0 : -1);
}

// Fills the lists that depend on no other choice, and with BaseOnly false the remaining ones
// without any filter. A saved plan needs the full lists, because its stored keys must be found
// whatever the narrowing queries would offer today. For a new plan the change handlers fill the
// rest step by step.
void TxpComplexThematicPlanningEditForm::FillDictionaryCombos(bool BaseOnly)
{
    TStringList kinds;
    dataModule().SetItemsFromSQL(&kinds, QStringLiteral("select typeid, typename from eventtools order by typename"), false, false);
    ColMainGroupingTypeEventType->Properties()->setItems(kinds);
    TStringList grouping;
    // The position of an entry is what the form works with: index 0 is stored as 2, see
    // SaveGroupingTypes. A new kind can only be appended at the end without shifting existing
    // data.
    grouping.AddObject(QStringLiteral("Подгруппа"), 0);
    ColMainGroupingTypeGroupingType->Properties()->setItems(grouping);
    FillPlanCombo(MainSchoolYear, QStringLiteral("select xp_key, name from school_year  where main is null order by begdate"), false);
    FillPlanCombo(MainFaculty, QStringLiteral("select idfaculty, \"ShortName\" from faculty order by \"ShortName\""), true);
    FillPlanCombo(MainCathedra, QStringLiteral("select idcathedra, \"ShortName\" from cathedras order by \"ShortName\""), true);
    FillPlanCombo(MainEducationYear, QStringLiteral("select eyid, name from educationyears order by number"), false);
    FillPlanCombo(MainEducationTerm, QStringLiteral("select tlid, name from termslist order by number"), false);
    if (BaseOnly)
        return;
    FillPlanCombo(MainTerm, QStringLiteral("select trmid,title from terms"), false);
    FillPlanCombo(MainCurriculum, QStringLiteral("select idcurriculum, cname from curriculum"), false);
    FillPlanCombo(MainCurrCourse, QStringLiteral("select cc.id_curriculum_course, cc.title::varchar(223) from curriculum_course cc order by cc.title"),
                  false);
    FillPlanCombo(MainThemes, QStringLiteral("select id, name from course_tema_plan order by name"), false);
    FillPlanCombo(MainCourse, QStringLiteral("SELECT crs.cid, concat_ws(' ',crs.course_index, crs.title) as title FROM courses crs  ORDER BY 2"),
                  false);
}

// Offers the curricula of groups that in the chosen school year are in the chosen year of study.
// Both keys are needed; while either box is empty its key is 0 and takes part in the comparison as
// such.
QString TxpComplexThematicPlanningEditForm::CurriculaQuery() const
{
    return xp::format(QStringLiteral("select c.idcurriculum, c.cname from curriculum c "
                                     "join studyyears2curriculum s2c on s2c.idcurriculum = c.idcurriculum "
                                     "join groupname gn on gn.syid = s2c.syid "
                                     "join group_history gh on gh.gid = gn.gid and gh.school_year = %0:d "
                                     "join educationyears ey on ey.number = gh.year and ey.eyid = %1:d "
                                     "group by c.idcurriculum, c.cname order by c.cname"),
                      {key(MainSchoolYear), key(MainEducationYear)});
}

// Filters by CurriculumId and not by the combo box, so the member must be current before the call;
// MainCurriculumChange sets it first for this reason. A cathedra with an empty short name appears
// under its full name.
QString TxpComplexThematicPlanningEditForm::CathedrasQuery() const
{
    return xp::format(QStringLiteral("select cat.idcathedra, coalesce(nullif(cat.\"ShortName\", ''), cat.cathedra) as name from cathedras cat "
                                     "join course2cathedra c2c on c2c.cathedraid = cat.idcathedra "
                                     "join curriculum_detail clm on clm.cid = c2c.cid "
                                     "join curriculum_course cc on ( clm.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null "
                                     "and clm.id_curr_detail=any(cc.id_curr_details) ) "
                                     "join curriculum_course_details ccd on ccd.id_curriculum_course = cc.id_curriculum_course "
                                     "where clm.idcurriculum = %0:d and ccd.eyid = %1:d and ccd.tlid = %2:d "
                                     "group by cat.idcathedra, 2 order by 2"),
                      {CurriculumId, key(MainEducationYear), key(MainEducationTerm)});
}

// Lists the courses of the chosen curriculum, year of study and semester; cathedra key 0 switches
// the cathedra filter off. With Restricted set, a user without full administrator access gets his
// own courses only.
QString TxpComplexThematicPlanningEditForm::CoursesQuery(bool Restricted)
{
    QString restriction;
    // For the administrator the restriction is an SQL comment. Its closing line break is
    // essential: "group by" is appended right after it, and without the break would become part of
    // the comment.
    if (Restricted)
        restriction = GetAccess(CtpGroup, CtpAdminSection) != QStringLiteral("Полный")
                          ? QStringLiteral("AND crs.cid IN (") + GetUserCathedraCoursesFilter() + QStringLiteral(") ")
                          : QStringLiteral("-- no courses filter for admin \r\n");
    return xp::format(QStringLiteral("select crs.cid, concat_ws(' ', crs.title,crs.course_index) as title from courses crs "
                                     "join course2cathedra c2c on c2c.cid = crs.cid "
                                     "join curriculum_detail cd on cd.cid = crs.cid and cd.idcurriculum = %0:d "
                                     "join curriculum_course cc on %4:s "
                                     "join curriculum_course_details ccd on ccd.id_curriculum_course = cc.id_curriculum_course "
                                     "and ccd.tlid = %2:d and ccd.eyid = %3:d "
                                     "where (c2c.cathedraid = %1:d or %1:d = 0) "),
                      {CurriculumId, key(MainCathedra), key(MainEducationTerm), key(MainEducationYear), CtpProgrammeLink})
           + restriction + QStringLiteral("group by crs.cid, crs.title, crs.course_index order by 2");
}

// Offers groups that fit the year, curriculum, year of study and faculty and have no other plan
// for the same school year, programme, semester and term. The plan being edited is left out of
// that check by its own key. The previous choice is restored if it still fits, otherwise the box
// is left empty.
void TxpComplexThematicPlanningEditForm::LoadPlanGroups()
{
    const qint32 kept = key(MainGroup);
    {
        // The clearing and reselecting happen without signals; otherwise each refill would run
        // MainGroupChange and mark the plan as changed although the user did nothing.
        const QSignalBlocker quiet(MainGroup);
        MainGroup->clear();
        dataModule().SetComboItemsFromSQL(
            MainGroup,
            xp::format(QStringLiteral("select gn.gid, xp_fget_group_name(gn.gid, %0:d) as name from groupname gn "
                                      "join group_history gh on gh.gid = gn.gid and gh.school_year = %0:d "
                                      "join educationyears ey on ey.number = gh.year and ey.eyid = %3:d "
                                      "join qualif_demands qd on qd.mpid = gn.f_militaryprofession "
                                      "join curriculum c on c.q_demand_id = qd.q_demand_id and c.idcurriculum = %1:d "
                                      "left join cathedras cs on cs.idcathedra = gn.idcathedra "
                                      "where coalesce(xp_fget_group_name(gn.gid, %0:d), '') <> '' "
                                      "and (coalesce(gn.idfaculty,cs.faculty) = %2:d or %2:d = 0) "
                                      "and not exists (select 1 from complex_thematic_planning p where p.gid = gn.gid and p.id_ctp <> %7:d "
                                      "and p.id_school_year = %0:d and p.id_curriculum_course = %4:d and p.id_termslist = %5:d "
                                      "and p.id_term = %6:d) "
                                      "group by gn.year, gn.gid order by gn.year, 2"),
                       {key(MainSchoolYear), CurriculumId, key(MainFaculty), key(MainEducationYear), ProgrammeId, key(MainEducationTerm),
                        key(MainTerm), PlanId()}),
            false, false);
        if (!SelectComboByKey(MainGroup, kept))
            MainGroup->setCurrentIndex(-1);
    }
}

// For a new plan the choice is narrowed to the thematic plans of the current programme, so
// ProgrammeId has to be set beforehand. A saved plan keeps the full list from
// FillDictionaryCombos.
void TxpComplexThematicPlanningEditForm::LoadThematicPlanChoices()
{
    if (IsNewRecord())
        FillPlanCombo(MainThemes,
                      xp::format(QStringLiteral("select id, name from course_tema_plan where id_curriculum_course = %d order by name"), {ProgrammeId}),
                      false);
    MainThemes->setEnabled(!ReadOnly);
}

// Works out the semester number from the year of study and the term: 2 * (year - 1) + 1, plus the
// number of terms of that school year that ended before the chosen one begins. For year 3 the
// first term gives 5, and a term with one finished before it gives 6.
void TxpComplexThematicPlanningEditForm::SelectSemesterByTerm()
{
    QVariant tlid;
    // The semester number is a text column. The pattern test inside the case lets just digit-only
    // values reach the integer cast; other texts give null and never match, where a bare cast
    // would abort the query.
    dataModule().GetValueFromSQL(
        tlid, xp::format(QStringLiteral("select tl.tlid from termslist tl, educationyears ey, terms t where ey.eyid = %0:d and t.trmid = %1:d "
                                        "and tl.eyid = ey.eyid and (case when tl.\"number\" ~ '^[0-9]+$' then tl.\"number\"::integer end) = "
                                        "2 * (ey.number - 1) + 1 + (select count(*) from terms t2 where t2.year = %2:d "
                                        "and to_date(t2.term_end,'dd.mm.yyyy') < to_date(t.term_begin,'dd.mm.yyyy')) order by tl.tlid limit 1"),
                         {key(MainEducationYear), key(MainTerm), key(MainSchoolYear)}));
    // If no semester has the computed number, or it is not in the list, the box is emptied so that
    // a stale semester does not survive the change. ValidateData then asks for one.
    if (tlid.isNull() || !SelectComboByKey(MainEducationTerm, VarToIntDef(tlid, 0)))
        MainEducationTerm->setCurrentIndex(-1);
}

void TxpComplexThematicPlanningEditForm::SetMainPageEnabled(bool ReadOnlyFlag)
{
    // The subgroup kinds are written with the first save only: on a saved
    // plan the grid is shown, not edited.
    const bool grid = !ReadOnlyFlag && IsNewRecord();
    GridMainGroupingType->setEnabled(grid);
    MainAddGroupingTypeButton->setEnabled(grid);
    MainDeleteGroupingTypeButton->setEnabled(grid);
    MainTitle->setReadOnly(ReadOnlyFlag);
}

// Like most handlers of this page it works for new plans only, since a saved plan has its lists
// loaded by LoadData. The curricula and terms are replaced before the groups, because
// LoadPlanGroups reads the term key.
void TxpComplexThematicPlanningEditForm::MainSchoolYearChange()
{
    if (!IsNewRecord())
        return;
    FillPlanCombo(MainCurriculum, CurriculaQuery(), false);
    FillPlanCombo(MainTerm,
                  QStringLiteral("select trmid, title from terms where year = ") + QString::number(key(MainSchoolYear))
                      + QStringLiteral(" order by str_to_date(term_begin, '%d.%m.%Y'), str_to_date(term_end, '%d.%m.%Y')"),
                  false);
    LoadPlanGroups();
    markAgainst("id_school_year", key(MainSchoolYear));
}

// The semester list must be replaced before SelectSemesterByTerm, which looks for its result in
// that list. The groups come last because they depend on the semester as well as on the year of
// study.
void TxpComplexThematicPlanningEditForm::MainEducationYearChange()
{
    if (!IsNewRecord())
        return;
    FillPlanCombo(MainCurriculum, CurriculaQuery(), false);
    FillPlanCombo(MainEducationTerm,
                  QStringLiteral("select tlid, name from termslist where eyid = ") + QString::number(key(MainEducationYear))
                      + QStringLiteral(" order by sorting"),
                  false);
    SelectSemesterByTerm();
    LoadPlanGroups();
}

// The term is compared with the record for saved plans too; the semester is derived from it only
// while the plan is new.
void TxpComplexThematicPlanningEditForm::MainTermChange()
{
    markAgainst("id_term", key(MainTerm));
    if (IsNewRecord())
        SelectSemesterByTerm();
}

void TxpComplexThematicPlanningEditForm::MainEducationTermChange()
{
    if (!IsNewRecord())
        return;
    FillPlanCombo(MainCathedra, CathedrasQuery(), true);
    FillPlanCombo(MainCourse, CoursesQuery(false), false);
    LoadPlanGroups();
    markAgainst("id_termslist", key(MainEducationTerm));
}

void TxpComplexThematicPlanningEditForm::MainCurriculumChange()
{
    if (!IsNewRecord())
        return;
    // The member has to change before the calls below, because CathedrasQuery, CoursesQuery and
    // LoadPlanGroups all read CurriculumId and would otherwise answer for the previous curriculum.
    CurriculumId = key(MainCurriculum);
    FillPlanCombo(MainCathedra, CathedrasQuery(), true);
    FillPlanCombo(MainCourse, CoursesQuery(false), false);
    LoadPlanGroups();
}

void TxpComplexThematicPlanningEditForm::MainCathedraChange()
{
    // A disabled box is the sign that MainCourseChange is setting the cathedra itself. Refilling
    // the courses at that moment would throw away the course the user has just picked.
    if (!IsNewRecord() || !MainCathedra->isEnabled())
        return;
    FillPlanCombo(MainCourse, CoursesQuery(true), false);
}

// Choosing a course narrows the programmes to those of the course within the curriculum and shows
// the course's main cathedra. The programme list is left without a selection, so the user has to
// pick one even if there is just one entry.
void TxpComplexThematicPlanningEditForm::MainCourseChange()
{
    if (!IsNewRecord())
        return;
    FillPlanCombo(MainCurrCourse,
                  xp::format(QStringLiteral("select cc.id_curriculum_course, cc.title from curriculum_course cc join curriculum_detail cd on %2:s "
                                            "where cd.cid = %0:d and cd.idcurriculum = %1:d group by cc.id_curriculum_course, cc.title "
                                            "order by cc.title"),
                             {key(MainCourse), CurriculumId, CtpProgrammeLink}),
                  false);
    CourseId = key(MainCourse);
    const bool enabled = MainCathedra->isEnabled();
    // The cathedra follows the course here, and must not in turn refill the course list. The box
    // is disabled and its signals are blocked during the change, and the earlier enabled state is
    // put back afterwards.
    MainCathedra->setEnabled(false);
    QVariant cathedra;
    dataModule().GetValueFromSQL(cathedra, xp::format(QStringLiteral("SELECT cathedraid FROM course2cathedra WHERE is_main<>0 AND cid=%d"), {CourseId}));
    {
        const QSignalBlocker quiet(MainCathedra);
        // Without a main cathedra, or when it is not in the list, the box falls back to its first
        // line, the "all" entry.
        if (cathedra.isNull() || !SelectComboByKey(MainCathedra, VarToIntDef(cathedra, 0)))
            MainCathedra->setCurrentIndex(0);
    }
    MainCathedra->setEnabled(enabled);
}

// Keeps the programme and its version together, since LoadHoursByType chooses its source tables by
// the version. A new plan gets the matching thematic plans and groups; a saved one has its hours
// grid rebuilt at once. A programme that cannot be found counts as version 0.
void TxpComplexThematicPlanningEditForm::MainCurrCourseChange()
{
    ProgrammeId = key(MainCurrCourse);
    QVariant v;
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("select coalesce((select version from curriculum_course where id_curriculum_course=%d),0)"),
                                               {ProgrammeId}));
    ProgrammeVersion = VarToIntDef(v, 0);
    if (IsNewRecord()) {
        LoadThematicPlanChoices();
        LoadPlanGroups();
        markAgainst("id_curriculum_course", ProgrammeId);
    }
    if (!IsNewRecord())
        LoadHoursByType(ProgrammeVersion);
}

void TxpComplexThematicPlanningEditForm::MainThemesChange()
{
    markAgainst("course_tema_plan", key(MainThemes));
}

void TxpComplexThematicPlanningEditForm::MainFacultyChange()
{
    if (IsNewRecord())
        LoadPlanGroups();
}

// Marks the plan on any change without comparing with the record, unlike the handlers that go
// through markAgainst.
void TxpComplexThematicPlanningEditForm::MainGroupChange()
{
    MarkChanged();
}

// --- the grouping grid

void TxpComplexThematicPlanningEditForm::MainAddGroupingTypeButtonClick()
{
    TcxTreeListNode *n = GridMainGroupingType->Add();
    // Kind id 0 means the row has no kind yet. The row is ignored by SaveGroupingTypes until a
    // kind has been chosen.
    n->setValue(ColMainGroupingTypeEventTypeId->ItemIndex(), 0);
    GridMainGroupingType->FullRefresh();
    GridMainGroupingType->SetFocusedNode(n);
}

void TxpComplexThematicPlanningEditForm::MainDeleteGroupingTypeButtonClick()
{
    if (TcxTreeListNode *n = GridMainGroupingType->GetFocusedNode()) {
        n->Delete();
        GridMainGroupingType->FullRefresh();
    }
}

// Turns the typed kind name into its id and allows each kind in one row only. Text that is not in
// the list empties the row's kind without a message. For a duplicate the message is returned and
// the row is left untouched; GroupingCellEdited then shows it and clears the cells.
QString TxpComplexThematicPlanningEditForm::ValidateGroupingKind(TcxTreeListNode *Row, const QString &Text)
{
    const TStringList &items = ColMainGroupingTypeEventType->Properties()->Items();
    const int i = items.IndexOf(Text);
    if (i < 0) {
        Row->setValue(ColMainGroupingTypeEventType->ItemIndex(), QVariant());
        Row->setValue(ColMainGroupingTypeEventTypeId->ItemIndex(), 0);
        return QString();
    }
    const int kind = VarToIntDef(items.Objects(i), 0);
    // The row itself is skipped, otherwise confirming its own kind again would be reported as a
    // duplicate.
    for (TcxTreeListNode *other : GridRows(GridMainGroupingType))
        if (other != Row && VarToIntDef(Cell(other, ColMainGroupingTypeEventTypeId), 0) == kind)
            return xp::format(QStringLiteral("Вид занятия \"%s\" уже указан"), {Text});
    Row->setValue(ColMainGroupingTypeEventTypeId->ItemIndex(), kind);
    return QString();
}

// Keeps the hidden id columns in step with the visible texts after an edit. This matters because
// saving and duplicate checks read the ids and not the captions.
void TxpComplexThematicPlanningEditForm::GroupingCellEdited(TcxTreeListNode *Row, TcxTreeListColumn *Column)
{
    if (!Row)
        return;
    if (Column == ColMainGroupingTypeEventType) {
        const QString error = ValidateGroupingKind(Row, Cell(Row, Column).toString());
        if (!error.isEmpty()) {
            ShowWarning(error);
            Row->setValue(Column->ItemIndex(), QVariant());
            Row->setValue(ColMainGroupingTypeEventTypeId->ItemIndex(), 0);
        }
    } else if (Column == ColMainGroupingTypeGroupingType) {
        const TStringList &items = Column->Properties()->Items();
        const int i = items.IndexOf(Cell(Row, Column).toString());
        if (i < 0)
            Row->setValue(Column->ItemIndex(), QVariant());
        // The grouping id is the position in the item list, so the first entry gives 0. An empty
        // value marks text that is not in the list.
        Row->setValue(ColMainGroupingTypeGroupingTypeId->ItemIndex(), i < 0 ? QVariant() : QVariant(i));
    }
    Row->Repaint(true);
}

// Shows the stored grouping with its number reduced by 2, the reverse of SaveGroupingTypes: a
// stored 2 becomes list position 0. The join uses ProgrammeId, so LoadData sets it before calling
// this; kinds that do not belong to the programme are not listed.
void TxpComplexThematicPlanningEditForm::LoadGroupingTypes()
{
    GridMainGroupingType->Clear();
    auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select ctpg.id_event_type, ctpg.grouping_type - 2 as grouping_type from complex_thematic_planning_grouping ctpg   "
                       "inner join vw_curriculum_education_programms_eventtools et on et.typeid = ctpg.id_event_type and "
                       "et.id_curriculum_course=")
        + QString::number(ProgrammeId) + QStringLiteral(" where ctpg.id_ctp = ") + QString::number(PlanId())
        + QStringLiteral(" order by et.sorting"));
    const TStringList &kinds = ColMainGroupingTypeEventType->Properties()->Items();
    const TStringList &grouping = ColMainGroupingTypeGroupingType->Properties()->Items();
    while (!q->Eof()) {
        TcxTreeListNode *n = GridMainGroupingType->Add();
        const int kind = q->FieldByName(u"id_event_type")->AsInteger();
        const int at = kinds.IndexOfObject(kind);
        if (at >= 0) {
            n->setValue(ColMainGroupingTypeEventTypeId->ItemIndex(), kind);
            n->setValue(ColMainGroupingTypeEventType->ItemIndex(), kinds.Strings(at));
        }
        const int g = q->FieldByName(u"grouping_type")->IsNull() ? -1 : q->FieldByName(u"grouping_type")->AsInteger();
        // A number outside the list leaves the grouping cells empty instead of reading past the
        // items. With the single entry the list has now, a stored 3 becomes 1 and is not shown.
        if (g >= 0 && g < grouping.Count()) {
            n->setValue(ColMainGroupingTypeGroupingTypeId->ItemIndex(), g);
            n->setValue(ColMainGroupingTypeGroupingType->ItemIndex(), grouping.Strings(g));
        }
        q->Next();
    }
    GridMainGroupingType->FullRefresh();
}

// Writes the rows of a new plan in one insert. It needs the key of the saved record, so SaveData
// calls it after the base save; it deletes nothing, so a second call would insert the rows again.
void TxpComplexThematicPlanningEditForm::SaveGroupingTypes()
{
    QString values;
    for (TcxTreeListNode *r : GridRows(GridMainGroupingType)) {
        if (tp::isBlank(Cell(r, ColMainGroupingTypeEventType)))
            continue;
        // The list position is stored plus 2, and a row without a chosen grouping counts as
        // position 0. For plan 15 and kind 47 the text is "(15, 47, 0 + 2), ".
        values += QStringLiteral("(") + QString::number(PlanId()) + QStringLiteral(", ")
                  + QString::number(VarToIntDef(Cell(r, ColMainGroupingTypeEventTypeId), 0)) + QStringLiteral(", ")
                  + QString::number(VarToIntDef(Cell(r, ColMainGroupingTypeGroupingTypeId), 0)) + QStringLiteral(" + 2), ");
    }
    if (values.isEmpty())
        return;
    // Removes the comma and space after the last value group, which would make the statement
    // invalid.
    values.chop(2);
    dataModule().ExecuteSQL(QStringLiteral("insert into complex_thematic_planning_grouping(id_ctp, id_event_type, grouping_type) values ") + values);
}

// --- new and existing plans

void TxpComplexThematicPlanningEditForm::NewData()
{
    m_loading = true;
    TxpEditForm::NewData();
    cbStatus->setCurrentIndex(0);
    FillDictionaryCombos(true);
    SetMainPageEnabled(ReadOnly);
    // Hours and scheme rows need a plan key, so their pages stay disabled until the plan has been
    // saved and LoadData enables them.
    for (QWidget *p : {TabByTypes, TabByThemes})
        Pages->setTabEnabled(Pages->indexOf(p), false);
    // Loading ends before the choices are taken over from the list form, so a change of index
    // below can reach the handlers that fill the dependent lists.
    m_loading = false;
    // The preset applies when the plan was opened from the list form. With any other owner the
    // cast gives null and the boxes keep their starting state.
    if (auto *list = qobject_cast<TxpComplexThematicPlanningLookForm *>(Owner())) {
        SelectComboByKey(MainSchoolYear, GetSelectedKey(list->SchoolYear, 0));
        SelectComboByKey(MainFaculty, GetSelectedKey(list->Faculty, 0));
        QVariant cathedra;
        // Without a curriculum in the list form the query gets -1, a key chosen to match none, and
        // the cathedra stays as it is.
        dataModule().GetValueFromSQL(cathedra, QStringLiteral("select cat.idcathedra from cathedras cat   inner join l_cath_milprof l on "
                                                              "l.f_cathedras = cat.idcathedra   inner join qualif_demands qd on qd.mpid = "
                                                              "l.f_militaryprofession   inner join curriculum c on c.q_demand_id = "
                                                              "qd.q_demand_id where   c.idcurriculum = ")
                                                   + QString::number(GetSelectedKey(list->Curriculum, -1) > 0 ? GetSelectedKey(list->Curriculum, -1) : -1));
        if (!cathedra.isNull())
            SelectComboByKey(MainCathedra, VarToIntDef(cathedra, 0));
        // The curriculum is selected before the course because MainCurriculumChange refills the
        // course list; in the opposite order that refill would drop the course.
        CurriculumId = qint32(GetSelectedKey(list->Curriculum, 0));
        CourseId = qint32(GetSelectedKey(list->Course, 0));
        SelectComboByKey(MainCurriculum, CurriculumId);
        SelectComboByKey(MainCourse, CourseId);
    }
    // Comes last, because the preset choices above may have marked the plan although the user has
    // entered nothing yet.
    Modified = false;
}

// Fills the whole form from the record, and SaveAndKeepButtonClick also uses it to reload after a
// save. The numbered steps depend on each other: ids come before the queries that use them, lists
// before the selections made in them, and the hours grid before the scheme. The combo handlers
// stay silent throughout, so whatever they would do has to be done here explicitly.
void TxpComplexThematicPlanningEditForm::LoadData()
{
    m_loading = true;
    BeginUpdate();
    // 1, 2
    TxpEditForm::LoadData();
    TField *title = Table->FindField(QStringLiteral("title"));
    MainTitle->setText(title && !title->IsNull() ? title->AsString() : QString());
    const int status = field("status");
    // A status outside 0 to 2 is shown as the first entry, so the box always has a selection.
    cbStatus->setCurrentIndex(status >= 0 && status <= 2 ? status : 0);
    FillDictionaryCombos(false);
    TxpDataModule &dm = dataModule();
    const qint32 plan = PlanId(), year = field("id_school_year");
    // 3
    {
        const QSignalBlocker quiet(StartWeek);
        StartWeek->clear();
        // Weeks are numbered from 0 in date order within the term: the first week has key 0, the
        // third has key 2. That number, not the week's id, is what start_from_week stores.
        dm.SetComboItemsFromSQL(StartWeek,
                                xp::format(QStringLiteral("select  row_number() over (order by w.wstart_date) - 1 as week_num,  concat_ws(' - ', "
                                                          "to_char(w.wstart_date,'dd.mm'),to_char(w.wend_date,'dd.mm')) as week_name from qdm_weeks w  "
                                                          "join term_weeks tw on tw.week_id=w.week_id where tw.trmid=%d order by w.wstart_date"),
                                           {field("id_term")}),
                                false, false);
        // A stored number that the term does not have falls back to the first week; a term without
        // weeks leaves the box empty, and SaveData then does not touch the field.
        if (!SelectComboByKey(StartWeek, field("start_from_week")))
            StartWeek->setCurrentIndex(StartWeek->count() > 0 ? 0 : -1);
    }
    // 4
    SelectComboByKey(MainSchoolYear, year);
    SelectComboByKey(MainTerm, field("id_term"));
    // 5
    {
        const QSignalBlocker quiet(MainGroup);
        MainGroup->clear();
        // Takes all named groups of the school year, without the filters of LoadPlanGroups, so
        // that the stored group is found even if it no longer fits the curriculum or faculty.
        dm.SetComboItemsFromSQL(MainGroup,
                                xp::format(QStringLiteral("select gn.gid, xp_fget_group_name(gn.gid, %0:d) as name from groupname gn "
                                                          "join group_history gh on gh.gid = gn.gid and gh.school_year = %0:d "
                                                          "left join cathedras cat on cat.idcathedra = gn.idcathedra "
                                                          "left join educationyears ey on ey.number = gh.year "
                                                          "where coalesce(xp_fget_group_name(gn.gid, %0:d), '') <> '' "
                                                          "group by gn.gid, gn.year, gn.liter, gn.name order by gn.year, gn.liter, gn.name"),
                                           {year}),
                                false, false);
    }
    // 6
    ProgrammeId = field("id_curriculum_course");
    {
        // The record stores the programme only; course and curriculum are derived from its
        // details. When several details are linked, the one named in id_curr_detail is preferred,
        // then the lowest id. Without any link both ids become 0.
        auto q = dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select cd.cid, c.idcurriculum from curriculum_course cc join curriculum_detail cd on %1:s "
                                                                   "join curriculum c on c.idcurriculum = cd.idcurriculum where cc.id_curriculum_course = %0:d "
                                                                   "order by (cd.id_curr_detail = cc.id_curr_detail) desc, cd.id_curr_detail limit 1"),
                                                    {ProgrammeId, CtpProgrammeLink}));
        CourseId = q->Eof() ? 0 : q->FieldByName(u"cid")->AsInteger();
        CurriculumId = q->Eof() ? 0 : q->FieldByName(u"idcurriculum")->AsInteger();
    }
    SelectComboByKey(MainCurriculum, CurriculumId);
    SelectComboByKey(MainCourse, CourseId);
    // 7
    QVariant v;
    // The year of study is not stored either and is looked up from the semester.
    dm.GetValueFromSQL(v, QStringLiteral("select eyid from termslist where tlid = ") + QString::number(field("id_termslist")));
    SelectComboByKey(MainEducationYear, VarToIntDef(v, 0));
    SelectComboByKey(MainEducationTerm, field("id_termslist"));
    // 8
    SelectComboByKey(MainCurrCourse, ProgrammeId);
    SelectComboByKey(MainThemes, field("course_tema_plan"));
    SelectComboByKey(MainGroup, field("gid"));
    // 9
    LoadGroupingTypes();
    // 10
    dm.GetValueFromSQLDef(v, xp::format(QStringLiteral("select coalesce(gn.idfaculty, cat.faculty) from groupname gn join cathedras cat on "
                                                       "cat.idcathedra=gn.idcathedra where gn.gid =%d "),
                                        {field("gid")}),
                          -1);
    // The faculty is derived from the group and is not written by SaveData. The default -1 is
    // meant to match no entry, so an unknown faculty shows an empty box rather than "all".
    if (!SelectComboByKey(MainFaculty, VarToIntDef(v, -1)))
        MainFaculty->setCurrentIndex(-1);
    dm.GetValueFromSQLDef(v, xp::format(QStringLiteral("select c2c.cathedraid from course2cathedra c2c join curriculum_detail cd on cd.cid = c2c.cid "
                                                       "join curriculum_course cc on %2:s join curriculum_course_details ccd on "
                                                       "ccd.id_curriculum_course = cc.id_curriculum_course and ccd.tlid = %1:d "
                                                       "where cc.id_curriculum_course = %0:d and c2c.is_main<>0 order by c2c.cathedraid limit 1"),
                                        {ProgrammeId, field("id_termslist"), CtpProgrammeLink}),
                          -1);
    if (!SelectComboByKey(MainCathedra, VarToIntDef(v, -1)))
        MainCathedra->setCurrentIndex(-1);
    // 11
    SetMainPageEnabled(ReadOnly);
    // 12
    Pages->setTabEnabled(Pages->indexOf(TabByTypes), true);
    for (QWidget *w : {static_cast<QWidget *>(GridByType), static_cast<QWidget *>(ByTypeAddButton), static_cast<QWidget *>(ByTypeCopyButton)})
        w->setEnabled(!ReadOnly);
    // The version is read again here because MainCurrCourseChange, which normally does it, is kept
    // quiet while loading.
    dm.GetValueFromSQL(v, xp::format(QStringLiteral("select coalesce((select version from curriculum_course where id_curriculum_course=%d),0)"),
                                     {ProgrammeId}));
    ProgrammeVersion = VarToIntDef(v, 0);
    // Reads the semester from its combo box as well as ProgrammeId, CurriculumId and CourseId, so
    // it can run only after steps 6 and 7.
    LoadHoursByType(ProgrammeVersion);
    // 13
    Pages->setTabEnabled(Pages->indexOf(TabByThemes), true);
    LoadSchemeLessonKinds();
    LoadSchemeTeachers(false, QString());
    LoadSchemeThemes(-1, -1);
    LoadSchemeItems();
    LoadThemesPlan(ProgrammeVersion);
    // 14
    Pages->setTabEnabled(Pages->indexOf(TabNotes), true);
    NotesAddButton->setEnabled(!ReadOnly);
    LoadPlanNotes();
    GridNotesFocusTopNode();
    ShowFocusedSchemeItem();
    // 15
    Pages->setTabVisible(Pages->indexOf(TabNotes), true);
    Pages->setTabVisible(Pages->indexOf(TabFiles), true);
    // 16
    Files->Clear();
    // The frame is emptied and gets its connection and folder before its own LoadData, so a
    // repeated load after saving does not pile up folders.
    Files->SetConnection(dm.qdmConnection());
    Files->AddFolder(FilesFolder(plan), true, clWindow, 15);
    Files->LoadData();
    Files->SetEditable(true);
    EndUpdate();
    m_loading = false;
    // Reset at the very end, so that nothing set during loading counts as a user's change.
    Modified = false;
}

// --- "В расписание"

TcxTreeListNode *TxpComplexThematicPlanningEditForm::AddHoursByTypeRow(int Kind, const QString &Name, bool FromPlan, const QVariant &Planned,
                                                                      const QVariant &Scheduled)
{
    TcxTreeListNode *n = GridByType->Add();
    n->setValue(ColByTypeKind->ItemIndex(), Kind);
    n->setValue(ColByTypeFromPlan->ItemIndex(), FromPlan);
    n->setValue(ColByTypeType->ItemIndex(), Name);
    // Blank hours stay blank instead of turning into 0. The difference matters later:
    // SaveScheduledHours skips a blank cell but stores a 0.
    n->setValue(ColByTypeHoursPlan->ItemIndex(), tp::isBlank(Planned) ? QVariant() : QVariant(Planned.toDouble()));
    n->setValue(ColByTypeHoursScheduled->ItemIndex(), tp::isBlank(Scheduled) ? QVariant() : QVariant(Scheduled.toDouble()));
    return n;
}

// Rebuilds the hours grid from four sources: planned kinds, kinds added by hand, the test of kind
// 110 and the tests from rows with a negative oid. The total row comes last. Edits not yet saved
// in the grid are lost, since the scheduled hours are read from the database again. Versions other
// than 0 and 2 give no planned kinds.
void TxpComplexThematicPlanningEditForm::LoadHoursByType(int Version)
{
    TxpDataModule &dm = dataModule();
    GridByType->BeginUpdate();
    GridByType->Clear();
    // These five kinds have queries of their own further down. Listing them here keeps the query
    // for added kinds from showing them a second time; the planned kinds join the list as they are
    // read.
    QStringList exclusion{QStringLiteral("110"), QStringLiteral("54"), QStringLiteral("49"), QStringLiteral("74"), QStringLiteral("104")};
    const qint32 semester = key(MainEducationTerm), plan = PlanId();
    const QString scheduled =
        xp::format(QStringLiteral("left join complex_thematic_planning_sheduled s on s.id_ctp = %d and s.id_event_type = e.typeid "), {plan});
    QString planned;
    if (Version == 0) {
        // The old hour columns; a column without hours adds no row.
        static const char *const columns[][2] = {{"lecturing", "51"}, {"seminar", "47"}, {"laboratory_works", "75"},
                                                  {"practical_training", "45"}, {"group_exercises", "77"}, {"group_classes", "76"},
                                                  {"tactical_exercises", "48"}, {"war_games", "58"}, {"course_work", "56"}};
        // The empty first select lets every column part begin with "union". A plain union removes
        // equal rows, so the detail id is selected too: two details with 10 hours of the same kind
        // remain two rows and add up to 20.
        QString source = QStringLiteral("select 0 as id_curriculum_course_details, 0 as typeid, 0 as hours ");
        // Each pair turns one column into rows of one kind. The second item is placeholder 0 and
        // the first is placeholder 1, so {"seminar", "47"} yields "47 as typeid, seminar as hours"
        // with the condition "seminar > 0".
        for (const auto &c : columns)
            source += xp::format(QStringLiteral("union select id_curriculum_course_details, %0:s as typeid, %1:s as hours from "
                                                "curriculum_course_details where id_curriculum_course = %2:d and tlid = %3:d and oid is not null "
                                                "and %1:s > 0 "),
                                 {QString::fromLatin1(c[1]), QString::fromLatin1(c[0]), ProgrammeId, semester});
        planned = QStringLiteral("select e.typeid, e.typename, sum(h.hours) as hours, s.scheduled_hours from (") + source
                  + QStringLiteral(") h join eventtools e on e.typeid = h.typeid ") + scheduled
                  + QStringLiteral("group by e.typeid, e.typename, s.scheduled_hours order by e.typename");
    } else if (Version == 2) {
        // Here the hours are already stored by kind, so they need only be summed. The order
        // follows the sorting of the programme's kinds instead of the name order used for version
        // 0.
        planned = xp::format(QStringLiteral("select e.typeid, e.typename, sum(h.hours) as hours, s.scheduled_hours from curriculum_course_detail_hours h "
                                            "join curriculum_course_details ccd on ccd.id_curriculum_course_details = h.id_curriculum_course_details "
                                            "and ccd.id_curriculum_course = %0:d and ccd.tlid = %1:d and ccd.oid is not null "
                                            "join vw_curriculum_education_programms_eventtools e on e.typeid = h.typeid and e.id_curriculum_course = %0:d "),
                             {ProgrammeId, semester})
                  + scheduled + QStringLiteral("where h.hours > 0 group by e.typeid, e.typename, e.sorting, s.scheduled_hours order by e.sorting");
    }
    // One argument list serves the two queries below that name their placeholders by position; a
    // new argument must go to the end, or the existing numbers would point to other values.
    const QVariantList args{ProgrammeId, semester, CurriculumId, CourseId, plan};
    if (!planned.isEmpty()) {
        auto q = dm.CreateDataSetFromSQL(planned);
        while (!q->Eof()) {
            const int kind = q->FieldByName(u"typeid")->AsInteger();
            exclusion << QString::number(kind);
            AddHoursByTypeRow(kind, q->FieldByName(u"typename")->AsString(), true, q->FieldByName(u"hours")->AsVariant(),
                              q->FieldByName(u"scheduled_hours")->AsVariant());
            q->Next();
        }
    }
    {
        // Stored kinds the plan does not contain were added by the user. They get FromPlan false,
        // which leaves them without planned hours and lets ByTypeDeleteButtonClick remove them.
        auto q = dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select e.typeid, e.typename, s.scheduled_hours from complex_thematic_planning_sheduled s  "
                                                                   "join vw_curriculum_education_programms_eventtools e on e.typeid=s.id_event_type "
                                                                   "and e.id_curriculum_course=%1:d where s.id_ctp=%0:d and e.typeid not in (%2:s) "
                                                                   "order by e.sorting "),
                                                    {plan, ProgrammeId, xp::SafeKeyList(exclusion.join(u','))}));
        while (!q->Eof()) {
            AddHoursByTypeRow(q->FieldByName(u"typeid")->AsInteger(), q->FieldByName(u"typename")->AsString(), false, QVariant(),
                              q->FieldByName(u"scheduled_hours")->AsVariant());
            q->Next();
        }
    }
    {
        auto q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("select e.typename, (select sum(ccd.interm_test) from curriculum_course_details ccd where ccd.id_curriculum_course = %0:d "
                           "and ccd.tlid = %1:d and ccd.oid is not null) as hours, (select s.scheduled_hours from complex_thematic_planning_sheduled s "
                           "where s.id_ctp = %4:d and s.id_event_type = 110) as scheduled_hours from eventtools e where e.typeid = 110"),
            args));
        if (!q->Eof() && !q->FieldByName(u"hours")->IsNull() && q->FieldByName(u"hours")->AsFloat() > 0)
            AddHoursByTypeRow(110, q->FieldByName(u"typename")->AsString(), true, q->FieldByName(u"hours")->AsVariant(),
                              q->FieldByName(u"scheduled_hours")->AsVariant());
    }
    {
        // Tests are counted in units and turned into hours by the curriculum's intensity, or by 36
        // when it has none. A count of 2 without an intensity gives 72 hours.
        auto q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("select sum(ccd.test) as tests, sum(ccd.test * coalesce(c.intensity_unit_hrs, 36)) as hours, min(ccd.oid) as oid "
                           "from curriculum_course_details ccd left join curriculum c on c.idcurriculum = %2:d "
                           "where ccd.id_curriculum_course = %0:d and ccd.tlid = %1:d and ccd.oid < 0"),
            args));
        if (!q->Eof() && !q->FieldByName(u"tests")->IsNull() && q->FieldByName(u"tests")->AsFloat() > 0) {
            const int oid = q->FieldByName(u"oid")->AsInteger();
            // The smallest oid among the summed rows decides the kind for all of them: rows with
            // -1 and -3 together give -3 and so kind 54. Values below -3 fall to kind 104.
            const int kind = oid == -1 ? 49 : oid == -2 ? 74 : oid == -3 ? 54 : 104;
            QString name;
            dm.GetStringFromSQL(name, xp::format(QStringLiteral("select typename from eventtools where typeid=%d"), {kind}));
            QVariant stored;
            dm.GetValueFromSQL(stored, xp::format(QStringLiteral("select scheduled_hours from complex_thematic_planning_sheduled where id_ctp = %0:d "
                                                                 "and id_event_type = %1:d"),
                                                  {plan, kind}));
            AddHoursByTypeRow(kind, name, true, q->FieldByName(u"hours")->AsVariant(), stored);
        }
    }
    // The total carries kind -1, by which the sums, the row style and the saving tell it from real
    // kinds. FromPlan true also protects it from the delete button.
    AddHoursByTypeRow(-1, QStringLiteral("ИТОГО"), true, QVariant(), QVariant());
    GridByType->EndUpdate();
    UpdateHoursTotal();
}

// Adds up the rows with a positive kind and writes the sums into the total row, wherever it
// stands. It has to be called after each change to hours or rows made in code. A sum of 0 is shown
// as an empty cell.
void TxpComplexThematicPlanningEditForm::UpdateHoursTotal()
{
    double planned = 0, scheduled = 0;
    TcxTreeListNode *total = nullptr;
    for (TcxTreeListNode *r : GridRows(GridByType)) {
        const int kind = VarToIntDef(Cell(r, ColByTypeKind), 0);
        if (kind < 0)
            total = r;
        if (kind <= 0)
            continue;
        if (!tp::isBlank(Cell(r, ColByTypeHoursPlan)))
            planned += Cell(r, ColByTypeHoursPlan).toDouble();
        if (!tp::isBlank(Cell(r, ColByTypeHoursScheduled)))
            scheduled += Cell(r, ColByTypeHoursScheduled).toDouble();
    }
    if (total) {
        total->setValue(ColByTypeHoursPlan->ItemIndex(), planned > 0 ? QVariant(planned) : QVariant());
        total->setValue(ColByTypeHoursScheduled->ItemIndex(), scheduled > 0 ? QVariant(scheduled) : QVariant());
    }
    GridByType->FullRefresh();
}

// The total is tested first because it is also flagged as coming from the plan and would otherwise
// look like any planned row. Null means the row has no special style.
TcxStyle *TxpComplexThematicPlanningEditForm::ByTypeRowStyle(TcxTreeListNode *Row) const
{
    if (!Row)
        return nullptr;
    if (VarToIntDef(Cell(Row, ColByTypeKind), 0) < 0)
        return StyleGroup;
    return Cell(Row, ColByTypeFromPlan).toBool() ? StyleRO : nullptr;
}

// Offers the programme's kinds that are not in the grid yet and leaves out those whose term type
// is a grade type. The new row starts without hours, and a blank row is not written by
// SaveScheduledHours.
void TxpComplexThematicPlanningEditForm::ByTypeAddButtonClick()
{
    // Starting with 0 keeps the "not in" list valid even for an empty grid, as an empty pair of
    // brackets would be a syntax error.
    QStringList listed{QStringLiteral("0")};
    for (TcxTreeListNode *r : GridRows(GridByType))
        listed << QString::number(VarToIntDef(Cell(r, ColByTypeKind), 0));
    QString chosen;
    // The kind column is named with its table: both joined tables have one.
    if (!SelectValues(xp::format(QStringLiteral("select e.typeid,e.typename from vw_curriculum_education_programms_eventtools e join eventtools e2 on "
                                                "e2.typeid=e.typeid where id_curriculum_course=%d and e.typeid not in (%s) and coalesce(e2.trmtid,0) not "
                                                "in (select trmtid from term_grade_types) order by sorting"),
                                 {ProgrammeId, xp::SafeKeyList(listed.join(u','))}),
                      QStringLiteral("eventtools"), QStringLiteral("typeid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Виды занятий"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    const int kind = xp::SafeKeyList(chosen).section(u',', 0, 0).toInt();
    if (kind <= 0)
        return;
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("select typename from eventtools where typeid=%s"), {QString::number(kind)}));
    // The last row is the total that LoadHoursByType adds at the end, so the new kind is inserted
    // relative to it and not appended. For an empty grid value(-1) gives null, and Add is used.
    TcxTreeListNode *last = GridRows(GridByType).value(GridRows(GridByType).size() - 1);
    TcxTreeListNode *n = last ? GridByType->Insert(last) : GridByType->Add();
    n->setValue(ColByTypeKind->ItemIndex(), kind);
    n->setValue(ColByTypeFromPlan->ItemIndex(), false);
    n->setValue(ColByTypeType->ItemIndex(), name);
    GridByType->FullRefresh();
}

void TxpComplexThematicPlanningEditForm::ByTypeDeleteButtonClick()
{
    TcxTreeListNode *n = GridByType->GetFocusedNode();
    // Rows from the curriculum stay, and the total with them, since it carries the same flag. Only
    // kinds added by hand go on to the check against the scheme.
    if (!n || Cell(n, ColByTypeFromPlan).toBool())
        return;
    if (IsKindInScheme(VarToIntDef(Cell(n, ColByTypeKind), 0))) {
        ShowWarning(QStringLiteral("Удаление вида занятия невозможно, он уже используется в СЛС"));
        return;
    }
    n->Delete();
    MarkChanged();
    UpdateHoursTotal();
    // The scheme page is given its lesson kinds again so that its choice follows the row just
    // removed.
    LoadSchemeLessonKinds();
}

void TxpComplexThematicPlanningEditForm::ByTypeCopyButtonClick()
{
    const QList<TcxTreeListNode *> rows = GridRows(GridByType);
    if (rows.isEmpty())
        return;
    // The total row is flagged as planned and is copied too, but the recalculation below replaces
    // it. With planned rows of 20 and 10 and an added row of 4 scheduled hours, the total first
    // reads 30 and then 34.
    for (TcxTreeListNode *r : rows)
        if (Cell(r, ColByTypeFromPlan).toBool())
            r->setValue(ColByTypeHoursScheduled->ItemIndex(), Cell(r, ColByTypeHoursPlan));
    MarkChanged();
    UpdateHoursTotal();
}

// Replaces the plan's scheduled hours in three steps: empty all stored values, update or insert
// those in the grid, delete the rows still empty. Between the steps the stored hours are
// incomplete, so it relies on the transaction opened in SaveData.
void TxpComplexThematicPlanningEditForm::SaveScheduledHours()
{
    TxpDataModule &dm = dataModule();
    const QString plan = QString::number(PlanId());
    dm.ExecuteSQL(QStringLiteral("update complex_thematic_planning_sheduled set scheduled_hours = null where id_ctp = ") + plan);
    for (TcxTreeListNode *r : GridRows(GridByType)) {
        const int kind = VarToIntDef(Cell(r, ColByTypeKind), 0);
        const QVariant hours = Cell(r, ColByTypeHoursScheduled);
        if (kind <= 0 || tp::isBlank(hours))
            continue;
        // Hours are stored as whole numbers, halves rounded away from zero: 12.5 is saved as 13,
        // and the grid shows 13 after the next load.
        const QString value = FloatToSqlStr(std::round(hours.toDouble()));
        const QString kindText = QString::number(kind);
        // The update catches an existing row and the insert adds one only if there is none, so a
        // kind never gets a second row from this pair. The update must come first, or a freshly
        // inserted row would be written twice.
        dm.ExecuteSQL(QStringLiteral("update complex_thematic_planning_sheduled set scheduled_hours = ") + value + QStringLiteral(" where id_ctp = ")
                      + plan + QStringLiteral(" and id_event_type = ") + kindText + QStringLiteral("; ")
                      + QStringLiteral("insert into complex_thematic_planning_sheduled(id_ctp, id_event_type, scheduled_hours) ") + QStringLiteral("select ")
                      + plan + QStringLiteral(", ") + kindText + QStringLiteral(", ") + value + QStringLiteral(" where not exists ( ")
                      + QStringLiteral("select 1 from complex_thematic_planning_sheduled where id_ctp = ") + plan
                      + QStringLiteral(" and id_event_type = ") + kindText + QStringLiteral(");"));
    }
    // What is still null here belongs to kinds that were deleted from the grid or had their hours
    // cleared.
    dm.ExecuteSQL(QStringLiteral("delete from complex_thematic_planning_sheduled where scheduled_hours is null and id_ctp = ") + plan);
}

// Returns the kinds in grid order, with the total and rows without a kind left out.
QList<int> TxpComplexThematicPlanningEditForm::CollectHoursByTypeKinds() const
{
    QList<int> kinds;
    for (TcxTreeListNode *r : GridRows(GridByType)) {
        const int k = VarToIntDef(Cell(r, ColByTypeKind), 0);
        if (k > 0)
            kinds << k;
    }
    return kinds;
}

// A kind that is not in the grid and one with blank hours both give 0, so the result cannot be
// used to test whether the kind is present.
double TxpComplexThematicPlanningEditForm::GetScheduledHoursOfKind(int Kind) const
{
    for (TcxTreeListNode *r : GridRows(GridByType))
        if (VarToIntDef(Cell(r, ColByTypeKind), 0) == Kind)
            return tp::isBlank(Cell(r, ColByTypeHoursScheduled)) ? 0.0 : Cell(r, ColByTypeHoursScheduled).toDouble();
    return 0.0;
}

// --- proposals

tp::TProposalGrid TxpComplexThematicPlanningEditForm::Notes() const
{
    // Bundles the grid and its columns on every call; the rows live in the grid itself, so nothing
    // is lost with the temporary object.
    return {GridNotes, ColNotesId, ColNotesMid, ColNotesChanged, ColNotesTeacher, ColNotesDate, ColNotesText};
}

void TxpComplexThematicPlanningEditForm::LoadPlanNotes()
{
    GridNotes->Clear();
    auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral("select n.id_ctpn, n.date, n.mid, n.note, xp_fget_short_fio(p.lastname, "
                                                                         "p.firstname, p.patronymic) as teacher from complex_thematic_planning_notes n "
                                                                         "left join people p on p.mid = n.mid where n.id_ctp = %d order by n.date"),
                                                          {PlanId()}));
    Notes().Fill(*q, QStringLiteral("id_ctpn"));
    GridNotes->FullRefresh();
}

bool TxpComplexThematicPlanningEditForm::EditPlanNote(tp::TProposal &Note)
{
    // The dialog works on a copy cut to 250 characters. Cancelling leaves Note as it was,
    // including any text beyond that length.
    tp::TProposal p = Note;
    p.Text = p.Text.left(250);
    if (!RunProposalDialog(QStringLiteral("Предложения по составлению расписания дисциплины ") + MainCourse->currentText(), key(MainCathedra), p.Text,
                           p.Author, p.AuthorName, p.Date, ReadOnly))
        return false;
    p.Text = p.Text.trimmed();
    Note = p;
    return true;
}

void TxpComplexThematicPlanningEditForm::NotesAddButtonClick()
{
    if (!Notes().Add([this](tp::TProposal &p) { return EditPlanNote(p); }))
        return;
    MarkChanged();
    GridNotesFocusTopNode();
}

void TxpComplexThematicPlanningEditForm::NotesEditButtonClick()
{
    if (!Notes().EditFocused([this](tp::TProposal &p) { return EditPlanNote(p); }))
        return;
    MarkChanged();
    GridNotesFocusTopNode();
}

void TxpComplexThematicPlanningEditForm::NotesDeleteButtonClick()
{
    // A null result means there is no row the user may delete, and nothing happens. The stored
    // note is removed only on saving, when SavePlanNotes deletes the plan's notes that are no
    // longer in the grid.
    TcxTreeListNode *n = Notes().FocusedOwn();
    if (!n)
        return;
    // The focus is taken off the row before it is deleted, so the focus handler does not have to
    // deal with a node that is going away.
    GridNotes->SetFocusedNode(nullptr);
    n->Delete();
    GridNotes->FullRefresh();
    MarkChanged();
    GridNotesFocusTopNode();
}

void TxpComplexThematicPlanningEditForm::DetermineGridNotesButtonsState(TcxTreeListNode *Node)
{
    NotesEditButton->setEnabled(Node != nullptr);
    NotesDeleteButton->setEnabled(Node != nullptr);
}

void TxpComplexThematicPlanningEditForm::GridNotesFocusTopNode()
{
    TcxTreeListNode *first = GridRows(GridNotes).value(0);
    if (first)
        GridNotes->SetFocusedNode(first);
    // Called directly as well, because an empty grid has no focus change to report and the buttons
    // would otherwise stay enabled.
    DetermineGridNotesButtonsState(first);
}

// Stores the grid's notes and removes the plan's other ones. New keys are collected in NewIds and
// not written to the grid, because the transaction may still fail; SaveData applies them after the
// commit.
void TxpComplexThematicPlanningEditForm::SavePlanNotes(QList<QPair<TcxTreeListNode *, qint32>> &NewIds)
{
    TxpDataModule &dm = dataModule();
    const QString plan = QString::number(PlanId());
    const QStringList kept = Notes().Store(
        [&](TcxTreeListNode *r, qint32 id, const QString &mid, const QString &text, const QString &date) {
            QVariant newId;
            // A row without a key is inserted, any other is updated. Both statements return the
            // key, which is why they run through GetValueFromSQL. The update also names the plan,
            // so it cannot touch a note of another one and returns no key in that case.
            if (id <= 0)
                dm.GetValueFromSQL(newId, QStringLiteral("insert into complex_thematic_planning_notes(id_ctp, mid, note, date) values (") + plan
                                              + QStringLiteral(", ") + mid + QStringLiteral(", ") + text + QStringLiteral(", ") + date
                                              + QStringLiteral(") returning id_ctpn"));
            else
                dm.GetValueFromSQL(newId, QStringLiteral("update complex_thematic_planning_notes set note = ") + text + QStringLiteral(", mid = ") + mid
                                              + QStringLiteral(", date = ") + date + QStringLiteral(" where id_ctpn = ") + QString::number(id)
                                              + QStringLiteral(" and id_ctp = ") + plan + QStringLiteral(" returning id_ctpn"));
            NewIds.append({r, qint32(VarToIntDef(newId, 0))});
            return qint32(VarToIntDef(newId, 0));
        },
        false);
    // Runs after the store, since only then are the keys of new notes in the kept list; deleting
    // earlier would need a list that does not know them.
    dm.ExecuteSQL(tp::deleteOtherProposals(QStringLiteral("complex_thematic_planning_notes"), QStringLiteral("id_ctp"), PlanId(),
                                           QStringLiteral("id_ctpn"), kept, QStringLiteral(",")));
}

// --- validation and saving

bool TxpComplexThematicPlanningEditForm::ValidateData()
{
    // Brings the main page to the front before setting the focus, as the field may be on a hidden
    // page when saving starts from another tab. It returns false so that a check can end with it
    // in one line.
    auto fail = [this](const QString &Text, QWidget *Focus) {
        Pages->setCurrentWidget(TabMain);
        if (Focus)
            Focus->setFocus();
        ShowWarning(Text);
        return false;
    };
    if (MainTitle->text().trimmed().isEmpty())
        return fail(QStringLiteral("Задайте название"), MainTitle);
    // The checks stop at the first empty box, in this order. The thematic plan is not among them:
    // it may stay unselected and is then saved as 0.
    const std::pair<TcxComboBox *, const char16_t *> combos[] = {
        {MainSchoolYear, u"Укажите учебный год"}, {MainCurrCourse, u"Укажите учебную программу"},
        {MainEducationTerm, u"Укажите семестр"},  {MainTerm, u"Укажите учебный период"},
        {MainGroup, u"Укажите группу"},
    };
    for (const auto &c : combos)
        if (c.first->currentIndex() < 0)
            return fail(QString::fromUtf16(c.second), c.first);
    return true;
}

// Copies the form into the record, then saves the record and its detail rows in one transaction. A
// new plan writes its grouping rows; a saved one writes hours, scheme and notes, whose pages were
// not available while it was new. ValidateData has to pass first, because empty boxes would be
// stored as 0.
void TxpComplexThematicPlanningEditForm::SaveData()
{
    // Remembered before the base save, after which the record may no longer count as new. Both the
    // choice of detail rows and the restoring after a failure need the earlier state.
    const bool wasNew = IsNewRecord();
    const qint64 oldKey = wasNew ? 0 : PlanId();
    if (!Table->ReadOnly && Table->Active()) {
        if (Table->State() == dsBrowse)
            Table->Edit();
        Table->FieldByName(u"status")->SetAsInteger(cbStatus->currentIndex() < 0 ? 0 : cbStatus->currentIndex());
        Table->FieldByName(u"title")->SetAsString(MainTitle->text().trimmed());
        Table->FieldByName(u"id_school_year")->SetAsInteger(key(MainSchoolYear));
        Table->FieldByName(u"id_curriculum_course")->SetAsInteger(ProgrammeId);
        Table->FieldByName(u"id_termslist")->SetAsInteger(key(MainEducationTerm));
        Table->FieldByName(u"id_term")->SetAsInteger(key(MainTerm));
        Table->FieldByName(u"gid")->SetAsInteger(key(MainGroup));
        Table->FieldByName(u"course_tema_plan")->SetAsInteger(key(MainThemes));
        if (StartWeek->currentIndex() >= 0)
            Table->FieldByName(u"start_from_week")->SetAsInteger(key(StartWeek));
        Table->UpdateRecord();
    }
    // Taken after the boxes have been copied into the record and before anything is sent, so the
    // snapshot holds exactly what the user entered.
    const QVariantList values = xp::record_form::FieldValues(*Table);
    QList<QPair<TcxTreeListNode *, qint32>> newNoteIds;
    Accepted = true;
    try {
        // The transaction object lives inside the try block, so when a step throws it is already
        // destroyed by the time the handler restores the record. The commit is the last step and
        // is skipped on any error.
        TxpTransaction transaction(dataModule());
        TxpEditForm::SaveData();
        // Both branches build their rows with PlanId(), so they must follow the base save, which
        // stores the record they refer to.
        if (wasNew) {
            SaveGroupingTypes();
        } else {
            SaveScheduledHours();
            SaveSchemeItems();
            SavePlanNotes(newNoteIds);
        }
        transaction.Commit();
    } catch (...) {
        // Nothing of this save stayed: the plan waits with what the user
        // entered for the next try.
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, oldKey, values);
        // The exception goes on to the caller, so SaveAndKeepButtonClick does not reach its reload
        // and the entered values are not overwritten.
        throw;
    }
    // After the commit the rows receive their keys and lose the changed mark. A later save then
    // updates these notes instead of inserting them again.
    for (const auto &n : newNoteIds) {
        n.first->setValue(ColNotesId->ItemIndex(), n.second);
        n.first->setValue(ColNotesChanged->ItemIndex(), QVariant());
    }
}

void TxpComplexThematicPlanningEditForm::SaveAndKeepButtonClick()
{
    // Moves the focus away from whichever editor held it before the values are checked and saved.
    if (SaveAndKeepButton)
        SaveAndKeepButton->setFocus();
    xp::TWaitCursor wait;
    if (!ValidateData())
        return;
    SaveData();
    // The reload shows the values as stored, such as rounded hours. After the first save of a new
    // plan it also opens the hours, scheme, notes and files pages, which NewData had left
    // unavailable.
    LoadData();
    Modified = false;
    Pages->setCurrentWidget(TabByThemes);
}
