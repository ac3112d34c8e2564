/*
 * Shows one curriculum as a grid of disciplines, with a column per lesson class that is built at
 * load time, and lets the hours be edited. refreshPlan runs xp_fill_curriculum_ovp, then LoadPlan
 * rebuilds columns and rows from tmp_plan_ovp and tmp_plan_types_ovp. An edit is admitted by
 * PlanGridEditing, checked by ValidateCell and written by PlanGridEdited to those tmp tables at
 * once. SavePlan later copies the tmp tables into curriculum_detail_ovp and
 * curr_detail_assign_ovp. The hidden cxTLCID column ties a grid row to its cid throughout, and 0
 * there marks the heading row.
 */
#include "xpCurrDetailOVPFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "CurriculumPlanGrid.h"
#include "Field.h"
#include "Format.h"
#include "Variants.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpCellKeyFilter.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <memory>

using xp::curriculum_plan::NumberText;
using xp::curriculum_plan::RoundTo;

namespace {

// The position in this array is the band index: addColumn gets it as its third argument, and
// LoadPlan hangs the lesson-class columns on band 3. Inserting or reordering entries means
// changing those numbers too.
const char *const kBands[] = {"", "Трудоемкость", "", "Распределение учебного времени по видам учебных занятий", ""};

} // namespace

TxpCurrDetailOVPForm::TxpCurrDetailOVPForm(QObject *Owner) : TxpCurriculumPlanForm(Owner, taRightJustify)
{
    setObjectName(QStringLiteral("xpCurrDetailOVPForm"));
    setWindowTitle(QStringLiteral("План ОВП"));
    m_styles = new TcxStyleRepository(this);
    // svColor is listed as assigned only for the "over" styles. A plain heading row therefore
    // changes just the font, although a white colour is set on its style as well.
    auto style = [this](const char *Name, bool Bold, bool Over) {
        TcxStyle *s = m_styles->Styles().Add();
        s->setName(QString::fromLatin1(Name));
        QFont font = this->font();
        font.setBold(Bold);
        s->setFont(font);
        s->setColor(Over ? xp::qcolorToTColor(QColor(0xFD, 0xE9, 0xD9)) : xp::qcolorToTColor(QColor(Qt::white)));
        s->setTextColor(xp::qcolorToTColor(QColor(Qt::black)));
        TcxStyleValues values{TcxStyleValue::svFont};
        if (Over)
            values.include(TcxStyleValue::svColor);
        s->setAssignedValues(values);
        return s;
    };
    HeadingStyle = style("StyleHeading", true, false);
    OverStyle = style("StyleOver", false, true);
    HeadingOverStyle = style("StyleHeadingOver", true, true);
    // The grid has to exist with its bands before the addColumn calls below, which place columns
    // by band index.
    makePlanGrid(kBands);
    PlanGrid->setStyleRepository(m_styles);
    cxTLNPPCol = addColumn("cxTLNPPCol", QStringLiteral("№ п/п"), 0, 40);
    cxTLDisciplCol = addColumn("cxTLDisciplCol", QStringLiteral("Наименование учебных дисциплин"), 0, 429);
    cxTLAllHours = addColumn("cxTLAllHours", QStringLiteral("часов"), 1, 60);
    cxTLAllZE = addColumn("cxTLAllZE", QStringLiteral("З.Е."), 1, 60);
    cxTLwith_lecturer = addColumn("cxTLwith_lecturer", QStringLiteral("Часы с препод."), 2, 100);
    cxTLindependent_work = addColumn("cxTLindependent_work", QStringLiteral("Самост. работа"), 4, 90);
    // Row key for the handlers: it holds the cid, or 0 for the heading row, which is never
    // editable.
    cxTLCID = addColumn("cxTLCID", QString(), 0, 40, false);
    // The one fixed column opened for editing, so it is also the one fixed column wired for
    // validation. Which cells really open is decided per row in PlanGridEditing.
    cxTLwith_lecturer->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    wireColumn(cxTLwith_lecturer);
    PlanGrid->OptionsView()->setBands(true);
    PlanGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    PlanGrid->ApplyBands(0);

    makeButtons();
    PlanGrid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *column, TcxTreeListNode *node, TcxStyle *&style) {
            PlanGridStylesGetContentStyle(column, node, style);
        });
    resize(1100, 640);
    FinishCreate();
}

TxpCurrDetailOVPForm::~TxpCurrDetailOVPForm()
{
    FormDestroy();
}

// Shared by the fixed hours column and by the lesson-class columns that LoadPlan creates. A new
// editable column that skips this call would not reach ValidateCell.
void TxpCurrDetailOVPForm::wireColumn(TcxTreeListColumn *Column)
{
    Column->Properties()->setOnValidate(
        [this](TcxTreeListColumn *c, QWidget *, QVariant &v, QString &text, bool &error) { ValidateCell(c, v, text, error); });
    watchKeys(Column);
}

void TxpCurrDetailOVPForm::FormDestroy()
{
    removeTypeColumns();
}

// Used by each LoadPlan and by FormDestroy. The list is emptied after the deletion so that no
// pointer to a deleted column stays behind, which also makes a second call harmless.
void TxpCurrDetailOVPForm::removeTypeColumns()
{
    if (!PlanGrid)
        return;
    for (TcxTreeListColumn *c : TypeColumns)
        PlanGrid->Columns().DeleteColumn(c);
    TypeColumns.clear();
}

// Formatting with two fixed decimals guarantees a decimal point, so the pattern can strip only
// zeros of the fraction: 12.50 gives "12.5", 36.00 gives "36", and 100.00 gives "100", not "1".
QString TxpCurrDetailOVPForm::DecimalText(double Value) const
{
    return QString::number(RoundTo(Value, 2), 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Reads the tmp tables as they stand, so they must be filled beforehand, as refreshPlan does.
// Order matters inside as well: lesson-class columns first, then rows, then the units that need
// both.
void TxpCurrDetailOVPForm::LoadPlan()
{
    TxpDataModule &dm = dataModule();
    PlanGrid->BeginUpdate();
    // The guard ends the update and fits the columns on every way out, including an exception from
    // one of the queries.
    auto done = qScopeGuard([this] {
        PlanGrid->EndUpdate();
        PlanGrid->ApplyBestFit();
    });
    removeTypeColumns();
    QString level;
    dm.GetStringFromSQL(level, xp::format(QStringLiteral("SELECT e.program_level FROM curriculum c \r\n"
                                                         "JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id \r\n"
                                                         "JOIN militaryprofession m ON m.mpid = q.mpid \r\n"
                                                         "JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id \r\n"
                                                         "WHERE c.idcurriculum = %0:d"),
                                          {CurriculumId}));
    // An empty or non-numeric level becomes 0. PlanGridEdited uses the number as ps_id when it
    // looks up the sorting of a newly added lesson class.
    ProgramLevel = level.trimmed().toInt();
    TcxTreeListBand *band = PlanGrid->Bands().GetItem(3);
    {
        // The table holds a row per discipline and lesson class; the grouping folds these into one
        // row per distinct class description, and each of those becomes a column.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
            "SELECT lcid, lcname, alias, sorting FROM tmp_plan_types_ovp GROUP BY lcid, lcname, alias, sorting \r\n"
            "ORDER BY sorting, alias, lcname, lcid"));
        for (q->First(); !q->Eof(); q->Next()) {
            const qint32 lcid = q->FieldByName(u"lcid")->AsInteger();
            // The lcid also serves as the column's Tag, by which the units below and
            // PlanGridEdited find the class again.
            TcxTreeListColumn *c = xp::curriculum_plan::AddHoursColumn(PlanGrid, band, QStringLiteral("LTColumnOvp%1").arg(lcid),
                                                                      q->FieldByName(u"alias")->AsString(), lcid, 60, taRightJustify);
            wireColumn(c);
            TypeColumns.push_back(c);
        }
    }
    PlanGrid->ApplyBands(0);
    PlanGrid->Clear();
    // Rows by cid, for placing the units in the last step. The heading row is kept apart because
    // its cid is 0.
    std::map<qint32, TcxTreeListNode *> rows;
    TcxTreeListNode *heading = nullptr;
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
            "SELECT cid, npp, discipline, labour_intensity, hours_total, with_lecturer, independent_work \r\n"
            "FROM tmp_plan_ovp ORDER BY npp, discipline"));
        for (q->First(); !q->Eof(); q->Next()) {
            // A NULL cid is read as 0, so such a record becomes the heading row and gets no number
            // in the first column.
            const qint32 cid = q->FieldByName(u"cid")->IsNull() ? 0 : q->FieldByName(u"cid")->AsInteger();
            TcxTreeListNode *n = PlanGrid->Add();
            if (cid == 0)
                heading = n;
            else {
                n->setValue(cxTLNPPCol->ItemIndex(), q->FieldByName(u"npp")->AsString());
                rows[cid] = n;
            }
            n->setValue(cxTLDisciplCol->ItemIndex(), q->FieldByName(u"discipline")->AsString());
            n->setValue(cxTLCID->ItemIndex(), cid);
            n->setValue(cxTLAllZE->ItemIndex(), formatValue(q->FieldByName(u"labour_intensity")->AsVariant()));
            n->setValue(cxTLAllHours->ItemIndex(), formatValue(q->FieldByName(u"hours_total")->AsVariant()));
            n->setValue(cxTLwith_lecturer->ItemIndex(), formatValue(q->FieldByName(u"with_lecturer")->AsVariant()));
            n->setValue(cxTLindependent_work->ItemIndex(), formatValue(q->FieldByName(u"independent_work")->AsVariant()));
        }
    }
    {
        // Zero and NULL units are left out, so those cells stay blank instead of showing 0.
        const std::unique_ptr<TqdmQuery> q =
            dm.CreateDataSetFromSQL(QStringLiteral("SELECT cid, lcid, units FROM tmp_plan_types_ovp WHERE units > 0"));
        for (q->First(); !q->Eof(); q->Next()) {
            const qint32 cid = q->FieldByName(u"cid")->AsInteger();
            const qint32 lcid = q->FieldByName(u"lcid")->AsInteger();
            // Units with cid 0 go to the heading row. A cid without a row in tmp_plan_ovp gives no
            // target and is skipped.
            TcxTreeListNode *target = cid == 0 ? heading : (rows.count(cid) ? rows[cid] : nullptr);
            TcxTreeListColumn *column = nullptr;
            for (TcxTreeListColumn *c : TypeColumns)
                if (c->Tag() == lcid)
                    column = c;
            if (target && column)
                target->setValue(column->ItemIndex(), formatValue(q->FieldByName(u"units")->AsVariant()));
        }
    }
}

// --- editing ----------------------------------------------------------------------------

void TxpCurrDetailOVPForm::PlanGridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    TcxTreeListNode *row = PlanGrid->GetFocusedNode();
    // Only the hours with a teacher and the lesson classes are the plan's own.
    if (ReadOnly || !row || row->getValue(cxTLCID->ItemIndex()).toInt() == 0 ||
        !(Column == cxTLwith_lecturer || isTypeColumn(Column))) {
        Allow = false;
        return;
    }
    // Set as soon as the editor is allowed to open, before a value is typed. Entering a cell and
    // leaving it unchanged is enough for RefreshButtonClick to ask about saving.
    Modified = true;
}

bool TxpCurrDetailOVPForm::parseValue(const QString &Text, bool &Empty, double &Value) const
{
    QString t = Text;
    return parseHours(t, Empty, Value);
}

// Except leaves out the column being edited, whose cell still holds the old value during
// validation; nullptr sums all classes. Hidden columns do not count.
double TxpCurrDetailOVPForm::lessonClassSum(TcxTreeListNode *Node, TcxTreeListColumn *Except) const
{
    double sum = 0;
    for (TcxTreeListColumn *c : TypeColumns)
        if (c != Except && c->IsVisible())
            sum += cellNumber(Node, c);
    return sum;
}

// Keeps lesson classes <= hours with a teacher <= all hours. With 100 hours in all, 60 with a
// teacher and classes of 20 and 30, the teacher hours may be 50 to 100: 45 and 101 are refused.
// Changing the class of 20 to 30 passes, since 30 + 30 equals 60, while 35 gives 65 and is
// refused.
void TxpCurrDetailOVPForm::ValidateCell(TcxTreeListColumn *Column, QVariant &Value, QString &ErrorText, bool &Error)
{
    TcxTreeListNode *row = PlanGrid->GetFocusedNode();
    if (!row)
        return;
    bool empty = false;
    double value = 0;
    if (!parseValue(xp::varIsEmptyOrNull(Value) ? QString() : Value.toString(), empty, value)) {
        ErrorText = QStringLiteral("Недопустимый символ.");
        Error = true;
        return;
    }
    // Clearing a cell is accepted without the sum checks; PlanGridEdited then writes NULL.
    if (empty)
        return;
    // Rounds only the number used in the comparisons; Value itself is not changed.
    value = RoundTo(value, 4);
    if (Column == cxTLwith_lecturer) {
        if (value > cellNumber(row, cxTLAllHours)) {
            ErrorText = QStringLiteral("Кол-во учебных занятий с преподавателем не может быть больше общего количества учебных занятий.");
            Error = true;
        } else if (value < lessonClassSum(row, nullptr)) {
            ErrorText = QStringLiteral("Превышение общего количества учебных занятий с преподавателем.");
            Error = true;
        }
    } else if (isTypeColumn(Column)) {
        if (lessonClassSum(row, Column) + value > cellNumber(row, cxTLwith_lecturer)) {
            ErrorText = QStringLiteral("Превышение общего количества учебных занятий с преподавателем.");
            Error = true;
        }
    }
}

// Writes one accepted cell to the tmp tables, then puts the formatted text back into the grid. The
// heading row and columns other than the editable ones are ignored.
void TxpCurrDetailOVPForm::PlanGridEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    if (!Node || !Column)
        return;
    const qint32 cid = Node->getValue(cxTLCID->ItemIndex()).toInt();
    if (cid == 0)
        return;
    const bool lessonClass = isTypeColumn(Column);
    if (!lessonClass && Column != cxTLwith_lecturer)
        return;
    const QVariant raw = Node->getValue(Column->ItemIndex());
    bool empty = false;
    double value = 0;
    // The cell went through the validation; a value that still is no number is not written.
    if (!parseValue(xp::varIsEmptyOrNull(raw) ? QString() : raw.toString(), empty, value))
        return;
    const QString literal = empty ? QStringLiteral("NULL") : NumberText(value);
    TxpDataModule &dm = dataModule();
    if (lessonClass) {
        const qint64 lcid = Column->Tag();
        QStringList batch;
        // The update covers a class the discipline already has. If there is no row yet it changes
        // nothing, and the insert below adds one; NOT EXISTS keeps that insert from doubling a row
        // just updated.
        batch << xp::format(QStringLiteral("UPDATE tmp_plan_types_ovp SET units = %2:s WHERE cid = %0:d AND lcid = %1:d"),
                            {cid, lcid, literal});
        // An empty or zero value never creates a row. In an existing row it stays as NULL or 0,
        // and the final DELETE in SavePlan removes the matching saved record.
        if (!empty && value > 0)
            batch << xp::format(
                QStringLiteral("INSERT INTO tmp_plan_types_ovp (cid, lcid, lcname, alias, sorting, units) \r\n"
                               "SELECT %0:d, e.typeid, coalesce(nullif(e.alias_plan, ''), e.typename), e.alias, \r\n"
                               "  (SELECT pl.sorting FROM program_lesson_classes pl WHERE pl.lesson_class = e.typeid \r\n"
                               "     AND pl.ps_id = %3:d ORDER BY pl.id LIMIT 1), %2:s \r\n"
                               "FROM eventtools e \r\n"
                               "WHERE e.typeid = %1:d \r\n"
                               "  AND NOT EXISTS (SELECT 1 FROM tmp_plan_types_ovp t WHERE t.cid = %0:d AND t.lcid = %1:d)"),
                {cid, lcid, literal, ProgramLevel});
        TxpTransaction::RunBatch(dm, batch);
    } else {
        // The column's field by a fixed map: cxTLwith_lecturer is the only one written.
        dm.ExecuteSQL(QStringLiteral("update tmp_plan_ovp set with_lecturer = ") + literal + QStringLiteral("\r\nwhere cid = ") +
                      QString::number(cid));
        // Self-study is what the teacher hours leave of the total. For 100 and 40.5 the rest is
        // 59.5, kept with two decimals when CreditUnits() holds and otherwise rounded to 60. It
        // goes to the grid cell only; neither this method nor SavePlan writes it to a table.
        double rest = cellNumber(Node, cxTLAllHours) - value;
        rest = CreditUnits() ? RoundTo(rest, 2) : double(std::llround(rest));
        Node->setValue(cxTLindependent_work->ItemIndex(), formatValue(rest));
        Node->UpdateCell(cxTLindependent_work);
    }
    Node->setValue(Column->ItemIndex(), empty ? QString() : formatValue(value));
    Node->UpdateCell(Column);
}

void TxpCurrDetailOVPForm::PlanGridStylesGetContentStyle(TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style)
{
    if (!Node)
        return;
    const bool heading = Node->getValue(cxTLCID->ItemIndex()).toInt() == 0;
    // Marks rows whose teacher hours are not yet fully spread over the classes: 60 against 20 + 30
    // is coloured, 60 against 60 is not. The focused row is exempt, so it is not coloured while
    // being edited.
    const bool over = Node != PlanGrid->GetFocusedNode() && cellNumber(Node, cxTLwith_lecturer) > lessonClassSum(Node, nullptr);
    if (heading)
        Style = over ? HeadingOverStyle : HeadingStyle;
    else if (over)
        Style = OverStyle;
}

// --- saving, refresh, export ------------------------------------------------------------

void TxpCurrDetailOVPForm::SavePlan()
{
    const auto progress = showSaving();
    const qint32 c = CurriculumId;
    // The order carries the logic. Disciplines without id_curr_detail_ovp are inserted, those with
    // one are updated, and then the new ids are written back to tmp_plan_ovp, so another save
    // updates these rows instead of inserting them again. Lesson classes follow: existing ones are
    // updated, missing ones with positive units inserted, and the DELETE comes last because the
    // update may just have set units to 0 or NULL. The cid <> 0 conditions keep the heading row
    // out of the saved tables.
    TxpTransaction::RunBatch(
        dataModule(),
        {xp::format(QStringLiteral("INSERT INTO curriculum_detail_ovp (cid, idcurriculum, with_lecturer) \r\n"
                                   "SELECT p.cid, %0:d, p.with_lecturer FROM tmp_plan_ovp p \r\n"
                                   "WHERE p.cid <> 0 AND p.id_curr_detail_ovp IS NULL"),
                    {c}),
         QStringLiteral("UPDATE curriculum_detail_ovp s SET with_lecturer = p.with_lecturer \r\n"
                        "FROM tmp_plan_ovp p WHERE p.cid <> 0 AND s.id = p.id_curr_detail_ovp"),
         xp::format(QStringLiteral("UPDATE tmp_plan_ovp p SET id_curr_detail_ovp = s.id FROM curriculum_detail_ovp s \r\n"
                                   "WHERE p.id_curr_detail_ovp IS NULL AND p.cid <> 0 AND s.idcurriculum = %0:d AND s.cid = p.cid"),
                    {c}),
         xp::format(QStringLiteral("UPDATE curr_detail_assign_ovp a SET units = t.units FROM tmp_plan_types_ovp t \r\n"
                                   "WHERE a.idcurriculum = %0:d AND a.cid = t.cid AND a.typeid = t.lcid AND t.cid <> 0"),
                    {c}),
         xp::format(QStringLiteral("INSERT INTO curr_detail_assign_ovp (cid, idcurriculum, typeid, units) \r\n"
                                   "SELECT t.cid, %0:d, t.lcid, t.units FROM tmp_plan_types_ovp t \r\n"
                                   "WHERE t.cid <> 0 AND t.units > 0 AND EXISTS (SELECT 1 FROM courses c WHERE c.cid = t.cid) \r\n"
                                   "  AND NOT EXISTS (SELECT 1 FROM curr_detail_assign_ovp a \r\n"
                                   "    WHERE a.idcurriculum = %0:d AND a.cid = t.cid AND a.typeid = t.lcid)"),
                    {c}),
         xp::format(QStringLiteral("DELETE FROM curr_detail_assign_ovp WHERE idcurriculum = %0:d AND coalesce(units, 0) = 0"), {c})});
    Modified = false;
}

// The fill must run before LoadPlan, which takes its rows from the tmp tables. Modified is cleared
// at the end because the grid then shows freshly loaded data.
void TxpCurrDetailOVPForm::refreshPlan()
{
    dataModule().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_ovp(") + QString::number(CurriculumId) + QStringLiteral(");"));
    LoadPlan();
    Modified = false;
}

void TxpCurrDetailOVPForm::OkButtonClick()
{
    // Saving comes first, since refreshPlan fills and loads the plan anew.
    SavePlan();
    refreshPlan();
}

void TxpCurrDetailOVPForm::RefreshButtonClick()
{
    // The question appears only after an edit. Declining it does not cancel the refresh; the plan
    // is reloaded without saving.
    if (Modified && ConfirmYesNo(QStringLiteral("Данные были изменены. Сохранить изменения?")))
        SavePlan();
    refreshPlan();
}

QString TxpCurrDetailOVPForm::ExportSheetName(const QString &) const
{
    // The argument is ignored, so every plan gets the same sheet name.
    return QStringLiteral("План ОВП");
}
