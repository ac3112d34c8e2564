#pragma once

// The staff frame bound to the division staff of a small fixture: two
// divisions with main rows, parts and vacant rows, four positions and three
// people.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "PersonnelAssignmentFrameUnit.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpPersonnelEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QDate>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>

// A named namespace: the fixture class is one class in every unit that
// includes it, as GoogleTest wants of one suite.
namespace personnel_staff_frame_test {

// Two divisions: 9301 with a main row and its part, an orphan part, a vacant
// slot without a rate and a second slot of the head; 9302 with one head.
// New slots take keys above the fixture's.
const char *const StaffFrameFixture =
    "INSERT INTO positions (pid, name, civil_or_military) VALUES (9101, 'Начальник отдела', 1), "
    "(9102, 'Инженер', 0), (9103, 'Техник', 0), (9104, 'Диспетчер', 1);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович'), "
    "(9202, 'Ершова', 'Ольга', 'Ивановна'), (9203, 'Титов', 'Павел', 'Сергеевич');"
    "INSERT INTO xp_personal_file (mid, workstatus, track_qualify_update) VALUES (9201, 'Работает', 1), "
    "(9202, 'Работает', 0), (9203, 'Работает', 0);"
    "INSERT INTO struct_divisions (sdid, divisionname, status) VALUES (9301, 'Отдел кадров', 0), "
    "(9302, 'Отдел связи', 0);"
    "INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, date, rate, pos_overlay, "
    "pos_overlay_type, code, code2) VALUES "
    "(9401, NULL, 9301, 9101, 9201, '2024-09-01', 100, false, NULL, '010', '01'), "
    "(9402, NULL, 9301, 9102, 9202, '2023-02-15', 100, false, NULL, '030', NULL), "
    "(9403, 9402, 9301, 9102, 9203, NULL, 50, true, 0, NULL, NULL), "
    "(9404, 9499, 9301, 9103, 0, NULL, 100, false, NULL, NULL, NULL), "
    "(9405, NULL, 9301, 9103, NULL, NULL, NULL, false, NULL, NULL, NULL), "
    "(9407, NULL, 9301, 9104, 9201, NULL, 50, false, NULL, '040', NULL), "
    "(9406, NULL, 9302, 9101, 9203, NULL, 100, false, NULL, '010', NULL);"
    "SELECT setval('division_personnel_dpid_seq', 9500);";

class StaffFrame : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(StaffFrameFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        m_access.Levels.insert(QStringLiteral("Полные коды должностей"), QStringLiteral("Нет"));
        m_frame = std::make_unique<TPersonnelAssignmentFrame>();
        m_frame->Setup(QStringLiteral("division_personnel"), QStringLiteral("dpid"), QStringLiteral("sdid"),
                       QStringLiteral("divisionname"), QStringLiteral("struct_divisions"), QStringLiteral("sdid"),
                       268435456, 0);
    }
    void TearDown() override
    {
        m_frame.reset();
        SetAccessService(nullptr);
        xpApp().UserInfo->Mid = 0;
        ModuleTest::TearDown();
    }

    void load(qint32 Owner)
    {
        m_frame->PrepareWorkTables(Owner);
        m_frame->LoadTree();
    }
    QString cell(qint32 Id, int Column)
    {
        QTreeWidgetItem *node = m_frame->FindNodeById(Id);
        EXPECT_TRUE(node) << Id;
        return node ? node->text(Column) : QString();
    }
    // The ids of the top-level nodes in tree order.
    QList<qint32> topIds()
    {
        QList<qint32> ids;
        for (int i = 0; i < m_frame->GridPersonnel->topLevelItemCount(); ++i)
            ids << m_frame->RowOf(m_frame->GridPersonnel->topLevelItem(i))->id;
        return ids;
    }
    QString stored(qint32 Owner)
    {
        return scalar(QStringLiteral("SELECT string_agg(dpid || ':' || coalesce(rate, 0) || ':' || coalesce(mid, 0), ',' "
                                     "ORDER BY dpid) FROM division_personnel WHERE sdid = %1")
                          .arg(Owner));
    }
    // A value from the frame's work tables, "" for null.
    QString work(const QString &Sql)
    {
        QVariant v;
        dm().GetValueFromSQL(v, Sql);
        return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
    }
    // The movement form that Button opens on Row, given the order 9981 of
    // 1 March 2030, filled by Fill and saved; the texts of the other boxes,
    // each answered from Answers.
    QStringList move(TAdvGlowButton *Button, qint32 Row, const std::function<void(TxpPersonnelEditForm *)> &Fill,
                     const QStringList &Answers = {})
    {
        m_frame->SelectNode(m_frame->FindNodeById(Row));
        xp::testing::ModalDriver driver;
        driver.then([&](QWidget *w) {
            auto *f = qobject_cast<TxpPersonnelEditForm *>(w);
            ASSERT_TRUE(f) << w->metaObject()->className();
            TxpPersonnelEditForm::SetTag(f->edOrder, 9981);
            f->edOrderDate->setDate(QDate(2030, 3, 1));
            Fill(f);
            f->SaveButtonClick();
        });
        for (const QString &a : Answers)
            driver.press(a);
        Button->click();
        QStringList texts;
        for (const auto &seen : driver.seen())
            if (seen.className != QLatin1String("TxpPersonnelEditForm"))
                texts << seen.text;
        return texts;
    }
    // The half-rate part 9403 (Титов) gets the deputy Морозов (ВРИО from
    // 10.01.2020 by the suite's order 9981); a vacant half part 9410 of the
    // same post lies beside it. The frame is loaded again.
    void givePartADeputy()
    {
        const QString error = db().errorOf(QStringLiteral(
            "UPDATE division_personnel SET deputy_type = 'ВРИО', deputy_mid = 9201, "
            "deputy_date_start = '2020-01-10', deputy_orderid = 9981 WHERE dpid = 9403;"
            "INSERT INTO deputy_history (id_position, dep_type, mid, date_start, orderid, "
            "deputy_type) VALUES (9403, 0, 9201, '2020-01-10', 9981, 'ВРИО');"
            "INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, rate, "
            "pos_overlay) VALUES (9410, 9402, 9301, 9102, NULL, 50, false)"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        load(9301);
    }
    // A move that vacates that part warns once that the deputy ends.
    static void expectDeputyEndWarned(const QStringList &Texts)
    {
        ASSERT_EQ(Texts.size(), 1);
        EXPECT_TRUE(Texts[0].startsWith(QStringLiteral("Замещение \"Морозов А.П. ВРИО с 10.01.2020"))) << Texts[0].toStdString();
    }
    // Saved: the part left went into the vacant one, and the deputy's history
    // ended on the move's date.
    void expectPartMergedAndDeputyHistoryEnded()
    {
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(main_dpid, -1), coalesce(mid, 0), rate), "
                                        "',' ORDER BY dpid) FROM division_personnel WHERE dpid IN (9403, 9410)")),
                  QStringLiteral("9410:9402:0:100"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', mid, date_start, date_end) FROM deputy_history "
                                        "WHERE id_position = 9403")),
                  QStringLiteral("9201:2020-01-10:2030-03-01"));
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TPersonnelAssignmentFrame> m_frame;
};

// dpid:main:person:position:rate of the work table's rows, by key.
inline QString workRows(TxpDataModule &Dm)
{
    QVariant v;
    Dm.GetValueFromSQL(v, QStringLiteral("SELECT string_agg(concat_ws(':', dpid, coalesce(main_dpid, -1), coalesce(mid, -1), "
                                         "positionid, coalesce(rate, -1)), ',' ORDER BY dpid) FROM tmp_division_personnel"));
    return v.toString();
}

} // namespace personnel_staff_frame_test

using namespace personnel_staff_frame_test;
