/*
 * Compares the hours of a discipline's work programmes with the hours scheduled for a group in one
 * term. Showing the form runs ShowComparison, which reads GroupId, TermId and CourseId, so these
 * must be set beforehand. It collects the hours in temporary tables, adds a grid column for each
 * programme, builds a row for each lesson type and then fills and sums the figures. Those steps
 * depend on each other's results and must keep their order. The nodes hold the numbers, the grid
 * asks gridGetText for the text, and closing drops the tables.
 */
#include "xpCurriculumCourseScheduleFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "GroupCourseHeader.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

namespace {

// Column 0 holds the names and column 1 the scheduled hours; programme columns start here, both in
// the grid and in TNodeData::Cells.
constexpr int FirstProgrammeColumn = 2;
// Header role that keeps a column's id_curriculum_course, written by AddWorkProgrammeColumns and
// read by columnOf.
constexpr int TagRole = Qt::UserRole;

// The C locale gives a decimal point whatever the system settings, and 'g' drops trailing zeros:
// 36.0 becomes "36" and 1.5 stays "1.5".
QString ccsHours(double h)
{
    return QLocale::c().toString(h, 'g', 10);
}

} // namespace

TxpCurriculumCourseScheduleForm::TxpCurriculumCourseScheduleForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpCurriculumCourseScheduleForm"));
    setWindowTitle(QStringLiteral("Сравнение часов по РПД и в расписании"));
    auto *root = new QVBoxLayout(ClientArea());
    const TGroupCourseHeader header = BuildGroupCourseHeader(ClientArea(), root);
    lGroup = header.Group;
    lYear = header.Year;
    lTerm = header.Term;
    lCurriculum = header.Curriculum;
    lCourse = header.Course;
    Grid = new TVirtualStringTree(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(2);
    Grid->setHeaderLabels({QStringLiteral("Вид занятия"), QStringLiteral("Расписание")});
    Grid->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->header()->setStretchLastSection(false);
    Grid->header()->resizeSection(0, 300);
    Grid->header()->resizeSection(1, 120);
    // Cell texts are not stored in the items but produced on request from the node data, so code
    // that changes the numbers afterwards has to repaint the viewport.
    Grid->OnGetText = [this](TVirtualStringTree *, PVirtualNode node, TColumnIndex column, QString &text) {
        gridGetText(node, column, text);
    };
    root->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    CloseButton = new TAdvGlowButton(ClientArea());
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setText(QStringLiteral("Закрыть"));
    CloseButton->setProperty("cancel", true);
    buttons->addWidget(CloseButton);
    root->addLayout(buttons);
    connect(CloseButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("CloseButtonClick"), [this] { CloseButtonClick(); }); });
    resize(800, 520);
    FinishCreate();
}

TxpCurriculumCourseScheduleForm::TNodeData *TxpCurriculumCourseScheduleForm::NodeData(QTreeWidgetItem *Node)
{
    return TVirtualStringTree::GetNodeData<TNodeData>(Node);
}

// The comparison is rebuilt on every show, since done() drops its tables.
void TxpCurriculumCourseScheduleForm::FormShow()
{
    TxpForm::FormShow();
    ShowComparison();
}

// Cleans up first, then lets the base class finish closing with the same result code.
void TxpCurriculumCourseScheduleForm::done(int r)
{
    Guard(QStringLiteral("FormClose"), [this] { FormClose(); });
    TxpForm::done(r);
}

// IF EXISTS lets this run when nothing was created, as after an early return from ShowComparison,
// and also as the reset at the start of BuildTempTables.
void TxpCurriculumCourseScheduleForm::FormClose()
{
    xpDataModule()->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_cc_hours; \r\nDROP TABLE IF EXISTS tmp_sh_hours; \r\n"
                                              "DROP TABLE IF EXISTS tmp_fin_hours; "));
}

void TxpCurriculumCourseScheduleForm::CloseButtonClick()
{
    close();
}

void TxpCurriculumCourseScheduleForm::ShowComparison()
{
    QVariant t;
    xpDataModule()->GetValueFromSQLDef(
        t, xp::format(QStringLiteral("SELECT tlid FROM vw_gid_tlid_trmid WHERE gid = %0:d AND trmid = %1:d LIMIT 1"), {GroupId, TermId}),
        0);
    // The term's number within the curriculum, which the later queries compare with tlid and with
    // the fin_ arrays. A missing or null value becomes 0, which means not found and stops before
    // the header and tables are touched.
    TermOrdinal = xp::varIsEmptyOrNull(t) ? 0 : t.toInt();
    if (TermOrdinal == 0) {
        ShowInformation(QStringLiteral("Не найден учебный период по УП"));
        return;
    }
    FillHeader();
    BuildTempTables();
    // The temporary tables already exist at this point; when no programme is found they stay until
    // the form closes.
    if (!AddWorkProgrammeColumns()) {
        ShowInformation(QStringLiteral("Не найдены РПД"));
        return;
    }
    // BuildTree looks up programme columns, so these must exist by now. FillScheduleHours needs
    // the rows that BuildTree creates, and SumChildren needs the finished rows.
    BuildTree();
    FillScheduleHours();
    SumChildren();
}

void TxpCurriculumCourseScheduleForm::FillHeader()
{
    FillGroupCourseHeader({lGroup, lYear, lTerm, lCurriculum, lCourse}, GroupId, TermId, CourseId);
}

// The rows of the discipline in the approved curricula of the group's
// military profession.
QString TxpCurriculumCourseScheduleForm::approvedDetails() const
{
    // Used as a subquery inside other statements, so it must stay without a closing semicolon. Its
    // placeholders are resolved here, and callers append the text as it is.
    return xp::format(QStringLiteral("SELECT DISTINCT cd.id_curr_detail, cd.fin_exam, cd.fin_test, cd.fin_test_with_grade, "
                                     "cd.fin_test_work FROM groupname gn "
                                     "JOIN qualif_demands qd ON qd.mpid = gn.f_militaryprofession "
                                     "JOIN curriculum cur ON cur.q_demand_id = qd.q_demand_id AND cur.status = 1 "
                                     "JOIN curriculum_detail cd ON cd.idcurriculum = cur.idcurriculum AND cd.cid = %1:d "
                                     "WHERE gn.gid = %0:d"),
                      {GroupId, CourseId});
}

// Builds one script that creates tmp_cc_hours (programme hours), tmp_fin_hours (attestation) and
// tmp_sh_hours (schedule). The last gets up to four rows for a lesson type, one from each source,
// so its readers must group or use DISTINCT.
void TxpCurriculumCourseScheduleForm::BuildTempTables()
{
    // The CREATE statements below would fail on tables left from an earlier run.
    FormClose();
    const QString details = approvedDetails();
    // DISTINCT matters for the sums: a programme that covers two curriculum rows matches twice,
    // and without it 36 hours would be counted as 72.
    const QString programmes =
        QStringLiteral("SELECT DISTINCT cc.id_curriculum_course, cc.title, cc.id_curr_details FROM (") + details
        + QStringLiteral(") d JOIN curriculum_course cc ON cc.status = 2 AND (cc.id_curr_detail = d.id_curr_detail "
                         "OR d.id_curr_detail = ANY(cc.id_curr_details))");
    // Lessons present in SchedulingT are counted from there, so their stored copies are left out.
    // The IS NOT NULL filter is essential: a single null in the list would keep NOT IN from being
    // true for any lesson.
    const QString notInWorkTable = QStringLiteral(" AND v.sheid NOT IN (SELECT w.sheid FROM SchedulingT w WHERE w.sheid IS NOT NULL)");
    // The placeholders are still open here, so the statements using this fragment must pass group,
    // course and term in that order.
    const QString stored = QStringLiteral(" FROM vw_schedule v JOIN qdm_schedule s ON s.sheid = v.sheid AND s.sh_var_id = v.sh_var_id "
                                          "WHERE v.cid = %1:d AND v.trmid = %2:d")
                           + notInWorkTable;
    QStringList sql;
    sql << QStringLiteral("-- Распределение по РПД");
    // One row for each programme and lesson type. The left join keeps hours whose type has no
    // entry in eventtools.
    sql << QStringLiteral("CREATE TEMPORARY TABLE tmp_cc_hours AS SELECT p.id_curriculum_course, h.typeid, e.typename, "
                          "sum(h.hours) AS hours FROM (")
               + programmes
               + xp::format(QStringLiteral(") p JOIN curriculum_course_details ccd ON ccd.tlid = %0:d "
                                           "AND (ccd.id_curriculum_course = p.id_curriculum_course "
                                           "OR ccd.id_curriculum_course = ANY(p.id_curr_details)) "
                                           "JOIN curriculum_course_detail_hours h ON h.id_curriculum_course_details = ccd.id_curriculum_course_details "
                                           "LEFT JOIN eventtools e ON e.typeid = h.typeid "
                                           "GROUP BY p.id_curriculum_course, h.typeid, e.typename;"),
                            {TermOrdinal});
    sql << QStringLiteral("-- промежуточная аттестация по УП ");
    // The first matching CASE branch wins: for term 3, a row with 3 in fin_exam gets 54 even if
    // fin_test holds 3 as well. A row with no attestation in the term gets a null type, which the
    // inner join to eventtools removes.
    sql << xp::format(QStringLiteral("CREATE TEMPORARY TABLE tmp_fin_hours AS SELECT x.grade_type, e.typename AS grade_type_name, "
                                     "(SELECT sum(st.trim_time) FROM study_by_terms st WHERE st.id_curr_detail = x.id_curr_detail "
                                     "AND st.tlid = %0:d AND st.tt_type = 'e') AS hours FROM (SELECT d.id_curr_detail, "
                                     "CASE WHEN %0:d = ANY(d.fin_exam) THEN 54 WHEN %0:d = ANY(d.fin_test) THEN 49 "
                                     "WHEN %0:d = ANY(d.fin_test_with_grade) THEN 74 WHEN %0:d = ANY(d.fin_test_work) THEN 104 END "
                                     "AS grade_type FROM ("),
                      {TermOrdinal})
               + details + QStringLiteral(") d) x JOIN eventtools e ON e.typeid = x.grade_type;");
    sql << QStringLiteral("-- Занятия групп из расписания (кроме тех, что есть во временной таблице расписания) ");
    // Lessons of the whole group, where gid and owner_gid are the same; a lesson without hours
    // counts as 2.
    sql << xp::format(QStringLiteral("CREATE TEMPORARY TABLE tmp_sh_hours AS SELECT s.pair_type_id AS typeid, "
                                     "sum(coalesce(s.hours, 2)) AS hours")
                          + stored + QStringLiteral(" AND v.gid = %0:d AND v.owner_gid = %0:d GROUP BY s.pair_type_id;"),
                      {GroupId, CourseId, TermId});
    sql << QStringLiteral("-- Занятия подгрупп из расписания (кроме тех, что есть во временной таблице расписания) ");
    // Subgroup lessons belong to the group but carry another gid. DISTINCT leaves gid out, so
    // subgroups taught in parallel count once: two lessons of one type on the same date and
    // period, 2 hours each, add 2 and not 4.
    sql << xp::format(QStringLiteral("INSERT INTO tmp_sh_hours (typeid, hours) SELECT x.typeid, sum(x.hours) FROM (SELECT DISTINCT "
                                     "s.pair_type_id AS typeid, v.owner_gid, v.lesson_date, v.period, v.extra_periods, "
                                     "coalesce(s.hours, 2) AS hours")
                          + stored + QStringLiteral(" AND v.owner_gid = %0:d AND v.gid <> %0:d) x GROUP BY x.typeid;"),
                      {GroupId, CourseId, TermId});
    sql << QStringLiteral("-- Занятия групп из временной таблицы расписания ");
    // In SchedulingT, gid1 equal to gid marks a lesson of the whole group; the next statement
    // takes the rows where they differ.
    sql << xp::format(QStringLiteral("INSERT INTO tmp_sh_hours (typeid, hours) SELECT w.pair_type_id, sum(coalesce(w.hours, 2)) "
                                     "FROM SchedulingT w WHERE w.actualstate = 1 AND w.sh_cid = %1:d AND w.gid = %0:d "
                                     "AND w.gid1 = w.gid GROUP BY w.pair_type_id;"),
                      {GroupId, CourseId});
    sql << QStringLiteral("-- Занятия подгрупп из временной таблицы расписания ");
    // Parallel subgroups are merged as in the stored schedule, but a lesson's place is given by
    // sh_var_id, day_of_week and period instead of a date.
    sql << xp::format(QStringLiteral("INSERT INTO tmp_sh_hours (typeid, hours) SELECT x.pair_type_id, sum(x.hours) FROM (SELECT DISTINCT "
                                     "w.pair_type_id, w.gid, w.sh_var_id, w.day_of_week, w.period, w.extra_periods, "
                                     "coalesce(w.hours, 2) AS hours FROM SchedulingT w WHERE w.actualstate = 1 AND w.sh_cid = %1:d "
                                     "AND w.gid = %0:d AND w.gid1 <> w.gid) x GROUP BY x.pair_type_id;"),
                      {GroupId, CourseId});
    // The line breaks are needed: the script contains "--" comments, and joined by spaces the
    // first one would swallow the statements after it.
    xpDataModule()->ExecuteSQL(sql.join(QStringLiteral("\r\n")));
}

// Returns false when the discipline has no programme with status 2 for the group.
bool TxpCurriculumCourseScheduleForm::AddWorkProgrammeColumns()
{
    // Removes the programme columns of an earlier run before new ones are added.
    Grid->setColumnCount(FirstProgrammeColumn);
    // Selects programmes by the same condition as BuildTempTables, so the ids in tmp_cc_hours find
    // their column. The two conditions must be changed together.
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT cc.id_curriculum_course, cc.title FROM (") + approvedDetails()
        + QStringLiteral(") d JOIN curriculum_course cc ON cc.status = 2 AND (cc.id_curr_detail = d.id_curr_detail "
                         "OR d.id_curr_detail = ANY(cc.id_curr_details)) ORDER BY cc.title, cc.id_curriculum_course"));
    int column = FirstProgrammeColumn;
    for (; !q->Eof(); q->Next(), ++column) {
        Grid->setColumnCount(column + 1);
        QTreeWidgetItem *header = Grid->headerItem();
        header->setText(column, xp::fieldText(*q, "title"));
        header->setData(column, TagRole, xp::fieldInt(*q, "id_curriculum_course"));
        header->setTextAlignment(column, Qt::AlignCenter);
        Grid->header()->resizeSection(column, 150);
    }
    // The counter moves once for each programme: three programmes leave it at 5, none leaves it at
    // 2.
    return column > FirstProgrammeColumn;
}

// Gives -1 when no programme column carries the id.
int TxpCurriculumCourseScheduleForm::columnOf(qint32 WorkProgramme) const
{
    for (int c = FirstProgrammeColumn; c < Grid->columnCount(); ++c)
        if (Grid->headerItem()->data(c, TagRole).toInt() == WorkProgramme)
            return c;
    return -1;
}

// A null Parent makes a top-level row. TypeId and the hours are left for the caller to set.
QTreeWidgetItem *TxpCurriculumCourseScheduleForm::addNode(QTreeWidgetItem *Parent, bool Section, const QString &Name)
{
    QTreeWidgetItem *node = Grid->AddChild(Parent);
    TNodeData *d = NodeData(node);
    d->Section = Section;
    d->Name = Name;
    return node;
}

// Section rows are skipped because they stand for no lesson type. Attestation rows do match, so
// scheduled hours of such a type land on them.
QTreeWidgetItem *TxpCurriculumCourseScheduleForm::findTypeNode(qint32 TypeId) const
{
    for (PVirtualNode n = Grid->GetFirst(); n; n = Grid->GetNext(n)) {
        const TNodeData *d = NodeData(n);
        if (!d->Section && d->TypeId == TypeId)
            return n;
    }
    return nullptr;
}

void TxpCurriculumCourseScheduleForm::BuildTree()
{
    Grid->BeginUpdate();
    Grid->Clear();
    // Clear has destroyed the old section node, so the pointer must not survive it. The section is
    // created again further down, when the first type outside the programme turns up.
    m_other = nullptr;
    QTreeWidgetItem *first =
        addNode(nullptr, true, QStringLiteral("Виды занятий по учебному плану и рабочей программе дисциплины"));
    std::unique_ptr<TqdmQuery> q =
        xpDataModule()->CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_cc_hours ORDER BY typename, typeid"));
    for (; !q->Eof(); q->Next()) {
        const qint32 type = xp::fieldInt(*q, "typeid");
        // Programmes share one row for a lesson type: the first record creates it, and a second
        // programme with the same type fills another column of that row.
        QTreeWidgetItem *node = findTypeNode(type);
        if (!node)
            node = addNode(first, false, QString());
        TNodeData *d = NodeData(node);
        d->TypeId = type;
        d->Name = xp::fieldText(*q, "typename");
        const int column = columnOf(xp::fieldInt(*q, "id_curriculum_course"));
        if (column < 0)
            continue;
        // Cells is indexed by grid column and grows on demand, so a value for column 3 needs size
        // 4. Shorter lists are normal, and readers must check the size.
        if (d->Cells.size() <= column)
            d->Cells.resize(column + 1);
        d->Cells[column].Id = xp::fieldInt(*q, "id_curriculum_course");
        d->Cells[column].Hours = xp::fieldNumber(*q, "hours");
    }
    q = xpDataModule()->CreateDataSetFromSQL(QStringLiteral("SELECT * FROM tmp_fin_hours ORDER BY grade_type_name"));
    for (; !q->Eof(); q->Next()) {
        TNodeData *d = NodeData(addNode(first, false, xp::fieldText(*q, "grade_type_name")));
        // The mark makes the row italic, blanks its programme cells and keeps it out of the
        // section totals.
        d->Attestation = true;
        d->TypeId = xp::fieldInt(*q, "grade_type");
    }
    q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT h.typeid, e.typename FROM tmp_sh_hours h LEFT JOIN eventtools e ON e.typeid = h.typeid "
                       "ORDER BY e.typename, h.typeid"));
    for (; !q->Eof(); q->Next()) {
        const qint32 type = xp::fieldInt(*q, "typeid");
        // Types already shown by a programme or as attestation keep their row; the rest go to the
        // second section.
        if (findTypeNode(type))
            continue;
        if (!m_other)
            m_other = addNode(nullptr, true, QStringLiteral("Виды занятий не по учебному плану и рабочей программе дисциплины"));
        TNodeData *d = NodeData(addNode(m_other, false, xp::fieldText(*q, "typename")));
        d->TypeId = type;
    }
    // Styling waits until the nodes are complete, because it depends on their Section and
    // Attestation flags.
    for (PVirtualNode n = Grid->GetFirst(); n; n = Grid->GetNext(n))
        styleNode(n);
    Grid->expandAll();
    Grid->EndUpdate();
}

// Sections are bold on a blue background and attestation rows italic; the name column keeps its
// default alignment.
void TxpCurriculumCourseScheduleForm::styleNode(QTreeWidgetItem *Node)
{
    const TNodeData *d = NodeData(Node);
    for (int c = 0; c < Grid->columnCount(); ++c) {
        if (c > 0)
            Node->setTextAlignment(c, Qt::AlignCenter);
        QFont f = Node->font(c);
        f.setBold(d->Section);
        f.setItalic(d->Attestation);
        Node->setFont(c, f);
        if (d->Section)
            Node->setBackground(c, QColor(221, 238, 255));
    }
}

// Adds up the partial rows of tmp_sh_hours: 20 hours of the group and 6 of its subgroups show as
// 26. BuildTree has made rows for the types in this table, and types without scheduled hours keep
// their initial value.
void TxpCurriculumCourseScheduleForm::FillScheduleHours()
{
    std::unique_ptr<TqdmQuery> q =
        xpDataModule()->CreateDataSetFromSQL(QStringLiteral("SELECT typeid, sum(hours) AS hours FROM tmp_sh_hours GROUP BY typeid"));
    for (; !q->Eof(); q->Next())
        if (QTreeWidgetItem *node = findTypeNode(xp::fieldInt(*q, "typeid")))
            NodeData(node)->Schedule = xp::fieldNumber(*q, "hours");
    Grid->viewport()->update();
}

// Totals each section from its direct children, leaving attestation rows out of the sum.
void TxpCurriculumCourseScheduleForm::SumChildren()
{
    for (int i = 0; i < Grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *section = Grid->topLevelItem(i);
        TNodeData *s = NodeData(section);
        s->Schedule = 0;
        // fill resets the existing cells and resize then matches the current column count, so
        // totals of an earlier call are not added again.
        s->Cells.fill(TCell{});
        s->Cells.resize(Grid->columnCount());
        for (QTreeWidgetItem *child : Grid->Children(section)) {
            const TNodeData *d = NodeData(child);
            if (d->Attestation)
                continue;
            s->Schedule += d->Schedule;
            // A child's list may end early, and its missing cells add nothing: children with 18 in
            // column 2, and with 10 and 6 in columns 2 and 3, give totals of 28 and 6.
            for (int c = FirstProgrammeColumn; c < d->Cells.size() && c < s->Cells.size(); ++c)
                s->Cells[c].Hours += d->Cells[c].Hours;
        }
    }
    Grid->viewport()->update();
}

// Attestation rows show their scheduled hours but leave the programme columns blank. In other rows
// a column beyond the end of Cells reads as "0".
void TxpCurriculumCourseScheduleForm::gridGetText(QTreeWidgetItem *Node, int Column, QString &Text) const
{
    const TNodeData *d = NodeData(Node);
    if (Column == 0)
        Text = d->Name;
    else if (Column == 1)
        Text = ccsHours(d->Schedule);
    else if (d->Attestation)
        Text.clear();
    else
        Text = ccsHours(Column < d->Cells.size() ? d->Cells[Column].Hours : 0);
}
