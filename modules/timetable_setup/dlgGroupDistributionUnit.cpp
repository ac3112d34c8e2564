/*
 * Lets the user spread a lesson over subgroups by ticking rows and giving each a teacher and a
 * room. Prepare fills m_rows from the database and makes one grid node per row; the grid's
 * callbacks change those rows, and showRow copies their texts back into the cells. The caller sets
 * the three id fields, calls Prepare, runs the dialog and, after result 1, reads the ticked rows
 * through NextChecked. m_checked has to match the number of ticked rows, since both the ticking
 * limit and the final test rely on it.
 */
#include "dlgGroupDistributionUnit.h"

#include "Field.h"
#include "Format.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "StringList.h"
#include "VirtualStringTree.h"
#include "virtualtreeeditorsunit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

void groupDistGuard(const QObject *Sender, const char *Label, const std::function<void()> &F)
{
    xp::runGuarded(Sender, QString::fromLatin1(Label), QStringLiteral("forms"), F);
}

// Only the integers of a comma text, as a list for IN (...) ("0" when none).
QString groupDistIds(const QString &Csv)
{
    // Parts that do not parse as a whole number are dropped, so "5, x,,7" gives 5 and 7. Nothing
    // but numbers gets into the SQL this way, and the "0" for an empty list keeps IN (...) valid.
    QList<int> ids;
    for (const QString &part : Csv.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    return IntArrayToCsvOrZero(ids);
}

// The query must name its columns txt and id. Its row order is kept, and the presets in Prepare
// and the index given to AcceptChoice depend on that order.
std::vector<TdlgGroupDistribution::TChoice> groupDistChoices(const QString &Sql)
{
    std::vector<TdlgGroupDistribution::TChoice> out;
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(Sql);
    for (q->First(); !q->Eof(); q->Next())
        out.push_back({q->FindField(QStringLiteral("txt"))->AsString(), q->FindField(QStringLiteral("id"))->AsInteger()});
    return out;
}

// The conditions a room of the lesson meets: a study room in use that serves
// the discipline or has held one of its lessons.
QString groupDistRoomSql(const QString &Ids, qint32 CourseId, const QString &More)
{
    // More follows the IN list directly, so it must be empty or begin with " AND". A room without
    // a type counts as a study room through the coalesce. CourseId is passed twice, once for each
    // EXISTS.
    return xp::format(QStringLiteral("SELECT r.rid AS id, r.short_name AS txt FROM rooms r LEFT JOIN roomtypes rt ON rt.rtid = r.type "
                                     "WHERE coalesce(rt.purpose, 'учебная') = 'учебная' AND r.status = 1 AND r.rid IN (%s)%s "
                                     "AND (EXISTS (SELECT 1 FROM rooms2course rc WHERE rc.rid = r.rid AND rc.cid = %d) "
                                     "OR EXISTS (SELECT 1 FROM qdm_schedule s WHERE s.cid = %d AND r.rid = ANY(s.rid))) "
                                     "ORDER BY 2, 1"),
                      {Ids, More, CourseId, CourseId});
}

} // namespace

TdlgGroupDistribution::TdlgGroupDistribution(QWidget *Owner) : QDialog(Owner)
{
    buildUi();
}

TdlgGroupDistribution::~TdlgGroupDistribution() = default;

void TdlgGroupDistribution::buildUi()
{
    setObjectName(QStringLiteral("dlgGroupDistribution"));
    setWindowTitle(QStringLiteral("Распределение занятия по подгруппам"));
    auto *root = new QVBoxLayout(this);
    Grid = new TVirtualStringTree(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setRootIsDecorated(false);
    Grid->setColumnCount(3);
    Grid->setHeaderLabels({QStringLiteral("Группа"), QStringLiteral("Преподаватель"), QStringLiteral("Кабинет")});
    Grid->header()->setDefaultAlignment(Qt::AlignCenter);
    Grid->setColumnWidth(0, 200);
    Grid->setColumnWidth(1, 250);
    Grid->setColumnWidth(2, 150);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    // The subgroup's name in column 0 cannot be edited.
    Grid->OnEditing = [](TVirtualStringTree *, PVirtualNode, TColumnIndex Column, bool &Allowed) { Allowed = Column == 1 || Column == 2; };
    Grid->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) -> std::shared_ptr<IVTEditLink> {
        const int row = rowOf(Node);
        if ((Column != 1 && Column != 2) || row < 0)
            return nullptr;
        const TRow &r = Row(row);
        // Filled in the order of the row's own list, so that the combo's index is also an index
        // into that list.
        TStringList items;
        for (const auto &c : Column == 1 ? r.Teachers : r.Rooms)
            items.AddObject(c.Text, QVariant(qint64(c.Id)));
        // The callback keeps the row's number and not the reference r; AcceptChoice checks the
        // number again.
        auto link = TVirtualEditComboLink::CreateFromList(
            items,
            [this, row](TVirtualStringTree *, PVirtualNode, TColumnIndex Col, QWidget *Editor) {
                auto *combo = qobject_cast<QComboBox *>(Editor);
                AcceptChoice(row, Col, combo ? combo->currentIndex() : -1);
            },
            true);
        return link;
    };
    // Asked before the box changes. The row number is tested first, because Row() throws when it
    // is out of range.
    Grid->OnChecking = [this](TVirtualStringTree *, PVirtualNode Node, TCheckState &NewState, bool &Allowed) {
        const int row = rowOf(Node);
        Allowed = row >= 0 && GridChecking(row, NewState == TCheckState::csCheckedNormal);
    };
    Grid->OnChecked = [this](TVirtualStringTree *Tree, PVirtualNode Node) {
        groupDistGuard(this, "GridChecked", [&] {
            const int row = rowOf(Node);
            if (row < 0)
                return;
            // Checked must be set before GridChecked runs, which reads it to decide between
            // counting up and down.
            m_rows[size_t(row)]->Checked = Tree->CheckState(Node) == TCheckState::csCheckedNormal;
            GridChecked(row);
        });
    };
    root->addWidget(Grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("Распределить"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setProperty("cancel", true);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    root->addLayout(buttons);
    resize(640, 320);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { groupDistGuard(this, "BitBtn1Click", [this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    // This signal comes only when the current row changes, so itemClicked is needed too, for a
    // click into another column of the same row. One click can raise both; the IsEditing test in
    // GridFocusChanged then keeps an open editor from being started again.
    connect(Grid, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item, QTreeWidgetItem *) {
        groupDistGuard(this, "GridFocusChanged", [this, item] { GridFocusChanged(item, Grid->currentColumn()); });
    });
    connect(Grid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        groupDistGuard(this, "GridFocusChanged", [this, item, column] { GridFocusChanged(item, column); });
    });
}

void TdlgGroupDistribution::reject()
{
    // Escape and the window's close button also end here. The result is 2 and not
    // QDialog::Rejected, which is 0, so a caller must not test for 0 to detect a cancel.
    done(2);
}

void TdlgGroupDistribution::Prepare(int Count, const QString &Teachers, const QString &Rooms)
{
    // Drops the state of an earlier call. Each row's Item points to a node of the grid, so the
    // grid and m_rows have to be emptied together.
    m_toTick = Count;
    m_checked = 0;
    m_next = 0;
    Grid->Clear();
    m_rows.clear();
    const QString teacherIds = groupDistIds(Teachers);
    const QString roomIds = groupDistIds(Rooms);
    const QString teacherFio = QStringLiteral("xp_format_fio(p.lastname, p.firstname, p.patronymic, 1)");
    // The choice for subgroups without teachers of their own: those of the lesson who are listed
    // as teachers and either teach the discipline or have had a lesson of it.
    const std::vector<TChoice> lessonTeachers = groupDistChoices(xp::format(
        QStringLiteral("SELECT p.mid AS id, %s AS txt FROM people p WHERE p.mid IN (%s) "
                       "AND EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid) "
                       "AND (EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid AND t.cid = %d) "
                       "OR EXISTS (SELECT 1 FROM qdm_schedule s WHERE s.cid = %d AND p.mid = ANY(s.teacher_mid))) ORDER BY 2, 1"),
        {teacherFio, teacherIds, CourseId, CourseId}));
    const std::vector<TChoice> lessonRooms = groupDistChoices(groupDistRoomSql(roomIds, CourseId, QString()));

    // A subgroup is taken if it has no teachers of its own or shares at least one with the lesson
    // (&& tests two arrays for overlap), and likewise for rooms. With lesson teachers 4 and 9, a
    // subgroup having 9 and 12 stays, while one having only 12 is left out. Its name in the given
    // school year goes before the general one.
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT g.gid, coalesce(gh.name, g.name) AS name, array_to_string(g.teachers, ',') AS own_teachers, "
                       "array_to_string(g.rooms, ',') AS own_rooms FROM groupname g "
                       "LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %d "
                       "WHERE g.owner_gid = %d AND g.cid = %d "
                       "AND (coalesce(cardinality(g.teachers), 0) = 0 OR g.teachers && ARRAY[%s]::integer[]) "
                       "AND (coalesce(cardinality(g.rooms), 0) = 0 OR g.rooms && ARRAY[%s]::integer[]) "
                       "ORDER BY gh.name NULLS LAST, g.name, g.gid"),
        {SchoolYearId, OwnerGroupId, CourseId, teacherIds, roomIds}));
    for (q->First(); !q->Eof(); q->Next()) {
        auto row = std::make_unique<TRow>();
        row->Gid = q->FindField(QStringLiteral("gid"))->AsInteger();
        row->Name = q->FindField(QStringLiteral("name"))->AsString();
        row->OwnTeachers = q->FindField(QStringLiteral("own_teachers"))->AsString();
        row->OwnRooms = q->FindField(QStringLiteral("own_rooms"))->AsString();
        m_rows.push_back(std::move(row));
    }
    for (auto &row : m_rows) {
        // A subgroup with teachers of its own may take only those who are also the lesson's, and
        // the first by name is preset. Otherwise all of lessonTeachers are offered and Mid stays 0
        // until the user chooses.
        if (!row->OwnTeachers.isEmpty()) {
            row->Teachers = groupDistChoices(xp::format(
                QStringLiteral("SELECT p.mid AS id, %s AS txt FROM people p WHERE p.mid IN (%s) AND p.mid IN (%s) "
                               "AND EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid) ORDER BY 2, 1"),
                {teacherFio, groupDistIds(row->OwnTeachers), teacherIds}));
            // The list can be empty in spite of the overlap found above, since the person must
            // also be in people and teachers. Such a row keeps Mid 0 and cannot be ticked.
            if (!row->Teachers.empty()) {
                row->Mid = row->Teachers.front().Id;
                row->TeacherName = row->Teachers.front().Text;
            }
        } else {
            row->Teachers = lessonTeachers;
        }
        if (!row->OwnRooms.isEmpty()) {
            // Both id lists must hold: the subgroup's own rooms go in as Ids and the lesson's
            // through More.
            row->Rooms = groupDistChoices(
                groupDistRoomSql(groupDistIds(row->OwnRooms), CourseId, QStringLiteral(" AND r.rid IN (") + roomIds + QLatin1Char(')')));
            if (!row->Rooms.empty()) {
                row->Rid = row->Rooms.front().Id;
                row->RoomName = row->Rooms.front().Text;
            }
        } else {
            row->Rooms = lessonRooms;
        }
        row->Item = Grid->AddChild(nullptr);
        // Qt opens no editor on an item without this flag, which tree items lack by default;
        // OnEditing then narrows editing down to columns 1 and 2.
        row->Item->setFlags(row->Item->flags() | Qt::ItemIsEditable);
        Grid->SetCheckType(row->Item, TCheckType::ctCheckBox);
        Grid->SetCheckState(row->Item, TCheckState::csUncheckedNormal);
    }
    for (int i = 0; i < RowCount(); ++i)
        showRow(i);
}

QString TdlgGroupDistribution::GridGetText(int RowIndex, int Column) const
{
    if (RowIndex < 0 || RowIndex >= RowCount())
        return QString();
    const TRow &r = Row(RowIndex);
    return Column == 0 ? r.Name : Column == 1 ? r.TeacherName : r.RoomName;
}

void TdlgGroupDistribution::showRow(int RowIndex)
{
    for (int c = 0; c < 3; ++c)
        m_rows[size_t(RowIndex)]->Item->setText(c, GridGetText(RowIndex, c));
}

// Finds the row by comparing node pointers; -1 means that no row owns the node, and callers must
// test for it before indexing.
int TdlgGroupDistribution::rowOf(const QTreeWidgetItem *Item) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->Item == Item)
            return int(i);
    return -1;
}

void TdlgGroupDistribution::AcceptChoice(int RowIndex, int Column, int Index)
{
    if (RowIndex < 0 || RowIndex >= RowCount() || (Column != 1 && Column != 2))
        return;
    TRow &r = *m_rows[size_t(RowIndex)];
    const std::vector<TChoice> &list = Column == 1 ? r.Teachers : r.Rooms;
    // An index outside the list, -1 included, empties the name and sets the id to 0, which
    // GridChecking refuses to tick. In a list of three, 2 takes the last entry and 3 clears the
    // cell.
    const bool chosen = Index >= 0 && Index < int(list.size());
    const QString text = chosen ? list[size_t(Index)].Text : QString();
    const qint32 id = chosen ? list[size_t(Index)].Id : 0;
    if (Column == 1) {
        r.TeacherName = text;
        r.Mid = id;
    } else {
        r.RoomName = text;
        r.Rid = id;
    }
    showRow(RowIndex);
}

void TdlgGroupDistribution::GridFocusChanged(QTreeWidgetItem *Item, int Column)
{
    // Item is null when the grid has no current row left.
    if (Item && (Column == 1 || Column == 2) && !Grid->IsEditing())
        Grid->EditNode(Item, Column);
}

bool TdlgGroupDistribution::GridChecking(int RowIndex, bool Checked) const
{
    // Unticking has to be free, or a user at the limit could not move a tick to another row.
    if (!Checked)
        return true;
    const TRow &r = Row(RowIndex);
    // The row asked about is not yet counted in m_checked, hence the strict comparison: with
    // m_toTick 2, the second tick sees 1 and passes, the third sees 2 and is refused.
    return r.Mid > 0 && r.Rid > 0 && m_checked < m_toTick;
}

void TdlgGroupDistribution::GridChecked(int RowIndex)
{
    // Right only when called once for each change of state.
    m_checked += Row(RowIndex).Checked ? 1 : -1;
}

void TdlgGroupDistribution::BitBtn1Click()
{
    if (m_checked < m_toTick) {
        ShowWarning(QStringLiteral("Не все преподаватели распределены"));
        return;
    }
    // Holds the ticked rows already passed, so each new one is compared with the earlier ones and
    // no pair is missed. The first clash, teacher before room, is reported and leaves the dialog
    // open.
    std::vector<const TRow *> ticked;
    for (const auto &r : m_rows) {
        if (!r->Checked)
            continue;
        for (const TRow *earlier : ticked)
            if (earlier->Mid == r->Mid) {
                ShowWarning(xp::format(QStringLiteral("Преподаватель %s назначен группе %s"), {r->TeacherName, earlier->Name}));
                return;
            }
        for (const TRow *earlier : ticked)
            if (earlier->Rid == r->Rid) {
                ShowWarning(xp::format(QStringLiteral("Аудитория %s назначена группе %s"), {r->RoomName, earlier->Name}));
                return;
            }
        ticked.push_back(r.get());
    }
    done(1);
}

bool TdlgGroupDistribution::NextChecked(qint32 &SubgroupId, qint32 &TeacherId, qint32 &RoomId, QString &SubgroupName,
                                        QString &TeacherName, QString &RoomName)
{
    // m_next only moves forward and is reset by Prepare alone, so the rows can be read once. With
    // rows 0 and 2 ticked, the first call gives row 0, the second skips 1 and gives row 2, and the
    // third returns false.
    while (m_next < m_rows.size() && !m_rows[m_next]->Checked)
        ++m_next;
    if (m_next >= m_rows.size()) {
        // The three ids keep the values the caller passed in; only the return value tells that the
        // rows are used up.
        SubgroupName.clear();
        TeacherName.clear();
        RoomName.clear();
        return false;
    }
    const TRow &r = *m_rows[m_next++];
    SubgroupId = r.Gid;
    TeacherId = r.Mid;
    RoomId = r.Rid;
    SubgroupName = r.Name;
    TeacherName = r.TeacherName;
    RoomName = r.RoomName;
    return true;
}
