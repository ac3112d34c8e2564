// The learner file's "Главная": the residence, nationality and family status
// under their captions, written through their editors and read back from
// the database; its dates emptied and typed again.
#include "KadryFileFixture.h"

#include "LayoutCheck.h"
#include "TabChangeWays.h"
#include "cxDBControls.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace kadryfile {
namespace {

// Each test runs on the base fixture plus the region and nationality rows below, which
// FileMainPage inserts before the test body starts. The tests open personal file 9631 as a form,
// act on its editors, save, and compare both the stored row and the reopened form with what was
// entered. One test checks only the placement of captions and editors. The date test loops over
// several ways of clearing a box and resets the stored dates before each one, so its cases do not
// depend on one another.
const char *const ResidenceFixture =
    "insert into xp_subjects (idsubject, subject) values (9541, 'Рязанская область'), (9542, 'Тульская область');"
    "insert into okin (idokin, idrazdel, code, name) values (9551, 3, '9551', 'русский'), (9552, 3, '9552', 'белорус');";

// The control of the caption's form row.
QWidget *besideOf(const QLabel *Label)
{
    // The label does not say which form layout holds it, so every form layout of its window is
    // asked in turn. getWidgetPosition leaves the row at -1 in a layout that does not contain the
    // label, and the loop goes on to the next one.
    for (QFormLayout *form : Label->window()->findChildren<QFormLayout *>()) {
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        // The cast is needed only because getWidgetPosition takes a non-const widget; the label is
        // not changed.
        form->getWidgetPosition(const_cast<QLabel *>(Label), &row, &role);
        // A label standing in the field column, or spanning the row, is not a caption and has no
        // partner.
        if (row >= 0 && role == QFormLayout::LabelRole)
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::FieldRole))
                return item->widget();
    }
    // Null also covers a caption whose row has no field, so the comparison with the expected
    // editor fails instead of crashing.
    return nullptr;
}

class FileMainPage : public KadryFileTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because db() is used right after it.
        KadryFileTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ResidenceFixture));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a
        // half-filled database.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
};

TEST_F(FileMainPage, EveryCaptionOfTheResidenceHasItsEditorBeside)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // Each pair names a caption and the editor expected in the same form row.
    const std::pair<QLabel *, QWidget *> rows[] = {
        {f->lblCountry, f->ResidingCountryEdit},   {f->lblSubject, f->ResidingSubjectEdit},
        {f->lblNation, f->NationalityEdit},        {f->lblIndex, f->ResidingIndexEdit},
        {f->lblCity, f->ResidingTownEdit},         {f->lblAddress, f->ResidingAddressEdit},
        {f->lblFamily, f->FamilyStatusEdit},       {f->lblRegistration, f->RegistrationAddressEdit}};
    for (const auto &[label, editor] : rows) {
        // Both pointers are checked first because the lines below dereference them.
        ASSERT_TRUE(label && editor);
        EXPECT_EQ(besideOf(label), editor) << label->text().toStdString();
        EXPECT_TRUE(editor->isVisible()) << label->text().toStdString();
    }
    // Only offences that mention a caption count here; other layout findings on this form do not
    // fail the test.
    for (const QString &line : xp::testing::layoutOffencesAsShown(f))
        EXPECT_FALSE(line.contains(QLatin1String("caption"))) << line.toStdString();
}

TEST_F(FileMainPage, TheResidenceIsSavedAndLoadedAgain)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    // The lookups of the tab are open: the boxes offer their rows.
    f->ResidingCountryEdit->SetKeyValue(9501);
    // 9541 and 9552 are keys inserted by ResidenceFixture; the boxes are set by key, and the
    // display text below shows that the key was resolved to its row.
    f->ResidingSubjectEdit->SetKeyValue(9541);
    f->NationalityEdit->SetKeyValue(9552);
    EXPECT_EQ(f->ResidingCountryEdit->DisplayText(), QStringLiteral("Беларусь"));
    EXPECT_EQ(f->NationalityEdit->DisplayText(), QStringLiteral("белорус"));
    f->ResidingIndexEdit->setText(QStringLiteral("390000"));
    f->ResidingTownEdit->setText(QStringLiteral("Рязань"));
    f->ResidingAddressEdit->setPlainText(QStringLiteral("ул. Есенина, д. 1"));
    // findText gives -1 for a text missing from the list, which would clear the choice; the stored
    // value below would then differ.
    f->FamilyStatusEdit->setCurrentIndex(f->FamilyStatusEdit->findText(QStringLiteral("Состоит в зарегистрированном браке")));
    f->RegistrationAddressEdit->setPlainText(QStringLiteral("г. Рязань, ул. Ленина, д. 2"));
    f->SaveButton->click();
    EXPECT_TRUE(f->LastSaveOK) << shown().join(u'\n').toStdString();
    // concat_ws drops NULL arguments together with their separator, so a column left unsaved
    // shortens the joined string and the comparison fails.
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', residingcountry, residingsubject, nationality, residingindex,"
                               " residingtown, residingaddress, familystatus, registrationaddress)"
                               " from xp_personal_file where xp_pf_id = 9631")),
              QStringLiteral("9501|9541|9552|390000|Рязань|ул. Есенина, д. 1|Состоит в зарегистрированном браке|"
                             "г. Рязань, ул. Ленина, д. 2"));

    // The file is opened a second time so that the values come from loading and not from the
    // editors just filled.
    TxpKadryEditForm *g = open(9631);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->ResidingCountryEdit->DisplayText(), QStringLiteral("Беларусь"));
    EXPECT_EQ(g->ResidingSubjectEdit->DisplayText(), QStringLiteral("Рязанская область"));
    EXPECT_EQ(g->NationalityEdit->DisplayText(), QStringLiteral("белорус"));
    EXPECT_EQ(g->ResidingIndexEdit->text(), QStringLiteral("390000"));
    EXPECT_EQ(g->ResidingTownEdit->text(), QStringLiteral("Рязань"));
    EXPECT_EQ(g->ResidingAddressEdit->toPlainText(), QStringLiteral("ул. Есенина, д. 1"));
    EXPECT_EQ(g->FamilyStatusEdit->currentText(), QStringLiteral("Состоит в зарегистрированном браке"));
    EXPECT_EQ(g->RegistrationAddressEdit->toPlainText(), QStringLiteral("г. Рязань, ул. Ленина, д. 2"));
}

} // namespace
} // namespace kadryfile

namespace kadryfile {
namespace {

// A stored date emptied in its box by the keyboard and typed again (or left
// empty), the file saved with its button: the typed date is stored, an
// emptied one as NULL.
TEST_F(FileMainPage, ADateEmptiedAndTypedAgainIsStoredAsTyped)
{
    // The ways differ in how the box is emptied and in whether the focus leaves it while it is
    // empty.
    enum class Way { DeleteAndType, BackspaceAndType, LeaveClickBackAndType, LeaveEmpty };
    // The typed text has no separators: 01092003 must become 2003-09-01. An empty stored value
    // stands for NULL.
    const struct
    {
        bool birth;
        Way way;
        const char *typed, *stored;
    } cases[] = {
        {true, Way::DeleteAndType, "01092003", "2003-09-01"},
        {true, Way::BackspaceAndType, "01092003", "2003-09-01"},
        {true, Way::LeaveClickBackAndType, "01092003", "2003-09-01"},
        {false, Way::DeleteAndType, "01092023", "2023-09-01"},
        {false, Way::LeaveClickBackAndType, "01092023", "2023-09-01"},
        {false, Way::LeaveEmpty, "", ""},
    };
    for (const auto &c : cases) {
        // A failure is labelled with the field and the number of the way, for example "entrance 3"
        // for LeaveEmpty.
        SCOPED_TRACE(std::string(c.birth ? "birth " : "entrance ") + std::to_string(int(c.way)));
        // Without this reset a case would start with the date saved by the previous one, and a
        // save that wrote nothing could still pass.
        ASSERT_EQ(db().errorOf(QStringLiteral("update xp_personal_file set birthday = '2004-05-10', entrancedate = "
                                              "'2022-09-01' where xp_pf_id = 9631")),
                  QString());
        TxpKadryEditForm *f = open(9631);
        ASSERT_TRUE(f);
        f->activateWindow();
        // Keyboard focus exists only in an active window, and the hasFocus checks below depend on
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        TcxRxDBDateEdit *e = c.birth ? f->BirthdayEdit : f->GraduationDateEdit3;
        xp::testing::showPageOf(e);
        ASSERT_TRUE(e->isVisible());
        QTest::mouseClick(e, Qt::LeftButton);
        ASSERT_TRUE(e->hasFocus());
        if (c.way == Way::BackspaceAndType) {
            // From the end of the text, ten presses remove a full date: two digits, two digits,
            // four digits and two separators.
            QTest::keyClick(e, Qt::Key_End);
            for (int i = 0; i < 10; ++i)
                QTest::keyClick(e, Qt::Key_Backspace);
        } else {
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_Delete);
        }
        ASSERT_TRUE(e->IsEmpty()) << e->text().toStdString();
        if (c.way == Way::LeaveClickBackAndType || c.way == Way::LeaveEmpty) {
            // Tab makes the box go through its leaving logic while it is empty, which must not
            // bring the old date back.
            QTest::keyClick(e, Qt::Key_Tab);
            ASSERT_FALSE(e->hasFocus());
            if (c.way == Way::LeaveClickBackAndType)
                QTest::mouseClick(e, Qt::LeftButton);
        }
        // For LeaveEmpty the text is empty and no key is sent.
        QTest::keyClicks(e, QString::fromLatin1(c.typed));
        if (*c.typed)
            EXPECT_EQ(e->Date(), QDate::fromString(QString::fromLatin1(c.stored), Qt::ISODate));
        // In the cases with typing the box has not been left since the last key, so the save must
        // take in a date still being edited.
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
        EXPECT_TRUE(shown().isEmpty()) << shown().join(u'|').toStdString();
        EXPECT_TRUE(f->LastSaveOK);
        // The cast to text lets coalesce return an empty string for NULL, which a date column
        // could not hold.
        EXPECT_EQ(q(QStringLiteral("select coalesce(%1::text, '') from xp_personal_file where xp_pf_id = 9631")
                        .arg(c.birth ? QStringLiteral("birthday") : QStringLiteral("entrancedate"))),
                  QString::fromLatin1(c.stored));
        // A form still open after the save is closed without its question, so that it does not
        // stay behind for the next case.
        if (f->isVisible()) {
            f->CloseWithoutQuestion = true;
            f->close();
        }
    }
}

} // namespace
} // namespace kadryfile
