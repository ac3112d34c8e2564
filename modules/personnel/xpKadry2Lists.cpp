// The staff personal file's list tabs: the courses a person teaches, the
// family, the part-time positions, the events, science work and equipment.
#include "xpKadry2EditFormUnit.h"

#include "Field.h"
#include "PersonnelListCommands.h"
#include "Format.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFamilyEditFormUnit.h"
#include "xpFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSet>

#include <memory>

namespace {

// Writes one cell by column name. A name the grid does not have is skipped silently, so a renamed
// column shows up as blank cells and not as an error.
void kadryListSet(TcxTreeList *Grid, TcxTreeListNode *Node, const char *Column, const QVariant &Value)
{
    if (TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Column)))
        Node->setValue(c->ItemIndex(), Value);
}

// Reading twin of kadryListSet: an unknown column gives an invalid QVariant. The family handlers
// get the record key of a row this way.
QVariant kadryListValue(TcxTreeList *Grid, TcxTreeListNode *Node, const char *Column)
{
    TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(Column));
    return c ? Node->getValue(c->ItemIndex()) : QVariant();
}

QVariant kadryListField(TqdmQuery *Query, const char *Name)
{
    return Query->FieldByName(QString::fromLatin1(Name))->AsVariant();
}

// Keys as integers joined by ",": never text pasted into a statement.
QString kadryListJoinKeys(const QList<qint32> &Keys)
{
    // Keys 5 and 12 give "5,12". An empty list gives an empty string, and "IN ()" is not valid
    // SQL, so callers that paste the result into a statement return early when they have no keys.
    QStringList parts;
    for (qint32 key : Keys)
        parts << QString::number(key);
    return parts.join(u',');
}

// Tolerant inverse of kadryListJoinKeys: "12, x,,7" gives 12 and 7, because empty parts are
// skipped, spaces trimmed and parts that do not convert to an integer dropped. Order and
// duplicates are kept.
QList<qint32> kadryListParseKeys(const QString &Text)
{
    QList<qint32> keys;
    for (const QString &part : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 key = part.trimmed().toInt(&ok);
        if (ok)
            keys << key;
    }
    return keys;
}

// Fills a row from the query's current record, which must come from kadryListFamilySQL, since
// these field names are read from it. Both the full load and the single row added after the dialog
// go through here, so they look the same.
void kadryListFamilyRow(TcxTreeList *Grid, TcxTreeListNode *Node, TqdmQuery *Query)
{
    const QStringList name{kadryListField(Query, "LastName").toString().trimmed(),
                           kadryListField(Query, "FirstName").toString().trimmed(),
                           kadryListField(Query, "Patronymic").toString().trimmed()};
    kadryListSet(Grid, Node, "FamilyIDColumn", kadryListField(Query, "xp_fm_id"));
    kadryListSet(Grid, Node, "FIOColumn", name.join(u' '));
    kadryListSet(Grid, Node, "RelationShipColumn", kadryListField(Query, "RelationShip"));
    // A NULL birthday leaves the cell unset instead of writing a text for it.
    TField *birthday = Query->FieldByName(QStringLiteral("Birthday"));
    if (!birthday->IsNull())
        kadryListSet(Grid, Node, "FamilyBirthdayColumn", birthday->AsString());
}

// Stops after WHERE so that each caller adds its own condition: LoadFamily by mid for the whole
// family, EditFamilyMember by xp_fm_id for one new record. A column added to the family grid needs
// its field here and in kadryListFamilyRow.
const QString kadryListFamilySQL = QStringLiteral(
    "SELECT xp_fm_id, FirstName, LastName, Patronymic, RelationShip, Birthday FROM xp_personal_file_family WHERE ");

} // namespace

// The node's data pointer is the course key itself, packed by LoadCourses, so it must not be
// dereferenced or freed. A null node gives 0, which cannot be mistaken for a loaded course because
// LoadCourses selects only CID above 0.
qint32 TxpKadry2EditForm::CourseKeyOf(TcxTreeListNode *Node)
{
    return Node ? qint32(reinterpret_cast<qintptr>(Node->Data())) : 0;
}

void TxpKadry2EditForm::BindListHandlers()
{
    // The grid's own add, edit and delete requests run the ordinary click handlers, so their
    // read-only checks and confirmation apply here too.
    FamilyGrid->setOnCallAddForm([this](QObject *) { FamilyAddButtonClick(); });
    FamilyGrid->setOnCallEditForm([this](QObject *) { FamilyEditButtonClick(); });
    FamilyGrid->setOnCallDeleteForm([this](QObject *) { FamilyDeleteButtonClick(); });
    // The signal also arrives with index -1 when the combo box loses its selection;
    // SchoolYearEditPropertiesChange then just leaves the events list empty.
    connect(SchoolYearEdit, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        Guard(QStringLiteral("SchoolYearEditPropertiesChange"), [this] { SchoolYearEditPropertiesChange(); });
    });
}

// --- courses -------------------------------------------------------------------

void TxpKadry2EditForm::LoadCourses()
{
    // BeginUpdate needs its EndUpdate on both ways out. The catch block releases the grid and
    // rethrows, so a failing query does not leave it locked, though its old rows are already gone.
    CoursesGrid->BeginUpdate();
    try {
        CoursesGrid->Clear();
        // The departments are gathered by a subquery, not a join, so a course in two departments
        // stays one row with both names separated by a comma. A NULL status counts as 0 and is
        // listed; any other status hides the course.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT c.CID, c.course_index, c.Title,  \r\n(select string_agg(cat.cathedra,', ') from "
                           "course2cathedra c2c JOIN cathedras cat ON c2c.cathedraid = cat.idcathedra where "
                           "c2c.cid=c.cid) as cathedra FROM teachers t\r\nINNER JOIN Courses c ON t.CID = c.CID\r\nWHERE "
                           "coalesce(c.status,0) = 0 AND t.CID > 0 AND t.mid = ")
            + QString::number(personKey()) + QStringLiteral("\r\nORDER BY c.Title;"));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = CoursesGrid->Add();
            node->setData(reinterpret_cast<void *>(qintptr(kadryListField(q.get(), "CID").toInt())));
            kadryListSet(CoursesGrid, node, "CoursesIndexColumn", kadryListField(q.get(), "course_index"));
            kadryListSet(CoursesGrid, node, "CoursesNameColumn", kadryListField(q.get(), "Title"));
            kadryListSet(CoursesGrid, node, "CoursesCathedraColumn", kadryListField(q.get(), "cathedra"));
        }
    } catch (...) {
        CoursesGrid->EndUpdate();
        throw;
    }
    CoursesGrid->EndUpdate();
}

// Passes the keys already listed to a modal picker, stores the keys it returns as new rows in
// teachers, then reloads the grid.
void TxpKadry2EditForm::AddCourseButtonClick()
{
    if (Table->ReadOnly)
        return;
    QList<qint32> listed;
    for (TcxTreeListNode *n = CoursesGrid->GetFirstNode(); n; n = n->GetNextSibling())
        listed << CourseKeyOf(n);
    // The picker belongs to a module built after this one: by its name.
    const QString name = QStringLiteral("TSelectMetaCourseToCourseForm");
    if (personnelFormMissing(name))
        return;
    xp::TModuleShell *shell = xp::moduleShell();
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.Ids = kadryListJoinKeys(listed);
    // The unique_ptr destroys the picker on every way out, also when the cast fails. The form
    // pointer only borrows from it.
    std::unique_ptr<QWidget> picker(shell->CreateForm(request));
    auto *form = qobject_cast<TxpForm *>(picker.get());
    if (!form)
        return;
    form->ShowModal();
    // The result comes back through properties looked up by name, so the picker's class need not
    // be known here. A missing "Selected" property reads as false and counts as a cancel.
    if (!form->property("Selected").toBool())
        return;
    // The keys must be copied out before the reset below, because form points into the picker and
    // is dangling afterwards.
    const QList<qint32> chosen = kadryListParseKeys(form->property("CourseIds").toString());
    picker.reset();
    if (chosen.isEmpty())
        return;
    // First drops this person's rows that carry no course (cid NULL or 0), then adds one row per
    // chosen course. For person 40 and keys 5 and 12 the second part reads "SELECT 40, cid FROM
    // courses WHERE cid in (5,12);". Selecting from courses means a key with no course there
    // inserts nothing.
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("DELETE FROM teachers WHERE mid = %0:d AND (cid IS NULL or cid = 0); "), {personKey()})
        + QStringLiteral("INSERT INTO teachers (mid, cid) SELECT ") + QString::number(personKey())
        + QStringLiteral(", cid FROM courses WHERE cid in (") + kadryListJoinKeys(chosen) + QStringLiteral(");"));
    // A full reload, because the picker returns only keys, while index, title, departments and
    // sort order come from the query.
    LoadCourses();
}

void TxpKadry2EditForm::DeleteCourseButtonClick()
{
    if (Table->ReadOnly)
        return;
    // Keys feed the SQL and nodes feed the later row removal. Both are collected before anything
    // is deleted, as removing rows would change the selection being walked.
    QList<qint32> keys;
    QList<TcxTreeListNode *> nodes;
    for (int i = 0; i < CoursesGrid->GetSelectionCount(); ++i)
        if (TcxTreeListNode *n = CoursesGrid->getSelected(i)) {
            nodes << n;
            keys << CourseKeyOf(n);
        }
    // With nothing selected, the focused row is taken as the one to delete.
    if (keys.isEmpty()) {
        if (TcxTreeListNode *n = CoursesGrid->GetFocusedNode()) {
            nodes << n;
            keys << CourseKeyOf(n);
        }
    }
    if (keys.isEmpty())
        return;
    const QString list = kadryListJoinKeys(keys);
    // One count covers the whole selection: with courses 5 and 12 selected and teaching load only
    // on 12, neither is deleted.
    const std::unique_ptr<TqdmQuery> load = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT Count(*) FROM xp_teacher_group_course WHERE mid = ") + QString::number(personKey())
        + QStringLiteral(" AND cid IN (") + list + QStringLiteral(");"));
    if (!load->IsEmpty() && load->Fields()[0]->AsInteger() > 0) {
        ShowWarning(QStringLiteral("Нельзя удалить дисциплину. Существует нагрузка преподавателя по этой дисциплине."));
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("Удалить дисциплину?")))
        return;
    const QString mid = QString::number(personKey());
    // Besides the person's own course rows, this unlinks the courses from the departments whose
    // MID is this person. Links to other departments stay.
    dataModule().ExecuteSQL(QStringLiteral("DELETE FROM teachers WHERE MID = ") + mid + QStringLiteral(" AND CID IN (")
                            + list + QStringLiteral(");") + QStringLiteral("DELETE FROM departments_courses WHERE  CID IN (")
                            + list + QStringLiteral(") AND DID IN (")
                            + QStringLiteral(" SELECT DID FROM departments WHERE MID = ") + mid + QStringLiteral(")"));
    // The rows leave the grid only after the statements have run, so an exception from ExecuteSQL
    // keeps them visible.
    const QSet<qint32> deleted(keys.begin(), keys.end());
    for (TcxTreeListNode *n : nodes)
        if (deleted.contains(CourseKeyOf(n)))
            n->Delete();
    CoursesGrid->UpdateView();
}

// --- family --------------------------------------------------------------------

void TxpKadry2EditForm::LoadFamily()
{
    // Same pairing as in LoadCourses: the catch block releases the grid before rethrowing. The
    // column widths are fitted only after a successful load, once the rows are in place.
    FamilyGrid->BeginUpdate();
    try {
        FamilyGrid->Clear();
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            kadryListFamilySQL + QStringLiteral("mid = ") + QString::number(personKey()));
        for (q->First(); !q->Eof(); q->Next())
            kadryListFamilyRow(FamilyGrid, FamilyGrid->Add(), q.get());
    } catch (...) {
        FamilyGrid->EndUpdate();
        throw;
    }
    FamilyGrid->EndUpdate();
    FamilyGrid->ApplyBestFit();
}

void TxpKadry2EditForm::FamilyAddButtonClick()
{
    if (Table->ReadOnly)
        return;
    // Key 0 asks EditFamilyMember for a new record.
    EditFamilyMember(0);
}

void TxpKadry2EditForm::FamilyEditButtonClick()
{
    TcxTreeListNode *node = FamilyGrid->GetFocusedNode();
    if (!node || Table->ReadOnly)
        return;
    // The dialog's result is written back to the focused row, the same one the key is read from
    // here.
    EditFamilyMember(qint32(xp::varToInt64(kadryListValue(FamilyGrid, node, "FamilyIDColumn"))));
    FamilyGrid->UpdateView();
}

void TxpKadry2EditForm::FamilyDeleteButtonClick()
{
    TcxTreeListNode *node = FamilyGrid->GetFocusedNode();
    if (!node || Table->ReadOnly)
        return;
    if (!ConfirmYesNo(QStringLiteral("Удалить запись?")))
        return;
    // The key has to be read while the node still exists. The database row goes first, so an
    // exception there leaves the grid row in place.
    const qint64 key = xp::varToInt64(kadryListValue(FamilyGrid, node, "FamilyIDColumn"));
    dataModule().ExecuteSQL(QStringLiteral("DELETE FROM xp_personal_file_family WHERE xp_fm_id = ")
                            + QString::number(key));
    node->Delete();
    FamilyGrid->UpdateView();
}

// Serves both adding (key 0) and editing. An added member is read back from the database into a
// new row, while an edited one is refreshed from the dialog's editors without another query.
void TxpKadry2EditForm::EditFamilyMember(qint32 FamilyKey)
{
    TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file_family"), QStringLiteral("xp_fm_id"), this,
                                        QString(), FamilyKey);
    auto *form = qobject_cast<TxpFamilyEditForm *>(ref.get());
    if (!form)
        return;
    // ID and Mid must be set before the dialog is shown. ID is also read back afterwards, when it
    // should carry the key of a newly saved record.
    form->ID = QVariant(FamilyKey);
    form->Mid = personKey();
    form->ShowModal();
    if (!form->Accepted)
        return;
    if (FamilyKey == 0) {
        const qint64 key = xp::varToInt64(form->ID);
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            kadryListFamilySQL + QStringLiteral("xp_fm_id = ") + QString::number(key));
        // If the new key finds no record, the grid is left as it was.
        if (q->IsEmpty())
            return;
        TcxTreeListNode *node = FamilyGrid->Add();
        kadryListFamilyRow(FamilyGrid, node, q.get());
        node->SetFocused();
        return;
    }
    // Relies on the focus still being on the row whose key was passed in, which holds for the call
    // from FamilyEditButtonClick. The key column is not touched, since an edit keeps the record's
    // key.
    if (TcxTreeListNode *node = FamilyGrid->GetFocusedNode()) {
        // Same order as in kadryListFamilyRow: last name, first name, patronymic. Change both
        // together, or an edited row will differ from a loaded one.
        kadryListSet(FamilyGrid, node, "FIOColumn",
                     form->LastNameEdit->text() + u' ' + form->FirstNameEdit->text() + u' '
                         + form->PatronymicEdit->text());
        kadryListSet(FamilyGrid, node, "RelationShipColumn", form->RelationshipEdit->currentText());
        kadryListSet(FamilyGrid, node, "FamilyBirthdayColumn", form->BirthdayEdit->text());
    }
}

// --- part-time positions -------------------------------------------------------

void TxpKadry2EditForm::LoadOverlays()
{
    GridOverlay->Clear();
    // This list is looked up by the key of the personal file, not by personKey; the query gets
    // from the file to the person through pf.mid.
    const qint32 fileKey = VarToIntDef(ID, 0);
    // Collects the positions flagged pos_overlay from cathedras, faculties and divisions. UNION
    // without ALL merges rows equal in department, position, rate and person. The rate is divided
    // by 100.0 so that the fraction survives: 50 becomes 0.5, where an integer division would give
    // 0. The sort is by rate, highest first, then department, then position name.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT dep.depname,dep.rate / 100.0 as posrate,p.name as posname FROM  xp_personal_file pf JOIN (  SELECT "
            "cs.cathedra as depname, cp.positionid,cp.rate,cp.mid FROM cathedra_personnel cp JOIN cathedras cs ON "
            "cs.idcathedra=cp.cid WHERE cp.pos_overlay  UNION  SELECT f.faculty as depname, "
            "fp.positionid,fp.rate,fp.mid FROM faculty_personnel fp JOIN faculty f ON fp.facultyid=f.idfaculty WHERE "
            "fp.pos_overlay  UNION  SELECT d.divisionname as depname, dp.positionid,dp.rate,dp.mid FROM "
            "division_personnel dp JOIN struct_divisions d ON d.sdid=dp.sdid WHERE dp.pos_overlay ) dep ON "
            "dep.mid=pf.mid JOIN positions p ON p.pid=dep.positionid WHERE pf.xp_pf_id = %0:d ORDER BY 2 DESC,1,3"),
        {fileKey}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = GridOverlay->Add();
        kadryListSet(GridOverlay, node, "OverlayDepartmentCol", kadryListField(q.get(), "depname"));
        kadryListSet(GridOverlay, node, "OverLayPositionCol", kadryListField(q.get(), "posname"));
        kadryListSet(GridOverlay, node, "OverLayRateCol", q->FieldByName(QStringLiteral("posrate"))->AsFloat());
    }
    // Sizes the grid to its content, so it has to follow the loop: 3 rows with a default height of
    // 20 give 3 * 24 = 72, and no rows give 0.
    GridOverlay->setFixedHeight(GridOverlay->GetRowsCount() * (GridOverlay->DefaultRowHeight() + 4));
    // Lets pending events, such as the layout change just caused, be handled before returning.
    // Other queued events run here as well, so a caller must expect handlers to fire during this
    // call.
    QCoreApplication::processEvents();
}

// --- events --------------------------------------------------------------------

void TxpKadry2EditForm::SchoolYearEditPropertiesChange()
{
    // Cleared before the index check, so that losing the year selection empties the list instead
    // of keeping the previous year's events.
    EventsGrid->Clear();
    if (SchoolYearEdit->currentIndex() < 0)
        return;
    // The item's data holds the school year's key; the visible text is not used.
    const qint64 year = xp::varToInt64(SchoolYearEdit->currentData());
    // school_year is joined only as a date filter: an event is listed when its date lies between
    // BegDate and EndDate, both included. A chosen year whose main is not NULL fails the join and
    // lists nothing.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT N.\"date\", N.Title, xp_fget_news_groups_lists(N.nID) AS Groups\r\nFROM news2 N\r\n"
                       "INNER JOIN newsteachers NT ON NT.nid = N.nID AND NT.mid = ")
        + QString::number(personKey())
        + QStringLiteral("\r\nINNER JOIN school_year SY ON sy.main is null and N.\"date\" BETWEEN SY.BegDate AND "
                         "SY.EndDate AND SY.xp_key = ")
        + QString::number(year) + QStringLiteral("\r\nORDER BY N.\"date\";"));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = EventsGrid->Add();
        kadryListSet(EventsGrid, node, "DateEventsColumn", kadryListField(q.get(), "date"));
        kadryListSet(EventsGrid, node, "TitleEventsColumn", kadryListField(q.get(), "Title"));
        kadryListSet(EventsGrid, node, "GroupsEventsColumn", kadryListField(q.get(), "Groups"));
    }
}

// --- science work and equipment ------------------------------------------------

void TxpKadry2EditForm::LoadScience()
{
    ScienceGrid->Clear();
    // Every branch of the union must return the same five columns in this order: type, title,
    // role, begin date, end date. The rows are read by position below, so a swapped column would
    // land under the wrong heading.
    const QString orderBranch = QStringLiteral(
        "SELECT coalesce(t.order_type, 'НИР') AS type, o.nir_name AS title, '%1:s'::text AS part, o.orderdate AS "
        "begin_date, o.ord_close_date AS end_date FROM orders o LEFT JOIN order_types t ON t.order_type_id = "
        "o.order_type_id WHERE o.%2:s > 0 AND o.%2:s IN (%0:s)");
    QStringList branches;
    // The key list stays a placeholder until the whole text is formatted.
    const auto orderBy = [&](const char *Part, const char *Column) {
        // "%0:s" is passed as its own replacement so that it survives this first formatting. For
        // nir_instructor_id the branch ends in "o.nir_instructor_id > 0 AND o.nir_instructor_id IN
        // (%0:s)", ready for the key list.
        branches << xp::format(orderBranch, {QStringLiteral("%0:s"), QString::fromUtf8(Part), QString::fromLatin1(Column)});
    };
    orderBy("Научный руководитель", "nir_instructor_id");
    orderBy("Заместитель научного руководителя", "nir_subinstructor_id");
    orderBy("Ответственный исполнитель", "nir_main_executor");
    branches << QStringLiteral(
        "SELECT coalesce(t.order_type, 'НИР'), o.nir_name, 'Исполнитель', o.orderdate, o.ord_close_date FROM orders o "
        "JOIN order_people op ON op.idorder = o.idorder LEFT JOIN order_types t ON t.order_type_id = o.order_type_id "
        "WHERE op.mid > 0 AND op.mid IN (%0:s)");
    // Here the people are stored as an array in the phase, so the test is overlap: keys 5 and 9
    // match a phase with mids 9 and 12. The cast makes the left side integer[] for the &&
    // operator. A phase without a type is still listed, with an empty role.
    branches << QStringLiteral(
        "SELECT 'НИР', o.nir_name, pt.title, p.begin_date, p.end_date FROM order_okr_phases p JOIN orders o ON "
        "o.idorder = p.id_order LEFT JOIN order_okr_phase_types pt ON pt.id = p.id_phase_type WHERE p.id_order > 0 "
        "AND array[%0:s]::integer[] && p.mids");
    branches << QStringLiteral(
        "SELECT initcap(d.type) || ' диссертация', d.topic, 'Исполнитель', d.begdate, d.enddate FROM dissertations d "
        "WHERE d.mid > 0 AND d.mid IN (%0:s)");
    branches << QStringLiteral(
        "SELECT initcap(d.type) || ' диссертация', d.topic, 'Научный руководитель', d.begdate, d.enddate FROM "
        "dissertations d WHERE d.chief > 0 AND d.chief IN (%0:s)");
    // Associations have no dates in this query; the typed NULLs keep columns four and five as
    // dates across the union.
    branches << QStringLiteral(
        "SELECT 'Научные объединения', a.assocname, m.state, NULL::date, NULL::date FROM science_assoc a JOIN "
        "science_assoc_mids m ON m.said = a.said WHERE m.mid > 0 AND m.mid IN (%0:s)");
    branches << QStringLiteral(
        "SELECT 'Научные объединения', a.assocname, 'Руководитель', NULL::date, NULL::date FROM science_assoc a WHERE "
        "a.chief > 0 AND a.chief IN (%0:s)");
    // A publication has a single date, which goes into the begin column.
    branches << QStringLiteral(
        "SELECT wt.name || ' — ' || pt.name, p.name, 'Автор', p.pub_date, NULL::date FROM publications p JOIN "
        "publication_mids pm ON pm.publication = p.id LEFT JOIN publication_work_types wt ON wt.id = p.work_type LEFT "
        "JOIN publication_pub_types pt ON pt.id = p.pub_type WHERE pm.mid > 0 AND pm.mid IN (%0:s)");
    // This one call puts the same list of linked keys into every branch. UNION ALL keeps a row per
    // role, so someone who both leads and carries out a work sees it twice. Sorting is by begin
    // date, then end date; PostgreSQL puts NULLs last in ascending order, so undated rows close
    // the list.
    const QString query = xp::format(QStringLiteral("SELECT * FROM (") + branches.join(QStringLiteral(" UNION ALL "))
                                         + QStringLiteral(") w ORDER BY 4, 5"),
                                     {GetLinkedMids()});
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(query);
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = ScienceGrid->Add();
        // Read by index, as most branches do not name their columns; the numbers follow the SELECT
        // order, not the grid's.
        kadryListSet(ScienceGrid, node, "ScienceGridTitleColumn", q->Fields()[1]->AsVariant());
        kadryListSet(ScienceGrid, node, "ScienceGridPartColumn", q->Fields()[2]->AsVariant());
        kadryListSet(ScienceGrid, node, "ScienceGridTypeColumn", q->Fields()[0]->AsVariant());
        kadryListSet(ScienceGrid, node, "ScienceGridStartColumn", q->Fields()[3]->AsVariant());
        kadryListSet(ScienceGrid, node, "ScienceGridEndColumn", q->Fields()[4]->AsVariant());
    }
}

void TxpKadry2EditForm::LoadEquipment()
{
    EquipmentGrid->Clear();
    // Items reach a person through material groups, giving one row per matching group link. The
    // status is decided in order: no issue date means not issued; no period of use, or a period
    // not yet over, means issued; the rest has expired. An item with a period of 3 counts as
    // issued until three years after date_given, and one without a period does not expire.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT mv.mvid, mv.nr, mv.name, mv.period_using, mv.norm, mv.condition, mv.date_given, CASE WHEN "
            "mv.date_given IS NULL THEN 'не выдано' WHEN mv.period_using IS NULL OR mv.date_given + "
            "make_interval(years => mv.period_using) >= now() THEN 'выдано' ELSE 'срок истек' END AS status FROM "
            "material_values mv JOIN mater_group2material_values mg2mv ON mg2mv.mvid = mv.mvid JOIN mater_group2people "
            "mg2p ON mg2p.mgid = mg2mv.mgid WHERE mg2p.mid IN (%0:s) ORDER BY mv.name, mv.mvid"),
        {GetLinkedMids()}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = EquipmentGrid->Add();
        kadryListSet(EquipmentGrid, node, "EquipmentIDCol", kadryListField(q.get(), "mvid"));
        kadryListSet(EquipmentGrid, node, "EquipmentInvCol", kadryListField(q.get(), "nr"));
        kadryListSet(EquipmentGrid, node, "EquipmentNameCol", kadryListField(q.get(), "name"));
        kadryListSet(EquipmentGrid, node, "EquipmentYearsCol", kadryListField(q.get(), "period_using"));
        kadryListSet(EquipmentGrid, node, "EquipmentNormCol", kadryListField(q.get(), "norm"));
        kadryListSet(EquipmentGrid, node, "EquipmentCondCol", kadryListField(q.get(), "condition"));
        kadryListSet(EquipmentGrid, node, "EquipmentDateCol", kadryListField(q.get(), "date_given"));
        kadryListSet(EquipmentGrid, node, "EquipmentStatusCol", kadryListField(q.get(), "status"));
    }
}
