// Decoding speed of a large answer payload: the client's share of every
// query. The payload is shaped like the data service's answers.
#include "BSON.h"
#include "CRC32.h"
#include "Serializers.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdlib>
#include <memory>

namespace {

// Builds one BSON answer in memory and times two kinds of work on such bytes: turning them into a
// data set, and running a CRC over them. buildPayload writes the column descriptions and the rows
// with the document classes, and both benchmarks call it before their timed loops, so the building
// stays outside the time. rowCount sets the size for both. The decoding benchmark runs with
// distinct and with repeating date-times, the CRC benchmark with the dispatched and the table
// form.
struct Column
{
    const char *name;
    TElementTypes type;
    qint32 size;
};

// The names and kinds here have to agree with the values that buildPayload sets in each row, since
// the payload describes its columns from this table and fills the rows by hand.
const Column Columns[] = {
    {"id", etInt32, 0},         {"parent_id", etInt32, 0},   {"serial", etInt64, 0},
    {"code", etString, 20},     {"name", etString, 100},     {"note", etString, -1},
    {"created", etDateTime, 0}, {"weight", etFloat, 0},      {"group_id", etInt32, 0},
    {"title", etString, 60},
};

// distinctTimes: every row a different date-time; else dates of one school
// year at midnight, as most date columns hold.
QByteArray buildPayload(int rows, bool distinctTimes)
{
    TBSONDocument doc;
    TBSONItem *vars = doc.SetValue("Vars", std::make_unique<TBSONDocumentItem>());
    vars->SetValue(QStringLiteral("Result"), std::make_unique<TBSONIntItem>(0));
    TBSONItem *structure = doc.SetValue("DataStruct", std::make_unique<TBSONArrayItem>());
    TBSONItem *data = doc.SetValue("Data", std::make_unique<TBSONArrayItem>());

    int i = 0;
    for (const Column &c : Columns) {
        auto entry = std::make_unique<TBSONDocumentItem>();
        entry->SetValue(QStringLiteral("Name"), std::make_unique<TBSONStringItem>(QString::fromLatin1(c.name)));
        entry->SetValue(QStringLiteral("Type"), std::make_unique<TBSONIntItem>(c.type));
        entry->SetValue(QStringLiteral("Size"), std::make_unique<TBSONIntItem>(c.size));
        structure->SetItem(i++, std::move(entry));
    }

    const QDateTime base(QDate(2023, 9, 1), QTime(8, 30));
    for (int r = 0; r < rows; ++r) {
        auto row = std::make_unique<TBSONDocumentItem>();
        row->SetValue(QStringLiteral("id"), std::make_unique<TBSONIntItem>(r + 1));
        row->SetValue(QStringLiteral("parent_id"), std::make_unique<TBSONIntItem>(r / 10));
        // Starts above the 32-bit range, so the values need the 64-bit item: row 2 holds 2 *
        // 1000003 + 5000000000 = 5002000006.
        row->SetValue(QStringLiteral("serial"), std::make_unique<TBSONInt64Item>(qint64(r) * 1000003LL + 5000000000LL));
        row->SetValue(QStringLiteral("code"), std::make_unique<TBSONStringItem>(QStringLiteral("C-%1").arg(r, 8, 10, QLatin1Char('0'))));
        row->SetValue(QStringLiteral("name"),
                      std::make_unique<TBSONStringItem>(QStringLiteral("Студент номер %1 группы %2").arg(r).arg(r % 97)));
        row->SetValue(QStringLiteral("note"),
                      std::make_unique<TBSONStringItem>(QStringLiteral("Примечание к записи %1; ").repeated(1 + r % 3).arg(r)));
        // With distinct times a row lies 3607 seconds after the one before: row 1 is 09:30:07 on
        // the base date. Otherwise the date repeats after 300 rows, so row 300 has the date of row
        // 0 again.
        row->SetValue(QStringLiteral("created"), std::make_unique<TBSONDatetimeItem>(distinctTimes ? base.addSecs(qint64(r) * 3607)
                                                                                  : QDateTime(base.date().addDays(r % 300), QTime(0, 0))));
        row->SetValue(QStringLiteral("weight"), std::make_unique<TBSONDoubleItem>(r * 0.25 + 0.125));
        if (r % 7 == 0)
            row->SetValue(QStringLiteral("group_id"), std::make_unique<TBSONItem>(10)); // null
        else
            row->SetValue(QStringLiteral("group_id"), std::make_unique<TBSONIntItem>(r % 40));
        row->SetValue(QStringLiteral("title"), std::make_unique<TBSONStringItem>(QStringLiteral("Title %1").arg(r * 31)));
        data->SetItem(r, std::move(row));
    }
    TMemoryStream out;
    doc.WriteStream(out);
    return out.Bytes();
}

// A value that is not a number gives 0 from atoi and is raised to 1, so the payload has at least
// one row.
int rowCount()
{
    // Smaller counts for callgrind runs.
    if (const char *env = std::getenv("PAYLOAD_ROWS"))
        return std::max(1, std::atoi(env));
    return 100000;
}

void BM_DeserializePayload(benchmark::State &state)
{
    // Read once, because the library may call this function several times while it looks for an
    // iteration count.
    static const int rows = rowCount();
    const QByteArray bytes = buildPayload(rows, state.range(0) != 0);
    TDataFormatFactory factory(dfBSON);
    for (auto _ : state) {
        std::unique_ptr<TDataNode> node = factory.Deserialize(bytes, false);
        // A decoder that returned nothing or lost rows would look fast, so a wrong count marks the
        // run as failed instead of giving a time.
        if (!node || node->DataSet()->RecordCount() != rows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(node);
        // Freeing the rows is not decoding.
        state.PauseTiming();
        node.reset();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB"] = double(bytes.size()) / 1e6;
    state.SetBytesProcessed(qint64(bytes.size()) * state.iterations());
}
BENCHMARK(BM_DeserializePayload)->ArgName("distinctTimes")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The payload CRC of a large answer, which both ends compute: the dispatched
// form (carry-less multiplication where the CPU has it) and the table form.
void BM_PayloadCrc32(benchmark::State &state)
{
    const QByteArray bytes = buildPayload(rowCount(), false);
    for (auto _ : state) {
        // Set again in every pass, so that each pass does the same work from the same starting
        // register.
        quint32 reg = 0xFFFFFFFFu;
        if (state.range(0))
            Crc32Update(bytes.constData(), bytes.size(), reg);
        else
            reg = xp::crc32Sliced(bytes.constData(), bytes.size(), reg);
        benchmark::DoNotOptimize(reg);
    }
    state.SetBytesProcessed(qint64(bytes.size()) * state.iterations());
}
BENCHMARK(BM_PayloadCrc32)->ArgName("dispatched")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
