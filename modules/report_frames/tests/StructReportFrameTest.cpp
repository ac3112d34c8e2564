// The database-filling report's frame: its indicator table, the parameters
// and the tree, the calculation for the institution, one division and every
// division, and what the print adds.
#include "ModuleTest.h"

#include "ModuleContract.h"
#include "PortalWebApi.h"
#include "QStringPrintTo.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "rptStructUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include "HttpStub.h"
#include "LayoutCheck.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <map>
#include <set>

void registerReportFramesModule(xp::TModuleRegistry &Registry);

namespace {

const QString kStructReportCaption = QStringLiteral("Информация о степени заполнения базы данных СПО «Люмера»");

// Two school years (the current one with two terms), two faculties, three
// cathedras of which one is fictive, two study rooms and a store room, one
// of the study rooms timetabled in the first term.
const char *const kInstitutionSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (1, '2025/2026', '2025-09-01', '2026-08-31'), (2, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end) VALUES
  (21, '2 семестр 2026/2027', 2, '01.02.2027', '30.06.2027'), (20, '1 семестр 2026/2027', 2, '01.09.2026', '31.01.2027');
INSERT INTO faculty (idfaculty, faculty, subdivision_code, f_owner, state) VALUES
  (1, 'Командный факультет', '01', 0, 'Действующий'), (2, 'Инженерный факультет', '02', 0, 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, subdivision_code, faculty, fictive, state) VALUES
  (1, 'Кафедра тактики', '1', 1, false, 'Действующая'), (2, 'Кафедра связи', '2', 2, false, 'Действующая'),
  (3, 'Общая кафедра', '3', 2, true, 'Действующая');
INSERT INTO roomtypes (rtid, name, purpose) VALUES (1, 'Лекционная', 'учебная'), (2, 'Склад', 'служебная');
INSERT INTO rooms (rid, name, type, div_id, status) VALUES
  (1, 'Ауд. 101', 1, 536870913, 1), (2, 'Ауд. 201', 1, 536870914, 1), (3, 'Склад 1', 2, 536870914, 1),
  (4, 'Ауд. 301', 1, 536870914, 0);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (1, 'Основной', 2);
INSERT INTO qdm_weeks (week_id, sh_var_id, wstart_date, wend_date) VALUES (1, 1, '2026-11-09', '2026-11-15');
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, rid, idcathedra) VALUES
  (1, 1, 1, 1, null, null, '{1}', 1);
INSERT INTO training_facilites_objects (tfoid, short_title, isactive) VALUES (1, 'Полигон', 1), (2, 'Старый парк', 0);
INSERT INTO options (name, value) VALUES ('struct_report_article', convert_to('п. 12', 'UTF8'));
INSERT INTO people (mid, lastname, firstname, login) VALUES
  (100, 'Петров', 'Пётр', 'petrov'), (101, 'Сидоров', 'Семён', 'sidorov'), (102, 'Орлов', 'Олег', null);
INSERT INTO xp_personal_file (mid, workstatus, external_worker, category_stat) VALUES
  (100, 'Работает', 0, 'Преподавательский состав'), (101, null, 0, null), (102, null, 0, null);
INSERT INTO teachers (mid) VALUES (100);
INSERT INTO cathedra_personnel (cid, mid) VALUES (1, 100);
INSERT INTO students (mid) VALUES (101), (102);
INSERT INTO groupname (gid, name, idfaculty, idcathedra, yeargraduation, syid) VALUES (1, 'КС-11', 1, 1, 0, 1);
INSERT INTO curriculum (idcurriculum, cname, status, confirm_date) VALUES (1, 'УП КС', 1, null);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (1, 1);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (1, 1, 1);
INSERT INTO study_by_terms (id_curr_detail) VALUES (1);
INSERT INTO groupuser (mid, gid) VALUES (101, 1), (102, 1);
INSERT INTO courses (cid, title) VALUES (1, 'Тактика');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (1, 1, 1);
UPDATE qdm_schedule SET gid = 1, cid = 1, teacher_mid = '{100}' WHERE sheid = 1;
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade, teacher_mid) VALUES (101, 1, 1, '5', 100);
INSERT INTO xp_login_register (login, mid, dateenter, computername) VALUES
  ('petrov', 100, now() - interval '2 days', 'petrov@ARM-1@10.1.1.5'),
  ('sidorov', 101, now() - interval '1 day', 'sidorov@ARM-2@10.1.1.6'),
  ('sidorov', 101, now() - interval '1 day', 'sidorov@ARM-2');
)SQL";

class StructReport : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kInstitutionSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        xp::TModuleRegistry registry;
        registerReportFramesModule(registry);
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        xp::SetPortalHttpPort(xp::testing::closedLocalPort());
        page = std::make_unique<QWidget>();
        page->show();
    }
    void TearDown() override
    {
        ReportSystem().FreeFrame();
        page.reset();
        xp::SetPortalHttpPort(0);
        ModuleTest::TearDown();
    }
    TTReportStructFrame *show()
    {
        EXPECT_TRUE(ReportSystem().SelectReport(kStructReportCaption));
        EXPECT_EQ(ReportSystem().ShowFrame(111, page.get(), &indicator, &printButton), 1);
        auto *frame = dynamic_cast<TTReportStructFrame *>(ReportSystem().CurrentFrame());
        if (frame)
            frame->PauseMs = 0;
        return frame;
    }
    QString text(const QString &sql)
    {
        QString result;
        dm().GetStringFromSQL(result, sql);
        return result;
    }
    // code=value pairs of tmp_struct_values for a division, by code.
    QString values(int division)
    {
        return text(QStringLiteral("select string_agg(code || '=' || coalesce(value, '<null>'), ';' order by code) from "
                                   "tmp_struct_values where division=%1")
                        .arg(division));
    }
    static QTreeWidgetItem *indicatorNode(TTReportStructFrame *frame, int code)
    {
        for (QTreeWidgetItemIterator it(frame->OptionTree); *it; ++it) {
            const TStructNodeData *data = TTReportStructFrame::NodeData(*it);
            if (!data->IsGroup && data->Index + 1 == code)
                return *it;
        }
        return nullptr;
    }
    static QString shown(TTReportStructFrame *frame, int code)
    {
        return frame->OptionTree->Text(indicatorNode(frame, code), 1);
    }
    static void selectKey(TcxComboBox *combo, int key)
    {
        combo->SetItemIndex(IndexOfItemId(*combo, QVariant(key), -1));
    }
    std::unique_ptr<QWidget> page;
    TxpFindIndicatorForm indicator;
    QPushButton printButton;
};

TEST(StructIndicatorTable, GroupsCodesAndFlagsAreThoseOfTheReport)
{
    const std::vector<TStructIndicator> &indicators = StructIndicators();
    ASSERT_EQ(indicators.size(), 45u);
    ASSERT_EQ(StructIndicatorGroups().size(), 8);
    const std::set<int> global = {1, 2, 3, 9, 11, 12, 13, 18, 21, 31};
    const std::set<int> noSchedule = {5, 6, 25, 27, 29, 37, 39, 45};
    // The first code of each group 0..7 (groups 2 and 5 hold only subgroups' indicators or their own).
    const std::vector<int> groupOfCode = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 3,
                                          3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7};
    for (int code = 1; code <= 45; ++code) {
        const TStructIndicator &i = indicators.at(size_t(code - 1));
        SCOPED_TRACE(code);
        EXPECT_EQ(i.GroupIndex, groupOfCode.at(size_t(code - 1)));
        EXPECT_EQ(i.IsGlobal, global.count(code) == 1);
        EXPECT_EQ(i.NoScheduleMark, noSchedule.count(code) == 1);
        EXPECT_FALSE(i.SingleQuery.isEmpty());
        EXPECT_EQ(i.DivisionQuery.isEmpty(), i.IsGlobal);
    }
    EXPECT_EQ(QString::fromUtf16(indicators.at(0).Name), QStringLiteral("Количество факультетов"));
    EXPECT_EQ(QString::fromUtf16(indicators.at(30).Name),
              QStringLiteral("Количество переменного, состава, распределенного по учебным группам"));
    EXPECT_EQ(QString::fromUtf16(indicators.at(44).Name),
              QStringLiteral("Количество дисциплин, включенных в расписание, не имеющих ни одной оценки / общее кол-во "
                             "дисциплин включенных в расписание"));
    EXPECT_EQ(StructIndicatorGroups().at(3), QStringLiteral("-Постоянный состав"));
    EXPECT_EQ(QByteArray(StructReportQrKey).size(), 36);
}

TEST_F(StructReport, InitFillsTheParametersAndTheTreeForTheDvoReport)
{
    TTReportStructFrame *frame = show();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->Ready);
    // The tests' clock is 11.11.2026: the year 2026/2027, its terms by start.
    EXPECT_EQ(frame->cbYear->currentText(), QStringLiteral("2026/2027"));
    QStringList terms;
    for (int i = 0; i < frame->cbSemester->count(); ++i)
        terms << frame->cbSemester->itemText(i);
    EXPECT_EQ(terms, QStringList({QStringLiteral("Все"), QStringLiteral("1 семестр 2026/2027"),
                                  QStringLiteral("2 семестр 2026/2027")}));
    EXPECT_EQ(frame->cbDivision->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(frame->cbDivision->currentIndex(), 0);
    EXPECT_GE(frame->cbDivision->count(), 6);
    EXPECT_EQ(frame->edtExtraText->text(), QStringLiteral("п. 12"));
    EXPECT_EQ(xp::testing::layoutOffences(page.get()), QStringList());
    // Eight groups, the "-" ones under the group before them.
    ASSERT_EQ(frame->OptionTree->topLevelItemCount(), 4);
    EXPECT_EQ(frame->OptionTree->topLevelItem(2)->childCount(), 3); // one indicator, two subgroups
    EXPECT_EQ(TTReportStructFrame::NodeData(frame->OptionTree->topLevelItem(2)->child(1))->Name,
              QStringLiteral("Постоянный состав"));
    int indicators = 0;
    for (QTreeWidgetItemIterator it(frame->OptionTree); *it; ++it) {
        const TStructNodeData *data = TTReportStructFrame::NodeData(*it);
        EXPECT_TRUE(data->Checked);
        indicators += data->IsGroup ? 0 : 1;
        // The report for the DVO: no check boxes.
        EXPECT_EQ(frame->OptionTree->CheckType(*it), TCheckType::ctNone);
    }
    EXPECT_EQ(indicators, 45);
    EXPECT_TRUE(frame->cbDVO->isChecked());
    EXPECT_TRUE(frame->cbIndictors->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *>{frame->cbIndictors, frame->cbDistribute, frame->cbPlans,
                                                       frame->cbDivision, frame->cbExcludeForeign, frame->cbExcludeDPO})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(frame->cbDistribute->isChecked());
    EXPECT_FALSE(frame->cbPlans->isChecked());
    frame->cbDVO->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{frame->cbIndictors, frame->cbDistribute, frame->cbPlans,
                                                       frame->cbDivision, frame->cbExcludeForeign, frame->cbExcludeDPO})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(frame->OptionTree->CheckType(frame->OptionTree->topLevelItem(0)), TCheckType::ctCheckBox);
}

TEST_F(StructReport, ACheckFollowsTheSubtreeAndMarksTheAncestors)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    TVirtualStringTree *tree = frame->OptionTree;
    QTreeWidgetItem *people = tree->topLevelItem(2);
    QTreeWidgetItem *staff = people->child(1);
    tree->ToggleCheck(people);
    EXPECT_FALSE(TTReportStructFrame::NodeData(people)->Checked);
    EXPECT_FALSE(TTReportStructFrame::NodeData(staff)->Checked);
    EXPECT_FALSE(TTReportStructFrame::NodeData(staff->child(0))->Checked);
    // One indicator of the unchecked subgroup checks the subgroup and the group.
    QTreeWidgetItem *one = staff->child(2);
    tree->ToggleCheck(one);
    EXPECT_TRUE(TTReportStructFrame::NodeData(one)->Checked);
    EXPECT_TRUE(TTReportStructFrame::NodeData(staff)->Checked);
    EXPECT_TRUE(TTReportStructFrame::NodeData(people)->Checked);
    EXPECT_FALSE(TTReportStructFrame::NodeData(staff->child(1))->Checked);
    // Unchecking the last checked child clears them again.
    tree->ToggleCheck(one);
    EXPECT_FALSE(TTReportStructFrame::NodeData(staff)->Checked);
    EXPECT_FALSE(TTReportStructFrame::NodeData(people)->Checked);
    EXPECT_FALSE(frame->Ready);
}

TEST_F(StructReport, TheInstitutionRunComputesAndStoresEveryIndicator)
{
    TTReportStructFrame *frame = show();
    frame->PrepareClick();
    EXPECT_TRUE(frame->Ready);
    EXPECT_EQ(indicator.GetMax(), 104);
    EXPECT_EQ(text(QStringLiteral("select string_agg(concat_ws('|', id, name, level, dnum), ';') from tmp_divisions")),
              QStringLiteral("0|ВУЗ|0|0"));
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_struct_values where division=0")), QStringLiteral("45"));
    struct Case
    {
        int Code;
        QString Value;
    };
    // Hand-counted on the fixture: faculties, cathedras without the fictive
    // one, active facilities, study rooms in use, one of two timetabled; one
    // working teacher (2 of 17 personal-file fields; the learners 2 of 25) who taught and graded
    // the one lesson, two learners of whom one has a login, a grade and an
    // addressed workstation; the teacher's workstation has one too; the
    // group's unconfirmed curriculum with that one discipline, without books.
    for (const Case &c : {Case{1, QStringLiteral("2")}, Case{2, QStringLiteral("2")}, Case{3, QStringLiteral("1")},
                          Case{4, QStringLiteral("2")}, Case{5, QStringLiteral("50,00")}, Case{6, QStringLiteral("50,00")},
                          Case{7, QStringLiteral("2")}, Case{8, QStringLiteral("2")}, Case{20, QStringLiteral("2")},
                          Case{21, QStringLiteral("1")}, Case{22, QStringLiteral("11,76")}, Case{23, QStringLiteral("1")},
                          Case{24, QStringLiteral("1")}, Case{25, QStringLiteral("100,00")}, Case{26, QStringLiteral("0")},
                          Case{27, QStringLiteral("0,00")}, Case{30, QStringLiteral("100,00")}, Case{31, QStringLiteral("2")},
                          Case{32, QStringLiteral("8,00")}, Case{33, QStringLiteral("1")}, Case{34, QStringLiteral("1")}, Case{35, QStringLiteral("50,00")},
                          Case{36, QStringLiteral("1")}, Case{37, QStringLiteral("100,00")},
                          Case{15, QStringLiteral("занятия отсутствуют")}, Case{40, QStringLiteral("1")},
                          Case{11, QStringLiteral("1")}, Case{12, QStringLiteral("0")}, Case{13, QStringLiteral("0,00")},
                          Case{16, QStringLiteral("1")}, Case{17, QStringLiteral("100,00")}, Case{38, QStringLiteral("1")},
                          Case{39, QStringLiteral("100,00")}, Case{42, QStringLiteral("1")},
                          Case{41, QStringLiteral("0,5")}, Case{43, QStringLiteral("0")}, Case{44, QStringLiteral("1")},
                          Case{45, QStringLiteral("0/1")}}) {
        EXPECT_EQ(shown(frame, c.Code), c.Value) << c.Code;
        EXPECT_EQ(text(QStringLiteral("select trim(value) from tmp_struct_values where code=%1").arg(c.Code)), c.Value)
            << c.Code;
    }
}

TEST_F(StructReport, OneDivisionLeavesTheGlobalIndicatorsOut)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    selectKey(frame->cbDivision, 2);
    frame->PrepareClick();
    EXPECT_EQ(text(QStringLiteral("select string_agg(concat_ws('|', id, name, level, dnum), ';') from tmp_divisions")),
              QStringLiteral("2|Инженерный факультет|0|0"));
    EXPECT_EQ(shown(frame, 1), QStringLiteral("не применимо"));
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_struct_values where code in (1,2,3,9,11,12,13,18,21,31)")),
              QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_struct_values")), QStringLiteral("35"));
    // The faculty's one study room (the fictive cathedra's faculty), not timetabled.
    EXPECT_EQ(shown(frame, 4), QStringLiteral("1"));
    EXPECT_EQ(shown(frame, 5), QStringLiteral("0,00"));
    EXPECT_EQ(shown(frame, 6), QStringLiteral("100,00"));
    // Null (no staff of the faculty to average over): an empty value, stored as empty text.
    EXPECT_EQ(shown(frame, 22), QString());
    EXPECT_EQ(text(QStringLiteral("select (value = '')::int from tmp_struct_values where code=22")), QStringLiteral("1"));
}

TEST_F(StructReport, ThePerDivisionRunFillsEveryDivision)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    frame->cbDistribute->setChecked(true);
    frame->PrepareClick();
    EXPECT_EQ(indicator.GetMax(), 149);
    // The fictive cathedra has no row of its own.
    EXPECT_EQ(text(QStringLiteral("select string_agg(id::text, ',' order by dnum) from tmp_divisions")),
              QStringLiteral("1,536870913,2,536870914"));
    // A row for every division of the list and queued indicator.
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_struct_values")),
              text(QStringLiteral("select count(*) * 35 from tmp_divlist")));
    EXPECT_EQ(text(QStringLiteral("select value from tmp_struct_values where division=536870913 and code=4")),
              QStringLiteral("1"));
    // The room of cathedra 2 had no lesson: "нет расписания" for a share of the timetable.
    EXPECT_EQ(text(QStringLiteral("select coalesce(value, '<null>') from tmp_struct_values where division=1 and code=5")),
              QStringLiteral("нет расписания"));
    EXPECT_EQ(text(QStringLiteral("select coalesce(value, '<null>') from tmp_struct_values where division=1 and code=4")),
              QStringLiteral("<null>"));
}

TEST_F(StructReport, TheFacultyOfTheTeacherAndTheLearnersByCode)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    // The command faculty with its one cathedra.
    selectKey(frame->cbDivision, 1);
    frame->PrepareClick();
    struct Case
    {
        int Code;
        QString Value;
    };
    for (const Case &c : {Case{4, QStringLiteral("1")}, Case{5, QStringLiteral("100,00")}, Case{6, QStringLiteral("0,00")},
                          Case{7, QStringLiteral("2")}, Case{10, QStringLiteral("0")},
                          Case{15, QStringLiteral("занятия отсутствуют")}, Case{22, QStringLiteral("11,76")},
                          Case{25, QStringLiteral("100,00")}, Case{26, QStringLiteral("0")}, Case{27, QStringLiteral("0,00")},
                          Case{36, QStringLiteral("1")}, Case{38, QStringLiteral("1")}, Case{40, QStringLiteral("1")},
                          Case{45, QStringLiteral("0/1")}}) {
        EXPECT_EQ(shown(frame, c.Code), c.Value) << c.Code;
        EXPECT_EQ(text(QStringLiteral("select trim(value) from tmp_struct_values where division=1 and code=%1").arg(c.Code)),
                  c.Value)
            << c.Code;
    }
}

TEST_F(StructReport, EveryDivisionByCode)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    frame->cbDistribute->setChecked(true);
    frame->PrepareClick();
    struct Case
    {
        int Code;
        // division:value in key order: the two faculties, then their cathedras.
        QString Values;
    };
    const QString none = QStringLiteral("нет расписания");
    for (const Case &c :
         {Case{4, QStringLiteral("1:-,2:-,536870913:1,536870914:1")},
          Case{5, QStringLiteral("1:%1,2:%1,536870913:100,00,536870914:0,00").arg(none)},
          Case{6, QStringLiteral("1:%1,2:%1,536870913:0,00,536870914:100,00").arg(none)},
          Case{7, QStringLiteral("1:1,2:-,536870913:1,536870914:-")}, Case{10, QStringLiteral("1:-,2:-,536870913:-,536870914:-")},
          Case{15, QStringLiteral("1:-,2:-,536870913:-,536870914:-")},
          Case{22, QStringLiteral("1:-,2:-,536870913:11,76,536870914:-")},
          Case{25, QStringLiteral("1:%1,2:%1,536870913:100,00,536870914:%1").arg(none)},
          Case{26, QStringLiteral("1:-,2:-,536870913:0,536870914:-")},
          Case{27, QStringLiteral("1:%1,2:%1,536870913:0,00,536870914:%1").arg(none)},
          Case{36, QStringLiteral("1:1,2:-,536870913:1,536870914:-")}, // The statement stores the server's own text of a number.
          Case{38, QStringLiteral("1:1.00,2:-,536870913:-,536870914:-")},
          Case{40, QStringLiteral("1:1,2:-,536870913:1,536870914:-")},
          Case{45, QStringLiteral("1:%1,2:%1,536870913:0/1,536870914:%1").arg(none)}}) {
        EXPECT_EQ(text(QStringLiteral("select string_agg(division || ':' || coalesce(trim(value), '-'), ',' order by division) "
                                      "from tmp_struct_values where code=%1")
                           .arg(c.Code)),
                  c.Values)
            << c.Code;
    }
}

TEST_F(StructReport, ThePrintAddsTheParametersTheVariablesAndTheQrText)
{
    TTReportStructFrame *frame = show();
    frame->cbDVO->setChecked(false);
    // The group rows share the codes of the first indicators, so the text
    // pairs the group's running number with indicator 1's value too.
    // The first subgroup left out: its indicators are not listed.
    frame->OptionTree->ToggleCheck(frame->OptionTree->topLevelItem(2)->child(1));
    frame->PrepareClick();
    TxpMemParamManager variables;
    frame->BuildData(111, variables);
    EXPECT_EQ(variables.GetParam(QStringLiteral("indicators")).toInt(), 1);
    EXPECT_EQ(text(QStringLiteral("select string_agg(concat_ws('|', level, is_group, sorting, code, global), ';' order by "
                                  "sorting) from tmp_struct_params where sorting <= 3")),
              QStringLiteral("0|1|1|1|f;1|0|2|1|t;1|0|3|2|t"));
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_struct_params where is_group=0")), QStringLiteral("35"));
    EXPECT_EQ(text(QStringLiteral("select count(*) from tmp_indicators_high")), QStringLiteral("0"));
    EXPECT_EQ(variables.GetParam(QStringLiteral("period")).toString(), QStringLiteral("2026/2027 учебный год"));
    EXPECT_EQ(variables.GetParam(QStringLiteral("division")).toInt(), 0);
    EXPECT_EQ(variables.GetParam(QStringLiteral("UserText")).toString(), QStringLiteral("п. 12"));
    // The template database carries its version row.
    QString number;
    TDateTime date = 0;
    ASSERT_TRUE(dm().GetDatabaseVersion(number, date));
    EXPECT_EQ(variables.GetParam(QStringLiteral("dbversion")).toString(), number);
    EXPECT_EQ(variables.GetParam(QStringLiteral("synchdate")).toString(),
              date > 0 ? DateToStrFormat(date, QStringLiteral("dd.mm.yyyy")) : QStringLiteral("(дата обновления неизвестна)"));
    const QStringList qr = variables.GetParam(QStringLiteral("qr")).toString().split(QStringLiteral("\r\n"));
    ASSERT_EQ(qr.size(), 2);
    EXPECT_EQ(qr.at(0), xpApp().AppVersion);
    const QByteArray scrambled = QByteArray::fromHex(qr.at(1).toLatin1());
    const QByteArray key(StructReportQrKey);
    QByteArray plain;
    for (int i = 0; i < scrambled.size(); ++i)
        plain += char(scrambled.at(i) ^ key.at(i % key.size()));
    const QString expected = text(QStringLiteral("select to_char(now(),'dd.mm.yyyy')")) + QStringLiteral(": 1=2,2=2,3=2,4=1,");
    EXPECT_TRUE(QString::fromUtf8(plain).startsWith(expected)) << plain.left(60).toStdString();
    EXPECT_EQ(text(QStringLiteral("select convert_from(value, 'UTF8') from options where name='struct_report_article'")),
              QStringLiteral("п. 12"));

    // A parameter changed after the calculation: only "indicators".
    frame->cbYear->SetItemIndex(IndexOfItemId(*frame->cbYear, QVariant(1), -1));
    EXPECT_FALSE(frame->Ready);
    TxpMemParamManager after;
    frame->BuildData(111, after);
    EXPECT_EQ(after.GetParam(QStringLiteral("indicators")).toInt(), 1);
    EXPECT_ANY_THROW(after.GetParam(QStringLiteral("qr")));
    EXPECT_ANY_THROW(after.GetParam(QStringLiteral("period")));
}

// The run command's demo institution: every group of the tree shows values.
class StructReportDemo : public xp::testing::DemoModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        DemoModuleTest::SetUpTestSuite();
        xp::TModuleRegistry registry;
        registerReportFramesModule(registry);
    }
    void TearDown() override
    {
        ReportSystem().FreeFrame();
        xp::SetPortalHttpPort(0);
        DemoModuleTest::TearDown();
    }
};

TEST_F(StructReportDemo, EveryGroupShowsValuesOnTheDemoInstitution)
{
    xp::SetPortalHttpPort(xp::testing::closedLocalPort());
    QWidget page;
    page.show();
    TxpFindIndicatorForm indicator;
    QPushButton printButton;
    ASSERT_TRUE(ReportSystem().SelectReport(kStructReportCaption));
    ASSERT_EQ(ReportSystem().ShowFrame(111, &page, &indicator, &printButton), 1);
    auto *frame = dynamic_cast<TTReportStructFrame *>(ReportSystem().CurrentFrame());
    ASSERT_NE(frame, nullptr);
    frame->PauseMs = 0;
    frame->PrepareClick();
    std::map<int, int> nonZero;
    for (QTreeWidgetItemIterator it(frame->OptionTree); *it; ++it) {
        const TStructNodeData *data = TTReportStructFrame::NodeData(*it);
        if (data->IsGroup)
            continue;
        const QString value = data->Value.trimmed();
        if (!value.isEmpty() && value != QStringLiteral("0") && value != QStringLiteral("0,00"))
            ++nonZero[StructIndicators().at(size_t(data->Index)).GroupIndex];
    }
    for (int group : {0, 1, 2, 3, 4, 6, 7})
        EXPECT_GT(nonZero[group], 0) << group;
}

} // namespace
