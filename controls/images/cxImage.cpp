/*
 * Shows one picture in a widget and runs the clipboard and file commands that replace, clear or
 * export it. CommandMenu builds the menu on demand, and each command reaches its method through
 * the handler that AddCommand connects, which also asks for the repaint. The commands work on
 * shared state: the picture, the name of the file it came from and the modified flag. paintEvent
 * reads that picture and the layout flags, or paints the empty field when there is none. Until
 * loaded() or setPopupMenu() has supplied a menu, right clicks go to the base class.
 */
#include "cxImage.h"

#include "Exception.h"
#include "xpFileDialogs.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

namespace {

const QColor EmptyGrey(0x80, 0x80, 0x80);

} // namespace

TcxCustomImage::TcxCustomImage(QWidget *parent) : QWidget(parent)
{
    // The background is filled from the palette's Window colour, so the area that a small or
    // proportional picture leaves free appears white.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

// Defined here, where QMenu is a complete type; the header only forward-declares it, and the
// unique_ptr member needs the full type to delete the menu.
TcxCustomImage::~TcxCustomImage() = default;

// Leaves the file name and the modified flag alone, unlike the menu commands, so a caller that
// shows another record's picture sets those itself.
void TcxCustomImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TcxCustomImage::setVisibleButtons(TVisibleButtons buttons)
{
    m_visibleButtons = buttons;
    UpdateCommands();
    update();
}

void TcxCustomImage::SetEmptyText(const QString &text)
{
    if (text == m_emptyText)
        return;
    m_emptyText = text;
    update();
}

void TcxCustomImage::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void TcxCustomImage::setProportional(bool proportional)
{
    m_proportional = proportional;
    update();
}

void TcxCustomImage::setCenter(bool center)
{
    m_center = center;
    update();
}

// A null command, as the separator has, gets no handler. Each entry is still recorded with its
// kind, because UpdateCommands finds the actions to show or hide through that list.
QAction *TcxCustomImage::AddCommand(QMenu *menu, const QString &caption, TVisibleButtonsKind kind,
                                    void (TcxCustomImage::*command)())
{
    QAction *action = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    if (command) {
        const QString name = caption;
        connect(action, &QAction::triggered, this, [this, command, name] {
            xp::runGuarded(this, name, QStringLiteral("forms"), [this, command] {
                (this->*command)();
                // The command methods change m_picture without repainting, so the repaint follows
                // here. A command that throws skips it.
                update();
            });
        });
    }
    m_commands.append({kind, action});
    return action;
}

QMenu *TcxCustomImage::CommandMenu()
{
    if (!m_commandMenu) {
        m_commandMenu = std::make_unique<QMenu>();
        QMenu *menu = m_commandMenu.get();
        using K = TVisibleButtonsKind;
        AddCommand(menu, QStringLiteral("Вырезать"), K::btnCut, &TcxCustomImage::CutToClipboard);
        AddCommand(menu, QStringLiteral("Копировать"), K::btnCopy, &TcxCustomImage::CopyToClipboard);
        AddCommand(menu, QStringLiteral("Вставить"), K::btnPast, &TcxCustomImage::PasteFromClipboard);
        AddCommand(menu, QStringLiteral("Удалить"), K::btnDel, &TcxCustomImage::DeletePicture);
        AddCommand(menu, QStringLiteral("-"), K::btnSeparator, nullptr);
        AddCommand(menu, QStringLiteral("Загрузить"), K::btnLoad, &TcxCustomImage::LoadFromFile);
        AddCommand(menu, QStringLiteral("Сохранить как..."), K::btnSave, &TcxCustomImage::SaveToFile);
        // Earlier calls of setVisibleButtons found m_commands empty and changed no action, so the
        // current set is applied once the actions exist.
        UpdateCommands();
    }
    return m_commandMenu.get();
}

void TcxCustomImage::UpdateCommands()
{
    for (const auto &[kind, action] : m_commands)
        action->setVisible(m_visibleButtons.contains(kind));
}

void TcxCustomImage::loaded()
{
    // Replaces a menu that was set with setPopupMenu before loading ended; one set afterwards
    // stays.
    m_popupMenu = CommandMenu();
}

void TcxCustomImage::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popupMenu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // popup() returns at once; the chosen command runs later through its triggered signal.
    m_popupMenu->popup(event->globalPos());
}

void TcxCustomImage::CutToClipboard()
{
    // The clipboard takes the picture before the member is cleared; in the other order an empty
    // image would be copied.
    QGuiApplication::clipboard()->setImage(m_picture);
    m_picture = QImage();
    m_fileName.clear();
    m_modified = true;
}

void TcxCustomImage::CopyToClipboard()
{
    QGuiApplication::clipboard()->setImage(m_picture);
}

void TcxCustomImage::PasteFromClipboard()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // A clipboard without an image, such as one holding text, leaves the picture, file name and
    // modified flag unchanged.
    if (!data || !data->hasImage())
        return;
    m_picture = qvariant_cast<QImage>(data->imageData());
    m_fileName.clear();
    m_modified = true;
}

void TcxCustomImage::DeletePicture()
{
    m_picture = QImage();
    m_fileName.clear();
    m_modified = true;
}

QString TcxCustomImage::OpenFilter(TImageType type)
{
    return type == TImageType::imgPNG ? QStringLiteral("Файлы изображений PNG (*.png)|*.png")
                                      : QStringLiteral("Файлы изображений JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg");
}

QString TcxCustomImage::SaveFilter(TImageType type)
{
    // The string holds pairs of description and patterns separated by "|", so the second choice is
    // added as one more pair.
    return OpenFilter(type) + QStringLiteral("|Все файлы (*.*)|*.*");
}

static QFileDialog *makeDialog(QWidget *parent, const QString &title, const QString &filter,
                               QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(parent, title);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setNameFilters(xp::filterToNameFilters(filter));
    // Keeps the filter in its original "|" form on the dialog, beside the converted name filters.
    dialog->setProperty("xpFilter", filter);
    return dialog;
}

QFileDialog *TcxCustomImage::OpenDialog()
{
    if (!m_openDialog)
        m_openDialog = makeDialog(this, QStringLiteral("Загрузить из файла"), OpenFilter(m_imageType),
                                  QFileDialog::AcceptOpen);
    return m_openDialog;
}

QFileDialog *TcxCustomImage::SaveDialog()
{
    if (!m_saveDialog)
        m_saveDialog = makeDialog(this, QStringLiteral("Сохранить файл как"), SaveFilter(m_imageType),
                                  QFileDialog::AcceptSave);
    return m_saveDialog;
}

void TcxCustomImage::LoadFromFile()
{
    const QString file = xp::runFileDialog(*OpenDialog());
    // An empty name means that no file was chosen, which is not an error.
    if (file.isEmpty())
        return;
    QImageReader reader(file);
    QImage image = reader.read();
    // The file is decoded into a local image first, so a failed read throws with the old picture,
    // file name and modified flag intact.
    if (image.isNull())
        throw EInOutError(QStringLiteral("Не удалось загрузить изображение \"%1\": %2").arg(file, reader.errorString()));
    m_picture = std::move(image);
    m_fileName = file;
    m_modified = true;
}

void TcxCustomImage::SaveToFile()
{
    QFileDialog *dialog = SaveDialog();
    if (!m_fileName.isEmpty())
        dialog->selectFile(m_fileName);
    const QString file = xp::runFileDialog(*dialog);
    if (file.isEmpty())
        return;
    // A name without a known extension is written in the control's format.
    QByteArray format = QFileInfo(file).suffix().toLower().toLatin1();
    // The suffix picks the format: "photo.PNG" is written as PNG even when ImageType is JPEG.
    // "photo" and "photo.v2" have no supported suffix and fall back to ImageType, with the file
    // name left as typed.
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = m_imageType == TImageType::imgPNG ? "png" : "jpg";
    QImageWriter writer(file, format);
    if (!writer.write(m_picture))
        throw EInOutError(QStringLiteral("Не удалось сохранить изображение \"%1\": %2").arg(file, writer.errorString()));
}

void TcxCustomImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect client = rect();
    if (!m_picture.isNull()) {
        QRect target(QPoint(0, 0), m_picture.size());
        // Without Stretch the picture keeps its own size and is cut off at the widget's edges;
        // Proportional matters only together with Stretch. For example, a 400x200 picture in a
        // 200x200 widget is fitted to 200x100, and Center then moves its top from 0 to 50. Smaller
        // pictures are enlarged in the same way.
        if (m_stretch) {
            target = client;
            if (m_proportional) {
                const QSize fitted = m_picture.size().scaled(client.size(), Qt::KeepAspectRatio);
                target = QRect(QPoint(0, 0), fitted);
            }
        }
        if (m_center)
            target.moveCenter(client.center());
        painter.drawImage(target, m_picture);
        return;
    }
    painter.fillRect(client, Qt::white);
    if (!m_emptyText.isEmpty()) {
        painter.setFont(font());
        painter.setPen(EmptyGrey);
        painter.drawText(client, Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
    }
    painter.setPen(EmptyGrey);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // without the adjustment both would fall outside the widget.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
}
