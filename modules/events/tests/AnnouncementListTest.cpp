// The announcements list against the real data service: what it lists for
// the user, reading, the read marks of the context menu and the unread mode.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "ApplicationMainFormSql.h"
#include "Clock.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "TestModuleShell.h"
#include "cxRxDateEdit.h"
#include "xpAnnouncementFormUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

// SetUp calls this on the fixture's own registry, and open() later finds the form there by its
// class name.
void registerEventsModule(xp::TModuleRegistry &Registry);

namespace {

// The id is written out again as 24601 in the SQL text below and in the strings the tests compare
// with marks(), so a change here has to be made there too.
constexpr int kListUser = 24601;

// U reads, A writes; the test clock's day is 11.11.2026.
const char *const kListSql = R"SQL(
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (24601, 'Тихонов', 'Павел', 'Андреевич'), (24602, 'Гордеев', 'Олег', 'Семёнович');
INSERT INTO posts3 (postid, cid, posted, mid, name, announcment_type, sended, public_date_from, public_date_to, "text") VALUES
  (24610, 0, '2026-11-05 10:00', 24602, 'Неотправленное', 0, 0, NULL, NULL, 'т'),
  (24611, 0, '2026-11-05 10:00', 24602, 'Служебное входящее', 0, 24602, NULL, NULL, 'т'),
  (24612, 0, '2026-11-05 11:00', 24602, 'Чужим адресатам', 0, 24602, NULL, NULL, 'т'),
  (24613, 0, '2026-11-07 10:00', 24602, 'Публичное текущее', 1, 24602, '2026-11-01', '2026-11-30', 'т'),
  (24614, 0, '2026-01-01 10:00', 24602, 'Публичное старое', 1, 24602, '2026-01-01', '2026-01-31', 'т'),
  (24615, 0, '2026-11-06 10:00', 24601, 'Своё черновое', 0, 0, NULL, NULL, 'т'),
  (24616, -30, '2026-11-05 10:00', 24602, 'Новость', 1, 24602, '2026-11-01', '2026-11-30', 'т');
INSERT INTO announcement_recipients (announcement, mid, sended, readed) VALUES
  (24610, 24601, 0, 0), (24611, 24601, 24602, 0), (24612, 24602, 24602, 0), (24615, 24602, 0, 0);
SELECT setval('announcement_recipients_arid_seq', 24700);
)SQL";

// With the day fixed at 11.11.2026 the default period is 30 days to each side, 12.10.2026 to
// 11.12.2026, and the tests compare with those two dates literally.
QDateTime listTestClock()
{
    return QDateTime(QDate(2026, 11, 11), QTime(9, 30));
}

} // namespace

// Each test gets its rows, its registry, a faked access service and a modal driver from SetUp. The
// user id, the clock, the access service and the edit form registry are shared by the whole
// process, so whatever SetUp changes there TearDown has to put back.
class AnnouncementList : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // errorOf hands back the error text, and an empty string means the script ran. The ASSERT
        // stops here with that text, so no test body runs on half-loaded rows.
        const QString error = db().errorOf(QString::fromUtf8(kListSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        registerEventsModule(m_modules);
        SetAccessService(&m_access);
        // The id in use is kept before it is overwritten, since TearDown writes it back for the
        // tests that follow in the same process.
        m_oldMid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = kListUser;
        xp::setClock(&listTestClock);
        // The driver has to exist before a form is opened, because it answers the modal windows
        // that would otherwise wait for a person.
        m_driver = std::make_unique<xp::testing::ModalDriver>();
        m_driver->passBusyWindows();
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules);
    }
    void TearDown() override
    {
        // Closing may already destroy the form. m_form is a QPointer and turns null in that case,
        // so the delete below is then a no-op.
        if (m_form)
            m_form->close();
        delete m_form.data();
        // Objects released with deleteLater go only when their event is delivered. Delivering it
        // here destroys them while the shell, the driver and the registry they may still use are
        // alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_shell.reset();
        // An answer that was queued with then() but met no window stays pending, so a test whose
        // expected window did not open fails here even if its other checks passed.
        EXPECT_EQ(m_driver->pending(), 0);
        m_driver.reset();
        xp::setClock(nullptr);
        xpApp().GetUserInfo()->Mid = m_oldMid;
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        db().errorOf(QStringLiteral("DELETE FROM announcement_recipients WHERE announcement BETWEEN 24610 AND 24618; "
                                    "DELETE FROM posts3 WHERE postid BETWEEN 24610 AND 24618; "
                                    "DELETE FROM people WHERE mid IN (24601, 24602);"));
        ModuleTest::TearDown();
    }
    // The form as the shell opens it: made through the registry, shown, loaded.
    TxpAnnouncementForm *open(const xp::TFormRequest &Request = xp::TFormRequest())
    {
        // The lookup is by name, so renaming the form class without its registration ends here.
        // EXPECT with an early return is used because ASSERT cannot leave a function that returns
        // a value.
        const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TxpAnnouncementForm"));
        EXPECT_TRUE(entry);
        if (!entry)
            return nullptr;
        auto *f = qobject_cast<TxpAnnouncementForm *>(entry->Create(Request));
        m_form = f;
        f->show();
        // The rows are loaded by the entry's Refresh, after the form is shown. Tests can therefore
        // read keys() and cell() straight after open().
        entry->Refresh(f);
        return f;
    }
    // Returns the keys in table order, so comparing with a list checks the sorting as well as the
    // selection.
    static QList<qint32> keys(TxpAnnouncementForm *f)
    {
        QList<qint32> list;
        xp::MemTable *t = f->DataSource()->MemTable();
        const int key = t->indexOfField(u"postid");
        for (int r = 0; r < t->recordCount(); ++r)
            list << t->value(r, key).toInt();
        return list;
    }
    // The marker texts keep four outcomes apart: no such row, no such column, a null value and an
    // empty text. A failed comparison then tells which one it was, and an expected "" cannot be
    // met by a null.
    static QString cell(TxpAnnouncementForm *f, qint32 Id, const QString &Column)
    {
        xp::MemTable *t = f->DataSource()->MemTable();
        const int key = t->indexOfField(u"postid");
        const int c = f->DataSource()->IndexOfColumn(Column);
        for (int r = 0; r < t->recordCount(); ++r)
            if (t->value(r, key).toInt() == Id)
                return c < 0 ? QStringLiteral("<no column>") : (t->value(r, c).isNull() ? QStringLiteral("<null>") : t->text(r, c));
        return QStringLiteral("<no row>");
    }
    // Gives one "mid/readed/sended/gid" group per recipient row, joined with ";" in arid order;
    // 24611 starts as "24601/0/24602/null". concat_ws drops null arguments, so gid is turned into
    // the word null to keep its place. An announcement without rows gives an empty string, because
    // string_agg over nothing is null and coalesce replaces it.
    QString marks(qint32 Id)
    {
        return xp::sqlText(xp::format(QStringLiteral("SELECT coalesce(string_agg(concat_ws('/', mid, readed, sended, coalesce(gid::text, 'null')), ';' "
                                                     "ORDER BY arid), '') FROM announcement_recipients WHERE announcement = %d"),
                                      {qint32(Id)}));
    }
    // The windows met so far, busy windows left out.
    QStringList windows() const
    {
        QStringList list;
        for (const xp::testing::ModalSeen &seen : m_driver->seen())
            if (!seen.className.contains(QLatin1String("Indicator")))
                list << seen.className + u':' + seen.text;
        return list;
    }
    QAction *menuItem(TxpAnnouncementForm *f, const QString &Text)
    {
        // The match is on the exact visible text, so a changed caption gives nullptr here.
        for (QAction *a : f->DataSource()->PopupMenu()->actions())
            if (a->text() == Text)
                return a;
        return nullptr;
    }

    // The shell holds a pointer to this registry and is declared after it, so it is also destroyed
    // before it.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::ModalDriver> m_driver;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    QPointer<TxpAnnouncementForm> m_form;
    int m_oldMid = 0;
};

// Of the seven rows three remain. 24610 was not sent, 24612 is addressed to someone else, 24614
// ended in January and 24616 has cid -30. By date alone 24615 of 6 November would stand between
// 24613 of the 7th and 24611 of the 5th; it comes last because it is not unread.
TEST_F(AnnouncementList, ListsReceivedAndOwnAnnouncementsUnreadFirst)
{
    TxpAnnouncementForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->BegDateEdit->Date(), QDate(2026, 10, 12));
    EXPECT_EQ(f->EndDateEdit->Date(), QDate(2026, 12, 11));
    EXPECT_EQ(keys(f), (QList<qint32>{24613, 24611, 24615}));
    struct Row { qint32 id; const char *unread, *type, *kind; };
    // The user's own announcement has an empty unread text, neither "True" nor "False", since the
    // mark applies to received ones.
    for (const Row &r : {Row{24611, "True", "Входящее", "Служебное"}, Row{24613, "True", "Входящее", "Публичное"},
                         Row{24615, "", "Исходящее", "Служебное"}}) {
        EXPECT_EQ(cell(f, r.id, QStringLiteral("Не прочитано")), QString::fromUtf8(r.unread)) << r.id;
        EXPECT_EQ(cell(f, r.id, QStringLiteral("Тип")), QString::fromUtf8(r.type)) << r.id;
        EXPECT_EQ(cell(f, r.id, QStringLiteral("Вид")), QString::fromUtf8(r.kind)) << r.id;
    }
    // The expected sender comes from the same SQL function for user 24602. The check for the
    // surname keeps two equally empty texts from passing as a match.
    const QString sender = xp::sqlText(QStringLiteral("SELECT xp_f_get_mid_fio(24602, 0)"));
    EXPECT_TRUE(sender.contains(QStringLiteral("Гордеев"))) << sender.toStdString();
    EXPECT_EQ(cell(f, 24611, QStringLiteral("Отправитель")), sender);
    // The column has to be in the data yet hidden in the grid. It is looked at again after the
    // refreshes below, where a rebuilt grid could show it.
    const int sent = f->DataSource()->IndexOfColumn(QStringLiteral("Отправлено"));
    ASSERT_GE(sent, 0);
    EXPECT_FALSE(f->DataGrid->Column(sent)->Visible());

    // After any number of refreshes: the base items, one separator and the two marks.
    const int first = int(f->DataSource()->PopupMenu()->actions().size());
    // Counts the actions owned directly by the form. A refresh that made new items and swapped
    // them into the menu would leave the menu size unchanged but raise this number.
    const qsizetype owned = f->findChildren<QAction *>(Qt::FindDirectChildrenOnly).size();
    for (int i = 0; i < 3; ++i)
        f->Refresh();
    // The button takes a path of its own, which includes the period check, so it is tried besides
    // the three direct calls.
    f->RefreshButtonClick();
    const QList<QAction *> items = f->DataSource()->PopupMenu()->actions();
    ASSERT_EQ(int(items.size()), first);
    // The items are made once, not once per refresh.
    EXPECT_EQ(f->findChildren<QAction *>(Qt::FindDirectChildrenOnly).size(), owned);
    // The three checks below index from the end, so a shorter list has to stop the test first.
    ASSERT_GE(items.size(), 3);
    EXPECT_TRUE(items[items.size() - 3]->isSeparator());
    EXPECT_EQ(items[items.size() - 2]->text(), QStringLiteral("Не прочитано"));
    EXPECT_EQ(items[items.size() - 1]->text(), QStringLiteral("Прочитано"));
    EXPECT_FALSE(f->DataGrid->Column(sent)->Visible());

    // Full rights: the recipients of the current announcement on request.
    ASSERT_TRUE(f->bRecipients->isVisible());
    f->DataSource()->LocateID(24611);
    const qsizetype before = windows().size();
    QString listed;
    // The answer is queued before the click, because the click comes back only after the modal
    // window is closed. If a window of another class opens, listed stays empty and the comparison
    // with "1" fails; 24611 has one recipient, the user.
    m_driver->then([&listed](QWidget *w) {
        if (auto *list = qobject_cast<TxpLookForm *>(w))
            listed = QString::number(list->DataSource()->MemTable()->recordCount());
        w->close();
    });
    f->bRecipientsClick();
    EXPECT_EQ(windows().size(), before + 1);
    EXPECT_EQ(listed, QStringLiteral("1"));
}

// 24614 was public in January only, so the default period hides it. It gets into the list through
// the keys handed over in the request.
TEST_F(AnnouncementList, UnreadModeAddsTheHandedKeysAndWidensThePeriod)
{
    xp::TFormRequest request;
    request.Unread = true;
    request.NoDateCheck = true;
    request.Ids = QStringLiteral("24614,24611");
    // The time of day is dropped on the way to the date field: 1 January 10:00 becomes a start
    // date of 1 January.
    request.MinDate = xp::dateTimeToDays(QDateTime(QDate(2026, 1, 1), QTime(10, 0)));
    TxpAnnouncementForm *f = open(request);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->NoPeriodCheck);
    EXPECT_EQ(f->UnreadIds, (QStringList{QStringLiteral("24614"), QStringLiteral("24611")}));
    EXPECT_EQ(f->BegDateEdit->Date(), QDate(2026, 1, 1));
    EXPECT_TRUE(keys(f).contains(24614));

    // Keys come back as integers only.
    f->UnreadIds = QStringList{QStringLiteral("12"), QStringLiteral("7")};
    EXPECT_EQ(f->UnreadCondition(), QStringLiteral(" OR p.postid IN (12,7) "));
    // The second entry is not an integer and is left out whole, so its bracket cannot close the IN
    // list early. What remains is "IN (12)".
    f->UnreadIds = QStringList{QStringLiteral("12"), QStringLiteral("1) OR (true")};
    EXPECT_EQ(f->UnreadCondition(), QStringLiteral(" OR p.postid IN (12) "));
    // The keys are still set at this point, so the empty result comes from the mode flag alone.
    // The text starts with OR because it extends an existing condition, and empty means no
    // extension.
    f->UnreadMode = false;
    EXPECT_TRUE(f->UnreadCondition().isEmpty());

    // Plain mode: the old public one is out of the default period.
    TxpAnnouncementForm *plain = new TxpAnnouncementForm;
    plain->show();
    plain->Refresh();
    EXPECT_FALSE(keys(plain).contains(24614));
    // m_form follows only the form made by open(), so this one has to be deleted here.
    delete plain;
}

TEST_F(AnnouncementList, ReadingMarksRecountsAndLeavesUnreadModeWithTheLast)
{
    // Only the service announcement is unread for U by the notice's rule
    // (which does not tell news rows apart).
    db().errorOf(QStringLiteral("UPDATE posts3 SET public_date_to = '2026-11-10' WHERE postid IN (24613, 24616)"));
    xp::TFormRequest request;
    request.Unread = true;
    request.NoDateCheck = true;
    request.Ids = QStringLiteral("24611");
    TxpAnnouncementForm *f = open(request);
    ASSERT_TRUE(f);
    // A start date other than the default is set by hand, so that the return to 12.10.2026 after
    // reading can be seen.
    f->BegDateEdit->setDate(QDate(2026, 11, 1));
    f->Refresh();
    f->DataSource()->LocateID(24611);
    m_driver->then([](QWidget *w) { w->close(); });
    f->PreviewBtnClick();
    ASSERT_FALSE(windows().isEmpty());
    EXPECT_TRUE(windows().last().startsWith(QStringLiteral("TxpAnnouncementPreviewForm"))) << windows().join(u'|').toStdString();
    // The recipient row existed with readed 0 and is updated in place. A second row would show as
    // another group after ";".
    EXPECT_EQ(marks(24611), QStringLiteral("24601/1/24602/null"));
    // Reading asks the shell for one recount. As nothing unread remains, the form also drops the
    // mode, the keys and the widened period.
    EXPECT_EQ(m_shell->Recounts, 1);
    EXPECT_FALSE(f->UnreadMode);
    EXPECT_TRUE(f->UnreadIds.isEmpty());
    EXPECT_EQ(f->BegDateEdit->Date(), QDate(2026, 10, 12));
    EXPECT_EQ(cell(f, 24611, QStringLiteral("Не прочитано")), QStringLiteral("False"));

    // A public one read: the inserted row is the read mark.
    f->DataSource()->LocateID(24613);
    m_driver->then([](QWidget *w) { w->close(); });
    f->PreviewBtnClick();
    // Nobody is listed as a recipient of a public announcement beforehand, so marks(24613) was
    // empty. Reading inserts a row for the user with the author's id, 24602, in sended.
    EXPECT_EQ(marks(24613), QStringLiteral("24601/1/24602/null"));
    EXPECT_EQ(m_shell->Recounts, 2);
}

// Counterpart of the previous test: 24613 is still unread after 24611 is read, so the mode stays
// and the start date of 2 November set by hand is not replaced by 12 October.
TEST_F(AnnouncementList, ReadingWithOthersLeftKeepsUnreadMode)
{
    xp::TFormRequest request;
    request.Unread = true;
    request.NoDateCheck = true;
    request.Ids = QStringLiteral("24613,24611");
    TxpAnnouncementForm *f = open(request);
    ASSERT_TRUE(f);
    f->BegDateEdit->setDate(QDate(2026, 11, 2));
    f->DataSource()->LocateID(24611);
    m_driver->then([](QWidget *w) { w->close(); });
    f->PreviewBtnClick();
    EXPECT_TRUE(f->UnreadMode);
    EXPECT_EQ(f->BegDateEdit->Date(), QDate(2026, 11, 2));
}

TEST_F(AnnouncementList, ContextMarksChangeOnlyAnotherAuthorsRows)
{
    TxpAnnouncementForm *f = open();
    ASSERT_TRUE(f);
    // The user's own announcement: neither item writes a row for its author.
    const QString own = marks(24615);
    f->DataSource()->LocateID(24615);
    // The argument is the value for readed: 0 marks as unread, 1 as read. Both work on the current
    // row, hence the LocateID before them.
    f->SetReaded(0);
    f->SetReaded(1);
    EXPECT_EQ(marks(24615), own);

    // Read public, back to unread: shown unread, the notice's rule ignores it.
    f->DataSource()->LocateID(24613);
    menuItem(f, QStringLiteral("Прочитано"))->trigger();
    EXPECT_EQ(marks(24613), QStringLiteral("24601/1/24602/null"));
    f->DataSource()->LocateID(24613);
    // Marking as read a second time has to leave the single row as it was, without a duplicate.
    f->SetReaded(1);
    EXPECT_EQ(marks(24613), QStringLiteral("24601/1/24602/null"));
    f->DataSource()->LocateID(24613);
    menuItem(f, QStringLiteral("Не прочитано"))->trigger();
    // Going back to unread keeps the row and sets readed to 0 instead of deleting it.
    EXPECT_EQ(marks(24613), QStringLiteral("24601/0/24602/null"));
    EXPECT_EQ(cell(f, 24613, QStringLiteral("Не прочитано")), QStringLiteral("True"));
}

TEST_F(AnnouncementList, MarkAllMarksTheUnreadRowsAndKeepsThePosition)
{
    TxpAnnouncementForm *f = open();
    ASSERT_TRUE(f);
    const QString own = marks(24615);
    // The position is put on a row that the marking skips. The order depends on the unread state,
    // so the rows may move, and the position is therefore compared by key and not by row number.
    f->DataSource()->LocateID(24615);
    f->MarkAllClick();
    EXPECT_EQ(marks(24611), QStringLiteral("24601/1/24602/null"));
    EXPECT_EQ(marks(24613), QStringLiteral("24601/1/24602/null"));
    EXPECT_EQ(marks(24615), own);
    // 24614 is unread too but lies outside the listed period. Mark all works on the listed rows,
    // so no mark is written for it.
    EXPECT_EQ(marks(24614), QString());
    EXPECT_EQ(f->DataSource()->CurrentID(), 24615);
}

TEST_F(AnnouncementList, WithoutARowNothingIsReadAndTheMenuAsksForOne)
{
    // The right is lowered before open(), so the form is built and loaded under it. Editing turns
    // into viewing with the button still enabled, and the recipients button disappears.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpAnnouncementForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->EditButton->text(), QStringLiteral("Просмотр"));
    EXPECT_TRUE(f->EditButton->isEnabled());
    EXPECT_FALSE(f->bRecipients->isVisible());
    // No announcement falls into these two days of 2030, which leaves the form without a current
    // row.
    f->BegDateEdit->setDate(QDate(2030, 1, 1));
    f->EndDateEdit->setDate(QDate(2030, 1, 2));
    f->Refresh();
    ASSERT_TRUE(keys(f).isEmpty());
    // No answer is queued for this click: without a row the preview does nothing and asks for no
    // recount. SetReaded below does open a message, so it needs one.
    f->PreviewBtnClick();
    EXPECT_EQ(m_shell->Recounts, 0);
    m_driver->then([](QWidget *w) { w->close(); });
    f->SetReaded(1);
    ASSERT_FALSE(windows().isEmpty());
    EXPECT_TRUE(windows().last().endsWith(QStringLiteral(":Выберите объявление"))) << windows().join(u'|').toStdString();

    // The period check blocks the refresh unless the form skips it.
    f->BegDateEdit->setDate(QDate(2030, 2, 5));
    // The end now lies a month before the start. The check gives one window and leaves the dates
    // as entered; with NoPeriodCheck set the same dates pass without a window.
    f->EndDateEdit->setDate(QDate(2030, 1, 5));
    const qsizetype before = windows().size();
    m_driver->then([](QWidget *w) { w->close(); });
    f->RefreshButtonClick();
    EXPECT_EQ(windows().size(), before + 1) << windows().join(u'|').toStdString();
    EXPECT_EQ(f->BegDateEdit->Date(), QDate(2030, 2, 5));
    f->NoPeriodCheck = true;
    f->RefreshButtonClick();
    EXPECT_EQ(windows().size(), before + 1);
}

TEST_F(AnnouncementList, TheNoticeCountsOnlyWhatTheListShowsAndClearsOnReading)
{
    // Current for the server's day: a public announcement and a public news row.
    const QString error = db().errorOf(QStringLiteral(
        "UPDATE posts3 SET public_date_to = '2026-11-10' WHERE postid IN (24613, 24616); "
        "UPDATE announcement_recipients SET readed = 1 WHERE announcement = 24611 AND mid = 24601; "
        "INSERT INTO posts3 (postid, cid, posted, mid, name, announcment_type, sended, public_date_from, public_date_to, \"text\") VALUES "
        "  (24617, 0, now() - interval '1 day', 24602, 'Публичное сегодня', 1, 24602, now()::date - 1, now()::date + 1, 'т'), "
        "  (24618, -30, now() - interval '1 day', 24602, 'Новость сегодня', 1, 24602, now()::date - 1, now()::date + 1, 'т'), "
        // Another author's public announcement never sent: the list does not show it, so nothing counts it.
        "  (24619, 0, now() - interval '1 day', 24602, 'Публичное не отправлено', 1, 0, now()::date - 1, now()::date + 1, 'т');"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    namespace q = xp::mainsql;
    const QVariantList me{kListUser};
    // The fallback of -1 keeps a query that gives no value apart from a real count of zero, which
    // the test expects later.
    auto notice = [&] { return xp::sqlInt(xp::format(q::CountUnreadAnnouncements, me), -1); };
    EXPECT_EQ(notice(), 1);
    // The count and the list are two queries that have to follow one rule, so both are checked
    // against the same rows: one announcement, 24617.
    std::unique_ptr<TqdmQuery> unread = dataModule().CreateDataSetFromSQL(xp::format(q::UnreadAnnouncementList, me));
    ASSERT_FALSE(unread->IsEmpty());
    EXPECT_EQ(xp::fieldText(*unread, "ids"), QStringLiteral("24617"));
    EXPECT_EQ(xp::fieldInt(*unread, "cnt"), 1);

    xp::TFormRequest request;
    request.Unread = true;
    request.NoDateCheck = true;
    // The keys go into the request exactly as the query returns them, which checks that the form
    // can take that text.
    request.Ids = xp::fieldText(*unread, "ids");
    TxpAnnouncementForm *f = open(request);
    ASSERT_TRUE(f);
    ASSERT_TRUE(keys(f).contains(24617));
    EXPECT_FALSE(keys(f).contains(24618));
    EXPECT_FALSE(keys(f).contains(24619));
    f->DataSource()->LocateID(24617);
    m_driver->then([](QWidget *w) { w->close(); });
    f->PreviewBtnClick();
    EXPECT_EQ(marks(24617), QStringLiteral("24601/1/24602/null"));
    EXPECT_EQ(notice(), 0);
    EXPECT_FALSE(f->UnreadMode);
    EXPECT_TRUE(f->UnreadIds.isEmpty());

    // Marked unread again: the list shows it unread, the notice stays clear.
    f->DataSource()->LocateID(24617);
    menuItem(f, QStringLiteral("Не прочитано"))->trigger();
    EXPECT_EQ(marks(24617), QStringLiteral("24601/0/24602/null"));
    EXPECT_EQ(cell(f, 24617, QStringLiteral("Не прочитано")), QStringLiteral("True"));
    // For a public announcement the notice looks for a row of the user, whatever its readed value.
    // The row 24601/0 therefore shows as unread in the list but does not bring the count back to
    // 1.
    EXPECT_EQ(notice(), 0);
}
