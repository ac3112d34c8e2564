#pragma once

// A named list of indices into the table of 141 colours (0..140).

#include <QList>
#include <QString>

class ColorsList
{
public:
    // "Main", "Main_with_shades" or "All"; any other name gives an empty list.
    explicit ColorsList(const QString &Name);

    int Count() const { return int(m_indices.size()); }
    int operator[](int Index) const { return m_indices.at(Index); }
    const QList<int> &Indices() const { return m_indices; }

private:
    QList<int> m_indices;
};
