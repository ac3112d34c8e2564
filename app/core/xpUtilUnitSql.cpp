// SQL literal helpers of xpUtilUnit.
#include "xpUtilUnit.h"

#include "Exception.h"
#include "DateFormat.h"
#include "FormatSettings.h"
#include "StringList.h"
#include "TextUtils.h"
#include "VarUtils.h"

namespace {

// Shared by the whole program and null until SetInstitutionNameGetter is called; DivisionsTreeSql
// then uses an empty name.
InstitutionNameGetter g_institutionName = nullptr;

// The first SQL date written sets the program's short month names, which
// every later formatting then uses.
void switchMonthNames()
{
    xp::FormatSettings &fs = xp::formatSettings();
    // The first name stands for all twelve: once it reads JAN, the loop is skipped on later calls.
    if (fs.shortMonthNames[0] != QLatin1String("JAN")) {
        static const char *const names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        for (int i = 0; i < 12; ++i)
            fs.shortMonthNames[i] = QString::fromLatin1(names[i]);
    }
}

QString literalArray(const QStringList &values)
{
    // An empty list becomes a plain null and not an empty array, so the SQL around it must handle
    // null.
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
    switchMonthNames();
    return qdmDataSet::SqlDateTimeLiteral(value);
}

QString SqlDateTimeLiteral(const QDateTime &value)
{
    return SqlDateTimeLiteral(xp::dateTimeToDays(value));
}

// The time part of both dates and the date part of both times are ignored. Both ends belong to the
// range, and ReplaceTimePart keeps whole seconds, so an end time of 23:59:59.999 is written as
// 23:59:59.
QString SqlDateTimeRange(TDateTime fromDate, TDateTime toDate, TDateTime fromTime, TDateTime toTime)
{
    return QStringLiteral("between ") + SqlDateTimeLiteral(ReplaceTimePart(fromDate, fromTime))
        + QStringLiteral(" and ") + SqlDateTimeLiteral(ReplaceTimePart(toDate, toTime));
}

QString VariantAsSQL(const QVariant &value)
{
    // Only a date value switches the month names; writing a number or text leaves the program's
    // format settings alone.
    if (xp::varKind(value) == xp::TVarKind::Date)
        switchMonthNames();
    return qdmDataSet::VariantAsSQL(value);
}

QString VariantAsSQLOrNull(const QVariant &value)
{
    return xp::varIsEmptyOrNull(value) ? QStringLiteral("null") : VariantAsSQL(value);
}

// Writes the date form whatever kind the variant has, where VariantAsSQL chooses the form by kind.
QString VariantDateAsSQL(const QVariant &value)
{
    return xp::varIsNull(value) ? QStringLiteral("NULL") : SqlDateLiteral(xp::varToDateTime(value));
}

QString ListIdsToSqlIn(const TStringList &list)
{
    // The leading 0 keeps an IN list valid when nothing else is added. The ids come from the
    // objects attached to the lines, not from their text, and those below 1 are skipped: 5, 0, 7
    // gives 0,5,7.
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
        // Items are compared as numbers, so 07 matches 7, and an item that is no integer is passed
        // over.
        if (xp::tryStrToInt(xp::trim(item), v) && v == value)
            return true;
    }
    return false;
}

// Keeps the order and the duplicates of the first list: 1,2,3,3 without 2 gives 1,3,3. Items of
// the first list are converted with strToInt and must be integers, whereas the second list may
// hold other text, which CsvContainsInt skips.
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

// Blank parts are dropped, so a;;b split at a semicolon gives two elements, and a text made only
// of delimiters gives null, just like an empty one.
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
    // The added bits keep ids from different tables apart in one result: division 5 becomes
    // 268435461, cathedra 5 becomes 536870917 and faculty 5 stays 5. This holds while the table
    // ids stay below 268435456. The institution itself has id 0, so the ordering puts it before
    // the positive ids.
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
