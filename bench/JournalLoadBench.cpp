// The class journal's load of one group, discipline and term as the teacher
// presses "Обновить": the fill of the server's session table, the lessons'
// columns, the cells and the term-level grades through the data module, the
// in-process data service and PostgreSQL. The journal of the test fixture
// grown to 30 learners of the group (and the one who left it) with the term
// grade, exam and total of both terms of the year for every learner.
//
// The cluster comes from QOVA_PG_ENV (scripts/bench.sh starts one built
// from db/); the bench clones the built database and drops it at the end.
#include "BenchService.h"
#include "FakeAccess.h"
#include "PgTestDatabase.h"
#include "RecordingUserDialogs.h"
#include "TestModuleHome.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpqdmJournalFormUnit.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// 28 learners more in group 941 (30 with the fixture's two), and for each of
// them the three term-level kinds (7 term grade, 9 exam, 8 total) of both
// terms 911 and 912 of the year.
const char *const GrowSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic)
SELECT 96000 + i, 'Курсантов-' || i, 'Иван', 'Петрович' FROM generate_series(1, 28) i;
INSERT INTO xp_personal_file (mid, sex) SELECT 96000 + i, 'мужской' FROM generate_series(1, 28) i;
INSERT INTO groupuser (mid, gid) SELECT 96000 + i, 941 FROM generate_series(1, 28) i;
DELETE FROM term_grades;
INSERT INTO term_grades (mid, cid, trmid, trmtid, grade, mid_teacher)
SELECT g.mid, 971, t.trmid, k.kind, (3 + (g.mid + k.kind) % 3)::text, 954
  FROM groupuser g CROSS JOIN (VALUES (911), (912)) t(trmid) CROSS JOIN (VALUES (7), (9), (8)) k(kind)
 WHERE g.gid = 941;
ANALYZE;
)SQL";

QDateTime benchNow()
{
    return QDateTime(QDate(2024, 3, 5), QTime(9, 0));
}

struct Environment
{
    std::unique_ptr<xp::testing::PgTestDatabase> database;
    std::unique_ptr<xp::bench::BenchService> service;
    std::unique_ptr<xp::testing::TestModuleHome> home;
    xp::testing::RecordingUserDialogs dialogs;
    std::unique_ptr<TxpDataModule> dm;
    xp::testing::FakeAccess access{QStringLiteral("Полный")};
    std::unique_ptr<TxpqdmJournalForm> journal;

    Environment()
    {
        database = std::make_unique<xp::testing::PgTestDatabase>();
        QFile fixture(QStringLiteral(QOVA_JOURNAL_FIXTURE));
        if (!fixture.open(QIODevice::ReadOnly))
            throw std::runtime_error("the journal fixture cannot be read");
        database->scalar(QString::fromUtf8(fixture.readAll()));
        database->scalar(QString::fromUtf8(GrowSql));
        service = std::make_unique<xp::bench::BenchService>(database->host(), database->port(), database->name());
        home = std::make_unique<xp::testing::TestModuleHome>();
        dm = std::make_unique<TxpDataModule>();
        xp::testing::prepareTestModule(*dm, &dialogs);
        service->connect(*dm);
        xp::setClock(&benchNow);
        xpApp().GetUserInfo()->Mid = 954;
        access.Levels.insert(QStringLiteral("Журнал учета учебных занятий"), QStringLiteral("Полный"));
        access.Levels.insert(QStringLiteral("Журнал учета учебных занятий. Администратор"), QStringLiteral("Нет"));
        SetAccessService(&access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);

        journal = std::make_unique<TxpqdmJournalForm>(nullptr);
        journal->setAttribute(Qt::WA_DeleteOnClose, false);
        journal->show();
        QApplication::processEvents();
        if (!SelectComboByKey(journal->ClassNameEdit, 941) || !SelectComboByKey(journal->PredmetEdit, 971))
            throw std::runtime_error("the journal's group or discipline is missing");
    }
    ~Environment()
    {
        journal.reset();
        SetAccessService(nullptr);
        xp::setClock(nullptr);
        dm.reset();
        home.reset();
        service.reset();
        database.reset();
    }
};

Environment *g_env = nullptr;

void BM_JournalLoad(benchmark::State &state)
{
    TxpqdmJournalForm &f = *g_env->journal;
    for (auto _ : state) {
        f.RefreshButton->click();
        QApplication::processEvents();
    }
    int learners = 0;
    for (TcxTreeListNode *n = f.Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (TxpqdmJournalForm::NodeInfo(n) && TxpqdmJournalForm::NodeInfo(n)->Key > 0)
            ++learners;
    // The fixture's learner who left the group is listed too.
    if (learners != 31 || f.Grid->ColumnByName(QStringLiteral("Itog2Column")) == nullptr)
        state.SkipWithError(("the journal loaded " + std::to_string(learners) + " learners, not 31").c_str());
    state.counters["learners"] = learners;
}
BENCHMARK(BM_JournalLoad)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        Environment env;
        g_env = &env;
        benchmark::RunSpecifiedBenchmarks();
        g_env = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_journal: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
