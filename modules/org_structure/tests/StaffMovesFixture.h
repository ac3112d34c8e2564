#pragma once

// The staff moves of a division's page "Штат" as its user makes them: the
// division form opened as its list opens it, the slot clicked, the frame's
// button pressed, the movement form filled and saved by its own button, and
// the division's "Сохранить" storing the moves with the division.

#include "OrgFormFixture.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "PickerChoice.h"
#include "StaffFixtures.h"
#include "VarUtils.h"
#include "cxRxDateEdit.h"
#include "personnel/PersonnelAssignmentFrameUnit.h"
#include "cxComboBox.h"
#include "qdmButtonEdit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"

#include <QDate>
#include <QPointer>
#include <QTest>

#include <functional>

namespace org_form_tests {

class StaffMoves : public OrgFormTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The division form asks for a level.
        prepare(QString::fromUtf8(xp::testing::DivisionStaffFixture)
                + QStringLiteral("INSERT INTO struct_divisions_levels (sdlid, levelname) VALUES (9001, 'Отдел');"
                                 "UPDATE struct_divisions SET sdlid = 9001 WHERE sdid IN (9301, 9302);"));
        m_access.Levels.insert(QStringLiteral("Полные коды должностей"), QStringLiteral("Нет"));
    }
    void TearDown() override
    {
        xpApp().UserInfo->Mid = 0;
        OrgFormTest::TearDown();
    }

    // The division 9301 opened anew as its list opens it.
    TxpOrgUnitEditForm *openDivision()
    {
        dropForms();
        m_form = open<TxpOrgUnitEditForm>(QStringLiteral("struct_divisions"), QStringLiteral("sdid"), 9301);
        return m_form;
    }
    TPersonnelAssignmentFrame *frame() const { return m_form->PersonnelAssignmentFrame; }
    // The slot Row clicked, then Button.
    void press(TAdvGlowButton *Button, qint32 Row)
    {
        ASSERT_NO_FATAL_FAILURE(clickStaffSlot(m_form, Row));
        QTest::mouseClick(Button, Qt::LeftButton);
    }
    // The division's "Сохранить": the form is stored and closes; the rates
    // told after it are answered.
    void saveDivision()
    {
        const QStringList boxes = save(m_form, {QStringLiteral("Ок")});
        for (const QString &b : boxes)
            EXPECT_TRUE(b.contains(QStringLiteral("сумма ставок"))) << b.toStdString();
        EXPECT_TRUE(m_form->LastSaveOK);
        EXPECT_FALSE(m_form->isVisible());
    }
    QString stored(qint32 Owner) { return scalar(xp::testing::DivisionStaffRows(Owner)); }
    // A value from the form's work tables, "" for null.
    QString work(const QString &Sql) { return xp::testing::workValue(dm(), Sql); }
    // A control of the movement form by its name.
    template <class T = QWidget> static T *field(QWidget *Form, const char *Name)
    {
        auto *w = Form->findChild<T *>(QLatin1String(Name));
        EXPECT_TRUE(w) << Name;
        return w;
    }
    static TcxComboBox *combo(QWidget *Form, const char *Name) { return field<TcxComboBox>(Form, Name); }
    // A picker field as its picker leaves it: the chosen key in its tag.
    static void pick(QWidget *Form, const char *Name, qint32 Key) { field(Form, Name)->setProperty("Tag", Key); }
    // The movement form that Button opens on Row, given the order "15" that
    // its picker offers for the move and the date 1 March 2030, filled by Fill
    // (and, for an appointment, Person chosen in its picker, its summary
    // confirmed) and saved by its "Сохранить"; the texts of the other boxes,
    // each answered from Answers.
    QStringList move(TAdvGlowButton *Button, qint32 Row, const std::function<void(QWidget *)> &Fill,
                     const QStringList &Answers = {}, qint32 Person = 0)
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *f) {
            ASSERT_EQ(f->objectName(), QStringLiteral("xpPersonnelEditForm"));
            QTest::mouseClick(field<TqdmButtonEdit>(f, "edOrder")->Button(), Qt::LeftButton);
            field<TcxRxDateEdit>(f, "edOrderDate")->setDate(QDate(2030, 3, 1));
            Fill(f);
            if (Person != 0)
                QTest::mouseClick(field<TqdmButtonEdit>(f, "edPerson")->Button(), Qt::LeftButton);
            auto *save = field<TAdvGlowButton>(f, "SaveButton");
            ASSERT_TRUE(save->isVisible() && save->isEnabled());
            QTest::mouseClick(save, Qt::LeftButton);
        });
        driver.then([](QWidget *w) { xp::testing::chooseInPicker(w, QStringLiteral("15")); });
        // The movement form active again, still in its first action.
        driver.leaveOpen();
        if (Person != 0) {
            const QString name = scalar(QStringLiteral("SELECT xp_f_get_mid_fio(%1, 0)").arg(Person));
            driver.then([name](QWidget *w) { xp::testing::chooseInPicker(w, name); });
            driver.leaveOpen();
            driver.press(QStringLiteral("Ок"));
            driver.leaveOpen();
        }
        for (const QString &a : Answers)
            driver.press(a);
        press(Button, Row);
        EXPECT_EQ(driver.pending(), 0);
        QStringList texts;
        // The boxes: not the form, its picker or the busy window of the list.
        const QStringList others{QStringLiteral("TxpPersonnelEditForm"), QStringLiteral("TxpLookupForm"),
                                 QStringLiteral("TxpFindIndicatorForm")};
        for (const auto &seen : driver.seen())
            if (!others.contains(seen.className))
                texts << seen.text;
        return texts;
    }
    // The half-rate part 9403 (Титов) gets the deputy Морозов (ВРИО from
    // 10.01.2020 by the suite's order 9981); a vacant half part 9410 of the
    // same post lies beside it. The division is opened.
    void givePartADeputy()
    {
        sql(QStringLiteral("UPDATE division_personnel SET deputy_type = 'ВРИО', deputy_mid = 9201, "
                           "deputy_date_start = '2020-01-10', deputy_orderid = 9981 WHERE dpid = 9403;"
                           "INSERT INTO deputy_history (id_position, dep_type, mid, date_start, orderid, "
                           "deputy_type) VALUES (9403, 0, 9201, '2020-01-10', 9981, 'ВРИО');"
                           "INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, rate, "
                           "pos_overlay) VALUES (9410, 9402, 9301, 9102, NULL, 50, false)"));
        ASSERT_TRUE(openDivision());
    }
    // A move that vacates that part warns once that the deputy ends.
    static void expectDeputyEndWarned(const QStringList &Texts)
    {
        ASSERT_EQ(Texts.size(), 1);
        EXPECT_TRUE(Texts[0].startsWith(QStringLiteral("Замещение \"Морозов А.П. ВРИО с 10.01.2020"))) << Texts[0].toStdString();
    }
    // The same warning, the deputy ended on the part while it was still
    // there, and the part gone from the tree.
    void expectPartsDeputyEnded(const QStringList &Texts)
    {
        ASSERT_NO_FATAL_FAILURE(expectDeputyEndWarned(Texts));
        EXPECT_EQ(work(QStringLiteral("SELECT concat_ws(':', deputy_mid, deputy_date_end) FROM tmpCPdep WHERE id = 9403")),
                  QStringLiteral("9201:2030-03-01"));
        EXPECT_EQ(frame()->FindNodeById(9403), nullptr);
    }
    // The holder Ершова's deputy Титов (ВРИО from 10.01.2020) told to end on
    // the move's date, and ended so in the work table.
    void expectHoldersDeputyEnded(const QString &Text)
    {
        EXPECT_TRUE(Text.startsWith(QStringLiteral("Замещение \"Титов П.С. ВРИО с 10.01.2020")) &&
                    Text.endsWith(QStringLiteral("\" будет прекращено той же датой")))
            << Text.toStdString();
        EXPECT_EQ(work(QStringLiteral("SELECT concat_ws(':', deputy_mid, deputy_date_end) FROM tmpCPdep WHERE id = 9402")),
                  QStringLiteral("9203:2030-03-01"));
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

    QPointer<TxpOrgUnitEditForm> m_form;
};

} // namespace org_form_tests
