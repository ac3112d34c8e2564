#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

class QCheckBox;
class QFrame;
class QLabel;
class QScrollArea;
class TAdvGlowButton;

// A new picture turned clockwise by Quarters quarter turns (0 to 3; 0 gives
// a copy).
QImage RotateBitmap(const QImage &Picture, int Quarters);

// The viewer of the scanned paper file: the JPEG pages of a folder on the
// workstation, one at a time, turned in quarter turns on the screen only.
class TLearnerScanViewer : public QObject
{
    Q_OBJECT
public:
    // Builds its controls into Panel.
    explicit TLearnerScanViewer(QFrame *Panel);

    QScrollArea *PFScroll = nullptr;
    QLabel *cxPFImage = nullptr;
    QLabel *lbNumFromCount = nullptr;
    TAdvGlowButton *advGlBtBack = nullptr, *advGlBtNext = nullptr, *btnRotateLeft = nullptr, *btnRotateRight = nullptr;
    // Sits on the navigation panel; nothing reads it.
    QCheckBox *RSCheckBox = nullptr;

    // "*.jpg" pages first, then "*.jpeg"; the first page shown.
    void Load(const QString &Folder);
    void Next();
    void Back();
    void RotateLeft();
    void RotateRight();

    const QStringList &Files() const { return m_files; }
    int Index() const { return m_index; }
    int Rotation() const { return m_rotation; }
    // The page as loaded and as shown.
    const QImage &Page() const { return m_page; }
    QImage Shown() const;

private:
    void showPage(int Index);
    void showPicture(const QImage &Picture);
    void updateLabel();

    QString m_folder;
    QStringList m_files;
    QImage m_page;
    int m_index = 0;
    int m_rotation = 0;
};
