#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Named parameters of a form, in insertion order. Names are unique and
// compared ignoring case; text values are kept as QString.
class TxpMemParamManager
{
public:
    TxpMemParamManager() = default;

    int Count() const { return int(m_pairs.size()); }
    // -1 when there is no such name.
    int IndexOf(const QString &Name) const;
    void SetParam(const QVariant &Name, const QVariant &Value);
    // Raises Exception "Не найден параметр <name>".
    QVariant GetParam(const QVariant &Name) const;
    QString Name(int Index) const { return m_pairs.at(Index).first; }
    QVariant Value(int Index) const { return m_pairs.at(Index).second; }
    // SetParam for every pair of Source, in order.
    void Assign(const TxpMemParamManager *Source);
    void Clear() { m_pairs.clear(); }

    // Loads the parameters that several sub-queries (separated by ";") give,
    // with one request: each sub-query's columns become parameters.
    void LoadFromQueries(const QString &Text);
    // A ";" inside a string literal becomes "'||CHR(59)||'" (E'...' opens
    // again as E'), read by the shared SQL scanner.
    static QString EscapeSemicolonsInLiterals(const QString &Text);

private:
    QList<std::pair<QString, QVariant>> m_pairs;
};
