/*
 * Drives the report designer as a user would, with mouse and key events, actions and edits in the
 * property grid, and then checks the report object and its saved template text. Most cases load a
 * small template, open the designer modally through a scripted driver, and look at the report
 * again once the window is closed. Comparing the saved bytes with the loaded ones is the main test
 * of whether something changed, next to the report's modified flag. Widgets are found by object
 * name, so those names are part of what the tests rely on. The file questions are global hooks,
 * and each test that sets one must reset it before its local variables go.
 */
#include "ReportTestSupport.h"

#include "Designer.h"
#include "DesignerCanvas.h"
#include "FunctionRegistry.h"
#include "ModalDriver.h"
#include "PreviewWindow.h"
#include "ReportXml.h"

#include "QStringPrintTo.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <QUndoStack>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace xp::report;
using xp::testing::ModalDriver;

namespace {

// The text is laid out exactly as ReportXml::save writes it, down to indentation, attribute order
// and the last newline. Tests compare saved bytes with it, so reformatting it here makes them fail
// without any change in the designer.
const char *const kDesignerTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<Report Name="Список группы">
  <Page Name="Page1">
    <Band Kind="MasterData" Name="MasterData1" Height="20" DataSet="Students">
      <Memo Name="StudentName" Width="300" Height="20" Text="[Students.&quot;fio&quot;]"/>
    </Band>
  </Page>
</Report>
)";

// Keeps the bytes it was loaded from beside the report, so a test can ask whether the designer
// left the template as it was.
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
    // The step must be queued before exec, because exec blocks and the step runs inside its event
    // loop. When this function returns the designer is destroyed, so checks after the call see
    // what remains in the report itself.
    ModalDriver driver;
    driver.then([&](QWidget *modal) {
        auto *d = qobject_cast<Designer *>(modal);
        // Another modal window, such as a message box, may turn up first. It is closed and
        // reported, since returning without closing it would leave exec waiting.
        if (!d) {
            ADD_FAILURE() << "not the designer: " << modal->metaObject()->className();
            modal->close();
            return;
        }
        // An ASSERT in the steps returns only from the steps. The guard accepts the dialog even
        // then, so exec still ends.
        const auto close = qScopeGuard([d] { d->accept(); });
        steps(*d);
    });
    Designer designer(report, restrictions);
    designer.exec();
    // A step left over means that no modal window came up for it, and that the checks inside it
    // never ran.
    EXPECT_EQ(driver.pending(), 0);
}

// Labels have the form "StudentName (Memo)". The search is recursive because objects sit below
// their band and page; the result is null when no label matches exactly.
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
        // Making the item current is what selects the memo and fills the text editor, so the
        // editor is looked at only after this.
        tree->setCurrentItem(memo);
        auto *text = d.findChild<QPlainTextEdit *>(QStringLiteral("memoText"));
        ASSERT_TRUE(text->isEnabled());
        // With everything selected, the first key replaces the old text instead of adding to it.
        text->selectAll();
        // Typed key by key (keyClicks knows only ASCII keys).
        for (QChar c : QStringLiteral("Курсант [Students.\"fio\"]"))
            QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(c), Qt::NoModifier);
    });
    EXPECT_TRUE(r.report.modified);
    // The quotes around fio must come back as &quot;, because the text is stored in an XML
    // attribute.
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
    // Both checks are needed: the flag could stay false while the text changed, and the text could
    // stay equal while the flag was set.
    EXPECT_FALSE(r.report.modified);
    EXPECT_EQ(ReportXml::save(r.report), r.loaded);
}

TEST(Designer, OpeningATemplateFileMarksModifiedEvenWithTheSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("шаблон.xml"));
    DesignedReport r;
    // The file holds the very bytes the report was loaded from, so only the act of opening it can
    // set the modified flag.
    reporttest::writeBytes(file, r.loaded);
    QStringList loadedNames;
    r.report.onLoadTemplate = [&](Report &, const QString &name) { loadedNames << name; };
    // Answers the open question with the file and a save question with an empty name, so the test
    // cannot write a file by accident.
    setDesignerFileQuestion([&](QWidget *, bool save, const QString &) { return save ? QString() : file; });
    // The question is global and refers to a local variable of this test. Left in place, it would
    // be called with a dangling reference by a later test.
    const auto reset = qScopeGuard([] { setDesignerFileQuestion(nullptr); });
    designerRun(r.report, DesignerRestriction::DontSaveReport,
                [](Designer &d) { d.findChild<QAction *>(QStringLiteral("actOpen"))->trigger(); });
    EXPECT_EQ(loadedNames, QStringList{file});
    EXPECT_TRUE(r.report.modified);
    // Together with the flag above this shows that modified is not found by comparing bytes: the
    // text is the same, yet the report counts as changed.
    EXPECT_EQ(ReportXml::save(r.report), r.loaded);
}

TEST(Designer, TheNoSavingRestrictionRemovesTheSaveActions)
{
    DesignedReport r;
    for (const bool restricted : {true, false}) {
        SCOPED_TRACE(restricted);
        // The designer is only constructed, not shown, since its actions exist from then on. The
        // restriction leaves the save actions out altogether instead of disabling them, so the
        // lookup itself gives null.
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
    // The registry is shared by the whole process, so the entry is added before the designer is
    // built and removed by the guard below, even when an assertion ends the test early.
    FunctionRegistry::instance().add(entry);
    const auto drop = qScopeGuard([] { FunctionRegistry::instance().remove(QStringLiteral("ЧислоПрописью")); });
    DesignedReport r;
    r.report.variables.addVariable(QStringLiteral("QOVA"), QStringLiteral("GOU_Name"), QStringLiteral("'Академия'"));
    Designer d(r.report);
    auto *functions = d.findChild<QTreeWidget *>(QStringLiteral("functionTree"));
    ASSERT_NE(functions, nullptr);
    // Without the recursive flag only top-level items are searched, so this also checks that
    // categories are the roots of the function tree.
    const auto categories = functions->findItems(QStringLiteral("WXE функции"), Qt::MatchExactly);
    ASSERT_EQ(categories.size(), 1);
    QStringList names;
    for (int i = 0; i < categories[0]->childCount(); ++i)
        names << categories[0]->child(i)->text(0);
    // Asks only that the name is among the children, so other functions registered in the same
    // category do no harm.
    EXPECT_TRUE(names.contains(QStringLiteral("ЧислоПрописью"))) << names.join(u',').toStdString();
    auto *variables = d.findChild<QListWidget *>(QStringLiteral("variableList"));
    ASSERT_NE(variables, nullptr);
    // The list shows the variable but no line for its category QOVA, hence a count of one.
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
        // A new object becomes the selected one, so the band is selected again before each
        // addition to make it the parent once more.
        d.selectObject(r.report.findObject(QStringLiteral("MasterData1")));
        ReportObject *o = d.addObject(QString::fromLatin1(kind));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kindName(), QString::fromLatin1(kind));
        EXPECT_EQ(o->parent(), r.report.findObject(QStringLiteral("MasterData1")));
        EXPECT_EQ(d.selectedObject(), o);
    }
    EXPECT_TRUE(r.report.modified);
    // The new page is selected in turn, which is why the band added next belongs to it and not to
    // the first page.
    ReportObject *page = d.addObject(QStringLiteral("Page"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(r.report.pageCount(), 2);
    ReportObject *band = d.addObject(QStringLiteral("Band"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->parent(), page);

    // StudentName starts at 0, 0 with a size of 300 by 20. The move makes it 10, 5 and the resize
    // takes 100 off the width and adds 4 to the height, giving 10, 5, 200, 24. These calls take
    // the amounts as they are, without snapping to the grid.
    d.selectObject(r.report.findObject(QStringLiteral("StudentName")));
    d.moveSelected(10, 5);
    d.resizeSelected(-100, 4);
    EXPECT_TRUE(d.setProperty(QStringLiteral("Font.Size"), QStringLiteral("12")));
    // A value that is not a number and an unknown property are both refused with false. The width
    // of 200 checked below shows that the refused value left nothing behind.
    EXPECT_FALSE(d.setProperty(QStringLiteral("Width"), QStringLiteral("широко")));
    EXPECT_FALSE(d.setProperty(QStringLiteral("NoSuchProperty"), QStringLiteral("1")));
    auto *memo = dynamic_cast<Memo *>(r.report.findObject(QStringLiteral("StudentName")));
    EXPECT_EQ(memo->bounds(), QRectF(10, 5, 200, 24));
    EXPECT_EQ(memo->font.size, 12);

    EXPECT_TRUE(d.deleteSelected());
    EXPECT_EQ(r.report.findObject(QStringLiteral("StudentName")), nullptr);
    // Deleting the page takes the band on it along, and the first page with the objects added to
    // it stays.
    d.selectObject(page);
    EXPECT_TRUE(d.deleteSelected());
    EXPECT_EQ(r.report.pageCount(), 1);
    // What the designer made reads back from its template text.
    Report again;
    // Names are made from the kind and a number, so the first cross table is CrossTab1. Finding
    // them in a fresh report shows that the generated objects can be saved and loaded.
    ReportXml::load(again, ReportXml::save(r.report));
    EXPECT_NE(again.findObject(QStringLiteral("CrossTab1")), nullptr);
    EXPECT_NE(again.findObject(QStringLiteral("Barcode1")), nullptr);
}

namespace {

// A band with room to move in, a second memo and a filled shape.
const char *const kCanvasTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<Report Name="Ведомость">
  <Page Name="Page1">
    <Band Kind="ReportTitle" Name="ReportTitle1" Height="100">
      <Memo Name="StudentName" Left="8" Top="8" Width="200" Height="20" Text="[Students.&quot;fio&quot;]"/>
      <Memo Name="Title" Left="240" Top="8" Width="100" Height="20" Text="Ведомость"/>
      <Shape Name="Box" Left="400" Top="40" Width="60" Height="40" Fill="#ff0000"/>
    </Band>
    <Band Kind="MasterData" Name="MasterData1" Top="120" Height="40"/>
  </Page>
</Report>
)";

// Positions in this template are relative to the band. The drag and size tests work out their
// expected numbers from them, so moving StudentName or Title means reworking those tables.
struct CanvasReport
{
    Report report;
    QByteArray loaded = QByteArray(kCanvasTemplate);
    CanvasReport() { ReportXml::load(report, loaded); }
    // Null when the name is missing or belongs to another kind. The pointer is looked up afresh on
    // each call, which matters after an edit has removed or replaced objects.
    Memo *memo(const char *name) const { return dynamic_cast<Memo *>(report.findObject(QString::fromLatin1(name))); }
};

void canvasMouse(DesignerCanvas *canvas, QEvent::Type type, const QPointF &at, Qt::KeyboardModifiers mods = {})
{
    // Follows Qt's own convention: a move names no button of its own but reports the left one as
    // held, and a release names the left button but no longer counts it as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, canvas->mapToGlobal(at), button, held, mods);
    // The event is delivered before the call returns, so a test can check the report straight
    // after it.
    QApplication::sendEvent(canvas, &e);
}

// Presses at from, moves in two steps to from + by and lets go.
void canvasDrag(DesignerCanvas *canvas, const QPointF &from, const QPointF &by, Qt::KeyboardModifiers mods = {})
{
    // The moves go halfway and then to the full distance, so the canvas handles a drag in progress
    // as well as its end. The release is at the last point and adds no distance.
    canvasMouse(canvas, QEvent::MouseButtonPress, from, mods);
    canvasMouse(canvas, QEvent::MouseMove, from + by / 2, mods);
    canvasMouse(canvas, QEvent::MouseMove, from + by, mods);
    canvasMouse(canvas, QEvent::MouseButtonRelease, from + by, mods);
}

// At full size one widget pixel is one report unit, so the pixel distances in the drag tests can
// be compared with object bounds directly.
DesignerCanvas *canvasAtFullSize(Designer &d)
{
    d.findChild<QAction *>(QStringLiteral("actZoom100"))->trigger();
    return d.findChild<DesignerCanvas *>(QStringLiteral("pageCanvas"));
}

// The first column holds the property name, the second its value. The marker for a missing row
// differs from an empty string, so an absent property is not taken for an empty one.
QString gridValue(Designer &d, const QString &name)
{
    auto *grid = d.findChild<QTableWidget *>(QStringLiteral("propertyGrid"));
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == name)
            return grid->item(row, 1)->text();
    return QStringLiteral("<no row>");
}

// Setting the item's text makes the table report a change, just as typing in the cell does, so the
// designer's own handler applies the value. A name without a row changes nothing.
void gridEdit(Designer &d, const QString &name, const QString &value)
{
    auto *grid = d.findChild<QTableWidget *>(QStringLiteral("propertyGrid"));
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == name)
            grid->item(row, 1)->setText(value);
}

// Clicks at the centre, so nothing else may lie there: a band with an object in its middle would
// give that object the click.
void clickObject(DesignerCanvas *canvas, const ReportObject *o)
{
    const QPointF at = canvas->widgetRect(o).center();
    canvasMouse(canvas, QEvent::MouseButtonPress, at);
    canvasMouse(canvas, QEvent::MouseButtonRelease, at);
}

} // namespace

TEST(DesignerCanvas, DraggingAnObjectMovesItByTheGridStepWithinItsBand)
{
    struct Case
    {
        const char *name;
        QPointF by;
        Qt::KeyboardModifiers mods;
        double left; // < 0: the band's right edge less the width
        double top;
    };
    // The memo starts at 8, 8. A drag by 10, 7 leads to 18, 15, which snaps to the nearest
    // multiples of 4, 20 and 16; Alt keeps 18 and 15. Going past an edge stops at it: 0, 0 at the
    // top left, and at the bottom the band's height of 100 less the memo's 20 gives 80.
    const Case cases[] = {
        {"snapped", QPointF(10, 7), {}, 20, 16},
        {"free with Alt", QPointF(10, 7), Qt::AltModifier, 18, 15},
        {"back to the band's corner", QPointF(-30, -30), {}, 0, 0},
        {"held inside the band", QPointF(3000, 500), {}, -1, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasReport r;
        designerRun(r.report, DesignerRestriction::DontSaveReport, [&](Designer &d) {
            DesignerCanvas *canvas = canvasAtFullSize(d);
            ASSERT_NE(canvas, nullptr);
            EXPECT_EQ(canvas->scale(), 1);
            Memo *memo = r.memo("StudentName");
            canvasDrag(canvas, canvas->widgetRect(memo).center(), c.by, c.mods);
            EXPECT_EQ(d.selectedObject(), memo);
            // The right limit depends on the printable width of the page, so it is worked out from
            // the report here; -1 in the table only marks that case.
            const double left = c.left >= 0 ? c.left : r.report.page(0)->printableWidth() - memo->width;
            EXPECT_DOUBLE_EQ(memo->left, left);
            EXPECT_DOUBLE_EQ(memo->top, c.top);
            EXPECT_EQ(memo->width, 200);
            // The grid must follow a drag on the canvas. The expected value goes through the same
            // number formatting as the template, so that 20 is not compared with 20.0.
            EXPECT_EQ(gridValue(d, QStringLiteral("Left")), AttributeList::numberText(left));
            EXPECT_EQ(gridValue(d, QStringLiteral("Top")), AttributeList::numberText(c.top));
        });
        EXPECT_TRUE(r.report.modified);
        const QByteArray saved = ReportXml::save(r.report);
        EXPECT_NE(saved, r.loaded);
        // Checks both ways: the pair 20, 16 must be in the saved text for the snapped case and
        // must be missing in the other three.
        EXPECT_EQ(saved.contains("Name=\"StudentName\" Left=\"20\" Top=\"16\""), QByteArray(c.name) == "snapped")
            << saved.toStdString();
    }
}

TEST(DesignerCanvas, DraggingAHandleSizesTheSelection)
{
    struct Case
    {
        int handle;
        QPointF by;
        QRectF bounds;
    };
    // The memo covers 8 to 208 across and 8 to 28 down, and the dragged edge snaps to steps of 4.
    // Handle 4 takes the right edge to 229, snapped to 228, and the bottom to 39, snapped to 40,
    // so the size is 220 by 32. Handle 0 moves the left and top edges while the opposite ones
    // stay. Handle 3 stops at width 0 instead of turning the memo over, and handle 5 takes 37 to
    // 36, a height of 28.
    const Case cases[] = {
        {4, QPointF(21, 11), QRectF(8, 8, 220, 32)}, // bottom-right
        {0, QPointF(-8, -4), QRectF(0, 4, 208, 24)}, // top-left
        {3, QPointF(-300, 0), QRectF(8, 8, 0, 20)},  // right side, no further than the left
        {5, QPointF(0, 9), QRectF(8, 8, 200, 28)},   // bottom side
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handle);
        CanvasReport r;
        designerRun(r.report, DesignerRestriction::DontSaveReport, [&](Designer &d) {
            DesignerCanvas *canvas = canvasAtFullSize(d);
            // The handles belong to the selection, so the memo has to be selected before a
            // handle's place can be asked for.
            clickObject(canvas, r.memo("StudentName"));
            ASSERT_EQ(canvas->selected(), r.memo("StudentName"));
            canvasDrag(canvas, canvas->handlePoint(c.handle), c.by);
            EXPECT_EQ(r.memo("StudentName")->bounds(), c.bounds);
            EXPECT_EQ(gridValue(d, QStringLiteral("Width")), AttributeList::numberText(c.bounds.width()));
            EXPECT_EQ(gridValue(d, QStringLiteral("Height")), AttributeList::numberText(c.bounds.height()));
            // The undo step must be named as a sizing of this memo; a press on a handle taken for
            // a move would show here.
            EXPECT_TRUE(d.findChild<QAction *>(QStringLiteral("actUndo"))->text().contains(QStringLiteral("Размер «StudentName»")));
        });
        EXPECT_TRUE(r.report.modified);
        EXPECT_NE(ReportXml::save(r.report), r.loaded);
    }
}

TEST(DesignerCanvas, ArrowsStepShiftArrowsSizeAndDeleteRemoves)
{
    CanvasReport r;
    designerRun(r.report, DesignerRestriction::DontSaveReport, [&](Designer &d) {
        DesignerCanvas *canvas = canvasAtFullSize(d);
        clickObject(canvas, r.memo("Title"));
        // Each arrow key is one step of 4. Right takes the left edge from 240 to 244 and two Downs
        // take the top from 8 to 16; with Shift, Left narrows 100 to 96 and Down raises the height
        // from 20 to 24.
        QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Down);
        QTest::keyClick(canvas, Qt::Key_Down);
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(r.memo("Title")->bounds(), QRectF(244, 16, 96, 24));
        EXPECT_EQ(gridValue(d, QStringLiteral("Top")), QStringLiteral("16"));
        EXPECT_EQ(gridValue(d, QStringLiteral("Width")), QStringLiteral("96"));
        QTest::keyClick(canvas, Qt::Key_Delete);
        EXPECT_EQ(r.report.findObject(QStringLiteral("Title")), nullptr);
        // The designer and the canvas are both asked for their selection, since either one still
        // pointing to the deleted memo would be a dangling pointer.
        EXPECT_EQ(d.selectedObject(), nullptr);
        EXPECT_EQ(canvas->selected(), nullptr);
    });
    EXPECT_TRUE(r.report.modified);
    EXPECT_FALSE(ReportXml::save(r.report).contains("Name=\"Title\""));
}

TEST(DesignerCanvas, ClickSelectsInTheTreeAndGridAndTheTreeSelectsOnTheCanvas)
{
    CanvasReport r;
    designerRun(r.report, DesignerRestriction::DontSaveReport, [&](Designer &d) {
        DesignerCanvas *canvas = canvasAtFullSize(d);
        auto *tree = d.findChild<QTreeWidget *>(QStringLiteral("objectTree"));
        // From here the selection travels from the canvas to the tree, the grid and the text
        // editor; further down it goes the other way, from the tree to the canvas.
        clickObject(canvas, r.memo("Title"));
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Title (Memo)"));
        EXPECT_EQ(gridValue(d, QStringLiteral("Name")), QStringLiteral("Title"));
        EXPECT_EQ(d.findChild<QPlainTextEdit *>(QStringLiteral("memoText"))->toPlainText(), QStringLiteral("Ведомость"));
        // An empty place of a band selects the band.
        ReportObject *band = r.report.findObject(QStringLiteral("MasterData1"));
        clickObject(canvas, band);
        EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("MasterData1 (Band)"));
        EXPECT_EQ(canvas->selected(), band);
        tree->setCurrentItem(designerItem(d, QStringLiteral("Box (Shape)")));
        EXPECT_EQ(canvas->selected(), r.report.findObject(QStringLiteral("Box")));
        EXPECT_EQ(gridValue(d, QStringLiteral("Name")), QStringLiteral("Box"));
    });
    // Selecting is not an edit, whichever side it starts from.
    EXPECT_FALSE(r.report.modified);
    EXPECT_EQ(ReportXml::save(r.report), r.loaded);
}

TEST(DesignerCanvas, PaintsObjectsAsPrintedAndZooms)
{
    CanvasReport r;
    Designer d(r.report, DesignerRestriction::DontSaveReport);
    // The window has to be shown before the scale is checked, because the page width zoom depends
    // on the real width of the scroll area.
    d.show();
    auto *canvas = d.findChild<DesignerCanvas *>(QStringLiteral("pageCanvas"));
    auto *area = d.findChild<QScrollArea *>(QStringLiteral("canvasArea"));
    // Page width at first: the sheet fills the visible width.
    const double paper = r.report.page(0)->paperWidth * kPixelsPerMm;
    // The sheet gets the visible width less one offset on either side. The comparison allows a
    // tiny difference because the scale is a fraction.
    EXPECT_NEAR(canvas->scale(), (area->viewport()->width() - 2 * DesignerCanvas::kPageOffset) / paper, 1e-9);
    d.findChild<QAction *>(QStringLiteral("actZoom100"))->trigger();
    EXPECT_EQ(canvas->scale(), 1);
    const ReportObject *box = r.report.findObject(QStringLiteral("Box"));
    EXPECT_EQ(canvas->widgetRect(box).size(), QSizeF(60, 40));
    // The picture is taken at full size, so the rectangles of the canvas can be used as pixel
    // positions in it.
    const QImage picture = canvas->grab().toImage();
    EXPECT_EQ(picture.pixelColor(canvas->widgetRect(box).center().toPoint()), QColor(Qt::red));
    // The memo's text is drawn: dark pixels inside it, none in the empty band below.
    auto darkPixels = [&](const QRectF &area) {
        // The outer 2 pixels are skipped, so that lines along the edge of an object are not
        // counted as text. A pixel counts as dark below a grey value of 100.
        int n = 0;
        for (int y = int(area.top()) + 2; y < int(area.bottom()) - 2; ++y)
            for (int x = int(area.left()) + 2; x < int(area.right()) - 2; ++x)
                n += qGray(picture.pixel(x, y)) < 100;
        return n;
    };
    EXPECT_GT(darkPixels(canvas->widgetRect(r.memo("Title"))), 10);
    const QRectF band = canvas->widgetRect(r.report.findObject(QStringLiteral("MasterData1")));
    // The check leaves out the top 16 pixels of the band as well as the 2-pixel border, so it
    // covers only the lower part of its 40 units.
    EXPECT_EQ(darkPixels(band.adjusted(0, 16, 0, 0)), 0);
    d.findChild<QAction *>(QStringLiteral("actZoomPageWidth"))->trigger();
    EXPECT_LT(canvas->scale(), 1);
}

TEST(DesignerUndo, EveryEditUndoesToTheSavedBytesAndRedoes)
{
    // The undo text is what follows the prefix in the menu, and the edit gets the designer and the
    // report so that it can work through whichever widget the case is about.
    struct Case
    {
        const char *name;
        const char *undoText;
        std::function<void(Designer &, CanvasReport &)> edit;
    };
    // Each edit must come out as exactly one undo step with its own wording. Selecting, clicking
    // and zooming beforehand must add none, because the shared checks below expect a count of one.
    const Case cases[] = {
        {"move", "Перемещение «StudentName»",
         [](Designer &d, CanvasReport &r) {
             DesignerCanvas *canvas = canvasAtFullSize(d);
             canvasDrag(canvas, canvas->widgetRect(r.memo("StudentName")).center(), QPointF(17, 9));
         }},
        {"size", "Размер «Title»",
         [](Designer &d, CanvasReport &r) {
             DesignerCanvas *canvas = canvasAtFullSize(d);
             clickObject(canvas, r.memo("Title"));
             canvasDrag(canvas, canvas->handlePoint(4), QPointF(12, 12));
         }},
        {"text", "Текст «Title»",
         [](Designer &d, CanvasReport &r) {
             d.selectObject(r.memo("Title"));
             auto *text = d.findChild<QPlainTextEdit *>(QStringLiteral("memoText"));
             // Typing at the end without moving the cursor makes one unbroken run of keys, which
             // is what may join into a single step.
             text->moveCursor(QTextCursor::End);
             for (QChar c : QStringLiteral(" группы"))
                 QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(c), Qt::NoModifier);
         }},
        {"property", "Свойство Font.Size «Title»",
         [](Designer &d, CanvasReport &r) {
             d.selectObject(r.memo("Title"));
             gridEdit(d, QStringLiteral("Font.Size"), QStringLiteral("14"));
         }},
        {"add", "Добавление «Memo1»",
         [](Designer &d, CanvasReport &r) {
             // The new memo goes into the selected band. It is the first one named automatically,
             // hence Memo1 in the expected undo text.
             d.selectObject(r.report.findObject(QStringLiteral("MasterData1")));
             d.findChild<QAction *>(QStringLiteral("actAddMemo"))->trigger();
         }},
        {"delete", "Удаление «Box»",
         [](Designer &d, CanvasReport &r) {
             DesignerCanvas *canvas = canvasAtFullSize(d);
             clickObject(canvas, r.report.findObject(QStringLiteral("Box")));
             QTest::keyClick(canvas, Qt::Key_Delete);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasReport r;
        designerRun(r.report, DesignerRestriction::DontSaveReport, [&](Designer &d) {
            auto *undo = d.findChild<QAction *>(QStringLiteral("actUndo"));
            auto *redo = d.findChild<QAction *>(QStringLiteral("actRedo"));
            EXPECT_FALSE(undo->isEnabled());
            c.edit(d, r);
            // The edited bytes are kept because redo must bring back exactly this state, not just
            // some changed one.
            const QByteArray edited = ReportXml::save(r.report);
            EXPECT_NE(edited, r.loaded);
            EXPECT_TRUE(r.report.modified);
            EXPECT_EQ(d.undoStack()->count(), 1); // typing joins into one step
            EXPECT_EQ(undo->text(), QStringLiteral("Отменить: ") + QString::fromUtf8(c.undoText));
            undo->trigger();
            EXPECT_EQ(ReportXml::save(r.report), r.loaded);
            // Undoing back to the loaded state clears the modified flag, so a user who takes
            // everything back is left with an unchanged report.
            EXPECT_FALSE(r.report.modified);
            EXPECT_FALSE(undo->isEnabled());
            ASSERT_TRUE(redo->isEnabled());
            redo->trigger();
            EXPECT_EQ(ReportXml::save(r.report), edited);
            EXPECT_TRUE(r.report.modified);
            // Ends on the undone state, so the checks after the window has closed show that
            // closing neither redoes the edit nor sets the flag.
            undo->trigger();
        });
        EXPECT_FALSE(r.report.modified);
        EXPECT_EQ(ReportXml::save(r.report), r.loaded);
    }
}

TEST(DesignerUndo, KeysUndoAndRedoAFewStepsAndAnOpenedTemplateStaysModified)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("другой.xml"));
    CanvasReport r;
    // The other template has a MasterData1 but no Title, which lets the test tell below that the
    // contents were really exchanged.
    reporttest::writeBytes(file, QByteArray(kDesignerTemplate));
    setDesignerFileQuestion([&](QWidget *, bool, const QString &) { return file; });
    const auto reset = qScopeGuard([] { setDesignerFileQuestion(nullptr); });
    designerRun(r.report, DesignerRestriction::DontSaveReport, [&](Designer &d) {
        DesignerCanvas *canvas = canvasAtFullSize(d);
        // Keyboard shortcuts work only in the active window, so it is activated before any of them
        // is pressed.
        d.activateWindow();
        clickObject(canvas, r.memo("Title"));
        QTest::keyClick(canvas, Qt::Key_Right);
        QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
        d.selectObject(r.memo("Title"));
        d.setProperty(QStringLiteral("HAlign"), QStringLiteral("Center"));
        const QByteArray edited = ReportXml::save(r.report);
        // The move, the sizing and the property change stay three steps although they follow each
        // other on the same memo.
        EXPECT_EQ(d.undoStack()->count(), 3);
        // Puts the focus on the canvas, so Ctrl+Z and Ctrl+Y are tried from there and not from an
        // editor or the grid.
        canvas->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(ReportXml::save(r.report), r.loaded);
        EXPECT_FALSE(r.report.modified);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(ReportXml::save(r.report), edited);
        EXPECT_TRUE(r.report.modified);
        // After another template was opened there is nothing to go back to.
        d.findChild<QAction *>(QStringLiteral("actOpen"))->trigger();
        // The opened template starts with an empty history. Undoing an old step would apply it to
        // objects that are no longer in the report.
        EXPECT_FALSE(d.findChild<QAction *>(QStringLiteral("actUndo"))->isEnabled());
        EXPECT_NE(r.report.findObject(QStringLiteral("MasterData1")), nullptr);
        EXPECT_EQ(r.report.findObject(QStringLiteral("Title")), nullptr);
    });
    // With no history there is no way back to an unmodified state, so the flag set by opening
    // stays after the window closes.
    EXPECT_TRUE(r.report.modified);
    EXPECT_EQ(ReportXml::save(r.report), QByteArray(kDesignerTemplate));
}

TEST(DesignerGrid, ShowsDefaultsOfPropertiesTheTemplateLeavesOut)
{
    CanvasReport r;
    Designer d(r.report, DesignerRestriction::DontSaveReport);
    // Nearly all of these attributes are absent from the template, and the grid must fill in the
    // value that is in force. Title's Left of 240 is written in the template and checks that a
    // stored value is shown in the same way. Switches appear as 1.
    const struct
    {
        const char *object;
        const char *property;
        const char *value;
    } cases[] = {
        {"Title", "Font.Name", "Arial"}, {"Title", "Font.Size", "10"},  {"Title", "HAlign", "Left"},
        {"Title", "GapLeft", "2"},       {"Title", "Visible", "1"},     {"Title", "WordWrap", "1"},
        {"Title", "Left", "240"},        {"Box", "Frame.Width", "1"},   {"Box", "Shape", "Rectangle"},
        {"MasterData1", "RowCount", "1"}, {"MasterData1", "Left", "0"}, {"Page1", "PaperWidth", "210"},
        {"Page1", "LeftMargin", "10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.property);
        d.selectObject(r.report.findObject(QString::fromLatin1(c.object)));
        EXPECT_EQ(gridValue(d, QString::fromLatin1(c.property)), QString::fromLatin1(c.value));
    }
    // Shown defaults are no change: the template text still leaves them out.
    EXPECT_FALSE(r.report.modified);
    // Filling the grid row by row must not be taken for edits; otherwise just selecting an object
    // would write its defaults into the template.
    EXPECT_EQ(ReportXml::save(r.report), r.loaded);
    d.selectObject(r.memo("Title"));
    // The counterpart to the checks above: a value changed in the same grid does reach the memo
    // and marks the report.
    gridEdit(d, QStringLiteral("Font.Size"), QStringLiteral("12"));
    EXPECT_EQ(r.memo("Title")->font.size, 12);
    EXPECT_TRUE(r.report.modified);
}

TEST(DesignerUndo, CtrlZInTheTextEditorUndoesTheTyping)
{
    CanvasReport r;
    designerRun(r.report, DesignerRestriction::DontSaveReport, [&](Designer &d) {
        d.activateWindow();
        d.selectObject(r.memo("Title"));
        auto *text = d.findChild<QPlainTextEdit *>(QStringLiteral("memoText"));
        // With the focus in the text editor the shortcut has two possible takers, the editor's own
        // undo and the designer's. The checks below require that the report is undone too.
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        for (QChar c : QStringLiteral(" за май"))
            QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // The memo follows the editor key by key; nothing has to be confirmed and the focus need
        // not leave the editor first.
        EXPECT_EQ(r.memo("Title")->text, QStringLiteral("Ведомость за май"));
        // A single Ctrl+Z takes back all seven typed characters, in the editor as well as in the
        // report, and the modified flag with them.
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("Ведомость"));
        EXPECT_EQ(ReportXml::save(r.report), r.loaded);
        EXPECT_FALSE(r.report.modified);
        QTest::keyClick(text, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(r.memo("Title")->text, QStringLiteral("Ведомость за май"));
    });
    // The last key was a redo, so the report is left changed when the designer closes.
    EXPECT_TRUE(r.report.modified);
}

namespace {

// The dataset and field names must match [Students."fio"] in the designer template. Two rows are
// enough to tell a band that runs through the data from one that prints only the first record.
QJsonObject studentsCase()
{
    return QJsonDocument::fromJson(R"({"datasets": [{"name": "Students", "fields": [["fio", "string"]],
        "rows": [["Иванов И. И."], ["Петров П. П."]]}]})")
        .object();
}

} // namespace

TEST(Designer, PreviewShowsTheDesignedReportWithItsDataSets)
{
    DesignedReport r;
    reporttest::CaseData data;
    // The data is loaded into the report before the designer opens, because the preview prepares
    // this same report and needs its datasets.
    data.load(studentsCase(), r.report);
    designerRun(r.report, DesignerRestriction::DontSaveReport, [](Designer &d) {
        d.findChild<QAction *>(QStringLiteral("actPreview"))->trigger();
        // The preview is found as a child of the designer, so it goes away with it at the latest.
        PreviewWindow *w = d.findChild<PreviewWindow *>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->pages().pageCount(), 1);
        // Finds the text of the second row, which shows that the band was printed for the whole
        // dataset.
        EXPECT_TRUE(w->find(QStringLiteral("Петров П. П.")));
        // A second preview replaces the first window.
        EXPECT_NE(d.preview(), nullptr);
        // The count is taken right after the call, so the first window must no longer be a child
        // by then; one merely scheduled for deletion would still be counted.
        EXPECT_EQ(d.findChildren<PreviewWindow *>().size(), 1);
        EXPECT_FALSE(d.undoStack()->canUndo()) << "previewing changes nothing of the template";
    });
}

TEST(Designer, ExportsOfferThePreviewFormatsAndWriteTheDesignedReport)
{
    DesignedReport r;
    reporttest::CaseData data;
    data.load(studentsCase(), r.report);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList asked;
    // Keeps the offered file name but moves it to the temporary directory, so nothing is written
    // to the user's folders. The filters are collected to count the questions.
    setPreviewFileQuestion([&](QWidget *, const QString &, const QString &offered, const QString &filter) {
        asked << filter;
        return dir.filePath(QFileInfo(offered).fileName());
    });
    const auto restore = qScopeGuard([] { setPreviewFileQuestion(nullptr); });
    designerRun(r.report, DesignerRestriction::DontSaveReport, [&](Designer &d) {
        auto *menu = d.findChild<QMenu *>(QStringLiteral("exportMenu"));
        ASSERT_NE(menu, nullptr);
        QStringList formats;
        for (QAction *a : menu->actions())
            formats << a->objectName();
        // The comparison covers the order of the menu as well as its entries, so a format added
        // anywhere needs a change here.
        EXPECT_EQ(formats, (QStringList{QStringLiteral("actExportPdf"), QStringLiteral("actExportXlsx"),
                                        QStringLiteral("actExportOds"), QStringLiteral("actExportOdt"),
                                        QStringLiteral("actExportDocx")}));
        for (QAction *a : menu->actions())
            a->trigger();
    });
    // Each format asks exactly once, so triggering an action neither skips the question nor
    // repeats it.
    EXPECT_EQ(asked.size(), 5);
    for (const char *ext : {"pdf", "xlsx", "ods", "odt", "docx"}) {
        // The offered name comes from the report's name, Список группы, with the extension of the
        // format.
        QFile f(dir.filePath(QStringLiteral("Список группы.") + QString::fromLatin1(ext)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ext;
        // Only a rough check that something was written; the contents of the files are not looked
        // at here.
        EXPECT_GT(f.size(), 100) << ext;
    }
}

TEST(Designer, APreviewThatDoesNotPrepareShowsWhyAndOpensNothing)
{
    DesignedReport r;
    reporttest::CaseData data;
    data.load(studentsCase(), r.report);
    // The template is loaded again with a name that neither the dataset nor the variables of this
    // report know, so preparing it has to fail.
    ReportXml::load(r.report, QByteArray(kDesignerTemplate).replace("[Students.&quot;fio&quot;]", "[НетТакого]"));
    Designer *designer = nullptr;
    // A made-up non-null value that is only compared and never followed. If it is null at the end,
    // preview really ran and returned null.
    PreviewWindow *shown = reinterpret_cast<PreviewWindow *>(1);
    ModalDriver driver;
    driver.then([&](QWidget *modal) {
        designer = qobject_cast<Designer *>(modal);
        ASSERT_NE(designer, nullptr);
        // The failing preview opens a message box that blocks until it is closed. Starting it from
        // a timer lets this step return first, so the driver is free to serve the box.
        QTimer::singleShot(0, designer, [&] { shown = designer->preview(); });
    });
    driver.closeWindow(); // the box that tells why
    // Once the box is gone the designer is the modal window again. Only now has preview returned,
    // so its result can be checked before the designer is closed.
    driver.then([&](QWidget *modal) {
        EXPECT_EQ(modal, designer);
        EXPECT_EQ(shown, nullptr);
        EXPECT_EQ(designer->findChild<PreviewWindow *>(), nullptr);
        designer->accept();
    });
    // The common helper is not used here because it closes the designer after a single step, while
    // this case needs it open across the message box.
    Designer d(r.report, DesignerRestriction::DontSaveReport);
    d.exec();
    EXPECT_EQ(driver.pending(), 0);
    // Two windows are expected, the designer first and the box second; the return to the designer
    // does not count as a new one. The box must name the expression that could not be resolved.
    ASSERT_EQ(driver.seen().size(), 2);
    EXPECT_TRUE(driver.seen()[1].text.contains(QStringLiteral("НетТакого"))) << driver.seen()[1].text.toStdString();
}
