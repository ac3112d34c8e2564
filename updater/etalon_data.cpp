#include "etalon_data.h"

#include "Format.h"
#include "UtilsUnit.h"
#include "qdmXMLCommon.h"
#include "updater_dm.h"

#include <QDomNamedNodeMap>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr qsizetype EtalonBlobChunk = 65536;

enum class TEtalonKind { Integer, Quoted, Number, Date, Boolean, Time, Blob, Other };

TEtalonKind etalonKindOf(const QString &Type)
{
    const auto starts = [&Type](const char *prefix) { return Type.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); };
    for (const char *p : {"serial", "bigserial", "integer", "bigint", "smallint"})
        if (starts(p))
            return TEtalonKind::Integer;
    if (starts("character") || starts("text"))
        return TEtalonKind::Quoted;
    if (starts("numeric") || starts("real") || starts("double"))
        return TEtalonKind::Number;
    if (starts("date"))
        return TEtalonKind::Date;
    if (starts("boolean"))
        return TEtalonKind::Boolean;
    if (starts("timestamp") || starts("time"))
        return TEtalonKind::Time;
    if (starts("bytea"))
        return TEtalonKind::Blob;
    return TEtalonKind::Other;
}

// What may go into the statement as it stands; anything else becomes a
// literal that fails as a value.
bool etalonPlainNumber(const QString &Value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    return Value == u"NULL" || number.match(Value).hasMatch();
}

bool etalonPlainBoolean(const QString &Value)
{
    return Value == u"NULL" || Value.compare(u"true", Qt::CaseInsensitive) == 0
        || Value.compare(u"false", Qt::CaseInsensitive) == 0;
}

// Only a type name goes after "::": words, blanks, a length or precision
// in parentheses, array brackets.
bool etalonTypeName(const QString &Type)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_](?:[A-Za-z0-9_ ]|\\([0-9][0-9, ]*\\)|\\[\\])*$"));
    return name.match(Type).hasMatch();
}

struct TEtalonColumn
{
    QString Quoted;
    QString Type;
    TEtalonKind Kind;
};

} // namespace

QString EtalonValueSql(const QString &FieldType, const QString &Value)
{
    if (!etalonTypeName(FieldType))
        return SqlStringLiteral(Value);
    switch (etalonKindOf(FieldType)) {
    case TEtalonKind::Integer:
        return (etalonPlainNumber(Value) ? Value : SqlStringLiteral(Value)) + QStringLiteral("::bigint");
    case TEtalonKind::Number:
        return (etalonPlainNumber(Value) ? Value : SqlStringLiteral(Value)) + QStringLiteral("::") + FieldType;
    case TEtalonKind::Boolean:
        return (etalonPlainBoolean(Value) ? Value : SqlStringLiteral(Value)) + QStringLiteral("::") + FieldType;
    case TEtalonKind::Quoted:
    case TEtalonKind::Date:
    case TEtalonKind::Time:
        // The whole time text: its seconds and fractions count.
        return SqlStringLiteral(Value) + QStringLiteral("::") + FieldType;
    case TEtalonKind::Blob:
    case TEtalonKind::Other:
        break;
    }
    return SqlStringLiteral(Value);
}

bool ImportEtalonData(const QDomDocument &Document, const QString &TableName, const QString &KeyList,
                      QStringList &Script, QString &ErrorText, TUpdaterData *Dm)
{
    Dm->Log(xp::format(QStringLiteral("Начало импорта (%s|%s)"), {TableName, KeyList}), 5);
    const QDomElement table =
        FindXmlNode(Document.documentElement(), {QStringLiteral("TABLES"), QStringLiteral("TABLE")}, 0,
                    QStringLiteral("tname"), TableName);
    const QString quotedTable = QuoteSqlName(TableName);
    if (table.isNull()) {
        ErrorText = QStringLiteral("Таблица ") + quotedTable + QStringLiteral(" отсутствует в эталонном XML");
        return false;
    }
    QList<QDomElement> rows;
    CollectXmlNodes(table, {QStringLiteral("ROWDATA"), QStringLiteral("ROW")}, 0, rows);
    if (rows.isEmpty()) {
        ErrorText = QStringLiteral("В документе отсутствует элемент ROWDATA/ROW для таблицы ") + quotedTable + u'.';
        return false;
    }
    QStringList out;
    out << QStringLiteral("DELETE FROM ") + quotedTable + u';';

    // A single key column asks exactly once; each further one asks for its own.
    const QStringList keys = SplitToList(KeyList, QStringLiteral(";"));
    QList<QPair<QString, QString>> sequences; // key column, sequence
    for (const QString &key : keys.isEmpty() ? QStringList{KeyList} : keys) {
        const QString sequence =
            Dm->ReadValueFromSQL(xp::format(QStringLiteral("select pg_get_serial_sequence(%s,%s);"),
                                            {SqlStringLiteral(TableName), SqlStringLiteral(key)}),
                                 QVariant())
                .toString();
        if (!sequence.isEmpty())
            sequences.append({key, sequence});
    }
    out << QStringLiteral("DROP TABLE IF EXISTS tmp_blob; ") << QStringLiteral("CREATE TEMPORARY TABLE tmp_blob(blobdata bytea); ")
        << QStringLiteral("INSERT INTO tmp_blob values(null); ");

    QList<QDomElement> fields;
    CollectXmlNodes(table, {QStringLiteral("FIELDS"), QStringLiteral("FIELD")}, 0, fields);
    Dm->Log(xp::format(QStringLiteral("Структура таблицы %d полей"), {int(fields.size())}), 5);
    QStringList blobColumns;
    QList<TEtalonColumn> columns;
    for (const QDomElement &f : fields) {
        const QString quoted = QuoteSqlName(f.attribute(QStringLiteral("name")));
        const QString type = f.attribute(QStringLiteral("type"));
        Dm->Log(xp::format(QStringLiteral("%s::%s"), {quoted, type}), 6);
        // Refused before any statement: the rows of a table are replaced
        // whole or not at all.
        if (!etalonTypeName(type)) {
            ErrorText = xp::format(QStringLiteral("Недопустимый тип поля %s таблицы %s: %s"), {quoted, quotedTable, type});
            Dm->Log(ErrorText, 2);
            return false;
        }
        const TEtalonKind kind = etalonKindOf(type);
        if (kind == TEtalonKind::Blob)
            blobColumns << quoted;
        else
            columns.append({quoted, type, kind});
    }
    Dm->Log(xp::format(QStringLiteral("Загрузка %d записей"), {int(rows.size())}), 5);

    for (const QDomElement &row : rows) {
        QString condition = QStringLiteral("true");
        QString columnList;
        QString valueList;
        QStringList blobValues(blobColumns.size());
        // The DOM keeps no attribute order: the FIELDS order first, then the
        // attributes without a FIELD by name.
        const QDomNamedNodeMap attributes = row.attributes();
        QList<QPair<QString, QString>> values;
        QStringList unknown;
        for (int i = 0; i < attributes.count(); ++i)
            unknown << attributes.item(i).nodeName();
        for (const QDomElement &f : fields) {
            const QString name = f.attribute(QStringLiteral("name"));
            if (unknown.removeOne(name))
                values.append({name, row.attribute(name)});
        }
        std::sort(unknown.begin(), unknown.end());
        for (const QString &name : unknown)
            values.append({name, row.attribute(name)});

        for (const auto &[name, value] : values) {
            const QString quoted = QuoteSqlName(name);
            const qsizetype blob = blobColumns.indexOf(quoted);
            if (blob >= 0) {
                blobValues[blob] = value;
                continue;
            }
            const auto column = std::find_if(columns.cbegin(), columns.cend(),
                                             [&quoted](const TEtalonColumn &c) { return c.Quoted == quoted; });
            const QString sql = column == columns.cend() ? QStringLiteral("null") : EtalonValueSql(column->Type, value);
            columnList += quoted + u',';
            valueList += xp::format(QStringLiteral(" %s as %s,\r\n"), {sql, quoted});
            if (keys.contains(quoted))
                condition += xp::format(QStringLiteral("\r\n and (%s = %s) "), {quoted, sql});
        }
        valueList.chop(3);
        columnList.chop(1);
        out << xp::format(QStringLiteral("INSERT INTO %0:s (%1:s) \r\nSELECT t.* FROM \r\n(SELECT %2:s) t ; "),
                          {quotedTable, columnList, valueList});
        for (qsizetype b = 0; b < blobColumns.size(); ++b) {
            const QString &column = blobColumns.at(b);
            if (blobValues.at(b).isEmpty()) {
                out << xp::format(QStringLiteral("UPDATE %0:s SET %1:s=NULL WHERE  %2:s; "), {quotedTable, column, condition});
                continue;
            }
            out << QStringLiteral("UPDATE tmp_blob SET blobdata=NULL; ");
            const QByteArray bytes = QByteArray::fromBase64(blobValues.at(b).toLatin1());
            for (qsizetype at = 0; at < bytes.size(); at += EtalonBlobChunk) {
                const QByteArray chunk = bytes.mid(at, EtalonBlobChunk);
                const QString literal = BufferToSqlBytea(chunk.constData(), qint32(chunk.size()));
                out << xp::format(at == 0 ? QStringLiteral("UPDATE tmp_blob SET blobdata = %0:s::bytea; ")
                                          : QStringLiteral("UPDATE tmp_blob SET blobdata = blobdata || %0:s::bytea; "),
                                  {literal});
            }
            out << xp::format(QStringLiteral("UPDATE %0:s SET \r\n%1:s= (SELECT blobdata FROM tmp_blob) \r\nWHERE  %2:s; "),
                              {quotedTable, column, condition})
                << QStringLiteral("UPDATE tmp_blob SET blobdata=NULL; ");
        }
    }
    out << QStringLiteral("DROP TABLE IF EXISTS tmp_blob; ");
    for (const auto &[key, sequence] : sequences)
        out << xp::format(QStringLiteral("select setval(%0:s,(select max(%2:s) from %1:s));"),
                          {SqlStringLiteral(sequence), quotedTable, QuoteSqlName(key)});
    Script << out;
    return true;
}
