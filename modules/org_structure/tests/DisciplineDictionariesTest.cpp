// The record forms of discipline blocks, cycles and groups against the real
// data service: the archive check, the checks of each form and the
// disciplines of a group.

#include "OrgFormFixture.h"

#include "AdvStringGrid.h"
#include "DataSource.h"
#include "DisciplineBlockEditFormUnit.h"
#include "Field.h"
#include "MemTable.h"
#include "ModalDriver.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDisciplineCycleEditFormUnit.h"
#include "xpDisciplineGroupsEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QTabWidget>

namespace {

using xp::testing::ModalDriver;

// Block 9201 holds cycle 9301 with groups 9401 and 9402; block 9202 only an
// archived cycle. Discipline 9501 is in 9401 by dis_group_id alone, 9502 by
// its array, 9503 in no group, 9504 (archived) in 9402.
const char *const DisciplineFixture =
    "INSERT INTO discipline_type (discipline_type, nomer, name) VALUES (9001, '1', 'Общепрофессиональная');"
    "INSERT INTO discipline_cycle_classifier (id, title, sort, archive) VALUES "
    "(9101, 'Гуманитарный', 1, false), (9102, 'Прежний', 2, true);"
    "INSERT INTO discipline_blocks (id, index, name, block_type, sorting, status) VALUES "
    "(9201, 'Б1', 'Дисциплины (модули)', 0, 1, 1), (9202, 'Б2', 'Практики', 1, 2, 1);"
    "INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, dis_cycle_sort, discipline_type, block, "
    "cycle_classifier_id, status) VALUES "
    "(9301, 'Б1.О', 'Обязательная часть', 1, 9001, 9201, 9101, 1),"
    "(9302, 'Б2.В', 'Учебные практики', 2, NULL, 9202, 9101, 2);"
    "INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, "
    "discipline_group_plan_alias, part, status) VALUES "
    "(9401, 'Б1.О.01', 'Гуманитарные дисциплины', 9301, 'Гуманитарные', 0, 1),"
    "(9402, 'Б1.О.02', 'Естественнонаучные дисциплины', 9301, 'Естественнонаучные', 0, 1);"
    "INSERT INTO courses (cid, title, course_index, dis_group_id, dis_group_ids, status) VALUES "
    "(9501, 'История', 'Б1.О.01.01', 9401, NULL, 0),"
    "(9502, 'Философия', 'Б1.О.01.02', NULL, '{9401}', 0),"
    "(9503, 'Математика', 'Б1.О.02.01', NULL, NULL, 0),"
    "(9504, 'Физика', 'Б1.О.02.02', 9402, NULL, 2);";

// The tests expect a refusal from save() as this prefix followed by the form's own message, so one
// string comparison covers both parts.
const QString DisWarn = QStringLiteral("Внимание: ");

// Shared ground for the tests of the three forms: the rows are loaded before each test, and the
// helpers turn a picker or a grid into plain strings that can be compared in one assertion.
class DisciplineDictionaries : public org_form_tests::OrgFormTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The fixture is a narrow literal with Cyrillic text, so it is decoded as UTF-8
        // explicitly; the expected names in the tests match only if the rows go in undamaged.
        prepare(QString::fromUtf8(DisciplineFixture));
    }
    // Presses Save with a picker expected: its title and its rows as
    // "type: name" (in its order) are noted, then it is closed or confirmed.
    struct PickerSeen
    {
        QString title;
        QStringList rows;
    };
    // The handler has to be queued before the click, because the click does not return until the
    // picker it opens has ended. The handler fills the result through a reference while the click
    // is still running. If no picker comes up, the title and rows stay empty and the caller's
    // comparisons fail.
    static PickerSeen saveMeetingPicker(TxpEditForm *f, bool confirm)
    {
        PickerSeen seen;
        ModalDriver driver;
        driver.passBusyWindows();
        // An ASSERT inside this lambda leaves the lambda alone, not the test, so a wrong window
        // shows up both as a failure here and as an empty result for the caller.
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << ModalDriver::describe(w).title.toStdString();
            seen.title = picker->windowTitle();
            xp::MemTable *t = picker->DataSource()->MemTable();
            // The list keeps its captions as labels of its columns.
            int type = -1, name = -1;
            // Columns are found by caption, so their order in the list may change freely. The
            // value -1 stands for not found and has to be ruled out before it is used as an index
            // below.
            for (int c = 0; c < t->fieldCount(); ++c) {
                if (t->column(c).Caption() == QStringLiteral("Тип записи"))
                    type = c;
                if (t->column(c).Caption() == QStringLiteral("Наименование"))
                    name = c;
            }
            ASSERT_TRUE(type >= 0 && name >= 0);
            for (int r = 0; r < t->recordCount(); ++r)
                seen.rows << t->value(r, type).toString() + QStringLiteral(": ") + t->value(r, name).toString();
            // Both ways end the picker and let the pending click return. The caller picks one to
            // show that confirming a row does not push the refused save through any more than
            // closing does.
            if (confirm)
                picker->SelectButtonClick();
            else
                picker->close();
        });
        f->SaveButton->click();
        return seen;
    }
    // Row 0 holds the headings, so reading starts at 1. Cells takes the column first, then the
    // row. The course id is not in a visible cell but in the object attached to column 0, which
    // gives strings such as "1|Б1.О.02.02|Физика|9504".
    static QStringList gridRows(TxpDisciplineGroupsEditForm *f)
    {
        QStringList rows;
        for (int r = 1; r < f->CoursesGrid->RowCount(); ++r)
            rows << f->CoursesGrid->Cells(0, r) + u'|' + f->CoursesGrid->Cells(1, r) + u'|' + f->CoursesGrid->Cells(2, r)
                        + u'|' + f->CoursesGrid->Objects(0, r).toString();
        return rows;
    }
};

// --- blocks

TEST_F(DisciplineDictionaries, ABlockWithACycleInForceIsRefusedAndTheListNamesWhatIsBelow)
{
    // The block must stay in force whether the picker is closed or confirmed, so the whole attempt
    // is repeated on a newly opened form for each ending.
    for (const bool confirm : {false, true}) {
        auto *f = open<TDisciplineBlockEditForm>(QStringLiteral("discipline_blocks"), QStringLiteral("id"), 9201);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->cbBlockType->currentText(), QStringLiteral("Дисциплины"));
        // Item 1 of the status list is the archive and is stored as status 2, while item 0 is in
        // force and stored as 1.
        f->cbStatus->SetItemIndex(1);
        const PickerSeen seen = saveMeetingPicker(f, confirm);
        EXPECT_EQ(seen.title, QStringLiteral("Невозможно перевести блок в архив, т.к. имеются действующие связанные записи"));
        // The archived discipline and nothing of the other block.
        QStringList rows = seen.rows;
        // Sorted so that the comparison does not depend on the order in which the picker lists its
        // rows.
        rows.sort();
        // The search goes down all levels below block 9201: cycle 9301, groups 9401 and 9402, then
        // disciplines. История is reached through dis_group_id and Философия through the array, so
        // both kinds of link count. Математика has no group and Физика is archived, so neither
        // appears.
        EXPECT_EQ(rows, (QStringList{QStringLiteral("Группа дисциплин: Гуманитарные дисциплины"),
                                     QStringLiteral("Группа дисциплин: Естественнонаучные дисциплины"),
                                     QStringLiteral("Дисциплина РПД: История"), QStringLiteral("Дисциплина РПД: Философия"),
                                     QStringLiteral("Цикл дисциплин: Обязательная часть")}));
        // A refusal leaves the form open with the user's input, and the stored status is
        // untouched.
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(scalar(QStringLiteral("select status from discipline_blocks where id = 9201")), QStringLiteral("1"));
        dropForms();
    }
}

// The one cycle of block 9202 already has status 2, so nothing below holds the block back and the
// save passes without a picker.
TEST_F(DisciplineDictionaries, ABlockWithNothingInForceBelowIsArchivedAndKeepsItsType)
{
    auto *f = open<TDisciplineBlockEditForm>(QStringLiteral("discipline_blocks"), QStringLiteral("id"), 9202);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbBlockType->currentText(), QStringLiteral("Практики"));
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Действует"));
    f->cbStatus->SetItemIndex(1);
    // The type is stored as its item index, so item 2 becomes block_type 2; the status is its
    // index plus one, so item 1 becomes 2. Together they give "2|2".
    f->cbBlockType->SetItemIndex(2);
    f->MarkModified();
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select block_type || '|' || status from discipline_blocks where id = 9202")),
              QStringLiteral("2|2"));
}

TEST_F(DisciplineDictionaries, ANewBlockStartsAsDisciplinesInForce)
{
    // Key 0 opens the form on a new record instead of an existing one.
    auto *f = open<TDisciplineBlockEditForm>(QStringLiteral("discipline_blocks"), QStringLiteral("id"), 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbBlockType->currentText(), QStringLiteral("Дисциплины"));
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Действует"));
    // The index and the name are all that is filled in, so the "0|1" read back below comes from
    // the form's own starting values for type and status.
    f->edtIndex->setText(QStringLiteral("Б3"));
    f->edtName->setText(QStringLiteral("Государственная итоговая аттестация"));
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select block_type || '|' || status from discipline_blocks where index = 'Б3'")),
              QStringLiteral("0|1"));
}

// --- cycles

TEST_F(DisciplineDictionaries, ACycleIsCheckedForItsNameClassifierAndSortInThatOrder)
{
    // Each row leaves out one required value and fills the other two, so the message that comes
    // back can be tied to that value.
    const struct
    {
        const char *name;
        int classifier;
        const char *sort, *message;
    } cases[] = {
        {"", 9101, "1", "Укажите название цикла дисциплин."},
        {"Часть, формируемая участниками", 0, "1", "Укажите название цикла из классификатора."},
        {"Часть, формируемая участниками", 9101, "", "Сортировка должна иметь целое положительное значение"},
    };
    for (const auto &c : cases) {
        auto *f = open<TxpDisciplineCycleEditForm>(QStringLiteral("discipline_cycles"), QStringLiteral("dis_cycle_id"), 0);
        ASSERT_TRUE(f);
        f->edtName->setText(QString::fromUtf8(c.name));
        f->SortEdit->setText(QString::fromUtf8(c.sort));
        // Classifier 0 means the field is left as the new record has it; writing 0 would store a
        // key instead of leaving the choice open.
        if (c.classifier)
            f->Table->FieldByName(u"cycle_classifier_id")->SetAsInteger(c.classifier);
        EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{DisWarn + QString::fromUtf8(c.message)}) << c.message;
        dropForms();
    }
    // The count is still that of the fixture, cycles 9301 and 9302, so none of the refused saves
    // inserted a row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from discipline_cycles")), QStringLiteral("2"));
    auto *f = open<TxpDisciplineCycleEditForm>(QStringLiteral("discipline_cycles"), QStringLiteral("dis_cycle_id"), 0);
    ASSERT_TRUE(f);
    // Only the blocks in force and the classifier rows not archived are offered.
    EXPECT_EQ(listRows(f->cbBlock, "id", "name"),
              (QStringList{QStringLiteral("9201|Б1. Дисциплины (модули)"), QStringLiteral("9202|Б2. Практики")}));
    // Classifier row 9102 is archived and therefore missing from the list.
    EXPECT_EQ(listRows(f->cbClassifier, "id", "title"), QStringList{QStringLiteral("9101|Гуманитарный")});
    f->edtName->setText(QStringLiteral("Часть, формируемая участниками"));
    // Zero is the lower edge of the sort check: it is accepted and stored as 0, while empty text
    // was refused above. No block is chosen here, and the save goes through all the same.
    f->SortEdit->setText(QStringLiteral("0"));
    f->Table->FieldByName(u"cycle_classifier_id")->SetAsInteger(9101);
    EXPECT_EQ(save(f), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select dis_cycle_sort || '|' || status from discipline_cycles where dis_cycle = "
                                    "'Часть, формируемая участниками'")),
              QStringLiteral("0|1"));
}

TEST_F(DisciplineDictionaries, TheSortEditorsTakeDigitsOnly)
{
    auto *f = open<TxpDisciplineCycleEditForm>(QStringLiteral("discipline_cycles"), QStringLiteral("dis_cycle_id"), 9301);
    ASSERT_TRUE(f);
    // The handler takes the key by reference and sets it to null to swallow it. A digit passes, a
    // letter and a minus are dropped, and backspace has to pass or typed digits could not be
    // erased.
    for (const QChar c : {QChar(u'7'), QChar(u'x'), QChar(u'-'), QChar(u'\b')}) {
        QChar key = c;
        f->SortEditKeyPress(f->SortEdit, key);
        EXPECT_EQ(key.isNull(), !(c.isDigit() || c == u'\b')) << int(c.unicode());
    }
}

TEST_F(DisciplineDictionaries, ACycleWithGroupsInForceIsRefusedOnceItsGroupsAreArchivedItGoes)
{
    auto *f = open<TxpDisciplineCycleEditForm>(QStringLiteral("discipline_cycles"), QStringLiteral("dis_cycle_id"), 9301);
    ASSERT_TRUE(f);
    f->cbStatus->SetItemIndex(1);
    const PickerSeen seen = saveMeetingPicker(f, true);
    EXPECT_EQ(seen.title, QStringLiteral("Невозможно перевести цикл в архив, т.к. имеются действующие связанные записи"));
    // The four rows are groups 9401 and 9402 with disciplines 9501 and 9502. The cycle being
    // archived does not list itself, and archived discipline 9504 is left out.
    EXPECT_EQ(seen.rows.size(), 4);
    EXPECT_EQ(scalar(QStringLiteral("select status from discipline_cycles where dis_cycle_id = 9301")), QStringLiteral("1"));
    dropForms();
    // Disciplines are archived along with the groups, so nothing in force is left at either level.
    // The form is then opened anew to make the same change.
    sql(QStringLiteral("update discipline_groups set status = 2; update courses set status = 2"));
    auto *g = open<TxpDisciplineCycleEditForm>(QStringLiteral("discipline_cycles"), QStringLiteral("dis_cycle_id"), 9301);
    ASSERT_TRUE(g);
    g->cbStatus->SetItemIndex(1);
    EXPECT_EQ(save(g), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select status from discipline_cycles where dis_cycle_id = 9301")), QStringLiteral("2"));
}

// --- groups

TEST_F(DisciplineDictionaries, ANewGroupHidesItsDisciplinesAndTakesItsNameAsTheAliasWhenLeftEmpty)
{
    auto *f = open<TxpDisciplineGroupsEditForm>(QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), 0);
    ASSERT_TRUE(f);
    // A group that is not stored yet has no key to link disciplines to, so their tab stays hidden
    // until the record exists.
    EXPECT_FALSE(tabShown(f, f->tsCourses));
    EXPECT_EQ(f->PageControl->currentWidget(), f->tsMain);
    EXPECT_TRUE(f->chkBase->isChecked());
    EXPECT_FALSE(f->chkVariable->isChecked());
    // An empty grid still has two rows, the headings and one blank line.
    EXPECT_EQ(f->CoursesGrid->RowCount(), 2);
    EXPECT_EQ(f->CoursesGrid->Cells(2, 0), QStringLiteral("Наименование"));
    EXPECT_EQ(f->CoursesGrid->ColWidths(2), 400);
    f->edtName->setText(QStringLiteral("Военно-специальные дисциплины"));
    // Qt emits textEdited for typing but not for setText, so the signal is sent by hand to run
    // whatever the form does on user input.
    emit f->edtName->textEdited(f->edtName->text());
    f->Table->FieldByName(u"dis_cycle_id")->SetAsInteger(9301);
    // Setting the cycle fills in the type: cycle 9301 points to type 9001, whose number and name
    // are joined as "1. Общепрофессиональная".
    EXPECT_EQ(f->edtType->text(), QStringLiteral("1. Общепрофессиональная"));
    // The base box is already ticked on a new group, so ticking this one too gives part 2.
    f->chkVariable->setChecked(true);
    EXPECT_EQ(save(f), QStringList());
    // The alias was never typed and comes back equal to the name. In PostgreSQL concat_ws skips
    // nulls, so coalesce turns the empty sorting into the word null to keep its place in the
    // string.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', discipline_group_plan_alias, part, coalesce(sorting::text, "
                                    "'null'), status) from discipline_groups where discipline_group = "
                                    "'Военно-специальные дисциплины'")),
              QStringLiteral("Военно-специальные дисциплины|2|null|1"));
}

TEST_F(DisciplineDictionaries, ThePartFollowsTheTwoBoxesBothWays)
{
    // Base alone is stored as 0, variable alone as 1, both as 2. Neither box ticked has no code;
    // that case is refused with its own message in the test of the checks below.
    const struct
    {
        bool base, variable;
        const char *part;
    } cases[] = {{true, false, "0"}, {false, true, "1"}, {true, true, "2"}};
    for (const auto &c : cases) {
        // The same group serves all three cases, so each pass starts from the part saved by the
        // one before: 0, then 1, then 2.
        auto *f = open<TxpDisciplineGroupsEditForm>(QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), 9401);
        ASSERT_TRUE(f);
        f->chkBase->setChecked(c.base);
        f->chkVariable->setChecked(c.variable);
        f->eSorting->setText(QStringLiteral("12"));
        f->MarkModified();
        EXPECT_EQ(save(f), QStringList());
        EXPECT_EQ(scalar(QStringLiteral("select part || '|' || sorting from discipline_groups where dis_group_id = 9401")),
                  QString::fromUtf8(c.part) + QStringLiteral("|12"));
        dropForms();
        // A second form reads the record back from the database, which proves the way from the
        // stored part to the boxes and not just what the first form still held.
        auto *g = open<TxpDisciplineGroupsEditForm>(QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), 9401);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->chkBase->isChecked(), c.base) << c.part;
        EXPECT_EQ(g->chkVariable->isChecked(), c.variable) << c.part;
        EXPECT_EQ(g->eSorting->text(), QStringLiteral("12"));
        dropForms();
    }
}

TEST_F(DisciplineDictionaries, AGroupIsCheckedForNameCycleAliasAndType)
{
    auto *f = open<TxpDisciplineGroupsEditForm>(QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), 9401);
    ASSERT_TRUE(f);
    // Errors pile up on one open form in reverse order of the checks. Each new one is reported in
    // place of those still present, which shows that the name is checked before the cycle and the
    // cycle before the type.
    f->chkBase->setChecked(false);
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{DisWarn + QStringLiteral("Задайте тип")});
    f->Table->FieldByName(u"dis_cycle_id")->Clear();
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{DisWarn + QStringLiteral("Укажите цикл группы дисциплин.")});
    f->edtName->clear();
    EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{DisWarn + QStringLiteral("Укажите название группы дисциплин.")});
    // After three refusals the record still holds its old name, cycle and part.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', discipline_group, dis_cycle_id, part) from discipline_groups "
                                    "where dis_group_id = 9401")),
              QStringLiteral("Гуманитарные дисциплины|9301|0"));
}

TEST_F(DisciplineDictionaries, AddingDisciplinesLinksThemAtOnceAndKeepsTheirOldGroup)
{
    auto *f = open<TxpDisciplineGroupsEditForm>(QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), 9402);
    ASSERT_TRUE(f);
    EXPECT_TRUE(tabShown(f, f->tsCourses));
    // The grid shows archived members too: Физика has status 2 and is listed.
    EXPECT_EQ(gridRows(f), QStringList{QStringLiteral("1|Б1.О.02.02|Физика|9504")});
    QList<qint64> offered;
    {
        ModalDriver driver;
        driver.passBusyWindows();
        driver.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker) << ModalDriver::describe(w).title.toStdString();
            xp::MemTable *t = picker->DataSource()->MemTable();
            const int id = t->indexOfField(QStringLiteral("cid"));
            for (int r = 0; r < t->recordCount(); ++r)
                offered << t->value(r, id).toLongLong();
            // Two disciplines are marked with different pasts: 9501 already belongs to group 9401,
            // 9503 to none. 9502 is offered but left unmarked, to show that it is not touched.
            picker->MarkKeys(QStringLiteral("9501,9503"));
            picker->SelectButtonClick();
        });
        f->AddCourseClick();
        // Nothing left pending proves that the picker really came up and the handler ran.
        EXPECT_EQ(driver.pending(), 0);
    }
    // The group's own member is not offered.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (QList<qint64>{9501, 9502, 9503}));
    // Read before any save of the form. For 9501 the old group from dis_group_id is carried into
    // the array ahead of the new one, giving {9401,9402}; without that it would drop out of 9401.
    // 9503 gets {9402}, and 9502 and 9504 keep what they had.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(cid || ':' || coalesce(dis_group_ids::text, 'null'), ' ' order by "
                                    "cid) from courses")),
              QStringLiteral("9501:{9401,9402} 9502:{9401} 9503:{9402} 9504:null"));
    EXPECT_EQ(gridRows(f), (QStringList{QStringLiteral("1|Б1.О.01.01|История|9501"),
                                        QStringLiteral("2|Б1.О.02.01|Математика|9503"),
                                        QStringLiteral("3|Б1.О.02.02|Физика|9504")}));
    // Cancelling the form leaves the links.
    f->CancelButton->click();
    dropForms();
    auto *old = open<TxpDisciplineGroupsEditForm>(QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), 9401);
    ASSERT_TRUE(old);
    // Group 9401 still lists История after it was added to 9402, so a discipline can belong to
    // several groups at once.
    EXPECT_EQ(gridRows(old), (QStringList{QStringLiteral("1|Б1.О.01.01|История|9501"),
                                          QStringLiteral("2|Б1.О.01.02|Философия|9502")}));
}

TEST_F(DisciplineDictionaries, AGroupWithDisciplinesInForceIsRefusedAndOneWithOnlyArchivedOnesGoes)
{
    auto *f = open<TxpDisciplineGroupsEditForm>(QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), 9401);
    ASSERT_TRUE(f);
    f->cbStatus->SetItemIndex(1);
    const PickerSeen seen = saveMeetingPicker(f, false);
    EXPECT_EQ(seen.title, QStringLiteral("Невозможно перевести группу в архив, т.к. имеются действующие дисциплины РПД"));
    QStringList rows = seen.rows;
    rows.sort();
    // One discipline is linked by dis_group_id and the other by the array; the check has to find
    // both.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Дисциплина РПД: История"), QStringLiteral("Дисциплина РПД: Философия")}));
    EXPECT_EQ(scalar(QStringLiteral("select status from discipline_groups where dis_group_id = 9401")), QStringLiteral("1"));
    dropForms();
    auto *g = open<TxpDisciplineGroupsEditForm>(QStringLiteral("discipline_groups"), QStringLiteral("dis_group_id"), 9402);
    ASSERT_TRUE(g);
    // The sole discipline of 9402 is archived, so the same change meets no picker and is stored as
    // status 2.
    g->cbStatus->SetItemIndex(1);
    EXPECT_EQ(save(g), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select status from discipline_groups where dis_group_id = 9402")), QStringLiteral("2"));
}

} // namespace
