// The qualification-requirement tab's time budget and the staff tab's
// shares: load and save mappings, live conversions and the two checks.
#include "StandardTabsFixture.h"

#include "MaskEdit.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxDBControls.h"

#include <QLabel>
#include <QTest>

using stdtabs::StandardTabsTest;

namespace {

// Runs the edit's leave handler directly, without moving the keyboard focus. The assertion keeps
// an edit without a handler from being called through an empty function.
void leave(TCustomMaskEdit *e)
{
    ASSERT_TRUE(e->OnEditingDone());
    e->OnEditingDone()(e);
}

} // namespace

// The tests follow a value through three places: the text of the edits, the open record through
// field, and the database row through stored. A save goes through apply, which returns the texts
// of the dialogs it met, so an empty list means that it passed without a question. Comparing
// stored after a refused save shows that nothing reached the database.
class KtStaffTabs : public StandardTabsTest
{
protected:
    // Columns is pasted into the statement as it stands, so it can hold expressions but no %1 or
    // %2. concat_ws leaves out nulls together with their separator, which would shift the parts; a
    // column that may be null has to be wrapped in coalesce by the caller.
    QString stored(qint32 Standard, const char *Columns)
    {
        return scalar(QStringLiteral("select concat_ws('|', %1) from edu_direction where edu_direct_id = %2")
                          .arg(QString::fromLatin1(Columns))
                          .arg(Standard));
    }
};

TEST_F(KtStaffTabs, HolidaysAndReserveShowAsWeeksAndThirdsAndStoreAsThirds)
{
    TxpFGOS_WPOEditForm *f = open(14221);
    ASSERT_TRUE(f);
    // Loaded: 31 = 10 and 1/3, 5 = 1 and 2/3.
    EXPECT_EQ(f->edtHoliDaysDiv->Text(), QStringLiteral("10"));
    EXPECT_EQ(f->edtHolidaysMod->Text(), QStringLiteral("1"));
    EXPECT_EQ(f->edtReserveDiv->Text(), QStringLiteral("1"));
    EXPECT_EQ(f->edtReserveMod->Text(), QStringLiteral("2"));
    // Whole weeks are value / 3 and the rest is value % 3, with a zero part shown blank: 7 gives 2
    // and 1, 6 gives 2 and blank, 2 gives blank and 2.
    const std::tuple<int, const char *, const char *> shown[] = {{7, "2", "1"}, {6, "2", ""}, {0, "", ""}, {2, "", "2"}};
    for (const auto &[value, weeks, thirds] : shown) {
        // The null second value is the reserve. Its edits were loaded with 1 and 2, so finding
        // them empty shows that null clears them and does not leave the old text.
        f->SetWeeksAndThirds(value, QVariant());
        EXPECT_EQ(f->edtHoliDaysDiv->Text(), QString::fromLatin1(weeks)) << value;
        EXPECT_EQ(f->edtHolidaysMod->Text(), QString::fromLatin1(thirds)) << value;
        EXPECT_TRUE(f->edtReserveDiv->Text().isEmpty() && f->edtReserveMod->Text().isEmpty()) << value;
    }
    // The way back is weeks * 3 + thirds, where a blank or unreadable part counts as 0: "2" and
    // "1" give 7, "x" and "2" give 2, "3" and blank give 9.
    const std::tuple<const char *, const char *, const char *> stored[] = {
        {"2", "1", "7"}, {"", "", "0"}, {"x", "2", "2"}, {"3", "", "9"}};
    for (const auto &[weeks, thirds, value] : stored) {
        f->edtHoliDaysDiv->SetText(QString::fromUtf8(weeks));
        f->edtHolidaysMod->SetText(QString::fromUtf8(thirds));
        // Only the record's field is read afterwards; this loop writes nothing to the database.
        f->SaveKtFields();
        EXPECT_EQ(field(f, "holidays_w3"), QString::fromLatin1(value)) << weeks << " " << thirds;
    }
}

TEST_F(KtStaffTabs, TheBudgetLoadsIntoTheEditsAndIsStoredBack)
{
    TxpFGOS_WPOEditForm *f = open(14221);
    ASSERT_TRUE(f);
    // In this mode the budget is held in credits and the hour edits are derived at 36 hours a
    // credit, for example 300 to 10800 and 240 to 8640.
    EXPECT_EQ(f->UnitMode, 2);
    EXPECT_EQ(f->cxFGOS_WPOPageControl->tabText(f->cxFGOS_WPOPageControl->indexOf(f->cxTabSheetTimes)),
              QStringLiteral("Требования КТ 3++"));
    // This generation uses one page only, so the inner tab bar is hidden and TabSheet3 is current.
    EXPECT_TRUE(f->PCKTReq->tabBar()->isHidden());
    EXPECT_EQ(f->PCKTReq->currentWidget(), f->TabSheet3);
    // The vacation appears twice, in a pair of edits on each page, and both pairs must load the
    // same 2 and 10. Only one pair is read at save time, which the steps below tell apart.
    const std::pair<TCustomMaskEdit *, const char *> loaded[] = {
        {f->edtKTNum, "КТ-17"},     {f->edtOOPLoad, "40"},       {f->EdtSessions, "10"},     {f->EdtStudyTrain, "4"},
        {f->EdtPractTrain, "8"},    {f->EdtStateSertif, "6"},    {f->edtOOPWork, "300"},     {f->roOOPWorkHrs, "10800"},
        {f->edtCrsDop, "120"},      {f->edtReserve, "90"},       {f->edtBaseLoad, "240"},    {f->roBaseLoad, "8640"},
        {f->edtYearLoad, "60"},     {f->roYearLoad, "2160"},     {f->edtMilitaryLoad, "30"}, {f->roMilitaryLoad, "1080"},
        {f->edtWinterHolidays, "2"}, {f->edtSummerHolidays, "10"}, {f->EdtVacationTime, "10"}, {f->EdtVacationTimeWinter, "2"},
        {f->roOOPWork2, "10800"},   {f->cxDBTextEdit2, "52"}};
    for (const auto &[edit, text] : loaded)
        EXPECT_EQ(edit->Text(), QString::fromUtf8(text)) << edit->objectName().toStdString();
    EXPECT_FALSE(f->pKadryReqVO->isHidden());
    EXPECT_TRUE(f->pKadryReqSPO->isHidden());

    // Texts that are no integers store null; the budget's vacation comes
    // from the weeks page of a later generation.
    f->edtOOPLoad->SetText(QStringLiteral("41"));
    f->EdtSessions->SetText(QStringLiteral(""));
    f->edtCrsDop->SetText(QStringLiteral("1,5"));
    f->edtMilitaryLoad->SetText(QStringLiteral("12"));
    f->edtHoliDaysDiv->SetText(QStringLiteral("9"));
    f->edtReserveMod->SetText(QStringLiteral(""));
    // A decoy: this edit belongs to the pair that is not stored here. The 3 typed into
    // EdtVacationTimeWinter must win over the 77.
    f->edtWinterHolidays->SetText(QStringLiteral("77"));
    f->EdtVacationTimeWinter->SetText(QStringLiteral("3"));
    f->edtKTNum->SetText(QStringLiteral("КТ-18"));
    // The new figures come to 41 + 9 1/3 + 1 = 51 1/3 weeks, which is under the 52 weeks of the
    // development time, so the save asks nothing.
    EXPECT_EQ(apply(f), QStringList());
    // The tilde marks null, for the blank session count and for "1,5" alike. Holidays become 9 * 3
    // + 1 = 28 thirds, and the reserve with its thirds blanked becomes 1 * 3 = 3.
    EXPECT_EQ(stored(14221, "oop_load, coalesce(sessions_count::text, '~'), coalesce(discipline_dop::text, '~'), military_load, "
                            "holidays_w3, reserve, vacation_time_w, vacation_time, kt_code, total_ze"),
              QStringLiteral("41|~|~|12|28|3|3|10|КТ-18|300"));
    // The reload shows what was stored.
    EXPECT_EQ(f->edtCrsDop->Text(), QString());
    // Both vacation pairs are filled from the stored row again, so the 77 is gone.
    EXPECT_EQ(f->edtWinterHolidays->Text(), QStringLiteral("3"));

    // Generation 2 shows both pages and stores the vacation from the second.
    TxpFGOS_WPOEditForm *two = open(14223);
    ASSERT_TRUE(two);
    EXPECT_FALSE(two->PCKTReq->tabBar()->isHidden());
    EXPECT_EQ(two->PCKTReq->currentWidget(), two->TabSheet4);
    EXPECT_EQ(two->edtWinterHolidays->Text(), QStringLiteral("14"));
    two->edtWinterHolidays->SetText(QStringLiteral("15"));
    two->edtSummerHolidays->SetText(QStringLiteral("40"));
    // The decoy on the other page: 40 from edtSummerHolidays has to be stored, not this 1.
    two->EdtVacationTime->SetText(QStringLiteral("1"));
    // No requirement rows: the totals only warn.
    const QStringList shown = apply(two, {QStringLiteral("Ок")});
    ASSERT_EQ(shown.size(), 1);
    // Only the start is compared, as the text goes on after the colon. The warning does not stop
    // the save, as the stored values below show.
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Внимание: несовпадение итогов трудоемкости программы:")));
    EXPECT_EQ(stored(14223, "vacation_time_w, vacation_time"), QStringLiteral("15|40"));
}

TEST_F(KtStaffTabs, TheHoursModeTakesTheBudgetInHours)
{
    TxpFGOS_WPOEditForm *f = open(14222);
    ASSERT_TRUE(f);
    // Here hours are the entered unit and credits the derived one, so the enabled state of the two
    // edits is the reverse of what credit entry needs.
    EXPECT_EQ(f->UnitMode, 1);
    EXPECT_FALSE(f->pKadryReqSPO->isHidden());
    EXPECT_TRUE(f->pKadryReqVO->isHidden());
    EXPECT_EQ(f->SpoShareEdit->text(), QStringLiteral("25"));
    EXPECT_FALSE(f->edtOOPWork->isEnabled());
    EXPECT_TRUE(f->roOOPWorkHrs->isEnabled());
    f->roOOPWorkHrs->SetText(QStringLiteral("7200"));
    // The leave handler is run before the credits are compared: 7200 / 36 = 200.
    leave(f->roOOPWorkHrs);
    EXPECT_EQ(f->edtOOPWork->Text(), QStringLiteral("200"));
    // The typed hours stay: the credit edit does not convert in this mode.
    EXPECT_EQ(f->roOOPWorkHrs->Text(), QStringLiteral("7200"));
    EXPECT_EQ(apply(f), QStringList());
    // total_ze keeps the number in the unit of the standard, so in this mode it holds hours.
    // Reading it as credits would make the reload show 7200 * 36.
    EXPECT_EQ(stored(14222, "total_ze"), QStringLiteral("7200"));
    EXPECT_EQ(f->roOOPWorkHrs->Text(), QStringLiteral("7200"));
    EXPECT_EQ(f->edtOOPWork->Text(), QStringLiteral("200"));
}

TEST_F(KtStaffTabs, TheEditsConvertAndCapWhatIsTyped)
{
    TxpFGOS_WPOEditForm *f = open(14221);
    ASSERT_TRUE(f);
    // The record must be in edit mode, because the year load is expected in its field while it is
    // being typed.
    f->Table->Edit();
    // A null Hours marks an edit that has no hour counterpart to compare.
    struct Case
    {
        TCustomMaskEdit *Edit;
        const char *Typed, *Shown;
        TCustomMaskEdit *Hours;
        const char *HoursShown;
    };
    // The order matters, as the cases share the edits. 50000 is cut to 32767 and gives 32767 * 36
    // = 1179612 hours. "1,5" follows 12, so the blank hours prove that the earlier 432 is cleared.
    // The pairs 32768 and 32767, 10000 and 9999 sit on either side of the two caps.
    const Case cases[] = {
        {f->edtOOPWork, "50000", "32767", f->roOOPWorkHrs, "1179612"},
        {f->edtOOPWork, "12", "12", f->roOOPWorkHrs, "432"},
        {f->edtOOPWork, "1,5", "1,5", f->roOOPWorkHrs, ""},
        {f->edtBaseLoad, "10", "10", f->roBaseLoad, "360"},
        {f->edtBaseLoad, "", "", f->roBaseLoad, ""},
        {f->edtMilitaryLoad, "2a", "2a", f->roMilitaryLoad, ""},
        {f->edtYearLoad, "65", "65", f->roYearLoad, "2340"},
        {f->edtCrsDop, "40000", "32767", nullptr, nullptr},
        {f->edtReserve, "32768", "32767", nullptr, nullptr},
        {f->edtReserve, "32767", "32767", nullptr, nullptr},
        {f->EdtVacationTime, "10000", "9999", nullptr, nullptr},
        {f->EdtVacationTimeWinter, "9999", "9999", nullptr, nullptr},
        // A text that is no number is left to the bound field.
        {f->EdtVacationTime, "12345а", "12345а", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        c.Edit->SetText(QString::fromUtf8(c.Typed));
        EXPECT_EQ(c.Edit->Text(), QString::fromUtf8(c.Shown)) << c.Edit->objectName().toStdString() << " " << c.Typed;
        if (c.Hours)
            EXPECT_EQ(c.Hours->Text(), QString::fromUtf8(c.HoursShown)) << c.Edit->objectName().toStdString() << " " << c.Typed;
    }
    // The year load goes into the record as it is typed.
    EXPECT_EQ(field(f, "year_load"), QStringLiteral("65"));
    f->edtYearLoad->SetText(QStringLiteral("x"));
    EXPECT_EQ(field(f, "year_load"), QStringLiteral("~"));

    // Leaving the week, third and count edits.
    struct Left
    {
        TCustomMaskEdit *Edit;
        const char *Typed, *After, *Warning;
    };
    // Two manners of correction: the week and third edits warn and fall back to 0, while the count
    // edits are blanked without a word. Three thirds are refused since they would be a whole week.
    // Blank and valid texts stay as typed.
    const Left left[] = {
        {f->edtHoliDaysDiv, "1,5", "0", "Введите целое число"},
        {f->edtHoliDaysDiv, "4", "4", nullptr},
        {f->edtHolidaysMod, "3", "0", "Допустимые значения: 0, 1, 2"},
        {f->edtHolidaysMod, "2", "2", nullptr},
        {f->edtHolidaysMod, "", "", nullptr},
        {f->EdtSessions, "1,5", "", nullptr},
        {f->EdtStudyTrain, "x", "", nullptr},
        {f->EdtPractTrain, "3", "3", nullptr},
        {f->EdtStateSertif, "", "", nullptr},
    };
    for (const Left &c : left) {
        c.Edit->SetText(QString::fromUtf8(c.Typed));
        // An answer is queued only where a warning is expected, and the returned texts show
        // whether a dialog really came.
        const QStringList shown = texts(answer([&c] { leave(c.Edit); }, c.Warning ? QStringList{QStringLiteral("Ок")} : QStringList()));
        EXPECT_EQ(shown, c.Warning ? QStringList{QString::fromUtf8(c.Warning)} : QStringList())
            << c.Edit->objectName().toStdString() << " " << c.Typed;
        EXPECT_EQ(c.Edit->Text(), QString::fromUtf8(c.After)) << c.Edit->objectName().toStdString() << " " << c.Typed;
    }
}

TEST_F(KtStaffTabs, TheDevelopmentTimeMustHoldTheLoadHolidaysAndReserve)
{
    TxpFGOS_WPOEditForm *f = open(14221);
    ASSERT_TRUE(f);
    // 52 weeks against 40 + 10 1/3 + 1 2/3: 156 thirds each.
    EXPECT_TRUE(answer([f] { EXPECT_TRUE(f->CheckDevelopmentTime()); }, {}).isEmpty());
    // Moves the sum one third over: 120 + 32 + 5 = 157 thirds against 156.
    f->edtHolidaysMod->SetText(QStringLiteral("2"));
    const QString mismatch = QStringLiteral("Несовпадение срока освоения ООП и общей трудоемкости, каникул и резерва");
    EXPECT_EQ(texts(answer([f] { EXPECT_FALSE(f->CheckDevelopmentTime()); }, {QStringLiteral("Ок")})), QStringList{mismatch});
    // The save is refused on the tab.
    EXPECT_EQ(apply(f, {QStringLiteral("Ок")}), QStringList{mismatch});
    // The refusal brings the tab with the wrong figures to the front, and the row keeps its old 31
    // thirds.
    EXPECT_EQ(f->cxFGOS_WPOPageControl->currentWidget(), f->cxTabSheetTimes);
    EXPECT_EQ(stored(14221, "holidays_w3"), QStringLiteral("31"));
    // Only a standard in force is checked.
    f->Table->Edit();
    // Index 1 takes the standard out of force, stored as dir_state false. The same 157 thirds then
    // pass, and 10 * 3 + 2 = 32 is written.
    f->cxCbxStatus->SetItemIndex(1);
    EXPECT_EQ(apply(f), QStringList());
    EXPECT_EQ(stored(14221, "holidays_w3, dir_state"), QStringLiteral("32|f"));
}

TEST_F(KtStaffTabs, SharesAbove100OrBelowZeroAreConfirmedOneByOne)
{
    TxpFGOS_WPOEditForm *f = open(14221);
    ASSERT_TRUE(f);
    f->Table->Edit();
    // Builds the expected question from the caption of the share's label, so the test follows the
    // caption's wording and ties each question to its field.
    auto question = [](QLabel *Label, bool Above) {
        return QStringLiteral("В поле \"") + Label->text() + QStringLiteral("\"\n")
               + (Above ? QStringLiteral("задано значение больше 100. Сохранить в таком виде?")
                        : QStringLiteral("задано значение меньше нуля. Сохранить в таком виде?"));
    };
    QLabel *rankedPro = nullptr;
    QLabel *teachersDir = nullptr;
    // The labels are found by a piece of their caption; if several match, the last one is kept,
    // and the assertion below stops the test when either is absent.
    for (QLabel *l : f->pKadryReqVO->findChildren<QLabel *>()) {
        if (l->text().contains(QStringLiteral("в профессиональном цикле")))
            rankedPro = l;
        if (l->text().contains(QStringLiteral("профилю преподаваемых")))
            teachersDir = l;
    }
    ASSERT_TRUE(rankedPro && teachersDir);
    // Shares come from the record whole; two characters are what may be typed.
    f->Table->FieldByName(QStringLiteral("ranked_pro"))->SetAsInteger(120);
    f->Table->FieldByName(QStringLiteral("teachers_dir"))->SetAsInteger(-5);
    EXPECT_EQ(f->ranked_pro_cxDBTextEdit->Text(), QStringLiteral("120"));
    // Both answered "Да": no refusal.
    EXPECT_EQ(texts(answer([f] { EXPECT_TRUE(f->CheckPercentFields()); }, {QStringLiteral("Да"), QStringLiteral("Да")})),
              (QStringList{question(rankedPro, true), question(teachersDir, false)}));
    // "Нет" to the first ends the check there; the save is refused on the staff tab.
    f->cxFGOS_WPOPageControl->setCurrentWidget(f->cxTabSheetMain);
    // One answer and one question: the -5 in the second field is not asked about once the first
    // share is refused.
    EXPECT_EQ(apply(f, {QStringLiteral("Нет")}), QStringList{question(rankedPro, true)});
    EXPECT_EQ(f->cxFGOS_WPOPageControl->currentWidget(), f->cxTabSheetStaff);
    EXPECT_EQ(f->focusWidget(), f->ranked_pro_cxDBTextEdit);
    EXPECT_EQ(stored(14221, "ranked_pro, teachers_dir"), QStringLiteral("70|80"));
    // Within the range, empty, or no number: nothing is asked.
    for (const char *text : {"100", "0", "", "7а"}) {
        f->ranked_pro_cxDBTextEdit->SetText(QString::fromUtf8(text));
        f->teachers_dir_cxDBTextEdit->SetText(QString::fromUtf8(text));
        EXPECT_TRUE(answer([f] { EXPECT_TRUE(f->CheckPercentFields()); }, {}).isEmpty()) << text;
    }
    // Typing keeps to two characters and drops the minus.
    f->ranked_pro_cxDBTextEdit->SetText(QString());
    QTest::keyClicks(f->ranked_pro_cxDBTextEdit, QStringLiteral("3-45"));
    EXPECT_EQ(f->ranked_pro_cxDBTextEdit->Text(), QStringLiteral("34"));
    // Answered "Да", the share is stored.
    f->Table->FieldByName(QStringLiteral("ranked_pro"))->SetAsInteger(120);
    // 90 lies within the range, which leaves 120 as the only share to confirm.
    f->teachers_dir_cxDBTextEdit->SetText(QStringLiteral("90"));
    EXPECT_EQ(apply(f, {QStringLiteral("Да")}), QStringList{question(rankedPro, true)});
    EXPECT_EQ(stored(14221, "ranked_pro, teachers_dir"), QStringLiteral("120|90"));
    // A share that is no number passes the check; the bound field refuses it
    // before anything is posted.
    f->Table->Edit();
    f->teachers_dir_cxDBTextEdit->SetText(QStringLiteral("9а"));
    // The error leaves the click handler as an exception, and the unchanged row after it shows
    // that it came before the write.
    EXPECT_ANY_THROW(answer([f] { f->ApplyButtonClick(); }, {}));
    EXPECT_EQ(stored(14221, "ranked_pro, teachers_dir"), QStringLiteral("120|90"));
}
