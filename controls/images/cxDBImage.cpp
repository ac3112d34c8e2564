#include "cxDBImage.h"

#include "ExifOrientation.h"
#include "xpFileDialogs.h"
#include "xpMessageDlg.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <cmath>
#include <cstring>

int GetJpegExifOrientation(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    return xp::jpegExifOrientation(file.readAll());
}

namespace {

QImage quarterTurn(const QImage &source)
{
    const int w = source.width();
    const int h = source.height();
    QImage turned(h, w, source.format());
    turned.setColorTable(source.colorTable());
    turned.setDotsPerMeterX(source.dotsPerMeterY());
    turned.setDotsPerMeterY(source.dotsPerMeterX());
    const int depth = source.depth();
    if (depth >= 8) {
        const int bytes = depth / 8;
        for (int y = 0; y < h; ++y) {
            const uchar *from = source.constScanLine(y);
            for (int x = 0; x < w; ++x)
                std::memcpy(turned.scanLine(x) + (h - 1 - y) * bytes, from + x * bytes, size_t(bytes));
        }
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                turned.setPixel(h - 1 - y, x, uint(source.pixelIndex(x, y)));
    }
    return turned;
}

} // namespace

void RotatePicture(QImage &picture, int degrees)
{
    const int angle = ((degrees % 360) + 360) % 360;
    if (angle % 90 != 0 || picture.isNull())
        return;
    for (int turns = angle / 90; turns > 0; --turns)
        picture = quarterTurn(picture);
}

void FitPictureInto(QImage &picture, int maxWidth, int maxHeight)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w == 0 || h == 0)
        return;
    const double scale = std::min(double(maxHeight) / h, double(maxWidth) / w);
    if (scale >= 1)
        return;
    const int newWidth = std::max(1, int(std::nearbyint(w * scale)));
    const int newHeight = std::max(1, int(std::nearbyint(h * scale)));
    picture = picture.scaled(newWidth, newHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB888);
}

TcxDBImage::TcxDBImage(QWidget *parent) : TDBImage(parent)
{
    WriteHeader = false;
    CreateMenu();
    m_popupMenu = m_menu.get();
}

TcxDBImage::~TcxDBImage() = default;

void TcxDBImage::AddCommand(const QString &caption, TVisibleButtonsKind kind, void (TcxDBImage::*command)())
{
    QAction *action = caption == QLatin1String("-") ? m_menu->addSeparator() : m_menu->addAction(caption);
    if (command)
        connect(action, &QAction::triggered, this, [this, command, caption] {
            xp::runGuarded(this, caption, QStringLiteral("forms"), [this, command] {
                (this->*command)();
                update();
            });
        });
    m_commands.append({kind, action});
}

void TcxDBImage::CreateMenu()
{
    if (m_menu)
        return;
    m_menu = std::make_unique<QMenu>();
    using K = TVisibleButtonsKind;
    AddCommand(QStringLiteral("Вырезать"), K::btnCut, &TcxDBImage::CutToClipboard);
    AddCommand(QStringLiteral("Копировать"), K::btnCopy, &TcxDBImage::CopyToClipboard);
    AddCommand(QStringLiteral("Вставить"), K::btnPast, &TcxDBImage::PasteFromClipboard);
    AddCommand(QStringLiteral("Удалить"), K::btnDel, &TcxDBImage::DeletePicture);
    AddCommand(QStringLiteral("-"), K::btnSeparator, nullptr);
    AddCommand(QStringLiteral("Загрузить"), K::btnLoad, &TcxDBImage::LoadFromFile);
    AddCommand(QStringLiteral("Сохранить как..."), K::btnSave, &TcxDBImage::SaveToFile);
    // As built: delete, the separator and load.
    for (const auto &[kind, action] : m_commands)
        action->setVisible(kind == K::btnDel || kind == K::btnSeparator || kind == K::btnLoad);
}

void TcxDBImage::setVisibleButtons(TVisibleButtons buttons)
{
    m_visibleButtons = buttons;
    CreateMenu();
    for (const auto &[kind, action] : m_commands)
        action->setVisible(buttons.contains(kind));
    update();
}

void TcxDBImage::loaded()
{
    OnDBImageRead = [this](QObject *, QString &ext) {
        ext = m_imageType == TImageType::imgPNG ? QStringLiteral("png") : QStringLiteral("jpg");
    };
    WriteHeader = false;
    m_popupMenu = m_menu.get();
}

void TcxDBImage::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popupMenu) {
        TDBImage::contextMenuEvent(event);
        return;
    }
    m_popupMenu->popup(event->globalPos());
}

QByteArray TcxDBImage::StoredFormat() const
{
    return m_imageType == TImageType::imgPNG ? QByteArray("png") : QByteArray("jpg");
}

QString TcxDBImage::Filter(TImageType type)
{
    return type == TImageType::imgPNG ? QStringLiteral("PNG Image File (*.png)|*.png")
                                      : QStringLiteral("JPEG Image File (*.jpg;*.jpeg)|*.jpg;*.jpeg");
}

static QFileDialog *makeImageDialog(QWidget *parent, const QString &filter, QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setNameFilters(xp::filterToNameFilters(filter));
    dialog->setProperty("xpFilter", filter);
    return dialog;
}

QFileDialog *TcxDBImage::OpenDialog()
{
    if (!m_openDialog)
        m_openDialog = makeImageDialog(this, Filter(m_imageType), QFileDialog::AcceptOpen);
    return m_openDialog;
}

QFileDialog *TcxDBImage::SaveDialog()
{
    if (!m_saveDialog)
        m_saveDialog = makeImageDialog(this, Filter(m_imageType), QFileDialog::AcceptSave);
    return m_saveDialog;
}

void TcxDBImage::CutToClipboard()
{
    QGuiApplication::clipboard()->setImage(Picture());
    SetPicture(QImage(), StoredFormat());
}

void TcxDBImage::CopyToClipboard()
{
    QGuiApplication::clipboard()->setImage(Picture());
}

void TcxDBImage::PasteFromClipboard()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return;
    const QImage pasted = qvariant_cast<QImage>(data->imageData());
    if (pasted.isNull())
        return;
    QImage target(pasted.size(), m_imageType == TImageType::imgPNG ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    target.fill(m_imageType == TImageType::imgPNG ? Qt::transparent : Qt::white);
    {
        QPainter painter(&target);
        painter.drawImage(0, 0, pasted);
    }
    SetPicture(target, StoredFormat());
}

void TcxDBImage::DeletePicture()
{
    SetPicture(QImage(), StoredFormat());
}

void TcxDBImage::LoadFromFile()
{
    const QString file = xp::runFileDialog(*OpenDialog());
    if (file.isEmpty())
        return;
    QImageReader reader(file);
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    if (picture.isNull()) {
        xp::messageDlg(this, QStringLiteral("Ошибка"), QStringLiteral("Неверный формат изображения!"),
                       QMessageBox::Warning, {{mrCancel, QStringLiteral("Закрыть")}}, mrCancel);
        return;
    }
    if (m_imageType == TImageType::imgJPEG) {
        switch (GetJpegExifOrientation(file)) {
        case 3: RotatePicture(picture, 180); break;
        case 6: RotatePicture(picture, 90); break;
        case 8: RotatePicture(picture, 270); break;
        default: break;
        }
        SetPicture(picture, "jpg", 85);
    } else {
        // Stored as PNG whatever the file was: the field is read back as PNG.
        SetPicture(picture, "png");
    }
}

void TcxDBImage::SaveToFile()
{
    const QString file = xp::runFileDialog(*SaveDialog());
    if (file.isEmpty() || PictureData().isEmpty())
        return;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(PictureData()) != PictureData().size())
        throw EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(file, out.errorString()));
}
