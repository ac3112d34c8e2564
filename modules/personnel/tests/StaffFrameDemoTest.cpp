// The staff frame on the demo institution of the run command: the staff of
// a division, a faculty and a cathedra with their totals, heads and rate
// information.

#include "FakeAccess.h"
#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "PersonnelAssignmentFrameUnit.h"
#include "VirtualStringTree.h"
#include "xpDataModuleUnit.h"
#include "xpDeputy2EditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QTreeWidgetItem>

namespace {

using xp::testing::ModalDriver;

// Runs the frame tests against a fake access service with fixed levels, so that the outcome
// doesn't hang on the rights of a real user. The service is put in place after the base set-up and
// taken out before the base tear-down.
class StaffFrameDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        // The service was handed over by address, so a level inserted now is still seen through
        // it.
        m_access.Levels.insert(QStringLiteral("Полные коды должностей"), QStringLiteral("Нет"));
    }
    void TearDown() override
    {
        // The service points at a member of this fixture; clearing it here keeps the pointer from
        // outliving the object.
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

TEST_F(StaffFrameDemo, TheDemoUnitsShowTheirStaffTotalsHeadsAndFractionalRates)
{
    // One unit of each kind. The six names, Flag and Kind go to Setup in this order, and Unit
    // picks the unit whose work tables are prepared.
    struct Case
    {
        const char *Table, *Key, *Owner, *OwnerName, *OwnerTable, *OwnerKey;
        qint32 Flag, Kind, Unit;
        // Rates are whole numbers in hundredths: 350 stands for 3.5 rates. In each row civil and
        // military add up to the total, as 250 + 100 = 350 for the division.
        qint32 Rate, Civil, Military, Persons;
        // The head is named by login and turned into a mid by a query, so the table doesn't depend
        // on the numbering of people.
        const char *HeadLogin;
        // The information box after saving; empty for none.
        const char *Fractional;
    };
    // The box text is compared whole, including the double space before 1.50 and the space ahead
    // of each line break.
    const Case cases[] = {
        {"division_personnel", "dpid", "sdid", "divisionname", "struct_divisions", "sdid", 0x10000000, 0, 3, 350, 250,
         100, 2, "titov", "Должности, сумма ставок которых не целые \r\nИнженер, сумма ставок  1.50 \r\n"},
        {"faculty_personnel", "fpid", "facultyid", "faculty", "faculty", "idfaculty", 0, 1, 1, 400, 100, 300, 1,
         "kuznetsov", ""},
        {"cathedra_personnel", "cpid", "cid", "cathedra", "cathedras", "idcathedra", 0x20000000, 2, 2, 200, 100, 100, 2,
         "admin", ""},
    };
    for (const Case &c : cases) {
        // A new frame for each unit, so no totals or tree nodes carry over from the one before.
        TPersonnelAssignmentFrame frame;
        frame.Setup(QLatin1String(c.Table), QLatin1String(c.Key), QLatin1String(c.Owner), QLatin1String(c.OwnerName),
                    QLatin1String(c.OwnerTable), QLatin1String(c.OwnerKey), c.Flag, c.Kind);
        // Setup, PrepareWorkTables, LoadTree is the order used throughout these tests; the totals
        // and nodes are read only after the tree is loaded.
        frame.PrepareWorkTables(c.Unit);
        frame.LoadTree();
        EXPECT_EQ(frame.RateTotal(), c.Rate) << c.Table;
        EXPECT_EQ(frame.CivilRate(), c.Civil) << c.Table;
        EXPECT_EQ(frame.MilitaryRate(), c.Military) << c.Table;
        EXPECT_EQ(frame.PersonCount(), c.Persons) << c.Table;
        EXPECT_EQ(QString::number(frame.GetHeadMid()),
                  scalar(QStringLiteral("SELECT mid FROM people WHERE login = '%1'").arg(QLatin1String(c.HeadLogin))))
            << c.Table;
        ModalDriver boxes;
        // The answer is queued before the call that raises the box. With no text expected nothing
        // is queued, and the check below wants no box to have been seen.
        if (*c.Fractional)
            boxes.press(QStringLiteral("Ок"));
        frame.CheckFractionalRates();
        // front() is taken only when a box was seen. Otherwise a null QString is compared with the
        // empty text, and QString treats the two as equal.
        EXPECT_EQ(boxes.seen().isEmpty() ? QString() : boxes.seen().front().text, QString::fromUtf8(c.Fractional))
            << c.Table;
    }
}

TEST_F(StaffFrameDemo, TheCombinedLecturerOfTheHumanitiesCathedraKeepsAVacantHalfRateBeneathIt)
{
    TPersonnelAssignmentFrame frame;
    frame.Setup(QStringLiteral("cathedra_personnel"), QStringLiteral("cpid"), QStringLiteral("cid"),
                QStringLiteral("cathedra"), QStringLiteral("cathedras"), QStringLiteral("idcathedra"), 0x20000000, 2);
    frame.PrepareWorkTables(2);
    frame.LoadTree();
    // The ids 7 and 11 are fixed by the demo data, so renumbering its rows means changing them
    // here.
    QTreeWidgetItem *lecturer = frame.FindNodeById(7);
    ASSERT_TRUE(lecturer);
    ASSERT_EQ(lecturer->childCount(), 1);
    const TStaffRow *part = frame.RowOf(lecturer->child(0));
    EXPECT_EQ(part->id, 11);
    EXPECT_TRUE(part->IsVacant());
    // The vacant part holds its rate as 50 hundredths. Column 8 below belongs to the lecturer's
    // own row and shows such a rate as "0,50", with a decimal comma, unlike the point in the
    // information box.
    EXPECT_EQ(part->rate_percent, 50);
    EXPECT_EQ(lecturer->text(7), QStringLiteral("Внутреннее совместительство"));
    EXPECT_EQ(lecturer->text(8), QStringLiteral("0,50"));
}

TEST_F(StaffFrameDemo, TheDemoHasACurrentAndAFutureSubstitutionUnderPersonnelOrders)
{
    TPersonnelAssignmentFrame division;
    division.Setup(QStringLiteral("division_personnel"), QStringLiteral("dpid"), QStringLiteral("sdid"),
                   QStringLiteral("divisionname"), QStringLiteral("struct_divisions"), QStringLiteral("sdid"), 0x10000000, 0);
    division.PrepareWorkTables(2);
    division.LoadTree();
    ASSERT_TRUE(division.FindNodeById(5));
    // The text carries dates that follow the current day, so only its fixed beginning and the " по
    // " between the dates are checked.
    const QString deputy = division.FindNodeById(5)->text(11);
    EXPECT_TRUE(deputy.startsWith(QStringLiteral("Савельева И.О. ВРИО с "))) << deputy.toStdString();
    EXPECT_TRUE(deputy.contains(QStringLiteral(" по "))) << deputy.toStdString();
    // The engineer has lessons in the current week.
    EXPECT_NE(scalar(QStringLiteral("SELECT count(*) FROM vw_schedule s JOIN people p ON p.mid = ANY(s.teacher_mid) "
                                    "WHERE p.login = 'ershova' AND s.lesson_date BETWEEN date_trunc('week', current_date) "
                                    "AND date_trunc('week', current_date) + interval '6 days'")),
              QStringLiteral("0"));

    TPersonnelAssignmentFrame cathedra;
    cathedra.Setup(QStringLiteral("cathedra_personnel"), QStringLiteral("cpid"), QStringLiteral("cid"),
                   QStringLiteral("cathedra"), QStringLiteral("cathedras"), QStringLiteral("idcathedra"), 0x20000000, 2);
    cathedra.PrepareWorkTables(1);
    cathedra.LoadTree();
    // A substitution that has not begun leaves the column empty, which is why the future one is
    // looked for through its own query.
    EXPECT_EQ(cathedra.FindNodeById(1)->text(11), QString());
    // The cathedra's head gets a deputy next month.
    QVariant future;
    // FutureDeputyQuery gives SQL text that is wrapped as a subquery here, so it has to remain a
    // single select without a closing semicolon.
    dm().GetValueFromSQL(future, QStringLiteral("SELECT deputy_mid FROM (%1) q").arg(cathedra.FutureDeputyQuery(1)));
    EXPECT_EQ(future.toString(), scalar(QStringLiteral("SELECT mid FROM people WHERE login = 'ivanova'")));
    // The inner join drops a substitution without an order, so both entries appearing proves that
    // both are linked. Sorting by dep_type fixes their sequence: 0 for the division row 5, then 2
    // for the cathedra row 1, the same numbers that Setup gets last.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', h.id_position, h.dep_type, h.deputy_type, o.ordernum), "
                                    "',' ORDER BY h.dep_type) FROM deputy_history h JOIN orders o ON o.idorder = h.orderid")),
              QStringLiteral("5:0:ВРИО:112-к,1:2:ВРИД:131-к"));

    // Both orders are offered to a substitution.
    TxpDeputy2EditForm dialog(&cathedra);
    QStringList offered;
    ModalDriver driver;
    driver.passBusyWindows();
    // The step is queued before the click because it has to work while the picker is open; its
    // findings leave through the captured list.
    driver.then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        // An ASSERT leaves only the lambda, not the test; the list then stays empty and the final
        // comparison fails as well.
        ASSERT_TRUE(picker) << w->metaObject()->className();
        for (const char *num : {"112-к", "131-к"}) {
            const qint32 id = scalar(QStringLiteral("SELECT idorder FROM orders WHERE ordernum = '%1'")
                                         .arg(QString::fromUtf8(num)))
                                  .toInt();
            // Locating alone proves nothing, so the current id is read back: an order counts as
            // offered only if the picker really stands on it.
            picker->DataSource()->LocateID(id);
            if (picker->DataSource()->CurrentID() == id)
                offered << QString::fromUtf8(num);
        }
        w->close();
    });
    dialog.eOrderButtonClick();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("112-к"), QStringLiteral("131-к")}));
}

TEST_F(StaffFrameDemo, TheDemoHasMovementOrdersOfEachKindAndALinkedPartTimePost)
{
    // Each pair is a code and its number of orders, so "21=4" means four orders with code 21. A
    // code without orders forms no group and would be absent from the string, not shown as zero.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(code || '=' || n, ',' ORDER BY code) FROM (SELECT st.code, count(*) AS n "
                                    "FROM orders o JOIN order_sub_type st ON st.order_sub_type = o.order_sub_type "
                                    "WHERE o.order_type_id = 29 AND o.doc_type = 'O' GROUP BY st.code) q")),
              QStringLiteral("21=4,22=1,24=2,25=1"));
    TPersonnelAssignmentFrame office;
    office.Setup(QStringLiteral("division_personnel"), QStringLiteral("dpid"), QStringLiteral("sdid"),
                 QStringLiteral("divisionname"), QStringLiteral("struct_divisions"), QStringLiteral("sdid"), 0x10000000, 0);
    office.PrepareWorkTables(1);
    office.LoadTree();
    // The head of the office takes the vacant combined half rate of a head of department with him.
    QStringList pending;
    QString caption;
    ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        caption = w->windowTitle();
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker) << w->metaObject()->className();
        // The picker's ids combine the row id with the flag given to Setup: 1 | 0x10000000 is
        // 268435457. A bare 1 would not carry the mark of the division table.
        picker->DataSource()->LocateID(1 | 0x10000000);
        picker->SelectButton->click();
    });
    // The call reports through pending, while the caption is caught by the step queued above, so
    // both are checked after it returns.
    office.AssignLinkedPosition(0, 1, scalar(QStringLiteral("SELECT mid FROM people WHERE login = 'morozov'")).toInt(), 1, 0,
                                pending);
    EXPECT_EQ(caption, QStringLiteral("Связанная должность (24030 Начальник отдела), выберите назначение"));
    EXPECT_EQ(pending.size(), 3);
}

TEST_F(StaffFrameDemo, TheUndoAndRestoreActionsFindTheirServiceRecordsInTheDemo)
{
    TPersonnelAssignmentFrame office;
    office.Setup(QStringLiteral("division_personnel"), QStringLiteral("dpid"), QStringLiteral("sdid"),
                 QStringLiteral("divisionname"), QStringLiteral("struct_divisions"), QStringLiteral("sdid"), 0x10000000, 0);
    office.PrepareWorkTables(1);
    office.LoadTree();
    // The clerk appointed two days ago: the appointment undo passes its checks.
    office.SelectNode(office.FindNodeById(14));
    {
        // Each driver lives in its own block, so the steps and boxes of one action don't mix with
        // those of the next.
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        office.btnCancelAppointment->click();
        // Asserted, not just expected, because the next line reads the first element.
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Назначение отменено"));
    }
    EXPECT_EQ(office.Pending().size(), 3);
    // The engineer transferred three days ago: the movement form opens for the return.
    office.PrepareWorkTables(1);
    office.LoadTree();
    // The node is looked up after the reload instead of being kept from the earlier tree.
    office.SelectNode(office.FindNodeById(15));
    {
        ModalDriver boxes;
        QString order;
        boxes.then([&](QWidget *w) {
            // The class name is enough to tell which form opened. It is then closed at once, so
            // the return itself is not carried out here.
            order = w->metaObject()->className();
            w->close();
        });
        office.btnCancelTransfer->click();
        EXPECT_EQ(order, QStringLiteral("TxpPersonnelEditForm"));
    }
    // The dismissed teacher is offered on a vacant teacher row of the tactics cathedra.
    TPersonnelAssignmentFrame cathedra;
    cathedra.Setup(QStringLiteral("cathedra_personnel"), QStringLiteral("cpid"), QStringLiteral("cid"),
                   QStringLiteral("cathedra"), QStringLiteral("cathedras"), QStringLiteral("idcathedra"), 0x20000000, 2);
    cathedra.PrepareWorkTables(1);
    cathedra.LoadTree();
    // The button's click takes no argument, so the row has to be selected first.
    cathedra.SelectNode(cathedra.FindNodeById(3));
    QString listed;
    {
        ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className();
            // Nothing is located beforehand: the id read is that of the record on which the picker
            // opens. It must equal the key of the dismissal record found by the query below.
            listed = QString::number(picker->DataSource()->CurrentID());
            picker->close();
        });
        cathedra.RestoreButton->click();
    }
    EXPECT_EQ(listed, scalar(QStringLiteral("SELECT s.xp_key FROM xp_teacher_stag s JOIN people p ON p.mid = s.mid "
                                            "WHERE p.login = 'grigoriev' AND s.name = 'Увольнение с должности'")));
}

} // namespace
