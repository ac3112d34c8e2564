/*
 * Stores the signatures of a report in the database and turns them into report parameters.
 * TSignConnector reads and writes single text values, keyed by report, user, signature name and
 * title; TSignature maps its fields onto five such titles in Save and Load. ToReport then writes a
 * set of parameters under a prefix, with blanks or ruled lines where the signature is switched
 * off.
 */
#include "xpSignatures.h"

#include "Clock.h"
#include "DateUtils.h"
#include "Exception.h"
#include "Format.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QVariant>

namespace {

QString signaturesString(const QString &Sql)
{
    QString text;
    xpDataModule()->GetStringFromSQL(text, Sql);
    return text;
}

// Blank text counts as 0, so a value that was never stored loads as "none". Other text that is not
// an integer, such as "12a", throws EConvertError.
qint32 signaturesInt(const QString &Text)
{
    const QString t = Text.trimmed().isEmpty() ? QStringLiteral("0") : Text.trimmed();
    bool ok = false;
    const qint32 v = t.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" is an invalid integer").arg(Text));
    return v;
}

} // namespace

// A UserMid of 0 drops the user condition and matches rows of any user. ValueExists and
// DeleteValues compare the user exactly, so there 0 means only rows stored with 0.
QString TSignConnector::ReadValue(const QString &SignName, const QString &SignTitle) const
{
    return signaturesString(xp::format(
        QStringLiteral(" SELECT sign_value  FROM xp_report_signatures_new WHERE sign_name = %0:s      AND sign_title = "
                       "%1:s       AND (user_mid = %2:d or %2:d = 0 )      AND report_id = %3:d "),
        {SqlStringLiteral(SignName), SqlStringLiteral(SignTitle), UserMid, ReportID}));
}

bool TSignConnector::ValueExists(const QString &SignName, const QString &SignTitle) const
{
    const QString n = signaturesString(xp::format(
        QStringLiteral("SELECT COUNT(*) FROM xp_report_signatures_new WHERE  report_id = %0:d  AND sign_name =  %1:s  "
                       "AND user_mid = %2:d  AND sign_title = %3:s "),
        {ReportID, SqlStringLiteral(SignName), UserMid, SqlStringLiteral(SignTitle)}));
    return n.toInt() > 0;
}

// The result is always true and says nothing about the outcome of the SQL.
bool TSignConnector::WriteValue(const QString &SignName, const QString &SignTitle, const QString &Value) const
{
    xpDataModule()->ExecuteSQL(xp::format(
        QStringLiteral(" SELECT \"insert_into_xp_report_signature\"(%0:d, %1:s, %2:s, %3:s, %4:d); "),
        {ReportID, SqlStringLiteral(SignName), SqlStringLiteral(SignTitle), SqlStringLiteral(Value), UserMid}));
    return true;
}

// Removes every title stored under this name for the report and user, not a single value.
void TSignConnector::DeleteValues(const QString &SignName) const
{
    xpDataModule()->ExecuteSQL(xp::format(
        QStringLiteral(" DELETE FROM xp_report_signatures_new WHERE  report_id = %0:d  AND sign_name =  %1:s  AND "
                       "user_mid = %2:d; "),
        {ReportID, SqlStringLiteral(SignName), UserMid}));
}

TSignature::TSignature(qint32 ReportId, qint32 UserMid)
    : m_connector(std::make_unique<TSignConnector>(ReportId, UserMid))
{
}

TSignature::~TSignature() = default;

// The titles and text forms here must match those in Load: numbers in decimal, the check as "1" or
// "0". PostText is stored even when PostID names a post.
void TSignature::Save(const QString &Name)
{
    m_connector->WriteValue(Name, QStringLiteral("FIO_int"), QString::number(PersonID));
    m_connector->WriteValue(Name, QStringLiteral("Position_int"), QString::number(PostID));
    m_connector->WriteValue(Name, QStringLiteral("Position"), PostText);
    // Always two-digit day and month, whatever the program's date format.
    const QDate d = SignDate.isValid() ? SignDate : NoDate();
    m_connector->WriteValue(Name, QStringLiteral("Date"), d.toString(QStringLiteral("dd.MM.yyyy")));
    m_connector->WriteValue(Name, QStringLiteral("Check"), Check ? QStringLiteral("1") : QStringLiteral("0"));
}

// With nothing stored, the person and post become 0, the text empty, the date today and the check
// off. An invalid date in Save is stored as NoDate and so is not empty here: it does not turn into
// today, and ToReport prints it as undated.
void TSignature::Load(const QString &Name)
{
    PersonID = signaturesInt(m_connector->ReadValue(Name, QStringLiteral("FIO_int")));
    PostID = signaturesInt(m_connector->ReadValue(Name, QStringLiteral("Position_int")));
    PostText = m_connector->ReadValue(Name, QStringLiteral("Position"));
    QString date = m_connector->ReadValue(Name, QStringLiteral("Date"));
    if (date.isEmpty())
        date = xp::today().toString(QStringLiteral("dd.MM.yyyy"));
    SignDate = xp::daysToDateTime(ParseDayMonthYear(date)).date();
    // Anything but exactly "1" counts as off, a missing value included.
    Check = m_connector->ReadValue(Name, QStringLiteral("Check")) == QStringLiteral("1");
}

// Wraps the text in single quotes and doubles those inside: O'Neil becomes 'O''Neil'.
QString ReportStringLiteral(const QString &Text)
{
    QString s = Text;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// Writes every parameter of the prefix on both paths, so a list used before keeps no values of an
// earlier signature.
void TSignature::ToReport(const QString &Prefix, TxpMemParamManager &Params)
{
    Params.SetParam(Prefix + QStringLiteral("_Check"), QStringLiteral("0"));
    if (Check)
        Params.SetParam(Prefix + QStringLiteral("_Check"), QStringLiteral("1"));
    // A switched-off signature gets a single space, not an empty string, for name, post and rank,
    // and no query is run for it.
    const QString blank = QStringLiteral(" ");
    Params.SetParam(Prefix + QStringLiteral("_FIO"),
                    Check ? signaturesString(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,%d)"), {PersonID, FIOFormat}))
                          : blank);
    QString post = blank;
    // A PostID below 1 means the post was typed by hand, so PostText is used; otherwise the name
    // comes from the positions table and PostText is ignored.
    if (Check)
        post = PostID < 1 ? PostText
                          : signaturesString(xp::format(QStringLiteral("SELECT name FROM positions WHERE pid = %d"), {PostID}));
    Params.SetParam(Prefix + QStringLiteral("_Position"), post);
    // NULLIF turns the title "без звания" into NULL, so those words are not passed on as a rank.
    Params.SetParam(Prefix + QStringLiteral("_Rank"),
                    Check ? signaturesString(xp::format(
                                QStringLiteral("SELECT NULLIF(mr.title, 'без звания') FROM military_rank mr  JOIN "
                                               "xp_personal_file pf ON pf.\"MilitaryRank\" = mr.id_mil_rank WHERE pf.mid = %d"),
                                {PersonID}))
                          : blank);
    // The date needs all three: the signature is on, the date is valid and it is not the NoDate
    // marker. Otherwise the ruled lines for filling in by hand are used.
    const bool dated = Check && SignDate.isValid() && SignDate != NoDate();
    if (dated) {
        // Only the full date is a quoted literal; the parts below are plain text. Day 5 of 2031
        // gives "5" without a leading zero and, since mid(2) drops the century, "31".
        Params.SetParam(Prefix + QStringLiteral("_Date"), ReportStringLiteral(SignDate.toString(QStringLiteral("dd.MM.yyyy"))));
        Params.SetParam(Prefix + QStringLiteral("_Date_Day"), QString::number(SignDate.day()));
        Params.SetParam(Prefix + QStringLiteral("_Date_Month"), MonthNameGenitive(SignDate.month()));
        Params.SetParam(Prefix + QStringLiteral("_Date_Year"), QString::number(SignDate.year()).mid(2));
    } else {
        Params.SetParam(Prefix + QStringLiteral("_Date"), QStringLiteral("«____» ______________ 20___"));
        Params.SetParam(Prefix + QStringLiteral("_Date_Day"), QStringLiteral("___"));
        Params.SetParam(Prefix + QStringLiteral("_Date_Month"), QStringLiteral("______________"));
        Params.SetParam(Prefix + QStringLiteral("_Date_Year"), QStringLiteral("__"));
    }
}
