/*
 * Holds a range as named fields with their integer key values, turns it into JSON text and back,
 * and decides whether two ranges overlap. The constructor goes over the text twice, once with Qt
 * for the values and once by hand for the order of the names, so that AsJSON writes the members in
 * the order they came in. Overlaps and OverlapsJSON end in the same count of fields that share a
 * value: the field names must be the same and the count must reach the number of fields.
 */
#include "rangelockunit.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <algorithm>
#include <optional>

namespace {

// The text parsed as an object; nothing when it is no JSON object.
std::optional<QJsonObject> rangeLockParse(const QString &JSON)
{
    if (JSON.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(JSON.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A key value as a signed 32-bit integer; what is no number is no key.
std::optional<qint32> rangeLockInt(const QJsonValue &V)
{
    if (!V.isDouble())
        return std::nullopt;
    const double d = V.toDouble();
    // Beyond 64 bits a number is no key of ours (and no cast is defined).
    if (!(d > -9.2e18 && d < 9.2e18))
        return std::nullopt;
    // The casts drop the fraction and then keep the low 32 bits: 17.9 gives 17, and so does
    // 4294967313.
    return qint32(qint64(d));
}

QJsonArray rangeLockArray(const std::vector<qint32> &Values)
{
    QJsonArray a;
    for (qint32 v : Values)
        a.append(qint64(v));
    return a;
}

// Members of A (in order) whose array shares a value with B's namesake.
int rangeLockCountShared(const TRangeLockObject &A, const QJsonObject &B)
{
    int count = 0;
    for (const auto &[name, values] : A.Ranges()) {
        const auto it = B.constFind(name);
        if (it != B.constEnd() && IntArraysIntersect(rangeLockArray(values), it->toArray()))
            ++count;
    }
    return count;
}

} // namespace

TRangeLockObject::TRangeLockObject(const QString &TableName, quint64 Owner, const QString &JSON)
    : TableName(TableName)
    , Owner(Owner)
{
    if (JSON.isEmpty())
        return;
    // QJsonObject sorts its keys: the order of the text is read by hand.
    const std::optional<QJsonObject> object = rangeLockParse(JSON);
    if (!object)
        return;
    QStringList order;
    const QByteArray utf8 = JSON.toUtf8();
    // The top-level keys in the order of the text.
    {
        // In {"a": {"b": 1}, "c": [2]} the first brace brings depth to 1 and a key is awaited, so
        // "a" is taken. The inner brace brings depth 2, where "b" is passed over; back at depth 1
        // the comma awaits a key again and "c" is taken.
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        qsizetype start = -1;
        bool expectKey = false;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char c = utf8.at(i);
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"') {
                    inString = false;
                    if (start >= 0) {
                        // Wrapped in brackets, the quoted key is a JSON array of one string, so Qt
                        // resolves its escapes and the name matches the key in the parsed object.
                        const QJsonDocument key = QJsonDocument::fromJson("[" + utf8.mid(start, i - start + 1) + "]");
                        order.append(key.array().at(0).toString());
                        start = -1;
                    }
                }
                continue;
            }
            if (c == '"') {
                inString = true;
                // A string value at depth 1 is no key: expectKey was cleared by the key before it
                // and returns with the comma.
                start = depth == 1 && expectKey ? i : -1;
                expectKey = false;
            } else if (c == '{' || c == '[') {
                ++depth;
                expectKey = depth == 1 && c == '{';
            } else if (c == '}' || c == ']') {
                --depth;
            } else if (c == ',' && depth == 1) {
                expectKey = true;
            }
        }
    }
    for (const QString &name : order) {
        // A name repeated in the text keeps its first place and is filled once.
        if (std::any_of(m_ranges.cbegin(), m_ranges.cend(), [&](const auto &m) { return m.first == name; }))
            continue;
        // The member is added before its values, so an empty array still leaves a field that
        // SameFields counts.
        m_ranges.emplace_back(name, std::vector<qint32>{});
        for (const QJsonValue &v : object->value(name).toArray())
            if (const std::optional<qint32> value = rangeLockInt(v))
                AddValue(name, *value);
    }
}

std::unique_ptr<TRangeLockObject> TRangeLockObject::Create(const QString &TableName, quint64 Owner, const QString &JSON)
{
    return std::make_unique<TRangeLockObject>(TableName, Owner, JSON);
}

TRangeLockObject::~TRangeLockObject() = default;

QString TRangeLockObject::AsJSON() const
{
    if (m_ranges.empty())
        return QStringLiteral("{}");
    QStringList members;
    for (const auto &[name, values] : m_ranges) {
        QStringList items;
        for (qint32 v : values)
            items.append(QString::number(v));
        // The name as JSON writes a string: quotes and escapes.
        const QByteArray quoted = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
        // toJson gives ["sheids"] with its brackets; the mid call cuts them off and leaves the
        // quoted name.
        members.append(QString::fromUtf8(quoted.mid(1, quoted.size() - 2)) + QStringLiteral(" : [")
                       + items.join(QStringLiteral(", ")) + u']');
    }
    return QStringLiteral("{ ") + members.join(QStringLiteral(", ")) + QStringLiteral(" }");
}

QStringList TRangeLockObject::GetFieldNames() const
{
    QStringList names;
    for (const auto &m : m_ranges)
        names.append(m.first);
    names.sort();
    return names;
}

void TRangeLockObject::AddValue(const QString &FieldName, qint32 Value)
{
    auto it = std::find_if(m_ranges.begin(), m_ranges.end(), [&](const auto &m) { return m.first == FieldName; });
    if (it == m_ranges.end()) {
        m_ranges.emplace_back(FieldName, std::vector<qint32>{});
        it = std::prev(m_ranges.end());
    }
    if (std::find(it->second.cbegin(), it->second.cend(), Value) == it->second.cend())
        it->second.push_back(Value);
}

void TRangeLockObject::ClearField(const QString &FieldName)
{
    for (auto &m : m_ranges)
        if (m.first == FieldName)
            m.second.clear();
}

bool TRangeLockObject::SameFields(const TRangeLockObject &Other) const
{
    // Names are unique within a range, so equal counts and each name found mean the same set,
    // whatever the order.
    if (m_ranges.size() != Other.m_ranges.size())
        return false;
    return std::all_of(m_ranges.cbegin(), m_ranges.cend(), [&](const auto &m) {
        return std::any_of(Other.m_ranges.cbegin(), Other.m_ranges.cend(),
                           [&](const auto &o) { return o.first == m.first; });
    });
}

bool TRangeLockObject::Overlaps(const TRangeLockObject &Other) const
{
    if (!SameFields(Other))
        return false;
    // A range without members covers nothing, like one of empty arrays.
    if (m_ranges.empty())
        return false;
    const std::optional<QJsonObject> other = rangeLockParse(Other.AsJSON());
    if (!other)
        return false;
    // Each field has to share a value: {"a": [1, 2], "b": [5]} and {"a": [2], "b": [6]} share one
    // field of two and do not overlap.
    return rangeLockCountShared(*this, *other) == int(m_ranges.size());
}

bool TRangeLockObject::OverlapsJSON(const QString &JSON) const
{
    const std::optional<QJsonObject> other = rangeLockParse(JSON);
    if (!other || m_ranges.empty())
        return false;
    // With equal counts and each own name present, the other range can have no extra field.
    if (other->size() != qsizetype(m_ranges.size()))
        return false;
    for (const auto &m : m_ranges)
        if (!other->contains(m.first))
            return false;
    return rangeLockCountShared(*this, *other) == int(m_ranges.size());
}

bool IntArraysIntersect(const QJsonArray &A, const QJsonArray &B)
{
    for (const QJsonValue &a : A) {
        const std::optional<qint32> x = rangeLockInt(a);
        if (!x)
            continue;
        // x holds a number here, so an entry of B that is no number, read as an empty optional,
        // never equals it.
        for (const QJsonValue &b : B)
            if (rangeLockInt(b) == x)
                return true;
    }
    return false;
}
