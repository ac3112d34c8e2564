#include "xpScienceAssocEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "RecordSaveRollback.h"
#include "ModuleSql.h"
#include "SqlText.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpScienceAssocMidsCardFormUnit.h"
#include "xpUtilUnit.h"
#include "AssocMemberGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString memberState = QStringLiteral("Участник");

QString assocFolder(qint32 Id)
{
    return xp::format(QStringLiteral("ScienceAssoc\\%d\\"), {Id});
}

// Faculties keep their ids; cathedras and structural divisions are told
// apart by a high bit.
const char *const facultiesSql =
    "SELECT * FROM ( \r\n"
    "SELECT sd.sdid | 268435456 AS \"ID\", sd.divisionname AS \"NAME\", COALESCE(l.levelname,'Подразделение') AS \"Тип\", 1 AS kind \r\n"
    "  FROM struct_divisions sd LEFT JOIN struct_divisions_levels l ON l.sdlid = sd.sdlid \r\n"
    "UNION ALL \r\n"
    "SELECT c.idcathedra | 536870912, c.cathedra, 'Кафедра', 2 FROM cathedras c \r\n"
    "UNION ALL \r\n"
    "SELECT f.idfaculty, f.faculty, 'Факультет', 3 FROM faculty f \r\n"
    ") d ORDER BY 2, 4";

// Working staff and learners in groups, without the ones already listed.
QString peopleSql(const QString &ExcludeStaff, const QString &ExcludeLearners)
{
    return QStringLiteral(
               "SELECT * FROM ( \r\n"
               "SELECT T.mid, xp_f_get_mid_fio(T.mid, 0)::varchar(254) AS \"ФИО\", \r\n"
               "       coalesce(string_agg(DISTINCT c.cathedra, ', '), '')::varchar(254) AS \"Кафедра/Группа\", \r\n"
               "       coalesce(max(PF.category_stat), '')::varchar(254) AS \"Категория\" \r\n"
               "  FROM teachers T JOIN xp_personal_file PF ON PF.mid = T.mid \r\n"
               "  LEFT JOIN cathedras c ON c.idcathedra = T.cid \r\n"
               " WHERE PF.WorkStatus = 'Работает' %1 \r\n"
               " GROUP BY T.mid \r\n"
               "UNION \r\n"
               "SELECT p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)::varchar(254), g.name::varchar(254), \r\n"
               "       coalesce(pc.name, '')::varchar(254) \r\n"
               "  FROM groupuser gu JOIN people p ON p.mid = gu.mid JOIN groupname g ON g.gid = gu.gid \r\n"
               "  LEFT JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession \r\n"
               "  LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
               "  LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
               "  LEFT JOIN prep_struc_category pc ON pc.cid = ps.listener_category \r\n"
               " WHERE gu.cid = -1 %2 \r\n"
               ") t ORDER BY \"ФИО\"")
        .arg(ExcludeStaff, ExcludeLearners);
}

// The chosen keys as integers, so that nothing but numbers reaches the SQL.
QString keyList(const QString &Chosen)
{
    QStringList keys;
    for (const QString &k : ParseKeyList(Chosen, QLatin1Char(',')))
        keys << QString::number(k.toLongLong());
    return keys.join(QStringLiteral(", "));
}

} // namespace

TxpScienceAssocEditForm::TxpScienceAssocEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpScienceAssocEditForm"));
    setWindowTitle(QStringLiteral("Научное объединение"));
    Table->SetTableName(QStringLiteral("Science_assoc"));
    Table->KeyField = QStringLiteral("said");
    buildUi();
    FinishCreate();
}

TxpScienceAssocEditForm::~TxpScienceAssocEditForm() = default;

int TxpScienceAssocEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^ScienceAssoc\\\\(\\d+)\\\\$"), Path);
}

void TxpScienceAssocEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(720, 560);
    TDataSource *levels = ReadOnlySource(this, m_levels), *faculties = ReadOnlySource(this, m_faculties);
    QGridLayout *top = xp::science::CreateAssocPages(ClientPanel, MainPage, tsMain, tsMembers, tsFiles);
    auto *main = static_cast<QVBoxLayout *>(tsMain->layout());
    int row = 0;
    edtAssocName = DBText(tsMain, DataSource, "edtAssocName", "assocname", 100);
    AddRow(top, row, tsMain, QStringLiteral("Название"), edtAssocName);
    edtLevel = DBLookup(tsMain, DataSource, "edtLevel", "salid", levels, QStringLiteral("salid"), QStringLiteral("levelname"));
    AddRow(top, row, tsMain, QStringLiteral("Уровень"), edtLevel);
    cbFaculties = DBLookup(tsMain, DataSource, "cbFaculties", "faculty", faculties, QStringLiteral("ID"), QStringLiteral("NAME"));
    cbFaculties->setEnabled(false);
    AddRow(top, row, tsMain, QStringLiteral("Вышестоящее подразделение"), cbFaculties);
    EditCodeReference = ReadOnlyText(tsMain, "EditCodeReference");
    EditCodeReference->setMaxLength(40);
    AddRow(top, row, tsMain, QStringLiteral("Код подчиненности"), EditCodeReference);
    edtAssocNum = DBText(tsMain, DataSource, "edtAssocNum", "num", 15);
    AddRow(top, row, tsMain, QStringLiteral("Номер"), edtAssocNum);
    cxDBTextEditCode = DBText(tsMain, DataSource, "cxDBTextEditCode", "code");
    AddRow(top, row, tsMain, QStringLiteral("Код подразделения"), cxDBTextEditCode);
    auto roleBox = [](QWidget *Parent, const char *Name) {
        auto *c = FixedListCombo(Parent, Name);
        c->setMinimumWidth(280);
        return static_cast<QComboBox *>(c);
    };
    cbChief = roleBox(tsMain, "cbChief");
    lblChief = Label(tsMain, "lblChief", QStringLiteral("Руководитель"));
    top->addWidget(lblChief, row, 0);
    top->addWidget(cbChief, row++, 1);

    PanelTypeLevel1 = new QWidget(tsMain);
    PanelTypeLevel1->setObjectName(QStringLiteral("PanelTypeLevel1"));
    auto *p1 = new QGridLayout(PanelTypeLevel1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->setColumnStretch(1, 1);
    int r1 = 0;
    edtLocation = DBText(PanelTypeLevel1, DataSource, "edtLocation", "location", 80);
    AddRow(p1, r1, PanelTypeLevel1, QStringLiteral("Место дислокации"), edtLocation);
    edtContactInformation = DBText(PanelTypeLevel1, DataSource, "edtContactInformation", "contactinformation", 400);
    AddRow(p1, r1, PanelTypeLevel1, QStringLiteral("Контактная информация"), edtContactInformation);
    edtOperationMode = DBText(PanelTypeLevel1, DataSource, "edtOperationMode", "operationmode", 200);
    AddRow(p1, r1, PanelTypeLevel1, QStringLiteral("Режим работы"), edtOperationMode);
    main->addWidget(PanelTypeLevel1);

    PanelTypeLevel2 = new QWidget(tsMain);
    PanelTypeLevel2->setObjectName(QStringLiteral("PanelTypeLevel2"));
    auto *p2 = new QGridLayout(PanelTypeLevel2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->setColumnStretch(1, 1);
    int r2 = 0;
    cbSubchief = roleBox(PanelTypeLevel2, "cbSubchief");
    AddRow(p2, r2, PanelTypeLevel2, QStringLiteral("Заместитель председателя"), cbSubchief);
    cbSecretary = roleBox(PanelTypeLevel2, "cbSecretary");
    AddRow(p2, r2, PanelTypeLevel2, QStringLiteral("Секретарь"), cbSecretary);
    main->addWidget(PanelTypeLevel2);
    main->addStretch(1);
    PanelTypeLevel1->setVisible(false);
    PanelTypeLevel2->setVisible(false);

    auto *members = new QVBoxLayout(tsMembers);
    auto *buttons = new QHBoxLayout;
    members->addLayout(buttons);
    btnAddMids = RowButton(tsMembers, buttons, "btnAddMids", QStringLiteral("Добавить"));
    btnDeleteMids = RowButton(tsMembers, buttons, "btnDeleteMids", QStringLiteral("Удалить"));
    buttonAddExternalMembers = RowButton(tsMembers, buttons, "buttonAddExternalMembers", QStringLiteral("Добавить внешних участников"));
    ButtonCardLevelType1 = RowButton(tsMembers, buttons, "ButtonCardLevelType1", QStringLiteral("Карточка"));
    ButtonCardLevelType1->setVisible(false);
    buttons->addStretch(1);
    Grid = new TcxTreeList(tsMembers);
    Grid->setObjectName(QStringLiteral("Grid"));
    members->addWidget(Grid, 1);
    MidColumn = xp::addTreeListColumn(Grid, "MidColumn", QString(), "Integer", 40, false);
    isExternalMemberColumn = xp::addTreeListColumn(Grid, "isExternalMemberColumn", QString(), "Boolean", 40, false);
    idColumn = xp::addTreeListColumn(Grid, "idColumn", QString(), "Integer", 40, false);
    FIOColumn = xp::addTreeListColumn(Grid, "FIOColumn", QStringLiteral("ФИО"), "String", 420);
    FIOColumn->Properties()->setReadOnly(true);
    StateColumn = xp::addTreeListColumn(Grid, "StateColumn", QStringLiteral("Статус"), "String", 180);
    StateColumn->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
    StateColumn->Properties()->Items().Add(memberState);
    StateColumn->Properties()->Items().Add(QStringLiteral("Руководитель"));
    StateColumn->setOptions({TcxTreeDataOption::tlEditing});
    Grid->setOptionsData({TcxTreeDataOption::tlEditing});
    Grid->setOptionsSelection({TcxTreeSelectionOption::MultiSelect});
    Grid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) { GridEditing(Column, Allow); });
    Grid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *Column) {
        Guard(QStringLiteral("GridEditValueChanged"), [this, Column] {
            if (Column == StateColumn)
                StateColumnPropertiesEditValueChanged();
            GridEditValueChanged();
        });
    });
    Grid->loaded();

    auto *files = new QVBoxLayout(tsFiles);
    Files = new TxpFilesFrame(tsFiles);
    Files->setObjectName(QStringLiteral("Files"));
    files->addWidget(Files);

    connect(btnAddMids, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnAddMidsClick"), [this] { btnAddMidsClick(); }); });
    connect(btnDeleteMids, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnDeleteMidsClick"), [this] { btnDeleteMidsClick(); }); });
    connect(buttonAddExternalMembers, &QPushButton::clicked, this, [this] {
        Guard(QStringLiteral("buttonAddExternalMembersClick"), [this] { buttonAddExternalMembersClick(); });
    });
    connect(ButtonCardLevelType1, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ButtonCardLevelType1Click"), [this] { ButtonCardLevelType1Click(); }); });
}

void TxpScienceAssocEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    m_levels->SetConnection(dataModule().qdmConnection());
    m_levels->SetSQL(QStringLiteral("SELECT salid,LevelName\r\nFROM Science_assoc_levels\r\nORDER BY LevelName;"));
    m_levels->Open();
    m_faculties->SetConnection(dataModule().qdmConnection());
    m_faculties->SetSQL(QString::fromUtf8(facultiesSql));
    m_faculties->Open();
}

void TxpScienceAssocEditForm::FormShow()
{
    TxpEditForm::FormShow();
    refreshRoleBoxes();
}

void TxpScienceAssocEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    if (ReadOnly)
        Grid->setOptionsData({});
    btnAddMids->setEnabled(!Table->ReadOnly);
    btnDeleteMids->setEnabled(!Table->ReadOnly);
    Files->SetEditable(!Table->ReadOnly);
}

void TxpScienceAssocEditForm::NewData()
{
    TxpEditForm::NewData();
    MainPage->setTabVisible(MainPage->indexOf(tsFiles), false);
}

void TxpScienceAssocEditForm::LoadData()
{
    TxpEditForm::LoadData();
    m_loading = true;
    const qint32 id = qint32(xp::varToInt64(ID));
    TField *faculty = Table->FieldByName(QStringLiteral("faculty"));
    EditCodeReference->clear();
    if (!faculty->IsNull())
        EditCodeReference->setText(
            xp::sqlText(xp::format(QStringLiteral("SELECT code FROM vw_divisions WHERE id=%:s"), {faculty->AsString()})));
    UpdateLevelPanels();
    Grid->BeginUpdate();
    Grid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT s.id, s.mid, if(s.is_external_member, (select e.fio from external_members e where e.id=s.mid), "
                       "xp_f_get_mid_fio(s.mid, 0)) AS FIO, s.State, s.is_external_member\r\n"
                       "FROM Science_assoc_mids s\r\nWHERE s.said = ")
        + QString::number(id) + QStringLiteral("\r\nORDER BY FIO;"));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        n->setValue(idColumn->ItemIndex(), q->FieldByName(QStringLiteral("id"))->AsInteger());
        n->setValue(MidColumn->ItemIndex(), q->FieldByName(QStringLiteral("mid"))->AsInteger());
        n->setValue(FIOColumn->ItemIndex(), q->FieldByName(QStringLiteral("FIO"))->AsString());
        n->setValue(StateColumn->ItemIndex(), q->FieldByName(QStringLiteral("State"))->AsString());
        n->setValue(isExternalMemberColumn->ItemIndex(), q->FieldByName(QStringLiteral("is_external_member"))->AsBoolean());
    }
    Grid->EndUpdate();
    Grid->UpdateView();
    const auto key = [this](const char *Field) {
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        return f->IsNull() ? qint64(-1) : qint64(f->AsInteger());
    };
    UpdateComboFromGrid(cbChief);
    SetComboValue(cbChief, key("chief"));
    UpdateComboFromGrid(cbSubchief);
    SetComboValue(cbSubchief, key("subchief"));
    UpdateComboFromGrid(cbSecretary);
    SetComboValue(cbSecretary, key("secretary"));
    Files->Clear();
    Files->SetOptions(4);
    Files->SetConnection(dataModule().qdmConnection());
    Files->AddFolder(assocFolder(id), true, TColor(0x80000005), 7);
    Files->LoadData();
    Files->SetEditable(true);
    MainPage->setTabVisible(MainPage->indexOf(tsFiles), true);
    m_loading = false;
}

QString TxpScienceAssocEditForm::MemberIDList(int Mode) const
{
    QStringList ids;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = Grid->Root()->getItem(i);
        const bool external = n->getValue(isExternalMemberColumn->ItemIndex()).toBool();
        if (Mode == -1 || external == (Mode == 1))
            ids << QString::number(xp::varToInt64(n->getValue(MidColumn->ItemIndex())));
    }
    return ids.join(QStringLiteral(", "));
}

void TxpScienceAssocEditForm::UpdateLevelPanels()
{
    TField *level = Table->FieldByName(QStringLiteral("salid"));
    int type = -1;
    if (!level->IsNull())
        type = xp::sqlInt(QStringLiteral("SELECT leveltype FROM Science_assoc_levels where salid=")
                              + QString::number(level->AsInteger()),
                          -1);
    PanelTypeLevel1->setVisible(type == 1);
    ButtonCardLevelType1->setVisible(type == 1);
    PanelTypeLevel2->setVisible(type == 2);
    lblChief->setText(type == 2 ? QStringLiteral("Председатель") : QStringLiteral("Руководитель"));
}

void TxpScienceAssocEditForm::UpdateComboFromGrid(QComboBox *Box)
{
    const qint64 remembered = Box->currentIndex() >= 0 ? GetSelectedKey(Box, -1) : -1;
    Box->clear();
    AddComboItem(Box, 0, QStringLiteral("Нет"));
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = Grid->Root()->getItem(i);
        AddComboItem(Box, xp::varToInt64(n->getValue(MidColumn->ItemIndex())), n->getValue(FIOColumn->ItemIndex()).toString());
    }
    SetComboValue(Box, remembered);
}

void TxpScienceAssocEditForm::SetComboValue(QComboBox *Box, qint64 Key)
{
    Box->setCurrentIndex(-1);
    for (int i = 0; i < Box->count(); ++i)
        if (GetComboKeyAt(Box, i, -1) == Key)
            Box->setCurrentIndex(i);
    if (Box->currentIndex() < 0)
        Box->setEditText(QString());
}

void TxpScienceAssocEditForm::refreshRoleBoxes()
{
    UpdateComboFromGrid(cbChief);
    UpdateComboFromGrid(cbSubchief);
    UpdateComboFromGrid(cbSecretary);
}

void TxpScienceAssocEditForm::GridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    Allow = Grid->OptionsData().contains(TcxTreeDataOption::tlEditing) && Grid->GetFocusedNode() != nullptr
            && Column == StateColumn;
}

void TxpScienceAssocEditForm::GridEditValueChanged()
{
    if (!m_loading)
        refreshRoleBoxes();
}

void TxpScienceAssocEditForm::StateColumnPropertiesEditValueChanged()
{
    MarkChanged();
}

void TxpScienceAssocEditForm::addMemberRows(const QString &Sql, bool External)
{
    Grid->BeginUpdate();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(Sql);
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        n->setValue(idColumn->ItemIndex(), 0);
        n->setValue(MidColumn->ItemIndex(), q->Fields().Fields(0)->AsInteger());
        n->setValue(FIOColumn->ItemIndex(), q->Fields().Fields(1)->AsString());
        // External members start as members too, like people.
        n->setValue(StateColumn->ItemIndex(), memberState);
        n->setValue(isExternalMemberColumn->ItemIndex(), External);
    }
    xp::science::EndAddedRows(Grid);
    MarkChanged();
    refreshRoleBoxes();
}

void TxpScienceAssocEditForm::btnAddMidsClick()
{
    const QString ids = MemberIDList(0);
    const QString staff = ids.isEmpty() ? QString() : QStringLiteral("AND T.mid NOT IN (") + ids + QStringLiteral(")");
    const QString learners = ids.isEmpty() ? QString() : QStringLiteral("AND p.mid NOT IN (") + ids + QStringLiteral(")");
    QString chosen;
    if (!SelectValues(peopleSql(staff, learners), QStringLiteral("teachers"), QStringLiteral("mid"), this, QVariant(), chosen,
                      QString(), QString(), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    const QString keys = keyList(chosen);
    if (keys.isEmpty())
        return;
    addMemberRows(QStringLiteral("SELECT mid, xp_f_get_mid_fio(mid, 0) AS FIO\r\nFROM people\r\nWHERE mid IN (") + keys
                      + QStringLiteral(")\r\nORDER BY FIO;"),
                  false);
}

void TxpScienceAssocEditForm::buttonAddExternalMembersClick()
{
    QString sql = QStringLiteral(
        "select e.id, e.fio as \"ФИО\", e.rank as \"Должность (звание)\" from external_members e order by e.fio");
    const QString listed = MemberIDList(1);
    if (!listed.isEmpty())
        sql = QStringLiteral("select * from (") + sql + QStringLiteral(") t where t.id not in (") + listed + QStringLiteral(")");
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("external_members"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QString(), true, true, 0, QString(), QString(), QString(), false, false))
        return;
    const QString keys = keyList(chosen);
    if (keys.isEmpty())
        return;
    addMemberRows(
        QStringLiteral("SELECT id, fio\r\nFROM external_members\r\nWHERE id IN (") + keys + QStringLiteral(")\r\nORDER BY FIO;"),
        true);
}

void TxpScienceAssocEditForm::btnDeleteMidsClick()
{
    if (Grid->GetSelectionCount() == 0 || !ConfirmYesNo(QStringLiteral("Вы уверены, что хотите удалить выбранные записи?")))
        return;
    xp::science::DeleteRows(Grid, xp::science::SelectedRows(Grid));
    MarkChanged();
    refreshRoleBoxes();
}

void TxpScienceAssocEditForm::ButtonCardLevelType1Click()
{
    if (Grid->GetSelectionCount() == 0)
        return;
    TcxTreeListNode *n = Grid->getSelected(0);
    const qint64 id = xp::varToInt64(n->getValue(idColumn->ItemIndex()));
    if (id == 0) {
        ShowWarning(QStringLiteral("Для редактирования карточки нового участника необходимо сохранить данные!"));
        return;
    }
    TxpScienceAssocMidsCardForm card(this);
    card.ID = qint32(id);
    card.ShowModal();
}

bool TxpScienceAssocEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtAssocName->text().trimmed().isEmpty()) {
        MainPage->setCurrentWidget(tsMain);
        edtAssocName->setFocus();
        ShowWarning(QStringLiteral("Укажите название."));
        return false;
    }
    if (Table->FieldByName(QStringLiteral("salid"))->IsNull()) {
        MainPage->setCurrentWidget(tsMain);
        edtLevel->setFocus();
        ShowWarning(QStringLiteral("Укажите уровень."));
        return false;
    }
    return true;
}

void TxpScienceAssocEditForm::SaveData()
{
    Accepted = true;
    if (Table->State() == dsBrowse)
        Table->Edit();
    const auto role = [this](const char *Field, QComboBox *Box) {
        const qint64 key = Box->currentIndex() >= 0 ? GetSelectedKey(Box, 0) : 0;
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        if (key < 1)
            f->Clear();
        else
            f->SetAsInteger(qint32(key));
    };
    role("chief", cbChief);
    role("subchief", cbSubchief);
    role("secretary", cbSecretary);
    // The association and its members stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        TxpEditForm::SaveData();
        const qint32 id = qint32(xp::varToInt64(ID));
        dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE science_assoc SET chief = NULL WHERE chief = 0 AND said = %0:d; \r\n"
                                                          "UPDATE science_assoc SET subchief = NULL WHERE subchief = 0 AND said = %0:d; \r\n"
                                                          "UPDATE science_assoc SET secretary = NULL WHERE secretary = 0 AND said = %0:d; "),
                                           {id}));
        // People and external members share one key space: a member is the pair
        // (mid, is_external_member), in the delete, the update and the insert.
        const QString said = QString::number(id);
        QStringList kept, script;
        for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = Grid->Root()->getItem(i);
            kept << QStringLiteral("(") + QString::number(xp::varToInt64(n->getValue(MidColumn->ItemIndex()))) + QStringLiteral(", ")
                        + (n->getValue(isExternalMemberColumn->ItemIndex()).toBool() ? QStringLiteral("true")
                                                                                      : QStringLiteral("false"))
                        + QStringLiteral(")");
        }
        script << QStringLiteral("DELETE FROM Science_assoc_mids WHERE said = ") + said
                      + (kept.isEmpty() ? QStringLiteral(";")
                                        : QStringLiteral(" AND (mid, is_external_member) NOT IN (") + kept.join(QStringLiteral(", "))
                                              + QStringLiteral(");"));
        for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = Grid->Root()->getItem(i);
            const QString mid = QString::number(xp::varToInt64(n->getValue(MidColumn->ItemIndex())));
            const QString state = SqlStringLiteral(n->getValue(StateColumn->ItemIndex()).toString());
            const QString flag = n->getValue(isExternalMemberColumn->ItemIndex()).toBool() ? QStringLiteral("true")
                                                                                            : QStringLiteral("false");
            const QString member = QStringLiteral(" AND mid = ") + mid + QStringLiteral(" AND is_external_member = ") + flag;
            script << QStringLiteral("UPDATE Science_assoc_mids\r\nSET State = ") + state + QStringLiteral("\r\nWHERE said = ") + said
                          + member + QStringLiteral(" AND State <> ") + state + QStringLiteral(";");
            script << QStringLiteral("INSERT INTO Science_assoc_mids (said, mid, State, is_external_member)\r\nSELECT ") + said
                          + QStringLiteral(", ") + mid + QStringLiteral(", ") + state + QStringLiteral(", ") + flag
                          + QStringLiteral("\r\nFROM (SELECT 1) T\r\nWHERE NOT EXISTS(SELECT mid FROM Science_assoc_mids WHERE said = ")
                          + said + member + QStringLiteral(");");
        }
        dataModule().ExecuteSQL(script.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    });
}
