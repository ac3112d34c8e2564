/*
 * Builds the SQL for the filter lists and puts the rows into a combo box, check combo box or
 * string list. Every Fill method makes its query text and passes it to fill, which runs a
 * TFillItemsMachine once; the machine picks the data module call by the kind of target and turns a
 * std::exception into a report and a false result. CurrentSchoolYear asks the data module
 * directly, outside that handler, so its exceptions reach the caller.
 */
#include "TUniversalFilters.h"

#include "Exception.h"
#include "StringList.h"
#include "genmessagesunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>

#include <exception>

namespace {

bool isCheckCombo(const QObject *Object)
{
    // inherits compares class names along the meta-object chain, so no control header is needed
    // here; a null object gives false.
    return Object && Object->inherits("TcxCheckComboBox");
}

bool fill(const QString &SQL, const TFillTarget &Target, bool AddAll, bool AddNone)
{
    TFillItemsMachine machine(SQL, Target, AddAll, AddNone);
    return machine.Execute();
}

} // namespace

TFillItemsMachine::TFillItemsMachine(const QString &SQL, const TFillTarget &Target, bool AddAll, bool AddNone)
    : SQL(SQL)
    , Target(Target)
    , AddAll(AddAll)
    , AddNone(AddNone)
{
}

bool TFillItemsMachine::Execute()
{
    bool result = false;
    // Fetched before the try so that the handler can still test it and reach its Dialogs.
    TxpDataModule *dm = xpDataModule();
    try {
        // Thrown inside the try on purpose of flow: the handler below then has no Dialogs to
        // report through, and the caller just gets false.
        if (!dm)
            throw Exception(QStringLiteral("Модуль данных не создан"));
        QObject *object = Target.Object();
        // Null for a string list target or an object of another class, which skips both combo box
        // branches. A check combo box that derives from QComboBox passes this cast too, hence the
        // extra test by name.
        auto *combo = qobject_cast<QComboBox *>(object);
        if (combo && !isCheckCombo(object)) {
            dm->FillComboFromSQL(combo, SQL, AddAll, AddNone);
            // On a combo box left without items Qt keeps the index at -1.
            combo->setCurrentIndex(0);
            result = true;
        }
        // The constructors of TFillTarget set only one of its two pointers, so a string list never
        // meets the combo box branches.
        if (TStringList *items = Target.Items()) {
            dm->SetItemsFromSQL(items, SQL, AddAll, AddNone);
            result = true;
        }
        if (combo && isCheckCombo(object)) {
            dm->SetCheckComboItemsFromSQL(combo, SQL, AddAll, AddNone);
            result = true;
        }
    } catch (const std::exception &e) {
        // Exception brings its own message text; any other exception has only the bytes of what(),
        // read in the local 8-bit encoding.
        const auto *own = dynamic_cast<const Exception *>(&e);
        const QString text = QStringLiteral("Ошибка заполнения фильтра. ")
                             + (own ? own->message() : QString::fromLocal8Bit(e.what()));
        if (dm && dm->Dialogs)
            dm->Dialogs->ShowErrorReport(text);
    }
    return result;
}

bool TUniversalFilters::FillSchoolYears(const TFillTarget &Target, bool AddAll, bool AddNone)
{
    return fill(QStringLiteral("SELECT xp_key, name FROM school_year WHERE main is null ORDER BY begdate desc;"), Target,
                AddAll, AddNone);
}

int TUniversalFilters::CurrentSchoolYear()
{
    QString text;
    // In the gap between two school years the first subselect finds no row, so COALESCE moves on
    // to the second, and to 0 when no year has ended yet.
    xpDataModule()->GetStringFromSQL(
        text, QStringLiteral("SELECT COALESCE(  (SELECT xp_key FROM school_year WHERE main is null and NOW() BETWEEN "
                             "BegDate AND EndDate LIMIT 1),  (SELECT xp_key FROM school_year WHERE EndDate < NOW() "
                             "ORDER BY BegDate DESC LIMIT 1), 0) y; "));
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    // An empty answer fails the conversion as well, so it raises and does not pass for year 0.
    if (!ok)
        throw Exception(QStringLiteral("\"%1\" не является целым числом").arg(text));
    return year;
}

QString TUniversalFilters::TermsSql(int SchoolYear)
{
    const QString year = QString::number(SchoolYear);
    // For year 5 the text reads "year IN (5) OR 5 IN(0,-1)", whose second half is false; for 0 it
    // is "0 IN(0,-1)", true for every row. The begin date is parsed before sorting, since as text
    // 01.09.2024 would come before 15.01.2024.
    return QStringLiteral(" SELECT trmid, CONCAT(title, ' (', term_begin, '-', term_end, ')') AS Title FROM terms  WHERE year IN (")
           + year + QStringLiteral(")") + QStringLiteral("       OR ") + year + QStringLiteral(" IN(0,-1)")
           + QStringLiteral(" ORDER BY STR_TO_DATE(term_begin, '%d.%m.%Y')");
}

bool TUniversalFilters::FillTerms(const TFillTarget &Target, int SchoolYear, bool AddAll, bool AddNone)
{
    return fill(TermsSql(SchoolYear), Target, AddAll, AddNone);
}

bool TUniversalFilters::FillCourses(const TFillTarget &Target, bool AddAll, bool AddNone)
{
    return fill(QStringLiteral("SELECT \"number\", \"name\" FROM educationyears ORDER BY \"number\";"), Target, AddAll,
                AddNone);
}

// The two division lists differ only in table, key, name and active state;
// the texts hold a '%', so the flag is pasted, never formatted in.
QString TUniversalFilters::FacultiesSql(bool ShowHidden)
{
    // A blank short name falls back to the full one, in the sort keys too. The leading digits are
    // cast to a number, so "2 Law" sorts before "10 Arts"; a name without them gives NULL, which
    // PostgreSQL puts last.
    return QStringLiteral("SELECT idfaculty, COALESCE(NULLIF(Trim(\"ShortName\"), ''), faculty) AS \"ShortName\" FROM "
                          "faculty WHERE state = 'Действующий' or ")
           + BoolToSqlStr(ShowHidden)
           + QStringLiteral(" ORDER BY (substring(COALESCE(NULLIF(Trim(\"ShortName\"), ''), faculty), "
                            "'^[0-9]+')::varchar(10))::bigint , substring(COALESCE(NULLIF(Trim(\"ShortName\"), ''), "
                            "faculty), '[^0-9_].*$');");
}

QString TUniversalFilters::CathedrasSql(bool ShowHidden)
{
    // The state is compared with the feminine form of the word here, so the literal cannot be
    // shared with the faculties' query.
    return QStringLiteral("SELECT idcathedra, COALESCE(NULLIF(Trim(\"ShortName\"), ''), cathedra) AS \"ShortName\" FROM "
                          "cathedras WHERE (state = 'Действующая' or ")
           + BoolToSqlStr(ShowHidden)
           + QStringLiteral(") ORDER BY (substring(COALESCE(NULLIF(Trim(\"ShortName\"), ''), cathedra), "
                            "'^[0-9]+')::varchar(10))::bigint , substring(COALESCE(NULLIF(Trim(\"ShortName\"), ''), "
                            "cathedra), '[^0-9_].*$');");
}

bool TUniversalFilters::FillFaculties(const TFillTarget &Target, bool AddAll, bool AddNone)
{
    return fill(FacultiesSql(xpApp().ShowHidenDivisions), Target, AddAll, AddNone);
}

bool TUniversalFilters::FillCathedras(const TFillTarget &Target, bool AddAll, bool AddNone)
{
    return fill(CathedrasSql(xpApp().ShowHidenDivisions), Target, AddAll, AddNone);
}

QString TUniversalFilters::GroupsSql(int SchoolYear, int Course, int Faculty)
{
    // Without a school year the course means nothing.
    if (SchoolYear <= 0)
        Course = -1;
    // Empty unless a course is asked for. The condition names GH, an alias only the school-year
    // query below has, which is why the course is dropped without a year.
    const QString courseCondition = Course > 0 ? QStringLiteral(" AND GH.year = ") + QString::number(Course) : QString();
    const QString faculty = QString::number(Faculty);
    // For faculty 3 the second half is "3 in (-1,0)", false; for -1 or 0 it is true for every row.
    // The outer parentheses keep the OR from undoing the conditions before it.
    const QString facultyCondition = QStringLiteral(" ") + QStringLiteral("AND ((G.idFaculty = ") + faculty
                                     + QStringLiteral(") OR (") + faculty + QStringLiteral(" in (-1,0)))");
    if (SchoolYear > 0)
        return QStringLiteral("SELECT G.gid, CONCAT(GH.name, COALESCE(CONCAT(' (', E.name, ')'), '')) AS name \r\n"
                              "FROM group_history GH \r\n JOIN groupname g ON g.gid=gh.gid LEFT OUTER JOIN "
                              "educationyears E ON E.number = GH.year \r\nWHERE G.cid = -1 AND GH.school_year = ")
               + QString::number(SchoolYear) + courseCondition + facultyCondition
               + QStringLiteral(" ORDER BY GH.year, GH.liter;");
    // Here name and course come from groupname itself, not from the history of a year.
    return QStringLiteral("SELECT G.gid, CONCAT(G.name, COALESCE(CONCAT(' (', E.name, ')'), '')) AS name\r\n"
                          "FROM groupname G\r\nLEFT OUTER JOIN educationyears E ON E.number = G.year\r\n"
                          "LEFT OUTER JOIN cathedras c ON c.idcathedra = g.idcathedra \r\n"
                          "WHERE G.cid = -1 AND G.yeargraduation = 0 ")
           + courseCondition + facultyCondition + QStringLiteral(" ORDER BY G.year, G.liter;");
}

bool TUniversalFilters::FillGroups(const TFillTarget &Target, int SchoolYear, int Course, int Faculty, bool AddAll,
                                   bool AddNone)
{
    return fill(GroupsSql(SchoolYear, Course, Faculty), Target, AddAll, AddNone);
}
