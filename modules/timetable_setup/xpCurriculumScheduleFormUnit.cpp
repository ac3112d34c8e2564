/*
 * Compares, for one group, the hours a curriculum gives each discipline in a term with the hours
 * scheduled for it. The caller sets the group and dates and calls ShowGroupTerm, which settles the
 * term the week belongs to and runs LoadComparison. That method gathers the figures in a temporary
 * table and turns its rows into tree rows under section captions. The radio buttons choose between
 * week start and week end, and both the grid and the detail forms follow them through
 * comparisonDate.
 */
#include "xpCurriculumScheduleFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "xpCurriculumCourseScheduleFormUnit.h"
#include "xpScheduleTPFormUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRadioButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

namespace {

// Negative hours mean there is nothing to show, so the -1 of a caption row or of a missing
// curriculum figure becomes an empty cell, while a real zero prints as 0. The C locale with up to
// ten significant digits turns 36.0 into 36 and keeps 1.5 with a point.
QString hoursText(double h)
{
    return h < 0 ? QString() : QLocale::c().toString(h, 'g', 10);
}

// The kind is the in_curriculum value stored by LoadComparison: 1 has curriculum hours in this
// term, 2 belongs to the curriculum without hours in it, 3 comes only from the timetable or the
// work table.
QString sectionCaption(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("Дисциплины по учебному плану за семестр");
    case 2:
        return QStringLiteral("Дисциплины по учебному плану в других семестрах");
    default:
        return QStringLiteral("Дисциплины не по учебному плану");
    }
}

// The name of the group's term at a date (the n-th term of the group in the
// list of terms); the select of its row.
const char *const TermAt =
    "SELECT t.trmid, t.term_begin, t.term_end, t.kurs, t.name, "
    "(SELECT count(*) FROM vw_group_terms t2 WHERE t2.gid = t.gid AND t2.term_begin <= t.term_begin) AS n "
    "FROM vw_group_terms t WHERE t.gid = %0:d AND %1:s BETWEEN t.term_begin AND t.term_end "
    "ORDER BY t.term_begin LIMIT 1";

} // namespace

TxpCurriculumScheduleForm::TxpCurriculumScheduleForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpCurriculumScheduleForm"));
    setWindowTitle(QStringLiteral("Сравнение часов по УП и в расписании"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *header = new QFormLayout;
    const auto edit = [&](const char *name, const QString &caption) {
        auto *e = new QLineEdit(ClientArea());
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        header->addRow(caption, e);
        return e;
    };
    cxGroup = edit("cxGroup", QStringLiteral("Группа"));
    cxSemester = edit("cxSemester", QStringLiteral("Семестр"));
    cxCurriculum = edit("cxCurriculum", QStringLiteral("Учебный план"));
    root->addLayout(header);
    auto *radios = new QHBoxLayout;
    rbSemester1 = new QRadioButton(ClientArea());
    rbSemester1->setObjectName(QStringLiteral("rbSemester1"));
    rbSemester2 = new QRadioButton(ClientArea());
    rbSemester2->setObjectName(QStringLiteral("rbSemester2"));
    // The radios share a parent, so Qt keeps them exclusive. The first starts checked, which makes
    // comparisonDate answer WeekStart until ShowGroupTerm decides. Neither has a handler here, so
    // a new choice reaches the grid with the next LoadComparison.
    rbSemester1->setChecked(true);
    rbSemester1->setVisible(false);
    rbSemester2->setVisible(false);
    radios->addWidget(rbSemester1);
    radios->addWidget(rbSemester2);
    radios->addStretch(1);
    root->addLayout(radios);
    Grid = new TVirtualStringTree(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(3);
    Grid->setHeaderLabels({QStringLiteral("Дисциплина"), QStringLiteral("УП"), QStringLiteral("Расписание")});
    Grid->setRootIsDecorated(false);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->header()->resizeSection(0, 556);
    Grid->header()->resizeSection(1, 120);
    Grid->header()->resizeSection(2, 120);
    Grid->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    Grid->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    Grid->OnGetText = [](TVirtualStringTree *, PVirtualNode node, TColumnIndex column, QString &text) {
        const TNodeData *d = NodeData(node);
        text = column == 0 ? d->Title : hoursText(column == 1 ? d->CurriculumHours : d->ScheduleHours);
    };
    root->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = new TAdvGlowButton(ClientArea());
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        buttons->addWidget(b);
        return b;
    };
    RefreshButton = button("RefreshButton", QStringLiteral("Обновить"));
    bRPD = button("bRPD", QStringLiteral("Требования РПД"));
    bTP = button("bTP", QStringLiteral("Требования ТП"));
    buttons->addStretch(1);
    CancelButton = button("CancelButton", QStringLiteral("Закрыть"));
    // No row is selected yet. bTP stays enabled, and bTPClick returns by itself when there is no
    // current row.
    bRPD->setEnabled(false);
    root->addLayout(buttons);
    connect(RefreshButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    connect(bRPD, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("bRPDClick"), [this] { bRPDClick(); }); });
    connect(bTP, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("bTPClick"), [this] { bTPClick(); }); });
    connect(Grid, &QTreeWidget::itemSelectionChanged, this,
            [this] { Guard(QStringLiteral("GridSelectionChanged"), [this] { GridSelectionChanged(); }); });
    resize(840, 560);
    FinishCreate();
}

TxpCurriculumScheduleForm::TNodeData *TxpCurriculumScheduleForm::NodeData(QTreeWidgetItem *Node)
{
    return TVirtualStringTree::GetNodeData<TNodeData>(Node);
}

int TxpCurriculumScheduleForm::RowKind(const QTreeWidgetItem *Item)
{
    const TNodeData *d = Item ? NodeData(const_cast<QTreeWidgetItem *>(Item)) : nullptr;
    return d ? d->Kind : 0;
}

// Gives 0 for a null item and for caption rows, which are added with discipline 0;
// GridSelectionChanged relies on that to tell them from disciplines.
qint32 TxpCurriculumScheduleForm::RowCourse(const QTreeWidgetItem *Item)
{
    const TNodeData *d = Item ? NodeData(const_cast<QTreeWidgetItem *>(Item)) : nullptr;
    return d ? d->Cid : 0;
}

// Wraps TermAt and looks up its ordinal n in termslist. If the group's terms began in September
// and February, a March date gives n = 2 and the name of the entry numbered '2'; the lowest tlid
// wins among entries sharing that number. An invalid date skips the query.
QString TxpCurriculumScheduleForm::termName(const QDate &At) const
{
    if (!At.isValid())
        return QString();
    QString name;
    xpDataModule()->GetStringFromSQL(
        name, xp::format(QStringLiteral("SELECT (SELECT tl.name FROM termslist tl WHERE tl.number = x.n::text ORDER BY tl.tlid LIMIT 1) "
                                        "FROM (") + QString::fromLatin1(TermAt) + QStringLiteral(") x"),
                         {GroupId, SqlDateLiteral(At)}));
    return name;
}

QDate TxpCurriculumScheduleForm::comparisonDate() const
{
    return rbSemester1->isChecked() ? WeekStart : WeekEnd;
}

// The lookups compare trmid, the first column of TermAt, at Date, WeekStart and WeekEnd. Without a
// term at Date the method only reports that and leaves the grid as it was.
void TxpCurriculumScheduleForm::ShowGroupTerm()
{
    const QString atStart = termName(WeekStart), atEnd = termName(WeekEnd);
    QVariant found;
    xpDataModule()->GetValueFromSQL(found, xp::format(QString::fromLatin1(TermAt), {GroupId, SqlDateLiteral(Date)}));
    if (xp::varIsEmptyOrNull(found)) {
        ShowInformation(QStringLiteral("Не найдены семестры для группы"));
        return;
    }
    QVariant atStartRow, atEndRow;
    xpDataModule()->GetValueFromSQL(atStartRow, xp::format(QString::fromLatin1(TermAt), {GroupId, SqlDateLiteral(WeekStart)}));
    xpDataModule()->GetValueFromSQL(atEndRow, xp::format(QString::fromLatin1(TermAt), {GroupId, SqlDateLiteral(WeekEnd)}));
    const bool inStart = !xp::varIsEmptyOrNull(atStartRow), inEnd = !xp::varIsEmptyOrNull(atEndRow);
    // The week crosses a term boundary, so the user gets both terms to choose from, preset to the
    // one holding Date. With term 11 at the start, 12 at the end and 12 at Date, found differs
    // from the start and rbSemester2 is checked.
    if (inStart && inEnd && atStartRow.toInt() != atEndRow.toInt()) {
        rbSemester1->setText(atStart);
        rbSemester2->setText(atEnd);
        rbSemester1->setVisible(true);
        rbSemester2->setVisible(true);
        (found.toInt() != atStartRow.toInt() ? rbSemester2 : rbSemester1)->setChecked(true);
    } else if (!inStart && inEnd) {
        rbSemester2->setChecked(true);
    } else {
        rbSemester1->setChecked(true);
    }
    // Must follow the choice of radio, because LoadComparison reads it through comparisonDate.
    LoadComparison();
}

// Runs an ordered script and reads the result back into the grid. Disciplines are collected first,
// and the work table's hours are added only once each discipline has its row.
void TxpCurriculumScheduleForm::LoadComparison()
{
    const QString g = QString::number(GroupId);
    const QString d = SqlDateLiteral(comparisonDate());
    const QString term = xp::format(QString::fromLatin1(TermAt), {GroupId, d});
    // Saved lessons that are also in the work table are left to the SchedulingT steps further
    // down; counting both would double them. The sheid > 0 filter also keeps NULLs out of the
    // list, since a single NULL would make NOT IN match nothing.
    const QString notEdited = QStringLiteral(" AND v.sheid NOT IN (SELECT sheid FROM SchedulingT WHERE sheid > 0)");
    QStringList sql;
    // The table outlives one call in the same database session, so a refresh has to drop it before
    // creating it again.
    sql << QStringLiteral("DROP TABLE IF EXISTS tmp_schedule_curriculum_hours");
    // Timetable hours are two sums. The group's own lessons are added one by one, missing hours
    // counting as 2. Lessons of groups it owns are first made distinct by date, period, extra
    // periods and hours, so two subgroups in one slot of 2 hours add 2 rather than 4. If the date
    // has no term, or termslist no entry for its ordinal, the join leaves the table empty.
    sql << QStringLiteral(
               "CREATE TEMPORARY TABLE tmp_schedule_curriculum_hours AS "
               "WITH gt AS (") + term + QStringLiteral("), "
               "tl AS (SELECT tl.tlid, tl.number, tl.name FROM termslist tl, gt WHERE tl.number = gt.n::text ORDER BY tl.tlid LIMIT 1) "
               "SELECT DISTINCT 1 AS in_curriculum, cur.idcurriculum, cur.cname, gt.term_begin, gt.term_end, gt.kurs, "
               "gt.name AS group_name, tl.tlid, tl.number, tl.name AS tl_name, c.cid, c.title, "
               "(SELECT sum(st.trim_time) FROM curriculum_detail cd JOIN study_by_terms st ON st.id_curr_detail = cd.id_curr_detail "
               "WHERE cd.idcurriculum = cur.idcurriculum AND cd.cid = c.cid AND st.tlid = tl.tlid AND st.tt_type IN ('t', 'o')) "
               "AS curriculum_hours, "
               "coalesce((SELECT sum(coalesce(s.hours, 2)) FROM vw_schedule v JOIN qdm_schedule s ON s.sheid = v.sheid "
               "AND s.sh_var_id = v.sh_var_id WHERE v.main_gid = ") + g + QStringLiteral(
               " AND v.cid = c.cid AND v.lesson_date BETWEEN gt.term_begin AND gt.term_end") + notEdited + QStringLiteral("), 0) "
               "+ coalesce((SELECT sum(x.h) FROM (SELECT DISTINCT v.lesson_date, v.period, v.extra_periods, coalesce(s.hours, 2) AS h "
               "FROM vw_schedule v JOIN qdm_schedule s ON s.sheid = v.sheid AND s.sh_var_id = v.sh_var_id "
               "JOIN groupname sg ON sg.gid = v.main_gid AND sg.owner_gid = ") + g + QStringLiteral(" AND sg.gid <> ") + g
           + QStringLiteral(" WHERE v.cid = c.cid AND v.lesson_date BETWEEN gt.term_begin AND gt.term_end") + notEdited
           + QStringLiteral(") x), 0)::numeric AS schedule_hours "
               "FROM gt, tl, groupname gn "
               "JOIN qualif_demands qd ON qd.mpid = gn.f_militaryprofession "
               "JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qd.q_demand_id "
               "JOIN curriculum cur ON cur.q_demand_id = qd.q_demand_id "
               "JOIN studyyears2curriculum sc ON sc.idcurriculum = cur.idcurriculum AND sc.syid = gn.syid "
               "JOIN courses c ON c.cid = qdd.cid "
               "JOIN discipline_groups dg ON dg.dis_group_id = CASE WHEN coalesce(qdd.dis_group_id, 0) <> 0 THEN qdd.dis_group_id "
               "ELSE c.dis_group_id END AND dg.dis_group_id = ANY(c.dis_group_ids) "
               "JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id "
               "JOIN discipline_blocks db ON db.id = dc.block AND coalesce(db.block_type, 0) = 0 "
               "WHERE gn.gid = ") + g;
    // A curriculum discipline with null or zero hours for this term moves to the section for other
    // terms.
    sql << QStringLiteral("UPDATE tmp_schedule_curriculum_hours SET in_curriculum = 2 WHERE coalesce(curriculum_hours, 0) = 0");
    // One existing row lends its term and curriculum columns to the rows added below. When the
    // table is empty this yields no row, so both inserts add nothing and the method ends in its
    // branch for missing curriculum data.
    const QString common = QStringLiteral("(SELECT idcurriculum, cname, term_begin, term_end, kurs, group_name, tlid, number, tl_name "
                                          "FROM tmp_schedule_curriculum_hours LIMIT 1) f");
    // Lessons of the group in disciplines the table lacks become kind 3, summed per discipline.
    // Their curriculum hours stay NULL, which the grid shows as an empty cell.
    sql << QStringLiteral("INSERT INTO tmp_schedule_curriculum_hours SELECT 3, f.idcurriculum, f.cname, f.term_begin, f.term_end, "
                          "f.kurs, f.group_name, f.tlid, f.number, f.tl_name, c.cid, c.title, NULL::numeric, x.h FROM ")
               + common + QStringLiteral(", (SELECT v.cid, sum(coalesce(s.hours, 2)) AS h FROM vw_schedule v "
                                        "JOIN qdm_schedule s ON s.sheid = v.sheid AND s.sh_var_id = v.sh_var_id WHERE v.main_gid = ")
               + g + QStringLiteral(" AND v.lesson_date BETWEEN (SELECT term_begin FROM tmp_schedule_curriculum_hours LIMIT 1) "
                                    "AND (SELECT term_end FROM tmp_schedule_curriculum_hours LIMIT 1)") + notEdited
               + QStringLiteral(" GROUP BY v.cid) x JOIN courses c ON c.cid = x.cid "
                                "WHERE x.cid NOT IN (SELECT cid FROM tmp_schedule_curriculum_hours)");
    // Disciplines found only in the work table enter with 0 hours, to give the updates below a row
    // to add to. Run before the previous insert, this would make its NOT IN skip such a discipline
    // and lose its saved lessons.
    sql << QStringLiteral("INSERT INTO tmp_schedule_curriculum_hours SELECT DISTINCT 3, f.idcurriculum, f.cname, f.term_begin, "
                          "f.term_end, f.kurs, f.group_name, f.tlid, f.number, f.tl_name, c.cid, c.title, NULL::numeric, 0::numeric FROM ")
               + common + QStringLiteral(", SchedulingT w JOIN courses c ON c.cid = w.sh_cid WHERE w.gid = ") + g
               + QStringLiteral(" AND w.sh_cid NOT IN (SELECT cid FROM tmp_schedule_curriculum_hours)");
    sql << QStringLiteral("UPDATE tmp_schedule_curriculum_hours t SET schedule_hours = t.schedule_hours + coalesce((SELECT sum(w.hours) "
                          "FROM SchedulingT w WHERE w.gid = ") + g
               + QStringLiteral(" AND w.gid1 = w.gid AND w.sh_cid = t.cid AND w.actualstate = 1), 0)");
    // Work rows with another gid1 can repeat one slot, so they are made distinct by day, period,
    // extra periods and hours before summing: two such rows of 2 hours in the same slot add 2. The
    // rows summed directly above are those whose gid1 is the group itself.
    sql << QStringLiteral("UPDATE tmp_schedule_curriculum_hours t SET schedule_hours = t.schedule_hours + coalesce((SELECT sum(x.hours) "
                          "FROM (SELECT DISTINCT w.day_of_week, w.period, w.extra_periods, w.gid, w.sh_cid, w.hours FROM SchedulingT w "
                          "WHERE w.gid = ") + g
               + QStringLiteral(" AND w.gid1 <> w.gid AND w.sh_cid = t.cid AND w.g_cid = w.sh_cid AND w.actualstate = 1) x), 0)");
    xpDataModule()->ExecuteSQL(sql.join(QStringLiteral(";\n")) + QLatin1Char(';'));

    Grid->BeginUpdate();
    Grid->Clear();
    // Rows with no hours on either side are dropped here. Ordering by in_curriculum keeps each
    // kind together, which the captions in the loop depend on.
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("SELECT * FROM tmp_schedule_curriculum_hours WHERE coalesce(curriculum_hours, 0) > 0 "
                       "OR coalesce(schedule_hours, 0) > 0 ORDER BY in_curriculum, title"));
    // Without rows there are no header columns to read, so group, term and curriculum are looked
    // up separately and one caption row takes the place of the list.
    if (q->Eof()) {
        QString name;
        xpDataModule()->GetStringFromSQL(name, QStringLiteral("SELECT coalesce((SELECT name FROM groupname WHERE gid = ") + g
                                                   + QStringLiteral("), (SELECT name FROM (") + term + QStringLiteral(") x))"));
        cxGroup->setText(name);
        cxSemester->setText(termName(comparisonDate()));
        QString cname;
        xpDataModule()->GetStringFromSQL(cname, QStringLiteral("SELECT cur.cname FROM groupname gn JOIN qualif_demands qd ON "
                                                              "qd.mpid = gn.f_militaryprofession JOIN curriculum cur ON "
                                                              "cur.q_demand_id = qd.q_demand_id WHERE gn.gid = ")
                                                    + g + QStringLiteral(" ORDER BY cur.idcurriculum LIMIT 1"));
        cxCurriculum->setText(cname);
        addRow(0, 0, QStringLiteral("Не найдена информация по УП"), -1, -1);
    } else {
        cxGroup->setText(xp::fieldText(*q, "group_name"));
        const QLocale locale;
        cxSemester->setText(xp::format(QStringLiteral("%0:s (%1:s - %2:s)"),
                                       {xp::fieldText(*q, "tl_name"),
                                        locale.toString(q->FindField(QStringLiteral("term_begin"))->AsDateTime().date(), QLocale::ShortFormat),
                                        locale.toString(q->FindField(QStringLiteral("term_end"))->AsDateTime().date(), QLocale::ShortFormat)}));
        cxCurriculum->setText(xp::fieldText(*q, "cname"));
        // No kind is -1, so the first row opens a section. For kinds 1, 1, 3 the captions come
        // before the first and third rows, and kind 2 gets none.
        int previous = -1;
        for (; !q->Eof(); q->Next()) {
            const int kind = q->FindField(QStringLiteral("in_curriculum"))->AsInteger();
            if (kind != previous)
                addRow(0, 0, sectionCaption(kind), -1, -1);
            previous = kind;
            // NULL is passed on as -1, which hoursText leaves blank, so that it differs from a
            // stored zero.
            TField *ch = q->FindField(QStringLiteral("curriculum_hours"));
            addRow(kind, q->FindField(QStringLiteral("cid"))->AsInteger(), xp::fieldText(*q, "title"), ch->IsNull() ? -1 : ch->AsFloat(),
                   xp::fieldNumber(*q, "schedule_hours"));
        }
    }
    Grid->EndUpdate();
    bRPD->setEnabled(false);
}

// Every row goes in at the top level, so sections are set apart only by their shaded, bold caption
// rows of kind 0 and not by nesting.
void TxpCurriculumScheduleForm::addRow(int Kind, qint32 Course, const QString &Title, double Curriculum, double Schedule)
{
    PVirtualNode item = Grid->AddChild(nullptr);
    TNodeData *d = NodeData(item);
    d->Cid = Course;
    d->Title = Title;
    d->CurriculumHours = Curriculum;
    d->ScheduleHours = Schedule;
    d->Kind = Kind;
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setTextAlignment(2, Qt::AlignCenter);
    if (Kind == 0)
        for (int c = 0; c < 3; ++c) {
            item->setBackground(c, QColor(221, 238, 255));
            QFont f = item->font(c);
            f.setBold(true);
            item->setFont(c, f);
        }
}

void TxpCurriculumScheduleForm::RefreshButtonClick()
{
    LoadComparison();
}

void TxpCurriculumScheduleForm::CancelButtonClick()
{
    close();
}

void TxpCurriculumScheduleForm::GridSelectionChanged()
{
    const QList<QTreeWidgetItem *> selected = Grid->selectedItems();
    // A row leaving the selection disables only "Требования РПД".
    if (selected.isEmpty()) {
        bRPD->setEnabled(false);
        return;
    }
    // Captions carry discipline 0, so selecting one disables both buttons.
    const bool discipline = RowCourse(selected.first()) > 0;
    bRPD->setEnabled(discipline);
    bTP->setEnabled(discipline);
}

// Applies the same date test and order as TermAt but fetches trmid alone, so the detail forms get
// the term of the radios' current setting.
qint32 TxpCurriculumScheduleForm::ComparisonTerm() const
{
    QVariant term;
    xpDataModule()->GetValueFromSQLDef(
        term, xp::format(QStringLiteral("SELECT trmid FROM vw_group_terms WHERE gid = %0:d AND %1:s BETWEEN term_begin AND term_end "
                                        "ORDER BY term_begin LIMIT 1"),
                         {GroupId, SqlDateLiteral(comparisonDate())}),
        0);
    return xp::varIsEmptyOrNull(term) ? 0 : term.toInt();
}

void TxpCurriculumScheduleForm::bRPDClick()
{
    QTreeWidgetItem *focused = Grid->currentItem();
    if (!focused)
        return;
    // Freed when it is closed, not with this form.
    const std::unique_ptr<TxpCurriculumCourseScheduleForm> f(new TxpCurriculumCourseScheduleForm(this));
    // The inputs go in before ShowModal, which returns only when the form is finished with; f then
    // leaves scope and deletes it.
    f->GroupId = GroupId;
    f->CourseId = RowCourse(focused);
    f->TermId = ComparisonTerm();
    f->ShowModal();
}

void TxpCurriculumScheduleForm::bTPClick()
{
    QTreeWidgetItem *focused = Grid->currentItem();
    if (!focused)
        return;
    // The form frees itself when it closes; the guard sees it go.
    QPointer<TxpScheduleTPForm> f = new TxpScheduleTPForm(this);
    f->GroupId = GroupId;
    f->CourseId = RowCourse(focused);
    f->WeekStart = WeekStart;
    f->TermId = ComparisonTerm();
    f->LoadPlans();
    // f turns null if the form is deleted during LoadPlans, and NoPlan must not be read in that
    // case.
    if (!f)
        return;
    if (!f->NoPlan) {
        f->ShowModal();
        return;
    }
    // Never shown, so never closed: its table and the form go now, not with
    // the comparison.
    f->FormClose();
    // If FormClose has already destroyed the form, data() is null and the delete does nothing.
    delete f.data();
}
