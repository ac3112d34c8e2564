// The study group card on the demo institution: the enrolment action is
// offered and opens the picker of candidates.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "xpEditFormUnit.h"
#include "xpGroupUserEditFormUnit.h"
#include "xpLookupFormUnit.h"

#include <QCoreApplication>
#include <QPointer>

void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace {

class GroupCardEnrolmentDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
    }
    void TearDown() override
    {
        boxes.reset();
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref.reset();
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DemoModuleTest::TearDown();
    }

    xp::TModuleRegistry m_modules;
    TxpEditFormRef m_ref;
    QPointer<TxpGroupUserEditForm> m_form;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
};

TEST_F(GroupCardEnrolmentDemo, TheCardOffersEnrolmentIntoTheGroup)
{
    const qint32 gid = scalar(QStringLiteral("select gid from groupname where name = 'ВИ-11' and cid = -1")).toInt();
    ASSERT_GT(gid, 0);
    m_ref = CreateEditForm(QStringLiteral("groupname"), QStringLiteral("gid"), nullptr, QString(), gid);
    m_form = qobject_cast<TxpGroupUserEditForm *>(m_ref.get());
    ASSERT_TRUE(m_form);
    m_form->Reusable = false;
    boxes = std::make_unique<xp::testing::ModalDriver>();
    boxes->passBusyWindows();
    ASSERT_TRUE(m_form->ShowIfUnlocked());
    m_form->PageControl->setCurrentWidget(m_form->tsMembers);

    const int at = m_form->StatusEdit->findText(QStringLiteral("Включен в состав группы"));
    ASSERT_GE(at, 0) << "the enrolment action is offered";
    m_form->StatusEdit->setCurrentIndex(at);
    m_form->StatusEditPropertiesChange();
    EXPECT_TRUE(m_form->TransferButton->isVisibleTo(m_form));
    QString picker;
    boxes->then([&picker](QWidget *modal) {
        picker = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    m_form->TransferButtonClick();
    EXPECT_EQ(picker, QStringLiteral("TxpLookupForm")) << "the enrolment picks the candidates";
}

} // namespace
