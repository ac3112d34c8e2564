#pragma once

#include "cxCommonTypes.h"
#include "cxproperties.h"
#include "xpComponent.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QAction;
class QFileDialog;
class QMenu;

// An image with picture commands (cut, copy, paste, delete, load, save) in
// its context menu, and an empty state painted as a white field in a grey
// frame with a grey centred EmptyText.
class TcxCustomImage : public QWidget, public xp::TLoadable
{
    Q_OBJECT
public:
    explicit TcxCustomImage(QWidget *parent = nullptr);
    ~TcxCustomImage() override;

    using QWidget::setStyle;
    TcxCustomEditProperties *Properties() const { return m_cxProperties; }
    void setProperties(TcxCustomEditProperties *properties) { m_cxProperties = properties; }
    TcxEditStyle *Style() const { return m_cxStyle; }
    void setStyle(TcxEditStyle *style) { m_cxStyle = style; }

    const QImage &Picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    bool HasPicture() const { return !m_picture.isNull(); }

    TImageType ImageType() const { return m_imageType; }
    void setImageType(TImageType type) { m_imageType = type; }
    // Which commands the menu shows (63: all six, without the separator).
    TVisibleButtons VisibleButtons() const { return m_visibleButtons; }
    void setVisibleButtons(TVisibleButtons buttons);
    const QString &EmptyText() const { return m_emptyText; }
    void SetEmptyText(const QString &text);
    // The file the picture was last loaded from; empty after a paste, cut or delete.
    const QString &FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    bool Modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    bool Stretch() const { return m_stretch; }
    void setStretch(bool stretch);
    bool Proportional() const { return m_proportional; }
    void setProportional(bool proportional);
    bool Center() const { return m_center; }
    void setCenter(bool center);

    // The command menu, made on first need.
    QMenu *CommandMenu();
    // The context menu (the command menu once loading has ended).
    QMenu *PopupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu) { m_popupMenu = menu; }

    // The commands; load and save raise the graphics or file error.
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void DeletePicture();
    void LoadFromFile();
    void SaveToFile();

    // The dialogs, made on first use with the filter of the ImageType then.
    QFileDialog *OpenDialog();
    QFileDialog *SaveDialog();
    static QString OpenFilter(TImageType type);
    static QString SaveFilter(TImageType type);

    void loaded() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void UpdateCommands();
    QAction *AddCommand(QMenu *menu, const QString &caption, TVisibleButtonsKind kind, void (TcxCustomImage::*command)());

    TcxCustomEditProperties *m_cxProperties = nullptr;
    TcxEditStyle *m_cxStyle = nullptr;
    QImage m_picture;
    TImageType m_imageType = TImageType::imgJPEG;
    TVisibleButtons m_visibleButtons = TVisibleButtons::fromBits(63);
    QString m_emptyText;
    QString m_fileName;
    bool m_modified = false;
    bool m_stretch = false;
    bool m_proportional = false;
    bool m_center = false;
    std::unique_ptr<QMenu> m_commandMenu;
    QMenu *m_popupMenu = nullptr;
    QList<std::pair<TVisibleButtonsKind, QAction *>> m_commands;
    QFileDialog *m_openDialog = nullptr;
    QFileDialog *m_saveDialog = nullptr;
};

class TcxImage : public TcxCustomImage
{
    Q_OBJECT
public:
    explicit TcxImage(QWidget *parent = nullptr) : TcxCustomImage(parent) {}
};
