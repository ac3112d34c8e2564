// The placeholder list, and the query export to a table file through the
// office table layer against the real data service and PostgreSQL.

#include "ModuleTest.h"

#include "Exception.h"
#include "TCSVTable.h"
#include "TZexApplication.h"
#include "integration/Routines.h"
#include "office_auto.h"
#include "xpUtilUnit.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives the UTF-8 bytes as std::string, so a failed EXPECT_EQ prints Cyrillic text in a readable
// form.
std::string routinesText(const QString &t)
{
    return t.toStdString();
}

// IndexOf() compares keys with their case, so "enddate" gives -1 although Expand() below matches
// placeholders in any case. SetValue() on a known key replaces the value at its old index and an
// unknown key is appended: BeginDate stays at 0 and the count ends at 3, not 4.
TEST(KeyValueList, KeysAreExactAndSetValueKeepsThePlace)
{
    TKeyValueList list;
    list.SetValue(QStringLiteral("BeginDate"), QStringLiteral("'2026-09-01'"));
    list.SetValue(QStringLiteral("EndDate"), QStringLiteral("'2026-12-31'"));
    EXPECT_EQ(list.IndexOf(QStringLiteral("EndDate")), 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("enddate")), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Year")), -1);
    list.SetValue(QStringLiteral("BeginDate"), QStringLiteral("'2026-11-11'"));
    list.SetValue(QStringLiteral("Year"), QStringLiteral("2026"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(routinesText(list.Item(0).Key), "BeginDate");
    EXPECT_EQ(routinesText(list.Item(0).Value), "'2026-11-11'");
    EXPECT_EQ(routinesText(list.Item(2).Key), "Year");
}

TEST(KeyValueList, ExpandReplacesPlaceholdersInOrder)
{
    TKeyValueList list;
    list.SetValue(QStringLiteral("Period"), QStringLiteral("between {BeginDate} and {EndDate}"));
    list.SetValue(QStringLiteral("BeginDate"), QStringLiteral("'2026-09-01'"));
    // Period and EndDate name each other. Expand() makes one pass over the pairs, so the cycle
    // ends: "d {Period}" gets the two date placeholders from pair 0, pairs 1 and 2 fill them, and
    // the {Period} that pair 2 brings in stays because pair 0 is already done.
    list.SetValue(QStringLiteral("EndDate"), QStringLiteral("'{Period}'"));
    const struct
    {
        const char *Trace;
        QString Text;
        QString Expected;
    } cases[] = {
        {"both dates, any letter case", QStringLiteral("d >= {begindate} and d <= {ENDDATE}"),
         QStringLiteral("d >= '2026-09-01' and d <= '{Period}'")},
        {"a placeholder without a pair stays", QStringLiteral("{Year} {BeginDate}"), QStringLiteral("{Year} '2026-09-01'")},
        {"a later pair's placeholder in a value is expanded, an earlier one's is not", QStringLiteral("d {Period}"),
         QStringLiteral("d between '2026-09-01' and '{Period}'")},
        {"other delimiters are left", QStringLiteral("[BeginDate] {BeginDate"), QStringLiteral("[BeginDate] {BeginDate")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Trace);
        EXPECT_EQ(routinesText(list.Expand(c.Text)), routinesText(c.Expected));
    }
    EXPECT_EQ(routinesText(list.ExpandDelimited(QStringLiteral("d = [begindate]"), QStringLiteral("["), QStringLiteral("]"))),
              "d = '2026-09-01'");
}

// A back-end of its own extension that records what is asked of it.
QStringList &recordedCalls()
{
    // A static list, since the export creates and frees the back end itself and the test has no
    // object left to ask.
    static QStringList calls;
    return calls;
}

// Logs its calls in order, with construction and destruction as "create" and "free", so a test can
// check the lifetime as well as the work. Sheet names and the read methods are not logged, so the
// expected lists say nothing about them.
class RecordingTable : public TTableApplication
{
public:
    explicit RecordingTable(QObject *owner) : TTableApplication(owner) { recordedCalls() << QStringLiteral("create"); }
    ~RecordingTable() override { recordedCalls() << QStringLiteral("free"); }
    // Takes .rec for creating a file and nothing else, so a .csv export never reaches it.
    static bool SupportsFile(const QString &extension, int purpose)
    {
        return extension == QLatin1String(".rec") && purpose == PurposeCreate;
    }
    bool Start() override { return note(QStringLiteral("start")); }
    void Quit() override { note(QStringLiteral("quit")); }
    bool Open(const QString &) override { return note(QStringLiteral("open")); }
    bool SaveAs(const QString &) override { return note(QStringLiteral("save")); }
    void NewDocument() override { note(QStringLiteral("new")); }
    int SheetCount() override { return 1; }
    void SheetName(QString &name, int) override { name.clear(); }
    void SelectSheet(int index) override { note(QStringLiteral("sheet %1").arg(index)); }
    void SetSheetName(const QString &) override {}
    void GetCellText(QString &text, int, int) override { text.clear(); }
    void GetCellValue(QVariant &value, int, int) override { value = QVariant(); }
    void SetCellText(int col, int row, const QString &text) override
    {
        note(QStringLiteral("cell %1,%2 %3").arg(col).arg(row).arg(text));
    }
    int RowCount() override { return 0; }
    int ColCount() override { return 0; }

private:
    // Returns true so that the bool methods can log and report success in one statement.
    static bool note(const QString &call)
    {
        recordedCalls() << call;
        return true;
    }
};

// The registry behind AppSelector() outlives a single test, so each test starts from a known set
// of three back ends and TearDown() restores the CSV and zex ones.
class QueryExport : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        AppSelector().Clear();
        TCSVTable::Register();
        TZexApplication::Register();
        AppSelector().RegisterApplication(TTableApplicationClass::of<RecordingTable>(QStringLiteral("RecordingTable")));
        recordedCalls().clear();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // Without this the recording back end would stay registered for tests that run later in
        // the same process.
        AppSelector().Clear();
        TCSVTable::Register();
        TZexApplication::Register();
        ModuleTest::TearDown();
    }

    static QString read(const QString &Path)
    {
        // The marker tells a file that was not written from one that is empty.
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }

    QTemporaryDir m_dir;
};

// Each row has one null, in a different column, and one alias is quoted Cyrillic. The order by
// fixes the row order and stands last, so that a limit can be appended.
const QString ExportSql = QStringLiteral("select v.id, v.name as \"Фамилия\", v.note, v.score from (values (1, 'Иванов', null, 4.5), "
                                         "(2, 'Петров', 'отличник', null)) v(id, name, note, score) order by v.id");

TEST_F(QueryExport, ACsvFileHoldsTheHeaderAndEveryValueAsText)
{
    const QString path = m_dir.filePath(QStringLiteral("people.csv"));
    ExportQueryToTable(nullptr, ExportSql, path);
    // A null becomes an empty cell and its tab stays: Иванов has two tabs in a row before 4.5, and
    // the Петров line ends in a tab.
    EXPECT_EQ(routinesText(read(path)), routinesText(QStringLiteral("[id]\t[Фамилия]\t[note]\t[score]\r\n1\tИванов\t\t4.5\r\n2\tПетров\tотличник\t\r\n")));

    const QString empty = m_dir.filePath(QStringLiteral("empty.csv"));
    ExportQueryToTable(nullptr, ExportSql + QStringLiteral(" limit 0"), empty);
    EXPECT_EQ(routinesText(read(empty)), routinesText(QStringLiteral("[id]\t[Фамилия]\t[note]\t[score]\r\n")));
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(QueryExport, AnExtensionNoBackEndTakesWritesNothing)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("отчёты.2026")));
    // No extension, an unknown one, and a dot in the folder part: ".2026/people" must not be taken
    // for an extension, with either slash.
    const QString names[] = {QStringLiteral("people"), QStringLiteral("people.xyz"), QStringLiteral("отчёты.2026/people"),
                             QStringLiteral("отчёты.2026\\people")};
    for (const QString &name : names) {
        SCOPED_TRACE(routinesText(name));
        const QString path = name.startsWith(u'p') ? name : m_dir.filePath(name);
        ExportQueryToTable(nullptr, ExportSql, path);
        EXPECT_FALSE(QFile::exists(path));
    }
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("отчёты.2026"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
    // A bare name would go under WXE in this folder, and not even that folder is made when no back
    // end fits.
    EXPECT_FALSE(QDir(GetSpecialFolderPath(6)).exists(QStringLiteral("WXE")));
    EXPECT_TRUE(recordedCalls().isEmpty());
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
}

TEST_F(QueryExport, ABareFileNameGoesUnderTheDocumentsFolder)
{
    const QString documents = GetSpecialFolderPath(6);
    // Stops before anything is written if the folder lies outside HOME. WXE must be absent as
    // well, so that the export is shown to make the folders itself.
    ASSERT_TRUE(documents.startsWith(QString::fromLocal8Bit(qgetenv("HOME"))));
    ASSERT_FALSE(QDir(documents).exists(QStringLiteral("WXE")));
    ExportQueryToTable(nullptr, QStringLiteral("select 'Кафедра' as name"), QStringLiteral("cathedras.csv"));
    EXPECT_EQ(routinesText(read(QDir(documents).filePath(QStringLiteral("WXE/Queries/cathedras.csv")))), routinesText(QStringLiteral("[name]\r\nКафедра\r\n")));
}

TEST_F(QueryExport, AFailingQueryRaisesAfterTheBackEndWasQuitAndFreed)
{
    EXPECT_ANY_THROW(ExportQueryToTable(nullptr, QStringLiteral("select * from no_such_table"), m_dir.filePath(QStringLiteral("x.rec"))));
    // The new document and its sheet come before the query fails; no cell and no save follow, yet
    // quit and free do.
    EXPECT_EQ(recordedCalls(), (QStringList{QStringLiteral("create"), QStringLiteral("start"), QStringLiteral("new"),
                                            QStringLiteral("sheet 1"), QStringLiteral("quit"), QStringLiteral("free")}));
    // The second export needs an empty log, and shows that the failure before it leaves later
    // exports working. The header goes to row 1 and the data starts in row 2.
    recordedCalls().clear();
    ExportQueryToTable(nullptr, QStringLiteral("select 7 as n"), m_dir.filePath(QStringLiteral("x.rec")));
    EXPECT_EQ(recordedCalls(), (QStringList{QStringLiteral("create"), QStringLiteral("start"), QStringLiteral("new"),
                                            QStringLiteral("sheet 1"), QStringLiteral("cell 1,1 [n]"), QStringLiteral("cell 1,2 7"),
                                            QStringLiteral("save"), QStringLiteral("quit"), QStringLiteral("free")}));
}

} // namespace
