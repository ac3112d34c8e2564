#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace xp {

// Splits delimited text as the class library's string lists read it. A part
// that starts with the quote character runs to the closing quote, doubled
// quotes inside standing for one. Strict: only the delimiter separates
// ("a b;c" is "a b", "c"). Not strict: blanks and control characters outside
// quotes separate too and are skipped around the parts ("a b, c" is "a", "b",
// "c"). Two delimiters in a row give an empty part, a trailing delimiter an
// empty last part, an empty text no part. A null quote character quotes nothing.
QStringList splitDelimited(const QString &text, QChar delimiter, QChar quoteChar, bool strict);
// The reverse: parts holding the delimiter, the quote character or (not
// strict) a character at or below the blank are quoted with doubled quotes;
// a single empty part is written as two quote characters.
QString joinDelimited(const QStringList &parts, QChar delimiter, QChar quoteChar, bool strict);

// The integer an item's associated object stands for: the value of an integer
// variant, the address of a pointer, 0 for no object.
qint64 objectToInt(const QVariant &object);

} // namespace xp

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// The class library's TStringList: texts with an associated object each (a
// QVariant: an integer id, or a pointer the list does not own), name=value
// entries, comma, delimited and line-break text. Index errors raise
// EStringListError "List index (<i>) out of bounds".
class TStringList
{
public:
    TStringList() = default;
    TStringList(std::initializer_list<QString> items);

    int Count() const { return int(m_items.size()); }
    QString Strings(int index) const;
    QString operator[](int index) const { return Strings(index); }
    // Not allowed on a sorted list.
    void SetString(int index, const QString &s);
    QVariant Objects(int index) const;
    void SetObject(int index, const QVariant &object);

    // Sorted lists insert in order and apply Duplicates; both return the index
    // (of the existing entry when a duplicate is ignored).
    int Add(const QString &s);
    int AddObject(const QString &s, const QVariant &object);
    void AddStrings(const TStringList &other);
    // Not allowed on a sorted list.
    void Insert(int index, const QString &s);
    void InsertObject(int index, const QString &s, const QVariant &object);
    void Delete(int index);
    void Clear() { m_items.clear(); }
    void Exchange(int a, int b);

    // Compared with CaseSensitive; -1 when absent.
    int IndexOf(const QString &s) const;
    int IndexOfName(const QString &name) const;
    int IndexOfObject(const QVariant &object) const;
    // Binary search of a sorted list: the index of the match or where it would go.
    bool Find(const QString &s, int &index) const;

    // Name and value of "name=value" entries. Names gives an empty text and
    // ValueFromIndex the whole entry when there is no separator; Values of an
    // absent name is empty; SetValue with an empty value removes the entry.
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    QString Values(const QString &name) const;
    void SetValue(const QString &name, const QString &value);
    QChar NameValueSeparator() const { return m_nameValueSeparator; }
    void SetNameValueSeparator(QChar c) { m_nameValueSeparator = c; }

    // Comma text: delimiter "," and quote character '"'; written never strict,
    // read with the list's StrictDelimiter.
    QString CommaText() const;
    void SetCommaText(const QString &text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString &text);
    QChar Delimiter() const { return m_delimiter; }
    void SetDelimiter(QChar c) { m_delimiter = c; }
    QChar QuoteChar() const { return m_quoteChar; }
    void SetQuoteChar(QChar c) { m_quoteChar = c; }
    bool StrictDelimiter() const { return m_strictDelimiter; }
    void SetStrictDelimiter(bool strict) { m_strictDelimiter = strict; }

    // Every entry followed by LineBreak ("\r\n" by default). Reading splits at
    // CR LF, LF and CR; a trailing line break adds no empty entry.
    QString Text() const;
    void SetText(const QString &text);
    QString LineBreak() const { return m_lineBreak; }
    void SetLineBreak(const QString &lineBreak) { m_lineBreak = lineBreak; }

    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates d) { m_duplicates = d; }
    // Off by default: compares ignoring case.
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool caseSensitive);
    void Sort();

    QStringList toStringList() const;

private:
    struct Item
    {
        QString text;
        QVariant object;
    };

    int compare(const QString &a, const QString &b) const;
    void checkIndex(int index) const;
    void checkUnsorted() const;

    QList<Item> m_items;
    QChar m_delimiter = u',';
    QChar m_quoteChar = u'"';
    QChar m_nameValueSeparator = u'=';
    QString m_lineBreak = QStringLiteral("\r\n");
    bool m_strictDelimiter = false;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    TDuplicates m_duplicates = TDuplicates::dupIgnore;
};
