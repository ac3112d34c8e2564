/*
 * Edits one calendar event of table news2 together with its links: groups and units, responsible
 * persons and participants. LoadData or NewData sets the fields, and OnDoShow fills the three
 * lists. While editing, GroupsList and ResponsiblesList hold the ticked keys and the grid holds
 * the participants' marks; m_filling tells the handlers that code, not the user, is changing a
 * list. Saving goes through ValidateData, which checks the input and writes most fields, and
 * SaveData, which saves the record and then calls SaveLinks inside one transaction.
 */
#include "xpEventEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "StringList.h"
#include "TextUtils.h"
#include "cxCheckComboBox.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// Default hours of an event, used for a new record and again when the user switches to a single
// event.
const QTime kEventDayStart(8, 0);
const QTime kEventDayEnd(18, 0);

// Makes a lookup for one foreign table. For table acttype, field name and title "Наименование" it
// asks for the column as name "Наименование" and reads the result back under that quoted title, so
// both strings have to be built from the same Title. The connection is set later, at the end of
// the constructor.
TqdmButtonEdit *eventLookup(QWidget *Parent, const char *Name, const char *Table, const char *Key, const char *Field,
                            const QString &Title)
{
    auto *e = new TqdmButtonEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->setDBTableName(QString::fromLatin1(Table));
    e->setDBKeyFieldName(QString::fromLatin1(Key));
    // The lookup shows the column under its title and reads it back by it.
    e->setDBFields(QString::fromLatin1(Field) + QStringLiteral(" \"") + Title + QStringLiteral("\""));
    e->setDBLookFieldName(QStringLiteral("\"") + Title + QStringLiteral("\""));
    e->setReadOnly(true);
    return e;
}

QLabel *eventLabel(const QString &Caption, QWidget *Parent)
{
    return new QLabel(Caption, Parent);
}

// A key of 0 or less means no selection. It gives an empty variant and not 0, so that 0 is never
// written as a foreign key.
QVariant eventLookupKey(const TqdmButtonEdit *Edit)
{
    return Edit->KeyValue() > 0 ? QVariant(qint32(Edit->KeyValue())) : QVariant();
}

// Eats the Delete key: the level of the plan is never cleared.
class TEventTypeKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true stops the event before the combo box sees it. The type is tested first, so
    // the cast to QKeyEvent is made only for a key press.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete)
            return true;
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

// Builds the pages by hand and connects the handlers. Only PlaceEdit is tied to the table through
// DataSource; the other inputs of the main page are copied to and from the record by code, so a
// new unbound control needs lines for loading, for a new record and for saving.
TxpEventEditForm::TxpEventEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpEventEditForm"));
    UnitName = QStringLiteral("xpEventEditFormUnit");
    setWindowTitle(QStringLiteral("Мероприятия"));
    Table->SetTableName(QStringLiteral("news2"));
    Table->KeyField = QStringLiteral("nID");
    resize(900, 620);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(4, 4, 4, 4);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    MainPage = new QWidget(PageControl);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    PageControl->addTab(MainPage, QStringLiteral("Главная"));
    root->addWidget(PageControl);

    auto *grid = new QGridLayout(MainPage);
    int row = 0;
    grid->addWidget(eventLabel(QStringLiteral("МЕРОПРИЯТИЕ (название)"), MainPage), row, 0, Qt::AlignTop);
    NameEdit = new TcxMemo(MainPage);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setTabChangesFocus(true);
    NameEdit->setFixedHeight(52);
    grid->addWidget(NameEdit, row++, 1, 1, 5);

    grid->addWidget(eventLabel(QStringLiteral("Дата c"), MainPage), row, 0);
    edtDateFrom = new TcxDateEdit(MainPage);
    edtDateFrom->setObjectName(QStringLiteral("edtDateFrom"));
    grid->addWidget(edtDateFrom, row, 1);
    grid->addWidget(eventLabel(QStringLiteral("Дата по"), MainPage), row, 2);
    edtDateTo = new TcxDateEdit(MainPage);
    edtDateTo->setObjectName(QStringLiteral("edtDateTo"));
    grid->addWidget(edtDateTo, row, 3);
    grid->addWidget(eventLabel(QStringLiteral("Месяц"), MainPage), row, 4);
    cbMonthandYear = new TcxComboBox(MainPage);
    cbMonthandYear->setObjectName(QStringLiteral("cbMonthandYear"));
    cbMonthandYear->setMinimumWidth(160);
    grid->addWidget(cbMonthandYear, row++, 5);

    auto *rhythm = new QHBoxLayout;
    rbDaily = new TcxRadioButton(MainPage);
    rbDaily->setObjectName(QStringLiteral("rbDaily"));
    rbDaily->setText(QStringLiteral("ежедневно"));
    rbDaily->setChecked(true);
    rbWeekly = new TcxRadioButton(MainPage);
    rbWeekly->setObjectName(QStringLiteral("rbWeekly"));
    rbWeekly->setText(QStringLiteral("еженедельно по"));
    cbWeekDays = new TcxCheckComboBox(MainPage);
    cbWeekDays->setObjectName(QStringLiteral("cbWeekDays"));
    // The position of a day in this list is its bit offset in the show flags: Monday is 0 and
    // Sunday is 6. Reordering the items would change the meaning of stored events.
    for (const char *day : {"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье"})
        cbWeekDays->AddItem(QString::fromUtf8(day));
    cbWeekDays->setMinimumWidth(200);
    cbWeekDays->setVisible(false);
    rbUnique = new TcxRadioButton(MainPage);
    rbUnique->setObjectName(QStringLiteral("rbUnique"));
    rbUnique->setText(QStringLiteral("разовое мероприятие"));
    rhythm->addWidget(rbDaily);
    rhythm->addWidget(rbWeekly);
    rhythm->addWidget(cbWeekDays);
    rhythm->addWidget(rbUnique);
    rhythm->addStretch(1);
    grid->addLayout(rhythm, row++, 1, 1, 5);

    grid->addWidget(eventLabel(QStringLiteral("Время c"), MainPage), row, 0);
    edtTimeFrom = new TcxTimeEdit(MainPage);
    edtTimeFrom->setObjectName(QStringLiteral("edtTimeFrom"));
    edtTimeFrom->setDisplayFormat(QStringLiteral("HH:mm"));
    grid->addWidget(edtTimeFrom, row, 1);
    grid->addWidget(eventLabel(QStringLiteral("Время по"), MainPage), row, 2);
    edtTimeTo = new TcxTimeEdit(MainPage);
    edtTimeTo->setObjectName(QStringLiteral("edtTimeTo"));
    edtTimeTo->setDisplayFormat(QStringLiteral("HH:mm"));
    grid->addWidget(edtTimeTo, row++, 3);

    auto *flags = new QHBoxLayout;
    ShowEdit = new TcxCheckBox(MainPage);
    ShowEdit->setObjectName(QStringLiteral("ShowEdit"));
    ShowEdit->setText(QStringLiteral("Отображать"));
    ShowEdit->setChecked(true);
    ShowEdit->setEnabled(false);
    cbSport = new TcxCheckBox(MainPage);
    cbSport->setObjectName(QStringLiteral("cbSport"));
    cbSport->setText(QStringLiteral("Спортивное"));
    edtFavourite = new TcxCheckBox(MainPage);
    edtFavourite->setObjectName(QStringLiteral("edtFavourite"));
    edtFavourite->setText(QStringLiteral("Выделенное мероприятие"));
    flags->addWidget(ShowEdit);
    flags->addWidget(cbSport);
    flags->addWidget(edtFavourite);
    flags->addStretch(1);
    grid->addLayout(flags, row++, 1, 1, 5);

    grid->addWidget(eventLabel(QStringLiteral("Выбор уровня плана-календаря"), MainPage), row, 0);
    cbEventType = new TcxComboBox(MainPage);
    cbEventType->setObjectName(QStringLiteral("cbEventType"));
    // The index of the chosen item is stored as ev_type_id, so items may be added at the end but
    // not reordered.
    cbEventType->addItems({QStringLiteral("образовательной организации"), QStringLiteral("факультета"),
                           QStringLiteral("кафедры"), QStringLiteral("структурного подразделения")});
    cbEventType->installEventFilter(new TEventTypeKeys(cbEventType));
    grid->addWidget(cbEventType, row++, 1, 1, 3);

    grid->addWidget(eventLabel(QStringLiteral("Место проведения"), MainPage), row, 0);
    PlaceEdit = new TcxDBTextEdit(MainPage);
    PlaceEdit->setObjectName(QStringLiteral("PlaceEdit"));
    PlaceEdit->SetDataSource(DataSource);
    // The place is kept in the column named author. ValidateData reads it from the record, because
    // this bound control writes there itself.
    PlaceEdit->SetDataField(QStringLiteral("author"));
    PlaceEdit->SetMaxLength(255);
    grid->addWidget(PlaceEdit, row++, 1, 1, 5);

    grid->addWidget(eventLabel(QStringLiteral("Дополнительные характеристики"), MainPage), row, 0);
    chkAdditionalProperties = new TcxCheckBox(MainPage);
    chkAdditionalProperties->setObjectName(QStringLiteral("chkAdditionalProperties"));
    chkAdditionalProperties->setText(QStringLiteral("Раскрыть"));
    grid->addWidget(chkAdditionalProperties, row++, 1);
    lblNewsLevel = eventLabel(QStringLiteral("Уровень мероприятия"), MainPage);
    cxNewsLevel = eventLookup(MainPage, "cxNewsLevel", "xp_news_levels", "news_level_id", "news_level",
                              QStringLiteral("Уровень"));
    grid->addWidget(lblNewsLevel, row, 0);
    grid->addWidget(cxNewsLevel, row++, 1, 1, 5);
    lblEducDir = eventLabel(QStringLiteral("Направление воспитательной работы"), MainPage);
    cxEducDir = eventLookup(MainPage, "cxEducDir", "educdirection", "edid", "name", QStringLiteral("Наименование"));
    grid->addWidget(lblEducDir, row, 0);
    grid->addWidget(cxEducDir, row++, 1, 1, 5);
    lblNewsType = eventLabel(QStringLiteral("Форма мероприятия"), MainPage);
    cxNewsType = eventLookup(MainPage, "cxNewsType", "acttype", "acid", "name", QStringLiteral("Наименование"));
    grid->addWidget(lblNewsType, row, 0);
    grid->addWidget(cxNewsType, row++, 1, 1, 5);

    grid->addWidget(eventLabel(QStringLiteral("Описание"), MainPage), row, 0, Qt::AlignTop);
    EventEdit = new TcxMemo(MainPage);
    EventEdit->setObjectName(QStringLiteral("EventEdit"));
    grid->addWidget(EventEdit, row, 1, 1, 5);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(5, 1);

    // The groups and units whose people take part.
    ParticipantsPage = new QWidget(PageControl);
    ParticipantsPage->setObjectName(QStringLiteral("ParticipantsPage"));
    PageControl->addTab(ParticipantsPage, QStringLiteral("Участники"));
    auto *participants = new QVBoxLayout(ParticipantsPage);
    participants->addWidget(eventLabel(QStringLiteral("Группы и подразделения"), ParticipantsPage));
    ComboClasses = new TcxCheckListBox(ParticipantsPage);
    ComboClasses->setObjectName(QStringLiteral("ComboClasses"));
    participants->addWidget(ComboClasses, 1);
    btSelAllgroups = new TAdvGlowButton(ParticipantsPage);
    btSelAllgroups->setObjectName(QStringLiteral("btSelAllgroups"));
    btSelAllgroups->setCaption(QStringLiteral("Выделить всех"));
    btSelAllgroups->setAutoDefault(false);
    participants->addWidget(btSelAllgroups, 0, Qt::AlignLeft);
    auto *markButtons = new QHBoxLayout;
    btSelAllPlan = new TAdvGlowButton(ParticipantsPage);
    btSelAllPlan->setObjectName(QStringLiteral("btSelAllPlan"));
    btSelAllPlan->setCaption(QStringLiteral("Выделить всех План"));
    btSelectAllFact = new TAdvGlowButton(ParticipantsPage);
    btSelectAllFact->setObjectName(QStringLiteral("btSelectAllFact"));
    btSelectAllFact->setCaption(QStringLiteral("Выделить всех Факт"));
    InFactTransferButton = new TAdvGlowButton(ParticipantsPage);
    InFactTransferButton->setObjectName(QStringLiteral("InFactTransferButton"));
    InFactTransferButton->setCaption(QStringLiteral("Перенести в ФАКТ"));
    AdvGlBtFilterMembers = new TAdvGlowButton(ParticipantsPage);
    AdvGlBtFilterMembers->setObjectName(QStringLiteral("AdvGlBtFilterMembers"));
    AdvGlBtFilterMembers->setCaption(QStringLiteral("Только участники"));
    for (TAdvGlowButton *b : {btSelAllPlan, btSelectAllFact, InFactTransferButton, AdvGlBtFilterMembers}) {
        b->setAutoDefault(false);
        markButtons->addWidget(b);
    }
    markButtons->addStretch(1);
    participants->addLayout(markButtons);
    MembersGrid = new TxpTreeList(ParticipantsPage);
    MembersGrid->setObjectName(QStringLiteral("MembersGrid"));
    MidColumn = xp::addTreeListColumn(MembersGrid, "MidColumn", QString(), "Integer", 40, false);
    GIDColumn = xp::addTreeListColumn(MembersGrid, "GIDColumn", QString(), "Integer", 40, false);
    FIOColumn = xp::addTreeListColumn(MembersGrid, "FIOColumn", QStringLiteral("Участники"), "String", 260);
    PlanColumn = xp::addTreeListColumn(MembersGrid, "PlanColumn", QStringLiteral("План"), "Boolean", 50);
    FactColumn = xp::addTreeListColumn(MembersGrid, "FactColumn", QStringLiteral("Факт"), "Boolean", 50);
    PrizerColumn = xp::addTreeListColumn(MembersGrid, "PrizerColumn", QStringLiteral("Призер"), "Boolean", 60);
    WinnerColumn = xp::addTreeListColumn(MembersGrid, "WinnerColumn", QStringLiteral("Победитель"), "Boolean", 80);
    CommentColumn = xp::addTreeListColumn(MembersGrid, "CommentColumn", QStringLiteral("Результат"), "String", 240);
    for (TcxTreeListColumn *c : {PlanColumn, FactColumn, PrizerColumn, WinnerColumn})
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    for (TcxTreeListColumn *c : {PlanColumn, FactColumn, PrizerColumn, WinnerColumn, CommentColumn})
        c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    MembersGrid->loaded();
    participants->addWidget(MembersGrid, 2);
    auto *kinds = new QGroupBox(QStringLiteral("Тип участника"), ParticipantsPage);
    kinds->setObjectName(QStringLiteral("ParticipantsType"));
    auto *kindsBox = new QHBoxLayout(kinds);
    const char *const kindNames[] = {"Фамилия И.О.", "Подразделение", "Должность"};
    for (int i = 0; i < 3; ++i) {
        ParticipantsType[i] = new TcxRadioButton(kinds);
        ParticipantsType[i]->setText(QString::fromUtf8(kindNames[i]));
        kindsBox->addWidget(ParticipantsType[i]);
    }
    ParticipantsType[0]->setChecked(true);
    participants->addWidget(kinds);

    // Who is responsible: by position, by unit or by employee.
    ResponsiblesPage = new QWidget(PageControl);
    ResponsiblesPage->setObjectName(QStringLiteral("ResponsiblesPage"));
    PageControl->addTab(ResponsiblesPage, QStringLiteral("Ответственные"));
    auto *responsibles = new QVBoxLayout(ResponsiblesPage);
    auto *types = new QGroupBox(QStringLiteral("Тип ответственного"), ResponsiblesPage);
    types->setObjectName(QStringLiteral("ResponsibilityType"));
    auto *typesBox = new QHBoxLayout(types);
    // The order matches the tables in BuildResponsiblesSQL and the cases in LoadResponsibles: 0
    // positions, 1 units, 2 employees. Change all three places together.
    const char *const typeNames[] = {"Должность", "Подразделение", "Сотрудник"};
    for (int i = 0; i < 3; ++i) {
        ResponsibilityType[i] = new TcxRadioButton(types);
        ResponsibilityType[i]->setText(QString::fromUtf8(typeNames[i]));
        typesBox->addWidget(ResponsibilityType[i]);
    }
    ResponsibilityType[2]->setChecked(true);
    responsibles->addWidget(types);
    TeachersCheckListBox = new TcxCheckListBox(ResponsiblesPage);
    TeachersCheckListBox->setObjectName(QStringLiteral("TeachersCheckListBox"));
    responsibles->addWidget(TeachersCheckListBox, 1);

    const auto guard = [this](const char *Name, void (TxpEventEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    // This signal also fires when code changes the index, so its handler has to test m_filling.
    // The radio buttons use clicked, which setChecked does not send.
    connect(cbMonthandYear, &QComboBox::currentIndexChanged, this,
            guard("cbMonthandYearcxComboBoxPropertiesChange", &TxpEventEditForm::cbMonthandYearcxComboBoxPropertiesChange));
    connect(rbDaily, &QAbstractButton::clicked, this, guard("rbDailyClick", &TxpEventEditForm::rbDailyClick));
    connect(rbWeekly, &QAbstractButton::clicked, this, guard("rbWeeklyClick", &TxpEventEditForm::rbWeeklyClick));
    connect(rbUnique, &QAbstractButton::clicked, this, guard("rbUniqueClick", &TxpEventEditForm::rbUniqueClick));
    connect(edtFavourite, &QAbstractButton::clicked, this, guard("edtFavouriteClick", &TxpEventEditForm::edtFavouriteClick));
    connect(chkAdditionalProperties, &QAbstractButton::toggled, this,
            guard("chkAdditionalPropertiesChange", &TxpEventEditForm::chkAdditionalPropertiesChange));
    // itemChanged is sent for changes made by code as well, so ticks set while the list is filled
    // are ignored here. Otherwise each of them would mark the record as modified and reload the
    // participants.
    connect(ComboClasses, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
        if (!m_filling)
            Guard(QStringLiteral("ComboClassesItemClick"), [this, Item] { ComboClassesItemClick(Item); });
    });
    connect(btSelAllgroups, &QAbstractButton::clicked, this, guard("btSelAllgroupsClick", &TxpEventEditForm::btSelAllgroupsClick));
    connect(TeachersCheckListBox, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
        if (!m_filling)
            Guard(QStringLiteral("TeachersCheckListBoxItemClick"), [this, Item] { TeachersCheckListBoxItemClick(Item); });
    });
    MembersGrid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        MembersGridEditing(Column, Allow);
    });
    MembersGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("MembersGridEdited"), [this, Column] { MemberEdited(MembersGrid->GetFocusedNode(), Column); });
    });
    connect(btSelAllPlan, &QAbstractButton::clicked, this, guard("btSelAllPlanClick", &TxpEventEditForm::btSelAllPlanClick));
    connect(btSelectAllFact, &QAbstractButton::clicked, this,
            guard("btSelectAllFactClick", &TxpEventEditForm::btSelectAllFactClick));
    connect(InFactTransferButton, &QAbstractButton::clicked, this,
            guard("InFactTransferButtonClick", &TxpEventEditForm::InFactTransferButtonClick));
    connect(AdvGlBtFilterMembers, &QAbstractButton::clicked, this,
            guard("AdvGlBtFilterMembersClick", &TxpEventEditForm::AdvGlBtFilterMembersClick));
    for (TcxRadioButton *b : ResponsibilityType)
        connect(b, &QAbstractButton::clicked, this, guard("ResponsibilityTypeClick", &TxpEventEditForm::ResponsibilityTypeClick));
    FinishCreate();
    // The lookups get their connection only here, after the form has been created in full.
    for (TqdmButtonEdit *e : {cxNewsLevel, cxEducDir, cxNewsType})
        e->setConnection(dataModule().qdmConnection());
}

TxpEventEditForm::~TxpEventEditForm() = default;

void TxpEventEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    // Both loads need ID, and LoadResponsibles also needs the type that LoadData or NewData ticks,
    // so they must not run earlier.
    LoadGroups();
    LoadResponsibles();
    SaveButton->setEnabled(!ReadOnly);
    // The level is taken from Level and not from the record, and SaveData writes the index to
    // ev_type_id. Level therefore has to be set before the form is shown.
    cbEventType->setCurrentIndex(Level);
}

void TxpEventEditForm::FormShow()
{
    TxpEditForm::FormShow();
    PageControl->setCurrentWidget(MainPage);
    if (edtDateFrom->isEnabled())
        edtDateFrom->setFocus();
    cbWeekDays->setVisible(rbWeekly->isChecked());
    setWindowTitle(QStringLiteral("Календарь основных мероприятий")
                   + (ReadOnly         ? QStringLiteral(". Просмотр.")
                      : IsNewRecord() ? QStringLiteral(". Новая запись.")
                                      : QStringLiteral(". Изменение.")));
    // At the first showing the box has sent no signal yet, so the extra lookups are hidden from
    // here.
    ShowAdditionalProperties();
}

void TxpEventEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    for (QWidget *w : {static_cast<QWidget *>(btSelAllgroups), static_cast<QWidget *>(btSelAllPlan),
                       static_cast<QWidget *>(btSelectAllFact), static_cast<QWidget *>(MembersGrid),
                       static_cast<QWidget *>(InFactTransferButton), static_cast<QWidget *>(cxNewsLevel),
                       static_cast<QWidget *>(cxEducDir), static_cast<QWidget *>(cxNewsType),
                       static_cast<QWidget *>(edtFavourite), static_cast<QWidget *>(EventEdit)})
        w->setEnabled(!ReadOnly);
    // Filtering the participants changes only the view, so it stays available when the form is
    // read-only. UpdateMemberButtons still disables it while no group is ticked.
    AdvGlBtFilterMembers->setEnabled(true);
}

// Gives a new event the whole current month, the default hours and the daily rhythm. In February
// 2024 the dates become 1 and 29 February.
void TxpEventEditForm::NewData()
{
    TxpEditForm::NewData();
    EventEdit->clear();
    // CancelEdit compares the description with this value, so it is cleared along with the editor;
    // a text left from an earlier record would count as a change.
    LoadedDescription.clear();
    ShowEdit->setChecked(true);
    edtFavourite->setChecked(false);
    cbSport->setEnabled(true);
    const QDate today = xp::now().date();
    edtDateFrom->setDate(QDate(today.year(), today.month(), 1));
    edtDateTo->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    edtTimeFrom->setTime(kEventDayStart);
    edtTimeTo->setTime(kEventDayEnd);
    rbDaily->setChecked(true);
    // setChecked does not send clicked, so the handler is called by hand to hide the weekdays and
    // show the times.
    rbDailyClick();
    // rbWeeklyClick takes the weekdays from m_show. No weekday is included here, so switching a
    // new event to weekly starts with no day ticked.
    m_show = ShowShown | ShowDaily;
    if (Table->State() == dsInsert)
        Table->FieldByName(QStringLiteral("lang"))->SetAsString(QString());
    MiddleDate = xp::now();
    // Chooses the month without touching the dates set above, because SelectMonthOf holds
    // m_filling.
    SelectMonthOf(MiddleDate);
    SetResponsibilityType(2);
}

void TxpEventEditForm::LoadData()
{
    TxpEditForm::LoadData();
    NameEdit->setPlainText(xp::fieldText(*Table, "title"));
    LoadedDescription = xp::fieldText(*Table, "message");
    EventEdit->setPlainText(LoadedDescription);
    const QDateTime from = xp::fieldDateTime(*Table, "date");
    const QDateTime to = xp::fieldDateTime(*Table, "dend");
    // The month shown is the one holding the middle of the event, not its start. From 28 January
    // 00:00 to 8 February 00:00 is 11 days; half of that is 5.5, giving 2 February 12:00, so
    // February is selected. Without a valid start and end the current time is used.
    MiddleDate = from.isValid() && to.isValid() ? from.addMSecs(from.msecsTo(to) / 2) : xp::now();
    SelectMonthOf(MiddleDate);
    SetShowFlags(xp::fieldInt(*Table, "show"));
    ShowDateTimes();
    const struct
    {
        TqdmButtonEdit *edit;
        const char *field;
    } lookups[] = {{cxNewsLevel, "news_level_id"}, {cxEducDir, "edid"}, {cxNewsType, "acid"}};
    for (const auto &l : lookups) {
        TField *f = Table->FieldByName(QString::fromLatin1(l.field));
        if (f && !f->IsNull())
            l.edit->ShowValueOf(f->AsInteger());
    }
    const qint32 key = ID.toInt();
    // A stored value outside 0 to 2 is brought to the nearest end, so it cannot index past the
    // array: 7 becomes 2.
    ParticipantsType[qBound(0, xp::fieldInt(*Table, "participants_type"), 2)]->setChecked(true);
    // The type is not read from a field but inferred from the link tables. Positions are tested
    // first, then units, and an event with neither counts as one with employees.
    // BuildResponsiblesSQL empties the two tables not in use, so an event saved by this form has
    // rows in one of them at most.
    if (xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(*) FROM newspositions WHERE nid = %d"), {key})) > 0)
        SetResponsibilityType(0);
    else if (xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(*) FROM newsdivisions WHERE nid = %d"), {key})) > 0)
        SetResponsibilityType(1);
    else
        SetResponsibilityType(2);
}

void TxpEventEditForm::SelectMonthOf(const QDateTime &Date)
{
    TStringList months;
    // FillMonthList fills the list and returns the index to select. Each item carries a date as a
    // number of days, from which the change handler takes the month.
    const int index = FillMonthList(months, xp::dateTimeToDays(Date));
    // Clearing, adding and selecting can each send currentIndexChanged. Without this flag the
    // handler would replace the event's own dates with a whole month.
    m_filling = true;
    cbMonthandYear->clear();
    for (int i = 0; i < months.Count(); ++i)
        cbMonthandYear->addItem(months.Strings(i), months.Objects(i));
    cbMonthandYear->setCurrentIndex(index);
    m_filling = false;
}

void TxpEventEditForm::cbMonthandYearcxComboBoxPropertiesChange()
{
    if (m_filling || cbMonthandYear->currentIndex() < 0)
        return;
    // The items are keyed by the shifted date itself: its month counts.
    const QDate d = xp::daysToDate(cbMonthandYear->currentData().toDouble());
    // Choosing a month replaces both dates, so one in April gives 1 to 30 April. The times are
    // left alone.
    edtDateFrom->setDate(QDate(d.year(), d.month(), 1));
    edtDateTo->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
}

// Spreads the stored flags over the controls. GetShowFlags does the reverse, so a flag added to
// one has to be added to the other, or it is lost when saving.
void TxpEventEditForm::SetShowFlags(int Show)
{
    // The raw flags are kept so that rbWeeklyClick can bring the weekdays back later.
    m_show = Show;
    ShowEdit->setChecked(Show & ShowShown);
    edtFavourite->setChecked(Show & ShowFavourite);
    cbSport->setChecked(Show & ShowSport);
    cbSport->setEnabled(!(Show & ShowFavourite));
    rbDaily->setChecked(Show & ShowDaily);
    rbWeekly->setChecked(Show & ShowWeekly);
    // A single event has no flag of its own: it is the absence of both the daily and the weekly
    // one.
    rbUnique->setChecked(!(Show & (ShowDaily | ShowWeekly)));
    // Day i is bit i + ShowFirstWeekdayBit. Days are ticked only for a weekly event, so weekday
    // bits left in another kind of event are not shown.
    for (int i = 0; i < 7; ++i)
        cbWeekDays->SetChecked(i, (Show & ShowWeekly) && (Show & (1 << (i + ShowFirstWeekdayBit))));
    cbWeekDays->setVisible(rbWeekly->isChecked());
}

// Builds the value from zero, so it holds just what the controls say. A shown weekly sport event
// on Monday and Wednesday gives ShowShown, ShowSport, ShowWeekly and the bits 0 and 2 counted from
// ShowFirstWeekdayBit.
int TxpEventEditForm::GetShowFlags() const
{
    int show = 0;
    if (ShowEdit->isChecked())
        show |= ShowShown;
    if (cbSport->isChecked())
        show |= ShowSport;
    if (rbDaily->isChecked())
        show |= ShowDaily;
    if (rbWeekly->isChecked()) {
        show |= ShowWeekly;
        for (int i = 0; i < 7; ++i)
            if (cbWeekDays->Checked(i))
                show |= 1 << (i + ShowFirstWeekdayBit);
    }
    if (edtFavourite->isChecked())
        show |= ShowFavourite;
    return show;
}

// The date column holds the first day with the start time, and dend the last day with the end
// time. An event from 1 to 31 March, 08:00 to 18:00, is stored as 1 March 08:00 and 31 March
// 18:00, which is why the two halves are split between separate editors.
void TxpEventEditForm::ShowDateTimes()
{
    const QDateTime from = xp::fieldDateTime(*Table, "date");
    const QDateTime to = xp::fieldDateTime(*Table, "dend");
    edtDateFrom->setDate(from.date());
    edtDateTo->setDate(to.date());
    edtTimeFrom->setTime(from.time());
    edtTimeTo->setTime(to.time());
}

// The reverse of ShowDateTimes. The record has to be in an editing state already; ValidateData
// sees to that.
void TxpEventEditForm::WriteDates()
{
    Table->FieldByName(QStringLiteral("date"))->SetAsDateTime(QDateTime(edtDateFrom->Date(), edtTimeFrom->time()));
    Table->FieldByName(QStringLiteral("dend"))->SetAsDateTime(QDateTime(edtDateTo->Date(), edtTimeTo->time()));
}

// Only the visibility changes. Hidden lookups keep their keys, and ValidateData still writes them.
void TxpEventEditForm::ShowAdditionalProperties()
{
    const bool shown = chkAdditionalProperties->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(cxNewsLevel), static_cast<QWidget *>(cxEducDir),
                       static_cast<QWidget *>(cxNewsType), static_cast<QWidget *>(lblNewsLevel),
                       static_cast<QWidget *>(lblEducDir), static_cast<QWidget *>(lblNewsType)})
        w->setVisible(shown);
}

// The ticked days stay in the hidden box, but GetShowFlags reads them only for a weekly event.
void TxpEventEditForm::rbDailyClick()
{
    cbWeekDays->setVisible(false);
    edtTimeFrom->setVisible(true);
    edtTimeTo->setVisible(true);
}

void TxpEventEditForm::rbWeeklyClick()
{
    cbWeekDays->setVisible(true);
    edtTimeFrom->setVisible(true);
    edtTimeTo->setVisible(true);
    // Takes the days from the flags last loaded, also for an event opened as daily whose flags
    // still hold weekday bits.
    for (int i = 0; i < 7; ++i)
        cbWeekDays->SetChecked(i, m_show & (1 << (i + ShowFirstWeekdayBit)));
}

// Reduces the event to one day: the end date takes the start date, and the hours return to the
// default, replacing whatever was entered.
void TxpEventEditForm::rbUniqueClick()
{
    cbWeekDays->setVisible(false);
    edtTimeFrom->setVisible(true);
    edtTimeTo->setVisible(true);
    edtTimeFrom->setTime(kEventDayStart);
    edtTimeTo->setTime(kEventDayEnd);
    edtDateTo->setDate(edtDateFrom->Date());
}

// A highlighted event cannot be a sport one. Ticking the box clears and locks cbSport; unticking
// unlocks it but does not bring the old tick back. SetShowFlags applies the same lock when
// loading.
void TxpEventEditForm::edtFavouriteClick()
{
    if (edtFavourite->isChecked()) {
        cbSport->setChecked(false);
        cbSport->setEnabled(false);
    } else {
        cbSport->setEnabled(true);
    }
}

void TxpEventEditForm::chkAdditionalPropertiesChange()
{
    ShowAdditionalProperties();
}

// Makes all checks before the first write, so a refusal leaves the record's fields as they were. A
// read-only table passes at once, with nothing checked or written. The title is checked here but
// written by SaveData.
bool TxpEventEditForm::ValidateData()
{
    if (Table->ReadOnly)
        return true;
    // Reset first, so that a refusal leaves it false; it becomes true only after the last field
    // has been written.
    Accepted = false;
    // The fields checked are on the main page, so that page is brought to the front before the
    // focus is set; on a hidden tab the user would not see it.
    const auto refuse = [this](const QString &Text, QWidget *Control) {
        program_messages::Warning(Text);
        PageControl->setCurrentWidget(MainPage);
        Control->setFocus();
        return false;
    };
    if (edtDateFrom->Date() > edtDateTo->Date())
        return refuse(QStringLiteral("Дата начала периода не может быть больше даты конца периода."), edtDateFrom);
    // The times by themselves, whatever the dates.
    if (edtTimeFrom->time() > edtTimeTo->time())
        return refuse(QStringLiteral("Время начала мероприятия не может быть больше времени окончания мероприятия."),
                      edtTimeFrom);
    if (xp::trim(NameEdit->toPlainText()).isEmpty())
        return refuse(QStringLiteral("Укажите название."), NameEdit);
    if (xp::trim(xp::fieldText(*Table, "author")).isEmpty())
        return refuse(QStringLiteral("Укажите место проведения мероприятия."), PlaceEdit);
    // A table in browse state has to be switched to editing before its fields are set; a new
    // record is already in insert state.
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("news_level_id"))->SetAsVariant(eventLookupKey(cxNewsLevel));
    Table->FieldByName(QStringLiteral("edid"))->SetAsVariant(eventLookupKey(cxEducDir));
    Table->FieldByName(QStringLiteral("acid"))->SetAsVariant(eventLookupKey(cxNewsType));
    // The user is entered only while the field holds nothing or 0, so a later edit by somebody
    // else keeps the first mid.
    if (xp::fieldInt(*Table, "mid") == 0)
        Table->FieldByName(QStringLiteral("mid"))->SetAsInteger(xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0);
    Table->FieldByName(QStringLiteral("message"))->SetAsString(EventEdit->toPlainText());
    Table->FieldByName(QStringLiteral("show"))->SetAsInteger(GetShowFlags());
    WriteDates();
    Accepted = true;
    return true;
}

void TxpEventEditForm::SaveData()
{
    Accepted = true;
    if (!Table->ReadOnly) {
        if (Table->State() == dsBrowse)
            Table->Edit();
        Table->FieldByName(QStringLiteral("ev_type_id"))->SetAsInteger(cbEventType->currentIndex());
        Table->FieldByName(QStringLiteral("participants_type"))->SetAsInteger(ParticipantsTypeIndex());
        Table->FieldByName(QStringLiteral("title"))->SetAsString(NameEdit->toPlainText());
    }
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The record goes first, because SaveLinks keys its rows by ID and does nothing while that
        // is 0.
        TxpEditForm::SaveData();
        SaveLinks();
    });
}

void TxpEventEditForm::CancelEdit()
{
    // The description editor is not bound to the table, so a change in it is found by comparing
    // with the loaded text. It has to be marked before the base class handles the cancel.
    if (EventEdit->toPlainText() != LoadedDescription)
        MarkModified();
    TxpEditForm::CancelEdit();
}

// --- key lists

QString TxpEventEditForm::AddListKey(const QString &List, qint64 Key)
{
    // A list keeps its keys between commas, with one at each end: ",5,7,". Searching for the key
    // together with its commas keeps 5 from matching inside 15 or 57. An empty list has no commas
    // at all.
    const QString key = QString::number(Key);
    if (List.contains(QLatin1Char(',') + key + QLatin1Char(',')))
        return List;
    // Adding 5 to an empty list gives ",5,", adding 7 gives ",5,7,", and adding 5 again changes
    // nothing.
    return (List.isEmpty() ? QStringLiteral(",") : List) + key + QLatin1Char(',');
}

QString TxpEventEditForm::RemoveListKey(const QString &List, qint64 Key)
{
    QString list = List;
    const QString whole = QLatin1Char(',') + QString::number(Key) + QLatin1Char(',');
    const qsizetype at = list.indexOf(whole);
    // One comma of the match is kept as the separator: ",5,7," without 5 becomes ",7,". Removing
    // the last key leaves a single comma, which is turned into the empty list below.
    if (at >= 0)
        list.remove(at, whole.size() - 1);
    return list == QLatin1String(",") ? QString() : list;
}

QString TxpEventEditForm::ListKeys(const QString &List)
{
    // Strips the outer commas for use inside an SQL IN clause: ",5,7," gives "5,7". An empty list
    // gives empty text, which callers have to test, since "in ()" is not valid SQL.
    return List.size() > 2 ? List.mid(1, List.size() - 2) : QString();
}

int TxpEventEditForm::ParticipantsTypeIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (ParticipantsType[i]->isChecked())
            return i;
    return 0;
}

int TxpEventEditForm::ResponsibilityTypeIndex() const
{
    for (int i = 0; i < 3; ++i)
        if (ResponsibilityType[i]->isChecked())
            return i;
    return 2;
}

void TxpEventEditForm::SetResponsibilityType(int Index)
{
    ResponsibilityType[qBound(0, Index, 2)]->setChecked(true);
}

// --- groups and units

void TxpEventEditForm::LoadGroups()
{
    TxpDataModule &dm = dataModule();
    // This call has to stay before the query below, which reads tmp_EventUsers for the same event.
    dm.ExecuteSQL(xp::format(QStringLiteral("SELECT qdm_fill_event_players(%d)"), {ID.toInt()}));
    m_filling = true;
    // The flag is cleared also when the query throws; left set, it would make the form ignore the
    // user's ticks.
    const auto done = qScopeGuard([this] { m_filling = false; });
    dm.FillTreeCheckListFromSQL(ComboClasses,
                                QStringLiteral("SELECT ec.*,\r\nec.UsedInEvent >0 AS used\r\nFROM\r\ntmp_EventUsers ec\r\n"
                                               "ORDER BY ec.owner_group, ec.name"),
                                QStringLiteral("GroupID"), QStringLiteral("owner_group"), QStringLiteral("name"),
                                QStringLiteral("used"), QString());
    CollectCheckedGroups();
    // With no group ticked there are no participants to load, so only the buttons are updated.
    // Otherwise the first load takes the marks from newsmembers, not from the grid.
    if (GroupsList.isEmpty())
        UpdateMemberButtons();
    else
        LoadMembers(false);
}

void TxpEventEditForm::CollectCheckedGroups()
{
    m_groupCount = ComboClasses->count();
    GroupsList.clear();
    int ticked = 0;
    for (int i = 0; i < ComboClasses->count(); ++i) {
        const QListWidgetItem *item = ComboClasses->item(i);
        if (item->checkState() == Qt::Checked) {
            GroupsList = AddListKey(GroupsList, item->data(Qt::UserRole).toLongLong());
            ++ticked;
        }
    }
    // The tag of this button serves as the counter of ticked groups: ComboClassesItemClick keeps
    // it current, and UpdateMemberButtons and btSelAllgroupsClick read it.
    btSelAllgroups->setTag(ticked);
}

void TxpEventEditForm::ComboClassesItemClick(QListWidgetItem *Item)
{
    const qint64 key = Item->data(Qt::UserRole).toLongLong();
    int ticked = btSelAllgroups->Tag();
    if (Item->checkState() == Qt::Checked) {
        // itemChanged is not sent for ticks alone, so the counter moves only when the key list
        // really changes. Comparing with the result of AddListKey tells whether the key is new.
        if (GroupsList != AddListKey(GroupsList, key)) {
            GroupsList = AddListKey(GroupsList, key);
            ++ticked;
        }
    } else if (GroupsList != RemoveListKey(GroupsList, key)) {
        GroupsList = RemoveListKey(GroupsList, key);
        --ticked;
    }
    btSelAllgroups->setTag(ticked);
    MarkModified();
    // Reloads through the work table, so that marks not saved yet survive the change of groups.
    LoadMembers(true);
}

void TxpEventEditForm::btSelAllgroupsClick()
{
    // With 3 of 10 groups ticked a click ticks them all; with 10 of 10 it clears them.
    const bool tickAll = btSelAllgroups->Tag() < m_groupCount;
    {
        // Holds back the item handler, so the participants are loaded once below and not once per
        // group.
        m_filling = true;
        const auto done = qScopeGuard([this] { m_filling = false; });
        for (int i = 0; i < ComboClasses->count(); ++i)
            ComboClasses->item(i)->setCheckState(tickAll ? Qt::Checked : Qt::Unchecked);
    }
    CollectCheckedGroups();
    MarkModified();
    LoadMembers(true);
}

// --- responsible persons

void TxpEventEditForm::LoadResponsibles()
{
    // All three queries return id, NAME and tcu, the key of the event's link or 0 when there is
    // none, so one loop below can read any of them.
    const qint32 key = ID.toInt();
    QString sql;
    switch (ResponsibilityTypeIndex()) {
    case 0:
        // Positions that have a holder now.
        sql = xp::format(
            QStringLiteral("SELECT p.pid AS id, p.name AS NAME, coalesce(np.positionid, 0) AS tcu \r\n"
                           "  FROM positions p \r\n"
                           "  LEFT JOIN newspositions np ON np.positionid = p.pid AND np.nid = %0:d \r\n"
                           " WHERE CASE WHEN coalesce(p.multiposition, 0) = 0 \r\n"
                           "  THEN coalesce((SELECT string_agg(xp_f_get_mid_fio(h.mid, 1), ',') FROM ( \r\n"
                           "         SELECT cp.mid FROM cathedra_personnel cp WHERE cp.positionid = p.pid AND cp.mid > 0 \r\n"
                           "         UNION ALL SELECT fp.mid FROM faculty_personnel fp WHERE fp.positionid = p.pid AND fp.mid > 0 \r\n"
                           "         UNION ALL SELECT dp.mid FROM division_personnel dp WHERE dp.positionid = p.pid AND dp.mid > 0) h), '0') <> '0' \r\n"
                           "  ELSE (SELECT count(*) FROM ( \r\n"
                           "         SELECT cp.mid FROM cathedra_personnel cp WHERE cp.positionid = p.pid AND cp.mid > 0 \r\n"
                           "         UNION ALL SELECT fp.mid FROM faculty_personnel fp WHERE fp.positionid = p.pid AND fp.mid > 0 \r\n"
                           "         UNION ALL SELECT dp.mid FROM division_personnel dp WHERE dp.positionid = p.pid AND dp.mid > 0) h)::text <> '0' END \r\n"
                           " ORDER BY np.positionid IS NULL, 2"),
            {key});
        break;
    case 1:
        // Units come from three tables whose ids may coincide, so a tag in the high bits tells
        // them apart: division 5 becomes 268435461, cathedra 5 becomes 536870917, and faculty 5
        // stays 5. newsdivisions stores the tagged key. Linked units sort first, then all go by
        // name.
        sql = xp::format(
            QStringLiteral("SELECT d.sdid | 268435456 AS id, d.divisionname AS NAME, coalesce(nd.divisionid, 0) AS tcu, \r\n"
                           "       nd.divisionid IS NULL AS unlinked \r\n"
                           "  FROM struct_divisions d \r\n"
                           "  LEFT JOIN newsdivisions nd ON nd.nid = %0:d AND nd.divisionid = d.sdid | 268435456 \r\n"
                           "UNION ALL \r\n"
                           "SELECT c.idcathedra | 536870912, c.cathedra, coalesce(nd.divisionid, 0), nd.divisionid IS NULL \r\n"
                           "  FROM cathedras c \r\n"
                           "  LEFT JOIN newsdivisions nd ON nd.nid = %0:d AND nd.divisionid = c.idcathedra | 536870912 \r\n"
                           "UNION ALL \r\n"
                           "SELECT f.idfaculty, f.faculty, coalesce(nd.divisionid, 0), nd.divisionid IS NULL \r\n"
                           "  FROM faculty f \r\n"
                           "  LEFT JOIN newsdivisions nd ON nd.nid = %0:d AND nd.divisionid = f.idfaculty \r\n"
                           " ORDER BY 4, 2"),
            {key});
        break;
    default:
        // The user first, then the linked employees.
        sql = xp::format(QStringLiteral("SELECT t.mid AS id, t.Employer AS NAME, coalesce(nt.mid, 0) AS tcu \r\n"
                                        "  FROM vw_teachers t \r\n"
                                        "  JOIN xp_personal_file pf ON pf.xp_pf_id = t.xp_pf_id \r\n"
                                        "  LEFT JOIN newsteachers nt ON nt.nid = %0:d AND nt.mid = t.mid \r\n"
                                        " WHERE coalesce(pf.WorkStatus, '') <> 'Уволен' \r\n"
                                        " ORDER BY t.mid = %1:d DESC, nt.mid IS NULL, t.Employer"),
                         {key, xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0});
        break;
    }
    m_filling = true;
    const auto done = qScopeGuard([this] { m_filling = false; });
    TeachersCheckListBox->clear();
    ResponsiblesList.clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (; !q->Eof(); q->Next()) {
        const qint64 id = xp::fieldInt(*q, "id");
        auto *item = new QListWidgetItem(xp::fieldText(*q, "NAME"));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, id);
        // An unlinked row has 0 in tcu, so the two are equal only for a linked one.
        const bool linked = xp::fieldInt(*q, "tcu") == id;
        item->setCheckState(linked ? Qt::Checked : Qt::Unchecked);
        if (linked)
            ResponsiblesList = AddListKey(ResponsiblesList, id);
        TeachersCheckListBox->addItem(item);
    }
}

void TxpEventEditForm::TeachersCheckListBoxItemClick(QListWidgetItem *Item)
{
    const qint64 key = Item->data(Qt::UserRole).toLongLong();
    ResponsiblesList = Item->checkState() == Qt::Checked ? AddListKey(ResponsiblesList, key)
                                                         : RemoveListKey(ResponsiblesList, key);
    MarkModified();
}

// Each type has its own table and keys, so the list is read anew from the database. Ticks not
// saved yet are lost, even when the user returns to the same type.
void TxpEventEditForm::ResponsibilityTypeClick()
{
    LoadResponsibles();
}

// Returns one batch that leaves the event with links in a single table. For units, event 12 and
// the list ",5,7," it deletes the newsdivisions rows of event 12 other than 5 and 7, deletes its
// rows in the other two tables, and inserts 5 and 7 where they are missing. Rows already there are
// not rewritten.
QString TxpEventEditForm::BuildResponsiblesSQL() const
{
    static const char *const tables[3][2] = {{"newspositions", "positionid"}, {"newsdivisions", "divisionid"},
                                             {"newsteachers", "mid"}};
    const int type = ResponsibilityTypeIndex();
    const qint32 key = ID.toInt();
    const QString table = QString::fromLatin1(tables[type][0]);
    const QString field = QString::fromLatin1(tables[type][1]);
    const QString keys = ListKeys(ResponsiblesList);
    QString sql = xp::format(QStringLiteral(" delete from %s where nid=%d"), {table, key});
    // An empty list gets no "not in" clause, so the delete then removes all links of the event
    // from this table.
    if (!keys.isEmpty())
        sql += xp::format(QStringLiteral("  and %s not in (%s)"), {field, keys});
    sql += QStringLiteral(";");
    for (int other = 0; other < 3; ++other)
        if (other != type)
            sql += xp::format(QStringLiteral(" delete from %s where nid=%d;"), {QString::fromLatin1(tables[other][0]), key});
    for (const QString &k : keys.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sql += xp::format(QStringLiteral("insert into %0:s (nid,%1:s) select %2:d,%3:s from (select 1) as t where NOT EXISTS "
                                         "(select * from %0:s where nid = %2:d   and %1:s = %3:s) limit 1;"),
                          {table, field, key, k});
    return sql;
}

// Writes the links as two batches: groups with responsible persons, then participants. The rows
// are keyed by the event, so nothing is written while it has no key.
void TxpEventEditForm::SaveLinks()
{
    const qint32 key = ID.toInt();
    if (key == 0)
        return;
    QString links = xp::format(QStringLiteral("delete from newsclass where nid = %d"), {key});
    const QString groups = ListKeys(GroupsList);
    if (groups.isEmpty()) {
        links += QStringLiteral(";");
    } else {
        links += xp::format(QStringLiteral("  and gid not in (%s);"), {groups});
        // The high bits of a key become gtype: 805306373 >> 28 gives 3 for group 5, 536870917
        // gives 2 for cathedra 5, 268435461 gives 1 for division 5, and a plain faculty key gives
        // 0.
        for (const QString &g : groups.split(QLatin1Char(','), Qt::SkipEmptyParts))
            links += xp::format(QStringLiteral("insert into newsclass (nid, gid, gtype) select %0:d,%1:s,%2:d from (select 1) as t "
                                               "where NOT EXISTS (select * from newsclass where nid = %0:d   and gid = %1:s) limit 1;"),
                                {key, g, qint32(g.toLongLong() >> 28)});
    }
    links += BuildResponsiblesSQL();
    // The marks go into a temporary table first, and newsmembers is then matched to it: delete who
    // is gone, update who stayed, insert who is new. With nothing marked, a filler row with mid 0
    // makes the delete remove everybody, and the test for mid > 0 keeps it from being inserted. A
    // winner or prizer mark is stored as -1 and only along with the fact mark: 1 * 1 * (-1) is -1,
    // while 1 * 0 * (-1) is 0.
    const QString members =
        QStringLiteral("DROP TABLE IF EXISTS temp_newsmembers; CREATE TEMPORARY TABLE temp_newsmembers (mid INT, IsPlan INT, "
                       "IsFact INT, IsWinner INT, IsPrizer INT, comment VARCHAR(5000)); INSERT INTO temp_newsmembers VALUES ")
        + memberTuples(false)
        + xp::format(QStringLiteral("; \r\nDELETE FROM newsmembers WHERE nid = %0:d AND mid NOT IN (SELECT mid FROM temp_newsmembers); \r\n"
                                    "UPDATE newsmembers nm SET IsPlan = t.IsPlan, IsFact = t.IsFact, comment = t.comment, \r\n"
                                    "       IsWinner = t.IsWinner * t.IsFact * (-1), IsPrizer = t.IsPrizer * t.IsFact * (-1) \r\n"
                                    "  FROM temp_newsmembers t WHERE nm.nid = %0:d AND nm.mid = t.mid; \r\n"
                                    "INSERT INTO newsmembers (nid, mid, IsPlan, IsFact, IsWinner, IsPrizer, comment) \r\n"
                                    "SELECT %0:d, t.mid, t.IsPlan, t.IsFact, t.IsWinner * t.IsFact * (-1), t.IsPrizer * t.IsFact * (-1), t.comment \r\n"
                                    "  FROM temp_newsmembers t \r\n"
                                    " WHERE t.mid > 0 AND NOT EXISTS (SELECT 1 FROM newsmembers nm WHERE nm.nid = %0:d AND nm.mid = t.mid); \r\n"
                                    "drop table if exists temp_newsmembers;"),
                     {key});
    TxpDataModule &dm = dataModule();
    // Both batches change together or not at all: a failing one keeps every
    // link as it was.
    TxpTransaction transaction(dm);
    dm.ExecuteSQL(links);
    dm.ExecuteSQL(members);
    transaction.Commit();
}

// --- participants

bool TxpEventEditForm::mark(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    return Node->getValue(Column->GetItemIndex()).toBool();
}

// Turns the grid into the rows of a VALUES list, leaving out people with no plan mark, no fact
// mark and no result. With Working the row also carries the event key and the name, as in (12, 40,
// 'name', 1, 0, 0, 0, 'text'), for the work table of LoadMembers; otherwise it is (40, 1, 0, 0, 0,
// 'text') for SaveLinks.
QString TxpEventEditForm::memberTuples(bool Working) const
{
    const qint32 key = ID.toInt();
    QStringList tuples;
    for (int i = 0; i < MembersGrid->GetRowsCount(); ++i) {
        TcxTreeListNode *n = MembersGrid->getItem(i);
        const QString comment = n->getValue(CommentColumn->GetItemIndex()).toString();
        const bool plan = mark(n, PlanColumn);
        const bool fact = mark(n, FactColumn);
        if (!plan && !fact && xp::trim(comment).isEmpty())
            continue;
        // The order is plan, fact, winner, prizer, as in both temporary tables, while the grid
        // shows prizer before winner. The inserts name no columns, so a swap would go unnoticed.
        const QString marks = xp::format(QStringLiteral("%d, %d, %d, %d"),
                                         {qint32(plan), qint32(fact), qint32(mark(n, WinnerColumn)), qint32(mark(n, PrizerColumn))});
        const qint32 mid = n->getValue(MidColumn->GetItemIndex()).toInt();
        tuples << (Working ? xp::format(QStringLiteral("(%d, %d, %s, %s, %s)"),
                                        {key, mid, SqlStringLiteral(n->getValue(FIOColumn->GetItemIndex()).toString()), marks,
                                         SqlStringLiteral(comment)})
                           : xp::format(QStringLiteral("(%d, %s, %s)"), {mid, marks, SqlStringLiteral(comment)}));
    }
    // VALUES needs at least one row, so a grid without marks gives one with mid 0.
    if (tuples.isEmpty())
        return Working ? xp::format(QStringLiteral("(%d, 0, '', 0, 0, 0, 0, '')"), {key}) : QStringLiteral("(0, 0, 0, 0, 0, '')");
    return tuples.join(QStringLiteral(", "));
}

// Lists all people of the ticked groups and units with the marks they have in Table for this
// event. List is used unchanged in the four branches; the tag in a key makes it match only its own
// kind, so 805306373 finds group 5 and not faculty 5. UNION drops the repeat of a person found
// through two units, and the left join keeps people without marks. Table needs nid, mid, the marks
// and comment, which newsmembers and the work table of LoadMembers share.
QString TxpEventEditForm::BuildCandidatesSQL(const QString &Table, const QString &Date, int Year, const QString &List) const
{
    return xp::format(
        QStringLiteral("SELECT DISTINCT people.mid, xp_f_get_mid_fio(people.mid,0) AS \"Участник\", \r\n"
                       "       CASE WHEN coalesce(nm.IsPlan, 0) <> 0 THEN -1 ELSE 0 END AS IsPlan, \r\n"
                       "       CASE WHEN coalesce(nm.IsFact, 0) <> 0 THEN -1 ELSE 0 END AS IsFact, \r\n"
                       "       coalesce(nm.isWinner, 0) AS isWinner, coalesce(nm.isPrizer, 0) AS isPrizer, \r\n"
                       "       coalesce(nm.comment, '') AS comment \r\n"
                       "  FROM ( \r\n"
                       "    SELECT s.mid FROM (SELECT DISTINCT t.mid, xp_fget_student_group_to_date(t.mid, %1:s) AS gid \r\n"
                       "                         FROM groupuser_transfer t WHERE t.cid = -1) s \r\n"
                       "      JOIN groupname gn ON gn.gid = s.gid \r\n"
                       "     WHERE (s.gid | 805306368) IN (%3:s) AND xp_fget_group_fullname(gn.gid, %2:d) <> '' \r\n"
                       "    UNION SELECT fp.mid FROM faculty f JOIN faculty_personnel fp ON fp.facultyid=f.idfaculty \r\n"
                       "     WHERE f.idfaculty IN (%3:s) \r\n"
                       "    UNION SELECT cp.mid FROM cathedras c JOIN cathedra_personnel cp ON cp.cid=c.idcathedra \r\n"
                       "     WHERE (c.idcathedra | 536870912) IN (%3:s) \r\n"
                       "    UNION SELECT dp.mid FROM struct_divisions d JOIN division_personnel dp ON dp.sdid=d.sdid \r\n"
                       "     WHERE (d.sdid | 268435456) IN (%3:s)) u \r\n"
                       "  LEFT JOIN %0:s nm ON nm.mid = u.mid AND nm.nid = %4:d \r\n"
                       "  JOIN people ON people.mid = u.mid \r\n"
                       " ORDER BY 2"),
        {Table, Date, Year, List, ID.toInt()});
}

// Refills the grid for the ticked groups. With FromWorkTable false the marks are those stored in
// newsmembers. With true the marked rows of the grid are first written to a temporary table and
// read back from there, so unsaved marks are kept when the groups or the filter change.
void TxpEventEditForm::LoadMembers(bool FromWorkTable)
{
    PlanCount = 0;
    FactCount = 0;
    const qint32 key = ID.toInt();
    TxpDataModule &dm = dataModule();
    // The stored end date counts, not the one in the editor; an event not stored yet takes today.
    const QString date = SqlDateLiteral(dm.GetDateFromSQL(
        xp::format(QStringLiteral("SELECT COALESCE((SELECT news2.dend FROM news2 WHERE nid = %d), Now())::DATE"), {key})));
    // A date may lie in a year and in its sub-year: the main year counts.
    const int year = xp::sqlInt(xp::format(QStringLiteral("SELECT coalesce(  (SELECT school_year.xp_key   FROM school_year   WHERE %s"
                                                          "     BETWEEN school_year.BegDate AND school_year.EndDate"
                                                          "   ORDER BY school_year.main IS NOT NULL, school_year.xp_key LIMIT 1), 0)"),
                                           {date}));
    MembersGrid->BeginUpdate();
    // Runs on every way out, including the early return and an exception: the grid is released
    // from its update and the buttons follow the new counts.
    const auto done = qScopeGuard([this] {
        MembersGrid->EndUpdate();
        UpdateMemberButtons();
    });
    if (GroupsList.isEmpty()) {
        MembersGrid->Clear();
        return;
    }
    const QString list = ListKeys(GroupsList);
    QString sql;
    if (!FromWorkTable) {
        sql = BuildCandidatesSQL(QStringLiteral("newsmembers"), date, year, list);
    } else {
        // The grid is written out before it is cleared further down, because unsaved marks exist
        // nowhere else. The table is dropped first, since an earlier call may have left it in this
        // session.
        dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS temp_newsmembers; CREATE TEMPORARY TABLE temp_newsmembers (nid INT, "
                                     "mid INT, fio VARCHAR(255), IsPlan INT, IsFact INT, IsWinner INT, IsPrizer INT, "
                                     "comment VARCHAR(5000)); INSERT INTO temp_newsmembers VALUES ")
                      + memberTuples(true) + QStringLiteral(";"));
        // The button's caption holds the filter state: "Все" is the offer to show all, so the
        // filter is on and only the rows just written are read.
        sql = AdvGlBtFilterMembers->Caption() == QStringLiteral("Все")
                  ? QStringLiteral("SELECT DISTINCT mid, fio \"Участник\", IsPlan, IsFact, IsWinner, IsPrizer, comment "
                                   "FROM temp_newsmembers WHERE mid > 0")
                  : BuildCandidatesSQL(QStringLiteral("temp_newsmembers"), date, year, list);
    }
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(sql);
    MembersGrid->Clear();
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = MembersGrid->Add();
        // Marks are compared with 0, since a set mark may come as 1 or as -1.
        const bool plan = xp::fieldInt(*q, "IsPlan") != 0;
        const bool fact = xp::fieldInt(*q, "IsFact") != 0;
        n->setValue(MidColumn->GetItemIndex(), xp::fieldInt(*q, "mid"));
        n->setValue(FIOColumn->GetItemIndex(), xp::fieldText(*q, "Участник"));
        n->setValue(PlanColumn->GetItemIndex(), plan);
        n->setValue(FactColumn->GetItemIndex(), fact);
        n->setValue(WinnerColumn->GetItemIndex(), xp::fieldInt(*q, "IsWinner") != 0);
        n->setValue(PrizerColumn->GetItemIndex(), xp::fieldInt(*q, "IsPrizer") != 0);
        n->setValue(CommentColumn->GetItemIndex(), xp::fieldText(*q, "comment"));
        PlanCount += plan;
        FactCount += fact;
    }
}

// Brings captions, tags and enabled states in line with the counters, so it has to follow each
// change of the rows, the marks or the ticked groups. With no rows the two mark buttons are
// disabled and keep their captions and tags.
void TxpEventEditForm::UpdateMemberButtons()
{
    const int rows = MembersGrid->GetRowsCount();
    btSelAllgroups->setEnabled(ComboClasses->count() > 0 && !ReadOnly);
    btSelAllPlan->setEnabled(rows > 0 && !ReadOnly);
    btSelectAllFact->setEnabled(rows > 0 && !ReadOnly);
    if (ComboClasses->isEnabled()) {
        const int ticked = btSelAllgroups->Tag();
        InFactTransferButton->setEnabled(ticked > 0 && !ReadOnly);
        AdvGlBtFilterMembers->setEnabled(ticked > 0);
        btSelAllgroups->setCaption(ticked == ComboClasses->count() && ticked > 0 ? QStringLiteral("Снять отметки")
                                                                                  : QStringLiteral("Выделить все"));
    }
    if (rows > 0) {
        // Tag 1 tells btSelAllPlanClick that the next click removes the marks. With 10 rows and a
        // count of 10 it is 1, with a count of 9 it is 0.
        const bool allPlan = PlanCount >= rows;
        btSelAllPlan->setCaption(allPlan ? QStringLiteral("Снять все отметки План") : QStringLiteral("Выделить всех План"));
        btSelAllPlan->setTag(allPlan ? 1 : 0);
        const bool allFact = FactCount >= rows;
        btSelectAllFact->setCaption(allFact ? QStringLiteral("Снять все отметки Факт") : QStringLiteral("Выделить всех Факт"));
        btSelectAllFact->setTag(allFact ? 1 : 0);
    }
}

void TxpEventEditForm::MembersGridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    TcxTreeListNode *n = MembersGrid->GetFocusedNode();
    // The winner and prizer marks need the fact mark in the same row, and with no focused row they
    // are refused. Other columns are not held back here.
    Allow = !((Column == WinnerColumn || Column == PrizerColumn) && (!n || !mark(n, FactColumn)));
}

// Keeps the rules between the marks of a row: a result needs plan or fact, and winner and prizer
// need fact. It expects the new value to be in the row already, so the counter goes up by one for
// a set mark and down by one for a removed one.
void TxpEventEditForm::MemberEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    if (!Node)
        return;
    MarkModified();
    const auto clearResultWithoutMarks = [this, Node] {
        if (!mark(Node, PlanColumn) && !mark(Node, FactColumn))
            Node->setValue(CommentColumn->GetItemIndex(), QString());
    };
    if (Column == PlanColumn) {
        clearResultWithoutMarks();
        PlanCount = qMax(0, PlanCount + (mark(Node, PlanColumn) ? 1 : -1));
    } else if (Column == FactColumn) {
        clearResultWithoutMarks();
        // Unticking fact also drops the winner and prizer marks, which could no longer be edited
        // without it.
        if (!mark(Node, FactColumn)) {
            Node->setValue(WinnerColumn->GetItemIndex(), false);
            Node->setValue(PrizerColumn->GetItemIndex(), false);
        }
        FactCount = qMax(0, FactCount + (mark(Node, FactColumn) ? 1 : -1));
    } else if (Column == CommentColumn) {
        clearResultWithoutMarks();
    }
    UpdateMemberButtons();
}

// Sets the values only; the counters, the captions and the modified mark are up to the caller.
void TxpEventEditForm::setAllMarks(TcxTreeListColumn *Column, bool Set)
{
    for (int i = 0; i < MembersGrid->GetRowsCount(); ++i)
        MembersGrid->getItem(i)->setValue(Column->GetItemIndex(), Set);
}

void TxpEventEditForm::btSelAllPlanClick()
{
    const bool set = btSelAllPlan->Tag() == 0;
    setAllMarks(PlanColumn, set);
    PlanCount = set ? MembersGrid->GetRowsCount() : 0;
    MarkModified();
    UpdateMemberButtons();
}

void TxpEventEditForm::btSelectAllFactClick()
{
    const bool set = btSelectAllFact->Tag() == 0;
    setAllMarks(FactColumn, set);
    FactCount = set ? MembersGrid->GetRowsCount() : 0;
    MarkModified();
    UpdateMemberButtons();
}

void TxpEventEditForm::InFactTransferButtonClick()
{
    // With the filter on, the grid lacks the people without marks, so the full list is brought
    // back first. The caption is changed before LoadMembers, which reads the filter state from it.
    if (AdvGlBtFilterMembers->Caption() == QStringLiteral("Все")) {
        AdvGlBtFilterMembers->setCaption(QStringLiteral("Только участники"));
        LoadMembers(true);
    }
    FactCount = 0;
    for (int i = 0; i < MembersGrid->GetRowsCount(); ++i) {
        TcxTreeListNode *n = MembersGrid->getItem(i);
        const bool plan = mark(n, PlanColumn);
        // Fact becomes a copy of plan in each row, so a fact mark without a plan mark is removed.
        n->setValue(FactColumn->GetItemIndex(), plan);
        FactCount += plan;
    }
    MarkModified();
    UpdateMemberButtons();
}

void TxpEventEditForm::AdvGlBtFilterMembersClick()
{
    // The caption is where the filter state is kept, so it has to be flipped before the load.
    AdvGlBtFilterMembers->setCaption(AdvGlBtFilterMembers->Caption() == QStringLiteral("Все") ? QStringLiteral("Только участники")
                                                                                            : QStringLiteral("Все"));
    LoadMembers(true);
}
