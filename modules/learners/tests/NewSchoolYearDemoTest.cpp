// The window of the new school year on the demo institution: the groups
// that finished the last school year are listed for the transfer and the
// graduation, and the transfer moves them on.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "ModuleContract.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "xpNewSchoolYearUnit.h"
#include "attestation/dlgdporecreateformunit.h"
#include "VirtualStringTree.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QPointer>

void registerLearnersModule(xp::TModuleRegistry &Registry);
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

class NewSchoolYearDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        registerLearnersModule(m_modules);
    }
    void TearDown() override
    {
        boxes.reset();
        if (m_form) {
            m_form->hide();
            delete m_form.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DemoModuleTest::TearDown();
    }
    // Shown with the last school year (key 2) and the current one (key 3)
    // as the next, the list loaded in the given mode.
    TxpNewSchoolYearForm *open(int Mode)
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpNewSchoolYearForm");
        m_form = qobject_cast<TxpNewSchoolYearForm *>(m_modules.CreateForm(r));
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        boxes = std::make_unique<xp::testing::ModalDriver>();
        boxes->passBusyWindows();
        m_form->show();
        QCoreApplication::processEvents();
        m_form->YearGraduationEdit->setCurrentIndex(m_form->YearGraduationEdit->findData(2));
        m_form->YearGraduationEditPropertiesChange();
        m_form->newYearEdit->setCurrentIndex(m_form->newYearEdit->findData(3));
        m_form->cbMode->setCurrentIndex(Mode);
        m_form->cbModeChange();
        return m_form;
    }
    // key|old name|old course|new name|new course|members|to move
    static QStringList rows(TxpNewSchoolYearForm *F)
    {
        QStringList out;
        for (int i = 0; i < F->Grid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = F->Grid->Root()->getItem(i);
            auto v = [n](TcxTreeListColumn *c) { return n->getValue(c->ItemIndex()).toString(); };
            out << QStringList{v(F->GidColumn),     v(F->OldNameColumn), v(F->OldYearColumn), v(F->NewNameColumn),
                               v(F->NewYearColumn), v(F->StudentsCol),   v(F->ReadyCount)}
                       .join(u'|');
        }
        return out;
    }
    QString pick(const QString &SubType)
    {
        return scalar(QStringLiteral("select string_agg(x.\"№ приказа\", ' ') from (%1) x")
                          .arg(xp::new_school_year::OrderPickerSQL(SubType, true, 2, 2)));
    }

    xp::TModuleRegistry m_modules;
    QPointer<TxpNewSchoolYearForm> m_form;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
};

TEST_F(NewSchoolYearDemo, TheLastYearsGroupsAreListedForTransferAndGraduation)
{
    TxpNewSchoolYearForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->CurrentSchoolYear, 2);
    // the Monday after the end of the year plus a week
    const QDate end = QDate::fromString(scalar(QStringLiteral("select enddate from school_year where xp_key = 2")),
                                        Qt::ISODate);
    ASSERT_TRUE(end.isValid());
    EXPECT_EQ(f->edtCommonDate->Date(), end.addDays(15 - end.dayOfWeek()));
    // the communications groups of courses 1 to 3 (two of the first) move on
    // with the course in their names; 111 and 112 were moved already
    const QStringList transfer = rows(f);
    EXPECT_TRUE(transfer.contains(QStringLiteral("901|5211|1|5212|2|2|2"))) << transfer.join(u' ').toStdString();
    EXPECT_TRUE(transfer.contains(QStringLiteral("902|5212|2|5213|3|2|2"))) << transfer.join(u' ').toStdString();
    EXPECT_TRUE(transfer.contains(QStringLiteral("903|5213|3|5214|4|2|2"))) << transfer.join(u' ').toStdString();
    EXPECT_TRUE(transfer.contains(QStringLiteral("906|5221|1|5222|2|2|2"))) << transfer.join(u' ').toStdString();
    EXPECT_FALSE(transfer.join(u' ').contains(QStringLiteral("5214|4|5")));
    // the fourth course of the four-year programme and the one-course
    // additional-education group graduate
    f->cbMode->setCurrentIndex(1);
    f->cbModeChange();
    EXPECT_EQ(rows(f), (QStringList{"904|5214|4|||2|2", "905|ПК-25|1|||2|2"}));
    // the picker's window and faculty offer the orders of the year's end
    EXPECT_EQ(pick(QStringLiteral("о переводе на следующий курс")), QStringLiteral("196-у"));
    EXPECT_EQ(pick(QStringLiteral("о выпуске")), QStringLiteral("194-у"));
}

TEST_F(NewSchoolYearDemo, TheTransferMovesTheFailingLearnerConditionally)
{
    TxpNewSchoolYearForm *f = open(0);
    ASSERT_TRUE(f);
    f->RunMode->setCurrentIndex(1);
    f->RunModeChange();
    for (int i = 0; i < f->Grid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = f->Grid->Root()->getItem(i);
        if (n->getValue(f->GidColumn->ItemIndex()).toInt() > 900)
            n->setValue(f->CheckCol->ItemIndex(), true);
    }
    f->edtCommonOrder->setKeyValue(901);
    f->edtCommonOrder->setText(QStringLiteral("196-у"));
    boxes->press(QStringLiteral("Ок"));
    f->AdvGlowButton1Click();
    ASSERT_FALSE(boxes->seen().isEmpty());
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Выполнено!"));
    // Кудрявцев failed the exam's retake, Макаров passed it
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('/', p.lastname, t.xp_status, t.order_id), ' ' "
                                    "order by p.lastname) from groupuser_transfer t join people p on p.mid = t.mid "
                                    "where t.transfer_year = 2 and t.group_from = 902")),
              QStringLiteral("Кудрявцев/12/901 Макаров/1/901"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from groupuser_transfer where transfer_year = 2 and xp_status in (1, 12) "
                                    "and group_from between 901 and 904")),
              QStringLiteral("6"));
    // 5211's calendar gives its third and fourth terms in the current year
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', name, year, trmid, trmid2) from group_history "
                                    "where gid = 901 and school_year = 3")),
              QStringLiteral("5212/2/5/6"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('/', gid, year), ' ' order by gid) from groupname "
                                    "where gid between 901 and 904")),
              QStringLiteral("901/2 902/3 903/4 904/4"));
}

TEST_F(NewSchoolYearDemo, TheGraduationAsksForTheAdditionalEducationGroupsFirst)
{
    xp::testing::TestModuleShell shell(&m_modules);
    TxpNewSchoolYearForm *f = open(1);
    ASSERT_TRUE(f);
    f->edtCommonOrder->setKeyValue(902);
    f->edtCommonOrder->setText(QStringLiteral("194-у"));
    registerAttestationModule(m_modules);
    const QString graduated =
        QStringLiteral("select count(*) from groupuser_transfer where xp_status = 4 and group_from in (904, 905)");
    // Cancelled in the dialog: nothing graduates.
    QStringList offered;
    boxes->then([&offered](QWidget *w) {
        auto *dialog = qobject_cast<TdlgDPOrecReateForm *>(w);
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; dialog->GroupRow(i); ++i)
            offered << dialog->GroupRow(i)->Name;
        dialog->Button2->click();
    });
    f->AdvGlowButton1Click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(offered, QStringList{QStringLiteral("ПК-25")});
    EXPECT_EQ(scalar(graduated), QStringLiteral("0"));
    // A new group in its place: it is made, and the graduation goes on.
    boxes->then([](QWidget *w) {
        auto *dialog = qobject_cast<TdlgDPOrecReateForm *>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->GroupGrid->SetCheckState(dialog->GroupNode(0), TCheckState::csCheckedNormal);
        dialog->GroupGridNewText(dialog->GroupNode(0), 1, QStringLiteral("ПК-25н"));
        dialog->Button1->click();
    });
    boxes->press(QStringLiteral("Ок"));
    f->AdvGlowButton1Click();
    EXPECT_EQ(boxes->pending(), 0);
    ASSERT_FALSE(boxes->seen().isEmpty());
    EXPECT_EQ(boxes->seen().last().text, QStringLiteral("Выполнено!"));
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', g.year, h.school_year, h.name), ',') from groupname g "
                                    "join group_history h on h.gid = g.gid where g.name = 'ПК-25н'")),
              QStringLiteral("1|3|ПК-25н"));
    EXPECT_EQ(scalar(graduated), QStringLiteral("4"));
}

} // namespace
