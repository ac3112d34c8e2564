// The division id list and the division tree queries over vw_divisions, on a
// small tree of faculties, cathedras and a division.

#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "persons/PersonalDocumentsSync.h"

#include "Field.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <algorithm>

namespace {

// Faculty 1 (root, code 01) with the courses 2..5 below it, coded against
// their keys; faculty 6 (root, code 02) with the fictive cathedra 536870913
// over the cathedra 536870914 over the division 268435457, the fictive
// cathedra 536870915 without descendants (disbanded) and the cathedra
// 536870916 kept out of the methodical room.
const char *const DivisionTreeFixture =
    "insert into faculty (idfaculty, faculty, subdivision_code, f_owner, state) values"
    " (1, 'Факультет связи', '01', 0, 'Действующий'), (2, 'Курс 4', '04', 1, 'Действующий'),"
    " (3, 'Курс 3', '03', 1, 'Действующий'), (4, 'Курс 2', '02', 1, 'Действующий'),"
    " (5, 'Курс 1', '01', 1, 'Действующий'), (6, 'Факультет тыла', '02', null, 'Действующий');"
    "insert into cathedras (idcathedra, cathedra, subdivision_code, faculty, fictive, state, allow_umk) values"
    " (1, 'Общая кафедра', '1', 6, true, 'Действующая', true),"
    " (2, 'Кафедра снабжения', '1', 536870913, false, 'Действующая', true),"
    " (3, 'Резервная кафедра', '2', 6, true, 'Расформирована', true),"
    " (4, 'Кафедра архива', '3', 6, null, 'Действующая', false);"
    "insert into struct_divisions (sdid, divisionname, code, f_owner, status) values (1, 'Склад', '1', 536870914, 0);";

class DivisionTree : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(DivisionTreeFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    static QString idList(int division, int lineLength)
    {
        QString result = QStringLiteral("stale");
        DivisionIdList(result, division, lineLength);
        return result;
    }

    // The list's ids in ascending order, for the walks whose order the
    // server chooses.
    static QString sortedIds(const QString &list)
    {
        QList<qint64> ids;
        for (const QString &id : list.split(u',', Qt::SkipEmptyParts))
            ids << id.toLongLong();
        std::sort(ids.begin(), ids.end());
        QStringList out;
        for (qint64 id : ids)
            out << QString::number(id);
        return out.join(u',');
    }

    // The rows of a query, each the named fields joined by "|".
    static QStringList rows(const QString &sql, const QStringList &fields)
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList row;
            for (const QString &f : fields)
                row << q->FieldByName(f)->AsString();
            out << row.join(u'|');
        }
        return out;
    }
};

TEST_F(DivisionTree, TheIdListWalksThroughFictiveDivisionsAndLeavesThemOut)
{
    struct Case
    {
        int Division;
        const char *Ids;
    };
    for (const Case &c : {Case{0, "1,2,3,4,5,6,268435457,536870914,536870916"}, Case{1, "1,2,3,4,5"},
                          Case{6, "6,268435457,536870914,536870916"}, Case{536870913, "268435457,536870914"},
                          Case{5, "5"}, Case{536870915, ""}, Case{999, ""}}) {
        const QString list = idList(c.Division, 0);
        EXPECT_FALSE(list.contains(u'\n')) << c.Division;
        EXPECT_EQ(sortedIds(list), QString::fromUtf8(c.Ids)) << c.Division;
        // No division at all: the null of string_agg reads as the empty text.
        if (!*c.Ids)
            EXPECT_EQ(list, QString()) << c.Division;
    }
}

TEST_F(DivisionTree, TheIdListBreaksTheLineAfterEveryNthComma)
{
    const QString flat = idList(1, 0);
    ASSERT_EQ(flat.count(u','), 4) << flat.toStdString();
    const QStringList ids = flat.split(u',');
    // N = 2 over five ids: two ids with the comma at the line end, twice, then the last.
    EXPECT_EQ(idList(1, 2), ids[0] + u',' + ids[1] + QStringLiteral(",\n") + ids[2] + u',' + ids[3]
                                + QStringLiteral(",\n") + ids[4]);
    EXPECT_EQ(idList(1, 3), ids[0] + u',' + ids[1] + u',' + ids[2] + QStringLiteral(",\n") + ids[3] + u',' + ids[4]);
    // N at least the number of commas: one line (a break only after a fourth comma itself).
    EXPECT_EQ(idList(1, 5), flat);
    EXPECT_EQ(idList(1, 4), flat.left(flat.lastIndexOf(u',') + 1) + u'\n' + ids[4]);
    EXPECT_EQ(idList(1, -1), flat);
    EXPECT_EQ(idList(5, 1), QStringLiteral("5"));
}

TEST_F(DivisionTree, TheTreeQueryNumbersTheNonFictiveTreeInTheOrderOfCodesAndNames)
{
    QString sql = QStringLiteral("stale");
    DivisionTreeSQL(sql, 0);
    EXPECT_EQ(sql, QStringLiteral(
                       "with recursive r as ( \r\nselect id,owner_dep,fictive,0 as level,name, "
                       "array[concat_ws('. ',code,name)]::character varying[] as path from vw_divisions where "
                       "nullif(owner_dep,0) is null \r\nunion select d.id,d.owner_dep,d.fictive,r.level+1, d.name, r.path || "
                       "array[concat_ws('. ',d.code,d.name)]:: character varying[] as path from vw_divisions d   join r on "
                       "d.owner_dep=r.id \r\n) select id,name,level, row_number() over (order by path) as dNum from r where "
                       "not coalesce(r.fictive,false); \r\n"));
    const QString ordered = QStringLiteral("select * from (%1) q order by dnum").arg(sql.trimmed().chopped(1));
    EXPECT_EQ(rows(ordered, {QStringLiteral("dnum"), QStringLiteral("id"), QStringLiteral("level")}),
              (QStringList{QStringLiteral("1|1|0"), QStringLiteral("2|5|1"), QStringLiteral("3|4|1"),
                           QStringLiteral("4|3|1"), QStringLiteral("5|2|1"), QStringLiteral("6|6|0"),
                           QStringLiteral("7|536870914|2"), QStringLiteral("8|268435457|3"),
                           QStringLiteral("9|536870916|1")}));

    DivisionTreeSQL(sql, 6);
    EXPECT_TRUE(sql.contains(QStringLiteral(" from vw_divisions where id=6 \r\nunion "))) << sql.toStdString();
    EXPECT_TRUE(sql.endsWith(QStringLiteral("; \r\n")));
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    QStringList fields;
    for (int i = 0; i < q->FieldCount(); ++i)
        fields << q->Fields()[i]->FieldName().toLower();
    EXPECT_EQ(fields, (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("dnum")}));
    q.reset();
    EXPECT_EQ(rows(QStringLiteral("select * from (%1) q order by dnum").arg(sql.trimmed().chopped(1)),
                   {QStringLiteral("dnum"), QStringLiteral("id"), QStringLiteral("name")}),
              (QStringList{QStringLiteral("1|6|Факультет тыла"), QStringLiteral("2|536870914|Кафедра снабжения"),
                           QStringLiteral("3|268435457|Склад"), QStringLiteral("4|536870916|Кафедра архива")}));

    // A division that does not exist: the text runs and lists nothing.
    DivisionTreeSQL(sql, 999);
    EXPECT_EQ(rows(sql, {QStringLiteral("id")}), QStringList());
}

TEST_F(DivisionTree, TheTreeListIndentsByLevelKeepsFictiveDivisionsAndTakesTheCondition)
{
    struct Case
    {
        int Division;
        const char *Condition;
        QStringList Rows;
    };
    const Case cases[] = {
        {6, "",
         {QStringLiteral("6|Факультет тыла"), QStringLiteral("536870916| Кафедра архива"),
          QStringLiteral("536870913| Общая кафедра"), QStringLiteral("536870914|  Кафедра снабжения"),
          QStringLiteral("268435457|   Склад"), QStringLiteral("536870915| Резервная кафедра")}},
        {6, " and d.active and d.allow_umk ",
         {QStringLiteral("6|Факультет тыла"), QStringLiteral("536870913| Общая кафедра"),
          QStringLiteral("536870914|  Кафедра снабжения"), QStringLiteral("268435457|   Склад")}},
        {536870913, "",
         {QStringLiteral("536870913|Общая кафедра"), QStringLiteral("536870914| Кафедра снабжения"),
          QStringLiteral("268435457|  Склад")}},
        {1, " and d.id <> 3 ",
         {QStringLiteral("1|Факультет связи"), QStringLiteral("5| Курс 1"), QStringLiteral("4| Курс 2"),
          QStringLiteral("2| Курс 4")}},
    };
    for (const Case &c : cases) {
        QString sql;
        DivisionTreeListSQL(sql, c.Division, QString::fromUtf8(c.Condition));
        EXPECT_TRUE(sql.contains(QStringLiteral("where true ") + QString::fromUtf8(c.Condition) + QStringLiteral(" order by path")))
            << sql.toStdString();
        EXPECT_EQ(rows(sql, {QStringLiteral("id"), QStringLiteral("name")}), c.Rows) << c.Division << c.Condition;
    }
    // From every root: both faculties at the left edge, in the order of names.
    QString sql;
    DivisionTreeListSQL(sql, 0, QString());
    const QStringList all = rows(sql, {QStringLiteral("id"), QStringLiteral("name")});
    ASSERT_EQ(all.size(), 11);
    EXPECT_EQ(all.first(), QStringLiteral("1|Факультет связи"));
    EXPECT_EQ(all[5], QStringLiteral("6|Факультет тыла"));
}

} // namespace
