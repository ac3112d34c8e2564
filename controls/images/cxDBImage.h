#pragma once

#include "DBImage.h"
#include "cxCommonTypes.h"
#include "xpComponent.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class QAction;
class QFileDialog;
class QMenu;

// The orientation (1 to 8) recorded in a JPEG file's Exif data; 1 when the
// file cannot be read or records none.
int GetJpegExifOrientation(const QString &fileName);
// Turns the picture clockwise by 0, 90, 180 or 270 degrees (the angle is
// taken modulo 360; other angles leave it as it is). Each quarter turn
// copies pixel (x, y) to (old height - 1 - y, x) in the same pixel format.
void RotatePicture(QImage &picture, int degrees);
// Shrinks the picture to fit into the box, keeping its proportions (sizes
// rounded halves to even, at least 1), smoothly, as a 24-bit picture; a
// picture that fits is left as it is.
void FitPictureInto(QImage &picture, int maxWidth, int maxHeight);

// The photograph or icon of a record form, bound to a binary field. Its
// context menu offers "Вырезать", "Копировать", "Вставить", "Удалить", "-",
// "Загрузить", "Сохранить как..." as VisibleButtons allows (at first
// "Удалить", "-" and "Загрузить"). The field holds a JPEG or PNG file as
// ImageType says, with no header: every picture the control writes is
// encoded in that format (a loaded JPEG upright by its Exif orientation,
// quality 85).
class TcxDBImage : public TDBImage, public xp::TLoadable
{
    Q_OBJECT
public:
    explicit TcxDBImage(QWidget *parent = nullptr);
    ~TcxDBImage() override;

    TVisibleButtons VisibleButtons() const { return m_visibleButtons; }
    void setVisibleButtons(TVisibleButtons buttons);
    TImageType ImageType() const { return m_imageType; }
    void setImageType(TImageType type) { m_imageType = type; }

    QMenu *ContextMenu() const { return m_menu.get(); }
    QMenu *PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    // The dialogs, made on first use with the filter of the ImageType then.
    QFileDialog *OpenDialog();
    QFileDialog *SaveDialog();
    static QString Filter(TImageType type);

    // The menu's commands.
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void DeletePicture();
    void LoadFromFile();
    void SaveToFile();

    void loaded() override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QByteArray StoredFormat() const;
    void CreateMenu();
    void AddCommand(const QString &caption, TVisibleButtonsKind kind, void (TcxDBImage::*command)());

    TImageType m_imageType = TImageType::imgJPEG;
    TVisibleButtons m_visibleButtons{TVisibleButtonsKind::btnDel, TVisibleButtonsKind::btnLoad};
    std::unique_ptr<QMenu> m_menu;
    QMenu *m_popupMenu = nullptr;
    QList<std::pair<TVisibleButtonsKind, QAction *>> m_commands;
    QFileDialog *m_openDialog = nullptr;
    QFileDialog *m_saveDialog = nullptr;
};
