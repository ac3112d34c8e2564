/*
 * Turns a list of planner findings into readable Russian lines and shows them in a modal dialog
 * that may ask for a decision. The constructor does the work in a fixed order: widgets, then names
 * from the database, then lines, then the list box. The findings carry indexes and ids, so names
 * are first collected as map keys and filled by one query per map; the text helpers afterwards
 * look only into those maps. A streams run changes which map holds the names of tasks and courses.
 * The static entry point runs the dialog and returns the flag that the buttons set.
 */
#include "xpSchedulePlannerClashReportFormUnit.h"

#include "DateUtils.h"
#include "Field.h"
#include "SqlText.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <set>
#include <utility>

namespace {

using Kind = TxpSchedulePlannerFindingKind;
using Check = TxpSchedulePlannerPlaceCheck;

// Fills the texts of the keys with one query: Select gives the key and the text.
void readTexts(std::map<int, QString> &Texts, const QString &Select)
{
    // With no keys there is nothing to ask, and the IN list of the query would be empty, so the
    // database is left alone.
    if (Texts.empty())
        return;
    QList<int> ids;
    for (const auto &entry : Texts)
        ids << entry.first;
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(Select.arg(qdmDataSet::IntArrayToCsv(ids)));
    // The first column must be the key and the second the text. A key for which no row comes back
    // keeps its empty text, which textOf later replaces with the bare code.
    for (q->First(); !q->Eof(); q->Next())
        Texts[q->Fields().Fields(0)->AsInteger()] = q->Fields().Fields(1)->AsString();
}

// A missing key and an empty text get the same fallback, so a deleted or unnamed record with id 17
// still shows as "код 17" instead of a blank.
QString textOf(const std::map<int, QString> &Texts, int Key)
{
    const auto found = Texts.find(Key);
    return found == Texts.end() || found->second.isEmpty() ? QStringLiteral("код %1").arg(Key) : found->second;
}

// Headings in the order shown: what no run can mend first.
const std::pair<Kind, const char *> Sections[] = {
    {Kind::NoCalendarDay, "График-календарь не оставляет дней"},
    {Kind::TaskShortfall, "Не хватает времени групп"},
    {Kind::TeacherShortfall, "Не хватает времени преподавателей"},
    {Kind::RoomShortfall, "Не хватает времени аудиторий"},
    {Kind::LessonLongerThanDay, "Занятия длиннее учебного дня"},
    {Kind::ExamFitsNowhere, "Экзамены, которые не помещаются"},
    {Kind::PredecessorMissing, "Нет предшествующих тем"},
    {Kind::PairsMissing, "Не расставлены пары"},
    {Kind::TeacherClash, "Накладки преподавателей"},
    {Kind::RoomClash, "Накладки аудиторий"},
    {Kind::StreamClash, "Накладки потоков"},
};

} // namespace

// Model is kept by reference, while Findings is the form's own copy, moved into the member.
// readNames must run before buildLines, because the lines are built from the name maps and would
// otherwise show bare codes. m_mode has to be set before buildUi, which picks the captions by it.
TxpSchedulePlannerClashReportForm::TxpSchedulePlannerClashReportForm(QObject *Owner, const TxpSchedulePlannerInitial &Model,
                                                                     std::vector<TxpSchedulePlannerFinding> Findings,
                                                                     bool Streams, TMode Mode)
    : TxpForm(Owner, TDeferredCreate{}), m_model(Model), m_findings(std::move(Findings)), m_streams(Streams), m_mode(Mode)
{
    buildUi();
    FinishCreate();
    readNames();
    buildLines();
    FindingsList->addItems(m_lines);
}

// Builds one layout for the three modes and lets m_mode choose the header, the captions and
// whether OkButton is seen. The object names are set explicitly on the form and the widgets.
void TxpSchedulePlannerClashReportForm::buildUi()
{
    setObjectName(QStringLiteral("xpSchedulePlannerClashReportForm"));
    setWindowTitle(QStringLiteral("Несовместимые ограничения"));
    auto *layout = new QVBoxLayout(ClientArea());
    HeaderLabel = new QLabel(ClientArea());
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    HeaderLabel->setWordWrap(true);
    HeaderLabel->setText(m_mode == TMode::AskRun
                             ? QStringLiteral("Ограничения заведомо не позволяют расставить все занятия. Выполнить расчёт всё равно?")
                         : m_mode == TMode::AskSave
                             ? QStringLiteral("Лучший найденный вариант нарушает обязательные ограничения. Сохранить его всё равно?")
                             : QStringLiteral("Лучший найденный вариант нарушает обязательные ограничения."));
    layout->addWidget(HeaderLabel);
    FindingsList = new QListWidget(ClientArea());
    FindingsList->setObjectName(QStringLiteral("FindingsList"));
    FindingsList->setMinimumSize(640, 320);
    layout->addWidget(FindingsList, 1);
    auto *bottom = new QHBoxLayout();
    CopyButton = new QPushButton(QStringLiteral("Копировать"), ClientArea());
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    bottom->addWidget(CopyButton);
    bottom->addStretch(1);
    OkButton = new QPushButton(m_mode == TMode::AskRun ? QStringLiteral("Выполнить расчёт") : QStringLiteral("Сохранить"),
                               ClientArea());
    OkButton->setObjectName(QStringLiteral("OkButton"));
    // The button exists in Inform mode too, only hidden, so the rest of the form need not test the
    // pointer for null.
    OkButton->setVisible(m_mode != TMode::Inform);
    bottom->addWidget(OkButton);
    CancelButton = new QPushButton(m_mode == TMode::AskRun    ? QStringLiteral("Отказаться")
                                   : m_mode == TMode::AskSave ? QStringLiteral("Не сохранять")
                                                              : QStringLiteral("Закрыть"),
                                   ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    bottom->addWidget(CancelButton);
    layout->addLayout(bottom);
    connect(CopyButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CopyButtonClick"), [this] { CopyButtonClick(); }); });
    connect(OkButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("OkButtonClick"), [this] { OkButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
}

// Works in two passes. The first walks the findings and puts each id that a line may need into a
// map with an empty text; the second fills each map with one query. An id that a text helper uses
// but this pass does not collect would appear as a code, so a new kind of line needs its ids
// gathered here as well.
void TxpSchedulePlannerClashReportForm::readNames()
{
    const TxpSchedulePlannerRepository &repo = m_model.Repository();
    // Findings refer to tasks by their row in Tasks(), but the name maps are keyed by database id,
    // hence the translation.
    const auto taskKey = [this](int Row) { return m_model.Tasks()[std::size_t(Row)]->Id(); };
    const auto work = [this](int Index) { return m_model.Works()[std::size_t(Index)]; };
    // A streams run keys its works by stream: their "course" is the stream.
    std::map<int, QString> &courses = m_streams ? m_streamNames : m_courses;
    // Accepts null, since many findings have no theme. try_emplace leaves an existing key alone,
    // so repeated ids do no harm.
    const auto theme = [this, &courses](const TxpScedulePlannerInitialWorkTheme *T) {
        if (T && T->Work()) {
            courses.try_emplace(T->Work()->CourseId());
            m_kinds.try_emplace(T->Work()->EventToolId());
        }
    };
    // In a streams run task ids and course ids both land in m_streamNames; m_courses then stays
    // empty and its query is skipped. m_groups can still fill up there, from the shared group of a
    // clash or from a refusal.
    std::map<int, QString> &tasks = m_streams ? m_streamNames : m_groups;
    for (const TxpSchedulePlannerFinding &f : m_findings) {
        // A negative row, like the other negative indexes below, means that the finding does not
        // concern such an object.
        for (int row : {f.Task, f.OtherTask})
            if (row >= 0)
                tasks.try_emplace(taskKey(row));
        if (f.Work >= 0) {
            courses.try_emplace(work(f.Work)->CourseId());
            m_kinds.try_emplace(work(f.Work)->EventToolId());
        }
        theme(f.Theme);
        theme(f.OtherTheme);
        // Teacher, Room and Group are positions in the repository's lists; Ids turns them into the
        // keys used by the queries.
        if (f.Teacher >= 0)
            m_teachers.try_emplace(repo.Teachers.Ids(f.Teacher));
        if (f.Room >= 0)
            m_rooms.try_emplace(repo.Rooms.Ids(f.Room));
        if (f.Group >= 0)
            m_groups.try_emplace(repo.Groups.Ids(f.Group));
        // What Index means depends on Check. For a teacher, room or group it is a repository
        // position and goes through Ids. For SlotTaken it is already a course id, put there by
        // RunFindings, and is used as it stands.
        for (const TxpSchedulePlannerRefusalCount &c : f.Refusals) {
            if (c.Check == Check::TeacherRestriction && c.Index >= 0)
                m_teachers.try_emplace(repo.Teachers.Ids(c.Index));
            else if (c.Check == Check::RoomRestriction && c.Index >= 0)
                m_rooms.try_emplace(repo.Rooms.Ids(c.Index));
            else if (c.Check == Check::GroupOccupied && c.Index >= 0)
                m_groups.try_emplace(repo.Groups.Ids(c.Index));
            else if (c.Check == Check::SlotTaken && c.Index >= 0)
                courses.try_emplace(c.Index);
        }
        // WaitingFor is only a theme id, while its text names the course and the kind of lesson.
        // The owning theme is therefore searched for among the works of the model, and its ids are
        // collected with the rest.
        if (f.WaitingFor)
            for (const TxpSchedulePlannerInitialWork *w : m_model.Works())
                for (const auto &t : w->Themes())
                    if (t->Id == f.WaitingFor)
                        theme(t.get());
    }
    // Each query has one %1 for the comma-separated ids and returns the id first and the name
    // second, as readTexts expects.
    readTexts(m_groups, QStringLiteral("SELECT gid, name FROM groupname WHERE gid IN (%1)"));
    readTexts(m_streamNames,
              QStringLiteral("SELECT id_ctps, title FROM complex_thematic_planning_stream WHERE id_ctps IN (%1)"));
    // The name comes from a database function, so the ids are unfolded into rows and the function
    // is called for each of them.
    readTexts(m_teachers, QStringLiteral("SELECT m, xp_f_get_mid_fio(m, 1) FROM unnest(ARRAY[%1]::integer[]) m"));
    readTexts(m_rooms, QStringLiteral("SELECT rid, name FROM rooms WHERE rid IN (%1)"));
    // A blank alias counts as absent: trim and nullif make it null, and coalesce then takes the
    // title. The lesson kinds below follow the same rule.
    readTexts(m_courses,
              QStringLiteral("SELECT cid, coalesce(nullif(trim(alias), ''), trim(title)) FROM courses WHERE cid IN (%1)"));
    readTexts(m_kinds, QStringLiteral("SELECT typeid, coalesce(nullif(trim(alias), ''), trim(typename)) FROM eventtools "
                                      "WHERE typeid IN (%1)"));
}

// Row must be a valid index into Tasks(); callers test for a negative one first where a finding
// may lack a task.
QString TxpSchedulePlannerClashReportForm::taskText(int Row) const
{
    const int id = m_model.Tasks()[std::size_t(Row)]->Id();
    return m_streams ? QStringLiteral("поток «") + textOf(m_streamNames, id) + QStringLiteral("»")
                     : QStringLiteral("группа ") + textOf(m_groups, id);
}

// For a streams run CourseId is a stream's id, so the name is taken from the stream map and put in
// quotes.
QString TxpSchedulePlannerClashReportForm::courseText(int CourseId) const
{
    return m_streams ? QStringLiteral("«") + textOf(m_streamNames, CourseId) + QStringLiteral("»") : textOf(m_courses, CourseId);
}

QString TxpSchedulePlannerClashReportForm::workText(int Work) const
{
    // A stream's line names the stream already.
    const TxpSchedulePlannerInitialWork &w = *m_model.Works()[std::size_t(Work)];
    return m_streams ? textOf(m_kinds, w.EventToolId())
                     : textOf(m_courses, w.CourseId()) + QStringLiteral(", ") + textOf(m_kinds, w.EventToolId());
}

// Returns an empty string for a null theme or one without a work, so the clash lines can pass
// their themes on unchecked.
QString TxpSchedulePlannerClashReportForm::themeText(const TxpScedulePlannerInitialWorkTheme *Theme) const
{
    if (!Theme || !Theme->Work())
        return QString();
    return courseText(Theme->Work()->CourseId()) + QStringLiteral(", ") + textOf(m_kinds, Theme->Work()->EventToolId());
}

// Slots number the pairs of the term in one row from zero, day after day. With 6 pairs a day, slot
// 14 gives 14 / 6 = 2, two days after the start day, and 14 % 6 + 1 = 3, the third pair.
QString TxpSchedulePlannerClashReportForm::slotText(int Slot) const
{
    const TxpSchedulePlannerRepository &repo = m_model.Repository();
    // Keeps the division and the remainder below defined when the repository reports no pairs per
    // day.
    const int pairs = std::max<int>(1, repo.PairsPerDay());
    const QDate date = xp::dayZero().date().addDays(repo.StartDay() + Slot / pairs);
    return date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") + QString::number(Slot % pairs + 1)
           + QStringLiteral(" пара");
}

// Gives the cause, the name of the object behind it when Index is not negative, and the count
// after a dash. The names rely on readNames having collected the same indexes under the same
// checks.
QString TxpSchedulePlannerClashReportForm::refusalText(const TxpSchedulePlannerRefusalCount &C) const
{
    const TxpSchedulePlannerRepository &repo = m_model.Repository();
    QString cause;
    switch (C.Check) {
    case Check::Calendar: cause = QStringLiteral("график-календарь"); break;
    case Check::GroupRestriction: cause = QStringLiteral("ограничение группы"); break;
    case Check::TeacherRestriction:
        cause = QStringLiteral("ограничение преподавателя ")
                + (C.Index >= 0 ? textOf(m_teachers, repo.Teachers.Ids(C.Index)) : QString());
        break;
    case Check::RoomRestriction:
        cause = QStringLiteral("ограничение аудитории ") + (C.Index >= 0 ? textOf(m_rooms, repo.Rooms.Ids(C.Index)) : QString());
        break;
    case Check::SlotTaken:
        // Index is a course id here, not a repository position, so it goes to courseText directly;
        // a negative one means that no lesson could be named as the holder.
        cause = QStringLiteral("время занято другим занятием группы")
                + (C.Index >= 0 ? QStringLiteral(" (") + courseText(C.Index) + QStringLiteral(")") : QString());
        break;
    case Check::GroupOccupied:
        cause = QStringLiteral("время занято занятием группы ")
                + (C.Index >= 0 ? textOf(m_groups, repo.Groups.Ids(C.Index)) : QString());
        break;
    case Check::PresetSlot: cause = QStringLiteral("время занято потоковым или заданным занятием"); break;
    case Check::PastTermEnd: cause = QStringLiteral("до конца периода не осталось времени по недельной схеме"); break;
    case Check::LongerThanDay: cause = QStringLiteral("занятие не помещается в учебный день"); break;
    case Check::None: cause = QStringLiteral("без причины"); break;
    }
    return cause + QStringLiteral(" — ") + QString::number(C.Count);
}

// Runs over Sections outside and the findings inside, so the headings follow the table while the
// lines under one heading keep the order of the findings. A kind without an entry in Sections
// would not be shown at all. The result serves both the list box and the clipboard.
void TxpSchedulePlannerClashReportForm::buildLines()
{
    const TxpSchedulePlannerRepository &repo = m_model.Repository();
    m_lines.clear();
    for (const auto &[kind, heading] : Sections) {
        // Lines are gathered per section first, because the heading is wanted only if at least one
        // finding falls under it.
        QStringList lines;
        for (const TxpSchedulePlannerFinding &f : m_findings) {
            if (f.Kind != kind)
                continue;
            const QString task = f.Task >= 0 ? taskText(f.Task) : QString();
            // The work's course and kind are added only for findings about a work; otherwise the
            // subject is just the task.
            const QString subject = f.Work >= 0 ? task + QStringLiteral(", ") + workText(f.Work) : task;
            switch (kind) {
            case Kind::TaskShortfall:
                // All values go into a single arg call, which replaces the places in one pass. In
                // chained calls a name containing something like %2 would be taken for a place of
                // its own.
                lines << QStringLiteral("%1: нужно пар %2, календарь и ограничения оставляют %3.")
                             .arg(task, QString::number(f.Needed), QString::number(f.Available));
                break;
            case Kind::TeacherShortfall:
                lines << QStringLiteral("преподаватель %1: нужно пар %2, его ограничения оставляют %3.")
                             .arg(textOf(m_teachers, repo.Teachers.Ids(f.Teacher)), QString::number(f.Needed),
                                  QString::number(f.Available));
                break;
            case Kind::RoomShortfall:
                lines << QStringLiteral("аудитория %1 (без замены): нужно пар %2, её ограничения оставляют %3.")
                             .arg(textOf(m_rooms, repo.Rooms.Ids(f.Room)), QString::number(f.Needed),
                                  QString::number(f.Available));
                break;
            case Kind::LessonLongerThanDay:
                lines << QStringLiteral("%1: занятие в %2 пар(ы), а в дне %3.")
                             .arg(subject, QString::number(f.Needed), QString::number(f.Available));
                break;
            case Kind::ExamFitsNowhere:
                // Needed holds the number of free days before the exam here, not a number of
                // pairs.
                lines << QStringLiteral("%1: экзамен со свободными днями перед ним (%2) не помещается в период.")
                             .arg(subject, QString::number(f.Needed));
                break;
            case Kind::PredecessorMissing:
                lines << QStringLiteral("%1: предшествующей темы (код %2) нет среди планируемых.")
                             .arg(subject, QString::number(f.ThemeId));
                break;
            case Kind::NoCalendarDay:
                lines << QStringLiteral("%1: график-календарь не оставляет ни одного дня.").arg(subject);
                break;
            case Kind::PairsMissing: {
                QStringList causes;
                // Zero means that the work is not waiting for another theme. The name starts as
                // the bare id and is improved to course and kind if the theme is found in the
                // model.
                if (f.WaitingFor) {
                    QString name = QStringLiteral("код %1").arg(f.WaitingFor);
                    for (const TxpSchedulePlannerInitialWork *w : m_model.Works())
                        for (const auto &t : w->Themes())
                            if (t->Id == f.WaitingFor)
                                name = themeText(t.get());
                    causes << QStringLiteral("не завершена предшествующая тема (") + name + QStringLiteral(")");
                }
                // The refusals arrive sorted by RunFindings, the most frequent first, and are
                // listed in that order.
                for (const TxpSchedulePlannerRefusalCount &c : f.Refusals)
                    causes << refusalText(c);
                lines << QStringLiteral("%1: не расставлено пар %2").arg(subject, QString::number(f.Needed))
                             + (causes.isEmpty() ? QStringLiteral(".")
                                                 : QStringLiteral("; причины: ") + causes.join(QStringLiteral("; "))
                                                       + QStringLiteral("."));
                break;
            }
            case Kind::TeacherClash:
            case Kind::RoomClash:
                // Both kinds name the contested teacher or room, the time, and the two rows with
                // their lessons; only the opening words differ.
                lines << (kind == Kind::TeacherClash
                              ? QStringLiteral("преподаватель ") + textOf(m_teachers, repo.Teachers.Ids(f.Teacher))
                              : QStringLiteral("аудитория ") + textOf(m_rooms, repo.Rooms.Ids(f.Room)))
                             + QStringLiteral(", ") + slotText(f.Slot) + QStringLiteral(": ") + taskText(f.Task)
                             + QStringLiteral(" (") + themeText(f.Theme) + QStringLiteral(") и ") + taskText(f.OtherTask)
                             + QStringLiteral(" (") + themeText(f.OtherTheme) + QStringLiteral(").");
                break;
            case Kind::StreamClash:
                // The shared group is named only when the finding has one, since two linked
                // streams need not have a group in common.
                lines << taskText(f.Task) + QStringLiteral(" и ") + taskText(f.OtherTask)
                             + (f.Group >= 0 ? QStringLiteral(", общая группа ") + textOf(m_groups, repo.Groups.Ids(f.Group))
                                             : QString())
                             + QStringLiteral(", ") + slotText(f.Slot) + QStringLiteral(".");
                break;
            }
        }
        if (lines.isEmpty())
            continue;
        // The headings are plain char literals in UTF-8, so they need an explicit conversion,
        // unlike the QStringLiteral texts.
        m_lines << QString::fromUtf8(heading) + QStringLiteral(":");
        for (const QString &line : lines)
            m_lines << QStringLiteral("  ") + line;
    }
}

// Copies the whole report with headings and indents, whatever is selected in the list. CR LF
// separates the lines, as Windows text programs expect.
void TxpSchedulePlannerClashReportForm::CopyButtonClick()
{
    QApplication::clipboard()->setText(m_lines.join(QStringLiteral("\r\n")));
}

// The flag is set before closing, because Ask reads it as soon as the modal loop has ended.
void TxpSchedulePlannerClashReportForm::OkButtonClick()
{
    Confirmed = true;
    close();
}

void TxpSchedulePlannerClashReportForm::CancelButtonClick()
{
    Confirmed = false;
    close();
}

// Findings are copied into the form. The form is owned here and not by the modal loop, so
// Confirmed can still be read after ShowModal returns. The flag starts as false: closing the
// window without pressing OkButton counts as a refusal.
bool TxpSchedulePlannerClashReportForm::Ask(QObject *Owner, const TxpSchedulePlannerInitial &Model,
                                            const std::vector<TxpSchedulePlannerFinding> &Findings, bool Streams, TMode Mode)
{
    auto form = std::make_unique<TxpSchedulePlannerClashReportForm>(Owner, Model, Findings, Streams, Mode);
    form->ShowModal();
    return form->Confirmed;
}
