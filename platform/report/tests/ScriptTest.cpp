/*
 * Exercises the path between script text and C++: functions put into the FunctionRegistry are
 * called from memo expressions and script statements, and statements read and set properties of
 * report objects. The tests that run a script set it on a OneMemo report, call prepare() and then
 * look at the prepared pages, the template objects or what the handlers recorded. Handlers capture
 * locals of the test body by reference, so they may be called only while that body runs. The
 * fixture's add() notes each name it registers, and TearDown() uses that list to empty the
 * registry again.
 */
#include "ReportTestSupport.h"

#include "Expression.h"
#include "FunctionRegistry.h"
#include "PreparedReport.h"
#include "ReportError.h"
#include "ReportScript.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace xp::report;

// Registers functions for one test and takes them away again, since the
// registry is program-wide.
class ScriptFunctions : public ::testing::Test
{
protected:
    // Runs even when an ASSERT ends the body early, so no handler holding references to dead
    // locals stays registered. The picture provider is reset as well, because it too captures a
    // local.
    void TearDown() override
    {
        // Names that differ only in case are listed separately though they share one entry, so
        // remove may be called for an entry that is already gone.
        for (const QString &name : m_added)
            FunctionRegistry::instance().remove(name);
        setPictureProvider(nullptr);
    }

    // The handler comes before the description here, unlike in FunctionEntry, so that the
    // description can be left out.
    void add(const QString &name, const QString &declaration, const QString &category, FunctionHandler handler,
             const QString &description = QString())
    {
        FunctionRegistry::instance().add(FunctionEntry{name, declaration, category, description, std::move(handler)});
        m_added << name;
    }

    QStringList m_added;
};

namespace {

// Flattens the prepared pages into name=text strings in their stored order. One list comparison
// then checks which objects were printed, with what text and in what order; a hidden object is
// absent, not empty.
QStringList scriptTexts(const Report &report)
{
    QStringList out;
    for (const PreparedPage &p : report.prepared().pages())
        for (const PreparedObject &o : p.objects)
            out << o.name + u'=' + o.text;
    return out;
}

} // namespace

// The memo writes the name with a small first letter and still finds the function. Arguments are
// evaluated before the call: N holds 41, so the handler receives 42 and the memo prints первый#42.
TEST_F(ScriptFunctions, RegisteredFunctionIsCalledFromAMemoWithItsArgumentsByPosition)
{
    QVariantList seen;
    add(QStringLiteral("Склеить"), QStringLiteral("function Склеить(a: string; b: integer; c: boolean): string"),
        QStringLiteral("Тест"), [&](const QVariantList &args, CallContext &context) {
            seen = args;
            // While a memo's text is evaluated, the context's current object is that memo.
            EXPECT_EQ(context.currentObject()->name, QStringLiteral("Memo1"));
            return QVariant(args.value(0).toString() + u'#' + QString::number(args.value(1).toInt()));
        });
    reporttest::OneMemo one;
    one.report.variables.setVariable(QStringLiteral("N"), QStringLiteral("41"));
    one.memo->text = QStringLiteral("[склеить('первый', N + 1, True)]");
    EXPECT_EQ(one.print(), QStringLiteral("первый#42"));
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], QVariant(QStringLiteral("первый")));
    // Compared by value, whatever integer type the variant carries.
    EXPECT_EQ(seen[1].toLongLong(), 42);
    EXPECT_EQ(seen[2], QVariant(true));
}

// The main block runs before the objects are printed, so its changes show in the output. It sets
// Memo1's text from Memo2, moves Memo1, then hides Memo2 through two nested procedure calls that
// pass the object on as Sender.
TEST_F(ScriptFunctions, StatementsCallFunctionsAndProceduresAndSetProperties)
{
    QStringList calls;
    add(QStringLiteral("Отметить"), QStringLiteral("procedure Отметить(what: string; n: integer)"),
        QStringLiteral("Тест"), [&](const QVariantList &args, CallContext &) {
            calls << args.value(0).toString() + u':' + QString::number(args.value(1).toInt());
            // A procedure may return a value from its handler; a call made as a statement simply
            // drops it.
            return QVariant(QStringLiteral("procedures return nothing"));
        });
    reporttest::OneMemo one;
    Memo *second = one.band->addMemo(QStringLiteral("Memo2"));
    second->setBounds(QRectF(0, 20, 100, 20));
    second->text = QStringLiteral("вторая");
    one.memo->text = QStringLiteral("до сценария");
    one.report.script = QStringList{
        QStringLiteral("// процедуры сценария"),
        QStringLiteral("procedure Скрыть(Sender: TObject; Why: string);"),
        QStringLiteral("begin"),
        QStringLiteral("  Отметить(Why, 1);"),
        QStringLiteral("  Sender.Visible := False;"),
        QStringLiteral("end;"),
        QStringLiteral("procedure Всё;"),
        QStringLiteral("begin"),
        QStringLiteral("  Скрыть(Memo2, 'лишняя')  // без точки с запятой перед end"),
        QStringLiteral("end;"),
        QStringLiteral("begin"),
        QStringLiteral("  Memo1.Text := 'из сценария ' + Memo2.Text;"),
        QStringLiteral("  Memo1.Top := Memo1.Top + 5;"),
        QStringLiteral("  if Memo2.Visible then Всё;"),
        QStringLiteral("  if Memo2.Visible then Отметить('не должно', 0);"),
        QStringLiteral("  Отметить(Memo1.Text, 2);"),
        QStringLiteral("end."),
    };
    one.report.prepare(true);
    EXPECT_EQ(scriptTexts(one.report), QStringList{QStringLiteral("Memo1=из сценария вторая")});
    // Всё calls Скрыть, which records лишняя:1 and hides Memo2. The second condition is then
    // false, so its call never happens, and the last statement records Memo1's new text with 2.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("лишняя:1"), QStringLiteral("из сценария вторая:2")}));
    // Memo1.Top counts in pixels: the script's 5 is added to the 10 mm at which the memo would
    // otherwise print.
    EXPECT_EQ(one.report.prepared().page(0).objects.front().bounds.top(), 10 * kPixelsPerMm + 5);
    // The script works on the template object itself, so the change is still there after
    // prepare().
    EXPECT_FALSE(second->visible);
}

// An object's name written as an argument arrives as the object, not as text, and toObject and
// toReport take it out of the variant. Names inside a string literal stay text and have to be
// looked up through the context.
TEST_F(ScriptFunctions, ObjectNamesAndReportReachHandlersAsObjects)
{
    QByteArray logo;
    {
        // The block ends the life of the QBuffer before the PNG bytes it wrote into logo are used.
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&logo);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    setPictureProvider([&](const QString &name) { return name == u"GOU_Logo" ? logo : QByteArray(); });
    add(QStringLiteral("Логотип"), QStringLiteral("procedure Логотип(ControlName: string; ImageName: string)"),
        QStringLiteral("WXE функции"), [](const QVariantList &args, CallContext &) {
            // The cast gives null for an argument that is not a picture, and the call then does
            // nothing.
            if (auto *p = dynamic_cast<Picture *>(toObject(args.value(0))))
                p->loadFromBytes(providedPicture(args.value(1).toString()));
            return QVariant();
        });
    Report *seenReport = nullptr;
    add(QStringLiteral("РазложитьТекст"), QStringLiteral("procedure РазложитьТекст(AReport: TObject; AText: string; AMemoNames: string)"),
        QStringLiteral("WXE функции"), [&](const QVariantList &args, CallContext &context) {
            seenReport = toReport(args.value(0));
            const QStringList words = args.value(1).toString().split(u' ');
            const QStringList names = args.value(2).toString().split(u',');
            // Pairs names with words and stops at the shorter list. 'Memo1, Memo2' splits into
            // "Memo1" and " Memo2", so the name is trimmed before the lookup.
            for (qsizetype i = 0; i < names.size() && i < words.size(); ++i)
                if (auto *m = dynamic_cast<Memo *>(context.findObject(names[i].trimmed())))
                    m->text = words[i];
            return QVariant();
        });
    reporttest::OneMemo one;
    Picture *picture = one.band->addPicture(QStringLiteral("Picture1"));
    picture->setBounds(QRectF(0, 0, 40, 20));
    Memo *m2 = one.band->addMemo(QStringLiteral("Memo2"));
    m2->setBounds(QRectF(0, 0, 40, 20));
    one.report.script = QStringList{QStringLiteral("begin"), QStringLiteral("  Логотип(Picture1, 'GOU_Logo');"),
                                    QStringLiteral("  РазложитьТекст(Report, 'раз два', 'Memo1, Memo2');"),
                                    QStringLiteral("end.")};
    one.report.prepare(true);
    EXPECT_EQ(seenReport, &one.report);
    EXPECT_EQ(picture->data, logo);
    const auto &objects = one.report.prepared().page(0).objects;
    // The objects come out in the order they were added to the band: Memo1, Picture1, Memo2.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].text, QStringLiteral("раз"));
    EXPECT_EQ(objects[1].picture, logo);
    EXPECT_EQ(objects[2].text, QStringLiteral("два"));

    // An unknown image name gives empty bytes, which clear the picture.
    one.report.script[1] = QStringLiteral("  Логотип(Picture1, 'Logo');");
    one.report.prepare(true);
    // The template still held the logo from the first run, so empty data shows that the second run
    // cleared it.
    EXPECT_TRUE(picture->data.isEmpty());
}

// Entries of one category are listed together, even though an entry of another category was
// registered between them.
TEST_F(ScriptFunctions, RegistryListsFunctionsByCategoryWithDeclarationAndDescription)
{
    const auto noop = [](const QVariantList &, CallContext &) { return QVariant(); };
    add(QStringLiteral("ТестА"), QStringLiteral("function ТестА(str:string):string"), QStringLiteral("Тест категория 1"), noop,
        QStringLiteral("Функция А"));
    add(QStringLiteral("ТестБ"), QStringLiteral("procedure ТестБ(n:integer)"), QStringLiteral("Тест категория 2"), noop,
        QStringLiteral("Процедура Б"));
    add(QStringLiteral("ТестВ"), QStringLiteral("function ТестВ():string"), QStringLiteral("Тест категория 1"), noop,
        QStringLiteral("Функция В"));
    const QStringList categories = FunctionRegistry::instance().categories();
    // The registry may hold other categories too, so positions are compared instead of the whole
    // list. A missing name would have index -1 and pass the comparison below, hence the assert.
    ASSERT_TRUE(categories.contains(QStringLiteral("Тест категория 1")));
    EXPECT_LT(categories.indexOf(QStringLiteral("Тест категория 1")), categories.indexOf(QStringLiteral("Тест категория 2")));
    const auto first = FunctionRegistry::instance().functions(QStringLiteral("Тест категория 1"));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->name, QStringLiteral("ТестА"));
    EXPECT_EQ(first[0]->declaration, QStringLiteral("function ТестА(str:string):string"));
    EXPECT_EQ(first[0]->description, QStringLiteral("Функция А"));
    EXPECT_FALSE(first[0]->isProcedure());
    EXPECT_EQ(first[1]->name, QStringLiteral("ТестВ"));
    const auto second = FunctionRegistry::instance().functions(QStringLiteral("Тест категория 2"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second[0]->isProcedure());
    // Names are found ignoring case; a new entry of the same name replaces the old in its place.
    EXPECT_EQ(FunctionRegistry::instance().find(QStringLiteral("тесТа")), first[0]);
    add(QStringLiteral("тестА"), QStringLiteral("function тестА(x:integer):integer"), QStringLiteral("Тест категория 1"), noop);
    // The list is fetched again after the replacement instead of reading the earlier pointer in
    // first.
    EXPECT_EQ(FunctionRegistry::instance().functions(QStringLiteral("Тест категория 1"))[0]->declaration,
              QStringLiteral("function тестА(x:integer):integer"));
}

// MasterData1 has no child, so its handler hides it and Memo1 never prints. MasterData2 has
// Child1, stays visible and prints its own memo followed by the child's.
TEST_F(ScriptFunctions, BandEventHidesABandWithoutChild)
{
    reporttest::OneMemo one;
    one.memo->text = QStringLiteral("без дочернего");
    Page *page = one.report.page(0);
    Band *second = page->addBand(BandKind::MasterData, QStringLiteral("MasterData2"));
    second->top = 30;
    second->height = 20;
    second->addMemo(QStringLiteral("Memo2"))->text = QStringLiteral("с дочерним");
    Band *child = page->addBand(BandKind::Child, QStringLiteral("Child1"));
    child->height = 20;
    child->addMemo(QStringLiteral("Memo3"))->text = QStringLiteral("дочерний");
    second->child = child;
    // Band and procedure are tied by name alone: MasterData1 looks for MasterData1OnBeforePrint,
    // so this string and the one built into the script must agree.
    for (Band *b : {one.band, second})
        b->onBeforePrint = b->name + QStringLiteral("OnBeforePrint");
    // The default script is dropped first. What follows is procedures only, and a script without a
    // main block is accepted.
    one.report.script.clear();
    for (Band *b : {one.band, second})
        one.report.script << QStringLiteral("procedure %1OnBeforePrint(Sender: TObject);").arg(b->name) << QStringLiteral("begin")
                          << QStringLiteral("  if %1.Child = nil then %1.Visible := False; ").arg(b->name)
                          << QStringLiteral("end;");
    one.report.prepare(true);
    EXPECT_EQ(scriptTexts(one.report), (QStringList{QStringLiteral("Memo2=с дочерним"), QStringLiteral("Memo3=дочерний")}));
}

TEST_F(ScriptFunctions, ScriptFaultsNameTheirPlaceAndLeaveTheReportUsable)
{
    struct Case
    {
        QStringList script;
        QString onBeforePrint;
        QString part;
        // Set where the message must also name the band whose event started the script.
        bool namesBand = false;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("begin"), QStringLiteral("  Memo1.Text := 'a'"), QStringLiteral("  Memo1.Visible := True;"),
          QStringLiteral("end.")},
         QString(),
         QStringLiteral("строка 3")},
        {{QStringLiteral("procedure P(Sender: TObject);"), QStringLiteral("begin"), QStringLiteral("end")},
         QStringLiteral("P"),
         QStringLiteral("строка 3")},
        {{QStringLiteral("begin"), QStringLiteral("  Memo1.Color := 1;"), QStringLiteral("end.")},
         QString(),
         QStringLiteral("Color")},
        {{QStringLiteral("begin"), QStringLiteral("  Missing.Visible := False;"), QStringLiteral("end.")},
         QString(),
         QStringLiteral("Missing")},
        {Report::defaultScript(), QStringLiteral("NoSuchProcedure"), QStringLiteral("NoSuchProcedure")},
        {{QStringLiteral("procedure Loop(Sender: TObject);"), QStringLiteral("begin"), QStringLiteral("  Loop(Sender);"),
          QStringLiteral("end;")},
         QStringLiteral("Loop"),
         QStringLiteral("вложенность"),
         true},
        {{QStringLiteral("begin"), QStringLiteral("  if 'нет' then Memo1.Visible := False;"), QStringLiteral("end.")},
         QString(),
         QStringLiteral("главный блок")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part.toStdString());
        reporttest::OneMemo one;
        one.memo->text = QStringLiteral("текст");
        one.report.script = c.script;
        one.band->onBeforePrint = c.onBeforePrint;
        try {
            one.report.prepare(true);
            ADD_FAILURE() << "no error";
        } catch (const EReportScriptError &e) {
            EXPECT_TRUE(e.message().contains(c.part)) << e.message().toStdString();
            if (c.namesBand) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("\"MasterData1\""))) << e.message().toStdString();
            }
        }
        // Script and event are reset together, because the default script does not have the
        // procedure the event names, and that alone would be an error.
        one.report.script = Report::defaultScript();
        one.band->onBeforePrint.clear();
        // Property changes made by a script stay on the template, so visibility is put back before
        // printing.
        one.memo->visible = true;
        // print() prepares the same report again, which shows that the failed run left nothing
        // behind that blocks the next one.
        EXPECT_EQ(one.print(), QStringLiteral("текст"));
    }
}
