/*
 * Guards the lessons shown in one journal window through two lock objects filled with the same
 * keys. Each load runs BeforeLoad, then AddLesson for the keys read, then AfterLoad, which looks
 * for other holders before it registers the window's own locks.
 */
#include "JournalRangeLocks.h"

#include "internallockunit.h"
#include "lockinfounit.h"
#include "xpMessageUnit.h"

#include <QWidget>

// A null Form gives owner 0. Asking for winId creates the native window if it does not exist yet.
TJournalRangeLocks::TJournalRangeLocks(QWidget *Form)
    : m_owner(Form ? quint64(Form->window()->winId()) : 0)
    , m_localLock(TRangeLockObject::Create(JournalRangeLockName(), m_owner, QString()))
    , m_serverLock(TRangeLockObject::Create(JournalRangeLockName(), m_owner, QString()))
{
}

TJournalRangeLocks::~TJournalRangeLocks()
{
    // Each registration is withdrawn while its lock object still exists, since the call needs it.
    if (m_localLock) {
        RangeLockRemove(*m_localLock);
        m_localLock.reset();
    }
    if (m_serverLock) {
        RangeLockServerUnlock(*m_serverLock);
        m_serverLock.reset();
    }
}

void TJournalRangeLocks::BeforeLoad()
{
    RangeLockRemove(*m_localLock);
    // The service finds its lock by the text it was placed with.
    RangeLockServerUnlock(*m_serverLock);
    // The keys may go only now, after both withdrawals.
    m_localLock->ClearField(JournalRangeLockName());
    m_serverLock->ClearField(JournalRangeLockName());
    m_lockedByOthers = false;
}

void TJournalRangeLocks::AddLesson(qint32 Sheid)
{
    m_localLock->AddValue(JournalRangeLockName(), Sheid);
    m_serverLock->AddValue(JournalRangeLockName(), Sheid);
}

TRangeLockCheck TJournalRangeLocks::AfterLoad(bool HasRows, const TShowInformation &Show)
{
    TRangeLockCheck check;
    if (!HasRows)
        return check;
    check.Caption = RangeLockFindConflict(m_owner, *m_localLock);
    // Asked also when a window of this program holds the range.
    check.Holder = ListRangeLockHolders(*m_serverLock);
    // When both a window and another client hold the range, only the window is named in the
    // message.
    if (!check.Caption.isEmpty())
        check.Message = QStringLiteral("Записи уже редактируются в окне ") + u'"' + check.Caption + u'"';
    else if (!check.Holder.isEmpty())
        check.Message = QStringLiteral("Запись редактируется пользователем ") + check.Holder;
    if (!check.Message.isEmpty()) {
        if (Show)
            Show(check.Message);
        else
            ShowInformation(check.Message);
        check.LockedByOthers = true;
        // Stays set until the next BeforeLoad, so LockedByOthers can be asked at any time between
        // loads.
        m_lockedByOthers = true;
    }
    // A window opened read-only holds its range as well.
    RangeLockAdd(*m_localLock);
    RangeLockServerAdd(*m_serverLock);
    return check;
}
