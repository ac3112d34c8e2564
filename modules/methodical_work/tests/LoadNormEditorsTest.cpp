// The load-norm panel against the real data service: the editors each
// figure gets, the values it shows (stored, default, work table) and what
// saving writes.

#include "ModuleTest.h"

#include "LoadNormEditors.h"
#include "cxeditors.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QWidget>

#include <memory>

namespace {

// Kind 91: a switch (9101), a bounded count (9102), a figure with a step of
// a half (9103), a two-column header (9104), a one-column header (9105) and
// a two-slot figure (9106) stored for the institution in slot 1 and for
// another owner and another year. Kind 92 has one figure of its own.
const char *const LoadNormFixture =
    "INSERT INTO c_loadnames (c_loadnames, name, loadkind, sorting, shift, valcount) VALUES "
    "(9101, 'Проверка контрольных работ', 91, 1, 0, 0), (9102, 'Количество экзаменов', 91, 2, 1, 0), "
    "(9103, 'Часы на рецензию', 91, 3, 0, 0), (9104, 'Нормы на группу', 91, 4, -1, 7), "
    "(9105, 'Прочее', 91, 5, -1, 0), (9106, 'Нагрузка на преподавателя', 91, 6, 0, 7), "
    "(9107, 'Руководство практикой', 92, 1, 0, 0);"
    "INSERT INTO c_loaddefaults (c_loadnames, valnum, step, default_load, minload, maxload) VALUES "
    "(9101, 1, 0, 0, 0, 0), (9102, 1, 1, 4, 2, 10), (9103, 1, 0.5, 1.5, 0, 20), "
    "(9106, 1, 1, 10, 0, 100), (9106, 2, 1, 50, 0, 900), (9107, 1, 1, 3, 0, 0);"
    "INSERT INTO f_loadvalues (c_loadnames, ownerid, school_year, valnum, load) VALUES "
    "(9106, 0, 0, 1, 30), (9106, 7, 0, 1, 77), (9106, 0, 5, 1, 55);";

// Each test starts with an empty m_box on a fresh form. BuildLoadPanel fills the box and
// m_editors, and the same list is what SaveLoadValues later reads, so a test must build before it
// saves.
class LoadNormPanel : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(LoadNormFixture));
        // A failed insert ends the set-up here with m_form still empty. TearDown runs even so, and
        // resetting an empty pointer does nothing.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_form = std::make_unique<TxpEditForm>();
        // The form owns the box, so m_box needs no delete of its own. The parent also matters to
        // the tests: an edit inside the box is expected to set Modified on this form.
        m_box = new QWidget(m_form.get());
        m_box->resize(600, 400);
    }
    void TearDown() override
    {
        // The form takes the box and its editors with it, so it is destroyed before the base class
        // tears down. After this m_box and the pointers in m_editors dangle.
        m_form.reset();
        ModuleTest::TearDown();
    }
    // Editors are found by object name, with slots counted from 1: figure 9106, slot 2 is
    // LoadEditor_9106_2. A header or a figure of another kind gives null.
    QWidget *editor(qint32 Figure, int Slot) const
    {
        return m_box->findChild<QWidget *>(QStringLiteral("LoadEditor_%1_%2").arg(Figure).arg(Slot));
    }
    // Null both for a missing editor and for one of another type, such as the check box of 9101.
    // Assert the result before the first use in a test.
    QDoubleSpinBox *spin(qint32 Figure, int Slot) const { return qobject_cast<QDoubleSpinBox *>(editor(Figure, Slot)); }
    // Gives the matching rows as figure:owner:year:slot=value in a fixed order, for example
    // 9106:0:0:1=30. The cast to float8 drops trailing zeros of the numeric column, so the text
    // depends on the value alone. Where goes into the SQL as it stands.
    QString stored(const QString &Where)
    {
        return scalar(QStringLiteral("SELECT string_agg(c_loadnames || ':' || ownerid || ':' || school_year || ':' || "
                                     "valnum || '=' || load::float8, ' ' ORDER BY c_loadnames, ownerid, school_year, "
                                     "valnum) FROM f_loadvalues WHERE ")
                      + Where);
    }
    // A temporary table is visible only to the session that created it, so reading here and
    // creating in makeWorkTable both go through dm().
    QString workRows()
    {
        QString text;
        dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(c_loadnames || ':' || ownerid || ':' || "
                                                   "school_year || ':' || valnum || '=' || load::float8, ' ' ORDER BY "
                                                   "c_loadnames, valnum) FROM _tmp_loadvalues"));
        return text;
    }
    // Dropping the table first lets a test start from an empty one. Rows is appended as SQL, and
    // inserts without a column list must follow this column order: (9106, 44, 1, 0, 0) is the
    // value 44 in slot 1 for owner 0 and year 0.
    void makeWorkTable(const QString &Rows)
    {
        dm().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS _tmp_loadvalues;CREATE TEMPORARY TABLE _tmp_loadvalues "
                                       "( c_loadnames integer,  load numeric,  valnum smallint,  ownerid integer,  "
                                       "school_year integer,  PRIMARY KEY (c_loadnames,valnum,ownerid,school_year) );")
                        + Rows);
    }

    std::unique_ptr<TxpEditForm> m_form;
    QWidget *m_box = nullptr;
    QList<QWidget *> m_editors;
};

TEST_F(LoadNormPanel, EachFigureGetsTheEditorItsDefaultsCallFor)
{
    BuildLoadPanel(0, 0, 91, m_box, m_editors, QString());

    // 0/0/0: a check box, unticked for a default of 0.
    auto *check = qobject_cast<QCheckBox *>(editor(9101, 1));
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->isChecked());
    // The tag is the slot number, negative while the value shown is only a default. Here slot 1
    // gives -1; a stored slot 1 gives 1.
    EXPECT_EQ(LoadTag(check), -1);

    // 2..10 with a whole step: a spin edit within the bounds, no decimals.
    QDoubleSpinBox *count = spin(9102, 1);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->minimum(), 2);
    EXPECT_EQ(count->maximum(), 10);
    EXPECT_EQ(count->decimals(), 0);
    EXPECT_EQ(count->value(), 4);
    // The spin box clamps to its maximum, so 25 becomes 10.
    count->setValue(25);
    EXPECT_EQ(count->value(), 10);
    auto *label = m_box->findChild<QLabel *>(QStringLiteral("LoadLabel_9102"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Количество экзаменов,\r\n не менее 2 и не более 10 "));

    // A step of a half: one decimal, and the default keeps its half.
    QDoubleSpinBox *hours = spin(9103, 1);
    ASSERT_TRUE(hours);
    EXPECT_EQ(hours->decimals(), 1);
    EXPECT_DOUBLE_EQ(hours->value(), 1.5);
    EXPECT_DOUBLE_EQ(hours->singleStep(), 0.5);

    // Headers hold no values; only the two-column one names its slots.
    EXPECT_EQ(m_box->findChild<QLabel *>(QStringLiteral("LoadSlotCaption_9104_1"))->text(), QStringLiteral("не менее"));
    EXPECT_EQ(m_box->findChild<QLabel *>(QStringLiteral("LoadSlotCaption_9104_2"))->text(), QStringLiteral("не более"));
    EXPECT_EQ(m_box->findChild<QLabel *>(QStringLiteral("LoadSlotCaption_9105_1")), nullptr);
    EXPECT_EQ(editor(9104, 1), nullptr);
    EXPECT_EQ(editor(9105, 1), nullptr);

    // The institution's stored slot 1 and the default of slot 2 with its own bounds.
    ASSERT_TRUE(spin(9106, 1) && spin(9106, 2));
    // Slot 1 has three stored rows, 30, 77 and 55. Only the first belongs to owner 0 and year 0.
    EXPECT_EQ(spin(9106, 1)->value(), 30);
    EXPECT_EQ(LoadTag(spin(9106, 1)), 1);
    EXPECT_EQ(spin(9106, 2)->value(), 50);
    EXPECT_EQ(spin(9106, 2)->maximum(), 900);
    EXPECT_EQ(LoadTag(spin(9106, 2)), -2);
    EXPECT_LT(spin(9106, 1)->x(), spin(9106, 2)->x());

    // One editor each for 9101, 9102 and 9103 and two for 9106. The headers add none.
    EXPECT_EQ(m_editors.size(), 5);
    for (QWidget *w : m_editors)
        EXPECT_TRUE(m_box->isAncestorOf(w));
}

TEST_F(LoadNormPanel, AnotherOwnerOrYearShowsItsOwnValuesAndRebuildingReplacesTheRows)
{
    BuildLoadPanel(7, 0, 91, m_box, m_editors, QString());
    EXPECT_EQ(spin(9106, 1)->value(), 77);
    BuildLoadPanel(0, 5, 91, m_box, m_editors, QString());
    EXPECT_EQ(spin(9106, 1)->value(), 55);
    // The box has been built twice by now. An old row left in it under its name would make this 2.
    EXPECT_EQ(m_box->findChildren<QWidget *>(QStringLiteral("LoadRow_9106")).size(), 1);
    BuildLoadPanel(0, 5, 92, m_box, m_editors, QString());
    EXPECT_EQ(m_editors.size(), 1);
    // The list is replaced and not appended to, and the figures of kind 91 are gone from the box
    // as well.
    EXPECT_EQ(editor(9106, 1), nullptr);
    // Equal bounds leave the value free.
    ASSERT_TRUE(spin(9107, 1));
    spin(9107, 1)->setValue(40);
    EXPECT_EQ(spin(9107, 1)->value(), 40);
}

TEST_F(LoadNormPanel, WorkTableValuesWinOverStoredAndDefaults)
{
    // The third row has the same figure and slot but owner 3, so its 9 must not show up for owner
    // 0.
    makeWorkTable(QStringLiteral("INSERT INTO _tmp_loadvalues VALUES (9106, 44, 1, 0, 0), (9102, 8, 1, 0, 0), "
                                 "(9102, 9, 1, 3, 0);"));
    BuildLoadPanel(0, 0, 91, m_box, m_editors, QStringLiteral("_tmp_loadvalues"));
    EXPECT_EQ(spin(9106, 1)->value(), 44);
    EXPECT_EQ(spin(9102, 1)->value(), 8);
    // A value from the work table counts as stored, so the tag is positive although f_loadvalues
    // has no row for 9102.
    EXPECT_EQ(LoadTag(spin(9102, 1)), 1);
    // Slot 2 has no row in either table and falls back to its default.
    EXPECT_EQ(spin(9106, 2)->value(), 50);
    // Without the work table the stored value shows again.
    BuildLoadPanel(0, 0, 91, m_box, m_editors, QString());
    EXPECT_EQ(spin(9106, 1)->value(), 30);
}

TEST_F(LoadNormPanel, SavingWritesEverySlotOfAChangedRowAndNothingElse)
{
    const QString others = stored(QStringLiteral("ownerid <> 0 OR school_year <> 0"));
    BuildLoadPanel(0, 0, 91, m_box, m_editors, QString());
    // With nothing edited the save returns false and writes none of the defaults on show.
    EXPECT_FALSE(SaveLoadValues(0, 0, m_editors, QString()));
    EXPECT_FALSE(m_form->Modified);
    EXPECT_EQ(stored(QStringLiteral("ownerid = 0 AND school_year = 0")), QStringLiteral("9106:0:0:1=30"));

    spin(9106, 2)->setValue(60);
    EXPECT_TRUE(m_form->Modified);
    // On the row's container the tag is below zero once one of its slots has been edited.
    EXPECT_LT(LoadTag(m_box->findChild<QWidget *>(QStringLiteral("LoadValues_9106"))), 0);
    qobject_cast<QCheckBox *>(editor(9101, 1))->setChecked(true);
    // Slot 1 of 9106 is written again with its 30 because slot 2 changed, the check box is written
    // as 1, and the untouched 9102 and 9103 get no rows.
    EXPECT_TRUE(SaveLoadValues(0, 0, m_editors, QString()));
    EXPECT_EQ(stored(QStringLiteral("ownerid = 0 AND school_year = 0")),
              QStringLiteral("9101:0:0:1=1 9106:0:0:1=30 9106:0:0:2=60"));
    EXPECT_EQ(stored(QStringLiteral("ownerid <> 0 OR school_year <> 0")), others);
    // The inserted defaults now count as stored: saving again updates them.
    EXPECT_EQ(LoadTag(spin(9106, 2)), 2);
    // Clearing the box stores a 0; the row is not deleted.
    qobject_cast<QCheckBox *>(editor(9101, 1))->setChecked(false);
    spin(9106, 2)->setValue(70);
    EXPECT_TRUE(SaveLoadValues(0, 0, m_editors, QString()));
    EXPECT_EQ(stored(QStringLiteral("ownerid = 0 AND school_year = 0")),
              QStringLiteral("9101:0:0:1=0 9106:0:0:1=30 9106:0:0:2=70"));
}

TEST_F(LoadNormPanel, WithAWorkTableSavingFillsItAndLeavesTheStoredValues)
{
    const QString before = stored(QStringLiteral("true"));
    makeWorkTable(QString());
    // Owner 12 and year 3 have no stored rows, so every editor starts from its default.
    BuildLoadPanel(12, 3, 91, m_box, m_editors, QStringLiteral("_tmp_loadvalues"));
    EXPECT_FALSE(SaveLoadValues(12, 3, m_editors, QStringLiteral("_tmp_loadvalues")));
    spin(9103, 1)->setValue(2.5);
    spin(9106, 1)->setValue(12);
    EXPECT_TRUE(SaveLoadValues(12, 3, m_editors, QStringLiteral("_tmp_loadvalues")));
    // Slot 2 of 9106 was never touched, yet its default 50 goes in together with the edited slot
    // 1.
    EXPECT_EQ(workRows(), QStringLiteral("9103:12:3:1=2.5 9106:12:3:1=12 9106:12:3:2=50"));
    // A second save replaces the rows instead of adding to them.
    spin(9106, 1)->setValue(13);
    // Only 9106 was edited since the last save, and the row of 9103 must still be there
    // afterwards.
    EXPECT_TRUE(SaveLoadValues(12, 3, m_editors, QStringLiteral("_tmp_loadvalues")));
    EXPECT_EQ(workRows(), QStringLiteral("9103:12:3:1=2.5 9106:12:3:1=13 9106:12:3:2=50"));
    EXPECT_EQ(stored(QStringLiteral("true")), before);
    // Built again over the work table, the half is kept.
    BuildLoadPanel(12, 3, 91, m_box, m_editors, QStringLiteral("_tmp_loadvalues"));
    EXPECT_DOUBLE_EQ(spin(9103, 1)->value(), 2.5);
}

// A bound of 0 is left out, and two zeros give an empty text. Otherwise the text begins with a
// comma and a line break, ready to follow the figure's name, and fractions use a decimal comma.
TEST(LoadRangeText, BoundsAboveZeroAreNamed)
{
    EXPECT_EQ(FormatLoadRange(2, 10), QStringLiteral(",\r\n не менее 2 и не более 10 "));
    EXPECT_EQ(FormatLoadRange(1.5, 0), QStringLiteral(",\r\n не менее 1,5 "));
    EXPECT_EQ(FormatLoadRange(0, 8), QStringLiteral(",\r\n не более 8 "));
    EXPECT_EQ(FormatLoadRange(0, 0), QString());
}

} // namespace
