// The plan of the educational process against the real data service: the
// fill, the loaded grid, rights, refresh, the prints, the export and the
// teaching-kit view, all on the data module's one connection.
#include "CurrDetailFixture.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "TestLog.h"
#include "TPlanNodeData.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "reports/ReportBridge.h"
#include "xpCurrDetailFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpRoleAccessUnit.h"
#include "AdvGlowButton.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

TEST_F(CurrDetailForm, LoadPlanBuildsTheBandsAndTheDynamicColumns)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeListBands &bands = f->PlanGrid->Bands();
    ASSERT_GE(bands.Count(), 14);
    EXPECT_EQ(bands[0]->Caption()->Text().toStdString(), "Наименование учебных циклов, дисциплин (модулей), разделов");
    EXPECT_EQ(bands[9]->Caption()->Text().toStdString(),
              "Распределение объема дисциплины (практики) по курсам и семестрам обучения");
    EXPECT_EQ(bands[13]->Position()->ParentBand(), bands[4]);
    EXPECT_EQ(bands[11]->Position()->ParentBand(), bands[10]);
    EXPECT_EQ(bands[12]->Caption()->Text().toStdString(), "Зачёты по дисциплинам");
    // One lesson-type column per class, in the programme's order.
    ASSERT_EQ(f->LessonTypeColumns.size(), 2);
    EXPECT_EQ(f->LessonTypeColumns[0]->Name(), QStringLiteral("LTColumnUsr1"));
    EXPECT_EQ(f->LessonTypeColumns[1]->Tag(), 2);
    EXPECT_EQ(f->LessonTypeColumns[0]->Width(), 40);
    EXPECT_EQ(f->LessonTypeColumns[0]->Band(), bands[13]);
    // Two course years under band 9, three terms, two columns each, 40 px for three terms.
    ASSERT_EQ(f->YearBands.size(), 2);
    EXPECT_EQ(f->YearBands[0]->Position()->ParentBand(), bands[9]);
    EXPECT_EQ(f->YearBands[1]->Caption()->Text().toStdString(), "2 курс");
    ASSERT_EQ(f->TermBands.size(), 3);
    EXPECT_EQ(f->TermBands[2]->Position()->ParentBand(), f->YearBands[1]);
    ASSERT_EQ(f->TermColumns.size(), 6);
    EXPECT_EQ(f->TermColumns[2]->Name(), QStringLiteral("TermCol2_1"));
    EXPECT_EQ(f->TermColumns[3]->Tag(), 2);
    EXPECT_EQ(f->TermColumns[0]->Width(), 40);
    EXPECT_EQ(f->TermColumns[0]->Caption()->Text().toStdString(), "час.");
    EXPECT_EQ(f->FindTermBand(2, 3), f->TermBands[2]);
    EXPECT_EQ(f->FindTermBand(1, 3), nullptr);
    // Level 1, "3++": credit units, totals by kinds, teacher kind "t".
    EXPECT_EQ(f->HoursMode, 2);
    EXPECT_EQ(f->HoursPerCreditUnit, 36);
    EXPECT_EQ(f->cxTLtest->Caption()->Text().toStdString(), "з.е.");
    EXPECT_TRUE(f->cxTLIntensityCol->Visible());
    EXPECT_FALSE(f->cxTCertificate_Test->Visible());
    EXPECT_EQ(f->cxTLwith_lecturer->Caption()->Text().toStdString(), "Всего по видам");
    EXPECT_FALSE(f->cxTLtest->Options().contains(TcxTreeDataOption::tlEditing));
    EXPECT_EQ(f->TermKinds[1], QStringLiteral("t"));
    // A reload gives the same columns, not twice as many.
    f->LoadPlan();
    EXPECT_EQ(f->TermColumns.size(), 6);
    EXPECT_EQ(f->PlanGrid->Bands().Count(), 14 + 2 + 3);
    EXPECT_NE(f->PlanGrid->ColumnByName(QStringLiteral("TermCol3_2")), nullptr);
}

TEST_F(CurrDetailForm, RowsCarryKindKeyAndTheSumsOfTheirDisciplines)
{
    TxpCurrDetailForm *f = open(1, "3++");
    ASSERT_EQ(f->PlanGrid->Root()->GetCount(), session(QStringLiteral("select count(*) from tmp_plan")).toInt());
    TcxTreeListNode *first = f->PlanGrid->Root()->getItem(0);
    EXPECT_EQ(cell(first, "PlanNodeTypeColumn"), QStringLiteral("1"));
    EXPECT_EQ(cell(first, "cxTLCID"), QStringLiteral("10"));
    TcxTreeListNode *tactics = row(0, 101);
    ASSERT_NE(tactics, nullptr);
    EXPECT_EQ(cell(tactics, "cxTLCurrID"), QStringLiteral("501"));
    EXPECT_EQ(cell(tactics, "LTColumnUsr1"), QStringLiteral("40"));
    EXPECT_EQ(cell(tactics, "TermCol1_1"), QStringLiteral("40"));
    EXPECT_EQ(cell(tactics, "TermCol2_2"), QStringLiteral("28"));
    EXPECT_EQ(cell(tactics, "cxTLwith_lecturer"), QStringLiteral("80.5"));
    EXPECT_EQ(cell(tactics, "cxTLFinExam"), QStringLiteral("2"));
    EXPECT_EQ(f->PlanGrid->RowHeights(tactics->Row()), 30);
    EXPECT_EQ(cell(tactics, "ColSumBySemester"), QStringLiteral("80"));
    EXPECT_EQ(cell(tactics, "ColSumStudies"), QStringLiteral("82")) << "lesson classes and the term tests";
    EXPECT_EQ(cell(row(0, 102), "cxTLtest"), QStringLiteral("12.35"));
    // The module carries the tactics sums; the group both disciplines'.
    TcxTreeListNode *module = row(4, 13);
    EXPECT_EQ(cell(module, "ModuleExamCol"), QStringLiteral("true"));
    EXPECT_EQ(cell(module, "cxTLCurrID"), QStringLiteral("77"));
    EXPECT_EQ(cell(module, "LTColumnUsr2"), QStringLiteral("40"));
    TcxTreeListNode *group = row(3, 12);
    EXPECT_EQ(cell(group, "LTColumnUsr1"), QStringLiteral("70"));
    EXPECT_EQ(cell(group, "TermCol1_1"), QStringLiteral("100"));
    EXPECT_EQ(cell(row(1, 10), "TermCol2_1"), QStringLiteral("40"));
    EXPECT_EQ(cell(row(1, 10), "TermCol3_1"), QString()) << "a sum of nothing stays empty";
    // The practice shows weeks; its block none of the lesson hours.
    EXPECT_EQ(cell(row(0, 104), "TermCol2_1"), QStringLiteral(" 2 + 1/2"));
    EXPECT_EQ(cell(row(0, 104), "cxTLAllHours"), QStringLiteral(" 2 + 1/2"));
    EXPECT_EQ(cell(row(1, 20), "LTColumnUsr1"), QString());
    // The node tree beside the rows.
    // Blocks and the summary rows hang at the root, the summaries as rows of kind 0.
    ASSERT_EQ(f->RootNode->Children.size(), 4u);
    EXPECT_EQ(f->RootNode->Children[0]->NodeType, 1);
    EXPECT_EQ(f->RootNode->Children[3]->NodeType, 5);
    auto *node = static_cast<TPlanNodeData *>(tactics->Data());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->NodeType, 5);
    EXPECT_EQ(node->Parent->NodeType, 4);
    EXPECT_EQ(node->Parent->Parent->GridNode, group);
    // The summary of hours takes its term values through its anchor.
    TcxTreeListNode *summary = f->PlanGrid->Root()->getItem(f->PlanGrid->Root()->GetCount() - 1);
    EXPECT_EQ(cell(summary, "cxTLnull_flag"), QStringLiteral("1"));
    EXPECT_EQ(cell(summary, "TermCol1_1"), QStringLiteral("100"));
    EXPECT_EQ(cell(summary, "BlockTypeCol"), QStringLiteral("10"));
    // The summary of the practices shows its term values as weeks, as the practice does.
    TcxTreeListNode *weeks = f->PlanGrid->Root()->getItem(f->PlanGrid->Root()->GetCount() - 2);
    ASSERT_NE(weeks, nullptr);
    EXPECT_EQ(cell(weeks, "cxTLnull_flag"), QStringLiteral("100"));
    EXPECT_EQ(cell(weeks, "TermCol2_1"), QStringLiteral(" 2 + 1/2"));
    EXPECT_EQ(cell(weeks, "cxTLAllHours"), QStringLiteral(" 2 + 1/2"));
}

TEST_F(CurrDetailForm, AFailingRowIsLoggedAndTheLoadingGoesOn)
{
    xp::testing::useTestLogFolder();
    const int before = xp::testing::logOccurrences(QStringLiteral("currdetail"), QStringLiteral("PlanGrid.Add"));
    TxpCurrDetailForm *f = open(1, "3++");
    // Rows from the cycle on fail: their index column is gone.
    dm().ExecuteSQL(QStringLiteral("alter table tmp_plan drop column idx; "));
    EXPECT_NO_THROW(f->LoadPlan());
    EXPECT_EQ(xp::testing::logOccurrences(QStringLiteral("currdetail"), QStringLiteral("PlanGrid.Add")), before + 1);
    EXPECT_FALSE(f->PlanGrid->IsUpdating());
    // The row added before the failure stays, with the columns built before it.
    ASSERT_EQ(f->PlanGrid->Root()->GetCount(), 1);
    EXPECT_EQ(f->TermColumns.size(), 6);
}

TEST_F(CurrDetailForm, FindRowNodeTriesThePreviousRowFirst)
{
    TxpCurrDetailForm *f = open(1, "3++");
    TcxTreeListNode *tactics = row(0, 101);
    const int scanned = f->LastFindRowScanned;
    EXPECT_GT(scanned, 3);
    EXPECT_EQ(f->FindRowNode(101, 0, tactics), tactics);
    EXPECT_EQ(f->LastFindRowScanned, 1);
    EXPECT_EQ(f->FindRowNode(101, 0, row(0, 102)), tactics);
    EXPECT_EQ(f->LastFindRowScanned, scanned + 1);
    EXPECT_EQ(f->FindRowNode(999, 0, tactics), nullptr);
    EXPECT_EQ(f->FindRowNode(101, 2, nullptr), nullptr) << "kind and key must both match";
}

TEST_F(CurrDetailForm, CellValuesLevelsAndWeeks)
{
    const struct
    {
        const char *value, *generation, *shown;
    } values[] = {{"12.346", "3+", "12.35"}, {"12.346", "2", "12"}, {"12.345", "3", "12.35"}, {"1.005", "3++", "1.01"},
                  {"-1.005", "3+", "-1.01"}, {"0", "3+", ""}, {"0.00", "2", ""}, {"7", "2", "7"},
                  {"12.6", "2", "13"}, {"12.5", "2", "12"}, {"13.5", "2", "14"}};
    for (const auto &c : values) {
        const QVariant v = TxpCurrDetailForm::FieldToCellValue(QVariant(QString::fromLatin1(c.value)),
                                                               QString::fromLatin1(c.generation));
        EXPECT_EQ(v.isValid() ? v.toString().toStdString() : std::string(), c.shown) << c.value << " " << c.generation;
    }
    EXPECT_FALSE(TxpCurrDetailForm::FieldToCellValue(xp::varNull(), QStringLiteral("3+")).isValid());
    const struct
    {
        double weeks;
        const char *text;
    } weeks[] = {{2.5, " 2 + 1/2"}, {0.3333, " 1/3"}, {1.99, " 2"}, {0.6667, " 2/3"}, {3, " 3"}, {1.1667, " 1 + 1/6"},
                 {0.0833, " 0"}, {0.25, " 1/3"}, {0.75, " 2/3"}, {2.9999, " 3"}};
    for (const auto &c : weeks)
        EXPECT_EQ(TxpCurrDetailForm::WeeksText(c.weeks).toStdString(), c.text) << c.weeks;
    const struct
    {
        int block, cycle, group, module, cid, kind, key;
    } levels[] = {{1, 2, 3, 4, 5, 0, 5}, {1, 2, 3, 4, 0, 4, 4}, {1, 2, 3, 0, 0, 3, 3}, {1, 2, 0, 0, 0, 2, 2},
                  {1, 0, 0, 0, 0, 1, 1},  {1, -7, 0, 0, 0, -2, -7}, {0, 0, 0, 0, 0, 0, 0}};
    for (const auto &c : levels)
        EXPECT_EQ(TxpCurrDetailForm::RowLevel(c.block, c.cycle, c.group, c.module, c.cid), std::make_pair(c.kind, c.key));
}

TEST_F(CurrDetailForm, OneTermTakesTheUndistributedHoursAndTwoTermsMoveNothing)
{
    // "3+": self-study is what the teacher's hours leave of the volume.
    TxpCurrDetailForm *f = open(2, "3+");
    ASSERT_EQ(f->TermBands.size(), 1);
    EXPECT_EQ(f->HoursMode, 1) << "level 2";
    EXPECT_EQ(f->cxTLtest->Caption()->Text().toStdString(), "час");
    EXPECT_FALSE(f->cxTLIntensityCol->Visible());
    EXPECT_EQ(cell(row(0, 102), "TermCol1_1"), QStringLiteral("50"));
    EXPECT_EQ(cell(row(0, 102), "TermCol1_2"), QStringLiteral("58"));
    EXPECT_EQ(session(QStringLiteral("select string_agg(tt_type || trim_time, ',' order by tt_type) from tmp_plan_terms "
                                     "where cid = 102")),
              QStringLiteral("s58,t50"));
    const QString before = session(QStringLiteral("select count(*) || '/' || sum(trim_time) from tmp_plan_terms"));
    open(1, "3++");
    dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_new2(1); "));
    const QString filled = session(QStringLiteral("select count(*) || '/' || sum(trim_time) from tmp_plan_terms"));
    m_form->LoadPlan();
    EXPECT_EQ(session(QStringLiteral("select count(*) || '/' || sum(trim_time) from tmp_plan_terms")), filled);
    EXPECT_NE(filled, before);
}

TEST_F(CurrDetailForm, ViewOnlyDisablesSavingAndEditingWhateverTheRights)
{
    TxpCurrDetailForm *f = open(1, "3++");
    f->SetAccess();
    EXPECT_TRUE(f->OkButton->isEnabled());
    EXPECT_TRUE(f->PlanGrid->OptionsData().contains(TcxTreeDataOption::tlEditing));
    f->ViewOnly = true;
    f->SetAccess();
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->OkButton->isEnabled());
    EXPECT_FALSE(f->DistributeToCathedras->isEnabled());
    EXPECT_TRUE(f->PlanGrid->OptionsData().isEmpty());
    EXPECT_FALSE(f->PlanGrid->Options().contains(TGridOption::goRowSelect));
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Справочники/Учебные планы")));
}

TEST_F(CurrDetailForm, RefreshRefillsAndAsksOnlyWhenModified)
{
    TxpCurrDetailForm *f = open(1, "3++");
    dm().ExecuteSQL(QStringLiteral("delete from tmp_plan where cid = 102;"));
    {
        xp::testing::ModalDriver boxes; // any question fails
        f->RefreshButton->click();
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
    EXPECT_NE(row(0, 102), nullptr) << "the temporary tables come from the permanent ones again";
    f->Modified = true;
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Нет"));
        f->RefreshButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text.toStdString(), "Данные были изменены. Сохранить изменения?");
    }
    EXPECT_FALSE(f->Modified);
    xp::testing::ModalDriver boxes;
    f->close();
    EXPECT_TRUE(boxes.seen().isEmpty()) << "an unchanged plan closes without a question";
}

class CurrDetailPrint : public CurrDetailForm
{
protected:
    // Prints through the dialog: the cathedra by its caption, the grouping.
    QStringList print(const QString &Cathedra, bool Grouped)
    {
        QStringList items;
        xp::testing::ModalDriver boxes;
        boxes.then([&](QWidget *modal) {
            auto *combo = modal->findChild<QComboBox *>(QStringLiteral("cbCathedras"));
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            combo->setCurrentIndex(combo->findText(Cathedra));
            modal->findChild<QCheckBox *>(QStringLiteral("cbGroup"))->setChecked(Grouped);
            xp::testing::clickButton(modal, QStringLiteral("Печать"));
        });
        m_form->CathedraLoad->click();
        EXPECT_EQ(boxes.seen().size(), 1);
        if (!boxes.seen().isEmpty()) {
            EXPECT_EQ(boxes.seen()[0].title.toStdString(), "Режим печати");
        }
        return items;
    }
};

TEST_F(CurrDetailPrint, AllCathedrasNotGroupedTakeTheLevelRowsOfTheirDisciplines)
{
    open(1, "3++");
    EXPECT_EQ(print(QStringLiteral("Все"), false),
              (QStringList{QStringLiteral("Все"), QStringLiteral("Кафедра истории"), QStringLiteral("Кафедра тактики")}));
    // Block 10, cycle, group, module and both disciplines; not the practice, not the summaries.
    EXPECT_EQ(session(QStringLiteral("select string_agg(format('%s/%s', cid, dis_module_id), ' ' order by id_row) from "
                                     "tmp_print_plan")),
              QStringLiteral("0/0 0/0 0/0 102/0 0/13 101/13"));
    EXPECT_EQ(session(QStringLiteral("select cathedra || '|' || cathedra_hours from tmp_print_plan where cid = 101")),
              QStringLiteral("Кафедра истории, КТ|80"));
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name.toStdString(), "Учебный план (распределение по кафедрам)");
    EXPECT_EQ(m_reports.Calls[0].Params,
              (QList<QPair<QString, QVariant>>{{QStringLiteral("groupCathedras"), 0},
                                               {QStringLiteral("Plan"), QStringLiteral("План 3++")}}));
}

TEST_F(CurrDetailPrint, GroupedGivesOneRowPerCathedraWithItsShare)
{
    open(1, "3++");
    print(QStringLiteral("Кафедра тактики"), true);
    EXPECT_EQ(session(QStringLiteral("select string_agg(format('%s:%s:%s', cid, idcathedra, cathedra_hours), ' ') from "
                                     "tmp_print_plan")),
              QStringLiteral("101:1:30"));
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Params.value(0).second, QVariant(1));
    print(QStringLiteral("Все"), true);
    EXPECT_EQ(session(QStringLiteral("select count(*) from tmp_print_plan")), QStringLiteral("3"));
}

TEST_F(CurrDetailPrint, ACathedraThatTeachesNothingPrintsNothing)
{
    // The history cathedra is in the list; its disciplines leave the plan
    // while the dialog is open.
    open(1, "3++");
    dm().ExecuteSQL(QStringLiteral("drop table if exists tmp_print_plan;"));
    {
        xp::testing::ModalDriver boxes;
        boxes.then([this](QWidget *modal) {
            auto *combo = modal->findChild<QComboBox *>(QStringLiteral("cbCathedras"));
            combo->setCurrentIndex(combo->findText(QStringLiteral("Кафедра истории")));
            dm().ExecuteSQL(QStringLiteral("delete from tmp_plan where cid in (101, 102);"));
            xp::testing::clickButton(modal, QStringLiteral("Печать"));
        });
        m_form->CathedraLoad->click();
        EXPECT_EQ(boxes.seen().size(), 1);
    }
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    EXPECT_EQ(session(QStringLiteral("select to_regclass('tmp_print_plan') is null")), QStringLiteral("True"));
    // Cancel prints nothing either.
    xp::testing::ModalDriver cancel;
    cancel.press(QStringLiteral("Отмена"));
    m_form->CathedraLoad->click();
    EXPECT_EQ(cancel.seen().size(), 1);
    EXPECT_TRUE(m_reports.Calls.isEmpty());
}

TEST_F(CurrDetailPrint, TheCompetenceMatrixNeedsIndicators)
{
    open(1, "3++");
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        m_form->Competences->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text.toStdString(), "Нет индикаторов компетенций связанных с дисциплинами учебного плана");
    }
    EXPECT_TRUE(m_reports.Calls.isEmpty());
    dm().ExecuteSQL(QStringLiteral(
        "insert into competence_codes (compet_code_id, compet_code) values (1, 'УК-1'), (2, 'ОПК-3');"
        "insert into competence_indicators (id, compet_code_id, code) values (1, 1, 'УК-1.1'), (2, 1, 'УК-1.2'), (3, 2, 'ОПК-3.1');"
        "insert into curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details) values "
        "(1, 'РП тактики', 501, null), (2, 'РП истории', 0, array[502]);"
        "insert into curriculum_course_competences (id_curriculum_course, compet_code_id) values (1, 1), (2, 2);"
        "insert into curriculum_course_indicators (id_curriculum_course, indicator_id) values (1, 2), (1, 1), (1, 3), (2, 3);"));
    xp::testing::ModalDriver boxes;
    m_form->Competences->click();
    EXPECT_TRUE(boxes.seen().isEmpty());
    ASSERT_EQ(m_reports.Calls.size(), 1);
    EXPECT_EQ(m_reports.Calls[0].Name.toStdString(), "Матрица компетенций");
    EXPECT_EQ(session(QStringLiteral("select format('%s|%s|%s', \"УК-1\", \"ОПК-3\", cathedra) from "
                                     "tmp_competences_matrix where discipline = 'Тактика'")),
              QStringLiteral("УК-1.1, УК-1.2||КТ, Кафедра истории"));
    EXPECT_EQ(session(QStringLiteral("select \"ОПК-3\" from tmp_competences_matrix where discipline = 'История'")),
              QStringLiteral("ОПК-3.1"));
}

TEST_F(CurrDetailForm, ExportWritesTheGridToTheChosenFile)
{
    QTemporaryDir dir;
    TxpCurrDetailForm *f = open(1, "3++");
    int asked = 0;
    QString answer = dir.filePath(QStringLiteral("План учебного процесса на 2024-2025 учебный год.xlsx"));
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++asked;
        return answer;
    });
    f->Export_AdvGlowButton->click();
    ASSERT_EQ(asked, 1);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]; "
                                                  "print(ws.title); print(ws['A1'].value); print(ws.max_row)"),
             answer});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\n');
    ASSERT_EQ(out.size(), 3) << p.readAllStandardError().toStdString();
    EXPECT_EQ(out[0].toStdString(), "План учебного процесса на 2024-");
    EXPECT_EQ(out[1].toStdString(), "Наименование учебных циклов, дисциплин (модулей), разделов");
    // Three band rows, the column headers and one row per plan row.
    EXPECT_EQ(out[2].toInt(), 3 + 1 + f->PlanGrid->Root()->GetCount());
    // A file that cannot be written: the warning, no error box.
    answer = dir.filePath(QStringLiteral("нет/папки.ods"));
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->Export_AdvGlowButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text.toStdString(),
                  "Сохранение в выбранный файл невозможно, вероятно он используется другим приложением.");
    }
    // An empty grid asks nothing.
    dm().ExecuteSQL(QStringLiteral("delete from tmp_plan;"));
    f->LoadPlan();
    f->Export_AdvGlowButton->click();
    EXPECT_EQ(asked, 2);
}

TEST_F(CurrDetailForm, KitViewShowsTheKitsDisciplineReadOnlyAndKeepsItsText)
{
    m_form = std::make_unique<TxpCurrDetailForm>();
    TxpCurrDetailForm *f = m_form.get();
    f->PrepareKitView(1, QStringLiteral("3++"), 5, QStringLiteral("(3++)"));
    EXPECT_EQ(f->windowTitle().toStdString(), "План учебного процесса (3++)");
    QStringList rows;
    for (int i = 0; i < f->PlanGrid->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = f->PlanGrid->Root()->getItem(i);
        rows << cell(n, "PlanNodeTypeColumn") + u':' + cell(n, "cxTLCID");
    }
    // The cycle, the group, the discipline's module and the discipline.
    EXPECT_EQ(rows.join(u' ').toStdString(), "2:11 3:12 4:13 0:101");
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_TRUE(f->OkButton->isHidden());
    EXPECT_FALSE(f->DistributeToCathedras->isEnabled());
    EXPECT_TRUE(f->PlanGrid->OptionsData().isEmpty());
    EXPECT_FALSE(f->edtUMK->isHidden());
    EXPECT_EQ(f->edtUMK->toPlainText().toStdString(), "Изучается во 2 семестре");
    // The rights pass of showing keeps the view read-only.
    f->SetAccess();
    EXPECT_TRUE(f->ReadOnly);
    const QString text = QStringLiteral("Текст с 'кавычкой', \"двойной\" и \\ обратной чертой\r\n%d");
    f->edtUMK->setPlainText(text);
    f->SaveDescPlan();
    EXPECT_EQ(scalar(QStringLiteral("select desc_plan from umk where id = 5")), f->edtUMK->toPlainText());
    EXPECT_TRUE(f->edtUMK->toPlainText().contains(QStringLiteral("\\ обратной")));
    // "Обновить" keeps the filter.
    f->RefreshButton->click();
    EXPECT_EQ(f->PlanGrid->Root()->GetCount(), 4);
}

} // namespace
