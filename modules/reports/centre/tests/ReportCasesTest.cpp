// The built-in reports, one case file each (data/<family>/<case>.json, the
// format in data/README.md): the page's controls set as the user sets them,
// "Предварительный просмотр" pressed with the statements recorded, then the
// variables handed to the bridge, the dialogs, the temporary tables the
// template reads and the texts of the stored template prepared by the real
// bridge and exported to PDF. Each family runs on a database of its own:
// the built schema and seed with the family's fixture.sql, put back after
// every case.
#include "PdfText.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "BuiltinReports.h"
#include "Clock.h"
#include "DMReportUnit.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "PdfExport.h"
#include "PreparedReport.h"
#include "QStringPrintTo.h"
#include "ReportBridge.h"
#include "StatementRecorder.h"
#include "cxCheckComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGuardCore.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

#include <map>
#include <memory>

// Declared by hand, and outside the unnamed namespace: inside it the name would mean another
// function, local to this file, and the link would fail.
void registerReportFramesModule(xp::TModuleRegistry &Registry);

namespace {

// The parameter of one test. It holds only where the case is; the JSON is read inside the test, so
// a broken file fails its own case and not the listing.
struct ReportCase
{
    QString Family;
    QString Name; // the test's name
    QString Path;
};

// GoogleTest prints the parameter with this in its messages, as family/file.json. It is found
// through the parameter's namespace, so it has to stay in the same one as ReportCase.
std::ostream &operator<<(std::ostream &Out, const ReportCase &C)
{
    return Out << C.Family.toStdString() << '/' << QFileInfo(C.Path).fileName().toStdString();
}

QDir dataDir()
{
    return QDir(QStringLiteral(QOVA_CENTRE_TEST_DATA));
}

// Every case file of every family folder, in folder and file order; a name
// met twice gets its family appended.
std::vector<ReportCase> allCases()
{
    // The result gives both the test parameters and the list of families that need a database, so
    // the two cannot differ. Sorting by name keeps the order of the tests stable between runs.
    std::vector<ReportCase> out;
    QSet<QString> names;
    const QDir root = dataDir();
    for (const QString &family : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(root.filePath(family));
        for (const QString &file : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QString name = QFileInfo(file).completeBaseName();
            static const QRegularExpression notWord(QStringLiteral("[^A-Za-z0-9_]"));
            // GoogleTest accepts only letters, digits and underscores in a test name: "a-b.json"
            // becomes a_b. If a_b is already taken, the file in family f becomes a_b_f. The family
            // is appended as it stands, so folder names need to keep to the same characters.
            name.replace(notWord, QStringLiteral("_"));
            if (names.contains(name))
                name += u'_' + family;
            names.insert(name);
            out.push_back({family, name, dir.filePath(file)});
        }
    }
    return out;
}

using xp::testing::flat;
using xp::testing::pdfText;

QString describe(const QVariant &V)
{
    // The type is printed next to the value because a failure may lie in it alone: 5 (int) and 5
    // (QString) look the same otherwise. An invalid QVariant has no type name, hence "null".
    return QStringLiteral("%1 (%2)").arg(V.toString(), QString::fromLatin1(V.typeName() ? V.typeName() : "null"));
}

// Goes by the stored type and not by whether the value converts: the text "5" and a bool are not
// numbers here.
bool isNumber(const QVariant &V)
{
    switch (V.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// An expected variable against the value the bridge got: a JSON string
// with its text, a number with a number, a bool with a bool.
QString mismatch(const QJsonValue &Want, const QVariant &Got)
{
    // The three kinds are not equally strict. A JSON string compares text only, so "5" accepts the
    // integer 5 as well as the text; the number 5 refuses the text "5", and true refuses the
    // integer 1.
    if (Want.isString()) {
        if (Got.toString() != Want.toString())
            return QStringLiteral("\"%1\" expected, got %2").arg(Want.toString(), describe(Got));
    } else if (Want.isDouble()) {
        if (!isNumber(Got) || Got.toDouble() != Want.toDouble())
            return QStringLiteral("the number %1 expected, got %2").arg(Want.toDouble()).arg(describe(Got));
    } else if (Want.isBool()) {
        if (Got.typeId() != QMetaType::Bool || Got.toBool() != Want.toBool())
            return QStringLiteral("%1 expected, got %2").arg(Want.toBool() ? u"true" : u"false").arg(describe(Got));
    } else {
        // Null, arrays and objects end here as a mistake in the case file. A variable that must
        // not be set belongs in "absent" instead.
        return QStringLiteral("a string, number or bool expected in the case file");
    }
    return {};
}

// The first pair with the name wins, in any letter case. The pointer leads into the caller's list
// and is valid only while that list lives unchanged.
const QVariant *findPair(const QList<QPair<QString, QVariant>> &Pairs, const QString &Name)
{
    for (const auto &p : Pairs)
        if (p.first.compare(Name, Qt::CaseInsensitive) == 0)
            return &p.second;
    return nullptr;
}

// Turns the recorded pairs back into the manager that the bridge takes, so the template is
// prepared from what the run handed over.
TxpMemParamManager asParams(const QList<QPair<QString, QVariant>> &Pairs)
{
    TxpMemParamManager out;
    for (const auto &[k, v] : Pairs)
        out.SetParam(k, v);
    return out;
}

class ReportCases : public xp::testing::ModuleTest, public ::testing::WithParamInterface<ReportCase>
{
protected:
    // Held in a function-local static because the suite's static set-up fills the list and each
    // test's instance reads it. The map owns the databases until TearDownTestSuite.
    static std::map<QString, std::unique_ptr<xp::testing::PgTestDatabase>> &families()
    {
        static std::map<QString, std::unique_ptr<xp::testing::PgTestDatabase>> list;
        return list;
    }
    // Gathers the set-up failures of all families as text. Each SetUp asserts that it is empty, so
    // one bad fixture stops the cases of every family, with the reason in each failure.
    static QString &setUpError()
    {
        static QString error;
        return error;
    }

    // One database per family with cases, its fixture loaded; made outside
    // the cases, so that each case finds it as the fixture left it.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // Static, so that the registry outlives this function.
        static xp::TModuleRegistry registry;
        registerReportsModule(registry);
        registerReportFramesModule(registry);
        for (const ReportCase &c : allCases()) {
            // allCases() returns one entry per file, so a family comes up many times; its database
            // is made only at the first.
            if (families().count(c.Family))
                continue;
            auto database = std::make_unique<xp::testing::PgTestDatabase>();
            QFile fixture(dataDir().filePath(c.Family + QStringLiteral("/fixture.sql")));
            // The fixture is optional: a family without one works on the built schema and seed
            // alone.
            if (fixture.exists()) {
                if (!fixture.open(QIODevice::ReadOnly))
                    setUpError() += c.Family + QStringLiteral("/fixture.sql cannot be read\n");
                else if (const QString e = database->errorOf(QString::fromUtf8(fixture.readAll())); !e.isEmpty())
                    setUpError() += c.Family + QStringLiteral("/fixture.sql: ") + e + u'\n';
            }
            // Stored even after a fixture error, so that at() in caseDatabase() finds an entry for
            // each family; the error itself is reported by SetUp.
            families()[c.Family] = std::move(database);
        }
    }
    static void TearDownTestSuite()
    {
        // The databases go before the base class tears down the suite they were made under.
        families().clear();
        ModuleTest::TearDownTestSuite();
    }

    xp::testing::PgTestDatabase &caseDatabase() override { return *families().at(GetParam().Family); }

    void SetUp() override
    {
        ASSERT_TRUE(setUpError().isEmpty()) << setUpError().toStdString();
        ModuleTest::SetUp();
        // The order is name, GOUName, DepName, and TearDown reads it by index. A filled list also
        // tells TearDown that the values were replaced at all.
        m_saved = {xpApp().GetUserInfo()->FullName, xpApp().GOUName, xpApp().DepName};
        xpApp().GetUserInfo()->FullName = QStringLiteral("Константинопольский Александр Владимирович");
        xpApp().GOUName = QStringLiteral("Военный институт связи");
        xpApp().DepName = QStringLiteral("Министерство обороны");
        SetAccessService(&m_access);
        // The clock stands still at 11 November 2026, 10:00, so dates taken from it are the same
        // in every run and the case files can hold them as plain text.
        xp::setClock([] { return QDateTime(QDate(2026, 11, 11), QTime(10, 0)); });
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
        // Waiting for a report turns into processing events: pending work still gets its turn, but
        // no time is spent.
        setReportSleeper([](int) { QCoreApplication::processEvents(); });
        // Exceptions that reach the application's handler are collected and checked in Run. The
        // lambda holds this, so TearDown must put the old handler back before the fixture is gone.
        m_oldHandler = xp::setApplicationExceptionHandler(
            [this](const QObject *, const std::exception &E) { m_errors << QString::fromUtf8(E.what()); });
    }
    void TearDown() override
    {
        // The form goes first, while the replaced services, clock and handler are still in place.
        m_form.reset();
        // Asks for the data module only if it exists, so a case that never printed does not create
        // one. Clearing the pages keeps them out of the next case's PDF and page count.
        if (TDMReport *dm = DMReportIfExists())
            dm->frxReport.prepared().clear();
        xp::setApplicationExceptionHandler(m_oldHandler);
        setReportShower(nullptr);
        setReportSleeper(nullptr);
        xp::setClock(nullptr);
        SetAccessService(nullptr);
        // TearDown also runs when SetUp stopped at its first assertion. The list is empty then,
        // and the application's values were never touched.
        if (!m_saved.isEmpty()) {
            xpApp().GetUserInfo()->FullName = m_saved[0];
            xpApp().GOUName = m_saved[1];
            xpApp().DepName = m_saved[2];
        }
        ModuleTest::TearDown();
    }

    // The window on the report's own page, as the user gets there.
    void open(int Report)
    {
        m_form = std::make_unique<TxpLumeraMainForm>();
        m_form->show();
        TxpLumeraMainForm &f = *m_form;
        // Only the report under test is put in the list, under its built-in name; the page then
        // has to find the number from that name, which the last assertion confirms.
        f.AddReportListItem(BuiltinReportName(Report), QStringLiteral("Проба"), 0, 1000 + Report);
        f.FillReportTree(QString());
        // Runs at most once: it looks through the children of the first group only, and an empty
        // tree skips it without a crash.
        for (QTreeWidgetItem *g = f.GridReports->topLevelItem(0); g; g = nullptr)
            for (int j = 0; j < g->childCount(); ++j)
                if (g->child(j)->text(0) == BuiltinReportName(Report))
                    f.GridReports->setCurrentItem(g->child(j));
        f.NextButton->click();
        QApplication::processEvents();
        // A failed ASSERT returns from open() only, so the caller has to check HasFatalFailure()
        // before going on.
        ASSERT_EQ(f.FReportNo, Report);
    }

    // One control's change as the user makes it; an error text.
    QString apply(const QJsonObject &C)
    {
        // The key present in the JSON object decides the kind of change, and the order of the
        // branches matters: an array under "checked" is a set of ticks and is caught before the
        // plain Boolean of the same name. An empty result means success.
        const QString name = C.value(u"name").toString();
        // The parameter page's own control first: the learner-filter frame has
        // controls of the same names (edtGroup, edtCourse).
        QWidget *w = m_form->ParamControl(name);
        if (!w)
            w = m_form->findChild<QWidget *>(name);
        if (!w)
            return QStringLiteral("no control named ") + name;
        if (C.contains(u"date")) {
            auto *d = qobject_cast<TcxDateEdit *>(w);
            if (!d)
                return name + QStringLiteral(" is not a date edit");
            const QString text = C.value(u"date").toString();
            const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
            // An empty text passes as an invalid QDate and reaches setDate() like that; any other
            // text that is no date, such as 31.02.2026, is an error of the case file.
            if (!text.isEmpty() && !date.isValid())
                return QStringLiteral("not a date: ") + text;
            d->setDate(date);
        } else if (C.contains(u"checked") && C.value(u"checked").isArray()) {
            // The array is the complete set of ticks, not a list of changes: with items A, B and
            // C, ["B"] ticks B and unticks the other two.
            QStringList want;
            for (const QJsonValue &v : C.value(u"checked").toArray())
                want << v.toString();
            QStringList found;
            if (auto *cc = qobject_cast<TcxCheckComboBox *>(w)) {
                for (int i = 0; i < cc->Count(); ++i) {
                    const bool on = want.contains(cc->ItemText(i));
                    if (on)
                        found << cc->ItemText(i);
                    // Touches only items whose state differs, so change handlers run for real
                    // changes alone.
                    if (cc->Checked(i) != on)
                        cc->SetChecked(i, on);
                }
            } else if (auto *list = qobject_cast<QListWidget *>(w)) {
                for (int i = 0; i < list->count(); ++i) {
                    QListWidgetItem *item = list->item(i);
                    const bool on = want.contains(item->text());
                    if (on)
                        found << item->text();
                    const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
                    if (item->checkState() != state)
                        item->setCheckState(state);
                }
            } else if (auto *tree = qobject_cast<TcxTreeList *>(w)) {
                // A node is named by the texts of its columns; its tick is the Boolean column.
                int tick = -1;
                for (int c = 0; c < tree->Columns().Count(); ++c)
                    if (tree->Columns()[c]->DataBinding()->ValueType() == u"Boolean")
                        tick = tree->Columns()[c]->ItemIndex();
                if (tick < 0)
                    return name + QStringLiteral(" has no check column");
                // Goes through the root's direct children only. A node matches when any column
                // except the tick column holds a wanted text.
                for (int i = 0; i < tree->Root()->GetCount(); ++i) {
                    TcxTreeListNode *n = tree->Root()->getItem(i);
                    bool on = false;
                    for (int c = 0; c < tree->Columns().Count(); ++c) {
                        const QString t = n->getValue(tree->Columns()[c]->ItemIndex()).toString();
                        if (tree->Columns()[c]->ItemIndex() != tick && want.contains(t)) {
                            on = true;
                            found << t;
                        }
                    }
                    n->setValue(tick, on);
                }
            } else {
                return name + QStringLiteral(" has no items to tick");
            }
            // A wanted text that met no item is an error; otherwise a misspelled item would
            // quietly test a different selection.
            for (const QString &t : want)
                if (!found.contains(t))
                    return QStringLiteral("%1 has no item \"%2\"").arg(name, t);
        } else if (C.contains(u"focused")) {
            // The node whose column texts hold this one becomes the grid's focused node.
            auto *tree = qobject_cast<TcxTreeList *>(w);
            if (!tree)
                return name + QStringLiteral(" is not a tree list");
            const QString want = C.value(u"focused").toString();
            TcxTreeListNode *found = nullptr;
            // Both loops stop at the first match, so of several nodes with the same text the upper
            // one gets the focus.
            for (int i = 0; i < tree->Root()->GetCount() && !found; ++i)
                for (int c = 0; c < tree->Columns().Count() && !found; ++c)
                    if (tree->Root()->getItem(i)->getValue(tree->Columns()[c]->ItemIndex()).toString() == want)
                        found = tree->Root()->getItem(i);
            if (!found)
                return QStringLiteral("%1 has no node \"%2\"").arg(name, want);
            tree->SetFocusedNode(found);
        } else if (C.contains(u"checked")) {
            auto *b = qobject_cast<QAbstractButton *>(w);
            if (!b)
                return name + QStringLiteral(" is not a radio button or a check box");
            const bool on = C.value(u"checked").toBool();
            if (b->isChecked() != on) {
                // click() emits clicked() as a user's press does. An auto-exclusive button, such
                // as a radio, cannot be unticked by a click, so that change goes through
                // setChecked().
                if (on || !b->autoExclusive())
                    b->click();
                else
                    b->setChecked(false);
            }
        } else if (C.contains(u"key") || C.contains(u"index") || (C.contains(u"text") && qobject_cast<QComboBox *>(w))) {
            auto *combo = qobject_cast<QComboBox *>(w);
            if (!combo)
                return name + QStringLiteral(" is not a combo box");
            int index = -1;
            if (C.contains(u"index")) {
                index = C.value(u"index").toInt();
                // -1 is allowed on purpose: it is the combo box with nothing chosen. When several
                // keys are given, "index" goes before "key", and "key" before "text".
                if (index < -1 || index >= combo->count())
                    return QStringLiteral("%1 has no item %2").arg(name).arg(index);
            } else if (C.contains(u"key")) {
                // JSON numbers arrive as doubles, which hold whole keys exactly up to 2^53.
                const qint64 key = qint64(C.value(u"key").toDouble());
                for (int i = 0; i < combo->count() && index < 0; ++i)
                    if (ItemKey(combo, i) == key)
                        index = i;
                if (index < 0)
                    return QStringLiteral("%1 has no item with the key %2").arg(name).arg(key);
            } else {
                index = combo->findText(C.value(u"text").toString(), Qt::MatchExactly);
                if (index < 0) {
                    QStringList items;
                    for (int i = 0; i < combo->count(); ++i)
                        items << combo->itemText(i);
                    // The items present are listed in the error, since the list may depend on
                    // controls changed earlier in the case.
                    return QStringLiteral("%1 has no item \"%2\" (items: %3)")
                        .arg(name, C.value(u"text").toString(), items.join(QStringLiteral(" | ")));
                }
            }
            combo->setCurrentIndex(index);
            // A user's choice: the page runs its change handlers on it.
            emit combo->activated(index);
        } else if (C.contains(u"text")) {
            const QString text = C.value(u"text").toString();
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                // setText() emits neither textEdited() nor editingFinished(), so both are sent by
                // hand for the page's handlers to run as after typing.
                e->setText(text);
                emit e->textEdited(text);
                emit e->editingFinished();
            } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
                m->setPlainText(text);
            } else if (auto *m = qobject_cast<QTextEdit *>(w)) {
                m->setPlainText(text);
            } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
                s->setValue(text.toInt());
            } else if (auto *s = qobject_cast<QDoubleSpinBox *>(w)) {
                // Reads the number by the default locale, so the decimal sign in the case file
                // must be that locale's.
                s->setValue(QLocale().toDouble(text));
            } else {
                return name + QStringLiteral(" takes no text");
            }
        } else {
            return QStringLiteral("the change of %1 names no value").arg(name);
        }
        // Lets queued handlers finish before the next control, whose items may be filled by this
        // one.
        QApplication::processEvents();
        return {};
    }

    // From is the number of calls already seen, so a caller gets only the dialogs that came after
    // that point.
    QStringList dialogs(qsizetype From) const
    {
        QStringList out;
        for (qsizetype i = From; i < m_dialogs.calls().size(); ++i)
            out << m_dialogs.calls()[i].operation + QStringLiteral(": ") + m_dialogs.calls()[i].texts.value(0);
        return out;
    }

    // Rows of a query on the case's connection, which holds the temporary
    // tables; an error text in the first cell.
    QList<QStringList> rows(const QString &Sql)
    {
        QList<QStringList> out;
        try {
            // Null cells become the word null, the same word Run writes for a JSON null in the
            // expected rows, so the two sides compare as text.
            const std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(Sql);
            for (q->First(); !q->Eof(); q->Next()) {
                QStringList cells;
                for (int i = 0; i < q->Fields().Count(); ++i)
                    cells << (q->Fields()[i]->IsNull() ? QStringLiteral("null") : q->Fields()[i]->AsString());
                out << cells;
            }
        } catch (const std::exception &e) {
            // Replaces the rows read so far, so a failed query shows as one error line in the
            // comparison instead of a shorter table.
            out = {{QStringLiteral("error: ") + QString::fromUtf8(e.what())}};
        }
        return out;
    }

    // One bracketed line per row, such as [1, null], keeps a failed comparison of tables readable.
    static QString rowsText(const QList<QStringList> &Rows)
    {
        QStringList lines;
        for (const QStringList &r : Rows)
            lines << QStringLiteral("[") + r.join(QStringLiteral(", ")) + QStringLiteral("]");
        return lines.join(u'\n');
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_shower;
    QStringList m_errors;
    xp::TApplicationExceptionHandler m_oldHandler;
    std::unique_ptr<TxpLumeraMainForm> m_form;
    QStringList m_saved;
};

TEST_P(ReportCases, Run)
{
    const ReportCase &c = GetParam();
    QFile file(c.Path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Path.toStdString();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A syntax error leaves a null document, which is no object either, so this one check covers
    // both and shows the place of the error.
    ASSERT_TRUE(doc.isObject()) << c.Path.toStdString() << ": " << parseError.errorString().toStdString() << " at "
                                << parseError.offset;
    const QJsonObject k = doc.object();
    ASSERT_TRUE(k.value(u"report").isDouble()) << "\"report\" is required";
    const int report = k.value(u"report").toInt();
    // Checked before open(), which uses the number to look up the built-in name.
    ASSERT_TRUE(report >= 0 && report < BuiltinReportCount) << report;

    open(report);
    if (HasFatalFailure())
        return;
    TxpLumeraMainForm &f = *m_form;
    // The signing page loads its settings when it opens: its own controls
    // change after that, those of the report's page before.
    const QString page = k.value(u"page").toString(QStringLiteral("report"));
    ASSERT_TRUE(page == u"report" || page == u"signing") << "\"page\" is \"report\" or \"signing\"";
    // Decides by where the control sits in the window, not by the case file, so a case lists all
    // its controls together and each is applied in the right pass.
    const auto onSigningPage = [&f](const QJsonObject &C) {
        const QWidget *w = f.findChild<QWidget *>(C.value(u"name").toString());
        return w && f.PodpisPage->isAncestorOf(w);
    };
    const QJsonArray controls = k.value(u"controls").toArray();
    for (const QJsonValue &v : controls) {
        if (page == u"signing" && onSigningPage(v.toObject()))
            continue;
        const QString error = apply(v.toObject());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    if (page == u"signing") {
        // The second pass starts only after this page change; values set on the signing page
        // earlier would be overwritten by the settings it loads.
        f.NextButton->click();
        QApplication::processEvents();
        ASSERT_EQ(f.PageControl->currentWidget(), f.PodpisPage) << "the signing page did not open";
        for (const QJsonValue &v : controls) {
            if (!onSigningPage(v.toObject()))
                continue;
            const QString error = apply(v.toObject());
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }

    // Null stands for a cancelled dialog. A whole number becomes an int, so 2 is passed as the
    // integer 2 while 2.5 stays a double; the rest keep their JSON type. Answers are queued before
    // the press because the dialogs ask for them during it.
    for (const QJsonValue &a : k.value(u"answers").toArray())
        m_dialogs.addAnswer(a.isNull()                                    ? xp::testing::RecordingUserDialogs::cancelled()
                            : a.isDouble() && a.toDouble() == a.toInt() ? QVariant(a.toInt())
                                                                         : a.toVariant());
    const QJsonArray modal = k.value(u"modal").toArray();
    // Dialogs that came up while the controls were being set stay out of the comparison with
    // "messages".
    const qsizetype dialogsBefore = m_dialogs.calls().size();
    QStringList sent;
    {
        xp::testing::ModalDriver windows;
        windows.passBusyWindows();
        for (const QJsonValue &v : modal) {
            const QJsonObject m = v.toObject();
            // Handlers are queued in the order of the case file, one for each expected window.
            // Each takes its own copy of m, because the loop's variable is gone when the window
            // opens.
            windows.then([m](QWidget *w) {
                if (m.contains(u"text"))
                    EXPECT_EQ(xp::testing::ModalDriver::describe(w).text, m.value(u"text").toString());
                if (m.contains(u"combo")) {
                    auto *combo = w->findChild<QComboBox *>();
                    const int i = combo ? combo->findText(m.value(u"combo").toString()) : -1;
                    EXPECT_GE(i, 0) << "no combo item " << m.value(u"combo").toString().toStdString();
                    if (i >= 0)
                        combo->setCurrentIndex(i);
                }
                const QString button = m.value(u"button").toString();
                // A window may have its cancel button under another caption, or none: first the
                // button named Cancel is tried, then the one the driver describes as cancelling,
                // then closing the window.
                if (button == u"Cancel" && !xp::testing::findButton(w, button)) {
                    const QString cancel = xp::testing::ModalDriver::describe(w).cancelButton;
                    if (!cancel.isEmpty())
                        xp::testing::clickButton(w, cancel);
                    else
                        w->close();
                } else if (xp::testing::findButton(w, button)) {
                    xp::testing::clickButton(w, button);
                } else {
                    // The failure is noted, but the window is closed all the same: left open, it
                    // would hold the print call and the test would hang.
                    ADD_FAILURE() << "no button \"" << button.toStdString() << "\" in \""
                                  << xp::testing::ModalDriver::describe(w).title.toStdString() << "\", only \""
                                  << xp::testing::ModalDriver::describe(w).buttons.join(QStringLiteral("\", \"")).toStdString()
                                  << "\"";
                    w->close();
                }
            });
        }
        // Started only now, so that queries sent by opening pages and changing controls are not
        // among the report's statements.
        xp::testing::StatementRecorder recorder;
        // While this recorder is set, the print hands over name and parameters instead of reaching
        // the bridge. It is removed after the press, because the PDF part below needs the real
        // way.
        setReportShower(&m_shower);
        ASSERT_TRUE(f.PrintButton->isEnabled()) << "PrintButton is disabled";
        f.PrintButton->click();
        QApplication::processEvents();
        setReportShower(nullptr);
        sent = recorder.texts();
        EXPECT_EQ(windows.pending(), 0) << "a window of the case did not open";
        // Counts the windows in the other direction: one that the case does not list is a failure
        // too. The indicator form is left out of the count and need not be listed.
        EXPECT_EQ(windows.seen().size() - std::count_if(windows.seen().begin(), windows.seen().end(),
                                                        [](const xp::testing::ModalSeen &s) {
                                                            return s.className == u"TxpFindIndicatorForm";
                                                        }),
                  modal.size())
            << "windows met: " << windows.seen().size();
    }
    EXPECT_EQ(m_dialogs.pendingAnswers(), 0) << "answers not asked for";
    EXPECT_TRUE(m_dialogs.failures().isEmpty()) << m_dialogs.failures().join(u'\n').toStdString();
    EXPECT_TRUE(m_errors.isEmpty()) << "error box: " << m_errors.join(u'\n').toStdString();

    // The statements, in order and byte for byte.
    QStringList statements;
    for (const QJsonValue &v : k.value(u"statements").toArray())
        statements << v.toString();
    // On a mismatch the sent statements are printed as a JSON array, in the form that the case
    // file uses.
    EXPECT_EQ(sent, statements) << "sent, as a case file holds them:\n"
                                << QJsonDocument(QJsonArray::fromStringList(sent)).toJson().toStdString();

    QStringList messages;
    for (const QJsonValue &v : k.value(u"messages").toArray())
        messages << v.toString();
    EXPECT_EQ(dialogs(dialogsBefore), messages);

    // A case with messages is taken as one that stopped, a case without them as one that printed.
    // A report that warns and still prints therefore needs "shown": true.
    const bool shown = k.value(u"shown").toBool(messages.isEmpty());
    if (!shown) {
        EXPECT_TRUE(m_shower.Calls.isEmpty()) << "a report was shown: " << m_shower.Calls.value(0).Name.toStdString();
        return;
    }
    ASSERT_FALSE(m_shower.Calls.isEmpty()) << "no report shown";
    const TReportShowRecorder::Call &call = m_shower.Calls.first();
    EXPECT_EQ(call.Name, k.value(u"name").toString(BuiltinReportName(report)));
    const QJsonObject variables = k.value(u"variables").toObject();
    // Only the variables that the case names are compared; others may be set freely unless
    // "absent" lists them.
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        const QVariant *got = findPair(call.Params, it.key());
        if (!got) {
            ADD_FAILURE() << "variable " << it.key().toStdString() << " not set";
            // Goes on to the next variable, so one run reports all the missing ones and the null
            // pointer is never used.
            continue;
        }
        const QString m = mismatch(it.value(), *got);
        EXPECT_TRUE(m.isEmpty()) << "variable " << it.key().toStdString() << ": " << m.toStdString();
    }
    for (const QJsonValue &v : k.value(u"absent").toArray())
        EXPECT_EQ(findPair(call.Params, v.toString()), nullptr) << "variable " << v.toString().toStdString() << " set";

    // Queried after the print on the case's own connection, where the temporary tables are still
    // there.
    for (const QJsonValue &v : k.value(u"tables").toArray()) {
        const QJsonObject t = v.toObject();
        QList<QStringList> want;
        for (const QJsonValue &r : t.value(u"rows").toArray()) {
            QStringList cells;
            for (const QJsonValue &cell : r.toArray())
                cells << (cell.isNull() ? QStringLiteral("null") : cell.toVariant().toString());
            want << cells;
        }
        const QList<QStringList> got = rows(t.value(u"sql").toString());
        EXPECT_EQ(rowsText(got), rowsText(want)) << t.value(u"sql").toString().toStdString();
    }

    const QJsonArray pdf = k.value(u"pdf").toArray();
    if (pdf.isEmpty())
        return;
    // The stored template, prepared by the bridge with what the run handed
    // it: a part of several becomes a part again, a whole report part one.
    const qsizetype dialogsBeforePrint = m_dialogs.calls().size();
    // Each recorded call is replayed in order. A recorded mode above 0 is kept; with mode 0 the
    // first call gets 1 and the later ones 2, so three such calls run as 1, 2, 2 and add up to one
    // document.
    for (qsizetype i = 0; i < m_shower.Calls.size(); ++i) {
        const TReportShowRecorder::Call &part = m_shower.Calls[i];
        TxpMemParamManager params = asParams(part.Params);
        const TxpMemParamManager text = asParams(part.TextParams);
        bool printed = false;
        try {
            // A throwing template leaves printed false, so the assertion after the catch ends the
            // case and adds the texts of any dialogs shown.
            printed = ShowReportWithParam(part.Name, params, &text, part.Mode > 0 ? part.Mode : (i == 0 ? 1 : 2));
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the template of " << part.Name.toStdString() << " failed: " << e.what();
        }
        ASSERT_TRUE(printed) << part.Name.toStdString() << ": " << dialogs(dialogsBeforePrint).join(u'\n').toStdString();
    }
    // A template can also complain in a dialog and still return true; that counts as a failure
    // here.
    EXPECT_EQ(dialogs(dialogsBeforePrint), QStringList());
    const xp::report::PreparedReport &pages = DMReport()->frxReport.prepared();
    ASSERT_GE(pages.pageCount(), 1);
    // The folder and the PDF in it are removed when the object goes out of scope, also after a
    // failed check.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    xp::report::PdfExport::writePdf(pages, path, call.Name, QStringLiteral("QOVA"), QStringLiteral("QOVA"));
    // The page text and the expected texts both go through flat(), so they are compared in the
    // same form. Each expected text only has to occur somewhere; order and position are not
    // checked.
    const QString text = flat(pdfText(path));
    for (const QJsonValue &v : pdf)
        EXPECT_TRUE(text.contains(flat(v.toString()))) << "not in the PDF: " << v.toString().toStdString() << "\nPDF: "
                                                       << text.left(4000).toStdString();
}

// The names must be unique and made of word characters; allCases() sees to both.
INSTANTIATE_TEST_SUITE_P(Centre, ReportCases, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<ReportCase> &Info) { return Info.param.Name.toStdString(); });
// Without this, a data folder with no case files would make GoogleTest report the suite as a
// failure for having no instances.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReportCases);

} // namespace
