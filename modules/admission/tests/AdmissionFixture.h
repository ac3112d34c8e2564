/*
 * Prepares the database and the module services that the admission tests share. SetUp runs the
 * base fixture first, then clears and inserts the reference rows, registers the module in the
 * fixture's own registry and installs a fake access service. The reference rows have fixed keys
 * from 900 upward, so a test can name them directly and the next SetUp can clear them by range.
 * Tests then add plans with plan(), read results back with count(), and run code that opens
 * message boxes through boxes(). TearDown takes back the access service, which is a member of the
 * fixture.
 */
#pragma once

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "TestModuleShell.h"
#include "xpRoleAccessUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

void registerAdmissionModule(xp::TModuleRegistry &Registry);

// The admission tests' reference rows: one admission year whose school year
// begins on 1 September 2025, a specialist level (a complex tactical task), a
// bachelor level and a course level outside the lists, their directions and
// professions, two cathedras and the entrance disciplines. Every test starts
// without plans.
class AdmissionTest : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The deletes come first because the inserts use fixed keys, which rows left by an earlier
        // test would collide with. The trigger is dropped here too, so one left on receiveplan
        // cannot disturb the next test. Some rows are edge cases: study year 903 has no school
        // year, profession 901 belongs to two cathedras and 905 to none, and course 904 has
        // InEntranceExamUse 0.
        run(QStringLiteral(
            "DELETE FROM receiveplan; DELETE FROM receive_pass_grade; DELETE FROM receive_pass_grade_hs; "
            "DELETE FROM school_year WHERE xp_key >= 900; DELETE FROM studyyears WHERE syid >= 900; "
            "DELETE FROM preparation_structure WHERE ps_id >= 900; DELETE FROM training_directions WHERE "
            "training_direct_id >= 900; DELETE FROM edu_direction WHERE edu_direct_id >= 900; "
            "DELETE FROM militaryprofession WHERE mpid >= 900; DELETE FROM cathedras WHERE idcathedra >= 900; "
            "DELETE FROM l_cath_milprof WHERE f_cathedras >= 900; DELETE FROM meta_course WHERE id >= 900; "
            "DROP TRIGGER IF EXISTS receiveplan_refuse ON receiveplan; "
            "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (901, '2025-2026', '2025-09-01', '2026-07-31'); "
            "INSERT INTO studyyears (syid, number, name, school_year) VALUES (901, '2025', 'Набор 2025 года', 901), "
            "(903, '2030', 'Набор без года', NULL); "
            "INSERT INTO preparation_structure (ps_id, education_level, name, preparation_level) VALUES "
            "(901, 1, 'Высшее образование — специалитет', 1), (902, 2, 'Высшее образование — бакалавриат', 2), "
            "(903, 4, 'Курсы повышения квалификации', 2); "
            "INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES "
            "(901, '09.05.01', 'Применение АСУ'), (902, '11.05.02', 'Радиотехнические системы'), "
            "(903, '38.03.01', 'Экономика'), (904, '44.04.01', 'Педагогика'); "
            "INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, program_level, program_name, \"EduForm\") VALUES "
            "(901, 'ФГОС 09.05.01', 901, 901, 'Применение АСУ', 'очная'), "
            "(902, 'ФГОС 11.05.02', 902, 901, 'Радиотехнические системы', 'очная'), "
            "(903, 'ФГОС 38.03.01', 903, 902, 'Экономика', 'заочная'), "
            "(904, 'ФГОС 44.04.01', 904, 903, 'Педагогика', 'очная'); "
            "INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization) VALUES "
            "(901, '09.05.01', 'Применение АСУ', 901, 'Связь'), (902, '11.05.02', 'Радиотехнические системы', 902, ''), "
            "(903, '38.03.01', 'Финансовое обеспечение', 903, NULL), (904, '00.00.00', 'Нет данных', 901, NULL), "
            "(905, '11.05.03', 'Радиолокация', 902, NULL), (906, '44.04.01', 'Педагогика', 904, NULL); "
            "INSERT INTO cathedras (idcathedra, cathedra) VALUES (901, 'Кафедра АСУ'), (902, 'Кафедра радиотехники'); "
            "INSERT INTO l_cath_milprof (f_cathedras, f_militaryprofession) VALUES (901, 901), (902, 901), (902, 902), "
            "(901, 903), (901, 904), (901, 906); "
            "INSERT INTO meta_course (id, name, InEntranceExamUse, sort_order) VALUES (901, 'Тактическая подготовка', 1, 1), "
            "(902, 'Огневая подготовка', 1, 2), (903, 'Общевоинские уставы', 1, 3), (904, 'Строевая подготовка', 0, 4); "));
        registerAdmissionModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The service points at m_access, which is destroyed with the fixture, so the pointer is
        // cleared while the object still exists.
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }

    void run(const QString &sql)
    {
        const QString error = db().errorOf(sql);
        // ASSERT_TRUE returns from run() only. The test is marked as failed, but the caller goes
        // on with its next line.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The argument is the table name with an optional condition after it, such as "receiveplan
    // WHERE yearid = 901".
    int count(const QString &where) { return scalar(QStringLiteral("SELECT count(*) FROM ") + where).toInt(); }
    // A plan; returns its key.
    int plan(int Year, const char *Start, const char *End, const QString &MilProf, int Direction, int Amount,
             int Female = 0, int Foreign = 0)
    {
        // The dates are quoted in the statement, but MilProf goes in as it stands, so it may be a
        // key or the word NULL. For example, plan(901, "2025-09-01", "2026-07-31", "NULL", 901,
        // 30) inserts 901, both dates, NULL, 901, 30, 0, 0.
        return scalar(QStringLiteral("INSERT INTO receiveplan (yearid, date_start, date_finish, militaryprofession, "
                                     "edudirection, amount, amount_female, amount_foreign) VALUES (%1, '%2', '%3', %4, %5, "
                                     "%6, %7, %8) RETURNING planid")
                          .arg(Year)
                          .arg(QString::fromLatin1(Start), QString::fromLatin1(End), MilProf)
                          .arg(Direction)
                          .arg(Amount)
                          .arg(Female)
                          .arg(Foreign))
            .toInt();
    }
    // Runs the action answering its message boxes with the captions, in
    // order; the texts of the boxes met.
    static QStringList boxes(const std::function<void()> &Action, const QStringList &Presses = {})
    {
        // The presses are queued before the action starts, because a modal box holds the action
        // until it is answered.
        xp::testing::ModalDriver d;
        for (const QString &p : Presses)
            d.press(p);
        Action();
        // A caption left in the queue means that an expected box never came.
        EXPECT_EQ(d.pending(), 0);
        QStringList out;
        for (const auto &b : d.seen())
            out << b.text;
        return out;
    }

    // Declared before m_shell, which takes its address: the registry is built first and destroyed
    // last.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::testing::TestModuleShell m_shell{&m_modules};
};
