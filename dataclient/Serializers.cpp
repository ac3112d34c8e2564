#include "Serializers.h"

#include "BSON.h"
#include "BsonReader.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Streams.h"
#include "Variants.h"

#include <QDate>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

// --- TDictionarySV

int TDictionarySV::indexOf(const QString &name) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_names[size_t(i)] == name)
            return i;
    }
    return -1;
}

void TDictionarySV::Add(const QString &name, const QVariant &value)
{
    if (m_count >= Capacity)
        throw ERangeError(QStringLiteral("only 32 entries supported"));
    m_names[size_t(m_count)] = name;
    m_values[size_t(m_count)] = value;
    ++m_count;
}

void TDictionarySV::SetValue(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_values[size_t(i)] = value;
    else
        Add(name, value);
}

bool TDictionarySV::TryGetValue(const QString &name, QVariant &value) const
{
    const int i = indexOf(name);
    if (i < 0) {
        value = xp::varNull();
        return false;
    }
    value = m_values[size_t(i)];
    return true;
}

QString TDictionarySV::GetName(int index) const
{
    if (index < 0)
        throw ERangeError(QStringLiteral("Name index < 0"));
    if (index >= m_count)
        throw ERangeError(QStringLiteral("Name index >= count"));
    return m_names[size_t(index)];
}

QVariant TDictionarySV::GetValue(int index) const
{
    if (index < 0)
        throw ERangeError(QStringLiteral("Value index < 0"));
    if (index >= m_count)
        throw ERangeError(QStringLiteral("Value index >= count"));
    return m_values[size_t(index)];
}

// --- TDataNode

TDataNode::TDataNode() : m_ownDataSet(std::make_unique<TBufDataset>()), m_dataSet(m_ownDataSet.get()) {}

TDataNode::~TDataNode() = default;

void TDataNode::SetDataSet(TBufDataset *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    m_ownDataSet.reset();
    m_dataSet = dataSet;
}

QVariant TDataNode::GetVar(const QString &name) const
{
    QVariant value;
    if (!Vars.TryGetValue(name, value))
        throw Exception(name);
    return value;
}

QVariant TDataNode::GetVarDef(const QString &name, const QVariant &defaultValue) const
{
    QVariant value;
    return Vars.TryGetValue(name, value) ? value : defaultValue;
}

// --- formats

std::unique_ptr<TDataNode> TBSONFormat::Deserialize(const QByteArray &bytes, bool)
{
    // String columns keep the size "DataStruct" gives; the flag has no effect here.
    if (bytes.isEmpty())
        return nullptr;
    auto node = std::make_unique<TDataNode>();
    TBytesStream stream(bytes);
    DataNodeFromBson(stream, *node);
    return node;
}

void TBSONFormat::Serialize(QByteArray &bytes, TDataNode &node)
{
    TMemoryStream stream;
    BsonFromDataNode(node, stream);
    bytes = stream.Bytes();
}

std::unique_ptr<TDataNode> TJSONFormat::Deserialize(const QByteArray &, bool) { return nullptr; }
void TJSONFormat::Serialize(QByteArray &, TDataNode &) {}
std::unique_ptr<TDataNode> TXMLFormat::Deserialize(const QByteArray &, bool) { return nullptr; }
void TXMLFormat::Serialize(QByteArray &, TDataNode &) {}

TDataFormatFactory::TDataFormatFactory(qint32 format) : m_format(format)
{
    switch (format) {
    case dfBSON:
        m_impl = std::make_unique<TBSONFormat>();
        break;
    case dfJSON:
        m_impl = std::make_unique<TJSONFormat>();
        break;
    case dfXML:
        m_impl = std::make_unique<TXMLFormat>();
        break;
    default:
        throw DataFormatException(nullptr);
    }
}

TDataFormatFactory::~TDataFormatFactory() = default;

std::unique_ptr<TDataNode> TDataFormatFactory::Deserialize(const QByteArray &bytes, bool fitStrings)
{
    if (bytes.isEmpty())
        return nullptr;
    try {
        return m_impl->Deserialize(bytes, fitStrings);
    } catch (...) {
        throw DeserializationException(std::shared_ptr<Exception>(xp::currentException()));
    }
}

void TDataFormatFactory::Serialize(QByteArray &bytes, TDataNode *node)
{
    bytes.clear();
    if (!node)
        return;
    try {
        m_impl->Serialize(bytes, *node);
    } catch (...) {
        throw SerializationException(std::shared_ptr<Exception>(xp::currentException()));
    }
}

// --- writing

namespace {

enum : quint8 {
    KindDouble = 1,
    KindString = 2,
    KindDocument = 3,
    KindArray = 4,
    KindBinary = 5,
    KindBoolean = 8,
    KindDateTime = 9,
    KindNull = 10,
    KindInt32 = 16,
    KindInt64 = 18,
};

std::unique_ptr<TBSONItem> variableElement(const QVariant &value)
{
    if (!value.isValid() || xp::varIsNull(value))
        return nullptr;
    switch (value.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return std::make_unique<TBSONIntItem>(qint32(value.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double:
        return std::make_unique<TBSONDoubleItem>(value.toDouble());
    case QMetaType::QDateTime:
        return std::make_unique<TBSONDatetimeItem>(value.toDateTime());
    case QMetaType::QDate:
        return std::make_unique<TBSONDatetimeItem>(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QString:
        return std::make_unique<TBSONStringItem>(value.toString());
    case QMetaType::Bool:
        return std::make_unique<TBSONBooleanItem>(value.toBool());
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return std::make_unique<TBSONInt64Item>(value.toLongLong());
    default:
        return nullptr; // byte arrays, lists and everything else stay out
    }
}

std::unique_ptr<TBSONItem> fieldElement(TBufDataset &table, TField &field)
{
    switch (field.DataType()) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftWideMemo:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftBytes:
    case ftVarBytes:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
    case ftOraClob:
    case ftLargeint:
        break;
    default:
        return nullptr;
    }
    // A cleared value travels as null, not as the type's empty value (a
    // cleared date would otherwise come back as 1899-12-30).
    if (field.IsNull())
        return std::make_unique<TBSONItem>(KindNull);
    switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
        return std::make_unique<TBSONIntItem>(field.AsInteger());
    case ftBoolean:
        return std::make_unique<TBSONBooleanItem>(field.AsBoolean());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return std::make_unique<TBSONDoubleItem>(field.AsFloat());
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return std::make_unique<TBSONDatetimeItem>(field.AsDateTime());
    case ftBytes:
    case ftVarBytes:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
        return std::make_unique<TBSONBinaryItem>(field.AsBytes());
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
    case ftOraClob: {
        auto blob = table.CreateBlobStream(&field, TBlobStreamMode::bmRead);
        return std::make_unique<TBSONBinaryItem>(*blob);
    }
    case ftLargeint:
        return std::make_unique<TBSONInt64Item>(field.AsLargeInt());
    default:
        return std::make_unique<TBSONStringItem>(field.AsString());
    }
}

} // namespace

void BsonFromDataNode(TDataNode &node, TStream &stream)
{
    TBufDataset &table = *node.DataSet();
    if (node.Vars.Count() == 0 && (!table.Active() || table.IsEmpty()))
        return;

    TBSONDocument doc;
    TBSONItem *vars = doc.SetValue("Vars", std::make_unique<TBSONDocumentItem>());
    doc.SetValue("DataStruct", std::make_unique<TBSONArrayItem>());
    TBSONItem *data = doc.SetValue("Data", std::make_unique<TBSONArrayItem>());

    for (int i = 0; i < node.Vars.Count(); ++i) {
        if (auto element = variableElement(node.Vars.GetValue(i)))
            vars->SetValue(node.Vars.GetName(i), std::move(element));
    }

    if (table.Active()) {
        const int fieldCount = table.FieldCount();
        int rowIndex = 0;
        for (table.First(); !table.Eof(); table.Next()) {
            auto row = std::make_unique<TBSONDocumentItem>();
            for (int f = 0; f < fieldCount; ++f) {
                TField &field = *table.Fields()[f];
                if (auto element = fieldElement(table, field))
                    row->SetValue(field.FieldName(), std::move(element));
            }
            data->SetItem(rowIndex++, std::move(row));
        }
    }
    doc.WriteStream(stream);
}

// --- reading

namespace xp {

bool payloadColumnType(qint32 elementType, qint32 size, TFieldType &fieldType, int &fieldSize)
{
    fieldSize = 0;
    switch (elementType) {
    case etFloat:
        fieldType = ftFloat;
        return true;
    case etString: {
        // Above 4090 characters, or negative, the column is a memo.
        const qint32 s = size > 4090 ? -1 : size == 0 ? 1 : size;
        if (s < 0) {
            fieldType = ftMemo;
        } else {
            fieldType = ftString;
            fieldSize = s * 2 + 2;
        }
        return true;
    }
    case etBinary:
        fieldType = ftBlob;
        return true;
    case etBoolean:
        fieldType = ftBoolean;
        return true;
    case etDateTime:
        fieldType = ftDateTime;
        return true;
    case etInt32:
        fieldType = ftInteger;
        return true;
    case etInt64:
        fieldType = ftLargeint;
        return true;
    default:
        return false;
    }
}

} // namespace xp

namespace {

// The payload is read straight from its bytes, without building a document:
// answers of many rows spend most of their decoding time there otherwise.
// A first pass checks the whole payload exactly as the BSON unit reads it
// (same errors, same order, same nesting limit), so that a malformed payload
// fails the same way before anything is set; the second pass then converts.
class PayloadReader : public xp::BsonReader
{
public:
    using BsonReader::BsonReader;

    // Checks one document (its length already ahead) and returns its element
    // count; at the top level also where "Vars", "DataStruct" and "Data" first are.
    int checkDocument(const char **top = nullptr, quint8 *topKinds = nullptr, int *dataCount = nullptr)
    {
        enter();
        if (left() < 4)
            throw Exception(QStringLiteral("_ReadDocument: cannot read length"));
        fixed<qint32>(); // not trusted: the document ends at its zero kind byte
        int count = 0;
        for (;;) {
            if (left() < 1)
                throw Exception(QStringLiteral("_ReadDocument: missing terminating zero"));
            const quint8 kind = byte();
            if (kind == 0)
                break;
            const std::string_view name = cstring("_ReadDocument: element name not terminated");
            bool counted = false;
            if (top) {
                for (int i = 0; i < 3; ++i) {
                    if (!top[i] && name == TopNames[i]) {
                        top[i] = pos();
                        topKinds[i] = kind;
                        if (i == 2 && kind == 4) {
                            *dataCount = checkDocument();
                            counted = true;
                        }
                    }
                }
            }
            if (!counted)
                checkValue(kind);
            ++count;
        }
        leave();
        return count;
    }

    void checkValue(quint8 kind)
    {
        switch (kind) {
        case 1: case 9: case 18: skip(8); break;
        case 2: case 13: case 14: string(); break;
        case 3: case 4: checkDocument(); break;
        case 5: binary(); break;
        case 7: skip(12); break;
        case 8: skip(1); break;
        case 10: case 127: case 255: break;
        case 11:
            cstring("_ReadRegEx: pattern not terminated");
            cstring("_ReadRegEx: options not terminated");
            break;
        case 12: string(); skip(12); break;
        case 15: fixed<qint32>(); string(); checkDocument(); break;
        case 16: skip(4); break;
        default: throw EBSONException(QStringLiteral("Unimplemented element handler %1").arg(kind));
        }
    }

    static constexpr std::string_view TopNames[3] = {"Vars", "DataStruct", "Data"};
};

// One element of a checked document.
struct Element
{
    const char *start; // the kind byte
    quint8 kind;
    std::string_view name;
    const char *value;
};

// Walks the elements of a document that has passed the check.
class ElementCursor
{
public:
    ElementCursor(const char *document, const char *end) : m_reader(document, end - document), m_end(end)
    {
        m_reader.fixed<qint32>();
    }

    bool next(Element &e)
    {
        if (m_current.kind != 0) {
            m_reader.seek(m_current.value);
            m_reader.checkValue(m_current.kind);
        }
        e.start = m_reader.pos();
        e.kind = m_reader.byte();
        if (e.kind == 0)
            return false;
        e.name = m_reader.cstring("");
        e.value = m_reader.pos();
        m_current = e;
        return true;
    }
    // A reader at the current element's value.
    PayloadReader value() const { return PayloadReader(m_current.value, m_end - m_current.value); }
    // Just past the current element's value.
    const char *valueEnd() const
    {
        PayloadReader r = value();
        r.checkValue(m_current.kind);
        return r.pos();
    }

private:
    PayloadReader m_reader;
    const char *m_end;
    Element m_current{nullptr, 0, {}, nullptr};
};

// Whole seconds of a millisecond count, an exact half to the even second,
// and back to milliseconds: the value the BSON unit reads for a datetime.
qint64 readDateTimeMSecs(qint64 msecs)
{
    qint64 q = msecs / 1000;
    qint64 r = msecs % 1000;
    if (r < 0) {
        --q;
        r += 1000;
    }
    const qint64 odd = q & 1;
    const qint64 seconds = q - odd + qint64(std::nearbyint(double(odd) + double(r) / 1000.0));
    constexpr qint64 Limit = std::numeric_limits<qint64>::max() / 1000;
    return std::clamp(seconds, -Limit, Limit) * 1000;
}

QString fromUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Local date-times are slow to make (the C library looks at the zone for
// each one), and answers repeat dates a lot: one decode keeps what it made.
class DateTimeCache
{
public:
    QDateTime get(qint64 msecs)
    {
        const auto it = m_values.find(msecs);
        if (it != m_values.end())
            return it->second;
        QDateTime dt = xp::naiveFromMSecsSinceEpoch(msecs);
        if (m_values.size() < MaxEntries)
            m_values.emplace(msecs, dt);
        return dt;
    }

private:
    static constexpr size_t MaxEntries = 1 << 16;
    std::unordered_map<qint64, QDateTime> m_values;
};

// The value an element sets into a column, as the BSON unit's accessors give
// it; false for kinds that set nothing. The element's value is consumed.
bool elementValue(quint8 kind, PayloadReader &r, const QVariant &null, DateTimeCache &dates, QVariant &value)
{
    switch (kind) {
    case KindDouble:
        value = std::bit_cast<double>(r.fixed<quint64>());
        return true;
    case KindString:
        value = fromUtf8(r.string());
        return true;
    case KindBinary: {
        const std::string_view b = r.binary();
        value = QByteArray(b.data(), qsizetype(b.size()));
        return true;
    }
    case KindBoolean:
        value = r.byte() == 1;
        return true;
    case KindDateTime:
        value = dates.get(readDateTimeMSecs(r.fixed<qint64>()));
        return true;
    case KindNull:
        value = null;
        return true;
    case KindInt32:
        value = r.fixed<qint32>();
        return true;
    case KindInt64:
        value = qlonglong(r.fixed<qint64>());
        return true;
    default:
        return false;
    }
}

// The element's value in its diagnostic text form, from the BSON unit's own
// element so that the text is the same as it would show.
QString elementValueText(const Element &e, const char *end)
{
    QByteArray bytes;
    const qint32 length = qint32(4 + (end - e.start) + 1);
    bytes.resize(4);
    qToLittleEndian(length, bytes.data());
    bytes.append(e.start, qsizetype(end - e.start));
    bytes.append('\0');
    TBSONDocument doc;
    TBytesStream stream(bytes);
    doc.ReadStream(stream);
    const QString text = doc.Items(0)->ToString();
    const int colon = text.indexOf(QLatin1String(": "));
    return colon < 0 ? text : text.mid(colon + 2);
}

void readVariables(const char *vars, const char *end, TDataNode &node, const QVariant &null, DateTimeCache &dates)
{
    ElementCursor cursor(vars, end);
    Element e;
    while (cursor.next(e)) {
        if (e.kind == KindNull)
            continue;
        QVariant value;
        PayloadReader r = cursor.value();
        if (!elementValue(e.kind, r, null, dates, value))
            continue;
        node.Vars.Add(fromUtf8(e.name), value);
    }
}

void readStructure(const char *structure, const char *end, TDataNode &node)
{
    ElementCursor cursor(structure, end);
    Element e;
    while (cursor.next(e)) {
        if (e.kind != KindDocument)
            continue;
        // The first "Name", "Type" and "Size" of the entry count.
        const Element *found[3] = {nullptr, nullptr, nullptr};
        Element fields[3];
        ElementCursor entry(e.value, end);
        Element f;
        while (entry.next(f)) {
            static constexpr std::string_view Names[3] = {"Name", "Type", "Size"};
            for (int i = 0; i < 3; ++i) {
                if (!found[i] && f.name == Names[i]) {
                    fields[i] = f;
                    found[i] = &fields[i];
                }
            }
        }
        auto isInteger = [](const Element *x) { return x && (x->kind == KindInt32 || x->kind == KindInt64); };
        if (!found[0] || found[0]->kind != KindString || !isInteger(found[1]) || !isInteger(found[2]))
            continue;
        auto integerOf = [end](const Element *x) -> qint64 {
            PayloadReader r(x->value, end - x->value);
            return x->kind == KindInt32 ? r.fixed<qint32>() : r.fixed<qint64>();
        };
        PayloadReader nameReader(found[0]->value, end - found[0]->value);
        const QString name = fromUtf8(nameReader.string());
        // The entry keeps the size after the size rule; numbers beyond 32 bits
        // are clamped rather than cut, so that they cannot turn into small ones.
        const qint64 t = integerOf(found[1]);
        const qint64 raw = integerOf(found[2]);
        const qint64 s = raw > 4090 ? -1 : raw == 0 ? 1 : raw;
        node.ElementTypes.Add({name, qint32(std::clamp<qint64>(t, INT32_MIN, INT32_MAX)),
                               qint32(std::clamp<qint64>(s, INT32_MIN, INT32_MAX))});
    }
    TBufDataset &table = *node.DataSet();
    int defined = 0;
    for (int i = 0; i < node.ElementTypes.Count(); ++i) {
        const TElementType &t = node.ElementTypes[i];
        TFieldType type;
        int size;
        if (xp::payloadColumnType(t.DataType, t.Size, type, size)) {
            table.FieldDefs().Add(t.Name, type, size);
            ++defined;
        }
    }
    table.MergeChangeLog();
    if (defined > 0)
        table.CreateDataset();
}

// Converts one element into what its column stores. The usual pairs (the
// column type the element kind defines) are made directly; everything else
// goes through the field's own conversion, which also raises the refusals.
QVariant columnValue(const TField &field, quint8 kind, PayloadReader &r, const QVariant &null, DateTimeCache &dates,
                     bool &sets)
{
    sets = true;
    const TFieldType type = field.DataType();
    switch (kind) {
    case KindInt32:
        if (type == ftInteger)
            return QVariant(int(r.fixed<qint32>()));
        if (type == ftLargeint)
            return QVariant(qlonglong(r.fixed<qint32>()));
        break;
    case KindInt64:
        if (type == ftLargeint)
            return QVariant(qlonglong(r.fixed<qint64>()));
        break;
    case KindDouble:
        if (type == ftFloat)
            return QVariant(std::bit_cast<double>(r.fixed<quint64>()));
        break;
    case KindString:
        if (type == ftString || type == ftMemo)
            return QVariant(fromUtf8(r.string()));
        break;
    case KindBoolean:
        if (type == ftBoolean)
            return QVariant(r.byte() == 1);
        break;
    case KindDateTime:
        if (type == ftDateTime) {
            const QDateTime dt = dates.get(readDateTimeMSecs(r.fixed<qint64>()));
            if (dt.isValid())
                return QVariant(dt);
            return field.ConvertValue(QVariant(dt));
        }
        break;
    case KindNull:
        return null;
    default:
        break;
    }
    QVariant value;
    if (!elementValue(kind, r, null, dates, value)) {
        sets = false;
        return QVariant();
    }
    return field.ConvertValue(value);
}

void readRows(const char *rows, const char *end, int rowCount, TDataNode &node, const QVariant &null,
              DateTimeCache &dates)
{
    if (rowCount == 0)
        return;
    TBufDataset &table = *node.DataSet();
    if (!table.Active())
        throw EDatabaseError(QStringLiteral("Dataset not active"));
    const int fieldCount = table.FieldCount();
    std::vector<const TField *> fields(static_cast<size_t>(fieldCount));
    // Column names as they travel, to match row elements without converting.
    std::vector<QByteArray> utf8Names(static_cast<size_t>(fieldCount));
    for (int f = 0; f < fieldCount; ++f) {
        fields[size_t(f)] = table.Fields()[f];
        utf8Names[size_t(f)] = fields[size_t(f)]->FieldName().toUtf8();
    }
    // Names found by lookup, for rows whose order differs from the columns'.
    std::unordered_map<std::string, int> lookedUp;
    auto lookUp = [&](std::string_view name) {
        auto it = lookedUp.find(std::string(name));
        if (it == lookedUp.end()) {
            const TField *f = table.FindField(fromUtf8(name));
            it = lookedUp.emplace(std::string(name), f ? f->Index() : -1).first;
        }
        return it->second;
    };

    std::vector<std::vector<QVariant>> loaded;
    loaded.reserve(size_t(rowCount));
    ElementCursor cursor(rows, end);
    Element rowElement;
    while (cursor.next(rowElement)) {
        if (rowElement.kind != KindDocument)
            continue;
        // Columns the row does not set are Null.
        std::vector<QVariant> values(static_cast<size_t>(fieldCount), null);
        ElementCursor row(rowElement.value, end);
        Element e;
        for (int j = 0; row.next(e); ++j) {
            int index;
            if (j < fieldCount && e.name == std::string_view(utf8Names[size_t(j)].constData(), size_t(utf8Names[size_t(j)].size())))
                index = j;
            else
                index = lookUp(e.name);
            if (index < 0)
                continue;
            try {
                bool sets = false;
                PayloadReader r = row.value();
                QVariant value = columnValue(*fields[size_t(index)], e.kind, r, null, dates, sets);
                if (sets)
                    values[size_t(index)] = std::move(value);
            } catch (const Exception &x) {
                throw DeserializationException(DeserializationException::PlainMessage{}, QStringLiteral("SET FIELD[%1]={%2}::%3 ERROR(%4)={%5}")
                                                   .arg(fromUtf8(e.name), elementValueText(e, row.valueEnd()))
                                                   .arg(e.kind)
                                                   .arg(x.className(), x.message()));
            }
        }
        loaded.push_back(std::move(values));
    }
    table.AppendRows(std::move(loaded));
    table.MergeChangeLog();
}

} // namespace

void DataNodeFromBson(TStream &stream, TDataNode &node)
{
    try {
        xp::TStreamSpan bytes(stream);
        const char *end = bytes.data() + bytes.size();
        const char *top[3] = {nullptr, nullptr, nullptr};
        quint8 kinds[3] = {0, 0, 0};
        int rowCount = 0;
        {
            PayloadReader check(bytes.data(), bytes.size());
            try {
                check.checkDocument(top, kinds, &rowCount);
            } catch (...) {
                bytes.setConsumed(check.consumed());
                throw;
            }
            bytes.setConsumed(check.consumed());
            end = check.pos();
        }
        const QVariant null = xp::varNull();
        DateTimeCache dates;
        if (top[0] && kinds[0] == KindDocument)
            readVariables(top[0], end, node, null, dates);
        if (top[1] && kinds[1] == KindArray)
            readStructure(top[1], end, node);
        if (top[2] && kinds[2] == KindArray)
            readRows(top[2], end, rowCount, node, null, dates);
    } catch (...) {
        const std::shared_ptr<Exception> origin(xp::currentException());
        throw CommandException(origin, 201, origin->message());
    }
}
