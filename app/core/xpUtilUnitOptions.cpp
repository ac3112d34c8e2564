// The options table, shared database look-ups and the registry helpers of xpUtilUnit.
#include "xpUtilUnit.h"

#include "DateFormat.h"
#include "Format.h"
#include "ProtocolCodes.h"
#include "Registry.h"
#include "TextUtils.h"
#include "VarUtils.h"
#include "Variants.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QImage>

#include <cmath>

namespace {

// The bytes of an option's picture, empty when there is none.
QByteArray optionBytes(const QString &name, bool &found)
{
    // The bytea cast fetches the stored bytes themselves, with no text decoding that could damage
    // a picture. The query object lives until the function returns, so the field read below stays
    // valid.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select value::bytea as value from options where name=%s"), {SqlStringLiteral(name)}));
    found = false;
    if (q->IsEmpty())
        return QByteArray();
    q->First();
    TField *value = q->FieldByName(u"value");
    if (value->IsNull())
        return QByteArray();
    // Set only for a row with a non-null value. A missing row and a null value thus look alike to
    // the callers, while a stored value of zero length counts as found and fails later in the
    // image decoder.
    found = true;
    return value->AsBytes();
}

// A date as the program's short date format reads it, from a text or a date value.
bool readDay(const QVariant &value, TDateTime &day)
{
    if (xp::varIsEmptyOrNull(value))
        return false;
    if (xp::varKind(value) == xp::TVarKind::Date) {
        // Dropping the fraction removes the time of day, so two days can be compared as whole
        // numbers: 45000.75 becomes 45000.
        day = std::floor(xp::varToDateTime(value));
        return true;
    }
    TDateTime parsed = 0;
    // Text that is no date leaves day unchanged and returns false; the caller decides what an
    // unreadable date means.
    if (!xp::tryStrToDate(xp::varToStr(value), parsed))
        return false;
    day = std::floor(parsed);
    return true;
}

} // namespace

// Takes one of two routes. A server with the OptionRead feature is asked directly, and an empty
// answer yields the default. Otherwise the options table is queried, and the default replaces only
// a missing row: a row that holds empty text returns that empty text.
QString GetOption(const QString &name, const QString &defaultValue)
{
    TxpDataModule &dm = dataModule();
    TqdmConnection *c = dm.qdmConnection();
    if (hasFeature(c->Features(), TServerFeature::OptionRead)) {
        const QString value = c->ReadServerOption(name);
        return value.isEmpty() ? defaultValue : value;
    }
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT  value::bytea FROM options WHERE name = %s LIMIT 1"), {SqlStringLiteral(name)}));
    if (q->IsEmpty())
        return defaultValue;
    q->First();
    return q->FieldByName(u"value")->AsString();
}

int GetOptionInt(const QString &name, int defaultValue)
{
    // The empty default makes a missing option come back as empty text, so the integer default is
    // applied here. Text that is no integer, such as 12a, gives the default as well.
    const QString text = GetOption(name, QString());
    return text.isEmpty() ? defaultValue : xp::strToIntDef(text, defaultValue);
}

bool GetOptionBool(const QString &name, bool defaultValue)
{
    const QString text = GetOption(name, QString());
    // Only the exact text 1 is true. The default covers empty text alone, so any other content,
    // such as 0 or yes, is false even when the default is true.
    return text.isEmpty() ? defaultValue : text == QLatin1String("1");
}

// Reads the table directly, without the server feature check that GetOption makes, and returns
// empty text when there is no row.
QString ReadOptionText(const QString &name)
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT value::bytea FROM options WHERE name=%s"), {SqlStringLiteral(name)}));
    if (q->IsEmpty())
        return QString();
    q->First();
    return q->FieldByName(u"Value")->AsString();
}

// Has three outcomes: true with the picture, false with a cleared picture when the option is
// missing or null, and EInvalidGraphic when bytes exist but do not decode. Decoding goes into a
// local image, so the caller's picture keeps its old content when the exception is raised.
bool LoadOptionJpeg(const QString &name, QImage &graphic)
{
    bool found = false;
    const QByteArray bytes = optionBytes(name, found);
    if (!found) {
        graphic = QImage();
        return false;
    }
    QImage image;
    if (!image.loadFromData(bytes, "JPEG"))
        throw EInvalidGraphic(QStringLiteral("JPEG error: the option %1 holds no JPEG image").arg(name));
    graphic = image;
    return true;
}

bool LoadOptionBlob(const QString &name, QImage &picture)
{
    bool found = false;
    const QByteArray bytes = optionBytes(name, found);
    if (!found) {
        picture = QImage();
        return false;
    }
    QImage image;
    // With no format named, Qt recognises the format from the bytes; this is the difference from
    // LoadOptionJpeg, which accepts JPEG alone.
    if (!image.loadFromData(bytes))
        throw EInvalidGraphic(QStringLiteral("Unknown picture format of the option %1").arg(name));
    picture = image;
    return true;
}

// Builds two statements that together store a value whether or not the option exists. The UPDATE
// changes an existing row; the INSERT selects nothing if the name is already present, so it acts
// only for a new option.
QString xp::optionUpsertSql(const QString &name, const QString &value)
{
    // The text goes in as its UTF-8 bytes: a literal cast to bytea would
    // read backslashes as bytea escapes.
    const QString n = SqlStringLiteral(name);
    const QString v = xp::format(QStringLiteral("convert_to(%s,'UTF8')"), {SqlStringLiteral(value)});
    // The placeholders are filled strictly in order: value and name for the UPDATE, name and value
    // for the inner select, name for the existence test. A change to the text must keep the list
    // below in step.
    return xp::format(QStringLiteral("UPDATE options SET value = %s WHERE name = %s;\r\nINSERT INTO options (name, value) SELECT "
                                     "name, value FROM (SELECT %s as name, %s as value) EEE WHERE NOT EXISTS(SELECT name "
                                     "FROM options WHERE name = %s)"),
                      {v, n, n, v, n});
}

void SetOption(const QString &name, const QString &value)
{
    // The built text ends without a semicolon after the INSERT, so it is added here.
    dataModule().ExecuteSQL(xp::optionUpsertSql(name, value) + QLatin1Char(';'), true);
}

// Looks first for a term of the wanted type that contains the day. Failing that, it takes the
// latest-ending term of the year among those already begun, so a day in the gap between two terms
// belongs to the earlier one. Returns 0 when no term of the year has begun by then.
int FindTermForDate(TDateTime date, int studyYear, int termType)
{
    TxpDataModule &dm = dataModule();
    const QString day = SqlDateLiteral(date);
    QVariant value;
    // An aggregate without grouping always returns one row, so no match shows as null and not as
    // an empty result. If terms overlap, min picks the lowest id. The doubled percent signs leave
    // single ones for str_to_date after formatting.
    dm.GetValueFromSQL(value, xp::format(QStringLiteral("select min(trmid) as trmid from terms where term_type_id = %d "
                                                        "and year = %d and %s between str_to_date(term_begin, '%%d.%%m.%%Y') "
                                                        "and str_to_date(term_end, '%%d.%%m.%%Y')"),
                                         {termType, studyYear, day}));
    if (!xp::varIsEmptyOrNull(value))
        return int(xp::varToInt64(value));
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select trmid, term_type_id from terms where year = %d and str_to_date(term_end, '%%d.%%m.%%Y') = "
                       "(select max(str_to_date(term_end, '%%d.%%m.%%Y')) from terms where year = %d and "
                       "str_to_date(term_begin, '%%d.%%m.%%Y') <= %s)"),
        {studyYear, studyYear, day}));
    if (q->IsEmpty())
        return 0;
    q->First();
    // Several terms may end on the same latest day. The one of the requested type wins; if there
    // is none, the first row is used.
    if (q->RecordCount() > 1) {
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(u"term_type_id")->AsInteger() == termType)
                return q->FieldByName(u"trmid")->AsInteger();
        // The loop has run past the last row, so the cursor must return to a row before the read
        // below.
        q->First();
    }
    return q->FieldByName(u"trmid")->AsInteger();
}

// Returns true also when either date is missing or unreadable, for example when the lesson does
// not belong to the week's variant. A caller therefore cannot tell an unknown date from a late
// one.
bool LessonDateAfterPeriodEnd(int weekId, int lessonId, const QString &kind)
{
    TxpDataModule &dm = dataModule();
    QVariant periodEnd;
    // The value is bytea: it is read as its UTF-8 text, not cast to char.
    dm.GetValueFromSQL(periodEnd, QStringLiteral("select coalesce((select convert_from(value,'UTF8') from options where "
                                                 "name='educ_periodend'),'01.01.1913') as Dval"));
    // Only these two fixed names can reach the FROM clause, whatever kind holds.
    const QString table = kind == QLatin1String("I") ? QStringLiteral("qdm_schedule_students") : QStringLiteral("qdm_schedule");
    QVariant lessonDate;
    // The lesson's date is the week's start plus day_of_week - 1 less the weekday offset of that
    // start. With an offset of 2, day_of_week 5 gives 5 - 1 - 2 = 2 days after the start.
    dm.GetValueFromSQL(lessonDate,
                       xp::format(QStringLiteral("select date_add(w.wstart_date, cast((s.day_of_week - 1 - "
                                                 "coalesce(w.day_start,weekday(w.wstart_date))) || 'DAY' as interval)) HWDate "
                                                 "from %s s join qdm_schedule_variants v on v.sh_var_id = s.sh_var_id and "
                                                 "s.sheid = %d join qdm_weeks w on w.week_id = %d "
                                                 // the week's variant is its study period's (the first one), else its own
                                                 "left join lateral (select t.sh_var_id from term_weeks t where t.week_id = w.week_id "
                                                 "order by t.trmid limit 1) tw on true "
                                                 "where v.sh_var_id = coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id)"),
                                  {table, lessonId, weekId}));
    TDateTime end = 0;
    TDateTime lesson = 0;
    if (!readDay(periodEnd, end) || !readDay(lessonDate, lesson))
        return true;
    // The comparison is strict: a lesson on the period's last day is not after it.
    return end < lesson;
}

// Table and column match regardless of case. The result 0 means either an unknown column or one
// without a length, such as an integer column.
int GetFieldMaxLength(const QString &table, const QString &column)
{
    QVariant value;
    dataModule().GetValueFromSQL(
        value, xp::format(QStringLiteral("select IFNULL(IFNULL(character_maximum_length,character_octet_length),0) from "
                                         "information_schema.columns where lower(table_name) = lower(%s) and "
                                         "lower(column_name) = lower(%s);"),
                          {SqlStringLiteral(table), SqlStringLiteral(column)}));
    return xp::varIsEmptyOrNull(value) ? 0 : int(xp::varToInt64(value));
}

// The names are joined in unquoted, so they must be plain identifiers. Each row whose key column
// equals id is changed, which may be several if that column is not unique.
void SetFieldToNull(const QString &table, const QString &keyColumn, const QString &column, int id)
{
    dataModule().ExecuteSQL(QStringLiteral("update ") + table + QStringLiteral(" set ") + column
                                + QStringLiteral(" = null where ") + keyColumn + QStringLiteral(" = ") + QString::number(id),
                            true);
}

void RegistryWriteInteger(int value, const QString &key, const QString &name)
{
    TRegistry reg(xp::RootCurrentUser);
    // The true argument lets a missing key be created. If the key cannot be opened, nothing is
    // written and the caller is not told.
    if (reg.OpenKey(key, true)) {
        reg.WriteInteger(name, value);
        // Stores the value and reports a file that cannot be written.
        reg.CloseKey();
    }
}

void RegistryWriteString(const QString &value, const QString &key, const QString &name)
{
    TRegistry reg(xp::RootCurrentUser);
    if (reg.OpenKey(key, true)) {
        reg.WriteString(name, value);
        reg.CloseKey();
    }
}

// Returns 0 for a missing key, a missing name and a value that cannot be read as an integer, so a
// stored 0 cannot be told from these.
int RegistryReadInteger(const QString &key, const QString &name)
{
    TRegistry reg(xp::RootCurrentUser);
    if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name))
        return 0;
    try {
        return reg.ReadInteger(name);
    } catch (const ERegistryException &) {
        return 0;
    }
}

bool RegistryKeyExists(const QString &fullPath)
{
    if (fullPath.isEmpty())
        return false;
    QString path = fullPath;
    const quint32 root = ParseRegistryRoot(path);
    TRegistry reg(root);
    return reg.KeyExists(path);
}

bool RegistryTopKeyExists(const QString &fullPath)
{
    QString path = fullPath;
    const quint32 root = ParseRegistryRoot(path);
    // Only the part before the first backslash is tested: for Software\Vendor\App it asks for
    // Software. A path without a backslash gives false, even if such a key exists.
    const qsizetype slash = path.indexOf(u'\\');
    if (slash < 0)
        return false;
    TRegistry reg(root);
    return reg.KeyExists(path.left(slash));
}
