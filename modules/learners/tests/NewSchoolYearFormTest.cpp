// The window of the new school year against the real data service: the
// filters and the list, the marks and the selection, the transfer and the
// graduation run with what they write, a failing run and the
// additional-education groups.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "TreeListCells.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Exception.h"
#include "QStringPrintTo.h"
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "TestModuleShell.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "MemTable.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpNewSchoolYearUnit.h"
#include "attestation/dlgdporecreateformunit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>

// Drives the new school year window as a user would, then reads the grid, the message boxes and
// the tables to see what came of it. The fixture loads two school years with four groups, fixes
// the clock and registers the module; open() makes the form through the registry and attaches the
// driver that answers modal boxes. A test then loads the list, corrects new names or ticks groups,
// sets the order and starts the run. Answers must be queued before the click that raises the box.
// Event handlers are mostly called directly after the control's value is set.
void registerLearnersModule(xp::TModuleRegistry &Registry);
void registerAttestationModule(xp::TModuleRegistry &Registry);

namespace {

// 10 July 2025 lies between the end of 8601 on 30 June and the start of 8602 on 1 September, so
// the finished year and the next one do not depend on the day the tests run.
QDateTime newYearTestClock()
{
    return QDateTime(QDate(2025, 7, 10), QTime(9, 0));
}

// 2024/2025 (8601) ends on Monday 30.06.2025; 2025/2026 (8602) follows. The
// intake 8621 began in 8601. Groups of the cathedra 8652: 8661 "1141" (4
// years, course 1, members 8681 and 8682), 8663 "1142" (1 year 6 months,
// course 1, member 8684), 8662 "4141" (4 years, course 4, member 8683), the
// additional-education group 8664 "5141" (course 2 of 2, member 8685). 8682's
// latest attempt in a closed journal is a "2"; 8681's "2" was corrected by a
// later "5". The general plan 8701 of the intake gives terms 3 and 4.
const char *const NewYearFixture =
    "insert into school_year (xp_key, name, begdate, enddate) values (8601, '2024/2025', '2024-09-01', '2025-06-30'),"
    " (8602, '2025/2026', '2025-09-01', '2026-06-30');"
    "insert into terms (trmid, title, year, term_begin, term_end) values (8613, 'Осень 2024', 8601, '01.09.2024', '31.01.2025'),"
    " (8614, 'Весна 2025', 8601, '01.02.2025', '30.06.2025'), (8611, 'Осень 2025', 8602, '01.09.2025', '31.01.2026'),"
    " (8612, 'Весна 2026', 8602, '01.02.2026', '30.06.2026');"
    "insert into studyyears (syid, number, name, school_year) values (8621, 2024, 'Набор 2024', 8601);"
    "insert into edu_direction (edu_direct_id, name, p_mastering_y, p_mastering_m, p_mastering_w) values"
    " (8631, 'Радиосвязь', 4, 0, 0), (8632, 'Курсы связи', 1, 6, 0);"
    "insert into militaryprofession (mpid, shortname, name, edu_direct_id) values (8641, 'РС-1', 'Радиосвязь', 8631),"
    " (8642, 'РС-2', 'Курсы связи', 8632);"
    "insert into faculty (idfaculty, faculty, \"ShortName\", state) values (8651, 'Факультет связи', 'ФС', 'Действующий');"
    "insert into cathedras (idcathedra, cathedra, \"ShortName\", faculty, state) values"
    " (8652, 'Кафедра радиосвязи', 'КРС', 8651, 'Действующая');"
    "insert into groupname (gid, cid, name, year, liter, owner_gid, ideducationlevel, idcathedra, f_militaryprofession, syid) values"
    " (8661, -1, '1141', 1, null, 0, 1, 8652, 8641, 8621), (8662, -1, '4141', 4, 'А', 0, 1, 8652, 8641, 8621),"
    " (8663, -1, '1142', 1, 'Б', 0, 1, 8652, 8642, 8621), (8664, -1, '5141', 2, '', 0, 3, 8652, 8642, 8621);"
    "insert into group_history (gid, school_year, name, year, liter) values (8661, 8601, '1141', 1, ''),"
    " (8662, 8601, '4141', 4, 'А'), (8663, 8601, '1142', 1, 'Б'), (8664, 8601, '5141', 2, '');"
    "insert into people (mid, lastname, firstname, patronymic) values (8681, 'Журавлёв', 'Антон', 'Петрович'),"
    " (8682, 'Зайцев', 'Борис', 'Петрович'), (8683, 'Исаев', 'Виктор', 'Петрович'), (8684, 'Козлов', 'Глеб', 'Петрович'),"
    " (8685, 'Лебедев', 'Денис', 'Петрович'), (8699, 'Морозов', 'Евгений', 'Ильич');"
    "insert into students (mid) values (8681), (8682), (8683), (8684), (8685);"
    "insert into groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to) values"
    " (8681, -1, 7, '2024-09-01', 0, 8661), (8682, -1, 7, '2024-09-01', 0, 8661), (8683, -1, 7, '2021-09-01', 0, 8662),"
    " (8684, -1, 7, '2024-09-01', 0, 8663), (8685, -1, 7, '2023-09-01', 0, 8664);"
    "insert into courses (cid, title) values (8695, 'Электроника');"
    "insert into qdm_weeks (week_id, week_name) values (8697, 'Неделя 20');"
    "insert into qdm_schedule (sheid, cid, gid, teacher_mid, retake) values (8691, 8695, 8661, '{8699}', 0),"
    " (8692, 8695, 8661, '{8699}', 1);"
    "insert into journalcertification (jcid, closed, f_qdm_schedule, f_qdm_weeks, cid) values (8693, 1, 8691, 8697, 8695),"
    " (8694, 1, 8692, 8697, 8695);"
    "insert into schedule_grades_values (value, text, isgrade, positive_grade, absent_sign) values"
    " ('Н8', 'не удовлетворительно', 1, false, 0), ('О8', 'отлично', 1, true, 0);"
    "insert into term_grades (jcid, mid, grade, cid, trmid) values (8693, 8681, 'Н8', 8695, 8614),"
    " (8694, 8681, 'О8', 8695, 8614), (8693, 8682, 'Н8', 8695, 8614);"
    "insert into qualif_demands (q_demand_id, mpid, name) values (8703, 8641, 'Требования РС-1');"
    "insert into curriculum (idcurriculum, cname, q_demand_id) values (8702, 'План РС-1', 8703);"
    "insert into studyyears2curriculum (idcurriculum, syid) values (8702, 8621);"
    "insert into l_cath_milprof (f_cathedras, f_militaryprofession) values (8652, 8641);"
    "insert into termslist (tlid, name, \"number\") values (8704, '3 семестр', '3'), (8705, '4 семестр', '4'),"
    " (8706, '1 семестр', '1');"
    "insert into term_limits (id, trmid, period_start, period_finish) values (8707, 8611, '2025-09-08', '2026-01-25');"
    "insert into studyplans (id, title, idcurriculum, syid, status, is_general) values (8701, 'График РС-1', 8702, 8621, 1, true);"
    "insert into studyplan_terms (studyplan, tlid, trimid) values (8701, 8704, 8707), (8701, 8705, null), (8701, 8706, null);"
    "insert into orders (idorder, ordernum, orderdate, nir_name, doc_type, order_type_id, order_sub_type) values"
    " (8711, '15-у', '2025-07-11', 'О переводе на 2 курс', 'O', 3,"
    "  (select order_sub_type from order_sub_type where order_type_id = 3 and name = 'о переводе на следующий курс')),"
    " (8712, '16-у', '2025-07-12', 'О выпуске', 'O', 3,"
    "  (select order_sub_type from order_sub_type where order_type_id = 3 and name = 'о выпуске'));";

// Owns what one test needs: its module registry, the form and the box driver. open() fills m_form
// and boxes, TearDown empties them, and the static helpers turn grid contents into strings that
// can be compared whole.
class NewSchoolYear : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The clock is replaced before any form exists, so a form that reads the date while it is
        // being made or shown already gets the fixed one.
        xp::setClock(&newYearTestClock);
        const QString error = db().errorOf(QString::fromUtf8(NewYearFixture));
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // half-loaded data. TearDown still runs, which is why it must cope with a null form and
        // driver.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        registerLearnersModule(m_modules);
    }
    void TearDown() override
    {
        // The driver goes first, so it no longer watches for windows while the form is hidden and
        // deleted.
        boxes.reset();
        // The QPointer is null when open() was not reached or the form has already been destroyed,
        // so a second delete cannot happen.
        if (m_form) {
            m_form->hide();
            delete m_form.data();
        }
        // Objects released with deleteLater wait for an event loop that a finished test no longer
        // runs. Sending their events here destroys them before the base class takes its
        // environment down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The clock is global to the process; left in place, it would give the fixed July date to
        // later tests too.
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }
    // Makes the form by its registered name, shows it and returns it with the filters filled but
    // no list loaded. It may return null, so callers assert the result before using it.
    TxpNewSchoolYearForm *open()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("TxpNewSchoolYearForm");
        m_form = qobject_cast<TxpNewSchoolYearForm *>(m_modules.CreateForm(r));
        EXPECT_TRUE(m_form);
        // EXPECT_TRUE records a failure but goes on, and the ASSERT macros cannot be used in a
        // function that returns a value, hence the separate check.
        if (!m_form)
            return nullptr;
        // The driver exists before show(), so it is already there for a window that appears while
        // the form opens.
        boxes = std::make_unique<xp::testing::ModalDriver>();
        boxes->passBusyWindows();
        m_form->show();
        // Lets events posted by show() run, so the tests see the form after that work is done.
        QCoreApplication::processEvents();
        return m_form;
    }
    // The listed rows: key|old name|old course|new name|new course|members|to move|flags.
    static QStringList rows(TxpNewSchoolYearForm *F)
    {
        QStringList out;
        for (int i = 0; i < F->Grid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = F->Grid->Root()->getItem(i);
            auto v = [n](TcxTreeListColumn *c) { return n->getValue(c->ItemIndex()).toString(); };
            out << QStringList{v(F->GidColumn),   v(F->OldNameColumn), v(F->OldYearColumn), v(F->NewNameColumn),
                               v(F->NewYearColumn), v(F->StudentsCol),  v(F->ReadyCount),   v(F->OptCol)}
                       .join(u'|');
        }
        return out;
    }
    // Searches the top-level nodes for the group's key and returns null if it is not listed. The
    // tests call it again at each use instead of keeping a node, since a run or a change of mode
    // reloads the grid.
    static TcxTreeListNode *row(TxpNewSchoolYearForm *F, qint32 Gid)
    {
        for (int i = 0; i < F->Grid->Root()->GetCount(); ++i)
            if (F->Grid->Root()->getItem(i)->getValue(F->GidColumn->ItemIndex()).toInt() == Gid)
                return F->Grid->Root()->getItem(i);
        return nullptr;
    }
    // Gives each entry as key:text, for example 8601:2024/2025, so a right caption under a wrong
    // key also fails.
    static QStringList items(const TcxComboBox *Box)
    {
        QStringList out;
        for (int i = 0; i < Box->count(); ++i)
            out << QStringLiteral("%1:%2").arg(Box->itemData(i).toInt()).arg(Box->itemText(i));
        return out;
    }
    // Sets the key and the number together, because the run stores both: order 8711 ends up as
    // 15-у in prikaz and 8711 in order_id.
    static void setOrder(TxpNewSchoolYearForm *F, qint32 Key, const QString &Number)
    {
        F->edtCommonOrder->setKeyValue(Key);
        F->edtCommonOrder->setText(Number);
    }
    // Lists the movements a run has written, by learner. The date limit leaves out the fixture's
    // enrolments, the latest of which is dated 2024-09-01. concat_ws skips nulls, so the two group
    // texts are replaced by a dash to keep their places, and the outer coalesce gives an empty
    // string when nothing was written.
    QString movements()
    {
        return scalar(QStringLiteral(
            "select coalesce(string_agg(concat_ws('/', mid, xp_status, group_from, group_to, coalesce(group_from_text, '-'), "
            "coalesce(group_to_text, '-'), xp_date, transfer_year, prikaz, order_id), ' ' order by mid, xp_key), '') "
            "from groupuser_transfer where xp_date >= '2025-07-01'"));
    }
    // Returns the texts of the boxes seen since open(), oldest first. The list grows through a
    // test, so the second run's message is value(1). Reading with value() gives an empty string
    // when a box did not appear, which fails the comparison instead of crashing.
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &b : boxes->seen())
            out << b.text;
        return out;
    }

    xp::TModuleRegistry m_modules;
    // A guarded pointer, set by open() and read by TearDown; it turns null by itself if the form
    // is destroyed earlier.
    QPointer<TxpNewSchoolYearForm> m_form;
    std::unique_ptr<xp::testing::ModalDriver> boxes;
};

// Checks the state right after showing, which the other tests start from: no renaming, no filter,
// the run set for all listed groups, and an empty grid.
TEST_F(NewSchoolYear, ShowingFillsTheFiltersAndTheYearWithoutLoadingTheList)
{
    TxpNewSchoolYearForm *f = open();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->doRename->isChecked());
    EXPECT_EQ(f->cbNameMask->currentText(), QStringLiteral("***#"));
    EXPECT_TRUE(f->cbNameMask->Hint().startsWith(QStringLiteral("Шаблон сопоставляется с существующим номером группы")))
        << f->cbNameMask->Hint().toStdString();
    EXPECT_EQ(f->cbFaculty->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f->cbFaculty->currentIndex(), 0);
    EXPECT_NE(f->cbFaculty->findData(8651), -1);
    EXPECT_NE(f->cbCathedra->findData(8652), -1);
    EXPECT_EQ(f->cbKurs->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(f->cbKurs->findText(QStringLiteral("4")), f->cbKurs->findData(5)) << "key = course + 1";
    EXPECT_EQ(f->cbLevel->currentIndex(), 0);
    // Just the first entry is compared, so further school years in the database would not disturb
    // the test. The list of next years below is compared whole.
    EXPECT_EQ(items(f->YearGraduationEdit).value(0), QStringLiteral("8601:2024/2025"));
    EXPECT_EQ(f->CurrentSchoolYear, 8601);
    EXPECT_EQ(items(f->newYearEdit), QStringList{QStringLiteral("8602:2025/2026")});
    EXPECT_EQ(f->NextSchoolYear, 8602);
    // ends on a Monday: the Monday fourteen days later
    EXPECT_EQ(f->edtCommonDate->Date(), QDate(2025, 7, 14));
    EXPECT_EQ(items(f->cbPlan), (QStringList{"0:Все", "8702:План РС-1"}));
    EXPECT_TRUE(f->edtCommonOrder->ReadOnly());
    // Ticks belong to the mode of chosen groups, and the window opens in the mode for all of them,
    // so both the column and the button are off.
    EXPECT_FALSE(f->CheckCol->Visible());
    EXPECT_FALSE(f->SelectAll->isEnabled());
    EXPECT_EQ(f->Grid->Root()->GetCount(), 0);
}

// Follows one grid through loading, marking, typing, ticking and the switch to graduation. Each
// step starts from what the previous one left, so their order matters.
TEST_F(NewSchoolYear, TheListByModeWithNamesMarksAndSelection)
{
    TxpNewSchoolYearForm *f = open();
    ASSERT_TRUE(f);
    f->NextButtonClick();
    // "1141" takes the new course; "1142" keeps its name and repeats it
    EXPECT_EQ(rows(f), (QStringList{"8661|1141|1|1142|2|2|2|1", "8663|1142|1|1142|2|1|1|1"}));
    // the template's change marks the old names holding the course
    f->cbNameMaskChange();
    // The last part adds up two bits: 1 for a new name that repeats, 2 for an old name that has
    // the course at the template's #. For 1141 the fourth character is its course 1 and the new
    // name 1142 repeats, so 1 + 2 = 3. For 1142 the fourth character is 2 in course 1, so just the
    // repeat counts.
    EXPECT_EQ(rows(f), (QStringList{"8661|1141|1|1142|2|2|2|3", "8663|1142|1|1142|2|1|1|1"}));
    EXPECT_EQ(row(f, 8661)->getValue(f->NewNameCalcColumn->ItemIndex()).toString(), QStringLiteral("1142"));
    TcxStyle *style = nullptr;
    // The handler returns its choice through the last argument, so the colouring can be checked
    // without painting the grid. Row 8663 has bit 1 set, which gives the error style in the
    // new-name column.
    f->GridcxTreeListStylesGetContentStyle(f->NewNameColumn, row(f, 8663), style);
    EXPECT_EQ(style, f->StyleError);
    // Cleared so that the style from the previous call cannot pass for an answer to the next one.
    style = nullptr;
    f->GridcxTreeListStylesGetContentStyle(f->OldNameColumn, row(f, 8661), style);
    EXPECT_EQ(style, f->StyleOK);
    // an edit typed into the cell re-marks; renaming off puts the old names back
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    ASSERT_TRUE(xp::testing::typeIntoCell(f->Grid, f->NewNameColumn, row(f, 8663), QStringLiteral("1152")));
    // openCell gives no editor for these three columns: the user may change the new name, but not
    // the old name, the new course or the number of members.
    for (TcxTreeListColumn *fixed : {f->OldNameColumn, f->NewYearColumn, f->StudentsCol})
        EXPECT_EQ(xp::testing::openCell(f->Grid, fixed, row(f, 8663)), nullptr) << fixed->Name().toStdString();
    // Typing 1152 ends the repetition, so bit 1 goes from both rows: 8661 falls from 3 to 2 and
    // 8663 from 1 to 0.
    EXPECT_EQ(rows(f), (QStringList{"8661|1141|1|1142|2|2|2|2", "8663|1142|1|1152|2|1|1|0"}));
    // The box is still unticked, so its handler restores the old names. 1141 and 1142 differ, so
    // neither row is marked as repeated.
    f->doRenameChecked();
    EXPECT_EQ(rows(f), (QStringList{"8661|1141|1|1141|2|2|2|2", "8663|1142|1|1142|2|1|1|0"}));
    // letter case does not tell names apart
    ASSERT_TRUE(xp::testing::typeIntoCell(f->Grid, f->NewNameColumn, row(f, 8663), QStringLiteral("1141")));
    // Masked with 1 because this step is about the repetition; bit 2 may stay set from the
    // template.
    EXPECT_EQ(row(f, 8661)->getValue(f->OptCol->ItemIndex()).toInt() & 1, 1);

    f->RunMode->setCurrentIndex(1);
    f->RunModeChange();
    EXPECT_TRUE(f->CheckCol->Visible());
    EXPECT_TRUE(f->SelectAll->isEnabled());
    f->SelectAllClick();
    EXPECT_EQ(f->SelectAll->text(), QStringLiteral("Снять все"));
    // SelectAll ticked both listed rows, and in this mode ChosenRows() follows the ticks.
    EXPECT_EQ(f->ChosenRows().size(), 2);
    f->RunMode->setCurrentIndex(0);
    f->RunModeChange();
    EXPECT_FALSE(f->CheckCol->Visible());
    EXPECT_FALSE(f->SelectAll->isEnabled());
    EXPECT_EQ(f->SelectAll->text(), QStringLiteral("Выделить все"));
    // Going back to all groups also clears the ticks, so hidden ones cannot come back when the
    // mode is switched again.
    EXPECT_FALSE(row(f, 8661)->getValue(f->CheckCol->ItemIndex()).toBool());

    // graduation: the final courses, no new names
    f->cbMode->setCurrentIndex(1);
    f->cbModeChange();
    // 8662 is in course 4 of a four-year direction. 8664 is in course 2 of a direction of 1 year 6
    // months, whose last half year falls in a second course. 8663 has the same direction but is in
    // course 1, so it belongs to the transfer.
    EXPECT_EQ(rows(f), (QStringList{"8662|4141|4|||1|1|0", "8664|5141|2|||1|1|0"}));
    EXPECT_FALSE(f->NewNameColumn->Visible());
    // the course filter keeps one of them
    f->cbKurs->setCurrentIndex(f->cbKurs->findData(5));
    f->NextButtonClick();
    EXPECT_EQ(rows(f), (QStringList{"8662|4141|4|||1|1|0"}));
}

// Takes the transfer through its two refusals, a successful run and a repeated run. Learners get
// status 1, except 8682, who gets 12 because the failing grade stands; all three movements keep
// the group and carry the order.
TEST_F(NewSchoolYear, TheTransferRunWritesTheNextCourseOnce)
{
    TxpNewSchoolYearForm *f = open();
    ASSERT_TRUE(f);
    f->NextButtonClick();
    boxes->press(QStringLiteral("Ок"));
    f->AdvGlowButton1Click();
    // The names repeat as well at this point, yet the missing order is what gets reported, so that
    // check comes first.
    EXPECT_EQ(warnings().value(0), QStringLiteral("Задайте номер приказа"));
    setOrder(f, 8711, QStringLiteral("15-у"));
    boxes->press(QStringLiteral("Ок"));
    f->AdvGlowButton1Click();
    EXPECT_EQ(warnings().value(1), QStringLiteral("Совпадение названий групп"));
    // The refusal also moves the focus, which takes the user to the row to correct.
    EXPECT_EQ(f->Grid->GetFocusedNode(), row(f, 8661)) << "the first row of a repeated name";
    // Both refusals come before any writing.
    EXPECT_EQ(movements(), QString());
    row(f, 8663)->setValue(f->NewNameColumn->ItemIndex(), QStringLiteral("1152"));
    // setValue changes the cell without an editor, so the handler that follows a real edit is
    // called by hand to mark the repeated names anew.
    f->GridEdited();
    // The stored template is made to differ from the one in the box, so the later check of the
    // option shows that the run saved it.
    SetOption(QStringLiteral("GroupNameMask"), QStringLiteral("#"));
    f->cbNameMask->setEditText(QStringLiteral("***#"));

    boxes->press(QStringLiteral("Ок"));
    f->AdvGlowButton1Click();
    EXPECT_EQ(warnings().value(2), QStringLiteral("Выполнено!"));
    // not renamed: the names stay, the next year's rows take the new-name column
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('/', gid, name, year), ' ' order by gid) from groupname "
                                    "where gid in (8661, 8663)")),
              QStringLiteral("8661/1141/2 8663/1142/2"));
    // The plan ties the third term to limit 8707 of term 8611, so 8661 gets 8611 with 8707, and
    // then 8612 with 0 because the fourth term has no limit. The fixture has no plan for the
    // profession of 8663. Its line is shorter because concat_ws leaves out the nulls.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('/', gid, name, year, liter, term_type_id, trmid, trimid, "
                                    "trmid2, trimid2), ' ' order by gid) from group_history where school_year = 8602")),
              QStringLiteral("8661/1142/2//1/8611/8707/8612/0 8663/1152/2/Б/1/0/0"));
    // 8681's failing grade was corrected; 8682's stands
    EXPECT_EQ(movements(), QStringLiteral("8681/1/8661/8661/1141/1141/2025-07-14/8601/15-у/8711 "
                                          "8682/12/8661/8661/1141/1141/2025-07-14/8601/15-у/8711 "
                                          "8684/1/8663/8663/1142/1142/2025-07-14/8601/15-у/8711"));
    EXPECT_EQ(GetOption(QStringLiteral("GroupNameMask"), QString()), QStringLiteral("***#"));
    // reloaded: listed still, nobody left to move
    EXPECT_EQ(rows(f).value(0).section(u'|', 0, 0), QStringLiteral("8661"));
    // Part 6, counted from 0, is the number still to move. It was 2 for 8661 before the run and is
    // 0 now that both members have a movement for this year.
    EXPECT_EQ(rows(f).value(0).section(u'|', 6, 6), QStringLiteral("0"));
    // a second run writes no second movement
    row(f, 8663)->setValue(f->NewNameColumn->ItemIndex(), QStringLiteral("1152"));
    f->GridEdited();
    boxes->press(QStringLiteral("Ок"));
    f->AdvGlowButton1Click();
    // Still the three rows of the first run, although the second one was carried through with the
    // same order and groups.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from groupuser_transfer where xp_date >= '2025-07-01'")),
              QStringLiteral("3"));
}

// Covers the mode of chosen groups with renaming on: a run without ticks, a refusal caused by a
// group that was not ticked, and a run for 8661 alone.
TEST_F(NewSchoolYear, RenamingAndTheChosenGroupsOnly)
{
    TxpNewSchoolYearForm *f = open();
    ASSERT_TRUE(f);
    f->NextButtonClick();
    f->doRename->setChecked(true);
    f->doRenameChecked();
    setOrder(f, 8711, QStringLiteral("15-у"));
    f->RunMode->setCurrentIndex(1);
    f->RunModeChange();
    // no ticks: only the refill of the memberships runs
    boxes->press(QStringLiteral("Ок"));
    f->AdvGlowButton1Click();
    // An empty choice is no error: the run reports success and writes no movement.
    EXPECT_EQ(movements(), QString());
    EXPECT_EQ(warnings().value(0), QStringLiteral("Выполнено!"));
    // the repeated name of the group left out still refuses the chosen one
    row(f, 8661)->setValue(f->CheckCol->ItemIndex(), true);
    boxes->press(QStringLiteral("Ок"));
    f->AdvGlowButton1Click();
    EXPECT_EQ(warnings().value(1), QStringLiteral("Совпадение названий групп"));
    row(f, 8663)->setValue(f->NewNameColumn->ItemIndex(), QStringLiteral("1152"));
    // Marks the names again after 1152 was put in for 8663; with the repetition gone, the ticked
    // 8661 can be transferred.
    f->GridEdited();
    boxes->press(QStringLiteral("Ок"));
    f->AdvGlowButton1Click();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', name, year) from groupname where gid = 8661")), QStringLiteral("1142/2"));
    // 8663 was not ticked, so neither the 1152 entered for it nor the next course reaches the
    // table.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', name, year) from groupname where gid = 8663")), QStringLiteral("1142/1"));
    // With renaming on, the text of the target group is the new name, 1142, while the source keeps
    // 1141. Learner 8684 is absent because group 8663 was left out.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws('/', mid, group_from_text, group_to_text), ' ' order by mid) "
                                    "from groupuser_transfer where xp_date >= '2025-07-01'")),
              QStringLiteral("8681/1141/1142 8682/1141/1142"));
}

// Makes the database refuse one learner in the middle of a run and checks that everything the run
// touches stays as it was: movements, courses, history, the stored template and the grid.
TEST_F(NewSchoolYear, AFailingRunLeavesNothing)
{
    // The trigger refuses just learner 8684 of group 8663, so the inserts for 8681 and 8682 of
    // 8661 are accepted. An empty result for all of them therefore shows a rollback of the whole
    // run, not of one group.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "create function nsy_refuse() returns trigger language plpgsql as $$ begin "
                                 "if new.mid = 8684 then raise exception 'перевод запрещён'; end if; return new; end $$;"
                                 "create trigger nsy_refuse before insert on groupuser_transfer for each row execute function nsy_refuse();"))
                    .isEmpty());
    TxpNewSchoolYearForm *f = open();
    ASSERT_TRUE(f);
    f->NextButtonClick();
    // Without a different name the run would stop at the repeated names and would not reach the
    // trigger.
    row(f, 8663)->setValue(f->NewNameColumn->ItemIndex(), QStringLiteral("1152"));
    f->GridEdited();
    setOrder(f, 8711, QStringLiteral("15-у"));
    const QStringList before = rows(f);
    try {
        f->AdvGlowButton1Click();
        // Reached if the click returns normally, so a run that swallows the database error fails
        // the test.
        ADD_FAILURE() << "the run did not fail";
    } catch (const Exception &e) {
        // The message is checked in three pieces, the heading, the trigger's text and the closing
        // line, because the database may add its own wording around the middle one.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ошибка при переходе на новый учебный год:\r\n")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("перевод запрещён")));
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("\r\nСохранение не выполнено.")));
    }
    EXPECT_EQ(movements(), QString());
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(year::text, ' ' order by gid) from groupname where gid in (8661, 8663)")),
              QStringLiteral("1 1"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from group_history where school_year = 8602")), QStringLiteral("0"));
    // The dash is the default for an option that is not stored, so getting it back shows that the
    // template was not saved either.
    EXPECT_EQ(GetOption(QStringLiteral("GroupNameMask"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(rows(f), before);
    // the connection is usable again after the rollback
    EXPECT_EQ(xp::sqlText(QStringLiteral("select 'ok'")), QStringLiteral("ok"));
}

// Runs the graduation twice: once for all listed groups, where cancelling the dialog stops
// everything, and once for 8662 alone, which needs no dialog.
TEST_F(NewSchoolYear, GraduationAndTheAdditionalEducationGroups)
{
    xp::testing::TestModuleShell shell(&m_modules);
    TxpNewSchoolYearForm *f = open();
    ASSERT_TRUE(f);
    f->cbMode->setCurrentIndex(1);
    f->cbModeChange();
    setOrder(f, 8712, QStringLiteral("16-у"));
    // the additional-education group goes through its dialog first:
    // cancelled there, nothing graduates
    registerAttestationModule(m_modules);
    QStringList offered;
    // Queues a function for the next modal window. It must be in place before the click, which
    // does not return until the dialog is closed.
    boxes->then([&offered](QWidget *w) {
        auto *dialog = qobject_cast<TdlgDPOrecReateForm *>(w);
        // An ASSERT here leaves the lambda, not the test; the dialog then stays unanswered by this
        // step.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Создать группы ДПО"));
        for (int i = 0; dialog->GroupRow(i); ++i)
            offered << dialog->GroupRow(i)->Name;
        dialog->Button2->click();
    });
    f->AdvGlowButton1Click();
    // Nothing left in the queue means the dialog really appeared and the step above was used.
    EXPECT_EQ(boxes->pending(), 0);
    // Both groups are listed for graduation, but the dialog takes just the one with education
    // level 3.
    EXPECT_EQ(offered, QStringList{QStringLiteral("5141")});
    EXPECT_EQ(movements(), QString());
    // 8662 was not in the dialog at all, yet it has not graduated: the cancel ends the run before
    // the ordinary groups are written.
    EXPECT_EQ(scalar(QStringLiteral("select yeargraduation from groupname where gid = 8662")), QStringLiteral("0"));
    // the ticked group alone: graduated
    f->RunMode->setCurrentIndex(1);
    f->RunModeChange();
    row(f, 8662)->setValue(f->CheckCol->ItemIndex(), true);
    // One press is queued and no dialog step, since the ticked 8662 is not an additional-education
    // group.
    boxes->press(QStringLiteral("Ок"));
    f->AdvGlowButton1Click();
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('/', name, yeargraduation) from groupname where gid = 8662")),
              QStringLiteral("4141 (выпуск 2024/2025)/8601"));
    // A graduate leaves for no group, so the target key is 0 and its text is null, shown as a
    // dash; the status is 4.
    EXPECT_EQ(movements(), QStringLiteral("8683/4/8662/0/4141/-/2025-07-14/8601/16-у/8712"));
    EXPECT_EQ(scalar(QStringLiteral("select yeargraduation from groupname where gid = 8664")), QStringLiteral("0"));
    // graduated groups leave the list
    EXPECT_EQ(rows(f), (QStringList{"8664|5141|2|||1|1|0"}));
}

// Tests the picker's query by itself first, then through the button, where the division and the
// sub-type come from the window's filters.
TEST_F(NewSchoolYear, TheOrderPickerByModeDivisionAndWindow)
{
    TxpNewSchoolYearForm *f = open();
    ASSERT_TRUE(f);
    // Wraps a picker query and returns its keys in the order it delivers them, joined by commas.
    // An empty result becomes an empty string, so it can be compared like the others.
    auto keys = [this](const QString &Sql) {
        return scalar(QStringLiteral("select coalesce(string_agg(idorder::text, ',' order by n), '') from (select row_number() over () "
                                     "as n, idorder from (") +
                      Sql + QStringLiteral(") q) r"));
    };
    using xp::new_school_year::OrderPickerSQL;
    // Division 0 sets no restriction: the order is found although it is not linked to any division
    // yet.
    EXPECT_EQ(keys(OrderPickerSQL(QStringLiteral("о переводе на следующий курс"), true, 8601, 0)), QStringLiteral("8711"));
    EXPECT_EQ(keys(OrderPickerSQL(QStringLiteral("о выпуске"), true, 8601, 0)), QStringLiteral("8712"));
    // the division must be linked, unless the button "Все" drops it
    EXPECT_EQ(keys(OrderPickerSQL(QStringLiteral("о выпуске"), true, 8601, 8651)), QString());
    EXPECT_EQ(keys(OrderPickerSQL(QStringLiteral("о выпуске"), false, 8601, 8651)), QStringLiteral("8712"));
    // outside the window (before begdate + 1 month)
    EXPECT_EQ(keys(OrderPickerSQL(QStringLiteral("о выпуске"), true, 8602, 0)), QString());

    // from the window: the cathedra's key with bit 29, the sub-type by mode
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into l_order_division (f_order, f_sdid) values (8712, %1)")
                                 .arg(8652 | (1 << 29)))
                    .isEmpty());
    // The cathedra and the mode are set before the button is pressed, because the handler takes
    // the division and the sub-type from them.
    f->cbCathedra->setCurrentIndex(f->cbCathedra->findData(8652));
    f->cbMode->setCurrentIndex(1);
    QStringList offered;
    boxes->then([&offered](QWidget *modal) {
        auto *picker = qobject_cast<TxpLookupForm *>(modal);
        ASSERT_NE(picker, nullptr) << modal->metaObject()->className();
        xp::MemTable *t = picker->DataSource()->MemTable();
        // Column 0 of the picker's table holds the order's key.
        for (int r = 0; r < t->recordCount(); ++r)
            offered << t->text(r, 0);
        // The row is located first, since the select button returns the current one.
        picker->DataSource()->LocateID(8712);
        picker->SelectButton->click();
    });
    xp::testing::FakeAccess rights(QStringLiteral("Полный"));
    TxpAccessService *before = AccessService();
    // The access service is global and rights is a local object, so the earlier service is put
    // back straight after the click, before any assertion can leave the test.
    SetAccessService(&rights);
    f->edtCommonOrderPropertiesButtonClick(false);
    SetAccessService(before);
    EXPECT_TRUE(rights.Asked.contains(QStringLiteral("Режимы/Приказы")));
    // Bit 29 is 536870912, so the cathedra becomes 536879564. The key 8652 is far below that bit,
    // so the two parts do not overlap.
    EXPECT_EQ(f->OrderDivision, 8652 | (1 << 29));
    EXPECT_EQ(f->OrderSubTypeName, QStringLiteral("о выпуске"));
    EXPECT_EQ(offered, QStringList{QStringLiteral("8712")});
    EXPECT_EQ(f->edtCommonOrder->KeyValue(), 8712);
    EXPECT_EQ(f->edtCommonOrder->Text(), QStringLiteral("16-у"));
}

// Catches the report requests instead of printing them and reads the table filled for each one.
// The report covers the listed groups in one mode and the focused row in the other.
TEST_F(NewSchoolYear, TheDebtsReportOfTheListedOrHighlightedGroups)
{
    QList<xp::TReportRequest> printed;
    QList<QStringList> values;
    QStringList debts;
    // The callback runs during the click, so both the parameters and the filled table are read at
    // the moment the report would open.
    xp::testing::TestModuleShell shell(&m_modules, [&](const xp::TReportRequest &r) {
        printed << r;
        QStringList v;
        for (const char *name : {"UserName", "GOU_Logo", "GOU_Name", "Dep_Logo", "Dep_Name", "Faculty", "Kurs"})
            v << QString::fromLatin1(name) + u'=' + r.Params->GetParam(QString::fromLatin1(name)).toString();
        values << v;
        // the filler's table lives in the data service's session
        debts << xp::sqlText(QStringLiteral("select coalesce(string_agg(concat_ws('/', group_name, mid, discipline, grade), ' ' "
                                            "order by mid), '') from tmp_report_160"));
    });
    TxpNewSchoolYearForm *f = open();
    ASSERT_TRUE(f);
    // The memberships are added just where they are missing, so the fixture's learners are not
    // counted twice if the rows already exist.
    ASSERT_TRUE(db().errorOf(QStringLiteral("insert into groupuser (mid, gid, cid) select 8681, 8661, -1 where not exists "
                                            "(select 1 from groupuser where mid = 8681 and gid = 8661);"
                                            "insert into groupuser (mid, gid, cid) select 8682, 8661, -1 where not exists "
                                            "(select 1 from groupuser where mid = 8682 and gid = 8661);"))
                    .isEmpty());
    f->NextButtonClick();
    // Key 2 stands for course 1, which the report prints as 1 курс.
    f->cbKurs->setCurrentIndex(f->cbKurs->findData(2));
    f->PrintDebtButtonClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].Name, QStringLiteral("Академическая задолженность"));
    // 8681's debt was closed by the later attempt
    EXPECT_EQ(debts[0], QStringLiteral("1141/8682/Электроника/Н8"));
    // The first five parameters come from the institution's data and are skipped. The faculty is
    // empty because its filter still stands at all.
    EXPECT_EQ(values[0].mid(5), (QStringList{"Faculty=", "Kurs=1 курс"}));
    EXPECT_EQ(values[0].value(1), QStringLiteral("GOU_Logo=GOU_Logo"));
    // chosen groups: the highlighted row only, whatever the ticks
    f->RunMode->setCurrentIndex(1);
    f->RunModeChange();
    row(f, 8661)->setValue(f->CheckCol->ItemIndex(), true);
    // The tick is on 8661 and the focus on 8663, so the two possible sources give different
    // results: 8663 has no failing grades and the table must be empty.
    f->Grid->SetFocusedNode(row(f, 8663));
    f->PrintDebtButtonClick();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(debts[1], QString());
    f->Grid->SetFocusedNode(row(f, 8661));
    f->PrintDebtButtonClick();
    ASSERT_EQ(printed.size(), 3);
    // The focus is back on 8661, and the debt of 8682 returns, so the table is filled anew for
    // each request.
    EXPECT_EQ(debts[2], QStringLiteral("1141/8682/Электроника/Н8"));
    // the stored template the bridge opens
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from xp_report where name = 'Академическая задолженность' and "
                                    "templatearh is not null")),
              QStringLiteral("1"));
}

// The right is read while the form opens, so the fake service is installed before open() and
// removed directly after it. With the right to read, the run button stays disabled.
TEST_F(NewSchoolYear, RunIsEnabledByTheRight)
{
    xp::testing::FakeAccess rights(QStringLiteral("Чтение"));
    TxpAccessService *before = AccessService();
    SetAccessService(&rights);
    TxpNewSchoolYearForm *f = open();
    SetAccessService(before);
    ASSERT_TRUE(f);
    EXPECT_TRUE(rights.Asked.contains(QStringLiteral("Режимы/Новый учебный год")));
    EXPECT_FALSE(f->AdvGlowButton1->isEnabled());
}

} // namespace
