/*
 * Fills a 16 by 16 image list with icons of the platform style, so that buttons can ask for a
 * glyph by its fixed index.
 */
#include "xpImagesModule.h"

#include "TImageList.h"

#include <QApplication>
#include <QStyle>

TImagesModule::TImagesModule(QObject *Owner)
    : QObject(Owner)
{
    setObjectName(QStringLiteral("ImagesModule"));
    ProgrammButtonImages = new TImageList(this, 16, 16);
    ProgrammButtonImages->setObjectName(QStringLiteral("ProgrammButtonImages"));
    // The glyphs by the indices the buttons use; the platform style draws them.
    QStyle *style = QApplication::style();
    auto glyph = [style](QStyle::StandardPixmap p) { return style ? style->standardIcon(p).pixmap(16, 16) : QPixmap(); };
    // The position in the list is the index, so the unused places 3 to 21 get a file icon;
    // skipping them would move the save glyph away from 22.
    for (int i = 0; i <= 22; ++i) {
        QStyle::StandardPixmap p = QStyle::SP_FileIcon;
        if (i == 0)
            p = QStyle::SP_DialogOkButton;
        else if (i == 1)
            p = QStyle::SP_DialogCancelButton;
        else if (i == 2)
            p = QStyle::SP_FileDialogDetailedView;
        else if (i == 22)
            p = QStyle::SP_DialogSaveButton;
        ProgrammButtonImages->Add(glyph(p));
    }
}
