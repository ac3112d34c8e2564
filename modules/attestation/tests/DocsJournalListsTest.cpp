// The supplement lists of an issued document: the practice groups by the
// programme level, the lists loaded, edited and saved, the refused
// duplicates and a document of the military layout saved while new.

#include "AttestationTestSupport.h"
#include "ModalDriver.h"

#include "MemTable.h"
#include "VirtualStringTree.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDocsJournalEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Disciplines, practices and a final attestation item; two grades; the
// programme levels of the military secondary and the higher level; two
// stored documents without lists, one of each level.
const char *const kListsFixture = R"SQL(
INSERT INTO meta_course (id, name) VALUES (9401, 'Тактика'), (9402, 'История России'), (9403, 'Учебная практика (ознакомительная)'),
  (9404, 'Войсковая стажировка'), (9405, 'Государственный экзамен'), (9406, 'Курсовая работа по тактике');
INSERT INTO schedule_grades_values (valid, value) VALUES (9451, 'отлично'), (9452, 'хорошо');
INSERT INTO preparation_level (idpreparationlevel, title) VALUES (9441, 'Средняя военно-специальная подготовка');
INSERT INTO preparation_structure (ps_id, education_level, name, preparation_level) VALUES
  (9431, 1, 'Среднее профессиональное (военное)', 9441), (9432, 1, 'Специалитет', 1);
INSERT INTO docs_journal (djid, registr_nr, series, nr, educationlevel, need_diplom_grades) VALUES
  (9421, '91', '11', '01', 'Специалитет', 1), (9422, '92', '11', '02', 'Среднее профессиональное (военное)', 1);
)SQL";

// Fixture over two stored documents without lists: 9421 of the higher level and 9422 of the
// military secondary level, which get different practice groups. The helpers turn the trees of the
// form and the rows of docs_journal_disciplines into text, so a test can compare a whole list at
// once.
class DocsJournalLists
    : public attestation_testing::WithAttestationForms<attestation_testing::RowsModuleTest<&kListsFixture>>
{
protected:
    // The tests change the lists and keep the two documents, so just the list rows are removed.
    // Rows left behind would be loaded by the next test and could even change the layout of its
    // practice groups.
    void cleanUpRows() override
    {
        db().errorOf(QStringLiteral("DELETE FROM docs_journal_disciplines WHERE djid IN (9421, 9422)"));
    }
    // The form reads the lists while it opens. Rows a test inserts by SQL are seen after another
    // call, which is why some tests open the same document twice.
    TxpDocsJournalEditForm *open(qint32 Djid)
    {
        return attestation_testing::OpenRecordForm<TxpDocsJournalEditForm>(m_ref, QStringLiteral("docs_journal"),
                                                                            QStringLiteral("djid"), Djid);
    }
    // The action with the meta-course picker answered by the key; the
    // message boxes it showed.
    static QStringList withPick(qint32 Key, const std::function<void()> &Action, int Boxes = 0)
    {
        // The script has a fixed order: first the picker, then as many message boxes as Boxes
        // says, because a duplicate is refused after the choice. An action that shows its box
        // before the picker would not fit it.
        xp::testing::ModalDriver driver;
        driver.passBusyWindows();
        driver.then([Key](QWidget *w) {
            auto *picker = qobject_cast<TxpLookupForm *>(w);
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("Выбор значения"));
            // The key has to be the current row before the choice is confirmed, as the handler
            // takes no key.
            picker->DataSource()->LocateID(Key);
            picker->SelectButtonClick();
        });
        for (int i = 0; i < Boxes; ++i)
            driver.press(QStringLiteral("Ок"));
        Action();
        // Nothing may be left in the script: a picker or a box that did not appear fails the test
        // here, even when the caller ignores the returned texts.
        EXPECT_EQ(driver.pending(), 0);
        // The driver also records windows that are not message boxes, the picker among them.
        // Filtering them out lets an action without complaint compare equal to an empty list.
        QStringList texts;
        for (const xp::testing::ModalSeen &s : driver.seen())
            if (s.icon >= 0) // message boxes only
                texts << s.text;
        return texts;
    }
    // Walks the top level of the tree alone, so items under a group are not listed.
    static QStringList groups(TxpDocsJournalEditForm *F)
    {
        QStringList out;
        for (QTreeWidgetItem *g = F->Grid->GetFirst(); g; g = F->Grid->GetNextSibling(g))
            out << F->PracticeRec(g)->Name;
        return out;
    }
    // Finds a group by its name because its position depends on the layout. The result is nullptr
    // if the layout has no such group, so the name has to fit the document that is open.
    static QTreeWidgetItem *group(TxpDocsJournalEditForm *F, const QString &Name)
    {
        for (QTreeWidgetItem *g = F->Grid->GetFirst(); g; g = F->Grid->GetNextSibling(g))
            if (F->PracticeRec(g)->Name == Name)
                return g;
        return nullptr;
    }
    // "group: item ids" per group with items.
    static QStringList practices(TxpDocsJournalEditForm *F)
    {
        // Groups without items are left out. A document with one practice therefore reads as a
        // single entry, such as "Практики: 9403", although the tree shows four groups.
        QStringList out;
        for (QTreeWidgetItem *g = F->Grid->GetFirst(); g; g = F->Grid->GetNextSibling(g)) {
            QStringList ids;
            for (QTreeWidgetItem *c = F->Grid->GetFirstChild(g); c; c = F->Grid->GetNextSibling(c))
                ids << QString::number(F->PracticeRec(c)->Id);
            if (!ids.isEmpty())
                out << F->PracticeRec(g)->Name + QStringLiteral(": ") + ids.join(u',');
        }
        return out;
    }
    // One row per list row: the cells of the columns joined by "|".
    static QStringList rows(TcxTreeList *List, const QList<TcxTreeListColumn *> &Columns)
    {
        QStringList out;
        for (TcxTreeListNode *n = List->GetFirstNode(); n; n = n->GetNextSibling()) {
            QStringList cells;
            // Values are read by the column's item index, so the result follows the order of
            // Columns and not the order in the tree.
            for (TcxTreeListColumn *c : Columns)
                cells << n->getValue(c->GetItemIndex()).toString();
            out << cells.join(u'|');
        }
        return out;
    }
    QString stored(qint32 Djid)
    {
        // Sorted by type and then by discipline, so a group row with its negative id comes before
        // the items of that group. place_training is written out as NULL because concat_ws would
        // drop it. A NULL in another column would shorten the row and shift what follows.
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', type, discipline_id, discipline_credits, discipline_quantity, "
                                     "discipline_grade, discipline_name, discipline_grade_name, discipline_course, "
                                     "discipline_semestr, coalesce(place_training, 'NULL')), ',' ORDER BY type, discipline_id) "
                                     "FROM docs_journal_disciplines WHERE djid = %1")
                          .arg(Djid));
    }
    static void save(TxpDocsJournalEditForm *F)
    {
        // Has to be set before SaveData, as a confirmed save does it. Validation is not part of
        // this helper, so the documents can be saved with fields that ValidateData would demand.
        F->Accepted = true;
        F->SaveData();
    }
};

// Opens a new document and one of each level, and compares the groups in their order. The same
// loop checks that the list pages appear and vanish with the manual entry box.
TEST_F(DocsJournalLists, ThePracticeGroupsFollowTheProgrammeLevelAndANewDocumentStartsWithPractices)
{
    // These three groups close the list in both layouts. The layouts differ in what stands before
    // them: one practice group or two.
    const QStringList others{QStringLiteral("Государственная итоговая аттестация"), QStringLiteral("Объем образовательной программы"),
                             QStringLiteral("в том числе объем работы во взаимодействии с преподавателем")};
    struct Case
    {
        qint32 djid;
        QStringList groups;
    };
    // A new document has no level yet and takes the single group "Практики", the same as the
    // higher level. The military level of 9422 splits it into two.
    const Case cases[] = {
        {0, QStringList{QStringLiteral("Практики")} + others},
        {9421, QStringList{QStringLiteral("Практики")} + others},
        {9422, QStringList{QStringLiteral("Учебная практика"), QStringLiteral("Производственная практика")} + others},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.djid);
        TxpDocsJournalEditForm *f = open(c.djid);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(groups(f), c.groups);
        // The tabs follow manual entry.
        for (QWidget *page : {f->tsDisciplines, f->tsPractics, f->tsCoursWorks})
            EXPECT_EQ(f->PageControl->isTabVisible(f->PageControl->indexOf(page)), c.djid != 0);
        // Both stored documents have need_diplom_grades 1 and start with the pages shown, the new
        // one starts with them hidden. The box is turned the other way in each case, so showing
        // and hiding are both covered.
        f->cbManualyOrders->setChecked(c.djid == 0);
        EXPECT_EQ(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsPractics)), c.djid == 0);
    }
}

// One document goes through the whole life of its lists: filled in the form, saved, read back,
// saved unchanged and partly emptied. The steps build on each other, so a change near the top
// alters the expected text below.
TEST_F(DocsJournalLists, TheListsAreSavedAndReadBackAndAnEmptiedListIsDeleted)
{
    TxpDocsJournalEditForm *f = open(9421);
    ASSERT_NE(f, nullptr);
    // The empty result means that the picker was answered and no message followed.
    EXPECT_EQ(withPick(9401, [f] { f->AddButton->click(); }), QStringList());
    EXPECT_EQ(withPick(9402, [f] { f->AddButton->click(); }), QStringList());
    // The same discipline again: its saved values would be the other row's.
    EXPECT_EQ(withPick(9401, [f] { f->AddButton->click(); }, 1), QStringList{QStringLiteral("Запись уже добавлена")});
    // The refused repetition left no third row, and the rows stand in the order they were added.
    ASSERT_EQ(rows(f->tlDisciplines, {f->tcDisciplineId, f->tcDisciplineName}),
              (QStringList{QStringLiteral("9401|Тактика"), QStringLiteral("9402|История России")}));
    TcxTreeListNode *first = f->tlDisciplines->GetFirstNode();
    first->setValue(f->tcDisciplineCredits->GetItemIndex(), QStringLiteral("8"));
    first->setValue(f->tcDisciplineQuantity->GetItemIndex(), QStringLiteral("288"));
    // The cell takes the text of the grade, and the stored row has its key 9451 beside it. A text
    // without a matching value in schedule_grades_values would have no key to store.
    first->setValue(f->tcDisciplineGrade->GetItemIndex(), QStringLiteral("отлично"));
    first->setValue(f->tcDisciplineCourse->GetItemIndex(), QStringLiteral("5"));
    first->setValue(f->tcDisciplineSemestr->GetItemIndex(), QStringLiteral("10"));
    // Letters in the credits are dropped, a number past the bound is cut to it.
    f->tlDisciplines->SetFocusedNode(first->GetNextSibling());
    first->GetNextSibling()->setValue(f->tcDisciplineCredits->GetItemIndex(), QStringLiteral("3a"));
    // The handler is given the column but not the row. It works on the focused one, which is why
    // the second row was focused first. "3a" becomes 3.
    f->tlDisciplinesEdited(f->tcDisciplineCredits);
    first->GetNextSibling()->setValue(f->tcDisciplineQuantity->GetItemIndex(), QStringLiteral("99999"));
    // 99999 is cut to 32767, the largest signed 16-bit number.
    f->tlDisciplinesEdited(f->tcDisciplineQuantity);
    // A practice under "Практики", a state exam under its group.
    f->Grid->SetFocusedNode(group(f, QStringLiteral("Практики")));
    // The focused group decides where the new item goes and so which type it is stored with: 21
    // here, 22 for the exam below.
    EXPECT_EQ(withPick(9403, [f] { f->AddButtonPractic->click(); }), QStringList());
    f->Grid->SetFocusedNode(group(f, QStringLiteral("Государственная итоговая аттестация")));
    EXPECT_EQ(withPick(9405, [f] { f->AddButtonPractic->click(); }), QStringList());
    // A practice already under another group is not added.
    EXPECT_EQ(withPick(9403, [f] { f->AddButtonPractic->click(); }, 1),
              QStringList{QStringLiteral("Запись Учебная практика (ознакомительная) уже добавлена")});
    QTreeWidgetItem *exam = f->Grid->GetFirstChild(group(f, QStringLiteral("Государственная итоговая аттестация")));
    // The practice tree takes a grade by its key, unlike the discipline list above, which takes
    // the text.
    f->GridComboEdited(exam, 9451);
    f->GridNewText(exam, 1, QStringLiteral("3"));
    // The volume belongs to the group row itself, so it is set on the group's record and not on an
    // item under it.
    f->PracticeRec(group(f, QStringLiteral("Объем образовательной программы")))->Credits = 300;
    EXPECT_EQ(withPick(9406, [f] { f->AddButtonCourseWork->click(); }), QStringList());
    f->tlCoursWorks->GetFirstNode()->setValue(f->tcCourseWorkGrade->GetItemIndex(), QStringLiteral("хорошо"));
    save(f);
    // Types 1 and 3 are disciplines and course works, 21 to 24 the practice groups in their order.
    // A group is stored as a row of its own with an id from -10 down to -13, even when it has no
    // items. An empty value is -1, but the credits and quantity of a new practice item are 0:
    // "21|9403|0|0|-1".
    const QString expected = QStringLiteral(
        "1|9401|8|288|9451|Тактика|отлично|5|10|NULL,1|9402|3|32767|-1|История России|-1|-1|-1|NULL,"
        "3|9406|-1|-1|9452|Курсовая работа по тактике|хорошо|-1|-1|NULL,"
        "21|-10|-1|-1|-1|Практики|-1|-1|-1|NULL,21|9403|0|0|-1|Учебная практика (ознакомительная)|-1|-1|-1|NULL,"
        "22|-11|-1|-1|-1|Государственная итоговая аттестация|-1|-1|-1|NULL,22|9405|3|0|9451|Государственный экзамен|отлично|-1|-1|NULL,"
        "23|-12|300|-1|-1|Объем образовательной программы|-1|-1|-1|NULL,"
        "24|-13|-1|-1|-1|в том числе объем работы во взаимодействии с преподавателем|-1|-1|-1|NULL");
    EXPECT_EQ(stored(9421), expected);

    f = open(9421);
    ASSERT_NE(f, nullptr);
    // A stored -1 comes back as an empty cell, so the second discipline ends in three empty cells
    // for grade, course and semester. Showing -1 would put it before the user as a value.
    EXPECT_EQ(rows(f->tlDisciplines, {f->tcDisciplineId, f->tcDisciplineName, f->tcDisciplineCredits, f->tcDisciplineQuantity,
                                      f->tcDisciplineGrade, f->tcDisciplineCourse, f->tcDisciplineSemestr}),
              (QStringList{QStringLiteral("9401|Тактика|8|288|отлично|5|10"), QStringLiteral("9402|История России|3|32767|||")}));
    EXPECT_EQ(practices(f), (QStringList{QStringLiteral("Практики: 9403"), QStringLiteral("Государственная итоговая аттестация: 9405")}));
    // Column 1 of the tree holds the credits, and the group row gives back the 300 set on its
    // record.
    EXPECT_EQ(f->GridText(group(f, QStringLiteral("Объем образовательной программы")), 1), QStringLiteral("300"));
    EXPECT_EQ(rows(f->tlCoursWorks, {f->tcCourseWorkId, f->tcCourseWorkGrade}), QStringList{QStringLiteral("9406|хорошо")});
    // Saved again unchanged: the same rows, none twice.
    save(f);
    // Comparing the full text covers both failures of a second save: rows inserted twice and
    // values changed by being loaded and written again.
    EXPECT_EQ(stored(9421), expected);
    // The discipline list emptied: all its rows go, the others stay.
    f->tlDisciplines->Clear();
    // The cleared list has no row left that could hold the focus.
    f->tlDisciplines->SetFocusedNode(nullptr);
    save(f);
    // An empty list in the form has to delete the stored rows of its type. The course work of type
    // 3 shows that the deletion stays within that type.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM docs_journal_disciplines WHERE djid = 9421 AND type = 1")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM docs_journal_disciplines WHERE djid = 9421 AND type = 3")),
              QStringLiteral("1"));
}

// Covers the button in the name cell, which exchanges the discipline of an existing row where
// AddButton would append one.
TEST_F(DocsJournalLists, ReplacingAnItemByOneListedIsRefused)
{
    TxpDocsJournalEditForm *f = open(9421);
    ASSERT_NE(f, nullptr);
    withPick(9401, [f] { f->AddButton->click(); });
    withPick(9402, [f] { f->AddButton->click(); });
    // The button handler takes no row and replaces the focused one, so the first row is focused
    // explicitly.
    f->tlDisciplines->SetFocusedNode(f->tlDisciplines->GetFirstNode());
    // 9402 already stands in the second row. Taking it for the first as well would list one
    // discipline twice.
    EXPECT_EQ(withPick(9402, [f] { f->tcDisciplineNamePropertiesButtonClick(); }, 1),
              QStringList{QStringLiteral("Запись уже добавлена")});
    // 9404 is not listed, so it is accepted without a message. The row keeps its place and the
    // other row is untouched.
    EXPECT_EQ(withPick(9404, [f] { f->tcDisciplineNamePropertiesButtonClick(); }), QStringList());
    EXPECT_EQ(rows(f->tlDisciplines, {f->tcDisciplineId, f->tcDisciplineName}),
              (QStringList{QStringLiteral("9404|Войсковая стажировка"), QStringLiteral("9402|История России")}));
}

// Checks which cells can be edited and which values they keep, by calling the handlers of the tree
// without an open cell editor.
TEST_F(DocsJournalLists, WhatTheCellsOfThePracticeTreeTake)
{
    TxpDocsJournalEditForm *f = open(9422);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->MilitaryLayout());
    // Under the military layout types 21 and 22 are the two practice groups, so the final
    // attestation is 23 and not 22 as in the single layout. An exam inserted with 22 would stand
    // under "Производственная практика".
    db().errorOf(QStringLiteral("INSERT INTO docs_journal_disciplines (djid, type, discipline_id) VALUES (9422, 21, 9403), "
                                "(9422, 23, 9405)"));
    f = open(9422);
    ASSERT_NE(f, nullptr);
    QTreeWidgetItem *practice = f->Grid->GetFirstChild(group(f, QStringLiteral("Учебная практика")));
    QTreeWidgetItem *exam = f->Grid->GetFirstChild(group(f, QStringLiteral("Государственная итоговая аттестация")));
    // The rows below use both nodes without another check, so the test stops here if one was not
    // loaded under its group.
    ASSERT_TRUE(practice && exam);
    struct Case
    {
        QTreeWidgetItem *node;
        QList<bool> editable;
    };
    // A group row is a heading and takes nothing. A practice can be edited in all six columns, an
    // item of the final attestation in the first four.
    const Case cases[] = {
        {group(f, QStringLiteral("Учебная практика")), {false, false, false, false, false, false}},
        {practice, {true, true, true, true, true, true}},
        {exam, {true, true, true, true, false, false}},
    };
    for (const Case &c : cases) {
        QList<bool> seen;
        // The loop runs over columns 0 to 5, so each list in the table has six values in the same
        // order.
        for (int column = 0; column < 6; ++column)
            seen << f->GridEditing(c.node, column);
        EXPECT_EQ(seen, c.editable) << f->PracticeRec(c.node)->Name.toStdString();
    }
    // Credits: a whole 32-bit number only; place and means cut to 500.
    f->GridNewText(practice, 1, QStringLiteral("4"));
    // Neither text is a number the cell can hold: one is a word, the other, 12345678901, is past
    // 2147483647. Both leave the 4 entered before them, and neither clears the cell.
    f->GridNewText(practice, 1, QStringLiteral("четыре"));
    f->GridNewText(practice, 1, QStringLiteral("12345678901"));
    f->GridEdited(practice, 1);
    EXPECT_EQ(f->GridText(practice, 1), QStringLiteral("4"));
    // 600 letters go in and 500 remain, checked after GridEdited has closed the input.
    f->GridNewText(practice, 5, QString(600, u'м'));
    f->GridEdited(practice, 5);
    EXPECT_EQ(f->GridText(practice, 5).size(), 500);
    // Choosing for a row an item that stands elsewhere keeps its own.
    xp::testing::ModalDriver driver;
    driver.press(QStringLiteral("Ок"));
    // A window that comes after the message is closed without a choice, so the row has nothing new
    // to take over.
    driver.then([](QWidget *w) { w->close(); });
    // 9405 is the exam under the final attestation. The check for repeated items covers the whole
    // tree and not just the group of the row.
    f->GridBtnEdited(practice, 9405);
    EXPECT_EQ(f->PracticeRec(practice)->Id, 9403);
    ASSERT_FALSE(driver.seen().isEmpty());
    EXPECT_EQ(driver.seen().first().text, QStringLiteral("Запись уже имеется."));
}

// The rows that are stored decide the layout before the level does. Without that, a document saved
// under the single layout would be loaded into groups whose types mean something else.
TEST_F(DocsJournalLists, ADocumentOfTheMilitaryLevelSavedWhileNewKeepsItsGroups)
{
    // Saved while new, so under the "Практики" layout, whatever the level.
    TxpDocsJournalEditForm *f = open(9422);
    ASSERT_NE(f, nullptr);
    // Written as the single layout numbers its groups: 22 is the final attestation and 23 the
    // volume. Read by the military layout, the same 22 would be the second practice group, and
    // exam 9405 would become a practice.
    db().errorOf(QStringLiteral(
        "INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_credits) VALUES (9422, 21, -10, 12), "
        "(9422, 21, 9403, 3), (9422, 22, -11, 6), (9422, 22, 9405, 6), (9422, 23, -12, 240), (9422, 24, -13, 120)"));
    f = open(9422);
    ASSERT_NE(f, nullptr);
    // The level of 9422 is still the military one, and without stored rows this document has the
    // military layout. The rows alone make the difference.
    EXPECT_FALSE(f->MilitaryLayout());
    EXPECT_EQ(groups(f).first(), QStringLiteral("Практики"));
    EXPECT_EQ(practices(f), (QStringList{QStringLiteral("Практики: 9403"), QStringLiteral("Государственная итоговая аттестация: 9405")}));
    // The 240 comes from the stored group row of type 23 and id -12.
    EXPECT_EQ(f->GridText(group(f, QStringLiteral("Объем образовательной программы")), 1), QStringLiteral("240"));
    // Saved again: every row keeps its type.
    const auto types = [this] {
        return scalar(QStringLiteral("SELECT string_agg(concat_ws('|', type, discipline_id, discipline_credits), ',' ORDER BY "
                                     "type, discipline_id) FROM docs_journal_disciplines WHERE djid = 9422"));
    };
    // Taken from the database before the save, and compared with a literal at the end. Without the
    // literal, two empty results would also count as equal.
    const QString before = types();
    save(f);
    EXPECT_EQ(types(), before);
    EXPECT_EQ(before, QStringLiteral("21|-10|12,21|9403|3,22|-11|6,22|9405|6,23|-12|240,24|-13|120"));
}

// A course may stand in several lists at once. Its id does not identify a row within the document,
// so saving has to go by type and id together.
TEST_F(DocsJournalLists, ACourseListedAsPracticeAndDisciplineKeepsBothRows)
{
    // The same 9403 is stored three times: as a discipline with 5 credits, as a course work with
    // none, and as a practice with 2.
    db().errorOf(QStringLiteral(
        "INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_credits, discipline_name) VALUES "
        "(9421, 1, 9403, 5, 'Учебная практика (ознакомительная)'), (9421, 3, 9403, -1, 'Учебная практика (ознакомительная)'), "
        "(9421, 21, -10, -1, 'Практики'), (9421, 21, 9403, 2, 'Учебная практика (ознакомительная)')"));
    TxpDocsJournalEditForm *f = open(9421);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(practices(f), QStringList{QStringLiteral("Практики: 9403")});
    QTreeWidgetItem *practice = f->Grid->GetFirstChild(group(f, QStringLiteral("Практики")));
    // Just the practice gets a new value. If saving matched by id alone, the 7 would reach the
    // other two rows as well.
    f->GridNewText(practice, 1, QStringLiteral("7"));
    f->GridEdited(practice, 1);
    save(f);
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', type, discipline_id, discipline_credits), ',' ORDER BY "
                                    "type, discipline_id) FROM docs_journal_disciplines WHERE djid = 9421 AND discipline_id = 9403")),
              QStringLiteral("1|9403|5,3|9403|-1,21|9403|7"));
}

// The lists are saved as a whole or not at all. The test needs a change that succeeds before one
// that fails, otherwise there would be nothing to take back.
TEST_F(DocsJournalLists, ARefusedStatementLeavesAllListsAsTheyWere)
{
    db().errorOf(QStringLiteral(
        "INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_credits, discipline_name) VALUES "
        "(9421, 1, 9401, 4, 'Тактика'), (9421, 3, 9406, -1, 'Курсовая работа по тактике')"));
    const QString before = stored(9421);
    TxpDocsJournalEditForm *f = open(9421);
    ASSERT_NE(f, nullptr);
    // Changes a stored row from 4 to 9 credits, which is an update and passes the trigger below.
    f->tlDisciplines->GetFirstNode()->setValue(f->tcDisciplineCredits->GetItemIndex(), QStringLiteral("9"));
    f->Grid->SetFocusedNode(group(f, QStringLiteral("Практики")));
    // Adds an item that is not stored yet, so saving it needs an INSERT, the statement that will
    // be refused. The trigger comes after the rows above are in, since it would refuse them too.
    EXPECT_EQ(withPick(9403, [f] { f->AddButtonPractic->click(); }), QStringList());
    // The new practice's row is refused after the disciplines' update.
    xp::testing::RefusingTrigger refuse(db(), QStringLiteral("docs_journal_disciplines"), QStringLiteral("INSERT"),
                                        QStringLiteral("строка не принимается"));
    EXPECT_ANY_THROW(save(f));
    // The credits must be 4 again, not 9: the update made before the refused insert is undone with
    // it.
    EXPECT_EQ(stored(9421), before);
}

} // namespace
