/*
 * Compares the hours a curriculum plans for each discipline or practice with the hours laid out in
 * its working programmes and, for disciplines, thematic plans. LoadData clears the grid, fills
 * temporary check tables, runs one sorted listing and writes a grid row per record, merging and
 * colouring cells as the curriculum, discipline or programme changes; AddTotals then sums up from
 * the finished grid. The start rows of the open groups and a marker kept in the hours cell carry
 * state from row to row. Export writes out the grid as it stands, while the summary report queries
 * the database on its own with the current filters.
 */
#include "PlanHoursCheckFormUnit.h"

#include "Format.h"
#include "TImageList.h"
#include "TableEventsCatalogue.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "advhelperunit.h"
#include "cxCheckComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDataSet.h"
#include "ModuleContract.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <memory>

namespace {

// $00BBGGRR of D0FFD0, FFD0D0, FFFFD0 and white.
constexpr qint32 HoursCheckGreen = 0xD0FFD0;
// Pink stands for hours that are absent or a check that failed.
constexpr qint32 HoursCheckPink = 0xD0D0FF;
// Yellow stands for hours that are filled in but do not agree with the plan.
constexpr qint32 HoursCheckYellow = 0xD0FFFF;
constexpr qint32 HoursCheckWhite = 0xFFFFFF;
// Rows 0 and 1 hold the headings. The close methods also use this as a test for an open group: a
// start row of 0 is below it, so they do nothing.
constexpr int HoursCheckFirstRow = 2;

// The checked curricula: the list holds 0 (all) or the curriculum key.
QString hoursCheckPlanFilter(const QString &Alias, const QString &Plans)
{
    // For the alias cd and the list "5,8" this gives (0 = ANY(ARRAY[5,8]) OR cd.idcurriculum =
    // ANY(ARRAY[5,8])). The list must not be empty, because PostgreSQL cannot tell the type of a
    // bare ARRAY[]; "0" is the way to ask for all.
    return QStringLiteral("(0 = ANY(ARRAY[%2]) OR %1.idcurriculum = ANY(ARRAY[%2]))").arg(Alias, Plans);
}

// Curriculum rows a working programme covers.
const char *const HoursCheckCovers = "(cd.id_curr_detail = ANY(cc.id_curr_details) OR cd.id_curr_detail = cc.id_curr_detail)";
// The block of a demand's discipline (db): by the demand row's cycle, else
// its group's, else the cycle of the course's own group.
const char *const HoursCheckBlockJoins =
    "LEFT JOIN discipline_groups dg ON dg.dis_group_id = qdd.dis_group_id "
    "LEFT JOIN discipline_groups cg ON cg.dis_group_id = c.dis_group_id "
    "LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = coalesce(nullif(qdd.dis_cycle_id, 0), dg.dis_cycle_id, cg.dis_cycle_id) "
    "LEFT JOIN discipline_blocks db ON db.id = dc.block ";

// Draws a green tick or a red cross on a transparent ground, so the cell's own colour shows around
// the lines.
QPixmap hoursCheckPicture(bool Passed)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Passed ? QColor(0, 140, 0) : QColor(200, 0, 0), 2.5));
    if (Passed) {
        painter.drawLine(3, 8, 7, 12);
        painter.drawLine(7, 12, 13, 4);
    } else {
        painter.drawLine(4, 4, 12, 12);
        painter.drawLine(12, 4, 4, 12);
    }
    return p;
}

// An empty cell leaves Ok false, which lets the totals pass over it instead of adding a zero by
// accident.
int hoursCheckInt(const QString &Text, bool *Ok)
{
    return Text.trimmed().toInt(Ok);
}

} // namespace

void TPlanHoursGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    // The painter is kept only while the base class draws the cell, because PlanGridDrawCell runs
    // inside that call and gets it through CurrentPainter. Outside the call it is null, hence the
    // check there.
    m_painter = &painter;
    TAdvStringGrid::DrawCell(painter, col, row, rect, state);
    m_painter = nullptr;
}

TPlanHoursCheckForm::TPlanHoursCheckForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The widgets must exist before FormCreate fills and reads them, so creation is deferred in
    // the base constructor and finished only after buildUi.
    buildUi();
    FinishCreate();
}

TPlanHoursCheckForm::~TPlanHoursCheckForm() = default;

void TPlanHoursCheckForm::buildUi()
{
    setObjectName(QStringLiteral("PlanHoursCheckForm"));
    setWindowTitle(QStringLiteral("Контроль создания РПД и ТП"));
    resize(1200, 700);
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout();
    cbCathedra = new QComboBox(ClientArea());
    cbCathedra->setObjectName(QStringLiteral("cbCathedra"));
    cbPlan = new TcxCheckComboBox(ClientArea());
    cbPlan->setObjectName(QStringLiteral("cbPlan"));
    cbPlan->setMinimumWidth(250);
    rgDisciplinePractice = new QButtonGroup(this);
    rgDisciplinePractice->setObjectName(QStringLiteral("rgDisciplinePractice"));
    auto *disc = new QRadioButton(QStringLiteral("дисциплины"), ClientArea());
    auto *prac = new QRadioButton(QStringLiteral("практики"), ClientArea());
    // Practices() relies on these ids: 0 for disciplines, 1 for practices.
    rgDisciplinePractice->addButton(disc, 0);
    rgDisciplinePractice->addButton(prac, 1);
    disc->setChecked(true);
    cbLevel = new QComboBox(ClientArea());
    cbLevel->setObjectName(QStringLiteral("cbLevel"));
    // The position in this list goes into the listing as the education level key, with 0 meaning
    // no filter. Reordering the items or inserting one would silently filter by another level.
    cbLevel->addItems({QStringLiteral("Все"), QStringLiteral("ВО"), QStringLiteral("СПО"), QStringLiteral("ДПО")});
    cbLevel->setCurrentIndex(0);
    Refreshbutton = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    Refreshbutton->setObjectName(QStringLiteral("Refreshbutton"));
    Export = new QPushButton(QStringLiteral("Выгрузить"), ClientArea());
    Export->setObjectName(QStringLiteral("Export"));
    CntButton = new QPushButton(QStringLiteral("Сведения по РПД/ТП"), ClientArea());
    CntButton->setObjectName(QStringLiteral("CntButton"));
    for (QWidget *w : std::initializer_list<QWidget *>{cbCathedra, cbPlan, disc, prac, cbLevel, Refreshbutton, Export, CntButton})
        top->addWidget(w);
    top->addStretch(1);
    root->addLayout(top);
    PlanGrid = new TPlanHoursGrid(ClientArea());
    PlanGrid->setObjectName(QStringLiteral("PlanGrid"));
    root->addWidget(PlanGrid, 1);
    ImageList1 = new TImageList(this);
    // The order matters: PlanGridDrawCell asks for index 0 as the cross and index 1 as the tick.
    ImageList1->Add(hoursCheckPicture(false));
    ImageList1->Add(hoursCheckPicture(true));
    // An auto-default button in a dialog is pressed by Enter typed in another field, which here
    // would start a long reload or an export.
    for (QPushButton *b : {Refreshbutton, Export, CntButton})
        b->setAutoDefault(false);

    connect(Refreshbutton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshbuttonClick"), [this] { RefreshbuttonClick(); }); });
    connect(Export, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("ExportClick"), [this] { ExportClick(); }); });
    connect(CntButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CntButtonClick"), [this] { CntButtonClick(); }); });
    // idClicked comes from a click, not from setChecked, so choosing the initial button in code
    // does not rebuild the grid. A click on the button already chosen does clear it.
    connect(rgDisciplinePractice, &QButtonGroup::idClicked, this,
            [this] { Guard(QStringLiteral("rgDisciplinePracticeClick"), [this] { rgDisciplinePracticeClick(); }); });
    cbPlan->setOnChange([this](QObject *) { cbPlanChange(); });
    cbPlan->setOnCloseUp([this](QObject *) { cbPlanChange(); });
}

void TPlanHoursCheckForm::FormCreate()
{
    TxpForm::FormCreate();
    // The handler is set before the first InitGrid. It stays passive until LoadData sets m_loaded,
    // so the empty grid is drawn in the ordinary way.
    PlanGrid->OnCustomDrawCell = [this](TAdvStringGrid *, int Col, int Row, const QRect &Rect, TGridDrawState) {
        return PlanGridDrawCell(Col, Row, Rect);
    };
    // Without a data module the lists stay empty, but the headings below are still built.
    if (xpDataModule()) {
        xpDataModule()->SetComboItemsFromSQL(
            cbCathedra, QStringLiteral("select idcathedra,cathedra from cathedras where state='Действующая' order by cathedra"),
            true, false);
        cbCathedra->setCurrentIndex(0);
        // Offers curricula of status 1, the same status the listing demands, so a checked plan is
        // not dropped by the query later.
        xpDataModule()->SetCheckComboItemsFromSQL(
            static_cast<QComboBox *>(cbPlan), QStringLiteral("select idcurriculum,cname from curriculum where status=1 order by cname"),
            false, false);
    }
    InitGrid();
    cbPlanChange();
}

void TPlanHoursCheckForm::cbPlanChange()
{
    // Nothing checked means all curricula, and the box says so instead of looking blank.
    if (CheckComboCheckedKeysText(cbPlan).isEmpty())
        cbPlan->SetEmptyText(QStringLiteral("Все"));
}

bool TPlanHoursCheckForm::Practices() const
{
    return rgDisciplinePractice->checkedId() == 1;
}

void TPlanHoursCheckForm::rgDisciplinePracticeClick()
{
    // The two kinds have different columns, so the old rows cannot stay. The new data appears only
    // after a refresh.
    InitGrid();
}

int TPlanHoursCheckForm::cathedraKey() const
{
    // 0 is the "all departments" value in the queries; no selection and an item without a numeric
    // key both end up there.
    return cbCathedra->currentIndex() >= 0 ? cbCathedra->currentData().toInt() : 0;
}

QString TPlanHoursCheckForm::planList() const
{
    const QString keys = CheckComboCheckedKeysText(cbPlan);
    // This text is pasted into ARRAY[...], so it goes through SafeKeyList, and an empty choice
    // becomes "0", which the filter reads as all.
    return keys.isEmpty() ? QStringLiteral("0") : xp::SafeKeyList(keys);
}

void TPlanHoursCheckForm::RefreshbuttonClick()
{
    // The keys go over as checked: LoadData puts in "0" for an empty list and filters the rest
    // itself.
    LoadData(cathedraKey(), CheckComboCheckedKeysText(cbPlan));
}

void TPlanHoursCheckForm::paint(int Col, int Row, qint32 Color)
{
    PlanGrid->GetCellProperties(Col, Row)->SetColor(Color);
}

void TPlanHoursCheckForm::align(int Col, int Row, TAlignment Alignment)
{
    PlanGrid->GetCellProperties(Col, Row)->SetAlignment(Alignment);
}

qint32 TPlanHoursCheckForm::CellColor(int Col, int Row)
{
    const TCellProperties *p = PlanGrid->ExistingProperties(Col, Row);
    // A cell that has no properties yet counts as white, the colour InitGrid gives to the cells it
    // prepares.
    return p ? p->Color : HoursCheckWhite;
}

void TPlanHoursCheckForm::InitGrid()
{
    // Cleared first, so that a repaint during the rebuild does not take leftover cells for
    // verdicts.
    m_loaded = false;
    // The fixed rows go to 0 before the row count does, and come back only once three rows exist,
    // so there are never more fixed rows than rows. Properties are cleared too, or merges and
    // colours of the last result would show through the new layout.
    PlanGrid->setFixedRows(0);
    PlanGrid->setRowCount(0);
    PlanGrid->setColCount(0);
    PlanGrid->ClearCellProperties();
    PlanGrid->Clean();
    PlanGrid->setFixedCols(0);
    PlanGrid->setRowCount(3);
    PlanGrid->setFixedRows(2);
    const bool practices = Practices();
    // Both layouts share columns 0 to 4: plan, discipline, planned hours, programme, programme
    // hours. Disciplines add the split verdict in 5 and the thematic plan with its hours in 6 and
    // 7, which moves the department from column 5 to 8.
    PlanGrid->setColCount(practices ? 6 : 9);
    m_programCol = 3;
    m_temaCol = practices ? -1 : 6;
    m_cathedraCol = practices ? 5 : 8;
    for (int c = 0; c < PlanGrid->ColCount(); ++c)
        for (int r = 0; r < 3; ++r)
            PlanGrid->GetCellProperties(c, r)->Color = HoursCheckWhite;
    // A Width of 0 leaves the column as it is; the second heading row uses that where the first
    // row has already set the width.
    const auto header = [this](int Col, int Row, const QString &Text, int Width) {
        PlanGrid->setCells(Col, Row, Text);
        align(Col, Row, taCenter);
        if (Width > 0)
            PlanGrid->setColWidths(Col, Width);
    };
    header(0, 0, QStringLiteral("Уч. план"), 100);
    PlanGrid->MergeCells(0, 0, 1, 2);
    header(1, 0, QStringLiteral("Дисциплина РПД"), 300);
    PlanGrid->MergeCells(1, 0, 2, 1);
    header(1, 1, QStringLiteral("название"), 0);
    header(2, 1, QStringLiteral("всего, ч"), 70);
    header(3, 0, QStringLiteral("Рабочая программа"), 150);
    // The heading spans name and hours for practices, and the verdict column as well for
    // disciplines.
    PlanGrid->MergeCells(3, 0, practices ? 2 : 3, 1);
    header(3, 1, QStringLiteral("название"), 0);
    header(4, 1, QStringLiteral("расп. общее, ч"), 60);
    if (!practices) {
        header(5, 1, QStringLiteral("по видам и семестрам"), 150);
        header(6, 0, QStringLiteral("Тематический план"), 150);
        PlanGrid->MergeCells(6, 0, 2, 1);
        header(6, 1, QStringLiteral("название"), 0);
        header(7, 1, QStringLiteral("расп., ч"), 50);
    }
    header(m_cathedraCol, 0, QStringLiteral("Кафедра"), 100);
    PlanGrid->MergeCells(m_cathedraCol, 0, 1, 2);
}

// Works out in advance, per pair of programme and curriculum, whether hours are split as planned
// by term, by lesson type and for the exam session. The results stay in temporary tables that the
// discipline listing joins, so this must run before it and on the same connection.
void TPlanHoursCheckForm::BuildDistributionTables(const QString &Plans)
{
    const QString filter = hoursCheckPlanFilter(QStringLiteral("cd"), Plans);
    const QString covers = QString::fromLatin1(HoursCheckCovers);
    // In a term the planned time must equal the programme's hours plus the 'o' hours, or plus
    // interm_test when the 'o' hours are 0. With 72 planned, 68 + 4 passes whichever of the two
    // supplies the 4; when both do, interm_test is ignored. bool_and makes one bad term, type or
    // row fail the whole pair. A programme without matching term or type rows gets no row here at
    // all, and the listing turns that gap into false.
    const QStringList sql{
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_term_dist; CREATE TEMPORARY TABLE tmp_term_dist AS "
            "SELECT cc.id_curriculum_course, cd.idcurriculum, bool_and(coalesce(s.trim_time, 0) = coalesce(ph.hours, 0) "
            "+ coalesce(ex.hours, 0) + CASE WHEN coalesce(ex.hours, 0) = 0 THEN coalesce(it.hours, 0) ELSE 0 END) AS term_dist_ok "
            "FROM curriculum_course cc JOIN curriculum_detail cd ON %1 "
            "JOIN curriculum cu ON cu.idcurriculum = cd.idcurriculum "
            "JOIN qualif_demands qd ON qd.q_demand_id = cu.q_demand_id JOIN militaryprofession mp ON mp.mpid = qd.mpid "
            "JOIN study_by_terms s ON s.id_curr_detail = cd.id_curr_detail AND s.tt_type = 't' AND s.cathedra IS NULL "
            "LEFT JOIN LATERAL (SELECT sum(h.hours) AS hours FROM curriculum_course_details d "
            "JOIN curriculum_course_detail_hours h ON h.id_curriculum_course_details = d.id_curriculum_course_details "
            "WHERE d.id_curriculum_course = cc.id_curriculum_course AND d.tlid = s.tlid) ph ON true "
            "LEFT JOIN LATERAL (SELECT sum(o.trim_time) AS hours FROM study_by_terms o "
            "WHERE o.id_curr_detail = cc.id_curr_detail AND o.tt_type = 'o' AND o.tlid = s.tlid) ex ON true "
            "LEFT JOIN LATERAL (SELECT sum(d.interm_test) AS hours FROM curriculum_course_details d "
            "WHERE d.id_curriculum_course = cc.id_curriculum_course AND d.tlid = s.tlid) it ON true "
            "WHERE %2 GROUP BY cc.id_curriculum_course, cd.idcurriculum;")
            .arg(covers, filter),
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_type_dist; CREATE TEMPORARY TABLE tmp_type_dist AS "
            "SELECT cc.id_curriculum_course, cd.idcurriculum, bool_and(coalesce(a.units, 0) = coalesce((SELECT sum(h.hours) "
            "FROM curriculum_course_details d JOIN curriculum_course_detail_hours h "
            "ON h.id_curriculum_course_details = d.id_curriculum_course_details "
            "WHERE d.id_curriculum_course = cc.id_curriculum_course AND h.typeid = a.lesson_class), 0)) AS type_dist_ok "
            "FROM curriculum_course cc JOIN curriculum_detail cd ON %1 "
            "JOIN curr_detail_assign a ON a.idcurriculum = cd.idcurriculum AND a.cid = cd.cid AND a.cathedra IS NULL "
            "WHERE %2 GROUP BY cc.id_curriculum_course, cd.idcurriculum;")
            .arg(covers, filter),
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_exam_dist; CREATE TEMPORARY TABLE tmp_exam_dist AS "
            "SELECT cc.id_curriculum_course, cd.idcurriculum, bool_and(coalesce(cd.test, 0) = coalesce((SELECT sum(d.test) "
            "FROM curriculum_course_details d WHERE d.id_curriculum_course = cc.id_curriculum_course), 0)) AS exam_dist_ok "
            "FROM curriculum_course cc JOIN curriculum_detail cd ON %1 "
            "WHERE %2 GROUP BY cc.id_curriculum_course, cd.idcurriculum;")
            .arg(covers, filter)};
    // All three go as one script. Each begins by dropping its table, since a temporary table
    // outlives the refresh that made it and CREATE would fail the second time.
    xpDataModule()->ExecuteSQL(sql.join(QStringLiteral("\r\n")));
}

namespace {

// Builds the listing text for LoadData to fill in. The ORDER BY is part of the contract: LoadData
// detects groups by comparing neighbouring rows, so plan, discipline and programme must each come
// out in one run, and the keys behind the titles keep namesakes apart.
QString hoursCheckListing(bool Practices)
{
    // %0:d cathedra, %1:s plans, %2:d level.
    const QString common = QStringLiteral(
        "FROM curriculum cu JOIN qualif_demands qd ON qd.q_demand_id = cu.q_demand_id "
        "LEFT JOIN militaryprofession mp ON mp.mpid = qd.mpid LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
        "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
        "LEFT JOIN education_levels el ON el.ideducationlevel = ps.education_level "
        "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = cu.q_demand_id "
        "JOIN courses c ON c.cid = qdd.cid AND NOT coalesce(c.isservice, false) ")
        + QString::fromLatin1(HoursCheckBlockJoins)
        + QStringLiteral("LEFT JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum AND cd.cid = c.cid ");
    // With a department chosen only its own short name is listed; with 0 all main departments of
    // the discipline are joined by commas.
    const QString cathedras = QStringLiteral(
        "(SELECT string_agg(ca.\"ShortName\", ', ' ORDER BY ca.\"ShortName\") FROM course2cathedra x "
        "JOIN cathedras ca ON ca.idcathedra = x.cathedraid WHERE x.cid = c.cid AND x.is_main <> 0 "
        "AND (%0:d = 0 OR x.cathedraid = %0:d)) AS cathedras");
    // A chosen level also drops rows whose level is unknown, because a comparison with null is not
    // true.
    const QString where = QStringLiteral(
        "WHERE cu.status = 1 AND (0 = ANY(ARRAY[%1:s]) OR cu.idcurriculum = ANY(ARRAY[%1:s])) "
        "AND (%0:d = 0 OR EXISTS (SELECT 1 FROM course2cathedra x WHERE x.cid = c.cid AND x.is_main <> 0 AND x.cathedraid = %0:d)) "
        "AND (%2:d = 0 OR el.ideducationlevel = %2:d) ");
    // Practices are the disciplines of block type 1. Their programmes are joined whatever the
    // status, and LoadData counts hours only for status 2. Without qdd.hours the plan comes from
    // labour intensity: 3 units at the default 36 give 108 hours.
    if (Practices)
        return QStringLiteral("SELECT cu.idcurriculum, cu.cname AS planname, c.cid, c.title AS coursename, "
                              "coalesce(cp.id_curriculum_practice, 0) AS id_curriculum_practice, cp.title AS programname, cp.status AS practice_status, "
                              "cd.interm_test, coalesce(qdd.hours, qdd.labour_intensity * coalesce(cu.intensity_unit_hrs, 36)) AS plan_hours, ")
            + cathedras + QStringLiteral(", 1 AS in_rup ") + common
            + QStringLiteral("LEFT JOIN curriculum_practice cp ON cp.id_curr_detail = cd.id_curr_detail ") + where
            + QStringLiteral("AND db.block_type = 1 ORDER BY cu.cname, cu.idcurriculum, c.title, c.cid, cp.title, cp.id_curriculum_practice");
    // Plan hours depend on the standard's generation, compared as text: below '3++' the test hours
    // are taken off, so 60 with a test of 6 gives 54; otherwise interm_test is added, so 60 and 4
    // give 64. A null with_lecturer makes the whole CASE null and falls back to the demand's
    // hours, then to its labour intensity. Only programmes of status 2 are joined, and a programme
    // with several thematic plans yields a row for each. Disciplines of other block types appear
    // only if they have such a programme.
    return QStringLiteral(
               "SELECT cu.idcurriculum, cu.cname AS planname, c.cid, c.title AS coursename, cd.id_curr_detail, "
               "coalesce(cc.id_curriculum_course, 0) AS id_curriculum_course, cc.title AS programname, "
               "coalesce(tp.id, 0) AS tema_id, tp.name AS temaname, cd.interm_test, "
               "coalesce(CASE WHEN ed.\"Gen_GOS\" < '3++' THEN cd.with_lecturer - coalesce(cd.test, 0) "
               "ELSE cd.with_lecturer + coalesce(cd.interm_test, 0) END, qdd.hours, "
               "qdd.labour_intensity * coalesce(cu.intensity_unit_hrs, 36)) AS plan_hours, ")
        + cathedras
        + QStringLiteral(", coalesce(td.term_dist_ok, false) AS term_dist_ok, coalesce(ty.type_dist_ok, false) AS type_dist_ok, "
                         "coalesce(ex.exam_dist_ok, false) AS exam_dist_ok, 1 AS in_rup, db.block_type ")
        + common
        + QStringLiteral("LEFT JOIN curriculum_course cc ON cc.status = 2 AND ") + QString::fromLatin1(HoursCheckCovers)
        + QStringLiteral(" LEFT JOIN course_tema_plan tp ON tp.id_curriculum_course = cc.id_curriculum_course AND tp.cid = c.cid "
                         "AND tp.status = 0 "
                         "LEFT JOIN tmp_term_dist td ON td.idcurriculum = cu.idcurriculum AND td.id_curriculum_course = cc.id_curriculum_course "
                         "LEFT JOIN tmp_type_dist ty ON ty.idcurriculum = cu.idcurriculum AND ty.id_curriculum_course = cc.id_curriculum_course "
                         "LEFT JOIN tmp_exam_dist ex ON ex.idcurriculum = cu.idcurriculum AND ex.id_curriculum_course = cc.id_curriculum_course ")
        + where
        + QStringLiteral("AND (coalesce(db.block_type, 0) = 0 OR cc.id_curriculum_course IS NOT NULL) "
                         "ORDER BY cu.cname, cu.idcurriculum, c.title, c.cid, cc.title, cc.id_curriculum_course, tp.name, tp.id");
}

} // namespace

void TPlanHoursCheckForm::closeCurriculum(int Row)
{
    // Row is the last row of the group, inclusive: a plan that starts at 2 and ends at 6 is merged
    // over 6 - 2 + 1 = 5 rows.
    if (Row >= m_planStart && m_planStart >= HoursCheckFirstRow)
        PlanGrid->MergeCells(0, m_planStart, 1, Row - m_planStart + 1);
}

void TPlanHoursCheckForm::closeDiscipline(int Row)
{
    if (m_discStart < HoursCheckFirstRow || Row < m_discStart)
        return;
    // One programme with wrong hours or a wrong split is enough to withhold the green. This comes
    // after the rows have coloured column 2, so its green replaces theirs.
    if (m_allProgramsMatch && m_programCount > 0) {
        paint(1, m_discStart, HoursCheckGreen);
        paint(2, m_discStart, HoursCheckGreen);
    }
    PlanGrid->MergeCells(1, m_discStart, 1, Row - m_discStart + 1);
    PlanGrid->MergeCells(2, m_discStart, 1, Row - m_discStart + 1);
}

void TPlanHoursCheckForm::closeProgram(int Row)
{
    if (m_progStart < HoursCheckFirstRow || Row < m_progStart)
        return;
    // Name and hours are merged, and for disciplines the verdict too. The thematic plan columns
    // stay separate, since they are what differs between the rows of one programme.
    const int last = Practices() ? 4 : 5;
    for (int c = m_programCol; c <= last; ++c)
        PlanGrid->MergeCells(c, m_progStart, 1, Row - m_progStart + 1);
}

void TPlanHoursCheckForm::LoadData(int Cathedra, const QString &Plans)
{
    // Plans may come in empty, so the "0" for all curricula is put in here and not expected from
    // the caller.
    const QString plans = Plans.trimmed().isEmpty() ? QStringLiteral("0") : xp::SafeKeyList(Plans);
    InitGrid();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    progress->SetMax(60);
    progress->show();
    // Removes the indicator on the early return and when a query throws.
    const auto freeProgress = qScopeGuard([&progress] { progress.reset(); });
    const bool practices = Practices();
    // Only the discipline listing joins the check tables, so practices do without them.
    if (!practices)
        BuildDistributionTables(plans);
    // Argument order follows the placeholders: department, plan list, level.
    const QString sql = xp::format(hoursCheckListing(practices), {Cathedra, plans, cbLevel->currentIndex()});
    QString countText;
    // The listing is counted first, so that the grid gets its full height and the indicator its
    // real length before the rows are read.
    xpDataModule()->GetStringFromSQL(countText, QStringLiteral("select count(*) from (%1) t").arg(sql));
    const int count = countText.toInt();
    progress->StepBy(5);
    // m_loaded stays false on this path, so the message row is drawn as plain text.
    if (count == 0) {
        PlanGrid->setRowCount(3);
        for (int c = 1; c < PlanGrid->ColCount(); ++c)
            PlanGrid->setCells(c, 2, QString());
        PlanGrid->setCells(1, 2, QStringLiteral("Данные отсутствуют"));
        return;
    }
    // The steps add up to this maximum: 5 already taken, 50 here, 1 for each row and 5 at the end
    // make count + 60.
    progress->SetMax(count + 60);
    progress->StepBy(50);
    PlanGrid->setRowCount(count + 2);
    const auto q = xpDataModule()->CreateDataSetFromSQL(sql);
    const QString programKey = practices ? QStringLiteral("id_curriculum_practice") : QStringLiteral("id_curriculum_course");
    // -1 stands for "none yet". It has to differ from 0, because 0 is a real value for the
    // programme: the discipline has none.
    int prevPlan = -1, prevCid = -1, prevProgram = -1;
    int planHours = 0, programHours = 0, temaHours = 0;
    // Zero start rows mark all groups as closed, so the first pass through the close methods
    // merges nothing.
    m_planStart = m_discStart = m_progStart = 0;
    // Raised at the top of the loop, so the first record lands in row 2, right under the headings.
    int row = 1;
    const auto field = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name)); };
    for (q->First(); !q->Eof(); q->Next()) {
        ++row;
        m_loaded = true;
        progress->StepBy(1);
        for (int c = 0; c < PlanGrid->ColCount(); ++c)
            paint(c, row, HoursCheckWhite);
        const int plan = field("idcurriculum")->AsInteger();
        if (plan != prevPlan) {
            // Inner groups are closed before outer ones, up to the previous row, while their start
            // rows still point at the old plan.
            closeProgram(row - 1);
            closeDiscipline(row - 1);
            closeCurriculum(row - 1);
            m_planStart = row;
            align(0, row, taLeftJustify);
            PlanGrid->setCells(0, row, field("planname")->AsString());
            progress->SetDetail(field("planname")->AsString());
            prevPlan = plan;
            // The same discipline may open the next plan as well. Forgetting the last keys makes
            // it start a new block instead of running on across the border.
            prevCid = -1;
            prevProgram = -1;
        }
        const int cid = field("cid")->AsInteger();
        const int program = field(practices ? "id_curriculum_practice" : "id_curriculum_course")->AsInteger();
        if (cid != prevCid) {
            // After a change of plan the old discipline is already closed and its start lies above
            // m_planStart, so this skips it. Within a plan the previous discipline is closed here.
            if (m_discStart >= m_planStart) {
                closeProgram(row - 1);
                closeDiscipline(row - 1);
            }
            m_discStart = row;
            m_allProgramsMatch = true;
            m_programCount = 0;
            // A valid object in this cell means that no mismatch has been met in the discipline so
            // far. It is emptied at the first one and never set again before the next discipline.
            PlanGrid->SetCellObject(2, row, 1);
            align(1, row, taLeftJustify);
            align(2, row, taCenter);
            PlanGrid->setCells(1, row, field("coursename")->AsString());
            paint(1, row, field("in_rup")->AsInteger() != 0 ? HoursCheckWhite : HoursCheckPink);
            PlanGrid->setCells(2, row, field("plan_hours")->IsNull() ? QString() : field("plan_hours")->AsString());
            // Hours are compared as whole numbers: 72.5 counts as 72 here, while the cell shows
            // the value as the query gave it.
            planHours = field("plan_hours")->IsNull() ? 0 : int(field("plan_hours")->AsFloat());
            paint(2, row, program != 0 ? HoursCheckWhite : HoursCheckPink);
            prevCid = cid;
            // Makes the check below see a new programme, even if the key equals the previous
            // discipline's, and keeps it from closing a programme that is closed already.
            prevProgram = -1;
        }
        if (practices)
            programHours = 0;
        // Runs once per programme, on its first row. For disciplines programHours then stays valid
        // for the further rows, which differ only in the thematic plan.
        if (program != prevProgram) {
            ++m_programCount;
            if (prevProgram != -1)
                closeProgram(row - 1);
            m_progStart = row;
            align(3, row, taLeftJustify);
            align(4, row, taCenter);
            PlanGrid->setCells(3, row, field("programname")->AsString());
            if (practices) {
                programHours = 0;
                // A practice programme that is missing or has another status counts as 0 hours,
                // though its name is still shown.
                if (program >= 1 && field("practice_status")->AsInteger() == 2) {
                    QString sum;
                    xpDataModule()->GetStringFromSQL(
                        sum, xp::format(QStringLiteral(" select coalesce(sum(cpd.hours),0) from curriculum_practice_details cpd "
                                                       "where cpd.id_curriculum_practice = %0:d"),
                                        {program}));
                    programHours = std::max(0, int(sum.toDouble()));
                }
            } else if (program < 1) {
                programHours = 0;
            } else {
                QString sum;
                // Counts programme rows only for terms in which the curriculum has study time of
                // type 't' or 'i', or which are listed among its exam and test terms. Hours
                // entered for other terms are left out of the total.
                xpDataModule()->GetStringFromSQL(
                    sum, xp::format(QStringLiteral(
                                        "select coalesce(sum(h.hours), 0) from curriculum_course_details d "
                                        "join curriculum_course_detail_hours h on h.id_curriculum_course_details = d.id_curriculum_course_details "
                                        "join curriculum_detail cd on cd.id_curr_detail = %1:d "
                                        "where d.id_curriculum_course = %0:d and d.oid > 0 and (exists (select 1 from study_by_terms s "
                                        "where s.id_curr_detail = cd.id_curr_detail and s.tt_type in ('t', 'i') and s.trim_time > 0 "
                                        "and s.tlid = d.tlid and s.eyid = d.eyid) or d.tlid = any(coalesce(cd.fin_exam, '{}') "
                                        "|| coalesce(cd.fin_test, '{}') || coalesce(cd.fin_test_with_grade, '{}') "
                                        "|| coalesce(cd.fin_test_work, '{}')))"),
                                    {program, field("id_curr_detail")->AsInteger()}));
                // interm_test is added before the fraction is cut: 67.5 and 0.5 make 68, where
                // cutting each first would give 67.
                programHours = int(sum.toDouble() + (field("interm_test")->IsNull() ? 0 : field("interm_test")->AsFloat()));
            }
            PlanGrid->setCells(4, row, QString::number(programHours));
            if (!practices) {
                align(5, row, taCenter);
                // The split is judged only when the totals agree. Otherwise column 5 stays empty,
                // and the colour of column 4 already tells of the difference.
                if (programHours == planHours) {
                    QString parts;
                    if (!field("term_dist_ok")->AsBoolean())
                        parts += QStringLiteral("сем.,");
                    if (!field("type_dist_ok")->AsBoolean())
                        parts += QStringLiteral("виды зан.,");
                    if (!field("exam_dist_ok")->AsBoolean())
                        parts += QStringLiteral("сессия,");
                    if (parts.isEmpty()) {
                        PlanGrid->setCells(5, row, QStringLiteral("да"));
                        paint(5, row, HoursCheckGreen);
                    } else {
                        m_allProgramsMatch = false;
                        // Each failed check adds its name with a comma, so "сем.,сессия," loses
                        // the last one and the cell reads "нет(сем.,сессия)".
                        parts.chop(1);
                        PlanGrid->setCells(5, row, QStringLiteral("нет(") + parts + QStringLiteral(")"));
                        paint(5, row, HoursCheckPink);
                    }
                } else {
                    PlanGrid->setCells(5, row, QString());
                    paint(5, row, HoursCheckWhite);
                }
            }
            if (programHours != planHours)
                m_allProgramsMatch = false;
            // Equality is tested first. With 72 planned, 72 is green, 0 is pink and 40 is yellow,
            // while 0 planned and 0 laid out is green and not pink.
            paint(4, row, programHours == planHours ? HoursCheckGreen : programHours < 1 ? HoursCheckPink : HoursCheckYellow);
            if (programHours == planHours) {
                paint(2, m_discStart, HoursCheckWhite);
            } else {
                paint(2, m_discStart, HoursCheckPink);
                // An invalid QVariant clears the marker, so a later programme that matches cannot
                // turn the discipline's hours green again in the rows that follow.
                PlanGrid->SetCellObject(2, m_discStart, QVariant());
            }
            prevProgram = program;
        }
        if (!practices) {
            align(6, row, taLeftJustify);
            align(7, row, taCenter);
            PlanGrid->setCells(6, row, field("temaname")->AsString());
            const int tema = field("tema_id")->AsInteger();
            // Unlike the programme, the thematic plan is worked out on every row. No plan leaves
            // 0, which must not be carried over from the row above.
            temaHours = 0;
            if (tema >= 1) {
                // A plan's line carries its theme through the programme's term row.
                QString sum;
                // Rows marked in_session are left out and interm_test is added on top, so the sum
                // can be set against the same planned figure as the programme's.
                xpDataModule()->GetStringFromSQL(
                    sum, xp::format(QStringLiteral("select coalesce(sum(d.hours), 0) from course_tema_detail d "
                                                   "join curriculum_course_details ccd on ccd.id_curriculum_course_details = "
                                                   "d.id_curriculum_course_details and ccd.oid > 0 "
                                                   "where d.course_tema_plan = %0:d and coalesce(d.in_session, 0) = 0"),
                                    {tema}));
                temaHours = int(sum.toDouble() + (field("interm_test")->IsNull() ? 0 : field("interm_test")->AsFloat()));
            }
            PlanGrid->setCells(7, row, QString::number(temaHours));
            // Green needs both figures to agree with the plan: 72 thematic hours against 72
            // planned are still yellow when the programme itself has 70.
            paint(7, row, programHours == planHours && temaHours == planHours ? HoursCheckGreen
                          : temaHours < 1                                   ? HoursCheckPink
                                                                            : HoursCheckYellow);
        }
        align(m_cathedraCol, row, taLeftJustify);
        PlanGrid->setCells(m_cathedraCol, row, field("cathedras")->AsString());
        // Colours the discipline's hours, which stand in its first row, from the current row. One
        // mismatch turns them pink and clears the marker; after that a matching row can bring them
        // back only to white.
        if (programHours != planHours || (!practices && temaHours != planHours)) {
            paint(2, m_discStart, HoursCheckPink);
            PlanGrid->SetCellObject(2, m_discStart, QVariant());
        } else {
            paint(2, m_discStart, PlanGrid->GetCellObject(2, m_discStart).isValid() ? HoursCheckGreen : HoursCheckWhite);
        }
    }
    // No further record will close the last groups, so they are closed here.
    closeProgram(row);
    closeDiscipline(row);
    closeCurriculum(row);
    progress->StepBy(5);
    // The indicator goes before the totals are written. The scope guard then resets an empty
    // pointer, which does no harm.
    progress.reset();
    AddTotals();
}

// Takes its figures from the cells, not from the query, so it has to run after the groups are
// merged and before anything else is appended to the grid.
void TPlanHoursCheckForm::AddTotals()
{
    PlanGrid->BeginGridUpdate();
    const auto end = qScopeGuard([this] { PlanGrid->EndGridUpdate(); });
    const bool practices = Practices();
    int disciplines = 0, planSum = 0, programs = 0, programSum = 0, temas = 0, temaSum = 0;
    bool passed = false, failed = false;
    for (int r = PlanGrid->FixedRows(); r < PlanGrid->RowCount(); ++r) {
        const TCellProperties *d = PlanGrid->ExistingProperties(1, r);
        // Counts a discipline only at the cell its merge starts from. One spread over rows 2 to 4
        // is thus counted once, with its planned hours.
        if (!d || (d->MergeColumn == 1 && d->MergeRow == r)) {
            ++disciplines;
            bool ok = false;
            const int v = hoursCheckInt(PlanGrid->Cells(2, r), &ok);
            if (ok)
                planSum += v;
        }
        const TCellProperties *p = PlanGrid->ExistingProperties(3, r);
        // Programmes follow the same merge rule, and an empty name, left where a discipline has no
        // programme, is not counted.
        if ((!p || (p->MergeColumn == 3 && p->MergeRow == r)) && !PlanGrid->Cells(3, r).isEmpty()) {
            ++programs;
            bool ok = false;
            const int v = hoursCheckInt(PlanGrid->Cells(4, r), &ok);
            if (ok)
                programSum += v;
            if (!practices) {
                const QString verdict = PlanGrid->Cells(5, r);
                // An empty verdict, left where the hours differ, sets neither flag.
                if (verdict == QStringLiteral("да"))
                    passed = true;
                else if (!verdict.isEmpty())
                    failed = true;
            }
        }
        // The thematic columns are not merged, so each row with a name is a plan of its own.
        if (!practices && !PlanGrid->Cells(6, r).isEmpty()) {
            ++temas;
            bool ok = false;
            const int v = hoursCheckInt(PlanGrid->Cells(7, r), &ok);
            if (ok)
                temaSum += v;
        }
    }
    // The row is added after the loop, which would otherwise take the totals for data.
    PlanGrid->setRowCount(PlanGrid->RowCount() + 1);
    const int row = PlanGrid->RowCount() - 1;
    const auto put = [this, row](int Col, const QString &Text, TAlignment A) {
        PlanGrid->setCells(Col, row, Text);
        align(Col, row, A);
    };
    put(0, QStringLiteral("Итоги "), taRightJustify);
    put(1, QStringLiteral("Дисциплин: ") + QString::number(disciplines), taRightJustify);
    put(2, QString::number(planSum), taCenter);
    put(3, QStringLiteral("РПД: ") + QString::number(programs), taRightJustify);
    put(4, QString::number(programSum), taCenter);
    align(5, row, taCenter);
    paint(5, row, HoursCheckWhite);
    if (!practices) {
        // One failed split outweighs any number of passed ones. With no verdicts at all the cell
        // stays white and empty.
        if (failed) {
            put(5, QStringLiteral("нет"), taCenter);
            paint(5, row, HoursCheckPink);
        } else if (passed) {
            put(5, QStringLiteral("да"), taCenter);
            paint(5, row, HoursCheckGreen);
        }
        put(6, QStringLiteral("ТП: ") + QString::number(temas), taRightJustify);
        put(7, QString::number(temaSum), taCenter);
    }
}

bool TPlanHoursCheckForm::PlanGridDrawCell(int Col, int Row, const QRect &Rect)
{
    // m_programCol + 2 is the verdict column, 5. In the practices layout that column holds the
    // department, so pictures are ruled out there, as they are in the heading rows.
    if (!m_loaded || Row <= 1 || Col != m_programCol + 2 || Practices())
        return false;
    const QString text = PlanGrid->Cells(Col, Row);
    if (text.isEmpty())
        return false;
    if (QPainter *p = PlanGrid->CurrentPainter()) {
        // Only an exact "да" gets the tick; "нет" with or without its list of reasons gets the
        // cross. The text itself stays in the cell, where AddTotals reads it.
        const int index = text == QStringLiteral("да") ? 1 : 0;
        ImageList1->Draw(*p, Rect.center().x() - ImageList1->Width() / 2, Rect.center().y() - ImageList1->Height() / 2, index);
    }
    return true;
}

void TPlanHoursCheckForm::ExportClick()
{
    QFileDialog dialog(this);
    // A name typed without an extension gets xlsx from the dialog.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setNameFilters(
        xp::filterToNameFilters(QStringLiteral("Документ Open Office (ods)|*.ods|Таблица Microsoft Excel (xlsx)|*.xlsx")));
    dialog.selectFile(QStringLiteral("Контроль заполнения планов"));
    const QString file = xp::runFileDialog(dialog);
    // An empty name means the dialog was cancelled, and nothing is written.
    if (!file.isEmpty())
        ExportToFile(file);
}

void TPlanHoursCheckForm::ExportToFile(const QString &FileName)
{
    QString sheetName;
    const int key = cathedraKey();
    // Excel allows 31 characters in a sheet name, hence the left(..., 31). An empty short name
    // falls back to the full one, and without a department the sheet is named after the text shown
    // in the box.
    if (key >= 1)
        xpDataModule()->GetStringFromSQL(
            sheetName, xp::format(QStringLiteral("select left(coalesce(nullif(\"ShortName\",''),cathedra),31) from cathedras "
                                                 "where idcathedra=%0:d"),
                                  {key}));
    else
        sheetName = cbCathedra->currentText();
    xp::Workbook book;
    xp::Worksheet &sheet = book.addSheet(xp::sanitizeSheetName(sheetName));
    // The grid is copied from its top left corner, so headings and the totals row go along with
    // the data.
    TAnvStringGridExportHelper helper(PlanGrid, &book, &sheet);
    helper.Export(0, 0);
    xp::writeWorkbook(book, FileName);
}

void TPlanHoursCheckForm::CntButtonClick()
{
    const bool practices = Practices();
    // Joining the main departments multiplies the rows: a discipline with two of them is counted
    // under both.
    const QString base = QStringLiteral(
        "FROM curriculum cu JOIN q_demand_disciplines qdd ON qdd.q_demand_id = cu.q_demand_id "
        "JOIN courses c ON c.cid = qdd.cid "
        "JOIN course2cathedra x ON x.cid = c.cid AND x.is_main <> 0 JOIN cathedras ca ON ca.idcathedra = x.cathedraid ")
        + QString::fromLatin1(HoursCheckBlockJoins)
        + QStringLiteral("LEFT JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum AND cd.cid = c.cid ");
    // Takes confirmed curricula that are not closed, whereas the grid goes by status 1, so the two
    // can cover different plans. The level box has no say here.
    const QString where = QStringLiteral(
        "WHERE cu.confirm_date IS NOT NULL AND cu.close_date IS NULL "
        "AND (0 = ANY(ARRAY[%1:s]) OR cu.idcurriculum = ANY(ARRAY[%1:s])) AND (%0:d = 0 OR ca.idcathedra = %0:d) ");
    // A temporary table: the report reads it on this connection, and no other
    // user's request can replace it in between.
    QString sql = QStringLiteral("DROP TABLE IF EXISTS tmp_cnt; CREATE TEMPORARY TABLE tmp_cnt AS "
                                 "SELECT cathedraid, cathedra, count(*) AS total, row_number() OVER (ORDER BY cathedra) AS num, "
                                 "count(*) FILTER (WHERE rpd_ok) AS rpd_cnt, ");
    // Practices have no thematic plans, but plan_cnt is still created, as a typed null, so the
    // table has the same columns in both modes.
    if (practices)
        sql += QStringLiteral("NULL::bigint AS plan_cnt FROM (SELECT ca.idcathedra AS cathedraid, ca.cathedra, c.cid, cu.idcurriculum, "
                              "bool_or(coalesce(cp.status = 2, false)) AS rpd_ok ")
            + base + QStringLiteral("LEFT JOIN curriculum_practice cp ON cp.id_curr_detail = cd.id_curr_detail ") + where
            + QStringLiteral("AND db.block_type = 1 ");
    else
        sql += QStringLiteral("count(*) FILTER (WHERE plan_ok) AS plan_cnt FROM (SELECT ca.idcathedra AS cathedraid, ca.cathedra, "
                              "c.cid, cu.idcurriculum, bool_or(coalesce(cc.status = 2, false)) AS rpd_ok, "
                              "bool_or(coalesce(tp.status = 0, false)) AS plan_ok ")
            + base + QStringLiteral("LEFT JOIN curriculum_course cc ON ") + QString::fromLatin1(HoursCheckCovers)
            + QStringLiteral(" LEFT JOIN course_tema_plan tp ON tp.id_curriculum_course = cc.id_curriculum_course AND tp.cid = c.cid ")
            + where + QStringLiteral("AND (coalesce(db.block_type, 0) = 0 OR cc.status = 2) ");
    // The inner grouping leaves one row per department, discipline and curriculum before anything
    // is counted. With two programmes, only one of them in status 2, bool_or gives true and the
    // discipline adds 1 to total and 1 to rpd_cnt, not 2.
    sql += QStringLiteral("GROUP BY ca.idcathedra, ca.cathedra, c.cid, cu.idcurriculum) t GROUP BY cathedraid, cathedra; ");
    // The filters are read from the controls at this moment, so the report may differ from a grid
    // loaded under earlier settings.
    xpDataModule()->ExecuteSQL(xp::format(sql, {cathedraKey(), planList()}));
    TxpMemParamManager params;
    // mode follows the radio button ids, 1 for practices, and mode_name supplies the matching
    // wording.
    params.SetParam(QStringLiteral("mode"), practices ? 1 : 0);
    params.SetParam(QStringLiteral("mode_name"),
                    practices ? QStringLiteral("практик") : QStringLiteral("и тематических планов дисциплин"));
    TxpMemParamManager second;
    xp::ShowReportWithParam(QStringLiteral("Сведения о заполнении рабочих программ и тематических планов дисциплин по кафедрам"),
                        params, &second);
}
