/*
 * Lists the logged file uploads, downloads and deletions of a period, for one user if wanted, and
 * opens the card a log entry points to. The filter panel feeds both Refresh, which refuses a bad
 * period with a message, and GetSQL, which builds the query from the same boxes. A one-second
 * timer moves the end of the period along with the clock until the user types in it. The timer
 * changes the boxes alone; it does not read the rows again.
 */
#include "xpFilesLoadLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Format.h"
#include "ModuleSql.h"
#include "cxRxDateEdit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpTimeText.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TxpFilesLoadLookForm::TxpFilesLoadLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpFilesLoadLookFormUnit"));
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 4, 8, 4);
    fltUser = new QLineEdit(panel);
    fltUser->setObjectName(QStringLiteral("fltUser"));
    cxFromDate = new TcxRxDateEdit(panel);
    cxFromDate->setObjectName(QStringLiteral("cxFromDate"));
    cxFromTime = new QLineEdit(QStringLiteral("00:00"), panel);
    cxFromTime->setObjectName(QStringLiteral("cxFromTime"));
    cxToDate = new TcxRxDateEdit(panel);
    cxToDate->setObjectName(QStringLiteral("cxToDate"));
    cxToTime = new QLineEdit(QStringLiteral("23:59:59"), panel);
    cxToTime->setObjectName(QStringLiteral("cxToTime"));
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), panel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setAutoDefault(false);
    row->addWidget(new QLabel(QStringLiteral("Пользователь"), panel));
    row->addWidget(fltUser);
    row->addWidget(new QLabel(QStringLiteral("Период с"), panel));
    row->addWidget(cxFromDate);
    row->addWidget(cxFromTime);
    row->addWidget(new QLabel(QStringLiteral("по"), panel));
    row->addWidget(cxToDate);
    row->addWidget(cxToTime);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    // Index 0 puts the filter panel above whatever the base class has laid out in the client area.
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, panel);
    OpenEditCard = AddCommandButton("OpenEditCard", QStringLiteral("Открыть карточку"), [this] { OpenEditCardClick(); });
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Guard(QStringLiteral("Timer1Timer"), [this] { Timer1Timer(); }); });
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { Refresh(); }); });
    // What the user picks for the end stops the following.
    connect(cxToDate, &QLineEdit::textEdited, this, [this] { Guard(QStringLiteral("cxToDateAcceptDate"), [this] { StopTimer(); }); });
    connect(cxToTime, &QLineEdit::textEdited, this, [this] { Guard(QStringLiteral("cxToTimeAcceptTime"), [this] { StopTimer(); }); });
    // FormCreate is virtual, fills the filter boxes and starts the timer, so all of these must
    // exist by now.
    FinishLookCreate();
}

void TxpFilesLoadLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    AccessObject = QStringLiteral("Журнал доступа к файлам");
    setWindowTitle(QStringLiteral("Журнал доступа к файлам"));
    SetTableName(QStringLiteral("user_action_log"));
    SetKeyField(QStringLiteral("id"));
    fltUser->clear();
    // The opening period runs from yesterday, at the start time set in the constructor, to the
    // present: at 10:30:00 on the 15th it covers the 14th 00:00 to the 15th 10:30:00.
    const QDateTime now = xp::now();
    cxToDate->setDate(now.date());
    cxToTime->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
    cxFromDate->setDate(now.date().addDays(-1));
    m_followNow = true;
    Timer1->start();
    OpenEditCard->setEnabled(true);
    OpenEditCard->setVisible(true);
}

void TxpFilesLoadLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    // This comes after the base method, which could otherwise switch the buttons on again; log
    // entries are not added, changed or deleted here.
    for (TAdvGlowButton *b : {AddButton, CloneButton, EditButton, DeleteButton}) {
        b->setEnabled(false);
        b->setVisible(false);
    }
    EditButton->setText(QStringLiteral("Просмотр"));
}

void TxpFilesLoadLookForm::Timer1Timer()
{
    // Date and time come from a single reading. Two readings around midnight could pair the old
    // date with the new time.
    const QDateTime now = xp::now();
    cxToDate->setDate(now.date());
    cxToTime->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
}

void TxpFilesLoadLookForm::StopTimer()
{
    // Nothing but FormCreate starts the timer, so from here on the end of the period stays as the
    // user left it.
    m_followNow = false;
    Timer1->stop();
}

bool TxpFilesLoadLookForm::CheckPeriod()
{
    // Returns false in every case, so a check can show its message, move the focus to the box
    // concerned and leave in one statement.
    auto refuse = [](QWidget *W, const QString &Text) {
        ShowInformation(Text);
        W->setFocus();
        return false;
    };
    if (!cxFromDate->Date().isValid())
        return refuse(cxFromDate, QStringLiteral("Установите корректную дату"));
    if (!xp::admin::timeFromText(cxFromTime->text()).isValid())
        return refuse(cxFromTime, QStringLiteral("Установите корректное время"));
    if (!cxToDate->Date().isValid())
        return refuse(cxToDate, QStringLiteral("Установите корректную дату"));
    if (!xp::admin::timeFromText(cxToTime->text()).isValid())
        return refuse(cxToTime, QStringLiteral("Установите корректное время"));
    // Reached only when all four parts are valid. Equal ends pass, because just a start later than
    // the end is refused.
    if (QDateTime(cxFromDate->Date(), xp::admin::timeFromText(cxFromTime->text())) > QDateTime(cxToDate->Date(), xp::admin::timeFromText(cxToTime->text())))
        return refuse(cxToTime, QStringLiteral("Установите корректный период"));
    return true;
}

void TxpFilesLoadLookForm::Refresh()
{
    // A bad period keeps the rows shown.
    if (!CheckPeriod())
        return;
    TxpLookForm::Refresh();
}

void TxpFilesLoadLookForm::GetSQL(QString &SQL)
{
    const QDateTime from(cxFromDate->Date(), xp::admin::timeFromText(cxFromTime->text()));
    const QDateTime to(cxToDate->Date(), xp::admin::timeFromText(cxToTime->text()));
    // The period is tested again, this time without a message, so that a call that did not come
    // through Refresh cannot build a query from invalid dates. The caller gets an empty text
    // instead.
    if (!from.isValid() || !to.isValid() || from > to) {
        SQL.clear();
        return;
    }
    // For users who are not security administrators the path is left out of the query itself, not
    // merely hidden in the grid. The piece brings its own comma and blank, so the column list
    // stays valid with or without it.
    const QString path = xpApp().SecurityAdmin ? QStringLiteral("description as \"Путь к файлу\", ") : QString();
    // BETWEEN includes both ends of the period. A user name typed into the filter is compared with
    // the whole login: user1 does not find user10.
    SQL = xp::format(
        QStringLiteral("SELECT id, action_time as \"Время операции\", concat_ws(' ', action_source,version) as \"Подсистема\", "
                       "login as \"Пользователь\", address as \"Компьютер\",  case action_type  when 1 then 'загрузка'  when 2 "
                       "then 'скачивание/просмотр' when 3 then 'удаление'  end as \"Операция\",  action_info as \"Файл\",%3:s hash "
                       "as \"Контрольная сумма\", macaddress as \"MAC-адрес\" FROM user_action_log WHERE  action_type in (1,2,3) "
                       "and coalesce(nullif(%0:s,''),login)=login and action_time BETWEEN %1:s AND %2:s ORDER BY action_time "),
        {SqlStringLiteral(fltUser->text()), SqlDateTimeLiteral(from),
         SqlDateTimeLiteral(to), path});
}

void TxpFilesLoadLookForm::OpenEditCardClick()
{
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0)
        return;
    QString path = xp::sqlText(xp::format(QStringLiteral("select description from user_action_log where id=%d"), {id}));
    if (path.isEmpty())
        return;
    // The lookup gets backslashes throughout and one at the end, whichever way the entry was
    // written: docs/cards becomes docs\cards\.
    path.replace(u'/', u'\\');
    if (!path.endsWith(u'\\'))
        path += u'\\';
    TxpEditFormRef card = CreateEditFormByPath(path);
    // Without a form for this path the click simply has no effect.
    if (!card)
        return;
    QString level;
    // The card reports its own access level, and this has to be asked before it is shown. The
    // answer "нет" blocks it in any letter case.
    card->getAccess(level);
    if (level.compare(QStringLiteral("нет"), Qt::CaseInsensitive) == 0) {
        ShowWarning(QStringLiteral("Доступ к карточке запрещен"));
        return;
    }
    card->ShowModal();
}
