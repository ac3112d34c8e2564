// The event tables through the data service: the groups and units an event
// may draw its participants from, as the session's working table, and the
// link tables' rules.
#include "ModuleTest.h"

#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <memory>

namespace {

// A faculty with a cathedra, a division with a sub-division, groups: a
// current one, a graduated one, a graduated one the event still links, one
// without a cathedra and one closed. The event links a group and the
// faculty.
const char *const kEventTablesSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (24601, 'Текущий', '2000-09-01', '2100-08-31'), (24602, '2019/2020', '2019-09-01', '2020-08-31');
INSERT INTO faculty (idfaculty, faculty) VALUES (24611, 'Факультет связи');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (24621, 'Кафедра радиосвязи', 24611);
INSERT INTO struct_divisions (sdid, divisionname, f_owner) VALUES
  (24631, 'Учебный отдел', 0), (24632, 'Сектор планирования', 24631 | 268435456);
INSERT INTO groupname (gid, name, idcathedra, yeargraduation, active) VALUES
  (24641, 'С-11', 24621, 0, true), (24642, 'С-01', 24621, 24602, true), (24643, 'С-02', 24621, 24602, true),
  (24644, 'С-12', NULL, 0, true), (24645, 'С-13', 24621, 0, false);
INSERT INTO news2 (nid, title, author, "date", dend, show) VALUES
  (24651, 'Смотр', 'Плац', '2026-11-16 09:00', '2026-11-16 12:00', 1);
INSERT INTO newsclass (nid, gid, gtype) VALUES
  (24651, 24641 | 805306368, 3), (24651, 24643 | 805306368, 3), (24651, 24611, 0);
)SQL";

} // namespace

class EventTables : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kEventTablesSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The working table as "key|parent|name|used" rows, by key.
    QStringList players(int Event)
    {
        dm().ExecuteSQL(xp::format(QStringLiteral("SELECT qdm_fill_event_players(%d)"), {Event}));
        QStringList rows;
        const std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(
            QStringLiteral("SELECT ec.*,\r\nec.UsedInEvent >0 AS used\r\nFROM\r\ntmp_EventUsers ec\r\nORDER BY ec.owner_group, ec.name"));
        for (; !q->Eof(); q->Next())
            rows.append(QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(xp::fieldText(*q, "GroupID"), xp::fieldText(*q, "owner_group"), xp::fieldText(*q, "name"),
                                 xp::fieldText(*q, "UsedInEvent"), xp::fieldText(*q, "used")));
        return rows;
    }
};

TEST_F(EventTables, TheWorkingTableHoldsTheUnitsAndCurrentGroupsAsATree)
{
    // By parent, then name. Structural divisions carry bit 28, cathedras
    // bit 29, groups both; the graduated group the event links stays, the
    // other graduated one and the closed one do not.
    EXPECT_EQ(players(24651), QStringList({
                                  QStringLiteral("805331012|0|С-12|0|False"),
                                  QStringLiteral("268460087|0|Учебный отдел|0|False"),
                                  QStringLiteral("24611|0|Факультет связи|1|True"),
                                  QStringLiteral("536895533|24611|Кафедра радиосвязи|0|False"),
                                  QStringLiteral("268460088|268460087|Сектор планирования|0|False"),
                                  QStringLiteral("805331011|536895533|С-02|1|True"),
                                  QStringLiteral("805331009|536895533|С-11|1|True"),
                              }));
    // Again in the same session, for a new event: nothing used, no old group.
    EXPECT_EQ(players(0), QStringList({
                              QStringLiteral("805331012|0|С-12|0|False"),
                              QStringLiteral("268460087|0|Учебный отдел|0|False"),
                              QStringLiteral("24611|0|Факультет связи|0|False"),
                              QStringLiteral("536895533|24611|Кафедра радиосвязи|0|False"),
                              QStringLiteral("268460088|268460087|Сектор планирования|0|False"),
                              QStringLiteral("805331009|536895533|С-11|0|False"),
                          }));
}

TEST_F(EventTables, APersonTakesPartInAnEventOnce)
{
    EXPECT_EQ(db().errorOf(QStringLiteral("INSERT INTO newsmembers (nid, mid, IsPlan) VALUES (24651, 24699, 1)")), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', isplan, isfact, iswinner, isprizer) FROM newsmembers WHERE nid = 24651")),
              QStringLiteral("1|0|0|0"));
    EXPECT_FALSE(db().errorOf(QStringLiteral("INSERT INTO newsmembers (nid, mid) VALUES (24651, 24699)")).isEmpty());
    // New events take the key and an empty show by themselves.
    EXPECT_EQ(scalar(QStringLiteral("INSERT INTO news2 (title) VALUES ('Новое') RETURNING concat_ws('|', nid > 0, show, mid)")),
              QStringLiteral("t|0|0"));
}
