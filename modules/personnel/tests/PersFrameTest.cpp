// The contract between a personal file and its table frames, on small test
// frames hosted on a page control: binding, loading once, the change
// callback, the buttons, the collection's lookup, checks and saves.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "cxTreeList.h"
#include "perstabeditframeunit.h"
#include "perstabframeunit.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

// Stands in for a real table frame: each overridden operation counts or records its call and
// returns an answer the test has set, so a test can check what the base class called and how it
// reacted to refusal.
class TTestRowsFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TTestRowsFrame(QWidget *Owner = nullptr) : TPersonalTableFrame(Owner)
    {
        Grid = new TcxTreeList(this);
        Grid->setObjectName(QStringLiteral("Grid"));
        Grid->setOptionsData({});
        Column = Grid->CreateColumn();
        Column->setName(QStringLiteral("ValueColumn"));
        Grid->loaded();
    }
    TcxTreeList *Grid = nullptr;
    TcxTreeListColumn *Column = nullptr;
    // All operations succeed until a test says otherwise, so a test only sets the one answer it is
    // about.
    bool AppendResult = true, RemoveResult = true, ValidResult = true, LoadRaises = false;
    int Appends = 0, Removes = 0, Refreshes = 0, Loads = 0, Inits = 0;
    // LoadedFor takes the frame's own Mid at load time, SavedFor the key passed to Save. Keeping
    // them apart lets SaveAll be checked with a key that differs from Mid.
    QList<qint32> LoadedFor, SavedFor;
    QString BadValue;

    // The comma operator counts the call first and then yields the set answer, so a refused append
    // is counted too.
    bool AppendRow() override { return ++Appends, AppendResult; }
    bool RemoveRow() override { return ++Removes, RemoveResult; }
    void RefreshView() override { ++Refreshes; }
    void Load() override
    {
        // The count and the key are recorded before the throw, so a load that fails still shows up
        // in Loads.
        ++Loads;
        LoadedFor << Mid;
        if (LoadRaises)
            throw Exception(QStringLiteral("чтение не удалось"));
    }
    void Save(qint32 PersonKey) override { SavedFor << PersonKey; }
    bool Validate() override { return ValidResult; }
    bool ValidateRow(TcxTreeListNode *Node, TcxTreeListColumn *&Col, QString &Message) override
    {
        // A row is refused only when its cell equals BadValue; "б" among "а", "б", "в" refuses the
        // second row.
        if (Node->getValue(Column->ItemIndex()).toString() != BadValue)
            return true;
        // Col is passed by reference and tells ValidateRows which column to focus; Message becomes
        // the text of its box.
        Col = Column;
        Message = QStringLiteral("Неверное значение ") + BadValue;
        return false;
    }
    void Init(qint32 PersonKey, bool ReadOnly, TqdmTable *People, TqdmTable *PersonalFile, QWidget *Tab,
              TChangeEvent Change) override
    {
        // Counting here shows whether the collection binds a frame again; the base Init still does
        // the real work.
        ++Inits;
        TPersonalTableFrame::Init(PersonKey, ReadOnly, People, PersonalFile, Tab, std::move(Change));
    }
};

// Adds no behaviour. It gives the collection a second class to tell apart, and one that is also a
// TTestRowsFrame, which matters when frames are looked up by base class.
class TOtherRowsFrame : public TTestRowsFrame
{
    Q_OBJECT
public:
    explicit TOtherRowsFrame(QWidget *Owner = nullptr) : TTestRowsFrame(Owner) {}
};

// Overrides nothing, so calls reach the base class's own versions of the operations.
class TBareRowsFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TBareRowsFrame(QWidget *Owner = nullptr) : TPersonalTableFrame(Owner) {}
};

// The edit variant: ChangeRow gives the set answer and Refetches counts how often the edited row
// was read again.
class TTestEditRowsFrame : public TPersonalEditFrame
{
    Q_OBJECT
public:
    explicit TTestEditRowsFrame(QWidget *Owner = nullptr) : TPersonalEditFrame(Owner) {}
    bool ChangeResult = true;
    int Refetches = 0;
    bool ChangeRow() override { return ChangeResult; }
    void RefreshEditedRow() override { ++Refetches; }
};

namespace {

class PersFrames : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        host = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(host.get());
        pages = new QTabWidget(host.get());
        l->addWidget(pages);
        first = new QWidget(pages);
        second = new QWidget(pages);
        third = new QWidget(pages);
        pages->addTab(first, QStringLiteral("Первая"));
        pages->addTab(second, QStringLiteral("Вторая"));
        pages->addTab(third, QStringLiteral("Третья"));
        // The collection gets plain pointers to the host and the page control, so both must exist
        // before it and outlive it.
        frames = std::make_unique<TPersFrameCollection>(host.get(), pages);
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the collection goes while the host and pages
        // it points to are still alive. Deleting the host then deletes the page control and its
        // pages.
        boxes.reset();
        frames.reset();
        host.reset();
        ModuleTest::TearDown();
    }
    // Gives each box seen so far as "title:text", for example "Подтверждение:Удалить запись?", in
    // the order the driver reports them.
    QStringList shown() const
    {
        QStringList out;
        for (const auto &b : boxes->seen())
            out << b.title + QLatin1Char(':') + b.text;
        return out;
    }
    std::unique_ptr<xp::testing::ModalDriver> boxes;
    std::unique_ptr<QWidget> host;
    // Owned by the host through Qt parentage, so these pointers must not be deleted here or used
    // after host.reset().
    QTabWidget *pages = nullptr;
    QWidget *first = nullptr, *second = nullptr, *third = nullptr;
    std::unique_ptr<TPersFrameCollection> frames;
    // Raised by the change callbacks the tests pass to Init or GetFrame. GoogleTest builds a new
    // fixture for each test, so it starts from 0 each time.
    int changes = 0;
};

TEST_F(PersFrames, InitBindsWithoutLoadingAndDisablesThePanelWhenReadOnly)
{
    // The frame is a local with a page as parent. It is destroyed at the end of the test body,
    // before TearDown deletes the host, and leaves its parent's child list then, so it is not
    // deleted twice.
    TTestRowsFrame frame(first);
    // Both flags are raised first, so the checks below prove that Init clears them and do not just
    // see default values.
    frame.Modified = frame.Loaded = true;
    frame.Init(12, true, nullptr, nullptr, first, [this] { ++changes; });
    EXPECT_FALSE(frame.Panel2->isEnabled());
    EXPECT_EQ(frame.Mid, 12);
    EXPECT_EQ(frame.TabSheet, first);
    EXPECT_FALSE(frame.Modified);
    EXPECT_FALSE(frame.Loaded);
    EXPECT_EQ(frame.Loads, 0);
    // Binding the same frame again without read-only must enable the panel again, and an empty
    // callback is accepted.
    frame.Init(13, false, nullptr, nullptr, second, {});
    EXPECT_TRUE(frame.Panel2->isEnabled());
    EXPECT_EQ(frame.AddRow->text(), QStringLiteral("Добавить строку"));
    EXPECT_EQ(frame.DeleteRow->text(), QStringLiteral("Удалить строку"));
}

TEST_F(PersFrames, EnsureLoadedLoadsOnceAndAgainAfterInit)
{
    TTestRowsFrame frame(first);
    frame.Init(12, false, nullptr, nullptr, first, {});
    frame.EnsureLoaded();
    frame.SetModified();
    // The second call must neither load again nor drop the unsaved mark: Loads stays 1 and
    // Modified stays true.
    frame.EnsureLoaded();
    EXPECT_EQ(frame.Loads, 1);
    EXPECT_TRUE(frame.Modified);
    // Init clears Loaded, so the next EnsureLoaded reads again, now for key 14.
    frame.Init(14, false, nullptr, nullptr, first, {});
    frame.EnsureLoaded();
    EXPECT_EQ(frame.LoadedFor, (QList<qint32>{12, 14}));
    EXPECT_TRUE(frame.Loaded);
    EXPECT_FALSE(frame.Modified);
}

TEST_F(PersFrames, ALoadThatRaisesLeavesTheFrameUnloaded)
{
    TTestRowsFrame frame(first);
    frame.Init(12, false, nullptr, nullptr, first, {});
    frame.LoadRaises = true;
    // The exception must reach the caller and Loaded must stay false; otherwise the retry below
    // would be skipped and the frame would stay empty.
    EXPECT_THROW(frame.EnsureLoaded(), Exception);
    EXPECT_FALSE(frame.Loaded);
    frame.LoadRaises = false;
    frame.EnsureLoaded();
    // One failed and one successful attempt.
    EXPECT_EQ(frame.Loads, 2);
}

TEST_F(PersFrames, ButtonsMarkModifiedOnlyWhenTheOperationDidSomething)
{
    TTestRowsFrame frame(first);
    frame.Init(12, false, nullptr, nullptr, first, [this] { ++changes; });
    frame.AppendResult = false;
    frame.AddRow->click();
    EXPECT_FALSE(frame.Modified);
    EXPECT_EQ(changes, 0);
    frame.AppendResult = true;
    frame.AddRow->click();
    EXPECT_TRUE(frame.Modified);
    EXPECT_EQ(changes, 1);
    // Only the successful append refreshed the view; the refused one before it did not.
    EXPECT_EQ(frame.Refreshes, 1);

    // Cleared by hand so the deletions start from an unmodified frame. The callback count keeps
    // its 1, which is why the end of the test expects 2.
    frame.Modified = false;
    // No focused row: the question still comes; "Нет" removes nothing.
    boxes->press(QStringLiteral("Нет"));
    frame.DeleteRowClick();
    EXPECT_EQ(frame.Removes, 0);
    // "Да" lets RemoveRow run, but it reports that nothing was removed, so Modified must stay
    // false.
    boxes->press(QStringLiteral("Да"));
    frame.RemoveResult = false;
    frame.DeleteRowClick();
    EXPECT_EQ(frame.Removes, 1);
    EXPECT_FALSE(frame.Modified);
    boxes->press(QStringLiteral("Да"));
    frame.RemoveResult = true;
    frame.DeleteRowClick();
    EXPECT_TRUE(frame.Modified);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Подтверждение:Удалить запись?"),
                                    QStringLiteral("Подтверждение:Удалить запись?"),
                                    QStringLiteral("Подтверждение:Удалить запись?")}));
}

TEST_F(PersFrames, EditRowRefetchesWithoutMarkingModified)
{
    TTestEditRowsFrame frame(first);
    frame.Init(12, false, nullptr, nullptr, first, [this] { ++changes; });
    EXPECT_EQ(frame.AddRow->text(), QStringLiteral("Добавить"));
    EXPECT_EQ(frame.DeleteRow->text(), QStringLiteral("Удалить"));
    EXPECT_EQ(frame.EditRow->text(), QStringLiteral("Изменить"));
    frame.EditRow->click();
    EXPECT_EQ(frame.Refetches, 1);
    frame.ChangeResult = false;
    // The refused change leaves Refetches at 1, so the row is read again only after a change that
    // went through.
    frame.EditRowClick();
    EXPECT_EQ(frame.Refetches, 1);
    EXPECT_FALSE(frame.Modified);
    EXPECT_EQ(changes, 0);
}

TEST_F(PersFrames, OperationsNotOverriddenRaiseNamingFrameAndOperation)
{
    TBareRowsFrame frame(first);
    // Returns the text of the Exception the call raises, or an empty string if it raises nothing,
    // so an operation that quietly does nothing fails the comparisons below.
    const auto message = [](const std::function<void()> &Call) {
        try {
            Call();
        } catch (const Exception &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { frame.AppendRow(); }), QStringLiteral("TBareRowsFrame: операция AppendRow не реализована"));
    EXPECT_TRUE(message([&] { frame.Save(3); }).contains(QLatin1String("Save")));
    EXPECT_TRUE(message([&] { frame.Load(); }).contains(QLatin1String("TBareRowsFrame")));
    // Validate is the exception among the base operations: without an override it accepts.
    EXPECT_TRUE(frame.Validate());
    TPersonalEditFrame edit(first);
    // The message carries the name of the object's actual class, here the edit base class itself.
    EXPECT_EQ(message([&] { edit.ChangeRow(); }),
              QStringLiteral("TPersonalEditFrame: операция ChangeRow не реализована"));
}

TEST_F(PersFrames, ValidateRowsFocusesTheRowAndShowsItsTab)
{
    TTestRowsFrame frame(third);
    frame.Init(12, false, nullptr, nullptr, third, {});
    for (const char *v : {"а", "б", "в"})
        frame.Grid->Add()->setValue(frame.Column->ItemIndex(), QString::fromUtf8(v));
    // No row holds this value, so validation walks the whole grid and passes without a box.
    frame.BadValue = QStringLiteral("х");
    EXPECT_TRUE(frame.ValidateRows(frame.Grid));
    // A frame without a grid counts as valid.
    EXPECT_TRUE(frame.ValidateRows(nullptr));
    frame.BadValue = QStringLiteral("б");
    // Starts on another tab, so finding the third one current afterwards proves that ValidateRows
    // switched to it.
    pages->setCurrentIndex(0);
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(frame.ValidateRows(frame.Grid));
    EXPECT_EQ(pages->currentWidget(), third);
    EXPECT_EQ(frame.Grid->GetFocusedNode(), frame.Grid->GetFirstNode()->GetNext());
    EXPECT_EQ(frame.Grid->GetFocusedColumn(), frame.Column);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Внимание:Неверное значение б")});
}

TEST_F(PersFrames, GetFrameMakesOneFramePerClassAndNeverInitialisesItAgain)
{
    auto *a = frames->GetFrame<TTestRowsFrame>(12, false, nullptr, nullptr, first, first, [this] { ++changes; });
    EXPECT_EQ(a->parentWidget(), first);
    EXPECT_EQ(a->Loads, 1);
    EXPECT_TRUE(a->Loaded);
    // Every argument differs from the first call, yet the frame is returned as it was: no second
    // Init or load, and Mid stays 12.
    auto *again = frames->GetFrame<TTestRowsFrame>(99, true, nullptr, nullptr, second, second, {});
    EXPECT_EQ(again, a);
    EXPECT_EQ(a->Inits, 1);
    EXPECT_EQ(a->Loads, 1);
    EXPECT_EQ(a->Mid, 12);
    // A base-class frame does not answer a request for the derived class, so a second frame is
    // made.
    auto *b = frames->GetFrame<TOtherRowsFrame>(12, false, nullptr, nullptr, second, second, {});
    EXPECT_NE(static_cast<TTestRowsFrame *>(b), a);
    EXPECT_EQ(frames->Frames.size(), 2);
    // The callback from the first request is still the one in force; the empty one passed later
    // did not replace it.
    a->SetModified();
    EXPECT_EQ(changes, 1);
    // A frame of a derived class answers a request for its base class.
    TPersFrameCollection derivedFirst(host.get(), pages);
    auto *derived = derivedFirst.GetFrame<TOtherRowsFrame>(12, false, nullptr, nullptr, third, third, {});
    EXPECT_EQ(derivedFirst.GetFrame<TTestRowsFrame>(12, false, nullptr, nullptr, third, third, {}), derived);
}

TEST_F(PersFrames, ValidateAllStopsAtTheFirstRefusalAndShowsItsTab)
{
    // The base-class frame has to be requested first. In the other order the request for
    // TTestRowsFrame would return the TOtherRowsFrame already there, and both pointers would be
    // one frame.
    auto *a = frames->GetFrame<TTestRowsFrame>(12, false, nullptr, nullptr, second, second, {});
    auto *b = frames->GetFrame<TOtherRowsFrame>(12, false, nullptr, nullptr, third, third, {});
    ASSERT_NE(static_cast<TTestRowsFrame *>(b), a);
    pages->setCurrentIndex(0);
    EXPECT_TRUE(frames->ValidateAll());
    EXPECT_EQ(pages->currentIndex(), 0);
    // Both frames refuse, so ending on the second tab, not the third, shows that the check stopped
    // at the first refusal.
    a->ValidResult = false;
    b->ValidResult = false;
    EXPECT_FALSE(frames->ValidateAll());
    EXPECT_EQ(pages->currentWidget(), second);
}

TEST_F(PersFrames, SaveAllSavesModifiedFramesWithTheGivenKey)
{
    // Key 0 at binding and 345 at saving show that SaveAll passes on its argument and not the
    // frame's Mid.
    auto *a = frames->GetFrame<TTestRowsFrame>(0, false, nullptr, nullptr, second, second, {});
    auto *b = frames->GetFrame<TOtherRowsFrame>(0, false, nullptr, nullptr, third, third, {});
    b->SetModified();
    frames->SaveAll(345);
    EXPECT_TRUE(a->SavedFor.isEmpty());
    EXPECT_EQ(b->SavedFor, QList<qint32>{345});
    // SaveAll itself neither clears the mark nor rebinds the frame to the new key.
    EXPECT_TRUE(b->Modified);
    EXPECT_EQ(b->Mid, 0);
}

} // namespace

#include "PersFrameTest.moc"
