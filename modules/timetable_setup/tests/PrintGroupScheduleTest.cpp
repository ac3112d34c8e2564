// The group print dialog: its presets and lists, the title, the outputs of
// the two calls and the signature table it writes.

#include "ModalDriver.h"
#include "ModuleTest.h"

#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpPrintGroupScheduleFormUnit.h"
#include "Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using xp::testing::clickButton;
using xp::testing::ModalDriver;

// The tests open the group print dialog through its two entry functions and check both what it
// shows and what it hands back. GroupCall carries the arguments in and the results out, and run()
// queues the work on the dialog before making the call, which returns once the dialog has closed.
// A successful print also fills the temporary table tmp_sign, read by signRows(). The fixture
// first deletes its own key ranges and the two options it sets, so rows already stored under them
// cannot collide with the inserts.
const char *const GroupPrintFixture =
    "DELETE FROM group_history WHERE gid BETWEEN 9441 AND 9449;"
    "DELETE FROM groupname WHERE gid BETWEEN 9441 AND 9449;"
    "DELETE FROM term_weeks WHERE week_id BETWEEN 9421 AND 9429;"
    "DELETE FROM qdm_weeks WHERE week_id BETWEEN 9421 AND 9429;"
    "DELETE FROM terms WHERE trmid BETWEEN 9411 AND 9419;"
    "DELETE FROM school_year WHERE xp_key BETWEEN 9401 AND 9409;"
    "DELETE FROM faculty WHERE idfaculty BETWEEN 9431 AND 9439;"
    "DELETE FROM xp_personal_file WHERE mid IN (9301, 9302);"
    "DELETE FROM people WHERE mid IN (9301, 9302);"
    "DELETE FROM positions WHERE pid = 9311;"
    "DELETE FROM teachers WHERE mid IN (9301, 9302);"
    "DELETE FROM options WHERE name IN ('position', 'GOU_Name1');"
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (9401, '2024-2025', '2024-09-01', '2025-08-31'),"
    " (9402, '2030-2031', '2030-09-01', '2031-08-31');"
    "INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES"
    " (9411, 'Осенний семестр', 9401, '01.09.2024', '31.01.2025'),"
    " (9412, 'Мартовские сборы', 9401, '01.03.2025', '28.03.2025');"
    "INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date) VALUES (9421, '1 неделя', '2024-09-02', '2024-09-07'),"
    " (9422, '2 неделя', '2024-09-09', '2024-09-14');"
    "INSERT INTO term_weeks (week_id, trmid, num) VALUES (9421, 9411, 1), (9422, 9411, 2);"
    "INSERT INTO faculty (idfaculty, faculty, \"ShortName\") VALUES (9431, 'Факультет связи', ''),"
    " (9432, 'Инженерный факультет', 'ИФ');"
    "INSERT INTO groupname (gid, cid, name, year, owner_gid, idfaculty) VALUES (9441, -1, 'С-11', 1, 0, 9431),"
    " (9442, -1, 'С-21', 2, 0, 9431), (9443, -1, 'И-11', 1, 0, 9432), (9444, 5, 'С-11/1', 1, 9441, 9431);"
    "INSERT INTO group_history (gid, school_year, name, year) VALUES (9441, 9401, 'С-11', 1), (9442, 9401, 'С-21', 2),"
    " (9443, 9401, 'И-11', 1), (9444, 9401, 'С-11/1', 1);"
    "INSERT INTO positions (pid, name) VALUES (9311, 'Начальник института');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9301, 'Морозов', 'Андрей', 'Петрович'),"
    " (9302, 'Белова', 'Ирина', 'Сергеевна');"
    "INSERT INTO xp_personal_file (mid, workstatus, \"Position\") VALUES (9301, 'Работает', 9311), (9302, 'Работает', NULL);"
    "INSERT INTO teachers (mid) VALUES (9301), (9302);"
    "INSERT INTO options (name, value) VALUES ('position', convert_to('9311', 'UTF8')),"
    " ('GOU_Name1', convert_to(' Военного института связи ', 'UTF8'));";

// The print functions change these members in place. Values such as -5, the title "как было" and
// the dates of 2001 match nothing in the fixture, so a test can tell an untouched output from a
// written one.
struct GroupCall
{
    bool ByCourse = false;
    int Course = 0;
    int SchoolYear = 9401;
    // No term has this key; the dialog then shows the first term of the year, and a print returns
    // 9411.
    int Term = -5;
    // A preset month also removes the "Все" item from the month list; 0 keeps it.
    int Month = 10;
    int Faculty = 9431;
    int ExtraIndex = -5;
    int Week = 9421;
    // Keys separated by commas; 9442 is С-21, which opens checked in the list.
    QString GroupIds = QStringLiteral("9442");
    QString Title = QStringLiteral("как было");
    // These dates do not become the dialog's range: choosing it shows the span from a month ago
    // until today.
    QDate DateFrom{2001, 1, 1};
    QDate DateTo{2001, 1, 2};
    bool RepeatTitles = false;
    bool ShortNames = false;
    bool Result = false;
};

QStringList groupComboItems(const QComboBox *Combo)
{
    QStringList out;
    for (int i = 0; i < Combo->count(); ++i)
        out << Combo->itemText(i);
    return out;
}

// A checked item gets a plus sign, so "С-21+" covers both the text and the mark in one comparison.
QStringList groups(const QListWidget *List)
{
    QStringList out;
    for (int i = 0; i < List->count(); ++i)
        out << List->item(i)->text() + (List->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
    return out;
}

class PrintGroupSchedule : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(GroupPrintFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Act works on the open dialog and More queues answers for windows that Act itself opens.
    // Afterwards c holds the outputs, and c.Result tells whether the dialog was confirmed.
    void run(GroupCall &c, const std::function<void(TxpPrintGroupScheduleForm *)> &Act,
             const std::function<void(ModalDriver &)> &More = {})
    {
        ModalDriver driver;
        // This has to be queued before the print function is called, since that call does not
        // return while the dialog is open.
        driver.then([&](QWidget *w) {
            auto *f = qobject_cast<TxpPrintGroupScheduleForm *>(w);
            // A window of another kind is closed after the failure is noted; left open, it would
            // keep the modal call from returning.
            if (!f) {
                ADD_FAILURE() << "not the group dialog";
                w->close();
                return;
            }
            Act(f);
            // A successful print has already hidden the dialog. If Act did not print, or the print
            // was refused, the cancel button ends the call and c.Result stays false.
            if (f->isVisible())
                clickButton(f, QStringLiteral("Отмена"));
        });
        // These steps come after the dialog's own step in the queue, so the first window is always
        // met by Act.
        if (More)
            More(driver);
        const QStringList extra{QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A2")};
        const QString label = QStringLiteral("Выберите формат отчёта");
        // The by-course function alone takes RepeatTitles and ShortNames; by group both members
        // keep their values.
        c.Result = c.ByCourse ? PrintGroupScheduleByCourse(label, extra, 0, c.Course, c.SchoolYear, c.Term, c.Month,
                                                           c.Faculty, c.ExtraIndex, c.Week, c.GroupIds, c.Title,
                                                           c.DateFrom, c.DateTo, c.RepeatTitles, c.ShortNames)
                              : PrintGroupScheduleByGroup(label, extra, 0, c.Course, c.SchoolYear, c.Term, c.Month,
                                                          c.Faculty, c.ExtraIndex, c.Week, c.GroupIds, c.Title,
                                                          c.DateFrom, c.DateTo);
        // A step still waiting means that an expected window did not appear.
        EXPECT_EQ(driver.pending(), 0);
    }

    QStringList signRows()
    {
        QString exists;
        // to_regclass gives null for an unknown name instead of raising an error. This keeps a
        // table that was not made, "no table", apart from one made without rows, an empty list.
        dm().GetStringFromSQL(exists, QStringLiteral("select coalesce(to_regclass('pg_temp.tmp_sign')::text, 'none')"));
        if (exists == QLatin1String("none"))
            return {QStringLiteral("no table")};
        QStringList out;
        // A temporary table is visible to just the session that created it, so this goes through
        // dm() like the check above.
        const auto q = dm().CreateDataSetFromSQL(QStringLiteral(
            "select sort || '|' || mid || '|' || fio || '|' || position || '|' || to_char(app_date, 'dd.mm.yyyy') "
            "from tmp_sign order by sort"));
        for (q->First(); !q->Eof(); q->Next())
            out << q->Fields().Fields(0)->AsString();
        return out;
    }
};

TEST_F(PrintGroupSchedule, PresetsListsTitleAndSignaturesByGroup)
{
    const QString today = xp::today().toString(QStringLiteral("dd.MM.yyyy"));
    // addMonths falls back to the last day of a shorter month: 31 March gives 28 or 29 February.
    const QString monthAgo = xp::today().addMonths(-1).toString(QStringLiteral("dd.MM.yyyy"));
    QString shownTitle;
    GroupCall c;
    run(c, [&](TxpPrintGroupScheduleForm *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Печать по группе"));
        EXPECT_EQ(f->cxcbxSchoolYears->currentText(), QStringLiteral("2024-2025"));
        EXPECT_EQ(f->cxCbxFacult->itemText(0), QStringLiteral("Все"));
        EXPECT_EQ(f->cxCbxFacult->currentText(), QStringLiteral("Факультет связи"));
        EXPECT_EQ(groupComboItems(f->TrimestrEdit), QStringList({"Осенний семестр (01.09.2024 - 31.01.2025)",
                                                       "Мартовские сборы (01.03.2025 - 28.03.2025)"}));
        EXPECT_EQ(f->TrimestrEdit->currentIndex(), 0);
        // No "Все" with a preset month; the months of the term in their order.
        EXPECT_EQ(groupComboItems(f->cxCbxMonth), QStringList({"сентябрь", "октябрь", "ноябрь", "декабрь", "январь"}));
        EXPECT_EQ(f->cxCbxMonth->currentText(), QStringLiteral("октябрь"));
        EXPECT_EQ(GetSelectedKey(f->cbWeeks, 0), 9421);
        // С-11/1 is a subgroup of С-11 and is left out, and И-11 belongs to the other faculty.
        EXPECT_EQ(groups(f->clbGroup), QStringList({"Все", "С-11", "С-21+"}));
        // This faculty has an empty short name, so the title takes its full name without the word
        // "Факультет". A faculty with a short name appears by that, as "ИФ факультета" in a later
        // test.
        EXPECT_EQ(f->edtTitle->text(), QStringLiteral("учебных занятий с курсантами связи факультета на октябрь 2024-2025"));
        EXPECT_FALSE(f->edtTitle->isEnabled());
        EXPECT_TRUE(f->lbExtra->isVisible());
        EXPECT_EQ(f->lbExtra->text(), QStringLiteral("Выберите формат отчёта"));
        EXPECT_EQ(f->cbExtra->currentText(), QStringLiteral("A4"));
        EXPECT_FALSE(f->chkShortName->isVisible());
        // The option 'position' holds the post 9311, and person 9301 is the one whose personal
        // file has that post.
        EXPECT_EQ(f->edtBossFio->Text(), QStringLiteral("Морозов Андрей Петрович"));
        EXPECT_EQ(f->edtBossFio->KeyValue(), 9301);
        // This is not the stored name of the post: after "Начальник" comes the value of GOU_Name1.
        // The leading blank of that value is kept, hence two blanks, while its trailing blank is
        // gone.
        EXPECT_EQ(f->edtBossPos->text(), QStringLiteral("Начальник  Военного института связи"));
        EXPECT_EQ(f->edtBossDateApprove->date(), xp::today());
        EXPECT_EQ(f->edtSignDateApprove->date(), xp::today());

        // Switching to the date range rebuilds the title at once, before any date is edited.
        f->rbDateToDate->setChecked(true);
        EXPECT_EQ(f->edtTitle->text(), QStringLiteral("учебных занятий с курсантами связи факультета на период с ") +
                                           monthAgo + QStringLiteral(" по ") + today);
        shownTitle = f->edtTitle->text();
        f->cbExtra->setCurrentIndex(2);
        f->cbBoss->setChecked(true);
        // The apostrophes must reach the table as part of the text; put unescaped into an SQL
        // literal, they would end it early.
        f->edtBossPos->setText(QStringLiteral("Начальник 'главный'"));
        f->edtBossDateApprove->setDate(QDate(2024, 9, 1));
        f->cbSign->setChecked(true);
        f->edtSignFIO->setKeyValue(9302);
        // The text differs from the person's full name in the database, so the row below shows
        // that fio is taken from the field and mid from the key.
        f->edtSignFIO->setText(QStringLiteral("Белова И.С."));
        f->edtSignPos->setText(QStringLiteral("диспетчер"));
        f->edtSignDateApprove->setDate(QDate(2024, 8, 30));
        clickButton(f, QStringLiteral("Печать"));
    });
    ASSERT_TRUE(c.Result);
    EXPECT_EQ(c.SchoolYear, 9401);
    EXPECT_EQ(c.Faculty, 9431);
    EXPECT_EQ(c.Term, 9411);
    EXPECT_EQ(c.ExtraIndex, 2);
    // With a date range the by-group call gives -1 for month and week, whereas the by-course call
    // gives 0 for both.
    EXPECT_EQ(c.Month, -1);
    EXPECT_EQ(c.Week, -1);
    EXPECT_EQ(c.GroupIds, QStringLiteral("9442"));
    EXPECT_EQ(c.Title, shownTitle);
    EXPECT_EQ(c.DateFrom, xp::today().addMonths(-1));
    EXPECT_EQ(c.DateTo, xp::today());
    // The approving person is written with sort 0 and the signing one with sort 1, each with the
    // date from its own block.
    EXPECT_EQ(signRows(), QStringList({"0|9301|Морозов Андрей Петрович|Начальник 'главный'|01.09.2024",
                                       "1|9302|Белова И.С.|диспетчер|30.08.2024"}));
}

TEST_F(PrintGroupSchedule, ByCourseOutputsAndTheAllItem)
{
    GroupCall c;
    c.ByCourse = true;
    c.Course = 1;
    c.GroupIds.clear();
    // Month 0 selects "Все", and the title then names the term instead of a month.
    c.Month = 0;
    run(c, [&](TxpPrintGroupScheduleForm *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Печать по курсу"));
        EXPECT_TRUE(f->chkShortName->isVisible());
        EXPECT_TRUE(f->chkRepeatTitle->isVisible());
        // Only the first course; an empty preset checks nothing.
        EXPECT_EQ(groups(f->clbGroup), QStringList({"Все", "С-11"}));
        EXPECT_EQ(f->cxCbxMonth->itemText(0), QStringLiteral("Все"));
        EXPECT_EQ(f->edtTitle->text(),
                  QStringLiteral("учебных занятий с курсантами 1-го курса связи факультета на Осенний семестр"));
        f->clbGroup->item(1)->setCheckState(Qt::Checked);
        // Checking "Все" leaves the mark on С-11 in place.
        f->clbGroup->item(0)->setCheckState(Qt::Checked);
        EXPECT_EQ(groups(f->clbGroup), QStringList({"Все+", "С-11+"}));
        f->chkShortName->setChecked(false);
        f->rbDateToDate->setChecked(true);
        // Neither block checked: the table is made empty.
        clickButton(f, QStringLiteral("Печать"));
    });
    ASSERT_TRUE(c.Result);
    // With "Все" checked the keys come back empty, even though С-11 is checked too; empty stands
    // for no restriction by group.
    EXPECT_EQ(c.GroupIds, QString());
    EXPECT_EQ(c.Month, 0);
    EXPECT_EQ(c.Week, 0);
    EXPECT_TRUE(c.RepeatTitles);
    EXPECT_FALSE(c.ShortNames);
    // An empty list rather than "no table": the table exists and has no rows.
    EXPECT_EQ(signRows(), QStringList());

    // By week: the week's key and month 0; the groups in list order.
    GroupCall w;
    w.GroupIds = QStringLiteral("9441, 9442");
    // Faculty 0 is the "Все" item, so groups of both faculties are listed and the title has no
    // faculty part.
    w.Faculty = 0;
    run(w, [&](TxpPrintGroupScheduleForm *f) {
        EXPECT_EQ(groups(f->clbGroup), QStringList({"Все", "И-11", "С-11+", "С-21+"}));
        f->rbWeeks->setChecked(true);
        SelectComboByKey(f->cbWeeks, 9422);
        EXPECT_EQ(f->edtTitle->text(),
                  QStringLiteral("учебных занятий с курсантами на 2 неделя (09.09.2024-14.09.2024) 2024-2025"));
        clickButton(f, QStringLiteral("Печать"));
    });
    ASSERT_TRUE(w.Result);
    EXPECT_EQ(w.Month, 0);
    EXPECT_EQ(w.Week, 9422);
    EXPECT_EQ(w.Faculty, 0);
    // И-11 is first in the list but unchecked, so only the keys of С-11 and С-21 are joined, in
    // list order with a comma and a blank.
    EXPECT_EQ(w.GroupIds, QStringLiteral("9441, 9442"));
}

TEST_F(PrintGroupSchedule, RenamedTitleIsKept)
{
    GroupCall c;
    run(c, [&](TxpPrintGroupScheduleForm *f) {
        // While this box is on, the title belongs to the user and the other controls must not
        // rewrite it.
        f->cbRename->click();
        EXPECT_TRUE(f->edtTitle->isEnabled());
        f->edtTitle->setText(QStringLiteral("моё название"));
        SelectComboByKey(f->cxCbxMonth, 11);
        // A new faculty refills the group list, and С-21, checked until now, is no longer in it.
        SelectComboByKey(f->cxCbxFacult, 9432);
        EXPECT_EQ(groups(f->clbGroup), QStringList({"Все", "И-11"}));
        EXPECT_EQ(f->edtTitle->text(), QStringLiteral("моё название"));
        // Switching the box off discards the typed title and builds one from the current choices,
        // here November and the second faculty.
        f->cbRename->click();
        EXPECT_FALSE(f->edtTitle->isEnabled());
        EXPECT_EQ(f->edtTitle->text(), QStringLiteral("учебных занятий с курсантами ИФ факультета на ноябрь 2024-2025"));
        f->cbRename->click();
        f->edtTitle->setText(QStringLiteral("моё название"));
        clickButton(f, QStringLiteral("Печать"));
    });
    ASSERT_TRUE(c.Result);
    EXPECT_EQ(c.Title, QStringLiteral("моё название"));
    EXPECT_EQ(c.Month, 11);
    // Printing by month gives week 0, although a week was preset.
    EXPECT_EQ(c.Week, 0);
}

TEST_F(PrintGroupSchedule, TermWithinOneMonthOffersNoMonth)
{
    struct Case
    {
        int Month;
        QStringList Months;
    };
    // Term 9412 runs from 1 to 28 March. Preset month 10 leaves the list empty, because "Все" is
    // missing as well; preset 0 leaves "Все" alone.
    for (const Case &t : {Case{10, {}}, Case{0, {QStringLiteral("Все")}}}) {
        GroupCall c;
        c.Month = t.Month;
        run(c, [&](TxpPrintGroupScheduleForm *f) {
            SelectComboByKey(f->TrimestrEdit, 9412);
            EXPECT_EQ(groupComboItems(f->cxCbxMonth), t.Months) << t.Month;
        });
        EXPECT_FALSE(c.Result);
    }
}

TEST_F(PrintGroupSchedule, PrintWithoutTermDoesNothingAndCancelKeepsTheValues)
{
    GroupCall c;
    // The fixture has no term for this year, so the term list stays empty.
    c.SchoolYear = 9402;
    run(c, [&](TxpPrintGroupScheduleForm *f) {
        EXPECT_EQ(f->cxcbxSchoolYears->currentText(), QStringLiteral("2030-2031"));
        EXPECT_EQ(f->TrimestrEdit->count(), 0);
        // With this block checked a completed print would have had a signature row to write.
        f->cbBoss->setChecked(true);
        clickButton(f, QStringLiteral("Печать"));
        EXPECT_TRUE(f->isVisible());
        // The refusal comes before tmp_sign is created, not just before its rows are inserted.
        EXPECT_EQ(signRows(), QStringList({"no table"}));
    });
    EXPECT_FALSE(c.Result);
    EXPECT_EQ(c.SchoolYear, 9402);
    // After the cancel each argument still has the value it went in with, including the -5 that no
    // control could show.
    EXPECT_EQ(c.Term, -5);
    EXPECT_EQ(c.Month, 10);
    EXPECT_EQ(c.Week, 9421);
    EXPECT_EQ(c.ExtraIndex, -5);
    EXPECT_EQ(c.GroupIds, QStringLiteral("9442"));
    EXPECT_EQ(c.Title, QStringLiteral("как было"));
    EXPECT_EQ(c.DateFrom, QDate(2001, 1, 1));
}

TEST_F(PrintGroupSchedule, PresetGroupListTakesOnlyIntegers)
{
    GroupCall c;
    // The text is split at the comma, and a piece that is not a whole integer is dropped: "9441)
    // or (1=1" goes and 9442 stays.
    c.GroupIds = QStringLiteral("9441) or (1=1, 9442");
    run(c, [&](TxpPrintGroupScheduleForm *f) {
        EXPECT_EQ(f->GroupList, QStringLiteral("9442"));
        EXPECT_EQ(groups(f->clbGroup), QStringList({"Все", "С-11", "С-21+"}));
    });
}

// Answers the next pickers in turn: the row with the key, or cancel for 0.
// The busy windows of their loads and the dialog itself, active again in
// between, pass to the same answer.
void pickInTurn(ModalDriver &Driver, QList<int> Keys)
{
    if (Keys.isEmpty())
        return;
    // Keys is captured by value because the step runs after this function has returned. The driver
    // is captured by reference and has to outlive the queue.
    Driver.then([&Driver, Keys](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        if (!picker) {
            // The step was used up by a window that is no picker, so the same keys are queued
            // again.
            pickInTurn(Driver, Keys);
            return;
        }
        if (Keys.first() == 0) {
            w->close();
        } else {
            // The row has to be current before the selection, which takes no key of its own.
            picker->DataSource()->LocateID(Keys.first());
            picker->SelectButtonClick();
        }
        // mid(1) drops the key just used; with none left the recursion stops.
        pickInTurn(Driver, Keys.mid(1));
    });
}

TEST_F(PrintGroupSchedule, SignerPickersFillNamesAndPosts)
{
    GroupCall c;
    run(c, [&](TxpPrintGroupScheduleForm *f) {
        // No person yet: the post picked, its first holder follows.
        f->edtSignPosButtonClick();
        EXPECT_EQ(f->edtSignPos->KeyValue(), 9311);
        EXPECT_EQ(f->edtSignPos->Text(), QStringLiteral("Начальник института"));
        EXPECT_EQ(f->edtSignFIO->KeyValue(), 9301);
        EXPECT_EQ(f->edtSignFIO->Text(), QStringLiteral("Морозов Андрей Петрович"));
        // A cancelled person pick leaves no person.
        f->edtBossFioButtonClick();
        // The field held 9301 when the dialog opened, so the cancelled pick empties it rather than
        // keeping the preset.
        EXPECT_EQ(f->edtBossFio->KeyValue(), 0);
        EXPECT_EQ(f->edtBossFio->Text(), QString());
    }, [](ModalDriver &driver) { pickInTurn(driver, {9311, 0}); });
    EXPECT_FALSE(c.Result);
}

} // namespace
