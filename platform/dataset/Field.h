#pragma once

#include "FieldDefs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <unordered_map>
#include <vector>

class TBufDataset;

// One column of an open dataset: reads and writes the value of that column in
// the dataset's current record. Values are QVariant with xp::varNull() for
// Null; what is stored is normalised to the field's type:
//   text types: QString        ftSmallint, ftInteger, ftWord, ftAutoInc: int
//   ftLargeint: qlonglong      ftFloat, ftCurrency, ftBCD, ftFMTBcd: double
//   ftBoolean: bool            ftDate, ftTime, ftDateTime, ftTimeStamp: QDateTime
//   byte and binary blob types: QByteArray   ftVariant and the rest: as given.
// A setter that cannot convert raises EConvertError (bad text) or
// EDatabaseError (a conversion the type has not); a number outside a small
// integer type's range raises ERangeError. Setting an empty text into a
// number, boolean or date field clears it. A 0-byte blob is not Null.
class TField
{
public:
    TField(TBufDataset *dataSet, const TFieldDef &def, int index);
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TBufDataset *DataSet() const { return m_dataSet; }

    const QString &FieldName() const { return m_fieldName; }
    // Renaming is allowed while the dataset is open; name lookup follows it.
    void SetFieldName(const QString &name);
    // The caption shown for the field; the field name until set.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString &label) { m_displayLabel = label; }

    TFieldType DataType() const { return m_dataType; }
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    int FieldNo() const { return m_index + 1; }
    bool IsBlob() const { return xp::isBlobFieldType(m_dataType); }

    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    // Width in characters a grid or list gives the field; 0 lets it choose.
    int DisplayWidth = 0;

    // Value of the current record (edit buffer while editing).
    bool IsNull() const;
    QVariant AsVariant() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;

    void SetAsVariant(const QVariant &value);
    void SetAsString(const QString &value);
    void SetAsInteger(int value);
    void SetAsLargeInt(qint64 value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(const QDateTime &value);
    void SetAsBytes(const QByteArray &value);
    void Clear();

    // The value as of the last merge of the change log: the stored value of an
    // unmodified row, the original of a modified one, Null for an inserted one.
    QVariant OldValue() const;

    // Converts a value to what this field stores, raising as the setters do.
    // Null and empty give xp::varNull().
    QVariant ConvertValue(const QVariant &value) const;

private:
    friend class TBufDataset;
    friend class TFields;

    const QVariant &currentValue() const;
    void store(QVariant value);
    [[noreturn]] void conversionError(const char *target) const;

    TBufDataset *m_dataSet;
    QString m_fieldName;
    QString m_displayLabel;
    TFieldType m_dataType;
    int m_size;
    int m_index;
};

// The fields of an open dataset, in column order, found by name in O(1)
// ignoring ASCII case (the first of equal names wins).
class TFields
{
public:
    TFields() = default;
    TFields(const TFields &) = delete;
    TFields &operator=(const TFields &) = delete;

    int Count() const { return int(m_items.size()); }
    // Raises ERangeError for an index outside 0..Count()-1.
    TField *operator[](int index) const;
    TField *Fields(int index) const { return (*this)[index]; }

    int IndexOf(QStringView name) const;
    TField *FindField(QStringView name) const;
    // Raises EDatabaseError 'Field "name" not found' when missing.
    TField *FieldByName(QStringView name) const;

private:
    friend class TBufDataset;
    friend class TField;

    void clear();
    void add(std::unique_ptr<TField> field);
    void rebuildIndex();

    std::vector<std::unique_ptr<TField>> m_items;
    std::unordered_map<QString, int, xp::AsciiCaseInsensitiveHash, xp::AsciiCaseInsensitiveEqual> m_byName;
    const TBufDataset *m_owner = nullptr;
};
