// The recipients picker and the announcement preview on a workstation's
// screen with the demo institution: they fit and show their captions whole.
#include "ModuleTest.h"

#include "AnnouncementRecptUnit.h"
#include "FakeAccess.h"
#include "HonorEditFormUnit.h"
#include "NewsResultsFormUnit.h"
#include "cxTreeList.h"
#include "xpEventGoalEditFormUnit.h"
#include "xpEventTypeEditFormUnit.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpRoleAccessUnit.h"
#include "LayoutCheck.h"
#include "xpAnnouncementPreviewFormUnit.h"
#include "xpDataModuleUnit.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>

// Opens the recipients picker, the preview and the honour, results, goal and type forms over the
// demo data and expects layoutOffences to return an empty list for each. The tests take their
// record keys from queries, show the form and let the event loop run once before they measure it.
// Tests that go through CreateEditForm first fill the global form registry and set an access
// service, and a scope guard takes both back. The picker and the preview are kept in the fixture,
// so they are deleted even when an assertion ends the test early.
class AnnouncementDialogsLayout : public xp::testing::DemoModuleTest
{
protected:
    void TearDown() override
    {
        // A QPointer turns null when its form is destroyed elsewhere, and deleting null does
        // nothing, so this holds for tests that never made these forms.
        delete m_picker.data();
        delete m_preview.data();
        DemoModuleTest::TearDown();
    }
    QPointer<TAnnouncementRecpt> m_picker;
    QPointer<TxpAnnouncementPreviewForm> m_preview;
};

TEST_F(AnnouncementDialogsLayout, ThePickerAndThePreviewFitTheScreen)
{
    // Dropped first because a temporary table lives as long as its database session: one left
    // there by an earlier form would make the CREATE fail.
    dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_announcement; CREATE TEMPORARY table tmp_announcement "
                                   "(mid int, title varchar, gid int)"));
    // With no matching row min() gives NULL, which toInt() turns into 0, so the assertion below
    // stops the test.
    const qint32 post = scalar(QStringLiteral("SELECT min(postid) FROM posts3 WHERE announcment_type IS NOT NULL")).toInt();
    ASSERT_GT(post, 0);
    m_picker = new TAnnouncementRecpt();
    m_picker->Announcement = post;
    m_picker->LoadRecipients();
    m_picker->show();
    QApplication::processEvents();
    QStringList offences = xp::testing::layoutOffences(m_picker);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(u'\n').toStdString();

    m_preview = new TxpAnnouncementPreviewForm();
    m_preview->ShowPost(post);
    m_preview->show();
    QApplication::processEvents();
    offences = xp::testing::layoutOffences(m_preview);
    EXPECT_TRUE(offences.isEmpty()) << offences.join(u'\n').toStdString();
}

// The demo's honour entries: each opens with its own person and filters,
// and a new entry with the staff filters, on the workstation's screen.
TEST_F(AnnouncementDialogsLayout, TheDemoHonourEntriesOpenWithTheirPeopleAndFit)
{
    xp::testing::FakeAccess access{QStringLiteral("Полный")};
    SetAccessService(&access);
    EditFormRegistry().Clear();
    RegisterEditForm<THonorEditForm>(QStringLiteral("posts3"), QStringLiteral("honors"));
    // The service points at the local access object. The guard is declared after it and so runs
    // before it is destroyed, also when an ASSERT returns early.
    const auto restore = qScopeGuard([] {
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
    });
    // Pins the demo data the loop relies on: four entries, the last one with status 1. Without
    // coalesce string_agg would skip NULL statuses and the list would be shorter.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(coalesce(status, 0)::text, ',' ORDER BY postid) FROM posts3 WHERE cid = -100")),
              QStringLiteral("0,0,0,1"));
    const QString ids = scalar(QStringLiteral("SELECT string_agg(postid::text, ',' ORDER BY postid) FROM posts3 WHERE cid = -100"));
    // Key 0 opens a new entry and goes first; with the four stored entries the loop makes five
    // passes.
    QList<qint32> keys{0};
    for (const QString &id : ids.split(u','))
        keys << id.toInt();
    for (const qint32 key : keys) {
        SCOPED_TRACE(key);
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("posts3"), QStringLiteral("postid"), nullptr, QStringLiteral("honors"), key);
        auto *f = qobject_cast<THonorEditForm *>(ref.get());
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        if (key > 0) {
            EXPECT_EQ(f->cbHeroes->DisplayText(), scalar(QStringLiteral("SELECT name FROM posts3 WHERE postid = %1").arg(key)));
            // Mode index 1 filters by group, any other by position. The cast gives both branches
            // one pointer type.
            QComboBox *own = f->cbMode->currentIndex() == 1 ? static_cast<QComboBox *>(f->cbGroup) : f->cbPosition;
            EXPECT_EQ(own->count(), 1) << "the person's own filter";
        } else {
            EXPECT_GT(f->qryHeroes->RecordCount(), 0);
        }
        const QStringList offences = xp::testing::layoutOffences(f);
        EXPECT_TRUE(offences.isEmpty()) << offences.join(u'\n').toStdString();
        // Set before close() so that no question waits for an answer in an unattended run.
        f->CloseWithoutQuestion = true;
        f->close();
    }
}

// The results of a demo event with learners, and the goals and type editors.
TEST_F(AnnouncementDialogsLayout, TheResultsGoalsAndTypeFormsFit)
{
    xp::testing::FakeAccess access{QStringLiteral("Полный")};
    SetAccessService(&access);
    EditFormRegistry().Clear();
    RegisterEditForm<TxpEventGoalEditForm>(QStringLiteral("event_goal"));
    RegisterEditForm<TxpEventTypeEditForm>(QStringLiteral("xp_evenntypes"));
    const auto restore = qScopeGuard([] {
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
    });
    // The join keeps events with at least one member among the students; without one the grid
    // check below would have nothing to count.
    const qint32 event = scalar(QStringLiteral("SELECT min(m.nid) FROM newsmembers m JOIN students s ON s.mid = m.mid")).toInt();
    ASSERT_GT(event, 0);
    // Declared after the guard, so the form is destroyed while the access service is still set.
    auto results = std::make_unique<TNewsResultsForm>();
    results->NewsID = event;
    results->show();
    QApplication::processEvents();
    EXPECT_GT(results->ClassesList->count(), 1);
    EXPECT_GT(results->NewResults->GetRowsCount(), 0);
    QStringList offences = xp::testing::layoutOffences(results.get());
    EXPECT_TRUE(offences.isEmpty()) << offences.join(u'\n').toStdString();
    results->close();
    // An empty table yields key 0, which would open a new record instead of a stored one; the
    // ASSERT_GT in the loop rules that out.
    const std::pair<const char *, qint32> records[] = {
        {"event_goal", scalar(QStringLiteral("SELECT min(id) FROM event_goal")).toInt()},
        {"xp_evenntypes", scalar(QStringLiteral("SELECT min(ev_type_id) FROM xp_evenntypes")).toInt()},
    };
    for (const auto &[table, key] : records) {
        SCOPED_TRACE(table);
        ASSERT_GT(key, 0);
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(table), QString(), nullptr, QString(), key);
        ASSERT_TRUE(ref);
        ASSERT_TRUE(ref->ShowIfUnlocked());
        QApplication::processEvents();
        offences = xp::testing::layoutOffences(ref.get());
        EXPECT_TRUE(offences.isEmpty()) << offences.join(u'\n').toStdString();
        ref->CloseWithoutQuestion = true;
        ref->close();
    }
}
