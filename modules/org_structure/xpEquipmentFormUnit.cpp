/*
 * Shows the equipment list as a grid query joined to groups and rooms, and hands adding and
 * editing to a modal record form instead of the base form's own handling. The access level read
 * once at creation decides whether the query covers every room or just those of the user's
 * departments, so it has to be set before the SQL is built. Both record paths meet in one helper
 * that reloads the list and returns to the saved row. Printing turns the marked rows into a
 * temporary table of keys and then starts the label report.
 */
#include "xpEquipmentFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Format.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEquipmentEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"

#include <QBoxLayout>

// The base is built in deferred mode, so FinishLookCreate has to close the constructor, after the
// extra command button has been added.
TxpEquipmentForm::TxpEquipmentForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpEquipmentForm"));
    setWindowTitle(QStringLiteral("Оборудование и ТМЦ"));
    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Печать"), [this] { PrintButtonClick(); }, TCommandPlace::First);
    PrintButton->setVisible(false);
    FinishLookCreate();
}

void TxpEquipmentForm::FormCreate()
{
    TxpLookForm::FormCreate();
    NameTag = QStringLiteral("xpEquipmentFormUnit");
    RoomAdminMode = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Аудиторный фонд. Администратор"))
                        .compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
}

// The access names, table, parameter text and key field are set before the base handler so that
// they are in place when it runs.
void TxpEquipmentForm::OnDoShow()
{
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Материально-технические средства");
    SetTableName(QStringLiteral("equipment"));
    SetParamText(QStringLiteral("equipment"));
    SetKeyField(QStringLiteral("idequipment"));
    TxpLookForm::OnDoShow();
    Refresh();
}

void TxpEquipmentForm::GetSQL(QString &SQL)
{
    // A room whose name starts with its short name is shown by name alone: "101 Lab" with "101"
    // stays "101 Lab", while "Lab" with "101" becomes "101 Lab". The outer joins keep items that
    // have no group or room, and an item linked to several rooms gives several rows. WHERE 1 = 1
    // lets further conditions be appended with AND.
    SQL = QStringLiteral(
        "SELECT E.idequipment, E.InventNumber AS \"Инв. номер\", E.EquipName AS \"Название\", "
        "G.GroupName AS \"Группа оборудования\", E.Status AS \"Состояние\", E.EdIzm AS \"Ед.изм.\", "
        "E.EquipType AS \"Тип\", E.quantity AS \"Количество\", "
        "(case strpos(r.name, r.short_name) when 1 then R.Name else concat_ws(' ',r.short_name,r.name) end) "
        "AS \"Аудитория (подразделение)\", xp_f_get_mid_fio(E.mid,1) AS \"Ответственный\", "
        "E.IncomDate AS \"Дата оприходования\", E.OutcomDate AS \"Дата выбытия\", E.Description AS \"Примечание\" "
        "FROM equipment E LEFT OUTER JOIN equip_group G ON G.IdEquipGroup = E.IdEquipGroup "
        "LEFT OUTER JOIN rooms_equipment RE ON RE.IdEquipment = E.IdEquipment "
        "LEFT OUTER JOIN rooms R ON R.rid = RE.rid WHERE 1 = 1 ");
    // Without full room rights the list is limited to rooms of the departments where the user is
    // on staff. The r.rid IS NULL branch keeps items without a room visible; a missing user counts
    // as mid 0.
    if (!RoomAdminMode) {
        const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
        SQL += xp::format(QStringLiteral(" AND (r.div_id IN (SELECT depid FROM vw_staff WHERE mid=%0:d) OR r.rid IS NULL) "),
                          {qint64(mid)});
    }
    SQL += QStringLiteral("ORDER BY E.EquipName");
}

void TxpEquipmentForm::UpdateButtons()
{
    TxpLookForm::UpdateButtons();
    const auto full = [](const QString &Section) {
        return GetAccess(QStringLiteral("Справочники"), Section).compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
    };
    // The base state is an input here, so rights can withdraw adding but never grant it where the
    // base refused. Full access to either section is enough, and cloning follows the same result.
    const bool add = AddButton->isEnabled()
                     && (full(QStringLiteral("Материально-технические средства"))
                         || full(QStringLiteral("Материально-технические средства. Администратор")));
    AddButton->setEnabled(add);
    CloneButton->setEnabled(add);
}

// An Id of 0 opens the form for a new record. If the form closes without being accepted, the list
// is neither reloaded nor moved.
void TxpEquipmentForm::openRecord(qint32 Id)
{
    TxpEquipmentEditForm form(this);
    form.TableName = QStringLiteral("equipment");
    form.ID = Id;
    if (ReadOnly)
        form.SetParamText(QStringLiteral("readonly"));
    form.ShowModal();
    if (!form.Accepted)
        return;
    // The key is taken from the form, not from the Id argument, which is 0 for a new item. The
    // reload comes before the search so that a newly added row can be found.
    const qint32 saved = form.ID.toInt();
    Refresh();
    DataSource()->LocateID(saved);
}

void TxpEquipmentForm::BeforeAdd(QObject *, bool &Allow)
{
    // Refusing the add stops the standard path, since the modal form does the whole job.
    Allow = false;
    openRecord(0);
}

void TxpEquipmentForm::BeforeEdit(QObject *Sender, bool &Allow)
{
    // The base may veto the edit first. If it agrees, Allow is still cleared because the record
    // form takes over, and an id of 0 or less opens nothing.
    TxpLookForm::BeforeEdit(Sender, Allow);
    if (!Allow)
        return;
    Allow = false;
    const qint32 id = DataSource()->CurrentID();
    if (id > 0)
        openRecord(id);
}

// Returns the keys in marked order, repeats included. A missing table or key column gives an empty
// list, which printing reports as nothing marked.
QList<qint32> TxpEquipmentForm::MarkedIDs() const
{
    QList<qint32> keys;
    xp::MemTable *t = DataSource()->MemTable();
    const int column = t ? t->indexOfField(u"idequipment") : -1;
    if (column < 0)
        return keys;
    for (int record : DataGrid->markedRecords())
        keys << t->value(record, column).toInt();
    return keys;
}

void TxpEquipmentForm::PrintButtonClick()
{
    if (!DataGrid->hasDataRows())
        return;
    const QString report = QStringLiteral("Этикетка (Оборудование и ТМЦ)");
    // Just the level "Нет" blocks the report; any other level lets it through.
    if (GetAccess(QStringLiteral("Отчётность"), report).compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    const QList<qint32> keys = MarkedIDs();
    if (keys.isEmpty()) {
        ShowInformation(QStringLiteral("Не отмечено ни одной записи."));
        return;
    }
    // A temporary table outlives this call on its connection, so the batch drops the previous one
    // before creating it again. DISTINCT folds the repeats that the room join can cause: marked
    // keys 5, 7, 5 become ARRAY[5,7,5] and leave two rows, 5 and 7.
    QStringList list;
    for (qint32 k : keys)
        list << QString::number(k);
    // The keys travel as integers, never as text pasted into a pattern.
    TxpTransaction::RunBatch(dataModule(),
                             {QStringLiteral("DROP TABLE IF EXISTS EquipmentReportTable"),
                              QStringLiteral("CREATE TEMP TABLE EquipmentReportTable AS SELECT DISTINCT k AS idequipment FROM "
                                             "unnest(ARRAY[")
                                  + list.join(u',') + QStringLiteral("]::integer[]) AS k")});
    TxpMemParamManager params;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    params.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    // The pictures go by the names the report layer resolves them by.
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    // The report call takes a second parameter set, which is passed empty.
    TxpMemParamManager second;
    xp::ShowReportWithParam(report, params, &second);
}
