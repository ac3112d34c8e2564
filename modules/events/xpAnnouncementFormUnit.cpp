/*
 * Shows the current user the announcements of a chosen period, keeps their read marks, and applies
 * the rules for deleting and copying a posts3 record. GetSQL builds the list from the two date
 * edits and, in unread mode, from UnreadIds; the read mark comes from the user's own row in
 * announcement_recipients. The click handlers find their record through columns of that result by
 * name, so an alias in the query and its uses in the methods must change together. Handlers that
 * write marks refresh the list afterwards, and leaving unread mode has to happen before that
 * refresh, because GetSQL reads the mode.
 */
#include "xpAnnouncementFormUnit.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DBGridEh.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "UnreadAnnouncementsSql.h"
#include "cxRxDateEdit.h"
#include "xpAnnouncementEditFormUnit.h"
#include "xpAnnouncementPreviewFormUnit.h"
#include "xpDateChecks.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpUtilUnit.h"
#include "StringList.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>

#include <memory>

namespace {

// Yields 0 when there is no user info, so the queries formatted with it stay valid SQL.
int postsReceiverUserMid()
{
    return xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
}

} // namespace

QString TxpTableEvents_postsreceiver::GetKeyField() const
{
    return QStringLiteral("postid");
}

// The query returns a row only when deletion is allowed; an empty result brings up the message and
// a refusal. With cid null, coalesce gives 0, so mid must match the user; with cid -5 the second
// condition holds and the author does not matter.
bool TxpTableEvents_postsreceiver::CanDelete(int Id)
{
    // Announcements keep cid 0, null or -1: only their author deletes them.
    // The other kinds (articles, news, tasks, honour entries) go with the right.
    const QVariant found = xp::sqlValue(xp::format(QStringLiteral("SELECT 1 FROM posts3 \r\n"
                                                                  "WHERE postid = %0:d and (mid = %d OR coalesce(cid, 0) < -1); "),
                                                   {qint32(Id), qint32(postsReceiverUserMid())}));
    if (xp::varIsEmptyOrNull(found)) {
        ShowInformation(QStringLiteral("Нельзя удалить объявление другого пользователя"));
        return false;
    }
    return true;
}

// Expects the NewId row in posts3 to exist already and completes it: ownership, recipients, parts,
// then files. The parts take three steps, because the picture files carry part ids in their names
// and each new id must be paired with its old one.
void TxpTableEvents_postsreceiver::AfterCopy(int NewId, int OldId)
{
    TxpDataModule &dm = dataModule();
    const qint32 newId = NewId;
    const qint32 oldId = OldId;
    // The copy starts unsent and belongs to whoever made it, not to the author of the source.
    dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE posts3 SET sended = 0, mid = %1:d WHERE postid = %0:d"),
                             {newId, qint32(postsReceiverUserMid())}));
    // Recipients are carried over with both marks cleared. The gid values are compared through
    // coalesce because null = null is not true in SQL, and a recipient without a group would
    // otherwise not be recognised as already present.
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO announcement_recipients (announcement, mid, gid, sended, readed) \r\n"
                                            "SELECT %0:d, r.mid, r.gid, 0, 0 FROM announcement_recipients r \r\n"
                                            "WHERE r.announcement = %1:d \r\n"
                                            "  AND NOT EXISTS (SELECT 1 FROM announcement_recipients n \r\n"
                                            "                   WHERE n.announcement = %0:d AND n.mid = r.mid \r\n"
                                            "                     AND coalesce(n.gid, -1) = coalesce(r.gid, -1)) \r\n"
                                            "ON CONFLICT DO NOTHING;"),
                             {newId, oldId}));
    TqdmConnection *c = dm.qdmConnection();
    TStringList listing;
    listing.SetCaseSensitive(true);
    c->GetDirectoryListing(xp::format(QStringLiteral("posts\\%d\\"), {oldId}), listing);
    // The new parts are parked under the negated id of their source part: a copy of part 12 gets
    // post = -12. That is the only link between the two rows until the final update.
    dm.ExecuteSQL(xp::format(QStringLiteral("insert into post_parts(post,header,content,sorting) select -id as post,header,content,sorting "
                                            "from post_parts where post=%d; "),
                             {oldId}));
    const std::unique_ptr<TqdmQuery> pairs = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select p.id as oldid, pn.id as newid from  post_parts p join post_parts pn on pn.post=-p.id  where p.post=%d"),
        {oldId}));
    for (pairs->First(); !pairs->Eof(); pairs->Next()) {
        const qint32 oldPart = xp::fieldInt(*pairs, "oldid");
        const qint32 newPart = xp::fieldInt(*pairs, "newid");
        const QString name = xp::format(QStringLiteral("part_picture_%d.png"), {oldPart});
        const int at = listing.IndexOf(name);
        // A part without a picture has no file in the listing, so there is nothing to copy.
        if (at < 0)
            continue;
        c->CopyServerFile(xp::format(QStringLiteral("posts\\%d\\part_picture_%d.png"), {oldId, oldPart}),
                          xp::format(QStringLiteral("posts\\%d\\part_picture_%d.png"), {newId, newPart}));
        // Taken out of the listing so that the loop below does not copy it again under the old
        // part's id.
        listing.Delete(at);
    }
    // What remains is not tied to a copied part's id and keeps its file name in the new folder.
    for (int i = 0; i < listing.Count(); ++i)
        c->CopyServerFile(xp::format(QStringLiteral("posts\\%d\\%s"), {oldId, listing.Strings(i)}),
                          xp::format(QStringLiteral("posts\\%d\\%s"), {newId, listing.Strings(i)}));
    // Must stay last: it replaces the negative link with the new post id, and the pairs above can
    // be read only while that link exists. With new post 50, the row parked at -12 gets post = 50.
    // The condition on p1.post limits it to parts copied from this source.
    dm.ExecuteSQL(xp::format(QStringLiteral("update post_parts p set post =%d FROM post_parts p1 WHERE p.post=-p1.id AND p1.post=%d; "),
                             {newId, oldId}));
}

// --- the announcements list

TxpAnnouncementForm::TxpAnnouncementForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpAnnouncementFormUnit"));
    PanelFilter = new QWidget(ClientArea());
    PanelFilter->setObjectName(QStringLiteral("PanelFilter"));
    auto *row = new QHBoxLayout(PanelFilter);
    row->setContentsMargins(8, 4, 8, 4);
    BegDateEdit = new TcxRxDateEdit(PanelFilter);
    BegDateEdit->setObjectName(QStringLiteral("BegDateEdit"));
    EndDateEdit = new TcxRxDateEdit(PanelFilter);
    EndDateEdit->setObjectName(QStringLiteral("EndDateEdit"));
    RefreshButton = new TAdvGlowButton(PanelFilter);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    // In a QDialog push buttons are auto-default, so Enter could otherwise trigger the refresh.
    RefreshButton->setAutoDefault(false);
    row->addWidget(new QLabel(QStringLiteral("Период"), PanelFilter));
    row->addWidget(BegDateEdit);
    row->addWidget(EndDateEdit);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    // Index 0 puts the period row above everything already in the client area.
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, PanelFilter);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    PreviewBtn = AddCommandButton("PreviewBtn", QStringLiteral("Прочитать"), [this] { PreviewBtnClick(); });
    MarkAll = AddCommandButton("MarkAll", QStringLiteral("Отметить все прочитанным"), [this] { MarkAllClick(); });
    bRecipients = AddCommandButton("bRecipients", QStringLiteral("Список получателей"), [this] { bRecipientsClick(); });
    // Stays hidden until SetAccess finds the form writable.
    bRecipients->setVisible(false);
    // Comes after the filter panel and the command buttons, since the overrides of this class use
    // them without null checks.
    FinishLookCreate();
}

void TxpAnnouncementForm::FormCreate()
{
    TxpLookForm::FormCreate();
    setWindowTitle(QStringLiteral("Объявления"));
    SetTableName(QStringLiteral("posts3"));
    SetKeyField(QStringLiteral("postid"));
    AccessGroup = QStringLiteral("Справочники");
    AccessObject = QStringLiteral("Объявления");
    SetParamText(QStringLiteral("post"));
    // Unread mode is cleared here, so values set before this call are lost; they have to be in
    // place by the time FormShow reads them.
    UnreadIds.clear();
    UnreadFrom = QDate();
    UnreadMode = false;
}

// Thirty days to each side of today: on 15 March of a common year, 13 February to 14 April. The
// future half takes in public announcements whose dates lie ahead.
void TxpAnnouncementForm::ResetPeriod()
{
    BegDateEdit->setDate(xp::today().addDays(-30));
    EndDateEdit->setDate(xp::today().addDays(30));
}

void TxpAnnouncementForm::FormShow()
{
    TxpLookForm::FormShow();
    ResetPeriod();
    // The start only ever moves back. With UnreadFrom 1 January and a default start of 13 February
    // the period opens on 1 January; a later UnreadFrom leaves the default alone.
    if (UnreadMode && UnreadFrom.isValid() && BegDateEdit->Date() > UnreadFrom)
        BegDateEdit->setDate(UnreadFrom);
}

void TxpAnnouncementForm::SetAccess()
{
    TxpLookForm::SetAccess();
    if (ReadOnly) {
        // Announcements stay open for reading.
        EditButton->setEnabled(true);
        EditButton->setVisible(true);
        EditButton->setText(QStringLiteral("Просмотр"));
    } else {
        bRecipients->setVisible(true);
    }
}

// Builds the extra alternative for the period condition. Each id is parsed as a number and
// anything else is dropped, so only digits and a sign reach the SQL: "12", " 7 " and "x" give IN
// (12,7).
QString TxpAnnouncementForm::UnreadCondition() const
{
    if (!UnreadMode)
        return QString();
    QStringList keys;
    for (const QString &id : UnreadIds) {
        bool ok = false;
        const qint32 key = id.trimmed().toInt(&ok);
        if (ok)
            keys << QString::number(key);
    }
    // An empty IN () is a syntax error, so with no usable id the period condition stands alone.
    if (keys.isEmpty())
        return QString();
    return xp::format(QStringLiteral(" OR p.postid IN (%s) "), {keys.join(u',')});
}

void TxpAnnouncementForm::GetSQL(QString &SQL)
{
    const QDate from = BegDateEdit->Date();
    const QDate to = EndDateEdit->Date();
    // Type 0 is matched by its posting date, other types by either end of their public dates or,
    // for the user's own, by the posting date; null dates count as outside. The ids of unread mode
    // widen only this condition: a foreign record must still be sent, and be addressed to the user
    // or have type 1. The user's own rows get null as the unread mark and 1 in _is_unread_sort,
    // where 0 means unread, so unread ones come first. PostgreSQL requires the sort columns in the
    // select list because of DISTINCT.
    SQL = xp::format(
        QStringLiteral(
            "SELECT DISTINCT p.postid, p.name AS \"Имя\", p.posted AS \"Дата\", p.section AS \"Раздел\", p.\"text\" AS \"Текст\", \r\n"
            "  CASE WHEN p.mid = %0:d THEN NULL ELSE COALESCE(ar.readed, 0) = 0 END AS \"Не прочитано\", \r\n"
            "  CASE WHEN p.mid = %0:d THEN 'Исходящее' ELSE 'Входящее' END AS \"Тип\", \r\n"
            "  xp_f_get_mid_fio(p.mid, 0) AS \"Отправитель\", \r\n"
            "  CASE WHEN p.announcment_type = 0 THEN 'Служебное' ELSE 'Публичное' END AS \"Вид\", \r\n"
            "  p.announcment_type AS _announcment_type, \r\n"
            "  COALESCE(p.sended, 0) <> 0 AS \"Отправлено\", \r\n"
            "  CASE WHEN p.mid <> %0:d AND COALESCE(ar.readed, 0) = 0 THEN 0 ELSE 1 END AS _is_unread_sort \r\n"
            "FROM posts3 p \r\n"
            "LEFT JOIN announcement_recipients ar ON ar.announcement = p.postid AND ar.mid = %0:d \r\n"
            "WHERE COALESCE(p.cid, 0) >= -1 \r\n"
            "  AND (COALESCE(CASE WHEN p.announcment_type = 0 THEN p.posted::date BETWEEN %1:s AND %2:s \r\n"
            "        ELSE p.public_date_from BETWEEN %1:s AND %2:s OR p.public_date_to BETWEEN %1:s AND %2:s \r\n"
            "          OR (p.posted::date BETWEEN %1:s AND %2:s AND p.mid = %0:d) END, false)%3:s) \r\n"
            "  AND (p.mid = %0:d OR p.sended > 0) \r\n"
            "  AND (ar.arid IS NOT NULL OR p.announcment_type = 1 \r\n"
            "       OR (p.mid = %0:d AND p.posted::date BETWEEN %1:s AND %2:s)) \r\n"
            "ORDER BY _is_unread_sort, \"Дата\" DESC"),
        {qint32(postsReceiverUserMid()), SqlDateLiteral(from), SqlDateLiteral(to), UnreadCondition()});
}

void TxpAnnouncementForm::Refresh()
{
    TxpLookForm::Refresh();
    TxpGridEhDataSourse *source = DataSource();
    if (source->MemTable()) {
        const int sent = source->IndexOfColumn(QStringLiteral("Отправлено"));
        // Only hidden: the column remains in the data.
        if (TColumnEh *column = sent >= 0 ? DataGrid->Column(sent) : nullptr)
            column->SetVisible(false);
    }
    // The base refresh rebuilt the menu: the items go after it.
    if (ReadMarkItems.isEmpty()) {
        // The actions are created once and kept in ReadMarkItems; later refreshes only add the
        // same objects to the menu again.
        auto *separator = new QAction(QStringLiteral("-"), this);
        separator->setSeparator(true);
        ReadMarkItems << separator;
        for (int tag : {0, 1}) {
            auto *item = new QAction(tag == 0 ? QStringLiteral("Не прочитано") : QStringLiteral("Прочитано"), this);
            item->setData(tag);
            connect(item, &QAction::triggered, this,
                    [this, tag] { Guard(QStringLiteral("SetReaded"), [this, tag] { SetReaded(tag); }); });
            ReadMarkItems << item;
        }
    }
    for (QAction *item : ReadMarkItems)
        source->AddPopupItem(item);
}

void TxpAnnouncementForm::RefreshButtonClick()
{
    // A failed check leaves the shown list as it was. The other callers of Refresh in this class
    // do not pass through this check.
    if (!NoPeriodCheck && !CheckPeriodEdits(BegDateEdit, EndDateEdit))
        return;
    Refresh();
}

// The update covers a user who has a recipient row. A public announcement may have none, so the
// insert then creates one that is already read, with the author's mid in sended. The text ends
// with a semicolon, which lets MarkAllClick join several of them.
QString TxpAnnouncementForm::BuildMarkReadSQL(qint32 PostId) const
{
    return xp::format(QStringLiteral("UPDATE announcement_recipients \r\nSET readed = 1 \r\nWHERE announcement = %1:d AND mid = %0:d; "
                                     "INSERT INTO announcement_recipients (announcement, mid, readed, sended, gid) \r\n"
                                     "SELECT p.postid, %0:d, 1, p.mid, NULL FROM posts3 p \r\n"
                                     "WHERE p.postid = %1:d AND NOT EXISTS (SELECT 1 FROM announcement_recipients r \r\n"
                                     "  WHERE r.announcement = %1:d AND r.mid = %0:d) \r\n"
                                     "ON CONFLICT DO NOTHING;"),
                      {qint32(postsReceiverUserMid()), PostId});
}

QString TxpAnnouncementForm::CurrentUnreadText() const
{
    xp::MemTable *t = DataSource()->MemTable();
    const int r = DataGrid->currentRecord();
    const int c = DataSource()->IndexOfColumn(QStringLiteral("Не прочитано"));
    if (!t || r < 0 || r >= t->recordCount() || c < 0)
        return QString();
    return t->text(r, c);
}

// Returns 0 for unread and 1 for read or own, the same coding as the menu tags. The -1 for no
// current record matches neither tag.
int TxpAnnouncementForm::CurrentUnreadSort() const
{
    xp::MemTable *t = DataSource()->MemTable();
    const int r = DataGrid->currentRecord();
    const int c = t ? t->indexOfField(u"_is_unread_sort") : -1;
    if (!t || r < 0 || r >= t->recordCount() || c < 0)
        return -1;
    return t->value(r, c).toInt();
}

void TxpAnnouncementForm::PreviewBtnClick()
{
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0)
        return;
    {
        // The inner scope destroys the preview before the mark is written and the list rebuilt.
        const std::unique_ptr<TxpAnnouncementPreviewForm> preview = std::make_unique<TxpAnnouncementPreviewForm>(this);
        preview->ShowPost(id);
        preview->ShowModal();
    }
    TxpDataModule &dm = dataModule();
    // The mark is written once the preview closes, whatever way it was closed, and before the
    // recount so that the shell counts the new state.
    dm.ExecuteSQL(BuildMarkReadSQL(id));
    if (xp::TModuleShell *shell = xp::moduleShell())
        shell->RecountAnnouncements();
    // Once nothing is left unread, the list returns to the ordinary period. This precedes Refresh,
    // otherwise the query would still include the old ids and dates.
    if (UnreadMode) {
        QVariant left;
        dm.GetValueFromSQLDef(left, xp::format(xp::announcements::CountUnread(), {qint32(postsReceiverUserMid())}), 0);
        if (left.toInt() <= 0) {
            UnreadMode = false;
            UnreadIds.clear();
            UnreadFrom = QDate();
            ResetPeriod();
        }
    }
    Refresh();
}

void TxpAnnouncementForm::SetReaded(int Tag)
{
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0) {
        ShowInformation(QStringLiteral("Выберите объявление"));
        return;
    }
    // The user's own announcement has no read mark to change: a row written
    // here would make its author one of its recipients.
    if (CurrentUnreadText().isEmpty())
        return;
    // Nothing to write when the row already has the requested state, for example tag 1 on a row
    // whose sort value is 1.
    if (Tag == CurrentUnreadSort())
        return;
    // Update first, then insert if the user has no row yet, as with a public announcement; both
    // carry the requested tag.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("UPDATE announcement_recipients \r\nSET readed = %2:d \r\nWHERE mid = %0:d AND announcement = (%1:d); "
                       "INSERT INTO announcement_recipients (announcement, mid, readed, sended) \r\n"
                       "SELECT p.postid, %0:d, %2:d, p.mid FROM posts3 p \r\n"
                       "WHERE p.postid = %1:d AND NOT EXISTS (SELECT 1 FROM announcement_recipients r \r\n"
                       "  WHERE r.announcement = %1:d AND r.mid = %0:d) \r\n"
                       "ON CONFLICT DO NOTHING;"),
        {qint32(postsReceiverUserMid()), id, qint32(Tag)}));
    Refresh();
}

// Works on the rows loaded in the grid, so unread announcements outside the current list keep
// their state.
void TxpAnnouncementForm::MarkAllClick()
{
    xp::MemTable *t = DataSource()->MemTable();
    if (!t || t->recordCount() == 0)
        return;
    const int unread = DataSource()->IndexOfColumn(QStringLiteral("Не прочитано"));
    const int key = t->indexOfField(u"postid");
    if (unread < 0 || key < 0)
        return;
    // Remembered before the refresh, because marked rows lose their place at the top and the
    // current record has to be found again by id.
    const qint32 current = DataSource()->CurrentID();
    QStringList batch;
    for (int r = 0; r < t->recordCount(); ++r) {
        // The user's own rows hold null here and are passed over, as are those already read.
        if (t->value(r, unread).isNull() || t->text(r, unread) != QLatin1String("True"))
            continue;
        batch << BuildMarkReadSQL(t->value(r, key).toInt());
    }
    if (batch.isEmpty())
        return;
    dataModule().ExecuteSQL(batch.join(QStringLiteral("\r\n")));
    Refresh();
    if (current > 0)
        DataSource()->LocateID(current);
}

void TxpAnnouncementForm::bRecipientsClick()
{
    const qint32 id = DataSource()->CurrentID();
    if (id <= 0)
        return;
    // The unique_ptr destroys the list on return; a QObject deleted this way removes itself from
    // its parent, so having this form as owner causes no second deletion.
    const std::unique_ptr<TxpLookForm> list(TxpAnnouncementEditForm::CreateRecipientsList(id, this));
    // The list arrives unshown, so it is filled before the modal loop starts.
    list->Refresh();
    list->ShowModal();
}
