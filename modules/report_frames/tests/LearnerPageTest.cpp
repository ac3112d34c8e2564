// The report centre's learner page against the real data service: the
// filter lists, the current, expelled and graduated learners, the keys of
// the chosen ones, the inputs per report, the learners' table of the
// templates and the page's variables.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "Clock.h"
#include "Exception.h"
#include "ReportsSectionStudents.h"
#include "cxTreeList.h"
#include "xpDataModuleUnit.h"
#include "xpDateEdit.h"
#include "xpMemParamManagerUnit.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Андреев and Егоров study in 111, Борисов in 211; Волков was expelled from
// 111 in the first year, Громов from А-11 in the second; Егоров, expelled in
// the first year, came back; Дьяков graduated from 211 in the second year.
const char *const kLearnersSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (81, '2024-2025', '2024-09-01', '2025-07-31'), (82, '2025-2026', '2025-09-01', '2026-07-31');
INSERT INTO faculty (idfaculty, faculty, state) VALUES (81, 'Командный факультет', 'Действующий'),
  (82, 'Инженерный факультет', 'Действующий'), (83, 'Закрытый факультет', 'Закрыт');
INSERT INTO cathedras (idcathedra, cathedra, faculty, state) VALUES (81, 'Кафедра тактики', 81, 'Действующая'),
  (82, 'Кафедра связи', 82, 'Действующая');
INSERT INTO educationyears (eyid, number, name) VALUES (81, 1, '1 курс'), (82, 2, '2 курс');
INSERT INTO groupname (gid, cid, name, year, liter, idcathedra, idfaculty, yeargraduation) VALUES
  (811, -1, '111', 1, '1', 81, 81, 0), (812, -1, '211', 2, '1', 82, 82, 0), (813, -1, 'А-11', 1, '2', 81, 81, 0);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (8101, 'Андреев', 'Антон', 'Ильич'),
  (8102, 'Борисов', 'Борис', 'Олегович'), (8103, 'Волков', 'Виктор', 'Петрович'), (8104, 'Громов', 'Глеб', 'Юрьевич'),
  (8105, 'Дьяков', 'Денис', 'Ильич'), (8106, 'Егоров', 'Егор', 'Павлович'), (8107, '', 'Безымянный', '');
INSERT INTO students (mid) VALUES (8101), (8102), (8103), (8104), (8105), (8106), (8107);
INSERT INTO groupuser (mid, gid, cid) VALUES (8101, 811, -1), (8102, 812, -1), (8106, 811, -1), (8107, 811, -1);
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, prikaz) VALUES
  (8101, -1, 11, '2024-09-01', 0, 811, 'Приказ № 1'),
  (8103, -1, 11, '2024-09-01', 0, 811, 'Приказ № 1'), (8103, -1, 5, '2025-02-10', 811, 0, 'Приказ № 15'),
  (8104, -1, 11, '2024-09-01', 0, 813, 'Приказ № 1'), (8104, -1, 6, '2025-10-20', 813, 0, 'Приказ № 27'),
  (8106, -1, 6, '2025-03-01', 811, 0, 'Приказ № 18'), (8106, -1, 9, '2025-09-01', 0, 811, 'Приказ № 21'),
  (8105, -1, 4, '2026-06-30', 812, 0, 'Приказ № 40');
INSERT INTO xp_personal_file (mid, sex, "Phone cell", "NumberOrderLeavePansion") VALUES (8101, 'М', '+79990000001', '12'),
  (8103, 'М', NULL, NULL);
INSERT INTO xp_personal_file_family (mid, lastname, firstname, patronymic, relationship) VALUES
  (8101, 'Андреев', 'Илья', 'Сергеевич', 'Отец'), (8101, 'Андреева', 'Мария', 'Ивановна', 'мать');
)SQL";

// Fixture that gives each test its own page over one shared set of learners. The rows go in once
// for the suite and the tests below do not change them, so a test that edits a learner would alter
// what the later ones expect.
class LearnerPage : public xp::testing::ModuleTest
{
protected:
    // The base class has to be set up first, because the insert goes through db(). A failed
    // assertion here leaves only this function, and its message carries the database's own error
    // text.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kLearnersSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The frame is built after the base SetUp and after the rows are in, since its filter lists
    // are expected to be filled without any call from the test.
    void SetUp() override
    {
        ModuleTest::SetUp();
        frame = std::make_unique<TReportSectionStudentsFrame>();
        frame->resize(1000, 600);
        frame->show();
    }
    // The frame goes before the base TearDown, in the reverse order of SetUp, so its destructor
    // still runs with the fixture's services in place.
    void TearDown() override
    {
        frame.reset();
        ModuleTest::TearDown();
    }
    // Texts in the order of the box, so a comparison with this list checks the sorting as well as
    // the content.
    static QStringList items(const QComboBox *Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo->count(); ++i)
            out << Combo->itemText(i);
        return out;
    }
    // findText gives -1 for a missing text, which the assertion turns into a failure naming that
    // text. The assertion ends this helper and not the calling test, which goes on with the old
    // choice.
    static void choose(QComboBox *Combo, const QString &Text)
    {
        const int i = Combo->findText(Text);
        ASSERT_GE(i, 0) << Text.toStdString();
        Combo->setCurrentIndex(i);
    }
    // The grid's rows: the learner key, then the given columns.
    QStringList rows(const QList<TcxTreeListColumn *> &Columns)
    {
        // Cells are joined by a bar and an empty cell leaves an empty field, as in
        // "8103|111|Приказ № 15". With no columns given, a row is just its key.
        QStringList out;
        for (int i = 0; i < frame->Grid->GetRowsCount(); ++i) {
            QStringList cells{frame->Grid->getItem(i)->getValue(frame->colStudentId->ItemIndex()).toString()};
            for (TcxTreeListColumn *c : Columns)
                cells << frame->Grid->getItem(i)->getValue(c->ItemIndex()).toString();
            out << cells.join(u'|');
        }
        return out;
    }
    // Reads one value through dm() rather than db(): a temporary table is visible only to the
    // database session that created it, and the learners' table of the page is one.
    QString session(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    // A pointer and not a plain member, because a member would be destroyed only after TearDown
    // had finished.
    std::unique_ptr<TReportSectionStudentsFrame> frame;
};

TEST_F(LearnerPage, TheFilterListsAndWhatEachStatusShows)
{
    TReportSectionStudentsFrame *f = frame.get();
    // The position matters as well as the text: the tests pick a status by index, 0 for the
    // current learners, 1 for the expelled and 2 for the graduates.
    EXPECT_EQ(items(f->edtStatus), (QStringList{QStringLiteral("Текущие"), QStringLiteral("Отчислены"), QStringLiteral("Выпускники")}));
    // The closed faculty 83 is left out, and the other two come by name, not by key: 82 stands
    // before 81.
    EXPECT_EQ(items(f->edtFacults), (QStringList{QStringLiteral("Все"), QStringLiteral("Инженерный факультет"),
                                                 QStringLiteral("Командный факультет")}));
    EXPECT_EQ(items(f->edtCourse), (QStringList{QStringLiteral("Все"), QStringLiteral("1 курс"), QStringLiteral("2 курс")}));
    // Both first-course groups precede 211. A plain sort by name would put А-11 last.
    EXPECT_EQ(items(f->edtGroup), (QStringList{QStringLiteral("Все"), QStringLiteral("111"), QStringLiteral("А-11"),
                                               QStringLiteral("211")}));
    EXPECT_EQ(items(f->edtStudyYear), (QStringList{QStringLiteral("Все"), QStringLiteral("2024-2025"), QStringLiteral("2025-2026")}));
    // isHidden reads the widget's own flag, so the answer does not depend on whether its parents
    // are on the screen.
    EXPECT_TRUE(f->edtStudyYear->isHidden());
    EXPECT_FALSE(f->edtFacults->isHidden());

    // The faculty chooses the courses and groups; the course the groups.
    choose(f->edtFacults, QStringLiteral("Инженерный факультет"));
    // Faculty 82 has the single group 812 of the second course, so the first course drops out of
    // one list and 111 and А-11 out of the other.
    f->edtFacultsClick();
    EXPECT_EQ(items(f->edtCourse), (QStringList{QStringLiteral("Все"), QStringLiteral("2 курс")}));
    EXPECT_EQ(items(f->edtGroup), (QStringList{QStringLiteral("Все"), QStringLiteral("211")}));
    choose(f->edtFacults, QStringLiteral("Все"));
    choose(f->edtPulpit, QStringLiteral("Кафедра тактики"));
    // With the faculty back at its first entry, cathedra 81 must bring the list from 211 back to
    // its own two groups, 811 and 813.
    f->edtPulpitClick();
    EXPECT_EQ(items(f->edtGroup), (QStringList{QStringLiteral("Все"), QStringLiteral("111"), QStringLiteral("А-11")}));
    // The cathedra is released before the course is chosen. Otherwise cathedra 81, which has no
    // second-course group, would still take part in the filter.
    choose(f->edtPulpit, QStringLiteral("Все"));
    f->edtPulpitClick();
    choose(f->edtCourse, QStringLiteral("2 курс"));
    f->edtCourseClick();
    EXPECT_EQ(items(f->edtGroup), (QStringList{QStringLiteral("Все"), QStringLiteral("211")}));

    // The page starts at status 0, so 1 and 2 come first to make real changes, and the closing 0
    // checks that the filters of the current learners come back.
    for (int status : {1, 2, 0}) {
        SCOPED_TRACE(status);
        f->edtStatus->setCurrentIndex(status);
        const bool current = status == 0;
        EXPECT_EQ(f->edtStudyYear->isHidden(), current);
        EXPECT_EQ(f->lblStudyYear->isHidden(), current);
        for (QWidget *w : std::initializer_list<QWidget *>{f->edtFacults, f->edtPulpit, f->edtCourse, f->edtGroup})
            EXPECT_EQ(w->isHidden(), !current) << w->objectName().toStdString();
        // The order column belongs to those who left and the faculty column to those who study, so
        // exactly one of the two is shown.
        EXPECT_EQ(f->colStudentOrder->IsVisible(), !current);
        EXPECT_EQ(f->colStudentFaculty->IsVisible(), current);
        // Nothing has been loaded in this test: a change of status alone must not fill the grid.
        EXPECT_EQ(f->Grid->GetRowsCount(), 0);
    }
}

TEST_F(LearnerPage, CurrentLearnersNarrowedByEachFilter)
{
    TReportSectionStudentsFrame *f = frame.get();
    // One filter set on its own and the keys it must leave. A null filter stands for the
    // unfiltered list.
    struct Case
    {
        QComboBox *filter;
        QString item;
        QStringList mids;
    };
    // Learner 8107 sits in group 811 but has an empty last name, and appears in none of the
    // results. 8103 and 8104 have no group row now, so they are absent too.
    const Case cases[] = {
        {nullptr, QString(), {QStringLiteral("8101"), QStringLiteral("8102"), QStringLiteral("8106")}},
        {f->edtFacults, QStringLiteral("Командный факультет"), {QStringLiteral("8101"), QStringLiteral("8106")}},
        {f->edtPulpit, QStringLiteral("Кафедра связи"), {QStringLiteral("8102")}},
        {f->edtCourse, QStringLiteral("1 курс"), {QStringLiteral("8101"), QStringLiteral("8106")}},
        {f->edtGroup, QStringLiteral("211"), {QStringLiteral("8102")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // Each case starts from the first entry of all four boxes. If faculty 81 stayed chosen,
        // the next case, cathedra 82 of faculty 82, would be narrowed by both and match nobody.
        for (QComboBox *box : {f->edtFacults, f->edtPulpit, f->edtCourse, f->edtGroup})
            box->setCurrentIndex(0);
        if (c.filter)
            choose(c.filter, c.item);
        f->btnUpdateClick();
        QStringList mids;
        for (const QString &r : rows({}))
            mids << r;
        EXPECT_EQ(mids, c.mids);
    }
    for (QComboBox *box : {f->edtFacults, f->edtPulpit, f->edtCourse, f->edtGroup})
        box->setCurrentIndex(0);
    // Loads directly, where the cases above went through the update button; both ways fill the
    // same grid.
    f->LoadStudents();
    // The first row must be Андреев. The expected name is built by the database function
    // xp_format_fio, so the test does not fix the name format itself.
    EXPECT_EQ(rows({f->colStudentFIO, f->colStudentGroup, f->colStudentCourse, f->colStudentFaculty, f->colStudentPulpit})
                  .first(),
              QStringLiteral("8101|") + session(QStringLiteral("SELECT xp_format_fio('Андреев', 'Антон', 'Ильич', 0)"))
                  + QStringLiteral("|111|1 курс|Командный факультет|Кафедра тактики"));
}

// The year filter goes by the date of leaving: 2025-02-10 falls in 2024-2025 and 2025-10-20 in
// 2025-2026. Егоров is missing even from 2024-2025, the year of his order № 18, because he was
// taken back on 2025-09-01.
TEST_F(LearnerPage, ExpelledByTheirLastExpulsionAndGraduates)
{
    TReportSectionStudentsFrame *f = frame.get();
    f->edtStatus->setCurrentIndex(1);
    // The expected rows hold key, group and order. The space before А-11 is part of the cell's
    // value, so it has to stay in the comparison.
    struct Case
    {
        QString year;
        QStringList rows;
    };
    // Names without a digit as second character come after the numbered ones.
    const Case cases[] = {
        {QStringLiteral("Все"), {QStringLiteral("8103|111|Приказ № 15"), QStringLiteral("8104| А-11|Приказ № 27")}},
        {QStringLiteral("2024-2025"), {QStringLiteral("8103|111|Приказ № 15")}},
        {QStringLiteral("2025-2026"), {QStringLiteral("8104| А-11|Приказ № 27")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year.toStdString());
        choose(f->edtStudyYear, c.year);
        f->LoadStudents();
        EXPECT_EQ(rows({f->colStudentGroup, f->colStudentOrder}), c.rows);
    }
    // The graduation of 2026-06-30 lies before 2026-07-31, the end of 2025-2026, so that year has
    // the row and the year before has none.
    f->edtStatus->setCurrentIndex(2);
    choose(f->edtStudyYear, QStringLiteral("2025-2026"));
    f->LoadStudents();
    EXPECT_EQ(rows({f->colStudentGroup, f->colStudentOrder}), QStringList{QStringLiteral("8105|211|Приказ № 40")});
    choose(f->edtStudyYear, QStringLiteral("2024-2025"));
    f->LoadStudents();
    // A count of 0 also shows that a load replaces the rows, since 8105 was in the grid just
    // before.
    EXPECT_EQ(f->Grid->GetRowsCount(), 0);
}

TEST_F(LearnerPage, TheKeysOfAllOrOfTheFocusedLearner)
{
    TReportSectionStudentsFrame *f = frame.get();
    // The old text shows that the argument is overwritten even when the grid has no rows.
    QString ids = QStringLiteral("old");
    f->GetStudentIDs(ids, false);
    EXPECT_EQ(ids, QString());
    f->LoadStudents();
    // False takes the keys of all loaded rows in grid order, joined by commas without spaces; true
    // takes the focused row alone.
    f->GetStudentIDs(ids, false);
    EXPECT_EQ(ids, QStringLiteral("8101,8102,8106"));
    EXPECT_TRUE(f->HasRows());
    // Rows count from 0, so item 1 is the second learner, 8102.
    f->Grid->SetFocusedNode(f->Grid->getItem(1));
    f->GetStudentIDs(ids, true);
    EXPECT_EQ(ids, QStringLiteral("8102"));

    // No row to focus: the keys cannot be read, nothing is run.
    f->Grid->Clear();
    EXPECT_FALSE(f->HasSelection());
    // The driver and its press must be prepared before the call, because a modal box holds the
    // caller until somebody closes it.
    xp::testing::ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    bool aborted = false;
    // Asked for the focused learner and finding none, PrepareStudents shows the message and throws
    // EAbort. With all learners asked for and an empty grid it quietly returns false instead.
    try {
        f->PrepareStudents(72, true);
    } catch (const EAbort &) {
        aborted = true;
    }
    EXPECT_TRUE(aborted);
    // Exactly one box is allowed, and the assertion also guards the call of first() below.
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen().first().text, QStringLiteral("Не выбраны параметры!"));
    // to_regclass gives null for an unknown table instead of an error, and coalesce turns this
    // into 'none'. The table must not even have been created.
    EXPECT_EQ(session(QStringLiteral("SELECT coalesce(to_regclass('pg_temp.tmpr_rpt_gr10_temp')::text, 'none')")),
              QStringLiteral("none"));
}

TEST_F(LearnerPage, TheInputsOfEachReportStackedInTheirOrder)
{
    TReportSectionStudentsFrame *f = frame.get();
    // The order of this list is the expected order from top to bottom, and the loop below derives
    // each position from the panels before it.
    const QList<QWidget *> shown72{f->Panel3, f->Panel4, f->Panel5, f->Panel6, f->Panel7, f->Panel8};
    f->SetupForReport(72);
    int top = 24;
    for (int i = 0; i < shown72.size(); ++i) {
        SCOPED_TRACE(shown72[i]->objectName().toStdString());
        EXPECT_FALSE(shown72[i]->isHidden());
        EXPECT_EQ(shown72[i]->y(), top);
        // The gap depends on the panel's place: 101 is odd and adds 6, 102 is even and takes 2
        // away. With heights of 30 the tops would be 24, then 24 + 30 + 6 = 60, then 60 + 30 - 2 =
        // 88.
        top += shown72[i]->height() + ((101 + i) % 2 == 1 ? 6 : -2);
    }
    EXPECT_TRUE(f->edtOrderNum_1->isVisibleTo(f));
    EXPECT_EQ(f->edtOrderNum_1->maxLength(), 120);
    EXPECT_EQ(f->edtReportDate->Date(), xp::today());
    EXPECT_TRUE(f->Panel11->isHidden());
    EXPECT_FALSE(f->Filters->isHidden());

    // The same frame is set up again, so the panels of report 72 must be hidden and the stacking
    // must start anew at 24.
    f->SetupForReport(74);
    EXPECT_TRUE(f->Panel3->isHidden());
    EXPECT_FALSE(f->Panel11->isHidden());
    EXPECT_EQ(f->Panel11->y(), 24);
    EXPECT_EQ(f->lblOGDR->text(), QStringLiteral("Дата проведения ОГДР"));

    f->SetupForReport(79);
    // The size is asserted first because the lines below index up to 8.
    ASSERT_EQ(f->Edits79.size(), 9);
    EXPECT_TRUE(f->Panel11->isHidden());
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(f->Edits79[i]->isVisibleTo(f)) << i;
    // The spaces at the end of both labels belong to the expected text.
    EXPECT_EQ(f->Labels79.first()->text(), QStringLiteral("Основание представления к увольнению: Представляется к "));
    EXPECT_EQ(f->Labels79.last()->text(), QStringLiteral("Просьбы военнослужащего:   "));
    // The length limit differs from field to field: 500 for the first, 240 for the third and 120
    // for the last.
    EXPECT_EQ(f->Edits79[0]->maxLength(), 500);
    EXPECT_EQ(f->Edits79[2]->maxLength(), 240);
    EXPECT_EQ(f->Edits79[8]->maxLength(), 120);
    EXPECT_GT(f->Panels79[1]->y(), f->Panels79[0]->y());

    // Report 72 comes last, which checks that the filters return after four reports that hide
    // them.
    for (int report : {82, 84, 85, 87, 72}) {
        f->SetupForReport(report);
        EXPECT_EQ(f->Filters->isHidden(), report != 72) << report;
    }
}

TEST_F(LearnerPage, TheLearnersTableAndThePageVariables)
{
    TReportSectionStudentsFrame *f = frame.get();
    EXPECT_FALSE(f->PrepareStudents(72, false)) << "an empty grid runs nothing";
    EXPECT_EQ(session(QStringLiteral("SELECT coalesce(to_regclass('pg_temp.tmpr_rpt_gr10_temp')::text, 'none')")),
              QStringLiteral("none"));
    f->LoadStudents();
    // Asserted, since the queries that follow read the table this call creates.
    ASSERT_TRUE(f->PrepareStudents(72, false));
    // In SQL a null operand makes the whole joined text null, and string_agg skips nulls, so the
    // learner would vanish from the result. Parents and orders are joined without coalesce, so
    // they must be empty strings. Андреев's parents are found under 'Отец' and 'мать' in either
    // case. For Егоров order № 18 fills the expulsion, while his return under № 21 does not count
    // as an arrival.
    EXPECT_EQ(session(QStringLiteral("SELECT string_agg(lastname || '|' || name || '|' || coalesce(course, '-') || '|' || "
                                     "parent_fio_father || '|' || parent_fio_mother || '|' || coalesce(\"Phone cell\", '-') "
                                     "|| '|' || coalesce(arrivaldate::text, '-') || '|' || arrivalprikaz || '|' || "
                                     "deductprikaz || '|' || coalesce(numberorderleavepansion, '-'), ';' ORDER BY lastname) "
                                     "FROM tmpr_rpt_GR10_temp")),
              QStringLiteral("Андреев|111|1 курс|%1|%2|+79990000001|2024-09-01|Приказ № 1||, приказ по учебному "
                             "заведению № 12;Борисов|211|2 курс|||-|-|||-;Егоров|111|1 курс|||-|-||Приказ № 18|-")
                  .arg(session(QStringLiteral("SELECT xp_format_fio('Андреев', 'Илья', 'Сергеевич', 0)")),
                       session(QStringLiteral("SELECT xp_format_fio('Андреева', 'Мария', 'Ивановна', 0)"))));
    // A learner without family rows gets empty strings here too; a null in either column would not
    // give the bare bar.
    EXPECT_EQ(session(QStringLiteral("SELECT parent_fio || '|' || parent_relationship FROM tmpr_rpt_GR10_temp WHERE "
                                     "lastname = 'Борисов'")),
              QStringLiteral("|"));
    f->Grid->SetFocusedNode(f->Grid->getItem(1));
    // Report 79 uses the same table, and its one row must replace the three of the previous call.
    ASSERT_TRUE(f->PrepareStudents(79, true));
    EXPECT_EQ(session(QStringLiteral("SELECT string_agg(lastname, ',') FROM tmpr_rpt_GR10_temp")), QStringLiteral("Борисов"));
    // A report of another kind leaves the table alone.
    EXPECT_TRUE(f->PrepareStudents(90, false));
    EXPECT_EQ(session(QStringLiteral("SELECT string_agg(lastname, ',') FROM tmpr_rpt_GR10_temp")), QStringLiteral("Борисов"));

    // The option's value is stored as UTF-8 bytes, hence convert_to. The old row is deleted first
    // so that one value is left under this name.
    ASSERT_TRUE(db().errorOf(QStringLiteral("DELETE FROM options WHERE name = 'GOU_Name1'; INSERT INTO options (name, value) "
                                            "VALUES ('GOU_Name1', convert_to('Военного института связи', 'UTF8'))"))
                    .isEmpty());
    f->edtOGDR->setDate(QDate(2026, 10, 5));
    // Texts and variables count from 1 and the list from 0: Edits79[0] becomes edt_1 and
    // Edits79[8] becomes edt_9.
    for (int i = 0; i < 9; ++i)
        f->Edits79[i]->setText(QStringLiteral("строка %1").arg(i + 1));
    // Each report gets its own list, so a variable set for one cannot be mistaken for one set by
    // the other.
    TxpMemParamManager v74, v79;
    f->SetReportVariables(74, v74);
    EXPECT_EQ(v74.GetParam(QStringLiteral("Gou_Name_R")).toString(), QStringLiteral("Военного института связи"));
    EXPECT_EQ(v74.GetParam(QStringLiteral("OGDR")).toString(), QStringLiteral("05.10.2026"));
    // IndexOf gives -1 for an absent name: the nine texts go with report 79 only, and the OGDR
    // date with 74 only.
    EXPECT_EQ(v74.IndexOf(QStringLiteral("edt_1")), -1);
    f->SetReportVariables(79, v79);
    EXPECT_EQ(v79.GetParam(QStringLiteral("edt_1")).toString(), QStringLiteral("строка 1"));
    EXPECT_EQ(v79.GetParam(QStringLiteral("edt_9")).toString(), QStringLiteral("строка 9"));
    EXPECT_EQ(v79.IndexOf(QStringLiteral("OGDR")), -1);
}

} // namespace
