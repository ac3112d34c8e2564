/*
 * Drives the weekly timetable editor: rows of one schedule variant go into a work table, appear as
 * a grid of days and periods against groups, and are edited there as row versions. The selection
 * combos narrow each other and lead to LoadWeekGrid, which takes the variant's lock, fills the
 * work table, builds columns, rows and cells, and then loads the lessons. The grid holds raw
 * pointers to cells, day cells and row records that the form owns, so grid values are emptied
 * before those objects go. Undo and redo switch rows on and off and reload the touched days. A
 * database lock row, confirmed by a timer, tells other clients which variant and groups are in
 * use.
 */
#include "xpqdmSchedulingFormUnit.h"

#include "AdvGlowButton.h"
#include "BufDataset.h"
#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "xpVariantLockUnit.h"
#include "Variants.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxlogger.h"
#include "timetable_setup/dlgGroupSortOrderUnit.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpControlErrors.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "TextUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <set>

namespace {

// Indexed by day number minus one, so the order has to stay Monday first: day 1 reads entry 0 and
// day 7 reads entry 6. Callers check the range 1 to 7 before they index.
const char *const SchedulingDayNames[] = {"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота",
                                          "Воскресенье"};

// Milliseconds between two confirmations of the variant lock. ReleaseStaleVariantLocks gives up
// locks whose confirmation is older than five minutes, so this value has to stay well below
// 300000; at 60000 several confirmations fit into that span.
int schedulingLockConfirmMs = 60000;

// "0" followed by sep and each id above 0.
QString schedulingIdList(const std::vector<qint32> &ids, const QString &sep)
{
    // The leading zero keeps "IN (...)" and "NOT IN (...)" valid SQL when the list is empty. With
    // ids 5, 0, 7 and the separator ", " the result is "0, 5, 7".
    QString text = QStringLiteral("0");
    for (qint32 id : ids)
        if (id > 0)
            text += sep + QString::number(id);
    return text;
}

// The ids above 0 joined by ", "; empty when there is none.
QString schedulingJoinPositive(const std::vector<qint32> &ids)
{
    // Unlike schedulingIdList, this can come back empty, and the callers use that to leave out a
    // DELETE or UPDATE that would have nothing to work on.
    QStringList parts;
    for (qint32 id : ids)
        if (id > 0)
            parts << QString::number(id);
    return parts.join(QStringLiteral(", "));
}

// Odd days on tool-tip yellow, even days on button grey; black text.
void schedulingDayCanvas(QPainter &canvas, int day, bool selected)
{
    // Sets brush and pen and draws nothing itself. The selection is tested first, so a selected
    // cell looks the same on odd and even days.
    const QPalette palette = QGuiApplication::palette();
    if (selected) {
        canvas.setBrush(palette.color(QPalette::Highlight));
        canvas.setPen(palette.color(QPalette::HighlightedText));
        return;
    }
    canvas.setPen(Qt::black);
    canvas.setBrush(palette.color(day % 2 ? QPalette::ToolTipBase : QPalette::Button));
}

TAdvGlowButton *schedulingButton(QWidget *parent, QLayout *layout, const char *name, const QString &caption,
                                 const QString &hint = QString())
{
    auto *b = new TAdvGlowButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    // A QPushButton in a dialog is auto-default, which lets Enter press it. Turning that off keeps
    // Enter in an edit field from starting a command such as a reload or a save.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    layout->addWidget(b);
    return b;
}

QLabel *schedulingLabel(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    layout->addWidget(l);
    return l;
}

TcxComboBox *schedulingCombo(QWidget *parent, QLayout *layout, const char *name)
{
    auto *c = new TcxComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    layout->addWidget(c);
    return c;
}

QCheckBox *schedulingCheck(QWidget *parent, QLayout *layout, const char *name, const QString &caption, bool checked)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    layout->addWidget(c);
    return c;
}

QAction *schedulingItem(QMenu *menu, const char *name, const QString &caption, const QKeySequence &key = {})
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    // Items without a key are left with no shortcut at all, so they can be reached through the
    // menu alone.
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

} // namespace

// --- TWeekDayInfo

QString TWeekDayInfo::GetText() const
{
    // A day outside 1 to 7 gives an empty name instead of an index past the table. The date line
    // depends on WeekStart, because a grid opened for a whole variant has weekdays but no calendar
    // dates.
    QString text = Day >= 1 && Day <= 7 ? QString::fromUtf8(SchedulingDayNames[Day - 1]) : QString();
    if (WeekStart.isValid())
        text += QStringLiteral("\r\n") + Date.toString(QStringLiteral("dd.MM.yyyy"));
    return text;
}

// The base class goes first and the day colours second; in the other order the style handled by
// the base class could overwrite the brush and pen chosen for the day.
void TWeekDayInfo::PrepareCanvas(QPainter &canvas, const TcxStyle *style, bool selected)
{
    TCellData::PrepareCanvas(canvas, style, selected);
    schedulingDayCanvas(canvas, Day, selected);
}

// --- TLessonDataScheduling

void TLessonDataScheduling::Assign(const TLessonData &Source)
{
    TLessonData::Assign(Source);
    // The source may be any TLessonData. When it is not a weekly lesson, just the base fields are
    // taken over and the fields of this class keep the values they had.
    if (auto *s = dynamic_cast<const TLessonDataScheduling *>(&Source)) {
        PairTypeId = s->PairTypeId;
        TopicId = s->TopicId;
        PlanItemId = s->PlanItemId;
        LessonNum = s->LessonNum;
        RoomNames = s->RoomNames;
        SubgroupName = s->SubgroupName;
        CourseName = s->CourseName;
        TopicCode = s->TopicCode;
        TopicName = s->TopicName;
        PairTypeName = s->PairTypeName;
        TeacherNames = s->TeacherNames;
        RoomIdsCsv = s->RoomIdsCsv;
        TeacherIdsCsv = s->TeacherIdsCsv;
    }
}

void TLessonDataScheduling::LoadFromDataSet(TBufDataset &DataSet)
{
    // Two queries feed this method: lessonQuery for loading the grid and ReloadSQL for a single
    // row. Each column name read here must be delivered by both, so a new field needs a column or
    // an alias of the same name in each of them.
    Sheid = xp::fieldInt(DataSet, "sheid");
    SubgroupId = xp::fieldInt(DataSet, "gid1");
    CourseId = xp::fieldInt(DataSet, "sh_cid");
    PairTypeId = xp::fieldInt(DataSet, "pair_type_id");
    TopicId = xp::fieldInt(DataSet, "f_organizations");
    PlanItemId = xp::fieldInt(DataSet, "course_tema_detail_id");
    // Only the three parts exist; anything else is read as the whole pair.
    Part = xp::fieldInt(DataSet, "part");
    if (Part < 0 || Part > 2)
        Part = 0;
    Period = xp::fieldInt(DataSet, "period");
    Hours = xp::fieldInt(DataSet, "hours");
    StateId = xp::fieldInt(DataSet, "st_state_id");
    StateColor = xp::fieldInt(DataSet, "state_color");
    LessonNum = xp::fieldInt(DataSet, "lesson_num");
    RoomNames = xp::fieldText(DataSet, "roomname");
    SubgroupName = xp::fieldText(DataSet, "name1");
    CourseName = xp::fieldText(DataSet, "coursename");
    TopicCode = xp::fieldText(DataSet, "topic_code");
    TopicName = xp::fieldText(DataSet, "topic_name");
    PairTypeName = xp::fieldText(DataSet, "pair_type");
    TeacherNames = xp::fieldText(DataSet, "teacher");
    RoomIdsCsv = xp::fieldText(DataSet, "roomid_csv");
    TeacherIdsCsv = xp::fieldText(DataSet, "teachermid_csv");
}

void TLessonDataScheduling::ReloadSQL(QString &Text) const
{
    // Selects one row of the work table by Tid, under the column names that LoadFromDataSet reads.
    // The display names are built again from the stored ids through the reference tables, so
    // changed ids yield fresh texts. NULLIF turns an empty alias into NULL, which lets COALESCE
    // fall through to the next name. A lesson without a form reads from SchedulingT.
    const QString table = Form ? Form->WorkTable : QStringLiteral("SchedulingT");
    Text = xp::format(
        QStringLiteral(
            "SELECT t.sheid, t.gid1, t.sh_cid, t.pair_type_id, t.f_organizations, t.course_tema_detail_id, t.period, "
            "t.part, t.hours, t.st_state_id, "
            "COALESCE(NULLIF(crs.alias, ''), mc.shortname) AS coursename, et.alias AS pair_type, "
            "COALESCE(o.title_index, '') AS topic_code, COALESCE(o.title, '') AS topic_name, "
            "COALESCE(t.lesson_num, 0) AS lesson_num, g1.name AS name1, ss.state_color, "
            "(SELECT string_agg(r.short_name, ',') FROM rooms r WHERE r.rid = ANY(t.roomid)) AS roomname, "
            "(SELECT string_agg(COALESCE(NULLIF(pf.\"ShedulingName\", ''), "
            "xp_format_fio(p.lastname, p.firstname, p.patronymic, 1)), ',') "
            "FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid WHERE p.mid = ANY(t.teacherMid)) AS teacher, "
            "array_to_string(t.roomid, ',') AS roomid_csv, array_to_string(t.teacherMid, ',') AS teachermid_csv "
            "FROM %s t "
            "LEFT JOIN courses crs ON crs.cid = t.sh_cid "
            "LEFT JOIN meta_course mc ON mc.id = crs.meta_course "
            "LEFT JOIN eventtools et ON et.typeid = t.pair_type_id "
            "LEFT JOIN organizations o ON o.oid = t.f_organizations "
            "LEFT JOIN groupname g1 ON g1.gid = t.gid1 "
            "LEFT JOIN study_states ss ON ss.st_state_id = t.st_state_id "
            "WHERE t.tid = %d"),
        {table, Tid});
}

// Builds the kind of lesson with an optional bracket for topic and number. The topic code is
// preferred to the topic name, and a text over 20 characters is cut to 17 plus three dots, so it
// ends at 20. Code "1.2" with lesson number 3 gives "kind (1.2/3)", a number alone gives "kind
// (3)", and with neither the brackets are left out.
QString TLessonDataScheduling::KindText() const
{
    QString t = TopicCode.isEmpty() ? TopicName : TopicCode;
    if (t.size() > 20)
        t = t.left(17) + QStringLiteral("...");
    QString u;
    if (!t.isEmpty() && LessonNum > 0)
        u = t + QLatin1Char('/') + QString::number(LessonNum);
    else if (!t.isEmpty())
        u = t;
    else if (LessonNum >= 1)
        u = QString::number(LessonNum);
    return u.isEmpty() ? PairTypeName : PairTypeName + QStringLiteral(" (") + u + QLatin1Char(')');
}

// --- TxpCellInfoSheduling

TxpCellInfoSheduling::TxpCellInfoSheduling(TxpqdmSchedulingForm *Owner, TcxTreeListColumn *Column)
    : TxpCellInfo(Owner), Column(Column)
{
    // The column tag carries faculty and group together, and TagGroupId takes the group back out.
    // Without a column GroupId keeps its initial value, and PartText then has no column group to
    // compare the subgroups with.
    if (Column)
        GroupId = TxpqdmSchedulingForm::TagGroupId(Column->Tag());
}

TxpqdmSchedulingForm *TxpCellInfoSheduling::form() const
{
    // The static cast is sound because the constructor accepts no owner other than a
    // TxpqdmSchedulingForm. The owner can be null, so PartText tests the result before it uses it.
    return static_cast<TxpqdmSchedulingForm *>(Owner);
}

std::unique_ptr<TLessonData> TxpCellInfoSheduling::NewLesson() const
{
    // Gives the base class a way to create lessons of the weekly kind. RoomIdsCsv, TeacherIdsCsv
    // and PartText cast the stored lessons statically and depend on this.
    return std::make_unique<TLessonDataScheduling>(form());
}

void TxpCellInfoSheduling::CheckLessonClass(const TLessonData &Lesson) const
{
    // Counterpart of those static casts: a lesson of another class is turned down here, before it
    // could be read through the wrong type.
    if (!dynamic_cast<const TLessonDataScheduling *>(&Lesson))
        xp::invalidCast();
}

void TxpCellInfoSheduling::Assign(const TxpCellInfo &Source)
{
    TxpCellInfo::Assign(Source);
    // The group comes from the source and not from this cell's column, so a copied cell still
    // compares its subgroups with the group it was copied from.
    GroupId = Source.GroupId;
}

void TxpCellInfoSheduling::PrepareCanvas(QPainter &canvas, const TcxStyle *style, bool selected)
{
    TxpCellInfo::PrepareCanvas(canvas, style, selected);
    // Must follow the base call, which otherwise would have the last word on brush and pen.
    schedulingDayCanvas(canvas, DayOfWeek, selected);
}

QString TxpCellInfoSheduling::RoomIdsCsv() const
{
    // Lessons without rooms are skipped so that no empty element gets between the commas. Repeats
    // stay: lessons with "3,5", nothing and "5" give "3,5,5". An empty result means the cell has
    // no room, and UpdateRoomBusyButton relies on that.
    QStringList parts;
    for (const auto &l : Lessons)
        if (const QString t = static_cast<TLessonDataScheduling *>(l.get())->RoomIdsCsv.trimmed(); !t.isEmpty())
            parts << t;
    return parts.join(QLatin1Char(','));
}

QString TxpCellInfoSheduling::TeacherIdsCsv() const
{
    // Follows the same rules as RoomIdsCsv: blank lists are left out, repeated ids are kept.
    QStringList parts;
    for (const auto &l : Lessons)
        if (const QString t = static_cast<TLessonDataScheduling *>(l.get())->TeacherIdsCsv.trimmed(); !t.isEmpty())
            parts << t;
    return parts.join(QLatin1Char(','));
}

// Turns the lessons of one part of a cell into display text, together with its size and colour.
// The steps depend on each other: a search hit sets the colour first, the state colour fills in
// only when there was no hit, then the values of all lessons are merged, and at last the parts are
// put together in the order the user chose. An empty list leaves empty text, width 0, one line and
// no colour.
void TxpCellInfoSheduling::PartText(const TLessonList &PartLessons, QString &Text, qint32 &Width, qint32 &LineCount,
                                    qint32 &Color) const
{
    Text.clear();
    LineCount = 1;
    Width = 0;
    Color = CellPartNoColor;
    if (PartLessons.empty())
        return;
    const TxpqdmSchedulingForm *f = form();
    const auto lesson = [&](size_t i) { return static_cast<const TLessonDataScheduling *>(PartLessons[i]); };

    if (f && f->ColorSelect_cxCheckBox && f->ColorSelect_cxCheckBox->isChecked()) {
        // A search text takes precedence over the focused cell. The comparison with the focused
        // cell runs only while the search field is blank, and it leaves out the focused cell
        // itself.
        const QString search = f->LookFor_cxTextEdit->text().trimmed();
        bool found = false;
        if (!search.isEmpty()) {
            for (size_t i = 0; i < PartLessons.size() && !found; ++i) {
                const TLessonDataScheduling *l = lesson(i);
                for (const QString *s : {&l->CourseName, &l->TeacherNames, &l->RoomNames, &l->TopicCode, &l->TopicName})
                    if (s->contains(search, Qt::CaseInsensitive))
                        found = true;
            }
        } else if (const TxpCellInfoSheduling *focused = f->GetCellInfo(); focused && focused != this
                   && focused->LessonCount() == int(PartLessons.size())) {
            // Counts the pairs of lessons with the same course name. With courses A and B focused,
            // a part holding B and A counts 2 of 2 and is marked, while a part holding A and C
            // counts 1 of 2 and is not. The equal lesson counts were already required above.
            int same = 0;
            for (size_t i = 0; i < PartLessons.size(); ++i)
                for (int k = 0; k < focused->LessonCount(); ++k)
                    if (lesson(i)->CourseName == focused->Lesson(k)->CourseName)
                        ++same;
            found = same > 0 && same == focused->LessonCount();
        }
        if (found && f->StyleFound)
            Color = f->StyleFound->Color();
    }

    const TLessonDataScheduling *first = lesson(0);
    // Index 0 is the subgroup, and 1 to 4 are course, kind, rooms and teachers. StoreCellPartOrder
    // uses the same numbers 1 to 4, so the order of this array must match the items FormCreate
    // puts into CellView. The subgroup stays empty when the lesson belongs to the column's own
    // group, as the column header already names it.
    QString s[5] = {first->SubgroupId == GroupId ? QString() : first->SubgroupName, first->CourseName,
                    first->KindText(), first->RoomNames, first->TeacherNames};
    bool differs[5] = {false, false, false, false, false};
    // State 0 brings no colour of its own, and a colour set by the search above is left alone.
    if (Color == CellPartNoColor && first->StateId != 0)
        Color = first->StateColor;
    qint32 maxState = first->StateId;
    for (size_t i = 1; i < PartLessons.size(); ++i) {
        const TLessonDataScheduling *l = lesson(i);
        if (Color == CellPartNoColor && l->StateId > maxState)
            Color = l->StateColor;
        maxState = std::max(maxState, l->StateId);
        const QString v[5] = {l->SubgroupName, l->CourseName, l->KindText(), l->RoomNames, l->TeacherNames};
        if (l->SubgroupId != GroupId && v[0] != s[0])
            differs[0] = true;
        for (int k = 1; k < 5; ++k)
            if (v[k] != s[k])
                differs[k] = true;
    }
    // A value shared by all lessons is written once, a differing one is listed for each lesson.
    // Two lessons of the same course in rooms 101 and 102 show the course a single time and the
    // rooms as "101/102". Once a part differs, later equal values are repeated too, so the
    // position in the list still tells which lesson is meant.
    for (int k = 0; k < 5; ++k) {
        if (!differs[k])
            continue;
        for (size_t i = 1; i < PartLessons.size(); ++i) {
            const TLessonDataScheduling *l = lesson(i);
            const QString v[5] = {l->SubgroupName, l->CourseName, l->KindText(), l->RoomNames, l->TeacherNames};
            s[k] += QLatin1Char('/') + v[k];
        }
    }
    Text = s[0];
    LineCount = s[0].isEmpty() ? 0 : 1;
    const quint16 order = f ? f->CellPartOrder : 15;
    // Each slot of the order takes three bits, lowest first. With all four parts checked in their
    // first order the value is 1 + 2*8 + 3*64 + 4*512 = 2257, which reads back as 1, 2, 3, 4. An
    // unused slot holds 0 and is skipped by the range test, which also keeps the index inside the
    // array.
    for (int k = 0; k < 4; ++k) {
        const int code = (order >> (3 * k)) & 7;
        if (code < 1 || code > 4)
            continue;
        Width = std::max<qint32>(Width, qint32(s[code].size()));
        Text += QStringLiteral("\r\n") + s[code];
        ++LineCount;
    }
    // Without a subgroup the text starts with a line break, since each part puts one in front of
    // itself. Trimming takes it away, in step with LineCount starting at 0 in that case.
    Text = xp::trim(Text);
}

// --- the form

TxpqdmSchedulingForm::TxpqdmSchedulingForm(QObject *Owner, const QString &ModeText)
    : TxpForm(Owner, TDeferredCreate{}), ModeText(ModeText)
{
    // The controls are created before the deferred creation is finished, because FormCreate and
    // UpdateAccess use them without testing for null.
    buildUi();
    FinishCreate();
}

TxpqdmSchedulingForm::~TxpqdmSchedulingForm()
{
    // FormDestroy runs SQL to give the lock back, and that can throw. An exception leaving a
    // destructor ends the program, so it is logged here instead.
    try {
        FormDestroy();
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("schedule"))->Log(0, QStringLiteral("!!!ERROR!!! FormDestroy: ") + QString::fromUtf8(e.what()));
    }
}

void TxpqdmSchedulingForm::SetLockConfirmInterval(int Ms)
{
    // Changes the value for the next start of the timer. A timer that is already running keeps its
    // old interval until AcquireVariantLock starts it again.
    schedulingLockConfirmMs = Ms;
}

TqdmConnection *TxpqdmSchedulingForm::connection()
{
    return dataModule().qdmConnection();
}

void TxpqdmSchedulingForm::DropGoneClientLocks(TqdmConnection *C)
{
    // Starts from 0 so the NOT IN list is never empty, even when no client is reported; with
    // clients 12 and 15 it becomes "0,12,15". The condition clientid>0 spares rows that name no
    // client. The inner block destroys the client list before the DELETE runs.
    QString clients = QStringLiteral("0");
    {
        std::unique_ptr<TqdmIDDataSet> list = C->GetClients();
        for (list->First(); !list->Eof(); list->Next())
            clients += QLatin1Char(',') + QString::number(list->FieldByName(u"ID")->AsInteger());
    }
    dataModule().ExecuteSQL(
        xp::format(QStringLiteral("DELETE FROM sh_var_lock WHERE clientid>0 AND clientid NOT IN (%s); "), {clients}));
}

// Creates the controls, menus and styles once and then connects them. The order matters at the
// end: the loaded() calls come after their handlers are set, since those handlers look up the
// styles and the two fixed columns by name. Data is not read here; the combos are filled later, in
// FormCreate and UpdateAccess.
void TxpqdmSchedulingForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmSchedulingForm"));
    setWindowTitle(QStringLiteral("Редактирование расписания на неделю"));
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);

    TopPanel = new QWidget(ClientArea());
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    auto *top = new QGridLayout(TopPanel);
    auto *row1 = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    auto *row3 = new QHBoxLayout;
    top->addLayout(row1, 0, 0);
    top->addLayout(row2, 1, 0);
    top->addLayout(row3, 2, 0);
    lbSchoolYear = schedulingLabel(TopPanel, row1, "lbSchoolYear", QStringLiteral("Учебный год:"));
    cxcbxSchoolYears = schedulingCombo(TopPanel, row1, "cxcbxSchoolYears");
    RefreshButton = schedulingButton(TopPanel, row1, "RefreshButton", QStringLiteral("Обновить"));
    bUndo = schedulingButton(TopPanel, row1, "bUndo", QStringLiteral("Отменить"), QStringLiteral("Отменить (Ctrl-Z)"));
    bRedo = schedulingButton(TopPanel, row1, "bRedo", QStringLiteral("Повторить"), QStringLiteral("Повторить (Ctrl-R)"));
    cxLabel1 = schedulingLabel(TopPanel, row1, "cxLabel1", QStringLiteral("Факультет:"));
    cxCbxFacult = schedulingCombo(TopPanel, row1, "cxCbxFacult");
    cxLbShVar = schedulingLabel(TopPanel, row1, "cxLbShVar", QStringLiteral("Вар-т расписания:"));
    cxcbxScheduleVariants = schedulingCombo(TopPanel, row1, "cxcbxScheduleVariants");
    // Disabled until FillVariantCombo runs. From then on it can be used as long as no week is
    // chosen, because a chosen week settles the variant.
    cxcbxScheduleVariants->setEnabled(false);
    cxLabel2 = schedulingLabel(TopPanel, row2, "cxLabel2", QStringLiteral("Курс:"));
    cbKurs = schedulingCombo(TopPanel, row2, "cbKurs");
    cxLabel3 = schedulingLabel(TopPanel, row2, "cxLabel3", QStringLiteral("Группа:"));
    cbGroup = new TcxCheckComboBox(TopPanel);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    row2->addWidget(cbGroup);
    cbAllGroups = schedulingCheck(TopPanel, row2, "cbAllGroups", QStringLiteral("Все"), true);
    ColorSelect_cxCheckBox = schedulingCheck(
        TopPanel, row2, "ColorSelect_cxCheckBox",
        QStringLiteral(" Выделить цветом ячейки (согласно параметру поиска или дисциплине выделенной ячейки)."), false);
    cxLabel4 = schedulingLabel(TopPanel, row3, "cxLabel4", QStringLiteral("Параметр поиска:"));
    LookFor_cxTextEdit = new QLineEdit(TopPanel);
    LookFor_cxTextEdit->setObjectName(QStringLiteral("LookFor_cxTextEdit"));
    row3->addWidget(LookFor_cxTextEdit);
    cxLabel5 = schedulingLabel(TopPanel, row3, "cxLabel5", QStringLiteral("Неделя:"));
    cbWeek = schedulingCombo(TopPanel, row3, "cbWeek");
    cbStatus0 = schedulingCheck(TopPanel, row3, "cbStatus0", QStringLiteral("Вкл. периоды сампо.."), false);
    btnGroupSort = schedulingButton(TopPanel, row3, "btnGroupSort", QStringLiteral("Сортировка групп"));
    root->addWidget(TopPanel);

    RegPanel = new QWidget(ClientArea());
    RegPanel->setObjectName(QStringLiteral("RegPanel"));
    auto *reg = new QHBoxLayout(RegPanel);
    schedulingLabel(RegPanel, reg, "RegCheckLabel", QStringLiteral("Выражение"));
    RegCheck = new QLineEdit(QStringLiteral("^(.+)$"), RegPanel);
    RegCheck->setObjectName(QStringLiteral("RegCheck"));
    reg->addWidget(RegCheck);
    schedulingLabel(RegPanel, reg, "RegStringLabel", QStringLiteral("Строка"));
    RegString = new QLineEdit(RegPanel);
    RegString->setObjectName(QStringLiteral("RegString"));
    reg->addWidget(RegString);
    schedulingLabel(RegPanel, reg, "RegOptLabel", QStringLiteral("Опции"));
    RegOpt = new QListWidget(RegPanel);
    RegOpt->setObjectName(QStringLiteral("RegOpt"));
    RegOpt->setFlow(QListView::TopToBottom);
    RegOpt->setWrapping(true);
    for (const char *o : {"I", "R", "S", "G", "M", "X"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(o), RegOpt);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    reg->addWidget(RegOpt);
    schedulingButton(RegPanel, reg, "RegTestButton", QStringLiteral("Проверить"));
    root->addWidget(RegPanel);

    auto *middle = new QHBoxLayout;
    root->addLayout(middle, 1);
    Grid = new TxpTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    middle->addWidget(Grid, 1);
    Grid->OptionsView()->setBands(true);
    // Band 0 keeps the two fixed columns, day and period name, with the indexes 0 and 1. Group
    // columns start at index 2 in band 1 and above, and the tests for "< 2" as well as the loops
    // starting at 2 or at band 1 depend on that.
    TcxTreeListBand *band0 = Grid->Bands().Add();
    NameColumn = Grid->CreateColumn(band0);
    NameColumn->setName(QStringLiteral("NameColumn"));
    // The values of type "Object" carry pointers to cell data, written with VarFromCellData and
    // read back with VarToCellData.
    NameColumn->DataBinding()->setValueType(QStringLiteral("Object"));
    Name2Column = Grid->CreateColumn(band0);
    Name2Column->setName(QStringLiteral("Name2Column"));
    Name2Column->DataBinding()->setValueType(QStringLiteral("String"));
    Grid->setOptionsData({TcxTreeDataOption::tlEditing});

    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *side = new QVBoxLayout(Panel1);
    XLSImport = schedulingButton(Panel1, side, "XLSImport", QStringLiteral("Импорт"));
    schedulingButton(Panel1, side, "ComposeButton", QStringLiteral("Составить"));
    AdvGlowButton2 = schedulingButton(Panel1, side, "AdvGlowButton2", QStringLiteral("Ошибки"));
    auto *skip = new QHBoxLayout;
    side->addLayout(skip);
    schedulingLabel(Panel1, skip, "SkipLabel", QStringLiteral("Загружать с листа"));
    SkipRows = new QSpinBox(Panel1);
    SkipRows->setObjectName(QStringLiteral("SkipRows"));
    SkipRows->setValue(3);
    skip->addWidget(SkipRows);
    schedulingLabel(Panel1, skip, "SkipRowsLabel", QStringLiteral("строки"));
    SkipCols = new QSpinBox(Panel1);
    SkipCols->setObjectName(QStringLiteral("SkipCols"));
    SkipCols->setValue(3);
    skip->addWidget(SkipCols);
    schedulingLabel(Panel1, skip, "SkipColsLabel", QStringLiteral("столбца"));
    schedulingLabel(Panel1, side, "SheetLabel", QStringLiteral("Данные с"));
    SheetName = new QLineEdit(QStringLiteral("1"), Panel1);
    SheetName->setObjectName(QStringLiteral("SheetName"));
    side->addWidget(SheetName);
    StopImportOnError = schedulingCheck(Panel1, side, "StopImportOnError", QStringLiteral("ост. по ошибке"), true);
    schedulingButton(Panel1, side, "ExportButton", QStringLiteral("Экспорт"));
    ByPlan = schedulingCheck(Panel1, side, "ByPlan", QStringLiteral("Дисциплины по уч. плану"), true);
    cbXls1Cell = schedulingCheck(Panel1, side, "cbXls1Cell", QStringLiteral("Зан. в 1 ячейке"), true);
    CellView = new QListWidget(Panel1);
    CellView->setObjectName(QStringLiteral("CellView"));
    side->addWidget(CellView);
    CellPartUp = schedulingButton(Panel1, side, "CellPartUp", QStringLiteral("▲"));
    CellPartDown = schedulingButton(Panel1, side, "CellPartDown", QStringLiteral("▼"));
    schedulingLabel(Panel1, side, "ImportFormatLabel", QStringLiteral("Формат данных"));
    cbImportFormat = schedulingCombo(Panel1, side, "cbImportFormat");
    Panel1->setVisible(false);
    middle->addWidget(Panel1);

    BottomPanel = new QWidget(ClientArea());
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    CancelButton = schedulingButton(BottomPanel, bottom, "CancelButton", QStringLiteral("Закрыть"));
    OkButton = schedulingButton(BottomPanel, bottom, "OkButton", QStringLiteral("Сохранить"));
    OkButton->setEnabled(false);
    ErrorButton = schedulingButton(BottomPanel, bottom, "ErrorButton", QStringLiteral("Проверить ошибки"));
    PrintButton = schedulingButton(BottomPanel, bottom, "PrintButton", QString(), QStringLiteral("Печать"));
    PrintButton->setEnabled(false);
    PrintButton->setVisible(false);
    TeacherButton = schedulingButton(BottomPanel, bottom, "TeacherButton", QStringLiteral("Расписание преподавателей"));
    SaveAsButton = schedulingButton(BottomPanel, bottom, "SaveAsButton", QStringLiteral("Сохранить как..."));
    SaveAsButton->setEnabled(false);
    FixRUP = schedulingButton(BottomPanel, bottom, "FixRUP", QStringLiteral("Проверка дисциплин по УП"));
    AddTheme = schedulingButton(BottomPanel, bottom, "AddTheme", QStringLiteral("Задать тему занятия"));
    btnAddHours = schedulingButton(BottomPanel, bottom, "btnAddHours", QStringLiteral("+2"));
    btnDelHours = schedulingButton(BottomPanel, bottom, "btnDelHours", QStringLiteral("-2"));
    CheckButton = schedulingButton(BottomPanel, bottom, "CheckButton", QStringLiteral("Требования УП"));
    btnCheckRoomBusy = schedulingButton(BottomPanel, bottom, "btnCheckRoomBusy", QStringLiteral("Занятость аудитории"));
    btnCheckRoomBusy->setEnabled(false);
    root->addWidget(BottomPanel);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    N1 = schedulingItem(PopupMenu, "N1", QStringLiteral("Добавить"), QKeySequence(Qt::Key_Insert));
    N2 = schedulingItem(PopupMenu, "N2", QStringLiteral("Изменить"), QKeySequence(Qt::CTRL | Qt::Key_Return));
    PopupMenu->addSeparator();
    N3 = schedulingItem(PopupMenu, "N3", QStringLiteral("Удалить"), QKeySequence(Qt::Key_Delete));
    miClearGroup = schedulingItem(PopupMenu, "miClearGroup", QStringLiteral("Очистить всю группу"));
    miClearDay = schedulingItem(PopupMenu, "miClearDay", QStringLiteral("Очистить весь день"));
    miClearWeek = schedulingItem(PopupMenu, "miClearWeek", QStringLiteral("Очистить неделю"));
    PopupMenu->addSeparator();
    miMoveDay = PopupMenu->addMenu(QStringLiteral("Перенести день на"));
    miMoveDay->setObjectName(QStringLiteral("miMoveDay"));
    const char *const days[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};
    // The menu data holds the day number 1 to 7, the same count as Day in the row records, with
    // Monday as 1.
    for (int d = 0; d < 7; ++d)
        miMoveDay->addAction(QString::fromUtf8(days[d]))->setData(d + 1);
    CopyCellMenuItem = schedulingItem(PopupMenu, "CopyCellMenuItem", QStringLiteral("Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C));
    PasteCellMenuItem = schedulingItem(PopupMenu, "PasteCellMenuItem", QStringLiteral("Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V));
    PopupMenu->addSeparator();
    // The keypad modifier ties the shortcut to the plus key of the number pad; the same goes for
    // minus below.
    Add2Hours = schedulingItem(PopupMenu, "Add2Hours", QStringLiteral("Увеличить длительность занятия"),
                               QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    Del2Hours = schedulingItem(PopupMenu, "Del2Hours", QStringLiteral("Уменьшить длительность занятия"),
                               QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));
    PopupMenu->addSeparator();
    ntCombineCell = schedulingItem(PopupMenu, "ntCombineCell", QStringLiteral("Объединить"));
    mntCombineAll = schedulingItem(PopupMenu, "mntCombineAll", QStringLiteral("Объединить всё"));
    mntSplitCell = schedulingItem(PopupMenu, "mntSplitCell", QStringLiteral("Разъединить"));
    mntSplitAll = schedulingItem(PopupMenu, "mntSplitAll", QStringLiteral("Разъединить всё"));
    PopupMenu->addSeparator();
    mntSplitGroups = schedulingItem(PopupMenu, "mntSplitGroups", QStringLiteral("Разбить на подгруппы"));

    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    // The names are the link to the members: cxStyleRepository1Loaded finds the three styles by
    // exactly these texts, so a renamed style would leave its pointer null.
    for (const char *name : {"StyleFound", "StyleOdd", "StyleEven"}) {
        TcxStyle *s = cxStyleRepository1->Styles().Add();
        s->setName(QString::fromLatin1(name));
        s->setTextColor(0);
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Sets the interval without starting the timer. The start happens in AcquireVariantLock, once
    // a lock is held.
    Timer1->setInterval(schedulingLockConfirmMs);

    // Handlers, each inside the form's guard.
    const auto on = [this](const char *label, std::function<void()> f) {
        // The returned handler owns copies of the label pointer and the function, so it stays
        // valid after this helper has gone out of scope. The label must be a string literal or
        // live as long, since just its address is kept.
        return [this, label, f = std::move(f)] { Guard(QString::fromLatin1(label), f); };
    };
    connect(RefreshButton, &QPushButton::clicked, this, on("RefreshButtonClick", [this] { RefreshButtonClick(); }));
    connect(bUndo, &QPushButton::clicked, this, on("UndoEdit", [this] { UndoEdit(); }));
    connect(bRedo, &QPushButton::clicked, this, on("RedoEdit", [this] { RedoEdit(); }));
    connect(CancelButton, &QPushButton::clicked, this, on("CancelButtonClick", [this] { CancelButtonClick(); }));
    connect(OkButton, &QPushButton::clicked, this, on("OkButtonClick", [this] { OkButtonClick(); }));
    connect(SaveAsButton, &QPushButton::clicked, this, on("SaveAsButtonClick", [this] { SaveAsButtonClick(); }));
    connect(btnGroupSort, &QPushButton::clicked, this, on("btnGroupSortClick", [this] { btnGroupSortClick(); }));
    connect(ColorSelect_cxCheckBox, &QCheckBox::clicked, this,
            on("ColorSelect_cxCheckBoxClick", [this] { ColorSelect_cxCheckBoxClick(); }));
    connect(LookFor_cxTextEdit, &QLineEdit::textChanged, this,
            on("LookFor_cxTextEditChange", [this] { LookFor_cxTextEditChange(); }));
    connect(AddTheme, &QPushButton::clicked, this, on("AddThemeClick", [this] { AddThemeClick(); }));
    connect(N1, &QAction::triggered, this, on("N1Click", [this] { N1Click(); }));
    connect(N2, &QAction::triggered, this, on("N2Click", [this] { N2Click(); }));
    Grid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridDblClick"), [this] { GridDblClick(); }); });
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Guard(QStringLiteral("GridContextPopup"), [this, pos] { showGridMenu(pos); }); });
    connect(PopupMenu, &QMenu::aboutToHide, this, on("PopupMenuClose", [this] { PopupMenuClose(); }));
    connect(Timer1, &QTimer::timeout, this, on("LockConfirmTimerTimer", [this] { LockConfirmTimerTimer(); }));
    // Two-way link with cbGroup: checking this box clears the group marks, and cbGroupChange sets
    // the box from the marks. The flag m_restoringGroup marks changes made by the code, so that
    // setting the box there does not clear the marks in return.
    connect(cbAllGroups, &QCheckBox::toggled, this, [this](bool checked) {
        Guard(QStringLiteral("cbAllGroupsClick"), [this, checked] {
            // "Все" takes the place of the checked groups.
            if (checked && !m_restoringGroup)
                for (int i = 0; i < cbGroup->Count(); ++i)
                    cbGroup->SetChecked(i, false);
        });
    });
    cxcbxSchoolYears->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("cxcbxSchoolYearsPropertiesChange"), [this] { cxcbxSchoolYearsPropertiesChange(); }); });
    cbWeek->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("cbWeekPropertiesChange"), [this] { cbWeekPropertiesChange(); }); });
    cxcbxScheduleVariants->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cxcbxScheduleVariantsPropertiesChange"), [this] { cxcbxScheduleVariantsPropertiesChange(); });
    });
    cxCbxFacult->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("cxCbxFacultPropertiesEditValueChanged"), [this] { cxCbxFacultPropertiesEditValueChanged(); });
    });
    cbKurs->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("cbKursPropertiesEditValueChanged"), [this] { cbKursPropertiesEditValueChanged(); });
    });
    // One handler serves the four combos whose change would replace the displayed data. It can
    // turn the new value down by setting the error flag, which gives the user a way to cancel
    // while edits are unsaved.
    for (TcxComboBox *c : {cxcbxSchoolYears, cxCbxFacult, cbKurs, cbWeek})
        c->Properties()->setOnValidate([this](QObject *sender, QVariant &, QString &, bool &error) {
            Guard(QStringLiteral("SelectionValidate"), [&] { onValidateSelection(sender, error); });
        });
    cbGroup->setOnItemChange(
        [this](QObject *, int index) { Guard(QStringLiteral("cbGroupItemChange"), [this, index] { cbGroupItemChange(index); }); });
    cbGroup->setOnChange([this](QObject *) { Guard(QStringLiteral("cbGroupChange"), [this] { cbGroupChange(); }); });
    Grid->setOnSelectionChanged(
        [this](QObject *) { Guard(QStringLiteral("GridSelectionChanged"), [this] { GridSelectionChanged(); }); });
    Grid->setOnLoaded([this](QObject *) { Guard(QStringLiteral("GridLoaded"), [this] { GridLoaded(); }); });
    // The style members are read when the handler is called and not when it is set, so it may be
    // installed before loaded() has filled them. Rows without a record keep the style they were
    // given.
    Grid->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *node, TcxStyle *&style) {
        if (TxpShNodeInfo *info = NodeInfo(node))
            style = info->Day % 2 ? StyleOdd : StyleEven;
    });
    Grid->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &canvas, TcxTreeListEditCellViewInfo *info, bool &) {
        if (TxpShNodeInfo *rec = NodeInfo(info->Node))
            schedulingDayCanvas(canvas, rec->Day, info->Selected);
    });
    cxStyleRepository1->setOnLoaded([this](QObject *) { cxStyleRepository1Loaded(); });
    connectCellCommands();
    connectImportCommands();
    connectCopyCommands();
    connectCheckCommands();
    // An event filter on the form sees just the events sent to the form. The grid gets the filter
    // as well because key events go to the focused widget first, and the grid could use them up.
    installEventFilter(this);
    Grid->installEventFilter(this);
    // Runs after the handlers have been set, otherwise the style pointers would stay null. Then
    // the grid call fetches the two fixed columns by name.
    cxStyleRepository1->loaded();
    Grid->loaded();
}

QString TxpqdmSchedulingForm::GetAccessSection() const
{
    // The main and the additional timetable have access sections of their own, so a user can hold
    // different rights in each mode.
    return MainMode() ? QStringLiteral("Составление расписания") : QStringLiteral("Составление расписания (доп.)");
}

void TxpqdmSchedulingForm::FormCreate()
{
    TxpForm::FormCreate();
    RegPanel->setVisible(false);
    // -1 means that the current week was not looked up yet. FillWeekCombo then preselects today's
    // week, and with an id stored here later refills no longer do so.
    CurrentWeekId = -1;
    Cells.clear();
    DayCells.clear();
    RowRecords.clear();
    UndoHistory.clear();
    SetUndoPosition(0);
    ErrorButton->setEnabled(false);
    EditLocked = false;
    if (xpDataModule()) {
        // The key is number + 1, the same count that FillGroupCombo compares with year + 1 of the
        // group's history. Key 0 stands for no course filter there.
        dataModule().FillComboFromSQL(cbKurs, QStringLiteral("select number + 1, name from educationyears order by number"),
                                        true, false);
        cbKurs->setCurrentIndex(0);
    }
    // No valid combo index equals -1, so the first full load is sure to read MaxSheidAtLoad.
    LastVariantIndex = -1;
    CellView->clear();
    // The number stored with each item is its identity and stays with it when the items change
    // places. StoreCellPartOrder adds 1 to it to get the index PartText uses: course 1, kind 2,
    // room 3, teacher 4. A new item therefore needs its place in that array too.
    int n = 0;
    for (const char *item : {"Дисциплина", "Вид занятия", "Кабинет", "Преподаватель"}) {
        auto *i = new QListWidgetItem(QString::fromUtf8(item), CellView);
        i->setData(Qt::UserRole, n++);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Checked);
    }
}

void TxpqdmSchedulingForm::FormShow()
{
    TxpForm::FormShow();
    // Qt emits customContextMenuRequested under this policy alone; without it the popup handler
    // connected in buildUi would not be called.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

// Sets the table and function names for the mode, fills the first combos and applies the user's
// rights. It has to come before the first load, since the work table, the fill function and the
// lock all go by the names chosen here.
void TxpqdmSchedulingForm::UpdateAccess()
{
    TxpForm::UpdateAccess();
    const bool main = MainMode();
    ScheduleTable = main ? QStringLiteral("qdm_schedule") : QStringLiteral("qdm_do_schedule");
    HomeworkTable = main ? QStringLiteral("qdm_homework") : QStringLiteral("qdm_do_homework");
    LessonTopicTable = main ? QStringLiteral("qdm_schedule_modules") : QStringLiteral("qdm_do_schedule_modules");
    VariantsTable = main ? QStringLiteral("qdm_schedule_variants") : QStringLiteral("qdm_do_schedule_variants");
    GradesTable = main ? QStringLiteral("qdm_sh_grades") : QStringLiteral("qdm_do_sh_grades");
    FillFunction = main ? QStringLiteral("qdm_fill_scheduling_1h") : QStringLiteral("qdm_fill_do_scheduling");
    WorkTable = main ? QStringLiteral("SchedulingT") : QStringLiteral("SchedulingT_DO");
    VariantKey = main ? QStringLiteral("sh_var_id") : QStringLiteral("do_sh_var_id");
    ErrorButton->setVisible(main);

    FillSchoolYearCombo(cxcbxSchoolYears, false);
    FillDivisionsComboBox(cxCbxFacult, QStringLiteral("faculty"), QStringLiteral("faculty"), QString(), 0, false, false);
    OkButton->setVisible(!ReadOnly);
    SaveAsButton->setVisible(!ReadOnly);
    TeacherButton->setEnabled(
        GetAccess(QStringLiteral("Режимы"), QStringLiteral("Составление расписания")).compare(QStringLiteral("Нет"), Qt::CaseInsensitive) != 0);
    XLSImport->setEnabled(
        GetAccess(QStringLiteral("Режимы"), QStringLiteral("Импорт расписания")).compare(QStringLiteral("Нет"), Qt::CaseInsensitive) != 0);
    OkButton->setEnabled(false);
    SaveAsButton->setEnabled(true);
    // Keeps the right itself. setEditState overwrites ReadOnly each time a lock is won or missed,
    // and needs this value to return to what the user is allowed to do.
    RightsReadOnly = ReadOnly;
    // Clears out locks left over from ended sessions before this window asks for its own.
    ReleaseStaleVariantLocks();
}

void TxpqdmSchedulingForm::FormDestroy()
{
    if (!Grid)
        return;
    // The order counts: the timer stops before the lock is given back, so that no new confirmation
    // is raised for it, and ClearGrid empties the grid values before the cells they point to are
    // destroyed. Without the data module no SQL can run, and the lock is then left for the
    // stale-lock rules.
    Timer1->stop();
    ClearGrid();
    Cells.clear();
    if (xpDataModule())
        ReleaseVariantLock();
    DayCells.clear();
    RowRecords.clear();
}

// --- selection

bool TxpqdmSchedulingForm::HasUnsavedChanges() const
{
    // The save button is the record of unsaved work: enabled means there is something to save.
    // isHidden is used instead of isVisible because it tells whether the button itself was hidden,
    // as for read-only users, and does not depend on the window being on screen.
    return OkButton->isEnabled() && !OkButton->isHidden();
}

// Returns true when the caller may go on, which covers both a save and the choice to drop the
// changes. Any other answer returns false, and the caller must then leave the selection as it was.
// Dropping happens in the caller, by clearing or reloading.
bool TxpqdmSchedulingForm::AskUnsavedChanges(bool ReloadAfterSave)
{
    const TModalResult answer = ConfirmYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
    if (answer == mrYes)
        SaveDisplayedVariant(ReloadAfterSave);
    else if (answer != mrNo)
        return false;
    return true;
}

void TxpqdmSchedulingForm::ClearSelectionState()
{
    Grid->BeginUpdate();
    {
        // The guard pairs EndUpdate with BeginUpdate even when clearing throws; otherwise the grid
        // would stay frozen.
        const auto end = qScopeGuard([this] { Grid->EndUpdate(); });
        ClearGrid();
        Grid->ApplyBands(0);
    }
    // With the rows gone nothing is left to save, so the button goes off as well. If it stayed
    // enabled, HasUnsavedChanges would ask about data that no longer exists.
    OkButton->setEnabled(false);
    ReleaseVariantLock();
}

void TxpqdmSchedulingForm::onValidateSelection(QObject *, bool &Error)
{
    // While the code refills combos m_loading is set, and such changes are not the user's, so no
    // question is asked. After yes or no the displayed state is cleared, which means the change
    // handlers that follow find no unsaved edits and do their work.
    if (m_loading || !HasUnsavedChanges())
        return;
    if (!AskUnsavedChanges(false)) {
        Error = true;
        return;
    }
    ClearSelectionState();
}

void TxpqdmSchedulingForm::cxcbxSchoolYearsPropertiesChange()
{
    // The weeks are filled first because the group and variant queries both read the chosen week.
    // With unsaved changes nothing is refilled.
    if (m_loading || HasUnsavedChanges())
        return;
    FillWeekCombo();
    FillGroupCombo(qint32(GetSelectedKey(cxCbxFacult, 0)), qint32(GetSelectedKey(cxcbxSchoolYears, 0)),
                   qint32(GetSelectedKey(cbKurs, 0)));
    FillVariantCombo();
    clearIfVariantChanged();
}

void TxpqdmSchedulingForm::clearIfVariantChanged()
{
    // The refill changes the variant without its change event; the grid and
    // the lock of the variant shown go as after a change of the variant.
    if ((LockId != 0 || Grid->GetRowsCount() > 0) && qint32(GetSelectedKey(cxcbxScheduleVariants, 0)) != DisplayedVariant())
        ClearSelectionState();
}

void TxpqdmSchedulingForm::FillWeekCombo()
{
    // Lists the weeks that belong to a term of the chosen school year, or of a year that has it as
    // its main year. A week in several terms appears once, as the terms are tested with EXISTS
    // instead of being joined.
    const qint32 year = qint32(GetSelectedKey(cxcbxSchoolYears, 0));
    const QString sql = xp::format(
        QStringLiteral("select w.week_id, to_char(w.wstart_date, 'dd.mm') || ' - ' || to_char(w.wend_date, 'dd.mm') "
                       "from qdm_weeks w where exists (select 1 from term_weeks tw join terms t on t.trmid = tw.trmid "
                       "join school_year y on y.xp_key = t.year where tw.week_id = w.week_id "
                       "and (y.xp_key = %d or y.main = %d)) order by w.wstart_date"),
        {year, year});
    m_loading = true;
    // While m_loading is set the change handlers return at once. The guard resets it even when a
    // query throws; a flag left standing would keep them all silent from then on.
    const auto done = qScopeGuard([this] { m_loading = false; });
    cbWeek->SetEventsLocked(true, false);
    {
        const auto unlock = qScopeGuard([this] { cbWeek->SetEventsLocked(false, false); });
        cbWeek->clear();
        dataModule().FillComboFromSQL(cbWeek, sql, true, true);
        bool selected = false;
        // Today's week is preselected once. If no week covers today, CurrentWeekId remains -1 and
        // the next refill looks again; if the week was found but is not in this combo, entry 0 is
        // selected.
        if (CurrentWeekId == -1) {
            CurrentWeekId = xp::sqlInt(
                QStringLiteral("select week_id from qdm_weeks where now()::date between wstart_date and wend_date "), -1);
            selected = CurrentWeekId > 0 && SelectComboByKey(cbWeek, CurrentWeekId);
        }
        if (!selected)
            SelectComboByKey(cbWeek, 0);
    }
}

// Gives the one main term of the chosen year that the week lies in, or 0 when there is none or
// more than one. A term with a main term counts as that main term: a week in two partial terms
// that both point to term 7 gives 7, while a week shared by terms 7 and 8 gives 0.
qint32 TxpqdmSchedulingForm::WeekTermId(qint32 WeekId) const
{
    const qint32 year = qint32(GetSelectedKey(cxcbxSchoolYears, 0));
    const QString sql = xp::format(
        QStringLiteral("select case when count(distinct t2.trmid) = 1 then min(t2.trmid) else 0 end "
                       "from term_weeks tw join terms t on t.trmid = tw.trmid "
                       "join terms t2 on (t2.trmid = t.main or (t2.trmid = t.trmid and t2.main is null)) and t2.year = %d "
                       "where tw.week_id = %d"),
        {year, WeekId});
    return xp::sqlInt(sql, 0);
}

void TxpqdmSchedulingForm::cbWeekPropertiesChange()
{
    if (m_loading)
        return;
    // TermId and the variant are settled before the groups are filled. The display is cleared in
    // between, and only when the variant that follows from the new week is another one.
    TermId = WeekTermId(qint32(GetSelectedKey(cbWeek, 0)));
    FillVariantCombo();
    clearIfVariantChanged();
    FillGroupCombo(qint32(GetSelectedKey(cxCbxFacult, 0)), qint32(GetSelectedKey(cxcbxSchoolYears, 0)),
                   qint32(GetSelectedKey(cbKurs, 0)));
}

void TxpqdmSchedulingForm::FillVariantCombo()
{
    SchoolYearId = qint32(GetSelectedKey(cxcbxSchoolYears, 0));
    QString sql = QStringLiteral(
        "select v.sh_var_id, v.sh_var_name from qdm_schedule_variants v inner join school_year y on (v.s_year_id = y.xp_key)");
    // The key picks the filter. 0 lists variants assigned to at least one week, -1 those assigned
    // to none, and any other key those of that very week. An assignment can sit in qdm_weeks or in
    // term_weeks, so both are tested. Without a school year no filter is added.
    const qint64 week = GetSelectedKey(cbWeek, 0);
    if (cxcbxSchoolYears->currentIndex() >= 0 && SchoolYearId != 0) {
        sql += xp::format(QStringLiteral(" where y.xp_key = %d"), {SchoolYearId});
        if (week == 0)
            sql += QStringLiteral(" and (v.sh_var_id in (select sh_var_id from qdm_weeks where sh_var_id is not null) "
                                  "or v.sh_var_id in (select sh_var_id from term_weeks where sh_var_id is not null))");
        else if (week == -1)
            sql += QStringLiteral(" and v.sh_var_id not in (select sh_var_id from qdm_weeks where sh_var_id is not null) "
                                  "and v.sh_var_id not in (select sh_var_id from term_weeks where sh_var_id is not null)");
        else
            sql += xp::format(QStringLiteral(" and (exists (select 1 from qdm_weeks w where w.sh_var_id = v.sh_var_id "
                                                "and w.week_id = %d) or exists (select 1 from term_weeks tw where "
                                                "tw.sh_var_id = v.sh_var_id and tw.week_id = %d))"),
                                 {qint32(week), qint32(week)});
    }
    sql += QStringLiteral(" order by sh_var_name ;");
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    cxcbxScheduleVariants->SetEventsLocked(true, false);
    // Guards run in reverse order of their creation: the events are unlocked first and m_loading
    // falls after that. A change event raised by the unlocking is thus still ignored.
    const auto unlock = qScopeGuard([this] { cxcbxScheduleVariants->SetEventsLocked(false, false); });
    cxcbxScheduleVariants->clear();
    dataModule().FillComboFromSQL(cxcbxScheduleVariants, sql, false, false);
    // A chosen week decides the variant, so the first match is taken and the combo is disabled.
    // Without a week nothing is preselected and the user chooses.
    const bool weekChosen = week != 0 && cbWeek->currentIndex() >= 0;
    cxcbxScheduleVariants->setCurrentIndex(weekChosen && cxcbxScheduleVariants->count() > 0 ? 0 : -1);
    cxcbxScheduleVariants->setEnabled(!weekChosen);
}

void TxpqdmSchedulingForm::cxcbxScheduleVariantsPropertiesChange()
{
    if (m_loading)
        return;
    // The default -2 separates "nothing selected" from the entry with key 0. Only with that entry
    // does the choice of a variant lead on to a week.
    if (GetSelectedKey(cbWeek, -2) == 0) {
        const qint32 variant = qint32(GetSelectedKey(cxcbxScheduleVariants, 0));
        qint32 week = 0, minTerm = 0, maxTerm = 0;
        // Looks up the earliest week id and the range of terms that use this variant. A variant
        // set in term_weeks overrides the one of the week itself, unless it is 0 or NULL. The
        // COALESCE calls turn an empty result into zeros.
        dataModule().GetRowFromSQL(
            xp::format(QStringLiteral("select coalesce(min(w.week_id), 0), coalesce(min(t.trmid), 0), "
                                         "coalesce(max(t.trmid), 0) from qdm_weeks w join term_weeks t on "
                                         "t.week_id = w.week_id where coalesce(nullif(t.sh_var_id, 0), w.sh_var_id) = %d"),
                          {variant}),
            {&week, &minTerm, &maxTerm});
        // Equal ends of the range mean that a single term is involved. If terms 3 and 4 both use
        // the variant, TermId becomes 0.
        TermId = minTerm == maxTerm ? minTerm : 0;
        if (week > 0)
            SelectComboByKey(cbWeek, week);
    }
    ClearSelectionState();
}

void TxpqdmSchedulingForm::cxCbxFacultPropertiesEditValueChanged()
{
    if (m_loading)
        return;
    FillGroupCombo(qint32(GetSelectedKey(cxCbxFacult, 0)), qint32(GetSelectedKey(cxcbxSchoolYears, 0)),
                   qint32(GetSelectedKey(cbKurs, 0)));
}

void TxpqdmSchedulingForm::cbKursPropertiesEditValueChanged()
{
    if (m_loading || HasUnsavedChanges())
        return;
    FillGroupCombo(qint32(GetSelectedKey(cxCbxFacult, 0)), qint32(GetSelectedKey(cxcbxSchoolYears, 0)),
                   qint32(GetSelectedKey(cbKurs, 0)));
}

void TxpqdmSchedulingForm::FillGroupCombo(qint32 FacultyId, qint32 SchoolYear, qint32 CourseNumber)
{
    // Remembers the marks by key, because positions shift when the list is filled anew. Groups
    // that are missing from the new list lose their mark.
    std::set<qint64> checked;
    for (int i = 0; i < cbGroup->Count(); ++i)
        if (cbGroup->Checked(i))
            checked.insert(cbGroup->GetItemKey(i));
    // Takes top-level groups and leaves out those that have an owner group. A zero for faculty or
    // course switches that condition off. The faculty falls back to that of the cathedra when the
    // group has none, and the course compares year + 1: course 2 finds groups whose history has
    // year 1.
    QString sql = xp::format(
        QStringLiteral("SELECT DISTINCT g.gid, gh.name FROM groupname g JOIN group_history gh ON gh.gid = g.gid "
                       "LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra "
                       "WHERE g.cid = -1 AND COALESCE(g.owner_gid, 0) = 0 "
                       "AND (%d = 0 OR COALESCE(g.idfaculty, c.faculty) = %d) "
                       "AND (gh.school_year = %d OR gh.school_year IN (SELECT xp_key FROM school_year WHERE main = %d)) "
                       "AND (%d = 0 OR gh.year + 1 = %d) "),
        {FacultyId, FacultyId, SchoolYear, SchoolYear, CourseNumber, CourseNumber});
    const qint64 week = GetSelectedKey(cbWeek, 0);
    if (week > 0)
        sql += xp::format(QStringLiteral(" AND g.gid IN (SELECT gid FROM vw_week_group_variant WHERE week_id=%d and school_year=%d) "),
                             {qint32(week), SchoolYear});
    sql += QStringLiteral("ORDER BY 2");
    // The refill and the restored marks raise item changes. With the flag set, cbGroupItemChange
    // does not take them for clicks and asks nothing about unsaved edits.
    m_restoringGroup = true;
    const auto done = qScopeGuard([this] { m_restoringGroup = false; });
    cbGroup->Clear();
    dataModule().SetCheckComboItemsFromSQL(static_cast<QComboBox *>(cbGroup), sql, false, false);
    for (int i = 0; i < cbGroup->Count(); ++i)
        if (checked.count(cbGroup->GetItemKey(i)))
            cbGroup->SetChecked(i, true);
    m_checkedGroupsBefore = CheckComboCheckedKeys(cbGroup);
}

void TxpqdmSchedulingForm::cbGroupItemChange(int Index)
{
    if (m_restoringGroup)
        return;
    // The item has already changed when this runs, so a cancel has to turn it back instead of
    // preventing it. After yes or no the displayed grid is cleared, since it belongs to the former
    // set of groups.
    if (HasUnsavedChanges()) {
        if (!AskUnsavedChanges(false)) {
            // Put the mark back without a change event.
            m_restoringGroup = true;
            const auto done = qScopeGuard([this] { m_restoringGroup = false; });
            // Both handlers are taken off for the one call that flips the mark, and put back
            // afterwards. Otherwise turning the mark back would look like another click.
            const auto onChange = cbGroup->OnChange();
            const auto onItem = cbGroup->OnItemChange();
            cbGroup->setOnChange({});
            cbGroup->setOnItemChange({});
            cbGroup->SetChecked(Index, !cbGroup->Checked(Index));
            cbGroup->setOnChange(onChange);
            cbGroup->setOnItemChange(onItem);
            return;
        }
        ClearSelectionState();
    }
    cbGroupChange();
}

void TxpqdmSchedulingForm::cbGroupChange()
{
    if (m_restoringGroup)
        return;
    m_checkedGroupsBefore = CheckComboCheckedKeys(cbGroup);
    const bool none = m_checkedGroupsBefore.isEmpty();
    // The "all" box mirrors the list: it is on exactly when no group is checked. The flag keeps
    // the box's own handler from clearing the marks in answer.
    if (cbAllGroups->isChecked() != none) {
        m_restoringGroup = true;
        const auto done = qScopeGuard([this] { m_restoringGroup = false; });
        cbAllGroups->setChecked(none);
    }
}

QString TxpqdmSchedulingForm::SelectedGroups() const
{
    // "0" stands for all groups and goes into the fill function's array as it is. The result is
    // empty when the box is off and nothing is checked, and LoadWeekGrid stops on that.
    return cbAllGroups->isChecked() ? QStringLiteral("0") : CheckComboCheckedKeys(cbGroup);
}

QString TxpqdmSchedulingForm::LockGroups() const
{
    // The lock needs the real ids even when all groups are chosen. Conflicts are found by
    // intersecting group arrays, and a lone 0 would not intersect with another user's list of
    // groups.
    return cbAllGroups->isChecked() ? CheckComboAllKeys(cbGroup, QStringLiteral(",")) : CheckComboCheckedKeys(cbGroup);
}

// --- loading

void TxpqdmSchedulingForm::RefreshButtonClick()
{
    LoadWeekGrid(true, QStringLiteral("0"));
}

// The argument true means that editing is not possible, for want of a lock or of rights. With
// false the form goes back to the user's own rights, so a read-only user stays read-only either
// way. EditLocked is just set here; LoadWeekGrid resets it.
void TxpqdmSchedulingForm::setEditState(bool locked)
{
    ReadOnly = locked ? true : RightsReadOnly;
    TcxTreeDataOptions options = Grid->OptionsData();
    if (ReadOnly) {
        options.exclude(TcxTreeDataOption::tlEditing);
        EditLocked = true;
    } else {
        options.include(TcxTreeDataOption::tlEditing);
    }
    Grid->setOptionsData(options);
    for (QWidget *w : {static_cast<QWidget *>(SaveAsButton), static_cast<QWidget *>(btnAddHours),
                       static_cast<QWidget *>(btnDelHours)})
        w->setEnabled(!ReadOnly);
    mntCombineAll->setEnabled(!ReadOnly);
    mntSplitAll->setEnabled(!ReadOnly);
}

// Loads the grid from the database. A full load checks the selection, refills the work table and
// builds everything again. A partial one, used by undo and redo, keeps the work table and the
// columns and refreshes the days touched by ChangedTids. Both take the lock afresh, so a reload
// can end in read-only mode if another user got in first.
void TxpqdmSchedulingForm::LoadWeekGrid(bool Full, const QString &ChangedTids)
{
    const QString groups = SelectedGroups();
    const qint32 variant = qint32(GetSelectedKey(cxcbxScheduleVariants, 0));
    const qint32 week = qint32(GetSelectedKey(cbWeek, 0));
    if (Full) {
        if (groups.isEmpty()) {
            ShowInformation(QStringLiteral("Не выбрана группа"));
            return;
        }
        // Refilling the work table discards the edits in it, so the question has to come before
        // anything is touched. "No" simply goes on and lets them be overwritten.
        if (HasUnsavedChanges()) {
            const TModalResult answer = ConfirmYesNoCancel(QStringLiteral("Есть несохраненные данные. Сохранить изменения?"));
            if (answer == mrYes)
                SaveDisplayedVariant(true);
            else if (answer != mrNo)
                return;
        }
        if (cxcbxScheduleVariants->currentIndex() < 0 || variant == 0) {
            ShowWarning(QStringLiteral("Укажите вариант расписания."));
            if (cxcbxScheduleVariants->isEnabled())
                cxcbxScheduleVariants->setFocus();
            return;
        }
        if (cxCbxFacult->currentIndex() < 0) {
            ShowWarning(QStringLiteral("Укажите факультет."));
            cxCbxFacult->setFocus();
            return;
        }
        // Read again only when another variant entry is selected; a reload of the same entry keeps
        // the earlier maximum.
        if (cxcbxScheduleVariants->currentIndex() != LastVariantIndex) {
            LastVariantIndex = cxcbxScheduleVariants->currentIndex();
            MaxSheidAtLoad = xp::sqlInt(QStringLiteral(" SELECT MAX(sheid) FROM qdm_schedule;"), 0);
        }
    }

    ReleaseVariantLock();
    // A viewer takes no lock: an editor opening the variant meanwhile keeps it.
    const bool locked = !RightsReadOnly && LockCurrentSelection();
    // The local variable says that this form holds the lock, whereas the parameter asks for
    // read-only mode, hence the negation.
    setEditState(!locked);
    ColorSelect_cxCheckBox->setChecked(false);
    if (!ReadOnly) {
        EditLocked = false;
        // Enabled for now. A full load switches it off again at the end, while after an undo or
        // redo it stays on, because the result still differs from what was saved.
        OkButton->setEnabled(true);
        Grid->setEnabled(true);
    }

    if (week > 0) {
        TermId = WeekTermId(week);
        QVariant start = xp::sqlValue(xp::format(QStringLiteral("SELECT wstart_date FROM qdm_weeks WHERE week_id = %0:d"), {week}));
        // Moves the start back to the Monday of its week. For a Wednesday, day 3, this adds 1 - 3
        // = -2 days. buildRows counts from here with day - 1, so any other weekday would shift all
        // dates. A missing date leaves WeekStart invalid, and the captions then show weekdays
        // alone.
        QDate d = xp::varIsEmptyOrNull(start) ? QDate() : start.toDate();
        if (d.isValid())
            d = d.addDays(1 - d.dayOfWeek());
        WeekStart = d;
    } else {
        // Without a week the term follows from the variant: the single term whose weeks use it, or
        // 0 when there are several or none.
        TermId = xp::sqlInt(
            xp::format(QStringLiteral("SELECT CASE WHEN count(DISTINCT tw.trmid) = 1 THEN min(tw.trmid) ELSE 0 END "
                                         "FROM term_weeks tw JOIN qdm_weeks w ON w.week_id = tw.week_id "
                                         "WHERE coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id) = %d"),
                          {variant}),
            0);
        WeekStart = QDate();
    }

    // One guard for every path out: the grid's brackets, the busy window and
    // the form's enabled state come back before a failure reaches the box.
    setEnabled(false);
    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    busy->setWindowTitle(QStringLiteral("Загрузка..."));
    busy->SetTitle(QStringLiteral("Идет загрузка данных"));
    busy->SetMax(21);
    busy->SetPosition(1);
    busy->show();
    // Counts the BeginUpdate calls still open. The normal path lowers it just before its own
    // EndUpdate, so the guard closes exactly those that a failure left behind.
    int updates = 0;
    const auto restore = qScopeGuard([this, &busy, &updates] {
        while (updates-- > 0)
            Grid->EndUpdate();
        if (busy) {
            busy->close();
            busy.reset();
        }
        setEnabled(true);
    });

    TermOrdinal = xp::sqlInt(
        xp::format(
            // 1 for a term without earlier ones.
            QStringLiteral("SELECT greatest(count(DISTINCT t2.trmid), 1) AS tc FROM terms t "
                           "JOIN term_weeks tw ON tw.trmid = t.trmid JOIN qdm_weeks w ON w.week_id = tw.week_id "
                           "JOIN qdm_schedule_variants v ON v.sh_var_id = %d AND t.year = v.s_year_id "
                           "LEFT JOIN terms t2 ON t2.year = t.year AND to_date(t2.term_end, 'dd.mm.yyyy') <= "
                           "to_date(t.term_begin, 'dd.mm.yyyy') "
                           "WHERE coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id) = %d AND (%d <= 0 OR w.week_id = %d) "
                           "GROUP BY t.trmid"),
            {variant, variant, week, week}),
        0);
    // Has to run before the cells are drawn, since PartText reads the packed order and not the
    // list itself.
    StoreCellPartOrder();

    if (Full) {
        // Comes first because columns, rows and lessons are all read from the work table. The undo
        // steps are dropped right after, as their row ids belong to the former contents.
        FillWorkTable(week, variant, groups, cbStatus0->isChecked());
        UndoHistory.clear();
        SetUndoPosition(0);
    }

    busy->StepBy(2);
    busy->SetTitle(QStringLiteral("Построение таблицы"));
    Grid->BeginUpdate();
    ++updates;
    if (Full) {
        busy->SetDetail(QStringLiteral("очистка"));
        // These steps build on each other: columns and rows must exist before the empty cells can
        // be placed, and the cells before the lessons are loaded. Within a day, long lessons come
        // last because they look at what the cells then hold.
        ClearGrid();
        busy->StepBy(1);
        busy->SetDetail(QStringLiteral("столбцы"));
        buildColumns(busy.get());
        busy->StepBy(1);
        busy->SetDetail(QStringLiteral("строки"));
        buildRows();
        busy->StepBy(1);
        buildEmptyCells();
        busy->StepBy(1);
        for (int day = 1; day <= 7; ++day) {
            busy->SetDetail(QStringLiteral("день ") + QString::number(day));
            loadDayLessons(day);
            loadLongLessons(day);
            busy->StepBy(2);
        }
    } else {
        RefreshChangedCells(ChangedTids);
    }
    --updates;
    Grid->EndUpdate();
    busy->SetDetail(QStringLiteral("размер ячеек"));
    for (int i = 0; i < Grid->GetColumnCount(); ++i)
        Grid->Columns()[i]->ApplyBestFit();
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        n->OptimalHeight();
    busy->StepBy(1);

    // Records which variant the grid now shows, apart from what the combo says later.
    Grid->setProperty("Tag", variant);
    if (Full)
        OkButton->setEnabled(false);
    ErrorButton->setEnabled(true);
    // After a save the look its week check gave stays for one load.
    if (KeepErrorButtonLook)
        KeepErrorButtonLook = false;
    else
        setErrorButtonLook(false);
    Panel1->setVisible(true);
    PrintButton->setEnabled(true);
    UpdateRoomBusyButton();
}

void TxpqdmSchedulingForm::FillWorkTable(qint32 Week, qint32 Variant, const QString &Groups, bool KeepSelfStudy)
{
    // Faculty and course come from the combos at this moment, while week, variant and groups are
    // the values LoadWeekGrid read at its start. The fill function has a second form without the
    // week, used for a whole variant.
    const qint32 faculty = qint32(GetSelectedKey(cxCbxFacult, 0));
    const qint32 course = qint32(GetSelectedKey(cbKurs, 0));
    if (Week > 0)
        dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT %s (%d, %d,%d,%d,array[%s]::int[]);"),
                                                {FillFunction, Week, Variant, faculty, course, Groups}));
    else
        dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT %s (%d,%d,%d,array[%s]::int[]);"),
                                                {FillFunction, Variant, faculty, course, Groups}));
    if (!KeepSelfStudy)
        dataModule().ExecuteSQL(QStringLiteral("DELETE FROM ") + WorkTable
                                  + QStringLiteral(" s USING periods p WHERE p.lid = s.period AND p.status = 0;"));
    // The column is created with default 0 and then set to 1 on the rows just filled. That tells
    // loaded rows from versions inserted by later edits, which get 0, and CurrentRowsCondition is
    // built on the difference. ADD COLUMN fails if the column exists, so this runs once per fill.
    // It also follows the removal of the periods with status 0.
    dataModule().ExecuteSQL(QStringLiteral("ALTER TABLE ") + WorkTable
                              + QStringLiteral(" ADD COLUMN DefaultValue integer NOT NULL DEFAULT 0;\r\nUPDATE ")
                              + WorkTable + QStringLiteral(" SET DefaultValue = 1;"));
}

void TxpqdmSchedulingForm::StoreCellPartOrder()
{
    // Packs the checked items into three bits each, first item lowest. Room first and course
    // second give 3 + 1*8 = 11, and PartText reads 3, then 1, then empty slots. The limit of five
    // keeps the value within 16 bits.
    quint16 order = 0;
    int n = 0;
    for (int i = 0; i < CellView->count() && n < 5; ++i) {
        QListWidgetItem *item = CellView->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        order |= quint16((item->data(Qt::UserRole).toInt() + 1) << (3 * n));
        ++n;
    }
    CellPartOrder = order;
}

// Creates one band per course and one column per group. The user's saved positions for the school
// year decide the order, and a group without one takes its place by name. The query sorts by
// course first, which the loop needs: it opens a new band whenever the course changes.
void TxpqdmSchedulingForm::buildColumns(TxpFindIndicatorForm *busy)
{
    const QString sql = xp::format(
        QStringLiteral(
            "SELECT s.kursid, s.kursname, s.gid, s.groupname, COALESCE(f.idfaculty, 0) AS idfaculty, f.faculty, "
            "MIN(sdo.sort_pos) AS saved_pos, "
            "(ROW_NUMBER() OVER (PARTITION BY s.kursid ORDER BY s.groupname, s.gid) - 1) AS default_pos "
            "FROM %s s JOIN groupname g ON g.gid = s.owner_gid "
            "LEFT JOIN cathedras cs ON cs.idcathedra = g.idcathedra "
            "LEFT JOIN faculty f ON f.idfaculty = COALESCE(g.idfaculty, cs.faculty) "
            "LEFT JOIN sh_group_display_order sdo ON sdo.gid = s.gid AND sdo.school_year = %d AND sdo.mid = %d "
            "WHERE %s "
            "GROUP BY s.kursid, s.kursname, s.gid, s.groupname, f.idfaculty, f.faculty "
            "ORDER BY s.kursid, COALESCE(MIN(sdo.sort_pos), ROW_NUMBER() OVER (PARTITION BY s.kursid ORDER BY s.groupname, s.gid) - 1), "
            "MIN(sdo.sort_pos) IS NULL, s.groupname, s.gid"),
        {WorkTable, qint32(GetSelectedKey(cxcbxSchoolYears, 0)), xpApp().GetUserInfo()->Mid, CurrentRowsCondition()});
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    NameColumn->DataBinding()->setValueType(QStringLiteral("Object"));
    TcxTreeListBand *band = nullptr;
    qint32 kurs = std::numeric_limits<qint32>::min();
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 k = xp::fieldInt(*q, "kursid");
        if (!band || k != kurs) {
            kurs = k;
            band = Grid->Bands().Add();
            band->Caption()->setText(xp::fieldText(*q, "kursname"));
            band->Caption()->setAlignHorz(taCenter);
            band->setTag(k);
        }
        const qint32 gid = xp::fieldInt(*q, "gid");
        // A group can come back in more than one row, for example with different faculties of its
        // owner groups. The check keeps one column per group within the band.
        bool present = false;
        for (int i = 0; i < band->GetColumnCount(); ++i)
            if (TagGroupId(band->getColumn(i)->Tag()) == gid)
                present = true;
        if (present)
            continue;
        TcxTreeListColumn *c = Grid->CreateColumn(band);
        c->setName(QStringLiteral("ScheduleGroupColumn%1").arg(gid));
        c->Caption()->setText(xp::fieldText(*q, "groupname"));
        c->Caption()->setAlignHorz(taCenter);
        c->DataBinding()->setValueType(QStringLiteral("Object"));
        // The tag stores faculty and group in one number. The cell constructor and the column
        // searches get the group back with TagGroupId, so both sides must use the same packing.
        c->setTag(GroupColumnTag(xp::fieldInt(*q, "idfaculty"), gid));
        busy->SetDetail(QStringLiteral("%1 %2").arg(band->Caption()->Text(), c->Caption()->Text()));
    }
    Grid->ApplyBands(0);
}

// Creates one grid row for each combination of day and period. Sorting by day keeps the rows of a
// day together, which GetDayNode and the shared day cell depend on.
void TxpqdmSchedulingForm::buildRows()
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT DISTINCT day_of_week, period, starttime, stoptime, periodname FROM %s "
                                     "ORDER BY day_of_week, starttime"),
                      {WorkTable}));
    TWeekDayInfo *dayCell = nullptr;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint16 day = qint16(xp::fieldInt(*q, "day_of_week"));
        const QDate date = WeekStart.isValid() ? WeekStart.addDays(day - 1) : QDate();
        if (!dayCell || dayCell->Day != day) {
            // One day cell serves all rows of its day. The vector owns it through a unique_ptr, so
            // the raw pointers stored in the grid stay valid when the vector grows.
            DayCells.push_back(std::make_unique<TWeekDayInfo>());
            dayCell = DayCells.back().get();
            dayCell->Day = day;
            dayCell->Date = date;
            dayCell->WeekStart = WeekStart;
        }
        RowRecords.push_back(std::make_unique<TxpShNodeInfo>());
        TxpShNodeInfo *rec = RowRecords.back().get();
        rec->Day = day;
        rec->Date = date;
        rec->PeriodName = xp::fieldText(*q, "periodname").left(255);
        rec->Period = xp::fieldInt(*q, "period");
        rec->StartTime = xp::fieldInt(*q, "starttime");
        rec->StopTime = xp::fieldInt(*q, "stoptime");
        const QString dayName = day >= 1 && day <= 7 ? QString::fromUtf8(SchedulingDayNames[day - 1]) : QString();
        rec->DayCaption = WeekStart.isValid() ? dayName + QStringLiteral("\r\n") + date.toString(QStringLiteral("dd.MM.yyyy"))
                                              : dayName;
        TcxTreeListNode *node = Grid->Add();
        // The node keeps a bare pointer to the record, and NodeInfo casts it back. The records
        // therefore have to outlive the rows, as ClearGrid makes sure.
        node->setData(rec);
        QVariant v;
        VarFromCellData(v, dayCell);
        node->setValue(NameColumn->ItemIndex(), v);
        node->setValue(Name2Column->ItemIndex(), rec->PeriodName);
    }
}

TxpCellInfoSheduling *TxpqdmSchedulingForm::NewGridCell(TcxTreeListColumn *Column)
{
    // Cells owns the object and the grid gets just the pointer. Period and day are not set here;
    // that is left to the caller.
    Cells.push_back(std::make_unique<TxpCellInfoSheduling>(this, Column));
    return Cells.back().get();
}

// Gives each group column of each row a cell, even where there is no lesson. The loading functions
// then look cells up and never have to create them. Band 0 is skipped, as it holds the day and the
// period.
void TxpqdmSchedulingForm::buildEmptyCells()
{
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        TxpShNodeInfo *rec = NodeInfo(n);
        for (int b = 1; b < Grid->Bands().Count(); ++b) {
            TcxTreeListBand *band = Grid->Bands().GetItem(b);
            for (int i = 0; i < band->GetColumnCount(); ++i) {
                TcxTreeListColumn *c = band->getColumn(i);
                TxpCellInfoSheduling *cell = NewGridCell(c);
                cell->Period = rec->Period;
                cell->DayOfWeek = rec->Day;
                QVariant v;
                VarFromCellData(v, cell);
                n->setValue(c->ItemIndex(), v);
            }
        }
    }
}

// Shared by the first load and the partial refresh. The condition texts use tid and DefaultValue
// without a table prefix, so a table added to the joins must not have columns of those names.
// Sorting down to part and tid gives the lessons of a cell a fixed order. With Active set, each
// row also reports whether it meets CurrentRowsCondition.
QString TxpqdmSchedulingForm::lessonQuery(const QString &Where, const QString &Join, bool Active) const
{
    return xp::format(
        QStringLiteral(
            "SELECT s.*, COALESCE(f.idfaculty, 0) AS idfaculty, f.faculty, %s"
            "array_to_string(s.teachermid, ',') AS teachermid_csv, array_to_string(s.teacher_id_all, ',') AS teacherid_all_csv, "
            "array_to_string(s.roomid_all, ',') AS roomid_all_csv, array_to_string(s.roomid, ',') AS roomid_csv, "
            "COALESCE(o.title_index, '') AS topic_code, COALESCE(o.title, '') AS topic_name "
            "FROM %s s %s JOIN groupname g ON g.gid = s.owner_gid "
            "LEFT JOIN cathedras cs ON cs.idcathedra = g.idcathedra "
            "LEFT JOIN faculty f ON f.idfaculty = COALESCE(g.idfaculty, cs.faculty) "
            "LEFT JOIN organizations o ON o.oid = s.f_organizations "
            "WHERE %s ORDER BY s.kursid, s.groupname, s.gid, s.day_of_week, s.starttime, s.part, s.tid"),
        {Active ? QStringLiteral("(%1) AS active, ").arg(CurrentRowsCondition()) : QString(), WorkTable, Join, Where});
}

void TxpqdmSchedulingForm::loadDayLessons(int Day)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        lessonQuery(QStringLiteral("%1 AND s.day_of_week = %2").arg(CurrentRowsCondition()).arg(Day), QString(), false));
    TLogger *log = TLogSystem::GetLogger(QStringLiteral("schedule"));
    for (q->First(); !q->Eof(); q->Next()) {
        // The try block sits inside the loop, so a row that fails is logged and the rest of the
        // day still loads.
        try {
            // Placed by owner_gid and not by gid: a subgroup has its lessons in the column of the
            // group it belongs to. A row without a matching column or period is logged and left
            // out.
            const int col = FindGroupColumnIndex(xp::fieldInt(*q, "kursid"), xp::fieldInt(*q, "owner_gid"));
            TcxTreeListNode *node = GetPeriodNode(Day, xp::fieldInt(*q, "period"));
            if (col < 0 || !node) {
                log->Log(0, xp::format(QStringLiteral("fillcells(kurs=%d,gid=%d,day=%d,start=%d,part=%d)"),
                                       {xp::fieldInt(*q, "kursid"), xp::fieldInt(*q, "gid"), Day,
                                        xp::fieldInt(*q, "starttime"), xp::fieldInt(*q, "part")}));
                continue;
            }
            TcxTreeListColumn *column = Grid->Columns()[col];
            TxpCellInfoSheduling *cell = GetCellInfo(node, column);
            if (!cell)
                continue;
            cell->RoomIdsAll = xp::fieldText(*q, "roomid_all_csv");
            cell->TeacherIdsAll = xp::fieldText(*q, "teacherid_all_csv");
            // Keeps the longest duration among the lessons of the cell, whatever order they arrive
            // in.
            cell->Hours = std::max(cell->Hours, xp::fieldInt(*q, "hours"));
            TLessonData *lesson = cell->LoadLesson(xp::fieldInt(*q, "tid"), *q);
            // Sheid 0 means the row is an empty slot of the timetable and not a stored lesson.
            lesson->IsPlaceholder = lesson->Sheid == 0;
            node->UpdateCell(column);
        } catch (const std::exception &e) {
            log->Log(0, QStringLiteral("fillcells.1 ") + QString::fromUtf8(e.what()));
        }
    }
}

// Stretches lessons of more than two hours over the rows below them. It works on cells that hold
// exactly one lesson; several lessons in a cell could differ in length.
void TxpqdmSchedulingForm::loadLongLessons(int Day)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select kursid,owner_gid,period,part,hours from %s  where sheid>0 and day_of_week=%d and hours>%d "),
        {WorkTable, Day, 2}));
    for (q->First(); !q->Eof(); q->Next()) {
        const int col = FindGroupColumnIndex(xp::fieldInt(*q, "kursid"), xp::fieldInt(*q, "owner_gid"));
        TcxTreeListNode *node = GetPeriodNode(Day, xp::fieldInt(*q, "period"));
        if (col < 0 || !node)
            continue;
        TxpCellInfoSheduling *cell = GetCellInfo(node, Grid->Columns()[col]);
        if (!cell || cell->IsEmpty() || cell->LessonCount() != 1)
            continue;
        // One row stands for two hours, and the first row is already there. Six hours take (6 - 2)
        // / 2 = 2 more rows, four hours take one, and three hours take none because the division
        // drops the remainder.
        AbsorbFollowingRows(*this, node->Index(), col, (xp::fieldInt(*q, "hours") - 2) / 2);
    }
}

// Refreshes whole days of the touched groups instead of single cells, because a lesson can reach
// over several rows. The spans are taken apart first, the lessons then loaded into the separate
// cells, and the spans joined again at the end.
void TxpqdmSchedulingForm::RefreshChangedCells(const QString &ChangedTids)
{
    // The subquery widens the changed rows to their pairs of owner group and day, and every row of
    // such a pair is read. The plain text "0" means no restriction, so the whole work table is
    // refreshed.
    const QString join =
        ChangedTids.trimmed() == QLatin1String("0")
            ? QString()
            : xp::format(QStringLiteral(" JOIN (SELECT owner_gid,day_of_week FROM %0:s WHERE tid IN (%1:s) GROUP BY "
                                           "owner_gid,day_of_week ) flt ON flt.owner_gid=s.owner_gid AND "
                                           "flt.day_of_week=s.day_of_week "),
                            {WorkTable, ChangedTids});
    const QString groupDays = xp::format(QStringLiteral("SELECT DISTINCT s.gid, s.day_of_week FROM %s s %s ORDER BY 1, 2"),
                                            {WorkTable, join});
    // Runs a step once for each group and day, starting at the first row of that day. Groups
    // without a column of their own, such as subgroups, are passed over.
    const auto eachGroupDay = [&](const std::function<void(TcxTreeListNode *, TcxTreeListColumn *)> &f) {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(groupDays);
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = GetDayNode(xp::fieldInt(*q, "day_of_week"));
            TcxTreeListColumn *column = GetGroupColumn(xp::fieldInt(*q, "gid"));
            if (node && column)
                f(node, column);
        }
    };
    eachGroupDay([this](TcxTreeListNode *node, TcxTreeListColumn *column) {
        UnmergeDaySpans(node, column, true);
        node->UpdateCell(column);
    });

    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(lessonQuery(QStringLiteral("true"), join, true));
    TLogger *log = TLogSystem::GetLogger(QStringLiteral("schedule"));
    for (q->First(); !q->Eof(); q->Next()) {
        try {
            const int day = xp::fieldInt(*q, "day_of_week");
            const int col = FindGroupColumnIndex(xp::fieldInt(*q, "kursid"), xp::fieldInt(*q, "owner_gid"));
            TcxTreeListNode *node = GetPeriodNode(day, xp::fieldInt(*q, "period"));
            if (col < 0 || !node) {
                log->Log(0, xp::format(QStringLiteral("refreshcells(kurs=%d,gid=%d,day=%d,start=%d,part=%d)"),
                                       {xp::fieldInt(*q, "kursid"), xp::fieldInt(*q, "gid"), day,
                                        xp::fieldInt(*q, "starttime"), xp::fieldInt(*q, "part")}));
                continue;
            }
            TcxTreeListColumn *column = Grid->Columns()[col];
            TxpCellInfoSheduling *cell = GetCellInfo(node, column);
            if (!cell)
                continue;
            cell->RoomIdsAll = xp::fieldText(*q, "roomid_all_csv");
            cell->TeacherIdsAll = xp::fieldText(*q, "teacherid_all_csv");
            // Rows switched off by undo or by a newer version have state 0 and are not shown. They
            // still deliver the room and teacher lists of their cell above.
            if (xp::fieldInt(*q, "actualstate") == 1) {
                TLessonData *lesson = cell->LoadLesson(xp::fieldInt(*q, "tid"), *q);
                // Sheid 0 alone is not enough here, since a lesson added by an edit has none yet
                // either. The default value 1 marks the rows that came with the fill, and just
                // those count as empty slots.
                lesson->IsPlaceholder = lesson->Sheid == 0 && xp::fieldInt(*q, "defaultvalue") == 1;
                node->UpdateCell(column);
            }
        } catch (const std::exception &e) {
            log->Log(0, QStringLiteral("refreshcells.1 ") + QString::fromUtf8(e.what()));
        }
    }
    eachGroupDay([this](TcxTreeListNode *node, TcxTreeListColumn *column) { MergeDaySpans(node, column); });
}

void TxpqdmSchedulingForm::btnGroupSortClick()
{
    if (SchoolYearId == 0) {
        ShowMessageBox(QStringLiteral("Выберите учебный год"), QString(), TMsgDlgType::mtCustom, mbOK);
        return;
    }
    TdlgGroupSortOrder dialog(this);
    dialog.Load(SchoolYearId, qint32(GetSelectedKey(cbKurs, 0)));
    // The new order is read by buildColumns, so it takes a full load for the columns to change
    // places.
    if (dialog.exec() == 1)
        LoadWeekGrid(true, QStringLiteral("0"));
}

void TxpqdmSchedulingForm::ClearGrid()
{
    // The grid values are emptied while the cells still exist. Clearing the owners first would
    // leave pointers to destroyed objects in the nodes.
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        for (int i = 0; i < Grid->GetColumnCount(); ++i)
            n->setValue(i, QVariant());
    Grid->Clear();
    Cells.clear();
    DayCells.clear();
    RowRecords.clear();
    // Dropped with the cells, so nothing from the former display can be pasted into the next one.
    CopyBuffer.reset();
    // Deleting from the end keeps the remaining indexes valid. Columns 0 and 1 and band 0 stay, as
    // they were made once in buildUi.
    for (int i = Grid->GetColumnCount() - 1; i >= 2; --i)
        Grid->Columns()[i]->Delete();
    while (Grid->Bands().Count() > 1)
        Grid->Bands().Delete(Grid->Bands().Count() - 1);
}

TxpShNodeInfo *TxpqdmSchedulingForm::NodeInfo(TcxTreeListNode *Node) const
{
    return Node ? static_cast<TxpShNodeInfo *>(Node->Data()) : nullptr;
}

// Both values are compared because the same period occurs on several days. Null means the work
// table had no such row when the grid was built.
TcxTreeListNode *TxpqdmSchedulingForm::GetPeriodNode(qint32 Day, qint32 Period) const
{
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (TxpShNodeInfo *r = NodeInfo(n); r && r->Day == Day && r->Period == Period)
            return n;
    return nullptr;
}

// Finds the topmost row of the day, which is where the span functions for a whole day have to
// start.
TcxTreeListNode *TxpqdmSchedulingForm::GetDayNode(qint32 Day) const
{
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (TxpShNodeInfo *r = NodeInfo(n); r && r->Day == Day)
            return n;
    return nullptr;
}

TcxTreeListColumn *TxpqdmSchedulingForm::GetGroupColumn(qint32 Gid) const
{
    for (int i = 2; i < Grid->GetColumnCount(); ++i)
        if (TagGroupId(Grid->Columns()[i]->Tag()) == Gid)
            return Grid->Columns()[i];
    return nullptr;
}

// Searches by course band and group, unlike GetGroupColumn, which goes by group alone. The result
// is an index for Grid->Columns(), or -1 when the band or the group is missing.
int TxpqdmSchedulingForm::FindGroupColumnIndex(qint32 CourseId, qint32 Gid) const
{
    for (int b = 1; b < Grid->Bands().Count(); ++b) {
        TcxTreeListBand *band = Grid->Bands().GetItem(b);
        if (band->Tag() != CourseId)
            continue;
        for (int i = 0; i < band->GetColumnCount(); ++i)
            if (TagGroupId(band->getColumn(i)->Tag()) == Gid)
                return band->getColumn(i)->ItemIndex();
    }
    return -1;
}

// --- cells

TxpCellInfoSheduling *TxpqdmSchedulingForm::GetCellInfo(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    // Columns 0 and 1 are excluded because the first holds a day cell, which is cell data of
    // another class and would run into the cast check below.
    if (!Node || !Column || Column->ItemIndex() < 2)
        return nullptr;
    TCellData *cell = VarToCellData(Node->getValue(Column->ItemIndex()));
    if (!cell)
        return nullptr;
    auto *weekly = dynamic_cast<TxpCellInfoSheduling *>(cell);
    if (!weekly)
        xp::invalidCast();
    return weekly;
}

// The shorter overloads fill in what is missing from the focus: this one takes the focused column,
// the next one the focused row, and the last one both.
TxpCellInfoSheduling *TxpqdmSchedulingForm::GetCellInfo(TcxTreeListNode *Node) const
{
    return GetCellInfo(Node, Grid->GetFocusedColumn());
}

TxpCellInfoSheduling *TxpqdmSchedulingForm::GetCellInfo(TcxTreeListColumn *Column) const
{
    return GetCellInfo(Grid->GetFocusedNode(), Column);
}

TxpCellInfoSheduling *TxpqdmSchedulingForm::GetCellInfo() const
{
    return GetCellInfo(Grid->GetFocusedNode(), Grid->GetFocusedColumn());
}

void TxpqdmSchedulingForm::UpdateRoomBusyButton()
{
    TcxTreeListColumn *column = Grid->GetFocusedColumn();
    TxpCellInfoSheduling *cell = GetCellInfo();
    // All conditions must hold: a week entry past the first one, a focused cell in a group column,
    // and at least one room in it. It is called after loading and on each change of the selection.
    btnCheckRoomBusy->setEnabled(cbWeek->currentIndex() > 0 && Grid->GetFocusedNode() && column
                                 && column->ItemIndex() >= 2 && cell && !cell->RoomIdsCsv().isEmpty());
}

void *TxpqdmSchedulingForm::ListItemOrNil(const std::vector<void *> &List, int i)
{
    // Any index outside the list, negative ones included, gives null, so callers can ask beyond
    // the end.
    return i >= 0 && i < int(List.size()) ? List[size_t(i)] : nullptr;
}

void TxpqdmSchedulingForm::ListPutExtend(std::vector<void *> &List, int i, void *Item)
{
    // Fills the gap with nulls: index 4 on a list of two adds three entries and then sets the
    // last. The index must not be negative, because the write below does not check it.
    while (int(List.size()) <= i)
        List.push_back(nullptr);
    List[size_t(i)] = Item;
}

// --- spans over the grid

TcxTreeListNode *TxpqdmSchedulingForm::nodeOfRow(int Row) const
{
    // From here to ShowCell and FreeCell the grid is addressed by row and column numbers, which is
    // how the free span functions work on it. A negative row gives null.
    return Row >= 0 ? Grid->getItem(Row) : nullptr;
}

int TxpqdmSchedulingForm::columnIndexOf(TcxTreeListColumn *Column) const
{
    return Column ? Column->ItemIndex() : -1;
}

int TxpqdmSchedulingForm::RowCount() const
{
    return Grid->GetRowsCount();
}

int TxpqdmSchedulingForm::RowDay(int Row) const
{
    TxpShNodeInfo *r = NodeInfo(nodeOfRow(Row));
    // 0 is not a real day, so a row past the end never seems to belong to the same day as the row
    // before it.
    return r ? r->Day : 0;
}

int TxpqdmSchedulingForm::RowPeriod(int Row) const
{
    TxpShNodeInfo *r = NodeInfo(nodeOfRow(Row));
    return r ? r->Period : 0;
}

TxpCellInfo *TxpqdmSchedulingForm::CellAt(int Row, int Column) const
{
    TcxTreeListNode *n = nodeOfRow(Row);
    if (!n || Column < 2)
        return nullptr;
    // A value of another class gives null here, while GetCellInfo treats it as an error.
    return dynamic_cast<TxpCellInfoSheduling *>(VarToCellData(n->getValue(Column)));
}

void TxpqdmSchedulingForm::ShowCell(int Row, int Column, TxpCellInfo *Cell)
{
    TcxTreeListNode *n = nodeOfRow(Row);
    if (!n)
        return;
    // Stores the pointer and redraws the cell; ownership stays with Cells.
    QVariant v;
    VarFromCellData(v, Cell);
    n->setValue(Column, v);
    n->UpdateCell(Grid->Columns()[Column]);
}

TxpCellInfo *TxpqdmSchedulingForm::NewCell(int Column)
{
    // The new cell knows its group from the column, but its period and day still have to be set.
    TxpCellInfoSheduling *cell = NewGridCell(Grid->Columns()[Column]);
    return cell;
}

void TxpqdmSchedulingForm::FreeCell(TxpCellInfo *Cell)
{
    // Destroys the cell at once. No grid value may point to it any more, so the rows that showed
    // it must be given another cell first.
    std::erase_if(Cells, [Cell](const auto &c) { return c.get() == Cell; });
}

TcxTreeListNode *TxpqdmSchedulingForm::UnmergeSpan(TcxTreeListNode *Node, TcxTreeListColumn *Column, bool ClearAll)
{
    if (!Node)
        return nullptr;
    // The leading :: selects the free function. Without it the name would resolve to this class's
    // own method. The returned row number is turned back into a node.
    const int next = ::UnmergeSpan(*this, Node->Index(), columnIndexOf(Column), ClearAll);
    return nodeOfRow(next);
}

void TxpqdmSchedulingForm::UnmergeDaySpans(TcxTreeListNode *Node, TcxTreeListColumn *Column, bool ClearAll)
{
    if (Node)
        ::UnmergeDaySpans(*this, Node->Index(), columnIndexOf(Column), ClearAll);
}

void TxpqdmSchedulingForm::MergeDaySpans(TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    if (Node)
        ::MergeDaySpans(*this, Node->Index(), columnIndexOf(Column));
}

// --- row versions and undo

QString TxpqdmSchedulingForm::RowVersionColumns() const
{
    // tid, ActualState and DefaultValue are absent on purpose: the copy needs an id of its own,
    // its state is given separately, and its default value 0 marks it as made by an edit. A column
    // added to the work table has to be named here, or its value is lost with the first edit of
    // the row.
    QString columns = QStringLiteral(
        "sh_var_id, day_of_week, sheid, sh_cid, period, extra_periods, starttime, stoptime, gid1, name1, g_cid, gid, "
        "groupname, groupyear, groupliter, owner_gid, owner_name, periodfullname, periodname, coursename, lesson_topic, ");
    if (MainMode())
        columns += QStringLiteral("teacher, teacherMid, retake, ");
    columns += QStringLiteral(
        "roomid, roomname, part, pair_type_id, pair_type, st_state_id, st_cancel_id, teacher_mid_before_replace, "
        "study_state, state_color, title, f_organizations, idcathedra, is_webinar, kursid, course_tema_detail_id, "
        "lesson_num, hours");
    return columns;
}

// Copies a row, switches the old one off and returns the new tid, or 0 when the row does not
// exist. Both parts of the WITH statement see the table as it was at the start, so the copy does
// not depend on which runs first. PostgreSQL runs the UPDATE part even though the final SELECT
// does not read from it.
qint32 TxpqdmSchedulingForm::NewRowVersion(qint32 Tid)
{
    const QString columns = RowVersionColumns();
    // One statement: a failing insert never leaves the old row switched off.
    const QString sql = QStringLiteral("WITH n AS (INSERT INTO ") + WorkTable + QStringLiteral(" (ActualState, ") + columns
                        + QStringLiteral(") SELECT 1, ") + columns + QStringLiteral(" FROM ") + WorkTable
                        + QStringLiteral(" WHERE tid = ") + QString::number(Tid)
                        + QStringLiteral(" RETURNING tid), o AS (UPDATE ") + WorkTable
                        + QStringLiteral(" SET ActualState=0 WHERE tid = ") + QString::number(Tid)
                        + QStringLiteral(") SELECT tid FROM n");
    return xp::sqlInt(sql, 0);
}

void TxpqdmSchedulingForm::RecordUndoStep(qint32 NewTid, qint32 OldTid, qint32 KeptTid)
{
    // Ids of 0 or below mean "no such row" and become empty lists, so a plain insert or a plain
    // deletion can be recorded with the same call.
    const auto one = [](qint32 id) { return id > 0 ? std::vector<qint32>{id} : std::vector<qint32>{}; };
    RecordUndoStepLists(one(NewTid), one(OldTid), one(KeptTid));
}

void TxpqdmSchedulingForm::RecordUndoStepLists(const std::vector<qint32> &NewTids, const std::vector<qint32> &OldTids,
                                               const std::vector<qint32> &KeptTids)
{
    // A new step replaces whatever could still be redone. With five steps and the position at 3,
    // the position goes to 4, steps 5 and 4 are discarded from the end, and the new step is stored
    // as number 4.
    SetUndoPosition(UndoPosition() + 1);
    const int p = UndoPosition();
    while (int(UndoHistory.size()) >= p)
        DiscardUndoStep(int(UndoHistory.size()));
    const auto positive = [](const std::vector<qint32> &ids) {
        std::vector<qint32> out;
        std::copy_if(ids.begin(), ids.end(), std::back_inserter(out), [](qint32 id) { return id > 0; });
        return out;
    };
    UndoHistory.resize(size_t(p));
    UndoHistory[size_t(p - 1)] = {positive(NewTids), positive(OldTids), positive(KeptTids)};
    // Limits the history to 500 steps. The oldest one becomes permanent in the work table and can
    // no longer be undone.
    if (UndoHistory.size() > 500)
        CommitOldestUndoStep();
    updateUndoButtons();
}

int TxpqdmSchedulingForm::UndoPosition()
{
    // Reading the position also refreshes the two buttons. Const methods and updateUndoButtons
    // read the property directly instead.
    updateUndoButtons();
    return property("UndoPosition").toInt();
}

void TxpqdmSchedulingForm::SetUndoPosition(int N)
{
    setProperty("UndoPosition", std::max(N, 0));
    updateUndoButtons();
}

void TxpqdmSchedulingForm::updateUndoButtons()
{
    // The position counts the steps in effect: 0 leaves nothing to undo, and a position equal to
    // the history size leaves nothing to redo.
    const int p = property("UndoPosition").toInt();
    bUndo->setEnabled(p != 0);
    bRedo->setEnabled(p != int(UndoHistory.size()));
}

// Describes in SQL which rows count as current at the present undo position. After a step with new
// row 101 and old row 7 it reads "DefaultValue = 1 or tid in (0, 101)", without 7. One step back
// the list is just 0 again: row 101 has default value 0 and drops out, and row 7 returns. Steps
// beyond the position are ignored.
QString TxpqdmSchedulingForm::CurrentRowsCondition() const
{
    std::vector<qint32> a, b, c;
    const int p = property("UndoPosition").toInt();
    for (int i = 0; i < p && i < int(UndoHistory.size()); ++i) {
        const TUndoHistory &s = UndoHistory[size_t(i)];
        a.insert(a.end(), s.NewRows.begin(), s.NewRows.end());
        b.insert(b.end(), s.OldRows.begin(), s.OldRows.end());
        c.insert(c.end(), s.KeptRows.begin(), s.KeptRows.end());
    }
    const QString sep = QStringLiteral(", ");
    return QStringLiteral("((DefaultValue = 1 OR tid IN (") + schedulingIdList(a, sep) + QStringLiteral(")) AND tid NOT IN (")
           + schedulingIdList(b, sep) + QStringLiteral(") AND tid NOT IN (") + schedulingIdList(c, sep) + QStringLiteral("))");
}

// Throws away a step that can no longer be redone. Its new rows exist for that step alone, so they
// are deleted; the old and kept rows stay for the steps before it. N counts from 1.
void TxpqdmSchedulingForm::DiscardUndoStep(int N)
{
    if (int(UndoHistory.size()) < N || N < 1)
        return;
    TUndoHistory &s = UndoHistory[size_t(N - 1)];
    if (const QString ids = schedulingJoinPositive(s.NewRows); !ids.isEmpty())
        dataModule().ExecuteSQL(QStringLiteral("DELETE FROM ") + WorkTable + QStringLiteral(" WHERE tid IN (") + ids
                                  + QStringLiteral(");"));
    UndoHistory.erase(UndoHistory.begin() + (N - 1));
}

// Makes a step permanent in the given table, or in the work table when none is named. Old rows are
// deleted, while new and kept rows get default value 1 and so no longer need the history to count
// as current. The history entry itself remains, and removing it is up to the caller.
void TxpqdmSchedulingForm::CommitUndoStep(int N, const QString &Table)
{
    if (int(UndoHistory.size()) < N || N < 1)
        return;
    const QString table = Table.isEmpty() ? WorkTable : Table;
    const TUndoHistory &s = UndoHistory[size_t(N - 1)];
    QStringList script;
    if (const QString ids = schedulingJoinPositive(s.OldRows); !ids.isEmpty())
        script << QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE tid IN (") + ids + QStringLiteral(");");
    std::vector<qint32> kept = s.NewRows;
    kept.insert(kept.end(), s.KeptRows.begin(), s.KeptRows.end());
    if (const QString ids = schedulingJoinPositive(kept); !ids.isEmpty())
        script << QStringLiteral("UPDATE ") + table + QStringLiteral(" SET DefaultValue = 1 WHERE tid IN (") + ids
                      + QStringLiteral(");");
    if (!script.isEmpty())
        TxpTransaction::RunBatch(dataModule(), script);
}

void TxpqdmSchedulingForm::CommitOldestUndoStep()
{
    if (UndoHistory.empty())
        return;
    // The position drops together with the erased entry, so it still points to the same step. At
    // 501 steps and position 501 both become 500.
    CommitUndoStep(1, QString());
    UndoHistory.erase(UndoHistory.begin());
    SetUndoPosition(property("UndoPosition").toInt() - 1);
}

void TxpqdmSchedulingForm::UndoEdit()
{
    // Step p sits at index p - 1. Its new rows are switched off and its old and kept rows switched
    // on again.
    const int p = UndoPosition();
    if (p == 0)
        return;
    const TUndoHistory &s = UndoHistory[size_t(p - 1)];
    const QString sep = QStringLiteral(", ");
    // Both id lists are built before the reload, as they also tell it which rows changed. With new
    // row 101 and old row 7 the argument is "0, 101,0, 7".
    const QString n = schedulingIdList(s.NewRows, sep);
    std::vector<qint32> back = s.OldRows;
    back.insert(back.end(), s.KeptRows.begin(), s.KeptRows.end());
    const QString o = schedulingIdList(back, sep);
    dataModule().ExecuteSQL(QStringLiteral("update ") + WorkTable + QStringLiteral(" set ActualState=0 where tid in (") + n
                              + QStringLiteral("); "));
    dataModule().ExecuteSQL(QStringLiteral("update ") + WorkTable + QStringLiteral(" set ActualState=1 where tid in (") + o
                              + QStringLiteral("); "));
    // Lowered before the reload, because the condition for current rows is worked out from this
    // position.
    SetUndoPosition(p - 1);
    LoadWeekGrid(false, n + QLatin1Char(',') + o);
}

void TxpqdmSchedulingForm::RedoEdit()
{
    if (UndoPosition() == int(UndoHistory.size()))
        return;
    // Mirror image of UndoEdit: the position is raised first, and the step it then points to is
    // applied again, with new rows on and old and kept rows off.
    SetUndoPosition(UndoPosition() + 1);
    const TUndoHistory &s = UndoHistory[size_t(UndoPosition() - 1)];
    const QString sep = QStringLiteral(", ");
    const QString n = schedulingIdList(s.NewRows, sep);
    std::vector<qint32> off = s.OldRows;
    off.insert(off.end(), s.KeptRows.begin(), s.KeptRows.end());
    const QString o = schedulingIdList(off, sep);
    dataModule().ExecuteSQL(QStringLiteral("update ") + WorkTable + QStringLiteral(" set ActualState=1 where tid in (") + n
                              + QStringLiteral("); "));
    dataModule().ExecuteSQL(QStringLiteral("update ") + WorkTable + QStringLiteral(" set ActualState=0 where tid in (") + o
                              + QStringLiteral("); "));
    LoadWeekGrid(false, n + QLatin1Char(',') + o);
}

// --- locks

bool TxpqdmSchedulingForm::LockCurrentSelection()
{
    return AcquireVariantLock(qint32(GetSelectedKey(cxcbxScheduleVariants, 0)), LockGroups());
}

// Takes the editing lock for a variant and a set of groups and returns whether this form holds it.
// A short record lock on the variant covers the checks, so two clients cannot both find the
// variant free. Inside it the rows of vanished clients are removed, the own row is found or
// inserted, and other holders are looked for. The lock row then stays locked until
// ReleaseVariantLock.
bool TxpqdmSchedulingForm::AcquireVariantLock(qint32 VariantId, const QString &Groups)
{
    // The group lists are compared as text, so the same groups in the same order are needed for
    // the lock to count as held.
    if (LockedVariantId == VariantId && LockedGroups == Groups)
        return true;
    if (LockId != 0)
        ReleaseVariantLock();
    const qint32 user = xpApp().GetUserInfo()->Mid;
    TqdmConnection *c = connection();
    const qint32 client = qint32(c->GetClientID());
    bool result = false;
    QString message;
    bool variantLocked = false;
    bool rowLocked = false;
    // Whatever happens, the variant's record lock goes, and a failure leaves
    // nothing held behind.
    const auto cleanup = qScopeGuard([&] {
        // The removal is caught here because the guard may run while another exception is on its
        // way, and a second one would end the program.
        if (variantLocked) {
            try {
                c->RemoveLock(VariantsTable, QStringLiteral("sh_var_id"), VariantId);
            } catch (const std::exception &) {
            }
        }
        if (!result) {
            if (rowLocked) {
                try {
                    c->RemoveLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), LockId);
                } catch (const std::exception &) {
                }
            }
            // With no lock won, the members go back to "none held", so later calls neither confirm
            // nor release a row that is not ours.
            LockId = 0;
            LockedVariantId = 0;
            LockedGroups = QStringLiteral("0");
        }
    });
    try {
        c->AddLock(VariantsTable, QStringLiteral("sh_var_id"), VariantId);
        variantLocked = true;
        DropGoneClientLocks(c);
        // The first statement looks for a row this user and client left for exactly these groups,
        // the second one makes a new row. It is inserted with flag 0, and the search for other
        // holders asks for flag 1, so the row does not yet count as a lock for anybody.
        const qint32 own = xp::OwnVariantLockRow(
            xp::format(QStringLiteral("SELECT id FROM sh_var_lock WHERE %d = ANY(sh_var_id) AND gid = array[%s]::int[] "
                                      "AND userid = %d AND clientid = %d "),
                       {VariantId, Groups, user, client}),
            xp::format(QStringLiteral("INSERT INTO sh_var_lock(sh_var_id,gid,flag,userid,clientid) VALUES "
                                      "(ARRAY[%d]::int[],ARRAY[%s]::int[],0,%d,%d) returning id;"),
                       {VariantId, Groups, user, client}));
        // Two locks collide when they share the variant and at least one group, so two users can
        // work on separate groups of one variant. The same user on another client counts as
        // another holder, because a difference in either id is enough. An empty intersection has a
        // NULL length and is not a conflict.
        if (const qint32 otherUser = xp::VariantLockHolder(xp::format(
                QStringLiteral("SELECT COALESCE(clientid,0) as client, COALESCE(userid,0) as user FROM sh_var_lock WHERE flag=1  "
                               "AND %0:d = ANY(sh_var_id)  AND array_length(ARRAY_INTERSECT(gid, ARRAY[%1:s]::int[]), 1)>0  "
                               "AND (userid<>%2:d OR clientid<>%3:d) LIMIT 1"),
                {VariantId, Groups, user, client}))) {
            message = QStringLiteral("Выбранный Вами вариант расписания в данный момент редактируется другим пользователем: ")
                      + QStringLiteral("\r\n") + xp::VariantLockHolderName(otherUser);
        } else {
            // LockId is set before the record lock is asked for, as the cleanup needs the id once
            // rowLocked is true. The row is confirmed right away, without waiting for the first
            // timer tick.
            LockId = own;
            c->AddLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), LockId);
            rowLocked = true;
            xp::ConfirmVariantLockRow(LockId, user);
            LockedVariantId = VariantId;
            LockedGroups = Groups;
            result = true;
        }
    } catch (const std::exception &) {
        result = false;
        message.clear();
        ShowWarning(QStringLiteral("Выбранный Вами вариант расписания в данный момент редактируется другим пользователем"));
        return false;
    }
    if (!result)
        ShowInformation(message);
    else
        Timer1->start(schedulingLockConfirmMs);
    return result;
}

void TxpqdmSchedulingForm::ReleaseVariantLock()
{
    if (LockId == 0)
        return;
    const qint32 id = LockId;
    LockedVariantId = 0;
    // Compared before LockedGroups is overwritten. A row is found again by its exact group list,
    // so after a change of the groups it would be of no further use and is deleted below. With the
    // same groups it stays, with flag 0, for the next lock.
    const bool changed = LockGroups() != LockedGroups;
    LockedGroups = QStringLiteral("0");
    // LockId is cleared even if a statement fails, so the form does not go on confirming a lock it
    // meant to give up.
    const auto reset = qScopeGuard([this] { LockId = 0; });
    dataModule().ExecuteSQL(QStringLiteral("UPDATE sh_var_lock SET flag=0, userid=0, confirm = NULL WHERE id = ")
                              + QString::number(id));
    connection()->RemoveLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), id);
    if (changed)
        dataModule().ExecuteSQL(QStringLiteral("DELETE FROM sh_var_lock WHERE id in (") + QString::number(id)
                                  + QStringLiteral(");"));
}

void TxpqdmSchedulingForm::ConfirmVariantLock()
{
    // The timer keeps running after a release, so a tick without a lock has to do nothing.
    if (LockId > 0)
        xp::ConfirmVariantLockRow(LockId, xpApp().GetUserInfo()->Mid);
}

void TxpqdmSchedulingForm::LockConfirmTimerTimer()
{
    // Queued: the confirmation never runs inside another handler's wait.
    QMetaObject::invokeMethod(
        this, [this] { Guard(QStringLiteral("ConfirmVariantLock"), [this] { ConfirmVariantLock(); }); }, Qt::QueuedConnection);
}

void TxpqdmSchedulingForm::ReleaseStaleVariantLocks()
{
    // Frees locks that were never confirmed, that have no user, or whose last confirmation is more
    // than five minutes old. This is how the lock of a program that ended without releasing it
    // becomes free again.
    dataModule().ExecuteSQL(
        QStringLiteral("UPDATE sh_var_lock SET flag=0, userid=0, confirm = NULL WHERE confirm IS NULL or NULLIF(userid,0) IS "
                       "NULL OR confirm + interval '5 minutes' < NOW(); "));
}

// --- small handlers

void TxpqdmSchedulingForm::CancelButtonClick()
{
    close();
}

void TxpqdmSchedulingForm::GridLoaded()
{
    // The members are fetched by the names given in buildUi, so name and lookup must be changed
    // together.
    NameColumn = Grid->ColumnByName(QStringLiteral("NameColumn"));
    Name2Column = Grid->ColumnByName(QStringLiteral("Name2Column"));
}

void TxpqdmSchedulingForm::cxStyleRepository1Loaded()
{
    StyleFound = cxStyleRepository1->Styles().FindByName(QStringLiteral("StyleFound"));
    StyleOdd = cxStyleRepository1->Styles().FindByName(QStringLiteral("StyleOdd"));
    StyleEven = cxStyleRepository1->Styles().FindByName(QStringLiteral("StyleEven"));
}

void TxpqdmSchedulingForm::GridSelectionChanged()
{
    UpdateRoomBusyButton();
}

void TxpqdmSchedulingForm::PopupMenuClose()
{
    // In Qt the shortcut of a disabled or hidden action does not fire. Resetting the items when
    // the menu closes keeps Insert, Delete and the other keys working, whatever state the menu had
    // for the last cell.
    for (QAction *a : PopupMenu->actions()) {
        a->setEnabled(true);
        a->setVisible(true);
    }
}

void TxpqdmSchedulingForm::ColorSelect_cxCheckBoxClick()
{
    // A repaint is enough, as the highlight depends on the check box, the search text and the
    // focused cell and not on loaded data.
    Grid->viewport()->update();
}

void TxpqdmSchedulingForm::LookFor_cxTextEditChange()
{
    Grid->viewport()->update();
}

void TxpqdmSchedulingForm::FormKeyPress(QChar Key)
{
    // Control characters follow the alphabet: Ctrl+Z arrives as 26 and Ctrl+R as 18.
    if (Key.unicode() == 26)
        UndoEdit();
    else if (Key.unicode() == 18)
        RedoEdit();
}

void TxpqdmSchedulingForm::FormKeyUp(int Key, Qt::KeyboardModifiers Shift)
{
    // The mask removes modifiers such as the keypad flag, so the comparisons test for exactly Ctrl
    // or for none. Ctrl+Shift+Z therefore does not undo, and F5 reloads only when pressed alone.
    const Qt::KeyboardModifiers mods = Shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier && Key == Qt::Key_Z)
        UndoEdit();
    else if (mods == Qt::ControlModifier && Key == Qt::Key_R)
        RedoEdit();
    else if (mods == Qt::NoModifier && Key == Qt::Key_F5)
        LoadWeekGrid(true, QStringLiteral("0"));
}

void TxpqdmSchedulingForm::keyPressEvent(QKeyEvent *e)
{
    TxpForm::keyPressEvent(e);
}

void TxpqdmSchedulingForm::keyReleaseEvent(QKeyEvent *e)
{
    TxpForm::keyReleaseEvent(e);
}

bool TxpqdmSchedulingForm::eventFilter(QObject *watched, QEvent *event)
{
    // The form sees the keys of every control (key preview); one keystroke
    // of Ctrl+Z or Ctrl+R is one step, whether it comes as the character or
    // as the release.
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString text = k->text();
        QChar ch = text.size() == 1 ? text.at(0) : QChar();
        // Some key presses carry no text. The character is then worked out from the key itself,
        // provided Ctrl is held.
        if (ch.isNull() && (k->modifiers() & Qt::ControlModifier) && (k->key() == Qt::Key_Z || k->key() == Qt::Key_R))
            ch = QChar(k->key() == Qt::Key_Z ? 26 : 18);
        if (ch.unicode() == 26 || ch.unicode() == 18) {
            // Tells the coming key release that the step is already done. For Ctrl+Z the press
            // undoes once and sets the flag, and the release clears it and is swallowed. If no
            // press was seen here, the release does the step through FormKeyUp.
            m_keyCharHandled = true;
            Guard(QStringLiteral("FormKeyPress"), [this, ch] { FormKeyPress(ch); });
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Z || k->key() == Qt::Key_R) {
            if (m_keyCharHandled) {
                m_keyCharHandled = false;
                return true;
            }
        }
        const int key = k->key();
        const Qt::KeyboardModifiers mods = k->modifiers();
        Guard(QStringLiteral("FormKeyUp"), [this, key, mods] { FormKeyUp(key, mods); });
        // F5, Z and R end here, so the release is not handled a second time further on. All other
        // keys go to the base filter.
        return key == Qt::Key_F5 || key == Qt::Key_Z || key == Qt::Key_R ? true : TxpForm::eventFilter(watched, event);
    }
    return TxpForm::eventFilter(watched, event);
}
