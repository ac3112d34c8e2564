#pragma once

// The recipients of a service announcement: people found among the staff
// through the configured kinds of groups, or among the learners through the
// study groups of the current school year, chosen into the editor's work
// table tmp_announcement.

#include "xpFormUnit.h"

class QComboBox;
class QFrame;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class TAdvGlowButton;
class TcxComboBox;

class TAnnouncementRecpt : public TxpForm
{
    Q_OBJECT
public:
    explicit TAnnouncementRecpt(QObject *Owner = nullptr);
    ~TAnnouncementRecpt() override;

    qint32 Announcement = 0;
    qint32 AnnouncementType = 0;
    qint32 Sended = 0;
    // 0 staff, 1 learners.
    int Mode = 1;

    // --- components
    QFrame *pnlSelect = nullptr;
    TAdvGlowButton *bSelectAll = nullptr;
    QListWidget *lbSelect = nullptr;
    QSplitter *Splitter1 = nullptr;
    QFrame *pnlRecipients = nullptr;
    TAdvGlowButton *btnDeleteAll = nullptr;
    QListWidget *lbRecipients = nullptr;
    QFrame *Panel1 = nullptr;
    TcxComboBox *cmbSostav = nullptr;
    TcxComboBox *cmbFilter = nullptr;
    TcxComboBox *cmbGroups = nullptr;
    TAdvGlowButton *bRefresh = nullptr;
    TAdvGlowButton *bSave = nullptr;
    TAdvGlowButton *bCancel = nullptr;

    void LoadRecipients();
    void FillGroupKinds();
    void FillGroups();
    void FillPersons();
    void SyncChecks();
    void SaveRecipients();

    // The width of pnlSelect and its limits for a form of FormWidth.
    struct TSelectWidths
    {
        int Width = 0;
        int Minimum = 0;
        int Maximum = 0;
    };
    static TSelectWidths SelectPanelWidths(int FormWidth, int PanelWidth);

    void SetAccess() override;
    void FormShow() override;
    void FormResize();
    void cmbSostavChange();
    void cmbFilterChange();
    void bRefreshClick();
    void lbSelectClickCheck(QListWidgetItem *Item);
    void lbRecipientsClickCheck(QListWidgetItem *Item);
    void lbRecipientsKeyUp(int Key);
    void bSelectAllClick();
    void btnDeleteAllClick();
    void bSaveClick();
    void bCancelClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    QListWidgetItem *recipientOf(qint64 Mid) const;
    QListWidgetItem *selectedOf(qint64 Mid) const;
    void fillList(QListWidget *List, const QString &SQL);
    bool m_filling = false;
};
