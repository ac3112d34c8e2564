#include "PrintTextLayout.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// Code points, not UTF-16 units: a surrogate pair is one character.
int charCount(const QString &s)
{
    int n = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

int longest(const QStringList &lines)
{
    int w = 0;
    for (const QString &l : lines)
        w = std::max(w, charCount(l));
    return w;
}

QStringList splitLines(const QString &entry)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return entry.split(breaks);
}

// A value shared by all entries shows once; differing values are joined by
// "/" in entry order. Lines of a later entry beyond the first entry's have no
// row and are dropped.
QStringList mergeGroup(const QList<QStringList> &entries)
{
    if (entries.isEmpty())
        return {};
    const QStringList first = entries.first();
    QStringList rows = first;
    QList<bool> differs(rows.size(), false);
    for (int e = 1; e < entries.size(); ++e) {
        const QStringList &lines = entries.at(e);
        for (int j = 0; j < lines.size() && j < rows.size(); ++j) {
            rows[j] += QLatin1Char('/') + lines.at(j);
            if (lines.at(j) != first.at(j))
                differs[j] = true;
        }
    }
    for (int j = 0; j < rows.size(); ++j)
        if (!differs.at(j))
            rows[j] = first.at(j);
    return rows;
}

QStringList fit(int width, const QStringList &lines)
{
    QStringList wrapped;
    for (const QString &line : lines) {
        if (charCount(line) <= width) {
            wrapped << line;
            continue;
        }
        QString current;
        int length = 0;
        const QStringList words = line.split(QLatin1Char(' '));
        for (const QString &word : words) {
            const int w = charCount(word);
            if (length == 0 || length + w < width) {
                current += QLatin1Char(' ') + word;
                length += w + 1;
            } else {
                wrapped << current;
                current = word;
                length = w;
            }
        }
        wrapped << current;
    }
    QStringList out;
    for (const QString &line : wrapped) {
        const int len = charCount(line);
        if (len < width) {
            const int before = (width - len) / 2;
            out << QString(before, QLatin1Char(' ')) + line + QString(width - len - before, QLatin1Char(' '));
        } else {
            out << line;
        }
    }
    return out;
}

QString joinLines(const QStringList &lines)
{
    QString r;
    for (const QString &l : lines)
        r += l + QStringLiteral("\r\n");
    return r;
}

} // namespace

QString PrintTextLayout(const QString &Text, QChar Separator, int SideWidth)
{
    QList<QStringList> mainEntries, upperEntries, lowerEntries;
    for (const QString &entry : Text.split(Separator, Qt::SkipEmptyParts)) {
        if (entry.startsWith(QStringLiteral("#0 ")))
            mainEntries << splitLines(entry.mid(3));
        else if (entry.startsWith(QStringLiteral("#1 ")))
            upperEntries << splitLines(entry.mid(3));
        else if (entry.startsWith(QStringLiteral("#2 ")))
            lowerEntries << splitLines(entry.mid(3));
        else
            mainEntries << splitLines(entry);
    }
    const QStringList mainRaw = mergeGroup(mainEntries);
    const QStringList upperRaw = mergeGroup(upperEntries);
    const QStringList lowerRaw = mergeGroup(lowerEntries);

    const int mainWidth = longest(mainRaw);
    const int sideWidth = std::max(0, std::min(std::max(longest(upperRaw), longest(lowerRaw)), SideWidth));
    const QStringList main = fit(mainWidth, mainRaw);
    const QStringList upper = fit(sideWidth, upperRaw);
    const QStringList lower = fit(sideWidth, lowerRaw);

    if (upperEntries.isEmpty() && lowerEntries.isEmpty())
        return joinLines(main);

    const QString blankSide(sideWidth, QLatin1Char(' '));
    QStringList side = upper.isEmpty() ? QStringList{blankSide} : upper;
    side << QString(sideWidth, QLatin1Char('-'));
    side << (lower.isEmpty() ? QStringList{blankSide} : lower);

    if (mainEntries.isEmpty())
        return joinLines(side);

    // The shorter of the two parts is centred vertically in blank rows of its
    // own width; an odd extra blank row goes below it.
    const QString blankMain(mainWidth, QLatin1Char(' '));
    const int rows = std::max(side.size(), main.size());
    const int mainTop = (rows - int(main.size())) / 2;
    const int sideTop = (rows - int(side.size())) / 2;
    QString r;
    for (int i = 0; i < rows; ++i) {
        const int m = i - mainTop;
        const int s = i - sideTop;
        r += (m >= 0 && m < main.size() ? main.at(m) : blankMain) + QLatin1Char('|') +
             (s >= 0 && s < side.size() ? side.at(s) : blankSide) + QStringLiteral("\r\n");
    }
    return r;
}
