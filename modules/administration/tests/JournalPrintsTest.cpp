// The prints of the security journals through the real report bridge: the
// stored templates read the tables the forms fill and show them in the
// preview, on a fixed clock.

#include "ModuleTest.h"

#include "Clock.h"
#include "DMReportUnit.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "PreparedReport.h"
#include "PreviewWindow.h"
#include "QStringPrintTo.h"
#include "reports/ReportBridge.h"
#include "SecurityLogLookFormUnit.h"
#include "TestModuleShell.h"
#include "xpAppUnit.h"
#include "xpBlockedLoginsFormUnit.h"
#include "xpDBTablesLookFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLoginRegisterFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QTreeWidget>

#include <memory>

// Drives four administration forms to their print buttons and checks the text that reaches the
// preview window. A test inserts its rows by SQL, loads a form, prints inside a ModalDriver scope
// in which no box may appear, and then reads the prepared pages through the Preview pointer of the
// report data module. That pointer, the clock, the access service and the report sleeper are
// shared by the whole process, so the fixture sets them before a test and takes them back after
// it. Expected texts are compared as whole lines, one line per text object on a page.
void registerAdministrationModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

QDateTime printsNow()
{
    return QDateTime(QDate(2026, 3, 14), QTime(10, 30));
}

class JournalPrints : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the hooks below live entirely inside
        // its database and application state.
        ModuleTest::SetUp();
        xp::setClock(&printsNow);
        SetAccessService(&m_access);
        TxpFindIndicatorForm::SetTimerIntervals(1, 1);
        // Pauses of the report code turn into a round of event processing: no real time passes,
        // yet queued events are still delivered.
        setReportSleeper([](int) { QCoreApplication::processEvents(); });
        xpApp().GOUName = QStringLiteral("Военная академия связи");
        xpApp().DepName = QStringLiteral("Отдел защиты информации");
        // A pointer left by an earlier test would let previewOf read old pages. With null, a print
        // that opens nothing is reported as "<no preview>".
        if (TDMReport *dm = DMReportIfExists())
            dm->Preview = nullptr;
    }
    void TearDown() override
    {
        // topLevelWidgets returns a copy of the list, so closing windows inside the loop does not
        // disturb the iteration.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<xp::report::PreviewWindow *>(w))
                w->close();
        // The pages are dropped after the windows are closed, so that no visible preview is still
        // showing them.
        if (TDMReport *dm = DMReportIfExists())
            dm->frxReport.prepared().clear();
        setReportSleeper(nullptr);
        // The service points at a member of this fixture and must be unset before the fixture is
        // destroyed.
        SetAccessService(nullptr);
        xp::setClock(nullptr);
        // Objects given to deleteLater wait for an event loop, which a test does not return to.
        // Sending their events here destroys them while the base environment still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // ASSERT_TRUE leaves only this helper: after a failed statement the test is marked as failed
    // but runs on.
    void sql(const QString &Text)
    {
        const QString error = db().errorOf(Text);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The preview the print opened: its title and the texts of all pages,
    // one line per text object, blanks flattened.
    static QString previewOf(const QString &Report)
    {
        // The bracketed results are no page text, so a test that finds no preview, or another one,
        // fails with the cause in its message.
        TDMReport *dm = DMReportIfExists();
        if (!dm || !dm->Preview)
            return QStringLiteral("<no preview>");
        xp::report::PreviewWindow &preview = *dm->Preview;
        if (!preview.windowTitle().contains(Report))
            return QStringLiteral("<another preview: ") + preview.windowTitle() + u'>';
        // A text object may hold line breaks of its own. Turning "a\n  b" into "a b" leaves the
        // line break as separator between objects alone, and linesOf relies on that.
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        QStringList lines;
        for (int i = 0; i < preview.pages().pageCount(); ++i)
            for (const auto &o : preview.pages().page(i).objects)
                lines << QString(o.text).replace(blanks, QStringLiteral(" ")).trimmed();
        return lines.join(u'\n');
    }
    // Searching the list matches whole objects: "1" must be printed as a text by itself, while a
    // search in the joined text would also find it inside a date.
    static QStringList linesOf(const QString &Shown) { return Shown.split(u'\n'); }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

TEST_F(JournalPrints, TheSecurityLogPrintsTheEventsOfThePeriod)
{
    // The first event lies four days before the period starts on 14.12.2025. The third has no
    // person, address or computer, so its row must show the user name "guest" and a "-" in place
    // of a missing value.
    sql(QStringLiteral(
        "INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES (98961, 'Сидоренко', 'Павел', 'Игоревич', 'sidorenko');"
        "INSERT INTO security_log (issue_time, fromip, mid, username, computername, subsystem, issue_type, messagetype, message) VALUES "
        "('2025-12-10 08:00', '10.0.0.9', 98961, 'sidorenko', 'pc9', 'ЭФЦ ВУЗ', 1, 'a', 'Вне периода'), "
        "('2026-01-20 08:05', '10.0.0.5', 98961, 'sidorenko', 'pc5', 'ЭФЦ ВУЗ', 1, 'a', 'Неверный пароль'), "
        "('2026-03-14 09:15', NULL, NULL, 'guest', NULL, 'ЭФЦ ВУЗ', 3, 'b', 'Адрес не разрешён')"));
    // Declared before the form, so the form is destroyed before the registry that created it.
    xp::TModuleRegistry registry;
    registerAdministrationModule(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TSecurityLogLookForm");
    std::unique_ptr<QWidget> w(registry.CreateForm(request));
    auto *f = qobject_cast<TSecurityLogLookForm *>(w.get());
    ASSERT_TRUE(f);
    f->show();
    // Refresh is called through the registered entry, which exists because CreateForm has just
    // succeeded with the same name.
    registry.FindForm(request.Name)->Refresh(f);
    {
        // The driver must exist before the click, since it records the boxes that open during the
        // print.
        ModalDriver boxes;
        f->PrintButton->click();
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().value(0).text.toStdString();
    }
    const QString shown = previewOf(QStringLiteral("Журнал безопасности"));
    const QStringList lines = linesOf(shown);
    // "Сидоренко П.И." shows that the event is joined to its person through mid; the row itself
    // holds only the login.
    for (const QString &t : {QStringLiteral("Военная академия связи"), QStringLiteral("ЖУРНАЛ БЕЗОПАСНОСТИ"),
                             QStringLiteral("с 14.12.2025 по 14.03.2026"), QStringLiteral("20.01.2026 08:05:00"),
                             QStringLiteral("10.0.0.5"), QStringLiteral("pc5"), QStringLiteral("Сидоренко П.И."),
                             QStringLiteral("Неверный пароль"), QStringLiteral("14.03.2026 09:15:00"), QStringLiteral("guest"),
                             QStringLiteral("Адрес не разрешён"), QStringLiteral("-")})
        EXPECT_TRUE(lines.contains(t)) << t.toStdString() << " not in:\n" << shown.toStdString();
    // Absence is checked in the joined text, so the words would be found inside a longer line as
    // well.
    EXPECT_FALSE(shown.contains(QStringLiteral("Вне периода")));
    // In the order of time.
    EXPECT_LT(shown.indexOf(QStringLiteral("Неверный пароль")), shown.indexOf(QStringLiteral("Адрес не разрешён")));
}

TEST_F(JournalPrints, TheBlockedAccountsPrintWithTheirReasons)
{
    // Person 98971 is not blocked and serves as the one who blocked 98973. Person 98972 has her
    // own id in block_mid, which is printed as "подбор пароля" instead of a name.
    sql(QStringLiteral(
        "INSERT INTO people (mid, lastname, firstname, patronymic, login, blocked, date_blocked, block_mid) VALUES "
        "(98971, 'Захаров', 'Олег', 'Петрович', 'zakharov', 0, NULL, NULL), "
        "(98972, 'Лебедева', 'Анна', 'Сергеевна', 'lebedeva', 1, '2026-03-14 12:00', 98972), "
        "(98973, 'Кузнецов', 'Денис', 'Олегович', 'kuznetsov', 1, '2026-03-02 09:00', 98971);"));
    TxpBlockedLoginsForm f;
    f.show();
    {
        ModalDriver driver;
        driver.passBusyWindows();
        ASSERT_TRUE(f.LoadData());
    }
    // Zakharov has blocked = 0 and is left out. Lebedeva's block at 12:00 is later than the fixed
    // time of 10:30 but still counts, so the period covers the whole last day.
    ASSERT_EQ(f.Grid->topLevelItemCount(), 2);
    {
        ModalDriver boxes;
        f.PrintClick();
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().value(0).text.toStdString();
    }
    const QString shown = previewOf(QStringLiteral("Журнал заблокированных учётных записей"));
    const QStringList lines = linesOf(shown);
    // The reason for Kuznetsov is the short name of his blocker, "Захаров О.П.", and the block
    // dates lose their time of day.
    for (const QString &t : {QStringLiteral("Военная академия связи"), QStringLiteral("ЖУРНАЛ ЗАБЛОКИРОВАННЫХ УЧЁТНЫХ ЗАПИСЕЙ"),
                             QStringLiteral("с 01.03.2026 по 14.03.2026"), QStringLiteral("Лебедева Анна Сергеевна"),
                             QStringLiteral("lebedeva"), QStringLiteral("14.03.2026"), QStringLiteral("подбор пароля"),
                             QStringLiteral("Кузнецов Денис Олегович"), QStringLiteral("02.03.2026"), QStringLiteral("Захаров О.П.")})
        EXPECT_TRUE(lines.contains(t)) << t.toStdString() << " not in:\n" << shown.toStdString();
    // By name, as the journal lists them.
    EXPECT_LT(shown.indexOf(QStringLiteral("Кузнецов Денис Олегович")), shown.indexOf(QStringLiteral("Лебедева Анна Сергеевна")));
}

TEST_F(JournalPrints, TheLoginJournalPrintsOwnAndParentLoginsOfTheGroup)
{
    // Morozov has own logins on 03.03 and 11.03, a parent login on 12.03 and a kiosk login on
    // 13.03. Volkova has a login but belongs to no group.
    sql(QStringLiteral(
        "INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES "
        "(98981, 'Морозов', 'Илья', 'Андреевич', 'morozov'), (98982, 'Волкова', 'Мария', 'Ильинична', 'volkova');"
        "INSERT INTO groupname (gid, cid, name, year, yeargraduation) VALUES (98991, -1, 'С-31', 3, 0);"
        "INSERT INTO groupuser (mid, gid) VALUES (98981, 98991);"
        "INSERT INTO xp_login_register (mid, isparent, dateenter, isweb, frommac, version) VALUES "
        "(98981, 0, '2026-03-03 09:00', 0, 'AA', '1.0'), (98981, 0, '2026-03-11 09:00', 1, 'AB', '1.0'), "
        "(98981, 1, '2026-03-12 20:00', 1, 'AC', '1.0'), (98981, 0, '2026-03-13 08:00', 0, 'AA', '1.0/kiosk'), "
        "(98982, 0, '2026-03-05 10:00', 0, 'BB', '1.0')"));
    TxpLoginRegisterForm f;
    f.show();
    f.cbComposition->setCurrentIndex(2);
    // findText gives -1 when the group is not listed, which would leave the box without a
    // selection and the journal without its filter.
    f.cbGroup->setCurrentIndex(f.cbGroup->findText(QStringLiteral("С-31")));
    {
        ModalDriver driver;
        driver.passBusyWindows();
        ASSERT_TRUE(f.LoadData());
    }
    {
        ModalDriver boxes;
        f.PrintClick();
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().value(0).text.toStdString();
    }
    const QString shown = previewOf(QStringLiteral("Журнал входов в систему"));
    const QStringList lines = linesOf(shown);
    // Two own logins, the last on 11.03.2026, and one parent login on 12.03.2026. Counting the
    // kiosk row would give 3 and 13.03.2026 instead.
    for (const QString &t : {QStringLiteral("Военная академия связи"), QStringLiteral("ЖУРНАЛ ВХОДОВ В СИСТЕМУ"),
                             f.cbComposition->currentText(), QStringLiteral("с 01.03.2026 по 31.03.2026"),
                             QStringLiteral("Группа: С-31"), QStringLiteral("morozov"), QStringLiteral("Морозов Илья Андреевич"),
                             QStringLiteral("С-31"), QStringLiteral("2"), QStringLiteral("11.03.2026"), QStringLiteral("1"),
                             QStringLiteral("12.03.2026")})
        EXPECT_TRUE(lines.contains(t)) << t.toStdString() << " not in:\n" << shown.toStdString();
    // The web and MAC variants make one printed row; the other learner is not in the group.
    EXPECT_EQ(shown.count(QStringLiteral("Морозов Илья Андреевич")), 1);
    EXPECT_FALSE(shown.contains(QStringLiteral("volkova")));
}

// The dictionary's print: each described table with its fields in order,
// under the institution's name.
TEST_F(JournalPrints, TheDictionaryPrintsItsTablesWithTheirFields)
{
    // The dictionary is emptied first, so the print depends on these three tables alone. Position
    // 12 gives a text that can be searched for, and the field "kind" links to zz_kinds.
    sql(QStringLiteral(
        "DELETE FROM qdm_fields; DELETE FROM qdm_datasets;"
        "INSERT INTO qdm_datasets (dataset_id, dsname, dstype, dstranslate, dsdescript) VALUES "
        "(98981, 'zz_rooms', 't', 'Аудитории', 'Учебные аудитории'), (98982, 'zz_kinds', 't', 'Виды', NULL), "
        "(98983, 'xp_log', 't', 'Журнал', NULL);"
        "INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, fdescript, ftype, finprimarykey, linked_dataset_id) VALUES "
        "(98981, 1, 'id', 'Код', 'Ключ аудитории', 'integer', -1, NULL), (98981, 12, 'kind', 'Вид', NULL, 'integer', 0, 98982), "
        "(98982, 1, 'kid', 'Код вида', NULL, 'integer', -1, NULL), (98983, 1, 'idlog', 'Код записи', NULL, 'integer', -1, NULL)"));
    TxpDBTablesLookForm f;
    // The query has no condition and also selects xp_log; the missing "Код записи" below shows
    // that the print leaves that table out.
    f.SetSQL(QStringLiteral("select dataset_id, dsname from qdm_datasets"));
    f.show();
    f.Refresh();
    {
        ModalDriver boxes;
        f.PrintButtonPlan->click();
        EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().value(0).text.toStdString();
    }
    const QString shown = previewOf(QStringLiteral("Описание таблиц БД"));
    const QStringList lines = linesOf(shown);
    // The heading joins table name, translation and description in one text. A line that is just
    // "zz_kinds" therefore comes from the linked table of the field "kind".
    for (const QString &t : {QStringLiteral("Военная академия связи"), QStringLiteral("ОПИСАНИЕ ТАБЛИЦ БАЗЫ ДАННЫХ"),
                             QStringLiteral("Таблица zz_rooms — Аудитории. Учебные аудитории"), QStringLiteral("Ключ аудитории"),
                             QStringLiteral("12"), QStringLiteral("zz_kinds"), QStringLiteral("Код вида"), QStringLiteral("Да")})
        EXPECT_TRUE(lines.contains(t)) << t.toStdString() << " not in:\n" << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Код записи")));
    // By table name, the fields by position.
    EXPECT_LT(shown.indexOf(QStringLiteral("Код вида")), shown.indexOf(QStringLiteral("Ключ аудитории")));
    // The line breaks around 12 pick the line that holds the number alone, not digits inside
    // another text.
    EXPECT_LT(shown.indexOf(QStringLiteral("Ключ аудитории")), shown.indexOf(QStringLiteral("\n12\n")));
}

} // namespace
