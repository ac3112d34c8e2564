#pragma once

// What the record forms of the calendar reference books share: the day
// numbers of the date editors, the 'dd.mm.yyyy' texts of term dates, times
// of day as minutes, the hidden check lists of grade kinds and the plain
// lists their pages show.

#include "DateUtils.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <memory>

class QListWidget;
class QTreeWidget;
class QWidget;
class TField;
class TqdmQuery;

namespace xp {
class DateEdit;
}

namespace xp::calendar {

// The day number of a date, 0 for none (an invalid date).
TDateTime dateDays(const QDate &Date);
// The date of a date editor, invalid when it is empty.
QDate editDate(const DateEdit *Edit);
// The field's date, invalid for a null field or none.
QDate fieldDate(const TField *Field);
void setFieldDate(TField *Field, const QDate &Date);

// Term dates as the terms keep them: 'dd.mm.yyyy'.
QString termDateText(const QDate &Date);
// Invalid for a text that is no such date.
QDate termDate(const QString &Text);

// Times of day as minutes after midnight: hours = minutes div 60, minutes
// = minutes mod 60; the seconds are dropped.
int minutesOf(const QTime &Time);
QTime timeOfMinutes(int Minutes);

// The keys of a comma-separated key text that are integers, in order.
QList<qint64> keysOf(const QString &Text);

// A hidden check list of grade kinds and the dataset it was filled from
// (key, title): a row's key text checks the items whose key it names.
class TGradeKindList
{
public:
    explicit TGradeKindList(QListWidget *List);
    ~TGradeKindList();
    TGradeKindList(const TGradeKindList &) = delete;
    TGradeKindList &operator=(const TGradeKindList &) = delete;

    // Reads the kinds with SQL (key, title) and checks those in KeysText.
    void Fill(const QString &SQL, const QString &KeysText);
    // The keys of the checked items, found by their titles in the dataset,
    // joined by commas; empty when none is checked.
    QString CheckedKeys() const;
    bool IsChecked(qint64 Key) const;
    // The title of the key in the dataset; empty when it does not hold it.
    QString TitleOf(qint64 Key) const;
    void Clear();

private:
    QListWidget *m_list;
    std::unique_ptr<TqdmQuery> m_kinds;
};

// A read-only list with the given column titles.
QTreeWidget *makeList(QWidget *Parent, const QString &Name, const QStringList &Titles);

} // namespace xp::calendar
