/*
 * Shows the disciplines of one project as a tree of blocks, cycles, groups and disciplines, and
 * lets the user add, delete, regroup and re-volume them. Edits go to session temporary tables, not
 * to kt_metacourses. Prepare must run first to create and load those tables; FillTree then
 * rebuilds the tree from them, and WriteStatements returns the SQL that carries them into the
 * permanent tables. Most handlers follow one path: check the node, change a temporary row, call
 * changed(), then FillTree. Volumes are stored as integers of 1/10000 unit, so 2.5 is kept as
 * 25000, and nodes hold them as doubles.
 */
#include "KTDisciplinesUnit.h"

#include "Colors.h"
#include "Format.h"
#include "ModuleSql.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpKTDisciplineHoursEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpVSTComboBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Zero-based place of the volume among the header labels set in the constructor. The editing,
// click and text handlers all test it, so moving the column means changing this value together
// with the labels, the widths and the other cases of DetailGridGetText.
constexpr TColumnIndex KTDisVolumeColumn = 2;

// The groups a discipline is counted in: those of its courses rows.
const char *const KTDisGroupsSQL =
    "(select distinct cr.meta_course, g.gid from courses cr cross join lateral "
    "unnest(array_append(coalesce(cr.dis_group_ids, '{}'::integer[]), cr.dis_group_id)) as g(gid) "
    "where cr.meta_course is not null and g.gid is not null)";

// The discipline's competence codes of type 2 linked to the project.
QString ktDisCompetences(const QString &MetaCourse, qint32 Project)
{
    // MetaCourse is pasted in as an SQL expression, not as a value: callers pass "m.id", which
    // ties the subquery to the outer row. The @> test asks whether the link_fgos array contains
    // the project. With no matching code string_agg gives null.
    return QStringLiteral("(select string_agg(cc.compet_code, ',' order by cc.compet_code) from competence_codes_meta_courses cm "
                          "join competence_codes cc on cc.compet_code_id=cm.competence_code_id where cm.meta_course_id=%1 and "
                          "cc.codetype=2 and cc.link_fgos @> array[%2]::integer[])")
        .arg(MetaCourse)
        .arg(Project);
}

// Keys from a picker as a list of integers for an IN (...): anything else
// in the text is dropped.
QString ktDisKeyList(const QString &Keys)
{
    // Each part is parsed and printed again, so what reaches the SQL is digits with at most a
    // minus sign: "12, abc,007" becomes "12,7". Order and duplicates are kept. The result may be
    // empty, and callers must test for that, because IN () is not valid SQL.
    QStringList out;
    for (const QString &k : Keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = k.trimmed().toLongLong(&ok);
        if (ok)
            out << QString::number(v);
    }
    return out.join(QLatin1Char(','));
}

// Twelve significant digits hide binary noise and leave no trailing zeros: 0.1 + 0.2 shows as 0.3,
// and 3.0 as 3. The decimal sign is a point whatever the locale.
QString ktDisVolumeText(double V) { return QString::number(V, 'g', 12); }

} // namespace

// Builds the buttons and the grid and wires their events, but loads nothing: the tree stays empty
// until Prepare and FillTree run. RangeBox belongs to the caller and may be null; the page only
// keeps the pointer, and without a box it stays in single-volume mode.
TKTDisciplinesPage::TKTDisciplinesPage(QWidget *Parent, QCheckBox *RangeBox) : QWidget(Parent), cbRange(RangeBox)
{
    setObjectName(QStringLiteral("DisciplinesPage"));
    auto *root = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    AddButton = new QPushButton(QStringLiteral("Добавить"), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    DeleteButton = new QPushButton(QStringLiteral("Удалить"), this);
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    BtSetDisGroup = new QPushButton(QStringLiteral("Указать группу дисциплин"), this);
    BtSetDisGroup->setObjectName(QStringLiteral("BtSetDisGroup"));
    BtSetCompetence = new QPushButton(QStringLiteral("Указать компетенцию"), this);
    BtSetCompetence->setObjectName(QStringLiteral("BtSetCompetence"));
    BtSetCompetence->hide();
    for (QPushButton *b : {AddButton, DeleteButton, BtSetDisGroup, BtSetCompetence}) {
        // Inside a QDialog a push button is auto-default, so Enter pressed while typing a volume
        // could click one of these.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    root->addLayout(buttons);

    DetailGrid = new TVirtualStringTree(this);
    DetailGrid->setObjectName(QStringLiteral("DetailGrid"));
    DetailGrid->setColumnCount(4);
    DetailGrid->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Объем (ЗЕ)"),
                                 QStringLiteral("Компетенции")});
    const int widths[] = {100, 500, 90, 197};
    for (int i = 0; i < 4; ++i)
        DetailGrid->header()->resizeSection(i, widths[i]);
    DetailGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    root->addWidget(DetailGrid, 1);

    DetailGrid->OnGetText = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, QString &T) { DetailGridGetText(N, C, T); };
    DetailGrid->OnEditing = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, bool &A) { DetailGridEditing(N, C, A); };
    DetailGrid->OnNewText = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, const QString &T) {
        DetailGridNewText(N, C, T);
    };
    DetailGrid->OnCreateEditor = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        auto *edit = new QLineEdit;
        if (TKTDisciplineNode *d = Data(N))
            edit->setText(ktDisVolumeText(d->labour));
        // textEdited fires only for the user's own typing and pasting, so the setText below does
        // not call this handler again. The filter runs over the whole text because a paste can
        // bring in several characters at once.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &Text) {
            QString kept;
            for (QChar c : Text)
                if (DetailGridKeyPress(c))
                    kept += c;
            if (kept != Text)
                edit->setText(kept);
        });
        // The callback reads d->labour, so DetailGridNewText has to have stored the typed value
        // before DetailGridEdited runs.
        return std::make_shared<TStringEditLink>(
            edit, [this](QWidget *, TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column) { DetailGridEdited(Node, Column); });
    };
    DetailGrid->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C) { DetailGridFocusChanged(N, C); };
    connect(DetailGrid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *Item, int Column) {
        xp::runGuarded(this, QStringLiteral("DetailGridNodeClick"), QStringLiteral("kt"),
                       [&] { DetailGridNodeClick(Item, Column); });
    });
    // Makes a slot that runs a member handler inside xp::runGuarded. Name is captured as a bare
    // pointer, which stays valid because the callers pass string literals; a temporary buffer
    // would dangle by the time of the click.
    const auto guarded = [this](const char *Name, void (TKTDisciplinesPage::*Handler)()) {
        return [this, Name, Handler] { xp::runGuarded(this, QString::fromLatin1(Name), QStringLiteral("kt"), [&] { (this->*Handler)(); }); };
    };
    connect(AddButton, &QPushButton::clicked, this, guarded("AddButtonClick", &TKTDisciplinesPage::AddButtonClick));
    connect(DeleteButton, &QPushButton::clicked, this, guarded("DeleteButtonClick", &TKTDisciplinesPage::DeleteButtonClick));
    connect(BtSetDisGroup, &QPushButton::clicked, this, guarded("BtSetDisGroupClick", &TKTDisciplinesPage::BtSetDisGroupClick));
    connect(BtSetCompetence, &QPushButton::clicked, this, guarded("BtSetCompetenceClick", &TKTDisciplinesPage::BtSetCompetenceClick));
    // clicked is sent for user action and not for setChecked, so a form that sets the box while
    // loading does not mark the data as changed or refill the tree.
    if (cbRange)
        connect(cbRange, &QCheckBox::clicked, this, guarded("cbRangeClick", &TKTDisciplinesPage::cbRangeClick));
}

// Accepts a null node and then returns null, which lets callers pass FocusedNode() or an unopened
// level straight in. The pointer lives no longer than the node: after FillTree or DeleteNode it
// must not be used.
TKTDisciplineNode *TKTDisciplinesPage::Data(PVirtualNode Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TKTDisciplineNode>(Node) : nullptr;
}

void TKTDisciplinesPage::changed()
{
    if (OnChange)
        OnChange();
}

bool TKTDisciplinesPage::rangeMode() const { return cbRange && cbRange->isChecked(); }

// Starts a new editing session: earlier unsaved edits are dropped with the old tables. Copied rows
// keep their own ids, while rows added later get negative ones, and WriteStatements tells them
// apart by that sign. Temporary tables belong to the database session, so all later statements
// must use the same connection.
void TKTDisciplinesPage::Prepare(qint32 ProjectKey)
{
    m_project = ProjectKey;
    xpDataModule()->ExecuteSQL(QStringLiteral("drop table if exists tmp_kt_metacourses; create temporary table tmp_kt_metacourses as  "
                                              "select id,meta_course,dis_group_id,labour,labour_to from kt_metacourses where "
                                              "kt_project=%1 ")
                                   .arg(ProjectKey));
    xpDataModule()->ExecuteSQL(QStringLiteral("drop table if exists tmp_kt_competences_meta_courses; create temporary table "
                                              "tmp_kt_competences_meta_courses(meta_course_id integer, competence_code_id integer);"));
}

// Rebuilds the whole tree in one pass over sorted rows, opening a new branch whenever a block,
// cycle or group key changes and adding up volumes on the way. All previous nodes are destroyed,
// so callers must be finished with their node data before calling it.
void TKTDisciplinesPage::FillTree()
{
    // A row with a chosen group appears under that group alone; with a null or zero dis_group_id
    // it appears under each group its courses give, as several nodes sharing one lid. Null volumes
    // are read as 0.
    xpDataModule()->ExecuteSQL(
        QStringLiteral("drop table if exists tmp_kt_table; create temporary table tmp_kt_table as select t.id as lid, m.id as id_met, "
                       "b.id as id_block, b.index as block_code, b.name as block_name, c.dis_cycle_id as id_cycle, "
                       "c.dis_cycle_index as cycle_code, c.dis_cycle as cycle_name, g.dis_group_id as id_group, "
                       "g.discipline_index as group_code, g.discipline_group as group_name, m.code as dis_code, m.name as dis_name, "
                       "coalesce(t.labour,0) as labour, coalesce(t.labour_to,0) as labour_to, %1 as competence, "
                       "b.sorting as b_sort, c.dis_cycle_sort as c_sort, g.sorting as g_sort, m.sort_order as m_sort "
                       "from tmp_kt_metacourses t join meta_course m on m.id=t.meta_course join %2 mg on mg.meta_course=m.id and "
                       "(coalesce(t.dis_group_id,0)=0 or mg.gid=t.dis_group_id) join discipline_groups g on g.dis_group_id=mg.gid "
                       "join discipline_cycles c on c.dis_cycle_id=g.dis_cycle_id join discipline_blocks b on b.id=c.block")
            .arg(ktDisCompetences(QStringLiteral("m.id"), m_project), QString::fromLatin1(KTDisGroupsSQL)));
    // The order must put equal blocks, cycles and groups next to each other, or the loop below
    // would open the same branch twice. The ids follow the names in the sort so that two branches
    // with equal code and name do not mix.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("select * from tmp_kt_table order by b_sort, block_code, block_name, id_block, c_sort, cycle_code, cycle_name, "
                       "id_cycle, g_sort, group_code, group_name, id_group, m_sort, dis_code, dis_name, lid"));
    DetailGrid->BeginUpdate();
    DetailGrid->Clear();
    PVirtualNode open[3] = {nullptr, nullptr, nullptr};
    double sums[3] = {0, 0, 0}, sumsTo[3] = {0, 0, 0};
    qint32 keys[3] = {0, 0, 0};
    // Ends the open branches from the group level up to From, writing the collected sums into
    // their nodes and resetting them. It goes through Data, so levels not yet open, as on the
    // first row, are skipped.
    const auto close = [&](int From) {
        for (int l = 2; l >= From; --l) {
            if (TKTDisciplineNode *d = Data(open[l])) {
                d->labour = d->written = sums[l];
                d->labourTo = sumsTo[l];
            }
            open[l] = nullptr;
            sums[l] = sumsTo[l] = 0;
        }
    };
    const char *keyNames[3] = {"id_block", "id_cycle", "id_group"};
    const char *codeNames[3] = {"block_code", "cycle_code", "group_code"};
    const char *nameNames[3] = {"block_name", "cycle_name", "group_name"};
    for (q->First(); !q->Eof(); q->Next()) {
        // from becomes the highest level whose key differs from the previous row, and 3 means the
        // same group goes on. If the block is the same but the cycle is new, from is 1: the cycle
        // and group are closed and opened anew while the block keeps summing.
        int from = 3;
        for (int l = 0; l < 3; ++l)
            if (!open[l] || q->FieldByName(QString::fromLatin1(keyNames[l]))->AsInteger() != keys[l]) {
                from = l;
                break;
            }
        if (from < 3) {
            close(from);
            // Levels below the changed one are reopened even if their key happens to be equal,
            // since they now hang under another parent. Going from the top down ensures that
            // open[l - 1] already exists.
            for (int l = from; l < 3; ++l) {
                open[l] = DetailGrid->AddChild(l == 0 ? nullptr : open[l - 1]);
                TKTDisciplineNode *d = Data(open[l]);
                d->level = l;
                d->key = keys[l] = q->FieldByName(QString::fromLatin1(keyNames[l]))->AsInteger();
                d->code = q->FieldByName(QString::fromLatin1(codeNames[l]))->AsString();
                d->name = q->FieldByName(QString::fromLatin1(nameNames[l]))->AsString();
                QColor back, text;
                DetailGridBeforeCellPaint(open[l], back, text);
                for (int c = 0; c < 4; ++c) {
                    open[l]->setBackground(c, back);
                    open[l]->setForeground(c, text);
                }
            }
        }
        PVirtualNode n = DetailGrid->AddChild(open[2]);
        TKTDisciplineNode *d = Data(n);
        d->level = 3;
        d->lid = q->FieldByName(u"lid")->AsInteger();
        d->key = q->FieldByName(u"id_met")->AsInteger();
        d->code = q->FieldByName(u"dis_code")->AsString();
        d->name = q->FieldByName(u"dis_name")->AsString();
        // Dividing by a double keeps the fraction: 25000 gives 2.5. written starts equal to labour
        // and records the volume already counted in the ancestors' totals.
        d->labour = d->written = q->FieldByName(u"labour")->AsInteger() / 10000.0;
        d->labourTo = q->FieldByName(u"labour_to")->AsInteger() / 10000.0;
        d->competence = q->FieldByName(u"competence")->AsString();
        // Each discipline counts in all three open levels at once: volumes 2 and 3.5 in one group
        // give 5.5 to the group, its cycle and its block.
        for (int l = 0; l < 3; ++l) {
            sums[l] += d->labour;
            sumsTo[l] += d->labourTo;
        }
    }
    // No key change follows the last row, so its block, cycle and group get their totals only
    // here. With an empty result nothing is open and this does nothing.
    close(0);
    DetailGrid->expandAll();
    DetailGrid->EndUpdate();
}

// Only returns the SQL; the caller has to run it, in this order, on the session that holds the
// temporary tables. Rows are written under the key passed in, not under m_project. Prepare must
// run again before a second save, because rows with negative ids and the collected competence
// links would otherwise be inserted twice.
QStringList TKTDisciplinesPage::WriteStatements(qint32 ProjectKey) const
{
    // Delete comes before insert on purpose: the inserted rows get new ids that the temporary
    // table does not know, so a later delete would remove them again. If the temporary table has
    // no positive ids, all old rows of the project go.
    return {xp::format(QStringLiteral("delete from kt_metacourses where kt_project=%0:d and id not in (select id from tmp_kt_metacourses "
                                      "where id>0); update kt_metacourses d set  dis_group_id=t.dis_group_id,  labour=t.labour, "
                                      "labour_to = t.labour_to from tmp_kt_metacourses t where d.id=t.id and d.kt_project=%0:d; insert "
                                      "into kt_metacourses(kt_project,meta_course,dis_group_id,labour,labour_to) select "
                                      "%0:d,meta_course,dis_group_id,labour,labour_to from tmp_kt_metacourses where id<0; "),
                       {ProjectKey}),
            // The target has its own key first: the columns are named.
            QStringLiteral("INSERT INTO competence_codes_meta_courses (meta_course_id, competence_code_id) SELECT meta_course_id, "
                           "competence_code_id FROM tmp_kt_competences_meta_courses;")};
}

// In range mode a discipline with volumes 2 and 4 shows "2 - 4", and one whose upper volume is 0
// shows just the lower. Blocks, cycles and groups show no volume there, although their nodes still
// hold the sums.
void TKTDisciplinesPage::DetailGridGetText(PVirtualNode Node, TColumnIndex Column, QString &Text) const
{
    const TKTDisciplineNode *d = Data(Node);
    if (!d)
        return;
    switch (Column) {
    case 0:
        Text = d->code;
        break;
    case 1:
        Text = d->name;
        break;
    case KTDisVolumeColumn:
        if (!rangeMode())
            Text = ktDisVolumeText(d->labour);
        else if (d->level < 3)
            Text.clear();
        else
            Text = d->labourTo > 0 ? ktDisVolumeText(d->labour) + QStringLiteral(" - ") + ktDisVolumeText(d->labourTo)
                                   : ktDisVolumeText(d->labour);
        break;
    case 3:
        Text = d->competence;
        break;
    default:
        break;
    }
}

// Chooses colours by tree level; a node without data is treated as a discipline. FillTree calls it
// once for each new block, cycle or group and stores the result in the item, so a change of level
// later would not recolour it.
void TKTDisciplinesPage::DetailGridBeforeCellPaint(PVirtualNode Node, QColor &Background, QColor &Text) const
{
    const TKTDisciplineNode *d = Data(Node);
    const int level = d ? d->level : 3;
    Text = Qt::black;
    switch (level) {
    case 0:
        Background = xp::tcolorToQColor(5329233);
        Text = xp::tcolorToQColor(15793151);
        break;
    case 1:
        Background = xp::tcolorToQColor(8618883);
        break;
    case 2:
        Background = xp::tcolorToQColor(12632256);
        break;
    default:
        Background = Qt::white;
        break;
    }
}

// The single rule for typing in place: a discipline's volume, on a writable page, outside range
// mode. In range mode the same cell is handled by DetailGridNodeClick and its dialog instead.
void TKTDisciplinesPage::DetailGridEditing(PVirtualNode Node, TColumnIndex Column, bool &Allowed) const
{
    const TKTDisciplineNode *d = Data(Node);
    Allowed = !ReadOnly && d && d->level == 3 && Column == KTDisVolumeColumn && !rangeMode();
}

// Opens the editor as soon as an editable cell gets the focus, without waiting for a double click.
// The IsEditing test keeps it from starting a second edit over a running one.
void TKTDisciplinesPage::DetailGridFocusChanged(PVirtualNode Node, TColumnIndex Column)
{
    bool allowed = false;
    DetailGridEditing(Node, Column, allowed);
    if (allowed && !DetailGrid->IsEditing())
        DetailGrid->EditNode(Node, Column);
}

// Judges single characters only, so text such as "1,2.3" passes here and is turned down later by
// the number conversion in DetailGridNewText.
bool TKTDisciplinesPage::DetailGridKeyPress(QChar Key)
{
    return Key.isDigit() || Key == QLatin1Char(',') || Key == QLatin1Char('.') || Key == QChar(8);
}

// Stores the typed volume in the node only; the table and the totals are left to DetailGridEdited.
// Empty text means 0, and text that is not a number leaves the old volume in place.
void TKTDisciplinesPage::DetailGridNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text)
{
    TKTDisciplineNode *d = Data(Node);
    if (!d || d->level != 3 || Column != KTDisVolumeColumn)
        return;
    const QString t = Text.trimmed();
    if (t.isEmpty()) {
        d->labour = 0;
        return;
    }
    bool ok = false;
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok)
        d->labour = v;
}

// Writes an edited volume to its temporary row and corrects the ancestors by the difference,
// without a refill, so the nodes and the focus survive.
void TKTDisciplinesPage::DetailGridEdited(PVirtualNode Node, TColumnIndex Column)
{
    TKTDisciplineNode *d = Data(Node);
    if (!d || d->level != 3 || Column != KTDisVolumeColumn)
        return;
    changed();
    // Both values are rounded to stored units before subtracting, so a product falling just short
    // of a whole number is not cut down by one unit. Changing 2 to 2.5 gives 25000 - 20000, and
    // each ancestor grows by 0.5.
    const qint64 now = std::llround(d->labour * 10000);
    const qint64 before = std::llround(d->written * 10000);
    xpDataModule()->ExecuteSQL(QStringLiteral("Update tmp_kt_metacourses set labour = %1 where id=%2; ").arg(now).arg(d->lid));
    for (PVirtualNode p = DetailGrid->NodeParent(Node); p; p = DetailGrid->NodeParent(p))
        if (TKTDisciplineNode *a = Data(p)) {
            a->labour += double(now - before) / 10000;
            DetailGrid->InvalidateNode(p);
        }
    // Must follow the ancestor loop. If written stayed at 2 after an edit to 2.5, a further edit
    // to 3 would add 1 to the totals instead of 0.5.
    d->written = d->labour;
    DetailGrid->InvalidateNode(Node);
}

void TKTDisciplinesPage::cbRangeClick()
{
    changed();
    // An open editor has to be closed before FillTree clears the tree, since its node is about to
    // be destroyed. Text not yet committed is discarded.
    if (DetailGrid->IsEditing())
        DetailGrid->CancelEditNode();
    FillTree();
}

// Range mode's way to edit a volume: both bounds are set in a dialog, written to the temporary row
// and read back by FillTree, which also renews the totals.
void TKTDisciplinesPage::DetailGridNodeClick(PVirtualNode Node, TColumnIndex Column)
{
    TKTDisciplineNode *d = Data(Node);
    if (ReadOnly || !rangeMode() || !d || d->level != 3 || Column != KTDisVolumeColumn)
        return;
    TxpKTDisciplineHoursEditForm dialog(this);
    dialog.setWindowTitle(d->name);
    // The dialog is filled with whole units, halves rounding away from zero: a volume of 2.5 opens
    // as 3. Confirmed bounds of 3 and 5 are stored as 30000 and 50000.
    dialog.valueFrom->setValue(std::lround(d->labour));
    dialog.valueTo->setValue(std::lround(d->labourTo));
    dialog.ShowModal();
    if (!dialog.FConfirmed)
        return;
    const long from = std::lround(dialog.valueFrom->value());
    const long to = std::lround(dialog.valueTo->value());
    xpDataModule()->ExecuteSQL(QStringLiteral("UPDATE tmp_kt_metacourses SET labour = %1, labour_to = %2 WHERE id = %3;")
                                   .arg(qint64(from) * 10000)
                                   .arg(qint64(to) * 10000)
                                   .arg(d->lid));
    changed();
    FillTree();
}

// Offers the disciplines not yet in the tree and adds the picked ones as temporary rows with
// negative ids. Cancelling the picker or choosing nothing leaves the tables and the changed state
// untouched.
void TKTDisciplinesPage::AddButtonClick()
{
    // The lowest negative id in use, or 0 if there is none; each new row takes the next lower
    // number. With -3 present the first added row gets -4, so ids never collide with those of
    // earlier additions.
    qint32 next = xp::sqlInt(QStringLiteral("select coalesce((select min(id) from tmp_kt_metacourses where id<0),0)"));
    qint32 block = 0, cycle = 0, group = 0;
    if (PVirtualNode n = DetailGrid->FocusedNode()) {
        // The focused node narrows the choice to its surroundings.
        QList<const TKTDisciplineNode *> line;
        for (PVirtualNode p = n; p; p = DetailGrid->NodeParent(p))
            if (const TKTDisciplineNode *d = Data(p))
                line.prepend(d);
        // line runs from the block down to the focused node, and the filter is that node's parent
        // branch. A focused cycle limits the choice to its block, a group to its cycle, a
        // discipline to its group. A focused block or no focus leaves the zeros, which switch the
        // filters off in the SQL.
        const int level = line.isEmpty() ? 0 : line.back()->level;
        if (level >= 1) {
            block = line.value(0)->key;
            if (level >= 2)
                cycle = line.value(1)->key;
            if (level >= 3)
                group = line.value(2)->key;
        }
    }
    // The leading 0 keeps the NOT IN list valid when the tree is empty. Only childless nodes are
    // taken, since the keys of blocks, cycles and groups are ids of other tables.
    QStringList present{QStringLiteral("0")};
    for (QTreeWidgetItemIterator it(DetailGrid); *it; ++it)
        if ((*it)->childCount() == 0)
            if (const TKTDisciplineNode *d = Data(*it))
                present << QString::number(d->key);
    // The picker returns one key per row, so discipline and group are packed into one number: id 5
    // in group 3 gives 3*32768 | 5 = 98309. The parts stay separate as long as the discipline id
    // is below 32768. The bigint cast keeps large group ids from overflowing.
    const QString sql =
        QStringLiteral("select m.id | dg.dis_group_id*32768::bigint as id_meta, b.name as \"Блок\", c.dis_cycle as \"Цикл\", "
                       "dg.discipline_group as \"Группа\", m.code as \"Код\", m.name as \"Дисциплина\", %1 as \"Компетенции\" "
                       "from meta_course m join %2 mg on mg.meta_course=m.id join discipline_groups dg on dg.dis_group_id=mg.gid "
                       "join discipline_cycles c on c.dis_cycle_id=dg.dis_cycle_id join discipline_blocks b on b.id=c.block "
                       "where (%3=0 or b.id=%3) and (%4=0 or c.dis_cycle_id=%4) and (%5=0 or dg.dis_group_id=%5) and m.id not in (%6) "
                       "order by b.sorting, b.index, b.name, c.dis_cycle_sort, c.dis_cycle_index, c.dis_cycle, dg.sorting, "
                       "dg.discipline_index, dg.discipline_group, m.sort_order, m.code, m.name")
            .arg(ktDisCompetences(QStringLiteral("m.id"), m_project), QString::fromLatin1(KTDisGroupsSQL))
            .arg(block)
            .arg(cycle)
            .arg(group)
            .arg(present.join(QLatin1Char(',')));
    QString result;
    if (!SelectValues(sql, QStringLiteral("meta_course"), QStringLiteral("id_meta"), this, QVariant(), result, QString(), QString(),
                      false, true, 0, QString(), QString(), QString(), false, false))
        return;
    const QString chosen = ktDisKeyList(result);
    if (chosen.isEmpty())
        return;
    // The packed keys are not taken apart; the same expression is compared again to find the
    // pairs, so it must stay identical to the one in the picker's query. A discipline picked in
    // two groups yields two rows.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("select distinct m.id, dg.dis_group_id as group_id from meta_course m join %1 mg on mg.meta_course=m.id join "
                       "discipline_groups dg on dg.dis_group_id=mg.gid where m.id | dg.dis_group_id*32768::bigint IN (%2) order by 1, 2")
            .arg(QString::fromLatin1(KTDisGroupsSQL), chosen));
    QString batch;
    for (q->First(); !q->Eof(); q->Next()) {
        --next;
        // The volumes are left null, which FillTree shows as 0.
        batch += QStringLiteral("insert into tmp_kt_metacourses(id,meta_course,dis_group_id) values(%1,%2,%3); ")
                     .arg(next)
                     .arg(q->FieldByName(u"id")->AsInteger())
                     .arg(q->FieldByName(u"group_id")->AsInteger());
    }
    if (batch.isEmpty())
        return;
    changed();
    xpDataModule()->ExecuteSQL(batch);
    FillTree();
}

// Removes the focused discipline from the temporary tables; the permanent row goes only when the
// delete in WriteStatements runs. Nodes that still have children are refused, so a whole branch
// cannot be deleted at once.
void TKTDisciplinesPage::DeleteButtonClick()
{
    PVirtualNode n = DetailGrid->FocusedNode();
    if (!n || DetailGrid->ChildCount(n) > 0)
        return;
    if (const TKTDisciplineNode *d = Data(n); d && d->level == 3) {
        xpDataModule()->ExecuteSQL(
            xp::format(QStringLiteral("delete from tmp_kt_metacourses where id = %0:d and meta_course = %1:d;"), {d->lid, d->key}));
        xpDataModule()->ExecuteSQL(QStringLiteral("delete from tmp_kt_competences_meta_courses where meta_course_id = %1;").arg(d->key));
    }
    // The node goes, and every ancestor left without children.
    while (n) {
        // The parent is fetched before DeleteNode, as the node cannot be asked afterwards. If a
        // discipline was the only one in its group and the cycle has other groups, the group goes
        // too and the loop stops at the cycle.
        PVirtualNode parent = DetailGrid->NodeParent(n);
        DetailGrid->DeleteNode(n);
        n = parent && DetailGrid->ChildCount(parent) == 0 ? parent : nullptr;
    }
    changed();
}

// Fixes which group a discipline is counted in when its courses give several. With fewer than two
// distinct groups there is nothing to choose, and the picker does not open.
void TKTDisciplinesPage::BtSetDisGroupClick()
{
    const TKTDisciplineNode *d = Data(DetailGrid->FocusedNode());
    if (!d || d->level != 3)
        return;
    const QString groups = QStringLiteral("select gid from %1 x where x.meta_course=%2").arg(QString::fromLatin1(KTDisGroupsSQL)).arg(d->key);
    if (xp::sqlInt(QStringLiteral("select count(distinct gid) from (%1) s").arg(groups)) < 2)
        return;
    QString result;
    if (!SelectValues(QStringLiteral("select dg.dis_group_id, dg.discipline_index as \"Индекс\", dg.discipline_group as \"Группа "
                                     "дисциплин\" from discipline_groups dg where dg.dis_group_id in (%1) order by 2, 3")
                          .arg(groups),
                      QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), this, QVariant(), result, QString(),
                      QString(), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    const QString chosen = ktDisKeyList(result);
    // A comma means that several keys came back, while the row holds exactly one group: "12" is
    // accepted, "12,15" is ignored.
    if (chosen.isEmpty() || chosen.contains(QLatin1Char(',')))
        return;
    changed();
    xpDataModule()->ExecuteSQL(QStringLiteral("update tmp_kt_metacourses set dis_group_id=%1 where id=%2; ").arg(chosen).arg(d->lid));
    FillTree();
}

// Collects new competence links for the focused discipline in a temporary table, which the second
// statement of WriteStatements copies over. The links hang on the discipline itself, not on its
// row in this project.
void TKTDisciplinesPage::BtSetCompetenceClick()
{
    const TKTDisciplineNode *d = Data(DetailGrid->FocusedNode());
    if (!d || d->level != 3)
        return;
    // Saved and pending links are both excluded from the picker, so a code picked earlier in this
    // session cannot be linked a second time. If there are none, 0 stands in to keep the NOT IN
    // list valid.
    QString linked = xp::sqlText(QStringLiteral("select string_agg(distinct c::text, ',') from (select competence_code_id as c from "
                                                "competence_codes_meta_courses where meta_course_id=%1 union select competence_code_id "
                                                "from tmp_kt_competences_meta_courses where meta_course_id=%1) s where c is not null")
                                     .arg(d->key));
    if (linked.isEmpty())
        linked = QStringLiteral("0");
    QString result;
    if (!SelectValues(QStringLiteral("select c.compet_code_id, c.compet_code as \"Код компетенции\", case c.codetype when 0 then "
                                     "'Типовой' when 1 then 'ФГОС' when 2 then 'Квалификационные требования' when 3 then 'ОПОП' else "
                                     "'' end as \"Тип кода\", c.study_result as \"Результат освоения\" from competence_codes c where "
                                     "c.compet_code_id not in (%1) order by c.compet_code")
                          .arg(linked),
                      QStringLiteral("competence_codes"), QStringLiteral("compet_code_id"), this, QVariant(), result, QString(),
                      QString(), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    const QString chosen = ktDisKeyList(result);
    if (chosen.isEmpty())
        return;
    xpDataModule()->ExecuteSQL(QStringLiteral("insert into tmp_kt_competences_meta_courses (meta_course_id, competence_code_id)  select "
                                              "%1, c.compet_code_id from competence_codes c where c.compet_code_id in (%2); ")
                                   .arg(d->key)
                                   .arg(chosen));
    changed();
    FillTree();
}
