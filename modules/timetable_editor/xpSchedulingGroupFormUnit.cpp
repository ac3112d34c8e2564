/*
 * Builds and runs the window where one group's timetable for a term is edited in a grid of weeks
 * against days and periods. LoadGrid takes the lock, makes columns and rows, has the database fill
 * SchedulingT and turns its rows into cells; two merge passes then stretch long lessons and
 * non-study days over several rows. Cells owns the cell objects and the grid holds bare pointers,
 * so a place must be cleared or repointed before its cell is freed. Changing a filter asks about
 * unsaved work and empties the grid. A timer confirms the lock until it is released.
 */
#include "xpSchedulingGroupFormUnit.h"
#include "xpVariantLockUnit.h"
#include "xpqdmSchedulingFormUnit.h"

#include "BufDataset.h"
#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxlogger.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "varcellunit.h"
#include "xpAppUnit.h"
#include "xpControlErrors.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "TextUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// In milliseconds, so one minute by default. It is shared by all forms: buildUi gives it to the
// timer and TryLock passes it again when the timer starts.
int groupLockConfirmMs = 60000;

// Monday is first, so a day number from 1 to 7, as QDate::dayOfWeek counts, is looked up with day
// - 1.
const char *const GroupDayNames[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};

// A missing column and a null value both give an invalid QDateTime, so callers have to test
// isValid and need not know which columns a query delivers.
QDateTime groupDateTimeField(TBufDataset &ds, const char *name)
{
    TField *f = ds.FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsDateTime() : QDateTime();
}

QDate groupDateField(TBufDataset &ds, const char *name)
{
    return groupDateTimeField(ds, name).date();
}

// TColor of RGB(r, g, b).
qint32 groupRgb(int r, int g, int b)
{
    // Red goes into the lowest byte, the reverse of the usual RRGGBB order. For (255, 177, 100)
    // the result is 0x64B1FF.
    return r | (g << 8) | (b << 16);
}

QLabel *groupLabel(QWidget *parent, QGridLayout *layout, const QString &caption, int row, int col)
{
    auto *l = new QLabel(caption, parent);
    layout->addWidget(l, row, col);
    return l;
}

TcxComboBox *groupCombo(QWidget *parent, QGridLayout *layout, const char *name, int row, int col)
{
    auto *c = new TcxComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    layout->addWidget(c, row, col);
    return c;
}

QCheckBox *groupCheck(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    layout->addWidget(c);
    return c;
}

// In a dialog, Enter pressed in another field would trigger an auto-default button, so that
// behaviour is switched off.
QPushButton *groupButton(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

} // namespace

// --- TScheduleNodeData

TScheduleNodeData::TScheduleNodeData(TcxTreeListNode *Node, qint32 Day, qint32 Period) : Node(Node), Day(Day), Period(Period)
{
    // The row record and its node point to each other. NodeData finds the record through the
    // pointer stored here.
    if (Node)
        Node->setData(this);
}

TScheduleNodeData::~TScheduleNodeData()
{
    // The destructor writes to the node, so the node must still exist at this moment. ClearGrid
    // therefore destroys the records before it clears the grid.
    if (Node)
        Node->setData(nullptr);
}

// --- TLessonDataGroup

void TLessonDataGroup::Assign(const TLessonData &Source)
{
    // The common fields are copied from any lesson. The ones below need a source of the group
    // class; with another class they keep their present values.
    TLessonData::Assign(Source);
    if (auto *s = dynamic_cast<const TLessonDataGroup *>(&Source)) {
        PairTypeId = s->PairTypeId;
        TopicId = s->TopicId;
        TopicDetailId = s->TopicDetailId;
        LessonNum = s->LessonNum;
        RoomName = s->RoomName;
        GroupName = s->GroupName;
        CourseName = s->CourseName;
        LessonTopic = s->LessonTopic;
        TopicCode = s->TopicCode;
        TopicName = s->TopicName;
        PairType = s->PairType;
        Teacher = s->Teacher;
        RoomIdsCsv = s->RoomIdsCsv;
        TeacherIdsCsv = s->TeacherIdsCsv;
    }
}

void TLessonDataGroup::LoadFromDataSet(TBufDataset &DataSet)
{
    // These column names are the contract with the queries of loadCells, ReloadLessonRow and
    // ReloadSQL. A column renamed in one of them has to keep its alias, or the field is no longer
    // filled on that path.
    Sheid = xp::fieldInt(DataSet, "sheid");
    SubgroupId = xp::fieldInt(DataSet, "gid1");
    CourseId = xp::fieldInt(DataSet, "sh_cid");
    PairTypeId = xp::fieldInt(DataSet, "pair_type_id");
    TopicId = xp::fieldInt(DataSet, "f_organizations");
    TopicDetailId = xp::fieldInt(DataSet, "course_tema_detail_id");
    // Only 0, 1 and 2 are used as part numbers; any other value in the table is treated as 0, the
    // whole cell.
    Part = xp::fieldInt(DataSet, "part");
    if (Part < 0 || Part > 2)
        Part = 0;
    Period = xp::fieldInt(DataSet, "period_id");
    Hours = xp::fieldInt(DataSet, "hours");
    StateId = xp::fieldInt(DataSet, "st_state_id");
    StateColor = xp::fieldInt(DataSet, "state_color");
    LessonNum = xp::fieldInt(DataSet, "lesson_num");
    RoomName = xp::fieldText(DataSet, "roomname");
    GroupName = xp::fieldText(DataSet, "name1");
    CourseName = xp::fieldText(DataSet, "coursename");
    TopicCode = xp::fieldText(DataSet, "topic_code");
    TopicName = xp::fieldText(DataSet, "topic_name");
    PairType = xp::fieldText(DataSet, "pair_type");
    Teacher = xp::fieldText(DataSet, "teacher");
    RoomIdsCsv = xp::fieldText(DataSet, "roomid_csv");
    TeacherIdsCsv = xp::fieldText(DataSet, "teachermid_csv");
    // The topic's index is preferred because it is short; its title stands in when there is no
    // index.
    LessonTopic = TopicCode.isEmpty() ? TopicName : TopicCode;
}

void TLessonDataGroup::ReloadSQL(QString &Text) const
{
    // The names are worked out from the ids of the row, so a changed teacher, room or discipline
    // shows up without filling SchedulingT again. WITH ORDINALITY keeps the order of the arrays:
    // roomid {7,3} lists room 7 first. NULLIF turns an empty alias into null so that COALESCE
    // moves on to the next name.
    Text = xp::format(
        QStringLiteral(
            "SELECT t.sheid, t.gid1, t.sh_cid, t.pair_type_id, t.period_id, t.f_organizations, t.course_tema_detail_id, "
            "t.part, t.hours, t.st_state_id, "
            "COALESCE(NULLIF(crs.alias, ''), mc.shortname) AS coursename, et.alias AS pair_type, "
            "COALESCE(o.title_index, '') AS topic_code, COALESCE(o.title, '') AS topic_name, "
            "COALESCE(t.lesson_num, 0) AS lesson_num, g1.name AS name1, ss.state_color, "
            "(SELECT string_agg(r.short_name, ',' ORDER BY u.n) FROM unnest(t.roomid) WITH ORDINALITY u(rid, n) "
            "JOIN rooms r ON r.rid = u.rid) AS roomname, "
            "(SELECT string_agg(COALESCE(NULLIF(pf.\"ShedulingName\", ''), "
            "xp_format_fio(p.lastname, p.firstname, p.patronymic, 1)), ',' ORDER BY u.n) "
            "FROM unnest(t.teacherMid) WITH ORDINALITY u(mid, n) JOIN people p ON p.mid = u.mid "
            "LEFT JOIN xp_personal_file pf ON pf.mid = p.mid) AS teacher, "
            "array_to_string(t.roomid, ',') AS roomid_csv, array_to_string(t.teacherMid, ',') AS teachermid_csv "
            "FROM SchedulingT t "
            "LEFT JOIN courses crs ON crs.cid = t.sh_cid "
            "LEFT JOIN meta_course mc ON mc.id = crs.meta_course "
            "LEFT JOIN eventtools et ON et.typeid = t.pair_type_id "
            "LEFT JOIN organizations o ON o.oid = t.f_organizations "
            "LEFT JOIN groupname g1 ON g1.gid = t.gid1 "
            "LEFT JOIN study_states ss ON ss.st_state_id = t.st_state_id "
            "WHERE t.tid = %d"),
        {Tid});
}

// Puts the pair type first and the lesson number and topic in brackets. Number 3, topic "1.2" and
// type "A" give "A (3/1.2)"; without a topic it is "A (3)", without a number "A (1.2)", and with
// neither just "A".
QString TLessonDataGroup::KindLine() const
{
    QString t = TopicCode.isEmpty() ? TopicName : TopicCode;
    // The topic is limited to 20 characters: a longer one keeps its first 17 and gets three dots.
    if (t.size() > 20)
        t = t.left(17) + QStringLiteral("...");
    QString r;
    if (!t.isEmpty() && LessonNum > 0)
        r = QString::number(LessonNum) + QLatin1Char('/') + t;
    else if (!t.isEmpty())
        r = t;
    else if (LessonNum > 0)
        r = QString::number(LessonNum);
    return r.isEmpty() ? PairType : PairType + QStringLiteral(" (") + r + QLatin1Char(')');
}

// --- TxpCellInfoGroup

TxpCellInfoGroup::TxpCellInfoGroup(TxpSchedulingGroupForm *Owner, const QDate &Date, int ColumnIndex)
    : TxpCellInfo(Owner), ColumnIndex(ColumnIndex), Date(Date), m_form(Owner)
{
    // A new cell covers one period of 2 hours. A VariantId of 0 means that the place cannot be
    // edited, so whoever creates a cell for editing has to set it.
    WeekId = 0;
    VariantId = 0;
    Hours = 2;
}

// Makes the lessons of these cells TLessonDataGroup objects. PartText casts to that class without
// a check, so the cell must not hold lessons of another class.
std::unique_ptr<TLessonData> TxpCellInfoGroup::NewLesson() const
{
    return std::make_unique<TLessonDataGroup>();
}

// Rejects a lesson of another class with an exception at this point, where otherwise the unchecked
// cast in PartText would read fields that do not exist.
void TxpCellInfoGroup::CheckLessonClass(const TLessonData &Lesson) const
{
    if (!dynamic_cast<const TLessonDataGroup *>(&Lesson))
        xp::invalidCast();
}

// ColumnIndex and m_form are not touched, so a cell that receives another's contents stays in its
// own column and form. The date, however, is copied along with the period and variant.
void TxpCellInfoGroup::Assign(const TxpCellInfo &Source)
{
    TxpCellInfo::Assign(Source);
    if (auto *s = dynamic_cast<const TxpCellInfoGroup *>(&Source)) {
        IsNonStudy = s->IsNonStudy;
        Date = s->Date;
        TeacherAll = s->TeacherAll;
        TeacherIdsAllCsv = s->TeacherIdsAllCsv;
        RoomIdsAllCsv = s->RoomIdsAllCsv;
        RoomIdsAllStreamCsv = s->RoomIdsAllStreamCsv;
        WeekName = s->WeekName;
        PeriodName = s->PeriodName;
        PeriodShortName = s->PeriodShortName;
        GroupName = s->GroupName;
        WeekStart = s->WeekStart;
        WeekEnd = s->WeekEnd;
        TermBegin = s->TermBegin;
        TermEnd = s->TermEnd;
        PeriodStartTime = s->PeriodStartTime;
        PeriodStopTime = s->PeriodStopTime;
        PeriodStart = s->PeriodStart;
        PeriodStop = s->PeriodStop;
        Period = s->Period;
        DayOfWeek = s->DayOfWeek;
        WeekId = s->WeekId;
        VariantId = s->VariantId;
    }
}

// Produces the text, size and colour for the lessons of one part of the cell. Lessons sharing a
// place are folded into one block of up to five lines: group, discipline, kind, rooms and
// teachers. The colour of a highlight goes before the colour of a lesson's state.
void TxpCellInfoGroup::PartText(const TLessonList &PartLessons, QString &Text, qint32 &Width, qint32 &LineCount,
                                qint32 &Color) const
{
    // The outputs are set before the early return, so an empty part gives empty text, one line, no
    // width and no colour.
    Text.clear();
    LineCount = 1;
    Width = 0;
    Color = CellPartNoColor;
    if (PartLessons.empty())
        return;
    const auto lesson = [&](size_t i) { return static_cast<const TLessonDataGroup *>(PartLessons[i]); };
    const TxpSchedulingGroupForm *f = m_form;

    // Highlighting works in two ways. With an empty search field, cells that share a discipline
    // with the focused cell are coloured, the focused cell itself excepted. With search text, the
    // lesson's own fields are compared with it.
    if (f && f->ColorSelect_cxCheckBox && f->ColorSelect_cxCheckBox->isChecked()) {
        const QString search = f->LookFor_cxTextEdit->text().trimmed();
        if (search.isEmpty()) {
            const TxpCellInfoGroup *focused = f->FocusedCellInfo();
            if (focused && focused != this) {
                int same = 0;
                for (int k = 0; k < focused->LessonCount(); ++k) {
                    const TLessonDataGroup *fl = focused->Lesson(k);
                    // Two lessons without a discipline name would compare as equal and colour
                    // unrelated cells, so empty names are skipped.
                    if (fl->CourseName.isEmpty())
                        continue;
                    for (size_t i = 0; i < PartLessons.size(); ++i)
                        if (lesson(i)->CourseName == fl->CourseName)
                            ++same;
                }
                if (same > 0 && f->styleCourse)
                    Color = f->styleCourse->Color();
            }
        } else {
            // The first field with a match decides: discipline, teacher, room, topic.
            const TcxStyle *styles[4] = {f->styleCourse, f->styleTeacher, f->styleRoom, f->styleTheme};
            // The loop ends once a colour is set, so a text found in both the teacher and the room
            // gives the teacher's colour. The comparison ignores case and accepts a match anywhere
            // in the field.
            for (int k = 0; k < 4 && Color == CellPartNoColor; ++k) {
                int count = 0;
                for (size_t i = 0; i < PartLessons.size(); ++i) {
                    const TLessonDataGroup *l = lesson(i);
                    const QString *v[4] = {&l->CourseName, &l->Teacher, &l->RoomName, &l->LessonTopic};
                    if (v[k]->trimmed().contains(search, Qt::CaseInsensitive))
                        ++count;
                }
                if (count > 0 && styles[k])
                    Color = styles[k]->Color();
            }
        }
    }

    const TLessonDataGroup *first = lesson(0);
    // The group line is filled only for a lesson whose group is not the one the cell belongs to,
    // so lessons of the whole group do not repeat its name. The order of the five entries is
    // fixed, as the loops below address them by index.
    const auto lines = [this](const TLessonDataGroup *l) {
        return std::array<QString, 5>{l->SubgroupId != GroupId ? l->GroupName : QString(), l->CourseName, l->KindLine(),
                                      l->RoomName, l->Teacher};
    };
    std::array<QString, 5> s = lines(first);
    // The state colour applies only if no highlight was found. A colour that has been set is not
    // replaced by later lessons.
    if (Color == CellPartNoColor && first->StateId != 0)
        Color = first->StateColor;
    qint32 maxState = first->StateId;
    // The first lesson is the reference. A line is marked as different if at least one other
    // lesson deviates from it; lines that agree are shown once.
    bool differs[5] = {false, false, false, false, false};
    for (size_t i = 1; i < PartLessons.size(); ++i) {
        const TLessonDataGroup *l = lesson(i);
        if (l->StateId > maxState) {
            if (Color == CellPartNoColor)
                Color = l->StateColor;
            maxState = l->StateId;
        }
        const std::array<QString, 5> v = lines(l);
        if (l->SubgroupId != GroupId && v[0] != s[0])
            differs[0] = true;
        for (int k = 1; k < 5; ++k)
            if (v[k] != s[k])
                differs[k] = true;
    }
    // In a differing line the values of all lessons are joined, equal ones included, so that
    // positions match between lines. Rooms 101, 101 and 102 give "101/101/102", while three times
    // 101 stays "101".
    for (size_t i = 1; i < PartLessons.size(); ++i) {
        const std::array<QString, 5> v = lines(lesson(i));
        for (int k = 0; k < 5; ++k)
            if (differs[k])
                s[k] += QLatin1Char('/') + v[k];
    }
    Text = s[0];
    LineCount = s[0].isEmpty() ? 0 : 1;
    for (int k = 1; k < 5; ++k) {
        if (s[k].isEmpty())
            continue;
        Text += QStringLiteral("\r\n") + s[k];
        ++LineCount;
        Width = std::max<qint32>(Width, qint32(s[k].size()));
    }
    // Without a group line the text starts with a line break, which is removed here.
    Text = xp::trim(Text);
}

// --- the form

TxpSchedulingGroupForm::TxpSchedulingGroupForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The base class is told to hold back its creation step until FinishCreate, because FormCreate
    // already uses widgets that buildUi makes.
    buildUi();
    FinishCreate();
}

TxpSchedulingGroupForm::~TxpSchedulingGroupForm()
{
    // FormDestroy runs SQL to release the lock and may throw. An exception leaving a destructor
    // would end the program, so it is logged and dropped.
    try {
        FormDestroy();
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("schedule"))
            ->Log(0, QStringLiteral("!!!ERROR!!! FormDestroy: ") + QString::fromUtf8(e.what()));
    }
}

// Has an effect on forms built and locks taken afterwards; a timer that is already running keeps
// its interval.
void TxpSchedulingGroupForm::SetLockConfirmInterval(int Ms)
{
    groupLockConfirmMs = Ms;
}

// The order matters: first the widgets and styles, then the handlers, then the menu and its
// commands, and at the end the loaded() calls that run the handlers set before. Object names are
// set for lookups by name, so they are part of the behaviour and not just labels.
void TxpSchedulingGroupForm::buildUi()
{
    setObjectName(QStringLiteral("xpSchedulingGroupForm"));
    setWindowTitle(QStringLiteral("Редактирование расписания группы на семестр"));
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);

    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *filters = new QGridLayout(top);
    groupLabel(top, filters, QStringLiteral("Учебный год:"), 0, 0);
    SchoolYear = groupCombo(top, filters, "SchoolYear", 1, 0);
    groupLabel(top, filters, QStringLiteral("Факультет:"), 0, 1);
    Facult = groupCombo(top, filters, "Facult", 1, 1);
    groupLabel(top, filters, QStringLiteral("Учебный период:"), 0, 2);
    Term = groupCombo(top, filters, "Term", 1, 2);
    groupLabel(top, filters, QStringLiteral("Группа:"), 0, 3);
    Group = groupCombo(top, filters, "Group", 1, 3);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setAutoDefault(false);
    filters->addWidget(RefreshButton, 1, 4);
    auto *options = new QHBoxLayout;
    filters->addLayout(options, 2, 0, 1, 5);
    ColorSelect_cxCheckBox = groupCheck(
        top, options, "ColorSelect_cxCheckBox",
        QStringLiteral(" Выделить цветом ячейки (согласно параметру поиска или дисциплине выделенной ячейки)."));
    options->addWidget(new QLabel(QStringLiteral("Параметр поиска:"), top));
    LookFor_cxTextEdit = new QLineEdit(top);
    LookFor_cxTextEdit->setObjectName(QStringLiteral("LookFor_cxTextEdit"));
    options->addWidget(LookFor_cxTextEdit);
    cbStreamsHighlightColor = groupCheck(top, options, "cbStreamsHighlightColor", QStringLiteral("Потоки выделить цветом"));
    cbHighlightFullColor = groupCheck(top, options, "cbHighlightFullColor", QStringLiteral("Выделить полную нагрузку цветом"));
    cbStatus0 = groupCheck(top, options, "cbStatus0", QStringLiteral("Неучебные периоды"));
    root->addWidget(top);

    Grid = new TxpTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    root->addWidget(Grid, 1);
    Grid->OptionsView()->setBands(true);
    // This first band holds the day and period columns and stays for the life of the form.
    // IsWeekColumn relies on it having index 0, and mntClearGroupClick on exactly two columns
    // standing before the weeks.
    TcxTreeListBand *band0 = Grid->Bands().Add();
    WeekDayCol = Grid->CreateColumn(band0);
    WeekDayCol->setName(QStringLiteral("WeekDayCol"));
    WeekDayCol->DataBinding()->setValueType(QStringLiteral("String"));
    PairCol = Grid->CreateColumn(band0);
    PairCol->setName(QStringLiteral("PairCol"));
    PairCol->DataBinding()->setValueType(QStringLiteral("String"));
    Grid->setOptionsData({TcxTreeDataOption::tlEditing});

    auto *bottomPanel = new QWidget(ClientArea());
    bottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(bottomPanel);
    CancelButton = groupButton(bottomPanel, bottom, "CancelButton", QStringLiteral("Закрыть"));
    OkButton = groupButton(bottomPanel, bottom, "OkButton", QStringLiteral("Сохранить"));
    // Edits enable this button and ClearGrid disables it, so its state follows whether the loaded
    // grid has changes.
    OkButton->setEnabled(false);
    ErrorButton = groupButton(bottomPanel, bottom, "ErrorButton", QStringLiteral("Проверить ошибки"));
    PrintButton = groupButton(bottomPanel, bottom, "PrintButton", QStringLiteral("Печать по группе"));
    FixRUP = groupButton(bottomPanel, bottom, "FixRUP", QStringLiteral("Проверка дисциплин по УП"));
    CheckButton = groupButton(bottomPanel, bottom, "CheckButton", QStringLiteral("Требования УП"));
    root->addWidget(bottomPanel);

    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    // cxStyleRepository1Loaded finds the styles by these names. A style renamed here has to be
    // renamed there as well.
    const struct {
        const char *Name;
        int R, G, B;
    } styles[] = {{"style1", 240, 240, 240},        {"style2", 255, 255, 225},          {"style3", 191, 205, 219},
                  {"style4", 171, 202, 239},        {"styleCourse", 255, 177, 100},     {"styleTeacher", 190, 253, 181},
                  {"styleRoom", 190, 190, 255},     {"styleTheme", 238, 240, 142},      {"styleStreamRoom", 150, 152, 243},
                  {"styleStreamTeacher", 129, 245, 112}};
    for (const auto &d : styles) {
        TcxStyle *s = cxStyleRepository1->Styles().Add();
        s->setName(QString::fromLatin1(d.Name));
        s->setColor(groupRgb(d.R, d.G, d.B));
        s->setTextColor(0);
    }

    // The timer is only prepared here; TryLock starts it once a lock is held.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(groupLockConfirmMs);

    const auto on = [this](const char *label, std::function<void()> f) {
        return [this, label, f = std::move(f)] { Guard(QString::fromLatin1(label), f); };
    };
    connect(RefreshButton, &QPushButton::clicked, this, on("RefreshButtonClick", [this] { RefreshButtonClick(); }));
    connect(CancelButton, &QPushButton::clicked, this, on("CancelButtonClick", [this] { CancelButtonClick(); }));
    connect(OkButton, &QPushButton::clicked, this, on("OkButtonClick", [this] { OkButtonClick(); }));
    connect(ErrorButton, &QPushButton::clicked, this, on("ErrorButtonClick", [this] { ErrorButtonClick(); }));
    connect(PrintButton, &QPushButton::clicked, this, on("PrintButtonClick", [this] { PrintButtonClick(); }));
    connect(CheckButton, &QPushButton::clicked, this, on("CheckButtonClick", [this] { CheckButtonClick(); }));
    connect(FixRUP, &QPushButton::clicked, this, on("FixRUPClick", [this] { FixRUPClick(); }));
    // The signal is clicked, not toggled: it is sent for the user's click but not for setChecked.
    // So when one of the three boxes unticks the others, their handlers do not run.
    connect(ColorSelect_cxCheckBox, &QCheckBox::clicked, this,
            on("ColorSelect_cxCheckBoxClick", [this] { ColorSelect_cxCheckBoxClick(); }));
    connect(cbStreamsHighlightColor, &QCheckBox::clicked, this,
            on("cbStreamsHighlightColorClick", [this] { cbStreamsHighlightColorClick(); }));
    connect(cbHighlightFullColor, &QCheckBox::clicked, this,
            on("cbHighlightFullColorClick", [this] { cbHighlightFullColorClick(); }));
    connect(LookFor_cxTextEdit, &QLineEdit::textChanged, this,
            on("LookFor_cxTextEditPropertiesEditValueChanged", [this] { LookFor_cxTextEditPropertiesEditValueChanged(); }));
    connect(LookFor_cxTextEdit, &QLineEdit::returnPressed, this,
            on("LookFor_cxTextEditKeyDown", [this] { LookFor_cxTextEditPropertiesEditValueChanged(); }));
    connect(Timer1, &QTimer::timeout, this, on("LockConfirmTimerTimer", [this] { LockConfirmTimerTimer(); }));
    SchoolYear->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("SchoolYearPropertiesChange"), [this] { SchoolYearPropertiesChange(); }); });
    Facult->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("FacultPropertiesEditValueChanged"), [this] { FacultPropertiesEditValueChanged(); });
    });
    Term->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("TermPropertiesEditValueChanged"), [this] { TermPropertiesEditValueChanged(); });
    });
    Group->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("GroupPropertiesEditValueChanged"), [this] { GroupPropertiesEditValueChanged(); });
    });
    // GridContentStyle returns nullptr for a row without data, and the style that the grid
    // proposed is then kept.
    Grid->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *column, TcxTreeListNode *node,
                                                TcxStyle *&style) {
        if (TcxStyle *s = GridContentStyle(column, node))
            style = s;
    });
    Grid->Styles()->setOnGetColumnHeaderStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *, TcxStyle *&style) { style = style1; });
    // Moving along a row changes the column and moving down changes the node. Both lead to the
    // same handler, because the highlight depends on the focused cell as a whole.
    Grid->setOnFocusedColumnChanged([this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListColumn *) {
        Guard(QStringLiteral("GridFocusedColumnChanged"), [this] { GridFocusedColumnChanged(); });
    });
    Grid->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) {
        Guard(QStringLiteral("GridFocusedColumnChanged"), [this] { GridFocusedColumnChanged(); });
    });
    Grid->setOnClick([this](QObject *) { Guard(QStringLiteral("GridClick"), [this] { GridClick(); }); });
    Grid->setOnDeletion([](TcxCustomTreeList *, TcxTreeListNode *node) {
        // The row data goes with its node.
        if (node)
            node->setData(nullptr);
    });
    Grid->setOnLoaded([this](QObject *) { Guard(QStringLiteral("GridLoaded"), [this] { GridLoaded(); }); });
    cxStyleRepository1->setOnLoaded([this](QObject *) { cxStyleRepository1Loaded(); });
    buildMenu();
    connectLessonCommands();
    connectRangeCommands();
    connectReplaceCommands();
    // The tooltip events arrive at the viewport, not at the grid, so the filter for the date hints
    // is installed there.
    Grid->viewport()->installEventFilter(this);
    // These two calls fire the handlers registered above, which fill the style and column
    // pointers. Called any earlier they would find no handler, and the style pointers would not be
    // filled.
    cxStyleRepository1->loaded();
    Grid->loaded();
}

void TxpSchedulingGroupForm::cxStyleRepository1Loaded()
{
    const auto find = [this](const char *name) {
        return cxStyleRepository1->Styles().FindByName(QString::fromLatin1(name));
    };
    style1 = find("style1");
    style2 = find("style2");
    style3 = find("style3");
    style4 = find("style4");
    styleCourse = find("styleCourse");
    styleTeacher = find("styleTeacher");
    styleRoom = find("styleRoom");
    styleTheme = find("styleTheme");
    styleStreamRoom = find("styleStreamRoom");
    styleStreamTeacher = find("styleStreamTeacher");
}

// Takes the two fixed columns from the grid by name again, so the pointers belong to the columns
// it holds after loading.
void TxpSchedulingGroupForm::GridLoaded()
{
    WeekDayCol = Grid->ColumnByName(QStringLiteral("WeekDayCol"));
    PairCol = Grid->ColumnByName(QStringLiteral("PairCol"));
}

void TxpSchedulingGroupForm::FormCreate()
{
    TxpForm::FormCreate();
    Cells.clear();
    ErrorButton->setEnabled(false);
    EditLocked = false;
    // The value -1 matches no real key. The first LoadGrid therefore sees a changed term and group
    // and reads FirstLoadMaxSheid.
    LoadedTermId = LoadedGroupId = LastTermId = LastGroupId = -1;
    SkipErrorButtonReset = false;
    InColourToggle = false;
}

// Fills the year and faculty filters; the terms and groups follow from the handlers of those two.
void TxpSchedulingGroupForm::FormShow()
{
    TxpForm::FormShow();
    FillSchoolYearCombo(SchoolYear, false);
    FillDivisionsComboBox(Facult, QStringLiteral("faculty"), QStringLiteral("faculty"), QString(), 0, false, false);
    OkButton->setVisible(!ReadOnly);
    OkButton->setEnabled(false);
    // SetEditMode overwrites ReadOnly with each lock taken or lost. The value that came from the
    // user's rights is kept here, so that it can be restored.
    RightsReadOnly = ReadOnly;
}

// --- filters

void TxpSchedulingGroupForm::revertFilter(TcxComboBox *Combo, qint64 Key)
{
    // Putting the old key back is itself a change of the combo. With events locked it does not
    // call the change handler, which would ask about saving once more.
    Combo->SetEventsLocked(true, false);
    const auto unlock = qScopeGuard([Combo] { Combo->SetEventsLocked(false, false); });
    SelectComboByKey(Combo, Key);
}

// A change of year refills the terms and groups and empties the grid. If the user does not agree
// to leave unsaved work, the combo goes back to the year shown before.
void TxpSchedulingGroupForm::SchoolYearPropertiesChange()
{
    if (!askToSave(false)) {
        revertFilter(SchoolYear, m_shownYear);
        return;
    }
    // Remembered only after consent, so this is the value to return to when a later change is
    // refused.
    m_shownYear = GetSelectedKey(SchoolYear, 0);
    const qint32 year = qint32(GetSelectedKey(SchoolYear, 0));
    // Filling the combo would otherwise fire the term handler for each step. The inner block ends
    // the locking before the grid is cleared and the groups are filled.
    Term->SetEventsLocked(true, false);
    {
        const auto unlock = qScopeGuard([this] { Term->SetEventsLocked(false, true); });
        Term->clear();
        // Year 0 switches the condition off and lists the terms of all years.
        dataModule().FillComboFromSQL(
            Term,
            xp::format(QStringLiteral("select trmid, title from terms where ((%0:d=0) or (year = %0:d)) "
                                    "order by to_date(term_begin,'dd.mm.yyy')"),
                     {year}),
            false, false);
        // The term running today is preferred. If there is none, or it is not in the list of the
        // chosen year, the first term is taken.
        const qint32 current = xp::sqlInt(QStringLiteral("select xp_fget_cur_trim(now())"), 0);
        if (!(current > 0 && SelectComboByKey(Term, current)) && Term->count() > 0)
            Term->setCurrentIndex(0);
    }
    ClearGrid();
    fillGroups();
}

// The grid is emptied at once, because the group it shows may not be in the new faculty's list.
void TxpSchedulingGroupForm::FacultPropertiesEditValueChanged()
{
    if (!askToSave(false)) {
        revertFilter(Facult, m_shownFaculty);
        return;
    }
    m_shownFaculty = GetSelectedKey(Facult, 0);
    ClearGrid();
    fillGroups();
}

// The group list depends on year and faculty only, so a new term empties the grid but leaves the
// groups alone.
void TxpSchedulingGroupForm::TermPropertiesEditValueChanged()
{
    if (!askToSave(false)) {
        revertFilter(Term, m_shownTerm);
        return;
    }
    m_shownTerm = GetSelectedKey(Term, 0);
    ClearGrid();
}

void TxpSchedulingGroupForm::GroupPropertiesEditValueChanged()
{
    if (!askToSave(false)) {
        revertFilter(Group, m_shownGroup);
        return;
    }
    m_shownGroup = GetSelectedKey(Group, 0);
    ClearGrid();
}

// Lists the groups of the chosen faculty and year; 0 for either switches its condition off. A
// group without a faculty of its own is placed by its cathedra's faculty. The name used in the
// history of the group goes before its present one.
void TxpSchedulingGroupForm::fillGroups()
{
    const qint32 faculty = qint32(GetSelectedKey(Facult, 0));
    const qint32 year = qint32(GetSelectedKey(SchoolYear, 0));
    Group->SetEventsLocked(true, false);
    // The guard also covers the selection of the first group below, so the events stay locked
    // until the combo has its final state.
    const auto unlock = qScopeGuard([this] { Group->SetEventsLocked(false, true); });
    Group->clear();
    dataModule().FillComboFromSQL(
        Group,
        xp::format(QStringLiteral("SELECT DISTINCT g.gid, COALESCE(NULLIF(gh.name, ''), g.name) AS name FROM groupname g "
                                "JOIN group_history gh ON gh.gid = g.gid "
                                "LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra "
                                "WHERE g.cid = -1 AND NULLIF(g.owner_gid, 0) IS NULL "
                                "AND (%0:d = 0 OR COALESCE(g.idfaculty, c.faculty) = %0:d) "
                                "AND (%1:d = 0 OR gh.school_year = %1:d) ORDER BY 2"),
                 {faculty, year}),
        false, false);
    if (Group->count() > 0)
        Group->setCurrentIndex(0);
}

// Both keys are tested before anything is locked or loaded. LoadGrid tests them again, since F5
// calls it directly.
void TxpSchedulingGroupForm::RefreshButtonClick()
{
    if (GetSelectedKey(Term, 0) <= 0) {
        ShowWarning(QStringLiteral("Выберите учебный период"));
        return;
    }
    if (GetSelectedKey(Group, 0) <= 0) {
        ShowWarning(QStringLiteral("Выберите группу"));
        return;
    }
    LoadGrid();
}

void TxpSchedulingGroupForm::CancelButtonClick()
{
    close();
}

void TxpSchedulingGroupForm::keyPressEvent(QKeyEvent *e)
{
    // Only the plain key reloads; combinations with Ctrl, Shift or Alt go on to the base class.
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        Guard(QStringLiteral("FormKeyDown"), [this] { LoadGrid(); });
        return;
    }
    TxpForm::keyPressEvent(e);
}

// --- closing

void TxpSchedulingGroupForm::FormCloseQuery(bool &CanClose)
{
    CanClose = askToSave(true);
}

// The question about unsaved work is asked before the base class sees the event. A refusal ignores
// the event, which keeps the window open.
void TxpSchedulingGroupForm::closeEvent(QCloseEvent *e)
{
    bool can = true;
    Guard(QStringLiteral("FormCloseQuery"), [this, &can] { FormCloseQuery(can); });
    if (!can) {
        e->ignore();
        return;
    }
    TxpForm::closeEvent(e);
}

// The timer stops first, so that no confirmation is sent while the form is taken down. The grid is
// emptied before the lock goes. Grid is null if the form was not built, and then there is nothing
// to undo.
void TxpSchedulingGroupForm::FormDestroy()
{
    if (!Grid)
        return;
    Timer1->stop();
    ClearGrid();
    Cells.clear();
    ReleaseLock();
}

// --- the grid

TScheduleNodeData *TxpSchedulingGroupForm::NodeData(TcxTreeListNode *Node) const
{
    // The stored pointer is untyped, and the cast relies on the TScheduleNodeData constructor
    // being the one that sets it. After the record is gone the node holds nullptr.
    return Node ? static_cast<TScheduleNodeData *>(Node->Data()) : nullptr;
}

bool TxpSchedulingGroupForm::IsWeekColumn(TcxTreeListColumn *Column) const
{
    if (!Column)
        return false;
    // Band 0 carries the day and period names; each later band is a month of week columns.
    TcxTreeListBand *band = Column->Band();
    return band && band->Index() > 0;
}

// Returns nullptr for anything that is not a cell of this form: no node or column, an empty place,
// or the plain text that putMarks writes for a holiday. Most commands rely on this instead of
// testing the place themselves.
TxpCellInfoGroup *TxpSchedulingGroupForm::GetCellInfo(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    if (!Node || !Column)
        return nullptr;
    const QVariant v = Node->getValue(Column->ItemIndex());
    if (!VarIsCellData(v))
        return nullptr;
    return dynamic_cast<TxpCellInfoGroup *>(VarToCellData(v));
}

TxpCellInfoGroup *TxpSchedulingGroupForm::FocusedCellInfo() const
{
    return GetCellInfo(Grid->GetFocusedNode(), Grid->GetFocusedColumn());
}

QDate TxpSchedulingGroupForm::CellDate(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    TScheduleNodeData *rec = NodeData(Node);
    if (!rec || !IsWeekColumn(Column))
        return QDate();
    // The tag of a week column is the Julian day of its Monday. Day 3 adds 2 and gives the
    // Wednesday.
    return QDate::fromJulianDay(Column->Tag()).addDays(rec->Day - 1);
}

// Finds the place for a date and period, the reverse of CellDate. On false one of the two outputs
// may still be set, so only a true result may be used.
bool TxpSchedulingGroupForm::FindCell(const QDate &Date, qint32 Period, TcxTreeListNode *&Node,
                                      TcxTreeListColumn *&Column) const
{
    Node = nullptr;
    Column = nullptr;
    if (!Date.isValid())
        return false;
    // Goes back to the Monday of the week: for a Thursday, day 4, it adds 1 - 4 = -3 days. The
    // result is comparable with the column tags, which are Mondays too.
    const qint64 monday = Date.addDays(1 - Date.dayOfWeek()).toJulianDay();
    for (int i = 0; i < Grid->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = Grid->Columns()[i];
        if (IsWeekColumn(c) && c->Tag() == monday) {
            Column = c;
            break;
        }
    }
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (TScheduleNodeData *r = NodeData(n); r && r->Day == Date.dayOfWeek() && r->Period == Period) {
            Node = n;
            break;
        }
    return Node && Column;
}

// Stores a bare pointer and leaves ownership with Cells. The cell that was in the place before is
// not freed, so the caller has to deal with it.
void TxpSchedulingGroupForm::storeCell(TcxTreeListNode *Node, TcxTreeListColumn *Column, TxpCellInfoGroup *Cell)
{
    QVariant v;
    VarFromCellData(v, Cell);
    Node->setValue(Column->ItemIndex(), v);
}

// Destroys the cell, so no place in the grid may refer to it any more. A pointer that is not in
// Cells is ignored.
void TxpSchedulingGroupForm::freeCell(TxpCellInfoGroup *Cell)
{
    const auto it = std::find_if(Cells.begin(), Cells.end(), [Cell](const auto &c) { return c.get() == Cell; });
    if (it != Cells.end())
        Cells.erase(it);
}

// Extends Cell over the row of Node: the row's period is added, the place shows Cell, and the cell
// that was there is absorbed and freed. If the place held no cell but mark text, the text is
// simply replaced.
void TxpSchedulingGroupForm::absorbInto(TxpCellInfoGroup *Cell, TcxTreeListNode *Node, TcxTreeListColumn *Column)
{
    TxpCellInfoGroup *other = GetCellInfo(Node, Column);
    TScheduleNodeData *rec = NodeData(Node);
    if (rec)
        Cell->PushExtraPeriod(rec->Period);
    storeCell(Node, Column, Cell);
    // When the row already shows this cell there is nothing to absorb; going on would free the
    // cell that is still in use.
    if (other && other != Cell) {
        Cell->AbsorbCell(*other);
        // No place may keep the freed cell.
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            if (GetCellInfo(n, Column) == other)
                storeCell(n, Column, Cell);
        freeCell(other);
    }
}

// Takes everything loaded out of the form, in an order that leaves no dangling pointer: places,
// row records, nodes and columns, and finally the cells. It also forgets the loaded term and
// group, so LoadGrid has to put them back afterwards.
void TxpSchedulingGroupForm::ClearGrid()
{
    LoadedTermId = -1;
    LoadedGroupId = -1;
    Grid->BeginUpdate();
    {
        const auto end = qScopeGuard([this] { Grid->EndUpdate(); });
        // The places are emptied first, so nothing in the grid refers to a cell when Cells is
        // cleared below.
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            for (int i = 0; i < Grid->GetColumnCount(); ++i)
                n->setValue(i, xp::varNull());
        // The records reset the data pointer of their nodes on destruction, so they must go while
        // the nodes still exist.
        m_rows.clear();
        Grid->Clear();
        // Deletes from the end so that indexes stay valid, and stops at band 0 with the fixed
        // columns.
        while (Grid->Bands().Count() > 1)
            Grid->Bands().Delete(Grid->Bands().Count() - 1);
        Grid->ApplyBands(36);
    }
    Grid->FullRefresh();
    Cells.clear();
    m_weekStarts.clear();
    Marks.clear();
    ErrorButton->setEnabled(false);
    // With an empty grid there is nothing to save, so the save button goes back to disabled.
    OkButton->setEnabled(false);
}

// Makes one column for each week that the term touches, grouped into bands by month. The tag set
// on each column is what FindCell and CellDate work with.
void TxpSchedulingGroupForm::buildWeekColumns(const QDate &TermBegin, const QDate &TermEnd)
{
    // The term is widened to whole weeks. A start on Wednesday, day 3, moves back by 2 days to
    // Monday; an end on Friday, day 5, moves on by 2 to Sunday.
    QDate d = TermBegin.addDays(1 - TermBegin.dayOfWeek());
    const QDate lastSunday = TermEnd.addDays(7 - TermEnd.dayOfWeek());
    const int width = QFontMetrics(Grid->font()).horizontalAdvance(QStringLiteral("WWWWW"));
    while (d <= lastSunday) {
        // The month is that of the Monday, so a week that runs over the end of a month stands
        // under the earlier one.
        const QString month = MonthNameCase(d.month(), true, 0);
        TcxTreeListBand *band = nullptr;
        // A count of 2 means that at least one month band exists besides the fixed one. Looking at
        // the last band is enough, because the weeks come in order of date.
        if (Grid->Bands().Count() >= 2) {
            TcxTreeListBand *last = Grid->Bands().GetItem(Grid->Bands().Count() - 1);
            if (last->Caption()->Text() == month)
                band = last;
        }
        if (!band) {
            band = Grid->Bands().Add();
            band->Caption()->setText(month);
            band->Caption()->setAlignHorz(taCenter);
        }
        TcxTreeListColumn *c = Grid->CreateColumn(band);
        // The date makes the name unique within the grid.
        c->setName(QStringLiteral("WeekCol%1").arg(d.toString(QStringLiteral("yyyyMMdd"))));
        c->Caption()->setText(QString::number(d.day()));
        c->Caption()->setAlignHorz(taCenter);
        c->DataBinding()->setValueType(QStringLiteral("Object"));
        c->setTag(d.toJulianDay());
        c->setWidth(width);
        m_weekStarts.push_back(d);
        d = d.addDays(7);
    }
}

// Collects the calendar periods of the group first and the holidays after them. The order has
// consequences: putMarks lets a later mark overwrite the text of an earlier one, while
// mergeNonStudy takes the first mark that covers a date.
void TxpSchedulingGroupForm::loadMarks()
{
    Marks.clear();
    // Grown as needed: the calendar may hold any number of periods and holidays.
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT date_from, date_to, p.shortname, p.color,p.out_schedule FROM schedule_calendar_dates d "
                           "JOIN schedule_calendar c ON c.id_si = d.id_si  JOIN processes p ON p.pid = d.process_id AND "
                           "p.pid<>2  WHERE c.status = 1 AND c.term_id = %d AND d.gid = %d order BY date_from"),
            {LoadedTermId, LoadedGroupId}));
        for (q->First(); !q->Eof(); q->Next()) {
            TScheduleMark m;
            m.From = groupDateField(*q, "date_from");
            m.To = groupDateField(*q, "date_to");
            m.ShortName = xp::fieldText(*q, "shortname");
            m.Color = xp::fieldInt(*q, "color");
            TField *out = q->FindField(QStringLiteral("out_schedule"));
            // A mark counts as study time unless out_schedule is present and true; a null or a
            // missing column leaves it as study.
            m.IsStudy = !(out && !out->IsNull() && out->AsBoolean());
            Marks.push_back(m);
        }
    }
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT h.date, h.name, (SELECT p.color FROM processes p WHERE p.pid = 9) AS color "
                                "FROM holidays h JOIN vw_group_terms gt ON h.date BETWEEN gt.term_begin AND gt.term_end "
                                "WHERE gt.std_trmid = %d AND gt.gid = %d ORDER BY h.date"),
                 {LoadedTermId, LoadedGroupId}));
    for (q->First(); !q->Eof(); q->Next()) {
        TScheduleMark m;
        // A holiday is a span of a single day and counts as non-study in every case.
        m.From = m.To = groupDateField(*q, "date");
        m.ShortName = xp::fieldText(*q, "name");
        m.Color = xp::fieldInt(*q, "color");
        m.IsStudy = false;
        Marks.push_back(m);
    }
}

// Adds a row for each period of each day. The check box decides whether periods with a status
// other than 1 are listed too, and year 0 takes the periods of all years.
void TxpSchedulingGroupForm::buildRows()
{
    const qint32 year = qint32(GetSelectedKey(SchoolYear, 0));
    const QString sql = cbStatus0->isChecked()
                            ? xp::format(QStringLiteral("select lid, name from periods where ((%0:d=0) or (s_year_id = %0:d)) "
                                                      "order by starttime"),
                                       {year})
                            : xp::format(QStringLiteral("select lid, name from periods where status = 1 and ((%0:d=0) or "
                                                      "(s_year_id = %0:d)) order by starttime"),
                                       {year});
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    std::vector<std::pair<qint32, QString>> periods;
    for (q->First(); !q->Eof(); q->Next())
        periods.emplace_back(xp::fieldInt(*q, "lid"), xp::fieldText(*q, "name"));
    // With 8 periods this gives 56 rows: first all of Monday, then Tuesday and so on, each in
    // order of starting time. The merging and the day commands rely on a day's rows being
    // adjacent.
    for (int day = 1; day <= 7; ++day)
        for (const auto &[lid, name] : periods) {
            TcxTreeListNode *node = Grid->Add();
            // m_rows owns the record; the node only points to it.
            m_rows.push_back(std::make_unique<TScheduleNodeData>(node, day, lid));
            node->setValue(WeekDayCol->ItemIndex(), QString::fromUtf8(GroupDayNames[day - 1]));
            node->setValue(PairCol->ItemIndex(), name);
        }
}

// Writes the short names of holidays and calendar periods as plain text into the places of their
// days. It runs before loadCells, which replaces the text wherever SchedulingT supplies a cell.
void TxpSchedulingGroupForm::putMarks()
{
    for (const TScheduleMark &m : Marks) {
        if (!m.From.isValid() || !m.To.isValid())
            continue;
        // A mark may reach beyond the term. FindCell has no column for such days, and they are
        // passed over.
        for (QDate d = m.From; d <= m.To; d = d.addDays(1))
            for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
                TScheduleNodeData *r = NodeData(n);
                if (!r || r->Day != d.dayOfWeek())
                    continue;
                TcxTreeListNode *node = nullptr;
                TcxTreeListColumn *column = nullptr;
                if (FindCell(d, r->Period, node, column))
                    node->setValue(column->ItemIndex(), m.ShortName);
            }
    }
}

// Turns the rows of SchedulingT into cells and lessons. A row is one lesson, and rows with the
// same date and period go into one cell. Returns false, with the grid emptied, if the timetable
// cannot be edited here.
bool TxpSchedulingGroupForm::loadCells()
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "SELECT t.*, COALESCE(o.title_index, '') AS topic_code, COALESCE(o.title, '') AS topic_name, "
        "array_to_string(t.teachermid, ',') AS teachermid_csv, array_to_string(t.teacher_id_all, ',') AS teacherid_all_csv, "
        "array_to_string(t.roomid, ',') AS roomid_csv, array_to_string(t.roomid_all, ',') AS roomid_all_csv, "
        "array_to_string(t.roomid_all_stream, ',') AS roomid_all_stream_csv, "
        "(SELECT string_agg(r.short_name, ',') FROM rooms r WHERE r.rid = ANY(t.roomid_all)) AS roomid_all_name "
        "FROM SchedulingT t LEFT JOIN organizations o ON o.oid = t.f_organizations ORDER BY t.period_start, t.tid"));
    // Remembers for each variant the week in which it was first met.
    QMap<qint32, qint32> variantWeeks;
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = nullptr;
        TcxTreeListColumn *column = nullptr;
        // A row for a date or period that the grid does not show is skipped, for instance when
        // periods of another status are hidden.
        if (!FindCell(groupDateField(*q, "date"), xp::fieldInt(*q, "period_id"), node, column))
            continue;
        const qint32 variant = xp::fieldInt(*q, "sh_var_id");
        const qint32 week = xp::fieldInt(*q, "week_id");
        // A variant may belong to one week only. If variant 5 came with week 10 and now comes with
        // week 11, loading stops, and the cells made so far are removed again.
        if (variantWeeks.contains(variant) && variantWeeks.value(variant) != week) {
            ClearGrid();
            ShowWarning(QStringLiteral("Редактирование невозможно!\r\nОдин вариант расписания назначен нескольким неделям"));
            return false;
        }
        TxpCellInfoGroup *cell = GetCellInfo(node, column);
        // Without a variant and without occupied rooms there is nothing to show. The place is
        // emptied, which also wipes a mark text, unless an earlier row has already made a cell
        // there.
        if (variant <= 0 && xp::fieldText(*q, "roomid_all_csv").isEmpty()) {
            if (!cell)
                node->setValue(column->ItemIndex(), xp::varNull());
            continue;
        }
        if (!variantWeeks.contains(variant))
            variantWeeks.insert(variant, week);
        // The fields describing the slot are taken from the first row of the place; later rows
        // only add their lesson and possibly more hours.
        if (!cell) {
            Cells.push_back(std::make_unique<TxpCellInfoGroup>(this, groupDateField(*q, "date"), column->ItemIndex()));
            cell = Cells.back().get();
            cell->VariantId = variant;
            cell->WeekId = week;
            cell->TeacherAll = xp::fieldText(*q, "teacherall");
            cell->TeacherIdsAllCsv = xp::fieldText(*q, "teacherid_all_csv");
            cell->RoomIdsAllCsv = xp::fieldText(*q, "roomid_all_csv");
            cell->RoomIdsAllStreamCsv = xp::fieldText(*q, "roomid_all_stream_csv");
            cell->DayOfWeek = xp::fieldInt(*q, "day_of_week");
            cell->Period = xp::fieldInt(*q, "period");
            cell->WeekName = xp::fieldText(*q, "week_name");
            cell->PeriodName = xp::fieldText(*q, "period_name");
            cell->PeriodShortName = xp::fieldText(*q, "period_short_name");
            cell->GroupName = xp::fieldText(*q, "groupname");
            cell->WeekStart = groupDateField(*q, "week_start");
            cell->WeekEnd = groupDateField(*q, "week_end");
            cell->TermBegin = groupDateField(*q, "term_begin");
            cell->TermEnd = groupDateField(*q, "term_end");
            cell->PeriodStartTime = xp::fieldInt(*q, "period_starttime");
            cell->PeriodStopTime = xp::fieldInt(*q, "period_stoptime");
            cell->PeriodStart = groupDateTimeField(*q, "period_start");
            cell->PeriodStop = groupDateTimeField(*q, "period_stop");
        }
        cell->GroupId = LoadedGroupId;
        // The longest lesson decides. Starting from the constructor's 2, rows with 2 and 4 hours
        // give a cell of 4 hours, which mergeExtended then spreads over two rows.
        cell->Hours = std::max(xp::fieldInt(*q, "hours"), cell->Hours);
        TLessonData *lesson = cell->LoadLesson(xp::fieldInt(*q, "tid"), *q);
        // Only a sheid that reads as 0 marks an empty slot. Lessons added but not stored yet have
        // -1 and count as real ones.
        lesson->IsPlaceholder = xp::fieldInt(*q, "sheid") == 0;
        storeCell(node, column, cell);
    }
    return true;
}

// Spreads lessons of more than 2 hours over the rows of the following periods. It needs all cells
// to be loaded, because it absorbs the ones it covers.
void TxpSchedulingGroupForm::mergeExtended()
{
    for (int i = 0; i < Grid->GetColumnCount(); ++i) {
        TcxTreeListColumn *column = Grid->Columns()[i];
        if (!IsWeekColumn(column))
            continue;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            TxpCellInfoGroup *cell = GetCellInfo(n, column);
            TScheduleNodeData *rec = NodeData(n);
            if (!cell || !rec || cell->ActiveLessonCount() == 0 || cell->Hours <= 2)
                continue;
            // One row accounts for 2 hours. With 6 hours the rest goes 6, 4, 2, so two further
            // rows are taken and the lesson covers three.
            int rest = cell->Hours;
            while (rest > 2) {
                TcxTreeListNode *next = n->GetNextSibling();
                TScheduleNodeData *nextRec = NodeData(next);
                // At the end of the day the spreading stops, even if hours are left over.
                if (!next || !nextRec || nextRec->Day != rec->Day)
                    break;
                absorbInto(cell, next, column);
                rest -= 2;
                // The outer loop is moved along, so it goes on after the span and does not start
                // again inside it.
                n = next;
            }
        }
    }
}

// Joins the rows of a non-study day into one cell per week column. It runs after mergeExtended,
// when the lessons already cover all their rows; a cell with an active lesson does not start such
// a span.
void TxpSchedulingGroupForm::mergeNonStudy()
{
    for (int i = 0; i < Grid->GetColumnCount(); ++i) {
        TcxTreeListColumn *column = Grid->Columns()[i];
        if (!IsWeekColumn(column))
            continue;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
            TScheduleNodeData *rec = NodeData(n);
            TxpCellInfoGroup *cell = GetCellInfo(n, column);
            if (!rec || !cell || cell->ActiveLessonCount() > 0)
                continue;
            // The first mark covering the date decides, and the calendar periods stand before the
            // holidays in the list. A study mark found first therefore leaves the day's rows
            // separate.
            const auto mark = std::find_if(Marks.begin(), Marks.end(), [cell](const TScheduleMark &m) {
                return m.From <= cell->Date && cell->Date <= m.To;
            });
            if (mark == Marks.end())
                continue;
            cell->IsNonStudy = !mark->IsStudy;
            if (!cell->IsNonStudy)
                continue;
            for (TcxTreeListNode *next = n->GetNextSibling(); next; next = next->GetNextSibling()) {
                TScheduleNodeData *nextRec = NodeData(next);
                // A row without a cell ends the span, as does the next day.
                if (!nextRec || !GetCellInfo(next, column) || nextRec->Day != rec->Day)
                    break;
                absorbInto(cell, next, column);
                n = next;
            }
        }
    }
}

// Reloads the grid for the selected term and group: lock, question about unsaved work, columns and
// rows, filling of SchedulingT, cells, merging. The steps depend on one another in this order. On
// an early return the guard further down restores the window.
void TxpSchedulingGroupForm::LoadGrid()
{
    if (!RightsReadOnly) {
        // Only one lock id is kept, so the old lock has to be released before another one is
        // taken.
        ReleaseLock();
        LockVariants(termVariants());
    } else {
        EditLocked = true;
    }
    // The drag source points to a node and a column that ClearGrid is about to remove, so it is
    // forgotten first, together with the clipboard.
    Clipboard.reset();
    DragSourceNode = nullptr;
    DragSourceColumn = nullptr;
    if (!askToSave(true))
        return;

    LoadedTermId = qint32(GetSelectedKey(Term, -1));
    LoadedGroupId = qint32(GetSelectedKey(Group, -1));
    if (LoadedTermId <= 0) {
        ShowWarning(QStringLiteral("Укажите учебный период"));
        Term->setFocus();
        return;
    }
    if (LoadedGroupId <= 0) {
        ShowWarning(QStringLiteral("Укажите группу"));
        Group->setFocus();
        return;
    }
    ColorSelect_cxCheckBox->setChecked(false);
    // The highest stored sheid is read only when the term or group differs from the last load.
    // Reloading the same pair keeps the value from its first load.
    if (LoadedTermId != LastTermId || LoadedGroupId != LastGroupId) {
        LastTermId = LoadedTermId;
        LastGroupId = LoadedGroupId;
        FirstLoadMaxSheid = xp::sqlInt(QStringLiteral(" SELECT MAX(sheid) FROM qdm_schedule "), 0);
    }

    // The form is disabled for the whole load, so that no command can reach cells that are half
    // built.
    setEnabled(false);
    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    busy->setWindowTitle(QStringLiteral("Загрузка..."));
    busy->SetTitle(QStringLiteral("Идет загрузка данных"));
    busy->SetMax(8);
    busy->SetPosition(1);
    busy->show();
    // Counts the BeginUpdate calls still open. If loading breaks off, the guard closes them; on
    // the normal path the count is lowered before EndUpdate, so the guard does not close it a
    // second time.
    int updates = 0;
    const auto restore = qScopeGuard([this, &busy, &updates] {
        while (updates-- > 0)
            Grid->EndUpdate();
        if (busy) {
            busy->close();
            busy.reset();
        }
        setEnabled(true);
        activateWindow();
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            n->OptimalHeight();
        if (Grid->isVisible() && Grid->isEnabled())
            Grid->setFocus();
    });

    // If the view has no row for the pair, the dates stay invalid and no week columns are made.
    // The rows still appear, but no lesson finds a column.
    QDate termBegin, termEnd;
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select term_begin, term_end from vw_group_terms where std_trmid = %d and gid = %d"),
                     {LoadedTermId, LoadedGroupId}));
        if (!q->Eof()) {
            termBegin = groupDateField(*q, "term_begin");
            termEnd = groupDateField(*q, "term_end");
        }
    }
    busy->StepBy(1);
    const qint32 term = LoadedTermId;
    const qint32 group = LoadedGroupId;
    ClearGrid();
    // The clearing forgets the pair; the grid is of this one.
    LoadedTermId = term;
    LoadedGroupId = group;
    Grid->BeginUpdate();
    ++updates;
    ErrorButton->setEnabled(true);
    if (termBegin.isValid() && termEnd.isValid())
        buildWeekColumns(termBegin, termEnd);
    // The marks are read with the term and group restored above. Placing them needs both the
    // columns and the rows, so putMarks comes last.
    loadMarks();
    buildRows();
    putMarks();
    busy->StepBy(1);

    // The database function fills SchedulingT for this group and term. Everything after it works
    // on that table, not on the stored timetable.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("select qdm_fill_scheduling_group_1h(%d, %d);"), {LoadedTermId, LoadedGroupId}));
    // A lesson without hours would count as shorter than a row; it is set to one period before the
    // cells take their hours from the table.
    dataModule().ExecuteSQL(QStringLiteral("update SchedulingT set hours=2 where coalesce(hours,0)=0; "));
    // The edit commands set this column to 1 on the rows they change. The statement fails if the
    // column exists, so it relies on each fill leaving a table without it.
    dataModule().ExecuteSQL(QStringLiteral("alter table SchedulingT add column IsEdited integer;"));
    busy->StepBy(2);

    if (!loadCells())
        return;
    mergeExtended();
    mergeNonStudy();
    busy->StepBy(2);

    // From here on the layout needs the finished grid, so the update is closed before bands,
    // column widths and row heights are worked out.
    --updates;
    Grid->EndUpdate();
    Grid->ApplyBands(36);
    for (int i = 0; i < Grid->GetColumnCount(); ++i)
        Grid->Columns()[i]->ApplyBestFit();
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        n->OptimalHeight();

    // The flag holds for one load only: it leaves the look of the error button as it is and is
    // then cleared. Any other load sets the button back to its plain text, font and colours.
    if (SkipErrorButtonReset) {
        SkipErrorButtonReset = false;
    } else {
        ErrorButton->setEnabled(true);
        ErrorButton->setText(ApplyVocabulary(QStringLiteral("Проверить ошибки")));
        QFont font = ErrorButton->font();
        font.setBold(false);
        ErrorButton->setFont(font);
        ErrorButton->setPalette(QPalette());
    }
}

// Makes another row for the same slot by copying its week, variant, date, period and group.
// Discipline, teachers, rooms and sheid are not copied, so the new row is an empty place. The
// result is the new tid, or 0 if no row has the given one.
qint32 TxpSchedulingGroupForm::DuplicateRow(qint32 Tid)
{
    return xp::sqlInt(
        xp::format(QStringLiteral(
                     "INSERT INTO SchedulingT (week_id, week_name, week_start, week_end, sh_var_id, date, day_of_week, "
                     "term_begin, term_end, period_id, period_name, period_short_name, period_starttime, period_stoptime, "
                     "period_start, period_stop, period, extra_periods, periodfullname, periodname, actualstate, part, hours, "
                     "gid, groupname, groupyear) "
                     "SELECT week_id, week_name, week_start, week_end, sh_var_id, date, day_of_week, term_begin, term_end, "
                     "period_id, period_name, period_short_name, period_starttime, period_stoptime, period_start, period_stop, "
                     "period, extra_periods, periodfullname, periodname, actualstate, part, hours, gid, groupname, groupyear "
                     "FROM SchedulingT WHERE tid = %d RETURNING tid"),
                 {Tid}),
        0);
}

// Reads a lesson's row again after an edit and refreshes the cell as well, since the lists of
// occupied teachers and rooms are kept there. If the row is gone, both stay as they are.
void TxpSchedulingGroupForm::ReloadLessonRow(TxpCellInfoGroup &Cell, TLessonData &Lesson)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT t.*, array_to_string(t.teachermid, ',') AS teachermid_csv, array_to_string(t.roomid, ',') AS roomid_csv, "
            "array_to_string(t.teacher_id_all, ',') AS teacherid_all_csv, array_to_string(t.roomid_all, ',') AS roomid_all_csv, "
            "array_to_string(t.roomid_all_stream, ',') AS roomid_all_stream_csv, "
            "COALESCE(o.title_index, '') AS topic_code, COALESCE(o.title, '') AS topic_name "
            "FROM SchedulingT t LEFT JOIN organizations o ON o.oid = t.f_organizations WHERE t.tid = %d"),
        {Lesson.Tid}));
    if (q->Eof())
        return;
    Cell.Hours = xp::fieldInt(*q, "hours");
    Cell.WeekId = xp::fieldInt(*q, "week_id");
    Cell.VariantId = xp::fieldInt(*q, "sh_var_id");
    Cell.TeacherAll = xp::fieldText(*q, "teacherall");
    Cell.TeacherIdsAllCsv = xp::fieldText(*q, "teacherid_all_csv");
    Cell.RoomIdsAllCsv = xp::fieldText(*q, "roomid_all_csv");
    Cell.RoomIdsAllStreamCsv = xp::fieldText(*q, "roomid_all_stream_csv");
    Lesson.LoadFromDataSet(*q);
}

// --- styles, highlight, hints

TcxStyle *TxpSchedulingGroupForm::GridContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node) const
{
    // Odd days get style2 and even ones style1, which sets the days apart. A record is needed for
    // that, so a node without one gets no style.
    TScheduleNodeData *rec = NodeData(Node);
    if (!rec)
        return nullptr;
    TcxStyle *style = rec->Day % 2 ? style2 : style1;
    if (IsWeekColumn(Column)) {
        TxpCellInfoGroup *cell = GetCellInfo(Node, Column);
        // A place without a cell or variant cannot be edited and is drawn differently. The test
        // for the focus follows, so the focused cell keeps its own style even then.
        if (!cell || cell->VariantId <= 0)
            style = style3;
        // Compares cells, not rows, so a lesson spread over three rows is marked on all three.
        if (cell && cell == FocusedCellInfo())
            style = style4;
    }
    return style;
}

// Both steps are taken: the grid works out its contents again and the viewport is then painted.
void TxpSchedulingGroupForm::refreshCells()
{
    Grid->FullRefresh();
    Grid->viewport()->update();
}

// The three colour boxes exclude one another: ticking one unticks the other two, while unticking
// it only redraws. The two handlers below follow the same pattern.
void TxpSchedulingGroupForm::ColorSelect_cxCheckBoxClick()
{
    if (InColourToggle)
        return;
    // Keeps the handlers from calling each other while the boxes are being changed; the guard
    // resets the flag even after an exception.
    InColourToggle = true;
    const auto done = qScopeGuard([this] { InColourToggle = false; });
    if (ColorSelect_cxCheckBox->isChecked()) {
        cbStreamsHighlightColor->setChecked(false);
        cbHighlightFullColor->setChecked(false);
    }
    refreshCells();
}

void TxpSchedulingGroupForm::cbStreamsHighlightColorClick()
{
    if (InColourToggle)
        return;
    InColourToggle = true;
    const auto done = qScopeGuard([this] { InColourToggle = false; });
    if (cbStreamsHighlightColor->isChecked()) {
        ColorSelect_cxCheckBox->setChecked(false);
        cbHighlightFullColor->setChecked(false);
    }
    refreshCells();
}

void TxpSchedulingGroupForm::cbHighlightFullColorClick()
{
    if (InColourToggle)
        return;
    InColourToggle = true;
    const auto done = qScopeGuard([this] { InColourToggle = false; });
    if (cbHighlightFullColor->isChecked()) {
        ColorSelect_cxCheckBox->setChecked(false);
        cbStreamsHighlightColor->setChecked(false);
    }
    refreshCells();
}

void TxpSchedulingGroupForm::LookFor_cxTextEditPropertiesEditValueChanged()
{
    // The search text has no effect on the colours while the box is off, so typing then needs no
    // redraw. With the box on, its handler is reused.
    if (ColorSelect_cxCheckBox->isChecked())
        ColorSelect_cxCheckBoxClick();
}

void TxpSchedulingGroupForm::GridFocusedColumnChanged()
{
    // The focused cell influences the colours of others only when the search field is empty;
    // otherwise a full refresh would change nothing.
    if (ColorSelect_cxCheckBox->isChecked() && LookFor_cxTextEdit->text().trimmed().isEmpty())
        refreshCells();
}

void TxpSchedulingGroupForm::GridClick()
{
    // In the simple case repainting is enough to move the mark of the focused cell.
    if (ColorSelect_cxCheckBox->isChecked() && LookFor_cxTextEdit->text().trimmed().isEmpty())
        refreshCells();
    else
        Grid->viewport()->update();
}

QString TxpSchedulingGroupForm::GridShowHint(int X, int Y) const
{
    TcxTreeListNode *node = Grid->GetNodeAt(X, Y);
    TcxTreeListColumn *column = Grid->GetColumnAt(X, Y);
    // The day and period columns have no date, so the result is empty there and the event filter
    // shows no hint.
    const QDate d = CellDate(node, column);
    if (!d.isValid())
        return QString();
    return QString::number(d.day()) + QLatin1Char(' ') + MonthNameCase(d.month(), false, 1).toLower();
}

bool TxpSchedulingGroupForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Grid && Watched == Grid->viewport() && Event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(Event);
        const QString hint = GridShowHint(help->pos().x(), help->pos().y());
        if (!hint.isEmpty()) {
            QToolTip::showText(help->globalPos(), hint, Grid->viewport());
            // Returning true ends the handling of the event, so no other tooltip replaces the
            // date. Without a hint the base class gets the event.
            return true;
        }
    }
    return TxpForm::eventFilter(Watched, Event);
}

// --- locks

std::vector<qint32> TxpSchedulingGroupForm::termVariants() const
{
    // Lists the variants used by the weeks of the selected term, which are the ones to lock. The
    // variant set for the week within the term goes before the week's own: 0 there and 12 on the
    // week gives 12.
    const qint32 year = qint32(GetSelectedKey(SchoolYear, 0));
    const qint32 term = qint32(GetSelectedKey(Term, 0));
    std::vector<qint32> out;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT v.sh_var_id FROM qdm_schedule_variants v "
                       "WHERE (%0:d = 0 OR v.s_year_id = %0:d) AND EXISTS (SELECT 1 FROM qdm_weeks nw "
                       "JOIN term_weeks tw ON tw.week_id = nw.week_id JOIN terms t ON t.trmid = tw.trmid "
                       "WHERE t.trmid = %1:d AND (%0:d = 0 OR t.year = %0:d) "
                       "AND COALESCE(NULLIF(tw.sh_var_id, 0), nw.sh_var_id) = v.sh_var_id) ORDER BY v.sh_var_id"),
        {year, term}));
    for (q->First(); !q->Eof(); q->Next())
        out.push_back(xp::fieldInt(*q, "sh_var_id"));
    return out;
}

// The argument says whether the lock is held. With the lock the user's rights decide; without it
// the form is read-only whatever the rights. EditLocked, which the commands test, follows
// ReadOnly.
void TxpSchedulingGroupForm::SetEditMode(bool Locked)
{
    ReadOnly = Locked ? RightsReadOnly : true;
    Grid->setOptionsData(ReadOnly ? TcxTreeDataOptions{} : TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    EditLocked = ReadOnly;
}

// Without variants there is nothing to lock, and the mode stays as the rights allow. Otherwise the
// result of TryLock decides.
void TxpSchedulingGroupForm::LockVariants(const std::vector<qint32> &Variants)
{
    SetEditMode(true);
    if (!Variants.empty())
        SetEditMode(TryLock(Variants, qint32(GetSelectedKey(Group, 0))));
}

// Takes the group's lock for the given variants in two stages. Short record locks on the variants
// keep other clients out while the table of long-lasting locks is tested and changed. What remains
// after success is one row in sh_var_lock, its record lock and the timer.
bool TxpSchedulingGroupForm::TryLock(const std::vector<qint32> &Variants, qint32 GroupId)
{
    // All clients go through the variants in the same order, and a variant is not locked twice:
    // {7, 3, 7} becomes "3,7".
    std::vector<qint32> sorted = Variants;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList ids;
    for (qint32 v : sorted)
        ids << QString::number(v);
    const QString list = ids.join(QLatin1Char(','));
    if (list.isEmpty())
        return true;
    const qint32 user = xpApp().GetUserInfo()->Mid;
    TqdmConnection *c = dataModule().qdmConnection();
    const qint32 client = qint32(c->GetClientID());

    // The record locks of the variants serialise the test and the take
    // between clients; they go on every path.
    std::vector<qint32> held;
    // Released in reverse order on each way out. A failed removal is swallowed, so the remaining
    // locks are still released and nothing is thrown out of the guard.
    const auto unlock = qScopeGuard([&] {
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            try {
                c->RemoveLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), *it);
            } catch (const std::exception &) {
            }
        }
    });
    try {
        for (qint32 v : sorted) {
            c->AddLock(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id"), v);
            // Noted only after AddLock has succeeded, so the guard does not release a lock that
            // another client holds.
            held.push_back(v);
        }
    } catch (const QdmDbClientLockException &) {
        ShowWarning(QStringLiteral("Выбранный Вами вариант расписания в данный момент редактируется другим пользователем"));
        return false;
    }

    // Done before the test for other holders, so that a client that has gone away does not block
    // the group.
    TxpqdmSchedulingForm::DropGoneClientLocks(c);
    // Uses the row this user and client already have for the same variants and group, or inserts
    // one with flag 0. The search for holders looks at flag 1 only, so the fresh row does not yet
    // stand in anybody's way.
    const qint32 own = xp::OwnVariantLockRow(
        xp::format(QStringLiteral("SELECT id FROM sh_var_lock WHERE sh_var_id = ARRAY[%s]::int[] AND gid = "
                                  "ARRAY[%d]::int[] AND userid = %d AND clientid = %d "),
                   {list, GroupId, user, client}),
        xp::format(QStringLiteral("INSERT INTO sh_var_lock(sh_var_id,gid,flag,userid,clientid) VALUES "
                                  "(ARRAY[%s]::int[],ARRAY[%d]::int[],0,%d,%d) returning id;"),
                   {list, GroupId, user, client}));
    // A conflict needs a shared variant and the same group; other groups of the same variant can
    // be edited at the same time. The same user on a second client counts as another holder. A
    // result of 0 means that nobody was found.
    if (const qint32 otherUser = xp::VariantLockHolder(xp::format(
            QStringLiteral("SELECT COALESCE(clientid,0) as client, COALESCE(userid,0) as user FROM sh_var_lock WHERE flag=1  "
                           "AND array_length(ARRAY_INTERSECT(sh_var_id, ARRAY[%0:s]::int[]), 1)>0  "
                           "AND array_length(ARRAY_INTERSECT(gid, ARRAY[%1:d]::int[]), 1)>0  "
                           "AND (userid<>%2:d OR clientid<>%3:d) LIMIT 1"),
            {list, GroupId, user, client}))) {
        ShowInformation(QStringLiteral("Расписание для выбранной группы редактируется другим пользователем: ")
                        + QStringLiteral("\r\n") + xp::VariantLockHolderName(otherUser));
        return false;
    }
    // The id is stored before the next calls, so if one of them throws, ReleaseLock still knows
    // which row to free.
    LockId = own;
    c->AddLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), LockId);
    xp::ConfirmVariantLockRow(LockId, user);
    LockedGroupId = GroupId;
    Timer1->start(groupLockConfirmMs);
    return true;
}

void TxpSchedulingGroupForm::ReleaseLock()
{
    // Zero means that no lock is held, so repeated calls, such as on reload and again on closing,
    // do nothing.
    if (LockId == 0)
        return;
    // The old id frees the row and the record lock; only then is it forgotten.
    const qint32 id = LockId;
    // The id is forgotten even if the SQL fails, so a failed release is not tried again later.
    const auto reset = qScopeGuard([this] {
        LockId = 0;
        LockedGroupId = 0;
    });
    // No confirmation may arrive for a row that is being given back.
    Timer1->stop();
    dataModule().ExecuteSQL(QStringLiteral("UPDATE sh_var_lock SET flag=0, userid=0, confirm = NULL WHERE id in (")
                         + QString::number(id) + QStringLiteral(");"));
    dataModule().qdmConnection()->RemoveLock(QStringLiteral("sh_var_lock"), QStringLiteral("id"), id);
}

void TxpSchedulingGroupForm::ConfirmLock()
{
    // The lock may have been released between the timer's tick and this call, so the id is tested
    // again.
    if (LockId > 0)
        xp::ConfirmVariantLockRow(LockId, xpApp().GetUserInfo()->Mid);
}

void TxpSchedulingGroupForm::LockConfirmTimerTimer()
{
    // The confirmation is queued and runs after the timer's handler has returned. As the form is
    // the context object, Qt drops the call if the form is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { Guard(QStringLiteral("ConfirmLock"), [this] { ConfirmLock(); }); }, Qt::QueuedConnection);
}
