// The script functions: their registration, the one dispatcher, the logos
// and the text poured into a chain of memos, also as report texts use them.
#include "ModuleTest.h"

#include "Designer.h"
#include "Expression.h"
#include "FunctionRegistry.h"
#include "MemoLayout.h"
#include "Report.h"
#include "ReportBridge.h"
#include "ReportObjects.h"
#include "PreparedReport.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFRFunctions.h"

#include <QFontMetricsF>
#include <QTreeWidget>

namespace {

using xp::report::BandKind;
using xp::report::CallContext;
using xp::report::FunctionRegistry;
using xp::report::Memo;
using xp::report::Picture;
using xp::report::Report;

// The registry lookup and the designer tree lookup both go by this exact text, so it has to match
// the category the functions are registered under.
const QString FRCategory = QStringLiteral("WXE функции");

// Fixture for the script function tests. Objects are put on one band of m_report and functions are
// reached through call(); GoogleTest builds a new fixture for every test, so objects and band
// never carry over from one test to the next. Application state such as EduPeriod or the logos is
// not part of the fixture, and a test that changes it has to deal with it itself.
class ScriptFunctions : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // This registry lives only until SetUp returns. Tests work afterwards with
        // FunctionRegistry::instance() and with CallMethod, not with this object.
        xp::TModuleRegistry registry;
        registerReportsModule(registry);
    }
    QVariant call(const QString &Name, const QVariantList &Args)
    {
        // A fresh context on m_report for each call lets a function find objects of this report by
        // name, such as "Pic". The call goes straight to the dispatcher, without the expression
        // parser; an invalid QVariant comes back from procedures and unknown names.
        CallContext context(m_report);
        return TxpFRFunctions::CallMethod(Name, Args, context);
    }
    // A page with one band holding what the test adds.
    xp::report::Band *band()
    {
        // Made on first use, so a test that needs no objects keeps an empty report, and all
        // objects of one test share a single page and band.
        if (!m_band)
            m_band = m_report.addPage(QStringLiteral("Page1"))->addBand(BandKind::ReportTitle, QStringLiteral("T"));
        return m_band;
    }
    // A memo with room for that many lines of its 10-point font (the last
    // line of a text needs no room of its own), wide enough for Fits but not
    // for one more digit.
    Memo *memo(const QString &Name, int Rooms, const QString &Fits)
    {
        Memo *m = band()->addMemo(Name);
        m->font.size = 10;
        // Measured on the report's own device, so that the width computed here agrees with the one
        // used when text is fitted and painted.
        const QFontMetricsF fm(m->font.toQFont(), xp::report::measureDevice());
        // In the device's pixels: the text width within the two side gaps,
        // and Rooms lines of 1.2 times the font size.
        m->width = fm.horizontalAdvance(Fits) + m->gapLeft + m->gapRight + fm.horizontalAdvance(QStringLiteral("1")) / 2;
        // Ten points are 13.33 pixels at 96 dpi, times 1.2 gives 16 per line, so two rooms make
        // 32.1. The extra 0.1 keeps floating-point rounding from costing the last line.
        m->height = Rooms * (10.0 * 96 / 72 * 1.2) + 0.1;
        // A marker that tells a memo nobody wrote to from one that was set to an empty text.
        m->text = QStringLiteral("keep");
        return m;
    }
    Report m_report;
    // Shortcut to the band made by band(); null until then, and the fixture never deletes it.
    xp::report::Band *m_band = nullptr;
};

TEST_F(ScriptFunctions, TheTenAreRegisteredInOrderUnderTheirCategoryOnce)
{
    struct Expected
    {
        const char *name, *declaration, *description;
    };
    const Expected expected[] = {
        {"_", "function _(str:string):string", "Функция _()"},
        {"Log", "function Log(str:string):integer", "Функция LOG()"},
        {"Variable", "function Variable(str:string):string", "Функция Variable()"},
        {"AnsiLowerCase", "function AnsiLowerCase(str:string):string", "Функция AnsiLowerCase()"},
        {"УчебныйПериод", "function УчебныйПериод():string", "Функция УчебныйПериод()"},
        {"ЧислоСловами", "function ЧислоСловами(number:integer;gender:integer;declension:integer):string",
         "Функция ЧислоСловами(число, род (0=М,1=Ж,2=С), падеж (0=И,5=П))"},
        {"НомерСловами", "function НомерСловами(number:integer;gender:integer;declension:integer):string",
         "Функция НомерСловами(число, род (0=М,1=Ж,2=С), падеж (0=И,5=П))"},
        {"Нагрузка", "function Нагрузка(reqname: string; paramNumber: integer):string",
         "Функция Нагрузка(параметр нагрузки, номер поля (1=не менее,2=не более))"},
        {"Логотип", "procedure Логотип(ControlName: string; ImageName: string)", "Отображение логотипа"},
        {"SplitTextToMemos", "procedure SplitTextToMemos(AReport: TfrxReport; AText: string; AMemoNames: string)",
         "Разбиение текста по мемо"},
    };
    // An explicit registration on top of SetUp. The exact count below would show entries that were
    // added twice.
    TxpFRFunctions::Register();
    const auto list = FunctionRegistry::instance().functions(FRCategory);
    // Has to stop the test on a mismatch: the loop runs over list but indexes expected, and a
    // longer list would read past the array's end.
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]->name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(list[i]->declaration, QString::fromUtf8(expected[i].declaration));
        EXPECT_EQ(list[i]->description, QString::fromUtf8(expected[i].description));
        EXPECT_EQ(list[i]->category, FRCategory);
    }
    // Indexes follow the table above: 8 is "Логотип", declared as a procedure, and 5 is
    // "ЧислоСловами", declared as a function.
    EXPECT_TRUE(list[8]->isProcedure());
    EXPECT_FALSE(list[5]->isProcedure());

    // Created after the registration, so that the function tree can show the ten entries.
    xp::report::Designer designer(m_report);
    auto *tree = designer.findChild<QTreeWidget *>(QStringLiteral("functionTree"));
    ASSERT_TRUE(tree);
    QTreeWidgetItem *category = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == FRCategory)
            category = tree->topLevelItem(i);
    ASSERT_TRUE(category);
    ASSERT_EQ(category->childCount(), int(std::size(expected)));
    // The child at index 5 is the sixth row of the table, which ties the tree's order to the
    // registration order. Only containment is checked, so the node may show more than the bare
    // name.
    EXPECT_TRUE(category->child(5)->text(0).contains(QStringLiteral("ЧислоСловами")));
}

TEST_F(ScriptFunctions, OneDispatcherAnswersEveryName)
{
    // Set before the table runs, because the "учебныйпериод" row expects this value back.
    xpApp().EduPeriod = QStringLiteral("Триместр");
    // Names are spelled in varying case, and numbers also come as strings and doubles: "5" and 5.0
    // both have to give " пять". A default QVariant as the expected value means no answer, which
    // is what the unknown name "НетТакой" gets.
    const struct
    {
        QString name;
        QVariantList args;
        QVariant expected;
    } cases[] = {
        {QStringLiteral("числословами"), {25, 0, 0}, QStringLiteral(" двадцать пять")},
        {QStringLiteral("ЧИСЛОСЛОВАМИ"), {QStringLiteral("5"), 0, 0}, QStringLiteral(" пять")},
        {QStringLiteral("ЧислоСловами"), {5.0, 0, 0}, QStringLiteral(" пять")},
        {QStringLiteral("ЧислоСловами"), {2, QStringLiteral("1"), 0}, QStringLiteral(" две")},
        {QStringLiteral("номерсловами"), {3, 1, 3}, QStringLiteral(" третью")},
        {QStringLiteral("log"), {QStringLiteral("что угодно")}, true},
        {QStringLiteral("Log"), {}, true},
        {QStringLiteral("Variable"), {QStringLiteral("Группа")}, QStringLiteral("")},
        {QStringLiteral("учебныйпериод"), {}, QStringLiteral("Триместр")},
        {QStringLiteral("AnsiLowerCase"), {QStringLiteral("КУРСАНТ Ivanov")}, QStringLiteral("курсант ivanov")},
        {QStringLiteral("Нагрузка"), {QStringLiteral("часы"), 1}, QVariant()},
        {QStringLiteral("НетТакой"), {1}, QVariant()},
        {QStringLiteral("_"), {QStringLiteral("Без словаря")}, QStringLiteral("Без словаря")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QVariant got = call(c.name, c.args);
        // Validity comes first, since an empty string is a valid answer ("Variable") while an
        // invalid variant is none at all ("Нагрузка").
        EXPECT_EQ(got.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            // QVariant equality converts between numeric types, so true would equal 1. Comparing
            // the type as well pins the answer of "Log" to a bool.
            EXPECT_EQ(got.typeId(), c.expected.typeId());
            EXPECT_EQ(got, c.expected);
        }
    }
    // A second value shows that the period is read at each call and not kept from the first one.
    xpApp().EduPeriod = QStringLiteral("Семестр");
    EXPECT_EQ(call(QStringLiteral("УчебныйПериод"), {}), QVariant(QStringLiteral("Семестр")));
}

TEST_F(ScriptFunctions, UnderscoreRewritesThroughTheVocabulary)
{
    // The baseline: with no entry for the term, the text comes back unchanged.
    EXPECT_EQ(call(QStringLiteral("_"), {QStringLiteral("Курсант")}), QVariant(QStringLiteral("Курсант")));
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into xp_vocabulary (term, interpretation) values "
                                            "('Курсант', 'Слушатель')"))
                    .isEmpty());
    // The new row is expected to count only after this reload; keep it between the insert and the
    // next call.
    dm().RefreshLocalInfo();
    EXPECT_EQ(call(QStringLiteral("_"), {QStringLiteral("Курсант")}), QVariant(QStringLiteral("Слушатель")));
    // With a leading "~" the term is replaced inside a longer text, and the mark itself does not
    // reach the result.
    EXPECT_EQ(call(QStringLiteral("_"), {QStringLiteral("~Курсант группы")}),
              QVariant(QStringLiteral("Слушатель группы")));
}

TEST_F(ScriptFunctions, ReportTextsCallThemByName)
{
    Memo *m = band()->addMemo(QStringLiteral("M"));
    // Goes through the expression parser instead of call(). The blanks around the number words
    // survive: 340 in the genitive ends with one and the ordinal of 21 starts with one, hence
    // "сорока | двадцать" in the result. The quoted '21' is accepted as a number.
    m->text = QStringLiteral("[ЧислоСловами(340, 0, 1)]|[НомерСловами('21', 0, 0)]|[AnsiLowerCase('ЯНВАРЬ')]");
    m_report.prepare(true);
    ASSERT_EQ(m_report.prepared().pages().size(), 1u);
    QStringList texts;
    for (const auto &o : m_report.prepared().pages()[0].objects)
        texts << o.text;
    // Comparing whole lists also proves that the page holds exactly one object.
    EXPECT_EQ(texts, QStringList{QStringLiteral("трехсот сорока | двадцать первый|январь")});
}

QImage frTestImage(QColor Colour)
{
    // Width and height differ, so swapped dimensions would be noticed.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Colour);
    return image;
}

TEST_F(ScriptFunctions, LogoLoadsTheApplicationsPicturesIntoAPictureObject)
{
    TxpApp &app = xpApp();
    const QImage gouBefore = app.GOULogo, depBefore = app.DepLogo;
    // The application object outlives this test, so the logos are put back by a guard, which also
    // runs when an ASSERT leaves the function early.
    const auto restore = qScopeGuard([&] {
        app.GOULogo = gouBefore;
        app.DepLogo = depBefore;
    });
    // One logo is filled and the other is null, so that the test can tell loading from clearing.
    app.GOULogo = frTestImage(Qt::red);
    app.DepLogo = QImage();
    Picture *p = band()->addPicture(QStringLiteral("Pic"));
    Memo *m = band()->addMemo(QStringLiteral("Memo1"));

    EXPECT_FALSE(call(QStringLiteral("Логотип"), {xp::report::objectValue(p), QStringLiteral("GOU_Logo")}).isValid());
    // The picture object keeps encoded image bytes, so they are decoded before size and colour are
    // compared.
    const QImage shown = QImage::fromData(p->data);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(3, 2));
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::red));

    // "Logo" is no picture of the application: the picture stays.
    call(QStringLiteral("Логотип"), {xp::report::objectValue(p), QStringLiteral("Logo")});
    EXPECT_EQ(QImage::fromData(p->data).pixelColor(0, 0), QColor(Qt::red));

    // By the object's name; an empty logo clears it.
    call(QStringLiteral("логотип"), {QStringLiteral("Pic"), QStringLiteral("Dep_Logo")});
    EXPECT_TRUE(p->data.isEmpty());

    // Not a picture, or no object: nothing happens.
    m->text = QStringLiteral("текст");
    call(QStringLiteral("Логотип"), {xp::report::objectValue(m), QStringLiteral("GOU_Logo")});
    call(QStringLiteral("Логотип"), {QStringLiteral("НетТакого"), QStringLiteral("GOU_Logo")});
    EXPECT_EQ(m->text, QStringLiteral("текст"));
    // The picture was cleared before and stays empty, so neither call fell back to the only
    // picture of the report.
    EXPECT_TRUE(p->data.isEmpty());
}

TEST_F(ScriptFunctions, SplitPoursTextIntoTheNamedMemosInOrder)
{
    Memo *m1 = memo(QStringLiteral("m1"), 1, QStringLiteral("11 22"));
    Memo *m2 = memo(QStringLiteral("m2"), 2, QStringLiteral("11 22"));
    band()->addPicture(QStringLiteral("p1"));
    const QVariant report = xp::report::reportValue(&m_report);
    // Both memos are reset before each call, so every expectation speaks of that call alone. The
    // lambda also checks that the procedure returns nothing.
    auto split = [&](const QString &Text, const QString &Names) {
        m1->text = m2->text = QStringLiteral("keep");
        EXPECT_FALSE(call(QStringLiteral("SplitTextToMemos"), {report, Text, Names}).isValid());
    };

    // The whole text fits into m1, and a memo that is not reached keeps its old text instead of
    // being emptied.
    split(QStringLiteral("11 22"), QStringLiteral("m1,m2"));
    EXPECT_EQ(m1->text, QStringLiteral("11 22"));
    EXPECT_EQ(m2->text, QStringLiteral("keep"));

    // An unknown name is skipped without using up text, and the blank after the comma does not
    // belong to the next name.
    split(QStringLiteral("11 22"), QStringLiteral("missing, m2"));
    EXPECT_EQ(m1->text, QStringLiteral("keep"));
    EXPECT_EQ(m2->text, QStringLiteral("11 22"));

    // An object that is no memo is skipped in the same way, and a name may stand in double quotes.
    split(QStringLiteral("11 22"), QStringLiteral("p1,\"m2\""));
    EXPECT_EQ(m2->text, QStringLiteral("11 22"));

    // One line in m1, two in m2, the rest dropped.
    split(QStringLiteral("11 22 33 44 55 66 77 88 99 00"), QStringLiteral("\"m1\",m2"));
    EXPECT_EQ(m1->text, QStringLiteral("11 22"));
    EXPECT_EQ(m2->text, QStringLiteral("33 44\r\n55 66"));

    // An empty text still empties the first memo, while the ones after it are left alone.
    split(QString(), QStringLiteral("m1,m2"));
    EXPECT_EQ(m1->text, QString());
    EXPECT_EQ(m2->text, QStringLiteral("keep"));

    split(QStringLiteral("11"), QStringLiteral("x,y"));
    EXPECT_EQ(m1->text, QStringLiteral("keep"));
    EXPECT_EQ(m2->text, QStringLiteral("keep"));

    // Not a report: nothing happens.
    EXPECT_FALSE(call(QStringLiteral("SplitTextToMemos"), {QStringLiteral("Report"), QStringLiteral("11"),
                                                           QStringLiteral("m1")}).isValid());
    // This call bypassed the lambda; "keep" is still there from the reset in the split before it.
    EXPECT_EQ(m1->text, QStringLiteral("keep"));
}

TEST_F(ScriptFunctions, FitKeepsLinesWithinTheMemoAndGivesBackTheRest)
{
    Memo *two = memo(QStringLiteral("two"), 2, QStringLiteral("11 22"));
    Memo *one = memo(QStringLiteral("one"), 1, QStringLiteral("11 22"));
    // The fitted text joins its lines with "\r\n", and the break between fitted and rest belongs
    // to neither. In the row with two breaks after "11", the first ends the fitted line and the
    // second opens the rest. A too wide word at the very start leaves an empty first line, so it
    // takes both rooms of "two".
    const struct
    {
        Memo *memo;
        QString text, fitted, rest;
    } cases[] = {
        {two, QStringLiteral("11 22 33"), QStringLiteral("11 22\r\n33"), QString()},
        {two, QStringLiteral("11 22 33 44 55 66 77"), QStringLiteral("11 22\r\n33 44"), QStringLiteral("55 66 77")},
        // the last line needs its room too
        {one, QStringLiteral("11 22 33"), QStringLiteral("11 22"), QStringLiteral("33")},
        {one, QStringLiteral("11 22"), QStringLiteral("11 22"), QString()},
        // a word wider than the memo stands on a line of its own
        {two, QStringLiteral("1234567890123"), QStringLiteral("\r\n1234567890123"), QString()},
        {two, QStringLiteral("11 1234567890123 22"), QStringLiteral("11\r\n1234567890123"), QStringLiteral("22")},
        // line breaks and double blanks are empty lines
        {two, QStringLiteral("11 \r\n22 33"), QStringLiteral("11\r\n22 33"), QString()},
        {two, QStringLiteral("11  22"), QStringLiteral("11\r\n22"), QString()},
        {one, QStringLiteral("11 \r\n\r\n22 33"), QStringLiteral("11"), QStringLiteral("\r\n22 33")},
        {two, QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString fitted, rest;
        // Called directly, since only here is the rest visible; SplitTextToMemos drops what is
        // left after its last memo.
        TxpFRFunctions::FitTextToMemo(c.text, *c.memo, fitted, rest);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_EQ(rest, c.rest);
        // Each fitted line of several words is one line where the painter
        // lays the memo out, and the lines stay within its height.
        const QStringList lines = fitted.split(QStringLiteral("\r\n"));
        // For "two" this compares 32 with 32.1. An empty text splits into one empty line and so
        // counts as one.
        EXPECT_LE(lines.size() * (c.memo->font.size * 96 / 72 * 1.2), c.memo->height);
        for (const QString &line : lines) {
            // A single word may be wider than the memo, so nothing is claimed about how the
            // painter would lay it out.
            if (!line.contains(u' '))
                continue;
            // The gaps that memo() added to the width are taken off again, which leaves the width
            // the text itself may use.
            const xp::report::MemoLayout painted(line, c.memo->font, c.memo->width - c.memo->gapLeft - c.memo->gapRight,
                                                 true, false, xp::report::HAlign::Left);
            EXPECT_EQ(painted.lines().size(), 1u) << line.toStdString();
        }
    }
}

} // namespace
