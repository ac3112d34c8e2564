// The grade book of a learner against the real database: the preselection
// from the opener's learner, the group lists by the user's rights, the
// summary with its day, comment and final columns, the detail with the
// final rows last, the double click, the warnings, F5 and the print.
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "Clock.h"
#include "DateUtils.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpqdmJournalStudentFormUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <memory>

// Runs the grade book form against the real database and checks what the user would see. The
// fixture loads its SQL rows once, then gives every case a signed-in user, a fake access service
// and a report recorder, and takes them back afterwards. A typical case opens the form for a
// learner, sets the filter, clicks the refresh or print button and reads the combo boxes, the
// grids, the recorded dialogs or the report table. User, rights and learner must be set before the
// form is shown, and dialog answers must be queued before the click that asks for them.
void registerJournalModule(xp::TModuleRegistry &Registry);

namespace {

using StudentForm = TxpqdmJournalStudentForm;

// Gives the keys as text in list order, so one comparison checks content, count and order
// together. Cases that don't care about the order sort the result first.
QStringList comboKeys(const QComboBox *Combo)
{
    QStringList keys;
    for (int i = 0; i < Combo->count(); ++i)
        keys << QString::number(ItemKey(Combo, i));
    return keys;
}

// Reads by the column's item index, so the result doesn't depend on the column being visible. An
// unset value and an empty text both come back as an empty string.
QString cell(const TcxTreeListNode *Node, const TcxTreeListColumn *Column)
{
    return Node->getValue(Column->ItemIndex()).toString();
}

class JournalStudent : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The rows are loaded once and shared by the cases of the suite, so a case that adds its
        // own must remove them again. A failing statement stops the setup with the database's
        // error text.
        QFile f(QStringLiteral(QOVA_GRADEBOOK_FIXTURE));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString error = db().errorOf(QString::fromUtf8(f.readAll()));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The services are registered through plain pointers to members of the fixture, before any
        // form exists that could ask them.
        SetAccessService(&m_access);
        setReportShower(&m_reports);
        ASSERT_NE(xpApp().GetUserInfo(), nullptr);
        // The user record belongs to the program, not to the fixture, so its Mid is kept here for
        // TearDown to restore. 7034 is the default user; a case that needs another one overwrites
        // it before opening the form.
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = 7034;
    }
    void TearDown() override
    {
        // The form goes first, while the services it may still use are registered. The pointers
        // are cleared next, because the members behind them die with the fixture, and the base
        // class is torn down last.
        m_form.reset();
        setReportShower(nullptr);
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->Mid = m_mid;
        ModuleTest::TearDown();
    }
    // Opens the form for a learner, or with 0 for nobody in particular. StudentMid is set before
    // show(), and the event loop runs once so that queued work is done when the caller looks. The
    // fixture owns the form: a second call deletes the previous one, and pointers from the earlier
    // call must not be used any more.
    StudentForm *open(qint32 StudentMid)
    {
        m_form = std::make_unique<StudentForm>(nullptr);
        m_form->StudentMid = StudentMid;
        m_form->show();
        QApplication::processEvents();
        return m_form.get();
    }
    // Returns the first row whose text in the column equals the title exactly, or nullptr when
    // there is none, so callers check the result before using it.
    static TcxTreeListNode *row(TxpTreeList *Grid, const QString &Title, const TcxTreeListColumn *Column)
    {
        for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext())
            if (cell(n, Column) == Title)
                return n;
        return nullptr;
    }
    // The whole day number of the Monday n weeks back, as the day columns are named.
    static qint64 mondayDay(int WeeksBack)
    {
        // Qt counts Monday as 1 and Sunday as 7, so 1 - dayOfWeek steps back to the Monday of the
        // current week. On a Thursday that is 1 - 4 = -3 days, on a Sunday -6; with WeeksBack 2
        // another 14 days are taken off.
        const QDate today = xp::today();
        const QDate monday = today.addDays(1 - today.dayOfWeek()).addDays(-7 * WeeksBack);
        return qint64(std::floor(xp::dateTimeToDays(QDateTime(monday, QTime(0, 0)))));
    }
    // Runs the query through the program's data module, not through the db() that loads the
    // fixture. A value that stays unset reads as an empty string.
    QString sessionValue(const QString &Sql)
    {
        QVariant v;
        dm().GetValueFromSQL(v, Sql);
        return v.toString();
    }

    // A case that needs another level puts it into Levels under the name of the right, before it
    // opens the form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TReportShowRecorder m_reports;
    std::unique_ptr<StudentForm> m_form;
    qint32 m_mid = 0;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

// Only the learner's id is given; year, term, group and learner must all follow from it. The user
// here is a teacher, so the choice can't come from the user's own record.
TEST_F(JournalStudent, OpenedForALearnerPreselectsHisGroupTermAndHimself)
{
    StudentForm *f = open(7031);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Электронная зачетка"));
    EXPECT_EQ(GetSelectedKey(f->YearEdit, 0), 7001);
    // The appended empty entry of the year list.
    EXPECT_EQ(f->YearEdit->itemText(f->YearEdit->count() - 1), QString());
    EXPECT_EQ(GetSelectedKey(f->TrimestrEdit, 0), 7011);
    EXPECT_EQ(comboKeys(f->ClassNameEdit), QStringList{QStringLiteral("7021")});
    EXPECT_EQ(GetSelectedKey(f->ClassNameEdit, 0), 7021);
    EXPECT_EQ(comboKeys(f->StudentEdit), QStringList{QStringLiteral("7031")});
    EXPECT_EQ(f->StudentEdit->currentText(), QStringLiteral("Белов Иван Петрович"));
    // "Все" first, then the curriculum disciplines of the group's semester.
    EXPECT_EQ(comboKeys(f->PredmetEdit), (QStringList{QStringLiteral("0"), QStringLiteral("7041"), QStringLiteral("7042")}));
    EXPECT_EQ(f->PredmetEdit->currentIndex(), 0);
    EXPECT_EQ(f->PredmetEdit->itemText(1), QStringLiteral("Б1.01 Тактика"));
    // Preselecting the filter does not load anything: until a refresh the grid stays hidden and
    // the panel tells the user what to do.
    EXPECT_FALSE(f->Loaded());
    EXPECT_FALSE(f->Grid->isVisibleTo(f));
    EXPECT_EQ(f->pnInfo->text(), QStringLiteral("Нет данных. Выберите фильтр и нажмите \"Обновить\"."));
}

TEST_F(JournalStudent, GroupsFollowTheUsersRights)
{
    struct Case
    {
        qint32 User;
        QString Level;
        QStringList Groups;
    };
    // Without the right a user gets the groups he teaches or whose department he heads, while
    // reading or full access gives both groups. The same two users appear with and without the
    // right, so the difference comes from the level alone.
    const Case cases[] = {
        {7034, QStringLiteral("Нет"), {QStringLiteral("7021")}},   // teaches 711
        {7035, QStringLiteral("Нет"), {QStringLiteral("7022")}},   // heads the department of 712
        {7034, QStringLiteral("Чтение"), {QStringLiteral("7021"), QStringLiteral("7022")}},
        {7035, QStringLiteral("Полный"), {QStringLiteral("7021"), QStringLiteral("7022")}},
        // A learner sees his own group whatever the rights.
        {7033, QStringLiteral("Полный"), {QStringLiteral("7022")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QString::number(c.User) + u' ' + c.Level).toStdString());
        xpApp().GetUserInfo()->Mid = c.User;
        m_access.Levels[QStringLiteral("Классный журнал.Администратор")] = c.Level;
        // A new form is opened for each case, after the user and the level are set, so every group
        // list is built from the case's own values.
        StudentForm *f = open(0);
        EXPECT_EQ(f->JournalAdminAccess(), c.Level);
        QStringList groups = comboKeys(f->ClassNameEdit);
        groups.sort();
        EXPECT_EQ(groups, c.Groups);
    }
    // The right is asked for with the "Режимы/" prefix, while Levels is keyed by the name without
    // it.
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Режимы/Классный журнал.Администратор")));
}

TEST_F(JournalStudent, GroupListTakesTheTermWeeksVariantBeforeItsWeeks)
{
    // The weeks editor keeps the week on Осень and sets its term week to another
    // variant; group 713 has lessons on that variant only.
    const QString cleanup = QStringLiteral(
        "DELETE FROM qdm_schedule WHERE sheid = 7085; DELETE FROM term_weeks WHERE week_id = 7063; "
        "DELETE FROM qdm_weeks WHERE week_id = 7063; DELETE FROM group_history WHERE gid = 7023; "
        "DELETE FROM groupname WHERE gid = 7023; DELETE FROM qdm_schedule_variants WHERE sh_var_id = 7052;");
    // Week 7063 carries variant 7051 itself but 7052 in term_weeks, and the only lesson of group
    // 7023 hangs on 7052. A list built from the week's own variant would therefore miss the group.
    // The dates run from the Monday three weeks back (-21) to its Sunday (-15).
    ASSERT_EQ(db().errorOf(cleanup
                           + QStringLiteral(
                               "INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (7052, 'Осень-2', 7001); "
                               "INSERT INTO groupname (gid, name, year, cid, owner_gid) VALUES (7023, '713', 1, -1, 0); "
                               "INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES (7023, 7001, '713', 1, 1); "
                               "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES "
                               "(7063, '3 неделя', date_trunc('week', current_date)::date - 21, "
                               "date_trunc('week', current_date)::date - 15, 7051); "
                               "INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (7063, 7011, 7052); "
                               "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, "
                               "pair_type_id, title) VALUES (7085, 7052, 4, 7071, 7023, 7041, '{7034}', 1, 'Марш');")),
              QString());
    // Removes the added rows on every way out, a failed ASSERT included, so that group 7023 does
    // not turn up in the lists other cases compare.
    const xp::testing::SqlOnExit drop{db(), cleanup};

    struct Case
    {
        QString Level;
        QStringList Groups;
    };
    // Смирнов teaches 711 on Осень and 713 on the term week's variant.
    const Case cases[] = {
        {QStringLiteral("Нет"), {QStringLiteral("7021"), QStringLiteral("7023")}},
        {QStringLiteral("Полный"), {QStringLiteral("7021"), QStringLiteral("7022"), QStringLiteral("7023")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Level.toStdString());
        m_access.Levels[QStringLiteral("Классный журнал.Администратор")] = c.Level;
        StudentForm *f = open(0);
        // The added week is tied to term 7011, so the group lists below mean something only while
        // that term is selected.
        ASSERT_EQ(GetSelectedKey(f->TrimestrEdit, 0), 7011);
        QStringList groups = comboKeys(f->ClassNameEdit);
        groups.sort();
        EXPECT_EQ(groups, c.Groups);
    }
}

TEST_F(JournalStudent, LearnerUserSeesOnlyHimselfWhateverStudentMidHolds)
{
    // The user is now a learner himself, and the form is opened for a different one, 7032. The
    // user's own id must win in both lists.
    xpApp().GetUserInfo()->Mid = 7031;
    StudentForm *f = open(7032);
    EXPECT_TRUE(f->IsLearnerUser());
    EXPECT_EQ(comboKeys(f->ClassNameEdit), QStringList{QStringLiteral("7021")});
    EXPECT_EQ(comboKeys(f->StudentEdit), QStringList{QStringLiteral("7031")});

    // The print shows the learner the summary was loaded for, not the opener's.
    f->NextButton->click();
    ASSERT_TRUE(f->Loaded());
    // Printing asks a question, and the queued answer ends up in with_photo: false here, true in
    // the print case further down.
    m_dialogs.addAnswer(false);
    f->PrintButton->click();
    // The distinct ids are joined into one string, so a row of any second learner would show up in
    // the comparison.
    EXPECT_EQ(sessionValue(QStringLiteral("select string_agg(distinct mid::text, ',') from report_gradebook")),
              QStringLiteral("7031"));
    EXPECT_EQ(sessionValue(QStringLiteral("select bool_or(with_photo)::text from report_gradebook")),
              QStringLiteral("false"));
}

TEST_F(JournalStudent, SummaryHasDayCommentAndFinalColumns)
{
    StudentForm *f = open(7031);
    f->NextButton->click();
    EXPECT_TRUE(f->Loaded());
    EXPECT_EQ(f->PageControl->currentWidget(), f->Page1);
    EXPECT_TRUE(f->Grid->isVisibleTo(f));
    EXPECT_FALSE(f->pnInfo->isVisibleTo(f));
    ASSERT_EQ(f->Grid->GetRowsCount(), 2);

    // In the summary a row is a discipline, and StudentColumn holds its title despite the column's
    // name.
    TcxTreeListNode *tactics = row(f->Grid, QStringLiteral("Тактика"), f->StudentColumn);
    TcxTreeListNode *history = row(f->Grid, QStringLiteral("История"), f->StudentColumn);
    ASSERT_TRUE(tactics && history);
    // Each day has a pair of columns named from the same day number: "c" plus the number for
    // grades and "cc" plus the number for comments.
    const QString first = QString::number(mondayDay(2));
    TcxTreeListColumn *day = f->Grid->ColumnByName(QStringLiteral("c") + first);
    TcxTreeListColumn *comment = f->Grid->ColumnByName(QStringLiteral("cc") + first);
    ASSERT_TRUE(day && comment);
    EXPECT_EQ(day->Tag(), mondayDay(2));
    EXPECT_EQ(day->Width(), 38);
    EXPECT_EQ(day->Caption()->Text(), xp::today().addDays(1 - xp::today().dayOfWeek() - 14).toString(QStringLiteral("dd.MM")));
    // A day column carries its day number as the tag, a comment column the fixed -50, which tells
    // the two kinds apart. The comment column is hidden, yet its cells are filled and read below.
    EXPECT_EQ(comment->Tag(), -50);
    EXPECT_FALSE(comment->Visible());
    // Two graded lessons of one day: one cell, each grade followed by a blank.
    EXPECT_EQ(cell(tactics, day), QStringLiteral("5 4 "));
    EXPECT_EQ(cell(tactics, comment), QStringLiteral("Отлично\rОпоздал\r"));
    EXPECT_EQ(cell(history, day), QString());
    // The latest grade of a lesson holds.
    TcxTreeListColumn *wednesday = f->Grid->ColumnByName(QStringLiteral("c") + QString::number(mondayDay(2) + 2));
    ASSERT_NE(wednesday, nullptr);
    EXPECT_EQ(cell(history, wednesday), QStringLiteral("3 "));
    TcxTreeListColumn *second = f->Grid->ColumnByName(QStringLiteral("c") + QString::number(mondayDay(1)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cell(tactics, second), QStringLiteral("4 "));
    // Day columns come in date order.
    EXPECT_LT(day->ItemIndex(), wednesday->ItemIndex());
    EXPECT_LT(wednesday->ItemIndex(), second->ItemIndex());

    // The term holds the kinds 7 and 9 only.
    EXPECT_EQ(cell(tactics, f->TrimestrColumn), QStringLiteral("5"));
    EXPECT_EQ(cell(tactics, f->ExamColumn), QStringLiteral("4"));
    EXPECT_TRUE(f->TrimestrColumn->Visible());
    EXPECT_TRUE(f->ExamColumn->Visible());
    EXPECT_FALSE(f->YearColumn->Visible());
    EXPECT_FALSE(f->ItogColumn->Visible());
    // Band 2 is the one month mode hides as a whole; in term mode it shows, and single columns
    // inside it are switched off instead.
    EXPECT_TRUE(f->Grid->Bands().GetItem(2)->Visible());
    EXPECT_EQ(f->TrimestrColumn->Caption()->Text(), QStringLiteral("Триместр"));
}

TEST_F(JournalStudent, FinalColumnsFollowTheTermsGradeKinds)
{
    StudentForm *f = open(7031);
    struct Case
    {
        qint64 Term;
        bool Year, Trimestr, Itog, Exam;
    };
    // The order matters a little: 7011 hides the year and total columns, and 7012 then has to
    // bring them back on the same form.
    for (const Case &c : {Case{7011, false, true, false, true}, Case{7012, true, true, true, true}}) {
        SCOPED_TRACE(c.Term);
        f->ShowFinalGradeColumns(c.Term);
        EXPECT_EQ(f->YearColumn->Visible(), c.Year);
        EXPECT_EQ(f->TrimestrColumn->Visible(), c.Trimestr);
        EXPECT_EQ(f->ItogColumn->Visible(), c.Itog);
        EXPECT_EQ(f->ExamColumn->Visible(), c.Exam);
    }
}

TEST_F(JournalStudent, MonthModeHidesTheFinalBandAndEmptyResultShowsThePanel)
{
    StudentForm *f = open(7031);
    f->RadioButton2->setChecked(true);
    // The month of this day always holds a graded "Тактика" lesson. If today is Wednesday the
    // 15th, the day is the 1st and the Monday lesson two weeks back falls in the previous month,
    // but the one on Monday the 6th is inside.
    const QDate back = xp::today().addDays(-14);
    f->ToYearEdit->setValue(back.year());
    // The month list starts at index 0, so March, month 3, is index 2.
    f->ToMonthEdit->setCurrentIndex(back.month() - 1);
    f->NextButton->click();
    EXPECT_TRUE(f->Loaded());
    EXPECT_FALSE(f->Grid->Bands().GetItem(2)->Visible());
    EXPECT_NE(row(f->Grid, QStringLiteral("Тактика"), f->StudentColumn), nullptr);

    // A month without lessons.
    f->ToYearEdit->setValue(back.year() - 3);
    // Changing the year already drops the loaded state, before any refresh.
    EXPECT_FALSE(f->Loaded());
    f->NextButton->click();
    EXPECT_FALSE(f->Grid->isVisibleTo(f));
    EXPECT_TRUE(f->pnInfo->isVisibleTo(f));
}

TEST_F(JournalStudent, DetailListsLessonsThenFinalRowsAndIsReachedByDoubleClick)
{
    StudentForm *f = open(7031);
    f->NextButton->click();
    TcxTreeListNode *tactics = row(f->Grid, QStringLiteral("Тактика"), f->StudentColumn);
    ASSERT_NE(tactics, nullptr);
    // The double click handler is called directly and works from the focused row and column, so
    // both are set first.
    f->Grid->SetFocusedNode(tactics);
    f->Grid->SetFocusedColumn(f->StudentColumn);
    // The list names it with its index: found by the row's discipline key.
    f->GridDblClick();
    EXPECT_EQ(GetSelectedKey(f->PredmetEdit, 0), 7041);
    EXPECT_EQ(f->PageControl->currentWidget(), f->Page2);
    // The names are collected at once, because the refresh below fills Grid2 again.
    const QStringList viaDoubleClick = [&] {
        QStringList r;
        for (TcxTreeListNode *n = f->Grid2->GetFirstNode(); n; n = n->GetNext())
            r << cell(n, f->NameColumn);
        return r;
    }();

    // The discipline's entry by the list's text.
    f->PredmetEdit->setCurrentIndex(f->PredmetEdit->findText(QStringLiteral("Б1.01 Тактика")));
    f->NextButton->click();
    EXPECT_EQ(f->PageControl->currentWidget(), f->Page2);
    EXPECT_TRUE(f->Grid2->isVisibleTo(f));
    QStringList rows;
    // Name, grade and comment are joined with bars, so one list comparison covers order, content
    // and empty cells.
    for (TcxTreeListNode *n = f->Grid2->GetFirstNode(); n; n = n->GetNext())
        rows << cell(n, f->NameColumn) + u'|' + cell(n, f->GradeColumn) + u'|' + cell(n, f->CommentColumn);
    EXPECT_EQ(viaDoubleClick.size(), rows.size());
    // A lesson without a grade is still listed, as "Оборона||" shows. All four final rows appear
    // here, although the summary hides the year and total columns for this same term.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Виды боя|5|Отлично"), QStringLiteral("Оборона|4|Опоздал"),
                                 QStringLiteral("Виды боя|4|"), QStringLiteral("Оборона||"), QStringLiteral("Год|5|"),
                                 QStringLiteral("Триместр|5|"), QStringLiteral("Итог|5|"),
                                 QStringLiteral("Экзамен|4|")}));
    const QDate monday = xp::today().addDays(1 - xp::today().dayOfWeek() - 14);
    EXPECT_EQ(f->Grid2->GetFirstNode()->getValue(f->DateColumn->ItemIndex()).toDateTime().date(), monday);
}

TEST_F(JournalStudent, DoubleClickOnADisciplineOpensItsDetail)
{
    StudentForm *f = open(7031);
    f->NextButton->click();
    TcxTreeListNode *history = row(f->Grid, QStringLiteral("История"), f->StudentColumn);
    ASSERT_NE(history, nullptr);
    // An entry of exactly the row's text is taken first.
    f->PredmetEdit->setItemText(f->PredmetEdit->findText(QStringLiteral("Б1.02 История")), QStringLiteral("История"));
    f->Grid->SetFocusedNode(history);
    f->Grid->SetFocusedColumn(f->StudentColumn);
    f->GridDblClick();
    EXPECT_EQ(GetSelectedKey(f->PredmetEdit, 0), 7042);
    EXPECT_EQ(f->PageControl->currentWidget(), f->Page2);
    ASSERT_GE(f->Grid2->GetRowsCount(), 1);
    TcxTreeListNode *first = f->Grid2->GetFirstNode();
    EXPECT_EQ(cell(first, f->NameColumn), QStringLiteral("Древняя Русь"));
    EXPECT_EQ(cell(first, f->HomeWorkColumn), QStringLiteral("Прочитать главу 3"));
}

TEST_F(JournalStudent, WarningsOfAMissingTermLearnerAndLoad)
{
    StudentForm *f = open(7031);
    // Nothing has been loaded yet, so the print stops with the first of the three expected
    // warnings.
    f->PrintButton->click();
    f->TrimestrEdit->setCurrentIndex(-1);
    f->NextButton->click();
    EXPECT_FALSE(f->Loaded());
    f->TrimestrEdit->setCurrentIndex(f->TrimestrEdit->findData(7011));
    // Index 0 is "Все", so index 1 picks a single discipline.
    f->PredmetEdit->setCurrentIndex(1);
    f->StudentEdit->setCurrentIndex(-1);
    f->NextButton->click();
    QStringList warnings;
    // A warning can be recorded in two ways: as ShowWarning, or as a message box titled
    // "Внимание". Text 0 is the message and text 1 the title; value() gives an empty string where
    // a call has no second text.
    for (const auto &call : m_dialogs.calls())
        if (call.operation == QStringLiteral("ShowWarning")
            || (call.operation == QStringLiteral("ShowMessageBox") && call.texts.value(1) == QStringLiteral("Внимание")))
            warnings << call.texts.value(0);
    EXPECT_EQ(warnings, (QStringList{QStringLiteral("Сначала нажмите кнопку \"Обновить\"!"),
                                     QStringLiteral("Укажите триместр."), QStringLiteral("Укажите обучающегося.")}));
    EXPECT_TRUE(m_reports.Calls.isEmpty());
}

TEST_F(JournalStudent, F5RefreshesAndModifiedF5DoesNothing)
{
    StudentForm *f = open(7031);
    // The modified keys come first, while nothing is loaded; after a plain F5 the check for an
    // unloaded form would prove nothing.
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, mods);
        // sendEvent delivers the key straight to the form before it returns, so the test needs
        // neither keyboard focus nor a wait.
        QApplication::sendEvent(f, &key);
        EXPECT_FALSE(f->Loaded());
    }
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(f, &key);
    EXPECT_TRUE(f->Loaded());
    // Another learner clears it.
    f->StudentEdit->setCurrentIndex(-1);
    EXPECT_FALSE(f->Loaded());
}

TEST_F(JournalStudent, PrintRunsTheReportWithItsParameters)
{
    StudentForm *f = open(7031);
    f->NextButton->click();
    m_dialogs.addAnswer(true);
    f->PrintButton->click();
    ASSERT_EQ(m_reports.Calls.size(), 1);
    const TReportShowRecorder::Call &call = m_reports.Calls.first();
    EXPECT_EQ(call.Name, QStringLiteral("Электронная зачетка"));
    EXPECT_TRUE(call.TextParams.isEmpty());
    // Collected by name, so the checks don't depend on the order in which the form passes its
    // parameters.
    QHash<QString, QString> params;
    for (const auto &p : call.Params)
        params.insert(p.first, p.second.toString());
    EXPECT_EQ(params.value(QStringLiteral("MyPeriod")), f->TrimestrEdit->currentText());
    EXPECT_EQ(params.value(QStringLiteral("Class")), QStringLiteral("711"));
    EXPECT_EQ(params.value(QStringLiteral("TermPeriod")), QStringLiteral("Триместр"));
    EXPECT_EQ(params.value(QStringLiteral("GOU_Logo")), QStringLiteral("GOU_Logo"));
    EXPECT_EQ(params.value(QStringLiteral("Dep_Logo")), QStringLiteral("Dep_Logo"));
    EXPECT_TRUE(params.contains(QStringLiteral("UserName")));
    EXPECT_TRUE(params.contains(QStringLiteral("GOU_Name")));
    EXPECT_TRUE(params.contains(QStringLiteral("Dep_Name")));
    // Grades 5, 4, 3 and 4 of the term's lessons; the name without the padding of char(255).
    EXPECT_EQ(params.value(QStringLiteral("AVGBall")), QStringLiteral("4\r\n"));
    EXPECT_EQ(params.value(QStringLiteral("ClassTeacher")), QStringLiteral("Смирнов Олег Ильич\r\n"));
    // The fields are title, grades, term grade, exam grade and photo flag. "История" has no final
    // grades, hence the run of colons. They must be stored as empty strings: in PostgreSQL a null
    // would make the whole joined text null, and string_agg would skip the row.
    EXPECT_EQ(sessionValue(QStringLiteral("select string_agg(title || ':' || grades || ':' || trim_grade || ':' || "
                                          "exam_grade || ':' || with_photo::text, ';' order by title) from report_gradebook")),
              QStringLiteral("История:3:::true;Тактика:5 4 4:5:4:true"));

    // Month mode names the month.
    f->RadioButton2->setChecked(true);
    f->ToMonthEdit->setCurrentIndex(2);
    f->ToYearEdit->setValue(2026);
    // The filter was changed, so the book is loaded again before the second print, which also
    // needs an answer of its own.
    f->NextButton->click();
    m_dialogs.addAnswer(false);
    f->PrintButton->click();
    ASSERT_EQ(m_reports.Calls.size(), 2);
    QString period;
    for (const auto &p : m_reports.Calls.last().Params)
        if (p.first == QStringLiteral("MyPeriod"))
            period = p.second.toString();
    EXPECT_EQ(period, QStringLiteral("за март 2026 г."));
}

TEST_F(JournalStudent, RegisteredByName)
{
    xp::TModuleRegistry registry;
    // The registry is local to the case, so the form can be found only through what this call
    // registers.
    registerJournalModule(registry);
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpqdmJournalStudentForm");
    std::unique_ptr<QWidget> form(registry.CreateForm(request));
    // The registry hands back a plain QWidget, so the cast proves that the name leads to this very
    // class. The unique_ptr keeps ownership, and the cast pointer is only for looking.
    auto *plain = qobject_cast<TxpqdmJournalStudentForm *>(form.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->StudentMid, 0);
    // A staff file opens the grade book of its person.
    request.PersonId = 9123;
    // Neither form is shown here: the person's id must have reached StudentMid by the time
    // CreateForm returns.
    std::unique_ptr<QWidget> staff(registry.CreateForm(request));
    auto *book = qobject_cast<TxpqdmJournalStudentForm *>(staff.get());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->StudentMid, 9123);
}

} // namespace
