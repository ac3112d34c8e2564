/*
 * Classifies column types and keeps the ordered list of column definitions. The type predicates
 * decide how a column's values are stored, while the folding helpers give hashing and comparison
 * one shared notion of equal names. TFieldDefs owns each definition on the heap and finds it by
 * position or by a scan over the names.
 */
#include "FieldDefs.h"

#include "Exception.h"

namespace xp {

namespace {
constexpr char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
} // namespace

QString fieldTypeName(TFieldType type)
{
    // Indexed by the enum value, so the order must match TFieldType exactly. A new type added to
    // the enum needs its name at the same position; values past the end print as a number, such as
    // "ft40".
    static const char *const names[] = {
        "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
        "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
        "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
        "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint", "ftADT",
        "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
        "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd", "ftFixedWideChar",
        "ftWideMemo"};
    if (type < 0 || size_t(type) >= std::size(names))
        return QStringLiteral("ft%1").arg(int(type));
    return QString::fromLatin1(names[type]);
}

// The memo types are in this set and in the blob set as well, but not in the binary one.
bool isTextFieldType(TFieldType type)
{
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar:
    case ftMemo: case ftFmtMemo: case ftWideMemo: case ftGuid:
        return true;
    default:
        return false;
    }
}

bool isBlobFieldType(TFieldType type)
{
    switch (type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob: case ftWideMemo:
        return true;
    default:
        return false;
    }
}

// Shares no type with isTextFieldType, so the order of those two tests in kindOf doesn't matter.
// ftOraClob counts as bytes here.
bool isBinaryFieldType(TFieldType type)
{
    switch (type) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftOraBlob: case ftOraClob:
        return true;
    default:
        return false;
    }
}

bool asciiEqualsIgnoreCase(QStringView a, QStringView b)
{
    // The loop indexes b by the length of a, so unequal lengths must leave first.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiLower(a[i].unicode()) != asciiLower(b[i].unicode()))
            return false;
    return true;
}

// Has to fold exactly as asciiEqualsIgnoreCase does; otherwise "Id" and "ID" would compare equal
// yet hash apart, and map lookups would miss.
size_t asciiCaseInsensitiveHash(QStringView s)
{
    // FNV-1a over the folded UTF-16 units.
    size_t h = 1469598103934665603ull;
    for (QChar c : s) {
        h ^= asciiLower(c.unicode());
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace xp

TFieldDefs::TFieldDefs(const TFieldDefs &other)
{
    *this = other;
}

TFieldDefs &TFieldDefs::operator=(const TFieldDefs &other)
{
    // Without this, self-assignment would clear the very list it is about to copy.
    if (this == &other)
        return *this;
    m_items.clear();
    // Add builds new objects, so the two lists share nothing, and numbers them afresh from 1.
    for (const auto &d : other.m_items)
        Add(d->Name, d->DataType, d->Size, d->Required);
    return *this;
}

TFieldDefs::~TFieldDefs() = default;

TFieldDef &TFieldDefs::Add(const QString &name, TFieldType type, int size, bool required)
{
    // The first definition gets FieldNo 1 and Index 0. Because each one is a separate heap object,
    // the returned reference survives later Add calls, though not Clear.
    m_items.push_back(std::make_unique<TFieldDef>(name, type, size, required, int(m_items.size()) + 1));
    return *m_items.back();
}

TFieldDef &TFieldDefs::operator[](int index)
{
    if (index < 0 || index >= Count())
        throw ERangeError(QStringLiteral("Field definition index %1 out of range (%2 definitions)").arg(index).arg(Count()));
    return *m_items[size_t(index)];
}

const TFieldDef &TFieldDefs::operator[](int index) const
{
    // Reuses the range check of the other overload, which modifies nothing.
    return const_cast<TFieldDefs &>(*this)[index];
}

void TFieldDefs::Clear()
{
    m_items.clear();
}

// Reads the names on each call, so a changed Name is found at once without an index to refresh.
int TFieldDefs::IndexOf(QStringView name) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (xp::asciiEqualsIgnoreCase(m_items[i]->Name, name))
            return int(i);
    return -1;
}

TFieldDef *TFieldDefs::Find(QStringView name)
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : m_items[size_t(i)].get();
}

const TFieldDef *TFieldDefs::Find(QStringView name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : m_items[size_t(i)].get();
}
