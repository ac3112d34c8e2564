// The position picker against the real data service: the classifier places,
// the caller's filter, the used positions, the "none" row of a single
// choice, and the keys handed back.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpPositionSelectorUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>

#include <memory>

namespace {

// Puts a few positions into each classifier section so that the complete lists can be compared;
// one of them, 9502, is also held by a staff row.
class PositionSelector : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Old rows are removed first, staff before the positions they refer to. 9531 has razdel 0
        // and 9532 has NULL, to show that both count as unclassified. The staff row has no person,
        // so a vacant slot is enough to make 9502 a used position.
        const QString error = db().errorOf(QStringLiteral(
            "DELETE FROM cathedra_personnel WHERE cid = 9790; DELETE FROM positions WHERE pid BETWEEN 9500 AND 9599;"
            "INSERT INTO positions (pid, name, shortname, main_position_code, part_time_position_code, civil_or_military, razdel) VALUES"
            " (9501, 'Инженер', 'Инж.', '22446', NULL, 0, 1), (9502, 'Водитель', 'Вод.', '11442', '01', 0, 1),"
            " (9511, 'Командир взвода', 'Ком. взв.', '301', NULL, 1, 2), (9521, 'Стрелок', NULL, '501', NULL, 1, 3),"
            " (9531, 'Методист', 'Метод.', NULL, NULL, 0, 0), (9532, 'Лаборант', NULL, NULL, NULL, 0, NULL);"
            "INSERT INTO cathedra_personnel (cid, positionid, mid, rate) VALUES (9790, 9502, NULL, 100);"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Gives the list as key:name lines in the order shown. Column 0 is the key and column 2 the
    // full name; column 1, the code, is left out.
    static QStringList rows(TPositionSelector &f)
    {
        // Loads without the busy window, which would otherwise come up in a test that has no
        // ModalDriver to deal with it.
        f.DataSource()->ShowIndicator = false;
        f.Refresh();
        QStringList out;
        const xp::MemTable *t = f.DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->text(r, 0) + QLatin1Char(':') + t->text(r, 2);
        return out;
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
};

// One form serves all the steps, so each step builds on the settings left by the one before.
TEST_F(PositionSelector, ThePlacesOfTheClassifiersAndTheNoneRowOfASingleChoice)
{
    TPositionSelector f;
    struct Case
    {
        int Place;
        int Razdel;
        QStringList Rows;
    };
    // The "none" row sorts by its name among the others.
    for (const Case &c : QList<Case>{{0, 1, {"9502:Водитель", "9501:Инженер", "0: не выбрано"}},
                                     {1, 2, {"9511:Командир взвода", "0: не выбрано"}},
                                     {2, 3, {"0: не выбрано", "9521:Стрелок"}},
                                     {3, 0, {"9532:Лаборант", "9531:Методист", "0: не выбрано"}}}) {
        // The place in the box is not the stored section number: places 0, 1 and 2 stand for
        // razdel 1, 2 and 3, and the last place for razdel 0.
        f.cbRazdel->setCurrentIndex(c.Place);
        EXPECT_EQ(f.Razdel(), c.Razdel);
        // The "none" row has key 0 and a name that begins with a space. The expected order, after
        // "Методист" and before "Стрелок", relies on a database collation that passes over that
        // space.
        EXPECT_EQ(rows(f), c.Rows) << c.Place;
    }
    // The caller's filter follows the classifier's condition.
    f.cbRazdel->setCurrentIndex(0);
    // The text goes into the WHERE clause as it stands, so it has to bring its own leading AND.
    f.Filter = QStringLiteral(" AND pid <> 9501");
    EXPECT_EQ(rows(f), (QStringList{"9502:Водитель", "0: не выбрано"}));
    // Several rows may be chosen: no "none" row.
    f.Filter.clear();
    f.SetMultiSelect(true);
    EXPECT_EQ(rows(f), (QStringList{"9502:Водитель", "9501:Инженер"}));
    // The used positions: classifier positions some staff holds.
    f.cbUsed->setChecked(true);
    EXPECT_EQ(rows(f), QStringList{"9502:Водитель"});
    QString sql;
    f.GetSQL(sql);
    // The used condition joins the holders from three staff tables. Its razdel = 0 branch lets
    // unclassified positions through whether or not anyone holds them.
    EXPECT_TRUE(sql.startsWith(QStringLiteral(
        "SELECT pid, CONCAT_WS('-', main_position_code, part_time_position_code) AS \"Код основной должности\", name AS "
        "\"Полное название\", shortname AS \"Сокращенное название\", CASE civil_or_military WHEN 0 THEN 'Гражданский' "
        "WHEN 1 THEN 'Военный' ELSE NULL END AS \"Гражд./ военный\" FROM Positions WHERE COALESCE(razdel,0)=1   AND "
        "(COALESCE(razdel,0)=0 OR pid IN ( SELECT positionid FROM cathedra_personnel UNION SELECT positionid FROM "
        "division_personnel UNION SELECT positionid FROM faculty_personnel ) ) ")))
        << sql.toStdString();
    // Sorting goes by column number, and 3 is the full name; a column added before it would change
    // the order and also the column rows() reads.
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" ORDER BY 3")));
}

// The real modal picker is driven here, so each answer is set up before ShowPositionSelector
// blocks.
TEST_F(PositionSelector, TheChoiceComesBackAsKeysAndACancelLeavesThemAlone)
{
    QStringList captions;
    QStringList hidden;
    // Marked holds the keys to tick, Current the row to stand on. The result joins the return
    // value and the keys, as in "1:9502".
    auto choose = [&](bool Multi, const QList<int> &Marked, int Current) {
        xp::testing::ModalDriver driver;
        // The list loads behind the busy window first.
        driver.leaveOpen();
        // Runs inside the modal loop, while choose() is still on the stack, so the captured
        // references to captions and hidden are valid.
        driver.then([&, Marked, Current](QWidget *w) {
            TPositionSelector *f = nullptr;
            // The window handed in need not be the picker, so the visible one is looked up among
            // the top-level windows.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TPositionSelector *>(top); p && p->isVisible())
                    f = p;
            ASSERT_TRUE(f) << w->metaObject()->className();
            captions << f->windowTitle();
            for (TAdvGlowButton *b : {f->AddButton, f->EditButton, f->DeleteButton, f->CloneButton})
                if (b->isHidden() && !b->isEnabled())
                    hidden << b->objectName();
            const xp::MemTable *t = f->DataSource()->MemTable();
            for (int id : Marked)
                f->DataGrid->setMarked(t->findRecord(0, id), true);
            // Without marks, the current row is what the single choice returns.
            f->DataSource()->LocateID(Current);
            f->SelectButton->click();
        });
        QString keys = QStringLiteral("old");
        const bool ok = ShowPositionSelector(QString(), Multi, keys);
        return QStringLiteral("%1:%2").arg(ok).arg(keys);
    };
    EXPECT_EQ(choose(false, {}, 9502), QStringLiteral("1:9502"));
    // The marked rows in the order shown (by name).
    EXPECT_EQ(choose(true, {9501, 9502}, 9501), QStringLiteral("1:9502,9501"));
    EXPECT_EQ(captions, (QStringList{"Выберите должность", "Выберите должность"}));
    // Four editing buttons, hidden and disabled, in each of the two runs.
    EXPECT_EQ(hidden.size(), 8);
    {
        xp::testing::ModalDriver driver;
        driver.leaveOpen();
        driver.closeWindow();
        QString keys = QStringLiteral("old");
        EXPECT_FALSE(ShowPositionSelector(QString(), false, keys));
        // On cancel the caller's string must stay as it was, so "old" would show any overwriting.
        EXPECT_EQ(keys, QStringLiteral("old"));
    }
}

} // namespace
