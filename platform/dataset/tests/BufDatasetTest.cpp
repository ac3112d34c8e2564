/*
 * Checks TBufDataset through its public interface and through two derived classes that override
 * posting and opening. Most tests use the DatasetTest fixture, which opens an empty five-field
 * table; its load helpers merge the change log, so that later edits are the only pending changes.
 * RecordingLink writes down the notifications a data link gets, and event handlers fill similar
 * logs that are compared as whole sequences. Tests with case tables often run all cases on one
 * dataset, so an earlier case can set up the next one.
 */
#include "BufDataset.h"
#include "DateUtils.h"
#include "Exception.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Gives UTF-8, so Cyrillic values compare with plain literals and failures print readable text.
std::string s(const QString &text)
{
    return text.toStdString();
}

// A small table: id, name (size 10), amount, note (memo), data (blob).
class DatasetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.FieldDefs().Add(QStringLiteral("id"), ftInteger);
        ds.FieldDefs().Add(QStringLiteral("name"), ftString, 10);
        ds.FieldDefs().Add(QStringLiteral("amount"), ftFloat);
        ds.FieldDefs().Add(QStringLiteral("note"), ftMemo);
        ds.FieldDefs().Add(QStringLiteral("data"), ftBlob);
        // Also opens the dataset, so each test starts in browse state with no rows.
        ds.CreateDataset();
    }

    // Loaded rows: appended, then merged so they are not pending inserts.
    void load(const std::vector<std::pair<int, QString>> &rows)
    {
        // AppendRow wants one value per field, hence the explicit Nulls for amount, note and data.
        for (const auto &[id, name] : rows)
            ds.AppendRow({id, name, xp::varNull(), xp::varNull(), xp::varNull()});
        // Without the merge each row would count as a pending insert, and the tests of change
        // counts and old values would start from the wrong baseline.
        ds.MergeChangeLog();
        ds.First();
    }

    void loadAbc() { load({{1, QStringLiteral("Alpha")}, {2, QStringLiteral("beta")}, {3, QStringLiteral("Gamma")}}); }

    // Collects the ids of the visible rows in order, so a filter affects the result. It moves the
    // cursor, which posts or cancels a pending edit, so call it in browse state.
    std::vector<int> ids()
    {
        std::vector<int> out;
        const TBookmark keep = ds.GetBookmark();
        for (ds.First(); !ds.Eof(); ds.Next())
            out.push_back(ds.FieldByName(u"id")->AsInteger());
        // The guard covers the case without a current row, such as a filter that accepts nothing.
        if (keep.IsValid())
            ds.GotoBookmark(keep);
        return out;
    }

    // Goes through Append and Post as a user would, so unlike load() it leaves the row as a
    // pending insert and makes it current.
    void appendRow(int id, const QString &name)
    {
        ds.Append();
        ds.FieldByName(u"id")->SetAsInteger(id);
        ds.FieldByName(u"name")->SetAsString(name);
        ds.Post();
    }

    // Looks the field up on each call instead of keeping a pointer, because closing the dataset
    // drops its fields.
    TField *f(const char *name) { return ds.FieldByName(QString::fromLatin1(name)); }

    TBufDataset ds;
};

// Records what a data link is told.
class RecordingLink : public TDataLink
{
public:
    void ActiveChanged() override { log.push_back("active"); }
    void DataSetChanged() override { log.push_back("changed"); }
    void DataSetScrolled(int distance) override { log.push_back("scrolled " + std::to_string(distance)); }
    void RecordChanged(TField *field) override
    {
        // A notification without a field is logged as "*".
        log.push_back("record " + (field ? s(field->FieldName()) : std::string("*")));
    }
    void EditingChanged() override { log.push_back("editing"); }
    void UpdateData() override
    {
        log.push_back("update");
        // Lets a test play a control that writes its value into the record when asked for it.
        if (onUpdate)
            onUpdate();
    }
    // Counts exact entries, so "record" alone would not find "record name".
    int count(const std::string &what) const { return int(std::count(log.begin(), log.end(), what)); }

    std::vector<std::string> log;
    std::function<void()> onUpdate;
};

} // namespace

TEST_F(DatasetTest, FieldsComeFromFieldDefs)
{
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.State(), dsBrowse);
    ASSERT_EQ(ds.FieldCount(), 5);
    const TField *name = ds.Fields()[1];
    EXPECT_EQ(s(name->FieldName()), "name");
    EXPECT_EQ(name->DataType(), ftString);
    EXPECT_EQ(name->Size(), 10);
    EXPECT_EQ(name->Index(), 1);
    // FieldNo counts from one, Index from zero: the second field has 2 and 1.
    EXPECT_EQ(name->FieldNo(), 2);
    EXPECT_EQ(name->DataSet(), &ds);
    EXPECT_TRUE(ds.Fields()[4]->IsBlob());
    // A memo counts as a blob too, although it holds text.
    EXPECT_TRUE(ds.Fields()[3]->IsBlob());
    EXPECT_FALSE(name->IsBlob());
    EXPECT_THROW(ds.Fields()[5], ERangeError);
    EXPECT_THROW(ds.FieldDefs()[-1], ERangeError);
    EXPECT_THROW(ds.AppendRow({1, QStringLiteral("short")}), EDatabaseError); // one value per field
    // The refused row above must not have been added in part.
    EXPECT_TRUE(ds.IsEmpty());

    ds.Close();
    // Closing drops the fields but keeps their definitions, from which a later Open can build them
    // again.
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_EQ(ds.FieldDefs().Count(), 5);
    EXPECT_THROW(ds.Append(), EDatabaseError);
    EXPECT_THROW(ds.First(), EDatabaseError);
}

TEST(BufDataset, NeverCreatedDatasetRefusesRows)
{
    TBufDataset ds;
    ds.MergeChangeLog(); // allowed while closed
    EXPECT_FALSE(ds.Active());
    EXPECT_THROW(ds.Append(), EDatabaseError);
}

TEST(BufDataset, FieldLookupIgnoresAsciiCaseOnly)
{
    TBufDataset ds;
    ds.FieldDefs().Add(QStringLiteral("Sh_Var_ID"), ftInteger);
    ds.FieldDefs().Add(QStringLiteral("Имя"), ftString, 20);
    // Duplicate names are accepted. The cases expect index 0 for every spelling, so the first
    // column wins and this one is reachable only by index.
    ds.FieldDefs().Add(QStringLiteral("sh_var_id"), ftString, 20); // a second column of the same name
    ds.CreateDataset();

    struct Case { const char16_t *name; int index; };
    const Case cases[] = {
        {u"Sh_Var_ID", 0}, {u"sh_var_id", 0}, {u"SH_VAR_ID", 0}, {u"Имя", 1},
        {u"имя", -1}, // Cyrillic is not folded
        {u"sh_var", -1}, {u"", -1},
    };
    // Each name goes through three lookups that must agree: FindField gives null on a miss,
    // IndexOf gives -1 and FieldByName throws.
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        TField *fld = ds.FindField(name);
        EXPECT_EQ(fld ? fld->Index() : -1, c.index) << s(name);
        EXPECT_EQ(ds.FieldDefs().IndexOf(name), c.index) << s(name);
        if (c.index < 0) {
            try {
                ds.FieldByName(name);
                // Records the failure without leaving the loop, so the remaining names are still
                // checked.
                ADD_FAILURE() << "no error for " << s(name);
            } catch (const EDatabaseError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("not found"))) << s(e.message());
                EXPECT_TRUE(e.message().contains(QLatin1Char('"') + name + QLatin1Char('"'))) << s(e.message());
            }
        } else {
            EXPECT_EQ(ds.FieldByName(name), fld);
        }
    }

    // Renaming after opening moves the lookup with it.
    ds.Fields()[1]->SetFieldName(QStringLiteral("Name"));
    // The old name must stop working at once, not just the new one start.
    EXPECT_EQ(ds.FindField(u"Имя"), nullptr);
    EXPECT_EQ(ds.FindField(u"NAME"), ds.Fields()[1]);
    // No label was set, so the display label follows the new name.
    EXPECT_EQ(s(ds.Fields()[1]->DisplayLabel()), "Name");
}

TEST_F(DatasetTest, NavigationSetsBofEofAndRecNo)
{
    // An empty dataset is at both ends at once, has record number 0, and its fields read as Null
    // instead of raising an error.
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_EQ(ds.MoveBy(1), 0);
    EXPECT_TRUE(f("id")->IsNull());

    loadAbc();
    EXPECT_FALSE(ds.IsEmpty());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);

    ds.Next();
    EXPECT_FALSE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Next();
    // Standing on the last row is not yet Eof; only the attempt to go past it is.
    EXPECT_FALSE(ds.Eof());
    ds.Next(); // past the last row: Eof, still on the last row
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(f("id")->AsInteger(), 3);

    ds.Prior();
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(f("id")->AsInteger(), 2);
    // From row 2 only one step back is possible, so -5 returns -1, the distance really moved, and
    // sets Bof.
    EXPECT_EQ(ds.MoveBy(-5), -1);
    EXPECT_TRUE(ds.Bof());
    ds.Last();
    // Last sets Eof at once, unlike reaching the same row with Next above.
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(f("name")->AsString().toStdString(), "Gamma");
    // Record numbers count from one.
    ds.SetRecNo(2);
    EXPECT_EQ(f("id")->AsInteger(), 2);

    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
}

TEST_F(DatasetTest, EventsRunInOrder)
{
    std::vector<std::string> log;
    // Builds a handler that logs its own event name. The log is held by reference, so it must
    // outlive the calls; the names are literals and can be kept as pointers.
    const auto rec = [&log](const char *name) {
        return [&log, name](TBufDataset &) { log.push_back(name); };
    };
    // The fixture has already opened the dataset, so that first opening is not in the log.
    ds.BeforeOpen = rec("BeforeOpen");
    ds.AfterOpen = rec("AfterOpen");
    ds.BeforeClose = rec("BeforeClose");
    ds.AfterClose = rec("AfterClose");
    ds.BeforeInsert = rec("BeforeInsert");
    ds.AfterInsert = rec("AfterInsert");
    ds.OnNewRecord = rec("OnNewRecord");
    ds.BeforeEdit = rec("BeforeEdit");
    ds.AfterEdit = rec("AfterEdit");
    ds.BeforePost = rec("BeforePost");
    ds.AfterPost = rec("AfterPost");
    ds.BeforeCancel = rec("BeforeCancel");
    ds.AfterCancel = rec("AfterCancel");
    ds.BeforeDelete = rec("BeforeDelete");
    ds.AfterDelete = rec("AfterDelete");
    ds.BeforeScroll = rec("BeforeScroll");
    ds.AfterScroll = rec("AfterScroll");

    using V = std::vector<std::string>;
    struct Case
    {
        const char *what;
        std::function<void()> action;
        V expected;
    };
    // The cases share one dataset and depend on their order: the first one leaves the single row
    // that the following ones edit, move from and finally delete.
    const Case cases[] = {
        {"append and post",
         [&] {
             ds.Append();
             f("id")->SetAsInteger(1);
             ds.Post();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}},
        {"insert and cancel",
         [&] {
             // Cancel removes the new row again, so the next case still finds just the one from
             // the first case.
             ds.Insert();
             ds.Cancel();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel"}},
        {"edit and post",
         [&] {
             ds.Edit();
             f("id")->SetAsInteger(2);
             ds.Post();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}},
        {"edit, modify, move: posts first",
         [&] {
             // The changed value is what makes the move post. The next case does the same without
             // a change and gets a cancel.
             ds.Edit();
             f("id")->SetAsInteger(3);
             ds.First();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"edit unmodified, move: cancels first",
         [&] {
             // Last also leaves the dataset at Eof, which the following case needs for its Next to
             // go nowhere.
             ds.Edit();
             ds.Last();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
        {"next at the end: no after-scroll", [&] { ds.Next(); }, {"BeforeScroll"}},
        {"delete", [&] { ds.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"close and open",
         [&] {
             // No scroll events are expected on opening, as the delete before this case removed
             // the only row.
             ds.Close();
             ds.Open();
         },
         {"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen"}},
    };
    for (const Case &c : cases) {
        log.clear();
        c.action();
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(DatasetTest, StatesAndEditingRules)
{
    loadAbc();
    try {
        f("name")->SetAsString(QStringLiteral("x"));
        ADD_FAILURE() << "set in browse state";
    } catch (const EDatabaseError &e) {
        // The message has to name the field, so the error can be traced to a column.
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"name\""))) << s(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("not in edit or insert mode"))) << s(e.message());
    }
    EXPECT_THROW(ds.Post(), EDatabaseError);
    // A stream opened for writing falls under the same rule as a setter: outside edit or insert
    // state it is refused at creation, not at the first write.
    EXPECT_THROW(ds.CreateBlobStream(f("data"), TBlobStreamMode::bmWrite), EDatabaseError);

    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    f("name")->SetAsString(QStringLiteral("Beta2"));
    EXPECT_EQ(s(f("name")->AsString()), "Beta2");
    ds.Cancel();
    EXPECT_EQ(ds.State(), dsBrowse);
    // Cancel brings back the value stored in the row.
    EXPECT_EQ(s(f("name")->AsString()), "Alpha");

    // An appended row with no value set is dropped when the cursor moves;
    // one with a value is posted.
    ds.OnNewRecord = [](TBufDataset &d) { d.FieldByName(u"amount")->SetAsFloat(1.0); };
    ds.Append();
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(f("amount")->AsFloat(), 1.0);
    // Values set in OnNewRecord are defaults and do not mark the record as modified. That is why
    // the move below drops the row even though amount has a value.
    EXPECT_FALSE(ds.Modified());
    ds.First();
    EXPECT_EQ(ds.RecordCount(), 3);
    ds.Append();
    f("id")->SetAsInteger(4);
    ds.First();
    // Setting id did mark the record, so this time the move posts it and the count goes from 3 to
    // 4.
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4}));

    // Insert goes before the current row.
    ds.SetRecNo(2);
    ds.Insert();
    f("id")->SetAsInteger(9);
    ds.Post();
    // The new row takes number 2 and pushes the old second row to 3.
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ids(), (std::vector<int>{1, 9, 2, 3, 4}));

    // Deleting the last row moves to the new last one.
    ds.Last();
    ds.Delete();
    EXPECT_EQ(f("id")->AsInteger(), 3);
    // The cursor was moved to the new last row, which is not the same as having run past it.
    EXPECT_FALSE(ds.Eof());
    // Ends because each Delete leaves the cursor on a remaining row until none is left.
    while (!ds.IsEmpty())
        ds.Delete();
    EXPECT_TRUE(ds.Eof());
    EXPECT_THROW(ds.Delete(), EDatabaseError);
}

TEST_F(DatasetTest, RequiredAndReadOnly)
{
    loadAbc();
    f("name")->Required = true;
    ds.Append();
    f("id")->SetAsInteger(5);
    // Required is checked at Post, not while the record is being filled.
    EXPECT_THROW(ds.Post(), EDatabaseError);
    // A refused post keeps the insert open, so the missing value can be supplied and the post
    // repeated.
    EXPECT_EQ(ds.State(), dsInsert);
    f("name")->SetAsString(QString(""));
    ds.Post(); // an empty text is a value, not Null
    EXPECT_EQ(ds.RecordCount(), 4);

    f("id")->ReadOnly = true;
    ds.Edit();
    // A read-only field does not stop Edit; the refusal comes when the value is set.
    EXPECT_THROW(f("id")->SetAsInteger(7), EDatabaseError);
    ds.Cancel();

    ds.ReadOnly = true;
    EXPECT_THROW(ds.Edit(), EDatabaseError);
    EXPECT_THROW(ds.Append(), EDatabaseError);
    EXPECT_THROW(ds.Delete(), EDatabaseError);
    // A read-only dataset refuses before it changes state, so nothing has to be cancelled.
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(DatasetTest, ChangeLogStatusesOldValuesAndMerge)
{
    loadAbc();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.UpdateStatus(), usUnmodified);
    EXPECT_EQ(s(f("name")->OldValue().toString()), "Alpha");

    // Editing without a change leaves the row unmodified.
    ds.Edit();
    // Sets the same value again: what counts is the difference from the stored row, not that a
    // setter was called.
    f("name")->SetAsString(QStringLiteral("Alpha"));
    ds.Post();
    EXPECT_EQ(ds.UpdateStatus(), usUnmodified);
    EXPECT_EQ(ds.ChangeCount(), 0);

    ds.Next(); // beta
    ds.Edit();
    f("name")->SetAsString(QStringLiteral("Beta"));
    EXPECT_EQ(s(f("name")->OldValue().toString()), "beta"); // while editing too
    ds.Post();
    // A second edit of the same row must neither count as a second change nor move the old value
    // to "Beta".
    ds.Edit();
    f("name")->SetAsString(QStringLiteral("BETA"));
    ds.Post();
    EXPECT_EQ(ds.UpdateStatus(), usModified);
    EXPECT_EQ(s(f("name")->AsString()), "BETA");
    EXPECT_EQ(s(f("name")->OldValue().toString()), "beta"); // as of the load, not the first edit

    appendRow(4, QStringLiteral("Delta"));
    EXPECT_EQ(ds.UpdateStatus(), usInserted);
    // A row that was never loaded has no earlier value.
    EXPECT_TRUE(xp::varIsNull(f("name")->OldValue()));

    ds.First();
    ds.Delete(); // Alpha: a loaded row
    appendRow(5, QStringLiteral("Eps"));
    ds.Delete(); // an inserted row: leaves no trace
    // Three changes remain: beta modified, Delta inserted and Alpha deleted. Eps was inserted and
    // deleted again, so it cancels itself out.
    EXPECT_EQ(ds.ChangeCount(), 3);

    const std::vector<TChangeRecord> changes = ds.GetChanges();
    ASSERT_EQ(changes.size(), 3u);
    // The deleted row comes last, although Alpha stood before the others in the table.
    EXPECT_EQ(changes[0].Status, usModified);
    EXPECT_EQ(s(changes[0].Values[1].toString()), "BETA");
    EXPECT_EQ(s(changes[0].OldValues[1].toString()), "beta");
    EXPECT_TRUE(ds.BookmarkValid(changes[0].Bookmark));
    EXPECT_EQ(changes[1].Status, usInserted);
    EXPECT_EQ(changes[1].Values[0].toInt(), 4);
    EXPECT_TRUE(xp::varIsNull(changes[1].OldValues[0]));
    EXPECT_EQ(changes[2].Status, usDeleted);
    EXPECT_EQ(changes[2].OldValues[0].toInt(), 1);
    // A deleted row still reports its last values, but its bookmark is not valid because there is
    // no row left to go to.
    EXPECT_EQ(s(changes[2].Values[1].toString()), "Alpha");
    EXPECT_FALSE(changes[2].Bookmark.IsValid());

    ds.MergeChangeLog();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_TRUE(ds.GetChanges().empty());
    // Merging keeps the current rows and forgets how they came about: Alpha stays deleted and
    // Delta counts as loaded.
    EXPECT_EQ(ids(), (std::vector<int>{2, 3, 4}));
    ds.First();
    EXPECT_EQ(ds.UpdateStatus(), usUnmodified);
    // The merged value is the new baseline for OldValue.
    EXPECT_EQ(s(f("name")->OldValue().toString()), "BETA");
}

TEST_F(DatasetTest, CancelUpdatesRestoresRowsWhereTheyWere)
{
    load({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}});
    const auto edit = [&](int id, const char *name) {
        // A failed ASSERT leaves only this lambda, not the test, so the steps after it would still
        // run.
        ASSERT_TRUE(ds.Locate(QStringLiteral("id"), id));
        ds.Edit();
        f("name")->SetAsString(QString::fromLatin1(name));
        ds.Post();
    };
    const auto del = [&](int id) {
        ASSERT_TRUE(ds.Locate(QStringLiteral("id"), id));
        ds.Delete();
    };
    // Appends before the first delete, inserts between deletes, and deletes
    // of edited and inserted rows: each undo must land on the right index.
    appendRow(10, QStringLiteral("n"));
    edit(2, "B");
    // Row 2 is edited before it is deleted, so undoing has to bring back the loaded "b" and not
    // the edited "B".
    del(2);
    ds.First();
    // Goes in front of row 1, which shifts the index of every row behind it, including the place
    // where row 2 was deleted.
    ds.Insert();
    f("id")->SetAsInteger(11);
    ds.Post();
    del(4);
    del(10);
    edit(5, "E");
    ds.Locate(QStringLiteral("id"), 3);
    ds.Insert();
    f("id")->SetAsInteger(12);
    ds.Post();
    del(1);
    // Traced: 1 3 4 5 10 after row 2 goes, 11 1 3 4 5 10 after the insert, 11 1 3 5 after 4 and 10
    // go, 11 1 12 3 5 after the second insert, and then 1 goes.
    ASSERT_EQ(ids(), (std::vector<int>{11, 12, 3, 5}));

    ds.Locate(QStringLiteral("id"), 3);
    ds.Edit(); // a pending edit is cancelled too
    f("name")->SetAsString(QStringLiteral("C"));
    // Must undo four kinds of change at once: inserts, edits, deletes and the edit still open on
    // row 3.
    ds.CancelUpdates();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(f("id")->AsInteger(), 3); // the current row stays current
    std::vector<std::string> names;
    // The ids alone would not show whether the edited rows got their old values back, so the names
    // are compared as well.
    for (ds.First(); !ds.Eof(); ds.Next())
        names.push_back(s(f("name")->AsString()));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(DatasetTest, BlobStreamsRoundTripAndKeepEmptyApartFromNull)
{
    // The length is given because the first byte is zero, which would otherwise end the text at
    // once. The bytes are no valid UTF-8 either, so a detour through text would show.
    const QByteArray bytes("\x00\x01\xff binary", 10);
    ds.Append();
    f("id")->SetAsInteger(1);
    {
        auto w = ds.CreateBlobStream(f("data"), TBlobStreamMode::bmWrite);
        // Two writes, four bytes and then six, check that the second one continues where the first
        // stopped.
        w->WriteBuffer(bytes.constData(), 4);
        w->WriteBuffer(bytes.constData() + 4, bytes.size() - 4);
    } // written back when destroyed
    {
        auto w = ds.CreateBlobStream(f("note"), TBlobStreamMode::bmWrite);
        const QByteArray text = QStringLiteral("Примечание").toUtf8();
        w->WriteBuffer(text.constData(), text.size());
        w->Flush();
        // Reads through the field while the stream still exists, which shows that Flush alone
        // hands the content over.
        EXPECT_EQ(s(f("note")->AsString()), "Примечание"); // flushed before the stream goes
    }
    ds.Post();

    appendRow(2, QStringLiteral("empty blob"));
    ds.Edit();
    // reset() destroys the stream at once, so its empty content reaches the field before Post.
    ds.CreateBlobStream(f("data"), TBlobStreamMode::bmWrite).reset(); // opened for writing, nothing written
    ds.Post();
    appendRow(3, QStringLiteral("null blob"));

    struct Case { int id; bool isNull; QByteArray content; };
    // Rows 2 and 3 have the same content and differ only in IsNull, which is the distinction under
    // test.
    const Case cases[] = {{1, false, bytes}, {2, false, QByteArray()}, {3, true, QByteArray()}};
    for (const Case &c : cases) {
        ASSERT_TRUE(ds.Locate(QStringLiteral("id"), c.id));
        EXPECT_EQ(f("data")->IsNull(), c.isNull) << c.id;
        auto r = ds.CreateBlobStream(f("data"), TBlobStreamMode::bmRead);
        // Sized from the stream, so it is empty for both the empty and the Null blob, and the read
        // below asks for no bytes.
        QByteArray back(int(r->Size()), '\0');
        r->ReadBuffer(back.data(), back.size());
        EXPECT_EQ(back, c.content) << c.id;
        EXPECT_EQ(f("data")->AsBytes(), c.content) << c.id;
        // A write to a read stream reports 0 bytes instead of raising an error.
        EXPECT_EQ(r->Write("x", 1), 0) << "a read stream does not write";
    }

    // A read-write stream starts with the content and clearing gives Null.
    ASSERT_TRUE(ds.Locate(QStringLiteral("id"), 1));
    ds.Edit();
    {
        auto rw = ds.CreateBlobStream(f("data"), TBlobStreamMode::bmReadWrite);
        // Goes to the end, so that "!" is added after the ten existing bytes.
        rw->Seek(0, TSeekOrigin::soEnd);
        rw->WriteBuffer("!", 1);
    }
    EXPECT_EQ(f("data")->AsBytes(), bytes + "!");
    f("data")->Clear();
    EXPECT_TRUE(f("data")->IsNull());
    EXPECT_TRUE(xp::varIsNull(f("data")->AsVariant()));
    // Drops both the appended byte and the clearing, since neither was posted.
    ds.Cancel();
    EXPECT_EQ(f("data")->AsBytes(), bytes);
}

TEST(BufDataset, SettersConvertOrRefuse)
{
    TBufDataset ds;
    const TFieldType types[] = {ftInteger, ftSmallint, ftWord, ftLargeint, ftFloat, ftBoolean,
                                ftDate, ftTime, ftDateTime, ftString, ftMemo, ftBytes};
    // Each field is named after its type, so a case finds its field by type alone. Only the string
    // field needs a size.
    for (TFieldType t : types)
        ds.FieldDefs().Add(xp::fieldTypeName(t), t, t == ftString ? 20 : 0);
    ds.CreateDataset();
    // All cases write into this one inserted record, which is never posted.
    ds.Append();

    // Apart from Ok, each outcome stands for one exception: EConvertError for unreadable text,
    // ERangeError for a number that does not fit, EDatabaseError for a type the field does not
    // take.
    enum Outcome { Ok, Convert, Range, Database };
    struct Case
    {
        TFieldType field;
        QVariant in;
        Outcome outcome;
        QVariant stored; // what AsVariant then gives
    };
    const QDateTime dt = xp::naiveDateTime(QDate(2024, 3, 5), QTime(10, 11, 12));
    // Some values sit on an edge. 40000 exceeds the 32767 of a smallint, and 9007199254740993 is
    // 2^53 + 1, which a detour through double would change. Halves round to even, so 2.5 gives 2
    // and 3.5 gives 4. The date number 2.5 means two and a half days after day zero, 30 December
    // 1899, hence noon on 1 January 1900.
    const Case cases[] = {
        {ftInteger, QStringLiteral(" 42 "), Ok, 42},
        {ftInteger, QStringLiteral("abc"), Convert, {}},
        {ftInteger, QStringLiteral("1.5"), Convert, {}},
        {ftInteger, QStringLiteral(""), Ok, xp::varNull()},
        {ftInteger, 2.5, Ok, 2}, // halves to even
        {ftInteger, 3.5, Ok, 4},
        {ftInteger, true, Ok, 1},
        {ftInteger, qlonglong(1) << 40, Range, {}},
        {ftInteger, dt, Database, {}},
        {ftSmallint, 40000, Range, {}},
        {ftSmallint, -32768, Ok, -32768},
        {ftWord, -1, Range, {}},
        {ftLargeint, QStringLiteral("9007199254740993"), Ok, qlonglong(9007199254740993LL)},
        {ftFloat, QStringLiteral("1,5"), Ok, 1.5},
        {ftFloat, QStringLiteral("2.5e3"), Ok, 2500.0},
        {ftFloat, QStringLiteral("x1"), Convert, {}},
        {ftFloat, true, Database, {}},
        {ftBoolean, QStringLiteral("False"), Ok, false},
        {ftBoolean, QStringLiteral("true"), Ok, true},
        {ftBoolean, QStringLiteral("maybe"), Convert, {}},
        {ftBoolean, 0, Ok, false},
        {ftDate, QStringLiteral("05.03.2024 10:11"), Ok, xp::naiveDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {ftDate, QStringLiteral("2024-03-05"), Ok, xp::naiveDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {ftDate, QStringLiteral("32.13.2024"), Convert, {}},
        {ftTime, dt, Ok, xp::naiveDateTime(xp::dayZero().date(), QTime(10, 11, 12))},
        {ftDateTime, QStringLiteral("2024-03-05 10:11:12"), Ok, dt},
        {ftDateTime, 2.5, Ok, xp::naiveDateTime(QDate(1900, 1, 1), QTime(12, 0))},
        {ftDateTime, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12), Qt::UTC), Ok, dt}, // naive: zone dropped
        {ftDateTime, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)), Ok, dt}, // local: fields kept, zone dropped
        {ftString, 12, Ok, QStringLiteral("12")},
        {ftString, 0.1, Ok, QStringLiteral("0.1")},
        {ftString, true, Ok, QStringLiteral("True")},
        {ftString, dt, Ok, QStringLiteral("05.03.2024 10:11:12")},
        {ftString, QString(""), Ok, QStringLiteral("")},
        {ftMemo, QByteArray("\xd0\xaf"), Ok, QStringLiteral("Я")},
        {ftBytes, QStringLiteral("Я"), Ok, QByteArray("\xd0\xaf")},
        {ftBytes, 5, Database, {}},
        {ftInteger, QVariant(), Ok, xp::varNull()},
    };
    for (const Case &c : cases) {
        TField *fld = ds.FieldByName(xp::fieldTypeName(c.field));
        const std::string what = s(xp::fieldTypeName(c.field)) + " <- " + s(c.in.toString());
        // Starts from Null, so the last check of the loop can tell that a refused value left
        // nothing behind.
        fld->Clear();
        try {
            fld->SetAsVariant(c.in);
            EXPECT_EQ(c.outcome, Ok) << what;
            const QVariant v = fld->AsVariant();
            EXPECT_EQ(v, c.stored) << what << " gave " << s(v.toString());
            // Checked separately, because QVariant treats equal numbers of different types, such
            // as int and qlonglong, as equal.
            EXPECT_EQ(v.typeId(), c.stored.typeId()) << what;
        } catch (const EConvertError &e) {
            EXPECT_EQ(c.outcome, Convert) << what;
            // The message names the value and the field.
            EXPECT_TRUE(e.message().contains(c.in.toString())) << s(e.message());
            EXPECT_TRUE(e.message().contains(fld->FieldName())) << s(e.message());
        } catch (const ERangeError &) {
            EXPECT_EQ(c.outcome, Range) << what;
        } catch (const EDatabaseError &) {
            EXPECT_EQ(c.outcome, Database) << what;
        }
        EXPECT_TRUE(c.outcome == Ok || fld->IsNull()) << what << ": a refused value leaves the field as it was";
    }
}

TEST(BufDataset, GettersConvertAndNullGivesEmptyValues)
{
    TBufDataset ds;
    ds.FieldDefs().Add(QStringLiteral("s"), ftString, 10);
    ds.FieldDefs().Add(QStringLiteral("d"), ftDate);
    ds.FieldDefs().Add(QStringLiteral("dt"), ftDateTime);
    ds.FieldDefs().Add(QStringLiteral("f"), ftFloat);
    ds.FieldDefs().Add(QStringLiteral("b"), ftBoolean);
    ds.CreateDataset();
    ds.Append();
    // Reading Null gives an empty value for these getters whatever the field type, without an
    // error; an empty date is day zero.
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField *fld = ds.Fields()[i];
        EXPECT_TRUE(fld->IsNull());
        EXPECT_TRUE(xp::varIsNull(fld->AsVariant()));
        EXPECT_EQ(s(fld->AsString()), "");
        EXPECT_EQ(fld->AsDateTime(), xp::dayZero());
        EXPECT_EQ(fld->AsBytes(), QByteArray());
    }
    EXPECT_EQ(ds.FieldByName(u"f")->AsFloat(), 0.0);
    EXPECT_EQ(ds.FieldByName(u"f")->AsInteger(), 0);
    EXPECT_FALSE(ds.FieldByName(u"b")->AsBoolean());

    ds.FieldByName(u"s")->SetAsString(QStringLiteral("12x"));
    // The text field accepts "12x" as it is, so the error comes from the getter, when the text is
    // read as a number.
    EXPECT_THROW(ds.FieldByName(u"s")->AsInteger(), EConvertError);
    ds.FieldByName(u"s")->SetAsString(QStringLiteral("-12"));
    EXPECT_EQ(ds.FieldByName(u"s")->AsInteger(), -12);
    ds.FieldByName(u"d")->SetAsDateTime(xp::naiveDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(s(ds.FieldByName(u"d")->AsString()), "05.03.2024");
    // A date as a number is the count of days since day zero, here 45356.
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"d")->AsFloat(), 45356.0);
    // A date has no meaning as a boolean, so this is a type error and not a conversion error.
    EXPECT_THROW(ds.FieldByName(u"d")->AsBoolean(), EDatabaseError);
    ds.FieldByName(u"dt")->SetAsDateTime(xp::naiveDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(s(ds.FieldByName(u"dt")->AsString()), "05.03.2024"); // midnight shows no time
    ds.FieldByName(u"f")->SetAsFloat(2.5);
    // Getters round halves to even as the setters do, so 2.5 reads as 2.
    EXPECT_EQ(ds.FieldByName(u"f")->AsInteger(), 2);
    EXPECT_EQ(s(ds.FieldByName(u"f")->AsString()), "2.5");
    ds.FieldByName(u"b")->SetAsBoolean(true);
    EXPECT_EQ(s(ds.FieldByName(u"b")->AsString()), "True");
}

TEST(BufDataset, LongTextIsNeverCut)
{
    // Far beyond the declared size of 4, and of two-byte characters in UTF-8, so a cut by bytes or
    // by characters would show.
    const QString longText(5000, QChar(u'я'));
    TBufDataset src;
    src.FieldDefs().Add(QStringLiteral("t"), ftString, 4);
    src.CreateDataset();
    src.Append();
    src.FieldByName(u"t")->SetAsString(longText);
    src.Post();
    // The second way in, past the setter. The extra character tells the two rows apart.
    src.AppendRow({longText + QStringLiteral("!")});
    src.MergeChangeLog();

    TBufDataset ds;
    ds.LoadFromDataset(src, false);
    ds.First();
    // The declared size is copied as it was, not widened to fit the text.
    EXPECT_EQ(ds.FieldByName(u"t")->Size(), 4);
    EXPECT_EQ(ds.FieldByName(u"t")->AsString(), longText);
    ds.Next();
    EXPECT_EQ(ds.FieldByName(u"t")->AsString().size(), 5001);
}

TEST_F(DatasetTest, LocateFindsByValueWithOptions)
{
    load({{1, "Alpha"}, {2, "beta"}, {3, "Gamma"}, {4, "alphabet"}});
    // load() left the cursor on row 1, so this edits "Alpha".
    ds.Edit();
    f("name")->Clear();
    ds.Post(); // row 1 has a Null name now
    ds.Last();

    struct Case
    {
        QString fields;
        QVariant values;
        TLocateOptions options;
        int foundId; // 0: not found, cursor stays
    };
    // Field names ignore case but values do not unless asked. The partial key "alpha" finds row 4
    // because row 1 has lost its name. Several fields are separated by semicolons, with spaces
    // allowed, and take a list with one value each.
    const Case cases[] = {
        {QStringLiteral("name"), QStringLiteral("beta"), {}, 2},
        {QStringLiteral("NAME"), QStringLiteral("BETA"), {}, 0},
        {QStringLiteral("name"), QStringLiteral("BETA"), loCaseInsensitive, 2},
        {QStringLiteral("name"), QStringLiteral("alpha"), loPartialKey, 4},
        {QStringLiteral("name"), QStringLiteral("GAM"), loCaseInsensitive | loPartialKey, 3},
        {QStringLiteral("name"), QStringLiteral("Gam"), {}, 0},
        {QStringLiteral("name"), xp::varNull(), {}, 1},
        {QStringLiteral("id"), QStringLiteral("3"), {}, 3},
        {QStringLiteral("id;name"), QVariantList{4, QStringLiteral("alphabet")}, {}, 4},
        {QStringLiteral("id; name"), QVariantList{4, QStringLiteral("beta")}, {}, 0},
    };
    for (const Case &c : cases) {
        // Starts each search from row 1, so a miss can be recognised by the id staying 1.
        ds.First();
        const bool found = ds.Locate(c.fields, c.values, c.options);
        // Needed beside the id check, because the search for a Null name finds row 1, where the
        // cursor stands anyway.
        EXPECT_EQ(found, c.foundId != 0) << s(c.fields) << "=" << s(c.values.toString());
        EXPECT_EQ(f("id")->AsInteger(), c.foundId ? c.foundId : 1) << s(c.fields);
    }
    // An unknown field, or fewer values than fields, is a mistake of the caller and raises an
    // error instead of counting as "not found".
    EXPECT_THROW(ds.Locate(QStringLiteral("nope"), 1), EDatabaseError);
    EXPECT_THROW(ds.Locate(QStringLiteral("id;name"), 1), EDatabaseError);
}

TEST_F(DatasetTest, BookmarksFollowTheirRow)
{
    loadAbc();
    ds.Last();
    const TBookmark gamma = ds.GetBookmark();
    ds.First();
    const TBookmark alpha = ds.GetBookmark();
    // Inserting before Alpha shifts every row by one, so a bookmark that was only an index would
    // now point to a neighbour.
    ds.Insert();
    f("id")->SetAsInteger(0);
    ds.Post();
    appendRow(4, QStringLiteral("Delta"));
    ds.GotoBookmark(alpha);
    ds.Delete();

    EXPECT_FALSE(ds.BookmarkValid(alpha));
    EXPECT_THROW(ds.GotoBookmark(alpha), EDatabaseError);
    // Gamma has kept its bookmark through an insert, an append and a delete around it.
    ASSERT_TRUE(ds.BookmarkValid(gamma));
    ds.GotoBookmark(gamma);
    EXPECT_EQ(s(f("name")->AsString()), "Gamma");
    ds.Edit();
    f("name")->SetAsString(QStringLiteral("G"));
    ds.Post();
    // Editing a row does not give it a new identity.
    EXPECT_EQ(ds.GetBookmark(), gamma);
    ds.Close();
    ds.Open();
    // Reopening invalidates old bookmarks.
    EXPECT_FALSE(ds.BookmarkValid(gamma));
}

TEST_F(DatasetTest, DataLinksAreToldAndHeldBackWhileDisabled)
{
    RecordingLink link;
    link.SetDataSet(&ds);
    // Drops what was logged while the link was being attached.
    link.log.clear();
    loadAbc();

    link.log.clear();
    ds.DisableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    ds.Next();
    ds.Next();
    ds.Edit();
    f("name")->SetAsString(QStringLiteral("x"));
    ds.Post();
    EXPECT_EQ(link.count("changed"), 0);
    EXPECT_EQ(link.count("update"), 1); // controls still give their values before a post
    ds.EnableControls();
    // Two moves and a post while disabled add up to a single notification on enabling.
    EXPECT_EQ(link.count("changed"), 1);
    EXPECT_FALSE(ds.ControlsDisabled());

    // A control's pending value goes into the record before the post.
    link.log.clear();
    // The link writes into the record in the middle of Post, which is allowed as the dataset is
    // still in edit state then.
    link.onUpdate = [&] { ds.FieldByName(u"name")->SetAsString(QStringLiteral("from control")); };
    ds.Edit();
    EXPECT_EQ(link.count("editing"), 1);
    ds.Post();
    EXPECT_EQ(s(f("name")->AsString()), "from control");
    EXPECT_EQ(link.count("record name"), 1);
    // One for entering the edit state and one for leaving it.
    EXPECT_EQ(link.count("editing"), 2);
    link.onUpdate = nullptr;

    link.log.clear();
    ds.Prior();
    // Comparing the whole log shows that a plain move sends nothing but the distance.
    EXPECT_EQ(link.log, (std::vector<std::string>{"scrolled -1"}));

    link.log.clear();
    ds.Close();
    EXPECT_EQ(link.count("active"), 1);

    // Either side may go first.
    auto early = std::make_unique<RecordingLink>();
    {
        // Locals are destroyed in reverse order: shortLived goes before its dataset, and then the
        // dataset goes before early, which must end up with no dataset instead of a dangling
        // pointer.
        TBufDataset other;
        early->SetDataSet(&other);
        RecordingLink shortLived;
        shortLived.SetDataSet(&other);
    }
    EXPECT_EQ(early->DataSet(), nullptr);
}

TEST_F(DatasetTest, FilterHidesRowsFromNavigationAndCount)
{
    load({{1, "Alpha"}, {2, "beta"}, {3, "Gamma"}, {4, "alphabet"}, {5, "Beta"}});
    ds.OnFilterRecord = [](TBufDataset &d, bool &accept) {
        // The dataset is in its filter state during the handler, and its fields then read the row
        // under test, not the current one.
        EXPECT_EQ(d.State(), dsFilter);
        accept = d.FieldByName(u"id")->AsInteger() % 2 == 1;
    };
    ds.Locate(QStringLiteral("id"), 2);
    ds.SetFiltered(true);
    EXPECT_EQ(ds.State(), dsBrowse);
    // Row 2 has an even id, so the cursor had to leave it.
    EXPECT_EQ(f("id")->AsInteger(), 1); // the current row was hidden
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 5}));
    ds.Last();
    // Record numbers count visible rows only: id 5 is the third of 1, 3 and 5.
    EXPECT_EQ(ds.RecNo(), 3);
    // Locate does not find rows hidden by the filter.
    EXPECT_FALSE(ds.Locate(QStringLiteral("id"), 4));

    struct Case { const char *expr; TFilterOptions options; std::vector<int> ids; };
    // amount was never filled, so "is null" holds for every row and "is not null" for none.
    // 'alpha*' matches "alphabet" only, until ignoring case adds "Alpha". In the last case the
    // doubled backslash puts \' into the filter, a quote inside an E text.
    const Case cases[] = {
        {"[name] = 'Beta'", {}, {5}},
        {"[name] = 'beta'", foCaseInsensitive, {2, 5}},
        {"[name] = 'alpha*'", {}, {4}},
        {"[name] = 'alpha*'", foNoPartialCompare, {}},
        {"[name] = 'alpha*'", foCaseInsensitive, {1, 4}},
        {"[id] >= 2 and [id] < 5", {}, {2, 3, 4}},
        {"id = 1 or (id > 3 and not [name] = 'Beta')", {}, {1, 4}},
        {"[id] <> '3'", {}, {1, 2, 4, 5}},
        {"[amount] is null and [id] = 2", {}, {2}},
        {"[amount] is not null", {}, {}},
        {"[name] = E'Gam\\'ma' or [name] = 'Gamma'", {}, {3}},
    };
    // The handler must go first, or its rule of odd ids would still hide rows 2 and 4 from the
    // expressions.
    ds.OnFilterRecord = nullptr;
    for (const Case &c : cases) {
        ds.SetFilterOptions(c.options);
        ds.SetFilter(QString::fromUtf8(c.expr));
        EXPECT_EQ(ids(), c.ids) << c.expr;
        // The count has to agree with what navigation shows.
        EXPECT_EQ(ds.RecordCount(), int(c.ids.size())) << c.expr;
    }
    ds.SetFilterOptions({});
    ds.SetFilter(QStringLiteral("[id] = 3"));
    // Each text breaks the syntax in its own way: a missing operand, an open quote, no operator,
    // an open parenthesis and something left over at the end.
    for (const char *bad : {"[id] =", "[id] = 'x", "[id] 3", "([id] = 1", "[id] = 1 2"})
        EXPECT_THROW(ds.SetFilter(QString::fromUtf8(bad)), EDatabaseError) << bad;
    // A refused filter leaves the previous one in force, both as text and in its effect on the
    // rows.
    EXPECT_EQ(s(ds.Filter()), "[id] = 3");
    EXPECT_EQ(ids(), (std::vector<int>{3}));
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 5);
}

TEST(BufDataset, LoadFromDatasetTakesStructureAndRows)
{
    TBufDataset answer;
    answer.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    answer.FieldDefs().Add(QStringLiteral("caption"), ftString, 8);
    answer.CreateDataset();
    for (int i = 1; i <= 3; ++i) {
        answer.Append();
        answer.Fields()[0]->SetAsInteger(i);
        answer.Fields()[1]->SetAsString(QStringLiteral("row %1").arg(i));
        answer.Post();
    }
    // Renamed after opening, so the loading dataset must take over the name in use and not the one
    // the column was created with.
    answer.Fields()[1]->SetFieldName(QStringLiteral("Название"));

    TBufDataset query;
    std::vector<std::string> log;
    // Logs the row count from inside the handler, to show that the rows are in place before
    // AfterOpen runs.
    query.AfterOpen = [&](TBufDataset &d) { log.push_back("open " + std::to_string(d.RecordCount())); };
    query.LoadFromDataset(answer);
    // The source was open before the load and is closed by it.
    EXPECT_FALSE(answer.Active());
    ASSERT_TRUE(query.Active());
    EXPECT_EQ(log, (std::vector<std::string>{"open 3"}));
    // In the source the rows were posted inserts that were never merged; here they count as
    // loaded.
    EXPECT_EQ(query.ChangeCount(), 0);
    EXPECT_EQ(query.UpdateStatus(), usUnmodified);
    ASSERT_NE(query.FindField(u"Название"), nullptr);
    EXPECT_EQ(query.FindField(u"Название")->Size(), 8);
    query.Last();
    EXPECT_EQ(query.FieldByName(u"id")->AsInteger(), 3);
    EXPECT_EQ(s(query.FieldByName(u"Название")->AsString()), "row 3");
    EXPECT_THROW(query.LoadFromDataset(answer), EDatabaseError); // only into a closed dataset
}

namespace {

// A dataset that, as a server-backed table does, sends the changed fields at
// post and leaves its own rows alone.
class ServerTable : public TBufDataset
{
public:
    std::vector<std::pair<QString, QVariant>> sent;

    void Post() override
    {
        // Runs before the state check, so that attached controls can still put their values into
        // the record.
        UpdateRecord();
        // Posting outside an edit is simply ignored here, whereas the base class raises an error.
        if (State() != dsEdit && State() != dsInsert)
            return;
        DataEvent(deCheckBrowseMode);
        DoBeforePost();
        // The only trace of the post: the state changes, but no row is written. It comes after
        // DoBeforePost, so an exception there leaves the edit open.
        SetState(dsBrowse);
        DoAfterPost();
    }

protected:
    void DoBeforePost() override
    {
        // The base step goes first, so whatever it changes in the record is already included in
        // the comparison below.
        TBufDataset::DoBeforePost();
        for (int i = 0; i < FieldCount(); ++i) {
            TField *fld = Fields()[i];
            // Only fields that differ from their old value are collected.
            if (fld->AsVariant() != fld->OldValue())
                sent.emplace_back(fld->FieldName(), fld->AsVariant());
        }
    }
};

} // namespace

TEST(BufDataset, DerivedPostCanSkipTheRowStore)
{
    ServerTable t;
    t.FieldDefs().Add(QStringLiteral("id"), ftInteger);
    t.FieldDefs().Add(QStringLiteral("name"), ftString, 20);
    t.CreateDataset();
    t.AppendRow({1, QStringLiteral("one")});
    t.AppendRow({2, QStringLiteral("two")});
    // Makes the two rows loaded ones, so that old values exist to compare with.
    t.MergeChangeLog();
    t.First();

    t.Edit();
    t.FieldByName(u"name")->SetAsString(QStringLiteral("uno"));
    t.Post();
    // id was not touched, so name is the only field sent.
    ASSERT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(s(t.sent[0].first), "name");
    EXPECT_EQ(s(t.sent[0].second.toString()), "uno");
    EXPECT_EQ(t.State(), dsBrowse);
    // The row store saw no change, so there is nothing to log.
    EXPECT_EQ(t.ChangeCount(), 0);
    // The edited values show until the record is read again from the rows.
    EXPECT_EQ(s(t.FieldByName(u"name")->AsString()), "uno");
    // Going to the other row and back reads the record from the row store again, which still holds
    // "one".
    t.Next();
    t.Prior();
    EXPECT_EQ(s(t.FieldByName(u"name")->AsString()), "one");
}

namespace {

// A dataset that fills itself from an answer when it opens.
class AnswerQuery : public TBufDataset
{
public:
    // Must be set before the dataset is opened; calling an empty std::function throws.
    std::function<std::unique_ptr<TBufDataset>()> fetch;
    int fetched = 0;

protected:
    void InternalOpen() override
    {
        ++fetched;
        auto answer = fetch();
        // The structure and rows have to be in place before the base class opens over them. The
        // answer itself is destroyed when this method ends.
        TakeDataFrom(*answer);
        TBufDataset::InternalOpen();
    }
};

} // namespace

TEST(BufDataset, InternalOpenCanFillFromAnAnswer)
{
    // Grows by one with each fetch and decides the number of rows, so a reused old answer would
    // show in the count.
    int generation = 0;
    AnswerQuery q;
    q.fetch = [&generation] {
        auto answer = std::make_unique<TBufDataset>();
        answer->FieldDefs().Add(QStringLiteral("n"), ftInteger);
        answer->CreateDataset();
        ++generation;
        for (int i = 0; i < generation; ++i)
            answer->AppendRow({i});
        return answer;
    };
    std::vector<std::string> log;
    q.AfterOpen = [&](TBufDataset &d) { log.push_back("open " + std::to_string(d.RecordCount())); };
    q.AfterScroll = [&](TBufDataset &d) { log.push_back("scroll " + std::to_string(d.RecNo())); };
    q.Open();
    // The row is already counted in AfterOpen, and the scroll to it comes after that event.
    EXPECT_EQ(log, (std::vector<std::string>{"open 1", "scroll 1"}));
    EXPECT_EQ(q.ChangeCount(), 0);
    q.Close();
    q.Open();
    // Each opening fetches again instead of showing the rows of the first time.
    EXPECT_EQ(q.fetched, 2);
    EXPECT_EQ(q.RecordCount(), 2);
    q.Last();
    // The second answer holds 0 and 1, so its last row has 1.
    EXPECT_EQ(q.FieldByName(u"N")->AsInteger(), 1);
}
