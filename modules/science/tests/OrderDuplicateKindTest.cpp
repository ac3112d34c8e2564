// The duplicate check of a new order: only an order of the same kind with
// its date and number stops the save.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpOrderEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QDate>

void registerScienceModule(xp::TModuleRegistry &Registry);

namespace {

// Order 8-х of 03.10.2026 of kind 24405; neither kind has sub-kinds.
const char *const kDuplicateKindSql = R"SQL(
INSERT INTO order_types (order_type_id, doc_type, order_type) VALUES
  (24405, 'O', 'Приказы по хозяйственной части'), (24406, 'O', 'Приказы по строевой части');
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, order_type_id, order_sub_type, order_state, nir_name)
VALUES (24410, 'O', '8-х', '2026-10-03', 24405, NULL, true, 'Начальника института');
SELECT setval('orders_idorder_seq', 24500);
)SQL";

// The existing order is inserted once for the suite, while the form registry and the access
// service are set up anew for each test.
class OrderDuplicateKind : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up comes first, as db() is used straight after it.
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kDuplicateKindSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry outlives a single test, so it is emptied both before registering and in
        // TearDown.
        EditFormRegistry().Clear();
        registerScienceModule(m_modules);
        // Passed by address: m_access belongs to the fixture, so TearDown takes it out again
        // before the fixture is destroyed.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        if (m_form) {
            // An order left unsaved could otherwise ask about its changes, with nobody to answer.
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref.reset();
        // Carries out deletions that Qt has put off, while the access service is still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // A new order of the kind with the date and number, saved, its Boxes
    // boxes answered; their texts.
    QStringList saveNew(qint32 Kind, const QDate &Date, const QString &Number, int Boxes)
    {
        m_ref = CreateEditForm(QStringLiteral("orders"), QStringLiteral("idorder"), nullptr, QStringLiteral("O"), 0);
        m_form = qobject_cast<TOrderEditForm *>(m_ref.get());
        if (!m_form)
            return {QStringLiteral("no order form")};
        m_form->Reusable = false;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        // Fields can be written only in an editing state; a form already inserting is left as it
        // is.
        if (m_form->Table->State() == dsBrowse)
            m_form->Table->Edit();
        m_form->Table->FieldByName(QStringLiteral("order_type_id"))->SetAsInteger(Kind);
        // The kind was written to the field by code, not picked in the box, so the box's change
        // handler is called by hand.
        m_form->cxDBLookupCBxDocTypePropertiesChange();
        m_form->Table->FieldByName(QStringLiteral("orderdate"))->SetAsVariant(Date);
        // The number goes into both the box and the field, so the two agree at the save.
        m_form->cbxOrderNum->setEditText(Number);
        m_form->Table->FieldByName(QStringLiteral("ordernum"))->SetAsString(Number);
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        for (int i = 0; i < Boxes; ++i)
            driver.press(QStringLiteral("Ок"));
        m_form->SaveButtonClick();
        QStringList texts;
        // The busy window is also recorded by the driver but is no message, so it is left out of
        // the texts.
        for (const xp::testing::ModalSeen &s : driver.seen())
            if (s.className != QLatin1String("TxpFindIndicatorForm"))
                texts << s.text;
        return texts;
    }

    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    // Turns null by itself when the form is destroyed, which lets TearDown test it.
    QPointer<TOrderEditForm> m_form;
};

TEST_F(OrderDuplicateKind, AnOrderOfAnotherKindMayShareTheDateAndNumber)
{
    // The same kind is refused, another kind is saved.
    EXPECT_EQ(saveNew(24405, QDate(2026, 10, 3), QStringLiteral("8-х"), 1),
              QStringList{QStringLiteral("Приказ такого типа с таким же номером и датой уже есть. ")});
    ASSERT_TRUE(m_form);
    // The refused order is still open with its changes, so it is closed without a question before
    // the next one is made.
    m_form->CloseWithoutQuestion = true;
    m_form->close();
    m_ref.reset();
    EXPECT_EQ(saveNew(24406, QDate(2026, 10, 3), QStringLiteral("8-х"), 0), QStringList());
    // Exactly two rows, the inserted 24405 and the new 24406, also show that the refused order was
    // not stored.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', order_type_id, ordernum, orderdate), ',' ORDER BY idorder) "
                                    "FROM orders WHERE ordernum = '8-х'")),
              QStringLiteral("24405|8-х|2026-10-03,24406|8-х|2026-10-03"));
}

} // namespace
