/*
 * Edits the access levels of one or several roles on a work table, xp_Access_tmp, and carries them
 * over to the real rights only on save. ShowRoleAccess makes the form, Prepare fills the work
 * table, and showing the form lists the sections, whose objects LoadObjects reads with their
 * levels. A choice in a cell or in the context menu goes to the work table at once. The enabled
 * state of btnSave serves as the mark of unsaved changes: edits switch it on, a successful save
 * switches it off, and done() reads it to decide whether to ask.
 */
#include "xpRoleAccessFormUnit.h"

#include "Field.h"
#include "PoTranslator.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpRoleTypeAccessesFormUnit.h"
#include "xpUtilUnit.h"

#include "Format.h"
#include "xpWaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace xp::rights;

namespace {

// Statements sent in one ExecuteSQL call by runBatches.
constexpr int RoleAccessBatchSize = 25;
// The length limit given to cutName when the room for the role name cannot be measured.
constexpr int RoleAccessNameCut = 37;

// The question done() asks; the three answers explained here match the branches of its switch.
QString roleAccessCloseText()
{
    const QString sep = QStringLiteral("\n\r");
    return QStringLiteral("Изменения не сохранены.") + sep + QStringLiteral("\"Да\" - сохранить изменения и закрыть форму.")
           + sep + QStringLiteral("\"Нет\" - выйти без сохранения.") + sep + QStringLiteral("\"Отмена\" - не выходить.");
}

} // namespace

TxpRoleAccessForm::TxpRoleAccessForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // Runs before FinishCreate so that the widgets exist by the time the creation is completed.
    buildUi();
    FinishCreate();
}

TxpRoleAccessForm::~TxpRoleAccessForm() = default;

void TxpRoleAccessForm::buildUi()
{
    setObjectName(QStringLiteral("xpRoleAccessForm"));
    setWindowTitle(QStringLiteral("Настройка прав доступа"));
    resize(820, 560);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);

    auto *top = new QHBoxLayout;
    lblRoles = new QLabel(ClientArea());
    lblRoles->setObjectName(QStringLiteral("lblRoles"));
    lblSearch = new QLabel(QStringLiteral("Поиск"), ClientArea());
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edSearch = new QLineEdit(ClientArea());
    edSearch->setObjectName(QStringLiteral("edSearch"));
    cbActive = new QCheckBox(QStringLiteral("Активные доступы"), ClientArea());
    cbActive->setObjectName(QStringLiteral("cbActive"));
    top->addWidget(lblRoles, 1);
    top->addWidget(lblSearch);
    top->addWidget(edSearch);
    top->addWidget(cbActive);
    root->addLayout(top);

    auto *split = new QSplitter(Qt::Horizontal, ClientArea());
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("Разделы"), left));
    SectionsList = new TcxTreeList(left);
    leftLayout->addWidget(SectionsList, 1);
    SectionsList->setObjectName(QStringLiteral("SectionsList"));
    TcxTreeListColumn *name = SectionsList->CreateColumn();
    name->Caption()->setText(QStringLiteral("Название"));
    name->setWidth(220);
    // Hidden, holds the xp_key of the section; LoadObjects reads it back as value 1.
    TcxTreeListColumn *sectionKey = SectionsList->CreateColumn();
    sectionKey->setVisible(false);

    ObjectsList = new TcxTreeList(split);
    ObjectsList->setObjectName(QStringLiteral("ObjectsList"));
    TcxTreeListColumn *objects = ObjectsList->CreateColumn();
    objects->Caption()->setText(QStringLiteral("Объекты"));
    objects->setWidth(380);
    TcxTreeListColumn *level = ObjectsList->CreateColumn();
    level->Caption()->setText(QStringLiteral("Доступ"));
    level->setWidth(110);
    level->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    level->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
    // Two hidden columns carry the key and the ObjectKind of a row. With name and level they make
    // the four values that applySearch copies, so another column would need its loops and array
    // widened too.
    for (int i = 0; i < 2; ++i)
        ObjectsList->CreateColumn()->setVisible(false);
    SectionsList->ApplyBands(0);
    ObjectsList->ApplyBands(0);
    ObjectsList->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    ObjectsList->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    split->addWidget(left);
    split->addWidget(ObjectsList);
    split->setStretchFactor(1, 1);
    root->addWidget(split, 1);

    // The number stored in each action is the Tag that SetAllLevels turns into a level: 2 full, 1
    // read, 0 none.
    pmObjects = new QMenu(ObjectsList);
    miAllFull = pmObjects->addAction(QStringLiteral("Всем - \"Полный\""));
    miAllFull->setData(2);
    miAllRead = pmObjects->addAction(QStringLiteral("Всем - \"Чтение\""));
    miAllRead->setData(1);
    miAllNone = pmObjects->addAction(QStringLiteral("Всем - \"Нет\""));
    miAllNone->setData(0);
    ObjectsList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ObjectsList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmObjects->popup(ObjectsList->mapToGlobal(p)); });
    for (QAction *a : {miAllFull, miAllRead, miAllNone})
        connect(a, &QAction::triggered, this, [this, a] {
            Guard(QStringLiteral("miAllClick"), [this, a] { SetAllLevels(a->data().toInt()); });
        });

    auto *bottom = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("Сохранить"), ClientArea());
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    // Nothing has been changed yet, and done() takes an enabled button for unsaved edits.
    btnSave->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // With autoDefault off on the other buttons, Enter stays with btnSave even when one of them
    // has had the focus.
    btnClose->setAutoDefault(false);
    btnClose->setProperty("cancel", true);
    btnPrint = new QPushButton(QStringLiteral("Печать"), ClientArea());
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setAutoDefault(false);
    btnFillType = new QPushButton(QStringLiteral("Заполнить из типовой роли"), ClientArea());
    btnFillType->setObjectName(QStringLiteral("btnFillType"));
    btnFillType->setAutoDefault(false);
    bottom->addWidget(btnFillType);
    bottom->addWidget(btnPrint);
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);

    // One style for each plain level. The order none, read, full has to agree with levelRank,
    // because the handler below picks the style by rank - 1.
    for (int i = 0; i < 3; ++i) {
        m_styles[i] = std::make_unique<TcxStyle>();
        m_styles[i]->setColor(ObjectsList->Styles()->ContentDefault()->Color());
        m_styles[i]->setFont(ObjectsList->Styles()->ContentDefault()->Font());
        m_styles[i]->setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svFont, TcxStyleValue::svTextColor});
    }
    m_styles[0]->setTextColor(levelColour(QString(LevelNone)));
    m_styles[1]->setTextColor(levelColour(QString(LevelRead)));
    m_styles[2]->setTextColor(levelColour(QString(LevelFull)));
    ObjectsList->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *c, TcxTreeListNode *n, TcxStyle *&st) {
            // Leaving st untouched keeps the default look, which is what the other columns and
            // levels of rank 0 get.
            if (!c || !n || c->ItemIndex() != colLevel)
                return;
            const int rank = levelRank(n->getValue(colLevel).toString());
            if (rank > 0)
                st = m_styles[rank - 1].get();
        });

    // The list is rebuilt each time an editor opens because its items depend on the row: the mixed
    // level is offered only where the row has it.
    level->Properties()->setOnInitEditor([this](TcxTreeListNode *n, TcxTreeListColumn *c, IcxTreeColumnInterface *e) {
        TStringList items;
        for (const QString &s : LevelItems(n))
            items.Add(s);
        c->Properties()->setItems(items);
        // The same combo box can be set up many times. The property marks it as connected, since a
        // second connection would run LevelChosen twice for one choice.
        if (auto *list = qobject_cast<QComboBox *>(c->Editor()); list && !list->property("levelHooked").toBool()) {
            list->setProperty("levelHooked", true);
            connect(list, &QComboBox::currentIndexChanged, this, [this, list] {
                if (m_initingEditor)
                    return;
                Guard(QStringLiteral("LevelEditValueChanged"),
                      [this, list] { LevelChosen(ObjectsList->GetFocusedNode(), list->currentText()); });
            });
        }
        // Filling the list moves its selection; that is not a choice.
        m_initingEditor = true;
        e->ApplyProperties(c->Properties());
        if (n)
            e->SetValue(n->getValue(colLevel));
        m_initingEditor = false;
    });
    // Focusing a "Доступ" cell opens its list at once.
    auto editLevel = [this](TcxCustomTreeList *) {
        // The editor is opened only for a focused row in the level column and only when it is not
        // open yet, so a repeated focus event does not restart the editing.
        TcxTreeListColumn *c = ObjectsList->GetFocusedColumn();
        if (c && c->ItemIndex() == colLevel && ObjectsList->GetFocusedNode() && !ObjectsList->EditorMode())
            ObjectsList->setEditorMode(true);
    };
    ObjectsList->setOnFocusedColumnChanged(
        [editLevel](TcxCustomTreeList *g, TcxTreeListColumn *, TcxTreeListColumn *) { editLevel(g); });
    ObjectsList->setOnFocusedNodeChanged(
        [editLevel](TcxCustomTreeList *g, TcxTreeListNode *, TcxTreeListNode *) { editLevel(g); });
    SectionsList->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) {
        Guard(QStringLiteral("SectionsListFocusedNodeChanged"), [this] { LoadObjects(); });
    });
    // clicked comes from the user alone; setting the box from code would not reload the list.
    connect(cbActive, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("cbActiveClick"), [this] { LoadObjects(); }); });
    connect(edSearch, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("edSearchChange"), [this] { applySearch(); }); });
    connect(btnSave, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnSaveClick"), [this] { SaveAccess(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnPrint, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnPrintClick"), [this] { PrintClick(); }); });
    connect(btnFillType, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnFillTypeClick"), [this] { FillFromRoleTypeClick(); }); });
}

// Has to run before the form is shown, since the lists are read from the work table filled here.
// The role ids come as the objects attached to the strings, and both lists are filled in step, so
// index i means the same role in each.
void TxpRoleAccessForm::Prepare(const TStringList &RoleIds)
{
    m_roleIds.clear();
    m_roleIdTexts.clear();
    for (int i = 0; i < RoleIds.Count(); ++i) {
        m_roleIdTexts << RoleIds.Strings(i);
        m_roleIds << qint32(xp::objectToInt(RoleIds.Objects(i)));
    }
    // Kept as text because several queries place it inside IN (...).
    m_roleIdText = idText(m_roleIds);
    // The filter on active rights is offered for a single role only.
    cbActive->setEnabled(m_roleIds.size() == 1);
    dataModule().ExecuteSQL(fillWorkTableSql(m_roleIds, xpApp().ConsMode));
}

// Heads the form with the role name, shortened to fit, when one role is edited; otherwise with the
// number of roles, their names going to the tooltip. An empty list shows 0.
void TxpRoleAccessForm::FormShow()
{
    TxpForm::FormShow();
    QStringList names;
    // Without roles the query would contain an empty IN (), which is a syntax error.
    if (!m_roleIds.isEmpty()) {
        auto q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT name FROM permission_groups WHERE pmid IN (%1) ORDER BY name").arg(m_roleIdText));
        for (; !q->Eof(); q->Next())
            names << q->FieldByName(u"name")->AsString();
    }
    if (m_roleIds.size() == 1) {
        const QString name = names.value(0);
        // The room runs from the left edge of lblRoles to that of lblSearch. While the search
        // label is not visible there is nothing to measure against, and -1 leads to the cut by
        // number of characters.
        const int space = lblSearch->isVisible() ? lblSearch->x() - lblRoles->x() : -1;
        if (space <= 0) {
            lblRoles->setText(cutName(name, RoleAccessNameCut));
        } else {
            const QFontMetrics fm(lblRoles->font());
            QString shown = name;
            if (fm.horizontalAdvance(name) > space) {
                // Drops one character at a time until the rest with "..." fits; in a very narrow
                // form only the dots remain.
                int n = int(name.size());
                while (n > 0 && fm.horizontalAdvance(name.left(n) + QStringLiteral("...")) > space)
                    --n;
                shown = name.left(n) + QStringLiteral("...");
            }
            lblRoles->setText(shown);
        }
        lblRoles->setToolTip(QString());
    } else {
        lblRoles->setText(QString::number(m_roleIds.size()));
        lblRoles->setToolTip(names.join(u'\n'));
    }
    fillSections();
}

// Rows of xp_access_rasdel with parent 0 are the sections; LoadObjects later looks up the children
// of the focused one.
void TxpRoleAccessForm::fillSections()
{
    const xp::TWaitCursor busy;
    SectionsList->BeginUpdate();
    SectionsList->Clear();
    auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT xp_key, name FROM xp_access_rasdel WHERE parent = 0 ORDER BY name"));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = SectionsList->Add();
        n->setValue(0, q->FieldByName(u"name")->AsString());
        n->setValue(1, q->FieldByName(u"xp_key")->AsInteger());
    }
    SectionsList->EndUpdate();
    // The first row is focused already, so no change of focus loads it.
    if (TcxTreeListNode *first = SectionsList->GetFirstNode())
        SectionsList->SetFocusedNode(first);
    // Also right for an empty table: with no focused section LoadObjects just leaves the object
    // list cleared.
    LoadObjects();
}

// LoadObjects stores the kind in the row as an int, so the cast back restores the same value.
ObjectKind TxpRoleAccessForm::kindOf(TcxTreeListNode *Node)
{
    return ObjectKind(Node->getValue(colKind).toInt());
}

// Gives the level the edited roles have in common, or LevelMixed at the first difference. With
// role 3 at "Полный" and role 7 at "Чтение" the second pass finds the mismatch and returns at
// once. A null common means that no role has been read yet. It costs one query per role for each
// object.
QString TxpRoleAccessForm::ObjectLevel(ObjectKind Kind, qint32 Key)
{
    const bool org = xpApp().ConsMode;
    QString common;
    for (qint32 role : m_roleIds) {
        QVariant v;
        // A role without a row for the object counts as having no access, and so does a row whose
        // value is null.
        dataModule().GetValueFromSQLDef(
            v,
            QStringLiteral("SELECT Value FROM xp_Access_tmp WHERE role_id = %1 AND %2 LIMIT 1")
                .arg(QString::number(role), objectMatch(Kind, Key, org)),
            QString(LevelNone));
        const QString level = v.isNull() ? QString(LevelNone) : v.toString();
        if (common.isNull())
            common = level;
        else if (common != level)
            return QString(LevelMixed);
    }
    return common.isNull() ? QString(LevelNone) : common;
}

void TxpRoleAccessForm::LoadObjects()
{
    // CheckWorkTable comes last in the test because it queries the server and may close the form,
    // which is pointless once m_closing is set.
    if (m_closing || !CheckWorkTable())
        return;
    TcxTreeListNode *section = SectionsList->GetFocusedNode();
    const xp::TWaitCursor busy;
    ObjectsList->BeginUpdate();
    ObjectsList->Clear();
    m_loadedNames.clear();
    if (section) {
        const qint32 key = section->getValue(1).toInt();
        // The kind tells objectMatch and objectStatements what the key refers to, since reports,
        // school years and organisations have keys from tables of their own.
        ObjectKind kind = ObjectKind::General;
        QString sql;
        if (key == ReportsSection) {
            kind = ObjectKind::Report;
            // The coalesce calls keep reports with a null category or a null enabled in the list;
            // a bare comparison with null would drop them.
            sql = QStringLiteral("SELECT xp_rpt_id AS id, name FROM xp_report WHERE coalesce(category, '') <> 'Service' "
                                 "AND coalesce(enabled, 1) <> 0 ORDER BY name");
        } else if (key == SchoolYearsSection) {
            kind = ObjectKind::SchoolYear;
            sql = QStringLiteral("SELECT xp_key AS id, name FROM school_year ORDER BY name");
        } else if (key == OrganisationsSection && xpApp().ConsMode) {
            // Outside ConsMode this section falls through to the general query like any other.
            kind = ObjectKind::Organisation;
            // CR LF is replaced before the single LF; in the reverse order each CR would stay in
            // the name. ORDER BY 2 sorts by the name after this tidying.
            sql = QStringLiteral("SELECT idorganization AS id, "
                                 "trim(replace(replace(coalesce(orgname, ''), E'\\r\\n', ' '), E'\\n', ' ')) AS name "
                                 "FROM xp_organizations WHERE trim(coalesce(orgdbname, '')) <> '' ORDER BY 2");
        } else {
            sql = QStringLiteral("SELECT xp_key AS id, name FROM xp_access_rasdel WHERE parent = %1 ORDER BY name").arg(key);
        }
        auto q = dataModule().CreateDataSetFromSQL(sql);
        for (; !q->Eof(); q->Next()) {
            const qint32 id = q->FieldByName(u"id")->AsInteger();
            const QString level = ObjectLevel(kind, id);
            // The level has to be read first, so the filter saves rows in the list but no queries.
            if (cbActive->isChecked() && level == LevelNone)
                continue;
            TcxTreeListNode *n = ObjectsList->Add();
            const QString name = q->FieldByName(u"name")->AsString();
            n->setValue(colName, name);
            n->setValue(colLevel, level);
            n->setValue(colKey, id);
            n->setValue(colKind, int(kind));
            // Remembers the order of the query, to which applySearch returns when the search text
            // is emptied.
            m_loadedNames << name;
        }
    }
    ObjectsList->EndUpdate();
    // The fresh rows stand in query order, so a search text still in the box has to be applied
    // again.
    if (!edSearch->text().trimmed().isEmpty())
        applySearch();
}

void TxpRoleAccessForm::applySearch()
{
    const int count = ObjectsList->Root()->GetCount();
    // Fewer than two rows have no order to change.
    if (count < 2)
        return;
    // Rows are rebuilt in the new order; with an empty text that is the
    // loaded order.
    struct Row
    {
        QVariant values[4];
    };
    // The values are copied out first because Clear() below removes the nodes that hold them.
    QList<Row> rows;
    for (int i = 0; i < count; ++i) {
        TcxTreeListNode *n = ObjectsList->Root()->getItem(i);
        Row r;
        for (int c = 0; c < 4; ++c)
            r.values[c] = n->getValue(c);
        rows << r;
    }
    // Holds old row indexes in their new order. For the empty text each loaded name takes the
    // first row not used yet, so equal names keep separate rows: loaded A, B, A with rows now B,
    // A, A gives 1, 0, 2.
    QList<int> order;
    if (edSearch->text().trimmed().isEmpty()) {
        for (const QString &name : std::as_const(m_loadedNames))
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i].values[colName].toString() == name && !order.contains(i)) {
                    order << i;
                    break;
                }
    } else {
        QStringList names;
        for (const Row &r : std::as_const(rows))
            names << r.values[colName].toString();
        order = searchOrder(names, edSearch->text());
    }
    ObjectsList->BeginUpdate();
    ObjectsList->Clear();
    for (int i : std::as_const(order)) {
        TcxTreeListNode *n = ObjectsList->Add();
        for (int c = 0; c < 4; ++c)
            n->setValue(c, rows[i].values[c]);
    }
    ObjectsList->EndUpdate();
}

// Mixed can be kept but not newly picked: it is listed only while the row itself is mixed.
QStringList TxpRoleAccessForm::LevelItems(TcxTreeListNode *Node) const
{
    QStringList items{QString(LevelNone), QString(LevelRead), QString(LevelFull)};
    if (Node && Node->getValue(colLevel).toString() == LevelMixed)
        items << QString(LevelMixed);
    return items;
}

// A cheap query as a probe: any failure is taken for a lost connection. By the time false is
// returned lostConnection has already asked the form to close, so callers have to return without
// touching the data.
bool TxpRoleAccessForm::CheckWorkTable()
{
    try {
        QVariant v;
        dataModule().GetValueFromSQL(v, QStringLiteral("SELECT Count(*) AS F FROM xp_Access_tmp;"));
        return true;
    } catch (const std::exception &) {
        lostConnection();
        return false;
    }
}

void TxpRoleAccessForm::lostConnection()
{
    // A disabled btnSave and m_closing both keep done() from offering a save that could not work.
    // m_closing also stops LoadObjects from probing the server again, so it is set before
    // reject().
    btnSave->setEnabled(false);
    ShowWarning(QStringLiteral("Произошёл обрыв связи с сервером. Изменения не сохранены."));
    m_closing = true;
    reject();
}

// 60 statements go out as 25, 25 and 10, and an empty list sends nothing. They are joined by a
// blank only, so each statement has to bring its own semicolon.
void TxpRoleAccessForm::runBatches(const QStringList &Statements)
{
    QStringList batch;
    for (const QString &s : Statements) {
        batch << s;
        if (batch.size() == RoleAccessBatchSize) {
            dataModule().ExecuteSQL(batch.join(u' '));
            batch.clear();
        }
    }
    if (!batch.isEmpty())
        dataModule().ExecuteSQL(batch.join(u' '));
}

void TxpRoleAccessForm::enableSave()
{
    // In a read-only form the button stays off, and done() then has no reason to ask about
    // changes.
    if (!ReadOnly)
        btnSave->setEnabled(true);
}

void TxpRoleAccessForm::LevelChosen(TcxTreeListNode *Node, const QString &Level)
{
    if (!Node || !CheckWorkTable())
        return;
    // Picking the level the row already has writes nothing and does not mark the form as changed.
    if (Level == Node->getValue(colLevel).toString())
        return;
    QStringList statements;
    // LevelMixed describes a difference between roles and is no level to store, so it yields no
    // statements.
    if (Level != LevelMixed) {
        for (qint32 role : std::as_const(m_roleIds))
            statements << objectStatements(kindOf(Node), Node->getValue(colKey).toInt(), role, Level, xpApp().ConsMode);
    }
    // The work table is written before the row is updated; if a statement throws, the row goes on
    // showing the old level.
    runBatches(statements);
    Node->setValue(colLevel, Level);
    // Built after the row has its new level, because LevelItems reads it from there; a formerly
    // mixed row thus loses the mixed entry.
    TStringList items;
    for (const QString &s : LevelItems(Node))
        items.Add(s);
    ObjectsList->Columns()[colLevel]->Properties()->setItems(items);
    if (auto *list = qobject_cast<QComboBox *>(ObjectsList->Columns()[colLevel]->Editor()); list && Level != LevelMixed) {
        const int mixed = list->findText(LevelMixed);
        if (mixed >= 0) {
            // Removing an entry can move the selection of the combo box. The flag keeps that from
            // being handled as another choice.
            m_initingEditor = true;
            list->removeItem(mixed);
            m_initingEditor = false;
        }
    }
    enableSave();
}

// Keeps users from locking themselves out of this form. True means the level may be lowered: the
// row is another object, the user has none of the edited roles, or another role of the user still
// has full access. For a user with roles 3 and 5 while 3 is edited, it is role 5 that decides.
bool TxpRoleAccessForm::CheckOwnRightsKept(TcxTreeListNode *Node)
{
    if (Node->getValue(colName).toString() != QStringLiteral("Настройка прав доступов"))
        return true;
    const QString mid = QString::number(xpApp().GetUserInfo()->Mid);
    QVariant n;
    dataModule().GetValueFromSQL(
        n, QStringLiteral("SELECT Count(*) FROM permission2mid WHERE mid = %1 AND pmid IN (%2)").arg(mid, m_roleIdText));
    if (n.toInt() == 0)
        return true;
    // Asks xp_access, the stored rights, because it is after roles that are not among those being
    // edited.
    dataModule().GetValueFromSQL(
        n, QStringLiteral("SELECT Count(*) FROM xp_access a JOIN xp_access_rasdel r ON r.xp_key = a.rasdel "
                          "JOIN permission2mid p ON p.pmid = a.role WHERE r.name = 'Настройка прав доступов' "
                          "AND a.value = 'Полный' AND p.mid = %1 AND a.role NOT IN (%2)")
               .arg(mid, m_roleIdText));
    if (n.toInt() > 0)
        return true;
    ShowWarning(QStringLiteral("Нельзя запретить настройку прав доступов для своей роли."));
    return false;
}

void TxpRoleAccessForm::SetAllLevels(int Tag)
{
    if (!CheckWorkTable())
        return;
    // A Tag other than 2 or 1 means no access.
    const QString level = Tag == 2 ? QString(LevelFull) : Tag == 1 ? QString(LevelRead) : QString(LevelNone);
    QStringList statements;
    {
        const xp::TWaitCursor busy;
        // Works on the rows in the list, so objects left out by the cbActive filter keep their
        // levels. Rows already at the level are written again.
        for (int i = 0; i < ObjectsList->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = ObjectsList->Root()->getItem(i);
            // Raising to full access cannot lock anyone out and needs no check. A refused row is
            // skipped and the rest still get the new level.
            if (level != LevelFull && !CheckOwnRightsKept(n))
                continue;
            for (qint32 role : std::as_const(m_roleIds))
                statements << objectStatements(kindOf(n), n->getValue(colKey).toInt(), role, level, xpApp().ConsMode);
            n->setValue(colLevel, level);
        }
        if (!statements.isEmpty())
            runBatches(statements);
    }
    // Stays off when the list was empty or the check refused the only row.
    if (!statements.isEmpty())
        enableSave();
}

void TxpRoleAccessForm::SaveAccess()
{
    // Takes the focus away from a cell editor that may still be open before the save begins.
    btnSave->setFocus();
    if (!CheckWorkTable())
        return;
    // Both handlers report and rethrow, so a failure never reaches the lines after them: btnSave
    // stays enabled and m_saved is unchanged. Exception is caught first because it can give its
    // class name, for which the second handler puts a fixed word.
    try {
        TxpTransaction::RunBatch(dataModule(), saveStatements(m_roleIds, xpApp().ConsMode), TxpTransaction::Lower(),
                                 QStringLiteral(" "));
    } catch (const Exception &e) {
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"), {e.className(), e.message()}));
        throw;
    } catch (const std::exception &e) {
        ShowErrorReport(xp::format(QStringLiteral("Ошибка (%s): %s"),
                                   {QStringLiteral("Exception"), QString::fromUtf8(e.what())}));
        throw;
    }
    btnSave->setEnabled(false);
    // Never reset, so Saved() tells whether any save of this form has succeeded.
    m_saved = true;
    PrepareAccessQuery();
}

void TxpRoleAccessForm::PrintClick()
{
    TxpMemParamManager params;
    TxpMemParamManager texts;
    xp::ShowReportWithParam(ApplyVocabulary(QStringLiteral("Активные права доступов роли")), params, &texts);
}

void TxpRoleAccessForm::FillFromRoleTypeClick()
{
    QString key;
    if (!SelectValues(QStringLiteral("SELECT id, type_name AS \"Роль\" FROM role_type WHERE is_active "
                                     "ORDER BY sorting, type_name"),
                      QStringLiteral("role_type"), QStringLiteral("id"), this, QVariant(), key, QString(),
                      QStringLiteral("Типовые роли"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    // A text that is not a number, an empty one included, leaves ok false and ends the action
    // without a change.
    const qint32 type = key.trimmed().toInt(&ok);
    if (!ok || m_roleIds.isEmpty())
        return;
    // On success the levels in the rows are out of date, so the list is read again and the save is
    // offered.
    if (ShowRoleTypeAccesses(this, m_roleIds, type)) {
        enableSave();
        LoadObjects();
    }
}

// The question about unsaved edits is put here because accept() and reject() of a Qt dialog both
// end in done(), so each way out passes it. Returning without the base call keeps the form open.
void TxpRoleAccessForm::done(int r)
{
    if (!m_closing && btnSave->isEnabled()) {
        switch (WarningYesNoCancel(roleAccessCloseText())) {
        case mrYes:
            Guard(QStringLiteral("btnSaveClick"), [this] { SaveAccess(); });
            // Guard gives no result to test, so the button tells the outcome: still enabled means
            // the save failed, and the form stays open with its edits.
            if (btnSave->isEnabled())
                return;
            break;
        case mrNo:
            break;
        default:
            return;
        }
    }
    TxpForm::done(r);
}

// Shows the form modally and returns true if at least one save succeeded, even when later edits
// were dropped on closing. Prepare has to come between creating and showing.
bool ShowRoleAccess(const TStringList &RoleIds)
{
    auto form = std::make_unique<TxpRoleAccessForm>();
    form->Prepare(RoleIds);
    form->ShowModal();
    return form->Saved();
}
