// The details behind a discipline of the curriculum comparison: the hours
// of the approved work programmes by lesson type against the timetable, and
// the thematic plans' items against the lessons that give them.

#include "ModuleTest.h"

#include <memory>

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "QStringPrintTo.h"
#include "WindowDriver.h"
#include "VirtualStringTree.h"
#include "xpCurriculumCourseScheduleFormUnit.h"
#include "xpCurriculumScheduleFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpScheduleTPFormUnit.h"

#include <QCoreApplication>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

using xp::testing::ModalDriver;

// Group А-11 with its subgroups А-11/1 and А-11/2 in the autumn term (the
// first of its course year), one study week. "Тактика" has two approved
// work programmes and a project one, an examination in the term, two active
// thematic plans and an old one.
const char *const DetailsFixture =
    "INSERT INTO school_year (xp_key, name) VALUES (9001, '2025-2026');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9011, 'Осенний', 9001, '01.09.2025', '31.01.2026');"
    "INSERT INTO educationyears (eyid, name, number) VALUES (9016, '1 курс', 1);"
    "INSERT INTO termslist (tlid, eyid, name, sorting, \"number\") VALUES (9015, 9016, 'Первый семестр', 1, '1');"
    "INSERT INTO groupname (gid, name, year, owner_gid, cid, f_militaryprofession, syid) VALUES"
    " (9051, 'А-11', 1, 0, -1, 9301, 9321), (9054, 'А-11/1', 1, 9051, 9081, 9301, 9321),"
    " (9055, 'А-11/2', 1, 9051, 9081, 9301, 9321);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9051, 9001, 'А-11', 1);"
    "INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9331, 9301, 'Командная');"
    "INSERT INTO curriculum (idcurriculum, cname, q_demand_id, status) VALUES (9341, 'РУП 2025', 9331, 1);"
    "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9341, 9321);"
    "INSERT INTO discipline_blocks (id, name, block_type) VALUES (9371, 'Дисциплины', 0);"
    "INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle, block) VALUES (9372, 'Обязательная часть', 9371);"
    "INSERT INTO discipline_groups (dis_group_id, discipline_group, dis_cycle_id) VALUES (9373, 'Общие', 9372);"
    "INSERT INTO courses (cid, title, status, dis_group_id, dis_group_ids) VALUES (9081, 'Тактика', 0, 9373, ARRAY[9373]);"
    "INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (9331, 9081);"
    "INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, fin_exam) VALUES (9381, 9341, 9081, ARRAY[9015]);"
    "INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type) VALUES (9381, 9015, 24, 't'), (9381, 9015, 6, 'o'),"
    " (9381, 9015, 36, 'e');"
    "INSERT INTO eventtools (typeid, alias, typename, name) VALUES (9091, 'Л', 'Лекция', 'Лекция'),"
    " (9092, 'С', 'Семинар', 'Семинар'), (9093, 'ПЗ', 'Практическое занятие', 'Практическое занятие');"
    "INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, status) VALUES"
    " (9391, 'РПД 2025', 9381, NULL, 2), (9392, 'РПД 2024', NULL, ARRAY[9381], 2), (9393, 'РПД проект', 9381, NULL, 1);"
    "INSERT INTO organizations (oid, cid, title_index, title) VALUES (9501, 9081, '1', 'Основы тактики'), (9502, 9081, '2', 'Бой');"
    "INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid, \"order\") VALUES"
    " (9401, 9391, 9015, 9501, 1), (9402, 9392, 9015, 9501, 1), (9403, 9393, 9015, 9501, 1), (9404, 9391, 9015, 9502, 2);"
    "INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES"
    " (9401, 9091, 10), (9401, 9093, 14), (9402, 9091, 12), (9403, 9091, 99);"
    "INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES"
    " (9601, 9391, 9081, 0, 'ТП основной'), (9602, 9391, 9081, 0, 'ТП дополнительный'), (9603, 9391, 9081, 1, 'ТП старый');"
    "INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, oid, eventtool, tema_num, tema, title,"
    " hours) VALUES"
    " (9611, 9601, 9401, 9501, 9091, '1', 'Введение', NULL, 2), (9612, 9601, 9401, 9501, 9093, '2', 'Построение', NULL, 2),"
    " (9613, 9601, 9404, 9502, 9091, '1', NULL, 'Наступление', 6), (9621, 9602, 9401, 9501, 9091, '1', 'Введение', NULL, 4),"
    " (9631, 9603, 9401, 9501, 9091, '1', 'Старое', NULL, 2);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9701, 'Петров', 'Иван', 'Сергеевич'),"
    " (9702, 'Сидоров', 'Олег', 'Павлович');"
    "INSERT INTO rooms (rid, name, short_name) VALUES (9711, 'Аудитория 101', '101'), (9712, 'Аудитория 102', '102');"
    "INSERT INTO qdm_schedule_variants (sh_var_id, sh_var_name, s_year_id) VALUES (9061, 'Основное', 9001);"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES"
    " (9071, '1 неделя', '2025-09-01', '2025-09-07', 9061);"
    // 9205 is open in the editor, the subgroups share 9203/9206.
    "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, hours, pair_type_id, f_organizations, lesson_num,"
    " teacher_mid, rid) VALUES"
    " (9201, 9061, 1, 1, 9051, 9081, 2, 9091, 9501, 1, ARRAY[9701], ARRAY[9711]),"
    " (9207, 9061, 3, 2, 9051, 9081, 2, 9091, 9501, 1, ARRAY[9701, 9702], ARRAY[9711]),"
    " (9202, 9061, 2, 1, 9051, 9081, NULL, 9093, 9501, 2, ARRAY[9702], ARRAY[9712]),"
    " (9203, 9061, 3, 1, 9054, 9081, 2, 9093, 9502, 5, NULL, NULL),"
    " (9206, 9061, 3, 1, 9055, 9081, 2, 9093, 9502, 5, NULL, NULL),"
    " (9204, 9061, 4, 1, 9051, 9081, 2, 54, NULL, NULL, NULL, NULL),"
    " (9205, 9061, 5, 1, 9051, 9081, 2, 9092, NULL, NULL, NULL, NULL);";

// The editor's work table: 9205 moved to Saturday with 4 hours (its older
// version kept for undo), a new lecture on Saturday, and one lesson given to
// both subgroups on Sunday.
const char *const WorkTable =
    "DROP TABLE IF EXISTS SchedulingT; CREATE TEMPORARY TABLE SchedulingT (tid serial, sheid integer, sh_var_id integer,"
    " gid integer, gid1 integer, g_cid integer, sh_cid integer, hours integer, actualstate integer, day_of_week integer,"
    " period integer, extra_periods integer[], pair_type_id integer, f_organizations integer, lesson_num integer,"
    " teacher_id_all integer[], roomname text);"
    "INSERT INTO SchedulingT (sheid, sh_var_id, gid, gid1, g_cid, sh_cid, hours, actualstate, day_of_week, period,"
    " pair_type_id, f_organizations, lesson_num, teacher_id_all, roomname) VALUES"
    " (9205, 9061, 9051, 9051, -1, 9081, 4, 1, 6, 2, 9092, NULL, NULL, ARRAY[9702], '102'),"
    " (9205, 9061, 9051, 9051, -1, 9081, 2, 0, 5, 1, 9092, NULL, NULL, NULL, NULL),"
    " (0, 9061, 9051, 9051, -1, 9081, 2, 1, 6, 1, 9091, 9501, 1, ARRAY[9702], '101'),"
    " (0, 9061, 9051, 9054, 9081, 9081, 2, 1, 7, 1, 9093, 9502, 5, NULL, NULL),"
    " (0, 9061, 9051, 9055, 9081, 9081, 2, 1, 7, 1, 9093, 9502, 5, NULL, NULL)";

// Each test starts from the fixture rows plus a SchedulingT work table, so the expected numbers
// mix stored lessons with unsaved edits. The helpers turn grids, message texts and dates into
// plain strings that can be compared whole.
class CurriculumDetails : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, because db() and dm() are used right after it.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(DetailsFixture));
        // A fatal failure here leaves SetUp, and GoogleTest then skips the test body, so no test
        // runs on half-loaded rows. The work table is not created in that case either.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // SchedulingT is a temporary table and so belongs to one database session. It is made
        // through dm(), the same object that tableExists() queries.
        dm().ExecuteSQL(QString::fromUtf8(WorkTable));
    }
    bool tableExists(const QString &name)
    {
        QVariant v;
        // to_regclass gives NULL for a missing relation instead of raising an error, so a dropped
        // table reads as false. The pg_temp prefix limits the lookup to the temporary tables of
        // this session.
        dm().GetValueFromSQL(v, QStringLiteral("SELECT to_regclass('pg_temp.%1') IS NOT NULL").arg(name));
        return v.toBool();
    }
    // The windows are modal: each scripted one was met and answered inside the call.
    static void waitFor(const ModalDriver &d)
    {
        // A count above zero means that an expected window never came up. The check does not end
        // the test, so the text comparisons after it still run.
        EXPECT_EQ(d.pending(), 0);
    }
    static QStringList texts(const ModalDriver &d)
    {
        // The texts keep the order of seen(), so comparing the whole list also catches an extra
        // message.
        QStringList out;
        for (const xp::testing::ModalSeen &m : d.seen())
            out << m.text;
        return out;
    }
    // Each row as "name|timetable|programme columns...", children indented.
    static QStringList rows(TVirtualStringTree *grid)
    {
        // The walk goes through the whole tree, parents before their children, and a row with any
        // parent gets two spaces whatever its depth. A lecture row with 6 timetable hours and
        // programme hours 12 and 10 becomes "  Лекция|6|12|10".
        QStringList out;
        for (PVirtualNode n = grid->GetFirst(); n; n = grid->GetNext(n)) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << grid->Text(n, c);
            out << (n->parent() ? QStringLiteral("  ") : QString()) + cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The day is taken in September 2025 and formatted with the default locale, so the expected
    // strings follow the machine's date format instead of fixing one.
    static QString date(int day) { return QLocale().toString(QDate(2025, 9, day), QLocale::ShortFormat); }
};

// Checks the path from the three ids to a filled grid: the term is resolved, the headers are
// written, a column is added per approved programme and the hours are summed by lesson type.
// Closing must then drop the helper tables.
TEST_F(CurriculumDetails, WorkProgrammesByLessonTypeAgainstTheTimetable)
{
    auto *f = new TxpCurriculumCourseScheduleForm;
    f->GroupId = 9051;
    f->CourseId = 9081;
    f->TermId = 9011;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Сравнение часов по РПД и в расписании"));
    // Any message would be unexpected to a driver without actions.
    ModalDriver d;
    // The ids must be set before this call, since showing the form is what loads the comparison;
    // the checks below follow without any other call.
    f->show();
    EXPECT_TRUE(d.seen().isEmpty());
    // The three temporary tables exist while the form is open. They are looked up again after
    // close(), where they must be gone.
    EXPECT_TRUE(tableExists(QStringLiteral("tmp_cc_hours")) && tableExists(QStringLiteral("tmp_sh_hours"))
                && tableExists(QStringLiteral("tmp_fin_hours")));
    // The value is the tlid from termslist, 9015, and not the term's number 1. Curriculum hours
    // and attestation arrays are keyed by this id, while the timetable side uses the trmid 9011.
    EXPECT_EQ(f->TermOrdinal, 9015);
    EXPECT_EQ(f->lGroup->text(), QStringLiteral("Группа: А-11"));
    EXPECT_EQ(f->lYear->text(), QStringLiteral("Год: 2025-2026"));
    EXPECT_EQ(f->lTerm->text(), QStringLiteral("Семестр: Осенний"));
    EXPECT_EQ(f->lCurriculum->text(), QStringLiteral("Учебный план: РУП 2025"));
    EXPECT_EQ(f->lCourse->text(), QStringLiteral("Дисциплина: Тактика"));
    // The approved programmes by title; the project one has no column.
    ASSERT_EQ(f->Grid->columnCount(), 4);
    // Programme 9392 is linked to the discipline through the array id_curr_details and 9391
    // through the single id_curr_detail, so the two columns cover both ways of linking.
    EXPECT_EQ(f->Grid->headerItem()->text(2), QStringLiteral("РПД 2024"));
    EXPECT_EQ(f->Grid->headerItem()->text(3), QStringLiteral("РПД 2025"));
    // The header item carries the programme id of a column in Qt::UserRole, which ties a column to
    // its programme without relying on the title.
    EXPECT_EQ(f->Grid->headerItem()->data(2, Qt::UserRole).toInt(), 9392);
    EXPECT_EQ(f->Grid->headerItem()->data(3, Qt::UserRole).toInt(), 9391);
    EXPECT_EQ(f->Grid->header()->sectionSize(3), 150);
    // Lectures: 9201 and 9207 stored, the new one of the work table. Practice:
    // 9202 without hours, the subgroups' stored and edited lessons once each.
    // The seminar 9205 only with its edited state. The examination counts its
    // lesson but not in the total.
    EXPECT_EQ(rows(f->Grid), (QStringList{
                                 QStringLiteral("Виды занятий по учебному плану и рабочей программе дисциплины|12|12|24"),
                                 QStringLiteral("  Лекция|6|12|10"),
                                 QStringLiteral("  Практическое занятие|6|0|14"),
                                 QStringLiteral("  Экзамен|2||"),
                                 QStringLiteral("Виды занятий не по учебному плану и рабочей программе дисциплины|4|0|0"),
                                 QStringLiteral("  Семинар|4|0|0"),
                             }));
    // The examination is the third child of the first group, after the lecture and the practice,
    // as in the rows compared above.
    const PVirtualNode exam = f->Grid->topLevelItem(0)->child(2);
    EXPECT_TRUE(TxpCurriculumCourseScheduleForm::NodeData(exam)->Attestation);
    // 54 is the pair_type_id of the stored lesson 9204. Its 2 hours stand in its own row, while
    // the group total stays at 6 + 6 = 12.
    EXPECT_EQ(TxpCurriculumCourseScheduleForm::NodeData(exam)->TypeId, 54);
    EXPECT_TRUE(exam->font(0).italic());
    EXPECT_TRUE(f->Grid->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(f->Grid->topLevelItem(0)->background(0).color(), QColor(221, 238, 255));
    f->close();
    // The tables are dropped on closing, before the form object is deleted. A form opened later in
    // the same session can then create them again under the same names.
    EXPECT_FALSE(tableExists(QStringLiteral("tmp_cc_hours")));
    EXPECT_FALSE(tableExists(QStringLiteral("tmp_sh_hours")));
    EXPECT_FALSE(tableExists(QStringLiteral("tmp_fin_hours")));
    delete f;
}

// The four forms of attestation of a term come from the rows the database
// is built with, demo rows or not.
TEST_F(CurriculumDetails, EachFormOfAttestationOfTheTermHasItsRow)
{
    // Each case pairs a column of curriculum_detail with the name expected for that form of
    // attestation.
    const struct
    {
        const char *column, *name;
    } cases[] = {{"fin_exam", "Экзамен"}, {"fin_test", "Зачет"}, {"fin_test_with_grade", "Зачет с оценкой"},
                 {"fin_test_work", "Контрольная работа"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        // All four columns are cleared before one is set, so the term has exactly one form of
        // attestation and nothing carries over from the previous case.
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE curriculum_detail SET fin_exam = NULL, fin_test = NULL, "
                                                "fin_test_with_grade = NULL, fin_test_work = NULL WHERE id_curr_detail = 9381;"
                                                "UPDATE curriculum_detail SET %1 = ARRAY[9015] WHERE id_curr_detail = 9381")
                                     .arg(QLatin1String(c.column)))
                        .isEmpty());
        // A fresh form per case makes the load run again on the changed row. The unique_ptr frees
        // it at the end of the pass.
        auto f = std::make_unique<TxpCurriculumCourseScheduleForm>();
        f->GroupId = 9051;
        f->CourseId = 9081;
        f->TermId = 9011;
        ModalDriver d;
        f->show();
        QVariant v;
        // string_agg joins all rows of the table, so a second form of attestation would show up as
        // an extra "name:hours" part. With no row it gives NULL, which fails the comparison as
        // well.
        dm().GetValueFromSQL(v, QStringLiteral("SELECT string_agg(grade_type_name || ':' || hours, ',') FROM tmp_fin_hours"));
        // The 36 hours come from the study_by_terms row of type 'e'. They stay the same in all
        // four cases, as only the column naming the term changes.
        EXPECT_EQ(v.toString(), QString::fromUtf8(c.name) + QStringLiteral(":36"));
        // Closing drops tmp_fin_hours, so the next pass cannot read rows left by this one.
        f->close();
    }
}

// Minimised and restored, the two forms show their headers as they were:
// the group and the discipline once.
TEST_F(CurriculumDetails, ARestoredFormShowsItsHeaderOnce)
{
    // Both forms live on the stack and are not closed in this test. That matters for the lessons
    // form, which frees itself when it closes and so must be on the heap wherever it is closed.
    TxpCurriculumCourseScheduleForm comparison;
    comparison.GroupId = 9051;
    comparison.CourseId = 9081;
    comparison.TermId = 9011;
    TxpScheduleTPForm lessons;
    lessons.GroupId = 9051;
    lessons.CourseId = 9081;
    lessons.TermId = 9011;
    lessons.WeekStart = QDate(2025, 9, 1);
    // The casts give the list one element type, the common base; without them the two pointer
    // types would not deduce to one list.
    for (TxpForm *f : {static_cast<TxpForm *>(&comparison), static_cast<TxpForm *>(&lessons)}) {
        SCOPED_TRACE(f->metaObject()->className());
        ModalDriver d;
        f->show();
        // The window has to be on screen before it can be minimised, otherwise the restore would
        // not stand for a second showing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        ASSERT_TRUE(xp::testing::minimiseAndRestore(f));
        // The labels are found by object name because the loop holds the forms through their base
        // type.
        EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("lGroup"))->text(), QStringLiteral("Группа: А-11"));
        EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("lCourse"))->text(), QStringLiteral("Дисциплина: Тактика"));
        EXPECT_TRUE(d.seen().isEmpty());
    }
}

// Two early exits at different depths: an unknown term stops before any header is written, and
// missing programmes stop after the headers but before any row.
TEST_F(CurriculumDetails, WorkProgrammeComparisonStopsWithoutTermOrProgramme)
{
    {
        // The block destroys this form and its driver before the second case begins, so the two
        // message lists cannot mix.
        TxpCurriculumCourseScheduleForm f;
        f.GroupId = 9051;
        f.CourseId = 9081;
        // No row of terms has this id, so no period of the curriculum can be found for it.
        f.TermId = 9999;
        ModalDriver d;
        // The answer has to be queued before the call, because the call blocks inside the modal
        // message until the button is pressed.
        d.press(QStringLiteral("Ок"));
        f.ShowComparison();
        waitFor(d);
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Не найден учебный период по УП")});
        // The label still holds its bare caption, which shows that the search for the term comes
        // before the headers are filled.
        EXPECT_EQ(f.lGroup->text(), QStringLiteral("Группа: "));
        // Two columns are the fixed ones, the name and the timetable hours; programme columns are
        // added behind them.
        EXPECT_EQ(f.Grid->columnCount(), 2);
        EXPECT_FALSE(tableExists(QStringLiteral("tmp_cc_hours")));
    }
    QVariant none;
    // RETURNING makes the update yield a value, so it can go through GetValueFromSQL; the value
    // itself is not used. Status 1 is that of the project programme, so no approved one is left.
    dm().GetValueFromSQL(none, QStringLiteral("UPDATE curriculum_course SET status = 1 RETURNING 1"));
    TxpCurriculumCourseScheduleForm f;
    f.GroupId = 9051;
    f.CourseId = 9081;
    f.TermId = 9011;
    ModalDriver d;
    d.press(QStringLiteral("Ок"));
    f.ShowComparison();
    waitFor(d);
    EXPECT_EQ(texts(d), QStringList{QStringLiteral("Не найдены РПД")});
    // The headers are filled by now, unlike in the case above, because the term was found and the
    // programmes are looked up later.
    EXPECT_EQ(f.lCourse->text(), QStringLiteral("Дисциплина: Тактика"));
    EXPECT_EQ(f.Grid->topLevelItemCount(), 0);
}

// Follows a plan from its tab to the grid, where lessons are matched to the plan's items and the
// rest are listed below, then checks that the form cleans up after closing.
TEST_F(CurriculumDetails, ThematicPlanItemsWithTheLessonsThatGiveThem)
{
    // A QPointer turns null when its object is destroyed, which lets the last check see that the
    // form has freed itself.
    QPointer<TxpScheduleTPForm> f = new TxpScheduleTPForm;
    f->GroupId = 9051;
    f->CourseId = 9081;
    f->TermId = 9011;
    // SchedulingT stores a day number but no date, so the start of the edited week must be given.
    // Counted from Monday 1 September, day 6 is date(6).
    f->WeekStart = QDate(2025, 9, 1);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Выписка занятий из расписания по учебной группе и дисциплине"));
    // Loading without showing fills the tabs and the grid, so they can be checked before ShowModal
    // blocks.
    f->LoadPlans();
    EXPECT_FALSE(f->NoPlan);
    // The active plans by name; the old one is left out.
    ASSERT_EQ(f->tcTP->count(), 2);
    EXPECT_EQ(f->tcTP->tabText(0), QStringLiteral("ТП дополнительный"));
    EXPECT_EQ(f->tcTP->tabText(1), QStringLiteral("ТП основной"));
    // PlanIds runs parallel to the tabs: index 0 is plan 9602 and index 1 is plan 9601, in name
    // order and not in id order.
    EXPECT_EQ(f->PlanIds, (QVector<qint32>{9602, 9601}));
    QString petrov, sidorov;
    // The names come from the database function itself, so the test does not depend on how it
    // shortens them.
    dm().GetStringFromSQL(petrov, QStringLiteral("SELECT xp_f_get_mid_fio(9701, 1)"));
    dm().GetStringFromSQL(sidorov, QStringLiteral("SELECT xp_f_get_mid_fio(9702, 1)"));
    // An empty name would make the expected rows match empty teacher cells, so the test stops here
    // first.
    ASSERT_FALSE(petrov.isEmpty());

    f->tcTP->setCurrentIndex(1);
    // The lecture of item 1 given three times (twice stored, once new in the
    // edited week); the practice without stored hours counts 2; the
    // subgroups' lessons and the examination have no item; the seminar is
    // listed once, on its edited date.
    const QString outside = QStringLiteral("Занятия вне тематического плана|||||||");
    // Cells are topic, section/number, type, planned hours, given hours, dates, teachers, rooms.
    // The first lecture item was given 3 x 2 = 6 hours. Its teachers are Петров, then Петров with
    // Сидоров, then Сидоров, joined by a bare comma between lessons and a comma with a space
    // inside one. Outside lessons follow in date order, and here the two subgroups keep separate
    // rows.
    EXPECT_EQ(rows(f->Grid),
              (QStringList{
                  QStringLiteral("Занятия по тематическому плану|||||||"),
                  QStringLiteral("  Основы тактики|1/1|Лекция|2|6|%1, %2, %3|%4,%4, %5,%5|101,101,101")
                      .arg(date(1), date(3), date(6), petrov, sidorov),
                  QStringLiteral("  Основы тактики|1/2|Практическое занятие|2|2|%1|%2|102").arg(date(2), sidorov),
                  QStringLiteral("  Наступление|2/1|Лекция|6|0|||"),
                  outside,
                  QStringLiteral("  Бой|2/5|Практическое занятие|0|2|%1||").arg(date(3)),
                  QStringLiteral("  Бой|2/5|Практическое занятие|0|2|%1||").arg(date(3)),
                  QStringLiteral("  ||Экзамен|0|2|%1||").arg(date(4)),
                  QStringLiteral("  ||Семинар|0|4|%1|%2|102").arg(date(6), sidorov),
                  QStringLiteral("  Бой|2/5|Практическое занятие|0|2|%1||").arg(date(7)),
                  QStringLiteral("  Бой|2/5|Практическое занятие|0|2|%1||").arg(date(7)),
              }))
        << rows(f->Grid).join(QLatin1Char('\n')).toStdString();
    // Rows as high as their tallest wrapped cell and 4 pixels.
    const PVirtualNode lecture = f->Grid->topLevelItem(0)->child(0);
    int tallest = 0;
    // The height of the row depends on its tallest cell, so all columns are measured.
    for (int c = 0; c < f->Grid->columnCount(); ++c)
        tallest = std::max(tallest, f->Grid->ComputeCellTextHeight(lecture, c));
    EXPECT_GT(tallest, f->Grid->ComputeCellTextHeight(f->Grid->topLevelItem(0), 0)) << "three dates wrap";
    EXPECT_EQ(f->Grid->NodeHeight(lecture), tallest + 4);
    // The other plan plans the lecture with 4 hours: none of the lessons match.
    f->tcTP->setCurrentIndex(0);
    const QStringList other = rows(f->Grid);
    ASSERT_GE(other.size(), 3);
    // An item without lessons shows its own text, "Введение", whereas the matched item above shows
    // the title of its section, "Основы тактики".
    EXPECT_EQ(other[1], QStringLiteral("  Введение|1/1|Лекция|4|0|||"));
    EXPECT_EQ(other[2], outside);
    // Every lesson a row of its own: outside rows keep topic 0 and 0 planned hours.
    EXPECT_EQ(other.size(), 3 + 10);

    ModalDriver d;
    // Queued first, since ShowModal returns only after the window has been closed.
    d.closeWindow();
    f->ShowModal();
    // The form can still be read here: its deletion is only posted on closing and is carried out
    // by sendPostedEvents below.
    EXPECT_EQ(f->lGroup->text(), QStringLiteral("Группа: А-11"));
    EXPECT_EQ(f->lCourse->text(), QStringLiteral("Дисциплина: Тактика"));
    EXPECT_FALSE(tableExists(QStringLiteral("tmp_schedule_tp")));
    // Deferred deletions normally wait for an event loop to handle them, so the test delivers them
    // by hand before looking at the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull()) << "the form frees itself when it closes";
}

TEST_F(CurriculumDetails, NoThematicPlanIsToldAndNothingOfTheFormStays)
{
    QVariant none;
    // Status 1 is that of the old plan, so after this update no active plan is left for the
    // discipline.
    dm().GetValueFromSQL(none, QStringLiteral("UPDATE course_tema_plan SET status = 1 RETURNING 1"));
    TxpCurriculumScheduleForm opener;
    opener.GroupId = 9051;
    opener.Date = QDate(2025, 9, 3);
    opener.WeekStart = QDate(2025, 9, 1);
    opener.WeekEnd = QDate(2025, 9, 7);
    // The group, the date and the week must be set before this call, which fills the grid that the
    // next lines select from.
    opener.ShowGroupTerm();
    // Row 0 is a heading and row 1 the discipline "Тактика". The button takes its discipline from
    // the current row, and the next check makes sure that this row carries course 9081.
    opener.Grid->setCurrentItem(opener.Grid->topLevelItem(1));
    ASSERT_EQ(TxpCurriculumScheduleForm::RowCourse(opener.Grid->currentItem()), 9081);
    // Only the message: the form itself would be unexpected to the driver.
    ModalDriver d;
    d.press(QStringLiteral("Ок"));
    opener.bTP->click();
    waitFor(d);
    EXPECT_EQ(texts(d), QStringList{QStringLiteral("Не найден тематический план")});
    // Never shown, so nothing of it stays: neither the form nor its table.
    EXPECT_TRUE(opener.findChildren<TxpScheduleTPForm *>().isEmpty());
    QVariant left;
    // pg_class lists the temporary tables of all sessions in the database, so this also finds a
    // table made on a connection other than dm()'s, which tableExists() would miss.
    dm().GetValueFromSQL(left, QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'tmp_schedule_tp' "
                                              "AND relpersistence = 't'"));
    EXPECT_EQ(left.toInt(), 0);
}

// Covers the way from the comparison's row to both detail forms, including that the ids are handed
// over and that closed forms do not pile up under the opener.
TEST_F(CurriculumDetails, TheComparisonOpensTheDetailsOfTheFocusedDiscipline)
{
    TxpCurriculumScheduleForm opener;
    opener.GroupId = 9051;
    opener.Date = QDate(2025, 9, 3);
    opener.WeekStart = QDate(2025, 9, 1);
    opener.WeekEnd = QDate(2025, 9, 7);
    opener.ShowGroupTerm();
    // Stored: 9201, 9207, 9202 (no hours), 9204, the subgroups' 9203/9206
    // once; the edited 9205 (4 hours) in place of its stored copy, the new
    // lecture and the subgroups' Sunday lesson once.
    ASSERT_EQ(opener.Grid->topLevelItemCount(), 2);
    EXPECT_EQ(opener.Grid->topLevelItem(1)->text(0), QStringLiteral("Тактика"));
    // 24 + 6 = 30 from the study_by_terms rows of types 't' and 'o'; the 36 hours of type 'e' are
    // left out.
    EXPECT_EQ(opener.Grid->topLevelItem(1)->text(1), QStringLiteral("30"));
    // Five stored lessons of 2 hours make 10, and the edited week adds 4 + 2 + 2 = 8. The
    // examination counts here, while the work-programme form leaves it out of its totals and
    // reaches 12 + 4 = 16.
    EXPECT_EQ(opener.Grid->topLevelItem(1)->text(2), QStringLiteral("18"));
    opener.Grid->setCurrentItem(opener.Grid->topLevelItem(1));
    // Each click's form is freed once it is closed.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        ModalDriver d;
        QString shown;
        // The callback runs while click() is blocked in the modal form, so capturing the locals by
        // reference is valid. It has to read the form before closing it.
        d.then([&](QWidget *w) {
            auto *rpd = qobject_cast<TxpCurriculumCourseScheduleForm *>(w);
            ASSERT_TRUE(rpd);
            // Four columns show that the programmes were really loaded, and not just that a window
            // with the right title appeared.
            shown = QStringLiteral("%1|%2|%3").arg(rpd->CourseId).arg(rpd->TermId).arg(rpd->Grid->columnCount());
            w->close();
        });
        // Returns once the callback has closed the form.
        opener.bRPD->click();
        ASSERT_EQ(d.seen().size(), 1);
        EXPECT_EQ(d.seen()[0].title, QStringLiteral("Сравнение часов по РПД и в расписании"));
        EXPECT_EQ(shown, QStringLiteral("9081|9011|4"));
        // Without this the closed form would still be a child of the opener, waiting for its
        // deferred deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opener.findChildren<TxpCurriculumCourseScheduleForm *>().isEmpty());
    }
    ModalDriver d2;
    d2.closeWindow();
    opener.bTP->click();
    ASSERT_EQ(d2.seen().size(), 1);
    EXPECT_EQ(d2.seen()[0].title, QStringLiteral("Выписка занятий из расписания по учебной группе и дисциплине"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opener.findChildren<TxpScheduleTPForm *>().isEmpty());
}

// A week from the last days of the autumn term into the spring term: both
// radios, captioned with the term names; the reference date chooses one.
TEST_F(CurriculumDetails, AWeekInTwoTermsOffersBoth)
{
    // The spring term starts the day after the autumn one ends, so the week from 26 January to 1
    // February touches both.
    const QString error = db().errorOf(QStringLiteral(
        "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES (9012, 'Весенний', 9001, '01.02.2026', '30.06.2026');"
        "INSERT INTO termslist (tlid, eyid, name, sorting, \"number\") VALUES (9017, 9016, 'Второй семестр', 2, '2');"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const struct
    {
        // 28 January lies in the autumn term and 1 February is the first day of spring, so the
        // same week is tried with a reference date on either side of the boundary.
        QDate date;
        bool second;
    } cases[] = {{QDate(2026, 1, 28), false}, {QDate(2026, 2, 1), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        TxpCurriculumScheduleForm f;
        f.GroupId = 9051;
        f.Date = c.date;
        f.WeekStart = QDate(2026, 1, 26);
        f.WeekEnd = QDate(2026, 2, 1);
        f.ShowGroupTerm();
        // The form itself is not shown, so isVisible() would be false for its children.
        // isVisibleTo asks whether the radio would appear together with the form.
        EXPECT_TRUE(f.rbSemester1->isVisibleTo(&f));
        EXPECT_TRUE(f.rbSemester2->isVisibleTo(&f));
        // The captions come from termslist and not from the titles in terms, which are "Осенний"
        // and "Весенний".
        EXPECT_EQ(f.rbSemester1->text(), QStringLiteral("Первый семестр"));
        EXPECT_EQ(f.rbSemester2->text(), QStringLiteral("Второй семестр"));
        EXPECT_EQ(f.rbSemester2->isChecked(), c.second);
        // Builds the expected caption from a name and the term's own first and last day, not those
        // of the week, in the locale's short date format.
        const auto header = [](const char *name, QDate from, QDate to) {
            return QStringLiteral("%1 (%2 - %3)")
                .arg(QString::fromUtf8(name), QLocale().toString(from, QLocale::ShortFormat),
                     QLocale().toString(to, QLocale::ShortFormat));
        };
        const QString first = header("Первый семестр", QDate(2025, 9, 1), QDate(2026, 1, 31));
        const QString second = header("Второй семестр", QDate(2026, 2, 1), QDate(2026, 6, 30));
        EXPECT_EQ(f.cxSemester->text(), c.second ? second : first);
        // "Обновить" after switching compares the other term. The spring term
        // gives "Тактика" no hours, but the edited week's lessons list it.
        (c.second ? f.rbSemester1 : f.rbSemester2)->setChecked(true);
        // By now the radio opposite to the one chosen by the date is checked, so the caption must
        // change to the other term.
        f.RefreshButton->click();
        EXPECT_EQ(f.cxSemester->text(), c.second ? first : second);
        // In the autumn term the discipline has planned hours and heads the list under this term.
        // In spring it has none, so its group is the one for other terms.
        EXPECT_EQ(f.Grid->topLevelItem(0)->text(0), c.second ? QStringLiteral("Дисциплины по учебному плану за семестр")
                                                             : QStringLiteral("Дисциплины по учебному плану в других семестрах"));
    }
}

// Leaving the selection disables only the work-programme button.
TEST_F(CurriculumDetails, DetailButtonsFollowTheSelection)
{
    TxpCurriculumScheduleForm f;
    f.GroupId = 9051;
    f.Date = QDate(2025, 9, 3);
    f.WeekStart = QDate(2025, 9, 1);
    f.WeekEnd = QDate(2025, 9, 7);
    // Before any row is loaded the two buttons already differ: the work-programme button waits for
    // a selection, the thematic-plan button does not.
    EXPECT_FALSE(f.bRPD->isEnabled());
    EXPECT_TRUE(f.bTP->isEnabled());
    f.ShowGroupTerm();
    // Row 1 is a discipline, which enables both buttons.
    f.Grid->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(f.bRPD->isEnabled() && f.bTP->isEnabled());
    f.Grid->clearSelection();
    EXPECT_FALSE(f.bRPD->isEnabled());
    EXPECT_TRUE(f.bTP->isEnabled());
    // Row 0 is a group heading without a discipline, so selecting it disables both buttons, unlike
    // an empty selection.
    f.Grid->topLevelItem(0)->setSelected(true);
    EXPECT_FALSE(f.bRPD->isEnabled() || f.bTP->isEnabled());
}

} // namespace
