/*
 * Tests how a data source passes a dataset's cursor moves, edits and lifetime on to field links,
 * and how rows can be read without moving the cursor. The fixture joins one three-row dataset to
 * one source, and bind attaches a link whose callbacks stand in for an edit control. Text flows
 * from the field into shown on a reload, and from typed into the field on a post. The tests steer
 * the dataset or the source, then check that text, the callback counters and the dataset state.
 */
#include "DataSource.h"
#include "Exception.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// id, name; rows 1 Alpha, 2 Beta, 3 Gamma.
class DataSourceTest : public ::testing::Test
{
public:
    // Also called by hand inside a test to start over. It renews the dataset only: AutoEdit, the
    // enabled flag and the counters keep their values.
    void SetUp() override
    {
        // On a repeated call this destroys the previous dataset while source still refers to it,
        // so the source has to let go of a dying dataset by itself.
        ds = std::make_unique<TBufDataset>();
        ds->FieldDefs().Add(QStringLiteral("id"), ftInteger);
        ds->FieldDefs().Add(QStringLiteral("Name"), ftString, 20);
        ds->CreateDataset();
        for (const auto &[id, name] : std::vector<std::pair<int, QString>>{
                 {1, QStringLiteral("Alpha")}, {2, QStringLiteral("Beta")}, {3, QStringLiteral("Gamma")}})
            ds->AppendRow({id, name});
        ds->MergeChangeLog();
        // Puts the cursor on Alpha, the row the tests expect to start from.
        ds->First();
        source.SetDataSet(ds.get());
    }

    // A link on "name" that copies the field's text into shown and writes
    // typed back into it.
    void bind(TFieldDataLink &link)
    {
        // The callbacks are set before the link gets its source and field name, so the first load
        // already reaches shown. Field() is null while no field is found, hence the placeholder
        // text.
        link.OnDataChange = [&link, this] {
            ++dataChanges;
            shown = link.Field() ? link.Field()->AsString() : QStringLiteral("<none>");
        };
        // Runs when the dataset wants pending input. It uses Field() unchecked, so a test may only
        // mark the link modified while its field is found.
        link.OnUpdateData = [&link, this] {
            ++updates;
            link.Field()->SetAsString(typed);
        };
        link.SetDataSource(&source);
        // Upper case on purpose: the column is defined as "Name", so each test using bind also
        // relies on the lookup ignoring case.
        link.SetFieldName(QStringLiteral("NAME"));
    }

    // Declared before source, so the source is destroyed first and the dataset after it.
    std::unique_ptr<TBufDataset> ds;
    TDataSource source;
    QString shown;
    QString typed;
    int dataChanges = 0;
    int updates = 0;
};

TEST_F(DataSourceTest, FieldLinkFollowsTheCursorAndFindsTheFieldIgnoringCase)
{
    TFieldDataLink link;
    bind(link);
    ASSERT_NE(link.Field(), nullptr);
    EXPECT_EQ(link.Field()->FieldName(), QStringLiteral("Name"));
    EXPECT_EQ(shown, QStringLiteral("Alpha"));
    ds->Next();
    EXPECT_EQ(shown, QStringLiteral("Beta"));
    ds->Last();
    EXPECT_EQ(shown, QStringLiteral("Gamma"));

    // An unknown name is no error: the link loses its field and still reports the change, which
    // replaces Gamma in shown.
    link.SetFieldName(QStringLiteral("missing"));
    EXPECT_EQ(link.Field(), nullptr);
    EXPECT_EQ(shown, QStringLiteral("<none>"));
}

TEST_F(DataSourceTest, ModifiedValueIsWrittenOnceOnPostAndDoesNotReloadTheControl)
{
    TFieldDataLink link;
    bind(link);
    ASSERT_TRUE(link.Edit());
    EXPECT_EQ(ds->State(), dsEdit);
    // Setting typed changes nothing in the dataset. Modified only marks the link, and the text
    // reaches the field when Post asks for it.
    typed = QStringLiteral("Alef");
    link.Modified();
    // Taken after Edit and Modified, so only notifications caused by the post can raise the count.
    const int changesBefore = dataChanges;
    ds->Post();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(ds->FieldByName(u"name")->AsString(), QStringLiteral("Alef"));
    // The post's own reload comes after the write, not during it.
    EXPECT_EQ(shown, QStringLiteral("Alef"));
    EXPECT_GT(dataChanges, changesBefore);
    EXPECT_FALSE(link.IsModified());

    // Nothing modified: nothing written.
    ASSERT_TRUE(link.Edit());
    // The count stays at 1 because the first post cleared the modified flag, so this one has
    // nothing to ask the link for.
    ds->Post();
    EXPECT_EQ(updates, 1);
}

TEST_F(DataSourceTest, ReloadFromTheFieldClearsTheModifiedFlag)
{
    TFieldDataLink link;
    bind(link);
    link.Edit();
    link.Modified();
    // Reset drops the mark without a post; the dataset is still being edited, so Cancel has to end
    // that.
    link.Reset();
    EXPECT_FALSE(link.IsModified());
    ds->Cancel();
}

TEST_F(DataSourceTest, EditIsRefusedWhereTheLinkCannotModify)
{
    // Each case blocks editing at one point only: the source, the link, the field or the dataset.
    // A refusal can then be put down to that one setting.
    struct Case
    {
        const char *what;
        std::function<void(DataSourceTest &, TFieldDataLink &)> setUp;
    };
    const std::vector<Case> cases = {
        {"AutoEdit off", [](DataSourceTest &t, TFieldDataLink &) { t.source.AutoEdit = false; }},
        {"read-only link", [](DataSourceTest &, TFieldDataLink &l) { l.SetReadOnly(true); }},
        {"read-only field", [](DataSourceTest &t, TFieldDataLink &) { t.ds->FieldByName(u"name")->ReadOnly = true; }},
        {"read-only dataset", [](DataSourceTest &t, TFieldDataLink &) { t.ds->ReadOnly = true; }},
        {"source disabled", [](DataSourceTest &t, TFieldDataLink &) { t.source.SetEnabled(false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new dataset drops the read-only flags that an earlier case set on the old one or its
        // field.
        SetUp();
        TFieldDataLink link;
        bind(link);
        // Applied after bind, so the link already has its field and must notice a condition that
        // changes later.
        c.setUp(*this, link);
        EXPECT_FALSE(link.Edit());
        EXPECT_EQ(ds->State(), dsBrowse);
        // The source outlives the pass, so its two switches are put back by hand; otherwise the
        // next case could be refused for the wrong reason.
        source.AutoEdit = true;
        source.SetEnabled(true);
    }
}

TEST_F(DataSourceTest, LinksMoveWithTheSourceAndSurviveTheDatasetGoingFirst)
{
    TFieldDataLink link;
    bind(link);
    TBufDataset other;
    // Here the field is column 0, while in ds it is column 1, so the link must look the name up
    // again when the dataset changes.
    other.FieldDefs().Add(QStringLiteral("name"), ftString, 20);
    other.CreateDataset();
    other.AppendRow({QStringLiteral("Other")});
    other.First();

    source.SetDataSet(&other);
    EXPECT_EQ(link.DataSet(), &other);
    EXPECT_EQ(shown, QStringLiteral("Other"));

    // Disabling keeps the dataset attached but makes the link inactive and without a field;
    // enabling finds the field again.
    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Field(), nullptr);
    source.SetEnabled(true);
    EXPECT_EQ(shown, QStringLiteral("Other"));

    // Moves the source back first, so that the dataset destroyed next is the one it is attached
    // to.
    source.SetDataSet(ds.get());
    ds.reset();
    EXPECT_EQ(link.Field(), nullptr);
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(source.State(), dsInactive);
}

TEST_F(DataSourceTest, SourceSignalsTellFieldChangesAndStateChanges)
{
    std::vector<QString> seen;
    // A signal without a particular field is recorded as "-", which keeps it apart from a change
    // to one named field.
    QObject::connect(&source, &TDataSource::dataChange, [&](TField *f) {
        seen.push_back(f ? f->FieldName() : QStringLiteral("-"));
    });
    int states = 0;
    QObject::connect(&source, &TDataSource::stateChange, [&] { ++states; });
    ds->Edit();
    EXPECT_EQ(states, 1);
    // Drops whatever Edit itself reported, so the list must hold exactly one entry, "Name", after
    // the assignment.
    seen.clear();
    ds->FieldByName(u"name")->SetAsString(QStringLiteral("X"));
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("Name")});
    ds->Cancel();
    EXPECT_EQ(states, 2);
}

TEST_F(DataSourceTest, RowsAreReadWithoutMovingTheCursor)
{
    int scrolls = 0;
    ds->AfterScroll = [&](TBufDataset &) { ++scrolls; };
    ds->Next(); // Beta current
    // Next has just scrolled; from zero, any later count would come from the row reads.
    scrolls = 0;
    // These values are row handles for RowText, RowValue and CurrentRow, in cursor order here. The
    // second argument of the reads is a zero-based column: 0 is id, 1 is Name.
    const std::vector<qsizetype> rows = ds->AcceptedRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(ds->RowText(rows[0], 1), QStringLiteral("Alpha"));
    EXPECT_EQ(ds->RowValue(rows[2], 0).toInt(), 3);
    EXPECT_EQ(ds->CurrentRow(), rows[1]);
    EXPECT_EQ(ds->FieldByName(u"name")->AsString(), QStringLiteral("Beta"));
    EXPECT_EQ(scrolls, 0);

    // The edited current row reads its buffer; the others their stored values.
    ds->Edit();
    ds->FieldByName(u"name")->SetAsString(QStringLiteral("Bet"));
    EXPECT_EQ(ds->RowText(rows[1], 1), QStringLiteral("Bet"));
    EXPECT_EQ(ds->RowText(rows[0], 1), QStringLiteral("Alpha"));
    ds->Cancel();

    // While inserting no stored row is current and none reads the new record.
    ds->Insert();
    ds->FieldByName(u"name")->SetAsString(QStringLiteral("New"));
    EXPECT_EQ(ds->CurrentRow(), -1);
    EXPECT_EQ(ds->RowText(rows[1], 1), QStringLiteral("Beta"));
    ds->Cancel();

    // A filter narrows the rows; out-of-range reads are empty.
    ds->SetFilter(QStringLiteral("[id] <> 2"));
    ds->SetFiltered(true);
    // Ids 1 and 3 pass the filter, so index 1 is now Gamma instead of Beta. Handles taken before
    // the filter was set are not reused.
    const std::vector<qsizetype> filtered = ds->AcceptedRows();
    ASSERT_EQ(filtered.size(), 2u);
    EXPECT_EQ(ds->RowText(filtered[1], 1), QStringLiteral("Gamma"));
    EXPECT_TRUE(ds->RowText(99, 1).isEmpty());
    // Column 7 is beyond the two defined columns and gives a null value instead of an error.
    EXPECT_TRUE(xp::varIsNull(ds->RowValue(0, 7)));
}

} // namespace
