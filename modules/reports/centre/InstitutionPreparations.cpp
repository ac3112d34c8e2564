// The preparations of the institution-wide reports: the rating of groups and
// units with its charts, the licences in force, the number of teaching staff,
// a programme's accreditation figures, the library, the room stock and
// equipment with their change history, the learners over streams and
// subgroups, physical training, the rating indicators, the learners with
// achievements and the accreditation fields.
#include "ReportRun.h"
#include "PreparationPage.h"
#include "ModuleSql.h"

#include "DateFormat.h"
#include "Format.h"
#include "SqlText.h"
#include "cxCheckComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "report_frames/ReportChartHelperUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QValueAxis>
#include <QBarCategoryAxis>
#include <QChart>

#include <memory>

namespace {

// What the run reads from the page, by control name.
class TInstitutionPage : public report_prep::TPreparationPage
{
public:
    using TPreparationPage::TPreparationPage;
    // A form without the checkbox counts as unticked. What the tick means depends on the report:
    // Prepare12 drops the faculty limit, Prepare22 lists expired documents too, Prepare97 splits
    // by education level, and ChangeHistory fills the history table.
    bool whole() const { return Form.cbCommon_01 && Form.cbCommon_01->isChecked(); }
};

using report_prep::exec;
using xp::sqlText;

// The achievement charts of the rating report, one per source 1..3, stored
// as pictures in tmp_report_diagram for the template.
void BuildAchievementCharts(const TxpLumeraMainForm &Form, int Source)
{
    const TInstitutionPage page(Form);
    // The table is rebuilt before the source is looked at. With source -1 it therefore still
    // exists but is empty, and pictures of an earlier run on the same connection are gone.
    exec(QStringLiteral("DROP TABLE IF EXISTS tmp_report_diagram; CREATE TEMPORARY TABLE tmp_report_diagram(name "
                        "character varying,title character varying, picture bytea);"));
    // The source key selects the work: -1 draws nothing, 0 draws sources 1, 2 and 3 in turn, and
    // another value draws that one source.
    if (Source == -1)
        return;
    QComboBox *sources = page.combo("edtGrafikSource");
    // Draws one chart for source S, from adding the series to saving the picture. The helper
    // belongs to this call and is destroyed when it returns, so the chart has to be saved before
    // the lambda ends.
    const auto chart = [&](int S, const QString &Title) {
        auto helper = std::make_unique<TTReportChartHelper>();
        static const char *const columns[] = {"avg_grade", "koef_achiev", "norm_koef_achiev"};
        static const char16_t *const axisTitles[] = {u"Средний балл", u"Индекс успеваемости",
                                                     u"Нормированный индекс"};
        // Guards the two arrays, which are indexed by S - 1: source 2 takes element 1,
        // koef_achiev, and its axis title. For another number no series is added and the vertical
        // axis gets no title, but the chart is still saved.
        const bool known = S >= 1 && S <= 3;
        if (known)
            AddSeries(helper.get(), QStringLiteral("bar"),
                      xp::format(QStringLiteral("select title, %s as value from report_achievement_grafik  order by title;"),
                                 {QString::fromLatin1(columns[S - 1])}),
                      QStringLiteral("value"), QStringLiteral("title"));
        // The height is set before the chart is saved, while the width stays as the helper made
        // it.
        helper->resize(helper->width(), 560);
        QChart *c = helper->Chart();
        const QList<QAbstractAxis *> vertical = c->axes(Qt::Vertical);
        const QList<QAbstractAxis *> horizontal = c->axes(Qt::Horizontal);
        if (known && !vertical.isEmpty()) {
            vertical.first()->setTitleText(QString::fromUtf16(axisTitles[S - 1]));
            // Only the average grade has its axis top fixed, at the highest numeric grade in the
            // grade table; the two index charts keep the range they got with their series.
            if (S == 1)
                if (auto *axis = qobject_cast<QValueAxis *>(vertical.first())) {
                    bool ok = false;
                    // Grades are stored as text, so the pattern lets through only plain numbers
                    // before the cast: "5" and "4.5" pass, while a letter mark or "4,5" is skipped
                    // and can't make the cast fail.
                    const double top = sqlText(QStringLiteral("select max(\"value\"::double precision) from "
                                                              "schedule_grades_values where isgrade = -1 and "
                                                              "\"value\" ~ '^[+-]?\\d+(\\.\\d+)?$';"))
                                           .toDouble(&ok);
                    // With no numeric grade the result doesn't convert to a number, and the axis
                    // then keeps its own range instead of getting a top of 0.
                    if (ok)
                        axis->setMax(top);
                }
        }
        if (!horizontal.isEmpty()) {
            // The axis caption follows the grouping chosen on the page: 0 faculties, 1 years of
            // study, anything else groups. This is the same three-way split as in Prepare12, so a
            // new variant has to be added in both places.
            const int variant = page.index("edtGrafikVariant");
            const QString what = variant == 0   ? QStringLiteral("факультетов")
                                 : variant == 1 ? QStringLiteral("курсов")
                                                : QStringLiteral("групп");
            horizontal.first()->setTitleText(QStringLiteral("Наименования ") + what);
            horizontal.first()->setLabelsAngle(-90);
        }
        // The picture is stored under a name built from the source number, for example "Graphik2"
        // for source 2, so the three charts of one run don't share a name.
        SaveChartToReport(helper.get(), QStringLiteral("Graphik") + QString::number(S), Title);
    };
    if (Source == 0) {
        // The loop relies on the order of the list: item 0 stands for all sources, and items 1 to
        // 3 are the sources with the same numbers, whose texts become the titles. If the list is
        // shorter, the title is empty.
        for (int s = 1; s <= 3; ++s)
            chart(s, sources && s < sources->count() ? sources->itemText(s) : QString());
    } else {
        chart(Source, sources ? sources->currentText() : QString());
    }
}

// Turns the chosen grouping into the arguments of the server function, runs it, then draws the
// charts and sets the variables. The charts are built from database tables and not from values
// held here, so they come after the function call.
bool Prepare12(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    const bool whole = page.whole();
    const QString faculty = page.keyText("edtFaculty");
    QString units, order;
    // Each branch builds the first four arguments of the function as text with a trailing comma,
    // because the call below appends the semester straight after them. For variant 0 with faculty
    // 7 and the box unticked this gives "7, '-1', '-1', '-1',".
    switch (page.index("edtGrafikVariant")) {
    case 0:
        units = whole ? QStringLiteral(" '0', '-1', '-1', '-1',") : faculty + QStringLiteral(", '-1', '-1', '-1',");
        order = QStringLiteral("0");
        break;
    case 1:
        units = whole ? QStringLiteral(" '0', '0', '0', '-1',")
                      : faculty + QStringLiteral(", -1, ") + page.keyText("edtEducationYear") + QStringLiteral(", '-1', ");
        order = QStringLiteral("2");
        break;
    // The last branch takes the group variant and also an empty selection, so units and order are
    // filled whatever the index is.
    default:
        units = whole ? QStringLiteral(" '0', '0', '0', '0',")
                      : faculty + QStringLiteral(", -1, ") + page.keyText("edtEducationYear") + QStringLiteral(", ")
                            + page.keyText("edtGroup") + QStringLiteral(", ");
        order = QStringLiteral("3");
        break;
    }
    Run.Variables.SetParam(QStringLiteral("OrderViewVariant"), order);
    const bool range = page.checked("rbDateFromTo");
    // The drop runs with or without a range. A temporary table lasts as long as the connection, so
    // without the drop the terms of an earlier run would still be there when this run asks for a
    // single semester.
    exec(QStringLiteral("DROP TABLE IF EXISTS report12_dates;"));
    if (range)
        exec(
            xp::format(QStringLiteral("CREATE TEMPORARY TABLE report12_dates AS \r\nSELECT %0:d AS term_begin, %1:d AS "
                                      "term_end; "),
                       {GetSelectedKey(Form.cbTermBegin, 0), GetSelectedKey(Form.cbTermEnd, 0)}));
    exec(QStringLiteral("SELECT xp_fill_report_koef_achievment(") + units + page.keyText("edtSemester")
         + QStringLiteral(", ") + page.keyText("edtTermGradeType") + QStringLiteral(", ")
         + page.keyText("edtGrafikVariant") + QStringLiteral(", ") + page.keyText("edtGrafikSource")
         + QStringLiteral(");"));
    Run.Variables.SetParam(QStringLiteral("GrafikVariant"), page.keyText("edtGrafikVariant"));
    // The key is passed as a number because BuildAchievementCharts tells -1, 0 and the single
    // sources apart by it.
    BuildAchievementCharts(Form, int(page.key("edtGrafikSource")));
    Run.Variables.SetParam(QStringLiteral("GrafikSource"), page.keyText("edtGrafikSource"));
    // With a range the period is worded from the start of the first term and the end of the last
    // one, both read from the terms table by key. Otherwise it is the semester as the page shows
    // it.
    if (range)
        Run.Variables.SetParam(QStringLiteral("Period"),
                               QStringLiteral("период с ")
                                   + sqlText(QStringLiteral("SELECT term_begin FROM terms WHERE trmid = ")
                                             + QString::number(GetSelectedKey(Form.cbTermBegin, 0)))
                                   + QStringLiteral(" по ")
                                   + sqlText(QStringLiteral("SELECT term_end FROM terms WHERE trmid = ")
                                             + QString::number(GetSelectedKey(Form.cbTermEnd, 0))));
    else
        Run.Variables.SetParam(QStringLiteral("Period"), page.text("edtSemester"));
    return true;
}

bool Prepare22(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    const QDate date = page.date("edtDate");
    Run.Variables.SetParam(QStringLiteral("Period"), report_prep::dateShown(date));
    // A document ending on the report date itself still counts as in force: for 10 May an end date
    // of 10 May passes and 9 May doesn't. An empty end date means no limit. The text ends in AND
    // because it is put in front of the stat condition.
    const QString inForce = page.whole()
                                ? QString()
                                : QStringLiteral("(date_end IS NULL OR date_end >= ") + SqlDateLiteral(date)
                                      + QStringLiteral(") AND ");
    // Numbering starts again at 1 for each document type and follows the date, with f_doc_hs
    // deciding between equal dates. It counts only the rows that pass the filter, so it has no
    // gaps. Type 4 is put first, then the other types in ascending order.
    exec(QStringLiteral(
             "DROP TABLE IF EXISTS TmpTable22; CREATE TEMPORARY TABLE TmpTable22 AS SELECT ROW_NUMBER() "
             "OVER (PARTITION BY c_type_doc ORDER BY date, f_doc_hs) AS npp, c_type_doc, name, num, name_org, "
             "date, CASE WHEN date_end IS NULL THEN 'бессрочно' ELSE 'до ' || to_char(date_end, "
             "'DD.MM.YYYY') END AS date_end FROM f_doc_hs WHERE ")
         + inForce + QStringLiteral("stat = 1 ORDER BY CASE WHEN c_type_doc = 4 THEN 0 ELSE 1 END, c_type_doc, npp;"));
    return true;
}

bool Prepare29(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    Run.Variables.SetParam(QStringLiteral("Period"), page.text("edtSchoolYear"));
    exec(QStringLiteral("SELECT xp_fill_report_29(") + page.keyText("edtSchoolYear") + QStringLiteral(");"));
    return true;
}

// The curriculum of the focused node of the curricula table, else of its
// first node; 0 without any.
qint64 ChosenCurriculum(const TxpLumeraMainForm &Form)
{
    // A missing table or key column gives 0, the same answer as an empty table, so the caller has
    // one value to test for "no curriculum".
    const auto *tree = Form.ParamControlAs<TcxTreeList>(QStringLiteral("Curriculum_cxTreeList"));
    if (!tree || !Form.UP_id_Column)
        return 0;
    const TcxTreeListNode *node = tree->GetFocusedNode();
    // With no focused row the first top-level node is used; in an empty table that is null too,
    // and the result is 0.
    if (!node)
        node = tree->Root()->GetFirstChild();
    return node ? node->getValue(Form.UP_id_Column->ItemIndex()).toLongLong() : 0;
}

// Fills the variables in two steps, first from the chosen direction and then from the chosen
// curriculum. Either step may find nothing without stopping the report.
bool Prepare36(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    static const char *const names[] = {"training_index", "training_direct", "program_level", "labour_intensity",
                                        "p_mastering_total", "zach_ed_1_2", "zach_ed_max"};
    // The placeholders are set before the queries, so a query without rows or a run without a
    // curriculum leaves "Н/Д" in the report rather than an unset variable.
    for (const char *n : names)
        Run.Variables.SetParam(QString::fromLatin1(n), QStringLiteral("Н/Д"));
    // The first row's columns replace the variables of their names.
    const auto takeFirstRow = [&Run](const QString &SQL, std::initializer_list<const char *> Columns) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
        // Returning here is what keeps the placeholders when nothing was found.
        if (q->IsEmpty())
            return;
        q->First();
        // A column name is also the variable name, so an alias in the SQL, its entry in the column
        // list and the placeholder list above have to be changed together.
        for (const char *c : Columns)
            Run.Variables.SetParam(QString::fromLatin1(c), q->FieldByName(QString::fromLatin1(c))->AsString());
    };
    // The length of study is added up in years, with 12 months or 48 weeks to a year: 4 years, 6
    // months and 12 weeks give 4 + 0.5 + 0.25 = 4.75. A direction with no speciality attached is
    // accepted as well as one attached to the chosen speciality.
    takeFirstRow(
        xp::format(
            QStringLiteral(
                "SELECT t.training_index, t.training_direct, p.name AS program_level, e.labour_intensity, "
                "(coalesce(e.p_mastering_y, 0) + coalesce(e.p_mastering_m, 0) / 12.0 + coalesce(e.p_mastering_w, "
                "0) / 48.0)::NUMERIC(6, 2) AS p_mastering_total FROM edu_direction e JOIN training_directions t ON "
                "t.training_direct_id = e.training_direct_id JOIN preparation_structure p ON p.ps_id = "
                "e.program_level LEFT JOIN militaryprofession m ON m.edu_direct_id = e.edu_direct_id WHERE "
                "e.program_level = %0:d AND e.training_direct_id = %1:d AND (m.edu_direct_id IS NULL OR m.mpid = "
                "%2:d) LIMIT 1"),
            {page.key("PrepStru_cxComboBox"), page.key("TrainDir_cxComboBox"), page.key("MilProf_cxComboBox")}),
        {"training_index", "training_direct", "program_level", "labour_intensity", "p_mastering_total"});
    const qint64 curriculum = ChosenCurriculum(Form);
    // Without a curriculum the two zach_ed variables stay "Н/Д", and the report still goes ahead.
    if (curriculum == 0)
        return true;
    exec(QStringLiteral("SELECT xp_fill_curriculum_new2(") + QString::number(curriculum) + QStringLiteral(")"));
    // The sums are divided by 36 and rounded, so 2160 in the first year gives 60. The query
    // aggregates without grouping and so returns one row even when no line matches; the variables
    // then become 0, not "Н/Д".
    takeFirstRow(QStringLiteral(
        "SELECT y1 AS zach_ed_1_2, greatest(y1, y2) AS zach_ed_max FROM (SELECT round(coalesce(sum(trim_time) FILTER "
        "(WHERE year_order = 1), 0) / 36) AS y1, round(coalesce(sum(trim_time) FILTER (WHERE year_order = 2), 0) / 36) "
        "AS y2 FROM tmp_plan_terms WHERE cid > 0 AND tt_type IN ('s', 'i')) z"),
                 {"zach_ed_1_2", "zach_ed_max"});
    return true;
}

QString PeriodFromTo(const TInstitutionPage &Page)
{
    return QStringLiteral("с ") + report_prep::dateShown(Page.date("edtDateFrom")) + QStringLiteral(" по ")
           + report_prep::dateShown(Page.date("edtDateTo"));
}

bool Prepare47(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    Run.Variables.SetParam(QStringLiteral("Период"), PeriodFromTo(page));
    const int category = page.index("StdLecCategory_cxComboBox");
    // A chosen person turns the heading from a group of readers into one named reader.
    const bool one = page.key("edtStudent") != 0;
    static const char16_t *const everyone[] = {u"Всем преподавателям и курсантам", u"Всем курсантам",
                                               u"Всем преподавателям"};
    static const char16_t *const reader[] = {u"читателю ", u"курсанту ", u"преподавателю "};
    // The index is limited to the three entries of the arrays, and an empty selection is worded
    // like category 0. The server function below still receives the category as it was read, -1
    // included.
    const int c = category >= 0 && category <= 2 ? category : 0;
    Run.Variables.SetParam(QStringLiteral("Кому"), one ? QString::fromUtf16(reader[c]) + page.text("edtStudent")
                                                       : QString::fromUtf16(everyone[c]));
    QStringList parts;
    if (page.key("edtFaculty") > 0)
        parts << QStringLiteral("факультет - ") + page.text("edtFaculty");
    if (page.key("edtCathedra") > 0)
        parts << QStringLiteral("кафедра - ") + page.text("edtCathedra");
    // The group is left out of the heading for category 2, the teachers, though its key is still
    // passed to the server function.
    if (category < 2 && page.key("edtGroup") > 0)
        parts << QStringLiteral("группа - ") + page.text("edtGroup");
    // The text brings its own leading space and brackets, for example " (факультет - А, кафедра -
    // Б)", and is wholly empty when no unit is chosen, so no stray brackets are printed.
    Run.Variables.SetParam(QStringLiteral("Откуда"),
                           parts.isEmpty() ? QString() : QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')');
    exec(QStringLiteral("SELECT xp_fill_report_47(") + QString::number(category) + QStringLiteral(", ")
         + page.keyText("edtFaculty") + QStringLiteral(", ") + page.keyText("edtCathedra") + QStringLiteral(", ")
         + page.keyText("edtGroup") + QStringLiteral(", ") + page.keyText("edtStudent") + QStringLiteral(", ")
         + SqlDateLiteral(page.date("edtDateFrom")) + QStringLiteral(", ") + SqlDateLiteral(page.date("edtDateTo"))
         + QStringLiteral(")"));
    return true;
}

bool Prepare48(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    Run.Variables.SetParam(QStringLiteral("Период"), PeriodFromTo(page));
    exec(QStringLiteral("SELECT xp_fill_report_48(") + SqlDateLiteral(page.date("edtDateFrom")) + QStringLiteral(", ")
         + SqlDateLiteral(page.date("edtDateTo")) + QStringLiteral(")"));
    return true;
}

// The change history of the listed records of a dataset, when the box asks
// for it.
void ChangeHistory(const TInstitutionPage &Page, TReportRun &Run, const char *Dataset, const char *Table,
                   const char *Key)
{
    // The table is created even when no history is asked for, so whatever reads it finds an empty
    // table instead of failing.
    exec(
        QStringLiteral("DROP TABLE IF EXISTS tmp_change_nfo; CREATE TEMPORARY TABLE tmp_change_nfo (  rec_id integer,  "
                       "mid_change integer,  when_change timestamp with time zone );"));
    if (!Page.whole()) {
        Run.Variables.SetParam(QStringLiteral("change_info"), 0);
        return;
    }
    Run.Variables.SetParam(QStringLiteral("change_info"), 1);
    // Dataset is the name under which the log knows the records, while Table and Key name the
    // temporary table just built and its key column. They go into the SQL as they are, so callers
    // pass fixed names. The report's own table has to be filled before this runs.
    exec(xp::format(
        QStringLiteral("INSERT INTO tmp_change_nfo (rec_id, mid_change, when_change) SELECT l.record_id, "
                       "l.who, l.changed FROM fill_log l JOIN qdm_fields f ON f.field_id = l.field_id JOIN "
                       "qdm_datasets d ON d.dataset_id = f.dataset_id WHERE d.dsname = '%0:s' AND l.record_id "
                       "IN (SELECT %2:s FROM %1:s) ORDER BY l.record_id, l.changed;"),
        {QString::fromLatin1(Dataset), QString::fromLatin1(Table), QString::fromLatin1(Key)}));
}

bool Prepare90(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    Run.Variables.SetParam(QStringLiteral("Department"), page.text("cbDivision"));
    Run.Variables.SetParam(QStringLiteral("Teacher"), page.text("Lector_cxComboBox"));
    Run.Variables.SetParam(QStringLiteral("Building"), page.text("Building_cxComboBox"));
    // A key of 0 switches its filter off. With a division or building chosen, rooms that have none
    // drop out, because a comparison with NULL isn't true; with 0 they are listed.
    exec(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_rpt_90; CREATE TEMPORARY TABLE tmp_rpt_90 AS SELECT r.rid, "
            "coalesce(d.shortname, d.name) AS department, b.short_title AS building, r.floor, r.\"name\" AS "
            "nomer, t.name AS rtype, r.volume, r.area, r.volume_m3, r.volume_groups, r.construct_no, "
            "r.section, r.extra_info, xp_f_get_mid_fio(r.mid, 1) AS fio FROM rooms r LEFT JOIN roomtypes t ON "
            "t.rtid = r.\"type\" LEFT JOIN training_facilites_objects b ON b.tfoid = r.tfoid LEFT JOIN "
            "vw_divisions d ON d.id = r.div_id WHERE (d.id=%0:d OR %0:d=0)  AND (r.mid=%1:d OR %1:d=0)  AND "
            "(b.tfoid=%2:d OR %2:d=0); "),
        {page.key("cbDivision"), page.key("Lector_cxComboBox"), page.key("Building_cxComboBox")}));
    // Comes after the select, since the history is limited to the rid values found in tmp_rpt_90.
    ChangeHistory(page, Run, "rooms", "tmp_rpt_90", "rid");
    return true;
}

bool Prepare91(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    Run.Variables.SetParam(QStringLiteral("Department"), page.text("cbDivision"));
    // A status other than 1 or 2 gives an empty status, as the CASE has no ELSE. The division
    // filter works on the joined division, so buildings without one appear only when no division
    // is chosen.
    exec(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_rpt_91; CREATE TEMPORARY TABLE tmp_rpt_91 AS SELECT b.tfoid, "
            "coalesce(d.shortname, d.name) AS department, b.short_title AS building_no, b.full_title, "
            "t.title AS type_name, s.title AS base_name, xp_f_get_mid_fio(b.teacher_mid, 1) AS fio, CASE "
            "b.isactive WHEN 1 THEN 'действующий' WHEN 2 THEN 'закрыт' END AS status, b.area_total, "
            "b.area_learning, b.area_working, b.area_science, b.measurements, b.capacity_groups, "
            "b.capacity_students, b.rooms_total, b.rooms_learning FROM training_facilites_objects b LEFT JOIN "
            "training_facilites_object_types t ON t.tfotid = b.typeid LEFT JOIN training_facilites_object_bases s ON "
            "s.tfobid = "
            "b.baseid LEFT JOIN vw_divisions d ON d.id = b.faculty WHERE (d.id=%0:d OR %0:d=0); "),
        {page.key("cbDivision")}));
    ChangeHistory(page, Run, "training_facilites_objects", "tmp_rpt_91", "tfoid");
    return true;
}

bool Prepare92(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    Run.Variables.SetParam(QStringLiteral("Department"), page.text("cbDivision"));
    Run.Variables.SetParam(QStringLiteral("Teacher"), page.text("Lector_cxComboBox"));
    Run.Variables.SetParam(QStringLiteral("Room"), page.text("Room_cxComboBox"));
    // The inner join lists only equipment that stands in a room, and the division filter tests the
    // division of that room, not one of the equipment itself.
    exec(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_rpt_92; CREATE TEMPORARY TABLE tmp_rpt_92 AS SELECT e.idequipment, "
            "e.inventnumber, e.equipname, g.groupname, e.status, e.edizm, e.equiptype, r.\"name\" AS "
            "roomname, e.description, e.incomdate, e.outcomdate, xp_f_get_mid_fio(e.mid, 1) AS fio FROM rooms "
            "r JOIN equipment e ON e.rid = r.rid LEFT JOIN equip_group g ON g.idequipgroup = e.idequipgroup "
            "WHERE (r.div_id=%0:d OR %0:d=0)  AND (r.rid=%1:d OR %1:d=0)  AND (e.mid=%2:d OR %2:d=0) "),
        {page.key("cbDivision"), page.key("Room_cxComboBox"), page.key("Lector_cxComboBox")}));
    ChangeHistory(page, Run, "equipment", "tmp_rpt_92", "idequipment");
    return true;
}

bool Prepare97(TxpLumeraMainForm &Form, TReportRun &)
{
    const TInstitutionPage page(Form);
    // g holds the main groups recorded for the school year that contains today, and s the groups
    // that have an owner, each with its number of learners. The outer query gathers the main
    // groups of a row into an array and counts the subgroups owned by any of them. Item 0 of the
    // year list switches the year filter off; an unticked box sets the level to 0 for all groups,
    // which merges the levels into one.
    exec(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_rpt97; CREATE TEMPORARY TABLE tmp_rpt97 AS WITH g AS (SELECT gn.gid, CASE WHEN "
            "%1:d <> 0 THEN gn.ideducationlevel ELSE 0 END AS edu_level, gh.year, gn.f_militaryprofession AS mpid, "
            "(SELECT count(*) FROM groupuser gu WHERE gu.gid = gn.gid) AS learners FROM groupname gn JOIN "
            "group_history gh ON gh.gid = gn.gid JOIN school_year sy ON sy.xp_key = gh.school_year AND "
            "current_date BETWEEN sy.begdate AND sy.enddate WHERE xp_is_main_group(gn.owner_gid) AND gn.cid = -1 AND "
            "(gh.year = %0:d OR %2:d = 0)), s AS (SELECT sg.owner_gid AS gid, (SELECT count(*) FROM groupuser gu WHERE "
            "gu.gid = sg.gid) AS learners FROM groupname sg WHERE sg.owner_gid > 0) SELECT g.edu_level, coalesce(ps.name, 'Все "
            "уровни') AS level_name, g.year, m.name AS specialty, count(*) AS groups_count, sum(g.learners) AS "
            "learners_count, (SELECT count(*) FROM s WHERE s.gid = ANY(array_agg(g.gid)) AND s.learners > 15) AS "
            "subgroups_over_15, (SELECT count(*) FROM s WHERE s.gid = ANY(array_agg(g.gid)) AND s.learners BETWEEN 8 "
            "AND 14) AS subgroups_8_14, (SELECT count(*) FROM s WHERE s.gid = ANY(array_agg(g.gid)) AND s.learners < "
            "8) AS subgroups_below_8 FROM g LEFT JOIN militaryprofession m ON m.mpid = g.mpid LEFT JOIN "
            "preparation_structure ps ON ps.ps_id = g.edu_level GROUP BY g.edu_level, ps.name, g.year, m.name ORDER BY "
            "g.edu_level, g.year, m.name; "),
        {page.key("edtEducationYear"), page.whole() ? 1 : 0, page.index("edtEducationYear")}));
    return true;
}

bool Prepare99(TxpLumeraMainForm &Form, TReportRun &)
{
    // The date and the statement are read from members of the form directly, not looked up by
    // control name as in the other preparations.
    exec(QStringLiteral("SELECT xp_fill_report_99(") + SqlDateLiteral(Form.edtDateSport->Date()) + QStringLiteral(",")
         + QString::number(GetSelectedKey(Form.edtSportStatement, 0)) + QStringLiteral(")"));
    return true;
}

// A period item's end date: months carry their first day, terms their end
// day negated.
QString PeriodInsert(const QComboBox *Periods, int Index)
{
    // Taking the absolute value lets one line serve both kinds of item: 45292 and -45292 give the
    // same date.
    const qint64 key = Periods->itemData(Index).toLongLong();
    // The item text is made into an SQL literal, so a quote in a period's name doesn't end the
    // string. The values follow the column order of tmp_periods, name first and then the date.
    return xp::format(QStringLiteral("INSERT INTO tmp_periods SELECT %0:s, %1:s; "),
                      {SqlStringLiteral(Periods->itemText(Index)), SqlDateLiteral(TDateTime(double(qAbs(key))))});
}

bool Prepare109(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    // The table is created before the selection is looked at, so the procedure finds it, though
    // empty, when no period is chosen.
    QString sql = QStringLiteral("DROP TABLE IF EXISTS tmp_periods; CREATE TEMPORARY TABLE tmp_periods (name character "
                                 "varying(100), dateend  date); ");
    QComboBox *periods = page.combo("edtPeriodAll");
    // Item 0 stands for all periods and isn't a period itself, so the loop starts at 1. With five
    // items in the list, four rows are inserted.
    if (periods && periods->currentIndex() == 0) {
        // Each item is chosen in turn, as the list is walked; its handlers stay quiet.
        const QSignalBlocker quiet(periods);
        for (int i = 1; i < periods->count(); ++i) {
            periods->setCurrentIndex(i);
            sql += PeriodInsert(periods, i);
        }
        // Puts the selection back to "all" while the signals are still blocked, so the page looks
        // as it did before the run.
        periods->setCurrentIndex(0);
    } else if (periods && periods->currentIndex() > 0) {
        sql += PeriodInsert(periods, periods->currentIndex());
    }
    // The collected statements go to the server in one batch, and before the CALL, because the
    // procedure gets no period among its arguments.
    exec(sql);
    exec(xp::format(QStringLiteral("CALL xp_fill_report_109(%0:d, %1:d, %2:d); "),
                    {page.key("edtFaculty"), page.key("edtSchema"), page.whole() ? 1 : 0}));
    Run.Variables.SetParam(QStringLiteral("Schema"), page.text("edtSchema"));
    Run.Variables.SetParam(QStringLiteral("faculty"), page.text("edtFaculty"));
    return true;
}

bool Prepare141(TxpLumeraMainForm &Form, TReportRun &)
{
    const TInstitutionPage page(Form);
    const auto *years = Form.ParamControlAs<TcxCheckComboBox>(QStringLiteral("cbSchoolYearList"));
    // With no list or nothing ticked the text is empty and the SQL reads array[]::int[]. The cast
    // is needed for that case, as PostgreSQL can't tell the type of an empty array by itself.
    QString keys = years ? CheckComboCheckedKeysText(years) : QString();
    keys.replace(u',', QStringLiteral(", "));
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_141(%0:d, array[%1:s]::int[]); "),
                    {page.key("edtFaculty"), keys}));
    return true;
}

bool Prepare148(TxpLumeraMainForm &Form, TReportRun &Run)
{
    const TInstitutionPage page(Form);
    // The key is read once, so the variable and the server function work with the same level.
    const qint64 level = page.key("edtEducationLevel");
    Run.Variables.SetParam(QStringLiteral("edu_level"), int(level));
    exec(xp::format(QStringLiteral("SELECT xp_fill_report_148(%d)"), {level}));
    return true;
}

} // namespace

// Puts each preparation at the index equal to its report number, the numbering BuiltinReports
// uses. The table is shared with AddGraduatePreparations, and the two fill different numbers. A
// second assignment to a number would silently replace the first, so check both when adding a
// report.
void AddInstitutionPreparations(TReportPreparations &Table)
{
    auto &t = Table.ByReport;
    t[12] = Prepare12;
    t[22] = Prepare22;
    t[29] = Prepare29;
    t[36] = Prepare36;
    t[47] = Prepare47;
    t[48] = Prepare48;
    t[90] = Prepare90;
    t[91] = Prepare91;
    t[92] = Prepare92;
    t[97] = Prepare97;
    t[99] = Prepare99;
    t[109] = Prepare109;
    t[141] = Prepare141;
    t[148] = Prepare148;
}
