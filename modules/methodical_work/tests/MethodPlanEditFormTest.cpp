// The methodical work plan form against the real data service: a new plan's
// defaults, the status moves, the changes, the content tree with its copy,
// delete and moves, the signed copy in the file store and the print.
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "MethodPlanEditFormUnit.h"
#include "MethodPlanMonthTree.h"
#include "MethodPlanServices.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "qdmDBClient.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTabWidget>
#include <QTemporaryDir>

// Drives the plan edit form on a database seeded with one fixed set of plans, changes and events,
// and checks both the widgets and the rows left behind. A test opens the form by plan id through
// the edit form registry, sets the controls, calls the click handlers directly and then reads the
// tables with SQL; the last test skips the form and runs the copy SQL itself. Message boxes, file
// dialogs, the document opener and the signing dialog are answered by hooks, so nothing waits for
// a user. Registration and the access service must come before a form is created, and the form
// must be gone before they are withdrawn.
void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

using PNode = TMethodPlanEditForm::PNode;

// Two school years, a plan of the later one with two changes and a tree:
// sections 1, 2 and 10 (text order 1, 10, 2), section 3 with groups 1 and 2.
const char *const PlanFixture = R"sql(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (9101, '2023-2024', '2023-09-01', '2024-07-31'), (9102, '2024-2025', '2024-09-01', '2025-07-31');
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (9201, 'Орлов', 'Павел', 'Ильич', 'orlov9201'), (9202, 'Сомов', 'Игорь', 'Петрович', 'somov9202');
INSERT INTO xp_personal_file (mid, workstatus, "Position") VALUES (9201, 'Работает', 9301), (9202, 'Уволен', 9301);
INSERT INTO teachers (mid, cid) VALUES (9201, -1), (9202, -1);
INSERT INTO cathedra_personnel (cid, positionid, mid) VALUES (1, 9301, 9201);
INSERT INTO positions (pid, name, shortname) VALUES (9301, 'Начальник учебного отдела', 'Нач. УО');
INSERT INTO method_plan (id, school_year, status, resp_pid, resp_mid) VALUES
  (9401, 9102, 1, 9301, 9202), (9402, 9101, 3, 9301, 9201);
INSERT INTO method_plan_event_changes (mpec_id, mp_id, change_number, punkt) VALUES
  (9501, 9401, 1, 'п.1'), (9502, 9401, 2, 'п.2'), (9503, 9401, 3, 'п.3');
INSERT INTO method_plan_event_sections (id, title) VALUES (91, 'Раздел А'), (92, 'Раздел Б'), (93, 'Раздел В'), (94, 'Раздел Г');
INSERT INTO method_plan_event_groups (id, title) VALUES (81, 'Группа один'), (82, 'Группа два');
INSERT INTO method_plan_events (mpeid, mpid, event_type, event_section, event_group, code_section, code_group, event_number,
                                code, title, from_date, to_date, is_done) VALUES
  (9601, 9401, 0, 91, 0, 1, 0, 1, '1.1', 'Первое', '01.09.2024', '01.09.2024', 1),
  (9602, 9401, 0, 92, 0, 2, 0, 1, '2.1', 'Единственное второго', '02.09.2024', '30.09.2024', 0),
  (9603, 9401, 0, 93, 0, 3, 0, 1, '3.1', 'Своё третьего', '', '', 0),
  (9604, 9401, 0, 93, 81, 3, 1, 2, '3.2', 'Группа 1 а', '', '', 0),
  (9605, 9401, 0, 93, 81, 3, 1, 3, '3.3', 'Группа 1 б', '', '', 0),
  (9606, 9401, 0, 93, 82, 3, 2, 4, '3.4', 'Группа 2 а', '', '', 0),
  (9607, 9401, 0, 94, 0, 10, 0, 1, '10.1', 'Десятое', '', '', 0),
  (9608, 9401, 1, 91, 0, 1, 0, 1, '1.1', 'Другая вкладка', '', '', 0);
INSERT INTO method_plan_events_members (mpe_id, mem_type, mem_year, mem_month, mem_id, title) VALUES
  (9606, 4, 0, 0, 0, 'Все преподаватели'), (9606, 3, 2024, 10, 9201, 'кто-то');
INSERT INTO method_plan_events_responsibles (mpe_id, resp_type, resp_year, resp_month, resp_id, title) VALUES
  (9606, 4, 0, 0, 0, 'Учебный отдел');
INSERT INTO method_plan_events_tocalendar (mpeid, struct_id, struct_type) VALUES (9606, 536870913, 2);
)sql";

// Keeps the one open form and the hooks it depends on. The expected strings in the tests are
// worked out from the ids and numbers in PlanFixture, so a changed or added row there alters
// several tests at once.
class MethodPlanForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PlanFixture));
        // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs, so
        // it has to cope with a setup that was only half done.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry is shared by the process, so it is emptied first and the module registers
        // into a known state whichever test ran before.
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        // The service is handed over as a plain pointer to a member of this fixture; TearDown has
        // to take it back before the fixture is destroyed.
        SetAccessService(&m_access);
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // The form goes first, while the registry and the access service it was opened with are
        // still in place.
        m_ref.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        // The hooks set in the tests capture locals of the test body by reference, and those are
        // dead by now. Left installed, they would be called by a later test with dangling
        // references.
        xp::setFileDialogRunner(nullptr);
        xp::setDocumentOpener(nullptr);
        SetSigningDialogFactory(QStringLiteral("TExtendedSignaturesForm"), nullptr);
        ModuleTest::TearDown();
    }
    // Id 0 opens a new plan, another value loads that row. The pointer returned is only borrowed
    // from m_ref: the next open() or m_ref.reset() ends its life. The checks are EXPECT, not
    // ASSERT, because ASSERT can't be used in a function that returns a value; hence the explicit
    // null return.
    TMethodPlanEditForm *open(qint32 Id)
    {
        m_ref = CreateEditForm(QStringLiteral("method_plan"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TMethodPlanEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Lets the events queued by showing the form run before a test looks at the widgets.
        QApplication::processEvents();
        return f;
    }
    // The caption is taken from the program's own button table, so the driver presses what the box
    // really shows. An empty list gives an empty string instead of an out of range access.
    static QString ok() { return GetButtonCaptions(mbOK).value(0); }
    static QString yes() { return GetButtonCaptions(mbYes).value(0); }
    // The texts of the message boxes Act shows, answered by Presses.
    static QStringList boxes(const std::function<void()> &Act, const QStringList &Presses = {})
    {
        // The driver has to exist, with its presses queued, before Act runs: a modal box holds Act
        // until it is answered. An empty result means no box appeared, which is how tests assert
        // that an action asks nothing.
        xp::testing::ModalDriver d;
        for (const QString &p : Presses)
            d.press(p);
        Act();
        QStringList out;
        for (const xp::testing::ModalSeen &s : d.seen())
            out << s.text;
        return out;
    }
    // The tree as "code|title|period" lines, children indented.
    static QStringList tree(TMethodPlanEditForm *F)
    {
        QStringList out;
        // A std::function and not auto, since the lambda calls itself by name. Each level adds two
        // spaces, so an event inside a group of a section starts with four.
        std::function<void(PNode, int)> walk = [&](PNode Parent, int Depth) {
            for (PNode n = F->vtEvents->GetFirstChild(Parent); n; n = F->vtEvents->GetNextSibling(n)) {
                const TMethodPlanEventNode *d = TMethodPlanEditForm::EventNode(n);
                out << QString(Depth * 2, u' ') + d->Texts[0] + u'|' + d->Texts[1] + u'|' + d->Texts[2];
                walk(n, Depth + 1);
            }
        };
        walk(nullptr, 0);
        return out;
    }
    // Walks the whole tree at every depth, but only the current tab is loaded: 9608 has event type
    // 1 and gives null while the first tab is shown.
    static PNode byEvent(TMethodPlanEditForm *F, qint32 Key)
    {
        for (PNode n = F->vtEvents->GetFirst(); n; n = F->vtEvents->GetNext(n))
            if (TMethodPlanEditForm::EventNode(n)->EventID == Key)
                return n;
        return nullptr;
    }
    // Matches sections, groups and events alike and returns the first in tree order, so the title
    // must be unique on the tab. After a copy of an event it no longer is.
    static PNode byTitle(TMethodPlanEditForm *F, const QString &Title)
    {
        for (PNode n = F->vtEvents->GetFirst(); n; n = F->vtEvents->GetNext(n))
            if (TMethodPlanEditForm::EventNode(n)->Texts[1] == Title)
                return n;
        return nullptr;
    }
    // Gives one "id:section/group/number=code" item per event, such as "9606:3/2/4=3.4". The order
    // is by id and not by position, so a move shows up as changed numbers at a fixed place. In
    // PostgreSQL a null in any part makes the whole item null and string_agg drops it, so an event
    // with a null code would vanish from the text.
    QString events(qint32 Plan = 9401)
    {
        return scalar(xp::format(QStringLiteral("SELECT string_agg(mpeid || ':' || code_section || '/' || code_group || '/' || "
                                                "event_number || '=' || code, ' ' ORDER BY mpeid) FROM method_plan_events "
                                                "WHERE mpid = %d AND event_type = 0"),
                                 {qint64(Plan)}));
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    // Owns the open form. It is declared after the access service and the registry, so even
    // without TearDown it would be destroyed before them.
    TxpEditFormRef m_ref;
    QTemporaryDir m_dir;
};

TEST_F(MethodPlanForm, ANewPlanIsAProjectOfTheLastYearWithTheGoalTitlesOnItsFirstPage)
{
    TMethodPlanEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtStatus->currentText(), QStringLiteral("Проект"));
    // 9102 is the later of the two years in the fixture.
    EXPECT_EQ(f->edtYear->currentData().toInt(), 9102);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(f->eGoal[i]->text(), TMethodPlanEditForm::GoalTitles().at(i));
    EXPECT_EQ(TMethodPlanEditForm::GoalTitles().at(5),
              QStringLiteral("Добиться совершенствования методического мастерства преподавательского состава, командиров "
                             "подразделений за счет:"));
    // These pages stay in PageControl, only their tabs are hidden, so indexOf still finds them.
    for (QWidget *page : {f->tsGoals, f->tsUkaz, f->tsContent, f->tsChanges})
        EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(page)));
    EXPECT_FALSE(f->PrintButtonPlan->isVisibleTo(f));
    // Any other status snaps back to the project.
    f->edtStatus->setCurrentIndex(2);
    // Index 2 stands for status 3. Unlike a saved plan, which refuses a wrong move with a message,
    // a new one is corrected silently and the check succeeds.
    EXPECT_TRUE(f->CheckStatusChange());
    EXPECT_EQ(f->edtStatus->currentIndex(), 0);
}

TEST_F(MethodPlanForm, StatusesMoveOnlyAlongTheChain)
{
    struct Case
    {
        // Both are status values as stored in the table; the combo box index is one less. A null
        // message means that the move is allowed.
        int from, to;
        bool file;
        const char *message;
    };
    // The refused rows with a file show that a signed copy does not excuse a jump: 1 to 3 is
    // stopped by the chain itself, while 2 to 3 fails only for the missing file. The allowed 2 to
    // 3 also relies on plan 9401 being in year 9102, which has no other approved plan.
    const Case cases[] = {
        {1, 2, false, nullptr},
        {1, 3, true, "Из статуса \"Проект\" можно перевести только в статус \"Готов\"."},
        {2, 1, false, nullptr},
        {2, 4, true, "Из статуса \"Готов\" можно перевести только в статус \"Проект\" или \"Утвержден\"."},
        {2, 3, false, "Статус «Утвержден» невозможно присвоить документу, необходимо загрузить подписанный план"},
        {2, 3, true, nullptr},
        {3, 1, true, "Из статуса \"Утвержден\" можно перевести только в статус \"Утвержден\" или \"Архив\"."},
        {3, 2, true, nullptr},
        {3, 4, true, nullptr},
        {4, 2, true, "Из статуса \"Архив\" можно перевести только в статус \"Утвержден\"."},
        {4, 3, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        // The status is written straight to the table before the form opens, because the check
        // compares the chosen status with the one that was loaded.
        db().errorOf(QStringLiteral("UPDATE method_plan SET status = %1 WHERE id = 9401").arg(c.from));
        TMethodPlanEditForm *f = open(9401);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->LoadedStatus, c.from);
        // Nothing is uploaded here, yet 2 to 3 passes with this name: the check goes by the text
        // of the field.
        f->edtApprove->setText(c.file ? QStringLiteral("план.pdf") : QString());
        f->edtStatus->setCurrentIndex(c.to - 1);
        bool result = false;
        // A press is queued only where a box is expected, and the list of texts is compared
        // afterwards, so an unexpected box fails the case as well.
        const QStringList seen = boxes([&] { result = f->CheckStatusChange(); }, c.message ? QStringList{ok()} : QStringList{});
        EXPECT_EQ(result, c.message == nullptr);
        EXPECT_EQ(seen, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        m_ref.reset();
    }
    // A second approved plan of the year is refused; so is a second archived one.
    db().errorOf(QStringLiteral("UPDATE method_plan SET status = 2, school_year = 9101 WHERE id = 9401"));
    // Year 9101 already holds plan 9402 in status 3. Putting 9401 into that year makes the same
    // step from 2 to 3, allowed in the table above, run into the limit of one per year.
    TMethodPlanEditForm *f = open(9401);
    f->edtApprove->setText(QStringLiteral("план.pdf"));
    f->edtStatus->setCurrentIndex(2);
    EXPECT_EQ(boxes([&] { EXPECT_FALSE(f->CheckStatusChange()); }, {ok()}),
              QStringList{QStringLiteral("Утвержденный план методической деятельности ВУЗа на учебный год» может быть только один "
                                         "и уже создан.")});
}

TEST_F(MethodPlanForm, ApprovingNeedsAPositionAndAPersonAndSaveAndContinueStaysOpen)
{
    // The position is 0 and the person null, so after the file name is filled in the responsible
    // person is the one thing left for ValidateData to object to.
    db().errorOf(QStringLiteral("UPDATE method_plan SET status = 2, resp_pid = 0, resp_mid = NULL WHERE id = 9401"));
    TMethodPlanEditForm *f = open(9401);
    ASSERT_TRUE(f);
    f->edtApprove->setText(QStringLiteral("план.pdf"));
    f->edtStatus->setCurrentIndex(2);
    EXPECT_EQ(boxes([&] { EXPECT_FALSE(f->ValidateData()); }, {ok()}), QStringList{QStringLiteral("Задайте ответственного.")});
    f->edtStaff->setCurrentIndex(f->edtStaff->findData(9301));
    // The handler of the position runs before the person is looked up, so the search is made in
    // the list for position 9301. findData gives -1 for a missing person, and setting that index
    // would leave the box without a choice.
    f->edtStaffcxLookupComboBoxPropertiesEditValueChanged();
    f->edtRespFIO->setCurrentIndex(f->edtRespFIO->findData(9201));
    // Runs under the driver, but the texts are dropped: what counts is the saved row and that the
    // form is still open.
    boxes([&] { f->ApplyButtonClick(); });
    EXPECT_TRUE(f->isVisible());
    // A null in any of the three columns would make the whole concatenation null, so this one
    // value also proves that both the position and the person were stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT status || '/' || resp_pid || '/' || resp_mid FROM method_plan WHERE id = 9401")),
              QStringLiteral("3/9301/9201"));
    // Saving must refresh the loaded status too. With the old 2 kept, the next status check in the
    // still open form would start from the wrong step of the chain.
    EXPECT_EQ(f->LoadedStatus, 3);
    // Approved: only the status, the file view and Cancel stay.
    EXPECT_TRUE(f->edtStatus->isEnabled());
    EXPECT_TRUE(f->sbApproveView->isEnabled());
    EXPECT_TRUE(f->CancelButton->isEnabled());
    EXPECT_FALSE(f->bApprove->isEnabled());
    EXPECT_FALSE(f->ApplyButton->isEnabled());
    EXPECT_FALSE(f->bMethodEventAdd->isEnabled());
    EXPECT_FALSE(f->PrintButtonPlan->isEnabled());
    EXPECT_TRUE(f->mShorts->isReadOnly());
    EXPECT_TRUE(f->tsChanges->isEnabled());
}

TEST_F(MethodPlanForm, AFormerAuthorStaysListedInRed)
{
    TMethodPlanEditForm *f = open(9401);
    ASSERT_TRUE(f);
    // Person 9202 is marked as dismissed and has no row in cathedra_personnel, yet the plan still
    // names him. The form has to add him to the list by itself, or opening and saving the plan
    // would lose its author.
    EXPECT_EQ(f->FormerAuthor, 9202);
    EXPECT_EQ(f->edtRespFIO->currentText(), QStringLiteral("Сомов И.П."));
    EXPECT_TRUE(f->edtRespFIO->property("FormerAuthor").toBool());
    EXPECT_EQ(f->edtRespFIO->palette().color(QPalette::Base), QColor(Qt::red));
    f->edtRespFIO->setCurrentIndex(f->edtRespFIO->findData(9201));
    // The mark belongs to the current choice and not to the box, so picking 9201 must clear it.
    EXPECT_FALSE(f->edtRespFIO->property("FormerAuthor").toBool());
}

TEST_F(MethodPlanForm, DeletingAChangeClosesTheNumbers)
{
    TMethodPlanEditForm *f = open(9401);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->vtChanges->topLevelItemCount(), 3);
    // Item 1 is change 9502 with number 2. Deleting it moves 9503 from 3 to 2 and leaves 9501 at
    // 1.
    f->vtChanges->SetFocusedNode(f->vtChanges->topLevelItem(1));
    EXPECT_EQ(boxes([&] { f->bChangesDeleteClick(); }), QStringList{});
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(mpec_id || '=' || change_number, ' ' ORDER BY mpec_id) FROM "
                                    "method_plan_event_changes WHERE mp_id = 9401")),
              QStringLiteral("9501=1 9503=2"));
    EXPECT_EQ(f->vtChanges->topLevelItemCount(), 2);
}

TEST_F(MethodPlanForm, TheTreeHoldsSectionsGroupsAndEventsPerTab)
{
    TMethodPlanEditForm *f = open(9401);
    ASSERT_TRUE(f);
    // Sections sort by the text of their code, so 10 comes before 2. Within section 3 the groups
    // come before its own events, although 3.1 has the lowest number. A period with equal ends is
    // printed once, as for 1.1; different ends are joined with a dash and a line break.
    EXPECT_EQ(tree(f), (QStringList{QStringLiteral("1|Раздел А|"), QStringLiteral("  1.1|Первое|01.09.2024"),
                                    QStringLiteral("10|Раздел Г|"), QStringLiteral("  10.1|Десятое|"),
                                    QStringLiteral("2|Раздел Б|"), QStringLiteral("  2.1|Единственное второго|02.09.2024 - \r\n30.09.2024"),
                                    QStringLiteral("3|Раздел В|"), QStringLiteral("  |Группа один|"),
                                    QStringLiteral("    3.2|Группа 1 а|"), QStringLiteral("    3.3|Группа 1 б|"),
                                    QStringLiteral("  |Группа два|"), QStringLiteral("    3.4|Группа 2 а|"),
                                    QStringLiteral("  3.1|Своё третьего|")}));
    const TMethodPlanEventNode *e = TMethodPlanEditForm::EventNode(byEvent(f, 9606));
    EXPECT_EQ(e->Texts[3], QStringLiteral("Учебный отдел"));
    // The row of type 4 shows its stored title. The row of type 3 gets a month heading from 2024
    // and 10 and the name of person 9201 from people; its stored title is not used.
    EXPECT_EQ(e->Texts[4], QStringLiteral("Все преподаватели\r\nоктябрь, 2024\r\nОрлов П.И."));
    EXPECT_EQ(TMethodPlanEditForm::EventNodeColor(*TMethodPlanEditForm::EventNode(byTitle(f, QStringLiteral("Раздел А")))),
              QColor(199, 223, 255));
    EXPECT_EQ(TMethodPlanEditForm::EventNodeColor(*TMethodPlanEditForm::EventNode(byTitle(f, QStringLiteral("Группа два")))),
              QColor(255, 255, 199));
    // Column 5 carries an icon only for an event marked as done: 9601 has is_done 1, 9602 has 0.
    EXPECT_FALSE(byEvent(f, 9601)->icon(5).isNull());
    EXPECT_TRUE(byEvent(f, 9602)->icon(5).isNull());
    // Changing the tab reloads the tree with events of the other type. Section 91 appears on both
    // tabs, each time with only that tab's events.
    f->tcEventType->setCurrentIndex(1);
    EXPECT_EQ(tree(f), (QStringList{QStringLiteral("1|Раздел А|"), QStringLiteral("  1.1|Другая вкладка|")}));
    EXPECT_EQ(f->tcEventType->tabText(1), QStringLiteral("Внедрение  новых технологий"));
}

TEST_F(MethodPlanForm, ACopyTakesTheNextNumberOfItsSectionAndItsChildRows)
{
    TMethodPlanEditForm *f = open(9401);
    ASSERT_TRUE(f);
    f->vtEvents->SetFocusedNode(byEvent(f, 9606));
    EXPECT_TRUE(f->bMethodEventCopy->isEnabled());
    // The source has section 3, group 2, number 4. Numbers run through the whole section, where 4
    // is the highest, so the copy gets 5 and the code 3.5 and stays in group 2.
    f->bMethodEventCopyClick();
    const QString copy = scalar(QStringLiteral("SELECT mpeid FROM method_plan_events WHERE mpid = 9401 AND title = 'Группа 2 а' "
                                               "AND mpeid <> 9606"));
    // The id is pasted into the next queries, so an empty one must stop the test here instead of
    // producing broken SQL.
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT code_group || '/' || event_number || '=' || code FROM method_plan_events WHERE mpeid = ")
                     + copy),
              QStringLiteral("2/5=3.5"));
    // QString::arg replaces every occurrence of %1, so one id serves all three counts. The
    // expected 2/1/1 equals the child rows of 9606.
    EXPECT_EQ(scalar(QStringLiteral("SELECT (SELECT count(*) FROM method_plan_events_members WHERE mpe_id = %1) || '/' || "
                                    "(SELECT count(*) FROM method_plan_events_responsibles WHERE mpe_id = %1) || '/' || "
                                    "(SELECT count(*) FROM method_plan_events_tocalendar WHERE mpeid = %1)")
                         .arg(copy)),
              QStringLiteral("2/1/1"));
    EXPECT_EQ(TMethodPlanEditForm::EventNode(f->vtEvents->FocusedNode())->EventID, copy.toInt());
}

TEST_F(MethodPlanForm, DeletingClosesTheCodesAndNumbers)
{
    TMethodPlanEditForm *f = open(9401);
    ASSERT_TRUE(f);
    // The only event of section 2: sections 3 and 10 move down.
    f->vtEvents->SetFocusedNode(byEvent(f, 9602));
    EXPECT_EQ(boxes([&] { f->bMethodEventDeleteClick(); }), QStringList{});
    // Every section above 2 goes down by exactly one: 3 becomes 2 and 10 becomes 9. The gap that
    // was already there between 3 and 10 is kept, and the event numbers inside the sections do not
    // change.
    EXPECT_EQ(events(), QStringLiteral("9601:1/0/1=1.1 9603:2/0/1=2.1 9604:2/1/2=2.2 9605:2/1/3=2.3 9606:2/2/4=2.4 "
                                       "9607:9/0/1=9.1"));
    // One of several: only the numbers close up.
    f->vtEvents->SetFocusedNode(byEvent(f, 9604));
    f->bMethodEventDeleteClick();
    // Number 2 is gone, so 9605 goes from 3 to 2 and 9606 from 4 to 3, across the border between
    // the groups. 9603 keeps 1, and no section moves because this one still has events.
    EXPECT_EQ(events(), QStringLiteral("9601:1/0/1=1.1 9603:2/0/1=2.1 9605:2/1/2=2.2 9606:2/2/3=2.3 9607:9/0/1=9.1"));
    // The member rows have to go with the event, or they would stay behind pointing to an id that
    // no longer exists.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM method_plan_events_members WHERE mpe_id = 9604")), QStringLiteral("0"));
}

TEST_F(MethodPlanForm, MovesSwapInsideTheGroupAndGroupsRenumberTheSection)
{
    TMethodPlanEditForm *f = open(9401);
    ASSERT_TRUE(f);
    f->vtEvents->SetFocusedNode(byEvent(f, 9605));
    // 9605 is the last event of group 1. Although 9606 follows it in the section, an event does
    // not leave its group by moving, so the limit is the end of the group.
    EXPECT_EQ(boxes([&] { f->bbtnDownLevelClick(); }, {ok()}),
              QStringList{QStringLiteral("Нельзя опустить ниже последнего уровня!")});
    f->bbtnUpLevelClick();
    // 9604 and 9605 exchange the numbers 2 and 3, and the codes follow. No other row is touched.
    EXPECT_EQ(events(), QStringLiteral("9601:1/0/1=1.1 9602:2/0/1=2.1 9603:3/0/1=3.1 9604:3/1/3=3.3 9605:3/1/2=3.2 "
                                       "9606:3/2/4=3.4 9607:10/0/1=10.1"));
    EXPECT_EQ(TMethodPlanEditForm::EventNode(f->vtEvents->FocusedNode())->EventID, 9605);
    // Group 2 up: it swaps with group 1 and the section numbers run on from 1.
    f->vtEvents->SetFocusedNode(byTitle(f, QStringLiteral("Группа два")));
    f->bbtnUpLevelClick();
    // 9606 becomes group 1 with number 2, then 9605 and 9604 follow as group 2 with 3 and 4, in
    // the order the previous move gave them. 9603 has group code 0 and stays first with number 1.
    EXPECT_EQ(events(), QStringLiteral("9601:1/0/1=1.1 9602:2/0/1=2.1 9603:3/0/1=3.1 9604:3/2/4=3.4 9605:3/2/3=3.3 "
                                       "9606:3/1/2=3.2 9607:10/0/1=10.1"));
    // Group 1 up swaps with the section's own events; without them it is refused.
    f->vtEvents->SetFocusedNode(byTitle(f, QStringLiteral("Группа два")));
    f->bbtnUpLevelClick();
    // The section's own events act as a group with code 0. 9606 takes 0/1 and 9603 becomes 1/2,
    // while group 2 keeps its numbers.
    EXPECT_EQ(events(), QStringLiteral("9601:1/0/1=1.1 9602:2/0/1=2.1 9603:3/1/2=3.2 9604:3/2/4=3.4 9605:3/2/3=3.3 "
                                       "9606:3/0/1=3.1 9607:10/0/1=10.1"));
    db().errorOf(QStringLiteral("UPDATE method_plan_events SET code_group = 5 WHERE code_group = 0 AND code_section = 3"));
    // The codes were changed behind the form's back, so the tree has to be read again before a
    // node is looked up by them.
    f->LoadEvents(-1);
    // Looked up by section and group code and not by title, since the swaps have given the titles
    // other codes. With the rows of code 0 moved to 5, code 1 has nothing above it.
    f->vtEvents->SetFocusedNode(f->FindGroupNode(3, 1));
    EXPECT_EQ(boxes([&] { f->bbtnUpLevelClick(); }, {ok()}), QStringList{QStringLiteral("Нельзя поднять выше 1 уровня!")});
    f->vtEvents->SetFocusedNode(byTitle(f, QStringLiteral("Раздел А")));
    EXPECT_EQ(boxes([&] { f->bbtnUpLevelClick(); }, {ok()}),
              QStringList{QStringLiteral("Пожалуйста, выберите ветку с мероприятием или группой")});
}

TEST_F(MethodPlanForm, AFailingEventMoveIsRolledBackAndTheSessionWorksOn)
{
    // The trigger refuses any update of row 9604 only. Moving 9605 up has to write both rows of
    // the pair, so the swap can't complete and a partial one would show in events().
    const QString error = db().errorOf(QStringLiteral(
        "CREATE FUNCTION mpe_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.mpeid = 9604 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; "
        "CREATE TRIGGER mpe_refuse BEFORE UPDATE ON method_plan_events FOR EACH ROW EXECUTE FUNCTION mpe_refuse();"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TMethodPlanEditForm *f = open(9401);
    ASSERT_TRUE(f);
    const QString before = events();
    // An event move raises the error to the application's handler.
    f->vtEvents->SetFocusedNode(byEvent(f, 9605));
    // The throw is caught inside the lambda, so boxes() can still return its list and prove that
    // the handler showed no message of its own.
    EXPECT_EQ(boxes([&] { EXPECT_ANY_THROW(f->bbtnUpLevelClick()); }), QStringList{});
    EXPECT_EQ(events(), before);
    // The program's own session is not left in a failed transaction.
    QVariant value;
    // After an error PostgreSQL rejects every command of an open transaction until it is rolled
    // back, so even this plain count would throw if the handler had left one behind.
    EXPECT_NO_THROW(dataModule().GetValueFromSQL(value, QStringLiteral("SELECT count(*) FROM method_plan_events")));
    EXPECT_EQ(value.toInt(), 8);
    // A group move names the error with its class and changes nothing.
    f->vtEvents->SetFocusedNode(byTitle(f, QStringLiteral("Группа один")));
    const QStringList seen = boxes([&] { EXPECT_NO_THROW(f->bbtnDownLevelClick()); }, {ok()});
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].contains(QStringLiteral("\nОшибка (CommandException): SQL error: refused\n"))) << seen[0].toStdString();
    EXPECT_EQ(events(), before);
}

TEST_F(MethodPlanForm, TheSignedCopyIsTheOnlyFileOfThePlanFolder)
{
    TMethodPlanEditForm *f = open(9401);
    ASSERT_TRUE(f);
    // The file is closed and its bytes are flushed when the local QFile goes out of scope, so the
    // upload that follows reads the full content.
    auto write = [this](const QString &Name, const QByteArray &Bytes) {
        QFile file(m_dir.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return file.fileName();
    };
    const QString first = write(QStringLiteral("план-1.txt"), "first");
    const QString second = write(QStringLiteral("план-2.txt"), "second");
    QString dialogTitle;
    // Takes the place of the running dialog and returns the chosen path. The title is copied out
    // because the dialog is only at hand during the call.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        dialogTitle = d.windowTitle();
        return first;
    });
    f->bApproveClick();
    EXPECT_EQ(dialogTitle, QStringLiteral("Выберите файл"));
    xp::setFileDialogRunner([&](QFileDialog &) { return second; });
    // The second file has another name, so it would not overwrite the first by itself: the form
    // has to remove the old one to leave a single file in the folder.
    f->bApproveClick();
    TStringList names;
    dataModule().qdmConnection()->GetDirectoryListing(QStringLiteral("methodplans\\9401\\"), names);
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names.Strings(0), QStringLiteral("план-2.txt"));
    EXPECT_EQ(f->edtApprove->text(), QStringLiteral("план-2.txt"));
    // A failing upload (the store refuses a colon in a name) keeps the
    // signed copy stored.
    const QString refused = write(QStringLiteral("план:3.txt"), "third");
    xp::setFileDialogRunner([&](QFileDialog &) { return refused; });
    // A colon is allowed in a local file name on Linux, so the file exists and the failure comes
    // from the store. The listing below requires that the old copy survives a refused upload,
    // which rules out deleting it first and leaving it at that.
    EXPECT_ANY_THROW(f->bApproveClick());
    names.Clear();
    dataModule().qdmConnection()->GetDirectoryListing(QStringLiteral("methodplans\\9401\\"), names);
    ASSERT_EQ(names.Count(), 1);
    EXPECT_EQ(names.Strings(0), QStringLiteral("план-2.txt"));
    EXPECT_EQ(f->edtApprove->text(), QStringLiteral("план-2.txt"));
    // "Открыть файл" downloads into the temporary folder and opens it there.
    QString opened;
    // The opener only records the path and reports success, so no outside program is started.
    xp::setDocumentOpener([&](const QString &Target) {
        opened = Target;
        return true;
    });
    f->sbApproveViewClick();
    EXPECT_TRUE(opened.endsWith(QStringLiteral("/план-2.txt"))) << opened.toStdString();
    QFile got(opened);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    // The name alone would not show which upload was stored; the bytes do.
    EXPECT_EQ(got.readAll(), QByteArray("second"));
    // "Удалить файл" asks.
    EXPECT_EQ(boxes([&] { f->sbApproveDeleteClick(); }, {yes()}),
              QStringList{QStringLiteral("Вы уверены, что хотите удалить файл?")});
    names.Clear();
    dataModule().qdmConnection()->GetDirectoryListing(QStringLiteral("methodplans\\9401\\"), names);
    EXPECT_EQ(names.Count(), 0);
    EXPECT_TRUE(f->edtApprove->text().isEmpty());
}

TEST_F(MethodPlanForm, ThePrintSignsPreparesAndShowsTheReport)
{
    // The request's parameters live only during the print: kept by value.
    QList<xp::TReportRequest> printed;
    QList<QVariantMap> values;
    xp::testing::TestModuleShell shell(&m_registry, [&](const xp::TReportRequest &r) {
        printed << r;
        QVariantMap m;
        // Params is a pointer and may be null, so the loop condition tests it on each pass.
        for (int i = 0; r.Params && i < r.Params->Count(); ++i)
            m.insert(r.Params->Name(i), r.Params->Value(i));
        values << m;
    });
    bool confirm = false;
    bool numbering = false;
    // The return value plays the user's answer. The lambda reads confirm by reference, so changing
    // the flag later changes the answer without installing a new hook.
    SetSigningDialogFactory(QStringLiteral("TExtendedSignaturesForm"), [&](TSigningDialogRun &r) {
        numbering = r.ShowNumbering;
        return confirm;
    });
    TMethodPlanEditForm *f = open(9401);
    ASSERT_TRUE(f);
    f->PrintButtonPlanClick();
    EXPECT_TRUE(numbering);
    // A declined signing dialog must end the print before any request reaches the shell.
    EXPECT_TRUE(printed.isEmpty());
    confirm = true;
    f->PrintButtonPlanClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].Name, QStringLiteral("План методической работы вуза новый"));
    // Only the pointer is tested here. The object behind it may be gone by now, so the values are
    // read from the copy made in the callback.
    ASSERT_TRUE(printed[0].Params);
    EXPECT_EQ(values[0].value(QStringLiteral("sYear")).toString(), QStringLiteral("2024-2025"));
    for (const char *name : {"Dep_Name", "GOU_Name", "GOU_Short"})
        EXPECT_TRUE(values[0].contains(QString::fromLatin1(name))) << name;
    QVariant rows;
    // Read over the program's own connection, the one the form works with, and not through db().
    // The 8 rows are all events of the plan, including 9608 from the second tab.
    dataModule().GetValueFromSQL(rows, QStringLiteral("SELECT count(*) FROM tmp_methodplan_events"));
    EXPECT_EQ(rows.toInt(), 8);
}

TEST_F(MethodPlanForm, FillingFromAnotherPlanMovesTheDatesByTheYears)
{
    db().errorOf(QStringLiteral("INSERT INTO method_plan_events (mpid, event_type, code_section, event_number, title, from_day, "
                                "from_month, from_year, from_date, to_day, to_month, to_year, to_date) VALUES "
                                "(9402, 0, 1, 1, 'Високосное', 1, 2, 2024, '01.02.2024', 29, 2, 2024, '29.02.2024');"
                                "UPDATE method_plan SET shorts = 'ППС' WHERE id = 9402"));
    QString sql;
    // This call only builds the SQL text; nothing is changed until ExecuteSQL runs it. An empty
    // text would mean there was nothing to copy, hence the fatal check.
    TxpTableEvents_method_plan::CopyPlanEvents(sql, 9402, 9401, 0);
    ASSERT_FALSE(sql.isEmpty());
    dataModule().ExecuteSQL(sql);
    // The source plan is of 2023-2024 and the target of 2024-2025, so dates move by one year.
    // 01.02.2024 becomes 01.02.2025, but 29.02.2024 has no counterpart in 2025 and falls back to
    // 28.02.2025. The separate day, month and year columns must agree with the text date.
    EXPECT_EQ(scalar(QStringLiteral("SELECT from_date || '|' || to_day || '.' || to_month || '.' || to_year || '|' || to_date "
                                    "FROM method_plan_events WHERE mpid = 9401 AND title = 'Високосное'")),
              QStringLiteral("01.02.2025|28.2.2025|28.02.2025"));
    // Zero stands for a part that is not set: with only the year given the text is the year alone,
    // and with no part given it is empty.
    EXPECT_EQ(PeriodTextFromNumbers(0, 0, 2025), QStringLiteral("2025"));
    EXPECT_EQ(PeriodTextFromNumbers(0, 0, 0), QString());
}

} // namespace
