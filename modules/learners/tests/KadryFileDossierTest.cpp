// The learner's specialist-note buttons and printout, his events, his
// dossier lists and the colours of his rewards and penalties, against the
// real data service.
#include "KadryFileFixture.h"

#include "AdvGlowButton.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include <QScopeGuard>
#include "personnel/xpSpecNoteEditFormUnit.h"
#include "xpPortfolioEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "cxDBControls.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using kadryfile::KadryFileTest;

// Rows are inserted out of the order in which the lists must show them: term 9542 before 9541,
// schooling 2015-2022 before 2011-2015. A list that merely kept insertion order would therefore
// fail. Rows of learner 9532 are mixed in so that a query which forgets to filter by learner 9531
// shows up. The isfact marks cover -1, 0 and 1.
const char *const DossierFixture =
    "insert into terms (trmid, title, year, term_begin, term_end) values"
    " (9542, 'Весенний семестр', 9571, '12.01.2026', '30.06.2026'), (9541, 'Осенний семестр', 9571, '01.09.2025', '31.12.2025');"
    "insert into personal_info (piid, mid, section, content, author, modified, trmid) values"
    " (9551, 9531, 'm321102', 'Здоров', 9539, '2025-10-01 10:00', 9541),"
    " (9553, 9531, 'm321103', 'Адаптирован', 9533, '2026-02-02 12:00', 9542);"
    "insert into acttype (acid, name) values (9561, 'Конференция'), (9562, 'Соревнования');"
    "insert into news2 (nid, title, acid, \"date\") values (9571, 'Военно-научная конференция', 9561, '2025-11-20'),"
    " (9572, 'Кросс 3 км', 9562, '2025-10-05'), (9573, 'Спартакиада', 9562, '2026-02-15'), (9574, 'Смотр строя', 9562, '2026-03-01'),"
    " (9575, 'Турнир по шахматам', 9562, '2025-12-10');"
    "insert into newsmembers (nid, mid, comment, isfact) values (9571, 9531, 'Доклад, диплом II степени', -1),"
    " (9572, 9531, null, -1), (9573, 9531, '1 место', -1), (9574, 9531, 'Заявлен', 0), (9571, 9532, 'Слушатель', -1),"
    " (9575, 9531, 'Участник', 1);"
    "insert into portfolio_preveducation (mid, periods, instutution, major) values"
    " (9531, '2015-2022', 'Школа № 5, г. Рязань', null), (9531, '2011-2015', 'Школа № 2, г. Рязань', null);"
    "insert into portfolio_scientific (id, mid, name, participation, results) values"
    " (9581, 9531, 'Олимпиада по физике, 2021', 'индивид.', 'призёр'), (9582, 9532, 'Чужое', '', '');"
    "insert into portfolio_sport (id, mid, name, participation, results) values (9583, 9531, 'Кросс, 2022', 'командн.', '2 место');"
    "insert into portfolio_sociallife (id, mid, name, participation, results) values (9584, 9531, 'Волонтёр', 'индивид.', 'грамота');";

// Puts the dossier rows on top of the base fixture and records each print request as a report name
// plus its parameters. The tests can thus check what would be printed without rendering a report.
class FileDossier : public KadryFileTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the rows below and the shell build on what it
        // prepares. If the insert fails, the assertion leaves SetUp and gtest skips the test body,
        // yet it still runs TearDown, where resetting an empty m_shell does no harm.
        KadryFileTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(DossierFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The callback keeps `this` and writes into the fixture's own members, so the shell must
        // not outlive them. Parameters of successive prints land in one map, where a repeated name
        // overwrites the earlier value.
        m_shell = std::make_unique<xp::testing::TestModuleShell>(&m_modules, [this](const xp::TReportRequest &R) {
            printed << R.Name;
            if (R.Params)
                for (int i = 0; i < R.Params->Count(); ++i)
                    params.insert(R.Params->Name(i), R.Params->Value(i).toString());
        });
    }
    void TearDown() override
    {
        // The shell goes before the base is torn down, since it was given a pointer to m_modules.
        m_shell.reset();
        KadryFileTest::TearDown();
    }
    // Reads one column as strings, walking the top-level nodes by sibling links. An empty grid
    // gives an empty list, and a null cell gives an empty string. A missing column gives "<no
    // column>" for each row, so the comparison fails with a readable text instead of a crash.
    static QStringList cells(TcxTreeList *Grid, TcxTreeListColumn *Column)
    {
        QStringList out;
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
            out << (Column ? n->getValue(Column->ItemIndex()).toString() : QStringLiteral("<no column>"));
        return out;
    }
    // Report names in the order they were requested; empty means that no print got as far as the
    // shell.
    QStringList printed;
    QMap<QString, QString> params;
    std::unique_ptr<xp::testing::TestModuleShell> m_shell;
};

// Index 0 must be term 9541 although the fixture inserts 9542 first. Each item shows the title
// with both dates and carries the trmid as its data. The grid follows the chosen term: note 9551
// belongs to 9541, note 9553 to 9542.
TEST_F(FileDossier, TheNotesTabFillsItsTermsOnceAndLoadsTheFirstTerm)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->SpecPage);
    ASSERT_EQ(f->TrimestrEdit->count(), 2);
    EXPECT_EQ(f->TrimestrEdit->itemText(0), QStringLiteral("Осенний семестр (01.09.2025-31.12.2025)"));
    EXPECT_EQ(f->TrimestrEdit->itemData(1).toInt(), 9542);
    EXPECT_EQ(f->TrimestrEdit->currentIndex(), 0);
    EXPECT_EQ(cells(f->SpecGrid, f->IDColumn), QStringList{QStringLiteral("9551")});
    // A term change reloads; a second showing keeps the list and the term.
    f->TrimestrEdit->setCurrentIndex(1);
    EXPECT_EQ(cells(f->SpecGrid, f->IDColumn), QStringList{QStringLiteral("9553")});
    // Added behind the form's back: if the second showing refilled the list, the count would
    // become 3, so the 2 expected below proves that it does not.
    dm().ExecuteSQL(QStringLiteral("insert into terms (trmid, title, year, term_begin, term_end) values (9543, 'Летний', "
                                   "9571, '01.07.2026', '31.08.2026')"));
    // The tab control reports a change only when the current page really changes, so the test has
    // to leave the notes page before it can show it again.
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->SpecPage);
    EXPECT_EQ(f->TrimestrEdit->count(), 2);
    EXPECT_EQ(f->TrimestrEdit->currentIndex(), 1);
}

TEST_F(FileDossier, ANoteIsDeletedOnlyAfterYesAndTheEditWithoutTheNoteFormWarns)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->SpecPage);
    // The answer is queued before the click, because click() does not return until the modal box
    // has been closed.
    boxes->press(QStringLiteral("Нет"));
    f->AdvGlowButton3->click();
    EXPECT_EQ(q(QStringLiteral("select count(*) from personal_info where piid = 9551")), QStringLiteral("1"));
    boxes->press(QStringLiteral("Да"));
    f->AdvGlowButton3->click();
    // Counts the notes of both terms: 9551 is gone and 9553 of the other term survives, so 2
    // becomes 1.
    EXPECT_EQ(q(QStringLiteral("select count(*) from personal_info where mid = 9531")), QStringLiteral("1"));
    // Term 9541 had a single note, so after a reload its grid has no node left, even though the
    // learner still has a note in 9542.
    EXPECT_EQ(f->SpecGrid->GetFirstNode(), nullptr);
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Удалить запись?"), QStringLiteral("Удалить запись?")}));
}

TEST_F(FileDossier, AnEditedNoteIsReadAgainAfterItsFormSaved)
{
    // The note form alone: the fixture clears the record-form registry after the case.
    m_modules.RegisterRecordForm<TxpSpecNoteEditForm>(QStringLiteral("personal_info"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->SpecPage);
    boxes->passBusyWindows();
    // The handler runs while the modal form is open inside the click below. A failed ASSERT in it
    // leaves just the lambda, not the test.
    boxes->then([](QWidget *Modal) {
        auto *d = qobject_cast<TxpSpecNoteEditForm *>(Modal);
        ASSERT_TRUE(d);
        // The note form must be handed the learner's mid, 9531, and not the key 9631 that opened
        // the file.
        EXPECT_EQ(d->PersonId, 9531);
        d->mmContent->setPlainText(QStringLiteral("Здоров, годен"));
        d->SaveButton->click();
    });
    f->AdvGlowButton2->click();
    EXPECT_EQ(q(QStringLiteral("select content from personal_info where piid = 9551")), QStringLiteral("Здоров, годен"));
    // The database check above proves the save; this one proves that the grid was read again,
    // since it would otherwise still show "Здоров".
    EXPECT_EQ(cells(f->SpecGrid, f->ContentColumn), QStringList{QStringLiteral("Здоров, годен")});
}

// Calls the print handler three times: without the right, with the right but no term, and with
// both. The first two must stop at a message, and just the third may reach the shell.
TEST_F(FileDossier, ThePrintoutNeedsTheRightAndATerm)
{
    m_access.Levels.insert(QStringLiteral("Записи специалистов"), QStringLiteral("Нет"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    boxes->press(QStringLiteral("Ок"));
    // The handler is called directly, so its own check of the right is exercised; click() on a
    // disabled button would do nothing and prove nothing.
    f->AdvGlowButton4Click();
    m_access.Levels.remove(QStringLiteral("Записи специалистов"));
    // EduPeriod belongs to the application object and outlives this test, so its value is saved
    // here and put back below. The message expected further down, "Укажите триместр.", goes with
    // the value set here.
    const QString period = xpApp().EduPeriod;
    xpApp().EduPeriod = QStringLiteral("Триместр");
    // The guard holds its own copy of the old value and runs on every way out of the scope,
    // including an early return from a failed ASSERT.
    const auto restore = qScopeGuard([period] { xpApp().EduPeriod = period; });
    boxes->press(QStringLiteral("Ок"));
    // The notes page has not been shown yet, so its term list is still unfilled and there is no
    // term to print.
    f->AdvGlowButton4Click();
    EXPECT_TRUE(printed.isEmpty());
    // The first showing fills the terms and selects 9541, which is all the third call needs.
    f->PageControl->setCurrentWidget(f->SpecPage);
    f->AdvGlowButton4Click();
    // Exactly two messages for three calls: the successful print must not raise a box.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Вы не имеете права составлять данный отчёт."),
                                    QStringLiteral("Укажите триместр.")}));
    EXPECT_EQ(printed, QStringList{QStringLiteral("Записи специалистов")});
    EXPECT_EQ(params.value(QStringLiteral("PrepodName")), params.value(QStringLiteral("UserName")));
    for (const char *name : {"GOU_Logo", "GOU_Name", "Dep_Logo", "Dep_Name"})
        EXPECT_TRUE(params.contains(QString::fromLatin1(name))) << name;
    QString filled;
    // The handler fills this table for the report. It must hold the chosen term's note alone, 9551
    // with its section code m321102 turned into a readable title; 9553 of term 9542 must be
    // absent.
    dm().GetStringFromSQL(filled, QStringLiteral("select string_agg(section || ':' || content, ',') from tmp_report_spec"));
    EXPECT_EQ(filled, QStringLiteral("Раздел медика:Здоров"));
}

// Expected order by date: 2026-02-15, 2025-12-10, 2025-11-20, 2025-10-05. Event 9574 is left out
// because its isfact is 0, and the row of learner 9532 for event 9571 must not make that event
// appear twice. The null comment of event 9572 reads as an empty string.
TEST_F(FileDossier, EventsAreTheOnesTakenPartInNewestFirst)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->cxTabSheet2);
    EXPECT_EQ(cells(f->NewsMember, f->NameNew),
              (QStringList{QStringLiteral("Спартакиада/Соревнования"), QStringLiteral("Турнир по шахматам/Соревнования"),
                           QStringLiteral("Военно-научная конференция/Конференция"), QStringLiteral("Кросс 3 км/Соревнования")}));
    // A fact is any mark but 0: -1 as older rows have it, 1 as the event editor writes it.
    EXPECT_EQ(cells(f->NewsMember, f->ResultNew),
              (QStringList{QStringLiteral("1 место"), QStringLiteral("Участник"), QStringLiteral("Доклад, диплом II степени"),
                           QString()}));
    EXPECT_EQ(f->NewsMember->GetFirstNode()->getValue(f->NewDate->ItemIndex()).toDate(), QDate(2026, 2, 15));
    // Every showing reads them again.
    dm().ExecuteSQL(QStringLiteral("update newsmembers set isfact = -1 where nid = 9574"));
    // Leaving and returning triggers the new read: event 9574 now counts as a fact, so four rows
    // become five.
    f->PageControl->setCurrentWidget(f->MainPage);
    f->PageControl->setCurrentWidget(f->cxTabSheet2);
    EXPECT_EQ(cells(f->NewsMember, f->NameNew).size(), 5);
}

// The earlier school comes first although it was inserted second. Record 9582 belongs to learner
// 9532, so the scientific list must hold 9581 alone.
TEST_F(FileDossier, TheFourDossierListsAreTheLearnersOwn)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->DossierPage1);
    EXPECT_EQ(cells(f->PrevEducationGrid, f->PeriodsColumn),
              (QStringList{QStringLiteral("2011-2015"), QStringLiteral("2015-2022")}));
    EXPECT_EQ(cells(f->PrevEducationGrid, f->InstututionColumn).at(0), QStringLiteral("Школа № 2, г. Рязань"));
    EXPECT_EQ(cells(f->ScientificGrid, f->NameColumn), QStringList{QStringLiteral("Олимпиада по физике, 2021")});
    EXPECT_EQ(cells(f->ScientificGrid, f->ResultsColumn), QStringList{QStringLiteral("призёр")});
    EXPECT_EQ(cells(f->SportArtGrid, f->SportArtParticipationColumn), QStringList{QStringLiteral("командн.")});
    EXPECT_EQ(cells(f->SocialLifeGrid, f->SocialLifeNameColumn), QStringList{QStringLiteral("Волонтёр")});
    EXPECT_EQ(f->MajorColumn->Caption()->Text(), QStringLiteral("Специальность"));
    EXPECT_EQ(f->SportArtResultsColumn->Caption()->Text(), QStringLiteral("Результат"));
}

TEST_F(FileDossier, PenaltiesArePinkRewardsWhiteAndTheFocusedCellBlue)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "insert into xp_personal_file_penalty (xp_pf_py, mid, ispenalty, datepenatly, reason) values"
                                 " (9591, 9531, '1', '2025-10-01', 'Опоздание'), (9592, 9531, '0', '2025-11-01', 'Стрельба')"))
                    .isEmpty());
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->PenaltyPage);
    // The rows come in date order, so the first node is penalty 9591 of 2025-10-01 and the next
    // one is reward 9592 of 2025-11-01. The colour cases below rely on this.
    TcxTreeListNode *penalty = f->PenGrid->GetFirstNode();
    TcxTreeListNode *reward = penalty->GetNextSibling();
    ASSERT_TRUE(reward);
    // Blue depends on the focused column as well as on the row, so both are set before any cell is
    // drawn.
    f->PenGrid->SetFocusedColumn(f->PenReasonColumn);
    f->PenGrid->SetFocusedNode(penalty);
    ASSERT_EQ(f->PenGrid->GetFocusedNode(), penalty);
    struct TCase
    {
        TcxTreeListNode *Node;
        TcxTreeListColumn *Column;
        bool Selected;
        QColor Background;
    };
    // The last two cases differ in the column alone. The penalty row is selected in both, but blue
    // goes to the reason cell, which has the focus, while the date cell beside it keeps the
    // penalty's pink.
    for (const TCase &c : {TCase{penalty, f->PenDateColumn, false, QColor(0xFE, 0xCB, 0xCC)},
                           TCase{reward, f->PenDateColumn, false, QColor(0xFF, 0xFF, 0xFF)},
                           TCase{penalty, f->PenReasonColumn, true, QColor(0xAB, 0xCA, 0xEF)},
                           TCase{penalty, f->PenDateColumn, true, QColor(0xFE, 0xCB, 0xCC)}}) {
        // The image merely gives the painter something to work on; the test reads the painter's
        // brush and pen, not pixels. Both are created anew for each case, so no colour carries
        // over, and the painter is destroyed before the image it draws on.
        QImage image(4, 4, QImage::Format_RGB32);
        QPainter canvas(&image);
        // An unlikely pen colour serves as a marker: an unselected cell must leave it untouched,
        // while a selected one must replace it with the palette's window text colour.
        canvas.setPen(QColor(1, 2, 3));
        TcxTreeListEditCellViewInfo info;
        info.Node = c.Node;
        info.Column = c.Column;
        info.Selected = c.Selected;
        bool done = false;
        f->PenGridCustomDrawDataCell(f->PenGrid, canvas, &info, done);
        EXPECT_EQ(canvas.brush().color(), c.Background);
        EXPECT_EQ(canvas.pen().color(), c.Selected ? f->palette().color(QPalette::WindowText) : QColor(1, 2, 3));
    }
}

} // namespace

namespace {

// Group 231 (9731, graduating in 2027) in 2024/2025 and 2025/2026; a
// portfolio of 2024/2025 with an administration page filled.
const char *const PortfolioFixture =
    "insert into school_year (xp_key, name, begdate, enddate) values (9661, '2025/2026', '2025-09-01', '2026-08-31'),"
    " (9662, '2024/2025', '2024-09-01', '2025-08-31'), (9663, '2023/2024', '2023-09-01', '2024-08-31');"
    "update groupname set yeargraduation = 2027 where gid = 9731;"
    "insert into group_history (gid, school_year, name, year) values (9731, 9661, '231', 2), (9731, 9662, '131', 1);"
    "insert into xp_portfolio (xp_key, mid, year, dost1, teachers) values (9681, 9531, 9662, 'Победа в олимпиаде', null);";

// Adds school years and one existing portfolio to the dossier rows. Year 9661 is free, 9662 is
// taken by portfolio 9681, and 9663 has no group history, so each reason for offering or
// withholding a year is present.
class FilePortfolio : public FileDossier
{
protected:
    void SetUp() override
    {
        FileDossier::SetUp();
        ASSERT_TRUE(db().errorOf(QString::fromUtf8(PortfolioFixture)).isEmpty());
    }
};

// Of the three school years just 2025/2026 is on offer: 2024/2025 already has portfolio 9681, and
// the group has no history in 2023/2024.
TEST_F(FilePortfolio, AddingOffersTheYearsWithoutAPortfolioAndFocusesTheNewRow)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->portfolioPage);
    QStringList years;
    boxes->then([&years](QWidget *Modal) {
        auto *d = qobject_cast<TxpPortfolioEditForm *>(Modal);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->lbBossWishes->text(), QStringLiteral("Пожелания курсового офицера"));
        // A record not yet saved shows no files page; an existing one does, with a folder named
        // after its key.
        EXPECT_FALSE(d->Pages->isTabVisible(d->Pages->indexOf(d->FilesPage)));
        for (int i = 0; i < d->YearEdit->count(); ++i)
            years << d->YearEdit->itemText(i);
        d->TeachersMemo->setPlainText(QStringLiteral("Уделить внимание физической подготовке"));
        d->SaveButton->click();
    });
    f->btnPortfolioAdd->click();
    EXPECT_EQ(years, QStringList{QStringLiteral("2025/2026")});
    const QString key = q(QStringLiteral("select xp_key from xp_portfolio where mid = 9531 and year = 9661"));
    // Stops here on an empty key, which would otherwise leave the next query ending in "xp_key =
    // ".
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(q(QStringLiteral("select teachers from xp_portfolio where xp_key = ") + key),
              QStringLiteral("Уделить внимание физической подготовке"));
    ASSERT_TRUE(f->GridPortfolio->GetFocusedNode());
    EXPECT_EQ(f->GridPortfolio->GetFocusedNode()->getValue(f->PortfolioIdColumn->ItemIndex()).toString(), key);
}

// The transfer out of group 9731 is dated 2025-06-01, inside the school year 2024/2025 (2024-09-01
// to 2025-08-31) to which portfolio 9681 belongs. The grid then gives the row status 0, and the
// form opens with its table read-only.
TEST_F(FilePortfolio, AYearWhoseLearnerLeftOpensViewOnlyAndStillLogsTheView)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, "
                                            "group_to) values (9531, -1, 5, '2025-06-01', 9731, 0)"))
                    .isEmpty());
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->portfolioPage);
    ASSERT_EQ(f->GridPortfolio->GetFirstNode()->getValue(f->GridPortfolioStatusColumn->ItemIndex()).toInt(), 0);
    // Both flags start at the opposite of what is expected, so the test fails if the form never
    // opened and the handler never ran.
    bool viewOnly = false, yearEnabled = true;
    boxes->then([&](QWidget *Modal) {
        auto *d = qobject_cast<TxpPortfolioEditForm *>(Modal);
        ASSERT_TRUE(d);
        viewOnly = d->Table->ReadOnly;
        yearEnabled = d->YearEdit->isEnabled();
        // Set before Cancel so that closing brings up no further question, for which no answer is
        // queued.
        d->CloseWithoutQuestion = true;
        d->CancelButton->click();
    });
    f->btnPortfolioEdit->click();
    EXPECT_TRUE(viewOnly);
    // The page of the administration holds text: the year stays.
    EXPECT_FALSE(yearEnabled);
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_portfolio_view_log where mid = 9531 and date is not null")),
              QStringLiteral("1"));
    // The path is matched as a whole: with the closing backslash it yields key 9681, without it
    // the result is 0, meaning no match.
    EXPECT_EQ(TxpPortfolioEditForm::MatchRecordPath(QStringLiteral("Portfolio\\9681\\")), 9681);
    EXPECT_EQ(TxpPortfolioEditForm::MatchRecordPath(QStringLiteral("Portfolio\\9681")), 0);
}

// Blanks count as empty: dost1 of 9682 holds three spaces, and its teachers text is not an
// administration page, so that portfolio may go. 9681 has real text in dost1 and must stay.
TEST_F(FilePortfolio, APortfolioWithAdministrationTextIsNotDeleted)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into xp_portfolio (xp_key, mid, year, dost1, teachers) values "
                                            "(9682, 9531, 9661, '   ', 'Только пожелания')"))
                    .isEmpty());
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->portfolioPage);
    // 2024/2025 (data) first, then 2025/2026 (blanks and wishes only).
    boxes->press(QStringLiteral("Ок"));
    // No row has been chosen by hand, so this acts on the first one, 9681. The refusal is a plain
    // message with one button, and both portfolios remain.
    f->btnPortfolioDelete->click();
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_portfolio where mid = 9531")), QStringLiteral("2"));
    f->GridPortfolio->SetFocusedNode(f->GridPortfolio->GetFirstNode()->GetNextSibling());
    boxes->press(QStringLiteral("Да"));
    f->btnPortfolioDelete->click();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Нельзя удалить портфолио, в котором заполнены страницы администрации."),
                                    QStringLiteral("Удалить портфолио?")}));
    EXPECT_EQ(q(QStringLiteral("select string_agg(xp_key::text, ',') from xp_portfolio where mid = 9531")),
              QStringLiteral("9681"));
}

TEST_F(FilePortfolio, ThePrintNeedsTheRightAndFillsThePortfoliosOfTheFile)
{
    m_access.Levels.insert(QStringLiteral("Портфолио"), QStringLiteral("Нет"));
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    boxes->press(QStringLiteral("Ок"));
    f->btnPortfolioPrintClick();
    EXPECT_TRUE(printed.isEmpty());
    m_access.Levels.remove(QStringLiteral("Портфолио"));
    // No answer is queued this time: with the right restored, the print must go through without a
    // box.
    f->btnPortfolioPrintClick();
    EXPECT_EQ(printed, QStringList{QStringLiteral("Портфолио")});
    EXPECT_TRUE(params.contains(QStringLiteral("GOU_Name")) && params.contains(QStringLiteral("Dep_Name")));
    QString filled;
    // One row is expected: the key, the school year's name instead of its key 9662, and the
    // administration text.
    dm().GetStringFromSQL(filled, QStringLiteral("select string_agg(xp_key || ':' || year_name || ':' || dost1, ',') "
                                                 "from tmp_report_portfolio2"));
    EXPECT_EQ(filled, QStringLiteral("9681:2024/2025:Победа в олимпиаде"));
    // The stored report reads its pages and, on a connection where no staff
    // portfolio was printed, finds an empty staff title.
    QString rows;
    dm().GetStringFromSQL(rows, QStringLiteral("select string_agg(q.name, ',' order by q.name) from xp_report_query q "
                                               "join xp_report r on r.xp_rpt_id = q.xp_rpt_id where r.name = 'Портфолио' "
                                               "and r.templatearh is not null"));
    ASSERT_EQ(rows, QStringLiteral("Pages,Portfolio"));
    for (const auto &[name, expected] : {std::pair{"Pages", "1"}, std::pair{"Portfolio", "0"}}) {
        QString sql;
        dm().GetStringFromSQL(sql, QStringLiteral("select q.sql from xp_report_query q join xp_report r on r.xp_rpt_id = "
                                                  "q.xp_rpt_id where r.name = 'Портфолио' and q.name = '%1'")
                                       .arg(QLatin1String(name)));
        QString count;
        // Each stored query is run as a subquery to count its rows, which needs it to be a single
        // select without a closing semicolon. It goes through the same data module as the print
        // above, so it sees the tables which that print filled.
        dm().GetStringFromSQL(count, QStringLiteral("select count(*) from (%1) q").arg(sql));
        EXPECT_EQ(count, QLatin1String(expected)) << name;
    }
}

} // namespace

namespace {

using FilePortfolioForm = FilePortfolio;

// Portfolios 9681 and 9683 take both years in which the group has a history, so the year list is
// empty. The queued steps must follow the order of the windows: the form, the message raised by
// its save, then the same form again.
TEST_F(FilePortfolioForm, WithEveryYearTakenTheSaveAsksForTheYearAndKeepsTheForm)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into xp_portfolio (xp_key, mid, year) values (9683, 9531, 9661)"))
                    .isEmpty());
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->portfolioPage);
    int years = -1;
    bool stillOpen = false;
    boxes->then([&years](QWidget *Modal) {
        auto *d = qobject_cast<TxpPortfolioEditForm *>(Modal);
        ASSERT_TRUE(d);
        years = d->YearEdit->count();
        d->TeachersMemo->setPlainText(QStringLiteral("Без года"));
        d->SaveButton->click();
    });
    // Answers the message that SaveButton->click() raises from within the first handler, while the
    // form is still open beneath it.
    boxes->press(QStringLiteral("Ок"));
    // Runs only if the form survived the refused save. It also has to close the form, or the click
    // on btnPortfolioAdd would not return.
    boxes->then([&stillOpen](QWidget *Modal) {
        auto *d = qobject_cast<TxpPortfolioEditForm *>(Modal);
        ASSERT_TRUE(d);
        stillOpen = d->isVisible();
        d->CloseWithoutQuestion = true;
        d->CancelButton->click();
    });
    f->btnPortfolioAdd->click();
    EXPECT_EQ(years, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shown().count(QStringLiteral("Укажите учебный год.")), 1);
    // The two rows are 9681 and 9683; the refused save must not have added a third.
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_portfolio where mid = 9531")), QStringLiteral("2"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from xp_portfolio where teachers = 'Без года'")), QStringLiteral("0"));
}

TEST_F(FilePortfolioForm, TheFilesPageListsTheRecordsOwnFolderAndIsLockedViewOnly)
{
    TxpKadryEditForm *f = open(9631);
    ASSERT_TRUE(f);
    f->PageControl->setCurrentWidget(f->portfolioPage);
    // The same record is opened twice, first editable and then view-only. The transfer row is
    // inserted in the second pass alone and persists, so the order of the two values matters.
    for (bool viewOnly : {false, true}) {
        SCOPED_TRACE(viewOnly);
        if (viewOnly)
            ASSERT_TRUE(db().errorOf(QStringLiteral("insert into groupuser_transfer (mid, cid, xp_status, xp_date, "
                                                    "group_from, group_to) values (9531, -1, 5, '2025-06-01', 9731, 0)"))
                            .isEmpty());
        // The portfolio page is already current, so showing it again would trigger nothing; the
        // explicit load makes the grid pick up the status changed by the transfer row.
        f->LoadPortfolio();
        QStringList folders;
        // canAdd starts as the opposite of the value expected in this pass, so an unopened form
        // cannot pass for a correct one.
        bool canAdd = !viewOnly, visible = false;
        boxes->then([&](QWidget *Modal) {
            auto *d = qobject_cast<TxpPortfolioEditForm *>(Modal);
            ASSERT_TRUE(d);
            folders = d->Files->Folders();
            canAdd = d->Files->btnAddFile->isEnabled();
            visible = d->Pages->isTabVisible(d->Pages->indexOf(d->FilesPage));
            d->CloseWithoutQuestion = true;
            d->CancelButton->click();
        });
        f->btnPortfolioEdit->click();
        // The folder has the form that MatchRecordPath accepts, closing backslash included. It is
        // the same in both passes: view-only locks adding but still lists the files.
        EXPECT_EQ(folders, QStringList{QStringLiteral("Portfolio\\9681\\")});
        EXPECT_EQ(canAdd, !viewOnly);
        EXPECT_TRUE(visible);
    }
}

} // namespace
