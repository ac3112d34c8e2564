#include "DataModuleFixture.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "WorkbookIO.h"
#include "queryexporthelperunit.h"
#include "qdm_data_components.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace xp::ds::testing {
namespace {

class RecordingIndicator : public xp::IProgressIndicator
{
public:
    void SetMax(int n) override { calls << QStringLiteral("max %1").arg(n); }
    void StepBy(int d) override { calls << QStringLiteral("step %1").arg(d); }
    QStringList calls;
};

class QueryExport : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        connectModule();
        sql(QStringLiteral("create table exp_t (id integer, index_sort integer, name text, d timestamp, "
                           "b boolean, n double precision, day date)"));
        sql(QStringLiteral("insert into exp_t values "
                           "(1, 10, 'Иванов', '2024-03-01 00:00:00', true, 2.5, '2024-03-02'), "
                           "(2, 20, null, '2024-03-01 13:05:07', false, null, null)"));
    }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(QueryExport, WritesEveryFieldWithNamesAsHeaderAndTypedCells)
{
    RecordingIndicator indicator;
    {
        QueryExportHelper h(QStringLiteral("select * from exp_t order by id"));
        h.Export(QStringLiteral("Выгрузка абитуриентов по факультетам 2024"), file("q.xlsx"), &indicator);
        EXPECT_EQ(h.DataSet->FieldCount(), 7);
    }
    EXPECT_EQ(indicator.calls,
              QStringList({"max 20", "step 1", "step 10", "step 2", "step 3", "max 11", "step 1", "step 1"}));

    const Workbook wb = Workbook::load(file("q.xlsx"));
    ASSERT_EQ(wb.sheetNames(), QStringList{QStringLiteral("Выгрузка абитуриентов по факуль")}); // 31 characters
    ASSERT_EQ(wb.sheetNames().first().size(), 31);
    const Worksheet &ws = wb.sheet(0);
    const QStringList header = {"id", "index_sort", "name", "d", "b", "n", "day"};
    for (int c = 0; c < header.size(); ++c) {
        EXPECT_EQ(ws.value(0, c).toString(), header[c]) << c;
        const CellFormat &f = wb.format(ws.formatId(0, c));
        EXPECT_TRUE(f.bold);
        EXPECT_EQ(f.background, qRgb(0xC0, 0xC0, 0xC0));
    }
    EXPECT_FALSE(ws.cell(0, int(header.size())));

    auto fmt = [&](int r, int c) { return wb.format(ws.formatId(r, c)).numberFormat; };
    EXPECT_EQ(ws.value(1, 0), QVariant(1.0));
    EXPECT_EQ(ws.value(1, 1), QVariant(10.0)); // index_sort is written here
    EXPECT_EQ(ws.value(1, 2), QVariant(QStringLiteral("Иванов")));
    EXPECT_EQ(ws.value(1, 3).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(fmt(1, 3), "dd.mm.yyyy");
    EXPECT_EQ(ws.value(1, 4), QVariant(true));
    EXPECT_EQ(ws.value(1, 5), QVariant(2.5));
    EXPECT_EQ(ws.value(1, 6).toDateTime(), QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
    EXPECT_EQ(fmt(1, 6), "dd.mm.yyyy");

    EXPECT_EQ(ws.value(2, 1), QVariant(20.0));
    EXPECT_FALSE(ws.cell(2, 2)); // null stays empty
    EXPECT_EQ(ws.value(2, 3).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(13, 5, 7)));
    EXPECT_EQ(fmt(2, 3), "dd.mm.yyyy hh:mm:ss");
    EXPECT_EQ(ws.value(2, 4), QVariant(false));
    EXPECT_FALSE(ws.cell(2, 5));
    EXPECT_FALSE(ws.cell(2, 6));
    EXPECT_EQ(ws.rowCount(), 3);
}

TEST_F(QueryExport, EmptyResultGivesTheHeaderAlone)
{
    QueryExportHelper h(QStringLiteral("select name, index_sort from exp_t where id < 0"));
    h.Export(QStringLiteral("S"), file("e.ods"), nullptr);
    const Workbook wb = Workbook::load(file("e.ods"));
    const Worksheet &ws = wb.sheet(0);
    EXPECT_EQ(ws.value(0, 0).toString(), "name");
    EXPECT_EQ(ws.value(0, 1).toString(), "index_sort");
    EXPECT_EQ(ws.rowCount(), 1);
}

TEST_F(QueryExport, QueryErrorPropagatesAndNoFileIsWritten)
{
    QueryExportHelper h(QStringLiteral("select * from no_such_table"));
    EXPECT_ANY_THROW(h.Export(QStringLiteral("S"), file("bad.xlsx"), nullptr));
    EXPECT_FALSE(QFileInfo::exists(file("bad.xlsx")));
}

} // namespace
} // namespace xp::ds::testing
