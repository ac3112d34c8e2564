#include "xpSendMessageFormUnit.h"

#include "Clock.h"
#include "DateFormat.h"
#include "Format.h"
#include "TextUtils.h"
#include "cxlogger.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpIncomingMessage.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QPointer<TxpSendMessageForm> &openForm()
{
    static QPointer<TxpSendMessageForm> form;
    return form;
}

} // namespace

TxpSendMessageForm::TxpSendMessageForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpSendMessageForm::~TxpSendMessageForm()
{
    FormClose();
}

void TxpSendMessageForm::buildUi()
{
    setObjectName(QStringLiteral("xpSendMessageForm"));
    setWindowTitle(QStringLiteral("Послать сообщение"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(420, 320);
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Splitter = new QSplitter(Qt::Vertical, ClientArea());
    Splitter->setObjectName(QStringLiteral("Splitter"));
    edtReceiveMessage = new QPlainTextEdit(Splitter);
    edtReceiveMessage->setObjectName(QStringLiteral("edtReceiveMessage"));
    edtReceiveMessage->setReadOnly(true);
    edtSendMessage = new QPlainTextEdit(Splitter);
    edtSendMessage->setObjectName(QStringLiteral("edtSendMessage"));
    Splitter->addWidget(edtReceiveMessage);
    Splitter->addWidget(edtSendMessage);
    Splitter->setStretchFactor(1, 1);
    layout->addWidget(Splitter, 1);
    StatusBar2 = new QStatusBar(ClientArea());
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    layout->addWidget(StatusBar2);
    pnlBottom = new QWidget(ClientArea());
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *buttons = new QHBoxLayout(pnlBottom);
    buttons->addStretch(1);
    btnSend = new QPushButton(QStringLiteral("Отправить"), pnlBottom);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), pnlBottom);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnSend);
    buttons->addWidget(btnClose);
    layout->addWidget(pnlBottom);
    connect(btnSend, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnSendClick"), [this] { btnSendClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

void TxpSendMessageForm::FormCreate()
{
    TxpForm::FormCreate();
    m_recipients.Clear();
}

void TxpSendMessageForm::FormClose()
{
    if (openForm() == this)
        openForm() = nullptr;
}

void TxpSendMessageForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    TxpForm::closeEvent(event);
}

void TxpSendMessageForm::done(int r)
{
    FormClose();
    TxpForm::done(r);
}

void TxpSendMessageForm::SetRecipients(const TStringList &Recipients, bool IgnoreFailures)
{
    m_recipients.Clear();
    m_recipients.AddStrings(Recipients);
    m_ignoreFailures = IgnoreFailures;
    edtReceiveMessage->hide();
    if (Splitter->count() > 1)
        Splitter->handle(1)->hide();
    ShowModal();
}

void TxpSendMessageForm::PrepareReply(const QString &Address, qint32 ClientId)
{
    m_recipients.Clear();
    m_recipients.AddObject(Address, QVariant(qint64(ClientId)));
    btnSend->setText(QStringLiteral("Ответить"));
}

void TxpSendMessageForm::AddIncoming(const QString &Address, const QString &Author, const QString &Text)
{
    edtReceiveMessage->appendPlainText(xp::dateTimeToStr(xp::dateTimeToDays(xp::now())) +
                                       QStringLiteral("  Входящее сообщение. IP: ") + Address);
    edtReceiveMessage->appendPlainText(QStringLiteral("  ") + Author);
    edtReceiveMessage->appendPlainText(Text);
    edtReceiveMessage->appendPlainText(QString());
    show();
    raise();
    activateWindow();
    edtSendMessage->setFocus();
}

void TxpSendMessageForm::StoreMessage(const QString &Address, const QString &Author, const QString &Text)
{
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    try {
        dm->ExecuteSQL(xp::format(QStringLiteral("insert into xp_messages(Date,SenderHost,SenderTag,RecieverTag,"
                                                 "MessageText) values (now(),%s,%s,%s,%s); "),
                                  {SqlStringLiteral(Address), SqlStringLiteral(Author),
                                   SqlStringLiteral(dm->GetClientName()), SqlStringLiteral(Text)}));
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("message"))
            ->LogException(dm, e, xp::format(QStringLiteral("Message from %s"), {Address}));
    }
}

void TxpSendMessageForm::btnSendClick()
{
    if (xp::trim(edtSendMessage->toPlainText()).isEmpty()) {
        ShowWarning(QStringLiteral("Введите текст сообщения."));
        edtSendMessage->setFocus();
        return;
    }
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        throw Exception(QStringLiteral("Модуль данных не создан"));
    const TxpUserInfo *user = xpApp().GetUserInfo();
    const QString author = xp::format(QStringLiteral("%s (%s)"), {dm->GetClientName(), user ? user->FullName : QString()});
    const QString text = edtSendMessage->toPlainText();
    for (int i = 0; i < m_recipients.Count(); ++i) {
        try {
            dm->qdmConnection()->SendMessage(qint32(xp::objectToInt(m_recipients.Objects(i))), author, text);
        } catch (const std::exception &) {
            if (!m_ignoreFailures)
                throw;
        }
    }
    close();
}

void TxpSendMessageForm::btnCloseClick()
{
    close();
}

TxpSendMessageForm *TxpSendMessageForm::Current()
{
    return openForm();
}

void TxpSendMessageForm::ShowIncoming(qint32 ClientId, const QString &Address, const QString &Author,
                                      const QString &Text)
{
    TxpSendMessageForm *form = openForm();
    if (!form) {
        form = new TxpSendMessageForm;
        openForm() = form;
        form->PrepareReply(Address, ClientId);
    }
    form->AddIncoming(Address, Author, Text);
    if (xpApp().ConsMode)
        return;
    // Queued with its own copies: messages that arrive before the insert runs
    // are each recorded once. The data module, not the form, carries the
    // call, so that closing the form loses no record.
    if (TxpDataModule *dm = xpDataModule())
        QMetaObject::invokeMethod(
            dm, [Address, Author, Text] { StoreMessage(Address, Author, Text); }, Qt::QueuedConnection);
}

void ShowSendMessageForm(const TStringList &Recipients, bool IgnoreFailures)
{
    delete openForm().data();
    auto *form = new TxpSendMessageForm;
    // A message that arrives while composing is added to this form.
    openForm() = form;
    form->SetRecipients(Recipients, IgnoreFailures);
}

void RegisterSendMessageForm()
{
    SetIncomingMessageHandler(&TxpSendMessageForm::ShowIncoming);
}
