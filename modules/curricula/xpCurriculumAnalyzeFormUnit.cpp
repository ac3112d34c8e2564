/*
 * Compares the hours of each discipline in three sources, the curriculum (УП), the work programme
 * (РПД) and the thematic plan (ТП), and shows the differences by colour. A refresh runs a chain of
 * SQL statements that fill the temporary table tmp_hours, then reads it into the grid in the full
 * or the compact layout. The grid cells hold indices into m_cells, which owns the figures;
 * painting, the detail boxes and the export all look them up through CellData. PartColors alone
 * decides the colours, so screen and exported file agree. m_mode keeps the layout of the last
 * refresh, whatever the combo box shows since.
 */
#include "xpCurriculumAnalyzeFormUnit.h"

#include "Format.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <map>

namespace {

// Shared by PartColors and the legend labels in buildUi, so the legend cannot drift from the
// cells.
const QColor AnalyzeRed(255, 0, 0);
const QColor AnalyzeYellow(0xFF, 0xFF, 0xCC);
const QColor AnalyzeCyan(0xCC, 0xFF, 0xFF);

// A missing field and a null both give an empty string, which MakeDisplayName takes as "try the
// next name".
QString analyzeString(const TCustomQDMQuery &Q, const char *Name)
{
    const auto *f = Q.FieldByName(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Null becomes 0 here, and for hours 0 means "not distributed" in PartColors.
qint32 analyzeInt(const TCustomQDMQuery &Q, const char *Name)
{
    const auto *f = Q.FieldByName(QString::fromLatin1(Name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

} // namespace

// Picks the first name that is there and short enough. A code wins; with no code, a short name of
// 14 characters gives way to the alias, and an alias that is also too long gives way to the index.
// If alias and index are empty the long name stays, so the result can still exceed the cell.
QString TCourseData::MakeDisplayName(const QString &McCode, const QString &McShortname, const QString &CourseAlias,
                                     const QString &CourseIndex, const QString &McName, const QString &CourseTitle)
{
    // Lengths in characters: a cell holds about ten.
    QString name = McCode.trimmed();
    if (name.isEmpty())
        name = McShortname.trimmed();
    if ((name.isEmpty() || name.length() >= 11) && !CourseAlias.isEmpty())
        name = CourseAlias;
    if ((name.isEmpty() || name.length() >= 11) && !CourseIndex.isEmpty())
        name = CourseIndex;
    // The full names are a last resort for a row with nothing else, and their length is not
    // checked.
    if (name.isEmpty())
        name = McName.trimmed();
    if (name.isEmpty())
        name = CourseTitle.trimmed();
    return name;
}

// Part 0 judges the whole cell for the compact layout; 1, 2 and 3 judge the УП, РПД and ТП thirds
// of the full one. The colours are changed only where a rule applies, so the caller must fill both
// with its defaults first. The result tells whether anything was changed.
bool TCourseData::PartColors(int Part, QColor &Background, QColor &Text) const
{
    // A source fails when it has no lecturer hours or when its total differs from the
    // curriculum's. With a CurTotal of 76, an RpdTotal of 76 passes and 72 fails.
    const bool rpdFails = RpdLect == 0 || RpdTotal != CurTotal;
    const bool tpFails = TpLect == 0 || TpTotal != CurTotal;
    bool set = false;
    switch (Part) {
    case 1:
        if (CurLect == 0) {
            Background = AnalyzeRed;
            Text = Qt::white;
            set = true;
        }
        break;
    case 2:
    case 3: {
        const bool fails = Part == 2 ? rpdFails : tpFails;
        const bool empty = Part == 2 ? RpdLect == 0 : TpLect == 0;
        // The background marks any failure, and red text is added when the source has no hours at
        // all. An empty source thus looks different from one whose hours merely disagree.
        if (fails) {
            Background = Part == 2 ? AnalyzeYellow : AnalyzeCyan;
            set = true;
        }
        if (empty) {
            Text = AnalyzeRed;
            set = true;
        }
        break;
    }
    // One background has to stand for three sources, so there is an order: missing curriculum
    // hours hide everything else, then РПД comes before ТП. The red text looks at both, so a
    // yellow cell can have it because of an empty thematic plan.
    default:
        if (CurLect == 0) {
            Background = AnalyzeRed;
            Text = Qt::white;
            return true;
        }
        if (rpdFails) {
            Background = AnalyzeYellow;
            set = true;
        } else if (tpFails) {
            Background = AnalyzeCyan;
            set = true;
        }
        if (RpdLect == 0 || TpLect == 0) {
            Text = AnalyzeRed;
            set = true;
        }
        break;
    }
    return set;
}

// The hook gets the first say and returns true when it has painted the cell. Otherwise, and when
// no hook is set, the normal drawing follows.
void TCurriculumAnalyzeGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    if (OnOwnerDraw && OnOwnerDraw(painter, col, row, rect, state))
        return;
    xp::StringGrid::DrawCell(painter, col, row, rect, state);
}

TxpCurriculumAnalyzeForm::TxpCurriculumAnalyzeForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpCurriculumAnalyzeForm::~TxpCurriculumAnalyzeForm() = default;

// Besides the layout, this ties the grid to the form: OnOwnerDraw leads to drawCell and a click to
// ShowCellDetails. The widgets must exist before FinishCreate is called.
void TxpCurriculumAnalyzeForm::buildUi()
{
    setObjectName(QStringLiteral("xpCurriculumAnalyzeForm"));
    setWindowTitle(QStringLiteral("Анализ УП, РПД, ТП"));
    resize(1100, 700);
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout();
    top->addWidget(new QLabel(QStringLiteral("Кафедра"), ClientArea()));
    cxCathedra = new TcxComboBox(ClientArea());
    cxCathedra->setObjectName(QStringLiteral("cxCathedra"));
    cxCathedra->setMinimumWidth(250);
    top->addWidget(cxCathedra);
    top->addWidget(new QLabel(QStringLiteral("Вид"), ClientArea()));
    cxMode = new TcxComboBox(ClientArea());
    cxMode->setObjectName(QStringLiteral("cxMode"));
    cxMode->addItems({QStringLiteral("Полный"), QStringLiteral("Компактный")});
    top->addWidget(cxMode);
    cbStatus = new QCheckBox(QStringLiteral("Включить проекты"), ClientArea());
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    top->addWidget(cbStatus);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    top->addWidget(RefreshButton);
    top->addStretch(1);
    root->addLayout(top);

    Grid = new TCurriculumAnalyzeGrid(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setFixedRows(1);
    Grid->setFixedCols(1);
    Grid->OnOwnerDraw = [this](QPainter &p, int c, int r, const QRect &rect, TGridDrawState s) {
        return drawCell(p, c, r, rect, s);
    };
    root->addWidget(Grid, 1);

    LegendPanel = new QWidget(ClientArea());
    LegendPanel->setObjectName(QStringLiteral("LegendPanel"));
    auto *legend = new QHBoxLayout(LegendPanel);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->addWidget(new QLabel(QStringLiteral("Распределение часов в ячейках: УП | РПД | ТП"), LegendPanel));
    legend->addStretch(1);
    root->addWidget(LegendPanel);

    auto *bottom = new QGridLayout();
    // These boxes only show values, so they are made read-only in one place.
    const auto box = [this](const char *Name, const QString &Hint = QString()) {
        auto *e = new QLineEdit(ClientArea());
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(true);
        e->setToolTip(Hint);
        return e;
    };
    bottom->addWidget(new QLabel(QStringLiteral("Дисциплина:"), ClientArea()), 0, 0);
    edMcCode = box("edMcCode");
    edMcShortname = box("edMcShortname");
    edMcName = box("edMcName");
    bottom->addWidget(edMcCode, 0, 1);
    bottom->addWidget(edMcShortname, 0, 2);
    bottom->addWidget(edMcName, 0, 3);
    bottom->addWidget(new QLabel(QStringLiteral("Дисциплина РПД:"), ClientArea()), 1, 0);
    edCourseTitle = box("edCourseTitle");
    edCourseIndex = box("edCourseIndex");
    edCourseAlias = box("edCourseAlias");
    bottom->addWidget(edCourseTitle, 1, 1);
    bottom->addWidget(edCourseIndex, 1, 2);
    bottom->addWidget(edCourseAlias, 1, 3);
    edGenGos = box("edGenGos");
    bottom->addWidget(edGenGos, 2, 1);
    const QString rows[3] = {QStringLiteral("Учебный план:"), QStringLiteral("РПД:"), QStringLiteral("Тематический план:")};
    const QString hints[3] = {QStringLiteral("Всего часов с преподавателем"), QStringLiteral("Зачеты в течение семестра"),
                              QStringLiteral("Сессия")};
    for (int r = 0; r < 3; ++r) {
        bottom->addWidget(new QLabel(rows[r], ClientArea()), 3 + r, 0);
        for (int c = 0; c < 3; ++c) {
            Figures[r][c] = box("Figure", hints[c]);
            // Replaces the common name given by box with one made of row and column, such as
            // "Figure02" for the session hours of the curriculum.
            Figures[r][c]->setObjectName(QStringLiteral("Figure%1%2").arg(r).arg(c));
            bottom->addWidget(Figures[r][c], 3 + r, 1 + c);
        }
    }
    const struct
    {
        const char *Text;
        QColor Back;
        QColor Fore;
    } legends[] = {{"Не распределены часы по УП", AnalyzeRed, Qt::white},
                   {"Не распределены часы по РПД", AnalyzeYellow, AnalyzeRed},
                   {"Не распределены часы по ТП", AnalyzeCyan, AnalyzeRed},
                   {"Не совпадает распределение часов по РПД", AnalyzeYellow, Qt::black},
                   {"Не совпадает распределение часов по ТП", AnalyzeCyan, Qt::black}};
    int lr = 0;
    for (const auto &l : legends) {
        auto *label = new QLabel(QString::fromUtf8(l.Text), ClientArea());
        label->setAutoFillBackground(true);
        label->setStyleSheet(QStringLiteral("background-color: %1; color: %2;").arg(l.Back.name(), l.Fore.name()));
        bottom->addWidget(label, lr++, 4);
    }
    root->addLayout(bottom);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    ExportButton = new QPushButton(QStringLiteral("Экспорт"), ClientArea());
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    CloseButton = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(ExportButton);
    buttons->addWidget(CloseButton);
    root->addLayout(buttons);
    // Qt makes push buttons in a dialog auto-default, so Enter would press one of them. Switching
    // that off keeps Enter from starting a refresh or an export.
    for (QPushButton *b : {RefreshButton, ExportButton, CloseButton})
        b->setAutoDefault(false);

    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(ExportButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ExportButtonClick"), [this] { ExportButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CloseButtonClick"), [this] { CloseButtonClick(); }); });
    Grid->setOnClick([this](QObject *) {
        Guard(QStringLiteral("GridClick"), [this] { ShowCellDetails(Grid->Col(), Grid->Row()); });
    });
}

// Resets the view each time the form is shown: empty detail boxes, key 0 in the department list
// and the full layout. No data is loaded until the user asks for a refresh.
void TxpCurriculumAnalyzeForm::FormShow()
{
    TxpForm::FormShow();
    for (QLineEdit *e : {edMcCode, edMcShortname, edMcName, edCourseTitle, edCourseIndex, edCourseAlias, edGenGos})
        e->clear();
    for (auto &row : Figures)
        for (QLineEdit *e : row)
            e->clear();
    FillDivisionsComboBox(cxCathedra, QStringLiteral("cathedras"), QStringLiteral("cathedra"), QString(), 0, true, false);
    SelectComboByKey(cxCathedra, 0);
    cxMode->setCurrentIndex(0);
    // Measured on a letter with a mark above it and a comma that drops below the baseline, so the
    // height covers both extremes. drawCell uses it to centre the figures.
    m_rowTextHeight = QFontMetrics(Grid->font()).boundingRect(QStringLiteral("Й,")).height();
}

void TxpCurriculumAnalyzeForm::CloseButtonClick()
{
    SetModalResult(2);
    close();
}

// The single way from a grid cell to its figures. The cell stores an index, not a pointer; headers
// and gaps have no valid value and give null. The range check also covers an index that no longer
// fits m_cells. The pointer belongs to m_cells and must not be kept across a refresh.
TCourseData *TxpCurriculumAnalyzeForm::CellData(int Col, int Row) const
{
    const QVariant v = Grid->Objects(Col, Row);
    if (!v.isValid())
        return nullptr;
    const int i = v.toInt();
    return i >= 0 && i < int(m_cells.size()) ? m_cells[size_t(i)].get() : nullptr;
}

// Takes ownership and returns the index to store in the grid. Records are only appended between
// two clearGrid calls, so indices handed out earlier stay right.
int TxpCurriculumAnalyzeForm::addCell(std::unique_ptr<TCourseData> Data)
{
    m_cells.push_back(std::move(Data));
    return int(m_cells.size()) - 1;
}

void TxpCurriculumAnalyzeForm::clearGrid()
{
    // The grid is emptied before the records its cells refer to are dropped.
    Grid->Clean();
    // Headers only: the export needs more than one row and column.
    Grid->setColCount(1);
    Grid->setRowCount(1);
    Grid->ResetColWidths();
    m_cells.clear();
}

QString TxpCurriculumAnalyzeForm::parsedIds() const
{
    // The opener's comma text: only the integers in it reach the SQL.
    QStringList ids;
    // Each part is parsed and printed again as a number: "12, abc,7" becomes "12,7". If nothing
    // parses the result is empty, and BuildTableSql copes with that.
    for (const QString &part : CurriculumIds.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 id = part.trimmed().toInt(&ok);
        if (ok)
            ids.append(QString::number(id));
    }
    return ids.join(u',');
}

// The order matters: the mode is fixed first, the old grid is cleared, tmp_hours is built, and
// only then is the grid filled from it. If the SQL throws, the grid stays empty instead of showing
// the previous analysis under new settings.
void TxpCurriculumAnalyzeForm::RefreshButtonClick()
{
    // The combo index 0 or 1 becomes mode 1, full, or 2, compact. Painting and export read this
    // field, so switching the combo has no effect on them before the next refresh.
    m_mode = cxMode->currentIndex() + 1;
    // The panel explains the three figures in a cell, which only the full layout has.
    LegendPanel->setVisible(m_mode == 1);
    if (CurriculumIds.trimmed().isEmpty()) {
        clearGrid();
        ShowInformation(QStringLiteral("Нет учебных планов для анализа."));
        return;
    }
    clearGrid();
    buildTable();
    QPalette pal = Grid->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    Grid->setPalette(pal);
    if (m_mode == 1)
        fillFull();
    else
        fillCompact();
    Grid->viewport()->update();
}

// Makes the condition that is put at the end of the first statement's WHERE. With no courses it is
// an empty SQL comment, which leaves the statement valid and unfiltered. The leading 0 only starts
// the list: "5,8" gives IN (0,5,8).
QString TxpCurriculumAnalyzeForm::CathedraFilter(const QString &Courses)
{
    return Courses.isEmpty() ? QStringLiteral("/**/") : QStringLiteral("AND qdd.cid IN (0,") + Courses + QStringLiteral(")");
}

// Returns the statements in the order they have to run. The first makes the rows, with the hour
// columns at zero; the next three fill the hours from the curriculum, the work programmes and the
// thematic plans; the fifth rounds them into integer columns, and the last adds up the totals.
// Being static text plus arguments, the list can be examined without running it.
QStringList TxpCurriculumAnalyzeForm::BuildTableSql(const QString &Ids, const QString &Filter, int Projects)
{
    // IN () is a syntax error, so an empty list becomes 0.
    const QString ids = Ids.isEmpty() ? QStringLiteral("0") : Ids;
    // The join from a curriculum line to its work programme, used by both the РПД and the ТП
    // statement. The %0:d is filled later by their xp::format calls, so this text has to be joined
    // in before formatting. With Projects at 0 only status 2 counts; with 1, status 1 counts as
    // well.
    const QString covers = QStringLiteral(
        "(cd.id_curr_detail = ANY(cc.id_curr_details) OR cc.id_curr_detail = cd.id_curr_detail) "
        "AND (cc.status = 2 OR (%0:d = 1 AND cc.status IN (1, 2)))");
    // An UPDATE computes from the row as it was before, so columns that build on one another need
    // separate statements. Under "3++" at level 1, 72 lecturer hours, 4 of interim tests and a
    // test value of 2 give cur_test 2 * 36 = 72 and cur_total 72 + 4 = 76. A work programme with
    // 72 hours takes over the 4 and matches at 76. One without hours is set to 0 throughout;
    // otherwise the hours taken over would make it look partly filled.
    return {
        // Made at every run: the theme tree has its own table of this name.
        xp::format(QStringLiteral(
                       "DROP TABLE IF EXISTS tmp_hours;\r\n"
                       "CREATE TEMPORARY TABLE tmp_hours AS\r\n"
                       "SELECT DISTINCT cur.idcurriculum, cur.cname, ed.\"Gen_GOS\", ps.education_level, cur.status, c.cid, "
                       "c.course_index, c.alias AS course_alias, c.title AS course_title, mc.code AS mc_code, mc.id AS mc_id, "
                       "mc.shortname AS mc_shortname, mc.name AS mc_name,\r\n"
                       "  0::integer AS curriculum_lector_hours, 0::real AS curriculum_interm_test_hours, "
                       "0::real AS curriculum_test_hours,\r\n"
                       "  0::integer AS rpd_lector_hours, 0::real AS rpd_interm_test_hours, 0::real AS rpd_test_hours,\r\n"
                       "  0::integer AS tp_hours, 0::real AS tp_interm_test_hours, 0::real AS tp_test_hours,\r\n"
                       "  0::integer AS cur_lect, 0::integer AS cur_interm_test, 0::integer AS cur_test, 0::integer AS rpd_lect, "
                       "0::integer AS rpd_interm_test, 0::integer AS rpd_test, 0::integer AS tp_lect, 0::integer AS "
                       "tp_interm_test, 0::integer AS tp_test, 0::integer AS cur_total, 0::integer AS rpd_total, "
                       "0::integer AS tp_total\r\n"
                       "FROM curriculum cur\r\n"
                       "JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id\r\n"
                       "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id\r\n"
                       "JOIN courses c ON c.cid = qdd.cid AND NOT coalesce(c.isservice, false)\r\n"
                       "LEFT JOIN meta_course mc ON mc.id = c.meta_course\r\n"
                       "LEFT JOIN militaryprofession mp ON mp.mpid = qd.mpid\r\n"
                       "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id\r\n"
                       "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level\r\n"
                       "LEFT JOIN discipline_groups dg ON dg.dis_group_id = coalesce(nullif(qdd.dis_group_id, 0), c.dis_group_id)\r\n"
                       "LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = coalesce(nullif(qdd.dis_cycle_id, 0), dg.dis_cycle_id)\r\n"
                       "LEFT JOIN discipline_blocks db ON db.id = dc.block\r\n"
                       "WHERE cur.idcurriculum IN (%0:s) AND coalesce(db.block_type, 0) = 0 %1:s"),
                   {ids, Filter}),
        QStringLiteral(
            "UPDATE tmp_hours t SET\r\n"
            "  curriculum_lector_hours = coalesce((SELECT round(sum(cd.with_lecturer)) FROM curriculum_detail cd WHERE "
            "cd.idcurriculum = t.idcurriculum AND cd.cid = t.cid), 0),\r\n"
            "  curriculum_interm_test_hours = coalesce((SELECT sum(cd.interm_test) FROM curriculum_detail cd WHERE "
            "cd.idcurriculum = t.idcurriculum AND cd.cid = t.cid), 0),\r\n"
            "  curriculum_test_hours = coalesce((SELECT sum(cd.test) FROM curriculum_detail cd WHERE cd.idcurriculum = "
            "t.idcurriculum AND cd.cid = t.cid), 0)"),
        xp::format(QStringLiteral(
                       "UPDATE tmp_hours t SET\r\n"
                       "  rpd_lector_hours = coalesce((SELECT round(sum(h.hours)) FROM curriculum_detail cd\r\n"
                       "    JOIN curriculum_course cc ON ") + covers + QStringLiteral("\r\n"
                       "    JOIN curriculum_course_details ccd ON ccd.id_curriculum_course = cc.id_curriculum_course AND ccd.oid > 0\r\n"
                       "    JOIN curriculum_course_detail_hours h ON h.id_curriculum_course_details = ccd.id_curriculum_course_details\r\n"
                       "   WHERE cd.idcurriculum = t.idcurriculum AND cd.cid = t.cid), 0),\r\n"
                       "  rpd_interm_test_hours = curriculum_interm_test_hours, rpd_test_hours = curriculum_test_hours"),
                   {Projects}),
        xp::format(QStringLiteral(
                       "UPDATE tmp_hours t SET\r\n"
                       "  tp_hours = coalesce((SELECT round(sum(ctd.hours)) FROM curriculum_detail cd\r\n"
                       "    JOIN curriculum_course cc ON ") + covers + QStringLiteral("\r\n"
                       "    JOIN course_tema_plan ctp ON ctp.id_curriculum_course = cc.id_curriculum_course\r\n"
                       "     AND (ctp.status = 0 OR (%0:d = 1 AND ctp.status IN (0, 2)))\r\n"
                       "    JOIN course_tema_detail ctd ON ctd.course_tema_plan = ctp.id\r\n"
                       "    JOIN curriculum_course_details tcd ON tcd.id_curriculum_course_details = ctd.id_curriculum_course_details\r\n"
                       "     AND tcd.oid > 0\r\n"
                       "   WHERE cd.idcurriculum = t.idcurriculum AND cd.cid = t.cid), 0),\r\n"
                       "  tp_interm_test_hours = curriculum_interm_test_hours, tp_test_hours = curriculum_test_hours"),
                   {Projects}),
        // The exam session counts days for a "3++" standard of level 1.
        QStringLiteral(
            "UPDATE tmp_hours t SET\r\n"
            "  cur_lect = curriculum_lector_hours, cur_interm_test = round(curriculum_interm_test_hours),\r\n"
            "  cur_test = round(curriculum_test_hours * CASE WHEN education_level = 1 AND \"Gen_GOS\" = '3++' THEN 36 ELSE 1 END),\r\n"
            "  rpd_lect = rpd_lector_hours,\r\n"
            "  rpd_interm_test = CASE WHEN rpd_lector_hours = 0 THEN 0 ELSE round(rpd_interm_test_hours) END,\r\n"
            "  rpd_test = CASE WHEN rpd_lector_hours = 0 THEN 0 ELSE round(rpd_test_hours * CASE WHEN education_level = 1 AND "
            "\"Gen_GOS\" = '3++' THEN 36 ELSE 1 END) END,\r\n"
            "  tp_lect = tp_hours,\r\n"
            "  tp_interm_test = CASE WHEN tp_hours = 0 THEN 0 ELSE round(tp_interm_test_hours) END,\r\n"
            "  tp_test = CASE WHEN tp_hours = 0 THEN 0 ELSE round(tp_test_hours * CASE WHEN education_level = 1 AND "
            "\"Gen_GOS\" = '3++' THEN 36 ELSE 1 END) END"),
        QStringLiteral(
            "UPDATE tmp_hours SET\r\n"
            "  cur_total = CASE WHEN \"Gen_GOS\" = '3++' THEN cur_lect + cur_interm_test ELSE cur_lect - cur_test END,\r\n"
            "  rpd_total = rpd_lect + rpd_interm_test, tp_total = tp_lect + tp_interm_test"),
    };
}

// Leaves its result in tmp_hours, which both fill methods read through the same data module. An
// exception from a statement passes to the caller, and the progress window is still destroyed on
// the way out.
void TxpCurriculumAnalyzeForm::buildTable()
{
    TxpDataModule *dm = xpDataModule();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    progress->setWindowTitle(QStringLiteral("Анализ соответствия УП, РПД, ТП"));
    progress->SetMax(5);
    progress->show();
    const auto freeProgress = qScopeGuard([&progress] { progress.reset(); });

    // Key 0 means no department is chosen; the course list then stays empty and CathedraFilter
    // adds no condition.
    const qint64 cathedra = GetSelectedKey(cxCathedra, 0);
    QString courses;
    if (cathedra > 0)
        dm->GetDelimitedFromSQL(courses,
                                xp::format(QStringLiteral("SELECT cid FROM course2cathedra WHERE cathedraid = %d"), {cathedra}),
                                u',');
    const QStringList sql = BuildTableSql(parsedIds(), CathedraFilter(courses), cbStatus->isChecked() ? 1 : 0);
    const QString titles[5] = {QStringLiteral("Создание таблиц"), QStringLiteral("Загрузка данных по УП"),
                               QStringLiteral("Загрузка данных по РДП"), QStringLiteral("Загрузка данных по ТП"),
                               QStringLiteral("Загрузка данных по ТП")};
    for (int i = 0; i < sql.size(); ++i) {
        // There are six statements but five titles and five progress steps, so the index stops at
        // 4 and the position at 5. A further statement would run under the last title.
        progress->SetTitle(titles[std::min(i, 4)]);
        dm->ExecuteSQL(sql[i]);
        progress->SetPosition(std::min(i + 1, 5));
    }
}

namespace {

// Copies one row of tmp_hours into a record of its own, which outlives the query. Nulls arrive as
// empty strings and zeros. Both layouts use it, so a new column needs to be read only here.
std::unique_ptr<TCourseData> analyzeReadRow(const TCustomQDMQuery &Q)
{
    auto d = std::make_unique<TCourseData>();
    d->GenGos = analyzeString(Q, "Gen_GOS");
    d->EducationLevel = analyzeInt(Q, "education_level");
    d->CurLect = analyzeInt(Q, "cur_lect");
    d->CurIntermTest = analyzeInt(Q, "cur_interm_test");
    d->CurTest = analyzeInt(Q, "cur_test");
    d->CurTotal = analyzeInt(Q, "cur_total");
    d->RpdLect = analyzeInt(Q, "rpd_lect");
    d->RpdIntermTest = analyzeInt(Q, "rpd_interm_test");
    d->RpdTest = analyzeInt(Q, "rpd_test");
    d->RpdTotal = analyzeInt(Q, "rpd_total");
    d->TpLect = analyzeInt(Q, "tp_lect");
    d->TpIntermTest = analyzeInt(Q, "tp_interm_test");
    d->TpTest = analyzeInt(Q, "tp_test");
    d->TpTotal = analyzeInt(Q, "tp_total");
    d->McCode = analyzeString(Q, "mc_code");
    d->McShortname = analyzeString(Q, "mc_shortname");
    d->McName = analyzeString(Q, "mc_name");
    d->CourseTitle = analyzeString(Q, "course_title");
    d->CourseAlias = analyzeString(Q, "course_alias");
    d->CourseIndex = analyzeString(Q, "course_index");
    // Comes last because it is made from the name fields read above.
    d->DisplayName = TCourseData::MakeDisplayName(d->McCode, d->McShortname, d->CourseAlias, d->CourseIndex, d->McName,
                                                  d->CourseTitle);
    return d;
}

} // namespace

// Lays out curricula as rows and head disciplines as columns. The headings are read first, and two
// maps remember where each id went, so the data rows can come in any order. Rows without a head
// discipline have no column and are left out here; the compact layout shows them.
void TxpCurriculumAnalyzeForm::fillFull()
{
    TxpDataModule *dm = xpDataModule();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    progress->setWindowTitle(QStringLiteral("Анализ соответствия УП, РПД, ТП"));
    progress->SetTitle(QStringLiteral("Подготовка таблицы"));
    progress->show();
    const auto freeProgress = qScopeGuard([&progress] { progress.reset(); });

    std::map<int, int> columnOf;
    const auto heads = dm->CreateDataSetFromSQL(QStringLiteral(
        "SELECT mc_id, mc_name FROM tmp_hours WHERE mc_id IS NOT NULL GROUP BY mc_id, mc_name ORDER BY mc_name, mc_id"));
    const auto plans = dm->CreateDataSetFromSQL(
        QStringLiteral("SELECT idcurriculum, cname FROM tmp_hours GROUP BY idcurriculum, cname ORDER BY cname, idcurriculum"));
    // The size is set once, from the record counts plus the header row and column, before any cell
    // is written.
    Grid->setColCount(1 + heads->RecordCount());
    Grid->setRowCount(1 + plans->RecordCount());
    const QFontMetrics fm(Grid->font());
    Grid->setColWidths(0, 400);
    int col = 1;
    for (heads->First(); !heads->Eof(); heads->Next(), ++col) {
        const QString name = analyzeString(*heads, "mc_name");
        Grid->setCells(col, 0, name);
        // Wide enough for the whole heading, with 8 pixels to spare.
        Grid->setColWidths(col, fm.horizontalAdvance(name) + 8);
        // Keyed by id, not by name, so two disciplines with the same name get a column each.
        columnOf[analyzeInt(*heads, "mc_id")] = col;
    }
    std::map<int, int> rowOf;
    progress->SetMax(plans->RecordCount());
    int row = 1;
    for (plans->First(); !plans->Eof(); plans->Next(), ++row) {
        Grid->setCells(0, row, analyzeString(*plans, "cname"));
        rowOf[analyzeInt(*plans, "idcurriculum")] = row;
        progress->StepBy(1);
    }
    const auto q = dm->CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_hours WHERE mc_id IS NOT NULL"));
    for (q->First(); !q->Eof(); q->Next()) {
        // The headings come from the same table, so every id is found. An unknown one would make
        // operator[] return 0 and put the data in the header.
        const int c = columnOf[analyzeInt(*q, "mc_id")];
        const int r = rowOf[analyzeInt(*q, "idcurriculum")];
        Grid->setObjects(c, r, addCell(analyzeReadRow(*q)));
    }
}

// Gives each curriculum a row and lines its disciplines up from column 1, so a column has no
// common meaning. The grid grows as it goes: curricula with 3 and 5 disciplines end in 3 rows and
// 6 columns, header included, and the last two cells of the first have no data.
void TxpCurriculumAnalyzeForm::fillCompact()
{
    TxpDataModule *dm = xpDataModule();
    const auto q = dm->CreateDataSetFromSQL(
        QStringLiteral("SELECT * FROM tmp_hours ORDER BY cname, idcurriculum, course_title, cid"));
    int row = 0;
    int col = 0;
    int current = -1;
    for (q->First(); !q->Eof(); q->Next()) {
        const int plan = analyzeInt(*q, "idcurriculum");
        // A new row starts when the id changes. That works because the query sorts by name and
        // then id, which keeps the rows of one curriculum together even when two share a name.
        if (plan != current) {
            current = plan;
            ++row;
            col = 0;
            if (Grid->RowCount() <= row)
                Grid->setRowCount(row + 1);
            Grid->setCells(0, row, analyzeString(*q, "cname"));
        }
        ++col;
        if (Grid->ColCount() <= col)
            Grid->setColCount(col + 1);
        auto data = analyzeReadRow(*q);
        // The name is used before the record is moved into m_cells; after the move data is null.
        Grid->setCells(col, row, data->DisplayName);
        Grid->setObjects(col, row, addCell(std::move(data)));
    }
    Grid->setColWidths(0, 400);
}

// Returns true when the cell is finished and false to leave it to the grid's normal drawing, which
// handles ordinary headers and cells without data.
bool TxpCurriculumAnalyzeForm::drawCell(QPainter &Painter, int Col, int Row, const QRect &Rect, TGridDrawState State)
{
    if (State.contains(TGridDrawStateItem::gdFixed)) {
        // The headers of the current row and column stand out.
        if ((Row == 0 && Col == Grid->Col() && Col > 0) || (Col == 0 && Row == Grid->Row() && Row > 0)) {
            Painter.fillRect(Rect, Grid->palette().color(QPalette::Highlight));
            Painter.setPen(Grid->palette().color(QPalette::HighlightedText));
            Painter.drawText(Rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, Grid->Cells(Col, Row));
            return true;
        }
        return false;
    }
    const TCourseData *d = CellData(Col, Row);
    if (!d)
        return false;
    const QColor baseBack = Qt::white;
    const QColor baseText = Qt::black;
    if (m_mode == 2) {
        // The defaults are set before the call because PartColors leaves them alone when nothing
        // is wrong.
        QColor back = baseBack, text = baseText;
        d->PartColors(0, back, text);
        Painter.fillRect(Rect, back);
        Painter.setPen(text);
        Painter.drawText(Rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, d->DisplayName);
    } else {
        const int values[3] = {d->CurTotal, d->RpdTotal, d->TpTotal};
        const int w = Rect.width() / 3;
        for (int p = 0; p < 3; ++p) {
            // The last part takes what the division leaves over: a width of 100 gives 33, 33 and
            // 34. Without that a strip at the right edge would stay unpainted.
            const QRect part(Rect.left() + p * w, Rect.top(), p == 2 ? Rect.width() - 2 * w : w, Rect.height());
            QColor back = baseBack, text = baseText;
            d->PartColors(p + 1, back, text);
            Painter.fillRect(part, back);
            Painter.setPen(text);
            // Until FormShow has measured the font the height is 0, and the full height of the
            // part is used. With a text height of 14 in a cell of 24, the line starts 5 below the
            // top.
            const int h = m_rowTextHeight > 0 ? m_rowTextHeight : part.height();
            const QRect line(part.left(), part.top() + (part.height() - h) / 2, part.width(), h);
            Painter.drawText(line, Qt::AlignCenter, QString::number(values[p]));
            if (p > 0) {
                Painter.setPen(Qt::black);
                Painter.drawLine(part.topLeft(), part.bottomLeft());
            }
        }
    }
    // The fills above cover the whole rectangle, so the lines are drawn after them.
    Grid->DrawLines(Painter, Col, Row, Rect, State);
    return true;
}

// Copies the record behind the clicked cell into the boxes. A header or a cell without data
// changes nothing, so the details of the last discipline remain visible.
void TxpCurriculumAnalyzeForm::ShowCellDetails(int Col, int Row)
{
    const TCourseData *d = CellData(Col, Row);
    if (!d)
        return;
    edMcCode->setText(d->McCode);
    edMcShortname->setText(d->McShortname);
    edMcName->setText(d->McName);
    edCourseTitle->setText(d->CourseTitle);
    edCourseIndex->setText(d->CourseIndex);
    edCourseAlias->setText(d->CourseAlias);
    edGenGos->setText(d->GenGos);
    // Rows and columns follow the order of the labels and hints in buildUi: sources down; lecturer
    // hours, interim tests and session across.
    const int figures[3][3] = {{d->CurLect, d->CurIntermTest, d->CurTest},
                               {d->RpdLect, d->RpdIntermTest, d->RpdTest},
                               {d->TpLect, d->TpIntermTest, d->TpTest}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Figures[r][c]->setText(QString::number(figures[r][c]));
}

// A grid with headers only, as clearGrid leaves it, has nothing to export, so no dialog opens.
void TxpCurriculumAnalyzeForm::ExportButtonClick()
{
    if (Grid->RowCount() <= 1 || Grid->ColCount() <= 1)
        return;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setNameFilters(
        xp::filterToNameFilters(QStringLiteral("Файлы Excel (xls)|*.xls|Электронная таблица MS Excel (xlsx)|*.xlsx")));
    const QString file = xp::runFileDialog(dialog);
    if (file.isEmpty())
        return;
    // A failed export is reported here and returns, so the success message cannot follow it.
    try {
        ExportToFile(file);
    } catch (const std::exception &e) {
        ShowInformation(QStringLiteral("Ошибка:") + QString::fromUtf8(e.what()));
        return;
    }
    ShowInformation(QStringLiteral("Экспорт выполнен"));
}

// Writes what the grid holds, with the colours worked out anew by PartColors. The layout follows
// m_mode, that is the last refresh. Errors leave as exceptions for ExportButtonClick to report.
void TxpCurriculumAnalyzeForm::ExportToFile(const QString &FileName)
{
    xp::Workbook book;
    // Excel allows at most 31 characters in a sheet name, so the title is cut to 30.
    xp::Worksheet &sheet = book.addSheet(xp::sanitizeSheetName(QGuiApplication::applicationDisplayName().left(30)));
    const auto format = [&book](const QColor &Back, const QColor &Text) {
        xp::CellFormat f;
        f.background = Back.rgb();
        f.fontColor = Text.rgb();
        return book.addFormat(f);
    };
    // A cell gets a format only when PartColors has something to mark; the others stay plain
    // instead of being filled with white.
    const auto colored = [&](const TCourseData &D, int Part, int Row, int Column, const QVariant &Value) {
        QColor back = Qt::white, text = Qt::black;
        if (D.PartColors(Part, back, text))
            sheet.setCell(Row, Column, Value, format(back, text));
        else
            sheet.setValue(Row, Column, Value);
    };
    if (m_mode == 1) {
        // Head disciplines down, three columns (УП, РПД, ТП) per curriculum.
        for (int r = 1; r < Grid->RowCount(); ++r) {
            // Curriculum 1 takes sheet columns 1 to 3, curriculum 2 takes 4 to 6. Column 0 is kept
            // for the discipline names.
            const int first = 1 + (r - 1) * 3;
            sheet.setValue(0, first, Grid->Cells(0, r));
            sheet.mergeCells({0, first, 0, first + 2});
            sheet.setValue(1, first, QStringLiteral("УП"));
            sheet.setValue(1, first + 1, QStringLiteral("РПД"));
            sheet.setValue(1, first + 2, QStringLiteral("ТП"));
        }
        for (int c = 1; c < Grid->ColCount(); ++c) {
            // Two heading rows stand above the data, so the first discipline, grid column 1, goes
            // to sheet row 2.
            const int sheetRow = c + 1;
            sheet.setValue(sheetRow, 0, Grid->Cells(c, 0));
            for (int r = 1; r < Grid->RowCount(); ++r)
                if (const TCourseData *d = CellData(c, r)) {
                    const int first = 1 + (r - 1) * 3;
                    colored(*d, 1, sheetRow, first, d->CurTotal);
                    colored(*d, 2, sheetRow, first + 1, d->RpdTotal);
                    colored(*d, 3, sheetRow, first + 2, d->TpTotal);
                }
        }
    } else {
        // The compact layout goes out cell for cell at the same positions. Cells with a record are
        // coloured, the curriculum names are plain text, and empty ones are skipped.
        for (int r = 0; r < Grid->RowCount(); ++r)
            for (int c = 0; c < Grid->ColCount(); ++c) {
                if (const TCourseData *d = CellData(c, r))
                    colored(*d, 0, r, c, d->DisplayName);
                else if (!Grid->Cells(c, r).isEmpty())
                    sheet.setValue(r, c, Grid->Cells(c, r));
            }
    }
    // The extension decides the format, in any letter case. Everything other than "xlsx" is
    // written as xls.
    if (QFileInfo(FileName).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0)
        xp::writeXlsx(book, FileName);
    else
        xp::writeXls(book, FileName);
}
