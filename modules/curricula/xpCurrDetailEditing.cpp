// Editing the plan grid: which cells may change, the limits checked before
// a value is taken, the level sums, and what each edit writes into the
// temporary tables of the plan.
#include "xpCurrDetailFormUnit.h"

#include "Format.h"
#include "TPlanNodeData.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QLocale>

#include <cmath>

namespace {

// Numbers as the plan's texts hold them, with either decimal separator.
bool currEditNumber(const QString &Text, double &Value)
{
    // A decimal comma becomes a point before the parse, so "12,5" reads as 12.5. Empty or
    // unreadable text returns false and leaves 0 in Value.
    QString t = Text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    Value = t.toDouble(&ok);
    return ok;
}

QString currEditFloatText(double v)
{
    // Fifteen significant digits hide binary noise and add no trailing zeros: 0.1 + 0.2 gives
    // "0.3" and 80.0 gives "80". A zero comes out as plain "0", the text ComputeIndependentWork
    // turns into an empty result.
    return QString::number(v, 'g', 15);
}

} // namespace

// Reads a cell as a whole number whether or not its column is visible, which is why the hidden id,
// type and limit columns are read here and not through CellHours. Empty or unreadable cells count
// as 0, and fractions are cut off, so "12,7" gives 12.
int TxpCurrDetailForm::RowInt(TcxTreeListNode *Row, const TcxTreeListColumn *Column) const
{
    if (!Row || !Column)
        return 0;
    const QVariant v = Row->getValue(Column->ItemIndex());
    if (xp::varIsEmptyOrNull(v))
        return 0;
    double d = 0;
    return currEditNumber(v.toString(), d) ? int(d) : 0;
}

// Climbs the parent bands to the outermost one. For a term column the path is term, course year,
// band 9, which is how the edit and check code recognises term cells. A null column gives null.
TcxTreeListBand *TxpCurrDetailForm::TopBand(const TcxTreeListColumn *Column) const
{
    TcxTreeListBand *band = Column ? Column->Band() : nullptr;
    while (band && band->Position()->ParentBand())
        band = band->Position()->ParentBand();
    return band;
}

// The column's own band counts as well as its ancestors. A lesson-type column sits in band 13,
// whose parent is band 4, so asking for 4 gives true.
bool TxpCurrDetailForm::IsUnderBand(const TcxTreeListColumn *Column, int BandIndex) const
{
    TcxTreeListBand *target = PlanGrid->Bands().GetItem(BandIndex);
    for (TcxTreeListBand *band = Column ? Column->Band() : nullptr; band; band = band->Position()->ParentBand())
        if (band == target)
            return true;
    return false;
}

// Value of one cell for the sums, as it will be once the pending edit is stored: the edited column
// yields NewValue, the others their stored value. A hidden column counts as 0, so optional columns
// such as cxTCertificate_Test drop out of the sums just by being invisible.
int TxpCurrDetailForm::CellHours(TcxTreeListNode *Row, TcxTreeListColumn *Column, const QVariant &NewValue,
                                 const TcxTreeListColumn *Edited) const
{
    if (!Row || !Column || !Column->Visible())
        return 0;
    const QVariant v = Column == Edited ? NewValue : Row->getValue(Column->ItemIndex());
    if (xp::varIsEmptyOrNull(v))
        return 0;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
        return v.toInt();
    bool ok = false;
    // Only whole numbers are taken from text: " 3" gives 3, but "12,5" or a weeks text such as " 3
    // + 1/2" gives 0 and is not truncated as in RowInt.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

int TxpCurrDetailForm::CellHours(TcxTreeListNode *Row, TcxTreeListColumn *Column) const
{
    // With a null edited column the test against Edited can never match, so the stored value is
    // used.
    return CellHours(Row, Column, QVariant(), nullptr);
}

// Counterpart of CellHours that keeps fractions and accepts either decimal separator. It has the
// same rules for hidden columns, empty cells and the pending value.
double TxpCurrDetailForm::CellFloat(TcxTreeListNode *Row, TcxTreeListColumn *Column, const QVariant &NewValue,
                                    const TcxTreeListColumn *Edited) const
{
    if (!Row || !Column || !Column->Visible())
        return 0;
    const QVariant v = Column == Edited ? NewValue : Row->getValue(Column->ItemIndex());
    if (xp::varIsEmptyOrNull(v))
        return 0;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
        return v.toDouble();
    double d = 0;
    return currEditNumber(v.toString(), d) ? d : 0;
}

// Sum of the studies held with a lecturer, which ValidateCell compares with the total entered for
// the row. With interim tests 4, lectures 20 and seminars 36 in generation 3++, the result is 60;
// other generations add cxTLtest, and adjunct plans add the certificate test.
int TxpCurrDetailForm::StudiesSum(TcxTreeListNode *Row, const QVariant &NewValue,
                                  const TcxTreeListColumn *Edited) const
{
    // The term tests are always read from their cells.
    int s = CellHours(Row, cxTLinterm_test);
    if (StandardGeneration != QLatin1String("3++"))
        s += CellHours(Row, cxTLtest);
    if (IsAdjunct)
        s += CellHours(Row, cxTCertificate_Test, NewValue, Edited);
    // Band 13 holds the lesson-type columns made at load time as well as the fixed
    // cxTLind_with_lecturer, which adds nothing while it is hidden.
    TcxTreeListBand *band = PlanGrid->Bands().GetItem(13);
    for (int i = 0; i < band->GetColumnCount(); ++i)
        s += CellHours(Row, band->getColumn(i), NewValue, Edited);
    return s;
}

int TxpCurrDetailForm::StudiesSum(TcxTreeListNode *Row) const
{
    return StudiesSum(Row, QVariant(), nullptr);
}

// Adds the study hours over the terms. Each term has a pair of columns told apart by Tag: 1 for
// studies, 2 for self-work, as BuildDynamicColumns sets them.
int TxpCurrDetailForm::TermHoursSum(TcxTreeListNode *Row, const QVariant &NewValue,
                                    const TcxTreeListColumn *Edited) const
{
    int s = 0;
    for (TcxTreeListColumn *c : TermColumns)
        if (c->Tag() == 1)
            s += CellHours(Row, c, NewValue, Edited);
    return s;
}

int TxpCurrDetailForm::TermHoursSum(TcxTreeListNode *Row) const
{
    return TermHoursSum(Row, QVariant(), nullptr);
}

// Same walk as TermHoursSum, over the self-work half of each pair.
int TxpCurrDetailForm::TermSelfWorkSum(TcxTreeListNode *Row, const QVariant &NewValue,
                                       const TcxTreeListColumn *Edited) const
{
    int s = 0;
    for (TcxTreeListColumn *c : TermColumns)
        if (c->Tag() == 2)
            s += CellHours(Row, c, NewValue, Edited);
    return s;
}

int TxpCurrDetailForm::TermSelfWorkSum(TcxTreeListNode *Row) const
{
    return TermSelfWorkSum(Row, QVariant(), nullptr);
}

// Decides whether an editor may open. Only discipline rows qualify, those with a positive cid and
// node type 0; level and summary rows are refused. The grid handler passes no node, so the focused
// row is used.
void TxpCurrDetailForm::PlanGridEditing(TcxTreeListNode *Node, TcxTreeListColumn *Column, bool &Allow)
{
    TcxTreeListNode *row = Node ? Node : PlanGrid->GetFocusedNode();
    if (!row || RowInt(row, cxTLCID) <= 0 || RowInt(row, PlanNodeTypeColumn) != 0) {
        Allow = false;
        return;
    }
    // Outside block type 1 the caller's Allow stands, so the column options decide. Modified is
    // raised here already, when the editor opens and before a value is stored.
    if (RowInt(row, BlockTypeCol) != 1) {
        Modified = true;
        return;
    }
    // In a block type 1 row the term cells stay closed, since they show weeks as text such as " 3
    // + 1/2", which the number parser cannot read back. The lesson types, the lecturer total and,
    // outside 3++, the two test columns remain open.
    Allow = IsUnderBand(Column, 4) || Column == cxTLwith_lecturer ||
            (StandardGeneration != QLatin1String("3++") && (Column == cxTLtest || Column == cxTLinterm_test));
}

void TxpCurrDetailForm::PlanGridKeyPress(QChar &Key)
{
    if (QStringLiteral("0123456789").contains(Key))
        return;
    // Generations are compared as text, so "3", "3+" and "3++" pass and "2" does not: its plans
    // take whole numbers only. The locale's own separator is accepted, and currEditNumber later
    // reads comma and point alike.
    if (StandardGeneration >= QLatin1String("3") && QString(Key) == QLocale().decimalPoint())
        return;
    // A refused key is replaced by a null character in the caller's variable.
    Key = QChar();
}

// Hours the qualification demand sets for one discipline, found through the demand the curriculum
// belongs to. No value counts as 0, and a fraction is cut off. Each call runs a query, so it
// should not be placed in a loop over rows or cells.
int TxpCurrDetailForm::DemandedHours(int Cid) const
{
    QVariant v;
    dataModule().GetValueFromSQL(
        v, xp::format(QStringLiteral("SELECT qdd.hours \r\nFROM q_demand_disciplines qdd \r\nJOIN curriculum c ON "
                                     "c.q_demand_id = qdd.q_demand_id \r\nWHERE c.idcurriculum = %0:d AND qdd.cid = "
                                     "%1:d; "),
                      {CurriculumId, Cid}));
    if (xp::varIsEmptyOrNull(v))
        return 0;
    double d = 0;
    return currEditNumber(v.toString(), d) ? int(d) : 0;
}

// Checks a typed value before it is stored and, if it fits, moves the matching hidden sum. After
// one refusal the check is disarmed, and further tries in the same cell pass unchecked until the
// focused row or column changes. Empty, zero and unreadable values leave early; PlanGridEdited
// reports the unreadable ones after the store.
void TxpCurrDetailForm::ValidateCell(TcxTreeListColumn *Column, QVariant &Value, QString &ErrorText, bool &Error)
{
    TcxTreeListNode *row = PlanGrid->GetFocusedNode();
    if (!ValidationArmed || !row || xp::varIsEmptyOrNull(Value) || Value.toString().trimmed().isEmpty())
        return;
    double number = 0;
    if (!currEditNumber(Value.toString(), number))
        number = 0;
    if (number == 0)
        return;
    // A negative number is replaced by an empty value, which then counts as 0 in the sums below.
    if (number < 0)
        Value = QVariant();
    // The pending value stands in for whichever of these columns is being edited; the row total
    // comes from the hidden column filled with teacher_hrs at load.
    const int with = CellHours(row, cxTLwith_lecturer, Value, Column);
    const int self = CellHours(row, cxTLindependent_work, Value, Column);
    const int total = RowInt(row, HoursWOTestCol);
    // The ceiling for the lesson types and the terms. StudiesSum includes the interim test, so in
    // 3++ it is added to the ceiling too: 60 hours with a lecturer and 4 of tests allow 64.
    int studies = with;
    if (StandardGeneration == QLatin1String("3++") && !IsAdjunct)
        studies += CellHours(row, cxTLinterm_test, Value, Column);
    auto refuse = [&](const QString &text) {
        Error = true;
        ErrorText = text;
        ValidationArmed = false;
    };
    if (Column == cxTLwith_lecturer) {
        // Block type 1 rows are limited by the hours of the qualification demand, so without a
        // demand the limit is 0. Other rows are limited by their own total: 98 hours plus 4 of
        // tests against a total of 100 is refused as 2 over.
        if (RowInt(row, BlockTypeCol) == 1) {
            const int demanded = DemandedHours(RowInt(row, cxTLCID));
            if (demanded < with)
                refuse(xp::format(QStringLiteral("Кол-во учебных занятий с преподавателем не может быть больше %d"),
                                  {demanded}));
        } else if (studies - total > 0) {
            refuse(xp::format(QStringLiteral("Кол-во учебных занятий с преподавателем не может быть больше общего "
                                             "количества учебных занятий.\r\nПревышение на %d часов"),
                              {studies - total}));
        }
        return;
    }
    // A direct band comparison is enough here, because the lesson-type columns lie in band 13
    // itself and not deeper.
    if (Column->Band() == PlanGrid->Bands().GetItem(13) || (IsAdjunct && Column == cxTCertificate_Test)) {
        const int s = StudiesSum(row, Value, Column);
        // The sum already contains the pending value, so an accepted edit can put it into the
        // hidden column before the cell itself changes. With a ceiling of 64, a sum of 64 is
        // accepted and 67 is refused as 3 over.
        if (s - studies > 0)
            refuse(xp::format(QStringLiteral("Превышение общего количества учебных занятий с преподавателем.\r\n"
                                             "Превышение на %d часов"),
                              {s - studies}));
        else
            row->setValue(ColSumStudies->ItemIndex(), s);
        return;
    }
    if (TopBand(Column) != PlanGrid->Bands().GetItem(9))
        return;
    if (Column->Tag() == 1) {
        const int t = TermHoursSum(row, Value, Column);
        if (t - studies > 0)
            refuse(xp::format(QStringLiteral("Превышение суммы по семестрам общего количества учебных занятий с "
                                             "преподавателем.\r\nПревышение на %d часов"),
                              {t - studies}));
        else
            row->setValue(ColSumBySemester->ItemIndex(), t);
    } else if (Column->Tag() == 2) {
        // In adjunct plans each unit of cxTLtest allows 30 more hours: with self-work 100 and one
        // unit, a term sum of 130 gives 130 - 100 - 30 = 0 and is accepted, while 131 is refused
        // as 1 over.
        const int u = TermSelfWorkSum(row, Value, Column);
        int v = u - self;
        if (IsAdjunct)
            v -= 30 * CellHours(row, cxTLtest, Value, Column);
        if (v >= 1)
            refuse(xp::format(QStringLiteral("Превышение суммы по семестрам общего объема самостоятельной работы.\r\n"
                                             "Превышение на %d часов"),
                              {v}));
        else
            row->setValue(ColSumByPersWork->ItemIndex(), u);
    }
}

// Runs before the grid stores the value, so the cell still holds the old one. The row's tree node,
// if it has one, gets the change here so that the level sums move with the edit.
void TxpCurrDetailForm::OnCellValueChange(TcxTreeListNode *Row, TcxTreeListColumn *Column, const QVariant &NewValue)
{
    if (!Row || !Column)
        return;
    // Kept so that a text refused after the store can be put back.
    m_changedRow = Row;
    m_changedColumn = Column;
    // Must be read before the store; PlanGridEdited uses it to undo both the cell and the level
    // sums.
    m_changedOld = Row->getValue(Column->ItemIndex());
    if (auto *node = static_cast<TPlanNodeData *>(Row->Data()))
        node->ApplyValueChange(Column, NewValue);
}

// Derives the self-work of the focused row as text, empty when the result is zero. Block type 1
// rows start from the demanded hours, because their all-hours column shows weeks. For example, 144
// hours in 3++ less 60 with a lecturer and 4 of tests gives "80".
QString TxpCurrDetailForm::ComputeIndependentWork()
{
    TcxTreeListNode *row = PlanGrid->GetFocusedNode();
    if (!row)
        return QString();
    QString result;
    if (RowInt(row, BlockTypeCol) == 1) {
        result = currEditFloatText(DemandedHours(RowInt(row, cxTLCID)) - CellFloat(row, cxTLwith_lecturer) -
                                   CellFloat(row, cxTLinterm_test));
    } else if (!IsAdjunct) {
        // 3++ subtracts the interim tests, while 3+ and hours mode 3 leave them out. Both keep
        // fractions, rounded to hundredths; the last case works in whole numbers.
        if (StandardGeneration == QLatin1String("3++"))
            result = currEditFloatText(RoundHundredths(CellFloat(row, cxTLAllHours) - CellFloat(row, cxTLwith_lecturer) -
                                                      CellFloat(row, cxTLinterm_test)));
        else if (StandardGeneration == QLatin1String("3+") || HoursMode == 3)
            result = currEditFloatText(RoundHundredths(CellFloat(row, cxTLAllHours) - CellFloat(row, cxTLwith_lecturer)));
        else
            result = QString::number(CellHours(row, cxTLAllHours) - CellHours(row, cxTLwith_lecturer) -
                                     CellHours(row, cxTLinterm_test));
    } else {
        // Adjunct plans subtract 36 hours for each unit of cxTLtest: 144 - 60 - 36 * 1 = 48.
        result = QString::number(CellHours(row, cxTLAllHours) - CellHours(row, cxTLwith_lecturer) -
                                 36 * CellHours(row, cxTLtest));
    }
    return result == QLatin1String("0") ? QString() : result;
}

// Runs after the store: rejects unreadable text, normalises zero, then writes the value to the
// temporary table that belongs to the column. Only the rows with no cathedra are set to the new
// value; shares given to cathedras are at most deleted.
void TxpCurrDetailForm::PlanGridEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    Modified = true;
    TcxTreeListNode *row = PlanGrid->GetFocusedNode();
    if (!row)
        row = Node;
    if (!row || !Column)
        return;
    TxpDataModule &dm = dataModule();
    const QVariant cellValue = row->getValue(Column->ItemIndex());
    QString text = xp::varIsEmptyOrNull(cellValue) ? QString() : cellValue.toString().trimmed();
    double number = 0;
    if (!text.isEmpty() && !currEditNumber(text, number)) {
        ShowWarning(QStringLiteral("Недопустимый символ."));
        // The sums moved before the store: put the cell and them back.
        if (m_changedRow == row && m_changedColumn == Column) {
            // The reverse change is applied while the cell still holds the refused text, in the
            // same order as the edit itself: tree first, then cell.
            if (auto *node = static_cast<TPlanNodeData *>(row->Data()))
                node->ApplyValueChange(Column, m_changedOld);
            row->setValue(Column->ItemIndex(), m_changedOld);
            row->UpdateCell(Column);
        }
        m_changedRow = nullptr;
        return;
    }
    // The saved old value serves one edit only; clearing the row keeps a later edit from being
    // rolled back to it.
    m_changedRow = nullptr;
    // From generation 3 on, a zero is shown as an empty cell and written as NULL. In generation 2
    // it stays a zero.
    if (StandardGeneration >= QLatin1String("3") && !text.isEmpty() && number == 0) {
        text.clear();
        row->setValue(Column->ItemIndex(), QVariant());
    }
    // The SQL text is built from the parsed number or the bare word NULL, which is why the
    // statements below insert it unquoted.
    const QString value = text.isEmpty() ? QStringLiteral("NULL") : FloatToSqlStr(number);
    const int cid = RowInt(row, cxTLCID);
    if (RowInt(row, PlanNodeTypeColumn) != 0)
        return;
    // Refreshes the hidden studies sum from the stored cells, with an empty cell for zero.
    auto studiesCell = [&] {
        const int s = StudiesSum(row);
        row->setValue(ColSumStudies->ItemIndex(), s == 0 ? QVariant() : QVariant(s));
    };
    if (Column == cxTLwith_lecturer) {
        const QString self = ComputeIndependentWork();
        row->setValue(cxTLindependent_work->ItemIndex(), self.isEmpty() ? QVariant() : QVariant(self));
        // With a single term the row's hours can go nowhere else, so both term cells follow the
        // totals at once. TermColumns[0] is the studies column and [1] the self-work column, in
        // the order BuildDynamicColumns adds them.
        if (TermBands.size() == 1 && TermColumns.size() >= 2) {
            const QString termSql = QStringLiteral("UPDATE tmp_plan_terms SET trim_time = %3:s WHERE cid=%0:d AND "
                                                   "tlid=%1:d  and tt_type=%2:s and cathedra is null");
            const int tlid = BandKey(TermBands.first());
            TcxTreeListColumn *first = TermColumns[0], *second = TermColumns[1];
            row->setValue(first->ItemIndex(), row->getValue(cxTLwith_lecturer->ItemIndex()));
            dm.ExecuteSQL(xp::format(termSql, {cid, tlid, SqlStringLiteral(TermKinds[first->Tag()]), value}));
            double selfNumber = 0;
            // An empty result means zero self-work; it fails the parse and so becomes an empty
            // cell and a NULL.
            const bool selfSet = currEditNumber(self, selfNumber) && selfNumber != 0;
            row->setValue(second->ItemIndex(), selfSet ? QVariant(self) : QVariant());
            dm.ExecuteSQL(xp::format(termSql, {cid, tlid, SqlStringLiteral(TermKinds[second->Tag()]),
                                               selfSet ? FloatToSqlStr(selfNumber) : QStringLiteral("NULL")}));
        }
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE tmp_plan    SET with_lecturer=%1:s  WHERE cid=%0:d"),
                                 {cid, value}));
    } else if (Column->Band() == PlanGrid->Bands().GetItem(13) && Column->Tag() != 0) {
        // The three statements rely on their order. A NULL or zero first deletes all rows of this
        // lesson type, cathedra shares included; otherwise the undistributed row is updated, and
        // it is inserted only when none exists. HoursMode fills position 2, which the text does
        // not use, but removing it would shift value and CurriculumId.
        dm.ExecuteSQL(xp::format(
            QStringLiteral(
                "DELETE FROM tmp_plan_types pt \r\nWHERE pt.cid = %0:d AND pt.lcid = %1:d AND (%3:s IS NULL OR %3:s = "
                "0); \r\n"
                "UPDATE tmp_plan_types pt SET units = %3:s \r\nWHERE pt.cid = %0:d AND pt.lcid = %1:d AND pt.cathedra "
                "IS NULL; \r\n"
                "INSERT INTO tmp_plan_types (dis_block_id, dis_cycle_id, dis_group_id, dis_module_id, cid, null_flag, "
                "block_footer_flag, cycle_footer_flag, group_footer_flag, module_footer_flag, lcid, lcname, alias, "
                "sorting, units, cathedra) \r\n"
                "SELECT p.dis_block_id, p.dis_cycle_id, p.dis_group_id, p.dis_module_id, p.cid, p.null_flag, 0, 0, 0, "
                "0, e.typeid, e.typename, e.alias, \r\n"
                "  (SELECT min(plc.sorting) FROM program_lesson_classes plc \r\n"
                "    JOIN preparation_structure ps ON ps.ps_id = plc.ps_id \r\n"
                "    JOIN edu_direction ed ON ed.program_level = ps.ps_id \r\n"
                "    JOIN militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id \r\n"
                "    JOIN qualif_demands q ON q.mpid = mp.mpid \r\n"
                "    JOIN curriculum c ON c.q_demand_id = q.q_demand_id \r\n"
                "   WHERE c.idcurriculum = %4:d AND plc.lesson_class = e.typeid), \r\n"
                "  %3:s, NULL \r\n"
                "FROM tmp_plan p JOIN eventtools e ON e.typeid = %1:d \r\n"
                "WHERE p.cid = %0:d AND p.null_flag = 0 AND coalesce(%3:s, 0) > 0 \r\n"
                "  AND NOT EXISTS (SELECT 1 FROM tmp_plan_types x WHERE x.cid = %0:d AND x.lcid = %1:d AND x.cathedra "
                "IS NULL); "),
            {cid, Column->Tag(), HoursMode, value, CurriculumId}));
    } else if (Column == cxTLind_with_lecturer) {
        // The database column is the grid column's name without its first four characters:
        // "cxTLind_with_lecturer" gives "ind_with_lecturer". Renaming the grid column would break
        // the statement.
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE tmp_plan SET  %1:s = %2:s WHERE cid=%0:d"),
                                 {cid, Column->Name().mid(4), value}));
    } else if (TopBand(Column) == PlanGrid->Bands().GetItem(9)) {
        TcxTreeListBand *term = Column->Band();
        // The delete must come first, because it compares the new value with the one still stored:
        // going from 36 to 40 drops the cathedra shares, while entering 36 again or clearing the
        // cell keeps them. The update and the insert then set or create the undistributed row. The
        // term order is taken from the digits of the term's number, or 0 if it has none.
        dm.ExecuteSQL(xp::format(
            QStringLiteral(
                "DELETE FROM tmp_plan_terms WHERE cid=%0:d AND tlid=%1:d AND tt_type=%2:s and cathedra is not null "
                "\r\n  AND %3:s IS NOT NULL AND %3:s IS DISTINCT FROM (SELECT max(x.trim_time) FROM tmp_plan_terms x "
                "WHERE x.cid=%0:d AND x.tlid=%1:d AND x.tt_type=%2:s AND x.cathedra IS NULL); \r\n"
                "UPDATE tmp_plan_terms SET trim_time = %3:s WHERE cid=%0:d AND tlid=%1:d AND tt_type=%2:s AND cathedra "
                "IS NULL; \r\n"
                "INSERT INTO tmp_plan_terms (dis_block_id, dis_cycle_id, dis_cycle_sort, dis_group_id, dis_module_id, "
                "cid, null_flag, block_footer_flag, cycle_footer_flag, group_footer_flag, module_footer_flag, tlid, "
                "term_order, term_name, eyid, year_order, year_name, tt_type, trim_time, cathedra) \r\n"
                "SELECT p.dis_block_id, p.dis_cycle_id, p.dis_cycle_sort, p.dis_group_id, p.dis_module_id, p.cid, "
                "p.null_flag, 0, 0, 0, 0, t.tlid, \r\n"
                "  coalesce(nullif(regexp_replace(coalesce(t.\"number\", ''), '[^0-9]', '', 'g'), '')::integer, 0), "
                "t.name, y.eyid, y.number, y.name, %2:s, %3:s, NULL \r\n"
                "FROM tmp_plan p JOIN termslist t ON t.tlid = %1:d \r\n"
                "  LEFT JOIN educationyears y ON y.eyid = t.eyid AND y.number > 0 \r\n"
                "WHERE p.cid = %0:d AND p.null_flag = 0 AND coalesce(%3:s, 0) > 0 \r\n"
                "  AND NOT EXISTS (SELECT 1 FROM tmp_plan_terms x WHERE x.cid = %0:d AND x.tlid = %1:d AND x.tt_type "
                "= %2:s AND x.cathedra IS NULL); "),
            {cid, BandKey(term), SqlStringLiteral(TermKinds[std::clamp<int>(int(Column->Tag()), 0, 2)]), value}));
    } else if (Column == cxTLtest || Column == cxTLinterm_test) {
        // The name again gives the database column: "cxTLtest" becomes "test" and
        // "cxTLinterm_test" becomes "interm_test".
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE tmp_plan SET  %1:s = %2:s WHERE cid=%0:d"),
                                 {cid, Column->Name().mid(4), value}));
        // No validator is wired to this column, so its studies sum is brought up to date here,
        // after the store.
        if (IsAdjunct && Column == cxTLinterm_test)
            studiesCell();
    } else if (Column == cxTCertificate_Test && IsAdjunct) {
        // The column is written out because cutting four characters from "cxTCertificate_Test"
        // would not give its name.
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE tmp_plan SET certificate_test = %1:s WHERE cid=%0:d"),
                                 {cid, value}));
        // Also covers a cleared cell, for which ValidateCell returns before it touches the sum.
        studiesCell();
    }
    PlanGrid->UpdateView();
}

// Routes a column's validation to ValidateCell. The three fixed columns are wired once in buildUi,
// the term and lesson-type columns each time they are created. The lambda holds the form's
// pointer, so it must not outlive the form.
void TxpCurrDetailForm::wireColumnValidation(TcxTreeListColumn *Column)
{
    Column->Properties()->setOnValidate(
        [this](TcxTreeListColumn *column, QWidget *, QVariant &value, QString &errorText, bool &error) {
            ValidateCell(column, value, errorText, error);
        });
}
