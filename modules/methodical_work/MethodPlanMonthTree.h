#pragma once

// The period boxes of a methodical plan event (day, month and year of its
// start and end) and the month trees of its responsibles and participants,
// shared by the event record, its responsibles dialog and the plan's rules.

#include <QString>

class QComboBox;
class QTreeWidgetItem;
class TVirtualStringTree;

// One node of a month tree: a month (type 0, id 0; year 0 the whole
// period) or an entry under it (1 unit, 2 position, 3 person, 4 free text).
struct TMonthItem
{
    qint32 year = 0;
    qint32 month = 0;
    QString title;
    qint32 type = 0;
    qint32 id = 0;
};

// The five years around Centre in rising order, Selected added as a sixth
// when outside them, and chosen. Each item carries its year as its key.
void FillYearItems(QComboBox *Box, int Centre, int Selected);
// An empty item (key 0), then "Январь" … "Декабрь" (keys 1 … 12).
void FillMonthItems(QComboBox *Box);
// An empty item (key 0), then the days of the chosen month of the chosen
// year (none while either is empty). The chosen day stays chosen while the
// new list has it; otherwise the empty item is chosen.
void FillDayItems(QComboBox *Day, const QComboBox *Month, const QComboBox *Year);
// The key of the chosen item; 0 when none is chosen.
int PeriodBoxKey(const QComboBox *Box);
// Chooses the item of the key; the empty (first) item when none has it.
void SelectPeriodKey(QComboBox *Box, int Key);

// Type 0, id 0 and the month's title: "Весь период" for year 0, else the
// month's name, ", " and the year.
void FormatMonthNode(TMonthItem &Item);
TMonthItem *MonthItem(QTreeWidgetItem *Node);
QTreeWidgetItem *AddMonthNode(TVirtualStringTree *Tree, QTreeWidgetItem *Parent, const TMonthItem &Item);
// "Весь период", then every month from the start to the end inclusive
// (none when the start lies after the end).
void BuildMonthTree(TVirtualStringTree *Tree, int FromMonth, int FromYear, int ToMonth, int ToYear);
QTreeWidgetItem *FindMonthNode(TVirtualStringTree *Tree, int Month, int Year);
// Every entry of Source under the month of Target with its year and month
// (at Target's top level when Target has no such month).
void CopyItemsIntoTree(TVirtualStringTree *Source, TVirtualStringTree *Target);
// Target anew: the months of Source that hold entries, with those entries;
// an entry left at Source's top level (its month fell out of the period)
// is dropped.
void CopyTreeBack(TVirtualStringTree *Source, TVirtualStringTree *Target);

// The period text of the boxes' texts: the date of the day (only with a
// month), else the month and the year, else the year.
QString PeriodTextFromCombos(const QString &DayText, const QString &MonthText, const QString &YearText);
// The same of numbers: the date, the month and year, the year, or empty.
QString PeriodTextFromNumbers(int Day, int Month, int Year);
