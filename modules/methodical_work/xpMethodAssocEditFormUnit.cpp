/*
 * Edits one record of method_assoc together with its members and files. The name, the parent
 * division and the head are bound to the table, while the level and the member list are kept by
 * hand: LoadData fills them, the buttons change them on screen, and SaveData carries the members
 * over to method_assoc_mids. The grid is therefore the only place where unsaved members exist, and
 * its hidden key column is what both the selection of new members and the saving go by. Files hang
 * on a folder named after the record's key, so their page appears only for a loaded record.
 */
#include "xpMethodAssocEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"
#include "science/AssocMemberGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Faculties keep their keys; cathedras and structural divisions are told
// apart by a high bit.
const char *const divisionsSql =
    "SELECT * FROM ( \r\n"
    "SELECT sd.sdid | 268435456 AS \"ID\", sd.divisionname AS \"NAME\", COALESCE(l.levelname, 'Подразделение') AS \"Тип\" \r\n"
    "  FROM struct_divisions sd LEFT JOIN struct_divisions_levels l ON l.sdlid = sd.sdlid \r\n"
    "UNION ALL \r\n"
    "SELECT c.idcathedra | 536870912, c.cathedra, 'Кафедра' FROM cathedras c \r\n"
    "UNION ALL \r\n"
    "SELECT f.idfaculty, f.faculty, 'Факультет' FROM faculty f \r\n"
    ") d ORDER BY 3, 2";

// Learners in groups and working teachers.
const char *const kadrySql =
    "SELECT p.mid, concat_ws(' ', p.lastname, p.firstname, p.patronymic)::varchar(254) AS \"NAME\" \r\n"
    "  FROM people p WHERE p.mid IN (SELECT mid FROM groupuser WHERE cid = -1) \r\n"
    "UNION \r\n"
    "SELECT T.mid, xp_f_get_mid_fio(T.mid, 0)::varchar(254) \r\n"
    "  FROM teachers T JOIN xp_personal_file PF ON PF.mid = T.mid \r\n"
    " WHERE PF.WorkStatus = 'Работает' \r\n"
    "ORDER BY 2";

// Record 12 gives "MethodAssoc\12\". MatchRecordPath reads the key back from this form, so the two
// must change together.
QString assocFolder(qint32 Id)
{
    return xp::format(QStringLiteral("MethodAssoc\\%d\\"), {qint64(Id)});
}

} // namespace

TxpMethodAssocEditForm::TxpMethodAssocEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpMethodAssocEditForm"));
    setWindowTitle(QStringLiteral("Методическое объединение"));
    // The table and key are named before FinishCreate, and buildUi must have made the controls and
    // queries by then, since FormCreate opens those queries.
    Table->SetTableName(QStringLiteral("method_assoc"));
    Table->KeyField = QStringLiteral("maid");
    buildUi();
    FinishCreate();
}

TxpMethodAssocEditForm::~TxpMethodAssocEditForm() = default;

int TxpMethodAssocEditForm::MatchRecordPath(const QString &Path)
{
    // The pattern is anchored at both ends: only the record's own folder with its closing
    // backslash matches, not a path below it.
    return ExtractID(QStringLiteral("^MethodAssoc\\\\(\\d+)\\\\$"), Path);
}

void TxpMethodAssocEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(720, 540);
    qryLevels = std::make_unique<TqdmQuery>();
    qryLevels->ReadOnly = true;
    TDataSource *kadry = ReadOnlySource(this, qryKadry), *divisions = ReadOnlySource(this, qryDivisions);

    QGridLayout *top = xp::science::CreateAssocPages(ClientPanel, MainPage, tsMain, tsMembers, tsFiles);
    // The cast is unchecked and relies on CreateAssocPages giving tsMain a QVBoxLayout; another
    // kind of layout there would make this undefined behaviour.
    auto *main = static_cast<QVBoxLayout *>(tsMain->layout());
    main->addStretch(1);
    int row = 0;
    edtAssocName = DBText(tsMain, DataSource, "edtAssocName", "AssocName", 255);
    AddRow(top, row, tsMain, QStringLiteral("Название"), edtAssocName);
    edtBtnLevel = new TqdmButtonEdit(tsMain);
    edtBtnLevel->setObjectName(QStringLiteral("edtBtnLevel"));
    // The text can be changed only through the button, because the value that is saved is the key
    // in malid and typed text would not reach it.
    edtBtnLevel->InnerEdit()->setReadOnly(true);
    AddRow(top, row, tsMain, QStringLiteral("Уровень"), edtBtnLevel);
    // The list offers three kinds of unit under one key column, told apart by a bit. Number 5
    // stands there as 5 for a faculty, 268435461 for a structural division and 536870917 for a
    // cathedra. Code that reads f_owner has to take the bit off before it looks in the unit's own
    // table.
    edtOwner = DBLookup(tsMain, DataSource, "edtOwner", "f_owner", divisions, QStringLiteral("ID"), QStringLiteral("NAME"));
    edtOwner->setMinimumWidth(420);
    AddRow(top, row, tsMain, QStringLiteral("Вышестоящее подразделение"), edtOwner);
    edtDirector = DBLookup(tsMain, DataSource, "edtDirector", "f_director_mid", kadry, QStringLiteral("mid"), QStringLiteral("NAME"));
    AddRow(top, row, tsMain, QStringLiteral("Начальник (руководитель)"), edtDirector);

    auto *members = new QVBoxLayout(tsMembers);
    auto *buttons = new QHBoxLayout;
    members->addLayout(buttons);
    btnAddMids = RowButton(tsMembers, buttons, "btnAddMids", QStringLiteral("Добавить"));
    btnDeleteMids = RowButton(tsMembers, buttons, "btnDeleteMids", QStringLiteral("Удалить"));
    buttons->addStretch(1);
    Grid = new TcxTreeList(tsMembers);
    Grid->setObjectName(QStringLiteral("Grid"));
    members->addWidget(Grid, 1);
    // Holds each member's mid, which MemberIDList and SaveData read; a row without it could not be
    // saved to the right person.
    MidColumn = xp::addTreeListColumn(Grid, "MidColumn", QString(), "Integer", 40, false);
    FIOColumn = xp::addTreeListColumn(Grid, "FIOColumn", QStringLiteral("ФИО"), "String", 420);
    FIOColumn->Properties()->setReadOnly(true);
    StateColumn = xp::addTreeListColumn(Grid, "StateColumn", QStringLiteral("Статус"), "String", 180);
    StateColumn->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
    StateColumn->setOptions({TcxTreeDataOption::tlEditing});
    Grid->setOptionsData({TcxTreeDataOption::tlEditing});
    Grid->setOptionsSelection({TcxTreeSelectionOption::MultiSelect});
    // Only the status can be edited, and only with a row in focus and the form not read-only.
    // Members themselves change through the two buttons.
    Grid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        Allow = !ReadOnly && Column == StateColumn && Grid->GetFocusedNode() != nullptr;
    });
    Grid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("StateColumnPropertiesChange"), [this, Column] {
            if (Column == StateColumn)
                StateColumnPropertiesChange();
        });
    });
    Grid->loaded();
    GridLoaded();

    auto *files = new QVBoxLayout(tsFiles);
    Files = new TxpFilesFrame(tsFiles);
    Files->setObjectName(QStringLiteral("Files"));
    files->addWidget(Files);

    edtBtnLevel->setOnButtonClick([this](QObject *) { Guard(QStringLiteral("edtBtnLevelButtonClick"), [this] { edtBtnLevelButtonClick(); }); });
    connect(btnAddMids, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnAddMidsClick"), [this] { btnAddMidsClick(); }); });
    connect(btnDeleteMids, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteMidsClick"), [this] { btnDeleteMidsClick(); }); });
}

// Takes the columns again by the names given in buildUi, so a renamed column must be renamed here
// as well. The status list is cleared before it is filled, which keeps a second call from doubling
// the entries. "Участник" is also the status that btnAddMidsClick gives to new rows.
void TxpMethodAssocEditForm::GridLoaded()
{
    TcxTreeListColumn *state = Grid->ColumnByName(QStringLiteral("StateColumn"));
    MidColumn = Grid->ColumnByName(QStringLiteral("MidColumn"));
    FIOColumn = Grid->ColumnByName(QStringLiteral("FIOColumn"));
    StateColumn = state;
    state->Properties()->Items().Clear();
    state->Properties()->Items().Add(QStringLiteral("Участник"));
    state->Properties()->Items().Add(QStringLiteral("Руководитель"));
}

void TxpMethodAssocEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Sets the connection and the text before opening; the lists are opened once per form and are
    // not read again by LoadData.
    const auto openList = [](TqdmQuery &Q, const QString &Sql) {
        Q.SetConnection(dataModule().qdmConnection());
        Q.SetSQL(Sql);
        Q.Open();
    };
    openList(*qryLevels, QStringLiteral("SELECT malid, \"LevelName\" FROM method_assoc_levels ORDER BY \"LevelName\";"));
    openList(*qryKadry, QString::fromUtf8(kadrySql));
    openList(*qryDivisions, QString::fromUtf8(divisionsSql));
}

void TxpMethodAssocEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // The base has run by now, and the controls that are not bound to the table follow ReadOnly
    // here.
    btnAddMids->setEnabled(!ReadOnly);
    btnDeleteMids->setEnabled(!ReadOnly);
    edtBtnLevel->Button()->setEnabled(!ReadOnly);
    Files->SetReadOnly(ReadOnly);
}

void TxpMethodAssocEditForm::NewData()
{
    TxpEditForm::NewData();
    // The folder is named after the record's key, which a new record does not have yet; LoadData
    // shows the page again.
    MainPage->setTabVisible(MainPage->indexOf(tsFiles), false);
}

void TxpMethodAssocEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const qint32 id = qint32(xp::varToInt64(ID));
    Grid->BeginUpdate();
    // Clearing first makes a reload start from the saved members: rows that were added or deleted
    // but not saved are dropped.
    Grid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT mid, xp_f_get_mid_fio(mid, 0) AS FIO, \"State\"\r\nFROM method_assoc_mids\r\n"
                                  "WHERE maid = %d\r\nORDER BY FIO;"),
                   {qint64(id)}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        n->setValue(MidColumn->ItemIndex(), q->FieldByName(u"mid")->AsInteger());
        n->setValue(FIOColumn->ItemIndex(), q->FieldByName(u"FIO")->AsString());
        n->setValue(StateColumn->ItemIndex(), q->FieldByName(u"State")->AsString());
    }
    Grid->EndUpdate();
    Grid->UpdateView();
    Files->Clear();
    Files->SetOptions(4);
    Files->SetConnection(dataModule().qdmConnection());
    Files->AddFolder(assocFolder(id), true, TColor(0x80000005), 7);
    Files->LoadData();
    // A reload must not give a read-only user the files back.
    Files->SetEditable(!ReadOnly);
    MainPage->setTabVisible(MainPage->indexOf(tsFiles), true);
    TField *level = Table->FieldByName(QStringLiteral("malid"));
    // The edit is not bound to the table, so the name is looked up by key. A NULL malid must give
    // an empty text, or the name of the level shown before would remain.
    edtBtnLevel->setText(level->IsNull() ? QString()
                                         : xp::sqlText(QStringLiteral("SELECT \"LevelName\" FROM method_assoc_levels WHERE malid = ")
                                                       + QString::number(level->AsInteger())));
}

// Gives the keys of the grid's rows, saved or not, as "12, 45". An empty grid gives an empty
// string, which the callers must handle apart, since "IN ()" is a syntax error in PostgreSQL.
QString TxpMethodAssocEditForm::MemberIDList() const
{
    QStringList ids;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i)
        ids << QString::number(xp::varToInt64(Grid->Root()->getItem(i)->getValue(MidColumn->ItemIndex())));
    return ids.join(QStringLiteral(", "));
}

void TxpMethodAssocEditForm::edtBtnLevelButtonClick()
{
    const qint32 key = SelectFromTable(QStringLiteral("method_assoc_levels"), QStringLiteral("malid"),
                                       QStringLiteral("\"LevelName\" AS \"Уровень\""), QString(), QString(), false, QVariant(),
                                       QStringLiteral("\"LevelName\""), QString());
    // 0 means that no level was chosen, and the old one stays.
    if (key == 0)
        return;
    // A field can be set only in edit or insert state. A new record is already in insert state,
    // and calling Edit is needed only from browse.
    if (Table->State() == dsBrowse)
        Table->Edit();
    Table->FieldByName(QStringLiteral("malid"))->SetAsInteger(key);
    edtBtnLevel->setText(xp::sqlText(QStringLiteral("SELECT \"LevelName\" FROM method_assoc_levels WHERE malid = ") + QString::number(key)));
    MarkChanged();
}

void TxpMethodAssocEditForm::StateColumnPropertiesChange()
{
    MarkChanged();
}

// Offers the working teachers who are not in the grid yet and appends the chosen ones. Nothing is
// written to the database until SaveData.
void TxpMethodAssocEditForm::btnAddMidsClick()
{
    const QString ids = MemberIDList();
    // Keys of unsaved rows are excluded too, so adding twice in a row does not offer the same
    // person again. The condition is left out for an empty grid. GROUP BY leaves one line for a
    // teacher who has several rows.
    const QString sql = QStringLiteral("SELECT T.mid, xp_f_get_mid_fio(T.mid, 0)::varchar(254) AS \"ФИО\" \r\n"
                                       "FROM teachers T JOIN xp_personal_file PF ON PF.mid = T.mid \r\n"
                                       "WHERE PF.WorkStatus = 'Работает' ")
                        + (ids.isEmpty() ? QString() : QStringLiteral("AND T.mid NOT IN (") + ids + QStringLiteral(") "))
                        + QStringLiteral("\r\nGROUP BY T.mid \r\nORDER BY 2");
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("teachers"), QStringLiteral("mid"), this, QVariant(), chosen, QString(), QString(), false,
                      true, 0, QString(), QString(), QString(), false, false))
        return;
    // Integers only reach the SQL: the parser refuses anything else.
    const QString keys = ParseKeyList(chosen, QLatin1Char(',')).join(QStringLiteral(", "));
    // Without keys the query below would end in an empty IN list.
    if (keys.isEmpty())
        return;
    Grid->BeginUpdate();
    // The names are read again by key because the selection returns only keys. The new rows are
    // sorted among themselves and stand after the existing ones until the next load.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT mid, xp_f_get_mid_fio(mid, 0) AS FIO\r\nFROM people\r\nWHERE mid IN (") + keys
        + QStringLiteral(")\r\nORDER BY FIO;"));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        n->setValue(MidColumn->ItemIndex(), q->FieldByName(u"mid")->AsInteger());
        n->setValue(FIOColumn->ItemIndex(), q->FieldByName(u"FIO")->AsString());
        n->setValue(StateColumn->ItemIndex(), QStringLiteral("Участник"));
    }
    xp::science::EndAddedRows(Grid);
    MarkChanged();
}

void TxpMethodAssocEditForm::btnDeleteMidsClick()
{
    // The question is asked only when something is selected.
    if (Grid->GetSelectionCount() == 0
        || !program_messages::ConfirmYesNo(QStringLiteral("Вы уверены, что хотите удалить выбранные записи?")))
        return;
    // Removes the rows from the grid alone; the DELETE in SaveData takes them out of the table.
    xp::science::DeleteRows(Grid, xp::science::SelectedRows(Grid));
    MarkChanged();
}

bool TxpMethodAssocEditForm::ValidateData()
{
    // The checks of the base come first, and the form's own ones stop at the first failure. Each
    // brings up the main page before it sets the focus, because the user may be on another page
    // where the field is not visible.
    if (!TxpEditForm::ValidateData())
        return false;
    // A name of blanks alone counts as empty.
    if (edtAssocName->text().trimmed().isEmpty()) {
        MainPage->setCurrentWidget(tsMain);
        edtAssocName->setFocus();
        program_messages::Warning(QStringLiteral("Укажите название."));
        return false;
    }
    // Tests the field and not the text of the edit, as the key is what gets saved.
    if (Table->FieldByName(QStringLiteral("malid"))->IsNull()) {
        MainPage->setCurrentWidget(tsMain);
        edtBtnLevel->setFocus();
        program_messages::Warning(QStringLiteral("Укажите уровень."));
        return false;
    }
    return true;
}

void TxpMethodAssocEditForm::SaveData()
{
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The record is saved first because the member rows need its key, and a new record has one
        // only after that.
        TxpEditForm::SaveData();
        const QString id = QString::number(xp::varToInt64(ID));
        const QString listed = MemberIDList();
        QStringList script;
        // Brings the table to the state of the grid. With 5 and 8 saved and 8 and 11 in the grid,
        // the DELETE removes 5, 8 is updated only if its status differs, and 11 is inserted. An
        // empty grid drops the NOT IN part, so all members of the record go.
        script << QStringLiteral("DELETE FROM method_assoc_mids WHERE maid = ") + id
                      + (listed.isEmpty() ? QStringLiteral(";") : QStringLiteral(" AND mid NOT IN (") + listed + QStringLiteral(");"));
        for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = Grid->Root()->getItem(i);
            const QString mid = QString::number(xp::varToInt64(n->getValue(MidColumn->ItemIndex())));
            const QString state = SqlStringLiteral(n->getValue(StateColumn->ItemIndex()).toString());
            // IS DISTINCT FROM also catches a NULL status, for which a plain <> would yield NULL
            // and skip the row. Unchanged rows are not written, and for a new member this touches
            // nothing.
            script << QStringLiteral("UPDATE method_assoc_mids\r\nSET \"State\" = ") + state + QStringLiteral("\r\nWHERE maid = ") + id
                          + QStringLiteral(" AND mid = ") + mid + QStringLiteral(" AND \"State\" IS DISTINCT FROM ") + state
                          + QStringLiteral(";");
            // The one-row subquery gives WHERE something to act on, so the member is inserted once
            // or not at all. A member already in the table is left to the UPDATE above.
            script << QStringLiteral("INSERT INTO method_assoc_mids (maid, mid, \"State\")\r\nSELECT ") + id + QStringLiteral(", ") + mid
                          + QStringLiteral(", ") + state
                          + QStringLiteral("\r\nFROM (SELECT 1) T\r\nWHERE NOT EXISTS(SELECT mid FROM method_assoc_mids WHERE maid = ") + id
                          + QStringLiteral(" AND mid = ") + mid + QStringLiteral(");");
        }
        // All statements go out as one text, inside the transaction that also holds the record.
        dataModule().ExecuteSQL(script.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    });
}
