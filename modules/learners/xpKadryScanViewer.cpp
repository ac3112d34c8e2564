/*
 * Builds a panel that shows the JPEG files of one folder, one page at a time, and turns the shown
 * page in quarter turns. Load lists the file names and shows the first; Next and Back move the
 * index through showPage, which reads the file again and drops any rotation. The rotate methods
 * redraw from the unturned page kept in memory, so the file on disk is not touched. The button
 * clicks are not connected here: the owner of the viewer does that.
 */
#include "xpKadryScanViewer.h"

#include "AdvGlowButton.h"
#include "cxDBImage.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

QImage RotateBitmap(const QImage &Picture, int Quarters)
{
    QImage copy = Picture.copy();
    // The double remainder brings negative and large counts into 0 to 3: -1 becomes 3, so 270
    // degrees, and 5 becomes 1, so 90 degrees.
    RotatePicture(copy, ((Quarters % 4) + 4) % 4 * 90);
    return copy;
}

TLearnerScanViewer::TLearnerScanViewer(QFrame *Panel) : QObject(Panel)
{
    auto *column = new QVBoxLayout(Panel);
    auto *caption = new QLabel(QStringLiteral("Файлы личного дела"), Panel);
    caption->setObjectName(QStringLiteral("pnlPFCaption"));
    column->addWidget(caption);
    auto *rotation = new QHBoxLayout;
    const auto button = [Panel](const char *Name, const QString &Text) {
        auto *b = new TAdvGlowButton(Panel);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Text);
        b->setAutoDefault(false);
        return b;
    };
    btnRotateLeft = button("btnRotateLeft", QStringLiteral("⟲"));
    btnRotateRight = button("btnRotateRight", QStringLiteral("⟳"));
    rotation->addWidget(btnRotateLeft);
    rotation->addWidget(btnRotateRight);
    column->addLayout(rotation);
    PFScroll = new QScrollArea(Panel);
    PFScroll->setObjectName(QStringLiteral("PFScroll"));
    cxPFImage = new QLabel(PFScroll);
    cxPFImage->setObjectName(QStringLiteral("cxPFImage"));
    PFScroll->setWidget(cxPFImage);
    column->addWidget(PFScroll, 1);
    auto *navigation = new QHBoxLayout;
    advGlBtBack = button("advGlBtBack", QStringLiteral("Назад"));
    lbNumFromCount = new QLabel(Panel);
    lbNumFromCount->setObjectName(QStringLiteral("lbNumFromCount"));
    advGlBtNext = button("advGlBtNext", QStringLiteral("Вперёд"));
    navigation->addWidget(advGlBtBack);
    navigation->addWidget(lbNumFromCount, 1, Qt::AlignCenter);
    navigation->addWidget(advGlBtNext);
    RSCheckBox = new QCheckBox(Panel);
    RSCheckBox->setObjectName(QStringLiteral("RSCheckBox"));
    navigation->addWidget(RSCheckBox);
    column->addLayout(navigation);
    advGlBtBack->setEnabled(false);
    advGlBtNext->setEnabled(false);
}

void TLearnerScanViewer::Load(const QString &Folder)
{
    m_folder = Folder;
    // The old list is dropped before the folder is looked at, so an empty folder name leaves the
    // viewer without pages instead of with the previous ones.
    m_files.clear();
    m_index = 0;
    m_rotation = 0;
    m_page = QImage();
    cxPFImage->setProperty("Tag", 0);
    advGlBtBack->setEnabled(false);
    advGlBtNext->setEnabled(false);
    if (!Folder.isEmpty()) {
        const QDir dir(Folder);
        for (const char *pattern : {"*.jpg", "*.jpeg"})
            m_files += dir.entryList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Name);
    }
    if (m_files.isEmpty()) {
        cxPFImage->clear();
        cxPFImage->resize(0, 0);
    } else {
        showPage(0);
        advGlBtNext->setEnabled(m_files.size() > 1);
    }
    updateLabel();
}

// Index must be a valid position in m_files, which the callers check first. The buttons and the
// page label are left to the callers too.
void TLearnerScanViewer::showPage(int Index)
{
    m_index = Index;
    m_rotation = 0;
    m_page = QImage(QDir(m_folder).filePath(m_files.at(Index)));
    cxPFImage->setProperty("Tag", Index);
    showPicture(m_page);
}

void TLearnerScanViewer::showPicture(const QImage &Picture)
{
    cxPFImage->setPixmap(QPixmap::fromImage(Picture));
    // The scroll area does not resize its widget by itself, so the label takes the picture's size
    // and the scroll bars follow from that.
    cxPFImage->resize(Picture.size());
    PFScroll->widget()->updateGeometry();
}

QImage TLearnerScanViewer::Shown() const
{
    return cxPFImage->pixmap().toImage();
}

void TLearnerScanViewer::updateLabel()
{
    lbNumFromCount->setText(m_files.isEmpty() ? QString()
                                              : QStringLiteral("Файл ") + QString::number(m_index + 1)
                                                    + QStringLiteral(" из ") + QString::number(m_files.size()));
}

void TLearnerScanViewer::Next()
{
    // On the last page, and with an empty list, nothing is loaded, but the buttons are still set
    // again.
    if (m_index + 1 < m_files.size())
        showPage(m_index + 1);
    advGlBtNext->setEnabled(m_index < m_files.size() - 1);
    advGlBtBack->setEnabled(m_index > 0);
    updateLabel();
}

void TLearnerScanViewer::Back()
{
    if (m_index > 0 && !m_files.isEmpty())
        showPage(m_index - 1);
    advGlBtBack->setEnabled(m_index > 0);
    advGlBtNext->setEnabled(m_index < m_files.size() - 1);
    updateLabel();
}

void TLearnerScanViewer::RotateLeft()
{
    const xp::TWaitCursor waitCursor;
    // A left turn from 0 wraps to 3, since the count is of clockwise quarters. The picture is made
    // from m_page, not from what is shown, so the count is the whole turn.
    m_rotation = m_rotation == 0 ? 3 : m_rotation - 1;
    showPicture(RotateBitmap(m_page, m_rotation));
}

void TLearnerScanViewer::RotateRight()
{
    const xp::TWaitCursor waitCursor;
    m_rotation = m_rotation == 3 ? 0 : m_rotation + 1;
    showPicture(RotateBitmap(m_page, m_rotation));
}
