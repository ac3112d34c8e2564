/*
 * Turns a BSON payload into a RequestData: it parses the whole document first, then takes the
 * variables, the columns and last the rows. The order matters, since row elements are placed by
 * the column names gathered just before, and the rows themselves may add columns when none were
 * declared. Elements of an unexpected kind are passed over, while an unreadable document or too
 * many variables or columns end the decoding with DecodeError.
 */
#include "RequestDecoder.h"

#include "BSON.h"
#include "Streams.h"
#include "Variants.h"

#include <new>

namespace xp::ds {

namespace {

// The length is passed along because a string_view need not end in a zero byte; a zero byte inside
// the text does not cut it short.
QString utf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The value of an element as a variable or row value; invalid for the kinds
// that carry none. Null is kept (rows clear the column with it).
QVariant valueOf(const TBSONItem *item)
{
    switch (item->Kind()) {
    case 0x01:
        return item->GetAsDouble();
    case 0x02:
        return utf8(static_cast<const TBSONStringItem *>(item)->Utf8());
    case 0x05:
        return item->GetAsBinary();
    case 0x08:
        return item->GetAsBoolean();
    case 0x09:
        return item->GetAsDateTime();
    case 0x0A:
        return xp::varNull();
    case 0x10:
        return item->GetAsInteger();
    case 0x12:
        return QVariant::fromValue<qlonglong>(item->GetAsInt64());
    default:
        return QVariant();
    }
}

// Used only for columns that the rows themselves introduce. Null falls to the default, so a column
// whose first element is null is typed String, and later rows do not change that.
ElementType typeOfKind(quint8 kind)
{
    switch (kind) {
    case 0x01:
        return ElementType::Float;
    case 0x05:
        return ElementType::Binary;
    case 0x08:
        return ElementType::Boolean;
    case 0x09:
        return ElementType::DateTime;
    case 0x10:
        return ElementType::Int32;
    case 0x12:
        return ElementType::Int64;
    default:
        return ElementType::String;
    }
}

bool isInteger(const TBSONItem *item)
{
    return item->Kind() == 0x10 || item->Kind() == 0x12;
}

// Call only after isInteger: any kind but 0x10 is read as a 64-bit value.
qint64 integerOf(const TBSONItem *item)
{
    return item->Kind() == 0x10 ? item->GetAsInteger() : item->GetAsInt64();
}

// Folds only A to Z, by adding 32 ('A' 65 becomes 'a' 97). Bytes of multi-byte characters are
// compared as they are, so "É" and "é" count as different names.
bool utf8EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

RequestData decodeRequest(const char *data, qsizetype size)
{
    RequestData out;
    if (size <= 0)
        return out;
    TBSONDocument doc;
    // bad_alloc is itself a std::exception, so its handler must come first to give its own
    // message.
    try {
        TBytesStream stream(data, size);
        doc.ReadStream(stream);
    } catch (const std::bad_alloc &) {
        throw DecodeError(QStringLiteral("payload too large to read"));
    } catch (const std::exception &e) {
        throw DecodeError(QString::fromUtf8(e.what()));
    }

    const TBSONItem *vars = doc.Values("Vars");
    if (vars->Kind() == 0x03 && vars->GetAsDocument()) {
        const TBSONDocument &v = *vars->GetAsDocument();
        for (int i = 0; i < v.Count(); ++i) {
            const TBSONItem *item = v.Items(i);
            QVariant value = valueOf(item);
            if (!value.isValid() || xp::varIsNull(value))
                continue;
            // Tested after the skip above, so nulls do not use up the limit: the 33rd real value
            // throws, however many nulls stand between.
            if (int(out.vars.size()) >= MaxRequestVars)
                throw DecodeError(QStringLiteral("only %1 entries supported").arg(MaxRequestVars));
            out.vars.emplace_back(utf8(item->NameUtf8()), std::move(value));
        }
    }

    std::vector<std::string> names; // UTF-8, parallel to out.columns
    const TBSONItem *ds = doc.Values("DataStruct");
    if (ds->Kind() == 0x04) {
        const auto *arr = static_cast<const TBSONArrayItem *>(ds);
        for (int i = 0; i < arr->Count(); ++i) {
            const TBSONItem *entry = arr->GetItem(i);
            // A skipped entry takes no index: when the second of three is skipped, the third
            // becomes column 1.
            if (entry->Kind() != 0x03 || !entry->GetAsDocument())
                continue;
            const TBSONDocument &e = *entry->GetAsDocument();
            const TBSONItem *name = e.Values("Name");
            const TBSONItem *type = e.Values("Type");
            const TBSONItem *sz = e.Values("Size");
            if (name->Kind() != 0x02 || !isInteger(type) || !isInteger(sz))
                continue;
            if (int(out.columns.size()) >= MaxRequestColumns)
                throw DecodeError(QStringLiteral("more than %1 columns").arg(MaxRequestColumns));
            qint64 s = integerOf(sz);
            // 5000 gives -1, 0 gives 1 and 50 stays 50; the clamp below then only lifts values
            // under -1, such as -7, to -1.
            s = s > 4090 ? -1 : (s == 0 ? 1 : s);
            const qint64 t = integerOf(type);
            const std::string_view n = static_cast<const TBSONStringItem *>(name)->Utf8();
            names.emplace_back(n);
            // The range is tested on the 64-bit number before the cast, so a large value cannot
            // wrap into a valid type; 8 gives Unknown.
            out.columns.push_back(Column{utf8(n),
                                         t >= 0 && t <= 7 ? ElementType(t) : ElementType::Unknown,
                                         qint32(std::clamp<qint64>(s, -1, 4090))});
        }
    }

    // The client writes "DataStruct" empty and names each row element after
    // its column; the columns are then those names in order of appearance.
    const bool declared = !out.columns.empty();
    const TBSONItem *rows = doc.Values("Data");
    if (rows->Kind() == 0x04) {
        const auto *arr = static_cast<const TBSONArrayItem *>(rows);
        out.rows.reserve(size_t(arr->Count()));
        for (int i = 0; i < arr->Count(); ++i) {
            const TBSONItem *rowItem = arr->GetItem(i);
            if (rowItem->Kind() != 0x03 || !rowItem->GetAsDocument())
                continue;
            const TBSONDocument &r = *rowItem->GetAsDocument();
            // Starts with null in each known column, so a column that the row leaves out, or whose
            // element has an unsupported kind, stays null.
            std::vector<QVariant> row(out.columns.size(), xp::varNull());
            for (int j = 0; j < r.Count(); ++j) {
                const TBSONItem *item = r.Items(j);
                QVariant value = valueOf(item);
                if (!value.isValid())
                    continue;
                int col = -1;
                // The exact match at the same position saves the search and keeps columns of equal
                // name apart: with A, A declared, elements A, A fill columns 0 and 1, while the
                // search by name would give 0 twice.
                if (size_t(j) < names.size() && names[size_t(j)] == item->NameUtf8()) {
                    col = j;
                } else {
                    for (size_t k = 0; k < names.size() && col < 0; ++k)
                        if (utf8EqualNoCase(names[k], item->NameUtf8()))
                            col = int(k);
                }
                if (col < 0) {
                    // The flag was fixed before the first row, so columns added below do not stop
                    // later rows from adding more.
                    if (declared)
                        continue;
                    if (int(out.columns.size()) >= MaxRequestColumns)
                        throw DecodeError(QStringLiteral("more than %1 columns").arg(MaxRequestColumns));
                    names.emplace_back(item->NameUtf8());
                    out.columns.push_back(Column{utf8(item->NameUtf8()), typeOfKind(item->Kind()), -1});
                    // Stored rows must stay as wide as out.columns, so they get a null for the new
                    // column. Rows {A:1}, {A:2, B:3} end as (1, null) and (2, 3).
                    for (auto &earlier : out.rows)
                        earlier.push_back(xp::varNull());
                    row.push_back(xp::varNull());
                    col = int(out.columns.size() - 1);
                }
                row[size_t(col)] = std::move(value);
            }
            out.rows.push_back(std::move(row));
        }
    }
    return out;
}

} // namespace xp::ds
