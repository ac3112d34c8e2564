/*
 * Edits a curriculum plan in a tree grid whose lesson-type and term columns are built from the
 * data. LoadPlan reads the work tables tmp_plan_tsu, tmp_plan_types and tmp_plan_terms into the
 * grid; an accepted edit goes straight back to them through PlanGridEdited, and SavePlan copies
 * them to the permanent tables. Tags link the two sides: a lesson-type column carries its lcid, a
 * term column its kind, and the bands above it the term and year keys. Row limits are checked on
 * editing by CheckEditedValue and shown in red by cellIsOver.
 */
#include "xpCurrDetailTSUFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "SqlText.h"
#include "VarUtils.h"
#include "Variants.h"
#include "curricula/CurriculumPlanGrid.h"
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
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <memory>

using qdmDataSet::FloatToSqlStr;
using qdmDataSet::SqlStringLiteral;
using xp::curriculum_plan::NumberText;
using xp::curriculum_plan::RoundTo;

namespace {

// A band's place in this array is the index used by the addColumn calls and by
// BuildDynamicColumns, which takes bands 3 and 5 for lesson types and terms. Moving an entry means
// changing those numbers too.
const char *const kTsuBands[] = {"", "Трудоемкость", "", "Распределение учебного времени по видам учебных занятий", "",
                                 "Распределение учебного времени по курсам и семестрам"};

} // namespace

TxpCurrDetailTSUForm::TxpCurrDetailTSUForm(QObject *Owner) : TxpCurriculumPlanForm(Owner, taCenter)
{
    setObjectName(QStringLiteral("xpCurrDetailTSUForm"));
    setWindowTitle(QStringLiteral("План ТСУ"));
    makePlanGrid(kTsuBands);
    addColumn("cxTLNPPCol", QStringLiteral("№ п/п"), 0, 40);
    addColumn("cxTLDisciplCol", QStringLiteral("Наименование учебных дисциплин"), 0, 400);
    addColumn("cxTLCID", QString(), 0, 40, false);
    addColumn("cxTLAllHours", QStringLiteral("              часов              "), 1, 60);
    // The name matters beyond lookup: PlanGridEdited cuts off the first four characters and uses
    // "with_lecturer" as a field name in its SQL.
    TcxTreeListColumn *lecturer = addColumn("cxTLwith_lecturer", QStringLiteral("Часы с препод."), 2, 70);
    // The bands of lesson types and terms keep a column of their own when
    // the plan has none.
    addColumn("cxTLTypesStub", QString(), 3, 20, false);
    addColumn("cxTLindependent_work", QStringLiteral("Самост. работа"), 4, 70);
    addColumn("cxTLTermsStub", QString(), 5, 20, false);
    lecturer->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    watchKeys(lecturer);
    PlanGrid->OptionsView()->setBands(true);
    PlanGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    PlanGrid->ApplyBands(0);
    // Fills the cxTL members before the draw handler below is set, since painting reads cxTLCID.
    PlanGridLoaded();

    makeButtons();
    PlanGrid->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &p, TcxTreeListEditCellViewInfo *v, bool &d) {
        PlanGridCustomDrawDataCell(p, v, d);
    });
    resize(1200, 640);
    FinishCreate();
}

// FormDestroy is called from here because a base destructor could no longer reach this class's
// override.
TxpCurrDetailTSUForm::~TxpCurrDetailTSUForm()
{
    FormDestroy();
}

// Finds the fixed columns by the names given in the constructor, so a name changed there must be
// changed here as well.
void TxpCurrDetailTSUForm::PlanGridLoaded()
{
    cxTLNPPCol = PlanGrid->ColumnByName(QStringLiteral("cxTLNPPCol"));
    cxTLDisciplCol = PlanGrid->ColumnByName(QStringLiteral("cxTLDisciplCol"));
    cxTLCID = PlanGrid->ColumnByName(QStringLiteral("cxTLCID"));
    cxTLAllHours = PlanGrid->ColumnByName(QStringLiteral("cxTLAllHours"));
    cxTLwith_lecturer = PlanGrid->ColumnByName(QStringLiteral("cxTLwith_lecturer"));
    cxTLindependent_work = PlanGrid->ColumnByName(QStringLiteral("cxTLindependent_work"));
}

void TxpCurrDetailTSUForm::FormCreate()
{
    TxpCurriculumPlanForm::FormCreate();
    YearBands.clear();
    TermBands.clear();
    TermColumns.clear();
}

void TxpCurrDetailTSUForm::FormDestroy()
{
    removeDynamic();
}

// --- columns and bands made at loading -----------------------------------------------

void TxpCurrDetailTSUForm::removeDynamic()
{
    // With empty lists the loops below do nothing, so LoadPlan and FormDestroy can both call this
    // method.
    if (!PlanGrid)
        return;
    // Columns go before the bands that hold them, the last made first. Clearing each list drops
    // its pointers to the deleted columns.
    for (auto *list : {&TypeColumns, &TermColumns}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            PlanGrid->Columns().DeleteColumn(*it);
        list->clear();
    }
    // Term bands sit inside year bands and so go first. The index is looked up for each band anew,
    // since a deletion can shift the others.
    for (auto *list : {&TermBands, &YearBands}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it)
            PlanGrid->Bands().Delete(PlanGrid->Bands().IndexOf(*it));
        list->clear();
    }
}

// Appends to the column and band lists, so removeDynamic has to empty them first. The two captions
// head the pair of columns made under each term.
void TxpCurrDetailTSUForm::BuildDynamicColumns(const QString &Caption1, const QString &Caption2)
{
    TxpDataModule &dm = dataModule();
    auto numberColumn = [this](TcxTreeListBand *Band, const QString &Name, const QString &Caption, qint64 Tag, int Width) {
        TcxTreeListColumn *c = xp::curriculum_plan::AddHoursColumn(PlanGrid, Band, Name, Caption, Tag, Width, taCenter);
        watchKeys(c);
        return c;
    };
    {
        TcxTreeListBand *band = PlanGrid->Bands().GetItem(3);
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            QStringLiteral("SELECT lcid,lcname,alias,sorting FROM tmp_plan_types GROUP BY lcid,lcname,alias,sorting ORDER BY "
                           "sorting,alias,lcname,lcid"));
        for (q->First(); !q->Eof(); q->Next()) {
            const qint32 lcid = q->FieldByName(u"lcid")->AsInteger();
            // The sign moves into the name: lcid -3 gives LTColumnStd3, 0 gives LTColumnStd0 and
            // 12 gives LTColumnUsr12. The tag keeps the signed lcid, which LoadPlan and
            // PlanGridEdited match against the work table.
            const QString name = lcid < 1 ? xp::format(QStringLiteral("LTColumnStd%d"), {-lcid})
                                          : xp::format(QStringLiteral("LTColumnUsr%d"), {lcid});
            TypeColumns.push_back(numberColumn(band, name, q->FieldByName(u"alias")->AsString(), lcid, 40));
        }
    }
    TcxTreeListBand *terms = PlanGrid->Bands().GetItem(5);
    {
        // The sort order is needed by the loop below, which opens a new band when a key differs
        // from the row before. Rows of one year must therefore be adjacent, or the year would get
        // several bands.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
            "SELECT  eyid,year_order, year_name, tlid,term_order,term_name FROM  tmp_plan_terms GROUP BY eyid, year_order,  "
            "year_name, tlid,term_order,term_name ORDER BY year_order,eyid,term_order,tlid"));
        TcxTreeListBand *year = nullptr;
        TcxTreeListBand *term = nullptr;
        const QStringList captions{Caption1, Caption2};
        auto subBand = [this](TcxTreeListBand *Parent, qint64 Tag, const QString &Caption) {
            TcxTreeListBand *b = PlanGrid->Bands().Add();
            b->setTag(Tag);
            b->Caption()->setText(Caption);
            b->Caption()->setAlignHorz(taCenter);
            // Nests the new band under its parent: years under band 5, terms under their year.
            b->Position()->setBandIndex(Parent->Index());
            return b;
        };
        for (q->First(); !q->Eof(); q->Next()) {
            const qint32 eyid = q->FieldByName(u"eyid")->AsInteger();
            const qint32 tlid = q->FieldByName(u"tlid")->AsInteger();
            if (!year || year->Tag() != eyid) {
                year = subBand(terms, eyid, q->FieldByName(u"year_name")->AsString());
                YearBands.push_back(year);
                // Forces a new term band under the new year, even if its first tlid equals the
                // last one of the year before.
                term = nullptr;
            }
            if (!term || term->Tag() != tlid) {
                term = subBand(year, tlid, q->FieldByName(u"term_name")->AsString());
                TermBands.push_back(term);
            }
            // Term 12 gets TermCol12_1 and TermCol12_2 with tags 1 and 2. The tag is the kind that
            // termKind returns, and the order of creation is what LoadPlan relies on to pick a
            // column by index.
            for (int k = 0; k < captions.size(); ++k)
                TermColumns.push_back(numberColumn(term, xp::format(QStringLiteral("TermCol%d_%d"), {tlid, k + 1}),
                                                   captions[k], k + 1, 30));
        }
    }
    PlanGrid->ColumnByName(QStringLiteral("cxTLTermsStub"))->setVisible(false);
    // A plan with no terms hides the whole band rather than showing an empty heading.
    terms->setVisible(!YearBands.empty());
    PlanGrid->ApplyBands(0);
}

// --- loading --------------------------------------------------------------------------

QString TxpCurrDetailTSUForm::DecimalText(double Value) const
{
    return NumberText(RoundTo(Value, 1));
}

// Gives 1 for hours with a teacher, 2 for self-study and 0 for a column outside TermColumns. The
// list is searched first because a lesson-type column's tag is an lcid, which could also be 1 or
// 2.
int TxpCurrDetailTSUForm::termKind(const TcxTreeListColumn *Column) const
{
    for (const TcxTreeListColumn *c : TermColumns)
        if (c == Column)
            return int(c->Tag());
    return 0;
}

TcxTreeListNode *TxpCurrDetailTSUForm::rowOf(qint32 Cid, TcxTreeListNode *Section) const
{
    if (Cid == 0)
        return Section;
    for (TcxTreeListNode *n = PlanGrid->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(cxTLCID->ItemIndex()).toInt() == Cid)
            return n;
    return nullptr;
}

// Rebuilds columns and rows from the work tables, which must be filled beforehand. Columns come
// first, then the course rows, and last the lesson-type and term cells, which need both.
void TxpCurrDetailTSUForm::LoadPlan()
{
    TxpDataModule &dm = dataModule();
    // These are the tt_type codes of the two term columns. They are set before any term row is
    // read, and PlanGridEdited writes the same codes back.
    TypeText1 = QStringLiteral("t");
    TypeText2 = QStringLiteral("s");
    PlanGrid->BeginUpdate();
    // Covers an early exit by exception. On the normal path EndUpdate has already run below, and
    // the IsUpdating test prevents a second call.
    auto resume = qScopeGuard([this] {
        if (PlanGrid->IsUpdating())
            PlanGrid->EndUpdate();
    });
    // The open editor may belong to a column that removeDynamic is about to delete, so it is
    // closed first.
    if (PlanGrid->EditorVisible())
        PlanGrid->setEditorMode(false);
    removeDynamic();
    QVariant level;
    dm.GetValueFromSQL(level, xp::format(QStringLiteral(
                                             "SELECT education_level FROM preparation_structure ps  JOIN edu_direction e ON "
                                             "e.program_level=ps.ps_id   JOIN militaryprofession mp on mp.edu_direct_id=e.edu_direct_id "
                                             "   JOIN qualif_demands q ON q.mpid=mp.mpid     JOIN curriculum clm ON "
                                             "clm.q_demand_id=q.q_demand_id WHERE clm.idcurriculum = %d"),
                                         {CurriculumId}));
    // Kept for PlanGridEdited, which uses it as ps_id when it adds a lesson type to a course. Zero
    // stands for a level that wasn't found.
    EducationLevel = xp::varIsEmptyOrNull(level) ? 0 : level.toInt();
    BuildDynamicColumns(QStringLiteral("час."), QStringLiteral("сам. раб."));
    PlanGrid->OptionsView()->setBands(true);

    PlanGrid->Clear();
    std::map<qint32, TcxTreeListNode *> rows;
    TcxTreeListNode *section = nullptr;
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral("select * from tmp_plan_tsu order by npp, discipline"));
        int number = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            const qint32 cid = q->FieldByName(u"cid")->IsNull() ? 0 : q->FieldByName(u"cid")->AsInteger();
            TcxTreeListNode *n = PlanGrid->Add();
            // A null or zero cid marks a section row, which has no number and restarts the count.
            // A section with two courses followed by a section with one shows blank, 1, 2, blank,
            // 1.
            if (cid == 0) {
                section = n;
                number = 0;
                n->setValue(cxTLNPPCol->ItemIndex(), QString());
            } else {
                n->setValue(cxTLNPPCol->ItemIndex(), QString::number(++number));
                rows[cid] = n;
            }
            n->setValue(cxTLDisciplCol->ItemIndex(), q->FieldByName(u"discipline")->AsString());
            n->setValue(cxTLCID->ItemIndex(), cid);
            n->setValue(cxTLAllHours->ItemIndex(), formatValue(q->FieldByName(u"hours_total")->AsVariant()));
            n->setValue(cxTLwith_lecturer->ItemIndex(), formatValue(q->FieldByName(u"with_lecturer")->AsVariant()));
            // Self-study hours are derived, not read: 100 in all with 36 taught leaves 64. If the
            // taught hours exceed the total, the cell shows 0 instead of a negative number.
            const double rest = cellNumber(n, cxTLAllHours) - cellNumber(n, cxTLwith_lecturer);
            n->setValue(cxTLindependent_work->ItemIndex(), rest > 0 ? formatValue(DecimalHours() ? RoundTo(rest, 2) : rest)
                                                                    : QStringLiteral("0"));
        }
    }
    auto target = [&](qint32 Cid) -> TcxTreeListNode * {
        if (Cid == 0)
            return section;
        // A course without a row in the plan gives null, and both loops below skip its data.
        const auto it = rows.find(Cid);
        return it == rows.end() ? nullptr : it->second;
    };
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral("select * from tmp_plan_types where units > 0"));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *n = target(q->FieldByName(u"cid")->AsInteger());
            const qint32 lcid = q->FieldByName(u"lcid")->AsInteger();
            // Matching by tag ties the value to its lesson type whatever the column order. Types
            // without positive units aren't selected, so their cells stay blank.
            for (TcxTreeListColumn *c : TypeColumns)
                if (n && c->Tag() == lcid)
                    n->setValue(c->ItemIndex(), formatValue(q->FieldByName(u"units")->AsVariant()));
        }
    }
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            QStringLiteral("select * from tmp_plan_terms WHERE trim_time>0 ORDER BY cid,eyid,tlid,tt_type"));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *n = target(q->FieldByName(u"cid")->AsInteger());
            if (!n)
                continue;
            const qint32 eyid = q->FieldByName(u"eyid")->AsInteger();
            const qint32 tlid = q->FieldByName(u"tlid")->AsInteger();
            const QString kind = q->FieldByName(u"tt_type")->AsString();
            // Turns the code into a column position inside the term band: "t" is 0 and "s" is 1.
            // Rows with another code are skipped.
            const int index = kind == TypeText1 ? 0 : (kind == TypeText2 ? 1 : -1);
            if (index < 0)
                continue;
            for (TcxTreeListBand *term : TermBands) {
                TcxTreeListBand *year = term->Position()->ParentBand();
                // Both the term and the year above it must match, since bands are made per pair.
                // The column count is tested before getColumn is asked for the index.
                if (term->Tag() != tlid || !year || year->Tag() != eyid || term->GetColumnCount() <= index)
                    continue;
                n->setValue(term->getColumn(index)->ItemIndex(), formatValue(q->FieldByName(u"trim_time")->AsVariant()));
            }
        }
    }
    // Ended here and not left to the scope guard, so that the refresh and the width fitting run on
    // an unlocked grid.
    PlanGrid->EndUpdate();
    PlanGrid->FullRefresh();
    PlanGrid->ApplyBestFit();
}

// --- editing --------------------------------------------------------------------------

void TxpCurrDetailTSUForm::PlanGridEditing(TcxTreeListColumn *Column, bool &Allow)
{
    TcxTreeListNode *row = PlanGrid->GetFocusedNode();
    // Section rows and the columns for number, name, total and self-study are closed to editing,
    // as is the whole grid in read-only mode. What remains is the hours with a teacher, the lesson
    // types and the terms.
    if (ReadOnly || !row || row->getValue(cxTLCID->ItemIndex()).toInt() == 0 ||
        !(Column == cxTLwith_lecturer || isTypeColumn(Column) || termKind(Column) != 0)) {
        Allow = false;
        return;
    }
    // Set as soon as an editor is allowed to open, so RefreshButtonClick asks about saving even if
    // the value was left as it was.
    Modified = true;
}

// Kind 0: the lesson types; 1 and 2: the term columns with a teacher and of self-study.
double TxpCurrDetailTSUForm::rowSum(TcxTreeListNode *Node, int Kind) const
{
    double sum = 0;
    // For kind 0 the tags are ignored, because there they hold lesson-type keys and not kinds.
    for (TcxTreeListColumn *c : Kind == 0 ? TypeColumns : TermColumns)
        if (Kind == 0 || c->Tag() == Kind)
            sum += cellNumber(Node, c);
    // Rounding removes the small remainders of adding binary fractions, which could otherwise make
    // cellIsOver paint an exactly full row red.
    return RoundTo(sum, 4);
}

// Returns the warning for a value that breaks a row limit, or an empty text if it may stand. It
// changes neither the grid nor the work tables, so PlanGridEdited can call it before writing
// anything.
QString TxpCurrDetailTSUForm::CheckEditedValue(TcxTreeListNode *Node, TcxTreeListColumn *Column, const QString &Value) const
{
    if (!Node || !Column)
        return QString();
    const QString text = Value.trimmed();
    const double value = RoundTo(text.toDouble(), 4);
    // The row as it would be with the new value.
    auto number = [&](TcxTreeListColumn *C) { return C == Column ? value : cellNumber(Node, C); };
    // Adds up like rowSum but through number(), so the value under test replaces whatever its cell
    // holds.
    auto sum = [&](int Kind) {
        double s = 0;
        for (TcxTreeListColumn *c : Kind == 0 ? TypeColumns : TermColumns)
            if (Kind == 0 || c->Tag() == Kind)
                s += number(c);
        return RoundTo(s, 4);
    };
    // When decimals are off, fractions don't count in the comparison with the total: 36.9 against
    // 36 compares as 36 against 36 and passes.
    auto whole = [this](double V) { return DecimalHours() ? V : std::trunc(V); };
    const double lecturer = number(cxTLwith_lecturer);
    if (Column == cxTLwith_lecturer) {
        // Clearing the hours with a teacher is accepted at once, without the sum checks below.
        if (text.isEmpty())
            return QString();
        if (whole(value) > whole(number(cxTLAllHours)))
            return QStringLiteral("Кол-во учебных занятий с преподавателем не может быть больше общего количества учебных занятий.");
    }
    const int kind = termKind(Column);
    if (Column == cxTLwith_lecturer || isTypeColumn(Column)) {
        // An excess of less than one hour is let through. Types adding up to 37.5 against 37 pass,
        // while 38.2 against 36 is refused and reported as 2 hours. cellIsOver has no such
        // allowance, so the first row is accepted but still drawn red.
        const double excess = sum(0) - lecturer;
        if (excess >= 1)
            return xp::format(QStringLiteral("Превышение общего количества учебных занятий с преподавателем.\r\nПревышение на %d часов"),
                              {qint64(std::trunc(excess))});
    }
    // New hours with a teacher move the limit of both sums, so that column goes through the
    // lesson-type check above and this one too. A term cell of kind 1 needs this check alone.
    if (kind == 1 || Column == cxTLwith_lecturer) {
        const double excess = sum(1) - lecturer;
        if (excess >= 1)
            return xp::format(
                QStringLiteral("Превышение суммы по семестрам общего количества учебных занятий с преподавателем.\r\nПревышение на %d часов"),
                {qint64(std::trunc(excess))});
    } else if (kind == 2 || Column == cxTLindependent_work) {
        // Self-study in the terms is measured against the derived cell of the row, not against the
        // hours with a teacher.
        const double excess = sum(2) - number(cxTLindependent_work);
        if (excess >= 1)
            return xp::format(
                QStringLiteral("Превышение суммы по семестрам общего объема самостоятельной работы.\r\nПревышение на %d часов"),
                {qint64(std::trunc(excess))});
    }
    return QString();
}

// Takes an edit in steps: parse, check the row limits, update the cells, then write to the work
// table that belongs to the column. The three branches at the end cover lesson types, terms and,
// as the one column left by the test below, the hours with a teacher.
void TxpCurrDetailTSUForm::PlanGridEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    if (!Node || !Column)
        return;
    const qint32 cid = Node->getValue(cxTLCID->ItemIndex()).toInt();
    const int kind = termKind(Column);
    const bool typeColumn = isTypeColumn(Column);
    if (cid == 0 || !(typeColumn || kind != 0 || Column == cxTLwith_lecturer))
        return;
    const QVariant raw = Node->getValue(Column->ItemIndex());
    QString text = xp::varIsEmptyOrNull(raw) ? QString() : raw.toString();
    bool empty = false;
    double value = 0;
    // A value that can't be parsed ends the method here, and a broken limit does so below; in both
    // cases the work tables keep their old value.
    if (!parseHours(text, empty, value)) {
        ShowWarning(QStringLiteral("Недопустимый символ."));
        return;
    }
    const QString message = CheckEditedValue(Node, Column, text);
    if (!message.isEmpty()) {
        ShowWarning(message);
        return;
    }
    // Only the number parsed above reaches the SQL text.
    const QString literal = text.isEmpty() ? QStringLiteral("null") : FloatToSqlStr(value);
    const QString key = QString::number(cid);
    // The cell gets the number in the grid's own format, which may differ from what was typed. A
    // cleared cell becomes an empty text, not 0.
    Node->setValue(Column->ItemIndex(), text.isEmpty() ? QString() : NumberText(value));
    if (Column == cxTLwith_lecturer) {
        // No clamp at 0 is needed as in LoadPlan, because a value above the total was refused by
        // CheckEditedValue. Without decimals both sides are cut first: 100.5 in all and 36.7
        // taught give 100 - 36 = 64.
        double rest = cellNumber(Node, cxTLAllHours) - value;
        rest = DecimalHours() ? RoundTo(rest, 2) : std::trunc(cellNumber(Node, cxTLAllHours)) - std::trunc(value);
        Node->setValue(cxTLindependent_work->ItemIndex(), NumberText(rest));
    }
    TxpDataModule &dm = dataModule();
    // Every lesson-type column writes its work table, a type keyed 0 too:
    // the field update below knows only the hours with a teacher.
    if (typeColumn) {
        // For 12 typed into a blank cell without a row, the UPDATE touches nothing and the INSERT
        // adds one, provided the lesson type belongs to the education level. A later 0 or null is
        // stored by the UPDATE, and the INSERT is held back by its "> 0" test, which null doesn't
        // pass either.
        dm.ExecuteSQL(xp::format(
            QStringLiteral("UPDATE tmp_plan_types SET  units = %3:s WHERE cid=%0:s AND lcid=%1:d; INSERT INTO tmp_plan_types "
                           "(cid,lcid,lcname,alias,sorting,units) SELECT  t.cid,lc.typeid,lc.typename,lc.alias,p.sorting,%3:s FROM "
                           "tmp_plan_tsu t JOIN eventtools lc ON lc.typeid=%1:d  JOIN program_lesson_classes p ON "
                           "p.lesson_class=lc.typeid AND p.ps_id=%2:d WHERE t.cid=%0:s AND %3:s > 0  AND NOT EXISTS (  SELECT 1 "
                           "FROM tmp_plan_types WHERE cid=%0:s AND lcid=%1:d ); "),
            {key, Column->Tag(), EducationLevel, literal}));
    } else if (kind != 0) {
        // The band's tag is the tlid given to it in BuildDynamicColumns; the column's own tag
        // holds just the kind.
        TcxTreeListBand *term = Column->Band();
        const QString type = SqlStringLiteral(kind == 1 ? TypeText1 : TypeText2);
        // Changing 10 to 12 deletes the old row, leaves the UPDATE nothing to do and inserts a new
        // one. Changing 10 to 0 deletes the row and inserts none. With null the NOT IN test isn't
        // true, so the row stays and its trim_time becomes null; LoadPlan and SavePlan pass over
        // it because both ask for values above 0.
        dm.ExecuteSQL(xp::format(
            QStringLiteral("DELETE FROM tmp_plan_terms WHERE cid=%0:s AND tlid=%1:d AND tt_type=%2:s  AND %3:s NOT IN (SELECT "
                           "trim_time FROM tmp_plan_terms WHERE cid=%0:s AND tlid=%1:d AND tt_type=%2:s);  \r\n"
                           "UPDATE tmp_plan_terms SET trim_time = %3:s WHERE cid=%0:s AND tlid=%1:d AND tt_type=%2:s; \r\n"
                           "INSERT INTO tmp_plan_terms (cid, tlid, term_order, term_name, eyid, year_order, year_name, tt_type, "
                           "trim_time) SELECT p.cid, tl.tlid, coalesce(nullif(regexp_replace(coalesce(tl.\"number\", ''), "
                           "'[^0-9]', '', 'g'), '')::integer, 0), tl.name, ey.eyid, ey.number, ey.name, %2:s, %3:s FROM "
                           "tmp_plan_tsu p JOIN termslist tl ON tl.tlid=%1:d JOIN educationyears ey ON ey.eyid=tl.eyid AND "
                           "ey.number>0 WHERE p.cid=%0:s AND %3:s > 0 AND NOT EXISTS (SELECT 1 FROM tmp_plan_terms WHERE "
                           "cid=%0:s AND tlid=%1:d AND tt_type=%2:s); "),
            {key, term ? term->Tag() : 0, type, literal}));
    } else {
        // The column's name without its prefix is the work table's field.
        dm.ExecuteSQL(QStringLiteral("update tmp_plan_tsu set ") + Column->Name().mid(4) + QStringLiteral(" = ") + literal +
                      QStringLiteral("\r\nwhere cid = ") + key);
    }
    // Repaints the whole grid, since one edit can change the red marking of other cells in the
    // row.
    PlanGrid->FullRefresh();
}

// --- painting -------------------------------------------------------------------------

bool TxpCurrDetailTSUForm::cellIsOver(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    // Tells whether a cell should be drawn red. Lesson types and kind 1 term cells are measured
    // against the hours with a teacher, kind 2 against self-study. A sum over its limit marks all
    // the cells that make it up, not just the one edited last.
    const double lecturer = cellNumber(Node, cxTLwith_lecturer);
    if (Column == cxTLwith_lecturer) {
        const double total = cellNumber(Node, cxTLAllHours);
        return DecimalHours() ? lecturer > total : std::trunc(lecturer) > std::trunc(total);
    }
    if (isTypeColumn(Column))
        return rowSum(Node, 0) > lecturer;
    switch (termKind(Column)) {
    case 1: return rowSum(Node, 1) > lecturer;
    case 2: return rowSum(Node, 2) > cellNumber(Node, cxTLindependent_work);
    default: return false;
    }
}

void TxpCurrDetailTSUForm::PlanGridCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &)
{
    if (!ViewInfo || !ViewInfo->Node || !ViewInfo->Column)
        return;
    // Section rows are set in bold and skip the limit test. For other rows only the pen changes,
    // and the grid goes on to draw the text itself.
    if (ViewInfo->Node->getValue(cxTLCID->ItemIndex()).toInt() == 0) {
        QFont font = Canvas.font();
        font.setBold(true);
        Canvas.setFont(font);
    } else if (cellIsOver(ViewInfo->Node, ViewInfo->Column)) {
        Canvas.setPen(QColor(Qt::red));
    }
}

// --- saving, refresh, export ----------------------------------------------------------

void TxpCurrDetailTSUForm::SavePlan()
{
    const auto progress = showSaving();
    PlanGrid->BeginUpdate();
    auto finish = qScopeGuard([this] {
        if (PlanGrid->IsUpdating())
            PlanGrid->EndUpdate();
    });
    TxpDataModule &dm = dataModule();
    const QString key = QString::number(CurriculumId);
    // New courses are inserted first, then known ones updated, and last the ids of the new rows
    // are copied back into tmp_plan_tsu. Without that copy a second save would take the same
    // courses for new and insert them again. Section rows, with cid 0, are left out of the insert.
    TxpTransaction::RunBatch(
        dm, {QStringLiteral("insert into curriculum_detail_tsu(cid, with_lecturer, idcurriculum) \r\nselect cid, with_lecturer, ") + key +
                 QStringLiteral("\r\nfrom tmp_plan_tsu \r\nwhere id_curr_detail_tsu is null and cid <> 0; \r\n"),
             QStringLiteral("update curriculum_detail_tsu \r\nset with_lecturer = t.with_lecturer\r\nfrom tmp_plan_tsu t \r\n"
                            "where curriculum_detail_tsu.id_curr_detail_tsu = t.id_curr_detail_tsu; \r\n"),
             QStringLiteral("update tmp_plan_tsu \r\nset id_curr_detail_tsu = c.id_curr_detail_tsu \r\nfrom curriculum_detail_tsu c \r\n"
                            "where tmp_plan_tsu.id_curr_detail_tsu is null \r\nand c.idcurriculum = ") +
                 key + QStringLiteral("\r\nand c.cid = tmp_plan_tsu.cid; ")});
    // Term hours are replaced as a whole: the curriculum's rows are deleted and those above 0 are
    // inserted again. The join needs the curriculum_detail_tsu rows made by the first batch, so
    // this one can't go before it.
    TxpTransaction::RunBatch(
        dm, {xp::format(QStringLiteral("delete from study_by_terms_tsu where id_curr_detail_tsu in (select id_curr_detail_tsu from "
                                       "curriculum_detail_tsu where idcurriculum = %0:d); "),
                        {CurriculumId}),
             xp::format(QStringLiteral("insert into study_by_terms_tsu (id_curr_detail_tsu, tlid, eyid, trim_time, tt_type) \r\n"
                                       "select c.id_curr_detail_tsu, t.tlid, t.eyid, t.trim_time, t.tt_type from tmp_plan_terms t \r\n"
                                       "join curriculum_detail_tsu c on c.cid = t.cid and c.idcurriculum = %0:d \r\n"
                                       "where t.trim_time > 0 and t.tt_type is not null and not exists (select 1 from "
                                       "study_by_terms_tsu s where s.id_curr_detail_tsu = c.id_curr_detail_tsu and s.tlid = t.tlid "
                                       "and s.eyid = t.eyid and s.tt_type = t.tt_type); "),
                        {CurriculumId})});
    // Lesson-type hours are updated in place and only missing ones are added. The update has no ">
    // 0" test, so a type set to 0 or cleared in the grid overwrites the stored units, while the
    // insert makes no row for it.
    TxpTransaction::RunBatch(
        dm, {xp::format(QStringLiteral("update curr_detail_assign_tsu a set units=lt.units from tmp_plan_types lt  join tmp_plan_tsu p "
                                       "on p.cid=lt.cid where  lt.lcid=a.lesson_class and lt.cid=a.cid and a.idcurriculum=%0:d; "),
                        {CurriculumId}),
             xp::format(QStringLiteral("insert into curr_detail_assign_tsu (cid, idcurriculum, lesson_class, units) \r\n"
                                       "select lt.cid, %0:d, lt.lcid, lt.units from tmp_plan_types lt \r\n"
                                       "where lt.units > 0 and lt.cid in (select cid from courses) and not exists (select 1 from "
                                       "curr_detail_assign_tsu a where a.cid = lt.cid and a.idcurriculum = %0:d and a.lesson_class = "
                                       "lt.lcid); "),
                        {CurriculumId})});
    // Reached when all three batches have returned, so an exception on the way leaves the plan
    // marked as changed.
    Modified = false;
}

void TxpCurrDetailTSUForm::OkButtonClick()
{
    // Saving comes first, so Modified is already false when the form is asked to close.
    SavePlan();
    close();
}

void TxpCurrDetailTSUForm::RefreshButtonClick()
{
    if (Modified && ConfirmYesNo(QStringLiteral("Данные были изменены. Сохранить изменения?")))
        OkButtonClick();
    dataModule().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_tsu_new(") + QString::number(CurriculumId) +
                            QStringLiteral(");"));
    // Has to follow the fill call, because the grid is built from the work tables as that call
    // leaves them.
    LoadPlan();
    Modified = false;
}

QString TxpCurrDetailTSUForm::ExportSheetName(const QString &FileName) const
{
    // The directory is cut off but the extension stays: "out/plan.xlsx" gives "plan.xlsx".
    return QFileInfo(FileName).fileName();
}

void registerCurrDetailTSUForm(xp::TModuleRegistry &Registry)
{
    Registry.RegisterForm(QStringLiteral("TxpCurrDetailTSUForm"), xp::curriculum_plan::FormEntry<TxpCurrDetailTSUForm>());
}
