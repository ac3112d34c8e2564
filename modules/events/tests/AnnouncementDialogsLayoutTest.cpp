// The recipients picker and the announcement preview on a workstation's
// screen with the demo institution: they fit and show their captions whole.
#include "ModuleTest.h"

#include "AnnouncementRecptUnit.h"
#include "LayoutCheck.h"
#include "xpAnnouncementPreviewFormUnit.h"
#include "xpDataModuleUnit.h"

#include <QApplication>
#include <QPointer>

class AnnouncementDialogsLayout : public xp::testing::DemoModuleTest
{
protected:
    void TearDown() override
    {
        delete m_picker.data();
        delete m_preview.data();
        DemoModuleTest::TearDown();
    }
    QPointer<TAnnouncementRecpt> m_picker;
    QPointer<TxpAnnouncementPreviewForm> m_preview;
};

TEST_F(AnnouncementDialogsLayout, ThePickerAndThePreviewFitTheScreen)
{
    dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_announcement; CREATE TEMPORARY table tmp_announcement "
                                   "(mid int, title varchar, gid int)"));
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
