/*
 * Edits one departments row together with the disciplines and groups linked to it. The two trees
 * are the working copy of the links: loading fills them from the database, the add and delete
 * buttons change only the trees, and saving compares their ids with the link tables. SaveData
 * writes the row, the disciplines and the groups in one transaction. The tree columns are found by
 * name once they are created, and the loading, adding and saving code all rely on those pointers.
 * A new row gets its key from NewRowDid before the trees are loaded.
 */
#include "xpDepartmentEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "RecordSaveRollback.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpUtilUnit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Only whole numbers survive: the list goes into the statements' text.
QString departmentEditIdList(const QString &Text)
{
    // For example, "12, x,,7" gives "12,7": the empty part is skipped, x fails to convert, and the
    // blank is trimmed. A text without numbers gives an empty string, which callers must test
    // before they write IN (...).
    QStringList ids;
    for (const QString &part : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids << QString::number(id);
    }
    return ids.join(u',');
}

// Shared by loading, picking and adding, so that a group looks the same in each. The inner join
// leaves out a group without a level; the left join keeps one without a year, with an empty
// "Курс". Callers add their own joins and conditions after it.
const QString &departmentEditGroupsFrom()
{
    static const QString text = QStringLiteral(
        " FROM groupname g JOIN education_levels lvl ON lvl.ideducationlevel = g.ideducationlevel"
        " LEFT JOIN educationyears y ON y.eyid = g.year");
    return text;
}

// The aliases are the field names that the cells of the group tree ask for, so a renamed alias
// must be changed there too.
const QString &departmentEditGroupColumns()
{
    static const QString text = QStringLiteral(
        "SELECT g.gid AS ID, g.Name AS \"Группа\", lvl.title AS \"Уровень\", y.name::varchar(10) AS \"Курс\"");
    return text;
}

const QString &departmentEditCourseColumns()
{
    static const QString text =
        QStringLiteral("SELECT c.cid AS ID, c.Title AS \"Дисциплина\", c.course_index AS \"Индекс\"");
    return text;
}

// Pairs a tree column with the query column that fills it. The name may be Russian, so it is read
// as UTF-8.
struct DepartmentEditCell
{
    TcxTreeListColumn *Column;
    const char *Field;
};

// One node per row of the query, the cells by the query's column names.
void departmentEditAddRows(TcxTreeList *Tree, const QString &SQL, std::initializer_list<DepartmentEditCell> Cells)
{
    // Rows are added to what the tree already holds: the loading methods clear it first, the add
    // buttons do not.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = Tree->Add();
        for (const DepartmentEditCell &c : Cells) {
            TField *f = q->FieldByName(QString::fromUtf8(c.Field));
            // A null becomes an empty value, which IdList skips when it sits in the ID column.
            node->setValue(c.Column->ItemIndex(), f->IsNull() ? QVariant() : f->AsVariant());
        }
    }
}

} // namespace

// FinishCreate follows buildUi because the table, the pages and the tree columns have to exist by
// then.
TxpDepartmentEditForm::TxpDepartmentEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpDepartmentEditForm::~TxpDepartmentEditForm() = default;

void TxpDepartmentEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpDepartmentEditForm"));
    Table->SetTableName(QStringLiteral("departments"));
    Table->KeyField = QStringLiteral("did");
    resize(640, 480);

    PageControl = xp::addFormPageControl(this);
    tsMain = xp::addFormPage(PageControl, QStringLiteral("tsMain"), QStringLiteral("Главная"));
    tsCourses = xp::addFormPage(PageControl, QStringLiteral("tsCourses"), QStringLiteral("Дисциплины"));
    tsGroups = xp::addFormPage(PageControl, QStringLiteral("tsGroups"), QStringLiteral("Группы"));

    // Made here but opened in FormShow. The ORDER BY 2 sorts by the full name.
    m_people = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT mid, xp_f_get_mid_fio(mid,0)::varchar(254) as fullname FROM people "
                             "ORDER BY 2"));
    xp::TRefBookEditors e(this, tsMain);
    NameEdit = e.Text(QStringLiteral("NameEdit"), QStringLiteral("Должность"), QStringLiteral("name"));
    // The title and the person are shown but not edited here; the description is the editor on
    // this page that the user can change.
    NameEdit->SetReadOnly(true);
    edtTeacher = e.Lookup(QStringLiteral("edtTeacher"), QStringLiteral("Сотрудник"), QStringLiteral("mid"), *m_people,
                          QStringLiteral("mid"), QStringLiteral("fullname"));
    edtTeacher->setEnabled(false);
    TextEdit = e.Memo(QStringLiteral("TextEdit"), QStringLiteral("Описание"), QStringLiteral("info"), 0);

    CourseTree = buildLinkPage(tsCourses, QStringLiteral("CourseTree"), AddCourseButton,
                               QStringLiteral("AddCourseButton"), DeleteCourseButton,
                               QStringLiteral("DeleteCourseButton"));
    // A null tree stands for GroupsTree, which is built only after this table is filled.
    // CourseTree exists already and can be named directly.
    const struct
    {
        TcxTreeList *Tree;
        const char *Name;
        const char *Caption;
        const char *Type;
        bool Visible;
    } columns[] = {
        {CourseTree, "CourseIDColumn", "ID", "Integer", false},
        {CourseTree, "CourseIndexColumn", "Индекс", "String", true},
        {CourseTree, "CourseTitleColumn", "Дисциплина", "String", true},
        {nullptr, "GroupIDColumn", "ID", "Integer", false},
        {nullptr, "GroupNameColumn", "Группа", "String", true},
        {nullptr, "GroupYearColumn", "Курс", "String", true},
        {nullptr, "GroupLevelColumn", "Тип", "String", true},
    };
    GroupsTree = buildLinkPage(tsGroups, QStringLiteral("GroupsTree"), AddGroupButton, QStringLiteral("AddGroupButton"),
                               DeleteGroupButton, QStringLiteral("DeleteGroupButton"));
    for (const auto &c : columns) {
        TcxTreeList *tree = c.Tree ? c.Tree : GroupsTree;
        TcxTreeListColumn *col = tree->CreateColumn();
        // The name is the key by which the loaded handlers find the column, so both places must
        // use the same spelling. The ID columns are hidden but still carry the keys for saving.
        col->setName(QString::fromLatin1(c.Name));
        col->Caption()->setText(QString::fromUtf8(c.Caption));
        col->DataBinding()->setValueType(QString::fromLatin1(c.Type));
        col->setWidth(c.Visible ? 200 : 60);
        col->setVisible(c.Visible);
    }
    CourseTree->setOnLoaded([this](QObject *) { CourseTreeLoaded(); });
    GroupsTree->setOnLoaded([this](QObject *) { GroupsTreeLoaded(); });
    // loaded() is called by hand and only now, since the handlers look the columns up by name and
    // would find none before the loop above.
    CourseTree->loaded();
    GroupsTree->loaded();

    // Joins each button to its method through Guard, with the handler's name as the label. The
    // inner lambdas copy label and handler, because the parameters of bind are gone when a click
    // comes.
    const auto bind = [this](TAdvGlowButton *b, const char *label, void (TxpDepartmentEditForm::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    bind(AddCourseButton, "AddCourseButtonClick", &TxpDepartmentEditForm::AddCourseButtonClick);
    bind(DeleteCourseButton, "DeleteCourseButtonClick", &TxpDepartmentEditForm::DeleteCourseButtonClick);
    bind(AddGroupButton, "AddGroupButtonClick", &TxpDepartmentEditForm::AddGroupButtonClick);
    bind(DeleteGroupButton, "DeleteGroupButtonClick", &TxpDepartmentEditForm::DeleteGroupButtonClick);
}

// Builds the common layout of a link page, with the buttons above and the tree filling the rest.
// The tree is returned and the two buttons come back through the reference parameters, so those
// members are set only after the call.
TcxTreeList *TxpDepartmentEditForm::buildLinkPage(QWidget *Page, const QString &TreeName, TAdvGlowButton *&AddButton,
                                                  const QString &AddName, TAdvGlowButton *&DeleteButton,
                                                  const QString &DeleteName)
{
    auto *column = new QVBoxLayout(Page);
    auto *buttons = new QHBoxLayout();
    AddButton = new TAdvGlowButton(Page);
    AddButton->setObjectName(AddName);
    AddButton->setText(QStringLiteral("Добавить"));
    // Qt lets Enter press an auto-default button in a dialog; with this off, Enter in another
    // control does not open the picker. The delete button is treated alike.
    AddButton->setAutoDefault(false);
    DeleteButton = new TAdvGlowButton(Page);
    DeleteButton->setObjectName(DeleteName);
    DeleteButton->setText(QStringLiteral("Удалить"));
    DeleteButton->setAutoDefault(false);
    buttons->addWidget(AddButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto *tree = new TcxTreeList(Page);
    tree->setObjectName(TreeName);
    tree->setOptionsData({});
    column->addWidget(tree, 1);
    return tree;
}

// Every later use of the course columns goes through these pointers, so this has to run before the
// first LoadCourses.
void TxpDepartmentEditForm::CourseTreeLoaded()
{
    CourseIDColumn = CourseTree->ColumnByName(QStringLiteral("CourseIDColumn"));
    CourseIndexColumn = CourseTree->ColumnByName(QStringLiteral("CourseIndexColumn"));
    CourseTitleColumn = CourseTree->ColumnByName(QStringLiteral("CourseTitleColumn"));
}

void TxpDepartmentEditForm::GroupsTreeLoaded()
{
    GroupIDColumn = GroupsTree->ColumnByName(QStringLiteral("GroupIDColumn"));
    GroupNameColumn = GroupsTree->ColumnByName(QStringLiteral("GroupNameColumn"));
    GroupYearColumn = GroupsTree->ColumnByName(QStringLiteral("GroupYearColumn"));
    GroupLevelColumn = GroupsTree->ColumnByName(QStringLiteral("GroupLevelColumn"));
}

qint32 TxpDepartmentEditForm::recordId() const
{
    return xp::recordKey(this);
}

void TxpDepartmentEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    PageControl->setCurrentWidget(tsMain);
}

void TxpDepartmentEditForm::FormShow()
{
    TxpEditForm::FormShow();
    m_people->Open();
}

// The base class goes first, so that whatever it decides for the person editor is overridden here.
void TxpDepartmentEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // The person of a position is assigned in the unit's staff, not here.
    edtTeacher->setEnabled(false);
}

// --- loading

void TxpDepartmentEditForm::LoadData()
{
    // The row comes first: both link queries are built with its key from recordId().
    TxpEditForm::LoadData();
    LoadGroups();
    LoadCourses();
}

void TxpDepartmentEditForm::LoadGroups()
{
    GroupsTree->Clear();
    // Cells are matched by alias, not by position, so the order of the query's columns does not
    // matter. The filter on cid and YearGraduation is the same as in the picker and in the add
    // query.
    departmentEditAddRows(
        GroupsTree,
        departmentEditGroupColumns() + departmentEditGroupsFrom()
            + QStringLiteral(" JOIN departments_groups link ON link.gid = g.gid AND link.did = %1"
                             " WHERE g.cid = -1 and g.YearGraduation <= 0 ORDER BY g.year, g.liter")
                  .arg(recordId()),
        {{GroupIDColumn, "ID"}, {GroupNameColumn, "Группа"}, {GroupYearColumn, "Курс"}, {GroupLevelColumn, "Уровень"}});
    GroupsTree->UpdateView();
}

void TxpDepartmentEditForm::LoadCourses()
{
    CourseTree->Clear();
    departmentEditAddRows(CourseTree,
                          departmentEditCourseColumns()
                              + QStringLiteral(" FROM courses c JOIN departments_courses link ON link.cid = c.cid AND "
                                               "link.did = %1 ORDER BY c.Title")
                                    .arg(recordId()),
                          {{CourseIDColumn, "ID"}, {CourseTitleColumn, "Дисциплина"}, {CourseIndexColumn, "Индекс"}});
    CourseTree->UpdateView();
}

qint32 TxpDepartmentEditForm::NewRowDid(qint32 Owner)
{
    // The key carries no default: a new row is coded as a position row of
    // its parent's class. Its id comes from the top half of the id bits
    // downwards, so it never takes the key of a staff row that a rebuild of
    // the tree codes from below.
    const qint32 classBits = qint32(quint32(Owner) & 0xF0000000u);
    QVariant did;
    // Takes the lowest low part in use within the class and goes one below it. With owner
    // 268435461 the class is 268435456 and the prefix 402653184: the first row gets 402653184 +
    // 134217727 = 536870911, the next 536870910. Only low parts above 67108863 are looked at, so
    // rows coded from below do not affect the minimum.
    dataModule().GetValueFromSQL(
        did, xp::format(QStringLiteral("SELECT (%0:d | 134217728) + coalesce(min(did & 134217727) - 1, 134217727) "
                                       "FROM departments WHERE did & -134217728 = (%0:d | 134217728) "
                                       "AND did & 134217727 > 67108863"),
                        {qint64(classBits)}));
    // An empty answer becomes 0, whose low part is 0, so it ends in the exception below as well.
    const qint64 value = xp::varIsEmptyOrNull(did) ? 0 : xp::varToInt64(did);
    // Once 67108864 is taken, the next low part would be 67108863, which belongs to the lower
    // half. The new row is refused rather than given a key from there.
    if ((value & 134217727) <= 67108863)
        throw Exception(QStringLiteral("Нет свободного кода для новой записи структуры"));
    return qint32(value);
}

void TxpDepartmentEditForm::NewData()
{
    TxpEditForm::NewData();
    // These fields start as 0, not null; SaveCourses reads a mid of 0 as no person.
    for (const char *f : {"role", "mid", "pid", "not_in"})
        xp::setRowField(this, f, QVariant(qint32(0)));
    // The parent comes from the form's parameter and decides both the class of the new key and the
    // order number.
    const qint32 owner = getParam(QStringLiteral("owner_did"));
    xp::setRowField(this, "owner_did", QVariant(owner));
    xp::setRowField(this, "did", QVariant(NewRowDid(owner)));
    // The new row goes last among its siblings: with a highest SortOrder of 4 it gets 5, and the
    // first child of a parent gets 0.
    QVariant order;
    dataModule().GetValueFromSQL(order, QStringLiteral("SELECT ifnull(Max(SortOrder)+1, 0) AS SortOrder FROM "
                                                       "departments WHERE owner_did = ")
                                            + QString::number(owner));
    xp::setRowField(this, "SortOrder", xp::varIsEmptyOrNull(order) ? QVariant(qint32(0))
                                                                   : QVariant(qint32(xp::varToInt64(order))));
    // Loaded after the key is set, which also clears what the trees showed for an earlier record.
    LoadGroups();
    LoadCourses();
}

// --- the link pages

QString TxpDepartmentEditForm::IdList(TcxTreeList *Tree, TcxTreeListColumn *IdColumn)
{
    // Collects the ids of the nodes directly under the root, which is where departmentEditAddRows
    // puts them. Rows with 3 and 8 give "3,8"; an empty tree gives an empty string, and the
    // callers handle that case apart.
    QStringList ids;
    TcxTreeListNode *root = Tree->Root();
    for (int i = 0; i < root->GetCount(); ++i) {
        const QVariant v = root->getItem(i)->getValue(IdColumn->ItemIndex());
        if (!xp::varIsEmptyOrNull(v))
            ids << QString::number(xp::varToInt64(v));
    }
    return ids.join(u',');
}

// Offers the disciplines not yet in the tree: "3,8" adds "AND c.cid NOT IN (3,8)". With nothing
// listed the condition is left out, because an empty NOT IN () is not valid SQL; WHERE 1=1 lets
// the optional part start with AND.
QString TxpDepartmentEditForm::CoursePickerSQL(const QString &Listed)
{
    const QString listed = departmentEditIdList(Listed);
    return QStringLiteral("SELECT c.cid, c.course_index AS \"Индекс\", c.title AS \"Дисциплина\" FROM courses c "
                          "WHERE 1=1")
           + (listed.isEmpty() ? QString() : QStringLiteral(" AND c.cid NOT IN (") + listed + u')')
           + QStringLiteral(" ORDER BY 2,3");
}

// Works like CoursePickerSQL, but keeps the group filter that LoadGroups uses, so a group that can
// be picked also shows up after reloading.
QString TxpDepartmentEditForm::GroupPickerSQL(const QString &Listed)
{
    const QString listed = departmentEditIdList(Listed);
    return QStringLiteral("SELECT g.gid, g.Name AS \"Группа\", y.name::varchar(10) AS \"Курс\", lvl.title AS "
                          "\"Уровень\"")
           + departmentEditGroupsFrom() + QStringLiteral(" WHERE g.cid = -1 and g.YearGraduation <= 0")
           + (listed.isEmpty() ? QString() : QStringLiteral(" AND g.gid NOT IN (") + listed + u')')
           + QStringLiteral(" ORDER BY 2");
}

void TxpDepartmentEditForm::AddCourseButtonClick()
{
    // The picker leaves out what the tree holds now, including rows added but not saved yet, so a
    // discipline cannot be added twice. The link itself is written only by SaveCourses.
    QString chosen;
    if (!SelectValues(CoursePickerSQL(IdList(CourseTree, CourseIDColumn)), QStringLiteral("courses"),
                      QStringLiteral("cid"), this, QVariant(), chosen, QString(), QString(), false, true, 0, QString(),
                      QString(), QString(), false, false))
        return;
    // The answer goes into the statement's text, so it is reduced to whole numbers. An empty
    // result has to stop here, as IN() would be an invalid statement.
    chosen = departmentEditIdList(chosen);
    if (chosen.isEmpty())
        return;
    departmentEditAddRows(CourseTree,
                          QStringLiteral("SELECT c.cid AS ID, c.course_index AS \"Индекс\", c.title AS "
                                         "\"Дисциплина\" FROM courses c WHERE c.cid IN(")
                              + chosen + QStringLiteral(") ORDER BY 2,3"),
                          {{CourseIDColumn, "ID"}, {CourseIndexColumn, "Индекс"}, {CourseTitleColumn, "Дисциплина"}});
    CourseTree->UpdateView();
    MarkModified();
}

void TxpDepartmentEditForm::AddGroupButtonClick()
{
    QString chosen;
    if (!SelectValues(GroupPickerSQL(IdList(GroupsTree, GroupIDColumn)), QStringLiteral("groupname"),
                      QStringLiteral("gid"), this, QVariant(), chosen, QString(), QString(), false, true, 0, QString(),
                      QString(), QString(), false, false))
        return;
    // Reduced to whole numbers for the same reason as the disciplines, and an empty choice leaves
    // the tree and the change mark untouched.
    chosen = departmentEditIdList(chosen);
    if (chosen.isEmpty())
        return;
    departmentEditAddRows(GroupsTree,
                          departmentEditGroupColumns() + departmentEditGroupsFrom()
                              + QStringLiteral(" WHERE g.cid = -1 and g.YearGraduation <= 0 AND g.gid IN (") + chosen
                              + QStringLiteral(") ORDER BY 2"),
                          {{GroupIDColumn, "ID"},
                           {GroupNameColumn, "Группа"},
                           {GroupYearColumn, "Курс"},
                           {GroupLevelColumn, "Уровень"}});
    GroupsTree->UpdateView();
    MarkModified();
}

// Takes the focused discipline out of the tree only. Its link row stays in the database until
// SaveCourses finds the id missing from the list.
void TxpDepartmentEditForm::DeleteCourseButtonClick()
{
    if (CourseTree->GetRowsCount() == 0)
        return;
    TcxTreeListNode *node = CourseTree->GetFocusedNode();
    if (!node)
        return;
    node->Delete();
    CourseTree->UpdateView();
    MarkModified();
}

void TxpDepartmentEditForm::DeleteGroupButtonClick()
{
    TcxTreeListNode *node = GroupsTree->GetFocusedNode();
    // Without a focused row there is nothing to remove, and the record is not marked as changed.
    if (!node)
        return;
    node->Delete();
    GroupsTree->UpdateView();
    MarkModified();
}

// --- checks and saving

bool TxpDepartmentEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // A read-only record cannot be corrected here, so the title is not demanded of it.
    if (Table->ReadOnly)
        return true;
    if (xp::isBlank(NameEdit->text(), true)) {
        // The editor sits on the first page, which has to be in front for the user to see what was
        // refused.
        PageControl->setCurrentWidget(tsMain);
        return xp::refuseCheck(NameEdit, QStringLiteral("Укажите название."));
    }
    return true;
}

void TxpDepartmentEditForm::SaveData()
{
    const bool readOnly = Table->ReadOnly;
    // The field is emptied on each save of an editable record, before the base class writes the
    // row.
    if (!readOnly)
        xp::setRowField(this, "unchecked", QVariant());
    Accepted = true;
    // A read-only record goes through the base class alone; its link tables are not touched.
    if (readOnly) {
        TxpEditForm::SaveData();
        return;
    }
    // The department and its disciplines and groups stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The row is saved before its links, so that the links of a new department refer to a row
        // that already exists.
        TxpEditForm::SaveData();
        SaveCourses();
        SaveGroups();
    });
}

// Brings the link table in line with the tree by difference. With 3 and 5 stored and 5 and 8 in
// the tree, the delete removes 3, the insert adds 8, and the row of 5 stays as it is.
void TxpDepartmentEditForm::SaveCourses()
{
    const QString L = IdList(CourseTree, CourseIDColumn);
    const QString D = QString::number(recordId());
    // A new row starts with mid 0: that is no person, and the teachers rows
    // of mid 0 are nobody's to rewrite.
    TField *midField = xp::rowField(this, QStringLiteral("mid"));
    const qint64 mid = midField && !midField->IsNull() ? xp::varToInt64(midField->AsVariant()) : 0;
    const bool hasPerson = mid > 0;
    const QString M = QString::number(mid);
    QStringList batch;
    if (!L.isEmpty()) {
        batch << QStringLiteral("delete from departments_courses  where did = ") + D
                     + QStringLiteral(" AND cid not in (") + L + u')';
        batch << QStringLiteral("insert into departments_courses (did,cid)  select ") + D
                     + QStringLiteral(", c.cid  from courses c  where c.cid IN (") + L
                     + QStringLiteral(")   and c.cid NOT IN (SELECT cid FROM departments_courses WHERE did = ") + D
                     + u')';
        // The same difference is applied to the person's rows in teachers, so their disciplines
        // follow this list. Rows whose cid is not positive are left alone by each of these
        // statements.
        if (hasPerson) {
            batch << QStringLiteral("delete from teachers  where mid = ") + M
                         + QStringLiteral(" AND cid>0 AND cid not in (") + L + u')';
            batch << QStringLiteral("insert into teachers (mid,cid)  select ") + M
                         + QStringLiteral(", c.cid  from courses c  where c.cid IN (") + L
                         + QStringLiteral(")   and c.cid NOT IN (SELECT cid FROM teachers WHERE cid>0 AND mid = ") + M
                         + u')';
        }
    } else {
        // An empty tree means that no links remain. It needs its own statement, since NOT IN ()
        // with an empty list is not valid SQL.
        batch << QStringLiteral("delete from departments_courses  where did = ") + D;
        if (hasPerson)
            batch << QStringLiteral("delete from teachers  where cid>0 AND mid = ") + M;
    }
    TxpTransaction::RunBatch(dataModule(), batch);
}

// Applies the same difference to the groups: links missing from the tree go, new ones are
// inserted, and the rest keep their rows. Groups have no counterpart in teachers, so the person
// plays no part here.
void TxpDepartmentEditForm::SaveGroups()
{
    const QString G = IdList(GroupsTree, GroupIDColumn);
    const QString D = QString::number(recordId());
    QStringList batch;
    if (!G.isEmpty()) {
        batch << QStringLiteral("delete from departments_groups  where did = ") + D
                     + QStringLiteral(" AND gid not in (") + G + u')';
        // Selecting from groupname means that an id whose group no longer exists adds no link, and
        // the inner NOT IN keeps a stored link from being inserted twice.
        batch << QStringLiteral("insert into departments_groups (did,gid)  select ") + D
                     + QStringLiteral(", g.gid  from groupname g  where g.gid IN (") + G
                     + QStringLiteral(")   and g.gid NOT IN (SELECT gid FROM departments_groups WHERE did = ") + D
                     + u')';
    } else {
        batch << QStringLiteral("delete from departments_groups  where did = ") + D;
    }
    TxpTransaction::RunBatch(dataModule(), batch);
}
