// The record form of a cathedra against the real data service: a new
// cathedra, loading, the superior picker, the checks, and the pages of its
// disciplines, military specialities and load values with what saving
// writes of them.

#include "OrgFormFixture.h"

#include "Field.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "OrgUnitPattern.h"
#include "personnel/PersonnelAssignmentFrameUnit.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpCathedraEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFrameUnit.h"
#include "TypeText.h"
#include "xpLookupFormUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTabWidget>

#include <set>

namespace {

using xp::testing::ModalDriver;

// Drives the cathedra edit form over a seeded PostgreSQL database and checks both what its widgets
// show and which rows a save leaves behind. A test gets its form from open, where id 0 means a new
// record, then edits widgets or takes a row in a lookup through pick, saves, and reads the tables
// back as one text. Edits to disciplines, specialities and load values wait in the form or its
// work table until the save, so many tests look at the database before and after it. Modal windows
// block the click that opens them, so their handling has to be queued on a ModalDriver before that
// click.
constexpr qint32 CathedraTestDivisionBit = 268435456;
// Units of different kinds share one id space: a faculty id stands bare, while divisions and
// cathedras carry a high bit. Division 9301 becomes 9301 + 268435456 = 268444757, and cathedra
// 9601 becomes 9601 + 536870912 = 536880513. The seed rows below contain these sums as literals,
// so renumbering 9301 or 9601 means recomputing them too.
constexpr qint32 CathedraTestCathedraBit = 536870912;

// Cathedra 9601 (code 06) below the faculty 9501 with the division 9302
// below it, a head slot "010" held by 9201, three bound disciplines (9703
// archived), two specialities (9901 with two current groups of three) and
// load values of two school years; 9602 is "Общеакадемическая" below the
// division 9301 and shares speciality 9901. Faculty 9502 is closed, 9503
// has no code. Deleting speciality links is counted per statement.
const char *const CathedraFixture =
    "INSERT INTO positions (pid, name, civil_or_military) VALUES (9101, 'Начальник кафедры', 1);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович'), "
    "(9202, 'Ершова', 'Ольга', 'Ивановна');"
    "INSERT INTO xp_personal_file (mid, workstatus, \"Position\") VALUES (9201, 'Работает', 9101), "
    "(9202, 'Работает', 9101);"
    "INSERT INTO teachers (mid, cid) VALUES (9201, -1), (9202, -1);"
    "INSERT INTO struct_divisions (sdid, divisionname, code, f_owner, status) VALUES "
    "(9301, 'Учебный отдел', '01', 0, 0), (9302, 'Лаборатория кафедры', '06.1', 536880513, 0);"
    "INSERT INTO faculty (idfaculty, faculty, subdivision_code, state, f_owner) VALUES "
    "(9501, 'Инженерный факультет', '05', 'Действующий', 0), (9502, 'Старый факультет', '08', 'Закрыт', 0), "
    "(9503, 'Факультет без кода', '', 'Действующий', 0);"
    "INSERT INTO cathedras (idcathedra, cathedra, subdivision_code, faculty, state, cathtype, "
    "subdivision_code_orgstaff) VALUES "
    "(9601, 'Кафедра связи', '06', 9501, 'Действующая', 0, '05'), "
    "(9602, 'Кафедра физики', '09', 268444757, 'Действующая', 1, '01');"
    "INSERT INTO cathedra_personnel (cpid, cid, positionid, mid, rate, code) VALUES (9401, 9601, 9101, 9201, 100, '010');"
    "INSERT INTO meta_course (id, name) VALUES (9801, 'Связь');"
    "INSERT INTO courses (cid, title, course_index, status, meta_course) VALUES "
    "(9701, 'Теория связи', 'Б1.1', 0, 9801), (9702, 'Радиотехника', 'Б1.2', NULL, NULL), "
    "(9703, 'Старая дисциплина', 'Б1.3', 1, NULL), (9704, 'Электроника', 'Б1.4', 0, NULL);"
    "INSERT INTO course2cathedra (cid, cathedraid) VALUES (9701, 9601), (9702, 9601), (9703, 9601);"
    "INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES "
    "(9961, '11.05.01', 'Радиоэлектронные системы');"
    "INSERT INTO edu_direction (edu_direct_id, dir_reg_num, \"Gen_GOS\", training_direct_id) VALUES "
    "(9951, 'ФГОС-1', '3++', 9961);"
    "INSERT INTO militaryprofession (mpid, shortname, edu_direct_id, status) VALUES "
    "(9901, 'ВС-01', 9951, 2), (9902, 'ВС-02', NULL, 2), (9903, 'ВС-03', NULL, 2), (9904, 'ВС-архив', NULL, 1);"
    "INSERT INTO qualif_demands (mpid, d_num) VALUES (9901, 'РУП-2'), (9901, 'РУП-1');"
    "INSERT INTO l_cath_milprof (l_cath_milprof, f_cathedras, f_militaryprofession) VALUES "
    "(9981, 9601, 9901), (9982, 9601, 9902), (9983, 9602, 9901);"
    "INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES "
    "(9071, '2025/2026', current_date - 30, current_date + 300), (9072, '2024/2025', current_date - 400, "
    "current_date - 31), (9074, '2000/2001', '2000-09-01', '2001-08-31');"
    "INSERT INTO groupname (gid, name, idcathedra, f_militaryprofession, yeargraduation) VALUES "
    "(9891, 'Г-1', 9601, 9901, 0), (9892, 'Г-2', 9601, 9901, 9071), (9893, 'Г-3', 9601, 9901, 9074), "
    "(9894, 'Г-4', 9602, 9901, 0);"
    "INSERT INTO c_loadnames (c_loadnames, name, loadkind, sorting, shift, valcount) VALUES "
    "(9011, 'Число ставок', 11, 1, 0, 0), (9012, 'Экзамены на группу', 12, 1, 0, 0);"
    "INSERT INTO c_loaddefaults (c_loadnames, valnum, step, default_load, minload, maxload) VALUES "
    "(9011, 1, 1, 5, 0, 50), (9012, 1, 1, 2, 0, 10);"
    "INSERT INTO f_loadvalues (c_loadnames, ownerid, school_year, valnum, load) VALUES "
    "(9011, 9601, 9071, 1, 7), (9011, 9601, 9072, 1, 6), (9012, 9602, 9072, 1, 9);"
    "CREATE TABLE test_milprof_deletes (n serial);"
    "CREATE FUNCTION test_count_milprof_deletes() RETURNS trigger LANGUAGE plpgsql AS "
    "$$ BEGIN INSERT INTO test_milprof_deletes DEFAULT VALUES; RETURN NULL; END $$;"
    "CREATE TRIGGER test_milprof_deletes AFTER DELETE ON l_cath_milprof FOR EACH STATEMENT "
    "EXECUTE FUNCTION test_count_milprof_deletes();";

// Adds to the shared form fixture what is particular to cathedras: opening the form, driving its
// pickers, and readers that turn lists and tables into sorted text, so that expectations do not
// depend on row order.
class CathedraForm : public org_form_tests::OrgFormTest
{
protected:
    // Runs before each test, so the fixed ids can be relied on everywhere. The seed also creates
    // the trigger that counts DELETE statements on l_cath_milprof.
    void SetUp() override
    {
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(CathedraFixture));
    }
    // Returns null once the failure is recorded, so callers check the pointer with ASSERT_TRUE
    // before using it. The pointer is borrowed: the owning reference sits in m_refs, and after
    // dropForms the tests open a new form instead of reusing the old pointer.
    TxpCathedraEditForm *open(qint32 id)
    {
        TxpEditFormRef f =
            CreateEditForm(QStringLiteral("cathedras"), QStringLiteral("idCathedra"), nullptr, QString(), id);
        // The factory chooses the form by table name, so this cast also checks that "cathedras"
        // leads to the cathedra form and not to another one.
        auto *form = qobject_cast<TxpCathedraEditForm *>(f.get());
        // ADD_FAILURE is used because the fatal ASSERT macros need a function returning void.
        if (!form) {
            ADD_FAILURE() << "no cathedra form";
            return nullptr;
        }
        // The raw pointer was taken before this move, since f no longer holds the form afterwards.
        m_refs.push_back(std::move(f));
        m_open.append(form);
        // A non-fatal check: the form is still returned when it could not be shown, and the test
        // goes on to report more.
        EXPECT_TRUE(form->ShowIfUnlocked());
        // The discipline list reloads while the pickers' drivers run: no busy window.
        form->CoursesFrame->DataSource()->ShowIndicator = false;
        return form;
    }
    // The ids a picker offers; Choose is located and taken (0: cancelled).
    std::set<qint64> pick(const std::function<void()> &Open, const char *KeyField, qint64 Choose, QString *Title)
    {
        std::set<qint64> offered;
        // Must exist before Open is called, because Open returns only after the picker has closed.
        // The step queued below runs while the picker is up.
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            // Leaves the lambda, not the test: on a wrong window the offered set stays empty and
            // the caller's comparison fails as well.
            ASSERT_TRUE(picker);
            if (Title)
                *Title = picker->windowTitle();
            // The rows are read before anything is chosen, so the returned set is complete for a
            // cancelled pick too.
            xp::MemTable *t = picker->DataSource()->MemTable();
            const int id = t->indexOfField(QString::fromLatin1(KeyField));
            for (int r = 0; r < t->recordCount(); ++r)
                offered.insert(t->value(r, id).toLongLong());
            // No seeded row has the id 0, which leaves it free to mean "look and cancel".
            if (Choose == 0) {
                picker->close();
                return;
            }
            // The select button takes the current row, so the row has to be located first. The
            // narrowing to 32 bits fits ids with a kind bit: 268444757 is below 2147483647.
            picker->DataSource()->LocateID(qint32(Choose));
            picker->SelectButtonClick();
        });
        Open();
        return offered;
    }
    // Finds the title column by its visible caption, because the position of the column is not
    // fixed here. The result is sorted by character code, which puts "Радиотехника" before "Теория
    // связи" and "Электроника" last.
    static QStringList courseTitles(TxpCathedraEditForm *f)
    {
        QStringList titles;
        xp::MemTable *t = f->CoursesFrame->DataSource()->MemTable();
        // The list keeps its captions as labels of its columns.
        int title = -1;
        for (int c = 0; c < t->fieldCount(); ++c)
            if (t->column(c).Caption() == QStringLiteral("Дисциплина РПД"))
                title = c;
        // Without this failure a renamed column would look like an empty list, and the test that
        // expects no disciplines would pass for the wrong reason.
        if (title < 0) {
            ADD_FAILURE() << "no column \"Дисциплина РПД\"";
            return titles;
        }
        for (int r = 0; r < t->recordCount(); ++r)
            titles << t->value(r, title).toString();
        titles.sort();
        return titles;
    }
    // The stored discipline ids of one cathedra in ascending order, "9701,9702,9703" for 9601 as
    // seeded. It reads the table and not the form, so pending changes do not appear in it.
    QString bound(qint32 cathedra)
    {
        return scalar(QStringLiteral("SELECT string_agg(cid::text, ',' ORDER BY cid) FROM course2cathedra WHERE "
                                     "cathedraid = %1")
                          .arg(cathedra));
    }
    // Lists speciality ids, not the keys of the link rows: 9601 starts as "9901,9902", while the
    // form's list of removed links holds 9981 and 9982.
    QString links(qint32 cathedra)
    {
        return scalar(QStringLiteral("SELECT string_agg(f_militaryprofession::text, ',' ORDER BY f_militaryprofession) "
                                     "FROM l_cath_milprof WHERE f_cathedras = %1")
                          .arg(cathedra));
    }
    // Covers every owner, so a save that touched the values of another cathedra would show. The
    // seed reads "9011:9601:9071=7 9011:9601:9072=6 9012:9602:9072=9", in the order figure, owner,
    // year, value. The cast to float8 keeps trailing zeros of a numeric out of the text.
    QString loadValues()
    {
        return scalar(QStringLiteral("SELECT string_agg(c_loadnames || ':' || ownerid || ':' || school_year || '=' || "
                                     "load::float8, ' ' ORDER BY c_loadnames, ownerid, school_year) FROM f_loadvalues"));
    }
    // Returns the cells of columns 2 to 8, so index 0 is column 2 and index 4 is column 6, the
    // number of current groups. The row must exist, as the node is used unchecked.
    static QStringList gridRow(TxpCathedraEditForm *f, int Row)
    {
        QStringList cells;
        TcxTreeListNode *node = f->GridMilitarySpecAndUP->Root()->getItem(Row);
        for (TcxTreeListColumn *c :
             {f->GridMilitarySpecAndUPColumn2, f->GridMilitarySpecAndUPColumn3, f->GridMilitarySpecAndUPColumn4,
              f->GridMilitarySpecAndUPColumn5, f->GridMilitarySpecAndUPColumn6, f->GridMilitarySpecAndUPColumn7,
              f->GridMilitarySpecAndUPColumn8})
            cells << node->getValue(c->ItemIndex()).toString();
        return cells;
    }
    // The editors are found by object name, for example "LoadEditor_9011_1". The result is null as
    // long as no school year is chosen, because the editors appear with the year; look one up
    // again after changing the year instead of keeping the pointer.
    static QDoubleSpinBox *loadSpin(TxpCathedraEditForm *f, qint32 Figure)
    {
        return f->findChild<QDoubleSpinBox *>(QStringLiteral("LoadEditor_%1_1").arg(Figure));
    }
    // Selects by the year's key and not by its position. A key missing from the box gives index
    // -1, which clears the choice.
    static void chooseYear(TxpCathedraEditForm *f, qint32 Year)
    {
        f->cbYears->setCurrentIndex(f->cbYears->findData(Year));
    }
};

TEST_F(CathedraForm, ANewCathedraIsActiveOfTypeCathedraWithoutTheSavedRecordsPages)
{
    TxpCathedraEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ClassName(), QStringLiteral("TxpCathedraEditForm"));
    QStringList captions;
    for (int i = 0; i < f->PageControl->count(); ++i)
        captions << f->PageControl->tabText(i);
    // Hidden tabs still count in a QTabWidget, so this list includes the four pages that the next
    // loop expects to be hidden. The blanks around some captions are part of the expected text.
    EXPECT_EQ(captions, (QStringList{" Главная ", "Подчинённые подразделения", " Воен. специальности и УП ",
                                     " Дисциплины ", "Дополнительная учебная работа", "Штат", " Файлы ",
                                     "Материально-технические средства"}));
    for (QWidget *page : {f->tsAddWork, f->tsFiles, f->tsEquipment, f->tsStaff})
        EXPECT_FALSE(tabShown(f, page)) << page->objectName().toStdString();
    EXPECT_TRUE(tabShown(f, f->tsCourses));
    // The casts give the list one element type, which the braces need for buttons and check boxes
    // together.
    for (QWidget *w : {static_cast<QWidget *>(f->CourseAddButton), static_cast<QWidget *>(f->CourseDelButton),
                       static_cast<QWidget *>(f->cbIsArchive), static_cast<QWidget *>(f->cbInModule)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f->Table->FieldByName(u"State")->AsString(), QStringLiteral("Действующая"));
    EXPECT_EQ(f->Table->FieldByName(u"Type")->AsString(), QStringLiteral("Кафедра"));
    EXPECT_TRUE(f->chbAllowPlans->Checked());
    EXPECT_TRUE(f->chbAllowUmk->Checked());
    EXPECT_EQ(f->GridMilitarySpecAndUP->Root()->GetCount(), 0);
    EXPECT_EQ(f->cbYears->currentIndex(), -1);

    f->edtName->setText(QStringLiteral("Кафедра тактики"));
    // The common box makes a superior unnecessary. Without it this save would stop with the demand
    // for a superior unit.
    f->ckCommon->setChecked(true);
    EXPECT_EQ(save(f), QStringList());
    ASSERT_TRUE(f->LastSaveOK);
    // The form was opened with 0, so its ID is read only after the save has put the new key there.
    const qint32 id = qint32(xp::varToInt64(f->ID));
    ASSERT_GT(id, 0);
    // The faculty is 0 because no superior was picked, and cathtype 1 comes from the common box.
    // In SQL a NULL in a concatenation makes the whole text NULL, so this comparison also proves
    // that none of these columns was left empty.
    EXPECT_EQ(scalar(QStringLiteral("SELECT cathedra || '|' || state || '|' || \"Type\" || '|' || cathtype || '|' || "
                                    "faculty || '|' || allow_plans || '|' || fictive FROM cathedras WHERE idcathedra = %1")
                         .arg(id)),
              QStringLiteral("Кафедра тактики|Действующая|Кафедра|1|0|true|false"));
}

// Each case passes the checks of the cases before it and fails at the next one. The first case
// lacks a name and a superior and has a taken code, yet only the missing name is reported.
TEST_F(CathedraForm, TheChecksRunInOrderAndTheFirstFailureWins)
{
    struct Case
    {
        const char *Name;
        bool Common;
        const char *Code;
        const char *Box;
    };
    // The three codes belong to one unit of each kind: 01 to division 9301, 05 to faculty 9501 and
    // 09 to cathedra 9602. A code therefore has to be unique across the three tables, not just
    // among cathedras.
    const Case cases[] = {
        {"", false, "01", "Внимание: Укажите кафедру."},
        {"Кафедра тактики", false, "01", "Внимание: Укажите вышестоящее подразделение."},
        {"Кафедра тактики", true, "01",
         "Информация: Код подразделения 01 уже присвоен структурному подразделению \"Учебный отдел\""},
        {"Кафедра тактики", true, "05", "Информация: Код подразделения 05 уже присвоен факультету \"Инженерный факультет\""},
        {"Кафедра тактики", true, "09", "Информация: Код подразделения 09 уже присвоен кафедре \"Кафедра физики\""},
    };
    const QString before = scalar(QStringLiteral("SELECT count(*) FROM cathedras"));
    for (const Case &c : cases) {
        TxpCathedraEditForm *f = open(0);
        ASSERT_TRUE(f);
        f->edtName->setText(QString::fromUtf8(c.Name));
        f->ckCommon->setChecked(c.Common);
        f->edtSubdivisionCode->setText(QString::fromUtf8(c.Code));
        EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{QString::fromUtf8(c.Box)}) << c.Code;
        EXPECT_FALSE(f->LastSaveOK);
        EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
        // Every case starts from a fresh new record, so nothing entered for one case can satisfy a
        // check in the next.
        dropForms();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM cathedras")), before);
    // Its own code is no conflict.
    TxpCathedraEditForm *f = open(9601);
    // Cathedra 9601 is saved with its stored code 06, which the search for a conflict would find
    // if it did not leave out the record itself.
    ASSERT_TRUE(f);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_TRUE(f->LastSaveOK);
}

TEST_F(CathedraForm, LoadFillsThePagesAndClaimsTheFilesFolder)
{
    // Only the exact folder of a cathedra yields its id. A file inside the folder or the folder of
    // another kind of unit gives 0.
    EXPECT_EQ(TxpCathedraEditForm::MatchRecordPath(QStringLiteral("cathedra\\9601\\")), 9601);
    EXPECT_EQ(TxpCathedraEditForm::MatchRecordPath(QStringLiteral("cathedra\\9601\\doc.pdf")), 0);
    EXPECT_EQ(TxpCathedraEditForm::MatchRecordPath(QStringLiteral("StructDivisions\\9601\\")), 0);

    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // The same four pages are hidden for a new cathedra; they need a stored record.
    for (QWidget *page : {f->tsAddWork, f->tsFiles, f->tsEquipment, f->tsStaff})
        EXPECT_TRUE(tabShown(f, page)) << page->objectName().toStdString();
    EXPECT_TRUE(f->CourseAddButton->isEnabled());
    // The superior is a faculty, so its id has no kind bit. A division would come back as in the
    // picker test, with 268435456 added.
    EXPECT_EQ(f->SuperiorId(), 9501);
    EXPECT_EQ(f->SuperiorCode(), QStringLiteral("05"));
    xp::TOrgUnitPattern &u = f->Unit;
    // Division 9302 names its owner as 536880513, which is 9601 with the cathedra bit; a search
    // for the bare 9601 would find nothing.
    ASSERT_EQ(u.GridDepartments->Root()->GetCount(), 1);
    EXPECT_EQ(u.GridDepartments->Root()->getItem(0)->getValue(u.DepartmentTitleColumn->ItemIndex()).toString(),
              QStringLiteral("Лаборатория кафедры"));
    // The cathedra's own staff first in the head list.
    EXPECT_EQ(listRows(f->edtChief, "mid", "ФИО").value(0).section(u'|', 0, 0), QStringLiteral("9201"));
    // The owner list holds divisions and faculties only.
    const QStringList owners = listRows(f->edtOwner, "ID", "NAME");
    EXPECT_TRUE(owners.contains(QStringLiteral("9501|Инженерный факультет")));
    EXPECT_FALSE(owners.contains(QString::number(9602 | CathedraTestCathedraBit) + QStringLiteral("|Кафедра физики")));
    // Nothing chosen on the load pages, the five kinds on their pages.
    EXPECT_EQ(f->cbYears->currentIndex(), -1);
    // The three seeded school years are listed, the one that ended in 2001 included.
    EXPECT_EQ(f->cbYears->count(), 3);
    // The tags run on from 11 and match the loadkind of the seeded figures: 9011 has kind 11 and
    // belongs on the first page, 9012 has kind 12 and belongs on the second.
    for (size_t i = 0; i < f->tsLoad.size(); ++i)
        EXPECT_EQ(f->tsLoad[i]->property("Tag").toInt(), int(11 + i));
    // The editors are built for a chosen year, so there is none yet.
    EXPECT_EQ(loadSpin(f, 9011), nullptr);

    // Save fills an empty head from the slot "010".
    EXPECT_EQ(save(f), QStringList());
    // The seed leaves "Chief" unset, so 9201 can only come from the staff row in the slot "010".
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"Chief\" FROM cathedras WHERE idcathedra = 9601")), QStringLiteral("9201"));
}

// The two modes use different lists with different key fields: "idfaculty" holds bare faculty ids,
// and "id" holds ids with the kind bit. The first pick is cancelled, so the form still has its
// loaded superior when the common box is ticked.
TEST_F(CathedraForm, TheSuperiorPickerDependsOnTheCommonBox)
{
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    QString title;
    // Not common: active faculties with a code.
    EXPECT_EQ(pick([&] { f->edtTopDivision->ButtonClick(); }, "idfaculty", 0, &title), (std::set<qint64>{9501}));
    // The title shows which of the two lists was opened, as faculty 9501 appears in both.
    EXPECT_EQ(title, QStringLiteral("Выберите факультет"));
    // Common: divisions and faculties, nothing inside a cathedra.
    f->ckCommon->setChecked(true);
    const std::set<qint64> offered =
        pick([&] { f->edtTopDivision->ButtonClick(); }, "id", 9301 | CathedraTestDivisionBit, &title);
    EXPECT_EQ(title, QStringLiteral("Выберите подразделение"));
    // Division 9302 is missing because it lies below cathedra 9601, and taking it would make the
    // tree circular. Closed 9502 and 9503 without a code are not offered here either.
    EXPECT_EQ(offered, (std::set<qint64>{qint64(9301 | CathedraTestDivisionBit), 9501}));
    EXPECT_EQ(f->SuperiorId(), 9301 | CathedraTestDivisionBit);
    EXPECT_EQ(f->SuperiorCode(), QStringLiteral("01"));
    EXPECT_EQ(save(f), QStringList());
    // All three columns follow the pick together: the superior's id with its bit, its code 01, and
    // type 1 for a common cathedra. Before the save they were 9501, 05 and 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT faculty || '|' || subdivision_code_orgstaff || '|' || cathtype FROM "
                                    "cathedras WHERE idcathedra = 9601")),
              QString::number(9301 | CathedraTestDivisionBit) + QStringLiteral("|01|1"));
}

TEST_F(CathedraForm, TheRetrainingPageShowsPlansWithoutChangingTheRecord)
{
    // 9201 is on the staff and trains this year; 9202 retrains but is not on it.
    sql(QStringLiteral("INSERT INTO xp_teacher_edu (mid, dateedubegin, dateedu, inctraining, profretraining) VALUES "
                       "(9201, make_date(extract(year FROM current_date)::int, 2, 1), "
                       "make_date(extract(year FROM current_date)::int, 3, 1), 1, 0), "
                       "(9202, make_date(extract(year FROM current_date)::int, 2, 1), "
                       "make_date(extract(year FROM current_date)::int, 3, 1), 0, 1)"));
    // The course dates were built from the database's current year, so the plans count as this
    // year's whenever the test runs.
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // Emptied first, so that the text checked below must come from entering the page and not from
    // the loading of the form.
    f->Unit.edtRetrainingPlan->clear();
    f->PageControl->setCurrentWidget(f->tsAddWork);
    EXPECT_TRUE(f->cbYears->isEnabled());
    f->AddWorkPC->setCurrentWidget(f->tsRetraining);
    // The school year box is shared by the subpages and is switched off while the retraining page
    // is in front.
    EXPECT_FALSE(f->cbYears->isEnabled());
    // Beside the retraining label: qualify_plan of the cathedra's own staff.
    EXPECT_EQ(f->Unit.edtRetrainingPlan->text(), scalar(QStringLiteral("SELECT xp_f_get_mid_fio(9201, 1)")));
    // The only person with profretraining set is 9202, who has no staff row in 9601, so this field
    // stays empty.
    EXPECT_EQ(f->Unit.edtQualifyPlan->text(), QString());
    // Filling the two plan fields changes editors of the form by code, and that must not count as
    // an edit, or closing would ask about saving.
    EXPECT_FALSE(f->Modified);
    {
        // A question here would fail the test.
        ModalDriver none;
        f->close();
        EXPECT_TRUE(none.seen().isEmpty());
    }
    EXPECT_FALSE(f->isVisible());
}

// "Чтение" leaves the record and every editing control of the discipline,
// speciality and superior pages off; full rights turn them on.
TEST_F(CathedraForm, ReadOnlyRightsLeaveTheDisciplineButtonsAndFiltersOff)
{
    // Adds the section row only when there is none yet, so a database that already has it does not
    // get a duplicate.
    sql(QStringLiteral("INSERT INTO xp_access_rasdel (name, parent, tablename) SELECT 'Кафедры', 2, 'cathedras' "
                       "WHERE NOT EXISTS (SELECT 1 FROM xp_access_rasdel WHERE parent = 2 AND tablename = 'cathedras')"));
    for (const char *level : {"Чтение", "Полный"}) {
        // Set before the form is opened, so each pass opens the cathedra under its own level.
        m_access.Fallback = QString::fromUtf8(level);
        const bool editable = m_access.Fallback == QStringLiteral("Полный");
        TxpCathedraEditForm *f = open(9601);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->ReadOnly, !editable) << level;
        EXPECT_EQ(f->SaveButton->isVisible(), editable) << level;
        for (QWidget *w : {static_cast<QWidget *>(f->CourseAddButton), static_cast<QWidget *>(f->CourseDelButton),
                           static_cast<QWidget *>(f->cbIsArchive), static_cast<QWidget *>(f->cbInModule),
                           static_cast<QWidget *>(f->CoursesFrame->AddButton),
                           static_cast<QWidget *>(f->CoursesFrame->DeleteButton),
                           static_cast<QWidget *>(f->MilitaryProfAdd_AdvGlowButton),
                           static_cast<QWidget *>(f->MilitaryProfDel_AdvGlowButton),
                           static_cast<QWidget *>(f->edtTopDivision)})
            EXPECT_EQ(w->isEnabled(), editable) << level << " " << w->objectName().toStdString();
        // The next pass opens the same cathedra again, so the form of this one goes first.
        dropForms();
    }
    // A new cathedra keeps them off even with full rights: nothing to bind yet.
    TxpCathedraEditForm *n = open(0);
    ASSERT_TRUE(n);
    // The loop ended with "Полный", and that level still applies here. Reordering the levels would
    // make this form read-only and change what the lines below prove.
    EXPECT_FALSE(n->ReadOnly);
    EXPECT_FALSE(n->CourseAddButton->isEnabled());
    EXPECT_FALSE(n->cbInModule->isEnabled());
}

// Taking the cathedra out of the methodical room or the plans asks first
// when it has entries there: the room first, then the plans; "Нет" saves
// nothing.
TEST_F(CathedraForm, SwitchingAListOffAsksAboutTheRoomThenThePlans)
{
    // Both entries refer to the cathedra by its id with the kind bit, 536880513. With the bare
    // 9601 they would not belong to it and no question would come.
    sql(QStringLiteral("INSERT INTO xp_access_rasdel (name, parent, tablename) SELECT 'Кафедры', 2, 'cathedras' "
                       "WHERE NOT EXISTS (SELECT 1 FROM xp_access_rasdel WHERE parent = 2 AND tablename = 'cathedras');"
                       "INSERT INTO methodical_room (mr_name, idfaculty) VALUES ('Пособие', %1);"
                       "INSERT INTO individual_plans (school_year, mid, depid) VALUES (2025, 9201, %1);")
            .arg(9601 | CathedraTestCathedraBit));
    const QString room = QStringLiteral("Подтверждение: Имеются вложения. Все равно продолжить?");
    const QString plans = QStringLiteral(
        "Подтверждение: Имеются сформированные индивидуальные планы преподавателей. Все равно продолжить?");
    // Keeps its placeholder so that the same query serves cathedra 9601 and, at the end, 9602.
    const QString stored = QStringLiteral("SELECT allow_umk || '|' || allow_plans FROM cathedras WHERE idcathedra = %1");
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // A click on a disabled check box does nothing, so this is settled before the clicks.
    ASSERT_TRUE(f->chbAllowUmk->isEnabled());
    // Both boxes are on when loaded, so one click each takes the cathedra out of both lists.
    f->chbAllowUmk->click();
    f->chbAllowPlans->click();
    ASSERT_FALSE(f->chbAllowUmk->Checked());
    // The answer "Нет" to the first question ends the save, so the question about the plans does
    // not appear.
    EXPECT_EQ(save(f, {"Нет"}), QStringList{room});
    EXPECT_FALSE(f->LastSaveOK);
    // The earlier attempt is not remembered: every save asks from the beginning, and a refusal at
    // the second question still stops everything.
    EXPECT_EQ(save(f, {"Да", "Нет"}), (QStringList{room, plans}));
    EXPECT_FALSE(f->LastSaveOK);
    // Read after both refused saves and before the accepted one, to show that neither wrote a part
    // of the record.
    EXPECT_EQ(scalar(stored.arg(9601)), QStringLiteral("true|true"));
    EXPECT_EQ(save(f, {"Да", "Да"}), (QStringList{room, plans}));
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(stored.arg(9601)), QStringLiteral("false|false"));
    dropForms();

    // A cathedra without entries is taken out without a question.
    TxpCathedraEditForm *g = open(9602);
    ASSERT_TRUE(g);
    g->chbAllowUmk->click();
    g->chbAllowPlans->click();
    EXPECT_EQ(save(g), QStringList());
    EXPECT_TRUE(g->LastSaveOK);
    EXPECT_EQ(scalar(stored.arg(9602)), QStringLiteral("false|false"));
}

// The save writes the record, the staff, the load values, the specialities
// and binds the disciplines, each step in its turn and all in one
// transaction; the rate check shows once all of it is stored.
TEST_F(CathedraForm, SavingRunsItsStepsInOrder)
{
    // Statement triggers fire once for each statement, even when it touches no row, and the serial
    // number keeps the order. The log therefore shows which steps ran, not how many rows they
    // changed.
    sql(QStringLiteral(
        "CREATE TABLE test_save_log (n serial, what text);"
        "CREATE FUNCTION test_log_save() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN INSERT INTO test_save_log (what) VALUES (TG_TABLE_NAME); RETURN NULL; END $$;"
        "CREATE TRIGGER test_save_log AFTER INSERT OR UPDATE OR DELETE ON cathedras FOR EACH STATEMENT "
        "EXECUTE FUNCTION test_log_save();"
        "CREATE TRIGGER test_save_log AFTER INSERT OR UPDATE OR DELETE ON cathedra_personnel FOR EACH STATEMENT "
        "EXECUTE FUNCTION test_log_save();"
        "CREATE TRIGGER test_save_log AFTER INSERT OR UPDATE OR DELETE ON f_loadvalues FOR EACH STATEMENT "
        "EXECUTE FUNCTION test_log_save();"
        "CREATE TRIGGER test_save_log AFTER INSERT OR UPDATE OR DELETE ON l_cath_milprof FOR EACH STATEMENT "
        "EXECUTE FUNCTION test_log_save();"
        "CREATE TRIGGER test_save_log AFTER INSERT OR UPDATE OR DELETE ON course2cathedra FOR EACH STATEMENT "
        "EXECUTE FUNCTION test_log_save();"));
    // The tables written so far, each run of one table once.
    auto written = [this] {
        // Drops a row whose predecessor names the same table: two statements on cathedras followed
        // by one on cathedra_personnel read "cathedras,cathedra_personnel". A table written again
        // after another one appears twice, so mixed-up steps show. IS DISTINCT FROM keeps the
        // first row, whose predecessor is NULL.
        return scalar(QStringLiteral(
            "SELECT string_agg(what, ',' ORDER BY n) FROM (SELECT n, what, lag(what) OVER (ORDER BY n) AS prev "
            "FROM test_save_log) l WHERE prev IS DISTINCT FROM what"));
    };
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    f->edtName->setText(QStringLiteral("Кафедра связи и АСУ"));
    // A staff change that leaves a half rate.
    f->PersonnelAssignmentFrame->AddPending(
        QStringLiteral("UPDATE tmp_cathedra_personnel SET rate = 50 WHERE cpid = 9401"));
    // The year comes first because the load editors exist only after it is chosen.
    chooseYear(f, 9071);
    QDoubleSpinBox *spin = loadSpin(f, 9011);
    ASSERT_TRUE(spin);
    // The stored value is 7, so 8 gives the load step something to write. Each of the five steps
    // is given a change in this way.
    spin->setValue(8);
    // The speciality 9902 deleted.
    f->GridMilitarySpecAndUP->SetFocusedNode(f->GridMilitarySpecAndUP->Root()->getItem(1));
    f->MilitaryProfDel_AdvGlowButton->click();
    // Disciplines are only noted in the form at this point; the insert into course2cathedra
    // belongs to the save.
    pick([&] { f->CourseAddButton->click(); }, "cid", 9704, nullptr);
    ASSERT_EQ(f->AddedCourseIds, QStringLiteral("9704"));
    // Empties the log after the preparations, so that only statements of the save are counted.
    sql(QStringLiteral("TRUNCATE test_save_log"));

    QString atRateCheck;
    {
        // The save button is clicked directly, because the step has to read the log while the box
        // is still open.
        ModalDriver boxes;
        boxes.then([&](QWidget *w) {
            // Read inside the box and compared again after the save. Equal texts mean that the
            // five steps were done before the box came up and that none of them wrote afterwards.
            atRateCheck = written();
            EXPECT_TRUE(ModalDriver::describe(w).text.startsWith(QStringLiteral("Должности, сумма ставок которых не целые")));
            ModalDriver::describe(w).widget->close();
        });
        f->SaveButton->click();
        // A step still pending would mean that the rate check never appeared.
        EXPECT_EQ(boxes.pending(), 0);
    }
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(atRateCheck, QStringLiteral("cathedras,cathedra_personnel,f_loadvalues,l_cath_milprof,course2cathedra"));
    EXPECT_EQ(written(), QStringLiteral("cathedras,cathedra_personnel,f_loadvalues,l_cath_milprof,course2cathedra"));
    EXPECT_EQ(links(9601), QStringLiteral("9901"));
    EXPECT_EQ(bound(9601), QStringLiteral("9701,9702,9703,9704"));
}

// Takes the items of the first list out of the second and keeps the second list's order. The order
// within the first list does not matter.
TEST_F(CathedraForm, IdListsAreSubtractedItemByItem)
{
    EXPECT_EQ(TxpCathedraEditForm::SubtractIdList(QStringLiteral("1,2"), QStringLiteral("2,3,1")), QStringLiteral("3"));
    EXPECT_EQ(TxpCathedraEditForm::SubtractIdList(QString(), QStringLiteral("4,5")), QStringLiteral("4,5"));
    // The case that plain text replacement would get wrong: removing 12 must leave 1 and 21 whole
    // and no stray comma behind.
    EXPECT_EQ(TxpCathedraEditForm::SubtractIdList(QStringLiteral("12"), QStringLiteral("1,12,21")), QStringLiteral("1,21"));
    EXPECT_EQ(TxpCathedraEditForm::SubtractIdList(QStringLiteral("7"), QStringLiteral("7")), QString());
}

TEST_F(CathedraForm, BindingAndUnbindingDisciplinesIsWrittenOnSave)
{
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // The archived 9703 is bound but hidden until the archive box is ticked. The NULL status of
    // 9702 counts as active.
    EXPECT_EQ(courseTitles(f), (QStringList{"Радиотехника", "Теория связи"}));
    f->cbIsArchive->setChecked(true);
    EXPECT_EQ(courseTitles(f), (QStringList{"Радиотехника", "Старая дисциплина", "Теория связи"}));
    // Switched off again so that the lists compared below are without the archived discipline.
    f->cbIsArchive->setChecked(false);

    // The picker offers the active disciplines not bound here.
    EXPECT_EQ(pick([&] { f->CourseAddButton->click(); }, "cid", 9704, nullptr), (std::set<qint64>{9704}));
    // Choosing a discipline only notes its id in this list. The grid shows it at once, although
    // the database does not have it yet.
    EXPECT_EQ(f->AddedCourseIds, QStringLiteral("9704"));
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(courseTitles(f), (QStringList{"Радиотехника", "Теория связи", "Электроника"}));

    // Unbinding acts on the current row, so the row is located before the click.
    f->CoursesFrame->DataSource()->LocateID(9701);
    {
        ModalDriver boxes;
        // The answer has to be queued before the click, which does not return until the question
        // is closed.
        boxes.press(QStringLiteral("Да"));
        f->CourseDelButton->click();
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].text,
                  QStringLiteral("Выбранные дисциплины РПД будут отвязаны от текущей кафедры. Продолжить?"));
    }
    EXPECT_EQ(f->RemovedCourseIds, QStringLiteral("9701"));
    EXPECT_EQ(courseTitles(f), (QStringList{"Радиотехника", "Электроника"}));
    // Still the seeded binding: 9701 is present and 9704 absent, although the grid already shows
    // the opposite.
    EXPECT_EQ(bound(9601), QStringLiteral("9701,9702,9703"));
    EXPECT_EQ(save(f), QStringList());
    // The archived 9703 keeps its binding, although the grid did not show it at the time of the
    // save.
    EXPECT_EQ(bound(9601), QStringLiteral("9702,9703,9704"));
}

TEST_F(CathedraForm, BindingThenUnbindingLeavesTheBindingsAndUnbindingThenBindingKeepsOne)
{
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // First round: 9704, which the database does not know as bound, is added and taken out again
    // before any save.
    pick([&] { f->CourseAddButton->click(); }, "cid", 9704, nullptr);
    f->CoursesFrame->DataSource()->LocateID(9704);
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        f->CourseDelButton->click();
    }
    // Unbinding withdraws the pending addition, but the id also enters the removed list, as the
    // check further down shows.
    EXPECT_EQ(f->AddedCourseIds, QString());
    // The stored 9702 unbound, then offered and bound again.
    f->CoursesFrame->DataSource()->LocateID(9702);
    {
        ModalDriver boxes;
        boxes.press(QStringLiteral("Да"));
        f->CourseDelButton->click();
    }
    EXPECT_EQ(pick([&] { f->CourseAddButton->click(); }, "cid", 9702, nullptr), (std::set<qint64>{9702, 9704}));
    // Only the never stored 9704 stays listed as unbound.
    EXPECT_EQ(f->RemovedCourseIds, QStringLiteral("9704"));
    // The id 9702 counts as added although its row is still stored, because binding it again took
    // it out of the removed list. The save therefore has to cope with an added id that already
    // exists.
    EXPECT_EQ(f->AddedCourseIds, QStringLiteral("9702"));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(bound(9601), QStringLiteral("9701,9702,9703"));
    // Counts the rows themselves, to show that storing the added 9702 did not make a second
    // binding.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM course2cathedra WHERE cathedraid = 9601 AND cid = 9702")),
              QStringLiteral("1"));
}

// With no current row the form gives a notice and does not ask for confirmation, so exactly one
// box appears.
TEST_F(CathedraForm, UnbindingFromAnEmptyListSaysNoDisciplineIsChosen)
{
    TxpCathedraEditForm *f = open(9602);
    ASSERT_TRUE(f);
    EXPECT_TRUE(courseTitles(f).isEmpty());
    ModalDriver boxes;
    boxes.press(QStringLiteral("Ок"));
    f->CourseDelButton->click();
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Не выбрана дисциплина РПД."));
}

TEST_F(CathedraForm, TheSpecialityGridShowsTheLinksWithTheirDemandsAndCurrentGroups)
{
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->GridMilitarySpecAndUP->Root()->GetCount(), 2);
    // The demands are sorted by text although РУП-2 was inserted first. The group count is 2: Г-1
    // has no graduation year and Г-2 graduates in the current one, while Г-3 left in 2001 and Г-4
    // belongs to 9602. The last cell names both cathedras linked to 9901.
    EXPECT_EQ(gridRow(f, 0), (QStringList{"ВС-01", "ФГОС-1", "РУП-1, РУП-2", "3++", "2", "11.05.01 Радиоэлектронные системы",
                                          "Кафедра связи, Кафедра физики"}));
    EXPECT_EQ(gridRow(f, 1).value(0), QStringLiteral("ВС-02"));
    // A speciality without groups shows 0 and not an empty cell.
    EXPECT_EQ(gridRow(f, 1).value(4), QStringLiteral("0"));
    // Filling the grid on loading must not count as a change of the specialities.
    EXPECT_EQ(f->MilitarySpecModified, 0);
}

TEST_F(CathedraForm, ASpecialityAddedAndDeletedBeforeSavingWritesNothing)
{
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // Specialities 9901 and 9902 are already linked here and 9904 has the archive status, which
    // leaves 9903.
    EXPECT_EQ(pick([&] { f->MilitaryProfAdd_AdvGlowButton->click(); }, "mpid", 9903, nullptr),
              (std::set<qint64>{9903}));
    ASSERT_EQ(f->GridMilitarySpecAndUP->Root()->GetCount(), 3);
    // A new speciality is appended, so with two stored rows it has index 2. This node is gone
    // after the deletion below and must not be used later.
    TcxTreeListNode *added = f->GridMilitarySpecAndUP->Root()->getItem(2);
    EXPECT_EQ(added->getValue(f->GridMilitarySpecAndUPColumn2->ItemIndex()).toString(), QStringLiteral("ВС-03"));
    EXPECT_EQ(added->getValue(f->GridMilitarySpecAndUPColumn6->ItemIndex()).toInt(), 0);
    EXPECT_EQ(f->MilitarySpecModified, 1);
    EXPECT_TRUE(f->Modified);
    f->GridMilitarySpecAndUP->SetFocusedNode(added);
    f->MilitaryProfDel_AdvGlowButton->click();
    EXPECT_EQ(f->GridMilitarySpecAndUP->Root()->GetCount(), 2);
    // The added row has no stored link, so there is no key to note for deletion. This differs from
    // the disciplines, where an unbound new id stays in the removed list.
    EXPECT_EQ(f->RemovedMilProfIds, QString());
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(links(9601), QStringLiteral("9901,9902"));
    // The trigger counts statements even if they delete nothing, so 0 means that no DELETE was
    // sent at all.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM test_milprof_deletes")), QStringLiteral("0"));
}

TEST_F(CathedraForm, TwoDeletedStoredSpecialitiesGoInOneDeleteAndAnAddedOneIsLinked)
{
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    for (int i = 0; i < 2; ++i) {
        // Index 0 is right both times: after the first deletion the second speciality moves up
        // into its place.
        f->GridMilitarySpecAndUP->SetFocusedNode(f->GridMilitarySpecAndUP->Root()->getItem(0));
        f->MilitaryProfDel_AdvGlowButton->click();
    }
    // The list holds keys of link rows and begins with a comma, which whoever builds SQL from it
    // has to allow for.
    EXPECT_EQ(f->RemovedMilProfIds, QStringLiteral(",9981,9982"));
    pick([&] { f->MilitaryProfAdd_AdvGlowButton->click(); }, "mpid", 9903, nullptr);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(links(9601), QStringLiteral("9903"));
    // Cathedra 9602 shares speciality 9901 through its own link 9983. Deleting by link key leaves
    // that one alone; deleting by speciality id would not.
    EXPECT_EQ(links(9602), QStringLiteral("9901"));
    // Both keys went in a single statement. A delete per row would give 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM test_milprof_deletes")), QStringLiteral("1"));
}

TEST_F(CathedraForm, LoadValuesOfTwoSchoolYearsAreStoredAndUntouchedOnesStay)
{
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    chooseYear(f, 9071);
    ASSERT_TRUE(loadSpin(f, 9011));
    EXPECT_EQ(loadSpin(f, 9011)->value(), 7);
    // Cathedra 9601 has no stored value of 9012 for this year, so the editor shows the seeded
    // default of 2. The 9 in the table belongs to cathedra 9602 and another year.
    EXPECT_EQ(loadSpin(f, 9012)->value(), 2);
    loadSpin(f, 9011)->setValue(8);
    EXPECT_TRUE(f->Modified);
    // Changing the year collects the edits of the year being left. Without that step the 8 would
    // be lost when the editors are filled for the new year.
    chooseYear(f, 9072);
    EXPECT_EQ(f->LoadChanged, 1);
    EXPECT_EQ(loadSpin(f, 9011)->value(), 6);
    // This edit is collected by the next change of year, just as the first one was.
    loadSpin(f, 9012)->setValue(4);
    // Back to the first year: the collected value shows.
    chooseYear(f, 9071);
    EXPECT_EQ(loadSpin(f, 9011)->value(), 8);
    EXPECT_EQ(save(f), QStringList());
    // The default 2 that was shown for 9012 in the first year is not stored, since there is no
    // entry 9012:9601:9071. Only the two edited values differ from the seed, and the value of 9602
    // stays.
    EXPECT_EQ(loadValues(), QStringLiteral("9011:9601:9071=8 9011:9601:9072=6 9012:9601:9072=4 9012:9602:9072=9"));
    QString gone;
    // A successful save removes the work table, so nothing collected can reach a later save.
    dm().GetStringFromSQL(gone, QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = '_tmp_loadvalues'"));
    EXPECT_EQ(gone, QStringLiteral("0"));
}

TEST_F(CathedraForm, WithoutASchoolYearSavingLeavesTheLoadValues)
{
    // Taken before the form is opened, so that a write during loading would be noticed too.
    const QString before = loadValues();
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    // An unrelated change gives the save something to write, which proves that it ran while the
    // load values stayed.
    f->edtShortName->setText(QStringLiteral("КС"));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(loadValues(), before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT \"ShortName\" FROM cathedras WHERE idcathedra = 9601")), QStringLiteral("КС"));
}

TEST_F(CathedraForm, TheLoadWorkTableStartsEmptyOnEveryOpening)
{
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    chooseYear(f, 9071);
    loadSpin(f, 9011)->setValue(9);
    // Leaving the year is what moves the edited 9 into the work table; until then it lives in the
    // editor alone.
    chooseYear(f, 9072);
    QString rows;
    dm().GetStringFromSQL(rows, QStringLiteral("SELECT count(*) FROM _tmp_loadvalues"));
    // One row, although two figures have an editor for the year: the untouched figure is not
    // collected.
    EXPECT_EQ(rows, QStringLiteral("1"));
    // The form is dropped without saving, so the collected row must not outlive it.
    dropForms();
    TxpCathedraEditForm *g = open(9601);
    ASSERT_TRUE(g);
    dm().GetStringFromSQL(rows, QStringLiteral("SELECT count(*) FROM _tmp_loadvalues"));
    EXPECT_EQ(rows, QStringLiteral("0"));
    chooseYear(g, 9071);
    // The stored 7 shows and not the abandoned 9.
    EXPECT_EQ(loadSpin(g, 9011)->value(), 7);
    dropForms();
    // A new cathedra prepares the work table as well, so its load pages do not depend on an
    // earlier form.
    TxpCathedraEditForm *h = open(0);
    ASSERT_TRUE(h);
    dm().GetStringFromSQL(rows, QStringLiteral("SELECT count(*) FROM _tmp_loadvalues"));
    EXPECT_EQ(rows, QStringLiteral("0"));
}

// A step after the load values that fails takes them back with the rest of
// the save and leaves the form open with its work table: the year can
// change and the next save stores the values.
TEST_F(CathedraForm, AFailedSaveKeepsTheLoadWorkTableForTheNextOne)
{
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    chooseYear(f, 9071);
    ASSERT_TRUE(loadSpin(f, 9011));
    loadSpin(f, 9011)->setValue(8);
    // Binding a discipline comes after the load values in the save, so refusing its insert makes
    // the save fail once the load values have been written.
    pick([&] { f->CourseAddButton->click(); }, "cid", 9704, nullptr);
    {
        // Refuses inserts as long as it lives. The inner block ends its life before the second
        // save, which has to succeed.
        const xp::testing::RefusingTrigger refuse(db(), QStringLiteral("course2cathedra"), QStringLiteral("INSERT"),
                                                  QStringLiteral("привязка отклонена"));
        // No message box is expected here: the error goes through the recorded dialog calls, which
        // are read below.
        EXPECT_EQ(save(f), QStringList());
        EXPECT_FALSE(f->LastSaveOK);
        // Fatal, because calling last() on an empty list is undefined.
        ASSERT_FALSE(m_dialogs.calls().isEmpty());
        const xp::testing::DialogCall &error = m_dialogs.calls().last();
        EXPECT_EQ(error.operation, QStringLiteral("ShowErrorReport"));
        EXPECT_TRUE(error.texts.join(u' ').contains(QStringLiteral("привязка отклонена")))
            << error.texts.join(u' ').toStdString();
    }
    ASSERT_TRUE(f->isVisible());
    // Nothing of the failed save stayed.
    EXPECT_TRUE(f->Modified);
    // The first value is 7 again and not 8, so the failed binding took back the load step too.
    EXPECT_EQ(loadValues(), QStringLiteral("9011:9601:9071=7 9011:9601:9072=6 9012:9602:9072=9"));
    // Leaving the year needs the work table, so this would fail if the unsuccessful save had
    // removed it.
    chooseYear(f, 9072);
    ASSERT_TRUE(loadSpin(f, 9012));
    loadSpin(f, 9012)->setValue(4);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_TRUE(f->LastSaveOK);
    // The 8 of the failed attempt and the 4 entered afterwards are stored together, so the
    // collected values survived the rollback.
    EXPECT_EQ(loadValues(), QStringLiteral("9011:9601:9071=8 9011:9601:9072=6 9012:9601:9072=4 9012:9602:9072=9"));
    // The pending discipline was kept as well and is bound by the second save without being picked
    // again.
    EXPECT_EQ(bound(9601), QStringLiteral("9701,9702,9703,9704"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = '_tmp_loadvalues'")),
              QStringLiteral("0"));
}

// The cathedra, its staff and its disciplines are one save: a refused staff
// write takes the cathedra's row back with it, and the form keeps its changes
// until its close box stores them all.
TEST_F(CathedraForm, AStaffSaveThatFailsKeepsTheFormUnsavedUntilTheCloseBoxSavesIt)
{
    TxpCathedraEditForm *f = open(9601);
    ASSERT_TRUE(f);
    f->edtName->setFocus();
    // Moves the cursor to the end and drops a selection, so the typed text is appended to the name
    // and does not replace it.
    QTest::keyClick(f->edtName, Qt::Key_End);
    xp::testing::typeText(f->edtName, QStringLiteral(" и АСУ"));
    pick([&] { f->CourseAddButton->click(); }, "cid", 9704, nullptr);
    // Gives the staff a second row to write, which is why the count in the query below goes from 1
    // to 2.
    copyStaffSlot(f, 9401);
    // The two expected texts are the stored state after the refused save and after the close box
    // has saved. The callback checks the state between them: the form still shows the new name,
    // while the database has no new binding.
    refusedStaffSaveThenCloseBox(
        f, QStringLiteral("cathedra_personnel"),
        QStringLiteral("SELECT (SELECT cathedra FROM cathedras WHERE idcathedra = 9601) || '|' || "
                       "(SELECT count(*) FROM cathedra_personnel WHERE cid = 9601)"),
        QStringLiteral("Кафедра связи|1"), QStringLiteral("Кафедра связи и АСУ|2"),
        [&] {
            EXPECT_EQ(f->edtName->text(), QStringLiteral("Кафедра связи и АСУ"));
            EXPECT_EQ(bound(9601), QStringLiteral("9701,9702,9703"));
        });
    // The discipline was picked before the refused save and is stored by the close box together
    // with the name and the staff row.
    EXPECT_EQ(bound(9601), QStringLiteral("9701,9702,9703,9704"));
}

} // namespace
