/*
 * Shows one cathedra's lessons for a single date as a grid with teachers down the side and periods
 * across. A refresh sends one SQL statement built from the filters, then reads two temporary
 * tables: tmp_schedule_periods becomes column bands and tmp_schedule_info becomes rows. The
 * methods share a fixed band layout: 0 is the teacher, 1 is a hidden template, 2 and up are the
 * periods. Two hidden columns in a period band carry the values that decide its cell colours. The
 * loaded handlers look up the teacher column and the styles by name, so they must have run before
 * the grid is filled.
 */
#include "xpScheduleCathedraFormUnit.h"

#include "Colors.h"
#include "Format.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One column of the template band. Caption is UTF-8 text and is decoded with fromUtf8 when the
// column is built.
struct TDayTemplateColumn
{
    const char *Caption;
    int Width;
    bool Visible;
};

// The order is a contract: the first six entries line up with the fields array in FillGrid and the
// seventh takes the control mark. The two invisible entries exist only so that the style handler
// can read their values from the node.
const TDayTemplateColumn DayTemplateColumns[TxpScheduleCathedraForm::TemplateColumnCount] = {
    {"Дисциплина", 120, true},          {"Вид занятия", 70, true},   {"Аудитория", 70, true},
    {"Учебная группа", 80, true},       {"№ темы/№ занятия", 70, true}, {"StudyState", 40, false},
    {"IsControlled", 40, false},
};

// Column 5 of a period band: the lesson's study state; column 6: its mark in
// the lesson-control plan.
constexpr int DayStudyStateColumn = 5;
constexpr int DayControlledColumn = 6;

} // namespace

TxpScheduleCathedraForm::TxpScheduleCathedraForm(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{}), m_presets(Owner)
{
    // FormCreate dereferences the grid and the style repository, so the widgets have to exist
    // before creation is finished.
    buildUi();
    FinishCreate();
}

TxpScheduleCathedraForm::~TxpScheduleCathedraForm()
{
    // The destructor body runs before the base class deletes child widgets, so Grid is still alive
    // here.
    FormDestroy();
}

// Builds the widgets and hooks up the handlers. The object names set here for the grid column and
// the styles are the keys by which GridLoaded and cxStyleRepositoryLoaded find them again, so both
// sides must change together.
void TxpScheduleCathedraForm::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleCathedraForm"));
    setWindowTitle(QStringLiteral("Расписание кафедры (сегодня)"));
    UnitName = QStringLiteral("xpScheduleCathedraFormUnit");
    resize(1100, 640);
    auto *root = new QVBoxLayout(ClientArea());
    auto *filters = new QHBoxLayout;
    auto labelled = [&](const QString &Caption, QWidget *Control) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(Caption, ClientArea()));
        box->addWidget(Control);
        filters->addLayout(box);
    };
    cbCathedra = new TcxComboBox(ClientArea());
    cbCathedra->setObjectName(QStringLiteral("cbCathedra"));
    cbCathedra->setMinimumWidth(220);
    labelled(QStringLiteral("Кафедра"), cbCathedra);
    edDate = new TcxDateEdit(ClientArea());
    edDate->setObjectName(QStringLiteral("edDate"));
    edDate->setDate(xp::today());
    labelled(QStringLiteral("Дата"), edDate);
    cbCourseNameType = new TcxComboBox(ClientArea());
    cbCourseNameType->setObjectName(QStringLiteral("cbCourseNameType"));
    cbCourseNameType->addItems({QStringLiteral("Кор. название дисциплины рпд"), QStringLiteral("Индекс дисциплины рпд"),
                                QStringLiteral("Код дисциплины")});
    labelled(QStringLiteral("Отображение дисциплины"), cbCourseNameType);
    chkIndependentPrep = new TcxCheckBox(ClientArea());
    chkIndependentPrep->setObjectName(QStringLiteral("chkIndependentPrep"));
    chkIndependentPrep->setText(QStringLiteral("Вкл. периоды сампо"));
    chkIndependentPrep->setChecked(false);
    filters->addWidget(chkIndependentPrep, 0, Qt::AlignBottom);
    btnRefresh = CathedraViewRefreshButton(ClientArea(), filters);
    root->addLayout(filters);

    cxStyleRepository = CathedraViewStyles(this, "cxStyleRepository");
    auto style = [this](const char *Name, const QColor &Color) { CathedraViewStyle(cxStyleRepository, Name, Color); };
    style("stlChange", QColor(Qt::yellow));
    style("stlIsControlled", QColor(Qt::red));
    // Registered before FormCreate calls loaded() on the repository; the same goes for the grid's
    // handler further down.
    cxStyleRepository->setOnLoaded([this](QObject *) { cxStyleRepositoryLoaded(); });

    Grid = new TcxTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setStyleRepository(cxStyleRepository);
    Grid->OptionsView()->setBands(true);
    TcxTreeListBand *fioBand = Grid->Bands().Add();
    fioBand->Caption()->setText(QStringLiteral("ФИО преподавателя"));
    fioBand->Caption()->setAlignHorz(taCenter);
    fioBand->Caption()->setAlignVert(TcxAlignmentVert::vaCenter);
    fioBand->setFixedKind(TcxTreeListBandFixedKind::tlbfLeft);
    TcxTreeListColumn *fio = Grid->CreateColumn(fioBand);
    fio->setName(QStringLiteral("colFIO"));
    // Cells here hold a value made from a TTeacherInfo, not a plain string; its GetText supplies
    // the name.
    fio->DataBinding()->setValueType(QStringLiteral("Object"));
    fio->Caption()->setMultiline(true);
    fio->setWidth(200);
    // This must be the second band added, because AddBandColumns fetches the template by index 1.
    // It stays hidden and only serves as a pattern for the period bands.
    TcxTreeListBand *templ = Grid->Bands().Add();
    templ->setVisible(false);
    for (const TDayTemplateColumn &c : DayTemplateColumns) {
        TcxTreeListColumn *col = Grid->CreateColumn(templ);
        col->Caption()->setText(QString::fromUtf8(c.Caption));
        col->setWidth(c.Width);
        col->setVisible(c.Visible);
    }
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    Grid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            GridcxTreeListStylesGetContentStyle(Column, Node, Style);
        });
    root->addWidget(Grid, 1);

    QHBoxLayout *bottom = CathedraViewExportRow(ClientArea(), btnExportExcel);
    // The legend colours repeat those given to stlIsControlled and stlChange above; a change to
    // one needs the same change in the other.
    CathedraViewLegend(ClientArea(), QColor(Qt::red), QStringLiteral("- Занятие в плане контроля"), bottom)
        ->setObjectName(QStringLiteral("lblIsControlled"));
    CathedraViewLegend(ClientArea(), QColor(Qt::yellow), QStringLiteral(" - Замена"), bottom)
        ->setObjectName(QStringLiteral("lblChange"));
    root->addLayout(bottom);

    SaveDialog = CathedraViewSaveDialog(this);

    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnExportExcel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnExportExcelClick"), [this] { btnExportExcelClick(); }); });
}

void TxpScheduleCathedraForm::FormCreate()
{
    TxpForm::FormCreate();
    cxStyleRepository->loaded();
    Grid->loaded();
    TeacherInfos.clear();
    ApplyPresets();
}

void TxpScheduleCathedraForm::ApplyPresets()
{
    // Without a data module the cathedra preset is skipped, while the display mode below still
    // gets its default.
    if (xpDataModule())
        m_presets.PresetCathedra(cbCathedra);
    cbCourseNameType->setCurrentIndex(0);
}

void TxpScheduleCathedraForm::FormDestroy()
{
    // The grid is emptied before the TTeacherInfo objects go, since its teacher cells were built
    // from pointers to them. FillGrid keeps the same order.
    if (Grid)
        Grid->Clear();
    ClearTeacherInfos();
}

void TxpScheduleCathedraForm::GridLoaded()
{
    colFIO = Grid->ColumnByName(QStringLiteral("colFIO"));
}

void TxpScheduleCathedraForm::cxStyleRepositoryLoaded()
{
    stlChange = cxStyleRepository->Styles().FindByName(QStringLiteral("stlChange"));
    stlIsControlled = cxStyleRepository->Styles().FindByName(QStringLiteral("stlIsControlled"));
}

void TxpScheduleCathedraForm::btnRefreshClick()
{
    TCathedraViewLoading loading(this, HostIndicator, Owner(), 1, 0);
    FillGrid();
    loading.Step();
}

int TxpScheduleCathedraForm::GetCourseNameMode() const
{
    // A combo box with no selection reports index -1; this turns it into mode 0, the first entry.
    return std::max(0, cbCourseNameType->currentIndex());
}

// Placeholders are filled by position: date, cathedra key, display mode, independent-preparation
// flag. With no cathedra chosen the key sent is 0.
QString TxpScheduleCathedraForm::FillStatement() const
{
    return xp::format(QStringLiteral("select xp_fill_cathedra_teachers_schedule(%0:s, %1:d, %2:d, %3:s); "),
                      {SqlDateLiteral(edDate->Date()), qint64(GetSelectedKey(cbCathedra, 0)), GetCourseNameMode(),
                       BoolToSqlStr(chkIndependentPrep->isChecked())});
}

void TxpScheduleCathedraForm::ClearPeriodBands()
{
    // Deletes from the end so that the remaining indexes do not shift. With five bands it removes
    // 4, 3 and 2, leaving the teacher and template bands.
    for (int i = Grid->Bands().Count() - 1; i >= 2; --i)
        Grid->Bands().Delete(i);
}

void TxpScheduleCathedraForm::ClearTeacherInfos()
{
    TeacherInfos.clear();
}

// Finds the band whose tag FillGrid set to the period id. The search starts at 2 so that the tags
// of the two fixed bands cannot match. If several bands share an id the last one wins; an unknown
// id gives nullptr.
TcxTreeListBand *TxpScheduleCathedraForm::FindPeriodBand(int PeriodId) const
{
    TcxTreeListBand *found = nullptr;
    for (int i = 2; i < Grid->Bands().Count(); ++i)
        if (Grid->Bands().GetItem(i)->Tag() == PeriodId)
            found = Grid->Bands().GetItem(i);
    return found;
}

// Copies caption, width and visibility from the template in column order, so position 5 or 6 means
// the same in a period band as in the template, and the two service columns stay hidden.
void TxpScheduleCathedraForm::AddBandColumns(TcxTreeListBand *Band)
{
    TcxTreeListBand *templ = Grid->Bands().GetItem(1);
    for (int i = 0; i < templ->GetColumnCount(); ++i) {
        TcxTreeListColumn *t = templ->getColumn(i);
        TcxTreeListColumn *c = Grid->CreateColumn(Band);
        c->Caption()->setText(t->Caption()->Text());
        c->setWidth(t->Width());
        c->setVisible(t->Visible());
    }
}

void TxpScheduleCathedraForm::FillGrid()
{
    // Has to come before both selects below, which read the temporary tables.
    dataModule().ExecuteSQL(FillStatement(), true);
    Grid->Clear();
    ClearPeriodBands();
    ClearTeacherInfos();
    {
        const std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(QStringLiteral("select name, period_id from tmp_schedule_periods"));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListBand *band = Grid->Bands().Add();
            band->Position()->setBandIndex(-1);
            band->Caption()->setAlignHorz(taCenter);
            band->Caption()->setAlignVert(TcxAlignmentVert::vaCenter);
            band->Caption()->setText(q->FieldByName(QStringLiteral("name"))->AsString());
            // The tag is the link between a lesson and its band: FindPeriodBand compares it with
            // the lesson's period value.
            band->setTag(q->FieldByName(QStringLiteral("period_id"))->AsInteger());
            AddBandColumns(band);
        }
    }
    Grid->ApplyBands(36);
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("select * from tmp_schedule_info order by fio, starttime"));
    int lastPeriod = -1;
    int lastMid = -1;
    TTeacherInfo *info = nullptr;
    TcxTreeListNode *node = nullptr;
    for (q->First(); !q->Eof(); q->Next()) {
        const int mid = q->FieldByName(QStringLiteral("mid"))->AsInteger();
        const int period = q->FieldByName(QStringLiteral("period"))->AsInteger();
        // A new teacher record starts when mid changes. It is made before the band check below, so
        // a teacher whose lessons are all skipped still has a record but no row.
        if (!Grid->GetFirstNode() || !info || mid != info->Mid) {
            TeacherInfos.push_back(std::make_unique<TTeacherInfo>(mid, q->FieldByName(QStringLiteral("fio"))->AsString()));
            info = TeacherInfos.back().get();
        }
        // A lesson whose period has no band is skipped, and lastPeriod and lastMid keep the values
        // of the last lesson placed.
        TcxTreeListBand *band = FindPeriodBand(period);
        if (!band)
            continue;
        // Lessons of one teacher share a row while their periods differ; a repeated period opens
        // another row. For example, periods 1, 1, 2 give a first row with period 1 and a second
        // row with periods 1 and 2.
        if (!node || mid != lastMid || period == lastPeriod)
            node = Grid->Add();
        QVariant cell;
        VarFromCellData(cell, info);
        // The teacher value is written on every row, including the extra rows of the same teacher.
        node->setValue(colFIO->GetItemIndex(), cell);
        const char *const fields[6] = {"course_name", "typename", "rooms", "groupname", "course_tema_detail_num",
                                       "study_state"};
        for (int i = 0; i < 6; ++i)
            node->setValue(band->getColumn(i)->GetItemIndex(),
                           q->FieldByName(QString::fromLatin1(fields[i]))->AsString());
        // NULL is kept as a null value because the style handler tests for presence, not for the
        // number: a stored 0 also counts as marked.
        TField *controlled = q->FieldByName(QStringLiteral("f_stdyctrlgraph"));
        node->setValue(band->getColumn(DayControlledColumn)->GetItemIndex(),
                       controlled->IsNull() ? xp::varNull() : QVariant(controlled->AsInteger()));
        lastPeriod = period;
        lastMid = mid;
    }
    Grid->ApplyBestFit();
    Grid->UpdateView();
    Grid->repaint();
}

// Picks the colour from the hidden columns of the band the cell belongs to, so all visible cells
// of one lesson are coloured alike, while other periods in the same row are judged separately.
void TxpScheduleCathedraForm::GridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node,
                                                                 TcxStyle *&Style)
{
    if (!Column || !Node)
        return;
    // Leaves the teacher and template bands unstyled, and makes sure columns 5 and 6 exist before
    // they are read.
    TcxTreeListBand *band = Column->Band();
    if (!band || band->Index() < 2 || band->GetColumnCount() < TemplateColumnCount)
        return;
    if (!xp::varIsEmptyOrNull(Node->getValue(band->getColumn(DayControlledColumn)->GetItemIndex())) && stlIsControlled)
        Style = stlIsControlled;
    // Tested last so that a replacement overrides the control mark: a lesson that is both comes
    // out yellow, not red.
    if (Node->getValue(band->getColumn(DayStudyStateColumn)->GetItemIndex()).toString() == QStringLiteral("Замена")
        && stlChange)
        Style = stlChange;
}

void TxpScheduleCathedraForm::btnExportExcelClick()
{
    if (!Grid->GetFirstNode())
        return;
    // An empty name means no file was chosen, and nothing is written.
    const QString fileName = ChooseSpreadsheetFileName(SaveDialog, QString());
    if (fileName.isEmpty())
        return;
    auto exporter = std::make_unique<TcxTreeListExportHelper>(Grid);
    // The first argument is the bare file name with its extension, the second the full path.
    exporter->SaveToFile(QFileInfo(fileName).fileName(), fileName);
}
