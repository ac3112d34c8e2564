#include "ReportTestSupport.h"

#include "Designer.h"
#include "FunctionRegistry.h"
#include "ModalDriver.h"
#include "ReportXml.h"

#include "QStringPrintTo.h"

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace xp::report;
using xp::testing::ModalDriver;

namespace {

const char *const kDesignerTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<Report Name="Список группы">
  <Page Name="Page1">
    <Band Kind="MasterData" Name="MasterData1" Height="20" DataSet="Students">
      <Memo Name="StudentName" Width="300" Height="20" Text="[Students.&quot;fio&quot;]"/>
    </Band>
  </Page>
</Report>
)";

struct DesignedReport
{
    Report report;
    QByteArray loaded = QByteArray(kDesignerTemplate);
    DesignedReport() { ReportXml::load(report, loaded); }
};

// Opens the designer modally and runs the scripted steps on it; the driver
// closes a window left without a step, so a failing test does not hang.
void designerRun(Report &report, DesignerRestrictions restrictions, const std::function<void(Designer &)> &steps)
{
    ModalDriver driver;
    driver.then([&](QWidget *modal) {
        auto *d = qobject_cast<Designer *>(modal);
        if (!d) {
            ADD_FAILURE() << "not the designer: " << modal->metaObject()->className();
            modal->close();
            return;
        }
        const auto close = qScopeGuard([d] { d->accept(); });
        steps(*d);
    });
    Designer designer(report, restrictions);
    designer.exec();
    EXPECT_EQ(driver.pending(), 0);
}

QTreeWidgetItem *designerItem(Designer &d, const QString &text)
{
    auto *tree = d.findChild<QTreeWidget *>(QStringLiteral("objectTree"));
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST(Designer, ChangingAMemoTextMarksTheReportModified)
{
    DesignedReport r;
    designerRun(r.report, DesignerRestriction::DontSaveReport, [](Designer &d) {
        auto *tree = d.findChild<QTreeWidget *>(QStringLiteral("objectTree"));
        QTreeWidgetItem *memo = designerItem(d, QStringLiteral("StudentName (Memo)"));
        ASSERT_NE(memo, nullptr);
        tree->setCurrentItem(memo);
        auto *text = d.findChild<QPlainTextEdit *>(QStringLiteral("memoText"));
        ASSERT_TRUE(text->isEnabled());
        text->selectAll();
        // Typed key by key (keyClicks knows only ASCII keys).
        for (QChar c : QStringLiteral("Курсант [Students.\"fio\"]"))
            QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(c), Qt::NoModifier);
    });
    EXPECT_TRUE(r.report.modified);
    const QByteArray saved = ReportXml::save(r.report);
    EXPECT_NE(saved, r.loaded);
    EXPECT_TRUE(QString::fromUtf8(saved).contains(QStringLiteral("Text=\"Курсант [Students.&quot;fio&quot;]\"")))
        << saved.toStdString();
}

TEST(Designer, OpenAndCloseWithoutAChangeKeepsTheBytes)
{
    DesignedReport r;
    designerRun(r.report, DesignerRestriction::DontSaveReport, [](Designer &d) {
        // Looking at objects changes nothing.
        d.selectObject(d.report().findObject(QStringLiteral("StudentName")));
        d.selectObject(d.report().findObject(QStringLiteral("MasterData1")));
    });
    EXPECT_FALSE(r.report.modified);
    EXPECT_EQ(ReportXml::save(r.report), r.loaded);
}

TEST(Designer, OpeningATemplateFileMarksModifiedEvenWithTheSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("шаблон.xml"));
    DesignedReport r;
    reporttest::writeBytes(file, r.loaded);
    QStringList loadedNames;
    r.report.onLoadTemplate = [&](Report &, const QString &name) { loadedNames << name; };
    setDesignerFileQuestion([&](QWidget *, bool save, const QString &) { return save ? QString() : file; });
    const auto reset = qScopeGuard([] { setDesignerFileQuestion(nullptr); });
    designerRun(r.report, DesignerRestriction::DontSaveReport,
                [](Designer &d) { d.findChild<QAction *>(QStringLiteral("actOpen"))->trigger(); });
    EXPECT_EQ(loadedNames, QStringList{file});
    EXPECT_TRUE(r.report.modified);
    EXPECT_EQ(ReportXml::save(r.report), r.loaded);
}

TEST(Designer, TheNoSavingRestrictionRemovesTheSaveActions)
{
    DesignedReport r;
    for (const bool restricted : {true, false}) {
        SCOPED_TRACE(restricted);
        Designer d(r.report, restricted ? DesignerRestrictions(DesignerRestriction::DontSaveReport) : DesignerRestrictions());
        EXPECT_EQ(d.findChild<QAction *>(QStringLiteral("actSave")) == nullptr, restricted);
        EXPECT_EQ(d.findChild<QAction *>(QStringLiteral("actSaveAs")) == nullptr, restricted);
        EXPECT_NE(d.findChild<QAction *>(QStringLiteral("actOpen")), nullptr);
    }
}

TEST(Designer, FunctionListShowsRegisteredFunctionsUnderTheirCategory)
{
    FunctionEntry entry;
    entry.name = QStringLiteral("ЧислоПрописью");
    entry.declaration = QStringLiteral("function ЧислоПрописью(n: integer): string");
    entry.category = QStringLiteral("WXE функции");
    FunctionRegistry::instance().add(entry);
    const auto drop = qScopeGuard([] { FunctionRegistry::instance().remove(QStringLiteral("ЧислоПрописью")); });
    DesignedReport r;
    r.report.variables.addVariable(QStringLiteral("QOVA"), QStringLiteral("GOU_Name"), QStringLiteral("'Академия'"));
    Designer d(r.report);
    auto *functions = d.findChild<QTreeWidget *>(QStringLiteral("functionTree"));
    ASSERT_NE(functions, nullptr);
    const auto categories = functions->findItems(QStringLiteral("WXE функции"), Qt::MatchExactly);
    ASSERT_EQ(categories.size(), 1);
    QStringList names;
    for (int i = 0; i < categories[0]->childCount(); ++i)
        names << categories[0]->child(i)->text(0);
    EXPECT_TRUE(names.contains(QStringLiteral("ЧислоПрописью"))) << names.join(u',').toStdString();
    auto *variables = d.findChild<QListWidget *>(QStringLiteral("variableList"));
    ASSERT_NE(variables, nullptr);
    EXPECT_EQ(variables->count(), 1);
    EXPECT_EQ(variables->item(0)->text(), QStringLiteral("GOU_Name"));
}

TEST(Designer, AddsMovesSizesAndDeletesObjects)
{
    DesignedReport r;
    Designer d(r.report, DesignerRestriction::DontSaveReport);
    d.selectObject(r.report.findObject(QStringLiteral("MasterData1")));
    const char *kinds[] = {"Memo", "Picture", "Line", "Shape", "CrossTab", "Barcode"};
    for (const char *kind : kinds) {
        SCOPED_TRACE(kind);
        d.selectObject(r.report.findObject(QStringLiteral("MasterData1")));
        ReportObject *o = d.addObject(QString::fromLatin1(kind));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kindName(), QString::fromLatin1(kind));
        EXPECT_EQ(o->parent(), r.report.findObject(QStringLiteral("MasterData1")));
        EXPECT_EQ(d.selectedObject(), o);
    }
    EXPECT_TRUE(r.report.modified);
    ReportObject *page = d.addObject(QStringLiteral("Page"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(r.report.pageCount(), 2);
    ReportObject *band = d.addObject(QStringLiteral("Band"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->parent(), page);

    d.selectObject(r.report.findObject(QStringLiteral("StudentName")));
    d.moveSelected(10, 5);
    d.resizeSelected(-100, 4);
    EXPECT_TRUE(d.setProperty(QStringLiteral("Font.Size"), QStringLiteral("12")));
    EXPECT_FALSE(d.setProperty(QStringLiteral("Width"), QStringLiteral("широко")));
    EXPECT_FALSE(d.setProperty(QStringLiteral("NoSuchProperty"), QStringLiteral("1")));
    auto *memo = dynamic_cast<Memo *>(r.report.findObject(QStringLiteral("StudentName")));
    EXPECT_EQ(memo->bounds(), QRectF(10, 5, 200, 24));
    EXPECT_EQ(memo->font.size, 12);

    EXPECT_TRUE(d.deleteSelected());
    EXPECT_EQ(r.report.findObject(QStringLiteral("StudentName")), nullptr);
    d.selectObject(page);
    EXPECT_TRUE(d.deleteSelected());
    EXPECT_EQ(r.report.pageCount(), 1);
    // What the designer made reads back from its template text.
    Report again;
    ReportXml::load(again, ReportXml::save(r.report));
    EXPECT_NE(again.findObject(QStringLiteral("CrossTab1")), nullptr);
    EXPECT_NE(again.findObject(QStringLiteral("Barcode1")), nullptr);
}
