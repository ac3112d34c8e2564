// The programme passports: the list with its share of covered competences,
// the passport window's blocks, weights and save, and the information window.
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "CompetenceLayoutEditFormUnit.h"
#include "CompetenceLayoutLookFormUnit.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ProgramCompetenceInfoFormUnit.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "curricula/StandardFormsHook.h"
#include "xpRoleAccessUnit.h"
#include "xpStringGrid.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

// SetUp calls this to fill m_modules, from which two tests create the list by its name. Most tests
// build the passport window directly instead, and the last one does the same with the information
// window.
void registerEducationalStandardsModule(xp::TModuleRegistry &Registry);

namespace {

// Two intake years; programme 14501 with a competence of its block rows
// (ОПК-1, no weights) and one of its discipline rows (УК-1, complete);
// programme 14502 complete; programme 14503 of the older year only.
const char *const kPassportSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate) VALUES (14501, '2023/2024', '2023-09-01'), (14502, '2024/2025', '2024-09-01');
INSERT INTO StudyYears (syid, name, school_year) VALUES (14501, 'Набор 2023', 14501), (14502, 'Набор 2024', 14502);
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (14501, 1, 'Специалитет'), (14502, 2, 'СПО');
INSERT INTO training_directions (training_direct_id, training_index, training_direct, "Gen_GOS") VALUES
  (14501, '11.05.01', 'Радиоэлектронные системы', '3+'), (14502, '09.05.01', 'Автоматизированные системы', '3+');
INSERT INTO edu_direction (edu_direct_id, "Gen_GOS", program_level, training_direct_id, dir_state) VALUES
  (14501, '3+', 14501, 14501, true), (14502, '3+', 14501, 14502, true);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES
  (14501, 'РЭС', 'Инженер радиоэлектронных систем', 14501), (14502, 'АСУ', 'Инженер АСУ', 14502),
  (14503, 'СТ', 'Старый набор', 14502);
INSERT INTO qualif_demands (q_demand_id, mpid) VALUES (14501, 14501), (14502, 14502), (14503, 14503);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (14501, 'План РЭС', 14501), (14502, 'План АСУ', 14502),
  (14503, 'План старый', 14503);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (14501, 14502), (14502, 14502), (14503, 14501);
INSERT INTO courses (cid, title, course_index, alias) VALUES (14501, 'Тактика', 'Б1.О.01', 'Т'), (14502, 'Связь', 'Б1.О.02', 'С'),
  (14503, 'Топография', 'Б1.О.03', 'Топ');
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, study_result, know, be_able, have, link_fgos) VALUES
  (14501, 'УК-1', 1, 'Способен осуществлять критический анализ', 'методы анализа', 'анализировать', 'навыками', '{14501}'),
  (14502, 'ОПК-1', 1, 'Способен применять знания', NULL, NULL, NULL, '{14501}'),
  (14503, 'ПК-1', 2, 'Способен эксплуатировать', NULL, NULL, NULL, '{14501}');
INSERT INTO direct_demand_3 (edu_direct_id, cid, compet_code_id) VALUES (14501, 14501, 14501), (14502, 14501, 14501);
INSERT INTO direct_demand_3a (direct_demand3a_id, edu_direct_id, discipline_group) VALUES (14501, 14501, 1);
INSERT INTO competence_codes_direct_demand_3a (dd3_id, cc_id) VALUES (14501, 14502);
INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (14501, 14502), (14501, 14503);
INSERT INTO competence_codes_courses (compet_code_id, cid) VALUES (14502, 14503);
INSERT INTO comp_course_cur (id, compet_code_id, cid, syid, q_demand_id, value) VALUES
  (14501, 14501, 14501, 14502, 14501, 6000), (14502, 14501, 14502, 14502, 14501, 4000),
  (14503, 14501, 14501, 14502, 14502, 10000);
)SQL";

} // namespace

// The rows of kPassportSql go in once for the suite, yet tests that change weights are followed by
// tests that expect the seeded 6000 and 4000 again. They therefore count on the stored data being
// back in its seeded state when each test starts; a new test must not build on what an earlier one
// saved.
class ProgramPassports : public xp::testing::ModuleTest
{
protected:
    // The base class prepares the database first, then the seed goes in. errorOf gives the error
    // text of the script, so an empty text means that every insert went through, and a failure
    // shows the database's own message.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kPassportSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The access service is a pointer to the member m_access, so it has to be in place before a
    // form is created and taken away again before the fixture goes, which TearDown does.
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerEducationalStandardsModule(m_modules);
        SetAccessService(&m_access);
    }
    // The order matters: the form goes first, then the objects it left to deleteLater, and only
    // then the access service, so nothing of the form is still alive when the service becomes
    // null. Without the explicit sendPostedEvents the deferred deletes would wait for an event
    // loop that a test does not run here.
    void TearDown() override
    {
        m_form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Opens a passport without going through the list. The programme and the year are set before
    // LoadLayout, which gets no arguments. The year is fixed at 14502, the same one weights()
    // reads. The window is shown but not run modally, so a test can click its buttons and read
    // ModalResult() afterwards. In "f = passport()" the new window is loaded before the old one is
    // destroyed, so what it shows comes from the database.
    std::unique_ptr<TCompetenceLayoutEditForm> passport(qint32 Demand = 14501)
    {
        auto f = std::make_unique<TCompetenceLayoutEditForm>();
        f->QDemandId = Demand;
        f->StudyYearId = 14502;
        f->LoadLayout();
        f->show();
        return f;
    }
    // index|title|weight|cid|id of the data rows.
    static QStringList rows(TCompetenceLayoutEditForm *f, qint32 Competence)
    {
        // Row 0 is the heading, so the data starts at 1. The discipline's key hangs on the cell of
        // column 0 and the key of the stored weight on that of column 1. A stored weight reads
        // "Б1.О.01|Тактика|0,60|14501|14501"; the empty placeholder row has neither texts nor keys
        // and reads "||||".
        QStringList r;
        xp::StringGrid *g = f->BlockOf(Competence)->Grid;
        for (int i = 1; i < g->RowCount(); ++i)
            r << QStringList{g->Cells(0, i), g->Cells(1, i), g->Cells(2, i), g->Objects(0, i).toString(), g->Objects(1, i).toString()}
                     .join(u'|');
        return r;
    }
    // The stored weights as "competence:discipline=value", ordered by the keys so that the text
    // does not depend on the order of storage. The seed of programme 14501 gives "14501:14501=6000
    // 14501:14502=4000". string_agg over no rows is null, which coalesce turns into an empty text.
    // Weights of other years are left out.
    QString weights(qint32 Demand = 14501)
    {
        return scalar(QStringLiteral("select coalesce(string_agg(concat(compet_code_id, ':', cid, '=', value), ' ' order by "
                                     "compet_code_id, cid), '') from comp_course_cur where q_demand_id = %1 and syid = 14502")
                          .arg(Demand));
    }
    // Clicks the save button and returns the texts of the boxes that came up. With empty Presses
    // no box is expected, and the caller proves it by comparing the result with an empty list.
    QStringList save(TCompetenceLayoutEditForm *f, const QStringList &Presses)
    {
        // The answers are queued before the click, because a modal box holds up the click until it
        // is closed.
        xp::testing::ModalDriver driver;
        for (const QString &p : Presses)
            driver.press(p);
        f->SaveButton->click();
        // A press left over means that fewer boxes came up than the test expected.
        EXPECT_EQ(driver.pending(), 0);
        QStringList texts;
        for (const xp::testing::ModalSeen &s : driver.seen())
            texts << s.text;
        return texts;
    }

    xp::TModuleRegistry m_modules;
    // Full rights unless a test changes Fallback, which it must do before it creates the form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Owns the list form. The passport windows belong to the tests themselves.
    std::unique_ptr<QWidget> m_form;
};

// The share is the number of competences whose weights add up to 10000, out of all competences of
// the programme. Programme 14501 has УК-1 with 6000 + 4000 and ОПК-1 without weights, so 1 of 2
// gives 50.0; programme 14502 has УК-1 alone with 10000, which gives 100.0.
TEST_F(ProgramPassports, TheListShowsTheShareOfCompleteCompetencesOfTheYearsProgrammes)
{
    xp::TFormRequest r;
    r.Name = QStringLiteral("TCompetenceLayoutLookForm");
    r.TableName = QStringLiteral("qualif_demands");
    r.KeyField = QStringLiteral("q_demand_id");
    r.Caption = QStringLiteral("Паспорта основных образовательных программ");
    // The year box is expected to hold both seeded years right after creation, before the form is
    // shown.
    r.FillStudyYears = true;
    m_form.reset(m_modules.CreateForm(r));
    auto *list = qobject_cast<TCompetenceLayoutLookForm *>(m_form.get());
    ASSERT_TRUE(list);
    // The newest year first, no "Все"; the levels of its programmes after "Все".
    ASSERT_EQ(list->cbStudyYear->count(), 2);
    EXPECT_EQ(list->cbStudyYear->currentText(), QStringLiteral("Набор 2024"));
    EXPECT_EQ(list->StudyYear(), 14502);
    // Two levels are seeded, but both directions use level 14501, so "СПО" is not offered for the
    // year.
    ASSERT_EQ(list->cbProgLevel->count(), 2);
    EXPECT_EQ(list->cbProgLevel->currentIndex(), 0);
    EXPECT_EQ(list->cbProgLevel->itemText(1), QStringLiteral("Специалитет"));
    EXPECT_TRUE(list->AddButton->isHidden());
    EXPECT_TRUE(list->DeleteButton->isHidden());
    // The list's own query is run as a subquery, so the figures are checked without loading the
    // grid. The aggregate has no order of its own: the expected text also holds the query's order,
    // 09.05.01 before 11.05.01.
    QString sql;
    list->GetSQL(sql);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('|', q_demand_id, \"Направление подготовки\", "
                                    "\"Военная специальность\", \"Процент\"), ',') from (")
                     + sql + QStringLiteral(") t")),
              QStringLiteral("14502|09.05.01 Автоматизированные системы|АСУ Инженер АСУ|100.0,"
                             "14501|11.05.01 Радиоэлектронные системы|РЭС Инженер радиоэлектронных систем|50.0"));
    // The older year: its own programme, whose competence has no weight.
    list->cbStudyYear->setCurrentIndex(1);
    // Programme 14503 belongs to direction 14502, whose level is again 14501, so the box still
    // holds "Все" and one level.
    EXPECT_EQ(list->cbProgLevel->count(), 2);
    // The query has to be fetched again, as the text in sql was made for the newer year. The
    // direction brings УК-1 to programme 14503, and comp_course_cur has no row for that programme:
    // 0 of 1 is 0.0.
    list->GetSQL(sql);
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(q_demand_id, ':', \"Процент\"), ',') from (") + sql
                     + QStringLiteral(") t")),
              QStringLiteral("14503:0.0"));
}

// Goes the whole way from the list to the passport, once for each level of rights. The list must
// hand over the key of its current row and the year chosen in its box, and the passport must lock
// its save button, its add button and its grid when the rights are for reading only.
TEST_F(ProgramPassports, EditOpensThePassportReadOnlyWithoutFullRights)
{
    struct Case
    {
        const char *Level;
        bool ReadOnly;
    };
    for (const Case &c : {Case{"Полный", false}, Case{"Чтение", true}}) {
        SCOPED_TRACE(c.Level);
        // Set before CreateForm, so that the list and the passport it opens both meet this level.
        m_access.Fallback = QString::fromUtf8(c.Level);
        xp::TFormRequest r;
        r.Name = QStringLiteral("TCompetenceLayoutLookForm");
        r.TableName = QStringLiteral("qualif_demands");
        r.KeyField = QStringLiteral("q_demand_id");
        r.AccessGroup = QStringLiteral("Справочники");
        r.AccessSection = QStringLiteral("Паспорта основных образовательных программ");
        r.FillStudyYears = true;
        m_form.reset(m_modules.CreateForm(r));
        auto *list = qobject_cast<TCompetenceLayoutLookForm *>(m_form.get());
        ASSERT_TRUE(list);
        list->show();
        list->DataSource()->ShowIndicator = false;
        // Not loaded on opening; "Обновить" loads.
        EXPECT_EQ(list->DataSource()->MemTable()->recordCount(), 0);
        list->RefreshButton->click();
        EXPECT_EQ(list->DataSource()->MemTable()->recordCount(), 2);
        // Editing works on the current row, so this choice decides which programme the passport
        // shows.
        list->DataSource()->LocateID(14501);
        // The passport is inspected while it is open, and its state is kept here for the checks
        // after it has closed. The three flags start at false, which is also what the reading case
        // expects, so they alone would not show that the step ran; demand and year start at 0 and
        // do show it.
        bool saveShown = false, addEnabled = false, editable = false;
        qint32 demand = 0, year = 0;
        {
            // The step is queued first, because EditButtonClick returns only after the passport
            // has been closed. The inner scope ends the driver before the results are compared.
            xp::testing::ModalDriver driver;
            driver.passBusyWindows();
            driver.then([&](QWidget *w) {
                auto *p = qobject_cast<TCompetenceLayoutEditForm *>(w);
                // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
                ASSERT_TRUE(p) << w->metaObject()->className();
                demand = p->QDemandId;
                year = p->StudyYearId;
                saveShown = !p->SaveButton->isHidden();
                addEnabled = p->BlockOf(14501)->AddButton->isEnabled();
                editable = p->BlockOf(14501)->Grid->Options().contains(TGridOption::goEditing);
                // Ends the modal window; without it EditButtonClick would not return.
                p->CancelButton->click();
            });
            list->EditButtonClick();
            EXPECT_EQ(driver.pending(), 0);
        }
        EXPECT_EQ(demand, 14501);
        EXPECT_EQ(year, 14502);
        EXPECT_EQ(saveShown, !c.ReadOnly);
        EXPECT_EQ(addEnabled, !c.ReadOnly);
        EXPECT_EQ(editable, !c.ReadOnly);
    }
}

// Checks what LoadLayout builds from the seed, before anything is edited: the order of the blocks,
// their rows, the totals with their colour, and the heights.
TEST_F(ProgramPassports, ThePassportShowsABlockPerCompetenceWithItsWeights)
{
    auto f = passport();
    ASSERT_EQ(f->Blocks.size(), 2u);
    // The blocks follow the codes and not the keys: ОПК-1 has the key 14502 and still comes before
    // УК-1 with 14501.
    EXPECT_EQ(f->Blocks[0].Code, QStringLiteral("ОПК-1"));
    EXPECT_EQ(f->Blocks[1].Code, QStringLiteral("УК-1"));
    EXPECT_EQ(f->HeadingValue->text(), QStringLiteral("РЭС Инженер радиоэлектронных систем"));
    // The map by code leads to the very grid of the block, not to a second one.
    EXPECT_EQ(f->CompetenceGrids.value(QStringLiteral("УК-1")), f->BlockOf(14501)->Grid);
    // By weight: one empty row for a competence without disciplines.
    EXPECT_EQ(rows(f.get(), 14501), (QStringList{QStringLiteral("Б1.О.01|Тактика|0,60|14501|14501"),
                                                QStringLiteral("Б1.О.02|Связь|0,40|14502|14502")}));
    EXPECT_EQ(rows(f.get(), 14502), QStringList{QStringLiteral("||||")});
    // The stored 6000 + 4000 make 10000 ten-thousandths, shown as 1,00. A complete competence has
    // its total and its code in green.
    EXPECT_EQ(f->BlockOf(14501)->TotalLabel->text(), QStringLiteral("1,00"));
    EXPECT_EQ(f->BlockOf(14502)->TotalLabel->text(), QStringLiteral("0,00"));
    const QColor green(0, 128, 0);
    EXPECT_EQ(f->BlockOf(14501)->TotalLabel->palette().color(QPalette::WindowText), green);
    EXPECT_EQ(f->BlockOf(14501)->CodeLabel->palette().color(QPalette::WindowText), green);
    EXPECT_NE(f->BlockOf(14502)->TotalLabel->palette().color(QPalette::WindowText), green);
    // Height: 10 + header + rows × (row height + 2), at least 90 for the grid.
    const auto &b = *f->BlockOf(14501);
    // The length is counted in UTF-8 bytes, where a Cyrillic letter takes two. The text has 37
    // letters and 3 spaces, 77 bytes, so 77 / 100 + 1 is one line and the header is 20 + 8 = 28
    // high. A second line begins at 100 bytes, which is about 50 letters.
    EXPECT_EQ(b.HeaderHeight, 20 * (int(QStringLiteral("Способен осуществлять критический анализ").toUtf8().size()) / 100 + 1) + 8);
    // Three rows are the heading and two disciplines. As long as a row is at most 28 high, 3 × (28
    // + 2) does not exceed 90, the minimum applies, and the panel is 10 + 28 + 90 = 128 high.
    EXPECT_EQ(b.Panel->height(), 10 + b.HeaderHeight + qMax(3 * (b.Grid->DefaultRowHeight() + 2), 90));
}

// Follows one weight through three saves, each from a newly loaded passport, since the next step
// depends on what the one before stored. A total below 1 is accepted without a box.
TEST_F(ProgramPassports, WeightsAreStoredInTenThousandthsAndZeroOrBlankDeletes)
{
    auto f = passport();
    xp::StringGrid *g = f->BlockOf(14501)->Grid;
    // 0,3333 × 10000 is stored as 3333, while the blanked second row loses its stored weight of
    // 4000.
    g->setCells(2, 1, QStringLiteral("0,3333"));
    g->setCells(2, 2, QStringLiteral(""));
    EXPECT_EQ(save(f.get(), {}), QStringList());
    EXPECT_EQ(f->ModalResult(), mrOk);
    EXPECT_EQ(weights(), QStringLiteral("14501:14501=3333"));
    // Shown with two decimals; saved unchanged it stores what it shows.
    f = passport();
    EXPECT_EQ(rows(f.get(), 14501), QStringList{QStringLiteral("Б1.О.01|Тактика|0,33|14501|14501")});
    EXPECT_EQ(save(f.get(), {}), QStringList());
    // 3333 came up as 0,33, and the save reads the text of the cell: 0,33 × 10000 = 3300. Opening
    // and saving a passport can thus change weights that have more than two decimals.
    EXPECT_EQ(weights(), QStringLiteral("14501:14501=3300"));
    // Unreadable text counts 0: the stored row goes.
    f = passport();
    f->BlockOf(14501)->Grid->setCells(2, 1, QStringLiteral("много"));
    EXPECT_EQ(save(f.get(), {}), QStringList());
    // No weight of the programme is left, so the text is empty.
    EXPECT_EQ(weights(), QString());
}

// The total is checked before anything is written: one competence above 1 keeps every weight of
// the programme as it was and leaves the window open for correction.
TEST_F(ProgramPassports, AnExcessRefusesTheWholeSaveAndCancelWritesNothing)
{
    auto f = passport();
    f->BlockOf(14501)->Grid->setCells(2, 2, QStringLiteral("0,4001"));
    // 0,60 + 0,4001 is 0,0001 too much. The message shows the excess with two decimals, hence
    // "0,00" although there is one.
    EXPECT_EQ(save(f.get(), {QStringLiteral("Ок")}), QStringList{QStringLiteral("Превышение для УК-1 на 0,00")});
    EXPECT_NE(f->ModalResult(), mrOk);
    EXPECT_EQ(weights(), QStringLiteral("14501:14501=6000 14501:14502=4000"));
    // Removing a row moves the next ones up; the stored weight goes on saving only.
    xp::StringGrid *g = f->BlockOf(14501)->Grid;
    // The delete button works on the current row of the grid; row 1 is the first discipline, below
    // the heading.
    g->setRow(1);
    f->BlockOf(14501)->DeleteButton->click();
    // The row that moved up brings its typed text and both its keys along, so a later save still
    // finds the stored weight it belongs to.
    EXPECT_EQ(rows(f.get(), 14501), QStringList{QStringLiteral("Б1.О.02|Связь|0,4001|14502|14502")});
    EXPECT_EQ(weights(), QStringLiteral("14501:14501=6000 14501:14502=4000"));
    f->CancelButton->click();
    EXPECT_EQ(weights(), QStringLiteral("14501:14501=6000 14501:14502=4000"));
    // A new passport shows both stored rows again, because the removal in the cancelled window
    // never reached the database.
    f = passport();
    f->BlockOf(14501)->Grid->setRow(1);
    f->BlockOf(14501)->DeleteButton->click();
    EXPECT_EQ(save(f.get(), {}), QStringList());
    // The removed row's weight is gone, and the untouched one goes from 4000 to 0,40 and back to
    // 4000.
    EXPECT_EQ(weights(), QStringLiteral("14501:14502=4000"));
}

// Adds a discipline to ОПК-1, which has no weights yet. The picker is opened four times in one
// window: each time its offer depends on the check box and on what the grid already holds.
TEST_F(ProgramPassports, AddingOffersTheProgrammesDisciplinesAndLinksThemWithAllCompetences)
{
    auto f = passport();
    TCompetenceLayoutEditForm::TBlock *b = f->BlockOf(14502);
    // The titles the picker offers; then it takes the discipline Pick, or is closed.
    auto offer = [&](qint32 Pick) {
        // Filled by the driver's step while the click on the add button is still waiting for the
        // picker to close.
        QStringList titles;
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << w->metaObject()->className();
            xp::MemTable *t = picker->DataSource()->MemTable();
            // The picker's table does not always have a cid column. Where it does, the title is
            // read from column 2, otherwise from column 1.
            const int title = t->indexOfField(u"cid") >= 0 ? 2 : 1;
            for (int r = 0; r < t->recordCount(); ++r)
                titles << t->value(r, title).toString();
            // Keys are positive, so 0 stands for closing the picker without a choice.
            if (Pick > 0) {
                picker->DataSource()->LocateID(Pick);
                picker->SelectButtonClick();
            } else {
                picker->close();
            }
        });
        b->AddButton->click();
        EXPECT_EQ(driver.pending(), 0);
        // Sorted, so that the expected lists do not depend on the picker's own order.
        titles.sort();
        return titles;
    };
    // Without the check box only the discipline linked to the code.
    EXPECT_EQ(offer(0), QStringList{QStringLiteral("Топография")});
    // Closing the picker without a choice leaves the placeholder row as it was.
    EXPECT_EQ(rows(f.get(), 14502), QStringList{QStringLiteral("||||")});
    // With it, every discipline of the programme; the chosen one is linked once.
    b->AllCompetences->setChecked(true);
    // q_demand_disciplines names 14502 and 14503 for the programme. Тактика (14501) is not among
    // them and is not offered even with the box checked.
    EXPECT_EQ(offer(14502), (QStringList{QStringLiteral("Связь"), QStringLiteral("Топография")}));
    // The chosen discipline takes the place of the empty row. Its weight is blank and the key of
    // its stored weight is 0, because comp_course_cur has no row for it yet.
    EXPECT_EQ(rows(f.get(), 14502), QStringList{QStringLiteral("Б1.О.02|Связь||14502|0")});
    // The link is there before the passport is saved, so choosing a discipline writes it at once,
    // unlike the weights, which wait for the save.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from competence_codes_courses where compet_code_id = 14502 and cid = 14502")),
              QStringLiteral("1"));
    // What the grid holds is offered no more.
    EXPECT_EQ(offer(0), QStringList{QStringLiteral("Топография")});
    b->Grid->setCells(2, 1, QStringLiteral("1"));
    EXPECT_EQ(save(f.get(), {}), QStringList());
    // The typed 1 becomes a new row with 10000, and the weights of the other block come through
    // the same save unchanged.
    EXPECT_EQ(weights(), QStringLiteral("14501:14501=6000 14501:14502=4000 14502:14502=10000"));
}

// Both lists depend on the two keys, which are set before show(). УК-1 comes from a discipline row
// of the direction and ОПК-1 from one of its block rows; ПК-1 is in neither and appears on the
// curriculum's side.
TEST_F(ProgramPassports, TheInformationWindowListsTheStandardsAndTheCurriculumsCompetences)
{
    // Only checks that the hook is set. The window below is built directly, not through it.
    ASSERT_TRUE(bool(StandardFormHooks().ShowCompetences));
    TProgramCompetenceInfoForm f;
    f.EduDirectId = 14501;
    f.QDemandId = 14501;
    f.show();
    QStringList standard, curriculum;
    for (int i = 0; i < f.FGOSComp->count(); ++i)
        standard << f.FGOSComp->item(i)->text();
    for (int i = 0; i < f.RUPComp->count(); ++i)
        curriculum << f.RUPComp->item(i)->text();
    // Sorted, because the test does not hold the window to an order of the codes.
    standard.sort();
    EXPECT_EQ(standard, (QStringList{QStringLiteral("ОПК-1"), QStringLiteral("УК-1")}));
    EXPECT_EQ(curriculum, QStringList{QStringLiteral("ПК-1")});
    // УК-1 is looked up by its text, as its row number is not fixed. Making it current is what
    // fills the four memos, and it is the only seeded competence with all four texts.
    for (int i = 0; i < f.FGOSComp->count(); ++i)
        if (f.FGOSComp->item(i)->text() == QStringLiteral("УК-1"))
            f.FGOSComp->setCurrentRow(i);
    EXPECT_EQ(f.StudyResultMemo->toPlainText(), QStringLiteral("Способен осуществлять критический анализ"));
    EXPECT_EQ(f.KnowMemo->toPlainText(), QStringLiteral("методы анализа"));
    EXPECT_EQ(f.BeAbleMemo->toPlainText(), QStringLiteral("анализировать"));
    EXPECT_EQ(f.HaveMemo->toPlainText(), QStringLiteral("навыками"));
    EXPECT_TRUE(f.KnowMemo->isReadOnly());
}
