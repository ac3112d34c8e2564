// The unification of two stream plans against the real database: the
// candidates, the comparison with its reasons, the merge in one
// transaction and its rollback.

#include "StreamPlanFixture.h"

#include "PgTestDatabase.h"
#include "TestLog.h"
#include "unifyctpsunit.h"
#include "xpComplexThematicPlanningStreamEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QLineEdit>

namespace stream_tests {
namespace {

using Form = TxpComplexThematicPlanningStreamEditForm;

// СВ-22 of the signals curriculum in a stream of its own with the same two
// lessons on the linked themes, another teacher and room.
const char *const SecondStream = R"(
INSERT INTO groupname (gid, name, syid, f_militaryprofession, idfaculty) VALUES (97207, 'СВ-22', 97022, 97142, 97132);
INSERT INTO group_history (gid, school_year, name, year, liter) VALUES (97207, 97001, 'СВ-22', 2, '2');
INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_school_year, id_term, id_termslist, status, id_event_type) VALUES
  (97504, 'Поток связистов 2 курса', 97001, 97011, 97043, 0, '{51,47}');
INSERT INTO complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course, course_tema_plan, is_main) VALUES
  (97504, 97207, 97182, 97402, 1);
INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, event_tools_id, hours, hours_per_lesson, "order", ctpso_group) VALUES
  (97611, 97504, 51, 4, 2, 1, 0), (97612, 97504, 47, 2.5, 2, 2, 1);
INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsig, id_ctpsi, gid, mid, rid) VALUES
  (97711, 97611, '{97207}', '{97702}', '{97852}'), (97712, 97612, '{97207}', '{}', '{}');
INSERT INTO complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, oid, course_tema_detail, ctpso_group) VALUES
  (97504, 97182, 97811, 97911, 0), (97504, 97182, 97812, NULL, 1);
)";

// Adds a second stream, 97504, beside the base fixture's 97501, so that each test has a pair that
// can be merged. The helpers drive the real form through its modal windows and reduce the touched
// tables to one comparable string.
class StreamUnify : public StreamTest
{
protected:
    void SetUp() override
    {
        StreamTest::SetUp();
        // The rows refer to a school year, programmes and themes that this script does not insert,
        // so the base set-up has to come first.
        run(QString::fromUtf8(SecondStream));
    }
    Form *open(int Id)
    {
        // m_ref keeps the form; the returned pointer is only borrowed and is valid as long as
        // m_ref holds that form. When the cast fails the result is null, so callers assert on it
        // before use.
        m_ref = CreateEditForm(QStringLiteral("complex_thematic_planning_stream"), QStringLiteral("id_ctps"), nullptr, QString(), Id);
        auto *f = qobject_cast<Form *>(m_ref.get());
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Runs the unification, picks Choose in the list (nothing when 0) and
    // answers the boxes; the offered rows and the texts seen.
    QStringList unify(Form *F, int Choose, QStringList *Offered = nullptr, bool Throws = false)
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // The steps are queued before the click because UnifyPlansClick blocks in its modal
        // windows until they are closed. The first window has to be the picker; the second, if one
        // is expected, is the message box.
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className();
            xp::MemTable *t = picker->DataSource()->MemTable();
            // With Offered null the loop ends at once. Otherwise the rows are copied before the
            // choice closes the picker, cells joined in the order of the select list: id, title,
            // programme title, discipline title.
            for (int r = 0; Offered && r < t->recordCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < t->fieldCount(); ++c)
                    cells << t->text(r, c);
                *Offered << cells.join(u'|');
            }
            if (Choose == 0) {
                picker->close();
                return;
            }
            picker->DataSource()->LocateID(Choose);
            picker->SelectButtonClick();
        });
        // Success and refusal each end in one box with the same button. In the throwing case the
        // exception leaves the handler before ShowInformation, so no press is queued.
        if (!Throws)
            driver.press(QStringLiteral("Ок"));
        if (Throws)
            EXPECT_ANY_THROW(F->UnifyPlansClick());
        else
            F->UnifyPlansClick();
        QStringList texts;
        for (const auto &s : driver.seen())
            if (s.className == QStringLiteral("QMessageBox"))
                texts << s.text;
        return texts;
    }
    QString state()
    {
        // Four parts joined by " / ": group rows as plan:gid:is_main, lesson rows as
        // lesson:groups:teachers:rooms, theme links as plan:ctpso_group:theme, and the ids of all
        // streams. Each aggregate has its own order by, so equal data give equal strings.
        // concat_ws skips nulls, so a part without rows vanishes along with its separator.
        return scalar(QStringLiteral(
            "select concat_ws(' / ', (select string_agg(concat_ws(':', id_ctps, gid, is_main), ' ' order by id_ctps, gid) from "
            "complex_thematic_planning_stream_groups where id_ctps in (97501, 97504)), "
            "(select string_agg(concat_ws(':', i.id_ctpsi, g.gid, g.mid, g.rid), ' ' order by i.id_ctpsi, g.id_ctpsig) from "
            "complex_thematic_planning_stream_items i join complex_thematic_planning_stream_items_groups g on g.id_ctpsi = i.id_ctpsi "
            "where i.id_ctps in (97501, 97504)), "
            "(select string_agg(concat_ws(':', id_ctps, ctpso_group, oid), ' ' order by id_ctps, ctpso_group, oid) from "
            "complex_thematic_planning_stream_organizations where id_ctps in (97501, 97504)), "
            "(select string_agg(id_ctps::text, ' ' order by id_ctps) from complex_thematic_planning_stream))"));
    }
};

TEST_F(StreamUnify, TheButtonIsOfferedOnASavedStreamAndAsksToSaveFirst)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->UnifyPlans->isVisible());
    EXPECT_TRUE(f->UnifyPlans->isEnabled());
    f->MainTitle->setText(QStringLiteral("Поток лекций"));
    f->MarkChanged();
    EXPECT_EQ(boxes([f] { f->UnifyPlansClick(); }), QStringList{QStringLiteral("Сохраните КТП")});
}

TEST_F(StreamUnify, TheMergedPlanFoldsIntoTheKeptOne)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    QStringList offered;
    EXPECT_EQ(unify(f, 97504, &offered), QStringList{QStringLiteral("КТП объединены")});
    EXPECT_EQ(offered, QStringList{QStringLiteral("97504|Поток связистов 2 курса|РП по тактике подразделений|Тактика подразделений")});
    // СВ-22 joins as a group of another programme; its row with its own
    // teacher and room becomes a new group row of the kept lecture, its
    // seminar row (no teacher, no room, as the kept one) joins that row; the
    // matching link rows go with the merged plan.
    EXPECT_EQ(state(), QStringLiteral("97501:97201:-1 97501:97202:1 97501:97204:0 97501:97205:-1 97501:97207:0 / "
                                      "97601:{97201,97202,97204,97205}:{97701}:{97851} 97601:{97207}:{97702}:{97852} "
                                      "97602:{97204,97207}:{}:{} / "
                                      "97501:0:97801 97501:0:97811 97501:1:97802 97501:1:97812 / 97501 97502"));
    // The form has not been reopened; the rows come from the LoadData at the end of the handler.
    EXPECT_EQ(Form::Rows(f->GridGroups).size(), 4) << "reloaded";
}

TEST_F(StreamUnify, IncompatiblePlansAreNamedAndLeftAlone)
{
    Form *f = open(97501);
    ASSERT_TRUE(f);
    const QString before = state();
    // Each case breaks one row of 97504 and puts it back. First, lesson 2 has 4 hours per lesson
    // against 2, and the text ends after the comma because Match gives no reason for unequal
    // hours. Second, lesson 1 has theme 97812 against the kept 97811 in the same discipline.
    // Third, it uses the kept lecture's room 97851 with another teacher, so the two rows overlap
    // without being equal.
    const struct
    {
        const char *change;
        const char *revert;
        const char *reason;
    } cases[] = {
        {"update complex_thematic_planning_stream_items set hours_per_lesson = 4 where id_ctpsi = 97612",
         "update complex_thematic_planning_stream_items set hours_per_lesson = 2 where id_ctpsi = 97612", "КТП не совместимы: Занятие 2, "},
        {"update complex_thematic_planning_stream_organizations set oid = 97812 where id_ctps = 97504 and ctpso_group = 0",
         "update complex_thematic_planning_stream_organizations set oid = 97811 where id_ctps = 97504 and ctpso_group = 0",
         "КТП не совместимы: Занятие 1, конфликт тем"},
        {"update complex_thematic_planning_stream_items_groups set rid = '{97851}' where id_ctpsig = 97711",
         "update complex_thematic_planning_stream_items_groups set rid = '{97852}' where id_ctpsig = 97711",
         "КТП не совместимы: Занятие 1, конфликт преподавателей/кабинетов"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        run(QString::fromUtf8(c.change));
        // The same open form serves all cases, since each click loads both plans from the database
        // again.
        EXPECT_EQ(unify(f, 97504), QStringList{QString::fromUtf8(c.reason)});
        run(QString::fromUtf8(c.revert));
        EXPECT_EQ(state(), before);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from complex_thematic_planning_stream where id_ctps = 97504")), QStringLiteral("1"));
    // pg_tables lists temporary tables too, so zero means the comparison dropped its table after
    // refusing as well.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from pg_tables where tablename = 'tmp_themes'")), QStringLiteral("0"));
}

TEST_F(StreamUnify, APlanWithAnotherNumberOfLessonsIsNotCompatible)
{
    TLessons a, b;
    // The third lesson gets no group row; it loads with no sub-lessons but still counts as a
    // lesson.
    run(QStringLiteral("insert into complex_thematic_planning_stream_items (id_ctpsi, id_ctps, event_tools_id, hours, hours_per_lesson, "
                       "\"order\", ctpso_group) values (97613, 97504, 51, 2, 2, 3, 0)"));
    a.LoadFromPlan(97501);
    b.LoadFromPlan(97504);
    ASSERT_EQ(a.Lessons.size(), 2u);
    ASSERT_EQ(b.Lessons.size(), 3u);
    EXPECT_EQ(b.Lessons[0]->SubLessons.size(), 1u);
    EXPECT_EQ(b.Lessons[0]->SubLessons[0]->TeachersText(), QStringLiteral("97702"));
    EXPECT_EQ(b.Lessons[1]->SubLessons.size(), 1u) << "a row without teacher or room is a sub-lesson too";
    // The discipline comes from the plan's main programme, not from its lessons.
    EXPECT_EQ(a.Cid, 97111);
    QString reason;
    // Sizes are compared before any lesson, so the reason carries no lesson number.
    EXPECT_FALSE(a.IsCompatible(b, reason));
    EXPECT_EQ(reason, QStringLiteral("Количество занятий различается"));
}

TEST_F(StreamUnify, AFailingStatementRollsEverythingBack)
{
    xp::testing::useTestLogFolder();
    Form *f = open(97501);
    ASSERT_TRUE(f);
    const QString before = state();
    // Entries from before the click are counted first, with a negative result taken as zero, so
    // the check at the end waits for one entry beyond them.
    const int logged = std::max(0, xp::testing::logOccurrences(QStringLiteral("qova"), QStringLiteral("UnifyPlans")));
    {
        // Deleting the stream is the last statement of the merge, so by the time the trigger
        // refuses it, the groups, links and lessons have already been changed inside the
        // transaction. Only a rollback can bring the old state back.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("complex_thematic_planning_stream"), QStringLiteral("DELETE"),
                                            QStringLiteral("отказано"));
        EXPECT_TRUE(unify(f, 97504, nullptr, true).isEmpty());
    }
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(xp::testing::waitForLog(QStringLiteral("qova"), QStringLiteral("UnifyPlans"), logged + 1));
}

} // namespace
} // namespace stream_tests
