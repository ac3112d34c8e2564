// The security log and the file-access log against the real data service
// and PostgreSQL, on a fixed clock.

#include "ModuleTest.h"

#include "LookFormProbes.h"

#include "Clock.h"
#include "DBGridEh.h"
#include "FakeAccess.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "cxRxDateEdit.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"
#include "SecurityLogLookFormUnit.h"
#include "xpFilesLoadLookFormUnit.h"
#include "xpChangePasswordFormUnit.h"

#include <QCheckBox>
#include "xpPrintUserRegistryFormUnit.h"
#include "xpBlockedLoginsFormUnit.h"
#include "xpLoginRegisterFormUnit.h"

#include <QTreeWidget>

#include <QComboBox>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Drives the administration module's journal forms as a user would: rows are inserted with SQL, a
// form is shown and loaded, and its grid, boxes and printed report are compared with exact texts.
// The fixture replaces the clock, the access service and the report receiver for the whole process
// and puts them back afterwards, so expected dates follow from one fixed moment. Modal windows
// block the call that opens them, so a ModalDriver must hold its answers before the click or load.
// Later steps in a test often rely on the filters and rows left by earlier ones.
void registerAdministrationModule(xp::TModuleRegistry &Registry);

namespace {

using xp::admin_probes::column;
using xp::admin_probes::visibleTitles;

using xp::testing::ModalDriver;

// The expected default periods derive from this moment: 14.12.2025 is three months back,
// 13.03.2026 is the day before and 01.03.2026 is the start of the month. Changing it means
// changing those dates and the inserted rows.
QDateTime journalsNow()
{
    return QDateTime(QDate(2026, 3, 14), QTime(10, 30));
}

// A record form that claims the card paths "Card\<id>\" of the fixture.
class TJournalCardForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TJournalCardForm(QObject *Owner = nullptr) : TxpEditForm(Owner) {}
    static int MatchRecordPath(const QString &Path) { return ExtractID(QStringLiteral("^Card\\\\(\\d+)\\\\$"), Path); }
    // The same text is the key in m_access.Levels by which the file log test later forbids the
    // card.
    QString GetAccessSection() const override { return QStringLiteral("Карточка журнала"); }
    // Static because the card is created through the registry and the test holds no pointer to it;
    // a test must reset it before counting.
    static int Shown;
    void showEvent(QShowEvent *e) override
    {
        ++Shown;
        TxpEditForm::showEvent(e);
    }
};
int TJournalCardForm::Shown = 0;

// Shared set-up of the journal tests. It changes process-wide state, so whatever SetUp replaces,
// TearDown has to put back, or the next test would run with pointers to members of a destroyed
// fixture.
class SecurityJournals : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::setClock(&journalsNow);
        SetAccessService(&m_access);
        setReportShower(&m_reports);
        // Kept because tests switch the flag, and TearDown writes this value back.
        m_admin = xpApp().SecurityAdmin;
    }
    void TearDown() override
    {
        xpApp().SecurityAdmin = m_admin;
        setReportShower(nullptr);
        SetAccessService(nullptr);
        // Drops the card form that a test may have registered, so that it does not claim paths in
        // later tests.
        EditFormRegistry().Clear();
        xp::setClock(nullptr);
        // deleteLater only posts an event. Delivering it here destroys such objects before the
        // base fixture is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Runs a set-up statement. A failure is reported with the database's message but does not stop
    // the test, so later mismatches may be mere consequences of it.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Full access is the default level; a test lowers a single section through Levels.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
    bool m_admin = false;
};

TEST_F(SecurityJournals, TheSecurityLogShowsThreeMonthsReadOnlyAndPrintsThem)
{
    // The first row lies one hour before the period begins on 14.12.2025, the second on its first
    // day and the third on the day of the fixed clock. The third also has no address and no
    // computer name, which matters for printing.
    sql(QStringLiteral("INSERT INTO security_log (issue_time, fromip, mid, username, computername, subsystem, issue_type, "
                       "messagetype, message) VALUES "
                       "('2025-12-13 23:00', '10.0.0.1', NULL, 'old', 'u@pc0', 'ЭФЦ ВУЗ', 1, 'a', 'Слишком старое'), "
                       "('2025-12-14 08:00', '10.0.0.2', NULL, 'first', 'u@pc1', 'ЭФЦ ВУЗ', 1, 'a', 'Первое'), "
                       "('2026-03-14 09:15', NULL, NULL, 'today', NULL, 'ЭФЦ ВУЗ', 3, 'b', 'Сегодня')"));
    xp::TModuleRegistry registry;
    registerAdministrationModule(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TSecurityLogLookForm");
    // Creating the form through the registry checks that the module registered it under this name;
    // the cast below then checks its type.
    std::unique_ptr<QWidget> w(registry.CreateForm(request));
    auto *f = qobject_cast<TSecurityLogLookForm *>(w.get());
    ASSERT_TRUE(f);
    f->show();
    registry.FindForm(request.Name)->Refresh(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Нарушения безопасности"));
    EXPECT_EQ(f->edFrom->Date(), QDate(2025, 12, 14));
    EXPECT_EQ(f->edTo->Date(), QDate(2026, 3, 14));
    EXPECT_TRUE(f->PeriodPanel->isVisible());
    EXPECT_EQ(visibleTitles(f), (QStringList{"Время", "IP", "Компьютер", "Подсистема", "Пользователь", "Сообщение"}));
    EXPECT_EQ(column(f, QStringLiteral("Сообщение")), (QStringList{"Первое", "Сегодня"}));
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->DeleteButton->isVisible());
    // Either condition is enough: the button may be visible but disabled, or hidden.
    EXPECT_FALSE(f->AddButton->isEnabled() && f->AddButton->isVisible());

    f->PrintButton->click();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name, QStringLiteral("Журнал безопасности"));
    QStringList params;
    for (const auto &[name, value] : m_reports.Calls[0].Params)
        params << name + u'=' + value.toString();
    EXPECT_TRUE(params.contains(QStringLiteral("DateFrom=14.12.2025"))) << params.join(u' ').toStdString();
    EXPECT_TRUE(params.contains(QStringLiteral("DateTo=14.03.2026")));
    // Printing fills a table that the report reads. concat_ws would leave nulls out, so the two
    // dashes of the last row show that the form wrote a dash for the missing address and computer.
    QString printed;
    dm().GetStringFromSQL(printed, QStringLiteral("SELECT string_agg(concat_ws('|', ip, pc, username, message), ';' ORDER BY "
                                                  "detailtime) FROM TmpTableSecurityLog"));
    EXPECT_EQ(printed, QStringLiteral("10.0.0.2|u@pc1|first|Первое;-|-|today|Сегодня"));

    // A fixed query of an opener replaces the period and its panel.
    TSecurityLogLookForm fixed;
    // The query selects the row of 13.12.2025, which the default period leaves out, so its
    // appearance proves that no period is applied.
    fixed.SetSQL(QStringLiteral("SELECT id, message AS \"Сообщение\" FROM security_log WHERE username = 'old'"));
    fixed.show();
    fixed.Refresh();
    EXPECT_FALSE(fixed.PeriodPanel->isVisible());
    EXPECT_EQ(column(&fixed, QStringLiteral("Сообщение")), QStringList{QStringLiteral("Слишком старое")});
}

TEST_F(SecurityJournals, TheFileLogFollowsNowChecksThePeriodAndOpensTheCard)
{
    // Row 98991 falls one minute before the period, which starts on 13.03.2026 at 00:00. Row 98994
    // is inside it but has action_type 4, so its absence shows the filter by type. 98992 carries a
    // card path and 98993 an empty one; both are opened later.
    sql(QStringLiteral("INSERT INTO user_action_log (id, action_time, login, action_source, version, action_type, action_info, "
                       "description, hash, address, macaddress) VALUES "
                       "(98991, '2026-03-12 23:59', 'ivanov', 'QOVA', '1.0', 1, 'старый.pdf', 'Card/1', 'h0', 'pc', 'm'), "
                       "(98992, '2026-03-13 08:00', 'ivanov', 'QOVA', '1.0', 1, 'план.pdf', 'Card/7', 'h1', 'pc', 'm'), "
                       "(98993, '2026-03-14 10:00', 'Petrov', 'QOVA', '1.0', 2, 'отчёт.docx', '', 'h2', 'pc', 'm'), "
                       "(98994, '2026-03-14 10:10', 'ivanov', 'QOVA', '1.0', 4, 'другое', '', 'h3', 'pc', 'm')"));
    // Set before the form is shown, as the path column must be hidden from a user without this
    // right. The flag is raised further down.
    xpApp().SecurityAdmin = false;
    TxpFilesLoadLookForm f;
    // Short enough for the test to wait for a real tick.
    f.Timer1->setInterval(10);
    f.show();
    f.Refresh();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Журнал доступа к файлам"));
    EXPECT_EQ(f.cxFromDate->Date(), QDate(2026, 3, 13));
    EXPECT_EQ(f.cxToTime->text(), QStringLiteral("10:30:00"));
    EXPECT_TRUE(f.FollowNow());
    EXPECT_EQ(column(&f, QStringLiteral("Файл")), (QStringList{"план.pdf", "отчёт.docx"}));
    EXPECT_EQ(column(&f, QStringLiteral("Операция")), (QStringList{"загрузка", "скачивание/просмотр"}));
    EXPECT_FALSE(visibleTitles(&f).contains(QStringLiteral("Путь к файлу")));
    for (TAdvGlowButton *b : {f.AddButton, f.CloneButton, f.EditButton, f.DeleteButton})
        EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(f.EditButton->text(), QStringLiteral("Просмотр"));

    // The login exactly: another letter case matches nothing.
    f.fltUser->setText(QStringLiteral("petrov"));
    f.Refresh();
    EXPECT_TRUE(column(&f, QStringLiteral("Файл")).isEmpty());
    f.fltUser->setText(QStringLiteral("Petrov"));
    f.Refresh();
    EXPECT_EQ(column(&f, QStringLiteral("Файл")), QStringList{QStringLiteral("отчёт.docx")});
    f.fltUser->clear();

    // Bad editors and a reversed period keep the rows shown.
    struct Case
    {
        const char *FromTime, *ToDate, *ToTime, *Box;
    };
    const Case cases[] = {
        {"25:00", "14.03.2026", "10:30:00", "Установите корректное время"},
        {"00:00", "31.02.2026", "10:30:00", "Установите корректную дату"},
        {"00:00", "12.03.2026", "10:30:00", "Установите корректный период"},
    };
    // Brings both rows back after the login filter was cleared, so that a count of 2 in the loop
    // means the rows were kept.
    f.Refresh();
    // A case spoils one thing: hour 25, the 31st of February, or an end of 12.03.2026 10:30 before
    // the start of 13.03.2026 00:00. All the listed editors are set anew, so the previous case's
    // error does not linger.
    for (const Case &c : cases) {
        f.cxFromTime->setText(QString::fromUtf8(c.FromTime));
        f.cxToDate->setText(QString::fromUtf8(c.ToDate));
        f.cxToTime->setText(QString::fromUtf8(c.ToTime));
        ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Ок"));
        f.RefreshButton->click();
        QStringList texts;
        // The driver also records the busy window it lets through, so that class is left out and
        // only the message box is compared.
        for (const auto &s : driver.seen())
            if (s.className != QStringLiteral("TxpFindIndicatorForm"))
                texts << s.text;
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.Box)}) << c.Box;
        EXPECT_EQ(column(&f, QStringLiteral("Файл")).size(), 2) << c.Box;
    }
    // After the reversed period the focus goes to the end time. focusWidget() gives the child last
    // focused inside the form, so the check does not need the window to be active.
    EXPECT_EQ(f.focusWidget(), f.cxToTime);

    // The timer moves the end until one is picked: its next tick (at the
    // short interval set above) puts now back.
    f.cxToTime->setText(QStringLiteral("00:00:00"));
    // wait() runs the event loop until the timer fires or its default timeout passes. Setting the
    // text from code has not stopped the timer, so the tick replaces 00:00:00 with the fixed
    // 10:30:00.
    QSignalSpy tick(f.Timer1, &QTimer::timeout);
    ASSERT_TRUE(tick.wait());
    EXPECT_EQ(f.cxToTime->text(), QStringLiteral("10:30:00"));
    EXPECT_EQ(f.cxToDate->Date(), QDate(2026, 3, 14));
    // A time typed in stops it: no tick comes any more.
    f.cxToTime->selectAll();
    // Real key presses are needed here, since it is typing that stops the timer. The selected text
    // is replaced, which leaves 09:00 as the whole value.
    QTest::keyClicks(f.cxToTime, QStringLiteral("09:00"));
    EXPECT_FALSE(f.Timer1->isActive());
    // Gives a tick that might still be waiting the chance to overwrite the typed time.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.cxToTime->text(), QStringLiteral("09:00"));
    EXPECT_FALSE(f.FollowNow());
    f.cxFromTime->setText(QStringLiteral("00:00"));

    // A security administrator sees the card path; the card opens by it.
    xpApp().SecurityAdmin = true;
    // The typed end of 09:00 would cut off row 98993 of 10:00, which is located below.
    f.cxToTime->setText(QStringLiteral("23:59:59"));
    f.Refresh();
    EXPECT_TRUE(visibleTitles(&f).contains(QStringLiteral("Путь к файлу")));
    // Leaves the card form registered next as the only one that can claim the path.
    EditFormRegistry().Clear();
    RegisterEditForm<TJournalCardForm>(QStringLiteral("journal_cards"));
    TJournalCardForm::Shown = 0;
    f.DataSource()->LocateID(98992);
    {
        ModalDriver driver;
        // Runs once the card is open. An ASSERT inside the lambda leaves only the lambda, not the
        // test.
        driver.then([](QWidget *w) {
            auto *card = qobject_cast<TJournalCardForm *>(w);
            ASSERT_TRUE(card);
            EXPECT_EQ(card->ID.toInt(), 7);
            // Must precede close(), so that closing raises no question: no answer is queued for
            // one.
            card->CloseWithoutQuestion = true;
            card->close();
        });
        f.OpenEditCard->click();
        // Proves that the queued step was used up. Had no card opened, the checks inside the
        // lambda would have been skipped without a failure.
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(TJournalCardForm::Shown, 1);
    // The path still matches, but the section of the card is now forbidden, so a box appears and
    // the count of shown cards stays at 1.
    m_access.Levels[QStringLiteral("Карточка журнала")] = QStringLiteral("НЕТ");
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        f.OpenEditCard->click();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Доступ к карточке запрещен"));
    }
    EXPECT_EQ(TJournalCardForm::Shown, 1);
    // An empty path does nothing.
    f.DataSource()->LocateID(98993);
    f.OpenEditCard->click();
    EXPECT_EQ(TJournalCardForm::Shown, 1);
}

TEST_F(SecurityJournals, TheUserRegistryListsPersonsOrRolesOfOneSection)
{
    // Яковлев is in both roles and Бобров only in Аа кафедра. Each role has a right to one of the
    // two child sections, so the other has to be filled in by the form. The prefix Аа puts these
    // entries at the head of their lists, which the checks by index rely on.
    sql(QStringLiteral("INSERT INTO xp_access_rasdel (xp_key, name, parent) VALUES (98961, 'Аа раздел реестра', 0), "
                       "(98962, 'Журнал', 98961), (98963, 'Ведомости', 98961);"
                       "INSERT INTO permission_groups (pmid, name) VALUES (98971, 'Аа учебный отдел'), (98972, 'Аа кафедра');"
                       "INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES "
                       "(98981, 'Яковлев', 'Ян', 'Янович', 'yakovlev'), (98982, 'Бобров', 'Борис', 'Борисович', 'bobrov');"
                       "INSERT INTO permission2mid (pmid, mid) VALUES (98971, 98981), (98972, 98982), (98972, 98981);"
                       "INSERT INTO xp_access (role, rasdel, value) VALUES (98971, 98962, 'Полный'), (98972, 98963, 'Чтение')"));
    xp::TModuleRegistry registry;
    registerAdministrationModule(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpPrintUserRegistryForm");
    request.HideEditButtons = true;
    std::unique_ptr<QWidget> w(registry.CreateForm(request));
    auto *f = qobject_cast<TxpPrintUserRegistryForm *>(w.get());
    ASSERT_TRUE(f);
    f->show();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Реестр пользователей"));
    EXPECT_EQ(f->cbRole->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f->cbRole->itemText(1), QStringLiteral("Аа кафедра"));
    EXPECT_EQ(f->cbSection->currentText(), QStringLiteral("Аа раздел реестра"));
    for (TAdvGlowButton *b : {f->AddButton, f->EditButton, f->DeleteButton, f->CloneButton})
        EXPECT_FALSE(b->isVisible());
    registry.FindForm(request.Name)->Refresh(f);
    // Joins the four columns into one text per row. value(i) gives an empty string past the end,
    // so columns of unequal length show up as a mismatch instead of a crash.
    auto rows = [&] {
        QStringList out;
        const QStringList names = column(f, QStringLiteral("Фамилия Имя Отчество"));
        const QStringList roles = column(f, QStringLiteral("Роль"));
        const QStringList objects = column(f, QStringLiteral("Объект доступа"));
        const QStringList levels = column(f, QStringLiteral("Уровень доступа"));
        for (qsizetype i = 0; i < levels.size(); ++i)
            out << QStringList{names.value(i), roles.value(i), objects.value(i), levels.value(i)}.join(u'|');
        return out;
    };
    const QStringList all = rows();
    EXPECT_TRUE(all.contains(QStringLiteral("Бобров Борис Борисович|Аа кафедра|Ведомости|Чтение")));
    EXPECT_TRUE(all.contains(QStringLiteral("Яковлев Ян Янович|Аа учебный отдел|Журнал|Полный")));
    // indexOf returns -1 for a missing row, which would pass as the smaller side; the presence of
    // that row was checked above. If the other row were missing, the comparison would fail.
    EXPECT_TRUE(all.indexOf(QStringLiteral("Бобров Борис Борисович|Аа кафедра|Ведомости|Чтение"))
                < all.indexOf(QStringLiteral("Яковлев Ян Янович|Аа кафедра|Ведомости|Чтение")));
    f->cbRole->setCurrentIndex(f->cbRole->findText(QStringLiteral("Аа учебный отдел")));
    f->Refresh();
    QStringList one = rows();
    // Makes the comparison independent of the order of objects within a person.
    one.sort();
    // The role has no xp_access row for Ведомости, and the registry reports that as Нет instead of
    // leaving the object out.
    EXPECT_EQ(one, (QStringList{"Яковлев Ян Янович|Аа учебный отдел|Ведомости|Нет", "Яковлев Ян Янович|Аа учебный отдел|Журнал|Полный"}));
    // The second grouping gives rows by role with a number of members in place of the persons.
    // Resetting the role to the first entry, Все, brings both roles back.
    f->cbGrouping->setCurrentIndex(1);
    f->cbRole->setCurrentIndex(0);
    f->Refresh();
    const QStringList members = column(f, QStringLiteral("Пользователей"));
    const QStringList roleNames = column(f, QStringLiteral("Роль"));
    // The position of a role name is used as an index into the counts, so both columns must have
    // the same length.
    ASSERT_EQ(members.size(), roleNames.size());
    EXPECT_EQ(members.value(roleNames.indexOf(QStringLiteral("Аа кафедра"))), QStringLiteral("2"));
    // By role.
    EXPECT_LT(roleNames.lastIndexOf(QStringLiteral("Аа кафедра")), roleNames.indexOf(QStringLiteral("Аа учебный отдел")));
}

TEST_F(SecurityJournals, TheBlockedAccountsOfThePeriodWithTheirReasonAndTheUnblock)
{
    // The reason depends on block_mid: 98942 names itself and gives подбор пароля, 98943 names
    // Админов and gives his name with initials, 98945 has null and gives an empty reason. 98944
    // was blocked in February, before the period. The teachers row makes 98943 the one member of
    // staff among the blocked.
    sql(QStringLiteral(
        "INSERT INTO people (mid, lastname, firstname, patronymic, login, blocked, date_blocked, block_mid) VALUES "
        "(98941, 'Админов', 'Алексей', 'Андреевич', 'adminov', 0, NULL, NULL), "
        "(98942, 'ivanov', 'Иван', 'Иванович', 'ivanov2', 1, '2026-03-14 12:00', 98942), "
        "(98943, 'Жуков', 'Жорж', 'Жоржевич', 'zhukov', 1, '2026-03-02 09:00', 98941), "
        "(98944, 'Архипов', 'Артём', 'Артёмович', 'arkhipov', 1, '2026-02-20 09:00', 98944), "
        "(98945, 'Belov', 'Борис', 'Борисович', 'belov2', 1, '2026-03-05 10:00', NULL);"
        "INSERT INTO teachers (mid, cid) VALUES (98943, -1);"));
    TxpBlockedLoginsForm f;
    f.show();
    EXPECT_EQ(f.edFrom->Date(), QDate(2026, 3, 1));
    EXPECT_EQ(f.edTo->Date(), QDate(2026, 3, 14));
    EXPECT_EQ(f.cbComposition->count(), 3);
    EXPECT_FALSE(f.cbGroup->isEnabled());
    EXPECT_FALSE(f.cbDivision->isEnabled());
    f.cbComposition->setCurrentIndex(1);
    EXPECT_TRUE(f.cbDivision->isEnabled());
    EXPECT_FALSE(f.cbGroup->isEnabled());
    f.cbComposition->setCurrentIndex(0);
    // Columns 0, 3 and 4 hold the name, the date of blocking and the reason.
    auto rows = [&] {
        QStringList out;
        for (int i = 0; i < f.Grid->topLevelItemCount(); ++i) {
            QTreeWidgetItem *it = f.Grid->topLevelItem(i);
            out << QStringList{it->text(0), it->text(3), it->text(4)}.join(u'|');
        }
        return out;
    };
    {
        ModalDriver driver;
        driver.passBusyWindows();
        ASSERT_TRUE(f.LoadData());
    }
    // Blocked today at noon is listed; the one of February is not.
    EXPECT_EQ(rows(), (QStringList{"Belov Борис Борисович|05.03.2026|", "ivanov Иван Иванович|14.03.2026|подбор пароля",
                                   "Жуков Жорж Жоржевич|02.03.2026|Админов А.А."}));
    f.SortBy(TxpBlockedLoginsForm::colName);
    EXPECT_EQ(rows().value(0).section(u'|', 0, 0), QStringLiteral("Belov Борис Борисович"));
    EXPECT_EQ(rows().value(1).section(u'|', 0, 0), QStringLiteral("ivanov Иван Иванович"));
    f.SortBy(TxpBlockedLoginsForm::colDate);
    EXPECT_EQ(rows().value(0).section(u'|', 1, 1), QStringLiteral("02.03.2026"));

    // Staff only.
    f.cbComposition->setCurrentIndex(1);
    {
        ModalDriver driver;
        driver.passBusyWindows();
        f.LoadData();
    }
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Жуков Жорж Жоржевич|02.03.2026|Админов А.А.")});

    // A start after the end loads nothing.
    f.edFrom->setDate(QDate(2026, 3, 20));
    {
        ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        EXPECT_FALSE(f.LoadData());
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Начальная дата не может быть больше конечной"));
    }
    EXPECT_EQ(f.focusWidget(), f.edFrom);
    f.edFrom->setDate(QDate(2026, 3, 1));

    // "Пароль" unblocks; the account is gone after the reload.
    // A security administrator may unblock.
    sql(QStringLiteral("INSERT INTO permission2mid (pmid, mid) SELECT pmid, 98941 FROM permission_groups "
                       "WHERE name = 'Администраторы безопасности информации'"));
    xpApp().GetUserInfo()->Mid = 98941;
    // The refused load left the staff result in the grid, so the first row is 98943, whose record
    // is checked afterwards.
    f.Grid->setCurrentItem(f.Grid->topLevelItem(0));
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([](QWidget *w) {
            auto *d = qobject_cast<TxpChangePasswordForm *>(w);
            ASSERT_TRUE(d);
            EXPECT_TRUE(d->cbBlocked->isEnabled());
            d->cbBlocked->setChecked(false);
            d->SaveButton->click();
        });
        f.btnPassword->click();
        EXPECT_EQ(driver.pending(), 0);
    }
    // concat_ws prints booleans as t or f, so 0|t|t means that the flag is reset and both the date
    // and the blocker are cleared.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', blocked, date_blocked IS NULL, block_mid IS NULL) FROM people WHERE mid = 98943")),
              QStringLiteral("0|t|t"));
    EXPECT_TRUE(rows().isEmpty());
    // Unblocking reloaded the list with the staff filter still on, which leaves it empty, and
    // printing an empty list requests no report.
    f.PrintClick();
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    f.cbComposition->setCurrentIndex(0);
    {
        ModalDriver driver;
        driver.passBusyWindows();
        f.LoadData();
    }
    f.PrintClick();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name, QStringLiteral("Журнал заблокированных учётных записей"));
    ASSERT_FALSE(m_reports.Calls[0].Params.isEmpty());
    EXPECT_EQ(m_reports.Calls[0].Params[0].second.toString(), QStringLiteral("с 01.03.2026 по 14.03.2026"));
}

TEST_F(SecurityJournals, TheLoginJournalCountsOwnLoginsWithoutTheKioskAndPrints)
{
    // For 98921 the logins of 2 and 10 March count, while the parent's of 12 March and the kiosk's
    // of 13 March do not: hence 2 logins, the last on 10.03.2026. The row of 10 March has a null
    // version, which a plain NOT LIKE on the version would drop. For 98922 the login of 27
    // February precedes the period.
    sql(QStringLiteral(
        "INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES "
        "(98921, 'Курсантов', 'Кирилл', 'Кириллович', 'kursantov'), (98922, 'Учителев', 'Устин', 'Устинович', 'uchitelev');"
        "INSERT INTO teachers (mid, cid) VALUES (98922, -1);"
        "INSERT INTO groupname (gid, cid, name, year, yeargraduation) VALUES (98931, -1, 'Г-21', 2, 0);"
        "INSERT INTO groupuser (mid, gid) VALUES (98921, 98931);"
        "INSERT INTO xp_login_register (mid, isparent, dateenter, isweb, frommac, version) VALUES "
        "(98921, 0, '2026-03-02 09:00', 0, 'AA', '1.0'), (98921, 0, '2026-03-10 09:00', 0, 'AA', NULL), "
        "(98921, 1, '2026-03-12 20:00', 0, 'AA', '1.0'), (98921, 0, '2026-03-13 08:00', 0, 'AA', '1.0/kiosk'), "
        "(98922, 0, '2026-03-05 10:00', 1, 'BB', 'web'), (98922, 0, '2026-02-27 10:00', 1, 'BB', 'web')"));
    TxpLoginRegisterForm f;
    f.show();
    EXPECT_EQ(f.edFrom->Date(), QDate(2026, 3, 1));
    // By default this journal runs to the end of the month, whereas the list of blocked accounts
    // ends on the current day.
    EXPECT_EQ(f.edTo->Date(), QDate(2026, 3, 31));
    EXPECT_EQ(f.cbComposition->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f.cbRole->itemText(0), QStringLiteral("Все"));
    EXPECT_FALSE(f.cbGroup->isEnabled());
    auto rows = [&] {
        QStringList out;
        for (int i = 0; i < f.Grid->topLevelItemCount(); ++i) {
            QTreeWidgetItem *it = f.Grid->topLevelItem(i);
            out << QStringList{it->text(0), it->text(3), it->text(4), it->text(5), it->text(6)}.join(u'|');
        }
        return out;
    };
    // A fresh driver for each load lets the busy window through and is gone afterwards, so it
    // cannot take the box of the refused load at the end.
    auto load = [&] {
        ModalDriver driver;
        driver.passBusyWindows();
        return f.LoadData();
    };
    ASSERT_TRUE(load());
    // The kiosk's login and the parent's do not count; a row without a version does.
    EXPECT_EQ(rows(), (QStringList{"kursantov|Г-21|2|10.03.2026|0", "uchitelev||1|05.03.2026|1"}));
    f.cbComposition->setCurrentIndex(1);
    EXPECT_TRUE(f.cbRole->isEnabled());
    ASSERT_TRUE(load());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("uchitelev||1|05.03.2026|1")});
    EXPECT_TRUE(f.Grid->isColumnHidden(TxpLoginRegisterForm::colGroup));
    f.cbComposition->setCurrentIndex(2);
    // The group filter is set by its text, since the database may hold other groups and the index
    // is not fixed.
    f.cbGroup->setCurrentIndex(f.cbGroup->findText(QStringLiteral("Г-21")));
    ASSERT_TRUE(load());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("kursantov|Г-21|2|10.03.2026|0")});
    EXPECT_FALSE(f.Grid->isColumnHidden(TxpLoginRegisterForm::colGroup));

    f.PrintClick();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name, QStringLiteral("Журнал входов в систему"));
    QStringList params;
    for (const auto &[name, value] : m_reports.Calls[0].Params)
        params << name + u'=' + value.toString();
    EXPECT_TRUE(params.contains(QStringLiteral("MyPeriod=с 01.03.2026 по 31.03.2026"))) << params.join(u';').toStdString();
    EXPECT_TRUE(params.contains(QStringLiteral("Class=Группа: Г-21")));
    QString printed;
    // The parent's login, absent from the count of 2, is printed in a column of its own as 1. It
    // does not move the last login date either, which stays at 10 March rather than 12 March.
    dm().GetStringFromSQL(printed, QStringLiteral("SELECT concat_ws('|', login, name, groupname, logincount, parentlogincount, "
                                                  "lastlogindate::date) FROM temp_print_login_register"));
    EXPECT_EQ(printed, QStringLiteral("kursantov|Курсантов Кирилл Кириллович|Г-21|2|1|2026-03-10"));

    f.edTo->setDate(QDate(2026, 2, 1));
    ModalDriver driver;
    driver.press(QStringLiteral("Ок"));
    EXPECT_FALSE(f.LoadData());
    ASSERT_EQ(driver.seen().size(), 1);
    EXPECT_EQ(driver.seen()[0].text, QStringLiteral("Начальная дата не может быть больше конечной"));
}

TEST_F(SecurityJournals, TheLoginJournalSortsCountsAndDatesByValueAndReloadsOnF5)
{
    // Ten logins against two, and a last login in February against one in March:
    // as texts both would sort the other way round.
    QStringList logins;
    // The day is padded to two digits, giving 2026-02-01 to 2026-02-10: ten logins for mnogo, the
    // last of them on 10 February.
    for (int day = 1; day <= 10; ++day)
        logins << QStringLiteral("(98951, 0, '2026-02-%1 09:00', 0, 'AA', '1.0')").arg(day, 2, 10, QLatin1Char('0'));
    logins << QStringLiteral("(98952, 0, '2026-03-01 09:00', 0, 'BB', '1.0')")
           << QStringLiteral("(98952, 0, '2026-03-02 09:00', 0, 'BB', '1.0')");
    sql(QStringLiteral("INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES "
                       "(98951, 'Много', 'Марк', 'Маркович', 'mnogo'), (98952, 'Мало', 'Иван', 'Ильич', 'malo');"
                       "INSERT INTO xp_login_register (mid, isparent, dateenter, isweb, frommac, version) VALUES ")
        + logins.join(u',') + u';');
    TxpLoginRegisterForm f;
    f.show();
    // The default start is 1 March, which would leave out the logins of mnogo altogether.
    f.edFrom->setDate(QDate(2026, 2, 1));
    // This local lambda hides the function column() used in the other tests, because here the grid
    // is a tree widget read by column number.
    auto column = [&](int Column) {
        QStringList out;
        for (int i = 0; i < f.Grid->topLevelItemCount(); ++i)
            out << f.Grid->topLevelItem(i)->text(Column);
        return out;
    };
    {
        ModalDriver driver;
        driver.passBusyWindows();
        // F5 does the first load of this form, so the rows checked next prove that the key works.
        QTest::keyClick(&f, Qt::Key_F5);
    }
    ASSERT_EQ(column(TxpLoginRegisterForm::colLogin), (QStringList{"malo", "mnogo"}));
    // Compared as text, "10" would come before "2"; by value 2 comes first.
    f.SortBy(TxpLoginRegisterForm::colCount);
    EXPECT_EQ(column(TxpLoginRegisterForm::colCount), (QStringList{"2", "10"}));
    // Compared as text, 02.03.2026 would come before 10.02.2026; by date February comes first.
    f.SortBy(TxpLoginRegisterForm::colLast);
    EXPECT_EQ(column(TxpLoginRegisterForm::colLast), (QStringList{"10.02.2026", "02.03.2026"}));
    f.SortBy(TxpLoginRegisterForm::colLogin);
    EXPECT_EQ(column(TxpLoginRegisterForm::colLogin), (QStringList{"malo", "mnogo"}));
}

} // namespace

#include "SecurityJournalsTest.moc"
