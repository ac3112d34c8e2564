// The rooms and the teaching equipment a programme needs.
#include "xpCurriculumCourseEditFormUnit.h"

#include "Format.h"
#include "VarUtils.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QHeaderView>
#include <QPushButton>

#include <memory>

namespace {

const char *const CourseRoomsLoadSQL =
    "SELECT id,coalesce(r.rid,-rt.rtid) as rid,coalesce(r.name, rt.name, cr.name) as name FROM curriculum_course_rooms cr \r\n"
    " LEFT JOIN rooms r ON r.rid=cr.rid \r\n LEFT JOIN roomtypes rt ON rt.rtid=cr.rtid WHERE cr.id_curriculum_course=%d "
    "ORDER BY 2";
const char *const CourseEquipmentLoadSQL =
    "SELECT cce.id, cce.reid, cce.\"name\" FROM curriculum_course_equipment cce WHERE cce.id_curriculum_course = %d; ";
const char *const CourseRoomPickSQL =
    "SELECT rid, COALESCE(r.short_name || ' / ', '') || r.name as \"Наименование\", rt.name as \"Тип\" FROM rooms r \r\n"
    " LEFT JOIN roomtypes rt ON rt.rtid=r.type WHERE rid NOT IN (%0:s) ORDER BY 3,2";
const char *const CourseRoomReadSQL =
    "SELECT rid, COALESCE(short_name || ' / ', '') || name as name FROM rooms r WHERE rid IN (%0:s) ORDER BY 2";
const char *const CourseRoomOfEquipmentSQL = "SELECT rid FROM rooms_equipment re WHERE reid = %d; ";
const char *const CourseRoomDivisionSQL =
    "select coalesce((select r.div_id in (select depid from vw_staff where mid=%d) from rooms r where rid=%s), false)";
const char *const CourseEquipmentPickSQL =
    "SELECT e.idequipment, COALESCE(e.inventnumber, '') AS \"Инв. номер\", COALESCE(e.equipname, '') AS \"Название\" "
    "FROM rooms_equipment re INNER JOIN equipment e ON e.idequipment = re.idequipment WHERE re.rid = %s and re.reid NOT "
    "IN (%s) ORDER BY e.equipname, e.inventnumber ";
const char *const CourseEquipmentReadSQL =
    "SELECT re.reid, COALESCE(e.equipname, '') AS equipname FROM rooms_equipment re INNER JOIN equipment e ON "
    "e.idequipment = re.idequipment WHERE re.rid = %s and e.idequipment IN (%s) ORDER BY e.equipname, e.inventnumber ";
const char *const CourseRoomsSaveSQL =
    "DELETE FROM curriculum_course_rooms WHERE id_curriculum_course=%0:d; \r\n"
    "INSERT INTO curriculum_course_rooms(id_curriculum_course,rid) SELECT %0:d,r.rid FROM rooms r WHERE r.rid IN (%1:s); \r\n"
    "INSERT INTO curriculum_course_rooms(id_curriculum_course,rtid) SELECT %0:d,rt.rtid FROM roomtypes rt WHERE -rt.rtid "
    "IN (%1:s); \r\n"
    "INSERT INTO curriculum_course_rooms(id_curriculum_course,name) SELECT %0:d,t.name FROM (VALUES %2:s ) as t(name) "
    "WHERE t.name IS NOT NULL GROUP BY t.name; ";

QString courseVariantText(const QVariant &Value)
{
    return xp::varIsNull(Value) ? QString() : Value.toString();
}

} // namespace

TCourseRoomData *TxpCurriculumCourseEditForm::RoomData(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TCourseRoomData>(Node) : nullptr;
}

TCourseToolData *TxpCurriculumCourseEditForm::ToolData(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TCourseToolData>(Node) : nullptr;
}

void TxpCurriculumCourseEditForm::setupRoomGrids()
{
    RoomGrid->setColumnCount(2);
    RoomGrid->setHeaderHidden(true);
    RoomGrid->setColumnWidth(0, 20);
    RoomGrid->header()->setStretchLastSection(true);
    RoomGrid->setRootIsDecorated(false);
    RoomGrid->OnGetText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        RoomGridGetText(Node, Column, Text);
    };
    RoomGrid->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex Column, bool &Allowed) { Allowed = Column == 1; };
    RoomGrid->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        RoomGridNewText(Node, Column, Text);
    };
    ToolGrid->setColumnCount(3);
    ToolGrid->setHeaderHidden(true);
    ToolGrid->setColumnWidth(0, 20);
    ToolGrid->setColumnWidth(1, 20);
    ToolGrid->header()->setStretchLastSection(true);
    ToolGrid->setRootIsDecorated(false);
    ToolGrid->OnGetText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        ToolGridGetText(Node, Column, Text);
    };
    ToolGrid->OnEditing = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, bool &Allowed) {
        ToolGridEditing(Node, Column, Allowed);
    };
    ToolGrid->OnNewText = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, const QString &Text) {
        ToolGridNewText(Node, Column, Text);
    };
    ToolGrid->OnEdited = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) { ToolGridEdited(Node, Column); };
    connect(ToolGrid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *Node, int Column) { ToolGridClick(Node, Column); });
    const auto wire = [this](QPushButton *Button, const char *Name, void (TxpCurriculumCourseEditForm::*Handler)()) {
        connect(Button, &QPushButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    wire(AddRoom, "AddRoomClick", &TxpCurriculumCourseEditForm::AddRoomClick);
    wire(AdvGlowButton10, "AdvGlowButton10Click", &TxpCurriculumCourseEditForm::AdvGlowButton10Click);
    wire(AddTool, "AddToolClick", &TxpCurriculumCourseEditForm::AddToolClick);
    wire(AdvGlowButton12, "AdvGlowButton12Click", &TxpCurriculumCourseEditForm::AdvGlowButton12Click);
    wire(bAddEquipment, "bAddEquipmentClick", &TxpCurriculumCourseEditForm::bAddEquipmentClick);
}

QTreeWidgetItem *TxpCurriculumCourseEditForm::AddRoomRow(qint32 Id, const QString &Name, qint32 RoomKey)
{
    PVirtualNode node = RoomGrid->AddChild(nullptr);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    *RoomData(node) = {Id, Name, RoomKey};
    return node;
}

QTreeWidgetItem *TxpCurriculumCourseEditForm::AddToolRow(qint32 Id, const QVariant &Reid, const QVariant &Name)
{
    PVirtualNode node = ToolGrid->AddChild(nullptr);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    *ToolData(node) = {Id, Reid, Name};
    return node;
}

void TxpCurriculumCourseEditForm::LoadRoomLists()
{
    LoadRooms();
    LoadEquipment();
}

void TxpCurriculumCourseEditForm::LoadRooms()
{
    RoomGrid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QString::fromUtf8(CourseRoomsLoadSQL), {qint32(xp::varToInt64(ID))}));
    for (; !q->Eof(); q->Next()) {
        TField *rid = q->FieldByName(QStringLiteral("rid"));
        AddRoomRow(q->FieldByName(QStringLiteral("id"))->AsInteger(), q->FieldByName(QStringLiteral("name"))->AsString(),
                   rid->IsNull() ? 0 : rid->AsInteger());
    }
}

void TxpCurriculumCourseEditForm::LoadEquipment()
{
    ToolGrid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QString::fromUtf8(CourseEquipmentLoadSQL), {qint32(xp::varToInt64(ID))}));
    for (; !q->Eof(); q->Next()) {
        TField *reid = q->FieldByName(QStringLiteral("reid"));
        TField *name = q->FieldByName(QStringLiteral("name"));
        AddToolRow(q->FieldByName(QStringLiteral("id"))->AsInteger(), reid->IsNull() ? xp::varNull() : QVariant(reid->AsInteger()),
                   name->IsNull() ? xp::varNull() : QVariant(name->AsString()));
    }
}

void TxpCurriculumCourseEditForm::AddRoomClick()
{
    QString keys = QStringLiteral("0");
    for (QTreeWidgetItem *n = RoomGrid->GetFirst(); n; n = RoomGrid->GetNext(n))
        if (RoomData(n)->RoomKey > 0)
            keys += u',' + QString::number(RoomData(n)->RoomKey);
    QString chosen;
    if (!SelectValues(xp::format(QString::fromUtf8(CourseRoomPickSQL), {keys}), QStringLiteral("rooms"),
                      QStringLiteral("rid"), this, xp::varNull(), chosen, QString(), QString(), false, true, 0, QString(),
                      QString(), QString(), false, false)
        || chosen.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(CourseRoomReadSQL), {chosen}));
    for (; !q->Eof(); q->Next())
        AddRoomRow(0, q->FieldByName(QStringLiteral("name"))->AsString(), q->FieldByName(QStringLiteral("rid"))->AsInteger());
    MarkControlChanged(RoomGrid);
}

void TxpCurriculumCourseEditForm::AdvGlowButton10Click()
{
    QTreeWidgetItem *room = RoomGrid->FocusedNode();
    if (!RoomData(room))
        return;
    const qint32 key = RoomData(room)->RoomKey;
    bool dropped = false;
    if (key > 0) {
        QList<QTreeWidgetItem *> rows;
        for (QTreeWidgetItem *n = ToolGrid->GetFirst(); n; n = ToolGrid->GetNext(n))
            rows << n;
        for (int i = rows.size() - 1; i >= 0; --i) {
            const QVariant reid = ToolData(rows[i])->Reid;
            if (xp::varIsNull(reid))
                continue;
            QVariant rid;
            dataModule().GetValueFromSQL(rid, xp::format(QString::fromUtf8(CourseRoomOfEquipmentSQL), {reid.toInt()}));
            if (!xp::varIsNull(rid) && rid.toInt() == key) {
                ToolGrid->DeleteNode(rows[i]);
                dropped = true;
            }
        }
    }
    RoomGrid->DeleteNode(room);
    MarkControlChanged(RoomGrid);
    if (dropped)
        MarkControlChanged(ToolGrid);
}

void TxpCurriculumCourseEditForm::AddToolClick()
{
    QTreeWidgetItem *node = AddToolRow(0, xp::varNull(), QStringLiteral(""));
    ToolGrid->SetFocusedNode(node, 2);
    ToolGrid->EditNode(node, 2);
    MarkControlChanged(ToolGrid);
}

void TxpCurriculumCourseEditForm::AdvGlowButton12Click()
{
    if (QTreeWidgetItem *node = ToolGrid->FocusedNode()) {
        ToolGrid->DeleteNode(node);
        MarkControlChanged(ToolGrid);
    }
}

void TxpCurriculumCourseEditForm::bAddEquipmentClick()
{
    const TCourseRoomData *room = RoomData(RoomGrid->FocusedNode());
    if (!room || room->RoomKey < 0)
        return;
    const QString roomKey = QString::number(room->RoomKey);
    QString used = QStringLiteral("0");
    for (QTreeWidgetItem *n = ToolGrid->GetFirst(); n; n = ToolGrid->GetNext(n))
        if (!xp::varIsNull(ToolData(n)->Reid))
            used += u',' + QString::number(ToolData(n)->Reid.toInt());
    const QString group = QStringLiteral("Режимы");
    bool canEdit = GetAccess(group, QStringLiteral("Аудиторный фонд. Администратор")) == QStringLiteral("Полный");
    if (!canEdit && GetAccess(group, QStringLiteral("Аудиторный фонд")) == QStringLiteral("Полный")) {
        QVariant own;
        dataModule().GetValueFromSQL(
            own, xp::format(QString::fromUtf8(CourseRoomDivisionSQL), {qint32(xpApp().GetUserInfo()->Mid), roomKey}));
        canEdit = own.toBool();
    }
    // The equipment record form opened from the picker reads it.
    setParam(QStringLiteral("rid"), canEdit ? room->RoomKey : 0);
    QString chosen;
    if (!SelectValues(xp::format(QString::fromUtf8(CourseEquipmentPickSQL), {roomKey, used}), QStringLiteral("equipment"),
                      QStringLiteral("idequipment"), this, xp::varNull(), chosen, QStringLiteral("curriculum_course"),
                      QString(), canEdit, true, 0, QString(), QString(), QString(), false, false)
        || chosen.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(xp::format(QString::fromUtf8(CourseEquipmentReadSQL), {roomKey, chosen}));
    QTreeWidgetItem *last = nullptr;
    for (; !q->Eof(); q->Next())
        last = AddToolRow(0, q->FieldByName(QStringLiteral("reid"))->AsInteger(),
                          q->FieldByName(QStringLiteral("equipname"))->AsString());
    if (last)
        ToolGrid->SetFocusedNode(last, 0);
    MarkControlChanged(ToolGrid);
}

void TxpCurriculumCourseEditForm::RoomGridGetText(QTreeWidgetItem *Node, int Column, QString &Text)
{
    const TCourseRoomData *d = RoomData(Node);
    Text = d && Column == 1 ? d->Name : QString();
}

void TxpCurriculumCourseEditForm::RoomGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text)
{
    // Renaming does not mark the list: only the list's changes are stored.
    if (TCourseRoomData *d = RoomData(Node); d && Column == 1)
        d->Name = Text;
}

void TxpCurriculumCourseEditForm::ToolGridClick(QTreeWidgetItem *Node, int Column)
{
    if (ToolGrid->IsEditing() || Column != 2)
        return;
    bool allowed = false;
    ToolGridEditing(Node, Column, allowed);
    if (allowed)
        ToolGrid->EditNode(Node, Column);
}

void TxpCurriculumCourseEditForm::ToolGridEditing(QTreeWidgetItem *Node, int Column, bool &Allowed)
{
    const TCourseToolData *d = ToolData(Node);
    Allowed = d && Column == 2 && xp::varIsNull(d->Reid);
}

void TxpCurriculumCourseEditForm::ToolGridEdited(QTreeWidgetItem *, int)
{
    MarkControlChanged(ToolGrid);
}

void TxpCurriculumCourseEditForm::ToolGridGetText(QTreeWidgetItem *Node, int Column, QString &Text)
{
    const TCourseToolData *d = ToolData(Node);
    Text = d && Column == 2 ? courseVariantText(d->Name) : QString();
}

void TxpCurriculumCourseEditForm::ToolGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text)
{
    if (TCourseToolData *d = ToolData(Node); d && Column == 2)
        d->Name = Text;
}

void TxpCurriculumCourseEditForm::SaveRooms()
{
    // Every row with a room or room type keeps its link, also one picked
    // since loading; only the named rows go by name.
    QString keys = QStringLiteral("0");
    QString names = QStringLiteral("(null)");
    for (QTreeWidgetItem *n = RoomGrid->GetFirst(); n; n = RoomGrid->GetNext(n)) {
        const TCourseRoomData *d = RoomData(n);
        if (d->RoomKey != 0)
            keys += u',' + QString::number(d->RoomKey);
        else
            names += QStringLiteral(",(") + SqlStringLiteral(d->Name) + u')';
    }
    dataModule().ExecuteSQL(xp::format(QString::fromUtf8(CourseRoomsSaveSQL), {qint32(xp::varToInt64(ID)), keys, names}));
    UnmarkControlChanged(RoomGrid);
}

void TxpCurriculumCourseEditForm::SaveEquipment()
{
    const qint32 key = qint32(xp::varToInt64(ID));
    QString sql = xp::format(QStringLiteral("DELETE FROM curriculum_course_equipment WHERE id_curriculum_course=%d; "), {key});
    QStringList rows;
    for (QTreeWidgetItem *n = ToolGrid->GetFirst(); n; n = ToolGrid->GetNext(n)) {
        const TCourseToolData *d = ToolData(n);
        rows << xp::format(QStringLiteral("(%0:d, %1:s, %2:s)"),
                           {key, xp::varIsNull(d->Name) ? QStringLiteral("NULL") : SqlStringLiteral(d->Name.toString()),
                            xp::varIsNull(d->Reid) ? QStringLiteral("NULL") : QString::number(d->Reid.toInt())});
    }
    if (!rows.isEmpty())
        sql += QStringLiteral("INSERT INTO curriculum_course_equipment (id_curriculum_course, \"name\", reid) \r\n  VALUES ")
               + rows.join(QStringLiteral(", \r\n")) + QStringLiteral("; ");
    dataModule().ExecuteSQL(sql);
    UnmarkControlChanged(ToolGrid);
}
