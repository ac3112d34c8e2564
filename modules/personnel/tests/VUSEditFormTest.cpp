// The record form of military registration specialties through the
// registry: the code takes digits and points, an empty or a repeated code
// is refused with the focus on the code, the record's own code is accepted.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "ModuleContract.h"
#include "cxDBControls.h"
#include "xpEditFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpVUSEditFormUnit.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include <functional>
#include <memory>

// Declared by hand; SetUp calls it to register the module in m_modules before a test asks for the
// form.
void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

// Types a text as key presses (any script).
void vusTypeText(QWidget *w, const QString &Text)
{
    // Each character goes out as its own key press carrying the text, with no key code, so
    // Cyrillic works as well as digits. sendEvent is synchronous: the widget has handled the whole
    // text on return.
    for (const QChar c : Text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

class VUSEditForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Ids 9600 to 9699 are set aside for these tests, and the delete lets the insert run again
        // over leftovers. Row 9601 supplies the code to clash with, row 9602 the record to edit.
        const QString error = db().errorOf(QStringLiteral(
            "DELETE FROM vus WHERE id BETWEEN 9600 AND 9699;"
            "INSERT INTO vus (id, code, name) VALUES (9601, '042200', 'Эксплуатация и ремонт средств связи'),"
            " (9602, '461.1', 'Начальник радиостанции');"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion leaves its form open, while one that never
        // opened a form has nothing to close.
        if (m_ref) {
            m_ref->CloseWithoutQuestion = true;
            m_ref->close();
        }
        m_ref.reset();
        // The service points at a member of this fixture, so it must be withdrawn before the
        // fixture is destroyed.
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Objects given to deleteLater wait for an event loop, and none runs here, so they are
        // destroyed by hand before the base class tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    TxpVUSEditForm *open(qint32 Id)
    {
        // The tests pass 0 for a new record and a row's id for an existing one. m_ref keeps hold
        // of the form; the returned pointer is only a view of it.
        m_ref = CreateEditForm(QStringLiteral("vus"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpVUSEditForm *>(m_ref.get());
        // EXPECT, since a fatal assertion can't be used in a function that returns a value;
        // callers assert the pointer themselves.
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        QCoreApplication::processEvents();
        return f;
    }
    // Saves with the boxes answered; "title: text" of each.
    QStringList save(TxpVUSEditForm *f, const QStringList &Presses = {})
    {
        xp::testing::ModalDriver driver;
        // The answers are queued first, because a modal box holds up SaveButtonClick until it is
        // answered.
        for (const QString &p : Presses)
            driver.press(p);
        f->SaveButtonClick();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.title + QStringLiteral(": ") + seen.text;
        return out;
    }
    void type(TxpVUSEditForm *f, const QString &Code)
    {
        // Clears the old text first, so an empty Code leaves the field blank.
        f->edtVusCode->selectAll();
        QTest::keyClick(f->edtVusCode, Qt::Key_Backspace);
        vusTypeText(f->edtVusCode, Code);
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
};

TEST_F(VUSEditForm, TheCodeTakesDigitsAndPointsUpToSevenCharacters)
{
    TxpVUSEditForm *f = open(0);
    ASSERT_TRUE(f);
    // The first and third inputs lose letters, signs, the space and the comma; the second is cut
    // after its seventh digit.
    for (const auto &[typed, kept] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("12a.3-"), QStringLiteral("12.3")},
             {QStringLiteral("123456789"), QStringLiteral("1234567")},
             {QStringLiteral("Ж 4,5"), QStringLiteral("45")}}) {
        type(f, typed);
        EXPECT_EQ(f->edtVusCode->text(), kept) << typed.toStdString();
    }
}

TEST_F(VUSEditForm, AnEmptyOrRepeatedCodeIsRefusedWithTheFocusOnTheCode)
{
    struct Case
    {
        QString Code;
        QString Box;
    };
    for (const Case &c : QList<Case>{{QString(), QStringLiteral("Информация: Поле ВУС не должно быть пустым.")},
                                     {QStringLiteral("042200"), QStringLiteral("Информация: ВУС должен быть уникальным.")}}) {
        TxpVUSEditForm *f = open(0);
        ASSERT_TRUE(f);
        type(f, c.Code);
        vusTypeText(f->edtName, QStringLiteral("Связь"));
        EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{c.Box});
        // The form's focusWidget is the child that last took focus inside it, so the check doesn't
        // need an active window.
        EXPECT_EQ(f->focusWidget(), f->edtVusCode);
        EXPECT_FALSE(f->Accepted);
        // Neither seeded row has exactly this name, so a zero count shows that the refused save
        // wrote nothing.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from vus where name = 'Связь'")), QStringLiteral("0"));
        // The form still holds unsaved input after a refusal and has to be closed without asking
        // before the next case opens another.
        f->CloseWithoutQuestion = true;
        f->close();
        m_ref.reset();
    }
}

TEST_F(VUSEditForm, ANewCodeAndTheRecordsOwnCodeAreSaved)
{
    TxpVUSEditForm *f = open(0);
    ASSERT_TRUE(f);
    type(f, QStringLiteral("042300"));
    vusTypeText(f->edtName, QStringLiteral("Организация радиосвязи"));
    EXPECT_EQ(save(f), QStringList{});
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select name from vus where code = '042300'")), QStringLiteral("Организация радиосвязи"));
    m_ref.reset();

    f = open(9602);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtVusCode->text(), QStringLiteral("461.1"));
    // The keys add to the loaded name and the code stays 461.1, so the uniqueness check meets the
    // record's own row.
    vusTypeText(f->edtName, QStringLiteral(" роты"));
    EXPECT_EQ(save(f), QStringList{});
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select name from vus where id = 9602")), QStringLiteral("Начальник радиостанции роты"));
}

} // namespace
