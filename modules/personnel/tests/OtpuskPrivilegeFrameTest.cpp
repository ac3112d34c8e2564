// The vacations and privileges frames against the real data service, on a
// small host page: loading, the replace-all saves, the row checks against
// the birth date, the digits-only days column, and a frame whose load
// failed in the staff file's collection.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "TreeListCells.h"

#include "AdvGlowButton.h"
#include "cxTreeList.h"
#include "otpuskframeunit.h"
#include "privelegeframeunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// 9401 born 1980-04-12 has two vacations and two privileges; 9402 none.
const char *const LeaveFixture =
    "insert into people (mid, lastname, firstname, patronymic) values"
    " (9401, 'Фомин', 'Кирилл', 'Андреевич'), (9402, 'Зуева', 'Ольга', 'Сергеевна');"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, birthday) values"
    " (9451, 9401, 'Работает', '1980-04-12'), (9452, 9402, 'Работает', '1990-09-09');"
    "insert into xp_teacher_otpusk (mid, \"Type\", workbegdate, workenddate, dayscount, begdate, enddate, text) values"
    " (9401, 'Основной', '2022-01-01', '2022-12-31', 45, '2022-07-01', '2022-08-14', 'Приказ № 112'),"
    " (9401, 'Дополнительный', null, null, 10, '2023-03-01', '2023-03-10', null);"
    "insert into xp_teacher_privelege (mid, name, docnum, docdate, doctext) values"
    " (9401, 'Бесплатный проезд к месту отпуска', '17', '2019-05-20', 'Приказ начальника'),"
    " (9401, 'Компенсация за наём жилья', null, null, null);";

// Stands in for the staff file: a host window with one tab, an open personal file record and a
// driver for message boxes. Tests get a loaded frame from frameFor(), work on its grid directly or
// through the editors, and compare the table after Save(). Person and file keys go in pairs, 9401
// with 9451 and 9402 with 9452.
class LeaveFrames : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(LeaveFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Only the host is owned by a smart pointer. The tab widget, the page and the frames put
        // on it are its Qt children and are deleted with it.
        host = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(host.get());
        pages = new QTabWidget(host.get());
        l->addWidget(pages);
        tab = new QWidget(pages);
        tab->setLayout(new QVBoxLayout);
        pages->addTab(tab, QStringLiteral("Отпуск"));
        // Set up but not opened here; the key filter that picks the person's file is given later
        // by each user.
        file = std::make_unique<TqdmTable>();
        file->SetConnection(dm().qdmConnection());
        file->SetTableName(QStringLiteral("xp_personal_file"));
        file->KeyField = QStringLiteral("xp_pf_id");
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        // The driver goes first, then the host with its frames, which were given a pointer to the
        // table. The table follows them, and the base comes last because the table uses its
        // connection.
        boxes.reset();
        host.reset();
        file.reset();
        ModuleTest::TearDown();
    }
    // Points the record at the file, then builds, initialises and loads a frame of class T. The
    // tab owns the result, so callers must not delete it. Mid and FileId have to belong to the
    // same person, as the rows are read by the one and the birth date comes from the other.
    template <class T> T *frameFor(qint32 Mid, qint32 FileId)
    {
        // Closed before the filter changes and opened after, so that the record is read afresh
        // with the new key.
        file->SetActive(false);
        file->SetKeyFilter(QString::number(FileId));
        file->SetActive(true);
        auto *f = new T(tab);
        tab->layout()->addWidget(f);
        // Init hands over the person, the record and the page before EnsureLoaded reads any rows.
        // The callback counts the frame's change notices in the fixture.
        f->Init(Mid, false, nullptr, file.get(), tab, [this] { ++changes; });
        f->EnsureLoaded();
        return f;
    }
    // Joins the displayed texts, not the stored values, so dates appear as 01.03.2023 and an empty
    // cell leaves nothing between its bars.
    static QString row(TcxTreeListNode *n, const std::vector<TcxTreeListColumn *> &Columns)
    {
        QStringList r;
        for (TcxTreeListColumn *c : Columns)
            r << n->GetDisplayText(c);
        return r.join(u'|');
    }
    // The page shown, as the staff file shows the frame's tab.
    void showHost()
    {
        host->resize(1100, 500);
        host->show();
        // Mouse clicks and cell editors need a window that is really on screen, so the test waits
        // for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    // Writes straight into the node and passes by the editors, so even text that is no date gets
    // into a date column.
    static void set(TcxTreeListNode *n, TcxTreeListColumn *c, const QString &v) { n->setValue(c->ItemIndex(), v); }

    std::unique_ptr<QWidget> host;
    QTabWidget *pages = nullptr;
    QWidget *tab = nullptr;
    std::unique_ptr<TqdmTable> file;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
    int changes = 0;
};

// One save covers an emptied number, an overlong type, a row of blanks and an impossible date, and
// the string compared at the end shows what became of each.
TEST_F(LeaveFrames, VacationsLoadLatestFirstAndEveryChangeIsWrittenOnSave)
{
    auto *f = frameFor<TOtpuskFrame>(9401, 9451);
    const std::vector<TcxTreeListColumn *> columns = {f->OtpuskTypeColumn, f->OtpuskWorkBegDateColumn,
                                                      f->OtpuskWorkEndDateColumn, f->OtpuskDaysCountColumn,
                                                      f->OtpuskBegDateColumn, f->OtpuskEndDateColumn,
                                                      f->OtpuskTextColumn};
    // The vacation of 2023 comes first although the fixture inserts it second.
    TcxTreeListNode *first = f->OtpuskGrid->GetFirstNode();
    ASSERT_TRUE(first);
    EXPECT_EQ(row(first, columns), QStringLiteral("Дополнительный|||10|01.03.2023|10.03.2023|"));
    EXPECT_EQ(row(first->GetNext(), columns),
              QStringLiteral("Основной|01.01.2022|31.12.2022|45|01.07.2022|14.08.2022|Приказ № 112"));
    // An edit in place, a row added with the base's button, a blank one.
    showHost();
    // The days cell takes no Ctrl+A: emptied from its end as typeOver does.
    QWidget *days = xp::testing::openCell(f->OtpuskGrid, f->OtpuskDaysCountColumn, first);
    ASSERT_TRUE(days);
    // A compound editor hands its focus to an inner widget, and the keys must go to that one when
    // there is one.
    xp::testing::typeOver(days->focusProxy() ? days->focusProxy() : days, QString());
    QTest::keyClick(days, Qt::Key_Return);
    ASSERT_FALSE(f->OtpuskGrid->EditorVisible());
    EXPECT_TRUE(f->Modified);
    // The whole edit, from opening the cell to Return, gives a single notice.
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(f->AddRow, Qt::LeftButton);
    // The added row takes the focus, which is how the test gets hold of it.
    TcxTreeListNode *added = f->OtpuskGrid->GetFocusedNode();
    ASSERT_TRUE(added);
    // 210 letters go in, and 200 are expected in the table after the save.
    ASSERT_TRUE(xp::testing::typeIntoCell(f->OtpuskGrid, f->OtpuskTypeColumn, added, QString(210, QChar(u'у'))));
    set(added, f->OtpuskBegDateColumn, QStringLiteral("01.06.2024"));
    QTest::mouseClick(f->AddRow, Qt::LeftButton);
    ASSERT_TRUE(xp::testing::typeIntoCell(f->OtpuskGrid, f->OtpuskTypeColumn, f->OtpuskGrid->GetFocusedNode(),
                                          QStringLiteral("   ")));
    // A date the calendar has not, held by a row the editors are not on.
    set(first, f->OtpuskEndDateColumn, QStringLiteral("31.02.2023"));
    f->Save(9401);
    // Ordering by key gives the order of writing, which follows the grid. The emptied days become
    // 0, 31.02.2023 becomes null, the long type is cut to 200 letters, and the row whose type is
    // only blanks isn't written.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', \"Type\", coalesce(workbegdate::text, '-'),"
                                    " dayscount, coalesce(begdate::text, '-'), coalesce(enddate::text, '-'),"
                                    " coalesce(text, '-')), ';' order by xp_key) from xp_teacher_otpusk where mid = 9401")),
              QStringLiteral("Дополнительный|-|0|2023-03-01|-|-;Основной|2022-01-01|45|2022-07-01|2022-08-14|Приказ № 112;")
                  + QString(200, QChar(u'у')) + QStringLiteral("|-|0|2024-06-01|-|-"));
}

TEST_F(LeaveFrames, TheDaysColumnTakesDigitsOnly)
{
    auto *f = frameFor<TOtpuskFrame>(9401, 9451);
    TcxTreeListNode *n = f->OtpuskGrid->GetFirstNode();
    // The key handler judges by the focused column, so node and column are set before it is
    // called.
    f->OtpuskGrid->SetFocusedNode(n);
    f->OtpuskGrid->SetFocusedColumn(f->OtpuskDaysCountColumn);
    struct TKey
    {
        QChar typed;
        bool kept;
    };
    // A digit and the backspace are kept; a Cyrillic letter, a Latin one and the minus are
    // refused. Without the backspace the cell couldn't be corrected.
    for (const TKey &k : {TKey{u'7', true}, TKey{u'а', false}, TKey{u'x', false}, TKey{u'-', false},
                          TKey{QChar(u'\b'), true}}) {
        QChar key = k.typed;
        // The character is passed by reference, and a refused one comes back as the null
        // character.
        f->OtpuskGridKeyPress(key);
        EXPECT_EQ(key.isNull(), !k.kept) << QString(k.typed).toStdString();
    }
    // A letter typed into the grid there opens no editor and leaves the cell.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // Goes to the grid itself and not to the handler, so it also covers the way from the key event
    // to the handler.
    QCoreApplication::sendEvent(f->OtpuskGrid, &letter);
    EXPECT_FALSE(f->OtpuskGrid->EditorVisible());
    EXPECT_EQ(n->GetDisplayText(f->OtpuskDaysCountColumn), QStringLiteral("10"));
    // Another column takes any character.
    f->OtpuskGrid->SetFocusedColumn(f->OtpuskTypeColumn);
    QChar key = u'а';
    f->OtpuskGridKeyPress(key);
    EXPECT_EQ(key, QChar(u'а'));
}

// Dates are texts as a user would enter them, and "" is an empty cell. The column index counts in
// the array built by the test and has no meaning when the message is empty.
struct VacationCase
{
    const char *label;
    const char *workBeg, *workEnd, *beg, *end;
    const char *message; // "" passes
    int column;          // 0 work start, 1 work end, 2 start, 3 end
};

class VacationRows : public LeaveFrames, public ::testing::WithParamInterface<VacationCase>
{
};

TEST_P(VacationRows, ValidateRowAppliesTheChecksInOrder)
{
    const VacationCase &c = GetParam();
    // 9402 was born on 09.09.1990 and has no stored vacations, so the row added next is the only
    // one.
    auto *f = frameFor<TOtpuskFrame>(9402, 9452);
    TcxTreeListNode *n = f->OtpuskGrid->Add();
    set(n, f->OtpuskTypeColumn, QStringLiteral("Основной"));
    set(n, f->OtpuskWorkBegDateColumn, QString::fromUtf8(c.workBeg));
    set(n, f->OtpuskWorkEndDateColumn, QString::fromUtf8(c.workEnd));
    set(n, f->OtpuskBegDateColumn, QString::fromUtf8(c.beg));
    set(n, f->OtpuskEndDateColumn, QString::fromUtf8(c.end));
    // Starts as null and must still be null when the row passes.
    TcxTreeListColumn *column = nullptr;
    QString message;
    // An empty message stands for a row that passes, so the first character decides the expected
    // result.
    EXPECT_EQ(f->ValidateRow(n, column, message), !*c.message);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    TcxTreeListColumn *const columns[] = {f->OtpuskWorkBegDateColumn, f->OtpuskWorkEndDateColumn,
                                          f->OtpuskBegDateColumn, f->OtpuskEndDateColumn};
    EXPECT_EQ(column, *c.message ? columns[c.column] : nullptr);
}

// Equal dates pass, both start with end and a date with the birthday; one day less fails. Texts
// that are no dates, such as 31.02.2023, are not compared at all. In the case with two wrong work
// dates, 01.01.1990 and 01.01.1980, the start is reported, so its check against the birth date
// comes before the end's and before the comparison of the two.
INSTANTIATE_TEST_SUITE_P(
    Cases, VacationRows,
    ::testing::Values(
        VacationCase{"sameDay", "", "", "01.07.2023", "01.07.2023", "", 0},
        VacationCase{"endsTheDayBefore", "", "", "02.07.2023", "01.07.2023",
                     "Дата начала отпуска должна быть меньше даты окончания отпуска", 2},
        VacationCase{"workBeforeBirthWithAWrongEndToo", "01.01.1990", "01.01.1980", "", "",
                     "Дата начала периода работы меньше даты рождения", 0},
        VacationCase{"workEndBeforeBirth", "", "08.09.1990", "", "", "Дата окончания периода работы меньше даты рождения", 1},
        VacationCase{"startBeforeBirth", "", "", "01.01.1990", "", "Дата начала отпуска меньше даты рождения", 2},
        VacationCase{"endBeforeBirth", "", "", "", "01.01.1990", "Дата окончания отпуска меньше даты рождения", 3},
        VacationCase{"workPeriodInverted", "01.01.2023", "31.12.2022", "", "",
                     "Дата начала периода работы должна быть меньше даты окончания периода", 0},
        VacationCase{"textsThatAreNoDates", "начало", "31.02.2023", "", "32.01.1800", "", 0},
        VacationCase{"onTheBirthday", "09.09.1990", "", "", "", "", 0}),
    [](const auto &info) { return std::string(info.param.label); });

// Loads, adds, saves and then empties the list in one frame, so the second save has to replace
// what the first one wrote.
TEST_F(LeaveFrames, PrivilegesLoadSaveEveryRowOnceAndDropBlankNames)
{
    auto *f = frameFor<TPrivilegeFrame>(9401, 9451);
    const std::vector<TcxTreeListColumn *> cols = {f->PrivelegeNameColumn, f->PrivelegeDocNumColumn,
                                                   f->PrivelegeDocDateColumn, f->PrivelegeDocTextColumn};
    QStringList shown;
    for (TcxTreeListNode *n = f->PrivelegeGrid->GetFirstNode(); n; n = n->GetNext())
        shown << row(n, cols);
    // Latest document first; PostgreSQL sorts a null date first when descending.
    EXPECT_EQ(shown, QStringList({QStringLiteral("Компенсация за наём жилья|||"),
                                  QStringLiteral("Бесплатный проезд к месту отпуска|17|20.05.2019|Приказ начальника")}));
    showHost();
    QTest::mouseClick(f->AddRow, Qt::LeftButton);
    TcxTreeListNode *added = f->PrivelegeGrid->GetFocusedNode();
    ASSERT_TRUE(added);
    // The apostrophes in the name must arrive in the table unchanged, which they would not if the
    // text broke the SQL.
    ASSERT_TRUE(xp::testing::typeIntoCell(f->PrivelegeGrid, f->PrivelegeNameColumn, added,
                                          QStringLiteral("Путёвка в санаторий 'Звёздный'")));
    QTest::mouseClick(f->AddRow, Qt::LeftButton);
    ASSERT_TRUE(xp::testing::typeIntoCell(f->PrivelegeGrid, f->PrivelegeNameColumn, f->PrivelegeGrid->GetFocusedNode(),
                                          QStringLiteral("  ")));
    // Text that is no date, held by a row the editors are not on.
    set(added, f->PrivelegeDocDateColumn, QStringLiteral("не дата"));
    EXPECT_TRUE(f->Modified);
    f->Save(9401);
    // The rows keep the grid's order, with the undated document first. "не дата" is stored as
    // null, and the row with a blank name is missing.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', name, coalesce(docnum, '-'), coalesce(docdate::text,"
                                    " '-')), ';' order by xp_key) from xp_teacher_privelege where mid = 9401")),
              QStringLiteral("Компенсация за наём жилья|-|-;Бесплатный проезд к месту отпуска|17|2019-05-20;"
                             "Путёвка в санаторий 'Звёздный'|-|-"));
    // Removing all rows and saving leaves the person none.
    while (f->PrivelegeGrid->GetFirstNode()) {
        // RemoveRow acts on the focused row, so the first one is focused before each call.
        f->PrivelegeGrid->SetFocusedNode(f->PrivelegeGrid->GetFirstNode());
        EXPECT_TRUE(f->RemoveRow());
    }
    // With the grid empty there is nothing to remove, and the call says so by returning false.
    EXPECT_FALSE(f->RemoveRow());
    // Saving an empty grid that was loaded properly deletes the person's rows. The test of the
    // failed load below covers the case where it must not.
    f->Save(9401);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_teacher_privelege where mid = 9401")), QStringLiteral("0"));
}

// onName picks the column that should be reported and is read only when a message is expected.
struct PrivilegeCase
{
    const char *label;
    const char *name, *date, *message;
    bool onName;
};

class PrivilegeRows : public LeaveFrames, public ::testing::WithParamInterface<PrivilegeCase>
{
};

TEST_P(PrivilegeRows, ValidateRowChecksTheNameThenTheDate)
{
    const PrivilegeCase &c = GetParam();
    auto *f = frameFor<TPrivilegeFrame>(9402, 9452);
    TcxTreeListNode *n = f->PrivelegeGrid->Add();
    set(n, f->PrivelegeNameColumn, QString::fromUtf8(c.name));
    set(n, f->PrivelegeDocDateColumn, QString::fromUtf8(c.date));
    TcxTreeListColumn *column = nullptr;
    QString message;
    EXPECT_EQ(f->ValidateRow(n, column, message), !*c.message);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    // No column for a row that passes, otherwise the name or the document date.
    EXPECT_EQ(column, !*c.message ? nullptr : c.onName ? f->PrivelegeNameColumn : f->PrivelegeDocDateColumn);
}

// "blanksOnly" also carries a date before the birth, 01.01.1980, and still gets the message about
// the name, so the name is checked first. For the birth date of 09.09.1990, 08.09.1990 is refused
// and the day itself passes. A missing date is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrivilegeRows,
    ::testing::Values(PrivilegeCase{"blanksOnly", "   ", "01.01.1980", "Укажите наименование льготы.", true},
                      PrivilegeCase{"noDate", "Льгота", "", "", false},
                      PrivilegeCase{"beforeBirth", "Льгота", "08.09.1990", "Дата документа меньше даты рождения", false},
                      PrivilegeCase{"onBirthday", "Льгота", "09.09.1990", "", false}),
    [](const auto &info) { return std::string(info.param.label); });

// An empty grid after a failed read looks just like a person without vacations. Loaded tells the
// two apart, and without it SaveAll would replace the stored rows with whatever the grid holds.
TEST_F(LeaveFrames, AFrameWhoseLoadFailedNeverSavesAndReadsAgainWhenShownAgain)
{
    // The record is opened by hand, since the frame comes from the collection here and not from
    // frameFor().
    file->SetKeyFilter(QStringLiteral("9451"));
    file->SetActive(true);
    TPersFrameCollection frames(host.get(), pages);
    const auto stored = [this] {
        return scalar(QStringLiteral("select string_agg(concat_ws('|', \"Type\", dayscount), ';' order by xp_key) "
                                     "from xp_teacher_otpusk where mid = 9401"));
    };
    const QString before = stored();
    // Adds a row with a type through the frame's button. A failed assertion leaves only this
    // lambda, and the test goes on after the call.
    const auto typeRow = [](TOtpuskFrame *F, const QString &Type) {
        F->AddRow->click();
        TcxTreeListNode *added = F->OtpuskGrid->GetFocusedNode();
        ASSERT_TRUE(added);
        set(added, F->OtpuskTypeColumn, Type);
    };
    // The read fails: the frame stands on its tab with an empty grid.
    ASSERT_TRUE(db().errorOf(QStringLiteral("alter table xp_teacher_otpusk rename to xp_teacher_otpusk_away")).isEmpty());
    // With the table renamed the query really fails, and the error reaches the caller of GetFrame.
    EXPECT_ANY_THROW(frames.GetFrame<TOtpuskFrame>(9401, false, nullptr, file.get(), tab, tab, {}));
    // Renamed back before the save, so that the rows stay untouched because the frame holds back
    // and not because the table is absent.
    ASSERT_TRUE(db().errorOf(QStringLiteral("alter table xp_teacher_otpusk_away rename to xp_teacher_otpusk")).isEmpty());
    // The frame remains in the collection in spite of the exception, so SaveAll will meet it.
    ASSERT_EQ(frames.Frames.size(), 1);
    auto *f = qobject_cast<TOtpuskFrame *>(frames.Frames.first());
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->Loaded);
    typeRow(f, QStringLiteral("Учебный"));
    EXPECT_TRUE(f->Modified);
    frames.SaveAll(9401);
    EXPECT_EQ(stored(), before) << "the person's rows are not replaced by the empty grid's";

    // Shown again: the person's rows are read, and a row added now joins them.
    EXPECT_EQ(frames.GetFrame<TOtpuskFrame>(9401, false, nullptr, file.get(), tab, tab, {}), f);
    EXPECT_TRUE(f->Loaded);
    int rows = 0;
    for (TcxTreeListNode *n = f->OtpuskGrid->GetFirstNode(); n; n = n->GetNext())
        ++rows;
    // Only the two stored vacations: the row typed before the reload is gone from the grid and has
    // to be entered again.
    EXPECT_EQ(rows, 2);
    typeRow(f, QStringLiteral("Учебный"));
    frames.SaveAll(9401);
    // The new row was given no number of days and is stored with 0.
    EXPECT_EQ(stored(), QStringLiteral("Дополнительный|10;Основной|45;Учебный|0"));
}

TEST_F(LeaveFrames, ValidateShowsTheTabFocusesTheCellAndWarns)
{
    auto *f = frameFor<TOtpuskFrame>(9402, 9452);
    auto *other = new QWidget(pages);
    pages->addTab(other, QStringLiteral("Другая"));
    // Another tab is brought to the front, so that the switch back can be seen.
    pages->setCurrentWidget(other);
    TcxTreeListNode *n = f->OtpuskGrid->Add();
    set(n, f->OtpuskEndDateColumn, QStringLiteral("01.01.1985"));
    // Queued before Validate(), which waits for the warning to be closed.
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(f->Validate());
    ASSERT_EQ(boxes->seen().size(), 1);
    EXPECT_EQ(boxes->seen().first().text, QStringLiteral("Дата окончания отпуска меньше даты рождения"));
    // The warning alone wouldn't tell the user where to look, so the tab, the row and the column
    // of the wrong date must be current as well.
    EXPECT_EQ(pages->currentWidget(), tab);
    EXPECT_EQ(f->OtpuskGrid->GetFocusedNode(), n);
    EXPECT_EQ(f->OtpuskGrid->GetFocusedColumn(), f->OtpuskEndDateColumn);
}

} // namespace
