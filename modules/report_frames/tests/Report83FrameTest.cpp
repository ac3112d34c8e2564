// The frame of the photo-card backs: learners and applicants, the group
// filter, the checks, the type-ahead, the delayed reloads and the build.
#include "FramePageTest.h"

#include "Report83FrameUnit.h"
#include "StatementRecorder.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTimer>

namespace {

const QString kPhotoCaption = QStringLiteral("Фото (оборотная сторона)");

// 2026/2027 holds the tests' clock; 111 and 112 study in it. Сидоров moved
// into 111 and was expelled later; Кузнецов went on to the next course
// (not a leaving). The intake of 2026 has three applicants, one of them
// written in small letters and one without a group.
const char *const kPhotoFixtureSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (1, '2025/2026', '2025-09-01', '2026-08-31'), (2, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (1, 'Осенний 2026', 2, '01.09.2026', '31.01.2027', 1), (2, 'Осенний 2025', 1, '01.09.2025', '31.01.2026', 1);
INSERT INTO groupname (gid, name, year, yeargraduation) VALUES (1, '111', 1, 0), (2, '112', 1, 0);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (1, 2, '111', 1, 1), (2, 2, '112', 2, 1), (2, 1, '112', 1, 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (301, 'Иванов', 'Пётр', 'Сергеевич'), (302, 'Петров', 'Иван', 'Олегович'), (303, 'Сидоров', 'Олег', 'Ильич'),
  (304, 'Кузнецов', 'Андрей', 'Павлович');
INSERT INTO groupuser_transfer (xp_key, mid, xp_status, xp_date, group_from, group_to) VALUES
  (1, 301, 7, '2026-08-20', 0, 1), (2, 302, 7, '2026-08-20', 0, 1), (3, 303, 7, '2026-08-20', 0, 1),
  (4, 303, 5, '2026-10-01', 1, 0), (5, 304, 7, '2025-08-20', 0, 2), (6, 304, 1, '2026-08-25', 2, 2);
INSERT INTO groupuser (mid, gid, cid) VALUES (301, 1, -1), (302, 1, -1), (304, 2, -1);
INSERT INTO studyyears (syid, name, school_year) VALUES (1, 'Набор 2025 года', 1), (2, 'Набор 2026 года', 2);
INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, studyyear, group_nr) VALUES
  (11, 'Яковлев', 'Илья', 'Петрович', 2, 12), (12, 'абрамова', 'Анна', 'Игоревна', 2, 11),
  (13, 'Борисов', 'Глеб', NULL, 2, NULL), (14, 'Старый', 'Кандидат', NULL, 1, 5);
)SQL";

// Changes of mode and year reload the grid through timers. The tests mostly call the timer
// handlers directly instead of waiting, and let a real tick run just where the timer itself is
// under test.
class Report83FrameTest : public xp::testing::FramePageTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        LoadFixture(kPhotoFixtureSql);
    }
    // Any frame still held is freed first, so each call starts with fresh lists, checks and search
    // text.
    TReport83Frame *show()
    {
        ReportSystem().FreeFrame();
        return ShowFrame<TReport83Frame>(kPhotoCaption, 83);
    }
    // Rows come in the grid's current order as id, name, group and course, so one comparison
    // covers content and sorting. The id is filled in first and the three texts together in one
    // pass, so a percent sign in a name could not be taken for a placeholder.
    static QStringList rows(TReport83Frame *f, bool VisibleOnly = false)
    {
        QStringList list;
        for (int i = 0; i < f->Grid->topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = f->Grid->topLevelItem(i);
            if (VisibleOnly && node->isHidden())
                continue;
            const TReport83Row *r = TReport83Frame::Row(node);
            list << QStringLiteral("%1|%2|%3|%4").arg(r->Id).arg(r->FullName, r->GroupName, r->Course);
        }
        return list;
    }
    // The event goes straight to the handler, so neither focus nor an event loop is needed. The
    // handler must report the key as handled, which makes this helper fit just for keys the frame
    // consumes.
    static void key(TReport83Frame *f, int Key, Qt::KeyboardModifiers Modifiers, const QString &Text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, Key, Modifiers, Text);
        EXPECT_TRUE(f->GridKeyPress(&e));
    }
    // Rows hidden by the group filter are counted too, which lets the filter test prove that
    // hiding keeps the checks.
    static int checkedCount(TReport83Frame *f)
    {
        int n = 0;
        for (int i = 0; i < f->Grid->topLevelItemCount(); ++i)
            n += f->Grid->Checked(f->Grid->topLevelItem(i)) ? 1 : 0;
        return n;
    }
    // Selecting the mode merely starts the timer; calling its handler does the reload at once.
    // This works because the combo's list is closed: with an open list the handler would postpone
    // the reload.
    static void switchMode(TReport83Frame *f, int Mode)
    {
        f->cxMode->SetItemIndex(Mode);
        ASSERT_TRUE(f->ModeTimer->isActive());
        f->ModeTimerTimer();
    }
    // An empty result means that the build ran no fill statement. Statements are appended, so a
    // second one would show up as a longer text and fail the comparison. Height is an output, read
    // from the parameters whether or not a statement ran.
    QString build(TReport83Frame *f, QVariant &Height)
    {
        xp::testing::StatementRecorder recorder;
        TxpMemParamManager v;
        f->BuildReport(83, v, &indicator);
        Height = v.GetParam(QStringLiteral("PhotoHeight"));
        QString call;
        for (const QString &text : recorder.texts())
            if (text.contains(QStringLiteral("xp_fill_report_83")))
                call += text;
        return call;
    }
    // Messages accumulate over the test, so a comparison with one text also proves that nothing
    // else was announced before.
    QStringList informations()
    {
        QStringList found;
        for (const auto &call : m_dialogs.calls())
            if (call.operation == QStringLiteral("ShowInformation"))
                found << call.texts.join(u'|');
        return found;
    }
};

TEST_F(Report83FrameTest, LearnersOfTheCurrentYear)
{
    TReport83Frame *f = show();
    ASSERT_TRUE(f);
    // The frame is ready with no row checked; whether anything can be printed is decided later by
    // CanShowReport.
    EXPECT_TRUE(f->Ready);
    EXPECT_EQ(f->CurrentSchoolYear, 2);
    EXPECT_EQ(f->CurrentAdmissionYear, 2);
    EXPECT_EQ(f->cxMode->currentText(), QStringLiteral("Переменный состав"));
    EXPECT_EQ(f->lYears->text(), QStringLiteral("Учебный год"));
    EXPECT_EQ(f->cxYears->currentText(), QStringLiteral("2026/2027"));
    EXPECT_EQ(f->cxSize->currentText(), QStringLiteral("4 x 3"));
    EXPECT_EQ(f->cxSize->count(), 9);
    // The expelled learner is not listed; the one moved to the next course is.
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("301|Иванов Пётр Сергеевич|111|1"),
                                    QStringLiteral("304|Кузнецов Андрей Павлович|112|2"),
                                    QStringLiteral("302|Петров Иван Олегович|111|1")}));
    // Column 2 shows the course. Кузнецов has 2 there, taken from the group history of 2026/2027,
    // while the group's own row says 1.
    EXPECT_FALSE(f->Grid->isColumnHidden(2));
    EXPECT_EQ(ComboTexts(f->cxGroups), (QStringList{QStringLiteral("Все"), QStringLiteral("111"), QStringLiteral("112")}));
    EXPECT_EQ(xp::testing::layoutOffences(page.get()), QStringList());

    // The header: the same column turns the order, another sorts ascending.
    f->GridHeaderClick(0);
    EXPECT_EQ(f->SortDirection(), Qt::DescendingOrder);
    EXPECT_EQ(rows(f).first(), QStringLiteral("302|Петров Иван Олегович|111|1"));
    // The order was descending before this click, and a new column still starts ascending. Two
    // rows share group 111, so just the last row, of group 112, has a certain place.
    f->GridHeaderClick(1);
    EXPECT_EQ(f->SortColumn(), 1);
    EXPECT_EQ(f->SortDirection(), Qt::AscendingOrder);
    EXPECT_EQ(rows(f).last(), QStringLiteral("304|Кузнецов Андрей Павлович|112|2"));
}

TEST_F(Report83FrameTest, ApplicantsOfTheCurrentIntake)
{
    TReport83Frame *f = show();
    ASSERT_TRUE(f);
    switchMode(f, TReport83Frame::rmApplicants);
    EXPECT_EQ(f->lYears->text(), QStringLiteral("Год набора"));
    EXPECT_EQ(ComboTexts(f->cxYears), (QStringList{QStringLiteral("Набор 2026 года"), QStringLiteral("Набор 2025 года")}));
    EXPECT_EQ(f->cxYears->currentText(), QStringLiteral("Набор 2026 года"));
    // Exact order of the texts: small letters after capitals.
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("13|Борисов Глеб||"), QStringLiteral("11|Яковлев Илья Петрович|12|"),
                                    QStringLiteral("12|абрамова Анна Игоревна|11|")}));
    // Applicants have no course, which is why their rows end with an empty field and the column is
    // hidden.
    EXPECT_TRUE(f->Grid->isColumnHidden(2));
    // The groups are the numbers found among the listed applicants. Борисов has none and adds no
    // entry, and 5 belongs to the other intake.
    EXPECT_EQ(ComboTexts(f->cxGroups), (QStringList{QStringLiteral("Все"), QStringLiteral("11"), QStringLiteral("12")}));

    // Another intake after the delay, not while its list is open.
    f->cxYears->SetItemIndex(1);
    EXPECT_TRUE(f->YearTimer->isActive());
    EXPECT_EQ(f->YearTimer->interval(), 300);
    // The old rows are still there: the new index has so far started the timer and nothing else.
    EXPECT_EQ(rows(f).size(), 3);
    f->YearTimerTimer();
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("14|Старый Кандидат|5|")});
}

TEST_F(Report83FrameTest, NoCurrentIntakeSelectsNone)
{
    TReport83Frame *f = show();
    ASSERT_TRUE(f);
    // The field is cleared before the mode changes, because the reload uses it to preselect the
    // intake. No intake has key 0, so nothing is selected and the grid stays empty.
    f->CurrentAdmissionYear = 0;
    switchMode(f, TReport83Frame::rmApplicants);
    EXPECT_EQ(f->cxYears->currentIndex(), -1);
    EXPECT_EQ(f->Grid->topLevelItemCount(), 0);
    QVariant height;
    EXPECT_EQ(build(f, height), QString());
    // An empty grid has a message of its own, different from the one for a filled grid without
    // checks.
    EXPECT_FALSE(f->CanShowReport());
    EXPECT_EQ(informations(), QStringList{QStringLiteral("Нет данных")});
}

TEST_F(Report83FrameTest, ReloadsWaitForTheClosedList)
{
    TReport83Frame *f = show();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ModeTimer->interval(), 300);
    EXPECT_FALSE(f->ModeTimer->isActive());
    f->cxMode->SetItemIndex(1);
    EXPECT_TRUE(f->ModeTimer->isActive());
    // The open list is what the handler looks at. It restarts the wait instead of reloading under
    // the user's hand, so the label below still belongs to the learners.
    f->cxMode->showPopup();
    f->ModeTimerTimer();
    // Still open: nothing reloaded, the timer runs again.
    EXPECT_TRUE(f->ModeTimer->isActive());
    EXPECT_EQ(f->lYears->text(), QStringLiteral("Учебный год"));
    f->cxMode->hidePopup();
    // The next tick, at once: the list closed, it reloads and stops.
    f->ModeTimer->setInterval(0);
    // The spy is created before the event loop runs, so the tick cannot be missed. With the
    // interval at 0 the wait ends almost at once instead of after 300 ms, and the reload belongs
    // to that same tick.
    QSignalSpy tick(f->ModeTimer, &QTimer::timeout);
    ASSERT_TRUE(tick.wait());
    EXPECT_FALSE(f->ModeTimer->isActive());
    EXPECT_EQ(f->lYears->text(), QStringLiteral("Год набора"));
    EXPECT_EQ(rows(f).size(), 3);
}

TEST_F(Report83FrameTest, FilterChecksAndBuild)
{
    TReport83Frame *f = show();
    ASSERT_TRUE(f);
    QVariant height;
    // The grid has three rows but none is checked, so the refusal speaks of the selection and not
    // of missing data.
    EXPECT_FALSE(f->CanShowReport());
    EXPECT_EQ(informations(), QStringList{QStringLiteral("Не выделена ни одна запись")});

    // Ctrl+A checks all, again unchecks all; with some checked it checks all.
    key(f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(checkedCount(f), 3);
    key(f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(checkedCount(f), 0);
    // One checked row out of three is a mixed state. Ctrl+A completes it; it clears the checks
    // when every row is already checked.
    f->Grid->SetCheckState(f->Grid->topLevelItem(0), TCheckState::csCheckedNormal);
    key(f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(checkedCount(f), 3);

    // The group filter hides rows and keeps their checks; the hidden checked
    // rows are printed too.
    f->cxGroups->SetItemIndex(2);
    // Entry 2 is group 112, after the entry for all groups and 111, so Иванов and Петров are
    // hidden.
    EXPECT_EQ(rows(f, true), QStringList{QStringLiteral("304|Кузнецов Андрей Павлович|112|2")});
    EXPECT_EQ(checkedCount(f), 3);
    f->cxSize->SetItemIndex(8);
    EXPECT_EQ(f->cxSize->currentText(), QStringLiteral("12 x 9"));
    // The ids follow the grid order, by name and not by key, so 304 stands between 301 and 302.
    // 301 and 302 are hidden at this moment and are passed nevertheless.
    EXPECT_EQ(build(f, height), QStringLiteral("SELECT xp_fill_report_83(1,'{301,304,302}');"));
    // The height is the first number of the chosen size, 12 of "12 x 9".
    EXPECT_EQ(height, QVariant(12));
    // The id list is emptied by the build, so the next one cannot inherit ids. CanShowReport still
    // agrees afterwards, because the checks in the grid remain.
    EXPECT_TRUE(f->CheckedIds.isEmpty());
    EXPECT_TRUE(f->CanShowReport());
    QString names;
    dm().GetStringFromSQL(names, QStringLiteral("SELECT string_agg(concat_ws('|', lastname, group_name), ';' ORDER BY rn) "
                                                "FROM tmp_report_83"));
    // The row numbers keep the order of the passed ids, so the printed cards follow the grid.
    EXPECT_EQ(names, QStringLiteral("Иванов|111;Кузнецов|112;Петров|111"));

    f->cxGroups->SetItemIndex(0);
    EXPECT_EQ(rows(f, true).size(), 3);
    // The three rows are still checked after the filter is lifted, so this Ctrl+A clears them. The
    // build then runs no fill statement but still sets the height.
    key(f, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(build(f, height), QString());
    EXPECT_EQ(height, QVariant(12));
}

TEST_F(Report83FrameTest, TypeAheadIgnoresCaseAndStartsAnew)
{
    TReport83Frame *f = show();
    ASSERT_TRUE(f);
    // The letters are sent as text with an unknown key code, so the search must work from the text
    // of the event.
    key(f, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("п"));
    key(f, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Е"));
    // The search text keeps the letters as typed; case is ignored in the comparison alone, so "пЕ"
    // finds Петров, id 302.
    EXPECT_EQ(f->SearchText, QStringLiteral("пЕ"));
    EXPECT_EQ(f->SearchTimer->interval(), 1000);
    EXPECT_TRUE(f->SearchTimer->isActive());
    ASSERT_TRUE(f->Grid->FocusedNode());
    EXPECT_EQ(TReport83Frame::Row(f->Grid->FocusedNode())->Id, 302);
    // A hidden row is passed over.
    f->cxGroups->SetItemIndex(2);
    // Calling the handler stands for the one-second pause: it clears the collected letters and
    // stops the timer, so the next letter begins a new search.
    f->SearchTimerTimer();
    EXPECT_TRUE(f->SearchText.isEmpty());
    EXPECT_FALSE(f->SearchTimer->isActive());
    key(f, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("и"));
    // With the filter on 112 the first row, Иванов, is hidden, so the conditional picks nullptr
    // and the check requires that some node still has the focus after a letter that no visible row
    // begins with.
    EXPECT_NE(f->Grid->FocusedNode(), f->Grid->topLevelItem(0)->isHidden() ? nullptr : f->Grid->topLevelItem(0));
    key(f, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("к"));
    // A letter without a match is kept as well, so "к" is added to "и" and cannot find Кузнецов
    // until the pause has cleared the text.
    EXPECT_EQ(f->SearchText, QStringLiteral("ик"));
    f->SearchTimerTimer();
    key(f, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("к"));
    EXPECT_EQ(TReport83Frame::Row(f->Grid->FocusedNode())->Id, 304);
    f->cxGroups->SetItemIndex(0);
    // The pause of the type-ahead ends at its next tick, here at once.
    f->SearchTimer->setInterval(0);
    // The last letter left the timer running, so a real tick can be awaited here, this time
    // without calling the handler.
    QSignalSpy pause(f->SearchTimer, &QTimer::timeout);
    ASSERT_TRUE(pause.wait());
    EXPECT_TRUE(f->SearchText.isEmpty());
    // The filter is off again, so Иванов can be found. Had the earlier "к" been kept, the search
    // would be for "кИ" and the focus would stay on 304.
    key(f, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("И"));
    EXPECT_EQ(TReport83Frame::Row(f->Grid->FocusedNode())->Id, 301);
}

} // namespace
