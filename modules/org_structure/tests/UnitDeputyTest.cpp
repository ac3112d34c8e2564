// The deputies of a unit's staff slots stored by the unit's own form: the
// division, the faculty and the cathedra each opened as their lists open
// them, the deputy assigned or undone on the page "Штат", and "Сохранить"
// of the form writing it with the unit.

#include "OrgFormFixture.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "PgTestDatabase.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "personnel/PersonnelAssignmentFrameUnit.h"
#include "PickerChoice.h"
#include "StaffFixtures.h"
#include "qdmButtonEdit.h"

#include <QDate>
#include <QTest>

namespace {

using xp::testing::ModalDriver;

// One unit of each kind with the same staff: a head (…1), the holder Ершова
// (…2) and a part of her slot held by Титов (…3); the deputies' shared week
// and orders beside it.
const char *const DeputyFixture =
    "INSERT INTO positions (pid, name, civil_or_military) VALUES (9101, 'Начальник', 1), (9102, 'Инженер', 0);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович'), "
    "(9202, 'Ершова', 'Ольга', 'Ивановна'), (9203, 'Титов', 'Павел', 'Сергеевич');"
    "INSERT INTO xp_personal_file (mid, workstatus, \"Position\") VALUES (9201, 'Работает', 9101), "
    "(9202, 'Работает', 9102), (9203, 'Работает', 9102);"
    "INSERT INTO teachers (mid, cid) VALUES (9201, -1), (9202, -1), (9203, -1);"
    "INSERT INTO struct_divisions_levels (sdlid, levelname) VALUES (9001, 'Отдел');"
    "INSERT INTO struct_divisions (sdid, divisionname, sdlid, code, f_owner, status) VALUES "
    "(9301, 'Отдел кадров', 9001, '01', 0, 0);"
    "INSERT INTO faculty (idfaculty, faculty, subdivision_code, state, f_owner) VALUES "
    "(9501, 'Инженерный факультет', '05', 'Действующий', 0);"
    "INSERT INTO cathedras (idcathedra, cathedra, subdivision_code, faculty, state, cathtype) VALUES "
    "(9601, 'Кафедра связи', '06', 9501, 'Действующая', 0);"
    "INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, date, rate, pos_overlay, pos_overlay_type, "
    "code) VALUES (9401, NULL, 9301, 9101, 9201, '2024-09-01', 100, false, NULL, '010'), "
    "(9402, NULL, 9301, 9102, 9202, '2023-02-15', 100, false, NULL, '030'), "
    "(9403, 9402, 9301, 9102, 9203, NULL, 50, true, 0, NULL);"
    "INSERT INTO faculty_personnel (fpid, main_fpid, facultyid, positionid, mid, date, rate, pos_overlay, "
    "pos_overlay_type, code) VALUES (9411, NULL, 9501, 9101, 9201, '2024-09-01', 100, false, NULL, '010'), "
    "(9412, NULL, 9501, 9102, 9202, '2023-02-15', 100, false, NULL, '030'), "
    "(9413, 9412, 9501, 9102, 9203, NULL, 50, true, 0, NULL);"
    "INSERT INTO cathedra_personnel (cpid, main_cpid, cid, positionid, mid, date, rate, pos_overlay, pos_overlay_type, "
    "code) VALUES (9421, NULL, 9601, 9101, 9201, '2024-09-01', 100, false, NULL, '010'), "
    "(9422, NULL, 9601, 9102, 9202, '2023-02-15', 100, false, NULL, '030'), "
    "(9423, 9422, 9601, 9102, 9203, NULL, 50, true, 0, NULL);"
    "INSERT INTO c_fire_reason (id, code, shortname) VALUES (9971, '02', 'по собственному желанию');";

// The unit forms, as the lists open them, with their staff tables.
struct TOwner
{
    const char *Name;
    const char *Table, *Key;
    qint32 Id;
    const char *Staff, *StaffKey;
    qint32 Kind; // the unit kind of the deputy history
    qint32 Holder; // the holder's slot
};
const TOwner Owners[] = {
    {"division", "struct_divisions", "sdid", 9301, "division_personnel", "dpid", 0, 9402},
    {"faculty", "faculty", "idfaculty", 9501, "faculty_personnel", "fpid", 1, 9412},
    {"cathedra", "cathedras", "idcathedra", 9601, "cathedra_personnel", "cpid", 2, 9422},
};

class UnitDeputy : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(DeputyFixture) + QString::fromUtf8(xp::testing::DeputyWeekAndOrders));
    }
    TxpOrgUnitEditForm *open(const TOwner &O)
    {
        return OrgFormTest::open<TxpOrgUnitEditForm>(QString::fromUtf8(O.Table), QString::fromUtf8(O.Key), O.Id);
    }
    QString deputy(const TOwner &O)
    {
        return scalar(QStringLiteral("SELECT concat_ws(':', coalesce(deputy_type, '-'), coalesce(deputy_mid, -1), "
                                     "coalesce(deputy_date_start::text, '-'), coalesce(deputy_date_end::text, '-'), "
                                     "coalesce(deputy_orderid, -1)) FROM %1 WHERE %2 = %3")
                          .arg(QLatin1String(O.Staff), QLatin1String(O.StaffKey))
                          .arg(O.Holder));
    }
    QString history()
    {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', id_position, dep_type, mid, date_start, "
                                     "coalesce(date_end::text, '-'), orderid, deputy_type, "
                                     "array_to_string(ARRAY(SELECT unnest(sheids) ORDER BY 1), '/')), "
                                     "',' ORDER BY id_position) FROM deputy_history"));
    }
    // "Назначить замещение" on the selected slot, the dialog filled as its
    // user fills it: the deputy and the order chosen in their pickers; the
    // question of the holder's lessons answered by Lessons.
    void assign(TxpOrgUnitEditForm *f, const QString &Order, const QString &Lessons)
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) {
            ASSERT_EQ(w->objectName(), QStringLiteral("xpDeputy2EditForm"));
            w->findChild<TcxComboBox *>(QStringLiteral("cbDeputyType"))->setCurrentIndex(0);
            QTest::mouseClick(w->findChild<TqdmButtonEdit *>(QStringLiteral("eDeputy"))->Button(), Qt::LeftButton);
            w->findChild<TcxRxDateEdit *>(QStringLiteral("eDateStart"))->setDate(QDate(2020, 1, 15));
            w->findChild<TcxRxDateEdit *>(QStringLiteral("eDateEnd"))->setDate(QDate(2099, 12, 31));
            QTest::mouseClick(w->findChild<TqdmButtonEdit *>(QStringLiteral("eOrder"))->Button(), Qt::LeftButton);
            QTest::mouseClick(w->findChild<TAdvGlowButton *>(QStringLiteral("SaveButton")), Qt::LeftButton);
        });
        const QString deputyName = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9203, 0)"));
        // After each picker the dialog is active again, still in its first action.
        driver.then([deputyName](QWidget *w) { xp::testing::chooseInPicker(w, deputyName); });
        driver.leaveOpen();
        driver.then([Order](QWidget *w) { xp::testing::chooseInPicker(w, Order); });
        driver.leaveOpen();
        driver.press(Lessons);
        QTest::mouseClick(f->PersonnelAssignmentFrame->DeputyAddButton, Qt::LeftButton);
        EXPECT_EQ(driver.pending(), 0);
    }
    // A value of the form's own session (its work tables).
    QString work(const QString &Sql) { return xp::testing::workValue(dm(), Sql); }
    QString lessons()
    {
        return scalar(QStringLiteral("SELECT string_agg(sheid || '=' || array_to_string(teacher_mid, '/'), ',' ORDER BY "
                                     "sheid) FROM qdm_schedule WHERE sheid BETWEEN 9951 AND 9955"));
    }
};

TEST_F(UnitDeputy, ADeputyAssignedOnTheStaffPageIsStoredWithTheUnitByItsSave)
{
    for (const TOwner &o : Owners) {
        SCOPED_TRACE(o.Name);
        TxpOrgUnitEditForm *f = open(o);
        ASSERT_TRUE(f);
        ASSERT_NO_FATAL_FAILURE(clickStaffSlot(f, o.Holder));
        assign(f, QStringLiteral("15"), QStringLiteral("Нет"));
        // Twice before saving: one override with the second values, and
        // Ершова's lessons of the period go to him.
        assign(f, QStringLiteral("16"), QStringLiteral("Да"));
        EXPECT_EQ(work(QStringLiteral("SELECT array_to_string(ARRAY(SELECT DISTINCT unnest(sheids) ORDER BY 1), '/') "
                                      "FROM tmpCPdep WHERE id = %1")
                           .arg(o.Holder)),
                  QStringLiteral("9951/9952/9953/9954"));
        EXPECT_EQ(work(QStringLiteral("SELECT concat_ws(':', count(*), min(deputy_orderid), min(deputy_mid), "
                                      "min(original_mid)) FROM tmpCPdep")),
                  QStringLiteral("1:9982:9203:9202"));
        EXPECT_EQ(f->PersonnelAssignmentFrame->Pending().size(), 6);
        QTreeWidgetItem *node = f->PersonnelAssignmentFrame->FindNodeById(o.Holder);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->text(11), QStringLiteral("Титов П.С. ВРИО с 15.01.2020 по 31.12.2099"));
        ASSERT_FALSE(f->PersonnelAssignmentFrame->Pending().isEmpty());
        // Nothing is stored before the form's save.
        EXPECT_EQ(deputy(o), QStringLiteral("-:-1:-:-:-1"));
        EXPECT_EQ(history(), QString());
        // Only the rates of the engineers (1.5) are told after the save.
        EXPECT_EQ(save(f, {"Ок"}).size(), 1);
        EXPECT_TRUE(f->LastSaveOK);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(lessons(), QStringLiteral("9951=9203,9952=9203,9953=9203,9954=9203,9955=9201"));
        EXPECT_EQ(deputy(o), QStringLiteral("ВРИО:9203:2020-01-15:2099-12-31:9982"));
        // The first assignment's history row was replaced by the second.
        EXPECT_EQ(history(), QStringLiteral("%1:%2:9203:2020-01-15:2099-12-31:9982:ВРИО:9951/9952/9953/9954")
                                 .arg(o.Holder)
                                 .arg(o.Kind));
        dropForms();
        sql(QStringLiteral("UPDATE qdm_schedule SET teacher_mid = ARRAY[9202] WHERE sheid BETWEEN 9951 AND 9954; "
                           "DELETE FROM deputy_history"));
    }
}

// "Отменить замещение" on a slot stores the undone deputy at once through
// the unit's own save, which closes the form; beside other changes of the
// staff it is refused.
TEST_F(UnitDeputy, UndoingADeputyNeedsNoOtherChangesThenSavesTheUnitAndForgetsTheDeputy)
{
    for (const TOwner &o : Owners) {
        SCOPED_TRACE(o.Name);
        sql(QStringLiteral("UPDATE %1 SET deputy_type = 'ВРИО', deputy_mid = 9203, deputy_date_start = '2020-02-01', "
                           "deputy_orderid = 9981 WHERE %2 = %3; "
                           "INSERT INTO deputy_history (id_position, dep_type, mid, date_start, orderid, deputy_type) "
                           "VALUES (%3, %4, 9203, '2020-02-01', 9981, 'ВРИО')")
                .arg(QLatin1String(o.Staff), QLatin1String(o.StaffKey))
                .arg(o.Holder)
                .arg(o.Kind));
        TxpOrgUnitEditForm *f = open(o);
        ASSERT_TRUE(f);
        // Beside another change of the staff the undo is refused and
        // nothing is saved.
        copyStaffSlot(f, o.Holder - 1);
        ASSERT_NO_FATAL_FAILURE(clickStaffSlot(f, o.Holder));
        {
            ModalDriver driver;
            driver.press(QStringLiteral("Ок"));
            QTest::mouseClick(f->PersonnelAssignmentFrame->btnCancelDeputy, Qt::LeftButton);
            ASSERT_EQ(driver.seen().size(), 1);
            EXPECT_EQ(driver.seen().first().text,
                      QStringLiteral("Перед отменой замещения сохраните или отмените все остальные изменения"));
        }
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(deputy(o), QStringLiteral("ВРИО:9203:2020-02-01:-:9981"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(o.Staff))), QStringLiteral("3"));
        dropForms();
        f = open(o);
        ASSERT_TRUE(f);
        ASSERT_NO_FATAL_FAILURE(clickStaffSlot(f, o.Holder));
        QStringList seen;
        {
            ModalDriver driver;
            driver.press(QStringLiteral("Ок"));
            driver.press(QStringLiteral("Ок"));
            QTest::mouseClick(f->PersonnelAssignmentFrame->btnCancelDeputy, Qt::LeftButton);
            for (const auto &b : driver.seen())
                seen << b.text;
        }
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen.first(), QStringLiteral("Замещение отменено"));
        EXPECT_TRUE(f->LastSaveOK) << seen.join(u'|').toStdString();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(deputy(o), QStringLiteral("-:-1:-:-:-1"));
        EXPECT_EQ(history(), QString());
        dropForms();
    }
}

// A deputy still to come fills the dialog of "Назначить замещение"; a new
// start replaces the deputy's history row by what it was stored with, and
// the unit's save keeps the history of the other slot.
TEST_F(UnitDeputy, AFutureDeputyPrefillsTheDialogAndItsHistoryRowIsReplacedEvenWithANewStart)
{
    for (const TOwner &o : Owners) {
        SCOPED_TRACE(o.Name);
        const qint32 head = o.Holder - 1;
        sql(QStringLiteral("UPDATE %1 SET deputy_type = 'ВРИД', deputy_mid = 9203, deputy_date_start = '2090-05-01', "
                           "deputy_date_end = '2090-06-01', deputy_orderid = 9981 WHERE %2 = %3; "
                           "INSERT INTO deputy_history (id_position, dep_type, mid, date_start, date_end, orderid, "
                           "deputy_type) VALUES (%3, %4, 9203, '2090-05-01', '2090-06-01', 9981, 'ВРИД'), "
                           "(%5, %4, 9203, '2090-05-01', '2090-06-01', 9982, 'ВРИД')")
                .arg(QLatin1String(o.Staff), QLatin1String(o.StaffKey))
                .arg(o.Holder)
                .arg(o.Kind)
                .arg(head));
        TxpOrgUnitEditForm *f = open(o);
        ASSERT_TRUE(f);
        ASSERT_NO_FATAL_FAILURE(clickStaffSlot(f, o.Holder));
        {
            ModalDriver driver;
            driver.passBusyWindows();
            driver.then([](QWidget *w) {
                ASSERT_EQ(w->objectName(), QStringLiteral("xpDeputy2EditForm"));
                EXPECT_EQ(w->findChild<TcxComboBox *>(QStringLiteral("cbDeputyType"))->currentText(), QStringLiteral("ВРИД"));
                EXPECT_TRUE(w->findChild<TqdmButtonEdit *>(QStringLiteral("eDeputy"))->Text().startsWith(QStringLiteral("Титов")))
                    << w->findChild<TqdmButtonEdit *>(QStringLiteral("eDeputy"))->Text().toStdString();
                auto *start = w->findChild<TcxRxDateEdit *>(QStringLiteral("eDateStart"));
                EXPECT_EQ(start->Date(), QDate(2090, 5, 1));
                EXPECT_EQ(w->findChild<TcxRxDateEdit *>(QStringLiteral("eDateEnd"))->Date(), QDate(2090, 6, 1));
                EXPECT_EQ(w->findChild<TqdmButtonEdit *>(QStringLiteral("eOrder"))->Text(), QStringLiteral("15 от 20.02.2030"));
                start->setDate(QDate(2090, 5, 10));
                QTest::mouseClick(w->findChild<TAdvGlowButton *>(QStringLiteral("SaveButton")), Qt::LeftButton);
            });
            QTest::mouseClick(f->PersonnelAssignmentFrame->DeputyAddButton, Qt::LeftButton);
            EXPECT_EQ(driver.pending(), 0);
        }
        save(f, {"Ок"});
        EXPECT_TRUE(f->LastSaveOK);
        EXPECT_EQ(deputy(o), QStringLiteral("ВРИД:9203:2090-05-10:2090-06-01:9981"));
        EXPECT_EQ(history(), QStringLiteral("%1:%3:9203:2090-05-01:2090-06-01:9982:ВРИД:,"
                                            "%2:%3:9203:2090-05-10:2090-06-01:9981:ВРИД:")
                                 .arg(head)
                                 .arg(o.Holder)
                                 .arg(o.Kind));
        dropForms();
        sql(QStringLiteral("DELETE FROM deputy_history"));
    }
}

// The holder dismissed on the page "Штат" ends the current deputy on the
// dismissal's date without the deputy dialog; the unit's save writes only
// that end date to the deputy.
TEST_F(UnitDeputy, EndingWithADateWritesOnlyTheEndDateWithoutTheDialog)
{
    for (const TOwner &o : Owners) {
        SCOPED_TRACE(o.Name);
        sql(QStringLiteral("UPDATE %1 SET deputy_type = 'ВРИО', deputy_mid = 9203, deputy_date_start = '2020-02-01', "
                           "deputy_orderid = 9981 WHERE %2 = %3")
                .arg(QLatin1String(o.Staff), QLatin1String(o.StaffKey))
                .arg(o.Holder));
        TxpOrgUnitEditForm *f = open(o);
        ASSERT_TRUE(f);
        ASSERT_NO_FATAL_FAILURE(clickStaffSlot(f, o.Holder));
        QStringList seen;
        {
            ModalDriver driver;
            driver.passBusyWindows();
            driver.then([](QWidget *w) {
                ASSERT_EQ(w->objectName(), QStringLiteral("xpPersonnelEditForm"));
                // The order as its picker leaves it.
                w->findChild<TqdmButtonEdit *>(QStringLiteral("edOrder"))->setProperty("Tag", 9981);
                w->findChild<TcxRxDateEdit *>(QStringLiteral("edOrderDate"))->setDate(QDate(2030, 3, 1));
                w->findChild<TcxComboBox *>(QStringLiteral("edReason"))->setCurrentIndex(0);
                QTest::mouseClick(w->findChild<TAdvGlowButton *>(QStringLiteral("SaveButton")), Qt::LeftButton);
            });
            // The deputy's end told.
            driver.press(QStringLiteral("Ок"));
            QTest::mouseClick(f->PersonnelAssignmentFrame->PersonnelDeleteButton, Qt::LeftButton);
            for (const auto &b : driver.seen()) {
                EXPECT_NE(b.className, QLatin1String("TxpDeputy2EditForm"));
                if (b.className != QLatin1String("TxpPersonnelEditForm"))
                    seen << b.text;
            }
        }
        EXPECT_EQ(seen, QStringList{QStringLiteral("Замещение \"Титов П.С. ВРИО с 01.02.2020\" будет прекращено той же датой")});
        // Nothing is stored before the form's save.
        EXPECT_EQ(deputy(o), QStringLiteral("ВРИО:9203:2020-02-01:-:9981"));
        save(f, {"Ок"});
        EXPECT_TRUE(f->LastSaveOK);
        EXPECT_EQ(deputy(o), QStringLiteral("ВРИО:9203:2020-02-01:2030-03-01:9981"));
        dropForms();
    }
}

} // namespace
