// The list of the staff lists: its status filter, the list text, and the
// print of the current list through the signature dialog and the report.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "MemTable.h"
#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpStaffEditFormUnit.h"
#include "xpStaffLookFormUnit.h"
#include "ModalDriver.h"
#include "VirtualStringTree.h"
#include "xpEditFormUnit.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

// Three lists: one in preparation, the approved one (stored second, so the
// order of the list text shows) and a cancelled one. The approved list has a
// unit with two posts and a unit without posts.
const char *const StaffLookFixture =
    "INSERT INTO positions (pid, name, civil_or_military) VALUES (9101, 'Начальник отдела', 1), (9102, 'Инженер', 0);"
    "INSERT INTO struct_divisions (sdid, divisionname) VALUES (9961, 'Учебный отдел'), (9962, 'Отдел кадров');"
    "INSERT INTO staff (id, staffname, datestart, dateclose, status) VALUES "
    "(9902, '13/2027', NULL, NULL, 1), (9901, '12/2026', '2026-02-01', NULL, 3), "
    "(9903, '11/2022', '2022-01-10', '2026-01-31', 5);"
    "INSERT INTO staff_divisions (staffid, depid, sort) VALUES (9901, 268445417, 1), (9901, 268445418, 0);"
    "INSERT INTO staff_positions (staffid, depid, posid, quantity, code3, code3_1, code2, code, vus, comment, "
    "comment_code, sort) VALUES "
    "(9901, 268445418, 9101, 1, '24030', '24031', '01', '010', '021100', 'т. 30', '1', 1), "
    "(9901, 268445418, 9102, 3, NULL, '24032', '02', '050', NULL, NULL, NULL, 0);";

// The form is created through the module registry by name, as in the program. What would leave it
// is caught by doubles: reports end up in m_printed, signature requests in m_signed and messages
// in m_dialogs, and the tests compare these records with the rows shown and the stored tables.
class StaffLookForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(StaffLookFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
        // A requested report is not shown but noted as its name and the number parameter, for
        // example with number=12/2026. Params may be null, which leaves the number empty.
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, [this](const xp::TReportRequest &r) {
            m_printed << r.Name + QStringLiteral(" number=") +
                             (r.Params ? r.Params->GetParam(QStringLiteral("number")).toString() : QString());
        });
    }
    void TearDown() override
    {
        // The registered factory captures this fixture, so it must be withdrawn before the fixture
        // is destroyed. The null factory also suits tests that registered none.
        SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), nullptr);
        if (m_list) {
            m_list->close();
            m_list.reset();
        }
        m_shell.reset();
        SetAccessService(nullptr);
        // Objects released with deleteLater wait for an event loop that the test no longer runs.
        // Sending these events by hand destroys them before the base takes its part down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // As the main window's command asks for it.
    TxpStaffLookForm *open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpStaffLookForm");
        request.TableName = QStringLiteral("staff");
        request.KeyField = QStringLiteral("id");
        request.AccessGroup = QStringLiteral("Режимы");
        request.AccessSection = QStringLiteral("Штат образовательной организации");
        m_list.reset(m_modules.CreateForm(request));
        auto *f = qobject_cast<TxpStaffLookForm *>(m_list.get());
        // An ASSERT is not possible in a function that returns a value, so a wrong type gives a
        // null result here and each caller checks it with its own ASSERT_TRUE.
        EXPECT_TRUE(f);
        if (f) {
            // Switched off before show(), so that loading the list does not bring up a busy
            // window.
            f->DataSource()->ShowIndicator = false;
            f->show();
            QCoreApplication::processEvents();
        }
        return f;
    }
    static QStringList rows(TxpStaffLookForm *f)
    {
        xp::MemTable *t = f->DataSource()->MemTable();
        // A column is found by its label or by its field name, and the first match wins; -1 means
        // there is none.
        const auto column = [t](const QString &Label) {
            for (int c = 0; c < t->fieldCount(); ++c)
                if (t->column(c).DisplayLabel == Label || t->column(c).Name == Label)
                    return c;
            return -1;
        };
        const int number = column(QStringLiteral("Номер")), status = column(QStringLiteral("Статус"));
        QStringList out;
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->value(r, number).toString() + u'|' + t->value(r, status).toString();
        return out;
    }
    QString title(int Status)
    {
        return scalar(QStringLiteral("SELECT title FROM statuses WHERE id = %1").arg(Status));
    }
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == QStringLiteral("ShowWarning"))
                out << c.texts.value(0);
        return out;
    }
    // The signature dialog's double: records the report asked for and the
    // context, and answers Confirm.
    void signatures(bool Confirm)
    {
        // The codes of the commands are joined after the report name, so one command with code 0
        // is noted as the name followed by |0. Without commands nothing follows the bar.
        SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), [this, Confirm](TSigningDialogRun &r) {
            QStringList codes;
            if (r.Commands)
                for (const TActiveCommand &c : *r.Commands)
                    codes << QString::number(c.Code);
            m_signed << r.ReportName + u'|' + codes.join(u',');
            return Confirm;
        });
    }
    // Queries through dm(), the connection the module itself uses. The print table lives in
    // pg_temp, and PostgreSQL shows a temporary table only to the session that created it.
    QString connectionScalar(const QString &Sql)
    {
        QString v;
        dm().GetStringFromSQL(v, Sql);
        return v;
    }

    // The shell keeps a pointer to this registry and is declared after it, so that it is also
    // destroyed first.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    std::unique_ptr<QWidget> m_list;
    QStringList m_printed, m_signed;
};

TEST_F(StaffLookForm, StartsOnAllWithTheStatusesByTheirSortAndTheApprovedListFirst)
{
    TxpStaffLookForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Штат образовательной организации"));
    EXPECT_EQ(f->TableName(), QStringLiteral("staff"));
    EXPECT_EQ(f->cbStatus->currentIndex(), 0);
    QStringList keys;
    for (int i = 0; i < f->cbStatus->count(); ++i)
        keys << f->cbStatus->itemData(i).toString() + u'=' + f->cbStatus->itemText(i);
    // The expected entries are read from the statuses table in its sort order, so the test depends
    // on the keys 1, 3 and 5 but not on their titles.
    const QString byStatus = scalar(QStringLiteral(
        "SELECT string_agg(id || '=' || title, ',' ORDER BY sort) FROM statuses WHERE id IN (1, 3, 5)"));
    EXPECT_EQ(keys.join(u','), QStringLiteral("0=Все,") + byStatus);
    EXPECT_EQ(keys.size(), 4);
    const QStringList shown = rows(f);
    ASSERT_EQ(shown.size(), 3);
    // List 9901 was stored second and has the lowest key, so its first place comes from the form's
    // own ordering. The order of the other two is left open.
    EXPECT_EQ(shown.first(), QStringLiteral("12/2026|") + title(3));
    EXPECT_TRUE(shown.contains(QStringLiteral("13/2027|") + title(1)));
    EXPECT_TRUE(shown.contains(QStringLiteral("11/2022|") + title(5)));
}

// The statuses run 1, 5, 3, so each round starts from rows that differ from its expected ones. A
// list that followed the combo at once would fail the first comparison, and one that ignored the
// refresh would fail the second.
TEST_F(StaffLookForm, ANewStatusChoiceAppliesOnlyOnRefresh)
{
    TxpStaffLookForm *f = open();
    ASSERT_TRUE(f);
    struct Case
    {
        int Status;
        QStringList Rows;
    };
    for (const Case &c : {Case{1, {QStringLiteral("13/2027|") + title(1)}},
                          Case{5, {QStringLiteral("11/2022|") + title(5)}},
                          Case{3, {QStringLiteral("12/2026|") + title(3)}}}) {
        const QStringList before = rows(f);
        ASSERT_TRUE(SelectComboByKey(f->cbStatus, c.Status));
        QCoreApplication::processEvents();
        EXPECT_EQ(rows(f), before) << c.Status;
        f->RefreshButton->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(f->ShownStatus(), c.Status);
        EXPECT_EQ(rows(f), c.Rows) << c.Status;
    }
    ASSERT_TRUE(SelectComboByKey(f->cbStatus, 0));
    f->RefreshButton->click();
    EXPECT_EQ(rows(f).size(), 3);
}

// In the expected rows the line breaks of code3 are replaced by ~. Two codes are joined by a line
// of underscores, as in 24030~____~24031, while a single code such as 24032 stands alone. The
// tariff is comment, space and comment code, so a post without either leaves just the space.
TEST_F(StaffLookForm, PrintBuildsTheTableOfTheCurrentListAndShowsTheReportWithItsNumber)
{
    TxpStaffLookForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->DataSource()->CurrentID(), 9901);
    signatures(true);
    f->PrintButton->click();
    EXPECT_EQ(m_signed, QStringList{QStringLiteral("Штат образовательной организации|0")});
    EXPECT_EQ(m_printed, QStringList{QStringLiteral("Штат образовательной организации number=12/2026")});
    // The unit sorted first with its posts in their order, then the unit
    // without posts as one row; the two codes one above the other.
    EXPECT_EQ(connectionScalar(QStringLiteral(
                  "SELECT string_agg(concat_ws('/', depid, coalesce(posname, '-'), postype, coalesce(quantity::text, '-'), "
                  "coalesce(replace(code3, E'\\n', '~'), '-'), coalesce(vus, '-'), tariff), ',' ORDER BY depsort, possort) "
                  "FROM tmp_division_position")),
              QStringLiteral("268445418/Инженер/0/3/24032/-/ ,"
                             "268445418/Начальник отдела/1/1/24030~____~24031/021100/т. 30 1,"
                             "268445417/-/0/-/-/-/ "));
    // The stored template the report centre opens by that name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_report WHERE name = 'Штат образовательной организации'")),
              QStringLiteral("1"));
}

TEST_F(StaffLookForm, NoSignatureDialogOrACancelledOnePrintsNothing)
{
    struct Case
    {
        const char *Name;
        bool Registered;
        QStringList Warnings;
    };
    for (const Case &c : {Case{"cancelled", true, {}},
                          Case{"missing", false, {xp::moduleNotAvailableText(QStringLiteral("TUniversalSignaturesForm"))}}}) {
        m_printed.clear();
        // Recorded warnings add up over the rounds, so the count before the call marks where this
        // round's own warnings begin.
        const qsizetype seen = warnings().size();
        if (c.Registered)
            signatures(false);
        else
            SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), nullptr);
        dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_division_position;"));
        xp::staff::PrintStaff(9901);
        EXPECT_TRUE(m_printed.isEmpty()) << c.Name;
        EXPECT_EQ(warnings().mid(seen), c.Warnings) << c.Name;
        // to_regclass gives null for a table that does not exist, which the cast turns into 1. The
        // table must be missing even after a cancelled dialog, so the signatures have to be asked
        // for before the table is built.
        EXPECT_EQ(connectionScalar(QStringLiteral("SELECT (to_regclass('pg_temp.tmp_division_position') IS NULL)::int")),
                  QStringLiteral("1"))
            << c.Name;
    }
    // Key 0 does not even ask for the signatures.
    signatures(true);
    // The cancelled round above has left its entry here, which would hide whether key 0 asks
    // again.
    m_signed.clear();
    xp::staff::PrintStaff(0);
    EXPECT_TRUE(m_signed.isEmpty());
    EXPECT_TRUE(m_printed.isEmpty());
}

// "Копировать" of the list copies the list with its units and posts or not at
// all: a refused post leaves no list without posts behind, and the copy made
// after it is whole.
TEST_F(StaffLookForm, ACopyThatFailsOnItsPostsLeavesNoHalfList)
{
    TxpStaffLookForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->DataSource()->CurrentID(), 9901);
    const QString lists = QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM staff");
    const QString units = QStringLiteral("SELECT count(*) FROM staff_divisions");
    const QString before = scalar(lists);
    const QString unitsBefore = scalar(units);
    // The trigger refuses the first post, a point at which the new list and its units may already
    // have been inserted. This makes a missing rollback visible.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "CREATE FUNCTION refuse_post() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                    "RAISE EXCEPTION 'post refused'; END $$; "
                    "CREATE TRIGGER refuse_post BEFORE INSERT ON staff_positions FOR EACH ROW EXECUTE FUNCTION refuse_post();"))
                    .isEmpty());
    // Each call builds a fresh driver, so both attempts answer the question anew. Busy windows are
    // passed and also left out of the returned texts.
    const auto copyTheList = [f] {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.press(QStringLiteral("Да"));
        QTest::mouseClick(f->CloneButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        QStringList asked;
        for (const auto &seen : driver.seen())
            if (seen.className != QStringLiteral("TxpFindIndicatorForm"))
                asked << seen.text;
        return asked;
    };
    const qsizetype calls = m_dialogs.calls().size();
    EXPECT_EQ(copyTheList(), QStringList{QStringLiteral("Создать точную копию записи?")});
    QStringList shown;
    for (qsizetype i = calls; i < m_dialogs.calls().size(); ++i)
        shown << m_dialogs.calls()[i].operation;
    // The failure is reported once through the recorded dialogs and not as a modal box, so the
    // driver above sees just the question.
    EXPECT_EQ(shown, QStringList{QStringLiteral("ShowErrorReport")});
    // The full key list is compared, not a count, so a leftover list could not be masked by a lost
    // one.
    EXPECT_EQ(scalar(lists), before);
    EXPECT_EQ(scalar(units), unitsBefore);

    // With the trigger gone the same click must succeed, which also shows that the failed attempt
    // left the form and its connection usable.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DROP TRIGGER refuse_post ON staff_positions;")).isEmpty());
    EXPECT_EQ(copyTheList(), QStringList{QStringLiteral("Создать точную копию записи?")});
    // The new key comes from the sequence and is not known beforehand, so it is found by excluding
    // the three fixture lists. toInt() gives 0 for empty text and for two keys joined by a comma,
    // so the check below demands exactly one new list.
    const QString copy = scalar(QStringLiteral("SELECT string_agg(id::text, ',') FROM staff WHERE id NOT IN (9901, 9902, 9903)"));
    ASSERT_GT(copy.toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT staffname FROM staff WHERE id = %1").arg(copy)), QStringLiteral("Копия 12/2026"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff_divisions WHERE staffid = %1").arg(copy)), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff_positions WHERE staffid = %1").arg(copy)), QStringLiteral("2"));
    EXPECT_EQ(f->DataSource()->CurrentID(), copy.toInt());
}

class StaffLookDemo : public xp::testing::DemoModuleTest
{
};

TEST_F(StaffLookDemo, TheMainMenuCommandOpensTheListWithTheDemoListsApprovedFirst)
{
    xp::TModuleRegistry modules;
    registerPersonnelModule(modules);
    xp::testing::FakeAccess access{QStringLiteral("Полный")};
    SetAccessService(&access);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpStaffLookForm");
    request.TableName = QStringLiteral("staff");
    request.KeyField = QStringLiteral("id");
    request.AccessGroup = QStringLiteral("Режимы");
    request.AccessSection = QStringLiteral("Штат образовательной организации");
    ASSERT_TRUE(modules.FindForm(request.Name));
    std::unique_ptr<QWidget> w(modules.CreateForm(request));
    auto *f = qobject_cast<TxpStaffLookForm *>(w.get());
    ASSERT_TRUE(f);
    f->DataSource()->ShowIndicator = false;
    f->show();
    QCoreApplication::processEvents();
    xp::MemTable *t = f->DataSource()->MemTable();
    EXPECT_EQ(t->recordCount(), scalar(QStringLiteral("SELECT count(*) FROM staff")).toInt());
    EXPECT_GE(t->recordCount(), 3);
    EXPECT_EQ(f->DataSource()->CurrentID(), scalar(QStringLiteral("SELECT id FROM staff WHERE status = 3")).toInt());
    // The form goes first, while the access service it may still ask exists. The service is a
    // local object, so the global pointer to it must be cleared before the test returns.
    w.reset();
    SetAccessService(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(StaffLookDemo, EditingTheListInPreparationOpensItsRecordFormWithTheUnitsInOrder)
{
    xp::TModuleRegistry modules;
    // The registry of edit forms is shared by the whole process. It is emptied before the module
    // registers its forms and again at the end, so tests do not see each other's entries.
    EditFormRegistry().Clear();
    registerPersonnelModule(modules);
    xp::testing::FakeAccess access{QStringLiteral("Полный")};
    SetAccessService(&access);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpStaffLookForm");
    request.TableName = QStringLiteral("staff");
    request.KeyField = QStringLiteral("id");
    request.AccessGroup = QStringLiteral("Режимы");
    request.AccessSection = QStringLiteral("Штат образовательной организации");
    std::unique_ptr<QWidget> w(modules.CreateForm(request));
    auto *f = qobject_cast<TxpStaffLookForm *>(w.get());
    ASSERT_TRUE(f);
    f->DataSource()->ShowIndicator = false;
    f->show();
    QCoreApplication::processEvents();
    const qint32 draft = scalar(QStringLiteral("SELECT id FROM staff WHERE staffname = '13/2027'")).toInt();
    f->DataSource()->LocateID(draft);
    ASSERT_EQ(f->DataSource()->CurrentID(), draft);
    QStringList units, boxes, after;
    // Set by the first step below and used again by the last one, which runs while the same form
    // is still open.
    TxpStaffEditForm *record = nullptr;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // The steps nest: this one runs inside the record form, and its click on btnStaffLoad opens a
    // box that the queued Ок answers before the click returns. The last step then closes the form,
    // and only after that does CallEditForm come back.
    driver.then([&](QWidget *m) {
        record = qobject_cast<TxpStaffEditForm *>(m);
        ASSERT_TRUE(record) << m->metaObject()->className();
        for (QTreeWidgetItem *u : record->StructTreeView->Children(nullptr))
            units << record->StructTreeView->Text(u, 0);
        EXPECT_TRUE(record->StructureEditable());
        record->btnStaffLoad->click();
    });
    driver.press(QStringLiteral("Ок"));
    driver.then([&](QWidget *) {
        // Without this flag, cancelling could raise a question for which no answer is queued.
        record->CloseWithoutQuestion = true;
        record->CancelButtonClick();
    });
    f->DataSource()->CallEditForm();
    for (const auto &seen : driver.seen())
        if (seen.className == QLatin1String("QMessageBox"))
            boxes << seen.text;
    EXPECT_EQ(units.join(u','), scalar(QStringLiteral("SELECT string_agg(d.name, ',' ORDER BY sd.sort) FROM staff_divisions sd "
                                                      "JOIN vw_divisions d ON d.id = sd.depid WHERE sd.staffid = %1")
                                           .arg(draft)));
    // The comparison above would also hold if both sides were empty; the fixed count rules that
    // out.
    EXPECT_EQ(units.size(), 8);
    // The demo's assignments differ from the copied posts.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Структура обновлена.")});
    w.reset();
    SetAccessService(nullptr);
    EditFormRegistry().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
