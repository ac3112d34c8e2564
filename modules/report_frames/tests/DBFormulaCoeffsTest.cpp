// The formula coefficients against the real database: defaults without a
// row, a null value, the insert of a changed value only and the update of
// the row it made, and a name with a quote.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "DBFormulaCoeffs.h"
#include "cxeditors.h"

#include <QLabel>

namespace {

// Each test begins with an empty calc_rates, so rows() and the ids speak only of what the test
// itself has written.
class DBFormulaCoeffs : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        scalar(QStringLiteral("DELETE FROM calc_rates"));
    }
    // Gives one text per row, in the order of the ids. A null joined with || would turn the whole
    // row into null and string_agg would drop it, hence the placeholders '-' and 'null'. An empty
    // table yields an empty text.
    QString rows() { return scalar(QStringLiteral("SELECT string_agg(calc_group || '/' || formula || '/' || name || '/' || "
                                                  "coalesce(hint, '-') || '/' || coalesce(value::text, 'null'), ';' "
                                                  "ORDER BY id) FROM calc_rates")); }
};

TEST_F(DBFormulaCoeffs, WithoutRowTheDefaultAndTagZero)
{
    EXPECT_DOUBLE_EQ(TDBCoeffHolder::GetCoeff(1, 1, QStringLiteral("weight_avg"), 150), 150);
    QLabel hint(QStringLiteral("Подпись"));
    TcxCalcEdit edit;
    edit.setRange(-1e9, 1e9);
    // A tag left over from an earlier load: LoadCoeff must reset it to 0, because a later save
    // would otherwise take 77 for the id of a row.
    edit.setProperty("Tag", 77);
    TDBCoeffHolder::LoadCoeff(1, 1, QStringLiteral("weight_avg"), 150, &hint, &edit);
    EXPECT_DOUBLE_EQ(edit.Value(), 150);
    EXPECT_EQ(TDBCoeffHolder::EditTag(&edit), 0);
    EXPECT_EQ(hint.text(), QStringLiteral("Подпись"));
}

// A null value counts as missing for the reader and as present for the save. The default goes into
// the edit, yet the tag holds the id of the row, so the save updates it.
TEST_F(DBFormulaCoeffs, NullValueGivesDefaultAndTheSaveUpdatesThatRow)
{
    const QString id = scalar(QStringLiteral("INSERT INTO calc_rates (calc_group, formula, name, hint, value) VALUES "
                                             "(2, 3, 'k', 'Из базы', NULL) RETURNING id"));
    // Another group and formula with the same name are other coefficients.
    scalar(QStringLiteral("INSERT INTO calc_rates (calc_group, formula, name, value) VALUES (2, 4, 'k', 9), (3, 3, 'k', 8)"));
    EXPECT_DOUBLE_EQ(TDBCoeffHolder::GetCoeff(2, 3, QStringLiteral("k"), 5.5), 5.5);
    QLabel hint(QStringLiteral("Подпись"));
    TcxCalcEdit edit;
    edit.setRange(-1e9, 1e9);
    TDBCoeffHolder::LoadCoeff(2, 3, QStringLiteral("k"), 5.5, &hint, &edit);
    EXPECT_DOUBLE_EQ(edit.Value(), 5.5);
    EXPECT_EQ(TDBCoeffHolder::EditTag(&edit), id.toInt());
    EXPECT_EQ(hint.text(), QStringLiteral("Из базы"));
    // Equal to the default, yet the existing row is written.
    TDBCoeffHolder::SaveCoeff(2, 3, QStringLiteral("k"), 5.5, &hint, &edit);
    EXPECT_EQ(TDBCoeffHolder::EditTag(&edit), id.toInt());
    EXPECT_EQ(scalar(QStringLiteral("SELECT value FROM calc_rates WHERE id = ") + id), QStringLiteral("5.5"));
    // Asks with another default, so the 5.5 can only come from the table.
    EXPECT_DOUBLE_EQ(TDBCoeffHolder::GetCoeff(2, 3, QStringLiteral("k"), 1), 5.5);
}

TEST_F(DBFormulaCoeffs, DefaultWritesNothingChangedInsertsOnceThenUpdates)
{
    QLabel hint(QStringLiteral("Вес среднего балла"));
    TcxCalcEdit edit;
    edit.setRange(-1e9, 1e9);
    edit.setDecimals(4);
    TDBCoeffHolder::LoadCoeff(1, 1, QStringLiteral("weight_avg"), 150, &hint, &edit);
    // The difference is too small to count as a change, and the tag is 0, so the save inserts
    // nothing.
    edit.setValue(150 + 1e-12);
    TDBCoeffHolder::SaveCoeff(1, 1, QStringLiteral("weight_avg"), 150, &hint, &edit);
    EXPECT_EQ(TDBCoeffHolder::EditTag(&edit), 0);
    EXPECT_EQ(rows(), QString());

    edit.setValue(150.5);
    TDBCoeffHolder::SaveCoeff(1, 1, QStringLiteral("weight_avg"), 150, &hint, &edit);
    // After the insert SaveCoeff leaves the new id in the tag. The next save therefore updates
    // this row and does not add a second one.
    const int id = TDBCoeffHolder::EditTag(&edit);
    EXPECT_GT(id, 0);
    EXPECT_EQ(rows(), QStringLiteral("1/1/weight_avg/Вес среднего балла/150.5"));
    edit.setValue(151.25);
    TDBCoeffHolder::SaveCoeff(1, 1, QStringLiteral("weight_avg"), 150, &hint, &edit);
    EXPECT_EQ(TDBCoeffHolder::EditTag(&edit), id);
    EXPECT_EQ(rows(), QStringLiteral("1/1/weight_avg/Вес среднего балла/151.25"));
    // Back to the default: the row stays and keeps the value.
    edit.setValue(150);
    // Once the tag names a row, equality with the default no longer holds the write back;
    // otherwise the row would keep 151.25.
    TDBCoeffHolder::SaveCoeff(1, 1, QStringLiteral("weight_avg"), 150, &hint, &edit);
    EXPECT_EQ(rows(), QStringLiteral("1/1/weight_avg/Вес среднего балла/150"));
}

TEST_F(DBFormulaCoeffs, NameAndHintWithQuotesStoredAndFound)
{
    EXPECT_EQ(TDBCoeffHolder::QuotedName(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    QLabel hint(QStringLiteral("Вес 'особый'"));
    // The last two arguments are the row id and the value. With id 0 and a value equal to the
    // default nothing is written and 0 comes back; the call below differs only in its value and
    // returns the id of the new row.
    EXPECT_EQ(TDBCoeffHolder::WriteCoeff(1, 2, QStringLiteral("o'k"), 1, &hint, 0, 1), 0);
    const qint32 id = TDBCoeffHolder::WriteCoeff(1, 2, QStringLiteral("o'k"), 1, &hint, 0, 2.5);
    EXPECT_GT(id, 0);
    EXPECT_EQ(rows(), QStringLiteral("1/2/o'k/Вес 'особый'/2.5"));
    EXPECT_DOUBLE_EQ(TDBCoeffHolder::GetCoeff(1, 2, QStringLiteral("o'k"), 1), 2.5);
    // The name without its quote finds nothing and gives the default, so the quote is part of the
    // stored name and not merely dropped.
    EXPECT_DOUBLE_EQ(TDBCoeffHolder::GetCoeff(1, 2, QStringLiteral("ok"), 1), 1);

    // Doubled quotes alone are safe only while backslashes stay plain text.
    const QString slashed = QStringLiteral("it\\'s");
    // The hint ends in a backslash. If backslashes escaped, it would swallow the closing quote of
    // the literal.
    QLabel slashedHint(QStringLiteral("C:\\веса\\"));
    const qint32 other = TDBCoeffHolder::WriteCoeff(1, 2, slashed, 1, &slashedHint, 0, 4);
    EXPECT_GT(other, id);
    EXPECT_EQ(scalar(QStringLiteral("SELECT name || '|' || hint FROM calc_rates WHERE id = ") + QString::number(other)),
              QStringLiteral("it\\'s|C:\\веса\\"));
    EXPECT_DOUBLE_EQ(TDBCoeffHolder::GetCoeff(1, 2, slashed, 1), 4);
    // Without the backslash it is a different name, so the default 1 comes back and not the 4
    // stored above.
    EXPECT_DOUBLE_EQ(TDBCoeffHolder::GetCoeff(1, 2, QStringLiteral("it's"), 1), 1);
    EXPECT_DOUBLE_EQ(TDBCoeffHolder::GetCoeff(1, 2, QStringLiteral("o'k"), 1), 2.5);
}

} // namespace
