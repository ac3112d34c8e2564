#include "xpAbsentTypeLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "VarUtils.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>

namespace {

const int AbsentTypeMaxLength = 50;

bool absentTypeNameValid(const QString &Value)
{
    return !Value.trimmed().isEmpty() && Value.length() <= AbsentTypeMaxLength;
}

} // namespace

TxpAbsentTypeLookForm::TxpAbsentTypeLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpAbsentTypeLookForm"));
    UpButton = AddCommandButton("UpButton", QStringLiteral("Вверх"), [this] { UpButtonClick(); }, TCommandPlace::AfterClone);
    DownButton = AddCommandButton("DownButton", QStringLiteral("Вниз"), [this] { DownButtonClick(); }, TCommandPlace::AfterClone);
    // The list keeps its records itself, without a record form.
    auto own = [this](TAdvGlowButton *Button, const char *Label, void (TxpAbsentTypeLookForm::*Handler)()) {
        disconnect(Button, &QPushButton::clicked, this, nullptr);
        connect(Button, &QPushButton::clicked, this, [this, Label, Handler] {
            Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); });
        });
    };
    own(AddButton, "AddButtonClick", &TxpAbsentTypeLookForm::AddButtonClick);
    own(EditButton, "EditButtonClick", &TxpAbsentTypeLookForm::EditButtonClick);
    own(DeleteButton, "DeleteButtonClick", &TxpAbsentTypeLookForm::DeleteButtonClick);
    m_dblClickAttached = false;
    FinishLookCreate();
}

void TxpAbsentTypeLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    setWindowTitle(QStringLiteral("Виды отсутствий"));
    SetTableName(QStringLiteral("absent_type"));
    SetKeyField(QStringLiteral("atid"));
    HiddenButtons |= 1 << 3;
    CloneButton->setVisible(false);
}

void TxpAbsentTypeLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral("SELECT atid, title AS \"Название\" FROM absent_type ORDER BY sort");
}

void TxpAbsentTypeLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    m_fullAccess = GetAccess(QStringLiteral("Справочники"), QStringLiteral("Виды отсутствий")) == QStringLiteral("Полный");
    if (!m_fullAccess)
        ReadOnly = true;
    applyAccess();
}

void TxpAbsentTypeLookForm::UpdateButtons()
{
    TxpLookForm::UpdateButtons();
    applyAccess();
}

void TxpAbsentTypeLookForm::applyAccess()
{
    if (m_fullAccess)
        return;
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, UpButton, DownButton})
        if (b)
            b->setEnabled(false);
}

QString TxpAbsentTypeLookForm::askName(const QString &Start, const QString &Message, const QString &EndValue,
                                       bool EndAtStart)
{
    const QString caption = QStringLiteral("Новое значение");
    const QString prompt = QStringLiteral("Вид отсутствия:");
    QString value = InputText(caption, prompt, Start);
    if (EndAtStart && value == Start)
        return EndValue;
    while (!absentTypeNameValid(value)) {
        ShowInformation(Message);
        const QString next = InputText(caption, prompt, value);
        if (next == value)
            return EndValue;
        value = next;
    }
    return value;
}

qint32 TxpAbsentTypeLookForm::selectedChangeable(const QString &NoneText, const QString &FixedText)
{
    const qint32 atid = DataSource()->CurrentID();
    if (atid == 0)
        ShowInformation(NoneText);
    else if (atid == 1)
        ShowInformation(FixedText);
    else
        return atid;
    return 0;
}

void TxpAbsentTypeLookForm::AddButtonClick()
{
    const QString title = askName(QString(), QStringLiteral("Значение не должно быть пустьм и быть не более 50 символов"),
                                  QString(), false);
    if (title.isNull())
        return;
    const int atid = InsertAbsentType(title);
    Refresh();
    DataSource()->LocateID(atid);
}

void TxpAbsentTypeLookForm::EditButtonClick()
{
    const qint32 atid =
        selectedChangeable(QStringLiteral("Выберите запись для изменения"), QStringLiteral("Эту запись изменять нельзя"));
    if (atid == 0)
        return;
    QString old;
    xpDataModule()->GetStringFromSQL(old, xp::format(QStringLiteral("SELECT title FROM absent_type WHERE atid = %d"), {atid}));
    const QString title =
        askName(old, QStringLiteral("Значение не должно быть пустым и быть не более 50 символов"), old, true);
    if (title.isEmpty() || title == old)
        return;
    RenameAbsentType(atid, title);
    Refresh();
    DataSource()->LocateID(atid);
}

void TxpAbsentTypeLookForm::DeleteButtonClick()
{
    const qint32 atid =
        selectedChangeable(QStringLiteral("Выберите запись для удаления"), QStringLiteral("Эту запись удалять нельзя"));
    if (atid == 0)
        return;
    QString used;
    xpDataModule()->GetStringFromSQL(
        used, xp::format(QStringLiteral("SELECT string_agg(value, ', ') FROM schedule_grades_values WHERE atid = %d"), {atid}));
    if (!used.isEmpty())
        ShowInformation(xp::format(
            QStringLiteral("Вид отсутствия используется при описании оценки(-ок) \"%0:s\" Эту запись удалять нельзя"), {used}));
    else if (ConfirmYesNo(QStringLiteral("Удалить запись?")))
        DeleteAbsentType(atid);
    Refresh();
}

void TxpAbsentTypeLookForm::UpButtonClick()
{
    const qint32 atid =
        selectedChangeable(QStringLiteral("Выберите запись для сортировки"), QStringLiteral("Эту запись сортировать нельзя"));
    if (atid == 0)
        return;
    MoveAbsentTypeUp(atid);
    Refresh();
    DataSource()->LocateID(atid);
}

void TxpAbsentTypeLookForm::DownButtonClick()
{
    const qint32 atid =
        selectedChangeable(QStringLiteral("Выберите запись для сортировки"), QStringLiteral("Эту запись сортировать нельзя"));
    if (atid == 0)
        return;
    MoveAbsentTypeDown(atid);
    Refresh();
    DataSource()->LocateID(atid);
}

int TxpAbsentTypeLookForm::InsertAbsentType(const QString &Title)
{
    // Entry 1 moves to the end; the new entry takes the place just before it.
    QVariant atid;
    xpDataModule()->GetValueFromSQL(
        atid, QStringLiteral("-- вставка\r\n"
                             "WITH last AS (UPDATE absent_type SET sort = (SELECT COALESCE(MAX(sort), 0) + 1 FROM absent_type) "
                             "WHERE atid = 1 RETURNING sort) \r\n"
                             "INSERT INTO absent_type (title, sort) VALUES (")
                  + SqlStringLiteral(Title) + QStringLiteral(", (SELECT sort FROM last) - 1) RETURNING atid"));
    return VarToIntDef(atid, 0);
}

void TxpAbsentTypeLookForm::RenameAbsentType(int Atid, const QString &Title)
{
    xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("UPDATE absent_type SET title = %s WHERE atid = %d"),
                                          {SqlStringLiteral(Title), Atid}));
}

void TxpAbsentTypeLookForm::DeleteAbsentType(int Atid)
{
    // The others are numbered 1 ... n - 1, entry 1 last; the entry goes only
    // when that touched a row.
    xpDataModule()->ExecuteSQL(xp::format(
        QStringLiteral("-- удаление\r\n"
                       "WITH renum AS (UPDATE absent_type a SET sort = n.pos FROM \r\n"
                       "  (SELECT atid, row_number() OVER (ORDER BY atid = 1, sort, atid) AS pos FROM absent_type "
                       "WHERE atid <> %d) n \r\n"
                       "  WHERE a.atid = n.atid RETURNING a.atid) \r\n"
                       "DELETE FROM absent_type WHERE atid = %d AND EXISTS (SELECT 1 FROM renum)"),
        {Atid, Atid}));
}

void TxpAbsentTypeLookForm::MoveAbsentTypeDown(int Atid)
{
    // Swaps the sort of the entry and the next one (entry 1 never), in one statement.
    xpDataModule()->ExecuteSQL(xp::format(
        QStringLiteral("-- вниз\r\n"
                       "WITH item1 AS (SELECT atid, sort FROM absent_type WHERE atid = %d), \r\n"
                       "item2 AS (SELECT a.atid, a.sort FROM absent_type a, item1 i WHERE a.sort > i.sort AND a.atid <> 1 "
                       "ORDER BY a.sort LIMIT 1) \r\n"
                       "UPDATE absent_type t SET sort = CASE WHEN t.atid = (SELECT atid FROM item1) "
                       "THEN (SELECT sort FROM item2) ELSE (SELECT sort FROM item1) END \r\n"
                       "WHERE t.atid IN (SELECT atid FROM item1 UNION ALL SELECT atid FROM item2) "
                       "AND EXISTS (SELECT 1 FROM item2)"),
        {Atid}));
}

void TxpAbsentTypeLookForm::MoveAbsentTypeUp(int Atid)
{
    QVariant before;
    xpDataModule()->GetValueFromSQL(
        before, xp::format(QStringLiteral("SELECT COALESCE((SELECT atid FROM absent_type WHERE sort < "
                                          "(SELECT sort FROM absent_type WHERE atid = %d) ORDER BY sort DESC LIMIT 1), -1)"),
                           {Atid}));
    const int prev = VarToIntDef(before, -1);
    if (prev != -1)
        MoveAbsentTypeDown(prev);
}
