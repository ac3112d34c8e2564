// The analysis of hours between curricula, work programmes and thematic
// plans against the real data service: the server table and its results,
// the cathedra filter and drafts, both views with their colours and short
// names, the cell details and the transposed export.
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpRoleAccessUnit.h"

#include "xpCurriculumAnalyzeFormUnit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Curriculum 201 ("3++", level 1) and 202 ("3+"). History (201) has a work
// programme with 100 hours of themes and a plan of 50; mathematics (202,
// head code of twelve characters) a programme without hours; a service
// discipline and a practice (block type 1) stay out. In 202 history has
// only a draft programme and mathematics no hours in the curriculum.
const char *const kAnalyzeSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, shortname, name) VALUES (201, 1, 'ВО', 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", program_level) VALUES
  (201, 'ФГОС 3++', '3++', 201), (202, 'ФГОС 3+', '3+', 201);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES (201, 'С-1', 'Связь', 201),
  (202, 'С-2', 'Связь старая', 202);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (201, 201, 'КТ-1'), (202, 202, 'КТ-2');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, status) VALUES (201, 'УП 3++', 201, 1), (202, 'УП 3+', 202, 1),
  (203, 'УП без требований', NULL, 1);
INSERT INTO meta_course (id, name, code, shortname) VALUES (201, 'История', 'Б1.О.01', 'Ист.'),
  (202, 'Математика', 'МАТЕМАТИКА12', 'Мат.');
INSERT INTO discipline_blocks (id, index, name, block_type) VALUES (201, 'Б2', 'Практики', 1);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block) VALUES (201, 'Б2.О', 'Практики', 201);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id) VALUES (201, 'Б2.О.01', 'Практика', 201);
INSERT INTO courses (cid, title, alias, course_index, meta_course, isservice, dis_group_id) VALUES
  (201, 'История', 'Ист', 'Б1.О.01', 201, false, NULL), (202, 'Высшая математика', 'ВысшМат', 'Б1.О.02', 202, false, NULL),
  (203, 'Служебная', 'Сл', NULL, 201, true, NULL), (204, 'Учебная практика', 'УчП', NULL, 201, false, 201);
INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (201, 201), (201, 202), (201, 203), (201, 204), (202, 201), (202, 202);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, interm_test, test) VALUES
  (201, 201, 201, 100, 4, 1), (202, 201, 202, 80, 2, 0), (203, 202, 201, 100, 4, 1), (204, 202, 202, 0, 0, 0);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, status) VALUES
  (201, 'РПД История', NULL, ARRAY[201], 2), (202, 'РПД Математика', 202, NULL, 2), (203, 'РПД История (проект)', 203, NULL, 1);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, oid) VALUES
  (201, 201, 5), (202, 201, NULL), (203, 203, 6);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, hours) VALUES (201, 60), (201, 40), (202, 999), (203, 96);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES (201, 201, 201, 0, 'ТП История');
INSERT INTO course_tema_detail (course_tema_plan, id_curriculum_course_details, hours) VALUES (201, 201, 50), (201, 202, 99);
INSERT INTO cathedras (idcathedra, cathedra) VALUES (201, 'Кафедра истории'), (202, 'Кафедра без дисциплин');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (201, 201, 1);
)SQL";

// The rows of kAnalyzeSql are inserted once and shared by the whole suite, so a test that adds its
// own must remove them again or later tests would count them. The access object and the form
// belong to one test, as GoogleTest builds a new fixture object for each. A test fills the form
// and clicks Refresh, then reads either tmp_hours through value() and results(), or the grid
// through columnOf() and rowOf().
class CurriculumAnalyze : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kAnalyzeSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The service gets the address of a member, which is valid only while this fixture object
        // lives; TearDown() therefore takes it back.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // The order matters. The dialog runner may hold references to locals of a test body that
        // has already ended, so it goes first. The form is destroyed while the access service is
        // still set, and only then is the service withdrawn.
        xp::setFileDialogRunner(nullptr);
        m_form.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    TxpCurriculumAnalyzeForm *run(const QString &Ids = QStringLiteral("201,202"), int Mode = 0)
    {
        // Assigning here destroys the form of an earlier run() in the same test, so a pointer
        // returned before is dangling and must be replaced by the new one. The form stays owned by
        // the fixture.
        m_form = std::make_unique<TxpCurriculumAnalyzeForm>();
        m_form->CurriculumIds = Ids;
        m_form->show();
        // Mode 0 is the full matrix with the legend, 1 the compact list. It is chosen before the
        // click, so that the refresh already builds the wanted view.
        m_form->cxMode->setCurrentIndex(Mode);
        m_form->RefreshButton->click();
        return m_form.get();
    }
    // The texts of the message boxes an action shows, each closed with "Ок".
    QStringList boxes(const std::function<void()> &Action)
    {
        // The driver has to be ready before Action runs, because a modal box keeps control inside
        // Action until something closes it. An action that shows no box gives an empty list.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        Action();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.text;
        return out;
    }
    QString value(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    // The results of one curriculum and discipline: lecturer hours, term
    // tests, exam session and total of the three sources.
    QString results(int Plan, int Cid)
    {
        // concat_ws skips NULL arguments, so a NULL figure would shorten the text instead of
        // reading as 0. An expected "0" thus proves a stored zero.
        return value(QStringLiteral("SELECT concat_ws(' ', cur_lect, cur_interm_test, cur_test, cur_total, '|', rpd_lect, "
                                    "rpd_interm_test, rpd_test, rpd_total, '|', tp_lect, tp_interm_test, tp_test, tp_total) "
                                    "FROM tmp_hours WHERE idcurriculum = %1 AND cid = %2")
                         .arg(Plan)
                         .arg(Cid));
    }
    int columnOf(const QString &Header)
    {
        // Column 0 holds the row names, so the search starts at 1. The first match wins, and -1
        // means that no heading is equal to the text.
        for (int c = 1; c < m_form->Grid->ColCount(); ++c)
            if (m_form->Grid->Cells(c, 0) == Header)
                return c;
        return -1;
    }
    int rowOf(const QString &Name)
    {
        // Row 0 holds the headings. Note that Cells() takes the column first and the row second.
        for (int r = 1; r < m_form->Grid->RowCount(); ++r)
            if (m_form->Grid->Cells(0, r) == Name)
                return r;
        return -1;
    }

    // Declared before m_form, so that it is destroyed after it: members go in reverse order of
    // declaration.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpCurriculumAnalyzeForm> m_form;
};

TEST_F(CurriculumAnalyze, ResultsOfTheThreeSources)
{
    run();
    // History in 201 has one session unit, 1 * 36 = 36, and a total of 100 + 4 = 104. Its
    // programme sums 60 + 40 = 100 hours; the 999 hours hang on a detail without oid and do not
    // count. The plan likewise takes 50 and leaves out the 99, giving 50 + 4 = 54. In 202 the
    // session stays 1 and the curriculum's total is 100 - 1 = 99.
    const struct
    {
        int Plan, Cid;
        const char *Expected;
    } cases[] = {
        // "3++" of level 1: the session counts 36 a unit, total = hours + term tests.
        {201, 201, "100 4 36 104 | 100 4 36 104 | 50 4 36 54"},
        // A programme without hours: 0, and its tests count 0 too.
        {201, 202, "80 2 0 82 | 0 0 0 0 | 0 0 0 0"},
        // "3+": total = hours - session; the draft programme is left out.
        {202, 201, "100 4 1 99 | 0 0 0 0 | 0 0 0 0"},
        {202, 202, "0 0 0 0 | 0 0 0 0 | 0 0 0 0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(results(c.Plan, c.Cid), QString::fromUtf8(c.Expected)) << c.Plan << "/" << c.Cid;
    // Service disciplines and practices stay out.
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(cid::text, ',' ORDER BY cid) FROM tmp_hours WHERE idcurriculum = 201")),
              QStringLiteral("201,202"));
}

// The block of a discipline comes from the cycle its demand row was saved
// in, else from its group's.
TEST_F(CurriculumAnalyze, TheBlockIsTheDemandRowsCycleBeforeItsGroups)
{
    // As the demand's save writes them: the group chosen and that group's
    // cycle. Group 203 was moved to the practices after the demand's save,
    // group 202 out of them.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                    "INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block) VALUES (202, 'Б1.О', 'Дисциплины', NULL);"
                    "INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id) VALUES "
                    "(202, 'Б1.В', 'По выбору', 202), (203, 'Б1.Д', 'Дополнительные', 201);"
                    "INSERT INTO courses (cid, title, alias, course_index, meta_course, isservice, dis_group_id, dis_group_ids) VALUES "
                    "(205, 'Военная история', 'ВИ', 'Б1.Д.01', 201, false, 203, NULL), "
                    "(206, 'Войсковая стажировка', 'ВС', 'Б2.О.02', 201, false, 202, NULL);"
                    "INSERT INTO q_demand_disciplines (q_demand_id, cid, dis_group_id, dis_cycle_id) VALUES "
                    "(201, 205, 203, 202), (201, 206, 202, 201);"))
                    .isEmpty());
    // The guard runs however the test ends, including a return from a fatal assertion below it.
    // Rows that refer to others are deleted first: demand rows, courses, groups, then the cycle.
    const auto restore = qScopeGuard([] {
        db().errorOf(QStringLiteral("DELETE FROM q_demand_disciplines WHERE cid IN (205, 206); DELETE FROM courses WHERE cid IN (205, 206); "
                                    "DELETE FROM discipline_groups WHERE dis_group_id IN (202, 203); "
                                    "DELETE FROM discipline_cycles WHERE dis_cycle_id = 202;"));
    });
    run(QStringLiteral("201"));
    // 205 stays because its demand row names cycle 202, which has no block, although its group now
    // lies in the practices. 206 drops out because its row names cycle 201, although its group has
    // left them. 204 has no cycle in its demand row, so its course's group decides and it stays
    // out too.
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(cid::text, ',' ORDER BY cid) FROM tmp_hours WHERE idcurriculum = 201")),
              QStringLiteral("201,202,205"));
}

TEST_F(CurriculumAnalyze, DraftsCountWithProjects)
{
    // The form is built by hand because run() clicks Refresh itself, and the check box must be set
    // before that click.
    m_form = std::make_unique<TxpCurriculumAnalyzeForm>();
    m_form->CurriculumIds = QStringLiteral("202");
    m_form->show();
    m_form->cbStatus->setChecked(true);
    m_form->RefreshButton->click();
    // The draft programme now brings 96 hours. Its total adds the term tests, 96 + 4 = 100, while
    // the curriculum's own total beside it is 100 - 1 = 99.
    EXPECT_EQ(results(202, 201), QStringLiteral("100 4 1 99 | 96 4 1 100 | 0 0 0 0"));
}

TEST_F(CurriculumAnalyze, TheCathedraFiltersOnlyWhenItHasDisciplines)
{
    // The filter is a piece of SQL text. With no disciplines it is an empty SQL comment, which
    // restricts nothing; otherwise the list is put after a leading 0.
    EXPECT_EQ(TxpCurriculumAnalyzeForm::CathedraFilter(QString()), QStringLiteral("/**/"));
    EXPECT_EQ(TxpCurriculumAnalyzeForm::CathedraFilter(QStringLiteral("5,7")), QStringLiteral("AND qdd.cid IN (0,5,7)"));
    // Key 0 chooses no cathedra. 201 has history alone, so mathematics disappears. 202 exists but
    // has no disciplines, and then the filter is dropped instead of emptying the result.
    const struct
    {
        qint64 Cathedra;
        const char *Cids;
    } cases[] = {{0, "201,202"}, {201, "201"}, {202, "201,202"}};
    for (const auto &c : cases) {
        m_form = std::make_unique<TxpCurriculumAnalyzeForm>();
        m_form->CurriculumIds = QStringLiteral("201");
        m_form->show();
        ASSERT_TRUE(SelectComboByKey(m_form->cxCathedra, c.Cathedra)) << c.Cathedra;
        m_form->RefreshButton->click();
        // There is no condition on the curriculum, so this also shows that a refresh leaves only
        // its own rows: leftovers of the case before would appear as repeated or extra ids.
        EXPECT_EQ(value(QStringLiteral("SELECT string_agg(cid::text, ',' ORDER BY cid) FROM tmp_hours")),
                  QString::fromLatin1(c.Cids))
            << c.Cathedra;
    }
}

TEST_F(CurriculumAnalyze, NoCurriculaTellsAndLeavesTheGridEmpty)
{
    TxpCurriculumAnalyzeForm *f = nullptr;
    // A list of blanks counts as empty. The form is fetched inside the lambda because the box
    // appears during the click in run().
    EXPECT_EQ(boxes([&] { f = run(QStringLiteral("  ")); }), QStringList{QStringLiteral("Нет учебных планов для анализа.")});
    // CellData() gives a null pointer for a cell without a discipline, so callers have to test it
    // before use.
    EXPECT_EQ(f->CellData(1, 1), nullptr);
    EXPECT_EQ(f->Grid->Cells(0, 1), QString());
}

TEST_F(CurriculumAnalyze, OnlyTheIntegersOfTheOpenersListReachTheServer)
{
    run(QStringLiteral("201, 202); DROP TABLE curriculum; --"));
    // The piece after the comma is not wholly an integer and is dropped, not cut down to its
    // leading 202. DISTINCT is needed because tmp_hours has a row for each discipline of the
    // curriculum.
    EXPECT_EQ(value(QStringLiteral("SELECT string_agg(DISTINCT idcurriculum::text, ',') FROM tmp_hours")), QStringLiteral("201"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM curriculum WHERE idcurriculum IN (201, 202)")), QStringLiteral("2"));
}

TEST_F(CurriculumAnalyze, FullMatrixOfCurriculaAndHeadDisciplines)
{
    TxpCurriculumAnalyzeForm *f = run();
    EXPECT_TRUE(f->LegendPanel->isVisibleTo(f));
    // One column of names and one for each head discipline. The headings are the names in
    // meta_course, so the course "Высшая математика" stands under "Математика".
    EXPECT_EQ(f->Grid->ColCount(), 3);
    EXPECT_EQ(f->Grid->Cells(1, 0), QStringLiteral("История"));
    EXPECT_EQ(f->Grid->Cells(2, 0), QStringLiteral("Математика"));
    // The rows go by name, not by id or by the order of the opener's list: curriculum 202 comes
    // before 201.
    EXPECT_EQ(f->Grid->Cells(0, 1), QStringLiteral("УП 3+"));
    EXPECT_EQ(f->Grid->Cells(0, 2), QStringLiteral("УП 3++"));
    EXPECT_EQ(f->Grid->ColWidths(0), 400);

    // Part colours: curriculum, programme, plan.
    const struct
    {
        const char *Plan, *Head;
        int Part;
        bool Set;
        QColor Back, Text;
    } cases[] = {
        {"УП 3++", "История", 1, false, Qt::white, Qt::black},
        {"УП 3++", "История", 2, false, Qt::white, Qt::black},
        {"УП 3++", "История", 3, true, QColor(0xCC, 0xFF, 0xFF), Qt::black},
        {"УП 3++", "Математика", 2, true, QColor(0xFF, 0xFF, 0xCC), QColor(255, 0, 0)},
        {"УП 3+", "Математика", 1, true, QColor(255, 0, 0), Qt::white},
    };
    for (const auto &c : cases) {
        const TCourseData *d = f->CellData(columnOf(QString::fromUtf8(c.Head)), rowOf(QString::fromUtf8(c.Plan)));
        // The pointer is dereferenced below, so a missing cell must end the test here.
        ASSERT_NE(d, nullptr) << c.Plan << " " << c.Head;
        // PartColors() writes through these references. They start as white and black in every
        // case, so a part without a colour can be checked to have left them alone.
        QColor back = Qt::white, text = Qt::black;
        EXPECT_EQ(d->PartColors(c.Part, back, text), c.Set) << c.Plan << " " << c.Head << " " << c.Part;
        EXPECT_EQ(back, c.Back) << c.Plan << " " << c.Head << " " << c.Part;
        EXPECT_EQ(text, c.Text) << c.Plan << " " << c.Head << " " << c.Part;
    }

    // The painted cell: the programme part of mathematics is light yellow.
    f->resize(1200, 700);
    // At a width of 90 each of the three parts takes 30 pixels, so the offsets 45 and 75 below
    // fall in the middle of the second and third. The width must be set before CellRect() is
    // asked.
    f->Grid->setColWidths(2, 90);
    const QRect cell = f->Grid->CellRect(2, rowOf(QStringLiteral("УП 3++")));
    // CellRect() is used in viewport coordinates, so the viewport is grabbed and not the whole
    // grid. Image pixels match these coordinates at a device pixel ratio of 1.
    const QImage image = f->Grid->viewport()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(cell.left() + 45, cell.top() + 2)), QColor(0xFF, 0xFF, 0xCC));
    EXPECT_EQ(QColor(image.pixel(cell.left() + 75, cell.top() + 2)), QColor(0xCC, 0xFF, 0xFF));
}

TEST_F(CurriculumAnalyze, ClickedCellShowsItsFigures)
{
    TxpCurriculumAnalyzeForm *f = run();
    f->resize(1200, 700);
    f->Grid->setColWidths(1, 90);
    const QRect cell = f->Grid->CellRect(columnOf(QStringLiteral("История")), rowOf(QStringLiteral("УП 3++")));
    // The click goes to the viewport, which is the widget that receives mouse events in a Qt
    // scroll area.
    QTest::mouseClick(f->Grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(f->edMcCode->text(), QStringLiteral("Б1.О.01"));
    EXPECT_EQ(f->edMcName->text(), QStringLiteral("История"));
    // "Ист" without a dot is the alias of the course; the short name of the head discipline is
    // "Ист.".
    EXPECT_EQ(f->edCourseAlias->text(), QStringLiteral("Ист"));
    EXPECT_EQ(f->edGenGos->text(), QStringLiteral("3++"));
    QStringList figures;
    // The rows are curriculum, programme and plan, each with lecturer hours, term tests and
    // session. The totals are not among these fields, and the session is shown already multiplied,
    // 36 and not 1.
    for (auto &row : f->Figures)
        for (QLineEdit *e : row)
            figures << e->text();
    EXPECT_EQ(figures.join(u' '), QStringLiteral("100 4 36 100 4 36 50 4 36"));
}

TEST_F(CurriculumAnalyze, CompactListShowsShortNames)
{
    TxpCurriculumAnalyzeForm *f = run(QStringLiteral("201,202"), 1);
    EXPECT_FALSE(f->LegendPanel->isVisibleTo(f));
    const int row = rowOf(QStringLiteral("УП 3++"));
    // A row of -1 or 0 would make the checks below read the wrong cells, so the test stops here.
    ASSERT_GT(row, 0);
    // In title order: "Высшая математика", then "История".
    EXPECT_EQ(f->Grid->Cells(1, row), QStringLiteral("ВысшМат"));
    // In this view a column is only a position in the row's own list, not a head discipline as in
    // the full matrix.
    EXPECT_EQ(f->Grid->Cells(2, row), QStringLiteral("Б1.О.01"));
    QColor back = Qt::white, text = Qt::black;
    // Part 0 colours the whole cell. Mathematics lacks both programme and plan hours, and the
    // colours of the programme part win over those of the plan.
    EXPECT_TRUE(f->CellData(1, row)->PartColors(0, back, text));
    EXPECT_EQ(back, QColor(0xFF, 0xFF, 0xCC));
    EXPECT_EQ(text, QColor(255, 0, 0));

    // Values are trimmed before use. A code of seven characters is taken, while one of twelve
    // gives way to the alias or the index and returns only when nothing else is filled. Without a
    // code the short name comes before the alias, and the name before the title.
    const struct
    {
        const char *Code, *Short, *Alias, *Index, *Name, *Title, *Expected;
    } names[] = {
        {" Б1.О.01 ", "Ист.", "Ист", "Б1", "История", "История", "Б1.О.01"},
        {"", " Ист. ", "Ист", "Б1", "История", "История", "Ист."},
        {"МАТЕМАТИКА12", "", "ВысшМат", "Б1.О.02", "", "", "ВысшМат"},
        {"МАТЕМАТИКА12", "", "", "Б1.О.02", "", "", "Б1.О.02"},
        {"МАТЕМАТИКА12", "", "", "", "", "", "МАТЕМАТИКА12"},
        {"", "", "", "", " Математика ", "Высшая", "Математика"},
        {"", "", "", "", "", " Высшая ", "Высшая"},
    };
    for (const auto &n : names)
        EXPECT_EQ(TCourseData::MakeDisplayName(QString::fromUtf8(n.Code), QString::fromUtf8(n.Short), QString::fromUtf8(n.Alias),
                                               QString::fromUtf8(n.Index), QString::fromUtf8(n.Name), QString::fromUtf8(n.Title)),
                  QString::fromUtf8(n.Expected))
            << n.Code << "/" << n.Short;
}

TEST_F(CurriculumAnalyze, ExportNeedsRowsAndTellsAFailure)
{
    QTemporaryDir dir;
    bool asked = false;
    // The runner stands in for the file dialog and records that it was called. The path lies in a
    // folder that does not exist, so writing the workbook has to fail.
    xp::setFileDialogRunner([&](QFileDialog &) {
        asked = true;
        return dir.filePath(QStringLiteral("missing/folder/matrix.xlsx"));
    });
    TxpCurriculumAnalyzeForm *f = nullptr;
    // boxes() is used here only to close what the empty list brings up; its texts are ignored.
    boxes([&] { f = run(QStringLiteral("")); });
    f->ExportButton->click();
    // With no rows the export must give up before it asks for a file name.
    EXPECT_FALSE(asked);

    f = run();
    const QStringList shown = boxes([f] { f->ExportButton->click(); });
    EXPECT_TRUE(asked);
    // first() must not be called on an empty list, hence the fatal check. Only the beginning of
    // the text is compared afterwards.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Ошибка:"))) << shown.first().toStdString();
}

TEST_F(CurriculumAnalyze, ExportTransposesTheMatrix)
{
    // The display name becomes the name of the sheet. This one is longer than the 31 characters
    // Excel allows, and the sheet is expected to carry its first 30.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Автоматизированная система управления учебным процессом"));
    // The display name belongs to the whole process and would otherwise reach the tests that
    // follow.
    const auto restore = qScopeGuard([] { QGuiApplication::setApplicationDisplayName(QString()); });
    QTemporaryDir dir;
    TxpCurriculumAnalyzeForm *f = run();
    for (const char *name : {"matrix.xlsx", "matrix.xls"}) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        // The file name is captured by value, because the runner stays installed after this pass
        // of the loop has ended.
        xp::setFileDialogRunner([file](QFileDialog &) { return file; });
        EXPECT_EQ(boxes([f] { f->ExportButton->click(); }), QStringList{QStringLiteral("Экспорт выполнен")}) << name;
        EXPECT_EQ(xp::detectFormat(file), QString::fromLatin1(name).endsWith(QStringLiteral("xlsx"))
                                              ? xp::SpreadsheetFormat::Xlsx
                                              : xp::SpreadsheetFormat::Xls);
        const xp::Workbook book = xp::readWorkbook(file);
        const xp::Worksheet &sheet = book.sheet(0);
        EXPECT_EQ(sheet.name(), QStringLiteral("Автоматизированная система упр"));
        // Worksheet positions are zero-based with the row first, the reverse of the grid's
        // Cells(). Column 0 has the disciplines, and each curriculum takes three columns: 1 to 3
        // for "УП 3+", 4 to 6 for "УП 3++".
        EXPECT_EQ(sheet.value(0, 1).toString(), QStringLiteral("УП 3+"));
        EXPECT_EQ(sheet.value(0, 4).toString(), QStringLiteral("УП 3++"));
        // Column 5 is the middle of the heading, so finding a range there shows that the name
        // spans all three columns.
        ASSERT_TRUE(sheet.mergedRangeAt(0, 5).has_value()) << name;
        EXPECT_EQ(*sheet.mergedRangeAt(0, 5), (xp::CellRange{0, 4, 0, 6}));
        EXPECT_EQ(sheet.value(1, 4).toString() + sheet.value(1, 5).toString() + sheet.value(1, 6).toString(),
                  QStringLiteral("УПРПДТП"));
        EXPECT_EQ(sheet.value(2, 0).toString(), QStringLiteral("История"));
        EXPECT_EQ(sheet.value(3, 0).toString(), QStringLiteral("Математика"));
        // The export writes totals, not lecturer hours: 100 + 4 = 104 for the curriculum and 50 +
        // 4 = 54 for the plan.
        EXPECT_EQ(sheet.value(2, 4).toInt(), 104);
        EXPECT_EQ(sheet.value(2, 6).toInt(), 54);
        // Our Excel 97 reader reads no colours: they are checked in the workbook.
        if (!QString::fromLatin1(name).endsWith(QStringLiteral("xlsx")))
            continue;
        // Cell (2, 6) is the plan of history and (3, 5) the programme of mathematics, the same
        // parts whose colours the full matrix shows on screen.
        const xp::CellFormat &tp = book.format(sheet.formatId(2, 6));
        ASSERT_TRUE(tp.background.has_value()) << name;
        EXPECT_EQ(QColor(*tp.background), QColor(0xCC, 0xFF, 0xFF)) << name;
        const xp::CellFormat &rpd = book.format(sheet.formatId(3, 5));
        ASSERT_TRUE(rpd.fontColor.has_value()) << name;
        EXPECT_EQ(QColor(*rpd.fontColor), QColor(255, 0, 0)) << name;
    }
}

} // namespace
