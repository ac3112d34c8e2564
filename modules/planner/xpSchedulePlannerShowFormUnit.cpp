/*
 * Shows planned rows of groups as a grid with a column per day and pair of a term. The caller sets
 * TermId, hands over the rows with AddGroup and then calls BuildGrid, which may be called again
 * after changes. BuildGrid first gathers the ids the rows use and reads their texts with one query
 * per kind, then lays out the columns from the term's periods and dates, and last writes the
 * lessons. A lesson's column follows from its slot index alone, so the rows must start on the
 * term's first day.
 */
#include "xpSchedulePlannerShowFormUnit.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "Field.h"
#include "Format.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QDate>
#include <QHBoxLayout>
#include <QStringList>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

namespace {

// The ids as an "in" list of integers.
template <class Ids> QString showFormIdList(const Ids &Keys)
{
    QStringList ids;
    for (const int id : Keys)
        ids << xp::format(QStringLiteral("%d"), {id});
    return ids.join(QStringLiteral(", "));
}

// The keys already in Texts say which ids to ask for, and the values are filled in. Select has to
// end with the column that is compared and to return the text as its second column, which is read
// by position. An id the server does not know keeps the empty text it was entered with.
void showFormTexts(std::map<int, QString> &Texts, const QString &Select, const QString &Key)
{
    // With no ids the statement would end in "IN ()", which is not valid SQL.
    if (Texts.empty())
        return;
    std::vector<int> ids;
    for (const auto &entry : Texts)
        ids.push_back(entry.first);
    std::unique_ptr<TqdmQuery> q =
        xpDataModule()->CreateDataSetFromSQL(Select + QStringLiteral(" IN (") + showFormIdList(ids) + QStringLiteral(")"));
    for (q->First(); !q->Eof(); q->Next())
        Texts[q->Fields().FieldByName(Key)->AsInteger()] = q->Fields().Fields(1)->AsString();
}

} // namespace

TxpSchedulePlannerShowForm::TxpSchedulePlannerShowForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpSchedulePlannerShowForm::~TxpSchedulePlannerShowForm()
{
    FormDestroy();
}

void TxpSchedulePlannerShowForm::buildUi()
{
    setObjectName(QStringLiteral("xpSchedulePlannerShowForm"));
    setWindowTitle(QStringLiteral("Расстановка потоковых занятий"));
    setMinimumSize(400, 300);
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    Grid = new TAdvStringGrid(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setDefaultColWidth(80);
    Grid->setDefaultRowHeight(22);
    Grid->setColCount(2);
    Grid->setRowCount(3);
    Grid->setFixedCols(1);
    Grid->setFixedRows(2);
    using enum TGridOption;
    Grid->setOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSpanning,
                                  goSmoothScroll});
    layout->addWidget(Grid, 1);
    pnlBottom = new QWidget(ClientArea());
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->addStretch(1);
    CloseButton = new TAdvGlowButton(pnlBottom);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setText(QStringLiteral("Закрыть"));
    CloseButton->setProperty("cancel", true);
    bottom->addWidget(CloseButton);
    layout->addWidget(pnlBottom);
    CloseButton->setOnClick([this](QObject *) { Guard(QStringLiteral("CloseButtonClick"), [this] { CloseButtonClick(); }); });
}

void TxpSchedulePlannerShowForm::FormCreate()
{
    TxpForm::FormCreate();
    ShownGroups.clear();
    CourseTexts.clear();
    EventToolTexts.clear();
    OrganizationTexts.clear();
}

void TxpSchedulePlannerShowForm::FormDestroy()
{
    // The destructor calls this too, so the flag turns a second call into a no-op.
    if (m_destroyed)
        return;
    m_destroyed = true;
    ShownGroups.clear();
    CourseTexts.clear();
    EventToolTexts.clear();
    OrganizationTexts.clear();
}

void TxpSchedulePlannerShowForm::CloseButtonClick()
{
    close();
}

void TxpSchedulePlannerShowForm::AddGroup(int GroupId, const TxpSchedulePlannerGroupSchedule &Row)
{
    // A replaced group loses its old place and goes to the end of the view. The row is copied, but
    // its cells still point at the model's themes, so the model has to live until BuildGrid has
    // read them.
    std::erase_if(ShownGroups, [GroupId](const auto &Entry) { return Entry.first == GroupId; });
    auto group = std::make_unique<TxpSchedulePlannerShowFormGroup>();
    group->ScheduleRow = Row;
    ShownGroups.emplace_back(GroupId, std::move(group));
}

void TxpSchedulePlannerShowForm::BuildGrid()
{
    TxpDataModule *dm = xpDataModule();
    // 1. group names
    {
        std::map<int, QString> names;
        for (const auto &entry : ShownGroups)
            names.try_emplace(entry.first);
        showFormTexts(names, QStringLiteral("SELECT gid, name FROM groupname WHERE gid"), QStringLiteral("gid"));
        for (auto &entry : ShownGroups)
            entry.second->GroupName = names[entry.first];
    }
    // 2. texts of the courses, lesson kinds and organisations
    CourseTexts.clear();
    EventToolTexts.clear();
    OrganizationTexts.clear();
    for (const auto &entry : ShownGroups) {
        const TxpSchedulePlannerGroupSchedule &row = entry.second->ScheduleRow;
        // The maps hold each id once, however many slots repeat it. Cells without a theme or whose
        // theme has no work are free or carry the busy mark, and need no texts.
        for (std::size_t j = 0; j < row.size(); ++j) {
            const TxpScedulePlannerInitialWorkTheme *theme = row[j].Theme;
            if (!theme || !theme->Work())
                continue;
            CourseTexts.try_emplace(theme->Work()->CourseId());
            EventToolTexts.try_emplace(theme->Work()->EventToolId());
            OrganizationTexts.try_emplace(theme->OrgId);
        }
    }
    showFormTexts(CourseTexts,
                  QStringLiteral("SELECT cid, coalesce(nullif(trim(alias), ''), trim(title)) as title FROM courses WHERE cid"),
                  QStringLiteral("cid"));
    showFormTexts(EventToolTexts,
                  QStringLiteral("SELECT typeid, coalesce(nullif(trim(alias), ''), trim(typename)) as typename "
                                 "FROM eventtools WHERE typeid"),
                  QStringLiteral("typeid"));
    showFormTexts(OrganizationTexts,
                  QStringLiteral("SELECT oid, coalesce(nullif(trim(title_index), ''), trim(title)) as title "
                                 "FROM organizations WHERE oid"),
                  QStringLiteral("oid"));

    // 3. an empty grid, repainted once at the end
    Grid->BeginGridUpdate();
    // Ends the update on every way out, also when one of the queries below raises; otherwise the
    // grid would stay locked against repainting.
    struct EndUpdate
    {
        TAdvStringGrid *Grid;
        ~EndUpdate() { Grid->EndGridUpdate(); }
    } endUpdate{Grid};
    const int fixedCols = Grid->FixedCols();
    const int fixedRows = Grid->FixedRows();
    Grid->ClearCellProperties();
    // Shrinking to a single data cell and emptying what is left keeps the texts of an earlier
    // BuildGrid from showing up when the grid grows again.
    Grid->setColCount(fixedCols + 1);
    Grid->setRowCount(fixedRows + 1);
    for (int r = 0; r < Grid->RowCount(); ++r)
        for (int c = 0; c < Grid->ColCount(); ++c) {
            Grid->setCells(c, r, QString());
            Grid->SetCellObject(c, r, QVariant());
        }
    Grid->ClearCellProperties();

    // 4. the pairs and dates of the term
    std::vector<QString> periods;
    {
        std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT p.lid, p.name FROM periods p JOIN terms t ON t.year = p.s_year_id "
                                      "WHERE t.trmid = %d AND p.status = 1 ORDER BY p.starttime, p.stoptime"),
                       {TermId}));
        for (q->First(); !q->Eof(); q->Next())
            periods.push_back(q->Fields().FieldByName(u"name")->AsString());
    }
    // The number of periods is taken as the pairs per day. It has to equal the pairs per day the
    // rows were planned with, or the lessons after the first day would stand under the wrong
    // dates.
    const int p = int(periods.size());
    QDate start;
    QDate end;
    {
        std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT str_to_date(term_begin, '%%d.%%m.%%Y') AS term_begin, "
                                      "str_to_date(term_end, '%%d.%%m.%%Y') AS term_end FROM terms WHERE trmid = %d"),
                       {TermId}));
        // A missing term or an empty date leaves an invalid QDate, and the grid then gets no slot
        // columns but still lists the groups.
        if (!q->Eof()) {
            const TField *b = q->Fields().Fields(0);
            const TField *e = q->Fields().Fields(1);
            if (!b->IsNull())
                start = b->AsDateTime().date();
            if (!e->IsNull())
                end = e->AsDateTime().date();
        }
    }
    // 5. a column per day and pair
    int slotCount = 0;
    if (start.isValid() && end.isValid() && start < end && p > 0) {
        // Both end days count. Three days of 6 pairs give 18 columns, and pair index 2 of day
        // index 1 stands at fixedCols + 8, the same place as slot 8 of a row.
        const int days = int(start.daysTo(end)) + 1;
        slotCount = days * p;
        Grid->setColCount(fixedCols + slotCount);
        for (int d = 0; d < days; ++d) {
            const QString date = start.addDays(d).toString(QStringLiteral("dd.MM"));
            for (int q = 0; q < p; ++q) {
                Grid->setCells(fixedCols + d * p + q, 0, date);
                Grid->setCells(fixedCols + d * p + q, 1, periods[std::size_t(q)]);
            }
            Grid->MergeCells(fixedCols + d * p, 0, p, 1);
        }
    }
    // 6. a row per group
    Grid->setRowCount(fixedRows + int(ShownGroups.size()));
    // 7. the lessons
    for (std::size_t i = 0; i < ShownGroups.size(); ++i) {
        const TxpSchedulePlannerShowFormGroup &group = *ShownGroups[i].second;
        const int row = fixedRows + int(i);
        Grid->setCells(0, row, group.GroupName);
        // A row may be longer than the columns or shorter; only the slots that both have are
        // written, so no cell outside the grid is touched.
        const std::size_t n = std::min(group.ScheduleRow.size(), std::size_t(slotCount));
        for (std::size_t j = 0; j < n; ++j) {
            const TxpScedulePlannerInitialWorkTheme *theme = group.ScheduleRow[j].Theme;
            if (!theme || !theme->Work())
                continue;
            Grid->setCells(fixedCols + int(j), row,
                           CourseTexts[theme->Work()->CourseId()] + QStringLiteral("/")
                               + EventToolTexts[theme->Work()->EventToolId()] + QStringLiteral("/")
                               + OrganizationTexts[theme->OrgId]);
        }
    }
}
