// The change of name and the depersonalisation dialogs through the modal
// driver, and the staff file's name rules, against the real data service.
#include "Kadry2FormFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "Field.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "fiochangeformunit.h"
#include "qdm_data_components.h"
#include "xpDepersonalizePFunit.h"
#include "Clock.h"

#include <QDate>
#include <QKeyEvent>

#include <functional>
#include <optional>

namespace {

// 9711 has a history of two changes; 9712 none and no patronymic; 9719 is
// the user.
const char *const NameFixture =
    "insert into people (mid, lastname, firstname, patronymic, login, password, haspatronymic) values"
    " (9711, 'Соколова', 'Мария', 'Андреевна', 'sokolova', 'old', 1),"
    " (9712, 'Ким', 'Виктор', '', 'kim', 'old', 0),"
    " (9719, 'Сидоров', 'Олег', 'Ильич', 'sidorov9', 'old', 1);"
    "insert into teachers (mid, cid) values (9711, -1), (9712, -1), (9719, -1);"
    "insert into xp_personal_file (xp_pf_id, mid, workstatus, sex, birthday, category_stat) values"
    " (9811, 9711, 'Работает', 'женский', '1988-05-06', 'Иной персонал'),"
    " (9812, 9712, 'Работает', 'мужской', '1979-11-02', 'Иной персонал'),"
    " (9819, 9719, 'Работает', 'мужской', '1970-07-07', 'Руководящий состав');"
    "insert into name_change_history (mid, change_date, reason, lastname, firstname, patronymic, haspatronymic) values"
    " (9711, '2015-08-01', 'Вступление в брак', 'Петрова', 'Мария', 'Андреевна', true),"
    " (9711, '2019-03-12', 'Расторжение брака', 'Иванова', 'Мария', 'Андреевна', true);";

// The tests reach the change dialog in two ways: run() calls ExecuteFIOChange directly, and the
// staff file tests open a file and click its history button. Both put a driver of their own in
// place of the base's boxes before anything modal appears. People are named by mid (9711), staff
// files by xp_pf_id (9811).
class NameChange : public Kadry2FormTest
{
protected:
    NameChange() : Kadry2FormTest(NameFixture, 9719) {}

    // Gathers the return value and the out parameters of ExecuteFIOChange. HistoryId starts at -1,
    // so an untouched value can't be taken for a row key.
    struct Result
    {
        bool Confirmed = false;
        qint32 HistoryId = -1;
        QString LastName, FirstName, Patronymic;
    };
    // Runs the dialog; Act works on it while it is shown, then the
    // driver's boxes take the presses given.
    Result run(qint32 Person, const std::function<void(TFIOChangeForm *)> &Act, const QStringList &Presses = {},
               const std::optional<TFIOCurrentName> &Current = std::nullopt)
    {
        // The base's driver goes first, so that only the one made below answers the dialog.
        boxes.reset();
        // Assigning the new driver alone would construct it while the old one still exists; the
        // reset ends the old one first.
        driver.reset();
        driver = std::make_unique<xp::testing::ModalDriver>();
        // Steps are queued before the dialog opens, because ExecuteFIOChange doesn't return until
        // it closes. Act is copied into the step, but what Act itself captured by reference stays
        // valid, since the caller waits in run() all the while.
        driver->then([Act](QWidget *w) {
            auto *f = qobject_cast<TFIOChangeForm *>(w);
            ASSERT_TRUE(f);
            Act(f);
        });
        // These presses answer the message boxes that Act's own clicks raise. Such a box opens
        // while Act is still running, inside the click on OK.
        for (const QString &p : Presses)
            driver->press(p);
        Result r;
        r.Confirmed = ExecuteFIOChange(Person, r.HistoryId, r.LastName, r.FirstName, r.Patronymic, Current);
        return r;
    }
    // Lists the boxes the driver met as "title: text", for example "Внимание: введите фамилию".
    // The change dialog is seen by the driver too and is left out by its title.
    QStringList texts() const
    {
        QStringList out;
        for (const auto &seen : driver->seen())
            if (seen.title != u"Изменение")
                out << seen.title + QStringLiteral(": ") + seen.text;
        return out;
    }
    // Row 0 is the header and history starts at row 1. Cells takes the column before the row.
    QStringList gridRow(TFIOChangeForm *f, int Row) const
    {
        QStringList out;
        for (int c = 0; c < f->History->ColCount(); ++c)
            out << f->History->Cells(c, Row);
        return out;
    }

    // Kept after run() returns so that texts() can still read what was seen; the next run replaces
    // it.
    std::unique_ptr<xp::testing::ModalDriver> driver;
};

// The widgets can be read only while the dialog is up, so the step copies their contents into
// locals and the checks follow after run().
TEST_F(NameChange, TheDialogShowsTheFormerNameAndTheHistoryLatestFirst)
{
    QStringList names, header, first, second;
    int rows = 0;
    bool ticked = false;
    const Result r = run(9711, [&](TFIOChangeForm *f) {
        names << f->edtLastName->text() << f->edtFirstName->text() << f->edtPatronymic->text();
        ticked = f->cbPatronymic->isChecked() && f->edtPatronymic->isEnabled();
        // Counts the header as well: two changes make 3 rows.
        rows = f->History->RowCount();
        header = gridRow(f, 0);
        first = gridRow(f, 1);
        second = gridRow(f, 2);
        EXPECT_EQ(f->edtDate->Date(), xp::today());
        EXPECT_TRUE(f->edtReason->text().isEmpty());
        // The step has to close the dialog itself, or run() would never return.
        f->CancekButton->click();
    });
    EXPECT_FALSE(r.Confirmed);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Соколова"), QStringLiteral("Мария"), QStringLiteral("Андреевна")}));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(header, (QStringList{QStringLiteral("Дата изменения"), QStringLiteral("Основание изменения"),
                                   QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество")}));
    // The change of 2019 was inserted after the one of 2015 but is shown first, so the order comes
    // from the date and not from insertion.
    EXPECT_EQ(first, (QStringList{QStringLiteral("12.03.2019"), QStringLiteral("Расторжение брака"),
                                  QStringLiteral("Иванова"), QStringLiteral("Мария"), QStringLiteral("Андреевна")}));
    EXPECT_EQ(second.at(2), QStringLiteral("Петрова"));

    // No history: one empty row; no patronymic: the box unticked and its editor off.
    QStringList empty;
    run(9712, [&](TFIOChangeForm *f) {
        rows = f->History->RowCount();
        empty = gridRow(f, 1);
        // Joined with "or", unlike the check above, so that false means both the box and the
        // editor are off.
        ticked = f->cbPatronymic->isChecked() || f->edtPatronymic->isEnabled();
        f->CancekButton->click();
    });
    EXPECT_EQ(rows, 2);
    // Five empty cells, one for each header column.
    EXPECT_EQ(empty, QStringList(5, QString()));
    EXPECT_FALSE(ticked);
}

// Each case makes one run on 9711, ends in one refusal and cancels. "no first name" leaves the
// basis empty as well and still gets the message about the name, which shows that names are
// checked before the basis.
TEST_F(NameChange, EachRefusalKeepsTheDialogOpenInItsOrder)
{
    struct Case
    {
        const char *Name;
        // The edits capture the reason helper by reference; it is declared before the list and
        // lives as long as the loop.
        std::function<void(TFIOChangeForm *)> Edit;
        // The whole entry as texts() builds it, title included, because the comparison is for
        // equality.
        QString Box;
    };
    // Fills in the basis, so that a case can fail for another cause.
    const auto reason = [](TFIOChangeForm *f) { f->edtReason->setText(QStringLiteral("Вступление в брак")); };
    // A new basis and date alone don't count as a change of name. A first name of two spaces is
    // refused like an empty one.
    const QList<Case> cases{
        {"only the basis and the date", [&](TFIOChangeForm *f) { reason(f); f->edtDate->setDate(QDate(2020, 1, 1)); },
         QStringLiteral("Информация: Изменения отсутствуют")},
        {"no surname", [&](TFIOChangeForm *f) { reason(f); f->edtLastName->clear(); },
         QStringLiteral("Внимание: введите фамилию")},
        {"no first name", [&](TFIOChangeForm *f) { f->edtLastName->setText(QStringLiteral("Орлова")); f->edtFirstName->setText(QStringLiteral("  ")); },
         QStringLiteral("Внимание: Введите имя")},
        {"no patronymic while ticked", [&](TFIOChangeForm *f) { reason(f); f->edtLastName->setText(QStringLiteral("Орлова")); f->edtPatronymic->clear(); },
         QStringLiteral("Внимание: Введите отчество")},
        {"no basis", [&](TFIOChangeForm *f) { f->edtLastName->setText(QStringLiteral("Орлова")); },
         QStringLiteral("Внимание: Введите основание изменения")},
    };
    for (const Case &c : cases) {
        bool stillShown = false;
        const Result r = run(9711, [&](TFIOChangeForm *f) {
            c.Edit(f);
            // The click returns only after the driver has pressed the box away, so the visibility
            // read next is the dialog's state after the refusal.
            f->OKButton->click();
            stillShown = f->isVisible();
            f->CancekButton->click();
        }, {QStringLiteral("Ок")});
        EXPECT_FALSE(r.Confirmed) << c.Name;
        EXPECT_TRUE(stillShown) << c.Name;
        // Compares the full list, so a second message in the same run would fail too.
        EXPECT_EQ(texts(), QStringList{c.Box}) << c.Name;
    }
    // Five refused runs leave just the two rows of the fixture.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from name_change_history where mid = 9711")), QStringLiteral("2"));
}

// The history row holds the name being given up, Соколова, while the out parameters carry the new
// one, Орлова. Storing the new name in people is left to the caller.
TEST_F(NameChange, ConfirmingRecordsTheFormerNameAndHandsBackTheNewOne)
{
    const Result r = run(9711, [](TFIOChangeForm *f) {
        f->edtLastName->setText(QStringLiteral("Орлова"));
        f->edtDate->setDate(QDate(2026, 6, 20));
        f->edtReason->setText(QStringLiteral("Вступление в брак"));
        f->OKButton->click();
    });
    ASSERT_TRUE(r.Confirmed);
    EXPECT_EQ(QStringList({r.LastName, r.FirstName, r.Patronymic}),
              (QStringList{QStringLiteral("Орлова"), QStringLiteral("Мария"), QStringLiteral("Андреевна")}));
    // The returned HistoryId is used to find the row, which proves that it is the key of the row
    // just written.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', mid, change_date, reason, lastname, firstname, patronymic,"
                                    " haspatronymic::text) from name_change_history where id = %1").arg(r.HistoryId)),
              QStringLiteral("9711|2026-06-20|Вступление в брак|Соколова|Мария|Андреевна|true"));
    // The dialog writes no person row.
    EXPECT_EQ(scalar(QStringLiteral("select lastname from people where mid = 9711")), QStringLiteral("Соколова"));
}

// Covers a person who had no patronymic and one who gives it up in the dialog. In both cases the
// name handed back has an empty patronymic.
TEST_F(NameChange, APersonWithoutPatronymicKeepsItEmptyAndStoresItAbsent)
{
    const Result r = run(9712, [](TFIOChangeForm *f) {
        f->edtLastName->setText(QStringLiteral("Кимов"));
        f->edtReason->setText(QStringLiteral("Решение органа ЗАГС"));
        f->OKButton->click();
    });
    ASSERT_TRUE(r.Confirmed);
    // QString compares a null and an empty string as equal, so either would pass.
    EXPECT_EQ(r.Patronymic, QString());
    // A null would print as "null" here. "Ким||false" therefore means an empty string in
    // patronymic together with a false flag.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', lastname, coalesce(patronymic, 'null'), haspatronymic::text)"
                                    " from name_change_history where id = %1").arg(r.HistoryId)),
              QStringLiteral("Ким||false"));

    // Unticking drops a patronymic the person had.
    const Result u = run(9711, [](TFIOChangeForm *f) {
        // The box starts ticked for 9711, so this click unticks it; the editor is emptied and
        // disabled at once.
        f->cbPatronymic->click();
        EXPECT_FALSE(f->edtPatronymic->isEnabled());
        EXPECT_TRUE(f->edtPatronymic->text().isEmpty());
        f->edtReason->setText(QStringLiteral("Решение органа ЗАГС"));
        f->OKButton->click();
    });
    // Surname and first name were left alone, so dropping the patronymic is by itself enough of a
    // change to be accepted.
    ASSERT_TRUE(u.Confirmed);
    EXPECT_EQ(u.Patronymic, QString());
}

// With a current name passed in, the dialog shows and records that name and not the one stored in
// people, which for 9711 is Соколова.
TEST_F(NameChange, AGivenCurrentNameIsRecordedAsTheFormerOne)
{
    // The lengths tell the parts apart: 8, 9 and 5 asterisks. The dialog shows 8 in the surname, 5
    // in the first name and 9 in the patronymic, so the struct's order is surname, patronymic,
    // first name.
    const TFIOCurrentName shown{QStringLiteral("********"), QStringLiteral("*********"), QStringLiteral("*****")};
    QString edits;
    const Result r = run(
        9711,
        [&](TFIOChangeForm *f) {
            edits = f->edtLastName->text() + u'|' + f->edtFirstName->text() + u'|' + f->edtPatronymic->text();
            f->edtLastName->setText(QStringLiteral("Орлова"));
            f->edtReason->setText(QStringLiteral("Восстановление"));
            f->OKButton->click();
        },
        {}, shown);
    ASSERT_TRUE(r.Confirmed);
    EXPECT_EQ(edits, QStringLiteral("********|*****|*********"));
    // The same three lengths come back from the history row, although the surname editor was
    // changed before OK.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', lastname, firstname, patronymic) from name_change_history"
                                    " where id = %1").arg(r.HistoryId)),
              QStringLiteral("********|*****|*********"));
}

// Ticking the box replaces each text with as many fillers as it has characters, and unticking
// brings the originals back. An empty symbol falls back to the asterisk.
TEST_F(NameChange, DepersonalisationFillsOnePerCharacterAndRestoresTheTexts)
{
    struct Case
    {
        QString Surname;
        QString Symbol;
        // What the surname editor should show. "Ли" and the character after it make 4 UTF-16 units
        // but 3 characters, hence "###" and not "####".
        QString Filled;
    };
    // The last surname holds a character outside the basic plane: one
    // character, two UTF-16 units.
    const QList<Case> cases{{QStringLiteral("Ivanov"), QString(), QStringLiteral("******")},
                            {QStringLiteral("Ivanov"), QStringLiteral("X"), QStringLiteral("XXXXXX")},
                            {QStringLiteral("Иванов"), QStringLiteral("*"), QStringLiteral("******")},
                            {QString::fromUtf8("Ли\xF0\x9D\x94\x84"), QStringLiteral("#"), QStringLiteral("###")}};
    for (const Case &c : cases) {
        TxpDepersonalizePFForm f;
        // The three names are given before show(), and the editors are compared with them once it
        // is up.
        f.LastName = c.Surname;
        f.Patronymic = QStringLiteral("Ильич");
        f.FirstName = QStringLiteral("Олег");
        f.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.edSurname->text(), c.Surname);
        // The symbol has to be there before the box is ticked, as the fill happens on that click.
        f.edSymbol->setText(c.Symbol);
        f.chbChangeAllOnAsterisk->click();
        const QString filler = c.Symbol.isEmpty() ? QStringLiteral("*") : c.Symbol;
        EXPECT_EQ(f.edSurname->text(), c.Filled) << c.Surname.toStdString();
        // "Ильич" has five letters and "Олег" four.
        EXPECT_EQ(f.edPatronymic->text(), filler.repeated(5));
        EXPECT_EQ(f.edName->text(), filler.repeated(4));
        // The second click unticks the box, so the editors must return to the names the form was
        // given.
        f.chbChangeAllOnAsterisk->click();
        EXPECT_EQ(QStringList({f.edSurname->text(), f.edName->text(), f.edPatronymic->text()}),
                  (QStringList{c.Surname, QStringLiteral("Олег"), QStringLiteral("Ильич")}));
        f.close();
    }
}

// Confirming takes the editors as they stand and doesn't fill them again: the first name typed
// after ticking stays "Аноним", while the seven letters of "Сидоров" and the five of "Ильич"
// remain asterisks.
TEST_F(NameChange, ConfirmingTheDepersonalisationHandsBackWhatTheEditsShow)
{
    // Makes way for the local driver, as run() does for its own.
    boxes.reset();
    xp::testing::ModalDriver d;
    d.then([](QWidget *w) {
        auto *f = qobject_cast<TxpDepersonalizePFForm *>(w);
        ASSERT_TRUE(f);
        f->chbChangeAllOnAsterisk->click();
        f->edName->setText(QStringLiteral("Аноним"));
        f->btnConfirm->click();
    });
    TxpDepersonalizePFForm f;
    f.LastName = QStringLiteral("Сидоров");
    f.Patronymic = QStringLiteral("Ильич");
    f.FirstName = QStringLiteral("Олег");
    // The queued step runs inside this call, which returns once the step has clicked the confirm
    // button.
    ASSERT_EQ(f.ShowModal(), mrOk);
    EXPECT_EQ(QStringList({f.edSurname->text(), f.edName->text(), f.edPatronymic->text()}),
              (QStringList{QStringLiteral("*******"), QStringLiteral("Аноним"), QStringLiteral("*****")}));
}

// --- the staff file --------------------------------------------------------------

TEST_F(NameChange, TheStaffFileTakesTheNewNameOncePerOpening)
{
    // File 9811 belongs to person 9711.
    TxpKadry2EditForm *f = open(9811);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->FIOHistory->isEnabled());
    boxes.reset();
    driver = std::make_unique<xp::testing::ModalDriver>();
    // Queued before the click on the history button, which doesn't return until the dialog is
    // closed.
    driver->then([](QWidget *w) {
        auto *d = qobject_cast<TFIOChangeForm *>(w);
        ASSERT_TRUE(d);
        d->edtLastName->setText(QStringLiteral("Орлова"));
        d->edtReason->setText(QStringLiteral("Вступление в брак"));
        d->OKButton->click();
    });
    f->FIOHistory->click();
    // Holds the key of the history row the dialog wrote; the staff file needs it to take the row
    // back on cancel.
    EXPECT_GT(f->NameChangeId, 0);
    EXPECT_EQ(f->LastNameEdit->text(), QStringLiteral("Орлова"));
    EXPECT_TRUE(f->Modified);
    // The button goes off after one accepted change, so an opening of the file adds one history
    // row at most through it.
    EXPECT_FALSE(f->FIOHistory->isEnabled());
    // The key is copied before the edit is cancelled, because the row is looked for again
    // afterwards.
    const QString id = QString::number(f->NameChangeId);
    // The history row is already in the database although the staff file itself hasn't been saved.
    EXPECT_EQ(scalar(QStringLiteral("select lastname from name_change_history where id = ") + id),
              QStringLiteral("Соколова"));
    f->CloseWithoutQuestion = true;
    f->CancelEdit();
    // Cancelling removes the history row along with the unsaved name, so no record of a change
    // that never took place is left.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from name_change_history where id = ") + id), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select lastname from people where mid = 9711")), QStringLiteral("Соколова"));
}

// The counterpart of cancelling: after a save the history row stays, with the former surname, and
// people gets the new name.
TEST_F(NameChange, SavingTheStaffFileKeepsTheHistoryRowAndStoresTheNewName)
{
    TxpKadry2EditForm *f = open(9812);
    ASSERT_TRUE(f);
    boxes.reset();
    driver = std::make_unique<xp::testing::ModalDriver>();
    driver->then([](QWidget *w) {
        auto *d = qobject_cast<TFIOChangeForm *>(w);
        ASSERT_TRUE(d);
        d->edtLastName->setText(QStringLiteral("Кимов"));
        // 9712 starts without a patronymic, so this click ticks the box and has to come before the
        // text is entered.
        d->cbPatronymic->click();
        d->edtPatronymic->setText(QStringLiteral("Сергеевич"));
        d->edtReason->setText(QStringLiteral("Решение органа ЗАГС"));
        d->OKButton->click();
    });
    f->FIOHistory->click();
    ASSERT_GT(f->NameChangeId, 0);
    f->SaveButton->click();
    ASSERT_TRUE(f->LastSaveOK);
    // The flag in people is a number and shows as 1, while the one in name_change_history is a
    // boolean. Saving must set it along with the patronymic.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', lastname, firstname, patronymic, haspatronymic) from people"
                                    " where mid = 9712")),
              QStringLiteral("Кимов|Виктор|Сергеевич|1"));
    EXPECT_EQ(scalar(QStringLiteral("select lastname from name_change_history where id = %1").arg(f->NameChangeId)),
              QStringLiteral("Ким"));
}

// Ticking the box doesn't by itself open the editor for typing. The two openings cover a person
// with a patronymic and one without.
TEST_F(NameChange, ThePatronymicBoxAndEditorFollowEachOther)
{
    // A stored patronymic: unticking clears it in the person row.
    TxpKadry2EditForm *f = open(9811);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->PatronymicEdit->isReadOnly());
    f->cbPatronymic->click();
    // Both the table's field and the editor are checked, since the click has to reach the record
    // and not only the screen.
    EXPECT_EQ(f->PeopleTable->FieldByName(u"Patronymic")->AsString(), QString());
    EXPECT_EQ(f->PatronymicEdit->text(), QString());

    // No patronymic: the editor stays read-only in this opening, ticked or not.
    TxpKadry2EditForm *g = open(9812);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->cbPatronymic->isChecked());
    EXPECT_TRUE(g->PatronymicEdit->isReadOnly());
    g->cbPatronymic->click();
    EXPECT_TRUE(g->cbPatronymic->isChecked());
    EXPECT_TRUE(g->PatronymicEdit->isReadOnly());
}

TEST_F(NameChange, TypingIntoAnEnabledPatronymicTicksTheBox)
{
    // A stored patronymic with the box unticked leaves the editor open.
    const QString error =
        db().errorOf(QStringLiteral("update people set patronymic = 'Петр', haspatronymic = 0 where mid = 9712"));
    // The row is altered before the file is opened, because the form decides on the editor's state
    // from what it reads then.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpKadry2EditForm *f = open(9812);
    ASSERT_TRUE(f);
    ASSERT_FALSE(f->PatronymicEdit->isReadOnly());
    ASSERT_FALSE(f->cbPatronymic->isChecked());
    f->PatronymicEdit->setFocus();
    // Moves the cursor to the end without selecting, so that the letters are added to "Петр" and
    // don't replace it.
    f->PatronymicEdit->end(false);
    // Sent as key presses, one letter at a time, so that the editor sees typing and not a text set
    // from code.
    for (const QChar c : QStringLiteral("ович")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(f->PatronymicEdit, &press);
    }
    EXPECT_EQ(f->PatronymicEdit->text(), QStringLiteral("Петрович"));
    EXPECT_TRUE(f->cbPatronymic->isChecked());
    // The field is checked as well as the box: typing must change the flag in the record from 0 to
    // 1.
    EXPECT_EQ(f->PeopleTable->FieldByName(u"haspatronymic")->AsString(), QStringLiteral("1"));
}

} // namespace
