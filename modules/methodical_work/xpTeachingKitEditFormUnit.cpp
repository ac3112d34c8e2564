/*
 * Edits one teaching kit together with the list of its materials. The kit's own fields are bound
 * to its teaching_kits row, while the materials are copied into a grid that has no link to the
 * database. Adding, deleting and editing materials therefore touch just the grid and mark the form
 * as changed. On saving, ValidateData checks fields and rows, the base form posts the kit, and
 * StuffStatements turns the grid into SQL that brings teaching_kit_stuff into line with it. A
 * row's hidden id tells stored materials from new ones, which carry 0.
 */
#include "xpTeachingKitEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"
#include "science/AssocMemberGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Lists teachers whose personal file has the status "Работает"; GROUP BY leaves one row for a
// teacher with several such files. A kit may still refer to a teacher who is no longer in this
// list.
const char *const teachingKitTeachersSql =
    "SELECT T.mid, xp_f_get_mid_fio(T.mid, 0)::varchar(254) AS FIO \r\n"
    "FROM teachers T \r\n"
    "JOIN xp_personal_file PF ON PF.mid = T.mid \r\n"
    "WHERE PF.WorkStatus = 'Работает' \r\n"
    "GROUP BY T.mid \r\n"
    "ORDER BY FIO";
// The cast keeps the column name "name", by which the discipline lookup finds its text.
const char *const teachingKitDisciplinesSql = "SELECT id, \"name\"::varchar(254) FROM meta_course ORDER BY \"name\"";

} // namespace

// The table name, key field and widgets must be in place before FinishCreate lets the base form
// complete its creation.
TxpTeachingKitEditForm::TxpTeachingKitEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpTeachingKitEditForm"));
    UnitName = QStringLiteral("xpTeachingKitEditFormUnit");
    setWindowTitle(QStringLiteral("Дополнительные образовательные ресурсы"));
    Table->SetTableName(QStringLiteral("teaching_kits"));
    Table->KeyField = QStringLiteral("tkid");
    buildUi();
    FinishCreate();
}

TxpTeachingKitEditForm::~TxpTeachingKitEditForm() = default;

void TxpTeachingKitEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(720, 520);
    // The two queries get their sources here because the lookups below need them; FormCreate gives
    // them their SQL and opens them.
    TDataSource *teachers = ReadOnlySource(this, qryTeachers), *disciplines = ReadOnlySource(this, qryDisciplines);

    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(8, 8, 8, 4);
    auto *top = new QGridLayout;
    top->setColumnStretch(1, 1);
    root->addLayout(top);
    int row = 0;
    edtKitName = DBText(ClientPanel, DataSource, "edtKitName", "KitName", 100);
    AddRow(top, row, ClientPanel, QStringLiteral("Название"), edtKitName);
    edtTeacher = DBLookup(ClientPanel, DataSource, "edtTeacher", "mid", teachers, QStringLiteral("mid"), QStringLiteral("FIO"));
    AddRow(top, row, ClientPanel, QStringLiteral("Преподаватель"), edtTeacher);
    edtDiscipline = DBLookup(ClientPanel, DataSource, "edtDiscipline", "lid", disciplines, QStringLiteral("id"), QStringLiteral("name"));
    AddRow(top, row, ClientPanel, QStringLiteral("Дисциплина"), edtDiscipline);
    edtStartDate = DBDate(ClientPanel, DataSource, "edtStartDate", "start_date");
    edtEndDate = DBDate(ClientPanel, DataSource, "edtEndDate", "end_date");
    // The period is kept as the kit was given it.
    edtStartDate->setEnabled(false);
    edtEndDate->setEnabled(false);
    auto *period = new QHBoxLayout;
    period->addWidget(edtStartDate);
    auto *till = Label(ClientPanel, "lblEndDate", QStringLiteral("по"));
    till->setBuddy(edtEndDate);
    period->addWidget(till);
    period->addWidget(edtEndDate);
    period->addStretch(1);
    auto *since = Label(ClientPanel, "lblStartDate", QStringLiteral("Период с"));
    since->setBuddy(edtStartDate);
    // The period line holds two editors and is placed without AddRow, so the row counter is
    // advanced by hand.
    top->addWidget(since, row, 0);
    top->addLayout(period, row, 1);
    ++row;

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    btnAdd = RowButton(ClientPanel, buttons, "btnAdd", QStringLiteral("Добавить"));
    btnDelete = RowButton(ClientPanel, buttons, "btnDelete", QStringLiteral("Удалить"));
    buttons->addStretch(1);
    Grid = new TxpTreeList(ClientPanel);
    Grid->setObjectName(QStringLiteral("Grid"));
    root->addWidget(Grid, 1);
    // Holds tksid, the key by which a material is updated on saving. The editing handler refuses
    // this column, so the user cannot change it.
    xp::addTreeListColumn(Grid, "IdColumn", QString(), "Integer", 40, false);
    xp::addTreeListColumn(Grid, "StuffNameColumn", QStringLiteral("Материал"), "String", 400)
        ->setOptions({TcxTreeDataOption::tlEditing});
    xp::addTreeListColumn(Grid, "AuthorColumn", QStringLiteral("Автор"), "String", 220)
        ->setOptions({TcxTreeDataOption::tlEditing});
    Grid->setOptionsData({TcxTreeDataOption::tlEditing});
    Grid->setOptionsSelection({TcxTreeSelectionOption::MultiSelect});
    Grid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        Allow = !ReadOnly && Column != IdColumn && Grid->GetFocusedNode() != nullptr;
    });
    // Grid cells belong to no dataset field, so the form learns of an edit through this call.
    Grid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *) { MarkChanged(); });
    Grid->loaded();
    // Must follow the creation of the columns, as it looks them up by name.
    GridLoaded();

    connect(btnAdd, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnAddClick"), [this] { btnAddClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteClick"), [this] { btnDeleteClick(); }); });
}

// The column pointers are used wherever grid values are read or written, so this has to run before
// any rows are loaded or added.
void TxpTeachingKitEditForm::GridLoaded()
{
    IdColumn = Grid->ColumnByName(QStringLiteral("IdColumn"));
    StuffNameColumn = Grid->ColumnByName(QStringLiteral("StuffNameColumn"));
    AuthorColumn = Grid->ColumnByName(QStringLiteral("AuthorColumn"));
}

void TxpTeachingKitEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    const auto openList = [](TqdmQuery &Q, const char *Sql) {
        Q.SetConnection(dataModule().qdmConnection());
        Q.SetSQL(QString::fromUtf8(Sql));
        Q.Open();
    };
    openList(*qryTeachers, teachingKitTeachersSql);
    openList(*qryDisciplines, teachingKitDisciplinesSql);
}

// The base loads the kit row first, then the grid is emptied and filled again, so a repeated load
// does not double the materials. The quoted names are needed because PostgreSQL folds unquoted
// ones to lower case. BeginUpdate and EndUpdate bracket the filling so that the grid is updated
// once for the whole set.
void TxpTeachingKitEditForm::LoadData()
{
    TxpEditForm::LoadData();
    Grid->BeginUpdate();
    Grid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT \"tksid\", \"StuffName\", \"Author\"\r\nFROM teaching_kit_stuff\r\nWHERE \"tkid\" = ")
        + QString::number(xp::varToInt64(ID)) + QStringLiteral("\r\nORDER BY \"StuffName\";"));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        n->setValue(IdColumn->ItemIndex(), q->FieldByName(u"tksid")->AsInteger());
        n->setValue(StuffNameColumn->ItemIndex(), q->FieldByName(u"StuffName")->AsString());
        n->setValue(AuthorColumn->ItemIndex(), q->FieldByName(u"Author")->AsString());
    }
    Grid->EndUpdate();
    Grid->UpdateView();
}

void TxpTeachingKitEditForm::btnAddClick()
{
    TcxTreeListNode *n = Grid->Add();
    // The id 0 makes StuffStatements insert the row instead of updating it. The material and
    // author start empty and must be filled in before ValidateData lets the form save.
    n->setValue(IdColumn->ItemIndex(), 0);
    Grid->SetFocusedNode(n);
    MarkChanged();
    Grid->UpdateView();
}

// Works on the selected rows, or on the focused one when none is selected. The rows leave just the
// grid; their records are deleted on saving, when their ids are missing from the list of kept
// ones, so closing without saving keeps them.
void TxpTeachingKitEditForm::btnDeleteClick()
{
    if (!Grid->GetFocusedNode()
        || !program_messages::ConfirmYesNo(QStringLiteral("Вы уверены, что хотите удалить выбранные записи?")))
        return;
    QList<TcxTreeListNode *> selected = xp::science::SelectedRows(Grid);
    if (selected.isEmpty())
        selected << Grid->GetFocusedNode();
    xp::science::DeleteRows(Grid, selected);
    MarkChanged();
}

// Stops at the first problem, so the user gets one message with the focus on the control to
// correct. The lambda returns false in every case, which lets each check return its result
// directly.
bool TxpTeachingKitEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const auto fail = [](QWidget *Control, const QString &Text) {
        Control->setFocus();
        program_messages::Warning(Text);
        return false;
    };
    if (Table->FieldByName(QStringLiteral("KitName"))->AsString().trimmed().isEmpty())
        return fail(edtKitName, QStringLiteral("Укажите название."));
    if (Table->FieldByName(QStringLiteral("mid"))->IsNull())
        return fail(edtTeacher, QStringLiteral("Укажите преподавателя."));
    if (Table->FieldByName(QStringLiteral("lid"))->IsNull())
        return fail(edtDiscipline, QStringLiteral("Укажите дисциплину."));
    // The check needs both dates and ignores the time of day: a period from 10 March 15:00 to 10
    // March 09:00 passes, one ending on 9 March fails.
    TField *start = Table->FieldByName(QStringLiteral("start_date"));
    TField *end = Table->FieldByName(QStringLiteral("end_date"));
    // Equal dates make a one-day period.
    if (!start->IsNull() && !end->IsNull() && end->AsDateTime().date() < start->AsDateTime().date())
        return fail(edtEndDate, QStringLiteral("Начальная дата должна быть меньше конечной."));
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = Grid->Root()->getItem(i);
        const bool noStuff = n->getValue(StuffNameColumn->ItemIndex()).toString().trimmed().isEmpty();
        // When both cells of a row are empty, the material is asked for first. Spaces alone count
        // as empty.
        if (noStuff || n->getValue(AuthorColumn->ItemIndex()).toString().trimmed().isEmpty()) {
            Grid->SetFocusedNode(n);
            return fail(Grid, noStuff ? QStringLiteral("Укажите материал.") : QStringLiteral("Укажите автора."));
        }
    }
    return true;
}

// Describes the grid as a script for one kit. For kit 7 with rows 3, 5 and a new one it gives:
// delete the kit's materials except 3 and 5, update 3, update 5, insert the new one.
QStringList TxpTeachingKitEditForm::StuffStatements(qint64 Kit) const
{
    const QString kit = QString::number(Kit);
    QStringList ids, script;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = Grid->Root()->getItem(i);
        const qint64 id = xp::varToInt64(n->getValue(IdColumn->ItemIndex()));
        // The result is put into the statements without added quotes, so SqlStringLiteral has to
        // supply both the quotes and the escaping.
        const QString stuff = SqlStringLiteral(n->getValue(StuffNameColumn->ItemIndex()).toString());
        const QString author = SqlStringLiteral(n->getValue(AuthorColumn->ItemIndex()).toString());
        if (id > 0) {
            script << QStringLiteral("UPDATE teaching_kit_stuff\r\nSET \"StuffName\" = ") + stuff + QStringLiteral(", \"Author\" = ")
                          + author + QStringLiteral("\r\nWHERE tksid = ") + QString::number(id) + QStringLiteral(";");
            // Remembers the stored rows still in the grid, so that the deletion spares them.
            ids << QString::number(id);
        } else {
            script << QStringLiteral("INSERT INTO teaching_kit_stuff (tkid, \"StuffName\", \"Author\")\r\nVALUES (") + kit
                          + QStringLiteral(", ") + stuff + QStringLiteral(", ") + author + QStringLiteral(");");
        }
    }
    // The deletion is put in front because, run last, it would also remove the rows just inserted,
    // whose new ids are not in the list. With no stored rows left the NOT IN part is dropped, as
    // an empty list is not valid SQL, and all the kit's old materials go.
    script.prepend(ids.isEmpty() ? QStringLiteral("DELETE FROM teaching_kit_stuff WHERE tkid = ") + kit + QStringLiteral(";")
                                 : QStringLiteral("DELETE FROM teaching_kit_stuff WHERE tkid = ") + kit
                                       + QStringLiteral(" AND tksid NOT IN (") + ids.join(u',') + QStringLiteral(");"));
    return script;
}

void TxpTeachingKitEditForm::SaveData()
{
    // The kit row is posted even when only its materials changed.
    Modified = true;
    Accepted = true;
    // The kit must be saved before the script is built, because the inserts need its ID and a new
    // kit gets one by being saved. If this call throws, the materials are not touched.
    TxpEditForm::SaveData();
    TxpTransaction::RunBatch(dataModule(), StuffStatements(xp::varToInt64(ID)));
}
