// The staff frame's work tables for a faculty, the overrides the moving and
// deputy actions lay over the rows, the button states of a read-only frame
// and the fixed insert of an added position.

#include "StaffFrameFixture.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "VarUtils.h"

namespace {

using xp::testing::ModalDriver;

TEST_F(StaffFrame, FacultyWorkTablesCopyTheFacultyRowsAndTakeKeysFromItsSequence)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO faculty (idfaculty, faculty) VALUES (9311, 'Факультет связи'), "
                                 "(9312, 'Факультет управления');"
                                 "INSERT INTO faculty_personnel (fpid, main_fpid, facultyid, positionid, mid, rate) VALUES "
                                 "(9421, NULL, 9311, 9101, 9201, 100), (9422, 9421, 9311, 9101, NULL, 50), "
                                 "(9423, NULL, 9312, 9102, 9202, 100);"
                                 "SELECT setval('facility2position_f2pid_seq', 9700);"))
                    .isEmpty());
    TPersonnelAssignmentFrame frame;
    frame.Setup(QStringLiteral("faculty_personnel"), QStringLiteral("fpid"), QStringLiteral("facultyid"),
                QStringLiteral("faculty"), QStringLiteral("faculty"), QStringLiteral("idfaculty"), 0, 1);
    EXPECT_EQ(frame.WorkTable(), QStringLiteral("tmp_faculty_personnel"));
    EXPECT_EQ(frame.MainField(), QStringLiteral("main_fpid"));
    EXPECT_EQ(frame.SequenceName(), QStringLiteral("facility2position_f2pid_seq"));
    frame.PrepareWorkTables(9311);
    for (const char *table : {"tmp_cathedra_personnel", "tmp_faculty_personnel", "tmp_division_personnel", "tmpcp",
                              "tmpcpdep", "tmppf"})
        EXPECT_FALSE(work(QStringLiteral("SELECT to_regclass('pg_temp.%1')::text").arg(QLatin1String(table))).isEmpty())
            << table;
    const QString rowsSql = QStringLiteral("SELECT string_agg(concat_ws(':', fpid, coalesce(main_fpid, -1), facultyid, "
                                           "positionid, coalesce(mid, -1), rate), ',' ORDER BY fpid) FROM %1");
    EXPECT_EQ(work(rowsSql.arg(QStringLiteral("tmp_faculty_personnel"))),
              work(rowsSql.arg(QStringLiteral("faculty_personnel WHERE facultyid = 9311"))));
    EXPECT_EQ(work(rowsSql.arg(QStringLiteral("tmp_faculty_personnel"))),
              QStringLiteral("9421:-1:9311:9101:9201:100,9422:9421:9311:9101:-1:50"));
    EXPECT_EQ(work(QStringLiteral("SELECT count(*) FROM tmp_division_personnel")), QStringLiteral("0"));
    EXPECT_EQ(work(QStringLiteral("SELECT count(*) FROM tmp_cathedra_personnel")), QStringLiteral("0"));
    EXPECT_EQ(work(QStringLiteral("INSERT INTO tmp_faculty_personnel (facultyid, positionid) VALUES (9311, 9102) "
                                   "RETURNING fpid")),
              QStringLiteral("9701"));
    EXPECT_EQ(work(QStringLiteral("SELECT string_agg(conname || '/' || contype::text, ',') FROM pg_constraint "
                                   "WHERE conrelid = 'pg_temp.tmpcpdep'::regclass")),
              QStringLiteral("id/p"));

    frame.LoadTree();
    ASSERT_TRUE(frame.FindNodeById(9421));
    EXPECT_EQ(frame.FindNodeById(9421)->childCount(), 1);
    EXPECT_TRUE(frame.FindNodeById(9701));
    EXPECT_FALSE(frame.FindNodeById(9423));
}

TEST_F(StaffFrame, MovedPersonsAndDeputiesOfTheWorkTablesShowInTheTree)
{
    load(9301);
    dm().ExecuteSQL(QStringLiteral(
        "UPDATE tmp_division_personnel SET rate = 0 WHERE dpid = 9404; "
        "INSERT INTO tmpCP (pid, mid, id, mode, adate) VALUES (9103, 9203, 9405, 0, '2025-03-03'), "
        "(9101, 9202, 9405, 1, '2025-04-04'); "
        "INSERT INTO tmpCPdep (id, \"mode\", deputy_mid, deputy_type, deputy_date_start, deputy_date_end) VALUES "
        "(9401, 0, 9202, 'ВРИО', '2020-01-15', NULL), (9402, 0, 9201, 'ВРИД', '2020-01-15', '2099-12-31'), "
        "(9407, 0, 9203, 'ВРИО', '2020-01-15', '2020-02-01');"));
    m_frame->LoadTree();
    struct Case
    {
        qint32 Id;
        int Column;
        const char *Text;
    };
    const Case cases[] = {
        // The person and date of tmpCP of the division's own kind.
        {9405, 9, "Титов Павел Сергеевич"},
        {9405, 10, "03.03.2025"},
        {9405, 7, "Основное"},
        // A running deputy without an end, with an end, and one that ended.
        {9401, 11, "Ершова О.И. ВРИО с 15.01.2020"},
        {9402, 11, "Морозов А.П. ВРИД с 15.01.2020 по 31.12.2099"},
        {9407, 11, ""},
        // A rate of 0 is shown empty.
        {9404, 8, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cell(c.Id, c.Column), QString::fromUtf8(c.Text)) << c.Id << "/" << c.Column;
    EXPECT_FALSE(m_frame->RowOf(m_frame->FindNodeById(9405))->IsVacant());
}

TEST_F(StaffFrame, BelowFullAccessEveryButtonStaysDisabledWithARowSelected)
{
    m_access.Levels.insert(QStringLiteral("Штат. Администратор"), QStringLiteral("Чтение"));
    m_access.Levels.insert(QStringLiteral("Штат"), QStringLiteral("Чтение"));
    load(9301);
    const QList<TAdvGlowButton *> buttons = m_frame->PanelPersonnelButtons->findChildren<TAdvGlowButton *>();
    ASSERT_EQ(buttons.size(), 14);
    ASSERT_EQ(m_frame->SetOwnerAndAccess(9301), 1);
    m_frame->SelectNode(m_frame->FindNodeById(9402));
    m_frame->GridPersonnelChange();
    for (TAdvGlowButton *b : buttons)
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(StaffFrame, WithoutASelectedRowTheRowButtonsGoAndAddAndCopyStay)
{
    load(9301);
    m_frame->SelectNode(m_frame->FindNodeById(9405));
    ASSERT_TRUE(m_frame->PositionDeleteButton->isEnabled());
    m_frame->GridPersonnel->setCurrentItem(nullptr);
    m_frame->GridPersonnelChange();
    EXPECT_FALSE(m_frame->PositionDeleteButton->isEnabled());
    EXPECT_FALSE(m_frame->FamilyEditButton->isEnabled());
    EXPECT_TRUE(m_frame->PositionAddButton->isEnabled());
    EXPECT_TRUE(m_frame->CloneButton->isEnabled());
}

TEST_F(StaffFrame, AFailingHeadLookupGivesNoHeadAndNoMessage)
{
    load(9301);
    // The tree still shows the head's row, but its work table is gone.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE tmp_division_personnel"));
    ASSERT_TRUE(m_frame->FindNodeById(9401));
    ModalDriver none;
    EXPECT_EQ(m_frame->GetHeadMid(), 0);
    EXPECT_TRUE(none.seen().isEmpty());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(StaffFrame, AddedPositionInsertHasItsFixedForm)
{
    EXPECT_EQ(TPersonnelAssignmentFrame::AddPositionSQL(QStringLiteral("tmp_cathedra_personnel"), QStringLiteral("cid"),
                                                        5, 44, QStringLiteral("cpid")),
              QStringLiteral("insert into tmp_cathedra_personnel (cid, positionid, rate, pos_overlay, code, code2, code3, "
                             "code4) select 5, p.pid,  100 as rate,  false as pos_overlay, "
                             "NULLIF(split_part(p.main_position_code, '.', 3), '') as code, "
                             "NULLIF(split_part(p.main_position_code, '.', 2), '') as code2, "
                             "CASE WHEN split_part(p.main_position_code, '.', 1) ~ '^-?[0-9]+$' "
                             "THEN split_part(p.main_position_code, '.', 1)::integer END as code3, "
                             "CASE WHEN p.part_time_position_code ~ '^-?[0-9]+$' THEN p.part_time_position_code::integer END "
                             "as code4 from positions p where p.pid IN (44) RETURNING cpid; "));
}

} // namespace
