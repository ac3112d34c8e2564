// The 83т645 field map: the fields and repeating sections of each person
// kind, and the classifier lines read from the exchange directories and
// applied to a column on the real database.

#include "ModuleTest.h"
#include "field_map/FieldMap83t645.h"
#include "Format.h"
#include "xpDataModuleUnit.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Checks the field map both as plain lists that RegisterFields fills in memory and as SQL the
// database has to accept. The first test compares list sizes, tags and expressions for each person
// kind. The second inserts directory rows, lets LoadClassifierMaps build its lines from them, and
// runs what ClassifierExpr returns through value(). LoadClassifierMaps takes the directories as
// they are when it is called, so the inserts have to come before it.
class FieldMap83t645 : public xp::testing::ModuleTest
{
protected:
    // The variant starts out invalid, and toString() of an invalid or null variant is empty. A
    // null column therefore compares equal to QString(), which the classifier cases below rely on
    // for a missing code.
    QString value(const QString &sql)
    {
        QVariant v;
        dm().GetValueFromSQL(v, sql);
        return v.toString();
    }
};

// Starts from a fresh map on each call because RegisterFields appends to the lists instead of
// replacing them. No classifier lines are loaded here, so the classifier parts of the expressions
// come out as typed nulls.
T83t645FieldMap mapOf(int kind)
{
    T83t645FieldMap map;
    map.RegisterFields(kind);
    return map;
}

TEST_F(FieldMap83t645, EachKindHasItsFieldsAndRepeatingSections)
{
    const QStringList staffRepeating{QStringLiteral("militaryRank"), QStringLiteral("contract"),
                                     QStringLiteral("dismissal"),    QStringLiteral("immediateFamily"),
                                     QStringLiteral("education"),    QStringLiteral("job"),
                                     QStringLiteral("awards")};
    const QStringList applicantRepeating{QStringLiteral("immediateFamily"), QStringLiteral("education"),
                                         QStringLiteral("job"), QStringLiteral("awards")};
    // Fields is the length expected of each parallel list, and Marked the number of "да" marks,
    // with -1 for a count that is not checked. Kinds 3 and -1 stand for unknown kinds: the map
    // keeps the number it was given but registers nothing.
    const struct
    {
        int Kind;
        qsizetype Fields;
        QStringList Repeating;
        qsizetype Marked;
    } cases[] = {{0, 126, staffRepeating, -1}, {1, 126, staffRepeating, -1}, {2, 125, applicantRepeating, 26},
                 {3, 0, {}, 0}, {-1, 0, {}, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Kind);
        const T83t645FieldMap map = mapOf(c.Kind);
        EXPECT_EQ(map.FPersonKind, c.Kind);
        // The seven lists are parallel: index i describes the same field in each of them. A field
        // added to one list and forgotten in another would shift every later field, so the sizes
        // are compared list by list.
        for (const QStringList *list : {&map.FSections, &map.FCaptions, &map.FProtocolTags, &map.FContractTags,
                                        &map.FSources, &map.FExpressions, &map.FInterfaceMarks})
            EXPECT_EQ(list->size(), c.Fields);
        EXPECT_EQ(map.FRepeatingNames, c.Repeating);
        // Names and sources of the repeating sections are paired by index as well, so both need
        // the same length.
        EXPECT_EQ(map.FRepeatingSources.size(), c.Repeating.size());
        if (c.Marked >= 0)
            EXPECT_EQ(map.FInterfaceMarks.count(QStringLiteral("да")), c.Marked);
        // The fields of a repeating section have no source of their own; every other has one.
        for (qsizetype i = 0; i < map.FSections.size(); ++i)
            EXPECT_EQ(map.FSources.at(i).isEmpty(), c.Repeating.contains(map.FSections.at(i))) << i;
    }
    const T83t645FieldMap staff = mapOf(0);
    const T83t645FieldMap learners = mapOf(1);
    EXPECT_EQ(staff.FExpressions, learners.FExpressions);
    EXPECT_EQ(staff.FContractTags, learners.FContractTags);
    EXPECT_EQ(staff.FRepeatingSources, learners.FRepeatingSources);
    // Indexes count from zero while the field numbers in the comments count from one: at(8) is
    // field 9, at(26) is field 27.
    EXPECT_EQ(staff.FCaptions.at(8), QStringLiteral("Номер контактного телефона"));
    // Index 3 pairs with the fourth repeating name, immediateFamily. A source is the text that
    // follows "from", with its condition and order, and %0:d is the place for the person's id.
    EXPECT_EQ(staff.FRepeatingSources.at(3),
              QStringLiteral("xp_personal_file_family where mid=%0:d order by lastname,firstname,patronymic"));
    // Field 27 is an ordinary section of one field named after its tag.
    EXPECT_EQ(staff.FSections.at(26), QStringLiteral("TK_KLKVALIF_CODE"));
    EXPECT_EQ(staff.FProtocolTags.at(26), QStringLiteral("TK_KLKVALIF_CODE"));
    EXPECT_EQ(staff.FSources.at(26), QStringLiteral("xp_personal_file where mid=%0:d"));
    // Quoted names the owner created unquoted reach the stored column.
    EXPECT_EQ(staff.FExpressions.at(15), QStringLiteral("academictitledate"));
    EXPECT_EQ(staff.FExpressions.at(84), QStringLiteral("troopscommandnum"));
    // This name keeps its quotes: PostgreSQL folds an unquoted name to lower case, so a column
    // stored in mixed case can be reached by its quoted name alone.
    EXPECT_EQ(staff.FExpressions.at(62), QStringLiteral("\"PassportIssuerEntityCode\""));

    const T83t645FieldMap applicants = mapOf(2);
    // The person's own phone is left out; the family member's stays.
    EXPECT_EQ(staff.FCaptions.count(QStringLiteral("Номер контактного телефона")), 2);
    EXPECT_EQ(applicants.FCaptions.count(QStringLiteral("Номер контактного телефона")), 1);
    // indexOf returns the first match, and the count above leaves just one, so this shows that the
    // remaining phone is the family member's.
    EXPECT_EQ(applicants.FSections.at(applicants.FCaptions.indexOf(QStringLiteral("Номер контактного телефона"))),
              QStringLiteral("immediateFamily"));
    // Applicant field i is staff row i + 1 from the tenth on.
    EXPECT_EQ(applicants.FCaptions.at(7), QStringLiteral("вин код АС ПЭК"));
    EXPECT_EQ(applicants.FExpressions.at(7), QStringLiteral("midn"));
    EXPECT_EQ(applicants.FContractTags.at(2), QStringLiteral("mmidelName"));
    EXPECT_EQ(applicants.FContractTags.at(0), QStringLiteral("lastName"));
    // A "-" marks a field without a contract tag of its own; the viewer shows the protocol tag in
    // its place.
    EXPECT_EQ(applicants.FContractTags.at(3), QStringLiteral("-"));
    EXPECT_EQ(applicants.FContractTags.at(21), QStringLiteral("-"));
    EXPECT_EQ(applicants.FContractTags.at(91), QStringLiteral("PositionName 1"));
    EXPECT_EQ(applicants.FProtocolTags.at(56), QStringLiteral("residenceAdressString"));
    EXPECT_EQ(applicants.FExpressions.at(56), QStringLiteral("full_address"));
    // An applicant is found by xp_key in xp_applicant, not by mid in xp_personal_file as staff
    // are. The document and dismissal sources below keep mid for the key but narrow it with
    // directory=1.
    EXPECT_EQ(applicants.FSources.at(19), QStringLiteral("xp_applicant where xp_key=%0:d"));
    EXPECT_EQ(applicants.FSources.at(62), QStringLiteral("xp_documents where mid=%0:d and directory=1 and doc_type=2"));
    EXPECT_EQ(applicants.FExpressions.at(62), QStringLiteral("seria"));
    EXPECT_EQ(applicants.FSources.at(100), QStringLiteral("personal_dismissal where directory=1 and mid=%0:d"));
    EXPECT_EQ(applicants.FInterfaceMarks.at(113), QStringLiteral("да"));
    EXPECT_EQ(applicants.FInterfaceMarks.at(4), QStringLiteral("нет"));

    // Called twice, the lists hold the map twice.
    T83t645FieldMap twice;
    twice.RegisterFields(0);
    twice.RegisterFields(0);
    // 2 × 126 fields and 2 × 7 repeating sections: a second call adds to the first, so a map that
    // is to serve another kind has to be a new one.
    EXPECT_EQ(twice.FCaptions.size(), 252);
    EXPECT_EQ(twice.FRepeatingNames.size(), 14);
}

TEST_F(FieldMap83t645, ClassifierLinesFromTheExchangeDirectories)
{
    // Without directories of the system every classifier expression is a typed null.
    T83t645FieldMap empty;
    empty.LoadClassifierMaps();
    EXPECT_TRUE(empty.FClassifierMaps.isEmpty());
    // The null is cast to the requested type so that the expression can stand wherever a found
    // code would, and the query around it stays valid.
    EXPECT_EQ(empty.ClassifierExpr(QStringLiteral("TK_UCHST"), QStringLiteral("\"AcademicDegree\""),
                                   QStringLiteral("character varying")),
              QStringLiteral("null::character varying"));
    empty.RegisterFields(0);
    // The pattern is code, then the name in brackets. PostgreSQL's concat skips nulls, so a degree
    // without a code still shows its name, as " [Кандидат наук]" in the viewer.
    EXPECT_EQ(empty.FExpressions.at(16), QStringLiteral("concat(null::character varying,' [', (select name from "
                                                         "academicdegree where agid=\"AcademicDegree\"),']') as "
                                                         "\"AcademicDegree\""));

    // This directory has one external key and the next has two. The second key is what adds the
    // code2 part to the line built for a directory.
    const int one = scalar(QStringLiteral("INSERT INTO exchange_directory (system, directory_code, directory, external_key) "
                                          "VALUES ('83т645', 'TK_UCHST', 'Степени', 'K') RETURNING id")).toInt();
    const int two = scalar(QStringLiteral("INSERT INTO exchange_directory (system, directory_code, directory, external_key, "
                                          "external_key2) VALUES ('83т645', 'TK_UCHZV', 'Звания', 'K', 'K2') RETURNING id"))
                        .toInt();
    // Id 5 has two codes in the first directory: '12345678901' sorts above '0042', so max() picks
    // it and the cast to character varying(8) leaves 12345678. In the second directory id 6 has no
    // code2, which tests the separator.
    scalar(QStringLiteral("INSERT INTO exchange_directory (system, directory_code, external_key2) VALUES ('другая', 'TK_VZVVSL', '');"
                          "INSERT INTO ex_dir_content (directory, internal_id, code, code2) VALUES "
                          "(%1, 5, '12345678901', NULL), (%1, 5, '0042', NULL), (%2, 5, '777', 'Z2'), (%2, 6, '888', NULL)")
               .arg(one)
               .arg(two));
    T83t645FieldMap map;
    map.LoadClassifierMaps();
    const QString code = QStringLiteral("(select max(code) from ex_dir_content c  join exchange_directory d on "
                                        "d.id=c.directory where d.id=ID and internal_id=%0:s )::character varying(8) ");
    const QString code2 = QStringLiteral(", (select max(code2) from ex_dir_content c  join exchange_directory d on "
                                         "d.id=c.directory where d.id=ID and internal_id=%0:s )::character varying(8) ");
    // Puts the directory's generated key into the template. The replacement is case-sensitive, so
    // the upper-case ID is changed while d.id and internal_id stay as they are.
    const auto with = [](QString text, int id) { return text.replace(QStringLiteral("ID"), QString::number(id)); };
    // A line is the directory code, "=", and the SQL that reads the code, with %0:s still open for
    // the person's value. The directory of the other system adds no line.
    EXPECT_EQ(map.FClassifierMaps,
              (QStringList{QStringLiteral("TK_UCHST=concat_ws('/',") + with(code, one) + u')',
                           QStringLiteral("TK_UCHZV=concat_ws('/',") + with(code, two) + with(code2, two) + u')'}));

    const QString type = QStringLiteral("character varying");
    const struct
    {
        // One case passes the code in lower case: the lookup has to find the TK_UCHST line
        // regardless of case.
        const char *Directory;
        const char *Id;
        QString Expected;
    } cases[] = {
        {"tk_uchst", "5", QStringLiteral("12345678")}, // the largest code, cut to 8 characters
        {"TK_UCHST", "6", QString()},                  // no code for the id
        {"TK_UCHZV", "5", QStringLiteral("777/Z2")},   // two keys, two codes
        {"TK_UCHZV", "6", QStringLiteral("888")},      // two keys, one code: no "/"
        {"TK_VZVVSL", "5", QString()},                 // another system's directory: a null
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Directory);
        const QString expr = map.ClassifierExpr(QString::fromLatin1(c.Directory), QString::fromLatin1(c.Id), type);
        // A placeholder left in the text would reach the database as a syntax error, so the id
        // must have been filled in by now.
        EXPECT_FALSE(expr.contains(QLatin1String("%0:s")));
        // concat_ws leaves out nulls together with their separator, so 777 and Z2 give "777/Z2"
        // but 888 alone gives "888". With no code at all it returns an empty string, which value()
        // does not tell from a null; the text comparison after the loop does that for TK_VZVVSL.
        EXPECT_EQ(value(QStringLiteral("SELECT ") + expr), c.Expected);
    }
    EXPECT_EQ(map.ClassifierExpr(QStringLiteral("TK_VZVVSL"), QStringLiteral("5"), type),
              QStringLiteral("null::character varying"));

    // Two directories of one code: the first line in code order wins.
    const int dup = scalar(QStringLiteral("INSERT INTO exchange_directory (system, directory_code, directory) "
                                          "VALUES ('83т645', 'TK_UCHST', 'Степени (вторые)') RETURNING id")).toInt();
    scalar(QStringLiteral("INSERT INTO ex_dir_content (directory, internal_id, code) VALUES (%1, 5, '9999')").arg(dup));
    T83t645FieldMap twice;
    twice.LoadClassifierMaps();
    // Two lines for TK_UCHST and one for TK_UCHZV. This is an ASSERT because first() below needs a
    // list that is not empty.
    ASSERT_EQ(twice.FClassifierMaps.size(), 3);
    // filter() keeps the order of the list, so first() is the earlier of the two TK_UCHST lines.
    const QString first = twice.FClassifierMaps.filter(QRegularExpression(QStringLiteral("^TK_UCHST="))).first();
    // The SQL contains "=" signs of its own, such as d.id=c.directory, so the line is cut at its
    // first one. The expected text is taken from the list itself, so the test does not depend on
    // which of the two directories sorts first.
    EXPECT_EQ(twice.ClassifierExpr(QStringLiteral("TK_UCHST"), QStringLiteral("5"), type),
              xp::format(first.mid(first.indexOf(u'=') + 1), {QStringLiteral("5")}));
}

} // namespace
