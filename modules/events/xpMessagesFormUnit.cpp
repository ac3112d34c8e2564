/*
 * Shows the user's dialogs in a left column and the open dialog's messages in a right one, with an
 * editor below for writing and answering. m_dialogs and m_messages own the panels;
 * m_currentDialog, 0 for none, tells which dialog the messages belong to, and SelectDialog
 * switches it. A timer runs RefreshDialogs and then RefreshMessages, which let SQL compare the
 * loaded ids with the tables and apply the differences to the panels. Sending and deleting stop
 * the timer, commit a transaction and only then touch the panels. FormCreate has to make both
 * lists before FormShow fills them.
 */
#include "xpMessagesFormUnit.h"

#include "AdvGlowButton.h"
#include "BlobStream.h"
#include "DialogFrameUnit.h"
#include "MessageFrameUnit.h"
#include "ModuleSql.h"
#include "TextUtils.h"
#include "Utf8.h"
#include "cxImage.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpCharacterLimit.h"
#include "xpDataModuleUnit.h"
#include "xpDialogFormUnit.h"
#include "ProgramMessages.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Returns a reference to one function-local static, so the getter and the setter below share the
// same value, in milliseconds.
int &messagesCheckInterval()
{
    static int interval = 5000;
    return interval;
}

// The dialogs of U (%0:d) with the viewer's side chosen per row: is he the
// owner, the interlocutor's photo and name, the newest message and whether
// a message is newer than U's marker.
const QString kMessagesDialogsOfUser = QStringLiteral(
    "SELECT c.id, (c.from = %0:d) AS is_owner, c.title, \r\n"
    "       (SELECT pf.photo FROM xp_personal_file pf \r\n"
    "         WHERE pf.mid = IF(c.to = %0:d, c.from, c.to) AND pf.photo IS NOT NULL LIMIT 1) AS photo, \r\n"
    "       c.updated, \r\n"
    "       EXISTS (SELECT 1 FROM messages_messages m \r\n"
    "                WHERE m.chat = c.id AND m.id > IF(c.from = %0:d, c.from_last_viewed, c.to_last_viewed)) AS has_new, \r\n"
    "       coalesce(lm.message, '') AS last_message, \r\n"
    "       xp_f_get_mid_fio(IF(c.to = %0:d, c.from, c.to), 0) AS interlocutor_fio \r\n"
    "  FROM messages_chats c \r\n"
    "  LEFT JOIN (SELECT DISTINCT ON (chat) chat, message FROM messages_messages \r\n"
    "              ORDER BY chat, created DESC, id DESC) lm ON lm.chat = c.id \r\n"
    " WHERE (c.from = %0:d AND c.from_hide = 0) OR (c.to = %0:d AND c.to_hide = 0)");

// The columns of a message for U (%0:d); the sender must have a people row.
const QString kMessagesColumns = QStringLiteral(
    "SELECT m.id, false AS deleted, m.parent, (m.from = %0:d) AS is_owner, \r\n"
    "       coalesce(pm.message, '') AS parent_message, m.message, m.created, \r\n"
    "       concat_ws(' ', nullif(btrim(p.lastname), ''), nullif(btrim(p.firstname), ''), \r\n"
    "                 nullif(btrim(p.patronymic), ''))::text AS sender_name \r\n"
    "  FROM messages_messages m \r\n"
    "  JOIN messages_chats c ON c.id = m.chat \r\n"
    "  JOIN people p ON p.mid = m.from \r\n"
    "  LEFT JOIN messages_messages pm ON pm.id = m.parent \r\n");

// Builds a PostgreSQL array literal: "3,7" becomes '{3,7}'::integer[]. With nothing loaded the
// result is '{}'::integer[], still valid SQL, so the refresh queries need no special case for an
// empty list.
QString messagesIdArray(const QString &Ids)
{
    // The ids are the loaded integer keys: digits and commas only.
    return QStringLiteral("'{") + Ids + QStringLiteral("}'::integer[]");
}

QString messagesField(TBufDataset &Row, const char *Name)
{
    return xp::fieldText(Row, Name);
}

// A column that is absent or NULL reads as false. RefreshDialogs relies on this for rows of
// vanished dialogs, whose columns from the joined side are all NULL.
bool messagesFlag(TBufDataset &Row, const char *Name)
{
    TField *f = Row.FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() && f->AsBoolean();
}

// Copies the text and flag columns of a dialog row. The photo is not part of the record: showPhoto
// reads it from the same row, so the dataset must still stand on that row when it is called.
TDialogRecord messagesDialogRecord(TBufDataset &Row)
{
    TDialogRecord r;
    r.id = xp::fieldInt(Row, "id");
    r.title = messagesField(Row, "title");
    r.interlocutor_fio = messagesField(Row, "interlocutor_fio");
    r.last_message = messagesField(Row, "last_message");
    r.updated = xp::fieldDateTime(Row, "updated");
    r.has_new = messagesFlag(Row, "has_new");
    r.is_owner = messagesFlag(Row, "is_owner");
    return r;
}

TAdvGlowButton *messagesButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    b->setAutoDefault(false);
    return b;
}

QFrame *messagesPanel(QWidget *Parent, const char *Name)
{
    auto *p = new QFrame(Parent);
    p->setObjectName(QString::fromLatin1(Name));
    return p;
}

// A scroll box whose panels stand in a column from the top.
QScrollArea *messagesColumn(QWidget *Parent, const char *Name)
{
    auto *s = new QScrollArea(Parent);
    s->setObjectName(QString::fromLatin1(Name));
    s->setWidgetResizable(true);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(s);
    content->setObjectName(QString::fromLatin1(Name) + QStringLiteral("Content"));
    content->setAutoFillBackground(true);
    QPalette p = content->palette();
    p.setColor(QPalette::Window, Qt::white);
    content->setPalette(p);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    // The stretch at the end takes up the spare height, so panels placed before it stay together
    // at the top instead of spreading over the box.
    column->addStretch(1);
    s->setWidget(content);
    return s;
}

} // namespace

int TxpMessagesForm::CheckInterval()
{
    return messagesCheckInterval();
}

// Forms read the interval once, in the constructor. A new value therefore reaches forms created
// afterwards, while the timer of an open form keeps the interval it was given.
void TxpMessagesForm::SetCheckInterval(int Milliseconds)
{
    messagesCheckInterval() = Milliseconds;
}

// Builds the whole window in code: the dialog column, then the message column with its theme line,
// scroll box, answer strip and editor. Signals are connected and event filters installed after the
// controls exist, so filling the editor with its placeholder text here does not run
// memMessageChange.
TxpMessagesForm::TxpMessagesForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpMessagesForm"));
    UnitName = QStringLiteral("xpMessagesFormUnit");
    setWindowTitle(QStringLiteral("Сообщения"));
    resize(1080, 680);
    auto *root = new QHBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);

    // The dialog column.
    pnlDialogs = messagesPanel(ClientArea(), "pnlDialogs");
    pnlDialogs->setFixedWidth(360);
    auto *dialogs = new QVBoxLayout(pnlDialogs);
    dialogs->setContentsMargins(0, 0, 0, 0);
    pnlDialogControl = messagesPanel(pnlDialogs, "pnlDialogControl");
    auto *dialogControl = new QHBoxLayout(pnlDialogControl);
    dialogControl->setContentsMargins(0, 0, 0, 0);
    btnCreateNewDlg = messagesButton(pnlDialogControl, "btnCreateNewDlg", QStringLiteral("Создать диалог"));
    btnRefreshDailogs = messagesButton(pnlDialogControl, "btnRefreshDailogs", QStringLiteral("Обновить"));
    dialogControl->addWidget(btnCreateNewDlg);
    dialogControl->addWidget(btnRefreshDailogs);
    dialogControl->addStretch(1);
    dialogs->addWidget(pnlDialogControl);
    scrDialogs = messagesColumn(pnlDialogs, "scrDialogs");
    dialogs->addWidget(scrDialogs, 1);
    root->addWidget(pnlDialogs);

    // The message column.
    pnlMesseges = messagesPanel(ClientArea(), "pnlMesseges");
    auto *messages = new QVBoxLayout(pnlMesseges);
    messages->setContentsMargins(0, 0, 0, 0);
    pnlMessagesTop = messagesPanel(pnlMesseges, "pnlMessagesTop");
    pnlMessagesTop->setMinimumHeight(32);
    auto *top = new QHBoxLayout(pnlMessagesTop);
    top->setContentsMargins(0, 0, 0, 0);
    pnlTheme = messagesPanel(pnlMessagesTop, "pnlTheme");
    auto *theme = new QVBoxLayout(pnlTheme);
    theme->setContentsMargins(4, 0, 4, 0);
    lblMessagesTheme = new QLabel(QStringLiteral(" "), pnlTheme);
    lblMessagesTheme->setObjectName(QStringLiteral("lblMessagesTheme"));
    lblMessagesTheme->setTextFormat(Qt::PlainText);
    lblMessagesTheme->setWordWrap(true);
    QFont bold = lblMessagesTheme->font();
    bold.setBold(true);
    lblMessagesTheme->setFont(bold);
    theme->addWidget(lblMessagesTheme, 0, Qt::AlignVCenter);
    top->addWidget(pnlTheme, 1);
    btnDeleteDialog = messagesButton(pnlMessagesTop, "btnDeleteDialog", QStringLiteral("Удалить диалог"));
    // Hidden until SelectDialog opens a dialog that the user owns.
    btnDeleteDialog->setVisible(false);
    top->addWidget(btnDeleteDialog, 0, Qt::AlignTop);
    messages->addWidget(pnlMessagesTop);
    scrMessages = messagesColumn(pnlMesseges, "scrMessages");
    messages->addWidget(scrMessages, 1);

    pnlMessageControl = messagesPanel(pnlMesseges, "pnlMessageControl");
    pnlMessageControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *control = new QVBoxLayout(pnlMessageControl);
    control->setContentsMargins(0, 0, 0, 0);
    control->setSpacing(2);
    pnlMsgAnswer = messagesPanel(pnlMessageControl, "pnlMsgAnswer");
    pnlMsgAnswer->setFrameShape(QFrame::StyledPanel);
    auto *answer = new QHBoxLayout(pnlMsgAnswer);
    answer->setContentsMargins(6, 2, 2, 2);
    lblAnswerMsgText = new QLabel(QStringLiteral("Ответ на сообщение"), pnlMsgAnswer);
    lblAnswerMsgText->setObjectName(QStringLiteral("lblAnswerMsgText"));
    lblAnswerMsgText->setTextFormat(Qt::PlainText);
    lblAnswerMsgText->setWordWrap(true);
    answer->addWidget(lblAnswerMsgText, 1);
    btnDeleteAnswer = messagesButton(pnlMsgAnswer, "btnDeleteAnswer", QStringLiteral("✕"));
    btnDeleteAnswer->setToolTip(QStringLiteral("Отменить ответ"));
    btnDeleteAnswer->setFixedSize(24, 22);
    answer->addWidget(btnDeleteAnswer, 0, Qt::AlignTop);
    // The strip is visible only while an answer is being written; SetAnswer shows it and
    // ClearAnswer hides it.
    pnlMsgAnswer->setVisible(false);
    control->addWidget(pnlMsgAnswer);

    pnlSend = messagesPanel(pnlMessageControl, "pnlSend");
    auto *send = new QGridLayout(pnlSend);
    send->setContentsMargins(0, 0, 0, 0);
    send->setVerticalSpacing(1);
    memMessage = new TcxMemo(pnlSend);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    memMessage->setPlainText(QStringLiteral("Новое сообщение"));
    memMessage->setReadOnly(true);
    memMessage->setTabChangesFocus(true);
    memMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        // Height of the editor with one line of text: line spacing, document margin above and
        // below, frame above and below, and 2 pixels to spare. With a spacing of 16, a margin of 4
        // and a frame of 1 that is 16 + 8 + 2 + 2 = 28. memMessageChange adds further lines to
        // this base.
        const QFontMetrics fm(memMessage->font());
        m_memoDesignHeight = fm.lineSpacing() + int(2 * memMessage->document()->documentMargin())
                             + 2 * memMessage->frameWidth() + 2;
    }
    memMessage->setFixedHeight(m_memoDesignHeight);
    send->addWidget(memMessage, 0, 0);
    btnMessageSend = messagesButton(pnlSend, "btnMessageSend", QStringLiteral("Отправить"));
    btnMessageSend->setEnabled(false);
    send->addWidget(btnMessageSend, 0, 1, Qt::AlignBottom);
    lblMessageLimit = new QLabel(QStringLiteral("Достигнут лимит доступного количества символов"), pnlSend);
    lblMessageLimit->setObjectName(QStringLiteral("lblMessageLimit"));
    QPalette warn = lblMessageLimit->palette();
    warn.setColor(QPalette::WindowText, Qt::red);
    lblMessageLimit->setPalette(warn);
    lblMessageLimit->setVisible(false);
    send->addWidget(lblMessageLimit, 1, 0, 1, 2);
    send->setColumnStretch(0, 1);
    control->addWidget(pnlSend);
    messages->addWidget(pnlMessageControl);
    root->addWidget(pnlMesseges, 1);

    tmrCheckNewMessages = new QTimer(this);
    tmrCheckNewMessages->setObjectName(QStringLiteral("tmrCheckNewMessages"));
    tmrCheckNewMessages->setInterval(CheckInterval());

    // Turns a handler into a slot that runs through Guard under the handler's name. The returned
    // lambda copies what it needs, so it outlives this local; Name is kept as a bare pointer and
    // must be a string literal.
    const auto guard = [this](const char *Name, void (TxpMessagesForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    connect(tmrCheckNewMessages, &QTimer::timeout, this,
            guard("tmrCheckNewMessagesTimer", &TxpMessagesForm::tmrCheckNewMessagesTimer));
    connect(btnRefreshDailogs, &QAbstractButton::clicked, this,
            guard("btnRefreshDailogsClick", &TxpMessagesForm::btnRefreshDailogsClick));
    connect(btnCreateNewDlg, &QAbstractButton::clicked, this,
            guard("btnCreateNewDlgClick", &TxpMessagesForm::btnCreateNewDlgClick));
    connect(btnDeleteDialog, &QAbstractButton::clicked, this,
            guard("btnDeleteDialogClick", &TxpMessagesForm::btnDeleteDialogClick));
    connect(btnMessageSend, &QAbstractButton::clicked, this,
            guard("btnMessageSendClick", &TxpMessagesForm::btnMessageSendClick));
    connect(btnDeleteAnswer, &QAbstractButton::clicked, this,
            guard("btnDeleteAnswerClick", &TxpMessagesForm::btnDeleteAnswerClick));
    connect(memMessage, &QPlainTextEdit::textChanged, this, guard("memMessageChange", &TxpMessagesForm::memMessageChange));
    // The memo is a scroll area, so key presses arrive at the memo itself but mouse presses at its
    // viewport. Both need the filter.
    memMessage->installEventFilter(this);
    memMessage->viewport()->installEventFilter(this);
    pnlMessagesTop->installEventFilter(this);
    FinishCreate();
    // The timer runs from creation.
    tmrCheckNewMessages->start();
}

// Drops the lists while the scroll boxes that their panels were built on still exist; Qt deletes
// the child widgets later, in the base destructor. A repeated FormDestroy does no harm, because
// resetting an empty pointer does nothing.
TxpMessagesForm::~TxpMessagesForm()
{
    FormDestroy();
}

// The id that the queries compare with the from and to columns to decide which side of a dialog
// the viewer is on. It is 0 when there is no user info.
qint32 TxpMessagesForm::userMid() const
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}

// Height of a single line in the memo's font, used as the step by which the editor grows.
int TxpMessagesForm::MemoLineHeight() const
{
    return QFontMetrics(memMessage->font()).size(Qt::TextSingleLine, QStringLiteral(" ")).height();
}

// The lists are dereferenced without a null check by FormShow, the timer tick and the button
// handlers, so they have to be made here before any of those run.
void TxpMessagesForm::FormCreate()
{
    TxpForm::FormCreate();
    m_dialogs = std::make_unique<TDialogList>();
    m_messages = std::make_unique<TMessageList>();
    m_lastLineCount = 1;
}

void TxpMessagesForm::FormShow()
{
    TxpForm::FormShow();
    if (m_dialogs->Count() > 0 || m_currentDialog != 0) {
        // Shown again (restored from the task bar): a fresh load, not a
        // second copy of every panel.
        m_messages->Clear();
        m_dialogs->Clear();
        m_currentDialog = 0;
        btnDeleteDialog->setVisible(false);
        lblMessagesTheme->setText(QStringLiteral(" "));
        ResetMessageEditor();
    }
    // On the first showing the block above is skipped. The editor already holds the placeholder
    // text from the constructor, so only the flag and the answer state need setting.
    m_placeholder = true;
    ClearAnswer();
    LoadDialogs();
}

void TxpMessagesForm::FormDestroy()
{
    m_messages.reset();
    m_dialogs.reset();
}

// --- dialogs

std::unique_ptr<TDialog> TxpMessagesForm::newDialog(const TDialogRecord &Record)
{
    // Makes the panel but does not register it: the caller takes ownership and has to add it to
    // m_dialogs, otherwise SelectDialog will not find it by id.
    auto dialog = std::make_unique<TDialog>(this, scrDialogs);
    dialog->SetRecord(Record);
    dialog->Frame()->SetOnClick([this](QObject *Sender) {
        Guard(QStringLiteral("DialogClick"), [this, Sender] { DialogClick(Sender); });
    });
    return dialog;
}

// Shows the picture only if the photo column is present, not NULL and readable as an image. In the
// other cases the image panel is hidden, so the text gets its room. It is called when a panel is
// made, not when an existing one is refreshed.
void TxpMessagesForm::showPhoto(TDialog &Dialog, TBufDataset &Row)
{
    TDialogFrame *frame = Dialog.Frame();
    TField *photo = Row.FindField(QStringLiteral("photo"));
    if (photo && !photo->IsNull()) {
        TBlobStream stream(photo, TBlobStreamMode::bmRead);
        QImage image;
        if (image.loadFromData(stream.Bytes())) {
            frame->imgDialogInterlocutor->setPicture(image);
            frame->pnlDialogImage->setVisible(true);
            return;
        }
    }
    frame->pnlDialogImage->setVisible(false);
}

// Adds a panel per row without clearing or looking for duplicates, so callers empty m_dialogs
// first, as FormShow and btnRefreshDailogsClick do.
void TxpMessagesForm::LoadDialogs()
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(kMessagesDialogsOfUser + QStringLiteral(" \r\n ORDER BY c.updated, c.id"), {userMid()}));
    for (; !q->Eof(); q->Next()) {
        std::unique_ptr<TDialog> dialog = newDialog(messagesDialogRecord(*q));
        TDialog *shown = dialog.get();
        m_dialogs->Add(std::move(dialog));
        showPhoto(*shown, *q);
    }
}

// Brings the dialog panels up to date with one full outer join between the loaded ids and the
// user's dialogs. With 3 and 7 loaded and 7 and 9 in the database, 3 comes back as deleted, 9 as
// created, and 7 with both flags false, to be compared. A dialog that the user's side has hidden
// drops out of the inner query and so counts as deleted too.
void TxpMessagesForm::RefreshDialogs()
{
    const QString sql = xp::format(QStringLiteral("SELECT coalesce(d.id, l.id) AS id, (d.id IS NULL) AS deleted, \r\n"
                                                  "       (l.id IS NULL) AS created, d.is_owner, d.title, d.photo, \r\n"
                                                  "       d.updated, d.last_message, d.has_new, d.interlocutor_fio \r\n"
                                                  "  FROM unnest(%1:s) AS l(id) \r\n"
                                                  "  FULL OUTER JOIN (")
                                       + kMessagesDialogsOfUser
                                       + QStringLiteral(") d ON d.id = l.id \r\n"
                                                        " ORDER BY d.updated, 1"),
                                   {userMid(), messagesIdArray(m_dialogs->IdsText())});
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (; !q->Eof(); q->Next()) {
        const qint32 id = xp::fieldInt(*q, "id");
        if (messagesFlag(*q, "deleted")) {
            // The open dialog is closed before its panel is removed, so SelectDialog can still
            // find that panel and take the selection off it.
            if (id == m_currentDialog) {
                m_messages->Clear();
                SelectDialog(0);
            }
            m_dialogs->RemoveById(id);
            continue;
        }
        // The record is a local copy, so the has_new flag can be changed below before it is
        // compared and stored.
        TDialogRecord record = messagesDialogRecord(*q);
        // The open dialog never carries the mark.
        if (id == m_currentDialog)
            record.has_new = false;
        if (messagesFlag(*q, "created")) {
            std::unique_ptr<TDialog> dialog = newDialog(record);
            TDialog *shown = dialog.get();
            m_dialogs->Add(std::move(dialog));
            showPhoto(*shown, *q);
            continue;
        }
        TDialog *loaded = m_dialogs->Find(id);
        if (!loaded)
            continue;
        // Only these three values decide whether the panel is touched. A new title, photo or
        // interlocutor's name alone does not cause an update. The reference points into the
        // panel's own record, so it is read before SetRecord replaces that record.
        const TDialogRecord &stored = loaded->GetRecord();
        if (stored.updated == record.updated && stored.has_new == record.has_new
            && stored.last_message == record.last_message)
            continue;
        // Rows come in ascending order of updated, so of several changed dialogs the newest is
        // moved last and ends up above the others. If A changed at 10:00 and B at 10:05, A is
        // lifted first and B then goes above it.
        loaded->MoveToTop();
        loaded->SetRecord(record);
    }
}

// Opens a dialog, or closes the open one when Id is 0. Choosing the dialog that is already open
// returns at once and keeps the text being typed; a real switch resets the editor and drops that
// text.
void TxpMessagesForm::SelectDialog(qint32 Id)
{
    if (Id == m_currentDialog)
        return;
    TDialog *previous = m_dialogs->Find(m_currentDialog);
    TDialog *next = m_dialogs->Find(Id);
    // Set before LoadMessages, because MarkViewed writes the marker of m_currentDialog and would
    // otherwise update the dialog being left.
    m_currentDialog = Id;
    if (next) {
        next->SetSelected(true);
        btnDeleteDialog->setVisible(next->GetRecord().is_owner);
        lblMessagesTheme->setText(QStringLiteral("Тема: ") + next->GetRecord().title);
        LoadMessages(Id);
        // Only the mark on the panel is hidden. The stored record keeps has_new until a later
        // RefreshDialogs notices the difference and stores the new value.
        next->Frame()->shpHasNewMsg->setVisible(false);
    } else {
        btnDeleteDialog->setVisible(false);
        lblMessagesTheme->setText(QStringLiteral(" "));
        m_messages->Clear();
    }
    if (previous)
        previous->SetSelected(false);
    ResetMessageEditor();
}

void TxpMessagesForm::DialogClick(QObject *Sender)
{
    // The sender may be a control inside the panel, so its frame is looked up first; a sender
    // without one is ignored. The frame's Tag is used as the dialog id.
    if (TDialogFrame *frame = TDialogFrame::OwnerOf(Sender))
        SelectDialog(frame->Tag);
}

// --- messages

std::unique_ptr<TMessage> TxpMessagesForm::newMessage(TBufDataset &Row)
{
    // Builds a message panel from a row of the kMessagesColumns query and wires its delete and
    // answer controls. As with dialogs, the caller has to add the result to the list; it also
    // chooses the position in the pane.
    TMessageRecord r;
    r.id = xp::fieldInt(Row, "id");
    r.parent = xp::fieldInt(Row, "parent");
    r.is_owner = messagesFlag(Row, "is_owner");
    r.parent_message = messagesField(Row, "parent_message");
    r.message = messagesField(Row, "message");
    r.created = xp::fieldDateTime(Row, "created");
    r.sender_name = messagesField(Row, "sender_name");
    auto message = std::make_unique<TMessage>(this, scrMessages, r);
    TMessageFrame *frame = message->Frame();
    // The connection belongs to the frame's own button and ends when that button is destroyed, so
    // the captured frame pointer is not used after its panel has gone.
    connect(frame->btnDelete, &QAbstractButton::clicked, this, [this, frame] {
        Guard(QStringLiteral("MessageDeleteClick"), [this, frame] { MessageDeleteClick(frame->btnDelete); });
    });
    frame->SetOnAnswer([this](qint32 Id) {
        Guard(QStringLiteral("MessageAnswerClick"), [this, Id] { MessageAnswerClick(Id); });
    });
    return message;
}

// Forces the layout to settle now. Otherwise Qt recalculates it on a later event, and the scroll
// bar would still report the range from before panels were added or removed.
void TxpMessagesForm::syncMessagesRange()
{
    if (QWidget *content = scrMessages->widget())
        if (QLayout *column = content->layout())
            column->activate();
    // Recomputes the content's size and the scroll range at once.
    scrMessages->setWidgetResizable(true);
}

void TxpMessagesForm::scrollMessagesToEnd()
{
    syncMessagesRange();
    // The maximum is read only after the sync above, so it includes the panels just added.
    QScrollBar *bar = scrMessages->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// Rebuilds the pane from scratch. The box is hidden while panels are inserted, which avoids
// repainting for each one. An id of 0 just leaves the pane empty.
void TxpMessagesForm::LoadMessages(qint32 DialogId)
{
    scrMessages->setVisible(false);
    m_messages->Clear();
    if (DialogId > 0) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(kMessagesColumns + QStringLiteral(" WHERE m.chat = %1:d \r\n ORDER BY m.created DESC, m.id DESC"),
                       {userMid(), DialogId}));
        const TDialog *dialog = m_dialogs->Find(DialogId);
        bool marked = false;
        for (; !q->Eof(); q->Next()) {
            std::unique_ptr<TMessage> message = newMessage(*q);
            // Newest first from the query, oldest at the top of the pane:
            // each row goes above the panels already there.
            message->PlaceAt(0);
            const qint32 id = message->GetId();
            m_messages->Add(std::move(message));
            // The first row is the newest message, so one write covers the whole dialog. With rows
            // 12, 11, 10 the pane reads 10, 11, 12 from the top and MarkViewed gets 12. If the
            // record says there is nothing new, no write is made.
            if (!marked && dialog && dialog->GetRecord().has_new) {
                MarkViewed(id);
                marked = true;
            }
        }
    }
    scrMessages->setVisible(true);
    if (DialogId > 0)
        scrollMessagesToEnd();
}

// Fetches only the differences: messages of the open dialog that are not loaded yet, and loaded
// ids that no longer exist. Panels that are present in both stay untouched, so a message edited in
// the table is not redrawn here.
void TxpMessagesForm::RefreshMessages()
{
    if (m_currentDialog <= 0)
        return;
    // The range must be current before the next test, or a stale maximum could make a pane at its
    // end look scrolled up.
    syncMessagesRange();
    QScrollBar *bar = scrMessages->verticalScrollBar();
    // Remembered before anything is added. A reader who is at the end follows new messages; one
    // who has scrolled up to older text is not pulled down.
    const bool atEnd = bar->value() == bar->maximum();
    const QString ids = messagesIdArray(m_messages->IdsText());
    // Both halves of the union need the same eight columns in the same order, so a column added to
    // kMessagesColumns also needs a value in the second half. Rows for removed messages have a
    // NULL created, which PostgreSQL puts first in descending order, so removals are handled
    // before additions.
    const QString sql = QStringLiteral("SELECT * FROM ( \r\n") + kMessagesColumns
                        + QStringLiteral(" WHERE m.chat = %1:d AND NOT (m.id = ANY (%2:s)) \r\n"
                                         "UNION ALL \r\n"
                                         "SELECT l.id, true, NULL, NULL, NULL, NULL, NULL, NULL \r\n"
                                         "  FROM unnest(%2:s) AS l(id) \r\n"
                                         " WHERE NOT EXISTS (SELECT 1 FROM messages_messages x WHERE x.id = l.id) \r\n"
                                         ") r \r\n"
                                         "ORDER BY created DESC, id DESC");
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(sql, {userMid(), m_currentDialog, ids}));
    // New messages go after the panels present, in the order of time.
    const int end = m_messages->Count();
    int added = 0;
    for (; !q->Eof(); q->Next()) {
        if (messagesFlag(*q, "deleted")) {
            const qint32 id = xp::fieldInt(*q, "id");
            m_messages->RemoveById(id);
            // An answer to a message that has gone is cancelled, so the next send does not store
            // its id as parent.
            if (id == m_answerMessage)
                ClearAnswer();
            continue;
        }
        std::unique_ptr<TMessage> message = newMessage(*q);
        // Rows come newest first and are inserted at one fixed spot, which turns their order
        // round. With 5 panels, none removed, and new messages 21 and 20, 21 goes to index 5, then
        // 20 goes to index 5 and pushes 21 to 6.
        message->PlaceAt(qMin(end, m_messages->Count()));
        const qint32 id = message->GetId();
        m_messages->Add(std::move(message));
        // The first row added is the newest, so the marker is written once per refresh and not for
        // each message.
        if (added++ == 0)
            MarkViewed(id);
    }
    if (added > 0 && atEnd)
        scrollMessagesToEnd();
}

// Moves the viewer's marker in the open dialog to MessageId. The CASE-like IF on each column
// changes only the side the viewer is on: for a chat from 10 to 20, viewer 20 and message 55,
// to_last_viewed becomes 55 and from_last_viewed stays. The last condition skips the write when
// the marker already has that value. The names from and to are quoted because they are reserved
// words.
void TxpMessagesForm::MarkViewed(qint32 MessageId)
{
    if (MessageId <= 0)
        return;
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("UPDATE messages_chats \r\n"
                       "   SET from_last_viewed = IF(\"from\" = %1:d, %2:d, from_last_viewed), \r\n"
                       "       to_last_viewed = IF(\"to\" = %1:d, %2:d, to_last_viewed) \r\n"
                       " WHERE id = %0:d \r\n"
                       "   AND ((\"from\" = %1:d AND from_last_viewed <> %2:d) OR (\"to\" = %1:d AND to_last_viewed <> %2:d));"),
        {m_currentDialog, userMid(), MessageId}));
}

void TxpMessagesForm::tmrCheckNewMessagesTimer()
{
    // The next tick reads.
    if (dataModule().PollingHeld())
        return;
    // Stopped for the length of the refresh, so the next interval counts from its end and slow
    // queries do not bring ticks closer together.
    tmrCheckNewMessages->stop();
    // Dialogs go first: if the open one has vanished, m_currentDialog becomes 0 here and
    // RefreshMessages returns without a query.
    RefreshDialogs();
    RefreshMessages();
    // Only after a refresh that went through: a failing one stops polling.
    tmrCheckNewMessages->start();
}

// Reloads the dialogs and leaves none open. m_currentDialog keeps its old value until
// SelectDialog(0), so the call does not return early and resets the theme line, the delete button
// and the editor.
void TxpMessagesForm::btnRefreshDailogsClick()
{
    m_messages->Clear();
    m_dialogs->Clear();
    LoadDialogs();
    SelectDialog(0);
}

void TxpMessagesForm::btnCreateNewDlgClick()
{
    tmrCheckNewMessages->stop();
    // Restarts the timer on every way out, including an exception. Unlike the tick, which leaves
    // polling stopped after a failure, these handlers therefore also bring a stopped timer back to
    // life.
    const auto restart = qScopeGuard([this] { tmrCheckNewMessages->start(); });
    const std::unique_ptr<TxpDialogForm> form = std::make_unique<TxpDialogForm>(this);
    form->LoadUsers();
    if (form->ShowModal() == mrOk) {
        // The refresh creates the panel of the new dialog. Without it SelectDialog would find no
        // panel for the id and show an empty pane.
        RefreshDialogs();
        SelectDialog(form->NewDialogId);
    }
}

void TxpMessagesForm::btnDeleteDialogClick()
{
    tmrCheckNewMessages->stop();
    const auto restart = qScopeGuard([this] { tmrCheckNewMessages->start(); });
    // The delete button is shown only to the owner, but the right is checked again here against
    // the loaded record. The dialog may also be missing, in which case the warning has an empty
    // title.
    const TDialog *dialog = m_dialogs->Find(m_currentDialog);
    if (!dialog || !dialog->GetRecord().is_owner) {
        program_messages::Warning(QStringLiteral("У вас нет прав на удаление диалога \"") + (dialog ? dialog->GetRecord().title : QString())
                    + QStringLiteral("\""));
        return;
    }
    TxpDataModule &dm = dataModule();
    {
        // Messages and their chat go in one transaction, so a chat is not left half deleted. An
        // exception before Commit skips the panel changes below.
        TxpTransaction transaction(dm, TxpTransaction::Upper());
        dm.ExecuteSQL(xp::format(QStringLiteral("delete from messages_messages where chat = %0:d;"), {m_currentDialog}));
        dm.ExecuteSQL(xp::format(QStringLiteral("delete from messages_chats where id = %0:d;"), {m_currentDialog}));
        transaction.Commit();
    }
    // The dialog pointer found above is not to be used from here on. SelectDialog(0) then finds no
    // previous panel to deselect and just clears the message side.
    m_dialogs->RemoveById(m_currentDialog);
    SelectDialog(0);
}

void TxpMessagesForm::btnMessageSendClick()
{
    const QString text = xp::trim(memMessage->toPlainText());
    // The placeholder is real text in the memo, so testing for empty text is not enough: without
    // the flag, it could be sent as a message.
    if (text.isEmpty() || m_currentDialog <= 0 || m_placeholder)
        return;
    tmrCheckNewMessages->stop();
    const auto restart = qScopeGuard([this] { tmrCheckNewMessages->start(); });
    TxpDataModule &dm = dataModule();
    {
        // The insert returns the new id, and the update uses it to set the sender's own marker, so
        // a message does not show as new to the person who wrote it. The same update advances the
        // dialog's time, which makes refreshes see it as changed. A parent of 0 means that the
        // message answers nothing.
        TxpTransaction transaction(dm, TxpTransaction::Upper());
        QVariant id;
        dm.GetValueFromSQL(id, xp::format(QStringLiteral("INSERT INTO messages_messages (chat, \"from\", message, created, parent) \r\n"
                                                         "VALUES (%0:d, %1:d, %2:s, now(), %3:d) RETURNING id"),
                                          {m_currentDialog, userMid(), SqlStringLiteral(text), m_answerMessage}));
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE messages_chats SET updated = now(), \r\n"
                                                "       from_last_viewed = IF(\"from\" = %1:d, %2:d, from_last_viewed), \r\n"
                                                "       to_last_viewed = IF(\"to\" = %1:d, %2:d, to_last_viewed) \r\n"
                                                " WHERE id = %0:d;"),
                                 {m_currentDialog, userMid(), qint32(id.toInt())}));
        transaction.Commit();
    }
    // The pane is reloaded and the answer and text are cleared only after the commit, so a failed
    // send keeps what was typed.
    LoadMessages(m_currentDialog);
    ClearAnswer();
    memMessageClick();
    // Clearing fires textChanged, and memMessageChange then shrinks the editor and disables the
    // send button.
    memMessage->clear();
}

void TxpMessagesForm::btnDeleteAnswerClick()
{
    SetAnswer(0);
}

void TxpMessagesForm::MessageAnswerClick(qint32 Id)
{
    // Choosing the message that is already being answered changes nothing.
    if (Id != m_answerMessage)
        SetAnswer(Id);
}

void TxpMessagesForm::MessageDeleteClick(QObject *Sender)
{
    auto *button = qobject_cast<TAdvGlowButton *>(Sender);
    if (!button)
        return;
    // The button carries the message id in its Tag, so the panel is found again by id rather than
    // through the frame.
    const qint32 id = button->Tag();
    tmrCheckNewMessages->stop();
    const auto restart = qScopeGuard([this] { tmrCheckNewMessages->start(); });
    const TMessage *message = m_messages->Find(id);
    if (!message || !message->Frame()->GetRecord().is_owner) {
        program_messages::Warning(QStringLiteral("У вас нет прав на удаление этого сообщения"));
        return;
    }
    TxpDataModule &dm = dataModule();
    {
        // Example: 5 answers 3 and 8 answers 5. Deleting 5 makes 8 answer 3; if 5 had no parent, 8
        // gets 0. Both statements commit together.
        TxpTransaction transaction(dm, TxpTransaction::Upper());
        // Answers to it now answer what it answered, or nothing.
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE messages_messages \r\n"
                                                "   SET parent = coalesce((SELECT d.parent FROM messages_messages d WHERE d.id = %0:d), 0) \r\n"
                                                " WHERE parent = %0:d;"),
                                 {id}));
        // Has to follow the update, whose subquery still reads the parent from the row deleted
        // here.
        dm.ExecuteSQL(xp::format(QStringLiteral("DELETE from messages_messages WHERE id = %0:d;"), {id}));
        transaction.Commit();
    }
    m_messages->RemoveById(id);
    if (id == m_answerMessage)
        ClearAnswer();
}

// --- the editor

void TxpMessagesForm::SetAnswer(qint32 Id)
{
    // Clearing first means that an id of 0, or one that is not loaded, simply ends with no answer
    // chosen.
    ClearAnswer();
    const TMessage *message = Id > 0 ? m_messages->Find(Id) : nullptr;
    if (!message)
        return;
    lblAnswerMsgText->setText(message->Frame()->GetRecord().message);
    pnlMsgAnswer->setVisible(true);
    m_answerMessage = Id;
}

// The strip and m_answerMessage change together, and the 0 set here is what a send stores as
// parent.
void TxpMessagesForm::ClearAnswer()
{
    lblAnswerMsgText->clear();
    pnlMsgAnswer->setVisible(false);
    m_answerMessage = 0;
}

void TxpMessagesForm::ResetMessageEditor()
{
    // The flag goes first because setPlainText fires textChanged: memMessageChange must already
    // see a placeholder, so that it neither applies the limit nor enables sending.
    m_placeholder = true;
    memMessage->setPlainText(QStringLiteral("Новое сообщение"));
    memMessage->setReadOnly(true);
    ClearAnswer();
}

// Turns the placeholder into an empty, writable editor on the first click. Later clicks return at
// once, so typed text is kept.
void TxpMessagesForm::memMessageClick()
{
    if (!m_placeholder)
        return;
    memMessage->clear();
    m_placeholder = false;
    memMessage->setReadOnly(false);
    // The clear above fired textChanged while the flag was still set, so the state is worked out
    // again now that it is off.
    memMessageChange();
}

void TxpMessagesForm::memMessageChange()
{
    // The limit may shorten the text, so the text is read only after this call. The placeholder is
    // left alone.
    if (!m_placeholder)
        xp::limitCharacters(memMessage, MessageMaxLength);
    const QString text = memMessage->toPlainText();
    // Without a dialog there is nowhere to send to.
    btnMessageSend->setEnabled(!m_placeholder && m_currentDialog > 0 && !xp::trim(text).isEmpty());
    // The editor grows by a line per line of text, without an upper bound;
    // the panel below the pane grows with it.
    const bool endsWithBreak = text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
    // Counts line breaks, not wrapped lines. "a\nb" gives 2 lines; "a\n" gives 1, and the empty
    // line after the break is added to the height further down. With a base of 28 and a line
    // height of 16, both come to 44. Empty text gives 0 and keeps the base height.
    const int lines = text.isEmpty() ? 0 : int(text.count(QLatin1Char('\n'))) + (endsWithBreak ? 0 : 1);
    const int lineHeight = MemoLineHeight();
    m_lastLineCount = lines;
    int height = m_memoDesignHeight + qMax(0, lines - 1) * lineHeight;
    if (endsWithBreak)
        height += lineHeight;
    if (memMessage->height() != height)
        memMessage->setFixedHeight(height);
    // Appears once the limit is reached, not only when it is passed.
    lblMessageLimit->setVisible(xp::utf8Length(text) >= MessageMaxLength);
}

// Returns true when the key has been dealt with and must not reach the memo. Enter sends; Shift or
// Ctrl with Enter breaks the line, and is swallowed without effect while the memo is read-only.
bool TxpMessagesForm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    if (Shift & (Qt::ShiftModifier | Qt::ControlModifier)) {
        // A line break, not the editor's line separator.
        if (!memMessage->isReadOnly())
            memMessage->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    // With nothing to send, Enter is left to the memo's own handling.
    if (m_placeholder || !btnMessageSend->isEnabled())
        return false;
    btnMessageSendClick();
    return true;
}

void TxpMessagesForm::pnlMessagesTopResize()
{
    // Keeps the button row as high as the theme panel, which grows when a long title wraps, so
    // both scroll boxes start at the same level.
    pnlDialogControl->setFixedHeight(pnlMessagesTop->height());
}

bool TxpMessagesForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == memMessage && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        // Guard runs a function and its result is not used here, so the answer comes back through
        // a captured reference.
        bool taken = false;
        Guard(QStringLiteral("FormKeyDown"), [this, key, &taken] { taken = FormKeyDown(key->key(), key->modifiers()); });
        if (taken)
            return true;
    } else if (Watched == memMessage->viewport() && Event->type() == QEvent::MouseButtonPress) {
        // The press is not consumed: the memo still receives it and places the cursor in the
        // editor that has just been opened.
        Guard(QStringLiteral("memMessageClick"), [this] { memMessageClick(); });
    } else if (Watched == pnlMessagesTop && Event->type() == QEvent::Resize) {
        Guard(QStringLiteral("pnlMessagesTopResize"), [this] { pnlMessagesTopResize(); });
    }
    return TxpForm::eventFilter(Watched, Event);
}
