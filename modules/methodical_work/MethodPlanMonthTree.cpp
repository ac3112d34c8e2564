/*
 * Fills the year, month and day boxes of a period and builds, searches and copies the trees whose
 * top level is the months of that period. The boxes carry numeric keys with 0 for nothing chosen,
 * and the day list is derived from the month and year boxes, so those two are filled and selected
 * first. In the trees a node's year and month tie entries to months, which lets entries move
 * between two trees without sharing nodes. The last two functions turn a period into text, from
 * box texts or from numbers.
 */
#include "MethodPlanMonthTree.h"

#include "DateFormat.h"
#include "VirtualStringTree.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QDate>

namespace {

// The month box, the node titles and the period texts all take their names from here;
// PeriodTextFromCombos recognises a month by comparing with this spelling, so the box must keep it
// too.
QString monthName(int Month)
{
    return MonthNameCase(Month, true, 0);
}

} // namespace

int PeriodBoxKey(const QComboBox *Box)
{
    const int i = Box ? Box->currentIndex() : -1;
    return i < 0 ? 0 : Box->itemData(i).toInt();
}

void SelectPeriodKey(QComboBox *Box, int Key)
{
    const int i = Box->findData(Key);
    Box->setCurrentIndex(i >= 0 ? i : (Box->count() > 0 ? 0 : -1));
}

void FillYearItems(QComboBox *Box, int Centre, int Selected)
{
    Box->clear();
    for (int y = Centre - 2; y <= Centre + 2; ++y)
        Box->addItem(QString::number(y), y);
    if (Box->findData(Selected) < 0)
        Box->addItem(QString::number(Selected), Selected);
    Box->setCurrentIndex(Box->findData(Selected));
}

void FillMonthItems(QComboBox *Box)
{
    Box->clear();
    Box->addItem(QString(), 0);
    for (int m = 1; m <= 12; ++m)
        Box->addItem(monthName(m), m);
}

void FillDayItems(QComboBox *Day, const QComboBox *Month, const QComboBox *Year)
{
    // Read before Clear, which drops the selection.
    const int chosen = PeriodBoxKey(Day);
    const int year = PeriodBoxKey(Year);
    // The index serves as the month number because FillMonthItems puts the empty item at 0 and
    // January at 1.
    const int month = Month->currentIndex() < 1 ? 0 : Month->currentIndex();
    // With 31 chosen, a change to February 2023 gives a count of 28, so the choice falls back to
    // item 0.
    const int count = year > 0 && month > 0 ? QDate(year, month, 1).daysInMonth() : 0;
    Day->clear();
    Day->addItem(QString(), 0);
    for (int d = 1; d <= count; ++d)
        Day->addItem(QString::number(d), d);
    // A day the new month lacks would make an impossible date.
    Day->setCurrentIndex(chosen >= 1 && chosen <= count ? chosen : 0);
}

void FormatMonthNode(TMonthItem &Item)
{
    Item.type = 0;
    Item.id = 0;
    Item.title = Item.year == 0 ? QStringLiteral("Весь период")
                                : monthName(Item.month) + QStringLiteral(", ") + QString::number(Item.year);
}

TMonthItem *MonthItem(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TMonthItem>(Node) : nullptr;
}

// The node gets its own copy of Item, with the title cut to 255 characters, and shows that stored
// title.
QTreeWidgetItem *AddMonthNode(TVirtualStringTree *Tree, QTreeWidgetItem *Parent, const TMonthItem &Item)
{
    QTreeWidgetItem *n = Tree->AddChild(Parent);
    *MonthItem(n) = Item;
    MonthItem(n)->title = Item.title.left(255);
    n->setText(0, MonthItem(n)->title);
    return n;
}

void BuildMonthTree(TVirtualStringTree *Tree, int FromMonth, int FromYear, int ToMonth, int ToYear)
{
    Tree->Clear();
    TMonthItem whole;
    FormatMonthNode(whole);
    AddMonthNode(Tree, nullptr, whole);
    // A month outside 1 … 12, such as key 0 of an empty box, leaves just the whole-period node.
    if (FromMonth < 1 || FromMonth > 12 || ToMonth < 1 || ToMonth > 12)
        return;
    // Year * 12 + month puts months on one scale across years: November 2023 is 24287 and February
    // 2024 is 24290, giving four nodes.
    for (int y = FromYear, m = FromMonth; y * 12 + m <= ToYear * 12 + ToMonth;) {
        TMonthItem item;
        item.year = y;
        item.month = m;
        FormatMonthNode(item);
        AddMonthNode(Tree, nullptr, item);
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
}

// Looks at the top level alone; month 0 with year 0 finds the whole-period node.
QTreeWidgetItem *FindMonthNode(TVirtualStringTree *Tree, int Month, int Year)
{
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *n = Tree->topLevelItem(i);
        const TMonthItem *d = MonthItem(n);
        if (d && d->year == Year && d->month == Month)
            return n;
    }
    return nullptr;
}

void CopyItemsIntoTree(TVirtualStringTree *Source, TVirtualStringTree *Target)
{
    for (int i = 0; i < Source->topLevelItemCount(); ++i) {
        QTreeWidgetItem *month = Source->topLevelItem(i);
        for (int c = 0; c < month->childCount(); ++c) {
            const TMonthItem *d = MonthItem(month->child(c));
            AddMonthNode(Target, FindMonthNode(Target, d->month, d->year), *d);
        }
    }
}

void CopyTreeBack(TVirtualStringTree *Source, TVirtualStringTree *Target)
{
    // Target is emptied before Source is read, so the two must be different trees.
    Target->Clear();
    for (int i = 0; i < Source->topLevelItemCount(); ++i) {
        QTreeWidgetItem *month = Source->topLevelItem(i);
        if (month->childCount() == 0)
            continue;
        TMonthItem item = *MonthItem(month);
        FormatMonthNode(item);
        AddMonthNode(Target, nullptr, item);
    }
    // A second pass, so that the month nodes already stand in Target when entries look for theirs.
    for (int i = 0; i < Source->topLevelItemCount(); ++i) {
        QTreeWidgetItem *month = Source->topLevelItem(i);
        for (int c = 0; c < month->childCount(); ++c) {
            const TMonthItem *d = MonthItem(month->child(c));
            if (QTreeWidgetItem *to = FindMonthNode(Target, d->month, d->year))
                AddMonthNode(Target, to, *d);
        }
    }
}

QString PeriodTextFromCombos(const QString &DayText, const QString &MonthText, const QString &YearText)
{
    // A date that cannot be encoded falls through to the month and year: day 31 with February
    // gives the February text. A day without a month gives the year alone.
    if (!DayText.isEmpty() && !MonthText.isEmpty()) {
        int month = 0;
        for (int m = 1; m <= 12; ++m)
            if (monthName(m) == MonthText)
                month = m;
        TDateTime date = 0;
        if (month > 0 && xp::tryEncodeDate(YearText.toInt(), month, DayText.toInt(), date))
            return xp::dateToStr(date);
    }
    if (!MonthText.isEmpty())
        return MonthText + QStringLiteral(", ") + YearText;
    return YearText;
}

QString PeriodTextFromNumbers(int Day, int Month, int Year)
{
    TDateTime date = 0;
    // Unlike the version for texts, three positive numbers give a date or nothing: 31, 2, 2023
    // returns an empty string.
    if (Day >= 1 && Month >= 1 && Year >= 1)
        return Month <= 12 && xp::tryEncodeDate(Year, Month, Day, date) ? xp::dateToStr(date) : QString();
    // Day must be exactly 0 here, so day 5 with month 0 also ends up empty.
    if (Day == 0 && Month >= 1 && Month <= 12 && Year >= 1)
        return monthName(Month) + QStringLiteral(", ") + QString::number(Year);
    if (Day == 0 && Month == 0 && Year >= 1)
        return QString::number(Year);
    return QString();
}
