// The competitive list: filters, the ranked query and its columns, the
// record opened from a row, the name search.
#include "AdmissionFixture.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "CompetitiveListFormUnit.h"
#include "CompetitiveListSignFormUnit.h"
#include "report_frames/rptSignaturesFrameUnit.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "WindowDriver.h"
#include "TabChangeWays.h"
#include "TypeText.h"
#include "xpApplicantEditFormUnit.h"
#include "xpEditFormUnit.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

namespace {

// Today for the tests: the form's default period, from 20 July 2024 to 21 July 2025, is counted
// from it.
QDateTime competitiveTestNow = QDateTime(QDate(2025, 7, 20), QTime(12, 0), Qt::UTC);
// Handed to xp::setClock as a plain function pointer, so it can capture nothing and reads the
// variable above.
QDateTime competitiveTestClock()
{
    return competitiveTestNow;
}

// Compares the condition character by character. A zero means "not chosen". Without a year the
// text begins with a condition that is true for any row, so the further parts can each start with
// AND.
TEST(CompetitiveFilter, TheConditionFollowsTheChosenLists)
{
    struct Case
    {
        // In the third case speciality 907 is compared directly although a level is given too. In
        // the fourth there is a level but no speciality, so the speciality must be one of those
        // the server function returns for level 3. The level's own condition comes last in both.
        int year, spec, faculty, level;
        QString expected;
    } cases[] = {
        {0, 0, 0, 0, QStringLiteral("AND 1 = 1")},
        {901, 0, 0, 0, QStringLiteral(" AND A.studyyear = 901")},
        {0, 907, 0, 2, QStringLiteral("AND 1 = 1 AND A.\"MilitaryProfession\" = 907 AND ps.preparation_level = 2")},
        {901, 0, 12, 3,
         QStringLiteral(" AND A.studyyear = 901 AND A.\"MilitaryProfession\" IN (select mpbel.mpid from "
                        "militaryprofession_by_preparationlevel(3) mpbel)  AND A.faculty = 12 AND ps.preparation_level = 3")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompetitiveFilterSQL(c.year, c.spec, c.faculty, c.level), c.expected);
}

// Cadets' speciality 907 (education level 1, preparation level 2), the
// secondary level 908 (education level 2, preparation level 3), the officers'
// 901 (preparation level 1) of the shared reference rows.
class CompetitiveList : public AdmissionTest
{
protected:
    // The base rows come first, then the clock, then this suite's rows. Any form is created later
    // by the test itself, so it already finds the fixed date and the reference data.
    void SetUp() override
    {
        AdmissionTest::SetUp();
        // Must be set before a form exists, because the form counts its default dates when it is
        // created.
        xp::setClock(&competitiveTestClock);
        // Applicants are emptied completely, since a ranked list shows every matching one and a
        // stray row would shift the numbers. A speciality reaches its level through its direction
        // and programme: 907 by 905 and 904 to level 2, 908 by 906 and 905 to level 3. Rows are
        // inserted in that order, the referred-to ones first.
        run(QStringLiteral(
            "DELETE FROM xp_applicant; DELETE FROM right_to_enter; DELETE FROM advantage_to_enter WHERE id_advantage >= 900; "
            "DELETE FROM applicant_advantage WHERE id_advantage >= 900; DELETE FROM militarydistrict WHERE mdid >= 900; "
            "DELETE FROM preparation_level WHERE idpreparationlevel >= 900; "
            "INSERT INTO preparation_structure (ps_id, education_level, name, preparation_level) VALUES "
            "(904, 1, 'Высшее образование — курсанты', 2), (905, 2, 'Среднее профессиональное образование', 3); "
            "INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, program_level, program_name) VALUES "
            "(905, 'ФГОС 11.05.01', 902, 904, 'Радиоэлектронные системы'), (906, 'ФГОС 11.02.01', 902, 905, 'Радиосвязь'); "
            "INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES "
            "(907, '11.05.01', 'Радиоэлектронные системы', 905), (908, '11.02.01', 'Радиосвязь', 906); "
            "INSERT INTO right_to_enter (id_right, name_right) VALUES (1, 'Дети погибших военнослужащих'); "
            "INSERT INTO advantage_to_enter (id_advantage, name_advantage) VALUES (901, 'Суворовцы'); "
            "INSERT INTO applicant_advantage (id_advantage, name_advantage) VALUES (902, 'Победители олимпиад'); "
            "INSERT INTO militarydistrict (mdid, name, shortname) VALUES (901, 'Западный военный округ', 'ЗВО');"));
        // Two plans of 907 with mathematics 30 and 40; a plan of the direction
        // without a speciality counts the geography.
        const int p1 = plan(901, "2025-06-01", "2025-07-31", QStringLiteral("907"), 905, 20);
        // Overlaps the first plan but ends later, on 10 August, so the year's period must join the
        // two: the earliest start and the latest end.
        const int p2 = plan(901, "2025-06-15", "2025-08-10", QStringLiteral("907"), 905, 10);
        // The speciality goes into the SQL as text, which lets this plan carry NULL.
        const int p3 = plan(901, "2025-06-01", "2025-07-31", QStringLiteral("NULL"), 905, 5);
        // A pass mark of 0 leaves physics out of the exams of 907. Where plans differ the higher
        // mark counts, 40 in mathematics over 30, and the third plan adds geography with 25 for
        // the whole direction.
        run(QStringLiteral("INSERT INTO receive_pass_grade (planid, russ_pass, math_pass, phys_pass, prof_course1) VALUES "
                           "(%1, 30, 30, 0, -2), (%2, 30, 40, 0, -2); "
                           "INSERT INTO receive_pass_grade (planid, geog_pass) VALUES (%3, 25);")
                .arg(p1)
                .arg(p2)
                .arg(p3));
    }
    // Undoes SetUp backwards: the form goes first, while the clock and the base fixture it works
    // with are still in place.
    void TearDown() override
    {
        m_form.reset();
        xp::setClock(nullptr);
        AdmissionTest::TearDown();
    }
    // An applicant fit by the medical board, applied on 1 July 2025.
    int applicant(const QString &LastName, int MilProf, const QString &Columns = QString(), const QString &Values = QString())
    {
        // The first arg call fills %1 and %2 together, the next one %3, the last one %4 with
        // nothing and %5 with the values. For Columns "gpp" and Values "1" the row ends in
        // "isstudent, gpp" and "0, 1". Later calls scan the text already put in, so Columns and
        // LastName must hold no %n marks. The result is the new row's key.
        return scalar(QStringLiteral("INSERT INTO xp_applicant (child_lastname, child_firstname, child_midname, child_birth, "
                                     "studyyear, \"MilitaryProfession\", training_direct, vvk, date, isstudent%1) VALUES ('%2', 'Иван', "
                                     "'Сергеевич', '2007-05-04', 901, %3, 902, 'Годен', '2025-07-01 10:00'%4, 0%5) RETURNING "
                                     "xp_key")
                          .arg(Columns.isEmpty() ? QString() : QStringLiteral(", ") + Columns, LastName)
                          .arg(MilProf)
                          .arg(QString(), Values.isEmpty() ? QString() : QStringLiteral(", ") + Values))
            .toInt();
    }
    // The fixture owns the form. A second call builds the new form and then destroys the earlier
    // one, so a pointer from an earlier call must not be used afterwards.
    TCompetitiveListForm *form()
    {
        m_form = std::make_unique<TCompetitiveListForm>();
        return m_form.get();
    }
    // Chooses the filters as a user would and reads the list. The year has to come before the
    // dates: choosing it sets the period from its plans, up to 10 August, and the dates given here
    // then replace that with 1 June to 31 July.
    void load(TCompetitiveListForm *F, int Level)
    {
        SelectComboByKey(F->edtStudyYear, 901);
        SelectComboByKey(F->comboEducationProgram, Level);
        F->edtDateFrom->setDate(QDate(2025, 6, 1));
        F->edtDateTo->setDate(QDate(2025, 7, 31));
        F->btnRefreshClick();
    }
    // Reads one column from top to bottom by the column's item index. An empty cell gives an empty
    // text, so the length still equals the number of rows.
    static QStringList column(TCompetitiveListForm *F, TcxTreeListColumn *C)
    {
        QStringList r;
        for (int i = 0; i < F->Grid->GetRowsCount(); ++i)
            r << F->Grid->getItem(i)->getValue(C->ItemIndex()).toString();
        return r;
    }
    // Cuts the full cell at the first space: "Дьяков Иван Сергеевич, 04.05.2007" gives "Дьяков",
    // while a double surname with a hyphen stays whole.
    static QStringList names(TCompetitiveListForm *F)
    {
        QStringList r;
        for (const QString &n : column(F, F->FIOColumn))
            r << n.section(QLatin1Char(' '), 0, 0);
        return r;
    }

    // Held by the fixture and not by the test, so that TearDown decides when the form goes.
    std::unique_ptr<TCompetitiveListForm> m_form;
};

TEST_F(CompetitiveList, CreationFillsTheFiltersAndTheFoundStyle)
{
    // The order numbers run against both the keys and the alphabet. "Офицеры" can stand before
    // "Курсанты" only if the list is sorted by order_lvl.
    run(QStringLiteral("INSERT INTO preparation_level (idpreparationlevel, title, order_lvl) VALUES (901, 'Курсанты', 2), "
                       "(902, 'Офицеры', 1);"));
    TCompetitiveListForm *f = form();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Конкурсный список"));
    // One year back from the fixed 20 July 2025; the end is the day after it.
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2024, 7, 20));
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2025, 7, 21));
    EXPECT_EQ(f->edtStudyYear->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f->edtStudyYear->currentIndex(), 0);
    // Position 0 is taken by "Все", so the year must be found at 1 or later. Its exact place
    // depends on other years in the table.
    EXPECT_GE(f->edtStudyYear->findText(QStringLiteral("Набор 2025 года")), 1);
    const QStringList levels = [&] {
        QStringList r;
        for (int i = 0; i < f->comboEducationProgram->count(); ++i)
            r << f->comboEducationProgram->itemText(i);
        return r;
    }();
    EXPECT_EQ(levels.first(), QStringLiteral("Все"));
    EXPECT_LT(levels.indexOf(QStringLiteral("Офицеры")), levels.indexOf(QStringLiteral("Курсанты")));
    // Checked before the lines below read through the pointer.
    ASSERT_TRUE(f->FStyleFound);
    EXPECT_EQ(f->FStyleFound->Name(), QStringLiteral("StyleFound"));
    EXPECT_EQ(f->FStyleFound->Color(), 6599167);
    EXPECT_EQ(f->FStyleFound->TextColor(), 0);
    // Both buttons wait for a choice: the plan picker for a year, the competitive report for a
    // level as well.
    EXPECT_FALSE(f->btnChooseFromPlan->isEnabled());
    EXPECT_FALSE(f->btnCompetitive->isEnabled());
    EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Режимы"));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Конкурсный список"));
}

TEST_F(CompetitiveList, EnrolmentNeedsTheFullRight)
{
    // Runs the full right and then the right to read through the same steps, each with a form of
    // its own.
    for (const auto &[level, enabled] : {std::pair{QStringLiteral("Полный"), true}, std::pair{QStringLiteral("Чтение"), false}}) {
        // The right has to be in place before SetAccess reads it. The second pass replaces the
        // level of the first.
        m_access.Levels.insert(QStringLiteral("Конкурсный список"), level);
        TCompetitiveListForm *f = form();
        f->SetAccess();
        EXPECT_EQ(f->btnEnroll->isEnabled(), enabled) << level.toStdString();
        // Refreshing changes nothing in the store, so a reader keeps it too.
        EXPECT_TRUE(f->btnRefresh->isEnabled());
    }
}

TEST_F(CompetitiveList, AYearSetsThePeriodAndTheSpecialitiesOfItsPlansAndApplicants)
{
    // One applicant with plans for his speciality and one without, to show that both are needed
    // for a speciality to be listed.
    applicant(QStringLiteral("Волков"), 907);
    applicant(QStringLiteral("Зуев"), 908);
    TCompetitiveListForm *f = form();
    SelectComboByKey(f->edtStudyYear, 901);
    // The start of the earliest plan and the end of the latest: 1 June from the first, 10 August
    // from the second.
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2025, 6, 1));
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2025, 8, 10));
    EXPECT_TRUE(f->btnChooseFromPlan->isEnabled());
    // 907 has plans and an applicant; 908 has no plan.
    ASSERT_EQ(f->MilSpecEdit->count(), 1);
    // The level adds the speciality to the list, which held one entry with the year alone.
    SelectComboByKey(f->comboEducationProgram, 2);
    EXPECT_TRUE(f->btnCompetitive->isEnabled());
    ASSERT_EQ(f->MilSpecEdit->count(), 2);
    // 11.05.01 is the short name of 907. The name of 908 does not appear, although it has an
    // applicant in this year.
    EXPECT_EQ(f->MilSpecEdit->itemText(1), QStringLiteral("11.05.01"));
    // A year without plans: 1 June to 31 August of its school year's year.
    run(QStringLiteral("INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (902, '2026-2027', '2026-09-01', "
                       "'2027-07-31'); INSERT INTO studyyears (syid, number, name, school_year) VALUES (902, '2026', "
                       "'Набор 2026 года', 902);"));
    // Called directly for a year with no plan. Its school year begins on 1 September 2026, and the
    // summer before that is taken.
    f->SetPeriodFromStudyYear(902);
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2026, 6, 1));
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2026, 8, 31));
    // With the lock set the method leaves the dates alone: year 901 would otherwise bring back 1
    // June 2025.
    f->FLockPeriod = true;
    f->SetPeriodFromStudyYear(901);
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2026, 6, 1));
}

TEST_F(CompetitiveList, APlanFromThePickerSetsThePeriodAndTheLists)
{
    // The faculty of a plan is found through its speciality: 907 is linked to cathedra 902, which
    // is put into faculty 905. Level 2 is deleted and written again so that the list has an entry
    // with a known title for it.
    run(QStringLiteral("DELETE FROM faculty WHERE idfaculty >= 900; INSERT INTO faculty (idfaculty, faculty, state) VALUES "
                       "(905, 'Факультет связи', 'Действующий'); UPDATE cathedras SET faculty = 905 WHERE idcathedra = 902; "
                       "INSERT INTO l_cath_milprof (f_cathedras, f_militaryprofession) VALUES (902, 907); "
                       "DELETE FROM preparation_level WHERE idpreparationlevel = 2; INSERT INTO preparation_level "
                       "(idpreparationlevel, title, order_lvl) VALUES (2, 'Курсанты', 2);"));
    applicant(QStringLiteral("Волков"), 907);
    // The start date tells this plan apart, since the other two begin on 1 June.
    const int second = scalar(QStringLiteral("SELECT planid FROM receiveplan WHERE date_start = '2025-06-15'")).toInt();
    TCompetitiveListForm *f = form();
    SelectComboByKey(f->edtStudyYear, 901);
    // Filled inside the picker below and examined after the click.
    QString listed;
    // Plays the user in the picker. It gets the query that the picker would show, runs it as a
    // subquery to note the rows, and returns the chosen plan's key as text.
    f->RunPlanPicker = [&](const QString &SQL) {
        // concat_ws skips NULL, so the plan without a speciality comes out as its two dates alone.
        listed = scalar(QStringLiteral("SELECT string_agg(concat_ws('/', \"Дата начала\", \"Дата конца\", \"ВС\", "
                                       "\"Факультет\"), ',') FROM (") + SQL + QStringLiteral(") p"));
        return QString::number(second);
    };
    f->btnChooseFromPlanClick();
    // By start, then end (the first two share both).
    QStringList plans = listed.split(QLatin1Char(','));
    ASSERT_EQ(plans.size(), 3);
    // The plan starting on 15 June has a fixed place at the end. The two before it share start and
    // end, so the query leaves their order open and they are sorted before the comparison.
    EXPECT_EQ(plans.takeLast(), QStringLiteral("2025-06-15/2025-08-10/11.05.01/Факультет связи"));
    plans.sort();
    EXPECT_EQ(plans, (QStringList{QStringLiteral("2025-06-01/2025-07-31"),
                                  QStringLiteral("2025-06-01/2025-07-31/11.05.01/Факультет связи")}));
    // The period is now that of the chosen plan and no longer the joined period of the year, which
    // began on 1 June.
    EXPECT_EQ(f->edtDateFrom->Date(), QDate(2025, 6, 15));
    EXPECT_EQ(f->edtDateTo->Date(), QDate(2025, 8, 10));
    EXPECT_EQ(f->cbFaculty->currentText(), QStringLiteral("Факультет связи"));
    EXPECT_EQ(f->comboEducationProgram->currentText(), QStringLiteral("Курсанты"));
    EXPECT_EQ(f->MilSpecEdit->currentText(), QStringLiteral("11.05.01"));
    // The lock is off again after the click, so choosing another year can set the period as
    // before.
    EXPECT_FALSE(f->FLockPeriod);
    // A level the list lacks clears its selection.
    run(QStringLiteral("UPDATE preparation_structure SET preparation_level = 77 WHERE ps_id = 904;"));
    // The same plan is picked again, but its level is now 77, for which the list has no entry. The
    // old choice must not stay, as it would filter by a level the plan does not have.
    f->btnChooseFromPlanClick();
    EXPECT_EQ(f->comboEducationProgram->currentIndex(), -1);
}

TEST_F(CompetitiveList, CadetsRankByRightGroupSumAdvantageAndName)
{
    // Norm of 907: Russian, mathematics (40 wins over 30), geography from
    // the plan without speciality; physics does not count.
    const QString cols = QStringLiteral("gpp, child_mark_russ, child_mark_math, child_mark_phys, child_mark_geog, phis_pod, "
                                        "right_to_enter, advantage_to_enter");
    // 70 + 60 + 50 + 10 = 190 from Russian, mathematics, geography and physical training. The 90
    // in physics is left out; with it the sum would be 280.
    applicant(QStringLiteral("Белов"), 907, cols, QStringLiteral("1, 70, 60, 90, 50, 10, 0, 0"));   // 190
    // Also 190, but in group II where the one above is in group I. The two groups rank as equals
    // here, so the name decides.
    applicant(QStringLiteral("Андреев"), 907, cols, QStringLiteral("2, 70, 60, 10, 50, 10, 0, 0")); // 190, name first
    // 90 + 90 + 90 + 20 = 290 is the highest sum, and yet group III puts the row at the end.
    applicant(QStringLiteral("Гаврилов"), 907, cols, QStringLiteral("3, 90, 90, 90, 90, 20, 0, 0")); // group III last
    // The lowest sum, 90. The right to enter outweighs it, and its name is shown in the advantage
    // column.
    applicant(QStringLiteral("Дьяков"), 907, cols, QStringLiteral("2, 30, 30, 0, 30, 0, 1, 0"));    // right first
    // 80 + 80 + 50 = 210. The minus sign makes the advantage point to row 902 of
    // applicant_advantage, whose name is expected below.
    applicant(QStringLiteral("Егоров"), 907, cols, QStringLiteral("1, 80, 80, 0, 50, 0, 0, -902")); // 210
    applicant(QStringLiteral("Жуков"), 907, cols, QStringLiteral("4, 99, 99, 99, 99, 0, 0, 0"));    // group IV: out
    // His speciality has no plan with pass grades here, so the sum is NULL. PostgreSQL puts NULL
    // first in a descending order; the cell then shows 0.
    applicant(QStringLiteral("Яшин"), 903, cols, QStringLiteral("1, 99, 99, 99, 99, 0, 0, 0"));     // no sum: NULL first
    // He and the next applicant have high marks, so if they slipped through the filter they would
    // be seen near the top.
    const int unfit = applicant(QStringLiteral("Захаров"), 907, cols, QStringLiteral("1, 99, 99, 0, 0, 0, 0, 0"));
    const int late = applicant(QStringLiteral("Ильин"), 907, cols, QStringLiteral("1, 99, 99, 0, 0, 0, 0, 0"));
    // The helper inserts every applicant as fit and dated 1 July, so both columns are changed
    // afterwards. Midnight of 1 August is the first moment after the period's last day.
    run(QStringLiteral("UPDATE xp_applicant SET vvk = 'Не годен' WHERE xp_key = %1; UPDATE xp_applicant SET date = "
                       "'2025-08-01 00:00' WHERE xp_key = %2;").arg(unfit).arg(late));
    TCompetitiveListForm *f = form();
    load(f, 2);
    // First the right, then the missing sum, then 210, then the two with 190 by name, and last
    // group III with its 290.
    EXPECT_EQ(names(f), (QStringList{QStringLiteral("Дьяков"), QStringLiteral("Яшин"), QStringLiteral("Егоров"),
                                     QStringLiteral("Андреев"), QStringLiteral("Белов"), QStringLiteral("Гаврилов")}));
    EXPECT_EQ(column(f, f->NumColumn), (QStringList{"1", "2", "3", "4", "5", "6"}));
    // In the order of the rows above, which shows that the sum alone does not rank them.
    EXPECT_EQ(column(f, f->SumGradesColumn), (QStringList{"90", "0", "210", "190", "190", "290"}));
    EXPECT_EQ(column(f, f->GppColumn), (QStringList{"II", "I", "I", "II", "I", "III"}));
    // Empty even where a physics mark was entered, because no plan of these specialities asks for
    // it.
    EXPECT_EQ(column(f, f->PhysicsColumn), (QStringList{"", "", "", "", "", ""}));
    // The second row is empty although the applicant has 99 in geography: his speciality does not
    // count that exam.
    EXPECT_EQ(column(f, f->GeographColumn), (QStringList{"30", "", "50", "50", "50", "90"}));
    EXPECT_EQ(column(f, f->NameAdvantageColumn),
              (QStringList{"Дети погибших военнослужащих", "Нет", "Победители олимпиад", "Нет", "Нет", "Нет"}));
    EXPECT_EQ(column(f, f->FIOColumn).first(), QStringLiteral("Дьяков Иван Сергеевич, 04.05.2007"));
    EXPECT_EQ(column(f, f->StatusColumn).first(), QStringLiteral("Личн. дела нет"));
    EXPECT_EQ(column(f, f->MilSpecColumn).first(), QStringLiteral("11.05.01"));
    EXPECT_EQ(column(f, f->TrainDirColumn).first(), QStringLiteral("11.05.02 Радиотехнические системы"));
    // The columns follow the level: the officers' test parts are hidden for cadets, the school
    // subjects are shown.
    EXPECT_FALSE(f->TheoreticalColumn->Visible());
    EXPECT_TRUE(f->RusLangColumn->Visible());
    EXPECT_TRUE(f->TabelAvgCol->Visible());
}

TEST_F(CompetitiveList, OfficersAreListedWhateverTheirGroupAndRankBySumThenTest)
{
    const QString cols = QStringLiteral("gpp, theoretical_part, practical_part, child_mark_russ, child_mark_math, "
                                        "child_mark_phys, right_to_enter, district, military_unit");
    // A NULL group would not stop an officer from being listed, and neither does group IV in the
    // next row, which keeps a cadet out.
    applicant(QStringLiteral("Орлов"), 901, cols, QStringLiteral("NULL, 40, 30, 50, 50, 50, 0, 901, 'в/ч 12345'"));
    // Same sum of 150, but 45 in the theoretical part against 40. That puts him before "Орлов",
    // against the alphabet.
    applicant(QStringLiteral("Попов"), 901, cols, QStringLiteral("4, 45, 30, 50, 50, 50, 0, 901, ''"));
    // The lowest test marks and the highest sum, 180: the sum is compared before the test.
    applicant(QStringLiteral("Носов"), 901, cols, QStringLiteral("1, 20, 20, 60, 60, 60, 1, NULL, NULL"));
    TCompetitiveListForm *f = form();
    load(f, 1);
    // No norm for 901: Russian + mathematics + physics; the right gives no lead here.
    EXPECT_EQ(names(f), (QStringList{QStringLiteral("Носов"), QStringLiteral("Попов"), QStringLiteral("Орлов")}));
    // Three marks of 60 give 180, three of 50 give 150.
    EXPECT_EQ(column(f, f->SumGradesColumn), (QStringList{"180", "150", "150"}));
    EXPECT_EQ(column(f, f->TheoreticalColumn), (QStringList{"20", "45", "40"}));
    // The short name of the district, a space, then the unit. With both missing the space alone
    // remains; with an empty unit it stays at the end.
    EXPECT_EQ(column(f, f->DistrictColumn), (QStringList{" ", "ЗВО ", "ЗВО в/ч 12345"}));
    EXPECT_TRUE(f->TheoreticalColumn->Visible());
    EXPECT_TRUE(f->PracticalColumn->Visible());
    EXPECT_FALSE(f->RusLangColumn->Visible());
    EXPECT_FALSE(f->GppColumn->Visible());
    EXPECT_FALSE(f->IndAchieveCol->Visible());
}

TEST_F(CompetitiveList, SecondaryLevelRanksByGroupTextAverageAndProfileGrade)
{
    const QString cols = QStringLiteral("gpp, grade_avg, child_mark_math");
    // 4.5 in group II. He has the best mathematics mark of the four and still comes last, because
    // group and average are compared first.
    applicant(QStringLiteral("Комаров"), 908, cols, QStringLiteral("2, 4.5, 60"));
    applicant(QStringLiteral("Лаптев"), 908, cols, QStringLiteral("1, 3.9, 50"));
    applicant(QStringLiteral("Миронов"), 908, cols, QStringLiteral("2, 4.75, 40"));
    // The average has three decimals so that the rounding of the column can be seen.
    applicant(QStringLiteral("Быков"), 908, cols, QStringLiteral("1, 4.123, 40"));
    TCompetitiveListForm *f = form();
    load(f, 3);
    EXPECT_EQ(names(f), (QStringList{QStringLiteral("Быков"), QStringLiteral("Лаптев"), QStringLiteral("Миронов"),
                                     QStringLiteral("Комаров")}));
    // At most two decimals, with no zeros added: 4.123 becomes 4.12 and 3.9 stays as it is.
    EXPECT_EQ(column(f, f->TabelAvgCol), (QStringList{"4.12", "3.9", "4.75", "4.5"}));
    // Education level 2: no sum.
    EXPECT_EQ(column(f, f->SumGradesColumn), (QStringList{"0", "0", "0", "0"}));
}

TEST_F(CompetitiveList, ASavedRecordRereadsItsTextCells)
{
    const int key = applicant(QStringLiteral("Титов"), 907, QStringLiteral("gpp, district"), QStringLiteral("1, 901"));
    TCompetitiveListForm *f = form();
    load(f, 2);
    ASSERT_EQ(f->Grid->GetRowsCount(), 1);
    // The double click opens the record of the focused row, so a row must have the focus first.
    f->Grid->getItem(0)->SetFocused();
    int opened = 0;
    // What the record will answer; read by the lambda at the time of each call.
    bool saves = false;
    // Takes the place of the applicant's card. It changes the row in the store on both calls and
    // returns whether the card was saved, so the first check shows that the answer, and not the
    // changed data, decides about rereading.
    f->RunRecord = [&](int Applicant) {
        opened = Applicant;
        run(QStringLiteral("UPDATE xp_applicant SET child_firstname = 'Олег', isstudent = 1, causefailureid = 801, "
                           "child_mark_russ = 99 WHERE xp_key = %1").arg(Applicant));
        return saves;
    };
    f->GridDblClick();
    EXPECT_EQ(opened, key);
    // The store already says "Олег", but the card reported no save and the row keeps its old text.
    EXPECT_EQ(column(f, f->FIOColumn).first(), QStringLiteral("Титов Иван Сергеевич, 04.05.2007"));
    saves = true;
    f->GridDblClick();
    EXPECT_EQ(column(f, f->FIOColumn).first(), QStringLiteral("Титов Олег Сергеевич, 04.05.2007"));
    // After a save the cell holds the full name of the district, where the list itself shows the
    // short one. No unit is stored, so the space stays at the end.
    EXPECT_EQ(column(f, f->DistrictColumn).first(), QStringLiteral("Западный военный округ "));
    // Follows isstudent, which the lambda set to 1.
    EXPECT_EQ(column(f, f->StatusColumn).first(), QStringLiteral("Личн. дело создано"));
    // The name belonging to cause 801, read together with the other text cells.
    EXPECT_EQ(column(f, f->CauseFailureColumn).first(), QStringLiteral("Не годен по состоянию здоровья"));
    // Grades are not re-read.
    EXPECT_EQ(column(f, f->RusLangColumn).first(), QStringLiteral("0"));
}

TEST_F(CompetitiveList, TheSearchHighlightsAndWalksTheMatches)
{
    const QString cols = QStringLiteral("gpp, child_mark_russ");
    // Falling marks from 90 to 60 fix the order of the rows, which the search below walks by
    // number.
    applicant(QStringLiteral("ПЕТРОВ"), 907, cols, QStringLiteral("1, 90"));
    applicant(QStringLiteral("Сидоров"), 907, cols, QStringLiteral("1, 80"));
    applicant(QStringLiteral("Иванова-Петрова"), 907, cols, QStringLiteral("1, 70"));
    applicant(QStringLiteral("Фролов"), 907, cols, QStringLiteral("1, 60"));
    TCompetitiveListForm *f = form();
    load(f, 2);
    ASSERT_EQ(names(f), (QStringList{QStringLiteral("ПЕТРОВ"), QStringLiteral("Сидоров"), QStringLiteral("Иванова-Петрова"),
                                     QStringLiteral("Фролов")}));
    // Starts from no style. The handler sets one for a found row and leaves the pointer alone
    // otherwise, so nullptr means "not highlighted".
    auto styleOf = [&](int Row) {
        TcxStyle *s = nullptr;
        f->GridGetContentStyle(f->FIOColumn, f->Grid->getItem(Row), s);
        return s;
    };
    // The number of the focused row, or -1 if no row has the focus.
    auto focused = [&] {
        for (int i = 0; i < f->Grid->GetRowsCount(); ++i)
            if (f->Grid->getItem(i) == f->Grid->GetFocusedNode())
                return i;
        return -1;
    };
    // Sends a key to the grid's handler or to the search field's. The handler takes the key by
    // reference and sets it to 0 once it has dealt with it, which is checked on every call; an
    // ordinary control would otherwise go on to handle the key itself.
    auto key = [&](bool Grid, int Key, Qt::KeyboardModifiers Shift = Qt::NoModifier) {
        int k = Key;
        if (Grid)
            f->GridKeyDown(k, Shift);
        else
            f->SearchEditKeyDown(k, Shift);
        EXPECT_EQ(k, 0);
    };
    // Inactive without a text.
    EXPECT_EQ(styleOf(0), nullptr);
    // Lower case on purpose: it must match "ПЕТРОВ" in capitals and also the second half of
    // "Иванова-Петрова".
    f->edtFIO->setText(QStringLiteral("петров"));
    // Typing is enough to switch the search on; no key has been pressed yet.
    EXPECT_TRUE(f->FSearchActive);
    EXPECT_EQ(styleOf(0), f->FStyleFound);
    EXPECT_EQ(styleOf(1), nullptr);
    EXPECT_EQ(styleOf(2), f->FStyleFound);
    // Enter and F3 in the edit: the first from the top; Shift+F3 the last.
    EXPECT_EQ(boxes([&] { key(false, Qt::Key_Return); }), QStringList());
    EXPECT_EQ(focused(), 0);
    // From the search field the direction alone matters: Shift starts at the bottom and finds row
    // 2, whichever row is focused.
    key(false, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(focused(), 2);
    // Without Shift it starts at the top again, so it finds row 0 and not a match after row 2.
    key(false, Qt::Key_F3);
    EXPECT_EQ(focused(), 0);
    // F3 in the grid: the next below; none below asks to go on from the top.
    key(true, Qt::Key_F3);
    // In the grid the search goes on from the focused row and passes over row 1, which does not
    // match.
    EXPECT_EQ(focused(), 2);
    // From row 2 nothing more is found below. "Да" starts again at the top, where row 0 matches.
    EXPECT_EQ(boxes([&] { key(true, Qt::Key_F3); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("Искомая строка \"петров\" не найдена. Продолжить поиск с начала?")});
    EXPECT_EQ(focused(), 0);
    // The only match focused: the question, then nothing else found.
    f->edtFIO->setText(QStringLiteral("сидор"));
    // Row 1 is the one match and has rows on both sides, so there is something left to search
    // after the question.
    f->Grid->getItem(1)->SetFocused();
    EXPECT_EQ(boxes([&] { key(true, Qt::Key_F3); }, {QStringLiteral("Да")}),
              QStringList{QStringLiteral("Искомая строка \"сидор\" не найдена. Продолжить поиск с начала?")});
    // The second round ends at the row it began with: one question, no second message, and the
    // focus stays.
    EXPECT_EQ(focused(), 1);
    // Upwards from the first row: the question to go on from the end; "Нет" stops.
    f->edtFIO->setText(QStringLiteral("ПЕТРОВ"));
    // Going upwards from row 0 there is nothing left, so the question names the end of the list
    // instead of its beginning.
    f->Grid->getItem(0)->SetFocused();
    EXPECT_EQ(boxes([&] { key(true, Qt::Key_F3, Qt::ShiftModifier); }, {QStringLiteral("Нет")}),
              QStringList{QStringLiteral("Искомая строка \"ПЕТРОВ\" не найдена. Продолжить поиск с конца?")});
    EXPECT_EQ(focused(), 0);
    // The first row focused and no other match: nothing, no question.
    f->edtFIO->setText(QStringLiteral("петров и"));
    // "петров и" matches "ПЕТРОВ Иван" but not "Иванова-Петрова Иван", where an "а" stands before
    // the space. So row 0 is the one match, and it is already focused.
    f->Grid->getItem(0)->SetFocused();
    EXPECT_EQ(boxes([&] { key(true, Qt::Key_F3); }), QStringList());
    EXPECT_EQ(focused(), 0);
    // No match at all: Enter tells; F3 in the edit says nothing.
    f->edtFIO->setText(QStringLiteral("Яковлев"));
    // Enter reports a search without any match with a plain message. There is no question here,
    // because starting again could find nothing.
    EXPECT_EQ(boxes([&] { key(false, Qt::Key_Return); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Искомая строка \"Яковлев\" не найдена")});
    EXPECT_EQ(boxes([&] { key(false, Qt::Key_F3); }), QStringList());
    // A reload empties the search.
    f->btnRefreshClick();
    // The rows are new after a reload, so the old text must not go on highlighting them.
    EXPECT_EQ(f->edtFIO->text(), QString());
    EXPECT_FALSE(f->FSearchActive);
}

} // namespace

namespace {

// Adds orders and helpers for choosing rows to the list fixture. Its tests enrol applicants
// through the form and then read the learner's tables directly from the store.
class CompetitiveEnrolment : public CompetitiveList
{
protected:
    void SetUp() override
    {
        CompetitiveList::SetUp();
        // Two orders fit the picker. Each of the other three fails in one respect: 9903 is of
        // another subtype, 9904 is dated January, 9905 is of another document type. Order 9902 has
        // no date of effect, which the test of a failed run relies on.
        run(QStringLiteral(
            "DELETE FROM orders WHERE idorder >= 9900; DELETE FROM order_sub_type WHERE order_sub_type >= 900; "
            "INSERT INTO order_sub_type (order_sub_type, order_type_id, name) VALUES (901, 3, 'о приеме'), (902, 3, 'об отчислении'); "
            "INSERT INTO orders (idorder, doc_type, order_type_id, order_sub_type, ordernum, orderdate, actual_date, nir_name) "
            "VALUES (9901, 'O', 3, 901, 'П-15', '2025-07-25', '2025-08-01', 'О зачислении кандидатов'), "
            "(9902, 'O', 3, 901, 'П-16', '2025-07-28', NULL, 'О зачислении иностранных кандидатов'), "
            "(9903, 'O', 3, 902, 'П-17', '2025-07-28', NULL, 'Об отчислении'), "
            "(9904, 'O', 3, 901, 'П-01', '2025-01-10', NULL, 'Прошлогодний'), "
            "(9905, 'S', 3, 901, 'НИР-1', '2025-07-28', NULL, 'Не приказ');"));
    }
    // The cadets' list, for which the applicants of speciality 907 qualify.
    TCompetitiveListForm *loaded()
    {
        TCompetitiveListForm *f = form();
        load(f, 2);
        return f;
    }
    // Marks whole rows as a user does with Ctrl. Rows counts from 0 in the shown order and must
    // not be empty, because its first entry gets the focus. The entries may come in any order.
    static void select(TCompetitiveListForm *F, const QList<int> &Rows)
    {
        F->Grid->getItem(Rows.first())->SetFocused();
        // The last column, so that a range covers the full width of its row.
        const int right = F->Grid->GetColumnCount() - 1;
        bool first = true;
        for (int r : Rows) {
            // The item's own grid row is asked for, since it need not equal the item's position in
            // the list.
            const int row = F->Grid->getItem(r)->Row();
            const TGridRect range{0, row, right, row};
            // setSelection replaces what was marked before. The further ranges are therefore
            // added, or just the last row would stay marked.
            if (first)
                F->Grid->setSelection(range);
            else
                F->Grid->AddSelectedRange(range);
            first = false;
        }
    }
    // Enrolling creates a person, so comparing this count before and after shows whether anything
    // was written.
    int persons() { return scalar(QStringLiteral("SELECT count(*) FROM people")).toInt(); }
    // The applicant's card opened as its list opens it, the institution
    // typed on its page and the card saved with its button.
    void typeInstitution(int Key, const QString &Name)
    {
        // The reference holds the card until this function ends.
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), nullptr, QString(), Key);
        auto *card = qobject_cast<TxpApplicantEditForm *>(ref.get());
        // A failed ASSERT leaves this helper but not the test that called it; the test then fails
        // later, where it compares the institution.
        ASSERT_TRUE(card);
        ASSERT_TRUE(card->ShowIfUnlocked());
        // The field has to be on the page in front before it can be clicked and typed into.
        xp::testing::showPageOf(card->edDU);
        QTest::mouseClick(card->edDU->lineEdit(), Qt::LeftButton);
        // Typed key by key instead of set, so that any limit of the field applies as it does for a
        // user.
        xp::testing::typeText(card->edDU->lineEdit(), Name);
        EXPECT_EQ(boxes([&] { QTest::mouseClick(card->SaveButton, Qt::LeftButton); }), QStringList());
        EXPECT_TRUE(card->LastSaveOK);
    }
};

TEST_F(CompetitiveEnrolment, TheOrderPickerListsTheAdmissionOrdersOfTheYearsWindow)
{
    QString listed;
    // The query is built for year 901 and run here as a subquery, so its columns must keep exactly
    // these captions.
    const QString sql = CompetitiveOrdersSQL(901);
    listed = scalar(QStringLiteral("SELECT string_agg(\"Номер приказа\" || '/' || \"Дата приказа\" || '/' || \"Название\", "
                                   "',') FROM (") + sql + QStringLiteral(") o"));
    // The school year begins on 1 September 2025: from 1 May 2025 to 1 January 2026.
    EXPECT_EQ(listed, QStringLiteral("П-15/2025-07-25/О зачислении кандидатов,П-16/2025-07-28/О зачислении иностранных "
                                     "кандидатов"));
}

TEST_F(CompetitiveEnrolment, RefusalsAndCancelWriteNothing)
{
    const int a = applicant(QStringLiteral("Волков"), 907, QStringLiteral("gpp, child_mark_russ"), QStringLiteral("1, 90"));
    // Already enrolled; the mark of 80 puts him in row 1, below the one with 90.
    const int enrolled = applicant(QStringLiteral("Зайцев"), 907, QStringLiteral("gpp, child_mark_russ"), QStringLiteral("1, 80"));
    run(QStringLiteral("UPDATE xp_applicant SET isstudent = 1 WHERE xp_key = %1").arg(enrolled));
    Q_UNUSED(a);
    TCompetitiveListForm *f = loaded();
    ASSERT_EQ(f->Grid->GetRowsCount(), 2);
    const int before = persons();
    bool asked = false;
    // An empty text is the answer of a cancelled picker. The flag tells whether the form got as
    // far as asking.
    f->RunOrderPicker = [&](const QString &) {
        asked = true;
        return QString();
    };
    // One enrolled applicant among the marked ones refuses the whole choice, and before the order
    // is asked for.
    select(f, {0, 1});
    EXPECT_EQ(boxes([&] { f->btnEnrollClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Среди отмеченных записей имеются записи со статусом \"Личн. дело создано\".")});
    EXPECT_FALSE(asked);
    // Row 0 alone is acceptable, so the picker opens; cancelling it ends the run without a message
    // or a new person.
    select(f, {0});
    EXPECT_EQ(boxes([&] { f->btnEnrollClick(); }), QStringList());
    EXPECT_TRUE(asked);
    EXPECT_EQ(persons(), before);
    // With no rows there is no selection either, which gives the other refusal.
    f->Grid->Clear();
    EXPECT_EQ(boxes([&] { f->btnEnrollClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Не отмечено ни одной записи.")});
}

// Follows one applicant with data in every side table and one with almost none through a single
// enrolment, then compares what was written table by table.
TEST_F(CompetitiveEnrolment, EachApplicantBecomesALearnerWithHisRecords)
{
    // The earlier person: a personal file with a birthplace, two mother rows.
    const int earlier = scalar(QStringLiteral("INSERT INTO people (lastname, firstname) VALUES ('Волков', 'Иван') RETURNING "
                                              "mid"))
                            .toInt();
    // The two rows differ in the mother's maiden name and in how the relationship is written,
    // "Мать" and "мать". Both must be recognised as the mother.
    run(QStringLiteral("INSERT INTO xp_personal_file (mid, birthplace, inn) VALUES (%1, 'г. Тверь', '690000000001'); "
                       "INSERT INTO xp_personal_file_family (mid, lastname, firstname, relationship, health, maidenname) "
                       "VALUES (%1, 'Волкова', 'Анна', 'Мать', 'здорова', 'Соколова'), (%1, 'Волкова', 'Анна', 'мать', "
                       "'здорова', 'Орлова');")
            .arg(earlier));
    // old_mid links the applicant to the earlier person. The mother has a workplace here, the
    // trustee only a surname, and no father is given, so each way of building a family row occurs.
    // The cause 801 must be gone after enrolment.
    const int k = applicant(QStringLiteral("Волков"), 907,
                            QStringLiteral("gpp, child_mark_russ, old_mid, mother_lastname, mother_firstname, mother_work, "
                                           "trustee_lastname, sex, post_addr, causefailureid, documentseria, "
                                           "child_military_number"),
                            QStringLiteral("1, 90, %1, 'Волкова', 'Анна', 'Школа № 4', 'Лисин', 'мужской', 'г. Тверь, ул. "
                                           "Советская, д. 5', 801, '2819', 'Ж-123'")
                                .arg(earlier));
    // Nothing but a mark: no earlier person, no parents, no side tables.
    const int k2 = applicant(QStringLiteral("Зуев"), 907, QStringLiteral("gpp, child_mark_russ"), QStringLiteral("1, 80"));
    // Side tables refer to the applicant by his key in mid. In documents and addresses, directory
    // 1 marks an applicant's row and 0 a learner's, so the row "чужой" under the same number
    // belongs to someone else and must not be copied. The family row "МАТЬ" repeats the mother
    // known from the card and must not become a third one.
    run(QStringLiteral("UPDATE preparation_structure SET listener_category = 7 WHERE ps_id = 904; "
                       "INSERT INTO xp_applicant_file_lang (mid, course_name) VALUES (%1, 'Английский язык'); "
                       "INSERT INTO xp_applicant_file_privilege (mid, PrivilegeCode, PrivilegeName, Additional) VALUES "
                       "(%1, '03', 'Ветераны боевых действий', 'РМ № 1'); "
                       "INSERT INTO xp_documents (mid, directory, doc_type, seria, \"number\") VALUES (%1, 1, 1, '2819', "
                       "'554433'), (%1, 0, 1, '0000', 'чужой'); "
                       "INSERT INTO xp_personal_address (mid, directory, address_type, full_address) VALUES (%1, 1, 1, "
                       "'г. Тверь'); "
                       "INSERT INTO xp_applicant_edu_osn (mid, name) VALUES (%1, 'Школа № 4'); "
                       "INSERT INTO xp_applicant_stag (mid, name) VALUES (%1, 'в/ч 54321'); "
                       "INSERT INTO xp_applicant_awards (mid, name) VALUES (%1, 'Медаль'); "
                       "INSERT INTO xp_applicant_family (mid, lastname, firstname, relationship) VALUES (%1, 'Волков', "
                       "'Павел', 'брат'), (%1, 'Волкова', 'Анна', 'МАТЬ');")
            .arg(k));
    TCompetitiveListForm *f = loaded();
    ASSERT_EQ(f->Grid->GetRowsCount(), 2);
    QString offered;
    // Returns order 9901 and keeps the query, which is compared below with the one for the chosen
    // year.
    f->RunOrderPicker = [&](const QString &SQL) {
        offered = SQL;
        return QStringLiteral("9901");
    };
    // Marked from the bottom up: the result must not depend on the order of marking.
    select(f, {1, 0});
    EXPECT_EQ(boxes([&] { f->btnEnrollClick(); }, {QStringLiteral("Ок")}), QStringList{QStringLiteral("Выполнено.")});
    EXPECT_EQ(offered, CompetitiveOrdersSQL(901));
    // Enrolment writes the new person's number into the applicant's id; the checks below start
    // from it.
    const int m = scalar(QStringLiteral("SELECT id FROM xp_applicant WHERE xp_key = %1").arg(k)).toInt();
    ASSERT_GT(m, 0);
    // Fills %1 with the person and %2 with the applicant's key. In the joined texts concat_ws
    // leaves NULL out but keeps an empty text, so two bars side by side mean an empty value and
    // not a missing one.
    auto one = [&](const QString &Sql) { return scalar(Sql.arg(m).arg(k)); };
    // Both logins are asked for as "not NULL", since their text is not fixed by the test.
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', lastname, firstname, patronymic, category, login IS NOT NULL, "
                                 "login_parent IS NOT NULL) FROM people WHERE mid = %1")),
              QStringLiteral("Волков|Иван|Сергеевич|1|t|t"));
    // The file from the applicant, completed from the earlier person's.
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', applicantid = %2, number, residingaddress, category, sex, "
                                 "resultincluding, documentseria, birthplace, inn) FROM xp_personal_file WHERE mid = %1")),
              QStringLiteral("t|Ж-123|г. Тверь, ул. Советская, д. 5|7|мужской|зачислен|2819||690000000001"));
    // One mother row per earlier one, the trustee without them, no father.
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(concat_ws('/', relationship, lastname, firstname, workplace, "
                                 "maidenname), ',' ORDER BY relationship, maidenname) FROM xp_personal_file_family WHERE "
                                 "mid = %1")),
              QStringLiteral("брат/Волков/Павел,мать/Волкова/Анна/Школа № 4/Орлова,мать/Волкова/Анна/Школа № 4/Соколова,"
                             "опекун/Лисин"));
    // Each inner select may return one row at most, or the server raises an error, so this also
    // shows that nothing was copied twice. The document is 554433 from the applicant's own row,
    // and the copies carry directory 0.
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', (SELECT string_agg(course_name, ',') FROM xp_personal_file_lang "
                                 "WHERE mid = %1), (SELECT PrivilegeName || '/' || Additional FROM "
                                 "xp_personal_file_privilege WHERE mid = %1), (SELECT seria || '/' || \"number\" FROM "
                                 "xp_documents WHERE mid = %1 AND directory = 0), (SELECT full_address FROM "
                                 "xp_personal_address WHERE mid = %1 AND directory = 0), (SELECT name FROM "
                                 "xp_teacher_edu_osn WHERE mid = %1), (SELECT name FROM xp_teacher_stag WHERE mid = %1), "
                                 "(SELECT name FROM xp_teacher_awards WHERE mid = %1))")),
              QStringLiteral("Английский язык|Ветераны боевых действий/РМ № 1|2819/554433|г. Тверь|Школа № 4|в/ч "
                             "54321|Медаль"));
    // One registered entry as a student, the applicant marked as enrolled, and his cause of
    // refusal cleared from 801 to NULL.
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', (SELECT count(*) FROM students WHERE mid = %1 AND registered = "
                                 "1), isstudent, coalesce(causefailureid::text, 'NULL')) FROM xp_applicant WHERE xp_key = "
                                 "%2")),
              QStringLiteral("1|1|NULL"));
    // The date is the day the order takes effect, 1 August, and not the 25 July on which it was
    // signed.
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', xp_date, s.name, prikaz, cid, order_id) FROM groupuser_transfer t "
                                 "JOIN xp_status s ON s.xp_key = t.xp_status WHERE t.mid = %1")),
              QStringLiteral("2025-08-01|Зачислен в учебное заведение|П-15|-1|9901"));
    // The marks hang on the personal file and not on the person, hence the join.
    EXPECT_EQ(one(QStringLiteral("SELECT g.mark_russ FROM xp_personal_files_ege_grades g JOIN xp_personal_file pf ON "
                                 "pf.xp_pf_id = g.xp_pf_id WHERE pf.mid = %1")),
              QStringLiteral("90"));
    // The second applicant of the same run got a person of his own as well.
    const int m2 = scalar(QStringLiteral("SELECT id FROM xp_applicant WHERE xp_key = %1").arg(k2)).toInt();
    ASSERT_GT(m2, 0);
    // No parents' data: no family rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_personal_file_family WHERE mid = %1").arg(m2)),
              QStringLiteral("0"));
    // Reloaded: both now show their files.
    EXPECT_EQ(column(f, f->StatusColumn), (QStringList{"Личн. дело создано", "Личн. дело создано"}));
}

// The parents' subject, district and rank are keys on the card: the family
// rows get their names, as the learner's family form stores them; the
// longest institution the card takes is kept.
TEST_F(CompetitiveEnrolment, TheParentsKeysBecomeTheirNamesAndTheInstitutionIsKept)
{
    // The second district has a code and the first has none, so both ways of writing a district's
    // name occur. The rows are removed first, so that repeated runs do not meet their own keys.
    run(QStringLiteral("DELETE FROM military_rank WHERE id_mil_rank >= 900; DELETE FROM xp_subjects WHERE idsubject >= 900; "
                       "INSERT INTO military_rank (id_mil_rank, name) VALUES (901, 'Капитан'), (902, 'Майор'); "
                       "INSERT INTO xp_subjects (idsubject, subject) VALUES (901, 'Рязанская область'), (902, 'Тверская "
                       "область'); "
                       "INSERT INTO militarydistrict (mdid, name, SVOCode) VALUES (902, 'Южный военный округ', '03');"));
    // 255 letters, which take 510 bytes in UTF-8: the limit has to count characters and not bytes.
    const QString school = QString(255, QChar(u'ш'));
    // Mother, father and trustee are given by keys in different combinations: the mother has no
    // rank, the trustee nothing but a rank. A key mixed up between the parents would show as a
    // wrong name.
    const int k = applicant(QStringLiteral("Воронов"), 907,
                            QStringLiteral("gpp, child_mark_russ, sex, category_aplicant, education_level, idcountry, "
                                           "mother_lastname, mother_subject, mother_military_district, father_lastname, "
                                           "father_subject, father_military_district, father_military_rank, "
                                           "trustee_lastname, trustee_military_rank"),
                            QStringLiteral("1, 90, 'мужской', '%1', 2562, 1, 'Воронова', 902, 901, 'Воронов', 901, 902, "
                                           "902, 'Лисин', 901")
                                .arg(ApplicantCategories().at(0)));
    // Done before the list is loaded, so that the enrolment finds the institution already saved.
    typeInstitution(k, school);
    TCompetitiveListForm *f = loaded();
    // The list is shown because its button is clicked with the mouse further down instead of
    // through its handler.
    f->show();
    ASSERT_EQ(f->Grid->GetRowsCount(), 1);
    f->RunOrderPicker = [](const QString &) { return QStringLiteral("9901"); };
    select(f, {0});
    // A disabled button would ignore the click, and the test would fail on the missing message
    // without showing why.
    ASSERT_TRUE(f->btnEnroll->isEnabled());
    EXPECT_EQ(boxes([&] { QTest::mouseClick(f->btnEnroll, Qt::LeftButton); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Выполнено.")});
    const int m = scalar(QStringLiteral("SELECT id FROM xp_applicant WHERE xp_key = %1").arg(k)).toInt();
    ASSERT_GT(m, 0);
    // Sorted by relationship, so the trustee stands between mother and father. Missing values are
    // skipped by concat_ws: the trustee's rank follows the relationship directly. District 902
    // carries its code in brackets.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('/', relationship, subjectfederation, militarydistrict, "
                                    "militaryrank), ',' ORDER BY relationship) FROM xp_personal_file_family WHERE mid = %1")
                         .arg(m)),
              QStringLiteral("мать/Тверская область/Западный военный округ,опекун/Капитан,отец/Рязанская область/Южный "
                             "военный округ [03]/Майор"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"EducationalInstitutionName\" FROM xp_personal_file WHERE mid = %1").arg(m)),
              school);
}

// An applicant whose stored number the learner's file would refuse (kept
// from before the card checked it) stops the run before the order is asked
// for, named with the field; no applicant of the run is enrolled.
TEST_F(CompetitiveEnrolment, AnApplicantWithAWrongNumberIsNamedAndNothingIsEnrolled)
{
    // One wrong value per case, with the message expected for it. The first inn is too short; the
    // second has twelve digits but ends in 89 where the check digits give 03. For the INILA
    // 123-456-789 the weighted sum is 165, and 165 - 101 = 64, so 01 is wrong. The institution is
    // one letter over the limit.
    const struct
    {
        const char *column, *value, *message;
    } cases[] = {
        {"inn", "'12345'", "ИНН указан неправильно"},
        {"inn", "'770123456789'", "ИНН указан неправильно"},
        {"INILA", "'123-456-789 01'", "СНИЛС указан неправильно"},
        {"MIdN", "'1234567890123'", "Некорректный ВИН"},
        {"child_edu", "repeat('ш', 256)", "Наименование учебного заведения длиннее 255 символов"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        // Each case starts from an empty table, so the list holds exactly the two applicants
        // inserted below.
        run(QStringLiteral("DELETE FROM xp_applicant"));
        // His numbers have the right check digits, 03 and 64, so he would pass if he were alone.
        const int good = applicant(QStringLiteral("Авдеев"), 907, QStringLiteral("gpp, child_mark_russ, inn, INILA"),
                                   QStringLiteral("1, 90, '770123456703', '123-456-789 64'"));
        // The value is a piece of SQL with its own quotes, which lets the last case have the
        // server build 256 letters. It is read as UTF-8 because of the Cyrillic letter in it.
        const int wrong = applicant(QStringLiteral("Борисов"), 907,
                                    QStringLiteral("gpp, child_mark_russ, ") + QString::fromLatin1(c.column),
                                    QStringLiteral("1, 80, ") + QString::fromUtf8(c.value));
        TCompetitiveListForm *f = loaded();
        f->show();
        ASSERT_EQ(f->Grid->GetRowsCount(), 2);
        // Counts the calls of the picker: the numbers have to be checked before the user is asked
        // for an order.
        int asked = 0;
        f->RunOrderPicker = [&](const QString &) {
            ++asked;
            return QStringLiteral("9901");
        };
        // The good applicant stands first. If numbers were checked one by one during the run, he
        // would be enrolled before the wrong one was found.
        select(f, {0, 1});
        const int before = persons();
        EXPECT_EQ(boxes([&] { QTest::mouseClick(f->btnEnroll, Qt::LeftButton); }, {QStringLiteral("Ок")}),
                  QStringList{QStringLiteral("Зачисление не выполнено:\r\nБорисов Иван Сергеевич: ")
                              + QString::fromUtf8(c.message)});
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(persons(), before);
        // In order of the keys: neither of the two is marked as enrolled.
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(coalesce(isstudent, 0)::text, ',' ORDER BY xp_key) FROM "
                                        "xp_applicant WHERE xp_key IN (%1, %2)")
                             .arg(good)
                             .arg(wrong)),
                  QStringLiteral("0,0"));
    }
}

// Each applicant is enrolled as a unit. The failure is placed in the middle of three, so one
// result before it and one after it can be compared.
TEST_F(CompetitiveEnrolment, AFailureRollsBackItsApplicantAndStopsTheRun)
{
    const int first = applicant(QStringLiteral("Авдеев"), 907, QStringLiteral("gpp, child_mark_russ"), QStringLiteral("1, 90"));
    const int second = applicant(QStringLiteral("Борисов"), 907, QStringLiteral("gpp, child_mark_russ"), QStringLiteral("1, 80"));
    const int third = applicant(QStringLiteral("Власов"), 907, QStringLiteral("gpp, child_mark_russ"), QStringLiteral("1, 70"));
    // The row is harmless in the applicant's table and fails only when it is copied into the
    // learner's, when the enrolment of the second applicant has already begun.
    run(QStringLiteral("INSERT INTO xp_applicant_stag (mid, name) VALUES (%1, 'Сбой')").arg(second));
    // Makes the server refuse that one name.
    run(QStringLiteral("ALTER TABLE xp_teacher_stag ADD CONSTRAINT stag_refused CHECK (name <> 'Сбой');"));
    // The constraint stays in the table after the test's own rows are gone, so it is dropped on
    // any way out, a failed ASSERT included.
    const auto drop = qScopeGuard([this] { run(QStringLiteral("ALTER TABLE xp_teacher_stag DROP CONSTRAINT stag_refused;")); });
    TCompetitiveListForm *f = loaded();
    ASSERT_EQ(f->Grid->GetRowsCount(), 3);
    // This order has no date of effect, which the last check needs.
    f->RunOrderPicker = [](const QString &) { return QStringLiteral("9902"); };
    select(f, {0, 1, 2});
    const int before = persons();
    // The error leaves the handler, so the message "Выполнено." does not appear either.
    EXPECT_THROW(f->btnEnrollClick(), std::exception);
    // The first applicant's person stays; the one begun for the second is rolled back.
    EXPECT_EQ(persons(), before + 1);
    // Enrolled or not, linked to a person or not, and the number of personal files. "1|t|1" is a
    // finished enrolment, "0|f|0" one that left no trace. Both %1 marks are filled by the one arg
    // call.
    auto state = [&](int Key) {
        return scalar(QStringLiteral("SELECT concat_ws('|', isstudent, coalesce(id, 0) > 0, (SELECT count(*) FROM "
                                     "xp_personal_file WHERE applicantid = %1)) FROM xp_applicant WHERE xp_key = %1")
                          .arg(Key));
    };
    EXPECT_EQ(state(first), QStringLiteral("1|t|1"));
    EXPECT_EQ(state(second), QStringLiteral("0|f|0"));
    // He comes after the failure and was not tried.
    EXPECT_EQ(state(third), QStringLiteral("0|f|0"));
    // No reload: the rows still read as before.
    EXPECT_EQ(column(f, f->StatusColumn), (QStringList{"Личн. дела нет", "Личн. дела нет", "Личн. дела нет"}));
    // The movement takes the order's date when it has no date of effect.
    EXPECT_EQ(scalar(QStringLiteral("SELECT xp_date FROM groupuser_transfer t JOIN xp_applicant a ON a.id = t.mid WHERE "
                                    "a.xp_key = %1")
                         .arg(first)),
              QStringLiteral("2025-07-28"));
}

TEST_F(CompetitiveEnrolment, AnApplicantEnrolledMeanwhileIsNotEnrolledAgain)
{
    // Qualifies when the list is loaded, so his row says that he has no personal file.
    const int key = applicant(QStringLiteral("Галкин"), 907, QStringLiteral("gpp, child_mark_russ"), QStringLiteral("1, 90"));
    TCompetitiveListForm *f = loaded();
    ASSERT_EQ(f->Grid->GetRowsCount(), 1);
    // Another workstation enrolled him after this list was loaded.
    run(QStringLiteral("UPDATE xp_applicant SET isstudent = 1 WHERE xp_key = %1").arg(key));
    // An order is given, so a cancelled picker cannot be the reason why nothing is written.
    f->RunOrderPicker = [](const QString &) { return QStringLiteral("9901"); };
    select(f, {0});
    const int before = persons();
    // The row on the screen still allows the enrolment, so the refusal has to come from the state
    // in the store at the moment of writing.
    EXPECT_THROW(f->btnEnrollClick(), std::exception);
    // The person must not be left behind by the refused attempt.
    EXPECT_EQ(persons(), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM xp_personal_file WHERE applicantid = %1").arg(key)),
              QStringLiteral("0"));
}

} // namespace

namespace {

// Catches the reports instead of printing them. A test presses a report button, the signing dialog
// is handled by a lambda, and then the report's name, its variables and the filled table can be
// compared.
class CompetitiveReports : public CompetitiveList
{
protected:
    void SetUp() override
    {
        CompetitiveList::SetUp();
        // Keeps the names in order and copies the variables out. A report may come without
        // parameters, hence the check. A later report replaces variables of the same name.
        m_shell.Printer = [this](const xp::TReportRequest &R) {
            m_printed << R.Name;
            if (R.Params)
                for (int i = 0; i < R.Params->Count(); ++i)
                    m_variables.insert(R.Params->Name(i), R.Params->Value(i));
        };
        // A rank with a short title, used for the line that names an applicant with his rank.
        run(QStringLiteral("DELETE FROM military_rank WHERE id_mil_rank = 9901; INSERT INTO military_rank (id_mil_rank, "
                           "name, middle_short_title) VALUES (9901, 'старший лейтенант', 'ст. л-т');"));
    }
    // The printer refers to this fixture, so it is taken out before the fixture goes.
    void TearDown() override
    {
        m_shell.Printer = nullptr;
        CompetitiveList::TearDown();
    }
    // The competitive list of one applicant, for the report Name whose first
    // signer holds the commission number 7.
    TCompetitiveListForm *signedListForm(const QString &Name, int &Report)
    {
        // Handed back by reference. An unknown report gives 0, which the callers rule out with
        // ASSERT_GT before they use it.
        Report = scalar(QStringLiteral("SELECT xp_rpt_id FROM xp_report WHERE name = '%1'").arg(Name)).toInt();
        // Replaces the report's signers by a single one whose role is "7", the text that the
        // signing dialog shows as the commission number.
        run(QStringLiteral("DELETE FROM xp_report_signatures WHERE report = %1; INSERT INTO xp_report_signatures (report, "
                           "signpost, signmid, sorting, signrole, signtype) VALUES (%1, 0, 0, 1, '7', 'Приемная комиссия');")
                .arg(Report));
        applicant(QStringLiteral("Орлов"), 901, QStringLiteral("theoretical_part"), QStringLiteral("40"));
        TCompetitiveListForm *f = form();
        // The filters are set but the list is not refreshed: the report is filled from the filters
        // and not from the rows on the screen. The dates follow the year, because choosing the
        // year sets them.
        SelectComboByKey(f->edtStudyYear, 901);
        SelectComboByKey(f->comboEducationProgram, 1);
        f->edtDateFrom->setDate(QDate(2025, 6, 1));
        f->edtDateTo->setDate(QDate(2025, 7, 31));
        return f;
    }
    // ReportTable lives on the form's connection.
    QStringList report(const QString &Columns)
    {
        QStringList rows;
        // Joins the wanted columns into one text per row. concat_ws drops NULL, which would shift
        // the columns after it, so a column that may be NULL needs a coalesce from the caller.
        const auto q = dm().CreateDataSetFromSQL(QStringLiteral("SELECT concat_ws('|', ") + Columns +
                                                 QStringLiteral(") FROM ReportTable ORDER BY fio"));
        for (q->First(); !q->Eof(); q->Next())
            rows << q->Fields()[0]->AsString();
        return rows;
    }
    // The signing dialog shown and closed with the window's button.
    TCompetitiveListForm *reportForm()
    {
        // For tests that do not look at the signing: the dialog is closed without being signed,
        // and the report is still printed.
        TCompetitiveListForm *f = form();
        f->RunSignDialog = [this](TCompetitiveSignForm &D) {
            D.show();
            // Noted so that a test can compare the name on the dialog with the report printed
            // after it.
            m_signed << D.ReportName;
            D.close();
        };
        return f;
    }
    // Names of the printed reports and of those offered for signing, in the order of the calls.
    QStringList m_printed, m_signed;
    // The variables received so far, by name.
    QHash<QString, QVariant> m_variables;
};

TEST_F(CompetitiveReports, TheCompetitiveTableHoldsEachGroupsExams)
{
    // 909 shares 907's direction: its own plan has no pass grades (Russian,
    // mathematics, physics with 1) and the direction's plan adds geography.
    run(QStringLiteral("INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization) VALUES (909, "
                       "'11.05.09', 'Радиоразведка', 905, 'РЭБ'); UPDATE militaryprofession SET specialization = 'Связь' "
                       "WHERE mpid = 907;"));
    // Seven places for 909 itself. With the five of the plan for the whole direction that makes
    // 12, while 907 has 20 + 10 + 5 = 35.
    plan(901, "2025-06-01", "2025-07-31", QStringLiteral("909"), 905, 7);
    const QString cols = QStringLiteral("gpp, child_mark_russ, child_mark_math, child_mark_phys, child_mark_geog, phis_pod, "
                                        "child_mark_individual_progress, rank");
    // 70 + 60 + 50 with 5 for physical training and 2 for individual progress gives 187. The 10 in
    // physics is not part of it. Every mark reaches its minimum, so the exams are passed.
    applicant(QStringLiteral("Акимов"), 907, cols,
              QStringLiteral("1, 70, 60, 10, 50, 5, 2, 9901"));
    // The 0 in mathematics is below 40, so that subject is listed as failed; the sum is still
    // formed: 70 + 50 + 5 = 125.
    applicant(QStringLiteral("Бобров"), 907, cols, QStringLiteral("2, 70, 0, 10, 50, 5, 0, NULL"));
    // Four exams: 40 + 45 + 50 + 20 = 155. Three of them need just 1, but geography asks for 25
    // and he has 20.
    applicant(QStringLiteral("Вишняков"), 909, cols, QStringLiteral("1, 40, 45, 50, 20, 0, 0, NULL"));
    // Refused or with a refusal reason: not printed.
    const int refused = applicant(QStringLiteral("Гончаров"), 907, cols, QStringLiteral("1, 90, 90, 90, 90, 0, 0, NULL"));
    // He has the best marks, so his absence from the table can only come from the refused state.
    run(QStringLiteral("UPDATE xp_applicant SET state = 3 WHERE xp_key = %1").arg(refused));
    TCompetitiveListForm *f = reportForm();
    SelectComboByKey(f->edtStudyYear, 901);
    SelectComboByKey(f->comboEducationProgram, 2);
    f->edtDateFrom->setDate(QDate(2025, 6, 1));
    f->edtDateTo->setDate(QDate(2025, 7, 31));
    f->btnCompetitiveClick();
    // The order of the columns is that of the expected texts. The number of exams differs inside
    // one table, 3 for 907 and 4 for 909, and the exams take the numbered places from the first.
    EXPECT_EQ(report(QStringLiteral("split_part(fio, ' ', 1), ExamCount, examOK, bad_exams, sum_grades, sum_prof_first, "
                                    "sum_prof_second, Exam_name1, Exam_pass1, Exam_grade1, Exam_name2, Exam_pass2, "
                                    "Exam_name3, Exam_pass3, Exam_name4, Exam_pass4, Exam_grade4, militaryprofession_specialization, "
                                    "amount_plan, gpp, level")),
              (QStringList{QStringLiteral("Акимов|3|t||187|60|0|Русский язык|30|70|Математика|40|География|25|(Связь)|35|I|2"),
                           QStringLiteral("Бобров|3|f|Математика|125|0|0|Русский язык|30|70|Математика|40|География|25|"
                                          "(Связь)|35|II|2"),
                           QStringLiteral("Вишняков|4|f|География|155|0|0|Русский язык|1|40|Математика|1|Физика|1|География|"
                                          "25|20|(РЭБ)|12|I|2")}));
    // The short title of the rank stands before the name. Compared for the first row, as the
    // others have no rank.
    EXPECT_EQ(report(QStringLiteral("fio_rank")).first(), QStringLiteral("ст. л-т Акимов Иван Сергеевич, 04.05.2007 г."));
    ASSERT_EQ(m_printed, QStringList{QStringLiteral("КОНКУРСНЫЙ СПИСОК (полная военно-специальная подготовка)")});
    EXPECT_EQ(m_variables.value(QStringLiteral("Name_Report")).toString(),
              QStringLiteral("КОНКУРСНЫЙ СПИСОК на зачисление кандидатов курсантами"));
    EXPECT_EQ(m_variables.value(QStringLiteral("Name_Report2")).toString(),
              QStringLiteral("на зачисление кандидатов курсантами в"));
    EXPECT_EQ(m_variables.value(QStringLiteral("Rep_level")).toString(),
              QStringLiteral("(полная военно-специальная подготовка)"));
    EXPECT_EQ(m_variables.value(QStringLiteral("SPO")).toInt(), 0);
    EXPECT_EQ(m_variables.value(QStringLiteral("Result_Field")).toString(), QStringLiteral("Решение приемной комиссии"));
    // The dialog was closed unsigned and the report has no number to take over, so the variable is
    // empty.
    EXPECT_EQ(m_variables.value(QStringLiteral("Commission_Num")).toString(), QString());
    // The dialog came up once, and for the same report that was printed.
    EXPECT_EQ(m_signed, m_printed);
}

TEST_F(CompetitiveReports, TheSigningDialogKeepsTheCommissionNumberAsTheFirstSignersRole)
{
    const QString name = QStringLiteral("КОНКУРСНЫЙ СПИСОК (полная военно-специальная подготовка)");
    int report = 0;
    // Fills report as well, so it has to run before the check in the next line.
    TCompetitiveListForm *f = signedListForm(name, report);
    ASSERT_GT(report, 0);
    QString shownNumber;
    // Plays the user: reads the number offered, types another, sets the date and signs.
    f->RunSignDialog = [&](TCompetitiveSignForm &D) {
        D.show();
        // Kept for a check after the click; it has to be read before the new number is set.
        shownNumber = D.edtNumberComission->text();
        EXPECT_TRUE(D.SignaturesFrame->SignTypeColumn->Visible());
        D.edtNumberComission->setText(QStringLiteral("12"));
        D.SignaturesFrame->ReportSignDate->setDate(QDate(2026, 3, 5));
        // Signs through the handler of the dialog's button, which stores the entries before the
        // report is printed.
        D.AdvGlowButton1Click();
    };
    f->btnCompetitiveClick();
    EXPECT_EQ(shownNumber, QStringLiteral("7"));
    EXPECT_EQ(m_variables.value(QStringLiteral("Commission_Num")).toString(), QStringLiteral("12"));
    // The date 5 March 2026 is split for the title: the day as a number, the month as a word in
    // the genitive, the year with two digits.
    EXPECT_EQ(m_variables.value(QStringLiteral("Title_Date_Day")).toInt(), 5);
    EXPECT_EQ(m_variables.value(QStringLiteral("Title_Date_Month")).toString(), QStringLiteral("марта"));
    EXPECT_EQ(m_variables.value(QStringLiteral("Title_Date_Year")).toString(), QStringLiteral("26"));
    EXPECT_EQ(m_variables.value(QStringLiteral("Is_signed")).toString(), QStringLiteral("1"));
    EXPECT_EQ(m_variables.value(QStringLiteral("SPO")).toInt(), 2);
    // The signer's row now has role 12 instead of 7 and still its type; a second row would show as
    // another entry after a comma.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(signrole || '/' || signtype, ',') FROM xp_report_signatures WHERE "
                                    "report = %1")
                         .arg(report)),
              QStringLiteral("12/Приемная комиссия"));
    EXPECT_EQ(m_printed, QStringList{name});
}

// Minimised and restored, the signing dialog is as the user left it: the
// typed number is neither reloaded away nor lost at the signing.
TEST_F(CompetitiveReports, TheSigningDialogKeepsTheTypedNumberOverARestore)
{
    const QString name = QStringLiteral("КОНКУРСНЫЙ СПИСОК (полная военно-специальная подготовка)");
    // Stays 0 if the report is not found, and the test then stops below.
    int report = 0;
    TCompetitiveListForm *f = signedListForm(name, report);
    ASSERT_GT(report, 0);
    QString afterRestore;
    bool restored = false;
    f->RunSignDialog = [&](TCompetitiveSignForm &D) {
        D.show();
        // The window must really be on the screen before it can be minimised. A failed ASSERT
        // leaves the lambda alone; restored then stays false and the test fails after the click.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&D));
        ASSERT_EQ(D.edtNumberComission->text(), QStringLiteral("7"));
        D.edtNumberComission->setFocus();
        // Selects the old "7", so that typing replaces it; otherwise the digits would be added to
        // it.
        QTest::keyClick(D.edtNumberComission, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(D.edtNumberComission, QStringLiteral("15"));
        // Restoring shows the window once more. If that loaded the signers again, the stored 7
        // would come back over the typed 15.
        restored = xp::testing::minimiseAndRestore(&D);
        afterRestore = D.edtNumberComission->text();
        // Signed with a real click after the restore, so the typed number has to reach both the
        // report and the store.
        QTest::mouseClick(D.AdvGlowButton1, Qt::LeftButton);
    };
    f->btnCompetitiveClick();
    EXPECT_TRUE(restored);
    EXPECT_EQ(afterRestore, QStringLiteral("15")) << "the restore reloaded the signers";
    EXPECT_EQ(m_variables.value(QStringLiteral("Commission_Num")).toString(), QStringLiteral("15"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(signrole || '/' || signtype, ',') FROM xp_report_signatures WHERE "
                                    "report = %1")
                         .arg(report)),
              QStringLiteral("15/Приемная комиссия"));
}

TEST_F(CompetitiveReports, OfficersHaveNoExamsAndTheirTestTotal)
{
    // 40 + 35 = 75 from the two test parts. The 90 in Russian and the 10 for physical training
    // must not be added.
    applicant(QStringLiteral("Орлов"), 901, QStringLiteral("theoretical_part, practical_part, phis_pod, child_mark_russ"),
              QStringLiteral("40, 35, 10, 90"));
    TCompetitiveListForm *f = reportForm();
    SelectComboByKey(f->edtStudyYear, 901);
    // Fills the table directly, without the dialog and the printing.
    f->FillCompetitiveReportTable(QDate(2025, 6, 1), QDate(2025, 7, 31), 901, 1, 0, 0);
    // An officer has no exams, so the first exam's name is NULL and is turned into "-" to keep its
    // place in the joined text. The group is an empty text and shows as the closing bar.
    EXPECT_EQ(report(QStringLiteral("ExamCount, examOK, bad_exams, sum_grades, VOExamSumm, coalesce(Exam_name1, '-'), gpp")),
              QStringList{QStringLiteral("0|t||75|75|-|")});
    // The titles need no form: they are written into a parameter list of the test's own. The
    // second call replaces those of the first.
    TxpMemParamManager v;
    SetCompetitiveReportTitles(v, 4, false);
    EXPECT_EQ(v.GetParam(QStringLiteral("SPO")).toInt(), 2);
    EXPECT_EQ(v.GetParam(QStringLiteral("Name_Report2")).toString(),
              QStringLiteral("НА ЗАЧИСЛЕНИЕ КАНДИДАТОВ ИЗ ЧИСЛА ОФИЦЕРОВ СЛУШАТЕЛЯМИ В"));
    SetCompetitiveReportTitles(v, 3, true);
    EXPECT_EQ(v.GetParam(QStringLiteral("SPO")).toInt(), 1);
    EXPECT_EQ(v.GetParam(QStringLiteral("Name_Report1")).toString(), QStringLiteral("СПИСОК КАНДИДАТОВ,"));
    EXPECT_EQ(v.GetParam(QStringLiteral("Rep_level")).toString(), QStringLiteral("(средняя военно-специальная подготовка)"));
}

TEST_F(CompetitiveReports, ASeventhExamIsRefusedByTheServer)
{
    // Another plan for 907. The exams of all plans that apply are put together, and Russian,
    // mathematics and geography are there already.
    const int p = plan(901, "2025-06-01", "2025-07-31", QStringLiteral("907"), 905, 3);
    // Adds four subjects to those three, which makes seven, one more than the report takes.
    run(QStringLiteral("INSERT INTO receive_pass_grade (planid, phys_pass, info_pass, hist_pass, lang_pass) VALUES (%1, 10, "
                       "10, 10, 10);")
            .arg(p));
    applicant(QStringLiteral("Акимов"), 907, QStringLiteral("gpp"), QStringLiteral("1"));
    TCompetitiveListForm *f = reportForm();
    SelectComboByKey(f->edtStudyYear, 901);
    SelectComboByKey(f->comboEducationProgram, 2);
    f->edtDateFrom->setDate(QDate(2025, 6, 1));
    f->edtDateTo->setDate(QDate(2025, 7, 31));
    // The error comes while the table is being filled, before the report is handed to the printer.
    EXPECT_THROW(f->btnCompetitiveClick(), std::exception);
    EXPECT_EQ(m_printed, QStringList());
}

TEST_F(CompetitiveReports, TheRefusedListNeedsItsRightAndSkipsEnrolledApplicants)
{
    const QString cols = QStringLiteral("gpp, child_mark_russ, child_mark_math, state, causefailure, causefailureid");
    // Carries the refusal both as free text and as cause 801. The report shows the two in separate
    // columns.
    applicant(QStringLiteral("Дёмин"), 907, cols, QStringLiteral("1, 50, 40, 3, 'по здоровью', 801"));
    // Refused as well, but enrolled below: the enrolment takes him off the list although his state
    // is still 3.
    const int enrolled = applicant(QStringLiteral("Ежов"), 907, cols, QStringLiteral("1, 60, 40, 3, 'отказ', 804"));
    run(QStringLiteral("UPDATE xp_applicant SET isstudent = 1 WHERE xp_key = %1").arg(enrolled));
    // Not refused at all, so he must be missing too.
    applicant(QStringLiteral("Жилин"), 907, cols, QStringLiteral("1, 60, 40, 0, NULL, NULL"));
    TCompetitiveListForm *f = reportForm();
    // A year without a level: this report needs no choice of level.
    SelectComboByKey(f->edtStudyYear, 901);
    f->edtDateFrom->setDate(QDate(2025, 6, 1));
    f->edtDateTo->setDate(QDate(2025, 7, 31));
    // The right is looked up under the name of the report itself. "Нет" must stop the handler
    // before anything is printed.
    m_access.Levels.insert(QStringLiteral("СПИСОК кандидатов, которым отказано в приеме"), QStringLiteral("Нет"));
    EXPECT_EQ(boxes([&] { f->btnDropoutsClick(); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Вы не имеете права составлять данный отчёт.")});
    EXPECT_EQ(m_printed, QStringList());
    m_access.Levels.insert(QStringLiteral("СПИСОК кандидатов, которым отказано в приеме"), QStringLiteral("Полный"));
    f->btnDropoutsClick();
    // 50 + 40 = 90, with 0 for physics. The third exam here is physics, where the competitive
    // table for the same speciality has geography.
    EXPECT_EQ(report(QStringLiteral("fio, status, causefailure, sum_grades, ExamCount, Exam_name3, Exam_grade2")),
              QStringList{QStringLiteral("Дёмин Иван Сергеевич, 04.05.2007 г.|по здоровью|Не годен по состоянию здоровья|90|3|Физика|40")});
    ASSERT_EQ(m_printed, QStringList{QStringLiteral("СПИСОК кандидатов, которым отказано в приеме")});
    EXPECT_EQ(m_variables.value(QStringLiteral("Result_Field")).toString(), QStringLiteral("Причины отказа"));
    EXPECT_EQ(m_variables.value(QStringLiteral("Name_Report2")).toString(), QStringLiteral("КОТОРЫМ ОТКАЗАНО В ПРИЕМЕ В"));
}

} // namespace
