// The import layouts without one header row of groups: the timetable of one
// group, groups as blocks of four rows, and course blocks of merged headers.

#include "xpqdmSchedulingFormUnit.h"
#include "xpqdmSchedulingImportText.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "TextUtils.h"
#include "cxTreeList.h"
#include "office_auto.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QRegularExpression>

#include <vector>

using schedule_import::CellText;
using schedule_import::DayNames;
using schedule_import::ErrorHead;
using schedule_import::ErrorsHead;

namespace {

// Blanks and letter case do not count.
bool sameIgnoringBlanks(const QString &A, const QString &B)
{
    return SameTextIgnoringChars(A, B, QStringLiteral(" "));
}

} // namespace

void TxpqdmSchedulingForm::ParseTopicLessonWords(const QString &Text, QString &Words, QString &TopicWord, QString &LessonWord)
{
    Words.clear();
    TopicWord.clear();
    LessonWord.clear();
    QStringList other;
    for (const QString &word : Text.split(u' ', Qt::SkipEmptyParts)) {
        if (word.startsWith(QStringLiteral("Т-")))
            TopicWord = word;
        else if (word.startsWith(QStringLiteral("З-")))
            LessonWord = word.mid(2);
        else
            other << word;
    }
    Words = other.join(u' ');
}

bool TxpqdmSchedulingForm::ParseCourseBlockCell(const QString &Text, QString &Discipline, QString &TopicA, QString &TopicB,
                                                QString &LessonType, QString &Teacher)
{
    TRegExprModifiers modifiers;
    modifiers.i = true;
    modifiers.r = true;
    static const QString pattern = QStringLiteral("^(.+)\\s+-+\\s+(?:Т\\.)?\\s*([^\\/]+)\\/(\\S+)\\s+-+\\s+(.+)$");
    const QStringList lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const QRegularExpressionMatch m = CompileRegExpr(pattern, modifiers).match(xp::trim(lines.value(0)));
    QStringList teachers;
    for (int l = 1; l < lines.size(); ++l)
        for (const QString &item : lines[l].split(u','))
            teachers << xp::trim(item);
    Teacher = teachers.join(u';');
    if (!m.hasMatch())
        return false;
    Discipline = xp::trim(m.captured(1));
    TopicA = xp::trim(m.captured(2));
    TopicB = xp::trim(m.captured(3));
    LessonType = m.captured(4);
    return true;
}

QString TxpqdmSchedulingForm::CleanRoomText(const QString &Text)
{
    if (xp::trim(Text).isEmpty())
        return {};
    const QStringList lines = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QString room = xp::trim(lines[0]);
    QString facility;
    int next = 1;
    if (room.endsWith(u'/') && next < lines.size())
        room += xp::trim(lines[next++]);
    for (; next < lines.size(); ++next)
        facility += xp::trim(lines[next]);
    QStringList rooms;
    for (const QString &piece : room.split(u'/'))
        rooms << xp::trim(piece);
    const QString joined = rooms.join(u';');
    return facility.isEmpty() ? joined : facility + QStringLiteral(":: ") + joined;
}

TcxTreeListNode *TxpqdmSchedulingForm::FindPeriodNodeByTime(int Weekday, const QString &Period, const QString &Start,
                                                            const QString &Stop) const
{
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const TxpShNodeInfo *info = NodeInfo(n);
        if (info && info->Day == Weekday && info->PeriodName == Period)
            return n;
    }
    const auto minutes = [](const QString &Time) {
        const QChar separator = Time.contains(u'.') ? u'.' : u':';
        const int at = int(Time.indexOf(separator));
        const QString hours = at < 0 ? Time : Time.left(at);
        const QString mins = at < 0 ? QString() : Time.mid(at + 1);
        return hours.toInt() * 60 + mins.toInt();
    };
    const int start = minutes(Start), stop = minutes(Stop);
    if (start == 0 || stop == 0)
        return nullptr;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        const TxpShNodeInfo *info = NodeInfo(n);
        if (info && info->Day == Weekday && info->StartTime == start && info->StopTime == stop)
            return n;
    }
    return nullptr;
}

void TxpqdmSchedulingForm::ReadSingleGroupLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0)
{
    schedule_import::Wait(ImportHeaderWaitMs);
    Busy.SetTitle(QStringLiteral("Загрузка столбцов"));
    const QString text = xp::trim(CellText(Book, R0 - 3, 1));
    TcxTreeListColumn *group = nullptr;
    const int dash = int(text.indexOf(QStringLiteral(" - ")));
    if (dash >= 0)
        group = FindImportGroupColumn(text.mid(dash + 3), false);
    if (!group) {
        ShowWarning(xp::format(QStringLiteral("В строке (строка %d стоблец %d) \"%s\" не найдена группа. \r\nСтрока должна быть в "
                                              "формате \"Группа - название\"."),
                               {R0 - 3, 1, text}));
        return;
    }
    if (!Log.isEmpty()) {
        // Asked whether or not "ост. по ошибке" is checked.
        const bool wasChecked = StopImportOnError->isChecked();
        StopImportOnError->setChecked(true);
        const bool goOn = AskImportQuestion(ErrorsHead, Log.join(QStringLiteral("\r\n")));
        if (StopImportOnError->isChecked())
            StopImportOnError->setChecked(wasChecked);
        if (!goOn)
            return;
    }
    std::vector<int> blocks;
    QString previous;
    for (int r = R0;; ++r) {
        const QString t = xp::trim(CellText(Book, r, 1));
        if (t.isEmpty())
            break;
        if (blocks.empty() || t != previous)
            blocks.push_back(r);
        previous = t;
    }
    const QString caption = group->Caption()->Text();
    for (int c = C0; !CellText(Book, R0 - 2, c).isEmpty(); c += 2) {
        Busy.SetTitle(QStringLiteral("Загрузка строк"));
        const QString header = CellText(Book, R0 - 2, c);
        const int comma = int(header.indexOf(u','));
        const QString day = comma < 0 ? QString() : header.left(comma);
        for (int d : blocks) {
            const QString period = CellText(Book, d, 1);
            TcxTreeListNode *node = FindPeriodNode(day, period);
            Busy.SetDetail(xp::format(QStringLiteral("%s, %s, %s"), {day, period, caption}));
            if (!node) {
                const QString message = xp::format(QStringLiteral("Строка %d - не найдена часть в периоде %s"), {c, period});
                Log << message;
                if (!AskImportQuestion(ErrorHead, message))
                    return;
                continue;
            }
            QString room = xp::trim(CellText(Book, d, c + 1));
            const QString second = xp::trim(CellText(Book, d + 1, c + 1));
            if (!second.isEmpty() && second != QStringLiteral("-") && second != room)
                room += QLatin1Char(',') + second;
            const QString t = xp::trim(CellText(Book, d, c));
            if (t.isEmpty())
                continue;
            QString discipline = t, teacher = xp::trim(CellText(Book, d + 2, c));
            if (t.startsWith(u'1')) {
                const int at = int(discipline.indexOf(QStringLiteral("1.")));
                if (at >= 0)
                    discipline.remove(at, 2);
                teacher += QLatin1Char(',') + xp::trim(CellText(Book, d + 5, c));
            }
            QString lessonType = xp::trim(CellText(Book, d + 1, c));
            const int open = int(lessonType.indexOf(u'('));
            if (open >= 0)
                lessonType.remove(open, 1);
            const int close = int(lessonType.indexOf(u')'));
            if (close >= 0)
                lessonType.remove(close, 1);
            QString result;
            ApplyImportedLesson(result, 0, node, group, lessonType, QString(), discipline, room, teacher, &Log);
            if (TopicDecision == 1)
                return;
            if (!xp::trim(result).isEmpty() && !AskImportQuestion(ErrorsHead, result))
                return;
            OkButton->setEnabled(true);
            OkButton->setVisible(true);
        }
        if (TopicDecision == 1)
            return;
    }
}

void TxpqdmSchedulingForm::ReadGroupRowLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0)
{
    schedule_import::Wait(ImportHeaderWaitMs);
    Busy.SetTitle(QStringLiteral("Загрузка групп"));
    std::vector<TcxTreeListColumn *> groups;
    for (int k = 0; !CellText(Book, R0 + 2 + 4 * k, C0).isEmpty(); ++k) {
        const QString name = CollapseWhitespace(CellText(Book, R0 + 2 + 4 * k, C0));
        TcxTreeListColumn *found = FindImportGroupColumn(name, true);
        if (!found)
            Log << xp::format(QStringLiteral("Строка %d , \"%s\" - группа не найдена"), {R0 + 2 + 4 * k, name});
        else
            Busy.SetDetail(QStringLiteral("Группа ") + name);
        groups.push_back(found);
    }
    if (!Log.isEmpty() && !AskImportQuestion(ErrorsHead, Log.join(QStringLiteral("\r\n"))))
        return;
    const QString selfStudy = QStringLiteral("СР");
    const QString selfStudyLong = QStringLiteral("Самостоятельная работа");
    for (int j = 0;; ++j) {
        const int col = C0 + 1 + j;
        QString day = CellText(Book, R0, col);
        if (day.isEmpty())
            return;
        const QString period = CellText(Book, R0 + 1, col);
        const QString lower = day.toLower();
        for (const char *name : DayNames)
            if (lower.contains(QString::fromUtf8(name))) {
                day = QString::fromUtf8(name);
                break;
            }
        if (period.isEmpty())
            continue;
        Busy.SetDetail(xp::format(QStringLiteral("%s, %s"), {day, period}));
        TcxTreeListNode *node = FindPeriodNode(day, period);
        if (!node) {
            const QString message = xp::format(QStringLiteral("Строка %d - не найдена часть в периоде %s %s"), {j, day, period});
            Log << message;
            if (!AskImportQuestion(ErrorHead, message))
                return;
            continue;
        }
        for (int k = 0; k < int(groups.size()); ++k) {
            TcxTreeListColumn *column = groups[size_t(k)];
            if (!column)
                continue;
            const int r = R0 + 2 + 4 * k;
            QString words, topicWord, lessonWord;
            ParseTopicLessonWords(xp::trim(CellText(Book, r, col)), words, topicWord, lessonWord);
            const QString discipline = xp::trim(CellText(Book, r + 1, col));
            const QString teacher = xp::trim(CellText(Book, r + 2, col));
            const QString room = xp::trim(CellText(Book, r + 3, col));
            const auto all = [&](const QString &v) {
                return sameIgnoringBlanks(words, v) && sameIgnoringBlanks(discipline, v) && sameIgnoringBlanks(room, v)
                    && sameIgnoringBlanks(teacher, v);
            };
            // A group with nothing in this column keeps its lesson.
            if (words.isEmpty() && topicWord.isEmpty() && lessonWord.isEmpty() && discipline.isEmpty() && teacher.isEmpty()
                && room.isEmpty())
                continue;
            QString result;
            if (all(selfStudy) || all(selfStudyLong))
                ApplyImportedLesson(result, 0, node, column, selfStudy, QString(), QString(), QString(), QString(), &Log);
            else if (sameIgnoringBlanks(words, QStringLiteral("Вых")) || sameIgnoringBlanks(words, QStringLiteral("Выходной день")))
                continue;
            else
                ApplyImportedLesson(result, 0, node, column, words, topicWord + QLatin1Char('/') + lessonWord, discipline, room,
                                    teacher, &Log);
            if (TopicDecision == 1)
                return;
        }
    }
}

void TxpqdmSchedulingForm::ReadCourseBlockLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int, int)
{
    struct TCourseBlock
    {
        QString header;
        int first = 0, last = 0;
        TcxTreeListBand *band = nullptr;
        std::vector<TcxTreeListColumn *> groups;
    };
    struct TDayBlock
    {
        int weekday = 0;
        QString text;
        int top = 0, bottom = 0;
    };
    static const char *const courses[] = {"I КУРС", "II КУРС", "III КУРС", "IV КУРС", "V КУРС",
                                          "VI КУРС", "VII КУРС", "VIII КУРС", "IX КУРС", "X КУРС"};
    std::vector<TCourseBlock> blocks;
    for (int c = 4; !CellText(Book, 2, c).isEmpty() && blocks.size() < 10;) {
        const TRect rect = Book.CellRect(c, 2);
        TCourseBlock block;
        block.header = CellText(Book, 2, c);
        block.first = rect.Left;
        block.last = rect.Right;
        int course = 0;
        for (int n = 0; n < 10; ++n)
            if (block.header.toUpper() == QString::fromUtf8(courses[n]))
                course = n + 1;
        for (int b = 1; b < Grid->Bands().Count() && course > 0 && !block.band; ++b)
            if (Grid->Bands()[b]->Tag() == course)
                block.band = Grid->Bands()[b];
        if (!block.band) {
            Log << xp::format(QStringLiteral("Строка 2, столбец %d: \"%s\" - курс не найден"), {c, block.header});
        } else {
            for (int g = block.first; g <= block.last; g += 2) {
                const QString name = CellText(Book, 3, g);
                TcxTreeListColumn *found = nullptr;
                for (int i = 0; i < block.band->GetColumnCount() && !found; ++i) {
                    TcxTreeListColumn *column = block.band->getColumn(i);
                    QString a = column->Caption()->Text(), b = name;
                    a.remove(u' ');
                    b.remove(u' ');
                    if (a.compare(b, Qt::CaseInsensitive) == 0)
                        found = column;
                }
                if (!found)
                    Log << xp::format(QStringLiteral("Строка 3, столбец %s: %s, \"%s\" - группа не найдена"),
                                      {TTableApplication::ColumnLetters(g), block.header, name});
                else
                    Busy.SetDetail(QStringLiteral("Группа ") + name);
                block.groups.push_back(found);
            }
        }
        blocks.push_back(block);
        c = rect.Right + 3;
    }
    if (!Log.isEmpty() && !AskImportQuestion(ErrorsHead, Log.join(QStringLiteral("\r\n"))))
        return;

    std::vector<TDayBlock> days;
    for (int r = 4; !CellText(Book, r, 1).isEmpty() && days.size() < 7;) {
        const TRect rect = Book.CellRect(1, r);
        const QString text = CellText(Book, r, 1);
        int weekday = 0;
        for (int d = 0; d < 7 && !weekday; ++d)
            if (text.toLower().contains(QString::fromUtf8(DayNames[d])))
                weekday = d + 1;
        if (weekday)
            days.push_back({weekday, text, rect.Top, rect.Bottom});
        else if (!days.empty())
            days.back().bottom = rect.Bottom;
        r = rect.Bottom + 1;
    }

    static const QString timeChars = QStringLiteral("-:.0123456789");
    for (const TDayBlock &day : days)
        for (const TCourseBlock &block : blocks) {
            if (!block.band)
                continue;
            for (int row = day.top; row <= day.bottom; ++row) {
                const QString period = CellText(Book, row, block.first - 1);
                QString time;
                for (QChar ch : CellText(Book, row, block.first - 2))
                    if (timeChars.contains(ch))
                        time += ch;
                Busy.SetDetail(block.header + QStringLiteral(": ") + day.text + QLatin1Char('.') + period);
                if (period.isEmpty() && time.isEmpty())
                    continue;
                const int dash = int(time.indexOf(u'-'));
                const QString start = dash < 0 ? time : time.left(dash);
                const QString stop = dash < 0 ? QString() : time.mid(dash + 1);
                TcxTreeListNode *node = FindPeriodNodeByTime(day.weekday, period, start, stop);
                if (!node) {
                    const QString message = xp::format(QStringLiteral("Строка %d - не найдена часть в периоде %s %s (%s)"),
                                                       {row, day.text, period, time});
                    Log << message;
                    if (!AskImportQuestion(ErrorHead, message))
                        return;
                    continue;
                }
                for (int col = block.first; col < block.last;) {
                    const TRect cell = Book.CellRect(col, row);
                    const QString text = CellText(Book, row, col);
                    if (cell.Top == row && !text.isEmpty()) {
                        const QString room = CleanRoomText(CellText(Book, row, cell.Right + 1));
                        QString discipline, topicA, topicB, lessonType, teacher;
                        if (ParseCourseBlockCell(text, discipline, topicA, topicB, lessonType, teacher))
                            for (int gc = cell.Left; gc <= cell.Right; gc += 2) {
                                const int index = (gc - block.first) / 2;
                                TcxTreeListColumn *column = index < int(block.groups.size()) ? block.groups[size_t(index)] : nullptr;
                                if (!column)
                                    continue;
                                QString result;
                                ApplyImportedLesson(result, 9, node, column, lessonType, topicA + QLatin1Char('-') + topicB,
                                                    discipline, room, teacher, &Log);
                                if (!xp::trim(result).isEmpty())
                                    Log << xp::trim(result);
                                if (TopicDecision == 1)
                                    return;
                            }
                    }
                    col = cell.Right + 2;
                }
            }
        }
}
