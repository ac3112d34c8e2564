// The enlarged groups of specialties against the real data service: the
// list by year and level, the record form with its specialties, study-group
// grid and checks, and the check by curricula with its report table.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "misc/xplargemilprofeditformunit.h"
#include "misc/xplargemilproflookformunit.h"
#include "qdmButtonEdit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "MemTable.h"
#include "messagesGUIunit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <functional>

// Drives the list form and the record form as a user would and compares what they show and store
// with a small set of rows whose numbers can be worked out by hand. The rows are inserted once for
// the suite, while the form registries and the access service are set up afresh around each test.
// The list form comes from the module registry, the record form from CreateEditForm through the
// fixture's open(). Stored rows are read back with scalar(), the tmp_ tables with sessionScalar().
// Modal windows block the call that opens them, so their handlers are queued before the click that
// brings them up.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// School years 2501 (the current one) and 2502 (the year before); the
// specialties 2601 and 2602 of level 1 and 2603 of level 2. Intake 2611 has
// the groups 2621 and 2622 (course 2) of 2601 and 2623 (course 2) of 2602;
// intake 2612 the group 2624 (course 3) of 2601. Group 2625 of 2603 has no
// history in 2501. Curriculum 2641 of 2601's demand is linked to intake 2611.
const char *const kGroupsSql = R"SQL(
UPDATE education_levels SET title = shortname WHERE title IS NULL;
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (2501, 'Текущий', now()::date - 30, now()::date + 300), (2502, 'Прошлый', now()::date - 400, now()::date - 31);
INSERT INTO training_directions (training_direct_id, training_direct) VALUES (2651, 'Информатика и вычислительная техника');
INSERT INTO preparation_structure (ps_id, education_level, abbreviation) VALUES (2661, 1, 'спец.'), (2662, 2, 'СПО');
INSERT INTO edu_direction (edu_direct_id, dir_reg_num, program_level, training_direct_id) VALUES
  (2671, 'ФГОС-1', 2661, 2651), (2672, 'ФГОС-2', 2662, 2651);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES
  (2601, 'АСУ', 'Автоматизированные системы', 2671), (2602, 'РТС', 'Радиотехнические системы', 2671),
  (2603, 'ТЫЛ', 'Тыловое обеспечение', 2672);
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num, state) VALUES
  (2631, 2601, 'План АСУ', 'РУП-1', 1), (2632, 2602, 'План РТС', 'РУП-2', 1), (2633, 2603, 'План тыла', 'РУП-3', 1);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (2641, 'УП АСУ 2024', 2631);
INSERT INTO StudyYears (syid, name) VALUES (2611, 'Набор 2024'), (2612, 'Набор 2023');
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (2641, 2611);
INSERT INTO groupname (gid, name, f_militaryprofession, syid) VALUES
  (2621, '211', 2601, 2611), (2622, '212', 2601, 2611), (2623, '213', 2602, 2611), (2624, '311', 2601, 2612),
  (2625, '411', 2603, 2611);
INSERT INTO group_history (gid, school_year, name, year) VALUES
  (2621, 2501, '211', 2), (2622, 2501, '212', 2), (2623, 2501, '213', 2), (2624, 2501, '311', 3), (2625, 2502, '311', 3);
INSERT INTO groupuser (mid, gid) VALUES (1, 2621), (2, 2621), (3, 2622), (4, 2623), (5, 2624), (6, 2624), (7, 2624);
INSERT INTO large_mil_prof (id, title, s_year_id, ideducationlevel) VALUES
  (2681, 'АСУ и РТС', 2501, 1), (2682, 'Тыл', 2501, 2), (2683, 'Старая', 2502, 1);
INSERT INTO large_mil_prof_detail (large_mil_prof_id, mil_prof_id) VALUES (2681, 2601), (2681, 2602), (2682, 2603), (2683, 2601);
)SQL";

// The seeded rows are shared by all tests of the suite, so a test may add groups but must leave
// 2681 to 2683 as they are. At most one record form is open at a time, held by m_ref and watched
// by m_form.
class LargeMilProf : public xp::testing::ModuleTest
{
protected:
    // The base class goes first, since db() is used right after it. errorOf() hands back the error
    // text, so an empty string means that the whole script ran.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kGroupsSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // EditFormRegistry() is reached through a function and outlives the fixture, so entries of an
    // earlier test are cleared before the module registers its forms again. m_modules is a member
    // and therefore starts empty in each test.
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        SetAccessService(&m_access);
    }
    // The form goes first, while the access service and the registry it was made with are still in
    // place. 2683 is the highest seeded id, so the deletes spare the three seeded groups. The
    // access service is reset because it was given the address of m_access, which dies with the
    // fixture.
    void TearDown() override
    {
        close();
        db().errorOf(QStringLiteral("DELETE FROM large_mil_prof WHERE id > 2683; DELETE FROM large_mil_prof_detail WHERE "
                                    "large_mil_prof_id > 2683"));
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Can be called with nothing open: m_form is then null, and resetting an empty m_ref does no
    // harm. Both open() and TearDown() rely on this.
    void close()
    {
        if (m_form) {
            // Set before close(), so that unsaved input in a test does not bring up a question
            // that nobody answers.
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        // No event loop runs between the steps of a test, so objects marked with deleteLater()
        // would linger. Sending the deferred deletes here destroys them before the next form or
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Id 0 opens a new group, any other Id a stored one. The result belongs to m_ref and is valid
    // until the next open() or close(), so callers must not delete it. It is null if the registry
    // made no form of the expected class, which is why each caller asserts it first.
    TxpLargeMilProfEditForm *open(qint32 Id)
    {
        close();
        m_ref = CreateEditForm(QStringLiteral("large_mil_prof"), QStringLiteral("id"), nullptr, QString(), Id);
        m_form = qobject_cast<TxpLargeMilProfEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        // EXPECT_TRUE records the failure but goes on, so this return keeps the next line from
        // using a null pointer.
        if (!m_form)
            return nullptr;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        return m_form;
    }
    // Selects by key, so the tests do not depend on the order of the items. A key that is not in
    // the list leaves the selection as it was and reports nothing; the checks after the call have
    // to notice it.
    static void choose(TcxComboBox *Combo, qint64 Key)
    {
        for (int i = 0; i < Combo->count(); ++i)
            if (ItemKey(Combo, i) == Key)
                Combo->SetItemIndex(i);
    }
    // The grid's cells row by row, cells joined by "|".
    static QStringList gridRows(const TAdvStringGrid *Grid)
    {
        QStringList rows;
        for (int r = 0; r < Grid->RowCount(); ++r) {
            QStringList cells;
            // Cells() takes the column first and the row second. An empty corner cell still yields
            // its separator, hence expected rows that begin with "|".
            for (int c = 0; c < Grid->ColCount(); ++c)
                cells << Grid->Cells(c, r);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Runs Act expecting Count message boxes, closes each; their texts.
    static QStringList boxes(int Count, const std::function<void()> &Act)
    {
        // The driver has to exist, with one handler per box, before Act runs: a modal box keeps
        // Act from returning until it is closed.
        xp::testing::ModalDriver driver;
        for (int i = 0; i < Count; ++i)
            driver.then([](QWidget *w) { w->close(); });
        Act();
        QStringList texts;
        for (const auto &seen : driver.seen())
            texts << seen.text;
        return texts;
    }
    // Used as the failure text when a report was expected but a message came instead: one line per
    // recorded call, the operation followed by its texts.
    QString dialogCalls() const
    {
        QStringList texts;
        for (const auto &call : m_dialogs.calls())
            texts << call.operation + QStringLiteral(": ") + call.texts.join(QLatin1Char('/'));
        return texts.join(QLatin1Char('\n'));
    }
    // Asks through the data module dm() and not through the test's own db(). PostgreSQL shows a
    // temporary table only to the session that created it, so the tmp_ tables are read this way.
    QString sessionScalar(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Keeps the form alive. m_form points to the same object as a QPointer and turns null when the
    // form is destroyed, so a stale pointer is never closed twice.
    TxpEditFormRef m_ref;
    QPointer<TxpLargeMilProfEditForm> m_form;
};

// The SQL built by the form is run as a subquery, so both its filter and its column titles are
// checked. Level key 0 stands for "Все": year 2501 then gives 2681 and 2682, while level 2 leaves
// just 2682, and year 2502 gives 2683.
TEST_F(LargeMilProf, TheListShowsTheGroupsOfTheChosenYearAndLevel)
{
    const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TxpLargeMilProfLookForm"));
    ASSERT_NE(entry, nullptr);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpLargeMilProfLookForm");
    request.Caption = QStringLiteral("Укрупненные группы специальностей для расчета учебной нагрузки");
    std::unique_ptr<QWidget> w(entry->Create(request));
    auto *f = qobject_cast<TxpLargeMilProfLookForm *>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->AccessObject, QStringLiteral("Укрупненные группы специальностей для расчета учебной нагрузки"));
    EXPECT_EQ(f->edtLevel->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(GetSelectedKey(f->edtSchoolYear, 0), 2501) << "the current school year";
    struct Case
    {
        qint64 year, level;
        QString rows;
    };
    const Case cases[] = {
        {2501, 0, QStringLiteral("АСУ и РТС:АСУ, РТС:Текущий:ВО;Тыл:ТЫЛ:Текущий:СПО")},
        {2501, 2, QStringLiteral("Тыл:ТЫЛ:Текущий:СПО")},
        {2502, 0, QStringLiteral("Старая:АСУ:Прошлый:ВО")},
    };
    for (const Case &c : cases) {
        choose(f->edtSchoolYear, c.year);
        choose(f->edtLevel, c.level);
        QString sql;
        f->GetSQL(sql);
        // string_agg has no ORDER BY of its own and takes the rows as the subquery delivers them,
        // so the first case also depends on the order of the list. concat_ws skips nulls, so a
        // missing value would shorten a row's text and fail the comparison.
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', \"Укрупненная группа специальностей\", "
                                        "\"Воен.специальн.\", \"Учебный год\", \"Уровень\"), ';') FROM (%1) x")
                             .arg(sql)),
                  c.rows)
            << c.year << " " << c.level;
    }
}

// The head counts come from groupuser: 2621 has two members, 2622 and 2623 one each, which makes 4
// for course 2 of intake 2611; 2624 has three, which makes 3 for course 3 of intake 2612.
TEST_F(LargeMilProf, AStoredGroupShowsItsSpecialtiesAndItsStudyGroupsByCourseAndIntake)
{
    TxpLargeMilProfEditForm *f = open(2681);
    ASSERT_TRUE(f);
    // Year and level are locked once a group is stored; they can be chosen just for a new one.
    EXPECT_FALSE(f->edtSYear->isEnabled());
    EXPECT_FALSE(f->edtLevel->isEnabled());
    EXPECT_EQ(GetSelectedKey(f->edtSYear, 0), 2501);
    EXPECT_EQ(GetSelectedKey(f->edtLevel, 0), 1);
    EXPECT_EQ(f->edtMilProf->Text(), QStringLiteral("АСУ, РТС"));
    EXPECT_EQ(f->edtQualifDemands->toPlainText(), QStringLiteral("РУП-1, РУП-2"));
    // Two groups of course 2 of one intake share a column; the three of it sum up.
    EXPECT_EQ(gridRows(f->Grid), (QStringList{QStringLiteral("|2 курс|3 курс"), QStringLiteral("|Набор 2024|Набор 2023"),
                                              QStringLiteral("|211,212,213|311"), QStringLiteral("Численность обуч-ся|4|3")}));
    EXPECT_EQ(f->Grid->ColWidths(0), 150);
    EXPECT_GE(f->Grid->ColWidths(1), 200);
}

// Group 2682 belongs to year 2501, but the one study group of specialty 2603 has its history row
// in 2502. No intake column appears, and the grid has three rows instead of the four it has with
// data.
TEST_F(LargeMilProf, SpecialtiesWithoutHistoryInTheYearLeaveOnlyTheFixedCells)
{
    TxpLargeMilProfEditForm *f = open(2682);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtMilProf->Text(), QStringLiteral("ТЫЛ"));
    EXPECT_EQ(f->Grid->ColCount(), 1);
    EXPECT_EQ(f->Grid->RowCount(), 3);
    EXPECT_EQ(sessionScalar(QStringLiteral("select count(*) from tmp_groups")), QStringLiteral("0"));
}

// Saving stops at the first failed check: with both title and specialties missing, the first click
// tells about the title alone, and the second click, with the title filled, about the specialties.
TEST_F(LargeMilProf, ANewGroupIsCheckedInOrderAndStoresItsSpecialtiesAfterThePost)
{
    TxpLargeMilProfEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->SchoolYearKey(), 2501) << "the current school year for a new group";
    EXPECT_EQ(f->edtTitle->maxLength(), 20);
    QStringList told = boxes(1, [f] { f->SaveButton->click(); });
    f->edtTitle->setText(QStringLiteral("Новая группа"));
    told += boxes(1, [f] { f->SaveButton->click(); });
    EXPECT_EQ(told, (QStringList{QStringLiteral("Заполните название"), QStringLiteral("Выберите военные специальности")}));
    // Still the three seeded groups: neither refused save wrote a record.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM large_mil_prof")), QStringLiteral("3"));
    // The picker offers the specialties of the level; the marked ones become the list.
    QStringList offered;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&offered](QWidget *modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(modal);
            ASSERT_NE(picker, nullptr);
            xp::MemTable *t = picker->DataSource()->MemTable();
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->text(r, 1) + QStringLiteral(":") + t->text(r, 2);
            picker->MarkKeys(QStringLiteral("2601,2602"));
            picker->SelectButton->click();
        });
        // Returns after the picker has closed, so the handler above must be queued first, and
        // offered is complete when it is compared below. 2603 is missing from it because it is of
        // level 2.
        f->edtMilProf->ButtonClick();
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("АСУ:РУП-1"), QStringLiteral("РТС:РУП-2")}));
    EXPECT_EQ(f->Specialties(), QStringLiteral("2601,2602"));
    // The caption column plus one column each for course 2 of intake 2611 and course 3 of intake
    // 2612.
    EXPECT_EQ(f->Grid->ColCount(), 3);
    {
        // No handler is queued, since this save is expected to go through without a message.
        xp::testing::ModalDriver none;
        f->SaveButton->click();
    }
    // The id is generated on saving, so the new record is found by its title; the detail rows are
    // then read by that id.
    const QString id = scalar(QStringLiteral("SELECT id FROM large_mil_prof WHERE title = 'Новая группа'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', s_year_id, ideducationlevel) FROM large_mil_prof WHERE id = ") + id),
              QStringLiteral("2501:1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mil_prof_id::text, ',' ORDER BY mil_prof_id) FROM large_mil_prof_detail "
                                    "WHERE large_mil_prof_id = ") +
                     id),
              QStringLiteral("2601,2602"));
}

// The picker offers specialties of the chosen level, so 2601 of level 1 cannot stay in a group of
// level 2. Everything derived from the specialties has to go with them: the names, the demand
// numbers and the grid columns.
TEST_F(LargeMilProf, ALevelChangeOfANewGroupDropsItsSpecialties)
{
    TxpLargeMilProfEditForm *f = open(0);
    ASSERT_TRUE(f);
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *modal) {
            auto *picker = qobject_cast<TxpLookupForm *>(modal);
            ASSERT_NE(picker, nullptr);
            picker->MarkKeys(QStringLiteral("2601"));
            picker->SelectButton->click();
        });
        f->edtMilProf->ButtonClick();
    }
    ASSERT_EQ(f->Specialties(), QStringLiteral("2601"));
    // Without this the later check for a single column would also pass if the grid had never been
    // filled.
    ASSERT_GT(f->Grid->ColCount(), 1);
    choose(f->edtLevel, 2);
    EXPECT_EQ(f->LevelKey(), 2);
    EXPECT_TRUE(f->Specialties().isEmpty());
    EXPECT_TRUE(f->edtMilProf->Text().isEmpty());
    EXPECT_TRUE(f->edtQualifDemands->toPlainText().isEmpty());
    EXPECT_EQ(f->Grid->ColCount(), 1);
}

// Members and groups add up along one chain: 2601, demand 2631, curriculum 2641, intake 2611 with
// groups 2621 and 2622, so 2 + 1 = 3 people in 2 groups. The two total rows have captions that
// begin with spaces, and under the "C" collation a space sorts before any letter, which puts them
// ahead of the intake row.
TEST_F(LargeMilProf, TheCheckByCurriculaBuildsItsTableAndCallsTheReport)
{
    QList<xp::TReportRequest> printed;
    QList<QPair<QString, QVariant>> vars;
    xp::testing::TestModuleShell shell(nullptr, [&](const xp::TReportRequest &r) {
        printed << r;
        // The values are copied out while the callback runs, so the checks below do not need
        // r.Params to outlive it. If there are no parameters, vars stays empty and the comparison
        // fails.
        if (r.Params)
            for (const QString &name : {QStringLiteral("level"), QStringLiteral("school_year"), QStringLiteral("group")})
                vars << qMakePair(name, r.Params->GetParam(name));
    });
    TxpLargeMilProfEditForm *f = open(2681);
    ASSERT_TRUE(f);
    f->btnCheckUP->click();
    ASSERT_EQ(printed.size(), 1) << dialogCalls().toStdString();
    EXPECT_EQ(printed[0].Name, QStringLiteral("Укрупненные группы специальностей"));
    EXPECT_EQ(printed[0].Part, 0);
    EXPECT_EQ(vars, (QList<QPair<QString, QVariant>>{{QStringLiteral("level"), QStringLiteral("ВО")},
                                                     {QStringLiteral("school_year"), QStringLiteral("Текущий")},
                                                     {QStringLiteral("group"), QStringLiteral("АСУ и РТС")}}));
    // Only 2601's demand has a curriculum linked to its intake 2611.
    EXPECT_EQ(sessionScalar(QStringLiteral("select string_agg(concat_ws(':', mil_prof_name, '[' || yearname || ']', kurs, cell, sums, "
                                           "counts, curr_name), ';' order by yearname collate \"C\", kurs) from tmp_rep_large_mp")),
              QStringLiteral("АСУ:[  Числ. обучающ.]::3:УП АСУ 2024;АСУ:[ Кол-во групп]::2:УП АСУ 2024;"
                             "АСУ:[Набор 2024]:2 курс:+:3:2:УП АСУ 2024"));
}

TEST_F(LargeMilProf, TheCheckWithoutSpecialtiesOnlyTellsSo)
{
    // The shell is replaced by one whose callback fails the test, so a report request after the
    // message would not go unnoticed.
    xp::testing::TestModuleShell shell(nullptr, [](const xp::TReportRequest &) { ADD_FAILURE() << "no report"; });
    TxpLargeMilProfEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(boxes(1, [f] { f->btnCheckUP->click(); }), QStringList{QStringLiteral("Не выбраны военные специальности.")});
}

} // namespace
