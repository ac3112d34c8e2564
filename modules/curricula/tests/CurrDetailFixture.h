/*
 * Loads the plan rows once per test suite and opens a plan form on them for a test. open() has the
 * database function fill the temporary plan tables on the data module's connection, then lets the
 * form build its grid from them; row(), cell() and session() read the result back from the grid or
 * from those tables. The access service and the report recorder are fixture members registered
 * with the program through plain pointers, so they are set before a test body runs and withdrawn
 * after it, once the form is gone.
 */
#pragma once

// The plan fixture shared by the plan window's test programs: a "3++"
// curriculum with a module, a practice and two cathedras, a one-term "3+"
// curriculum, and a teaching kit.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "TPlanNodeData.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpCurrDetailFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpRoleAccessUnit.h"

#include <memory>

// A "3++" curriculum of level 1 (hours by lesson classes, three terms of two
// course years, a module, a practice, two cathedras), a curriculum with one
// term, and a kit of the tactics discipline.
inline const char *const kPlanSql = R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname) VALUES (1, 'ВО') ON CONFLICT DO NOTHING;
INSERT INTO preparation_structure (ps_id, education_level, shortname) VALUES (1, 1, 'Специалитет'), (2, 2, 'СПО');
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", ps_id, program_level) VALUES
  (1, 'ФГОС 3++', '3++', 1, 1), (2, 'ФГОС 3+', '3+', 2, 2);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (1, 'Спец. 1', 1), (2, 'Спец. 2', 2);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1, 1, 'КТ-1'), (2, 2, 'КТ-2');
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1), (2, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (1, 1, '1 семестр', 1, '1'), (2, 1, '2 семестр', 2, '2'), (3, 2, '3 семестр', 3, '3');
INSERT INTO discipline_blocks (id, index, name, block_type, sorting) VALUES
  (10, 'Б1', 'Дисциплины', 0, 1), (20, 'Б2', 'Практики', 1, 2);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, dis_cycle_sort, block) VALUES
  (11, 'Б1.1', 'Цикл', 1, 10), (21, 'Б2.1', 'Цикл практик', 1, 20);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, sorting, part) VALUES
  (12, 'Б1.1.О', 'Группа', 11, 1, 0), (22, 'Б2.1.О', 'Группа практик', 21, 1, 1);
INSERT INTO c_edcycle (c_edcycle, number, name, sorting, exam) VALUES (13, 'М.1', 'Модуль', 1, true);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES (1, 'Кафедра тактики', 'КТ'), (2, 'Кафедра истории', ''),
  (3, 'Кафедра связи', 'КС');
INSERT INTO courses (cid, title, course_index, dis_group_id) VALUES
  (101, 'Тактика', 'Б1.1.О.02', 12), (102, 'История', 'Б1.1.О.01', 12), (104, 'Практика', 'Б2.1.О.01', 22);
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (101, 1, 1), (102, 2, 1), (101, 2, 0);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (1, 101, 144, 4), (1, 102, 108, 3), (2, 102, 108, 3);
INSERT INTO q_demand_practice (q_demand_id, cid, tlid, hours) VALUES (1, 104, 2, 54), (2, 104, 1, 54);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs, lazarus_version) VALUES
  (1, 'План 3++', 1, NULL, 2), (2, 'План одного семестра', 2, 36, 2);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, c_edcycle, fin_exam) VALUES
  (501, 1, 101, 80.5, 36, 2, 13, ARRAY[2]), (502, 1, 102, 60, 12.346, 0, NULL, NULL), (503, 1, 104, 0, 0, 0, 0, NULL),
  (601, 2, 102, 50, 0, 0, 0, NULL);
INSERT INTO module_test (id, idcurriculum, c_edcycle, name, test) VALUES (77, 1, 13, 'Экзамен модуля', 9);
INSERT INTO eventtools (typeid, alias, typename) VALUES (1, 'Л', 'Лекция'), (2, 'С', 'Семинар');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (1, 1, true, 1), (1, 2, true, 2),
  (2, 1, true, 1);
INSERT INTO curr_detail_assign (idcurriculum, cid, lesson_class, units, cathedra) VALUES
  (1, 101, 1, 40, NULL), (1, 101, 2, 40, NULL), (1, 102, 1, 30, NULL);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra, module_test) VALUES
  (501, 1, 1, 40, 't', NULL, NULL), (501, 2, 1, 40, 't', NULL, NULL), (501, 2, 1, 28, 's', NULL, NULL),
  (501, 2, 1, 30, 't', 1, NULL), (502, 1, 1, 60, 't', NULL, NULL), (503, 2, 1, 2.5, 't', NULL, NULL),
  (NULL, 3, 2, 9, 'e', NULL, 77);
INSERT INTO umk (id, idcurriculum, cid, desc_plan) VALUES (5, 1, 101, 'Изучается во 2 семестре');
)SQL";

class CurrDetailForm : public xp::testing::ModuleTest
{
protected:
    // GoogleTest runs this once before the first test of a suite. errorOf() gives an empty text on
    // success, so a failing statement in the script shows its message here.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kPlanSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The services are in place before a form exists, because opening, showing and printing a
        // plan go through them.
        SetAccessService(&m_access);
        setReportShower(&m_reports);
    }
    void TearDown() override
    {
        // The form goes first, while the services it may call are still registered. Then the
        // pointers to this fixture's members are cleared, as the fixture object itself is
        // destroyed after each test; the file dialog runner is dropped too, since tests set one
        // that captures their local variables.
        m_form.reset();
        setReportShower(nullptr);
        SetAccessService(nullptr);
        xp::setFileDialogRunner(nullptr);
        ModuleTest::TearDown();
    }
    // Each call replaces the form of the previous one, so a pointer returned earlier is dangling
    // afterwards. The name stays "План 3++" whatever curriculum is opened, and the print tests
    // find it again among the report parameters.
    TxpCurrDetailForm *open(int Curriculum, const char *Generation)
    {
        m_form = std::make_unique<TxpCurrDetailForm>();
        m_form->CurriculumId = Curriculum;
        m_form->StandardGeneration = QString::fromLatin1(Generation);
        m_form->CurriculumName = QStringLiteral("План 3++");
        // The fill comes before LoadPlan(), which reads tmp_plan and tmp_plan_terms. A test that
        // changes these tables must call LoadPlan() itself and not open(), which would fill them
        // anew.
        dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_new2(%1); ").arg(Curriculum));
        m_form->LoadPlan();
        return m_form.get();
    }
    // Runs on the data module's connection. PostgreSQL keeps temporary tables private to a
    // session, so the tmp_ tables can be read through this connection only.
    QString session(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    // The grid row of a kind and key.
    TcxTreeListNode *row(int Kind, int Key) const { return m_form->FindRowNode(Key, Kind, nullptr); }
    QString cell(TcxTreeListNode *Row, const char *Column) const
    {
        TcxTreeListColumn *c = m_form->PlanGrid->ColumnByName(QString::fromLatin1(Column));
        EXPECT_NE(c, nullptr) << Column;
        if (!c || !Row)
            return QStringLiteral("<none>");
        const QVariant v = Row->getValue(c->ItemIndex());
        return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    // Declared after the services, so it would be destroyed before them even if TearDown() had not
    // emptied it.
    std::unique_ptr<TxpCurrDetailForm> m_form;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};
