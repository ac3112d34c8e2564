// The frame of the practice results: its cascade of lists, the ready state
// of the print button, the checks and the data of the build.
#include "FramePageTest.h"

#include "StatementRecorder.h"
#include "rptpracticeresultunit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"


namespace {

const QString kPracticeCaption = QStringLiteral("Результаты проведения практики (стажировки)");

// Three school years, the last without terms; a curriculum of the first and
// second intake with a practice in terms 1, 3 and 4 of the term list; 111 on
// the first course, 221 (its faculty through its cathedra) on the second, 311
// of a specialty without a curriculum.
const char *const kPracticeFixtureSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (1, '2025/2026', '2025-09-01', '2026-08-31'), (2, '2026/2027', '2026-09-01', '2027-08-31'),
  (3, '2027/2028', '2027-09-01', '2028-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (1, 'Осенний 2026', 2, '01.09.2026', '31.01.2027', 1), (2, 'Весенний 2027', 2, '01.02.2027', '30.06.2027', 1),
  (3, 'Осенний 2025', 1, '01.09.2025', '31.01.2026', 1), (4, 'Весенний 2026', 1, '01.02.2026', '30.06.2026', 1);
INSERT INTO educationyears (eyid, name, number) VALUES (1, '1 курс', 1), (2, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (1, 1, '1 семестр', 1, '1'), (2, 1, '2 семестр', 2, '2'), (3, 2, '3 семестр', 3, '3'), (4, 2, '4 семестр', 4, '4');
INSERT INTO faculty (idfaculty, faculty, state) VALUES
  (1, 'Командный факультет', 'Действующий'), (2, 'Инженерный факультет', 'Действующий'),
  (3, 'Факультет переподготовки', 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, faculty) VALUES (1, 'Кафедра связи', 2);
INSERT INTO groupname (gid, name, year, idfaculty, idcathedra, syid, f_militaryprofession) VALUES
  (1, '111', 1, 1, NULL, 1, 1), (2, '221', 2, NULL, 1, 2, 1), (3, '311', 1, 3, NULL, 1, 2);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (1, 2, '111', 1, 1), (2, 2, '221', 2, 1), (3, 2, '311', 1, 1), (1, 1, '111', 1, 1);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1, 1, 'Связь');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (1, 'План связи', 1);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (1, 1), (1, 2);
INSERT INTO courses (cid, title) VALUES
  (1, 'Ознакомительная практика'), (2, 'Войсковая стажировка'), (3, 'Преддипломная практика');
INSERT INTO q_demand_practice (q_demand_id, practice_type, cid, tlid, weeks_duration, study_place, hours) VALUES
  (1, 1, 1, 1, 2, 'Учебный центр', 108), (1, 2, 2, 3, 4, 'Войсковая часть', 216), (1, 3, 3, 4, 2, 'Кафедра', 108);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (201, 'Белов', 'Денис', 'Андреевич'), (202, 'Орлова', 'Елена', 'Игоревна');
INSERT INTO groupuser (mid, gid, cid) VALUES (201, 1, -1), (202, 1, -1);
INSERT INTO term_grades (jcid, mid, grade, trmid, cid, trmtid) VALUES (0, 201, '4', 1, 1, 7), (0, 201, '5', 1, 1, 7);
)SQL";

// The rows are loaded once for the suite, and both tests show the frame through show() and then
// drive its combos as a user would. The page, indicator, print button and recorded dialogs come
// from the base class.
class PracticeResultFrame : public xp::testing::FramePageTest
{
protected:
    // This static method hides the base one of the same name, so the base set-up has to be called
    // by hand, ahead of the fixture rows.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        LoadFixture(kPracticeFixtureSql);
    }
    // The button starts enabled on purpose: the disabled state expected right after show() then
    // has to come from showing the frame, not from the button's initial value.
    void SetUp() override
    {
        FramePageTest::SetUp();
        printButton.setEnabled(true);
    }
    // As the report centre asks for it: under its row number.
    TrptPracticeResult *show() { return ShowFrame<TrptPracticeResult>(kPracticeCaption, 158); }
    // The text must be in the list already, so a parent combo has to be chosen before its
    // dependants. ASSERT_GE needs a void function and leaves just this helper when it fails; the
    // calling test goes on.
    static void choose(TcxComboBox *Combo, const QString &Text)
    {
        const int index = Combo->findText(Text);
        ASSERT_GE(index, 0) << Text.toStdString();
        Combo->SetItemIndex(index);
    }
};

TEST_F(PracticeResultFrame, TheCascadeAndTheReadyState)
{
    TrptPracticeResult *f = show();
    ASSERT_TRUE(f);
    EXPECT_EQ(ComboTexts(f->cbSchoolYear), (QStringList{QStringLiteral("2027/2028"), QStringLiteral("2026/2027"),
                                                   QStringLiteral("2025/2026")}));
    // The year preselected is not the first of the list: 2027/2028 stands above it. The same holds
    // for the term, where the autumn one is selected although the spring one is listed first.
    EXPECT_EQ(f->cbSchoolYear->currentText(), QStringLiteral("2026/2027"));
    EXPECT_EQ(ComboTexts(f->cbSemester), (QStringList{QStringLiteral("Весенний 2027"), QStringLiteral("Осенний 2026")}));
    EXPECT_EQ(f->cbSemester->currentText(), QStringLiteral("Осенний 2026"));
    // The third faculty is left out, since its one group, 311, has specialty 2 and no curriculum
    // covers that. The engineering faculty is listed although 221 has no faculty of its own: it is
    // reached through cathedra 1.
    EXPECT_EQ(ComboTexts(f->cbFaculty), (QStringList{QStringLiteral("Все"), QStringLiteral("Инженерный факультет"),
                                                QStringLiteral("Командный факультет")}));
    EXPECT_FALSE(f->Ready);
    EXPECT_FALSE(printButton.isEnabled());

    // "Все" lists the practice groups of every faculty.
    f->cbFaculty->SetItemIndex(-1);
    // Going through -1 first makes the selection of entry 0 a real change of index, even if that
    // entry was already current.
    f->cbFaculty->SetItemIndex(0);
    EXPECT_EQ(ComboTexts(f->cbGroup), (QStringList{QStringLiteral("111"), QStringLiteral("221")}));
    choose(f->cbFaculty, QStringLiteral("Командный факультет"));
    EXPECT_EQ(ComboTexts(f->cbGroup), QStringList{QStringLiteral("111")});
    choose(f->cbGroup, QStringLiteral("111"));
    // 111 is a first-course group of intake 1, so the autumn term corresponds to term-list entry
    // 1. The curriculum's qualification demand has one practice there, course 1.
    EXPECT_EQ(ComboTexts(f->cbCourse), QStringList{QStringLiteral("Ознакомительная практика")});
    // A filled practice list is not enough: with one entry offered but none selected the frame
    // stays unready. Readiness and the print button change together on the selection below.
    EXPECT_FALSE(f->Ready);
    f->cbCourse->SetItemIndex(0);
    EXPECT_TRUE(f->Ready);
    EXPECT_TRUE(printButton.isEnabled());

    // The second course: term-list entry 3 in its first term, 4 in the second.
    choose(f->cbFaculty, QStringLiteral("Инженерный факультет"));
    // 221 is of intake 2, which shares curriculum 1 with 111, so the different practice comes from
    // the course number alone.
    choose(f->cbGroup, QStringLiteral("221"));
    EXPECT_EQ(ComboTexts(f->cbCourse), QStringList{QStringLiteral("Войсковая стажировка")});
    f->cbCourse->SetItemIndex(0);
    EXPECT_TRUE(f->Ready);
    // A change of term refills the practices for the group already chosen and drops the selected
    // practice, which takes the ready state away again.
    choose(f->cbSemester, QStringLiteral("Весенний 2027"));
    EXPECT_EQ(ComboTexts(f->cbCourse), QStringList{QStringLiteral("Преддипломная практика")});
    EXPECT_FALSE(f->Ready);

    // Another year: terms (its first, none being current) and faculties
    // anew, the group and practice lists kept, not ready.
    f->cbCourse->SetItemIndex(0);
    // The practice was selected just before, so the unready state checked below is the effect of
    // the year change and not a leftover of the term change.
    choose(f->cbSchoolYear, QStringLiteral("2025/2026"));
    EXPECT_EQ(f->cbSemester->currentText(), QStringLiteral("Весенний 2026"));
    // In 2025/2026 the group history has a row for 111 alone, so the engineering faculty drops
    // out. The group combo still shows 221, because a year change does not refill it.
    EXPECT_EQ(ComboTexts(f->cbFaculty), (QStringList{QStringLiteral("Все"), QStringLiteral("Командный факультет")}));
    EXPECT_EQ(f->cbGroup->currentText(), QStringLiteral("221"));
    EXPECT_FALSE(f->Ready);
    // A year without terms leaves the list empty.
    choose(f->cbSchoolYear, QStringLiteral("2027/2028"));
    EXPECT_EQ(f->cbSemester->count(), 0);
    EXPECT_FALSE(f->Ready);

    // Shown again for its row, the frame starts anew.
    ReportSystem().ShowFrame(158, page.get(), &indicator, &printButton);
    // The cast yields null if the current frame is of another type, hence the assertion before
    // use. From here on the test reads the new frame and no longer touches f.
    auto *again = dynamic_cast<TrptPracticeResult *>(ReportSystem().CurrentFrame());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->cbSchoolYear->currentText(), QStringLiteral("2026/2027"));
    // The group list is empty here, whereas the year change above kept 221 in it: showing the
    // frame resets more than changing the year does.
    EXPECT_EQ(again->cbGroup->count(), 0);
}

TEST_F(PracticeResultFrame, ChecksAndBuild)
{
    TrptPracticeResult *f = show();
    ASSERT_TRUE(f);
    // The list is cumulative: it covers the warnings since the dialogs began to be recorded, in
    // call order. One reading after three failed checks therefore also proves that each check
    // warned once.
    const auto warnings = [this] {
        QStringList found;
        for (const auto &call : m_dialogs.calls())
            if (call.operation == QStringLiteral("ShowWarning"))
                found << call.texts.join(u'|');
        return found;
    };
    // Group and practice are both missing here, yet the group is what gets reported: a check stops
    // at the first gap it finds.
    EXPECT_FALSE(f->CheckParams());
    f->cbFaculty->SetItemIndex(-1);
    f->cbFaculty->SetItemIndex(0);
    choose(f->cbGroup, QStringLiteral("111"));
    // With the term cleared the practice is missing too, and the warning names the period, so the
    // period is checked before the practice.
    f->cbSemester->SetItemIndex(-1);
    EXPECT_FALSE(f->CheckParams());
    choose(f->cbSemester, QStringLiteral("Осенний 2026"));
    EXPECT_FALSE(f->CheckParams());
    EXPECT_EQ(warnings(), (QStringList{QStringLiteral("Выберите группу"), QStringLiteral("Выберите учебный период"),
                                       QStringLiteral("Выберите практику")}));
    f->cbCourse->SetItemIndex(0);
    EXPECT_TRUE(f->CheckParams());

    // The recorder is created after the selections, so the queries that filled the combos stay out
    // of it. It has to live until its texts are read.
    xp::testing::StatementRecorder recorder;
    TxpMemParamManager v;
    f->BuildReport(158, v, &indicator);
    QStringList calls;
    for (const QString &text : recorder.texts())
        if (text.contains(QStringLiteral("xp_fill_report_practice_result")))
            calls << text;
    // In the fixture year 2026/2027 has key 2, while the autumn term, group 111 and the chosen
    // practice each have key 1.
    EXPECT_EQ(calls, QStringList{QStringLiteral("SELECT xp_fill_report_practice_result(2,1,0,1,1);")});
    QString text;
    // The table is temporary and visible just to the session that made it, so it is read through
    // dm(). A null in any joined column would drop that row from string_agg, so the text also
    // proves the columns filled.
    dm().GetStringFromSQL(text, QStringLiteral("SELECT string_agg(rn || '|' || fio || '|' || grade, ';' ORDER BY rn) "
                                               "FROM tmp_practice_result"));
    // Learner 201 has two grade rows, 4 and 5, and the report shows the 5 in words. Learner 202
    // has none and is listed all the same.
    EXPECT_EQ(text, QStringLiteral("1|Белов Денис Андреевич|отлично;2|Орлова Елена Игоревна|нет оценки"));
    dm().GetStringFromSQL(text, QStringLiteral("SELECT practice || '|' || group_name || '|' || term_name || '|' || "
                                               "study_place || '|' || hours FROM tmp_practice_result_info"));
    // Place and hours come from the practice row of the qualification demand (course 1, 108
    // hours), not from the group or the term.
    EXPECT_EQ(text, QStringLiteral("Ознакомительная практика|111|Осенний 2026|Учебный центр|108"));
}

} // namespace
