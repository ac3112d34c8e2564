// The field-exits plan window against the real data service: the bands and
// columns of a load, the rows and their numbering, the key filter, the
// checks of an edited value, what each accepted edit writes into the work
// tables, the save, the questions of refresh and closing, the painting and
// the export.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "Format.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "misc/xpCurrDetailTSUFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpRoleAccessUnit.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Curriculum 1661 (standard "3") with two field-exit disciplines of its
// demand: tactics (2 units, 72 hours; 40 stored with a teacher, 24 of them
// lectures, 20 + 20 with a teacher in terms 1 and 3, 10 of self-study in
// term 2) and topography (1 unit, 36 hours, nothing stored). Curriculum
// 1662 has topography only and no term anywhere.
const char *const kTsuSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, shortname) VALUES (1661, 1661, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", ps_id, program_level) VALUES (1661, 'ФГОС 3', '3', 1661, 1661);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (1661, 'Применение подразделений', 1661);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1661, 1661, 'КТ-1661'), (1662, 1661, 'КТ-1662');
INSERT INTO courses (cid, title, course_index) VALUES (16611, 'Тактико-специальная подготовка', 'Б1.О.30'),
  (16612, 'Военная топография', 'Б1.О.31');
INSERT INTO q_demand_tsu (q_demand_id, cid, labour_intensity) VALUES (1661, 16611, 2), (1661, 16612, 1), (1662, 16612, 1);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs) VALUES (1661, 'План ТСУ', 1661, 36),
  (1662, 'План без курсов', 1662, 36);
INSERT INTO eventtools (typeid, alias, typename, alias_plan) VALUES (1661, 'Л', 'Лекция', ''), (1662, 'ГУ', 'Групповое упражнение', '');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (1661, 1662, true, 2), (1661, 1661, true, 1);
INSERT INTO educationyears (eyid, name, number) VALUES (16601, '1 курс', 1), (16602, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (16601, 16601, '1 семестр', 1, '1'),
  (16602, 16601, '2 семестр', 2, '2'), (16603, 16602, '3 семестр', 3, '3');
)SQL";

// Run before each test, so what a saving test stored does not reach the next one. The term rows
// refer to curriculum_detail_tsu by id_curr_detail_tsu and are therefore deleted first and
// inserted after it. The detail key is fixed at 16601 so that tests can tell an updated row from a
// replaced one. In tt_type, 't' marks hours with a teacher and 's' self-study.
const char *const kTsuStoredSql = R"SQL(
DELETE FROM study_by_terms_tsu; DELETE FROM curriculum_detail_tsu; DELETE FROM curr_detail_assign_tsu;
INSERT INTO curriculum_detail_tsu (id_curr_detail_tsu, idcurriculum, cid, with_lecturer) VALUES (16601, 1661, 16611, 40);
INSERT INTO study_by_terms_tsu (id_curr_detail_tsu, tlid, eyid, trim_time, tt_type) VALUES
  (16601, 16601, 16601, 20, 't'), (16601, 16603, 16602, 20, 't'), (16601, 16602, 16601, 10, 's');
INSERT INTO curr_detail_assign_tsu (idcurriculum, cid, lesson_class, units) VALUES (1661, 16611, 1661, 24);
)SQL";

// The message for more hours with a teacher than the discipline has in all. It is compared both as
// the result of a check and as the text of a message box.
const QString kLimit = QStringLiteral("Кол-во учебных занятий с преподавателем не может быть больше общего количества учебных занятий.");

// Holds at most one plan window and the ways to work it. Data goes from the stored tables through
// xp_fill_curriculum_tsu_new into the work tables tmp_plan_tsu, tmp_plan_types and tmp_plan_terms.
// LoadPlan() reads these into the grid, accepted edits write back to them, and a save carries them
// to the stored tables. The tests read work tables with session() and stored ones with scalar().
class CurrDetailTSU : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The catalogue data goes in once for the suite, while the stored plan is renewed in
        // SetUp(). A script error stops the suite here with the database's text.
        const QString error = db().errorOf(QString::fromUtf8(kTsuSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        const QString error = db().errorOf(QString::fromUtf8(kTsuStoredSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void TearDown() override
    {
        // hide() sends no close event, so a form left with changes by a test cannot ask its save
        // question here, where nobody would answer it.
        if (m_form)
            m_form->hide();
        // The form goes before the access service is cleared, so the service is still there while
        // the form is being destroyed.
        m_form.reset();
        // The export test's runner captures its local variables by reference. It must not stay
        // installed once that test has returned.
        xp::setFileDialogRunner(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // As the curriculum list opens it.
    TxpCurrDetailTSUForm *open(const char *Generation, int Curriculum = 1661, bool ReadOnly = false)
    {
        // The earlier window is destroyed first, so a form pointer kept from a previous open() is
        // invalid after this call.
        m_form.reset();
        m_form = std::make_unique<TxpCurrDetailTSUForm>();
        m_form->CurriculumId = Curriculum;
        m_form->GenGos = QString::fromLatin1(Generation);
        m_form->OpenReadOnly = ReadOnly;
        // LoadPlan() reads the work tables, so they must be filled for this curriculum before it
        // runs.
        dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_tsu_new(") + QString::number(Curriculum) + QStringLiteral(");"));
        m_form->LoadPlan();
        m_form->show();
        // type() needs a window that is really on screen to focus a cell and open its editor.
        // EXPECT is used because the function returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
        return m_form.get();
    }
    // Gives null for a name the grid does not have, which one test uses to prove that a column is
    // gone. ItemIndex() addresses a node's values, GridCol() the grid on screen.
    TcxTreeListColumn *col(const QString &Name) const { return m_form->PlanGrid->ColumnByName(Name); }
    // The row of a discipline, or the n-th section row (Cid 0).
    TcxTreeListNode *row(int Cid, int Section = 0) const
    {
        // Counts section rows only, since the || stops at a discipline before seen++ is reached.
        // With Cid 0 and Section 1 the first section compares 0 with 1 and the second 1 with 1, so
        // the second is returned.
        int seen = 0;
        for (TcxTreeListNode *n = m_form->PlanGrid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(m_form->cxTLCID->ItemIndex()).toInt() == Cid && (Cid != 0 || seen++ == Section))
                return n;
        // No such row. type() and commit() use the result without a test, so their callers must
        // name a discipline that is in the plan.
        return nullptr;
    }
    QString cell(int Cid, const QString &Column, int Section = 0) const
    {
        TcxTreeListNode *n = row(Cid, Section);
        TcxTreeListColumn *c = col(Column);
        // A missing row or column gives a text of its own. A mistyped column name can therefore
        // not pass for an empty cell, which gives an empty string.
        if (!n || !c)
            return QStringLiteral("<none>");
        const QVariant v = n->getValue(c->ItemIndex());
        return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
    }
    QString session(const QString &Sql)
    {
        QString text;
        // Goes through dm(), as the fill in open() does, to read the work tables that the window
        // is using.
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    // The grid's own path: the editor opens on the cell and takes the keys.
    QLineEdit *type(int Cid, const QString &Column, const QString &Keys)
    {
        TcxTreeList *g = m_form->PlanGrid;
        g->setFocus();
        // The editor opens on a position of the grid, hence GridCol() and Row() here and not the
        // item index used for reading values.
        g->FocusCell(col(Column)->GridCol(), row(Cid)->Row());
        auto *editor = qobject_cast<QLineEdit *>(g->Editor());
        // Null tells the caller that the cell did not open for editing; the callers assert on it
        // before they send more keys.
        if (!editor || !g->EditorVisible())
            return nullptr;
        // Clears the old text so that Keys replace it. The keys are then sent one by one and pass
        // the key filter singly. Enter is left to the caller, who can look at the filtered text
        // first.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, Keys);
        return editor;
    }
    QString check(int Cid, const QString &Column, const QString &Value) const
    {
        // Asks for the verdict alone, with nothing written and no message shown. An empty result
        // means that the value is accepted. Value stands in for the cell's present content when
        // sums are made.
        return m_form->CheckEditedValue(row(Cid), col(Column), Value);
    }
    // The grid's way: the edit starts, the cell takes the text, the edit ends.
    // Returns the texts of the message boxes it showed (one is answered when
    // a message is expected).
    QStringList commit(int Cid, const QString &Column, const QString &Value, bool Message = false)
    {
        TcxTreeListNode *n = row(Cid);
        // PlanGridEditing() is given a column but no row, so it depends on the focused node.
        // Without this step it would judge whatever row was focused before.
        m_form->PlanGrid->SetFocusedNode(n);
        bool allow = true;
        // Starting an edit is also what marks the form as modified, whether or not the value is
        // accepted later.
        m_form->PlanGridEditing(col(Column), allow);
        EXPECT_TRUE(allow) << Column.toStdString();
        // The cell gets the text before PlanGridEdited() runs, as that handler takes the new value
        // from the node.
        n->setValue(col(Column)->ItemIndex(), Value);
        // Must be in place before the edit ends, because a message box holds up the call until it
        // is answered.
        xp::testing::ModalDriver boxes;
        if (Message)
            boxes.press(QStringLiteral("Ок"));
        m_form->PlanGridEdited(n, col(Column));
        QStringList texts;
        for (const auto &s : boxes.seen())
            texts << s.text;
        return texts;
    }
    QString term(int Cid, int Tlid, const char *Type)
    {
        // Tells three states apart: a number such as 20, "null" for a row without hours, and
        // "none" for no row at all. The inner coalesce is needed because string_agg skips nulls.
        // Duplicate rows would show as a list with commas.
        return session(xp::format(QStringLiteral("select coalesce(string_agg(coalesce(trim_time::text, 'null'), ','), 'none') from "
                                                 "tmp_plan_terms where cid = %d and tlid = %d and tt_type = '%s'"),
                                  {Cid, Tlid, QString::fromLatin1(Type)}));
    }
    void save()
    {
        xp::testing::ModalDriver boxes;
        // Lets the wait window of the save pass without an answer. It is still counted, so exactly
        // one window may appear, and an additional message box fails the count below.
        boxes.passBusyWindows();
        m_form->OkButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("Сохранение..."))) << boxes.seen()[0].text.toStdString();
    }

    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpCurrDetailTSUForm> m_form;
};

TEST_F(CurrDetailTSU, LoadMakesTheBandsAndColumnsOfThePlan)
{
    TxpCurrDetailTSUForm *f = open("3");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("План ТСУ"));
    EXPECT_EQ(f->GetEducationLevel(), 1661);
    TcxTreeList *g = f->PlanGrid;
    QStringList bands;
    // The six fixed bands come first, at indexes 0 to 5. The bands of course years and terms are
    // made at load time under band 5.
    for (int i = 0; i < 6; ++i)
        bands << g->Bands().GetItem(i)->Caption()->Text();
    EXPECT_EQ(bands, (QStringList{"", "Трудоемкость", "", "Распределение учебного времени по видам учебных занятий", "",
                                  "Распределение учебного времени по курсам и семестрам"}));
    EXPECT_EQ(f->cxTLAllHours->Caption()->Text(), QStringLiteral("              часов              "));
    // The two unnamed bands 2 and 4 hold the hours with a teacher and the self-study, on either
    // side of the lesson types in band 3.
    EXPECT_EQ(f->cxTLwith_lecturer->Band()->Index(), 2);
    EXPECT_EQ(f->cxTLindependent_work->Band()->Index(), 4);
    EXPECT_FALSE(f->cxTLCID->IsVisible());

    QStringList types;
    // Packs name, caption, tag, band and width into one text per column. The tag is the key of the
    // lesson type. The order comes from the sorting field: 1661 has 1 and 1662 has 2, though they
    // were inserted the other way round.
    for (TcxTreeListColumn *c : f->LessonTypeColumns())
        types << QStringLiteral("%1:%2:%3:%4:%5").arg(c->Name(), c->Caption()->Text()).arg(c->Tag()).arg(c->Band()->Index()).arg(c->Width());
    EXPECT_EQ(types, (QStringList{"LTColumnUsr1661:Л:1661:3:40", "LTColumnUsr1662:ГУ:1662:3:40"}));

    QStringList years;
    // A course year band carries the year's key as its tag and hangs under band 5.
    for (TcxTreeListBand *b : f->CourseYearBands())
        years << QStringLiteral("%1:%2:%3").arg(b->Caption()->Text()).arg(b->Tag()).arg(b->Position()->ParentBand()->Index());
    EXPECT_EQ(years, (QStringList{"1 курс:16601:5", "2 курс:16602:5"}));
    QStringList terms;
    // A term band carries the term's key, and its parent band the key of the course year: terms
    // 16601 and 16602 fall under year 16601, term 16603 under 16602.
    for (TcxTreeListBand *b : f->TermBandList())
        terms << QStringLiteral("%1:%2:%3").arg(b->Caption()->Text()).arg(b->Tag()).arg(b->Position()->ParentBand()->Tag());
    EXPECT_EQ(terms, (QStringList{"1 семестр:16601:16601", "2 семестр:16602:16601", "3 семестр:16603:16602"}));
    QStringList termColumns;
    // A term has two columns. Suffix and tag 1 mean hours with a teacher, stored as 't', and 2
    // means self-study, stored as 's'. The term itself is found through the tag of the band.
    for (TcxTreeListColumn *c : f->TermColumnList())
        termColumns << QStringLiteral("%1:%2:%3:%4").arg(c->Name(), c->Caption()->Text()).arg(c->Tag()).arg(c->Band()->Tag());
    EXPECT_EQ(termColumns, (QStringList{"TermCol16601_1:час.:1:16601", "TermCol16601_2:сам. раб.:2:16601",
                                        "TermCol16602_1:час.:1:16602", "TermCol16602_2:сам. раб.:2:16602",
                                        "TermCol16603_1:час.:1:16603", "TermCol16603_2:сам. раб.:2:16603"}));
    EXPECT_TRUE(g->Bands().GetItem(5)->Visible());

    // A reload rebuilds one set, also after a lesson type of the section only.
    const int columns = g->GetColumnCount();
    // Both counts are taken before the reload. Had LoadPlan() left its earlier columns or bands in
    // place, the totals would grow by a whole set and not by the single new column.
    const int bandCount = g->Bands().Count();
    // The row belongs to cid 0, the section, and no discipline has this type, yet it must get a
    // column for the total to be seen.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO tmp_plan_types (cid, lcid, lcname, alias, sorting, units) VALUES (0, -3, 'Итог', 'И', 9, 5)"));
    f->LoadPlan();
    EXPECT_EQ(f->LessonTypeColumns().size(), 3u);
    // A positive key gives a name with "Usr", while zero and negative keys give "Std" with the
    // number without its sign, so -3 becomes LTColumnStd3.
    EXPECT_EQ(f->LessonTypeColumns().back()->Name(), QStringLiteral("LTColumnStd3"));
    EXPECT_EQ(g->GetColumnCount(), columns + 1);
    EXPECT_EQ(g->Bands().Count(), bandCount);
    EXPECT_EQ(cell(0, QStringLiteral("LTColumnStd3")), QStringLiteral("5"));
}

TEST_F(CurrDetailTSU, RowsAreNumberedAfterEachSectionAndTotalsLandOnTheLastSection)
{
    open("3");
    // A second section between the two disciplines.
    dm().ExecuteSQL(QStringLiteral("UPDATE tmp_plan_tsu SET npp = 3 WHERE cid = 16612; INSERT INTO tmp_plan_tsu (cid, npp, discipline) "
                                   "VALUES (0, 2, 'Раздел 2')"));
    // Only the grid is loaded again. Calling open() here would run the fill once more over the
    // work tables just changed.
    m_form->LoadPlan();
    QStringList rows;
    // One text per row: number, name, all hours, hours with a teacher, self-study.
    for (TcxTreeListNode *n = m_form->PlanGrid->GetFirstNode(); n; n = n->GetNextSibling())
        rows << n->getValue(m_form->cxTLNPPCol->ItemIndex()).toString() + u'|' +
                    n->getValue(m_form->cxTLDisciplCol->ItemIndex()).toString() + u'|' +
                    n->getValue(m_form->cxTLAllHours->ItemIndex()).toString() + u'|' +
                    n->getValue(m_form->cxTLwith_lecturer->ItemIndex()).toString() + u'|' +
                    n->getValue(m_form->cxTLindependent_work->ItemIndex()).toString();
    // Hours are units times 36: 2 give 72 and 1 gives 36, together 108. Self-study is the rest, 72
    // - 40 = 32 and 108 - 40 = 68. Topography has no hours with a teacher, which stays blank but
    // counts as 0, leaving 36. Both disciplines carry number 1 because counting restarts after a
    // section.
    EXPECT_EQ(rows, (QStringList{"|Полевые выходы и ТСУ|108|40|68", "1|Тактико-специальная подготовка|72|40|32", "|Раздел 2|||0",
                                 "1|Военная топография|36||36"}));
    // The values of the discipline and the totals (cid 0) on the last section.
    EXPECT_EQ(cell(16611, QStringLiteral("LTColumnUsr1661")), QStringLiteral("24"));
    EXPECT_EQ(cell(16611, QStringLiteral("TermCol16601_1")), QStringLiteral("20"));
    EXPECT_EQ(cell(16611, QStringLiteral("TermCol16603_1")), QStringLiteral("20"));
    EXPECT_EQ(cell(16611, QStringLiteral("TermCol16602_2")), QStringLiteral("10"));
    // Term 2 holds self-study alone, so its column for hours with a teacher stays empty and does
    // not show 0.
    EXPECT_EQ(cell(16611, QStringLiteral("TermCol16602_1")), QString());
    // Section 1 is "Раздел 2", the last one. All totals of lesson types and terms stand there,
    // while the first section stays blank.
    EXPECT_EQ(cell(0, QStringLiteral("LTColumnUsr1661"), 1), QStringLiteral("24"));
    EXPECT_EQ(cell(0, QStringLiteral("TermCol16602_2"), 1), QStringLiteral("10"));
    EXPECT_EQ(cell(0, QStringLiteral("LTColumnUsr1661"), 0), QString());
    EXPECT_EQ(cell(0, QStringLiteral("TermCol16602_2"), 0), QString());
}

TEST_F(CurrDetailTSU, NumbersFollowTheGeneration)
{
    // Changes the stored plan before open(), so that the fill brings the value into the work
    // tables.
    db().errorOf(QStringLiteral("UPDATE curriculum_detail_tsu SET with_lecturer = 40.46 WHERE id_curr_detail_tsu = 16601"));
    open("3");
    // Generation 3 shows one decimal: 40.46 becomes 40.5, and 72 - 40.46 = 31.54 becomes 31.5.
    EXPECT_EQ(cell(16611, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("40.5"));
    EXPECT_EQ(cell(16611, QStringLiteral("cxTLindependent_work")), QStringLiteral("31.5"));
    open("2");
    // Below generation 3 the same data shows whole hours: 40.46 gives 40 and 31.54 gives 32.
    EXPECT_EQ(cell(16611, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("40"));
    EXPECT_EQ(cell(16611, QStringLiteral("cxTLindependent_work")), QStringLiteral("32"));
}

TEST_F(CurrDetailTSU, ACurriculumWithoutCourseYearsHasNoTermBand)
{
    TxpCurrDetailTSUForm *f = open("3", 1662);
    // With no year to put under it, the band is hidden instead of standing empty. The hours of the
    // discipline load all the same.
    EXPECT_FALSE(f->PlanGrid->Bands().GetItem(5)->Visible());
    EXPECT_TRUE(f->CourseYearBands().empty());
    EXPECT_TRUE(f->TermColumnList().empty());
    EXPECT_EQ(cell(16612, QStringLiteral("cxTLAllHours")), QStringLiteral("36"));
    // The same window on a plan with terms shows the band again.
    f->CurriculumId = 1661;
    // The work tables still hold curriculum 1662. Setting CurriculumId alone would not change what
    // LoadPlan() finds there.
    dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_tsu_new(1661);"));
    f->LoadPlan();
    // The window is the one that hid the band before, so a load must set the band's visibility
    // both ways.
    EXPECT_TRUE(f->PlanGrid->Bands().GetItem(5)->Visible());
    EXPECT_EQ(f->CourseYearBands().size(), 2u);
}

TEST_F(CurrDetailTSU, TheKeyFilterTakesTheSeparatorFromGenerationThree)
{
    TxpCurrDetailTSUForm *f = open("3");
    // Taken from the locale, so the test holds where the separator is a comma and where it is a
    // point.
    const QString separator = QLocale().decimalPoint();
    // The generation is a text. "3+" and "3++" allow decimals, while an empty one does not, and
    // "10" ranks below "3", as it does when texts are compared by their first character.
    for (const auto &[generation, decimals] :
         {std::pair{"2", false}, {"10", false}, {"", false}, {"3", true}, {"3+", true}, {"3++", true}, {"4", true}}) {
        f->GenGos = QString::fromLatin1(generation);
        EXPECT_EQ(f->DecimalHours(), decimals) << generation;
        // Backspace arrives as a character too and has to get through, or a typed digit could not
        // be taken back. Minus is refused in every generation, as no hours are negative.
        for (const auto &[typed, kept] : {std::pair{QStringLiteral("7"), true}, {QStringLiteral("\b"), true}, {separator, decimals},
                                          {QStringLiteral("a"), false}, {QStringLiteral("-"), false}, {QStringLiteral(" "), false}}) {
            // The filter takes the key by reference and refuses it by setting it to the null
            // character, which is what the check below looks at.
            QChar key = typed.at(0);
            f->PlanGridKeyPress(key);
            EXPECT_EQ(!key.isNull(), kept) << generation << " " << typed.toStdString();
        }
    }
}

TEST_F(CurrDetailTSU, TheChecksComeInTheirOrder)
{
    open("3");
    // The excess is put in for %1. Several limits can be broken at once and one message is
    // returned, so the expected text also fixes which check comes first.
    const QString types = QStringLiteral("Превышение общего количества учебных занятий с преподавателем.\r\nПревышение на %1 часов");
    const QString teacherTerms =
        QStringLiteral("Превышение суммы по семестрам общего количества учебных занятий с преподавателем.\r\nПревышение на %1 часов");
    const QString selfTerms = QStringLiteral("Превышение суммы по семестрам общего объема самостоятельной работы.\r\nПревышение на %1 часов");
    // With 21 hours with a teacher, both the 24 in lectures and the 40 by terms are too many, and
    // the lesson types are reported, over by 3. With 30 the lectures fit and the terms are over by
    // 10. A changed cell replaces its old value: 22 of self-study in term 1 plus 10 in term 2
    // reach the limit of 32, while 30 + 10 exceed it by 8. Topography has no hours with a teacher,
    // so a single hour is already 1 too many.
    const struct
    {
        const char *generation;
        int cid;
        const char *column, *value;
        QString error;
    } cases[] = {
        {"3", 16611, "cxTLwith_lecturer", "", QString()},
        {"3", 16611, "cxTLwith_lecturer", "72", QString()},
        {"3", 16611, "cxTLwith_lecturer", "72.00004", QString()},
        {"3", 16611, "cxTLwith_lecturer", "72.5", kLimit},
        {"2", 16611, "cxTLwith_lecturer", "73", kLimit},
        {"3", 16611, "cxTLwith_lecturer", "40", QString()},
        // 24 in lectures against 21 with a teacher.
        {"3", 16611, "cxTLwith_lecturer", "21", types.arg(3)},
        {"3", 16611, "LTColumnUsr1662", "16", QString()},
        {"3", 16611, "LTColumnUsr1662", "19", types.arg(3)},
        {"3", 16611, "LTColumnUsr1661", "40", QString()},
        // 20 + 20 by terms against 30 with a teacher.
        {"3", 16611, "cxTLwith_lecturer", "30", teacherTerms.arg(10)},
        {"3", 16611, "TermCol16602_1", "5", teacherTerms.arg(5)},
        {"3", 16611, "TermCol16601_1", "20", QString()},
        // 10 of self-study in term 2; the self-study is 32.
        {"3", 16611, "TermCol16601_2", "22", QString()},
        {"3", 16611, "TermCol16601_2", "30", selfTerms.arg(8)},
        {"3", 16612, "TermCol16603_2", "36", QString()},
        {"3", 16612, "TermCol16603_1", "1", teacherTerms.arg(1)},
        {"3", 16612, "LTColumnUsr1661", "1", types.arg(1)},
    };
    for (const auto &c : cases) {
        // Set on the open window without a reload, since the generation is consulted when a value
        // is checked. A check changes no cell, so the cases do not depend on one another.
        m_form->GenGos = QString::fromLatin1(c.generation);
        EXPECT_EQ(check(c.cid, QString::fromLatin1(c.column), QString::fromLatin1(c.value)), c.error)
            << c.generation << " " << c.column << " " << c.value;
    }
}

TEST_F(CurrDetailTSU, OnlyDisciplineCellsOfThePlanAreEdited)
{
    TxpCurrDetailTSUForm *f = open("3");
    const struct
    {
        // 0 stands for the section row, which holds sums and takes no input even in columns open
        // to a discipline.
        int cid;
        const char *column;
        bool allowed;
    } cases[] = {{16611, "cxTLwith_lecturer", true}, {16611, "LTColumnUsr1662", true}, {16611, "TermCol16602_2", true},
                 {0, "cxTLwith_lecturer", false},    {0, "TermCol16601_1", false},    {16611, "cxTLAllHours", false},
                 {16611, "cxTLNPPCol", false},       {16611, "cxTLDisciplCol", false}, {16611, "cxTLindependent_work", false}};
    for (const auto &c : cases) {
        // The row under test has to be focused, because the handler below receives nothing but the
        // column.
        f->PlanGrid->SetFocusedNode(row(c.cid));
        bool allow = true;
        f->PlanGridEditing(col(QString::fromLatin1(c.column)), allow);
        EXPECT_EQ(allow, c.allowed) << c.cid << " " << c.column;
    }
    // No value was entered in this test. The permitted starts of an edit were enough to set the
    // flag.
    EXPECT_TRUE(f->IsModified());
    // This replaces the window, so f must not be used from here on.
    TxpCurrDetailTSUForm *ro = open("3", 1661, true);
    EXPECT_FALSE(ro->OkButton->isEnabled());
    ro->PlanGrid->SetFocusedNode(row(16611));
    bool allow = true;
    ro->PlanGridEditing(col(QStringLiteral("cxTLwith_lecturer")), allow);
    EXPECT_FALSE(allow);
    // A refused start leaves the flag alone, so a window opened for reading does not count as
    // changed.
    EXPECT_FALSE(ro->IsModified());
}

TEST_F(CurrDetailTSU, ARefusedValueShowsItsMessageAndWritesNothing)
{
    open("3");
    // 80 is above the 72 hours of the discipline.
    EXPECT_EQ(commit(16611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("80"), true), QStringList{kLimit});
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan_tsu where cid = 16611")), QStringLiteral("40"));
    EXPECT_EQ(cell(16611, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("80")) << "the typed value stays on screen";
    // The self-study is still 72 - 40 = 32. It follows an accepted value, not the refused 80 that
    // the neighbouring cell shows.
    EXPECT_EQ(cell(16611, QStringLiteral("cxTLindependent_work")), QStringLiteral("32"));
    // Texts that are no number of the plan's kind.
    for (const char *text : {"1; drop table tmp_plan_tsu", "1-2", "abc"})
        EXPECT_EQ(commit(16611, QStringLiteral("TermCol16602_1"), QString::fromLatin1(text), true), QStringList{"Недопустимый символ."}) << text;
    // "null" and not "none": the fill made a row for this term without hours, and the refused
    // texts left it as it was.
    EXPECT_EQ(term(16611, 16602, "t"), QStringLiteral("null"));
    // From here whole hours apply, so both spellings of 12.5 are refused as input, although
    // generation 3 would take them.
    m_form->GenGos = QStringLiteral("2");
    EXPECT_EQ(commit(16611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("12.5"), true), QStringList{"Недопустимый символ."});
    EXPECT_EQ(commit(16611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("12,5"), true), QStringList{"Недопустимый символ."});
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan_tsu where cid = 16611")), QStringLiteral("40"));
}

TEST_F(CurrDetailTSU, EachAcceptedEditWritesTheWorkTable)
{
    open("3+");
    // Hours with a teacher: the self-study follows, decimals kept.
    EXPECT_TRUE(commit(16612, QStringLiteral("cxTLwith_lecturer"), QStringLiteral(" 12,5 ")).isEmpty());
    // The text was entered with blanks around it and a comma. It is trimmed and written with a
    // point, whatever separator was typed.
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan_tsu where cid = 16612")), QStringLiteral("12.5"));
    EXPECT_EQ(cell(16612, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("12.5"));
    // 36 - 12.5 = 23.5, worked out again by the accepted edit without a reload.
    EXPECT_EQ(cell(16612, QStringLiteral("cxTLindependent_work")), QStringLiteral("23.5"));
    // An emptied cell is written as null, which keeps "nothing entered" apart from 0 hours.
    EXPECT_TRUE(commit(16612, QStringLiteral("cxTLwith_lecturer"), QString()).isEmpty());
    EXPECT_EQ(session(QStringLiteral("select coalesce(with_lecturer::text, 'null') from tmp_plan_tsu where cid = 16612")),
              QStringLiteral("null"));
    // Gives topography room for the steps below. Its lesson types reach 7.5 + 6 = 13.5, which
    // would be refused with no hours with a teacher, and the 4.25 of self-study later fits into 36
    // - 30 = 6.
    EXPECT_TRUE(commit(16612, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("30")).isEmpty());
    // A lesson type: the existing row is updated, a cleared one becomes null.
    EXPECT_TRUE(commit(16612, QStringLiteral("LTColumnUsr1662"), QStringLiteral("7.5")).isEmpty());
    // string_agg would join two rows with a comma, so the single value proves that the existing
    // row was updated and no second one added.
    EXPECT_EQ(session(QStringLiteral("select string_agg(units::text, ',') from tmp_plan_types where cid = 16612 and lcid = 1662")),
              QStringLiteral("7.5"));
    EXPECT_TRUE(commit(16611, QStringLiteral("LTColumnUsr1661"), QString()).isEmpty());
    EXPECT_EQ(session(QStringLiteral("select coalesce(units::text, 'null') from tmp_plan_types where cid = 16611 and lcid = 1661")),
              QStringLiteral("null"));
    // A lesson type the work table lost comes back from the catalogue.
    dm().ExecuteSQL(QStringLiteral("DELETE FROM tmp_plan_types WHERE cid = 16612 AND lcid = 1661"));
    // The row has to be made anew. Name and alias come from eventtools and the sorting 1 from
    // program_lesson_classes, as the grid column alone does not carry them all.
    EXPECT_TRUE(commit(16612, QStringLiteral("LTColumnUsr1661"), QStringLiteral("6")).isEmpty());
    EXPECT_EQ(session(QStringLiteral("select string_agg(concat_ws('/', lcname, alias, sorting, units), ',') from tmp_plan_types "
                                     "where cid = 16612 and lcid = 1661")),
              QStringLiteral("Лекция/Л/1/6"));
    // Terms: a changed value, an emptied cell keeps its row without hours,
    // 0 deletes the row, a new row takes its term and course year.
    EXPECT_TRUE(commit(16611, QStringLiteral("TermCol16601_1"), QStringLiteral("15")).isEmpty());
    EXPECT_EQ(term(16611, 16601, "t"), QStringLiteral("15"));
    EXPECT_TRUE(commit(16611, QStringLiteral("TermCol16603_1"), QString()).isEmpty());
    EXPECT_EQ(term(16611, 16603, "t"), QStringLiteral("null"));
    EXPECT_TRUE(commit(16611, QStringLiteral("TermCol16602_2"), QStringLiteral("0")).isEmpty());
    // Typing 0 removes the row, unlike the emptied cell above, whose row stays with null.
    EXPECT_EQ(term(16611, 16602, "s"), QStringLiteral("none"));
    // Takes away the rows of both types for this term, so that the next edit has to insert one
    // instead of updating.
    dm().ExecuteSQL(QStringLiteral("DELETE FROM tmp_plan_terms WHERE cid = 16612 AND tlid = 16603"));
    EXPECT_TRUE(commit(16612, QStringLiteral("TermCol16603_2"), QStringLiteral("4,25")).isEmpty());
    // The new row is complete: order 3 and name of the term, and key, order 2 and name of its
    // course year. LoadPlan() can thus build its bands from the work table.
    EXPECT_EQ(session(QStringLiteral("select string_agg(concat_ws('/', term_order, term_name, eyid, year_order, year_name, trim_time), "
                                     "',') from tmp_plan_terms where cid = 16612 and tlid = 16603 and tt_type = 's'")),
              QStringLiteral("3/3 семестр/16602/2/2 курс/4.25"));
    EXPECT_EQ(term(16612, 16603, "t"), QStringLiteral("none")) << "nothing written for the other type";
    // After a reload the emptied and the deleted cells show nothing.
    m_form->LoadPlan();
    EXPECT_EQ(cell(16611, QStringLiteral("TermCol16603_1")), QString());
    EXPECT_EQ(cell(16611, QStringLiteral("TermCol16602_2")), QString());
    // 4.25 is kept in the work table and shown with one decimal as 4.3, so the cell is not the
    // exact stored value.
    EXPECT_EQ(cell(16612, QStringLiteral("TermCol16603_2")), QStringLiteral("4.3"));
}

TEST_F(CurrDetailTSU, ALessonTypeKeyedZeroIsWrittenToItsWorkTable)
{
    open("3");
    // Adds a type with key 0 to both disciplines after the fill. Zero is a real key here and must
    // not be read as "no lesson type".
    dm().ExecuteSQL(QStringLiteral("INSERT INTO tmp_plan_types (cid, lcid, lcname, alias, sorting, units) VALUES (16611, 0, 'Прочие', 'П', 0, "
                                   "NULL), (16612, 0, 'Прочие', 'П', 0, NULL)"));
    m_form->LoadPlan();
    // The column is needed by commit(), which uses it without a test, so the test stops here if it
    // was not made.
    ASSERT_NE(col(QStringLiteral("LTColumnStd0")), nullptr);
    // Accepted because 24 in lectures plus 4 stay within the 40 hours with a teacher.
    EXPECT_TRUE(commit(16611, QStringLiteral("LTColumnStd0"), QStringLiteral("4")).isEmpty());
    EXPECT_EQ(session(QStringLiteral("select units::text from tmp_plan_types where cid = 16611 and lcid = 0")), QStringLiteral("4"));
    // The hours with a teacher are unchanged, which shows that the edit of key 0 was not taken for
    // an edit of that column.
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan_tsu where cid = 16611")), QStringLiteral("40"));
}

TEST_F(CurrDetailTSU, TypingInTheGridFiltersTheKeysAndWritesOnEnter)
{
    const QString separator = QLocale().decimalPoint();
    open("2");
    QLineEdit *editor = type(16612, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("20"));
    ASSERT_NE(editor, nullptr);
    // Enter ends the edit, and with it come the check, the write to the work table and the new
    // self-study of 36 - 20 = 16.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan_tsu where cid = 16612")), QStringLiteral("20"));
    EXPECT_EQ(cell(16612, QStringLiteral("cxTLindependent_work")), QStringLiteral("16"));
    EXPECT_TRUE(m_form->IsModified());
    // Closes the editor before type() moves on, so that the next cell opens an editor of its own.
    m_form->PlanGrid->setEditorMode(false);
    // In generation 2 both the separator and the letter are dropped on their way in, so "1", "2"
    // are left and read as 12.
    ASSERT_NE(editor = type(16612, QStringLiteral("TermCol16602_1"), QStringLiteral("1") + separator + QStringLiteral("2x")), nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(term(16612, 16602, "t"), QStringLiteral("12"));
    m_form->PlanGrid->setEditorMode(false);
    // Above the hours with a teacher: the message, nothing written.
    ASSERT_NE(editor = type(16612, QStringLiteral("TermCol16601_1"), QStringLiteral("9")), nullptr);
    {
        // Created ahead of the Enter key, whose handling does not return until the box is
        // answered. The 12 hours of term 2 and the 9 typed here make 21 against 20 with a teacher,
        // which is 1 too many.
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Ок"));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Превышение суммы по семестрам общего количества учебных занятий с "
                                                       "преподавателем.\r\nПревышение на 1 часов"));
    }
    EXPECT_EQ(term(16612, 16601, "t"), QStringLiteral("null"));
    m_form->PlanGrid->setEditorMode(false);
    // A new window and a new fill. Generation 3 now lets the separator through, and the editor
    // keeps it in the form of the locale.
    open("3");
    ASSERT_NE(editor = type(16612, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("1") + separator + QStringLiteral("5")), nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("1") + separator + QStringLiteral("5"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Written with a point whatever the locale uses, since the value goes into SQL.
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan_tsu where cid = 16612")), QStringLiteral("1.5"));
    EXPECT_EQ(cell(16612, QStringLiteral("cxTLindependent_work")), QStringLiteral("34.5"));
    m_form->PlanGrid->setEditorMode(false);
}

TEST_F(CurrDetailTSU, SaveSendsTheThreeBatchesAndCloses)
{
    open("3");
    commit(16611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("44"));
    // Must come before the other edits of topography: without hours with a teacher its 12.5 of
    // lesson types and 7.5 in term 2 would be refused. It also leaves 36 - 20 = 16 of self-study,
    // exactly what term 1 takes below.
    commit(16612, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("20"));
    commit(16612, QStringLiteral("LTColumnUsr1662"), QStringLiteral("12.5"));
    commit(16611, QStringLiteral("LTColumnUsr1661"), QStringLiteral("30"));
    commit(16611, QStringLiteral("TermCol16603_1"), QString());
    commit(16611, QStringLiteral("TermCol16602_2"), QStringLiteral("0"));
    commit(16612, QStringLiteral("TermCol16602_1"), QStringLiteral("7.5"));
    commit(16612, QStringLiteral("TermCol16601_2"), QStringLiteral("16"));
    EXPECT_TRUE(m_form->IsModified());
    save();
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_FALSE(m_form->IsModified());
    // Tactics had a stored row and topography had none, so this save covers both an update and an
    // insert.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('/', cid, with_lecturer), ',' order by cid) from curriculum_detail_tsu "
                                    "where idcurriculum = 1661")),
              QStringLiteral("16611/44,16612/20"));
    // The row kept its key, so it was updated in place. Replacing it would cut off the term rows
    // that refer to it.
    EXPECT_EQ(scalar(QStringLiteral("select id_curr_detail_tsu from curriculum_detail_tsu where cid = 16611")), QStringLiteral("16601"));
    // Tactics keeps term 1 alone. The emptied hours of term 3 and the zeroed ones of term 2 leave
    // no stored row, so nulls of the work table do not get into the stored plan.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('/', d.cid, s.tlid, s.eyid, s.tt_type, s.trim_time), ',' order by d.cid, "
                                    "s.tlid, s.tt_type) from study_by_terms_tsu s join curriculum_detail_tsu d using (id_curr_detail_tsu)")),
              QStringLiteral("16611/16601/16601/t/20,16612/16601/16601/s/16,16612/16602/16601/t/7.5"));
    // Only lesson types with hours are stored. The types left blank in either discipline have no
    // row here.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('/', cid, lesson_class, units), ',' order by cid, lesson_class) from "
                                    "curr_detail_assign_tsu where idcurriculum = 1661")),
              QStringLiteral("16611/1661/30,16612/1662/12.5"));
    // The window learnt the new key: a second save stores nothing twice.
    EXPECT_EQ(session(QStringLiteral("select count(*) from tmp_plan_tsu where cid <> 0 and id_curr_detail_tsu is null")),
              QStringLiteral("0"));
    // OkButton saves even when nothing has changed since the last save, which is what makes a
    // second run possible.
    m_form->show();
    save();
    // The same 2 disciplines, 3 term rows and 2 lesson type rows as after the first save.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_detail_tsu")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from study_by_terms_tsu")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curr_detail_assign_tsu")), QStringLiteral("2"));
    // What was stored comes back in the next fill.
    open("3");
    EXPECT_EQ(cell(16612, QStringLiteral("TermCol16602_1")), QStringLiteral("7.5"));
    EXPECT_EQ(cell(16612, QStringLiteral("LTColumnUsr1662")), QStringLiteral("12.5"));
    // Term 3 was the sole term of the second course year, so that year's band is gone too and one
    // is left. Term 2 stays because of the 7.5 hours of topography.
    EXPECT_EQ(col(QStringLiteral("TermCol16603_1")), nullptr) << "the third term has no hours left";
    EXPECT_EQ(m_form->CourseYearBands().size(), 1u);
}

TEST_F(CurrDetailTSU, RefreshWithChangesAsksAndYesSavesAndCloses)
{
    open("3");
    {
        // No answer is prepared, as no box may appear while the form is unmodified.
        xp::testing::ModalDriver boxes;
        m_form->RefreshButton->click();
        EXPECT_TRUE(boxes.seen().isEmpty()) << "nothing changed: no question";
    }
    commit(16611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("46"));
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Нет"));
        m_form->RefreshButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().front().text, QStringLiteral("Данные были изменены. Сохранить изменения?"));
    }
    // The accepted 46 had already been written to tmp_plan_tsu. Seeing 40 therefore means that the
    // refresh filled the work tables from the stored plan again and did not merely reload the
    // grid.
    EXPECT_EQ(cell(16611, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("40")) << "the edit is dropped";
    EXPECT_FALSE(m_form->IsModified());
    EXPECT_TRUE(m_form->isVisible());
    commit(16611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("46"));
    {
        xp::testing::ModalDriver boxes;
        // The "Да" goes to the question, and the wait window of the save that follows is let
        // through, which makes the two windows counted below.
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Да"));
        m_form->RefreshButton->click();
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_TRUE(boxes.seen()[1].text.contains(QStringLiteral("Сохранение...")));
    }
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer::text from curriculum_detail_tsu where id_curr_detail_tsu = 16601")),
              QStringLiteral("46"));
    // After a save, refreshing ends like OkButton and closes the window. The form object still
    // exists, so its cells can be read below.
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(cell(16611, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("46"));
}

TEST_F(CurrDetailTSU, ClosingWithChangesAsksTheSameQuestion)
{
    open("3");
    commit(16611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("48"));
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Нет"));
        m_form->CancelButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().front().text, QStringLiteral("Данные были изменены. Сохранить изменения?"));
    }
    // "Нет" refuses the save and not the closing: the window goes and the stored 40 stays.
    EXPECT_FALSE(m_form->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer::text from curriculum_detail_tsu where id_curr_detail_tsu = 16601")),
              QStringLiteral("40"));
    // The first window closed with its edit dropped, so the "Да" branch starts from a new window
    // and a new fill.
    open("3");
    commit(16611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("48"));
    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Да"));
        m_form->CancelButton->click();
    }
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer::text from curriculum_detail_tsu where id_curr_detail_tsu = 16601")),
              QStringLiteral("48"));
}

TEST_F(CurrDetailTSU, SectionsAreBoldAndSumsAboveTheirLimitRed)
{
    TxpCurrDetailTSUForm *f = open("3");
    // The image merely gives the painter something to paint on. The test reads the font and pen
    // that the handler leaves behind, not pixels.
    QImage image(10, 10, QImage::Format_ARGB32);
    // Makes a new painter with a black pen for each cell, so that bold or red from one call cannot
    // show up in the next.
    auto paint = [&](int Cid, const char *Column) {
        QPainter p(&image);
        p.setPen(QColor(Qt::black));
        TcxTreeListEditCellViewInfo info;
        info.Node = row(Cid);
        info.Column = col(QString::fromLatin1(Column));
        bool done = false;
        f->PlanGridCustomDrawDataCell(p, &info, done);
        // The handler changes the font and the pen and leaves done false, so the grid goes on to
        // draw the text itself with these settings.
        EXPECT_FALSE(done);
        return QStringLiteral("%1/%2").arg(p.font().bold() ? "bold" : "plain", p.pen().color() == QColor(Qt::red) ? "red" : "black");
    };
    EXPECT_EQ(paint(0, "cxTLDisciplCol"), QStringLiteral("bold/black"));
    EXPECT_EQ(paint(16611, "cxTLDisciplCol"), QStringLiteral("plain/black"));
    EXPECT_EQ(paint(16611, "cxTLwith_lecturer"), QStringLiteral("plain/black"));
    EXPECT_EQ(paint(16611, "LTColumnUsr1661"), QStringLiteral("plain/black"));
    // Cells over their limits, as the work table could hold them.
    row(16611)->setValue(col(QStringLiteral("cxTLwith_lecturer"))->ItemIndex(), QStringLiteral("39"));
    // Set directly on the node, past the checks and without working out the self-study again. That
    // cell still holds 32, so 33 is over the limit. Recalculated as 72 - 39 it would be 33, and
    // the cell would stay black.
    row(16611)->setValue(col(QStringLiteral("TermCol16602_2"))->ItemIndex(), QStringLiteral("33"));
    EXPECT_EQ(paint(16611, "TermCol16601_1"), QStringLiteral("plain/red")) << "40 by terms against 39";
    // 24 in lectures fit into 39, so the lesson types stay black while the terms are red: each
    // group is measured by its own sum.
    EXPECT_EQ(paint(16611, "LTColumnUsr1662"), QStringLiteral("plain/black"));
    EXPECT_EQ(paint(16611, "TermCol16602_2"), QStringLiteral("plain/red")) << "33 against 32";
    row(16611)->setValue(col(QStringLiteral("cxTLwith_lecturer"))->ItemIndex(), QStringLiteral("20"));
    // The cell painted is itself empty. The colour follows the sum of the whole group, so all
    // lesson type cells of the row turn red together.
    EXPECT_EQ(paint(16611, "LTColumnUsr1662"), QStringLiteral("plain/red")) << "24 in lectures against 20";
    row(16611)->setValue(col(QStringLiteral("cxTLwith_lecturer"))->ItemIndex(), QStringLiteral("72.5"));
    EXPECT_EQ(paint(16611, "cxTLwith_lecturer"), QStringLiteral("plain/red"));
    f->GenGos = QStringLiteral("2");
    EXPECT_EQ(paint(16611, "cxTLwith_lecturer"), QStringLiteral("plain/black")) << "whole hours: 72 against 72";
}

TEST_F(CurrDetailTSU, ExportNamesTheSheetAfterTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int asked = 0;
    const QString file = dir.filePath(QStringLiteral("tsu-2024.xlsx"));
    // Stands in for the file dialog: it counts the requests and returns the path without showing
    // anything. It refers to the locals above and is removed in TearDown().
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++asked;
        return file;
    });
    // LoadPlan() is left out on purpose here, so the grid has no rows and the export must return
    // before it asks for a file.
    m_form = std::make_unique<TxpCurrDetailTSUForm>();
    m_form->Export_AdvGlowButton->click();
    EXPECT_EQ(asked, 0) << "an empty grid";
    open("3");
    m_form->Export_AdvGlowButton->click();
    EXPECT_EQ(asked, 1);
    QProcess py;
    // An xlsx file is a zip archive of XML. The script prints the sheet names, then whether a
    // discipline's title occurs in the shared strings or, where that part is absent, in any XML
    // part. It needs python3 on the path.
    py.start(QStringLiteral("python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, zipfile, re\nz = zipfile.ZipFile(sys.argv[1])\n"
                             "print(';'.join(re.findall(r'<sheet [^>]*name=\"([^\"]*)\"', z.read('xl/workbook.xml').decode())))\n"
                             "print('Тактико-специальная подготовка' in z.read('xl/sharedStrings.xml').decode() if 'xl/sharedStrings.xml' "
                             "in z.namelist() else any('Тактико-специальная подготовка' in z.read(n).decode() for n in z.namelist() "
                             "if n.endswith('.xml')))"),
              file});
    ASSERT_TRUE(py.waitForFinished(30000));
    // The sheet takes the file name with its extension. The error output of the script is added to
    // the message, so a failed start of the parser can be told from wrong content.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QStringLiteral("tsu-2024.xlsx\nTrue"))
        << py.readAllStandardError().toStdString();
}

TEST_F(CurrDetailTSU, TheRegisteredFormReadsTheRequest)
{
    xp::TModuleRegistry registry;
    registerCurrDetailTSUForm(registry);
    xp::testing::TestModuleShell shell{&registry};
    ASSERT_TRUE(shell.HasForm(QStringLiteral("TxpCurrDetailTSUForm")));
    // The form made from a request loads its plan on creation, so the work tables have to be
    // filled beforehand, as the code that opens the window does.
    dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_tsu_new(1661); "));
    xp::TFormRequest request;
    request.Name = QStringLiteral("TxpCurrDetailTSUForm");
    request.TableName = QStringLiteral("curriculum");
    request.KeyField = QStringLiteral("idcurriculum");
    // KeyValue becomes the curriculum, Kind the generation, Caption is appended to the window
    // title, and "readonly" in ParamText locks the form.
    request.KeyValue = 1661;
    request.Kind = QStringLiteral("3+");
    request.Caption = QStringLiteral(" (ФГОС: 1 от 01.09.2024 КТ: 2 от 01.09.2024)");
    request.ParamText = QStringLiteral("readonly");
    std::unique_ptr<QWidget> w(shell.CreateForm(request));
    // A borrowed pointer to the form that w owns. It is null if the registry made something else.
    auto *f = qobject_cast<TxpCurrDetailTSUForm *>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CurriculumId, 1661);
    EXPECT_EQ(f->GenGos, QStringLiteral("3+"));
    EXPECT_TRUE(f->OpenReadOnly);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("План ТСУ (ФГОС: 1 от 01.09.2024 КТ: 2 от 01.09.2024)"));
    // One section and two disciplines, present before show() is called.
    EXPECT_EQ(f->PlanGrid->GetRowsCount(), 3) << "loaded";
    f->show();
    EXPECT_FALSE(f->OkButton->isEnabled());
    f->hide();
}

// The demo institution: the 09.05.01 plan opens with its field exits.
class CurrDetailTSUDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // As in the other fixture, the form is destroyed while the access service is still
        // installed.
        m_form.reset();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpCurrDetailTSUForm> m_form;
};

TEST_F(CurrDetailTSUDemo, ThePlanOfTheDemoCurriculumOpensWithItsNumbers)
{
    m_form = std::make_unique<TxpCurrDetailTSUForm>();
    m_form->CurriculumId = 1;
    m_form->GenGos = QStringLiteral("3++");
    // The demo plan is used as it is stored, with no rows added by the test, so the expected
    // numbers below change if the demo data does.
    dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_tsu_new(1);"));
    m_form->LoadPlan();
    TcxTreeList *g = m_form->PlanGrid;
    QStringList rows;
    for (TcxTreeListNode *n = g->GetFirstNode(); n; n = n->GetNextSibling()) {
        QStringList cells;
        for (TcxTreeListColumn *c : {m_form->cxTLNPPCol, m_form->cxTLDisciplCol, m_form->cxTLAllHours, m_form->cxTLwith_lecturer,
                                     m_form->cxTLindependent_work})
            cells << n->getValue(c->ItemIndex()).toString();
        rows << cells.join(u'|');
    }
    // The section row sums its disciplines: 72 + 36 = 108 hours, 56 + 24 = 80 with a teacher and
    // 16 + 12 = 28 of self-study. With one section the numbering runs on to 2.
    EXPECT_EQ(rows, (QStringList{"|Полевые выходы и ТСУ|108|80|28", "1|Общая тактика|72|56|16", "2|Военная топография|36|24|12"}));
    EXPECT_EQ(m_form->CourseYearBands().size(), 2u);
    EXPECT_TRUE(g->Bands().GetItem(5)->Visible());
    // Every discipline is within its limits.
    for (TcxTreeListNode *n = g->GetFirstNode(); n; n = n->GetNextSibling()) {
        // Section rows are passed over, since they hold totals and are not open to editing.
        if (n->getValue(m_form->cxTLCID->ItemIndex()).toInt() == 0)
            continue;
        // Gives each cell its own value as if it had just been typed. The sums stay as loaded, so
        // an empty result means that the plan itself keeps to its limits.
        for (TcxTreeListColumn *c : m_form->TermColumnList())
            EXPECT_EQ(m_form->CheckEditedValue(n, c, n->getValue(c->ItemIndex()).toString()), QString()) << c->Name().toStdString();
        for (TcxTreeListColumn *c : m_form->LessonTypeColumns())
            EXPECT_EQ(m_form->CheckEditedValue(n, c, n->getValue(c->ItemIndex()).toString()), QString()) << c->Name().toStdString();
    }
}

} // namespace
