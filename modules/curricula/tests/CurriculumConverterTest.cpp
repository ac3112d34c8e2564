// The lesson-type converter against the real data service: the header, the
// grid with the stored mapping, the statements of the three modes and the
// entry points.
#include "ModuleTest.h"

#include "CurriculumFormat.h"
#include "ModalDriver.h"
#include "xpCurriculumConverterFormUnit.h"
#include "xpDataModuleUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

#include <memory>

namespace {

// One structure with three classes in use and one switched off; curriculum 1
// in the old format, 2 and 3 of the same structure with stored mappings (2
// the larger), 4 of a structure without classes; a working programme of
// curriculum 1, one without a curriculum row, a thematic plan.
const char *const kConverterSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, shortname) VALUES (1, 1, 'Специалитет'), (2, 1, 'Пустая');
INSERT INTO edu_direction (edu_direct_id, name, "Gen_GOS", program_level) VALUES (1, 'ФГОС', '3++', 1), (2, 'ФГОС-2', '3+', 2);
INSERT INTO militaryprofession (mpid, shortname, edu_direct_id) VALUES (1, 'РЭБ', 1), (2, 'Связь', 2);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1, 1, 'КТ-1'), (2, 2, 'КТ-2');
INSERT INTO eventtools (typeid, alias, typename) VALUES (1, 'Л', 'Лекция'), (2, 'С', 'Семинар'), (3, 'ПЗ', 'Практическое занятие'),
  (4, 'ЛР', 'Лабораторная работа');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (1, 3, true, 3), (1, 1, true, 1), (1, 2, true, 2),
  (1, 4, true, 4), (1, 4, false, 5);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, lazarus_version) VALUES (1, 'План старый', 1, NULL),
  (2, 'План образец', 1, 2), (3, 'План с одной строкой', 1, 2), (4, 'План без классов', 2, 1);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, lecturing, seminar, practical_training) VALUES
  (11, 1, 101, 20, 10, 6), (12, 1, 102, 30, NULL, 0), (41, 4, 101, 8, 0, 0);
INSERT INTO curr_event_assign (idcurriculum, typeid, arrayid) VALUES (2, 1, 0), (2, 2, 1), (2, 3, 3), (3, 2, 0);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, version) VALUES (7, 'РПД тактики', 11, NULL),
  (8, 'РПД без плана', NULL, NULL);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, lecturing, seminar, practical_training)
  VALUES (71, 7, 12, 6, 2), (72, 7, 8, 4, NULL), (81, 8, 4, 2, 0);
INSERT INTO course_tema_plan (id, id_curriculum_course, name, ver) VALUES (5, 7, 'Тематический план тактики', NULL);
INSERT INTO course_tema_detail (id, course_tema_plan, lesson_type, eventtool) VALUES (51, 5, 1, NULL), (52, 5, 2, NULL),
  (53, 5, 9, 7);
)SQL";

// The seed goes in once for the whole suite, yet several tests convert curriculum 1 and others
// expect it unconverted, so the expected values hold only if a test begins with the seeded rows.
// Results are read back from the database as one aggregated string, so a missing, extra or changed
// row shows up in a single comparison.
class CurriculumConverter : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static method hides the base one, so the base setup has to be called by name, and
        // before db() is used for the seed.
        ModuleTest::SetUpTestSuite();
        // errorOf hands back the error text, empty on success. Asserting on it makes a broken seed
        // fail here with the database's message rather than as puzzling values in the tests.
        const QString error = db().errorOf(QString::fromUtf8(kConverterSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Mode says what kind of record the id names: 0 a curriculum, 1 a working programme, 2 a
    // thematic plan. It is therefore set before the id. The header labels are ready on return,
    // while the grid and its mapping need a separate SetupGrid call.
    std::unique_ptr<TxpCurriculumConverterForm> form(int Mode, int Id)
    {
        auto f = std::make_unique<TxpCurriculumConverterForm>();
        f->Mode = Mode;
        f->SetObjectId(Id);
        return f;
    }
    // "row:id:text" of the mapped rows.
    static QStringList mapping(const TxpCurriculumConverterForm &F)
    {
        QStringList out;
        for (int i = 0; i < F.TypesGrid->rowCount(); ++i)
            if (F.MappedClass(i) != 0)
                out << QStringLiteral("%1:%2:%3").arg(i).arg(F.MappedClass(i)).arg(F.TypesGrid->item(i, 1)->text());
        return out;
    }
    QString rows(const QString &Sql) { return scalar(Sql); }
    // Gives cid/class=hours for the curriculum's converted rows, such as 101/1=20. The inner
    // coalesce matters because joining text with a null yields null and string_agg skips nulls, so
    // a row without hours would vanish from the result. The outer one turns "no rows" into an
    // empty string. Sorting by units as well keeps the text stable when a class occurs twice.
    QString assigned(int Curriculum)
    {
        return rows(QStringLiteral("select coalesce(string_agg(cid || '/' || lesson_class || '=' || coalesce(units::text, 'null'), "
                                   "',' order by cid, lesson_class, units), '') from curr_detail_assign where idcurriculum = %1")
                        .arg(Curriculum));
    }
    // Gives the saved mapping as row:class pairs: arrayid is the grid row of the old type, typeid
    // the new class. So 3:3 means that grid row 3 goes to class 3.
    QString stored(int Curriculum)
    {
        return rows(QStringLiteral("select coalesce(string_agg(arrayid || ':' || typeid, ',' order by arrayid), '') from "
                                   "curr_event_assign where idcurriculum = %1")
                        .arg(Curriculum));
    }
};

TEST_F(CurriculumConverter, HeaderByModeKeepsResourceTextsWithoutRow)
{
    struct Case
    {
        int mode, id;
        const char *caption, *label, *name, *past;
        bool checkVisible;
    };
    // The seed decides the past version shown: a null version gives an empty label, as for
    // curriculum 1, and a stored 1 gives "1", as for curriculum 4.
    const Case cases[] = {
        {0, 1, "Обновить учебный план до новой версии", "Обновление учебного плана", "План старый", "", true},
        {0, 4, "Обновить учебный план до новой версии", "Обновление учебного плана", "План без классов", "1", true},
        {1, 7, "Обновить РПД до новой версии", "Обновление рабочей программы", "РПД тактики", "", true},
        {2, 5, "Обновить тематический план до новой версии", "Обновление тематического плана", "Тематический план тактики", "",
         false},
    };
    for (const Case &c : cases) {
        auto f = form(c.mode, c.id);
        EXPECT_EQ(f->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(f->Label1->text().toStdString(), c.label);
        EXPECT_EQ(f->LabelPlanName->text().toStdString(), c.name);
        EXPECT_EQ(f->LabelPastVersion->text().toStdString(), c.past);
        EXPECT_EQ(f->LabelNewVersion->text().toStdString(), "2");
        // isHidden is used because the form is not shown here: isVisible would be false for a
        // child of an unshown window, whatever the form had set. In mode 2 the box is hidden but
        // still checked, which the next line covers.
        EXPECT_EQ(!f->CheckBox1->isHidden(), c.checkVisible) << c.mode;
        EXPECT_TRUE(f->CheckBox1->isChecked());
    }
    // No programme has id 999, so the labels keep the texts they were designed with. That is why
    // the new version reads "12" here and not "2".
    auto missing = form(1, 999);
    EXPECT_EQ(missing->LabelPlanName->text().toStdString(), "LabelPlanName");
    EXPECT_EQ(missing->LabelPastVersion->text().toStdString(), "1");
    EXPECT_EQ(missing->LabelNewVersion->text().toStdString(), "12");
}

TEST_F(CurriculumConverter, GridTakesTheStructuresClassesAndTheLargestStoredMapping)
{
    auto f = form(0, 1);
    f->SetupGrid();
    // The grid has one row per old lesson type, 13 in all, whether or not the type is mapped. The
    // row index is the key shared by arrayid, MappedClass and OldTypeColumn.
    ASSERT_EQ(f->TypesGrid->rowCount(), 13);
    EXPECT_EQ(f->TypesGrid->item(4, 0)->text().toStdString(), "Группое упражнение");
    EXPECT_EQ(f->TypesGrid->item(12, 0)->text().toStdString(), "Зачет вне сессии");
    EXPECT_FALSE(f->TypesGrid->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(f->TypesGrid->horizontalHeaderItem(0)->text().toStdString(), "Предыдущие виды учебных занятий");
    EXPECT_EQ(f->TypesGrid->horizontalHeaderItem(1)->text().toStdString(), "Новые виды учебных занятий");
    // Class 4 has an inactive row for the structure: left out; the order is the structure's.
    EXPECT_EQ(f->NewClassNames, (QStringList{QStringLiteral("Лекция"), QStringLiteral("Семинар"),
                                             QStringLiteral("Практическое занятие")}));
    // The seed inserts the classes in the order 3, 1, 2 with matching sorting values, so 1, 2, 3
    // proves that sorting is applied and not insertion order. Ids and names run in parallel, and a
    // combo index points into both.
    EXPECT_EQ(f->NewClassIds, (QList<int>{1, 2, 3}));
    // Curriculum 1 has no stored mapping, so one is borrowed from another curriculum of its
    // structure. Curriculum 2 has three rows and curriculum 3 has one, so the larger, 2, is
    // chosen.
    EXPECT_EQ(f->FindMappingSource(1), 2);
    EXPECT_EQ(mapping(*f), (QStringList{QStringLiteral("0:1:Лекция"), QStringLiteral("1:2:Семинар"),
                                        QStringLiteral("3:3:Практическое занятие")}));
    // A curriculum with its own mapping uses it.
    auto own = form(0, 3);
    own->SetupGrid();
    // A curriculum's own mapping wins even when it is smaller: the single row of curriculum 3 is
    // used although curriculum 2 has three.
    EXPECT_EQ(own->FindMappingSource(3), 3);
    EXPECT_EQ(mapping(*own), QStringList{QStringLiteral("0:2:Семинар")});
    // OldTypeColumn turns a grid row into the name of the hours column for that old type, so the
    // row order and the column order have to stay in step.
    EXPECT_EQ(TxpCurriculumConverterForm::OldTypeColumn(9).toStdString(), "control_work");
    EXPECT_EQ(TxpCurriculumConverterForm::OldTypeColumn(12).toStdString(), "interm_test");
}

TEST_F(CurriculumConverter, TheComboEditorShowsTheClassesAndStoresTheId)
{
    auto f = form(0, 1);
    f->SetupGrid();
    QComboBox editor;
    // The second argument is the grid row. Row 1 is mapped to class 2, so the editor opens with
    // that class selected.
    f->TypesGridCellEditing(&editor, 1);
    ASSERT_EQ(editor.count(), 3);
    EXPECT_EQ(editor.currentText().toStdString(), "Семинар");
    f->TypesGridCellEditing(&editor, 2);
    EXPECT_EQ(editor.currentIndex(), -1) << "an empty cell selects nothing";
    editor.setCurrentIndex(2);
    // The combo index is translated to a class id before it is stored: index 2 is the third class
    // in use, id 3. The visible text of the cell changes with it.
    f->TypesGridCellEdited(&editor, 2);
    EXPECT_EQ(f->MappedClass(2), 3);
    EXPECT_EQ(f->TypesGrid->item(2, 1)->text().toStdString(), "Практическое занятие");
    editor.setCurrentIndex(-1);
    // Index -1, nothing selected, clears the mapping: the row goes back to class 0, the value for
    // "not mapped".
    f->TypesGridCellEdited(&editor, 2);
    EXPECT_EQ(f->MappedClass(2), 0);
}

TEST_F(CurriculumConverter, KeepingModeTwiceAddsNoSecondRowForKnownHours)
{
    auto f = form(0, 1);
    f->SetupGrid();
    // CheckBox1 is checked from the start, which is the keeping mode. The borrowed mapping sends
    // rows 0, 1 and 3 to classes 1, 2 and 3, so detail 101 with 20, 10 and 6 hours gives 101/1=20,
    // 101/2=10 and 101/3=6. Null hours are written as null, not skipped or turned into 0.
    f->ConvertCurriculum();
    const std::string once = assigned(1).toStdString();
    EXPECT_EQ(once, "101/1=20,101/2=10,101/3=6,102/1=30,102/2=null,102/3=0");
    EXPECT_EQ(rows(QStringLiteral("select lazarus_version from curriculum where idcurriculum = 1")).toStdString(), "2");
    // The mapping borrowed from curriculum 2 is now stored under curriculum 1, which from here on
    // has its own.
    EXPECT_EQ(stored(1).toStdString(), "0:1,1:2,3:3");
    // The repeat is judged row by row: 102/3=0 is not added again, because zero counts as known
    // hours, while 102/2 with null hours is added a second time.
    f->ConvertCurriculum();
    // Only the row without an old value comes again.
    EXPECT_EQ(assigned(1).toStdString(), "101/1=20,101/2=10,101/3=6,102/1=30,102/2=null,102/2=null,102/3=0");
}

TEST_F(CurriculumConverter, ReplacingModeDeletesEveryRowOfTheCurriculumFirst)
{
    // The row with class 4 and 99 hours belongs to a class that no grid row maps to, so its
    // disappearance shows that the delete covers the whole curriculum and not just the mapped
    // classes. The row of curriculum 2 has to survive.
    db().errorOf(QStringLiteral("insert into curr_detail_assign (cid, idcurriculum, lesson_class, units) values (101, 1, 4, 99), "
                                "(101, 2, 1, 5)"));
    auto f = form(0, 1);
    f->SetupGrid();
    f->CheckBox1->setChecked(false);
    // SetupGrid fills in the mapping, so a change by hand comes after it. With row 1 unmapped, the
    // 10 seminar hours are not written and 1:2 is missing from the stored mapping.
    f->SetMappedClass(1, 0);
    f->ConvertCurriculum();
    EXPECT_EQ(assigned(1).toStdString(), "101/1=20,101/3=6,102/1=30,102/3=0");
    EXPECT_EQ(assigned(2).toStdString(), "101/1=5") << "other curricula keep theirs";
    EXPECT_EQ(stored(1).toStdString(), "0:1,3:3");
}

TEST_F(CurriculumConverter, DeclinedSaveWritesNothingAndReportsFalse)
{
    struct Case
    {
        QStringList presses;
        bool result;
    };
    // The accepting case has to stay last: nothing is reset between the cases, and once it has run
    // the marker is 2 and assigned rows exist, which would break the checks of a declining case
    // after it.
    const Case cases[] = {
        {{QStringLiteral("Сохранить"), QStringLiteral("Нет")}, false},
        {{QStringLiteral("Сохранить"), QStringLiteral("Отмена")}, false},
        {{QStringLiteral("Отмена")}, false},
        {{QStringLiteral("Сохранить"), QStringLiteral("Да")}, true},
    };
    for (const Case &c : cases) {
        // The presses are queued before the call because UpgradeCurriculum returns only after its
        // dialogs are answered. A fresh driver per case keeps seen() free of earlier dialogs, and
        // pending() at 0 shows that the expected number of dialogs came up.
        xp::testing::ModalDriver driver;
        for (const QString &p : c.presses)
            driver.press(p);
        EXPECT_EQ(UpgradeCurriculum(1), c.result) << c.presses.join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(driver.pending(), 0);
        // Two presses mean that the confirmation question followed the form; with Отмена on the
        // form itself there is no second dialog to inspect.
        if (c.presses.size() == 2) {
            ASSERT_GE(driver.seen().size(), 2);
            EXPECT_EQ(driver.seen()[1].text.toStdString(), "Вы действительно хотите обновить учебный план?");
        }
        const bool written = c.result;
        EXPECT_EQ(assigned(1).isEmpty(), !written);
        EXPECT_EQ(rows(QStringLiteral("select coalesce(lazarus_version::text, 'null') from curriculum where idcurriculum = 1"))
                      .toStdString(),
                  written ? "2" : "null");
    }
}

TEST_F(CurriculumConverter, NoClassesForTheStructureStillSetsTheMarker)
{
    auto f = form(0, 4);
    f->SetupGrid();
    EXPECT_TRUE(f->NewClassNames.isEmpty());
    EXPECT_TRUE(mapping(*f).isEmpty()) << "the stored rows of classes active elsewhere do not count here";
    QComboBox editor;
    f->TypesGridCellEditing(&editor, 0);
    EXPECT_EQ(editor.count(), 0);
    // Curriculum 4 has 8 lecture hours, but with no class to map to no hours and no mapping are
    // written. The marker still moves from 1 to 2, so the curriculum counts as converted.
    f->ConvertCurriculum();
    EXPECT_EQ(rows(QStringLiteral("select lazarus_version from curriculum where idcurriculum = 4")).toStdString(), "2");
    EXPECT_EQ(assigned(4).toStdString(), "");
    EXPECT_EQ(stored(4).toStdString(), "");
}

TEST_F(CurriculumConverter, QuietWorkProgramConvertsAndStoresTheCurriculumsMapping)
{
    // This gives curriculum 1 its own mapping, without seminars. Programme 7 reaches it through
    // detail 11, so the seminar hours 6 and 4 do not appear in the result.
    db().errorOf(QStringLiteral("insert into curr_event_assign (idcurriculum, typeid, arrayid) values (1, 1, 0), (1, 3, 3)"));
    db().errorOf(QStringLiteral("insert into curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) values "
                                "(71, 3, 50)"));
    // The keeping mode works differently here than for a curriculum, where single rows are
    // compared: the 50 hours stored for class 3 in detail 71 also keep a class 3 row from being
    // written for detail 72.
    EXPECT_TRUE(UpgradeWorkProgramQuiet(7));
    // Class 3 had hours already: the whole class is skipped in the keeping mode.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(id_curriculum_course_details || '/' || typeid || '=' || coalesce(hours::text, "
                                  "'null'), ',' order by id_curriculum_course_details, typeid) from curriculum_course_detail_hours"))
                  .toStdString(),
              "71/1=12,71/3=50,72/1=8");
    EXPECT_EQ(rows(QStringLiteral("select version from curriculum_course where id_curriculum_course = 7")).toStdString(), "2");
    EXPECT_EQ(stored(1).toStdString(), "0:1,3:3");
}

TEST_F(CurriculumConverter, QuietWorkProgramWithoutCurriculumRaisesAfterConverting)
{
    // Programme 8 has no curriculum detail, so there is no curriculum to store the mapping under.
    // That step comes after the conversion, which is why the version is already 2 when the
    // exception arrives and stays so. The count of 4 is the seeded number of mapping rows.
    EXPECT_ANY_THROW(UpgradeWorkProgramQuiet(8));
    EXPECT_EQ(rows(QStringLiteral("select version from curriculum_course where id_curriculum_course = 8")).toStdString(), "2");
    EXPECT_EQ(rows(QStringLiteral("select count(*) from curr_event_assign")).toStdString(), "4") << "no mapping stored";
}

TEST_F(CurriculumConverter, QuietTemaPlanMapsEveryOldType)
{
    db().errorOf(QStringLiteral("insert into curr_event_assign (idcurriculum, typeid, arrayid) values (1, 2, 0)"));
    // lesson_type counts from 1 and grid rows from 0, so type 1 takes the mapping of row 0, class
    // 2. Types 2 and 9 look up rows 1 and 8, which are unmapped, and get 0; for type 9 this
    // overwrites the 7 stored before.
    EXPECT_TRUE(UpgradeTemaPlanQuiet(5));
    EXPECT_EQ(rows(QStringLiteral("select string_agg(lesson_type || '=' || eventtool, ',' order by lesson_type) from "
                                  "course_tema_detail"))
                  .toStdString(),
              "1=2,2=0,9=0");
    EXPECT_EQ(rows(QStringLiteral("select ver from course_tema_plan where id = 5")).toStdString(), "2");
    EXPECT_EQ(stored(1).toStdString(), "0:2") << "the thematic plan stores no mapping";
}

TEST_F(CurriculumConverter, ReplacingModeOfAWorkProgramDeletesItsHoursFirst)
{
    db().errorOf(QStringLiteral("insert into curr_event_assign (idcurriculum, typeid, arrayid) values (1, 1, 0), (1, 2, 1), "
                                "(1, 3, 3)"));
    // Three roles: 71/3 is replaced by the plan's own 2 hours, 72/4 is deleted without a
    // successor, and 81/1 belongs to programme 8 and must stay.
    db().errorOf(QStringLiteral("insert into curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) values "
                                "(71, 3, 50), (72, 4, 9), (81, 1, 77)"));
    auto f = form(1, 7);
    f->SetupGrid();
    EXPECT_EQ(mapping(*f), (QStringList{QStringLiteral("0:1:Лекция"), QStringLiteral("1:2:Семинар"),
                                        QStringLiteral("3:3:Практическое занятие")}))
        << "the programme's curriculum's own mapping";
    f->CheckBox1->setChecked(false);
    f->SetMappedClass(1, 0);
    // With the old hours gone, class 3 is written for both details, including 72/3=null: a null
    // source value still makes a row. Row 1 was unmapped, so its pair 1:2 also leaves the stored
    // mapping.
    f->ConvertWorkProgram();
    // The old rows of the programme go, also those of class 4 that is mapped nowhere; programme 8 keeps its row.
    EXPECT_EQ(rows(QStringLiteral("select string_agg(id_curriculum_course_details || '/' || typeid || '=' || coalesce(hours::text, "
                                  "'null'), ',' order by id_curriculum_course_details, typeid) from curriculum_course_detail_hours"))
                  .toStdString(),
              "71/1=12,71/3=2,72/1=8,72/3=null,81/1=77");
    EXPECT_EQ(rows(QStringLiteral("select version from curriculum_course where id_curriculum_course = 7")).toStdString(), "2");
    EXPECT_EQ(stored(1).toStdString(), "0:1,3:3") << "the mapping as converted";
}

TEST_F(CurriculumConverter, TheShownWorkProgramAndThematicPlanEntryPointsReportTheAnswer)
{
    // Only rows 0 and 1 are mapped. This smaller mapping of curriculum 1 itself is preferred to
    // the three rows of curriculum 2, so the practical hours stay out of the final result.
    db().errorOf(QStringLiteral("insert into curr_event_assign (idcurriculum, typeid, arrayid) values (1, 1, 0), (1, 2, 1)"));
    const QString hours = QStringLiteral("select coalesce(string_agg(id_curriculum_course_details || '/' || typeid || '=' || "
                                         "coalesce(hours::text, 'null'), ',' order by id_curriculum_course_details, typeid), '') "
                                         "from curriculum_course_detail_hours where id_curriculum_course_details in (71, 72)");
    const QString events = QStringLiteral("select string_agg(lesson_type || '=' || coalesce(eventtool::text, 'null'), ',' order "
                                          "by lesson_type) from course_tema_detail");
    struct Case
    {
        bool workProgram;
        QStringList presses;
        bool result;
        const char *question;
    };
    // The declining cases come before the accepting ones of the same kind, and a null question
    // marks the case that ends on the form. The programme and the plan keep separate markers, so
    // accepting one leaves the other unconverted.
    const Case cases[] = {
        {true, {QStringLiteral("Сохранить"), QStringLiteral("Нет")}, false, "Вы действительно хотите обновить рабочий план?"},
        {true, {QStringLiteral("Отмена")}, false, nullptr},
        {false, {QStringLiteral("Сохранить"), QStringLiteral("Отмена")}, false,
         "Вы действительно хотите обновить тематический план?"},
        {true, {QStringLiteral("Сохранить"), QStringLiteral("Да")}, true, "Вы действительно хотите обновить рабочий план?"},
        {false, {QStringLiteral("Сохранить"), QStringLiteral("Да")}, true,
         "Вы действительно хотите обновить тематический план?"},
    };
    const QString markers = QStringLiteral("select coalesce((select version::text from curriculum_course where "
                                           "id_curriculum_course = 7), 'null') || '/' || coalesce((select ver::text from "
                                           "course_tema_plan where id = 5), 'null')");
    for (const Case &c : cases) {
        // The snapshot joins hours, lesson events and both version markers, so a declined case is
        // checked against everything either entry point converts, not just its own tables.
        const QString before = rows(hours) + QLatin1Char('|') + rows(events) + QLatin1Char('|') + rows(markers);
        xp::testing::ModalDriver driver;
        for (const QString &p : c.presses)
            driver.press(p);
        const bool result = c.workProgram ? UpgradeWorkProgram(7) : UpgradeTemaPlan(5);
        if (!c.result) {
            EXPECT_EQ((rows(hours) + QLatin1Char('|') + rows(events) + QLatin1Char('|') + rows(markers)).toStdString(),
                      before.toStdString())
                << "a declined conversion writes nothing";
        }
        EXPECT_EQ(result, c.result) << c.workProgram << " " << c.presses.join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(driver.pending(), 0);
        ASSERT_GE(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].title.toStdString(),
                  c.workProgram ? "Обновить РПД до новой версии" : "Обновить тематический план до новой версии");
        if (c.question) {
            // The exact count guards the index below and also shows that no further dialog follows
            // the confirmation.
            ASSERT_EQ(driver.seen().size(), 2);
            EXPECT_EQ(driver.seen()[1].text.toStdString(), c.question);
        }
    }
    // Only the two answered "Да" wrote anything.
    EXPECT_EQ(rows(hours).toStdString(), "71/1=12,71/2=6,72/1=8,72/2=4");
    EXPECT_EQ(rows(QStringLiteral("select version from curriculum_course where id_curriculum_course = 7")).toStdString(), "2");
    // Types 1 and 2 take the classes of grid rows 0 and 1; type 9 looks up row 8, which is
    // unmapped, and becomes 0.
    EXPECT_EQ(rows(events).toStdString(), "1=1,2=2,9=0");
    EXPECT_EQ(rows(QStringLiteral("select ver from course_tema_plan where id = 5")).toStdString(), "2");
}

} // namespace
