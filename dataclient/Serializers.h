#pragma once

#include "BufDataset.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

class TBSONDocument;
class TStream;

enum TDataFormat { dfBSON = 0, dfJSON = 1, dfXML = 2 };

// Column kinds of a payload's "DataStruct".
enum TElementTypes {
    etUnknown = 0,
    etFloat = 1,
    etString = 2,
    etBinary = 3,
    etBoolean = 4,
    etDateTime = 5,
    etInt32 = 6,
    etInt64 = 7,
};

// The named values of a payload: at most 32, in insertion order; names are
// compared exactly and the first match wins.
class TDictionarySV
{
public:
    static constexpr int Capacity = 32;

    void Add(const QString &name, const QVariant &value);
    void SetValue(const QString &name, const QVariant &value);
    // Value is Null and the result false when the name is absent.
    bool TryGetValue(const QString &name, QVariant &value) const;
    QString GetName(int index) const;
    QVariant GetValue(int index) const;
    int Count() const { return m_count; }

private:
    int indexOf(const QString &name) const;
    std::array<QString, Capacity> m_names;
    std::array<QVariant, Capacity> m_values;
    int m_count = 0;
};

struct TElementType
{
    QString Name;
    qint32 DataType = etUnknown;
    qint32 Size = 0;
};

class TElementTypeList
{
public:
    void Add(const TElementType &element) { m_items.push_back(element); }
    int Count() const { return int(m_items.size()); }
    const TElementType &operator[](int index) const { return m_items[size_t(index)]; }

private:
    std::vector<TElementType> m_items;
};

// One payload: the variables and the row set of a request or an answer.
class TDataNode
{
public:
    TDataNode();
    ~TDataNode();
    TDataNode(const TDataNode &) = delete;
    TDataNode &operator=(const TDataNode &) = delete;

    TDictionarySV Vars;
    TElementTypeList ElementTypes;

    TBufDataset *DataSet() const { return m_dataSet; }
    bool OwnsDataSet() const { return m_ownDataSet != nullptr; }
    // Takes a table the node does not own; the node's own table is freed.
    void SetDataSet(TBufDataset *dataSet);

    // A missing variable raises an Exception whose message is the name.
    QVariant GetVar(const QString &name) const;
    QVariant GetVarDef(const QString &name, const QVariant &defaultValue) const;

private:
    std::unique_ptr<TBufDataset> m_ownDataSet;
    TBufDataset *m_dataSet;
};

class IDataFormat
{
public:
    virtual ~IDataFormat() = default;
    // nullptr for empty bytes; the caller owns the node.
    virtual std::unique_ptr<TDataNode> Deserialize(const QByteArray &bytes, bool fitStrings) = 0;
    virtual void Serialize(QByteArray &bytes, TDataNode &node) = 0;
};

class TBSONFormat : public IDataFormat
{
public:
    std::unique_ptr<TDataNode> Deserialize(const QByteArray &bytes, bool fitStrings) override;
    void Serialize(QByteArray &bytes, TDataNode &node) override;
};

// Declared formats without an encoding: they read nothing and write nothing.
class TJSONFormat : public IDataFormat
{
public:
    std::unique_ptr<TDataNode> Deserialize(const QByteArray &bytes, bool fitStrings) override;
    void Serialize(QByteArray &bytes, TDataNode &node) override;
};

class TXMLFormat : public IDataFormat
{
public:
    std::unique_ptr<TDataNode> Deserialize(const QByteArray &bytes, bool fitStrings) override;
    void Serialize(QByteArray &bytes, TDataNode &node) override;
};

class TDataFormatFactory
{
public:
    // A value outside 0..2 raises DataFormatException.
    explicit TDataFormatFactory(qint32 format);
    ~TDataFormatFactory();

    qint32 Format() const { return m_format; }
    // nullptr for empty bytes; failures become DeserializationException.
    std::unique_ptr<TDataNode> Deserialize(const QByteArray &bytes, bool fitStrings);
    // Empties bytes, then writes node (nothing for nullptr); failures become
    // SerializationException.
    void Serialize(QByteArray &bytes, TDataNode *node);

private:
    qint32 m_format;
    std::unique_ptr<IDataFormat> m_impl;
};

// The BSON layout of a payload: "Vars", "DataStruct", "Data".
void BsonFromDataNode(TDataNode &node, TStream &stream);
void DataNodeFromBson(TStream &stream, TDataNode &node);

namespace xp {
// BsonFromDataNode's bytes, without a stream: empty for a node with nothing to send.
QByteArray bsonPayloadOf(TDataNode &node);
// Column definition of a "DataStruct" entry after the size rule; false when
// the type defines no column.
bool payloadColumnType(qint32 elementType, qint32 size, TFieldType &fieldType, int &fieldSize);
} // namespace xp

namespace xp {

// A large BSON answer decoded while its bytes are still arriving: rows are
// checked as they land and converted by helper threads, so that little is
// left to do once the last byte is in. It only ever gives the node the
// usual decode would give; on anything unusual (a malformed payload, an
// order it does not follow) it gives up and the usual decode runs, with its
// own errors.
class IncomingPayload
{
public:
    // Payloads smaller than this are decoded at the end as before.
    static constexpr qint64 MinSize = qint64(1) << 20;

    // Starts the decode of a payload of size bytes at data, filled from the
    // front. The memory must stay until stop() or, after keep(), until the
    // object goes (which stops it).
    static std::shared_ptr<IncomingPayload> start(const char *data, qint64 size);
    virtual ~IncomingPayload() = default;

    // The first bytes of the payload are in place now.
    virtual void arrived(qint64 bytes) = 0;
    // Gives up and waits until nothing reads the memory any more.
    virtual void stop() = 0;
    // Holds the completed payload, so that the memory stays while the decode runs.
    virtual void keep(const QByteArray &payload) = 0;
    // Whether bytes are the payload this object decodes.
    virtual bool covers(const QByteArray &bytes) const = 0;
    // Waits for the decode; nullptr when it gave up (decode the usual way then).
    virtual std::unique_ptr<TDataNode> take() = 0;

protected:
    IncomingPayload() = default;
};

} // namespace xp
