#include "xpGroupUserEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"
#include "cxStyle.h"
#include "xpLookupFormUnit.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"
#include "Clock.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "RecordSaveRollback.h"
#include "xpAppUnit.h"
#include "xpGroupMembers.h"
#include "xpKadryEditFormUnit.h"

#include <QGridLayout>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The history grid's columns.
enum GueColumn {
    gcSchoolYearName,
    gcSchoolYearID,
    gcName,
    gcYear,
    gcLiter,
    gcTermTypeName,
    gcTermTypeID,
    gcTerm1Name,
    gcTerm2Name,
    gcTerm1ID,
    gcTerm2ID,
    gcCount
};

// A parameter the opener may leave out.
QVariant gueParam(const TxpMemParamManager *Params, const char *Name)
{
    const QString name = QString::fromLatin1(Name);
    return Params && Params->IndexOf(name) >= 0 ? Params->GetParam(name) : QVariant();
}

qint32 gueInt(const QVariant &V, qint32 Default)
{
    return V.isValid() && !V.isNull() ? VarToIntDef(V, Default) : Default;
}

// Colours are stored $00BBGGRR.
constexpr TColor gueRgb(int R, int G, int B)
{
    return TColor(R | (G << 8) | (B << 16));
}
// The form's face colour of the header.
constexpr TColor gueFormColor = 0xF0F0F0;

// A pick list of the grid: the texts with their keys as objects.
void guePickList(TcxTreeListColumn *Column, TxpDataModule &Dm, const QString &Sql)
{
    TStringList &items = Column->Properties()->Items();
    items.Clear();
    if (Sql.isEmpty())
        return;
    std::unique_ptr<TqdmQuery> q = Dm.CreateDataSetFromSQL(Sql);
    for (; q && !q->Eof(); q->Next())
        items.AddObject(q->Fields()[1]->AsString(), q->Fields()[0]->AsInteger());
}

// The key of a pick-list text; 0 when the list has no such text.
qint32 guePickKey(const TcxTreeListColumn *Column, const QString &Text)
{
    const TStringList &items = Column->Properties()->Items();
    const int i = items.IndexOf(Text);
    return i >= 0 ? VarToIntDef(items.Objects(i), 0) : 0;
}

QString gueKeys(const QList<qint32> &Keys)
{
    QStringList keys{QStringLiteral("0")};
    for (qint32 k : Keys)
        keys << QString::number(k);
    return keys.join(u',');
}

} // namespace

TxpGroupUserEditForm::TxpGroupUserEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpGroupUserEditForm::TxpGroupUserEditForm(QObject *Owner, TDeferredCreate) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
}

TxpGroupUserEditForm::~TxpGroupUserEditForm() = default;

void TxpGroupUserEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpGroupUserEditForm"));
    setWindowTitle(QStringLiteral("Учебная группа"));
    Table->SetTableName(QStringLiteral("groupname"));
    Table->KeyField = QStringLiteral("gid");
    UnitName = QStringLiteral("xpGroupUserEditFormUnit");

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    tsMain = xp::record_form::AddPage(PageControl, "tsMain", QStringLiteral("Главная"));
    tsMembers = xp::record_form::AddPage(PageControl, "tsMembers", QStringLiteral("Состав"));
    tsHistory = xp::record_form::AddPage(PageControl, "tsHistory", QStringLiteral("История"));

    auto *grid = new QGridLayout(tsMain);
    auto label = [this](const QString &Text, const char *Name) {
        auto *l = new QLabel(Text, tsMain);
        l->setObjectName(QString::fromLatin1(Name));
        return l;
    };
    auto combo = [this](const char *Name) {
        auto *c = new TcxComboBox(tsMain);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        return c;
    };
    int row = 0;
    auto place = [&](QLabel *L, QWidget *W) {
        grid->addWidget(L, row, 0);
        grid->addWidget(W, row, 1);
        ++row;
    };
    NameLabel = label(QStringLiteral("Название"), "NameLabel");
    NameEdit = xp::record_form::DBText(tsMain, DataSource, "NameEdit", "name");
    place(NameLabel, NameEdit);
    YearLabel = label(QStringLiteral("Курс"), "YearLabel");
    edtYear = combo("edtYear");
    place(YearLabel, edtYear);
    LiterLabel = label(QStringLiteral("Литера"), "LiterLabel");
    cxDBTextEdit2 = xp::record_form::DBText(tsMain, DataSource, "cxDBTextEdit2", "liter");
    place(LiterLabel, cxDBTextEdit2);
    ViewYearLabel = label(QString(), "ViewYearLabel");
    grid->addWidget(ViewYearLabel, row++, 0, 1, 2);
    auto mirror = [this](const char *Name) {
        auto *e = new QLineEdit(tsMain);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(true);
        return e;
    };
    edtHistName = mirror("edtHistName");
    place(label(QStringLiteral("Название"), "HistNameLabel"), edtHistName);
    edtHistYear = mirror("edtHistYear");
    place(label(QStringLiteral("Курс"), "HistYearLabel"), edtHistYear);
    edtHistLiter = mirror("edtHistLiter");
    place(label(QStringLiteral("Литера"), "HistLiterLabel"), edtHistLiter);
    SyidLabel = label(QStringLiteral("Год набора"), "SyidLabel");
    SyidEdit = combo("SyidEdit");
    place(SyidLabel, SyidEdit);
    MentorLabel = label(QStringLiteral("Наставник"), "MentorLabel");
    MentorEdit = combo("MentorEdit");
    place(MentorLabel, MentorEdit);
    CuratorLabel = label(QStringLiteral("Куратор"), "CuratorLabel");
    CuratorEdit = combo("CuratorEdit");
    place(CuratorLabel, CuratorEdit);
    YearGraduationLabel = label(QStringLiteral("Выпущен в учебном году"), "YearGraduationLabel");
    YearGraduationEdit = combo("YearGraduationEdit");
    place(YearGraduationLabel, YearGraduationEdit);

    ElectiveYearsLabel = label(QStringLiteral("Годы обучения"), "ElectiveYearsLabel");
    ElectiveYearsEdit = new QListWidget(tsMain);
    ElectiveYearsEdit->setObjectName(QStringLiteral("ElectiveYearsEdit"));
    place(ElectiveYearsLabel, ElectiveYearsEdit);

    TeachersRoomsPanel = new QWidget(tsMain);
    TeachersRoomsPanel->setObjectName(QStringLiteral("TeachersRoomsPanel"));
    auto *tr = new QHBoxLayout(TeachersRoomsPanel);
    auto box = [this, tr](const QString &Title, QListWidget *&List, const char *Name, TAdvGlowButton *&Add,
                          TAdvGlowButton *&Remove) {
        auto *g = new QGroupBox(Title, TeachersRoomsPanel);
        auto *v = new QVBoxLayout(g);
        List = new QListWidget(g);
        List->setObjectName(QString::fromLatin1(Name));
        v->addWidget(List);
        Add = new TAdvGlowButton(g);
        Add->setText(QStringLiteral("Добавить"));
        v->addWidget(Add);
        Remove = new TAdvGlowButton(g);
        Remove->setText(QStringLiteral("Удалить"));
        v->addWidget(Remove);
        tr->addWidget(g);
    };
    TAdvGlowButton *removeTeacher = nullptr, *removeRoom = nullptr;
    box(QStringLiteral("Преподаватели (любой, если не указан)"), TeachersList, "TeachersList", AddTeacherButton,
        removeTeacher);
    box(QStringLiteral("Аудитории (любая, если не указана)"), RoomsList, "RoomsList", AddRoomButton, removeRoom);
    connect(AddTeacherButton, &QAbstractButton::clicked, this, [this] { AddTeacherClick(); });
    connect(AddRoomButton, &QAbstractButton::clicked, this, [this] { AddRoomClick(); });
    connect(removeTeacher, &QAbstractButton::clicked, this, [this] { RemoveTeacherClick(); });
    connect(removeRoom, &QAbstractButton::clicked, this, [this] { RemoveRoomClick(); });
    grid->addWidget(TeachersRoomsPanel, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    // members tab
    auto *members = new QVBoxLayout(tsMembers);
    auto *actions = new QGridLayout;
    members->addLayout(actions);
    StatusLabel = new QLabel(QStringLiteral("Действие"), tsMembers);
    StatusEdit = new TcxComboBox(tsMembers);
    StatusEdit->setObjectName(QStringLiteral("StatusEdit"));
    StatusEdit->setStyle(TComboBoxStyle::csDropDownList);
    DateLabel = new QLabel(QStringLiteral("Дата"), tsMembers);
    DateEdit = new TcxRxDateEdit(tsMembers);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    SchoolYearLabel = new QLabel(QStringLiteral("Учебный год"), tsMembers);
    cbSchoolYear = new TcxComboBox(tsMembers);
    cbSchoolYear->setObjectName(QStringLiteral("cbSchoolYear"));
    cbSchoolYear->setStyle(TComboBoxStyle::csDropDownList);
    PrikazLabel = new QLabel(QStringLiteral("Приказ"), tsMembers);
    PrikazEdit = new TqdmButtonEdit(tsMembers);
    PrikazEdit->setObjectName(QStringLiteral("PrikazEdit"));
    ClassNameLabel = new QLabel(QStringLiteral("В группу"), tsMembers);
    ClassNameEdit = new TcxComboBox(tsMembers);
    ClassNameEdit->setObjectName(QStringLiteral("ClassNameEdit"));
    ClassNameEdit->setStyle(TComboBoxStyle::csDropDownList);
    ClassNameTextEdit = new QLineEdit(tsMembers);
    ClassNameTextEdit->setObjectName(QStringLiteral("ClassNameTextEdit"));
    ClassNameTextEdit->setReadOnly(true);
    auto button = [this](const QString &Text, const char *Name) {
        auto *b = new TAdvGlowButton(tsMembers);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Text);
        return b;
    };
    TransferButton = button(QStringLiteral("Выполнить"), "TransferButton");
    TransferInButton = button(QStringLiteral("Зачислить"), "TransferInButton");
    TransferOutButton = button(QStringLiteral("Отчислить"), "TransferOutButton");
    bCheckAll = button(QStringLiteral("Выделить всех"), "bCheckAll");
    actions->addWidget(StatusLabel, 0, 0);
    actions->addWidget(StatusEdit, 0, 1);
    actions->addWidget(DateLabel, 0, 2);
    actions->addWidget(DateEdit, 0, 3);
    actions->addWidget(SchoolYearLabel, 1, 0);
    actions->addWidget(cbSchoolYear, 1, 1);
    actions->addWidget(PrikazLabel, 1, 2);
    actions->addWidget(PrikazEdit, 1, 3);
    actions->addWidget(ClassNameLabel, 2, 0);
    actions->addWidget(ClassNameEdit, 2, 1);
    actions->addWidget(ClassNameTextEdit, 2, 2, 1, 2);
    auto *memberBar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{TransferButton, TransferInButton, TransferOutButton, bCheckAll})
        memberBar->addWidget(w);
    memberBar->addStretch();
    members->addLayout(memberBar);
    Grid = new TxpTreeList(tsMembers);
    Grid->setObjectName(QStringLiteral("Grid"));
    {
        struct MemberColumn {
            const char *Name, *Caption, *Type;
            bool Visible;
        };
        const MemberColumn columns[] = {
            {"IDColumn", "", "Integer", false},        {"CheckBoxColumn", "", "Boolean", true},
            {"StudentColumn", "Обучающийся", "String", true}, {"YearColumn", "Дата", "DateTime", true},
            {"ResultColumn", "Статус", "String", true}, {"ClassColumn", "Класс", "String", true},
        };
        for (const MemberColumn &d : columns) {
            TcxTreeListColumn *c = Grid->CreateColumn();
            c->setName(QString::fromLatin1(d.Name));
            c->Caption()->setText(QString::fromUtf8(d.Caption));
            c->DataBinding()->setValueType(QString::fromLatin1(d.Type));
            c->setVisible(d.Visible);
        }
    }
    Grid->setOptionsData({TcxTreeDataOption::tlEditing});
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    Grid->loaded();
    members->addWidget(Grid, 1);
    connect(TransferButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("TransferButtonClick"), [this] { TransferButtonClick(); }); });
    connect(TransferInButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("TransferInButtonClick"), [this] { TransferInButtonClick(); }); });
    connect(TransferOutButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("TransferOutButtonClick"), [this] { TransferOutButtonClick(); }); });
    connect(bCheckAll, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("bCheckAllClick"), [this] { bCheckAllClick(); }); });
    connect(StatusEdit, &QComboBox::activated, this, [this] { Guard(QStringLiteral("StatusEditPropertiesChange"), [this] { StatusEditPropertiesChange(); }); });
    connect(cbSchoolYear, &QComboBox::activated, this, [this] { Guard(QStringLiteral("cbSchoolYearChange"), [this] { cbSchoolYearChange(); }); });
    connect(DateEdit, &QLineEdit::textChanged, this, [this] {
        DateEditChange();
        DateEditPropertiesEditValueChanged();
    });
    PrikazEdit->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("PrikazEditPropertiesButtonClick"), [this] { PrikazEditPropertiesButtonClick(); }); });
    Grid->setOnClick([this](QObject *) { GridClick(); });
    Grid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridDblClick"), [this] { GridDblClick(); }); });

    // history tab
    auto *hist = new QVBoxLayout(tsHistory);
    auto *bar = new QHBoxLayout;
    btAddHistory = new TAdvGlowButton(tsHistory);
    btAddHistory->setObjectName(QStringLiteral("btAddHistory"));
    btAddHistory->setText(QStringLiteral("Добавить"));
    btDelHistory = new TAdvGlowButton(tsHistory);
    btDelHistory->setObjectName(QStringLiteral("btDelHistory"));
    btDelHistory->setText(QStringLiteral("Удалить"));
    bar->addWidget(btAddHistory);
    bar->addWidget(btDelHistory);
    bar->addStretch();
    hist->addLayout(bar);
    HistoryGrid = new TxpTreeList(tsHistory);
    HistoryGrid->setObjectName(QStringLiteral("HistoryGrid"));
    cxGrayHeaderStyleRep = new TcxStyleRepository(this);
    cxGrayHeaderStyleRep->setObjectName(QStringLiteral("cxGrayHeaderStyleRep"));
    {
        using V = TcxStyleValue;
        auto style = [this](const char *Name, TColor Color, TcxStyleValues Values) {
            TcxStyle *st = cxGrayHeaderStyleRep->Styles().Add();
            st->setName(QString::fromLatin1(Name));
            st->setColor(Color);
            st->setTextColor(clBlack);
            st->setAssignedValues(Values);
        };
        style("GrayHeader", gueFormColor, {V::svColor, V::svTextColor});
        style("StylePeriod", gueRgb(189, 238, 157), {V::svColor, V::svTextColor});
        style("StylePeriodWrong", gueRgb(247, 189, 185), {V::svColor, V::svTextColor});
    }
    cxGrayHeaderStyleRep->setOnLoaded([this](QObject *) { cxGrayHeaderStyleRepLoaded(); });
    cxGrayHeaderStyleRep->loaded();
    HistoryGrid->setStyleRepository(cxGrayHeaderStyleRep);
    HistoryGrid->Styles()->setHeader(QStringLiteral("GrayHeader"));
    struct ColumnDef {
        const char *Name, *Caption, *Type;
        bool Visible, Editing;
        TColumnEditorClass Editor;
    };
    using E = TColumnEditorClass;
    const ColumnDef columns[gcCount] = {
        {"hSchoolYearNameColumn", "Учебный год", "String", true, true, E::ceComboBox},
        {"hSchoolYearIDColumn", "", "Integer", false, false, E::ceDefault},
        {"hNameColumn", "Название", "String", true, true, E::ceDefault},
        {"hYearColumn", "Курс", "Integer", true, true, E::ceComboBox},
        {"hLiterColumn", "Литера", "String", true, true, E::ceDefault},
        {"hTermTypeNameColumn", "Тип уч. периода", "String", false, true, E::ceComboBox},
        {"hTermTypeIDColumn", "", "Integer", false, false, E::ceDefault},
        {"hTermnameColumn", "I семестр", "String", true, true, E::ceButtonEdit},
        {"hTerm2nameColumn", "II семестр", "String", true, true, E::ceButtonEdit},
        {"hTermIDColumn", "", "Integer", false, false, E::ceDefault},
        {"hTerm2IDColumn", "", "Integer", false, false, E::ceDefault},
    };
    for (const ColumnDef &d : columns) {
        TcxTreeListColumn *c = HistoryGrid->CreateColumn();
        c->setName(QString::fromLatin1(d.Name));
        c->Caption()->setText(QString::fromUtf8(d.Caption));
        c->Caption()->setAlignHorz(taCenter);
        c->Caption()->setMultiline(true);
        c->DataBinding()->setValueType(QString::fromLatin1(d.Type));
        c->Properties()->setColumnEditorClass(d.Editor);
        c->setVisible(d.Visible);
        if (d.Editing)
            c->setOptions({TcxTreeDataOption::tlEditing});
    }
    HistoryGrid->setOptionsData({TcxTreeDataOption::tlEditing});
    HistoryGrid->setOptionsSelection({TcxTreeSelectionOption::CellSelect});
    HistoryGrid->setOnLoaded([this](QObject *) { HistoryGridLoaded(); });
    HistoryGrid->loaded();
    HistoryGrid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            HistoryGridcxTreeListStylesGetContentStyle(Column, Node, Style);
        });
    HistoryGrid->setOnFocusedNodeChanged(
        [this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *Node) { HistoryGridFocusedNodeChanged(Node); });
    HistoryGrid->setOnEditValueChanged(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column) { HistoryGridEditValueChanged(Column); });
    HistoryGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *Column) { HistoryGridEdited(Column); });
    HistoryGrid->setOnNodeChanged(
        [this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListColumn *) { HistoryGridDataChanged(); });
    hSchoolYearNameColumn->Properties()->setOnEditValueChanged([this](QObject *) { HistoryYearChanged(); });
    hTermTypeNameColumn->Properties()->setOnEditValueChanged([this](QObject *) { hTermTypeNameColumnPropertiesChange(); });
    for (TcxTreeListColumn *c : {hTermnameColumn, hTerm2nameColumn}) {
        c->Properties()->setOnEditValueChanged([this, c](QObject *) { HistoryTermChanged(c); });
        c->Properties()->setOnButtonClick([this, c](QObject *) { SelectTerm(c); });
    }
    hist->addWidget(HistoryGrid);
    connect(btAddHistory, &QAbstractButton::clicked, this, [this] { btAddHistoryClick(); });
    connect(btDelHistory, &QAbstractButton::clicked, this, [this] { btDelHistoryClick(); });

    connect(NameEdit, &QLineEdit::textEdited, this, [this] { NameEditEditing(); });
    connect(cxDBTextEdit2, &QLineEdit::textChanged, this, [this] { cxDBTextEdit2PropertiesChange(); });
    connect(edtYear, &QComboBox::activated, this, [this] { CourseTouched = true; });
    connect(edtYear, &QComboBox::currentIndexChanged, this, [this] { edtYearPropertiesChange(); });
    connect(YearGraduationEdit, &QComboBox::activated, this, [this] { YearGraduationEditPropertiesChange(); });
    connect(SyidEdit, &QComboBox::activated, this, [this] {
        if (Table->Active() && Table->State() != dsBrowse)
            Table->FieldByName(QStringLiteral("syid"))->SetAsInteger(ChosenKey(SyidEdit));
    });
}

QString TxpGroupUserEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

qint32 TxpGroupUserEditForm::FieldInt(const char *Name) const
{
    TField *f = Table->FindField(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

qint32 TxpGroupUserEditForm::ChosenKey(const TcxComboBox *Box) const
{
    const QVariant d = Box->currentData();
    return Box->currentIndex() < 0 || !d.isValid() ? 0 : d.toInt();
}

qint32 TxpGroupUserEditForm::OwnerEducationLevel() const
{
    if (const auto *src = dynamic_cast<const IxpGroupLevelSource *>(Owner()))
        return src->GroupEducationLevel();
    return 0;
}

void TxpGroupUserEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    edtYear->clear();
    if (xpDataModule()) {
        std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT number, name FROM educationyears ORDER BY number;"));
        for (; !q->Eof(); q->Next())
            AddComboItem(edtYear, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    }
    History.HistoryItems.clear();
    DismissalReason.clear();
    if (xpDataModule())
        m_electiveYears = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select year yid, year from groupname where cid=-1 group by year order by year;"));
}

void TxpGroupUserEditForm::ShowElectiveYears()
{
    ElectiveYearsEdit->clear();
    if (!m_electiveYears)
        return;
    TField *f = Table->FindField(QStringLiteral("electiveyears"));
    const QStringList parts = f && !f->IsNull() ? f->AsString().split(u',', Qt::SkipEmptyParts) : QStringList();
    for (m_electiveYears->First(); !m_electiveYears->Eof(); m_electiveYears->Next()) {
        const QString yid = m_electiveYears->Fields()[0]->AsString();
        auto *item = new QListWidgetItem(m_electiveYears->Fields()[1]->AsString(), ElectiveYearsEdit);
        item->setData(Qt::UserRole, yid);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(parts.contains(yid) ? Qt::Checked : Qt::Unchecked);
    }
}

void TxpGroupUserEditForm::StoreElectiveYears()
{
    TField *f = Table->FindField(QStringLiteral("electiveyears"));
    if (!f)
        return;
    QStringList ticked;
    for (int i = 0; i < ElectiveYearsEdit->count(); ++i)
        if (ElectiveYearsEdit->item(i)->checkState() == Qt::Checked)
            ticked << ElectiveYearsEdit->item(i)->data(Qt::UserRole).toString();
    if (ticked.isEmpty())
        f->Clear();
    else
        f->SetAsString(ticked.join(u','));
}

void TxpGroupUserEditForm::FormShow()
{
    SyidEdit->clear();
    if (xpDataModule()) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT syid, name::varchar(254) FROM studyyears ORDER BY \"number\" desc;"));
        for (; !q->Eof(); q->Next())
            AddComboItem(SyidEdit, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    }
    TxpEditForm::FormShow();
    StudentColumn->Caption()->setText(ApplyVocabulary(QStringLiteral("Обучающийся")));
    PageControl->setCurrentWidget(tsMain);
    AccessObject = FieldInt("owner_gid") != 0 ? QStringLiteral("xpSubGroupsEditFormUnit")
                                               : QStringLiteral("xpGroupUserEditFormUnit");
    // here the two are filled only by adding a row
    hYearColumn->setOptions({});
    hSchoolYearNameColumn->setOptions({});
}

void TxpGroupUserEditForm::OnDoShow()
{
    TxpEditForm::OnDoShow();
    TransferButton->setEnabled(!ReadOnly);
    CourseTouched = false;
    PrepareActions();
}

void TxpGroupUserEditForm::SetAccess()
{
    const TxpForm *owner = OwnerForm();
    if (owner)
        ReadOnly = owner->ReadOnly;
    if (ReadOnly) {
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{StatusEdit, TransferInButton, TransferOutButton, btAddHistory,
                                                       btDelHistory})
        w->setEnabled(!ReadOnly);
}

void TxpGroupUserEditForm::ApplyGroupKind(qint32 Cid, qint32 OwnerGid, qint32 IsElective)
{
    Q_UNUSED(OwnerGid);
    const bool group = Cid == -1;
    for (QWidget *w : std::initializer_list<QWidget *>{MentorEdit, MentorLabel, CuratorEdit, CuratorLabel,
                                                       YearGraduationEdit, YearGraduationLabel, cxDBTextEdit2,
                                                       LiterLabel, edtYear, YearLabel, StatusEdit, StatusLabel})
        w->setVisible(group);
    for (QWidget *w : std::initializer_list<QWidget *>{DateEdit, DateLabel, TransferInButton, TransferOutButton,
                                                       TeachersRoomsPanel})
        w->setVisible(!group);
    if (group) {
        FillMentorLists();
        FillGraduationList();
    }
    ElectiveYearsEdit->setVisible(IsElective == -1);
    ElectiveYearsLabel->setVisible(IsElective == -1);
}

void TxpGroupUserEditForm::FillMentorLists()
{
    QString cond = QStringLiteral(" AND pf.WorkStatus = 'Работает'");
    if (!IsNewRecord()) {
        const qint32 m = MentorEdit->count() ? ChosenKey(MentorEdit) : FieldInt("class_teacher");
        const qint32 c = CuratorEdit->count() ? ChosenKey(CuratorEdit) : FieldInt("class_teacher2");
        cond = xp::format(QStringLiteral(" AND (pf.WorkStatus = 'Работает' OR pf.mid in (%d,%d) )"),
                          {m > 0 ? m : 0, c > 0 ? c : 0});
    }
    const QString sql =
        QStringLiteral("select t.mid, CONCAT(p.LastName, ' ', p.FirstName, ' ', p.Patronymic)::varchar(200) as FIO "
                       "from teachers t join people p on p.mid = t.mid left join xp_personal_file pf on pf.mid = t.mid "
                       "where trim(coalesce(p.LastName, '')) <> ''") +
        cond + QStringLiteral(" group by t.mid, CONCAT(p.LastName, ' ', p.FirstName, ' ', p.Patronymic) ORDER BY 2;");
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (TcxComboBox *b : {MentorEdit, CuratorEdit})
        b->clear();
    for (; !q->Eof(); q->Next())
        for (TcxComboBox *b : {MentorEdit, CuratorEdit})
            AddComboItem(b, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    for (TcxComboBox *b : {MentorEdit, CuratorEdit})
        AddComboItem(b, -1, QString());
    MentorEdit->setCurrentIndex(MentorEdit->findData(FieldInt("class_teacher") > 0 ? FieldInt("class_teacher") : -2));
    CuratorEdit->setCurrentIndex(
        CuratorEdit->findData(FieldInt("class_teacher2") > 0 ? FieldInt("class_teacher2") : -2));
}

void TxpGroupUserEditForm::FillGraduationList()
{
    YearGraduationEdit->clear();
    dataModule().FillComboFromSQL(YearGraduationEdit,
                                  QStringLiteral("select xp_key, Name from school_year ORDER BY begdate DESC"), false,
                                  false);
    YearGraduationEdit->insertItem(0, QString(), QVariant(qint32(0)));
    const qint32 g = FieldInt("yeargraduation");
    YearGraduationEdit->setCurrentIndex(g > 0 ? YearGraduationEdit->findData(g) : -1);
}

void TxpGroupUserEditForm::NewData()
{
    ReadOnly = ReadOnly || (OwnerForm() && OwnerForm()->ReadOnly);
    TxpEditForm::NewData();
    for (QWidget *w : std::initializer_list<QWidget *>{NameEdit, cxDBTextEdit2, edtYear})
        w->setEnabled(!ReadOnly);
    TxpMemParamManager *params = GetParamManager();
    const qint32 ownerGid = gueInt(gueParam(params, "ownergid"), 0);
    const qint32 cid = gueInt(gueParam(params, "cid"), -1);
    const qint32 elective = gueInt(gueParam(params, "IsElective"), 0);
    Table->FieldByName(QStringLiteral("owner_gid"))->SetAsInteger(ownerGid);
    Table->FieldByName(QStringLiteral("cid"))->SetAsInteger(cid);
    Table->FieldByName(QStringLiteral("iselective"))->SetAsInteger(elective);
    const qint32 temaPlan = getParam(QStringLiteral("tema_plan"));
    if (temaPlan > 0)
        Table->FieldByName(QStringLiteral("course_tema_plan"))->SetAsInteger(temaPlan);
    PageControl->setTabVisible(PageControl->indexOf(tsMembers), false);
    PageControl->setTabVisible(PageControl->indexOf(tsHistory), false);
    ApplyGroupKind(cid, ownerGid, elective);
    YearGraduationEdit->setVisible(false);
    YearGraduationLabel->setVisible(false);
    for (QWidget *w : std::initializer_list<QWidget *>{edtHistName, edtHistYear, edtHistLiter, ViewYearLabel})
        w->setVisible(false);
    if (ownerGid > 0) {
        QVariant year, liter;
        dataModule().GetValueFromSQLDef(year, QStringLiteral("select year from groupname where gid = ") +
                                                  QString::number(ownerGid), 0);
        dataModule().GetValueFromSQLDef(liter, QStringLiteral("select liter from groupname where gid = ") +
                                                   QString::number(ownerGid), QString());
        QString l = liter.toString();
        if (l.isEmpty())
            l = QStringLiteral(" ");
        Table->FieldByName(QStringLiteral("liter"))->SetAsString(l);
        cxDBTextEdit2->setText(l);
        Table->FieldByName(QStringLiteral("year"))->SetAsInteger(VarToIntDef(year, 0));
    }
    ShowElectiveYears();
    SyidEdit->setCurrentIndex(-1);
    m_settingName = true;
    edtYear->setCurrentIndex(-1);
    m_settingName = false;
    NameTypedByHand = false;
}

void TxpGroupUserEditForm::LoadData()
{
    ReadOnly = ReadOnly || (OwnerForm() && OwnerForm()->ReadOnly);
    TxpEditForm::LoadData();
    edtYear->setCurrentIndex(edtYear->findData(FieldInt("year")));
    SyidEdit->setCurrentIndex(SyidEdit->findData(FieldInt("syid")));
    ShowElectiveYears();
    LoadMembers();
    MentorEdit->clear();
    CuratorEdit->clear();
    const qint32 cid = FieldInt("cid");
    LoadHistoryPickLists();
    LoadHistory();
    LoadActionSchoolYears();
    ApplyGroupKind(cid, FieldInt("owner_gid"), FieldInt("iselective"));
    for (QWidget *w : std::initializer_list<QWidget *>{NameEdit, cxDBTextEdit2, edtYear})
        w->setEnabled(false);
    SyidEdit->setEnabled(!ReadOnly && HistoryRowCount() == 0);
    const bool mirrors = cid == -1;
    for (QWidget *w : std::initializer_list<QWidget *>{NameEdit, NameLabel, edtYear, YearLabel, cxDBTextEdit2,
                                                       LiterLabel})
        if (mirrors)
            w->setVisible(false);
    for (QWidget *w : std::initializer_list<QWidget *>{edtHistName, edtHistYear, edtHistLiter, ViewYearLabel})
        w->setVisible(mirrors);
    if (mirrors)
        FillMirrors();
    if (cid > 0)
        LoadTeachersRooms();
    if (cid > -1) {
        DateEdit->setVisible(true);
        DateLabel->setVisible(true);
    }
    UpdateCheckAllButton();
}

void TxpGroupUserEditForm::FillMirrors()
{
    const QList<qint32> years = HistorySchoolYears();
    int index = -1;
    qint32 year = 0;
    if (ViewSchoolYear > 0) {
        year = TxpGroupHistory::ViewYearRow(dataModule(), ViewSchoolYear, years);
        index = year > 0 ? int(years.indexOf(year)) : -1;
        if (index >= 0)
            ViewYearLabel->setText(TxpGroupHistory::ViewYearLabel(dataModule(), ViewSchoolYear));
    } else if (!years.isEmpty()) {
        index = int(years.size()) - 1;
        ViewYearLabel->setText(QStringLiteral("на ") + HistoryRowNode(index)->getValue(gcSchoolYearName).toString() +
                               QStringLiteral(" учебный год"));
    }
    if (index < 0) {
        edtHistName->clear();
        edtHistYear->clear();
        edtHistLiter->clear();
        ShowInformation(QStringLiteral("Не найдена информация по группе за выбранный учебный год"));
        return;
    }
    TcxTreeListNode *n = HistoryRowNode(index);
    edtHistName->setText(n->getValue(gcName).toString());
    edtHistYear->setText(n->getValue(gcYear).toString());
    edtHistLiter->setText(n->getValue(gcLiter).toString());
}

int TxpGroupUserEditForm::HistoryRowCount() const
{
    return HistoryGrid->Root()->GetCount();
}

TcxTreeListNode *TxpGroupUserEditForm::HistoryRowNode(int Index) const
{
    return HistoryGrid->Root()->getItem(Index);
}

QList<qint32> TxpGroupUserEditForm::HistorySchoolYears() const
{
    QList<qint32> years;
    for (int i = 0; i < HistoryRowCount(); ++i)
        years << VarToIntDef(HistoryRowNode(i)->getValue(gcSchoolYearID), 0);
    return years;
}

void TxpGroupUserEditForm::LoadHistory()
{
    HistoryGrid->BeginUpdate();
    HistoryGrid->Clear();
    m_storedYears.clear();
    const QList<THistoryRowValues> rows = History.Load(dataModule(), FieldInt("gid"));
    for (const THistoryRowValues &r : rows) {
        m_storedYears.insert(r.Data, r.Data->SchoolYear);
        TcxTreeListNode *n = HistoryGrid->Add();
        n->setData(r.Data);
        n->setValue(gcSchoolYearName, r.SchoolYearName);
        n->setValue(gcSchoolYearID, r.Data->SchoolYear);
        n->setValue(gcName, r.Name);
        n->setValue(gcYear, r.Year);
        n->setValue(gcLiter, r.Liter);
        n->setValue(gcTermTypeName, r.TermTypeName);
        n->setValue(gcTermTypeID, r.TermTypeId);
        n->setValue(gcTerm1Name, r.TermName1);
        n->setValue(gcTerm2Name, r.TermName2);
        n->setValue(gcTerm1ID, r.Data->Term1);
        n->setValue(gcTerm2ID, r.Data->Term2);
    }
    HistoryGrid->EndUpdate();
    HistoryTag = 0;
}

void TxpGroupUserEditForm::UpdatePeriodStates()
{
    QList<THistoryData *> rows;
    for (int i = 0; i < HistoryRowCount(); ++i)
        if (auto *d = static_cast<THistoryData *>(HistoryRowNode(i)->Data()))
            rows << d;
    TxpGroupHistory::UpdatePeriodStates(rows);
    HistoryGrid->update();
}

void TxpGroupUserEditForm::NameEditEditing()
{
    if (!m_settingName)
        NameTypedByHand = true;
}

void TxpGroupUserEditForm::AutoName()
{
    if (!Table->Active() || FieldInt("gid") != 0 || FieldInt("owner_gid") != 0 || ReadOnly || NameTypedByHand)
        return;
    const QString liter = cxDBTextEdit2->text().trimmed();
    if (edtYear->currentIndex() < 0 || liter.isEmpty())
        return;
    if (Table->State() == dsBrowse)
        return;
    m_settingName = true;
    Table->FieldByName(QStringLiteral("name"))->SetAsString(edtYear->currentText().trimmed() + QStringLiteral(" ") + liter);
    m_settingName = false;
}

void TxpGroupUserEditForm::cxDBTextEdit2PropertiesChange()
{
    AutoName();
}

void TxpGroupUserEditForm::edtYearPropertiesChange()
{
    if (m_settingName || !m_courseRules)
        return;
    if (CourseTouched && FieldInt("cid") == -1 && FieldInt("iselective") == 0 && edtYear->currentIndex() >= 0) {
        const qint32 before = ChosenKey(edtYear) - 1;
        bool held = false;
        for (int i = 0; i < HistoryRowCount(); ++i)
            held = held || VarToIntDef(HistoryRowNode(i)->getValue(gcYear), -1) == before;
        QVariant members;
        dataModule().GetValueFromSQLDef(
            members, QStringLiteral("select count(*) from groupuser where gid = ") + QString::number(FieldInt("gid")), 0);
        if (!held && VarToIntDef(members, 0) > 0)
            ShowWarning(QStringLiteral("Необходимо добавить информацию о группе в раздел \"История\"!"));
    }
    AutoName();
}

void TxpGroupUserEditForm::YearGraduationEditPropertiesChange()
{
    const qint32 year = ChosenKey(YearGraduationEdit);
    if (YearGraduationEdit->currentText().trimmed().isEmpty() || year <= 0)
        return;
    if (!TxpGroupHistory::GroupHoldsSchoolYear(dataModule(), FieldInt("gid"), year))
        ShowWarning(QStringLiteral("Необходимо добавить информацию об учебном годе в раздел \"История\"!"));
}

void TxpGroupUserEditForm::RemoveTeacherClick()
{
    if (QListWidgetItem *i = TeachersList->currentItem())
        delete i;
}

void TxpGroupUserEditForm::RemoveRoomClick()
{
    if (QListWidgetItem *i = RoomsList->currentItem())
        delete i;
}

void TxpGroupUserEditForm::LoadTeachersRooms()
{
    const qint32 gid = FieldInt("gid");
    auto fill = [gid](QListWidget *List, const QString &Sql) {
        List->clear();
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(Sql, {gid}));
        for (; !q->Eof(); q->Next()) {
            auto *item = new QListWidgetItem(q->Fields()[1]->AsString(), List);
            item->setData(Qt::UserRole, q->Fields()[0]->AsInteger());
        }
    };
    fill(TeachersList, QStringLiteral("select p.mid, xp_format_fio(p.lastname,p.firstname,p.patronymic,1) as fio from "
                                      "people p  join groupname g on p.mid=any(g.teachers) where g.gid=%0:d and p.mid "
                                      "in (select mid from teachers) order by fio "));
    fill(RoomsList, QStringLiteral("select r.rid, r.short_name from rooms r  left join roomtypes rt on rt.rtid=r.type  "
                                   "join groupname g on r.rid=any(g.rooms) where g.gid=%0:d and r.status=1 and "
                                   "coalesce(rt.purpose,'учебная')='учебная' order by r.short_name "));
}

void TxpGroupUserEditForm::WriteTeachersRooms(qint32 Gid)
{
    auto array = [](const QListWidget *List) {
        QStringList keys;
        for (int i = 0; i < List->count(); ++i)
            keys << QString::number(List->item(i)->data(Qt::UserRole).toInt());
        return keys.isEmpty() ? QStringLiteral("null")
                              : xp::format(QStringLiteral("array[%s]::integer[]"), {keys.join(u',')});
    };
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("update groupname set teachers=%s where gid=%d"), {array(TeachersList), Gid}));
    dataModule().ExecuteSQL(xp::format(QStringLiteral("update groupname set rooms=%s where gid=%d"), {array(RoomsList), Gid}));
}

TcxTreeListNode *TxpGroupUserEditForm::AppendHistoryRow(const THistoryRowPlan &Plan, const QVariant &Name,
                                                         const QVariant &Liter, qint32 TermType)
{
    THistoryData *last = HistoryRowCount() ? static_cast<THistoryData *>(HistoryRowNode(HistoryRowCount() - 1)->Data())
                                           : nullptr;
    THistoryData *d = History.Append(last);
    d->SchoolYear = Plan.SchoolYear;
    HistoryGrid->BeginUpdate();
    TcxTreeListNode *n = HistoryGrid->Add();
    n->setData(d);
    n->setValue(gcSchoolYearName, Plan.SchoolYearName);
    n->setValue(gcSchoolYearID, Plan.SchoolYear);
    n->setValue(gcName, Name);
    n->setValue(gcYear, Plan.Course);
    n->setValue(gcLiter, Liter);
    if (TermType > 0)
        n->setValue(gcTermTypeID, TermType);
    HistoryGrid->EndUpdate();
    HistoryTag = 1;
    UpdatePeriodStates();
    return n;
}

void TxpGroupUserEditForm::UpdateIntakeAndCourse()
{
    if (ReadOnly)
        return;
    const bool empty = HistoryRowCount() == 0;
    SyidEdit->setEnabled(empty);
    edtYear->setVisible(empty);
    edtYear->setEnabled(empty && IsNewRecord());
    edtHistYear->setVisible(!empty);
    if (!empty)
        edtHistYear->setText(HistoryRowNode(HistoryRowCount() - 1)->getValue(gcYear).toString());
}

void TxpGroupUserEditForm::btAddHistoryClick()
{
    const int count = HistoryRowCount();
    TcxTreeListNode *lastNode = count ? HistoryRowNode(count - 1) : nullptr;
    const THistoryData *last = lastNode ? static_cast<const THistoryData *>(lastNode->Data()) : nullptr;
    const THistoryRowPlan plan = TxpGroupHistory::PlanNewRow(
        dataModule(), FieldInt("f_militaryprofession"), count, last,
        lastNode ? VarToIntDef(lastNode->getValue(gcYear), 0) : 0, ChosenKey(SyidEdit), edtYear->currentIndex() >= 0,
        ChosenKey(edtYear), HistorySchoolYears());
    if (!plan.Refusal.isEmpty()) {
        ShowWarning(plan.Refusal);
        return;
    }
    QVariant termType;
    dataModule().GetValueFromSQLDef(termType, QStringLiteral("select xp_fget_default_term_type()"), 0);
    AppendHistoryRow(plan, lastNode ? lastNode->getValue(gcName) : Table->FieldByName(QStringLiteral("name"))->AsVariant(),
                     lastNode ? lastNode->getValue(gcLiter) : Table->FieldByName(QStringLiteral("liter"))->AsVariant(),
                     VarToIntDef(termType, 0));
    MarkChanged();
    UpdateIntakeAndCourse();
}

void TxpGroupUserEditForm::btDelHistoryClick()
{
    TcxTreeListNode *n = HistoryGrid->GetFocusedNode();
    if (!n)
        return;
    auto *d = static_cast<THistoryData *>(n->Data());
    const QString refusal = TxpGroupHistory::DeleteRefusal(dataModule(), FieldInt("gid"),
                                                          n == HistoryRowNode(HistoryRowCount() - 1), d ? d->SchoolYear : 0);
    if (!refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    if (d)
        TxpGroupHistory::Unlink(*d);
    HistoryGrid->BeginUpdate();
    n->Delete();
    HistoryGrid->EndUpdate();
    HistoryTag = 1;
    UpdatePeriodStates();
    MarkChanged();
    UpdateIntakeAndCourse();
}

bool TxpGroupUserEditForm::CompleteAndTestHistory()
{
    const qint32 syid = ChosenKey(SyidEdit) > 0 ? ChosenKey(SyidEdit) : FieldInt("syid");
    auto refuseOn = [this](TcxTreeListNode *Node) {
        PageControl->setTabVisible(PageControl->indexOf(tsHistory), true);
        PageControl->setCurrentWidget(tsHistory);
        if (Node)
            HistoryGrid->SetFocusedNode(Node);
        return false;
    };
    // the intake's row and the names: only with an intake year
    if (syid > 0) {
        const qint32 first = TxpGroupHistory::MissingIntakeYear(dataModule(), syid, HistorySchoolYears());
        if (first > 0) {
            QVariant name, termType;
            dataModule().GetValueFromSQLDef(
                name, xp::format(QStringLiteral("select name from school_year where xp_key=%d"), {first}), QString());
            dataModule().GetValueFromSQLDef(
                termType, QStringLiteral("select term_type_id from term_types where term_type_name = 'Семестр'"), 0);
            THistoryRowPlan plan;
            plan.SchoolYear = first;
            plan.SchoolYearName = name.toString();
            plan.Course = ChosenKey(edtYear);
            AppendHistoryRow(plan, Table->FieldByName(QStringLiteral("name"))->AsVariant(),
                             Table->FieldByName(QStringLiteral("liter"))->AsVariant(), VarToIntDef(termType, 0));
        }
        for (int i = 0; i < HistoryRowCount(); ++i) {
            TcxTreeListNode *n = HistoryRowNode(i);
            const qint32 year = VarToIntDef(n->getValue(gcSchoolYearID), 0);
            if (year > 0 &&
                TxpGroupHistory::NameTakenInYear(dataModule(), year, FieldInt("gid"), n->getValue(gcName).toString())) {
                refuseOn(n);
                ShowWarning(QStringLiteral("В указанному учебном году уже существуют группы с таким названием"));
                return false;
            }
        }
    }
    QList<qint32> seen;
    for (int i = 0; i < HistoryRowCount(); ++i) {
        TcxTreeListNode *n = HistoryRowNode(i);
        const qint32 year = VarToIntDef(n->getValue(gcSchoolYearID), 0);
        if (year <= 0)
            continue;
        if (!TestRowCalendars(n))
            return refuseOn(n);
        if (seen.contains(year)) {
            refuseOn(nullptr);
            ShowWarning(QStringLiteral("Существует несколько записей по одному году обучения."));
            return false;
        }
        seen << year;
    }
    return true;
}

bool TxpGroupUserEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    auto refuse = [this](const QString &Text, QWidget *Control) {
        PageControl->setCurrentWidget(tsMain);
        ShowWarning(Text);
        Control->setFocus();
        return false;
    };
    if (IsNewRecord() && !NameEdit->isHidden() && NameEdit->isEnabled() &&
        Table->FieldByName(QStringLiteral("name"))->AsString().trimmed().isEmpty())
        return refuse(QStringLiteral("Укажите название."), NameEdit);
    if (IsNewRecord() && !edtYear->isHidden() && edtYear->isEnabled() && edtYear->currentIndex() < 0)
        return refuse(QStringLiteral("Укажите курс."), edtYear);
    if (ChosenKey(SyidEdit) < 1 && FieldInt("syid") < 1 && !SyidEdit->isHidden() && SyidEdit->isEnabled())
        return refuse(QStringLiteral("Укажите год набора."), SyidEdit);
    return CompleteAndTestHistory();
}

void TxpGroupUserEditForm::SaveData()
{
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *name = Table->FieldByName(QStringLiteral("name"));
    name->SetAsString(name->AsString().trimmed());
    m_savedCid = FieldInt("cid");
    if (m_savedCid == -1) {
        const qint32 mentor = ChosenKey(MentorEdit), curator = ChosenKey(CuratorEdit);
        Table->FieldByName(QStringLiteral("class_teacher"))->SetAsInteger(mentor > 0 ? mentor : 0);
        Table->FieldByName(QStringLiteral("class_teacher2"))->SetAsInteger(curator > 0 ? curator : 0);
        const qint32 grad = ChosenKey(YearGraduationEdit);
        Table->FieldByName(QStringLiteral("yeargraduation"))->SetAsInteger(grad > 0 ? grad : 0);
        if (grad > 0 && !TxpGroupHistory::GroupHoldsSchoolYear(dataModule(), FieldInt("gid"), grad))
            ShowWarning(
                QStringLiteral("Необходимо добавить информацию об учебном годе в раздел \"История\" и статусы обучающимся!"));
    }
    // A new subgroup keeps its parent's course: the selector is hidden and
    // cleared for it.
    if (!edtYear->isHidden() || edtYear->currentIndex() >= 0)
        Table->FieldByName(QStringLiteral("year"))->SetAsInteger(ChosenKey(edtYear));
    if (ChosenKey(SyidEdit) > 0)
        Table->FieldByName(QStringLiteral("syid"))->SetAsInteger(ChosenKey(SyidEdit));
    Accepted = true;
    StoreElectiveYears();
    // The group row, its history and its teachers and rooms stand or fall
    // together: a failure leaves nothing stored and the form as typed.
    const bool wasNew = IsNewRecord();
    const qint64 storedKey = wasNew ? 0 : VarToIntDef(ID, 0);
    Table->UpdateRecord();
    const QVariantList values = xp::record_form::FieldValues(*Table);
    const int historyTag = HistoryTag;
    try {
        TxpTransaction transaction(dataModule());
        TxpEditForm::SaveData();
        const qint32 gid = VarToIntDef(ID, 0);
        if (HistoryTag != 0)
            WriteHistory();
        if (m_savedCid > 0)
            WriteTeachersRooms(gid);
        transaction.Commit();
    } catch (...) {
        Accepted = false;
        HistoryTag = historyTag;
        xp::record_form::RestoreAfterFailedSave(*this, wasNew, storedKey, values);
        throw;
    }
}

void TxpGroupUserEditForm::WriteHistory()
{
    QList<THistoryWriteRow> rows;
    for (int i = 0; i < HistoryRowCount(); ++i) {
        TcxTreeListNode *n = HistoryRowNode(i);
        THistoryWriteRow r;
        r.Data = static_cast<const THistoryData *>(n->Data());
        r.Name = n->getValue(gcName);
        r.Year = n->getValue(gcYear);
        r.Liter = n->getValue(gcLiter);
        rows << r;
    }
    TxpGroupHistory::Write(dataModule(), VarToIntDef(ID, 0), rows);
    HistoryTag = 0;
}

void TxpGroupUserEditForm::CancelEdit()
{
    // Movements are written at once: the opener refreshes after Cancel too.
    Accepted = true;
    TxpEditForm::CancelEdit();
    Accepted = true;
}

void TxpGroupUserEditForm::HistoryGridLoaded()
{
    auto col = [this](const char *Name) { return HistoryGrid->ColumnByName(QString::fromLatin1(Name)); };
    hSchoolYearNameColumn = col("hSchoolYearNameColumn");
    hSchoolYearIDColumn = col("hSchoolYearIDColumn");
    hNameColumn = col("hNameColumn");
    hYearColumn = col("hYearColumn");
    hLiterColumn = col("hLiterColumn");
    hTermTypeNameColumn = col("hTermTypeNameColumn");
    hTermTypeIDColumn = col("hTermTypeIDColumn");
    hTermnameColumn = col("hTermnameColumn");
    hTerm2nameColumn = col("hTerm2nameColumn");
    hTermIDColumn = col("hTermIDColumn");
    hTerm2IDColumn = col("hTerm2IDColumn");
}

void TxpGroupUserEditForm::cxGrayHeaderStyleRepLoaded()
{
    const TcxStyleCollection &styles = cxGrayHeaderStyleRep->Styles();
    GrayHeader = styles.FindByName(QStringLiteral("GrayHeader"));
    StylePeriod = styles.FindByName(QStringLiteral("StylePeriod"));
    StylePeriodWrong = styles.FindByName(QStringLiteral("StylePeriodWrong"));
}

void TxpGroupUserEditForm::HistoryGridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column,
                                                                      TcxTreeListNode *Node, TcxStyle *&Style)
{
    if (!Node || (Column != hTermnameColumn && Column != hTerm2nameColumn))
        return;
    const auto *d = static_cast<const THistoryData *>(Node->Data());
    if (!d)
        return;
    const qint32 state = Column == hTermnameColumn ? d->State1 : d->State2;
    if (state == 1)
        Style = StylePeriod;
    else if (state == 2)
        Style = StylePeriodWrong;
}

void TxpGroupUserEditForm::LoadHistoryPickLists()
{
    TxpDataModule &dm = dataModule();
    guePickList(hSchoolYearNameColumn, dm,
                QStringLiteral("select xp_key /* school_year_id */, name /* school_year */ from school_year order by BegDate;"));
    guePickList(hTermTypeNameColumn, dm,
                QStringLiteral("select term_type_id, term_type_name from term_types order by term_type_name;"));
    guePickList(hTermnameColumn, dm,
                QStringLiteral("select trmid, title from terms order by str_to_date(term_end,'dd.mm.yyyy') desc;"));
    hTerm2nameColumn->Properties()->setItems(hTermnameColumn->Properties()->Items());
    guePickList(hYearColumn, dm, QStringLiteral("select number, number::text as title from educationyears order by 1"));
}

void TxpGroupUserEditForm::FillTermPickLists(qint32 SchoolYear)
{
    guePickList(hTermnameColumn, dataModule(),
                xp::format(QStringLiteral("select trmid,title from terms where year=%d order by to_date(term_begin,'dd.mm.yyyy')"),
                           {SchoolYear}));
    hTerm2nameColumn->Properties()->setItems(hTermnameColumn->Properties()->Items());
}

void TxpGroupUserEditForm::HistoryGridFocusedNodeChanged(TcxTreeListNode *Node)
{
    for (TcxTreeListColumn *c : {hTermnameColumn, hTerm2nameColumn, hSchoolYearNameColumn})
        c->Properties()->Items().Clear();
    if (!xpDataModule())
        return;
    QList<qint32> others;
    for (int i = 0; i < HistoryRowCount(); ++i)
        if (HistoryRowNode(i) != Node) {
            const qint32 k = VarToIntDef(HistoryRowNode(i)->getValue(gcSchoolYearID), 0);
            if (k > 0)
                others << k;
        }
    guePickList(hSchoolYearNameColumn, dataModule(),
                xp::format(QStringLiteral("select xp_key,name from school_year y where y.xp_key not in (%0:s)  and not "
                                          "exists(select 1 from school_year y2   where y2.xp_key in (%0:s) and "
                                          "(y2.begdate,y2.enddate) overlaps (y.begdate,y.enddate) ) order by "
                                          "y.begdate,y.enddate "),
                           {gueKeys(others)}));
    const qint32 year = Node ? VarToIntDef(Node->getValue(gcSchoolYearID), 0) : 0;
    if (year > 0)
        FillTermPickLists(year);
}

void TxpGroupUserEditForm::HistoryYearChanged()
{
    TcxTreeListNode *n = HistoryGrid->GetFocusedNode();
    auto *d = n ? static_cast<THistoryData *>(n->Data()) : nullptr;
    if (!d)
        return;
    const qint32 year = guePickKey(hSchoolYearNameColumn, n->getValue(gcSchoolYearName).toString());
    if (year <= 0)
        return;
    TxpDataModule &dm = dataModule();
    d->SchoolYear = year;
    d->Term1 = d->Term2 = d->Limit1 = d->Limit2 = 0;
    d->Start1 = d->Start2 = d->Finish1 = d->Finish2 = QDate();
    std::unique_ptr<TqdmQuery> q =
        dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select begdate, enddate from school_year where xp_key=%d"), {year}));
    d->BegDate = q && !q->Eof() ? xp::fieldDate(*q, "begdate") : QDate();
    d->EndDate = q && !q->Eof() ? xp::fieldDate(*q, "enddate") : QDate();
    n->setValue(gcSchoolYearID, year);
    FillTermPickLists(year);
    n->setValue(gcTerm1Name, QString());
    n->setValue(gcTerm2Name, QString());
    n->setValue(gcTerm1ID, 0);
    n->setValue(gcTerm2ID, 0);
    const auto period = [&](int Period, qint32 Term, qint32 Limit, const QDate &Start, const QDate &Finish,
                            const QString &Text) {
        (Period == 0 ? d->Term1 : d->Term2) = Term;
        (Period == 0 ? d->Limit1 : d->Limit2) = Limit;
        (Period == 0 ? d->Start1 : d->Start2) = Start;
        (Period == 0 ? d->Finish1 : d->Finish2) = Finish;
        n->setValue(Period == 0 ? gcTerm1ID : gcTerm2ID, Term);
        n->setValue(Period == 0 ? gcTerm1Name : gcTerm2Name, Text);
    };
    // The two periods: the group's study plan for that year, else the
    // school year's first two terms by date.
    const qint32 syid = ChosenKey(SyidEdit) > 0 ? ChosenKey(SyidEdit) : FieldInt("syid");
    const std::unique_ptr<TqdmQuery> planned = dm.CreateDataSetFromSQL(
        TxpGroupHistory::PlanPeriodsSQL(FieldInt("gid"), syid, FieldInt("f_militaryprofession"), year));
    if (!planned->IsEmpty()) {
        int i = 0;
        for (planned->First(); !planned->Eof() && i < 2; planned->Next(), ++i)
            period(i, xp::fieldInt(*planned, "trmid"), xp::fieldInt(*planned, "trimid"), xp::fieldDate(*planned, "start"),
                   xp::fieldDate(*planned, "finish"), xp::fieldText(*planned, "term_name"));
    } else {
        const std::unique_ptr<TqdmQuery> terms = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("select trmid, term_begin, term_end from terms where year=%d order by "
                           "to_date(term_begin,'dd.mm.yyyy') limit 2"),
            {year}));
        int i = 0;
        for (terms->First(); !terms->Eof() && i < 2; terms->Next(), ++i) {
            const QString begin = xp::fieldText(*terms, "term_begin"), end = xp::fieldText(*terms, "term_end");
            period(i, xp::fieldInt(*terms, "trmid"), 0, QDate::fromString(begin, QStringLiteral("dd.MM.yyyy")),
                   QDate::fromString(end, QStringLiteral("dd.MM.yyyy")), xp::format(QStringLiteral("%s-%s"), {begin, end}));
        }
    }
    // the row takes the place its dates give it in the chain
    TxpGroupHistory::Unlink(*d);
    THistoryData *prev = nullptr, *next = nullptr;
    for (int i = 0; i < HistoryRowCount(); ++i) {
        auto *o = static_cast<THistoryData *>(HistoryRowNode(i)->Data());
        if (!o || o == d)
            continue;
        if (o->EndDate.isValid() && d->BegDate.isValid() && o->EndDate < d->BegDate &&
            (!prev || o->EndDate > prev->EndDate))
            prev = o;
        if (o->BegDate.isValid() && d->EndDate.isValid() && o->BegDate > d->EndDate &&
            (!next || o->BegDate < next->BegDate))
            next = o;
    }
    d->Prev = prev;
    d->Next = next;
    if (prev)
        prev->Next = d;
    if (next)
        next->Prev = d;
    HistoryTag = 1;
    UpdatePeriodStates();
}

bool TxpGroupUserEditForm::TestRowCalendars(TcxTreeListNode *Node)
{
    const auto *d = Node ? static_cast<const THistoryData *>(Node->Data()) : nullptr;
    // only a stored row's school year can have been changed
    const qint32 stored = d ? m_storedYears.value(d, 0) : 0;
    if (stored <= 0)
        return true;
    const QString warning =
        TxpGroupHistory::ApprovedCalendarsWarning(dataModule(), Node->getValue(gcSchoolYearName).toString(), stored);
    if (warning.isEmpty())
        return true;
    ShowWarning(warning);
    return false;
}

void TxpGroupUserEditForm::HistoryGridEditValueChanged(TcxTreeListColumn *Column)
{
    TcxTreeListNode *n = HistoryGrid->GetFocusedNode();
    if (!n)
        return;
    if (Column == hYearColumn) {
        const QVariant course = n->getValue(gcYear);
        bool taken = false;
        for (int i = 0; i < HistoryRowCount(); ++i)
            taken = taken || (HistoryRowNode(i) != n && VarToIntDef(HistoryRowNode(i)->getValue(gcYear), -1) ==
                                                            VarToIntDef(course, -2));
        if (!taken)
            return;
        ShowWarning(QStringLiteral("Нарушена ункальность курса!"));
        if (FieldInt("gid") > 0) {
            QVariant stored;
            dataModule().GetValueFromSQLDef(
                stored,
                xp::format(QStringLiteral("select coalesce(year, 0) from group_history where (gid = %0:d) and (school_year = %1:d)"),
                           {FieldInt("gid"), VarToIntDef(n->getValue(gcSchoolYearID), 0)}),
                0);
            n->setValue(gcYear, VarToIntDef(stored, 0));
        }
    } else if (Column == hSchoolYearNameColumn) {
        const QString name = n->getValue(gcSchoolYearName).toString();
        for (int i = 0; i < HistoryRowCount(); ++i)
            if (HistoryRowNode(i) != n && HistoryRowNode(i)->getValue(gcSchoolYearName).toString() == name) {
                ShowWarning(QStringLiteral("Существует несколько записей по одному году обучения"));
                return;
            }
        TestRowCalendars(n);
    }
}

void TxpGroupUserEditForm::HistoryGridEdited(TcxTreeListColumn *Column)
{
    Q_UNUSED(Column);
    TcxTreeListNode *edited = HistoryGrid->GetFocusedNode();
    QVariant cur;
    dataModule().GetValueFromSQLDef(cur, QStringLiteral("select xp_fget_cur_school_year(CURRENT_DATE)"), 0);
    const qint32 current = VarToIntDef(cur, 0);
    TcxTreeListNode *row = nullptr, *latest = nullptr;
    for (int i = 0; i < HistoryRowCount(); ++i) {
        TcxTreeListNode *n = HistoryRowNode(i);
        if (current > 0 && VarToIntDef(n->getValue(gcSchoolYearID), 0) == current)
            row = n;
        const auto *d = static_cast<const THistoryData *>(n->Data());
        const auto *l = latest ? static_cast<const THistoryData *>(latest->Data()) : nullptr;
        if (!latest || (d && l && d->BegDate >= l->BegDate))
            latest = n;
    }
    if (!row)
        row = latest;
    if (row && row == edited && !ReadOnly && Table->Active()) {
        if (Table->State() == dsBrowse)
            Table->Edit();
        m_settingName = true;
        Table->FieldByName(QStringLiteral("name"))->SetAsString(row->getValue(gcName).toString());
        Table->FieldByName(QStringLiteral("liter"))->SetAsString(row->getValue(gcLiter).toString());
        const qint32 course = VarToIntDef(row->getValue(gcYear), 0);
        // by key: the course numbers need not run 0, 1, 2 ...
        if (course > 0 || edtYear->findData(course) >= 0)
            edtYear->setCurrentIndex(edtYear->findData(course));
        m_settingName = false;
    }
    HistoryTag = 1;
    MarkChanged();
}

void TxpGroupUserEditForm::HistoryGridDataChanged()
{
    HistoryTag = 1;
}

void TxpGroupUserEditForm::hTermTypeNameColumnPropertiesChange()
{
    TcxTreeListNode *n = HistoryGrid->GetFocusedNode();
    if (n)
        n->setValue(gcTermTypeID, guePickKey(hTermTypeNameColumn, n->getValue(gcTermTypeName).toString()));
    HistoryTag = 1;
}

void TxpGroupUserEditForm::HistoryTermChanged(TcxTreeListColumn *Column)
{
    TcxTreeListNode *n = HistoryGrid->GetFocusedNode();
    auto *d = n ? static_cast<THistoryData *>(n->Data()) : nullptr;
    if (!d)
        return;
    const bool first = Column == hTermnameColumn;
    const qint32 trmid = guePickKey(Column, n->getValue(first ? gcTerm1Name : gcTerm2Name).toString());
    if (trmid <= 0)
        return;
    // The chosen term becomes the row's term, as a whole term, so that the
    // save writes what the cell shows.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select term_begin, term_end from terms where trmid=%d"), {trmid}));
    const QString begin = q && !q->Eof() ? xp::fieldText(*q, "term_begin") : QString();
    const QString end = q && !q->Eof() ? xp::fieldText(*q, "term_end") : QString();
    (first ? d->Term1 : d->Term2) = trmid;
    (first ? d->Limit1 : d->Limit2) = 0;
    (first ? d->Start1 : d->Start2) = QDate::fromString(begin, QStringLiteral("dd.MM.yyyy"));
    (first ? d->Finish1 : d->Finish2) = QDate::fromString(end, QStringLiteral("dd.MM.yyyy"));
    n->setValue(first ? gcTerm1ID : gcTerm2ID, trmid);
    n->setValue(first ? gcTerm1Name : gcTerm2Name, xp::format(QStringLiteral("%s-%s"), {begin, end}));
    UpdatePeriodStates();
    HistoryTag = 1;
    MarkChanged();
}

void TxpGroupUserEditForm::SelectTerm(TcxTreeListColumn *Column)
{
    TcxTreeListNode *n = HistoryGrid->GetFocusedNode();
    auto *d = n ? static_cast<THistoryData *>(n->Data()) : nullptr;
    if (!d)
        return;
    const bool first = Column == hTermnameColumn;
    const qint32 trmid = first ? d->Term1 : d->Term2;
    if (trmid <= 0)
        return;
    setParam(QStringLiteral("trmid"), trmid);
    const QString sql = xp::format(
        QStringLiteral("select id, \"Начало\", \"Окончание\" from (\r\n"
                       "select 0 as id, to_date(t.term_begin,'dd.mm.yyyy') as \"Начало\", to_date(t.term_end,'dd.mm.yyyy') "
                       "as \"Окончание\" from terms t where t.trmid=%0:d\r\n"
                       "union all\r\n"
                       "select l.id, l.period_start, l.period_finish from term_limits l where l.trmid=%0:d) x\r\n"
                       "order by id <> 0, \"Начало\", id"),
        {trmid});
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("term_limits"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Период"), true, false, first ? d->Limit1 : d->Limit2, GetAccessGroup(), QString(),
                      QString(), false, false))
        return;
    if (chosen.isEmpty())
        return;
    const qint32 limit = chosen.toInt();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        limit > 0 ? QStringLiteral("select period_start,period_finish from term_limits where id=") + QString::number(limit)
                  : xp::format(QStringLiteral("select to_date(term_begin,'dd.mm.yyyy') as period_start, "
                                              "to_date(term_end,'dd.mm.yyyy') as period_finish from terms where trmid=%d"),
                               {trmid}));
    const QDate start = q && !q->Eof() ? xp::fieldDate(*q, "period_start") : QDate();
    const QDate finish = q && !q->Eof() ? xp::fieldDate(*q, "period_finish") : QDate();
    (first ? d->Limit1 : d->Limit2) = limit;
    (first ? d->Start1 : d->Start2) = start;
    (first ? d->Finish1 : d->Finish2) = finish;
    n->setValue(first ? gcTerm1Name : gcTerm2Name,
                xp::format(QStringLiteral("%s-%s"), {start.toString(QStringLiteral("dd.MM.yyyy")),
                                                     finish.toString(QStringLiteral("dd.MM.yyyy"))}));
    HistoryTag = 1;
    MarkChanged();
    UpdatePeriodStates();
}

QString TxpGroupUserEditForm::TeacherCandidatesSQL() const
{
    QStringList listed{QStringLiteral("0")};
    for (int i = 0; i < TeachersList->count(); ++i)
        listed << QString::number(TeachersList->item(i)->data(Qt::UserRole).toInt());
    return xp::format(
        QStringLiteral("select p.mid, xp_format_fio(p.lastname,p.firstname,p.patronymic,0) as \"ФИО\"\r\n"
                       "from people p\r\n"
                       "where exists (select 1 from xp_personal_file pf where pf.mid = p.mid)\r\n"
                       "  and exists (select 1 from teachers t where t.mid = p.mid)\r\n"
                       "  and p.mid not in (%0:s)\r\n"
                       "order by\r\n"
                       "  case when exists (select 1 from teachers t where t.mid = p.mid and t.cid = %1:d) then 0 else 1 end,\r\n"
                       "  case when exists (select 1 from qdm_schedule s where s.cid = %1:d and s.gid = %2:d\r\n"
                       "    and p.mid = any(s.teacher_mid)) then 0 else 1 end,\r\n"
                       "  case when exists (select 1 from qdm_schedule s where s.cid = %1:d and p.mid = any(s.teacher_mid))"
                       " then 0 else 1 end,\r\n"
                       "  2, 1"),
        {listed.join(u','), FieldInt("cid"), FieldInt("owner_gid")});
}

QString TxpGroupUserEditForm::RoomCandidatesSQL() const
{
    QStringList listed{QStringLiteral("0")};
    for (int i = 0; i < RoomsList->count(); ++i)
        listed << QString::number(RoomsList->item(i)->data(Qt::UserRole).toInt());
    return xp::format(
        QStringLiteral("select r.rid, r.short_name as \"Эл-т УМБ (аудитория)\"\r\n"
                       "from rooms r left join roomtypes rt on rt.rtid = r.type\r\n"
                       "where r.status = 1 and coalesce(rt.purpose,'учебная') = 'учебная'\r\n"
                       "  and r.rid not in (%0:s)\r\n"
                       "order by\r\n"
                       "  case when exists (select 1 from rooms2course rc where rc.rid = r.rid and rc.cid = %1:d) then 0 else 1 end,\r\n"
                       "  case when exists (select 1 from qdm_schedule s where s.cid = %1:d and s.gid = %2:d\r\n"
                       "    and r.rid = any(s.rid)) then 0 else 1 end,\r\n"
                       "  case when exists (select 1 from qdm_schedule s where s.cid = %1:d and r.rid = any(s.rid))"
                       " then 0 else 1 end,\r\n"
                       "  2, 1"),
        {listed.join(u','), FieldInt("cid"), FieldInt("owner_gid")});
}

void TxpGroupUserEditForm::AddPicked(QListWidget *List, const QString &Sql, const QString &Caption, const QString &Table,
                                     const QString &Key)
{
    QString chosen;
    if (!SelectValues(Sql, Table, Key, this, QVariant(), chosen, QString(), Caption, false, true, 0, GetAccessGroup(),
                      QString(), QString(), false, false))
        return;
    QStringList keys;
    for (const QString &k : chosen.split(u',', Qt::SkipEmptyParts))
        if (k.trimmed().toInt() > 0)
            keys << QString::number(k.trimmed().toInt());
    if (keys.isEmpty())
        return;
    // the names in the picker's order of the chosen keys
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select * from (") + Sql + QStringLiteral(") c where c.") + Key + QStringLiteral(" in (") +
        keys.join(u',') + QStringLiteral(")"));
    for (; q && !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(q->Fields()[1]->AsString(), List);
        item->setData(Qt::UserRole, q->Fields()[0]->AsInteger());
    }
}

void TxpGroupUserEditForm::AddTeacherClick()
{
    AddPicked(TeachersList, TeacherCandidatesSQL(), QStringLiteral("Преподаватели"), QStringLiteral("people"),
              QStringLiteral("mid"));
}

void TxpGroupUserEditForm::AddRoomClick()
{
    AddPicked(RoomsList, RoomCandidatesSQL(), QStringLiteral("Аудитории"), QStringLiteral("rooms"), QStringLiteral("rid"));
}

// --- members and their movements ----------------------------------------------------

namespace {

const QString gueNextCourse = QStringLiteral("Перевод на следующий курс");
const QString gueNextCourseCond = QStringLiteral("Перевод на следующий курс условно");
const QString gueOtherGroup = QStringLiteral("Перевод в другой класс");

// The user who records a movement.
qint32 gueWho()
{
    const TxpUserInfo *user = xpApp().GetUserInfo();
    return user ? user->Mid : 0;
}

QString gueFio(qint32 Mid)
{
    QVariant v;
    dataModule().GetValueFromSQLDef(v, xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 0)"), {Mid}), QString());
    return v.toString();
}

} // namespace

void TxpGroupUserEditForm::GridLoaded()
{
    auto col = [this](const char *Name) { return Grid->ColumnByName(QString::fromLatin1(Name)); };
    IDColumn = col("IDColumn");
    StudentColumn = col("StudentColumn");
    YearColumn = col("YearColumn");
    ResultColumn = col("ResultColumn");
    ClassColumn = col("ClassColumn");
    CheckBoxColumn = col("CheckBoxColumn");
    CheckBoxColumn->setOptions({TcxTreeDataOption::tlEditing});
    CheckBoxColumn->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
    CheckBoxColumn->setMaxWidth(32);
    CheckBoxColumn->setWidth(32);
}

void TxpGroupUserEditForm::GridSelectionChanged() {}

void TxpGroupUserEditForm::LoadMembers()
{
    Grid->BeginUpdate();
    Grid->Clear();
    if (xpDataModule() && FieldInt("gid") > 0) {
        std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(TxpGroupMembers::LoadSQL(FieldInt("gid"), FieldInt("cid")));
        for (; q && !q->Eof(); q->Next()) {
            TcxTreeListNode *n = Grid->Add();
            n->setValue(IDColumn->ItemIndex(), xp::fieldInt(*q, "mid"));
            n->setValue(StudentColumn->ItemIndex(), xp::fieldText(*q, "student"));
            n->setValue(YearColumn->ItemIndex(), q->FieldByName(QStringLiteral("year"))->AsVariant());
            n->setValue(ResultColumn->ItemIndex(), xp::fieldText(*q, "result"));
            n->setValue(ClassColumn->ItemIndex(), xp::fieldText(*q, "RealClass"));
            n->setValue(CheckBoxColumn->ItemIndex(), false);
        }
    }
    Grid->EndUpdate();
    Grid->FullExpand();
    Grid->ApplyBestFit();
    UpdateCheckAllButton();
}

QList<qint32> TxpGroupUserEditForm::MarkedMids() const
{
    QList<qint32> mids;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = Grid->Root()->getItem(i);
        if (n->getValue(CheckBoxColumn->ItemIndex()).toBool())
            mids << VarToIntDef(n->getValue(IDColumn->ItemIndex()), 0);
    }
    return mids;
}

QDate TxpGroupUserEditForm::ActionDate() const
{
    return DateEdit->IsEmpty() ? QDate() : DateEdit->Date();
}

void TxpGroupUserEditForm::UpdateCheckAllButton()
{
    const int count = Grid->Root()->GetCount();
    const bool all = count > 0 && MarkedMids().size() == count;
    bCheckAll->setText(all ? QStringLiteral("Снять отметки") : QStringLiteral("Выделить всех"));
}

void TxpGroupUserEditForm::bCheckAllClick()
{
    const int count = Grid->Root()->GetCount();
    const bool mark = !(count > 0 && MarkedMids().size() == count);
    for (int i = 0; i < count; ++i) {
        Grid->Root()->getItem(i)->setValue(CheckBoxColumn->ItemIndex(), mark);
        Grid->Root()->getItem(i)->UpdateCell(CheckBoxColumn);
    }
    UpdateCheckAllButton();
}

void TxpGroupUserEditForm::GridClick()
{
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!n || Grid->GetFocusedColumn() != Grid->GetVisibleColumn(0))
        return;
    n->setValue(CheckBoxColumn->ItemIndex(), !n->getValue(CheckBoxColumn->ItemIndex()).toBool());
    n->UpdateCell(CheckBoxColumn);
    UpdateCheckAllButton();
}

void TxpGroupUserEditForm::GridDblClick()
{
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (ReadOnly || !n)
        return;
    const qint32 mid = VarToIntDef(n->getValue(IDColumn->ItemIndex()), 0);
    QVariant pf;
    dataModule().GetValueFromSQLDef(
        pf, QStringLiteral("SELECT COALESCE((select xp_pf_id from xp_Personal_File where mid = ") + QString::number(mid) +
                QStringLiteral("), 0) AS F"),
        0);
    TxpEditFormRef form = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), this,
                                         QStringLiteral("students"), VarToIntDef(pf, 0));
    auto *file = qobject_cast<TxpKadryEditForm *>(form.get());
    if (!file) {
        if (xp::TModuleShell *shell = xp::moduleShell())
            shell->ModuleMissing(QStringLiteral("TxpKadryEditForm"));
        return;
    }
    file->ID = VarToIntDef(pf, 0);
    file->PersonId = mid;
    file->setWindowTitle(QStringLiteral("Личное дело. Изменение персональных данных."));
    file->ShowModal();
    const bool reload = file->Accepted || file->StatusChanged();
    form.reset();
    if (!reload)
        return;
    LoadMembers();
    TcxTreeListNode *found = Grid->Root()->GetCount() ? Grid->Root()->getItem(0) : nullptr;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i)
        if (VarToIntDef(Grid->Root()->getItem(i)->getValue(IDColumn->ItemIndex()), 0) == mid)
            found = Grid->Root()->getItem(i);
    if (found)
        Grid->SetFocusedNode(found);
}

void TxpGroupUserEditForm::PrepareActions()
{
    FillTargetGroups();
    StatusEdit->clear();
    if (xpDataModule()) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select xp_key, Name from xp_status where \"Type\"<>'Поступление';"));
        for (; q && !q->Eof(); q->Next())
            AddComboItem(StatusEdit, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    }
    AddComboItem(StatusEdit, 0, QString());
    StatusEdit->setCurrentIndex(StatusEdit->count() - 1);
    // not a date change: the loaded school years stay until one
    const QSignalBlocker block(DateEdit);
    DateEdit->setDate(xp::today());
}

void TxpGroupUserEditForm::FillTargetGroups()
{
    ClassNameEdit->clear();
    if (xpDataModule()) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            TxpGroupMembers::TargetGroupsSQL(ChosenKey(cbSchoolYear), OwnerEducationLevel()));
        for (; q && !q->Eof(); q->Next())
            AddComboItem(ClassNameEdit, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    }
    AddComboItem(ClassNameEdit, 0, QString());
    ClassNameEdit->setCurrentIndex(ClassNameEdit->count() - 1);
}

void TxpGroupUserEditForm::LoadActionSchoolYears()
{
    cbSchoolYear->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select sy.xp_key, sy.name from group_history h join school_year sy on sy.xp_key = "
                                  "h.school_year where h.gid = %d order by sy.begdate, sy.enddate"),
                   {FieldInt("gid")}));
    for (; q && !q->Eof(); q->Next())
        AddComboItem(cbSchoolYear, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
}

void TxpGroupUserEditForm::FillActionSchoolYear()
{
    if (cbSchoolYear->isHidden() || !xpDataModule())
        return;
    cbSchoolYear->clear();
    const QDate date = ActionDate();
    qint32 year = 0;
    if (date.isValid()) {
        year = TxpGroupMembers::ChooseYear(TxpGroupMembers::ActionYears(dataModule(), FieldInt("gid"), date), StatusTypeId);
        if (StatusTypeId == 1 && year > 0 && !TxpGroupMembers::HasFollowingYearRow(dataModule(), FieldInt("gid"), year))
            year = 0;
    }
    if (year > 0) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select xp_key,name from school_year where xp_key=%d "), {year}));
        for (; q && !q->Eof(); q->Next())
            AddComboItem(cbSchoolYear, q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    }
    if (cbSchoolYear->count() == 0)
        AddComboItem(cbSchoolYear, 0, QStringLiteral("неизвестен"));
    cbSchoolYear->setCurrentIndex(0);
}

void TxpGroupUserEditForm::StatusEditPropertiesChange()
{
    const qint32 status = ChosenKey(StatusEdit);
    const bool group = FieldInt("cid") == -1;
    if (status == 0) {
        TransferButton->setVisible(false);
        if (group) {
            DateEdit->setVisible(false);
            DateLabel->setVisible(false);
        }
        ClassNameEdit->setCurrentIndex(ClassNameEdit->findData(0));
        ClassNameTextEdit->clear();
        for (QWidget *w : std::initializer_list<QWidget *>{ClassNameEdit, ClassNameTextEdit, ClassNameLabel})
            w->setVisible(false);
        return;
    }
    const QString action = StatusEdit->currentText();
    const bool archive = action == QStringLiteral("Архивная запись");
    for (QWidget *w : std::initializer_list<QWidget *>{PrikazEdit, PrikazLabel, cbSchoolYear, SchoolYearLabel})
        w->setVisible(!archive);
    PrikazEdit->setText(QString());
    PrikazEdit->setKeyValue(0);
    const bool shown = !action.trimmed().isEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{TransferButton, DateEdit, DateLabel})
        w->setVisible(shown);
    StatusType.clear();
    StatusTypeId = 0;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select \"Type\", coalesce(type_id, 0) as type_id from xp_status where xp_key = %d"), {status}));
    if (q && !q->Eof()) {
        StatusType = xp::fieldText(*q, "Type");
        StatusTypeId = xp::fieldInt(*q, "type_id");
    }
    if (action == QStringLiteral("Включен в состав группы")) {
        ClassNameEdit->setCurrentIndex(ClassNameEdit->findData(FieldInt("gid")));
    } else if (StatusType == gueOtherGroup) {
        ClassNameEdit->setVisible(true);
        ClassNameLabel->setVisible(true);
        ClassNameTextEdit->setVisible(false);
    } else {
        const bool next = action == QStringLiteral("Перевод в следующий класс");
        ClassNameTextEdit->setVisible(next);
        ClassNameLabel->setVisible(next);
        if (next)
            ClassNameTextEdit->setText(Table->FieldByName(QStringLiteral("name"))->AsString());
        ClassNameEdit->setVisible(false);
    }
    FillActionSchoolYear();
    if (!group) {
        DateEdit->setVisible(true);
        DateLabel->setVisible(true);
    }
    if (!ClassNameEdit->isHidden())
        FillTargetGroups();
}

void TxpGroupUserEditForm::DateEditChange()
{
    FillActionSchoolYear();
}

void TxpGroupUserEditForm::DateEditPropertiesEditValueChanged()
{
    PrikazEdit->setText(QString());
    PrikazEdit->setKeyValue(0);
    FillTargetGroups();
}

void TxpGroupUserEditForm::cbSchoolYearChange()
{
    if (!ClassNameEdit->isHidden())
        FillTargetGroups();
}

void TxpGroupUserEditForm::PrikazEditPropertiesButtonClick()
{
    const QString subType = TxpGroupMembers::OrderSubTypeName(ChosenKey(StatusEdit));
    QVariant v;
    dataModule().GetValueFromSQLDef(
        v,
        xp::format(QStringLiteral("SELECT COALESCE((SELECT  order_sub_type FROM order_sub_type WHERE order_type_id=3 AND name=%s),0)"),
                   {SqlStringLiteral(subType)}),
        0);
    OrderSubType = VarToIntDef(v, 0);
    const QDate date = ActionDate().isValid() ? ActionDate() : xp::today();
    QString chosen;
    if (!SelectValuesWithAccess(TxpGroupMembers::OrderPickerSQL(OrderSubType, date), QStringLiteral("orders"),
                                QStringLiteral("idorder"), this, QVariant(), chosen, QStringLiteral("O"),
                                QStringLiteral("Приказы"), true, false, PrikazEdit->KeyValue(), QStringLiteral("Режимы"),
                                QStringLiteral("Приказы"), QString(), QString()))
        return;
    const qint32 key = chosen.split(u',').value(0).toInt();
    if (key <= 0)
        return;
    PrikazEdit->setKeyValue(key);
    QVariant num;
    dataModule().GetValueFromSQLDef(
        num, xp::format(QStringLiteral("select max(ordernum) from orders where idorder in (%s)"), {QString::number(key)}),
        QString());
    PrikazEdit->setText(num.toString());
}

void TxpGroupUserEditForm::ReportRule(qint32 Mid, QString &Messages, const QString &Appended, const QString &Shown)
{
    if (!Messages.isEmpty())
        Messages += QStringLiteral("\r\n") + gueFio(Mid) + Appended;
    else
        ShowWarning(Shown);
}

bool TxpGroupUserEditForm::CheckLaterStatus(qint32 Mid, QString &Messages, bool Strict)
{
    const QString date = SqlDateLiteral(ActionDate());
    QVariant n;
    dataModule().GetValueFromSQL(
        n, xp::format(QStringLiteral("select count(*) from groupuser_transfer where mid = %d and cid = -1 and xp_date >= %s"),
                      {Mid, date}));
    QString reason;
    if (VarToIntDef(n, 0) > 0) {
        reason = QStringLiteral(" уже имеет статус с более поздней датой");
    } else {
        dataModule().GetValueFromSQL(
            n, xp::format(QStringLiteral("select count(*) from groupuser_transfer t join school_year y on y.xp_key = t.transfer_year "
                                         "where t.mid = %d and t.cid = -1 and y.begdate %s (select begdate from school_year where "
                                         "xp_key = %d)"),
                          {Mid, Strict ? QStringLiteral(">") : QStringLiteral(">="), ChosenKey(cbSchoolYear)}));
        if (VarToIntDef(n, 0) > 0)
            reason = QStringLiteral(" уже имеет статус с более поздним годом");
    }
    if (reason.isEmpty())
        return true;
    ReportRule(Mid, Messages, reason, ApplyVocabulary(QStringLiteral("Обучающийся")) + QStringLiteral(" ") + gueFio(Mid) + reason);
    return false;
}

bool TxpGroupUserEditForm::CheckGraduated(qint32 Mid, QString &Messages)
{
    QVariant n;
    dataModule().GetValueFromSQL(n, xp::format(QStringLiteral("select count(*) from groupuser_transfer t join xp_status s on "
                                                              "s.xp_key = t.xp_status where t.mid = %d and s.\"Type\" = 'Выпуск'"),
                                               {Mid}));
    if (VarToIntDef(n, 0) == 0)
        return true;
    const QString reason = QStringLiteral(" уже имеет статус \"Выпуск\"");
    ReportRule(Mid, Messages, reason, ApplyVocabulary(QStringLiteral("Обучающийся")) + QStringLiteral(" ") + gueFio(Mid) + reason);
    return false;
}

bool TxpGroupUserEditForm::CheckLaterSubgroupEnrolment(qint32 Mid, QString &Messages)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select count(*) as n, min(c.title) as title from groupuser_transfer t left join courses c on "
                                  "c.cid = t.cid where t.mid = %d and t.cid > 0 and t.xp_date >= %s"),
                   {Mid, SqlDateLiteral(ActionDate())}));
    if (!q || q->Eof() || xp::fieldInt(*q, "n") == 0)
        return true;
    const QString title = xp::fieldText(*q, "title");
    ReportRule(Mid, Messages, QStringLiteral(", существуют зачисления в подгруппу более поздней датой (") + title + QStringLiteral(")"),
               QStringLiteral("Перевод запрещен! Существуют зачисления в подгруппу более поздней датой (") + title + QStringLiteral(")."));
    return false;
}

bool TxpGroupUserEditForm::CheckLaterGrades(qint32 Mid, QString &Messages)
{
    const QString date = SqlDateLiteral(ActionDate());
    const qint32 gid = FieldInt("gid");
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select count(*) as n, min(c.title) as title from qdm_sh_grades g\r\n"
                       "join qdm_schedule s on s.sheid = g.sheid\r\n"
                       "join qdm_weeks w on w.week_id = g.week_id\r\n"
                       "left join courses c on c.cid = s.cid\r\n"
                       "where g.student_mid = %0:d and (s.gid = %1:d or s.gid in (select gid from groupname where owner_gid = %1:d))\r\n"
                       "  and w.wstart_date + s.day_of_week - 1 - coalesce(w.day_start, weekday(w.wstart_date)) >= %2:s"),
        {Mid, gid, date}));
    if (q && !q->Eof() && xp::fieldInt(*q, "n") > 0) {
        const QString title = xp::fieldText(*q, "title");
        ReportRule(Mid, Messages, QStringLiteral(", существуют текущие оценки с более поздней датой (") + title + QStringLiteral(")"),
                   QStringLiteral("Перевод запрещен! Существуют текущие оценки с более поздней датой (") + title + QStringLiteral(")."));
        return false;
    }
    q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select count(*) as n, min(c.title) as title from term_grades tg\r\n"
                                  "join journalcertification j on j.jcid = tg.jcid\r\n"
                                  "left join courses c on c.cid = tg.cid\r\n"
                                  "where tg.mid = %0:d and coalesce(tg.trmtid, 0) <> 11 and j.certdate > %1:s"),
                   {Mid, date}));
    if (q && !q->Eof() && xp::fieldInt(*q, "n") > 0) {
        const QString title = xp::fieldText(*q, "title");
        ReportRule(Mid, Messages,
                   QStringLiteral(", существуют промежуточные/итоговые оценки с более поздней датой (") + title + QStringLiteral(")"),
                   QStringLiteral("Перевод запрещен! Существуют промежуточные/итоговые оценки (") + title + QStringLiteral(")."));
        return false;
    }
    return true;
}

void TxpGroupUserEditForm::GetCandidateFilter(QString &Filter)
{
    Filter = QStringLiteral(" AND mid IN (select mid FROM students) ");
    if (FieldInt("iselective") != 0)
        return;
    const qint32 owner = FieldInt("owner_gid"), cid = FieldInt("cid");
    if (owner > 0) {
        Filter += xp::format(QStringLiteral(" AND mid IN (select mid from groupuser where gid = %0:d) AND mid NOT IN (select gu.mid "
                                            "from groupuser gu join groupname g on g.gid = gu.gid where g.owner_gid = %0:d and "
                                            "gu.cid = %1:d) "),
                             {owner, cid});
    } else if (cid == -1) {
        Filter += xp::format(QStringLiteral(" AND mid NOT IN (select mid from groupuser where cid = -1) AND mid NOT IN (select mid "
                                            "from groupuser_transfer where cid = -1 and xp_date > %s) AND (select \"Type\" from "
                                            "xp_status where xp_key = xp_last_status(mid)) = 'Поступление' "),
                             {SqlDateLiteral(ActionDate().isValid() ? ActionDate() : xp::today())});
    }
}

bool TxpGroupUserEditForm::CheckLaterTransfers(qint32 Mid, qint32 Cid, const QDate &Date)
{
    QVariant first;
    dataModule().GetValueFromSQL(first, xp::format(QStringLiteral("select min(xp_date) from groupuser_transfer where mid = %d and "
                                                                  "cid in (-1, %d) and xp_date >= %s"),
                                                   {Mid, Cid, SqlDateLiteral(Date)}));
    if (xp::varIsEmptyOrNull(first))
        return true;
    ShowWarning(QStringLiteral("Есть переводы с более поздней датой ") + first.toDate().toString(QStringLiteral("dd.MM.yyyy")));
    return false;
}

bool TxpGroupUserEditForm::CheckLaterCurrentGrades(qint32 Mid, qint32 Cid, const QDate &Date)
{
    QVariant last;
    dataModule().GetValueFromSQL(
        last, xp::format(QStringLiteral("select max(v.lesson_date) from qdm_sh_grades g join vw_schedule v on v.sheid = g.sheid and "
                                        "v.week_id = g.week_id where g.student_mid = %d and v.gid = %d and v.cid = %d and "
                                        "v.lesson_date >= %s"),
                         {Mid, FieldInt("gid"), Cid, SqlDateLiteral(Date)}));
    if (xp::varIsEmptyOrNull(last))
        return true;
    ShowWarning(QStringLiteral("Перевод запрещен! Существуют текущие оценки с более поздней датой (") +
                last.toDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(")."));
    return false;
}

bool TxpGroupUserEditForm::CheckLaterFinalGrades(qint32 Mid, qint32 Cid, const QDate &Date)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select count(*) as n, min(c.title) as title from term_grades tg join journalcertification j on "
                                  "j.jcid = tg.jcid left join courses c on c.cid = tg.cid where tg.mid = %d and tg.cid = %d and "
                                  "coalesce(tg.trmtid, 0) <> 11 and j.certdate > %s"),
                   {Mid, Cid, SqlDateLiteral(Date)}));
    if (!q || q->Eof() || xp::fieldInt(*q, "n") == 0)
        return true;
    ShowWarning(QStringLiteral("Перевод запрещен! Существуют итоговые оценки/допуск (") + xp::fieldText(*q, "title") +
                QStringLiteral(")."));
    return false;
}

QString TxpGroupUserEditForm::PickerPeopleSQL(const QString &Condition, bool WithClass) const
{
    return QStringLiteral("select mid, xp_format_fio(lastname, firstname, patronymic, 0) as \"ФИО\", login as \"Логин\"") +
           (WithClass ? QStringLiteral(", xp_fget_student_groupname(mid) as \"Класс\"") : QString()) +
           QStringLiteral(" from people where ") + Condition + QStringLiteral(" order by 2, 1");
}

QList<qint32> TxpGroupUserEditForm::PickPeople(const QString &Sql, bool AllowEdit)
{
    QString chosen;
    if (!SelectValues(Sql, QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(),
                      ApplyVocabulary(QStringLiteral("Обучающиеся")), AllowEdit, true, 0, GetAccessGroup(), QString(),
                      QString(), false, false))
        return {};
    QList<qint32> mids;
    for (const QString &k : chosen.split(u',', Qt::SkipEmptyParts))
        if (k.trimmed().toInt() > 0)
            mids << k.trimmed().toInt();
    return mids;
}

void TxpGroupUserEditForm::TransferButtonClick()
{
    RunAction();
    LoadMembers();
}

void TxpGroupUserEditForm::RunAction()
{
    TransferButton->setFocus();
    const QDate date = ActionDate();
    if (!date.isValid()) {
        ShowWarning(QStringLiteral("Укажите дату."));
        DateEdit->setFocus();
        return;
    }
    TxpDataModule &dm = dataModule();
    const qint32 gid = FieldInt("gid"), cid = FieldInt("cid");
    QString messages = QStringLiteral("Невозможно выполнить смену статуса, так как найдены следующие ограничения: ");
    qint32 year = ChosenKey(cbSchoolYear);
    QVariant text;
    dm.GetValueFromSQLDef(text, TxpGroupMembers::GroupTextSQL(gid, year), QString());
    const QString groupText = SqlStringLiteral(text.toString());
    const QString action = StatusEdit->currentText();
    TMovementRows rows;
    rows.Date = date;
    rows.Status = ChosenKey(StatusEdit);
    rows.Prikaz = PrikazEdit->Text();
    rows.OrderId = PrikazEdit->KeyValue();
    rows.Cid = cid;
    rows.Who = gueWho();
    rows.TransferYear = year;
    QString main, second;
    if (action == QStringLiteral("Включен в состав группы")) {
        QString filter;
        GetCandidateFilter(filter);
        const bool allowEdit = !(FieldInt("iselective") == 0 && FieldInt("owner_gid") > 0);
        rows.Mids = PickPeople(PickerPeopleSQL(QStringLiteral("LastName > ''") + filter, false), allowEdit);
        if (rows.Mids.isEmpty())
            return;
        QVariant names;
        dm.GetValueFromSQLDef(names, QStringLiteral("SELECT get_peoples_name(ARRAY[") + TxpGroupMembers::KeyList(rows.Mids) +
                                         QStringLiteral("], E'\\n')"),
                              QString());
        if (names.toString().isEmpty())
            return;
        if (!ConfirmYesNo(QStringLiteral("Включить этих ") + ApplyVocabulary(QStringLiteral("обучающихся")) +
                          QStringLiteral(" в состав группы?\r\n\r\n") + names.toString()))
            return;
        rows.GroupTo = gid;
        rows.GroupToText = groupText;
        main = TxpGroupMembers::InsertSQL(rows);
    } else {
        const bool archive = action == QStringLiteral("Архивная запись");
        QList<qint32> marked = MarkedMids();
        if (archive) {
            year = 0;
            rows.TransferYear = 0;
            for (qint32 mid : marked)
                if (CheckLaterGrades(mid, messages))
                    rows.Mids << mid;
        } else {
            if (marked.isEmpty()) {
                TcxTreeListNode *n = Grid->GetFocusedNode();
                if (!n) {
                    ShowWarning(QStringLiteral("Укажите ") + ApplyVocabulary(QStringLiteral("обучающихся")));
                    return;
                }
                n->setValue(CheckBoxColumn->ItemIndex(), true);
                n->UpdateCell(CheckBoxColumn);
                marked << VarToIntDef(n->getValue(IDColumn->ItemIndex()), 0);
            }
            if (!ConfirmYesNo(QStringLiteral("Выполнить смену статуса на «") + action + QStringLiteral("»\r\nдля выбранных ") +
                              ApplyVocabulary(QStringLiteral("обучающихся")) + QStringLiteral("?")))
                return;
            const bool nextCourse = StatusType == gueNextCourse || StatusType == gueNextCourseCond;
            const bool otherGroup = StatusType == gueOtherGroup;
            for (qint32 mid : marked) {
                // the first rule that refuses decides
                bool ok = CheckLaterStatus(mid, messages, !nextCourse) && CheckGraduated(mid, messages);
                if (ok && otherGroup)
                    ok = CheckLaterSubgroupEnrolment(mid, messages) && CheckLaterGrades(mid, messages);
                else if (ok && !nextCourse)
                    ok = CheckLaterGrades(mid, messages);
                if (ok)
                    rows.Mids << mid;
            }
        }
        if (rows.Mids.isEmpty()) {
            ShowInformation(messages);
            return;
        }
        if (StatusType == gueOtherGroup) {
            const qint32 target = ChosenKey(ClassNameEdit);
            if (target <= 0) {
                ShowWarning(QStringLiteral("Укажите группу"));
                ClassNameEdit->setFocus();
                return;
            }
            rows.GroupFrom = gid;
            rows.GroupFromText = groupText;
            rows.GroupTo = target;
            rows.GroupToText = xp::format(QStringLiteral("xp_fget_group_name(%d, %d)"), {target, year});
            main = TxpGroupMembers::InsertSQL(rows);
            if (cid == -1)
                second = TxpGroupMembers::SubgroupExitsSQL(rows.Mids, gid, date, rows.Who);
        } else if (StatusType == QStringLiteral("Отчисление") || StatusType == QStringLiteral("Выпуск")) {
            rows.GroupFrom = gid;
            rows.GroupFromText = groupText;
            main = TxpGroupMembers::InsertSQL(rows);
            if (StatusType == QStringLiteral("Отчисление") && !DismissalReason.isEmpty())
                main += TxpGroupMembers::DismissedSQL(rows.Mids, DismissalReason, gid);
            if (cid == -1)
                second = TxpGroupMembers::SubgroupExitsSQL(rows.Mids, gid, date, rows.Who);
            second += TxpGroupMembers::SecondGroupingExitsSQL(rows.Mids, date);
        } else if (archive) {
            rows.GroupFromText = groupText;
            rows.GroupToText = SqlStringLiteral(ClassNameTextEdit->text());
            main = TxpGroupMembers::InsertSQL(rows);
        } else {
            rows.GroupFrom = rows.GroupTo = gid;
            rows.GroupFromText = rows.GroupToText = groupText;
            main = TxpGroupMembers::InsertSQL(rows);
        }
    }
    if (second.isEmpty()) {
        dm.ExecuteSQL(main);
        return;
    }
    // the movements and the exits stand or fall together
    TxpTransaction tx(dm);
    dm.ExecuteSQL(main);
    dm.ExecuteSQL(second);
    tx.Commit();
}

void TxpGroupUserEditForm::TransferInButtonClick()
{
    TransferInButton->setFocus();
    const QDate date = ActionDate();
    if (!date.isValid()) {
        ShowWarning(QStringLiteral("Укажите дату."));
        DateEdit->setFocus();
        return;
    }
    const qint32 gid = FieldInt("gid"), cid = FieldInt("cid"), owner = FieldInt("owner_gid");
    const bool elective = FieldInt("iselective") != 0;
    QString cond = QStringLiteral("LastName > ''") + QStringLiteral(" AND mid IN (select mid FROM students) ");
    if (elective) {
        cond += xp::format(QStringLiteral(" AND mid NOT IN (select mid from groupuser where gid = %d) AND mid IN (select gu.mid from "
                                          "groupuser gu join groupname g on g.gid = gu.gid where gu.cid = -1 and g.cid = -1 and "
                                          "coalesce(g.yeargraduation, 0) = 0) "),
                           {gid});
    } else if (owner > 0) {
        cond += xp::format(QStringLiteral(" AND mid IN (select mid from groupuser where gid = %0:d) AND mid NOT IN (select gu.mid "
                                          "from groupuser gu join groupname g on g.gid = gu.gid where g.owner_gid = %0:d and "
                                          "gu.cid = %1:d) AND (select max(t.xp_date) from groupuser_transfer t where t.mid = "
                                          "people.mid and t.group_to = %0:d) <= %2:s "),
                           {owner, cid, SqlDateLiteral(date)});
    } else {
        cond += QStringLiteral(" AND mid NOT IN (select mid from groupuser where cid = -1) ");
    }
    const QList<qint32> mids = PickPeople(PickerPeopleSQL(cond, elective), elective || owner <= 0);
    if (mids.isEmpty())
        return;
    dataModule().ExecuteSQL(TxpGroupMembers::SubgroupEnrolSQL(mids, gid, cid, date, gueWho()));
    LoadMembers();
}

void TxpGroupUserEditForm::TransferOutButtonClick()
{
    const QDate date = ActionDate();
    if (!date.isValid()) {
        ShowWarning(QStringLiteral("Укажите дату."));
        DateEdit->setFocus();
        return;
    }
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!n) {
        ShowWarning(QStringLiteral("Укажите ") + ApplyVocabulary(QStringLiteral("обучающегося")));
        return;
    }
    const qint32 mid = VarToIntDef(n->getValue(IDColumn->ItemIndex()), 0), cid = FieldInt("cid");
    if (!CheckLaterTransfers(mid, cid, date) || !CheckLaterCurrentGrades(mid, cid, date) || !CheckLaterFinalGrades(mid, cid, date))
        return;
    TMovementRows rows;
    rows.Mids = {mid};
    rows.GroupFrom = FieldInt("gid");
    rows.Date = date;
    rows.Cid = cid;
    rows.Who = gueWho();
    dataModule().ExecuteSQL(TxpGroupMembers::InsertSQL(rows));
    LoadMembers();
}

