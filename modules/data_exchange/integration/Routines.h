#pragma once

#include <QString>
#include <QVector>

class QObject;

// A name and its value.
struct TKeyValue
{
    QString Key;
    QString Value;
};

// Name/value pairs in insertion order that expand placeholders (a key in
// braces) in a text. Keys are unique and compared exactly.
class TKeyValueList
{
public:
    int IndexOf(const QString &Key) const;
    // Replaces the value of a known key in place; appends a new one.
    void SetValue(const QString &Key, const QString &Value);
    // Each pair in list order replaces Open + key + Close by its value,
    // ignoring case: a value holding a later pair's placeholder is expanded
    // too, an earlier one's is not.
    QString ExpandDelimited(const QString &Text, const QString &Open, const QString &Close) const;
    QString Expand(const QString &Text) const;

    int Count() const { return int(m_items.size()); }
    const TKeyValue &Item(int Index) const { return m_items.at(Index); }

private:
    QVector<TKeyValue> m_items;
};

// Runs the query and writes its result with a header row "[name]" into the
// table file the office table layer writes for the file's extension; nothing
// happens when no back-end takes the extension. A bare file name goes under
// "WXE/Queries" of the user's documents folder. Errors reach the caller after
// the dataset and the back-end were released.
void ExportQueryToTable(QObject *Owner, const QString &SQL, const QString &FileName);
