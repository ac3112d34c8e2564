/*
 * Supports the two personal file forms with helpers that keep no state between calls, apart from
 * the named lookups. Those pair a query with a data source, and lookup boxes are bound to them by
 * name. The card functions run in order: ReadOneCard waits in a local event loop for the reader,
 * then ConfirmCardHolder judges what came. RequestedTab only works out where an input event would
 * lead, so the form can still refuse the change.
 */
#include "PersonalFileShared.h"

#include "BufDataset.h"
#include "DataSource.h"
#include "Field.h"
#include "VarUtils.h"
#include "Variants.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"
#include "Format.h"
#include "PEC.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

// The query is owned by the entry; the source is created with m_owner and merely pointed to, which
// is why the destructor has to detach it.
struct TxpNamedLookups::TLookup
{
    QString Name;
    std::unique_ptr<TqdmQuery> Query;
    TDataSource *Source = nullptr;
};

TxpNamedLookups::TxpNamedLookups(QObject *Owner) : m_owner(Owner) {}

TxpNamedLookups::~TxpNamedLookups()
{
    // The destructor body runs before m_lookups is destroyed, so the queries are still alive while
    // their sources let go of them.
    for (auto &l : m_lookups)
        if (l->Source)
            l->Source->SetDataSet(nullptr);
}

// Names are not checked for duplicates: a second entry of the same name is kept and listed by
// Queries, but Query and Source return the first.
void TxpNamedLookups::Add(const QString &Name, const QString &SQL, bool NameTheQuery)
{
    auto l = std::make_unique<TLookup>();
    l->Name = Name;
    l->Query = std::make_unique<TqdmQuery>();
    if (NameTheQuery)
        l->Query->Name = Name;
    l->Query->SetSQL(SQL);
    l->Query->ReadOnly = true;
    l->Source = new TDataSource(m_owner);
    l->Source->SetDataSet(l->Query.get());
    m_lookups.push_back(std::move(l));
}

// The search is exact and case-sensitive; an unknown name gives null, which the caller has to
// expect.
TqdmQuery *TxpNamedLookups::Query(const QString &Name) const
{
    for (const auto &l : m_lookups)
        if (l->Name == Name)
            return l->Query.get();
    return nullptr;
}

TDataSource *TxpNamedLookups::Source(const QString &Name) const
{
    for (const auto &l : m_lookups)
        if (l->Name == Name)
            return l->Source;
    return nullptr;
}

void TxpNamedLookups::Bind(TcxDBLookupComboBox *Box, const QString &Name, const QString &Key, const QString &List) const
{
    if (TDataSource *s = Source(Name))
        Box->SetLookupSource(s);
    Box->setKeyField(Key);
    Box->setListField(List);
}

std::vector<TqdmQuery *> TxpNamedLookups::Queries() const
{
    std::vector<TqdmQuery *> r;
    for (const auto &l : m_lookups)
        r.push_back(l->Query.get());
    return r;
}

void ReadOneCard(TPECReader &Reader, const void *Owner, const std::function<void(TPECReader *)> &OnRead)
{
    QEventLoop loop;
    bool delivered = false;
    // The callback holds references to the locals loop and delivered, so it must not outlive this
    // call. Deliveries after the first are ignored.
    Reader.Subscribe(Owner, [&](TPECReader *R) {
        if (delivered)
            return;
        delivered = true;
        OnRead(R);
        loop.quit();
    });
    // A reader that ends without a delivery still ends the wait, after the
    // deliveries it queued.
    QObject::connect(&Reader, &QThread::finished, &loop,
                     [&loop] { QTimer::singleShot(0, &loop, &QEventLoop::quit); }, Qt::QueuedConnection);
    Reader.start();
    // Calling quit on a loop that is not running yet has no effect, so a delivery made before this
    // point is recognised by the flag instead.
    if (!delivered)
        loop.exec();
    // Unsubscribing comes first, so nothing more reaches the locals; wait() then holds the caller
    // until the thread has ended and Reader may be destroyed.
    Reader.Unsubscribe(Owner);
    Reader.Terminate();
    Reader.wait();
}

bool ConfirmCardHolder(TPECReader *Reader)
{
    if (Reader->CardId() == TPECReader::NoCard()) {
        ShowWarning(QStringLiteral("Ошибка чтения карты"));
        return false;
    }
    const TCardData &d = Reader->CardData();
    return ConfirmYesNo(xp::format(QStringLiteral("Проверьте данные карты: %s %s %s"), {d.LastName, d.FirstName, d.MiddleName}));
}

void AddListColumns(TcxTreeList *Grid, std::initializer_list<TxpListColumn> Columns)
{
    for (const TxpListColumn &c : Columns) {
        TcxTreeListColumn *column = Grid->CreateColumn();
        column->setName(QString::fromLatin1(c.Name));
        column->Caption()->setText(QString::fromUtf8(c.Caption));
        column->setVisible(!c.Hidden);
    }
}

bool SameNamePersonExists(TBufDataset *People, qint32 Kind, bool NewRecord, qint32 SourcePersonId)
{
    const auto text = [People](const char *Name) {
        TField *f = People->FieldByName(QString::fromUtf8(Name));
        return SqlStringLiteral(f->IsNull() ? QString() : f->AsString());
    };
    const QString last = text("LastName"), first = text("FirstName"), middle = text("Patronymic");
    QString sql;
    // A null name part is compared as an empty string. For a stored person with mid 15 and no
    // old_mid the excluded keys are array[15,0].
    if (NewRecord)
        sql = xp::format(QStringLiteral("select find_people_by_name_ex(%s, %s, %s, %d, array[%d]::integer[])"),
                         {last, first, middle, Kind, SourcePersonId});
    else
        sql = xp::format(QStringLiteral("select find_people_by_name_ex(%s, %s, %s, %d, array[%d,%d]::integer[])"),
                         {last, first, middle, Kind, VarToIntDef(People->FieldByName(u"mid")->AsVariant(), 0),
                          VarToIntDef(People->FieldByName(u"old_mid")->AsVariant(), 0)});
    QVariant found;
    dataModule().GetValueFromSQL(found, sql);
    return !xp::varIsEmptyOrNull(found);
}

namespace {

// The tab the user reaches from From going by Step over the enabled, visible
// ones; the keys of the pages go round, those of the bar stop at its ends.
int personalNextTab(const QTabBar *Bar, int From, int Step, bool Round)
{
    const int count = Bar->count();
    int index = From;
    for (int pass = 0; pass < count; ++pass) {
        index += Step;
        if (index < 0 || index >= count) {
            if (!Round)
                return -1;
            // With four tabs, going forward from 3 gives (4 + 4) % 4 = 0, and going back from 0
            // gives (-1 + 4) % 4 = 3.
            index = (index + count) % count;
        }
        // Back at the start: no other tab is both enabled and visible.
        if (index == From)
            return -1;
        if (Bar->isTabEnabled(index) && Bar->isTabVisible(index))
            return index;
    }
    return -1;
}

} // namespace

int RequestedTab(QTabWidget *Pages, const QObject *Watched, const QEvent *Event)
{
    const QTabBar *bar = Pages->tabBar();
    const int current = Pages->currentIndex();
    int target = -1;
    if (Watched == bar) {
        if (Event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<const QMouseEvent *>(Event);
            if (mouse->button() == Qt::LeftButton)
                target = bar->tabAt(mouse->position().toPoint());
        } else if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<const QKeyEvent *>(Event)->key();
            // In a left-to-right bar the left key steps by -1; in a right-to-left bar both sides
            // of the comparison are true and it steps by 1.
            if (key == Qt::Key_Left || key == Qt::Key_Right)
                target = personalNextTab(bar, current, (key == Qt::Key_Left) != bar->isRightToLeft() ? -1 : 1, false);
        } else if (Event->type() == QEvent::Wheel) {
            const QPoint delta = static_cast<const QWheelEvent *>(Event)->angleDelta();
            // The larger of the two wheel axes decides, and a positive turn leads to the earlier
            // tab.
            const int step = qAbs(delta.y()) > qAbs(delta.x()) ? delta.y() : delta.x();
            if (step != 0 && bar->style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, bar))
                target = personalNextTab(bar, current, step > 0 ? -1 : 1, false);
        }
    } else if (Watched == Pages && Event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<const QKeyEvent *>(Event);
        const int key = press->key();
        if (press->modifiers() & Qt::ControlModifier) {
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                target = personalNextTab(
                    bar, current, key == Qt::Key_Backtab || (press->modifiers() & Qt::ShiftModifier) ? -1 : 1, true);
        }
    }
    return target == current ? -1 : target;
}
