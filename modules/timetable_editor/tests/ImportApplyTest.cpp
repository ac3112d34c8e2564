// The weekly editor's import of one lesson against the real data service:
// the refusal of a cell whose first lesson has bindings, the discipline, lesson
// type, rooms and teachers resolved, the row written as a new version or a new
// row with one undo step, the discipline picker and the topic decision.

#include "ModuleTest.h"

#include "FakeAccess.h"
#include "TCSVTable.h"
#include "WorkbookIO.h"
#include "xpFileDialogs.h"
#include "ModalDriver.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpqdmSchedulingFormUnit.h"

#include "ImportFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// Prepares a weekly editor form with a loaded grid and passes single lessons to its import step
// through apply(). The outcome is checked in four places: the returned message, the rows of the
// form's work table, the undo history and the message lists. written() and textOf() read the
// database, while the cell objects show what the grid holds. The form, its work table and its
// message lists are shared by all steps of one test, so later steps see what earlier ones wrote.
class ImportApply : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ApplyFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        SetAccessService(&m_access);
        // The user and the lesson-pair setting are in place before the form is constructed.
        xpApp().GetUserInfo()->Mid = 9103;
        xpApp().IsLessonPair = true;
        m_form = std::make_unique<TxpqdmSchedulingForm>(nullptr, QStringLiteral("Main"));
        TxpqdmSchedulingForm &f = *m_form;
        f.UpdateAccess();
        // Year, faculty, week and variant are chosen before the grid is loaded. apply() takes its
        // row and column from that grid, so without the load there would be no cell to write into.
        SelectComboByKey(f.cxcbxSchoolYears, 9001);
        SelectComboByKey(f.cxCbxFacult, 9031);
        SelectComboByKey(f.cbWeek, 9071);
        SelectComboByKey(f.cxcbxScheduleVariants, 9061);
        f.LoadWeekGrid(true, QStringLiteral("0"));
        // This table remembers disciplines picked by hand. It is made for each test and dropped in
        // TearDown, so a pick cannot carry over to the next test.
        TxpqdmSchedulingForm::CreateImportNameTable();
        f.ClearImportMessages();
        // The decision values, as the tests below show them: 0 asks about a missing topic, 1
        // leaves the lesson out, 2 creates the topic, 3 writes the lesson without creating one.
        f.TopicDecision = 0;
        f.CreateTopicsFlag = true;
        f.ByPlan->setChecked(false);
    }
    void TearDown() override
    {
        // Dropped while the database connection of the base class is still there; the form is
        // destroyed next, before the access service it was made with is unset.
        TxpqdmSchedulingForm::DropImportNameTable();
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // A null is given a visible text so that it can be told from an empty string; the topic tests
    // rely on the difference.
    QString textOf(const QString &text)
    {
        QVariant v;
        dm().GetValueFromSQL(v, text);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    // "<null>" is not a number, so a null reads as 0 here.
    int intOf(const QString &text) { return textOf(text).toInt(); }
    // An empty result means only that there is no message. It is returned for a written lesson and
    // also for one left out by the topic decision, so tests must look at the rows or the undo
    // history as well.
    QString apply(int day, int period, int gid, const QString &type, const QString &topic, const QString &discipline,
                  const QString &rooms, const QString &teachers, int nameFormat = 0)
    {
        QString result;
        m_form->ApplyImportedLesson(result, nameFormat, m_form->GetPeriodNode(day, period), m_form->GetGroupColumn(gid), type,
                                    topic, discipline, rooms, teachers);
        return result;
    }
    // A column of the newest current row of the group at that place.
    QString written(int day, int period, int gid, const QString &column)
    {
        // Each import adds a row with a higher tid, so the newest one belongs to the latest
        // apply(). In a cell with several current lessons this reads the one with the highest tid,
        // not the first. The condition text goes in last, so no later arg() can replace a percent
        // sign inside it.
        return textOf(QStringLiteral("select coalesce(%1::text, '<null>') from %2 where gid = %3 and day_of_week = %4 and period = %5 "
                                     "and %6 order by tid desc limit 1")
                          .arg(column, m_form->WorkTable)
                          .arg(gid)
                          .arg(day)
                          .arg(period)
                          .arg(m_form->CurrentRowsCondition()));
    }
    QStringList &list(int i) { return m_form->ImportMessages[i]; }
    // A failed assertion leaves only this helper, not the calling test; the test goes on and its
    // later checks fail too.
    void sql(const QString &text)
    {
        const QString error = db().errorOf(text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpqdmSchedulingForm> m_form;
};

// Needs no form or database, as the formatter is static. It takes the period before the date but
// prints the date before the period.
TEST(ImportMessageText, DateThirdPeriodFourthAndTheirPlaceholders)
{
    struct Case
    {
        const char *group, *period;
        QDate date;
        const char *expected;
    };
    // An empty group or period is replaced by its own phrase, and an invalid date prints as
    // 01.01.1900, so the message keeps its three places in the brackets.
    for (const Case &c : {Case{"А-11", "1 пара", QDate(2025, 9, 1), "ПЗ (А-11, 01.09.2025, 1 пара)"},
                          Case{"", "1 пара", QDate(2025, 9, 1), "ПЗ (Группа не найдена, 01.09.2025, 1 пара)"},
                          Case{"А-11", "", QDate(2025, 9, 1), "ПЗ (А-11, 01.09.2025, Номер занятия не найден)"},
                          Case{"А-11", "1 пара", QDate(), "ПЗ (А-11, 01.01.1900, 1 пара)"}}) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(TxpqdmSchedulingForm::FormatImportMessage(QStringLiteral("ПЗ"), QString::fromUtf8(c.group),
                                                            QString::fromUtf8(c.period), c.date),
                  QString::fromUtf8(c.expected));
    }
}

// Two periods cover the different bindings. The first has two of them, which fixes both the order
// of the reasons and the comma between them.
TEST_F(ImportApply, AFirstLessonWithBindingsIsRefusedWithItsReasonsInOrder)
{
    struct Case
    {
        int period;
        const char *reasons;
    };
    for (const Case &c : {Case{9021, "есть выставленные оценки, занятие включено в график контроля"},
                          Case{9022, "есть экзаменационная ведомость"}}) {
        SCOPED_TRACE(c.reasons);
        // Counted before the call, because a new version would add a row even where it replaces a
        // lesson.
        const int before = intOf(QStringLiteral("select count(*) from ") + m_form->WorkTable);
        const QString result = apply(1, c.period, 9051, QStringLiteral("ПЗ"), QString(), QStringLiteral("ТАК"), QStringLiteral("301"),
                                     QStringLiteral("Кузнецов О.С."));
        const QString period = c.period == 9021 ? QStringLiteral("1 пара") : QStringLiteral("2 пара");
        EXPECT_EQ(result, QStringLiteral("Группа А-11 (%1, %2); Невозможно перезаписать, потому что %3")
                              .arg(m_form->NodeInfo(m_form->GetPeriodNode(1, c.period))->DayCaption, period,
                                   QString::fromUtf8(c.reasons)));
        // The returned text is also the last entry of the group list, so a reader of either sees
        // the same refusal.
        EXPECT_EQ(list(TxpqdmSchedulingForm::ilGroups).last(), result);
        EXPECT_EQ(intOf(QStringLiteral("select count(*) from ") + m_form->WorkTable), before) << "nothing written";
    }
    // A refused lesson must leave no undo step either, or undoing would act on a change that was
    // never made.
    EXPECT_EQ(m_form->UndoHistory.size(), 0u);
}

// The fill gives every empty place a slot row: it is the cell's first lesson.
TEST_F(ImportApply, AnEmptySlotGetsANewVersionWithTheResolvedNames)
{
    // With 3 the unknown topic raises no dialog, which would otherwise wait for an answer here.
    m_form->TopicDecision = 3;
    // Each argument mixes a name that can be found with something that cannot, or is written
    // untidily: " так " matches ТАК after trimming and without regard to case.
    const QString result = apply(1, 9021, 9052, QStringLiteral("Семинар"), QStringLiteral("1.2/3"), QStringLiteral(" так "),
                                 QStringLiteral("301, 999"), QStringLiteral("Кузнецов О.С.; Петров"));
    EXPECT_EQ(result, QString());
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("sh_cid")), QStringLiteral("9081"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("coursename")), QStringLiteral("ТАК"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("idcathedra")), QStringLiteral("9131"));
    // A type that is not found does not stop the import: the id is 0 and the text says what was
    // looked for.
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("pair_type_id")), QStringLiteral("0"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("pair_type")), QStringLiteral("не найден: Семинар"));
    // A missing room keeps its place as 0, so "301, 999" gives {9091,0} and the second id still
    // belongs to the second name. Teachers follow the same rule.
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("roomid")), QStringLiteral("{9091,0}"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("roomname")), QStringLiteral("301,не найдена: 999"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("teachermid")), QStringLiteral("{9101,0}"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("teacher")), QStringLiteral("Кузнецов О.С., не найден: Петров"));
    // "1.2/3" is stored whole as the topic text. The part after the slash becomes the lesson
    // number 3, and "1.2" alone is the topic that is looked up and reported missing.
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("lesson_topic")), QStringLiteral("1.2/3"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("lesson_num")), QStringLiteral("3"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("title")),
              QStringLiteral("1.2/3 ТАК 301,не найдена: 999 Кузнецов О.С., не найден: Петров"));
    // The lists hold the text as it was imported, without the "not found" prefix stored in the
    // row, followed by the group, date and period.
    EXPECT_EQ(list(TxpqdmSchedulingForm::ilLessonTypes), QStringList{QStringLiteral("Семинар (А-12, 01.09.2025, 1 пара)")});
    EXPECT_EQ(list(TxpqdmSchedulingForm::ilRooms), QStringList{QStringLiteral("999 (А-12, 01.09.2025, 1 пара)")});
    EXPECT_EQ(list(TxpqdmSchedulingForm::ilTeachers), QStringList{QStringLiteral("Петров (А-12, 01.09.2025, 1 пара)")});
    EXPECT_EQ(list(TxpqdmSchedulingForm::ilTopics), QStringList{QStringLiteral("1.2 (А-12, 01.09.2025, 1 пара)")});
    EXPECT_EQ(list(TxpqdmSchedulingForm::ilLessons),
              QStringList{QStringLiteral("Тема \"1.2\", номер \"3\" (дисциплина \"ТАК\") (А-12, 01.09.2025, 1 пара)")});
    EXPECT_EQ(m_form->UndoHistory.size(), 1u);
    // The found room is tied once to the found teacher and once to the discipline. The names that
    // were not found have no key to link.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from xp_teacher_room where room = 9091 and teacher = 9101")), 1);
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from rooms2course where rid = 9091 and cid = 9081")), 1);
    // The cell in the grid must change together with the table; no reload takes place between the
    // import and this check.
    TxpCellInfoSheduling *cell = m_form->GetCellInfo(m_form->GetPeriodNode(1, 9021), m_form->GetGroupColumn(9052));
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->ActiveLessonCount(), 1);
    EXPECT_EQ(cell->Lesson(0)->CourseName, QStringLiteral("ТАК"));
}

TEST_F(ImportApply, OnlyTheFirstLessonOfACellIsReplacedByANewVersion)
{
    m_form->TopicDecision = 3;
    TxpCellInfoSheduling *cell = m_form->GetCellInfo(m_form->GetPeriodNode(2, 9021), m_form->GetGroupColumn(9051));
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->ActiveLessonCount(), 2);
    // Both tids are taken before the import, because afterwards position 0 of the cell holds the
    // new version.
    const qint32 oldTid = cell->Lesson(0)->Tid;
    const qint32 secondTid = cell->Lesson(1)->Tid;
    const QString result = apply(2, 9021, 9051, QStringLiteral("лек"), QStringLiteral("12-4"), QStringLiteral("Тактика"),
                                 QStringLiteral("УК-1:: 5; 301"), QStringLiteral("Ершова Г.П."));
    EXPECT_EQ(result, QString());
    ASSERT_EQ(m_form->UndoHistory.size(), 1u);
    const TUndoHistory &step = m_form->UndoHistory[0];
    // The size is asserted before the first element is used further down. The step pairs the new
    // tid with the replaced one, which is what an undo needs to go back.
    ASSERT_EQ(step.NewRows.size(), 1u);
    EXPECT_EQ(step.OldRows, std::vector<qint32>{oldTid});
    const QString work = m_form->WorkTable;
    const QString newTid = QString::number(step.NewRows[0]);
    // The old row stays in the table with actualstate 0. The new version takes over its sheid, so
    // both remain the same lesson of the timetable.
    EXPECT_EQ(textOf(QStringLiteral("select actualstate from %1 where tid = %2").arg(work).arg(oldTid)), QStringLiteral("0"));
    EXPECT_EQ(textOf(QStringLiteral("select sheid from %1 where tid = %2").arg(work, newTid)),
              textOf(QStringLiteral("select sheid from %1 where tid = %2").arg(work).arg(oldTid)));
    EXPECT_EQ(textOf(QStringLiteral("select pair_type || ' ' || pair_type_id from %1 where tid = %2").arg(work, newTid)),
              QStringLiteral("Л 9112"));
    // The room of the facility is looked for only there: 301 is not a room of УК-1.
    EXPECT_EQ(textOf(QStringLiteral("select roomid::text || ' ' || roomname from %1 where tid = %2").arg(work, newTid)),
              QStringLiteral("{9094,0} 5,не найдена: УК-1: 301"));
    // "12-4" is stored with a slash as "12/4", and the part after it becomes the number 4.
    EXPECT_EQ(textOf(QStringLiteral("select lesson_topic || ' ' || lesson_num from %1 where tid = %2").arg(work, newTid)),
              QStringLiteral("12/4 4"));
    // The second lesson keeps its current state, its tid and its place in the cell; the new
    // version stands where the old first lesson stood.
    EXPECT_EQ(textOf(QStringLiteral("select actualstate from %1 where tid = %2").arg(work).arg(secondTid)), QStringLiteral("1"));
    EXPECT_EQ(cell->ActiveLessonCount(), 2);
    EXPECT_EQ(cell->Lesson(0)->Tid, step.NewRows[0]);
    EXPECT_EQ(cell->Lesson(1)->Tid, secondTid);
}

TEST_F(ImportApply, RoomsAndTopicNumbersSplitAsWritten)
{
    struct Case
    {
        const char *rooms, *topic, *roomname, *lessonTopic, *lessonNum;
    };
    // Square brackets make one room name out of a text with a comma, so "[301, 112]" is a single
    // missing room while "301, 112" gives two found ones. A dash separates the number only where
    // there is no slash: "7-8" gives 8, but "3/1-2" leaves "1-2", which is no number, and the
    // column stays null.
    for (const Case &c : {Case{"[301, 112]", "7-8", "не найдена: 301, 112", "7/8", "8"},
                          Case{"301, 112", "3/1-2", "301,112", "3/1-2", "<null>"},
                          Case{"215", "", "не найдена: 215", "", "<null>"}}) {
        SCOPED_TRACE(c.rooms);
        m_form->TopicDecision = 3;
        // Every case writes into the same cell. written() takes the highest tid and so sees the
        // row of the current case.
        EXPECT_EQ(apply(1, 9022, 9052, QStringLiteral("ПЗ"), QString::fromUtf8(c.topic), QStringLiteral("ИР"),
                        QString::fromUtf8(c.rooms), QString()),
                  QString());
        EXPECT_EQ(written(1, 9022, 9052, QStringLiteral("roomname")), QString::fromUtf8(c.roomname));
        EXPECT_EQ(written(1, 9022, 9052, QStringLiteral("lesson_topic")), QString::fromUtf8(c.lessonTopic));
        EXPECT_EQ(written(1, 9022, 9052, QStringLiteral("lesson_num")), QString::fromUtf8(c.lessonNum));
    }
}

TEST_F(ImportApply, ADisciplinePickedByHandIsRememberedAndANoneLeavesTheLessonOut)
{
    ModalDriver boxes;
    // The answer is queued before apply() is called, because the dialog is modal and apply() does
    // not return until it is closed.
    boxes.then([](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox"));
        ASSERT_TRUE(combo);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ошибка загрузки"));
        const int i = combo->findText(QStringLiteral("История России ОП.02"));
        ASSERT_GE(i, 0);
        combo->setCurrentIndex(i);
        xp::testing::clickButton(w, QStringLiteral("OK"));
    });
    // The abbreviation matches no discipline, so the picker opens and the queued answer chooses
    // 9082. The row then gets the short name ИР, not the imported text or the item's caption.
    EXPECT_EQ(apply(1, 9021, 9052, QStringLiteral("ПЗ"), QString(), QStringLiteral("Ист. России"), QString(), QString()), QString());
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("sh_cid")), QStringLiteral("9082"));
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("coursename")), QStringLiteral("ИР"));
    // The imported text is stored in upper case with the picked key. That is why the lower-case
    // spelling is found in the next step.
    EXPECT_EQ(textOf(QStringLiteral("select part || ' ' || gid || ' ' || name_from || ' ' || record_id from tmp_name_convert")),
              QStringLiteral("1 0 ИСТ. РОССИИ 9082"));
    EXPECT_EQ(boxes.pending(), 0);
    // The same text again: found at once, no picker.
    EXPECT_EQ(apply(1, 9022, 9052, QStringLiteral("ПЗ"), QString(), QStringLiteral("ист. россии"), QString(), QString()), QString());
    EXPECT_EQ(written(1, 9022, 9052, QStringLiteral("sh_cid")), QStringLiteral("9082"));
    // Still one dialog after two imports: the second took its answer from the stored name.
    EXPECT_EQ(boxes.seen().size(), 1);

    // Cancelling leaves this one lesson out. The message is both returned and listed, and the slot
    // row keeps its null discipline.
    boxes.press(QStringLiteral("Отмена"));
    const QString result = apply(2, 9022, 9052, QStringLiteral("ПЗ"), QString(), QStringLiteral("Химия"), QString(), QString());
    const QString day = m_form->NodeInfo(m_form->GetPeriodNode(2, 9022))->DayCaption;
    EXPECT_EQ(result, QStringLiteral("Группа А-12 (%1, 2 пара): Химия - дисциплина не найдена.").arg(day));
    EXPECT_EQ(list(TxpqdmSchedulingForm::ilDisciplines), QStringList{result});
    EXPECT_EQ(written(2, 9022, 9052, QStringLiteral("sh_cid")), QStringLiteral("<null>"));
}

// The same unknown topic is imported under two decisions, so the difference in the outcome comes
// from TopicDecision alone.
TEST_F(ImportApply, TheTopicDecisionStopsOrCreatesTopics)
{
    // Stop: left out without a message.
    m_form->TopicDecision = 1;
    EXPECT_EQ(apply(1, 9021, 9052, QStringLiteral("ПЗ"), QStringLiteral("Тема 1"), QStringLiteral("ТАК"), QString(), QString()),
              QString());
    // The empty result would look the same for a written lesson; the missing undo step shows that
    // nothing was stored.
    EXPECT_EQ(m_form->UndoHistory.size(), 0u);
    EXPECT_TRUE(list(TxpqdmSchedulingForm::ilTopics).isEmpty());
    // Create: the topic is made for the discipline and the first teacher.
    m_form->TopicDecision = 2;
    EXPECT_EQ(apply(1, 9021, 9052, QStringLiteral("ПЗ"), QStringLiteral("Тема 1"), QStringLiteral("ТАК"), QString(),
                    QStringLiteral("Кузнецов О.С.")),
              QString());
    // "Тема 1" has no separator, so the whole text serves as both title and index. The teacher is
    // the first one resolved, 9101, and the year is the one selected in the form.
    EXPECT_EQ(textOf(QStringLiteral("select title || '|' || title_index || '|' || __teacher_mid || '|' || __s_year_id || '|' || "
                                    "description || '|' || position from organizations where cid = 9081")),
              QStringLiteral("Тема 1|Тема 1|9101|9001|Создано при импорте расписания|1"));
    // The text appears twice because the message names both the index and the title, which are
    // equal here.
    EXPECT_EQ(list(TxpqdmSchedulingForm::ilCreatedTopics), QStringList{QStringLiteral("Тема 1 Тема 1 (А-12, 01.09.2025, 1 пара)")});
    // The lesson row must point at the topic just created, not merely carry its text.
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("f_organizations")),
              textOf(QStringLiteral("select oid from organizations where cid = 9081")));
    // Found now: no second topic.
    EXPECT_EQ(apply(1, 9022, 9052, QStringLiteral("ПЗ"), QStringLiteral("Тема 1"), QStringLiteral("ТАК"), QString(), QString()),
              QString());
    // The second lesson names no teacher and still finds the topic, although the decision to
    // create is still in force.
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from organizations where cid = 9081")), 1);
}

TEST_F(ImportApply, ACellWithoutARowGetsANewRowOfItsGroup)
{
    TcxTreeListNode *node = m_form->GetPeriodNode(2, 9022);
    TxpCellInfoSheduling *cell = m_form->GetCellInfo(node, m_form->GetGroupColumn(9052));
    ASSERT_TRUE(cell);
    // Empties only the cell object; the slot row stays in the table. With no first lesson in the
    // cell, the import has to insert a row instead of writing a new version.
    cell->Clear();
    const QString work = m_form->WorkTable;
    const int before = intOf(QStringLiteral("select count(*) from ") + work);
    EXPECT_EQ(apply(2, 9022, 9052, QStringLiteral("Семинар"), QString(), QStringLiteral("ИР"), QStringLiteral("112"),
                    QStringLiteral("Ершова")),
              QString());
    EXPECT_EQ(intOf(QStringLiteral("select count(*) from ") + work), before + 1);
    ASSERT_EQ(m_form->UndoHistory.size(), 1u);
    // Nothing was replaced, so undoing this step has no earlier row to bring back.
    EXPECT_TRUE(m_form->UndoHistory[0].OldRows.empty());
    const QString tid = QString::number(m_form->UndoHistory[0].NewRows.at(0));
    // A new row has sheid 0, since there is no earlier version to take it from, and the group's
    // own key in gid, gid1 and owner_gid. The text for the missing type is cut to six characters,
    // "не най", while a new version keeps it whole. concat_ws skips nulls, so an unfilled column
    // would show as a shorter text.
    EXPECT_EQ(textOf(QStringLiteral("select concat_ws('|', actualstate, sh_var_id, day_of_week, sheid, sh_cid, period, gid, gid1, "
                                    "owner_gid, kursname, groupname, groupliter, periodname, pair_type_id, pair_type, teacher, "
                                    "teachermid, roomid) from %1 where tid = %2")
                         .arg(work, tid)),
              QStringLiteral("1|9061|2|0|9082|9022|9052|9052|9052|1 курс|А-12|А|2 пара|0|не най|Ершова|{9102}|{9092}"));
    ASSERT_EQ(cell->ActiveLessonCount(), 1);
    EXPECT_EQ(cell->Lesson(0)->Tid, m_form->UndoHistory[0].NewRows.at(0));
}

// The new row carries the course key of the band it shows in: a refresh of
// the group's day finds it there again.
TEST_F(ImportApply, ANewRowStaysInItsCellAfterARefreshOfTheGroupsDay)
{
    TcxTreeListColumn *column = m_form->GetGroupColumn(9052);
    // The band is checked too, because its tag is read below as the expected course key.
    ASSERT_TRUE(column && column->Band());
    TxpCellInfoSheduling *cell = m_form->GetCellInfo(m_form->GetPeriodNode(2, 9022), column);
    ASSERT_TRUE(cell);
    cell->Clear();
    EXPECT_EQ(apply(2, 9022, 9052, QStringLiteral("Семинар"), QString(), QStringLiteral("ИР"), QStringLiteral("112"),
                    QStringLiteral("Ершова")),
              QString());
    ASSERT_EQ(m_form->UndoHistory.size(), 1u);
    const qint32 tid = m_form->UndoHistory[0].NewRows.at(0);
    // The course key of the row must equal the tag of the band above the group's column; otherwise
    // the refresh would not place the row in this cell.
    EXPECT_EQ(intOf(QStringLiteral("select kursid from %1 where tid = %2").arg(m_form->WorkTable).arg(tid)),
              qint32(column->Band()->Tag()));
    m_form->RefreshChangedCells(QString::number(tid));
    // The cell is fetched again rather than trusting the pointer from before the refresh.
    cell = m_form->GetCellInfo(m_form->GetPeriodNode(2, 9022), m_form->GetGroupColumn(9052));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->ActiveLessonCount(), 1);
    // A count of one does not say which row is in the cell, so the new tid is looked up and must
    // not be a placeholder.
    const TLessonData *lesson = cell->FindLesson(tid);
    ASSERT_NE(lesson, nullptr) << "the refresh skipped the row";
    EXPECT_FALSE(lesson->IsPlaceholder);
}

TEST_F(ImportApply, TeachersAreMatchedByTheNameFormatCode)
{
    // Person 9102 gets a rank and an academic title for the formats that include them, and 9101
    // gets a scheduling name, which is matched without regard to case.
    sql(QStringLiteral(
        "INSERT INTO military_rank (id_mil_rank, name, short_title) VALUES (9151, 'полковник', 'п-к');"
        "INSERT INTO AcademicTitle (atid, name, shortname) VALUES (9161, 'доцент', 'доц.');"
        "UPDATE xp_personal_file SET \"MilitaryRank\" = 9151, \"AcademicTitle\" = 9161 WHERE mid = 9102;"
        "UPDATE xp_personal_file SET \"ShedulingName\" = 'КузнецовОлег' WHERE mid = 9101;"));
    struct Case
    {
        int format;
        const char *text, *mids;
    };
    // Format 0 takes a surname joined to the initials or followed by the first name, and a line
    // break separates teachers. Format 2 wants rank, title, surname and both initials; 9 wants the
    // surname and one initial; 6 is 9 with rank and title in front. A text right for one code
    // fails under another: the full form gives 9102 under 2 but 0 under 9. The scheduling name
    // also matches under format 2.
    for (const Case &c : {Case{0, "кузнецоволег", "{9101}"}, Case{0, "КузнецовО.С.\nЕршова Галина", "{9101,9102}"},
                          Case{0, "Морозов В.Н.", "{0}"}, Case{2, "п-к доц. Ершова Г.П.", "{9102}"},
                          Case{2, "Ершова Г.П.", "{0}"}, Case{9, "Ершова Г.", "{9102}"}, Case{9, "п-к доц. Ершова Г.П.", "{0}"},
                          Case{6, "п-к доц. Ершова Г.", "{9102}"}, Case{2, "КузнецовОлег, Ершова", "{9101,0}"}}) {
        SCOPED_TRACE(c.text);
        // The discipline is empty here, which neither opens the picker nor keeps the row from
        // being written.
        EXPECT_EQ(apply(1, 9021, 9052, QStringLiteral("ПЗ"), QString(), QString(), QString(), QString::fromUtf8(c.text), c.format),
                  QString());
        EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("teachermid")), QString::fromUtf8(c.mids));
    }
    // The list is not cleared between cases, so it ends with the four names not found, in the
    // order of the cases.
    EXPECT_EQ(list(TxpqdmSchedulingForm::ilTeachers),
              (QStringList{QStringLiteral("Морозов В.Н. (А-12, 01.09.2025, 1 пара)"), QStringLiteral("Ершова Г.П. (А-12, 01.09.2025, 1 пара)"),
                           QStringLiteral("п-к доц. Ершова Г.П. (А-12, 01.09.2025, 1 пара)"),
                           QStringLiteral("Ершова (А-12, 01.09.2025, 1 пара)")}));
}

TEST_F(ImportApply, SelfStudyOfTheShortDayLayoutAlsoFindsTheGroupsLearners)
{
    // A learner of А-12 leads the self-study; a learner of another group does not.
    sql(QStringLiteral(
        "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9104, 'Соколов', 'Илья', 'Петрович'),"
        " (9105, 'Белов', 'Артём', 'Игоревич');"
        "INSERT INTO students (mid) VALUES (9104), (9105);"
        "INSERT INTO groupuser (mid, gid) VALUES (9104, 9052), (9105, 9051);"
        "INSERT INTO eventtools (typeid, alias, typename) VALUES (9113, 'СР', 'Самостоятельная работа');"));
    struct Case
    {
        int layout;
        const char *type, *text, *mids;
    };
    // A learner is found when layout 9, the self-study type and membership of the group come
    // together. The next three cases each break one of these and give 0. The last case shows that
    // ordinary teachers are still found under the same layout and type.
    for (const Case &c : {Case{9, "СР", "Соколов И.П.", "{9104}"}, Case{9, "СР", "Белов А.И.", "{0}"},
                          Case{9, "ПЗ", "Соколов И.П.", "{0}"}, Case{0, "СР", "Соколов И.П.", "{0}"},
                          Case{9, "СР", "Кузнецов О.С.", "{9101}"}}) {
        SCOPED_TRACE(std::string(c.type) + " " + c.text + " " + std::to_string(c.layout));
        // The layout is read from the form's combo box. It is separate from the name format, which
        // stays at 0 in these calls.
        m_form->cbImportFormat->setCurrentIndex(c.layout);
        EXPECT_EQ(apply(1, 9021, 9052, QString::fromUtf8(c.type), QString(), QString(), QString(), QString::fromUtf8(c.text)),
                  QString());
        EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("teachermid")), QString::fromUtf8(c.mids));
    }
}

TEST_F(ImportApply, ACathedraInParenthesesPrefersItsTeacher)
{
    // Adds a second person with the same surname and initials as 9101. He belongs to cathedra 9132
    // and is linked to discipline 9082, so the name alone no longer decides.
    sql(QStringLiteral("INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9104, 'Кузнецов', 'Олег', 'Семёнович');"
                       "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9104, 'Работает');"
                       "INSERT INTO teachers (mid, cid) VALUES (9104, 9082);"
                       "INSERT INTO cathedras (idcathedra, cathedra, \"ShortName\") VALUES (9132, 'Кафедра истории', 'ИСТ');"
                       "INSERT INTO cathedra_personnel (cid, positionid, mid) VALUES (9132, 9141, 9104);"));
    struct Case
    {
        const char *text;
        int discipline;
        std::vector<qint32> ids;
        int missing;
    };
    // The cathedra may be given by short or full name. A discipline outranks it: with 9081 the
    // answer is 9101 despite (ИСТ), since 9104 is linked to 9082 only. Where the name matches
    // nobody, the cathedra does not help, and the return value counts the misses.
    for (const Case &c : {Case{"Кузнецов О.С. (ИСТ), Ершова Г.П.", 0, {9104, 9102}, 0},
                          Case{"Кузнецов О.С. (Кафедра тактики)", 0, {9101}, 0},
                          Case{"Кузнецов О.С. (ИСТ)", 9081, {9101}, 0},
                          Case{"Петров П.П. (ИСТ), Морозов В.Н.", 0, {0, 0}, 2}}) {
        SCOPED_TRACE(c.text);
        std::vector<qint32> ids;
        QStringList texts;
        EXPECT_EQ(m_form->ResolveTeachersWithCathedra(QString::fromUtf8(c.text), c.discipline, ids, texts), c.missing);
        EXPECT_EQ(ids, c.ids);
        if (c.missing) {
            EXPECT_EQ(texts, (QStringList{QStringLiteral("не найден: Петров П.П."), QStringLiteral("не найден: Морозов В.Н.")}));
        }
    }
    // The outputs are filled beforehand to show that an empty text clears them. It returns -1, so
    // it can be told from 0, which means that every teacher was found.
    std::vector<qint32> ids{1};
    QStringList texts{QStringLiteral("x")};
    EXPECT_EQ(m_form->ResolveTeachersWithCathedra(QString(), 0, ids, texts), -1);
    EXPECT_TRUE(ids.empty() && texts.isEmpty());
    // Through the apply step the names not found are listed.
    EXPECT_EQ(apply(1, 9021, 9052, QStringLiteral("ПЗ"), QString(), QString(), QString(), QStringLiteral("Петров П.П."), 1), QString());
    // Name format 1 leads to this lookup. Its list entry keeps the "not found" prefix, unlike the
    // entries of the other formats tested above.
    EXPECT_EQ(list(TxpqdmSchedulingForm::ilTeachers),
              QStringList{QStringLiteral("не найден: Петров П.П. (А-12, 01.09.2025, 1 пара)")});
}

// Builds the chain the plan lookup follows: the group's profession 9411 leads to demand 9401, its
// study year 9431 to curriculum 9421, and that demand holds discipline 9082 alone.
TEST_F(ImportApply, ByPlanLooksOnlyAtTheGroupsCurriculum)
{
    sql(QStringLiteral("INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (9401, 9411, 'Управление');"
                       "INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (9421, 'План 2025', 9401);"
                       "INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (9421, 9431);"
                       "INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (9401, 9082);"
                       "UPDATE groupname SET f_militaryprofession = 9411, syid = 9431 WHERE gid = 9052;"));
    m_form->ByPlan->setChecked(true);
    EXPECT_EQ(apply(1, 9021, 9052, QStringLiteral("ПЗ"), QString(), QStringLiteral("история россии"), QString(), QString()), QString());
    EXPECT_EQ(written(1, 9021, 9052, QStringLiteral("sh_cid")), QStringLiteral("9082"));
    ModalDriver boxes;
    // ТАК is found at once in the tests without the plan. Here it lies outside the curriculum, so
    // the picker opens, and it offers the plan's one discipline instead of the full list.
    boxes.then([](QWidget *w) {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox"));
        ASSERT_TRUE(combo);
        ASSERT_EQ(combo->count(), 1) << "only the plan's discipline is offered";
        EXPECT_EQ(combo->itemText(0), QStringLiteral("История России ОП.02"));
        xp::testing::clickButton(w, QStringLiteral("Отмена"));
    });
    const QString result = apply(1, 9022, 9052, QStringLiteral("ПЗ"), QString(), QStringLiteral("ТАК"), QString(), QString());
    EXPECT_TRUE(result.endsWith(QStringLiteral("ТАК - дисциплина не найдена."))) << result.toStdString();
    EXPECT_EQ(boxes.pending(), 0);
}

TEST_F(ImportApply, TheTopicDialogsChoicesDecideTheLessonAndTheImport)
{
    struct Case
    {
        const char *name;
        int decisionAfter;
        bool written;
        int createdTopics;
    };
    // "close", "with" and "without" are names of this test; the others are button captions.
    // Aborting sets the decision to 1 and writes nothing. Closing and applying leave it at 0, so
    // the next missing topic asks again. Continuing without interruption opens a second dialog,
    // whose index 0 gives decision 2 and index 1 gives 3.
    for (const Case &c : {Case{"Прервать импорт", 1, false, 0}, Case{"close", 0, true, 0}, Case{"Применить", 0, true, 1},
                          Case{"with", 2, true, 1}, Case{"without", 3, true, 0}}) {
        SCOPED_TRACE(c.name);
        m_form->TopicDecision = 0;
        m_form->ClearImportMessages();
        // Removes the topic an earlier case created. If it stayed, the lookup would succeed and no
        // dialog would open.
        sql(QStringLiteral("DELETE FROM organizations WHERE cid = 9081"));
        ModalDriver boxes;
        const QString name = QString::fromUtf8(c.name);
        if (name == QLatin1String("close")) {
            boxes.closeWindow();
        } else if (name == QLatin1String("with") || name == QLatin1String("without")) {
            boxes.press(QStringLiteral("Продолжить без прерывания"));
            const int index = name == QLatin1String("with") ? 0 : 1;
            boxes.then([index](QWidget *w) {
                auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox"));
                ASSERT_TRUE(combo);
                combo->setCurrentIndex(index);
                xp::testing::clickButton(w, QStringLiteral("OK"));
            });
        } else
            boxes.then([name](QWidget *w) {
                auto *box = w->findChild<QCheckBox *>(QStringLiteral("chkCreateTheme"));
                ASSERT_TRUE(box);
                EXPECT_TRUE(box->isChecked()) << "the create-topics flag is shown";
                xp::testing::clickButton(w, name);
            });
        // The undo history grows across the cases, so each one is measured from its own starting
        // size.
        const size_t steps = m_form->UndoHistory.size();
        EXPECT_EQ(apply(3, 9021, 9052, QStringLiteral("ПЗ"), QStringLiteral("Тема 7/2"), QStringLiteral("ТАК"), QString(), QString()),
                  QString());
        EXPECT_EQ(boxes.pending(), 0);
        EXPECT_EQ(int(m_form->TopicDecision), c.decisionAfter);
        EXPECT_EQ(m_form->UndoHistory.size(), steps + (c.written ? 1 : 0));
        EXPECT_EQ(intOf(QStringLiteral("select count(*) from organizations where cid = 9081")), c.createdTopics);
        EXPECT_EQ(m_form->ImportMessages[TxpqdmSchedulingForm::ilCreatedTopics].size(), c.createdTopics);
        // Number 2 of "Тема 7/2" has no planned lesson, and that is reported in every case, even
        // after aborting. The topic itself is listed as missing only where it was not created.
        EXPECT_EQ(m_form->ImportMessages[TxpqdmSchedulingForm::ilLessons].size(), 1) << "no lesson of a plan";
        EXPECT_EQ(m_form->ImportMessages[TxpqdmSchedulingForm::ilTopics].size(), c.createdTopics ? 0 : 1);
    }
    // After the stop, a missing topic leaves the lesson out without asking.
    m_form->TopicDecision = 1;
    m_form->ClearImportMessages();
    const size_t steps = m_form->UndoHistory.size();
    EXPECT_EQ(apply(3, 9022, 9052, QStringLiteral("ПЗ"), QStringLiteral("Тема 8"), QStringLiteral("ТАК"), QString(), QString()), QString());
    EXPECT_EQ(m_form->UndoHistory.size(), steps);
    // Differs from aborting in the dialog, which still leaves its messages: once the decision is
    // 1, nothing is recorded at all.
    for (const QStringList &l : m_form->ImportMessages)
        EXPECT_TRUE(l.isEmpty());
}

TEST_F(ImportApply, ABlockOfCellsIsFilledWhenOneOfItsCellsHoldsText)
{
    TCSVTable sheet(nullptr);
    sheet.NewDocument();
    // The column comes first in this call, then the row: the text stands in row 2, column 3.
    // AnyCellFilled takes them the other way round, row before column.
    sheet.SetCellText(3, 2, QStringLiteral("А-11"));
    struct Case
    {
        int row, column, rows, columns;
        bool filled;
    };
    // The sizes count from the start cell. Row 2, column 2 with two columns covers columns 2 and 3
    // and meets the text; starting at column 1 covers 1 and 2 and misses it. Two rows from row 1
    // reach it in the same way.
    for (const Case &c : {Case{2, 2, 1, 2, true}, Case{2, 1, 1, 2, false}, Case{1, 3, 1, 1, false}, Case{1, 3, 2, 1, true},
                          Case{2, 4, 1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(TxpqdmSchedulingForm::AnyCellFilled(sheet, c.row, c.column, c.rows, c.columns), c.filled);
    }
}

TEST_F(ImportApply, AHeaderTextFindsItsGroupColumnAndATextFindsItsRow)
{
    TcxTreeListColumn *a11 = m_form->GetGroupColumn(9051);
    ASSERT_TRUE(a11);
    struct GroupCase
    {
        const char *text;
        bool blanksOnly;
        TcxTreeListColumn *column;
    };
    // Case does not matter in either mode. With the flag off, hyphens are ignored as well as
    // blanks, so "А11" finds А-11; with it on, only blanks are dropped and the missing hyphen
    // counts. No match gives null, not a neighbouring column.
    for (const GroupCase &c : {GroupCase{"а 11", false, a11}, GroupCase{"А11", false, a11}, GroupCase{"а -11", true, a11},
                               GroupCase{"А11", true, nullptr}, GroupCase{"Б-11", false, nullptr}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m_form->FindImportGroupColumn(QString::fromUtf8(c.text), c.blanksOnly), c.column);
    }
    struct RowCase
    {
        TcxTreeListNode *start;
        const char *day, *period;
        bool caseSensitive;
        TcxTreeListNode *row;
    };
    TcxTreeListNode *mon1 = m_form->GetPeriodNode(1, 9021), *mon2 = m_form->GetPeriodNode(1, 9022);
    // A null start searches from the top. With a start row the search goes downwards and does not
    // wrap: from the second Monday row, the first is no longer found. In the case-sensitive case
    // both the shortened day and the capitals differ from the grid, and the result is null.
    for (const RowCase &c : {RowCase{nullptr, "ПОНЕДЕЛЬНИК", "1 ПАРА", false, mon1}, RowCase{nullptr, "понед", "1 ПАРА", true, nullptr},
                             RowCase{mon2, "понедельник", "1 пара", false, nullptr}, RowCase{mon1, "понедельник", "2 пара", false, mon2},
                             RowCase{nullptr, "вторник", "2 пара", false, m_form->GetPeriodNode(2, 9022)}}) {
        SCOPED_TRACE(std::string(c.day) + " " + c.period);
        EXPECT_EQ(m_form->FindImportPeriodRow(c.start, QString::fromUtf8(c.day), QString::fromUtf8(c.period), c.caseSensitive), c.row);
    }
}

TEST_F(ImportApply, TheQuestionAfterErrorsGoesOnStopsAsksNoMoreOrEndsTheReader)
{
    m_form->StopImportOnError->setChecked(true);
    ModalDriver boxes;
    boxes.press(QStringLiteral("Да"));
    // Да goes on and leaves the check box set, so the next error will ask again. The box text is
    // the heading, the detail and a fixed explanation of the three answers.
    EXPECT_TRUE(m_form->AskImportQuestion(QStringLiteral("Обнаружена ошибка:\r\n"), QStringLiteral("Строка 4")));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Обнаружена ошибка:\r\nСтрока 4\r\nДа - продолжить с подтверждением ошибок,\r\n"
                                                   "Нет - продолжить без прерываний,\r\nОтмена - завершить импорт."));
    EXPECT_TRUE(m_form->StopImportOnError->isChecked());
    boxes.press(QStringLiteral("Отмена"));
    // Отмена alone returns false, which ends the import. It does not touch the check box, so the
    // setting survives for the next one.
    EXPECT_FALSE(m_form->AskImportQuestion(QStringLiteral("Обнаружены ошибки:\r\n"), QStringLiteral("x")));
    EXPECT_TRUE(m_form->StopImportOnError->isChecked());
    boxes.press(QStringLiteral("Нет"));
    // Нет also goes on but clears the check box. The call after it returns true without a box,
    // hence three boxes for four calls.
    EXPECT_TRUE(m_form->AskImportQuestion(QStringLiteral("Обнаружены ошибки:\r\n"), QStringLiteral("x")));
    EXPECT_FALSE(m_form->StopImportOnError->isChecked());
    EXPECT_TRUE(m_form->AskImportQuestion(QStringLiteral("Обнаружены ошибки:\r\n"), QStringLiteral("y")));
    EXPECT_EQ(boxes.seen().size(), 3) << "no question once Нет was answered";
    EXPECT_EQ(boxes.pending(), 0);
}

TEST_F(ImportApply, TheExportWritesTheGridWithTheVariantsFirstThirtyCharacters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("неделя.xlsx"));
    QStringList filters;
    int asked = 0;
    // Stands in for the file dialog, so the test runs without a user, and counts how often a file
    // name is asked for.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        ++asked;
        filters = d.nameFilters();
        return file;
    });
    // The runner refers to local variables of this test, so it must be unset on every way out,
    // including a failed assertion.
    const auto restore = qScopeGuard([] { xp::setFileDialogRunner(nullptr); });
    const int i = m_form->cxcbxScheduleVariants->currentIndex();
    // The caption is longer than a sheet name may be in Excel, which allows 31 characters. The
    // expected name is cut after 30, in the middle of a word.
    m_form->cxcbxScheduleVariants->setItemText(i, QStringLiteral("Основное расписание осеннего семестра 2025 года"));
    m_form->AdvGlowButton1Click();
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(filters.size(), 3);
    const xp::Workbook book = xp::readWorkbook(file);
    ASSERT_EQ(book.sheetCount(), 1);
    EXPECT_EQ(book.sheet(0).name(), QStringLiteral("Основное расписание осеннего с"));
    bool group = false;
    // The whole sheet is searched for the group's caption, so the test does not depend on where
    // the header is placed.
    for (const auto &[key, cell] : book.sheet(0).cells())
        group = group || cell.value.toString() == QStringLiteral("А-11");
    EXPECT_TRUE(group) << "the group columns are written";

    // Without rows nothing is asked.
    TxpqdmSchedulingForm empty(nullptr, QStringLiteral("Main"));
    // This form has had no week loaded, so its grid has no rows. The export must return before
    // asking for a file, and the counter stays at 1.
    empty.UpdateAccess();
    empty.AdvGlowButton1Click();
    EXPECT_EQ(asked, 1);
}

TEST_F(ImportApply, TheAdditionalEducationTimetableIsTestedInItsOwnTablesOnly)
{
    // 9201 has a grade and a control entry of the main timetable; 9202 an exam sheet.
    TxpqdmSchedulingForm other(nullptr, QStringLiteral("DO"));
    other.UpdateAccess();
    // The same lesson keys exist in both timetables. The main form refuses them, so an empty
    // answer here proves that this form does not look at the main tables.
    EXPECT_EQ(other.ImportRefusalReasons(9201), QString());
    EXPECT_EQ(other.ImportRefusalReasons(9202), QString());
    // Entries for 9201 in this timetable's own tables bring the refusal, with a reason for the
    // filled plan that the main form's tests do not show. The last check confirms that the main
    // form still judges by its own tables.
    sql(QStringLiteral("INSERT INTO qdm_do_sh_grades (sheid, grade) VALUES (9201, '4');"
                       "INSERT INTO qdm_do_schedule_modules (sheid, week_id, module_id) VALUES (9201, 9071, 1);"));
    EXPECT_EQ(other.ImportRefusalReasons(9201), QStringLiteral("есть выставленные оценки, заполнен план проведения"));
    EXPECT_EQ(m_form->ImportRefusalReasons(9202), QStringLiteral("есть экзаменационная ведомость"));
}

} // namespace
