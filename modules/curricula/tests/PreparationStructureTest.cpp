// The level of educational programme and the federal-requirements
// programme forms against the real data service.
#include "QStringPrintTo.h"
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpFGTEditFormUnit.h"
#include "xpFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpPreparationStructureEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <functional>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>

// Loads one set of SQL rows, opens the edit forms that the module registers, works their widgets
// as a user would, then compares the widgets and the stored rows with expected strings. The
// fixture runs the registration declared here before each of its tests, so forms are created
// through CreateEditForm by table, key and parameter. Its helpers open a form, click a button
// while answering the message boxes, and flatten query results or list lines into text. Pickers
// run modally, so their handler is queued before the click that opens them. One small suite checks
// two static functions without the fixture.
void registerCurriculaModule(xp::TModuleRegistry &Registry);

namespace {

// Several rows are here to be left out of a result. Programme 7203 has dir_state false; value 7104
// has isgrade 0; competence 7502 is linked to programme 9 instead of 7401; requirement 9703 names
// block 999, which has no row in discipline_blocks. Groups 7201 and 7202 differ in yeargraduation,
// NULL against 2020, which the list of current programmes depends on. The expected strings of the
// tests quote these keys, names and numbers, so a changed row has to be followed through them.
const char *const kLevelSql = R"SQL(
INSERT INTO education_levels (ideducationlevel, levelname, shortname, title) VALUES
  (1, 'Высшее образование', 'ВО', 'ВО'), (3, 'Дополнительное профессиональное образование', 'ДПО', 'ДПО') ON CONFLICT DO NOTHING;
INSERT INTO prep_struc_category (cid, name) VALUES (81, 'Курсант'), (82, 'Адъюнкт');
INSERT INTO preparation_structure (ps_id, education_level, name, abbreviation, listener_category, period_year, period_month) VALUES
  (72, 1, 'Специалитет', 'ВО', 81, '5', '0'), (73, 3, 'Повышение квалификации', 'ДПО', NULL, '0', '3');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES (72, '56.05.01', 'Тыловое обеспечение');
INSERT INTO edu_direction (edu_direct_id, program_level, training_direct_id, program_name, dir_reg_num, dir_reg_date, dir_state,
  p_mastering_y, p_mastering_m, p_mastering_w) VALUES
  (7201, 72, 72, 'Тыловое обеспечение войск', '№12', '2020-05-15', true, 5, 0, 2),
  (7202, 72, 72, 'Обеспечение горючим', '№13', '2021-01-10', true, 4, 6, 0),
  (7203, 72, 72, 'Закрытая программа', '№1', '2010-01-10', false, 5, 0, 0);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization) VALUES
  (7201, 'ВУС-861', 'Тыл', 7201, 'Продовольственная служба'), (7202, '', 'Горючее', 7202, ' ');
INSERT INTO qualif_demands (q_demand_id, mpid, d_num) VALUES (7201, 7201, 'РУП-1'), (7202, 7202, 'РУП-2');
INSERT INTO groupname (gid, name, f_militaryprofession, yeargraduation) VALUES (7201, '101', 7201, NULL), (7202, '102', 7202, 2020);
INSERT INTO schedule_grades_values (valid, value, isgrade) VALUES (7101, '5', 1), (7102, '4', 1), (7103, '3', 1), (7104, 'н', 0);
INSERT INTO grade_requirements (id, psid, valid, req_current, req_term, req_final) VALUES
  (9901, 72, 7101, 'Отлично знает', 'Отлично', 'Отлично'), (9902, 72, 7102, 'Хорошо', NULL, NULL);
-- The lesson classes of this fixture only, without the seeded forms of attestation.
DELETE FROM eventtools;
INSERT INTO eventtools (typeid, alias, typename) VALUES (7001, 'Л', 'Лекция'), (7002, 'С', 'Семинар'), (7003, 'П', 'Практика');
INSERT INTO program_lesson_classes (id, ps_id, lesson_class, active, sorting) VALUES (9801, 72, 7001, true, 1);
-- An adjunct level with one FGT programme and its block requirements.
INSERT INTO preparation_structure (ps_id, education_level, name, listener_category) VALUES (74, 1, 'Адъюнктура', 82), (75, 1, 'Аспирантура', 81);
INSERT INTO science_specialization (sid, code, name, branch) VALUES (7401, '2.1.1', 'Тактика', '{Военные науки,Технические науки}');
INSERT INTO edu_direction (edu_direct_id, program_name, program_level, science_specialization, p_mastering_y, hours_total, dir_state) VALUES
  (7401, 'Тактика Сухопутных войск', 74, 7401, 3, 5400, true);
INSERT INTO discipline_blocks (id, index, name, block_type, sorting) VALUES (740, 'Б1', 'Дисциплины', 0, 1), (741, 'Б2', 'Научные исследования', 0, 2);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block) VALUES (743, 'Б1.Б', 'Базовая часть', 740);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id) VALUES (742, 'Б1.Б.1', 'Группа', 743);
INSERT INTO courses (cid, title, dis_group_ids) VALUES (7401, 'История военного искусства', ARRAY[742]);
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, link_fgos) VALUES (7501, 'УК-1', 1, ARRAY[7401]), (7502, 'УК-2', 1, ARRAY[9]);
INSERT INTO competence_codes_courses (compet_code_id, cid) VALUES (7501, 7401), (7502, 7401);
INSERT INTO direct_demand_3b (direct_demand3b_id, edu_direct_id, discipline_block, labour_intensity1, labour_intensity2) VALUES
  (9701, 7401, 740, 10, 10), (9702, 7401, 741, 5.4, NULL), (9703, 7401, 999, 3, 3);
)SQL";

// Shared base of the form tests. GoogleTest builds a new object for each test, so the registry,
// the access double and the lists of opened forms start fresh, while the SQL rows are loaded per
// suite.
class LevelForms : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // The whole script goes in as one call, and errorOf returns an empty text on success. The
        // text is decoded as UTF-8 because the names are Cyrillic.
        const QString error = db().errorOf(QString::fromUtf8(kLevelSql));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // The registry of edit forms is global, unlike m_modules. It is emptied before the module
        // registers its forms, so entries of an earlier test cannot stay beside the new ones.
        EditFormRegistry().Clear();
        registerCurriculaModule(m_modules);
        // The service gets the address of a member of this object, so TearDown has to take it away
        // again before the object dies.
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        // A QPointer turns null once its form is destroyed, so forms that are already gone are
        // skipped.
        for (TxpEditForm *f : m_open)
            if (f) {
                // Set before close(), otherwise a form with unsaved edits could stop the teardown
                // with a question that no driver is there to answer.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        // Objects passed to deleteLater() wait for an event loop, and none runs here. Sending the
        // deferred deletes by hand destroys the forms while the access service and the registry
        // are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Creates the form for a record, shows it and keeps it alive until TearDown. Id 0 opens a new
    // record, and Param picks among the forms of one table, as "fgt" does for edu_direction. The
    // result is null if the created form is not a T, so callers assert on it before use. The
    // checks inside are EXPECT because the ASSERT macros need a function returning void.
    template <class T> T *open(const char *Table, const char *Key, qint32 Id, const char *Param = "")
    {
        TxpEditFormRef ref = CreateEditForm(QString::fromLatin1(Table), QString::fromLatin1(Key), nullptr,
                                            QString::fromLatin1(Param), Id);
        auto *f = qobject_cast<T *>(ref.get());
        EXPECT_TRUE(f) << Table;
        if (!f)
            return nullptr;
        // The raw pointer is taken before the reference moves into m_refs; the move hands over
        // ownership and leaves the form itself where it is.
        m_open.append(f);
        m_refs.push_back(std::move(ref));
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Clicks a button and returns the message boxes that came up, each as "title: text". Boxes is
    // the number of boxes to answer with the OK button. With 0 nothing is queued, and comparing
    // the result with an empty list states that the action ran without a message.
    static QStringList click(QAbstractButton *b, int Boxes = 0)
    {
        xp::testing::ModalDriver boxes;
        // The answers are queued before the click because a modal box keeps b->click() from
        // returning until it is closed.
        for (int i = 0; i < Boxes; ++i)
            boxes.press(QStringLiteral("Ок"));
        b->click();
        QStringList seen;
        for (const auto &s : boxes.seen())
            seen << s.title + QStringLiteral(": ") + s.text;
        return seen;
    }
    // Runs a query and returns one string per row with the fields joined by "|". A NULL becomes
    // "~", which keeps it apart from an empty string. Booleans read through the data set come out
    // as "True", whereas those turned into text by the server come out as "t".
    QStringList rows(const QString &Sql)
    {
        QStringList r;
        std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(Sql);
        for (; !q->Eof(); q->Next()) {
            QStringList f;
            for (int i = 0; i < q->FieldCount(); ++i)
                f << (q->Fields()[i]->IsNull() ? QStringLiteral("~") : q->Fields()[i]->AsString());
            r << f.join(u'|');
        }
        return r;
    }
    // Gives the list's lines from top to bottom, with "+" after the ticked ones, so one comparison
    // covers both order and ticks.
    static QStringList lines(QListWidget *l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text() + (l->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
        return r;
    }

    xp::TModuleRegistry m_modules;
    // Answers the rights questions of the forms, with full rights unless a test changes Fallback
    // or adds an entry to Levels. Asked keeps what was asked for.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    // Owns the forms made by open(); clearing it in TearDown lets them go.
    std::vector<TxpEditFormRef> m_refs;
    // Watches the same forms without owning them.
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(LevelForms, GradeEntriesInsertUpdateOrDeleteTheirRowsWithLiteralTexts)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 72);
    ASSERT_TRUE(f);
    // Three of the four values are offered, since the one with isgrade 0 is no grade. They stand
    // in the order "3", "4", "5", so index 0 is value 7103 and index 2 is 7101.
    ASSERT_EQ(f->cbgrades->count(), 3);
    EXPECT_EQ(f->mCurrent->toPlainText(), QStringLiteral("выберите оценку"));
    EXPECT_FALSE(f->mCurrent->isEnabled());
    // "3" (no row) gets texts, "4" is cleared, "5" is changed.
    f->cbgrades->setCurrentIndex(0);
    EXPECT_TRUE(f->mCurrent->isEnabled());
    // The text has outer spaces, double quotes, an apostrophe and a backslash. The stored row must
    // hold it trimmed but otherwise unchanged, so none of these characters may be taken as SQL or
    // array syntax.
    f->mCurrent->setPlainText(QStringLiteral("  Знает \"основы\" O'Brien \\ путь  "));
    // Moving to another grade replaces the memo texts, so the form has to keep those of the grade
    // being left. The last edit below is followed by no such move, which means that saving must
    // also take up the grade still selected.
    f->cbgrades->setCurrentIndex(1);
    EXPECT_EQ(f->mCurrent->toPlainText(), QStringLiteral("Хорошо"));
    f->mCurrent->clear();
    f->cbgrades->setCurrentIndex(2);
    f->mTerm->setPlainText(QStringLiteral("Отлично на экзамене"));
    EXPECT_EQ(click(f->SaveButton), QStringList());
    // Each grade takes a different path: 7101 is updated and keeps its two other texts, 7102 loses
    // its row because its texts are all empty, and 7103 gains a row whose unfilled texts are NULL.
    EXPECT_EQ(rows(QStringLiteral("SELECT valid, req_current, req_term, req_final FROM grade_requirements WHERE psid = 72 ORDER BY valid")),
              QStringList({QStringLiteral("7101|Отлично знает|Отлично на экзамене|Отлично"),
                           QStringLiteral("7103|Знает \"основы\" O'Brien \\ путь|~|~")}));
}

TEST_F(LevelForms, TickedLessonClassesStayTogetherOnTopAndSaveTheirOrder)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 72);
    ASSERT_TRUE(f);
    // On loading, the ticked types come first by their sorting, followed by the unticked ones by
    // name.
    EXPECT_EQ(lines(f->LCList), QStringList({QStringLiteral("Лекция+"), QStringLiteral("Практика"), QStringLiteral("Семинар")}));
    // Ticking moves the line from index 2 to index 1, directly below the last ticked one, and the
    // selection goes with it. The Up button can therefore be pressed without selecting the line
    // again.
    f->LCList->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(lines(f->LCList), QStringList({QStringLiteral("Лекция+"), QStringLiteral("Семинар+"), QStringLiteral("Практика")}));
    EXPECT_EQ(f->LCList->currentRow(), 1);
    f->LessonUpButton->click();
    EXPECT_EQ(lines(f->LCList), QStringList({QStringLiteral("Семинар+"), QStringLiteral("Лекция+"), QStringLiteral("Практика")}));
    // Down never passes an unticked line.
    f->LCList->setCurrentRow(1);
    f->LessonDownButton->click();
    EXPECT_EQ(f->LCList->currentRow(), 1);
    // A cleared type goes below the last ticked one.
    f->LCList->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(lines(f->LCList), QStringList({QStringLiteral("Лекция+"), QStringLiteral("Семинар"), QStringLiteral("Практика")}));
    f->LCList->item(1)->setCheckState(Qt::Checked);
    f->LCList->setCurrentRow(1);
    f->LessonUpButton->click();
    EXPECT_TRUE(f->LessonClassesChanged);
    EXPECT_EQ(click(f->SaveButton), QStringList());
    // The sorting values are the places in the list counted from 1. "Практика" was never ticked
    // and had no row, so it gets none.
    EXPECT_EQ(rows(QStringLiteral("SELECT lesson_class, active, sorting FROM program_lesson_classes WHERE ps_id = 72 ORDER BY sorting")),
              QStringList({QStringLiteral("7002|True|1"), QStringLiteral("7001|True|2")}));
    // The old key shows that the existing row was updated, not deleted and inserted anew.
    EXPECT_EQ(scalar(QStringLiteral("SELECT id FROM program_lesson_classes WHERE lesson_class = 7001")), QStringLiteral("9801"));
}

// A save with the lesson-class list as loaded writes no row of it; a changed
// list writes, and once reloaded it is unchanged again.
TEST_F(LevelForms, LessonClassesAreWrittenOnlyWhenTheListChanged)
{
    // The trigger records each write as operation and lesson class. It reads OLD for a delete,
    // where no new row exists. Comparing the table's contents would not do, as an update that sets
    // the same values leaves no trace there.
    const QString error = db().errorOf(QStringLiteral(
        "CREATE TABLE plc_log (n serial, entry text);"
        "CREATE FUNCTION plc_log_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "  INSERT INTO plc_log (entry) VALUES (TG_OP || ' ' || CASE WHEN TG_OP = 'DELETE' THEN OLD.lesson_class "
        "    ELSE NEW.lesson_class END); RETURN NULL; END $$;"
        "CREATE TRIGGER plc_log_row AFTER INSERT OR UPDATE OR DELETE ON program_lesson_classes "
        "  FOR EACH ROW EXECUTE FUNCTION plc_log_row();"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Reads the log and empties it, so each call reports the writes since the previous one.
    auto log = [this] {
        const QStringList r = rows(QStringLiteral("SELECT entry FROM plc_log ORDER BY n"));
        db().errorOf(QStringLiteral("DELETE FROM plc_log"));
        return r;
    };
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 72);
    ASSERT_TRUE(f);
    // The edit touches another table's field. This gives the save something to write while the
    // lesson-class list stays as loaded.
    f->Table->Edit();
    f->Table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Специалитет (очный)"));
    EXPECT_FALSE(f->LessonClassesChanged);
    EXPECT_EQ(click(f->SaveAndContinue), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM preparation_structure WHERE ps_id = 72")),
              QStringLiteral("Специалитет (очный)"));
    EXPECT_EQ(log(), QStringList());

    f->LCList->item(2)->setCheckState(Qt::Checked);
    ASSERT_TRUE(f->LessonClassesChanged);
    EXPECT_EQ(click(f->SaveAndContinue), QStringList());
    // A changed list is written as a whole: class 7001 gets an update although it keeps place 1,
    // and then 7002 is inserted at place 2.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("UPDATE 7001"), QStringLiteral("INSERT 7002")}));
    EXPECT_EQ(lines(f->LCList), QStringList({QStringLiteral("Лекция+"), QStringLiteral("Семинар+"), QStringLiteral("Практика")}));
    EXPECT_FALSE(f->LessonClassesChanged);

    // Third save on the same form. An empty log here shows that the reload after the second save
    // really reset the changed state.
    f->Table->Edit();
    f->Table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Специалитет"));
    EXPECT_EQ(click(f->SaveButton), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM preparation_structure WHERE ps_id = 72")), QStringLiteral("Специалитет"));
    EXPECT_EQ(log(), QStringList());
}

TEST_F(LevelForms, TheProgrammeListsShowTheStandardsAndTheCurrentOnes)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 72);
    ASSERT_TRUE(f);
    // The number in the tab title counts the programmes with dir_state true: 7201 and 7202,
    // without 7203.
    EXPECT_EQ(f->PageControl->tabText(f->PageControl->indexOf(f->tsPrograms)), QStringLiteral("Образовательные программы(2)"));
    QStringList programmes;
    // Walks the top-level nodes in display order and reads the cells through the column names, so
    // moving a column in the grid does not upset the comparison.
    for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        QStringList cells;
        for (const char *c : {"NameColumn", "FgosColumn", "RupColumn", "VsColumn", "PeriodColumn"})
            cells << n->getValue(f->Grid->ColumnByName(QString::fromLatin1(c))->ItemIndex()).toString();
        programmes << cells.join(u'|');
    }
    // The period text leaves out parts that are zero: 4 years, 6 months, 0 weeks gives "4 года 6
    // месяцев ", and 5, 0, 2 gives "5 лет 2 недели ". Each part ends with a space, hence the one
    // at the end of the string.
    EXPECT_EQ(programmes, QStringList({QStringLiteral("Обеспечение горючим|ФГОС ВО№13 от 10.01.2021|РУП-2||4 года 6 месяцев "),
                                       QStringLiteral("Тыловое обеспечение войск|ФГОС ВО№12 от 15.05.2020|РУП-1|ВУС-861|5 лет 2 недели ")}));
    // Programme 7201 is listed, its group 101 having no graduation year; 7202, whose group 102 has
    // 2020, is not. The standard is the top node and its specialty the child.
    ASSERT_EQ(f->ActualProgramGrid->topLevelItemCount(), 1);
    QTreeWidgetItem *top = f->ActualProgramGrid->topLevelItem(0);
    EXPECT_EQ(top->text(0), QStringLiteral("ФГОС ВО№12 от 15.05.2020"));
    ASSERT_EQ(top->childCount(), 1);
    EXPECT_EQ(top->child(0)->text(1), QStringLiteral("ВУС-861 (Продовольственная служба)"));
    EXPECT_EQ(f->PageControl->tabText(f->PageControl->indexOf(f->tsActual)), QStringLiteral("Действующие образ. прогр. (1)"));
    EXPECT_EQ(f->bAddFGOS->text(), QStringLiteral("Добавить ФГОС"));
    // Level 72 already has programmes, and its kind and category are locked. Level 73 has none,
    // and there the kind can still be changed.
    EXPECT_TRUE(f->edtEducationLevel->ReadOnly());
    EXPECT_TRUE(f->lcbCategory->ReadOnly());
    // The standard form is not in this build.
    f->PageControl->setCurrentWidget(f->tsPrograms);
    EXPECT_TRUE(f->bAddFGOS->isVisible());
    const QStringList seen = click(f->bAddFGOS, 1);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].contains(QStringLiteral("TxpFGOS_WPOEditForm"))) << seen[0].toStdString();
}

TEST_F(LevelForms, ALevelOfKindDpoOffersTheAdditionalProgrammeStandard)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 73);
    ASSERT_TRUE(f);
    // The caption follows education_level, which is 3 for this level and 1 for level 72.
    EXPECT_EQ(f->bAddFGOS->text(), QStringLiteral("Добавить ДПП"));
    EXPECT_FALSE(f->edtEducationLevel->ReadOnly());
    EXPECT_EQ(f->PageControl->tabText(f->PageControl->indexOf(f->tsPrograms)), QStringLiteral("Образовательные программы(0)"));
}

TEST_F(LevelForms, ValidationWantsANameAndReportsTwelveMonthsButSaves)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 0);
    ASSERT_TRUE(f);
    // A record opened with Id 0 has no key yet to attach files or programmes to, so the tab and
    // the button are off.
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsFiles)));
    EXPECT_FALSE(f->bAddFGOS->isEnabled());
    // This box stops the save: the name is still empty, and the form stays open for the next
    // attempt.
    EXPECT_EQ(click(f->SaveButton, 1), QStringList{QStringLiteral("Внимание: Заполните название")});
    f->Table->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Магистратура"));
    f->Table->FieldByName(QStringLiteral("period_month"))->SetAsString(QStringLiteral("12"));
    // Here the box merely informs. The row is written with the 12 months as entered, beside the
    // year count of 0 that the test did not set.
    EXPECT_EQ(click(f->SaveButton, 1),
              QStringList{QStringLiteral("Информация: Неправильный вввод \"Нормативный срок подготовки, мес.\"")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', period_year, period_month) FROM preparation_structure WHERE name = 'Магистратура'")),
              QStringLiteral("0|12"));
}

TEST_F(LevelForms, TheFilesFolderIsTheRecordsAndItsPathNamesTheRecord)
{
    auto *f = open<TxpPreparationStructureEditForm>("preparation_structure", "ps_id", 72);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->FilesFrame->DefaultFolder(), QStringLiteral("UchebProgramma\\72\\"));
    // The match works the other way round, from a path to the key. It accepts the record's own
    // folder and gives 0 for a folder below it.
    EXPECT_EQ(TxpPreparationStructureEditForm::MatchRecordPath(QStringLiteral("UchebProgramma\\72\\")), 72);
    EXPECT_EQ(TxpPreparationStructureEditForm::MatchRecordPath(QStringLiteral("UchebProgramma\\72\\x\\")), 0);
}


// --- the federal requirements form

QStringList requirementRows(TxpFGTEditForm *f)
{
    QStringList r;
    for (TcxTreeListNode *n = f->GridGOS3->GetFirstNode(); n; n = n->GetNextSibling()) {
        QStringList cells;
        for (TcxTreeListColumn *c : {f->cxGOS3IndexColumn, f->cxDiscipline3Column, f->cxIntensColumn, f->cxcompet_codeColumn,
                                     f->cxdirect_demand3_idColumn, f->GridGOS3NodeTypeColumn})
            cells << n->getValue(c->ItemIndex()).toString();
        r << cells.join(u'|');
    }
    return r;
}

TEST_F(LevelForms, TheOwnerFormsReadOnlyFlagDecidesNotTheUsersRights)
{
    const struct
    {
        bool OwnerReadOnly;
        const char *Rights;
        bool ReadOnly;
    } cases[] = {{true, "Полный", true}, {false, "Чтение", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Rights);
        m_access.Fallback = QString::fromUtf8(c.Rights);
        // The form is created by hand here because open() passes no owner.
        TxpForm owner;
        owner.ReadOnly = c.OwnerReadOnly;
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("preparation_structure"), QStringLiteral("ps_id"), &owner, QString(), 72);
        auto *f = qobject_cast<TxpPreparationStructureEditForm *>(ref.get());
        ASSERT_TRUE(f);
        // Declared after owner and ref, so it runs before either is destroyed, also when an ASSERT
        // leaves the loop body early. It closes the form without a question and sends the deferred
        // deletes, so the form is gone while its owner still exists.
        const auto closeForm = qScopeGuard([&] {
            if (ref) {
                ref->CloseWithoutQuestion = true;
                ref->close();
            }
            ref.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        ASSERT_TRUE(f->ShowIfUnlocked());
        EXPECT_EQ(f->ReadOnly, c.ReadOnly);
        EXPECT_EQ(f->Table->ReadOnly, c.ReadOnly);
        EXPECT_EQ(f->FilesFrame->Editable(), !c.ReadOnly);
        f->cbgrades->setCurrentIndex(0);
        EXPECT_EQ(f->mCurrent->isEnabled(), !c.ReadOnly);
        if (c.ReadOnly) {
            // Even a text put into a grade's memo is not written.
            const QString grades = QStringLiteral("SELECT valid, req_current, req_term, req_final FROM grade_requirements "
                                                  "WHERE psid = 72 ORDER BY valid");
            const QStringList before = rows(grades);
            // setPlainText() works on a disabled memo too, which makes it possible to put in a
            // text the user could not type.
            f->mCurrent->setPlainText(QStringLiteral("Изменено без права"));
            // Changing the grade is the step that makes an editable form keep the memo texts, so
            // it is done here before saving as well.
            f->cbgrades->setCurrentIndex(f->cbgrades->count() - 1);
            // The result is ignored because click() does nothing on a disabled button. Comparing
            // the rows settles the matter whether or not the button is enabled.
            click(f->SaveButton);
            EXPECT_EQ(rows(grades), before);
        }
    }
    m_access.Fallback = QStringLiteral("Полный");
}

TEST(FgtVolume, TheTotalRowWritesTheRoundedSumsWithTwoDecimals)
{
    const struct
    {
        // An invalid QVariant stands for a bound that is not given, which is different from 0.
        QVariant Lower, Upper;
        const char *Text;
    } cases[] = {
        // The decimal separator of the settings, as the system writes "%f".
        {QVariant(15.44), QVariant(10.0), "15,40 - 10,00"},
        {QVariant(10.0), QVariant(10.0), "10,00"},
        {QVariant(5.26), QVariant(), "не менее 5,30"},
        {QVariant(), QVariant(7.0), "не более 7,00"},
        {QVariant(), QVariant(), ""},
    };
    // Sums are rounded to one decimal and then written with two: 15.44 becomes 15.4 and "15,40",
    // and 5.26 becomes "5,30". Equal bounds give a single number, one bound gives "не менее" or
    // "не более", and none gives an empty text. A lower sum above the upper one is printed as it
    // is.
    for (const auto &c : cases)
        EXPECT_EQ(TxpFGTEditForm::TotalVolumeText(c.Lower, c.Upper).toStdString(), c.Text) << c.Text;
    // The name of the right is compared without regard to case.
    EXPECT_TRUE(TxpFGTEditForm::FullAccess(QStringLiteral("полный")));
    EXPECT_FALSE(TxpFGTEditForm::FullAccess(QStringLiteral("Чтение")));
}

TEST_F(LevelForms, TheFgtFormShowsTheBlockRequirementsWithTheirTotal)
{
    auto *f = open<TxpFGTEditForm>("edu_direction", "edu_direct_id", 7401, "fgt");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->LevelEdit->Text(), QStringLiteral("Адъюнктура"));
    EXPECT_EQ(f->SpecialityEdit->Text(), QStringLiteral("Тактика"));
    EXPECT_EQ(f->edCode->text(), QStringLiteral("2.1.1"));
    EXPECT_EQ(f->edBranch->text(), QStringLiteral("Военные науки,Технические науки"));
    EXPECT_EQ(f->FilesFrame->DefaultFolder(), QStringLiteral("edu_direct\\7401\\"));
    // The second block shows 5.4 as 5, but the total adds the stored value: 10 + 5.4 = 15.4. Its
    // missing upper bound adds nothing, so the upper sum stays 10. Row 9703 is neither shown nor
    // added, as block 999 does not exist. УК-1 reaches the first block through course 7401, group
    // 742 and cycle 743; УК-2 belongs to another programme.
    EXPECT_EQ(requirementRows(f), QStringList({QStringLiteral("Б1|Дисциплины|10|УК-1|9701|1"),
                                               QStringLiteral("Б2|Научные исследования|не менее 5||9702|1"),
                                               QStringLiteral("Всего трудоёмкость||15,40 - 10,00|||-1")}));
    TcxStyle *style = nullptr;
    f->GridGOS3cxTreeListStylesGetContentStyle(f->GridGOS3->getItem(2), style);
    EXPECT_EQ(style, f->StyleSummary);
    EXPECT_EQ(f->StyleSummary->Name(), QStringLiteral("StyleSummary"));
    // Reset to null so that the next call shows whether the handler leaves the style alone for a
    // block row.
    style = nullptr;
    f->GridGOS3cxTreeListStylesGetContentStyle(f->GridGOS3->getItem(0), style);
    EXPECT_EQ(style, nullptr);
}

TEST_F(LevelForms, SavingTheFgtProgrammeWritesTheRequirementScript)
{
    auto *f = open<TxpFGTEditForm>("edu_direction", "edu_direct_id", 7401, "fgt");
    ASSERT_TRUE(f);
    // The second block goes, a new one comes with a competence, the first changes.
    f->GridGOS3->SetFocusedNode(f->GridGOS3->getItem(1));
    f->DeleteButton3Click();
    // The form keeps its pending requirements in tmp_dd3b until it is saved. A new one has a
    // negative key there, and its competences travel along as an array because no stored key
    // exists yet to link them to.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO tmp_dd3b (direct_demand3b_id, discipline_block, labour_intensity1, labour_intensity2, "
                                   "competenses) VALUES (-1, 741, 4, 6, ARRAY[7501]); "
                                   "UPDATE tmp_dd3b SET labour_intensity2 = 12 WHERE direct_demand3b_id = 9701; "));
    // The rows were changed behind the grid's back, so it has to be reloaded before its last item
    // can be taken as the total.
    f->RefreshRequirements();
    // The total row is neither changed nor removed.
    f->GridGOS3->SetFocusedNode(f->GridGOS3->getItem(f->GridGOS3->GetRowsCount() - 1));
    f->DeleteButton3Click();
    f->Table->FieldByName(QStringLiteral("hours_total"))->SetAsInteger(144);
    EXPECT_EQ(click(f->SaveButton), QStringList());
    // Row 9703 of block 999 was not in the grid and must survive the save unchanged. tmp_code has
    // to be NULL on each row once the save is done.
    EXPECT_EQ(rows(QStringLiteral("SELECT discipline_block, labour_intensity1, labour_intensity2, coalesce(tmp_code::text, '-') "
                                  "FROM direct_demand_3b WHERE edu_direct_id = 7401 ORDER BY discipline_block")),
              QStringList({QStringLiteral("740|10|12|-"), QStringLiteral("741|4|6|-"), QStringLiteral("999|3|3|-")}));
    // The new requirement gets its key during the save, so the test finds it by its block instead
    // of by number.
    EXPECT_EQ(rows(QStringLiteral("SELECT k.cc_id FROM competence_codes_direct_demand_3b k JOIN direct_demand_3b d ON "
                                  "d.direct_demand3b_id = k.dd3_id WHERE d.discipline_block = 741")),
              QStringList{QStringLiteral("7501")});
    // The volume is derived from the hours at 36 to a unit: 144 / 36 = 4.
    EXPECT_EQ(scalar(QStringLiteral("SELECT labour_intensity FROM edu_direction WHERE edu_direct_id = 7401")), QStringLiteral("4"));
}

TEST_F(LevelForms, AFailingRequirementScriptIsRolledBackAndTheConnectionStaysUsable)
{
    auto *f = open<TxpFGTEditForm>("edu_direction", "edu_direct_id", 7401, "fgt");
    ASSERT_TRUE(f);
    // Prepares an insert with a competence and the removal of 9701, so that a script stopped
    // halfway would leave visible traces.
    dm().ExecuteSQL(QStringLiteral("INSERT INTO tmp_dd3b (direct_demand3b_id, discipline_block, labour_intensity1, competenses) "
                                   "VALUES (-1, 741, 4, ARRAY[7501]); DELETE FROM tmp_dd3b WHERE direct_demand3b_id = 9701; "));
    // With the link table renamed, the script fails when it comes to write the competence.
    const QString error = db().errorOf(QStringLiteral("ALTER TABLE competence_codes_direct_demand_3b RENAME TO ccdd_gone"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_ANY_THROW(f->SaveRequirements(7401));
    // EXPECT_ANY_THROW does not end the test, so the table gets its name back whether or not the
    // save threw.
    db().errorOf(QStringLiteral("ALTER TABLE ccdd_gone RENAME TO competence_codes_direct_demand_3b"));
    // The three original keys show that both the removal and the insert were undone. The query
    // also proves the connection usable, since PostgreSQL refuses further commands in a failed
    // transaction until it is rolled back.
    EXPECT_EQ(rows(QStringLiteral("SELECT direct_demand3b_id FROM direct_demand_3b WHERE edu_direct_id = 7401 ORDER BY 1")),
              QStringList({QStringLiteral("9701"), QStringLiteral("9702"), QStringLiteral("9703")}));
}

// What a picker offers (its first column, the key) and, unless Choose is 0,
// the choice of that key; the add, edit and delete buttons' visibility too.
struct TPicked
{
    // One string per offered row, in the picker's order, with the key first and the fields joined
    // by "|".
    QStringList Offered;
    QString Title;
    // True if the three buttons are visible together; a single hidden one makes it false.
    bool EditButtons = false;
};
// Open is the action that brings up the picker. It returns once the picker has closed, and by then
// the handler has filled the result.
TPicked pickIn(const std::function<void()> &Open, qint32 Choose)
{
    TPicked p;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    // Queued before Open() runs, because the modal picker blocks that call. The handler can write
    // to p by reference since p outlives the driver and the call. An ASSERT is possible in here as
    // the lambda returns void.
    driver.then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->fieldCount(); ++c)
                cells << t->text(r, c);
            p.Offered << cells.join(u'|');
        }
        // Read while the picker is still open; after closing, isVisible() would be false for each
        // button.
        p.EditButtons = picker->AddButton->isVisible() && picker->EditButton->isVisible() && picker->DeleteButton->isVisible();
        if (Choose == 0) {
            picker->close();
            return;
        }
        // The row is made current first, because the selection takes the current row.
        picker->DataSource()->LocateID(Choose);
        picker->SelectButtonClick();
    });
    Open();
    return p;
}

TEST_F(LevelForms, TheFgtLevelPickerOffersTheAdjunctLevelsAndTakesTheChoice)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "INSERT INTO preparation_structure (ps_id, education_level, name, listener_category) VALUES "
                                 "(76, 1, 'Адъюнктура заочная', 82), (77, NULL, 'Адъюнктура без уровня', 82), "
                                 "(78, 3, 'Адъюнктура ДПО', 82)"))
                    .isEmpty());
    // Runs when the test body ends, also after a failed ASSERT, and takes the three extra levels
    // out again.
    const auto drop = qScopeGuard([] { db().errorOf(QStringLiteral("DELETE FROM preparation_structure WHERE ps_id IN (76, 77, 78)")); });
    auto *f = open<TxpFGTEditForm>("edu_direction", "edu_direct_id", 7401, "fgt");
    ASSERT_TRUE(f);
    // Levels of kind 1 (none counts as 1) for adjuncts, by name.
    const TPicked p = pickIn([f] { f->LevelEdit->Button()->click(); }, 76);
    // Level 78 is left out for its kind 3 and level 75 for its category 81, while 77 is offered
    // although its kind is NULL.
    EXPECT_EQ(p.Offered, QStringList({QStringLiteral("74|Адъюнктура"), QStringLiteral("77|Адъюнктура без уровня"),
                                      QStringLiteral("76|Адъюнктура заочная")}));
    EXPECT_EQ(f->LevelEdit->Text(), QStringLiteral("Адъюнктура заочная"));
    EXPECT_EQ(f->LevelEdit->KeyValue(), 76);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("program_level"))->AsInteger(), 76);
    // Cancelled: the level stays.
    pickIn([f] { f->LevelEdit->Button()->click(); }, 0);
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("program_level"))->AsInteger(), 76);
    EXPECT_EQ(click(f->SaveButton), QStringList());
    EXPECT_EQ(scalar(QStringLiteral("SELECT program_level FROM edu_direction WHERE edu_direct_id = 7401")), QStringLiteral("76"));
    // Puts the programme back to level 74 before the guard deletes level 76, so that no programme
    // refers to a deleted level.
    db().errorOf(QStringLiteral("UPDATE edu_direction SET program_level = 74 WHERE edu_direct_id = 7401"));
}

TEST_F(LevelForms, TheFgtSpecialtyPickerShowsItsChoiceAndItsButtonsOnlyWithFullRights)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO science_specialization (sid, code, name, branch) VALUES "
                                            "(7402, '5.6.1', 'Военная история', '{Исторические науки}')"))
                    .isEmpty());
    const auto drop = qScopeGuard([] { db().errorOf(QStringLiteral("DELETE FROM science_specialization WHERE sid = 7402")); });
    auto *f = open<TxpFGTEditForm>("edu_direction", "edu_direct_id", 7401, "fgt");
    ASSERT_TRUE(f);
    const struct
    {
        const char *Rights;
        bool Buttons;
    } rights[] = {{"полный", true}, {"Чтение", false}};
    for (const auto &r : rights) {
        SCOPED_TRACE(r.Rights);
        // The entry is made under the bare name of the reference list, while the form asks with
        // the path "Справочники/..." in front, as the check on Asked shows.
        m_access.Levels.insert(QStringLiteral("Научные специальности"), QString::fromUtf8(r.Rights));
        // The form stays open between the two rounds, so the buttons must follow the rights as
        // they are when the picker opens.
        const TPicked p = pickIn([f] { f->SpecialityEdit->Button()->click(); }, 0);
        EXPECT_EQ(p.EditButtons, r.Buttons);
        EXPECT_EQ(p.Offered, QStringList({QStringLiteral("7402|5.6.1|Военная история|Исторические науки"),
                                          QStringLiteral("7401|2.1.1|Тактика|Военные науки,Технические науки")}));
    }
    EXPECT_TRUE(m_access.Asked.contains(QStringLiteral("Справочники/Научные специальности")));
    m_access.Levels.clear();
    pickIn([f] { f->SpecialityEdit->Button()->click(); }, 7402);
    // One choice fills three widgets and the key field: the code and the branches come from the
    // picked row along with the name.
    EXPECT_EQ(f->SpecialityEdit->Text(), QStringLiteral("Военная история"));
    EXPECT_EQ(f->edCode->text(), QStringLiteral("5.6.1"));
    EXPECT_EQ(f->edBranch->text(), QStringLiteral("Исторические науки"));
    EXPECT_EQ(f->Table->FieldByName(QStringLiteral("science_specialization"))->AsInteger(), 7402);
    // Drops the unsaved choice, so the open record no longer points to specialty 7402 when the
    // guard deletes it.
    f->Table->Cancel();
}

TEST_F(LevelForms, ANewFgtProgrammeHasItsDefaultsAndIsCheckedInOrder)
{
    auto *f = open<TxpFGTEditForm>("edu_direction", "edu_direct_id", 0, "fgt");
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsFiles)));
    EXPECT_EQ(f->GridGOS3->GetRowsCount(), 0);
    // The status box shows the default dir_state of true as text.
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Действующий"));
    auto field = [f](const char *Name) { return f->Table->FieldByName(QString::fromLatin1(Name)); };
    EXPECT_TRUE(field("dir_state")->AsBoolean());
    EXPECT_EQ(field("EduForm")->AsString(), QStringLiteral("Очное"));
    EXPECT_EQ(field("security")->AsString(), QStringLiteral("нет"));
    EXPECT_EQ(field("Gen_GOS")->AsString(), QStringLiteral("3++"));
    const struct
    {
        const char *Field;
        QVariant Value;
        const char *Message;
    } steps[] = {
        {"program_name", QStringLiteral("Военная история"), "Внимание: Укажите название"},
        {"science_specialization", 7401, "Внимание: Укажите научную специальность"},
        {"program_level", 74, "Внимание: Укажите уровень"},
        {"p_mastering_m", 36, "Внимание: Укажите срок обучения"},
        {"hours_total", 5400, "Внимание: Укажите количество часов для обучения"},
    };
    for (const auto &s : steps) {
        // The save is tried before the field is filled, so each round meets the check for its own
        // field. Filling it then lets the next round reach the following check.
        EXPECT_EQ(click(f->SaveButton, 1), QStringList{QString::fromUtf8(s.Message)});
        field(s.Field)->SetAsVariant(s.Value);
    }
    EXPECT_EQ(click(f->SaveButton), QStringList());
    // 5400 hours give 5400 / 36 = 150. The boolean reads "t" here because concat_ws turns it into
    // text on the server.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', \"Gen_GOS\", dir_state, labour_intensity) FROM edu_direction "
                                    "WHERE program_name = 'Военная история'")),
              QStringLiteral("3++|t|150"));
}

} // namespace
