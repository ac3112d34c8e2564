/*
 * Runs the database's schedule checks for a week, a term or one group and shows the rows they
 * leave behind in two grids, clashes above and planned against scheduled pairs below. CheckWeek,
 * CheckTerm and CheckGroup store the mode and ids, which printTitle needs later, and pass them to
 * RunSchedulingChecks, whose result says whether there is anything to show. The constructor builds
 * the grids and resolves their columns first, because loading and drawing rely on them. After
 * loading, the clash grid is the working copy: hiding a row changes it alone, and printing reads
 * it back.
 */
#include "xpqdmSchedulingErrorsFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// One grid column. The position in its array is also the column's index in the grid, because
// schedErrGrid creates the columns in array order and the loaders pair entry i with column i.
struct SchedErrColumnDef
{
    // ErrType_01Loaded and ErrType_02Loaded look the columns up by this name, so a rename has to
    // be made in both places.
    const char *Name;
    const char *Caption;
    // The result table's column, empty when the column is not filled.
    const char *Field;
    // A hidden column still receives its values; the lesson id travels that way.
    bool Visible;
    int Width;
};

// The hidden sheid column carries the lesson id that lessonIdOf reads for the jump to a cell and
// for the colouring. The last entry has an empty field name, so LoadClashGrid passes over it.
const SchedErrColumnDef SchedErrClashColumns[] = {
    {"Grid_01_Col_02", "Параметр", "keyword", true, 90},
    {"Grid_01_Col_03", "Описание ошибки", "target", true, 220},
    {"Grid_01_Col_04", "День", "day_name", true, 80},
    {"Grid_01_Col_05", "Пара", "pair_name", true, 70},
    {"Grid_01_Col_06", "Группы", "groups", true, 90},
    {"Grid_01_Col_07", "Аудитории", "rooms", true, 80},
    {"Grid_01_Col_08", "Дисциплины", "courses", true, 140},
    {"Grid_01_Col_10", "Вид занятия", "vid_zanyat", true, 90},
    {"Grid_01_Col_11", "", "sheid", false, 60},
    {"Grid_01_Col_01", "Неделя", "sh_var_name", true, 100},
    {"Grid_01_Col_09", "Пары", "", false, 60},
};

// Every entry here needs a field name: the loop in RunSchedulingChecks has no test for an empty
// one, unlike LoadClashGrid.
const SchedErrColumnDef SchedErrPlanColumns[] = {
    {"Grid_02_Col_04", "Группа", "name_group", true, 100},
    {"Grid_02_Col_05", "Дисциплина", "name_course", true, 220},
    {"Grid_02_Col_06", "Тема занятия", "name_topic", true, 160},
    {"Grid_02_Col_07", "Тип занятия", "name_event", true, 100},
    {"Grid_02_Col_02", "Надо пар", "pairs_must", true, 70},
    {"Grid_02_Col_03", "Есть пар", "pairs_have", true, 70},
    {"Grid_02_Col_01", "Разница в парах", "pairs_delta", true, 90},
};

// The print's columns of each table, by the caption of the grid column.
const char *const SchedErrPrintClashCaptions[] = {"Неделя", "Параметр", "Описание ошибки", "День", "Пара",
                                                  "Группы", "Аудитории", "Дисциплины", "Вид занятия"};
// The order of these numbers followed by the texts below is the order of the INSERT's column list
// in Print_AdvGlowButtonClick. A caption must also equal the one in SchedErrPlanColumns, or its
// column is not found and prints as NULL.
const char *const SchedErrPrintPlanNumbers[] = {"Разница в парах", "Надо пар", "Есть пар"};
const char *const SchedErrPrintPlanTexts[] = {"Группа", "Дисциплина", "Тема занятия", "Тип занятия"};

TAdvGlowButton *schedErrButton(QWidget *Parent, QBoxLayout *Layout, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    // In a dialog, Qt lets Enter press an auto-default button; with this off, Enter in a grid does
    // not set off a print or a close.
    b->setAutoDefault(false);
    Layout->addWidget(b);
    return b;
}

// Builds a grid with a single band and one column per definition. Columns are appended to the
// caller's vector, which is not emptied first.
TcxTreeList *schedErrGrid(QWidget *Parent, const char *Name, const SchedErrColumnDef *Defs, int Count,
                          std::vector<TcxTreeListColumn *> &Columns)
{
    auto *g = new TcxTreeList(Parent);
    g->setObjectName(QString::fromLatin1(Name));
    g->setOptionsData({});
    TcxTreeListBand *band = g->Bands().Add();
    for (int i = 0; i < Count; ++i) {
        TcxTreeListColumn *c = g->CreateColumn(band);
        c->setName(QString::fromLatin1(Defs[i].Name));
        c->Caption()->setText(QString::fromUtf8(Defs[i].Caption));
        // All cells hold text, the pair counts included, which is why the print has to parse those
        // back into integers.
        c->DataBinding()->setValueType(QStringLiteral("String"));
        c->setVisible(Defs[i].Visible);
        c->setWidth(Defs[i].Width);
        Columns.push_back(c);
    }
    return g;
}

// Every node of a flat grid, in grid order.
std::vector<TcxTreeListNode *> schedErrNodes(TcxTreeList *Grid)
{
    std::vector<TcxTreeListNode *> out;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
        out.push_back(n);
    return out;
}

// Finds the first column with exactly this caption, or nullptr. The match is on the visible text,
// so changing a header in the definitions also affects the print.
TcxTreeListColumn *schedErrColumnByCaption(TcxTreeList *Grid, const QString &Caption)
{
    for (int i = 0; i < Grid->GetColumnCount(); ++i)
        if (Grid->Columns().GetColumn(i)->Caption()->Text() == Caption)
            return Grid->Columns().GetColumn(i);
    return nullptr;
}

// Turns a missing column and a null value alike into an empty string, so the print code needs no
// checks of its own.
QString schedErrCell(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    if (!Column)
        return QString();
    const QVariant v = Node->getValue(Column->GetItemIndex());
    return v.isNull() ? QString() : v.toString();
}

// Sql is decoded as UTF-8 because some of the statements contain Cyrillic literals.
QString schedErrFormat(const char *Sql, const QVariantList &Args)
{
    return xp::format(QString::fromUtf8(Sql), Args);
}

} // namespace

TxpqdmSchedulingErrorsForm::TxpqdmSchedulingErrorsForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The TDeferredCreate tag leaves the creation step to FinishCreate, so the controls already
    // exist when it runs.
    buildUi();
    FinishCreate();
}

TxpqdmSchedulingErrorsForm::~TxpqdmSchedulingErrorsForm()
{
    // Inside a destructor the call resolves to this class's own FormDestroy, even if a derived
    // class overrides it.
    FormDestroy();
}

QString TxpqdmSchedulingErrorsForm::PlanNoteText()
{
    // RunSchedulingChecks compares name_course with this text to tell a note from a real
    // difference. If the wording changed here but not in the data, a lone note row would count as
    // an error.
    return QStringLiteral("(!) Значение только для полного расписания");
}

void TxpqdmSchedulingErrorsForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmSchedulingErrorsForm"));
    setWindowTitle(QStringLiteral("Ошибки расписания"));
    setMinimumSize(700, 500);
    resize(900, 600);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);
    Splitter = new QSplitter(Qt::Vertical, ClientArea());
    Splitter->setObjectName(QStringLiteral("Splitter"));
    root->addWidget(Splitter, 1);

    auto *upper = new QWidget(Splitter);
    upper->setObjectName(QStringLiteral("UpperPanel"));
    auto *up = new QVBoxLayout(upper);
    up->setContentsMargins(0, 0, 0, 0);
    LabelClashes = new QLabel(QStringLiteral("Проверка на занятость преподавателей и аудиторий"), upper);
    LabelClashes->setObjectName(QStringLiteral("LabelClashes"));
    up->addWidget(LabelClashes);
    std::vector<TcxTreeListColumn *> clash;
    ErrType_01 = schedErrGrid(upper, "ErrType_01", SchedErrClashColumns, int(std::size(SchedErrClashColumns)), clash);
    up->addWidget(ErrType_01, 1);
    BottomBar = new QWidget(upper);
    BottomBar->setObjectName(QStringLiteral("BottomBar"));
    auto *bar = new QHBoxLayout(BottomBar);
    bar->setContentsMargins(0, 0, 0, 0);
    ButtonToCell = schedErrButton(BottomBar, bar, "ButtonToCell", QStringLiteral("В ячейку"));
    bar->addStretch(1);
    // Kept for the layout only: it does nothing.
    CheckBoxHideStreams = new QCheckBox(QStringLiteral("Скрыть потоки"), BottomBar);
    CheckBoxHideStreams->setObjectName(QStringLiteral("CheckBoxHideStreams"));
    CheckBoxHideStreams->setVisible(false);
    bar->addWidget(CheckBoxHideStreams);
    CheckBoxHideStrings = new QCheckBox(BottomBar);
    CheckBoxHideStrings->setObjectName(QStringLiteral("CheckBoxHideStrings"));
    bar->addWidget(CheckBoxHideStrings);
    ButtonHideStrings = schedErrButton(BottomBar, bar, "ButtonHideStrings", QStringLiteral("Скрыть строки"));
    up->addWidget(BottomBar);

    LowerPanel = new QWidget(Splitter);
    LowerPanel->setObjectName(QStringLiteral("LowerPanel"));
    auto *low = new QVBoxLayout(LowerPanel);
    low->setContentsMargins(0, 0, 0, 0);
    LabelPlan = new QLabel(QStringLiteral("Разница плановых часов и часов в расписании"), LowerPanel);
    LabelPlan->setObjectName(QStringLiteral("LabelPlan"));
    low->addWidget(LabelPlan);
    std::vector<TcxTreeListColumn *> plan;
    ErrType_02 = schedErrGrid(LowerPanel, "ErrType_02", SchedErrPlanColumns, int(std::size(SchedErrPlanColumns)), plan);
    low->addWidget(ErrType_02, 1);
    auto *lowBar = new QHBoxLayout;
    low->addLayout(lowBar);
    Print_AdvGlowButton = schedErrButton(LowerPanel, lowBar, "Print_AdvGlowButton", QStringLiteral("Печать"));
    lowBar->addStretch(1);
    CancelButton = schedErrButton(LowerPanel, lowBar, "CancelButton", QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    // The lower panel starts at 200 pixels, and the stretch factors 1 and 0 give extra height to
    // the clash grid when the window grows.
    LowerPanel->resize(LowerPanel->width(), 200);
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    Splitter->setSizes({400, 200});

    connect(ButtonToCell, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ButtonToCellClick"), [this] { ButtonToCellClick(); }); });
    connect(ButtonHideStrings, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ButtonHideStringsClick"), [this] { ButtonHideStringsClick(); }); });
    connect(CheckBoxHideStrings, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("CheckBoxHideStringsClick"), [this] { CheckBoxHideStringsClick(); }); });
    connect(Print_AdvGlowButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("Print_AdvGlowButtonClick"), [this] { Print_AdvGlowButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    // Headers in the grey style of the form's style repository, when start-up made one.
    if (auto *rep = qobject_cast<TcxStyleRepository *>(cxGrayHeaderStyleRep))
        for (TcxTreeList *g : {ErrType_01, ErrType_02}) {
            g->setStyleRepository(rep);
            g->Styles()->setHeader(QStringLiteral("GrayHeader"));
        }
    // The handlers are set before the loaded() calls below, and the columns were already created
    // by schedErrGrid, so the lookups by name can find them.
    ErrType_01->setOnLoaded([this](QObject *) { Guard(QStringLiteral("ErrType_01Loaded"), [this] { ErrType_01Loaded(); }); });
    ErrType_02->setOnLoaded([this](QObject *) { Guard(QStringLiteral("ErrType_02Loaded"), [this] { ErrType_02Loaded(); }); });
    ErrType_01->setOnCustomDrawDataCell(
        [this](TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *Info, bool &Done) {
            ErrType_01CustomDrawDataCell(Sender, Canvas, Info, Done);
        });
    ErrType_01->loaded();
    ErrType_02->loaded();
}

void TxpqdmSchedulingErrorsForm::FormCreate()
{
    TxpForm::FormCreate();
    // The drawing handler compares with a strict greater-than, so with this start value only ids
    // from 1000000000 upwards are coloured. A lower threshold marks more rows.
    NewLessonThreshold = 999999999;
    ChosenLessonId = 0;
    GoToCell = false;
}

void TxpqdmSchedulingErrorsForm::FormShow()
{
    TxpForm::FormShow();
    raise();
    activateWindow();
}

// Empties both grids. The tests cover a grid that was never built.
void TxpqdmSchedulingErrorsForm::FormDestroy()
{
    if (ErrType_01)
        ErrType_01->Clear();
    if (ErrType_02)
        ErrType_02->Clear();
}

// Resolves the members by name, so they stay right if the definitions are reordered. lessonIdOf
// needs Grid_01_Col_11; without it every row reads as lesson 0.
void TxpqdmSchedulingErrorsForm::ErrType_01Loaded()
{
    auto find = [this](const char *Name) { return ErrType_01->ColumnByName(QString::fromLatin1(Name)); };
    Grid_01_Col_02 = find("Grid_01_Col_02");
    Grid_01_Col_03 = find("Grid_01_Col_03");
    Grid_01_Col_04 = find("Grid_01_Col_04");
    Grid_01_Col_05 = find("Grid_01_Col_05");
    Grid_01_Col_06 = find("Grid_01_Col_06");
    Grid_01_Col_07 = find("Grid_01_Col_07");
    Grid_01_Col_08 = find("Grid_01_Col_08");
    Grid_01_Col_10 = find("Grid_01_Col_10");
    Grid_01_Col_11 = find("Grid_01_Col_11");
    Grid_01_Col_01 = find("Grid_01_Col_01");
    Grid_01_Col_09 = find("Grid_01_Col_09");
}

void TxpqdmSchedulingErrorsForm::ErrType_02Loaded()
{
    auto find = [this](const char *Name) { return ErrType_02->ColumnByName(QString::fromLatin1(Name)); };
    Grid_02_Col_04 = find("Grid_02_Col_04");
    Grid_02_Col_05 = find("Grid_02_Col_05");
    Grid_02_Col_06 = find("Grid_02_Col_06");
    Grid_02_Col_07 = find("Grid_02_Col_07");
    Grid_02_Col_02 = find("Grid_02_Col_02");
    Grid_02_Col_03 = find("Grid_02_Col_03");
    Grid_02_Col_01 = find("Grid_02_Col_01");
}

// Checks one variant in mode 0, with -1 standing for the group and term that do not apply. The
// plan comparison is not run in this mode, so the result depends on the clashes alone.
bool TxpqdmSchedulingErrorsForm::CheckWeek(int Variant)
{
    Mode = 0;
    VariantId = Variant;
    GroupId = -1;
    TermId = -1;
    return RunSchedulingChecks(0, Variant, -1, -1);
}

// Like CheckWeek, but mode 1 also runs the plan comparison for the variant, so a plan difference
// without any clash still returns true.
bool TxpqdmSchedulingErrorsForm::CheckTerm(int Variant)
{
    Mode = 1;
    VariantId = Variant;
    GroupId = -1;
    TermId = -1;
    return RunSchedulingChecks(1, Variant, -1, -1);
}

// Here the variant is the -1 and the group and term select the data. printTitle relies on the same
// split: in mode 2 it uses GroupId and TermId and does not touch VariantId.
bool TxpqdmSchedulingErrorsForm::CheckGroup(int Group, int Term)
{
    Mode = 2;
    VariantId = -1;
    GroupId = Group;
    TermId = Term;
    return RunSchedulingChecks(2, -1, Group, Term);
}

// Returns true when there is a clash or, outside week mode, a plan difference. The clash function
// and grid come first in every mode; the second function follows only for modes 1 and 2.
bool TxpqdmSchedulingErrorsForm::RunSchedulingChecks(int AMode, int Variant, int Group, int Term)
{
    // Freed on every path, so a failing function leaves no busy window behind.
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    progress->SetMax(4);
    progress->SetPosition(1);
    progress->show();
    progress->SetTitle(QStringLiteral("Выполнение запроса..."));
    // Lets the progress window paint before the queries block the event loop. Other waiting
    // events, user input among them, are handled here too.
    QApplication::processEvents();

    // Has to run before LoadClashGrid, which reads the table and not this statement's result. The
    // arguments are integers, so they can be joined into the text without quoting.
    xpDataModule()->ExecuteSQL(QStringLiteral("SELECT xp_fill_schedule_check_01(") + QString::number(AMode)
                               + QStringLiteral(", ") + QString::number(Variant) + QStringLiteral(", ")
                               + QString::number(Group) + QStringLiteral(", ") + QString::number(Term)
                               + QStringLiteral(")"));
    bool result = LoadClashGrid();
    // A week has no plan figures, so the lower grid gets just the note. That row does not touch
    // the result: a week without clashes still returns false.
    if (AMode == 0) {
        ErrType_02->Clear();
        addPlanNoteRow();
    } else {
        xpDataModule()->ExecuteSQL(QStringLiteral("SELECT xp_fill_schedule_check_02(") + QString::number(Variant)
                                   + QStringLiteral(", ") + QString::number(Group) + QStringLiteral(", ")
                                   + QString::number(Term) + QStringLiteral(")"));
        std::unique_ptr<TqdmQuery> q =
            xpDataModule()->CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_schedule_check_02"));
        int rows = 0;
        bool realRow = false;
        for (q->First(); !q->Eof(); q->Next()) {
            // Clearing waits for the first row, so an empty result leaves the grid's contents as
            // they were.
            if (rows == 0)
                ErrType_02->Clear();
            ++rows;
            TcxTreeListNode *n = ErrType_02->Add();
            for (size_t i = 0; i < std::size(SchedErrPlanColumns); ++i) {
                TField *f = q->FieldByName(QString::fromLatin1(SchedErrPlanColumns[i].Field));
                // A database null stays an empty variant and is not turned into text; on printing,
                // such a pair count becomes NULL again.
                n->setValue(ErrType_02->Columns().GetColumn(int(i))->GetItemIndex(),
                            f->IsNull() ? QVariant() : QVariant(f->AsString()));
            }
            // A row counts as real when its discipline is anything but the note text.
            if (q->FieldByName(u"name_course")->AsString() != PlanNoteText())
                realRow = true;
        }
        // A single row is an error only if it is not the note. One row holding the note leaves the
        // result as the clashes set it, one row naming a discipline makes it true, and two rows
        // make it true whatever they hold.
        if (rows >= 2 || (rows == 1 && realRow))
            result = true;
    }
    progress.reset();
    return result;
}

// Fills the clash grid from the table of the last check and says whether it had rows. It does not
// run the check again, so CheckBoxHideStringsClick can use it to bring back rows removed from the
// grid.
bool TxpqdmSchedulingErrorsForm::LoadClashGrid()
{
    std::unique_ptr<TqdmQuery> q =
        xpDataModule()->CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_schedule_check_01 ORDER BY sheid DESC"));
    q->First();
    // Leaves before BeginUpdate, which keeps the Begin and End calls paired; the grid is not
    // cleared in this case.
    if (q->Eof())
        return false;
    ErrType_01->BeginUpdate();
    ErrType_01->Clear();
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = ErrType_01->Add();
        for (size_t i = 0; i < std::size(SchedErrClashColumns); ++i) {
            // Without this the query would be asked for a field with an empty name, as
            // Grid_01_Col_09 has none.
            if (!*SchedErrClashColumns[i].Field)
                continue;
            TField *f = q->FieldByName(QString::fromLatin1(SchedErrClashColumns[i].Field));
            n->setValue(ErrType_01->Columns().GetColumn(int(i))->GetItemIndex(),
                        f->IsNull() ? QVariant() : QVariant(f->AsString()));
        }
    }
    ErrType_01->EndUpdate();
    return true;
}

// Puts the note into the discipline column, the counterpart of name_course, where the week print
// writes it as well. Grid_02_Col_05 must have been resolved by ErrType_02Loaded before.
void TxpqdmSchedulingErrorsForm::addPlanNoteRow()
{
    TcxTreeListNode *n = ErrType_02->Add();
    n->setValue(Grid_02_Col_05->GetItemIndex(), PlanNoteText());
}

// The id is kept as text in the hidden column and converted here. No node, no column or a value
// that is not a number all give 0.
int TxpqdmSchedulingErrorsForm::lessonIdOf(TcxTreeListNode *Node) const
{
    if (!Node || !Grid_01_Col_11)
        return 0;
    return VarToIntDef(Node->getValue(Grid_01_Col_11->GetItemIndex()), 0);
}

// Changes only the pen and draws nothing itself; the last argument is left as it came.
void TxpqdmSchedulingErrorsForm::ErrType_01CustomDrawDataCell(TcxCustomTreeList *, QPainter &Canvas,
                                                              TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    if (!ViewInfo || !ViewInfo->Node)
        return;
    // 255 is pure red, as a TColor keeps red in its lowest byte.
    if (lessonIdOf(ViewInfo->Node) > NewLessonThreshold)
        Canvas.setPen(xp::tcolorToQColor(255));
}

// Does nothing without a focused row, so the form stays open. Otherwise both members are set
// before close(), ready for whoever opened the form; a row without an id gives ChosenLessonId 0
// with GoToCell true.
void TxpqdmSchedulingErrorsForm::ButtonToCellClick()
{
    TcxTreeListNode *n = ErrType_01->GetFocusedNode();
    if (!n)
        return;
    ChosenLessonId = lessonIdOf(n);
    GoToCell = true;
    close();
}

// Removes the focused row only while the box is ticked. The row stays in tmp_schedule_check_01, so
// it can be restored, but it is missing from the print, which walks the grid's nodes.
void TxpqdmSchedulingErrorsForm::ButtonHideStringsClick()
{
    TcxTreeListNode *n = ErrType_01->GetFocusedNode();
    if (!n || !CheckBoxHideStrings->isChecked())
        return;
    n->Delete();
}

// Ticking only arms the button. Unticking reloads the table, which brings back all the hidden rows
// at once.
void TxpqdmSchedulingErrorsForm::CheckBoxHideStringsClick()
{
    if (!CheckBoxHideStrings->isChecked())
        LoadClashGrid();
}

void TxpqdmSchedulingErrorsForm::CancelButtonClick()
{
    close();
}

// Group mode gives the group with the term in brackets, and term mode the term with the time the
// schedule was generated. Week mode uses the variant's own name.
QString TxpqdmSchedulingErrorsForm::printTitle()
{
    QString title;
    if (Mode == 2) {
        xpDataModule()->GetStringFromSQL(
            title, schedErrFormat("SELECT 'Группа ' || g.name || ' (' || t.title || ')' FROM groupname g, terms t "
                              "WHERE g.gid = %d AND t.trmid = %d",
                              {GroupId, TermId}));
        return title;
    }
    if (Mode == 1) {
        xpDataModule()->GetStringFromSQL(
            title, schedErrFormat("SELECT t.title || ' (' || to_char(m.gen_timestamp, 'DD.MM.YYYY HH24:MI:SS') || ')' "
                              "FROM qdm_schedule_variants v "
                              "JOIN qdm_schedule_variants_master m "
                              "ON m.f_qdm_schedule_variants_master = v.f_qdm_schedule_variants_master "
                              "JOIN terms t ON t.trmid = m.f_terms WHERE v.sh_var_id = %d",
                              {VariantId}));
        // An empty term title falls through to the variant's name below.
        if (!title.isEmpty())
            return title;
    }
    xpDataModule()->GetStringFromSQL(
        title, schedErrFormat("SELECT sh_var_name FROM qdm_schedule_variants WHERE sh_var_id = %d", {VariantId}));
    return title;
}

// Copies what the user sees into two temporary tables and then opens the report. Both tables are
// created anew even when there are no rows for them, so they exist by the time the report is
// shown.
void TxpqdmSchedulingErrorsForm::Print_AdvGlowButtonClick()
{
    TxpDataModule &dm = *xpDataModule();
    // A temporary table lives as long as the database session, so without the DROP a second print
    // in the same session would fail on CREATE.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_schedule_check_01a;\r\n"
                                 "CREATE TEMP TABLE tmp_schedule_check_01a (sh_var_name VARCHAR, keyword VARCHAR, "
                                 "target VARCHAR, day_name VARCHAR, pair_name VARCHAR, groups VARCHAR, rooms VARCHAR, "
                                 "courses VARCHAR, vid_zanyat VARCHAR)"));
    const std::vector<TcxTreeListNode *> clashes = schedErrNodes(ErrType_01);
    // An INSERT with nothing after VALUES is a syntax error, so an empty grid skips the statement.
    if (!clashes.empty()) {
        std::vector<TcxTreeListColumn *> cols;
        // The captions are listed in the order of the INSERT's columns, which differs from the
        // order in the grid's definitions.
        for (const char *c : SchedErrPrintClashCaptions)
            cols.push_back(schedErrColumnByCaption(ErrType_01, QString::fromUtf8(c)));
        QStringList rows;
        for (TcxTreeListNode *n : clashes) {
            QStringList values;
            // The cells hold free text that may contain quotes, so each one is turned into an SQL
            // literal before it is joined into the statement.
            for (TcxTreeListColumn *c : cols)
                values << SqlStringLiteral(schedErrCell(n, c));
            rows << QStringLiteral("(") + values.join(QStringLiteral(", ")) + QStringLiteral(")");
        }
        dm.ExecuteSQL(QStringLiteral("INSERT INTO tmp_schedule_check_01a (sh_var_name, keyword, target, day_name, "
                                     "pair_name, groups, rooms, courses, vid_zanyat) VALUES ")
                      + rows.join(QStringLiteral(",\r\n")));
    }
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_schedule_check_02a;\r\n"
                                 "CREATE TEMP TABLE tmp_schedule_check_02a (pairs_delta INTEGER, pairs_must INTEGER, "
                                 "pairs_have INTEGER, name_group VARCHAR(500), name_course VARCHAR(500), "
                                 "name_topic VARCHAR(500), name_event VARCHAR(500))"));
    // Week mode writes the note directly and does not read the lower grid. The columns left out of
    // the INSERT, the three numbers among them, become NULL.
    if (Mode == 0) {
        dm.ExecuteSQL(QStringLiteral("INSERT INTO tmp_schedule_check_02a (name_course) VALUES (")
                      + SqlStringLiteral(PlanNoteText()) + QStringLiteral(")"));
    } else {
        const std::vector<TcxTreeListNode *> plan = schedErrNodes(ErrType_02);
        if (!plan.empty()) {
            std::vector<TcxTreeListColumn *> numbers, texts;
            for (const char *c : SchedErrPrintPlanNumbers)
                numbers.push_back(schedErrColumnByCaption(ErrType_02, QString::fromUtf8(c)));
            for (const char *c : SchedErrPrintPlanTexts)
                texts.push_back(schedErrColumnByCaption(ErrType_02, QString::fromUtf8(c)));
            QStringList rows;
            for (TcxTreeListNode *n : plan) {
                QStringList values;
                for (TcxTreeListColumn *c : numbers) {
                    // The target columns are INTEGER, so only text that parses as a whole number
                    // goes in. A cell with -2 gives -2, while an empty cell or 1.5 gives NULL and
                    // does not make the whole INSERT fail.
                    bool ok = false;
                    const int v = schedErrCell(n, c).trimmed().toInt(&ok);
                    values << (ok ? schedErrFormat("%d", {v}) : QStringLiteral("NULL"));
                }
                for (TcxTreeListColumn *c : texts)
                    values << SqlStringLiteral(schedErrCell(n, c));
                rows << QStringLiteral("(") + values.join(QStringLiteral(", ")) + QStringLiteral(")");
            }
            dm.ExecuteSQL(QStringLiteral("INSERT INTO tmp_schedule_check_02a (pairs_delta, pairs_must, pairs_have, "
                                         "name_group, name_course, name_topic, name_event) VALUES ")
                          + rows.join(QStringLiteral(",\r\n")));
        }
    }
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Полнота"), QString());
    params.SetParam(QStringLiteral("Вариант"), printTitle());
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Корректность варианта расписания"), params, &second, 0);
}
