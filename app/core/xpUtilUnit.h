#pragma once

#include "DateUtils.h"
#include "Exception.h"
#include "StringList.h"
#include "Streams.h"
#include "qdmDataSet.h"

#include <QList>
#include <QMetaType>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

class QImage;
class TUniversalFilters;

// The shared utility unit of the client program: SQL literal builders, text
// and date helpers, environment helpers and HTML, list and variant helpers.
// Free functions without state unless said otherwise; GUI thread.
// Date-times are TDateTime day numbers (days since 1899-12-30).

// ---------------------------------------------------------------------------
// SQL literals. Their output is pasted into SQL unchanged.

// The literal writers of the client library (SqlText.h).
using qdmDataSet::BoolToSqlStr;
using qdmDataSet::BytesToSqlHexLiteral;
using qdmDataSet::FloatToSqlStr;
using qdmDataSet::IntArrayToCsv;
using qdmDataSet::IntArrayToCsvOrZero;
using qdmDataSet::IntArrayToSqlArray;
using qdmDataSet::IntArrayToSqlArrayOrNull;
using qdmDataSet::SqlStringLiteral;
using qdmDataSet::StreamToHexText;
using qdmDataSet::StreamToSqlBytea;
using qdmDataSet::StreamToSqlHex;
// The library's date writers; besides, the first call switches the
// program-wide short month names to "JAN".."DEC" for all later formatting.
QString SqlDateLiteral(TDateTime value);
QString SqlDateLiteral(const QDate &date);
QString SqlDateTimeLiteral(TDateTime value);
QString SqlDateTimeLiteral(const QDateTime &value);
// ">='1900-01-01'" when both are empty (at most 2.0), else
// "BETWEEN <from> AND <to>".
using qdmDataSet::SqlDateRangeCondition;
// "between <from date at from time> and <to date at to time>".
QString SqlDateTimeRange(TDateTime fromDate, TDateTime toDate, TDateTime fromTime, TDateTime toTime);

// qdmDataSet::VariantAsSQL, with dates written by the SqlDateLiteral above.
QString VariantAsSQL(const QVariant &value);
// "null" for Empty and Null, else VariantAsSQL.
QString VariantAsSQLOrNull(const QVariant &value);
// "NULL" for Null, else SqlDateLiteral of the value as a date (Empty is day 0).
QString VariantDateAsSQL(const QVariant &value);

// "0" and ",<id>" for each item whose id (associated object) is at least 1.
QString ListIdsToSqlIn(const TStringList &list);
// Whether an item of the comma list (split as comma text) is the value;
// items that are not integers are skipped.
bool CsvContainsInt(int value, const QString &csv);
// Items of a whose value is not in b, as written, joined by ","; an item of a
// that is not an integer raises EConvertError.
QString CsvExcept(const QString &a, const QString &b);
// array['first', 'trimmed others']::character varying[], or "null" without
// elements.
QString StrArrayToSqlArray(const QStringList &values);
QString StringsToSqlArray(const TStringList &list);
// The text split at the delimiter, parts trimmed, empty ones dropped; "null"
// when nothing is left.
QString TextToSqlStrArray(const QString &text, QChar delimiter);

// Who tells DivisionsTreeSql the institution's name (the application object);
// without one the name is empty.
using InstitutionNameGetter = QString (*)();
void SetInstitutionNameGetter(InstitutionNameGetter getter);
// The query behind the pickers of the organisational structure: divisions
// (id | 0x10000000), cathedras (id | 0x20000000), faculties and the root row.
QString DivisionsTreeSql();

// ---------------------------------------------------------------------------
// Dates in words, date arithmetic. Cases: 0 nominative, 1 genitive, 2 dative,
// 3 accusative, 4 instrumental, 5 prepositional.

// "января" .. "ноября" for 1..11, "декабря" for anything else.
QString MonthNameGenitive(int month);
// Empty for a month outside 1..12 or a case outside 0..5.
QString MonthNameCase(int month, bool capitalised, int grammaticalCase);
// day 0 is Monday; empty outside 0..6 or a case outside 0..5.
QString WeekdayNameCase(int day, int grammaticalCase, bool plural);
// "« 9» мая 2024г."; a zero date gives the blank form "«__» _____________20___г.".
QString DocumentDateText(TDateTime date);
// The same with the day padded by 0: "«05» марта 2024г.".
QString DocumentDateTextZero(TDateTime date);
// 25 items "mmmm yyyy" from 12 months before to 12 after the date, each with
// its whole day number as object; returns 12.
int FillMonthList(TStringList &list, TDateTime date);
// The text preceded by copies of ch up to width UTF-8 bytes.
QString PadLeftChars(const QString &text, int width, QChar ch);
TDateTime StartOfMonthDate(TDateTime date);
// The month's last day at 23:59:59.999.
TDateTime EndOfMonthDate(TDateTime date);
// The day of date with the hour, minute and second of time.
TDateTime ReplaceTimePart(TDateTime date, TDateTime time);
// The date in the format (the program's date separator stays); an empty
// format is the program's short date format.
QString DateToStrFormat(TDateTime date, const QString &format);
// Raises EConvertError for a text that does not read.
TDateTime StrToDateFormat(const QString &text, const QString &format, QChar separator);
// "d.m.yyyy" or "d-m-yyyy"; the 29th of February of a year not divisible by 4
// is the 28th; a day the month lacks raises EConvertError; anything else
// (wrong part count, out-of-range parts) gives today.
TDateTime ParseDayMonthYear(const QString &text);

// ---------------------------------------------------------------------------
// Splitting and joining.

// Always one part more than ch occurs.
QStringList SplitByChar(const QString &text, QChar ch);
// Splits at every character of delimiters; keeps empty parts but a trailing
// empty one; returns the number of parts.
int SplitByChars(const QString &text, const QString &delimiters, QStringList &parts);
// Clears list and adds every part (a trailing empty one too); 0 and no parts
// for an empty text, empty delimiters or no list.
int SplitToStrings(const QString &text, const QString &delimiters, TStringList *list);
// SplitByChar at the first ASCII character of the text that is a delimiter,
// else at the blank.
QStringList SplitAtFirstDelimiter(const QString &text, const QString &delimiters);
// left and right of the first ch; without it left is empty, right the text.
bool SplitPair(const QString &text, QChar ch, QString &left, QString &right);
// Splits a person's name at blanks, underscores and full stops; one-letter
// words are initials and get "%" (SQL LIKE patterns).
void SplitFullName(const QString &text, QString &lastName, QString &firstName, QString &middleName);
// Leading empty parts vanish, later ones leave doubled separators.
QString JoinStrings(const QStringList &parts, const QString &separator);
// The parts trimmed, empty ones left out.
QString JoinNonEmpty(const QString &separator, const QStringList &parts);
QString JoinNonEmptyDyn(const QString &separator, const QStringList &parts);
void AppendDelimited(const QString &text, const QString &separator, QString &target);
// Two texts in one, joined by DEL (#127).
QString JoinWithDel(const QString &first, const QString &second);
// Returns the part after the first DEL and leaves the part before in stored.
QString SplitAtDel(QString &stored);
bool IsEmptyOrDel(const QString &text);
QString DelToLineBreaks(const QString &text);
int LineCount(const QString &text);
// Non-overlapping occurrences.
int CountOccurrences(const QString &fragment, const QString &text);
QString Utf8DropLeft(const QString &text, int count);
using qdmDataSet::Utf8DropRight;
// "3+1/2", "1/2" or "3"; false (outputs untouched) when "/" stands before "+"
// or "+" has no "/"; a part that is no 16-bit integer raises EConvertError.
bool ParseMixedFraction(const QString &text, qint16 &whole, qint16 &numerator, qint16 &denominator);

// ---------------------------------------------------------------------------
// Cleaning.

QString RemoveBlanks(const QString &text);
// Commas and full stops become the program's decimal separator; blanks and
// everything but digits, "-", "E", "e" and that separator go.
QString NormalizeFloatText(const QString &text);
QString ReplaceNbsp(const QString &text);
// Runs of characters at or below the blank become one blank; trimmed.
QString CollapseWhitespace(const QString &text);
// Removes # % $ ! ? * ' ", then leading blanks and full stops and trailing
// characters at or below the blank.
QString StripSpecialChars(const QString &text);
// The characters of text that occur in allowed; with firstRunOnly it stops at
// the first other character once one was kept.
QString KeepChars(const QString &text, const QString &allowed, bool firstRunOnly);
// Case-insensitive comparison after removing the characters of chars.
bool SameTextIgnoringChars(const QString &first, const QString &second, const QString &chars);
bool HasNonNumericChars(const QString &text);
// True for an empty text and for exactly twelve digits.
bool IsTwelveDigits(const QString &text);
QString MakeAbbreviation(const QString &text);
// The program's default code page is UTF-8.
QString AnsiToUtf8Text(const QByteArray &text);

// ---------------------------------------------------------------------------
// Small classes and process-wide values.

// A text carried as the associated object of list and combo items.
class TStrObj
{
public:
    explicit TStrObj(const QString &text = QString()) : Text(text) {}

    QString Text;
};

// A list of integers.
class TIntValueList
{
public:
    int Count() const { return int(m_items.size()); }
    // Raises EListError "List index (<i>) out of bounds".
    qintptr Items(int index) const;
    void Add(qintptr value) { m_items.append(value); }
    void Delete(int index);
    void Clear() { m_items.clear(); }

private:
    QList<qintptr> m_items;
};

void ListAddInt(TIntValueList &list, int value);
int IntListGet(const TIntValueList &list, int index);

// The program's single filter object.
TUniversalFilters *UniversalFilters();

// Name=value pairs for the whole run; an empty value removes the name.
void SetGlobalValue(const QString &name, const QString &value);
QString GetGlobalValue(const QString &name);

// Raises EAssertionFailed with the message when condition is false.
void AssertTrue(bool condition, const QString &message);
// The key for a digit or backspace, "-" while the text is empty, else the null
// character (the key is dropped).
QChar IntegerKeyFilter(QChar key, const QString &currentText);

// ---------------------------------------------------------------------------
// Environment.

constexpr quint32 HKEY_CLASSES_ROOT_HANDLE = 0x80000000u;
constexpr quint32 HKEY_CURRENT_USER_HANDLE = 0x80000001u;
constexpr quint32 HKEY_LOCAL_MACHINE_HANDLE = 0x80000002u;
constexpr quint32 HKEY_USERS_HANDLE = 0x80000003u;
constexpr quint32 HKEY_CURRENT_CONFIG_HANDLE = 0x80000005u;

// The root of "HKEY_...\rest" (rest left in path), HKEY_LOCAL_MACHINE for any
// other path (left unchanged) and for an unknown root name.
quint32 ParseRegistryRoot(QString &path);

// The logon name of the current user, "Unknown" when there is none.
QString GetWindowsUserName();
QString GetWindowsUserNameUtf8();
// Resolves the account to a SID. There are no Windows accounts on this
// platform: the result is false and progress names the failed first step.
bool GetUserSidInfo(QString &userName, QString &domain, QString &sidText, QString &progress);
// The program's temporary folder (the system's temporary folder and "qova"),
// created; false when it does not exist afterwards.
bool GetAppTempFolder(QString &folder);
// Where one view of a stored file is downloaded: FileName (a plain name) in a
// new folder of its own under the temporary folder, so no copy an earlier
// view left can stand in for it; empty when the folder cannot be made.
QString NewViewFilePath(const QString &FileName);
QString GetUserDocumentsFolder();
// 0 roaming application data, 1 desktop, 2 favourites, 3 music, 4 pictures,
// 5 video, 6 and 7 documents; with a trailing separator; empty otherwise.
QString GetSpecialFolderPath(int kind);
// Joins path parts with backslashes; parts lose trailing delimiters (drive and
// UNC roots keep theirs).
QString ConcatPaths(const QStringList &parts);
// " ' * / : < > ? \ | become "_".
QString SafeFileName(const QString &text);

// Re-encodes the JPEG in the stream, smaller each pass, until it fits limit
// bytes (or cannot get smaller). Raises EReadError for data that is no JPEG.
void ShrinkPictureToSize(TStream &stream, qint64 limit);
// Leaves the picture as it is.
void ScaleImage(int width, int height, QImage &picture);
// Copies a 24-bit image into destination turned by quarter turns clockwise
// (modulo 4); destination's size must fit the turn, else it stays untouched.
void RotateBitmap24(const QImage &source, QImage &destination, int quarterTurns);
// Per channel 255 when it is at most 128, else 0, as $00BBGGRR: black text on
// light colours, white on dark. System colours are resolved first.
qint32 ContrastColor(qint32 color);

// Matches expression (TRegExpr syntax: "." matches line breaks, Russian
// ranges include Ё and ё) against text; groups gets sub-matches 1..n.
bool RegExMatchGroups(const QString &expression, const QString &text, QStringList &groups);
// The modifiers of a TRegExpr expression, each settable per expression: i
// ignore case, r Russian ranges, s "." over line breaks, g greedy (off: lazy
// quantifiers), m multi-line anchors, x extended syntax.
struct TRegExprModifiers
{
    bool i = false;
    bool r = true;
    bool s = true;
    bool g = true;
    bool m = false;
    bool x = false;
};
// The expression translated with those modifiers; inline modifier groups
// still override them. Throws on an invalid expression.
QRegularExpression CompileRegExpr(const QString &expression, const TRegExprModifiers &modifiers);
// 36 upper-case characters, or 32 without the dashes.
QString NewGuidText(bool withDashes);
// length random Latin letters; empty for a length below 1.
QString RandomLetters(int length);

// ---------------------------------------------------------------------------
// HTML, XML.

QString HtmlEscapeText(const QString &text);
// "<" to "&lt" and ">" to "&gt", without semicolons.
QString EscapeAngleBrackets(const QString &text);
// Entities for " & ' < >, a blank for every character at or below the blank.
QString XmlEscapeText(const QString &text);
// Drops tags (each "<" leaves a blank), reads &nbsp; &lt; &gt; &apos; &quot;;
// the bytes are windows-1251 when charset says so, else UTF-8.
QString HtmlToPlainText(const QByteArray &html, const QString &charset);
// The charset of the page's meta tags in lower case, "UTF-8" when none.
QString DetectHtmlCharset(const QByteArray &html);

// ---------------------------------------------------------------------------
// Arrays, lists of items with ids, variants.

using qdmDataSet::IndexOfText;
using qdmDataSet::TextInArray;
int IndexOfInt(int value, const QList<int> &array);
bool IntInArray(int value, const QList<int> &array);
QString ArrayItemOrEmpty(const QStringList &array, int index);
QString FirstNonEmpty(const QStringList &array);
int FirstPositive(const QList<int> &array);
// Adds text with the id as its associated object.
void AddItemWithId(TStringList &list, int id, const QString &text);
int IndexOfIntItem(const TStringList &list, qint64 id);
// Looks up defaultId for Null, else the variant's integer value (a text that
// is no integer raises EVariantError).
int IndexOfVariantItem(const TStringList &list, const QVariant &value, int defaultId);

bool VariantIsTrue(const QVariant &value);
// Empty, Null, or a text (QString, QByteArray) that is empty (after trimming).
bool VarIsBlank(const QVariant &value, bool trim);
// Empty, Null, or a number or bool equal to 0.
bool VarIsEmptyOrZero(const QVariant &value);
// Integers as they are, bool 1 or 0, anything else by its text; the default
// for Empty, Null and texts that are no integer.
int VarToIntDef(const QVariant &value, int defaultValue);
// Numbers and bool as they are, anything else by its text read with the
// program's decimal separator; the default when that fails.
double VarToFloatDef(const QVariant &value, double defaultValue);
// "", "не более <upper>", "не менее <lower>", "<lower>" or "<lower> - <upper>".
QString RangeText(const QVariant &lower, const QVariant &upper);

QString BoolToText(bool value);
bool ByteToBool(int value);
int IfThenInt(bool condition, int a, int b);
QString IfThenText(bool condition, const QString &a, const QString &b);
QString AssignAndReturn(const QString &text, QString &target);

Q_DECLARE_METATYPE(TStrObj *)

// ---------------------------------------------------------------------------
// Options table and shared look-ups (through the data module).

// A picture an option holds is in no format the picture library reads.
XP_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

// The text of a setting, the default when absent (or empty through the
// service's option command).
QString GetOption(const QString &name, const QString &defaultValue);
// The default when empty or no integer.
int GetOptionInt(const QString &name, int defaultValue);
// The default when empty, else whether it is "1".
bool GetOptionBool(const QString &name, bool defaultValue);
// Empty when there is no row.
QString ReadOptionText(const QString &name);
// A JPEG the option holds; false (graphic cleared) without one. Raises
// EInvalidGraphic for bytes that are no JPEG.
bool LoadOptionJpeg(const QString &name, QImage &graphic);
// A picture in any format the library reads; false (cleared) without one.
// Raises EInvalidGraphic for an unknown format.
bool LoadOptionBlob(const QString &name, QImage &picture);
// Updates the row or inserts it, in one text; the value is stored as its
// UTF-8 bytes.
void SetOption(const QString &name, const QString &value);
namespace xp {
// The statement SetOption runs, without its closing ";": every writer of a
// text option builds it here.
QString optionUpsertSql(const QString &name, const QString &value);
} // namespace xp
// The term of the study year and term type that holds the date, else the one
// that ended last among those begun by then; 0 when none.
int FindTermForDate(TDateTime date, int studyYear, int termType);
// Whether the lesson (kind "I": of qdm_schedule_students, else qdm_schedule)
// lies after the end of the closed teaching period (option educ_periodend,
// "dd.mm.yyyy", default 01.01.1913); true when a date cannot be read.
bool LessonDateAfterPeriodEnd(int weekId, int lessonId, const QString &kind);
// The column's character length, 0 for a column without one.
int GetFieldMaxLength(const QString &table, const QString &column);
// The names are pasted as given: callers pass names of their own schema.
void SetFieldToNull(const QString &table, const QString &keyColumn, const QString &column, int id);

// Registry of the current user; each call opens its own TRegistry.
// Writes do nothing when the key cannot be opened (created).
void RegistryWriteInteger(int value, const QString &key, const QString &name);
void RegistryWriteString(const QString &value, const QString &key, const QString &name);
// 0 when the key or the value is missing.
int RegistryReadInteger(const QString &key, const QString &name);
// Full paths "HKEY_...\key" (a path without a root is a machine key).
bool RegistryKeyExists(const QString &fullPath);
// Whether the first key below the root exists; false for a path without "\".
bool RegistryTopKeyExists(const QString &fullPath);

// Whether a file may be uploaded: it exists and is not over the option
// MaxFileSize (megabytes, 20 by default); warns through the data module's
// dialogs otherwise.
bool CheckUploadFileSize(const QString &fileName);
