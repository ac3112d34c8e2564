// Saving a list's column layout through the saver thread and reading it back
// as the grid data source does, on the file-backed per-user registry.
#include "ColRegistrySaver.h"
#include "Registry.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Each column is stored as two integers, its position under the field name and its width under
// that name plus "_width", so 300 columns make 600 values.
constexpr int LayoutColumns = 300;

const QString &layoutKey()
{
    static const QString key = QStringLiteral("\\Software\\xpLumera\\LookForms\\TxpLookForm\\bench");
    return key;
}

// Shift rotates the positions and leaves the widths alone: with shift 1, field_0 gets position 1
// and field_299 wraps round to 0.
TSaveColumnsToRegistryThread::TColumns layout(int shift)
{
    TSaveColumnsToRegistryThread::TColumns columns;
    for (int i = 0; i < LayoutColumns; ++i)
        columns.push_back({QStringLiteral("field_%1").arg(i), (i + shift) % LayoutColumns, 60 + i});
    return columns;
}

// Each run gets a store of its own, so no run starts from another's file.
class ScratchStore
{
public:
    ScratchStore() { xp::RegistryStore::setFileName(xp::RootCurrentUser, m_dir.filePath(QStringLiteral("hkcu.ini"))); }
    // Runs before m_dir is destroyed, so the store is pointed elsewhere while the directory still
    // exists.
    ~ScratchStore() { xp::RegistryStore::setFileName(xp::RootCurrentUser, QString()); }

private:
    QTemporaryDir m_dir;
};

void BM_SaveLayout(benchmark::State &state)
{
    ScratchStore store;
    int shift = 0;
    for (auto _ : state) {
        // A new shift gives every column a position different from the one in the previous
        // iteration. Building the layout is part of the measured time.
        TSaveColumnsToRegistryThread::Save(layoutKey(), layout(++shift));
        // Waiting inside the loop makes the time include the saver thread's work, not just its
        // start.
        if (!TSaveColumnsToRegistryThread::WaitForSavers(600000))
            state.SkipWithError("the saver did not finish");
        // The finished saver is deleted from the event loop.
        QCoreApplication::processEvents();
    }
    state.counters["values"] = 2 * LayoutColumns;
}

void BM_ReadLayout(benchmark::State &state)
{
    ScratchStore store;
    // Saved once, ahead of the timed loop, so only opening and reading are measured.
    TSaveColumnsToRegistryThread::Save(layoutKey(), layout(0));
    TSaveColumnsToRegistryThread::WaitForSavers(600000);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        TRegistry registry(xp::RootCurrentUser);
        if (!registry.OpenKeyReadOnly(layoutKey())) {
            state.SkipWithError("the layout key is missing");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        qint64 sum = 0;
        for (int i = 0; i < LayoutColumns; ++i) {
            const QString name = QStringLiteral("field_%1").arg(i);
            // An existence check and two reads make three lookups a column, 900 an iteration.
            if (registry.ValueExists(name))
                sum += registry.ReadInteger(name) + registry.ReadInteger(name + QStringLiteral("_width"));
        }
        // Keeps the compiler from dropping the reads as unused.
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_SaveLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLayout)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, as they pump its event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
