// SQL literal helpers of xpUtilUnit.
#include "xpUtilUnit.h"

#include "DateFormat.h"
#include "Exception.h"
#include "FloatText.h"
#include "FormatSettings.h"
#include "StringList.h"
#include "TextUtils.h"
#include "VarUtils.h"

namespace {

InstitutionNameGetter g_institutionName = nullptr;

// The first SQL date written sets the program's short month names, which
// every later formatting then uses.
void switchMonthNames()
{
    xp::FormatSettings &fs = xp::formatSettings();
    if (fs.shortMonthNames[0] != QLatin1String("JAN")) {
        static const char *const names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        for (int i = 0; i < 12; ++i)
            fs.shortMonthNames[i] = QString::fromLatin1(names[i]);
    }
}

// 'yyyy-mm-dd' of the date part, unquoted.
QString sqlDatePart(TDateTime value)
{
    const QString quoted = SqlDateLiteral(value);
    return quoted.mid(1, quoted.size() - 2);
}

QString joinInts(const QList<int> &values)
{
    QString out;
    for (int v : values) {
        if (!out.isEmpty())
            out += u',';
        out += QString::number(v);
    }
    return out;
}

QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString literalArray(const QStringList &values)
{
    if (values.isEmpty())
        return QStringLiteral("null");
    QString inner = SqlStringLiteral(values.first());
    for (qsizetype i = 1; i < values.size(); ++i)
        inner += u',' + SqlStringLiteral(xp::trim(values.at(i)));
    return QStringLiteral("array[%1]::character varying[]").arg(inner);
}

} // namespace

QString SqlDateLiteral(TDateTime value)
{
    switchMonthNames();
    return qdmDataSet::SqlDateLiteral(value);
}

QString SqlDateLiteral(const QDate &date)
{
    return SqlDateLiteral(xp::dateToDays(date));
}

QString SqlDateTimeLiteral(TDateTime value)
{
    // The program's time separator must not reach the SQL.
    xp::FormatSettings fs = xp::formatSettings();
    fs.timeSeparator = u':';
    return u'\'' + sqlDatePart(value) + u' ' + xp::formatDateTime(QStringLiteral("hh:nn:ss"), value, fs) + u'\'';
}

QString SqlDateTimeLiteral(const QDateTime &value)
{
    return SqlDateTimeLiteral(xp::dateTimeToDays(value));
}

QString SqlDateRangeCondition(TDateTime from, TDateTime to)
{
    if (from <= 2.0 && to <= 2.0)
        return QStringLiteral(">='1900-01-01'");
    return QStringLiteral("BETWEEN ") + SqlDateLiteral(from) + QStringLiteral(" AND ") + SqlDateLiteral(to);
}

QString SqlDateTimeRange(TDateTime fromDate, TDateTime toDate, TDateTime fromTime, TDateTime toTime)
{
    return QStringLiteral("between ") + SqlDateTimeLiteral(ReplaceTimePart(fromDate, fromTime))
        + QStringLiteral(" and ") + SqlDateTimeLiteral(ReplaceTimePart(toDate, toTime));
}

QString VariantAsSQL(const QVariant &value)
{
    if (xp::varKind(value) == xp::TVarKind::Date)
        return SqlDateLiteral(xp::varToDateTime(value));
    return qdmDataSet::VariantAsSQL(value);
}

QString VariantAsSQLOrNull(const QVariant &value)
{
    return xp::varIsEmptyOrNull(value) ? QStringLiteral("null") : VariantAsSQL(value);
}

QString VariantDateAsSQL(const QVariant &value)
{
    return xp::varIsNull(value) ? QStringLiteral("NULL") : SqlDateLiteral(xp::varToDateTime(value));
}

QString StreamToHexText(TStream &stream)
{
    stream.SetPosition(0);
    QString out;
    char buffer[4096];
    qint64 n;
    while ((n = stream.Read(buffer, sizeof buffer)) > 0)
        out += hexOf(QByteArray::fromRawData(buffer, n));
    return out;
}

QString StreamToSqlHex(TStream &stream)
{
    return QStringLiteral("E'\\\\x") + StreamToHexText(stream) + u'\'';
}

QString BytesToSqlHexLiteral(const void *buffer, qint64 length)
{
    if (length <= 0)
        return QStringLiteral("null");
    return SqlStringLiteral(hexOf(QByteArray::fromRawData(static_cast<const char *>(buffer), length)));
}

QString BytesToSqlHexLiteral(const QByteArray &bytes)
{
    return BytesToSqlHexLiteral(bytes.constData(), bytes.size());
}

QString IntArrayToSqlArrayOrNull(const QList<int> &values)
{
    return values.isEmpty() ? QStringLiteral("NULL::integer[]")
                            : QStringLiteral("ARRAY[%1]::integer[]").arg(joinInts(values));
}

QString IntArrayToCsv(const QList<int> &values)
{
    return joinInts(values);
}

QString IntArrayToCsvOrZero(const QList<int> &values)
{
    return values.isEmpty() ? QStringLiteral("0") : joinInts(values);
}

QString ListIdsToSqlIn(const TStringList &list)
{
    QString out = QStringLiteral("0");
    for (int i = 0; i < list.Count(); ++i) {
        const qint64 id = xp::objectToInt(list.Objects(i));
        if (id >= 1)
            out += u',' + QString::number(id);
    }
    return out;
}

bool CsvContainsInt(int value, const QString &csv)
{
    for (const QString &item : xp::splitDelimited(csv, u',', u'"', false)) {
        int v = 0;
        if (xp::tryStrToInt(xp::trim(item), v) && v == value)
            return true;
    }
    return false;
}

QString CsvExcept(const QString &a, const QString &b)
{
    QString out;
    for (const QString &item : xp::splitDelimited(a, u',', u'"', false)) {
        if (CsvContainsInt(xp::strToInt(xp::trim(item)), b))
            continue;
        if (!out.isEmpty())
            out += u',';
        out += item;
    }
    return out;
}

QString StrArrayToSqlArray(const QStringList &values)
{
    return literalArray(values);
}

QString StringsToSqlArray(const TStringList &list)
{
    return literalArray(list.toStringList());
}

QString TextToSqlStrArray(const QString &text, QChar delimiter)
{
    const QString trimmed = xp::trim(text);
    if (trimmed.isEmpty())
        return QStringLiteral("null");
    QString inner;
    for (const QString &part : SplitByChar(trimmed, delimiter)) {
        const QString p = xp::trim(part);
        if (p.isEmpty())
            continue;
        if (!inner.isEmpty())
            inner += u',';
        inner += SqlStringLiteral(p);
    }
    return inner.isEmpty() ? QStringLiteral("null") : QStringLiteral("array[%1]::character varying[]").arg(inner);
}

void SetInstitutionNameGetter(InstitutionNameGetter getter)
{
    g_institutionName = getter;
}

QString DivisionsTreeSql()
{
    const QString name = g_institutionName ? g_institutionName() : QString();
    return QStringLiteral(
               "select s.sdid | 268435456 as id, coalesce(l.levelname, 'Подразделение') as type_name, 0 as kind, "
               "s.divisionname as name, s.shortname "
               "from struct_divisions s left join struct_divisions_levels l on l.sdlid = s.sdlid "
               "union "
               "select c.idcathedra | 536870912 as id, 'Кафедра' as type_name, 1 as kind, c.cathedra as name, "
               "c.\"ShortName\" as shortname from cathedras c "
               "union "
               "select f.idfaculty as id, 'Факультет' as type_name, 2 as kind, f.faculty as \"NAME\", "
               "f.\"ShortName\" as shortname from faculty f "
               "union "
               "select 0 as id, 'ВУЗ' as type_name, 0 as kind, %1 as \"NAME\", 'ВУЗ' as shortname "
               "order by id")
        .arg(SqlStringLiteral(name));
}
