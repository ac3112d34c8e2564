// The record form of a faculty against the real data service: a new
// faculty, loading, the superior picker and code, the checks and saving
// with the head and deputy taken from the staff.

#include "OrgFormFixture.h"

#include "Clock.h"
#include "FakeAccess.h"
#include "Field.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "OrgUnitPattern.h"
#include "personnel/PersonnelAssignmentFrameUnit.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFacultyEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "TypeText.h"

#include <QPushButton>
#include <QTabWidget>

#include <set>

namespace {

using xp::testing::ModalDriver;

// The form stores a superior division as its sdid combined with this bit, so 9301 becomes
// 268444757. Faculty keys are stored plain, which keeps a division and a faculty of the same
// number apart in f_owner.
constexpr qint32 FacultyTestDivisionBit = 268435456;

// A fixed moment in place of the system time, so the results do not depend on the day the tests
// run. The training periods used further down lie around this date.
QDateTime facultyTestNow()
{
    return QDateTime(QDate(2026, 3, 14), QTime(10, 30));
}

// 9301 (code 01) stands alone with 9302 below it; 9303 lies below the
// faculty 9501, 9304 below the cathedra 9601; 9305 is closed. Faculty 9501
// (code 05) has a head slot "010" held by 9201 and a deputy slot "020" by
// 9202; faculty 9502 lies below 9302.
const char *const FacultyFixture =
    "INSERT INTO positions (pid, name, civil_or_military) VALUES (9101, 'Начальник факультета', 1), "
    "(9102, 'Заместитель', 1);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович'), "
    "(9202, 'Ершова', 'Ольга', 'Ивановна');"
    "INSERT INTO xp_personal_file (mid, workstatus, \"Position\") VALUES (9201, 'Работает', 9101), "
    "(9202, 'Работает', 9102);"
    "INSERT INTO teachers (mid, cid) VALUES (9201, -1), (9202, -1);"
    "INSERT INTO struct_divisions (sdid, divisionname, code, f_owner, status) VALUES "
    "(9301, 'Учебный отдел', '01', 0, 0), (9302, 'Отдел планирования', '01.1', 268444757, 0), "
    "(9303, 'Отдел факультета', '05.1', 9501, 0), (9304, 'Лаборатория кафедры', '06.1', 536880513, 0), "
    "(9305, 'Старый отдел', '03', 0, 1);"
    "INSERT INTO faculty (idfaculty, faculty, subdivision_code, state, f_owner, subdivision_code_orgstaff) VALUES "
    "(9501, 'Инженерный факультет', '05', 'Действующий', 0, NULL), "
    "(9502, 'Факультет связи', '07', 'Действующий', 268444758, '01.1');"
    "INSERT INTO cathedras (idcathedra, cathedra, subdivision_code, faculty, state) VALUES "
    "(9601, 'Кафедра связи', '06', 9501, 'Действующая');"
    "INSERT INTO faculty_personnel (fpid, facultyid, positionid, mid, rate, code) VALUES "
    "(9401, 9501, 9101, 9201, 100, '010'), (9402, 9501, 9102, 9202, 100, '020');";

class FacultyForm : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(FacultyFixture));
        // The clock and the institution's name must be in place before a form is opened, since
        // forms read them while loading.
        xp::setClock(&facultyTestNow);
        m_institution = xpApp().GOUName;
        xpApp().GOUName = QStringLiteral("Академия связи");
    }
    void TearDown() override
    {
        // The name and the clock are global to the program, so both are put back or later tests
        // would run with this fixture's values.
        xpApp().GOUName = m_institution;
        xp::setClock(nullptr);
        OrgFormTest::TearDown();
    }
    // Creates and shows the form in one step; an id of 0 stands for a new faculty. The reference
    // kept in m_refs owns the form, and the returned pointer is not used after dropForms.
    TxpFacultyEditForm *open(qint32 id)
    {
        TxpEditFormRef f = CreateEditForm(QStringLiteral("faculty"), QStringLiteral("idFaculty"), nullptr, QString(), id);
        auto *form = qobject_cast<TxpFacultyEditForm *>(f.get());
        if (!form) {
            ADD_FAILURE() << "no faculty form";
            return nullptr;
        }
        m_refs.push_back(std::move(f));
        m_open.append(form);
        EXPECT_TRUE(form->ShowIfUnlocked());
        return form;
    }

    QString m_institution;
};

TEST_F(FacultyForm, ANewFacultyIsActiveListedEverywhereAndHasNoEquipmentPage)
{
    TxpFacultyEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ClassName(), QStringLiteral("TxpFacultyEditForm"));
    QStringList captions;
    for (int i = 0; i < f->PageControl->count(); ++i)
        captions << f->PageControl->tabText(i);
    // The captions cover the pages that are not shown too: the tab widget still counts a hidden
    // page, so its visibility is checked separately below.
    EXPECT_EQ(captions, (QStringList{"Главная", "Подчинённые подразделения", "Штат", "Переподготовка и ПК",
                                     "Материально-технические средства"}));
    EXPECT_FALSE(tabShown(f, f->tsEquipment));
    EXPECT_FALSE(tabShown(f, f->tsStaff));
    EXPECT_TRUE(f->chbAllowPlans->Checked());
    EXPECT_TRUE(f->chbAllowUmk->Checked());
    EXPECT_EQ(f->Table->FieldByName(u"State")->AsString(), QStringLiteral("Действующий"));
    EXPECT_EQ(f->SuperiorId(), 0);
    EXPECT_FALSE(f->edtEducationYearChief->isVisible());

    // The name is the one thing a new faculty lacks; every other value compared after the save is
    // a default.
    f->edtName->setText(QStringLiteral("Факультет разведки"));
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // The form's ID was 0 when it opened and holds the key of the inserted row after the save.
    const qint32 id = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(id, 0);
    // Joining with || gives null as soon as one part is null, so this also checks that each of the
    // five columns was filled.
    EXPECT_EQ(scalar(QStringLiteral("SELECT faculty || '|' || state || '|' || allow_plans || '|' || allow_umk || '|' "
                                    "|| f_owner FROM faculty WHERE idfaculty = %1")
                         .arg(id)),
              QStringLiteral("Факультет разведки|Действующий|true|true|0"));
}

TEST_F(FacultyForm, AnEmptyNameAndADuplicateCodeShowBothMessagesAndNothingIsSaved)
{
    struct Case
    {
        const char *Code;
        QStringList Boxes;
    };
    // Codes are unique across all three kinds of unit, and each kind has its own message: 01.1
    // belongs to division 9302, 07 to faculty 9502 and 06 to cathedra 9601. The empty code clashes
    // with nothing and leaves the message about the name.
    const Case cases[] = {
        {"01.1", {"Внимание: Укажите факультет.",
                  "Информация: Код подразделения 01.1 уже присвоен структурному подразделению \"Отдел планирования\""}},
        {"07", {"Внимание: Укажите факультет.", "Информация: Код подразделения 07 уже присвоен факультету \"Факультет связи\""}},
        {"06", {"Внимание: Укажите факультет.", "Информация: Код подразделения 06 уже присвоен кафедре \"Кафедра связи\""}},
        {"", {"Внимание: Укажите факультет."}},
    };
    for (const Case &c : cases) {
        TxpFacultyEditForm *f = open(9501);
        ASSERT_TRUE(f);
        // The name is emptied in every case, so two boxes in one save show that a failed name
        // check does not keep the code from being checked.
        f->edtName->setText(QString());
        f->edtSubdivisionCode->setText(QString::fromUtf8(c.Code));
        QStringList answers;
        // One answer for each expected box, in order, since every box has to be closed before the
        // save goes on.
        for (qsizetype i = 0; i < c.Boxes.size(); ++i)
            answers << QStringLiteral("Ок");
        EXPECT_EQ(save(f, answers), c.Boxes) << c.Code;
        EXPECT_FALSE(f->LastSaveOK);
        EXPECT_EQ(scalar(QStringLiteral("SELECT faculty || '|' || subdivision_code FROM faculty WHERE idfaculty = 9501")),
                  QStringLiteral("Инженерный факультет|05"));
        dropForms();
    }
    // Its own code is no conflict.
    TxpFacultyEditForm *f = open(9501);
    ASSERT_TRUE(f);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_TRUE(f->LastSaveOK);
}

TEST_F(FacultyForm, LoadListsTheUnitsBelowAndTheDivisionsAsOwnersWithTheInstitution)
{
    TxpFacultyEditForm *f = open(9501);
    ASSERT_TRUE(f);
    xp::TOrgUnitPattern &u = f->Unit;
    EXPECT_EQ(u.GridDepartments->objectName(), QStringLiteral("GridCathedras"));
    QStringList below;
    // Reads the nodes directly under the root. The faculty has two units below it, linked in
    // different ways: cathedra 9601 by its faculty column and division 9303 by f_owner.
    TcxTreeListNode *root = u.GridDepartments->Root();
    for (int i = 0; i < root->GetCount(); ++i)
        below << root->getItem(i)->getValue(u.DepartmentTitleColumn->ItemIndex()).toString();
    below.sort();
    EXPECT_EQ(below, (QStringList{"Кафедра связи", "Отдел факультета"}));
    const QStringList owners = listRows(f->edtOwner, "ID", "NAME");
    // Key 0 means no superior unit, and it is shown under the institution's name that SetUp put in
    // place.
    EXPECT_TRUE(owners.contains(QStringLiteral("0|Академия связи")));
    EXPECT_TRUE(owners.contains(QString::number(9301 | FacultyTestDivisionBit) + QStringLiteral("|Учебный отдел")));
    for (const QString &row : owners) {
        EXPECT_FALSE(row.contains(QStringLiteral("Инженерный факультет"))) << row.toStdString();
        EXPECT_FALSE(row.contains(QStringLiteral("Кафедра связи"))) << row.toStdString();
    }
    EXPECT_TRUE(tabShown(f, f->tsEquipment));
    EXPECT_TRUE(tabShown(f, f->tsStaff));
    // Both teacher lists hold the faculty's staff first.
    EXPECT_EQ(listRows(f->edtDean, "mid", "ФИО").value(0).section(u'|', 0, 0), QStringLiteral("9202"));
    EXPECT_EQ(listRows(f->edtAssistantDean, "mid", "ФИО"), listRows(f->edtDean, "mid", "ФИО"));
}

TEST_F(FacultyForm, TheSuperiorPickerOffersOnlyDivisionsBelowNoFacultyOrCathedra)
{
    TxpFacultyEditForm *f = open(9501);
    ASSERT_TRUE(f);
    std::set<qint64> offered;
    QString title;
    {
        ModalDriver driver;
        driver.passBusyWindows();
        // The action is queued before the button is pressed, because the picker is modal and
        // ButtonClick returns after it has closed. The captured locals are therefore still alive
        // when it runs.
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            title = picker->windowTitle();
            xp::MemTable *t = picker->DataSource()->MemTable();
            const int id = t->indexOfField(u"id");
            for (int r = 0; r < t->recordCount(); ++r)
                offered.insert(t->value(r, id).toLongLong());
            // The picker's records are keyed with the division bit, so the plain 9302 would not be
            // found.
            picker->DataSource()->LocateID(9302 | FacultyTestDivisionBit);
            picker->SelectButtonClick();
        });
        f->edtTopDivision->ButtonClick();
    }
    EXPECT_EQ(title, QStringLiteral("Выберите подразделение"));
    // Of the five divisions two remain: 9303 lies below a faculty, 9304 below a cathedra, and 9305
    // is closed.
    EXPECT_EQ(offered, (std::set<qint64>{qint64(9301 | FacultyTestDivisionBit), qint64(9302 | FacultyTestDivisionBit)}));
    // The code follows the choice at once, before anything is saved; the save then stores the key
    // and the code side by side.
    EXPECT_EQ(f->SuperiorCode(), QStringLiteral("01.1"));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT f_owner || '|' || subdivision_code_orgstaff FROM faculty WHERE idfaculty = "
                                    "9501")),
              QString::number(9302 | FacultyTestDivisionBit) + QStringLiteral("|01.1"));
}

TEST_F(FacultyForm, SaveFillsAnEmptyDeanAndDeputyFromTheStaffSlots)
{
    TxpFacultyEditForm *f = open(9501);
    ASSERT_TRUE(f);
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // The faculty was stored without a dean or deputy. The save takes 9201 from slot 010 and 9202
    // from slot 020.
    EXPECT_EQ(scalar(QStringLiteral("SELECT dean || '|' || \"AssistantDean\" FROM faculty WHERE idfaculty = 9501")),
              QStringLiteral("9201|9202"));
    dropForms();
    // A dean that is set stays.
    sql(QStringLiteral("UPDATE faculty SET dean = 9202, \"AssistantDean\" = NULL WHERE idfaculty = 9501"));
    TxpFacultyEditForm *g = open(9501);
    ASSERT_TRUE(g);
    EXPECT_EQ(save(g), QStringList());
    // The two fields are filled independently: the dean 9202 is kept although slot 010 names 9201,
    // while the empty deputy is taken from slot 020. That is how one person ends up in both.
    EXPECT_EQ(scalar(QStringLiteral("SELECT dean || '|' || \"AssistantDean\" FROM faculty WHERE idfaculty = 9501")),
              QStringLiteral("9202|9202"));
}

TEST_F(FacultyForm, ARenamedSuperiorCodeShowsWhenTheFacultyIsOpenedAgain)
{
    TxpFacultyEditForm *f = open(9502);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->SuperiorCode(), QStringLiteral("01.1"));
    dropForms();
    // The division's code changes, but the copy in the faculty's subdivision_code_orgstaff still
    // says 01.1. Showing 01.7 on the next open means the code is read from the division, and the
    // save then brings the copy up to date.
    sql(QStringLiteral("UPDATE struct_divisions SET code = '01.7' WHERE sdid = 9302"));
    TxpFacultyEditForm *g = open(9502);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->SuperiorCode(), QStringLiteral("01.7"));
    EXPECT_EQ(save(g), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT subdivision_code_orgstaff FROM faculty WHERE idfaculty = 9502")),
              QStringLiteral("01.7"));
}

// The retraining plans are asked for on every show, for a new faculty with
// the structure id 0, which names no staff: its edits stay empty while the
// staff of a stored faculty show.
TEST_F(FacultyForm, TheRetrainingPlansRunForANewFacultyWithStructureIdZero)
{
    // Each person has one kind of training flagged, so each of the two edits has exactly one name
    // to show.
    sql(QStringLiteral("INSERT INTO xp_teacher_edu (mid, dateedubegin, dateedu, inctraining, profretraining) VALUES "
                       "(9201, '2026-02-01', '2026-03-01', 1, 0), (9202, '2026-01-10', '2026-04-01', 0, 1)"));
    const struct
    {
        qint32 Key;
        bool Staff;
    } cases[] = {{0, false}, {9501, true}};
    for (const auto &c : cases) {
        // Both tables are removed before every open, so what is read afterwards was made by this
        // show and not left by the previous one. IF EXISTS covers the first round.
        dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_struct; DROP TABLE IF EXISTS tmptable92"));
        TxpFacultyEditForm *f = open(c.Key);
        ASSERT_TRUE(f);
        QString unit, rows;
        dataModule().GetStringFromSQL(unit, QStringLiteral("SELECT did FROM tmp_struct"));
        dataModule().GetStringFromSQL(rows, QStringLiteral("SELECT count(*) FROM tmptable92"));
        EXPECT_EQ(unit, QString::number(c.Key));
        // One row is expected for the new faculty as well: the result exists but carries no names,
        // which differs from the query not having run.
        EXPECT_EQ(rows, QStringLiteral("1"));
        // edtRetrainingPlan takes the person with inctraining set, 9201, and edtQualifyPlan the
        // one with profretraining set, 9202. The expected text comes from the database's own name
        // function, so its format is not repeated here.
        EXPECT_EQ(f->Unit.edtRetrainingPlan->text(),
                  c.Staff ? scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9201, 1)")) : QString())
            << c.Key;
        EXPECT_EQ(f->Unit.edtQualifyPlan->text(),
                  c.Staff ? scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9202, 1)")) : QString())
            << c.Key;
        // Filling the edits during the show must not count as a change by the user.
        EXPECT_FALSE(f->Modified);
        dropForms();
    }
}

// The save posts the faculty, writes the staff, then checks the rates, each
// in its turn.
TEST_F(FacultyForm, SavingWritesTheRecordAndTheStaffBeforeTheRateCheck)
{
    // The triggers fire once per statement, even when it touches no row, and note the table's
    // name. The serial n keeps the order in which the statements ran.
    sql(QStringLiteral(
        "CREATE TABLE test_save_log (n serial, what text);"
        "CREATE FUNCTION test_log_save() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN INSERT INTO test_save_log (what) VALUES (TG_TABLE_NAME); RETURN NULL; END $$;"
        "CREATE TRIGGER test_save_log AFTER INSERT OR UPDATE OR DELETE ON faculty FOR EACH STATEMENT "
        "EXECUTE FUNCTION test_log_save();"
        "CREATE TRIGGER test_save_log AFTER INSERT OR UPDATE OR DELETE ON faculty_personnel FOR EACH STATEMENT "
        "EXECUTE FUNCTION test_log_save();"));
    // Lists the logged tables in order, with runs of the same name folded into one: faculty,
    // faculty, faculty_personnel reads as "faculty,faculty_personnel". IS DISTINCT FROM keeps the
    // first entry, whose predecessor is null.
    auto written = [this] {
        return scalar(QStringLiteral(
            "SELECT string_agg(what, ',' ORDER BY n) FROM (SELECT n, what, lag(what) OVER (ORDER BY n) AS prev "
            "FROM test_save_log) l WHERE prev IS DISTINCT FROM what"));
    };
    TxpFacultyEditForm *f = open(9501);
    ASSERT_TRUE(f);
    f->edtName->setText(QStringLiteral("Инженерный факультет связи"));
    // The change is made on the temporary staff table and reaches faculty_personnel with the save.
    // Halving the rate of slot 9401 leaves its position with a sum of 50 instead of 100, which
    // brings up the rate message.
    f->PersonnelAssignmentFrame->AddPending(
        QStringLiteral("UPDATE tmp_faculty_personnel SET rate = 50 WHERE fpid = 9401"));
    QString atRateCheck;
    {
        ModalDriver boxes;
        boxes.then([&](QWidget *w) {
            // The log is read while the rate message is still open, so it shows what had been
            // written by the time of the check.
            atRateCheck = written();
            EXPECT_TRUE(ModalDriver::describe(w).text.startsWith(QStringLiteral("Должности, сумма ставок которых не целые")));
            w->close();
        });
        f->SaveButton->click();
        // Nothing pending means the rate message did appear; otherwise the checks inside the
        // action would have been skipped unnoticed.
        EXPECT_EQ(boxes.pending(), 0);
    }
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(atRateCheck, QStringLiteral("faculty,faculty_personnel"));
    // The same list after the save has ended: the faculty was not written again once the staff had
    // been.
    EXPECT_EQ(written(), QStringLiteral("faculty,faculty_personnel"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT rate FROM faculty_personnel WHERE fpid = 9401")), QStringLiteral("50"));
}

// The faculty and its staff are one save: a refused staff write takes the
// faculty's row back with it, and the form keeps both changes until its
// close box stores them.
TEST_F(FacultyForm, AStaffSaveThatFailsKeepsTheFormUnsavedUntilTheCloseBoxSavesIt)
{
    TxpFacultyEditForm *f = open(9501);
    ASSERT_TRUE(f);
    // The cursor is moved to the end first, so the typed text is appended to the loaded name and
    // gives "Инженерный факультет связи". The text goes in as typing, as a user would enter it.
    f->edtName->setFocus();
    QTest::keyClick(f->edtName, Qt::Key_End);
    xp::testing::typeText(f->edtName, QStringLiteral(" связи"));
    // The copied slot is the pending staff change: the faculty has two stored slots, 9401 and
    // 9402, and will have three once the save succeeds.
    copyStaffSlot(f, 9401);
    // The query joins the faculty's name and its number of slots, so one text covers both halves
    // of the save. After the refused save it must read as before, with the old name and 2; after
    // the close box has saved, the new name and 3. The last argument checks that the form still
    // holds the typed name.
    refusedStaffSaveThenCloseBox(
        f, QStringLiteral("faculty_personnel"),
        QStringLiteral("SELECT (SELECT faculty FROM faculty WHERE idfaculty = 9501) || '|' || "
                       "(SELECT count(*) FROM faculty_personnel WHERE facultyid = 9501)"),
        QStringLiteral("Инженерный факультет|2"), QStringLiteral("Инженерный факультет связи|3"),
        [f] { EXPECT_EQ(f->edtName->text(), QStringLiteral("Инженерный факультет связи")); });
}

} // namespace
