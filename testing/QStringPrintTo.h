#pragma once
// GoogleTest shows QString values as quoted UTF-8 text. One definition for
// every test program, so that test files share a unity batch.
#include <QString>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
