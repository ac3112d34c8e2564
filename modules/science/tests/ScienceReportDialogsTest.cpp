// The row dialogs of the science report: the number and title checks, the
// saved and modified flags, "Отмена" and the window's own close with and
// without unsaved changes, and the row read back with its key.
#include "ScienceFormFixture.h"

#include "AdvGlowButton.h"
#include "LayoutCheck.h"
#include "QStringPrintTo.h"
#include "ScienceReportForumsEditFormUnit.h"
#include "ScienceReportResultsEditFormUnit.h"
#include "ScienceReportTrainingsEditFormUnit.h"
#include "genmessagesunit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Exact text expected both from "Отмена" with unsaved changes and from the window close of the
// results dialog, so a reworded question fails both tests.
const QString unsaved = QStringLiteral("Есть несохранённые изменения. Отменить изменения и выйти?");

// Runs a handler with the windows it shows answered by the captions given;
// the texts of the windows met.
QStringList answered(const std::function<void()> &Handler, const QStringList &Captions = {})
{
    // The answers are queued before Handler runs, because a modal window blocks inside Handler
    // until something presses its button.
    xp::testing::ModalDriver d;
    for (const QString &c : Captions)
        d.press(c);
    Handler();
    // A caption still pending means an expected window did not come up, so the helper fails here
    // even if the caller ignores the returned texts.
    EXPECT_EQ(d.pending(), 0);
    QStringList shown;
    for (const xp::testing::ModalSeen &s : d.seen())
        shown << s.text;
    // The texts come back in the order the driver recorded them. An empty list means that no
    // window was met, which is how callers check a silent path.
    return shown;
}

} // namespace

class ScienceReportDialogs : public ScienceFormTest
{
protected:
    // The dialogs are filled by hand in these tests, so the fixture gets a statement that changes
    // no rows.
    void SetUp() override { SetUpRows("SELECT 1;"); }
};

// Both dialogs are taken through the same three stages: a bad number, a blank title, then a
// complete row. The expected message at each stage shows that the number is checked ahead of the
// title.
TEST_F(ScienceReportDialogs, TheNumberIsAnIntegerAboveZeroThenTheTitleIsNeeded)
{
    // "0" and "-3" are integers but not above zero; "2a", the empty string and "1.5" are not
    // integers at all. The five of them must end in the same message.
    const char *const badNumbers[] = {"0", "-3", "2a", "", "1.5"};
    for (const char *bad : badNumbers) {
        TScienceReportResultsEditForm results;
        TScienceReportForumsEditForm forums;
        results.show();
        forums.show();
        // The titles set along with the number are valid, so the refusal can come from the number
        // alone.
        results.cxNum->setText(QString::fromLatin1(bad));
        results.cxTitle->setPlainText(QStringLiteral("НИР «Щит»"));
        forums.cxNum->setText(QString::fromLatin1(bad));
        forums.cxTitle->setText(QStringLiteral("Штаб округа"));
        EXPECT_EQ(answered([&] { results.SaveButtonClick(); }, {QStringLiteral("Ок")}),
                  QStringList{QStringLiteral("Некорректное значение \"№ п/п\"")})
            << bad;
        EXPECT_EQ(answered([&] { forums.SaveButtonClick(); }, {QStringLiteral("Ок")}),
                  QStringList{QStringLiteral("Некорректное значение \"№ п/п\"")})
            << bad;
        EXPECT_FALSE(results.Saved);
        EXPECT_FALSE(forums.Saved);
        // A refused save must leave Modified set, otherwise a later cancel would drop the typed
        // text without asking.
        EXPECT_TRUE(results.Modified);
        // focusWidget() gives the child that last took the focus inside the window, so the check
        // does not depend on which of the two shown dialogs is active.
        EXPECT_EQ(results.focusWidget(), results.cxNum);
        EXPECT_EQ(forums.focusWidget(), forums.cxNum);
    }
    // A good number, a title of blanks.
    TScienceReportResultsEditForm results;
    TScienceReportForumsEditForm forums;
    results.show();
    forums.show();
    results.cxNum->setText(QStringLiteral("2"));
    // Three blanks count as an empty title, so a check for zero length alone would let this row
    // through.
    results.cxTitle->setPlainText(QStringLiteral("   "));
    forums.cxNum->setText(QStringLiteral("7"));
    EXPECT_EQ(answered([&] { results.SaveButtonClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Поле \"Наименование работ, шифр\" должно быть заполнено")});
    EXPECT_EQ(results.focusWidget(), results.cxTitle);
    EXPECT_EQ(answered([&] { forums.SaveButtonClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Поле \"Наименование органа военного управления\" должно быть заполнено")});
    EXPECT_FALSE(results.Saved);
    // Filled: saved, no longer modified, no window shown.
    results.cxTitle->setPlainText(QStringLiteral("НИР «Щит», шифр Щ-1"));
    forums.cxTitle->setText(QStringLiteral("Штаб округа"));
    // No captions are passed and an empty list is expected, so the successful save must not show
    // any window.
    EXPECT_EQ(answered([&] { results.SaveButtonClick(); }), QStringList());
    EXPECT_EQ(answered([&] { forums.SaveButtonClick(); }), QStringList());
    EXPECT_TRUE(results.Saved);
    EXPECT_FALSE(results.Modified);
    EXPECT_TRUE(forums.Saved);
    // The text "2" comes back from Row() as the integer 2.
    EXPECT_EQ(results.Row().num, 2);
    EXPECT_EQ(forums.Row().title, QStringLiteral("Штаб округа"));
}

// Follows a row through SetRow, an edit, a modal save and Row(). The key has to survive the trip,
// since the caller needs it to tell an edited row from a new one.
TEST_F(ScienceReportDialogs, AResultRowGoesInAndComesBackWithItsKey)
{
    TScienceReportResultsEditForm f;
    TScienceReportResultRec row;
    row.Key = 41;
    row.num = 3;
    row.title = QStringLiteral("НИР «Рубеж»");
    row.results = QStringLiteral("Методика оценки");
    row.estimation = QStringLiteral("Сокращение сроков");
    row.labor_plan = QStringLiteral("120 ч");
    row.labor_fact = QStringLiteral("118 ч");
    // SetRow writes into the same controls whose changes set Modified, so the flag has to be down
    // again when it returns.
    f.SetRow(row);
    // Filling is no change.
    EXPECT_FALSE(f.Modified);
    EXPECT_EQ(f.cxNum->text(), QStringLiteral("3"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Изменение"));
    f.cxLaborFact->setText(QStringLiteral("125 ч"));
    EXPECT_TRUE(f.Modified);
    // Shown modally, saved: the OK result, the row with its key.
    xp::testing::ModalDriver d;
    // ShowModal does not return until the dialog closes, so the click on the save button is queued
    // beforehand and runs with the open window as its argument.
    d.then([](QWidget *w) {
        auto *dialog = qobject_cast<TScienceReportResultsEditForm *>(w);
        ASSERT_TRUE(dialog);
        dialog->SaveButton->click();
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(d.pending(), 0);
    EXPECT_TRUE(f.Saved);
    const TScienceReportResultRec back = f.Row();
    EXPECT_EQ(back.Key, 41);
    // Five values equal what SetRow was given; labor_fact alone differs, 118 ч before and 125 ч
    // after the edit.
    EXPECT_EQ(QStringList({QString::number(back.num), back.title, back.results, back.estimation, back.labor_plan, back.labor_fact}),
              (QStringList{QStringLiteral("3"), QStringLiteral("НИР «Рубеж»"), QStringLiteral("Методика оценки"),
                           QStringLiteral("Сокращение сроков"), QStringLiteral("120 ч"), QStringLiteral("125 ч")}));
}

TEST_F(ScienceReportDialogs, ATrainingsRowNeedsOnlyItsTitle)
{
    // The row carries a key and nothing else, so the first save is refused for the title. Once the
    // title is filled, the empty place no longer stands in the way.
    TScienceReportTrainingsEditForm f;
    TScienceReportTrainingRec row;
    row.Key = 9;
    f.SetRow(row);
    f.show();
    EXPECT_EQ(answered([&] { f.SaveButtonClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Поле \"Наименование, тема\" должно быть заполнено")});
    f.cxTitle->setPlainText(QStringLiteral("Учение «Запад»"));
    EXPECT_EQ(answered([&] { f.SaveButtonClick(); }), QStringList());
    EXPECT_TRUE(f.Saved);
    // The dialog was opened with show(), not ShowModal(), and the save still records mrOk as its
    // modal result.
    EXPECT_EQ(f.ModalResult(), mrOk);
    EXPECT_EQ(f.Row().Key, 9);
    EXPECT_EQ(f.Row().title, QStringLiteral("Учение «Запад»"));
    EXPECT_EQ(f.Row().place, QString());
}

TEST_F(ScienceReportDialogs, CancelAsksOnlyWithChanges)
{
    // Right after opening: no question, nothing saved.
    {
        // Filling from a default row leaves the dialog unmodified, so "Отмена" hides it without a
        // question.
        TScienceReportForumsEditForm f;
        f.SetRow(TScienceReportForumRec{});
        f.show();
        EXPECT_EQ(answered([&] { f.CancelButtonClick(); }), QStringList());
        EXPECT_FALSE(f.Saved);
        EXPECT_FALSE(f.isVisible());
    }
    // With a change: "Нет" keeps it open, "Да" closes it unsaved.
    TScienceReportTrainingsEditForm f;
    f.show();
    f.cxPlace->setText(QStringLiteral("Полигон"));
    // "Нет" must leave both the window and the Modified flag as they were, so that the next
    // "Отмена" asks the same question again.
    EXPECT_EQ(answered([&] { f.CancelButtonClick(); }, {QStringLiteral("Нет")}), QStringList{unsaved});
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.Modified);
    EXPECT_EQ(answered([&] { f.CancelButtonClick(); }, {QStringLiteral("Да")}), QStringList{unsaved});
    EXPECT_FALSE(f.Saved);
    // Giving up the changes clears Modified although nothing was saved; Saved and ModalResult are
    // what tell the caller that the row is to be ignored.
    EXPECT_FALSE(f.Modified);
    EXPECT_EQ(f.ModalResult(), mrCancel);
}

// The three dialogs treat their own window close differently while modified: results asks, forums
// and trainings refuse without a word. Code that closes them must look at what close() returns.
TEST_F(ScienceReportDialogs, TheWindowCloseAsksForResultsAndIsRefusedForTheOthersWhileModified)
{
    TScienceReportResultsEditForm results;
    TScienceReportForumsEditForm forums;
    TScienceReportTrainingsEditForm trainings;
    // The element type is spelled out because the three addresses have different types and would
    // not deduce to a common base pointer.
    for (TScienceReportRowDialog *d : std::initializer_list<TScienceReportRowDialog *>{&results, &forums, &trainings})
        d->show();
    results.cxLaborPlan->setText(QStringLiteral("10"));
    forums.cxPlace->setText(QStringLiteral("НИО-1"));
    trainings.cxPeriod->setText(QStringLiteral("май"));
    // Starts as true so that the first false can only come from close(), which returns false when
    // the window declines the close event.
    bool closed = true;
    EXPECT_EQ(answered([&] { closed = results.close(); }, {QStringLiteral("Нет")}), QStringList{unsaved});
    EXPECT_FALSE(closed);
    // No answer is queued and no text is expected: the refusal is silent and the dialog stays
    // visible.
    EXPECT_EQ(answered([&] { closed = forums.close(); }), QStringList());
    EXPECT_FALSE(closed);
    EXPECT_EQ(answered([&] { closed = trainings.close(); }), QStringList());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(forums.isVisible());
    EXPECT_EQ(answered([&] { closed = results.close(); }, {QStringLiteral("Да")}), QStringList{unsaved});
    EXPECT_TRUE(closed);
    // Without changes they all close at once.
    TScienceReportForumsEditForm untouched;
    untouched.show();
    EXPECT_EQ(answered([&] { closed = untouched.close(); }), QStringList());
    EXPECT_TRUE(closed);
}

TEST_F(ScienceReportDialogs, TheDialogsFitTheScreenWithTheirCaptionsWhole)
{
    TScienceReportResultsEditForm results;
    TScienceReportForumsEditForm forums;
    TScienceReportTrainingsEditForm trainings;
    for (TScienceReportRowDialog *d : std::initializer_list<TScienceReportRowDialog *>{&results, &forums, &trainings}) {
        d->show();
        // Lets the pending show and layout events run first, so the check measures the final
        // geometry.
        QCoreApplication::processEvents();
        const QStringList offences = xp::testing::layoutOffences(d);
        EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
    }
}
