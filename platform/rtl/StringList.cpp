/*
 * Keeps a list of strings with an object each, and converts it to and from delimited text, lines
 * and name-value pairs. Additions go through AddObject, which appends or, in a sorted list, asks
 * Find for the place and applies the duplicate rule. Find is a binary search, so a sorted list
 * must stay ordered by compare: calls that would place text at a chosen index are refused, and a
 * change of case rule sorts again. The text setters clear the list first and add part by part, so
 * order and duplicate rule hold for them too.
 */
#include "StringList.h"

#include "Exception.h"
#include "VarUtils.h"

#include <algorithm>

namespace xp {

// Each round takes one part, and the delimiter before it is skipped at the start of the next
// round. So "a,,b" gives three parts with an empty one in the middle, and an empty text gives
// none. When not strict, blanks around parts are dropped and also separate them: "a b" gives two.
QStringList splitDelimited(const QString &text, QChar delimiter, QChar quoteChar, bool strict)
{
    QStringList parts;
    const qsizetype len = text.size();
    const auto isBlank = [&](qsizetype i) { return !strict && text.at(i).unicode() <= u' '; };
    qsizetype i = 0;
    bool notFirst = false;
    while (i < len) {
        if (notFirst && text.at(i) == delimiter)
            ++i;
        while (i < len && isBlank(i))
            ++i;
        if (i < len) {
            if (!quoteChar.isNull() && text.at(i) == quoteChar) {
                // Runs to the closing quote; a doubled quote stays in the part.
                qsizetype j = i + 1;
                // For "a""b" j goes 1, 2, 4, 5: the pair is stepped over as one and the last quote
                // ends the part. Without a closing quote the part runs to the end of the text.
                while (j < len && (text.at(j) != quoteChar || (j + 1 < len && text.at(j + 1) == quoteChar)))
                    j += text.at(j) == quoteChar ? 2 : 1;
                QString part = text.mid(i + 1, j - i - 1);
                part.replace(QString(2, quoteChar), QString(quoteChar));
                parts.append(part);
                i = j + 1;
            } else {
                qsizetype j = i;
                while (j < len && text.at(j) != delimiter && !isBlank(j))
                    ++j;
                parts.append(text.mid(i, j - i));
                i = j;
            }
        } else if (notFirst) {
            // A delimiter at the very end is followed by one more, empty part: "a," gives "a" and
            // "". Text of blanks alone gets here with notFirst still false and yields nothing.
            parts.append(QString());
        }
        while (i < len && isBlank(i))
            ++i;
        notFirst = true;
    }
    return parts;
}

QString joinDelimited(const QStringList &parts, QChar delimiter, QChar quoteChar, bool strict)
{
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &s = parts.at(i);
        // Quotes are needed where splitDelimited would otherwise cut the part or take its first
        // character for an opening quote.
        const bool needsQuotes = std::any_of(s.begin(), s.end(), [&](QChar c) {
            return c.isNull() || c == quoteChar || c == delimiter || (!strict && c.unicode() <= u' ');
        });
        if (needsQuotes && !quoteChar.isNull()) {
            QString q = s;
            q.replace(QString(quoteChar), QString(2, quoteChar));
            out += quoteChar + q + quoteChar;
        } else {
            out += s;
        }
        if (i < parts.size() - 1)
            out += delimiter;
    }
    // One empty string would give the same text as an empty list, so it is written as a pair of
    // quotes, which splits back into one empty part.
    if (out.isEmpty() && parts.size() == 1)
        out = QString(2, quoteChar);
    return out;
}

qint64 objectToInt(const QVariant &object)
{
    if (!object.isValid())
        return 0;
    // For a pointer type constData() gives the address where the pointer is stored, so it is read
    // once more to get the pointer itself. Other values are converted, with 0 when that fails.
    if (object.metaType().flags() & QMetaType::IsPointer)
        return qint64(reinterpret_cast<quintptr>(*static_cast<void *const *>(object.constData())));
    return object.toLongLong();
}

} // namespace xp

TStringList::TStringList(std::initializer_list<QString> items)
{
    for (const QString &s : items)
        Add(s);
}

// Find, Sort and the searches by text or name share this comparison. Find relies on the list
// having been sorted under the same case rule.
int TStringList::compare(const QString &a, const QString &b) const
{
    return QString::compare(a, b, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

void TStringList::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EStringListError(QStringLiteral("List index (%1) out of bounds").arg(index));
}

void TStringList::checkUnsorted() const
{
    // Guards the calls that put text at a given index, which could break the order Find depends
    // on.
    if (m_sorted)
        throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
}

QString TStringList::Strings(int index) const
{
    checkIndex(index);
    return m_items.at(index).text;
}

void TStringList::SetString(int index, const QString &s)
{
    checkUnsorted();
    checkIndex(index);
    m_items[index].text = s;
}

QVariant TStringList::Objects(int index) const
{
    checkIndex(index);
    return m_items.at(index).object;
}

void TStringList::SetObject(int index, const QVariant &object)
{
    checkIndex(index);
    m_items[index].object = object;
}

int TStringList::Add(const QString &s)
{
    return AddObject(s, QVariant());
}

int TStringList::AddObject(const QString &s, const QVariant &object)
{
    int index = Count();
    // An unsorted list skips Find, which would throw, and appends at Count(). In a sorted one Find
    // sets index to the insertion place even when it returns false.
    if (m_sorted && Find(s, index)) {
        // The existing entry stays as it is, and the object passed in is dropped.
        if (m_duplicates == TDuplicates::dupIgnore)
            return index;
        if (m_duplicates == TDuplicates::dupError)
            throw EStringListError(QStringLiteral("String list does not allow duplicates"));
    }
    m_items.insert(index, Item{s, object});
    return index;
}

void TStringList::AddStrings(const TStringList &other)
{
    for (const Item &item : other.m_items)
        AddObject(item.text, item.object);
}

void TStringList::Insert(int index, const QString &s)
{
    InsertObject(index, s, QVariant());
}

void TStringList::InsertObject(int index, const QString &s, const QVariant &object)
{
    checkUnsorted();
    // An index equal to Count() is allowed and appends, unlike in checkIndex.
    if (index < 0 || index > Count())
        throw EStringListError(QStringLiteral("List index (%1) out of bounds").arg(index));
    m_items.insert(index, Item{s, object});
}

void TStringList::Delete(int index)
{
    checkIndex(index);
    m_items.removeAt(index);
}

void TStringList::Exchange(int a, int b)
{
    checkUnsorted();
    checkIndex(a);
    checkIndex(b);
    m_items.swapItemsAt(a, b);
}

int TStringList::IndexOf(const QString &s) const
{
    if (m_sorted) {
        // Find changes index even when nothing matches, so its result decides.
        int index = -1;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (compare(s, m_items.at(i).text) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfName(const QString &name) const
{
    // Goes through the list even when sorted, as the order is by whole text and not by name.
    // Entries without a separator have no name and are passed over.
    for (int i = 0; i < Count(); ++i) {
        const QString &s = m_items.at(i).text;
        const qsizetype sep = s.indexOf(m_nameValueSeparator);
        if (sep >= 0 && compare(name, s.left(sep)) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const QVariant &object) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items.at(i).object == object)
            return i;
    return -1;
}

// Returns whether s is there and sets index to its place, or to where it would have to go. In a,
// b, b, c with dupAccept, a search for b meets index 1, goes on to the left and ends with index 1,
// the first of the equals.
bool TStringList::Find(const QString &s, int &index) const
{
    if (!m_sorted)
        throw EStringListError(QStringLiteral("Cannot use find on unsorted list"));
    bool found = false;
    int l = 0;
    int r = Count() - 1;
    while (l <= r) {
        const int i = l + (r - l) / 2;
        const int c = compare(s, m_items.at(i).text);
        if (c > 0) {
            l = i + 1;
        } else {
            r = i - 1;
            if (c == 0) {
                found = true;
                // Without accepted duplicates the first hit will do: l = i with r = i - 1 ends the
                // loop at once.
                if (m_duplicates != TDuplicates::dupAccept)
                    l = i;
            }
        }
    }
    index = l;
    return found;
}

QString TStringList::Names(int index) const
{
    const QString s = Strings(index);
    const qsizetype sep = s.indexOf(m_nameValueSeparator);
    return sep >= 0 ? s.left(sep) : QString();
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString s = Strings(index);
    const qsizetype sep = s.indexOf(m_nameValueSeparator);
    // The first separator counts, so "a=b=c" with "=" has the value "b=c". Without one the whole
    // string is the value, while Names gives an empty name.
    return sep >= 0 ? s.mid(sep + 1) : s;
}

QString TStringList::Values(const QString &name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValue(const QString &name, const QString &value)
{
    // An empty value means no entry: an existing one is deleted and a missing one is not added.
    const int i = IndexOfName(name);
    const QString entry = name + m_nameValueSeparator + value;
    if (i < 0) {
        if (!value.isEmpty())
            Add(entry);
    } else if (value.isEmpty()) {
        Delete(i);
    } else if (m_sorted) {
        // A sorted list keeps its order: replace by removing and adding.
        const QVariant object = m_items.at(i).object;
        // The old entry goes first so that it cannot count as a duplicate of the new one. The new
        // value can change its place: "a=1" set to 9 moves behind "a=5".
        m_items.removeAt(i);
        AddObject(entry, object);
    } else {
        m_items[i].text = entry;
    }
}

QString TStringList::CommaText() const
{
    // Parts with blanks are quoted whatever m_strictDelimiter says, so they split back whole in
    // either mode.
    return xp::joinDelimited(toStringList(), u',', u'"', false);
}

void TStringList::SetCommaText(const QString &text)
{
    Clear();
    for (const QString &s : xp::splitDelimited(text, u',', u'"', m_strictDelimiter))
        Add(s);
}

QString TStringList::DelimitedText() const
{
    return xp::joinDelimited(toStringList(), m_delimiter, m_quoteChar, m_strictDelimiter);
}

void TStringList::SetDelimitedText(const QString &text)
{
    Clear();
    for (const QString &s : xp::splitDelimited(text, m_delimiter, m_quoteChar, m_strictDelimiter))
        Add(s);
}

QString TStringList::Text() const
{
    QString out;
    // The last line gets a break too; SetText does not turn that into an extra empty line.
    for (const Item &item : m_items)
        out += item.text + m_lineBreak;
    return out;
}

void TStringList::SetText(const QString &text)
{
    Clear();
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            Add(text.mid(start, i - start));
            // CR, LF and CR LF each end one line, whatever m_lineBreak is. CR LF is taken as one,
            // or it would add an empty line.
            i += (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Adds a last line that has no break; after a final break start equals n.
    if (start < n)
        Add(text.mid(start));
}

void TStringList::SetSorted(bool sorted)
{
    // Sorting comes before the flag is set, so Find never meets an unordered list. Duplicates
    // already present stay, and switching off keeps the current order.
    if (sorted && !m_sorted)
        Sort();
    m_sorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    m_caseSensitive = caseSensitive;
    // Under the new case rule the old order may be wrong for Find.
    if (m_sorted)
        Sort();
}

void TStringList::Sort()
{
    // Stable, so entries that compare equal, such as "A" and "a" when case is ignored, keep their
    // order. Each object moves with its text.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const Item &a, const Item &b) { return compare(a.text, b.text) < 0; });
}

QStringList TStringList::toStringList() const
{
    QStringList out;
    out.reserve(m_items.size());
    for (const Item &item : m_items)
        out.append(item.text);
    return out;
}
