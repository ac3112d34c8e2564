// The import layouts that give each group a column (or a pair of columns)
// under a header row, with the days and periods down the first two columns:
// the part list, paired columns, three lines, room tags and four words.

#include "xpqdmSchedulingFormUnit.h"
#include "xpqdmSchedulingImportText.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "TextUtils.h"
#include "cxTreeList.h"
#include "office_auto.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpScheduleIds.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRegularExpression>

#include <functional>
#include <map>

using schedule_import::CellText;
using schedule_import::DayNames;
using schedule_import::ErrorHead;
using schedule_import::ErrorsHead;

namespace {

// The first weekday name the lower-cased text holds, empty for none.
QString weekDayIn(const QString &Text)
{
    // The test is by substring, so a weekday is found anywhere in a longer caption. The result is
    // the spelling from DayNames, not the cell's, and the order of DayNames decides when the text
    // holds two names.
    const QString lower = Text.toLower();
    for (const char *name : DayNames)
        if (lower.contains(QString::fromUtf8(name)))
            return QString::fromUtf8(name);
    return {};
}

// Decides how far SplitOneLineCell walks back over a room such as "12/3-1". A letter or a blank
// ends the run, and so does the null character that its reader gives for a position out of range.
bool isRoomChar(QChar c)
{
    return c.isDigit() || c == u'.' || c == u'/' || c == u'-';
}

} // namespace

// Text is both input and output: it comes in as type with topic and leaves as the topic alone.
// "Лекция(Т1)" gives type "Лекция" and topic "Т1"; "Лекция 3" gives "Лекция" and "3"; a single
// word is the type and leaves the topic empty.
void TxpqdmSchedulingForm::SplitTypeAndTopic(QString &Text, QString &LessonType)
{
    static const QRegularExpression inBrackets(QStringLiteral("([^\\(]*)\\(([^\\)]+)\\)"));
    static const QRegularExpression twoWords(QStringLiteral("(\\S+)\\s+(\\S+)"));
    // Brackets are tried first because "Лекция (Т1)" would also match as two words, and the topic
    // would then keep its brackets. Neither pattern is anchored, so of three plain words just the
    // first two are taken.
    QRegularExpressionMatch m = inBrackets.match(Text);
    if (!m.hasMatch())
        m = twoWords.match(Text);
    if (m.hasMatch()) {
        LessonType = m.captured(1);
        Text = m.captured(2);
    } else {
        LessonType = Text;
        Text.clear();
    }
}

// Pairs the parts with the ticked entries of CellView in list order, so the user's ticks and their
// order define what each part means. Parts beyond the ticked entries are ignored, and fields
// without a part stay empty.
void TxpqdmSchedulingForm::AssignCellParts(const QStringList &Parts, QString &Discipline, QString &LessonType, QString &Topic,
                                           QString &Teacher, QString &Room) const
{
    Discipline.clear();
    LessonType.clear();
    Topic.clear();
    Teacher.clear();
    Room.clear();
    int next = 0;
    for (int i = 0; i < CellView->count() && next < Parts.size(); ++i) {
        const QListWidgetItem *item = CellView->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // The index moves only on a ticked entry, which keeps an unticked one from using up a
        // part. With the entries of codes 0 and 3 ticked, Parts[0] becomes the discipline and
        // Parts[1] the teacher.
        const QString part = CollapseWhitespace(Parts[next++]);
        switch (item->data(Qt::UserRole).toInt()) {
        case 0:
            Discipline = part;
            break;
        case 1:
            LessonType = part;
            break;
        case 2:
            Room = part;
            break;
        case 3:
            Teacher = part;
            break;
        default:
            break;
        }
    }
    // The type part may still carry the topic, so it is copied to Topic, and the split then writes
    // the type back and leaves only the topic there. Without a type part both end up empty.
    Topic = LessonType;
    SplitTypeAndTopic(Topic, LessonType);
}

// Cuts a cell written on one line from both ends: the type from the front, the teacher and then
// the room from the back, and what remains is the discipline. "Лекция (Т1) Физика 12/3 Иванов
// И.И." gives "Лекция (Т1)", "Иванов И.И.", "12/3" and "Физика". The order matters, since the room
// is found only once the teacher is gone.
void TxpqdmSchedulingForm::SplitOneLineCell(const QString &Text, QStringList &Parts) const
{
    // Positions below are 1-based as in the cell; at(n) reads character n.
    QString lessonType, rest;
    // A bracketed topic may itself contain blanks, so the type runs to the closing bracket when a
    // blank follows it. Otherwise the first word is the type.
    const int close = int(Text.indexOf(QStringLiteral(") ")));
    if (close >= 0) {
        lessonType = Text.left(close + 1);
        rest = Text.mid(close + 2);
    } else {
        const int blank = int(Text.indexOf(u' '));
        // Without a blank indexOf gives -1: the type stays empty, and mid(0) below passes the
        // whole text on as the rest.
        lessonType = blank < 0 ? QString() : Text.left(blank);
        rest = CollapseWhitespace(Text.mid(blank + 1));
    }
    // Captures rest by reference, so it sees each shortening made below. A position outside the
    // text gives a null character instead of reading past the end.
    const auto at = [&rest](int n) { return n >= 1 && n <= rest.size() ? rest[n - 1] : QChar(); };

    // A final "Фамилия И.О." or "Фамилия И. О." is the teacher.
    QString teacher;
    if (rest.endsWith(u'.')) {
        // Starts before the final dot and walks back to the dot or blank in front of the last
        // initial. For "Физика 12/3 Иванов И.И." n goes from 22 to 21, so the teacher begins as
        // "И." and rest ends with "Иванов И.".
        int n = int(rest.size()) - 1;
        while (n > 0 && at(n) != u' ' && at(n) != u'.')
            --n;
        teacher = rest.mid(n);
        rest = rest.left(n);
        // Steps over the blank of the "И. О." spelling first; without it the next loop would stop
        // at once and miss the first initial. The cut at n then puts that initial, with its own
        // spacing, in front of the second.
        while (n > 0 && at(n) == u' ')
            --n;
        while (n > 0 && at(n) != u' ')
            --n;
        teacher = rest.mid(n) + teacher;
        while (n > 0 && at(n) == u' ')
            --n;
        rest = rest.left(n);
        // Now n runs back over the surname, from 18 to 12 in the same example, and the cut leaves
        // "Физика 12/3". The max covers a text that starts with the surname, where n is 0 and
        // there is no blank to drop.
        while (n > 0 && at(n) != u' ')
            --n;
        teacher = rest.mid(n) + QLatin1Char(' ') + teacher;
        rest = rest.left(std::max(n - 1, 0));
    }

    // The room: a run of digits, dots, slashes and hyphens at the end, else the last word.
    QString room;
    int n = int(rest.size());
    const int end = n;
    while (n > 1 && isRoomChar(at(n)))
        --n;
    // Nothing was walked over when the text ends in another character, as in "Физика 12а"; the
    // last word "12а" is then the room.
    if (n == end) {
        while (n > 0 && at(n) != u' ')
            --n;
    }
    room = rest.mid(n);
    const QString discipline = CollapseWhitespace(rest.left(n));

    // The parts go out in the order of the ticked CellView entries, because AssignCellParts walks
    // the same list to read them back. A piece that was not found still goes in as an empty
    // string, which keeps the later ones in their places.
    Parts.clear();
    for (int i = 0; i < CellView->count(); ++i) {
        const QListWidgetItem *item = CellView->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        switch (item->data(Qt::UserRole).toInt()) {
        case 0:
            Parts << discipline;
            break;
        case 1:
            Parts << lessonType;
            break;
        case 2:
            Parts << room;
            break;
        case 3:
            Parts << teacher;
            break;
        default:
            break;
        }
    }
}

// Strips null characters, line ends and blanks from the end only; leading blanks stay. "_x000D_"
// is how the Office Open XML format escapes a carriage return, and it is removed wherever it
// stands in the text.
QString TxpqdmSchedulingForm::CleanCellText(const QString &Text)
{
    QString s = Text;
    while (!s.isEmpty() && (s.back() == QChar(0) || s.back() == u'\r' || s.back() == u'\n' || s.back() == u' '))
        s.chop(1);
    s.remove(QStringLiteral("_x000D_"), Qt::CaseInsensitive);
    return s;
}

// Returns 1 when the tagged form was read in full, 2 for the short "type, room" form and 0
// otherwise. On 0 some outputs may still be filled: the room and teacher after a tag, or the whole
// text as the lesson type.
int TxpqdmSchedulingForm::ParseRoomTagCell(const QString &Text, QString &LessonType, QString &Discipline, QString &Room,
                                           QString &Teacher, QString &Topic)
{
    LessonType.clear();
    Discipline.clear();
    Room.clear();
    Teacher.clear();
    Topic.clear();
    const QString tag = QStringLiteral("ауд.:");
    const int at = int(Text.indexOf(tag));
    if (at >= 0) {
        const QString head = Text.left(at);
        const QString tail = Text.mid(at + tag.size());
        // After the tag a second colon parts the room from the teacher: " 12: Иванов И.И." gives
        // "12" and "Иванов И.И.".
        const int colon = int(tail.indexOf(u':'));
        if (colon >= 0) {
            Room = CollapseWhitespace(tail.left(colon));
            Teacher = CollapseWhitespace(tail.mid(colon + 1));
        } else {
            Room = tail;
        }
        const QStringList parts = head.split(u',');
        // The comma just before the tag counts too, as it leaves a sixth, blank piece. In "1,
        // Физика, Лекция, Т1, 2, ауд.:" pieces 1 to 3 are discipline, type and topic; the pieces
        // at 0 and 4 are not used. With another count these three stay empty.
        if (parts.size() == 6) {
            Discipline = CollapseWhitespace(parts[1]);
            LessonType = CollapseWhitespace(parts[2]);
            Topic = CollapseWhitespace(parts[3]);
            return 1;
        }
        return 0;
    }
    const int comma = int(Text.indexOf(u','));
    if (comma >= 0) {
        LessonType = CollapseWhitespace(Text.left(comma));
        Room = CollapseWhitespace(Text.mid(comma + 1));
        // Drops the four characters of "ауд." in any letter case, so "Лекция, Ауд. 12" gives the
        // room "12".
        if (Room.startsWith(QStringLiteral("ауд."), Qt::CaseInsensitive))
            Room = CollapseWhitespace(Room.mid(4));
        return 2;
    }
    LessonType = Text;
    return 0;
}

// "Физика(Лекция)" gives "Физика" and "Лекция". Without an opening bracket both outputs stay
// empty, and without a closing one only the discipline is set.
void TxpqdmSchedulingForm::SplitDisciplineAndType(const QString &Word, QString &Discipline, QString &LessonType)
{
    Discipline.clear();
    LessonType.clear();
    const int open = int(Word.indexOf(u'('));
    if (open < 0)
        return;
    Discipline = Word.left(open);
    const int close = int(Word.indexOf(u')', open + 1));
    if (close >= 0)
        LessonType = Word.mid(open + 1, close - open - 1);
}

TcxTreeListNode *TxpqdmSchedulingForm::FindPeriodNode(const QString &Day, const QString &Period) const
{
    // No day names no row.
    if (Day.isEmpty())
        return nullptr;
    // The null start means no earlier row is handed to the search, unlike in readImportRows, which
    // passes on the row it found last.
    return FindImportPeriodRow(nullptr, Day, Period, false);
}

namespace {

// How one of the layouts 0, 1, 3 and 4 reads its sheet.
struct TColumnLayout
{
    // Selects in readImportRows how the day is read: 0 and 1 take the first line of the day cell,
    // 3 and 4 the whole text, and 4 also reduces it to the weekday name.
    int layout = 0;
    int headerOffset = 1;  // the header row lies this many rows above R0
    bool collapseHeader = true;
    int groupStep = 1;     // layout 1: a group takes two columns
    // Sheet rows from one lesson to the next. It must be at least 1, or the row loop would never
    // advance.
    int rowStep = 1;
};

} // namespace

// The header scan shared by the five layouts: the group columns by position
// (C0 + k); false when the user ends the import at the header question.
static bool scanImportHeader(TxpqdmSchedulingForm &Form, TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy,
                             int C0, int HeaderRow, bool Collapse, bool PairTest, int Step,
                             std::map<int, TcxTreeListColumn *> &Groups)
{
    schedule_import::Wait(TxpqdmSchedulingForm::ImportHeaderWaitMs);
    Busy.SetTitle(QStringLiteral("Загрузка столбцов"));
    // The scan ends at the first place where the tested cells are empty, so group headers must
    // follow one another without a wide gap. A header cell that is blank while the test still
    // passes moves k by one column, not by Step.
    for (int k = 0; TxpqdmSchedulingForm::AnyCellFilled(Book, HeaderRow, C0 + k, 1, PairTest ? 2 : 1);) {
        const QString raw = CellText(Book, HeaderRow, C0 + k);
        const QString text = Collapse ? CollapseWhitespace(raw) : xp::trim(raw);
        if (text.isEmpty()) {
            ++k;
            continue;
        }
        TcxTreeListColumn *column = Form.FindImportGroupColumn(text, false);
        if (!column)
            Log << xp::format(QStringLiteral("Столбец %d , \"%s\" - группа не найдена"), {C0 + k, text});
        else
            Busy.SetDetail(QStringLiteral("Группа ") + text);
        // An unknown group is stored as a null column, and the readers skip it. The import can
        // thus go on with the groups that were found.
        Groups[k] = column;
        k += Step;
    }
    // The unknown groups are gathered and put to the user in one question. The test is on the
    // whole Log, so entries made before this call raise it too.
    if (!Log.isEmpty())
        return Form.AskImportQuestion(ErrorsHead, Log.join(QStringLiteral("\r\n")));
    return true;
}

// The row loop of the layouts 0, 1, 3 and 4; Cell reads the lesson of one
// group at a sheet row into a grid row and answers false to end the reader.
static void readImportRows(TxpqdmSchedulingForm &Form, TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy,
                           int R0, const TColumnLayout &L, const std::map<int, TcxTreeListColumn *> &Groups,
                           const std::function<bool(int Row, int K, TcxTreeListNode *Node, TcxTreeListColumn *Column,
                                                    const QString &Day, const QString &Period)> &Cell)
{
    Busy.SetTitle(QStringLiteral("Загрузка строк"));
    TcxTreeListNode *start = Form.Grid->GetFirstNode();
    QString previousDay, previousPeriod;
    int emptyRun = 0;
    // Column 1 must be filled in the first row of each lesson block; the first empty one ends the
    // sheet. With a rowStep above 1 the rows in between are not tested.
    for (int i = 0; !CellText(Book, R0 + i, 1).isEmpty(); i += L.rowStep) {
        const int r = R0 + i;
        const QString dayCell = CellText(Book, r, 1);
        QString day;
        switch (L.layout) {
        case 0:
            day = xp::trim(dayCell.section(QRegularExpression(QStringLiteral("\r\n|\r|\n")), 0, 0));
            break;
        case 1:
            day = CollapseWhitespace(dayCell.section(QRegularExpression(QStringLiteral("\r\n|\r|\n")), 0, 0));
            break;
        default:
            day = dayCell;
            break;
        }
        QString period = CellText(Book, r, 2);
        // Blank days and periods take over the value of the row above. emptyRun counts the rows in
        // a row without a period, which are read as further parts of the same period: after "1",
        // blank, blank it is 2.
        if (day.isEmpty())
            day = previousDay;
        else
            previousDay = day;
        if (period.isEmpty()) {
            period = previousPeriod;
            ++emptyRun;
        } else {
            previousPeriod = period;
            emptyRun = 0;
        }
        if (L.layout == 4) {
            // A caption row of the hours carries no lessons.
            if (period == QStringLiteral("Часы"))
                period.clear();
            // previousPeriod has already taken the caption, so blank period cells below it are
            // skipped as well, until a real period follows. previousDay keeps the full text, and
            // the weekday is looked up again for each row.
            const QString name = weekDayIn(day);
            if (!name.isEmpty())
                day = name;
        }
        if (day.isEmpty() || period.isEmpty())
            continue;
        Busy.SetDetail(xp::format(QStringLiteral("%s, %s"), {day, period}));
        TcxTreeListNode *node = Form.FindImportPeriodRow(start, day, period, L.layout == 4);
        if (!node) {
            const QString message = xp::format(QStringLiteral("%s, %s - не найден учебный период"), {day, period});
            Log << message;
            if (!Form.AskImportQuestion(ErrorHead, message))
                return;
            continue;
        }
        // Stored before the steps below, so the next search gets the row of the period itself and
        // not that of one of its parts.
        start = node;
        const QString lowerDay = day.toLower();
        bool placed = true;
        // Goes down one grid row for each further part. Each row passed must still name the day,
        // otherwise a period with too few parts in the grid would let the lesson slip into another
        // day.
        for (int step = 0; step < emptyRun && placed; ++step) {
            node = node->GetNext();
            placed = node && node->GetDisplayText(Form.NameColumn).toLower().contains(lowerDay);
        }
        if (!placed) {
            const QString message = xp::format(QStringLiteral("Строка %d - не найдена %d часть в периоде %s"), {i, emptyRun, period});
            Log << message;
            if (!Form.AskImportQuestion(ErrorHead, message))
                return;
            continue;
        }
        // The map is ordered by k, so the groups are handled from left to right. A false from Cell
        // leaves the whole row loop, not just this row.
        for (const auto &[k, column] : Groups)
            if (column && !Cell(r, k, node, column, day, period))
                return;
    }
    Busy.StepBy(1);
}

// After one lesson: the question on its message, the Save button, the stop.
static bool afterImportedLesson(TxpqdmSchedulingForm &Form, const QString &Result, bool Ask)
{
    // A message in Result is put to the user, and a refusal ends the reader before the button is
    // touched. After an accepted message the button is enabled just as after a lesson without one.
    if (Ask && !xp::trim(Result).isEmpty() && !Form.AskImportQuestion(ErrorsHead, Result))
        return false;
    Form.OkButton->setEnabled(true);
    Form.OkButton->setVisible(true);
    // A TopicDecision of 1 ends the import although the lesson itself raised no refusal.
    return Form.TopicDecision != 1;
}

// When a lesson is spread downwards, each ticked part takes one sheet row, so this count also
// gives the height of a lesson.
static int checkedCellParts(const QListWidget *View)
{
    int n = 0;
    for (int i = 0; i < View->count(); ++i)
        if (View->item(i)->checkState() == Qt::Checked)
            ++n;
    return n;
}

// Reads a lesson either from the lines of one cell, when cbXls1Cell is ticked, or from cells
// stacked one per ticked part. Both ways end in the same part list for AssignCellParts.
void TxpqdmSchedulingForm::ReadPartListLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0)
{
    std::map<int, TcxTreeListColumn *> groups;
    if (!scanImportHeader(*this, Book, Log, Busy, C0, R0 - 1, true, true, 1, groups))
        return;
    TColumnLayout l;
    l.layout = 0;
    const int parts = checkedCellParts(CellView);
    // With nothing ticked the count is 0; the lower bound of 1 keeps the row loop moving.
    l.rowStep = cbXls1Cell->isChecked() ? 1 : std::max(parts, 1);
    readImportRows(*this, Book, Log, Busy, R0, l, groups,
                   [&](int r, int k, TcxTreeListNode *node, TcxTreeListColumn *column, const QString &day, const QString &period) {
                       QString text = CellText(Book, r, C0 + k);
                       // Only the top cell is tested, so in the stacked form a blank first part
                       // skips the whole lesson.
                       if (xp::trim(text).isEmpty())
                           return true;
                       // Brings the three kinds of line end to one, so that the split gives no
                       // empty part between "\r" and "\n".
                       text.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\n', u'\r');
                       QStringList cellParts;
                       if (!cbXls1Cell->isChecked()) {
                           for (int p = 0; p < parts; ++p)
                               cellParts << CellText(Book, r + p, C0 + k);
                       } else {
                           // A single line although several parts are ticked means the parts are
                           // parted by blanks, and SplitOneLineCell rebuilds the list from them.
                           cellParts = text.split(u'\r');
                           if (cellParts.size() == 1 && parts > 1)
                               SplitOneLineCell(text, cellParts);
                       }
                       for (QString &p : cellParts)
                           p = xp::trim(p);
                       QString discipline, lessonType, topic, teacher, room;
                       AssignCellParts(cellParts, discipline, lessonType, topic, teacher, room);
                       Busy.SetDetail(xp::format(QStringLiteral("%s, %s, %s"), {day, period, column->Caption()->Text()}));
                       QString result;
                       ApplyImportedLesson(result, 0, node, column, lessonType, topic, discipline, room, teacher, &Log);
                       return afterImportedLesson(*this, result, true);
                   });
}

// The group header lies five rows above the first lesson row, with the two teachers and the room
// between them. A group takes two columns: the lesson on the left, its teacher on the right.
void TxpqdmSchedulingForm::ReadPairedColumnLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0,
                                                  int R0)
{
    std::map<int, TcxTreeListColumn *> groups;
    if (!scanImportHeader(*this, Book, Log, Busy, C0, R0 - 5, true, true, 2, groups))
        return;
    // The group's header block: its two class teachers and its room for self-study.
    for (const auto &[k, column] : groups) {
        if (!column)
            continue;
        // Rebuilds the name as rank, surname and initials, such as "майор Иванов И.И.", and
        // compares it with the header cell. nullif turns empty pieces into null, which concat_ws
        // leaves out along with their blank. Of several people with the same short name the lowest
        // mid is taken, and LIMIT 1 keeps the subquery to a single value.
        const QString shortName = QStringLiteral(
            "(SELECT p.mid FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid LEFT JOIN military_rank mr ON "
            "mr.id_mil_rank = pf.\"MilitaryRank\" WHERE p.mid IN (SELECT mid FROM teachers) AND pf.workstatus = ' ' AND "
            "concat_ws(' ', nullif(mr.short_title, ''), nullif(p.lastname, ''), nullif(concat(left(p.firstname, 1) || '.', "
            "left(p.patronymic, 1) || '.'), '')) = %s ORDER BY p.mid LIMIT 1)");
        // A name or room that is not found gives null, and coalesce then keeps the value already
        // stored. The update is sent before the rows are read, so ending the import at a later
        // question does not prevent it.
        xpDataModule()->ExecuteSQL(xp::format(
            QStringLiteral("UPDATE groupname SET class_teacher = coalesce(%s, class_teacher), class_teacher2 = coalesce(%s, "
                           "class_teacher2), independent_work_rid = coalesce((SELECT rid FROM rooms WHERE short_name = %s "
                           "ORDER BY rid LIMIT 1), independent_work_rid) WHERE gid = %d"),
            {xp::format(shortName, {SqlStringLiteral(CellText(Book, R0 - 3, C0 + k))}),
             xp::format(shortName, {SqlStringLiteral(CellText(Book, R0 - 4, C0 + k))}), SqlStringLiteral(CellText(Book, R0 - 2, C0 + k)),
             TagGroupId(column->Tag())}));
    }
    TColumnLayout l;
    l.layout = 1;
    // One row more than the ticked parts: three ticks give a step of 4.
    l.rowStep = cbXls1Cell->isChecked() ? 1 : 1 + checkedCellParts(CellView);
    readImportRows(*this, Book, Log, Busy, R0, l, groups,
                   [&](int r, int k, TcxTreeListNode *node, TcxTreeListColumn *column, const QString &, const QString &) {
                       // Lessons are taken only at even offsets from C0, the left column of each
                       // pair.
                       if (k % 2 != 0)
                           return true;
                       QString text = CellText(Book, r, C0 + k);
                       if (xp::trim(text).isEmpty())
                           return true;
                       text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
                       const QStringList lines = text.split(u'\n');
                       QString result;
                       // The cell needs discipline, type with topic, and room on its first three
                       // lines; further lines are ignored. A shorter cell is not applied: it gives
                       // a message for the question below and ticks StopImportOnError, which stays
                       // ticked for the cells that follow.
                       if (lines.size() < 3) {
                           result = xp::format(QStringLiteral("Неверный формат ячейки \"%s\"."), {text});
                           StopImportOnError->setChecked(true);
                       } else {
                           const QString discipline = CleanCellText(lines[0]);
                           QString topic = CleanCellText(lines[1]);
                           const QString room = CleanCellText(lines[2]);
                           const QString teacher = CleanCellText(CellText(Book, r, C0 + k + 1));
                           QString lessonType;
                           SplitTypeAndTopic(topic, lessonType);
                           ApplyImportedLesson(result, 1, node, column, lessonType, topic, discipline, room, teacher, &Log);
                       }
                       return afterImportedLesson(*this, result, true);
                   });
}

// Expects discipline, then type, topic and room, then teacher on three lines. The header text is
// only trimmed here, so inner blanks count when the group is looked up.
void TxpqdmSchedulingForm::ReadThreeLineLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0)
{
    std::map<int, TcxTreeListColumn *> groups;
    if (!scanImportHeader(*this, Book, Log, Busy, C0, R0 - 1, false, true, 1, groups))
        return;
    TColumnLayout l;
    l.layout = 3;
    l.rowStep = cbXls1Cell->isChecked() ? 1 : std::max(checkedCellParts(CellView), 1);
    readImportRows(*this, Book, Log, Busy, R0, l, groups,
                   [&](int r, int k, TcxTreeListNode *node, TcxTreeListColumn *column, const QString &, const QString &) {
                       QString text = xp::trim(CellText(Book, r, C0 + k));
                       if (text.isEmpty())
                           return true;
                       const int crlf = int(text.indexOf(QStringLiteral("\r\n")));
                       if (crlf >= 0)
                           text.replace(crlf, 2, QStringLiteral("\n"));
                       const QStringList lines = text.split(u'\n');
                       QString discipline, typeText, room, teacher;
                       if (lines.size() == 3) {
                           discipline = CollapseWhitespace(lines[0]);
                           teacher = CollapseWhitespace(lines[2]);
                           const QStringList words = CollapseWhitespace(lines[1]).split(u' ');
                           // "Лекция Т1 12" is rebuilt as "Лекция(Т1)" so that SplitTypeAndTopic
                           // takes its bracket form; "Лекция 12" has no topic. Other word counts
                           // leave type and room empty.
                           if (words.size() == 3) {
                               typeText = CollapseWhitespace(words[0] + QLatin1Char('(') + words[1] + QLatin1Char(')'));
                               room = words[2];
                           } else if (words.size() == 2) {
                               typeText = words[0];
                               room = words[1];
                           }
                       } else if (lines.size() == 1) {
                           // A one-line cell such as "Лекция 12" names only type and room;
                           // discipline and teacher go on empty to ApplyImportedLesson.
                           const QStringList words = lines[0].split(u' ');
                           if (words.size() == 2) {
                               typeText = words[0];
                               room = words[1];
                           }
                       }
                       QString lessonType;
                       // typeText holds the topic after this call, which is why it is passed in
                       // the topic's place below. For a lone "Лекция" it becomes empty.
                       SplitTypeAndTopic(typeText, lessonType);
                       QString result;
                       ApplyImportedLesson(result, 0, node, column, lessonType, typeText, discipline, room, teacher, &Log);
                       return afterImportedLesson(*this, result, true);
                   });
}

void TxpqdmSchedulingForm::ReadRoomTagLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0)
{
    std::map<int, TcxTreeListColumn *> groups;
    if (!scanImportHeader(*this, Book, Log, Busy, C0, R0 - 1, false, true, 1, groups))
        return;
    TColumnLayout l;
    l.layout = 4;
    l.rowStep = cbXls1Cell->isChecked() ? 1 : std::max(checkedCellParts(CellView), 1);
    readImportRows(*this, Book, Log, Busy, R0, l, groups,
                   [&](int r, int k, TcxTreeListNode *node, TcxTreeListColumn *column, const QString &, const QString &) {
                       QString text = xp::trim(CellText(Book, r, C0 + k));
                       if (text.isEmpty())
                           return true;
                       const int crlf = int(text.indexOf(QStringLiteral("\r\n")));
                       if (crlf >= 0)
                           text.replace(crlf, 2, QStringLiteral("\n"));
                       QString lessonType, discipline, room, teacher, topic;
                       // The outputs are cleared first, so nothing carries over from the cell
                       // before. The lesson is applied whatever form the cell had, with empty
                       // strings for what was not found.
                       ParseRoomTagCell(text, lessonType, discipline, room, teacher, topic);
                       QString result;
                       ApplyImportedLesson(result, 0, node, column, lessonType, topic, discipline, room, teacher, &Log);
                       return afterImportedLesson(*this, result, true);
                   });
}

// Has its own row loop because day and period share column 1 here: a weekday row opens a day, and
// the rows under it name its periods.
void TxpqdmSchedulingForm::ReadFourWordLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0)
{
    std::map<int, TcxTreeListColumn *> groups;
    if (!scanImportHeader(*this, Book, Log, Busy, C0, R0 - 1, true, false, 1, groups))
        return;
    Busy.SetTitle(QStringLiteral("Загрузка строк"));
    QString day;
    for (int i = 0; !CellText(Book, R0 + i, 1).isEmpty(); ++i) {
        const QString first = CellText(Book, R0 + i, 1);
        QString period;
        // A weekday row sets day and leaves period empty, so it is passed over below. Rows above
        // the first weekday are skipped too, as day is still empty.
        const QString name = weekDayIn(first);
        if (!name.isEmpty())
            day = name;
        else
            period = first;
        if (day.isEmpty() || period.isEmpty())
            continue;
        Busy.SetDetail(xp::format(QStringLiteral("%s, %s"), {day, period}));
        TcxTreeListNode *node = FindPeriodNode(day, period);
        if (!node) {
            const QString message = xp::format(QStringLiteral("Строка %d - не найдена часть в периоде %s"), {i, period});
            Log << message;
            if (!AskImportQuestion(ErrorHead, message))
                return;
            continue;
        }
        for (const auto &[k, column] : groups) {
            if (!column)
                continue;
            const QString text = xp::trim(CellText(Book, R0 + i, C0 + k));
            if (text.isEmpty())
                continue;
            // "Физика(Лекция) Т1 12 Иванов" gives discipline and type, topic, room and teacher.
            // Two blanks in a row produce an empty word, so such a cell has five words and is
            // passed over without a message.
            const QStringList words = text.split(u' ');
            if (words.size() != 4)
                continue;
            QString discipline, lessonType;
            SplitDisciplineAndType(words[0], discipline, lessonType);
            QString result;
            ApplyImportedLesson(result, 0, node, column, lessonType, words[1], discipline, words[2], words[3], &Log);
            if (TopicDecision == 1)
                return;
        }
    }
}
