// The staff frame's rate parts and saving: the split of a row's rate, the
// vacated part merged or cleared, the fixed texts of the copy-back and the
// deputies' lessons, and what a save does to the stored rows.

#include "StaffFrameFixture.h"

#include "Exception.h"

#include "ModalDriver.h"
#include "VarUtils.h"

#include <QStringList>

namespace {

using xp::testing::ModalDriver;

// Division 9303: a group whose main row is held at 50 % with a held and a
// vacant 25 % part; a held main row with a held part; a vacant main row with
// a held part; a vacant 50 % main row of another position stored with main
// 0 instead of null.
const char *const StaffGroupsFixture =
    "INSERT INTO struct_divisions (sdid, divisionname, status) VALUES (9303, 'Учебный отдел', 0);"
    "INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, date, orderid, rate, pos_overlay) VALUES "
    "(9410, 0, 9303, 9103, NULL, NULL, NULL, 50, false), "
    "(9411, NULL, 9303, 9102, 9201, '2024-01-10', 77, 50, false), "
    "(9412, 9411, 9303, 9102, 9202, '2024-01-10', NULL, 25, true), "
    "(9413, 9411, 9303, 9102, NULL, NULL, NULL, 25, false), "
    "(9414, NULL, 9303, 9101, 9203, '2024-02-01', NULL, 50, false), "
    "(9415, 9414, 9303, 9101, 9201, '2024-02-01', 78, 50, true), "
    "(9416, NULL, 9303, 9104, NULL, NULL, NULL, 50, false), "
    "(9417, 9416, 9303, 9104, 9202, '2024-03-01', NULL, 50, true), "
    "(9418, NULL, 9303, 9101, 9203, '2024-04-01', NULL, 100, false);";

class StaffFrameRates : public StaffFrame
{
protected:
    void SetUp() override
    {
        StaffFrame::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(StaffGroupsFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // dpid:main:person:rate:date:order of the work table's rows, by key.
    QString groupRows()
    {
        QVariant v;
        dm().GetValueFromSQL(v, QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(main_dpid, -1), "
                                               "coalesce(mid, -1), rate, coalesce(date::text, '-'), "
                                               "coalesce(orderid, -1)), ',' ORDER BY dpid) FROM tmp_division_personnel"));
        return v.toString();
    }
};

TEST_F(StaffFrameRates, RateSplitTextHasItsFixedForm)
{
    EXPECT_EQ(TPersonnelAssignmentFrame::BuildRateSplitSQL(QStringLiteral("tmp_cathedra_personnel"),
                                                           QStringLiteral("cpid"), QStringLiteral("cid"),
                                                           QStringLiteral("main_cpid"), 41, 75),
              QStringLiteral(
                  "UPDATE tmp_cathedra_personnel SET \r\n"
                  "rate = 75 \r\n"
                  "WHERE cpid = 41; \r\n"
                  "-- \r\n"
                  "WITH remaining AS ( \r\n"
                  "SELECT MIN(COALESCE(tm.cpid, t.cpid)) AS main_id, \r\n"
                  "100 - MIN(COALESCE(tm.rate, t.rate)) - SUM(COALESCE(ts.rate, 0)) AS remaining_rate \r\n"
                  "FROM tmp_cathedra_personnel t \r\n"
                  "LEFT JOIN tmp_cathedra_personnel tm ON tm.cpid = t.main_cpid \r\n"
                  "LEFT JOIN tmp_cathedra_personnel ts ON ts.main_cpid = COALESCE(tm.cpid, t.cpid) \r\n"
                  "WHERE t.cpid = 41) \r\n"
                  "INSERT INTO tmp_cathedra_personnel (cid, positionid, military_rank, vus, tariff, c_officer_level, "
                  "code, code2, code3, code4, pos_overlay, main_cpid, rate) \r\n"
                  "SELECT m.cid, m.positionid, m.military_rank, m.vus, m.tariff, m.c_officer_level, "
                  "m.code, m.code2, m.code3, m.code4, m.pos_overlay, m.cpid, r.remaining_rate \r\n"
                  "FROM remaining r \r\n"
                  "JOIN tmp_cathedra_personnel m ON m.cpid = r.main_id \r\n"
                  "WHERE r.remaining_rate > 0; "));
}

TEST_F(StaffFrameRates, RateSplitAddsAVacantPartForWhatTheGroupLacks)
{
    struct Case
    {
        qint32 Id;
        qint32 Rate;
        // The rows of the group afterwards; a new part takes key 9501.
        const char *Rows;
    };
    const Case cases[] = {
        // A vacant full rate without a rate stored, split in halves.
        {9405, 50, "9405:-1:-1:50,9501:9405:-1:50"},
        // A part of a group of 100 + 50: the group lacks nothing.
        {9403, 25, "9402:-1:9202:100,9403:9402:9203:25"},
        // The main row lowered to 50 next to its 50 % part: 100 in all.
        {9402, 50, "9402:-1:9202:50,9403:9402:9203:50"},
        // A held 50 % main row lowered to 30: a vacant part of 70.
        {9407, 30, "9407:-1:9201:30,9501:9407:-1:70"},
    };
    for (const Case &c : cases) {
        load(9301);
        dm().ExecuteSQL(TPersonnelAssignmentFrame::BuildRateSplitSQL(m_frame->WorkTable(), m_frame->KeyField(),
                                                                     m_frame->OwnerField(), m_frame->MainField(), c.Id,
                                                                     c.Rate));
        QVariant rows;
        dm().GetValueFromSQL(rows, QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(main_dpid, -1), "
                                                  "coalesce(mid, -1), rate), ',' ORDER BY dpid) "
                                                  "FROM tmp_division_personnel WHERE %1 IN (dpid, main_dpid) "
                                                  "OR dpid > 9500 OR dpid = (SELECT main_dpid FROM "
                                                  "tmp_division_personnel WHERE dpid = %1)")
                                       .arg(c.Id));
        EXPECT_EQ(rows.toString(), QString::fromUtf8(c.Rows)) << c.Id;
        // The new part is of the main row's position and unit, not combined.
        QVariant part;
        dm().GetValueFromSQL(part, QStringLiteral("SELECT concat_ws(':', n.sdid = m.sdid, n.positionid = m.positionid, "
                                                  "n.pos_overlay = m.pos_overlay) FROM tmp_division_personnel n "
                                                  "JOIN tmp_division_personnel m ON m.dpid = n.main_dpid "
                                                  "WHERE n.dpid > 9500"));
        if (QString::fromUtf8(c.Rows).contains(QStringLiteral("9501")))
            EXPECT_EQ(part.toString(), QStringLiteral("t:t:t")) << c.Id;
        dm().ExecuteSQL(QStringLiteral("SELECT setval('division_personnel_dpid_seq', 9500)"));
    }
}

TEST_F(StaffFrameRates, AVacatedRowStaysMergesOrIsClearedAndTheGroupKeepsAMainRow)
{
    struct Case
    {
        const char *Name;
        qint32 Id;
        // The work table's rows of the division afterwards.
        const char *Rows;
    };
    const Case cases[] = {
        {"full rate", 9418,
         "9410:0:-1:50:-:-1,9411:-1:9201:50:2024-01-10:77,9412:9411:9202:25:2024-01-10:-1,9413:9411:-1:25:-:-1,"
         "9414:-1:9203:50:2024-02-01:-1,9415:9414:9201:50:2024-02-01:78,9416:-1:-1:50:-:-1,"
         "9417:9416:9202:50:2024-03-01:-1,9418:-1:0:100:2024-04-01:-1"},
        // The part merges into the vacant main row; the group keeps it.
        {"merged into the main row", 9417,
         "9410:0:-1:50:-:-1,9411:-1:9201:50:2024-01-10:77,9412:9411:9202:25:2024-01-10:-1,9413:9411:-1:25:-:-1,"
         "9414:-1:9203:50:2024-02-01:-1,9415:9414:9201:50:2024-02-01:78,9416:-1:-1:100:-:-1,"
         "9418:-1:9203:100:2024-04-01:-1"},
        // The main row merges into its vacant part and goes; the first part
        // left becomes the main row, the other points to it. The vacant
        // 9410 of another position stays out of the group.
        {"main row merged", 9411,
         "9410:0:-1:50:-:-1,9412:-1:9202:25:2024-01-10:-1,9413:9412:-1:75:-:-1,"
         "9414:-1:9203:50:2024-02-01:-1,9415:9414:9201:50:2024-02-01:78,9416:-1:-1:50:-:-1,"
         "9417:9416:9202:50:2024-03-01:-1,9418:-1:9203:100:2024-04-01:-1"},
        // No vacant part in the group: the row is kept without its person.
        {"cleared", 9415,
         "9410:0:-1:50:-:-1,9411:-1:9201:50:2024-01-10:77,9412:9411:9202:25:2024-01-10:-1,9413:9411:-1:25:-:-1,"
         "9414:-1:9203:50:2024-02-01:-1,9415:9414:-1:50:-:-1,9416:-1:-1:50:-:-1,"
         "9417:9416:9202:50:2024-03-01:-1,9418:-1:9203:100:2024-04-01:-1"},
    };
    for (const Case &c : cases) {
        load(9303);
        QTreeWidgetItem *node = m_frame->FindNodeById(c.Id);
        ASSERT_TRUE(node) << c.Name;
        // What the moving action does before: the person leaves the row.
        dm().ExecuteSQL(QStringLiteral("UPDATE tmp_division_personnel SET mid = NULL WHERE dpid = %1").arg(c.Id));
        m_frame->ReleaseVacatedPart(node);
        EXPECT_EQ(groupRows(), QString::fromUtf8(c.Rows)) << c.Name;
        // Only the work table changes.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM division_personnel WHERE sdid = 9303 AND mid IS NULL")),
                  QStringLiteral("3"))
            << c.Name;
    }
}

TEST_F(StaffFrameRates, CopyBackTextHasItsFixedColumnListOnBothSides)
{
    const QString columns = QStringLiteral(
        "fpid, main_fpid, facultyid, positionid, mid, date, orderid, rate, pos_overlay, military_rank, vus, tariff, "
        "c_officer_level, code, code2, code3, deputy_date_end, deputy_date_start, deputy_mid, deputy_orderid, "
        "deputy_type, subcode, is_manager, is_teacher, pos_overlay_type, code4");
    EXPECT_EQ(TPersonnelAssignmentFrame::BuildCopyBackSQL(QStringLiteral("faculty_personnel"), QStringLiteral("fpid"),
                                                          QStringLiteral("facultyid"),
                                                          QStringLiteral("tmp_faculty_personnel"), 12),
              QStringLiteral("DELETE FROM faculty_personnel WHERE facultyid = 12; \r\n"
                             "INSERT INTO faculty_personnel ( %1) SELECT %1 FROM tmp_faculty_personnel; ")
                  .arg(columns));
    EXPECT_EQ(columns.split(QStringLiteral(", ")).size(), 26);
    EXPECT_EQ(TPersonnelAssignmentFrame::DeputyScheduleSQL(),
              QStringLiteral("WITH sh AS ( \r\n  SELECT * FROM tmpCPdep) \r\nUPDATE qdm_schedule \r\n"
                             "SET teacher_mid = CASE WHEN sh.deputy_mid = ANY(teacher_mid) "
                             "THEN ARRAY_REMOVE(teacher_mid, sh.original_mid) "
                             "ELSE ARRAY_APPEND(ARRAY_REMOVE(teacher_mid, sh.original_mid), sh.deputy_mid) END \r\n"
                             "FROM sh \r\nWHERE sheid = ANY(sh.sheids); "));
}

TEST_F(StaffFrameRates, SaveStatementsAreThePendingItemsThenTheLessonsThenTheCopyBack)
{
    load(9301);
    EXPECT_TRUE(m_frame->SaveStatements().isEmpty());
    m_frame->AddPending(QStringLiteral("-- Position edited "));
    m_frame->AddPending(QStringLiteral("UPDATE tmp_division_personnel SET rate = 30 WHERE dpid = 9403; "));
    EXPECT_EQ(m_frame->SaveStatements(),
              (QStringList{QStringLiteral("-- Position edited "),
                           QStringLiteral("UPDATE tmp_division_personnel SET rate = 30 WHERE dpid = 9403; "),
                           TPersonnelAssignmentFrame::DeputyScheduleSQL(),
                           TPersonnelAssignmentFrame::BuildCopyBackSQL(
                               QStringLiteral("division_personnel"), QStringLiteral("dpid"), QStringLiteral("sdid"),
                               QStringLiteral("tmp_division_personnel"), 9301)}));
}

TEST_F(StaffFrameRates, SavingRunsThePendingItemsBeforeTheCopyBackAndMovesTheDeputiesLessonsOnce)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule (sheid, teacher_mid) VALUES "
                                            "(9601, ARRAY[9202, 9203]), (9602, ARRAY[9202]), (9603, ARRAY[9203, 9201])"))
                    .isEmpty());
    load(9301);
    // An item that changes the work table must reach the stored rows.
    m_frame->AddPending(QStringLiteral("UPDATE tmp_division_personnel SET rate = 30 WHERE dpid = 9403; "));
    dm().ExecuteSQL(QStringLiteral("INSERT INTO tmpCPdep (id, \"mode\", deputy_mid, sheids, original_mid) "
                                   "VALUES (9403, 0, 9201, ARRAY[9601, 9603], 9203)"));
    ModalDriver none;
    m_frame->ApplyChanges();
    EXPECT_TRUE(none.seen().isEmpty()) << none.seen().value(0).text.toStdString();
    EXPECT_EQ(stored(9301), QStringLiteral("9401:100:9201,9402:100:9202,9403:30:9203,9404:100:0,9405:0:0,"
                                           "9407:50:9201"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(sheid || '=' || array_to_string(teacher_mid, '/'), ',' "
                                    "ORDER BY sheid) FROM qdm_schedule WHERE sheid > 9600")),
              QStringLiteral("9601=9202/9201,9602=9202,9603=9201"));
}

TEST_F(StaffFrameRates, NothingIsSentWhenNothingWasCollected)
{
    load(9301);
    dm().ExecuteSQL(QStringLiteral("UPDATE tmp_division_personnel SET rate = 10"));
    // Any statement of a save would touch the staff table and be refused.
    xp::testing::RefusingTrigger refuseDelete(db(), QStringLiteral("division_personnel"), QStringLiteral("DELETE"),
                                              QStringLiteral("no delete expected"));
    ModalDriver none;
    m_frame->ApplyChanges();
    EXPECT_TRUE(none.seen().isEmpty()) << none.seen().value(0).text.toStdString();
    EXPECT_EQ(stored(9301), QStringLiteral("9401:100:9201,9402:100:9202,9403:50:9203,9404:100:0,9405:0:0,"
                                           "9407:50:9201"));
}

TEST_F(StaffFrameRates, AFailureAnywhereLeavesStaffHistoryPersonalFilesAndLessonsAsTheyWere)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_schedule (sheid, teacher_mid) VALUES (9601, ARRAY[9203]);"
                                            "INSERT INTO xp_teacher_stag (mid, sdid, name) VALUES (9203, 9301, 'Инженер')"))
                    .isEmpty());
    struct Case
    {
        const char *Name;
        // Refused by a trigger: the copy-back's insert or a collected update.
        const char *Table;
        const char *Event;
    };
    for (const Case &c : {Case{"copy-back insert", "division_personnel", "INSERT"},
                          Case{"collected update", "xp_personal_file", "UPDATE"}}) {
        load(9301);
        const QString staff = stored(9301);
        const QString history = scalar(QStringLiteral("SELECT string_agg(concat_ws(':', mid, sdid, name), ',') "
                                                      "FROM xp_teacher_stag WHERE mid > 9200"));
        dm().ExecuteSQL(QStringLiteral("UPDATE tmp_division_personnel SET rate = 10"));
        dm().ExecuteSQL(QStringLiteral("INSERT INTO tmpCPdep (id, \"mode\", deputy_mid, sheids, original_mid) "
                                       "VALUES (9403, 0, 9201, ARRAY[9601], 9203)"));
        m_frame->AddPending(QStringLiteral("UPDATE xp_teacher_stag SET name = 'Техник' WHERE mid = 9203; "));
        m_frame->AddPending(QStringLiteral("UPDATE xp_personal_file SET workstatus = 'Уволен' WHERE mid = 9203; "));
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        {
            xp::testing::RefusingTrigger refuse(db(), QLatin1String(c.Table), QLatin1String(c.Event),
                                                QStringLiteral("refused on purpose"));
            EXPECT_THROW(m_frame->ApplyChanges(), EAbort) << c.Name;
        }
        ASSERT_EQ(boxes.seen().size(), 1) << c.Name;
        EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("refused on purpose"))) << c.Name;
        // The changes wait for the next save.
        EXPECT_EQ(m_frame->Pending().size(), 2) << c.Name;
        EXPECT_EQ(stored(9301), staff) << c.Name;
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', mid, sdid, name), ',') "
                                        "FROM xp_teacher_stag WHERE mid > 9200")),
                  history)
            << c.Name;
        EXPECT_EQ(scalar(QStringLiteral("SELECT workstatus FROM xp_personal_file WHERE mid = 9203")),
                  QStringLiteral("Работает"))
            << c.Name;
        EXPECT_EQ(scalar(QStringLiteral("SELECT array_to_string(teacher_mid, '/') FROM qdm_schedule WHERE sheid = 9601")),
                  QStringLiteral("9203"))
            << c.Name;
        // No transaction is left open: the next statement stands on its own.
        dm().ExecuteSQL(QStringLiteral("UPDATE division_personnel SET tariff = 'x' WHERE dpid = 9406"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT tariff FROM division_personnel WHERE dpid = 9406")), QStringLiteral("x"))
            << c.Name;
    }
}

} // namespace
