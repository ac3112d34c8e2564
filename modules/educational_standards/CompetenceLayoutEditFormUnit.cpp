/*
 * Shows and edits how much each discipline weighs in each competence of one programme for one
 * study year. LoadLayout() creates a block per competence and has LoadCompetenceDisciplines() fill
 * its grid, so QDemandId, StudyYearId and ReadOnly have to be set before it. The grids are the
 * working copy: weights stand there as fractions of one and in the database as whole
 * ten-thousandths, and hidden keys in the object slots tell stored rows from new ones. Saving
 * closes open editors, checks the sums and then writes the grids back, block by block.
 */
#include "CompetenceLayoutEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "FloatText.h"
#include "FormatSettings.h"
#include "Variants.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpStringGrid.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <memory>

namespace {

// The grid's hidden keys of a row: the discipline, the stored weight row.
constexpr int kLayoutCidSlot = 0;
// 0 in this slot marks a row that is not in comp_course_cur yet; SaveLayout() chooses between
// insert and update by it.
constexpr int kLayoutIdSlot = 1;

// Takes the fraction, not the stored number, so callers divide by 10000 first: a stored 2500 comes
// in as 0.25.
QString layoutWeightText(double Value)
{
    return xp::format(QStringLiteral("%f"), {Value});
}

// Competences of the programme, from the requirement rows of its standard.
QString layoutCompetencesSql(qint32 QDemand)
{
    // The union joins competences linked to the standard's rows through a link table with those
    // named in the rows directly, and drops repeats, so a competence found both ways gives one
    // block. %0:d puts the single argument into both halves.
    return xp::format(
        QStringLiteral(
            "SELECT cc.compet_code_id AS cc_id, cc.compet_code, cc.study_result FROM ( \r\n"
            "  SELECT l.cc_id FROM qualif_demands q JOIN militaryprofession mp ON mp.mpid = q.mpid \r\n"
            "    JOIN direct_demand_3a d ON d.edu_direct_id = mp.edu_direct_id \r\n"
            "    JOIN competence_codes_direct_demand_3a l ON l.dd3_id = d.direct_demand3a_id WHERE q.q_demand_id = %0:d \r\n"
            "  UNION SELECT d.compet_code_id FROM qualif_demands q JOIN militaryprofession mp ON mp.mpid = q.mpid \r\n"
            "    JOIN direct_demand_3 d ON d.edu_direct_id = mp.edu_direct_id WHERE q.q_demand_id = %0:d) x \r\n"
            "JOIN competence_codes cc ON cc.compet_code_id = x.cc_id \r\n"
            "GROUP BY cc.compet_code_id, cc.compet_code, cc.study_result ORDER BY cc.compet_code"),
        {QDemand});
}

// A row without a key falls back to 0 and counts as empty. This keeps the blank row of an empty
// grid out of the sums, the exclusion list and the save.
bool layoutRowHasDiscipline(const xp::StringGrid *Grid, int Row)
{
    return VarToIntDef(Grid->Objects(kLayoutCidSlot, Row), 0) > 0;
}

} // namespace

// Builds the frame with an empty scroll area; the blocks come later from LoadLayout(). The base is
// constructed with TDeferredCreate, and FinishCreate() closes the constructor once the child
// widgets exist.
TCompetenceLayoutEditForm::TCompetenceLayoutEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("CompetenceLayoutEditForm"));
    setWindowTitle(QStringLiteral("Наполнение компетенций"));
    resize(900, 640);
    auto *root = new QVBoxLayout(ClientArea());
    auto *head = new QHBoxLayout;
    HeadingLabel = new QLabel(QStringLiteral("Военная специальность:"), ClientArea());
    HeadingValue = new QLabel(ClientArea());
    HeadingValue->setObjectName(QStringLiteral("HeadingValue"));
    HeadingValue->setWordWrap(true);
    head->addWidget(HeadingLabel);
    head->addWidget(HeadingValue, 1);
    root->addLayout(head);
    ScrollBox = new QScrollArea(ClientArea());
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    auto *inner = new QWidget(ScrollBox);
    m_blocks = new QVBoxLayout(inner);
    m_blocks->setAlignment(Qt::AlignTop);
    m_blocks->setSpacing(0);
    ScrollBox->setWidget(inner);
    root->addWidget(ScrollBox, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setCaption(QStringLiteral("Сохранить"));
    SaveButton->setDefault(true);
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setCaption(QStringLiteral("Отмена"));
    CancelButton->setAutoDefault(false);
    CancelButton->setProperty("cancel", true);
    bottom->addWidget(SaveButton);
    bottom->addWidget(CancelButton);
    root->addLayout(bottom);
    connect(SaveButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QAbstractButton::clicked, this, [this] { SetModalResult(mrCancel); });
    FinishCreate();
}

TCompetenceLayoutEditForm::~TCompetenceLayoutEditForm() = default;

void TCompetenceLayoutEditForm::FormShow()
{
    TxpForm::FormShow();
    QString name;
    // concat_ws skips nulls, so a speciality without a short name shows its name with no space in
    // front.
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("SELECT concat_ws(' ',mp.shortname, mp.name) FROM "
                                                                  "militaryprofession mp  JOIN qualif_demands q ON "
                                                                  "q.mpid=mp.mpid WHERE q.q_demand_id=%d "),
                                                   {QDemandId}));
    HeadingValue->setText(name);
    HeadingValue->setMaximumWidth(qMax(100, width() - HeadingLabel->x() - 10));
}

// Returns a pointer into Blocks, so changes made through it reach the stored block. Null means the
// competence has no block, which both button handlers check.
TCompetenceLayoutEditForm::TBlock *TCompetenceLayoutEditForm::BlockOf(qint32 Competence)
{
    for (TBlock &b : Blocks)
        if (b.Competence == Competence)
            return &b;
    return nullptr;
}

// Appends one block per competence and clears nothing first, so it is to be called once per form.
void TCompetenceLayoutEditForm::LoadLayout()
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(layoutCompetencesSql(QDemandId));
    QWidget *inner = ScrollBox->widget();
    for (; !q->Eof(); q->Next()) {
        TBlock b;
        b.Competence = q->FieldByName(QStringLiteral("cc_id"))->AsInteger();
        b.Code = q->FieldByName(QStringLiteral("compet_code"))->AsString();
        const QString result = q->FieldByName(QStringLiteral("study_result"))->AsString();
        b.Panel = new QWidget(inner);
        b.Panel->setObjectName(QStringLiteral("Block_%1").arg(b.Competence));
        b.Panel->setProperty("competence", b.Competence);
        auto *v = new QVBoxLayout(b.Panel);
        v->setContentsMargins(2, 2, 2, 2);
        auto *header = new QHBoxLayout;
        QFont bold = font();
        bold.setBold(true);
        b.CodeLabel = new QLabel(b.Code, b.Panel);
        b.CodeLabel->setFixedWidth(100);
        b.CodeLabel->setFont(bold);
        b.ResultLabel = new QLabel(result, b.Panel);
        b.ResultLabel->setWordWrap(true);
        b.TotalLabel = new QLabel(b.Panel);
        b.TotalLabel->setObjectName(QStringLiteral("Total_%1").arg(b.Competence));
        b.TotalLabel->setFixedWidth(100);
        b.TotalLabel->setFont(bold);
        b.TotalLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
        header->addWidget(b.CodeLabel, 0, Qt::AlignTop);
        header->addWidget(b.ResultLabel, 1);
        header->addWidget(b.TotalLabel, 0, Qt::AlignTop);
        // Estimates the height of the wrapped text as one line of 20 pixels per 100 bytes of
        // UTF-8. A Cyrillic letter takes two bytes, so 120 of them make 240 bytes, three lines,
        // and 20 * 3 + 8 = 68.
        b.HeaderHeight = 20 * (int(result.toUtf8().size()) / 100 + 1) + 8;
        auto *headerBox = new QWidget(b.Panel);
        headerBox->setLayout(header);
        headerBox->setFixedHeight(b.HeaderHeight);
        v->addWidget(headerBox);
        auto *body = new QHBoxLayout;
        b.Grid = new xp::StringGrid(b.Panel);
        b.Grid->setObjectName(QStringLiteral("Grid_%1").arg(b.Competence));
        b.Grid->setProperty("competence", b.Competence);
        b.Grid->setColCount(3);
        b.Grid->setRowCount(2);
        b.Grid->setFixedRows(1);
        // With the first two columns fixed, the weight column is the one left to edit. Row 0 holds
        // the headings and disciplines start in row 1.
        b.Grid->setFixedCols(2);
        b.Grid->setColWidths(0, 100);
        b.Grid->setColWidths(1, 400);
        b.Grid->setColWidths(2, 30);
        TGridOptions options = b.Grid->Options();
        for (TGridOption o : {TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
                              TGridOption::goHorzLine})
            options.include(o);
        if (!ReadOnly)
            options.include(TGridOption::goEditing);
        b.Grid->setOptions(options);
        b.Grid->setCells(0, 0, QStringLiteral("Индекс"));
        b.Grid->setCells(1, 0, QStringLiteral("Дисциплины"));
        b.Grid->setCells(2, 0, QStringLiteral("Вес"));
        body->addWidget(b.Grid, 1);
        auto *side = new QVBoxLayout;
        b.AllCompetences = new QCheckBox(QStringLiteral("Все компетенции"), b.Panel);
        b.AllCompetences->setProperty("competence", b.Competence);
        b.AddButton = new TAdvGlowButton(b.Panel);
        b.AddButton->setObjectName(QStringLiteral("AddButton_%1").arg(b.Competence));
        b.AddButton->setCaption(QStringLiteral("Добавить"));
        b.AddButton->setFixedWidth(80);
        b.AddButton->setAutoDefault(false);
        b.AddButton->setProperty("competence", b.Competence);
        b.DeleteButton = new TAdvGlowButton(b.Panel);
        b.DeleteButton->setObjectName(QStringLiteral("DeleteButton_%1").arg(b.Competence));
        b.DeleteButton->setCaption(QStringLiteral("Удалить"));
        b.DeleteButton->setFixedWidth(80);
        b.DeleteButton->setAutoDefault(false);
        b.DeleteButton->setProperty("competence", b.Competence);
        b.AddButton->setEnabled(!ReadOnly);
        b.DeleteButton->setEnabled(!ReadOnly);
        side->setSpacing(4);
        side->addWidget(b.AllCompetences);
        side->addWidget(b.AddButton);
        side->addWidget(b.DeleteButton);
        side->addStretch(1);
        auto *sideBox = new QWidget(b.Panel);
        sideBox->setFixedWidth(120);
        sideBox->setLayout(side);
        body->addWidget(sideBox);
        v->addLayout(body, 1);
        // The handlers capture the id and not b, which is a local that ends with this loop step;
        // the block is looked up again through BlockOf() on each click.
        const qint32 key = b.Competence;
        connect(b.AddButton, &QAbstractButton::clicked, this,
                [this, key] { Guard(QStringLiteral("CrsAddBtnClick"), [this, key] { CrsAddBtnClick(key); }); });
        connect(b.DeleteButton, &QAbstractButton::clicked, this,
                [this, key] { Guard(QStringLiteral("CrsDeleteBtnClick"), [this, key] { CrsDeleteBtnClick(key); }); });
        const double total = LoadCompetenceDisciplines(b.Competence, b.Grid);
        b.TotalLabel->setText(layoutWeightText(total));
        // The total is a sum of whole ten-thousandths divided once, so a full set such as 2500 +
        // 7500 gives exactly 1.0 and the comparison can be exact. Adding up fractions could miss
        // it.
        if (total == 1.0) {
            for (QLabel *l : {b.CodeLabel, b.TotalLabel}) {
                QPalette p = l->palette();
                p.setColor(QPalette::WindowText, QColor(0, 128, 0));
                l->setPalette(p);
            }
        }
        m_blocks->addWidget(b.Panel);
        CompetenceGrids.insert(b.Code, b.Grid);
        Blocks.push_back(b);
        FitCompetenceBlock(Blocks.back());
    }
}

// Fills the grid with the stored disciplines of one competence, heaviest first, and returns their
// total as a fraction of one, 0.0 if there are none. The query is limited to the same year and
// programme as the delete in SaveLayout().
double TCompetenceLayoutEditForm::LoadCompetenceDisciplines(qint32 Competence, xp::StringGrid *Grid)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT ccc.id, ccc.cid, round(ccc.value) AS value, c.course_index, c.title \r\n"
                                  "FROM comp_course_cur ccc JOIN courses c ON c.cid = ccc.cid \r\n"
                                  "WHERE ccc.syid = %0:d AND ccc.q_demand_id = %1:d AND ccc.compet_code_id = %2:d \r\n"
                                  "ORDER BY ccc.value DESC, c.title, c.course_index"),
                   {StudyYearId, QDemandId, Competence}));
    std::vector<std::array<QVariant, 5>> rows;
    for (; !q->Eof(); q->Next())
        rows.push_back({q->FieldByName(QStringLiteral("course_index"))->AsString(), q->FieldByName(QStringLiteral("title"))->AsString(),
                        q->FieldByName(QStringLiteral("cid"))->AsInteger(), q->FieldByName(QStringLiteral("id"))->AsInteger(),
                        q->FieldByName(QStringLiteral("value"))->AsLargeInt()});
    // The heading row plus at least one row below it, so a competence without disciplines keeps a
    // blank row that has no key.
    Grid->setRowCount(qMax(2, int(rows.size()) + 1));
    qint64 sum = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        const auto &r = rows[size_t(i)];
        Grid->setCells(0, i + 1, r[0].toString());
        Grid->setCells(1, i + 1, r[1].toString());
        Grid->setObjects(kLayoutCidSlot, i + 1, r[2]);
        Grid->setObjects(kLayoutIdSlot, i + 1, r[3]);
        Grid->setCells(2, i + 1, layoutWeightText(double(r[4].toLongLong()) / 10000.0));
        sum += r[4].toLongLong();
    }
    return double(sum) / 10000.0;
}

// A grid with few rows counts as 90 high: with a heading of 28 the panel gets 10 + 28 + 90 = 128.
// The height is fixed and does not follow the grid, so this is called again after rows are added.
void TCompetenceLayoutEditForm::FitCompetenceBlock(TBlock &Block)
{
    const int rows = Block.Grid->RowCount();
    Block.Panel->setFixedHeight(10 + Block.HeaderHeight + qMax(rows * (Block.Grid->DefaultRowHeight() + 2), 90));
}

// Turns the cell text into the stored form, whole ten-thousandths: 0.25 gives 2500. Empty text and
// text that is not a number give 0, which SaveLayout() treats as no weight.
qint64 TCompetenceLayoutEditForm::WeightOf(const QString &Text)
{
    QString t = Text.trimmed();
    if (t.isEmpty())
        return 0;
    double v = 0;
    if (!xp::tryStrToFloat(t, v))
        return 0;
    return qint64(std::nearbyint(v * 10000.0));
}

// Lets the user pick disciplines that are not in the grid yet and appends them without a weight.
// With the check box off, the choice is limited to those already linked to the competence; with it
// on, the picked ones become linked and so pass that filter next time.
void TCompetenceLayoutEditForm::CrsAddBtnClick(qint32 Competence)
{
    TBlock *b = BlockOf(Competence);
    if (!b || !b->Grid)
        return;
    xp::StringGrid *g = b->Grid;
    const bool all = b->AllCompetences->isChecked();
    // The zero keeps the list from being empty, as NOT IN () is a syntax error. It hides no
    // discipline of the grid, whose keys are above 0.
    QStringList excluded{QStringLiteral("0")};
    // Filled rows stand together at the top, because adding appends after them and deleting closes
    // the gap, so their number also gives the place of the first new row.
    int filled = 0;
    for (int r = 1; r < g->RowCount(); ++r)
        if (layoutRowHasDiscipline(g, r)) {
            excluded << QString::number(VarToIntDef(g->Objects(kLayoutCidSlot, r), 0));
            ++filled;
        }
    const QString linked = all ? QString()
                               : xp::format(QStringLiteral("AND c.cid IN (SELECT ccc.cid FROM competence_codes_courses ccc "
                                                           "WHERE ccc.compet_code_id = %d) "),
                                            {Competence});
    // A course qualifies if the standard names it for this competence, if the programme names it,
    // or if it belongs to a group or cycle the programme names. A group counts where the row has
    // no course, and a cycle where it has neither, so the narrowest entry of a row decides.
    const QString sql = xp::format(
        QStringLiteral(
            "SELECT c.cid, c.course_index AS \"Индекс\", c.title AS \"Наименование\", c.alias AS \"Сокр.\" FROM courses c \r\n"
            "WHERE c.cid NOT IN (%2:s) %3:s AND c.cid IN ( \r\n"
            "  SELECT d.cid FROM qualif_demands q JOIN militaryprofession mp ON mp.mpid = q.mpid \r\n"
            "    JOIN direct_demand_3 d ON d.edu_direct_id = mp.edu_direct_id WHERE q.q_demand_id = %0:d AND d.compet_code_id = %1:d \r\n"
            "  UNION SELECT qd.cid FROM q_demand_disciplines qd WHERE qd.q_demand_id = %0:d AND qd.cid > 0 \r\n"
            "  UNION SELECT cg.cid FROM q_demand_disciplines qd JOIN courses cg ON cg.dis_group_id = qd.dis_group_id \r\n"
            "    WHERE qd.q_demand_id = %0:d AND coalesce(qd.cid, 0) = 0 AND qd.dis_group_id > 0 \r\n"
            "  UNION SELECT cy.cid FROM q_demand_disciplines qd JOIN discipline_groups dg ON dg.dis_cycle_id = qd.dis_cycle_id \r\n"
            "    JOIN courses cy ON cy.dis_group_id = dg.dis_group_id \r\n"
            "    WHERE qd.q_demand_id = %0:d AND coalesce(qd.cid, 0) = 0 AND coalesce(qd.dis_group_id, 0) = 0 AND qd.dis_cycle_id > 0) \r\n"
            "ORDER BY c.course_index, c.title"),
        {QDemandId, Competence, excluded.join(u','), linked});
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Дисциплины"), false, true, 0, QString(), QString(), QString(), false, false)
        || chosen.trimmed().isEmpty())
        return;
    TxpDataModule &dm = dataModule();
    // NOT EXISTS leaves out pairs that are already linked, so picking a linked discipline adds no
    // second row.
    if (all)
        dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO competence_codes_courses (compet_code_id,cid) SELECT %0:d, c.cid "
                                                "FROM courses c WHERE c.cid IN (%1:s)  AND NOT EXISTS(SELECT 1 FROM "
                                                "competence_codes_courses cc WHERE cc.compet_code_id=%0:d AND cc.cid=c.cid); "),
                                 {Competence, chosen}));
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
        QStringLiteral("SELECT cid, course_index, title FROM courses WHERE cid IN (%1) ORDER BY title, course_index").arg(chosen));
    std::vector<std::array<QVariant, 3>> rows;
    for (; !q->Eof(); q->Next())
        rows.push_back({q->FieldByName(QStringLiteral("course_index"))->AsString(), q->FieldByName(QStringLiteral("title"))->AsString(),
                        q->FieldByName(QStringLiteral("cid"))->AsInteger()});
    // Three filled rows and two picked ones give 3 + 1 + 2 = 6 rows, the new ones being 4 and 5.
    // In an empty grid filled is 0 and the blank row 1 is overwritten.
    g->setRowCount(filled + 1 + int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const int r = filled + 1 + i;
        g->setCells(0, r, rows[size_t(i)][0].toString());
        g->setCells(1, r, rows[size_t(i)][1].toString());
        g->setCells(2, r, QString());
        g->setObjects(kLayoutCidSlot, r, rows[size_t(i)][2]);
        g->setObjects(kLayoutIdSlot, r, 0);
    }
    FitCompetenceBlock(*b);
}

// Takes the current row out of the grid and leaves the database alone; the stored weight goes when
// SaveLayout() finds its id missing.
void TCompetenceLayoutEditForm::CrsDeleteBtnClick(qint32 Competence)
{
    TBlock *b = BlockOf(Competence);
    if (!b || !b->Grid)
        return;
    xp::StringGrid *g = b->Grid;
    const int current = g->Row();
    if (current < 1)
        return;
    const int last = g->RowCount() - 1;
    // Moves each lower row up by one together with its keys, so an id stays with its discipline.
    // The keys sit in slots 0 and 1, so column 2 has none to move.
    for (int r = current; r < last; ++r)
        for (int c = 0; c < 3; ++c) {
            g->setCells(c, r, g->Cells(c, r + 1));
            if (c < 2)
                g->setObjects(c, r, g->Objects(c, r + 1));
        }
    for (int c = 0; c < 3; ++c)
        g->setCells(c, last, QString());
    g->setObjects(kLayoutCidSlot, last, 0);
    g->setObjects(kLayoutIdSlot, last, 0);
    // The heading and one row below it have to stay. After the last discipline is deleted, the row
    // cleared above remains as the blank one.
    if (g->RowCount() > 2)
        g->setRowCount(g->RowCount() - 1);
}

// Stops at the first competence whose weights exceed one whole and reports the excess: a sum of
// 12500 gives 1.25 - 1.0 = 0.25. Exactly 10000 passes, and so does less.
bool TCompetenceLayoutEditForm::ValidateWeights()
{
    for (const TBlock &b : Blocks) {
        qint64 sum = 0;
        for (int r = 1; r < b.Grid->RowCount(); ++r)
            if (layoutRowHasDiscipline(b.Grid, r))
                sum += WeightOf(b.Grid->Cells(2, r));
        if (sum > 10000) {
            ShowWarning(xp::format(QStringLiteral("Превышение для %s на %f"), {b.Code, double(sum) / 10000.0 - 1.0}));
            return false;
        }
    }
    return true;
}

// Brings the stored weights in line with the grids, one batch per competence. A row with a weight
// is inserted or updated by its id, a stored row whose weight is now empty or 0 is deleted, and a
// new row without a weight is not written. The sums are not checked here, so ValidateWeights() has
// to come first.
void TCompetenceLayoutEditForm::SaveLayout()
{
    for (const TBlock &b : Blocks) {
        xp::StringGrid *g = b.Grid;
        QStringList kept{QStringLiteral("0")};
        for (int r = 1; r < g->RowCount(); ++r)
            if (const int id = VarToIntDef(g->Objects(kLayoutIdSlot, r), 0); id != 0)
                kept << QString::number(id);
        // This delete has to lead the batch: rows inserted before it would have ids outside the
        // kept list and be removed again. If the list holds just its starting 0, the stored rows
        // of this competence, year and programme all go.
        QString batch = xp::format(QStringLiteral("DELETE FROM comp_course_cur WHERE compet_code_id=%d AND syid=%d AND "
                                                  "q_demand_id=%d AND id NOT IN (%s); "),
                                   {b.Competence, StudyYearId, QDemandId, kept.join(u',')});
        for (int r = 1; r < g->RowCount(); ++r) {
            if (!layoutRowHasDiscipline(g, r))
                continue;
            const qint64 weight = WeightOf(g->Cells(2, r));
            const int id = VarToIntDef(g->Objects(kLayoutIdSlot, r), 0);
            const int cid = VarToIntDef(g->Objects(kLayoutCidSlot, r), 0);
            if (id == 0 && weight > 0)
                batch += xp::format(QStringLiteral("INSERT INTO comp_course_cur(compet_code_id,cid,syid,q_demand_id,value) VALUES "
                                                   "(%d,%d,%d,%d,%s); "),
                                    {b.Competence, cid, StudyYearId, QDemandId, FloatToSqlStr(double(weight))});
            else if (id != 0 && weight > 0)
                batch += xp::format(QStringLiteral("UPDATE comp_course_cur SET value=%s WHERE id=%d; "),
                                    {FloatToSqlStr(double(weight)), id});
            else if (id != 0)
                batch += xp::format(QStringLiteral("DELETE FROM comp_course_cur  WHERE id=%d; "), {id});
        }
        dataModule().ExecuteSQL(batch);
    }
}

void TCompetenceLayoutEditForm::SaveButtonClick()
{
    SaveButton->setFocus();
    // The check and the save read the cells, so a weight still being typed has to be taken over
    // from its editor first.
    for (const TBlock &b : Blocks)
        if (b.Grid->EditorVisible() && b.Grid->EditorGetValue())
            b.Grid->setEditorMode(false);
    if (!ValidateWeights())
        return;
    SaveLayout();
    // Set after the save, so an exception there does not close the form with mrOk.
    SetModalResult(mrOk);
}
