/*
 * Counts the learners of each specialty or stream in a school year and turns the counts into
 * editable numbers of streams, groups and subgroups. The filters go into one SQL text, whose rows
 * fill a tree by level and course; a row with no stored numbers is written to stream_distributions
 * at once, so that later edits have an id to update. Combining and dividing streams change the
 * database and then reload the tree. The load report runs the same row query again and joins it
 * with curriculum hours through a chain of temporary tables.
 */
#include "StreamDistributionFormUnit.h"

#include "Format.h"
#include "ModuleContract.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpVSTComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

namespace {

// The learners of one part of the rows of school year Year and level Level
// (0 any), courses shifted by Shift for "По набору"; Streamed takes the
// specialties in a stream on the shown course, else those in none.
QString streamLearnersPart(qint32 Year, qint32 Level, int Shift, bool Applicants, bool Streamed)
{
    const QString y = QString::number(Year);
    // Applicants count as course 1, and a Shift of 1 moves a group in year 1 to course 2, clear of
    // them. The expression also goes into group by, where a bare 1 means the first output column;
    // that is the constant type, so it splits nothing.
    const QString course = Applicants ? QStringLiteral("1") : QStringLiteral("h.year + %1").arg(Shift);
    const QString from =
        Applicants
            ? QStringLiteral("from xp_applicant a join StudyYears sy on sy.syid = a.studyyear and sy.school_year = %1 join "
                             "militaryprofession mp on mp.mpid = a.\"MilitaryProfession\" ").arg(y)
            : QStringLiteral("from groupuser gu join groupname g on g.gid = gu.gid and g.cid = -1 and xp_is_main_group(g.owner_gid) join "
                             "group_history h on h.gid = g.gid and h.school_year = %1 join militaryprofession mp on mp.mpid = "
                             "g.f_militaryprofession ").arg(y);
    const QString learner = Applicants ? QStringLiteral("a.xp_key") : QStringLiteral("gu.id");
    QString where = QStringLiteral("where (%1 = 0 or ed.program_level = %1) ").arg(Level);
    // A group counts only if its study year uses a curriculum whose qualification demand belongs
    // to the group's specialty. The applicant query has no aliases g and gu, so this text cannot
    // be added to it.
    if (!Applicants)
        where += QStringLiteral("and gu.cid = -1 and exists (select 1 from studyyears2curriculum s2c join curriculum c on "
                                "c.idcurriculum = s2c.idcurriculum join qualif_demands qd on qd.q_demand_id = c.q_demand_id "
                                "where s2c.syid = g.syid and qd.mpid = mp.mpid) ");
    const QString levels = QStringLiteral("join edu_direction ed on ed.edu_direct_id = mp.edu_direct_id join "
                                          "preparation_structure ps on ps.ps_id = ed.program_level ");
    // A stream row has type 2 and the stream number as profid. Specialties sharing a number fall
    // together: 12 learners of one and 15 of another give a single row of 27.
    if (Streamed)
        return QStringLiteral("select 2 as type, ps.ps_id, s.stream_num as profid, %1 as kurs, count(distinct %2) as cnt "
                              "%3join streams s on s.mpid = mp.mpid and s.year = %1 and s.school_year = %4 %5%6"
                              "group by ps.ps_id, s.stream_num, %1")
            .arg(course, learner, from, y, levels, where);
    // Type 1 has the specialty's own id as profid. The not exists test compares the same
    // specialty, course and year as the join above, so a specialty lands in one part or the other
    // and is not counted twice.
    return QStringLiteral("select 1 as type, ps.ps_id, mp.mpid as profid, %1 as kurs, count(distinct %2) as cnt %3%4%5"
                          "and not exists (select 1 from streams s where s.mpid = mp.mpid and s.year = %1 and s.school_year = "
                          "%6) group by ps.ps_id, mp.mpid, %1")
        .arg(course, learner, from, levels, where, y);
}

// The lesson types of the load: the hour column of curriculum_course_details
// (and group-type column of curriculum_course) and the default group type.
struct TLoadLessonType
{
    // Serves as a column of both curriculum tables and as the name of a result column in the load
    // table.
    const char *Column;
    // Applies where curriculum_course holds null. It is an index into LoadGroupTypes, so 3 means
    // hrs_8.
    int DefaultGroup;
};
// The position matters: entry k becomes lesson type k + 1, so lecturing is 1 and interm_test is
// 11. The report's loops count to a literal 11, so a new entry means changing them together with
// the array size.
const TLoadLessonType LoadLessonTypes[11] = {
    {"lecturing", 0},        {"seminar", 1},         {"laboratory_works", 3}, {"practical_training", 2},
    {"group_exercises", 1},  {"group_classes", 1},   {"tactical_exercises", 2}, {"war_games", 1},
    {"control_work", 1},     {"course_work", 1},     {"interm_test", 1}};
// The index is the group type compared in the report's SQL: 0 is hrs_stream, 4 is hrs_less.
const char *const LoadGroupTypes[5] = {"hrs_stream", "hrs_group", "hrs_15", "hrs_8", "hrs_less"};

} // namespace

// The combo boxes must exist before FillFilters writes to them, so buildUi comes first. No rows
// are loaded here; that is the work of the refresh button.
TStreamDistributionForm::TStreamDistributionForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
    FillFilters();
}

// Creates the widgets and wires them: the buttons run their handlers through Guard, and the tree's
// callbacks work on the TStreamNodeData of a node. Its type decides what a row shows and allows:
// -1 is a level, 0 a course, 1 a specialty, 2 a stream.
void TStreamDistributionForm::buildUi()
{
    setObjectName(QStringLiteral("StreamDistributionForm"));
    setWindowTitle(QStringLiteral("Сведения о численности, потоках, группах и подгруппах"));
    resize(1000, 600);
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Учебный год"), ClientArea()));
    edtSchoolYear = new QComboBox(ClientArea());
    edtSchoolYear->setObjectName(QStringLiteral("edtSchoolYear"));
    top->addWidget(edtSchoolYear, 1);
    cbApplicant = new QCheckBox(QStringLiteral("По набору"), ClientArea());
    cbApplicant->setObjectName(QStringLiteral("cbApplicant"));
    top->addWidget(cbApplicant);
    top->addWidget(new QLabel(QStringLiteral("Уровень образования"), ClientArea()));
    cbLevel = new QComboBox(ClientArea());
    cbLevel->setObjectName(QStringLiteral("cbLevel"));
    top->addWidget(cbLevel, 1);
    AdvGlowButton1 = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setAutoDefault(false);
    top->addWidget(AdvGlowButton1);
    root->addLayout(top);

    CountGrid = new TVirtualStringTree(ClientArea());
    CountGrid->setObjectName(QStringLiteral("CountGrid"));
    CountGrid->setColumnCount(7);
    CountGrid->SetMultiSelect(true);
    CountGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CountGrid->header()->setMinimumHeight(52);
    CountGrid->header()->setDefaultAlignment(Qt::AlignCenter);
    CountGrid->setColumnWidth(0, 320);
    root->addWidget(CountGrid, 1);

    auto *bottom = new QHBoxLayout;
    const auto button = [&](const QString &Caption, const char *Name) {
        auto *b = new QPushButton(Caption, ClientArea());
        b->setObjectName(QString::fromLatin1(Name));
        b->setAutoDefault(false);
        bottom->addWidget(b);
        return b;
    };
    CombineButton = button(QStringLiteral("Объединить"), "CombineButton");
    DivideButton = button(QStringLiteral("Разъединить"), "DivideButton");
    bottom->addWidget(new QLabel(QStringLiteral("Число обучающихся:"), ClientArea()));
    edTotal = new QLineEdit(ClientArea());
    edTotal->setObjectName(QStringLiteral("edTotal"));
    edTotal->setReadOnly(true);
    bottom->addWidget(edTotal);
    bottom->addWidget(new QLabel(QStringLiteral("Кафедра"), ClientArea()));
    cbCathedra = new QComboBox(ClientArea());
    cbCathedra->setObjectName(QStringLiteral("cbCathedra"));
    bottom->addWidget(cbCathedra, 1);
    PrintLoadButton = button(QStringLiteral("Расчет нагрузки"), "PrintLoadButton");
    root->addLayout(bottom);

    connect(AdvGlowButton1, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AdvGlowButton1Click"), [this] { AdvGlowButton1Click(); }); });
    connect(CombineButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CombineButtonClick"), [this] { CombineButtonClick(); }); });
    connect(DivideButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DivideButtonClick"), [this] { DivideButtonClick(); }); });
    connect(PrintLoadButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintLoadButtonClick"), [this] { PrintLoadButtonClick(); }); });

    CountGrid->OnGetText = [](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, QString &T) {
        const TStreamNodeData *d = NodeData(N);
        if (!d)
            return;
        if (C == 0) {
            T = d->name;
            return;
        }
        if (d->type <= 0) {
            T.clear();
            return;
        }
        // The order follows the columns from 1 on, so C = 4 reads values[3], upTo15. The editor
        // below repeats this order and must change with it.
        const int values[] = {d->learners, d->streams, d->groups, d->upTo15, d->upTo8, d->small};
        T = C >= 1 && C <= 6 ? QString::number(values[C - 1]) : QString();
    };
    CountGrid->OnEditing = [](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, bool &Allowed) {
        const TStreamNodeData *d = NodeData(N);
        // The learners in column 1 come from the count and cannot be edited; level and course rows
        // have no numbers at all.
        Allowed = d && d->type > 0 && C >= 2 && C <= 6;
    };
    CountGrid->OnCreateEditor = [](TVirtualStringTree *, PVirtualNode N, TColumnIndex C) -> std::shared_ptr<IVTEditLink> {
        auto *edit = new QLineEdit;
        if (const TStreamNodeData *d = NodeData(N)) {
            const int values[] = {d->learners, d->streams, d->groups, d->upTo15, d->upTo8, d->small};
            if (C >= 1 && C <= 6)
                edit->setText(QString::number(values[C - 1]));
        }
        return std::make_shared<TStringEditLink>(edit, TVTEditedEvent());
    };
    CountGrid->OnNewText = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, const QString &T) {
        Guard(QStringLiteral("CountGridNewText"), [&] { CountGridNewText(N, C, T); });
    };
}

void TStreamDistributionForm::FillFilters()
{
    TxpDataModule &dm = dataModule();
    dm.FillComboFromSQL(edtSchoolYear, QStringLiteral("SELECT xp_key,Name FROM school_year WHERE main is null ORDER BY BegDate DESC"),
                        false, false);
    // The years are sorted by start date, latest first, so index 0 preselects the latest; with no
    // years, -1 means no selection.
    edtSchoolYear->setCurrentIndex(edtSchoolYear->count() > 0 ? 0 : -1);
    dm.FillComboFromSQL(cbLevel, QStringLiteral("SELECT ps_id,abbreviation FROM preparation_structure ORDER BY education_level DESC"),
                        true, false);
    cbLevel->setCurrentIndex(0);
    dm.FillComboFromSQL(cbCathedra,
                        QStringLiteral("SELECT idcathedra,cathedra FROM cathedras WHERE state='Действующая' ORDER BY cathedra"),
                        true, false);
    cbCathedra->setCurrentIndex(0);
}

qint32 TStreamDistributionForm::SchoolYear() const
{
    return qint32(GetSelectedKey(edtSchoolYear, 0));
}

qint32 TStreamDistributionForm::Level() const
{
    // 0 means all levels: the row query then lets every level through, and the tree gains a layer
    // of level nodes above the courses.
    return qint32(GetSelectedKey(cbLevel, 0));
}

bool TStreamDistributionForm::ByApplicants() const
{
    return cbApplicant->isChecked();
}

TStreamNodeData *TStreamDistributionForm::NodeData(PVirtualNode Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TStreamNodeData>(Node) : nullptr;
}

// Counts the ancestors, so a top node has depth 0. A specialty row lies at 2 under level and
// course, or at 1 when one level is chosen and the courses stand at the top.
int TStreamDistributionForm::Depth(PVirtualNode Node) const
{
    int depth = 0;
    for (PVirtualNode p = CountGrid->NodeParent(Node); p; p = CountGrid->NodeParent(p))
        ++depth;
    return depth;
}

// Sets defaults first and replaces each one only by a stored value above zero, so a missing year,
// a null or a 0 keeps the default. The results are therefore positive, which RowSQL needs because
// it divides by them.
void TStreamDistributionForm::ReadSizes(qint32 SchoolYear, int &GroupSize, int &StreamSize, int &SmallSize)
{
    GroupSize = 30;
    StreamSize = 100;
    SmallSize = 3;
    qint32 g = 0, s = 0, m = 0;
    if (dataModule().GetRowFromSQL(QStringLiteral("select coalesce(group_size, 0), coalesce(stream_size, 0), "
                                                  "coalesce(small_size, 0) from school_year where xp_key = %1")
                                       .arg(SchoolYear),
                                   {&g, &s, &m})) {
        if (g > 0)
            GroupSize = g;
        if (s > 0)
            StreamSize = s;
        if (m > 0)
            SmallSize = m;
    }
}

// Builds the query behind both the tree and the report. The inner parts count learners, the middle
// query sums them per type, level, profid and course, and the outer one adds names and stored
// numbers. An id of 0 marks a row with nothing stored.
QString TStreamDistributionForm::RowSQL(qint32 SchoolYear, qint32 Level, bool ByApplicants, int GroupSize, int StreamSize,
                                        int SmallSize)
{
    // In applicant mode the groups move up one course and two applicant parts join them. The parts
    // are linked by union all, since a plain union would drop equal rows and lose learners.
    const int shift = ByApplicants ? 1 : 0;
    QStringList parts{streamLearnersPart(SchoolYear, Level, shift, false, false),
                      streamLearnersPart(SchoolYear, Level, shift, false, true)};
    if (ByApplicants)
        parts << streamLearnersPart(SchoolYear, Level, shift, true, false)
              << streamLearnersPart(SchoolYear, Level, shift, true, true);
    // A missing stored number is computed from the learners.
    const auto number = [](const char *Column, int Size) {
        // The cast to numeric keeps the fraction for ceil: 65 learners at 30 per group give 2.17
        // and so 3 groups, where integer division would give 2. A stored 0 is not null and wins
        // over the computed number.
        return QStringLiteral("coalesce(sd.%1, ceil(p.cnt_students::numeric / %2)::integer) as %1")
            .arg(QString::fromLatin1(Column))
            .arg(Size);
    };
    // The lateral join takes at most one stored row, the lowest id, so duplicates in
    // stream_distributions cannot double a line. The final 5 in order by is the fifth output
    // column, profname. AdvGlowButton1Click depends on the sort by level and course.
    return QStringLiteral("select p.type, p.ps_id, ps.education_level, ps.abbreviation, case when p.type = 2 then "
                          "(select string_agg(m2.shortname, ', ' order by m2.shortname) from streams s2 join "
                          "militaryprofession m2 on m2.mpid = s2.mpid where s2.stream_num = p.profid and s2.year = p.kurs "
                          "and s2.school_year = %1) else (select m3.shortname from militaryprofession m3 where m3.mpid = "
                          "p.profid) end as profname, p.profid, p.kurs, p.cnt_students, %3, %4, %5, %6, %7, "
                          "coalesce(sd.id, 0) as id from (select l.type, l.ps_id, l.profid, l.kurs, sum(l.cnt)::integer as "
                          "cnt_students from (%2) l group by l.type, l.ps_id, l.profid, l.kurs) p join preparation_structure "
                          "ps on ps.ps_id = p.ps_id left join lateral (select * from stream_distributions d where "
                          "d.school_year = %1 and d.type = p.type and d.ps_id = p.ps_id and d.profid = p.profid and d.kurs = "
                          "p.kurs order by d.id limit 1) sd on true order by ps.education_level, ps.abbreviation, p.kurs, "
                          "p.type, 5")
        .arg(QString::number(SchoolYear), parts.join(QStringLiteral(" union all ")), number("cnt_stream", StreamSize),
             number("cnt_group", GroupSize), number("cnt_less", SmallSize), number("cnt_15", 15), number("cnt_8", 8));
}

// Reloads the tree from the filters. A level or course node is opened when its value differs from
// that of the row before, which works only with the order RowSQL gives. The tree is cleared on the
// way, so node and data pointers taken before a call are dead after it.
void TStreamDistributionForm::AdvGlowButton1Click()
{
    const qint32 year = SchoolYear();
    ReadSizes(year, GroupSize, StreamSize, SmallSize);
    CountGrid->setHeaderLabels({QStringLiteral("Курс обучения / военная специальность"), QStringLiteral("Число обучающихся"),
                                QStringLiteral("Кол-во уч. потоков\n(по %1 ч.)").arg(StreamSize),
                                QStringLiteral("Уч. групп\n(по %1 ч.)").arg(GroupSize), QStringLiteral("до 15 чел."),
                                QStringLiteral("до 8 чел."), QStringLiteral("до %1 чел.").arg(SmallSize)});
    TxpDataModule &dm = dataModule();
    const bool allLevels = Level() == 0;
    const std::unique_ptr<TqdmQuery> q =
        dm.CreateDataSetFromSQL(RowSQL(year, Level(), ByApplicants(), GroupSize, StreamSize, SmallSize));
    CountGrid->BeginUpdate();
    CountGrid->Clear();
    PVirtualNode levelNode = nullptr, courseNode = nullptr;
    qint32 lastLevel = -1;
    int lastCourse = -1;
    int total = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 ps = q->FieldByName(u"ps_id")->AsInteger();
        const int kurs = q->FieldByName(u"kurs")->AsInteger();
        if (ps != lastLevel) {
            lastLevel = ps;
            // Forces a new course node under the new level. If one level ends with course 1 and
            // the next starts with course 1, the rows would otherwise go on under the first level.
            lastCourse = -1;
            if (allLevels) {
                levelNode = CountGrid->AddChild(nullptr);
                TStreamNodeData *d = NodeData(levelNode);
                d->key = ps;
                d->type = -1;
                d->name = q->FieldByName(u"abbreviation")->AsString();
            }
        }
        if (kurs != lastCourse) {
            lastCourse = kurs;
            courseNode = CountGrid->AddChild(allLevels ? levelNode : nullptr);
            TStreamNodeData *d = NodeData(courseNode);
            d->key = kurs;
            d->type = 0;
            d->name = QStringLiteral("%1-й курс").arg(kurs);
        }
        PVirtualNode n = CountGrid->AddChild(courseNode);
        TStreamNodeData *d = NodeData(n);
        d->id = q->FieldByName(u"id")->AsInteger();
        // A specialty id for type 1, a stream number for type 2. The two can be equal, so the key
        // means nothing without the type.
        d->key = q->FieldByName(u"profid")->AsInteger();
        d->type = q->FieldByName(u"type")->AsInteger();
        d->name = q->FieldByName(u"profname")->AsString();
        d->learners = q->FieldByName(u"cnt_students")->AsInteger();
        d->streams = q->FieldByName(u"cnt_stream")->AsInteger();
        d->groups = q->FieldByName(u"cnt_group")->AsInteger();
        d->small = q->FieldByName(u"cnt_less")->AsInteger();
        d->upTo15 = q->FieldByName(u"cnt_15")->AsInteger();
        d->upTo8 = q->FieldByName(u"cnt_8")->AsInteger();
        total += d->learners;
        // A new row is stored with the numbers the query computed, and RETURNING brings back the
        // id that editing, combining and dividing use. From then on RowSQL takes the stored
        // values, even if the group size or the number of learners changes.
        if (d->id == 0) {
            QString id;
            dm.GetStringFromSQL(id, xp::format(QStringLiteral("insert into stream_distributions (school_year, type, ps_id, "
                                                              "profid, kurs, cnt_stream, cnt_group, cnt_less, cnt_15, cnt_8) "
                                                              "values (%d, %d, %d, %d, %d, %d, %d, %d, %d, %d) RETURNING id"),
                                               {year, d->type, ps, d->key, kurs, d->streams, d->groups, d->small, d->upTo15,
                                                d->upTo8}));
            d->id = id.toInt();
        }
    }
    for (PVirtualNode n = CountGrid->GetFirst(); n; n = CountGrid->GetNext(n))
        CountGrid->SetExpanded(n, true);
    CountGrid->EndUpdate();
    edTotal->setText(QString::number(total));
}

// Puts an edited number into the node and the database. The checks of OnEditing are repeated
// because the column serves as an array index here. Text that is not a whole number is dropped and
// the old value stays.
void TStreamDistributionForm::CountGridNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text)
{
    TStreamNodeData *d = NodeData(Node);
    if (!d || d->type <= 0 || Column < 2 || Column > 6)
        return;
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    if (!ok)
        return;
    // Pointers in grid order, so column 4 is fields[2], upTo15. The update below has its own
    // order, with small in third place.
    int *const fields[] = {&d->streams, &d->groups, &d->upTo15, &d->upTo8, &d->small};
    *fields[Column - 2] = value;
    if (d->id > 0)
        dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE stream_distributions SET cnt_stream = %0:d, cnt_group = "
                                                          "%1:d, cnt_less = %2:d, cnt_15 = %3:d, cnt_8 = %4:d WHERE id = %5:d"),
                                           {d->streams, d->groups, d->small, d->upTo15, d->upTo8, d->id}));
    CountGrid->InvalidateNode(Node);
}

// Makes one new stream: the focused row gives the course, the selection gives the members. A
// selected node with children, a level or course, stops the command before anything is written;
// selected stream rows are just skipped.
void TStreamDistributionForm::CombineButtonClick()
{
    PVirtualNode focused = CountGrid->FocusedNode();
    if (!focused || Depth(focused) != (Level() == 0 ? 2 : 1))
        return;
    const TStreamNodeData *course = NodeData(CountGrid->NodeParent(focused));
    if (!course)
        return;
    const qint32 year = SchoolYear();
    TxpDataModule &dm = dataModule();
    QString last;
    dm.GetStringFromSQL(last, xp::format(QStringLiteral("SELECT COALESCE((SELECT MAX(stream_num) FROM streams  WHERE  "
                                                        "school_year=%d),0)"),
                                         {year}));
    // Numbers run through all courses of a school year and start at 1: if the highest is 4, the
    // new stream gets 5. Year and number together therefore name one stream, and DivideButtonClick
    // deletes by this pair.
    const int number = last.toInt() + 1;
    QStringList specialties, rows;
    for (PVirtualNode n : CountGrid->GetSelectedNodes()) {
        if (CountGrid->ChildCount(n) > 0)
            return;
        const TStreamNodeData *d = NodeData(n);
        if (!d || d->type != 1)
            continue;
        specialties << QString::number(d->key);
        rows << QString::number(d->id);
    }
    if (specialties.isEmpty())
        return;
    // The stream and the removal of its rows stand or fall together.
    {
        TxpTransaction tx(dm);
        dm.ExecuteSQL(QStringLiteral("insert into streams (mpid, year, school_year, stream_num) select mpid, %1, %2, %3 from "
                                     "militaryprofession where mpid in (%4)")
                          .arg(course->key)
                          .arg(year)
                          .arg(number)
                          .arg(specialties.join(u',')));
        // The specialties' own rows go because the next load shows them as one stream row, with an
        // id and numbers of its own.
        dm.ExecuteSQL(QStringLiteral("delete from stream_distributions where id in (%1)").arg(rows.join(u',')));
        tx.Commit();
    }
    AdvGlowButton1Click();
}

void TStreamDistributionForm::DivideButtonClick()
{
    const TStreamNodeData *d = NodeData(CountGrid->FocusedNode());
    if (!d || d->type != 2)
        return;
    TxpDataModule &dm = dataModule();
    {
        TxpTransaction tx(dm);
        // The key of a type 2 row is the stream number. The year has to be in the condition, as
        // numbering starts anew each year and the number alone would also hit streams of other
        // years.
        dm.ExecuteSQL(xp::format(QStringLiteral("delete from streams where stream_num = %d and school_year = %d"), {d->key, SchoolYear()}));
        dm.ExecuteSQL(xp::format(QStringLiteral("delete from stream_distributions where id = %d"), {d->id}));
        tx.Commit();
    }
    // The members come back as specialty rows, and those without stored numbers get newly computed
    // ones. The reload clears the tree, so d must not be used after it.
    AdvGlowButton1Click();
}

// Works in steps that hand temporary tables on: hours per course detail, per curriculum detail,
// per specialty or stream, then the form's rows, and from these the load per row and discipline.
// Such tables last as long as the database session, so each is dropped first; otherwise a second
// run would fail on create. The sizes are read here too, so the tree need not be loaded before.
void TStreamDistributionForm::PrintLoadButtonClick()
{
    const qint32 year = SchoolYear();
    const qint32 cathedra = qint32(GetSelectedKey(cbCathedra, 0));
    ReadSizes(year, GroupSize, StreamSize, SmallSize);
    TxpDataModule &dm = dataModule();

    // 1. The hours of each curriculum course detail by group and lesson type.
    QStringList hours{QStringLiteral("0")}, groups{QStringLiteral("0")}, lessons{QStringLiteral("0")};
    // The three lists run in parallel: k = 1 adds the seminar hours, the seminar group type or 1,
    // and lesson type 2. The leading zeros form an entry with no hours and lesson type 0, which
    // the sums for types 1 to 11 do not match.
    for (int k = 0; k < 11; ++k) {
        const QString column = QString::fromLatin1(LoadLessonTypes[k].Column);
        hours << QStringLiteral("coalesce(d.%1, 0)").arg(column);
        groups << QStringLiteral("coalesce(cc.%1, %2)").arg(column).arg(LoadLessonTypes[k].DefaultGroup);
        lessons << QString::number(k + 1);
    }
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_ccd_hours"));
    // Unnest walks the three arrays side by side and turns the hour columns into rows. The group
    // by has no aggregate; it only removes equal rows.
    dm.ExecuteSQL(QStringLiteral("create temporary table tmp_ccd_hours as select t.id_curriculum_course_details, t.group_type, "
                                 "t.lesson_type, t.hours from (select d.id_curriculum_course_details, unnest(array[%1]) "
                                 "as hours, unnest(array[%2]) as group_type, unnest(array[%3]) as lesson_type from "
                                 "curriculum_course_details d join curriculum_course cc on cc.id_curriculum_course = d.id_curriculum_course where "
                                 "exists (select 1 from curriculum_detail cd where cd.id_curr_detail = any(cc.id_curr_details) "
                                 "or cd.id_curr_detail = cc.id_curr_detail)) t group by t.id_curriculum_course_details, "
                                 "t.group_type, t.lesson_type, t.hours")
                      .arg(hours.join(u','), groups.join(u','), lessons.join(u',')));

    // 2. By curriculum detail and education year.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_cd_hours"));
    // A curriculum course refers to its details by the array id_curr_details or by the single
    // id_curr_detail, so the join accepts either.
    dm.ExecuteSQL(QStringLiteral(
        "create temporary table tmp_cd_hours as select cd.id_curr_detail, d.eyid, sum(h.hours) as hours, h.group_type, "
        "h.lesson_type from curriculum_detail cd join curriculum_course cc on (cd.id_curr_detail = any(cc.id_curr_details) or "
        "cd.id_curr_detail = cc.id_curr_detail) join curriculum_course_details d on d.id_curriculum_course = cc.id_curriculum_course join "
        "tmp_ccd_hours h on h.id_curriculum_course_details = d.id_curriculum_course_details group by cd.id_curr_detail, d.eyid, h.group_type, "
        "h.lesson_type"));

    // 3. By specialty or stream: the curricula the groups of the year use on
    // the education year's course.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_mp_hours"));
    // type and profid are formed as in RowSQL so that step 5 can join on them: specialty 7 outside
    // a stream gives type 1, profid 7; in stream 3 it gives type 2, profid 3. The left join to
    // streams keeps specialties that are in none.
    dm.ExecuteSQL(QStringLiteral(
        "create temporary table tmp_mp_hours as select h.eyid, case when s.stream_num is null then 1 else 2 end as type, "
        "case when s.stream_num is null then mp.shortname else 'поток ' || s.stream_num end as grp_name, "
        "coalesce(s.stream_num, mp.mpid) as profid, cd.cid, h.group_type, h.lesson_type, sum(h.hours) as hours "
        "from militaryprofession mp join qualif_demands qd on qd.mpid = mp.mpid join curriculum c on c.q_demand_id = "
        "qd.q_demand_id join curriculum_detail cd on cd.idcurriculum = c.idcurriculum join tmp_cd_hours h on "
        "h.id_curr_detail = cd.id_curr_detail join educationyears ey on ey.eyid = h.eyid left join streams s on s.mpid = "
        "mp.mpid and s.year = ey.number and s.school_year = %1 where exists (select 1 from groupname g join "
        "studyyears2curriculum s2c on s2c.syid = g.syid and s2c.idcurriculum = c.idcurriculum join group_history gh on "
        "gh.gid = g.gid and gh.school_year = %1 and gh.year = ey.number where g.f_militaryprofession = mp.mpid) "
        "group by h.eyid, s.stream_num, mp.mpid, mp.shortname, cd.cid, h.group_type, h.lesson_type")
                      .arg(year));
    const char *const indexed[5] = {"eyid", "type", "cid", "profid", "group_type"};
    // The sums of step 5 search this table again and again by these columns. Dropping the table
    // drops its indexes too, which frees the fixed names for the next run.
    for (int i = 0; i < 5; ++i)
        dm.ExecuteSQL(QStringLiteral("create index \"_I_temp_%1\" on tmp_mp_hours (%2)").arg(i + 1).arg(QString::fromLatin1(indexed[i])));

    // 4. The rows of the form.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_groups"));
    // The same query as for the tree, but nothing is inserted: a row not yet stored goes in with
    // its computed numbers and id 0.
    dm.ExecuteSQL(QStringLiteral("create temporary table tmp_groups as ") +
                  RowSQL(year, Level(), ByApplicants(), GroupSize, StreamSize, SmallSize));

    // 5. Per row and discipline: the sums by lesson type, group type and both.
    QStringList sums;
    // The text uses ey, g and t, aliases of the tmp_load query, so it is valid only inside that
    // query. Coalesce makes a sum over no rows 0.
    const auto sum = [](const QString &Condition, const QString &Name) {
        return QStringLiteral("(select coalesce(sum(x.hours), 0) from tmp_mp_hours x where x.eyid = ey.eyid and x.type = "
                              "g.type and x.profid = g.profid and x.cid = t.cid and %1) as %2")
            .arg(Condition, Name);
    };
    for (int k = 0; k < 11; ++k)
        sums << sum(QStringLiteral("x.lesson_type = %1").arg(k + 1), QString::fromLatin1(LoadLessonTypes[k].Column));
    for (int gt = 0; gt < 5; ++gt)
        sums << sum(QStringLiteral("x.group_type + 1 = %1").arg(gt + 1), QString::fromLatin1(LoadGroupTypes[gt]));
    QStringList fields;
    for (int gt = 0; gt < 5; ++gt)
        for (int k = 0; k < 11; ++k) {
            // One name serves both result tables: gt = 1 and k = 1 give hrs_group_seminar, from
            // group type 1 and lesson type 2. These 55 pairs and the 16 sums above make 71 columns
            // in tmp_load.
            const QString name = QStringLiteral("%1_%2").arg(QString::fromLatin1(LoadGroupTypes[gt]),
                                                             QString::fromLatin1(LoadLessonTypes[k].Column));
            const QString condition = QStringLiteral("x.group_type = %1 and x.lesson_type = %2").arg(gt).arg(k + 1);
            sums << sum(condition, name);
            fields << QStringLiteral("coalesce(sum(case when x.group_type = %1 and x.lesson_type = %2 then x.hours end), 0) "
                                     "as %3")
                          .arg(gt)
                          .arg(k + 1)
                          .arg(name);
        }
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_load"));
    // Rows and hours meet by course number, type and profid, and a row without hours drops out of
    // this inner join. The lateral query picks one main department, the lowest id, so a discipline
    // is not repeated. With cathedra 0 all disciplines stay; otherwise one without a main
    // department drops out, as a comparison with null is not true.
    dm.ExecuteSQL(QStringLiteral(
        "create temporary table tmp_load as select g.*, t.hours_total, t.cid, coalesce(mc.name, co.title) as title, "
        "cc2.cathedraid as idcathedra, %1, 0 as \"Zero\" from tmp_groups g join educationyears ey on ey.number = g.kurs "
        "join (select x.eyid, x.type, x.profid, x.cid, sum(x.hours) as hours_total from tmp_mp_hours x group by x.eyid, "
        "x.type, x.profid, x.cid) t on t.eyid = ey.eyid and t.type = g.type and t.profid = g.profid join courses co on "
        "co.cid = t.cid left join lateral (select c2c.cathedraid from course2cathedra c2c where c2c.cid = co.cid and "
        "coalesce(c2c.is_main, 0) <> 0 order by c2c.cathedraid limit 1) cc2 on true left join meta_course mc on mc.id = "
        "co.meta_course where (%2 = 0 or cc2.cathedraid = %2)")
                      .arg(sums.join(QStringLiteral(", ")))
                      .arg(cathedra));

    // 6. The totals over everything.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_load_fields"));
    // Read straight from tmp_mp_hours, so the level and department filters do not apply. Without a
    // group by the result is one row even from an empty table, where coalesce turns the null sums
    // into 0.
    dm.ExecuteSQL(QStringLiteral("create temporary table tmp_load_fields as select %1, 0 as \"Zero\" from tmp_mp_hours x")
                      .arg(fields.join(QStringLiteral(", "))));

    // 7. The report.
    TxpMemParamManager params;
    TxpUserInfo *user = xpApp().GetUserInfo();
    params.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("Year"), edtSchoolYear->currentText());
    // Only filters in force are named: the year alone, or year, level and department joined by
    // underscores when both are set.
    QString subtitle = edtSchoolYear->currentText();
    if (Level() != 0)
        subtitle += u'_' + cbLevel->currentText();
    if (cathedra != 0)
        subtitle += u'_' + cbCathedra->currentText();
    TxpMemParamManager texts;
    texts.SetParam(QStringLiteral("**ReportSubTitle"), subtitle);
    xp::ShowReportWithParam(QStringLiteral("Учебная загрузка"), params, &texts);
}
