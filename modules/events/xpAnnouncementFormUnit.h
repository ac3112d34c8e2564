#pragma once

// The delete and copy rules of posts3: an announcement is deleted only by
// its author; a copy is an unsent announcement of the copying user with the
// source's recipients, parts and files.

#include "TableEvents.h"

class TxpTableEvents_postsreceiver : public TxpTableEvents
{
public:
    using TxpTableEvents::TxpTableEvents;
    QString GetKeyField() const override;
    bool CanDelete(int Id) override;
    void AfterCopy(int NewId, int OldId) override;
};

#include "xpLookFormUnit.h"

#include <QDate>
#include <QStringList>

class QAction;
class QWidget;
class TcxRxDateEdit;

// "Объявления": the announcements the user received (service ones addressed
// to him, public ones of the period) and his own, unread first. Opened from
// the unread notice it also lists the announcements unread at that moment.
class TxpAnnouncementForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpAnnouncementForm(QObject *Owner = nullptr);

    QWidget *PanelFilter = nullptr;
    TcxRxDateEdit *BegDateEdit = nullptr;
    TcxRxDateEdit *EndDateEdit = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *PreviewBtn = nullptr;
    TAdvGlowButton *MarkAll = nullptr;
    TAdvGlowButton *bRecipients = nullptr;

    bool NoPeriodCheck = false;
    bool UnreadMode = false;
    QStringList UnreadIds;
    // The earliest posting date of the unread ones; invalid when unset.
    QDate UnreadFrom;

    QString GetAccessSection() const override { return QStringLiteral("Объявления"); }
    void SetAccess() override;
    void Refresh() override;
    void GetSQL(QString &SQL) override;
    QString BuildMarkReadSQL(qint32 PostId) const;

    void FormCreate() override;
    void FormShow() override;
    void RefreshButtonClick();
    void PreviewBtnClick();
    void MarkAllClick();
    // The handler of the two context-menu items; Tag 0 unread, 1 read.
    void SetReaded(int Tag);
    void bRecipientsClick();

    // The unread extra of the list query (empty outside unread mode).
    QString UnreadCondition() const;

private:
    void ResetPeriod();
    // The current row's "Не прочитано" text, and its unread sort value.
    QString CurrentUnreadText() const;
    int CurrentUnreadSort() const;
    // The separator and the two read marks, made once and put back after
    // each rebuild of the grid's menu.
    QList<QAction *> ReadMarkItems;
};
