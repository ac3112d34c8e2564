#include "xpEventEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "DateUtils.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "StringList.h"
#include "TextUtils.h"
#include "cxCheckComboBox.h"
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
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

const QTime kEventDayStart(8, 0);
const QTime kEventDayEnd(18, 0);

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
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete)
            return true;
        return QObject::eventFilter(Watched, Event);
    }
};

} // namespace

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
    cbShow = new TcxCheckBox(MainPage);
    cbShow->setObjectName(QStringLiteral("cbShow"));
    cbShow->setText(QStringLiteral("Отображать"));
    cbShow->setChecked(true);
    cbShow->setEnabled(false);
    cbSport = new TcxCheckBox(MainPage);
    cbSport->setObjectName(QStringLiteral("cbSport"));
    cbSport->setText(QStringLiteral("Спортивное"));
    edtFavourite = new TcxCheckBox(MainPage);
    edtFavourite->setObjectName(QStringLiteral("edtFavourite"));
    edtFavourite->setText(QStringLiteral("Выделенное мероприятие"));
    flags->addWidget(cbShow);
    flags->addWidget(cbSport);
    flags->addWidget(edtFavourite);
    flags->addStretch(1);
    grid->addLayout(flags, row++, 1, 1, 5);

    grid->addWidget(eventLabel(QStringLiteral("Выбор уровня плана-календаря"), MainPage), row, 0);
    cbEventType = new TcxComboBox(MainPage);
    cbEventType->setObjectName(QStringLiteral("cbEventType"));
    cbEventType->addItems({QStringLiteral("образовательной организации"), QStringLiteral("факультета"),
                           QStringLiteral("кафедры"), QStringLiteral("структурного подразделения")});
    cbEventType->installEventFilter(new TEventTypeKeys(cbEventType));
    grid->addWidget(cbEventType, row++, 1, 1, 3);

    grid->addWidget(eventLabel(QStringLiteral("Место проведения"), MainPage), row, 0);
    PlaceEdit = new TcxDBTextEdit(MainPage);
    PlaceEdit->setObjectName(QStringLiteral("PlaceEdit"));
    PlaceEdit->SetDataSource(DataSource);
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

    const auto guard = [this](const char *Name, void (TxpEventEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    connect(cbMonthandYear, &QComboBox::currentIndexChanged, this,
            guard("cbMonthandYearcxComboBoxPropertiesChange", &TxpEventEditForm::cbMonthandYearcxComboBoxPropertiesChange));
    connect(rbDaily, &QAbstractButton::clicked, this, guard("rbDailyClick", &TxpEventEditForm::rbDailyClick));
    connect(rbWeekly, &QAbstractButton::clicked, this, guard("rbWeeklyClick", &TxpEventEditForm::rbWeeklyClick));
    connect(rbUnique, &QAbstractButton::clicked, this, guard("rbUniqueClick", &TxpEventEditForm::rbUniqueClick));
    connect(edtFavourite, &QAbstractButton::clicked, this, guard("edtFavouriteClick", &TxpEventEditForm::edtFavouriteClick));
    connect(chkAdditionalProperties, &QAbstractButton::toggled, this,
            guard("chkAdditionalPropertiesChange", &TxpEventEditForm::chkAdditionalPropertiesChange));
    FinishCreate();
    for (TqdmButtonEdit *e : {cxNewsLevel, cxEducDir, cxNewsType})
        e->setConnection(dataModule().qdmConnection());
}

TxpEventEditForm::~TxpEventEditForm() = default;

void TxpEventEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    SaveButton->setEnabled(!ReadOnly);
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
    ShowAdditionalProperties();
}

void TxpEventEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    for (QWidget *w : {static_cast<QWidget *>(cxNewsLevel), static_cast<QWidget *>(cxEducDir),
                       static_cast<QWidget *>(cxNewsType), static_cast<QWidget *>(edtFavourite),
                       static_cast<QWidget *>(EventEdit)})
        w->setEnabled(!ReadOnly);
}

void TxpEventEditForm::NewData()
{
    TxpEditForm::NewData();
    EventEdit->clear();
    LoadedDescription.clear();
    cbShow->setChecked(true);
    edtFavourite->setChecked(false);
    cbSport->setEnabled(true);
    const QDate today = xp::now().date();
    edtDateFrom->setDate(QDate(today.year(), today.month(), 1));
    edtDateTo->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    edtTimeFrom->setTime(kEventDayStart);
    edtTimeTo->setTime(kEventDayEnd);
    rbDaily->setChecked(true);
    rbDailyClick();
    m_show = ShowShown | ShowDaily;
    if (Table->State() == dsInsert)
        Table->FieldByName(QStringLiteral("lang"))->SetAsString(QString());
    MiddleDate = xp::now();
    SelectMonthOf(MiddleDate);
}

void TxpEventEditForm::LoadData()
{
    TxpEditForm::LoadData();
    NameEdit->setPlainText(xp::fieldText(*Table, "title"));
    LoadedDescription = xp::fieldText(*Table, "message");
    EventEdit->setPlainText(LoadedDescription);
    const QDateTime from = xp::fieldDateTime(*Table, "date");
    const QDateTime to = xp::fieldDateTime(*Table, "dend");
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
}

void TxpEventEditForm::SelectMonthOf(const QDateTime &Date)
{
    TStringList months;
    const int index = FillMonthList(months, xp::dateTimeToDays(Date));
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
    edtDateFrom->setDate(QDate(d.year(), d.month(), 1));
    edtDateTo->setDate(QDate(d.year(), d.month(), d.daysInMonth()));
}

void TxpEventEditForm::SetShowFlags(int Show)
{
    m_show = Show;
    cbShow->setChecked(Show & ShowShown);
    edtFavourite->setChecked(Show & ShowFavourite);
    cbSport->setChecked(Show & ShowSport);
    cbSport->setEnabled(!(Show & ShowFavourite));
    rbDaily->setChecked(Show & ShowDaily);
    rbWeekly->setChecked(Show & ShowWeekly);
    rbUnique->setChecked(!(Show & (ShowDaily | ShowWeekly)));
    for (int i = 0; i < 7; ++i)
        cbWeekDays->SetChecked(i, (Show & ShowWeekly) && (Show & (1 << (i + ShowFirstWeekdayBit))));
    cbWeekDays->setVisible(rbWeekly->isChecked());
}

int TxpEventEditForm::GetShowFlags() const
{
    int show = 0;
    if (cbShow->isChecked())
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

void TxpEventEditForm::ShowDateTimes()
{
    const QDateTime from = xp::fieldDateTime(*Table, "date");
    const QDateTime to = xp::fieldDateTime(*Table, "dend");
    edtDateFrom->setDate(from.date());
    edtDateTo->setDate(to.date());
    edtTimeFrom->setTime(from.time());
    edtTimeTo->setTime(to.time());
}

void TxpEventEditForm::WriteDates()
{
    Table->FieldByName(QStringLiteral("date"))->SetAsDateTime(QDateTime(edtDateFrom->Date(), edtTimeFrom->time()));
    Table->FieldByName(QStringLiteral("dend"))->SetAsDateTime(QDateTime(edtDateTo->Date(), edtTimeTo->time()));
}

void TxpEventEditForm::ShowAdditionalProperties()
{
    const bool shown = chkAdditionalProperties->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(cxNewsLevel), static_cast<QWidget *>(cxEducDir),
                       static_cast<QWidget *>(cxNewsType), static_cast<QWidget *>(lblNewsLevel),
                       static_cast<QWidget *>(lblEducDir), static_cast<QWidget *>(lblNewsType)})
        w->setVisible(shown);
}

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
    for (int i = 0; i < 7; ++i)
        cbWeekDays->SetChecked(i, m_show & (1 << (i + ShowFirstWeekdayBit)));
}

void TxpEventEditForm::rbUniqueClick()
{
    cbWeekDays->setVisible(false);
    edtTimeFrom->setVisible(true);
    edtTimeTo->setVisible(true);
    edtTimeFrom->setTime(kEventDayStart);
    edtTimeTo->setTime(kEventDayEnd);
    edtDateTo->setDate(edtDateFrom->Date());
}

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

bool TxpEventEditForm::ValidateData()
{
    if (Table->ReadOnly)
        return true;
    Accepted = false;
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
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("news_level_id"))->SetAsVariant(eventLookupKey(cxNewsLevel));
    Table->FieldByName(QStringLiteral("edid"))->SetAsVariant(eventLookupKey(cxEducDir));
    Table->FieldByName(QStringLiteral("acid"))->SetAsVariant(eventLookupKey(cxNewsType));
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
        if (Table->FieldByName(QStringLiteral("participants_type"))->IsNull())
            Table->FieldByName(QStringLiteral("participants_type"))->SetAsInteger(0);
        Table->FieldByName(QStringLiteral("title"))->SetAsString(NameEdit->toPlainText());
    }
    TxpEditForm::SaveData();
}

void TxpEventEditForm::CancelEdit()
{
    if (EventEdit->toPlainText() != LoadedDescription)
        MarkModified();
    TxpEditForm::CancelEdit();
}
