// Forms of control by term in the plan: the editor on tmp_fin_tests, the
// write-back into the plan's tables, the term limits and the recomputation
// of all rows; and the distribution of hours among cathedras.
#include "xpCurrDetailFormUnit.h"
#include "StandardFormsHook.h"
#include "ModuleContract.h"
#include "CurriculaServices.h"

#include "Field.h"
#include "Format.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpCurrFinTestEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>

#include <cmath>

namespace {

// The row condition of the statements: a discipline by cid, a module by its key.
const char *const CurrControlRowCondition = "cid = %0:d and %1:d=0 or dis_module_id=%0:d  and %1:d=4 and cid=0";

// Reads a cell or query value as a number and accepts both decimal marks: "1,5" and "1.5" give
// 1.5. Null, empty and unreadable text give 0, so a caller that must tell "nothing entered" from
// zero has to ask currControlBlank.
double currControlNumber(const QVariant &v)
{
    if (xp::varIsEmptyOrNull(v))
        return 0;
    QString t = v.toString().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? d : 0;
}

// Text made of spaces counts as blank, a stored 0 does not. RecalcIntensity rests on that
// difference: a blank full intensity ends the calculation early, a 0 goes through it.
bool currControlBlank(const QVariant &v)
{
    return xp::varIsEmptyOrNull(v) || v.toString().trimmed().isEmpty();
}

} // namespace

// Builds an SQL CASE that maps a term number to its value, for a row source with a number column.
// Values[0] belongs to term 1: if only Values[2] is set, to 2, the text holds "when 3 then 2" and
// the other terms fall to null. TypeName goes in as bare SQL, so it must be a type name.
QString TxpCurrDetailForm::TermCaseExpression(const std::array<QVariant, 17> &Values, const QString &TypeName)
{
    // The -1 branch keeps the CASE valid when all 17 values are empty, because SQL demands at
    // least one WHEN. mntControlClick selects only terms above 0, so the branch matches nothing
    // there.
    QString text = QStringLiteral("case number::integer \r\n when -1 then null\r\n");
    for (int i = 1; i <= 17; ++i)
        if (!xp::varIsEmptyOrNull(Values[i - 1]))
            text += xp::format(QStringLiteral("  when %d then %s \r\n"), {i, VariantAsSQL(Values[i - 1])});
    return text + QStringLiteral(" else null end::") + TypeName;
}

// Blank entries add 0, so an array with nothing entered sums to 0. mntControlClick uses this to
// pass over rows during a recomputation.
double TxpCurrDetailForm::SumOfTermArray(const std::array<QVariant, 17> &Values)
{
    double s = 0;
    for (const QVariant &v : Values)
        s += currControlNumber(v);
    return s;
}

// Returns the SQL that carries one term and one kind of volume from tmp_fin_tests to
// tmp_plan_terms. Kind 0 addresses the row by cid = Key, kind 4 by dis_module_id = Key with cid =
// 0. SourceColumn is inserted unquoted as an identifier, so pass fixed column names only. The text
// reads tmp_fin_tests when it is executed, so the table must still exist then.
QString TxpCurrDetailForm::UpdateTmpFinTestSQL(int Key, int Kind, const QString &TermKind, const QString &TermNumber,
                                               const QString &SourceColumn) const
{
    // The quoted number serves two uses: '3' is compared with the text column number and is cast
    // to integer where term_order is filled.
    const QString k = SqlStringLiteral(TermKind), n = SqlStringLiteral(TermNumber);
    // The UPDATE handles a term that already has a row, the INSERT one that has none, which is
    // what NOT EXISTS tests. LIMIT 1 takes a single plan row as the pattern even if several meet
    // the condition. The x. prefixes tie the repeated condition to the inner table, since p has
    // columns of the same names.
    return xp::format(QStringLiteral("UPDATE tmp_plan_terms SET trim_time =  (select %4:s::numeric from tmp_fin_tests "
                                     "t where t.number = %3:s), cathedra = (select cathedra from tmp_fin_tests t where "
                                     "t.number=%3:s)  where (") +
                          QString::fromLatin1(CurrControlRowCondition) +
                          QStringLiteral(") and tt_type = %2:s and term_order = %3:s; \r\n"),
                      {Key, Kind, k, n, SourceColumn}) +
           xp::format(
               QStringLiteral(
                   "INSERT INTO tmp_plan_terms (dis_block_id, dis_cycle_id, dis_cycle_sort, dis_group_id, "
                   "dis_module_id, cid, null_flag, block_footer_flag, cycle_footer_flag, group_footer_flag, "
                   "module_footer_flag, tlid, term_order, term_name, eyid, year_order, year_name, tt_type, trim_time, "
                   "cathedra) \r\n"
                   "SELECT p.dis_block_id, p.dis_cycle_id, p.dis_cycle_sort, p.dis_group_id, p.dis_module_id, p.cid, "
                   "p.null_flag, 0, 0, 0, 0, tl.tlid, %3:s::integer, tl.name, y.eyid, y.number, y.name, %2:s, \r\n"
                   "  (select f.%4:s::numeric from tmp_fin_tests f where f.number = %3:s), \r\n"
                   "  (select f.cathedra from tmp_fin_tests f where f.number = %3:s) \r\n"
                   "FROM (SELECT * FROM tmp_plan WHERE null_flag = 0 AND (") +
                   QString::fromLatin1(CurrControlRowCondition) +
                   QStringLiteral(") LIMIT 1) p \r\n"
                                  "  JOIN termslist tl ON tl.\"number\" = %3:s \r\n"
                                  "  LEFT JOIN educationyears y ON y.eyid = tl.eyid AND y.number > 0 \r\n"
                                  "WHERE NOT EXISTS (SELECT 1 FROM tmp_plan_terms x WHERE (") +
                   QString::fromLatin1(CurrControlRowCondition).replace(QStringLiteral("cid"), QStringLiteral("x.cid"))
                       .replace(QStringLiteral("dis_module_id"), QStringLiteral("x.dis_module_id")) +
                   QStringLiteral(") AND x.tt_type = %2:s AND x.term_order = %3:s::integer); "),
               {Key, Kind, k, n, SourceColumn});
}

// Stores the ticked terms of one form of control as an array in tmp_plan, then reads the array
// back to refresh the grid cell. ArrayName names both the flag column of tmp_fin_tests and the
// array column of tmp_plan, so the two must be called the same. With no term ticked array_agg
// yields null and the cell is emptied.
void TxpCurrDetailForm::UpdateFinTestArray(const QString &ArrayName, TcxTreeListColumn *Column)
{
    TcxTreeListNode *row = PlanGrid->GetFocusedNode();
    if (!row)
        return;
    const int key = RowInt(row, cxTLCID), kind = RowInt(row, PlanNodeTypeColumn);
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(xp::format(QStringLiteral("update tmp_plan set %2:s = (select array_agg(t.tlid) from tmp_fin_tests t "
                                            "where t.%2:s = 1) \r\nwhere cid = %0:d and %1:d=0 or dis_module_id=%0:d "
                                            "and cid=0 and %1:d=4; "),
                             {key, kind, ArrayName}));
    // The terms are ordered by their digits taken as an integer, not as text, so terms 10, 2 and 1
    // come out as "1,2,10" and not "1,10,2".
    QString text;
    dm.GetStringFromSQL(
        text, xp::format(QStringLiteral("select string_agg(t.number, ',' order by coalesce(nullif(regexp_replace("
                                        "coalesce(t.number, ''), '[^0-9]', '', 'g'), '')::integer, 0)) as f \r\n"
                                        "from termslist t \r\n"
                                        "where t.tlid in (select unnest(%2:s) from tmp_plan where cid = %0:d and "
                                        "%1:d=0 or dis_module_id=%0:d and cid=0 and %1:d=4)"),
                         {key, kind, ArrayName}));
    row->setValue(Column->ItemIndex(), text.isEmpty() ? QVariant() : QVariant(text));
}

// Derives the lecturer hours and the independent work from cells of the same row. Total hours,
// intensity and cxTLinterm_test must therefore be up to date before the call. Rows with null_flag
// 3 are left untouched.
void TxpCurrDetailForm::RecalcLecturerHours(TcxTreeListNode *Row)
{
    if (!Row || RowInt(Row, cxTLnull_flag) == 3)
        return;
    auto num = [&](TcxTreeListColumn *c) { return currControlNumber(Row->getValue(c->ItemIndex())); };
    auto put = [&](TcxTreeListColumn *c, double v) { Row->setValue(c->ItemIndex(), v); };
    const int blockType = RowInt(Row, BlockTypeCol);
    // Two thirds of the total go to the lecturer and the rest is taken from the rounded figure, so
    // the parts add up to the total again. For 108 hours with 4 in cxTLinterm_test: 72 with the
    // lecturer, 108 - 72 - 4 = 32 independent.
    if (blockType == 0) {
        const double with = std::round(num(cxTLAllHours) * 2 / 3);
        put(cxTLwith_lecturer, with);
        put(cxTLindependent_work, num(cxTLAllHours) - with - num(cxTLinterm_test));
    } else if (blockType == 1 || blockType == 2 || blockType == 10) {
        // These block types lose only the independent work; the lecturer hours keep the value they
        // had.
        Row->setValue(cxTLindependent_work->ItemIndex(), QVariant());
    } else {
        // Here the share comes from the intensity and not from the total hours: with 36 hours per
        // unit, intensity 2 and 4 in cxTLinterm_test it is 36 * 2 - 4 = 68.
        put(cxTLwith_lecturer, HoursPerCreditUnit * num(cxTLIntensityCol) - num(cxTLinterm_test));
        Row->setValue(cxTLindependent_work->ItemIndex(), QVariant());
    }
}

// Takes the test volume off the full intensity and sets the total hours to match. It reads
// cxTLtest, and through RecalcLecturerHours also cxTLinterm_test, so mntControlClick fills both
// cells before calling it.
void TxpCurrDetailForm::RecalcIntensity(TcxTreeListNode *Row)
{
    if (!Row)
        return;
    const QVariant full = Row->getValue(cxTLIntensityColFull->ItemIndex());
    const QVariant test = Row->getValue(cxTLtest->ItemIndex());
    const int blockType = RowInt(Row, BlockTypeCol);
    const QVariant plan = Row->getValue(cxAllHoursPlanCol->ItemIndex());
    // Without a full intensity, or outside generation 3++, there is nothing to subtract from.
    // Block types other than 0 then just take the planned hours, and block type 0 keeps the total
    // it has.
    if (currControlBlank(full) || StandardGeneration != QLatin1String("3++")) {
        if (blockType != 0)
            Row->setValue(cxTLAllHours->ItemIndex(), plan);
        return;
    }
    const double IF = currControlNumber(full), S = currControlNumber(test);
    // The hours to take off the plan; stays 0 when no test volume is entered.
    double c = 0;
    if (currControlBlank(test)) {
        Row->setValue(cxTLIntensityCol->ItemIndex(), IF);
    } else {
        // In hours mode 2 the test volume is converted from units to whole hours, cutting the
        // fraction; in the other modes it is only rounded. With full intensity 3, test 0.5 and 36
        // hours per unit the intensity becomes 2.5 and c becomes 18.
        Row->setValue(cxTLIntensityCol->ItemIndex(), RoundHundredths(IF - S));
        c = HoursMode == 2 ? std::trunc(HoursPerCreditUnit * S) : std::round(S);
    }
    // Block types other than 0 take the planned hours without the deduction and get their lecturer
    // hours computed anew each time.
    if (blockType != 0 && RowInt(Row, cxTLnull_flag) != 3) {
        Row->setValue(cxTLAllHours->ItemIndex(), plan);
        RecalcLecturerHours(Row);
    } else {
        // Continuing the example above, 108 planned hours and no extra hours give 108 - 18 + 0 =
        // 90. The lecturer hours are computed only while their cell is blank, so a value already
        // there survives.
        Row->setValue(cxTLAllHours->ItemIndex(),
                      currControlNumber(plan) - c + currControlNumber(Row->getValue(ExtraHoursCol->ItemIndex())));
        if (currControlBlank(Row->getValue(cxTLwith_lecturer->ItemIndex())))
            RecalcLecturerHours(Row);
    }
    Row->UpdateCell(cxTLIntensityCol);
    Row->UpdateCell(cxTLAllHours);
}

// Builds a query that returns one row, holding the term number, if the term exceeds Maximum, and
// no row otherwise. HAVING without GROUP BY treats the whole input as one group: with a maximum of
// 4, five matching rows give a result and four give none. Type 0 counts fin_exam, 1 counts
// fin_test and fin_test_with_grade together, other values count fin_test_work.
QString TxpCurrDetailForm::BuildTermLimitQuery(int Type, int Maximum, int Tlid, const QString &Number)
{
    const QString tl = QString::number(Tlid);
    // Starts with "and", so it can stand only behind a WHERE condition. In type 1 it is needed in
    // both halves of the union.
    const QString excluded = QStringLiteral("\t\tand (not dont_count_in_ScheduleMaxNum_checks)");
    // Type 1 needs UNION ALL: the selected rows are all the constant 1, and a plain UNION would
    // fold them into a single row and spoil the count.
    QString source;
    if (Type == 0)
        source = QStringLiteral("FROM ( SELECT 1 as val1 FROM tmp_plan") + QStringLiteral("\tWHERE (") + tl +
                 QStringLiteral(" in (SELECT unnest(fin_exam :: integer[])))") + excluded;
    else if (Type == 1)
        source = QStringLiteral("FROM ( SELECT 1 as val1 FROM tmp_plan") + QStringLiteral("\tWHERE (") + tl +
                 QStringLiteral(" in (SELECT unnest(fin_test :: integer[])))") + excluded +
                 QStringLiteral("\tUNION ALL SELECT 1 as val1 FROM tmp_plan") + QStringLiteral("\tWHERE (") + tl +
                 QStringLiteral(" in (SELECT unnest(fin_test_with_grade :: integer[])))") + excluded;
    else
        source = QStringLiteral("FROM (SELECT 1 as val1 FROM tmp_plan") + QStringLiteral("\tWHERE (") + tl +
                 QStringLiteral(" in (SELECT unnest(fin_test_work :: integer[])))") + excluded;
    return QStringLiteral("SELECT COUNT(tab2.val1) as vals, ") + SqlStringLiteral(Number) +
           QStringLiteral(" as trname ") + QStringLiteral("\r\n") + source + QStringLiteral("\r\n") +
           QStringLiteral(") tab2 ") + QStringLiteral("HAVING COUNT(tab2.val1) > ") + QString::number(Maximum) +
           QStringLiteral("\r\n");
}

// Compares the whole of tmp_plan, not just the edited row, with the limits per term and shows one
// warning for all kinds that exceed them. It changes no data and does not hold back what has been
// stored.
void TxpCurrDetailForm::CheckTermLimits()
{
    TxpDataModule &dm = dataModule();
    // -1 stands for "no limit", both as the default asked of the option function and for a null
    // answer. A limit of 0 is a real one and is exceeded by the first entry in a term.
    int maxima[3] = {-1, -1, -1};
    try {
        const char *const names[] = {"ScheduleMaxNumExams", "ScheduleMaxNumCredits", "ScheduleMaxNumWorks"};
        for (int i = 0; i < 3; ++i) {
            QVariant v;
            dm.GetValueFromSQL(v, xp::format(QStringLiteral("SELECT options_get_int_value('%s', -1) As %s"),
                                             {QString::fromLatin1(names[i]), QString::fromLatin1(names[i])}));
            maxima[i] = xp::varIsEmptyOrNull(v) ? -1 : v.toInt();
        }
    } catch (const std::exception &) {
        // Without the options there is nothing to check against.
        return;
    }
    // One query is built per term and limited kind: 8 terms with all three limits set give three
    // lists of 8. The inner block frees the term dataset before the next statements run.
    QStringList lists[3];
    {
        const std::unique_ptr<TqdmQuery> q =
            dm.CreateDataSetFromSQL(QStringLiteral("SELECT tlid, number, sorting FROM termslist ORDER BY sorting"));
        for (q->First(); !q->Eof(); q->Next())
            for (int i = 0; i < 3; ++i)
                if (maxima[i] != -1)
                    lists[i] << BuildTermLimitQuery(i, maxima[i], q->Fields()[0]->AsInteger(), q->Fields()[1]->AsString());
    }
    QString names[3];
    // A kind without a limit has an empty list and must be passed over, since its FROM would have
    // nothing inside the brackets. If no term is over the limit, STRING_AGG yields null and the
    // name stays empty.
    for (int i = 0; i < 3; ++i)
        if (!lists[i].isEmpty())
            dm.GetStringFromSQL(names[i], QStringLiteral("SELECT STRING_AGG(trname, ', ') FROM ( ") +
                                              lists[i].join(QStringLiteral(" UNION ALL ")) +
                                              QStringLiteral(" ) as t"));
    if (names[0].isEmpty() && names[1].isEmpty() && names[2].isEmpty())
        return;
    QString text = QStringLiteral("Внимание!\r\n");
    if (!names[0].isEmpty())
        text += QStringLiteral("Превышено максимальное количество экзаменов по семестрам: \r\n") + names[0] +
                QStringLiteral("\r\n");
    if (!names[1].isEmpty())
        text += QStringLiteral("Превышено максимальное количество зачётов по семестрам: \r\n") + names[1];
    if (!names[2].isEmpty())
        text += QStringLiteral("Превышено максимальное количество курсовых работ по семестрам: \r\n") + names[2];
    ShowWarning(text);
}

// Edits the forms of control of the focused row. The stored arrays and volumes are spread into the
// temporary table tmp_fin_tests, one line per term, the dialog works on it, and the result goes
// back to tmp_plan, tmp_plan_terms and the grid. In RecomputeMode the same path runs without
// showing the dialog.
void TxpCurrDetailForm::mntControlClick()
{
    TcxTreeListNode *row = PlanGrid->GetFocusedNode();
    if (ReadOnly || !row)
        return;
    // Key and kind fill the shared row condition, which knows only kinds 0 and 4. Other rows, or a
    // row without a key, would address nothing, so they end here.
    const int key = RowInt(row, cxTLCID), kind = RowInt(row, PlanNodeTypeColumn);
    if (key == 0 || (kind != 0 && kind != 4))
        return;
    // A module row takes part only if its ModuleExamCol is set to true; null counts as no.
    if (kind == 4) {
        const QVariant exam = row->getValue(ModuleExamCol->ItemIndex());
        if (xp::varIsEmptyOrNull(exam) || !exam.toBool())
            return;
    }
    TxpDataModule &dm = dataModule();
    const QString where = xp::format(QString::fromLatin1(CurrControlRowCondition), {key, kind});
    QString arrays[4];
    bool dontCount = false;
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            QStringLiteral("select fin_exam::text, fin_test::text, fin_test_with_grade::text, fin_test_work::text, "
                           "coalesce(dont_count_in_ScheduleMaxNum_checks, false) as "
                           "dont_count_in_ScheduleMaxNum_checks from tmp_plan where ") +
            where);
        // A null array, or a plan row that is not found, becomes the empty array literal. unnest
        // then yields nothing and the term flags all come out as 0.
        for (int i = 0; i < 4; ++i)
            arrays[i] = q->Eof() || q->Fields()[i]->IsNull() ? QStringLiteral("'{}'")
                                                             : SqlStringLiteral(q->Fields()[i]->AsString());
        dontCount = !q->Eof() && q->Fields()[4]->AsBoolean();
    }
    // Index 0 holds term 1. Type 'e' fills session and type 'o' fills outside, while the cathedra
    // is kept once per term for both types, with the row read last deciding.
    std::array<QVariant, 17> session{}, outside{}, cathedras{};
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            QStringLiteral("select term_order, tt_type, trim_time,cathedra from tmp_plan_terms where tt_type in "
                           "('o','e') and (") +
            where + QStringLiteral(") "));
        for (q->First(); !q->Eof(); q->Next()) {
            const int order = q->Fields()[0]->AsInteger();
            // The arrays have 17 places, so an order outside 1 to 17 would write beyond them.
            if (order < 1 || order > 17)
                continue;
            const QString type = q->Fields()[1]->AsString();
            if (type == QLatin1String("e"))
                session[order - 1] = q->Fields()[2]->AsVariant();
            else if (type == QLatin1String("o"))
                outside[order - 1] = q->Fields()[2]->AsVariant();
            cathedras[order - 1] = q->Fields()[3]->AsVariant();
        }
    }
    // Every hours mode takes the terms of the plan.
    const QString source = QStringLiteral("(SELECT distinct t.tlid,t.number,t.name FROM termslist t  JOIN "
                                          "tmp_plan_terms tp ON tp.term_order = t.number::integer  WHERE "
                                          "number::integer >0 ORDER BY t.number)");
    // The table can be left over from an earlier run, because a cancelled dialog and a skipped row
    // both return before the drop at the end. Without this drop the create would fail.
    QString sql = QStringLiteral("drop table if exists tmp_fin_tests;\r\ncreate temporary table tmp_fin_tests as\r\n"
                                 "select tlid, number, name,\r\n");
    const char *const arrayNames[] = {"fin_exam", "fin_test", "fin_test_with_grade", "fin_test_work"};
    // Turns each array into a 1/0 column named like the array column of tmp_plan;
    // UpdateFinTestArray depends on the names being equal.
    for (int i = 0; i < 4; ++i)
        sql += QStringLiteral("       case\r\n") + QStringLiteral("         when tlid in (select unnest(") + arrays[i] +
               QStringLiteral(" :: integer[]) as tlids) then 1\r\n") + QStringLiteral("         else 0\r\n") +
               QStringLiteral("       end as ") + QString::fromLatin1(arrayNames[i]) + QStringLiteral(",\r\n");
    sql += TermCaseExpression(session, QStringLiteral("numeric")) + QStringLiteral(" as session_volume, \r\n") +
           TermCaseExpression(outside, QStringLiteral("numeric")) + QStringLiteral(" as off_session_tests, \r\n") +
           TermCaseExpression(cathedras, QStringLiteral("integer")) + QStringLiteral(" as cathedra \r\n") +
           xp::format(QStringLiteral("from %s t \r\n"), {source}) + QStringLiteral("where number <> '0'\r\n") +
           QStringLiteral("order by number; ");
    dm.ExecuteSQL(sql);

    // Held by a unique_ptr, so the early returns below free the form as well.
    auto editor = std::make_unique<TxpCurrFinTestEditForm>();
    editor->setParam(QStringLiteral("readonly"), 0);
    editor->VolumeUnit = HoursMode;
    editor->DisciplineId = key;
    editor->VolumeNotRequired = StandardGeneration == QLatin1String("3++") && RowInt(row, BlockTypeCol) == 1;
    editor->DontCount = dontCount;
    editor->LoadGrid();
    // For other generations the volume columns lose editing and the band at index 3 is hidden.
    if (StandardGeneration != QLatin1String("3++")) {
        editor->TestResGrid->Bands().GetItem(3)->setVisible(false);
        for (TcxTreeListColumn *c : {editor->SessionVolumeColumn, editor->OffSessionTestsColumn})
            c->setOptions(c->Options().exclude(TcxTreeDataOption::tlEditing));
        editor->TestResGrid->ApplyBands(0);
    }
    // A recomputation leaves a row alone if it has neither session nor off-session volume.
    // Otherwise it goes on with the table as loaded, just as if the dialog had been confirmed.
    if (RecomputeMode) {
        if (SumOfTermArray(session) == 0 && SumOfTermArray(outside) == 0)
            return;
    } else if (editor->ShowModal() != mrOk) {
        return;
    }
    dm.ExecuteSQL(xp::format(QStringLiteral("update tmp_plan set dont_count_in_ScheduleMaxNum_checks = %2:s where cid "
                                            "= %0:d and %1:d=0 or dis_module_id=%0:d and cid=0 and %1:d=4; "),
                             {key, kind, editor->DontCount ? QStringLiteral("true") : QStringLiteral("false")}));
    // These calls read the flags in tmp_fin_tests, so they have to come before the table is
    // dropped. Each one also refreshes its own grid cell.
    UpdateFinTestArray(QStringLiteral("fin_exam"), cxTLFinExam);
    UpdateFinTestArray(QStringLiteral("fin_test"), cxTLFinTest);
    UpdateFinTestArray(QStringLiteral("fin_test_with_grade"), cxTLFinTestWithGrade);
    UpdateFinTestArray(QStringLiteral("fin_test_work"), cxTLFinTestCourseWork);
    // The statements for all terms are collected and sent in one go: 8 term bands give 8 terms
    // times 2 kinds, each an UPDATE and an INSERT.
    QString batch;
    for (int i = 1; i <= TermBands.size(); ++i)
        batch += UpdateTmpFinTestSQL(key, kind, QStringLiteral("e"), QString::number(i), QStringLiteral("session_volume"));
    for (int i = 1; i <= TermBands.size(); ++i)
        batch += UpdateTmpFinTestSQL(key, kind, QStringLiteral("o"), QString::number(i),
                                     QStringLiteral("off_session_tests"));
    // SUM gives null when no volume is entered at all, and the cell is then cleared instead of
    // showing 0. Both cells must be set before RecalcIntensity, which works from them.
    if (StandardGeneration == QLatin1String("3++")) {
        QVariant v;
        dm.GetValueFromSQL(v, QStringLiteral("select SUM(session_volume) from tmp_fin_tests"));
        row->setValue(cxTLtest->ItemIndex(), xp::varIsEmptyOrNull(v) ? QVariant() : QVariant(currControlNumber(v)));
        dm.GetValueFromSQL(v, QStringLiteral("select SUM(off_session_tests) from tmp_fin_tests"));
        row->setValue(cxTLinterm_test->ItemIndex(),
                      xp::varIsEmptyOrNull(v) ? QVariant() : QVariant(currControlNumber(v)));
        RecalcIntensity(row);
        // Read back from the row, so the stored figure is the one the grid shows. FloatToSqlStr
        // writes the number in SQL form.
        const QVariant test = row->getValue(cxTLtest->ItemIndex());
        if (!currControlBlank(test))
            batch += xp::format(QStringLiteral(" update tmp_plan set test = ") + FloatToSqlStr(currControlNumber(test)) +
                                    QStringLiteral(" where cid = %0:d and %1:d=0 or dis_module_id=%0:d and %1:d=4 and "
                                                   "cid=0;"),
                                {key, kind});
        const QVariant interm = row->getValue(cxTLinterm_test->ItemIndex());
        if (!currControlBlank(interm))
            batch += xp::format(QStringLiteral(" update tmp_plan set interm_test = ") +
                                    FloatToSqlStr(currControlNumber(interm)) +
                                    QStringLiteral(" where cid = %0:d and %1:d=0 or dis_module_id=%0:d and %1:d=4 and "
                                                   "cid=0;"),
                                {key, kind});
    }
    // Has to run before the drop below, because the term statements in it select from
    // tmp_fin_tests.
    dm.ExecuteSQL(batch);
    editor.reset();
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_fin_tests;"));
    row->UpdateView();
    Modified = true;
    // Comes last because it counts by the arrays and the exclusion flag in tmp_plan, which have
    // been written by now.
    CheckTermLimits();
}

// The focused column decides whether anything happens. Action1Execute uses this method as its step
// per row, so the same test applies there.
void TxpCurrDetailForm::PlanGridDblClick()
{
    TcxTreeListColumn *column = PlanGrid->GetFocusedColumn();
    if (column == cxTLFinExam || column == cxTLFinTest || column == cxTLFinTestWithGrade ||
        column == cxTLFinTestCourseWork)
        mntControlClick();
}

// Repeats the write-back of mntControlClick from the focused row down to the last top-level row,
// without dialogs. Rows that mntControlClick does not accept are simply passed by.
void TxpCurrDetailForm::Action1Execute()
{
    TcxTreeListColumn *column = PlanGrid->GetFocusedColumn();
    TcxTreeListNode *start = PlanGrid->GetFocusedNode();
    const bool controlColumn = column == cxTLFinExam || column == cxTLFinTest || column == cxTLFinTestWithGrade ||
                               column == cxTLFinTestCourseWork;
    if (!controlColumn || !start || xp::varIsEmptyOrNull(start->getValue(cxTLCID->ItemIndex()))) {
        SetStatusText(QStringLiteral("Необходимо выбрать колонку с итогами."));
        return;
    }
    // The loop lets window messages through: a second run waits for this one.
    if (m_inRecompute)
        return;
    // RecomputeMode silences the dialog and m_inRecompute blocks a nested run. Both have to be set
    // before the loop and are cleared together by the guard.
    m_inRecompute = true;
    RecomputeMode = true;
    // The form can be destroyed while events are processed in the loop. The QPointer then turns
    // null, and the guard checks it so as not to write into a dead object.
    QPointer<TxpCurrDetailForm> self(this);
    auto done = qScopeGuard([self] {
        if (self) {
            self->RecomputeMode = false;
            self->m_inRecompute = false;
        }
    });
    TcxTreeListNode *root = PlanGrid->Root();
    const int total = root->GetCount();
    // The start index is raised before it is shown, so the status counts from 1: starting at index
    // 4 of 10 rows, the first message says 5 of 10.
    int counter = start->Index();
    for (int i = counter; i < total; ++i) {
        // The pointer test must stand first: if the form is gone, asking for ModalResult would
        // already touch a destroyed object.
        if (!self || ModalResult() == mrCancel || ModalResult() == mrClose)
            break;
        ++counter;
        TcxTreeListNode *row = root->getItem(i);
        // The focus has to move before the call, because PlanGridDblClick and mntControlClick take
        // their row from it.
        PlanGrid->SetFocusedNode(row);
        PlanGridDblClick();
        SetStatusText(QStringLiteral("Перерасчёт: ") + QString::number(counter) + QStringLiteral(" из ") +
                      QString::number(total));
        // Keeps the window alive during a long run and lets a cancel arrive, which the check at
        // the top of the loop then sees.
        QCoreApplication::processEvents();
    }
}

// Chooses the kind of distribution by the band of the focused column. Band 13 must hold the column
// directly, while for band 9 the topmost band counts, so columns in nested term bands match too.
// Elsewhere nothing happens.
void TxpCurrDetailForm::DistributeToCathedrasClick()
{
    TcxTreeListColumn *column = PlanGrid->GetFocusedColumn();
    if (!column)
        return;
    if (column->Band() == PlanGrid->Bands().GetItem(13))
        DistributeLessonTypeUnits();
    else if (TopBand(column) == PlanGrid->Bands().GetItem(9))
        DistributeTermHours();
}

// Divides the units of one lesson type among the cathedras of a discipline. The column's Tag
// supplies the lesson type key, and a row with fewer than two cathedras has nothing to divide.
void TxpCurrDetailForm::DistributeLessonTypeUnits()
{
    TcxTreeListNode *row = PlanGrid->GetFocusedNode();
    TcxTreeListColumn *column = PlanGrid->GetFocusedColumn();
    if (!row || !column || RowInt(row, CathedraCountCol) <= 1)
        return;
    const int cid = RowInt(row, cxTLCID), lcid = int(column->Tag());
    TxpDataModule &dm = dataModule();
    QVariant v;
    // The line without a cathedra holds the amount to share out. If it is missing or 0 the method
    // ends before asking the user.
    dm.GetValueFromSQL(v, xp::format(QStringLiteral("SELECT COALESCE(MAX(units), 0) FROM tmp_plan_types \r\nWHERE cid = "
                                                    "%0:d AND lcid = %1:d AND cathedra IS NULL; "),
                                     {cid, lcid}));
    const int total = int(currControlNumber(v));
    if (total == 0)
        return;
    const auto distribute = xp::service<xp::TDistributeDialog>();
    // The dialog is looked up as a service and may not be registered; the user is then told which
    // form is missing and nothing is changed.
    if (!distribute) {
        StandardFormMissing(QStringLiteral("TDistributeDialogForm"));
        return;
    }
    // The query lists each cathedra with its present share. What comes back is used below as a
    // subquery with the columns id and value; an empty text means there is nothing to store.
    const QString values = (*distribute)(
        QStringLiteral("Распределите часы"), QStringLiteral("Кафедры"),
        xp::format(QStringLiteral("SELECT \r\n  c.idcathedra, \r\n  c.cathedra, \r\n  pt.units \r\n"
                                  "FROM course2cathedra cc \r\n"
                                  "  JOIN cathedras c ON c.idcathedra = cc.cathedraid \r\n"
                                  "  LEFT JOIN tmp_plan_types pt ON pt.cid = cc.cid AND pt.lcid = %1:d AND pt.cathedra "
                                  "= c.idcathedra \r\n"
                                  "WHERE cc.cid = %0:d \r\n"
                                  "ORDER BY pt.units DESC NULLS LAST, c.cathedra"),
                   {cid, lcid}),
        total);
    if (values.isEmpty())
        return;
    // Existing shares are updated first, then the missing ones are inserted by copying the
    // descriptive columns from the line without a cathedra. That line keeps its own units, so the
    // amount can be shared out again later.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("UPDATE tmp_plan_types pt \r\nSET units = rsql.value \r\nFROM (%2:s) rsql \r\n"
                       "WHERE pt.cid = %0:d AND pt.lcid = %1:d AND pt.cathedra = rsql.id; \r\n"
                       "INSERT INTO tmp_plan_types (dis_block_id, dis_cycle_id, dis_group_id, dis_module_id, cid, "
                       "null_flag, block_footer_flag, cycle_footer_flag, group_footer_flag, module_footer_flag, lcid, "
                       "lcname, alias, sorting, units, cathedra) \r\n"
                       "SELECT t.dis_block_id, t.dis_cycle_id, t.dis_group_id, t.dis_module_id, t.cid, t.null_flag, "
                       "t.block_footer_flag, t.cycle_footer_flag, t.group_footer_flag, t.module_footer_flag, t.lcid, "
                       "t.lcname, t.alias, t.sorting, rsql.value, rsql.id \r\n"
                       "FROM (%2:s) rsql \r\n"
                       "  JOIN tmp_plan_types t ON t.cid = %0:d AND t.lcid = %1:d AND t.cathedra IS NULL \r\n"
                       "WHERE rsql.id > 0 AND NOT EXISTS (SELECT 1 FROM tmp_plan_types x WHERE x.cid = %0:d AND x.lcid "
                       "= %1:d AND x.cathedra = rsql.id); "),
        {cid, lcid, values}));
    Modified = true;
    row->UpdateCell(column);
}

// The counterpart of DistributeLessonTypeUnits for hours in a term. The term key comes from the
// column's band and the kind of hours from its Tag.
void TxpCurrDetailForm::DistributeTermHours()
{
    TcxTreeListNode *row = PlanGrid->GetFocusedNode();
    TcxTreeListColumn *column = PlanGrid->GetFocusedColumn();
    if (!row || !column || RowInt(row, CathedraCountCol) <= 1)
        return;
    const int cid = RowInt(row, cxTLCID), tlid = BandKey(column->Band());
    // The Tag serves as an index into TermKinds, so it is clamped to 0 to 2: a Tag of 5 would pick
    // entry 2 and not read past the end.
    const QString kind = SqlStringLiteral(TermKinds[std::clamp<int>(int(column->Tag()), 0, 2)]);
    TxpDataModule &dm = dataModule();
    QVariant v;
    // The inner select gives null if the line without a cathedra is missing; coalesce makes it 0,
    // which ends the method like an empty amount.
    dm.GetValueFromSQL(v, xp::format(QStringLiteral("select coalesce((select max(trim_time) from  tmp_plan_terms where "
                                                    "cid=%0:d and tlid=%1:d AND tt_type=%2:s and cathedra is null),0)"),
                                     {cid, tlid, kind}));
    const int total = int(currControlNumber(v));
    if (total == 0)
        return;
    const auto distribute = xp::service<xp::TDistributeDialog>();
    if (!distribute) {
        StandardFormMissing(QStringLiteral("TDistributeDialogForm"));
        return;
    }
    const QString values = (*distribute)(
        QStringLiteral("Распределите часы"), QStringLiteral("Кафедры"),
        xp::format(QStringLiteral("select cs.idcathedra, cs.cathedra, d.trim_time from cathedras cs  join "
                                  "course2cathedra c2c on c2c.cathedraid=cs.idcathedra and c2c.cid=%0:d  left join "
                                  "tmp_plan_terms d on d.cid=c2c.cid and d.tlid=%1:d and d.tt_type=%2:s and "
                                  "d.cathedra=cs.idcathedra order by d.trim_time desc, cs.cathedra "),
                   {cid, tlid, kind}),
        total);
    if (values.isEmpty())
        return;
    // An existing share may be set to 0, but a new line is inserted only for a value above 0. The
    // new line is built from tmp_plan, the term and its school year, and the left join keeps the
    // term even if it has no year.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("UPDATE tmp_plan_terms t SET trim_time = d.value FROM (%3:s) d \r\n"
                       "WHERE t.cid = %0:d AND t.tlid = %1:d AND t.tt_type = %2:s AND t.cathedra = d.id; \r\n"
                       "INSERT INTO tmp_plan_terms (dis_block_id, dis_cycle_id, dis_cycle_sort, dis_group_id, "
                       "dis_module_id, cid, null_flag, block_footer_flag, cycle_footer_flag, group_footer_flag, "
                       "module_footer_flag, tlid, term_order, term_name, eyid, year_order, year_name, tt_type, "
                       "trim_time, cathedra) \r\n"
                       "SELECT p.dis_block_id, p.dis_cycle_id, p.dis_cycle_sort, p.dis_group_id, p.dis_module_id, "
                       "p.cid, p.null_flag, 0, 0, 0, 0, tl.tlid, \r\n"
                       "  coalesce(nullif(regexp_replace(coalesce(tl.\"number\", ''), '[^0-9]', '', 'g'), "
                       "'')::integer, 0), tl.name, y.eyid, y.number, y.name, %2:s, d.value, d.id \r\n"
                       "FROM (%3:s) d \r\n"
                       "  JOIN tmp_plan p ON p.cid = %0:d AND p.null_flag = 0 \r\n"
                       "  JOIN termslist tl ON tl.tlid = %1:d \r\n"
                       "  LEFT JOIN educationyears y ON y.eyid = tl.eyid AND y.number > 0 \r\n"
                       "WHERE d.id > 0 AND d.value > 0 AND NOT EXISTS (SELECT 1 FROM tmp_plan_terms x WHERE x.cid = "
                       "%0:d AND x.tlid = %1:d AND x.tt_type = %2:s AND x.cathedra = d.id); "),
        {cid, tlid, kind, values}));
    // The SQL has changed only the temporary tables, so the form must be marked as modified here.
    // The focused cell is refreshed after that.
    Modified = true;
    row->UpdateCell(column);
}
