// The week print dialog: the remembered signers, the results of OK and
// Cancel, and the signer picked from the staff.

#include "ModalDriver.h"
#include "ModuleTest.h"

#include "Registry.h"
#include "dlgSchedulePrintWeekUnit.h"
#include "qdmButtonEdit.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using xp::testing::clickButton;
using xp::testing::ModalDriver;

// The deletes run before the inserts, so rows already held under these ids are cleared first.
// Person 9301 has a post, a rank and a degree, while 9302 has NULL in all three, which lets the
// picker test cover both a full and a bare row.
const char *const SignerFixture =
    "DELETE FROM xp_personal_file WHERE mid IN (9301, 9302);"
    "DELETE FROM people WHERE mid IN (9301, 9302);"
    "DELETE FROM positions WHERE pid = 9311;"
    "DELETE FROM military_rank WHERE id_mil_rank = 9321;"
    "DELETE FROM AcademicDegree WHERE agid = 9331;"
    "INSERT INTO positions (pid, name) VALUES (9311, 'Начальник учебного отдела');"
    "INSERT INTO military_rank (id_mil_rank, name, shortname, title) VALUES (9321, 'Полковник', 'п-к', 'полковник');"
    "INSERT INTO AcademicDegree (agid, name, shortname) VALUES (9331, 'Кандидат технических наук', 'к.т.н.');"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9301, 'Морозов', 'Андрей', 'Петрович'),"
    " (9302, 'Белова', 'Ирина', 'Сергеевна');"
    "INSERT INTO xp_personal_file (mid, workstatus, \"Position\", \"MilitaryRank\", \"AcademicDegree\") VALUES"
    " (9301, 'Работает', 9311, 9321, 9331), (9302, 'Работает', NULL, NULL, NULL);";

// Holds the arguments the dialog changes, with start values it would not produce here, so a test
// can tell "assigned" from "left alone". After Cancel, for example, FormatIndex is still 77 while
// the texts have gone from "x" to empty, which shows that the texts are cleared and the index is
// not touched.
struct WeekResult
{
    // Receives the return value in run: the index of the chosen mode after printing, 0 or 1 in
    // these tests, and -1 after Cancel.
    int Result = 0;
    QString AuthorFIO = QStringLiteral("x"), AuthorRank = QStringLiteral("x"), AuthorPosition = QStringLiteral("x");
    QString SigneeFIO = QStringLiteral("x"), SigneeRank = QStringLiteral("x"), SigneePosition = QStringLiteral("x");
    QString GroupIds = QStringLiteral("x");
    // The two dates start one day apart, so a mix-up of the two parameters would show.
    QDate MakeDate{2001, 2, 3};
    QDate SignDate{2001, 2, 4};
    int FormatIndex = 77;
};

class SchedulePrintWeek : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // A failed statement ends SetUp with a fatal failure, and googletest then skips the test
        // body instead of running it on half the data.
        const QString error = db().errorOf(QString::fromUtf8(SignerFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    // Runs the dialog; Act sees it open and closes it.
    WeekResult run(const std::function<void(TdlgSchedulePrintWeek *)> &Act,
                   const std::function<void(ModalDriver &)> &More = {})
    {
        WeekResult r;
        ModalDriver driver;
        driver.passBusyWindows();
        // The step is queued before the dialog opens because the call below blocks until the
        // dialog is closed; nothing after it could drive the window.
        driver.then([&](QWidget *w) {
            auto *d = qobject_cast<TdlgSchedulePrintWeek *>(w);
            if (!d) {
                // Closing the unexpected window lets the modal call return, so the test reports a
                // failure and does not hang.
                ADD_FAILURE() << "not the week dialog";
                w->close();
                return;
            }
            Act(d);
        });
        // Further steps go in after the dialog's own step, because a window opened from inside Act
        // is the second one to appear.
        if (More)
            More(driver);
        r.Result = ExecuteSchedulePrintWeekDialog(9001, 2, 3, 4, r.AuthorFIO, r.AuthorRank, r.AuthorPosition,
                                                  r.MakeDate, r.SigneeFIO, r.SigneeRank, r.SigneePosition, r.SignDate,
                                                  r.GroupIds, r.FormatIndex);
        // A step still pending means that an expected window, such as the picker, did not open.
        EXPECT_EQ(driver.pending(), 0);
        return r;
    }

    // Packs a signer block into five strings, so one comparison covers the tick, the three texts
    // and the enabled state, and a failure prints them together. "on" or "off" comes from the name
    // edit alone.
    static QStringList block(QCheckBox *Check, TqdmButtonEdit *Name, QLineEdit *Rank, QPlainTextEdit *Post)
    {
        return {Check->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"), Name->Text(),
                Rank->text(), Post->toPlainText(), Name->isEnabled() ? QStringLiteral("on") : QStringLiteral("off")};
    }
    static QStringList author(TdlgSchedulePrintWeek *d)
    {
        return block(d->cbAuthor, d->ListAuthor, d->RankAuthor, d->AuthorPos);
    }
    static QStringList signee(TdlgSchedulePrintWeek *d)
    {
        return block(d->cbSignee, d->ListSignee, d->RankSignee, d->SigneePos);
    }
    static QString stored(const QString &Name)
    {
        TRegistry reg;
        if (!reg.OpenKeyReadOnly(QStringLiteral("\\Software\\xpLumera\\")) || !reg.ValueExists(Name))
            return QStringLiteral("<none>");
        return reg.ReadString(Name);
    }
};

// The three openings belong in one test and in this order, since each starts from what the one
// before left in the registry.
TEST_F(SchedulePrintWeek, FirstUseStoresOnlyTheCheckedBlockAndUncheckingKeepsIt)
{
    const QDate today = xp::today();
    // First use: nothing stored, both blocks off and empty.
    WeekResult r = run([&](TdlgSchedulePrintWeek *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Печать расписания на неделю"));
        EXPECT_EQ(d->cbMode->currentText(), QStringLiteral("Расписание на неделю с преподавателем."));
        EXPECT_EQ(d->cbFormat->currentText(), QStringLiteral("A4"));
        EXPECT_FALSE(d->cbGroups->isVisible());
        EXPECT_EQ(author(d), QStringList({"unchecked", "", "", "", "off"}));
        EXPECT_EQ(signee(d), QStringList({"unchecked", "", "", "", "off"}));
        d->cbAuthor->setChecked(true);
        d->ListAuthor->setText(QStringLiteral("И.И. Петров"));
        d->RankAuthor->setText(QStringLiteral("майор"));
        d->AuthorPos->setPlainText(QStringLiteral("диспетчер"));
        d->cbFormat->setCurrentIndex(1);
        clickButton(d, QStringLiteral("Печать"));
    });
    // The mode was left at its first item, so the result is index 0; the second opening picks
    // index 1 and gets 1.
    EXPECT_EQ(r.Result, 0);
    EXPECT_EQ(r.FormatIndex, 1);
    EXPECT_EQ(QStringList({r.AuthorFIO, r.AuthorRank, r.AuthorPosition}),
              QStringList({"И.И. Петров", "майор", "диспетчер"}));
    // The test does not set this date, so today must be the dialog's own preset, handed back
    // because the author block is checked.
    EXPECT_EQ(r.MakeDate, today);
    // The unchecked block gives back empty texts instead of the initial "x", but its date below
    // keeps the value passed in.
    EXPECT_EQ(QStringList({r.SigneeFIO, r.SigneeRank, r.SigneePosition, r.GroupIds}), QStringList({"", "", "", ""}));
    EXPECT_EQ(r.SignDate, QDate(2001, 2, 4));
    EXPECT_EQ(stored(QStringLiteral("schedule_report_author")), QStringLiteral("И.И. Петров"));
    EXPECT_EQ(stored(QStringLiteral("schedule_author_pos")), QStringLiteral("диспетчер"));
    for (const char *name : {"schedule_report_signee", "schedule_signee_rank", "schedule_signee_pos"})
        EXPECT_EQ(stored(QString::fromLatin1(name)), QStringLiteral("<none>")) << name;

    // Next opening: the stored block checked and filled; unchecked now, it
    // gives nothing back and keeps what it stored.
    r = run([&](TdlgSchedulePrintWeek *d) {
        EXPECT_EQ(author(d), QStringList({"checked", "И.И. Петров", "майор", "диспетчер", "on"}));
        EXPECT_EQ(signee(d), QStringList({"unchecked", "", "", "", "off"}));
        d->cbAuthor->setChecked(false);
        // Unchecking empties and disables the edits at once, while the dialog is still open.
        EXPECT_EQ(author(d), QStringList({"unchecked", "", "", "", "off"}));
        d->cbMode->setCurrentIndex(1);
        d->cbFormat->setCurrentIndex(2);
        clickButton(d, QStringLiteral("Печать"));
    });
    EXPECT_EQ(r.Result, 1);
    EXPECT_EQ(r.FormatIndex, 2);
    EXPECT_EQ(QStringList({r.AuthorFIO, r.AuthorRank, r.AuthorPosition, r.GroupIds}), QStringList({"", "", "", ""}));
    // With the author unchecked the date passed in stays, unlike the first opening, where it
    // became today.
    EXPECT_EQ(r.MakeDate, QDate(2001, 2, 3));
    // The block was empty on OK, yet the stored name is still there; saving the empty texts would
    // break the next opening.
    EXPECT_EQ(stored(QStringLiteral("schedule_report_author")), QStringLiteral("И.И. Петров"));

    // Checked again on the third opening; Cancel assigns nothing but the empty texts.
    r = run([&](TdlgSchedulePrintWeek *d) {
        EXPECT_EQ(author(d), QStringList({"checked", "И.И. Петров", "майор", "диспетчер", "on"}));
        d->cbFormat->setCurrentIndex(2);
        clickButton(d, QStringLiteral("Отмена"));
    });
    EXPECT_EQ(r.Result, -1);
    // Index 2 was chosen before Cancel, so 77 shows that the choice was dropped.
    EXPECT_EQ(r.FormatIndex, 77);
    EXPECT_EQ(r.MakeDate, QDate(2001, 2, 3));
    EXPECT_EQ(r.SignDate, QDate(2001, 2, 4));
    EXPECT_EQ(QStringList({r.AuthorFIO, r.AuthorRank, r.AuthorPosition, r.SigneeFIO, r.SigneeRank, r.SigneePosition,
                           r.GroupIds}),
              QStringList({"", "", "", "", "", "", ""}));
}

TEST_F(SchedulePrintWeek, PickedSignerFillsNameRankAndPost)
{
    // Filled inside the picker step and compared after run returns, so it has to live outside both
    // lambdas.
    QStringList offered;
    WeekResult r = run(
        [&](TdlgSchedulePrintWeek *d) {
            d->cbSignee->setChecked(true);
            d->edtSignDate->setDate(QDate(2024, 9, 2));
            // Opens the picker and returns once the second step has closed it, so the lines below
            // already see the picked person.
            d->ListSigneeButtonClick();
            EXPECT_EQ(d->SigneeId, 9301);
            // The block takes the surname with initials, the rank's short name and the post's full
            // name: "Морозов Андрей Петрович" with "Полковник" becomes "А.П. Морозов" with "п-к".
            EXPECT_EQ(signee(d), QStringList({"checked", "А.П. Морозов", "п-к", "Начальник учебного отдела", "on"}));
            clickButton(d, QStringLiteral("Печать"));
        },
        [&](ModalDriver &driver) {
            driver.then([&](QWidget *w) {
                auto *picker = qobject_cast<TxpLookupForm *>(w);
                if (!picker) {
                    ADD_FAILURE() << "not the picker: " << w->windowTitle().toStdString();
                    w->close();
                    return;
                }
                xp::MemTable *t = picker->DataSource()->MemTable();
                QStringList labels;
                // Starts at 1 because column 0 holds the person's id, which the row filter below
                // reads.
                for (int c = 1; c < t->fieldCount(); ++c)
                    labels << t->column(c).DisplayLabel;
                EXPECT_EQ(labels, QStringList({"Степень", "Звание", "ФИО", "Должность"}));
                // Keeps the two fixture people, so other staff in the database cannot change the
                // result.
                for (int row = 0; row < t->recordCount(); ++row)
                    if (t->text(row, 0).toInt() >= 9301 && t->text(row, 0).toInt() <= 9302)
                        offered << t->text(row, 0) + u'|' + t->text(row, 1) + u'|' + t->text(row, 2) + u'|' +
                                       t->text(row, 3) + u'|' + t->text(row, 4);
                // The record has to be made current first, as the selection below takes no id of
                // its own.
                picker->DataSource()->LocateID(9301);
                picker->SelectButtonClick();
            });
        });
    // 9302 comes before 9301, so the list is not in ascending id order. Her NULL degree, rank and
    // post show as empty texts.
    EXPECT_EQ(offered, QStringList({"9302|||Белова Ирина Сергеевна|", "9301|к.т.н.|п-к|Морозов Андрей Петрович|Начальник учебного отдела"}));
    EXPECT_EQ(r.Result, 0);
    EXPECT_EQ(QStringList({r.SigneeFIO, r.SigneeRank, r.SigneePosition}),
              QStringList({"А.П. Морозов", "п-к", "Начальник учебного отдела"}));
    EXPECT_EQ(r.SignDate, QDate(2024, 9, 2));
    EXPECT_EQ(stored(QStringLiteral("schedule_report_signee")), QStringLiteral("А.П. Морозов"));
    EXPECT_EQ(stored(QStringLiteral("schedule_signee_rank")), QStringLiteral("п-к"));
    // Printing with one block checked must not create values for the other.
    EXPECT_EQ(stored(QStringLiteral("schedule_report_author")), QStringLiteral("<none>"));
}

// The extra step closes the picker without a choice; the typed name must survive and the id must
// stay 0.
TEST_F(SchedulePrintWeek, CancelledPickKeepsTheBlock)
{
    WeekResult r = run(
        [&](TdlgSchedulePrintWeek *d) {
            d->cbAuthor->setChecked(true);
            d->ListAuthor->setText(QStringLiteral("И.И. Петров"));
            d->ListAuthorButtonClick();
            EXPECT_EQ(d->AuthorId, 0);
            EXPECT_EQ(d->ListAuthor->Text(), QStringLiteral("И.И. Петров"));
            clickButton(d, QStringLiteral("Отмена"));
        },
        [&](ModalDriver &driver) {
            driver.closeWindow();
        });
    EXPECT_EQ(r.Result, -1);
}

} // namespace
