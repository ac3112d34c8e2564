/*
 * Drives an image control mostly through the commands of its own menu and checks the picture, the
 * clipboard, the Modified flag and the painted pixels afterwards. Commands are found by their
 * Russian captions, so the captions are part of what is tested. A runner installed for the length
 * of a test answers the file dialogs with a path, or with an empty string for a cancel. Modified
 * and the clipboard keep their state from one step to the next, so the order of steps inside a
 * test matters.
 */
#include "cxImage.h"
#include "xpFileDialogs.h"

#include "ControlsTestSupport.h"
#include "Exception.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Keeps the menu's order and writes a separator as "-", so one list comparison covers captions,
// order and separators.
QStringList visibleCommands(QMenu *menu)
{
    QStringList captions;
    for (QAction *action : menu->actions())
        if (action->isVisible())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

// Finds hidden commands too. Callers trigger the result without a check, so the caption must match
// the menu's text exactly.
QAction *command(QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// One colour throughout, so a test can judge the whole picture by its pixel (0, 0).
QImage sample(QColor colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The runner is shared by the whole program, so it is taken out again even when an ASSERT leaves
// the test early. Declare the scope after the locals its lambda captures, so that it goes before
// they do. Scopes do not nest: the end of one leaves no runner, not the previous one.
struct RunnerScope
{
    explicit RunnerScope(xp::FileDialogRunner runner) { xp::setFileDialogRunner(std::move(runner)); }
    ~RunnerScope() { xp::setFileDialogRunner(nullptr); }
};

TEST(Image, MenuShowsTheVisibleCommands)
{
    TcxImage image;
    // 63 is the six lowest bits set, which matches the six captions expected below.
    EXPECT_EQ(image.VisibleButtons().bits(), 63u);
    const QStringList six{"Вырезать", "Копировать", "Вставить", "Удалить", "Загрузить", "Сохранить как..."};
    EXPECT_EQ(visibleCommands(image.CommandMenu()), six);
    // 127 adds the bit worth 64. The captions stay the same six; what appears is the separator
    // after the fourth.
    image.setVisibleButtons(TVisibleButtons::fromBits(127));
    EXPECT_EQ(visibleCommands(image.CommandMenu()),
              (QStringList{"Вырезать", "Копировать", "Вставить", "Удалить", "-", "Загрузить", "Сохранить как..."}));
    image.setVisibleButtons({TVisibleButtonsKind::btnLoad, TVisibleButtonsKind::btnSave});
    EXPECT_EQ(visibleCommands(image.CommandMenu()), (QStringList{"Загрузить", "Сохранить как..."}));
}

TEST(Image, LoadingEndMakesTheCommandMenuThePopupMenu)
{
    TcxImage image;
    // The popup menu is set by loaded(), not by the constructor, and is then the very object
    // CommandMenu returns.
    EXPECT_EQ(image.PopupMenu(), nullptr);
    image.loaded();
    EXPECT_EQ(image.PopupMenu(), image.CommandMenu());
}

TEST(Image, EmptyImageIsWhiteInAGreyFrameWithGreyCentredText)
{
    const QColor grey(0x80, 0x80, 0x80);
    TcxImage image;
    image.resize(160, 100);
    image.SetEmptyText(QStringLiteral("Нет фото"));
    const QImage shot = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect all = shot.rect();
    // The points assume one image pixel for each widget pixel: at 160 by 100 the last column is
    // 159 and the last row 99.
    for (const QPoint p : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight(), QPoint(80, 0),
                           QPoint(0, 50), QPoint(159, 50), QPoint(80, 99)})
        EXPECT_EQ(QColor(shot.pixel(p)), grey) << p.x() << "," << p.y();
    // White at (1, 1) shows that the frame is one pixel thick; (150, 90) lies well away from the
    // centred text.
    EXPECT_EQ(QColor(shot.pixel(1, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(150, 90)), QColor(Qt::white));

    // Cuts off the frame, which would otherwise count as ink. The inner rectangle is 158 by 98
    // with its centre at (79, 49).
    const QRect inner = all.adjusted(1, 1, -1, -1);
    const QRect text = xp::testing::inkBounds(shot, Qt::white, inner);
    ASSERT_FALSE(text.isNull());
    // Glyphs need not fill their layout box evenly, so the ink may lie up to two pixels off the
    // centre.
    EXPECT_LE(std::abs(text.center().x() - inner.center().x()), 2);
    EXPECT_LE(std::abs(text.center().y() - inner.center().y()), 2);
    EXPECT_GT(xp::testing::countPixels(shot, grey, text), 0) << "the text is grey";
    // Smoothed edges blend grey into white, so shades other than 0x80 are accepted as long as the
    // three channels stay equal.
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) {
            const QColor c(shot.pixel(x, y));
            ASSERT_EQ(c.red(), c.green()) << "only grey tones";
            ASSERT_EQ(c.green(), c.blue());
        }

    image.SetEmptyText(QString());
    const QImage blank = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(xp::testing::inkBounds(blank, Qt::white, inner).isNull());
}

TEST(Image, ClipboardAndDeleteCommandsSetModified)
{
    TcxImage image;
    QClipboard *clipboard = QGuiApplication::clipboard();
    image.setPicture(sample(Qt::red));
    command(image.CommandMenu(), QStringLiteral("Копировать"))->trigger();
    // Neither setPicture nor copying counts as a change by the user.
    EXPECT_FALSE(image.Modified());
    EXPECT_EQ(clipboard->image().pixelColor(0, 0), QColor(Qt::red));

    command(image.CommandMenu(), QStringLiteral("Удалить"))->trigger();
    EXPECT_FALSE(image.HasPicture());
    EXPECT_TRUE(image.Modified());

    // Cleared so that the next check sees the paste set the flag, not the deletion before it. The
    // paste relies on the red image that the copy left on the clipboard.
    image.setModified(false);
    command(image.CommandMenu(), QStringLiteral("Вставить"))->trigger();
    ASSERT_TRUE(image.HasPicture());
    EXPECT_EQ(image.Picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(image.Modified());

    image.setPicture(sample(Qt::blue));
    image.setModified(false);
    command(image.CommandMenu(), QStringLiteral("Вырезать"))->trigger();
    EXPECT_FALSE(image.HasPicture());
    EXPECT_TRUE(image.Modified());
    EXPECT_EQ(clipboard->image().pixelColor(0, 0), QColor(Qt::blue));

    // Text replaces the blue image on the clipboard. The cut has already emptied the control, so a
    // picture found after this paste could only come from the paste.
    clipboard->setText(QStringLiteral("не картинка"));
    image.setModified(false);
    command(image.CommandMenu(), QStringLiteral("Вставить"))->trigger();
    EXPECT_FALSE(image.HasPicture());
    EXPECT_FALSE(image.Modified()) << "nothing to paste";
}

TEST(Image, DialogsKeepTheFilterOfTheirFirstUse)
{
    TcxImage image;
    image.setImageType(TImageType::imgPNG);
    QFileDialog *open = image.OpenDialog();
    EXPECT_EQ(open->windowTitle(), QStringLiteral("Загрузить из файла"));
    EXPECT_EQ(open->property("xpFilter").toString(), QStringLiteral("Файлы изображений PNG (*.png)|*.png"));
    image.setImageType(TImageType::imgJPEG);
    // The dialog is made once and reused: the type is JPEG by now, but the filter still says PNG.
    EXPECT_EQ(image.OpenDialog(), open);
    EXPECT_EQ(open->property("xpFilter").toString(), QStringLiteral("Файлы изображений PNG (*.png)|*.png"));
    // First use of the save dialog, so it takes the current type, JPEG. Its filter holds two pairs
    // of name and mask, hence two name filters; "*.jpg;*.jpeg" is a single mask.
    QFileDialog *save = image.SaveDialog();
    EXPECT_EQ(save->windowTitle(), QStringLiteral("Сохранить файл как"));
    EXPECT_EQ(save->property("xpFilter").toString(),
              QStringLiteral("Файлы изображений JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Все файлы (*.*)|*.*"));
    EXPECT_EQ(save->nameFilters().size(), 2);
    EXPECT_EQ(TcxCustomImage::SaveFilter(TImageType::imgPNG),
              QStringLiteral("Файлы изображений PNG (*.png)|*.png|Все файлы (*.*)|*.*"));
}

TEST(Image, SaveAndLoadThroughTheDialogs)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("фото.png"));
    QString proposed;
    // Both dialogs get the same path, so the second control loads what the first one saved. The
    // proposed name is noted only for the save dialog.
    RunnerScope runner([&](QFileDialog &dialog) {
        if (dialog.acceptMode() == QFileDialog::AcceptSave)
            proposed = dialog.selectedFiles().value(0);
        return file;
    });
    TcxImage image;
    image.SetFileName(file);
    image.setPicture(sample(Qt::green));
    command(image.CommandMenu(), QStringLiteral("Сохранить как..."))->trigger();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("фото.png")) << "FileName is proposed";

    // A fresh control, so its picture can only come from the file. PNG is lossless, which allows
    // an exact colour comparison.
    TcxImage other;
    command(other.CommandMenu(), QStringLiteral("Загрузить"))->trigger();
    ASSERT_TRUE(other.HasPicture());
    EXPECT_EQ(other.Picture().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(other.Modified());
}

TEST(Image, FailedLoadIsReportedNotThrownThroughTheMenu)
{
    xp::testing::ControlDialogsScope scope;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("broken.jpg"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    RunnerScope runner([&](QFileDialog &) { return file; });
    TcxImage image;
    EXPECT_THROW(image.LoadFromFile(), EInOutError) << "the command itself raises to its caller";
    command(image.CommandMenu(), QStringLiteral("Загрузить"))->trigger();
    // The direct call above threw and showed nothing, so the single report belongs to the menu
    // command.
    ASSERT_EQ(scope.dialogs.calls().size(), 1);
    EXPECT_EQ(scope.dialogs.calls()[0].operation, QStringLiteral("ShowErrorReport"));
    EXPECT_TRUE(scope.dialogs.calls()[0].texts.value(0).contains(file));
    EXPECT_FALSE(image.Modified());
}

TEST(Image, CancelledDialogChangesNothing)
{
    // An empty path stands for a cancelled dialog; the old picture must survive it.
    RunnerScope runner([](QFileDialog &) { return QString(); });
    TcxImage image;
    image.setPicture(sample(Qt::red));
    image.LoadFromFile();
    EXPECT_EQ(image.Picture().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(image.Modified());
}

} // namespace
