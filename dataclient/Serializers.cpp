#include "Serializers.h"

#include "BSON.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Streams.h"
#include "Variants.h"

#include <QDate>

#include <algorithm>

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

bool isIntegerElement(const TBSONItem *item)
{
    return item->Kind() == KindInt32 || item->Kind() == KindInt64;
}

qint64 integerOf(const TBSONItem *item)
{
    return item->Kind() == KindInt32 ? item->GetAsInteger() : item->GetAsInt64();
}

// The value an element sets into a column; false for kinds that set nothing.
bool elementValue(const TBSONItem *item, QVariant &value)
{
    switch (item->Kind()) {
    case KindDouble:
        value = item->GetAsDouble();
        return true;
    case KindString:
        value = item->GetAsString();
        return true;
    case KindBinary:
        value = item->GetAsBinary();
        return true;
    case KindBoolean:
        value = item->GetAsBoolean();
        return true;
    case KindDateTime:
        value = item->GetAsDateTime();
        return true;
    case KindNull:
        value = xp::varNull();
        return true;
    case KindInt32:
        value = item->GetAsInteger();
        return true;
    case KindInt64:
        value = qlonglong(item->GetAsInt64());
        return true;
    default:
        return false;
    }
}

// The element's value in its diagnostic text form.
QString elementValueText(const TBSONItem *item)
{
    const QString text = item->ToString();
    const int colon = text.indexOf(QLatin1String(": "));
    return colon < 0 ? text : text.mid(colon + 2);
}

void readVariables(const TBSONItem *vars, TDataNode &node)
{
    const TBSONDocument *doc = vars->GetAsDocument();
    for (int i = 0; i < doc->Count(); ++i) {
        const TBSONItem *item = doc->Items(i);
        QVariant value;
        if (item->Kind() == KindNull || !elementValue(item, value))
            continue;
        node.Vars.Add(item->Name(), value);
    }
}

void readStructure(const TBSONArrayItem *structure, TDataNode &node)
{
    for (int i = 0; i < structure->Count(); ++i) {
        const TBSONItem *entry = structure->GetItem(i);
        if (entry->Kind() != KindDocument)
            continue;
        const TBSONDocument *d = entry->GetAsDocument();
        const TBSONItem *name = d->Values("Name");
        const TBSONItem *type = d->Values("Type");
        const TBSONItem *size = d->Values("Size");
        if (name->Kind() != KindString || !isIntegerElement(type) || !isIntegerElement(size))
            continue;
        // The entry keeps the size after the size rule; numbers beyond 32 bits
        // are clamped rather than cut, so that they cannot turn into small ones.
        const qint64 t = integerOf(type);
        const qint64 raw = integerOf(size);
        const qint64 s = raw > 4090 ? -1 : raw == 0 ? 1 : raw;
        node.ElementTypes.Add({name->GetAsString(), qint32(std::clamp<qint64>(t, INT32_MIN, INT32_MAX)),
                               qint32(std::clamp<qint64>(s, INT32_MIN, INT32_MAX))});
    }
    TBufDataset &table = *node.DataSet();
    int defined = 0;
    for (int i = 0; i < node.ElementTypes.Count(); ++i) {
        const TElementType &e = node.ElementTypes[i];
        TFieldType type;
        int size;
        if (xp::payloadColumnType(e.DataType, e.Size, type, size)) {
            table.FieldDefs().Add(e.Name, type, size);
            ++defined;
        }
    }
    table.MergeChangeLog();
    if (defined > 0)
        table.CreateDataset();
}

void readRows(const TBSONArrayItem *rows, TDataNode &node)
{
    if (rows->Count() == 0)
        return;
    TBufDataset &table = *node.DataSet();
    if (!table.Active())
        throw EDatabaseError(QStringLiteral("Dataset not active"));
    const int fieldCount = table.FieldCount();
    // Column names as they travel, to match row elements without converting.
    std::vector<QByteArray> utf8Names(static_cast<size_t>(fieldCount));
    for (int f = 0; f < fieldCount; ++f)
        utf8Names[size_t(f)] = table.Fields()[f]->FieldName().toUtf8();

    std::vector<QVariant> values(static_cast<size_t>(fieldCount));
    for (int r = 0; r < rows->Count(); ++r) {
        const TBSONItem *rowItem = rows->GetItem(r);
        if (rowItem->Kind() != KindDocument)
            continue;
        const TBSONDocument *row = rowItem->GetAsDocument();
        std::fill(values.begin(), values.end(), QVariant());
        for (int j = 0; j < row->Count(); ++j) {
            const TBSONItem *item = row->Items(j);
            const std::string_view name = item->NameUtf8();
            TField *field = nullptr;
            if (j < fieldCount && name == std::string_view(utf8Names[size_t(j)].constData(), size_t(utf8Names[size_t(j)].size())))
                field = table.Fields()[j];
            else
                field = table.FindField(item->Name());
            if (!field)
                continue;
            QVariant value;
            if (!elementValue(item, value))
                continue;
            try {
                values[size_t(field->Index())] = field->ConvertValue(value);
            } catch (const Exception &e) {
                throw DeserializationException(DeserializationException::PlainMessage{}, QStringLiteral("SET FIELD[%1]={%2}::%3 ERROR(%4)={%5}")
                                                   .arg(item->Name(), elementValueText(item))
                                                   .arg(item->Kind())
                                                   .arg(e.className(), e.message()));
            }
        }
        table.AppendRow(values);
    }
    table.MergeChangeLog();
}

} // namespace

void DataNodeFromBson(TStream &stream, TDataNode &node)
{
    try {
        TBSONDocument doc;
        doc.ReadStream(stream);
        const TBSONItem *vars = doc.Values("Vars");
        if (vars->Kind() == KindDocument)
            readVariables(vars, node);
        const TBSONItem *structure = doc.Values("DataStruct");
        if (structure->Kind() == KindArray)
            readStructure(static_cast<const TBSONArrayItem *>(structure), node);
        const TBSONItem *data = doc.Values("Data");
        if (data->Kind() == KindArray)
            readRows(static_cast<const TBSONArrayItem *>(data), node);
    } catch (...) {
        const std::shared_ptr<Exception> origin(xp::currentException());
        throw CommandException(origin, 201, origin->message());
    }
}
