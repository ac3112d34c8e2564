// The curriculum replacement dialog: its header, the candidates of each
// foreign discipline in match order with the preselection, the select it
// returns and its modal results.

#include "ModalDriver.h"
#include "ModuleTest.h"

#include "SchedQualCrsReplaceFormUnit.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QStatusBar>

#include <memory>

namespace {

// Demand 96001 lists "Тактика Т.1", "Огневая подготовка О.1", "Связь С.1"
// (empty alias) and "Общая химия Х.2", and requires "Физика Ф.1"; demand
// 96002 lists nothing. Foreign: "Тактика Т.9" (empty alias), "Физика Ф.1",
// "Химия Х.1" (its meta short name "Хим" equals that of "Общая химия").
const char *const QualCrsFixture =
    "INSERT INTO meta_course (id, name, shortname) VALUES (96351, 'Тактика общая', 'ТО'), (96352, 'Тактика', 'Т'),"
    " (96353, 'Химия', 'Хим'), (96354, 'Химия общая', 'Хим');"
    "INSERT INTO courses (cid, title, alias, course_index, meta_course) VALUES"
    " (96301, 'Тактика', 'Такт', 'Т.1', 96352), (96302, 'Огневая подготовка', 'ОП', 'О.1', NULL),"
    " (96303, 'Связь', '', 'С.1', NULL), (96304, 'Общая химия', 'ОХ', 'Х.2', 96354),"
    " (96311, 'Тактика', '', 'Т.9', 96351), (96312, 'Физика', 'Физ', 'Ф.1', NULL),"
    " (96313, 'Химия', 'Хм', 'Х.1', 96353);"
    "INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (96001, 96301), (96001, 96302), (96001, 96303), (96001, 96304);"
    "INSERT INTO q_demand_req (q_demand_id, cid) VALUES (96001, 96312);"
    "INSERT INTO preparation_structure (ps_id, name, abbreviation) VALUES (96501, 'Специалитет', 'СП');"
    "INSERT INTO training_directions (training_direct_id, training_direct, training_index) VALUES (96601, 'Связь', '11.05.01');"
    "INSERT INTO edu_direction (edu_direct_id, training_direct_id, program_level) VALUES (96701, 96601, 96501);"
    "INSERT INTO militaryprofession (mpid, edu_direct_id, name, shortname) VALUES (96801, 96701, 'Связист', 'ВС-1');"
    "INSERT INTO qualif_demands (q_demand_id, mpid, d_num) VALUES (96001, 96801, 'РУП-7'), (96002, 96801, 'РУП-8');";

class QualCrsReplace : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(QualCrsFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    std::unique_ptr<TSchedQualCrsReplaceForm> prepared(qint32 Demand)
    {
        auto f = std::make_unique<TSchedQualCrsReplaceForm>();
        f->CourseIds = QStringLiteral("96313,96311, 96312");
        f->DemandId = Demand;
        f->GroupName = QStringLiteral("Л-11");
        f->Prepare();
        return f;
    }
    static QStringList items(const TcxComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
};

TEST_F(QualCrsReplace, PrepareFillsTheHeaderAndOneRowPerForeignDiscipline)
{
    auto f = prepared(96001);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Замена дисциплин по учебному плану"));
    EXPECT_EQ(f->edtGroup->text(), QStringLiteral("Л-11"));
    EXPECT_EQ(f->edtDemands->text(), QStringLiteral("РУП-7"));
    EXPECT_EQ(f->edtMilitary->text(), QStringLiteral("ВС-1"));
    EXPECT_EQ(f->edtCivil->text(), QStringLiteral("11.05.01 Связь"));
    EXPECT_EQ(f->edtLevel->text(), QStringLiteral("СП"));
    ASSERT_EQ(f->Combos.size(), 3);
    EXPECT_EQ(TSchedQualCrsReplaceForm::ComboTag(f->Combos[0]), 96311) << "rows by combined title";
    EXPECT_EQ(TSchedQualCrsReplaceForm::ComboTag(f->Combos[1]), 96312);
    EXPECT_EQ(TSchedQualCrsReplaceForm::ComboTag(f->Combos[2]), 96313);
    const int status = f->StatusBar1 ? f->StatusBar1->height() : 0;
    EXPECT_EQ(f->height(), f->GroupBox1->height() + f->Panel1->height() + status + 180 + 12);
}

TEST_F(QualCrsReplace, CandidatesComeInMatchOrderWithTheFirstMatchChosen)
{
    auto f = prepared(96001);
    struct Case
    {
        int row;
        const char *first;
        const char *chosen; // empty: nothing chosen
    };
    const Case cases[] = {
        // Same title, other index; "Связь" has an empty alias like the foreign one and does not match.
        {0, "Тактика Т.1", "Тактика Т.1"},
        // A required discipline is its own candidate.
        {1, "Физика Ф.1", "Физика Ф.1"},
        // The meta short name moves a candidate up without choosing it.
        {2, "Общая химия Х.2", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const TcxComboBox *combo = f->Combos[c.row];
        EXPECT_EQ(items(combo).size(), 5);
        EXPECT_EQ(items(combo).value(0), QString::fromUtf8(c.first));
        EXPECT_EQ(combo->currentIndex() >= 0 ? combo->currentText() : QString(), QString::fromUtf8(c.chosen));
    }
    EXPECT_EQ(f->GetReplacementSQL(), QStringLiteral("select 96001 as demand, 0 as old_cid, 0 as new_cid "
                                                     "\r\nunion select 96001, 96311, 96301 "
                                                     "\r\nunion select 96001, 96312, 96312 "));
    // The select runs as the editor inserts it.
    dm().ExecuteSQL(QStringLiteral("create temporary table tmp_rup (q_demand_id integer, sh_cid integer, rup_cid integer);"
                                   "insert into tmp_rup (q_demand_id, sh_cid, rup_cid) ")
                    + f->GetReplacementSQL());
    QString rows;
    dm().GetStringFromSQL(rows, QStringLiteral("select string_agg(concat_ws(':', sh_cid, rup_cid), ',' order by sh_cid) from tmp_rup"));
    EXPECT_EQ(rows, QStringLiteral("0:0,96311:96301,96312:96312"));
}

TEST_F(QualCrsReplace, ADemandWithoutDisciplinesGivesOnlyTheFirstRow)
{
    auto f = prepared(96002);
    ASSERT_EQ(f->Combos.size(), 3);
    for (const TcxComboBox *combo : f->Combos)
        EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(f->GetReplacementSQL(), QStringLiteral("select 96002 as demand, 0 as old_cid, 0 as new_cid "));
}

TEST_F(QualCrsReplace, TheButtonsAndTheCloseBoxGiveTheirModalResults)
{
    struct Case
    {
        const char *button; // empty: the window's close box
        int result;
    };
    for (const Case &c : {Case{"Подтвердить и продолжить", 1}, Case{"Пропустить", 5}, Case{"Прервать", 3}, Case{"", 2}}) {
        SCOPED_TRACE(c.result);
        auto f = prepared(96001);
        xp::testing::ModalDriver driver;
        if (*c.button)
            driver.press(QString::fromUtf8(c.button));
        else
            driver.closeWindow();
        EXPECT_EQ(f->ShowModal(), c.result);
        EXPECT_EQ(driver.pending(), 0);
    }
}

} // namespace
