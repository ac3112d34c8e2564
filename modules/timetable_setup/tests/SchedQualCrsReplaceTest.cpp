// The replacement of disciplines by curriculum: the header of the demand,
// one list per foreign discipline with the closest match chosen, the select
// of the chosen pairs and the three results.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "SchedQualCrsReplaceFormUnit.h"
#include "xpDataModuleUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>

namespace {

using xp::testing::ModalDriver;

// Demand 9331 lists "Тактика" (Б1.1), "Огневая подготовка" (meta "Огневая
// подготовка") and "Связь" (no alias), and requires "История России".
const char *const ReplaceFixture =
    "INSERT INTO preparation_structure (ps_id, name, abbreviation) VALUES (9361, 'Специалитет', 'СПЦ');"
    "INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES"
    " (9351, '56.05.04', 'Управление подразделениями');"
    "INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, program_level) VALUES (9311, 'ВУС', 9351, 9361);"
    "INSERT INTO militaryprofession (mpid, name, shortname, edu_direct_id) VALUES (9301, 'Командная тактическая', 'КТ', 9311);"
    "INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES (9331, 9301, 'Командная', 'РУП-7');"
    "INSERT INTO meta_course (id, name, shortname, status) VALUES (9085, 'Огневая подготовка', 'ОП', 0);"
    "INSERT INTO courses (cid, title, alias, course_index, status, meta_course) VALUES"
    " (9081, 'Тактика', 'ТАК', 'Б1.1', 0, NULL), (9082, 'История России', 'ИР', 'Б1.2', 0, NULL),"
    " (9083, 'Стрельба', 'СТР', 'Б1.3', 0, 9085), (9084, 'Связь', '', 'Б1.4', 0, NULL),"
    " (9086, 'Тактика', 'ТК', 'Б2.1', 0, NULL), (9087, 'Огневая', 'ОГ', 'Б2.2', 0, 9085),"
    " (9088, 'Радиодело', '', 'Б2.3', 0, NULL);"
    "INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (9331, 9081), (9331, 9083), (9331, 9084);"
    "INSERT INTO q_demand_req (q_demand_id, cid) VALUES (9331, 9082);";

// The tests fill the form's public fields, call Prepare, and then read the edits, the Combos and
// the text of GetReplacementSQL. The fixture's courses 9081 to 9084 belong to demand 9331; 9086 to
// 9088 are foreign to it.
class SchedQualCrsReplace : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ReplaceFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    static QStringList items(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
};

TEST_F(SchedQualCrsReplace, EachForeignDisciplineGetsItsClosestMatch)
{
    TSchedQualCrsReplaceForm f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Замена дисциплин по учебному плану"));
    // The ids are deliberately not in title order, since the rows are expected sorted by title.
    // 9082 is itself required by the demand and should be matched with itself.
    f.CourseIds = QStringLiteral("9086,9082,9087,9088");
    f.DemandId = 9331;
    f.GroupName = QStringLiteral("А-11");
    // The group, demand and course ids have to be set by now, as the checks below read what
    // Prepare made of them.
    f.Prepare();
    EXPECT_EQ(f.edtGroup->text(), QStringLiteral("А-11"));
    // These values follow the keys from demand 9331: its own d_num, the short name of profession
    // 9301, then through direction 9311 the index and title of 9351 and the abbreviation of level
    // 9361.
    EXPECT_EQ(f.edtDemands->text(), QStringLiteral("РУП-7"));
    EXPECT_EQ(f.edtMilitary->text(), QStringLiteral("КТ"));
    EXPECT_EQ(f.edtCivil->text(), QStringLiteral("56.05.04 Управление подразделениями"));
    EXPECT_EQ(f.edtLevel->text(), QStringLiteral("СПЦ"));
    // Rows by combined title; the chosen item first in its list.
    struct Case
    {
        int tag;
        QString first;
        QString chosen;
    } cases[] = {
        {9082, QStringLiteral("История России Б1.2"), QStringLiteral("История России Б1.2")},
        {9087, QStringLiteral("Стрельба Б1.3"), QStringLiteral("Стрельба Б1.3")},
        // The empty aliases order alike, but choose nothing.
        {9088, QStringLiteral("Связь Б1.4"), QString()},
        {9086, QStringLiteral("Тактика Б1.1"), QStringLiteral("Тактика Б1.1")},
    };
    // Fatal, because the loop below indexes Combos up to 3.
    ASSERT_EQ(f.Combos.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Case &c = cases[i];
        QComboBox *combo = f.Combos[i];
        // The Tag property carries the id of the foreign course, which ties a list to its
        // discipline whatever its position.
        EXPECT_EQ(combo->property("Tag").toInt(), c.tag) << i;
        // Three rows of q_demand_disciplines and one of q_demand_req make four items in each list.
        EXPECT_EQ(items(combo).size(), 4) << "the demand's disciplines and its requirement";
        EXPECT_EQ(items(combo).value(0), c.first) << c.tag;
        // 9087 finds 9083 through the shared meta course 9085, although their titles differ. 9086
        // finds 9081 by the equal title, although the aliases differ. 9088 shares only an empty
        // alias with 9084: that item comes first, but the current text stays empty.
        EXPECT_EQ(combo->currentText(), c.chosen) << c.tag << " (an empty alias matches nothing)";
    }
    // The leading row of zeros names the columns and keeps the select valid when no pair is
    // chosen. The pairs follow in the order of the lists as demand, old course, new course. 9088
    // has no choice and adds no row, while 9082 is listed even though it maps to itself.
    EXPECT_EQ(f.GetReplacementSQL(), QStringLiteral("select 9331 as demand, 0 as old_cid, 0 as new_cid \r\nunion select 9331, 9082, 9082 "
                                                    "\r\nunion select 9331, 9087, 9083 \r\nunion select 9331, 9086, 9081 "));
    QVariant n;
    // Running the text as a subquery proves that it is valid SQL: the row of zeros and three pairs
    // give 4.
    dm().GetValueFromSQL(n, QStringLiteral("select count(*) from (") + f.GetReplacementSQL() + QStringLiteral(") x"));
    EXPECT_EQ(n.toInt(), 4);
}

TEST_F(SchedQualCrsReplace, TheButtonsGiveTheirResults)
{
    struct Case
    {
        const char *button;
        // The four ways out have four different results, so closing the window can be told from
        // pressing a button; the null button stands for closing.
        int result;
    } cases[] = {{"Подтвердить и продолжить", 1}, {"Пропустить", 5}, {"Прервать", 3}, {nullptr, 2}};
    for (const Case &c : cases) {
        TSchedQualCrsReplaceForm f;
        // 9088 has no match, so confirming is also tested with nothing chosen.
        f.CourseIds = QStringLiteral("9088");
        f.DemandId = 9331;
        f.Prepare();
        // The answer is queued before ShowModal, which does not return until the window is
        // finished.
        ModalDriver d;
        if (c.button)
            d.press(QString::fromUtf8(c.button));
        else
            d.closeWindow();
        EXPECT_EQ(f.ShowModal(), c.result) << (c.button ? c.button : "closed");
    }
}

} // namespace
