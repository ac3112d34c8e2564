// The all-arms training plan window against the real data service: the
// plan as the fill function gives it, whole hours against credit units, the
// key filter, the limits of a cell, what an edit writes, the save, the
// refresh question and the export.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "FakeAccess.h"
#include "ModalDriver.h"
#include "AdvGlowButton.h"
#include "Colors.h"
#include "Variants.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "xpCurrDetailOVPFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpFileDialogs.h"
#include "xpRoleAccessUnit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A curriculum of the demand 61 with two all-arms disciplines: fire training
// (72 hours, 40 of them stored with a teacher, 20 in lectures and 10 in
// practical lessons) and tactical training (108.125 hours, nothing stored).
const char *const kOvpSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, shortname) VALUES (61, 1, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", ps_id, program_level) VALUES (61, 'ФГОС 3', '3', 61, 61);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (61, 'Применение подразделений', 61);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (61, 61, 'КТ-61');
INSERT INTO courses (cid, title, course_index) VALUES (611, 'Огневая подготовка', 'Б1.О.21'), (612, 'Тактическая подготовка', 'Б1.О.22');
INSERT INTO q_demand_ovp (q_demand_id, cid, labour_intensity, hours) VALUES (61, 611, 2, 72), (61, 612, 3.004, 108.125);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs) VALUES (61, 'План ОВП', 61, 36);
INSERT INTO eventtools (typeid, alias, typename, alias_plan) VALUES (61, 'Л', 'Лекция', 'Лекции'), (62, 'ПЗ', 'Практическое занятие', ''),
  (63, 'КЗ', 'Контрольное занятие', '');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (61, 62, true, 2), (61, 61, true, 1), (61, 63, true, 3);
INSERT INTO curriculum_detail_ovp (id, cid, idcurriculum, with_lecturer) VALUES (6101, 611, 61, 40);
INSERT INTO curr_detail_assign_ovp (cid, idcurriculum, typeid, units) VALUES (611, 61, 61, 20), (611, 61, 62, 10);
)SQL";

// The demand, the curriculum and the lesson classes go in once for the suite, while the hours and
// units the tests change are put back before every test. A test therefore starts from 40 hours
// with a teacher for 611, split 20 and 10, and from nothing stored for 612. A test that changes
// other tables needs its own restore.
class CurrDetailOVP : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(kOvpSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        SetAccessService(&m_access);
        // Tests save for real, so rows may be left from the one before. Deleting all but 6101
        // removes an inserted row for 612, the update brings 611 back to 40, and the assignments
        // are rebuilt whole, because a save may both add and drop them.
        db().errorOf(QStringLiteral("DELETE FROM curriculum_detail_ovp WHERE id <> 6101; UPDATE curriculum_detail_ovp SET with_lecturer = 40; "
                                    "DELETE FROM curr_detail_assign_ovp; INSERT INTO curr_detail_assign_ovp (cid, idcurriculum, typeid, "
                                    "units) VALUES (611, 61, 61, 20), (611, 61, 62, 10);"));
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the dialog hooks it may use are still
        // set. Those hooks are process-wide pointers to objects of this fixture or of a test, so
        // they are cleared before the fixture dies.
        if (m_form)
            m_form->hide();
        m_form.reset();
        xp::setFileDialogRunner(nullptr);
        xp::setControlDialogs(nullptr);
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // As the curriculum list opens it.
    TxpCurrDetailOVPForm *open(const char *Generation, bool ReadOnly = false)
    {
        // Assigning here destroys the form of an earlier open() in the same test. A pointer
        // returned by that earlier call is dead from then on, which is why tests that open twice
        // go on through m_form or the new pointer.
        m_form = std::make_unique<TxpCurrDetailOVPForm>();
        m_form->CurriculumId = 61;
        m_form->GenGos = QString::fromLatin1(Generation);
        m_form->OpenReadOnly = ReadOnly;
        // The fill function has to run before LoadPlan, which shows the work tables as they stand
        // and does not fill them itself. Running it on every open also drops edits that an earlier
        // form left unsaved in those tables.
        dm().ExecuteSQL(QStringLiteral("select xp_fill_curriculum_ovp(61);"));
        m_form->LoadPlan();
        m_form->show();
        // EXPECT and not ASSERT, since the ASSERT macros can't be used in a function that returns
        // a value. The window must be exposed because type() sends real key events to a focused
        // editor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
        return m_form.get();
    }
    TcxTreeListColumn *col(const QString &Name) const { return m_form->PlanGrid->ColumnByName(Name); }
    // The key is the discipline id held in the hidden-key column, with 0 standing for the heading
    // row. Only siblings of the first node are walked, so a row nested under another would not be
    // found and the result would be null.
    TcxTreeListNode *row(int Cid) const
    {
        for (TcxTreeListNode *n = m_form->PlanGrid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(m_form->cxTLCID->ItemIndex()).toInt() == Cid)
                return n;
        return nullptr;
    }
    QString cell(int Cid, const QString &Column) const
    {
        TcxTreeListNode *n = row(Cid);
        TcxTreeListColumn *c = col(Column);
        if (!n || !c)
            return QStringLiteral("<none>");
        const QVariant v = n->getValue(c->ItemIndex());
        return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
    }
    // Reads through the data module, the same route that ran the fill function and that the form's
    // edits take, so it is used for the tmp_ work tables. What a save has stored is read with
    // scalar() instead.
    QString session(const QString &Sql)
    {
        QString text;
        dm().GetStringFromSQL(text, Sql);
        return text;
    }
    QString validate(int Cid, const QString &Column, const QString &Value)
    {
        // ValidateCell receives a column and a value but no row, so the row has to be given
        // through the focused node. Without this line the limits of whichever row was focused last
        // would apply.
        m_form->PlanGrid->SetFocusedNode(row(Cid));
        QVariant v = Value;
        QString text;
        bool error = false;
        m_form->ValidateCell(col(Column), v, text, error);
        // The text counts only when the error flag is set, so an empty result means the value was
        // accepted.
        return error ? text : QString();
    }
    // The grid's own path: the editor opens on the cell, takes the keys and
    // commits with Enter.
    QLineEdit *type(int Cid, const QString &Column, const QString &Keys)
    {
        TcxTreeList *g = m_form->PlanGrid;
        g->setFocus();
        // Tree columns and nodes are translated to grid coordinates, because the editor belongs to
        // a grid cell. If the cell refuses editing or its editor is no line edit, the result is
        // null, and callers assert on that before using it.
        g->FocusCell(col(Column)->GridCol(), row(Cid)->Row());
        auto *editor = qobject_cast<QLineEdit *>(g->Editor());
        if (!editor || !g->EditorVisible())
            return nullptr;
        // The old value is removed first, so that the keys do not mix with it: over a stored 40,
        // typing 80 must leave 80.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, Keys);
        // Enter is left to the caller. This lets a test look at the text that survived the key
        // filter before it is committed.
        return editor;
    }
    // Validation, the store and the edited event, as the grid commits.
    void commit(int Cid, const QString &Column, const QString &Value)
    {
        // ValidateCell is not called on this path, so a test can hand PlanGridEdited a value that
        // the editor would have refused. The value is put into the node before that call, since
        // the handler gets just the node and the column and has to take the value from there.
        TcxTreeListNode *n = row(Cid);
        m_form->PlanGrid->SetFocusedNode(n);
        bool allow = true;
        m_form->PlanGridEditing(col(Column), allow);
        // A failed ASSERT leaves this helper but not the test that called it; the value is then
        // not written and the test's later checks fail as well.
        ASSERT_TRUE(allow) << Column.toStdString();
        n->setValue(col(Column)->ItemIndex(), Value);
        m_form->PlanGridEdited(n, col(Column));
    }

    // Declared before the form, so the form would be destroyed first even without the explicit
    // reset in TearDown.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::unique_ptr<TxpCurrDetailOVPForm> m_form;
};

TEST_F(CurrDetailOVP, LoadShowsTheRowsAndTheLessonClassesInTheirOrder)
{
    TxpCurrDetailOVPForm *f = open("3");
    EXPECT_EQ(f->windowTitle(), QStringLiteral("План ОВП"));
    EXPECT_EQ(f->GetProgramLevel(), 61);
    QStringList columns;
    // Each column is flattened to name, caption, tag and band index, so one comparison covers all
    // four and the order too. The order must come from the sorting field: class 62 is inserted
    // before 61, yet 61 has sorting 1 and stands first.
    for (TcxTreeListColumn *c : f->LessonClassColumns())
        columns << QStringLiteral("%1:%2:%3:%4").arg(c->Name(), c->Caption()->Text()).arg(c->Tag()).arg(c->Band()->Index());
    EXPECT_EQ(columns, (QStringList{"LTColumnOvp61:Л:61:3", "LTColumnOvp62:ПЗ:62:3", "LTColumnOvp63:КЗ:63:3"}));
    ASSERT_EQ(f->PlanGrid->GetRowsCount(), 3);
    EXPECT_EQ(f->PlanGrid->GetFirstNode(), row(0)) << "the heading first";
    // The heading holds sums of the unrounded values: 72 + 108.125 = 180.125 shows as 180.13, 2 +
    // 3.004 = 5.004 as 5, and 180.125 - 40 = 140.125 as 140.13. These halves are exact in binary,
    // so rounding half to even would give 180.12 and 140.12 and fail here. Nothing with a teacher
    // leaves the cell empty, not 0.
    const struct
    {
        int cid;
        const char *npp, *ze, *hours, *lecturer, *self, *l, *pz;
    } rows[] = {{0, "", "5", "180.13", "40", "140.13", "20", "10"},
                {611, "1", "2", "72", "40", "32", "20", "10"},
                {612, "2", "3", "108.13", "", "108.13", "", ""}};
    for (const auto &r : rows) {
        EXPECT_EQ(cell(r.cid, QStringLiteral("cxTLNPPCol")), QString::fromUtf8(r.npp)) << r.cid;
        EXPECT_EQ(cell(r.cid, QStringLiteral("cxTLAllZE")), QString::fromUtf8(r.ze)) << r.cid;
        EXPECT_EQ(cell(r.cid, QStringLiteral("cxTLAllHours")), QString::fromUtf8(r.hours)) << r.cid;
        EXPECT_EQ(cell(r.cid, QStringLiteral("cxTLwith_lecturer")), QString::fromUtf8(r.lecturer)) << r.cid;
        EXPECT_EQ(cell(r.cid, QStringLiteral("cxTLindependent_work")), QString::fromUtf8(r.self)) << r.cid;
        EXPECT_EQ(cell(r.cid, QStringLiteral("LTColumnOvp61")), QString::fromUtf8(r.l)) << r.cid;
        EXPECT_EQ(cell(r.cid, QStringLiteral("LTColumnOvp62")), QString::fromUtf8(r.pz)) << r.cid;
    }
    EXPECT_EQ(cell(612, QStringLiteral("cxTLDisciplCol")), QStringLiteral("Тактическая подготовка"));
    // Generation "2": whole numbers, rounded half away from zero.
    open("2");
    EXPECT_EQ(cell(612, QStringLiteral("cxTLAllHours")), QStringLiteral("108"));
    EXPECT_EQ(cell(0, QStringLiteral("cxTLAllHours")), QStringLiteral("180"));
    EXPECT_EQ(cell(0, QStringLiteral("cxTLAllZE")), QStringLiteral("5"));
    // A reload keeps one set of lesson-class columns.
    const int columnCount = m_form->PlanGrid->GetColumnCount();
    // LoadPlan runs again on the same form, so the lesson-class columns it made before must be
    // replaced. The total column count would grow by three if the old ones stayed.
    m_form->LoadPlan();
    EXPECT_EQ(m_form->LessonClassColumns().size(), 3u);
    EXPECT_EQ(m_form->PlanGrid->GetColumnCount(), columnCount);
}

TEST_F(CurrDetailOVP, ALessonClassOnlyOnTheHeadingIsShownThere)
{
    TxpCurrDetailOVPForm *f = open("3");
    // The row is added after the fill function has run and belongs to cid 0 alone. Class 64 is not
    // among the classes of the programme, so its column can come from nothing but the work table.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO tmp_plan_types_ovp (cid, lcid, lcname, alias, sorting, units) "
                                   "VALUES (0, 64, 'Сборы', 'Сб', 4, 6)"));
    f->LoadPlan();
    EXPECT_EQ(cell(0, QStringLiteral("LTColumnOvp64")), QStringLiteral("6"));
    EXPECT_EQ(cell(611, QStringLiteral("LTColumnOvp64")), QString());
    EXPECT_EQ(cell(612, QStringLiteral("LTColumnOvp64")), QString());
}

TEST_F(CurrDetailOVP, TheNumberModeFollowsTheGenerationAsText)
{
    TxpCurrDetailOVPForm *f = open("3");
    const QString separator = QLocale().decimalPoint();
    // "10" is the telling case: as a number it is above 3, but as text it sorts before "3", so it
    // means whole hours. "3+" and "3++" sort after "3" and stay in credit units.
    for (const auto &[generation, credit] :
         {std::pair{"2", false}, {"10", false}, {"", false}, {"3", true}, {"3+", true}, {"3++", true}}) {
        // The generation is changed on an open form without a reload, so both CreditUnits and the
        // key filter must look at GenGos at the time of the call.
        f->GenGos = QString::fromLatin1(generation);
        EXPECT_EQ(f->CreditUnits(), credit) << generation;
        for (const auto &[typed, kept] : {std::pair{QStringLiteral("7"), true}, {separator, credit},
                                          {QStringLiteral("a"), false}, {QStringLiteral("-"), false}}) {
            QChar key = typed.at(0);
            // The key is passed by reference, and a refused one comes back as the null character.
            // The minus is refused in both modes, so a negative number can't be typed.
            f->PlanGridKeyPress(key);
            EXPECT_EQ(!key.isNull(), kept) << generation << " " << typed.toStdString();
        }
    }
}

TEST_F(CurrDetailOVP, TypedSeparatorIsDroppedInHoursAndTwelveAndAHalfIsStoredInCreditUnits)
{
    const QString separator = QLocale().decimalPoint();
    open("2");
    // The separator is taken from the locale, as the key filter compares with it; the text read
    // back from the database has a point whatever the locale is.
    QLineEdit *editor = type(612, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("1") + separator + QStringLiteral("2"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan_ovp where cid = 612")), QStringLiteral("12"));
    // 108.125 - 12 = 96.125, shown without a fraction in whole hours.
    EXPECT_EQ(cell(612, QStringLiteral("cxTLindependent_work")), QStringLiteral("96"));

    open("3");
    editor = type(612, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("12") + separator + QStringLiteral("5"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan_ovp where cid = 612")), QStringLiteral("12.5"));
    EXPECT_EQ(cell(612, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("12.5"));
    EXPECT_EQ(cell(612, QStringLiteral("cxTLindependent_work")), QStringLiteral("95.63")) << "108.125 - 12.5, two places";
    EXPECT_TRUE(m_form->IsModified());
    {
        xp::testing::ModalDriver boxes; // the progress window only
        boxes.passBusyWindows();
        m_form->OkButton->click();
        // A count of one proves that neither a question nor another box came up during the save.
        // The driver lives only for this block, so its list holds just the windows of this click.
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_TRUE(boxes.seen()[0].text.contains(QStringLiteral("Сохранение..."))) << boxes.seen()[0].text.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer::text from curriculum_detail_ovp where idcurriculum = 61 and cid = 612")),
              QStringLiteral("12.5"));
    // Discipline 612 had no stored row, so the save had to insert one beside 6101. The same count
    // after the second save shows that the new row is then recognised as stored.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_detail_ovp where idcurriculum = 61")), QStringLiteral("2"));
    EXPECT_FALSE(m_form->IsModified());
    EXPECT_EQ(cell(612, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("12.5")) << "the reload after the save";
    // A second save inserts nothing more.
    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        m_form->OkButton->click();
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from curriculum_detail_ovp where idcurriculum = 61")), QStringLiteral("2"));
}

TEST_F(CurrDetailOVP, ValidationGivesTheMessagesOfEachLimit)
{
    open("3");
    // Discipline 611 has 72 hours in all, 40 with a teacher and 20 + 10 = 30 spread over classes.
    // The hours with a teacher may thus run from 30 to 72, both ends included. For the classes the
    // sum is held to 40: 30 + 10 passes, 30.5 + 10 does not, and a new class 63 may take 10 but
    // not 11. For 612 an empty teacher cell counts as zero, so even 1 is too much. A comma is read
    // as a decimal separator.
    const struct
    {
        int cid;
        const char *column, *value, *error;
    } cases[] = {
        {611, "cxTLwith_lecturer", "abc", "Недопустимый символ."},
        {611, "cxTLwith_lecturer", "1-2", "Недопустимый символ."},
        {611, "cxTLwith_lecturer", "", ""},
        {611, "cxTLwith_lecturer", "72", ""},
        {611, "cxTLwith_lecturer", "72.5",
         "Кол-во учебных занятий с преподавателем не может быть больше общего количества учебных занятий."},
        {611, "cxTLwith_lecturer", "29,5", "Превышение общего количества учебных занятий с преподавателем."},
        {611, "cxTLwith_lecturer", "30", ""},
        {611, "LTColumnOvp61", "30", ""},
        {611, "LTColumnOvp61", "30.5", "Превышение общего количества учебных занятий с преподавателем."},
        {611, "LTColumnOvp63", "10", ""},
        {611, "LTColumnOvp63", "11", "Превышение общего количества учебных занятий с преподавателем."},
        {611, "LTColumnOvp62", "x", "Недопустимый символ."},
        {612, "LTColumnOvp61", "1", "Превышение общего количества учебных занятий с преподавателем."},
    };
    // Nothing is committed in this loop, so the cases do not depend on each other's order.
    for (const auto &c : cases)
        EXPECT_EQ(validate(c.cid, QString::fromLatin1(c.column), QString::fromUtf8(c.value)), QString::fromUtf8(c.error))
            << c.column << " " << c.value;
    // Whole hours refuse a fraction.
    m_form->GenGos = QStringLiteral("2");
    // 35.5 lies between 30 and 72 and would pass in credit units, so the refusal here is due to
    // the fraction alone.
    EXPECT_EQ(validate(611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("35.5")), QStringLiteral("Недопустимый символ."));
    EXPECT_EQ(validate(611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("35")), QString());
}

TEST_F(CurrDetailOVP, OnlyTheHoursWithATeacherAndTheLessonClassesOfADisciplineAreEdited)
{
    TxpCurrDetailOVPForm *f = open("3");
    const struct
    {
        int cid;
        const char *column;
        bool allowed;
    } cases[] = {{611, "cxTLwith_lecturer", true}, {611, "LTColumnOvp62", true},   {0, "cxTLwith_lecturer", false},
                 {0, "LTColumnOvp61", false},      {611, "cxTLAllHours", false},   {611, "cxTLAllZE", false},
                 {611, "cxTLNPPCol", false},       {611, "cxTLDisciplCol", false}, {611, "cxTLindependent_work", false}};
    for (const auto &c : cases) {
        f->PlanGrid->SetFocusedNode(row(c.cid));
        // The flag starts as true, so a refusal has to be written by the handler; leaving it
        // untouched means the edit is allowed. The same two kinds of column that are open for 611
        // must be closed for the heading.
        bool allow = true;
        f->PlanGridEditing(col(QString::fromLatin1(c.column)), allow);
        EXPECT_EQ(allow, c.allowed) << c.cid << " " << c.column;
    }
    EXPECT_TRUE(f->IsModified()) << "an edit that starts marks the plan";
    // A text that is no number never reaches the work table.
    commit(611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("1; drop table tmp_plan_ovp"));
    // As commit() goes past ValidateCell, the stored 40 shows that PlanGridEdited checks the text
    // itself before it builds its update.
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan_ovp where cid = 611")), QStringLiteral("40"));
    // Read-only: nothing is edited and nothing saved.
    TxpCurrDetailOVPForm *ro = open("3", true);
    EXPECT_FALSE(ro->OkButton->isEnabled());
    // This is a cell that was editable above, so the refusal comes from OpenReadOnly and from
    // nothing in the row or column.
    ro->PlanGrid->SetFocusedNode(row(611));
    bool allow = true;
    ro->PlanGridEditing(col(QStringLiteral("cxTLwith_lecturer")), allow);
    EXPECT_FALSE(allow);
}

TEST_F(CurrDetailOVP, AClearedLessonClassWritesNullAndLeavesTheStoreOnSave)
{
    open("3");
    // Clearing keeps the row in the work table with null units. That null is what the save later
    // turns into a missing assignment, as the class no longer appears in the stored list.
    commit(611, QStringLiteral("LTColumnOvp62"), QString());
    EXPECT_EQ(session(QStringLiteral("select coalesce(units::text, 'null') from tmp_plan_types_ovp where cid = 611 and lcid = 62")),
              QStringLiteral("null"));
    // The comma form is turned into a point before it reaches the SQL text.
    commit(611, QStringLiteral("LTColumnOvp63"), QStringLiteral("7,5"));
    EXPECT_EQ(session(QStringLiteral("select units::text from tmp_plan_types_ovp where cid = 611 and lcid = 63")), QStringLiteral("7.5"));
    commit(612, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("50"));
    commit(612, QStringLiteral("LTColumnOvp61"), QStringLiteral("14"));
    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        m_form->OkButton->click();
    }
    // The whole list is compared as one string, so a leftover row would show as well as a missing
    // one: 611:62 is gone, 611:61 is untouched, and the two new classes are there.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid || ':' || typeid || '=' || units, ',' order by cid, typeid) "
                                    "from curr_detail_assign_ovp where idcurriculum = 61")),
              QStringLiteral("611:61=20,611:63=7.5,612:61=14"));
    EXPECT_EQ(cell(611, QStringLiteral("LTColumnOvp62")), QString());
    EXPECT_EQ(cell(611, QStringLiteral("LTColumnOvp63")), QStringLiteral("7.5"));
    EXPECT_EQ(cell(612, QStringLiteral("LTColumnOvp61")), QStringLiteral("14"));
}

TEST_F(CurrDetailOVP, RefreshWithEditsAsksAndNoDiscardsYesSaves)
{
    open("3");
    // Independent work follows at once from the new value, before any save: 72 - 35 = 37.
    commit(611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("35"));
    EXPECT_EQ(cell(611, QStringLiteral("cxTLindependent_work")), QStringLiteral("37"));
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Нет"));
        m_form->RefreshButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().front().text, QStringLiteral("Данные были изменены. Сохранить изменения?"));
    }
    // The edit had already reached the work table, so showing 40 again means that the refresh
    // fills the plan anew from the stored rows and does not merely redraw it.
    EXPECT_EQ(cell(611, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("40"));
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer::text from curriculum_detail_ovp where id = 6101")), QStringLiteral("40"));
    EXPECT_FALSE(m_form->IsModified());
    {
        xp::testing::ModalDriver boxes;
        m_form->RefreshButton->click();
        EXPECT_TRUE(boxes.seen().isEmpty()) << "nothing changed: no question";
    }
    commit(611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("35"));
    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Да"));
        m_form->RefreshButton->click();
        // The question comes first and the progress window second, so the save runs before the
        // plan is read again. In the other order the 35 would be lost.
        ASSERT_EQ(boxes.seen().size(), 2);
        EXPECT_TRUE(boxes.seen()[1].text.contains(QStringLiteral("Сохранение...")));
    }
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer::text from curriculum_detail_ovp where id = 6101")), QStringLiteral("35"));
    EXPECT_EQ(cell(611, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("35"));
}

TEST_F(CurrDetailOVP, RowsOverTheirLessonClassesArePaintedAndHeadingsBold)
{
    TxpCurrDetailOVPForm *f = open("3");
    auto styleOf = [f](int Cid) {
        TcxStyle *style = nullptr;
        // A call without a node must leave the style null; the same pointer is then passed for the
        // real row.
        f->PlanGridStylesGetContentStyle(f->cxTLDisciplCol, nullptr, style);
        EXPECT_EQ(style, nullptr);
        TcxTreeListNode *n = nullptr;
        for (TcxTreeListNode *x = f->PlanGrid->GetFirstNode(); x; x = x->GetNextSibling())
            if (x->getValue(f->cxTLCID->ItemIndex()).toInt() == Cid)
                n = x;
        f->PlanGridStylesGetContentStyle(f->cxTLDisciplCol, n, style);
        return style;
    };
    // The focused row is not painted, so the focus is parked on 612 to let the heading and 611
    // show their styles.
    f->PlanGrid->SetFocusedNode(row(612));
    TcxStyle *heading = styleOf(0);
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->Font().bold());
    EXPECT_EQ(heading, f->HeadingOverStyle) << "40 with a teacher against 30 by classes";
    TcxStyle *over = styleOf(611);
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(over->Font().bold());
    EXPECT_EQ(xp::tcolorToQColor(over->Color()), QColor(0xFD, 0xE9, 0xD9));
    EXPECT_EQ(styleOf(612), nullptr) << "nothing with a teacher";
    f->PlanGrid->SetFocusedNode(row(611));
    EXPECT_EQ(styleOf(611), nullptr) << "the focused row keeps its colours";
    // Class 63 takes the missing 10, so 20 + 10 + 10 equals the 40 with a teacher and the row is
    // no longer marked. commit() moves the focus to 611, hence the step back to 612 below:
    // otherwise the missing style would prove nothing about the sum.
    commit(611, QStringLiteral("LTColumnOvp63"), QStringLiteral("10"));
    f->PlanGrid->SetFocusedNode(row(612));
    EXPECT_EQ(styleOf(611), nullptr) << "distributed in full";
}

TEST_F(CurrDetailOVP, ExportOnlyWithRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int asked = 0;
    const QString file = dir.filePath(QStringLiteral("ovp.xlsx"));
    // Stands in for the file dialog, counting the calls and answering with the path in the
    // temporary directory. It refers to locals of this test, so it must not be used after the body
    // ends.
    xp::setFileDialogRunner([&](QFileDialog &) {
        ++asked;
        return file;
    });
    // Built without open(), so no plan is loaded and the grid has no rows. The export must stop
    // before it asks for a file name.
    m_form = std::make_unique<TxpCurrDetailOVPForm>();
    m_form->Export_AdvGlowButton->click();
    EXPECT_EQ(asked, 0) << "an empty grid";
    open("3");
    m_form->Export_AdvGlowButton->click();
    EXPECT_EQ(asked, 1);
    // QFileInfo gives size 0 for a file that does not exist, so this covers both existence and
    // content.
    EXPECT_TRUE(QFileInfo(file).size() > 0);
}

TEST_F(CurrDetailOVP, ARefusedEntryKeepsTheEditorWithTheMessage)
{
    xp::setControlDialogs(&m_dialogs);
    open("3");
    // 80 is above the 72 hours of the discipline, so Enter runs into the first limit of
    // ValidateCell.
    QLineEdit *editor = type(611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("80"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(m_form->PlanGrid->EditorVisible()) << "the editor stays for another try";
    EXPECT_EQ(cell(611, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("40"));
    EXPECT_EQ(session(QStringLiteral("select with_lecturer::text from tmp_plan_ovp where cid = 611")), QStringLiteral("40"));
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    // The first text is the message and the second the title of the box.
    EXPECT_EQ(m_dialogs.calls().last().texts,
              (QStringList{QStringLiteral("Кол-во учебных занятий с преподавателем не может быть больше общего количества учебных занятий."),
                           QStringLiteral("Некорректные данные")}));
    // The editor is still open with the refused 80, so it is closed before TearDown hides and
    // destroys the form.
    m_form->PlanGrid->setEditorMode(false);
}

TEST_F(CurrDetailOVP, ClosingWithEditsAsksTheSameQuestion)
{
    open("3");
    commit(611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("36"));
    {
        xp::testing::ModalDriver boxes;
        boxes.press(QStringLiteral("Нет"));
        m_form->CancelButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen().front().text, QStringLiteral("Данные были изменены. Сохранить изменения?"));
    }
    EXPECT_FALSE(m_form->isVisible());
    // The stored value is read after the form has gone: "Нет" closes the window and leaves the 36
    // in the work table, unsaved.
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer::text from curriculum_detail_ovp where id = 6101")), QStringLiteral("40"));
    // Opening again fills the work table from the store, so the second half starts from 40 and not
    // from the discarded 36.
    open("3");
    commit(611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("36"));
    {
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Да"));
        m_form->CancelButton->click();
    }
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer::text from curriculum_detail_ovp where id = 6101")), QStringLiteral("36"));
}

// "Да" on closing and a save that fails: the error shows and the form stays
// open with its edits.
TEST_F(CurrDetailOVP, AFailedSaveOnClosingKeepsTheFormAndItsEdits)
{
    open("3");
    commit(611, QStringLiteral("cxTLwith_lecturer"), QStringLiteral("36"));
    {
        // The trigger refuses UPDATE on this table, and 611 already has its stored row 6101, so
        // saving the edit is an update and hits it. The block bounds its life, which matters
        // because SetUp of the next test updates the same table.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("curriculum_detail_ovp"), QStringLiteral("UPDATE"),
                                            QStringLiteral("сохранение запрещено"));
        xp::testing::ModalDriver boxes;
        boxes.passBusyWindows();
        boxes.press(QStringLiteral("Да"));
        m_form->CancelButton->click();
        // The question and the progress window; the error itself is looked for among the recorded
        // dialogs below.
        ASSERT_EQ(boxes.seen().size(), 2);
    }
    // The error of the save reaches the error box.
    QStringList errors;
    for (const auto &call : m_dialogs.calls())
        errors << call.operation + u':' + call.texts.join(u' ');
    // Exactly one entry, so the failure is reported once and no second box follows it.
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors.first().contains(QStringLiteral("сохранение запрещено"))) << errors.first().toStdString();
    EXPECT_TRUE(m_form->isVisible());
    // The flag must survive a failed save. If it were cleared before the save succeeded, the next
    // close would ask nothing and the 36 would be lost.
    EXPECT_TRUE(m_form->IsModified());
    EXPECT_EQ(cell(611, QStringLiteral("cxTLwith_lecturer")), QStringLiteral("36"));
    EXPECT_EQ(scalar(QStringLiteral("select with_lecturer::text from curriculum_detail_ovp where id = 6101")), QStringLiteral("40"));
}

} // namespace
