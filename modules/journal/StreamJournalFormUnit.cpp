#include "StreamJournalFormUnit.h"

#include "AdvGlowButton.h"
#include "JournalRangeLocks.h"
#include "ModuleContract.h"
#include "TImageList.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

TcxTreeListColumn *streamColumn(TxpTreeList *grid, TcxTreeListBand *band, const char *name, const QString &caption,
                                const char *valueType = "String")
{
    TcxTreeListColumn *c = grid->CreateColumn(band);
    c->setName(QString::fromLatin1(name));
    c->Caption()->setText(caption);
    c->DataBinding()->setValueType(QString::fromLatin1(valueType));
    if (QByteArray(valueType) == "Boolean") {
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
        c->Properties()->setTrueValue(true);
        c->Properties()->setFalseValue(false);
    }
    return c;
}

} // namespace

static void streamInitResources()
{
    // The pictures live in this static library's resources.
    static const bool done = [] {
        Q_INIT_RESOURCE(journal);
        return true;
    }();
    (void)done;
}

TStreamJournalForm::TStreamJournalForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    streamInitResources();
    buildUi();
    FinishCreate();
}

TStreamJournalForm::~TStreamJournalForm()
{
    FormDestroy();
}

void TStreamJournalForm::buildUi()
{
    setObjectName(QStringLiteral("StreamJournalForm"));
    setWindowTitle(QStringLiteral("Журнал учебных занятий потоков"));
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(2, 2, 2, 2);

    FilterPanel = new QWidget(ClientArea());
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    auto *filters = new QHBoxLayout(FilterPanel);
    auto label = [this, filters](const char *name, const QString &text) {
        auto *l = new QLabel(text, FilterPanel);
        l->setObjectName(QString::fromLatin1(name));
        filters->addWidget(l);
        return l;
    };
    auto combo = [this, filters](const char *name, int width) {
        auto *c = new TcxComboBox(FilterPanel);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(width);
        filters->addWidget(c);
        return c;
    };
    Label1 = label("Label1", QStringLiteral("Учебный год"));
    cbYear = combo("cbYear", 120);
    Label2 = label("Label2", QStringLiteral("Дата"));
    edtDate = new TcxDateEdit(FilterPanel);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    filters->addWidget(edtDate);
    Label3 = label("Label3", QStringLiteral("Номер занятия"));
    cbPair = combo("cbPair", 120);
    cxLabel1 = label("cxLabel1", QStringLiteral("Преподаватель"));
    cbTeacher = combo("cbTeacher", 220);
    RefreshButton = new TAdvGlowButton(FilterPanel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setCaption(QStringLiteral("Обновить"));
    filters->addWidget(RefreshButton);
    filters->addStretch(1);
    root->addWidget(FilterPanel);

    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    {
        TcxStyle *dz = cxStyleRepository1->Styles().Add();
        dz->setName(QStringLiteral("cxDZStyle"));
        dz->setColor(clBtnFace);
        dz->setTextColor(clBlack);
        dz->setAssignedValues({TcxStyleValue::svColor, TcxStyleValue::svFont, TcxStyleValue::svTextColor});
        QFont font(QStringLiteral("PT Astra Sans"));
        font.setBold(true);
        dz->setFont(font);
    }
    ImageList1 = new TImageList(this, 36, 36);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    GradesPopup = new QMenu(this);
    GradesPopup->setObjectName(QStringLiteral("GradesPopup"));

    auto *split = new QSplitter(Qt::Horizontal, ClientArea());
    split->setObjectName(QStringLiteral("Splitter1"));
    root->addWidget(split, 1);
    PageControl1 = new TcxPageControl(split);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Оценки"));
    auto *gradesLayout = new QVBoxLayout(TabSheet1);
    lbCourses = new QLabel(TabSheet1);
    lbCourses->setObjectName(QStringLiteral("lbCourses"));
    lbCourses->setWordWrap(true);
    gradesLayout->addWidget(lbCourses);
    Grid = new TxpTreeList(TabSheet1);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->OptionsView()->setBands(true);
    gradesLayout->addWidget(Grid, 1);
    {
        TcxTreeListBand *fixed = Grid->Bands().Add();
        streamColumn(Grid, fixed, "IDColumn", QString(), "Integer")->setVisible(false);
        streamColumn(Grid, fixed, "NumColumn", QStringLiteral("№ п/п"), "Integer");
        streamColumn(Grid, fixed, "StudentColumn", QStringLiteral("Фамилия И.О."))->setWidth(200);
        TcxTreeListBand *totals = Grid->Bands().Add();
        totals->Caption()->setText(QStringLiteral("Итоги"));
        totals->setVisible(false);
        streamColumn(Grid, totals, "DopuskColumn", QStringLiteral("Допуск"), "Boolean");
        // Only the lesson columns made at load open an editor.
        Grid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        Grid->ApplyBands(0);
    }
    GridLoaded();

    Panel1 = new QWidget(split);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *factLayout = new QVBoxLayout(Panel1);
    lbGroups = new QLabel(Panel1);
    lbGroups->setObjectName(QStringLiteral("lbGroups"));
    lbGroups->setWordWrap(true);
    factLayout->addWidget(lbGroups);
    cxGridRightPart = new TxpTreeList(Panel1);
    cxGridRightPart->setObjectName(QStringLiteral("cxGridRightPart"));
    cxGridRightPart->setStyleRepository(cxStyleRepository1);
    cxGridRightPart->Styles()->setHeader(QStringLiteral("cxDZStyle"));
    cxGridRightPart->setImages(ImageList1);
    {
        TGridOptions options = cxGridRightPart->Options();
        options.include(TGridOption::goRowSelect);
        options.include(TGridOption::goAlwaysShowEditor);
        cxGridRightPart->setOptions(options);
    }
    factLayout->addWidget(cxGridRightPart, 1);
    {
        TcxTreeListBand *band = cxGridRightPart->Bands().Add();
        streamColumn(cxGridRightPart, band, "RecordIDColumn", QString(), "Integer")->setVisible(false);
        streamColumn(cxGridRightPart, band, "PassedColumn", QStringLiteral("Проведён"), "Boolean");
        streamColumn(cxGridRightPart, band, "GroupNameColumn", QStringLiteral("Группа"));
        streamColumn(cxGridRightPart, band, "EvTypeColumn", QStringLiteral("Вид"));
        streamColumn(cxGridRightPart, band, "ShModFactColumn", QStringLiteral("Пройдено"))->setWidth(200);
        streamColumn(cxGridRightPart, band, "HWColumn", QStringLiteral("Самост. работа"))->setWidth(160);
        streamColumn(cxGridRightPart, band, "TeacherCommentColumn", QStringLiteral("Заметки"))->setWidth(160);
        streamColumn(cxGridRightPart, band, "EvTypeColumnIndex", QString(), "Integer")->setVisible(false);
        cxGridRightPart->ApplyBands(0);
    }
    cxGridRightPartLoaded();
    // Only the check box and the note open an editor (and only when allowed).
    PassedColumn->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    TeacherCommentColumn->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    // Handlers, by the names the form binds.
    auto guarded = [this](const char *label, void (TStreamJournalForm::*handler)()) {
        return [this, label, handler](QObject *) {
            Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); });
        };
    };
    cbYear->Properties()->setOnChange(guarded("cbYearChange", &TStreamJournalForm::cbYearChange));
    cbPair->Properties()->setOnChange(guarded("cbPairChange", &TStreamJournalForm::cbPairChange));
    cbTeacher->Properties()->setOnChange(guarded("cbTeacherChange", &TStreamJournalForm::cbTeacherChange));
    connect(edtDate, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("edtDateChange"), [this] { edtDateChange(); }); });
    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    Grid->setOnCustomDrawHeaderCell([this](TcxCustomTreeList *, QPainter &p, TcxTreeListHeaderCellViewInfo *v, bool &d) {
        Guard(QStringLiteral("GridCustomDrawHeaderCell"), [&] { GridCustomDrawHeaderCell(p, v, d); });
    });
    Grid->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *c, TcxTreeListNode *n, TcxStyle *&st) {
        Guard(QStringLiteral("GridcxTreeListStylesGetContentStyle"), [&] { GridcxTreeListStylesGetContentStyle(c, n, st); });
    });
    cxGridRightPart->setOnCustomDrawDataCell(
        [this](TcxCustomTreeList *, QPainter &p, TcxTreeListEditCellViewInfo *v, bool &d) {
            Guard(QStringLiteral("cxGridRightPartCustomDrawDataCell"), [&] { cxGridRightPartCustomDrawDataCell(p, v, d); });
        });
    cxGridRightPart->setOnClick(
        [this](QObject *) { Guard(QStringLiteral("cxGridRightPartClick"), [this] { cxGridRightPartClick(); }); });
    // The grades and the lesson facts.
    Grid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &allow) {
        Guard(QStringLiteral("GridEditing"), [this, c, &allow] { GridEditing(c, allow); });
    });
    Grid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("GridEditValueChanged"), [this, c] { GridEditValueChanged(c); });
    });
    connect(GradesPopup, &QMenu::aboutToShow, this,
            [this] { Guard(QStringLiteral("GradesPopupPopup"), [this] { GradesPopupPopup(); }); });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (FGridPopupMenu)
            FGridPopupMenu->popup(Grid->mapToGlobal(p));
    });
    cxGridRightPart->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &a) {
        Guard(QStringLiteral("cxGridRightPartEditing"), [&] { cxGridRightPartEditing(c, a); });
    });
    cxGridRightPart->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("cxGridRightPartEditValueChanged"), [&] { cxGridRightPartEditValueChanged(c); });
    });
    cxGridRightPart->setOnDblClick(
        [this](QObject *) { Guard(QStringLiteral("cxGridRightPartDblClick"), [this] { cxGridRightPartDblClick(); }); });
}

void TStreamJournalForm::GridLoaded()
{
    IDColumn = Grid->ColumnByName(QStringLiteral("IDColumn"));
    NumColumn = Grid->ColumnByName(QStringLiteral("NumColumn"));
    StudentColumn = Grid->ColumnByName(QStringLiteral("StudentColumn"));
    DopuskColumn = Grid->ColumnByName(QStringLiteral("DopuskColumn"));
}

void TStreamJournalForm::cxGridRightPartLoaded()
{
    RecordIDColumn = cxGridRightPart->ColumnByName(QStringLiteral("RecordIDColumn"));
    PassedColumn = cxGridRightPart->ColumnByName(QStringLiteral("PassedColumn"));
    GroupNameColumn = cxGridRightPart->ColumnByName(QStringLiteral("GroupNameColumn"));
    EvTypeColumn = cxGridRightPart->ColumnByName(QStringLiteral("EvTypeColumn"));
    ShModFactColumn = cxGridRightPart->ColumnByName(QStringLiteral("ShModFactColumn"));
    HWColumn = cxGridRightPart->ColumnByName(QStringLiteral("HWColumn"));
    TeacherCommentColumn = cxGridRightPart->ColumnByName(QStringLiteral("TeacherCommentColumn"));
    EvTypeColumnIndex = cxGridRightPart->ColumnByName(QStringLiteral("EvTypeColumnIndex"));
}

void TStreamJournalForm::cxGrayHeaderStyleRepLoaded()
{
    auto *repository = qobject_cast<TcxStyleRepository *>(cxGrayHeaderStyleRep);
    FGrayStyle = repository ? repository->Styles().FindByName(QStringLiteral("GrayHeader")) : nullptr;
}

TStreamJournalForm::TcxColumnInfo *TStreamJournalForm::ColumnInfo(const TcxTreeListColumn *Column) const
{
    return Column ? reinterpret_cast<TcxColumnInfo *>(Column->Data()) : nullptr;
}

TStreamJournalForm::TqdmRigtPartJournalNodeInfo *TStreamJournalForm::RightPartInfo(const TcxTreeListNode *Node)
{
    return Node ? static_cast<TqdmRigtPartJournalNodeInfo *>(Node->Data()) : nullptr;
}

// --- TxpForm ---------------------------------------------------------------------------

QString TStreamJournalForm::GetAccessSection() const
{
    return QStringLiteral("Журнал учета учебных занятий потоков");
}

void TStreamJournalForm::SetAccess()
{
    ReadOnly = !(FSectionAccess == 2 || FAdminAccess == 2);
    TcxTreeDataOptions data = cxGridRightPart->OptionsData();
    if (ReadOnly)
        data.exclude(TcxTreeDataOption::tlEditing);
    else
        data.include(TcxTreeDataOption::tlEditing);
    cxGridRightPart->setOptionsData(data);
}

void TStreamJournalForm::Reconnect()
{
}

void TStreamJournalForm::FormCreate()
{
    TxpForm::FormCreate();
    cxGrayHeaderStyleRepLoaded();
}

void TStreamJournalForm::FormShow()
{
    TxpForm::FormShow();
}

void TStreamJournalForm::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    FLocks.reset();
    ClearJournal();
    FAbsenceSigns.clear();
}

void TStreamJournalForm::FormClose()
{
}

void TStreamJournalForm::closeEvent(QCloseEvent *e)
{
    TxpForm::closeEvent(e);
    if (e->isAccepted())
        Guard(QStringLiteral("FormClose"), [this] { FormClose(); });
}

void TStreamJournalForm::ClearJournal()
{
    for (int i = 0; i < Grid->GetColumnCount(); ++i)
        if (ColumnInfo(Grid->Columns().GetColumn(i)))
            Grid->Columns().GetColumn(i)->setData(0);
    m_columnInfos.clear();
    while (Grid->Bands().Count() > 2)
        Grid->Bands().Delete(Grid->Bands().Count() - 1);
    Grid->ApplyBands(0);
    cxGridRightPart->Clear();
    m_factInfos.clear();
    ImageList1->Clear();
    Grid->Clear();
}

// --- lists and loading -----------------------------------------------------------------

void TStreamJournalForm::cbYearChange() {}
void TStreamJournalForm::edtDateChange() {}
void TStreamJournalForm::cbPairChange() {}
void TStreamJournalForm::cbTeacherChange() {}
void TStreamJournalForm::RefreshButtonClick() {}
void TStreamJournalForm::GridCustomDrawHeaderCell(QPainter &, TcxTreeListHeaderCellViewInfo *, bool &) {}
void TStreamJournalForm::GridcxTreeListStylesGetContentStyle(TcxTreeListColumn *, TcxTreeListNode *, TcxStyle *&) {}
void TStreamJournalForm::cxGridRightPartCustomDrawDataCell(QPainter &, TcxTreeListEditCellViewInfo *, bool &) {}
void TStreamJournalForm::cxGridRightPartClick() {}

// --- registration ----------------------------------------------------------------------

void registerStreamJournalForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TStreamJournalForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TStreamJournalForm"), entry);
}
