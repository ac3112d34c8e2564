#pragma once

// The record form of a publication of posts3: an announcement, an article,
// a news item or a task, chosen by the parameter text. A publication is a
// title, a main page and further named parts, each with a text and at most
// one picture kept in the file store under "posts\<postid>\".

#include "xpEditFormUnit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QTabBar;
class TAdvGlowButton;
class TStringList;
class TcxDBCombobox;
class TcxDBTextEdit;
class TcxImage;
class TcxMemo;
class TcxRadioButton;
class TcxRxDBDateEdit;
class TxpLookForm;

class TxpAnnouncementEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpAnnouncementEditForm(QObject *Owner = nullptr);
    ~TxpAnnouncementEditForm() override;

    // --- components
    QFrame *AnnouncePanel = nullptr;
    TcxDBTextEdit *NameEdit = nullptr;
    TcxRxDBDateEdit *DateEdit = nullptr;
    TcxDBCombobox *TypeEdit = nullptr;
    QWidget *PredmetEdit = nullptr;
    QLabel *Label2 = nullptr;
    QFrame *NewsPanel = nullptr;
    TcxDBTextEdit *NameEdit1 = nullptr;
    TcxRxDBDateEdit *DateEdit1 = nullptr;
    QGroupBox *ArticlePanel = nullptr;
    QTabBar *TabControl1 = nullptr;
    TcxMemo *NewsText = nullptr;
    QFrame *PicPanel = nullptr;
    TcxImage *newsImage = nullptr;
    QLabel *Label6 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *imgLoad = nullptr;
    QAction *imgClear = nullptr;
    TAdvGlowButton *AddPart = nullptr;
    TAdvGlowButton *DeletePart = nullptr;
    TAdvGlowButton *btnRenamePart = nullptr;
    TAdvGlowButton *PartUp = nullptr;
    TAdvGlowButton *PartDown = nullptr;
    QLabel *OrderLabel = nullptr;
    QFrame *Panel3 = nullptr;
    TcxRadioButton *rbPublic = nullptr;
    TcxRadioButton *rbService = nullptr;
    QLabel *lblPublicFrom = nullptr;
    QLabel *lblPublicTo = nullptr;
    TcxRxDBDateEdit *dePublicDateFrom = nullptr;
    TcxRxDBDateEdit *dePublicDateTo = nullptr;
    TAdvGlowButton *bSelectRecipients = nullptr;
    TAdvGlowButton *bSaveSend = nullptr;
    TAdvGlowButton *bRecipients = nullptr;
    TAdvGlowButton *bPrint = nullptr;

    // --- state beside the components: per tab (index 0 the main page) its
    // text, its post_parts id (0 not stored yet) and its picture as the
    // bytes loaded (empty: none); the three always have the tab count.
    QStringList PartTexts;
    QList<int> PartIds;
    QList<QByteArray> Pictures;
    // The file names of the record's folder when it was loaded.
    std::unique_ptr<TStringList> FolderListing;

    static int MatchRecordPath(const QString &Path);
    // "posts\<postid>\".
    static QString PostFolder(int PostId);
    // The default caption of the main page for the parameter text.
    static QString DefaultPageCaption(const QString &Kind);

    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void LoadParts();
    void SaveParts();
    void ClearPictures();
    void LoadRecipientsWork();
    void SaveRecipients();
    void FillSections();
    void OpenRecipientsPicker();
    void PlaceRenameButton();
    // The recipients list of the announcement, unshown: the group variant
    // when its first row has a group, else the staff one.
    static TxpLookForm *CreateRecipientsList(int PostId, QObject *Owner);

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void TabControl1Changing();
    void TabControl1Change();
    void NewsTextEditingDone();
    void AddPartClick();
    void DeletePartClick();
    void btnRenamePartClick();
    void PartUpClick();
    void PartDownClick();
    void imgLoadClick();
    void imgClearClick();
    void rbPublicChange();
    void rbServiceChange();
    void bSelectRecipientsClick();
    void bRecipientsClick();
    void bSaveSendClick();
    void bPrintClick();

    // The picture newsImage shows, as its bytes; empty when it shows none.
    const QByteArray &ShownPicture() const { return m_shownPicture; }
    // Shows the bytes in newsImage (none when they are empty or no picture).
    void ShowPicture(const QByteArray &Bytes);

private:
    int postId() const;
    bool isPost() const { return ParamText == QLatin1String("post"); }
    void swapTabs(int From, int To);
    void selectTab(int Index);
    void downloadPicture(const QString &Name, QByteArray &Bytes);
    bool listed(const QString &Name) const;

    QByteArray m_shownPicture;
    // The tab whose text and picture the editors show.
    int m_shownTab = 0;
    // Set while "Сохранить и отправить" saves: the send follows the parts
    // and recipients.
    bool m_sending = false;
    bool m_switching = false;
};
