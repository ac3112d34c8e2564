#pragma once
// GoogleTest shows QString values as quoted UTF-8 text, and lists of them in
// brackets. One definition for every test program, so that test files share a
// unity batch.
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral("; ")).toStdString() << ']';
}
