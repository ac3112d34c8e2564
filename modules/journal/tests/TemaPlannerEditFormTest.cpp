// The lesson topic editor against the real database: the header, every
// fallback of the loading, the save with its homework row, timetable rows,
// parts and period synchronisation in one transaction, clearing, the access
// rules, the hand-chosen topic, the plan-lesson picker and the new-topic
// dialog (a recorder under the registered name).

#include "TestModuleShell.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "ETestExchange.h"
#include "Streams.h"
#include "StringList.h"
#include "qdmDBClient.h"
#include "xpFilesFrameUnit.h"
#include "LessonPartsPlan.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpqdmTemaPlannerEditFormUnit.h"

#include <QApplication>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Group 8181 "101" of the year 8102, discipline 8191 with the approved plan
// 8231 (lessons 8251, 8252 on topics 8211, 8212). Variant 8101 has one week
// (8111, 03.03.2025): 8261 (1 пара) and 8262 (2 пара) are one lesson over
// two periods; 8261 has a plan record with its own texts, a fact record and
// a homework row; 8262 a plan record of nulls; 8263 only its timetable row;
// 8265 lies on a holiday. Variant 8103 has two weeks, so 8264 occurs twice.
const char *const Fixture = R"SQL(
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (8101, 'Весенний семестр', 8102), (8103, 'Весна, две недели', 8102);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (8111, '1 неделя', '2025-03-03', '2025-03-09', 8101),
  (8113, '1 неделя', '2025-03-03', '2025-03-09', 8103), (8114, '2 неделя', '2025-03-10', '2025-03-16', 8103);
INSERT INTO terms (trmid, title, year, term_begin, term_end, main, short_name, term_type_id) VALUES
  (8121, '2 семестр', 8102, '01.02.2025', '30.06.2025', 1, '2с', 1);
INSERT INTO term_weeks (tw_id, week_id, trmid, sh_var_id) VALUES (8122, 8111, 8121, 8101), (8123, 8113, 8121, 8103), (8124, 8114, 8121, 8103);
INSERT INTO periods (lid, name, short_name, starttime, stoptime) VALUES
  (8131, '1 пара', '1п', 540, 630), (8132, '2 пара', '2п', 640, 730), (8133, '3 пара', '3п', 740, 830);
INSERT INTO rooms (rid, name, short_name) VALUES (8141, 'Аудитория 101', '101'), (8142, 'Класс тактики', '');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (8151, 'Иванов', 'Иван', 'Иванович'), (8152, 'Петров', 'Пётр', 'Петрович'),
  (8153, 'Сидоров', 'Олег', 'Андреевич'), (8154, 'Кузнецова', 'Анна', 'Игоревна');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES (8161, 'Кафедра тактики', 'КТ');
INSERT INTO militaryprofession (mpid, name) VALUES (8171, 'Командир взвода');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (8172, 8171, 'Требования 2025');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (8173, 'Учебный план 2025', 8172);
INSERT INTO studyyears2curriculum (id, idcurriculum, syid) VALUES (8174, 8173, 8175);
INSERT INTO groupname (gid, name, owner_gid, f_militaryprofession, syid) VALUES (8181, '101', 0, 8171, 8175);
INSERT INTO group_history (ghid, gid, school_year, name) VALUES (8182, 8181, 8102, '101 (1 курс)');
INSERT INTO courses (cid, title) VALUES (8191, 'Тактика');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (8201, 8173, 8191);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status) VALUES (8202, 'РПД Тактика', 8201, 0);
INSERT INTO organizations (oid, cid, title_index, title, archive) VALUES
  (8211, 8191, '1', 'Основы общевойскового боя', 0), (8212, 8191, '2', 'Оборона', 0),
  (8213, 8191, '3', 'Архивная тема', 1), (8214, 8191, '4', 'Тема вне плана', NULL);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, oid, "order") VALUES
  (8221, 8202, 8211, 1), (8222, 8202, 8212, 2);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES (8231, 8202, 8191, 0, 'ТП по тактике');
INSERT INTO eventtools (typeid, typename, ismain, lessontype) VALUES
  (8241, 'Лекция', 1, 1), (8242, 'Групповое занятие', 1, 2), (8243, 'Служебный вид', 0, 1);
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, num, tema_num, tema, content,
  questions, methodical, books, additional_books, official_books, equipment, test_equipment, homework, hw_hours,
  eventtool, lesson_type, control) VALUES
  (8251, 8231, 8221, 5, '2', 'Бой в городе', 'Изучить порядок боя', 'Вопросы плана', 'Воспитать стойкость',
   'Боевой устав', 'Наставление', 'Приказ', 'Карты', 'Тесты', 'Повторить устав', 1.5, 8242, 2, 0),
  (8252, 8231, 8222, 7, '1', 'Оборона взвода', 'Изучить оборону', NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   'Схема обороны', NULL, 8241, 1, 1);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, idcathedra,
  f_organizations, pair_type_id, course_tema_detail_id, lesson_num, hours) VALUES
  (8261, 8101, 1, 8131, 8181, 8191, '{8151,8152}', '{8141,8142}', 8161, 8211, 8242, 8251, 5, 2),
  (8262, 8101, 1, 8132, 8181, 8191, '{8151}', '{8141}', 8161, 8211, 8242, 8251, 5, NULL),
  (8263, 8101, 2, 8131, 8181, 8191, '{8152}', '{8142}', 8161, 8212, 8241, NULL, 3, 2),
  (8264, 8103, 3, 8131, 8181, 8191, '{8151}', '{8141}', 8161, 8211, 8242, 8251, 5, 2),
  (8265, 8101, 6, 8133, 8181, 8191, '{8151}', '{8141}', 8161, 8211, 8241, NULL, NULL, 2);
INSERT INTO holidays (hid, name, date) VALUES (8266, 'Международный женский день', '2025-03-08');
INSERT INTO qdm_schedule_modules (sh_mod_id, sheid, week_id, module_id, event_type, module_type, work_count,
  iscontrol, issecret, isopen, isdiagnostic, lesson_number, tema_num, tema, goal, questions, methodical, books,
  additional_books, official_books, equipment, test_equipment, course_tema_detail) VALUES
  (8271, 8261, 8111, 8211, 8241, 'module', 2, 0, true, false, false, 4, '3', 'Бой в городе (план)', 'Цель записи',
   'Вопросы записи', 'Воспитание записи', 'Книги записи', 'Доп. записи', 'Офиц. записи', 'Средства записи',
   'ФОС записи', 8251),
  (8273, 8262, 8111, 8211, 0, 'module', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL);
INSERT INTO qdm_sh_module_fact (sh_mod_fact_id, sheid, week_id, module_id, event_type, module_type, work_count, tema, goal) VALUES
  (8272, 8261, 8111, 8212, 8241, 'module', NULL, 'Фактическая тема', 'Фактическая цель');
INSERT INTO qdm_homework (hwid, sheid, week_id, gid, text, work_hours) VALUES (8281, 8261, 8111, 8181, 'Выучить главу 3', 2);
SELECT setval('qdm_schedule_modules_sh_mod_id_seq', 9000);
SELECT setval('qdm_sh_module_fact_sh_mod_fact_id_seq', 9000);
SELECT setval('qdm_homework_hwid_seq', 9000);
)SQL";

using Form = TxpqdmTemaPlannerEditForm;

// What the new-topic button opened: the request's values.
struct TemaRecord
{
    // Minus one stands for a field the factory has not filled yet, so an untouched record cannot
    // match the fixture's keys by accident.
    int shVarId = -1, gid = -1, cid = -1;
    QObject *owner = nullptr;
};

// The topic dialog's stand-in: answers its modal show at once.
class TemaRecorder : public TxpForm
{
public:
    // The answer is fixed when the dialog is built: mrOk plays the user who saves a new topic,
    // mrCancel the one who backs out.
    TemaRecorder(QObject *owner, int answer) : TxpForm(owner), m_answer(answer) {}

protected:
    void showEvent(QShowEvent *e) override
    {
        TxpForm::showEvent(e);
        // The zero timer puts the result off until the event loop runs again, so the dialog is
        // finished from the loop and not from inside its own show event.
        QTimer::singleShot(0, this, [this] { SetModalResult(m_answer); });
    }

private:
    int m_answer;
};

// Every test starts from the whole fixture, inserted again under the same fixed keys, so it needs
// a database where those rows are absent. Tests open dialogs through open(), read the database
// through row() and timetable(), and read the recorded dialogs through messages().
class TemaPlannerEditForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(Fixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The current user is 8153, who is not among the teachers of the fixture's lessons (8151
        // and 8152). A stored teacher_mid of 8153 therefore has to come from the user and not from
        // the timetable row.
        xpApp().GetUserInfo()->Mid = 8153;
    }
    void TearDown() override
    {
        // The dialogs are destroyed while the environment built by the base class still stands, so
        // its TearDown has to come second.
        m_forms.clear();
        ModuleTest::TearDown();
    }

    // Opens the editor the way a caller does: keys first, then the optional hook, then show. The
    // hook exists for inputs that the loading reads, such as LessonSheids, HasControlGrades or the
    // learners, and setting them after show would be too late. The returned pointer is borrowed,
    // as m_forms keeps the dialog until TearDown, and a test can still read Changed or RecordKey()
    // once the dialog has closed.
    Form *open(bool plan, int sheid, int week, const std::function<void(Form *)> &before = {})
    {
        auto f = std::unique_ptr<Form>(Form::CreatePlanOrFact(nullptr, plan));
        f->Sheid = sheid;
        f->WeekId = week;
        f->TermId = 8121;
        if (before)
            before(f.get());
        f->show();
        QApplication::processEvents();
        // The vector holds owning pointers, so its growth moves the pointers and not the dialogs.
        // A Form pointer from an earlier open() stays valid when a test opens another one.
        m_forms.push_back(std::move(f));
        return m_forms.back().get();
    }
    QString row(const QString &sql) { return scalar(sql); }
    // Gives kind, topic, lesson number and plan lesson of a timetable row, in that order.
    // concat_ws leaves nulls out instead of printing them, so a shorter string means null columns:
    // untouched 8263 reads "8241|8212|3" because it has no plan lesson, while a stored 0 would
    // still be printed.
    QString timetable(int sheid)
    {
        return row(QStringLiteral("SELECT concat_ws('|', pair_type_id, f_organizations, lesson_num, course_tema_detail_id) "
                                  "FROM qdm_schedule WHERE sheid = %1")
                       .arg(sheid));
    }
    // The dialogs since the last clearMessages.
    QStringList messages() const
    {
        QStringList out;
        const auto &calls = m_dialogs.calls();
        for (qsizetype i = m_seen; i < calls.size(); ++i)
            out << calls[i].operation + QStringLiteral(": ") + calls[i].texts.join(u'|');
        return out;
    }
    // Moves the mark to the end of the recorded calls and erases nothing. A test that expects
    // messages calls it before the next step, or the old ones would be counted again.
    void clearMessages() { m_seen = m_dialogs.calls().size(); }

    std::vector<std::unique_ptr<Form>> m_forms;
    qsizetype m_seen = 0;
};

TEST_F(TemaPlannerEditForm, TheModePicksTheRecordTableAndTheHeaderShowsTheLesson)
{
    struct Case
    {
        bool plan;
        const char *table, *key;
    };
    // These dialogs are built and not shown, so the loop sees the state before loading: no change
    // made, editing allowed, and PlanLessonTaken() true until a lesson has been loaded.
    for (const Case c : {Case{true, "qdm_schedule_modules", "sh_mod_id"}, Case{false, "qdm_sh_module_fact", "sh_mod_fact_id"}}) {
        std::unique_ptr<Form> f(Form::CreatePlanOrFact(nullptr, c.plan));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Тема занятия"));
        EXPECT_EQ(f->ModuleTable(), QString::fromLatin1(c.table));
        EXPECT_EQ(f->ModuleKey(), QString::fromLatin1(c.key));
        EXPECT_FALSE(f->Changed);
        EXPECT_TRUE(f->Editable);
        EXPECT_TRUE(f->PlanLessonTaken());
    }
    // The list names the other period and holds an entry that is no number. The header still comes
    // out as "1 пара, 2 пара": the dialog's own lesson 8261 is added, 8262 is read and the "x" is
    // passed over.
    Form *f = open(true, 8261, 8111, [](Form *f) { f->LessonSheids = QStringLiteral("8262, x"); });
    // The date is worked out from the week and the day: week 8111 starts on 03.03.2025 and 8261
    // has day_of_week 1, which gives the same Monday.
    EXPECT_EQ(f->lDate->text(), QStringLiteral("03.03.2025"));
    EXPECT_EQ(f->lPeriod->text(), QStringLiteral("1 пара, 2 пара"));
    // The name comes from the group's history row for school year 8102, not from groupname, where
    // the same group is plain "101".
    EXPECT_EQ(f->lGroup->text(), QStringLiteral("101 (1 курс)"));
    EXPECT_EQ(f->lRoom->text(), QStringLiteral("101, Класс тактики"));
    EXPECT_EQ(f->lTeacher->text(), QStringLiteral("Иванов И.И., Петров П.П."));
    EXPECT_EQ(f->lCathedra->text(), QStringLiteral("КТ"));
    EXPECT_FALSE(f->PlanLessonTaken());
    EXPECT_EQ(f->cxpagePlanAndHomeWork->currentWidget(), f->cxPlannerTabSheet);
    // The kinds offered are the main ones.
    QStringList kinds;
    for (int i = 0; i < f->EventTypeEdit->count(); ++i)
        kinds << f->EventTypeEdit->itemText(i);
    EXPECT_TRUE(kinds.contains(QStringLiteral("Лекция")));
    EXPECT_FALSE(kinds.contains(QStringLiteral("Служебный вид")));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(TemaPlannerEditForm, LoadingTakesTheRecordThenThePlanLessonThenTheTimetableRow)
{
    // One row for each source the loading can draw on, with the expected content of the boxes. A
    // topic or planLesson of 0 means that none is held.
    struct Case
    {
        const char *name;
        bool plan;
        int sheid, week;
        const char *kind;
        int topic, planLesson;
        const char *lessonNum, *temaNum, *tema, *content, *questions, *homework, *workCount;
        bool secret;
    };
    // The fallback works field by field and not record by record. Fact record 8272 has its own
    // kind, topic, theme and goal, so these show as stored. It has no topic number and no
    // questions, so "2" and "Вопросы плана" come from plan lesson 8251, which the timetable row
    // points to. The homework text follows the same idea: the occurrence's own row wins, and 8262,
    // which has none, shows the plan lesson's "Повторить устав".
    const Case cases[] = {
        {"own record", true, 8261, 8111, "Лекция", 8211, 8251, "4", "3", "Бой в городе (план)", "Цель записи",
         "Вопросы записи", "Выучить главу 3", "2", true},
        {"fact record, plan lesson of the timetable row", false, 8261, 8111, "Лекция", 8212, 8251, "5", "2",
         "Фактическая тема", "Фактическая цель", "Вопросы плана", "Выучить главу 3", "", false},
        // Its work count 0 (a column default) shows as none.
        {"record of nulls: the plan lesson", true, 8262, 8111, "Групповое занятие", 8211, 8251, "5", "2",
         "Бой в городе", "Изучить порядок боя", "Вопросы плана", "Повторить устав", "", false},
        {"timetable row only", true, 8263, 8111, "Лекция", 8212, 0, "0", "3", "", "", "", "", "", false},
        // The kind shown is the timetable row's, which the dialog looks up by
        // the lesson alone before loading.
        {"not in the timetable", true, 8261, 8199, "Групповое занятие", 0, 0, "0", "0", "", "", "", "", "1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form *f = open(c.plan, c.sheid, c.week);
        EXPECT_EQ(f->EventTypeEdit->currentText(), QString::fromUtf8(c.kind));
        // The key held by the dialog and the key selected in the box are compared separately,
        // because a topic missing from the box's list could be held without being selected.
        EXPECT_EQ(f->TopicId(), c.topic);
        EXPECT_EQ(GetSelectedKey(f->cbOrganizations, 0), c.topic);
        EXPECT_EQ(f->PlanLessonId(), c.planLesson);
        // The plan lesson's key is also kept in the Tag property of the lesson number box, and the
        // two have to agree after loading.
        EXPECT_EQ(f->EdtLessonNum->property("Tag").toInt(), c.planLesson);
        EXPECT_EQ(f->EdtLessonNum->text(), QString::fromUtf8(c.lessonNum));
        EXPECT_EQ(f->cxTemaNum->text(), QString::fromUtf8(c.temaNum));
        EXPECT_EQ(f->planTema->text(), QString::fromUtf8(c.tema));
        EXPECT_EQ(f->edtContent->toPlainText(), QString::fromUtf8(c.content));
        EXPECT_EQ(f->edtQuestions->toPlainText(), QString::fromUtf8(c.questions));
        EXPECT_EQ(f->HomeWorkMemo->toPlainText(), QString::fromUtf8(c.homework));
        EXPECT_EQ(f->cxedtWorkCount->text(), QString::fromUtf8(c.workCount));
        EXPECT_EQ(f->cbSecret->isChecked(), c.secret);
        EXPECT_FALSE(f->IsControlEdit->isChecked());
    }
    // The single occurrence: the sheid has one row in the timetable's weeks.
    EXPECT_TRUE(open(true, 8261, 8111)->SingleOccurrence());
    // 8264 belongs to variant 8103, whose weeks 8113 and 8114 both contain it. One timetable row
    // then serves two dates, and a change made for one date must not reach that row.
    EXPECT_FALSE(open(true, 8264, 8113)->SingleOccurrence());
    // Outside the timetable the milestone box follows the grades.
    EXPECT_TRUE(open(true, 8261, 8199, [](Form *f) { f->HasControlGrades = true; })->IsControlEdit->isChecked());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(TemaPlannerEditForm, SavingANewRecordWritesItsRowTheHomeworkAndTheTimetableRow)
{
    Form *f = open(true, 8263, 8111);
    // Key 0 means that no record exists yet in the table of the current mode, so the save has to
    // insert. Lesson 8263 has nothing but its timetable row.
    ASSERT_EQ(f->RecordKey(), 0);
    SelectComboByKey(f->EventTypeEdit, 8242);
    f->planTema->setText(QStringLiteral("Оборона в лесу"));
    f->edtContent->setPlainText(QStringLiteral("Цель 'в кавычках'"));
    f->edtBooks->setPlainText(QStringLiteral("Устав"));
    f->HomeWorkMemo->setPlainText(QStringLiteral("  Прочитать устав  "));
    // The emptied number boxes do not end up alike: work count and lesson number are stored as
    // null, the topic number as 0.
    f->cxedtWorkCount->clear();
    // The null also travels to the timetable. Its lesson number was 3 before the save, and
    // afterwards the row reads "8242|8212" with the number gone.
    f->EdtLessonNum->clear();
    f->cxTemaNum->clear();
    f->IsOpenEdit->setChecked(true);
    f->IsControlEdit->setChecked(true);
    f->OkButton->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(f->Changed);
    EXPECT_FALSE(f->isVisible());
    // A successful save leaves mrCancel as the modal result, so a caller has to look at Changed to
    // learn whether something was written.
    EXPECT_EQ(f->ModalResult(), mrCancel);
    EXPECT_EQ(f->HeaderText, QStringLiteral("Оборона в лесу"));
    EXPECT_EQ(f->EventTypeId, 8242);
    // The fixture moves the sequences to 9000, far above its own keys. A key over 9000 therefore
    // proves that the row was inserted by the dialog.
    ASSERT_GT(f->RecordKey(), 9000);
    // The nullable numbers are turned into the word 'null' because concat_ws would drop them and
    // shift the remaining columns. The topic 8212 was not touched in the dialog and comes from the
    // timetable row, and the quotes in the goal have to survive the trip into SQL.
    EXPECT_EQ(row(QStringLiteral("SELECT concat_ws('|', sh_mod_id, sheid, week_id, module_type, event_type, module_id, "
                                 "coalesce(course_tema_detail::text, 'null'), coalesce(work_count::text, 'null'), "
                                 "iscontrol, issecret, isopen, isdiagnostic, coalesce(lesson_number::text, 'null'), "
                                 "tema_num, tema, goal, books) FROM qdm_schedule_modules WHERE sheid = 8263")),
              QStringLiteral("%1|8263|8111|module|8242|8212|null|null|1|f|t|f|null|0|Оборона в лесу|"
                             "Цель 'в кавычках'|Устав")
                  .arg(f->RecordKey()));
    // The memo's outer blanks are gone, the group is that of the timetable row and the teacher is
    // the current user set in SetUp.
    EXPECT_EQ(row(QStringLiteral("SELECT concat_ws('|', text, gid, teacher_mid) FROM qdm_homework WHERE sheid = 8263 "
                                 "AND week_id = 8111")),
              QStringLiteral("Прочитать устав|8181|8153"));
    // The plan mode's synchronisation carries the record onto the row.
    EXPECT_EQ(timetable(8263), QStringLiteral("8242|8212"));
}

TEST_F(TemaPlannerEditForm, SavingInPlanModeCarriesTheRecordOntoEveryPeriodOfTheLesson)
{
    // LessonSheids is left unset here, so the second period 8262 has to be found by the save
    // itself and not from a list given by the caller.
    Form *f = open(true, 8261, 8111);
    SelectComboByKey(f->EventTypeEdit, 8242);
    f->EdtLessonNum->setText(QStringLiteral("6"));
    f->HomeWorkMemo->setPlainText(QStringLiteral("Новое задание"));
    f->OkButton->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    // The key stays 8271: an existing record is updated in place and not replaced by a new one.
    EXPECT_EQ(f->RecordKey(), 8271);
    EXPECT_EQ(row(QStringLiteral("SELECT concat_ws('|', event_type, lesson_number, course_tema_detail, tema) FROM "
                                 "qdm_schedule_modules WHERE sh_mod_id = 8271")),
              QStringLiteral("8242|6|8251|Бой в городе (план)"));
    // The row goes from lesson number 5 to 6. The topic 8211 and the plan lesson 8251 come along
    // unchanged from the record.
    EXPECT_EQ(timetable(8261), QStringLiteral("8242|8211|6|8251"));
    EXPECT_EQ(timetable(8262), QStringLiteral("8242|8211|6|8251"));
    // Another lesson of the group that day is not one of its periods.
    EXPECT_EQ(timetable(8263), QStringLiteral("8241|8212|3"));
    // The homework row keeps its key 8281, and aggregating the whole occurrence shows that no
    // second row was added next to it.
    EXPECT_EQ(row(QStringLiteral("SELECT string_agg(hwid || ':' || text, ',') FROM qdm_homework WHERE sheid = 8261")),
              QStringLiteral("8281:Новое задание"));
}

TEST_F(TemaPlannerEditForm, SavingInFactModeLeavesTheOtherPeriodsAndARecurringRowAlone)
{
    Form *f = open(false, 8261, 8111);
    // The 9 goes into the fact record and no further: the timetable row of 8261 is still at lesson
    // number 5 afterwards. Its kind stays 8242 too, although the fact record says 8241.
    f->EdtLessonNum->setText(QStringLiteral("9"));
    f->OkButton->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(f->RecordKey(), 8272);
    EXPECT_EQ(row(QStringLiteral("SELECT lesson_number FROM qdm_sh_module_fact WHERE sh_mod_fact_id = 8272")),
              QStringLiteral("9"));
    // The single occurrence's row takes the topic (and the plan lesson, which
    // the loading gave); the plan record is not copied anywhere.
    EXPECT_EQ(timetable(8261), QStringLiteral("8242|8212|5|8251"));
    EXPECT_EQ(timetable(8262), QStringLiteral("8242|8211|5|8251"));
    // The plan record still has its own number 4, so a save in fact mode leaves the plan table's
    // record as it was.
    EXPECT_EQ(row(QStringLiteral("SELECT lesson_number FROM qdm_schedule_modules WHERE sh_mod_id = 8271")),
              QStringLiteral("4"));

    // A sheid of two weeks: neither a save nor a clear of one occurrence
    // changes its timetable row.
    Form *g = open(false, 8264, 8113);
    SelectComboByKey(g->cbOrganizations, 8212);
    g->OkButton->click();
    EXPECT_GT(g->RecordKey(), 9000);
    EXPECT_EQ(timetable(8264), QStringLiteral("8242|8211|5|8251"));
    Form *h = open(false, 8264, 8113);
    // A second dialog on the same lesson and week finds the record that the first one inserted, so
    // clearing it below works on a real row.
    EXPECT_EQ(h->RecordKey(), g->RecordKey());
    // The answer has to be queued before the click, because the confirmation is asked and answered
    // while the click is still being handled.
    m_dialogs.addAnswer(true);
    h->DeleteButton->click();
    EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM qdm_sh_module_fact WHERE sheid = 8264")), QStringLiteral("0"));
    EXPECT_EQ(timetable(8264), QStringLiteral("8242|8211|5|8251"));
}

TEST_F(TemaPlannerEditForm, TheWorkCountAndTheNumbersAreCheckedAndFiltered)
{
    struct Case
    {
        const char *typed;
        bool refused;
        const char *stored;
    };
    // The order matters, since all four cases save to the same record 8271. The refused ones come
    // first and expect the fixture's 2 to be still there; after them the empty text stores null
    // and "4" overwrites that null.
    for (const Case c : {Case{"-3", true, "2"}, Case{"-", true, "2"}, Case{"", false, "null"}, Case{"4", false, "4"}}) {
        SCOPED_TRACE(c.typed);
        Form *f = open(true, 8261, 8111);
        // Another page is brought to the front on purpose. A refusal has to switch back to the
        // page with the work count, and that would not show if the page were already in front.
        f->cxpagePlanAndHomeWork->setCurrentWidget(f->BooksPage);
        // Setting the text directly goes past the key filter tested further down, which is how a
        // negative number or a lone minus gets as far as the check on saving.
        f->cxedtWorkCount->setText(QString::fromUtf8(c.typed));
        f->OkButton->click();
        EXPECT_EQ(f->Changed, !c.refused);
        if (c.refused) {
            EXPECT_EQ(messages().value(0), QStringLiteral("ShowWarning: Некорректно задано количество работ."));
            EXPECT_EQ(f->cxpagePlanAndHomeWork->currentWidget(), f->cxPlannerTabSheet);
            EXPECT_TRUE(f->isVisible());
        }
        EXPECT_EQ(row(QStringLiteral("SELECT coalesce(work_count::text, 'null') FROM qdm_schedule_modules WHERE "
                                     "sh_mod_id = 8271")),
                  QString::fromUtf8(c.stored));
        // The check reads the first message since the mark, so each case has to start with an
        // empty list.
        clearMessages();
    }
    // Typed keys: the work count drops the key 0, the numbers every letter.
    Form *f = open(true, 8263, 8111);
    f->cxedtWorkCount->clear();
    // Of "10-2" the box keeps "12": the 0 and the minus in the middle are both dropped as they are
    // typed.
    QTest::keyClicks(f->cxedtWorkCount, QStringLiteral("10-2"));
    EXPECT_EQ(f->cxedtWorkCount->text(), QStringLiteral("12"));
    f->EdtLessonNum->clear();
    // The letters are dropped but the blank passes the filter, so "1a 2b3" becomes "1 23". The
    // filter alone does not guarantee a valid number, and the save has to cope with the rest.
    QTest::keyClicks(f->EdtLessonNum, QStringLiteral("1a 2b3"));
    EXPECT_EQ(f->EdtLessonNum->text(), QStringLiteral("1 23"));
    f->cxTemaNum->clear();
    QTest::keyClicks(f->cxTemaNum, QStringLiteral("x7"));
    EXPECT_EQ(f->cxTemaNum->text(), QStringLiteral("7"));
    // "1 23" is no number: stored as null.
    f->OkButton->click();
    EXPECT_EQ(row(QStringLiteral("SELECT concat_ws('|', work_count, coalesce(lesson_number::text, 'null'), tema_num) "
                                 "FROM qdm_schedule_modules WHERE sheid = 8263")),
              QStringLiteral("12|null|7"));
}

TEST_F(TemaPlannerEditForm, AFailingSaveWritesNothingAndKeepsTheDialogOpenWithItsKeys)
{
    // The record statement fails after the homework row was written.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE qdm_schedule_modules ADD CONSTRAINT no_failure "
                                            "CHECK (tema IS DISTINCT FROM 'сбой')"))
                    .isEmpty());
    // The constraint was added after the fixture's rows and rejects a single theme text, so the
    // same dialog can first fail and then succeed with another text.
    Form *f = open(true, 8263, 8111);
    f->planTema->setText(QStringLiteral("сбой"));
    f->HomeWorkMemo->setPlainText(QStringLiteral("Задание"));
    f->OkButton->click();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().value(0).startsWith(QStringLiteral("ShowErrorReport"))) << messages().value(0).toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->Changed);
    // The key must fall back to 0 along with the transaction. If the dialog kept a key from the
    // failed attempt, the retry would try to update a row that does not exist.
    EXPECT_EQ(f->RecordKey(), 0);
    EXPECT_TRUE(f->HeaderText.isEmpty());
    // The homework statement itself had succeeded, so a count of 0 shows that it shares the
    // transaction with the record and was rolled back with it.
    EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM qdm_homework WHERE sheid = 8263")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules WHERE sheid = 8263")), QStringLiteral("0"));
    // Mended, the same dialog saves a new record.
    clearMessages();
    // The homework memo is not filled in again: the failed save left the typed text in place, and
    // the retry stores it.
    f->planTema->setText(QStringLiteral("Без сбоя"));
    f->OkButton->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(f->Changed);
    EXPECT_EQ(row(QStringLiteral("SELECT concat_ws('|', sh_mod_id, tema) FROM qdm_schedule_modules WHERE sheid = 8263")),
              QStringLiteral("%1|Без сбоя").arg(f->RecordKey()));
    EXPECT_EQ(row(QStringLiteral("SELECT text FROM qdm_homework WHERE sheid = 8263")), QStringLiteral("Задание"));
}

TEST_F(TemaPlannerEditForm, TheHomeworkRowFollowsTheTrimmedText)
{
    // Two rows of the occurrence: the one with the smallest key is updated.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO qdm_homework (hwid, sheid, week_id, text) VALUES "
                                            "(8282, 8261, 8111, 'Второй ряд')"))
                    .isEmpty());
    Form *f = open(true, 8261, 8111);
    f->HomeWorkMemo->setPlainText(QStringLiteral(" Глава 4 "));
    f->OkButton->click();
    EXPECT_EQ(row(QStringLiteral("SELECT string_agg(hwid || ':' || text, ',' ORDER BY hwid) FROM qdm_homework")),
              QStringLiteral("8281:Глава 4,8282:Второй ряд"));
    // A fresh dialog is opened because the first one closed on saving. The earlier one stays alive
    // in m_forms although f no longer points to it.
    f = open(true, 8261, 8111);
    f->HomeWorkMemo->setPlainText(QStringLiteral("   "));
    f->OkButton->click();
    // Updating and deleting differ in reach. The new text went to 8281 alone, while the blank text
    // removes both rows of the occurrence, 8281 and 8282.
    EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM qdm_homework")), QStringLiteral("0"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(TemaPlannerEditForm, ABlankHomeworkTextDeletesOnlyAHomeworkThatIsNothingMore)
{
    // 8261: a text only; 8262: a common test and no text; 8263: a learner's task and a text.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO qdm_homework (hwid, sheid, week_id, gid, text, work_hours, questionset) VALUES "
                                 "(8283, 8262, 8111, 8181, '', 3, 8291), (8284, 8263, 8111, 8181, 'Общее задание', 2, 0);"
                                 "INSERT INTO qdm_homework_student (hwid, type, student_mid, text) VALUES "
                                 "(8284, 2, 8151, 'Доклад');"))
                    .isEmpty());
    // Prints the table as key, text, hours and question set. An empty text leaves two colons in a
    // row ("8283::3:8291"), while a null question set is left out, so 8281 ends after its hours.
    auto homework = [this] {
        return row(QStringLiteral("SELECT string_agg(concat_ws(':', hwid, text, work_hours, questionset), ',' ORDER BY hwid) "
                                  "FROM qdm_homework"));
    };
    // The cases share one database and build on each other, so their order is part of the test.
    // Row 8284 loses its text in the fourth case and is therefore already blank in the fifth,
    // where 8281 disappears.
    const struct {
        bool hidden;
        int sheid;
        const char *after;
    } cases[] = {
        // The journals open the editor with the page hidden: nothing of the homework is deleted.
        {true, 8261, "8281:Выучить главу 3:2,8283::3:8291,8284:Общее задание:2:0"},
        {true, 8262, "8281:Выучить главу 3:2,8283::3:8291,8284:Общее задание:2:0"},
        // Emptied on the page: the text goes, the test and the learner's task keep their rows.
        {false, 8262, "8281:Выучить главу 3:2,8283::3:8291,8284:Общее задание:2:0"},
        {false, 8263, "8281:Выучить главу 3:2,8283::3:8291,8284::2:0"},
        {false, 8261, "8283::3:8291,8284::2:0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sheid);
        SCOPED_TRACE(c.hidden);
        Form *f = open(true, c.sheid, 8111, [&](Form *f) {
            if (c.hidden)
                f->HideHomeworkPage();
        });
        // The memo is emptied with the page hidden as well. This shows that a hidden page keeps
        // its homework out of the save whatever the memo holds.
        f->HomeWorkMemo->clear();
        f->OkButton->click();
        EXPECT_TRUE(f->Changed);
        EXPECT_EQ(homework(), QString::fromUtf8(c.after));
    }
    // The learner's task hangs on homework row 8284. Deleting that row for its blank text would
    // leave the task without its parent, so the row stays and loses just its text.
    EXPECT_EQ(row(QStringLiteral("SELECT concat_ws(':', hwid, student_mid, text) FROM qdm_homework_student")),
              QStringLiteral("8284:8151:Доклад"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(TemaPlannerEditForm, ClearingAsksDeletesTheRecordAndEmptiesTheSingleRow)
{
    // Milestone grades stop the clearing before the question is asked: the list holds the warning
    // alone, no confirmation, and no answer is queued for one.
    Form *f = open(true, 8261, 8111, [](Form *f) { f->HasControlGrades = true; });
    f->DeleteButton->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ShowWarning: Присутствуют оценки за РК")});
    EXPECT_FALSE(f->Changed);
    clearMessages();

    f = open(true, 8261, 8111);
    m_dialogs.addAnswer(false);
    f->DeleteButton->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ConfirmYesNo: Вы действительно хотите очистить вид и тему занятия?")});
    EXPECT_FALSE(f->Changed);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules WHERE sh_mod_id = 8271")), QStringLiteral("1"));

    // The same dialog is used again, which also shows that a "no" leaves it fully usable and its
    // record in place.
    m_dialogs.addAnswer(true);
    f->DeleteButton->click();
    EXPECT_TRUE(f->Changed);
    EXPECT_TRUE(f->Cleared());
    EXPECT_FALSE(f->isVisible());
    // The public fields are reset as well, so a caller that repaints its cell from EventTypeId and
    // HeaderText shows an unset lesson.
    EXPECT_EQ(f->EventTypeId, 0);
    EXPECT_EQ(f->HeaderText, QStringLiteral("Тема учебного занятия не задана"));
    EXPECT_FALSE(f->IsControlEdit->isChecked());
    EXPECT_TRUE(f->planTema->text().isEmpty());
    EXPECT_EQ(f->EdtLessonNum->text(), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT count(*) FROM qdm_schedule_modules WHERE sh_mod_id = 8271")), QStringLiteral("0"));
    // Kind, topic and plan lesson become 0 and not null, since nulls would be missing from the
    // string. The lesson number 5 stays in the row, although the dialog's box already shows 0.
    EXPECT_EQ(timetable(8261), QStringLiteral("0|0|5|0"));
    // The other period keeps its row.
    EXPECT_EQ(timetable(8262), QStringLiteral("8242|8211|5|8251"));
}

TEST_F(TemaPlannerEditForm, AHolidayAReadOnlyOwnerOrANonEditableLessonLockTheDialog)
{
    struct Case
    {
        const char *name;
        int sheid;
        bool ownerReadOnly, editable, locked;
    };
    // Three separate reasons to lock and one open control case, without which a dialog that is
    // locked regardless would pass. The holiday is found by date: 8265 lies on day 6 of the week
    // starting 03.03.2025, which is 08.03.2025, the date of the holiday row.
    for (const Case c : {Case{"holiday", 8265, false, true, true}, Case{"owner read-only", 8261, true, true, true},
                         Case{"not editable", 8261, false, false, true}, Case{"open", 8261, false, true, false}}) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_unique<TxpForm>();
        owner->ReadOnly = c.ownerReadOnly;
        // Built by hand because open() passes no owner, and the read-only state of the owner is
        // one of the inputs here. It has to be set on the owner before the dialog is created and
        // shown.
        auto f = std::unique_ptr<Form>(Form::CreatePlanOrFact(owner.get(), true));
        f->Sheid = c.sheid;
        f->WeekId = 8111;
        f->Editable = c.editable;
        f->show();
        QApplication::processEvents();
        EXPECT_EQ(f->ReadOnly, c.locked);
        // Each control is compared with the expected state in both directions, so the open case
        // also proves that the loading itself disables none of them.
        for (QWidget *w : std::initializer_list<QWidget *>{f->OkButton, f->DeleteButton, f->ThemeSelect, f->cbSecret,
                                                           f->IsOpenEdit, f->IsControlEdit, f->cxedtWorkCount,
                                                           f->EdtLessonNum, f->Parts->btnAddPart,
                                                           f->Parts->btnDeletePart, f->ETest->ETestAskButton,
                                                           f->ETest->ETestLoadButton})
            EXPECT_EQ(w->isEnabled(), !c.locked) << w->objectName().toStdString();
        // The memos are checked for read-only and not for being disabled, as a locked lesson's
        // texts are still there to be read.
        for (QPlainTextEdit *m : std::initializer_list<QPlainTextEdit *>{
                 f->edtContent, f->edtQuestions, f->edtMethodical, f->edtBooks, f->edtEquipment, f->HomeWorkMemo,
                 f->Parts->pContent})
            EXPECT_EQ(m->isReadOnly(), c.locked) << m->objectName().toStdString();
        // The topic box and "показать все" stay usable.
        EXPECT_TRUE(f->cbOrganizations->isEnabled());
        EXPECT_TRUE(f->cbAllThemes->isEnabled());
        f->close();
        // The dialog goes before its owner, which leaves scope at the end of this pass.
        f.reset();
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(TemaPlannerEditForm, MilestoneGradesFixTheControlBoxAndRefuseAPlanLessonWithoutControl)
{
    Form *f = open(true, 8261, 8111, [](Form *f) { f->HasControlGrades = true; });
    // Record 8271 and its plan lesson both say "no control", so the tick comes from the existing
    // grades, which override the stored value.
    EXPECT_TRUE(f->IsControlEdit->isChecked());
    EXPECT_FALSE(f->IsControlEdit->isEnabled());
    EXPECT_EQ(f->IsControlEdit->toolTip(), QStringLiteral("Проставлены оценки за РК"));
    {
        // The step is queued before the click, because the picker is modal and the click does not
        // return until it has closed.
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            // A failing ASSERT inside the lambda leaves the lambda and not the test, so the checks
            // after the click still run.
            ASSERT_TRUE(picker) << w->metaObject()->className() << " " << w->windowTitle().toStdString();
            // 8251 has control 0. Taking it over would clear the control mark of a lesson that
            // already has milestone grades, so the choice is refused and the theme stays as it
            // was.
            picker->DataSource()->LocateID(8251);
            picker->SelectButtonClick();
        });
        f->ThemeSelect->click();
    }
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ShowWarning: Присутствуют оценки за РК")});
    EXPECT_EQ(f->planTema->text(), QStringLiteral("Бой в городе (план)"));
}

TEST_F(TemaPlannerEditForm, TakingOverAPlanLessonFillsTheDialogAndCancellingChangesNothing)
{
    // 8263 starts without a plan lesson and without texts, so everything that appears in the boxes
    // later must come from the picked lesson.
    Form *f = open(true, 8263, 8111);
    // The picker's rows; cancelled, nothing changes.
    QStringList rows, columns;
    QString caption;
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className() << " " << w->windowTitle().toStdString();
            caption = w->windowTitle();
            xp::MemTable *t = picker->DataSource()->MemTable();
            ASSERT_TRUE(t);
            // Column 0 holds the key and is left out of the captions. The row loop below starts at
            // 0, which is why each expected row begins with the key.
            for (int c = 1; c < t->fieldCount(); ++c)
                columns << t->column(c).Caption();
            // How the first row comes about: "5/2" is lesson number 5 and topic number 2. The 8
            // hours are 2 for 8261, 2 for 8262 and 2 for each of the two weeks of 8264. That
            // lesson is on day 3, so weeks starting 03.03 and 10.03 give 05.03 and 12.03. In the
            // second row control 1 adds "(РК)" to the kind, and with no timetable row the hours
            // and dates stay blank.
            for (int r = 0; r < t->recordCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < t->fieldCount(); ++c)
                    cells << t->value(r, c).toString();
                rows << cells.join(u'|');
            }
            // Closing without pressing the select button is the cancel path, after which the
            // dialog must be as it was.
            picker->close();
        });
        f->ThemeSelect->click();
    }
    EXPECT_TRUE(caption.contains(QStringLiteral("Выберите занятие по УП: ТП по тактике"))) << caption.toStdString();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("Номер / по теме"), QStringLiteral("Вид занятия"),
                                    QStringLiteral("Тема занятия"), QStringLiteral("Тема по ТП"),
                                    QStringLiteral("Длительность, ч"), QStringLiteral("Дата, время занятия")}));
    // 8251 is held by 8261 and 8262 (2 + 2 when null hours) and by the two
    // weeks of 8264 in variant 8103.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("8251|5/2|Групповое занятие|Бой в городе|Основы общевойскового боя|8|"
                                                "03.03, 1п, 03.03, 2п, 05.03, 1п, 12.03, 1п"),
                                 QStringLiteral("8252|7/1|Лекция(РК)|Оборона взвода|Оборона||")}));
    EXPECT_EQ(f->PlanLessonId(), 0);
    EXPECT_EQ(f->planTema->text(), QString());

    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className() << " " << w->windowTitle().toStdString();
            // Moves the picker to the row with this key, so that the select button takes 8252 and
            // not whichever row was current.
            picker->DataSource()->LocateID(8252);
            picker->SelectButtonClick();
        });
        f->ThemeSelect->click();
    }
    EXPECT_EQ(f->PlanLessonId(), 8252);
    EXPECT_EQ(f->EdtLessonNum->property("Tag").toInt(), 8252);
    // The topic is reached through the programme: plan lesson 8252 points to
    // curriculum_course_details 8222, and that row to topic 8212.
    EXPECT_EQ(f->TopicId(), 8212);
    EXPECT_EQ(f->planTema->text(), QStringLiteral("Оборона взвода"));
    EXPECT_EQ(f->edtContent->toPlainText(), QStringLiteral("Изучить оборону"));
    EXPECT_EQ(f->HomeWorkMemo->toPlainText(), QStringLiteral("Схема обороны"));
    EXPECT_EQ(f->EdtLessonNum->text(), QStringLiteral("7"));
    EXPECT_EQ(f->cxTemaNum->text(), QStringLiteral("1"));
    EXPECT_EQ(f->EventTypeEdit->currentText(), QStringLiteral("Лекция"));
    // Plan lesson 8252 has control 1, the counterpart of 8251 in the refusal test, and without
    // grades the box simply follows it.
    EXPECT_TRUE(f->IsControlEdit->isChecked());
    f->OkButton->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(row(QStringLiteral("SELECT concat_ws('|', course_tema_detail, lesson_number, tema_num, iscontrol) FROM "
                                 "qdm_schedule_modules WHERE sheid = 8263")),
              QStringLiteral("8252|7|1|1"));
    // Lesson number 7 and plan lesson 8252 replace the former 3 and null. Kind and topic look
    // unchanged because the picked lesson has the same ones as the row.
    EXPECT_EQ(timetable(8263), QStringLiteral("8241|8212|7|8252"));
}

TEST_F(TemaPlannerEditForm, WithoutAnApprovedPlanThePickerIsNotOffered)
{
    // Status 0 marks the approved plan in the fixture. With 1 the discipline is left without one,
    // so the button warns and opens no window, and no modal driver is needed.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE course_tema_plan SET status = 1 WHERE id = 8231")).isEmpty());
    Form *f = open(true, 8261, 8111);
    f->ThemeSelect->click();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ShowWarning: Не задан утвержденный тематический план по дисциплине")});
    // The lesson still holds plan lesson 8251 from its own record: a missing approved plan blocks
    // a new choice and does not undo the old one.
    EXPECT_EQ(f->PlanLessonId(), 8251);
}

TEST_F(TemaPlannerEditForm, ATopicChosenByHandDropsThePlanLessonAndItsTexts)
{
    Form *f = open(true, 8261, 8111);
    // The plan's topics, the held one among them.
    QStringList topics;
    for (int i = 0; i < f->cbOrganizations->count(); ++i)
        topics << f->cbOrganizations->itemText(i);
    EXPECT_EQ(topics, (QStringList{QStringLiteral("1 Основы общевойскового боя"), QStringLiteral("2 Оборона")}));
    // Record 8271 holds plan lesson 8251, which belongs to topic 8211. Choosing 8212 would leave
    // the two contradicting each other, so the plan lesson is dropped together with the texts.
    SelectComboByKey(f->cbOrganizations, 8212);
    EXPECT_EQ(f->TopicId(), 8212);
    EXPECT_EQ(f->PlanLessonId(), 0);
    EXPECT_TRUE(f->edtContent->toPlainText().isEmpty());
    EXPECT_TRUE(f->edtBooks->toPlainText().isEmpty());
    // The theme is emptied by hand so that the heading has to fall back to the chosen topic.
    f->planTema->clear();
    f->OkButton->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    // The dropped plan lesson is stored as null. For the goal the query treats null and an empty
    // text alike, as either means that nothing is left.
    EXPECT_EQ(row(QStringLiteral("SELECT concat_ws('|', module_id, coalesce(course_tema_detail::text, 'null'), "
                                 "coalesce(goal, '')) FROM qdm_schedule_modules WHERE sh_mod_id = 8271")),
              QStringLiteral("8212|null|"));
    // With no theme typed, the heading is the topic's text as the box shows it: index "2" and
    // title "Оборона".
    EXPECT_EQ(f->HeaderText, QStringLiteral("2 Оборона"));

    // All topics: the discipline's, without the archived one.
    Form *g = open(true, 8263, 8111);
    g->cbAllThemes->click();
    // Adding a topic goes together with the full list, so the button has to be usable once the box
    // is ticked.
    EXPECT_TRUE(g->AddThemeButton->isEnabled());
    topics.clear();
    for (int i = 0; i < g->cbOrganizations->count(); ++i)
        topics << g->cbOrganizations->itemText(i);
    // 8214 is not in the programme and shows up in the full list alone. Its archive column is
    // null, which counts as not archived, while 8213 with archive 1 stays out.
    EXPECT_EQ(topics, (QStringList{QStringLiteral("1 Основы общевойскового боя"), QStringLiteral("2 Оборона"),
                                   QStringLiteral("4 Тема вне плана")}));
}

TEST_F(TemaPlannerEditForm, ANoTopicLessonIsHeadedAsSuch)
{
    // The lesson has no occurrence in week 8199, so no topic is loaded, and with the theme emptied
    // nothing is left to name it by. The heading takes the typed theme first, then the topic, then
    // this fixed phrase.
    Form *f = open(true, 8261, 8199);
    f->planTema->clear();
    f->OkButton->click();
    EXPECT_EQ(f->HeaderText, QStringLiteral("Тема учебного занятия не задана"));
}

TEST_F(TemaPlannerEditForm, TheNewTopicButtonOpensTheRegisteredTopicDialog)
{
    // The registry is declared before the shell that gets its address, so it outlives the shell.
    xp::TModuleRegistry registry;
    TemaRecord record;
    int answer = mrOk;
    xp::TFormEntry entry;
    // The factory captures the record and the answer by reference. The test can thus read what the
    // editor asked for, and changing the answer later affects the next dialog without registering
    // it again.
    entry.Create = [&record, &answer](const xp::TFormRequest &r) -> QWidget * {
        record.shVarId = r.Tag.toInt();
        record.gid = r.GroupId;
        record.cid = r.CourseId;
        record.owner = r.Owner;
        auto *dialog = new TemaRecorder(r.Owner, answer);
        // The editor learns the new topic's key from this property once the dialog has been
        // accepted. 8214 is an existing topic outside the programme, so the box can select it
        // while the full list is shown.
        dialog->setProperty("Oid", 8214);
        return dialog;
    };
    registry.RegisterForm(QStringLiteral("TTemaEditForm"), entry);
    xp::testing::TestModuleShell shell(&registry);
    Form *f = open(true, 8263, 8111);
    f->cbAllThemes->click();
    f->AddThemeButton->click();
    // The variant is not given by the test: 8101 is that of timetable row 8263, as are the group
    // and the discipline.
    EXPECT_EQ(record.shVarId, 8101);
    EXPECT_EQ(record.gid, 8181);
    EXPECT_EQ(record.cid, 8191);
    EXPECT_EQ(record.owner, f);
    EXPECT_EQ(f->TopicId(), 8214);
    EXPECT_EQ(GetSelectedKey(f->cbOrganizations, 0), 8214);
    // Cancelled: the topic stays.
    answer = mrCancel;
    // The topic is first moved away from 8214. The cancelled dialog offers 8214 again, so a topic
    // still at 8212 proves that the offer was ignored.
    SelectComboByKey(f->cbOrganizations, 8212);
    f->AddThemeButton->click();
    EXPECT_EQ(f->TopicId(), 8212);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
}

TEST_F(TemaPlannerEditForm, TheETestGridListsTheLearnersOfTheLesson)
{
    // The learners are supplied by the caller as pairs of name and key, and they have to be there
    // before show, when the grid is filled.
    Form *f = open(true, 8261, 8111, [](Form *f) {
        f->Students->AddObject(QStringLiteral("Сидоров О.А."), 8153);
        f->Students->AddObject(QStringLiteral("Кузнецова А.И."), 8154);
    });
    TxpTreeList *grid = f->ETest->eTestGrid;
    ASSERT_EQ(grid->GetRowsCount(), 2);
    QStringList names;
    for (int i = 0; i < grid->GetRowsCount(); ++i)
        names << grid->getItem(i)->getValue(f->ETest->eTestFIOColumn->ItemIndex()).toString();
    EXPECT_TRUE(names.contains(QStringLiteral("Сидоров О.А."))) << names.join(u',').toStdString();
}

TEST_F(TemaPlannerEditForm, APlanLessonsDocumentsReplaceTheOccurrencesOnes)
{
    TqdmConnection *c = dm().qdmConnection();
    // An occurrence's folders are named by lesson and week, so the same lesson in another week has
    // documents of its own.
    const QStringList targets{QStringLiteral("journal_lesson_detail\\8263_8111"), QStringLiteral("homework\\8263_8111")};
    // Reads the names in the store itself and sorts them, so the comparison does not depend on the
    // order in which the store returns them.
    auto listing = [c](const QString &folder) {
        TStringList files;
        c->GetDirectoryListing(folder, files);
        QStringList names;
        for (int i = 0; i < files.Count(); ++i)
            names << files.Strings(i);
        names.sort();
        return names.join(u',');
    };
    // Files are not part of the fixture's SQL. Leftovers in the two folders would change the
    // listings, so they are removed before the test puts in its own.
    for (const QString &folder : targets)
        for (const QString &name : listing(folder).split(u',', Qt::SkipEmptyParts))
            c->RemoveFile(folder + u'\\' + name);
    auto put = [c](const QString &path) {
        TMemoryStream stream(QByteArrayLiteral("документ"));
        c->UploadStream(stream, path, false);
    };
    // Other suites look at the whole lesson folder of the store.
    const auto cleanup = qScopeGuard([c] {
        // The guard is set up before the uploads and also runs when a failed ASSERT leaves the
        // test early.
        c->RemoveFile(QStringLiteral("lesson_detail\\8252\\План занятия.docx"));
        c->RemoveFile(QStringLiteral("lesson_detail\\8252\\students\\Задание.pdf"));
    });
    // The plan lesson has two sets: files directly in its folder go to the journal's documents,
    // those under "students" to the homework.
    put(QStringLiteral("lesson_detail\\8252\\План занятия.docx"));
    put(QStringLiteral("lesson_detail\\8252\\students\\Задание.pdf"));
    put(QStringLiteral("journal_lesson_detail\\8263_8111\\Старый конспект.txt"));
    put(QStringLiteral("homework\\8263_8111\\Старое задание.txt"));
    // Reads the file list on the page, as opposed to listing(), which reads the store. Both are
    // checked because one could change without the other.
    auto shown = [](TxpFilesFrame *frame) {
        QStringList names;
        for (int i = 0; i < frame->lbFiles->count(); ++i)
            names << frame->lbFiles->item(i)->text();
        names.sort();
        return names.join(u',');
    };

    // The first tab is in front: the files tab lists the occurrence's documents all the same.
    Form *f = open(true, 8263, 8111);
    // Makes sure that the files page is not in front, otherwise the next two checks would not show
    // that it is filled without being opened.
    ASSERT_EQ(f->cxpagePlanAndHomeWork->currentWidget(), f->cxPlannerTabSheet);
    EXPECT_EQ(shown(f->FilesT), QStringLiteral("Старый конспект.txt"));
    EXPECT_EQ(shown(f->FilesS), QStringLiteral("Старое задание.txt"));
    // The picker closed without a choice leaves the documents.
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) { w->close(); });
        f->ThemeSelect->click();
    }
    EXPECT_EQ(listing(targets[0]), QStringLiteral("Старый конспект.txt"));
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        d.then([](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className();
            picker->DataSource()->LocateID(8252);
            picker->SelectButtonClick();
        });
        f->ThemeSelect->click();
    }
    // The old files are gone and not mixed with the new ones. This happens on picking the plan
    // lesson: the OK button is not pressed in this test.
    EXPECT_EQ(listing(targets[0]), QStringLiteral("План занятия.docx"));
    EXPECT_EQ(listing(targets[1]), QStringLiteral("Задание.pdf"));
    EXPECT_EQ(shown(f->FilesT), QStringLiteral("План занятия.docx"));
    EXPECT_EQ(shown(f->FilesS), QStringLiteral("Задание.pdf"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    // Clearing deletes the occurrence's documents from the store; the plan lesson keeps its own.
    f = open(true, 8263, 8111);
    // Nothing was saved for 8263, so there is no record to delete here. The clearing still goes
    // through and removes the documents.
    m_dialogs.addAnswer(true);
    f->DeleteButton->click();
    EXPECT_TRUE(f->Cleared());
    EXPECT_EQ(listing(targets[0]), QString());
    EXPECT_EQ(listing(targets[1]), QString());
    // The plan lesson's files were copied and not moved, so clearing one occurrence must leave
    // them for the other lessons that use the same plan lesson.
    EXPECT_EQ(listing(QStringLiteral("lesson_detail\\8252")), QStringLiteral("План занятия.docx"));
}

} // namespace
