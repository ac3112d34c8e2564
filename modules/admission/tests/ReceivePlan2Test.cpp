// The campaign plan tree and the record form of a campaign plan against the
// real database and its conflict check.
#include "AdmissionFixture.h"

#include "AdvGlowButton.h"
#include "QStringPrintTo.h"
#include "TabChangeWays.h"
#include "TreeListCells.h"
#include "TxpReceivePlan2EditForm.h"
#include "TxpReceivePlan2Form.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "Clock.h"

#include <QGroupBox>
#include <QListWidget>
#include <QTest>
#include <QTabWidget>

#include <memory>

namespace {

// Drives the campaign plan tree and its record form against seeded database rows, and checks both
// what the widgets show and what the tables hold afterwards. The helpers seed plans, open a form,
// and flatten a grid or a table into text, so that one comparison covers order, nesting and values
// together. Modal questions are answered by scripted helpers, and the forms' own hooks (RunEditor,
// PickValues) stand in for the nested editor and the picker. Rows must be seeded before a form is
// opened, because the tests compare what it loads at that moment.
class ReceivePlan2 : public AdmissionTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the statement after it already needs the
        // database.
        AdmissionTest::SetUp();
        // A second funding basis beside 790, needed to show that plans with different funding do
        // not collide. Deleting the key first lets the insert succeed when the row is already
        // there.
        run(QStringLiteral("DELETE FROM svo_codes WHERE id = 791; INSERT INTO svo_codes (id, razdel_code, code, name) VALUES "
                           "(791, '790002', '02', 'С полным возмещением затрат');"));
    }
    // Creates the form by its name through the module factory instead of constructing it directly.
    // The fixture keeps ownership, so the pointer is good until the next openList or the end of
    // the test. A wrong type is reported but does not stop the test here; callers get null and
    // must assert on it.
    TxpReceivePlan2Form *openList()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpReceivePlan2Form");
        m_list.reset(m_modules.CreateForm(r));
        auto *f = qobject_cast<TxpReceivePlan2Form *>(m_list.get());
        EXPECT_TRUE(f);
        if (f)
            f->show();
        return f;
    }
    // A campaign plan; returns its key.
    int plan2(int Year, const char *Start, const char *End, const QString &MilProf, int Direction, int Amount, int Quota,
              const QString &Funde = QStringLiteral("790"))
    {
        // The row is made in two steps: plan() inserts the common fields, then the update adds
        // quota and funding. Funde is spliced in unquoted, so passing the text NULL stores a real
        // SQL null, as the tree test does for a plan without funding.
        const int p = plan(Year, Start, End, MilProf, Direction, Amount);
        run(QStringLiteral("UPDATE receiveplan SET amount_quota = %1, edu_funde_id = %2 WHERE planid = %3")
                .arg(Quota)
                .arg(Funde)
                .arg(p));
        return p;
    }
    // Key 0 opens a new record, another key a stored one. Each call replaces m_form and thereby
    // destroys the form returned before, so a test must not keep an older pointer. The pointer is
    // returned even if ShowIfUnlocked fails, which is recorded as a test failure.
    TxpReceivePlan2EditForm *record(qint32 Key)
    {
        m_form = std::make_unique<TxpReceivePlan2EditForm>();
        m_form->ID = QVariant(Key);
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        return m_form.get();
    }
    // Flattens the tree by walking GetNext, which goes down into children before moving on. A line
    // is direction|profession|period|funding|total/quota behind two spaces per level, so a plan at
    // level 2 starts with four spaces. An empty count prints as 0, because toInt turns a null
    // value into 0.
    static QStringList rows(TxpReceivePlan2Form *f)
    {
        QStringList out;
        for (TcxTreeListNode *n = f->PlanGrid->GetFirstNode(); n; n = n->GetNext())
            out << QStringLiteral("%1%2|%3|%4|%5|%6/%7")
                       .arg(QString(n->Level() * 2, QLatin1Char(' ')), n->getValue(f->colDirection->GetItemIndex()).toString(),
                            n->getValue(f->colMilProf->GetItemIndex()).toString(),
                            n->getValue(f->colPeriod->GetItemIndex()).toString(),
                            n->getValue(f->colFunde->GetItemIndex()).toString())
                       .arg(n->getValue(f->colTotal->GetItemIndex()).toInt())
                       .arg(n->getValue(f->colQuota->GetItemIndex()).toInt());
        return out;
    }
    // Asks the server function directly, without a form. The answer is the approval flag as t or
    // f, a colon, then the message; concat skips a null message, so an approval still begins with
    // "t:". Plan is the key of the plan being edited, 0 for a new one, so that a stored plan is
    // not held against itself.
    static QString conflict(int Year, int Direction, const char *Start, const char *End, int Funde, int MilProf, int Plan)
    {
        return db().scalar(QStringLiteral("SELECT concat(approved, ':', err_text) FROM xp_check_receiveplan_conflict(%1, %2, "
                                        "'%3', '%4', %5, %6, %7)")
                             .arg(Year)
                             .arg(Direction)
                             .arg(QString::fromLatin1(Start), QString::fromLatin1(End))
                             .arg(Funde)
                             .arg(MilProf)
                             .arg(Plan));
    }
    // Lists the stored disciplines of a plan as taghs:disc_type:val_min:is_specialized, for
    // example 100:-2:39:t. The fixed order makes the text comparable whatever order the rows were
    // written in. concat_ws leaves out null fields, so a null would show as a shorter entry.
    QString hs(int Plan) const
    {
        return db().scalar(QStringLiteral("SELECT string_agg(concat_ws(':', taghs, disc_type, val_min, is_specialized), ',' "
                                          "ORDER BY taghs, disc_type) FROM receive_pass_grade_hs WHERE planid = ")
                           + QString::number(Plan));
    }

    // Owns the list form. As a member of the derived fixture it is destroyed before the members of
    // AdmissionTest, among them the m_modules that created it.
    std::unique_ptr<QWidget> m_list;
    std::unique_ptr<TxpReceivePlan2EditForm> m_form;
};

// Checks grouping, sums, colours and button states in one tree: a year holds levels, and a level
// holds plans.
TEST_F(ReceivePlan2, TheTreeGroupsPlansByYearAndLevelWithTheirSums)
{
    // A second campaign year, so that the sums can be seen to stay within their own year.
    run(QStringLiteral("INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (902, '2026-2027', '2026-09-01', "
                       "'2027-07-31'); INSERT INTO studyyears (syid, name, school_year) VALUES (902, 'Набор 2026 года', 902);"));
    // The 2025 plans add up to 20 + 10 = 30 places and 2 + 1 = 3 quota places, on the level row as
    // well as the year row. The July plan is expected before the June one, so the rows do not
    // follow the start date.
    plan2(901, "2025-07-01", "2025-07-31", QStringLiteral("901"), 901, 20, 2);
    plan2(901, "2025-06-01", "2025-06-30", QStringLiteral("NULL"), 902, 10, 1);
    plan2(902, "2026-07-01", "2026-07-31", QStringLiteral("902"), 902, 15, 3, QStringLiteral("NULL"));
    // This plan must stay out of the tree and out of the sums: 2026 is expected to show 15/3, not
    // the 20/3 it would have with these 5 places.
    plan2(902, "2026-07-01", "2026-07-31", QStringLiteral("906"), 904, 5, 0);
    TxpReceivePlan2Form *f = openList();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Планирование приёма"));
    EXPECT_EQ(rows(f), (QStringList{
                           QStringLiteral("Набор 2025 года||||30/3"),
                           QStringLiteral("  Высшее образование — специалитет||||30/3"),
                           QStringLiteral("    Применение АСУ|Применение АСУ|01.07.2025 - 31.07.2025|Бюджетная|20/2"),
                           QStringLiteral("    Радиотехнические системы||01.06.2025 - 30.06.2025|Бюджетная|10/1"),
                           QStringLiteral("Набор 2026 года||||15/3"),
                           QStringLiteral("  Высшее образование — специалитет||||15/3"),
                           QStringLiteral("    Радиотехнические системы|Радиотехнические системы|01.07.2026 - 31.07.2026||15/3"),
                       }));
    TcxTreeListNode *year = f->PlanGrid->GetFirstNode();
    // The colour depends on the depth of the row: year, level and plan rows have three different
    // ones.
    EXPECT_EQ(year->GetContentStyle(f->colDirection)->Color(), 8421504);
    EXPECT_EQ(year->getItem(0)->GetContentStyle(f->colDirection)->Color(), 12632256);
    EXPECT_EQ(year->getItem(0)->getItem(0)->GetContentStyle(f->colDirection)->Color(), 0xFFFFFF);
    // A group row is no record, so there is nothing to edit or delete while a year has the focus;
    // the buttons come back as soon as a plan row takes it.
    year->SetFocused();
    EXPECT_FALSE(f->EditButton->isEnabled());
    EXPECT_FALSE(f->DeleteButton->isEnabled());
    year->getItem(0)->getItem(1)->SetFocused();
    EXPECT_TRUE(f->EditButton->isEnabled());
    EXPECT_TRUE(f->DeleteButton->isEnabled());
    // Starts at -1, a value neither click should produce, so a hook that was not called cannot
    // pass for a new record with key 0.
    qint32 opened = -1;
    // Takes the place of running the editor, which lets the test read the key the form was
    // prepared with and return at once.
    f->RunEditor = [&](TxpReceivePlan2EditForm &e) { opened = e.ID.toInt(); };
    f->EditButton->click();
    EXPECT_GT(opened, 0);
    // A plan row still has the focus here, yet Add must hand over 0 and not the focused plan's
    // key.
    f->AddButton->click();
    EXPECT_EQ(opened, 0);
}

TEST_F(ReceivePlan2, ANewPlanProposesTheYearAheadAndAPeriodInAYearWithoutBlocks)
{
    // The school year runs from six to eighteen months from now, so the date a year ahead falls in
    // its middle. With half a year of room on both sides, the test does not depend on the day it
    // runs or on a small difference between the database date and the program's clock.
    run(QStringLiteral("INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (902, 'следующий', current_date + "
                       "interval '6 months', current_date + interval '18 months'); INSERT INTO studyyears (syid, name, "
                       "school_year) VALUES (902, 'Набор следующего года', 902);"));
    TxpReceivePlan2EditForm *f = record(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(GetSelectedKey(f->cbStudyYear, 0), 902);
    // The proposed period starts twelve months from today and lasts one month. addMonths clamps to
    // the end of a shorter month, and using the same call for the expected value keeps the two
    // equal on such days too.
    const QDate start = xp::today().addMonths(12);
    EXPECT_EQ(f->edDateFrom->Date(), start);
    EXPECT_EQ(f->edDateTo->Date(), start.addMonths(1));
    // Kind 0 means that no discipline block is shown, as no level has been chosen yet.
    EXPECT_EQ(f->ShownKind(), 0);
    EXPECT_EQ(f->cbMilProf->currentText(), QStringLiteral("Не предусмотрена"));
    EXPECT_EQ(f->cbEduForm->count(), 4);
}

TEST_F(ReceivePlan2, AProfessionSetsItsDirectionLevelAndFormAndAnotherDirectionDropsIt)
{
    TxpReceivePlan2EditForm *f = record(0);
    ASSERT_TRUE(f);
    // One choice must fill three other fields. Key 903 brings direction 903, level 902 and the
    // form of study with it.
    ASSERT_TRUE(SelectComboByKey(f->cbMilProf, 903));
    EXPECT_EQ(GetSelectedKey(f->cbEduDirect, 0), 903);
    EXPECT_EQ(GetSelectedKey(f->cbEduLevel, 0), 902);
    EXPECT_EQ(f->cbEduForm->currentText(), QStringLiteral("заочная"));
    // Filling the direction and level must not lose the profession that started it. The fallback
    // -1 tells an empty combo from key 0, which is the real entry "Не предусмотрена".
    EXPECT_EQ(GetSelectedKey(f->cbMilProf, -1), 903);
    // Reloading the same list keeps one "Не предусмотрена".
    f->ReloadMilProfs();
    f->ReloadMilProfs();
    EXPECT_EQ(f->cbMilProf->findText(QStringLiteral("Не предусмотрена")), 0);
    // Two entries: "Не предусмотрена" at index 0 and the one profession of the direction. A reload
    // that added the fixed entry without clearing the list would give more.
    EXPECT_EQ(f->cbMilProf->count(), 2);
    // Moved by hand before the level and direction change, so the last check shows that dropping
    // the profession does not bring "заочная" back.
    f->cbEduForm->setCurrentIndex(0);
    // The level goes first because direction 902 belongs to level 901, while the form still stands
    // at level 902 from the profession.
    ASSERT_TRUE(SelectComboByKey(f->cbEduLevel, 901));
    ASSERT_TRUE(SelectComboByKey(f->cbEduDirect, 902));
    EXPECT_EQ(GetSelectedKey(f->cbMilProf, -1), 0);
    EXPECT_EQ(f->cbEduForm->currentText(), QStringLiteral("очная"));
}

TEST_F(ReceivePlan2, ALevelOfTheOtherKindAsksBeforeDroppingTheDisciplines)
{
    TxpReceivePlan2EditForm *f = record(0);
    ASSERT_TRUE(f);
    ASSERT_TRUE(SelectComboByKey(f->cbEduLevel, 902));
    EXPECT_EQ(f->ShownKind(), 2);
    // The question depends on there being a discipline to lose, so one is added before the level
    // changes. The arguments after the name are the minimum, the specialized flag and the
    // discipline key.
    f->appendDiscipline(f->gbEGE, QStringLiteral("Русский язык"), 40, false, -1);
    const QString question =
        QStringLiteral("При изменении уровня образования добавленные вступительные дисциплины будут удалены. Продолжить?");
    // Refusing must undo the choice already made in the combo: the level goes back to 902, and the
    // blocks and the row in the grid stay as they were.
    EXPECT_EQ(boxes([&] { SelectComboByKey(f->cbEduLevel, 901); }, {QStringLiteral("Нет")}), QStringList{question});
    EXPECT_EQ(GetSelectedKey(f->cbEduLevel, 0), 902);
    EXPECT_EQ(f->ShownKind(), 2);
    EXPECT_TRUE(f->gbEGE.Grid->GetFirstNode());
    EXPECT_EQ(boxes([&] { SelectComboByKey(f->cbEduLevel, 901); }, {QStringLiteral("Да")}), QStringList{question});
    EXPECT_EQ(f->ShownKind(), 1);
    EXPECT_FALSE(f->gbEGE.Grid->GetFirstNode());
    // isHidden is asked instead of isVisible because it reports the box's own state. A box on a
    // tab page that is not in front is not visible even when its block is in use.
    EXPECT_FALSE(f->gbComplexTheoretical.Box->isHidden());
    EXPECT_TRUE(f->gbEGE.Box->isHidden());
}

TEST_F(ReceivePlan2, TheChecksComeInOrderWithTheirTexts)
{
    TxpReceivePlan2EditForm *f = record(0);
    ASSERT_TRUE(f);
    // Runs one failing validation and returns the texts it showed. Comparing with a list of
    // exactly one text also proves that validation stops at the first fault instead of reporting
    // several.
    auto check = [&] { return boxes([&] { EXPECT_FALSE(f->ValidateData()); }, {QStringLiteral("Ок")}); };
    // Year and end date are both missing, and the period text comes first; that fixes the order of
    // these two checks.
    f->cbStudyYear->setCurrentIndex(-1);
    f->edDateTo->setDate(QDate());
    EXPECT_EQ(check(), QStringList{QStringLiteral("Укажите период.")});
    f->edDateFrom->setDate(QDate(2025, 7, 10));
    // The start is now a day after the end, but the year is still empty and is reported first. The
    // wrong order of dates only shows once the year is chosen.
    f->edDateTo->setDate(QDate(2025, 7, 9));
    EXPECT_EQ(check(), QStringList{QStringLiteral("Укажите год набора.")});
    SelectComboByKey(f->cbStudyYear, 901);
    EXPECT_EQ(check(), QStringList{QStringLiteral("Дата начала периода не может быть позже даты окончания.")});
    // Equal dates make a valid one-day period, so the check moves on to the number of places.
    f->edDateTo->setDate(QDate(2025, 7, 10));
    EXPECT_EQ(check(), QStringList{QStringLiteral("Общее количество мест должно быть больше нуля.")});
    f->edtTotalCnt->setValue(10);
    f->edtQuotaCnt->setValue(11);
    EXPECT_EQ(check(), QStringList{QStringLiteral("Количество квотных мест не может превышать общее количество мест.")});
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    // A quota equal to the total is allowed; 11 of 10 was refused just before, 10 of 10 passes.
    f->edtQuotaCnt->setValue(10);
    EXPECT_EQ(check(), QStringList{QStringLiteral("Укажите направление подготовки.")});
    SelectComboByKey(f->cbEduDirect, 902);
    EXPECT_EQ(check(), QStringList{QStringLiteral("Укажите основу обучения.")});
    SelectComboByKey(f->cbEduFunde, 790);
    // No answers are supplied and no box is expected: a valid form passes silently.
    EXPECT_TRUE(boxes([&] { EXPECT_TRUE(f->ValidateData()); }).isEmpty());
}

TEST_F(ReceivePlan2, TheServerRefusesOverlapsByProfessionAndFunding)
{
    const int civil = plan2(901, "2025-07-01", "2025-07-31", QStringLiteral("NULL"), 902, 10, 0);
    // A profession beside a plan of the direction alone, and the reverse.
    EXPECT_EQ(conflict(901, 902, "2025-07-31", "2025-08-15", 790, 902, 0),
              QStringLiteral("f:Нельзя создать план набора на военную специальность.\rУже существует план набора на "
                             "направление подготовки в указанном периоде:\rНабор 2025 года Период: 01.07.2025 - "
                             "31.07.2025\rНаправление подготовки: Радиотехнические системы\rОснова обучения: Бюджетная"));
    // One day later the periods only adjoin, and the same request is approved.
    EXPECT_TRUE(conflict(901, 902, "2025-08-01", "2025-08-15", 790, 902, 0).startsWith(QStringLiteral("t:")));
    // Same year, direction, dates and funding as the stored plan, but its own key is passed, so it
    // does not conflict with itself when it is saved again.
    EXPECT_TRUE(conflict(901, 902, "2025-07-01", "2025-07-31", 790, 0, civil).startsWith(QStringLiteral("t:")));
    // The direction-only plan has to go, otherwise it would cause the refusals expected from the
    // profession plan below.
    run(QStringLiteral("DELETE FROM receiveplan"));
    const int military = plan2(901, "2025-07-01", "2025-07-31", QStringLiteral("902"), 902, 10, 0);
    // The reverse case also shares a single day, 1 July, this time at the start of the stored
    // period.
    EXPECT_TRUE(conflict(901, 902, "2025-06-01", "2025-07-01", 790, 0, 0)
                    .startsWith(QStringLiteral("f:Нельзя создать план набора на направление подготовки.\rУже "
                                               "существует план набора на военную специальность в указанном периоде:\r")));
    // Lies wholly inside the stored period and names the same profession; funding 791 instead of
    // 790 alone makes it acceptable.
    EXPECT_TRUE(conflict(901, 902, "2025-07-10", "2025-07-12", 791, 902, 0).startsWith(QStringLiteral("t:")));
    // With the same profession on both sides the text has no leading "Нельзя создать" sentence,
    // unlike the two mixed cases. Its lines are separated by a carriage return alone.
    EXPECT_EQ(conflict(901, 902, "2025-07-10", "2025-07-12", 790, 902, 0),
              QStringLiteral("f:Уже существует план набора на военную специальность в указанном периоде:\rНабор 2025 "
                             "года Период: 01.07.2025 - 31.07.2025\rВоенная специальность: Радиотехнические системы\r"
                             "Направление подготовки: Радиотехнические системы\rОснова обучения: Бюджетная"));
    // The form shows the trimmed text and refuses.
    TxpReceivePlan2EditForm *f = record(0);
    ASSERT_TRUE(f);
    SelectComboByKey(f->cbStudyYear, 901);
    f->edDateFrom->setDate(QDate(2025, 7, 20));
    f->edDateTo->setDate(QDate(2025, 8, 20));
    SelectComboByKey(f->cbEduDirect, 902);
    SelectComboByKey(f->cbEduFunde, 790);
    // Chosen after the direction, because a change of direction can drop the profession.
    SelectComboByKey(f->cbMilProf, 902);
    const QStringList shown = boxes([&] { EXPECT_FALSE(f->CheckPlanConflicts()); }, {QStringLiteral("Ок")});
    // Must stop the test on a wrong count, since first() may not be called on an empty list.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Уже существует план набора на военную специальность")));
    // Changing the funding alone clears the conflict, the same rule as in the direct call, now
    // read from the form's fields.
    SelectComboByKey(f->cbEduFunde, 791);
    EXPECT_TRUE(f->CheckPlanConflicts());
    // The stored row matters here, not its key; this keeps the compiler from warning about the
    // unused variable.
    Q_UNUSED(military);
}

TEST_F(ReceivePlan2, OnlyTheShownBlocksAreCheckedButEveryBlockIsSaved)
{
    const int p = plan2(901, "2025-07-01", "2025-07-31", QStringLiteral("NULL"), 903, 10, 0);
    // Three stored rows: 101 belongs to the gbDVI block of this form, while 0 and 21 appear in
    // none of the blocks checked here and must still be in the table after the save.
    run(QStringLiteral("INSERT INTO receive_pass_grade_hs (planid, taghs, disc_type, val_min, val_max) VALUES "
                       "(%1, 0, 0, 60, 100), (%1, 21, 901, 0, 0), (%1, 101, 902, 50, 0)")
            .arg(p));
    TxpReceivePlan2EditForm *f = record(p);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ShownKind(), 2);
    ASSERT_TRUE(f->gbDVI.Grid->GetFirstNode());
    EXPECT_EQ(f->gbDVI.Grid->GetFirstNode()->getValue(f->gbDVI.Name->GetItemIndex()).toString(),
              QStringLiteral("Огневая подготовка"));
    // A minimum 0 in a hidden block does not stop the save.
    f->appendDiscipline(f->gbComplexPractical, QStringLiteral("Тактическая подготовка"), 0, true, 901);
    // The minimum 0 that is tolerated in the hidden block is refused in a shown one, and the
    // refusal brings the disciplines page to the front.
    f->appendDiscipline(f->gbEGE, QStringLiteral("Математика"), 0, true, -2);
    EXPECT_EQ(boxes([&] { EXPECT_FALSE(f->ValidateDisciplines()); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Укажите минимальный балл для дисциплины \"Математика\".")});
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsDisciplines);
    f->gbEGE.Grid->GetFirstNode()->setValue(f->gbEGE.Min->GetItemIndex(), 39);
    // The same key -2 a second time, with a valid minimum of 45, so that only the repetition can
    // be the reason for the refusal.
    f->appendDiscipline(f->gbEGE, QStringLiteral("Математика"), 45, false, -2);
    EXPECT_EQ(boxes([&] { EXPECT_FALSE(f->ValidateDisciplines()); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Дисциплина \"Математика\" добавлена в этот блок повторно.")});
    f->gbEGE.Grid->GetLastNode()->Delete();
    // A row with a minimum but no discipline: the save goes through, and the row is absent from
    // the stored list.
    f->appendDiscipline(f->gbEGE, QString(), 0, false, 0);
    f->gbEGE.Grid->GetLastNode()->setValue(f->gbEGE.Min->GetItemIndex(), 10);
    SelectComboByKey(f->cbEduFunde, 790);
    // Key 0 is stored as a null profession, which the query below turns into -1. Without coalesce,
    // concat_ws would drop the field and shift the ones after it.
    SelectComboByKey(f->cbMilProf, 0);
    f->edtTotalCnt->setValue(12);
    f->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', amount, coalesce(militaryprofession, -1), edudirection) FROM "
                                    "receiveplan WHERE planid = ")
                     + QString::number(p)),
              QStringLiteral("12:-1:903"));
    // Rows 0 and 21 come back untouched, 100 is the corrected exam subject with minimum 39, 101
    // was loaded and saved unchanged, and 103 comes from the hidden practical block with its
    // minimum 0.
    EXPECT_EQ(hs(p), QStringLiteral("0:0:60:f,21:901:0:f,100:-2:39:t,101:902:50:f,103:901:0:t"));
}

TEST_F(ReceivePlan2, ANewPlanIsStoredWithItsDisciplines)
{
    TxpReceivePlan2EditForm *f = record(0);
    ASSERT_TRUE(f);
    SelectComboByKey(f->cbStudyYear, 901);
    f->edDateFrom->setDate(QDate(2025, 6, 1));
    f->edDateTo->setDate(QDate(2025, 6, 30));
    SelectComboByKey(f->cbMilProf, 901);
    SelectComboByKey(f->cbEduFunde, 790);
    f->edtTotalCnt->setValue(20);
    f->edtQuotaCnt->setValue(20);
    // The profession alone has set the level and with it kind 1; without it the theoretical block
    // used below would not be shown.
    ASSERT_EQ(f->ShownKind(), 1);
    // Plays a user who ticks everything: it runs the picker's own query and returns all keys as a
    // comma list. What lands in the grid therefore shows exactly what the query offers.
    f->PickValues = [&](const QString &SQL, bool Multi, QString &Result) {
        EXPECT_TRUE(Multi);
        Result = db().scalar(QStringLiteral("SELECT string_agg(id::text, ',') FROM (") + SQL + QStringLiteral(") s"));
        return true;
    };
    // The click and the typing go to real widgets, so the page that holds the grid must be in
    // front first.
    xp::testing::showPageOf(f->gbComplexTheoretical.Grid);
    QTest::mouseClick(f->gbComplexTheoretical.Add, Qt::LeftButton);
    // In name order, only the disciplines in exam use; each minimum typed into its cell.
    QStringList names;
    for (TcxTreeListNode *n = f->gbComplexTheoretical.Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        names << n->getValue(f->gbComplexTheoretical.Name->GetItemIndex()).toString();
        EXPECT_TRUE(xp::testing::typeIntoCell(f->gbComplexTheoretical.Grid, f->gbComplexTheoretical.Min, n,
                                              QStringLiteral("30")));
    }
    // The keys in this order are 903, 902, 901, so a grid filled in key order would fail.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Общевоинские уставы"), QStringLiteral("Огневая подготовка"),
                                  QStringLiteral("Тактическая подготовка")}));
    f->SaveButtonClick();
    const int p = scalar(QStringLiteral("SELECT planid FROM receiveplan")).toInt();
    ASSERT_GT(p, 0);
    // After saving, the form carries the new key, so it now stands for the stored record and no
    // longer for a new one.
    EXPECT_EQ(f->ID.toInt(), p);
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', yearid, militaryprofession, edudirection, amount, amount_quota, "
                                    "edu_funde_id, date_start, date_finish) FROM receiveplan")),
              QStringLiteral("901:901:901:20:20:790:2025-06-01:2025-06-30"));
    // The theoretical block is stored under 102, with the 30 typed into each cell as the minimum.
    EXPECT_EQ(hs(p), QStringLiteral("102:901:30:f,102:902:30:f,102:903:30:f"));
}

TEST_F(ReceivePlan2, TheExamSubjectDialogOffersTheSubjectsNotInTheGrid)
{
    TxpReceivePlan2EditForm *f = record(0);
    ASSERT_TRUE(f);
    f->appendDiscipline(f->gbEGE, QStringLiteral("Русский язык"), 40, false, -1);
    xp::testing::ModalDriver d;
    QStringList offered;
    QString title;
    // Registered before the click, because the click does not return until the modal dialog has
    // been closed; the steps inside run while it is open.
    d.then([&](QWidget *w) {
        title = w->windowTitle();
        auto *list = w->findChild<QListWidget *>();
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // Items 0 and 3 of the shortened list are "Математика" and "История". Picking entries that
        // are not neighbours shows that the ticks decide, not a range.
        list->item(0)->setCheckState(Qt::Checked);
        list->item(3)->setCheckState(Qt::Checked);
        xp::testing::clickButton(w, QStringLiteral("ОК"));
    });
    f->gbEGE.Add->click();
    EXPECT_EQ(title, QStringLiteral("Выбор дисциплины ЕГЭ"));
    EXPECT_EQ(offered.size(), 9);
    EXPECT_FALSE(offered.contains(QStringLiteral("Русский язык")));
    QStringList rows;
    for (TcxTreeListNode *n = f->gbEGE.Grid->GetFirstNode(); n; n = n->GetNextSibling())
        rows << QStringLiteral("%1:%2").arg(n->getValue(f->gbEGE.Name->GetItemIndex()).toString(),
                                             n->getValue(f->gbEGE.CodeCol->GetItemIndex()).toString());
    // The picked subjects follow the existing row in list order, each with its own negative key.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Русский язык:-1"), QStringLiteral("Математика:-2"),
                                 QStringLiteral("История:-5")}));
}

} // namespace

namespace {

TEST_F(ReceivePlan2, TheCellButtonsReplaceTheFocusedRowsDiscipline)
{
    TxpReceivePlan2EditForm *f = record(0);
    ASSERT_TRUE(f);
    f->appendDiscipline(f->gbEGE, QStringLiteral("Русский язык"), 40, false, -1);
    f->appendDiscipline(f->gbEGE, QStringLiteral("Математика"), 39, true, -2);
    // The change works on the focused row, so the focus decides which subject is replaced and
    // which ones count as taken.
    f->gbEGE.Grid->GetFirstNode()->SetFocused();
    xp::testing::ModalDriver d;
    QStringList offered;
    d.then([&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>();
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // Only one subject can replace another, so the dialog is answered by the current row and
        // not by ticks.
        list->setCurrentRow(list->count() - 1);
        xp::testing::clickButton(w, QStringLiteral("ОК"));
    });
    f->ChangeExamSubject();
    // One choice, the other rows' subjects left out.
    EXPECT_FALSE(offered.contains(QStringLiteral("Математика")));
    // The row's own subject stays on offer, as its row is the one being rewritten; "Математика" in
    // the second row is not.
    EXPECT_TRUE(offered.contains(QStringLiteral("Русский язык")));
    TcxTreeListNode *n = f->gbEGE.Grid->GetFirstNode();
    EXPECT_EQ(n->getValue(f->gbEGE.Name->GetItemIndex()).toString(), QStringLiteral("Биология"));
    EXPECT_EQ(n->getValue(f->gbEGE.CodeCol->GetItemIndex()).toLongLong(), -11);
    // Only the name and the key are exchanged; the minimum of 40 entered for the old subject
    // stays.
    EXPECT_EQ(n->getValue(f->gbEGE.Min->GetItemIndex()).toInt(), 40);

    f->appendDiscipline(f->gbDVI, QStringLiteral("Тактическая подготовка"), 50, false, 901);
    f->appendDiscipline(f->gbDVI, QStringLiteral("Огневая подготовка"), 50, false, 902);
    f->gbDVI.Grid->GetFirstNode()->SetFocused();
    QString offeredKeys;
    // Entrance courses go through the picker hook instead, with Multi false for a replacement,
    // where adding to a block passes true.
    f->PickValues = [&](const QString &SQL, bool Multi, QString &Result) {
        EXPECT_FALSE(Multi);
        offeredKeys = db().scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM (") + SQL +
                                  QStringLiteral(") s"));
        Result = QStringLiteral("903");
        return true;
    };
    f->ChangeEntranceCourse(f->gbDVI);
    // 902 is taken by the other row and left out, while 901 is the focused row's own key and
    // remains.
    EXPECT_EQ(offeredKeys, QStringLiteral("901,903"));
    n = f->gbDVI.Grid->GetFirstNode();
    EXPECT_EQ(n->getValue(f->gbDVI.Name->GetItemIndex()).toString(), QStringLiteral("Общевоинские уставы"));
    EXPECT_EQ(n->getValue(f->gbDVI.CodeCol->GetItemIndex()).toLongLong(), 903);
}

} // namespace
