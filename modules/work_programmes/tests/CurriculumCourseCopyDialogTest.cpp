// The copy dialog of a work programme against the real data service: the
// curriculum and discipline lists, the check-box coupling, the hour grid
// with its totals, the term proposals and lists, the no-mapping question,
// the term map it leaves in the connection and the copy it leads to.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvStringGrid.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "list/DialogCloneCurriculumCourseUnit.h"
#include "list/xpCurriculumCourseTableEvents.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCheckBox>
#include <QLineEdit>

// Seeds one source programme and four curricula, then drives the copy dialog through its public
// handlers and widgets and compares what it shows with exact text. The helpers flatten combo boxes
// and grids into string lists, so one comparison covers content, order and totals together. Most
// cases follow the user's path: tick the distribution, pick a curriculum, adjust cells or terms,
// save. Saving leaves a term map in the data module's connection, which the tests read back. The
// last case enters through the list's copy rule instead and checks the stored rows.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Programme 2950 of discipline 2961 in curriculum 2951 (approved, open),
// hours: lectures 4 + 6 in term 2971 (72 h in the plan), practice 2 in 2971
// and 8 in 2972 (36 h). Curriculum 2952 has 2961 in 2971 (80 h) and 2973
// (50 h); 2954 has it in 2971 (40 h) and 2973 (50 h); 2953 is not approved;
// 2962 in 2952 assigns too few lecture units.
const char *const kDialogSql = R"SQL(
INSERT INTO curriculum (idcurriculum, cname, confirm_date) VALUES (2951, 'План А', '2024-06-01'), (2952, 'План Б', '2024-06-01'),
  (2953, 'План В', NULL), (2954, 'План Г', '2024-06-01');
INSERT INTO courses (cid, title, course_index) VALUES (2961, 'Топография', 'Б1.О.50'), (2962, 'Картография', 'Б1.О.51');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES
  (29511, 2951, 2961), (29521, 2952, 2961), (29522, 2952, 2962), (29531, 2953, 2961), (29541, 2954, 2961);
INSERT INTO termslist (tlid, eyid, name, "number") VALUES (2971, 2981, '1 семестр', '1'), (2972, 2981, '2 семестр', '2'),
  (2973, 2982, '3 семестр', '3');
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES
  (29511, 2971, 2981, 72, 't'), (29511, 2972, 2981, 36, 't'), (29521, 2971, 2981, 80, 't'), (29521, 2973, 2982, 50, 't'),
  (29522, 2973, 2982, 100, 't'), (29541, 2971, 2981, 40, 't'), (29541, 2973, 2982, 50, 't');
INSERT INTO eventtools (typeid, alias, typename) VALUES (2991, 'Л', 'Лекция'), (2992, 'ПЗ', 'Практическое занятие');
INSERT INTO curr_detail_assign (cid, idcurriculum, lesson_class, units) VALUES
  (2961, 2951, 2991, 10), (2961, 2951, 2992, 5), (2961, 2952, 2991, 10), (2961, 2952, 2992, 5), (2961, 2954, 2991, 10),
  (2961, 2954, 2992, 5), (2962, 2952, 2991, 2);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES (2950, 'РПД Топография', 29511, 2, 2);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, "order") VALUES
  (29501, 2950, 2971, 2981, 29901, 1), (29502, 2950, 2971, 2981, 29902, 2), (29503, 2950, 2972, 2981, 29903, 1);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (29501, 2991, 4), (29501, 2992, 2), (29502, 2991, 6), (29503, 2992, 8);
)SQL";

class CurriculumCourseCopyDialog : public xp::testing::ModuleTest
{
protected:
    // The rows are inserted once for the suite, after the base has set up, and the tests share
    // their keys and counts. A new curriculum or term here changes the lists expected below.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kDialogSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The arguments are the source programme, the proposed title and the source's plan detail,
        // which belongs to curriculum 2951. The dialog is not shown as a window, so FormShow is
        // called by hand to do the work of opening.
        m_dialog = std::make_unique<TDialogCloneCurriculumCourse>(nullptr, 2950, QStringLiteral("Копия РПД Топография"), 29511);
        m_dialog->FormShow();
    }
    void TearDown() override
    {
        // The dialog goes before the base tears down, so its destructor still runs with the base's
        // set-up in place.
        m_dialog.reset();
        ModuleTest::TearDown();
    }
    static QStringList items(const QComboBox *Combo)
    {
        QStringList l;
        for (int i = 0; i < Combo->count(); ++i)
            l << Combo->itemText(i);
        return l;
    }
    // The grid row by row, cells joined by "|".
    QStringList copyGrid() const
    {
        // Cells takes the column first, then the row. Row 0 holds the type aliases, row 1 the
        // totals by type and column 1 the totals by term, so the hours themselves start at column
        // 2, row 2.
        QStringList rows;
        for (int r = 0; r < m_dialog->CopyGrid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m_dialog->CopyGrid->ColCount(); ++c)
                cells << m_dialog->CopyGrid->Cells(c, r);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // The terms grid: source term, labour, hours, target key and text.
    QStringList termsGrid() const
    {
        // Walks the top-level nodes in display order. A target key that is not set reads as 0
        // through toInt, so an unmapped row ends in "|0|" with an empty text.
        QStringList rows;
        TDialogCloneCurriculumCourse *d = m_dialog.get();
        for (TcxTreeListNode *n = d->TermsGrid->Root()->GetFirstChild(); n; n = n->GetNextSibling())
            rows << QStringList{n->getValue(d->FromTermCol->ItemIndex()).toString(), n->getValue(d->FromTimeCol->ItemIndex()).toString(),
                                n->getValue(d->TermHoursCol->ItemIndex()).toString(),
                                QString::number(n->getValue(d->ToTermIdCol->ItemIndex()).toInt()),
                                n->getValue(d->ToTermCol->ItemIndex()).toString()}
                        .join(u'|');
        return rows;
    }
    QStringList toTermItems() const
    {
        QStringList l;
        // The column has one item list, which holds the choices of the focused row. Call focusRow
        // first, or the list read belongs to another row.
        const TStringList &items = m_dialog->ToTermCol->Properties()->Items();
        for (int i = 0; i < items.Count(); ++i)
            l << items.Strings(i);
        return l;
    }
    // The handler is called explicitly after the focus moves, so the target list is rebuilt for
    // this row. A failed ASSERT here leaves just this helper; the calling test goes on.
    void focusRow(int Index)
    {
        m_dialog->TermsGrid->SetFocusedNode(m_dialog->TermsGrid->Root()->getItem(Index));
        ASSERT_EQ(m_dialog->TermsGrid->GetFocusedNode(), m_dialog->TermsGrid->Root()->getItem(Index));
        m_dialog->TermsGridFocusedNodeChanged();
    }
    static QString termMap()
    {
        QString text;
        // The map is a temporary table, which PostgreSQL shows to the session that made it, so it
        // has to be read through the data module's own connection. An empty map gives "-", and the
        // ordering keeps the text stable.
        dataModule().GetStringFromSQL(text, QStringLiteral("select coalesce(string_agg(concat(from_term, '>', to_term), ',' order by from_term), '-') "
                                                           "from tmp_termlist_convert"));
        return text;
    }

    std::unique_ptr<TDialogCloneCurriculumCourse> m_dialog;
};

TEST_F(CurriculumCourseCopyDialog, AtFirstAllApprovedOpenCurriculaAndTheSourceDisciplineAreOffered)
{
    EXPECT_EQ(m_dialog->edtName->text(), QStringLiteral("Копия РПД Топография"));
    // 2953 has no confirmation date, so "План В" is missing here.
    EXPECT_EQ(items(m_dialog->cbPlan), QStringList({"План А", "План Б", "План Г"}));
    EXPECT_EQ(m_dialog->cbPlan->currentText(), QStringLiteral("План А"));
    EXPECT_EQ(m_dialog->cbCourse->currentText(), QStringLiteral("Топография (Б1.О.50)"));
    EXPECT_FALSE(m_dialog->cbCopyOrg->isEnabled());
    EXPECT_FALSE(m_dialog->cbCopyPlans->isEnabled());
    // isHidden tests the panel's own flag. isVisible would be false for it in any case, because
    // the dialog around it is not on screen.
    EXPECT_TRUE(m_dialog->HoursPanel->isHidden());
    EXPECT_EQ(m_dialog->BuildCellFilter(), QString());
    EXPECT_EQ(m_dialog->GetTargetDetail(), 29511);
}

TEST_F(CurriculumCourseCopyDialog, CopyingTheDistributionShowsTheHourGridWithEveryCellChosen)
{
    // setChecked emits the toggle signals but not clicked, so the coupling checked here has to
    // react to the state change itself.
    m_dialog->cbCopyDetail->setChecked(true);
    // Compatible curricula only, the source's first; 2962 assigns too few units.
    EXPECT_EQ(items(m_dialog->cbPlan), QStringList({"План А", "План Б", "План Г"}));
    EXPECT_TRUE(m_dialog->cbCopyOrg->isEnabled());
    EXPECT_TRUE(m_dialog->cbCopyPlans->isEnabled());
    EXPECT_FALSE(m_dialog->HoursPanel->isHidden());
    // Worked from the seed: lectures 4 + 6 = 10 and practice 2 + 8 = 10 by type; 10 + 2 = 12 and 8
    // by term.
    EXPECT_EQ(copyGrid(), QStringList({"|Тип|Л|ПЗ", "Семестр||10|10", "1 семестр|12|10|2", "2 семестр|8||8"}));
    // The labour, 72 and 36, comes from the study plan, while 12 and 8 are the sums of the chosen
    // cells. The number in brackets is the target term's labour, equal here because source and
    // target are the same discipline.
    EXPECT_EQ(termsGrid(), QStringList({"1 семестр|72|12|2971|1 семестр(72)", "2 семестр|36|8|2972|2 семестр(36)"}));
}

TEST_F(CurriculumCourseCopyDialog, AClickOnACellTogglesItAndTheTermsFollowTheChosenCells)
{
    m_dialog->cbCopyDetail->setChecked(true);
    // Column 3, row 3 is practice in the second term, 8 hours.
    m_dialog->CopyGridClick(3, 3);
    // The cell left out keeps its text and leaves just the totals: practice 10 - 8 = 2, second
    // term 8 - 8 = 0.
    EXPECT_EQ(copyGrid(), QStringList({"|Тип|Л|ПЗ", "Семестр||10|2", "1 семестр|12|10|2", "2 семестр|0||8"}));
    // The second term has no chosen cell left.
    EXPECT_EQ(termsGrid(), QStringList({"1 семестр|72|12|2971|1 семестр(72)"}));
    // Each pair is lesson type, then term. Practice stays in the filter and in TypeList because
    // its cell in term 2971 is still chosen; the pair 2992,2972 is gone.
    EXPECT_EQ(m_dialog->BuildCellFilter(), QStringLiteral("SELECT 0 as typeid, 0 as tlid \r\nUNION SELECT 2991,2971\r\nUNION SELECT 2992,2971"));
    EXPECT_EQ(m_dialog->TypeList, QStringLiteral("0,2991,2992"));
    // A cell without hours does nothing; a second click chooses again.
    m_dialog->CopyGridClick(2, 3);
    m_dialog->CopyGridClick(3, 3);
    EXPECT_EQ(copyGrid(), QStringList({"|Тип|Л|ПЗ", "Семестр||10|10", "1 семестр|12|10|2", "2 семестр|8||8"}));
    EXPECT_EQ(termsGrid().size(), 2);
}

TEST_F(CurriculumCourseCopyDialog, TargetTermsAreProposedOnlyWithEnoughHoursAndNeverTwice)
{
    m_dialog->cbCopyDetail->setChecked(true);
    ASSERT_TRUE(SelectComboByKey(m_dialog->cbPlan, 2952));
    EXPECT_EQ(m_dialog->cbCourse->currentText(), QStringLiteral("Топография (Б1.О.50)"));
    EXPECT_EQ(items(m_dialog->cbCourse), QStringList{QStringLiteral("Топография (Б1.О.50)")});
    // A term is proposed for itself when the target plan holds it with enough labour: 2971 has 80
    // for the 72 needed. 2972 is not in that plan, so its row stays open although 2973 with 50
    // would fit 36; that choice is left to the user.
    EXPECT_EQ(termsGrid(), QStringList({"1 семестр|72|12|2971|1 семестр(80)", "2 семестр|36|8|0|"}));
    // The second row's list leaves out the term the first one took.
    focusRow(1);
    EXPECT_EQ(toTermItems(), QStringList({"3 семестр(50)", "Нет"}));
    // The argument is an index into the focused row's list, so 0 means "3 семестр(50)" here.
    m_dialog->ToTermEditValueChanged(0);
    focusRow(0);
    // A row's own term stays in its list although it is taken. 2973 is missing for two reasons:
    // the other row holds it, and 50 is less than 72.
    EXPECT_EQ(toTermItems(), QStringList({"1 семестр(80)", "Нет"}));
    m_dialog->SaveButtonClick();
    EXPECT_EQ(m_dialog->ModalResult(), mrOk);
    EXPECT_EQ(termMap(), QStringLiteral("2971>2971,2972>2973"));
    // 29521 is the plan detail of discipline 2961 in curriculum 2952, so the target follows both
    // combo boxes.
    EXPECT_EQ(m_dialog->GetTargetDetail(), 29521);
}

TEST_F(CurriculumCourseCopyDialog, WithNoTermMappedTheDialogAsksBeforeCopyingNothingOfTheDistribution)
{
    m_dialog->cbCopyDetail->setChecked(true);
    ASSERT_TRUE(SelectComboByKey(m_dialog->cbPlan, 2954));
    // 72 hours fit no target term: only "Нет".
    EXPECT_EQ(termsGrid(), QStringList({"1 семестр|72|12|0|", "2 семестр|36|8|0|"}));
    focusRow(0);
    EXPECT_EQ(toTermItems(), QStringList{QStringLiteral("Нет")});
    focusRow(1);
    EXPECT_EQ(toTermItems(), QStringList({"1 семестр(40)", "3 семестр(50)", "Нет"}));
    {
        // The driver must be in place before the save, because the question blocks inside
        // SaveButtonClick until it is answered.
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Нет"));
        m_dialog->SaveButtonClick();
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen().first().text,
                  QStringLiteral("Ни один семестр не сопоставлен, содержание и распределение скопированы не будут.\r\nПродолжить?"));
    }
    // Declining leaves the dialog open with its rows intact, so the same object can be used for
    // the second attempt below.
    EXPECT_NE(m_dialog->ModalResult(), mrOk);
    // "Нет" for a term counts as mapped and writes -1.
    focusRow(0);
    m_dialog->ToTermEditValueChanged(0);
    m_dialog->SaveButtonClick();
    EXPECT_EQ(m_dialog->ModalResult(), mrOk);
    // The second row was left without a choice and is not written at all, unlike the explicit
    // "Нет" of the first.
    EXPECT_EQ(termMap(), QStringLiteral("2971>-1"));
}

TEST_F(CurriculumCourseCopyDialog, UntickingTheDistributionUnticksTheOthersAndHidesTheGrids)
{
    m_dialog->cbCopyDetail->setChecked(true);
    m_dialog->cbCopyOrg->setChecked(true);
    m_dialog->cbCopyPlans->setChecked(true);
    m_dialog->cbCopyDetail->setChecked(false);
    EXPECT_FALSE(m_dialog->cbCopyOrg->isEnabled() || m_dialog->cbCopyOrg->isChecked());
    EXPECT_FALSE(m_dialog->cbCopyPlans->isEnabled() || m_dialog->cbCopyPlans->isChecked());
    EXPECT_TRUE(m_dialog->HoursPanel->isHidden());
    EXPECT_EQ(m_dialog->TermsGrid->Root()->GetCount(), 0);
    EXPECT_EQ(items(m_dialog->cbPlan), QStringList({"План А", "План Б", "План Г"}));
    // Without the grid the map is every term of the source onto itself.
    m_dialog->SaveButtonClick();
    // The terms grid is empty at this point, so the map comes from the source's own terms. No
    // question is expected either, hence no driver around the save.
    EXPECT_EQ(termMap(), QStringLiteral("2971>2971,2972>2972"));
}

TEST_F(CurriculumCourseCopyDialog, TheCopyOfTheListGoesThroughTheDialog)
{
    xp::TModuleRegistry modules;
    registerWorkProgrammesModule(modules);
    xp::testing::FakeAccess access{QStringLiteral("Полный")};
    // The service keeps using this local object, so it is detached again once the copying is done,
    // before the object goes out of scope.
    SetAccessService(&access);
    auto source = std::make_unique<TxpGridEhDataSourse>(nullptr, nullptr);
    source->setTableName(QStringLiteral("curriculum_course"));
    source->SetKeyField(QStringLiteral("id_curriculum_course"));
    // The rules object is chosen by the table name set above; the cast confirms that it is the
    // programme's own class.
    auto *rules = dynamic_cast<TxpTableEvents_curriculum_course *>(source->TableEvents());
    ASSERT_NE(rules, nullptr);
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.closeWindow();
        // Closing the dialog yields 0 instead of a key, and the count below shows that no row was
        // left behind.
        EXPECT_EQ(rules->CopyRecord(2950, false), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course")), QStringLiteral("1"));
    int copy = 0;
    {
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        // This runs inside the dialog's modal loop, while CopyRecord is still waiting. An ASSERT
        // in it ends the lambda, not the test.
        driver.then([](QWidget *w) {
            auto *d = qobject_cast<TDialogCloneCurriculumCourse *>(w);
            ASSERT_NE(d, nullptr);
            d->cbCopyDetail->setChecked(true);
            SelectComboByKey(d->cbPlan, 2952);
            // With practice of the second term left out, that term drops from the grid. The first
            // is already proposed onto itself, 80 for 72, so saving needs no mapping by hand and
            // raises no question.
            d->CopyGridClick(3, 3);
            xp::testing::clickButton(w, QStringLiteral("Копировать"));
        });
        copy = rules->CopyRecord(2950, false);
    }
    ASSERT_GT(copy, 0);
    SetAccessService(nullptr);
    EXPECT_EQ(scalar(QStringLiteral("select concat(title, '|', id_curr_detail) from curriculum_course where id_curriculum_course = %1").arg(copy)),
              QStringLiteral("Копия РПД Топография|29521"));
    // Term 2971 only, with its chosen lecture and practice hours.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat(d.tlid, ':', d.\"order\", ':', h.typeid, '=', h.hours::int), ',' order by d.\"order\", "
                                    "h.typeid) from curriculum_course_details d join curriculum_course_detail_hours h on "
                                    "h.id_curriculum_course_details = d.id_curriculum_course_details where d.id_curriculum_course = %1").arg(copy)),
              QStringLiteral("2971:1:2991=4,2971:1:2992=2,2971:2:2991=6"));
}

} // namespace
