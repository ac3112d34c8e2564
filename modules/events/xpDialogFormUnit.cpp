/*
 * Lets the user choose a person, enter a theme and a first message, and stores them as a new chat.
 * Two check boxes act as one choice between staff and learners, and each change reloads the list
 * of people. The theme and message handlers cut input that is too long while it is typed;
 * SaveButtonClick then checks the input, writes both rows in one transaction and closes the form.
 * The constructor does not fill the list of people, so LoadUsers has to be called before anybody
 * can be chosen.
 */
#include "xpDialogFormUnit.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "TextUtils.h"
#include "Utf8.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpCharacterLimit.h"
#include "xpDataModuleUnit.h"
#include "ProgramMessages.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// The working staff (a user with a role).
const QString kDialogStaffSql = QStringLiteral(
    "SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS fio \r\n"
    "  FROM people p \r\n"
    " WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid) \r\n"
    "   AND EXISTS (SELECT 1 FROM xp_personal_file pf WHERE pf.mid = p.mid AND pf.workstatus ILIKE '%%Работает%%') \r\n"
    " ORDER BY fio, p.mid");

// The staff a learner (%0:d) meets: his timetable's teachers, the class
// teachers, the staff of his faculty and cathedra, the teachers of his events.
const QString kDialogLearnerStaffSql = QStringLiteral(
    "WITH g AS (SELECT gn.gid, gn.class_teacher, gn.class_teacher2, gn.idfaculty, gn.idcathedra \r\n"
    "             FROM groupname gn \r\n"
    "            WHERE gn.gid IN (SELECT gu.gid FROM groupuser gu JOIN students s ON s.mid = gu.mid \r\n"
    "                              WHERE gu.mid = %0:d)) \r\n"
    "SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS fio \r\n"
    "  FROM people p \r\n"
    " WHERE p.mid IN (SELECT unnest(qs.teacher_mid) FROM qdm_schedule qs WHERE qs.gid IN (SELECT gid FROM g) \r\n"
    "                 UNION SELECT class_teacher FROM g \r\n"
    "                 UNION SELECT class_teacher2 FROM g \r\n"
    "                 UNION SELECT st.mid FROM vw_staff st WHERE st.depid IN (SELECT idfaculty FROM g) \r\n"
    "                 UNION SELECT st.mid FROM vw_staff st WHERE st.depid IN (SELECT idcathedra | 536870912 FROM g) \r\n"
    "                 UNION SELECT nt.mid FROM newsteachers nt JOIN newsmembers nm ON nm.nid = nt.nid \r\n"
    "                        WHERE nm.mid = %0:d) \r\n"
    " ORDER BY fio, p.mid");

// The current learners: in a named group, and not graduated, expelled or
// archived by the latest status (none counts as current).
const QString kDialogLearnersSql = QStringLiteral(
    "SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS fio \r\n"
    "  FROM people p \r\n"
    " WHERE EXISTS (SELECT 1 FROM students s WHERE s.mid = p.mid) \r\n"
    "   AND EXISTS (SELECT 1 FROM groupuser gu JOIN groupname gn ON gn.gid = gu.gid \r\n"
    "                WHERE gu.mid = p.mid AND gn.name IS NOT NULL) \r\n"
    "   AND coalesce((SELECT st.\"Type\" FROM groupuser_transfer t \r\n"
    "                   LEFT JOIN xp_status st ON st.xp_key = t.xp_status \r\n"
    "                  WHERE t.mid = p.mid \r\n"
    "                  ORDER BY t.xp_date DESC NULLS LAST, t.xp_status LIMIT 1), '') \r\n"
    "       NOT IN ('Выпуск', 'Отчисление', 'Архивная запись') \r\n"
    " ORDER BY fio, p.mid");

// The label starts hidden; the change handlers show it while the text is at its limit.
QLabel *dialogFormLimitLabel(QWidget *Parent, const char *Name)
{
    auto *l = new QLabel(QStringLiteral("Достигнут лимит доступного количества символов"), Parent);
    l->setObjectName(QString::fromLatin1(Name));
    QPalette warn = l->palette();
    warn.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(warn);
    l->setVisible(false);
    return l;
}

// Gives 0 when there is no user info, so the callers need no null check of their own.
qint32 dialogFormUserMid()
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}

} // namespace

TxpDialogForm::TxpDialogForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpDialogForm"));
    UnitName = QStringLiteral("xpDialogFormUnit");
    setWindowTitle(QStringLiteral("Создать диалог"));
    resize(560, 440);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(6, 6, 6, 6);

    ClientPanel = new QFrame(ClientArea());
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    auto *grid = new QGridLayout(ClientPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    lblUser = new QLabel(QStringLiteral("Выберите пользователя"), ClientPanel);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    grid->addWidget(lblUser, 0, 0);
    cbUser = new TcxComboBox(ClientPanel);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    cbUser->setMinimumWidth(320);
    grid->addWidget(cbUser, 0, 1);
    auto *choice = new QHBoxLayout;
    chkTeachers = new TcxCheckBox(ClientPanel);
    chkTeachers->setObjectName(QStringLiteral("chkTeachers"));
    chkTeachers->setText(QStringLiteral("Постоянный состав"));
    chkStudents = new TcxCheckBox(ClientPanel);
    chkStudents->setObjectName(QStringLiteral("chkStudents"));
    chkStudents->setText(QStringLiteral("Переменный состав"));
    // Learners are the initial choice. The tick is set before the signals are connected below, so
    // it neither runs the handler nor queries the database. The box is disabled for the same
    // reason that lockChoice disables a ticked one.
    chkStudents->setChecked(true);
    chkStudents->setEnabled(false);
    choice->addWidget(chkTeachers);
    choice->addWidget(chkStudents);
    choice->addStretch(1);
    grid->addLayout(choice, 1, 1);
    lblTheme = new QLabel(QStringLiteral("Тема переписки"), ClientPanel);
    lblTheme->setObjectName(QStringLiteral("lblTheme"));
    grid->addWidget(lblTheme, 2, 0);
    edtTheme = new TcxTextEdit(ClientPanel);
    edtTheme->setObjectName(QStringLiteral("edtTheme"));
    grid->addWidget(edtTheme, 2, 1);
    lblThemeLimit = dialogFormLimitLabel(ClientPanel, "lblThemeLimit");
    grid->addWidget(lblThemeLimit, 3, 1);
    lblMessage = new QLabel(QStringLiteral("Ваше сообщение"), ClientPanel);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    grid->addWidget(lblMessage, 4, 0, Qt::AlignTop);
    memMessage = new TcxMemo(ClientPanel);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    // Tab moves on to the next control instead of being typed into the message.
    memMessage->setTabChangesFocus(true);
    grid->addWidget(memMessage, 4, 1);
    lblMessageLimit = dialogFormLimitLabel(ClientPanel, "lblMessageLimit");
    grid->addWidget(lblMessageLimit, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    root->addWidget(ClientPanel, 1);

    BottomPanel = new QFrame(ClientArea());
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *buttons = new QHBoxLayout(BottomPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    SaveButton = new TAdvGlowButton(BottomPanel);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setCaption(QStringLiteral("Сохранить"));
    SaveButton->setAutoDefault(false);
    CancelButton = new TAdvGlowButton(BottomPanel);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setCaption(QStringLiteral("Отмена"));
    CancelButton->setAutoDefault(false);
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    root->addWidget(BottomPanel);

    // Turns a handler into a slot that runs inside Guard under the handler's name. The lambda
    // keeps only the pointer to that name, so it has to be a string literal or other text that
    // outlives the form.
    const auto guard = [this](const char *Name, void (TxpDialogForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    connect(chkStudents, &QAbstractButton::toggled, this, guard("chkStudentsChange", &TxpDialogForm::chkStudentsChange));
    connect(chkTeachers, &QAbstractButton::toggled, this, guard("chkTeachersChange", &TxpDialogForm::chkTeachersChange));
    connect(edtTheme, &QLineEdit::textChanged, this, guard("edtThemeChange", &TxpDialogForm::edtThemeChange));
    connect(memMessage, &QPlainTextEdit::textChanged, this, guard("memMessageChange", &TxpDialogForm::memMessageChange));
    connect(SaveButton, &QAbstractButton::clicked, this, guard("SaveButtonClick", &TxpDialogForm::SaveButtonClick));
    connect(CancelButton, &QAbstractButton::clicked, this, guard("CancelButtonClick", &TxpDialogForm::CancelButtonClick));
    // Stays after the last widget and connection, since it completes the creation that
    // TDeferredCreate put off.
    FinishCreate();
}

TxpDialogForm::~TxpDialogForm() = default;

void TxpDialogForm::LoadUsers()
{
    FillUsers();
}

void TxpDialogForm::FillUsers()
{
    // Learners are listed unless the staff box is ticked. With it ticked, a user without a role
    // gets only the staff connected with his own groups and events, and any other user gets all
    // working staff.
    const QString &sql = !chkTeachers->isChecked() ? kDialogLearnersSql
                         : xpApp().GetUserInfo() && xpApp().GetUserInfo()->NoRole ? kDialogLearnerStaffSql
                                                                                   : kDialogStaffSql;
    // The user's key fills %0:d, which only the query for a learner's staff contains. All three
    // queries pass through xp::format, which is why the percent signs of the ILIKE pattern are
    // written doubled.
    dataModule().FillComboFromSQL(cbUser, xp::format(sql, {dialogFormUserMid()}), false, false);
}

// A ticked box cannot be clicked, so the user cannot untick both. The only possible click is on
// the other box, and that swaps the pair.
void TxpDialogForm::lockChoice()
{
    chkTeachers->setEnabled(!chkTeachers->isChecked());
    chkStudents->setEnabled(!chkStudents->isChecked());
}

void TxpDialogForm::chkStudentsChange()
{
    {
        // The other box follows silently. Without the blocker its own handler would run as well
        // and the list would be loaded twice.
        const QSignalBlocker blocker(chkTeachers);
        chkTeachers->setChecked(!chkStudents->isChecked());
    }
    lockChoice();
    FillUsers();
}

// The mirror of chkStudentsChange: ticking this box unticks the learners' one, disables itself,
// enables the other and loads the staff.
void TxpDialogForm::chkTeachersChange()
{
    {
        const QSignalBlocker blocker(chkStudents);
        chkStudents->setChecked(!chkTeachers->isChecked());
    }
    lockChoice();
    FillUsers();
}

void TxpDialogForm::edtThemeChange()
{
    // The cut comes first, so the length tested next is never above the limit. A 256th character
    // is removed at once and the label appears; deleting one more leaves 254 and hides it.
    xp::limitCharacters(edtTheme, ThemeMaxLength);
    lblThemeLimit->setVisible(xp::utf8Length(edtTheme->text()) >= ThemeMaxLength);
}

void TxpDialogForm::memMessageChange()
{
    // The same order as for the theme, with 8191 as the limit. Code points are counted, so a
    // character that takes two UTF-16 units uses up one place.
    xp::limitCharacters(memMessage, MessageMaxLength);
    lblMessageLimit->setVisible(xp::utf8Length(memMessage->toPlainText()) >= MessageMaxLength);
}

bool TxpDialogForm::Validate()
{
    // A key of 0 or less means that nobody is chosen. The checks stop at the first failure and
    // move the focus to the field concerned, so the user sees one message at a time.
    if (GetSelectedKey(cbUser, 0) <= 0) {
        program_messages::Warning(QStringLiteral("Выберите пользователя"));
        cbUser->setFocus();
        return false;
    }
    if (xp::trim(edtTheme->text()).isEmpty()) {
        program_messages::Warning(QStringLiteral("Укажите тему"));
        edtTheme->setFocus();
        return false;
    }
    if (xp::trim(memMessage->toPlainText()).isEmpty()) {
        program_messages::Warning(QStringLiteral("Введите сообщение"));
        memMessage->setFocus();
        return false;
    }
    return true;
}

void TxpDialogForm::SaveDialog()
{
    TxpDataModule &dm = dataModule();
    const qint32 mid = dialogFormUserMid();
    // The chat and its first message share one transaction, so a failure of the second insert does
    // not leave a chat without a message.
    TxpTransaction transaction(dm, TxpTransaction::Upper());
    QVariant id;
    // Stored as typed: only the checks trim.
    dm.GetValueFromSQL(id, xp::format(QStringLiteral("INSERT INTO messages_chats  (\"from\",\"to\",title,type,created,updated) \r\n"
                                                     "VALUES (%0:d, %1:d, %2:s, 0, now(), now()) RETURNING id"),
                                      {mid, qint32(GetSelectedKey(cbUser, 0)), SqlStringLiteral(edtTheme->text())}));
    // The id comes from the RETURNING clause, and the message row below needs it as its chat.
    NewDialogId = id.toInt();
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO messages_messages (chat, \"from\", message, created, parent) \r\n"
                                            "VALUES (%0:d, %1:d, %2:s, now(), 0);"),
                             {NewDialogId, mid, SqlStringLiteral(memMessage->toPlainText())}));
    transaction.Commit();
}

void TxpDialogForm::SaveButtonClick()
{
    if (!Validate())
        return;
    // If saving throws, the modal result is not set, so the form stays open with what was typed.
    SaveDialog();
    SetModalResult(mrOk);
}

void TxpDialogForm::CancelButtonClick()
{
    SetModalResult(mrCancel);
}
