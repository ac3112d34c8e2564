// The report bridge against the real data service and PostgreSQL: the
// look-up, the variables, the archive, the modes, the datasets with their
// master/detail links and the signature table.
#include "DemoReportTables.h"
#include "ModuleTest.h"

#include "ModalDriver.h"
#include "TestLog.h"
#include "TestModuleShell.h"

#include "DMReportUnit.h"
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "PreviewWindow.h"
#include "Report.h"
#include "ReportBridge.h"
#include "ReportQueryNode.h"
#include "ReportXml.h"
#include "Streams.h"
#include "Variants.h"
#include "xpFindIndicatorFormUnit.h"
#include "VirtualStringTree.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "ZipArchive.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpReportEditFormUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

// Drives the report bridge end to end: a test builds a template in memory, stores it packed in
// xp_report, adds its queries to xp_report_query, calls ShowReportWithParam and reads the outcome
// from the report held by DMReport(). That report is shared state, so the ReportBridge fixture
// clears its prepared pages and closes preview windows between tests. The mode argument steers a
// call: 1 starts a new prepared document, a higher part number appends to it, and 0 opens a
// preview window. Expected message boxes have to be scripted on a ModalDriver before the call that
// opens them. A few tests enter at other points, such as the archive functions, the query tree and
// filter clause of TxpReportEditForm, or the module registry.
void registerReportFramesModule(xp::TModuleRegistry &Registry);

namespace {

using xp::report::BandKind;
using xp::report::Report;

// A template with one master band over Groups and a detail over Students.
QByteArray reportText(const std::function<void(Report &)> &Build)
{
    // The report object is a local that Build fills and that dies here; what leaves is its saved
    // XML text, which is the form SaveReportTemplate() packs for the database.
    Report r;
    Build(r);
    return xp::report::ReportXml::save(r);
}

// One level of a page's data bands: its dataset and the text of its memo.
struct TBandLevel
{
    const char *Memo;
    // Has to match the query name without its outer blanks: a query stored as " Students " is
    // reached from a band as "Students".
    QString DataSet;
    QString Text;
};

// A page with a master band over the first level, a detail band over the
// second and a subdetail over the third.
void addDataBands(Report &r, std::initializer_list<TBandLevel> Levels)
{
    // Indexed by the position of the level, so a caller may pass at most three levels and has to
    // give them from the outermost inwards. With two levels, Groups gets band MB and Students gets
    // band DB.
    static const struct
    {
        BandKind kind;
        const char *name;
    } bands[] = {{BandKind::MasterData, "MB"}, {BandKind::DetailData, "DB"}, {BandKind::SubDetailData, "SB"}};
    auto *page = r.addPage(QStringLiteral("Page1"));
    int i = 0;
    for (const TBandLevel &l : Levels) {
        auto *b = page->addBand(bands[i].kind, QString::fromLatin1(bands[i].name));
        // The band finds its rows by this name alone. The dataset does not exist yet when the
        // template is built; the bridge creates it from the query stored under the same name.
        b->dataSetName = l.DataSet;
        b->addMemo(QString::fromLatin1(l.Memo))->text = l.Text;
        ++i;
    }
}

QString hexOf(const QByteArray &Bytes)
{
    // Two hex digits a byte without separators, the form PostgreSQL's decode(..., 'hex') reads in
    // store(). The bytes 0A FF become "0aff".
    return QString::fromLatin1(Bytes.toHex());
}

// Counts the live report jobs by class name in the shared list of edit form instances. Tests
// compare it with 0 after a call, to show that the job made for the call is gone on the refusing,
// the failing and the successful path.
int jobCount()
{
    int n = 0;
    for (const TxpEditFormInstance &f : EditFormInstances())
        if (f.ClassName == QLatin1String("TxpReportEditForm"))
            ++n;
    return n;
}

using xp::testing::ModalDriver;

// Fixture for the tests that need the database. It frees the low query keys, replaces the bridge's
// waiting by a recorder and offers helpers to store templates and queries and to read the prepared
// text.
class ReportBridge : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the fixture's own database and
        // report steps run while the base environment stands.
        ModuleTest::SetUp();
        // The tests key their own queries by small numbers: the seeded ones move out of the way.
        db().scalar(QStringLiteral("UPDATE xp_report_query SET xp_rpt_q_id = xp_rpt_q_id + 100000, parent_q_id = "
                                   "CASE WHEN parent_q_id > 0 THEN parent_q_id + 100000 ELSE parent_q_id END "
                                   "WHERE xp_rpt_q_id < 100000"));
        // No time passes in a test: the requested milliseconds are noted in m_waits and pending
        // events are handled, so windows and timers still get their turn during a wait.
        setReportSleeper([this](int Ms) {
            m_waits.append(Ms);
            QCoreApplication::processEvents();
        });
    }
    void TearDown() override
    {
        // The sleeper holds a pointer to this fixture object, which is destroyed after the test.
        // It has to be taken out before that, or a later wait would call into a dead object.
        setReportSleeper(nullptr);
        // Preview windows are non-modal and outlive the call that opened them, so they are looked
        // up among the top-level widgets and closed here.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
        // A test that never touched the report module has nothing to clear, hence the null check.
        // Prepared pages left behind would otherwise be there for the next test, where a part
        // number above 1 appends to what it finds.
        if (TDMReport *dm = DMReportIfExists())
            dm->frxReport.prepared().clear();
        ModuleTest::TearDown();
    }

    // Stores a template; its key.
    int store(const QString &Name, const QByteArray &Text, bool ReadOnly = false)
    {
        // An empty text is stored as SQL NULL and not as an archive of nothing; the tests use this
        // for a report that has a row but no template. The value is an SQL expression, so it goes
        // into the statement below without quotes.
        const QString arh = Text.isEmpty() ? QStringLiteral("NULL")
                                           : QStringLiteral("decode('%1','hex')").arg(hexOf(SaveReportTemplate(Text)));
        // The three values are filled in by one arg() call, which replaces the markers in a single
        // pass. A percent sign with a digit inside a report name is therefore not mistaken for
        // another marker.
        return scalar(QStringLiteral("INSERT INTO xp_report (name, templatearh, readonly) VALUES (%1, %2, %3) "
                                     "RETURNING xp_rpt_id")
                          .arg(SqlStringLiteral(Name), arh, ReadOnly ? QStringLiteral("true") : QStringLiteral("false")))
            .toInt();
    }
    // Adds one query row under a key the test chooses; keys below 100000 are free after SetUp.
    // Parent is the key of the master query or 0 for none. Link is a list of fields separated by
    // semicolons, and its entries pair by position with those of the master. Name goes in as
    // given, outer blanks included, because some tests depend on them.
    void query(int Report, int Id, const QString &Name, const QString &Sql, int Parent, const QString &Link)
    {
        // The two numbers are filled in first, since they cannot contain a marker. The texts
        // follow in one joint arg() call, so an SQL text with a percent sign stays whole; the
        // parent is turned into a string because that form of arg() takes strings.
        const QString err = db().errorOf(
            QStringLiteral("INSERT INTO xp_report_query (xp_rpt_q_id, xp_rpt_id, name, sql, parent_q_id, link_field) "
                           "VALUES (%1, %2, %3, %4, %5, %6)")
                .arg(Id)
                .arg(Report)
                .arg(SqlStringLiteral(Name), SqlStringLiteral(Sql), QString::number(Parent), SqlStringLiteral(Link)));
        // A fatal assertion needs a void function and leaves only this helper. The test itself
        // runs on with the failure recorded.
        ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    }
    Report &report() { return DMReport()->frxReport; }
    // Collects the texts of the prepared objects page by page, in the order they lie on a page.
    // Page is counted from 0 and a negative value takes the whole document. Objects with an empty
    // text are not left out, so a comparison with a full list also fixes the number of objects.
    QStringList preparedTexts(int Page = -1)
    {
        QStringList out;
        const auto &pages = report().prepared().pages();
        for (int i = 0; i < int(pages.size()); ++i)
            if (Page < 0 || Page == i)
                for (const auto &o : pages[size_t(i)].objects)
                    out.append(o.text);
        return out;
    }
    // The waits asked for in this test, in milliseconds and in order of request.
    QList<int> m_waits;
};

// --- look-up ---------------------------------------------------------------

TEST_F(ReportBridge, NameIsFoundIgnoringCaseAndMissingOrDoubleNamesOnlyTellTheUser)
{
    // The memo prints the ReportTemplate variable, so the prepared text tells which name the
    // bridge worked with.
    const QByteArray text = reportText([](Report &r) {
        r.addPage(QStringLiteral("Page1"))->addBand(BandKind::ReportTitle, QStringLiteral("T"))
            ->addMemo(QStringLiteral("M"))->text = QStringLiteral("[ReportTemplate]");
    });
    // The second and third names differ in case alone and so count as doubles for a look-up that
    // ignores case. The last one carries an apostrophe, which would end the SQL string early if
    // the look-up did not quote it.
    store(QStringLiteral("Ёлочный отчёт"), text);
    store(QStringLiteral("Дубль"), text);
    store(QStringLiteral("ДУБЛЬ"), text);
    store(QStringLiteral("Отчёт д'Артаньяна"), text);

    TxpMemParamManager params;
    {
        // A box here has no scripted answer and fails the test.
        ModalDriver none;
        EXPECT_TRUE(ShowReportWithParam(QStringLiteral("ёЛОЧНЫЙ ОТЧЁТ"), params, nullptr, 1));
        // The name is expected in the caller's spelling, not in the one stored in the table.
        EXPECT_EQ(preparedTexts(), QStringList{QStringLiteral("ёЛОЧНЫЙ ОТЧЁТ")});
        ShowReportWithParam(QStringLiteral("отчёт Д'артаньяна"), params, nullptr, 1);
        // ReportTemplate holds the bare name. Text parameters, in contrast, arrive as variables in
        // quotes and with doubled apostrophes, as the next test shows.
        EXPECT_EQ(report().variables.text(QStringLiteral("ReportTemplate")), QStringLiteral("отчёт Д'артаньяна"));
        EXPECT_TRUE(none.seen().isEmpty());
    }

    ModalDriver boxes;
    // One answer is queued for each expected box, before the calls, because a modal box holds up
    // the call until it is pressed.
    boxes.press(QStringLiteral("Ок"));
    boxes.press(QStringLiteral("Ок"));
    // The caller learns that neither ran.
    EXPECT_FALSE(ShowReportWithParam(QStringLiteral("Нет такого"), params, nullptr, 0));
    EXPECT_FALSE(ShowReportWithParam(QStringLiteral("дубль"), params, nullptr, 0));
    ASSERT_EQ(boxes.seen().size(), 2);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Информация"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Отчет с названием \"Нет такого\" не найден в системе."));
    EXPECT_EQ(boxes.seen()[1].title, QStringLiteral("Внимание"));
    EXPECT_EQ(boxes.seen()[1].text,
              QStringLiteral("В базе данных существует несколько отчетов с названием \"дубль\"."));
    // A null pointer means that no override cursor is left on the application's stack, so the
    // refusing path also has to take back a busy cursor.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(jobCount(), 0);
    // Four calls have run by now and two waits of 1000 ms were recorded in all.
    EXPECT_EQ(m_waits, (QList<int>{1000, 1000}));
}

// --- variables -----------------------------------------------------------------

TEST_F(ReportBridge, VariablesComeInOrderWithTheStandardParametersAndConvertedValues)
{
    // An empty page is enough, since the test looks at the variables and not at the output.
    store(QStringLiteral("Переменные"), reportText([](Report &r) { r.addPage(QStringLiteral("Page1")); }));
    xpApp().GOUName = QStringLiteral("Военная академия");
    xpApp().DepName = QStringLiteral("Учебный отдел");
    xpApp().GetUserInfo()->FullName = QStringLiteral("Петров Пётр Петрович");
    // Russian number format writes a decimal comma. The case "half" expects 2.5 with a point, so
    // it fails if the conversion follows the default locale. The guard sets the C locale again on
    // any way out of the test.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });

    // Ordinary text is trimmed, runs of white space shrink to one blank, apostrophes are doubled
    // and the result is put in quotes. In the text list, a value with line breaks keeps them as
    // CRLF, loses its empty lines and gets no outer quotes: " a", an empty line, a tab with "b
    // c", an empty line and "d " give "a", " b c" and "d". Without a break, the text list treats a
    // value like ordinary text.
    const struct
    {
        const char *name;
        QVariant value;
        // Chooses the list the pair goes into: true for the second list of the call, whose values
        // may keep line breaks, false for the ordinary parameters.
        bool textList;
        const char *expected; // nullptr: no variable
    } cases[] = {
        {"apos", QStringLiteral("д'Арк"), false, "'д''Арк'"},
        {"blanks", QStringLiteral("  a\r\n\tb   c  "), false, "'a b c'"},
        {"textBreaks", QStringLiteral(" a\r\n\r\n\tb  c\n\nd "), true, "a\r\n b c\r\nd"},
        {"textPlain", QStringLiteral("один  два"), true, "'один два'"},
        {"textApos", QStringLiteral("x'\ny"), true, "x''\r\ny"},
        {"emptyText", QString(), false, "''"},
        {"emptyValue", QVariant(), false, ""},
        {"nullValue", xp::varNull(), false, ""},
        {"flag", true, false, "1"},
        {"big", QVariant(qint64(4294967298LL)), false, "2"},
        {"half", 2.5, false, "2.5"},
        {"date", QDate(2024, 9, 1), false, nullptr},
        {"stamp", QDateTime(QDate(2024, 9, 1), QTime(8, 0)), false, nullptr},
    };
    TxpMemParamManager params, texts;
    // The caller's own UserName is overruled by the full name of the logged-in user. It stays at
    // the place where the caller put it, which is why it stands before "apos" in the expected
    // order.
    params.SetParam(QStringLiteral("UserName"), QStringLiteral("кто-то"));
    for (const auto &c : cases)
        (c.textList ? texts : params).SetParam(QString::fromLatin1(c.name), c.value);
    // Repeats a name that is already in params. The text list is applied after the parameters, so
    // this value wins, and the loop over the cases has to leave "apos" out.
    texts.SetParam(QStringLiteral("apos"), QStringLiteral("later"));
    ShowReportWithParam(QStringLiteral("Переменные"), params, &texts, 1);

    const xp::report::ReportVariables &v = report().variables;
    for (const auto &c : cases) {
        // Dates and timestamps yield no variable at all, which differs from the empty and null
        // values: those do exist, with an empty text. An empty string is a third case and becomes
        // a pair of quotes. Among the numbers, 4294967298 is 2^32 + 2 and is expected as its low
        // 32 bits, 2.
        if (!c.expected) {
            EXPECT_FALSE(v.contains(QString::fromLatin1(c.name))) << c.name;
        } else if (QLatin1String(c.name) != QLatin1String("apos")) {
            EXPECT_EQ(v.text(QString::fromLatin1(c.name)), QString::fromUtf8(c.expected)) << c.name;
        }
    }
    // A later pair of the same name keeps the place and takes the value.
    EXPECT_EQ(v.text(QStringLiteral("apos")), QStringLiteral("'later'"));
    // The names are read from the category QOVA in stored order, because text() looks a variable
    // up by name and says nothing about its place.
    QStringList order;
    for (const auto &cat : v.categories())
        if (cat.name == QLatin1String("QOVA"))
            for (const auto &var : cat.variables)
                order.append(var.name);
    // The first eight entries suffice to show the order: the two fixed variables, then the
    // parameters as they were set. The entries of the text list that stand between "blanks" and
    // "emptyText" in the table are absent here, as that list comes later.
    EXPECT_EQ(order.mid(0, 8), (QStringList{QStringLiteral("test"), QStringLiteral("ReportTemplate"),
                                            QStringLiteral("UserName"), QStringLiteral("apos"),
                                            QStringLiteral("blanks"), QStringLiteral("emptyText"),
                                            QStringLiteral("emptyValue"), QStringLiteral("nullValue")}));
    EXPECT_EQ(v.text(QStringLiteral("test")), QStringLiteral("'aks;;s;spoik'"));
    EXPECT_EQ(v.text(QStringLiteral("UserName")), QStringLiteral("'Петров Пётр Петрович'"));
    // The standard parameters are written into the caller's own parameter object, so they can be
    // read from it after the call.
    EXPECT_EQ(params.GetParam(QStringLiteral("UserName")).toString(), QStringLiteral("Петров Пётр Петрович"));
    EXPECT_EQ(params.GetParam(QStringLiteral("GOU_Name")).toString(), QStringLiteral("Военная академия"));
    EXPECT_EQ(params.GetParam(QStringLiteral("Dep_Name")).toString(), QStringLiteral("Учебный отдел"));
    EXPECT_EQ(params.GetParam(QStringLiteral("OperatingSystem")).toString(), QStringLiteral("WINDOWS"));
}

// The three memos follow parameters: ApproveInfo follows Is_approved, SignInfo follows Is_signed
// and BuildInfo the parameter of its own name. Visibility is read from the template object after
// the call.
TEST_F(ReportBridge, SignAndApproveObjectsShowExactlyForTheText1)
{
    store(QStringLiteral("Подписи"), reportText([](Report &r) {
              auto *b = r.addPage(QStringLiteral("Page1"))->addBand(BandKind::ReportTitle, QStringLiteral("T"));
              b->addMemo(QStringLiteral("ApproveInfo"));
              b->addMemo(QStringLiteral("SignInfo"));
              b->addMemo(QStringLiteral("BuildInfo"));
          }));
    store(QStringLiteral("Без полей"), reportText([](Report &r) { r.addPage(QStringLiteral("Page1")); }));
    // The comparison goes by the value's text. The string "1" and the integer 1 both read "1" and
    // show the memo, whereas the boolean true reads "true" and hides it.
    const struct
    {
        QVariant value;
        bool shown;
    } cases[] = {{QStringLiteral("1"), true}, {1, true}, {QStringLiteral("true"), false}, {true, false},
                 {QStringLiteral("2"), false}, {QVariant(), false}};
    for (const auto &c : cases) {
        TxpMemParamManager params;
        // An invalid value stands for a parameter that was never set, and the memos have to be
        // hidden then as well.
        if (c.value.isValid()) {
            params.SetParam(QStringLiteral("Is_approved"), c.value);
            params.SetParam(QStringLiteral("Is_signed"), c.value);
            params.SetParam(QStringLiteral("BuildInfo"), c.value);
        }
        ShowReportWithParam(QStringLiteral("Подписи"), params, nullptr, 1);
        for (const char *name : {"ApproveInfo", "SignInfo", "BuildInfo"})
            EXPECT_EQ(report().findObject(QString::fromLatin1(name))->visible, c.shown)
                << name << " " << c.value.toString().toStdString();
    }
    // A template without these memos must not make the bridge fail when the parameter asks for
    // one.
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("Is_signed"), 1);
    EXPECT_NO_THROW(ShowReportWithParam(QStringLiteral("Без полей"), params, nullptr, 1));
}

TEST_F(ReportBridge, FileNameTakesTheSubtitle)
{
    store(QStringLiteral("Ведомость"), reportText([](Report &r) { r.addPage(QStringLiteral("Page1")); }));
    TxpMemParamManager params, texts;
    // The subtitle is joined to the report name with an underscore, and characters that do not
    // belong in a file name become underscores too: "a/b:c" gives "_a_b_c" behind the name.
    texts.SetParam(QStringLiteral("**ReportSubTitle"), QStringLiteral("a/b:c"));
    ShowReportWithParam(QStringLiteral("Ведомость"), params, &texts, 1);
    EXPECT_EQ(report().fileName, QStringLiteral("Ведомость_a_b_c"));
    // An empty subtitle adds nothing, not even the joining underscore.
    texts.SetParam(QStringLiteral("**ReportSubTitle"), QString());
    ShowReportWithParam(QStringLiteral("Ведомость"), params, &texts, 1);
    EXPECT_EQ(report().fileName, QStringLiteral("Ведомость"));
}

// --- archive ---------------------------------------------------------------------

TEST(ReportArchive, OneEntryAndTheFontMappingPerLine)
{
    // Each line pins one part of the rule. In the first two, the same family occurs twice and the
    // second occurrence stays as it is. In the third, two families occur once each and both are
    // replaced, so the limit of one counts per family and line. The lines end differently on
    // purpose of the comparison, which expects both kinds of line break unchanged.
    const QByteArray text = QByteArrayLiteral(
        "<a Font.Name=\"PT Astra Serif\" b Font.Name=\"PT Astra Serif\"/>\n"
        "<m Font.Name=\"Liberation Sans\" Font.Name=\"Liberation Sans\"/>\r\n"
        "<c Font.Name=\"Liberation Sans\" x Font.Name=\"PT Astra Serif\"/>");
    const QByteArray arh = SaveReportTemplate(text);
    xp::ZipReader zip(arh, QStringLiteral("t"));
    EXPECT_EQ(zip.read(QStringLiteral("Q.Q")), text); // saving maps nothing
    EXPECT_EQ(LoadReportTemplateNormalizingFonts(arh),
              QByteArrayLiteral("<a Font.Name=\"Times New Roman\" b Font.Name=\"PT Astra Serif\"/>\n"
                                "<m Font.Name=\"Arial\" Font.Name=\"Liberation Sans\"/>\r\n"
                                "<c Font.Name=\"Arial\" x Font.Name=\"Times New Roman\"/>"));
    // A report without a template hands over an empty array, which has to come back empty and not
    // raise a zip error.
    EXPECT_TRUE(LoadReportTemplateNormalizingFonts(QByteArray()).isEmpty());

    // A memo text with a line break goes through packing and the line-wise font mapping and has to
    // come back byte for byte.
    Report r;
    r.addPage(QStringLiteral("Page1"))->addBand(BandKind::ReportTitle, QStringLiteral("T"))->addMemo(
        QStringLiteral("M"))->text = QStringLiteral("строка\nвторая");
    const QByteArray saved = xp::report::ReportXml::save(r);
    EXPECT_EQ(LoadReportTemplateNormalizingFonts(SaveReportTemplate(saved)), saved);
}

// --- modes -----------------------------------------------------------------------

TEST_F(ReportBridge, PartsAppendAndThePreviewShowsThemWithTheReducedButtons)
{
    // The name is captured by value because the lambda is built anew for each pass. The printed
    // "[N]" makes the parts tell themselves apart: the first template prepared with N = 2 gives
    // "Часть 2".
    for (const char *n : {"Часть", "Другая"})
        store(QString::fromUtf8(n), reportText([n](Report &r) {
                  r.addPage(QStringLiteral("Page1"))->addBand(BandKind::ReportTitle, QStringLiteral("T"))
                      ->addMemo(QStringLiteral("M"))->text = QString::fromUtf8(n) + QStringLiteral(" [N]");
              }));
    store(QStringLiteral("Пустой"), QByteArray());

    PreviewPreparedReport(); // nothing prepared yet: nothing happens
    EXPECT_EQ(DMReport()->Preview.data(), nullptr);

    // The part number doubles as the mode. Part 1 starts the document, parts 2 and 3 add a page
    // each, and every part brings its own parameters, so a page shows the number it was prepared
    // with.
    for (int part = 1; part <= 3; ++part) {
        TxpMemParamManager params;
        params.SetParam(QStringLiteral("N"), part);
        ShowReportWithParam(QStringLiteral("Часть"), params, nullptr, part);
    }
    EXPECT_EQ(preparedTexts(), (QStringList{QStringLiteral("Часть 1"), QStringLiteral("Часть 2"),
                                            QStringLiteral("Часть 3")}));
    PreviewPreparedReport();
    xp::report::PreviewWindow *preview = DMReport()->Preview;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pages().pageCount(), 3);
    // Actions without an object name are skipped; the list serves to show that the edit action is
    // missing.
    QStringList actions;
    for (QAction *a : preview->findChildren<QAction *>())
        if (!a->objectName().isEmpty())
            actions.append(a->objectName());
    using xp::report::PreviewButton;
    // The whole set is compared, so a button too many fails the test just like a missing one.
    const xp::report::PreviewButtons reduced = PreviewButton::Print | PreviewButton::Export | PreviewButton::Zoom |
                                               PreviewButton::Find | PreviewButton::Navigator |
                                               PreviewButton::ExportQuick | PreviewButton::Copy |
                                               PreviewButton::Selection;
    EXPECT_EQ(preview->buttons(), reduced);
    EXPECT_FALSE(actions.contains(QStringLiteral("actEdit"))) << actions.join(u',').toStdString();

    // Mode 0: non-modal, nothing of the call left, the window keeps its pages.
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("N"), 9);
    ShowReportWithParam(QStringLiteral("Другая"), params, nullptr, 0);
    xp::report::PreviewWindow *second = DMReport()->Preview;
    ASSERT_NE(second, nullptr);
    // A second preview is a new window. DMReport()->Preview moves on to it while the first window
    // stays open.
    EXPECT_NE(second, preview);
    EXPECT_EQ(second->buttons(), reduced);
    EXPECT_TRUE(report().dataSets().empty());
    EXPECT_EQ(jobCount(), 0);
    // Emptying the shared document proves that the window works on pages of its own: it still has
    // its one page afterwards.
    report().prepared().clear();
    EXPECT_EQ(second->pages().pageCount(), 1);

    // An empty archive after another report: an empty report.
    ShowReportWithParam(QStringLiteral("Пустой"), params, nullptr, 1);
    // The template of the call before must not linger: neither its page nor its memo M may be
    // found once a report without a template was loaded.
    EXPECT_EQ(report().pageCount(), 0);
    EXPECT_EQ(report().findObject(QStringLiteral("M")), nullptr);

    // A first part that is not found discards the older document.
    ShowReportWithParam(QStringLiteral("Часть"), params, nullptr, 1);
    ASSERT_EQ(report().prepared().pageCount(), 1);
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        boxes.press(QStringLiteral("Ок"));
        ShowReportWithParam(QStringLiteral("Нет карточки"), params, nullptr, 1);
        // Part 2 of the missing report also shows its box, which makes two answers necessary, and
        // has nothing to append to the document that part 1 has emptied.
        ShowReportWithParam(QStringLiteral("Нет карточки"), params, nullptr, 2);
        EXPECT_EQ(boxes.seen().size(), 2);
    }
    EXPECT_EQ(report().prepared().pageCount(), 0);
    // A QPointer turns null when its window is destroyed. Equality after the call therefore means
    // that no new preview was opened for the empty document.
    const QPointer<xp::report::PreviewWindow> before = DMReport()->Preview;
    PreviewPreparedReport();
    EXPECT_EQ(DMReport()->Preview, before);
}

TEST_F(ReportBridge, AFailingQueryShowsItsErrorAndTheReportIsStillPrepared)
{
    // The memo uses no dataset, so the page can be prepared although the report's query fails.
    const int id = store(QStringLiteral("Ошибка"), reportText([](Report &r) {
                             r.addPage(QStringLiteral("Page1"))->addBand(BandKind::ReportTitle, QStringLiteral("T"))
                                 ->addMemo(QStringLiteral("M"))->text = QStringLiteral("готово");
                         }));
    // The blanks around the name are trimmed by the bridge; the error text is expected to show
    // "[Broken]".
    query(id, 11, QStringLiteral(" Broken "), QStringLiteral("select * from no_such_table"), 0, QString());
    xp::testing::useTestLogFolder();
    const QString logged = QStringLiteral("select * from no_such_table");
    // The log may already hold this text from earlier, so the test waits for one occurrence more
    // than before the call instead of for a first one.
    const int before = xp::testing::logOccurrences(QStringLiteral("report"), logged);
    TxpMemParamManager params;
    ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    ShowReportWithParam(QStringLiteral("Ошибка"), params, nullptr, 1);
    // The query's own text stands in the report log, not only in the box.
    EXPECT_TRUE(xp::testing::waitForLog(QStringLiteral("report"), logged, before + 1));
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Ошибка"));
    // The error report frames the text with the program's details.
    const QString text = boxes.seen()[0].text;
    // Only fragments of the box text are compared, as details of the running program stand between
    // them.
    EXPECT_TRUE(text.contains(QStringLiteral("При создании источников данных для шаблона возникли ошибки:\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("::\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"\r\n [Broken] \r\nselect * from no_such_table"))) << text.toStdString();
    EXPECT_EQ(preparedTexts(), QStringList{QStringLiteral("готово")});
}

// --- datasets --------------------------------------------------------------------

TEST_F(ReportBridge, MasterRowsFilterTheirDetailsAndTheFieldHookSeesTheDataSetName)
{
    // The third group has no gid and so adds no condition: its heading is followed by all three
    // students. Group 1 filters with group_id = 1 and keeps the first and third student, group 2
    // keeps the second. The ord columns give the queries a fixed order, without which the expected
    // list would not be stable.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE TABLE t_groups (gid integer, title text, ord integer);"
                                 "INSERT INTO t_groups VALUES (1, 'Г-1', 1), (2, 'Г''2', 2), (NULL, 'все', 3);"
                                 "CREATE TABLE t_students (group_id integer, fio text, ord integer);"
                                 "INSERT INTO t_students VALUES (1, 'Аров', 1), (2, 'Бугров', 2), (1, 'Волков', 3);"))
                    .isEmpty());
    const int id = store(QStringLiteral("Группы"), reportText([](Report &r) {
                             addDataBands(r, {{"G", QStringLiteral("Groups"), QStringLiteral("[Groups.\"title\"]")},
                                              {"S", QStringLiteral("Students"), QStringLiteral("- [Students.\"fio\"]")}});
                         }));
    // The detail's name sorts before its master: a later pass places it.
    query(id, 21, QStringLiteral("Groups"), QStringLiteral("select * from t_groups order by ord"), 0,
          QStringLiteral("gid"));
    query(id, 22, QStringLiteral(" Students "), QStringLiteral("select * from t_students order by ord"), 21,
          QStringLiteral("group_id"));
    QStringList seen;
    TxpMemParamManager params;
    ShowReportWithParam(QStringLiteral("Группы"), params, nullptr, 1,
                        [&seen](QVariant &Result, const QString &DataSet, const QString &Field, const QVariant &Value) {
                            // The hook is told the dataset's trimmed name, "Students", although
                            // the query row holds blanks around it.
                            seen.append(DataSet + u'.' + Field);
                            // What the hook puts into Result is what gets printed. Fields other
                            // than fio are handed back unchanged, so the group titles come out as
                            // stored.
                            Result = Field == QLatin1String("fio") ? Value.toString().toUpper() : Value;
                        });
    EXPECT_EQ(preparedTexts(), (QStringList{QStringLiteral("Г-1"), QStringLiteral("- АРОВ"), QStringLiteral("- ВОЛКОВ"),
                                            QStringLiteral("Г'2"), QStringLiteral("- БУГРОВ"), QStringLiteral("все"),
                                            QStringLiteral("- АРОВ"), QStringLiteral("- БУГРОВ"),
                                            QStringLiteral("- ВОЛКОВ")}));
    EXPECT_TRUE(seen.contains(QStringLiteral("Students.fio")));
    EXPECT_TRUE(seen.contains(QStringLiteral("Groups.title")));
}

TEST_F(ReportBridge, ADetailOfAMasterWithoutLinkFieldsShowsAllItsRowsUnderEachMasterRow)
{
    // The staff rows belong to different units, so a filter that was applied by mistake would show
    // up as missing lines.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE TABLE t_units (uid integer, title text, ord integer);"
                                 "INSERT INTO t_units VALUES (1, 'Ф-1', 1), (2, 'Ф-2', 2);"
                                 "CREATE TABLE t_staff (unit_id integer, fio text, ord integer);"
                                 "INSERT INTO t_staff VALUES (1, 'Жуков', 1), (2, 'Зимин', 2);"))
                    .isEmpty());
    const int id = store(QStringLiteral("Без связи"), reportText([](Report &r) {
                             addDataBands(r, {{"U", QStringLiteral("Units"), QStringLiteral("[Units.\"title\"]")},
                                              {"S", QStringLiteral("Staff"), QStringLiteral("- [Staff.\"fio\"]")}});
                         }));
    // The detail names its link field; the master names none.
    query(id, 41, QStringLiteral("Units"), QStringLiteral("select * from t_units order by ord"), 0, QString());
    query(id, 42, QStringLiteral("Staff"), QStringLiteral("select * from t_staff order by ord"), 41,
          QStringLiteral("unit_id"));
    TxpMemParamManager params;
    ShowReportWithParam(QStringLiteral("Без связи"), params, nullptr, 1);
    // With no master field to pair with, the detail is not filtered: two units with two staff rows
    // each make four detail lines under two headings.
    EXPECT_EQ(preparedTexts(), (QStringList{QStringLiteral("Ф-1"), QStringLiteral("- Жуков"), QStringLiteral("- Зимин"),
                                            QStringLiteral("Ф-2"), QStringLiteral("- Жуков"), QStringLiteral("- Зимин")}));
}

TEST_F(ReportBridge, ThreeLevelsAreEachRefilteredFromTheirOwnMaster)
{
    // One link list a node: the students' "k;s" pairs with the group's
    // (whose empty s adds no condition) and names their own fields for the marks.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE TABLE t3_groups (k integer, s integer, title text);"
                                 "INSERT INTO t3_groups VALUES (1, NULL, 'Г1'), (2, NULL, 'Г2');"
                                 "CREATE TABLE t3_students (k integer, s integer, fio text);"
                                 "INSERT INTO t3_students VALUES (1, 10, 'Аров'), (1, 11, 'Быков'), (2, 20, 'Волков');"
                                 "CREATE TABLE t3_marks (k integer, s integer, mark text, ord integer);"
                                 "INSERT INTO t3_marks VALUES (1, 10, '5', 1), (1, 11, '4', 2), (1, 11, '3', 3), "
                                 "(2, 20, '2', 4), (2, 10, 'чужая', 5);"))
                    .isEmpty());
    // The third level uses the subdetail band, so the preparation has to step through the marks
    // anew for each student and through the students anew for each group.
    const int id = store(QStringLiteral("Три уровня"), reportText([](Report &r) {
                             addDataBands(r, {{"G", QStringLiteral("Groups"), QStringLiteral("[Groups.\"title\"]")},
                                              {"S", QStringLiteral("Students"), QStringLiteral("- [Students.\"fio\"]")},
                                              {"K", QStringLiteral("Marks"), QStringLiteral("-- [Marks.\"mark\"]")}});
                         }));
    query(id, 51, QStringLiteral("Groups"), QStringLiteral("select * from t3_groups order by k"), 0, QStringLiteral("k;s"));
    query(id, 52, QStringLiteral("Students"), QStringLiteral("select * from t3_students order by s"), 51,
          QStringLiteral("k;s"));
    // Both fields have to match. For the second student, k = 1 and s = 11 select the marks 4 and
    // 3. The last mark row has k = 2 and s = 10: it would appear under the first student if s
    // alone were compared, and under the third if k alone were.
    query(id, 53, QStringLiteral("Marks"), QStringLiteral("select * from t3_marks order by ord"), 52, QStringLiteral("k;s"));
    TxpMemParamManager params;
    ShowReportWithParam(QStringLiteral("Три уровня"), params, nullptr, 1);
    EXPECT_EQ(preparedTexts(),
              (QStringList{QStringLiteral("Г1"), QStringLiteral("- Аров"), QStringLiteral("-- 5"), QStringLiteral("- Быков"),
                           QStringLiteral("-- 4"), QStringLiteral("-- 3"), QStringLiteral("Г2"), QStringLiteral("- Волков"),
                           QStringLiteral("-- 2")}));
}

TEST_F(ReportBridge, TheFieldHookLeavesNullValuesAlone)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("CREATE TABLE t_vals (v text, ord integer);"
                                            "INSERT INTO t_vals VALUES ('есть', 1), (NULL, 2);"))
                    .isEmpty());
    const int id = store(QStringLiteral("Пустые значения"), reportText([](Report &r) {
                             // The angle brackets make an empty value visible: the null row has to
                             // print "<>" and not vanish.
                             addDataBands(r, {{"V", QStringLiteral("Vals"), QStringLiteral("<[Vals.\"v\"]>")}});
                         }));
    query(id, 61, QStringLiteral("Vals"), QStringLiteral("select * from t_vals order by ord"), 0, QString());
    QStringList seen;
    TxpMemParamManager params;
    ShowReportWithParam(QStringLiteral("Пустые значения"), params, nullptr, 1,
                        [&seen](QVariant &Result, const QString &, const QString &Field, const QVariant &Value) {
                            // A null would be noted as "v=null", so the test can tell a hook that
                            // was asked about it from one that was not.
                            seen.append(Field + u'=' + (xp::varIsEmptyOrNull(Value) ? QStringLiteral("null") : Value.toString()));
                            Result = QStringLiteral("заменено");
                        });
    // The null stays null: the hook is never asked about it.
    EXPECT_EQ(preparedTexts(), (QStringList{QStringLiteral("<заменено>"), QStringLiteral("<>")}));
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_FALSE(seen.contains(QStringLiteral("v=null")));
}

TEST_F(ReportBridge, QueryTreeIsBuiltInPassesAndCyclesNeverShow)
{
    // Both reports have no template, since the test loads the job directly and looks at its tree
    // alone.
    const int id = store(QStringLiteral("Дерево"), QByteArray());
    const int other = store(QStringLiteral("Чужой"), QByteArray());
    // The names of the detail and of its sub-query sort before the name of their master. Going
    // through the rows by name, a child therefore comes up before the node it hangs from exists.
    query(id, 31, QStringLiteral("B_master"), QStringLiteral("select 1"), 0, QStringLiteral("x"));
    query(id, 32, QStringLiteral("A_detail"), QStringLiteral("select 1"), 31, QStringLiteral("x"));
    query(id, 33, QStringLiteral("AA_sub"), QStringLiteral("select 1"), 32, QStringLiteral("x"));
    query(other, 34, QStringLiteral("Foreign"), QStringLiteral("select 1"), 0, QString());
    // The parent exists but belongs to the other report; the next query names a parent that does
    // not exist at all. Both are expected at the top level, so a broken link does not hide a
    // query.
    query(id, 35, QStringLiteral("C_orphan"), QStringLiteral("select 1"), 34, QString());
    query(id, 36, QStringLiteral("D_missing"), QStringLiteral("select 1"), 999, QString());
    // The two queries name each other as parent. Neither can be reached from a top-level node, so
    // both stay out of the tree and the search for one of them finds nothing.
    query(id, 37, QStringLiteral("E_cycle1"), QStringLiteral("select 1"), 38, QString());
    query(id, 38, QStringLiteral("E_cycle2"), QStringLiteral("select 1"), 37, QString());

    TxpReportEditForm job;
    // The key and the read-only flag have to be set before LoadData(), which fills the query tree
    // for this report.
    job.ID = id;
    job.Table->ReadOnly = true;
    job.LoadData();
    auto *root = job.SQLGrid->invisibleRootItem();
    QStringList top;
    for (int i = 0; i < root->childCount(); ++i)
        top.append(root->child(i)->text(0));
    EXPECT_EQ(top, (QStringList{QStringLiteral("B_master"), QStringLiteral("C_orphan"), QStringLiteral("D_missing")}));
    TReportQueryItem *sub = job.FindQueryNode(33, root);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->parent()->text(0), QStringLiteral("A_detail"));
    EXPECT_EQ(sub->parent()->parent()->text(0), QStringLiteral("B_master"));
    EXPECT_TRUE(job.FindQueryNode(31, root)->Data.IsMaster);
    EXPECT_TRUE(job.FindQueryNode(32, root)->Data.IsDetail);
    // A query that was lifted to the top level for want of its parent does not count as a detail,
    // although its row still holds a parent key.
    EXPECT_FALSE(job.FindQueryNode(35, root)->Data.IsDetail);
    EXPECT_EQ(job.FindQueryNode(37, root), nullptr);
}

TEST_F(ReportBridge, FilterClauseByFieldType)
{
    // With a decimal comma, "rate = 2,5" would not be a valid condition. The Russian locale is set
    // to show that the clause is written with a point regardless.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    // One row with a column for each field type under test, the empty text among them. The clause
    // takes its values from the current row of this query.
    std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(QStringLiteral(
        "select 7 as i, 'д''Арк'::text as s, 2.5::float8 as f, date '2024-09-01' as d, ''::text as e, "
        "12::bigint as b"));
    // Master and detail fields pair by position: the value comes from the master field, the name
    // in the clause is that of the detail. A date adds no condition, so "d;i" against "day;gid"
    // leaves gid = 7. The empty text in "e;b" is passed over in the same way and leaves y = 12.
    // The leading 1=1 lets each condition start with AND.
    const struct
    {
        const char *master;
        const char *detail;
        const char *expected;
    } cases[] = {
        {"i", "gid", " 1=1  AND gid = 7"},
        {"s", "name", " 1=1  AND name = 'д''Арк'"},
        {"f", "rate", " 1=1  AND rate = 2.5"},
        {"d;i", "day;gid", " 1=1  AND gid = 7"},
        {"e;b", "x;y", " 1=1  AND y = 12"},
    };
    for (const auto &c : cases) {
        QString filter;
        // The detail's list goes before the master's, the reverse of the order in the table above.
        // Swapped lists would look up the detail's names in the master query.
        TxpReportEditForm::GetFilterClause(filter, QString::fromLatin1(c.detail), QString::fromLatin1(c.master),
                                           QStringLiteral("ID"), q.get());
        EXPECT_EQ(filter, QString::fromUtf8(c.expected)) << c.master;
    }
    QString filter;
    // Two master fields against one detail field cannot be paired. The call has to throw, and the
    // message names the master's list first and the detail's second.
    try {
        TxpReportEditForm::GetFilterClause(filter, QStringLiteral("x"), QStringLiteral("a;b"), QStringLiteral("ID"),
                                           q.get());
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("различное количество полей связи\r\na;b\r\nx"));
    }
    // The local filter reads what the clause writes.
    std::unique_ptr<TqdmQuery> rows = dm().CreateDataSetFromSQL(
        QStringLiteral("select * from (values (1, 'д''Арк', 2.5::float8), (2, 'x', 1.0::float8)) v(gid, name, rate)"));
    // Integer, quoted text with a doubled apostrophe and decimal number in one filter; the first
    // of the two rows meets all three conditions.
    rows->SetFilter(QStringLiteral(" 1=1  AND gid = 1 AND name = 'д''Арк' AND rate = 2.5"));
    rows->SetFiltered(true);
    // The cursor is set to the first row after the filter was switched on. One row is found and
    // the step after it reaches the end, so the other row is really hidden.
    rows->First();
    ASSERT_FALSE(rows->Eof());
    EXPECT_EQ(rows->FieldByName(u"gid")->AsInteger(), 1);
    rows->Next();
    EXPECT_TRUE(rows->Eof());
}

// --- signatures and fixed datasets -------------------------------------------------

TEST_F(ReportBridge, SignatureTableFollowsIsSignedAndSignaturesDone)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES "
                                 "(9801, 'Орлов', 'Иван', 'Петрович'), (9802, 'Седых', 'Анна', 'Юрьевна');"
                                 "INSERT INTO xp_personal_file (mid) VALUES (9801), (9802);"
                                 "INSERT INTO positions (pid, name) VALUES (9811, 'Начальник курса');"))
                    .isEmpty());
    // The summary band prints the emblem field between brackets. It gives a line even when there
    // are no signatures, and shows that the Emblems dataset can be used with an empty logo.
    const int id = store(QStringLiteral("С подписями"), reportText([](Report &r) {
                             auto *b = r.addPage(QStringLiteral("Page1"))->addBand(BandKind::MasterData,
                                                                                    QStringLiteral("S"));
                             b->dataSetName = QStringLiteral("Report_Signatures");
                             b->addMemo(QStringLiteral("M"))->text =
                                 QStringLiteral("[Report_Signatures.\"signrole\"]: [Report_Signatures.\"post\"] "
                                                "[Report_Signatures.\"fio\"]");
                             r.page(0)->addBand(BandKind::ReportSummary, QStringLiteral("E"))->addMemo(
                                 QStringLiteral("L"))->text = QStringLiteral("<[Emblems.\"gou_logo\"]>");
                         }));
    // The one key fills all three %1 markers. A signpost of 0 stands for a signature without a
    // post. The two rows with sorting 1 are inserted in the reverse of the expected order, so
    // insertion order alone does not satisfy the test.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO xp_report_signatures (report, signpost, signmid, sorting, "
                                            "signrole) VALUES (%1, 9811, 9801, 2, 'Утверждаю'), "
                                            "(%1, 0, 9802, 1, 'Утверждаю'), (%1, 0, 9802, 1, 'Согласовано')")
                                 .arg(id))
                    .isEmpty());
    TxpMemParamManager params;
    ShowReportWithParam(QStringLiteral("С подписями"), params, nullptr, 1);
    // Without Is_signed the signature band has no rows, yet the template still prepares because
    // the table exists, with its full set of columns.
    EXPECT_EQ(preparedTexts(), QStringList{QStringLiteral("<>")});
    QVariant cols;
    // PostgreSQL folds the unquoted name tmpSignatures to lower case, so the catalogue has to be
    // asked in lower case.
    dm().GetValueFromSQL(cols, QStringLiteral("select string_agg(column_name, ',' order by ordinal_position) from "
                                              "information_schema.columns where table_name = 'tmpsignatures'"));
    EXPECT_EQ(cols.toString(), QStringLiteral("rank,post,fio,sorting,signrole,signtype"));

    params.SetParam(QStringLiteral("Is_signed"), 1);
    ShowReportWithParam(QStringLiteral("С подписями"), params, nullptr, 1);
    // The person is shown as initials and surname. Where the post is empty, the blanks before and
    // after its field both remain, hence the two blanks after the colon.
    EXPECT_EQ(preparedTexts(), (QStringList{QStringLiteral("Согласовано:  А.Ю. Седых"),
                                            QStringLiteral("Утверждаю:  А.Ю. Седых"),
                                            QStringLiteral("Утверждаю: Начальник курса И.П. Орлов"),
                                            QStringLiteral("<>")}));

    // The caller filled the table itself.
    dm().ExecuteSQL(QStringLiteral("DELETE FROM tmpSignatures WHERE signrole = 'Утверждаю'"));
    // With SignaturesDone set, the table is used as it stands. If it were filled again, the rows
    // just deleted would come back into the output.
    params.SetParam(QStringLiteral("SignaturesDone"), 1);
    ShowReportWithParam(QStringLiteral("С подписями"), params, nullptr, 1);
    EXPECT_EQ(preparedTexts(), (QStringList{QStringLiteral("Согласовано:  А.Ю. Седых"), QStringLiteral("<>")}));
}

// --- the shell ---------------------------------------------------------------------

TEST_F(ReportBridge, ShellRequestsBecomeParamsInOrderWithThePartAsMode)
{
    // The recorder takes the place of the real report display, so the test sees the arguments and
    // nothing is prepared. The guard removes it again, because the pointer must not outlive the
    // local object.
    TReportShowRecorder recorder;
    setReportShower(&recorder);
    const auto restore = qScopeGuard([] { setReportShower(nullptr); });
    xp::TModuleRegistry registry;
    registerReportsModule(registry);
    ASSERT_NE(registry.Service<xp::TReportService>(), nullptr);
    const xp::TReportEntry show = registry.Service<xp::TReportService>()->Show;
    const std::function<void()> preview = registry.Service<xp::TReportService>()->PreviewPrepared;
    // Names and values pair by position and the list ends with the shorter one: "c" has no value
    // and is dropped, leaving two parameters. The trailing 2 is the part number and is expected as
    // the mode.
    show({QStringLiteral("Учебная карточка курсанта"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
          {1, QStringLiteral("два")}, 2});
    preview();
    ASSERT_EQ(recorder.Calls.size(), 1);
    const TReportShowRecorder::Call &c = recorder.Calls[0];
    EXPECT_EQ(c.Name, QStringLiteral("Учебная карточка курсанта"));
    ASSERT_EQ(c.Params.size(), 2);
    EXPECT_EQ(c.Params[0].first, QStringLiteral("a"));
    EXPECT_EQ(c.Params[0].second, QVariant(1));
    EXPECT_EQ(c.Params[1].second.toString(), QStringLiteral("два"));
    EXPECT_TRUE(c.TextParams.isEmpty());
    EXPECT_EQ(c.Mode, 2);
    EXPECT_FALSE(c.HasFieldValueHook);
    EXPECT_EQ(recorder.PreviewCalls, 1);
}

// A report job and an editor share one class and one list of instances. With a job alive, a
// request for an editor of that class has to yield another object, owned by the returned
// reference.
TEST_F(ReportBridge, AJobIsNeverHandedOutAsAnEditor)
{
    RegisterEditForm<TxpReportEditForm>(QStringLiteral("xp_report_job_probe"));
    TxpReportEditForm job;
    // Marks the job as not available for reuse by CreateEditForm().
    job.Reusable = false;
    TxpEditFormRef editor = CreateEditForm(QStringLiteral("xp_report_job_probe"), QStringLiteral("xp_rpt_id"),
                                           nullptr, QString(), 0);
    ASSERT_TRUE(editor);
    EXPECT_NE(editor.get(), &job);
    EXPECT_TRUE(editor.Owned());
}

// --- export, placeholder pages, failures ---------------------------------------

// Runs a poppler tool on a file; its standard output.
QString popplerOutput(const QString &Tool, const QStringList &Args)
{
    QProcess p;
    p.start(Tool, Args);
    // Waits up to a minute. A tool that cannot be started, does not finish or ends with an error
    // gives an empty string, on which the callers' checks for expected text fail.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(ReportBridge, PdfNamesTheUserAsCreatorAndTheProgramAsProducerWithFontsEmbedded)
{
    store(QStringLiteral("В PDF"), reportText([](Report &r) {
              auto *b = r.addPage(QStringLiteral("Page1"))->addBand(BandKind::ReportTitle, QStringLiteral("T"));
              b->height = 30;
              auto *m = b->addMemo(QStringLiteral("M"));
              m->width = 400;
              m->height = 20;
              m->text = QStringLiteral("Ведомость успеваемости");
          }));
    TxpApp &app = xpApp();
    const QString oldName = app.GetUserInfo()->FullName, oldVersion = app.AppVersion;
    // The application object is shared by the tests, so name and version are put back by a guard
    // that also runs when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] {
        app.GetUserInfo()->FullName = oldName;
        app.AppVersion = oldVersion;
    });
    app.GetUserInfo()->FullName = QStringLiteral("Петров Пётр Петрович");
    app.AppVersion = QStringLiteral("3.2.1");
    TxpMemParamManager params;
    ShowReportWithParam(QStringLiteral("В PDF"), params, nullptr, 1);
    ASSERT_EQ(report().prepared().pageCount(), 1);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    xp::report::PdfExport &pdf = DMReport()->frxPDFExport;
    ASSERT_TRUE(pdf.exportReport(report(), file));
    // The export is also expected to have its default folder set to the user's documents folder,
    // even though this call names a full path.
    EXPECT_EQ(pdf.defaultFolder, GetUserDocumentsFolder());
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {file});
    // The (?m) option lets ^ and $ match at line breaks, so the pattern has to fit one whole line
    // of the tool's output and not merely a part of it.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("(?m)^Creator:\\s+Петров Пётр Петрович$"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("(?m)^Producer:\\s+Люмера 3\\.2\\.1$"))))
        << info.toStdString();
    EXPECT_TRUE(popplerOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")})
                    .contains(QStringLiteral("Ведомость успеваемости")));
    const QStringList fonts = popplerOutput(QStringLiteral("pdffonts"), {file}).split(u'\n', Qt::SkipEmptyParts);
    // The output starts with two header lines, so more than two lines means at least one font.
    // Without this check the loop below could run over nothing and pass.
    ASSERT_GT(fonts.size(), 2) << "no font listed; text: "
                               << popplerOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).toStdString();
    for (const QString &line : fonts.mid(2)) {
        // name type encoding emb sub uni object ID: the "emb" column.
        const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 7) << line.toStdString();
        // The column is counted from the right because the font type may itself contain blanks.
        // The tail is emb, sub, uni and the two numbers of the object ID, which puts emb fifth
        // from the end.
        EXPECT_EQ(cols[cols.size() - 5], QStringLiteral("yes")) << line.toStdString();
    }
}

TEST_F(ReportBridge, PlaceholderPagesHandTheirFilesToTheBuilderAndHide)
{
    // Three files of part 2 and one of part 0 in the file store.
    const QStringList names{QStringLiteral("первый.xlsx"), QStringLiteral("второй.xlsx"), QStringLiteral("третий.xlsx"),
                            QStringLiteral("нулевой.xlsx")};
    for (int i = 0; i < names.size(); ++i) {
        // The content carries the index of the file, so the test can later tell whether a name
        // arrived together with its own bytes.
        TMemoryStream stream(QStringLiteral("содержимое %1").arg(i).toUtf8());
        dm().qdmConnection()->UploadStream(stream, QStringLiteral("report_files\\") + names[i], false);
    }
    // A function and not a single statement, because the bridge drops the table at the end of a
    // report and it has to be made anew before each call.
    auto fillFiles = [this, &names] {
        dm().ExecuteSQL(QStringLiteral(
            "CREATE TEMPORARY TABLE tmp_report_files (part integer, folder text, filename text); "
            "INSERT INTO tmp_report_files VALUES (2, 'report_files\\', %1), (2, 'report_files\\', %2), "
            "(2, 'report_files\\', %3), (0, 'report_files\\', %4)")
                            .arg(SqlStringLiteral(names[0]), SqlStringLiteral(names[1]), SqlStringLiteral(names[2]),
                                 SqlStringLiteral(names[3])));
    };
    store(QStringLiteral("С вложениями"), reportText([](Report &r) {
              auto *p = r.addPage(QStringLiteral("Page1"));
              auto *b = p->addBand(BandKind::ReportTitle, QStringLiteral("T"));
              // After the call the turned memo is expected to be marked wysiwyg and the picture
              // transparent, although the template sets neither.
              b->addMemo(QStringLiteral("Turned"))->rotation = 90;
              b->addMemo(QStringLiteral("Plain"))->text = QStringLiteral("текст");
              b->addPicture(QStringLiteral("Pic"));
              // The number after "report_files" selects the part: this page takes the files of
              // part 2. "report_filesX" has no number and takes those of part 0. "Report_files1"
              // starts with a capital letter and is treated as an ordinary page that stays
              // visible.
              r.addPage(QStringLiteral("report_files2"));
              r.addPage(QStringLiteral("report_filesX"));
              r.addPage(QStringLiteral("Report_files1"))->addBand(BandKind::ReportTitle, QStringLiteral("T2"))
                  ->addMemo(QStringLiteral("Other"))->text = QStringLiteral("обычная");
          }));

    // One call of the builder: the file it was given, its bytes and the page that was current at
    // that moment.
    struct Seen
    {
        QString file;
        QByteArray data;
        QString page;
    };
    QList<Seen> seen;
    TxpMemParamManager params;
    {
        // A builder that builds nothing leaves each file on the placeholder.
        xp::TModuleRegistry registry;
        // The builder receives the page pointer by reference and could move it on to a page of its
        // own. This one leaves it alone, so the three files of part 2 all see the same
        // placeholder.
        registry.Provide<xp::TSpreadsheetPageBuilder>(
            [&seen](const QString &FileName, const QByteArray &Data, Report &, xp::report::Page *&Page) {
                seen.append({FileName, Data, Page->name});
            });
        // The shell refers to the registry, which is declared before it and so is destroyed after
        // it. The closing brace ends both, and the builder is gone for the part of the test
        // without one.
        xp::testing::TestModuleShell shell(&registry);
        fillFiles();
        ShowReportWithParam(QStringLiteral("С вложениями"), params, nullptr, 1);
    }

    ASSERT_EQ(seen.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].file, names[i]);
        EXPECT_EQ(seen[i].data, QStringLiteral("содержимое %1").arg(i).toUtf8());
        EXPECT_EQ(seen[i].page, QStringLiteral("report_files2"));
    }
    EXPECT_EQ(seen[3].file, names[3]);
    EXPECT_EQ(seen[3].page, QStringLiteral("report_filesX"));
    // The builder added nothing, so the page count is that of the template. The two placeholders
    // are hidden, while the first and the last page stay.
    ASSERT_EQ(report().pageCount(), 4);
    EXPECT_TRUE(report().page(0)->visible);
    EXPECT_FALSE(report().page(1)->visible);
    EXPECT_FALSE(report().page(2)->visible);
    EXPECT_TRUE(report().page(3)->visible);
    EXPECT_TRUE(preparedTexts().contains(QStringLiteral("обычная")));
    auto *turned = dynamic_cast<xp::report::Memo *>(report().findObject(QStringLiteral("Turned")));
    auto *plain = dynamic_cast<xp::report::Memo *>(report().findObject(QStringLiteral("Plain")));
    auto *pic = dynamic_cast<xp::report::Picture *>(report().findObject(QStringLiteral("Pic")));
    ASSERT_TRUE(turned && plain && pic);
    EXPECT_TRUE(turned->wysiwyg);
    EXPECT_TRUE(pic->transparent);
    // In pg_class a relpersistence of 't' marks a temporary table. A count of 0 shows that the
    // table was dropped with the report and not left in the session.
    QVariant left;
    dm().GetValueFromSQL(left, QStringLiteral("select count(*) from pg_class where relname = 'tmp_report_files' "
                                              "and relpersistence = 't'"));
    EXPECT_EQ(left.toInt(), 0);

    // Without a builder every file is logged as skipped; the pages still hide.
    {
        xp::TModuleRegistry registry;
        xp::testing::TestModuleShell shell(&registry);
        xp::testing::useTestLogFolder();
        const int before = xp::testing::logOccurrences(QStringLiteral("qova"), QStringLiteral("file skipped: ") + names[0]);
        fillFiles();
        ShowReportWithParam(QStringLiteral("С вложениями"), params, nullptr, 1);
        EXPECT_TRUE(xp::testing::waitForLog(QStringLiteral("qova"), QStringLiteral("file skipped: ") + names[0], before + 1));
        EXPECT_FALSE(report().page(1)->visible);
        // No file reached the earlier builder, so its record still holds the four calls of the
        // first run.
        EXPECT_EQ(seen.size(), 4);
    }

    // The table goes also when no page used it.
    store(QStringLiteral("Без вложений"), reportText([](Report &r) {
              r.addPage(QStringLiteral("Page1"))->addBand(BandKind::ReportTitle, QStringLiteral("T"))
                  ->addMemo(QStringLiteral("M"))->text = QStringLiteral("одна страница");
          }));
    // A table left by one report would make the next CREATE TEMPORARY TABLE fail and would offer
    // its files to a report they were not meant for.
    fillFiles();
    ShowReportWithParam(QStringLiteral("Без вложений"), params, nullptr, 1);
    dm().GetValueFromSQL(left, QStringLiteral("select count(*) from pg_class where relname = 'tmp_report_files' "
                                              "and relpersistence = 't'"));
    EXPECT_EQ(left.toInt(), 0);
}

TEST_F(ReportBridge, PlaceholderPagesBecomeTheSheetsOfTheirSpreadsheetFiles)
{
    // Two workbooks of part 2: the first with two sheets, the second with one.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<QStringList> sheets{{QStringLiteral("Первый А"), QStringLiteral("Первый Б")}, {QStringLiteral("Второй А")}};
    const QStringList names{QStringLiteral("первая книга.xlsx"), QStringLiteral("вторая книга.xlsx")};
    for (int f = 0; f < names.size(); ++f) {
        // Every sheet gets one distinct text in its first cell, which later identifies the page
        // made from it.
        xp::Workbook book;
        for (int n = 0; n < sheets[f].size(); ++n)
            book.addSheet(QStringLiteral("Лист%1").arg(n + 1)).setValue(0, 0, sheets[f][n]);
        // The workbook is written to a plain temporary name and read back as bytes; the name the
        // bridge sees is the one given to the upload.
        const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(f));
        xp::writeXlsx(book, path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TMemoryStream stream(file.readAll());
        dm().qdmConnection()->UploadStream(stream, QStringLiteral("report_files\\") + names[f], false);
    }
    dm().ExecuteSQL(QStringLiteral("CREATE TEMPORARY TABLE tmp_report_files (part integer, folder text, filename text); "
                                   "INSERT INTO tmp_report_files VALUES (2, 'report_files\\', %1), "
                                   "(2, 'report_files\\', %2)")
                        .arg(SqlStringLiteral(names[0]), SqlStringLiteral(names[1])));
    store(QStringLiteral("Листы вложений"), reportText([](Report &r) {
              r.addPage(QStringLiteral("Page1"))->addBand(BandKind::ReportTitle, QStringLiteral("T"))
                  ->addMemo(QStringLiteral("M"))->text = QStringLiteral("обложка");
              // The placeholder lies between two ordinary pages, so the test can see that the
              // sheets are inserted at its place and not appended at the end.
              r.addPage(QStringLiteral("report_files2"))->addBand(BandKind::ReportTitle, QStringLiteral("T2"));
              r.addPage(QStringLiteral("Последняя"))->addBand(BandKind::ReportTitle, QStringLiteral("T3"))
                  ->addMemo(QStringLiteral("M3"))->text = QStringLiteral("конец");
          }));
    xp::TModuleRegistry registry;
    registerReportFramesModule(registry);
    xp::testing::TestModuleShell shell(&registry);
    TxpMemParamManager params;
    ShowReportWithParam(QStringLiteral("Листы вложений"), params, nullptr, 1);

    // The cover, the three sheets in file order, the empty page left over, the last page.
    ASSERT_EQ(report().pageCount(), 6);
    const QStringList expected{QStringLiteral("обложка"), sheets[0][0], sheets[0][1], sheets[1][0], QString(),
                               QStringLiteral("конец")};
    // Gathers the non-empty memo texts of each page. Joined with a bar, a page with an unexpected
    // second text fails the comparison as well.
    for (int i = 0; i < report().pageCount(); ++i) {
        xp::report::Page *p = report().page(i);
        QStringList texts;
        for (xp::report::Band *b : p->bands())
            for (const auto &o : b->objects())
                if (auto *m = dynamic_cast<xp::report::Memo *>(o.get()); m && !m->text.isEmpty())
                    texts << m->text;
        EXPECT_EQ(texts.join(u'|'), expected[i]) << i;
        // Index 4 is the page left over after the last sheet; it holds no text and is the one page
        // that has to be hidden.
        EXPECT_EQ(p->visible, i != 4) << i;
    }
    // The first sheet fills the placeholder itself, which keeps its name; further pages follow it.
    EXPECT_EQ(report().page(1)->name, QStringLiteral("report_files2"));
    EXPECT_TRUE(preparedTexts().contains(sheets[1][0]));
    QVariant left;
    dm().GetValueFromSQL(left, QStringLiteral("select count(*) from pg_class where relname = 'tmp_report_files' "
                                              "and relpersistence = 't'"));
    EXPECT_EQ(left.toInt(), 0);
}

TEST_F(ReportBridge, TheContentsPathFillsTheContentsPageAndShowsTheReport)
{
    store(QStringLiteral("С содержанием"), reportText([](Report &r) {
              // The contents page consists of one band with two memos, one for the heading text
              // and one for the page number. Their texts in the template are samples that the
              // contents replace.
              auto *toc = r.addPage(QStringLiteral("pTOC"))->addBand(BandKind::ReportTitle, QStringLiteral("T"));
              toc->addMemo(QStringLiteral("mTOCText"))->text = QStringLiteral("заголовок");
              toc->addMemo(QStringLiteral("mTOCPagenumber"))->text = QStringLiteral("стр.");
              auto *heading = r.addPage(QStringLiteral("Page2"))->addBand(BandKind::ReportTitle, QStringLiteral("T2"))
                                  ->addMemo(QStringLiteral("H"));
              heading->text = QStringLiteral("Глава 1");
              // The style name ties the memo to the contents: it equals the value of TOC_style_1
              // below.
              heading->style = QStringLiteral("H1");
          }));
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("TOC_build"), 1);
    params.SetParam(QStringLiteral("TOC_content_page"), QStringLiteral("pTOC"));
    params.SetParam(QStringLiteral("TOC_text_memo_name"), QStringLiteral("mTOCText"));
    params.SetParam(QStringLiteral("TOC_page_memo_name"), QStringLiteral("mTOCPagenumber"));
    params.SetParam(QStringLiteral("TOC_style_1"), QStringLiteral("H1"));
    ShowReportWithParam(QStringLiteral("С содержанием"), params, nullptr, 0);
    // The heading stands on the second page, so the contents page shows its text and the number 2,
    // and nothing of the sample texts.
    EXPECT_EQ(preparedTexts(0), (QStringList{QStringLiteral("Глава 1"), QStringLiteral("2")}));
    xp::report::PreviewWindow *preview = DMReport()->Preview;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pages().pageCount(), 2);
    EXPECT_EQ(jobCount(), 0);
    // The busy window belongs to the call and has to be hidden by the time the preview is up.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TxpFindIndicatorForm *>(w) && w->isVisible()) << "busy window left open";
}

TEST_F(ReportBridge, AFailingPreparationIsLoggedAndReachesTheCallerWithNothingLeft)
{
    xp::testing::useTestLogFolder();
    // The template and the parameters ask for contents but leave out the name of the text memo,
    // which makes the preparation throw.
    store(QStringLiteral("Содержание без поля"), reportText([](Report &r) {
              r.addPage(QStringLiteral("pTOC"))->addBand(BandKind::ReportTitle, QStringLiteral("T"))
                  ->addMemo(QStringLiteral("mTOCText"))->text = QStringLiteral("Содержание");
          }));
    const QString call = QStringLiteral("ShowReportWithParam(Содержание без поля)");
    const int before = xp::testing::logOccurrences(QStringLiteral("qova"), call);
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("TOC_build"), 1);
    params.SetParam(QStringLiteral("TOC_content_page"), QStringLiteral("pTOC"));
    // The error has to pass through the bridge to the caller with its message unchanged; reaching
    // the line after the call is a failure.
    try {
        ShowReportWithParam(QStringLiteral("Содержание без поля"), params, nullptr, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Не найден параметр TOC_text_memo_name"));
    }
    // The log entry names the call and the report, so it can be matched to this test; one more
    // than before is awaited.
    EXPECT_TRUE(xp::testing::waitForLog(QStringLiteral("qova"), call, before + 1));
    EXPECT_GE(xp::testing::logOccurrences(QStringLiteral("qova"), QStringLiteral("PrepareReport")), 1);
    EXPECT_EQ(jobCount(), 0);
    // After the exception neither a busy cursor nor a job nor a busy window may remain, just as
    // after a call that succeeded.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TxpFindIndicatorForm *>(w) && w->isVisible()) << "busy window left open";
}

// --- the demo templates ----------------------------------------------------------

TEST_F(ReportBridge, DemoTemplatesAreGeneratedFromTheirTextsAndAllPrepare)
{
    const QString dir = QStringLiteral(QOVA_DEMO_REPORTS_DIR);
    // The demo and the seed SQL are what the generator writes from the texts.
    auto generated = [&dir](const QStringList &Args) {
        QProcess gen;
        gen.start(QStringLiteral("python3"), QStringList{dir + QStringLiteral("/make_sql.py")} + Args);
        // A failed run returns the generator's error output in place of SQL. It cannot equal the
        // file, so the comparison fails and shows the cause; fileBytes() does the same for a file
        // that cannot be opened.
        if (!gen.waitForFinished(60000) || gen.exitCode() != 0)
            return QByteArray("generator failed: ") + gen.readAllStandardError();
        return gen.readAllStandardOutput();
    };
    auto fileBytes = [](const QString &Path) {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing: ") + Path.toUtf8();
    };
    const QByteArray sql = fileBytes(dir + QStringLiteral("/../24_report_centre.sql"));
    EXPECT_EQ(generated({}), sql) << "run db/demo/reports/make_sql.py --write";
    EXPECT_EQ(generated({QStringLiteral("--seed")}), fileBytes(dir + QStringLiteral("/../../seed/24_report_centre.sql")))
        << "run db/demo/reports/make_sql.py --write";

    // The demo script itself is run against the test database, which also proves that it executes
    // without an error.
    const QString err = db().errorOf(QString::fromUtf8(sql));
    ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    // The rows of the demo are recognised by their creator. The queries go first, because they are
    // found through the report rows that the second statement deletes.
    const auto cleanup = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM xp_report_query WHERE xp_rpt_id IN (SELECT xp_rpt_id FROM xp_report "
                                    "WHERE whocreate = 'admin'); DELETE FROM xp_report WHERE whocreate = 'admin'"));
    });
    // The names come back as one string, joined with a bar in display order and split again here.
    // "Order" is quoted because it is a reserved word and written with a capital. Reports without
    // a template are left out.
    const QStringList names =
        db().scalar(QStringLiteral("SELECT string_agg(name, '|' ORDER BY \"Order\") FROM xp_report WHERE (whocreate = 'admin' OR name IN "
                                   "('Порядок использования QR-кода', 'Учебная карточка курсанта', 'Рейтинговая схема', 'Электронная зачетка', 'Пропуск')) AND templatearh IS NOT NULL"))
            .split(u'|');
    // Fixes the number of templates, so that a report missing from the script is noticed and not
    // silently skipped by the loop.
    ASSERT_EQ(names.size(), 8);

    TxpApp &app = xpApp();
    const QString oldName = app.GOUName;
    const auto restoreName = qScopeGuard([&] { app.GOUName = oldName; });
    // A distinctive name, looked for in the output of every template further down.
    app.GOUName = QStringLiteral("Военный институт связи и управления");
    // Has to come before the loop, as the queries of the demo reports read the tables made here.
    PrepareDemoReportTables(dm());
    for (const QString &name : names) {
        ModalDriver none; // any box fails the test
        TxpMemParamManager params;
        if (name == QStringLiteral("Электронная зачетка")) {
            // What the grade book hands over.
            for (const char *key : {"UserName", "MyPeriod", "GOU_Logo", "Dep_Logo", "Dep_Name", "Class", "TermPeriod",
                                    "AVGBall", "ClassTeacher"})
                params.SetParam(QString::fromLatin1(key), QString());
            params.SetParam(QStringLiteral("GOU_Name"), app.GOUName);
        }
        // What the review form hands over.
        if (name.startsWith(QStringLiteral("Бланк отзыва из войск")))
            for (const char *key : {"Year", "Adress", "GOU_Name_R"})
                params.SetParam(QString::fromLatin1(key), QString());
        // What the learner's file hands over with the pass.
        if (name == QStringLiteral("Пропуск"))
            params.SetParam(QStringLiteral("Color"), 0xFFE0E0);
        // Mode 1 starts a new document for each template, so the checks below see the pages of
        // this report alone.
        ShowReportWithParam(name, params, nullptr, 1);
        EXPECT_TRUE(none.seen().isEmpty()) << name.toStdString();
        EXPECT_GE(report().prepared().pageCount(), 1) << name.toStdString();
        // The list is searched for a whole element, so the institution's name has to be the
        // complete text of one prepared object and not just a part of a longer one.
        EXPECT_TRUE(preparedTexts().contains(app.GOUName)) << name.toStdString();
    }
}

} // namespace
