// The final qualification works against the real data service and
// PostgreSQL: the list with its year and group filters, the record's chain
// of year, group and discipline, the learners with their grades, the add and
// supervisor pickers, the deletes, the checks (the one-record-per-group-and-
// year check on every save) and the save that replaces the learners' rows.
#include "ScienceFormFixture.h"

#include "cxtreeeditors.h"

#include "AdvGlowButton.h"
#include "LayoutCheck.h"
#include "QStringPrintTo.h"
#include "TUniversalFilters.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "xpThesesLookFormUnit.h"
#include "xpThesisEditFormUnit.h"
#include "xpUtilUnit.h"

#include <QLineEdit>

namespace {

// Seeds every test with fixed keys. Old rows go first, children before the rows they refer to, so
// the script can be run again on a used database. Records saved by the tests get generated keys
// outside 24601–24699, which is why theses are also deleted by group and thesis_student also by
// learner. The closing setval puts the sequence at 24700 or higher, so the next key is at least
// 24701 and cannot meet a seeded one.
const char *const kThesesSql = R"SQL(
DELETE FROM thesis_student WHERE theses_id BETWEEN 24601 AND 24699 OR student BETWEEN 24611 AND 24629;
DELETE FROM theses WHERE id BETWEEN 24601 AND 24699 OR gid BETWEEN 24601 AND 24609;
DELETE FROM term_grades WHERE jcid BETWEEN 24601 AND 24609;
DELETE FROM journalcertification WHERE jcid BETWEEN 24601 AND 24609;
DELETE FROM groupuser WHERE gid BETWEEN 24601 AND 24609;
DELETE FROM group_history WHERE gid BETWEEN 24601 AND 24609;
DELETE FROM groupname WHERE gid BETWEEN 24601 AND 24609;
DELETE FROM q_gos_attestat WHERE q_demand_id BETWEEN 24601 AND 24609;
DELETE FROM qualif_demands WHERE q_demand_id BETWEEN 24601 AND 24609;
DELETE FROM militaryprofession WHERE mpid BETWEEN 24601 AND 24609;
DELETE FROM edu_direction WHERE edu_direct_id BETWEEN 24601 AND 24609;
DELETE FROM training_directions WHERE training_direct_id BETWEEN 24601 AND 24609;
DELETE FROM preparation_structure WHERE ps_id BETWEEN 24601 AND 24609;
DELETE FROM courses WHERE cid BETWEEN 24601 AND 24609;
DELETE FROM xp_personal_file WHERE mid BETWEEN 24611 AND 24629;
DELETE FROM people WHERE mid BETWEEN 24611 AND 24629;
DELETE FROM school_year WHERE xp_key BETWEEN 24601 AND 24609;
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (24601, '2026-2027 ВКР', '2026-09-01', '2027-08-31'), (24602, '2025-2026 ВКР', '2025-09-01', '2026-08-31');
INSERT INTO preparation_structure (ps_id, name) VALUES
  (24601, 'Высшее образование — специалитет'), (24602, 'Высшее образование — бакалавриат'),
  (24603, 'Высшее образование — магистратура');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES
  (24601, '56.05.01', 'Тыловое обеспечение'), (24602, '38.03.01', 'Экономика');
INSERT INTO edu_direction (edu_direct_id, training_direct_id, program_level) VALUES
  (24601, 24601, 24601), (24602, 24602, 24602), (24603, 24601, 24603);
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES
  (24601, 'Тыл 24601', 24601), (24602, 'Экономист 24602', 24602), (24603, 'Магистр 24603', 24603);
INSERT INTO groupname (gid, name, f_militaryprofession) VALUES
  (24601, 'Т-51 ВКР', 24601), (24602, 'Б-41 ВКР', 24602), (24603, 'М-11 ВКР', 24603), (24604, 'Т-52 ВКР', 24601);
INSERT INTO group_history (gid, school_year, name) VALUES
  (24601, 24601, 'Т-51 ВКР'), (24602, 24601, 'Б-41 ВКР'), (24603, 24601, 'М-11 ВКР'), (24604, 24602, 'Т-52 ВКР');
INSERT INTO courses (cid, title) VALUES
  (24601, 'Государственный экзамен 24601'), (24602, 'Защита ВКР 24602'), (24603, 'Тактика 24603');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (24601, 24601, 'ФГОС 24601');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (24602, 24603, 'ФГОС 24602');
INSERT INTO q_gos_attestat (q_demand_id, att_disciplines) VALUES (24601, ARRAY[24602, 24601]), (24602, ARRAY[24603]);
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (24611, 'Андреев', 'Антон', 'Ильич', 'vkr24611'), (24612, 'Борисова', 'Вера', 'Олеговна', 'vkr24612'),
  (24613, 'Васильев', 'Глеб', 'Петрович', 'vkr24613'), (24614, 'Григорьев', 'Денис', 'Юрьевич', 'vkr24614'),
  (24621, 'Руководов', 'Евгений', 'Павлович', 'vkr24621'), (24622, 'Совместитель', 'Жанна', 'Игоревна', 'vkr24622'),
  (24623, 'Уволенный', 'Захар', 'Ильич', 'vkr24623');
INSERT INTO groupuser (mid, gid, cid) VALUES
  (24611, 24601, -1), (24612, 24601, -1), (24613, 24601, -1), (24614, 24604, -1), (24614, 24603, -1),
  (24613, 24603, 5);
INSERT INTO xp_personal_file (mid, workstatus) VALUES
  (24621, 'Работает'), (24622, 'Внешний совместитель'), (24623, 'Уволен');
INSERT INTO journalcertification (jcid, cid, gid) VALUES (24601, 24602, 24601), (24602, 24602, 24601), (24603, 24601, 24604);
INSERT INTO term_grades (jcid, mid, grade) VALUES (24601, 24611, '3'), (24602, 24611, '5'), (24601, 24612, '4'),
  (24603, 24611, '2');
INSERT INTO theses (id, syid, gid, cid) VALUES (24601, 24601, 24601, 24602), (24602, 24602, 24604, 24602);
INSERT INTO thesis_student (theses_id, student, teacher, thema) VALUES
  (24601, 24611, 24621, 'Снабжение бригады в наступлении'), (24601, 24612, NULL, NULL);
SELECT setval(pg_get_serial_sequence('theses', 'id'), GREATEST(24700, (SELECT max(id) FROM theses)));
)SQL";

// The texts keep the order of the box, so a comparison with a whole list checks the order as well
// as the content.
QStringList itemsOf(const QComboBox *Box)
{
    QStringList items;
    for (int i = 0; i < Box->count(); ++i)
        items << Box->itemText(i);
    return items;
}

} // namespace

// Reloads the seed before each test, so a test may change or empty record 24601 without affecting
// the next one. The helpers act on the form as a user would, by clicks, typing and picker choices,
// and read the result either from the grid or from the database.
class Theses : public ScienceFormTest
{
protected:
    void SetUp() override { SetUpRows(kThesesSql); }
    // An Id of 0 opens a new record, a seeded key opens the stored one.
    TxpThesisEditForm *open(qint32 Id) { return openForm<TxpThesisEditForm>("theses", "id", QString(), Id); }
    // The rows as "learner|supervisor id|supervisor|topic|grade|mark".
    static QStringList rows(TxpThesisEditForm *f)
    {
        QStringList out;
        // Walks the direct children of the root, in the order in which the grid holds them.
        for (int i = 0; i < f->StudentsThesesGrid->Root()->GetCount(); ++i) {
            TcxTreeListNode *n = f->StudentsThesesGrid->Root()->getItem(i);
            const auto v = [n](TcxTreeListColumn *c) { return n->getValue(c->ItemIndex()).toString(); };
            // Six fields always give five separators, so an empty cell keeps its place: a learner
            // with nothing but a name reads as the name followed by "|||||".
            out << QStringList{v(f->colStudent), v(f->colTeacherID), v(f->colTeacher), v(f->colTheme), v(f->colGrade),
                               n->getValue(f->colCheck->ItemIndex()).toBool() ? QStringLiteral("x") : QString()}
                       .join(QLatin1Char('|'));
        }
        return out;
    }
    // A learner's mark set or taken off by a click into the row's check box.
    static void mark(TxpThesisEditForm *f, qint32 Mid, bool On = true)
    {
        // The ASSERT macros need a function that returns void, and a failed one leaves this helper
        // alone; the calling test goes on.
        TcxTreeListNode *n = f->StudentRow(Mid);
        ASSERT_TRUE(n) << Mid;
        // The click goes to a position in the grid's viewport, so the learners' page has to be in
        // front first.
        if (f->pcMain->currentWidget() != f->tsStudents)
            clickTab(f->pcMain, f->tsStudents);
        TcxTreeList *grid = f->StudentsThesesGrid;
        const QRect box = TBooleanCellEditor::CheckBoxRect(grid->CellRect(f->colCheck->GridCol(), n->Row()));
        // A click toggles the box, so it is sent when the state differs from the wanted one;
        // marking a marked row changes nothing.
        if (n->getValue(f->colCheck->ItemIndex()).toBool() != On)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
        // Confirms that the click really hit the box, so that later checks do not fail for a
        // reason that is hard to see.
        ASSERT_EQ(n->getValue(f->colCheck->ItemIndex()).toBool(), On) << Mid;
    }
    // A learner's topic typed into its cell.
    static void typeTopic(TxpThesisEditForm *f, qint32 Mid, const QString &Topic)
    {
        TcxTreeListNode *n = f->StudentRow(Mid);
        ASSERT_TRUE(n) << Mid;
        // As with the mark, the editor can be opened when the grid's page is the current one.
        if (f->pcMain->currentWidget() != f->tsStudents)
            clickTab(f->pcMain, f->tsStudents);
        ASSERT_TRUE(xp::testing::typeIntoCell(f->StudentsThesesGrid, f->colTheme, n, Topic)) << Mid;
        // The cell keeps the text exactly as typed, outer blanks included; trimming takes place on
        // the way to the database and shows up in stored().
        EXPECT_EQ(n->getValue(f->colTheme->ItemIndex()).toString(), Topic);
    }
    QString stored(qint32 Id)
    {
        // Each learner becomes "student:teacher:topic", for example "24612:-:Тыл в обороне". The
        // coalesce calls matter because concat_ws skips NULL: without them a learner with no
        // teacher would read "24612:Тыл в обороне", and the topic would stand in the teacher's
        // place. With no rows string_agg gives NULL, which the tests compare with an empty
        // QString.
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', student, coalesce(teacher::text, '-'), coalesce(thema, '-')), "
                                     "' ' ORDER BY student) FROM thesis_student WHERE theses_id = ")
                      + QString::number(Id));
    }
    // Runs a picker the handler opens: the keys it offered, then the choice
    // of Chosen (several marked when it is a multi-choice one).
    QStringList pick(const std::function<void()> &Handler, const QString &Chosen, QString *Caption = nullptr,
                     const std::function<void(xp::testing::ModalDriver &)> &Before = {})
    {
        QStringList offered;
        xp::testing::ModalDriver d;
        d.passBusyWindows();
        // Answers to boxes that appear ahead of the picker must be queued ahead of the picker
        // step, since the driver works through its steps in order.
        if (Before)
            Before(d);
        d.then([&](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            // A failed ASSERT in here returns from the lambda, not from pick() or the test.
            ASSERT_TRUE(picker);
            offered = keysOf(picker);
            if (Caption)
                *Caption = picker->windowTitle();
            // A comma selects the multi-choice path. A single key for such a picker is therefore
            // written with a trailing comma, as "24613,", while "24622" without one moves the
            // current record instead.
            if (Chosen.contains(QLatin1Char(','))) {
                picker->MarkKeys(Chosen);
            } else {
                // The position of the key among the offered ones serves as the record number in
                // the picker's grid.
                const int r = int(offered.indexOf(Chosen));
                ASSERT_GE(r, 0) << Chosen.toStdString();
                picker->DataGrid->setCurrentRecord(r);
            }
            picker->ConfirmSelection();
        });
        // Blocks while the picker is open; the step queued above runs during this call, so the
        // locals it captures by reference are still alive.
        Handler();
        // A handler that opened no picker would leave its step waiting, and this is where it would
        // show.
        EXPECT_EQ(d.pending(), 0);
        return offered;
    }
};

TEST_F(Theses, TheListFiltersByYearAndGroupAndReloadsByItsButton)
{
    const xp::TFormEntry *entry = m_modules.FindForm(QStringLiteral("TxpThesesLookForm"));
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->Refresh);
    xp::TFormRequest r;
    r.Name = QStringLiteral("TxpThesesLookForm");
    // The cast gives null for a form of another class, which the next check catches; the
    // unique_ptr owns the form until the test ends.
    std::unique_ptr<TxpThesesLookForm> list(qobject_cast<TxpThesesLookForm *>(entry->Create(r)));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Выпускные квалификационные работы"));
    EXPECT_EQ(list->TableName(), QStringLiteral("theses"));
    EXPECT_EQ(list->KeyField(), QStringLiteral("id"));
    EXPECT_EQ(list->GetAccessGroup(), QStringLiteral("Режимы"));
    EXPECT_EQ(list->GetAccessSection(), QStringLiteral("Выпускные квалификационные работы"));
    list->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->CloneButton->isHidden());
    // "Все" first, the current year chosen, the group filter at "Все".
    EXPECT_EQ(list->cbSchoolYear->itemText(0), QStringLiteral("Все"));
    EXPECT_EQ(GetSelectedKey(list->cbSchoolYear, -1), UniversalFilters()->CurrentSchoolYear());
    EXPECT_EQ(list->cbGroup->currentText(), QStringLiteral("Все"));

    // Keeps just the rows with keys 24601 to 24699, so other records in the database do not
    // disturb the comparison. Column 0 is the key; columns 1 to 3 become "group|year|training
    // direction".
    const auto listed = [&list] {
        QStringList out;
        const xp::MemTable *t = list->DataSource()->MemTable();
        for (int i = 0; i < t->recordCount(); ++i)
            if (t->text(i, 0).toInt() >= 24601 && t->text(i, 0).toInt() <= 24699)
                out << QStringList{t->text(i, 1), t->text(i, 2), t->text(i, 3)}.join(QLatin1Char('|'));
        return out;
    };
    // The groups of a year: listed programmes with a history row in it.
    ASSERT_TRUE(SelectComboByKey(list->cbSchoolYear, 24601));
    // Choosing a year refills the group box, so its items are read again after every change of
    // year.
    QStringList groups = itemsOf(list->cbGroup);
    EXPECT_EQ(groups.first(), QStringLiteral("Все"));
    EXPECT_TRUE(groups.contains(QStringLiteral("Т-51 ВКР")));
    EXPECT_TRUE(groups.contains(QStringLiteral("М-11 ВКР")));
    // Б-41 has a history row in this year but belongs to the bachelor's programme, which is not
    // listed. Т-52 is of a listed programme, but its history row is in the other year.
    EXPECT_FALSE(groups.contains(QStringLiteral("Б-41 ВКР")));
    EXPECT_FALSE(groups.contains(QStringLiteral("Т-52 ВКР")));
    // The refill puts the group filter back on its first item, "Все".
    EXPECT_EQ(list->cbGroup->currentIndex(), 0);
    list->ReloadButton->click();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Т-51 ВКР|2026-2027 ВКР|56.05.01 Тыловое обеспечение")});
    // All years: the older year's record first; the year alone lists nothing new.
    ASSERT_TRUE(SelectComboByKey(list->cbSchoolYear, 0));
    // Key 0 is the "Все" item of the year box; with it the group of the older year is offered too.
    EXPECT_TRUE(itemsOf(list->cbGroup).contains(QStringLiteral("Т-52 ВКР")));
    // Changing a filter does not touch the rows already listed: the one row of the earlier load
    // stays until the button is clicked.
    EXPECT_EQ(listed().size(), 1);
    list->ReloadButton->click();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Т-52 ВКР|2025-2026 ВКР|56.05.01 Тыловое обеспечение"),
                                     QStringLiteral("Т-51 ВКР|2026-2027 ВКР|56.05.01 Тыловое обеспечение")}));
    ASSERT_TRUE(SelectComboByKey(list->cbGroup, 24604));
    // The registered Refresh function reloads with the filters as they stand, the same as the
    // button does.
    entry->Refresh(list.get());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Т-52 ВКР|2025-2026 ВКР|56.05.01 Тыловое обеспечение")});
    // The records open by table name.
    TxpEditFormRef record = CreateEditForm(QStringLiteral("theses"), QStringLiteral("id"), nullptr, QString(), 0);
    EXPECT_TRUE(qobject_cast<TxpThesisEditForm *>(record.get()));
}

TEST_F(Theses, TheRecordChainsYearGroupAndDisciplineWithTheGrades)
{
    TxpThesisEditForm *f = open(24601);
    ASSERT_TRUE(f);
    EXPECT_EQ(GetSelectedKey(f->cbSchoolYear, -1), 24601);
    EXPECT_NE(f->cbSchoolYear->itemText(0), QStringLiteral("Все"));
    // The box follows the same rule as the list's filter, but without a "Все" item, since a record
    // must name one group.
    const QStringList groups = itemsOf(f->cbGroup);
    EXPECT_TRUE(groups.contains(QStringLiteral("М-11 ВКР")));
    EXPECT_FALSE(groups.contains(QStringLiteral("Б-41 ВКР")));
    EXPECT_FALSE(groups.contains(QStringLiteral("Все")));
    EXPECT_EQ(f->cbGroup->currentText(), QStringLiteral("Т-51 ВКР"));
    // The disciplines come from the att_disciplines array of the demand tied to the group's
    // programme. The seed writes it as 24602, 24601, and the box shows 24601 first, so the order
    // is not that of the array.
    EXPECT_EQ(itemsOf(f->cbCourse), (QStringList{QStringLiteral("Государственный экзамен 24601"), QStringLiteral("Защита ВКР 24602")}));
    EXPECT_EQ(f->cbCourse->currentText(), QStringLiteral("Защита ВКР 24602"));
    // Built from the index and the name of the training direction, with a blank between them.
    EXPECT_EQ(f->edtTrainDir->text(), QStringLiteral("56.05.01 Тыловое обеспечение"));
    for (QWidget *w : std::initializer_list<QWidget *>{f->cbCourse, f->btnAdd, f->btnEditTeacher, f->btnDelete})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // The grade is the best one of the discipline in this group.
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("Андреев Антон Ильич|24621|Руководов Евгений Павлович|Снабжение бригады в наступлении|5|"),
                                    QStringLiteral("Борисова Вера Олеговна||  ||4|")}));
    EXPECT_EQ(f->StudentIDList(), QStringLiteral("24611,24612"));
    // Another discipline: its grades, none in this group (the 2 is another group's).
    ASSERT_TRUE(SelectComboByKey(f->cbCourse, 24601));
    // Section 4 counts from zero, so this is the fifth field, the grade. The one journal for
    // discipline 24601 belongs to group 24604.
    EXPECT_EQ(rows(f).first().section(QLatin1Char('|'), 4, 4), QString());
    // Another group: the stored learners belong to the stored group.
    ASSERT_TRUE(SelectComboByKey(f->cbGroup, 24603));
    EXPECT_EQ(rows(f), QStringList());
    // With no rows the list is "0" and not an empty string; the add picker takes it as its list of
    // learners to leave out.
    EXPECT_EQ(f->StudentIDList(), QStringLiteral("0"));
    EXPECT_EQ(itemsOf(f->cbCourse), QStringList{QStringLiteral("Тактика 24603")});
    // A change of group leaves the discipline unchosen, even when just one is on offer.
    EXPECT_EQ(f->cbCourse->currentIndex(), -1);
    // The text is the same as for the first group because both programmes point to training
    // direction 24601.
    EXPECT_EQ(f->edtTrainDir->text(), QStringLiteral("56.05.01 Тыловое обеспечение"));
    EXPECT_FALSE(f->StudentRow(24611));
}

// Each step repairs the fault that the previous save reported, so that the next check gets its
// turn. The missing discipline is reported last, after the check for a second record.
TEST_F(Theses, TheChecksRunInTheirOrderAndOneRecordPerGroupAndYear)
{
    TxpThesisEditForm *f = open(0);
    ASSERT_TRUE(f);
    // A new record starts in the current year, no group chosen, the rest off.
    EXPECT_EQ(GetSelectedKey(f->cbSchoolYear, -1), UniversalFilters()->CurrentSchoolYear());
    EXPECT_EQ(f->cbGroup->currentIndex(), -1);
    for (QWidget *w : std::initializer_list<QWidget *>{f->cbCourse, f->btnAdd, f->btnEditTeacher, f->btnDelete})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Every refusal is a box with a single "Ок"; save() returns the texts of the boxes it met.
    auto ok = [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Ок")); };
    f->MarkChanged();
    ASSERT_TRUE(SelectComboByKey(f->cbSchoolYear, 24601));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните группу")});
    // No year: the groups of every year, one chosen, the year missing.
    f->cbSchoolYear->setCurrentIndex(-1);
    // The group is chosen after the year has been cleared, because a change of year refills this
    // box.
    ASSERT_TRUE(SelectComboByKey(f->cbGroup, 24601));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните учебный год")});
    // Setting the year refills the groups, so the group has to be chosen again after it.
    ASSERT_TRUE(SelectComboByKey(f->cbSchoolYear, 24601));
    ASSERT_TRUE(SelectComboByKey(f->cbGroup, 24601));
    // No discipline has been chosen yet, and still the message is about the existing record: that
    // check comes before the one for the discipline.
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Уже существует информация о выпускной квалификационной работе на 2026-2027 ВКР "
                                                      "учебный год для группы Т-51 ВКР.")});
    // No record exists for group 24603 in this year, so the save gets past the duplicate check and
    // stops at the discipline.
    ASSERT_TRUE(SelectComboByKey(f->cbGroup, 24603));
    EXPECT_EQ(save(f, ok), QStringList{QStringLiteral("Заполните дисциплину")});
    // The refused saves wrote nothing: the two seeded records are still the only ones of these
    // groups.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM theses WHERE gid BETWEEN 24601 AND 24609")), QStringLiteral("2"));
    closeAll();

    // A stored record moved onto another record's group and year is refused
    // as a new one is; saved where it stands it is its own.
    TxpThesisEditForm *moved = open(24602);
    ASSERT_TRUE(moved);
    // The order year, group, discipline is required, since each choice refills the box after it.
    // With all three filled in, the clash with record 24601 is the one thing left to refuse.
    ASSERT_TRUE(SelectComboByKey(moved->cbSchoolYear, 24601));
    ASSERT_TRUE(SelectComboByKey(moved->cbGroup, 24601));
    ASSERT_TRUE(SelectComboByKey(moved->cbCourse, 24602));
    moved->MarkChanged();
    EXPECT_EQ(save(moved, ok), QStringList{QStringLiteral("Уже существует информация о выпускной квалификационной работе на 2026-2027 ВКР "
                                                          "учебный год для группы Т-51 ВКР.")});
    // The stored row keeps its old year and group after the refusal.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', syid, gid) FROM theses WHERE id = 24602")), QStringLiteral("24602|24604"));
    closeAll();
    TxpThesisEditForm *same = open(24601);
    ASSERT_TRUE(same);
    // Nothing has been edited, so the change is marked by hand. The duplicate check has to leave
    // out the record being saved, or 24601 would clash with itself.
    same->MarkChanged();
    EXPECT_EQ(save(same), QStringList());
}

TEST_F(Theses, TheAddPickerLeavesOutListedLearners)
{
    // An empty grid excludes "0": every learner of the group is offered.
    TxpThesisEditForm *fresh = open(0);
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(SelectComboByKey(fresh->cbSchoolYear, 24601));
    ASSERT_TRUE(SelectComboByKey(fresh->cbGroup, 24601));
    ASSERT_TRUE(SelectComboByKey(fresh->cbCourse, 24602));
    EXPECT_EQ(fresh->StudentIDList(), QStringLiteral("0"));
    QString caption;
    QStringList offered = pick([fresh] { fresh->btnAddClick(); }, QStringLiteral("24611,24613"), &caption);
    EXPECT_EQ(caption, QStringLiteral("Выбор обучающихся"));
    // The members of group 24601, without 24614, who belongs to two other groups.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("24611"), QStringLiteral("24612"), QStringLiteral("24613")}));
    // Rows added by the picker bring the learner's name and nothing else; the grade is blank even
    // for 24611, who has one in this discipline.
    EXPECT_EQ(rows(fresh), (QStringList{QStringLiteral("Андреев Антон Ильич|||||"), QStringLiteral("Васильев Глеб Петрович|||||")}));
    EXPECT_TRUE(fresh->StudentRow(24613));
    closeAll();

    TxpThesisEditForm *f = open(24601);
    ASSERT_TRUE(f);
    offered = pick([f] { f->btnAddClick(); }, QStringLiteral("24613,"));
    // 24611 and 24612 are already in the grid, which leaves one member of the group to offer.
    EXPECT_EQ(offered, QStringList{QStringLiteral("24613")});
    // The added learner counts as listed at once, before any save, so a second picker would leave
    // 24613 out too.
    EXPECT_EQ(f->StudentIDList(), QStringLiteral("24611,24612,24613"));
    EXPECT_EQ(rows(f).last(), QStringLiteral("Васильев Глеб Петрович|||||"));
}

TEST_F(Theses, TheSupervisorGoesToTheMarkedRows)
{
    TxpThesisEditForm *f = open(24601);
    ASSERT_TRUE(f);
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Ок"));
        // With no row marked the handler shows a message and opens no picker; the driver has no
        // step for one.
        f->btnEditTeacherClick();
        EXPECT_EQ(d.pending(), 0);
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Отметьте обучающихся, которым нужно назначить руководителя")});
    }
    mark(f, 24611);
    mark(f, 24612);
    {
        // "Нет" keeps the supervisor and opens no picker.
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Нет"));
        f->btnEditTeacherClick();
        EXPECT_EQ(d.pending(), 0);
        // One marked row with a supervisor is enough for the question: 24611 has one, 24612 has
        // none.
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("У части отмеченных обучающихся уже назначен руководитель. Заменить?")});
    }
    EXPECT_TRUE(rows(f).first().startsWith(QStringLiteral("Андреев Антон Ильич|24621|")));
    QString caption;
    // The replacement question comes up before the picker, so its "Да" is passed as the step that
    // goes first.
    const QStringList offered = pick([f] { f->btnEditTeacherClick(); }, QStringLiteral("24622"), &caption,
                                     [](xp::testing::ModalDriver &d) { d.press(QStringLiteral("Да")); });
    EXPECT_EQ(caption, QStringLiteral("Выбор руководителя"));
    EXPECT_TRUE(offered.contains(QStringLiteral("24621")));
    EXPECT_TRUE(offered.contains(QStringLiteral("24622")));
    // Staff are offered by the status in their personal file: 24621 works and 24622 is an external
    // part-timer, while 24623 is dismissed. Learner 24611 has no personal file at all.
    EXPECT_FALSE(offered.contains(QStringLiteral("24623")));
    EXPECT_FALSE(offered.contains(QStringLiteral("24611")));
    // Both rows get the id and the name together, and topic and grade stay as they were. The last
    // field is empty again, so the marks are taken off once the supervisor has been assigned.
    EXPECT_EQ(rows(f), (QStringList{QStringLiteral("Андреев Антон Ильич|24622|Совместитель Жанна Игоревна|Снабжение бригады в наступлении|5|"),
                                    QStringLiteral("Борисова Вера Олеговна|24622|Совместитель Жанна Игоревна||4|")}));
}

TEST_F(Theses, DeletesTakeTheMarkedRowsElseTheFocusedOne)
{
    TxpThesisEditForm *f = open(24601);
    ASSERT_TRUE(f);
    // A third row is needed to have two marked rows and a focused one that is not among them.
    pick([f] { f->btnAddClick(); }, QStringLiteral("24613,"));
    ASSERT_EQ(f->StudentsThesesGrid->Root()->GetCount(), 3);
    // Marked rows go, the focused one stays.
    mark(f, 24611);
    mark(f, 24613);
    // The focus is set last, because the clicks made by mark() can move it.
    f->StudentsThesesGrid->SetFocusedNode(f->StudentRow(24612));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Да"));
        f->btnDeleteClick();
        // The question names the marked learners here and the selected learner further down, so
        // its text tells which of the two ways was taken.
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Удалить отмеченных обучающихся из списка?")});
    }
    EXPECT_EQ(rows(f), QStringList{QStringLiteral("Борисова Вера Олеговна||  ||4|")});
    EXPECT_FALSE(f->StudentRow(24611));
    EXPECT_FALSE(f->StudentRow(24613));
    // Without marks the focused row, after its own question.
    f->StudentsThesesGrid->SetFocusedNode(f->StudentRow(24612));
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Нет"));
        f->btnDeleteClick();
        EXPECT_EQ(texts(d), QStringList{QStringLiteral("Удалить выбранного обучающегося из списка?")});
    }
    // After "Нет" the focused row is still there, ready for the same question answered with "Да".
    EXPECT_EQ(rows(f).size(), 1);
    {
        xp::testing::ModalDriver d;
        d.press(QStringLiteral("Да"));
        f->btnDeleteClick();
    }
    EXPECT_EQ(rows(f), QStringList());
    EXPECT_EQ(f->StudentIDList(), QStringLiteral("0"));
    // The emptied grid leaves no learner of the record.
    EXPECT_EQ(save(f), QStringList());
    // The save accepts a record without learners and deletes the rows stored earlier; deleting in
    // the grid alone does not reach the database.
    EXPECT_EQ(stored(24601), QString());
}

TEST_F(Theses, TheSaveReplacesTheLearnersRows)
{
    TxpThesisEditForm *f = open(24601);
    ASSERT_TRUE(f);
    // Gives the save one row of each kind: a topic to be cleared, a topic to be typed and a newly
    // added learner.
    pick([f] { f->btnAddClick(); }, QStringLiteral("24613,"));
    // A topic of blanks is none; a typed one is trimmed.
    typeTopic(f, 24611, QStringLiteral("   "));
    typeTopic(f, 24612, QStringLiteral("  Тыл в обороне  "));
    // Typing into a cell is enough to mark the form as changed; the test does not call
    // MarkChanged.
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(save(f), QStringList());
    // The three blanks typed for 24611 end as no topic while the supervisor 24621 stays; 24612
    // loses the outer blanks; 24613 is stored with neither supervisor nor topic.
    EXPECT_EQ(stored(24601), QStringLiteral("24611:24621:- 24612:-:Тыл в обороне 24613:-:-"));
    // stored() prints "-" for NULL but would print a real "-" the same way, so the NULL is asked
    // for directly.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM thesis_student WHERE theses_id = 24601 AND thema IS NULL AND student = 24611")),
              QStringLiteral("1"));
    closeAll();

    // Another group chosen in the stored record: the grid rows replace the
    // stored ones.
    TxpThesisEditForm *g = open(24601);
    ASSERT_TRUE(g);
    // The reopened record shows all three learners, which proves that the added one was read back
    // from the database.
    ASSERT_EQ(g->StudentsThesesGrid->Root()->GetCount(), 3);
    ASSERT_TRUE(SelectComboByKey(g->cbGroup, 24603));
    EXPECT_EQ(g->StudentsThesesGrid->Root()->GetCount(), 0);
    ASSERT_TRUE(SelectComboByKey(g->cbCourse, 24603));
    const QStringList offered = pick([g] { g->btnAddClick(); }, QStringLiteral("24614,"));
    // Learner 24613 is tied to group 24603 as well, but by a groupuser row with cid 5; the members
    // offered by the picker have -1 there.
    EXPECT_EQ(offered, QStringList{QStringLiteral("24614")});
    EXPECT_EQ(save(g), QStringList());
    // All three earlier learners are gone: the save stores the rows of the grid and does not add
    // them to the old ones.
    EXPECT_EQ(stored(24601), QStringLiteral("24614:-:-"));
    // The record itself has moved to group 24603. This also leaves group 24601 without a record in
    // this year, and the new record below depends on it: otherwise the duplicate check would
    // refuse it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', syid, gid, cid) FROM theses WHERE id = 24601")),
              QStringLiteral("24601|24603|24603"));
    closeAll();

    // A new record: its rows under its new key.
    TxpThesisEditForm *h = open(0);
    ASSERT_TRUE(h);
    ASSERT_TRUE(SelectComboByKey(h->cbSchoolYear, 24601));
    ASSERT_TRUE(SelectComboByKey(h->cbGroup, 24601));
    ASSERT_TRUE(SelectComboByKey(h->cbCourse, 24601));
    pick([h] { h->btnAddClick(); }, QStringLiteral("24612,"));
    typeTopic(h, 24612, QStringLiteral("Тема новой работы"));
    EXPECT_EQ(save(h), QStringList());
    // Since record 24601 has moved away, group and year find just the new record.
    const QString id = scalar(QStringLiteral("SELECT id FROM theses WHERE gid = 24601 AND syid = 24601"));
    // The form takes over the key generated by the save, and the learner's row is looked up under
    // that key.
    EXPECT_EQ(id, QString::number(xp::varToInt64(h->ID)));
    EXPECT_EQ(stored(id.toInt()), QStringLiteral("24612:-:Тема новой работы"));
}

TEST_F(Theses, AReadOnlyRecordOpensNoEditorInItsGrid)
{
    // The third argument, empty in open(), carries the word that makes the form's table read-only.
    auto *f = openForm<TxpThesisEditForm>("theses", "id", QStringLiteral("readonly"), 24601);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Table->ReadOnly);
    clickTab(f->pcMain, f->tsStudents);
    TcxTreeListNode *n = f->StudentRow(24611);
    ASSERT_TRUE(n);
    // A null result means that no editor came up for the cell; the next line tries typing as well.
    EXPECT_EQ(xp::testing::openCell(f->StudentsThesesGrid, f->colTheme, n), nullptr);
    EXPECT_FALSE(xp::testing::typeIntoCell(f->StudentsThesesGrid, f->colTheme, n, QStringLiteral("Другая тема")));
    TcxTreeList *grid = f->StudentsThesesGrid;
    // The click is sent directly and not through mark(), because mark() asserts that the box has
    // changed and here it must not.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      TBooleanCellEditor::CheckBoxRect(grid->CellRect(f->colCheck->GridCol(), n->Row())).center());
    EXPECT_FALSE(n->getValue(f->colCheck->ItemIndex()).toBool());
    EXPECT_EQ(n->getValue(f->colTheme->ItemIndex()).toString(), QStringLiteral("Снабжение бригады в наступлении"));
    // Neither the attempt to type nor the click has marked the form as changed.
    EXPECT_FALSE(f->Modified);
}

TEST_F(Theses, TheRecordFitsTheScreenWithItsCaptionsWhole)
{
    TxpThesisEditForm *f = open(24601);
    ASSERT_TRUE(f);
    // Each page is brought to the front before it is measured, so the controls of every tab are
    // checked while they are shown.
    for (int page = 0; page < f->pcMain->count(); ++page) {
        f->pcMain->setCurrentIndex(page);
        // Lets the pending layout events run, so that the sizes measured next are the final ones
        // for this page.
        QCoreApplication::processEvents();
        const QStringList offences = xp::testing::layoutOffences(f);
        // On failure the message lists every offence on a line of its own, so one run shows all of
        // them for the page.
        EXPECT_TRUE(offences.isEmpty()) << offences.join(QLatin1Char('\n')).toStdString();
    }
}
