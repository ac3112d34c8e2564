#pragma once

// The record form of one honour-board entry: a row of posts3 with cid -100
// for an honoured staff member or learner, with a description and three
// pictures (photo, award, background) in the entry's file-store folder.

#include "xpEditFormUnit.h"

#include <QByteArray>

#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class TDataSource;
class TcxComboBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxImage;
class TcxPageControl;
class TcxRxDBDateEdit;
class TqdmQuery;

class THonorEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit THonorEditForm(QObject *Owner = nullptr);
    ~THonorEditForm() override;

    // --- components
    TcxComboBox *cbMode = nullptr;
    QFrame *FilterPanel = nullptr;
    QFrame *pnlStaff = nullptr;
    TcxComboBox *cbDivision = nullptr;
    TcxComboBox *cbPosition = nullptr;
    QFrame *pnlStudent = nullptr;
    TcxComboBox *cbKurs = nullptr;
    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbGroup = nullptr;
    QFrame *Panel2 = nullptr;
    TcxDBLookupComboBox *cbHeroes = nullptr;
    TcxRxDBDateEdit *cbPosted = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxPageControl *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    TcxDBMemo *edtDesc = nullptr;
    TcxImage *photo = nullptr;
    TcxImage *award = nullptr;
    TcxImage *background = nullptr;
    QMenu *PicturePopup = nullptr;
    QAction *mntImgDefault = nullptr;
    QAction *mntImgLoad = nullptr;
    QAction *mntImgClear = nullptr;
    TqdmQuery *qryHeroes = nullptr;
    TDataSource *dsHeroes = nullptr;

    // Never claims a folder: the announcement editor opens posts folders.
    static int MatchRecordPath(const QString &Path);

    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void LoadPictures();
    void SavePictures();
    void LoadStaffFilters(int Mid);
    void LoadStudentFilters(int Mid);

    // --- handlers
    void FormCreate() override;
    void cbModeChange();
    void cbDivisionChange();
    void cbPositionChange();
    void cbKursChange();
    void cbGroupChange();
    void PicturePopupPopup();
    void mntImgDefaultClick();
    void mntImgLoadClick();
    void mntImgClearClick();

    // The image the context menu was opened on (nullptr: none of the three).
    TcxImage *PopupComponent() const { return m_popupImage; }
    // Opens the context menu's state for the image, as a right click on it does.
    void SetPopupComponent(TcxImage *Image);
    // The bytes stored for the image on save; empty when it shows none.
    QByteArray PictureBytes(const TcxImage *Image) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    int postId() const;
    bool isStudentMode() const;
    int heroMid() const;
    void showPicture(TcxImage *Image, const QByteArray &Bytes);
    int indexOfImage(const TcxImage *Image) const;
    void openHeroes(const QString &SQL);

    std::unique_ptr<TqdmQuery> m_qryHeroes;
    // Per image (photo, award, background) the bytes it shows, in the
    // format they are stored in.
    QByteArray m_pictures[3];
    TcxImage *m_popupImage = nullptr;
    // Set while the stored entry's boxes are filled: the filters stay.
    bool m_loading = false;
};
