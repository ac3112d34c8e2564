/*
 * Checks that a data-aware control and its DataBinding object are two ways to the same data source
 * and field. The fixture puts a one-row dataset behind a data source, and a template takes six
 * control types through three ways of binding them. A recording owner shows in which order a
 * binding writes to the object it serves. The remaining tests cover controls whose binding object
 * is absent or ignores writes, and field names the dataset does not have.
 */
#include "cxDBControls.h"
#include "cxDBMaskEdit.h"
#include "cxdatabinding.h"
#include "qdmButtonEdit.h"

#include "ControlsTestSupport.h"
#include "DBTestSupport.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class DataBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xp::testing::fillDataset(ds,
                                 {{QStringLiteral("id"), ftInteger},
                                  {QStringLiteral("name"), ftString},
                                  {QStringLiteral("born"), ftDate}},
                                 {{1, QStringLiteral("Иванов"), QDate(2000, 1, 2)}});
        source.SetDataSet(&ds);
    }

    // Declared before source, so it is destroyed after it: the source never points to a dataset
    // that is already gone.
    TBufDataset ds;
    TDataSource source;
};

// Both paths of every bound control lead to one data link.
template <typename Control>
void checkBothPaths(TDataSource &source, TBufDataset &ds, const QString &name = QStringLiteral("name"))
{
    {
        Control control;
        control.SetDataSource(&source);
        // The name goes in as "NAME" while the dataset has "name". The lookup has to ignore case,
        // yet DataField() must give the text back exactly as it was written.
        control.SetDataField(name.toUpper());
        // The next lines dereference the binding, so a null one ends this helper; the calling test
        // still goes on to its next control type.
        ASSERT_NE(control.DataBinding(), nullptr);
        EXPECT_EQ(control.DataBinding()->DataSource(), &source);
        EXPECT_EQ(control.DataBinding()->DataField(), name.toUpper());
        EXPECT_EQ(control.DataBinding()->Field(), ds.FieldByName(name));
    }
    {
        // The opposite direction: written through the binding, read back from the control and its
        // data link.
        Control control;
        control.DataBinding()->setDataSource(&source);
        control.DataBinding()->setDataField(name);
        EXPECT_EQ(control.DataSource(), &source);
        EXPECT_EQ(control.DataField(), name);
        EXPECT_EQ(control.DataLink().Field(), ds.FieldByName(name));
    }
    {
        // The form files set both, with the same values.
        Control control;
        control.SetDataSource(&source);
        control.SetDataField(name);
        control.DataBinding()->setDataSource(&source);
        control.DataBinding()->setDataField(name);
        EXPECT_EQ(control.DataLink().DataSource(), &source);
        EXPECT_EQ(control.DataBinding()->Field(), ds.FieldByName(name));
    }
}

TEST_F(DataBindingTest, EitherPathEndsWithOneBinding)
{
    {
        // The template's line numbers are the same for each control type, so the trace is what
        // tells in a failure message which control it was.
        SCOPED_TRACE("TcxDBTextEdit");
        checkBothPaths<TcxDBTextEdit>(source, ds);
    }
    {
        SCOPED_TRACE("TcxDBMemo");
        checkBothPaths<TcxDBMemo>(source, ds);
    }
    {
        SCOPED_TRACE("TcxDBCombobox");
        checkBothPaths<TcxDBCombobox>(source, ds);
    }
    {
        SCOPED_TRACE("TcxDBLookupComboBox");
        checkBothPaths<TcxDBLookupComboBox>(source, ds);
    }
    {
        SCOPED_TRACE("TcxDBCheckBox");
        checkBothPaths<TcxDBCheckBox>(source, ds);
    }
    {
        SCOPED_TRACE("TcxDBDateEdit");
        // The date edit is checked against the date field instead of the string field the others
        // use.
        checkBothPaths<TcxDBDateEdit>(source, ds, QStringLiteral("born"));
    }
}

// Records the order in which a binding reaches its owner.
class RecordingOwner : public QObject, public IcxDataBindingOwner
{
public:
    TDataSource *GetDataSource() const override { return source; }
    void SetDataSource(TDataSource *s) override
    {
        // The setters log their own name before storing the value, so the test can compare both
        // the order and the result.
        calls << QStringLiteral("SetDataSource");
        source = s;
    }
    void SetDataField(const QString &f) override
    {
        calls << QStringLiteral("SetDataField");
        field = f;
    }
    QString GetDataField() const override { return field; }
    TField *GetField() const override { return nullptr; }

    TDataSource *source = nullptr;
    QString field;
    QStringList calls;
};

TEST_F(DataBindingTest, AssignCopiesTheFieldFirstThenTheSource)
{
    TcxDBTextEdit from;
    from.SetDataSource(&source);
    from.SetDataField(QStringLiteral("name"));
    RecordingOwner owner;
    TcxDataBinding binding(&owner);
    // Assign hands the values over through the owner's setters. The field name arrives first, at a
    // time when this owner still has no source, so an owner's SetDataField must cope with a null
    // source.
    binding.Assign(*from.DataBinding());
    EXPECT_EQ(owner.calls, (QStringList{QStringLiteral("SetDataField"), QStringLiteral("SetDataSource")}));
    EXPECT_EQ(owner.field, QStringLiteral("name"));
    EXPECT_EQ(owner.source, &source);

    // Writing a control's DataBinding as a whole copies into its own object.
    TcxDBMemo memo;
    memo.setDataBinding(*from.DataBinding());
    EXPECT_EQ(memo.DataSource(), &source);
    EXPECT_EQ(memo.GetField(), ds.FieldByName(u"name"));

    TcxEditProperties other(nullptr);
    // A plain try block, because the text of the message is checked as well as its type; FAIL()
    // catches the case where nothing is thrown.
    try {
        binding.Assign(other);
        FAIL() << "assigned from properties";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot assign a TcxEditProperties to a TcxDataBinding."));
    }
}

TEST_F(DataBindingTest, ControlsWithoutTheInterfaceBindNothing)
{
    // The spin edit's binding object accepts writes and reads back empty.
    TcxDBSpinEdit spin;
    ASSERT_NE(spin.DataBinding(), nullptr);
    spin.DataBinding()->setDataSource(&source);
    spin.DataBinding()->setDataField(QStringLiteral("name"));
    EXPECT_EQ(spin.DataBinding()->DataSource(), nullptr);
    EXPECT_TRUE(spin.DataBinding()->DataField().isEmpty());
    EXPECT_EQ(spin.DataBinding()->Field(), nullptr);

    // The label and the masked edit hold no binding object; the button edit
    // only a slot that starts empty.
    TcxDBLabel label;
    EXPECT_EQ(label.DataBinding(), nullptr);
    ASSERT_NE(label.Properties(), nullptr);
    TcxDBMaskEdit mask;
    EXPECT_EQ(mask.DataBinding(), nullptr);
    // Without a binding object the masked edit still binds through its own setters.
    mask.SetDataSource(&source);
    mask.SetDataField(QStringLiteral("name"));
    EXPECT_EQ(mask.GetField(), ds.FieldByName(u"name"));
    TcxDBButtonEdit button;
    EXPECT_EQ(button.DataBinding(), nullptr);
    TcxDBTextEdit from;
    // Writing to the empty slot does not create an object in it: the binding stays null.
    button.setDataBinding(*from.DataBinding());
    EXPECT_EQ(button.DataBinding(), nullptr);
}

TEST_F(DataBindingTest, LookupFieldIsFoundByNameAndAMissingNameRaises)
{
    TcxDBLookupComboBox lookup;
    lookup.SetDataSource(&source);
    lookup.SetDataField(QStringLiteral("Name"));
    EXPECT_EQ(lookup.GetField(), ds.FieldByName(u"name"));
    // Storing an unknown name raises nothing. The error comes only when the field is looked up,
    // here by GetField() and GetEditValue().
    lookup.SetDataField(QStringLiteral("missing"));
    EXPECT_THROW(lookup.GetField(), EDatabaseError);
    EXPECT_THROW(lookup.GetEditValue(), EDatabaseError);
    TcxDBDateEdit date;
    date.SetDataSource(&source);
    date.SetDataField(QStringLiteral("missing"));
    EXPECT_THROW(date.GetEditValue(), EDatabaseError);
}

} // namespace
