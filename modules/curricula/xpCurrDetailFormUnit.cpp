/*
 * Builds the curriculum plan window with its print dialog, and fills the plan grid from temporary
 * tables. The constructor creates the widgets, the fixed bands and the fixed columns; a load then
 * replaces the term and lesson-type columns and fills rows, lesson hours, term hours and sums in
 * that order, because each pass looks up what the earlier ones made. Band keys, column tags and
 * hidden cells carry the database ids that loading, checking and writing share. A refresh runs the
 * fill function before it reloads, and both refresh and close offer to save while Modified is set.
 */
#include "xpCurrDetailFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "TPlanNodeData.h"
#include "Variants.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxlogger.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpCellKeyFilter.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Must keep the order of the slots in cxStyleRepository1Loaded, which pairs the two lists by
// index. Each name has to exist in CurrDetailStyles, because the styles are found by name.
const char *const CurrDetailStyleNames[] = {"StyleBlock",    "StyleCycle", "StyleGroup", "StyleModule", "StyleSummary",
                                            "StyleOverload", "StyleDone",  "Style23",    "StyleWork",   "StyleCathedra"};

// The styles of the plan's repository: background as RGB, text black; the
// level rows in Tahoma of their own size and face, the others in the grid's font.
struct TCurrDetailStyleDef
{
    const char *Name;
    // Written as 0xRRGGBB; currDetailColor converts it before use.
    unsigned Rgb;
    int Pixels; // 0: the grid's font
    // Applied only when Pixels is above 0; otherwise the grid's font is kept as it is.
    bool Bold, Italic;
};
const TCurrDetailStyleDef CurrDetailStyles[] = {
    {"StyleBlock", 0xA0A0A0, 12, true, false},   {"StyleCycle", 0xC0C0C0, 11, true, false},
    {"StyleGroup", 0xE1E1E1, 11, true, true},    {"StyleModule", 0xE0C0E0, 11, false, true},
    {"StyleSummary", 0xE1E1E1, 0, false, false}, {"StyleOverload", 0xF5AC9A, 0, false, false},
    {"StyleDone", 0x6DCB5C, 0, false, false},    {"Style23", 0xF8F19C, 0, false, false},
    {"StyleWork", 0xFFFFFF, 0, false, false},    {"StyleCathedra", 0xFADAC5, 0, false, false},
    {"SelectionStyle", 0x000080, 0, false, false}};

TColor currDetailColor(unsigned Rgb)
{
    // TColor keeps red in the lowest byte, so red and blue change places: 0xF5AC9A becomes
    // 0x9AACF5.
    return TColor(((Rgb >> 16) & 0xFF) | (Rgb & 0xFF00) | ((Rgb & 0xFF) << 16));
}

// Reads ids and flags from cells and query values. Empty or unreadable values give 0 and fractions
// are cut off; unlike RowInt, it accepts only a point as the decimal separator.
int currDetailInt(const QVariant &v)
{
    if (xp::varIsEmptyOrNull(v))
        return 0;
    return int(v.toString().trimmed().toDouble());
}

TAdvGlowButton *currDetailButton(QWidget *parent, QHBoxLayout *row, const char *name, const QString &caption)
{
    auto *b = new TAdvGlowButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    row->addWidget(b);
    return b;
}

} // namespace

// --- the print dialog ---------------------------------------------------------------

TPrintCurriculumCathedraDialog::TPrintCurriculumCathedraDialog(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("PrintCurriculumCathedraDialog"));
    setWindowTitle(QStringLiteral("Режим печати"));
    auto *layout = new QVBoxLayout(ClientArea());
    Label1 = new QLabel(QStringLiteral("Кафедра"), ClientArea());
    cbCathedras = new QComboBox(ClientArea());
    cbCathedras->setObjectName(QStringLiteral("cbCathedras"));
    cbGroup = new QCheckBox(QStringLiteral("Группировка дисциплин по кафедрам"), ClientArea());
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    auto *buttons = new QHBoxLayout;
    OkButton = currDetailButton(ClientArea(), buttons, "OkButton", QStringLiteral("Печать"));
    CancelButton = currDetailButton(ClientArea(), buttons, "CancelButton", QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    OkButton->setDefault(true);
    layout->addWidget(Label1);
    layout->addWidget(cbCathedras);
    layout->addWidget(cbGroup);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // Comes last because the base was constructed with its creation deferred, and the widgets have
    // to exist by then.
    FinishCreate();
}

// --- the plan window ------------------------------------------------------------------

TxpCurrDetailForm::TxpCurrDetailForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The widgets come first: FormCreate and SetAccess use the grid and the buttons without a null
    // check.
    buildUi();
    FinishCreate();
}

TxpCurrDetailForm::~TxpCurrDetailForm()
{
    // Called from the destructor body, while the grid and the other child widgets still exist; Qt
    // deletes the children only afterwards. If the cleanup has already run, the empty RootNode
    // makes this call do nothing.
    FormDestroy();
}

// The order of the steps matters: the styles are filled before the grid takes the repository,
// buildGrid creates the columns before their validators are wired, and the style pointers are
// looked up at the end.
void TxpCurrDetailForm::buildUi()
{
    setObjectName(QStringLiteral("xpCurrDetailForm"));
    setWindowTitle(QStringLiteral("План учебного процесса"));
    AccessGroup = QStringLiteral("Справочники");
    auto *layout = new QVBoxLayout(ClientArea());
    auto *buttons = new QHBoxLayout;
    CancelButton = currDetailButton(ClientArea(), buttons, "CancelButton", QStringLiteral("Закрыть"));
    OkButton = currDetailButton(ClientArea(), buttons, "OkButton", QStringLiteral("Сохранить"));
    RefreshButton = currDetailButton(ClientArea(), buttons, "RefreshButton", QStringLiteral("Обновить"));
    Export_AdvGlowButton =
        currDetailButton(ClientArea(), buttons, "Export_AdvGlowButton", QStringLiteral("Экспорт в эл. таблицу"));
    CathedraLoad = currDetailButton(ClientArea(), buttons, "CathedraLoad", QStringLiteral("Нагрузка по кафедрам"));
    DistributeToCathedras = currDetailButton(ClientArea(), buttons, "DistributeToCathedras",
                                             QStringLiteral("Распределить часы по кафедрам"));
    Competences = currDetailButton(ClientArea(), buttons, "Competences", QStringLiteral("Матрица компетенций"));
    buttons->addStretch();
    layout->addLayout(buttons);
    lblUMK = new QLabel(QStringLiteral("Текстовое описание дисциплины:"), ClientArea());
    lblUMK->setObjectName(QStringLiteral("lblUMK"));
    lblUMK->hide();
    edtUMK = new QPlainTextEdit(ClientArea());
    edtUMK->setObjectName(QStringLiteral("edtUMK"));
    edtUMK->hide();
    layout->addWidget(lblUMK);
    layout->addWidget(edtUMK);
    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    PlanGrid = new TcxTreeList(ClientArea());
    for (const TCurrDetailStyleDef &d : CurrDetailStyles) {
        TcxStyle *s = cxStyleRepository1->Styles().Add();
        s->setName(QString::fromLatin1(d.Name));
        s->setColor(currDetailColor(d.Rgb));
        // The selection style is the only dark background in the table, so it alone gets white
        // text.
        s->setTextColor(d.Rgb == 0x000080 ? clWhite : clBlack);
        QFont font = PlanGrid->font();
        if (d.Pixels > 0) {
            font.setFamily(QStringLiteral("Tahoma"));
            font.setPixelSize(d.Pixels);
            font.setBold(d.Bold);
            font.setItalic(d.Italic);
        }
        s->setFont(font);
        // Marks which properties the style sets: colour, font and text colour.
        s->setAssignedValues({TcxStyleValue::svColor, TcxStyleValue::svFont, TcxStyleValue::svTextColor});
    }
    PlanGrid->setObjectName(QStringLiteral("PlanGrid"));
    PlanGrid->setStyleRepository(cxStyleRepository1);
    layout->addWidget(PlanGrid, 1);
    pnlLegend = new QWidget(ClientArea());
    pnlLegend->setObjectName(QStringLiteral("pnlLegend"));
    {
        auto *legend = new QHBoxLayout(pnlLegend);
        // These colours are held apart from CurrDetailStyles, so changing a style there does not
        // change its box in the legend.
        const struct
        {
            const char *name, *colour, *text;
        } boxes[] = {{"shpDone", "#6DCB5C", "Часы распределены"},
                     {"shpOverload", "#F39B85", "Количество часов превышает доступное к распределению"},
                     {"shp23", "#F8F19C", "Количество часов отличается от рекомендованного"},
                     {"shpCathedra", "#FADAC5", "Дисциплины, читаемые несколькими кафедрами"}};
        for (const auto &b : boxes) {
            auto *box = new QLabel(pnlLegend);
            box->setObjectName(QString::fromLatin1(b.name));
            box->setFixedSize(16, 16);
            // A label does not paint its palette's window colour by itself; without this the box
            // would stay blank.
            box->setAutoFillBackground(true);
            QPalette pal = box->palette();
            pal.setColor(QPalette::Window, QColor(QString::fromLatin1(b.colour)));
            box->setPalette(pal);
            legend->addWidget(box);
            legend->addWidget(new QLabel(QString::fromUtf8(b.text), pnlLegend));
        }
        legend->addStretch();
    }
    layout->addWidget(pnlLegend);
    buildGrid();
    PopupMenu1 = new QMenu(this);
    mntControl = PopupMenu1->addAction(QStringLiteral("Промежуточный контроль успеваемости"));
    mntControl->setObjectName(QStringLiteral("mntControl"));
    Action1 = new QAction(this);
    Action1->setObjectName(QStringLiteral("Action1"));
    Action1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+R")));
    addAction(Action1);

    connect(CancelButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    connect(OkButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("OkButtonClick"), [this] { OkButtonClick(); }); });
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(Export_AdvGlowButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("Export_AdvGlowButtonClick"), [this] { Export_AdvGlowButtonClick(); }); });
    connect(CathedraLoad, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CathedraLoadClick"), [this] { CathedraLoadClick(); }); });
    connect(DistributeToCathedras, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DistributeToCathedrasClick"), [this] { DistributeToCathedrasClick(); }); });
    connect(Competences, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CompetencesClick"), [this] { CompetencesClick(); }); });
    connect(mntControl, &QAction::triggered, this, [this] { Guard(QStringLiteral("mntControlClick"), [this] { mntControlClick(); }); });
    connect(Action1, &QAction::triggered, this, [this] { Guard(QStringLiteral("Action1Execute"), [this] { Action1Execute(); }); });
    // The grid names only the column, so the handler gets a null node and falls back to the
    // focused row.
    PlanGrid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *column, bool &allow) {
        Guard(QStringLiteral("PlanGridEditing"), [&] { PlanGridEditing(nullptr, column, allow); });
    });
    // Fires before the value reaches the cell, which lets OnCellValueChange still read the old
    // one. The edited event below comes after the store and completes the same edit.
    PlanGrid->setOnBeforeSetValue([this](TcxCustomTreeList *, TcxTreeListNode *node, TcxTreeListColumn *column,
                                         QVariant &value) {
        Guard(QStringLiteral("OnCellValueChange"), [&] { OnCellValueChange(node, column, value); });
    });
    PlanGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *column) {
        Guard(QStringLiteral("PlanGridEdited"), [&] { PlanGridEdited(PlanGrid->GetFocusedNode(), column); });
    });
    PlanGrid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *column, TcxTreeListNode *node, TcxStyle *&style) {
            PlanGridStylesGetContentStyle(column, node, style);
        });
    PlanGrid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("PlanGridDblClick"), [this] { PlanGridDblClick(); }); });
    m_keyFilter = new xp::TCellKeyFilter(PlanGrid, [this](QChar &Key) { PlanGridKeyPress(Key); });
    // Only the fixed columns are wired here; the term and lesson-type columns get their validator
    // when BuildDynamicColumns creates them.
    for (TcxTreeListColumn *c : {cxTLwith_lecturer, cxTLind_with_lecturer, cxTCertificate_Test})
        wireColumnValidation(c);
    PlanGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PlanGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(PlanGrid->mapToGlobal(p)); });
    // Moving to another row or column arms the checks again after ValidateCell has refused a value
    // and switched them off.
    PlanGrid->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) { ValidationArmed = true; });
    PlanGrid->setOnFocusedColumnChanged([this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListColumn *) { ValidationArmed = true; });
    cxStyleRepository1Loaded();
}

// Creates one fixed column in the band with the given index, which must already exist. The name
// matters beyond display: for some columns PlanGridEdited derives the database column from it.
TcxTreeListColumn *TxpCurrDetailForm::addColumn(const char *Name, const QString &Caption, int Band, const char *Type,
                                                bool Edit, bool Visible, int Width)
{
    TcxTreeListColumn *c = PlanGrid->CreateColumn(PlanGrid->Bands().GetItem(Band));
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->Caption()->setMultiline(true);
    c->Caption()->setAlignHorz(taCenter);
    c->DataBinding()->setValueType(QString::fromLatin1(Type));
    c->setVisible(Visible);
    c->setWidth(Width);
    if (Edit)
        c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // Wrapping in QByteArray compares the characters; comparing the bare pointers would not.
    // Numbers and flags are aligned right, text keeps the default.
    if (QByteArray(Type) != "String")
        c->Properties()->Alignment()->setHorz(taRightJustify);
    return c;
}

// Sets up what stays the same for every plan. The other methods address bands by their position in
// this table, for instance 9 for the terms and 13 for the lesson types, so a new band belongs at
// the end unless those numbers are changed too.
void TxpCurrDetailForm::buildGrid()
{
    struct BandDef
    {
        const char *caption;
        // Index of the parent band within the same table, or -1 for a top-level band. A parent has
        // to stand before its children, since the bands are added in this order.
        int parent;
        // Keeps the band at the left edge while the rest scrolls.
        bool fixed;
    };
    const BandDef bands[] = {
        {"Наименование учебных циклов, дисциплин (модулей), разделов", -1, true},
        {"Объем", -1, true},
        {"Объем программы (без учета времени, выделяемого на экзам. сессию)", -1, true},
        {"", -1, false},
        {"Распределение учебного времени на учебные занятия с преподавателем, час.", -1, false},
        {"Зачеты в течение семестра, час", -1, false},
        {"Сессия", -1, false},
        {"Аттест. испытания", -1, false},
        {"Самост. работа, час", -1, false},
        {"Распределение объема дисциплины (практики) по курсам и семестрам обучения", -1, false},
        {"Формы промежуточного и итогового контроля", -1, false},
        {"Экзамены", 10, false},
        {"Зачёты по дисциплинам", 10, false},
        {"из них по видам учебных занятий", 4, false},
    };
    int i = 0;
    for (const BandDef &d : bands) {
        TcxTreeListBand *b = PlanGrid->Bands().Add();
        b->Caption()->setText(QString::fromUtf8(d.caption));
        b->Caption()->setAlignHorz(taCenter);
        b->Caption()->setMultiline(true);
        b->Position()->setBandIndex(d.parent);
        b->Position()->setColIndex(i++);
        if (d.fixed)
            b->setFixedKind(TcxTreeListBandFixedKind::tlbfLeft);
    }
    PlanGrid->Bands().GetItem(5)->setMinWidth(100);
    cxTLNPPCol = addColumn("cxTLNPPCol", QStringLiteral("№ пп"), 0, "String", true, true, 40);
    cxTLIndexCol = addColumn("cxTLIndexCol", QStringLiteral("Индекс"), 0, "String", true, true, 80);
    cxTLDisciplCol = addColumn("cxTLDisciplCol", QString(), 0, "String", true, true, 300);
    cxTLIntensityColFull = addColumn("cxTLIntensityColFull", QString(), 1, "Float", false, true, 50);
    IntBaseCol = addColumn("IntBaseCol", QStringLiteral("баз."), 1, "Float", false, true, 50);
    IntVarCol = addColumn("IntVarCol", QStringLiteral("вар."), 1, "Float", false, true, 50);
    cxTLAllHours = addColumn("cxTLAllHours", QStringLiteral("час.*"), 2, "Integer", false, true, 50);
    cxTLIntensityCol = addColumn("cxTLIntensityCol", QStringLiteral("зач.ед."), 2, "Float", false, false, 50);
    cxTLwith_lecturer = addColumn("cxTLwith_lecturer", QStringLiteral("Всего с препод."), 3, "Integer", true, true, 60);
    // PlanGridEdited cuts the first four characters off this name and the next to get the database
    // column.
    cxTLinterm_test = addColumn("cxTLinterm_test", QString(), 5, "Integer", false, true, 60);
    cxTLtest = addColumn("cxTLtest", QString(), 6, "Float", false, true, 50);
    // Hidden until LoadPlan finds an adjunct plan, and left out of the hour sums while it is.
    cxTCertificate_Test = addColumn("cxTCertificate_Test", QString(), 7, "Integer", true, false, 50);
    cxTLindependent_work = addColumn("cxTLindependent_work", QString(), 8, "Integer", false, true, 60);
    cxTLFinExam = addColumn("cxTLFinExam", QString(), 11, "String", false, true, 60);
    cxTLFinTest = addColumn("cxTLFinTest", QStringLiteral("без оценки"), 12, "String", false, true, 60);
    cxTLFinTestWithGrade = addColumn("cxTLFinTestWithGrade", QStringLiteral("с оценкой"), 12, "String", false, true, 60);
    cxTLFinTestCourseWork =
        addColumn("cxTLFinTestCourseWork", QStringLiteral("по практ., курс. раб."), 12, "String", false, true, 60);
    cxTLind_with_lecturer =
        addColumn("cxTLind_with_lecturer", QStringLiteral("Самост.раб с преподават."), 13, "Integer", true, false, 40);
    // From here on the columns are hidden and hold each row's ids, type, limits and sums.
    // CellHours returns 0 for a hidden column, so they must be read with RowInt or directly from
    // the node.
    cxTLCurrID = addColumn("cxTLCurrID", QString(), 0, "Integer", false, false, 40);
    cxTLCID = addColumn("cxTLCID", QString(), 0, "Integer", false, false, 40);
    cxTLnull_flag = addColumn("cxTLnull_flag", QString(), 0, "Integer", false, false, 40);
    PlanNodeTypeColumn = addColumn("PlanNodeTypeColumn", QString(), 0, "Integer", false, false, 40);
    BlockTypeCol = addColumn("BlockTypeCol", QString(), 0, "Integer", false, false, 40);
    CathedraCountCol = addColumn("CathedraCountCol", QString(), 0, "Integer", false, false, 40);
    ModuleExamCol = addColumn("ModuleExamCol", QString(), 0, "Boolean", false, false, 40);
    cxAllHoursPlanCol = addColumn("cxAllHoursPlanCol", QString(), 0, "Integer", false, false, 40);
    ExtraHoursCol = addColumn("ExtraHoursCol", QString(), 0, "Integer", false, false, 40);
    HoursWOTestCol = addColumn("HoursWOTestCol", QString(), 0, "Integer", false, false, 40);
    ColSumBySemester = addColumn("ColSumBySemester", QString(), 0, "Integer", false, false, 40);
    ColSumByPersWork = addColumn("ColSumByPersWork", QString(), 0, "Integer", false, false, 40);
    ColSumStudies = addColumn("ColSumStudies", QString(), 0, "Integer", false, false, 40);
    // Hidden, read-only columns for the bands that otherwise contain only child bands. They are
    // not in TermColumns, so the term sums do not see them.
    for (int band : {4, 9, 10})
        addColumn(QByteArray("PlaceholderCol" + QByteArray::number(band)).constData(), QString(), band, "String",
                  false, false, 10);
    PlanGrid->OptionsView()->setBands(true);
    PlanGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    PlanGrid->ApplyBands(0);
}

void TxpCurrDetailForm::cxStyleRepository1Loaded()
{
    // Slots in the order of CurrDetailStyleNames; a change to one list must be made in both.
    TcxStyle **styleSlots[] = {&StyleBlock,    &StyleCycle, &StyleGroup, &StyleModule, &StyleSummary,
                          &StyleOverload, &StyleDone,  &Style23,    &StyleWork,   &StyleCathedra};
    for (size_t i = 0; i < std::size(styleSlots); ++i)
        *styleSlots[i] = cxStyleRepository1->Styles().FindByName(QString::fromLatin1(CurrDetailStyleNames[i]));
}

void TxpCurrDetailForm::FormCreate()
{
    TxpForm::FormCreate();
    Modified = false;
    RecomputeMode = false;
    // Its presence also marks the form as set up: FormDestroy returns at once when it is empty.
    RootNode = std::make_unique<TPlanNodeData>();
    // Indexed by a term column's Tag: 1 for studies, 2 for self-work, with 0 unused. LoadPlan
    // chooses the first kind anew for each plan's generation.
    TermKinds = {QString(), QStringLiteral("i"), QStringLiteral("s")};
    TGridOptions options = PlanGrid->Options();
    options.include(TGridOption::goColSizing).include(TGridOption::goFixedColSizing);
    PlanGrid->setOptions(options);
}

void TxpCurrDetailForm::SetAccess()
{
    TxpForm::SetAccess();
    // A view-only form is always read-only, but ReadOnly may also have been set elsewhere and is
    // not cleared here.
    if (ViewOnly)
        ReadOnly = true;
    OkButton->setEnabled(!ReadOnly);
    DistributeToCathedras->setEnabled(!ReadOnly);
    if (ReadOnly) {
        // Removes editing for the whole grid, whatever the single columns allow. Without row
        // selection the user can still move from cell to cell.
        PlanGrid->setOptionsData(TcxTreeDataOptions{});
        TGridOptions options = PlanGrid->Options();
        PlanGrid->setOptions(options.exclude(TGridOption::goRowSelect));
    }
}

// --- loading ----------------------------------------------------------------------------

std::pair<int, int> TxpCurrDetailForm::RowLevel(int Block, int Cycle, int Group, int Module, int Cid)
{
    // A discipline id outranks the level ids, which a discipline row carries as well. The result
    // pairs a kind (0 for a discipline, 1 to 4 for block, cycle, group and module) with its id.
    if (Cid != 0)
        return {0, Cid};
    const int keys[] = {Block, Cycle, Group, Module};
    // The deepest id that is set decides: block 3 with cycle 7 and nothing below gives {2, 7}. A
    // negative id gives a negative kind, so group -5 gives {-3, -5}, and the later tests for kind
    // > 0 do not treat it as an ordinary level row.
    for (int kind = 4; kind >= 1; --kind) {
        const int key = keys[kind - 1];
        if (key != 0)
            return {key < 0 ? -kind : kind, key};
    }
    // A row without any id gets kind 0 like a discipline, and only its key 0 tells them apart.
    return {0, 0};
}

QVariant TxpCurrDetailForm::FieldToCellValue(const QVariant &Value, const QString &Generation)
{
    // Null, unreadable and zero values all become an empty cell, so the plan shows no zeros.
    if (xp::varIsEmptyOrNull(Value))
        return QVariant();
    bool ok = false;
    const double v = Value.toString().trimmed().toDouble(&ok);
    if (!ok || v == 0)
        return QVariant();
    // The integer value of the field, as the dataset gives it.
    if (Generation == QLatin1String("2"))
        return QVariant(int(std::nearbyint(v)));
    return QVariant(RoundHundredths(v));
}

double TxpCurrDetailForm::RoundHundredths(double Value)
{
    const double scaled = Value * 100.0;
    return std::round(scaled + (scaled >= 0 ? 1e-7 : -1e-7)) / 100.0;
}

QVariant TxpCurrDetailForm::FieldToCellValue(const TField *Field) const
{
    if (!Field || Field->IsNull())
        return QVariant();
    return FieldToCellValue(Field->AsVariant(), StandardGeneration);
}

// Finds the row with this kind and key. Both are needed, because a block and a discipline may
// share the same number. The previous hit is tried first, since the load queries are sorted and
// return the same row many times in a row; otherwise the top-level rows are scanned from the
// start. LastFindRowScanned counts the rows compared in this call.
TcxTreeListNode *TxpCurrDetailForm::FindRowNode(int Key, int Kind, TcxTreeListNode *Previous) const
{
    LastFindRowScanned = 0;
    auto matches = [&](TcxTreeListNode *n) {
        ++LastFindRowScanned;
        return currDetailInt(n->getValue(PlanNodeTypeColumn->ItemIndex())) == Kind &&
               currDetailInt(n->getValue(cxTLCID->ItemIndex())) == Key;
    };
    if (Previous && matches(Previous))
        return Previous;
    TcxTreeListNode *root = PlanGrid->Root();
    for (int i = 0; i < root->GetCount(); ++i)
        if (matches(root->getItem(i)))
            return root->getItem(i);
    return nullptr;
}

// Looks for the term only below the band of its own year, since the same term id may appear under
// several years. The first year band with the key decides; if it lacks the term, the result is
// null.
TcxTreeListBand *TxpCurrDetailForm::FindTermBand(int Eyid, int Tlid) const
{
    for (TcxTreeListBand *year : YearBands) {
        if (BandKey(year) != Eyid)
            continue;
        for (TcxTreeListBand *term : TermBands)
            if (term->Position()->ParentBand() == year && BandKey(term) == Tlid)
                return term;
        return nullptr;
    }
    return nullptr;
}

// A lesson-type column carries its type id in Tag. Null means the type has no column, and the
// caller skips those hours.
TcxTreeListColumn *TxpCurrDetailForm::FindLessonTypeColumn(int Lcid) const
{
    TcxTreeListBand *band = PlanGrid->Bands().GetItem(13);
    for (int i = 0; i < band->GetColumnCount(); ++i)
        if (band->getColumn(i)->Tag() == Lcid)
            return band->getColumn(i);
    return nullptr;
}

// Writes a number of weeks to the nearest sixth, with a leading space: 3.5 gives " 3 + 1/2" and
// 0.33 gives " 1/3".
QString TxpCurrDetailForm::WeeksText(double Weeks)
{
    int whole = int(std::floor(Weeks));
    int sixths = int(std::nearbyint(6 * (Weeks - whole)));
    // Rounding can reach a full week: 5.95 leaves 0.95, or 5.7 sixths, which rounds to 6 and is
    // carried, giving " 6".
    if (sixths == 6) {
        sixths = 0;
        ++whole;
    }
    if (sixths == 0)
        return xp::format(QStringLiteral(" %d"), {whole});
    // Fractions are shortened where possible: 2/6 and 4/6 become 1/3 and 2/3, 3/6 becomes 1/2,
    // while 1/6 and 5/6 stay.
    int num = sixths, den = 6;
    if (sixths == 2 || sixths == 4) {
        num = sixths / 2;
        den = 3;
    } else if (sixths == 3) {
        num = 1;
        den = 2;
    }
    if (whole <= 0)
        return xp::format(QStringLiteral(" %d/%d"), {num, den});
    return xp::format(QStringLiteral(" %d + %d/%d"), {whole, num, den});
}

// Gives the hidden sum columns their starting values. It must run after the lesson and term cells
// are filled; ValidateCell then keeps the sums current during editing.
void TxpCurrDetailForm::FillRowSums()
{
    TcxTreeListNode *root = PlanGrid->Root();
    for (int i = 0; i < root->GetCount(); ++i) {
        TcxTreeListNode *n = root->getItem(i);
        // Summary rows, with a positive null_flag, and level rows are passed over.
        if (currDetailInt(n->getValue(cxTLnull_flag->ItemIndex())) > 0 ||
            currDetailInt(n->getValue(PlanNodeTypeColumn->ItemIndex())) != 0)
            continue;
        n->setValue(ColSumBySemester->ItemIndex(), TermHoursSum(n));
        n->setValue(ColSumByPersWork->ItemIndex(), TermSelfWorkSum(n));
        n->setValue(ColSumStudies->ItemIndex(), StudiesSum(n));
    }
}

// Removes the rows, then the dynamic columns, then their bands, leaving the fixed layout of
// buildGrid. Calling it on an empty plan is harmless.
void TxpCurrDetailForm::ClearPlan()
{
    if (!PlanGrid)
        return;
    PlanGrid->MoveToFirstCell();
    PlanGrid->Clear();
    // Adding the lists makes a temporary copy to walk over. The members still hold pointers to
    // deleted columns until they are cleared just below.
    for (TcxTreeListColumn *c : LessonTypeColumns + TermColumns)
        PlanGrid->Columns().DeleteColumn(c);
    LessonTypeColumns.clear();
    TermColumns.clear();
    // Term bands, then course years: the later bands first, so that the
    // parents' indexes stay as they are.
    for (auto *list : {&TermBands, &YearBands}) {
        for (int i = list->size() - 1; i >= 0; --i) {
            // The key goes before the band does, because the map is keyed by the band's address
            // and a later band could receive the same one.
            m_bandKeys.remove(list->at(i));
            // The index is looked up each time, since every deletion can move the bands behind it.
            PlanGrid->Bands().Delete(PlanGrid->Bands().IndexOf(list->at(i)));
        }
        list->clear();
    }
    PlanGrid->ApplyBands(0);
}

// Creates a column per lesson type and, for each term, a band with a pair of columns, all read
// from the temporary tables. The captions name the two columns of the pair. The previous set must
// have been removed by ClearPlan, as the lists are only appended to.
void TxpCurrDetailForm::BuildDynamicColumns(const QString &Caption1, const QString &Caption2)
{
    TxpDataModule &dm = dataModule();
    auto makeColumn = [this](TcxTreeListBand *band, const QString &name, const QString &caption, qint64 tag, int width) {
        TcxTreeListColumn *c = PlanGrid->CreateColumn(band);
        c->setName(name);
        c->Caption()->setText(caption);
        c->Caption()->setMultiline(true);
        c->Caption()->setAlignHorz(taCenter);
        c->Properties()->Alignment()->setHorz(taRightJustify);
        c->DataBinding()->setValueType(QStringLiteral("Integer"));
        c->setVisible(true);
        // Every dynamic column allows editing; PlanGridEditing refuses it for rows where it does
        // not apply.
        c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        // The tag is what later code identifies the column by: the type id for a lesson type, 1 or
        // 2 for a term column.
        c->setTag(tag);
        c->setWidth(width);
        wireColumnValidation(c);
        return c;
    };
    {
        // Rows with no cathedra hold the hours of the discipline as a whole; the shares of single
        // cathedras do not produce columns.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
            "SELECT lcid, lcname, alias, sorting FROM tmp_plan_types WHERE cathedra IS NULL GROUP BY lcid, lcname, "
            "alias, sorting ORDER BY sorting, alias, lcname, lcid"));
        TcxTreeListBand *band = PlanGrid->Bands().GetItem(13);
        for (q->First(); !q->Eof(); q->Next()) {
            const int lcid = q->FieldByName(QStringLiteral("lcid"))->AsInteger();
            // The sign goes into the prefix, so the name has no minus: -3 gives "LTColumnStd3" and
            // 12 gives "LTColumnUsr12".
            const QString name = lcid < 1 ? xp::format(QStringLiteral("LTColumnStd%d"), {-lcid})
                                          : xp::format(QStringLiteral("LTColumnUsr%d"), {lcid});
            LessonTypeColumns << makeColumn(band, name, q->FieldByName(QStringLiteral("alias"))->AsString(), lcid, 40);
        }
        PlanGrid->ApplyBands(0);
    }
    cxTLinterm_test->setTag(0);
    cxTLinterm_test->Caption()->setAlignHorz(taCenter);
    cxTLinterm_test->Properties()->Alignment()->setHorz(taRightJustify);
    cxTLinterm_test->Caption()->setMultiline(true);
    cxTLinterm_test->setVisible(true);
    cxTLinterm_test->setWidth(60);
    cxTLinterm_test->Position()->setColIndex(PlanGrid->Bands().GetItem(13)->GetColumnCount() - 1);

    struct TermRow
    {
        int eyid, tlid;
        QString year, term;
    };
    QList<TermRow> rows;
    {
        // The sort order keeps the terms of a year together, which the loop below relies on: it
        // opens a new band whenever the key changes from one row to the next.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
            "SELECT  eyid,year_order, year_name, tlid,term_order,term_name FROM  tmp_plan_terms GROUP BY eyid, "
            "year_order,  year_name, tlid,term_order,term_name ORDER BY year_order,eyid,term_order,tlid"));
        for (q->First(); !q->Eof(); q->Next())
            rows << TermRow{q->FieldByName(QStringLiteral("eyid"))->AsInteger(),
                            q->FieldByName(QStringLiteral("tlid"))->AsInteger(),
                            q->FieldByName(QStringLiteral("year_name"))->AsString(),
                            q->FieldByName(QStringLiteral("term_name"))->AsString()};
    }
    int termCount = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i].tlid != rows[i - 1].tlid || rows[i].eyid != rows[i - 1].eyid)
            ++termCount;
    // Up to three terms share a fixed space: one gives 120 per column, two 60, three 40. With more
    // terms, or none, the width is 30.
    const int width = termCount > 3 ? 30 : (termCount > 0 ? int(std::ceil(120.0 / termCount)) : 30);
    TcxTreeListBand *year = nullptr;
    TcxTreeListBand *term = nullptr;
    for (const TermRow &r : rows) {
        if (!year || BandKey(year) != r.eyid) {
            year = PlanGrid->Bands().Add();
            year->Caption()->setText(r.year);
            year->Caption()->setAlignHorz(taCenter);
            year->Position()->setBandIndex(9);
            m_bandKeys.insert(year, r.eyid);
            YearBands << year;
            // Forgetting the term makes the next row open a new band even if its term id equals
            // the last one of the previous year.
            term = nullptr;
        }
        if (!term || BandKey(term) != r.tlid) {
            term = PlanGrid->Bands().Add();
            term->Caption()->setText(r.term);
            term->Caption()->setAlignHorz(taCenter);
            // The parent is given by its current index. That stays valid because new bands are
            // only added behind it, and ClearPlan deletes them from the end.
            term->Position()->setBandIndex(year->Index());
            m_bandKeys.insert(term, r.tlid);
            TermBands << term;
        }
        // Studies first, self-work second. Step 14 of LoadPlan and the single-term case of
        // PlanGridEdited pick the columns by this position.
        TermColumns << makeColumn(term, xp::format(QStringLiteral("TermCol%d_%d"), {r.tlid, 1}), Caption1, 1, width);
        TermColumns << makeColumn(term, xp::format(QStringLiteral("TermCol%d_%d"), {r.tlid, 2}), Caption2, 2, width);
    }
    PlanGrid->ApplyBands(0);
}

// Rebuilds the whole grid from the temporary tables, which must already be filled. The columns
// have to exist before the cells, and the rows before the lesson and term hours that are looked up
// by row.
void TxpCurrDetailForm::LoadPlan()
{
    TxpDataModule &dm = dataModule();
    // The tree and the rows of the last load go together: this empties the tree, ClearPlan the
    // grid, and step 12 fills both again.
    RootNode->ClearChildren();
    QVariant v;
    // A missing curriculum or an empty value falls back to 36 hours per unit.
    dm.GetValueFromSQL(v, xp::format(QStringLiteral("select coalesce((select intensity_unit_hrs from curriculum where "
                                                    "idcurriculum=%d),36) "),
                                     {CurriculumId}));
    HoursPerCreditUnit = currDetailInt(v);
    PlanGrid->BeginUpdate();
    // Ends the update on every way out, exceptions included, so a failed query cannot leave the
    // grid frozen. The test avoids ending it twice.
    auto resume = qScopeGuard([this] {
        if (PlanGrid->IsUpdating())
            PlanGrid->EndUpdate();
    });
    ClearPlan();
    // Education level of the programme the curriculum belongs to, or 1 when none is found.
    dm.GetValueFromSQL(
        v, xp::format(QStringLiteral("select coalesce( (SELECT education_level FROM preparation_structure ps  JOIN "
                                     "edu_direction e ON e.program_level=ps.ps_id   JOIN militaryprofession mp on "
                                     "mp.edu_direct_id=e.edu_direct_id    JOIN qualif_demands q ON q.mpid=mp.mpid     "
                                     "JOIN curriculum clm ON clm.q_demand_id=q.q_demand_id WHERE clm.idcurriculum = "
                                     "%d),1)"),
                      {CurriculumId}));
    // The numbers do not map straight across: levels 1 and 2 become modes 2 and 1. An unknown
    // level keeps the mode of the previous load.
    switch (currDetailInt(v)) {
    case 0: HoursMode = 0; break;
    case 1: HoursMode = 2; break;
    case 2: HoursMode = 1; break;
    case 3: HoursMode = 3; break;
    case 4: HoursMode = 4; break;
    default: break;
    }
    // In 3++ both test columns are closed to editing, which agrees with PlanGridEditing. The other
    // branch opens them again, because the same grid is reused for each load.
    if (StandardGeneration == QLatin1String("3++")) {
        cxTLtest->setOptions(cxTLtest->Options().exclude(TcxTreeDataOption::tlEditing));
        cxTLinterm_test->setOptions(cxTLinterm_test->Options().exclude(TcxTreeDataOption::tlEditing));
        cxTLwith_lecturer->Caption()->setText(QStringLiteral("Всего по видам"));
    } else {
        cxTLtest->setOptions(cxTLtest->Options().include(TcxTreeDataOption::tlEditing));
        cxTLinterm_test->setOptions(cxTLinterm_test->Options().include(TcxTreeDataOption::tlEditing));
    }
    // Mode 2 counts in credit units, the others in hours; step 12 chooses the matching fields by
    // the same test.
    const QString unitCaption = HoursMode == 2 ? QStringLiteral("з.е.") : QStringLiteral("час");
    cxTLtest->Caption()->setText(unitCaption);
    cxTLIntensityColFull->Caption()->setText(unitCaption);
    cxTLIntensityCol->setVisible(HoursMode == 2);
    cxTCertificate_Test->setVisible(IsAdjunct);
    if (IsAdjunct) {
        IntBaseCol->Caption()->setText(QStringLiteral("науч. к."));
        IntVarCol->Caption()->setText(QStringLiteral("обр. к."));
    }
    // Has to run before the rows are read and before the single-term step copies independent_work.
    // For example, 108 hours with 48 taught leave 60. Rows whose block is NULL are not changed,
    // because the comparison with 2 is not true for them.
    if (StandardGeneration == QLatin1String("3+"))
        dm.ExecuteSQL(QStringLiteral("UPDATE tmp_plan SET independent_work = hrs - with_lecturer WHERE dis_block_id <> 2;"));
    TermKinds[2] = QStringLiteral("s");
    if (StandardGeneration == QLatin1String("3+") || StandardGeneration == QLatin1String("3++")) {
        BuildDynamicColumns(QStringLiteral("час."), QStringLiteral("сам. раб."));
        // This letter must be set before the single-term statements and step 14, which both match
        // tt_type against it.
        TermKinds[1] = QStringLiteral("t");
    } else {
        BuildDynamicColumns(QStringLiteral("з.е."), QStringLiteral("сам. раб."));
        TermKinds[1] = QStringLiteral("i");
    }
    PlanGrid->OptionsView()->setBands(true);
    PlanGrid->ApplyBands(0);

    // Needs the bands BuildDynamicColumns has just made, and must run before step 14 reads the
    // table. Disciplines that already have saved term hours in this curriculum are left alone. For
    // the rest, the study row takes the total with a lecturer, and a missing self-work row is
    // inserted.
    if (TermBands.size() == 1) {
        // One term: the hours not distributed yet belong to it.
        dm.ExecuteSQL(xp::format(
            QStringLiteral(
                "UPDATE tmp_plan_terms SET trim_time = tp.with_lecturer FROM tmp_plan tp WHERE tp.cid > 0 AND "
                "tp.with_lecturer > 0 AND tmp_plan_terms.cid = tp.cid AND tmp_plan_terms.null_flag = tp.null_flag AND "
                "tmp_plan_terms.tlid = %0:d AND tmp_plan_terms.tt_type = %2:s AND tmp_plan_terms.cathedra IS NULL AND "
                "NOT EXISTS (SELECT 1 FROM study_by_terms s JOIN curriculum_detail d ON d.id_curr_detail = "
                "s.id_curr_detail WHERE d.idcurriculum = %1:d AND d.cid = tp.cid AND s.trim_time > 0); \r\n"
                "INSERT INTO tmp_plan_terms (dis_block_id, dis_cycle_id, dis_cycle_sort, dis_group_id, dis_module_id, "
                "cid, null_flag, block_footer_flag, cycle_footer_flag, group_footer_flag, module_footer_flag, tlid, "
                "term_order, term_name, eyid, year_order, year_name, tt_type, trim_time, cathedra) SELECT "
                "tp.dis_block_id, tp.dis_cycle_id, tp.dis_cycle_sort, tp.dis_group_id, tp.dis_module_id, tp.cid, "
                "tp.null_flag, 0, 0, 0, 0, t.tlid, "
                "coalesce(nullif(regexp_replace(coalesce(t.\"number\", ''), '[^0-9]', '', 'g'), '')::integer, 0), "
                "t.name, y.eyid, y.number, y.name, %3:s, tp.independent_work, NULL FROM tmp_plan tp JOIN termslist t ON "
                "t.tlid = %0:d LEFT JOIN educationyears y ON y.eyid = t.eyid AND y.number > 0 WHERE tp.cid > 0 AND "
                "tp.independent_work > 0 AND NOT EXISTS (SELECT 1 FROM study_by_terms s JOIN curriculum_detail d ON "
                "d.id_curr_detail = s.id_curr_detail WHERE d.idcurriculum = %1:d AND d.cid = tp.cid AND s.trim_time > "
                "0) AND NOT EXISTS (SELECT 1 FROM tmp_plan_terms x WHERE x.cid = tp.cid AND x.tlid = %0:d AND "
                "x.tt_type = %3:s AND x.cathedra IS NULL); "),
            {BandKey(TermBands.first()), CurriculumId, SqlStringLiteral(TermKinds[1]), SqlStringLiteral(TermKinds[2])}));
    }

    // Step 12: one grid row per plan row.
    std::array<TcxTreeListNode *, 11> anchors{};
    {
        // The order by id_row becomes the order of the grid rows. It also has to bring a level
        // before its members, because FindByPath can only find tree nodes already added.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
            "select b.block_type, p.*, (select count(*) from course2cathedra cc join cathedras on "
            "idcathedra=cathedraid where cc.cid=p.cid) as cathedra_count  from tmp_plan p left join discipline_blocks "
            "b on b.id = p.dis_block_id left join discipline_cycles dc on dc.dis_cycle_id = p.dis_cycle_id left join "
            "discipline_groups dg on dg.dis_group_id = p.dis_group_id left join c_edcycle m on m.c_edcycle = "
            "p.dis_module_id left join courses crs on crs.cid = p.cid ORDER BY id_row"));
        auto F = [&q](const char *name) { return q->FieldByName(QString::fromLatin1(name)); };
        // The try block encloses the whole loop, so an error ends the reading of rows but not the
        // load: it is logged, and the following steps work with the rows added so far.
        try {
            for (q->First(); !q->Eof(); q->Next()) {
                TcxTreeListNode *row = PlanGrid->Add();
                const QString discipline = F("discipline")->AsString();
                row->setValue(cxTLDisciplCol->ItemIndex(), discipline);
                const int block = F("dis_block_id")->AsInteger(), cycle = F("dis_cycle_id")->AsInteger(),
                          group = F("dis_group_id")->AsInteger(), module = F("dis_module_id")->AsInteger(),
                          cid = F("cid")->AsInteger(), nullFlag = F("null_flag")->AsInteger();
                const auto [kind, key] = RowLevel(block, cycle, group, module, cid);
                // Hangs the row into the tree below its level. Kind 0 is stored there as type 5,
                // the type steps 13 and 14 test before adding to the parents. Rows with a negative
                // kind stay outside the tree.
                if (TPlanNodeData *parent = RootNode->FindByPath(block, cycle, group, module);
                    parent && kind >= 0 && kind <= 4)
                    parent->AddChild(row, kind == 0 ? 5 : kind, key);
                if (kind == 0 && cid != 0)
                    row->setValue(cxTLNPPCol->ItemIndex(), F("npp")->AsVariant());
                // Despite its name the column holds the id of whatever the row stands for, a
                // discipline or a level, so it means something only together with the node type
                // beside it.
                row->setValue(cxTLCID->ItemIndex(), key);
                row->setValue(PlanNodeTypeColumn->ItemIndex(), kind);
                row->setValue(CathedraCountCol->ItemIndex(), kind == 0 ? F("cathedra_count")->AsInteger() : 0);
                row->setValue(ModuleExamCol->ItemIndex(), kind == 4 ? F("module_exam")->AsBoolean() : false);
                const int blockType = F("block_type")->AsInteger();
                // Summary rows get 10 instead of their block's type, so the special handling of
                // block type 1 does not apply to them.
                row->setValue(BlockTypeCol->ItemIndex(), nullFlag == 0 ? blockType : 10);
                row->setValue(cxTLCurrID->ItemIndex(), F("id_curr_detail")->AsInteger());
                row->setValue(cxTLIndexCol->ItemIndex(), F("idx")->AsVariant());
                row->setValue(cxTLnull_flag->ItemIndex(), nullFlag);
                // Remembers summary rows by their flag for step 14, with flag 100 sharing slot 10.
                // If a flag occurs twice, the later row wins.
                const int anchor = nullFlag == 100 ? 10 : nullFlag;
                if (anchor >= 1 && anchor <= 10)
                    anchors[anchor] = row;
                // Allows 20 pixels for each started 60 characters of the name: 59 characters give
                // 20, 60 give 40, and 130 give 60.
                PlanGrid->setRowHeights(row->Row(), (int(discipline.size()) / 60 + 1) * 20);
                row->setValue(cxTLtest->ItemIndex(), FieldToCellValue(F("test")));
                row->setValue(cxTLinterm_test->ItemIndex(), FieldToCellValue(F("interm_test")));
                if (IsAdjunct)
                    row->setValue(cxTCertificate_Test->ItemIndex(), F("certificate_test")->AsVariant());
                if (HoursMode == 2) {
                    row->setValue(cxTLIntensityColFull->ItemIndex(), FieldToCellValue(F("labour_intensity")));
                    row->setValue(IntBaseCol->ItemIndex(), F("base_int")->AsVariant());
                    row->setValue(IntVarCol->ItemIndex(), F("var_int")->AsVariant());
                } else {
                    row->setValue(cxTLIntensityColFull->ItemIndex(), FieldToCellValue(F("hrs")));
                    row->setValue(IntBaseCol->ItemIndex(), F("base_hrs")->AsVariant());
                    row->setValue(IntVarCol->ItemIndex(), F("var_hrs")->AsVariant());
                }
                row->setValue(cxTLwith_lecturer->ItemIndex(), FieldToCellValue(F("with_lecturer")));
                row->setValue(cxTLind_with_lecturer->ItemIndex(), FieldToCellValue(F("ind_with_lecturer")));
                row->setValue(cxTLindependent_work->ItemIndex(), FieldToCellValue(F("independent_work")));
                row->setValue(cxTLFinExam->ItemIndex(), F("fin_exam_str")->AsVariant());
                row->setValue(cxTLFinTest->ItemIndex(), F("fin_test_str")->AsVariant());
                row->setValue(cxTLFinTestWithGrade->ItemIndex(), F("fin_test_with_grade_str")->AsVariant());
                row->setValue(cxTLFinTestCourseWork->ItemIndex(), F("fin_test_work_str")->AsVariant());
                row->setValue(cxAllHoursPlanCol->ItemIndex(), int(std::lround(F("hrs")->AsFloat())));
                row->setValue(ExtraHoursCol->ItemIndex(), F("extra_hours")->AsInteger());
                // Rows with a block type above 0 and the row with flag 100 show weeks as text
                // here, the others teaching hours. The limit for ValidateCell is therefore kept
                // apart in HoursWOTestCol below.
                row->setValue(cxTLAllHours->ItemIndex(), nullFlag == 100 || blockType > 0 ? F("str_weeks")->AsVariant()
                                                                                          : F("teacher_hrs")->AsVariant());
                row->setValue(HoursWOTestCol->ItemIndex(), F("teacher_hrs")->AsVariant());
                row->setValue(cxTLIntensityCol->ItemIndex(), F("teacher_labour")->AsVariant());
            }
        } catch (const std::exception &e) {
            if (TLogger *log = TLogSystem::GetLogger(QStringLiteral("currdetail")))
                log->LogException(this, e, QStringLiteral("PlanGrid.Add"));
        }
    }

    // Step 13: hours by lesson type.
    {
        // Only totals without a cathedra are read. The sort keeps the rows of one discipline
        // together, so FindRowNode mostly succeeds on the previous row.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
            "SELECT  dis_block_id,dis_cycle_id,dis_group_id,dis_module_id, cid, "
            "null_flag,block_footer_flag,cycle_footer_flag,group_footer_flag,module_footer_flag,  lcid, units FROM "
            "tmp_plan_types WHERE units>0 AND cathedra IS NULL ORDER BY dis_block_id,dis_cycle_id,dis_group_id,"
            "dis_module_id, cid,lcid "));
        TcxTreeListNode *previous = nullptr;
        for (q->First(); !q->Eof(); q->Next()) {
            // The level ids are taken by position, so the first five columns of the query must
            // keep their order.
            const auto [kind, key] = RowLevel(q->Fields()[0]->AsInteger(), q->Fields()[1]->AsInteger(),
                                              q->Fields()[2]->AsInteger(), q->Fields()[3]->AsInteger(),
                                              q->Fields()[4]->AsInteger());
            TcxTreeListNode *row = FindRowNode(key, kind, previous);
            previous = row;
            TcxTreeListColumn *column = FindLessonTypeColumn(q->FieldByName(QStringLiteral("lcid"))->AsInteger());
            // Level rows are not filled from the table; they get their figures from the
            // disciplines through AddToParents.
            if (!row || !column || kind > 0)
                continue;
            row->setValue(column->ItemIndex(), int(std::lround(q->FieldByName(QStringLiteral("units"))->AsFloat())));
            // Called after the cell is set, as the node passes on the column's value and not a
            // number given here.
            if (auto *node = static_cast<TPlanNodeData *>(row->Data()); node && node->NodeType == 5)
                node->AddToParents(column);
            PlanGrid->setRowHeights(row->Row(), 30);
        }
    }

    // Step 14: hours by term. The practices' summary row has no block of its
    // own; it is a practice row for the weeks text.
    {
        // The tables are joined on every id and footer flag. The coalesce calls are needed because
        // NULL never equals NULL in SQL, and rows without some of the ids would otherwise be lost.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
            "SELECT p.null_flag, p.discipline,  p.dis_block_id, p.dis_cycle_id, p.dis_group_id, p.dis_module_id, "
            "p.cid, coalesce(b.block_type, CASE WHEN p.null_flag = 100 THEN 1 END) AS block_type, t.eyid, t.tlid, "
            "t.tt_type, t.trim_time FROM tmp_plan_terms t JOIN tmp_plan p ON "
            "p.null_flag = t.null_flag AND coalesce(p.dis_block_id,0) = coalesce(t.dis_block_id,0) AND "
            "coalesce(p.dis_cycle_id,0) = coalesce(t.dis_cycle_id,0) AND coalesce(p.dis_group_id,0) = "
            "coalesce(t.dis_group_id,0) AND coalesce(p.dis_module_id,0) = coalesce(t.dis_module_id,0) AND "
            "coalesce(p.cid,0) = coalesce(t.cid,0) AND coalesce(p.block_footer_flag,0) = "
            "coalesce(t.block_footer_flag,0) AND coalesce(p.cycle_footer_flag,0) = coalesce(t.cycle_footer_flag,0) "
            "AND coalesce(p.group_footer_flag,0) = coalesce(t.group_footer_flag,0) AND "
            "coalesce(p.module_footer_flag,0) = coalesce(t.module_footer_flag,0) LEFT JOIN discipline_blocks b ON "
            "b.id = p.dis_block_id WHERE t.trim_time > 0 AND t.cathedra IS NULL ORDER BY p.dis_block_id, "
            "p.dis_cycle_id, p.dis_group_id, p.dis_module_id, p.cid, t.eyid, t.tlid, t.tt_type"));
        TcxTreeListNode *previous = nullptr;
        auto F = [&q](const char *name) { return q->FieldByName(QString::fromLatin1(name)); };
        for (q->First(); !q->Eof(); q->Next()) {
            const int nullFlag = F("null_flag")->AsInteger();
            TcxTreeListNode *row = nullptr;
            int kind = 0;
            // Disciplines and the practices' summary are found by kind and key. The other summary
            // rows have flags 1 to 10 and come from the anchors noted in step 12; any other flag
            // is skipped.
            if (nullFlag == 0 || nullFlag == 100) {
                int key = 0;
                std::tie(kind, key) = RowLevel(F("dis_block_id")->AsInteger(), F("dis_cycle_id")->AsInteger(),
                                               F("dis_group_id")->AsInteger(), F("dis_module_id")->AsInteger(),
                                               F("cid")->AsInteger());
                row = FindRowNode(key, kind, previous);
                previous = row;
            } else if (nullFlag >= 1 && nullFlag <= 10) {
                row = anchors[nullFlag];
            } else {
                continue;
            }
            TcxTreeListBand *band = FindTermBand(F("eyid")->AsInteger(), F("tlid")->AsInteger());
            if (!row || !band || kind > 0)
                continue;
            const QString type = F("tt_type")->AsString();
            TcxTreeListColumn *column = nullptr;
            // The letter chooses the column within the term's band, studies at 0 and self-work at
            // 1. Hours of another kind have no column and are skipped.
            if (type == TermKinds[1])
                column = band->getColumn(0);
            else if (type == TermKinds[2])
                column = band->getColumn(1);
            if (!column)
                continue;
            const double time = F("trim_time")->AsFloat();
            // Practice rows show weeks, so 2.5 becomes " 2 + 1/2". CellHours reads such a text as
            // 0, and only whole weeks count in the row sums.
            if (F("block_type")->AsInteger() == 1 && time > 0)
                row->setValue(column->ItemIndex(), WeeksText(time));
            else
                row->setValue(column->ItemIndex(), F("trim_time")->AsVariant());
            if (auto *node = static_cast<TPlanNodeData *>(row->Data()); node && node->NodeType == 5)
                node->AddToParents(column);
        }
    }
    // Last, because the sums are taken from the cells the previous steps filled.
    FillRowSums();
}

// --- lifecycle --------------------------------------------------------------------------------

void TxpCurrDetailForm::runFill()
{
    // Runs the database function for this curriculum; RefreshButtonClick calls it before LoadPlan
    // reads the tables.
    dataModule().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_new2(") + QString::number(CurriculumId) +
                            QStringLiteral("); "));
}

// Offers to save, then fills the tables again and reloads the grid. Answering no discards the
// edits.
void TxpCurrDetailForm::RefreshButtonClick()
{
    if (Modified && ConfirmYesNo(QStringLiteral("Данные были изменены. Сохранить изменения?"))) {
        OkButtonClick();
        // A refused save keeps the edits instead of reloading over them.
        if (Modified)
            return;
    }
    // The order is fixed: fill the tables, apply the UMK filter, then load what is left into the
    // grid.
    runFill();
    FilterPlanByUmk();
    LoadPlan();
    Modified = false;
}

void TxpCurrDetailForm::CancelButtonClick()
{
    close();
}

// Returns whether the window may close. Without changes, or when the user declines to save, it
// may; after a save it may only if the save has cleared Modified.
bool TxpCurrDetailForm::FormClose()
{
    if (!Modified || !ConfirmYesNo(QStringLiteral("Данные были изменены. Сохранить изменения?")))
        return true;
    OkButtonClick();
    return !Modified;
}

void TxpCurrDetailForm::closeEvent(QCloseEvent *e)
{
    // A save that failed (its error shown) or was refused keeps the window with the edits.
    bool canClose = false;
    // The flag starts as false and is set only when FormClose returns, so an error on the way
    // keeps the window open.
    Guard(QStringLiteral("FormClose"), [this, &canClose] { canClose = FormClose(); });
    if (!canClose) {
        e->ignore();
        return;
    }
    TxpForm::closeEvent(e);
}

// Frees the plan once; later calls find RootNode empty and return.
void TxpCurrDetailForm::FormDestroy()
{
    if (!RootNode)
        return;
    ClearPlan();
    LessonTypeColumns.clear();
    TermColumns.clear();
    YearBands.clear();
    TermBands.clear();
    // Released after the rows are gone, because the rows' data pointers lead to nodes of this
    // tree.
    RootNode.reset();
}


