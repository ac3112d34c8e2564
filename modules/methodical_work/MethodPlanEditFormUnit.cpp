/*
 * Edits a yearly methodical plan: header, goals, instructions, a tree of events and a list of
 * changes. buildUi creates the controls, FormCreate fills the lookups, and NewData or LoadData
 * fills the record; the status loaded then decides, through UpdateControls, what can be edited.
 * The header combos are not bound to the table, so SaveData writes their keys into it after
 * ValidateData has passed. Events, changes and the signed file reach the server at once through
 * their own buttons, outside the plan's save. Events taken from another plan are the exception:
 * they are a preview until SaveData copies them.
 */
#include "MethodPlanEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "EditTableFields.h"
#include "Field.h"
#include "MethodPlanServices.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "report_frames/xpReportVariablesUnit.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"
#include "xpFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"
#include "xpRecordFormControls.h"
#include "RecordSaveRollback.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Tags that let faculties, cathedras and divisions share one integer key in the division filter.
// Each is a single high bit OR-ed into the row's id: cathedra 5 becomes 536870917, division 5
// becomes 268435461, and a faculty keeps its plain id. The ids themselves have to stay below
// 268435456, or two kinds could yield the same key.
constexpr qint32 PlanCathedraBit = 536870912;
constexpr qint32 PlanDivisionBit = 268435456;

// The key stored with the chosen item, or 0 when nothing is chosen. Callers read 0 as "no value",
// so a real row must not use that key; the division filter gives it on purpose to its entry for
// all divisions.
qint32 planComboKey(const TcxComboBox *Combo)
{
    return Combo->currentIndex() >= 0 ? Combo->currentData().toInt() : 0;
}

} // namespace

TMethodPlanEditForm::TMethodPlanEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The base constructor is told to defer its creation step, so the widgets can be built first
    // and FinishCreate run after them. FormCreate fills combos that buildUi allocates, so this
    // order has to stay.
    buildUi();
    FinishCreate();
}

TMethodPlanEditForm::~TMethodPlanEditForm()
{
    // The focus handler is dropped before the nodes are cleared. Clearing can move the focus, and
    // the handler would then reach into buttons and state of a form that is already being
    // destroyed.
    for (TVirtualStringTree *t : {vtEvents, vtChanges}) {
        t->OnFocusChanged = nullptr;
        t->Clear();
    }
}

// The position in this list is the stored status less one: index 0 is status 1, index 3 is status
// 4. LoadData, SaveData and CheckStatusChange convert with that offset, so inserting or reordering
// an entry would change the meaning of stored plans.
const QStringList &TMethodPlanEditForm::StatusCaptions()
{
    static const QStringList items{QStringLiteral("Проект"), QStringLiteral("Готов"), QStringLiteral("Утвержден"),
                                   QStringLiteral("Архив")};
    return items;
}

// Default headings for goal1_name to goal6_name, in that order. NewData reads them by index 0 to
// 5, so the list must hold at least six entries; the user can reword them afterwards because each
// lands in an editable field.
const QStringList &TMethodPlanEditForm::GoalTitles()
{
    static const QStringList titles{
        QStringLiteral("Методическую деятельность филиала в учебном году проводить"),
        QStringLiteral("Основное внимание при организации и проведении методической деятельности обратить:"),
        QStringLiteral("Основные задачи методической деятельности в учебном году:"),
        QStringLiteral("Основными формами методической деятельности в филиале считать:"),
        QStringLiteral("Методическую деятельность ориентировать на:"),
        QStringLiteral("Добиться совершенствования методического мастерства преподавательского состава, командиров "
                       "подразделений за счет:")};
    return titles;
}

// The server folder that holds the signed copy of one plan. Plan 42 gives methodplans\42\, with
// the closing backslash that MatchRecordPath also expects; the two have to change together.
QString TMethodPlanEditForm::PlanFolder(qint32 Id)
{
    return xp::format(QStringLiteral("methodplans\\%d\\"), {qint64(Id)});
}

int TMethodPlanEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^methodplans\\\\(\\d+)\\\\$"), Path);
}

// --- the layout

void TMethodPlanEditForm::buildUi()
{
    setObjectName(QStringLiteral("MethodPlanEditForm"));
    setWindowTitle(QStringLiteral("План методической деятельности вуза на учебный год"));
    UnitName = QStringLiteral("MethodPlanEditFormUnit");
    resize(1100, 700);
    Table->SetTableName(QStringLiteral("method_plan"));
    Table->KeyField = QStringLiteral("id");
    // Turns a member handler into a slot that runs inside Guard under the handler's name. The
    // closure keeps the bare character pointer and uses it on a later click, so Name has to be a
    // string literal or something else that lives as long as the connection.
    auto guarded = [this](const char *Name, void (TMethodPlanEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };

    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    client->addWidget(PageControl);

    // --- the header
    tsMain = new QWidget(PageControl);
    tsMain->setObjectName(QStringLiteral("tsMain"));
    PageControl->addTab(tsMain, QStringLiteral("План методической деятельности вуза на учебный год"));
    auto *grid = new QGridLayout(tsMain);
    int row = 0;
    // Adds one caption and editor pair and moves the shared row counter on. The author heading
    // below advances the same counter, so rows appear in the order of the calls and a new field
    // needs no renumbering.
    auto addRow = [&](const QString &Caption, QWidget *Editor, int Span = 1) {
        auto *label = new QLabel(Caption, tsMain);
        label->setBuddy(Editor);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(Editor, row, 1, 1, Span);
        ++row;
    };
    auto combo = [this](const char *Name) {
        auto *c = new TcxComboBox(tsMain);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        return c;
    };
    edtYear = combo("edtYear");
    edtYear->setToolTip(QStringLiteral("Учебный год сохраненного плана изменить нельзя"));
    addRow(QStringLiteral("Учебный год"), edtYear);
    edtStatus = combo("edtStatus");
    for (const QString &s : StatusCaptions())
        edtStatus->addItem(s);
    addRow(QStringLiteral("Статус"), edtStatus);
    auto *author = new QLabel(QStringLiteral("План составил"), tsMain);
    author->setObjectName(QStringLiteral("lAuthor"));
    grid->addWidget(author, row++, 0, 1, 2);
    edtStaff = combo("edtStaff");
    // This hint has a second use: cxLookupComboBoxPropertiesInitPopup shows the combo's tool tip
    // as its warning when the list is empty. The text therefore has to tell the user how to get
    // entries into the list. The same holds for the person combo below.
    edtStaff->setToolTip(QStringLiteral("Перед началом ввода данных необходимо во вкладке \"Штат\" Структурных подразделений, "
                                        "Кафедр или Факультетов создать хотя бы одну штатную единицу."));
    addRow(QStringLiteral("Должность"), edtStaff);
    edtRespFIO = combo("edtRespFIO");
    edtRespFIO->setToolTip(QStringLiteral("Для выбранной должности не назначен сотрудник во вкладке \"Штат\" в одном из "
                                          "справочников \"Структурные подразделения\" / \"Факультеты\" / \"Кафедры\"."));
    addRow(QStringLiteral("ФИО"), edtRespFIO);
    mShorts = new TcxDBMemo(tsMain);
    mShorts->setObjectName(QStringLiteral("mShorts"));
    mShorts->SetDataSource(DataSource);
    mShorts->SetDataField(QStringLiteral("shorts"));
    mShorts->Properties()->setMaxLength(2000);
    addRow(QStringLiteral("Сокращения и условные обозначения используемые при заполнении плана"), mShorts);
    mDescription = new TcxDBMemo(tsMain);
    mDescription->setObjectName(QStringLiteral("mDescription"));
    mDescription->SetDataSource(DataSource);
    mDescription->SetDataField(QStringLiteral("description"));
    addRow(QStringLiteral("Описание плана (не используется в печатной форме)"), mDescription);
    pApprove = new QWidget(tsMain);
    pApprove->setObjectName(QStringLiteral("pApprove"));
    auto *approve = new QHBoxLayout(pApprove);
    approve->setContentsMargins(0, 0, 0, 0);
    edtApprove = new TcxTextEdit(pApprove);
    edtApprove->setObjectName(QStringLiteral("edtApprove"));
    edtApprove->setReadOnly(true);
    approve->addWidget(edtApprove, 1);
    bApprove = xp::record_form::RowButton(pApprove, approve, "bApprove", QStringLiteral("Выбрать файл"));
    sbApproveView = xp::record_form::RowButton(pApprove, approve, "sbApproveView", QStringLiteral("Открыть файл"));
    sbApproveDelete = xp::record_form::RowButton(pApprove, approve, "sbApproveDelete", QStringLiteral("Удалить файл"));
    addRow(QStringLiteral("Утвержденный план"), pApprove);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);

    // --- goals
    tsGoals = new QWidget(PageControl);
    tsGoals->setObjectName(QStringLiteral("tsGoals"));
    PageControl->addTab(tsGoals, QStringLiteral("Основные цели и задачи методической деятельности"));
    auto *goals = new QGridLayout(tsGoals);
    // The controls are numbered from 1 and the array from 0, and each goal takes two grid rows.
    // For i = 2 this makes eGoal3 and mGoal3, bound to goal3_name and goal3_desc, in rows 4 and 5.
    for (int i = 0; i < 6; ++i) {
        eGoal[i] = new TcxDBTextEdit(tsGoals);
        eGoal[i]->setObjectName(QStringLiteral("eGoal%1").arg(i + 1));
        eGoal[i]->SetDataSource(DataSource);
        eGoal[i]->SetDataField(QStringLiteral("goal%1_name").arg(i + 1));
        mGoal[i] = new TcxDBMemo(tsGoals);
        mGoal[i]->setObjectName(QStringLiteral("mGoal%1").arg(i + 1));
        mGoal[i]->SetDataSource(DataSource);
        mGoal[i]->SetDataField(QStringLiteral("goal%1_desc").arg(i + 1));
        auto *label = new QLabel(QStringLiteral("%1.").arg(i + 1), tsGoals);
        label->setBuddy(eGoal[i]);
        goals->addWidget(label, 2 * i, 0);
        goals->addWidget(eGoal[i], 2 * i, 1);
        goals->addWidget(mGoal[i], 2 * i + 1, 1);
    }

    // --- instructions
    tsUkaz = new QWidget(PageControl);
    tsUkaz->setObjectName(QStringLiteral("tsUkaz"));
    PageControl->addTab(tsUkaz, QStringLiteral("Организационно-методические указания"));
    auto *ukaz = new QVBoxLayout(tsUkaz);
    mUkaz = new TcxDBMemo(tsUkaz);
    mUkaz->setObjectName(QStringLiteral("mUkaz"));
    mUkaz->SetDataSource(DataSource);
    mUkaz->SetDataField(QStringLiteral("ukaz"));
    ukaz->addWidget(mUkaz);

    // --- the content
    tsContent = new QWidget(PageControl);
    tsContent->setObjectName(QStringLiteral("tsContent"));
    PageControl->addTab(tsContent, QStringLiteral("Содержательная часть"));
    auto *content = new QVBoxLayout(tsContent);
    tcEventType = new QTabBar(tsContent);
    tcEventType->setObjectName(QStringLiteral("tcEventType"));
    // The tab's index is the event type itself: tcEventTypeChange copies it to EventType, which is
    // compared with event_type in the queries and handed to new events. The first tab is type 0,
    // the last type 2, so their order is part of the stored data.
    tcEventType->addTab(QStringLiteral("Основные мероприятия"));
    tcEventType->addTab(QStringLiteral("Внедрение  новых технологий"));
    tcEventType->addTab(QStringLiteral("Дополнительные мероприятия"));
    content->addWidget(tcEventType);
    pDivisionFilter = new QWidget(tsContent);
    pDivisionFilter->setObjectName(QStringLiteral("pDivisionFilter"));
    auto *filter = new QHBoxLayout(pDivisionFilter);
    filter->setContentsMargins(0, 0, 0, 0);
    cbDivision = new TcxComboBox(pDivisionFilter);
    cbDivision->setObjectName(QStringLiteral("cbDivision"));
    cbDivision->setStyle(TComboBoxStyle::csDropDownList);
    cbDivision->loaded();
    filter->addWidget(cbDivision, 1);
    bRefresh = xp::record_form::RowButton(pDivisionFilter, filter, "bRefresh", QStringLiteral("Обновить"));
    pDivisionFilter->setVisible(false);
    content->addWidget(pDivisionFilter);
    auto *eventButtons = new QHBoxLayout();
    bMethodEventAdd = xp::record_form::RowButton(tsContent, eventButtons, "bMethodEventAdd", QStringLiteral("Добавить"));
    bMethodEventEdit = xp::record_form::RowButton(tsContent, eventButtons, "bMethodEventEdit", QStringLiteral("Изменить"));
    bMethodEventDelete = xp::record_form::RowButton(tsContent, eventButtons, "bMethodEventDelete", QStringLiteral("Удалить"));
    bMethodEventCopy = xp::record_form::RowButton(tsContent, eventButtons, "bMethodEventCopy", QStringLiteral("Копировать"));
    // Starts disabled because no event has the focus yet; vtEventsFocusChanged switches it from
    // then on.
    bMethodEventCopy->setEnabled(false);
    bbtnUpLevel = xp::record_form::RowButton(tsContent, eventButtons, "bbtnUpLevel", QStringLiteral("▲"));
    bbtnUpLevel->setToolTip(QStringLiteral("Вверх на 1 уровень"));
    bbtnDownLevel = xp::record_form::RowButton(tsContent, eventButtons, "bbtnDownLevel", QStringLiteral("▼"));
    bbtnDownLevel->setToolTip(QStringLiteral("Вниз на 1 уровень"));
    eventButtons->addStretch(1);
    content->addLayout(eventButtons);
    vtEvents = new TVirtualStringTree(tsContent);
    vtEvents->setObjectName(QStringLiteral("vtEvents"));
    vtEvents->setColumnCount(6);
    vtEvents->setHeaderLabels({QStringLiteral("Номер п.п."), QStringLiteral("Мероприятие"), QStringLiteral("Срок выполнения"),
                               QStringLiteral("Ответственные за выполнение"), QStringLiteral("Участники"),
                               QStringLiteral("Отметка о выполнении")});
    vtEvents->setWordWrap(true);
    vtEvents->setUniformRowHeights(false);
    vtEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtEvents->header()->resizeSection(0, 80);
    vtEvents->header()->resizeSection(1, 330);
    vtEvents->header()->resizeSection(2, 110);
    vtEvents->header()->resizeSection(3, 180);
    vtEvents->header()->resizeSection(4, 180);
    // Serves columns 0 to 4 from the node's Texts. Column 5 falls through to a blank, since its
    // mark is an icon that loadStoredEvents sets, and so does a node without data.
    vtEvents->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TMethodPlanEventNode *d = EventNode(Node);
        Text = d && Column >= 0 && Column < 5 ? d->Texts[Column] : QStringLiteral(" ");
    };
    vtEvents->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode, TColumnIndex) {
        Guard(QStringLiteral("vtEventsFocusChanged"), [this] { vtEventsFocusChanged(); });
    };
    content->addWidget(vtEvents, 1);

    // --- changes
    tsChanges = new QWidget(PageControl);
    tsChanges->setObjectName(QStringLiteral("tsChanges"));
    PageControl->addTab(tsChanges, QStringLiteral("Изменения"));
    auto *changes = new QVBoxLayout(tsChanges);
    auto *changeButtons = new QHBoxLayout();
    bChangesAdd = xp::record_form::RowButton(tsChanges, changeButtons, "bChangesAdd", QStringLiteral("Добавить"));
    bChangesEdit = xp::record_form::RowButton(tsChanges, changeButtons, "bChangesEdit", QStringLiteral("Изменить"));
    bChangesDelete = xp::record_form::RowButton(tsChanges, changeButtons, "bChangesDelete", QStringLiteral("Удалить"));
    changeButtons->addStretch(1);
    changes->addLayout(changeButtons);
    vtChanges = new TVirtualStringTree(tsChanges);
    vtChanges->setObjectName(QStringLiteral("vtChanges"));
    vtChanges->setColumnCount(5);
    vtChanges->setHeaderLabels({QStringLiteral("Номер"), QStringLiteral("Изменяемый пункт"), QStringLiteral("Исходная формулировка"),
                                QStringLiteral("Следует читать"), QStringLiteral("Документ-основание")});
    vtChanges->setRootIsDecorated(false);
    vtChanges->setWordWrap(true);
    vtChanges->setUniformRowHeights(false);
    vtChanges->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtChanges->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const auto *d = TVirtualStringTree::GetNodeData<TMethodPlanChangeNode>(Node);
        Text = d && Column >= 0 && Column < 5 && !d->Texts[Column].isEmpty() ? d->Texts[Column] : QStringLiteral(" ");
    };
    changes->addWidget(vtChanges, 1);

    // --- the bottom buttons
    auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout());
    // Each button goes in at position 0, ahead of those added before it. Adding fill, apply and
    // print in that order therefore shows print, apply, fill from left to right. Auto-default is
    // off so that Enter in a field does not press one of them.
    auto addBottom = [this, bottom](const char *Name, const QString &Caption) {
        auto *b = new TAdvGlowButton(BottomPanel);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        b->setAutoDefault(false);
        if (bottom)
            bottom->insertWidget(0, b);
        return b;
    };
    FillPlanButton = addBottom("FillPlanButton", QStringLiteral("Заполнить из другого плана"));
    ApplyButton = addBottom("ApplyButton", QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(ApplyButton);
    PrintButtonPlan = addBottom("PrintButtonPlan", QStringLiteral("Печать плана"));

    connect(bApprove, &QPushButton::clicked, this, guarded("bApproveClick", &TMethodPlanEditForm::bApproveClick));
    connect(sbApproveView, &QPushButton::clicked, this, guarded("sbApproveViewClick", &TMethodPlanEditForm::sbApproveViewClick));
    connect(sbApproveDelete, &QPushButton::clicked, this,
            guarded("sbApproveDeleteClick", &TMethodPlanEditForm::sbApproveDeleteClick));
    connect(bChangesAdd, &QPushButton::clicked, this, guarded("bChangesAddClick", &TMethodPlanEditForm::bChangesAddClick));
    connect(bChangesEdit, &QPushButton::clicked, this, guarded("bChangesEditClick", &TMethodPlanEditForm::bChangesEditClick));
    connect(bChangesDelete, &QPushButton::clicked, this,
            guarded("bChangesDeleteClick", &TMethodPlanEditForm::bChangesDeleteClick));
    connect(PrintButtonPlan, &QPushButton::clicked, this,
            guarded("PrintButtonPlanClick", &TMethodPlanEditForm::PrintButtonPlanClick));
    connect(ApplyButton, &QPushButton::clicked, this, guarded("ApplyButtonClick", &TMethodPlanEditForm::ApplyButtonClick));
    connect(FillPlanButton, &QPushButton::clicked, this,
            guarded("FillPlanButtonClick", &TMethodPlanEditForm::FillPlanButtonClick));
    // Connected after the tabs were added. QTabBar reports a current tab as soon as the first one
    // is inserted, and an earlier connection would have tried to load events while the form was
    // still being built.
    connect(tcEventType, &QTabBar::currentChanged, this, guarded("tcEventTypeChange", &TMethodPlanEditForm::tcEventTypeChange));
    connect(bRefresh, &QPushButton::clicked, this, guarded("bRefreshClick", &TMethodPlanEditForm::bRefreshClick));
    connect(bMethodEventAdd, &QPushButton::clicked, this,
            guarded("bMethodEventAddClick", &TMethodPlanEditForm::bMethodEventAddClick));
    connect(bMethodEventEdit, &QPushButton::clicked, this,
            guarded("bMethodEventEditClick", &TMethodPlanEditForm::bMethodEventEditClick));
    connect(bMethodEventDelete, &QPushButton::clicked, this,
            guarded("bMethodEventDeleteClick", &TMethodPlanEditForm::bMethodEventDeleteClick));
    connect(bMethodEventCopy, &QPushButton::clicked, this,
            guarded("bMethodEventCopyClick", &TMethodPlanEditForm::bMethodEventCopyClick));
    connect(bbtnUpLevel, &QPushButton::clicked, this, guarded("bbtnUpLevelClick", &TMethodPlanEditForm::bbtnUpLevelClick));
    connect(bbtnDownLevel, &QPushButton::clicked, this, guarded("bbtnDownLevelClick", &TMethodPlanEditForm::bbtnDownLevelClick));
    // This signal also fires when code sets the index. While LoadData runs it is ignored, because
    // LoadData fills the person list itself, after it has found out whether the stored author
    // still works there.
    connect(edtStaff, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loading)
            return;
        Guard(QStringLiteral("edtStaffPropertiesChange"), [this] { edtStaffPropertiesChange(); });
    });
    // Emitted for a choice made by the user, not for an index set from code, so this is the place
    // to mark the plan as modified. Qt sends it after currentIndexChanged, and also when the same
    // entry is picked again.
    connect(edtStaff, &QComboBox::activated, this, [this] {
        Guard(QStringLiteral("edtStaffcxLookupComboBoxPropertiesEditValueChanged"),
              [this] { edtStaffcxLookupComboBoxPropertiesEditValueChanged(); });
        MarkModified();
    });
    connect(edtRespFIO, &QComboBox::activated, this, [this] {
        Guard(QStringLiteral("edtRespFIOClosePopup"), [this] { edtRespFIOClosePopup(); });
        MarkModified();
    });
    // Repaints the combo on every change of index, whether it comes from the user or from loading.
    // fillPersons blocks this signal while it rebuilds the list and calls the handler itself at
    // the end.
    connect(edtRespFIO, &QComboBox::currentIndexChanged, this,
            guarded("edtRespFIOPropertiesChange", &TMethodPlanEditForm::edtRespFIOPropertiesChange));
    connect(edtStatus, &QComboBox::activated, this, [this] { MarkModified(); });
    connect(edtYear, &QComboBox::activated, this, [this] { MarkModified(); });
    edtStaff->installEventFilter(this);
}

// --- the plan's fields

void TMethodPlanEditForm::setFieldValue(const char *Name, const QVariant &Value)
{
    methodical::setTableField(Table, Name, Value);
}

qint32 TMethodPlanEditForm::fieldInt(const char *Name) const
{
    return methodical::tableFieldInt(Table, Name);
}

// Gives 0 for a plan that has no key yet. UpdateControls, LoadEvents and loadStoredEvents test for
// that before doing work that needs a stored plan.
qint32 TMethodPlanEditForm::PlanID() const
{
    return ID.toInt();
}

// Taken from the combo, not from the table's field, so checks and the event form see the year as
// chosen even before SaveData has written it.
qint32 TMethodPlanEditForm::SchoolYearID() const
{
    return planComboKey(edtYear);
}

QString TMethodPlanEditForm::PersonListSQL(qint32 Position) const
{
    // Lists teachers whose personal file is marked as working, with the key and a formatted name.
    // The name is cast to varchar(254) here and in the union below so that both branches return
    // the same type.
    QString sql = QStringLiteral("select p.mid,xp_f_get_mid_fio(p.mid,1)::varchar(254) as fio from people p "
                                 "join xp_personal_file pf on pf.mid = p.mid and pf.workstatus='Работает' "
                                 "where p.mid in (select mid from teachers)");
    if (Position > 0)
        sql += xp::format(QStringLiteral(" and pf.\"Position\" = %d"), {qint64(Position)});
    // An author who has left fails the working test above and would vanish from the list, and the
    // stored choice with him. The union puts that one person back, whatever the position filter
    // says. UNION drops a duplicate, and the ordering added last applies to the combined list.
    if (FormerAuthor > 0)
        sql += xp::format(QStringLiteral(" union select %0:d, xp_f_get_mid_fio(%0:d,1)::varchar(254)"), {qint64(FormerAuthor)});
    return sql + QStringLiteral(" order by 2");
}

void TMethodPlanEditForm::fillPersons(qint32 Position)
{
    // The choice to keep across the refill: what the combo shows now or, if it shows nothing, the
    // author stored in the record. It is read before clear(), which would lose it.
    const qint32 current = planComboKey(edtRespFIO) > 0 ? planComboKey(edtRespFIO) : fieldInt("resp_mid");
    const QSignalBlocker block(edtRespFIO);
    edtRespFIO->clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(PersonListSQL(Position));
    for (q->First(); !q->Eof(); q->Next())
        edtRespFIO->addItem(xp::fieldText(*q, "fio"), xp::fieldInt(*q, "mid"));
    // A person who is not in the new list is not found, and findData then returns -1, which leaves
    // the combo empty. Choosing another position can therefore clear the author.
    edtRespFIO->setCurrentIndex(current > 0 ? edtRespFIO->findData(current) : -1);
    // Signals are still blocked here, so the colouring is brought up to date by a direct call.
    edtRespFIOPropertiesChange();
}

// --- creation and display

void TMethodPlanEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // No combo key is -1, so the first position chosen differs from LastStaff and fills the person
    // list.
    LastStaff = -1;
    FormerAuthor = 0;
    if (xpDataModule()) {
        dataModule().FillComboFromSQL(
            edtYear, QStringLiteral("SELECT xp_key, name FROM school_year ORDER BY begdate DESC"), false, false);
        edtYear->setMaxVisibleItems(qMax(1, edtYear->count()));
        // Positions that occur in the staff view, each listed once thanks to the GROUP BY. A blank
        // short name gives way to the full name, and a position that has neither is left out, as
        // NULL and the empty string both fail the last test.
        dataModule().FillComboFromSQL(
            edtStaff,
            QStringLiteral("SELECT ps.pid, coalesce(nullif(btrim(ps.shortname), ''), ps.name)::varchar(500) AS name "
                           "FROM vw_all_staff s JOIN positions ps ON ps.pid = s.positionid "
                           "WHERE coalesce(nullif(btrim(ps.shortname), ''), ps.name) <> '' "
                           "GROUP BY ps.pid, 2 ORDER BY 2"),
            false, false);
    }
    PageControl->setCurrentIndex(0);
    EventType = 0;
}

void TMethodPlanEditForm::FillDivisionFilter()
{
    // Refilling moves the current index several times; blocking keeps the combo quiet until the
    // list is complete and stands on its first entry.
    const QSignalBlocker block(cbDivision);
    cbDivision->clear();
    cbDivision->addItem(QStringLiteral("Все"), 0);
    // The kind column puts faculties and cathedras first and other divisions after them. Within
    // the first part a cathedra sorts by faculty name, a dot and its own name, which places it
    // below its faculty. concat skips NULL, so a cathedra without a faculty still gets a sorting
    // key instead of a NULL one.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT id, name FROM (SELECT f.idfaculty AS id, f.faculty::text AS name, f.faculty::text AS sorting, 0 AS kind "
                       "FROM faculty f UNION ALL SELECT c.idcathedra | %0:d, c.cathedra::text, "
                       "concat(f.faculty, '.', c.cathedra), 0 FROM cathedras c LEFT JOIN faculty f ON f.idfaculty = c.faculty "
                       "UNION ALL SELECT d.sdid | %1:d, d.divisionname::text, d.divisionname::text, 1 FROM struct_divisions d) u "
                       "ORDER BY kind, sorting"),
        {qint64(PlanCathedraBit), qint64(PlanDivisionBit)}));
    for (q->First(); !q->Eof(); q->Next())
        cbDivision->addItem(xp::fieldText(*q, "name"), xp::fieldInt(*q, "id"));
    cbDivision->setCurrentIndex(0);
}

void TMethodPlanEditForm::FormShow()
{
    TxpEditForm::FormShow();
    PageControl->setCurrentIndex(0);
    FillDivisionFilter();
    {
        // The tab is only brought in line with EventType. Without the blocker a change of index
        // would run tcEventTypeChange and query the events a second time.
        const QSignalBlocker block(tcEventType);
        tcEventType->setCurrentIndex(EventType);
    }
    // Has to come before UpdateControls, which reads ReadOnly when it decides about the save
    // button. An approved plan is read-only but can still be saved, so that its status can be
    // changed.
    if (fieldInt("status") == 3)
        ReadOnly = true;
    UpdateControls();
}

void TMethodPlanEditForm::FormResize()
{
    // Shares the height left over by the fixed parts of the page among the six goal memos. A form
    // 700 high gives (700 - 268) / 6 = 72 pixels each, and 20 is the floor for a very low window.
    const int h = qMax(20, (height() - 268) / 6);
    for (TcxDBMemo *m : mGoal)
        m->setFixedHeight(h);
    // What the number and item columns leave over is split evenly among the three text columns.
    // With 900 pixels left each gets 300; in a narrow window, where the rest can even be negative,
    // each keeps 40 and the list scrolls.
    const int rest = vtChanges->viewport()->width() - vtChanges->header()->sectionSize(0) - vtChanges->header()->sectionSize(1);
    for (int c = 2; c <= 4; ++c)
        vtChanges->header()->resizeSection(c, qMax(40, rest / 3));
}

void TMethodPlanEditForm::NewData()
{
    TxpEditForm::NewData();
    // Status 0 stands for "not stored yet". CheckStatusChange recognises a new plan by it and lets
    // it be saved in the first status alone.
    LoadedStatus = 0;
    FormerAuthor = 0;
    edtStatus->setCurrentIndex(0);
    for (int i = 0; i < 6; ++i)
        setFieldValue(QStringLiteral("goal%1_name").arg(i + 1).toLatin1().constData(), GoalTitles().at(i));
    // The school year that ends last is proposed. If there is none the key becomes 0, the field is
    // set to NULL and the combo stays empty, and ValidateData then asks for a year.
    QVariant year;
    dataModule().GetValueFromSQL(year, QStringLiteral("select xp_key from school_year order by enddate desc limit 1 "));
    const qint32 y = xp::varIsEmptyOrNull(year) ? 0 : year.toInt();
    setFieldValue("school_year", y > 0 ? QVariant(y) : QVariant());
    edtYear->setCurrentIndex(y > 0 ? edtYear->findData(y) : -1);
    edtYear->setEnabled(true);
    // Position 0 means no filter, so the author can be chosen before the position. The two combos
    // are cleared after the call because fillPersons tries to keep the person it finds selected.
    fillPersons(0);
    edtStaff->setCurrentIndex(-1);
    edtRespFIO->setCurrentIndex(-1);
    pApprove->setVisible(false);
    PrintButtonPlan->setVisible(false);
    FillPlanButton->setEnabled(false);
    // Events, changes and the signed file refer to the plan by its key, which does not exist yet.
    // Their pages stay hidden until the plan has been stored and LoadData shows them; filling from
    // another plan waits for the same reason.
    for (QWidget *page : {tsGoals, tsUkaz, tsContent, tsChanges})
        PageControl->setTabVisible(PageControl->indexOf(page), false);
    edtApprove->clear();
    vtEvents->Clear();
    vtChanges->Clear();
}

void TMethodPlanEditForm::LoadData()
{
    // Holds back the position combo's change handler while the combos are being set. The scope
    // guard lowers the flag again even if a query throws; a flag left raised would silence that
    // handler for the rest of the form's life.
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    TxpEditForm::LoadData();
    tsContent->setEnabled(true);
    PrintButtonPlan->setEnabled(true);
    FillPlanButton->setEnabled(true);
    LoadedStatus = fieldInt("status");
    // Stored statuses 1 to 4 become indexes 0 to 3: status 3 selects index 2. Any other value
    // leaves the combo empty instead of showing a status the plan does not have.
    edtStatus->setCurrentIndex(LoadedStatus >= 1 && LoadedStatus <= 4 ? LoadedStatus - 1 : -1);
    edtYear->setCurrentIndex(edtYear->findData(fieldInt("school_year")));
    const qint32 position = fieldInt("resp_pid");
    edtStaff->setCurrentIndex(position > 0 ? edtStaff->findData(position) : -1);
    LastStaff = position;
    FormerAuthor = 0;
    const qint32 mid = fieldInt("resp_mid");
    // An author whose personal file no longer says he works here, or has no status at all, becomes
    // FormerAuthor. This has to be settled before fillPersons runs, since PersonListSQL adds him
    // to the list and the colouring marks him by that field.
    if (mid > 0) {
        QString status;
        dataModule().GetStringFromSQL(status, QStringLiteral("select WorkStatus from xp_personal_file where mid = ")
                                                  + QString::number(mid));
        if (status != QStringLiteral("Работает"))
            FormerAuthor = mid;
    }
    fillPersons(position);
    edtRespFIO->setCurrentIndex(mid > 0 ? edtRespFIO->findData(mid) : -1);
    edtRespFIOPropertiesChange();
    LoadEvents(-1);
    LoadChanges();
    pApprove->setVisible(true);
    PrintButtonPlan->setVisible(true);
    for (QWidget *page : {tsGoals, tsUkaz, tsContent, tsChanges})
        PageControl->setTabVisible(PageControl->indexOf(page), true);
    // The folder name contains the plan's key, so it is set once the record is loaded.
    // bApproveClick keeps a single file in the folder, and therefore the first name listed is
    // taken as the signed plan; an empty listing clears the box.
    StoreFolder = PlanFolder(PlanID());
    TStringList names;
    dataModule().qdmConnection()->GetDirectoryListing(StoreFolder, names);
    edtApprove->setText(names.Count() > 0 ? names.Strings(0) : QString());
    UpdateControls();
}

// --- the lock-down of approved and archived plans

void TMethodPlanEditForm::SetContainerEditable(QWidget *Container, bool Editable)
{
    // The search is recursive and covers the descendants, not the container itself. Controls of a
    // kind not named below, such as tab bars and plain panels, keep their state, so the pages of a
    // locked plan can still be opened.
    for (QWidget *w : Container->findChildren<QWidget *>()) {
        if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            // A memo is made read-only rather than disabled, so a locked plan's long texts can
            // still be scrolled, selected and copied. The base colour is swapped for the button
            // colour to show the lock.
            memo->setReadOnly(!Editable);
            QPalette p = memo->palette();
            p.setColor(QPalette::Base, QApplication::palette().color(Editable ? QPalette::Base : QPalette::Button));
            memo->setPalette(p);
        } else if (auto *tree = qobject_cast<TVirtualStringTree *>(w)) {
            // A tree is never edited in place, locked or not; it stays enabled so that rows can be
            // focused and scrolled.
            tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)
                   || qobject_cast<QLabel *>(w) || qobject_cast<QListWidget *>(w)) {
            w->setEnabled(Editable);
        }
    }
}

void TMethodPlanEditForm::UpdateControls()
{
    // A plan without a key keeps the state NewData gave it. The lock below goes by LoadedStatus,
    // which is 0 for a new plan and would otherwise lock its fields.
    if (IsNewRecord() || PlanID() <= 0)
        return;
    // Goes by the status as loaded, not by the one now chosen in the combo: picking another status
    // changes nothing on the form until it has been saved and loaded again.
    const bool editable = LoadedStatus == 1 || LoadedStatus == 2;
    SetContainerEditable(ClientPanel, editable);
    SetContainerEditable(BottomPanel, editable);
    // The exceptions come after the blanket lock, which would undo them otherwise. A locked plan
    // still needs its status combo, as that is the way back to an editable status, and its signed
    // file can still be opened.
    if (!editable) {
        edtStatus->setEnabled(true);
        sbApproveView->setEnabled(true);
        edtApprove->setEnabled(true);
        CancelButton->setEnabled(true);
        if (SaveButton)
            SaveButton->setEnabled(!ReadOnly || LoadedStatus == 3);
    }
    // The year of a saved plan stays; the hint says why.
    edtYear->setEnabled(false);
    // The blanket call above has just enabled or disabled every button, so the lines from here on
    // state the final word for these controls and have to stay behind it.
    bApprove->setEnabled(editable);
    sbApproveDelete->setEnabled(editable);
    ApplyButton->setEnabled(editable);
    // Changes are recorded against a plan in force, so this page is opened again for status 3
    // although the rest of the form is locked. Status 4 closes it. Both steps are needed: the page
    // itself and the controls that the blanket lock disabled one by one.
    tsChanges->setEnabled(LoadedStatus != 4);
    if (LoadedStatus != 4)
        SetContainerEditable(tsChanges, true);
}

// --- status and checks

bool TMethodPlanEditForm::CheckStatusChange()
{
    const int n = edtStatus->currentIndex() + 1;
    const int o = LoadedStatus;
    // A new plan has no status to move from. Whatever the combo shows, it is put back to the first
    // entry, so the plan is stored with status 1.
    if (o == 0) {
        edtStatus->setCurrentIndex(0);
        return true;
    }
    if (n == o)
        return true;
    // Steps go to a neighbouring status, forward or back: 1 to 2, 2 to 1 or 3, 3 to 2 or 4, and 4
    // to 3. Going from 1 straight to 3 is refused. An empty combo gives n = 0, which matches no
    // pair and is refused as well.
    const bool allowed = (o == 1 && n == 2) || (o == 2 && (n == 1 || n == 3)) || (o == 3 && (n == 2 || n == 4))
                         || (o == 4 && n == 3);
    if (!allowed) {
        switch (o) {
        case 1:
            ShowInformation(QStringLiteral("Из статуса \"Проект\" можно перевести только в статус \"Готов\"."));
            break;
        case 2:
            ShowInformation(QStringLiteral("Из статуса \"Готов\" можно перевести только в статус \"Проект\" или \"Утвержден\"."));
            break;
        case 3:
            ShowInformation(QStringLiteral("Из статуса \"Утвержден\" можно перевести только в статус \"Утвержден\" или \"Архив\"."));
            break;
        default:
            ShowInformation(QStringLiteral("Из статуса \"Архив\" можно перевести только в статус \"Утвержден\"."));
            break;
        }
        return false;
    }
    // Looks at the box, which is filled from the server listing or after a finished upload, so a
    // name there stands for a stored file. The test applies to entering status 3; a plan that
    // already has it returned earlier.
    if (n == 3 && edtApprove->text().trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Статус «Утвержден» невозможно присвоить документу, необходимо загрузить подписанный план"));
        return false;
    }
    // A school year may have one plan with status 3 and one with status 4. The query looks for a
    // plan that already holds the wanted status in the chosen year, and the plan's own key does
    // not count as a conflict.
    if (n == 3 || n == 4) {
        QVariant other;
        dataModule().GetValueFromSQL(other, xp::format(QStringLiteral("SELECT id FROM method_plan WHERE school_year = %0:d AND status = %1:d"),
                                                       {qint64(SchoolYearID()), qint64(n)}));
        if (!xp::varIsEmptyOrNull(other) && other.toInt() != PlanID()) {
            ShowInformation(n == 3 ? QStringLiteral("Утвержденный план методической деятельности ВУЗа на учебный год» может быть "
                                                    "только один и уже создан.")
                                   : QStringLiteral("Архивный план методической деятельности ВУЗа на учебный год» может быть только "
                                                    "один и уже создан."));
            return false;
        }
    }
    return true;
}

bool TMethodPlanEditForm::ValidateData()
{
    // The base checks come first, then the status rules; either one can stop the save after
    // telling the user why. The checks on the fields below run when both have passed.
    if (!TxpEditForm::ValidateData() || !CheckStatusChange())
        return false;
    if (SchoolYearID() <= 0) {
        ShowWarning(QStringLiteral("Задайте учебный год."));
        PageControl->setCurrentIndex(0);
        edtYear->setFocus();
        return false;
    }
    // Index 2, that is status 3, demands both a position and a person. In the other statuses a
    // plan may be stored without them, which lets a draft be saved early.
    if (edtStatus->currentIndex() + 1 == 3) {
        if (planComboKey(edtStaff) <= 0) {
            ShowWarning(QStringLiteral("Задайте ответственного."));
            edtStaff->setFocus();
            return false;
        }
        if (planComboKey(edtRespFIO) <= 0) {
            ShowWarning(QStringLiteral("Задайте ответственного."));
            edtRespFIO->setFocus();
            return false;
        }
    }
    Accepted = true;
    return true;
}

void TMethodPlanEditForm::SaveData()
{
    MarkModified();
    // The combos show keys but write nothing themselves, so their values are put into the record
    // here, before the base class posts it. The status index is moved back to 1 to 4.
    setFieldValue("status", edtStatus->currentIndex() + 1);
    setFieldValue("school_year", SchoolYearID() > 0 ? QVariant(SchoolYearID()) : QVariant());
    // An unset position is stored as 0, whereas an unset person or year is stored as NULL. Readers
    // that go through fieldInt compare with > 0 and so treat the two alike; a query on these
    // columns has to allow for the difference.
    setFieldValue("resp_pid", planComboKey(edtStaff) > 0 ? QVariant(planComboKey(edtStaff)) : QVariant(0));
    setFieldValue("resp_mid", planComboKey(edtRespFIO) > 0 ? QVariant(planComboKey(edtRespFIO)) : QVariant());
    Accepted = true;
    // The copied events go with the plan's texts or not at all.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The plan's row is saved first and the chosen source's events are then copied under its
        // key. An empty statement means there is nothing to copy and is not sent.
        TxpEditForm::SaveData();
        if (FillSource > 0) {
            QString copy;
            TxpTableEvents_method_plan::CopyPlanEvents(copy, FillSource, PlanID(), 0);
            if (!copy.isEmpty())
                dataModule().ExecuteSQL(copy);
        }
    });
    // Reset after the transaction, not inside it. If saving throws, this line is not reached and
    // the pending copy is kept, so another attempt still brings the events along; after success a
    // second save must not copy them again.
    FillSource = 0;
}

void TMethodPlanEditForm::ApplyButtonClick()
{
    // Moves the focus out of the field being typed in, so that an editor which hands over its text
    // on leaving has done so before the checks read the record.
    ApplyButton->setFocus();
    const xp::TWaitCursor waitCursor;
    if (!ValidateData())
        return;
    SaveData();
    // A new plan gets its key from the save. LoadData builds the folder name, the events and the
    // changes from PlanID(), so the key has to be taken over before it runs.
    ID = Table->FieldByName(u"id")->AsVariant();
    LoadData();
    UpdateControls();
    // Cleared last, after saving, which marks the record, and after reloading, so the form goes on
    // with a plan that counts as unchanged.
    Modified = false;
}

// --- the author

void TMethodPlanEditForm::edtStaffPropertiesChange()
{
    // Does nothing for an empty combo or for the position the person list was last filled for,
    // which spares a query when the index is set to the same value again.
    const qint32 position = planComboKey(edtStaff);
    if (position == 0 || position == LastStaff)
        return;
    LastStaff = position;
    fillPersons(position);
}

void TMethodPlanEditForm::edtStaffcxLookupComboBoxPropertiesEditValueChanged()
{
    // The user's own choice. Unlike the handler above it does not compare with LastStaff, so
    // picking the same position again refreshes the list of persons.
    const qint32 position = planComboKey(edtStaff);
    if (position == 0)
        return;
    LastStaff = position;
    fillPersons(position);
}

void TMethodPlanEditForm::edtRespFIOClosePopup()
{
    // The handler writes to the record, so it needs an open table that is already being edited or
    // inserted. In any other state the choice is left to SaveData, which reads the combo.
    if (!Table->Active() || (Table->State() != dsEdit && Table->State() != dsInsert))
        return;
    const qint32 mid = planComboKey(edtRespFIO);
    if (mid <= 0)
        return;
    // The link between the two combos in the other direction: the position is looked up in the
    // personal file of the person just chosen. No file or an empty position counts as 0.
    QVariant position;
    dataModule().GetValueFromSQL(position, xp::format(QStringLiteral("SELECT pf.\"Position\" FROM xp_personal_file pf WHERE pf.mid=%d"),
                                                      {qint64(mid)}));
    const qint32 p = xp::varIsEmptyOrNull(position) ? 0 : position.toInt();
    setFieldValue("resp_pid", p);
    // Without the blocker the new index would run edtStaffPropertiesChange, which rebuilds the
    // person list for that position and could disturb the choice the user has just made.
    const QSignalBlocker block(edtStaff);
    edtStaff->setCurrentIndex(p > 0 ? edtStaff->findData(p) : -1);
}

void TMethodPlanEditForm::edtRespFIOPropertiesChange()
{
    // Shows the stored author in red if he no longer works here. Any other choice restores the
    // application's colours, so the mark goes away as soon as someone else is picked. The same
    // state is kept as a property of the widget.
    const bool former = FormerAuthor > 0 && planComboKey(edtRespFIO) == FormerAuthor;
    QPalette p = edtRespFIO->palette();
    p.setColor(QPalette::Base, former ? QColor(Qt::red) : QApplication::palette().color(QPalette::Base));
    p.setColor(QPalette::Button, former ? QColor(Qt::red) : QApplication::palette().color(QPalette::Button));
    edtRespFIO->setPalette(p);
    edtRespFIO->setProperty("FormerAuthor", former);
}

// Tells the caller whether the list is worth opening. For an empty one the user gets the combo's
// tool tip as a warning, which explains what has to be filled in first.
bool TMethodPlanEditForm::cxLookupComboBoxPropertiesInitPopup(TcxComboBox *Sender)
{
    if (Sender->count() > 0)
        return true;
    ShowWarning(Sender->toolTip());
    return false;
}

void TMethodPlanEditForm::edtStaffKeyDown(int Key)
{
    if (Key != 46)
        return;
    // Field and combo are cleared together. The index change that follows gives key 0, which the
    // change handler ignores, so the list of persons and the chosen author stay as they are.
    setFieldValue("resp_pid", 0);
    edtStaff->setCurrentIndex(-1);
}

// --- the signed plan

void TMethodPlanEditForm::setApproveFile(const QString &Name)
{
    edtApprove->setText(Name);
}

void TMethodPlanEditForm::bApproveClick()
{
    QFileDialog dialog(this, QStringLiteral("Выберите файл"));
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    const xp::TWaitCursor waitCursor;
    // Checked before anything is sent: a file that is too large ends the action with the earlier
    // signed plan still in place and still shown.
    if (!CheckUploadFileSize(file)) {
        ShowInformation(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return;
    }
    const QString name = QFileInfo(file).fileName();
    StoreFolder = PlanFolder(PlanID());
    // The new copy goes up first: a failed upload must not cost the signed
    // plan already stored. The one of the same name is replaced by it.
    dataModule().qdmConnection()->UploadFile(file, ConcatPaths({StoreFolder, name}), false);
    // The folder is listed again after the upload and every file except the new one is removed,
    // which leaves the single file LoadData counts on. With old.pdf stored and new.pdf chosen,
    // both exist for a moment and then old.pdf goes.
    TStringList names;
    dataModule().qdmConnection()->GetDirectoryListing(StoreFolder, names);
    for (int i = 0; i < names.Count(); ++i)
        if (names.Strings(i) != name)
            dataModule().qdmConnection()->RemoveFile(ConcatPaths({StoreFolder, names.Strings(i)}));
    setApproveFile(name);
}

void TMethodPlanEditForm::sbApproveViewClick()
{
    const QString name = edtApprove->text();
    if (name.isEmpty())
        return;
    // A folder of this view's own: no copy an earlier view left stands in.
    const QString local = NewViewFilePath(xp::safeLocalFileName(name));
    // The name on the server stays as stored; the local one is adapted to what the file system
    // accepts, so the two can differ. Without a local path or after a failed download nothing is
    // opened.
    if (local.isEmpty() || !dataModule().DownloadFile(ConcatPaths({PlanFolder(PlanID()), name}), local))
        return;
    xp::openDocument(local);
}

void TMethodPlanEditForm::sbApproveDeleteClick()
{
    const QString name = edtApprove->text();
    if (name.isEmpty() || !ConfirmYesNo(QStringLiteral("Вы уверены, что хотите удалить файл?")))
        return;
    // The file goes at once and not with the plan's save, so closing the form without saving does
    // not bring it back. Clearing the box also makes CheckStatusChange refuse status 3 until
    // another file has been uploaded.
    dataModule().qdmConnection()->RemoveFile(ConcatPaths({PlanFolder(PlanID()), name}));
    setApproveFile(QString());
}

// --- changes

void TMethodPlanEditForm::LoadChanges()
{
    vtChanges->Clear();
    // Read in the order of change_number, which is also the order on screen. The list is rebuilt
    // from the table after every addition, edit or deletion, so the numbers shown are the stored
    // ones.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT * FROM method_plan_event_changes WHERE mp_id = %d ORDER BY change_number"),
                   {qint64(PlanID())}));
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode n = vtChanges->AddChild(nullptr);
        auto *d = TVirtualStringTree::GetNodeData<TMethodPlanChangeNode>(n);
        d->ID = xp::fieldInt(*q, "mpec_id");
        // Not just for display: bChangesDeleteClick converts this text back to a number to find
        // the changes that have to move up.
        d->Texts[0] = xp::fieldText(*q, "change_number");
        d->Texts[1] = xp::fieldText(*q, "punkt");
        d->Texts[2] = xp::fieldText(*q, "before");
        d->Texts[3] = xp::fieldText(*q, "after");
        d->Texts[4] = xp::fieldText(*q, "doc");
        for (int c = 0; c < 5; ++c)
            n->setText(c, d->Texts[c].isEmpty() ? QStringLiteral(" ") : d->Texts[c]);
    }
}

void TMethodPlanEditForm::bChangesAddClick()
{
    // Key 0 opens an empty record, and the plan's key tells it where the new change belongs. The
    // list is read again only if the record was saved.
    if (TMethodPlanChangesEdit::Execute(this, 0, PlanID()))
        LoadChanges();
}

void TMethodPlanEditForm::bChangesEditClick()
{
    PVirtualNode n = vtChanges->FocusedNode();
    const auto *d = n ? TVirtualStringTree::GetNodeData<TMethodPlanChangeNode>(n) : nullptr;
    if (d && TMethodPlanChangesEdit::Execute(this, d->ID, PlanID()))
        LoadChanges();
}

void TMethodPlanEditForm::bChangesDeleteClick()
{
    PVirtualNode n = vtChanges->FocusedNode();
    const auto *d = n ? TVirtualStringTree::GetNodeData<TMethodPlanChangeNode>(n) : nullptr;
    if (!d)
        return;
    // Removes the change and closes the gap it leaves. With changes 1 to 4, deleting number 2
    // turns 3 into 2 and 4 into 3, so the next new change, numbered one past the highest, gets 4.
    // The plan's key in the second statement keeps other plans' numbers untouched.
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("DELETE FROM method_plan_event_changes WHERE mpec_id = %0:d; "), {qint64(d->ID)})
        + QStringLiteral("\r\n")
        + xp::format(QStringLiteral("UPDATE method_plan_event_changes SET change_number = change_number - 1 "
                                    "WHERE mp_id = %0:d AND change_number > %1:d; "),
                     {qint64(PlanID()), qint64(d->Texts[0].toInt())}));
    LoadChanges();
}

// --- fill and print

void TMethodPlanEditForm::FillPlanButtonClick()
{
    // Asks before texts are overwritten, and asks nothing if the plan has no content yet. Refusing
    // leaves the record as it was.
    if (TxpTableEvents_method_plan::HasPlanContent(*Table)
        && !ConfirmYesNo(QStringLiteral("Часть ранее введенных данных текущего плана будет заменена. Продолжить?")))
        return;
    QString chosen;
    // Offers every plan but this one. The status is shown by picking from an array, and PostgreSQL
    // counts array elements from 1, so status 1 gives the first word and no offset is needed.
    const QString sql = xp::format(
        QStringLiteral("SELECT p.id, y.name AS \"Уч. год\", (ARRAY['проект','готов','утвержден','архив'])[p.status] AS \"Статус\", "
                       "concat_ws(' ', ps.name, xp_f_get_mid_fio(p.resp_mid, 1)) AS \"Ответственный\" FROM method_plan p "
                       "LEFT JOIN school_year y ON y.xp_key = p.school_year LEFT JOIN positions ps ON ps.pid = p.resp_pid "
                       "WHERE p.id <> %d ORDER BY y.begdate"),
        {qint64(PlanID())});
    if (!SelectValues(sql, QStringLiteral("method_plan"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QStringLiteral("План методической деятельности вуза на учебный год"), false, false, 0, QString(),
                      QString(), QString(), false, false))
        return;
    // An empty result converts to 0, so a closed dialog without a choice ends here as well.
    const qint32 source = chosen.toInt();
    if (source <= 0)
        return;
    // The texts are written into the record's fields, so the table is brought into an edit state
    // first. They are stored later, together with the rest of the plan.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    TxpTableEvents_method_plan::CopyPlanTexts(*Table, source);
    MarkModified();
    // The events are copied by the save, with the texts; till then the
    // tree shows them and its buttons wait.
    FillSource = source;
    // The events about to be shown exist only while the preview is being read, so their keys lead
    // to no stored row afterwards and must not be edited, moved or deleted. Saving and reloading
    // enables the buttons again if the plan is still editable.
    setEventButtonsEnabled(false);
    const qint32 position = fieldInt("resp_pid");
    {
        // The position now comes from the copied record. With the signal blocked the person list
        // is filled once, by the call below, and not by the change handler too.
        const QSignalBlocker block(edtStaff);
        edtStaff->setCurrentIndex(position > 0 ? edtStaff->findData(position) : -1);
    }
    fillPersons(position);
    const qint32 mid = fieldInt("resp_mid");
    edtRespFIO->setCurrentIndex(mid > 0 ? edtRespFIO->findData(mid) : -1);
    // FillSource is set by now, so this shows the plan with the source's events added as a
    // preview.
    LoadEvents(-1);
}

void TMethodPlanEditForm::PrintButtonPlanClick()
{
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("GOU_Short"), xpApp().GOUShort);
    SetOrganizationNameVariables(params, true);
    params.SetParam(QStringLiteral("sYear"), edtYear->currentText());
    const QString report = QStringLiteral("План методической работы вуза новый");
    // The signatures are settled before the server does any work; false ends the printing with
    // nothing prepared.
    if (!UniversalSign().ShowExtendedSignatures(report, params, true))
        return;
    // The server function is given the plan's key and has to run before the report opens. It works
    // from the database, so edits still unsaved on the form are not handed to it.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_methodplan(%0:d); "), {qint64(PlanID())}));
    TxpMemParamManager second;
    xp::ShowReportWithParam(report, params, &second);
}

// --- the content tree

TMethodPlanEventNode *TMethodPlanEditForm::EventNode(PNode Node)
{
    // Accepts a null node and then returns null, so callers can pass the focused node without
    // testing it. The pointer leads into the tree's own data and must not be used after the tree
    // has been cleared.
    return Node ? TVirtualStringTree::GetNodeData<TMethodPlanEventNode>(Node) : nullptr;
}

// Sections are light blue, groups light yellow and events white. The two flags are set on heading
// nodes alone.
QColor TMethodPlanEditForm::EventNodeColor(const TMethodPlanEventNode &Node)
{
    if (Node.IsSection)
        return QColor(199, 223, 255);
    if (Node.IsGroup)
        return QColor(255, 255, 199);
    return QColor(Qt::white);
}

qint32 TMethodPlanEditForm::DivisionKey() const
{
    return planComboKey(cbDivision);
}

void TMethodPlanEditForm::tcEventTypeChange()
{
    // Each type has its own events, so the tree is built anew. The focused event belongs to the
    // previous type and is not found again.
    EventType = tcEventType->currentIndex();
    LoadEvents(-1);
}

void TMethodPlanEditForm::bRefreshClick()
{
    LoadEvents(-1);
}

TMethodPlanEditForm::PNode TMethodPlanEditForm::FindGroupNode(qint32 CodeSection, qint32 CodeGroup) const
{
    // Sections are the top level and groups their children. Code group 0 means the event belongs
    // to no group, and the section node itself is returned. A null result tells the caller there
    // is no heading to hang the event on.
    for (PNode s = vtEvents->GetFirstChild(nullptr); s; s = vtEvents->GetNextSibling(s)) {
        const TMethodPlanEventNode *d = EventNode(s);
        if (!d || !d->IsSection || d->CodeSection != CodeSection)
            continue;
        if (CodeGroup == 0)
            return s;
        for (PNode g = vtEvents->GetFirstChild(s); g; g = vtEvents->GetNextSibling(g)) {
            const TMethodPlanEventNode *gd = EventNode(g);
            if (gd && gd->IsGroup && gd->CodeGroup == CodeGroup)
                return g;
        }
    }
    return nullptr;
}

void TMethodPlanEditForm::FocusEvent(qint32 Key)
{
    // Walks the whole tree, headings included. Those carry no event key, and callers pass a key
    // above 0, so a heading is not picked by mistake. If the event is gone, the focus stays where
    // it is.
    for (PNode n = vtEvents->GetFirst(); n; n = vtEvents->GetNext(n)) {
        const TMethodPlanEventNode *d = EventNode(n);
        if (d && d->EventID == Key) {
            vtEvents->SetFocusedNode(n);
            vtEvents->SetSelected(n, true);
            vtEvents->ScrollIntoView(n);
            return;
        }
    }
}

void TMethodPlanEditForm::LoadEvents(qint32 FocusKey)
{
    // FocusKey names the event to focus after the reload, and -1 asks to stay on the present one.
    // Without a pending copy, or without a stored plan to copy into, the tree is read as it stands
    // in the database.
    if (FillSource <= 0 || PlanID() <= 0) {
        loadStoredEvents(FocusKey);
        return;
    }
    // The copy still to be saved shown as the save will store it: made in a
    // savepoint that is taken back once the tree is read.
    QString copy;
    TxpTableEvents_method_plan::CopyPlanEvents(copy, FillSource, PlanID(), 0);
    TxpTransaction preview(dataModule());
    if (!copy.isEmpty())
        dataModule().ExecuteSQL(copy);
    // Has to run while the preview transaction object is alive, because the copied rows are
    // visible just that long. The nodes keep their own copies of the texts and outlast it.
    loadStoredEvents(FocusKey);
}

void TMethodPlanEditForm::setEventButtonsEnabled(bool Enabled)
{
    for (QWidget *b : std::initializer_list<QWidget *>{bMethodEventAdd, bMethodEventEdit, bMethodEventDelete, bMethodEventCopy,
                                                       bbtnUpLevel, bbtnDownLevel})
        b->setEnabled(Enabled);
}

void TMethodPlanEditForm::loadStoredEvents(qint32 FocusKey)
{
    const qint32 division = DivisionKey();
    // Without a division the filter is just an SQL comment. Its closing line break matters: the
    // text is followed by UNION or ORDER BY, which would otherwise become part of the comment.
    // With a division the added condition drops events that have no calendar row for it.
    const QString filter = division == 0
                               ? QStringLiteral("-- Все подразделения\r\n")
                               : xp::format(QStringLiteral("  AND mpet.struct_id = %0:d \r\n"), {qint64(division)});
    qint32 focus = FocusKey;
    // The focused event is remembered before Clear destroys its node. With nothing or a heading
    // focused no usable key results, and the focus is not restored.
    if (focus <= 0) {
        const TMethodPlanEventNode *current = EventNode(vtEvents->FocusedNode());
        focus = current ? current->EventID : -1;
    }
    vtEvents->BeginUpdate();
    // Ends the update on every way out, including the early return below and a query that throws;
    // otherwise the tree would stay frozen.
    const auto end = qScopeGuard([this] { vtEvents->EndUpdate(); });
    vtEvents->Clear();
    if (PlanID() <= 0)
        return;
    const qint64 plan = PlanID();
    const qint64 type = EventType;
    // An event has one calendar row for each division it is shown to, so this join can repeat it:
    // three divisions give three rows. The DISTINCT in the queries that use it folds them back
    // into one.
    const QString from = QStringLiteral("FROM method_plan_events e \r\n"
                                        "LEFT JOIN method_plan_events_tocalendar mpet ON mpet.mpeid = e.mpeid \r\n");
    const QString where = xp::format(QStringLiteral("WHERE e.mpid = %0:d AND e.event_type = %1:d \r\n"), {plan, type}) + filter;
    // Collects the headings from the events themselves, so a section or group without events does
    // not appear. The first half gives the sections with group code 0, the second the groups. The
    // fifth column orders them: 1.0 stands ahead of 1.1, which puts a section's row before those
    // of its groups.
    const std::unique_ptr<TqdmQuery> heads = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT e.code_section, 0 AS code_group, e.event_section AS ref, s.title, "
                       "concat(e.code_section, '.', 0) AS caption_code \r\n")
        + from + QStringLiteral("LEFT JOIN method_plan_event_sections s ON s.id = e.event_section \r\n") + where
        + QStringLiteral("UNION \r\nSELECT DISTINCT e.code_section, e.code_group, e.event_group, g.title, "
                         "concat(e.code_section, '.', e.code_group) \r\n")
        + from + QStringLiteral("LEFT JOIN method_plan_event_groups g ON g.id = e.event_group \r\n") + where
        + QStringLiteral("  AND e.code_group <> 0 \r\nORDER BY 5"));
    PNode section = nullptr;
    for (heads->First(); !heads->Eof(); heads->Next()) {
        const qint32 group = xp::fieldInt(*heads, "code_group");
        PNode n = nullptr;
        if (group == 0) {
            // The section is remembered, and the group rows that follow are hung under it. This
            // depends on the ordering of the query; a group that comes before any section is
            // skipped.
            n = section = vtEvents->AddChild(nullptr);
        } else {
            if (!section)
                continue;
            n = vtEvents->AddChild(section);
        }
        TMethodPlanEventNode *d = EventNode(n);
        d->IsSection = group == 0 ? 1 : 0;
        d->IsGroup = group == 0 ? 0 : 1;
        d->CodeSection = xp::fieldInt(*heads, "code_section");
        d->CodeGroup = group;
        if (group == 0)
            d->EventSection = xp::fieldInt(*heads, "ref");
        else
            d->EventGroup = xp::fieldInt(*heads, "ref");
        d->Texts[0] = group == 0 ? QString::number(d->CodeSection) : QString();
        d->Texts[1] = xp::fieldText(*heads, "title");
    }
    // The child lists: the whole period first, then each month under its
    // heading; a person or a cathedra by its short name.
    auto listText = [](const char *Table, const char *Prefix, const char *Key) {
        // Builds a correlated subquery that turns one event's child rows into a single multi-line
        // text. Table, column prefix and key column are parameters, so responsibles and
        // participants share it; they are pasted into the SQL and so have to be constants from the
        // code.
        const QString t = QString::fromLatin1(Table);
        const QString p = QString::fromLatin1(Prefix);
        const QString k = QString::fromLatin1(Key);
        // Tries three names in turn. For type 3 the id is a person and gives a formatted name; for
        // other types the CASE yields NULL and the id is compared with the cathedras' tagged keys.
        // If neither finds a name, the title stored in the row is used.
        const QString name = xp::format(
            QStringLiteral("coalesce(nullif(xp_f_get_mid_fio(CASE WHEN x.%0:s_type = 3 THEN x.%0:s_id END, 1), ''), "
                           "(SELECT c.\"ShortName\" FROM cathedras c WHERE x.%0:s_id = (c.idcathedra | 536870912)), x.title)"),
            {p});
        // Lines are ordered by year, month and rank. Rows for the whole period have 0, 0, 0 and
        // come first. For September 2024 the heading is 2024, 9, 1 and its names are 2024, 9, 2,
        // so the heading precedes them. DISTINCT yields one heading however many names the month
        // has.
        return xp::format(QStringLiteral("(SELECT string_agg(l.txt, E'\\r\\n' ORDER BY l.y, l.m, l.o) FROM ("
                                         "SELECT 0 AS y, 0 AS m, 0 AS o, x.title AS txt FROM %0:s x WHERE x.%2:s = e.mpeid "
                                         "AND x.%1:s_year = 0 AND x.%1:s_month = 0 "
                                         "UNION ALL SELECT DISTINCT x.%1:s_year, x.%1:s_month, 1, "
                                         "concat(xp_fget_rus_month_flex(make_date(x.%1:s_year, x.%1:s_month, 1), 1), ', ', "
                                         "x.%1:s_year) FROM %0:s x WHERE x.%2:s = e.mpeid AND x.%1:s_year > 0 "
                                         "UNION ALL SELECT x.%1:s_year, x.%1:s_month, 2, %3:s FROM %0:s x "
                                         "WHERE x.%2:s = e.mpeid AND x.%1:s_year > 0) l)"),
                          {t, p, k, name});
    };
    const std::unique_ptr<TqdmQuery> events = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT e.*, ")
        + listText("method_plan_events_responsibles", "resp", "mpe_id") + QStringLiteral(" AS resp_text, ")
        + listText("method_plan_events_members", "mem", "mpe_id") + QStringLiteral(" AS mem_text \r\n") + from + where
        + QStringLiteral("ORDER BY e.code_group, e.code_section, e.event_number"));
    for (events->First(); !events->Eof(); events->Next()) {
        // Finds the heading by the event's codes. Both queries use the same conditions, so the
        // headings match the events; a row whose heading was not built is passed over. Within a
        // parent the events arrive by event_number.
        PNode parent = FindGroupNode(xp::fieldInt(*events, "code_section"), xp::fieldInt(*events, "code_group"));
        if (!parent)
            continue;
        PNode n = vtEvents->AddChild(parent);
        TMethodPlanEventNode *d = EventNode(n);
        d->EventID = xp::fieldInt(*events, "mpeid");
        d->CodeSection = xp::fieldInt(*events, "code_section");
        d->CodeGroup = xp::fieldInt(*events, "code_group");
        d->CodeVuz = xp::fieldInt(*events, "code_vuz");
        d->CodeFaculty = xp::fieldInt(*events, "code_faculty");
        d->CodeCathedra = xp::fieldInt(*events, "code_cathedra");
        d->CodeDivision = xp::fieldInt(*events, "code_division");
        d->EventLevel = xp::fieldInt(*events, "event_level");
        d->EventSection = xp::fieldInt(*events, "event_section");
        d->EventGroup = xp::fieldInt(*events, "event_group");
        d->EventNumber = xp::fieldInt(*events, "event_number");
        d->IsDone = xp::fieldInt(*events, "is_done");
        d->Texts[0] = xp::fieldText(*events, "code");
        d->Texts[1] = xp::fieldText(*events, "title");
        const QString fromDate = xp::fieldText(*events, "from_date");
        const QString toDate = xp::fieldText(*events, "to_date");
        // Equal dates are shown once. Otherwise the cell takes two lines, the start followed by a
        // dash and the end below it.
        d->Texts[2] = fromDate == toDate ? fromDate : fromDate + QStringLiteral(" - ") + QStringLiteral("\r\n") + toDate;
        d->Texts[3] = xp::fieldText(*events, "resp_text");
        d->Texts[4] = xp::fieldText(*events, "mem_text");
    }
    // A second pass over the finished tree puts texts and colours into the cells of headings and
    // events alike, so both kinds of node are painted in one place.
    for (PNode n = vtEvents->GetFirst(); n; n = vtEvents->GetNext(n)) {
        const TMethodPlanEventNode *d = EventNode(n);
        for (int c = 0; c < 6; ++c) {
            n->setText(c, c < 5 ? d->Texts[c] : QStringLiteral(" "));
            n->setBackground(c, EventNodeColor(*d));
        }
        // The done mark is the image of column 5; its text stays blank.
        if (!d->IsSection && !d->IsGroup && d->IsDone == 1)
            n->setIcon(5, QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton));
        n->setTextAlignment(5, Qt::AlignCenter);
    }
    vtEvents->expandAll();
    if (focus > 0)
        FocusEvent(focus);
    // Called directly because the rebuild may end without a focused event or without a change of
    // focus being reported; the copy button would then reflect a node that no longer exists.
    vtEventsFocusChanged();
}

void TMethodPlanEditForm::vtEventsFocusChanged()
{
    const TMethodPlanEventNode *d = EventNode(vtEvents->FocusedNode());
    // Copying needs a real event and an editable plan with status 1 or 2. It is also barred while
    // a copy from another plan is pending, since the key of a previewed event does not last.
    bMethodEventCopy->setEnabled(d && d->EventID > 0 && !ReadOnly && FillSource <= 0 && (LoadedStatus == 1 || LoadedStatus == 2));
}

void TMethodPlanEditForm::bMethodEventAddClick()
{
    const TMethodPlanEventNode *d = EventNode(vtEvents->FocusedNode());
    // ID is left at 0, which opens a new event. The focused node supplies the codes, and without
    // one they are 0. The division filter's key goes along too.
    TMethodEventEditForm::TOpenValues v;
    v.PlanID = PlanID();
    v.SchoolYearID = SchoolYearID();
    v.EventType = EventType;
    v.CurrentEventID = d ? d->EventID : 0;
    v.CodeSection = d ? d->CodeSection : 0;
    v.CodeGroup = d ? d->CodeGroup : 0;
    v.CodeVuz = d ? d->CodeVuz : 0;
    v.CodeFaculty = d ? d->CodeFaculty : 0;
    v.DivisionID = DivisionKey();
    qint32 saved = 0;
    // The saved key is passed on so that the new event gets the focus after the tree has been
    // rebuilt.
    if (TMethodEventEditForm::Execute(this, v, saved))
        LoadEvents(saved);
}

void TMethodPlanEditForm::bMethodEventEditClick()
{
    PNode node = vtEvents->FocusedNode();
    const TMethodPlanEventNode *d = EventNode(node);
    // Headings have no event key, so nothing happens when one of them is focused.
    if (!d || d->EventID <= 0)
        return;
    // The parent is the section or group heading above the event, so the current event handed over
    // is taken from that node and not from the event being edited.
    const TMethodPlanEventNode *parent = EventNode(vtEvents->NodeParent(node));
    TMethodEventEditForm::TOpenValues v;
    v.ID = d->EventID;
    v.PlanID = PlanID();
    v.SchoolYearID = SchoolYearID();
    v.EventType = EventType;
    v.CurrentEventID = parent ? parent->EventID : 0;
    v.CodeSection = d->CodeSection;
    v.CodeGroup = d->CodeGroup;
    v.CodeVuz = d->CodeVuz;
    v.CodeFaculty = d->CodeFaculty;
    v.DivisionID = DivisionKey();
    qint32 saved = 0;
    if (TMethodEventEditForm::Execute(this, v, saved))
        LoadEvents(-1);
}

void TMethodPlanEditForm::bMethodEventCopyClick()
{
    const TMethodPlanEventNode *d = EventNode(vtEvents->FocusedNode());
    if (!d || d->EventID <= 0)
        return;
    const qint64 key = d->EventID;
    const std::unique_ptr<TqdmQuery> row = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select mpid, event_type from method_plan_events where mpeid = ") + QString::number(key));
    if (row->Eof())
        return;
    // Plan and type are read from the stored event rather than from the form, and the next number
    // is looked up within the same pair. If the row has been deleted in the meantime, the copy
    // ends above.
    const qint64 plan = xp::fieldInt(*row, "mpid");
    const qint64 type = xp::fieldInt(*row, "event_type");
    QVariant next;
    dataModule().GetValueFromSQL(next, xp::format(QStringLiteral("select max(event_number) + 1   from method_plan_events  "
                                                                 "where mpid = %0:d    and event_type = %1:d    and "
                                                                 "event_section = %2:d "),
                                                  {plan, type, qint64(d->EventSection)}));
    // The copy goes to the end of its section: with 6 as the highest number it gets 7. An empty
    // answer counts as 1.
    const qint64 number = xp::varIsEmptyOrNull(next) ? 1 : next.toInt();
    QVariant created;
    // The row is duplicated on the server, with code and number replaced: section 2 and number 7
    // give the code 2.7. RETURNING hands back the new key, which the child rows and the focus
    // need. A column added to the table has to be added to both lists, in the same place.
    dataModule().GetValueFromSQL(
        created,
        xp::format(QStringLiteral("insert into method_plan_events (mpid, event_level, event_section, event_group, code_section, "
                                  "code_group, code_faculty, from_month_plan_id, title, from_day, from_month, from_year, "
                                  "from_date, to_day, to_month, to_year, to_date, responsibles, members, is_done, "
                                  "code_cathedra, code_division, code_vuz, nid, event_text, event_type, evint_owner, "
                                  "tocalendar, code, event_number) "
                                  "select mpid, event_level, event_section, event_group, code_section, code_group, "
                                  "code_faculty, from_month_plan_id, title, from_day, from_month, from_year, from_date, "
                                  "to_day, to_month, to_year, to_date, responsibles, members, is_done, code_cathedra, "
                                  "code_division, code_vuz, nid, event_text, event_type, evint_owner, tocalendar, "
                                  "concat(%1:d, '.', %2:d), %2:d from method_plan_events where mpeid = %0:d returning mpeid"),
                   {key, qint64(d->CodeSection), number}));
    const qint64 copy = created.toInt();
    // The participants, the responsibles and the calendar divisions are attached to the new key,
    // so the copy has its own child rows and editing it leaves those of the source alone.
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("insert into method_plan_events_members (mpe_id, mem_type, mem_year, mem_month, mem_id, title) "
                                  "select %1:d, mem_type, mem_year, mem_month, mem_id, title from method_plan_events_members "
                                  "where mpe_id = %0:d; \r\n"
                                  "insert into method_plan_events_responsibles (mpe_id, resp_type, resp_year, resp_month, "
                                  "resp_id, title) select %1:d, resp_type, resp_year, resp_month, resp_id, title from "
                                  "method_plan_events_responsibles where mpe_id = %0:d; \r\n"
                                  "insert into method_plan_events_tocalendar (mpeid, struct_id, struct_type) select %1:d, "
                                  "struct_id, struct_type from method_plan_events_tocalendar where mpeid = %0:d; "),
                   {key, copy}));
    LoadEvents(qint32(copy));
}

void TMethodPlanEditForm::bMethodEventDeleteClick()
{
    PNode node = vtEvents->FocusedNode();
    const TMethodPlanEventNode *d = EventNode(node);
    // Headings and nodes with children are left alone; only a single event can be deleted here.
    if (!d || d->EventID <= 0 || vtEvents->ChildCount(node) > 0)
        return;
    // Key, plan and type are copied to locals for the statements. The batch depends on its order:
    // child rows go before the event, the section shift tests for what is left after the deletion,
    // and the codes are rebuilt last from the final sections and numbers. For example, deleting
    // the only event of section 2 turns section 3 into 2; deleting event 2.3 turns 2.4 into 2.3.
    const qint64 key = d->EventID;
    const qint64 plan = PlanID();
    const qint64 type = EventType;
    TxpTransaction::RunBatch(
        dataModule(),
        {xp::format(QStringLiteral("delete from method_plan_events_members where mpe_id = %0:d; "
                                   "delete from method_plan_events_responsibles where mpe_id = %0:d; "
                                   "delete from method_plan_events_tocalendar where mpeid = %0:d; "
                                   "delete from method_plan_events where mpeid = %0:d"),
                    {key}),
         xp::format(QStringLiteral("update method_plan_events set code_section = code_section - 1 where mpid = %0:d and "
                                   "event_type = %1:d and code_section > %2:d and not exists (select 1 from "
                                   "method_plan_events where mpid = %0:d and event_type = %1:d and code_section = %2:d)"),
                    {plan, type, qint64(d->CodeSection)}),
         xp::format(QStringLiteral("update method_plan_events set event_number = event_number - 1 where mpid = %0:d and "
                                   "event_type = %1:d and event_section = %2:d and event_number > %3:d"),
                    {plan, type, qint64(d->EventSection), qint64(d->EventNumber)}),
         xp::format(QStringLiteral("update method_plan_events set code = concat(code_section, '.', event_number) where "
                                   "mpid = %0:d and event_type = %1:d"),
                    {plan, type})});
    // The sections and numbers of other events may have changed too, so the whole tree is read
    // again.
    LoadEvents(-1);
}

void TMethodPlanEditForm::bbtnUpLevelClick()
{
    moveLevel(-1);
}

void TMethodPlanEditForm::bbtnDownLevelClick()
{
    moveLevel(1);
}

void TMethodPlanEditForm::moveLevel(int Step)
{
    PNode node = vtEvents->FocusedNode();
    const TMethodPlanEventNode *d = EventNode(node);
    // Events and groups can be moved, sections cannot. A section node is recognised by having
    // neither an event key nor a group code.
    if (!node || (d && d->EventID == 0 && d->CodeGroup == 0)) {
        ShowWarning(QStringLiteral("Пожалуйста, выберите ветку с мероприятием или группой"));
        return;
    }
    if (!d) {
        ShowWarning(QStringLiteral("Нет данных по выбранной ветке"));
        return;
    }
    // Step is +1 for down and -1 for up. The same text serves events and groups when there is no
    // neighbour on that side.
    const QString refused = Step > 0 ? QStringLiteral("Нельзя опустить ниже последнего уровня!")
                                     : QStringLiteral("Нельзя поднять выше 1 уровня!");
    const qint64 plan = PlanID();
    const qint64 type = EventType;
    const qint64 section = d->CodeSection;
    const qint64 group = d->CodeGroup;
    QVariant found;
    // An event trades places with the one next to it in the same section and group. If no event
    // there has the wanted number, it already stands at the edge and cannot leave its group this
    // way. Moving 2.3 down makes it 2.4, and the former 2.4 becomes 2.3; the second update has to
    // exclude the moved event, as both carry number 4 at that moment.
    if (d->EventID > 0) {
        const qint64 number = d->EventNumber + Step;
        dataModule().GetValueFromSQL(found, xp::format(QStringLiteral("Select 1 from method_plan_events where mpid = %0:d and "
                                                                      "event_type = %1:d and code_section = %2:d and "
                                                                      "code_group = %3:d and event_number = %4:d and mpeid <> %5:d"),
                                                       {plan, type, section, group, number, qint64(d->EventID)}));
        if (xp::varIsEmptyOrNull(found)) {
            ShowWarning(refused);
            return;
        }
        const xp::TWaitCursor waitCursor;
        // Both updates or neither; a failure rolls back and is raised again.
        TxpTransaction::RunBatch(
            dataModule(),
            {xp::format(QStringLiteral("update method_plan_events set event_number = event_number + %1:d, code = "
                                       "concat(code_section, '.', event_number + %1:d) where mpeid = %0:d"),
                        {qint64(d->EventID), qint64(Step)}),
             xp::format(QStringLiteral("update method_plan_events set event_number = event_number - %6:d, code = "
                                       "concat(code_section, '.', event_number - %6:d) where mpid = %0:d and event_type = "
                                       "%1:d and code_section = %2:d and code_group = %3:d and event_number = %4:d and "
                                       "mpeid <> %5:d"),
                        {plan, type, section, group, qint64(d->EventNumber + Step), qint64(d->EventID), qint64(Step)})},
            TxpTransaction::Upper());
        // The key is passed by value, so it outlives the node that the reload destroys, and the
        // event keeps the focus in its new place. Repeated clicks thus go on moving the same
        // event.
        LoadEvents(d->EventID);
        return;
    }
    // A group: swap it with its neighbour inside the section.
    const qint64 other = group + Step;
    // Groups are neighbours by code: group 2 moves up to 1 and down to 3. A group exists as long
    // as events carry its code, so one matching event is enough to confirm it.
    dataModule().GetValueFromSQL(found, xp::format(QStringLiteral("Select 1 from method_plan_events where mpid = %0:d and "
                                                                  "event_type = %1:d and code_section = %2:d and code_group = %3:d"),
                                                   {plan, type, section, other}));
    if (xp::varIsEmptyOrNull(found)) {
        ShowWarning(refused);
        return;
    }
    const xp::TWaitCursor waitCursor;
    try {
        // Lists a group's events by key in their present order. Both lists are read before
        // anything is updated. Once codes change, the group code no longer tells the two groups
        // apart, so the updates below address events by key.
        auto keysOf = [&](qint64 Group) {
            QList<qint64> keys;
            const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
                xp::format(QStringLiteral("select mpeid from method_plan_events where mpid = %0:d and event_type = %1:d and "
                                          "code_section = %2:d and code_group = %3:d order by event_number"),
                           {plan, type, section, Group}));
            for (q->First(); !q->Eof(); q->Next())
                keys << xp::fieldInt(*q, "mpeid");
            return keys;
        };
        const QList<qint64> neighbour = keysOf(other);
        const QList<qint64> moved = keysOf(group);
        // Numbers run on through a section from group to group. Renumbering therefore starts after
        // the highest number found in the groups below both of the swapped ones, or at 0 if there
        // are none.
        const qint64 lower = qMin(group, other);
        QVariant before;
        dataModule().GetValueFromSQL(before, xp::format(QStringLiteral("select coalesce(max(event_number), 0) from "
                                                                       "method_plan_events where mpid = %0:d and event_type = "
                                                                       "%1:d and code_section = %2:d and code_group < %3:d"),
                                                        {plan, type, section, lower}));
        qint64 n = xp::varIsEmptyOrNull(before) ? 0 : before.toInt();
        QStringList keys;
        for (qint64 k : moved)
            keys << QString::number(k);
        QStringList statements;
        // The moved group changes its code in one statement. The test for an empty list avoids an
        // IN with nothing in it, which PostgreSQL rejects.
        if (!keys.isEmpty())
            statements << xp::format(QStringLiteral("update method_plan_events set code_group = code_group + %1:d where mpeid "
                                                    "in (%0:s)"),
                                     {keys.join(u','), qint64(Step)});
        // The neighbour goes the opposite way into the code that has become free. Selecting by
        // group code here would also catch the events just moved.
        for (qint64 k : neighbour)
            statements << xp::format(QStringLiteral("update method_plan_events set code_group = code_group - %1:d where "
                                                    "mpeid = %0:d"),
                                     {k, qint64(Step)});
        // The group that now stands first is numbered first.
        const QList<qint64> first = Step < 0 ? moved : neighbour;
        // Order of renumbering, with n carried across both lists. If group 1 holds events 1 and 2
        // and group 2 holds 3, 4 and 5, moving group 2 up numbers its events 1, 2, 3 and the
        // others 4, 5. The codes follow from the new numbers.
        const QList<qint64> second = Step < 0 ? neighbour : moved;
        for (const QList<qint64> *list : {&first, &second})
            for (qint64 k : *list) {
                // Raised before use, so the first event gets the number after the last one of the
                // preceding groups. The code is built from the same value because an update would
                // still see the old event_number.
                ++n;
                statements << xp::format(QStringLiteral("update method_plan_events set event_number = %1:d, code = "
                                                        "concat(code_section, '.', %1:d) where mpeid = %0:d"),
                                         {k, n});
            }
        // New codes and new numbers go in one batch, since either set alone would leave the groups
        // and the numbering at odds.
        TxpTransaction::RunBatch(dataModule(), statements, TxpTransaction::Upper());
    } catch (const Exception &e) {
        // A failure while reading the lists or running the batch is reported here and the method
        // ends without a reload, so the tree goes on showing the order it had before the click.
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {e.className(), e.message()}));
        return;
    } catch (const std::exception &e) {
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {QStringLiteral("Exception"), QString::fromUtf8(e.what())}));
        return;
    }
    // Both groups have new codes and numbers, so the tree is rebuilt. A group heading has no event
    // key, and the focus is therefore not put back on it.
    LoadEvents(-1);
}
