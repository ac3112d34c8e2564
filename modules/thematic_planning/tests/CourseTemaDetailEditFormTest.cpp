// The lesson of a thematic plan against the real database: its loading, the
// plan table, the literature of the lesson plan with its undo, saving,
// the approved plan, the lessons held and the prints.

#include "QStringPrintTo.h"
#include "FakeAccess.h"
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "PgTestDatabase.h"
#include "TestLog.h"
#include "TestModuleShell.h"

#include "CourseTemaDetailEditFormUnit.h"
#include "Field.h"
#include "ModuleContract.h"
#include "VirtualStringTree.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "report_frames/xpFilesFrameUnit2.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QClipboard>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <ostream>

// Drives the lesson edit form through its widgets and handlers against a real database, then
// checks the outcome both in the widgets and with SQL of its own. The first fixture loads known
// rows, installs the access service and registers the module, and after that a helper can create
// the form and show it. Its other helpers answer message boxes and read literature and plan rows
// back as one string. The form stays reachable through a held reference, so raw pointers to it
// last until that reference is replaced or reset. A second, smaller fixture opens a lesson of the
// demo data instead.
void registerThematicPlanningModule(xp::TModuleRegistry &Registry);

namespace {

// A programme of general tactics with one topic (6 lecture hours), three
// books, a plan and its 4-hour lecture numbered 7 with two literature rows
// (a programme book and an own book); the cathedra's chief and his deputy.
const char *const LessonFixture = R"(
INSERT INTO eventtools (typeid, alias, typename, lessontype) VALUES
  (51, 'Л', 'Лекция', 1), (45, 'ПЗ', 'Практическое занятие', 2)
  ON CONFLICT (typeid) DO UPDATE SET typename = EXCLUDED.typename;
INSERT INTO courses (cid, title, course_index) VALUES (97801, 'Общая тактика', 'Б1.О.07');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (97501, 'Сидоров', 'Пётр', 'Ильич'),
  (97502, 'Кузнецов', 'Олег', 'Петрович'), (97503, 'Орлов', 'Игорь', 'Андреевич');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", "Chief") VALUES (97811, 'Кафедра тактики', 'кафедра тактики', 97501),
  (97812, 'Кафедра огневой подготовки', 'КОП', NULL);
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (97801, 97812, 0), (97801, 97811, 1);
INSERT INTO positions (pid, name, shortname) VALUES (97831, 'Начальник кафедры', 'нач. каф.'), (97832, 'Преподаватель', 'преп.');
INSERT INTO cathedra_personnel (cid, positionid, mid, deputy_mid, deputy_type) VALUES
  (97811, 97831, 97501, 97502, 'ВрИО'), (97811, 97832, 97503, NULL, NULL);
INSERT INTO xp_personal_file (mid, "Position") VALUES (97503, 97832);
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (97861, 1, 'Специалитет');
INSERT INTO edu_direction (edu_direct_id, program_level, name) VALUES (97862, 97861, 'Тактика');
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (97863, 'Командир взвода', 97862);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (97864, 97863, 'ФГОС 3++');
INSERT INTO program_lesson_classes (ps_id, lesson_class, sorting) VALUES (97861, 45, 1), (97861, 51, 2);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (97821, 'Учебный план 2026', 97864);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (97871, 97821, 97801);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, version) VALUES
  (97881, 'Рабочая программа по общей тактике', 97871, 2);
INSERT INTO termslist (tlid, name, sorting, number) VALUES (97891, 'Семестр 1', 1, '1');
INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) VALUES (97901, 97801, '1.1', 'Оборона взвода', 1, -1);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid, "order") VALUES
  (97912, 97881, 97891, 97901, 1);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES (97912, 51, 6), (97912, 45, 4);
INSERT INTO umk_links (id, description) VALUES (97941, 'Боевой устав. Часть 2'), (97942, 'Тактика. Учебник'),
  (97943, 'Военная топография');
INSERT INTO curriculum_course_books (id_curriculum_course, bookid, part, num) VALUES
  (97881, 97941, 1, 1), (97881, 97942, 1, 2), (97881, 97943, 2, 1);
INSERT INTO course_tema_plan (id, cid, id_curriculum_course, name, status, ver) VALUES
  (97951, 97801, 97881, 'ТП по общей тактике', 2, 2);
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, oid, tema, eventtool, hours, num, lt_num,
  cid, protokol_type, template_text, template_plan, sign_mid, author, whochange_mid, whenchange) VALUES
  (97961, 97951, 97912, 97901, 'Оборона взвода', 51, 4, 7, 3, 97811, 2, 1, 2, 97501, 97503, 97501, '2026-03-04 10:11:12'),
  (97962, 97951, 97912, 97901, 'Взвод в обороне', 45, 2, 9, 1, 97811, 1, 0, 0, NULL, NULL, NULL, NULL);
INSERT INTO ppz_literature (id, id_course_tema_detail, id_umk_links, title, note, display_order, literature_type_id, is_deleted)
  VALUES (97971, 97961, 97941, 'Боевой устав. Часть 2', 'Глава 3', 1, 1, 0),
         (97972, 97961, NULL, 'Наставление по связи', '', 1, 2, 0),
         (97973, 97961, 97942, 'Тактика. Учебник', '', 2, 1, 1);
INSERT INTO lesson_parts (course_tema_detail, part, num, part_time, name, content, questions) VALUES
  (97962, 0, 0, 5, 'Вводная часть', 'Проверка готовности', ''),
  (97962, 1, 0, 0, 'Основная часть', '', ''),
  (97962, 1, 1, 30, 'Учебный вопрос 1', 'Оборона', 'Карта'),
  (97962, 1, 2, 40, 'Учебный вопрос 2', 'Контратака', ''),
  (97962, 2, 0, 5, 'Заключительная часть', '', ''),
  (97962, 3, 0, 80, 'ИТОГО', '', '');
)";

// Shared ground for the tests on the small hand-written data set. A test gets its form from
// lesson(), changes it through widgets or handlers and compares with scalar(), literature() or
// parts(), which read the tables and not the form.
class CourseTemaDetailEdit : public xp::testing::ModuleTest
{
protected:
    // The base set-up comes first because db() and the application object are used right after it.
    // The fatal assertion on the fixture SQL stops the set-up there and keeps the test body from
    // running on half-loaded data.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(LessonFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Saving stamps the lesson with this user: 97501 is the value the save test expects in
        // whochange_mid.
        xpApp().GetUserInfo()->Mid = 97501;
        // The service is handed over by address and is a member of the fixture, so the pointer has
        // to be withdrawn before the fixture is destroyed. TearDown does that by passing nullptr.
        SetAccessService(&m_access);
        registerThematicPlanningModule(m_modules);
    }
    void TearDown() override
    {
        // The form goes first, while the access service and the database it was opened with are
        // still in place. The service pointer is cleared next and the base class is torn down
        // last.
        m_ref.reset();
        SetAccessService(nullptr);
        ModuleTest::TearDown();
    }
    // Opens one lesson and returns a pointer that m_ref keeps alive, so callers must not delete it
    // or use it after m_ref is reset or reassigned. A form of another class gives a null pointer,
    // which is why callers assert the result before touching a widget.
    TCourseTemaDetailEditForm *lesson(int Id, bool Single = false, bool Approved = false, const QString &Param = QString())
    {
        m_ref = CreateEditForm(QStringLiteral("course_tema_detail"), QStringLiteral("id"), nullptr, Param, Id);
        auto *f = qobject_cast<TCourseTemaDetailEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // Both properties are set between creation and showing, so that loading already sees them:
        // the same lesson shows 7,8 or just 7 in its number field depending on SingleNumber. They
        // are passed by name, and Qt accepts an undeclared name as a new dynamic property, so a
        // misspelling would still compile.
        f->setProperty("SingleNumber", Single);
        f->setProperty("PlanApproved", Approved);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    void run(const QString &Sql)
    {
        // An empty error text means the SQL succeeded. The fatal assertion below leaves this
        // helper but not the test that called it, so the test goes on after a failed statement,
        // though it is reported as failed.
        const QString error = db().errorOf(Sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Queues the buttons before the action starts, because a modal box blocks inside the action
    // until it is answered. The return value lists the texts of the boxes in the order seen, so an
    // empty list compared with an empty expectation also proves that no box came up.
    QStringList answering(const std::function<void()> &Action, const QStringList &Buttons)
    {
        xp::testing::ModalDriver boxes;
        for (const QString &b : Buttons)
            boxes.press(b);
        Action();
        QStringList texts;
        for (const auto &s : boxes.seen())
            texts << s.text;
        return texts;
    }
    // The visible texts in row order, so one comparison covers content, order and count together.
    // The overload below does the same for combo boxes.
    static QStringList items(const QListWidget *List)
    {
        QStringList r;
        for (int i = 0; i < List->count(); ++i)
            r << List->item(i)->text();
        return r;
    }
    static QStringList items(const QComboBox *Combo)
    {
        QStringList r;
        for (int i = 0; i < Combo->count(); ++i)
            r << Combo->itemText(i);
        return r;
    }
    // The live literature of the lesson: "id:type:title:note:order".
    QString literature(int Lesson = 97961)
    {
        // concat_ws skips NULL arguments but keeps empty strings, so an empty note shows as two
        // colons in a row, as in 97972:2:Наставление по связи::1, while a NULL note would drop its
        // field. Rows marked as deleted are filtered out; tests that need them query is_deleted
        // themselves.
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', id, literature_type_id, title, note, display_order), ' | ' "
                                     "ORDER BY id) FROM ppz_literature WHERE id_course_tema_detail = %1 AND is_deleted = 0")
                          .arg(Lesson));
    }
    QString parts(int Lesson)
    {
        // Sorting by part and num puts a section, which has num 0, directly before its
        // subsections. Content and questions are left out, so a test about those columns needs its
        // own query.
        return scalar(QStringLiteral("SELECT string_agg(concat_ws(':', part, num, part_time, name), ' | ' ORDER BY part, num) "
                                     "FROM lesson_parts WHERE course_tema_detail = %1")
                          .arg(Lesson));
    }
    // Ticks items by their full text, including the leading number. A text that matches nothing
    // changes nothing, and the add that follows then meets an empty choice.
    void check(QListWidget *List, const QString &Text)
    {
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->text() == Text)
                List->item(i)->setCheckState(Qt::Checked);
    }
    // Works by prefix because a lesson's book item may end with its note, as in 1. Боевой устав.
    // Часть 2    (Глава 3). The row is made current and also selected, so the result does not hang
    // on the selection mode of the list.
    void select(QListWidget *List, const QString &Prefix)
    {
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->text().startsWith(Prefix)) {
                List->setCurrentRow(i);
                List->item(i)->setSelected(true);
            }
    }

    // Members are destroyed in reverse order, so the registry outlives the form reference declared
    // after it, even when a test ends early.
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
};

TEST_F(CourseTemaDetailEdit, TheTableAndTheRecordPathOpenTheLessonForm)
{
    TCourseTemaDetailEditForm *f = lesson(97961);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle().isEmpty(), false);
    EXPECT_EQ(f->GetAccessGroup(), QStringLiteral("Режимы"));
    EXPECT_EQ(f->GetAccessSection(), QStringLiteral("Тематическое планирование"));
    struct Case
    {
        const char *path;
        int id;
    };
    // A path counts as a lesson only in the exact shape lesson_detail, number, closing backslash.
    // Without the closing backslash, with a deeper folder such as students, or with something in
    // front, the answer is 0, meaning no match.
    for (const Case c : {Case{"lesson_detail\\12\\", 12}, Case{"lesson_detail\\12", 0}, Case{"lesson_detail\\12\\students\\", 0},
                         Case{"ctp\\12\\", 0}, Case{"x\\lesson_detail\\12\\", 0}})
        EXPECT_EQ(TCourseTemaDetailEditForm::MatchRecordPath(QString::fromLatin1(c.path)), c.id) << c.path;
}

TEST_F(CourseTemaDetailEdit, LoadingShowsTheLessonItsListsAndNumbers)
{
    TCourseTemaDetailEditForm *f = lesson(97961);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtTitle->text(), QStringLiteral("Оборона взвода"));
    // A 4-hour lesson carries two numbers, read-only without a single number.
    EXPECT_EQ(f->roTermNum->text(), QStringLiteral("7,8"));
    // The second field follows the same rule as the first: the stored lt_num is 3 and the lesson
    // has 4 hours, so it reads 3,4.
    EXPECT_EQ(f->roLTNum->text(), QStringLiteral("3,4"));
    EXPECT_FALSE(f->roTermNum->isEnabled());
    EXPECT_EQ(f->fifTeacher->FolderPath, QStringLiteral("lesson_detail\\97961\\"));
    EXPECT_EQ(f->fifTeacher->FlagColumn, QStringLiteral("teacher_access"));
    EXPECT_EQ(f->fifStudents->FolderPath, QStringLiteral("lesson_detail\\97961\\students\\"));
    EXPECT_EQ(f->fifStudents->FlagColumn, QStringLiteral("student_access"));
    // The plan table folder is expected without a closing backslash, unlike the two folders above.
    // The strings are compared exactly, so the difference matters here.
    EXPECT_EQ(f->fifPlanTable->FolderPath, QStringLiteral("lesson_detail\\97961\\plantable"));
    EXPECT_EQ(f->fifPlanTable->FlagColumn, QStringLiteral("plan_table"));
    // The main cathedra leads the list although the fixture inserts its link second: is_main, not
    // the insertion order, decides. Later steps rely on index 1 being the other cathedra.
    EXPECT_EQ(items(f->cbCathedra), (QStringList{QStringLiteral("кафедра тактики"), QStringLiteral("КОП")}));
    EXPECT_EQ(GetSelectedKey(f->cbCathedra, 0), 97811);
    // The order comes from the sorting column of program_lesson_classes, where kind 45 has 1 and
    // kind 51 has 2. Tests that set the lesson type by index depend on it: index 0 is the
    // practical lesson and index 1 the lecture.
    EXPECT_EQ(items(f->edtLessonType), (QStringList{QStringLiteral("Практическое занятие"), QStringLiteral("Лекция")}));
    EXPECT_EQ(f->edtLessonType->currentText(), QStringLiteral("Лекция"));
    // These are the topic's hours for the lesson's own kind, 6 for lectures, not the 4 hours of
    // the lesson. The total of all kinds, 6 + 4 = 10, is checked a few lines below.
    EXPECT_EQ(f->cxDBLookupComboBox4->text(), QStringLiteral("6"));
    EXPECT_EQ(f->maintema->text(), QStringLiteral("1.1 Оборона взвода"));
    EXPECT_EQ(f->cbterm->text(), QStringLiteral("Семестр 1"));
    EXPECT_EQ(f->cxDBLookupComboBox3->text(), QStringLiteral("10"));
    // protokol_type 2 selects this button; the lesson with type 1 belongs to the cathedra button.
    // The two template boxes below likewise follow stored numbers, template_text 1 and
    // template_plan 2.
    EXPECT_TRUE(f->rbPMK->isChecked());
    EXPECT_EQ(f->cbTemplateText->currentText(), QStringLiteral("Задание на семинар"));
    EXPECT_EQ(f->cbTemplatePLan->currentText(), QStringLiteral("План проведения лабораторной работы"));
    // The programme's part 1 books fill this list in the order of num. The third book has part 2
    // and therefore belongs to the second list.
    EXPECT_EQ(items(f->BooksList1), (QStringList{QStringLiteral("1. Боевой устав. Часть 2"), QStringLiteral("2. Тактика. Учебник")}));
    // A note is appended after four spaces and in brackets. The row 97973 is marked as deleted in
    // the fixture, so it is missing here even though its book is in the programme list.
    EXPECT_EQ(items(f->MainBooksList), QStringList{QStringLiteral("1. Боевой устав. Часть 2    (Глава 3)")});
    EXPECT_EQ(items(f->ExtraBooksList), QStringList{QStringLiteral("Наставление по связи")});
    ASSERT_EQ(f->BooksMap.count(97972), 1u);
    EXPECT_EQ(f->BooksMap.at(97972).Own, 1);
    // An own book has no id_umk_links, so its link is built from its row id: 2000000000 - 97972 =
    // 1999902028. Keys made this way stay far from the small programme link ids used in this data.
    EXPECT_EQ(f->BooksMap.at(97972).Link, 2000000000 - 97972);
    // The approver list: the chief, then his deputy; the authors are the cathedra's staff.
    ASSERT_EQ(f->cbBoss->count(), 2);
    // The second approver comes from the deputy_mid of the chief's row in cathedra_personnel, so
    // one personnel row yields two entries.
    EXPECT_EQ(f->cbBoss->itemData(0).toInt(), 97501);
    EXPECT_EQ(f->cbBoss->itemData(1).toInt(), 97502);
    EXPECT_EQ(GetSelectedKey(f->cbBoss, 0), 97501);
    EXPECT_EQ(items(f->cbPosition), QStringList{QStringLiteral("Начальник кафедры")});
    EXPECT_EQ(GetSelectedKey(f->cbAuthor, 0), 97503);
    EXPECT_TRUE(f->WhoChangeLabel->text().startsWith(QStringLiteral("Изменил: Сидоров Пётр Ильич\r\n04.03.2026 10:11:12")));
    // Filling the widgets fires their change signals, yet a form that has just been loaded must
    // count as unchanged. Otherwise closing it untouched would look like unsaved work.
    EXPECT_FALSE(f->Modified);
    EXPECT_FALSE(f->PlanTableChanged);
    // Another cathedra without a chief or staff empties both lists.
    f->cbCathedra->setCurrentIndex(1);
    EXPECT_EQ(f->cbBoss->count(), 0);
    EXPECT_EQ(f->cbAuthor->count(), 0);
    EXPECT_EQ(f->cbPosition->count(), 0);
}

TEST_F(CourseTemaDetailEdit, ASingleNumberIsEditableAndSaved)
{
    TCourseTemaDetailEditForm *f = lesson(97961, true);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->roTermNum->text(), QStringLiteral("7"));
    EXPECT_TRUE(f->roTermNum->isEnabled());
    EXPECT_FALSE(f->roTermNum->isReadOnly());
    f->roTermNum->setText(QStringLiteral("11"));
    // An emptied number must reach the table as NULL rather than 0 or an empty text; the query
    // below shows it as null.
    f->roLTNum->clear();
    f->edtLessonType->setCurrentIndex(0);
    f->rbCathedra->setChecked(true);
    f->cbTemplateText->setCurrentIndex(3);
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    // concat_ws drops NULL arguments, so lt_num is wrapped in coalesce to keep its place in the
    // string. The gap between 2 and 97501 is pmk_num stored as an empty string. The last field
    // turns the save time into a yes or no, since the exact moment cannot be predicted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', num, coalesce(lt_num::text, 'null'), lesson_type, eventtool, "
                                    "protokol_type, template_text, template_plan, pmk_num, whochange_mid, "
                                    "whenchange > now() - interval '1 hour') FROM course_tema_detail WHERE id = 97961")),
              QStringLiteral("11|null|1|45|1|3|2||97501|t"));
}

TEST_F(CourseTemaDetailEdit, TheNumberEditsTakeDigitsOnly)
{
    TCourseTemaDetailEditForm *f = lesson(97961, true);
    ASSERT_TRUE(f);
    // The clipboard holds digits on purpose: if the paste were let through, the field would read
    // 12399. The refusal therefore concerns pasting itself and not the characters pasted.
    QApplication::clipboard()->setText(QStringLiteral("99"));
    for (QLineEdit *e : {f->cxDBTextEdit1, f->cxDBTextEdit2, f->cxDBTextEdit3, f->roTermNum}) {
        SCOPED_TRACE(e->objectName().toStdString());
        e->clear();
        // The letter, the minus and the space are swallowed and the digits around them stay,
        // leaving 123. Backspace must still work, which the step from 123 to 12 shows.
        QTest::keyClicks(e, QStringLiteral("1a-2 3"));
        QTest::keySequence(e, QKeySequence::Paste);
        EXPECT_EQ(e->text(), QStringLiteral("123"));
        QTest::keyClick(e, Qt::Key_Backspace);
        EXPECT_EQ(e->text(), QStringLiteral("12"));
        // The context menu of a line edit offers Paste as well, so it has to be off for the
        // keyboard check to cover pasting.
        EXPECT_EQ(e->contextMenuPolicy(), Qt::NoContextMenu);
    }
}

TEST_F(CourseTemaDetailEdit, TheFilesPageKeepsItsHalvesOnResize)
{
    TCourseTemaDetailEditForm *f = lesson(97961);
    ASSERT_TRUE(f);
    // A tab widget gives its space to the current page, so the files page must be in front before
    // its sizes mean anything.
    f->PageControl1->setCurrentWidget(f->FilesTab);
    for (const QSize size : {QSize(1150, 760), QSize(1400, 900)}) {
        f->resize(size);
        // A resize reaches the child layouts through posted events. Without this call the widths
        // below could still be those of the previous size.
        QCoreApplication::processEvents();
        EXPECT_EQ(f->FilesLeftPanel->width(), f->FilesTab->width() / 2) << size.width();
        EXPECT_EQ(f->fifTeacher->height(), f->FilesTab->height() / 2) << size.width();
    }
}

TEST_F(CourseTemaDetailEdit, ALessonWithoutPartsGetsTheThreeSectionsAndSavesNothingUnchanged)
{
    TCourseTemaDetailEditForm *f = lesson(97961);
    ASSERT_TRUE(f);
    // Each entry reads part.num, name, minutes. The four rows exist in the form alone at this
    // point, as the table holds none for this lesson.
    EXPECT_EQ(f->PlanRows(), (QStringList{QStringLiteral("0.0 Вводная часть 0"), QStringLiteral("1.0 Основная часть 0"),
                                          QStringLiteral("2.0 Заключительная часть 0"), QStringLiteral("3.0 ИТОГО 0")}));
    // The default rows do not count as a change, so saving an untouched plan table writes no
    // lesson_parts at all.
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM lesson_parts WHERE course_tema_detail = 97961")), QStringLiteral("0"));
}

// The expected sums follow from the stored rows: section 1 is stored with 0 minutes but shows 30 +
// 40 = 70, and the total is 5 + 70 + 5 = 80. Refused actions are tried first, while the tree still
// has its loaded shape, and the edits that change it come after.
TEST_F(CourseTemaDetailEdit, ThePlanTableSumsRefusesAndRenumbers)
{
    TCourseTemaDetailEditForm *f = lesson(97962);
    ASSERT_TRUE(f);
    // The stored total row is skipped; the sums are the form's own.
    EXPECT_EQ(f->PlanRows(), (QStringList{QStringLiteral("0.0 Вводная часть 5"), QStringLiteral("1.0 Основная часть 70"),
                                          QStringLiteral("1.1 Учебный вопрос 1 30"), QStringLiteral("1.2 Учебный вопрос 2 40"),
                                          QStringLiteral("2.0 Заключительная часть 5"), QStringLiteral("3.0 ИТОГО 80")}));
    // No row has been chosen yet, so this text shows that loading already focuses the first
    // section and fills the text boxes from it.
    EXPECT_EQ(f->pContent->toPlainText(), QStringLiteral("Проверка готовности"));
    QTreeWidgetItem *total = f->TotalNode();
    QTreeWidgetItem *main = f->vtPlanGrid->topLevelItem(1);
    struct Refusal
    {
        std::function<void()> action;
        QTreeWidgetItem *focus;
        const char *message;
    };
    // The limits of moving follow from the shape of the tree: the first section cannot go up, the
    // last one before the total cannot go down since the total must stay at the end, and a first
    // subsection cannot climb out of its section. A null focus stands for no chosen row.
    for (const Refusal &r : {Refusal{[f] { f->bPlanTableAddsubClick(); }, nullptr, "Выделите раздел для создания подраздела"},
                             Refusal{[f] { f->bPlanTableAddsubClick(); }, total, "К разделу ИТОГО нельзя добавить подраздел"},
                             Refusal{[f] { f->bPlanTableDeleteClick(); }, nullptr, "Выделите раздел или подраздел для удаления."},
                             Refusal{[f] { f->bPlanTableDeleteClick(); }, total, "Раздел ИТОГО удалить нельзя."},
                             Refusal{[f] { f->bPlanTableDownClick(); }, nullptr, "Выделите строку чтобы подвинуть её."},
                             Refusal{[f] { f->bPlanTableDownClick(); }, total, "Раздел ИТОГО нельзя подвинуть."},
                             Refusal{[f] { f->bPlanTableUpClick(); }, total, "Раздел ИТОГО нельзя передвинуть."},
                             Refusal{[f] { f->bPlanTableUpClick(); }, f->vtPlanGrid->topLevelItem(0), "Невозможно подвинуть строку."},
                             Refusal{[f] { f->bPlanTableDownClick(); }, f->vtPlanGrid->topLevelItem(2), "Невозможно подвинуть строку."},
                             Refusal{[f] { f->bPlanTableUpClick(); }, main->child(0), "Невозможно подвинуть строку."}}) {
        SCOPED_TRACE(r.message);
        // The focus is set for each case because the handlers take the row from the grid and not
        // as an argument.
        f->vtPlanGrid->setCurrentItem(r.focus);
        EXPECT_EQ(answering(r.action, {QStringLiteral("Ок")}), QStringList{QString::fromUtf8(r.message)});
    }
    // Ten refused actions must leave no trace: a set flag here would make a later save rewrite the
    // lesson's rows.
    EXPECT_FALSE(f->PlanTableChanged);
    // Minutes: too long is refused with a message, other bad input silently.
    QTreeWidgetItem *question = main->child(0);
    struct Minutes
    {
        const char *text;
        const char *message;
        const char *shown;
    };
    for (const Minutes m : {Minutes{"1000", "Слишком большое число минут.", "30"}, Minutes{"-5", nullptr, "30"},
                            Minutes{"abc", nullptr, "30"}, Minutes{"45", nullptr, "45"}}) {
        SCOPED_TRACE(m.text);
        // Only the case with an expected message queues a button. For the others the list of seen
        // boxes must stay empty, which separates a silent refusal from a reported one.
        const QStringList seen = answering([f, question, m] { f->vtPlanGridNewText(question, 1, QString::fromLatin1(m.text)); },
                                           m.message ? QStringList{QStringLiteral("Ок")} : QStringList{});
        EXPECT_EQ(seen, m.message ? QStringList{QString::fromUtf8(m.message)} : QStringList{});
        EXPECT_EQ(f->PartOf(question)->Minutes, QString::fromLatin1(m.shown));
    }
    // The accepted 45 replaces 30, and the sums climb the tree at once: 45 + 40 = 85 for the
    // section, then 5 + 85 + 5 = 95 for the total.
    EXPECT_EQ(f->PartOf(main)->Minutes, QStringLiteral("85"));
    EXPECT_EQ(f->PartOf(total)->Minutes, QStringLiteral("95"));
    // Editing: never the total row, nor a section's minutes while it has subsections.
    bool allowed = true;
    f->vtPlanGridEditing(total, 0, allowed);
    EXPECT_FALSE(allowed);
    f->vtPlanGridEditing(main, 1, allowed);
    EXPECT_FALSE(allowed);
    // The variable is still false from the call before, so the handler has to write true itself
    // and not merely leave the value alone. The section's name stays editable although its minutes
    // are not.
    f->vtPlanGridEditing(main, 0, allowed);
    EXPECT_TRUE(allowed);
    // A subsection after the focused one, a new section above the total.
    f->vtPlanGrid->setCurrentItem(question);
    // The new subsection goes directly after the focused one, so the old 1.2 becomes 1.3. The
    // section added next takes number 3 and pushes the total to 4. Both start with 0 minutes and
    // leave the total at 95.
    f->bPlanTableAddsubClick();
    f->bPlanTableAddClick();
    EXPECT_EQ(f->PlanRows(), (QStringList{QStringLiteral("0.0 Вводная часть 5"), QStringLiteral("1.0 Основная часть 85"),
                                          QStringLiteral("1.1 Учебный вопрос 1 45"), QStringLiteral("1.2 Подраздел 0"),
                                          QStringLiteral("1.3 Учебный вопрос 2 40"), QStringLiteral("2.0 Заключительная часть 5"),
                                          QStringLiteral("3.0 Новый раздел 0"), QStringLiteral("4.0 ИТОГО 95")}));
    EXPECT_TRUE(f->PlanTableChanged);
    EXPECT_TRUE(f->Modified);
}

TEST_F(CourseTemaDetailEdit, AMovedRowIsSavedWithItsNewNumbers)
{
    TCourseTemaDetailEditForm *f = lesson(97962);
    ASSERT_TRUE(f);
    QTreeWidgetItem *main = f->vtPlanGrid->topLevelItem(1);
    // Swaps the two questions inside the section first, then moves the whole section below the
    // closing one. The section has to be focused again in between, because the first move acted on
    // its child.
    f->vtPlanGrid->setCurrentItem(main->child(1));
    f->bPlanTableUpClick();
    f->vtPlanGrid->setCurrentItem(main);
    f->bPlanTableDownClick();
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    // Numbers are assigned from the final positions, and the section's sum of 70 is stored in
    // place of its old 0. The total row is absent, although the fixture had one, so a save
    // replaces the stored rows and leaves the computed total out.
    EXPECT_EQ(parts(97962), QStringLiteral("0:0:5:Вводная часть | 1:0:5:Заключительная часть | 2:0:70:Основная часть | "
                                           "2:1:40:Учебный вопрос 2 | 2:2:30:Учебный вопрос 1"));
    // Checks that a moved row takes its texts along: the question is now 2.2 but keeps the content
    // it was loaded with.
    EXPECT_EQ(scalar(QStringLiteral("SELECT content FROM lesson_parts WHERE course_tema_detail = 97962 AND name = 'Учебный вопрос 1'")),
              QStringLiteral("Оборона"));
}

TEST_F(CourseTemaDetailEdit, TeachingAidsAreTakenFromTheAidsTab)
{
    TCourseTemaDetailEditForm *f = lesson(97962);
    ASSERT_TRUE(f);
    f->cxDBMemo2->setPlainText(QStringLiteral("Плакаты"));
    f->cxDBMemo4->setPlainText(QStringLiteral("Фильм"));
    f->cxDBMemo5->setPlainText(QStringLiteral("Проектор"));
    QTreeWidgetItem *question = f->vtPlanGrid->topLevelItem(1)->child(0);
    f->vtPlanGrid->setCurrentItem(question);
    EXPECT_EQ(f->pQuestion->toPlainText(), QStringLiteral("Карта"));
    // The three aids are appended to the text the question already has, one per line with CR and
    // LF between them. Карта stays first, so taking the aids does not overwrite what was entered.
    f->AdvGlowButton2Click();
    EXPECT_EQ(f->PartOf(question)->Questions, QStringLiteral("Карта\r\nПлакаты\r\nФильм\r\nПроектор"));
    // The total row's texts are read-only.
    f->vtPlanGrid->setCurrentItem(f->TotalNode());
    EXPECT_TRUE(f->pContent->isReadOnly());
    EXPECT_TRUE(f->PlanTableChanged);
}

TEST_F(CourseTemaDetailEdit, BooksAreAddedRevivedAndRemovedAtOnce)
{
    TCourseTemaDetailEditForm *f = lesson(97961);
    ASSERT_TRUE(f);
    EXPECT_EQ(answering([f] { f->AddBooks(1); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Укажите в списке запись книги для добавления")});
    // The deleted row of the textbook comes back with its note emptied.
    run(QStringLiteral("UPDATE ppz_literature SET note = 'старая' WHERE id = 97973"));
    // The note was put on the deleted row directly in the table beforehand, so that its absence
    // after the add shows it was cleared and had not simply been empty from the start.
    check(f->BooksList1, QStringLiteral("2. Тактика. Учебник"));
    EXPECT_EQ(answering([f] { f->AddBooks(1); }, {}), QStringList{});
    // The id is still 97973: adding a book that has a deleted row brings that row back instead of
    // inserting a second one. No save has happened yet, so the list buttons write to the table
    // themselves.
    EXPECT_EQ(literature(), QStringLiteral("97971:1:Боевой устав. Часть 2:Глава 3:1 | 97972:2:Наставление по связи::1 | "
                                           "97973:1:Тактика. Учебник::2"));
    EXPECT_EQ(items(f->MainBooksList), (QStringList{QStringLiteral("1. Боевой устав. Часть 2    (Глава 3)"),
                                                    QStringLiteral("2. Тактика. Учебник")}));
    // The tick is cleared after the add, so pressing the button again does not repeat the same
    // choice.
    EXPECT_EQ(f->BooksList1->item(1)->checkState(), Qt::Unchecked);
    // The same text again is skipped; a book whose lesson item carries a note is not.
    check(f->BooksList1, QStringLiteral("2. Тактика. Учебник"));
    EXPECT_EQ(answering([f] { f->AddBooks(1); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Выбранная запись книги уже присутствует в списке")});
    EXPECT_TRUE(f->BookInLesson(1, QStringLiteral("1. Боевой устав. Часть 2")));
    // A new book of the additional list is inserted.
    check(f->BooksList2, QStringLiteral("1. Военная топография"));
    f->AddBooks(2);
    // The new id comes from the database and cannot be known in advance. Looking it up by the
    // book's link is unambiguous because the fixture has no literature row for 97943.
    const QString added = scalar(QStringLiteral("SELECT id FROM ppz_literature WHERE id_umk_links = 97943"));
    // The new row gets place 2, since the own book already holds place 1 in the additional list.
    // The main list's places are counted separately by literature_type_id.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws(':', id_course_tema_detail, title, note, display_order, literature_type_id, "
                                    "is_deleted) FROM ppz_literature WHERE id = %1").arg(added)),
              QStringLiteral("97961:Военная топография::2:2:0"));
    EXPECT_EQ(answering([f] { f->RemoveBook(1); }, {QStringLiteral("Ок")}),
              QStringList{QStringLiteral("Выберите запись для удаления")});
    select(f->MainBooksList, QStringLiteral("1. Боевой устав"));
    // Removal sets is_deleted and keeps the row, so it can be revived later. The remaining item
    // still reads 2. in the list, as its number is not moved up.
    f->RemoveBook(1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_deleted FROM ppz_literature WHERE id = 97971")), QStringLiteral("1"));
    EXPECT_EQ(items(f->MainBooksList), QStringList{QStringLiteral("2. Тактика. Учебник")});
    // The removed book stays in the map with its state, although it has left the visible list.
    // Code that walks BooksMap must look at State and not take every entry as listed.
    EXPECT_EQ(f->BooksMap.at(97971).State, TBooksPPZ::Removed);
    EXPECT_EQ(f->BooksMap.at(97973).State, TBooksPPZ::Added);
}

// Book changes are written at once, so leaving the form without saving needs a deliberate undo.
// The same removal and addition run twice: the cancel button must restore 97971 as live and 97973
// as deleted, while the close box leaves both as changed.
TEST_F(CourseTemaDetailEdit, CancelUndoesTheBookChangesAndTheCloseBoxKeepsThem)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Отмена" : "close box");
        // Puts the rows back to the same starting state before either pass, with 97973 as the one
        // deleted row, so the result of a pass does not depend on the pass before it.
        run(QStringLiteral("UPDATE ppz_literature SET is_deleted = CASE WHEN id = 97973 THEN 1 ELSE 0 END"));
        TCourseTemaDetailEditForm *f = lesson(97961);
        ASSERT_TRUE(f);
        select(f->MainBooksList, QStringLiteral("1. Боевой устав"));
        f->RemoveBook(1);
        check(f->BooksList1, QStringLiteral("2. Тактика. Учебник"));
        f->AddBooks(1);
        // The same answer, No, is queued for both ways of closing, so the difference in the result
        // comes from the way of closing and not from the answer.
        const QStringList buttons{QStringLiteral("Нет")};
        if (cancel)
            answering([f] { f->CancelButton->click(); }, buttons);
        else
            answering([f] { f->close(); }, buttons);
        EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id || ':' || is_deleted, ' ' ORDER BY id) FROM ppz_literature "
                                        "WHERE id IN (97971, 97973)")),
                  cancel ? QStringLiteral("97971:0 97973:1") : QStringLiteral("97971:1 97973:0"));
        // The first form is released before the loop opens the same lesson again. Assigning the
        // new form to m_ref would drop the old one only after the new one had been created.
        m_ref.reset();
    }
}

TEST_F(CourseTemaDetailEdit, SavingLeavesExactlyTheListedBooksLive)
{
    TCourseTemaDetailEditForm *f = lesson(97961);
    ASSERT_TRUE(f);
    // A row live in the table but not in the list (another client's) goes.
    run(QStringLiteral("UPDATE ppz_literature SET is_deleted = 0 WHERE id = 97973"));
    // Changes the note in the map directly, without any widget, to show that a save writes the
    // map's values for the rows that stay listed.
    f->BooksMap.at(97971).Note = QStringLiteral("Главы 3–4");
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    // Row 97973 was made live behind the form's back and is gone again after the save, so the
    // form's lists decide which rows remain live.
    EXPECT_EQ(literature(), QStringLiteral("97971:1:Боевой устав. Часть 2:Главы 3–4:1 | 97972:2:Наставление по связи::1"));
}

TEST_F(CourseTemaDetailEdit, AFailingLiteratureSaveKeepsTheListsLiveAndIsPassedOn)
{
    xp::testing::useTestLogFolder();
    // The count is taken before the failure, as the log may already hold such entries; the check
    // further down then waits for one more than this number.
    const int logged = xp::testing::logOccurrences(QStringLiteral("data"), QStringLiteral("SaveBooksPPZ"));
    TCourseTemaDetailEditForm *f = lesson(97961);
    ASSERT_TRUE(f);
    const QString before = literature();
    {
        // The mark of the list passes, the rows' own updates are refused.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("ppz_literature"), QStringLiteral("UPDATE OF display_order"),
                                            QStringLiteral("отказ"));
        // A PostgreSQL trigger on UPDATE OF a column fires for statements that set that column.
        // The step that marks the list thus succeeds and the failure comes halfway through the
        // save, which is the case where a rollback matters. The exception must also reach the
        // caller.
        EXPECT_ANY_THROW(f->SaveBooksPPZ(1));
    }
    // Equality with the earlier state proves that the mark already made was undone too. Without
    // the rollback the list would have lost its live rows.
    EXPECT_EQ(literature(), before);
    EXPECT_TRUE(xp::testing::waitForLog(QStringLiteral("data"), QStringLiteral("SaveBooksPPZ"), logged + 1));
    // The connection is usable after the rollback.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ppz_literature WHERE is_deleted = 0 AND id_course_tema_detail = 97961")),
              QStringLiteral("2"));
    // The trigger is confined to the block above, so the same call now goes through and gives the
    // same rows, with none lost or doubled.
    f->SaveBooksPPZ(1);
    EXPECT_EQ(literature(), before);
}

// The lesson and its literature are one save: the literature refused, the
// lesson stays as stored and the form keeps the input; the next save stores
// both.
TEST_F(CourseTemaDetailEdit, ARefusedLiteratureLeavesTheLessonAsStored)
{
    TCourseTemaDetailEditForm *f = lesson(97961);
    ASSERT_TRUE(f);
    // coalesce makes a missing protocol number visible as a dash, so the stored value before and
    // after can be compared as plain text.
    const QString stored = QStringLiteral("SELECT coalesce(protokol, '-') FROM course_tema_detail WHERE id = 97961");
    const QString before = scalar(stored);
    const QString books = literature();
    f->edtprotokol->setText(QStringLiteral("№ 7"));
    {
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("ppz_literature"), QStringLiteral("UPDATE OF display_order"),
                                            QStringLiteral("отказ"));
        // The failure strikes the literature, not the lesson's own row. The protocol number must
        // nevertheless stay out of the table, which works only if both are written in one
        // transaction.
        QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    }
    EXPECT_FALSE(f->LastSaveOK);
    // The form must still count as changed after the refusal, otherwise the entered number could
    // be dropped on closing without a question.
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->edtprotokol->text(), QStringLiteral("№ 7"));
    EXPECT_EQ(scalar(stored), before);
    EXPECT_EQ(literature(), books);
    // Nothing is typed again before this second click, so the stored number can only come from the
    // input the form kept.
    QTest::mouseClick(f->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(f->LastSaveOK);
    EXPECT_EQ(scalar(stored), QStringLiteral("№ 7"));
    EXPECT_EQ(literature(), books);
}

TEST_F(CourseTemaDetailEdit, AnApprovedPlanLocksTheLessonButNotThePrintTab)
{
    TCourseTemaDetailEditForm *f = lesson(97961, false, true);
    ASSERT_TRUE(f);
    // ReadOnly stays false although most widgets are locked: the protocol number must still be
    // saved on an approved plan, as the end of this test does.
    EXPECT_FALSE(f->ReadOnly);
    EXPECT_FALSE(f->Panel7->isEnabled());
    // The casts give the braced list one common element type; without them the different widget
    // pointers would not form an initializer list.
    for (QWidget *w : {static_cast<QWidget *>(f->edtTitle), static_cast<QWidget *>(f->cxDBMemo2),
                       static_cast<QWidget *>(f->vtPlanGrid), static_cast<QWidget *>(f->AddMainBook),
                       static_cast<QWidget *>(f->fifTeacher->bUpload)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // In Qt a disabled parent disables its children, so both page controls have to stay enabled
    // for the print tab to work. The lock is therefore put on the widgets and panels inside them.
    EXPECT_TRUE(f->PageControl1->isEnabled());
    EXPECT_TRUE(f->PageControl3->isEnabled());
    for (QWidget *w : {static_cast<QWidget *>(f->edtprotokol), static_cast<QWidget *>(f->PrintButton),
                       static_cast<QWidget *>(f->SaveButton), static_cast<QWidget *>(f->CancelButton)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    f->edtprotokol->setText(QStringLiteral("№ 5"));
    f->SaveButtonClick();
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT protokol FROM course_tema_detail WHERE id = 97961")), QStringLiteral("№ 5"));
}

TEST_F(CourseTemaDetailEdit, TheLessonsHeldAreListedWithTheirAverage)
{
    // Lesson 97741 names this topic in the schedule itself and so counts in both weeks of the
    // variant. Lesson 97742 is planned for the other topic, but its fact record for the second
    // week names this one, which makes the third expected row.
    run(QStringLiteral(
        "INSERT INTO groupname (gid, name) VALUES (97601, 'ВИ-11');"
        "INSERT INTO qdm_schedule_variants (sh_var_id, s_year_id) VALUES (97701, NULL);"
        "INSERT INTO qdm_weeks (week_id, sh_var_id, wstart_date) VALUES (97711, 97701, '2026-09-07'), (97712, 97701, '2026-09-14');"
        "INSERT INTO periods (lid, name, starttime, stoptime) VALUES (97721, '1 пара', 540, 630);"
        "INSERT INTO rooms (rid, name, short_name) VALUES (97731, 'Аудитория 101', '101');"
        "INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, course_tema_detail_id) VALUES "
        "(97741, 97701, 2, 97721, 97601, 97801, '{97503}', '{97731}', 97961),"
        "(97742, 97701, 3, 97721, 97601, 97801, '{97503}', '{97731}', 97962);"
        // The second lesson's fact record names this lesson for its second week.
        "INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, course_tema_detail) VALUES (97742, 97712, 0, 97961);"
        "INSERT INTO qdm_sh_grades (sheid, week_id, student_mid, grade) VALUES (97741, 97711, 1, '5'), (97741, 97711, 2, '4/3');"));
    TCourseTemaDetailEditForm *f = lesson(97961);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->HistoryGrid->GetRowsCount(), 3);
    EXPECT_EQ(f->PageControl1->tabText(f->PageControl1->indexOf(f->HistoryTab)), QStringLiteral("Сведения о проведении (3)"));
    // A lesson that has already been held opens on the history page, and the page title carries
    // the row count.
    EXPECT_EQ(f->PageControl1->currentWidget(), f->HistoryTab);
    // Columns are looked up by name and turned into an index, so reordering the grid's columns
    // does not break the checks.
    auto cell = [f](int row, const char *column) {
        return f->HistoryGrid->getItem(row)->getValue(f->HistoryGrid->ColumnByName(QString::fromLatin1(column))->GetItemIndex());
    };
    // The date is the week's start plus day_of_week minus 1: 7 September plus one day is the 8th
    // for day 2. The third row uses day 3 of the week of the 14th and gives the 16th.
    EXPECT_EQ(cell(0, "LessonDateCol").toDate(), QDate(2026, 9, 8));
    EXPECT_EQ(cell(0, "GroupNameCol").toString(), QStringLiteral("ВИ-11"));
    EXPECT_EQ(cell(0, "PairCol").toString(), QStringLiteral("1 пара"));
    EXPECT_EQ(cell(0, "RoomColumn").toString(), QStringLiteral("101"));
    // The pair's times are minutes of the day: 630 - 540 = 90.
    EXPECT_EQ(cell(0, "DurationColumn").toInt(), 90);
    // The grade 4/3 is not taken as a single 3.5, for then the average with 5 would be 4.25 and
    // not 4.0.
    EXPECT_DOUBLE_EQ(cell(0, "GradeColumn").toDouble(), 4.0);
    // This row has grades but no fact record and does not count as passed, while the third row has
    // a fact record without grades and does.
    EXPECT_FALSE(cell(0, "PassedColumn").toBool());
    // The second week of the first lesson, then the fact record of the other lesson.
    EXPECT_EQ(cell(1, "LessonDateCol").toDate(), QDate(2026, 9, 15));
    EXPECT_EQ(cell(2, "LessonDateCol").toDate(), QDate(2026, 9, 16));
    EXPECT_TRUE(cell(2, "PassedColumn").toBool());
    EXPECT_EQ(f->edtTitle->toolTip(), QStringLiteral("Существуют выставленные оценки"));
}

TEST_F(CourseTemaDetailEdit, PrintingFillsTheTablesAndRunsTheTemplate)
{
    QList<std::pair<QString, QStringList>> runs;
    // The shell hands report requests to this callback, which records name and parameters, so the
    // test sees what would be printed. The callback writes to runs by reference, and runs is
    // declared first so that it outlives the shell.
    xp::testing::TestModuleShell shell(&m_modules, [&runs](const xp::TReportRequest &r) {
        QStringList params;
        for (int i = 0; i < r.Params->Count(); ++i)
            params << r.Params->Name(i) + u'=' + r.Params->Value(i).toString();
        EXPECT_TRUE(r.TextParams);
        if (r.TextParams)
            EXPECT_EQ(r.TextParams->Count(), 0);
        runs.append({r.Name, params});
    });
    // Without its own template the seminar's plan falls back to the lecture's.
    run(QStringLiteral("DELETE FROM xp_report_query WHERE xp_rpt_id IN (SELECT xp_rpt_id FROM xp_report WHERE name = "
                       "'План проведения семинара'); DELETE FROM xp_report WHERE name = 'План проведения семинара';"));
    TCourseTemaDetailEditForm *f = lesson(97962);
    ASSERT_TRUE(f);
    // Index 1 is the seminar in both template boxes. The text template still exists and is used as
    // chosen, while the plan template has just been deleted and has to be replaced.
    f->cbTemplateText->setCurrentIndex(1);
    f->cbTemplatePLan->setCurrentIndex(1);
    f->rbPMK->setChecked(true);
    f->edtPMK->setText(QStringLiteral("3"));
    // The argument chooses the document: 1 prints from the text template, 2 from the plan
    // template. The widgets changed between the two calls are not saved first, so the print takes
    // their current values.
    f->PrintButtonClick(1);
    f->edtLessonType->setCurrentIndex(1);
    f->rbCathedra->setChecked(true);
    f->PrintButtonClick(2);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].first, QStringLiteral("Задание на семинар"));
    // A template name missing from the reports falls back to the lecture's.
    EXPECT_EQ(runs[1].first, QStringLiteral("План проведения лекции"));
    // The reviewing body follows the radio button: with the PMK chosen, its number 3 goes into the
    // text and the signer is its chairman. The title is the lesson type in capitals.
    for (const QString &p : {QStringLiteral("lesson_type=Практическое занятие"), QStringLiteral("Title_lesson_type=ПРАКТИЧЕСКОЕ ЗАНЯТИЕ"),
                             QStringLiteral("Рассмотрено=ПМК №3"), QStringLiteral("Boss_pos=Председатель ПМК"),
                             QStringLiteral("ApproveShow=0")})
        EXPECT_TRUE(runs[0].second.contains(p)) << p.toStdString();
    // For a lecture the title is ТЕКСТ ЛЕКЦИИ and not just the type's name in capitals, and the
    // cathedra button changes both the reviewing body and the signer.
    for (const QString &p : {QStringLiteral("Title_lesson_type=ТЕКСТ ЛЕКЦИИ"), QStringLiteral("Рассмотрено=кафедры"),
                             QStringLiteral("Boss_pos=Начальник (заведующий) кафедры")})
        EXPECT_TRUE(runs[1].second.contains(p)) << p.toStdString();
    // The tables of the connection the report reads.
    auto q = dm().CreateDataSetFromSQL(QStringLiteral(
        "SELECT i.tema, i.cat, i.\"MilProf\", i.lt_num, (SELECT count(*) FROM tmp_lsn_parts) AS parts, "
        "(SELECT question FROM tmp_lsn_questions) AS question, (SELECT string_agg(caption || ':' || sort, ' ' ORDER BY sort) "
        "FROM tmp_lesson_parts) AS sorts FROM tmp_lsn_info i"));
    // The query runs through the data module, the connection the form itself used to fill these
    // tables. The inner select of the question must yield at most one row, which holds because
    // just one stored row of this lesson has a question text.
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName(u"tema")->AsString(), QStringLiteral("Взвод в обороне"));
    // The stored name is кафедра тактики; the table holds it in the genitive, as the printed
    // sentence needs it.
    EXPECT_EQ(q->FieldByName(u"cat")->AsString(), QStringLiteral("кафедры тактики"));
    EXPECT_EQ(q->FieldByName(u"MilProf")->AsString(), QStringLiteral("Командир взвода"));
    // Five rows of the plan plus the total: the printed table includes the total that a save
    // leaves out.
    EXPECT_EQ(q->FieldByName(u"parts")->AsInteger(), 6);
    EXPECT_EQ(q->FieldByName(u"question")->AsString(), QStringLiteral("Карта"));
    // The sort key is part.num, and caption is 1 for a section or the total and 0 for a
    // subsection.
    EXPECT_EQ(q->FieldByName(u"sorts")->AsString(), QStringLiteral("1:0.0 1:1.0 0:1.1 0:1.2 1:2.0 1:3.0"));
}

// The run command's demo: the first lecture of the plan of general tactics.
class CourseTemaDetailDemo : public xp::testing::DemoModuleTest
{
protected:
    // No rows are inserted and no user id is set here; the demo database supplies the data. The
    // order is the same as in the first fixture: base class, access service, module registration.
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        SetAccessService(&m_access);
        registerThematicPlanningModule(m_modules);
    }
    void TearDown() override
    {
        // As in the first fixture, the form is released before the service it may still consult is
        // withdrawn.
        m_ref.reset();
        SetAccessService(nullptr);
        DemoModuleTest::TearDown();
    }
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
};

TEST_F(CourseTemaDetailDemo, TheFirstLectureShowsItsPlanTableLiteratureAndLessonsHeld)
{
    // The lesson is opened by its fixed id 5, and neither SingleNumber nor PlanApproved is set, so
    // the form shows with its own defaults.
    m_ref = CreateEditForm(QStringLiteral("course_tema_detail"), QStringLiteral("id"), nullptr, QString(), 5);
    auto *f = qobject_cast<TCourseTemaDetailEditForm *>(m_ref.get());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->ShowIfUnlocked());
    // More than three top-level rows are required because a lesson without stored parts already
    // shows four with a total of 0; the next check therefore asks for a total other than 0.
    EXPECT_GT(f->vtPlanGrid->topLevelItemCount(), 3);
    EXPECT_NE(f->PartOf(f->TotalNode())->Minutes, QStringLiteral("0"));
    // The lower bound is fatal because the first item is read right after it. Most counts here are
    // bounds and not exact numbers, so demo rows can be added without breaking the test.
    ASSERT_GE(f->MainBooksList->count(), 1);
    EXPECT_TRUE(f->MainBooksList->item(0)->text().endsWith(QStringLiteral("    (Главы 1–3, к семинару)")))
        << f->MainBooksList->item(0)->text().toStdString();
    EXPECT_GE(f->ExtraBooksList->count(), 1);
    EXPECT_GE(f->BooksList1->count(), 1);
    EXPECT_EQ(f->edtprotokol->text(), QStringLiteral("7"));
    EXPECT_TRUE(f->rbCathedra->isChecked());
    EXPECT_GT(GetSelectedKey(f->cbBoss, 0), 0);
    EXPECT_GT(GetSelectedKey(f->cbAuthor, 0), 0);
    EXPECT_GE(f->HistoryGrid->GetRowsCount(), 1);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->HistoryTab);
    EXPECT_FALSE(scalar(QStringLiteral("SELECT desc_tema FROM umk WHERE id = 1")).isEmpty());
}

} // namespace
