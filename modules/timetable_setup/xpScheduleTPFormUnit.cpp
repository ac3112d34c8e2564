/*
 * Compares the thematic plan of a group's discipline in one term with the lessons in the
 * timetable. LoadPlans collects the rows of the matching plans in a temporary table and makes a
 * tab for each plan; LoadPlan then rebuilds the tree for one tab and adds the lessons to the plan
 * rows they match, or to a separate section. The cells are drawn from the node data by
 * gridGetText. GroupId, TermId, CourseId and WeekStart have to be set before loading. The
 * temporary table must last as long as tabs can be switched, so it is dropped only on closing or
 * before a reload.
 */
#include "xpScheduleTPFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "GroupCourseHeader.h"
#include "ModuleSql.h"
#include "VirtualStringTree.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QStringList>
#include <QTabBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The C locale gives a decimal point whatever the user's settings, and the 'g' format drops
// trailing zeros: 2.0 becomes "2" and 1.5 stays "1.5".
QString tpHours(double h)
{
    return QLocale::c().toString(h, 'g', 10);
}

// An empty part adds neither text nor separator, so missing values leave no stray commas: "A" with
// an empty part stays "A", and "A" with "B" and ", " becomes "A, B".
void tpAppend(QString &list, const QString &part, const QString &separator)
{
    if (part.isEmpty())
        return;
    if (!list.isEmpty())
        list += separator;
    list += part;
}

} // namespace

TxpScheduleTPForm::TxpScheduleTPForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpScheduleTPForm"));
    setWindowTitle(QStringLiteral("Выписка занятий из расписания по учебной группе и дисциплине"));
    auto *root = new QVBoxLayout(ClientArea());
    const TGroupCourseHeader header = BuildGroupCourseHeader(ClientArea(), root);
    lGroup = header.Group;
    lYear = header.Year;
    lTerm = header.Term;
    lCurriculum = header.Curriculum;
    lCourse = header.Course;
    tcTP = new QTabBar(ClientArea());
    tcTP->setObjectName(QStringLiteral("tcTP"));
    root->addWidget(tcTP);
    Grid = new TVirtualStringTree(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    // The order of the captions is tied to the column numbers in gridGetText, to the widths below
    // and to the centred column 3; a column moved here has to be moved there too.
    const QStringList captions{QStringLiteral("Тема"),          QStringLiteral("№"),     QStringLiteral("Вид занятия"),
                               QStringLiteral("По тем. плану"), QStringLiteral("Расписание"), QStringLiteral("Дата"),
                               QStringLiteral("Преподаватель"), QStringLiteral("Аудитория")};
    Grid->setColumnCount(int(captions.size()));
    Grid->setHeaderLabels(captions);
    Grid->headerItem()->setTextAlignment(3, Qt::AlignCenter);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(true);
    // Uniform heights would give all rows the same height and defeat the measuring of wrapped
    // cells below.
    Grid->setUniformRowHeights(false);
    Grid->header()->setStretchLastSection(false);
    // The loop runs over the captions, so each caption needs a width here.
    const int widths[] = {300, 60, 150, 80, 80, 80, 150, 80};
    for (int c = 0; c < int(captions.size()); ++c)
        Grid->header()->resizeSection(c, widths[c]);
    Grid->OnGetText = [this](TVirtualStringTree *, PVirtualNode node, TColumnIndex column, QString &text) {
        gridGetText(node, column, text);
    };
    // Rows as high as their tallest wrapped cell.
    Grid->OnMeasureItem = [](TVirtualStringTree *sender, QPainter *, PVirtualNode node, int &height) {
        int tallest = 0;
        for (int c = 0; c < sender->columnCount(); ++c)
            tallest = std::max(tallest, sender->ComputeCellTextHeight(node, c));
        // Cells of 16, 48 and 16 pixels give a row of 52.
        height = tallest + 4;
    };
    root->addWidget(Grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
    connect(CancelButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    // QTabBar also emits this signal while tabs are added and removed. During LoadPlans the ids do
    // not yet match the tabs, so m_loading mutes the handler.
    connect(tcTP, &QTabBar::currentChanged, this, [this] {
        if (!m_loading)
            Guard(QStringLiteral("tcTPChange"), [this] { tcTPChange(); });
    });
    resize(1060, 600);
    FinishCreate();
}

TxpScheduleTPForm::TNodeData *TxpScheduleTPForm::NodeData(QTreeWidgetItem *Node)
{
    return TVirtualStringTree::GetNodeData<TNodeData>(Node);
}

void TxpScheduleTPForm::FormCreate()
{
    TxpForm::FormCreate();
    NoPlan = false;
}

void TxpScheduleTPForm::FormShow()
{
    TxpForm::FormShow();
    FillHeader();
}

void TxpScheduleTPForm::done(int r)
{
    // The cleanup follows the base call. FormClose only schedules the deletion, so the object is
    // still valid while this call returns.
    TxpForm::done(r);
    Guard(QStringLiteral("FormClose"), [this] { FormClose(); });
}

void TxpScheduleTPForm::FormClose()
{
    // IF EXISTS lets the form close without an error when no plan was ever loaded.
    xpDataModule()->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_schedule_tp; "));
    PlanIds.clear();
    // The opener holds the form in a guarded pointer.
    deleteLater();
}

void TxpScheduleTPForm::CancelButtonClick()
{
    close();
}

void TxpScheduleTPForm::tcTPChange()
{
    const int tab = tcTP->currentIndex();
    // The current index is -1 when the bar has no tabs, so both bounds are checked before PlanIds
    // is read.
    if (tab >= 0 && tab < PlanIds.size())
        LoadPlan(PlanIds[tab]);
}

// Can be called again: the old table is dropped and the tabs and ids are rebuilt from nothing. The
// table lives in the database session, so the later reads have to use the same connection.
void TxpScheduleTPForm::LoadPlans()
{
    // An empty tema falls back to title. theme_number is the numeric form of tema_num, so that 2
    // sorts before 10; "12" gives 12, while "3a" or null gives 0. The DISTINCT subquery keeps
    // repeated vw_plan rows from multiplying the themes. Only plans with status 0 and details with
    // an oid above 0 are taken.
    xpDataModule()->ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS tmp_schedule_tp; \r\n"
                       "CREATE TEMPORARY TABLE tmp_schedule_tp AS "
                       "SELECT p.id, p.name, ctd.hours, o.title_index, coalesce(nullif(ctd.tema, ''), ctd.title) AS tema, "
                       "ctd.tema_num, CASE WHEN ctd.tema_num ~ '^[0-9]+$' THEN ctd.tema_num::integer ELSE 0 END AS theme_number, "
                       "ctd.eventtool AS typeid, e.typename, ccd.oid, ccd.\"order\" AS sort "
                       "FROM vw_group_terms gt "
                       "JOIN vw_gid_tlid_trmid gtt ON gtt.gid = gt.gid AND gtt.trmid = gt.trmid "
                       "JOIN (SELECT DISTINCT pl.gid, pl.idcurriculum, pl.tlid, pl.cid FROM vw_plan pl WHERE pl.tt_type = 't') pl "
                       "ON pl.gid = gt.gid AND pl.tlid = gtt.tlid AND pl.cid = %2:d "
                       "JOIN curriculum cur ON cur.idcurriculum = pl.idcurriculum "
                       "JOIN curriculum_detail cd ON cd.idcurriculum = cur.idcurriculum AND cd.cid = pl.cid "
                       "JOIN curriculum_course cc ON cc.id_curr_detail = cd.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) "
                       "JOIN curriculum_course_details ccd ON ccd.id_curriculum_course = cc.id_curriculum_course "
                       "AND ccd.tlid = gtt.tlid AND ccd.oid > 0 "
                       "LEFT JOIN organizations o ON o.oid = ccd.oid "
                       "JOIN course_tema_detail ctd ON ctd.id_curriculum_course_details = ccd.id_curriculum_course_details "
                       "JOIN course_tema_plan p ON p.id = ctd.course_tema_plan AND p.status = 0 "
                       "LEFT JOIN eventtools e ON e.typeid = ctd.eventtool "
                       "WHERE gt.gid = %0:d AND gt.trmid = %1:d "
                       "ORDER BY p.id, ccd.\"order\", theme_number, ctd.tema_num, ctd.id; "),
        {GroupId, TermId, CourseId}));
    // Set before the old tabs go, because removing the current tab changes the index and would
    // start a load from ids that are about to be cleared.
    m_loading = true;
    while (tcTP->count() > 0)
        tcTP->removeTab(0);
    PlanIds.clear();
    // The id is part of the DISTINCT, so two plans with the same name get a tab each, and it
    // settles their order.
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT id, name FROM tmp_schedule_tp ORDER BY name, id"));
    for (; !q->Eof(); q->Next()) {
        tcTP->addTab(xp::fieldText(*q, "name"));
        // Tab and id are added in the same step, which keeps PlanIds[i] the plan of tab i.
        PlanIds << xp::fieldInt(*q, "id");
    }
    m_loading = false;
    // Without a plan the method ends here, before the lessons are queried, and NoPlan records the
    // outcome.
    if (PlanIds.isEmpty()) {
        ShowInformation(QStringLiteral("Не найден тематический план"));
        NoPlan = true;
        return;
    }
    tcTP->setCurrentIndex(0);
    // The first tab became current when it was added, while the handler was muted, so setting
    // index 0 emits no signal and the plan has to be loaded directly.
    LoadPlan(PlanIds.first());
}

QTreeWidgetItem *TxpScheduleTPForm::addSection(const QString &Caption)
{
    QTreeWidgetItem *node = Grid->AddChild(nullptr);
    TNodeData *d = NodeData(node);
    // The flag keeps a heading out of the lesson matching and tells gridGetText to show the
    // caption, held in Tema, in the first column only.
    d->Section = true;
    d->Tema = Caption;
    for (int c = 0; c < Grid->columnCount(); ++c) {
        node->setBackground(c, QColor(221, 238, 255));
        QFont f = node->font(c);
        f.setBold(true);
        node->setFont(c, f);
    }
    return node;
}

// Plan rows are added before the lessons are read, because each lesson looks for its place among
// the rows already in the tree.
void TxpScheduleTPForm::LoadPlan(qint32 PlanId)
{
    Grid->BeginUpdate();
    Grid->Clear();
    QTreeWidgetItem *inPlan = addSection(QStringLiteral("Занятия по тематическому плану"));
    // Created on the first lesson that matches no row, so the section does not appear when all
    // lessons fit the plan.
    QTreeWidgetItem *outside = nullptr;
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT * FROM tmp_schedule_tp WHERE id = %0:d ORDER BY sort, theme_number, tema_num"), {PlanId}));
    for (; !q->Eof(); q->Next()) {
        QTreeWidgetItem *node = Grid->AddChild(inPlan);
        TNodeData *d = NodeData(node);
        d->PlanId = PlanId;
        d->TypeId = xp::fieldInt(*q, "typeid");
        d->TitleIndex = xp::fieldText(*q, "title_index");
        d->Tema = xp::fieldText(*q, "tema");
        d->Number = xp::fieldInt(*q, "theme_number");
        d->TypeName = xp::fieldText(*q, "typename");
        d->PlanHours = xp::fieldNumber(*q, "hours");
        d->Oid = xp::fieldInt(*q, "oid");
        node->setTextAlignment(3, Qt::AlignCenter);
    }
    // Joins two sources: the stored schedule and the SchedulingT rows with actualstate 1. A stored
    // lesson that has such a row is left out of the first half, so it is not counted twice. The IS
    // NOT NULL is essential: a single null in the NOT IN list would reject every stored lesson. In
    // the second half the date is WeekStart plus day_of_week minus 1, so day 1 is WeekStart itself
    // and day 3 is two days later. Null hours count as 2, a null lesson number or organization as
    // 0.
    q = xpDataModule()->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT x.* FROM ("
                                  "SELECT v.lesson_date, s.pair_type_id, coalesce(s.f_organizations, 0) AS oid, "
                                  "coalesce(s.lesson_num, 0) AS lesson_num, coalesce(s.hours, 2) AS hours, o.title_index, o.title, "
                                  "e.typename, (SELECT string_agg(xp_f_get_mid_fio(m.mid, 1), ', ' ORDER BY m.ord) "
                                  "FROM unnest(s.teacher_mid) WITH ORDINALITY m(mid, ord)) AS teachers, "
                                  "(SELECT string_agg(r.short_name, ', ' ORDER BY u.ord) FROM unnest(s.rid) WITH ORDINALITY u(rid, ord) "
                                  "JOIN rooms r ON r.rid = u.rid) AS rooms "
                                  "FROM vw_schedule v JOIN qdm_schedule s ON s.sheid = v.sheid AND s.sh_var_id = v.sh_var_id "
                                  "LEFT JOIN organizations o ON o.oid = s.f_organizations LEFT JOIN eventtools e ON e.typeid = s.pair_type_id "
                                  "WHERE v.owner_gid = %0:d AND v.trmid = %1:d AND v.cid = %2:d "
                                  "AND v.sheid NOT IN (SELECT w.sheid FROM SchedulingT w WHERE w.actualstate = 1 AND w.sheid IS NOT NULL) "
                                  "UNION ALL "
                                  "SELECT %3:s::date + w.day_of_week - 1, w.pair_type_id, coalesce(w.f_organizations, 0), "
                                  "coalesce(w.lesson_num, 0), coalesce(w.hours, 2), o.title_index, o.title, e.typename, "
                                  "(SELECT string_agg(xp_f_get_mid_fio(m.mid, 1), ', ' ORDER BY m.ord) "
                                  "FROM unnest(w.teacher_id_all) WITH ORDINALITY m(mid, ord)), w.roomname::text "
                                  "FROM SchedulingT w LEFT JOIN organizations o ON o.oid = w.f_organizations "
                                  "LEFT JOIN eventtools e ON e.typeid = w.pair_type_id "
                                  "WHERE w.actualstate = 1 AND w.gid = %0:d AND w.sh_cid = %2:d) x ORDER BY x.lesson_date"),
                   {GroupId, TermId, CourseId, SqlDateLiteral(WeekStart)}));
    const QLocale locale;
    for (; !q->Eof(); q->Next()) {
        const qint32 type = xp::fieldInt(*q, "pair_type_id"), oid = xp::fieldInt(*q, "oid"), num = xp::fieldInt(*q, "lesson_num");
        const double hours = xp::fieldNumber(*q, "hours");
        QTreeWidgetItem *row = nullptr;
        // The walk covers the whole tree, headings included, and stops at the first match. Type,
        // oid, number and hours must all be equal: a plan row of type 3, oid 7, number 2 and 2
        // hours takes a 2-hour lesson with the same values but not a 4-hour one. Plan rows have an
        // oid above 0, so a lesson without an organization cannot match them.
        for (PVirtualNode n = Grid->GetFirst(); n && !row; n = Grid->GetNext(n)) {
            const TNodeData *d = NodeData(n);
            if (!d->Section && d->TypeId == type && d->Oid == oid && d->Number == num && d->PlanHours == hours)
                row = n;
        }
        if (!row) {
            if (!outside)
                outside = addSection(QStringLiteral("Занятия вне тематического плана"));
            row = Grid->AddChild(outside);
            row->setTextAlignment(3, Qt::AlignCenter);
        }
        TNodeData *d = NodeData(row);
        d->TitleIndex = xp::fieldText(*q, "title_index");
        d->Tema = xp::fieldText(*q, "title");
        d->Number = num;
        d->TypeId = type;
        d->TypeName = xp::fieldText(*q, "typename");
        // Hours add up because several lessons can match one row: two lessons of 2 hours on a
        // 2-hour plan row show 4 against 2. PlanHours and Oid are not touched here, so the row
        // goes on matching later lessons.
        d->ScheduleHours += hours;
        TField *date = q->FindField(QStringLiteral("lesson_date"));
        // The query sorts by date, so the dates of a row are listed in time order. They follow the
        // default locale, unlike the hours, and a null date adds nothing.
        tpAppend(d->Dates, date && !date->IsNull() ? locale.toString(date->AsDateTime().date(), QLocale::ShortFormat) : QString(),
               QStringLiteral(", "));
        // Repeats are kept: two lessons by the same teacher put the name in the cell twice. The
        // same holds for rooms.
        tpAppend(d->Teachers, xp::fieldText(*q, "teachers"), QStringLiteral(","));
        tpAppend(d->Rooms, xp::fieldText(*q, "rooms"), QStringLiteral(","));
    }
    // Tree items start collapsed, which would hide the rows under their headings.
    Grid->expandAll();
    Grid->EndUpdate();
}

void TxpScheduleTPForm::FillHeader()
{
    FillGroupCourseHeader({lGroup, lYear, lTerm, lCurriculum, lCourse}, GroupId, TermId, CourseId);
}

void TxpScheduleTPForm::gridGetText(QTreeWidgetItem *Node, int Column, QString &Text) const
{
    const TNodeData *d = NodeData(Node);
    if (d->Section) {
        Text = Column == 0 ? d->Tema : QString();
        return;
    }
    switch (Column) {
    case 0:
        Text = d->Tema;
        break;
    case 1:
        // tpAppend adds to what is already there, so the text passed in has to be emptied first.
        // Index "5" with number 2 gives "5/2"; number 0, which also stands for a missing or
        // non-numeric one, leaves just "5".
        Text.clear();
        tpAppend(Text, d->TitleIndex, QStringLiteral("/"));
        tpAppend(Text, d->Number != 0 ? QString::number(d->Number) : QString(), QStringLiteral("/"));
        break;
    case 2:
        Text = d->TypeName;
        break;
    case 3:
        Text = tpHours(d->PlanHours);
        break;
    case 4:
        Text = tpHours(d->ScheduleHours);
        break;
    case 5:
        Text = d->Dates;
        break;
    case 6:
        Text = d->Teachers;
        break;
    // Column 7, the last one, is what remains for this branch.
    default:
        Text = d->Rooms;
        break;
    }
}
