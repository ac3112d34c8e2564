// The facility objects against the real data service: the list and its
// filters, the record form's checks, calculation, distances and housed
// units, the unit picker and the form of the object bases.

#include "OrgFormFixture.h"

#include "DBGridEh.h"
#include "FacilityTestDriver.h"
#include "RefBookForm.h"
#include "xpDataModuleUnit.h"
#include "Field.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpTrainingFacilitesObjectDepartamentUnit.h"
#include "xpTrainingFacilitesObjectFormUnit.h"
#include "xpTrainingFacilitesObjectsLookFormUnit.h"
#include "xpTrainingFacilitiesObjectsDistrictsEditFormUnit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QTabWidget>

#include <QToolButton>

#include <memory>

namespace {

using xp::testing::ModalDriver;

// Objects 9101 and 9102 on base 9001 (standard), 9103 on 9002 (no standard
// type). 9101 holds rooms of every purpose ("Учебная" written in capitals),
// houses the division 9301; the cathedra 9601 is housed in 9102; the group
// 9401 in none. A distance 9102 -> 9101 exists.
const char *const FacilityFixture =
    "INSERT INTO std_base_types (id, name, sorting) VALUES (9001, 'Полевая база', 2), (9002, 'Учебная база', 1);"
    "INSERT INTO militarydistrict (mdid, name, archive) VALUES (9001, 'Северный флот', false), "
    "(9002, 'Западный военный округ', false), (9003, 'Старый округ', true);"
    "INSERT INTO training_facilites_object_bases (tfobid, title, standard_type) VALUES (9001, 'Городок', 9002), "
    "(9002, 'Полигон', NULL);"
    "INSERT INTO std_object_types (id, name, object_type) VALUES (9001, 'Учебный корпус', 1);"
    "INSERT INTO training_facilites_object_types (tfotid, title, standard_type) VALUES (9001, 'Корпус', 9001), "
    "(9002, 'Склад', NULL);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9201, 'Морозов', 'Андрей', 'Петрович');"
    "INSERT INTO xp_personal_file (mid, workstatus) VALUES (9201, 'Работает');"
    "INSERT INTO teachers (mid, cid) VALUES (9201, -1);"
    "INSERT INTO struct_divisions (sdid, divisionname, shortname) VALUES (9301, 'Учебный отдел', 'УО'), "
    "(9302, 'Отдел кадров', 'ОК');"
    "INSERT INTO cathedras (idcathedra, cathedra, \"ShortName\") VALUES (9601, 'Кафедра связи', 'КС');"
    "INSERT INTO groupname (gid, name, idcathedra) VALUES (9401, 'ВИ-11', 9601);"
    "INSERT INTO training_facilites_objects (tfoid, short_title, full_title, baseid, typeid, teacher_mid, faculty, "
    "isactive, area_total, capacity_students) VALUES "
    "(9101, 'Корпус 1', 'Учебный корпус 1', 9001, 9001, 9201, 268444758, 1, 100, 50), "
    "(9102, 'Корпус 2', 'Учебный корпус 2', 9001, 9001, NULL, NULL, 0, NULL, NULL), "
    "(9103, 'Полигон', 'Учебный полигон', 9002, 9001, NULL, NULL, 1, NULL, NULL);"
    "UPDATE struct_divisions SET tfoid = 9101 WHERE sdid = 9301;"
    "UPDATE cathedras SET tfoid = 9102 WHERE idcathedra = 9601;"
    "INSERT INTO training_facilites_objects_dist (tfoidfrom, tfoidto, dist) VALUES (9102, 9101, 70), (9101, 9103, 5);"
    "INSERT INTO roomtypes (rtid, name, purpose) VALUES (9001, 'Аудитория', 'Учебная'), (9002, 'Кабинет', 'рабочая'), "
    "(9003, 'Лаборатория', 'научная'), (9004, 'Склад', 'хозяйственная');"
    "INSERT INTO rooms (rid, name, short_name, tfoid, type, area, volume, volume_groups) VALUES "
    "(9501, 'А', '1', 9101, 9001, 50.5, 30, 1), (9502, 'Б', '2', 9101, 9001, 40, 20, 1), "
    "(9503, 'В', '3', 9101, 9002, 12.25, 2, 0), (9504, 'Г', '4', 9101, 9003, 20, 5, 1), "
    "(9505, 'Д', '5', 9101, 9004, 7, 1, 0), (9506, 'Е', '6', 9102, 9001, 99, 99, 9);";

// Drives the object and base forms through their own widgets against a database filled from the
// SQL above, then reads the tables back to see what was stored. Record forms come from openRecord,
// which hands them to the base fixture's m_refs and m_open; the object list comes from openList
// and is held in m_list. Tests that reuse a record call dropForms before they change the table and
// reopen it, so the next form starts from the new row. Units are identified by one number that
// carries both their sort and their key.
class TrainingFacilityObjects : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        // The fixture SQL holds Cyrillic literals in UTF-8, so it must be decoded with fromUtf8;
        // names compared later, such as 'Городок', depend on it.
        ModuleTest::SetUp();
        prepare(QString::fromUtf8(FacilityFixture));
    }
    void TearDown() override
    {
        // The list goes before the base class tears down. Left to the unique_ptr alone, it would
        // live until the fixture's destructor, which runs after TearDown.
        m_list.reset();
        OrgFormTest::TearDown();
    }
    // Opens the edit form for one row through CreateEditForm and checks that it is of type T. A
    // missing or wrongly typed form is recorded as a failure and returned as null, so callers
    // assert on the result. ADD_FAILURE is used because the ASSERT macros cannot return from a
    // function with a result.
    template <class T> T *openRecord(const QString &Table, const QString &Key, qint32 Id)
    {
        TxpEditFormRef f = CreateEditForm(Table, Key, nullptr, QString(), Id);
        auto *form = qobject_cast<T *>(f.get());
        if (!form) {
            ADD_FAILURE() << "no form for " << Table.toStdString();
            return nullptr;
        }
        // The reference is stored before the form is shown, because the raw pointer returned to
        // the test does not own the form; without this it would dangle once f went out of scope.
        m_refs.push_back(std::move(f));
        m_open.append(form);
        EXPECT_TRUE(form->ShowIfUnlocked());
        return form;
    }
    // Id 0 opens a new, unsaved object; other values are tfoid keys from the fixture.
    TxpTrainingFacilitesObject *openObject(qint32 Id)
    {
        return openRecord<TxpTrainingFacilitesObject>(QStringLiteral("training_facilites_objects"), QStringLiteral("tfoid"), Id);
    }
    // Creates the list by its registered name rather than by constructor, so a lost registration
    // or refresh hook fails here. The pointer returned is owned by m_list and stays good until
    // TearDown or the next openList; it is null when the created widget has another type.
    TObjectsTFOLookForm *openList()
    {
        const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TObjectsTFOLookForm"));
        if (!entry || !entry->Refresh) {
            ADD_FAILURE() << "the object list is not registered";
            return nullptr;
        }
        xp::TFormRequest r;
        r.Name = QStringLiteral("TObjectsTFOLookForm");
        r.AutoRefresh = true;
        m_list.reset(m_modules.CreateForm(r));
        auto *list = qobject_cast<TObjectsTFOLookForm *>(m_list.get());
        if (list) {
            // Showing comes before the refresh because the list loads nothing while it is still
            // being set up.
            list->show();
            entry->Refresh(list);
        }
        return list;
    }
    // Reads the rows in the order the list holds them, so comparisons also check the sorting. The
    // column is found by its caption and not by position, which lets columns be moved without
    // touching the tests.
    static QStringList names(TxpLookForm *List)
    {
        xp::MemTable *t = List->DataSource()->MemTable();
        int col = -1;
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->column(i).Caption() == QStringLiteral("Название"))
                col = i;
        QStringList out;
        for (int r = 0; r < t->recordCount(); ++r)
            out << t->text(r, col);
        return out;
    }
    // Turns chosen cells of each row into one text joined by '|'. An empty cell still leaves its
    // separator, so object 9103 without a distance reads "9103|".
    static QStringList gridRows(TcxTreeList *Grid, const QList<int> &Columns)
    {
        QStringList out;
        for (int i = 0; i < Grid->GetRowsCount(); ++i) {
            QStringList cells;
            for (int c : Columns)
                cells << Grid->getItem(i)->getValue(c).toString();
            out << cells.join(u'|');
        }
        return out;
    }
    // Picks an item by its visible text, and the index change is what sets off the form's
    // reaction. A failed ASSERT here leaves only this helper: the test goes on with the old
    // choice, already marked as failed.
    static void choose(TcxComboBox *Combo, const QString &Text)
    {
        const int i = Combo->findText(Text);
        ASSERT_GE(i, 0) << Text.toStdString();
        Combo->setCurrentIndex(i);
    }
    // Gives the codes of the units housed in an object, in ascending order and joined by commas.
    // With no units string_agg yields NULL, which the tests compare as an empty string.
    QString housed(qint32 Object)
    {
        return scalar(QStringLiteral("SELECT string_agg(id::text, ',' ORDER BY id) FROM vw_divisions_and_group WHERE tfoid = %1")
                          .arg(Object));
    }

    // Owned apart from the record forms, so dropForms is not what releases it.
    std::unique_ptr<QWidget> m_list;
};

// --- the list

TEST_F(TrainingFacilityObjects, ListFiltersJoinTheirConditionsAndApplyAfterTheAllItem)
{
    // Nothing is chosen at first, so all three objects are expected, among them 'Полигон', whose
    // base is not offered in the filter because it has no standard type.
    auto *list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Справочник объектов УМБ"));
    EXPECT_EQ(list->cbBase->itemText(0), QStringLiteral("Все"));
    // Only bases and types bound to a standard one are offered.
    EXPECT_EQ(list->cbBase->count(), 2);
    // The count of 2 is the "Все" item plus 'Корпус'; 'Склад' has no standard type and is left
    // out.
    EXPECT_EQ(list->cbType->count(), 2);
    EXPECT_EQ(names(list), (QStringList{"Корпус 1", "Корпус 2", "Полигон"}));

    choose(list->cbBase, QStringLiteral("Городок"));
    EXPECT_EQ(names(list), (QStringList{"Корпус 1", "Корпус 2"}));
    choose(list->cbType, QStringLiteral("Корпус"));
    EXPECT_EQ(names(list), (QStringList{"Корпус 1", "Корпус 2"}));
    // All three objects have type 9001, so the type filter cannot change the rows seen here. The
    // query text is what shows that both conditions are present and joined by "and".
    QString sql;
    list->GetSQL(sql);
    EXPECT_TRUE(sql.contains(QStringLiteral("where tfo.baseid = 9001 and tfo.typeid = 9001"))) << sql.toStdString();
    choose(list->cbBase, QStringLiteral("Все"));
    choose(list->cbType, QStringLiteral("Все"));
    // Base and type were put back to "Все" first; the teacher filter then has to find 9101 by
    // itself, the one object with teacher_mid 9201.
    choose(list->cbTeacher, QStringLiteral("Морозов Андрей Петрович"));
    EXPECT_EQ(names(list), (QStringList{"Корпус 1"}));
    choose(list->cbTeacher, QStringLiteral("Все"));
    choose(list->cbDepartment, QStringLiteral("Подразделение Отдел кадров"));
    EXPECT_EQ(names(list), (QStringList{"Корпус 1"}));
    // The faculty column holds a unit code and not a plain key: 268444758 is 268435456
    // (0x10000000) plus division 9302. Finding the condition directly after "where" shows that the
    // filters reset to "Все" left nothing in front of it.
    list->GetSQL(sql);
    EXPECT_TRUE(sql.contains(QStringLiteral("where tfo.faculty = 268444758"))) << sql.toStdString();
}

TEST_F(TrainingFacilityObjects, ListShowsTheUnitOrTheHousedUnitsAndWaitsUntilItIsSetUp)
{
    // Built directly and never shown, so it stays in its setting-up state. Its combo boxes are
    // filled already, which is why a base can be chosen and the handler put to the test.
    TObjectsTFOLookForm early(nullptr);
    ASSERT_TRUE(early.SettingUp());
    choose(early.cbBase, QStringLiteral("Городок"));
    // No load before the form is shown.
    EXPECT_EQ(early.DataSource()->MemTable()->recordCount(), 0);

    auto *list = openList();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->SettingUp());
    xp::MemTable *t = list->DataSource()->MemTable();
    // Object 9101 has both an own unit (9302) and a housed one (9301), so its row also shows that
    // the own unit wins. Object 9103 has neither and gives an empty text.
    QStringList units;
    for (int c = 0; c < t->fieldCount(); ++c)
        if (t->column(c).Caption() == QStringLiteral("Подразделение"))
            for (int r = 0; r < t->recordCount(); ++r)
                units << t->text(r, c);
    // 9101 names its own unit, 9102 the units it houses.
    EXPECT_EQ(units, (QStringList{"Отдел кадров", "Кафедра связи", ""}));
}

// --- the record form

TEST_F(TrainingFacilityObjects, ChecksRunInOrderOnThePageOfTheirField)
{
    struct Case
    {
        const char *Sql;
        const char *Message;
        const char *Page;
    };
    // Each case breaks one rule and leaves the others met, so exactly one message is expected. A
    // title of blanks counts as missing. In the last case 60 + 30 + 11 = 101 is just over the
    // area_total of 100 that the fixture gives object 9101.
    const Case cases[] = {
        {"UPDATE training_facilites_objects SET short_title = '  ' WHERE tfoid = 9101", "Укажите название", "tabMain"},
        {"UPDATE training_facilites_objects SET full_title = NULL WHERE tfoid = 9101", "Укажите полное название", "tabMain"},
        {"UPDATE training_facilites_objects SET baseid = NULL WHERE tfoid = 9101", "Укажите базу объекта", "tabMain"},
        {"UPDATE training_facilites_objects SET typeid = NULL WHERE tfoid = 9101", "Укажите тип объекта", "tabMain"},
        {"UPDATE training_facilites_objects SET area_learning = 60, area_working = 30, area_science = 11 WHERE tfoid = 9101",
         "Суммарная площадь рабочей, учебной и научной области не может быть больше общей площади", "tabParameters"},
    };
    for (const Case &c : cases) {
        // The row is spoilt in the table before the form opens, so the form loads the bad value
        // and the check meets it at save.
        sql(QString::fromUtf8(c.Sql));
        auto *f = openObject(9101);
        ASSERT_TRUE(f);
        const QStringList seen = save(f, {QStringLiteral("Ок")});
        ASSERT_EQ(seen.size(), 1) << c.Message;
        // Only the end of the text is compared, which leaves room for whatever the message box
        // puts in front of it.
        EXPECT_TRUE(seen.first().endsWith(QString::fromUtf8(c.Message))) << seen.first().toStdString();
        EXPECT_EQ(f->PageControl->currentWidget()->objectName(), QString::fromLatin1(c.Page));
        // The form is dropped before the row is mended, so the next case loads the repaired
        // values. Without the mending, a field broken earlier would still be reported and hide the
        // check under test.
        dropForms();
        // Mend this one for the next case.
        sql(QStringLiteral("UPDATE training_facilites_objects SET short_title = 'Корпус 1', full_title = 'Учебный корпус 1', "
                           "baseid = 9001, typeid = 9001, area_learning = NULL, area_working = NULL, area_science = NULL "
                           "WHERE tfoid = 9101"));
    }
    // Every check passes: saved, nothing shown.
    auto *f = openObject(9101);
    EXPECT_TRUE(save(f).isEmpty());
}

// Rooms 9501 to 9505 count, while 9506 belongs to object 9102 and must not. Total area is 50.5 +
// 40 + 12.25 + 20 + 7 = 129.75, and the learning area is 50.5 + 40 = 90.50 although its purpose is
// stored as 'Учебная' with a capital. The storeroom's 7 appears in the total alone. Students add
// up to 30 + 20 + 2 + 5 + 1 = 58 and groups to 3.
TEST_F(TrainingFacilityObjects, CalculationCountsPurposesIgnoringCaseAndOthersOnlyInTotals)
{
    auto *f = openObject(9101);
    ASSERT_TRUE(f);
    f->CalcButton->click();
    EXPECT_TRUE(save(f).isEmpty());
    // The fixture stored 100 for the area and 50 for the students, so 129.75 and 58 show that the
    // calculation replaces old values. concat_ws skips NULLs, so a figure left unset would shorten
    // the text and fail the comparison.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', area_total, area_learning, area_working, area_science, "
                                    "capacity_groups, capacity_students, rooms_total, rooms_learning) "
                                    "FROM training_facilites_objects WHERE tfoid = 9101")),
              QStringLiteral("129.75|90.50|12.25|20.00|3|58|5|2"));
}

TEST_F(TrainingFacilityObjects, BaseChangeRefillsTheTypesAndClearsTheChoice)
{
    auto *f = openObject(9101);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbBase->currentText(), QStringLiteral("Городок"));
    EXPECT_EQ(f->cbType->currentText(), QStringLiteral("Корпус (Учебный корпус)"));
    // One type is offered, since 'Склад' is bound to no standard type.
    EXPECT_EQ(f->cbType->count(), 1);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("действующий"));
    // The new base empties the type choice even though the same type is offered again. It has to
    // be picked anew below, because a save without a type is refused.
    f->cbBase->setCurrentIndex(f->cbBase->findText(QStringLiteral("Полигон")));
    EXPECT_EQ(f->cbType->currentIndex(), -1);
    EXPECT_EQ(f->cbType->count(), 1);
    f->cbType->setCurrentIndex(0);
    // The item at index 1 is stored as isactive = 0, so the list position is not the stored value.
    f->cbStatus->setCurrentIndex(1);
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', baseid, typeid, isactive) FROM training_facilites_objects "
                                    "WHERE tfoid = 9101")),
              QStringLiteral("9002|9001|0"));
}

TEST_F(TrainingFacilityObjects, DistancesKeepOnlyPositiveWholeNumbersOfThisDirection)
{
    auto *f = openObject(9102);
    ASSERT_TRUE(f);
    // The other objects by full title, with the stored distance.
    EXPECT_EQ(gridRows(f->DistGrid, {f->IDColumn->ItemIndex(), f->DistColumn->ItemIndex()}),
              (QStringList{"9101|70", "9103|"}));
    // Row 0 is object 9101 with a stored distance of 70: a zero must delete that record rather
    // than store 0. Row 1 is 9103, which has none yet, and " 12 " must be stored as 12 with its
    // blanks trimmed.
    f->DistGrid->getItem(0)->setValue(f->DistColumn->ItemIndex(), QStringLiteral("0"));
    f->DistGrid->getItem(1)->setValue(f->DistColumn->ItemIndex(), QStringLiteral(" 12 "));
    // The cells were set from code and not typed in the grid, so the test marks the form as
    // changed itself.
    f->MarkModified();
    EXPECT_TRUE(save(f).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('>', tfoidfrom, tfoidto, dist), ',' ORDER BY 1) "
                                    "FROM training_facilites_objects_dist")),
              QStringLiteral("9101>9103>5,9102>9103>12"));

    const char *const dropped[] = {"", "abc", "-4", "0"};
    for (const char *text : dropped) {
        dropForms();
        // Each round starts from a single stored distance of 9. The expected count of 0 thus shows
        // that an unusable text removes the old distance instead of leaving it in place.
        sql(QStringLiteral("DELETE FROM training_facilites_objects_dist WHERE tfoidfrom = 9102;"
                           "INSERT INTO training_facilites_objects_dist VALUES (9102, 9103, 9)"));
        auto *g = openObject(9102);
        g->DistGrid->getItem(1)->setValue(g->DistColumn->ItemIndex(), QString::fromLatin1(text));
        g->MarkModified();
        EXPECT_TRUE(save(g).isEmpty());
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM training_facilites_objects_dist WHERE tfoidfrom = 9102")),
                  QStringLiteral("0"))
            << text;
        // The other direction is not touched.
        EXPECT_EQ(scalar(QStringLiteral("SELECT dist FROM training_facilites_objects_dist WHERE tfoidfrom = 9101")),
                  QStringLiteral("5"));
    }
}

TEST_F(TrainingFacilityObjects, NewObjectOffersNeitherDistancesNorUnitsUntilSaved)
{
    auto *f = openObject(0);
    ASSERT_TRUE(f);
    EXPECT_FALSE(tabShown(f, f->DistPage));
    EXPECT_FALSE(tabShown(f, f->DivisionsPage));
    EXPECT_FALSE(tabShown(f, f->tabPPE));
    // No types are offered because a new object has no base chosen yet.
    EXPECT_EQ(f->cbType->count(), 0);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("действующий"));
    EXPECT_TRUE(f->chbOperable->Checked());
    auto *g = openObject(9101);
    EXPECT_TRUE(tabShown(g, g->DivisionsPage));
    // The saved object lists its housed division: 268444757 is 268435456 plus 9301, and 0 is the
    // kind used for divisions.
    EXPECT_EQ(gridRows(g->DepartmentList, {g->DepartmentIDCol->ItemIndex(), g->DepartmentTypeCol->ItemIndex()}),
              (QStringList{"268444757|0"}));
}

// The picker with these rows marked, closed by "Ок"; then the answer to
// the question.
void pickUnits(ModalDriver &Driver, const QList<qint32> &Ids, const QString &Answer)
{
    // Must be called before the click that opens the picker, since that click does not return
    // until the windows are closed. The callback runs after this function has returned, so Ids and
    // Answer are captured by copy, and the driver, captured by reference, has to outlive it.
    facility_tests::onWindow(Driver, [&Driver, Ids, Answer](QWidget *w) {
        auto *picker = qobject_cast<TxpTrainingFacilitesObjectDepartamentForm *>(w);
        if (!picker)
            ADD_FAILURE() << w->metaObject()->className();
        ASSERT_TRUE(picker);
        xp::MemTable *t = picker->DataSource()->MemTable();
        const int id = t->indexOfField(u"id");
        for (int r = 0; r < t->recordCount(); ++r) {
            // Rows are matched by unit code. Because the code carries the sort of unit too, a
            // division and a group with the same key stay apart.
            if (Ids.contains(t->value(r, id).toInt()))
                picker->DataGrid->setMarked(r, true);
        }
        picker->btnOk->click();
        Driver.press(Answer);
    });
}

TEST_F(TrainingFacilityObjects, HousedUnitsAreWrittenAtOnceAfterTheQuestion)
{
    auto *f = openObject(9101);
    ASSERT_TRUE(f);
    // The cathedra is in 9102: "Нет" changes nothing.
    {
        ModalDriver boxes;
        // The codes are cathedra 9601 (536870912 + 9601) and group 9401 (805306368 + 9401). The
        // cathedra is housed elsewhere and the group nowhere, so the question should name the
        // cathedra only.
        pickUnits(boxes, {536880513, 805315769}, QStringLiteral("Нет"));
        f->btnAddDepartment->click();
        const auto seen = facility_tests::seenWithoutBusy(boxes);
        // Two windows are expected, the picker and then the question, which is why the question's
        // text is read at index 1.
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen.at(1).text,
                  QStringLiteral("Для подразделений \r\nКафедра связи\r\nуже назачены объекты УМБ. Назначить заново? "));
        // "Нет" drops the whole choice: the group, free to be housed, is not added either.
        EXPECT_EQ(housed(9101), QStringLiteral("268444757"));
        EXPECT_EQ(housed(9102), QStringLiteral("536880513"));
    }
    {
        ModalDriver boxes;
        pickUnits(boxes, {536880513, 805315769}, QStringLiteral("Да"));
        f->btnAddDepartment->click();
        // "Да" moves the cathedra rather than copying it. A unit row has a single tfoid, so object
        // 9102 is left with none.
        EXPECT_EQ(housed(9101), QStringLiteral("268444757,536880513,805315769"));
        EXPECT_EQ(housed(9102), QString());
    }
    // Not waiting for the object's save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT tfoid FROM groupname WHERE gid = 9401")), QStringLiteral("9101"));
    // Division, cathedra and group are all in the form's own list, though the object itself has
    // not been saved.
    EXPECT_EQ(f->DepartmentList->GetRowsCount(), 3);
    // "Удалить" takes the focused unit out at once.
    for (int i = 0; i < f->DepartmentList->GetRowsCount(); ++i)
        if (f->DepartmentList->getItem(i)->getValue(f->DepartmentIDCol->ItemIndex()).toInt() == 805315769)
            f->DepartmentList->SetFocusedNode(f->DepartmentList->getItem(i));
    // Both drivers went out of scope with their blocks, so nothing would answer a question here;
    // the removal is expected to run without one.
    f->btnDeleteDepartment->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(tfoid::text, 'null') FROM groupname WHERE gid = 9401")), QStringLiteral("null"));
    EXPECT_EQ(f->DepartmentList->GetRowsCount(), 2);
}

TEST_F(TrainingFacilityObjects, PickerWithoutStudyGroupsOffersNone)
{
    // The picker works on the query the record form supplies through UnitListSQL and puts its own
    // condition after it.
    TxpTrainingFacilitesObjectDepartamentForm picker(nullptr, TxpTrainingFacilitesObject::UnitListSQL());
    picker.show();
    xp::MemTable *t = picker.DataSource()->MemTable();
    // Gives the distinct kinds now in the table, sorted. It reads the table on every call, so it
    // can be used before and after the filter changes.
    auto kinds = [t, &picker] {
        QStringList k;
        const int col = picker.DataSource()->IndexOfColumn(QStringLiteral("kind"));
        for (int r = 0; r < t->recordCount(); ++r)
            k << t->text(r, col);
        k.removeDuplicates();
        k.sort();
        return k;
    };
    EXPECT_TRUE(kinds().contains(QStringLiteral("3")));
    // The box starts ticked, so one click turns study groups off.
    picker.chkShowGroups->click();
    EXPECT_FALSE(picker.chkShowGroups->isChecked());
    EXPECT_FALSE(kinds().contains(QStringLiteral("3")));
    EXPECT_FALSE(kinds().isEmpty());
    QString sql;
    // Groups are left out by the query itself and not hidden in the grid, so the marking below
    // counts only the rows still loaded.
    picker.GetSQL(sql);
    EXPECT_TRUE(sql.endsWith(QStringLiteral(" where d.kind <> 3 ")));
    // "Отметить все" marks every row and clears them again.
    picker.chkSelectAll->click();
    EXPECT_EQ(picker.DataGrid->markedCount(), t->recordCount());
    picker.chkSelectAll->click();
    EXPECT_EQ(picker.DataGrid->markedCount(), 0);
    // Typing finds a unit by any part of its name, or from its start when ticked.
    using Match = TGridFindOptions::Match;
    EXPECT_EQ(picker.DataGrid->incrementalSearchMatch(), Match::AnyPart);
    picker.chkSearchFromStart->click();
    EXPECT_EQ(picker.DataGrid->incrementalSearchMatch(), Match::FromStart);
    picker.chkSearchFromStart->click();
    EXPECT_EQ(picker.DataGrid->incrementalSearchMatch(), Match::AnyPart);
    picker.close();
}

TEST_F(TrainingFacilityObjects, HousingStatementsMaskTheUnitCode)
{
    struct Case
    {
        int Kind;
        qint32 Id;
        const char *Expected;
    };
    // The kind picks the table and the code is cut down to the row's key: 805315769 - 805306368 =
    // 9401. The faculty case passes 9501 with no upper part and it comes through unchanged. Kind 4
    // has no table, so the statement is empty.
    const Case cases[] = {{0, 268444757, "UPDATE struct_divisions SET tfoid=7 WHERE sdid=9301; "},
                          {1, 536880513, "UPDATE cathedras SET tfoid=7 WHERE idcathedra=9601; "},
                          {2, 9501, "UPDATE faculty SET tfoid=7 WHERE idfaculty=9501; "},
                          {3, 805315769, "UPDATE groupname SET tfoid=7 WHERE gid=9401; "},
                          {4, 9, ""}};
    for (const Case &c : cases)
        EXPECT_EQ(TxpTrainingFacilitesObject::HousingStatement(c.Kind, c.Id, 7).toStdString(), std::string(c.Expected));
    // The comparison is exact, down to the spaces around '=' and the trailing "; ". Releasing
    // writes NULL, since a unit with no object has no tfoid.
    EXPECT_EQ(TxpTrainingFacilitesObject::ReleaseStatement(3, 805315769).toStdString(),
              std::string("UPDATE groupname SET tfoid=NULL WHERE gid = 9401; "));
}

// --- the bases

TEST_F(TrainingFacilityObjects, BaseFormStoresNoDistrictAsNullAndTheStandardType)
{
    // Base 9002 has no standard type in the fixture, so its combo box must start with no choice
    // (-1) instead of falling on the first item.
    auto *f = openRecord<TTxpTrainingFacilitiesObjectsDistrictsEditForm>(QStringLiteral("training_facilites_object_bases"),
                                                                         QStringLiteral("tfobid"), 9002);
    ASSERT_TRUE(f);
    // Standard types by their order, the districts without the archived one,
    // "нет" first, districts before fleets.
    EXPECT_EQ(f->cbStandardType->itemText(0), QStringLiteral("Учебная база"));
    EXPECT_EQ(listRows(f->lcbDistrict, "mdid", "name"),
              (QStringList{"-1|нет", "9002|Западный военный округ", "9001|Северный флот"}));
    EXPECT_EQ(f->cbStandardType->currentIndex(), -1);
    // The value -1 is the key of the "нет" row and exists only in the list; the save has to turn
    // it into NULL.
    xp::setRowField(f, "militarydistrict", -1);
    // Index 1 is the second type by its sorting value, 'Полевая база' with key 9001. This shows
    // that the key is stored and not the list position.
    f->cbStandardType->setCurrentIndex(1);
    f->MarkModified();
    EXPECT_TRUE(save(f).isEmpty());
    // concat_ws would silently leave out a NULL, so coalesce makes it visible as 'null'.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', coalesce(militarydistrict::text, 'null'), standard_type) "
                                    "FROM training_facilites_object_bases WHERE tfobid = 9002")),
              QStringLiteral("null|9001"));
    dropForms();
    auto *g = openRecord<TTxpTrainingFacilitiesObjectsDistrictsEditForm>(QStringLiteral("training_facilites_object_bases"),
                                                                         QStringLiteral("tfobid"), 9002);
    // The reverse of the first half: a real district is stored as its key, and SpeedButton2 clears
    // the standard type saved before.
    xp::setRowField(g, "militarydistrict", 9002);
    g->SpeedButton2->click();
    EXPECT_TRUE(save(g).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', militarydistrict, coalesce(standard_type::text, 'null')) "
                                    "FROM training_facilites_object_bases WHERE tfobid = 9002")),
              QStringLiteral("9002|null"));
}

// "Срок службы" 0..99 and "Износ, %" 0..100: typing past the bound is
// refused in the editor; the save stores what was accepted.
TEST_F(TrainingFacilityObjects, LifetimeAndWearKeepToTheirBounds)
{
    // Refusal works key by key. For "150" with a bound of 99, "1" and "15" are accepted, "150" is
    // not, and 15 remains. For "101" with a bound of 100, 10 remains. The bounds themselves, 99
    // and 100, are accepted, and "-7" must leave the column NULL.
    const struct
    {
        const char *Editor;
        const char *Field;
        int Maximum;
        const char *Typed;
        const char *Stored;
    } cases[] = {
        {"edtLifetime", "lifetime", 99, "150", "15"},
        {"edtLifetime", "lifetime", 99, "99", "99"},
        {"edtBroken", "broken", 100, "101", "10"},
        {"edtBroken", "broken", 100, "100", "100"},
        {"edtBroken", "broken", 100, "-7", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Editor);
        SCOPED_TRACE(c.Typed);
        // Both columns are emptied first, so the stored number can only come from the typing in
        // this round.
        sql(QStringLiteral("UPDATE training_facilites_objects SET lifetime = NULL, broken = NULL WHERE tfoid = 9101"));
        TxpTrainingFacilitesObject *f = openObject(9101);
        ASSERT_TRUE(f);
        auto *editor = f->findChild<QWidget *>(QString::fromLatin1(c.Editor));
        ASSERT_TRUE(editor);
        auto *spin = qobject_cast<QAbstractSpinBox *>(editor);
        EXPECT_TRUE(spin) << editor->metaObject()->className();
        // Maximum and decimals are checked when the editor is a QDoubleSpinBox; other spin boxes
        // are judged by the typing alone.
        if (auto *number = qobject_cast<QDoubleSpinBox *>(editor)) {
            EXPECT_DOUBLE_EQ(number->maximum(), c.Maximum);
            EXPECT_EQ(number->decimals(), 0);
        }
        facility_tests::typeOver(editor, QString::fromLatin1(c.Typed));
        // The save must raise no message: the excess digit never entered the editor, so nothing is
        // left to complain about.
        EXPECT_EQ(save(f), QStringList());
        EXPECT_TRUE(f->LastSaveOK);
        EXPECT_EQ(scalar(QStringLiteral("SELECT coalesce(%1::text, '') FROM training_facilites_objects WHERE tfoid = 9101")
                             .arg(QString::fromLatin1(c.Field))),
                  QString::fromLatin1(c.Stored));
        dropForms();
    }
}

} // namespace
