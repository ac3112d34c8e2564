#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// A range of rows held by one window: per key field the key values it covers.
class TRangeLockObject
{
public:
    // An empty text gives an empty range; any other text should be a JSON
    // object of integer arrays (what is no object gives an empty range too).
    TRangeLockObject(const QString &TableName, quint64 Owner, const QString &JSON);
    static std::unique_ptr<TRangeLockObject> Create(const QString &TableName, quint64 Owner, const QString &JSON);
    virtual ~TRangeLockObject();

    QString TableName;
    // The window handle of the form holding the range.
    quint64 Owner = 0;

    // Members in the order first added, each value once.
    const std::vector<std::pair<QString, std::vector<qint32>>> &Ranges() const { return m_ranges; }

    // { "sheids" : [17, 18, 25] }; {} without members.
    QString AsJSON() const;
    // Sorted.
    QStringList GetFieldNames() const;
    void AddValue(const QString &FieldName, qint32 Value);
    // Empties the member's array; the member stays.
    void ClearField(const QString &FieldName);
    bool SameFields(const TRangeLockObject &Other) const;
    bool Overlaps(const TRangeLockObject &Other) const;
    // A range as another client placed it; what is no JSON object never overlaps.
    bool OverlapsJSON(const QString &JSON) const;

private:
    std::vector<std::pair<QString, std::vector<qint32>>> m_ranges;
};

// Some value of the first array equals some value of the second (as signed
// 32-bit integers).
bool IntArraysIntersect(const QJsonArray &A, const QJsonArray &B);
