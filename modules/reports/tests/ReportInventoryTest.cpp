// The report inventory of db/README.md against the sources and the seeded
// database: every report a module or the shell prints by name is listed,
// and every listed report has exactly one stored template that loads and
// whose bands read only its own queries.
#include "ModuleTest.h"

#include "Report.h"
#include "ReportBridge.h"
#include "ReportObjects.h"
#include "ReportXml.h"
#include "SqlText.h"
#include "centre/BuiltinReports.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <map>

namespace {

// One table row of the inventory, cut from its Markdown line by readInventory(). The tests compare
// these rows with what scanSources() finds in the code and with the templates in the database, so
// the column order of the table is part of the contract.
struct InventoryRow
{
    QString Name;
    // Relative to sourceRoot() and with forward slashes, since it has to equal the keys
    // scanSources() builds.
    QString File;
    QString Template;
    // Set when the template cell starts with "pending". The database must then hold no template
    // under the name, so storing one fails the test until the row is updated.
    bool Pending = false;
    // A report that prints no template (an on-screen report of the centre).
    bool None = false;
};

QString sourceRoot()
{
    return QStringLiteral(QOVA_SOURCE_ROOT);
}

// The report centre and the file of its built-in report table.
QString centreFolder()
{
    // The trailing slash matters: the path is used as a prefix, and without it a sibling folder
    // whose name merely begins with "centre" would match too.
    return QStringLiteral("modules/reports/centre/");
}
QString builtinTableFile()
{
    return QStringLiteral("modules/reports/centre/BuiltinReports.cpp");
}

// A name as a C++ string literal writes it: quotes and backslashes escaped.
QString cppLiteral(const QString &Name)
{
    QString out = Name;
    // Backslashes go first. For a"b this gives a\"b; in the other order the backslash just added
    // before the quote would itself be doubled.
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + out + u'"';
}

QString readText(const QString &Path)
{
    QFile f(Path);
    // A file that cannot be opened reads as empty text, so callers test for emptiness instead of
    // for an error.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Reads from the inventory heading to the end of the document, without stopping at a later
// heading. A missing heading gives an empty list, which the tests report as a missing inventory.
QList<InventoryRow> readInventory()
{
    QList<InventoryRow> rows;
    const QString text = readText(sourceRoot() + QStringLiteral("/db/README.md"));
    const qsizetype start = text.indexOf(QStringLiteral("## Report inventory"));
    if (start < 0)
        return rows;
    for (const QString &line : text.mid(start).split(u'\n')) {
        // Keeps the lines whose first cell opens with a quote, which drops the header and
        // separator lines. The single blank after the bar is required.
        if (!line.startsWith(QStringLiteral("| \"")))
            continue;
        // A row with five columns splits into seven cells, the first and last being empty. A bar
        // inside a cell would shift the columns after it.
        const QStringList cells = line.split(u'|');
        // "", name, file, command, datasets, template, ""
        if (cells.size() < 7)
            continue;
        InventoryRow r;
        r.Name = cells[1].trimmed();
        // Drops the first and last character, the quotes: "A" has size 3, so mid(1, 1) leaves A.
        // Quotes inside the name stay.
        r.Name = r.Name.mid(1, r.Name.size() - 2);
        r.File = cells[2].trimmed();
        r.Template = cells[5].trimmed();
        r.Pending = r.Template.startsWith(QStringLiteral("pending"));
        r.None = r.Template.startsWith(QStringLiteral("none"));
        rows.append(r);
    }
    return rows;
}

// The prints of one source file: the names it passes as literals, and
// whether it also prints a name held in a variable.
struct FilePrints
{
    QSet<QString> Names;
    bool Indirect = false;
};

// Works on the plain text with patterns, without parsing C++, so a new way of writing a print call
// needs a pattern here and a sample in the first test.
FilePrints printsOf(const QString &Text, bool ModuleFile)
{
    FilePrints p;
    // The name part accepts a backslash with any character after it, so an escaped quote does not
    // end the name. The raw strings carry the delimiter "re" because the pattern itself contains a
    // closing parenthesis followed by a quote, which would end a plain one.
    static const QRegularExpression literalCall(
        QStringLiteral(R"re((?:ShowReportWithParam|ShowReport|RegisterReport)\(\s*\{?\s*QStringLiteral\("((?:[^"\\]|\\.)*)"\))re"));
    static const QRegularExpression requestBrace(
        QStringLiteral(R"re(TReportRequest\s*(?:\w+\s*)?\{\s*QStringLiteral\("((?:[^"\\]|\\.)*)"\))re"));
    // Finds the name when .Name is the first designator after the brace.
    static const QRegularExpression requestDesignated(
        QStringLiteral(R"re(\{\s*\.Name\s*=\s*QStringLiteral\("((?:[^"\\]|\\.)*)"\))re"));
    static const QRegularExpression requestDecl(QStringLiteral(R"re(TReportRequest\s+(\w+)\s*;)re"));
    // The lookahead leaves out literals and braces, which the patterns above read, and also
    // "const" and an empty argument list, so that declarations of the functions do not count as
    // prints.
    static const QRegularExpression indirectCall(
        QStringLiteral(R"re((?:ShowReportWithParam|ShowReport)\(\s*(?!QStringLiteral|\{|const\b|\)))re"));
    for (const QRegularExpression *re : {&literalCall, &requestBrace, &requestDesignated})
        for (auto it = re->globalMatch(Text); it.hasNext();)
            p.Names.insert(it.next().captured(1));
    // Two steps: find the variables declared as requests, then the literals assigned to their
    // .Name. Scope is ignored; two functions that both use "request" find the same names twice,
    // and the set absorbs that.
    for (auto it = requestDecl.globalMatch(Text); it.hasNext();) {
        const QString var = it.next().captured(1);
        const QRegularExpression assigned(QRegularExpression::escape(var)
                                          + QStringLiteral(R"re(\.Name\s*=\s*QStringLiteral\("((?:[^"\\]|\\.)*)"\))re"));
        for (auto a = assigned.globalMatch(Text); a.hasNext();)
            p.Names.insert(a.next().captured(1));
    }
    // The shell's own forwarding of requests is no print of a name.
    if (ModuleFile)
        p.Indirect = indirectCall.match(Text).hasMatch();
    return p;
}

// Maps a source path relative to the root to its prints. Files without a print get no entry, which
// lets the caller treat presence in the map as "prints something".
std::map<QString, FilePrints> scanSources()
{
    std::map<QString, FilePrints> out;
    const QDir root(sourceRoot());
    for (const QString &top : {QStringLiteral("modules"), QStringLiteral("app/shell")}) {
        QDirIterator it(root.filePath(top), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = root.relativeFilePath(path);
            // The bridge itself and the tests print nothing of their own.
            if (rel.contains(QStringLiteral("/tests/"))
                || (rel.startsWith(QStringLiteral("modules/reports/")) && !rel.startsWith(centreFolder())))
                continue;
            const FilePrints p = printsOf(readText(path), top == QLatin1String("modules"));
            if (p.Names.isEmpty() && !p.Indirect)
                continue;
            // The centre prints the names of its table by the report number:
            // the rows of the table's file cover those prints.
            FilePrints &into = out[rel.startsWith(centreFolder()) ? builtinTableFile() : rel];
            // Merged instead of assigned, because several files of the centre share the entry of
            // the table's file.
            into.Names.unite(p.Names);
            into.Indirect = into.Indirect || p.Indirect;
        }
    }
    return out;
}

class ReportInventory : public xp::testing::ModuleTest
{
};

TEST_F(ReportInventory, TheScanRecognisesEveryFormOfAPrintCall)
{
    // One sample for each accepted form: a direct literal, a braced request, a named request type,
    // an assigned variable, a registration, a designated initialiser and a qualified call.
    const QString text = QStringLiteral(
        "ShowReportWithParam(QStringLiteral(\"Первый\"), params, &second);\n"
        "xp::moduleShell()->ShowReportWithParam({QStringLiteral(\"Второй\"), {}, {}, 0});\n"
        "xp::moduleShell()->ShowReportWithParam(xp::TReportRequest{QStringLiteral(\"Третий\"), names, values});\n"
        "xp::TReportRequest request;\nrequest.Name = QStringLiteral(\"Четвёртый\");\n"
        "xp::moduleShell()->ShowReportWithParam(request);\n"
        "registry.RegisterReport(QStringLiteral(\"Пятый\"), entry);\n"
        "xp::moduleShell()->ShowReportWithParam({.Name = QStringLiteral(\"Шестой\"), .Params = &params});\n"
        "xp::ShowReportWithParam(QStringLiteral(\"Седьмой\"), params, &second);\n");
    const FilePrints p = printsOf(text, true);
    EXPECT_EQ(p.Names, (QSet<QString>{QStringLiteral("Первый"), QStringLiteral("Второй"), QStringLiteral("Третий"),
                                      QStringLiteral("Четвёртый"), QStringLiteral("Пятый"), QStringLiteral("Шестой"),
                                      QStringLiteral("Седьмой")}));
    EXPECT_TRUE(p.Indirect) << "the request variable is a name the scan cannot read";
    EXPECT_FALSE(printsOf(QStringLiteral("ShowReportWithParam(QStringLiteral(\"A\"), p);"), true).Indirect);
    EXPECT_TRUE(printsOf(QStringLiteral("ShowReportWithParam(report, p, &second);"), true).Indirect);
    EXPECT_TRUE(printsOf(QStringLiteral("ShowReportWithParam(ReportName(), *m_params);"), true).Indirect);
    EXPECT_EQ(cppLiteral(QStringLiteral("СПО \"Люмера\" \\ 1")), QStringLiteral("\"СПО \\\"Люмера\\\" \\\\ 1\""));
}

// The report centre's reports are listed as the rows of its table's file.
TEST_F(ReportInventory, EveryReportOfTheCentresTableIsListed)
{
    QStringList listed;
    for (const InventoryRow &r : readInventory())
        if (r.File == builtinTableFile())
            listed << r.Name;
    QStringList table;
    for (int i = 0; i < BuiltinReportCount; ++i)
        table << BuiltinReportName(i);
    // List equality also compares order and repeats, so the rows must follow the order of the
    // table, one row for one entry.
    EXPECT_EQ(listed, table);
}

TEST_F(ReportInventory, EveryPrintOfTheSourcesIsListed)
{
    const QList<InventoryRow> rows = readInventory();
    ASSERT_GE(rows.size(), 1) << "no inventory in db/README.md";
    // Names are grouped by file, so a report printed from two files needs a row for both.
    std::map<QString, QSet<QString>> listed;
    for (const InventoryRow &r : rows)
        listed[r.File].insert(r.Name);

    const std::map<QString, FilePrints> found = scanSources();
    ASSERT_FALSE(found.empty());
    for (const auto &[file, prints] : found) {
        const auto it = listed.find(file);
        // Fatal, because the iterator is dereferenced right below.
        ASSERT_TRUE(it != listed.end()) << file.toStdString() << " prints but has no row in the inventory";
        for (const QString &name : prints.Names)
            EXPECT_TRUE(it->second.contains(name))
                << file.toStdString() << " prints \"" << name.toStdString() << "\", not in the inventory";
    }
    // A name held in a variable is taken from the rows: each stands in its file.
    for (const InventoryRow &r : rows) {
        const QString text = readText(sourceRoot() + u'/' + r.File);
        ASSERT_FALSE(text.isEmpty()) << r.File.toStdString() << " is missing";
        // The row may write the name plainly or the source may hold it with escaped quotes; either
        // spelling counts.
        EXPECT_TRUE(text.contains(u'"' + r.Name + u'"') || text.contains(cppLiteral(r.Name)))
            << r.File.toStdString() << " never names \"" << r.Name.toStdString() << '"';
        // A report frame fills the data; the report centre prints it, the
        // names of its table through the report run.
        const bool frame = text.contains(QStringLiteral("TReportSystem::RegisterReport("));
        // Three grounds keep a row valid: the file registers a report frame, the scan found a
        // print in it, or it is the table of the centre.
        EXPECT_TRUE(frame || found.count(r.File) || r.File == builtinTableFile())
            << r.File.toStdString() << " prints nothing any more";
    }
}

TEST_F(ReportInventory, EveryListedReportHasOneStoredTemplateReadingItsOwnQueries)
{
    const QList<InventoryRow> rows = readInventory();
    ASSERT_GE(rows.size(), 1);
    for (const InventoryRow &r : rows) {
        SCOPED_TRACE(r.Name.toStdString());
        // Both sides of the comparison go through upper() in the database, so a difference in case
        // does not hide a template.
        const QString literal = QStringLiteral("upper(%1)").arg(SqlStringLiteral(r.Name));
        const QString stored =
            scalar(QStringLiteral("SELECT count(*) FROM xp_report WHERE upper(name) = %1 AND templatearh IS NOT NULL")
                       .arg(literal));
        if (r.Pending || r.None) {
            EXPECT_EQ(stored, QStringLiteral("0")) << "stored now: write its template into the inventory";
            continue;
        }
        ASSERT_EQ(stored, QStringLiteral("1")) << "no template stored (" << r.Template.toStdString() << ")";
        // Counts again without the template condition: one row with a template and one without
        // pass the check above but give 2 here.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report WHERE upper(name) = %1").arg(literal)),
                  QStringLiteral("1"));
        // Takes the text before the first blank, so "a/b.xml (note)" is checked as db/a/b.xml.
        const QString folder = r.Template.section(u' ', 0, 0);
        EXPECT_TRUE(QFile::exists(sourceRoot() + QStringLiteral("/db/") + folder)) << folder.toStdString();

        // scalar() hands back text, so the binary template travels as hex digits and is turned
        // back into bytes here.
        const QByteArray arh = QByteArray::fromHex(
            scalar(QStringLiteral("SELECT encode(templatearh, 'hex') FROM xp_report WHERE upper(name) = %1").arg(literal))
                .toLatin1());
        xp::report::Report report;
        ASSERT_NO_THROW(xp::report::ReportXml::load(report, LoadReportTemplateNormalizingFonts(arh)));
        ASSERT_GE(report.pageCount(), 1);
        // These two data sets are accepted in any report without a row among its stored queries.
        QSet<QString> queries{QStringLiteral("Report_Signatures"), QStringLiteral("Emblems")};
        // The names arrive joined by bars in one string; a report without queries adds nothing to
        // the set, as empty parts are skipped.
        const QString names = scalar(QStringLiteral("SELECT string_agg(q.name, '|') FROM xp_report_query q JOIN xp_report "
                                                    "r ON r.xp_rpt_id = q.xp_rpt_id WHERE upper(r.name) = %1")
                                         .arg(literal));
        for (const QString &n : names.split(u'|', Qt::SkipEmptyParts))
            queries.insert(n);
        // Bands are picked out by type, and one without a data set is passed over. The name
        // comparison is case-sensitive.
        for (int i = 0; i < report.pageCount(); ++i)
            for (const auto &o : report.page(i)->objects())
                if (auto *band = dynamic_cast<const xp::report::Band *>(o.get()); band && !band->dataSetName.isEmpty())
                    EXPECT_TRUE(queries.contains(band->dataSetName))
                        << "band " << band->name.toStdString() << " reads " << band->dataSetName.toStdString();
    }
}

} // namespace
