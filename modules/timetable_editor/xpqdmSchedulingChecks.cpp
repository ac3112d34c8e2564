// The weekly editor's checks from outside the grid: the curriculum hours of a
// group, the disciplines against the curricula, the timetable's errors, and
// the print.

#include "ModuleSql.h"
#include "xpqdmSchedulingFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "varcellunit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"

#include "ModuleContract.h"
#include "timetable_setup/xpqdmSchedulingErrorsFormUnit.h"

#include <QPushButton>
#include <QStringList>

#include <memory>

namespace {

// Runs the editor's checks against the curriculum and opens the dialogs and report that belong to
// them. Two stored functions supply the curriculum hours form and the discipline replacement form,
// and the handlers look them up at click time, so they can be set after the editor's code is
// loaded. The curriculum fix collects replacement pairs in the temporary table tmp_rup, applies
// them to the work table with one UPDATE, and then reloads just the cells that UPDATE returns. The
// connections go through Guard, and the error check leaves its result in the look of the error
// button.
TScheduleCurriculumHours &curriculumHoursSlot()
{
    // A function-local static is built on first use, so a setter called while other units are
    // still initialising finds it ready.
    static TScheduleCurriculumHours slot;
    return slot;
}
TScheduleCourseReplace &courseReplaceSlot()
{
    static TScheduleCourseReplace slot;
    return slot;
}

} // namespace

// Replaces whatever was stored before. CheckButtonClick tests the stored value first, so an empty
// one makes that button do nothing.
void SetScheduleCurriculumHours(TScheduleCurriculumHours Form)
{
    curriculumHoursSlot() = std::move(Form);
}
const TScheduleCurriculumHours &scheduleCurriculumHours()
{
    return curriculumHoursSlot();
}
// With nothing stored, FixRUPClick takes the answer to be 3 and stops at the first missing
// discipline instead of calling an empty function.
void SetScheduleCourseReplace(TScheduleCourseReplace Form)
{
    courseReplaceSlot() = std::move(Form);
}
const TScheduleCourseReplace &scheduleCourseReplace()
{
    return courseReplaceSlot();
}

void TxpqdmSchedulingForm::connectCheckCommands()
{
    // Builds a slot that runs f through Guard under the given label. The returned lambda has to
    // own f, because this helper is gone when the button is clicked; the label is kept as a bare
    // pointer, so pass string literals only.
    const auto on = [this](const char *label, std::function<void()> f) {
        return [this, label, f = std::move(f)] { Guard(QString::fromLatin1(label), f); };
    };
    connect(CheckButton, &QPushButton::clicked, this, on("CheckButtonClick", [this] { CheckButtonClick(); }));
    connect(FixRUP, &QPushButton::clicked, this, on("FixRUPClick", [this] { FixRUPClick(); }));
    connect(ErrorButton, &QPushButton::clicked, this, on("ErrorButtonClick", [this] { ErrorButtonClick(); }));
    // The second button shares the handler and the label of ErrorButton.
    connect(AdvGlowButton2, &QPushButton::clicked, this, on("ErrorButtonClick", [this] { ErrorButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this, on("PrintButtonClick", [this] { PrintButtonClick(); }));
}

// Passes the focused cell's group, the row's date and the week's bounds to the stored form.
// Without a focused row, cell or row data there is nothing to ask about, and the click is ignored.
void TxpqdmSchedulingForm::CheckButtonClick()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    TxpCellInfoSheduling *cell = GetCellInfo();
    TxpShNodeInfo *row = NodeInfo(node);
    if (!node || !cell || !row)
        return;
    QDate weekStart;
    // The week start comes from the day object in the row's name column. If the column is missing
    // or holds something else, the cast gives null and weekStart stays invalid.
    if (NameColumn) {
        const QVariant v = node->getValue(NameColumn->ItemIndex());
        if (auto *day = dynamic_cast<TWeekDayInfo *>(VarToCellData(v)))
            weekStart = day->WeekStart;
    }
    // The last day is the start plus 6, so a week from the 3rd ends on the 9th. An unknown start
    // passes two invalid dates.
    if (const TScheduleCurriculumHours &form = scheduleCurriculumHours())
        form(this, cell->GroupId, row->Date, weekStart, weekStart.isValid() ? weekStart.addDays(6) : QDate());
}

// Builds the UPDATE that moves rows to the disciplines paired in tmp_rup, which must exist and be
// filled before the statement runs. The arguments are spliced in as they are: ExtraSet follows the
// last assignment directly and must begin with a comma, and Returning must begin with a space.
QString TxpqdmSchedulingForm::CurriculumFixSql(const QString &Table, const QString &ExtraSet, const QString &RowCondition,
                                               const QString &Returning)
{
    // The condition sits in a subselect where only the table is in scope, so its bare column names
    // can't clash with those of the joined tables. An empty condition takes in every row.
    const QString rows = RowCondition.isEmpty()
                             ? QString()
                             : xp::format(QStringLiteral("WHERE w2.tid IN (SELECT tid FROM %0:s WHERE %1:s) "), {Table, RowCondition});
    // DISTINCT ON with the final ORDER BY leaves one source row per tid, that of the lowest
    // q_demand_id; otherwise several demands could match and the value written would be arbitrary.
    // The topic is looked up in the new discipline by equal title_index or equal non-empty title,
    // an index match winning. With no match both f_organizations and lesson_topic become NULL.
    // Rows without a pair in tmp_rup drop out in the join and stay unchanged.
    return xp::format(
        QStringLiteral(
            "UPDATE %0:s w SET sh_cid = x.rup_cid, f_organizations = x.new_oid, course_tema_detail_id = NULL, "
            "coursename = x.cname, lesson_topic = x.new_topic, idcathedra = x.cath%1:s "
            "FROM (SELECT DISTINCT ON (w2.tid) w2.tid, r.rup_cid, nt.oid AS new_oid, "
            "CASE WHEN nt.oid IS NULL THEN NULL ELSE coalesce(nullif(nt.title_index, ''), nt.title) END AS new_topic, "
            "coalesce(nullif(c.alias, ''), nullif(mc.shortname, ''), c.title) AS cname, "
            "(SELECT min(cc.cathedraid) FROM course2cathedra cc WHERE cc.cid = r.rup_cid AND cc.is_main <> 0) AS cath "
            "FROM %0:s w2 "
            "JOIN groupname gn ON gn.gid = w2.gid "
            "JOIN tmp_rup r ON r.sh_cid = w2.sh_cid AND r.sh_cid <> 0 "
            "JOIN qualif_demands qd ON qd.q_demand_id = r.q_demand_id AND qd.mpid = gn.f_militaryprofession "
            "JOIN curriculum cur ON cur.q_demand_id = qd.q_demand_id "
            "JOIN studyyears2curriculum sc ON sc.idcurriculum = cur.idcurriculum AND sc.syid = gn.syid "
            "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id AND qdd.cid = r.rup_cid "
            "JOIN courses c ON c.cid = r.rup_cid "
            "LEFT JOIN meta_course mc ON mc.id = c.meta_course "
            "LEFT JOIN organizations ot ON ot.oid = w2.f_organizations "
            "LEFT JOIN LATERAL (SELECT o.oid, o.title_index, o.title FROM organizations o "
            "WHERE ot.oid IS NOT NULL AND o.cid = r.rup_cid AND (o.title_index = ot.title_index "
            "OR (coalesce(ot.title, '') <> '' AND o.title = ot.title)) "
            "ORDER BY (o.title_index IS NOT DISTINCT FROM ot.title_index) DESC, o.oid LIMIT 1) nt ON true "
            "%2:sORDER BY w2.tid, r.q_demand_id) x "
            "WHERE w.tid = x.tid%3:s"),
        {Table, ExtraSet, rows, Returning});
}

// Looks for disciplines missing from the curricula group by group, lets the user choose
// replacements, and applies them together at the end.
void TxpqdmSchedulingForm::FixRUPClick()
{
    if (Grid->GetRowsCount() == 0) {
        ShowInformation(QStringLiteral("Нет данных для проверки"));
        return;
    }
    // A temporary table outlives the click within the session, so it is dropped first; a second
    // run must not meet the pairs of the first.
    xpDataModule()->ExecuteSQL(QStringLiteral("drop table if exists tmp_rup; create temporary table tmp_rup (q_demand_id integer, "
                                              "sh_cid integer, rup_cid integer); "));
    // The check begins at the focused group and goes right: with column 5 focused, columns 2 to 4
    // are skipped. Focus on column 0 or 1, or no focus, starts at 2.
    int start = 2;
    if (TcxTreeListColumn *c = Grid->GetFocusedColumn(); c && c->ItemIndex() >= 2)
        start = c->ItemIndex();
    bool replaced = false, stopped = false, mismatch = false;
    const qint32 schoolYear = qint32(GetSelectedKey(cxcbxSchoolYears, 0));
    const QString current = CurrentRowsCondition();
    // One dialog for the disciplines one demand lacks.
    const auto offer = [&](qint32 Demand, const QStringList &Keys, const QString &Caption) {
        if (Demand <= 0 || Keys.isEmpty())
            return;
        mismatch = true;
        QString replacement;
        const TScheduleCourseReplace &form = scheduleCourseReplace();
        // Result 1 brings a replacement, 5 passes on to the next demand, and anything else ends
        // the whole check.
        const int result = form ? form(this, Keys.join(QLatin1Char(',')), Demand, Caption, replacement) : 3;
        if (result == 1) {
            // The replacement text completes the INSERT, so it has to yield the three values in
            // the order of the column list.
            xpDataModule()->ExecuteSQL(QStringLiteral("INSERT INTO tmp_rup(q_demand_id, sh_cid, rup_cid) ") + replacement);
            replaced = true;
        } else if (result != 5) {
            stopped = true;
        }
    };
    for (int i = start; i < Grid->GetColumnCount() && !stopped; ++i) {
        TcxTreeListColumn *column = Grid->Columns().GetColumn(i);
        const qint32 gid = TagGroupId(column->Tag());
        if (column->ItemIndex() < 2 || gid == 0)
            continue;
        const QString caption = column->Caption()->Text();
        // Lists each discipline the group's rows use together with each demand that lacks it, so
        // one discipline can come back under several demands. The order by q_demand_id is what
        // lets the loop below gather keys by demand.
        std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT DISTINCT c.cid, qd.q_demand_id, c.alias, c.title, c.course_index "
                           "FROM (SELECT DISTINCT sh_cid FROM %0:s WHERE %1:s AND gid = %2:d) t "
                           "JOIN courses c ON c.cid = t.sh_cid "
                           "JOIN groupname gn ON gn.gid = %2:d "
                           "JOIN group_history gh ON gh.gid = gn.gid "
                           "JOIN school_year sy ON sy.xp_key = gh.school_year AND (sy.xp_key = %3:d OR sy.main = %3:d) "
                           "JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession "
                           "JOIN qualif_demands qd ON qd.mpid = mp.mpid "
                           "JOIN curriculum cur ON cur.q_demand_id = qd.q_demand_id "
                           "JOIN studyyears2curriculum sc ON sc.idcurriculum = cur.idcurriculum AND sc.syid = gn.syid "
                           "WHERE NOT EXISTS (SELECT 1 FROM q_demand_disciplines qdd WHERE qdd.q_demand_id = qd.q_demand_id "
                           "AND qdd.cid = c.cid) "
                           "ORDER BY qd.q_demand_id, c.alias, c.title, c.course_index, c.cid"),
            {WorkTable, current, gid, schoolYear}));
        qint32 demand = 0;
        QStringList keys;
        for (q->First(); !q->Eof() && !stopped; q->Next()) {
            const qint32 d = xp::fieldInt(*q, "q_demand_id");
            // A change of demand closes the previous batch. Rows (7, 11), (7, 12), (9, 11), as
            // demand and discipline, give an offer for 7 with "11,12" and later one for 9 with
            // "11". The first change offers demand 0, which is ignored.
            if (d != demand) {
                offer(demand, keys, caption);
                if (stopped)
                    break;
                demand = d;
                keys.clear();
            }
            keys << QString::number(xp::fieldInt(*q, "cid"));
        }
        // The last batch has no following row to close it, so it is offered here.
        if (!stopped)
            offer(demand, keys, caption);
    }
    if (!stopped && !mismatch) {
        ShowInformation(QStringLiteral("Дисциплины расписания соответствуют учебному плану"));
        return;
    }
    // A stop doesn't cancel earlier choices: pairs already inserted are still applied below.
    if (!replaced)
        return;
    std::unique_ptr<TqdmQuery> changed = xpDataModule()->CreateDataSetFromSQL(CurriculumFixSql(
        WorkTable, QString(), current, QStringLiteral(" RETURNING w.gid, w.day_of_week, w.period, w.starttime, w.stoptime")));
    for (changed->First(); !changed->Eof(); changed->Next()) {
        TcxTreeListNode *node = GetPeriodNode(xp::fieldInt(*changed, "day_of_week"), xp::fieldInt(*changed, "period"));
        TcxTreeListColumn *column = GetGroupColumn(xp::fieldInt(*changed, "gid"));
        if (TxpCellInfoSheduling *cell = node && column ? GetCellInfo(node, column) : nullptr) {
            // The returned row names a day, period and group but no lesson, so every lesson of
            // that cell is reloaded.
            for (int i = 0; i < cell->LessonCount(); ++i)
                cell->GetLesson(i)->Reload();
            node->UpdateCell(column);
        }
    }
    Grid->UpdateView();
    // The change lives in the work table only: closing asks before it is lost.
    if (!ReadOnly)
        OkButton->setEnabled(true);
}

// Yes checks one week and No the whole term of the chosen variant. The error button's look is set
// from the result either way, so it also loses the error look when nothing is found.
void TxpqdmSchedulingForm::ErrorButtonClick()
{
    if (cxcbxScheduleVariants->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Выберите вариант расписания."));
        return;
    }
    TxpqdmSchedulingErrorsForm errors(this);
    // Set before the checks run, so that they already work with the threshold taken at load.
    errors.NewLessonThreshold = MaxSheidAtLoad;
    errors.ButtonToCell->setVisible(false);
    const qint32 variant = qint32(GetSelectedKey(cxcbxScheduleVariants, 0));
    const bool found = ConfirmYesNo(QStringLiteral("Анализ данных одной недели (ДА), всего семестра (НЕТ)."))
                           ? errors.CheckWeek(variant)
                           : errors.CheckTerm(variant);
    setErrorButtonLook(found);
    if (found) {
        // Shown modally, the threshold kept whatever the form's creation set.
        errors.NewLessonThreshold = MaxSheidAtLoad;
        errors.ShowModal();
    } else {
        ShowInformation(QStringLiteral("Ошибок не обнаружено."));
    }
}

// Both parameter sets are passed empty and stay owned here until the report call returns.
void TxpqdmSchedulingForm::PrintButtonClick()
{
    auto params = std::make_unique<TxpMemParamManager>();
    auto params2 = std::make_unique<TxpMemParamManager>();
    xp::ShowReportWithParam(QStringLiteral("Расписание (New)"), *params, params2.get());
}
