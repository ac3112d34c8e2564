// The import layouts in which every group owns a block of sheet columns and
// every lesson a block of cells: the legend, four-row, dated-row and
// abbreviated-day layouts through one reader with their cell parsers, the
// nine-column layout and the time-range layout.

#include "xpqdmSchedulingFormUnit.h"
#include "xpqdmSchedulingImportText.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "Exception.h"
#include "Format.h"
#include "TextUtils.h"
#include "cxTreeList.h"
#include "office_auto.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QRegularExpression>

#include <exception>
#include <vector>

using schedule_import::CellText;
using schedule_import::DayNames;
using schedule_import::ErrorHead;
using schedule_import::ErrorsHead;

namespace {

// The value of a "name=value" line whose name equals Name ignoring case.
QString legendValue(const QStringList &Legend, const QString &Name)
{
    for (const QString &line : Legend) {
        const int eq = int(line.indexOf(u'='));
        if (eq >= 0 && line.left(eq).compare(Name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

const char *const DayAbbreviations[] = {"ПНД", "ВТР", "СРД", "ЧТВ", "ПТН", "СБТ", "ВСК"};

const QString BlockQuestionTail = QStringLiteral("\r\nДа - продолжить с подтверждением ошибок,\r\nНет - продолжить без прерываний,\r\n"
                                            "Отмена - завершить импорт.");

} // namespace

void TxpqdmSchedulingForm::SplitTypeAndNumber(QString &Text, QString &Topic)
{
    Topic.clear();
    for (int i = 0; i < Text.size(); ++i)
        if (Text[i].isDigit()) {
            Topic = Text.mid(i);
            const int dot = int(Topic.indexOf(u'.'));
            if (dot >= 0)
                Topic[dot] = u'/';
            Text = Text.left(i);
            return;
        }
}

void TxpqdmSchedulingForm::ReadLegend(TTableApplication &Sheet, int FirstRow, QStringList &Legend)
{
    Legend.clear();
    for (int r = FirstRow; !CellText(Sheet, r, 2).isEmpty(); ++r) {
        QString name = CellText(Sheet, r, 1);
        if (name.isEmpty())
            name = QStringLiteral("empty");
        Legend << name + QLatin1Char('=') + CellText(Sheet, r, 2);
    }
}

bool TxpqdmSchedulingForm::ParseLegendCell(TTableApplication &Sheet, const QStringList &Legend, int Row, int Column,
                                           QString &LessonType, QString &Topic, QString &Discipline, QString &Room, QString &Teacher)
{
    Discipline = CollapseWhitespace(CellText(Sheet, Row + 1, Column));
    Teacher = CollapseWhitespace(CellText(Sheet, Row, Column + 1));
    const QString room = CollapseWhitespace(CellText(Sheet, Row + 2, Column));
    if (!room.isEmpty())
        Room = room;
    const QStringList words = CollapseWhitespace(CellText(Sheet, Row, Column)).split(u' ');
    Topic = words.value(0);
    LessonType = legendValue(Legend, QStringLiteral("empty"));
    for (int w = 1; w < words.size(); ++w) {
        const QString value = legendValue(Legend, words[w]);
        if (!value.isEmpty())
            LessonType = value;
    }
    return !Discipline.isEmpty();
}

bool TxpqdmSchedulingForm::ParseFourRowCell(TTableApplication &Sheet, const QStringList &, int Row, int Column, QString &LessonType,
                                            QString &Topic, QString &Discipline, QString &Room, QString &Teacher)
{
    Discipline = CollapseWhitespace(CellText(Sheet, Row, Column));
    LessonType.clear();
    Topic.clear();
    Room.clear();
    Teacher.clear();
    if (Discipline.isEmpty())
        return false;
    int k = Row + 1;
    if (!CellText(Sheet, Row + 3, Column).isEmpty())
        k = Row + 3;
    else if (!CellText(Sheet, Row + 2, Column).isEmpty())
        k = Row + 2;
    QStringList rooms;
    for (const QString &word : CellText(Sheet, k, Column).split(u' ', Qt::SkipEmptyParts)) {
        if (word[0].isDigit()) {
            rooms << word;
            continue;
        }
        const int dash = int(word.indexOf(u'-'));
        if (dash >= 0) {
            LessonType = word.left(dash);
            Topic = word.mid(dash + 1);
        } else {
            LessonType = word;
        }
    }
    Room = rooms.join(u',');
    Teacher = CollapseWhitespace(CellText(Sheet, Row + 1, Column));
    for (int r = Row + 2; r < k; ++r)
        Teacher += QLatin1Char(',') + CollapseWhitespace(CellText(Sheet, r, Column));
    return true;
}

bool TxpqdmSchedulingForm::ParseDatedRowCell(TTableApplication &Sheet, const QStringList &, int Row, int Column, QString &LessonType,
                                             QString &Topic, QString &Discipline, QString &Room, QString &Teacher)
{
    LessonType.clear();
    Topic.clear();
    Room.clear();
    Teacher.clear();
    Discipline.clear();
    const QString s = CollapseWhitespace(CellText(Sheet, Row, Column));
    if (s == QStringLiteral("_"))
        return false;
    const int bar = int(s.indexOf(u'_'));
    if (bar < 0) {
        Discipline = s;
    } else {
        Discipline = s.left(bar);
        LessonType = s.mid(bar + 1);
        SplitTypeAndNumber(LessonType, Topic);
        // The number keeps its dots here.
        Topic = s.mid(bar + 1 + LessonType.size());
    }
    if (Discipline.isEmpty())
        return false;
    Teacher = CellText(Sheet, Row + 1, Column);
    Room = CellText(Sheet, Row + 2, Column);
    return true;
}

bool TxpqdmSchedulingForm::ParseAbbreviatedDayCell(TTableApplication &Sheet, const QStringList &, int Row, int Column,
                                                   QString &LessonType, QString &Topic, QString &Discipline, QString &Room,
                                                   QString &Teacher)
{
    LessonType.clear();
    Topic.clear();
    Room.clear();
    Teacher.clear();
    Discipline.clear();
    const QString s = xp::trim(CollapseWhitespace(CellText(Sheet, Row, Column)));
    if (s.isEmpty())
        return false;
    Teacher = CollapseWhitespace(CellText(Sheet, Row + 1, Column));
    // One merged cell over both rows reads the same in both.
    if (xp::trim(Teacher) == s)
        Teacher.clear();
    if (Teacher.isEmpty()) {
        LessonType = s;
    } else {
        const QStringList words = s.split(u' ');
        const QStringList pieces = words[0].split(u'.');
        LessonType = pieces[0];
        Discipline = words.value(1);
        if (pieces.size() >= 3)
            Topic = pieces[1] + QLatin1Char('/') + pieces[2];
    }
    Room = CellText(Sheet, Row, Column + 2);
    return true;
}

void TxpqdmSchedulingForm::ReadBlockLayout(const TImportCellParser &Parser, const TImportPrePass &PrePass, TTableApplication &Sheet,
                                           int GroupRowOffset, int SubRowOffset, int DayColumnOffset, int PeriodColumnOffset, int C0,
                                           int R0, int ColumnsPerGroup, int RowsPerLesson, int Layout, QStringList &Messages,
                                           TxpFindIndicatorForm &Progress)
{
    schedule_import::Wait(ImportHeaderWaitMs);
    Progress.SetTitle(QStringLiteral("Загрузка столбцов"));
    std::vector<TcxTreeListColumn *> groups;
    QStringList subHeaders;
    for (int k = 0; AnyCellFilled(Sheet, R0 - GroupRowOffset, C0 + k * ColumnsPerGroup, 1, 2); ++k) {
        const int column = C0 + k * ColumnsPerGroup;
        const QString text = xp::trim(CellText(Sheet, R0 - GroupRowOffset, column));
        if (text.isEmpty()) {
            groups.push_back(nullptr);
            subHeaders << QString();
            continue;
        }
        subHeaders << (SubRowOffset > 0 ? CellText(Sheet, R0 - SubRowOffset, column) : QString());
        TcxTreeListColumn *found = FindImportGroupColumn(text, false);
        if (!found)
            Messages << xp::format(QStringLiteral("Столбец %d , \"%s\" - группа не найдена"), {column, text});
        else
            Progress.SetDetail(QStringLiteral("Группа ") + text);
        groups.push_back(found);
    }
    if (!Messages.isEmpty() && !AskImportQuestion(ErrorsHead, Messages.join(QStringLiteral("\r\n"))))
        return;

    const int dayColumn = C0 - DayColumnOffset;
    const int periodColumn = C0 - PeriodColumnOffset;
    QStringList legend;
    if (PrePass) {
        int r = R0;
        while (!CellText(Sheet, r, dayColumn).isEmpty())
            r += RowsPerLesson;
        PrePass(Sheet, r + 1, legend);
    }

    Progress.SetTitle(QStringLiteral("Загрузка строк"));
    TcxTreeListNode *start = Grid->GetFirstNode();
    QString previousDay, previousPeriod;
    int emptyRun = 0;
    for (int i = 0; !CellText(Sheet, R0 + i, dayColumn).isEmpty(); i += RowsPerLesson) {
        const int row = R0 + i;
        QString day = CellText(Sheet, row, dayColumn);
        if (Layout == 9)
            for (int d = 0; d < 7; ++d)
                if (day.contains(QString::fromUtf8(DayAbbreviations[d]))) {
                    day = QString::fromUtf8(DayNames[d]);
                    break;
                }
        day = day.section(u'\r', 0, 0).section(u'\n', 0, 0);
        QString period = CellText(Sheet, row, periodColumn);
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
        if (Layout == 8) {
            TDateTime date = 0;
            if (xp::tryStrToDate(day, date))
                day = xp::formatDateTime(QStringLiteral("dddd"), date);
        }
        if (day.isEmpty() || period.isEmpty())
            continue;
        Progress.SetDetail(xp::format(QStringLiteral("%s, %s"), {day, period}));
        TcxTreeListNode *node = FindImportPeriodRow(start, day, period, false);
        if (!node) {
            const QString message = xp::format(QStringLiteral("%s, %s - не найден учебный период"), {day, period});
            Messages << message;
            if (!AskImportQuestion(ErrorHead, message))
                return;
            continue;
        }
        start = node;
        const QString lowerDay = day.toLower();
        bool placed = true;
        for (int step = 0; step < emptyRun && placed; ++step) {
            node = node->GetNext();
            placed = node && node->GetDisplayText(NameColumn).toLower().contains(lowerDay);
        }
        if (!placed) {
            const QString message = xp::format(QStringLiteral("Строка %d - не найдена %d часть в периоде %s"), {i, emptyRun, period});
            Messages << message;
            if (!AskImportQuestion(ErrorHead, message))
                return;
            continue;
        }
        for (int k = 0; k < int(groups.size()); ++k) {
            TcxTreeListColumn *column = groups[size_t(k)];
            if (!column)
                continue;
            Progress.SetDetail(xp::format(QStringLiteral("%s, %s, %s"), {day, period, column->Caption()->Text()}));
            QString lessonType, topic, discipline, teacher;
            QString room = subHeaders[k];
            if (!Parser(Sheet, legend, row, C0 + k * ColumnsPerGroup, lessonType, topic, discipline, room, teacher))
                continue;
            QString result;
            // A failing lesson is this lesson's message; the reader goes on.
            try {
                ApplyImportedLesson(result, 0, node, column, lessonType, topic, discipline, room, teacher, &Messages);
            } catch (const Exception &e) {
                result = e.message();
            } catch (const std::exception &e) {
                result = QString::fromUtf8(e.what());
            }
            if (!xp::trim(result).isEmpty() && !AskImportQuestion(ErrorsHead, result))
                return;
            OkButton->setEnabled(true);
            OkButton->setVisible(true);
            if (TopicDecision == 1)
                return;
        }
    }
    Progress.StepBy(1);
}

void TxpqdmSchedulingForm::ReadNineColumnLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &Busy, int C0, int R0)
{
    Busy.SetTitle(QStringLiteral("Загрузка столбцов"));
    std::vector<TcxTreeListColumn *> groups;
    for (int g = 0; AnyCellFilled(Book, R0 - 1, C0 + 9 * g, 1, 2); ++g) {
        const QString text = xp::trim(CellText(Book, R0 - 1, C0 + 9 * g));
        TcxTreeListColumn *found = nullptr;
        if (!text.isEmpty()) {
            found = FindImportGroupColumn(text, false);
            if (!found)
                Log << xp::format(QStringLiteral("Столбец %d , \"%s\" - группа не найдена"), {C0 + 9 * g, text});
            else
                Busy.SetDetail(QStringLiteral("Группа ") + text);
        }
        groups.push_back(found);
    }
    if (!Log.isEmpty() && !AskImportQuestion(ErrorsHead, Log.join(QStringLiteral("\r\n"))))
        return;

    Busy.SetTitle(QStringLiteral("Загрузка строк"));
    static const char *const shortDays[] = {"пн", "вт", "ср", "чт", "пт", "сб", "вс"};
    std::vector<TcxTreeListNode *> rows;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        rows.push_back(n);
    const auto joined = [&Book](int Row, int Column) {
        QStringList parts;
        for (int c : {Column, Column + 1}) {
            const QString t = xp::trim(CellText(Book, Row, c));
            if (!t.isEmpty())
                parts << t;
        }
        return parts.join(u',');
    };
    for (int d = 0; d < 7; ++d) {
        int dayIndex = d;
        for (int p = 0, found = 0; p < 4 && !found; ++p)
            for (int i = 0; i < 7; ++i)
                if (CellText(Book, R0 + 4 * d + p, 1).compare(QString::fromUtf8(shortDays[i]), Qt::CaseInsensitive) == 0) {
                    dayIndex = i;
                    found = 1;
                    break;
                }
        for (int p = 0; p < 4; ++p) {
            const int row = R0 + 4 * d + p;
            const int number = dayIndex * 4 + p;
            if (number >= int(rows.size()))
                continue;
            TcxTreeListNode *node = rows[size_t(number)];
            for (int g = 0; g < int(groups.size()); ++g) {
                TcxTreeListColumn *column = groups[size_t(g)];
                if (!column)
                    continue;
                // "л": the lecture of the group to the left, shared.
                int source = g;
                while (source >= 0 && CellText(Book, row, C0 + 9 * source) == QStringLiteral("л"))
                    --source;
                if (source < 0)
                    continue;
                const int c = C0 + 9 * source;
                const QString discipline = CellText(Book, row, c);
                if (discipline.isEmpty())
                    continue;
                const QString topic = xp::format(QStringLiteral("%s-%s"), {CellText(Book, row, c + 1), CellText(Book, row, c + 2)});
                QString result;
                ApplyImportedLesson(result, 0, node, column, CellText(Book, row, c + 3), topic, discipline, joined(row, c + 7),
                                    joined(row, c + 5), &Log);
                if (!xp::trim(result).isEmpty() && !AskImportQuestion(ErrorsHead, result))
                    return;
                OkButton->setEnabled(true);
                OkButton->setVisible(true);
                if (TopicDecision == 1)
                    return;
            }
        }
    }
    Busy.StepBy(1);
}

void TxpqdmSchedulingForm::ReadTimeRangeLayout(TTableApplication &Book, QStringList &Log, TxpFindIndicatorForm &, int C0, int R0)
{
    if (!Grid->GetFirstNode())
        return;
    // This layout asks whether or not "ост. по ошибке" is checked, until Нет.
    bool asking = true;
    const auto ask = [this, &asking](const QString &Messages) {
        if (!asking)
            return true;
        switch (ConfirmYesNoCancel(ErrorsHead + Messages + BlockQuestionTail)) {
        case mrYes:
            return true;
        case mrNo:
            StopImportOnError->setChecked(false);
            asking = false;
            return true;
        default:
            return false;
        }
    };
    std::vector<TcxTreeListColumn *> groups;
    QStringList names;
    for (int i = 0; !CellText(Book, R0 - 2, C0 + 3 * i).isEmpty(); ++i) {
        const QString name = CellText(Book, R0 - 2, C0 + 3 * i);
        TcxTreeListColumn *found = nullptr;
        for (int c = 2; c < Grid->GetColumnCount() && !found; ++c)
            if (Grid->Columns()[c]->Caption()->Text().compare(name, Qt::CaseInsensitive) == 0)
                found = Grid->Columns()[c];
        if (!found)
            Log << xp::format(QStringLiteral("Группа не найдена %s"), {name});
        groups.push_back(found);
        names << name;
    }
    if (!Log.isEmpty() && !ask(Log.join(QStringLiteral("\r\n"))))
        return;

    TcxTreeListNode *current = Grid->GetFirstNode();
    for (int r = R0; !CellText(Book, r, C0 - 1).isEmpty(); ++r) {
        const QString dayCell = CellText(Book, r, C0 - 2);
        if (dayCell.isEmpty())
            continue;
        const QString day = xp::trim(dayCell.section(QRegularExpression(QStringLiteral("\r\n|\r|\n")), 0, 0));
        const QString time = xp::trim(CellText(Book, r, C0 - 1));
        int weekday = 0;
        for (int d = 0; d < 7; ++d)
            if (day.compare(QString::fromUtf8(DayAbbreviations[d]), Qt::CaseInsensitive) == 0)
                weekday = d + 1;
        TcxTreeListNode *node = nullptr;
        for (TcxTreeListNode *n = current; n && !node; n = n->GetNextSibling()) {
            const TxpShNodeInfo *info = NodeInfo(n);
            if (!info || info->Day != weekday)
                continue;
            const QString range = xp::format(QStringLiteral("%.2d.%.2d-%.2d.%.2d"), {info->StartTime / 60, info->StartTime % 60,
                                                                                   info->StopTime / 60, info->StopTime % 60});
            if (range == time)
                node = n;
        }
        if (!node) {
            const QString message = xp::format(QStringLiteral("Уч. период не найден %s, %s "), {day, time});
            Log << message;
            if (!ask(message))
                return;
            continue;
        }
        current = node;
        for (int i = 0; i < int(groups.size()); ++i) {
            TcxTreeListColumn *column = groups[size_t(i)];
            if (!column)
                continue;
            const int c = C0 + 3 * i;
            const QString text = xp::trim(CellText(Book, r, c));
            if (text.isEmpty())
                continue;
            const QString teacher = xp::trim(CellText(Book, r, c + 1));
            const QString room = xp::trim(CellText(Book, r, c + 2));
            QString lessonType = text, topic, discipline;
            const int blank = int(text.indexOf(u' '));
            if (blank >= 0) {
                lessonType = text.left(blank);
                SplitTypeAndNumber(lessonType, topic);
                discipline = xp::trim(text.mid(blank + 1));
            }
            QString result;
            ApplyImportedLesson(result, 2, node, column, lessonType, topic, discipline, room, teacher, &Log);
            if (!xp::trim(result).isEmpty()) {
                const QString message = xp::format(QStringLiteral("%s, %s, %s: %s"), {day, time, names[i], result});
                Log << message;
                if (!ask(message))
                    return;
            }
            if (TopicDecision == 1)
                return;
        }
    }
}
