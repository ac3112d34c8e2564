#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <vector>

// Field types under the names the data-aware code uses.
enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo
};

namespace xp {

// Name of a field type as written in code ("ftInteger"), for messages.
QString fieldTypeName(TFieldType type);

// Text types (stored as QString): the string and memo types and ftGuid.
bool isTextFieldType(TFieldType type);
// Types read and written through blob streams.
bool isBlobFieldType(TFieldType type);
// Byte types (stored as QByteArray): fixed and variable bytes and the binary blobs.
bool isBinaryFieldType(TFieldType type);

// ASCII-only case folding: field names are compared the way PostgreSQL folds
// unquoted identifiers, so Cyrillic or other letters are never folded.
bool asciiEqualsIgnoreCase(QStringView a, QStringView b);
size_t asciiCaseInsensitiveHash(QStringView s);

struct AsciiCaseInsensitiveHash
{
    using is_transparent = void;
    size_t operator()(QStringView s) const { return asciiCaseInsensitiveHash(s); }
    size_t operator()(const QString &s) const { return asciiCaseInsensitiveHash(s); }
};

struct AsciiCaseInsensitiveEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return asciiEqualsIgnoreCase(a, b); }
};

} // namespace xp

// Description of one column before the dataset is created.
class TFieldDef
{
public:
    TFieldDef(QString name, TFieldType type, int size, bool required, int fieldNo)
        : Name(std::move(name)), DataType(type), Size(size), Required(required), m_fieldNo(fieldNo)
    {
    }

    QString Name;
    TFieldType DataType = ftUnknown;
    // Metadata only: text longer than Size is kept whole.
    int Size = 0;
    bool Required = false;

    int FieldNo() const { return m_fieldNo; } // 1-based
    int Index() const { return m_fieldNo - 1; }

private:
    friend class TFieldDefs;
    int m_fieldNo;
};

// Ordered column descriptions. Duplicate names are allowed (a query may return
// two columns of one name); lookup by name finds the first.
class TFieldDefs
{
public:
    TFieldDefs() = default;
    TFieldDefs(const TFieldDefs &other);
    TFieldDefs &operator=(const TFieldDefs &other);
    ~TFieldDefs();

    TFieldDef &Add(const QString &name, TFieldType type, int size = 0, bool required = false);
    void Clear();
    int Count() const { return int(m_items.size()); }

    // Raise ERangeError for an index outside 0..Count()-1.
    TFieldDef &operator[](int index);
    const TFieldDef &operator[](int index) const;
    TFieldDef &Items(int index) { return (*this)[index]; }
    const TFieldDef &Items(int index) const { return (*this)[index]; }

    // Both ignore ASCII case; IndexOf gives -1 and Find nullptr when missing.
    int IndexOf(QStringView name) const;
    TFieldDef *Find(QStringView name);
    const TFieldDef *Find(QStringView name) const;

private:
    std::vector<std::unique_ptr<TFieldDef>> m_items;
};
