#include "PrintTextLayoutUnit.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

// Widths in characters (code points), not UTF-16 units.
int textWidth(const QString &s)
{
    return int(s.toUcs4().size());
}

QStringList entryLines(const QString &entry)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return entry.split(breaks);
}

QStringList mergeGroup(const QStringList &entries)
{
    if (entries.isEmpty())
        return {};
    const QStringList first = entryLines(entries.front());
    QStringList rows = first;
    std::vector<bool> differs(size_t(rows.size()), false);
    for (qsizetype e = 1; e < entries.size(); ++e) {
        const QStringList lines = entryLines(entries[e]);
        // Lines beyond the first entry's have no row to join.
        for (qsizetype j = 0; j < lines.size() && j < rows.size(); ++j) {
            rows[j] += QLatin1Char('/') + lines[j];
            if (lines[j] != first[j])
                differs[size_t(j)] = true;
        }
    }
    for (qsizetype j = 0; j < rows.size(); ++j)
        if (!differs[size_t(j)])
            rows[j] = first[j];
    return rows;
}

int longest(const QStringList &lines)
{
    int w = 0;
    for (const QString &l : lines)
        w = std::max(w, textWidth(l));
    return w;
}

QStringList fitLines(const QStringList &lines, int width)
{
    QStringList wrapped;
    for (const QString &line : lines) {
        if (textWidth(line) <= width) {
            wrapped << line;
            continue;
        }
        QString current;
        int length = 0;
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const int w = textWidth(word);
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
    for (const QString &l : wrapped) {
        const int w = textWidth(l);
        if (w >= width) {
            out << l;
            continue;
        }
        const int before = (width - w) / 2;
        out << QString(before, QLatin1Char(' ')) + l + QString(width - w - before, QLatin1Char(' '));
    }
    return out;
}

QString joinLines(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

} // namespace

QString PrintTextLayout(const QString &Text, QChar Separator, int SideWidth)
{
    QStringList main, upper, lower;
    for (const QString &entry : Text.split(Separator, Qt::SkipEmptyParts)) {
        const QString marker = entry.left(3);
        if (marker == QLatin1String("#0 "))
            main << entry.mid(3);
        else if (marker == QLatin1String("#1 "))
            upper << entry.mid(3);
        else if (marker == QLatin1String("#2 "))
            lower << entry.mid(3);
        else
            main << entry;
    }
    QStringList m = mergeGroup(main);
    QStringList u = mergeGroup(upper);
    QStringList l = mergeGroup(lower);
    const int mainWidth = longest(m);
    const int side = std::min(std::max(longest(u), longest(l)), SideWidth);
    m = fitLines(m, mainWidth);
    u = fitLines(u, side);
    l = fitLines(l, side);
    if (upper.isEmpty() && lower.isEmpty())
        return joinLines(m);
    QStringList s = u.isEmpty() ? QStringList{QString(side, QLatin1Char(' '))} : u;
    s << QString(side, QLatin1Char('-'));
    s << (l.isEmpty() ? QStringList{QString(side, QLatin1Char(' '))} : l);
    if (main.isEmpty())
        return joinLines(s);
    // One line per row: the shorter part gets blank rows of its own width,
    // centred vertically, the extra blank row below.
    const qsizetype rows = std::max(s.size(), m.size());
    const qsizetype mTop = (rows - m.size()) / 2;
    const qsizetype sTop = (rows - s.size()) / 2;
    QString out;
    for (qsizetype i = 0; i < rows; ++i) {
        const qsizetype mi = i - mTop;
        const qsizetype si = i - sTop;
        const QString left = mi >= 0 && mi < m.size() ? m[mi] : QString(mainWidth, QLatin1Char(' '));
        const QString right = si >= 0 && si < s.size() ? s[si] : QString(side, QLatin1Char(' '));
        out += left + QLatin1Char('|') + right + QStringLiteral("\r\n");
    }
    return out;
}
