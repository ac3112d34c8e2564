// The awards frame and the award chooser against the real data service, on
// a small host page: loading, the replace-all save, adding and editing
// through the chooser, the row checks; the chooser's list and grid.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "StringList.h"
#include "awardframeunit.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpAwardsChooseFormUnit.h"
#include "xpDataModuleUnit.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// 9701 born 1980-04-12 holds a state award (classifier key 9811, now
// renamed), a departmental one of section 66 and one typed by hand; 9702
// has none. Section 55 is idrazdel 11, 66 is 12, 67 is 13; 9819 lies in
// section '34'.
const char *const AwardsFixture =
    "insert into people (mid, lastname, firstname, patronymic) values"
    " (9701, 'Андреев', 'Павел', 'Сергеевич'), (9702, 'Белова', 'Анна', 'Игоревна');"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, birthday) values"
    " (9751, 9701, 'Работает', '1980-04-12'), (9752, 9702, 'Работает', '1990-09-09');"
    "insert into okin (idokin, code, name, idrazdel) values"
    " (9811, '1010', 'Орден Мужества (новое название)', 11),"
    " (9812, '1020', 'Медаль «За отвагу»', 11),"
    " (9813, '2010', 'Медаль «За отличие в военной службе»', 12),"
    " (9814, '3010', 'Медаль «Ветеран труда» СССР', 13),"
    " (9819, '01', 'Высшее образование - бакалавриат', 1);"
    "insert into awardkind (id, name) values (9901, 'Орден'), (9902, 'Медаль'), (9903, 'Знак');"
    "insert into xp_teacher_awards (mid, name, docname, docnum, docdate, idokin, codeokinhand, acting_mo,"
    " idawardkind, reason) values"
    " (9701, 'Орден Мужества', 'Указ Президента РФ', '112', '2005-06-01', 9811, null, true, 9901,"
    " 'За мужество при выполнении задачи'),"
    " (9701, 'Медаль «За отличие в военной службе»', 'Приказ МО РФ', '45', '2010-02-23', 9813, null, false, 9902,"
    " null),"
    " (9701, 'Грамота главкома', 'Приказ главкома', '7', null, 0, 'Р-17', false, null, 'За успехи в обучении');";

// Each test starts from freshly run fixture SQL and gets one frame through frameFor. Its members
// serve three ends: the Qt page the frame lives on, the one-record table the frame is given, and
// the driver that answers modal windows. Answers must be queued in boxes before the call that
// opens a window, because that call does not return until the window closes.
class AwardFrames : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // A failed insert stops here with the SQL error as the message, and googletest then skips
        // the test body. The members below stay null in that case, which the resets in TearDown
        // accept.
        const QString error = db().errorOf(QString::fromUtf8(AwardsFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Only the host is owned by a smart pointer. The page control, the tab and the frame later
        // put on it are Qt children that die with it, so pages and tab must never be deleted by
        // hand.
        host = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(host.get());
        pages = new QTabWidget(host.get());
        l->addWidget(pages);
        tab = new QWidget(pages);
        pages->addTab(tab, QStringLiteral("Награды"));
        file = std::make_unique<TqdmTable>();
        file->SetConnection(dm().qdmConnection());
        file->SetTableName(QStringLiteral("xp_personal_file"));
        file->KeyField = QStringLiteral("xp_pf_id");
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    // The order matters: the host goes before the table, because the frame inside it was handed a
    // raw pointer to that table in Init. The base class comes last, after everything built on its
    // connection is gone.
    void TearDown() override
    {
        boxes.reset();
        host.reset();
        file.reset();
        ModuleTest::TearDown();
    }
    // Builds the frame over the personal file record FileId of person Mid, with its awards already
    // loaded. The two numbers must belong together, such as 9701 with 9751, since the birthday
    // comes from the record and the awards from the person. Call it once per test: a widget that
    // already has a layout refuses a second one.
    TPersonalAwardsFrame *frameFor(qint32 Mid, qint32 FileId)
    {
        // The table is closed while the key filter changes and reopened after it, so that the
        // frame finds the requested record current.
        file->SetActive(false);
        file->SetKeyFilter(QString::number(FileId));
        file->SetActive(true);
        auto *f = new TPersonalAwardsFrame(tab);
        tab->setLayout(new QVBoxLayout);
        tab->layout()->addWidget(f);
        // The last argument is the frame's way to tell its owner about a change. Here it only
        // counts calls, so a test can check both that the owner was told and how often.
        f->Init(Mid, false, nullptr, file.get(), tab, [this] { ++changes; });
        f->EnsureLoaded();
        return f;
    }
    static QString cell(TPersonalAwardsFrame *f, TcxTreeListNode *n, TcxTreeListColumn *c)
    {
        return n->GetDisplayText(c);
    }
    static std::string text(const QStringList &Lines) { return Lines.join(u'\n').toStdString(); }
    // Turns the grid into one line per award, ten displayed cells joined by a bar, so that a
    // mismatch prints as readable text. An empty cell keeps its place: a hand-typed award without
    // a date shows two bars in a row after its number.
    static QStringList rows(TPersonalAwardsFrame *f)
    {
        QStringList out;
        for (TcxTreeListNode *n = f->AwardsGrid->GetFirstNode(); n; n = n->GetNext()) {
            QStringList r;
            for (TcxTreeListColumn *c :
                 {f->AwardsGridColumnIdOkin, f->AwardsGridColumnCode, f->AwardsNameColumn, f->AwardsDocNameColumn,
                  f->AwardsDocNumColumn, f->AwardsDocDateColumn, f->AwardsGridColumnActingMO,
                  f->AwardsGridColumnKind, f->AwardsGridColumnDirection, f->AwardsReasonColumn})
                r << cell(f, n, c);
            out << r.join(u'|');
        }
        // Sorting makes the result independent of the grid's own row order. The key is the first
        // cell, so lines starting with "0|" come before "9811|" and expected lists must be written
        // in that order.
        out.sort();
        return out;
    }
    // Reads the table itself, past the frame, as one string with the awards ordered by name. The
    // columns that the tests leave null are replaced by '-' because concat_ws skips nulls, which
    // would shift the later values one place left. A person without awards gives an empty string.
    QString stored(qint32 Mid)
    {
        return scalar(QStringLiteral(
                          "select coalesce(string_agg(concat_ws('|', name, docname, docnum, coalesce(docdate::text,"
                          " '-'), idokin, coalesce(codeokinhand, '-'), acting_mo, coalesce(idawardkind::text, '-'),"
                          " coalesce(reason, '-')), ';' order by name), '') from xp_teacher_awards where mid = %1")
                          .arg(Mid));
    }
    // Scripts the chooser: on its list item, optionally typing the manual
    // code and name, then presses a button.
    void chooser(int Item, const QString &Press, const QString &Code = {}, const QString &Name = {})
    {
        // The lambda runs only when the window opens, after this method has returned, so it
        // captures its arguments by value. A failed cast leaves the lambda before the button is
        // pressed.
        boxes->then([Item, Press, Code, Name](QWidget *w) {
            auto *c = qobject_cast<TxpAwardsChooseForm *>(w);
            ASSERT_TRUE(c);
            // Item -1 deselects the list, while anything lower, such as the -2 used for
            // cancelling, leaves the choice the form made itself.
            if (Item >= -1)
                c->cxComboBoxCatalogsAdwards->setCurrentIndex(Item);
            // Null, the default, means "do not touch the field". An empty string that is not null
            // would still be typed and clear it.
            if (!Code.isNull())
                c->EditCode->setText(Code);
            if (!Name.isNull())
                c->EditTextAward->setText(Name);
            xp::testing::clickButton(w, Press);
        });
    }
    std::unique_ptr<QWidget> host;
    QTabWidget *pages = nullptr;
    QWidget *tab = nullptr;
    std::unique_ptr<TqdmTable> file;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
    int changes = 0;
};

// A classifier award shows the classifier's present name and code, not the name stored with it:
// the row saved as 'Орден Мужества' appears with the renamed text. A hand-typed one has key 0,
// shows its own code and has no direction.
TEST_F(AwardFrames, LoadShowsClassifierAndHandTypedAwardsAndTheKinds)
{
    TPersonalAwardsFrame *f = frameFor(9701, 9751);
    EXPECT_EQ(text(rows(f)),
              text({"0|Р-17|Грамота главкома|Приказ главкома|7||Нет|||За успехи в обучении",
                           "9811|1010|Орден Мужества (новое название)|Указ Президента РФ|112|01.06.2005|Да|Орден|"
                           "Государственные награды|За мужество при выполнении задачи",
                           "9813|2010|Медаль «За отличие в военной службе»|Приказ МО РФ|45|23.02.2010|Нет|Медаль|"
                           "Ведомственные награды|"}));
    // The kinds come sorted by name, not by id: 'Знак' has the highest id, 9903, yet stands first.
    // Each entry carries its id as the attached object.
    const TStringList &kinds = f->AwardsGridColumnKind->Properties()->Items();
    ASSERT_EQ(kinds.Count(), 3);
    EXPECT_EQ(QStringList({kinds.Strings(0), kinds.Strings(1), kinds.Strings(2)}),
              QStringList({"Знак", "Медаль", "Орден"}));
    EXPECT_EQ(xp::objectToInt(kinds.Objects(0)), 9903);
    EXPECT_FALSE(f->Modified);
    EXPECT_EQ(changes, 0);
    // An edit in place marks the frame modified and tells the owner.
    f->AwardsGrid->OnEdited()(f->AwardsGrid, f->AwardsReasonColumn);
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(changes, 1);
    // The kind list follows the table at every load.
    scalar(QStringLiteral("insert into awardkind (id, name) values (9904, 'Грамота')"));
    f->Load();
    // 'Грамота' sorts before 'Знак', so the kind inserted last must now stand first. Its presence
    // also shows that a second load reads the kinds again.
    EXPECT_EQ(f->AwardsGridColumnKind->Properties()->Items().Strings(0), QStringLiteral("Грамота"));
}

// Save writes only a modified frame, and then the grid as a whole becomes the person's stored
// awards. The test checks the gate first, then how each odd cell value is converted on the way to
// the table.
TEST_F(AwardFrames, SaveReplacesTheRowsWithTheCurrentNamesAndDropsBlankOnes)
{
    TPersonalAwardsFrame *f = frameFor(9701, 9751);
    // Not modified: nothing is written.
    scalar(QStringLiteral("update xp_teacher_awards set reason = 'не тронуто' where mid = 9701 and idokin = 9813"));
    // The reason was changed directly in the table while the frame still holds the old one. Had
    // this call written anything, the marker text would be gone.
    f->Save(9701);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_awards where reason = 'не тронуто'")),
              QStringLiteral("1"));
    // A name of spaces counts as blank, so this row is not stored: three loaded awards plus the
    // hand-typed one below make the four counted later.
    TcxTreeListNode *blank = f->AwardsGrid->Add();
    blank->setValue(f->AwardsNameColumn->ItemIndex(), QStringLiteral("   "));
    TcxTreeListNode *hand = f->AwardsGrid->Add();
    hand->setValue(f->AwardsGridColumnIdOkin->ItemIndex(), QStringLiteral("0"));
    hand->setValue(f->AwardsGridColumnCode->ItemIndex(), QStringLiteral("Н-1"));
    hand->setValue(f->AwardsNameColumn->ItemIndex(), QStringLiteral("Нагрудный знак"));
    // Longer than what is kept: the stored text is expected to be cut to 255 characters instead of
    // making the insert fail.
    hand->setValue(f->AwardsDocNameColumn->ItemIndex(), QString(300, QChar(u'д')));
    hand->setValue(f->AwardsDocNumColumn->ItemIndex(), QStringLiteral("№ 5"));
    // February has no 31st day, so the cell cannot become a date and is expected as null, shown as
    // '-'.
    hand->setValue(f->AwardsDocDateColumn->ItemIndex(), QStringLiteral("31.02.2020"));
    // The flag is stored as false for this lower-case text, while the loaded row showing 'Да' is
    // stored as true. The comparison depends on case.
    hand->setValue(f->AwardsGridColumnActingMO->ItemIndex(), QStringLiteral("да"));
    f->SetModified();
    f->Save(9701);
    // Besides the conversions, this shows what the save refreshes: the classifier rows had a null
    // codeokinhand and now hold 1010 and 2010, and the renamed award is stored under its new name.
    // The award 9813 has '-' as its reason, because the grid never saw the text put in behind it.
    EXPECT_EQ(stored(9701).toStdString(),
              (QStringLiteral("Грамота главкома|Приказ главкома|7|-|0|Р-17|f|-|За успехи в обучении;"
                             "Медаль «За отличие в военной службе»|Приказ МО РФ|45|2010-02-23|9813|2010|f|9902|-;"
                             "Нагрудный знак|")
                  + QString(255, QChar(u'д'))
                  + QStringLiteral("|№ 5|-|0|Н-1|f|-|-;"
                                   "Орден Мужества (новое название)|Указ Президента РФ|112|2005-06-01|9811|1010|t|"
                                   "9901|За мужество при выполнении задачи")).toStdString());
    // The row the frame still holds wins over the reason changed behind it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_awards where mid = 9701")), QStringLiteral("4"));
    // Saving for another key copies the rows there and leaves these alone.
    f->Save(9702);
    // This save writes although SetModified was not called again after the first one, so a
    // successful save does not stop the next from writing.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_awards where mid = 9702")), QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_awards where mid = 9701")), QStringLiteral("4"));
}

// Saving replaces all rows, so an error halfway could cost the person every award. The stored text
// must be identical before and after, which requires the removal and the inserts to succeed or
// fail together.
TEST_F(AwardFrames, AFailingInsertLeavesTheStoredRowsUnchanged)
{
    TPersonalAwardsFrame *f = frameFor(9701, 9751);
    const QString before = stored(9701);
    TcxTreeListNode *bad = f->AwardsGrid->Add();
    bad->setValue(f->AwardsNameColumn->ItemIndex(), QStringLiteral("Медаль без вида"));
    // The kind cell normally leads to a numeric id. This text cannot, and since the name is filled
    // in the row is not skipped as blank but reaches the failing insert.
    bad->setValue(f->AwardsGridColumnKind->ItemIndex(), QStringLiteral("не число"));
    f->SetModified();
    EXPECT_ANY_THROW(f->Save(9701));
    EXPECT_EQ(stored(9701), before);
}

TEST_F(AwardFrames, AppendRowRunsTheChooserAndDropsTheRowWhenCancelled)
{
    TPersonalAwardsFrame *f = frameFor(9702, 9752);
    // Item -2 and null texts leave the form as it opened, so only the cancel button acts.
    chooser(-2, QStringLiteral("Отменить"));
    f->AddRow->click();
    // The new row is gone again, and unlike a cancelled double click on an existing award,
    // cancelling here leaves the frame unmodified.
    EXPECT_EQ(f->AwardsGrid->GetRowsCount(), 0);
    EXPECT_FALSE(f->Modified);

    // A classifier award of section 66: the chooser's first list item is 55.
    boxes->then([](QWidget *w) {
        auto *c = qobject_cast<TxpAwardsChooseForm *>(w);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->cxComboBoxCatalogsAdwards->currentIndex(), 0);
        c->cxComboBoxCatalogsAdwards->setCurrentIndex(1);
        // The fixture has a single award in section 66. The count proves that changing the list
        // item refilled the grid, and it makes the choice below unambiguous.
        ASSERT_EQ(c->AwardsGrid->GetRowsCount(), 1);
        xp::testing::clickButton(w, QStringLiteral("Выбрать"));
    });
    f->AddRow->click();
    // By hand: the kind is guessed from the name ("медаль" before "Орден" in name order).
    chooser(TxpAwardsChooseForm::ManualIndex, QStringLiteral("Выбрать"), QStringLiteral("Р-9"),
            QStringLiteral("Юбилейная медаль и орденская лента"));
    f->AddRow->click();
    // Zero means that each of the three clicks opened its chooser and used up its script.
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_TRUE(f->Modified);
    // The classifier award gets its kind the same way as the typed one, from the word 'Медаль' in
    // its name. Only the classifier award has a direction.
    EXPECT_EQ(text(rows(f)), text({"0|Р-9|Юбилейная медаль и орденская лента||||Нет|Медаль||",
                                    "9813|2010|Медаль «За отличие в военной службе»||||Нет|Медаль|"
                                    "Ведомственные награды|"}));
    // Removing takes the focused row; with no row there is nothing to remove.
    f->AwardsGrid->SetFocusedNode(f->AwardsGrid->GetFirstNode());
    EXPECT_TRUE(f->RemoveRow());
    EXPECT_EQ(f->AwardsGrid->GetRowsCount(), 1);
    // No node is focused by the test before this second call, so the focus must have passed to the
    // remaining row by itself.
    EXPECT_TRUE(f->RemoveRow());
    EXPECT_EQ(f->AwardsGrid->GetRowsCount(), 0);
    EXPECT_FALSE(f->RemoveRow());
    // Adding and removing touched only the grid. Without a call to Save nothing reaches the table.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_awards where mid = 9702")), QStringLiteral("0"));
}

TEST_F(AwardFrames, ADoubleClickEditsTheAwardAndMarksModifiedEvenWhenCancelled)
{
    TPersonalAwardsFrame *f = frameFor(9701, 9751);
    TcxTreeListNode *hand = nullptr;
    // The row is found by its displayed code, as the test should not rely on where the grid puts
    // it. 'Р-17' occurs once in the fixture.
    for (TcxTreeListNode *n = f->AwardsGrid->GetFirstNode(); n; n = n->GetNext())
        if (n->GetDisplayText(f->AwardsGridColumnCode) == u"Р-17")
            hand = n;
    ASSERT_TRUE(hand);
    f->AwardsGrid->SetFocusedNode(hand);
    boxes->then([](QWidget *w) {
        auto *c = qobject_cast<TxpAwardsChooseForm *>(w);
        ASSERT_TRUE(c);
        // A hand-typed award opens in manual entry with its code and name.
        EXPECT_EQ(c->cxComboBoxCatalogsAdwards->currentIndex(), TxpAwardsChooseForm::ManualIndex);
        EXPECT_EQ(c->EditCode->text(), QStringLiteral("Р-17"));
        EXPECT_EQ(c->EditTextAward->text(), QStringLiteral("Грамота главкома"));
        EXPECT_FALSE(c->AwardsGrid->isVisibleTo(c));
        EXPECT_TRUE(c->EditCode->isVisibleTo(c));
        xp::testing::clickButton(w, QStringLiteral("Отменить"));
    });
    f->AwardsGridDblClick();
    EXPECT_TRUE(f->Modified);
    // One call to the owner for one double click, even though the chooser was cancelled and the
    // award's name stays as it was.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(hand->GetDisplayText(f->AwardsNameColumn), QStringLiteral("Грамота главкома"));

    // Picking a classifier award instead: key, code, name and direction change.
    boxes->then([](QWidget *w) {
        auto *c = qobject_cast<TxpAwardsChooseForm *>(w);
        ASSERT_TRUE(c);
        // Item 2 is section 67, whose only fixture award is 9814, so the focused node needs no
        // further selection.
        c->cxComboBoxCatalogsAdwards->setCurrentIndex(2);
        xp::testing::clickButton(w, QStringLiteral("Выбрать"));
    });
    f->AwardsGridDblClick();
    // The row is changed in place, through the same node pointer. Its kind was empty and is now
    // taken from the new name; section 67 shows the same direction as section 66.
    EXPECT_EQ(QStringList({hand->GetDisplayText(f->AwardsGridColumnIdOkin), hand->GetDisplayText(f->AwardsGridColumnCode),
                           hand->GetDisplayText(f->AwardsNameColumn), hand->GetDisplayText(f->AwardsGridColumnDirection),
                           hand->GetDisplayText(f->AwardsGridColumnKind)}),
              QStringList({"9814", "3010", "Медаль «Ветеран труда» СССР", "Ведомственные награды", "Медаль"}));
}

// One grid row and the message ValidateRow must give for it. The expected column is not listed,
// because the test derives it from the message.
struct RowCase
{
    const char *label;
    const char *name;
    const char *date; // text of the date cell; nullptr: none
    const char *message; // "" passes
};

class AwardRows : public AwardFrames, public ::testing::WithParamInterface<RowCase>
{
};

TEST_P(AwardRows, ValidateRowChecksTheNameAndTheDateAgainstTheBirthday)
{
    const RowCase &c = GetParam();
    // Person 9702 was born on 1990-09-09, the day the dates in the cases are measured against.
    TPersonalAwardsFrame *f = frameFor(9702, 9752);
    TcxTreeListNode *n = f->AwardsGrid->Add();
    n->setValue(f->AwardsNameColumn->ItemIndex(), QString::fromUtf8(c.name));
    // Without this check a missing date could not be told from an empty one: here the cell is left
    // unset.
    if (c.date)
        n->setValue(f->AwardsDocDateColumn->ItemIndex(), QString::fromUtf8(c.date));
    TcxTreeListColumn *column = nullptr;
    QString message;
    const bool ok = f->ValidateRow(n, column, message);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    EXPECT_EQ(ok, message.isEmpty());
    const QString expected = QString::fromUtf8(c.message);
    // A passing row must leave the column null. Otherwise the name message points to the name
    // column and the other message to the date column, so a case with a new message needs a branch
    // here.
    EXPECT_EQ(column, expected.isEmpty()                 ? nullptr
                      : expected == u"Укажите название." ? f->AwardsNameColumn
                                                         : f->AwardsDocDateColumn);
}

// The limit is inclusive: 08.09.1990 is one day before the birthday and fails, 09.09.1990 equals
// it and passes. Text that is no date, such as 32.13.1980, is not compared at all and passes, even
// with a year before the birth.
INSTANTIATE_TEST_SUITE_P(
    Cases, AwardRows,
    ::testing::Values(RowCase{"noDate", "Медаль", nullptr, ""},
                      RowCase{"blankName", "  ", "01.01.2000", "Укажите название."},
                      RowCase{"beforeBirth", "Медаль", "08.09.1990", "Дата документа меньше даты рождения"},
                      RowCase{"onBirthday", "Медаль", "09.09.1990", ""},
                      RowCase{"notADate", "Медаль", "32.13.1980", ""}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(AwardFrames, ValidateFocusesTheFailingRowAndWarns)
{
    TPersonalAwardsFrame *f = frameFor(9701, 9751);
    TcxTreeListNode *n = f->AwardsGrid->Add();
    n->setValue(f->AwardsNameColumn->ItemIndex(), QStringLiteral("Медаль"));
    // The person was born in 1980, so this date is too early. The three loaded awards are valid,
    // which leaves the added row as the one to be reported.
    n->setValue(f->AwardsDocDateColumn->ItemIndex(), QStringLiteral("01.01.1970"));
    // Queued first, because Validate does not return before its warning is closed.
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->Validate());
    // Fatal on purpose: the next line takes the first window and would be undefined on an empty
    // list.
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(boxes->seen().first().text, QStringLiteral("Дата документа меньше даты рождения"));
    EXPECT_EQ(f->AwardsGrid->GetFocusedNode(), n);
    EXPECT_EQ(f->AwardsGrid->GetFocusedColumn(), f->AwardsDocDateColumn);
}

struct KindCase
{
    const char *label;
    const char *award;
    qint64 kind;
};

// FindKindId is static and gets its list as an argument, so these cases run without the database
// or any widget.
class AwardKinds : public ::testing::TestWithParam<KindCase>
{
};

// The ids run opposite to the positions, 3, 2, 1. A search that preferred the lowest id instead of
// the first entry would fail: 'Нагрудный знак и медаль' contains entries 3 and 2 and must give 3.
TEST_P(AwardKinds, FindKindIdTakesTheFirstKindInListOrderIgnoringCase)
{
    TStringList kinds;
    kinds.AddObject(QStringLiteral("Знак"), QVariant(qint64(3)));
    kinds.AddObject(QStringLiteral("Медаль"), QVariant(qint64(2)));
    kinds.AddObject(QStringLiteral("Орден"), QVariant(qint64(1)));
    EXPECT_EQ(TPersonalAwardsFrame::FindKindId(QString::fromUtf8(GetParam().award), kinds), GetParam().kind);
}

// The order of the list decides, not the order in the text or the case. No match and an empty name
// both give 0, which therefore cannot serve as a real kind id.
INSTANTIATE_TEST_SUITE_P(Cases, AwardKinds,
                         ::testing::Values(KindCase{"otherCase", "ОРДЕН Мужества", 1},
                                           KindCase{"twoKinds", "медаль ордена «За заслуги»", 2},
                                           KindCase{"firstInList", "Нагрудный знак и медаль", 3},
                                           KindCase{"none", "Почётная грамота", 0}, KindCase{"empty", "", 0}),
                         [](const auto &info) { return std::string(info.param.label); });

// The key and name the form is opened with, and the state expected once it is shown. An item of -1
// means that nothing is selected, 0 to 2 are the sections and 3 is manual entry.
struct ShowCase
{
    const char *name;
    qint32 idOkin;
    const char *awardName;
    int item;
    bool chooseEnabled;
    const char *focusedCode; // "" none
};

class AwardChooser : public AwardFrames, public ::testing::WithParamInterface<ShowCase>
{
};

TEST_P(AwardChooser, FormShowPicksTheListItemOfTheAwardsSection)
{
    const ShowCase &c = GetParam();
    TxpAwardsChooseForm form;
    // The inputs are set before show, since showing the form is what picks the list item from
    // them.
    form.IdOkin = c.idOkin;
    form.AwardName = QString::fromUtf8(c.awardName);
    form.Code = QStringLiteral("К-1");
    form.show();
    EXPECT_EQ(form.cxComboBoxCatalogsAdwards->currentIndex(), c.item);
    EXPECT_EQ(form.ButtonChooseAward->isEnabled(), c.chooseEnabled);
    TcxTreeListNode *focused = form.AwardsGrid->GetFocusedNode();
    // With no focused node the left side is a null string, which Qt treats as equal to the empty
    // text in the case.
    EXPECT_EQ(focused ? focused->GetDisplayText(form.AwardsGridColumnCode) : QString(), QString::fromUtf8(c.focusedCode));
    if (c.item == TxpAwardsChooseForm::ManualIndex) {
        EXPECT_EQ(form.EditTextAward->text(), form.AwardName);
        EXPECT_EQ(form.EditCode->text(), QStringLiteral("К-1"));
    }
    // The guard keeps the index inside the three-element list; -1 and manual entry have no section
    // to compare.
    if (c.item >= 0 && c.item < 3)
        EXPECT_EQ(form.RazdelCode, (QList<qint32>{55, 66, 67}[c.item]));
    form.close();
}

// A key other than 0 decides by its section and the name is ignored, as "ussr" shows with the name
// "x". With key 0 a name means manual entry and no name means a new award, starting in section 55.
// There 1020 is focused because 'Медаль' sorts before 'Орден'. An award of a section outside the
// list selects nothing and disables the choose button.
INSTANTIATE_TEST_SUITE_P(
    Cases, AwardChooser,
    ::testing::Values(ShowCase{"new", 0, "", 0, true, "1020"},     // first node of section 55 by name
                      ShowCase{"state", 9811, "", 0, true, "1010"},  // its own node focused
                      ShowCase{"dep66", 9813, "", 1, true, "2010"},
                      ShowCase{"ussr", 9814, "x", 2, true, "3010"},
                      ShowCase{"otherSection", 9819, "", -1, false, ""},
                      ShowCase{"byHand", 0, "Грамота", 3, true, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AwardFrames, TheChooserReturnsTheFocusedAwardOrTheTypedOneAndNothingWhenCancelled)
{
    struct Case
    {
        int item;
        const char *press;
        bool chosen;
        qint32 idOkin;
        const char *code, *name;
    };
    // The same code and name are typed in each case, yet they are returned only with item 3. With
    // item 1 the focused classifier award wins, and after cancelling the key stays 0 and both
    // texts stay empty.
    for (const Case &c : {Case{1, "Выбрать", true, 9813, "2010", "Медаль «За отличие в военной службе»"},
                          Case{3, "Выбрать", true, 0, "Р-2", "Памятный знак"},
                          Case{1, "Отменить", false, 0, "", ""}}) {
        // A new form for each case, so that no result of the previous one can pass for this one's.
        TxpAwardsChooseForm form;
        chooser(c.item, QString::fromUtf8(c.press), QStringLiteral("Р-2"), QStringLiteral("Памятный знак"));
        form.ShowModal();
        EXPECT_EQ(form.Chosen, c.chosen) << c.item << c.press;
        EXPECT_EQ(form.IdOkin, c.idOkin);
        EXPECT_EQ(form.Code, QString::fromUtf8(c.code));
        EXPECT_EQ(form.AwardName, QString::fromUtf8(c.name));
    }
    EXPECT_EQ(boxes->pending(), 0);
}

} // namespace
