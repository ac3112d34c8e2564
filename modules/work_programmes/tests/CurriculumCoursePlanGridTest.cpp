// The content tab of the work-programme editor against the real data
// service: building the plan grid, its texts, colours and editing rules, the
// folders of the rows, saving, and the tree operations on themes.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "Colors.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "course/xpContentTreeData.h"
#include "curricula/xpCourseStructureFormUnit.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "cxComboBox.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFileDialogs.h"
#include "xpFormUnit.h"
#include "xpUtilUnit.h"
#include "xpRoleAccessUnit.h"

#include "ViewCopies.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QScopeGuard>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

// Declared by hand here, so the signature has to agree with the definition. SetUp calls it on a
// registry it has just cleared, and open() then asks for the edit form by the name
// curriculum_course.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// A '3++' programme of level code 1 with two terms: the first with a
// section of two themes, a theme of its own, a stored exam and an unsaved
// graded test and course work; the second with a theme of the same section
// and an unsaved test; a self-study theme inside another section (the
// structure is a chain of rows in reading order, prev_ref the row before,
// the level giving the depth). Lesson
// types Л (16 h in the curriculum), С (20 h) and ЛР (none); one theme is
// used by a thematic plan.
const char *const kPlanGridSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (1751, 2, 'Специалитет');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES (1751, '11.05.01', 'Радиоэлектронные системы');
INSERT INTO edu_direction (edu_direct_id, program_level, training_direct_id, specialization, "Gen_GOS") VALUES (1751, 1751, 1751, 'Радиолокация', '3++');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization) VALUES (1751, 'ВУС-310', 'Радиолокация', 1751, 'Радиолокационные станции');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1751, 1751, 'КТ-1751');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, intensity_unit_hrs) VALUES (1751, 'План радиолокации 2024', 1751, '2024-06-01', 36);
INSERT INTO courses (cid, title, course_index) VALUES (1761, 'Радиолокация', 'Б1.О.21');
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (1751, 1761, 108, 3);
INSERT INTO termslist (tlid, eyid, name, sorting) VALUES (1751, 1751, 'Семестр А', 1), (1752, 1751, 'Семестр Б', 2);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, fin_exam, fin_test, fin_test_with_grade, fin_test_work) VALUES
  (17511, 1751, 1761, 50, 4, 2, ARRAY[1751], ARRAY[1752], ARRAY[1751], ARRAY[1751]);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra) VALUES
  (17511, 1751, 1751, 30, 't', NULL), (17511, 1751, 1751, 10, 's', NULL), (17511, 1751, 1751, 4, 'e', NULL),
  (17511, 1751, 1751, 2, 'o', NULL), (17511, 1752, 1751, 20, 't', NULL), (17511, 1752, 1751, 6, 's', NULL);
INSERT INTO eventtools (typeid, alias, typename) VALUES (1771, 'Л', 'Лекция'), (1772, 'С', 'Семинар'), (1773, 'ЛР', 'Лабораторная работа');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (1751, 1771, true, 1), (1751, 1772, true, 2), (1751, 1773, true, 3);
INSERT INTO curr_detail_assign (cid, idcurriculum, lesson_class, units) VALUES (1761, 1751, 1771, 16), (1761, 1751, 1772, 20);
INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) VALUES
  (1781, 1761, '1', 'Основы радиолокации', 0, -1), (1782, 1761, '1.1', 'Принцип радиолокации', 1, 1781),
  (1783, 1761, '1.2', 'Дальность обнаружения', 1, 1782), (1784, 1761, '2', 'Помехи', 0, 1783),
  (1785, 1761, '3', 'Антенные системы', 0, 1784), (1786, 1761, '3.1', 'Фазированные решётки', 1, 1785);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES (1750, 'РПД Радиолокация', 17511, 1, 2);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, "order", test, interm_test, independent_work) VALUES
  (17901, 1750, 1751, 1751, NULL, 0, NULL, NULL, NULL), (17902, 1750, 1751, 1751, 1782, 2, NULL, NULL, NULL),
  (17903, 1750, 1751, 1751, 1783, 3, NULL, NULL, NULL), (17904, 1750, 1751, 1751, 1784, 4, NULL, NULL, NULL),
  (17905, 1750, 1751, 1751, -3, 5, 4, NULL, 0), (17906, 1750, 1752, 1751, 1782, 8, NULL, NULL, NULL);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (17902, 1771, 6), (17902, 1772, 4), (17903, 1771, 6), (17903, 1773, 2), (17904, 1772, 8), (17906, 1771, 4);
INSERT INTO curriculum_course_homework_details (id, id_curriculum_course, oid, "order") VALUES (17951, 1750, 1786, 12);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES (1791, 1750, 1761, 0, 'ТП Радиолокация');
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, num) VALUES (17991, 1791, 17903, 3);
)SQL";

// Titles and two-line cells are compared as whole strings, so the line break inside them has to be
// this exact pair. A lone line feed in the grid's text would fail the comparison.
const QString kCrLf = QStringLiteral("\r\n");

// The tests write colours as TColor numbers, with red in the lowest byte and blue in the highest
// of the three. 0xBBBBFF is therefore red FF, green BB, blue BB, a pink, and not the blue it would
// be when read as RGB.
QColor color(qint32 Value)
{
    return xp::tcolorToQColor(Value);
}

class CurriculumCoursePlanGrid : public xp::testing::ModuleTest
{
protected:
    // GoogleTest runs this once, before the first test of the suite. The base class goes first
    // because the insert needs its database. The tests on programme 1750 expect these rows exactly
    // as inserted, even when they run after a test that has saved.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The whole script goes through one call that returns the error text, empty on success.
        // The assertion prints that text, so a broken insert shows up here and not later as
        // puzzling differences in the grid.
        const QString error = db().errorOf(QString::fromUtf8(kPlanGridSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry is shared between tests, so it is emptied before the module registers its
        // forms and once more in TearDown. Registrations left by an earlier test cannot mix with
        // these.
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        // The service is handed over as a plain pointer to a member of the fixture. TearDown has
        // to reset it to null, or it would dangle once this fixture object is destroyed.
        SetAccessService(&m_access);
    }
    // The order matters: the form is closed and released while the access service and the registry
    // are still in place, and these are reset after that. The base class, set up first, is torn
    // down last.
    void TearDown() override
    {
        // The pointer is null when a test never opened a form or the form is already gone. Most
        // tests leave unsaved changes, so the flag is set before closing to keep a question from
        // waiting for an answer nobody gives.
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        // Objects released with deleteLater are normally destroyed when control returns to an
        // event loop, and a test has none running. Sending the deferred deletes by hand destroys
        // them now, before the services are taken away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // The stored programme with its content tab loaded.
    TxpCurriculumCourseEditForm *open(qint32 Id = 1750)
    {
        m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(),
                               Id);
        // The cast gives null when the registry returned some other form. The EXPECT with a
        // separate return stands in for an ASSERT, which cannot be used in a function that returns
        // a value. Callers therefore assert the pointer themselves.
        m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        // The content page is loaded explicitly after the form is shown, so the tests find the
        // plan grid filled as soon as open() returns.
        m_form->LoadPage(m_form->ThemePage);
        return m_form;
    }
    static TContentTreeData *data(QTreeWidgetItem *Row) { return TxpCurriculumCourseEditForm::RowData(Row); }
    // The default year fits both terms of the fixture's programme, 1751 and 1752. The demo
    // programme passes its own, as in term(1, 1).
    QTreeWidgetItem *term(int Tlid, int Eyid = 1751) { return m_form->FindTermRow(Tlid, Eyid); }
    // The search starts at the term's row because one theme may stand in several terms: 1782 has a
    // row in 1751 and another in 1752, with different ids and hours. The pointers found here
    // belong to the present tree, so look rows up again after LoadPlanGrid.
    QTreeWidgetItem *theme(int Tlid, int Oid) { return m_form->FindContentRow(term(Tlid), Oid); }
    // Attestation rows have no theme; their Oid is the negated kind. The stored exam with oid -3
    // is thus attestation(1751, 3). The result is null when the term is missing or has no row of
    // that kind.
    QTreeWidgetItem *attestation(int Tlid, int Kind)
    {
        QTreeWidgetItem *t = term(Tlid);
        for (int i = 0; t && i < t->childCount(); ++i)
            if (data(t->child(i))->RowType == crkAttestation && data(t->child(i))->Oid == -Kind)
                return t->child(i);
        return nullptr;
    }
    // Columns are addressed by tag because the lesson type columns come from the data. Positive
    // tags are lesson type ids such as 1771; the fixed columns use negative ones, -1 for tests, -2
    // for self-study, -3 for the exam period and -4 for files.
    int column(int Tag) const { return m_form->TagColumn(Tag); }
    QString text(QTreeWidgetItem *Row, int Tag) const { return m_form->PlanCellText(Row, column(Tag)); }
    // Titles of a row's children with their kinds.
    static QStringList children(QTreeWidgetItem *Row)
    {
        // Direct children alone are listed, in display order, as kind and title: 0 is a theme, 3
        // an attestation row, 4 a section. A theme inside a section does not appear in the term's
        // list; ask for the children of the section. Row must not be null.
        QStringList l;
        for (int i = 0; i < Row->childCount(); ++i)
            l << QStringLiteral("%1:%2").arg(data(Row->child(i))->RowType).arg(data(Row->child(i))->Title);
        return l;
    }
    // The whole tree: depth, kind, oid, title and figures of every row.
    QStringList snapshot() const
    {
        // Two snapshots are compared to show that a save and a reload leave the tree alike. Ids,
        // order numbers and file counts are not part of the text, so a difference in those goes
        // unnoticed here and needs a check of its own.
        QStringList l;
        TVirtualStringTree *g = m_form->PlanGrid;
        for (QTreeWidgetItem *n = g->GetFirst(); n; n = g->GetNext(n)) {
            // Depth is the number of ancestors: 0 for a term, 1 for a section in it, 2 for a theme
            // in that section. Without it a theme that slipped out of its section could leave the
            // same list of lines.
            int depth = 0;
            for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
                ++depth;
            const TContentTreeData *d = data(n);
            QStringList hours;
            for (int i = 0; i < d->Hours->Count(); ++i)
                hours << QString::number(d->Hours->GetHoursAt(i));
            // The call with two strings fills %4 and %5 together, the title and the joined hours.
            // The numeric calls after it continue with %6 up to %10, so the order of the calls has
            // to follow the order of the places.
            l << QStringLiteral("%1 %2 %3 %4 [%5] %6/%7/%8 %9/%10")
                     .arg(depth)
                     .arg(d->RowType)
                     .arg(d->Oid)
                     .arg(d->Title, hours.join(QLatin1Char(',')))
                     .arg(d->ExamPeriod)
                     .arg(d->IntermTest)
                     .arg(d->IndependentWork)
                     .arg(d->Tlid)
                     .arg(d->Eyid);
        }
        return l;
    }
    // Runs the two handlers of a finished edit in their order, new text first and then the end of
    // editing. PlanGridEditing is not asked, so a test can also write to a cell the user could not
    // open, such as the ЛР cell of theme 1784.
    void edit(QTreeWidgetItem *Row, int Tag, const QString &Text)
    {
        m_form->PlanGridNewText(Row, column(Tag), Text);
        m_form->PlanGridEdited(Row, column(Tag));
    }

    xp::TModuleRegistry m_modules;
    // Every right that is not listed by name gets this default level. The fixture adds one named
    // entry in SetUp before the service is installed.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    // A QPointer turns null by itself when the form is destroyed, so TearDown can test it safely
    // even if the form has gone before.
    QPointer<TxpCurriculumCourseEditForm> m_form;
};

// The expected tree can be worked out from the inserted rows: stored themes give the content rows,
// their ancestors in organizations give the sections, and the exam and test arrays of
// curriculum_detail give the attestation rows, stored or not.
TEST_F(CurriculumCoursePlanGrid, LoadingBuildsTermsThemesAttestationRowsTotalAndSelfStudy)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // Unsaved attestation rows: the grid is to be stored.
    EXPECT_EQ(f->PageState(f->ThemePage), 2);
    EXPECT_TRUE(f->IsControlChanged(f->PlanGrid));
    TVirtualStringTree *g = f->PlanGrid;
    QTreeWidgetItem *h = g->headerItem();
    const QStringList captions = {"Код", "Номера и наименование разделов и тем", "Объем программы, без сессии",
                                  "Всего занятий с препод.", "colHoursWithLecturer_Plan", "colHoursWithLecturer_Fact",
                                  "ColRowType", "Л", "С", "ЛР", "Зач.в теч.сем.", "СР", "Сессия, час", "Файлы"};
    // Tag 0 is shared by the first seven columns, so they can be told apart by index but not by
    // tag. 1771 to 1773 are the typeid values inserted for Л, С and ЛР, in the sorting order of
    // program_lesson_classes.
    const QList<int> tags = {0, 0, 0, 0, 0, 0, 0, 1771, 1772, 1773, -1, -2, -3, -4};
    ASSERT_EQ(g->columnCount(), captions.size());
    for (int c = 0; c < captions.size(); ++c) {
        EXPECT_EQ(h->text(c), captions[c]) << c;
        EXPECT_EQ(f->ColumnTag(c), tags[c]) << c;
        // Columns 4 to 6 exist but are hidden. They still count in every index, which is why the
        // first lesson type stands at 7.
        EXPECT_EQ(g->isColumnHidden(c), c >= 4 && c <= 6) << c;
    }
    for (int c = 7; c <= 9; ++c)
        EXPECT_EQ(g->columnWidth(c), 40);

    // Two terms, the total and the self-study list, always in this order at the top. The
    // curriculum's own figures are not a top row; they hang under the total.
    ASSERT_EQ(g->topLevelItemCount(), 4);
    QStringList top;
    for (int i = 0; i < 4; ++i)
        top << QStringLiteral("%1:%2").arg(data(g->topLevelItem(i))->RowType).arg(data(g->topLevelItem(i))->Title);
    EXPECT_EQ(top, QStringList({"2:Семестр А", "2:Семестр Б", "1:Всего по дисциплине" + kCrLf + "(по учеб. плану)",
                                "6:Перечень тем для самостоятельного" + kCrLf + "изучения обучающимися"}));
    // Themes ascending under their section, then the attestation rows, the
    // one returned last first.
    EXPECT_EQ(children(term(1751)), QStringList({"4:Основы радиолокации", "0:Помехи", "3:Экзамен", "3:Зачёт с оценкой",
                                                 "3:Курс. работа"}));
    // Section 1781 has no row in curriculum_course_details. It appears because themes 1782 and
    // 1783 stand one level below it in organizations, and for the same reason it appears in the
    // second term, where 1782 alone is stored.
    EXPECT_EQ(children(f->FindContentRow(term(1751), 1781)),
              QStringList({"0:Принцип радиолокации", "0:Дальность обнаружения"}));
    EXPECT_EQ(children(term(1752)), QStringList({"4:Основы радиолокации", "3:Зачёт без оценки"}));
    EXPECT_EQ(children(f->SelfStudyRow()), QStringList({"4:Антенные системы"}));
    // Rows of the self-study list come from curriculum_course_homework_details, so this id belongs
    // to another table than those of the term's themes.
    EXPECT_EQ(data(f->FindContentRow(f->SelfStudyRow(), 1786))->Id, 17951);
    EXPECT_EQ(data(f->SelfStudyRow())->Tlid, -10);
    // The theme of two terms: a row in each with its own hours.
    EXPECT_EQ(data(theme(1751, 1782))->Hours->GetHours(1771), 6);
    EXPECT_EQ(data(theme(1752, 1782))->Hours->GetHours(1771), 4);
    EXPECT_EQ(data(theme(1752, 1782))->Id, 17906);
    // The curriculum's row under the total, hidden.
    QTreeWidgetItem *plan = f->CurriculumRow();
    // Asserted and not merely expected, because the checks after it go through this pointer.
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->isHidden());
    EXPECT_EQ(data(plan)->Hours->GetHours(1771), 16);
    EXPECT_EQ(data(plan)->Hours->GetHours(1772), 20);
    EXPECT_EQ(data(plan)->ExamPeriod, 4);
    EXPECT_EQ(data(plan)->IndependentWork, 10);
    // The teacher hours of the plan are the term's 't' row in study_by_terms: 30 for the first
    // term. Column 3 later shows them in brackets.
    EXPECT_EQ(data(term(1751))->PlanHoursWithLecturer, 30);
    EXPECT_EQ(data(attestation(1751, 3))->Id, 17905);
    // Zero marks a row that was made from the curriculum and has not been stored. Such rows are
    // the reason the freshly loaded grid already counts as changed.
    EXPECT_EQ(data(attestation(1751, 2))->Id, 0);
    // Unsaved: the curriculum's 'e' and 'o' hours by kind.
    EXPECT_EQ(data(attestation(1751, 2))->ExamPeriod, 4);
    EXPECT_EQ(data(attestation(1751, 2))->IntermTest, 2);
    EXPECT_EQ(data(attestation(1751, 4))->ExamPeriod, 0);
    EXPECT_EQ(data(attestation(1751, 4))->IntermTest, 2);
}

TEST_F(CurriculumCoursePlanGrid, CellTextsAndColoursCompareWithTheCurriculum)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    QTreeWidgetItem *total = f->TotalRow();
    // For lesson hours green means the sum equals the curriculum, blue that it is below and pink
    // that it is above. Grey marks cells without a comparison, such as term sums and ЛР in a theme
    // that has none. Lavender marks the title of an attestation row.
    const QColor green = color(0x8BFCC4), pink = color(0xBBBBFF), blue = color(0xFFFBF0), grey = color(0xEEEEEE),
                 lavender = color(0xFFCCF0);
    // Л 6+6+4 = 16 of 16, С 4+8 = 12 of 20, ЛР 2 of none.
    EXPECT_EQ(text(total, 1771), QStringLiteral("16"));
    // A total equal to the curriculum is shown as one number. When they differ, the curriculum's
    // figure follows in brackets on a second line, a zero included, as the ЛР total shows with 2
    // against none.
    EXPECT_EQ(text(total, 1772), "12" + kCrLf + "(20)");
    EXPECT_EQ(text(total, 1773), "2" + kCrLf + "(0)");
    EXPECT_EQ(f->PlanHeaderColor(column(1771)), green);
    EXPECT_EQ(f->PlanHeaderColor(column(1772)), blue);
    // ЛР has no hours in the curriculum, so its header keeps the ordinary button colour although
    // the total is 2. The header is compared only where there is something to compare with.
    EXPECT_EQ(f->PlanHeaderColor(column(1773)), QApplication::palette().color(QPalette::Button));
    // Theme 1784 stands directly in the term and holds 8 hours of С and nothing else. That makes
    // it the handiest row for pushing a column below, to and above the curriculum.
    QTreeWidgetItem *t = theme(1751, 1784);
    const struct
    {
        QTreeWidgetItem *Row;
        int Column;
        QColor Expected;
    } colours[] = {{term(1751), 0, green},          {term(1751), column(1771), grey}, {term(1751), column(-1), grey},
                   {attestation(1751, 3), 1, lavender}, {t, column(1771), green},        {t, column(1772), blue},
                   {t, column(1773), grey},         {attestation(1751, 3), column(-3), pink}, {t, 0, QColor()},
                   {total, column(1772), QColor()}, {f->SelfStudyRow(), column(1772), QColor()}};
    // An invalid QColor in the table means that the cell has no colour of its own. The title and
    // column in the message tell which of the pairs failed.
    for (const auto &c : colours)
        EXPECT_EQ(f->PlanCellColor(c.Row, c.Column), c.Expected) << data(c.Row)->Title.toStdString() << " " << c.Column;

    // 3++: an unsaved attestation row shows its value in brackets.
    EXPECT_EQ(text(attestation(1751, 2), -3), QStringLiteral("(4)"));
    // The exam row is stored, so its 4 stands without brackets, unlike the row above that is still
    // a proposal.
    EXPECT_EQ(text(attestation(1751, 3), -3), QStringLiteral("4"));
    EXPECT_EQ(text(t, -3), QString());
    // Term self-study against the curriculum's; its colour reads the other way.
    EXPECT_EQ(text(term(1751), -2), QStringLiteral("0 (10)"));
    // Self-study typed into a theme is summed into its term, from 0 to 8 here. Below the planned
    // 10 the cell turns pink, where lesson hours below the plan would be blue; at exactly 10 it is
    // green and the brackets go.
    edit(t, -2, QStringLiteral("8"));
    EXPECT_EQ(text(term(1751), -2), QStringLiteral("8 (10)"));
    EXPECT_EQ(f->PlanCellColor(term(1751), column(-2)), pink);
    edit(t, -2, QStringLiteral("10"));
    EXPECT_EQ(text(term(1751), -2), QStringLiteral("10"));
    EXPECT_EQ(f->PlanCellColor(term(1751), column(-2)), green);
    EXPECT_EQ(data(total)->IndependentWork, 10) << "the total's self-study is the terms'";
    EXPECT_TRUE(f->IsControlChanged(f->PlanGrid));

    // С to the curriculum's 20, then beyond.
    edit(t, 1772, QStringLiteral("16"));
    EXPECT_EQ(text(total, 1772), QStringLiteral("20"));
    EXPECT_EQ(f->PlanHeaderColor(column(1772)), green);
    // The column holds 4 hours from theme 1782 and 20 from this one, 24 against the curriculum's
    // 20. The theme's own cell turns pink too, although 20 alone would fit: the colour follows the
    // sum of the column, not the single value.
    edit(t, 1772, QStringLiteral("20"));
    EXPECT_EQ(text(total, 1772), "24" + kCrLf + "(20)");
    EXPECT_EQ(f->PlanHeaderColor(column(1772)), pink);
    EXPECT_EQ(f->PlanCellColor(t, column(1772)), pink);
    // Not a number counts 0.
    edit(t, 1772, QStringLiteral("x"));
    // The text is refused neither with a message nor by keeping the old 20; the cell simply
    // becomes 0. The sum of teacher hours checked next depends on that.
    EXPECT_EQ(data(t)->Hours->GetHours(1772), 0);
    // Column 3: hours with a teacher against the term's curriculum hours;
    // level code 1 and '3++' add no exam period.
    // Л 6+6, С 4 (the edited theme holds none now), ЛР 2, tests 2+2.
    EXPECT_EQ(data(term(1751))->HoursWithLecturer, 18 + 4);
    EXPECT_EQ(text(term(1751), 0), QString());
    // Column 3 is addressed by index because its tag, 0, is shared with other columns. Here too
    // the curriculum's figure stands in brackets when it differs: 22 taught against 30 planned.
    EXPECT_EQ(f->PlanCellText(term(1751), 3), "22" + kCrLf + "(30)");
}

TEST_F(CurriculumCoursePlanGrid, WhichCellsMayBeEdited)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    QTreeWidgetItem *withLab = theme(1751, 1783), *plain = theme(1751, 1784);
    QTreeWidgetItem *section = f->FindContentRow(term(1751), 1781);
    QTreeWidgetItem *self = f->FindContentRow(f->SelfStudyRow(), 1786);
    // Sums are never typed in: term, section and total rows are closed. A theme opens self-study
    // and the lesson types of the curriculum; ЛР, which the curriculum lacks, opens only where the
    // row already has hours. Theme 1783 has 2 of them and can be corrected, theme 1784 has none.
    const struct
    {
        const char *Name;
        QTreeWidgetItem *Row;
        int Tag;
        bool Allowed;
    } cases[] = {
        {"theme code", plain, 0, false},          {"theme files", plain, -4, false},
        {"theme Л", plain, 1771, true},           {"theme ЛР without hours", plain, 1773, false},
        {"theme ЛР with hours", withLab, 1773, true}, {"theme tests", plain, -1, false},
        {"theme exam", plain, -3, false},         {"theme self-study", plain, -2, true},
        {"attestation tests", attestation(1751, 2), -1, true}, {"attestation exam", attestation(1751, 2), -3, true},
        {"attestation self-study", attestation(1751, 2), -2, true}, {"attestation Л", attestation(1751, 2), 1771, true},
        {"term Л", term(1751), 1771, false},      {"term self-study", term(1751), -2, false},
        {"term exam", term(1751), -3, false},     {"section Л", section, 1771, false},
        {"total Л", f->TotalRow(), 1771, false},  {"self-study theme Л", self, 1771, false},
        {"self-study theme self-study", self, -2, false}, {"self-study list", f->SelfStudyRow(), -2, false},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected answer, so a handler that leaves the argument
        // untouched fails in both directions.
        bool allowed = !c.Allowed;
        f->PlanGridEditing(c.Row, column(c.Tag), allowed);
        EXPECT_EQ(allowed, c.Allowed) << c.Name;
    }
    // The tree asks the same before it opens an editor.
    EXPECT_FALSE(f->PlanGrid->EditNode(term(1751), column(1771)));
}

TEST_F(CurriculumCoursePlanGrid, EveryRowHasItsFolderInTheFileStore)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // The path is built from the programme, then year and term as eyid-tlid, then the oid: the
    // second term gives 1751-1752 and 0 for its missing theme. Attestation rows keep their
    // negative oid. Self-study rows have no term part, and the total and curriculum rows have no
    // folder at all.
    const struct
    {
        QTreeWidgetItem *Row;
        const char *Path;
    } cases[] = {
        {theme(1751, 1782), "curriculum-course-details\\1750\\1751-1751\\1782\\"},
        {f->FindContentRow(term(1751), 1781), "curriculum-course-details\\1750\\1751-1751\\1781\\"},
        {attestation(1751, 3), "curriculum-course-details\\1750\\1751-1751\\-3\\"},
        {term(1752), "curriculum-course-details\\1750\\1751-1752\\0\\"},
        {f->FindContentRow(f->SelfStudyRow(), 1786), "curriculum-course-homework-details\\1750\\1786\\"},
        {f->TotalRow(), ""},
        {f->CurriculumRow(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f->RowFolderPath(c.Row), QString::fromLatin1(c.Path)) << c.Path;
    // The same template with other keys.
    QTreeWidgetItem *row = theme(1752, 1782);
    // The keys are changed on the term's row and not on the theme's, which shows that the year and
    // term in a theme's path come from the term it stands under. With Eyid 3 and Tlid 5 the part
    // reads 3-5, so a swap of the two would be noticed.
    TContentTreeData *t = data(term(1752));
    const QVariant id = f->ID;
    t->Tlid = 5;
    t->Eyid = 3;
    data(row)->Oid = 812;
    f->ID = 40;
    EXPECT_EQ(f->RowFolderPath(row), QStringLiteral("curriculum-course-details\\40\\3-5\\812\\"));
    // The real keys have to be back before the grid is loaded again below, since that load is
    // meant to read the fixture's programme.
    f->ID = id;
    t->Tlid = 1752;
    t->Eyid = 1751;

    // A document in a theme's folder is counted on loading and makes its
    // files flag.
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("лекция.txt"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("конспект");
    file.close();
    const QString folder = QStringLiteral("curriculum-course-homework-details\\1750\\1786\\");
    dm().qdmConnection()->UploadFile(local, folder + QStringLiteral("лекция.txt"), false);
    f->LoadPlanGrid(false);
    // Looked up after the reload, because the count is taken while loading and rows fetched before
    // it belong to the previous tree.
    TContentTreeData *self = data(f->FindContentRow(f->SelfStudyRow(), 1786));
    // The document is removed before the checks, so it does not stay in the store for later tests.
    // The count was taken on loading and is still 1 afterwards.
    dm().qdmConnection()->RemoveFile(folder + QStringLiteral("лекция.txt"));
    EXPECT_EQ(self->FileCount, 1);
    // The flag comes back as text with its quotes, ready to be put into an SQL statement;
    // comparing with a bare TRUE would fail.
    EXPECT_EQ(TxpCurriculumCourseEditForm::FilesFlagLiteral(self), QStringLiteral("'TRUE'"));
    EXPECT_EQ(TxpCurriculumCourseEditForm::FilesFlagLiteral(data(term(1751))), QStringLiteral("'FALSE'"));
}

TEST_F(CurriculumCoursePlanGrid, SavingStoresTheTreeAsShown)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // The section of the second term goes with its theme; the first term's
    // row of that theme stays.
    f->PlanGrid->DeleteNode(f->FindContentRow(term(1752), 1781));
    // A zero means that no hours row is to be stored for the lesson type. That is why the list
    // read back further down has 1771 and 1772 but no 1773.
    edit(theme(1751, 1784), 1773, QStringLiteral("0"));
    edit(theme(1751, 1784), 1771, QStringLiteral("3"));
    edit(attestation(1751, 2), -2, QStringLiteral("5"));
    // A term without themes keeps its own figures.
    TContentTreeData *second = data(term(1752));
    edit(attestation(1752, 1), -3, QStringLiteral("2"));
    // The changed mark goes off with a successful save. The test of the failing statement shows
    // the other half: after an error the mark stays.
    f->SavePlanGrid();
    EXPECT_FALSE(f->IsControlChanged(f->PlanGrid));
    // Removing a row from the tree must remove both its detail row and its hours. Each table is
    // asked separately, since hours left without a row would not be seen in the grid.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course_details where id_curriculum_course_details = 17906")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course_detail_hours where id_curriculum_course_details = 17906")),
              QStringLiteral("0"));
    // The term with themes: its own row with null exam period and tests.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(test::text, 'null') || '/' || coalesce(interm_test::text, 'null') from "
                                    "curriculum_course_details where id_curriculum_course = 1750 and oid is null and tlid = 1751")),
              QStringLiteral("null/null"));
    // The second term has only its attestation row left: stored with its own
    // figures (the exam period summed from that row).
    EXPECT_EQ(second->ExamPeriod, 2);
    EXPECT_EQ(scalar(QStringLiteral("select test::float8 from curriculum_course_details where id_curriculum_course = 1750 and oid "
                                    "is null and tlid = 1752")),
              QStringLiteral("2"));
    // Theme 1784 started with 8 hours of С alone and was given 3 of Л, which explains
    // 1771=3,1772=8. Joining by oid and not by id keeps the check independent of the id the row is
    // stored under.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(typeid || '=' || hours, ',' order by typeid) from "
                                    "curriculum_course_detail_hours h join curriculum_course_details d using "
                                    "(id_curriculum_course_details) where d.id_curriculum_course = 1750 and d.oid = 1784")),
              QStringLiteral("1771=3,1772=8"));
    // Three attestation rows of the first term and one of the second. One was stored before, the
    // other three were proposals that the save has written.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course_details where id_curriculum_course = 1750 and oid < 0")),
              QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course_homework_details where id_curriculum_course = 1750")),
              QStringLiteral("1"));
    const QStringList before = snapshot();
    // The result tells whether the loaded grid holds something to be stored. It is false here
    // because no attestation row has to be proposed any more.
    EXPECT_FALSE(f->LoadPlanGrid(false)) << "every attestation row is stored now";
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(data(attestation(1751, 2))->IndependentWork, 5);
    // Saving again writes the same rows, once per natural key.
    f->SavePlanGrid();
    // Subtracting the distinct keys from the number of rows gives the number of duplicates, so 0
    // means that no key is stored twice. A term's own row has no oid and counts as 0 in the key.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) - count(distinct (tlid, eyid, coalesce(oid, 0))) from "
                                    "curriculum_course_details where id_curriculum_course = 1750")),
              QStringLiteral("0"));
    f->LoadPlanGrid(false);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CurriculumCoursePlanGrid, AFailingStatementLeavesNothingOfTheSave)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // One row is deleted and another changed, so that both kinds of write come before the failing
    // statement and have to be undone with it.
    f->PlanGrid->DeleteNode(theme(1751, 1784));
    edit(theme(1751, 1782), 1771, QStringLiteral("9"));
    // The self-study rows are written last.
    ASSERT_EQ(db().errorOf(QStringLiteral(
                  "CREATE FUNCTION plan_grid_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                  "'refused'; END $$; CREATE TRIGGER plan_grid_refuse BEFORE UPDATE ON curriculum_course_homework_details "
                  "FOR EACH ROW EXECUTE FUNCTION plan_grid_refuse();")),
              QString());
    // Missing order numbers are read as -9, because concatenating null would give null and
    // string_agg would drop the row from the comparison.
    const QString rows = QStringLiteral("select string_agg(id_curriculum_course_details || ':' || coalesce(\"order\", -9), ',' "
                                        "order by id_curriculum_course_details) from curriculum_course_details where "
                                        "id_curriculum_course = 1750");
    const QString hours = QStringLiteral("select string_agg(id_curriculum_course_details || ':' || typeid || '=' || hours, ',' "
                                         "order by id_curriculum_course_details, typeid) from curriculum_course_detail_hours");
    const QString rowsBefore = scalar(rows), hoursBefore = scalar(hours);
    EXPECT_ANY_THROW(f->SavePlanGrid());
    // Trigger and function are dropped before the checks, so that the second save can succeed and
    // later tests do not meet them.
    db().errorOf(QStringLiteral("DROP TRIGGER plan_grid_refuse ON curriculum_course_homework_details; DROP FUNCTION "
                                "plan_grid_refuse();"));
    EXPECT_EQ(scalar(rows), rowsBefore);
    EXPECT_EQ(scalar(hours), hoursBefore);
    // The edits are still in the tree and still marked as unsaved, which lets the user simply save
    // again. The second save then removes row 17904.
    EXPECT_TRUE(f->IsControlChanged(f->PlanGrid));
    // The connection is usable again and the save goes through.
    f->SavePlanGrid();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_course_details where id_curriculum_course_details = 17904")),
              QStringLiteral("0"));
}

TEST_F(CurriculumCoursePlanGrid, AddingThemesBuildsTheirSectionsBeforeTheAttestationRows)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // Loading has already marked the grid as changed because of the proposed attestation rows. The
    // mark is cleared so that the later check can only be satisfied by adding themes.
    f->UnmarkControlChanged(f->PlanGrid);
    // The first term holds 1784 already; 1786 needs its section.
    f->PlanGrid->SetFocusedNode(theme(1751, 1782), 0);
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        // Four cases in one call: 1784 is present and gives the message, 0 and 99999 match no
        // theme and are passed over silently, 1786 is added. A duplicate therefore does not stop
        // the rest of the list.
        f->AddThemes({1784, 0, 1786, 99999});
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Внимание"));
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Тема \"2 Помехи\" уже добавлена"));
    }
    EXPECT_EQ(children(term(1751)), QStringList({"4:Основы радиолокации", "0:Помехи", "4:Антенные системы", "3:Экзамен",
                                                 "3:Зачёт с оценкой", "3:Курс. работа"}));
    EXPECT_EQ(children(f->FindContentRow(term(1751), 1785)), QStringList({"0:Фазированные решётки"}));
    EXPECT_EQ(data(theme(1751, 1786))->Id, 0);
    EXPECT_TRUE(f->IsControlChanged(f->PlanGrid));
    // A theme of the term itself lands right before the first attestation
    // row; a second theme of a present section goes last into it.
    f->PlanGrid->SetFocusedNode(term(1752), 0);
    // 1784 also stands in the first term, yet no message comes up here: a theme counts as already
    // added within its own container only. 1783 joins 1782 in the section that is there, and no
    // second section 1781 is made.
    f->AddThemes({1784, 1783});
    EXPECT_EQ(children(term(1752)), QStringList({"4:Основы радиолокации", "0:Помехи", "3:Зачёт без оценки"}));
    EXPECT_EQ(children(f->FindContentRow(term(1752), 1781)),
              QStringList({"0:Принцип радиолокации", "0:Дальность обнаружения"}));
    // The self-study list is a container of its own.
    f->PlanGrid->SetFocusedNode(f->SelfStudyRow(), 0);
    f->AddThemes({1784});
    EXPECT_EQ(children(f->SelfStudyRow()), QStringList({"4:Антенные системы", "0:Помехи"}));
    // Nothing from the total row.
    f->PlanGrid->SetFocusedNode(f->TotalRow(), 0);
    f->AddThemes({1782});
    // The one child is the hidden curriculum row, so the total had 1 before the call and must
    // still have 1.
    EXPECT_EQ(f->TotalRow()->childCount(), 1);

    // Saved and read back, the new rows are in place.
    f->SavePlanGrid();
    f->LoadPlanGrid(false);
    EXPECT_EQ(children(f->FindContentRow(term(1751), 1785)), QStringList({"0:Фазированные решётки"}));
    // The row is found anew after the reload and now has an id given by the database, where it was
    // 0 before the save.
    EXPECT_GT(data(theme(1751, 1786))->Id, 0);
    EXPECT_EQ(children(f->SelfStudyRow()), QStringList({"4:Антенные системы", "0:Помехи"}));
}

TEST_F(CurriculumCoursePlanGrid, DeletingAsksChecksThematicPlansAndKeepsAnEmptySectionAsATheme)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // Нет: nothing.
    f->PlanGrid->SetFocusedNode(theme(1752, 1782), 0);
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Нет"));
        // The driver answers the question raised inside this call, so the answer has to be queued
        // first. After Нет the row is still there and focused, and the next block can delete it
        // without selecting it again.
        f->DeleteOrganizationButtonClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Удалить выделенную запись?"));
    }
    EXPECT_TRUE(theme(1752, 1782));
    // The last theme of a section: the section stays as a theme.
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        f->DeleteOrganizationButtonClick();
    }
    EXPECT_FALSE(theme(1752, 1782));
    // The kind changes from 4 to 0: what was a heading is now a theme that can take hours of its
    // own. Its sums came from theme 1782, so the 4 hours of Л must vanish from it and from the
    // term.
    EXPECT_EQ(children(term(1752)), QStringList({"0:Основы радиолокации", "3:Зачёт без оценки"}));
    // The former section held only its theme's sums: they go with it.
    EXPECT_EQ(data(f->FindContentRow(term(1752), 1781))->Hours->GetHours(1771), 0);
    EXPECT_EQ(data(term(1752))->Hours->GetHours(1771), 0);
    EXPECT_TRUE(f->IsControlChanged(f->PlanGrid));

    // In use by a thematic plan: refused; Да shows the lessons and waits
    // until the list is closed.
    f->PlanGrid->SetFocusedNode(f->FindContentRow(term(1751), 1781), 0);
    QStringList listSeen;
    QTimer closer;
    // The list is shown modally, so the click below does not return until it is closed. The timer
    // runs inside that wait and closes the window by its title; without it the test would hang.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Тематические планы")) {
                listSeen << w->windowTitle();
                w->close();
            }
    });
    {
        xp::testing::ModalDriver boxes;
        // The first answer confirms the deletion, the second agrees to see the lessons. The
        // section is refused because of theme 1783 inside it: its row 17903 is used by lesson
        // 17991 of the thematic plan.
        boxes.press(QStringLiteral("Да"));
        boxes.press(QStringLiteral("Да"));
        // The list's busy window while it reads.
        boxes.leaveOpen();
        closer.start(20);
        f->DeleteOrganizationButtonClick();
        closer.stop();
        // At least two and not exactly two, since the busy window of the list may be recorded as
        // well.
        ASSERT_GE(boxes.seen().size(), 2);
        EXPECT_EQ(boxes.seen()[1].text, QStringLiteral("Темы используются в тематических планах, показать?"));
    }
    EXPECT_EQ(listSeen, QStringList{QStringLiteral("Тематические планы")});
    EXPECT_TRUE(f->FindContentRow(term(1751), 1781));
    // Rows not stored yet are never in use.
    EXPECT_TRUE(f->CanDeleteContentRows(theme(1751, 1784)));
}

TEST_F(CurriculumCoursePlanGrid, RowsMoveWithinTheirParentOnly)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    f->UnmarkControlChanged(f->PlanGrid);
    TVirtualStringTree *g = f->PlanGrid;
    // Down on the last term: the next row is the total.
    g->SetFocusedNode(term(1752), 0);
    f->DownButtonClick();
    EXPECT_EQ(g->indexOfTopLevelItem(term(1752)), 1);
    // A move that is refused must not mark the grid, or the user would be asked to save a plan
    // that has not changed.
    EXPECT_FALSE(f->IsControlChanged(g));
    // The self-study list cannot pass the total; the total does not move.
    g->SetFocusedNode(f->SelfStudyRow(), 0);
    f->UpButtonClick();
    EXPECT_EQ(g->indexOfTopLevelItem(f->SelfStudyRow()), 3);
    g->SetFocusedNode(f->TotalRow(), 0);
    f->DownButtonClick();
    EXPECT_EQ(g->indexOfTopLevelItem(f->TotalRow()), 2);
    // A theme before its sibling section; the order numbers swap.
    QTreeWidgetItem *t = theme(1751, 1784);
    // Both numbers are read before the move, as the move exchanges them. Changing the display
    // alone would not be enough: the stored order has to follow, or a reload would bring the old
    // sequence back.
    const int own = data(t)->Order, other = data(f->FindContentRow(term(1751), 1781))->Order;
    g->SetFocusedNode(t, 0);
    f->UpButtonClick();
    EXPECT_EQ(children(term(1751)).mid(0, 2), QStringList({"0:Помехи", "4:Основы радиолокации"}));
    EXPECT_EQ(data(t)->Order, other);
    EXPECT_EQ(data(f->FindContentRow(term(1751), 1781))->Order, own);
    EXPECT_TRUE(f->IsControlChanged(g));
    f->UpButtonClick();
    // The row pointer stays valid through the moves, so it can be asked for its position directly.
    EXPECT_EQ(term(1751)->indexOfChild(t), 0) << "the first child stays";
    // Terms move among themselves.
    g->SetFocusedNode(term(1751), 0);
    f->DownButtonClick();
    EXPECT_EQ(g->indexOfTopLevelItem(term(1751)), 1);
    // The second term has moved up to take the first place, so the two have changed places and the
    // total still comes after both.
    EXPECT_EQ(data(g->topLevelItem(0))->Tlid, 1752);
}

TEST_F(CurriculumCoursePlanGrid, TheFocusedRowEnablesAddAndDeleteInAProjectOnly)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->cbStatus->currentIndex(), 0);
    TVirtualStringTree *g = f->PlanGrid;
    // Delete is open for themes and sections alone. A section is the one kind without a files
    // panel, and attestation rows and the total take no themes. AddReqTema follows the same rule
    // as Delete.
    const struct
    {
        const char *Name;
        QTreeWidgetItem *Row;
        bool Add, Delete, Files;
    } cases[] = {{"theme", theme(1751, 1784), true, true, true},
                 {"section", f->FindContentRow(term(1751), 1781), true, true, false},
                 {"term", term(1751), true, false, true},
                 {"attestation", attestation(1751, 3), false, false, true},
                 {"total", f->TotalRow(), false, false, true},
                 {"self-study list", f->SelfStudyRow(), true, false, true}};
    for (const auto &c : cases) {
        g->SetFocusedNode(c.Row, 0);
        EXPECT_EQ(f->AddOrganizationButton->isEnabled(), c.Add) << c.Name;
        EXPECT_EQ(f->DeleteOrganizationButton->isEnabled(), c.Delete) << c.Name;
        EXPECT_EQ(f->AddReqTema->isEnabled(), c.Delete) << c.Name;
        EXPECT_EQ(f->FilesPanel->isEnabled(), c.Files) << c.Name;
    }
    f->cbStatus->setCurrentIndex(1);
    for (const auto &c : cases) {
        // Dropping the focus first turns the next call into a real change of focus for each row,
        // including the one still focused from the loop before. Otherwise the buttons might keep a
        // state computed under the old status.
        g->SetFocusedNode(nullptr, 0);
        g->SetFocusedNode(c.Row, 0);
        EXPECT_FALSE(f->AddOrganizationButton->isEnabled()) << c.Name;
        EXPECT_FALSE(f->DeleteOrganizationButton->isEnabled()) << c.Name;
    }
}

TEST_F(CurriculumCoursePlanGrid, TheDemoHistoryProgrammeShowsEveryComparisonColour)
{
    // The demo data is loaded next to the fixture's rows, and programme 2 is opened from it. Its
    // ids are small: lesson types 1 and 2, term 1 of year 1.
    const QString error = db().loadDemo();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TxpCurriculumCourseEditForm *f = open(2);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->IsControlChanged(f->PlanGrid)) << "every attestation row is stored";
    QTreeWidgetItem *t = term(1, 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(children(t), QStringList({"4:Древняя Русь", "4:Московское государство", "3:Зачёт без оценки"}));
    QTreeWidgetItem *lecture = f->FindContentRow(t, 10);
    ASSERT_TRUE(lecture);
    EXPECT_TRUE(data(lecture)->Files);
    EXPECT_EQ(f->RowFolderPath(lecture), QStringLiteral("curriculum-course-details\\2\\1-1\\10\\"));
    // Lectures above the curriculum, seminars below, self-study as planned.
    EXPECT_EQ(f->PlanCellColor(lecture, column(1)), color(0xBBBBFF));
    EXPECT_EQ(f->PlanCellColor(lecture, column(2)), color(0xFFFBF0));
    EXPECT_EQ(f->PlanCellColor(t, column(-2)), color(0x8BFCC4));
    EXPECT_EQ(text(f->TotalRow(), 1), "38" + kCrLf + "(35)");
    EXPECT_EQ(text(f->TotalRow(), 2), "26" + kCrLf + "(35)");
    EXPECT_EQ(text(t, -2), QStringLiteral("44"));
    EXPECT_EQ(children(f->SelfStudyRow()), QStringList({"4:Древняя Русь"}));
    EXPECT_EQ(children(f->SelfStudyRow()->child(0)), QStringList({"0:Образование Древнерусского государства"}));
}

TEST_F(CurriculumCoursePlanGrid, ThePickerOffersThePresetSectionOnlyAndHandsOverTheInnermostThemes)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    // A theme inside a section presets that section; a theme of the term
    // itself presets itself.
    f->SectionPreset = 1781;
    // The picker is a local object with the form as its parent. It is destroyed at the end of the
    // test, before TearDown closes the form, and so is not deleted a second time by its parent.
    TxpCourseStructureForm picker(f);
    picker.SetupAsSelector(
        1751, 1761, [f](QObject *s) { f->PickerSelectClick(s); }, nullptr, [f](QObject *s) { f->PickerSelectionChanged(s); });
    auto *select = picker.findChild<QPushButton *>(QStringLiteral("CurriculumCourseEditSelectButton"));
    ASSERT_TRUE(select);
    EXPECT_EQ(select->text(), QStringLiteral("Выбрать"));
    // Lets the test name rows by theme id. Nodes without data are skipped, and the assertion after
    // the loop makes sure that the ids used below are there, because a missing one would select a
    // null node.
    QMap<int, PVirtualNode> nodes;
    for (PVirtualNode n : picker.AllNodes())
        if (const TStructureNodeData *d = TxpCourseStructureForm::NodeData(n))
            nodes.insert(d->oid, n);
    ASSERT_TRUE(nodes.contains(1782) && nodes.contains(1781) && nodes.contains(1784));
    picker.Grid->SetMultiSelect(true);
    // Replaces the selection, runs the form's handler and returns whether the select button is
    // enabled. The handler is called explicitly, so the answer belongs to the finished selection
    // and not to a state halfway through it.
    const auto choose = [&](const QList<int> &Oids) {
        picker.Grid->clearSelection();
        for (int oid : Oids)
            picker.Grid->SetSelected(nodes.value(oid), true);
        f->PickerSelectionChanged(picker.Grid);
        return select->isEnabled();
    };
    EXPECT_FALSE(choose({}));
    EXPECT_TRUE(choose({1782}));
    EXPECT_TRUE(choose({1781}));
    EXPECT_TRUE(choose({1781, 1783}));
    EXPECT_FALSE(choose({1782, 1784})) << "a theme outside the preset";
    // The same pair that was refused a moment ago is accepted without the preset, so the refusal
    // came from the preset and not from the choice of two themes.
    f->SectionPreset = 0;
    EXPECT_TRUE(choose({1782, 1784}));

    // The section and its theme picked together: the theme only.
    f->PlanGrid->SetFocusedNode(f->SelfStudyRow(), 0);
    EXPECT_TRUE(choose({1781, 1782}));
    // The choice goes to the focused row, here the self-study list. Section 1781 was picked but
    // appears as the parent of 1782 and not as a theme as well; its other theme, 1783, is not
    // brought along.
    f->PickerSelectClick(select);
    EXPECT_EQ(children(f->SelfStudyRow()), QStringList({"4:Антенные системы", "4:Основы радиолокации"}));
    EXPECT_EQ(children(f->FindContentRow(f->SelfStudyRow(), 1781)), QStringList({"0:Принцип радиолокации"}));
}

// The documents of a plan row go to the store at once; the row's flag and
// count wait for the plan's save.
TEST_F(CurriculumCoursePlanGrid, ThemeDocumentsChangeTheStoreAtOnceAndTheRowsFlag)
{
    TxpCurriculumCourseEditForm *f = open();
    ASSERT_TRUE(f);
    TqdmConnection *c = dm().qdmConnection();
    QTreeWidgetItem *row = theme(1751, 1784);
    f->PlanGrid->SetFocusedNode(row, 0);
    const QString folder = f->RowFolderPath(row);
    // Asks the store itself and not the list on the form, so a file that is merely displayed, or
    // one left behind after deletion, would be noticed.
    const auto stored = [&] {
        TStringList l;
        c->GetDirectoryListing(folder, l);
        QStringList r;
        for (int i = 0; i < l.Count(); ++i)
            r << l.Strings(i);
        return r;
    };
    // Reads the content back through a download into a temporary folder that goes away on return.
    // An unreadable file gives an empty string and so fails the comparison.
    const auto storedText = [&](const QString &Name) {
        QTemporaryDir d;
        const QString local = d.filePath(QStringLiteral("копия"));
        dm().DownloadFile(folder + Name, local);
        QFile file(local);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QTemporaryDir dir;
    // The file object is closed and flushed when the lambda ends, so the text is on disk by the
    // time the caller uses the path. Writing the same name again replaces the content.
    const auto write = [&](const QString &Name, const QByteArray &Text) {
        const QString path = dir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return path;
    };
    QString chosen = write(QStringLiteral("помехи.txt"), "первая");
    // Takes the place of the file dialog. The variable is captured by reference, so assigning
    // another path to it later changes what the next dialog returns.
    xp::setFileDialogRunner([&](QFileDialog &) { return chosen; });
    // The three hooks are global and hold lambdas that refer to locals of this test. The guard
    // resets them on every way out, also when an ASSERT returns early.
    const auto restore = qScopeGuard([] {
        xp::setFileDialogRunner(nullptr);
        xp::setAssociationTest(nullptr);
        xp::setDocumentOpener(nullptr);
    });
    ASSERT_TRUE(f->TemaFiles->count() == 0 && stored().isEmpty());

    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        f->btnAddFilePlannerClick();
    }
    EXPECT_EQ(stored(), QStringList{QStringLiteral("помехи.txt")});
    ASSERT_EQ(f->TemaFiles->count(), 1);
    EXPECT_EQ(f->TemaFiles->currentItem()->text(), QStringLiteral("помехи.txt"));
    EXPECT_TRUE(data(row)->Files);
    EXPECT_EQ(data(row)->FileCount, 1);
    EXPECT_TRUE(f->IsControlChanged(f->PlanGrid));

    // The same name again: Нет keeps the stored file, Да replaces it and
    // lists it once.
    chosen = write(QStringLiteral("помехи.txt"), "вторая");
    // The order is needed: Нет first, while the store still has the first text, then Да. The check
    // after the loop reads the second text, and the list and the count must still be 1 because
    // replacing is not adding.
    for (const char *answer : {"Нет", "Да"}) {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QString::fromUtf8(answer));
        f->btnAddFilePlannerClick();
        ASSERT_FALSE(boxes.seen().isEmpty());
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Данный файл существует на сервере. Перезаписать?"));
    }
    EXPECT_EQ(storedText(QStringLiteral("помехи.txt")), QStringLiteral("вторая"));
    EXPECT_EQ(f->TemaFiles->count(), 1);
    EXPECT_EQ(data(row)->FileCount, 1);

    // "Получить": an existing target is kept on Нет, written on Да.
    const QString target = write(QStringLiteral("на_диске.txt"), "своё");
    xp::setFileDialogRunner([&](QFileDialog &) { return target; });
    const auto targetText = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const struct
    {
        const char *Answer;
        const char *Text;
    } saves[] = {{"Нет", "своё"}, {"Да", "вторая"}};
    // Нет leaves the file's own text, Да overwrites it with the text stored last, which is the
    // second version uploaded above. Run the other way round, Нет would have nothing left to
    // protect.
    for (const auto &c2 : saves) {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QString::fromUtf8(c2.Answer));
        f->btnSaveFilePlannerClick();
        ASSERT_FALSE(boxes.seen().isEmpty());
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Файл существует. Перезаписать?"));
        EXPECT_EQ(targetText(), QString::fromUtf8(c2.Text)) << c2.Answer;
    }

    // "Просмотр": without an associated application only the warning; with
    // one the file goes to the temporary folder and is opened.
    QString temp;
    ASSERT_TRUE(GetAppTempFolder(temp));
    const QString viewed = QDir(temp).filePath(QStringLiteral("помехи.txt"));
    // A file left over from an earlier run would spoil the check that refusing to open writes
    // nothing. The number of view copies is noted for the same purpose and compared as a
    // difference.
    QFile::remove(viewed);
    const int copies = xp::testing::viewCopiesOf(QStringLiteral("помехи.txt"));
    QStringList opened, asked;
    // Records the path and reports success, so no application is started during the test.
    xp::setDocumentOpener([&](const QString &Path) {
        opened << Path;
        return true;
    });
    xp::setAssociationTest([&](const QString &Extension) {
        asked << Extension;
        return false;
    });
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        f->btnViewFilePlannerClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text,
                  QStringLiteral("Файлу \"помехи.txt\" не сопоставлено ни одно приложение. Открытие невозможно."));
    }
    // The association is asked once and with the extension alone, without the dot. The refusal
    // comes before anything is downloaded or opened, as the next checks show.
    EXPECT_EQ(asked, QStringList{QStringLiteral("txt")});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(viewed));
    EXPECT_EQ(xp::testing::viewCopiesOf(QStringLiteral("помехи.txt")), copies);
    xp::setAssociationTest([](const QString &) { return true; });
    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        f->btnViewFilePlannerClick();
    }
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(xp::testing::isViewCopy(opened[0], QStringLiteral("помехи.txt"))) << opened[0].toStdString();

    // Deleting the last document clears the row's flag.
    f->UnmarkControlChanged(f->PlanGrid);
    f->TemaFiles->setCurrentRow(0);
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        f->btnDeleteFilePlannerClick();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Удалить с сервера указанный файл?"));
    }
    // Store, list, flag and count are checked one by one, because the store changes at once while
    // the row's flag and count are kept in the tree until the plan is saved.
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(f->TemaFiles->count(), 0);
    EXPECT_FALSE(data(row)->Files);
    EXPECT_EQ(data(row)->FileCount, 0);
    EXPECT_TRUE(f->IsControlChanged(f->PlanGrid));
}

} // namespace
