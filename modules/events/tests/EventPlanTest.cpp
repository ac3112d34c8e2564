// The monthly events plan against the real data service: the header texts,
// the period's events on one page, the participant and responsible filters,
// the buttons by access and selection, delete, goals and results.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "FakeAccess.h"
#include "FixtureLogin.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "NewsResultsFormUnit.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "StatementRecorder.h"
#include "TestModuleShell.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpMemParamManagerUnit.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpEventEditFormUnit.h"
#include "xpEventFormUnit.h"
#include "xpEventGoalEditFormUnit.h"
#include "xpHtmlView.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

void registerEventsModule(xp::TModuleRegistry &Registry);

namespace {

// Bit 28, set on an id to mark it as a structural division where divisions share a column with
// other units. The seeded ids lie far below the bit, so OR acts as addition: 24902 | kDivision is
// 268460358. The seed script spells the same number out, so the two must change together.
constexpr qint64 kDivision = 268435456;
// Bit 29, the matching mark for a cathedra. The seed uses it as a literal in newsdivisions, where
// event 24909 is answered for by cathedra 24901 and not by the division with the same id.
constexpr qint64 kCathedra = 536870912;

// One faculty with a cathedra and a group, a structural division with a
// sub-division, a laboratory under the faculty. Learner 24911 in ТС-11;
// staff 24912 in the sub-division, 24913 of the faculty, 24914 of the
// cathedra. Events of March 2024 at level 0 (24901 to 24908), one of level
// 2 to delete (24909), one of level 3 with local-file markup (24910).
const char *const kPlanSql = R"SQL(
INSERT INTO faculty (idfaculty, faculty) VALUES (24901, 'Факультет связи');
INSERT INTO cathedras (idcathedra, cathedra, faculty, state) VALUES (24901, 'Кафедра радиосвязи', 24901, 'Действующая');
INSERT INTO struct_divisions (sdid, divisionname, shortname, f_owner) VALUES
  (24901, 'Учебный отдел', NULL, 0), (24902, 'Отделение планирования', 'ОП', 24901 | 268435456),
  (24903, 'Лаборатория связи', NULL, 24901);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (24901, '2023/2024', '2023-09-01', '2024-08-31');
INSERT INTO groupname (gid, cid, name, year, owner_gid, idcathedra) VALUES (24901, -1, 'ТС-11', 1, 0, 24901);
INSERT INTO group_history (gid, school_year, name, year) VALUES (24901, 24901, 'ТС-11', 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (24911, 'Орехов', 'Иван', 'Петрович'), (24912, 'Пахомов', 'Сергей', 'Ильич'),
  (24913, 'Рыбаков', 'Олег', 'Юрьевич'), (24914, 'Семёнов', 'Павел', 'Андреевич');
INSERT INTO students (mid) VALUES (24911);
INSERT INTO groupuser (mid, gid, cid) VALUES (24911, 24901, -1);
INSERT INTO positions (pid, name) VALUES (24901, 'начальник отделения'), (24902, 'преподаватель');
INSERT INTO xp_personal_file (mid, "Position", workstatus) VALUES
  (24912, 24901, 'Работает'), (24913, 24902, 'Работает'), (24914, 24902, 'Работает');
INSERT INTO teachers (mid, cid) VALUES (24913, -1), (24914, -1);
INSERT INTO division_personnel (sdid, positionid, mid) VALUES (24902, 24901, 24912);
INSERT INTO faculty_personnel (facultyid, positionid, mid) VALUES (24901, 24902, 24913);
INSERT INTO cathedra_personnel (cid, positionid, mid) VALUES (24901, 24902, 24914);
INSERT INTO news2 (nid, title, author, message, "date", dend, show, ev_type_id) VALUES
  (24901, 'Смотр <строя>', 'Плац', E'Первая строка\r\n<b>вторая</b>', '2024-03-05 09:00', '2024-03-05 12:00', 1, 0),
  (24902, 'Командно-штабное учение', 'Полигон', 'КШУ', '2024-02-28 10:00', '2024-03-03 00:00', 1, 0),
  (24903, 'Конференция', 'Клуб', NULL, '2024-02-29 10:00', '2024-03-01 00:00', 1, 0),
  (24904, 'Вечер отдыха', 'Клуб', NULL, '2024-03-31 23:59:59', '2024-04-01 02:00', 1, 0),
  (24905, 'Домашнее', '-~home~-', NULL, '2024-03-10 10:00', '2024-03-10 11:00', 1, 0),
  (24906, 'Совет факультета', 'Ауд. 101', NULL, '2024-03-12 10:00', '2024-03-12 11:00', 1, 1),
  (24907, 'Занятия по радиоделу', 'Ауд. 214', NULL, '2024-03-01 08:00', '2024-03-31 10:00', 169, 0),
  (24908, 'Утренняя зарядка', 'Стадион', NULL, '2024-03-01 07:00', '2024-03-31 07:30', 5, 0),
  (24909, 'Заседание кафедры', 'Ауд. 301', NULL, '2024-03-14 15:00', '2024-03-14 17:00', 1, 2),
  (24910, 'Инструктаж', 'Ауд. 5', '', '2024-03-15 09:00', '2024-03-15 10:00', 1, 3);
INSERT INTO newsmembers (nid, mid, IsPlan, IsFact) VALUES
  (24901, 24911, 1, 0), (24902, 24912, 1, 0), (24908, 24913, 1, 0), (24907, 24914, 1, 0), (24909, 24914, 1, 0);
INSERT INTO newsdivisions (nid, divisionid) VALUES (24901, 24902 | 268435456), (24909, 24901 | 536870912);
INSERT INTO newspositions (nid, positionid) VALUES (24907, 24901), (24909, 24902);
INSERT INTO newsteachers (nid, mid) VALUES (24908, 24913), (24909, 24914);
INSERT INTO newsclass (nid, gid) VALUES (24909, 24901);
SELECT setval('event_goal_id_seq', 24900);
)SQL";

// A fixed "now" that the expectations are built on: it makes March 2024 the month the form opens
// on, and gives the date «5» марта 2024 in the printed plan.
QDateTime planClock()
{
    return QDateTime(QDate(2024, 3, 5), QTime(10, 0));
}

// The text must have all six parts, seconds included; anything else gives an invalid QDateTime and
// not an error.
QDateTime at(const char *Text)
{
    return QDateTime::fromString(QString::fromLatin1(Text), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

// Calls the static formatter directly, so neither a form nor the database is needed here.
TEST(EventPlanTexts, TheWhenTextByRhythm)
{
    struct Case
    {
        const char *from;
        const char *to;
        int show;
        const char *text;
    };
    // One day gives the date once with hh:mm; several days give both dates, and a time of exactly
    // 00:00:00 is left out on its side. The show value picks the rhythm: 5 reads as daily, 169 (1
    // + 8 + 32 + 128) as weekly on Mondays and Wednesdays, 2056 (8 + 2048) as weekly on Sundays,
    // and 13 (1 + 4 + 8) yields an empty text. The leading and doubled spaces are part of the
    // expected result.
    const Case cases[] = {
        {"05.03.2024 09:00:00", "05.03.2024 12:00:00", 1, "05.03.2024 с 09:00 до 12:00"},
        {"28.02.2024 10:00:00", "03.03.2024 00:00:00", 1, "с 28.02.2024 10:00:00 по 03.03.2024"},
        {"01.03.2024 00:00:00", "03.03.2024 10:30:00", 1, "с 01.03.2024 по 03.03.2024 10:30:00"},
        {"01.03.2024 08:00:00", "31.03.2024 10:00:00", 5, " c 01.03.2024 по 31.03.2024 ежедневно  с 08:00 до 10:00"},
        {"01.03.2024 08:00:00", "31.03.2024 10:00:00", 169,
         " c 01.03.2024 по 31.03.2024 еженедельно по  понедельникам, средам с 08:00 до 10:00"},
        {"01.03.2024 08:00:00", "31.03.2024 10:00:00", 8 | (1 << 11), " c 01.03.2024 по 31.03.2024 еженедельно по  воскресениям с 08:00 до 10:00"},
        {"01.03.2024 08:00:00", "31.03.2024 10:00:00", 13, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TxpEventForm::FormatEventWhen(at(c.from), at(c.to), c.show), QString::fromUtf8(c.text));
    }
}

// The tree in the combo box exists just as leading spaces in the item texts, so a branch is the
// chosen item plus the following items that are indented deeper.
TEST(EventPlanTexts, BranchKeysFollowTheIndentation)
{
    TcxComboBox box;
    const std::pair<const char *, int> items[] = {{"Все", 0},      {"Факультет", 1}, {"  Кафедра", 2}, {"    Лаборатория", 3},
                                                  {"  Отдел", 4}, {"Институт", 5}};
    // The texts keep their indentation and the key travels as qint64 item data. Here each key
    // equals its index, which makes the expected lists easy to follow.
    for (const auto &[text, key] : items)
        box.addItem(QString::fromUtf8(text), QVariant(qint64(key)));
    // Index 1 takes keys 1 to 4 and stops at "Институт", which is back at its own depth. Index 2
    // takes 2 and 3 and stops at its sibling "Отдел". Index 0 has key 0 and must give an empty
    // string, not "0", since it means no restriction.
    const std::pair<int, const char *> cases[] = {{0, ""}, {1, "1,2,3,4"}, {2, "2,3"}, {4, "4"}, {5, "5"}};
    for (const auto &[index, keys] : cases) {
        SCOPED_TRACE(index);
        box.setCurrentIndex(index);
        EXPECT_EQ(TxpEventForm::CollectBranchKeys(&box), QString::fromLatin1(keys));
    }
}

class EventPlan : public xp::testing::ModuleTest
{
protected:
    // The seed script runs once for the whole suite, after the base class has done its own setup.
    // errorOf() hands back the error text, so an empty string means that the script went through.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kPlanSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The order matters: the edit form registry is emptied before the module registers itself, or
    // its entries would be lost, and the access service and clock are in place before a form is
    // opened, because the form takes its rights and its first month from them.
    void SetUp() override
    {
        ModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerEventsModule(m_modules);
        SetAccessService(&m_access);
        xp::setClock(&planClock);
        m_driver = std::make_unique<xp::testing::ModalDriver>();
        // Queued before any form opens, so that busy windows are let through and do not use up a
        // step meant for a real dialog.
        m_driver->passBusyWindows();
        // The shell stands in for the printing side: the callback notes what the form asked to
        // print. Names pile up in m_printed, so a test that prints repeatedly clears the list
        // itself, while the variables are replaced with each request.
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, [this](const xp::TReportRequest &r) {
            m_printed << r.Name;
            m_printVars.clear();
            // A request may come without parameters; m_printVars then stays empty instead of
            // keeping those of the previous print.
            if (r.Params)
                for (int i = 0; i < r.Params->Count(); ++i)
                    m_printVars.insert(r.Params->Name(i), r.Params->GetParam(r.Params->Name(i)).toString());
            // The rows the template reads, on the print's connection.
            m_printedRows = scalarOnClient(QStringLiteral("select string_agg(nid::text, ',' order by num) from tmp_event_report"));
        });
    }
    // Takes things down in the reverse direction of their use: first the form, then the shell and
    // the driver it worked with, and last the global clock, access service and registry.
    void TearDown() override
    {
        // The installed factory may hold a lambda that captured this fixture, so it is removed
        // while the fixture still exists.
        SetSigningDialogFactory(QStringLiteral("TThirdExtendedSignaturesForm"), nullptr);
        // m_form is a QPointer, so if the form has already gone this deletes a null pointer, which
        // does nothing.
        delete m_form.data();
        // Objects given to deleteLater() are destroyed here, while the shell, driver and access
        // service they may still use are alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_shell.reset();
        // A step still waiting means that a window the test expected never opened, so it counts as
        // a failure.
        EXPECT_EQ(m_driver->pending(), 0);
        m_driver.reset();
        xp::setClock(nullptr);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Finds the form through the module registry and passes the level as the request's Scope. The
    // checks in here do not stop the test, so a failure comes back as null and each caller asserts
    // the result before using it.
    TxpEventForm *open(int Level)
    {
        const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TxpEventForm"));
        EXPECT_TRUE(entry);
        if (!entry)
            return nullptr;
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpEventForm");
        request.Scope = Level;
        // A failed cast stores null as well, so a form of the wrong class is reported by the check
        // below and not shown.
        m_form = qobject_cast<TxpEventForm *>(entry->Create(request));
        EXPECT_TRUE(m_form);
        if (m_form)
            m_form->show();
        return m_form;
    }
    // The keys of the events on the page, in order.
    static QStringList shown(const TxpEventForm *f)
    {
        // The ids are read from the radio buttons in PageText and not from the view, because the
        // view replaces the buttons with links and has no such ids to match.
        static const QRegularExpression id(QStringLiteral("type=\"radio\" id=\"(\\d+)\""));
        QStringList keys;
        for (auto it = id.globalMatch(f->PageText); it.hasNext();)
            keys << it.next().captured(1);
        return keys;
    }
    // Compares trimmed texts, since tree entries carry leading spaces: "Отделение планирования"
    // finds "  Отделение планирования". The first match wins. When nothing matches, the failure is
    // recorded and the box keeps its current item.
    static void choose(QComboBox *Box, const QString &Text)
    {
        for (int i = 0; i < Box->count(); ++i)
            if (Box->itemText(i).trimmed() == Text) {
                Box->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << Text.toStdString() << " not offered";
    }
    // Calls the handler directly, so it works whatever the button's enabled state is.
    void refresh(TxpEventForm *f)
    {
        f->RefreshButtonClick();
    }
    void select(TxpEventForm *f, const QString &Id)
    {
        // The same signal that a click on the dot link sends. The view's links have the form
        // select:24901, and the form takes the event id from the part after the colon.
        emit f->WebBrowser2->anchorClicked(QUrl(QStringLiteral("select:") + Id));
    }
    // Collects the first text of each recorded dialog of this kind, in order. The record covers
    // the whole test so far, so later checks see the earlier dialogs too. A call without texts
    // adds an empty string.
    QStringList calls(const char *Operation) const
    {
        QStringList texts;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation == QLatin1String(Operation))
                texts << c.texts.value(0);
        return texts;
    }
    // Opens a second client session to the same server and database as the application's own
    // connection. Record locks compete between sessions, so a colleague holding a record can only
    // be played from another connection.
    std::unique_ptr<TqdmConnection> peer()
    {
        TqdmConnection *mine = dm().qdmConnection();
        auto c = std::make_unique<TqdmConnection>();
        c->SetRemoteHost(mine->RemoteHost());
        c->SetRemotePort(mine->RemotePort());
        c->Database = mine->Database;
        c->SetTimeOut(20);
        c->Open();
        // Checked without stopping, because a function that returns a value cannot use the ASSERT
        // macros.
        EXPECT_TRUE(xp::testing::logInAsFixture(*c));
        return c;
    }
    // Finds out by trying: a second client takes the lock, and a lock exception means somebody
    // holds it. A lock that was obtained is given back at once, so the question leaves nothing
    // behind. Other exceptions pass through and fail the test.
    bool lockIsFree(qint32 Id)
    {
        std::unique_ptr<TqdmConnection> other = peer();
        try {
            other->AddLock(QStringLiteral("news2"), QStringLiteral("nID"), Id);
        } catch (const QdmDbClientLockException &) {
            return false;
        }
        other->RemoveLock(QStringLiteral("news2"), QStringLiteral("nID"), Id);
        return true;
    }
    // Counts the event's rows in news2 and its five link tables, in the order of the list. An
    // event with one link of each kind reads "1,1,1,1,1,1" and a fully deleted one "0,0,0,0,0,0",
    // so a partial delete shows which table was left.
    QString eventRows(qint32 Id)
    {
        QStringList counts;
        for (const char *table : {"news2", "newsclass", "newsmembers", "newspositions", "newsdivisions", "newsteachers"})
            counts << scalar(QStringLiteral("select count(*) from %1 where nid = %2").arg(QLatin1String(table)).arg(Id));
        return counts.join(u',');
    }

    // Unlike scalar(), this goes through the application's data module. A missing value falls back
    // to a null QVariant and so becomes an empty string.
    QString scalarOnClient(const QString &SQL)
    {
        QVariant value;
        dm().GetValueFromSQLDef(value, SQL, QVariant());
        return value.toString();
    }
    // The signing dialog answers; a confirmed one adds a signature variable.
    void signing(bool Confirm)
    {
        // The lambda keeps this fixture and the answer, and stays installed until it is replaced
        // or TearDown() removes it. Both parameters are written whatever the answer is; the form
        // learns of a cancel from the returned false.
        SetSigningDialogFactory(QStringLiteral("TThirdExtendedSignaturesForm"), [this, Confirm](TSigningDialogRun &r) {
            ++m_signings;
            r.Params->SetParam(QStringLiteral("BossFirst_FIO"), QStringLiteral("Соколов А.В."));
            r.Params->SetParam(QStringLiteral("ShowAccept"), QStringLiteral("1"));
            return Confirm;
        });
    }
    // Opening and filling the form runs other queries as well, so just the calls of the two report
    // functions are kept, in the order they were sent.
    QStringList eventStatements(const xp::testing::StatementRecorder &Recorder) const
    {
        QStringList out;
        for (const QString &t : Recorder.texts())
            if (t.contains(QLatin1String("qdm_filter_event_members(")) || t.contains(QLatin1String("qdm_fill_event_report(")))
                out << t;
        return out;
    }

    // Declared before m_shell, which holds a pointer to it; members are destroyed in reverse
    // order, so the registry outlives the shell.
    xp::TModuleRegistry m_modules;
    // Full access is the default for the suite. A test that needs other rights installs its own
    // object and must put this one back.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::ModalDriver> m_driver;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    // Empties itself when the form is destroyed, which lets a test delete the form early without
    // TearDown() deleting it twice.
    QPointer<TxpEventForm> m_form;
    QStringList m_printed;
    QMap<QString, QString> m_printVars;
    QString m_printedRows;
    int m_signings = 0;
};

TEST_F(EventPlan, OpensOnTheCurrentMonthWithTheLevelsEvents)
{
    TxpEventForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("План-календарь основных мероприятий образовательной организации на месяц"));
    EXPECT_EQ(f->BegDateEdit->Date(), QDate(2024, 3, 1));
    EXPECT_EQ(f->EndDateEdit->Date(), QDate(2024, 3, 31));
    // The current month sits at index 12, so 11 is February 2024 and 13 is April. Other tests here
    // rely on these positions.
    EXPECT_EQ(f->cbMonthandYear->currentIndex(), 12);
    // Strict bounds; the home rows and other levels never.
    EXPECT_EQ(shown(f), (QStringList{QStringLiteral("24902"), QStringLiteral("24908"), QStringLiteral("24907"), QStringLiteral("24901")}));
    // The month only moves the period; "Обновить" shows it.
    f->cbMonthandYear->setCurrentIndex(11);
    // Choosing a month rewrites both dates, and the end is the real last day: 29 February, as 2024
    // is a leap year.
    EXPECT_EQ(f->BegDateEdit->Date(), QDate(2024, 2, 1));
    EXPECT_EQ(f->EndDateEdit->Date(), QDate(2024, 2, 29));
    // Still the four events of March, which proves that the page was not rebuilt by the change of
    // month.
    EXPECT_EQ(shown(f).size(), 4);
    refresh(f);
    EXPECT_EQ(shown(f), (QStringList{QStringLiteral("24902"), QStringLiteral("24903")}));
    // An invalid period leaves the page as it is.
    f->EndDateEdit->setDate(QDate(2024, 1, 1));
    // Queued before the refresh, because the message box is modal and refresh() does not return
    // until something closes it.
    m_driver->then([](QWidget *w) { w->close(); });
    refresh(f);
    ASSERT_FALSE(m_driver->seen().isEmpty());
    EXPECT_EQ(m_driver->seen().last().text, QStringLiteral("Начальная дата не может быть больше конечной."));
    EXPECT_EQ(shown(f), (QStringList{QStringLiteral("24902"), QStringLiteral("24903")}));
}

TEST_F(EventPlan, TheEventBlockIsTheGivenMarkup)
{
    TxpEventForm *f = open(0);
    ASSERT_TRUE(f);
    // Compared character by character. The title's angle brackets come out as &lt and &gt without
    // a semicolon, while the message keeps its <b> markup and has its line break turned into <br>.
    // The participant is shown as his group ТС-11 and the responsible division by its short name
    // ОП.
    const QString block = QStringLiteral(
        "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"2\" class=main bgcolor=\"#EDEDED\" style=\"border: solid 1px #C1C1C1\">\r\n"
        "  <tr bgcolor=\"#0F5C54\"><th colspan=3 align=left><font color=#FFFFFF>05.03.2024 с 09:00 до 12:00, Смотр &ltстроя&gt</font></th></tr>\r\n"
        "  <tr>\r\n"
        "      <td style=background: #EDEDED;>Первая строка<br><b>вторая</b><br><br></td>\r\n"
        "      <td width=10% valign=top align=right style=background: #EDEDED;></td>\r\n"
        "      <td align=right><input class=\"WXE-SCHOOL\" type=\"radio\" id=\"24901\" name=\"selectcheck\" value=\"\" ></td>\r\n"
        "  </tr>\r\n"
        "  <tr><td colspan=2 style=background: #EDEDED;>Место проведения: <b>Плац</b></td></tr>\r\n"
        "  <tr><td colspan=2 style=background: #EDEDED;>Участвуют: <b>ТС-11</b></td></tr>\r\n"
        "  <tr><td colspan=2 style=\"background: #EDEDED;\">Ответственные:&nbsp;<b>ОП</b></td></tr>\r\n"
        "</table>\r\n");
    EXPECT_TRUE(f->PageText.contains(block)) << f->PageText.toStdString();
    EXPECT_TRUE(f->PageText.startsWith(QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")));
    EXPECT_TRUE(f->PageText.endsWith(QStringLiteral("</table>\r\n</body></html>")));
    // The staff participant's division, its responsible position and employee.
    EXPECT_TRUE(f->PageText.contains(QStringLiteral("Участвуют: <b>ОП</b>")));
    // This comes from event 24907, which names a position and no division or employee as
    // responsible.
    EXPECT_TRUE(f->PageText.contains(QStringLiteral("Ответственные:&nbsp;<b>начальник отделения</b>")));
    // The short name is accepted either as written here or as the database function forms it, so
    // the check does not depend on that function's spacing and dots.
    EXPECT_TRUE(f->PageText.contains(QStringLiteral("Ответственные:&nbsp;<b>Рыбаков О.Ю.</b>"))
                || f->PageText.contains(QStringLiteral("Ответственные:&nbsp;<b>") + scalar(QStringLiteral("select xp_f_get_mid_fio(24913, 1)"))));
    // The view shows links instead of the buttons.
    EXPECT_FALSE(f->WebBrowser2->toHtml().contains(QStringLiteral("selectcheck")));
    // With an id passed as selected, that event's link shows the filled dot, and the link still
    // carries the id for the next click.
    EXPECT_TRUE(TxpEventForm::DisplayedPage(f->PageText, QStringLiteral("24901")).contains(QStringLiteral("<a href=\"select:24901\">●</a>")));
}

TEST_F(EventPlan, ParticipantAndResponsibleFiltersNarrowTheEvents)
{
    TxpEventForm *f = open(0);
    ASSERT_TRUE(f);
    struct Case
    {
        const char *faculty;
        const char *cathedra;
        const char *group;
        const char *division;
        const char *position;
        const char *employee;
        QStringList events;
    };
    const QString e1 = QStringLiteral("24901"), e2 = QStringLiteral("24902"), e7 = QStringLiteral("24907"), e8 = QStringLiteral("24908");
    // The participant side looks at where people belong. The cathedra finds 24901 through the
    // learner's group and 24907 through its own employee; the faculty finds 24908 through its
    // employee and 24901 through the learner, but not 24907. "Учебный отдел" finds 24902 because
    // the participant works in its sub-division. The laboratory has nobody, so its list is empty.
    const Case cases[] = {
        {"Все", "Все", "ТС-11", "Все", "Все", "Все", {e1}},
        {"Все", "Кафедра радиосвязи", "Все", "Все", "Все", "Все", {e7, e1}},
        {"Факультет связи", "Все", "Все", "Все", "Все", "Все", {e8, e1}},
        {"Факультет связи", "Лаборатория связи", "Все", "Все", "Все", "Все", {}},
        {"Учебный отдел", "Все", "Все", "Все", "Все", "Все", {e2}},
        // A responsible division matches itself only.
        {"Все", "Все", "Все", "Отделение планирования", "Все", "Все", {e1}},
        {"Все", "Все", "Все", "Учебный отдел", "Все", "Все", {}},
        {"Все", "Все", "Все", "Все", "начальник отделения", "Все", {e7}},
        {"Все", "Все", "Все", "Все", "Все", "Рыбаков Олег Юрьевич", {e8}},
    };
    // Each case sets all the boxes it can, so no filter is carried over from the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.faculty) + "/" + c.cathedra + "/" + c.group + "/" + c.division + "/" + c.position + "/" + c.employee);
        // The faculty goes first, because choosing it refills and enables or disables the cathedra
        // and group boxes below it.
        choose(f->FacultyEdit, QString::fromUtf8(c.faculty));
        // A disabled box offers nothing but its first item, so choosing in it is skipped; the same
        // goes for the group box.
        if (f->CathedraEdit->isEnabled())
            choose(f->CathedraEdit, QString::fromUtf8(c.cathedra));
        if (f->ClassEdit->isEnabled())
            choose(f->ClassEdit, QString::fromUtf8(c.group));
        choose(f->edtDivision, QString::fromUtf8(c.division));
        choose(f->edtPosition, QString::fromUtf8(c.position));
        choose(f->TeacherCombo, QString::fromUtf8(c.employee));
        refresh(f);
        EXPECT_EQ(shown(f), c.events);
    }
}

TEST_F(EventPlan, ADivisionDisablesTheLowerParticipantBoxes)
{
    TxpEventForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->CathedraEdit->isEnabled());
    EXPECT_TRUE(f->ClassEdit->isEnabled());
    // The sub-division sits under its division in the tree.
    const int top = f->FacultyEdit->findText(QStringLiteral("Учебный отдел"));
    // Index 0 is the "Все" item and findText() returns -1 for a missing text, so a real entry must
    // lie above 0. The test stops here because the next line reads the item after it.
    ASSERT_GT(top, 0);
    EXPECT_EQ(f->FacultyEdit->itemText(top + 1), QStringLiteral("  Отделение планирования"));
    choose(f->FacultyEdit, QStringLiteral("Учебный отдел"));
    EXPECT_FALSE(f->CathedraEdit->isEnabled());
    EXPECT_FALSE(f->lblCathedra->isEnabled());
    EXPECT_FALSE(f->ClassEdit->isEnabled());
    // One item is left, so a cathedra chosen earlier cannot go on filtering behind a disabled box.
    EXPECT_EQ(f->CathedraEdit->count(), 1);
    choose(f->FacultyEdit, QStringLiteral("Факультет связи"));
    EXPECT_TRUE(f->CathedraEdit->isEnabled());
    EXPECT_TRUE(f->ClassEdit->isEnabled());
    // A laboratory is a division that hangs under a faculty. It appears in the cathedra box, but
    // has no groups, so it switches off the group box just as a division does one level higher.
    choose(f->CathedraEdit, QStringLiteral("Лаборатория связи"));
    EXPECT_FALSE(f->ClassEdit->isEnabled());
    EXPECT_FALSE(f->lblClass->isEnabled());
    EXPECT_EQ(f->ClassEdit->count(), 1);
    choose(f->CathedraEdit, QStringLiteral("Кафедра радиосвязи"));
    EXPECT_TRUE(f->ClassEdit->isEnabled());
    EXPECT_GE(f->ClassEdit->findText(QStringLiteral("ТС-11")), 1);
}

TEST_F(EventPlan, ButtonsFollowAccessAndTheSelection)
{
    struct Case
    {
        const char *access;
        const char *editCaption;
        bool add, edit, del, results;
    };
    // Reading still lets the user open an event, with the button renamed to "Просмотр", and see
    // its results. With no access the caption stays "Изменить", but the button remains disabled
    // even after an event is selected.
    const Case cases[] = {
        {"Полный", "Изменить", true, true, true, true},
        {"Чтение", "Просмотр", false, true, false, true},
        {"Нет", "Изменить", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.access);
        // Created anew for each case and installed before open(), so the form is built with this
        // case's rights.
        xp::testing::FakeAccess access{QString::fromUtf8(c.access)};
        SetAccessService(&access);
        TxpEventForm *f = open(0);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->AccessLevel, QString::fromUtf8(c.access));
        EXPECT_TRUE(access.Asked.contains(QStringLiteral("Режимы/План-календарь основных мероприятий образовательной организации на месяц")));
        EXPECT_EQ(f->EditButton->Caption(), QString::fromUtf8(c.editCaption));
        // Nothing selected after a rebuild.
        EXPECT_TRUE(f->SelectedId.isEmpty());
        EXPECT_EQ(f->AddButton->isEnabled(), c.add);
        EXPECT_FALSE(f->EditButton->isEnabled());
        EXPECT_FALSE(f->DeleteButton->isEnabled());
        EXPECT_FALSE(f->ResultsButton->isEnabled());
        EXPECT_TRUE(f->RefreshButton->isEnabled());
        // ReadOnly goes with the right to delete: false under full access, true for both other
        // levels.
        EXPECT_EQ(f->ReadOnly, !c.del);
        select(f, QStringLiteral("24908"));
        EXPECT_EQ(f->SelectedId, QStringLiteral("24908"));
        EXPECT_TRUE(f->WebBrowser2->toHtml().contains(QStringLiteral("●")));
        EXPECT_EQ(f->EditButton->isEnabled(), c.edit);
        EXPECT_EQ(f->DeleteButton->isEnabled(), c.del);
        EXPECT_EQ(f->ResultsButton->isEnabled(), c.results);
        // Printing and goals depend neither on the selection nor on the access level, so both are
        // enabled even under "Нет".
        EXPECT_TRUE(f->PrintButton->isEnabled());
        EXPECT_TRUE(f->EditGoals->isEnabled());
        // Rebuilding the page drops the selection, and the buttons that need a selected event are
        // disabled again with it.
        refresh(f);
        EXPECT_TRUE(f->SelectedId.isEmpty());
        EXPECT_FALSE(f->EditButton->isEnabled());
        // The form is deleted while this case's access object still exists, and the shared one is
        // then put back, since the local object ends with the loop body and the service would keep
        // a dangling pointer.
        delete m_form.data();
        SetAccessService(&m_access);
    }
}

TEST_F(EventPlan, EditAndResultsWantOneEvent)
{
    TxpEventForm *f = open(0);
    ASSERT_TRUE(f);
    // The handlers are called directly, past the disabled buttons, so this reaches the check
    // inside each handler. Each gives its own warning, hence two equal texts.
    f->EditButtonClick();
    f->ResultsButtonClick();
    EXPECT_EQ(calls("ShowWarning"), (QStringList{QStringLiteral("Необходимо отметить одну запись."), QStringLiteral("Необходимо отметить одну запись.")}));
    select(f, QStringLiteral("24901"));
    qint32 shownFor = 0;
    // Queued first, because the results form is modal. The step runs inside ResultsButtonClick(),
    // so the captured local is still alive; if the form never opened, shownFor would stay 0.
    m_driver->then([&shownFor](QWidget *w) {
        auto *results = qobject_cast<TNewsResultsForm *>(w);
        ASSERT_TRUE(results);
        shownFor = results->NewsID;
        results->close();
    });
    f->ResultsButtonClick();
    EXPECT_EQ(shownFor, 24901);
}

TEST_F(EventPlan, DeleteRemovesTheEventWithItsLinks)
{
    // Level 2 holds a single event, 24909, which the seed gives one row in each link table, so a
    // delete can be checked in all six tables at once.
    TxpEventForm *f = open(2);
    ASSERT_TRUE(f);
    ASSERT_EQ(shown(f), QStringList{QStringLiteral("24909")});
    EXPECT_EQ(eventRows(24909), QStringLiteral("1,1,1,1,1,1"));
    // Nothing selected: nothing asked.
    f->DeleteButtonClick();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    select(f, QStringLiteral("24909"));
    // Answers are queued before the click that asks. Here the user declines, and the row counts
    // must not change.
    m_dialogs.addAnswer(false);
    f->DeleteButtonClick();
    EXPECT_EQ(calls("ConfirmYesNo"), QStringList{QStringLiteral("Удалить мероприятиe?")});
    EXPECT_EQ(eventRows(24909), QStringLiteral("1,1,1,1,1,1"));

    // Locked by a second client: the warning, nothing deleted.
    {
        // The second session takes the lock before the delete is confirmed, so the form's own
        // attempt to lock the record is refused.
        std::unique_ptr<TqdmConnection> other = peer();
        other->AddLock(QStringLiteral("news2"), QStringLiteral("nID"), 24909);
        m_dialogs.addAnswer(true);
        f->DeleteButtonClick();
        EXPECT_EQ(calls("ShowWarning"),
                  QStringList{QStringLiteral("Некоторые записи невозможно удалить, так как они редактируются другими пользователями.")});
        EXPECT_EQ(eventRows(24909), QStringLiteral("1,1,1,1,1,1"));
        // Given back explicitly, otherwise the following deletes would meet the lock again and
        // never reach the database.
        other->RemoveLock(QStringLiteral("news2"), QStringLiteral("nID"), 24909);
    }

    // A failing delete: all of it kept, the lock free, the error box.
    {
        // Makes the database refuse a delete in one of the link tables, so the operation fails
        // part of the way. The object lives to the end of the block, and the final delete below
        // needs the refusal to be gone by then.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("newsteachers"), QStringLiteral("DELETE"),
                                            QStringLiteral("удаление запрещено"));
        m_dialogs.addAnswer(true);
        // Selected again, so this step does not depend on whether the refused delete before it
        // kept the selection.
        select(f, QStringLiteral("24909"));
        // Through the button: the form's handler guard takes the failure.
        f->DeleteButton->click();
        // All six rows are still there, so the delete is all or nothing: whatever was removed
        // before the refusal has been restored.
        EXPECT_EQ(eventRows(24909), QStringLiteral("1,1,1,1,1,1"));
        EXPECT_TRUE(lockIsFree(24909));
        // The list of calls covers the whole test, so the one entry is the warning from the locked
        // step above.
        EXPECT_EQ(calls("ShowWarning").size(), 1) << "no second lock warning";
        bool errorShown = false;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            if (c.operation.startsWith(QLatin1String("ShowError")) && c.texts.join(u' ').contains(QStringLiteral("удаление запрещено")))
                errorShown = true;
        // The lambda after << runs just when the check fails, and then lists all recorded dialogs
        // to show what appeared instead.
        EXPECT_TRUE(errorShown) << [this] {
            QStringList all;
            for (const xp::testing::DialogCall &c : m_dialogs.calls())
                all << c.operation + u':' + c.texts.join(u'|');
            return all.join(u'\n').toStdString();
        }();
    }

    select(f, QStringLiteral("24909"));
    m_dialogs.addAnswer(true);
    f->DeleteButtonClick();
    EXPECT_EQ(eventRows(24909), QStringLiteral("0,0,0,0,0,0"));
    EXPECT_TRUE(lockIsFree(24909));
    // The deleted event was the only one at this level, so an empty page shows that the form
    // reloaded the list by itself after the delete.
    EXPECT_TRUE(shown(f).isEmpty());
}

TEST_F(EventPlan, TheGoalsOfTheSelectedMonthAreOneRowEach)
{
    TxpEventForm *f = open(0);
    ASSERT_TRUE(f);
    // Puts the whole table into one string such as "2024-3:17", so that comparing two snapshots
    // shows any added or changed row.
    const auto goals = [this] {
        return scalar(QStringLiteral("select string_agg(year || '-' || month || ':' || id, ',' order by year, month) from event_goal"));
    };
    const QString before = goals();
    QList<qint32> opened;
    // Queues one step that notes the goal's id and closes the editor unsaved. A step serves one
    // window, so it is queued again before each click.
    const auto record = [this, &opened] {
        m_driver->then([&opened](QWidget *w) {
            auto *g = qobject_cast<TxpEventGoalEditForm *>(w);
            ASSERT_TRUE(g);
            opened << qint32(g->ID.toInt());
            g->CloseWithoutQuestion = true;
            g->close();
        });
    };
    record();
    f->EditGoalsClick();
    record();
    f->EditGoalsClick();
    // Index 13 is April 2024. The goal follows the month box, and no refresh is needed between the
    // choice and the click.
    f->cbMonthandYear->setCurrentIndex(13);
    record();
    f->EditGoalsClick();
    ASSERT_EQ(opened.size(), 3);
    // Opening March twice must lead to the same row, and April to another one.
    EXPECT_EQ(opened.at(0), opened.at(1));
    EXPECT_NE(opened.at(0), opened.at(2));
    EXPECT_EQ(scalar(QStringLiteral("select year || '-' || month from event_goal where id = %1").arg(opened.at(0))), QStringLiteral("2024-3"));
    EXPECT_EQ(scalar(QStringLiteral("select year || '-' || month from event_goal where id = %1").arg(opened.at(2))), QStringLiteral("2024-4"));
    // Two rows after three openings: the row for a month is made when it is first opened, even
    // though each editor was closed without saving, and it is found again after that.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from event_goal where year = 2024 and month in (3, 4)")), QStringLiteral("2"));
    EXPECT_NE(goals(), before);
}

TEST_F(EventPlan, ADescriptionNamingLocalFilesLoadsAndFollowsNothing)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("secret.png"));
    // A real, readable picture is written to disk, so an empty resource further down means that
    // the view did not load it, not that the file was missing.
    QImage(4, 4, QImage::Format_RGB32).save(picture, "PNG");
    const QString markup = QStringLiteral("<img src=\"%1\"> <a href=\"%1\">файл</a>").arg(QUrl::fromLocalFile(picture).toString());
    // The markup uses double quotes for its attributes, which lets it stand inside the
    // single-quoted SQL text.
    const QString error = db().errorOf(QStringLiteral("update news2 set message = '%1' where nid = 24910").arg(markup));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpEventForm *f = open(3);
    ASSERT_TRUE(f);
    ASSERT_EQ(shown(f), QStringList{QStringLiteral("24910")});
    // The markup is kept as typed; the view reads no file and goes nowhere.
    EXPECT_TRUE(f->PageText.contains(markup));
    // Asks the document for the picture the way rendering would. Both forms of the answer are
    // checked, since a resource can arrive as a decoded image or as raw bytes.
    const QVariant resource = f->WebBrowser2->document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture));
    EXPECT_TRUE(resource.value<QImage>().isNull());
    EXPECT_TRUE(resource.toByteArray().isEmpty());
    // A link without the select: prefix must neither navigate nor count as a selection, so the
    // source stays empty and the edit button disabled.
    emit f->WebBrowser2->anchorClicked(QUrl::fromLocalFile(picture));
    EXPECT_TRUE(f->WebBrowser2->source().isEmpty());
    EXPECT_TRUE(f->SelectedId.isEmpty());
    EXPECT_FALSE(f->EditButton->isEnabled());
}

TEST_F(EventPlan, PrintingWaitsForTheSignaturesThenFillsAndShowsThePlan)
{
    const QString error = db().errorOf(QStringLiteral("insert into event_goal(year, month, goal_desc) values (2024, 3, 'Смотр строя')"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpEventForm *f = open(0);
    ASSERT_TRUE(f);
    {
        // Cancelled: nothing run, nothing shown.
        signing(false);
        // Starts recording just before the click, so the statements that opened the form are not
        // in the list.
        xp::testing::StatementRecorder statements;
        f->PrintButtonClick();
        // The dialog was asked for once, so printing did get as far as the signatures and stopped
        // because of the answer.
        EXPECT_EQ(m_signings, 1);
        EXPECT_TRUE(eventStatements(statements).isEmpty());
        EXPECT_TRUE(m_printed.isEmpty());
    }
    signing(true);
    // The marked keys of "Учебный отдел" and its sub-division: "268460357,268460358". The print
    // sends the whole branch of the responsible division, so choosing the parent finds event 24901
    // here, while the same choice on the screen matches the division alone and finds none.
    const QString division = QString::number(24901 | kDivision) + u',' + QString::number(24902 | kDivision);
    struct Case
    {
        int month;
        QDate from, to;
        const char *faculty;
        const char *division;
        QString period;
        QStringList statements;
        QString rows;
    };
    // The month wording appears when the dates cover exactly the month chosen in the box. The
    // second case ends on the 15th and the third has the box on February, so both are worded as a
    // period. The rows come in the order of their start, as on the page.
    const Case cases[] = {
        {12, QDate(2024, 3, 1), QDate(2024, 3, 31), "Все", "Все", QStringLiteral("НА МАРТ 2024 ГОДА."),
         {QStringLiteral("SELECT qdm_filter_event_members('{}','{}',0);"),
          QStringLiteral("select qdm_fill_event_report('2024-03-01','2024-03-31','{}','{}',0,'{}',0,0,0);")},
         QStringLiteral("24902,24908,24907,24901")},
        {12, QDate(2024, 3, 1), QDate(2024, 3, 15), "Факультет связи", "Все", QStringLiteral("НА ПЕРИОД С 01.03.2024 ПО 15.03.2024"),
         {QStringLiteral("SELECT qdm_filter_event_members('{24901}','{}',0);"),
          QStringLiteral("select qdm_fill_event_report('2024-03-01','2024-03-15','{24901}','{}',0,'{}',0,0,0);")},
         QStringLiteral("24908,24901")},
        // A whole month, but not the one of the month combo.
        {11, QDate(2024, 3, 1), QDate(2024, 3, 31), "Все", "Отделение планирования", QStringLiteral("НА ПЕРИОД С 01.03.2024 ПО 31.03.2024"),
         {QStringLiteral("SELECT qdm_filter_event_members('{}','{}',0);"),
          QStringLiteral("select qdm_fill_event_report('2024-03-01','2024-03-31','{}','{}',0,'{%1}',0,0,0);").arg(24902 | kDivision)},
         QStringLiteral("24901")},
        {12, QDate(2024, 3, 1), QDate(2024, 3, 31), "Все", "Учебный отдел", QStringLiteral("НА МАРТ 2024 ГОДА."),
         {QStringLiteral("SELECT qdm_filter_event_members('{}','{}',0);"),
          QStringLiteral("select qdm_fill_event_report('2024-03-01','2024-03-31','{}','{}',0,'{%1}',0,0,0);").arg(division)},
         QStringLiteral("24901")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.period.toStdString());
        m_printed.clear();
        // The month goes first, because choosing it overwrites both dates; set the other way
        // round, the case's own period would be lost.
        f->cbMonthandYear->setCurrentIndex(c.month);
        f->BegDateEdit->setDate(c.from);
        f->EndDateEdit->setDate(c.to);
        choose(f->FacultyEdit, QString::fromUtf8(c.faculty));
        choose(f->edtDivision, QString::fromUtf8(c.division));
        xp::testing::StatementRecorder statements;
        // No refresh comes before the print: the plan is built from what the boxes hold now, not
        // from the page last shown.
        f->PrintButtonClick();
        EXPECT_EQ(eventStatements(statements), c.statements);
        ASSERT_EQ(m_printed, QStringList{QStringLiteral("План-календарь")});
        EXPECT_EQ(m_printVars.value(QStringLiteral("period")), c.period);
        // At level 0 the wording stays the same even in the case where a faculty is chosen; the
        // next test shows that level 1 differs.
        EXPECT_EQ(m_printVars.value(QStringLiteral("members")), QStringLiteral("ОБРАЗОВАТЕЛЬНОЙ ОРГАНИЗАЦИИ"));
        EXPECT_EQ(m_printVars.value(QStringLiteral("pDate")), QStringLiteral("«5»  марта 2024 г."));
        // The goal belongs to the month in the box and not to the dates. The third case prints
        // March with the box on February, which has no goal, so just the line break remains.
        EXPECT_EQ(m_printVars.value(QStringLiteral("Goal")),
                  c.month == 12 ? QStringLiteral("Смотр строя\r\n") : QStringLiteral("\r\n"));
        EXPECT_TRUE(m_printVars.contains(QStringLiteral("GOU_Name")));
        EXPECT_EQ(m_printVars.value(QStringLiteral("BossFirst_FIO")), QStringLiteral("Соколов А.В."));
        EXPECT_EQ(m_printedRows, c.rows);
    }
}

TEST_F(EventPlan, TheMembersTextFollowsTheLevel)
{
    signing(true);
    struct Case
    {
        int level;
        const char *members;
    };
    const Case cases[] = {
        {1, "ВСЕ"},
        {2, "ВСЕ"},
        {3, "ВСЕ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        TxpEventForm *f = open(c.level);
        ASSERT_TRUE(f);
        m_printed.clear();
        f->PrintButtonClick();
        ASSERT_EQ(m_printed.size(), 1);
        EXPECT_EQ(m_printVars.value(QStringLiteral("members")), QString::fromUtf8(c.members));
        // Deleted before the next open(), which overwrites m_form; the earlier form would
        // otherwise stay alive with nothing pointing to it.
        delete m_form.data();
    }
    TxpEventForm *f = open(1);
    ASSERT_TRUE(f);
    // Once a faculty is chosen at this level, its name in capitals takes the place of "ВСЕ".
    choose(f->FacultyEdit, QStringLiteral("Факультет связи"));
    f->PrintButtonClick();
    EXPECT_EQ(m_printVars.value(QStringLiteral("members")), QStringLiteral("ФАКУЛЬТЕТ СВЯЗИ"));
}

TEST_F(EventPlan, AddAndEditOpenTheEventEditorAtTheLevel)
{
    TxpEventForm *f = open(2);
    ASSERT_TRUE(f);
    struct Seen
    {
        // Both start at -1, because 0 is a real value for each: level 0 exists, and id 0 stands
        // for a new event.
        int level = -1;
        qint32 id = -1;
    };
    QList<Seen> seen;
    // Notes the level and id the editor was opened with, then closes it without saving, so neither
    // opening changes the data.
    const auto expectEditor = [this, &seen] {
        m_driver->then([&seen](QWidget *w) {
            auto *editor = qobject_cast<TxpEventEditForm *>(w);
            ASSERT_TRUE(editor);
            seen << Seen{editor->Level, qint32(editor->ID.toInt())};
            editor->CloseWithoutQuestion = true;
            editor->close();
        });
    };
    expectEditor();
    f->AddButtonClick();
    select(f, QStringLiteral("24909"));
    expectEditor();
    f->EditButtonClick();
    // Stops the test when an editor did not open, since the checks below index the list directly.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].level, 2);
    EXPECT_EQ(seen[0].id, 0);
    EXPECT_EQ(seen[1].level, 2);
    EXPECT_EQ(seen[1].id, 24909);
    // Nothing saved: the view stays as it was, the selection with it.
    EXPECT_EQ(f->SelectedId, QStringLiteral("24909"));
}
