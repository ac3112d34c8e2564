// The learner personal file's frame: creation and clean-up, the handler of
// mask-edit errors, pages loaded on demand, the wheel, cancel, the own-file
// view and the password button.
#include "KadryFileFixture.h"
#include "ModuleServices.h"

#include "AdvGlowButton.h"
#include "MaskEdit.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxMaskEdit.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "personnel/awardframeunit.h"
#include "personnel/trajectoryframeunit.h"
#include "personnel/vacationframeunit.h"
#include "qdmButtonEdit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpFormUnit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace kadryfile {
namespace {

using FileFrame = KadryFileTest;

// The form is built directly, without the registry and without an ID, so what is checked here
// comes from the constructor alone.
TEST_F(FileFrame, CreationSetsUpTheFormBeforeAnyRecordIsLoaded)
{
    // The term must be in the vocabulary and the local copy refreshed before the form is built,
    // because the captions are translated during construction: "1 семестр" becomes "1 триместр",
    // while a caption without the term stays as it is.
    q(QStringLiteral("insert into xp_vocabulary (term, interpretation) values ('семестр', 'триместр')"));
    dm().RefreshLocalInfo();
    TxpKadryEditForm f;
    f.CloseWithoutQuestion = true;
    EXPECT_EQ(f.SourcePersonId, 0);
    EXPECT_TRUE(f.OwnFileFlag);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Личное дело"));
    // Word by word through the vocabulary.
    EXPECT_EQ(f.GradesGrid->ColumnByName(QStringLiteral("c01_01_GradesGridColumn"))->Caption()->Text(),
              QStringLiteral("1 триместр"));
    EXPECT_EQ(f.GradesGrid->ColumnByName(QStringLiteral("Diplom_GradesGridColumn"))->Caption()->Text(),
              QStringLiteral("Оценка в диплом"));
    // Design-time texts must not remain in these edits, as nothing has been loaded to replace
    // them.
    for (QLineEdit *l : {f.IndConfName, f.IndConfDoc, f.IndConfGrif, f.IndConfResult, f.IndConfInfo, f.IndConfFile,
                         f.IndConfDate, f.IndConfTerm})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
    EXPECT_TRUE(f.IndicatorDesc->toPlainText().isEmpty());
    EXPECT_EQ(f.PageControl->currentWidget(), f.MainPage);
    // Lookups of the first page are opened at creation; qryCommissariat waits until its page is
    // shown.
    EXPECT_TRUE(f.OpenedLookups.contains(QStringLiteral("qryCategory")));
    EXPECT_FALSE(f.OpenedLookups.contains(QStringLiteral("qryCommissariat")));
    // The combos hold the rows of their queries, in their order.
    EXPECT_EQ(f.cbPreparationLevel->count(),
              q(QStringLiteral("select count(*) from preparation_level")).toInt());
    QStringList countries;
    for (int i = 0; i < f.cxEduCountry->count(); ++i)
        countries << f.cxEduCountry->itemText(i);
    // The expected list is built by the database with the same ordering, so the check also covers
    // countries the seed may hold besides the two of the fixture.
    EXPECT_EQ(countries.join(u'|'), q(QStringLiteral("select string_agg(name, '|' order by name) from xp_countries")));
    // Sorted by title, Аттестат (9502) precedes Диплом (9501), so index 1 carries key 9501
    // although that row was inserted first.
    EXPECT_EQ(f.cxEduDocKind->itemText(0), QStringLiteral("Аттестат"));
    EXPECT_EQ(f.cxEduDocKind->itemData(1).toInt(), 9501);
}

// The form puts its own exception handler in front of the one installed before it. The test sends
// errors through the application's entry point and watches which of the two receives them.
TEST_F(FileFrame, EditErrorsShowTheTextAndOtherErrorsGoToTheHandlerBefore)
{
    QStringList outer;
    // Installed before the form is opened, so that the form finds it as the earlier handler and
    // has somewhere to pass other errors.
    auto hook = std::make_unique<TApplicationExceptionHook>(
        [&outer](const QObject *, const std::exception &E) { outer << QString::fromUtf8(E.what()); });
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PhoneCellEdit->setFocus();
    f->PhoneCellEdit->SetText(QStringLiteral("+7 (916) 12"));
    // The mask may reshape what was set, so the expected message is built from the text read back.
    const QString typed = f->PhoneCellEdit->text();
    // The answer is queued first because the handler shows a modal box and returns only after it
    // is closed.
    boxes->press(QStringLiteral("Ок"));
    TxpForm::HandleApplicationException(f, EDBEditError(QStringLiteral("Неверное значение")));
    ASSERT_EQ(boxes->seen().size(), 1);
    // The message and the quoted input are separated by a bare carriage return, which the
    // comparison includes.
    EXPECT_EQ(boxes->seen()[0].text, QStringLiteral("Неверное значение:\r\"") + typed + u'"');
    EXPECT_EQ(f->PhoneCellEdit->text(), typed);
    // No mask edit active: the message alone.
    f->LastNameEdit->setFocus();
    boxes->press(QStringLiteral("Ок"));
    TxpForm::HandleApplicationException(f, EDBEditError(QStringLiteral("Неверное значение")));
    ASSERT_EQ(boxes->seen().size(), 2);
    EXPECT_EQ(boxes->seen()[1].text, QStringLiteral("Неверное значение"));
    // Anything else reaches the handler the form replaced, unchanged.
    TxpForm::HandleApplicationException(f, EConvertError(QStringLiteral("не число")));
    EXPECT_EQ(outer, QStringList{QStringLiteral("не число")});
    // Gone with the form: edit errors reach the earlier handler too.
    f->CloseWithoutQuestion = true;
    // Dropping the reference and running the deferred deletions destroys the form now, not at the
    // end of the test, so its handler is out of the chain for the next error.
    m_refs.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TxpForm::HandleApplicationException(nullptr, EDBEditError(QStringLiteral("после")));
    EXPECT_EQ(outer, (QStringList{QStringLiteral("не число"), QStringLiteral("после")}));
    // Still two boxes: the last edit error went to the outer handler without a dialog.
    EXPECT_EQ(boxes->seen().size(), 2);
}

// Leaving the inner block runs the destructor while the table is still in edit state. The change
// must be discarded, not posted, and the form's exception handler removed.
TEST_F(FileFrame, DestroyingTheFormDropsAPendingEdit)
{
    {
        TxpKadryEditForm f;
        f.CloseWithoutQuestion = true;
        // Setting ID and calling LoadData loads the record without showing the form.
        f.ID = 9631;
        f.LoadData();
        set(f.Table, "Birthplace", QStringLiteral("г. Тула"));
        EXPECT_EQ(f.Table->State(), dsEdit);
    }
    // Read straight from the database, past the form's buffers: the old birthplace is still
    // stored.
    EXPECT_EQ(q(QStringLiteral("select birthplace from xp_personal_file where xp_pf_id = 9631")),
              QStringLiteral("г. Рязань"));
    // No outer hook was installed in this test, so an empty chain means the form took its own one
    // out.
    EXPECT_EQ(TApplicationExceptionHook::Current(), nullptr);
}

// The fixture gives file 9631 category 1 and file 9632 category 2. The first has the state exam
// edits enabled and the listener's score panel hidden, the second the reverse.
TEST_F(FileFrame, PagesLoadOnlyAfterTheRecordAndTheEntranceScoresFollowTheCategory)
{
    {
        // Before a load nothing is opened or loaded on a page change.
        TxpKadryEditForm f;
        f.CloseWithoutQuestion = true;
        // A copy of the list, compared after the page change to show that nothing was added to it.
        const QStringList before = f.OpenedLookups;
        f.PageControl->setCurrentWidget(f.PenaltyPage);
        EXPECT_EQ(f.OpenedLookups, before);
        EXPECT_FALSE(f.AwardFrame->Loaded);
    }
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The same page change as above, now with a record behind it, loads the award frame.
    f->PageControl->setCurrentWidget(f->PenaltyPage);
    EXPECT_TRUE(f->AwardFrame->Loaded);
    f->PageControl->setCurrentWidget(f->cxTabSheet1);
    EXPECT_TRUE(f->OpenedLookups.contains(QStringLiteral("qryCommissariat")));
    for (TcxTextEdit *e : f->StateExamEdits())
        EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
    // isVisibleTo asks whether the panel would show if the form did, so the answer does not depend
    // on the form itself being on screen.
    EXPECT_FALSE(f->pListenerScore->isVisibleTo(f));

    // The second file is opened while the first stays open, so each form must hold its own
    // category state.
    TxpKadryEditForm *g = open(9632);
    ASSERT_TRUE(g);
    g->PageControl->setCurrentWidget(g->cxTabSheet1);
    for (TcxTextEdit *e : g->StateExamEdits())
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    EXPECT_TRUE(g->pListenerScore->isVisibleTo(g));
}

// The people table has a change handler that marks the form as modified. It must stay quiet until
// the load is complete, or opening a file would already count as an edit.
TEST_F(FileFrame, APeopleChangeMarksTheFormOnlyAfterTheLoad)
{
    TxpKadryEditForm f;
    f.CloseWithoutQuestion = true;
    // The table is connected, filtered and opened by hand, so it holds a real row although
    // LoadData has not run.
    f.PeopleTable->SetConnection(dm().qdmConnection());
    f.PeopleTable->SetKeyFilter(QStringLiteral("9531"));
    f.PeopleTable->Open();
    set(f.PeopleTable.get(), "FirstName", QStringLiteral("Игорь"));
    EXPECT_FALSE(f.Modified);

    TxpKadryEditForm *g = open(9631);
    ASSERT_TRUE(g);
    // The load itself fills the same table and must leave the mark unset.
    EXPECT_FALSE(g->Modified);
    set(g->PeopleTable.get(), "FirstName", QStringLiteral("Илья"));
    EXPECT_TRUE(g->Modified);
}

// The handlers are static and take the scroll box, so a bare scroll area is enough and no file has
// to be opened.
TEST_F(FileFrame, TheWheelMovesTwentyPixelsWithinTheRange)
{
    QScrollArea box;
    // The scroll area takes ownership of the inner widget in setWidget.
    auto *inner = new QWidget;
    inner->setMinimumSize(100, 150);
    box.setWidget(inner);
    box.resize(120, 100);
    box.show();
    QScrollBar *bar = box.verticalScrollBar();
    // The bounds keep the test meaningful whatever the style's frame width: above 40 it takes at
    // least three steps down, below 200 at most ten.
    ASSERT_GT(bar->maximum(), 40);
    ASSERT_LT(bar->maximum(), 200);
    const int max = bar->maximum();
    std::vector<int> down;
    // The limit of 20 steps ends the loop if the handler does not move the bar.
    while (bar->value() < max && down.size() < 20) {
        EXPECT_TRUE(TxpKadryEditForm::ScrollBox1MouseWheelDown(&box));
        down.push_back(bar->value());
    }
    EXPECT_EQ(down.front(), 20);
    // The last step is cut to the range. With a maximum of 52, for example, the values run 20, 40,
    // 52.
    EXPECT_EQ(down.back(), max);
    // At the end of the range the handler still reports the wheel as handled, and the value stays
    // put.
    EXPECT_TRUE(TxpKadryEditForm::ScrollBox1MouseWheelDown(&box));
    EXPECT_EQ(bar->value(), max);
    bar->setValue(30);
    EXPECT_TRUE(TxpKadryEditForm::ScrollBox1MouseWheelUp(&box));
    EXPECT_EQ(bar->value(), 10);
    EXPECT_TRUE(TxpKadryEditForm::ScrollBox1MouseWheelUp(&box));
    // From 10 a full step would give -10; the bar stops at 0.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(TxpKadryEditForm::ScrollBox1MouseWheelUp(&box));
    EXPECT_EQ(bar->value(), 0);
}

// CancelEdit deletes the history row named by NameChangeId and no other row of the same learner.
TEST_F(FileFrame, CancelDropsOnlyANameChangeMadeWhileOpen)
{
    // Row 0 is there to catch a deletion by an unset key, row 9592 to catch one by learner instead
    // of by id.
    q(QStringLiteral("insert into name_change_history (id, mid) values (0, 9531), (9591, 9531), (9592, 9531)"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Set by hand to show that cancelling takes it back.
    f->Accepted = true;
    f->CancelEdit();
    EXPECT_FALSE(f->Accepted);
    EXPECT_EQ(q(QStringLiteral("select string_agg(id::text, ',' order by id) from name_change_history")),
              QStringLiteral("0,9591,9592"));

    TxpKadryEditForm *g = open(9631);
    ASSERT_TRUE(g);
    // Stands for a name change made while the file was open; now row 9591 goes and its neighbours
    // stay.
    g->NameChangeId = 9591;
    g->CancelEdit();
    EXPECT_EQ(q(QStringLiteral("select string_agg(id::text, ',' order by id) from name_change_history")),
              QStringLiteral("0,9592"));
}

TEST_F(FileFrame, RecordPathsOfPersonsEverInAGroupOnly)
{
    const struct
    {
        const char *Path;
        int Key;
    } cases[] = {
        {"People\\9531\\", 9631}, {"People\\9534\\", 9634},     {"People\\9533\\", 0},
        {"People\\9531\\a", 0},   {"Portfolio\\9531\\", 0},     {"People\\\\", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TxpKadryEditForm::MatchRecordPath(QString::fromLatin1(c.Path)), c.Key) << c.Path;
}

// Self view locks the whole form, so the test walks all child widgets by class instead of naming
// them; a control added later is covered as well.
TEST_F(FileFrame, TheOwnFileViewLeavesOnlyCancel)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->SetSelfViewMode();
    EXPECT_FALSE(f->OwnFileFlag);
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_TRUE(f->Table->ReadOnly);
    // Tab bar scroll buttons and tool buttons are left out of the check; Cancel has its own check
    // below.
    for (QAbstractButton *b : f->findChildren<QAbstractButton *>())
        if (b != f->CancelButton && !b->parentWidget()->inherits("QTabBar") && !b->inherits("QToolButton"))
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QLineEdit *e : f->findChildren<QLineEdit *>())
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    EXPECT_FALSE(f->StudentPosition->isEnabled());
    EXPECT_TRUE(f->CancelButton->isEnabled());
    for (TxpFilesFrame *files : f->findChildren<TxpFilesFrame *>())
        EXPECT_TRUE(files->ReadOnly()) << files->objectName().toStdString();
    // The career grid stays usable for reading; what it loses is the option for editing in place.
    EXPECT_FALSE(f->CareerFrame->CareerGrid->OptionsData().contains(TcxTreeDataOption::tlEditing));
}

// The form reaches the password change through the module registry and does not know who provides
// it. The test supplies a recording function, so each call shows as one entry in changes.
TEST_F(FileFrame, ThePasswordButtonAndAClickOnTheFormAskTheShellForTheLearnersAccount)
{
    // The administration's password change, as its entry point provides it.
    QList<QPair<qint32, QString>> changes;
    m_modules.Provide<xp::TPasswordChange>([&changes](qint32 Mid, const QString &Login) {
        changes.append({Mid, Login});
        return true;
    });
    // The shell is built over the registry that holds the service and must exist before the button
    // asks for it.
    xp::testing::TestModuleShell shell(&m_modules);
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ChangePasswordButton->isVisible() && f->ChangePasswordButton->isEnabled());
    f->ChangePasswordButton->click();
    ASSERT_EQ(changes.size(), 1);
    // The person's key and login are passed, not the file's key 9631.
    EXPECT_EQ(changes[0].first, 9531);
    EXPECT_EQ(changes[0].second, QStringLiteral("belov"));
    // The form's own click: a click on a bare spot of a panel reaches it.
    QPoint at;
    bool found = false;
    // Looks for the first point of the panel not covered by a child widget. A fixed point could
    // fall on a button under another style or font.
    for (int y = 0; y < f->BottomPanel->height() && !found; ++y)
        for (int x = 0; x < f->BottomPanel->width() && !found; ++x)
            if (!f->BottomPanel->childAt(QPoint(x, y))) {
                at = QPoint(x, y);
                found = true;
            }
    ASSERT_TRUE(found);
    // The panel does not take the click itself, so Qt hands it on to its parent and the form's own
    // handler runs.
    QTest::mouseClick(f->BottomPanel, Qt::LeftButton, {}, at);
    EXPECT_EQ(changes.size(), 2);
    // Without the right the button is hidden, and the form's click does nothing.
    f->ChangePasswordButton->setVisible(false);
    // The form's click follows the button's visibility, so hiding the button closes this way too.
    QTest::mouseClick(f->BottomPanel, Qt::LeftButton, {}, at);
    EXPECT_EQ(changes.size(), 2);
    // Without the administration in the build the button warns.
    f->ChangePasswordButton->setVisible(true);
    m_modules.Withdraw<xp::TPasswordChange>();
    f->ChangePasswordButton->click();
    // The withdrawn function is not called again; the one warning goes through the dialog service,
    // which the test reads from its recorded calls.
    EXPECT_EQ(changes.size(), 2);
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowWarning"));
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0), xp::moduleNotAvailableText(QStringLiteral("ChangeUserPassword")));
}

// A lookup enters OpenedLookups after it has opened. One that fails stays out of the list, and so
// the next page change tries it again.
TEST_F(FileFrame, ALookupThatFailsToOpenIsTriedAgainOnTheNextPage)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    TqdmQuery *profiles = f->LookupQuery(QStringLiteral("qryProfile"));
    ASSERT_TRUE(profiles);
    const QString sql = profiles->SQL().Text();
    // A missing table makes the open fail on the server.
    profiles->SetSQL(QStringLiteral("select pid, name from no_such_table"));
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_FALSE(f->OpenedLookups.contains(QStringLiteral("qryProfile")));
    EXPECT_FALSE(profiles->Active());
    profiles->SetSQL(sql);
    // Setting the page that is already current would emit no change signal, so the test leaves the
    // page and comes back.
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_TRUE(f->OpenedLookups.contains(QStringLiteral("qryProfile")));
    EXPECT_TRUE(profiles->Active());
    // The list holds the name once, and a further visit must not add it again.
    EXPECT_EQ(f->OpenedLookups.count(QStringLiteral("qryProfile")), 1);
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->EducationPage);
    EXPECT_EQ(f->OpenedLookups.count(QStringLiteral("qryProfile")), 1);
}

} // namespace
} // namespace kadryfile
