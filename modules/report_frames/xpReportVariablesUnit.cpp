/*
 * Fills report variables from the database: the management's names, the organization's names and a
 * student's group, and supplies period bounds as SQL date literals. The variable setters write
 * defaults first and then replace them with what the queries return, so a template finds its
 * variables even when data is absent. The defaults differ: a single blank for persons and groups,
 * the application's own name for the organization. The functions share no state and can be called
 * in any order.
 */
#include "xpReportVariablesUnit.h"

#include "Field.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QDate>
#include <QVariant>

#include <memory>

namespace {

// The left joins keep the post's row when no working person holds it, so the post name is still
// returned. When several people hold the post, LIMIT 1 takes one of them, and no order is set. The
// rank 'без звания' becomes null and therefore prints as empty text.
const char *const ManagementPersonSql =
    "SELECT\r\n\tpos.name as \"Должность\",\r\n\tnullif(mr.title, 'без звания') as \"Звание\",\r\n\t"
    "xp_f_get_mid_fio(pf.mid, 0) as \"ФИО\",\r\n\txp_f_get_mid_fio(pf.mid, 1) as \"ФИО2\"\r\nFROM positions pos\r\n"
    "LEFT JOIN xp_Personal_file pf ON pf.\"Position\" = pos.pid AND pf.WorkStatus = 'Работает'\r\n"
    "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\"\r\nWHERE pos.pid = %d\r\nLIMIT 1;";

// Ties an option holding a post id to the prefix of its report variables. MissingShortName is the
// short name used when the query returns no row for that post.
struct ManagementPerson
{
    const char *Option;
    const char *Prefix;
    const char *MissingShortName;
};

const ManagementPerson ManagementPersons[] = {
    {"position", "Boss", ""},
    {"Zam1", "Zam1", ""},
    {"Zam2", "Zam2", "-"},
};

// A column that is absent and one that is null both give empty text, so callers needn't tell them
// apart.
QString fieldText(TqdmQuery &Query, const QString &Name)
{
    TField *f = Query.FindField(Name);
    return f && !f->IsNull() ? f->AsString() : QString();
}

// For "\r\n Name\t" the result is "Name". In a text of blanks only, the first loop runs to the
// end, the second stops at once and the result is empty.
QString trimControls(const QString &Text)
{
    // Blanks and control characters at both ends.
    qsizetype b = 0, e = Text.size();
    while (b < e && Text.at(b).unicode() <= 32)
        ++b;
    while (e > b && Text.at(e - 1).unicode() <= 32)
        --e;
    return Text.mid(b, e - b);
}

} // namespace

void SetManagementVariables(TxpMemParamManager &Variables)
{
    // All twelve variables, four for each of three prefixes, get a blank first. Those of an option
    // that is unset or 0 keep it, because the loop below skips that person.
    for (const ManagementPerson &p : ManagementPersons)
        for (const char *suffix : {"_Position", "_Rank", "_Name", "_ShortName"})
            Variables.SetParam(QLatin1String(p.Prefix) + QLatin1String(suffix), QStringLiteral(" "));
    for (const ManagementPerson &p : ManagementPersons) {
        const int post = GetOptionInt(QLatin1String(p.Option), 0);
        if (post == 0)
            continue;
        const QString prefix = QLatin1String(p.Prefix);
        std::unique_ptr<TqdmQuery> q =
            dataModule().CreateDataSetFromSQL(QString::fromUtf8(ManagementPersonSql).replace(QLatin1String("%d"), QString::number(post)));
        if (q && !q->Eof()) {
            Variables.SetParam(prefix + QStringLiteral("_Position"), fieldText(*q, QStringLiteral("Должность")).toUpper());
            Variables.SetParam(prefix + QStringLiteral("_Rank"), fieldText(*q, QStringLiteral("Звание")));
            Variables.SetParam(prefix + QStringLiteral("_Name"), fieldText(*q, QStringLiteral("ФИО")));
            Variables.SetParam(prefix + QStringLiteral("_ShortName"), fieldText(*q, QStringLiteral("ФИО2")));
        } else {
            // This branch is reached when the post id has no row at all, not when the post is
            // merely vacant. For Zam2 the short name then becomes "-", while the other values are
            // empty.
            Variables.SetParam(prefix + QStringLiteral("_Position"), QString());
            Variables.SetParam(prefix + QStringLiteral("_Rank"), QString());
            Variables.SetParam(prefix + QStringLiteral("_Name"), QString());
            Variables.SetParam(prefix + QStringLiteral("_ShortName"), QLatin1String(p.MissingShortName));
        }
    }
}

// GOU_Name and GOU_Name1 to GOU_Name5 start with the application's name. Rows from options then
// overwrite them by name, so the order matters: with only GOU_Name2 stored, the others keep the
// default.
void SetOrganizationNameVariables(TxpMemParamManager &Variables, bool)
{
    Variables.SetParam(QStringLiteral("GOU_Name"), trimControls(xpApp().GOUName));
    for (int i = 1; i <= 5; ++i)
        Variables.SetParam(QStringLiteral("GOU_Name") + QString::number(i), Variables.GetParam(QStringLiteral("GOU_Name")));
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT name,value from options WHERE name like 'GOU_Name%' "));
    if (!q)
        return;
    for (; !q->Eof(); q->Next()) {
        TField *value = q->FindField(u"value");
        // A null value leaves the text empty and so replaces the default with nothing. Binary
        // values are decoded as UTF-8 instead of going through AsString.
        QString text;
        if (value && !value->IsNull())
            text = value->AsVariant().typeId() == QMetaType::QByteArray ? QString::fromUtf8(value->AsBytes()) : value->AsString();
        Variables.SetParam(fieldText(*q, QStringLiteral("name")), text.trimmed());
    }
}

// Walks from the student to the group, from there to the cathedra and on to the faculty, each
// query using the key found by the one before. At the first step without a row it stops, and the
// remaining variables keep their blank. If the student is in several matching groups, the first
// row returned counts.
void SetStudentGroupVariables(TxpMemParamManager &Variables, int Mid)
{
    Variables.SetParam(QStringLiteral("Group"), QStringLiteral(" "));
    Variables.SetParam(QStringLiteral("Cathedra"), QStringLiteral(" "));
    Variables.SetParam(QStringLiteral("Faculty"), QStringLiteral(" "));
    std::unique_ptr<TqdmQuery> group = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT g.gid, g.name FROM groupname g  JOIN groupuser gu ON gu.gid = g.gid AND g.cid=-1 WHERE gu.mid = ")
        + QString::number(Mid));
    if (!group || group->Eof())
        return;
    Variables.SetParam(QStringLiteral("Group"), fieldText(*group, QStringLiteral("name")));
    const int gid = fieldText(*group, QStringLiteral("gid")).toInt();
    std::unique_ptr<TqdmQuery> cathedra = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT c.idcathedra, c.cathedra FROM cathedras c  JOIN groupname g ON g.idcathedra = c.idcathedra  "
                       "WHERE g.gid = ")
        + QString::number(gid));
    if (!cathedra || cathedra->Eof())
        return;
    Variables.SetParam(QStringLiteral("Cathedra"), fieldText(*cathedra, QStringLiteral("cathedra")));
    const int key = fieldText(*cathedra, QStringLiteral("idcathedra")).toInt();
    std::unique_ptr<TqdmQuery> faculty = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT f.idfaculty, f.faculty FROM faculty f  JOIN cathedras c ON c.faculty = f.idfaculty  "
                       "WHERE c.idcathedra = ")
        + QString::number(key));
    if (!faculty || faculty->Eof())
        return;
    Variables.SetParam(QStringLiteral("Faculty"), fieldText(*faculty, QStringLiteral("faculty")));
}

// Kind 0 reads a term and kind 1 a school year by Key; for other kinds both bounds are the zero
// TDateTime and Key is not used.
void GetPeriodBoundsSQL(int Key, int Kind, QString &Begin, QString &End)
{
    // A bound that is missing, null or not a date becomes today, separately for each bound. A
    // school year with only enddate filled thus begins today and ends on its stored date.
    auto read = [](const QString &Sql) {
        QVariant v;
        dataModule().GetValueFromSQL(v, Sql);
        const QDate d = v.isNull() || !v.isValid() ? QDate() : v.toDate();
        return SqlDateLiteral(d.isValid() ? d : xp::today());
    };
    const QString key = QString::number(Key);
    if (Kind == 0) {
        // Terms keep their dates as text such as 01.09.2020, so the query converts them; the
        // school year columns are read as they are.
        Begin = read(QStringLiteral("SELECT str_to_date(term_begin,'%d.%m.%Y') FROM terms WHERE trmid = ") + key);
        End = read(QStringLiteral("SELECT str_to_date(term_end,'%d.%m.%Y') FROM terms WHERE trmid = ") + key);
    } else if (Kind == 1) {
        Begin = read(QStringLiteral("SELECT begdate FROM school_year WHERE xp_key = ") + key);
        End = read(QStringLiteral("SELECT enddate FROM school_year WHERE xp_key = ") + key);
    } else {
        Begin = SqlDateLiteral(TDateTime(0));
        End = Begin;
    }
}
