// The duplicate check of a new order: only an order of the same kind with
// its date and number stops the save.
#include "ScienceFormFixture.h"

#include "cxComboBox.h"
#include "xpOrderEditFormUnit.h"

#include <QDate>

namespace {

// Order 8-х of 03.10.2026 of kind 24405; neither kind has sub-kinds.
const char *const kDuplicateKindSql = R"SQL(
INSERT INTO order_types (order_type_id, doc_type, order_type) VALUES
  (24405, 'O', 'Приказы по хозяйственной части'), (24406, 'O', 'Приказы по строевой части');
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, order_type_id, order_sub_type, order_state, nir_name)
VALUES (24410, 'O', '8-х', '2026-10-03', 24405, NULL, true, 'Начальника института');
SELECT setval('orders_idorder_seq', 24500);
)SQL";

class OrderDuplicateKind : public ScienceFormTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kDuplicateKindSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // A new order of the kind with the date and number, saved, its Boxes
    // boxes answered; their texts.
    QStringList saveNew(qint32 Kind, const QDate &Date, const QString &Number, int Boxes)
    {
        auto *f = openForm<TOrderEditForm>("orders", "idorder", QStringLiteral("O"), 0);
        if (!f)
            return {QStringLiteral("no order form")};
        setField(f, "order_type_id", Kind);
        f->cxDBLookupCBxDocTypePropertiesChange();
        setField(f, "orderdate", Date);
        f->cbxOrderNum->setEditText(Number);
        setField(f, "ordernum", Number);
        return save(f, [Boxes](xp::testing::ModalDriver &Driver) {
            for (int i = 0; i < Boxes; ++i)
                Driver.press(QStringLiteral("Ок"));
        });
    }
};

TEST_F(OrderDuplicateKind, AnOrderOfAnotherKindMayShareTheDateAndNumber)
{
    // The same kind is refused, another kind is saved.
    EXPECT_EQ(saveNew(24405, QDate(2026, 10, 3), QStringLiteral("8-х"), 1),
              QStringList{QStringLiteral("Приказ такого типа с таким же номером и датой уже есть. ")});
    ASSERT_EQ(m_open.size(), 1);
    closeAll();
    EXPECT_EQ(saveNew(24406, QDate(2026, 10, 3), QStringLiteral("8-х"), 0), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', order_type_id, ordernum, orderdate), ',' ORDER BY idorder) "
                                    "FROM orders WHERE ordernum = '8-х'")),
              QStringLiteral("24405|8-х|2026-10-03,24406|8-х|2026-10-03"));
}

} // namespace
