// The rows of an instance, loaded into a test database and gathered by the
// planner's input builder, give the model the generator builds itself.

#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "PlannerInstance.h"
#include "PlannerInstanceModel.h"
#include "PlannerInstanceSql.h"

#include "xpSchedulePlannerGeneticAlgUnit.h"
#include "xpSchedulePlannerInitialItemsUnit.h"
#include "xpSchedulePlannerInputBuilderUnit.h"
#include "xpSchedulePlannerRepositoryUnit.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Indices are positions in one repository's own table, so they are translated to ids first. The
// sort is done on numbers, before they become text: ids 12 and 7 give "7,12", where a text sort
// would put 12 first. An empty list gives an empty string.
QString sortedIds(const TxpSchedulePlannerRepositoryItem &Item, const std::vector<std::int32_t> &Indices)
{
    std::vector<std::int32_t> ids = Item.IdsOf(Indices);
    std::sort(ids.begin(), ids.end());
    QStringList parts;
    for (const std::int32_t id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// One line per task, work and theme of the given tasks, then the busy pairs,
// calendar and room alternatives, all by id and in id order: independent of
// the order in which a build interned the ids.
QStringList canonicalDump(const TxpSchedulePlannerInitial &M, const std::set<int> &TaskIds, const PlannerInstance &In)
{
    // An index has meaning only in the repository that issued it, so every lookup below goes
    // through M's own.
    const TxpSchedulePlannerRepository &r = M.Repository();
    QStringList out;
    out << QStringLiteral("term %1..%2 pairs %3").arg(r.StartDay()).arg(r.EndDay()).arg(r.PairsPerDay());
    std::vector<const TxpSchedulePlannerInitialTask *> tasks;
    // A model may hold more tasks than the caller asks about. Those are dropped silently here, so
    // the dump alone can't reveal surplus tasks; the test compares Tasks().size() for that.
    for (const auto &t : M.Tasks())
        if (TaskIds.count(t->Id()))
            tasks.push_back(t.get());
    std::sort(tasks.begin(), tasks.end(), [](auto *A, auto *B) { return A->Id() < B->Id(); });
    for (const TxpSchedulePlannerInitialTask *t : tasks) {
        std::vector<std::int32_t> groups = r.Groups.IdsOf(t->Groups());
        std::sort(groups.begin(), groups.end());
        QStringList g;
        for (const int id : groups)
            g << QString::number(id);
        out << QStringLiteral("T %1 groups %2").arg(t->Id()).arg(g.join(u','));
        // Works and themes are printed in stored order, unsorted, so their sequence within a task
        // is part of what is compared.
        for (const auto &w : t->Works()) {
            out << QStringLiteral(" W %1 course %2 kind %3 process %4 start %5 weeks %6")
                       .arg(w->PlanId())
                       .arg(w->CourseId())
                       .arg(w->EventToolId())
                       .arg(w->ProcessIndex() < 0 ? 0 : r.Processes.Ids(w->ProcessIndex()))
                       .arg(w->StartDate)
                       .arg(w->StepInWeeks);
            // The call with two strings fills %6 and %7 together, which is why the step and the
            // exam flag land in %8 and %9.
            for (const auto &th : w->Themes())
                out << QStringLiteral("  th %1 pairs %2 per %3 prev %4 org %5 t %6 r %7 step %8 exam %9")
                           .arg(th->Id)
                           .arg(th->Pairs())
                           .arg(th->PairsPerLesson())
                           .arg(th->PrevThemeId)
                           .arg(th->OrgId)
                           .arg(sortedIds(r.Teachers, th->Teachers()), sortedIds(r.Rooms, th->Rooms()))
                           .arg(th->StepInDays)
                           .arg(th->IsExam ? 1 : 0);
        }
        QStringList days;
        // One character per day, last day included: the character at position k stands for
        // StartDay() + k.
        for (TxpPlannerDay d = r.StartDay(); d <= r.EndDay(); ++d)
            days << (M.Calendar().IsAllowed(t->Id(), -1, d) ? QStringLiteral("1") : QStringLiteral("0"));
        out << QStringLiteral(" calendar ") + days.join(QString());
        QStringList busy;
        // Days are printed as offsets from the term start and pairs count from 1, so "0/1" is the
        // first pair of the first day. Groups are looked up by task id, unlike teachers and rooms
        // below, which need an index.
        for (TxpPlannerDay d = r.StartDay(); d <= r.EndDay(); ++d)
            for (int p = 1; p <= r.PairsPerDay(); ++p)
                if (M.GroupsBusy().IsBusyById(t->Id(), d, p))
                    busy << QStringLiteral("%1/%2").arg(d - r.StartDay()).arg(p);
        out << QStringLiteral(" busy ") + busy.join(u' ');
    }
    // An id the repository doesn't know prints no line, while a known one without busy pairs
    // prints an empty list. The two cases therefore stay distinct in the comparison.
    auto busyOf = [&](const char *What, const TxpSchedulePlannerInitialBusyPairs &B,
                      const TxpSchedulePlannerRepositoryItem &Item, int Id) {
        const int index = Item.IndexOf(Id);
        if (index < 0)
            return;
        QStringList busy;
        for (TxpPlannerDay d = r.StartDay(); d <= r.EndDay(); ++d)
            for (int p = 1; p <= r.PairsPerDay(); ++p)
                if (B.IsBusy(index, d, p))
                    busy << QStringLiteral("%1/%2").arg(d - r.StartDay()).arg(p);
        out << QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(What)).arg(Id).arg(busy.join(u' '));
    };
    // The teachers of these tasks' lessons (a build knows only those).
    std::set<int> teachers;
    // The set removes teachers shared between lessons and yields them in ascending id order.
    for (const TxpSchedulePlannerInitialTask *t : tasks)
        for (const auto &w : t->Works())
            for (const auto &th : w->Themes())
                for (const std::int32_t id : r.Teachers.IdsOf(th->Teachers()))
                    teachers.insert(id);
    for (const int id : teachers)
        busyOf("teacher", M.TeachersBusy(), r.Teachers, id);
    for (const PlannerInstanceRoom &room : In.Rooms) {
        busyOf("room", M.RoomsBusy(), r.Rooms, room.Id);
        const int index = r.Rooms.IndexOf(room.Id);
        // The index is checked before Get, so an unknown room ends up as a null pointer and no
        // line. The alternatives are themselves room indices and go through sortedIds.
        if (const TXArray *alt = index >= 0 ? M.RoomsAlternatives().Get(index) : nullptr)
            out << QStringLiteral("alternatives %1: %2").arg(room.Id).arg(sortedIds(r.Rooms, *alt));
    }
    return out;
}

class PlannerInstanceRows : public xp::testing::ModuleTest
{
};

// ModuleTest is the fixture base, so the profile parameter comes in through WithParamInterface,
// which supplies GetParam().
class PlannerInstanceRowsOfProfile : public PlannerInstanceRows,
                                     public ::testing::WithParamInterface<PlannerInstanceProfile>
{
};

// Both profiles; the realistic one with its holidays, examination period,
// exam items, steps, dated restrictions and preset lessons.
TEST_P(PlannerInstanceRowsOfProfile, GatheredByTheInputBuilderAsGenerated)
{
    const PlannerInstance in = generatePlannerInstance(73, 8, GetParam());
    // An empty string means the script ran. Without its rows the later comparisons would mean
    // nothing, hence the ASSERT.
    const QString error = db().errorOf(QString::fromUtf8(plannerInstanceSql(in)));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Built once with the tasks of both phases; each block below picks its half by task ids.
    const std::unique_ptr<TxpSchedulePlannerInitial> own = buildPlannerInstanceModel(in);

    std::set<int> groupTasks, streamTasks;
    for (const PlannerInstanceGroup &g : in.Groups)
        groupTasks.insert(g.Id);
    for (const PlannerInstanceStream &s : in.Streams)
        streamTasks.insert(s.Id);
    ASSERT_FALSE(streamTasks.empty());

    TxpSchedulePlannerInputBuilder builder(dm(), in.TermId, in.TermStart, in.TermEnd(), std::uint8_t(in.PairsPerDay), 1);
    {
        auto built = builder.BuildGroupsPlannerInput();
        ASSERT_TRUE(built.Model);
        EXPECT_EQ(canonicalDump(*built.Model, groupTasks, in).join(u'\n'),
                  canonicalDump(*own, groupTasks, in).join(u'\n'));
        EXPECT_EQ(built.Model->Tasks().size(), groupTasks.size());
        // The preset lessons, each at its planted time.
        for (const PlannerInstanceWork &w : in.Works) {
            // The lesson kind is part of the key because an exam work carries the same Id as its
            // plan's work.
            const std::vector<TxpPlannerHours> *presets = built.Model->PresetWorkPairs().Get(w.Id, w.LessonKindId);
            const std::vector<TxpPlannerHours> *own_ = own->PresetWorkPairs().Get(w.Id, w.LessonKindId);
            // This must stop the test on a mismatch, since own_ is dereferenced below whenever
            // presets is set.
            ASSERT_EQ(presets == nullptr, own_ == nullptr) << w.Id;
            if (presets) {
                EXPECT_EQ(*presets, *own_) << w.Id;
            }
            // No entry counts as zero lessons. A stream's work must have none in the groups model,
            // whatever its PresetLessons says.
            EXPECT_EQ(presets ? int(presets->size()) : 0, w.StreamId == 0 ? w.PresetLessons : 0) << w.Id;
        }
        // The planner is released while the model is still alive, so teardown doesn't hang on the
        // member order of built.
        built.Planner.reset();
    }
    {
        // The same builder and the same loaded rows now serve the streams phase.
        auto built = builder.BuildStreamsPlannerInput();
        ASSERT_TRUE(built.Model);
        EXPECT_EQ(canonicalDump(*built.Model, streamTasks, in).join(u'\n'),
                  canonicalDump(*own, streamTasks, in).join(u'\n'));
        EXPECT_EQ(built.Model->Tasks().size(), streamTasks.size());
        built.Planner.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, PlannerInstanceRowsOfProfile,
                         ::testing::Values(PlannerInstanceProfile::Comparable, PlannerInstanceProfile::Realistic));

} // namespace
