// A methodical association on the demo institution: its path claim, the
// checks, the level picker, the files page after the first save, and the
// members: the picker leaves out those listed, and the save deletes the
// missing, updates a changed state only and inserts the new.
#include "ModuleTest.h"
#include "TabChangeWays.h"
#include "TreeListCells.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "LayoutCheck.h"
#include "Field.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "SqlText.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpFilesFrameUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMethodAssocEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QTabWidget>

void registerMethodicalWorkModule(xp::TModuleRegistry &Registry);

namespace {

// Returns the SQL text and not its result, so it goes through scalar(). The result lists
// login:state pairs by login, such as ershova:Участник. State is quoted because PostgreSQL folds
// unquoted names to lower case.
QString members(qint32 Maid)
{
    return QStringLiteral("SELECT string_agg(p.login || ':' || m.\"State\", ',' ORDER BY p.login) FROM method_assoc_mids m "
                          "JOIN people p ON p.mid = m.mid WHERE m.maid = ")
           + QString::number(Maid);
}

// Forms are created through the edit form registry, as the module registers them, and m_refs keeps
// them alive until TearDown. Several may be open at once in a test.
class MethodAssocEdit : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // Cleared before registering and again at the end, so that registrations do not carry over
        // from one test to the next.
        EditFormRegistry().Clear();
        registerMethodicalWorkModule(m_registry);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        for (TxpEditFormRef &r : m_refs)
            if (r) {
                // Without this a form with unsaved changes could stop at a question while it is
                // being closed.
                r->CloseWithoutQuestion = true;
                r->close();
            }
        m_refs.clear();
        // No event loop runs here, so objects waiting for deferred deletion are deleted by hand,
        // while the access service and the database are still available.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    // An Id of 0 opens a new association. Null comes back if the registry gave another form, so
    // callers assert the result.
    TxpMethodAssocEditForm *open(qint32 Id)
    {
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("method_assoc"), QStringLiteral("maid"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpMethodAssocEditForm *>(ref.get());
        // EXPECT is used because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        f->Reusable = false;
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Moving the reference into the list leaves f valid, as the form itself does not move.
        m_refs.push_back(std::move(ref));
        return f;
    }
    // Returns the first text of each dialog raised by this save; an empty list means it raised
    // none.
    QStringList save(TxpMethodAssocEditForm *f)
    {
        // The dialog log runs through the whole test, so only calls after this index belong to
        // this save.
        const qsizetype from = m_dialogs.calls().size();
        // Marked as changed so that the save does not depend on whether the test edited anything
        // first.
        f->MarkChanged();
        f->SaveButtonClick();
        QStringList out;
        for (qsizetype i = from; i < m_dialogs.calls().size(); ++i)
            out << m_dialogs.calls().at(i).texts.value(0);
        return out;
    }
    // The keys the picker offers, as text. An unknown key field gives column -1 and so an empty
    // list, which is why one caller checks that the list is not empty.
    static QStringList keysOf(TxpLookupForm *Picker)
    {
        QStringList keys;
        const xp::MemTable *t = Picker->DataSource()->MemTable();
        const int column = t->indexOfField(Picker->KeyField());
        for (int i = 0; column >= 0 && i < t->recordCount(); ++i)
            keys << t->text(i, column);
        return keys;
    }
    // Looks for a member by key among the grid's top-level rows. Null means not listed, and the
    // deletion check relies on that.
    static TcxTreeListNode *row(TxpMethodAssocEditForm *f, const QString &Mid)
    {
        for (int i = 0; i < f->Grid->Root()->GetCount(); ++i)
            if (f->Grid->Root()->getItem(i)->getValue(f->MidColumn->ItemIndex()).toString() == Mid)
                return f->Grid->Root()->getItem(i);
        return nullptr;
    }
    QString mid(const char *Login) { return scalar(QStringLiteral("SELECT mid FROM people WHERE login = ") + SqlStringLiteral(QLatin1String(Login))); }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    std::vector<TxpEditFormRef> m_refs;
};

TEST_F(MethodAssocEdit, ChecksLevelAndTheFilesPageAfterTheFirstSave)
{
    // An Id of 0 means the path is not claimed. The folder must be MethodAssoc and the number must
    // be followed by a backslash.
    const struct
    {
        const char *Path;
        int Id;
    } paths[] = {{"MethodAssoc\\12\\", 12}, {"MethodAssoc\\12", 0}, {"MethodicalFiles\\12\\", 0}};
    for (const auto &c : paths)
        EXPECT_EQ(TxpMethodAssocEditForm::MatchRecordPath(QString::fromLatin1(c.Path)), c.Id) << c.Path;

    TxpMethodAssocEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->MainPage->isTabVisible(f->MainPage->indexOf(f->tsFiles)));
    // The checks stop at the first failure: with name and level both missing only the name is
    // asked for, and the level comes up once the name is filled in.
    EXPECT_EQ(save(f), QStringList{QStringLiteral("Укажите название.")});
    f->edtAssocName->setText(QStringLiteral("Объединение преподавателей связи"));
    EXPECT_EQ(save(f), QStringList{QStringLiteral("Укажите уровень.")});
    // The page with the missing field is in front after the refusal.
    EXPECT_EQ(f->MainPage->currentWidget(), f->tsMain);
    const QString level = scalar(QStringLiteral("SELECT malid FROM method_assoc_levels WHERE \"LevelName\" = 'Вузовский'"));
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // Queued before the button is pressed, since the picker is modal and the click returns
        // only when it has closed.
        d.then([&level](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            EXPECT_EQ(keysOf(picker).size(), 3);
            picker->MarkKeys(level);
            picker->ConfirmSelection();
        });
        f->edtBtnLevelButtonClick();
        EXPECT_EQ(d.pending(), 0);
    }
    // The editor shows the level's name, while the record saved below holds its key.
    EXPECT_EQ(f->edtBtnLevel->Text(), QStringLiteral("Вузовский"));
    EXPECT_EQ(save(f), QStringList());
    // The key of the new record is looked up by its name, which shows that a row was really
    // inserted.
    const QString id = scalar(QStringLiteral("SELECT maid FROM method_assoc WHERE assocname = 'Объединение преподавателей связи'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT malid FROM method_assoc WHERE maid = ") + id), level);

    // Reopened: the level's name, the files of the association's folder.
    TxpMethodAssocEditForm *g = open(1);
    // g shows association 1 of the demo data, while f stays open until TearDown.
    ASSERT_TRUE(g);
    EXPECT_EQ(g->edtBtnLevel->Text(), QStringLiteral("Кафедральный"));
    EXPECT_TRUE(g->MainPage->isTabVisible(g->MainPage->indexOf(g->tsFiles)));
    // The window with its frame has to fit a screen of 1366 by 768.
    EXPECT_LE(g->frameGeometry().width(), 1366);
    EXPECT_LE(g->frameGeometry().height(), 768);
    EXPECT_EQ(xp::testing::layoutOffences(g), QStringList());
}

TEST_F(MethodAssocEdit, AReadOnlyUserNeverGetsAnEditableFilesFrame)
{
    // Set before the form is opened, so that the rights apply from its first load.
    m_access.Fallback = QStringLiteral("Чтение");
    TxpMethodAssocEditForm *f = open(1);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->Files->btnAddFile->isEnabled());
    // Reloaded while open, when the rights are known.
    f->LoadData();
    // A second load must not switch the file buttons back on.
    EXPECT_FALSE(f->Files->Editable());
    EXPECT_FALSE(f->Files->btnAddFile->isEnabled());
    EXPECT_FALSE(f->Files->btnDeleteFile->isEnabled());
}

TEST_F(MethodAssocEdit, MembersAreAddedChangedRemovedAndSavedByDifference)
{
    TxpMethodAssocEditForm *f = open(1);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Grid->Root()->GetCount(), 3);
    // xmin is the transaction that wrote the row version, so it changes with every update and an
    // equal value shows the row was not written. Without ivanova, whose row is to change,
    // kuznetsov comes first by login and section 0 is his.
    const QString before = scalar(QStringLiteral("SELECT string_agg(p.login || ':' || m.xmin, ',' ORDER BY p.login) FROM method_assoc_mids m "
                                                 "JOIN people p ON p.mid = m.mid WHERE m.maid = 1 AND p.login <> 'ivanova'"));
    const QString ershova = mid("ershova");
    {
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        QStringList offered;
        d.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            offered = keysOf(picker);
            picker->MarkKeys(ershova);
            picker->ConfirmSelection();
        });
        f->btnAddMidsClick();
        EXPECT_EQ(d.pending(), 0);
        ASSERT_FALSE(offered.isEmpty());
        EXPECT_TRUE(offered.contains(ershova));
        // The three present members must be missing from the picker, or one could be added twice.
        for (const char *listed : {"kuznetsov", "ivanova", "morozov"})
            EXPECT_FALSE(offered.contains(mid(listed))) << listed;
    }
    ASSERT_TRUE(row(f, ershova));
    // A new member starts with this state without anything being chosen.
    EXPECT_EQ(row(f, ershova)->getValue(f->StateColumn->ItemIndex()).toString(), QStringLiteral("Участник"));
    // The status chosen from the cell's own list, on the members' page.
    xp::testing::showPageOf(f->Grid);
    ASSERT_TRUE(xp::testing::chooseInCell(f->Grid, f->StateColumn, row(f, mid("ivanova")), QStringLiteral("Руководитель")));
    // The name column opens no editor; only the state can be changed in the grid.
    EXPECT_EQ(xp::testing::openCell(f->Grid, f->FIOColumn, row(f, mid("ivanova"))), nullptr);
    f->Grid->SetFocusedNode(row(f, mid("morozov")));
    // The answer is queued first because the question is asked inside the click.
    m_dialogs.addAnswer(true);
    f->btnDeleteMidsClick();
    // The row leaves the grid right after the confirmation; the table is compared after the save.
    EXPECT_FALSE(row(f, mid("morozov")));
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QStringLiteral("Вы уверены, что хотите удалить выбранные записи?"));
    EXPECT_EQ(save(f), QStringList());
    // One save covers all cases: ershova is inserted, ivanova updated, morozov deleted and
    // kuznetsov left as he was.
    EXPECT_EQ(scalar(members(1)), QStringLiteral("ershova:Участник,ivanova:Руководитель,kuznetsov:Руководитель"));
    // The unchanged head was not written again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(p.login || ':' || m.xmin, ',' ORDER BY p.login) FROM method_assoc_mids m "
                                    "JOIN people p ON p.mid = m.mid WHERE m.maid = 1 AND p.login = 'kuznetsov'")),
              before.section(u',', 0, 0));

    // Saved with an empty grid: every member goes.
    TxpMethodAssocEditForm *g = open(2);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->Grid->Root()->GetCount(), 2);
    // Deletes the first row until none is left. The assertion on the count ends the test if a
    // deletion fails, where the loop would otherwise never finish.
    while (g->Grid->Root()->GetCount() > 0) {
        const int left = g->Grid->Root()->GetCount();
        g->Grid->SetFocusedNode(g->Grid->Root()->getItem(0));
        m_dialogs.addAnswer(true);
        g->btnDeleteMidsClick();
        ASSERT_EQ(g->Grid->Root()->GetCount(), left - 1);
    }
    EXPECT_EQ(g->Grid->Root()->GetCount(), 0);
    save(g);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM method_assoc_mids WHERE maid = 2")), QStringLiteral("0"));
    // Emptying association 2 must not touch the members of association 1.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM method_assoc_mids WHERE maid = 1")), QStringLiteral("3"));
}

} // namespace
