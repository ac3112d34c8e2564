// The record form of a staff list: the header's checks and saving, "Сохранить
// и продолжить", the print question, and the structure editor with its post
// dialog, the units' refresh, the transfer from the assignments and the save.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "PgTestDatabase.h"
#include "TestModuleShell.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpStaffEditFormUnit.h"
#include "xpStaffPositionEditFormUnit.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>
#include <memory>

void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

// Two active units (the second under the first) and an inactive one; list
// 9731 in preparation holds the second unit with two posts, 9732 is the
// approved list, 9733 another list in preparation with its dates.
const char *const StaffEditFixture =
    "INSERT INTO positions (pid, name, civil_or_military, main_position_code, part_time_position_code, commentary, "
    "comment_code) VALUES (9701, 'Инженер', 0, '24030', '24031', 'т. 30', '1'), "
    "(9702, 'Начальник отдела', 1, NULL, NULL, NULL, NULL), (9703, 'Техник', 0, NULL, NULL, NULL, NULL);"
    "INSERT INTO struct_divisions (sdid, divisionname, status, f_owner) VALUES (9711, 'Учебный отдел', 0, 0), "
    "(9712, 'Отдел кадров', 0, 268445167), (9713, 'Архивный отдел', 1, 0);"
    "INSERT INTO military_rank (id_mil_rank, title, level, is_foreign_state) VALUES (9721, 'майор', 15, false), "
    "(9722, 'капитан', 14, false), (9723, 'генерал армии США', 30, true);"
    "INSERT INTO staff (id, staffname, ordername, datecreate, datestart, status) VALUES "
    "(9731, '14/2028', NULL, NULL, NULL, 1), (9732, '12/2025', 'Приказ № 5', '2025-01-01', '2025-02-01', 3), "
    "(9733, '15/2029', NULL, '2028-12-01', '2029-01-01', 1);"
    "INSERT INTO staff_divisions (staffid, depid, sort) VALUES (9731, 268445168, 0);"
    "INSERT INTO staff_positions (id, staffid, depid, posid, quantity, code3, code3_1, code2, code, rankid, vus, "
    "comment, comment_code, sort) VALUES "
    "(9741, 9731, 268445168, 9701, 2, '24030', '24031', NULL, NULL, 9721, '021100', 'т. 30', '1', 0), "
    "(9742, 9731, 268445168, 9702, 1, NULL, NULL, '01', '010', NULL, NULL, NULL, NULL, 1);"
    "SELECT setval('staff_positions_id_seq', 9800);";

// Holds one open form at a time and the services it runs with. Global state (form registry, access
// service, signing factory, CheckVus) is set in SetUp and put back in TearDown, so a test that
// changes it need not restore it.
class StaffEditForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base goes first because db() is used on the next line. In the fixture rows a unit's
        // depid is its sdid plus 268435456: 9712 gives 268445168, the unit of list 9731, and 9711
        // gives 268445167, the owner of 9712.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(StaffEditFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry is global, so it is emptied before the module registers its forms into it;
        // open() depends on the "staff" entry made here.
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
        // Instead of printing, the shell's callback notes the report name and its "number"
        // parameter as one line in m_printed. Params may be null, in which case the line ends
        // after "number=".
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, [this](const xp::TReportRequest &r) {
            m_printed << r.Name + QStringLiteral(" number=") +
                             (r.Params ? r.Params->GetParam(QStringLiteral("number")).toString() : QString());
        });
        // The signing dialog is answered with true at once, so a print goes on to the shell
        // without a window that a test would have to close.
        SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), [](TSigningDialogRun &) { return true; });
        xpApp().CheckVus = false;
    }
    void TearDown() override
    {
        // Passing nullptr takes the test's lambda out of the global factory table before the
        // fixture goes.
        SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), nullptr);
        // A test may leave its form open with unsaved edits. Without the flag the close could
        // raise a save question that nobody answers here.
        if (m_ref) {
            m_ref->CloseWithoutQuestion = true;
            m_ref->close();
        }
        // The form goes before the shell, the access service and the registry it was made with;
        // the reverse order would leave a live form without them.
        m_ref.reset();
        m_shell.reset();
        xpApp().CheckVus = false;
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Qt carries out deleteLater() on a DeferredDelete event, and no event loop runs here.
        // Sending those events by hand destroys waiting widgets before the base class tears down
        // its part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Opens the list with the given key, or a new record for 0, and shows it. The result belongs
    // to m_ref and is good until the next open() or TearDown. It is null when the registry gave no
    // form of the expected class, hence the ASSERT_TRUE(f) after the calls.
    TxpStaffEditForm *open(qint32 Id)
    {
        // A closed form may be handed out again: the old handle goes first.
        if (m_ref) {
            // Edits left by the previous step are dropped without a question, so a test can reopen
            // the same list and see what is stored.
            m_ref->CloseWithoutQuestion = true;
            m_ref->close();
        }
        m_ref.reset();
        // Finishes the deletion of the old form now, so that the next CreateEditForm does not meet
        // one that is half gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_ref = CreateEditForm(QStringLiteral("staff"), QStringLiteral("id"), nullptr, QString(), Id);
        // EXPECT is used rather than ASSERT because an ASSERT returns without a value, which a
        // function returning a pointer cannot do. The null check below then keeps the failed cast
        // from being dereferenced.
        auto *f = qobject_cast<TxpStaffEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        QCoreApplication::processEvents();
        return f;
    }
    // The message boxes an action showed, answering them in turn.
    QStringList boxes(const std::function<void()> &Action, const QStringList &Answers = {})
    {
        // The m_dialogs record grows over the whole test, so its size is noted first and later
        // only the calls past that mark are taken.
        const qsizetype before = m_dialogs.calls().size();
        ModalDriver driver;
        // Busy windows are let through, so they do not use up an answer meant for a message box.
        driver.passBusyWindows();
        for (const QString &a : Answers)
            driver.press(a);
        // The answers have to be queued before the action, because a modal box blocks inside it
        // until the driver presses a button.
        Action();
        QStringList out;
        // Windows met by the driver come first in the result and the calls recorded by m_dialogs
        // after them, whatever their order in time. The search indicator is left out, since it is
        // no message.
        for (const auto &seen : driver.seen())
            if (seen.className != QLatin1String("TxpFindIndicatorForm"))
                out << seen.text;
        for (qsizetype i = before; i < m_dialogs.calls().size(); ++i)
            out << m_dialogs.calls()[i].texts.value(0);
        return out;
    }
    static bool selectStatus(TxpStaffEditForm *f, int Status)
    {
        // An unknown status gives -1, which clears the combo box and returns false, so the
        // caller's ASSERT_TRUE stops the test instead of letting it go on with no status chosen.
        const int i = f->edtStatus->findData(QVariant(qint64(Status)));
        f->edtStatus->setCurrentIndex(i);
        return i >= 0;
    }
    // Units and posts of the tree: "unit[post:quantity,...]" in order.
    static QString tree(TxpStaffEditForm *f)
    {
        // Takes column 0 as the name and column 3 as the quantity. List 9731 reads "Отдел
        // кадров[Инженер:2,Начальник отдела:1]", and a unit without posts ends in "[]".
        QStringList units;
        for (QTreeWidgetItem *u : f->StructTreeView->Children(nullptr)) {
            QStringList posts;
            for (QTreeWidgetItem *p : f->StructTreeView->Children(u))
                posts << f->StructTreeView->Text(p, 0) + u':' + f->StructTreeView->Text(p, 3);
            units << f->StructTreeView->Text(u, 0) + u'[' + posts.join(u',') + u']';
        }
        return units.join(u' ');
    }
    static QString row(TVirtualStringTree *Tree, QTreeWidgetItem *Node, int Columns)
    {
        // Empty cells are kept, so the separators show which column a value stands in: a post
        // without rank, VUS and comments ends in "|1||||".
        QStringList cells;
        for (int c = 0; c < Columns; ++c)
            cells << Tree->Text(Node, c);
        return cells.join(u'|');
    }
    static QTreeWidgetItem *positionEntry(TxpStaffEditForm *f, const QString &Name)
    {
        // Looks through the top level for an exact name and returns null if there is none; callers
        // that dereference the result have to check it.
        for (QTreeWidgetItem *n : f->PositionTreeView->Children(nullptr))
            if (f->PositionTreeView->Text(n, 0) == Name)
                return n;
        return nullptr;
    }
    // The stored structure of a list: units by sort, then posts by unit and sort.
    QString stored(int Staff)
    {
        // For the untouched list 9731 this gives "268445168:0 /
        // 268445168:9701:2:0:-:021100,268445168:9702:1:1:010:-". concat_ws skips nulls, so
        // coalesce puts "-" in their place and a null stays distinct from an empty text. An empty
        // list gives just " / ", because concat treats the null aggregates as empty. One arg()
        // fills both %1.
        return scalar(QStringLiteral("SELECT concat((SELECT string_agg(depid || ':' || sort, ',' ORDER BY sort) "
                                     "FROM staff_divisions WHERE staffid = %1), ' / ', "
                                     "(SELECT string_agg(concat_ws(':', depid, posid, quantity, sort, coalesce(code, '-'), "
                                     "coalesce(vus, '-')), ',' ORDER BY depid, sort) FROM staff_positions WHERE staffid = %1))")
                          .arg(Staff));
    }

    // Declared before m_shell, which keeps a pointer to it: members are destroyed in reverse
    // order, so the registry outlives the shell.
    xp::TModuleRegistry m_modules;
    // Full access by default. A test that needs a read-only form changes Fallback before it calls
    // open().
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
    // Keeps the current form alive even after it was closed, so its flags can still be read.
    TxpEditFormRef m_ref;
    // One entry for each report that reached the shell, in order of printing.
    QStringList m_printed;
};

TEST_F(StaffEditForm, TheHeaderChecksRefuseInOrderWithTheFocusOnTheField)
{
    // One attempt to validate: the list to open, what is typed over its header, and the message
    // and focused field expected. A null Message means that the header is accepted.
    struct Case
    {
        qint32 Id;
        const char *Number;
        int Status;
        QDate Start, Close;
        const char *Message;
        const char *Focus;
    };
    // A default QDate is invalid, which is how an empty date field is set.
    const QDate none;
    // The first case breaks several rules at once: a blank number, a second approved list beside
    // 9732 and no start date. Only the number is reported, which fixes the order of the checks.
    // Two spaces count as an empty number, and a date in 1999 is refused like a missing one.
    // Status 3 asks for the start date, status 5 for the closing date.
    for (const Case &c : {
             Case{0, "  ", 3, none, none, "Укажите номер.", "edtStaffName"},
             Case{9731, "14/2028", 3, QDate(2028, 1, 1), none, "Может быть только один утверждённый штат организации.",
                  "edtStatus"},
             Case{9732, "12/2025", 3, none, none, "Укажите дату ввода.", "edtDateStart"},
             Case{9732, "12/2025", 3, QDate(1999, 12, 31), none, "Укажите дату ввода.", "edtDateStart"},
             Case{9733, "15/2029", 5, none, QDate(1999, 6, 1), "Укажите дату отмены.", "edtDateClose"},
             Case{9733, "15/2029", 5, none, none, "Укажите дату отмены.", "edtDateClose"},
             // The approved list itself is accepted: its own key is left out.
             Case{9732, "12/2025", 3, QDate(2025, 2, 1), none, nullptr, nullptr},
         }) {
        SCOPED_TRACE(c.Id);
        TxpStaffEditForm *f = open(c.Id);
        ASSERT_TRUE(f);
        f->edtStaffName->setText(QString::fromUtf8(c.Number));
        ASSERT_TRUE(selectStatus(f, c.Status));
        f->edtDateStart->setDate(c.Start);
        f->edtDateClose->setDate(c.Close);
        bool valid = false;
        // For an accepted header no answer is queued, since no box is expected; an unexpected one
        // would show up in the list below.
        const QStringList shown =
            boxes([&] { valid = f->ValidateData(); }, c.Message ? QStringList{QStringLiteral("Ок")} : QStringList());
        if (!c.Message) {
            EXPECT_TRUE(valid);
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
        } else {
            EXPECT_FALSE(valid);
            EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.Message)});
            // Checked with ASSERT because the next line dereferences it; focusWidget() is null
            // when no child has had the focus.
            ASSERT_TRUE(f->focusWidget());
            EXPECT_EQ(f->focusWidget()->objectName(), QLatin1String(c.Focus));
        }
        // The case has changed fields without saving them, so the form is closed without a
        // question before the next list is opened.
        m_ref->CloseWithoutQuestion = true;
        m_ref->close();
        m_ref.reset();
    }
}

TEST_F(StaffEditForm, SavingStoresTheStatusAndNullForEmptiedDates)
{
    TxpStaffEditForm *f = open(9733);
    ASSERT_TRUE(f);
    // Shown here under full access; the test of saving and continuing checks that it is hidden
    // under read access.
    EXPECT_TRUE(f->ApplyButton->isVisible());
    // The stored row has both dates (2028-12-01 and 2029-01-01), so a NULL afterwards can only
    // come from the emptied fields.
    f->edtDateStart->setDate(QDate());
    f->edtDateCreate->setDate(QDate());
    f->edtOrder->setText(QStringLiteral("Приказ № 7"));
    f->SaveButtonClick();
    // coalesce turns the nulls into "-". Without it concat_ws would drop them, and the result
    // would not tell which date is missing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', coalesce(datecreate::text, '-'), coalesce(datestart::text, '-'), "
                                    "ordername, status) FROM staff WHERE id = 9733")),
              QStringLiteral("-:-:Приказ № 7:1"));

    // A new list takes the first status of the list.
    TxpStaffEditForm *n = open(0);
    ASSERT_TRUE(n);
    // The combo box has to be preset for a new record: the test saves without touching it and
    // expects status 1 in the row.
    EXPECT_EQ(n->edtStatus->currentIndex(), 0);
    EXPECT_EQ(n->edtStatus->currentData().toLongLong(), 1);
    n->edtStaffName->setText(QStringLiteral("16/2030"));
    n->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', status, coalesce(datestart::text, '-')) FROM staff "
                                    "WHERE staffname = '16/2030'")),
              QStringLiteral("1:-"));
}

TEST_F(StaffEditForm, SaveAndContinueKeepsTheFormOpenAndACancelStillRefreshesTheList)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    // A change in the header alone; the structure is left as loaded, and its tree is compared
    // again after the save.
    f->edtOrder->setText(QStringLiteral("Приказ № 9"));
    f->ApplyButton->click();
    EXPECT_TRUE(f->isVisible());
    // After saving, the form counts as unchanged in both senses, header and structure, while
    // SavedOnce records that something was stored.
    EXPECT_FALSE(f->Modified);
    EXPECT_FALSE(f->StructureChanged());
    EXPECT_TRUE(f->SavedOnce());
    EXPECT_EQ(scalar(QStringLiteral("SELECT ordername FROM staff WHERE id = 9731")), QStringLiteral("Приказ № 9"));
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Инженер:2,Начальник отдела:1]"));
    // The cancel comes after a successful save. Accepted must still be true, because that is how
    // the opener learns that the row in its list is out of date.
    f->CancelButtonClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->Accepted);

    // The right is changed before opening, so the second form comes up read-only; list 9731 has
    // status 1, so the status is not what blocks its structure.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpStaffEditForm *r = open(9731);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ReadOnly);
    EXPECT_FALSE(r->ApplyButton->isVisible());
    EXPECT_FALSE(r->StructureEditable());
}

TEST_F(StaffEditForm, PrintAsksToSaveANewListFirst)
{
    TxpStaffEditForm *f = open(0);
    ASSERT_TRUE(f);
    f->edtStaffName->setText(QStringLiteral("17/2031"));
    // Answering Нет gives up the print as well as the save: no report is noted and no row appears.
    EXPECT_EQ(boxes([&] { f->PrintButton->click(); }, {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Перед печатью необходимо сохранить изменения. Сохранить?")});
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff WHERE staffname = '17/2031'")), QStringLiteral("0"));
    // Да saves first and prints after that, so the report already carries the number of the stored
    // list.
    boxes([&] { f->PrintButton->click(); }, {QStringLiteral("Да")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff WHERE staffname = '17/2031'")), QStringLiteral("1"));
    EXPECT_EQ(m_printed, QStringList{QStringLiteral("Штат образовательной организации number=17/2031")});
    // Saved and unchanged: printed without the question.
    EXPECT_TRUE(boxes([&] { f->PrintButton->click(); }).isEmpty());
    // Two in all: the print after saving and this one. The refused attempt left nothing.
    EXPECT_EQ(m_printed.size(), 2);
}

TEST_F(StaffEditForm, TheStructureIsEditableOnlyForTheFirstStatus)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->StructureEditable());
    // A braced list in a range-for needs elements of one type, hence the casts of the two buttons
    // to the QWidget pointers used for the panels.
    for (QWidget *w : {static_cast<QWidget *>(f->btnStructUpdate), static_cast<QWidget *>(f->btnStaffLoad),
                       f->StructButtonPanel, f->PositionButtonPanel})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Selecting the status is enough: the structure locks at once, before anything is saved, and
    // unlocks when status 1 comes back.
    ASSERT_TRUE(selectStatus(f, 3));
    EXPECT_FALSE(f->StructureEditable());
    for (QWidget *w : {static_cast<QWidget *>(f->btnStructUpdate), static_cast<QWidget *>(f->btnStaffLoad),
                       f->StructButtonPanel, f->PositionButtonPanel})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    ASSERT_TRUE(selectStatus(f, 1));
    EXPECT_TRUE(f->StructButtonPanel->isEnabled());
}

TEST_F(StaffEditForm, LoadShowsTheUnitsWithTheirPostsAndThePositionList)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    QTreeWidgetItem *unit = f->StructTreeView->topLevelItem(0);
    ASSERT_TRUE(unit);
    // The list holds one unit although two are active, so loading takes the stored structure and
    // not the current units.
    EXPECT_EQ(f->StructTreeView->topLevelItemCount(), 1);
    // Units are told from posts by the bold font in the same tree.
    EXPECT_TRUE(f->StructTreeView->CellFont(unit, 0).bold());
    ASSERT_EQ(unit->childCount(), 2);
    EXPECT_FALSE(f->StructTreeView->CellFont(unit->child(0), 0).bold());
    // The columns are name, kind, code, quantity, rank, VUS, comment and comment code. The code
    // cell joins code3 and code3_1 with a hyphen, giving "24030-24031".
    EXPECT_EQ(row(f->StructTreeView, unit->child(0), 8), QStringLiteral("Инженер|гражд.|24030-24031|2|майор|021100|т. 30|1"));
    // Here code2 "01" and code "010" are joined with a point. The missing rank, VUS and comments
    // are empty cells, not a word or a dash.
    EXPECT_EQ(row(f->StructTreeView, unit->child(1), 8), QStringLiteral("Начальник отдела|воен.|01.010|1||||"));
    QTreeWidgetItem *engineer = positionEntry(f, QStringLiteral("Инженер"));
    ASSERT_TRUE(engineer);
    // The same position in the right-hand list has five columns and no quantity, rank or VUS,
    // which belong to a post in a list.
    EXPECT_EQ(row(f->PositionTreeView, engineer, 5), QStringLiteral("Инженер|гражд.|24030-24031|т. 30|1"));
    ASSERT_TRUE(positionEntry(f, QStringLiteral("Начальник отдела")));
    EXPECT_EQ(f->PositionTreeView->Text(positionEntry(f, QStringLiteral("Начальник отдела")), 1), QStringLiteral("воен."));
}

TEST_F(StaffEditForm, TheCodeColumnJoinsTheNonEmptyParts)
{
    struct Case
    {
        const char *Code3, *Code3_1, *Code2, *Code, *Text;
    };
    // Code3 and Code3_1 are joined by "-", the other parts by "."; an empty part takes its
    // separator with it. So "", "2", "", "4" gives "2.4" without a leading hyphen, "1", "", "",
    // "4" gives "1.4", and four empty parts give an empty text.
    for (const Case &c : {Case{"1", "2", "3", "4", "1-2.3.4"}, Case{"", "2", "", "4", "2.4"}, Case{"", "", "3", "", "3"},
                          Case{"1", "", "", "4", "1.4"}, Case{"", "", "", "", ""}}) {
        TStaffStructNode n;
        n.Code3 = QString::fromUtf8(c.Code3);
        n.Code3_1 = QString::fromUtf8(c.Code3_1);
        n.Code2 = QString::fromUtf8(c.Code2);
        n.Code = QString::fromUtf8(c.Code);
        EXPECT_EQ(TxpStaffEditForm::CodeText(n), QString::fromUtf8(c.Text));
    }
}

TEST_F(StaffEditForm, IncludingCountsUpAPlainPostOrAddsANewOne)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    QTreeWidgetItem *unit = f->StructTreeView->topLevelItem(0);
    // The stored engineer post has its own VUS: a second post comes.
    f->StructTreeView->SetFocusedNode(unit->child(1));
    // The focus in the structure is on a post, not on the unit: the new post goes to the end of
    // the unit that holds the focused one.
    f->PositionTreeView->SetFocusedNode(positionEntry(f, QStringLiteral("Инженер")));
    f->AddButton->click();
    EXPECT_TRUE(f->StructureChanged());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Инженер:2,Начальник отдела:1,Инженер:1]"));
    // The focus moves to the new post, and its code is filled from the position's main and
    // part-time codes.
    EXPECT_EQ(f->StructTreeView->FocusedNode(), unit->child(2));
    EXPECT_EQ(f->StructTreeView->Text(unit->child(2), 2), QStringLiteral("24030-24031"));
    // The same position again: that new post counts up.
    f->AddButton->click();
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Инженер:2,Начальник отдела:1,Инженер:2]"));
    f->PositionTreeView->SetFocusedNode(positionEntry(f, QStringLiteral("Техник")));
    f->AddButton->click();
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Инженер:2,Начальник отдела:1,Инженер:2,Техник:1]"));
    // A post that was not stored yet has SpId 0; saving and reloading gives it a key.
    EXPECT_EQ(TxpStaffEditForm::NodeOf(unit->child(3))->SpId, 0);
}

TEST_F(StaffEditForm, CountsStayWithinOneAndTenThousandAndUnitsAreNotExcluded)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    QTreeWidgetItem *unit = f->StructTreeView->topLevelItem(0);
    QTreeWidgetItem *head = unit->child(1);
    f->StructTreeView->SetFocusedNode(head);
    // The head stands at 1, so lowering it has no effect: a post is taken out with the delete
    // button, not by counting down to zero.
    f->DecButton->click();
    EXPECT_EQ(TxpStaffEditForm::NodeOf(head)->Quantity, 1);
    f->IncButton->click();
    EXPECT_EQ(TxpStaffEditForm::NodeOf(head)->Quantity, 2);
    // NodeOf returns the node behind the tree item itself, so writing to it jumps to the upper
    // limit without ten thousand clicks.
    TxpStaffEditForm::NodeOf(head)->Quantity = 10000;
    f->IncButton->click();
    EXPECT_EQ(TxpStaffEditForm::NodeOf(head)->Quantity, 10000);
    // With a unit focused the delete button does nothing, neither to the unit nor to its two
    // posts.
    f->StructTreeView->SetFocusedNode(unit);
    f->DelButton->click();
    EXPECT_EQ(f->StructTreeView->topLevelItemCount(), 1);
    EXPECT_EQ(unit->childCount(), 2);
    f->StructTreeView->SetFocusedNode(unit->child(0));
    f->DelButton->click();
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Начальник отдела:10000]"));
}

TEST_F(StaffEditForm, MovesSwapSiblingsAndStopAtTheEnds)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    QTreeWidgetItem *unit = f->StructTreeView->topLevelItem(0);
    f->StructTreeView->SetFocusedNode(unit->child(0));
    // Up on the first post has nowhere to go and must not mark the structure as changed, or the
    // form would ask to save nothing.
    f->UpButton->click();
    EXPECT_FALSE(f->StructureChanged());
    f->DownButton->click();
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Начальник отдела:1,Инженер:2]"));
    EXPECT_TRUE(f->StructureChanged());
    // The focus has followed the engineer to the last place, so a second Down changes nothing. Had
    // it stayed on the first row, this click would have swapped the two back.
    f->DownButton->click();
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Начальник отдела:1,Инженер:2]"));
    f->UpButton->click();
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Инженер:2,Начальник отдела:1]"));
}

TEST_F(StaffEditForm, SearchWalksAllNodesInLowerCaseAndSaysWhenNoMoreMatch)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    // With no focused node the search starts at the top. The text is trimmed and compared in lower
    // case, so "  ОТДЕЛ " finds "Отдел кадров".
    f->StructTreeView->SetFocusedNode(nullptr);
    f->edtStructSearch->setText(QStringLiteral("  ОТДЕЛ "));
    EXPECT_TRUE(boxes([&] { f->AdvGlowButton2->click(); }).isEmpty());
    EXPECT_EQ(f->StructTreeView->Text(f->StructTreeView->FocusedNode(), 0), QStringLiteral("Отдел кадров"));
    // The next match starts after the focused node and lies inside a name: "отдел" is part of
    // "Начальник отдела", and the engineer between them is passed over.
    f->AdvGlowButton2->click();
    EXPECT_EQ(f->StructTreeView->Text(f->StructTreeView->FocusedNode(), 0), QStringLiteral("Начальник отдела"));
    EXPECT_EQ(boxes([&] { f->AdvGlowButton2->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Больше совпадений не найдено")});
    // The failed search left the focus on the head, so the search backwards passes the engineer
    // and lands on the unit.
    f->AdvGlowButton3->click();
    EXPECT_EQ(f->StructTreeView->Text(f->StructTreeView->FocusedNode(), 0), QStringLiteral("Отдел кадров"));
    // The position list has its own field and button; part of a name in lower case is enough there
    // too.
    f->edtPositionSearch->setText(QStringLiteral("техн"));
    f->AdvGlowButton5->click();
    EXPECT_EQ(f->PositionTreeView->Text(f->PositionTreeView->FocusedNode(), 0), QStringLiteral("Техник"));
}

TEST_F(StaffEditForm, RefreshAppendsTheMissingActiveUnitsInHierarchyOrder)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    // Adds to the structure in the form only; the rows are written by a later save.
    f->btnStructUpdate->click();
    EXPECT_TRUE(f->StructureChanged());
    QStringList names;
    for (QTreeWidgetItem *u : f->StructTreeView->Children(nullptr))
        names << f->StructTreeView->Text(u, 0);
    // The unit already there keeps its place and its posts.
    EXPECT_EQ(names.first(), QStringLiteral("Отдел кадров"));
    EXPECT_EQ(names.count(QStringLiteral("Отдел кадров")), 1);
    EXPECT_TRUE(names.contains(QStringLiteral("Учебный отдел")));
    EXPECT_FALSE(names.contains(QStringLiteral("Архивный отдел")));
    // Compared with the view rather than with a fixed number, because the database may hold active
    // units besides those of the fixture.
    EXPECT_EQ(names.size(), scalar(QStringLiteral("SELECT count(*) FROM vw_divisions WHERE active")).toInt());
    EXPECT_EQ(f->StructTreeView->topLevelItem(0)->childCount(), 2);
}

TEST_F(StaffEditForm, SavingWritesTheTreeAndAFailureLeavesTheStoredStructure)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    QTreeWidgetItem *unit = f->StructTreeView->topLevelItem(0);
    f->StructTreeView->SetFocusedNode(unit->child(0));
    // Leaves the head at index 0, so the technician added next stands at index 1 and can be copied
    // from there.
    f->DelButton->click();
    f->PositionTreeView->SetFocusedNode(positionEntry(f, QStringLiteral("Техник")));
    f->AddButton->click();
    // 45 posts make 54 statements: the deletes end the first group of 50,
    // the inserts run in the second.
    for (int i = 1; i <= 43; ++i) {
        // Each copy gets its own code, 1 to 43, so no two of the posts are equal. With the head
        // and the technician that makes 45.
        TStaffStructNode post = *TxpStaffEditForm::NodeOf(unit->child(1));
        post.Code = QString::number(i);
        *TxpStaffEditForm::NodeOf(f->StructTreeView->AddChild(unit)) = post;
    }
    ASSERT_EQ(unit->childCount(), 45);
    // Taken after the edits but before any save, so it is still the fixture's structure; after the
    // refused save it must be the same again.
    const QString before = stored(9731);
    // The insert of the new post fails, after the deletes of the group.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "CREATE FUNCTION staff_pos_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$ BEGIN RAISE EXCEPTION 'refused'; END $$;"
                                 "CREATE TRIGGER staff_pos_refuse BEFORE INSERT ON staff_positions FOR EACH ROW "
                                 "EXECUTE FUNCTION staff_pos_refuse();"))
                    .isEmpty());
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->SaveButton, Qt::LeftButton); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("При сохранении произошла ошибка. Пожалуйста, повторите процедуру снова.")});
    EXPECT_EQ(stored(9731), before);
    ASSERT_TRUE(db().errorOf(QStringLiteral("DROP TRIGGER staff_pos_refuse ON staff_positions")).isEmpty());

    // Opening again drops the failed form with its 45 posts and loads the stored two. Items of the
    // old tree must not be used from here on.
    TxpStaffEditForm *g = open(9731);
    ASSERT_TRUE(g);
    QTreeWidgetItem *u = g->StructTreeView->topLevelItem(0);
    g->StructTreeView->SetFocusedNode(u->child(0));
    g->DelButton->click();
    g->PositionTreeView->SetFocusedNode(positionEntry(g, QStringLiteral("Техник")));
    g->AddButton->click();
    // Spaces around and a quote inside: the text must be stored trimmed, and the quote must not
    // end the literal it is sent in.
    TxpStaffEditForm::NodeOf(u->child(1))->Vus = QStringLiteral(" 0'21 ");
    g->btnStructUpdate->click();
    g->ApplyButton->click();
    EXPECT_FALSE(g->StructureChanged());
    const QString units = scalar(QStringLiteral("SELECT string_agg(depid || ':' || sort, ',' ORDER BY sort) FROM "
                                                "staff_divisions WHERE staffid = 9731"));
    // The unit that was there keeps sort 0, and the unit added by the refresh is stored after it.
    EXPECT_TRUE(units.startsWith(QStringLiteral("268445168:0,"))) << units.toStdString();
    EXPECT_TRUE(units.contains(QStringLiteral("268445167:"))) << units.toStdString();
    // "id = 9742" prints t for the head, which keeps its key, and f for the technician. The sort
    // numbers start again at 0, so the head moves from 1 to 0 after the engineer is gone. An empty
    // code shows as nothing between the colons, where a null would show "-".
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', id = 9742, posid, quantity, sort, coalesce(code, '-'), "
                                    "coalesce(vus, '-')), ',' ORDER BY sort) FROM staff_positions WHERE staffid = 9731")),
              QStringLiteral("t:9702:1:0:010:,f:9703:1:1::0'21"));
    // Every text goes as a literal: the post without a VUS now stores an
    // empty one. The tree reloaded from the stored rows: the new post has its key.
    ASSERT_EQ(g->StructTreeView->topLevelItem(0)->childCount(), 2);
    // The fixture set the sequence to 9800, so a key above that was handed out by this save.
    EXPECT_GT(TxpStaffEditForm::NodeOf(g->StructTreeView->topLevelItem(0)->child(1))->SpId, 9800);
}

TEST_F(StaffEditForm, AFailedStructureLeavesTheHeaderUnstoredAndTheFormWithItsEditsForTheNextSave)
{
    const QString warning = QStringLiteral("При сохранении произошла ошибка. Пожалуйста, повторите процедуру снова.");
    const QString header = QStringLiteral("SELECT coalesce(ordername, '-') FROM staff WHERE id = 9731");
    // Both buttons go through the same steps, since saving and closing and saving and continuing
    // have to treat a failure alike.
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "Сохранить и продолжить" : "Сохранить и закрыть");
        TxpStaffEditForm *f = open(9731);
        ASSERT_TRUE(f);
        const QString before = stored(9731);
        f->edtOrder->setText(QStringLiteral("Приказ № 9"));
        QTreeWidgetItem *unit = f->StructTreeView->topLevelItem(0);
        f->StructTreeView->SetFocusedNode(unit->child(0));
        f->DelButton->click();
        f->PositionTreeView->SetFocusedNode(positionEntry(f, QStringLiteral("Техник")));
        f->AddButton->click();
        // Kept to show after the failure that the form still has the user's edits and was not
        // reloaded from the rows.
        const QString edited = tree(f);
        ASSERT_EQ(edited, QStringLiteral("Отдел кадров[Начальник отдела:1,Техник:1]"));
        TAdvGlowButton *button = apply ? f->ApplyButton : f->SaveButton;
        {
            // The trigger lives as long as this block. The same button is pressed again after it,
            // with inserts accepted.
            xp::testing::RefusingTrigger refuse(db(), QStringLiteral("staff_positions"), QStringLiteral("INSERT"),
                                                QStringLiteral("refused"));
            EXPECT_EQ(boxes([&] { QTest::mouseClick(button, Qt::LeftButton); }, {QStringLiteral("Ок")}),
                      QStringList{warning});
        }
        // Nothing stored, the header neither; the form keeps what was entered.
        EXPECT_EQ(scalar(header), QStringLiteral("-"));
        EXPECT_EQ(stored(9731), before);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->Modified);
        EXPECT_TRUE(f->StructureChanged());
        EXPECT_EQ(f->edtOrder->text(), QStringLiteral("Приказ № 9"));
        EXPECT_EQ(tree(f), edited);

        // The second click needs no new input. It succeeds because the flags and edits of the
        // first attempt were kept.
        EXPECT_EQ(boxes([&] { QTest::mouseClick(button, Qt::LeftButton); }), QStringList());
        EXPECT_EQ(scalar(header), QStringLiteral("Приказ № 9"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(posid::text, ',' ORDER BY sort) FROM staff_positions "
                                        "WHERE staffid = 9731")),
                  QStringLiteral("9702,9703"));
        // Back to the fixture's rows for the next button.
        ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE staff SET ordername = NULL WHERE id = 9731;"
                                                "DELETE FROM staff_positions WHERE staffid = 9731;"
                                                "INSERT INTO staff_positions (id, staffid, depid, posid, quantity, code3, "
                                                "code3_1, code2, code, rankid, vus, comment, comment_code, sort) VALUES "
                                                "(9741, 9731, 268445168, 9701, 2, '24030', '24031', NULL, NULL, 9721, "
                                                "'021100', 'т. 30', '1', 0), (9742, 9731, 268445168, 9702, 1, NULL, NULL, "
                                                "'01', '010', NULL, NULL, NULL, NULL, 1)"))
                        .isEmpty());
        // The next pass starts from the same rows and compares with its own snapshot, so a restore
        // that went wrong stops the test here.
        ASSERT_EQ(stored(9731), before);
    }

    // An emptied date stays empty in the form and stored as it was.
    TxpStaffEditForm *d = open(9733);
    ASSERT_TRUE(d);
    // The stored date is 2029-01-01. After a failure it must stay in the row, while the form must
    // not bring it back into the emptied field.
    d->edtDateStart->setDate(QDate());
    // Refreshing gives the empty list some units. Without them no insert into staff_divisions
    // would run and the trigger would have nothing to refuse.
    d->btnStructUpdate->click();
    ASSERT_TRUE(d->StructureChanged());
    {
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("staff_divisions"), QStringLiteral("INSERT"),
                                            QStringLiteral("refused"));
        EXPECT_EQ(boxes([&] { QTest::mouseClick(d->SaveButton, Qt::LeftButton); }, {QStringLiteral("Ок")}),
                  QStringList{warning});
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(datestart::text, '-') FROM staff WHERE id = 9733")),
              QStringLiteral("2029-01-01"));
    EXPECT_FALSE(d->edtDateStart->Date().isValid()) << d->edtDateStart->text().toStdString();
    // The dataset's field is checked besides the control: the next save takes the date as NULL, as
    // the last check on this list shows.
    EXPECT_TRUE(d->Table->FieldByName(QStringLiteral("datestart"))->IsNull());
    EXPECT_EQ(boxes([&] { QTest::mouseClick(d->SaveButton, Qt::LeftButton); }), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(datestart::text, '-') FROM staff WHERE id = 9733")), QStringLiteral("-"));

    // A new list: neither its header nor its units stay, and it stays new.
    TxpStaffEditForm *n = open(0);
    ASSERT_TRUE(n);
    n->edtStaffName->setText(QStringLiteral("16/2030"));
    n->btnStructUpdate->click();
    // Noted to compare twice: with the tree after the failure and with the stored units after the
    // retry.
    const int units = n->StructTreeView->topLevelItemCount();
    ASSERT_GT(units, 0);
    {
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("staff_divisions"), QStringLiteral("INSERT"),
                                            QStringLiteral("refused"));
        EXPECT_EQ(boxes([&] { QTest::mouseClick(n->SaveButton, Qt::LeftButton); }, {QStringLiteral("Ок")}),
                  QStringList{warning});
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff WHERE staffname = '16/2030'")), QStringLiteral("0"));
    EXPECT_TRUE(n->isVisible());
    // If the form took itself for a stored record after the failure, the retry would update a row
    // that is not there instead of inserting one.
    EXPECT_TRUE(n->IsNewRecord());
    EXPECT_EQ(n->StructTreeView->topLevelItemCount(), units);
    EXPECT_EQ(boxes([&] { QTest::mouseClick(n->SaveButton, Qt::LeftButton); }), QStringList());
    // The join counts units attached to the new list by its key, so it proves that the list was
    // inserted and that its units point to it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff s JOIN staff_divisions d ON d.staffid = s.id "
                                    "WHERE s.staffname = '16/2030'")),
              QString::number(units));
}

TEST_F(StaffEditForm, AnEditedPostEqualToASiblingIsMergedWithTheSummedQuantity)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    QTreeWidgetItem *unit = f->StructTreeView->topLevelItem(0);
    // A second engineer post with another VUS, then edited to the first one's.
    TStaffStructNode second = *TxpStaffEditForm::NodeOf(unit->child(0));
    // The copy still carries the stored post's key; 0 makes it a new post. With its VUS changed it
    // differs from the original in just that field and the quantity.
    second.SpId = 0;
    second.Vus = QStringLiteral("031100");
    second.Quantity = 3;
    QTreeWidgetItem *node = f->StructTreeView->AddChild(unit);
    *TxpStaffEditForm::NodeOf(node) = second;
    f->StructTreeView->SetFocusedNode(node);
    ModalDriver driver;
    QStringList ranks;
    // Queued before the click on the edit button, because that click blocks in the dialog until
    // this step has closed it.
    driver.then([&](QWidget *w) {
        auto *d = qobject_cast<TxpStaffPositionEditForm *>(w);
        ASSERT_TRUE(d) << w->metaObject()->className();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Инженер"));
        for (int i = 0; i < d->edtMilRank->count(); ++i)
            ranks << d->edtMilRank->itemText(i);
        EXPECT_EQ(d->edtMilRank->currentText(), QStringLiteral("майор"));
        EXPECT_EQ(d->edtQuantity->value(), 3);
        // Now every field but the quantity equals the first engineer's, which is what makes the
        // form merge the two.
        d->edtVUS->setText(QStringLiteral("021100"));
        d->btnSaveStaffPos->click();
    });
    f->EditButton->click();
    EXPECT_TRUE(ranks.contains(QStringLiteral("майор")));
    // Ranks come by rising level: капитан has 14 and майор 15. The rank marked as foreign is not
    // offered.
    EXPECT_LT(ranks.indexOf(QStringLiteral("капитан")), ranks.indexOf(QStringLiteral("майор")));
    EXPECT_FALSE(ranks.contains(QStringLiteral("генерал армии США")));
    EXPECT_TRUE(f->StructureChanged());
    // The quantities 2 and 3 add up to 5. The edited post survives and keeps the focus; its equal
    // sibling, which stood first, is removed.
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Начальник отдела:1,Инженер:5]"));
    EXPECT_EQ(f->StructTreeView->FocusedNode(), node);
}

} // namespace

namespace {

// Assignments: three technicians of one group at 100, 50 and 25 %, three
// engineers matching the stored engineer post, a head without a VUS, and a
// head in the unit the list does not hold.
const char *const StaffAssignments =
    "INSERT INTO people (mid, lastname, firstname) VALUES (9751, 'Орлов', 'Иван');"
    "INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate, vus, code, code2, code3, military_rank) VALUES "
    "(9761, 9712, 9703, 9751, 100, '041100', '020', NULL, NULL, NULL), "
    "(9762, 9712, 9703, 9751, 50, '041100 ', '020', NULL, NULL, NULL), "
    "(9763, 9712, 9703, 9751, 25, '041100', ' 020', NULL, NULL, NULL), "
    "(9764, 9712, 9701, 9751, 100, '021100', NULL, NULL, '24030', 9721), "
    "(9765, 9712, 9701, 9751, 100, '021100', NULL, NULL, '24030', 9721), "
    "(9766, 9712, 9701, 9751, 100, '021100', NULL, NULL, '24030', 9721), "
    "(9767, 9712, 9702, 9751, 100, NULL, '010', '01', NULL, NULL), "
    "(9768, 9711, 9702, 9751, 100, '031100', NULL, NULL, NULL, NULL), "
    "(9769, 9712, 9703, NULL, 0, '041100', '020', NULL, NULL, NULL);";

// Adds assignments to the same lists. The spaces in '041100 ' and ' 020' are there on purpose:
// these rows still belong to the technicians' group. Row 9769 has no person and a rate of 0 and
// must not raise the count.
class StaffTransferToList : public StaffEditForm
{
protected:
    void SetUp() override
    {
        // The base rows go first, since the assignments refer to its positions, units and rank.
        StaffEditForm::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(StaffAssignments));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

TEST_F(StaffTransferToList, GroupsAreCountedMatchedAgainstTheStoredPostsAndMissingUnitsNamed)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    // Two boxes in this order: the units that have assignments but are not in the list, then the
    // result. A missing unit does not stop the transfer for the others.
    EXPECT_EQ(boxes([&] { f->btnStaffLoad->click(); }, {QStringLiteral("Ок"), QStringLiteral("Ок")}),
              (QStringList{QStringLiteral("Не найдены подразделения:\r\nУчебный отдел\r\n"),
                           QStringLiteral("Структура обновлена.")}));
    EXPECT_TRUE(f->StructureChanged());
    // The engineers raise the stored post; the head without a VUS never
    // matches the stored head post and comes as a new one; 100 + 50 + 25 %
    // make two technicians.
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Инженер:3,Начальник отдела:1,Начальник отдела:1,Техник:2]"));
    // New posts are appended after the stored ones, so the technicians stand last, at index 3.
    QTreeWidgetItem *tech = f->StructTreeView->topLevelItem(0)->child(3);
    // The rates add up to 175 %, that is 1.75 posts, shown as 2. Code and VUS appear without the
    // stray spaces of the rows.
    EXPECT_EQ(row(f->StructTreeView, tech, 8), QStringLiteral("Техник|гражд.|020|2||041100||"));
    EXPECT_TRUE(f->StructTreeView->isExpanded(f->StructTreeView->indexFromItem(f->StructTreeView->topLevelItem(0))));

    // Unsaved changes: asked first, Нет leaves the tree.
    EXPECT_EQ(boxes([&] { f->btnStaffLoad->click(); }, {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Необходимо сохранить изменения в структуре. Продолжить?")});
    EXPECT_EQ(f->StructTreeView->topLevelItem(0)->childCount(), 4);

    // Saved, and without the head that has no VUS and the unit the list
    // lacks, nothing is left to change.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM division_personnel WHERE dpid IN (9767, 9768)")).isEmpty());
    // Да saves the four posts first and then compares. The engineers now stand at 3 and the
    // technicians at 2, as the assignments say, so there is nothing to change.
    EXPECT_EQ(boxes([&] { f->btnStaffLoad->click(); }, {QStringLiteral("Да"), QStringLiteral("Ок")}),
              (QStringList{QStringLiteral("Необходимо сохранить изменения в структуре. Продолжить?"),
                           QStringLiteral("Отсутствуют данные для изменения.")}));
    // The engineers were set to the count of 3, not raised by it: 2 plus 3 would have given 5.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws(':', posid, quantity), ',' ORDER BY sort) FROM "
                                    "staff_positions WHERE staffid = 9731")),
              QStringLiteral("9701:3,9702:1,9702:1,9703:2"));
    EXPECT_FALSE(f->StructureChanged());
}

TEST_F(StaffTransferToList, AnEmptyStructureIsFilledAndSavedBeforeThePostsCome)
{
    TxpStaffEditForm *f = open(9733);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->StructTreeView->topLevelItemCount(), 0);
    // Нет leaves the list without units and ends the transfer, so one box is all that appears.
    EXPECT_EQ(boxes([&] { f->btnStaffLoad->click(); }, {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Пустая структура организации. Заполнить и сохранить?")});
    EXPECT_EQ(f->StructTreeView->topLevelItemCount(), 0);
    EXPECT_EQ(boxes([&] { f->btnStaffLoad->click(); }, {QStringLiteral("Да"), QStringLiteral("Ок")}),
              (QStringList{QStringLiteral("Пустая структура организации. Заполнить и сохранить?"),
                           QStringLiteral("Структура обновлена.")}));
    // The units were stored before the posts came.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff_divisions WHERE staffid = 9733")),
              scalar(QStringLiteral("SELECT count(*) FROM vw_divisions WHERE active")));
    // The posts are so far in the tree alone; the user still has to save them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM staff_positions WHERE staffid = 9733")), QStringLiteral("0"));
    QStringList posts;
    // Units without posts are skipped, as the database may hold others. Отдел кадров gets three
    // groups: technicians, engineers and the head.
    for (QTreeWidgetItem *u : f->StructTreeView->Children(nullptr))
        if (u->childCount() > 0)
            posts << f->StructTreeView->Text(u, 0) + u'=' + QString::number(u->childCount());
    // No stored posts to match: every group is a new post.
    EXPECT_EQ(posts, (QStringList{QStringLiteral("Учебный отдел=1"), QStringLiteral("Отдел кадров=3")}));
}

TEST_F(StaffTransferToList, AHeaderThatFailsItsChecksStopsTheTransfer)
{
    TxpStaffEditForm *f = open(9731);
    ASSERT_TRUE(f);
    // The header is checked before anything else, so the transfer ends with the message about the
    // number and the tree keeps its two posts.
    f->edtStaffName->setText(QString());
    EXPECT_EQ(boxes([&] { f->btnStaffLoad->click(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Укажите номер.")});
    EXPECT_EQ(tree(f), QStringLiteral("Отдел кадров[Инженер:2,Начальник отдела:1]"));
}

// The post dialog on its own.
class StaffPostDialog : public StaffEditForm
{
protected:
    // Shows the dialog with a VUS and a rank, runs Act on it.
    bool run(const std::function<void(TxpStaffPositionEditForm *)> &Act, TxpStaffPositionEditForm &d)
    {
        // The fields are set before ShowModal, which fills the controls from them. Act has to
        // close the dialog, by saving or cancelling, or ShowModal does not return; the result says
        // whether it was confirmed.
        d.Vus = QStringLiteral("021100");
        d.RankId = 9722;
        d.Quantity = 4;
        ModalDriver driver;
        driver.then([&](QWidget *) { Act(&d); });
        d.ShowModal();
        return d.Confirmed;
    }
};

TEST_F(StaffPostDialog, CodeEditsKeepOnlyAWholeNumberOtherThanZero)
{
    TxpStaffPositionEditForm d;
    // Leading zeros are kept, since the code is a text: "007" stays as it is. "000" is zero and
    // "1.2" no whole number, so both are emptied, and " 34 " is trimmed.
    for (const auto &[typed, kept] : std::vector<std::pair<QString, QString>>{{QStringLiteral("007"), QStringLiteral("007")},
                                                                              {QStringLiteral("000"), QString()},
                                                                              {QStringLiteral("1.2"), QString()},
                                                                              {QStringLiteral("12"), QStringLiteral("12")},
                                                                              {QStringLiteral(" 34 "), QStringLiteral("34")}}) {
        d.edtcode3->setText(typed);
        // Called directly because setText() does not emit the signal that a finished edit would.
        TxpStaffPositionEditForm::codestaffEditingDone(d.edtcode3);
        EXPECT_EQ(d.edtcode3->text(), kept) << typed.toStdString();
    }
    // Typing takes digits and the point only.
    d.edtcode2->clear();
    // Keys are filtered more loosely than the finished text: a point can be typed, though a value
    // like "1.2" would be emptied when the edit ends.
    QTest::keyClicks(d.edtcode2, QStringLiteral("1a.;2"));
    EXPECT_EQ(d.edtcode2->text(), QStringLiteral("1.2"));
}

TEST_F(StaffPostDialog, ConfirmChecksTheVusOnlyWithTheOptionAndCancelReturnsUnconfirmed)
{
    // Puts 777 among the custom codes, so the check below has a code to accept. 021100 is not in
    // the directory and is refused.
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO vus_custom (code, name) VALUES ('777', 'Своя')")).isEmpty());
    {
        TxpStaffPositionEditForm d;
        d.Vus = QStringLiteral("021100");
        d.RankId = 9722;
        d.Quantity = 4;
        xpApp().CheckVus = true;
        bool stayed = false;
        ModalDriver driver;
        // The steps run in the order in which windows come up: save in the dialog, close the
        // warning raised by that save, then cancel in the dialog, which must still be open and
        // unconfirmed.
        driver.then([&](QWidget *) {
            EXPECT_EQ(d.edtMilRank->currentText(), QStringLiteral("капитан"));
            EXPECT_EQ(d.edtQuantity->value(), 4);
            d.btnSaveStaffPos->click();
        });
        driver.press(QStringLiteral("Ок"));
        driver.then([&](QWidget *) {
            stayed = d.isVisible() && !d.Confirmed;
            d.btnCancel->click();
        });
        d.ShowModal();
        EXPECT_FALSE(d.Confirmed);
        // The dialog, then the warning over it.
        ASSERT_EQ(driver.seen().size(), 2);
        EXPECT_EQ(driver.seen()[0].className, QStringLiteral("TxpStaffPositionEditForm"));
        EXPECT_EQ(driver.seen()[1].text, QStringLiteral("ВУС отсутствует в справочнике военно-учетных специальностей"));
        EXPECT_TRUE(stayed);
        // After a cancel the fields hold what the caller put in.
        EXPECT_EQ(d.Vus, QStringLiteral("021100"));
    }
    // 777 passes with the check on because it is a custom code; 999 passes because the check is
    // off and no lookup stands in its way.
    for (const auto &[check, vus] : {std::pair{true, "777"}, std::pair{false, "999"}}) {
        TxpStaffPositionEditForm d;
        xpApp().CheckVus = check;
        EXPECT_TRUE(run(
            [&, vus = vus](TxpStaffPositionEditForm *f) {
                f->edtVUS->setText(QString::fromUtf8(vus));
                f->edtQuantity->setValue(6);
                f->edtMilRank->setCurrentIndex(f->edtMilRank->findText(QStringLiteral("майор")));
                f->edtcode->setText(QStringLiteral("15"));
                f->btnSaveStaffPos->click();
            },
            d))
            << vus;
        // Confirming writes the controls back into the fields, the rank both as key 9721 and as
        // name. All values are compared as texts in one list, so a failure shows them together.
        EXPECT_EQ(QStringList({d.Vus, QString::number(d.Quantity), QString::number(d.RankId), d.RankName, d.Code}),
                  QStringList({QString::fromUtf8(vus), QStringLiteral("6"), QStringLiteral("9721"), QStringLiteral("майор"),
                               QStringLiteral("15")}));
    }
}

} // namespace
