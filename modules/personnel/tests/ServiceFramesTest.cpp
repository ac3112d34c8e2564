// The vacation, service-history and military-action frames against the real
// data service, on a small host page that calls them as the learner's file
// does: Init, EnsureLoaded, BirthDate, Validate, then Save of the modified
// frames with the saved person's key.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "StringList.h"
#include "VarUtils.h"
#include "actionframeunit.h"
#include "cxTreeList.h"
#include "personalcelldate.h"
#include "trajectoryframeunit.h"
#include "vacationframeunit.h"
#include "xpDataModuleUnit.h"
#include "Clock.h"

#include <QDate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// 9801 born 10.05.1990 with two vacations (one without dates), three
// service rows and two military actions; 9802 born 1995 with one row of each.
// Ranks 9811..9813 sort by level against their keys; districts 9821, 9822.
const char *const ServiceFixture =
    "insert into people (mid, lastname, firstname, patronymic) values"
    " (9801, 'Громов', 'Илья', 'Андреевич'), (9802, 'Зайцева', 'Анна', 'Олеговна');"
    "insert into xp_personal_file (xp_pf_id, mid, birthday) values (9851, 9801, '1990-05-10'),"
    " (9852, 9802, '1995-01-01');"
    "insert into military_rank (id_mil_rank, title, level) values (9811, 'сержант', 3), (9812, 'рядовой', 1),"
    " (9813, 'ефрейтор', 2);"
    "insert into militarydistrict (mdid, name, shortname) values (9821, 'Западный военный округ', 'ЗВО'),"
    " (9822, 'Центральный военный округ', 'ЦВО');"
    "insert into xp_personal_file_vacation (mid, datefrom, dateto, doc, description, place) values"
    " (9801, '2012-07-01', '2012-07-30', 'Отпускной билет № 5', 'Летний отпуск', 'г. Тверь'),"
    " (9801, null, null, 'Справка', null, null),"
    " (9802, '2016-01-10', '2016-01-20', 'Билет № 9', null, 'г. Омск');"
    "insert into f_career (f_career, f_people, c_milrank, enterdate, exitdate, military_district, military_unit,"
    " position_short, notes) values"
    " (98901, 9801, 9812, '2008-07-01', '2009-01-14', 9821, 'в/ч 11111', 'стрелок', 'Призыв'),"
    " (98902, 9801, 9813, '2009-01-15', null, 9821, 'в/ч 11111', 'ст. стрелок', null),"
    " (98903, 9801, 9811, '2010-03-01', '2011-06-30', 9822, 'в/ч 22222', 'командир отделения', null),"
    " (98904, 9802, 9812, '2014-07-01', null, 9822, 'в/ч 33333', 'связист', null);"
    "insert into military_action (id, mid, begin_date, end_date, place) values"
    " (98951, 9801, '2011-03-01', '2011-05-31', 'Северный Кавказ'),"
    " (98952, 9801, '2010-08-01', '2010-09-30', 'Южная Осетия'),"
    " (98953, 9802, '2016-02-01', '2016-03-01', 'Сирия');";

// Plays the page that owns the frames. SetUp builds three tabs, frame puts a frame on one of them
// and loads it, and validateAndSave checks and stores it. The helpers rows, vacations, career and
// actions turn the grid or a table into plain text, so a whole state is compared at once. One
// driver answers the message boxes of the entire test.
class ServiceFrames : public xp::testing::ModuleTest
{
protected:
    // The base SetUp comes first because db() needs it; the driver is made last, after the page
    // whose boxes it answers.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(ServiceFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The page owns the layout, the tabs and, through the tabs, the frames, so releasing it
        // destroys them together.
        host = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(host.get());
        pages = new QTabWidget(host.get());
        l->addWidget(pages);
        for (const char *caption : {"Главная", "Отпуска", "Служба"}) {
            auto *tab = new QWidget(pages);
            // frame adds to the layout of its tab, so a tab without one would leave it with a null
            // pointer.
            tab->setLayout(new QVBoxLayout);
            pages->addTab(tab, QString::fromUtf8(caption));
        }
        // Stays alive for the whole test, so seen() gathers the boxes of all steps so far; an
        // answer has to be queued before the call that raises the box.
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    // The order is the reverse of SetUp: first the driver, then the page with its frames, and the
    // base class last, so that the frames are gone before the data service is.
    void TearDown() override
    {
        boxes.reset();
        host.reset();
        ModuleTest::TearDown();
    }
    // Binds a frame on tab Tab for person Mid and shows its tab, as the
    // learner's file does on opening the record and the tab.
    template <class T> T *frame(int Tab, qint32 Mid)
    {
        QWidget *tab = pages->widget(Tab);
        // The tab is the parent and so the owner; tests do not delete a frame themselves.
        auto *f = new T(tab);
        tab->layout()->addWidget(f);
        // The callback counts the reported changes in this object, which outlives the frame
        // because TearDown releases the page first.
        f->Init(Mid, false, nullptr, nullptr, tab, [this] { ++changes; });
        // Loading is a step apart from Init and has to follow it, as Init gives the person whose
        // rows are wanted.
        f->EnsureLoaded();
        return f;
    }
    // The owner's check and save: BirthDate, Validate, Save when modified.
    template <class T> bool validateAndSave(T *f, const QDate &Birth, qint32 Key)
    {
        // The date must be in place before Validate, which compares the rows with it.
        f->BirthDate = Birth;
        if (!f->Validate())
            return false;
        // True therefore means "not refused": it is also returned for an unmodified frame, where
        // nothing was saved.
        if (f->Modified)
            f->Save(Key);
        return true;
    }
    // Gives one line per row from the texts the grid displays, such as
    // "01.07.2012|30.07.2012|...", with nothing between the bars for an empty cell. The lines
    // follow the grid, so the order is compared as well.
    static QStringList rows(TcxTreeList *Grid, const QList<TcxTreeListColumn *> &Columns)
    {
        QStringList out;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext()) {
            QStringList r;
            for (TcxTreeListColumn *c : Columns)
                r << n->GetDisplayText(c);
            out << r.join(u'|');
        }
        return out;
    }
    // Gives title and text of the boxes raised since the test began, joined by a colon.
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &b : boxes->seen())
            out << b.title + u':' + b.text;
        return out;
    }
    // Nulls are shown as "-", which tells them from empty texts and keeps their place in
    // concat_ws. Document and place are cut to 20 characters and followed by their full length, so
    // "г. Тверь" reads "г. Тверь#8" and a long text is checked by its number. The outer coalesce
    // gives an empty text for a person without rows, where string_agg yields null.
    QString vacations(qint32 Mid)
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat_ws('|', coalesce(datefrom::text, '-'),"
                                     " coalesce(dateto::text, '-'), coalesce(left(doc, 20) || '#' || length(doc), '-'),"
                                     " coalesce(description, '-'), coalesce(left(place, 20) || '#' || length(place),"
                                     " '-')), ';' order by datefrom nulls last, doc), '')"
                                     " from xp_personal_file_vacation where mid = %1")
                          .arg(Mid));
    }
    // The row's key comes first, so a test can tell a row updated in place from one deleted and
    // inserted again. Sorting by date and then by key keeps the text stable.
    QString career(qint32 Mid)
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat_ws('|', f_career, coalesce(c_milrank::text,"
                                     " '-'), coalesce(enterdate::text, '-'), coalesce(exitdate::text, '-'),"
                                     " coalesce(military_district::text, '-'), coalesce(military_unit, '-'),"
                                     " coalesce(position_short, '-'), coalesce(notes, '-')), ';' order by enterdate,"
                                     " f_career), '') from f_career where f_people = %1")
                          .arg(Mid));
    }
    // Same form as career, with the key in front and nulls as "-".
    QString actions(qint32 Mid)
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat_ws('|', id, coalesce(begin_date::text, '-'),"
                                     " coalesce(end_date::text, '-'), coalesce(place, '-')), ';' order by begin_date, id),"
                                     " '') from military_action where mid = %1")
                          .arg(Mid));
    }
    // Writes the cell without its editor. In the vacation test five such calls leave the change
    // counter as it was, so a test that needs the frame modified has to say so by another step.
    static void put(TcxTreeListNode *N, TcxTreeListColumn *C, const QVariant &V) { N->setValue(C->ItemIndex(), V); }
    // Counts from 0 in grid order and returns null past the last row.
    static TcxTreeListNode *nth(TcxTreeList *Grid, int Index)
    {
        TcxTreeListNode *n = Grid->GetFirstNode();
        for (int i = 0; n && i < Index; ++i)
            n = n->GetNext();
        return n;
    }
    // Puts the lines into one std::string, which GoogleTest prints readably when a comparison
    // fails.
    static std::string text(const QStringList &Lines) { return Lines.join(u'\n').toStdString(); }

    std::unique_ptr<QWidget> host;
    // Owned by host, so it dangles once host is reset.
    QTabWidget *pages = nullptr;
    // Has to be reset before host, as TearDown does.
    std::unique_ptr<xp::testing::ModalDriver> boxes;
    // Raised by the callback that frame passes to Init; shared by the frames of one test.
    int changes = 0;
};

// --- vacations ------------------------------------------------------------------

TEST_F(ServiceFrames, VacationsLoadByStartAndSaveOnlyWhenModified)
{
    auto *f = frame<TVacationFrame>(1, 9801);
    const QList<TcxTreeListColumn *> cols{f->VacationDateFromColumn, f->VacationDateToColumn, f->VacationDocColumn,
                                          f->VacationDescriptionColumn, f->VacationPlaceColumn};
    // The row without dates comes last, and its nulls are shown as empty cells.
    EXPECT_EQ(text(rows(f->VacationGrid, cols)),
              text({"01.07.2012|30.07.2012|Отпускной билет № 5|Летний отпуск|г. Тверь", "||Справка||"}));
    EXPECT_FALSE(f->Modified);
    // Not modified: the owner does not save and Save itself writes nothing.
    scalar(QStringLiteral("update xp_personal_file_vacation set place = 'не тронуто' where mid = 9801"));
    // Had Save written the loaded rows back, the places changed in the table behind the grid would
    // be lost; both rows of 9801 must still carry the new text.
    f->Save(9801);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_vacation where place = 'не тронуто'")),
              QStringLiteral("2"));
}

TEST_F(ServiceFrames, VacationSaveRewritesTheRowsDropsEmptyOnesAndStoresUnparsedDatesAsNone)
{
    auto *f = frame<TVacationFrame>(1, 9801);
    f->AddRow->click(); // nothing filled: dropped
    f->AddRow->click();
    // AddRow leaves the focus on the row it added, which is how the test gets hold of it.
    TcxTreeListNode *typed = f->VacationGrid->GetFocusedNode();
    put(typed, f->VacationDateFromColumn, QStringLiteral("01.08.2013"));
    // The day does not exist, so the date cannot be read and is stored as null, shown as "-"
    // below; the row itself is kept for its other cells.
    put(typed, f->VacationDateToColumn, QStringLiteral("31.02.2013")); // no such day
    // Longer than what is kept: 600 characters end up as 500, and so do the 510 of the place
    // below.
    put(typed, f->VacationDocColumn, QString(600, u'д'));
    put(typed, f->VacationDescriptionColumn, QStringLiteral("По семейным обстоятельствам (ст. 'особая')"));
    put(typed, f->VacationPlaceColumn, QString(510, u'м'));
    EXPECT_TRUE(f->Modified);
    // One change for each of the two added rows; the five cells filled by put report none.
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(validateAndSave(f, QDate(1990, 5, 10), 9801));
    // The texts are written as given, quotes too; an empty text stays empty.
    EXPECT_EQ(vacations(9801).toStdString(),
              ("2012-07-01|2012-07-30|Отпускной билет № 5#19|Летний отпуск|г. Тверь#8;2013-08-01|-|" + QString(20, u'д')
               + "#500|По семейным обстоятельствам (ст. 'особая')|" + QString(20, u'м') + "#500;-|-|Справка#7||#0")
                  .toStdString());
    // The row with only a document comes back with empty dates and is not
    // refused on the next save.
    f->Init(9801, false, nullptr, nullptr, pages->widget(1), {});
    f->EnsureLoaded();
    ASSERT_EQ(f->VacationGrid->GetRowsCount(), 3);
    EXPECT_EQ(nth(f->VacationGrid, 2)->GetDisplayText(f->VacationDateFromColumn), QString());
    // Nothing was edited since loading, so without this Validate would skip its rules and
    // validateAndSave would not call Save.
    f->SetModified();
    EXPECT_TRUE(validateAndSave(f, QDate(1990, 5, 10), 9801));
    EXPECT_TRUE(warnings().isEmpty()) << text(warnings());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_vacation where mid = 9801")),
              QStringLiteral("3"));
    // Saved for another key, the rows become that person's, these stay.
    f->Save(9802);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_vacation where mid = 9802")),
              QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_personal_file_vacation where mid = 9801")),
              QStringLiteral("3"));
}

// Dates are given as the user would type them, so a text that is no date can be a case too.
struct ServiceVacationCase
{
    const char *label;
    bool modified;
    const char *from;
    const char *to;
    const char *message; // "" passes
};

// Adds the case parameter to the common page, so the rules run in a frame that is really loaded.
class VacationRules : public ServiceFrames, public ::testing::WithParamInterface<ServiceVacationCase>
{
};

TEST_P(VacationRules, ValidateAppliesTheDateRulesOnlyWhenModified)
{
    const ServiceVacationCase &c = GetParam();
    auto *f = frame<TVacationFrame>(1, 9802);
    // The row is added to the grid directly and not by the button, which would mark the frame as
    // modified and spoil the case that must stay unmodified.
    TcxTreeListNode *n = f->VacationGrid->Add();
    put(n, f->VacationDateFromColumn, QString::fromUtf8(c.from));
    put(n, f->VacationDateToColumn, QString::fromUtf8(c.to));
    if (c.modified)
        f->SetModified();
    f->BirthDate = QDate(1995, 1, 1);
    const QString expected = QString::fromUtf8(c.message);
    // Queued before Validate, since the box is answered while Validate is still running.
    if (!expected.isEmpty())
        boxes->press(QStringLiteral("Ок"));
    EXPECT_EQ(f->Validate(), expected.isEmpty());
    EXPECT_EQ(warnings(), expected.isEmpty() ? QStringList() : QStringList{QStringLiteral("Внимание:") + expected});
}

// The cases sit at the borders. 31.12.1994 lies one day before the birth date and is refused,
// 01.01.1995 is accepted. A start equal to the end passes, one day later does not. "1.1.1990" is
// earlier than the birth date yet passes, so this spelling is not taken for a date. The labels
// become test names and must therefore be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, VacationRules,
    ::testing::Values(ServiceVacationCase{"startBeforeBirth", true, "31.12.1994", "10.01.1995",
                                   "Дата начала меньшая, чем дата рождения"},
                      ServiceVacationCase{"endBeforeBirth", true, "", "31.12.1994", "Дата окончания меньшая, чем дата рождения"},
                      ServiceVacationCase{"startAfterEnd", true, "10.02.2016", "09.02.2016",
                                   "Дата начала должна быть меньше даты окончания"},
                      ServiceVacationCase{"endEqualsStart", true, "10.02.2016", "10.02.2016", ""},
                      ServiceVacationCase{"onBirthday", true, "01.01.1995", "02.01.1995", ""},
                      ServiceVacationCase{"textIsNoDate", true, "1.1.1990", "завтра", ""},
                      ServiceVacationCase{"notModified", false, "31.12.1980", "01.01.1970", ""}),
    [](const auto &info) { return std::string(info.param.label); });

// --- service history ----------------------------------------------------------------

TEST_F(ServiceFrames, ServiceHistoryLoadsLatestFirstWithTheRankAndDistrictLists)
{
    auto *f = frame<TFrameTrajectory>(2, 9801);
    const TStringList &ranks = f->CareerRankColumn->Properties()->Items();
    QStringList rankNames;
    for (int i = 0; i < ranks.Count(); ++i)
        rankNames << ranks.Strings(i);
    // By level the ranks follow as 9812, 9813, 9811, while by key "сержант" would come first. The
    // test looks for this sequence inside the joined list, so further ranks before or after it do
    // no harm.
    EXPECT_TRUE(rankNames.join(u',').contains(QStringLiteral("рядовой,ефрейтор,сержант"))) << rankNames.join(u',').toStdString();
    const QList<TcxTreeListColumn *> cols{f->CareerIDColumn,       f->CareerDateColumn,  f->CareerExitDateColumn,
                                          f->CareerDistrictColumn, f->CareerUnitColumn,  f->CareerRankColumn,
                                          f->CareerPositionColumn, f->CareerNotesColumn};
    // Rows run from 2010 back to 2008. Rank and district are stored as keys but displayed by title
    // and by short name, and the open end of 98902 is an empty cell.
    EXPECT_EQ(text(rows(f->CareerGrid, cols)),
              text({"98903|01.03.2010|30.06.2011|ЦВО|в/ч 22222|сержант|командир отделения|",
                    "98902|15.01.2009||ЗВО|в/ч 11111|ефрейтор|ст. стрелок|",
                    "98901|01.07.2008|14.01.2009|ЗВО|в/ч 11111|рядовой|стрелок|Призыв"}));
    EXPECT_FALSE(f->Modified);
    // A new row goes on top with today's date and no key.
    f->AddRow->click();
    TcxTreeListNode *top = f->CareerGrid->GetFirstNode();
    EXPECT_EQ(f->CareerGrid->GetFocusedNode(), top);
    // The empty key is what marks a row as new: Save inserts it, and Validate passes it over.
    EXPECT_TRUE(xp::varIsEmptyOrNull(top->getValue(f->CareerIDColumn->ItemIndex())));
    EXPECT_EQ(personalCellDate(top->getValue(f->CareerDateColumn->ItemIndex())), xp::today());
    EXPECT_EQ(f->CareerGrid->GetRowsCount(), 4);
    EXPECT_TRUE(f->Modified);
}

TEST_F(ServiceFrames, ServiceHistorySaveUpdatesKeptRowsDeletesRemovedOnesAndInsertsNewOnes)
{
    auto *f = frame<TFrameTrajectory>(2, 9801);
    // Edit the oldest, remove the middle one, add one with long texts.
    TcxTreeListNode *oldest = nth(f->CareerGrid, 2);
    put(oldest, f->CareerNotesColumn, QStringLiteral("Призыв весной 2008 г. ('весенний')"));
    // An empty QVariant clears the date, which is then stored as null.
    put(oldest, f->CareerExitDateColumn, QVariant());
    // put goes past the editor, so the grid's edit event is raised by hand to let the frame learn
    // of the change.
    f->CareerGrid->OnEdited()(f->CareerGrid, f->CareerNotesColumn);
    // Index 1 is 98902. DeleteRow removes the focused row after a question, so both the focus and
    // the answer "Да" must be ready before the click.
    f->CareerGrid->SetFocusedNode(nth(f->CareerGrid, 1));
    boxes->press(QStringLiteral("Да"));
    f->DeleteRow->click();
    f->AddRow->click();
    TcxTreeListNode *added = f->CareerGrid->GetFirstNode();
    put(added, f->CareerDateColumn, QDate(2012, 9, 1));
    // Rank and district cells take keys, not the names shown in the grid.
    put(added, f->CareerRankColumn, 9811);
    put(added, f->CareerDistrictColumn, 9822);
    // This text and the next two exceed what is kept: 120, 40 and 300 characters are stored as
    // 100, 30 and 250.
    put(added, f->CareerUnitColumn, QString(120, u'ч'));
    put(added, f->CareerPositionColumn, QString(40, u'п'));
    put(added, f->CareerNotesColumn, QString(300, u'з'));
    ASSERT_TRUE(validateAndSave(f, QDate(1990, 5, 10), 9801));
    const QString stored = career(9801);
    // The kept rows still have the keys 98901 and 98903, so they were updated in place, and 98902
    // is gone from between them.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("98901|9812|2008-07-01|-|9821|в/ч 11111|стрелок|Призыв весной 2008 г. "
                                                 "('весенний');98903|9811|2010-03-01|2011-06-30|9822|в/ч 22222|"
                                                 "командир отделения|-;")))
        << stored.toStdString();
    // The new row gets its key from the insert, so the test compares only what follows it.
    EXPECT_TRUE(stored.endsWith(QStringLiteral("|9811|2012-09-01|-|9822|") + QString(100, u'ч') + u'|'
                                + QString(30, u'п') + u'|' + QString(250, u'з')))
        << stored.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from f_career where f_people = 9801")), QStringLiteral("3"));
    // The other person's row must come through untouched.
    EXPECT_EQ(career(9802), QStringLiteral("98904|9812|2014-07-01|-|9822|в/ч 33333|связист|-"));
}

TEST_F(ServiceFrames, ServiceHistoryDeletingEveryRowRemovesAllOfThePersonsRows)
{
    auto *f = frame<TFrameTrajectory>(2, 9801);
    while (f->CareerGrid->GetFirstNode()) {
        f->CareerGrid->SetFocusedNode(f->CareerGrid->GetFirstNode());
        // Calls the removal directly, without the question of the button. The ASSERT also guards
        // the loop: if a row could not be removed, the grid would not become empty and the loop
        // would not end.
        ASSERT_TRUE(f->RemoveRow());
    }
    // Makes sure that Save runs, since an unmodified frame writes nothing.
    f->SetModified();
    f->Save(9801);
    EXPECT_EQ(career(9801), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from f_career where f_people = 9802")), QStringLiteral("1"));
}

TEST_F(ServiceFrames, SavingForAnotherKeyUpdatesNothingOfItAndInsertsOnlyTheNewRows)
{
    // Service history: 9801's rows kept, 9802's own row deleted, the new row
    // inserted for 9802.
    auto *career1 = frame<TFrameTrajectory>(2, 9801);
    career1->AddRow->click();
    put(career1->CareerGrid->GetFirstNode(), career1->CareerUnitColumn, QStringLiteral("в/ч 44444"));
    // Taken after the row was added, because the new row exists only in the grid until Save.
    const QString before = career(9801);
    // The stored rows in the grid belong to 9801 and find no match under 9802, so they change
    // nothing. 98904 is not in the grid and is deleted, and the row without a key is inserted,
    // which leaves 9802 with one row.
    career1->Save(9802);
    EXPECT_EQ(career(9801), before);
    const QString other = career(9802);
    EXPECT_FALSE(other.startsWith(QStringLiteral("98904|"))) << other.toStdString();
    EXPECT_TRUE(other.contains(QStringLiteral("|в/ч 44444|"))) << other.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from f_career where f_people = 9802")), QStringLiteral("1"));

    // Military actions alike.
    auto *actions1 = frame<TMilitaryActionFrame>(2, 9801);
    actions1->AddRow->click();
    TcxTreeListNode *n = actions1->ActionGrid->GetFocusedNode();
    put(n, actions1->StartColumn, QDate(2015, 1, 1));
    put(n, actions1->FinishColumn, QDate(2015, 2, 1));
    put(n, actions1->PlaceColumn, QStringLiteral("Донбасс"));
    const QString own = actions(9801);
    // Same rule as above: 98953 is not among the loaded rows and goes, the new action is inserted
    // for 9802, and 9801 keeps both of its own.
    actions1->Save(9802);
    EXPECT_EQ(actions(9801), own);
    const QString copied = actions(9802);
    EXPECT_TRUE(copied.endsWith(QStringLiteral("|2015-01-01|2015-02-01|Донбасс"))) << copied.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from military_action where mid = 9802")), QStringLiteral("1"));
}

TEST_F(ServiceFrames, AFailingServiceHistoryStatementRollsBackAndLeavesTheConnectionUsable)
{
    auto *f = frame<TFrameTrajectory>(2, 9801);
    // The first row's update passes, the new row's insert fails (no number).
    put(nth(f->CareerGrid, 0), f->CareerUnitColumn, QStringLiteral("в/ч 99999"));
    f->AddRow->click();
    // The rank cell should hold a key; a text that is no number makes the insert fail after the
    // update has gone through.
    put(f->CareerGrid->GetFirstNode(), f->CareerRankColumn, QStringLiteral("не звание"));
    const QString before = career(9801);
    EXPECT_ANY_THROW(f->Save(9801));
    // The unit changed in the first row must not be in the table, which shows that the update was
    // undone together with the failed insert.
    EXPECT_EQ(career(9801), before);
    // The same connection goes on: no transaction was left open on it.
    QVariant one;
    // Within a failed transaction PostgreSQL refuses further statements until it is rolled back,
    // so even a plain select shows that it was ended.
    EXPECT_NO_THROW(dm().GetValueFromSQL(one, QStringLiteral("SELECT count(*) FROM f_career WHERE f_people = 9801")));
    EXPECT_EQ(xp::varToInt64(one), 3);
    EXPECT_NO_THROW(dm().ExecuteSQL(QStringLiteral("UPDATE f_career SET notes = 'после ошибки' WHERE f_career = 98901")));
    EXPECT_EQ(scalar(QStringLiteral("select notes from f_career where f_career = 98901")), QStringLiteral("после ошибки"));
}

TEST_F(ServiceFrames, ServiceHistoryValidateChecksOnlyStoredRowsAndRunsUnmodified)
{
    auto *f = frame<TFrameTrajectory>(2, 9801);
    // A new row dated before the birth date is not checked.
    f->AddRow->click();
    put(f->CareerGrid->GetFirstNode(), f->CareerDateColumn, QDate(1980, 1, 1));
    f->BirthDate = QDate(1990, 5, 10);
    // 1980 lies well before the birth date, but the row has no key yet and is passed over.
    EXPECT_TRUE(f->Validate());
    // A stored one is, modified or not.
    auto *g = frame<TFrameTrajectory>(2, 9801);
    EXPECT_FALSE(g->Modified);
    // Of the three rows only 98901, entered on 01.07.2008, lies before this date, so exactly one
    // box is expected.
    g->BirthDate = QDate(2009, 1, 1);
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(g->Validate());
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("Внимание:Дата меньшая, чем дата рождения")});
    // Equal to the earliest entry date: only an earlier date is refused.
    g->BirthDate = QDate(2008, 7, 1);
    EXPECT_TRUE(g->Validate());
}

// --- military actions -------------------------------------------------------------

TEST_F(ServiceFrames, MilitaryActionsLoadByStartAndSaveInOneBatch)
{
    auto *f = frame<TMilitaryActionFrame>(2, 9801);
    const QList<TcxTreeListColumn *> cols{f->ActionIDColumn, f->StartColumn, f->FinishColumn, f->PlaceColumn};
    // Sorted by start: 98952 of August 2010 stands before 98951 of March 2011, against the order
    // of their keys.
    EXPECT_EQ(text(rows(f->ActionGrid, cols)),
              text({"98952|01.08.2010|30.09.2010|Южная Осетия", "98951|01.03.2011|31.05.2011|Северный Кавказ"}));
    EXPECT_EQ(f->StartColumn->Caption()->Text(), QStringLiteral("дата начала"));
    EXPECT_EQ(f->FinishColumn->Caption()->Text(), QStringLiteral("дата окончания"));
    EXPECT_EQ(f->PlaceColumn->Caption()->Text(), QStringLiteral("место БД"));
    // Change one, remove the other, add one.
    put(nth(f->ActionGrid, 1), f->PlaceColumn, QStringLiteral("Чеченская Республика ('КТО')"));
    // Raises the event that an editor would send, so that the frame counts the cell set above as a
    // change.
    f->ActionGrid->OnEditValueChanged()(f->ActionGrid, f->PlaceColumn);
    EXPECT_TRUE(f->Modified);
    // Index 0 is 98952. RemoveRow takes the focused row and, unlike the button for the service
    // rows, is called here without an answer queued.
    f->ActionGrid->SetFocusedNode(nth(f->ActionGrid, 0));
    ASSERT_TRUE(f->RemoveRow());
    f->AddRow->click();
    TcxTreeListNode *n = f->ActionGrid->GetFocusedNode();
    put(n, f->StartColumn, QDate(2012, 4, 1));
    // Start and finish on the same day are accepted.
    put(n, f->FinishColumn, QDate(2012, 4, 1));
    put(n, f->PlaceColumn, QStringLiteral("Дагестан"));
    ASSERT_TRUE(validateAndSave(f, QDate(1990, 5, 10), 9801));
    const QString stored = actions(9801);
    // The changed row keeps its key 98951, and the quotes in the place are stored as typed.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("98951|2011-03-01|2011-05-31|Чеченская Республика ('КТО');")))
        << stored.toStdString();
    EXPECT_TRUE(stored.endsWith(QStringLiteral("|2012-04-01|2012-04-01|Дагестан"))) << stored.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from military_action where mid = 9801")), QStringLiteral("2"));
    // Saving for 9801 must leave the action of 9802 as it was.
    EXPECT_EQ(actions(9802), QStringLiteral("98953|2016-02-01|2016-03-01|Сирия"));
}

// Several expected warnings are written in one text and split at ";", so a warning listed here
// must not contain that sign itself.
struct ActionCase
{
    const char *label;
    const char *start;  // ISO date; "" none
    const char *finish; // ISO date; "" none
    const char *place;
    const char *birth;
    const char *warnings; // the warnings in order, joined by ";"
    int column;           // 0 start, 1 finish, 2 place, -1 none focused by a row rule
};

// Gives the common page one ActionCase per run.
class ActionRules : public ServiceFrames, public ::testing::WithParamInterface<ActionCase>
{
};

TEST_P(ActionRules, ValidateRunsTheRowRulesThenTheDateRules)
{
    const ActionCase &c = GetParam();
    auto *f = frame<TMilitaryActionFrame>(2, 9802);
    // The frame stands on tab 2; starting from tab 0 lets the test see that Validate brings the
    // frame's tab forward.
    pages->setCurrentIndex(0);
    f->AddRow->click();
    TcxTreeListNode *n = f->ActionGrid->GetFocusedNode();
    // An empty text becomes an empty QVariant, so the cell is really without a value and not
    // filled with an invalid date.
    const auto date = [](const char *iso) {
        return *iso ? QVariant(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate)) : QVariant();
    };
    put(n, f->StartColumn, date(c.start));
    put(n, f->FinishColumn, date(c.finish));
    put(n, f->PlaceColumn, QString::fromUtf8(c.place));
    // Puts the focus on the first row before the check; on a refused row Validate has to set both
    // row and column.
    f->ActionGrid->SetFocusedNode(f->ActionGrid->GetFirstNode());
    f->BirthDate = QDate::fromString(QString::fromLatin1(c.birth), Qt::ISODate);
    const QStringList expected =
        *c.warnings ? QString::fromUtf8(c.warnings).split(u';') : QStringList();
    // One answer for each expected warning, since one Validate call can raise two boxes in a row.
    for (int i = 0; i < expected.size(); ++i)
        boxes->press(QStringLiteral("Ок"));
    EXPECT_EQ(f->Validate(), expected.isEmpty());
    QStringList seen;
    for (const auto &b : boxes->seen())
        seen << b.text;
    EXPECT_EQ(seen, expected);
    // With -1 no row rule applies, so nothing is asked about focus or tab; otherwise column picks
    // the cell, 2 being the place.
    if (c.column >= 0) {
        TcxTreeListColumn *cols[] = {f->StartColumn, f->FinishColumn, f->PlaceColumn};
        EXPECT_EQ(f->ActionGrid->GetFocusedNode(), n);
        EXPECT_EQ(f->ActionGrid->GetFocusedColumn(), cols[c.column]);
        EXPECT_EQ(pages->currentIndex(), 2);
    }
}

// Validate does not stop after a row rule: in finishBeforeBirth the missing start is reported
// first, then the finish before the birth date, and the focus stays on column 0. Date rules alone
// carry -1. In sameDayNoBirthDate the empty birth text gives an invalid date, and the row passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionRules,
    ::testing::Values(
        ActionCase{"complete", "2017-01-01", "2017-02-01", "Сирия", "1995-01-01", "", -1},
        ActionCase{"noStart", "", "2017-02-01", "Сирия", "1995-01-01", "Задайте дату начала", 0},
        ActionCase{"noFinish", "2017-01-01", "", "Сирия", "1995-01-01", "Задайте дату окончания", 1},
        ActionCase{"noPlace", "2017-01-01", "2017-02-01", "", "1995-01-01", "Задайте место", 2},
        ActionCase{"startBeforeBirth", "1994-12-31", "2017-02-01", "Сирия", "1995-01-01",
                   "Дата начала меньшая, чем дата рождения", -1},
        ActionCase{"finishBeforeBirth", "", "1994-12-31", "Сирия", "1995-01-01",
                   "Задайте дату начала;Дата окончания меньшая, чем дата рождения", 0},
        ActionCase{"startAfterFinish", "2017-03-01", "2017-02-01", "Сирия", "1995-01-01",
                   "Дата начала должна быть меньше даты окончания", -1},
        ActionCase{"rowAndDateRule", "1994-06-01", "2017-02-01", "", "1995-01-01",
                   "Задайте место;Дата начала меньшая, чем дата рождения", 2},
        ActionCase{"sameDayNoBirthDate", "2017-01-01", "2017-01-01", "Сирия", "", "", -1}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
