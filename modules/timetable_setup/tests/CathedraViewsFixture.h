/*
 * Supplies lesson data in the database and a cabinet form with known lists, so that tests of the
 * cathedra views do not depend on what the cabinet loads for a user. The data is inserted before
 * each test, after the base class has prepared the database. The cabinet is first constructed
 * normally and then has its year, term and cathedra lists replaced by entries whose keys exist in
 * that data. The keys in both places have to be changed together, since nothing else ties them to
 * each other.
 */
#pragma once

// The data of the cathedra views' tests: cathedra 9671 with two active
// rooms and a closed one, a term of two weeks, four pairs and lessons of
// every kind the views colour or list; the cabinet with fixed lists.

#include "StringList.h"
#include "xpGeniralPrsAccHeadOfDepUnit.h"
#include "ModuleTest.h"
#include "cxComboBox.h"

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

namespace cathedra_views_test {

// Weeks 9631 (from 31.08.2026) and 9632 (from 28.09.2026) of term 9611.
inline const char *const Fixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9601, '2026-2027', '2026-08-01', '2027-07-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9611, 'Осенний семестр', 9601, '31.08.2026', '31.01.2027');
INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9621, 'Неделя 1', 9601), (9622, 'Неделя 2', 9601);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (9631, '1 неделя', '2026-08-31', '2026-09-06', 9621), (9632, '2 неделя', '2026-09-28', '2026-10-04', 9622);
INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num) VALUES (9631, 9611, 9621, '1 неделя', 1), (9632, 9611, 9622, '2 неделя', 2);
INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status) VALUES
  (9641, '1 пара', '1', 9601, 540, 630, 1), (9642, '2 пара', '2', 9601, 640, 730, 1),
  (9643, '3 пара', '3', 9601, 740, 830, 1), (9644, '4 пара', '4', 9601, 840, 930, 1),
  (9645, 'Самоподготовка', 'С', 9601, 1000, 1100, 0);
INSERT INTO processes (pid, name, summary_group) VALUES (9651, 'Теоретическое обучение', 0), (9652, 'Экзаменационная сессия', 2);
INSERT INTO eventtools (typeid, alias, typename, processtypeid, alias_shedule) VALUES
  (9661, 'Л', 'Лекция', 9651, NULL), (9662, 'ЛР', 'Лабораторная работа', 9651, 'Лаб.'),
  (9663, 'Экз', 'Экзамен', 9652, NULL), (9664, 'КР', 'Контрольная работа', 9651, NULL),
  (9665, 'Лк', 'Лекция-консультация', 9652, NULL), (9666, 'СР', 'Самостоятельная работа', 9651, NULL);
INSERT INTO cathedras (idcathedra, cathedra, state) VALUES
  (9671, 'Кафедра тактики', 'Действующая'), (9672, '2 кафедра связи', 'Действующая'), (9673, '10 кафедра огневой подготовки', 'Действующая');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (9681, 'Иванов', 'Иван', 'Иванович'), (9682, 'Петров', 'Пётр', 'Петрович'), (9683, 'Сидоров', 'Семён', 'Сергеевич'),
  (9684, 'Орлов', 'Олег', 'Олегович');
INSERT INTO cathedra_personnel (cid, mid) VALUES (9671, 9681), (9671, 9683);
INSERT INTO permission_groups (pmid, name, sdid) VALUES (9691, 'Начальники кафедр', ARRAY[9673 | 536870912, 9672 | 536870912]);
INSERT INTO permission2mid (pmid, mid) VALUES (9691, 9683);
INSERT INTO xp_access_rasdel (xp_key, name, parent) VALUES (9693, 'Личный кабинет начальника кафедры', 0);
INSERT INTO xp_access (role, rasdel, value) VALUES (9691, 9693, 'Полный');
INSERT INTO courses (cid, title, alias) VALUES (9694, 'Тактика общевойсковых подразделений', 'Тактика'), (9695, 'Военная связь', '');
INSERT INTO course2cathedra (cid, cathedraid) VALUES (9694, 9671);
INSERT INTO groupname (gid, cid, name, idcathedra) VALUES (9701, -1, '101', 9671), (9702, -1, '102', 9671), (9703, -1, '201', 9672);
INSERT INTO rooms (rid, name, short_name, div_id, status) VALUES
  (9711, 'Аудитория 101а', '101а', 9671 | 536870912, 1), (9712, 'Ауд. 205', '', 9671 | 536870912, 1),
  (9713, 'Старый класс', 'с1', 9671 | 536870912, 0), (9714, 'Класс связи', '301', 9672 | 536870912, 1);
INSERT INTO cancellessonreasons (clrid, number, name) VALUES (9721, '1', 'Болезнь преподавателя');
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, extra_periods, gid, cid, teacher_mid, rid, pair_type_id,
                          st_state_id, st_cancel_id, teacher_mid_before_replace, lesson_num) VALUES
  -- the exam over pairs 3 and 4 on Wednesday 02.09
  (9801, 9621, 3, 9643, '{9644}', 9701, 9694, '{9681}', '{9711}', 9663, NULL, NULL, NULL, 0),
  -- the exam of two teachers in two rooms on Thursday 01.10
  (9802, 9622, 4, 9641, NULL, 9701, 9694, '{9682,9681}', '{9712,9711}', 9663, NULL, NULL, NULL, 0),
  -- a replaced lab work over pairs 1 and 2 on Monday 31.08, one teacher of the cathedra
  (9803, 9621, 1, 9641, '{9642}', 9702, 9695, '{9682,9681}', '{9711}', 9662, 1, NULL, '{9683}', 3),
  -- a test of a teacher of no cathedra
  (9804, 9621, 2, 9642, NULL, 9702, 9695, '{9684}', '{9712}', 9664, NULL, NULL, NULL, 0),
  -- a cancelled lecture on Tuesday 29.09
  (9805, 9622, 2, 9641, NULL, 9701, 9694, '{9681}', '{9711}', 9661, 2, 9721, NULL, 0),
  -- a test of the cathedra's teacher on Thursday 01.10, pair 2
  (9806, 9622, 4, 9642, NULL, 9701, 9694, '{9683}', '{9712}', 9664, NULL, NULL, NULL, 5),
  -- a lesson of another cathedra's group
  (9807, 9622, 4, 9643, NULL, 9703, 9695, '{9684}', '{9714}', 9661, 1, NULL, '{9682}', 0);
)SQL";

// The cabinet with fixed lists instead of the ones it loaded.
class TestPresetsOwner : public TxpGeniralPrsAccHeadOfDepForm
{
public:
    using Items = std::vector<std::pair<QString, qint64>>;
    // The base constructor has already run and loaded its own lists by this point, so what is set
    // here replaces them. The keys 9671, 9601 and 9611 are the cathedra, year and term that the
    // SQL above inserts.
    TestPresetsOwner()
    {
        SetCathedras({{QStringLiteral("Кафедра тактики"), 9671}});
        SetList(Lists.SchoolYearList, {{QStringLiteral("2026-2027"), 9601}});
        // Set together with the list, so that the current year is a key the list contains.
        Lists.CurrentSchoolYear = 9601;
        SetTerms({{QStringLiteral("Осенний семестр"), 9611}});
    }
    // Lets a test swap the cathedras after construction. No current value goes with this list,
    // unlike with the terms.
    void SetCathedras(const Items &Values) { SetList(Lists.CathedraList, Values); }
    // The first term is the current one.
    void SetTerms(const Items &Values)
    {
        // The list and the current term change in one call, so the current key cannot point at a
        // term that was just removed.
        SetList(Lists.TermList, Values);
        // An empty list gives 0 for no term, and the check also keeps front() from being called on
        // an empty vector. With the default list the result is 9611.
        Lists.CurrentTerm = Values.empty() ? 0 : int(Values.front().second);
    }

private:
    // Stores each caption with its key attached as a QVariant, in the order given. That order
    // matters to SetTerms(), which takes the first entry as the current one.
    static void SetList(TStringList &List, const Items &Values)
    {
        // Without clearing, the new entries would be added to those the cabinet loaded.
        List.Clear();
        for (const auto &v : Values)
            List.AddObject(v.first, QVariant(v.second));
    }
};

// Base for tests that need the SQL data. It loads the rows per test and not per suite, so each
// test begins with this insert.
class CathedraViewsTest : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base comes first, because the insert below already uses the database.
        ModuleTest::SetUp();
        // The SQL holds Cyrillic texts in a narrow string, which have to be decoded as UTF-8.
        const QString error = db().errorOf(QString::fromUtf8(Fixture));
        // A fatal failure in SetUp() keeps the test body from running, so a broken insert is
        // reported once with its message and not as a series of wrong cells.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

} // namespace cathedra_views_test
