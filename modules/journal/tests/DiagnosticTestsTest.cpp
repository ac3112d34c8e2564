// Diagnostic tests against the real database: the list per school year, the
// delete rule, the record form with its validation, curriculum picker,
// variant and question operations and the save of the three tables in one
// transaction; the assignment page with its groups, learners, assignment
// actions and the save of the assignment rows.
#include "FakeAccess.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Colors.h"
#include "Field.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "TableEvents.h"
#include "VirtualStringTree.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDiagnosticTestsEditFormUnit.h"
#include "xpDiagnosticTestsLookFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRoleAccessUnit.h"

#include "TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

// Declared by hand; SetUp calls it to fill the registry from which the list test creates its form.
void registerJournalModule(xp::TModuleRegistry &Registry);

namespace {

// Year 8601 with curriculum 8601 of level 8601, studied by the groups 8681
// and 8682 (8683 is inactive); its bank: 8661-8663 and 8666 usable, 8664
// archived, 8665 a sub-question. Test 8701 has the variants 8711 (two
// questions) and 8712 (one); test 8702 of year 8602 has none. Learner 8693
// is in both groups, 8697 is not active.
const char *const DiagnosticFixture = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (8601, '2026/2027', '2026-09-01', '2027-08-31'), (8602, '2025/2026', '2025-09-01', '2026-08-31');
INSERT INTO preparation_structure (ps_id, name) VALUES (8601, 'Высшее образование'), (8602, 'Среднее профессиональное');
INSERT INTO edu_direction (edu_direct_id, name, dir_reg_num, program_level) VALUES (8601, 'Связь', 'ФГОС-86', 8601);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES (8601, 'Связист', 'Специалист связи', 8601);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (8601, 8601, 'Требования связи');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, status) VALUES
  (8601, 'План связи', 8601, 1), (8602, 'Черновик связи', 8601, 0);
INSERT INTO studyyears (syid, name, school_year) VALUES (8601, 'Набор 2026', 8601);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (8601, 8601), (8602, 8601);
INSERT INTO courses (cid, title) VALUES (8601, 'Электротехника'), (8602, 'Радиосвязь');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (8611, 8601, 8601), (8612, 8601, 8602);
INSERT INTO curriculum_course (id_curriculum_course, id_curr_detail, id_curr_details, status) VALUES
  (8621, 8611, NULL, 2), (8622, NULL, '{8612}', 2);
INSERT INTO competence_codes (compet_code_id, compet_code) VALUES (8601, 'ОПК-1'), (8602, 'ПК-2');
INSERT INTO curriculum_course_competences (id, id_curriculum_course, compet_code_id) VALUES (8631, 8621, 8601), (8632, 8622, 8602);
INSERT INTO competence_indicators (id, compet_code_id, code) VALUES (8641, 8601, 'ОПК-1.1');
INSERT INTO curriculum_course_indicators (id, id_curriculum_course, indic_code_id) VALUES (8651, 8621, 8641);
INSERT INTO enroll_questions (id, q_name, question_text, score, status, id_parent) VALUES
  (8661, 'Закон Ома', 'Сформулируйте закон Ома', 2, 0, NULL),
  (8662, 'Мощность', 'Как найти мощность цепи?', 3, 0, 0),
  (8663, 'Антенна', 'Назначение антенны', 5, 0, NULL),
  (8664, 'Устаревший', 'Старый вопрос', 1, 1, NULL),
  (8665, 'Часть вопроса', 'Подвопрос', 1, 0, 8661),
  (8666, 'Резистор', 'Что такое резистор?', 1, 0, NULL);
INSERT INTO curriculum_course_enroll_questions (id, id_question, id_curriculum_course) VALUES
  (8671, 8661, 8621), (8672, 8662, 8621), (8673, 8663, 8622), (8674, 8664, 8621), (8675, 8665, 8621), (8676, 8666, 8621);
INSERT INTO curriculum_course_question_results (id_cc_question, compet_code_id, indic_code_id) VALUES
  (8671, 8631, 8651), (8672, 8631, NULL), (8673, 8632, NULL), (8674, 8631, NULL), (8675, 8631, NULL), (8676, 8631, NULL);
INSERT INTO groupname (gid, name, cid, owner_gid, f_militaryprofession, syid, active) VALUES
  (8681, 'ИС-11', -1, 0, 8601, 8601, true), (8682, 'ИС-12', -1, 0, 8601, 8601, true),
  (8683, 'ИС-13', -1, 0, 8601, 8601, false);
INSERT INTO group_history (gid, school_year, name) VALUES (8681, 8601, 'ИС-11'), (8682, 8601, 'ИС-12'), (8683, 8601, 'ИС-13');
INSERT INTO people (mid, lastname, firstname, patronymic, status) VALUES
  (8691, 'Андреев', 'Иван', 'Петрович', 1), (8692, 'Борисов', 'Олег', NULL, 1), (8693, 'Волков', 'Пётр', 'Ильич', 1),
  (8694, 'Громов', 'Кирилл', 'Олегович', 1), (8695, 'Дёмин', 'Артём', 'Сергеевич', 1), (8697, 'Жуков', 'Отчисленный', NULL, 0);
INSERT INTO groupuser (mid, gid) VALUES (8691, 8681), (8692, 8681), (8693, 8681), (8697, 8681),
  (8693, 8682), (8694, 8682), (8695, 8682), (8694, 8683);
INSERT INTO diagnostic_tests (dtid, title, goal, school_year, level, idcurriculum) VALUES
  (8701, 'Входной контроль', 'Проверка остаточных знаний', 8601, 8601, 8601),
  (8702, 'Пустая работа', NULL, 8602, 8601, 8601);
INSERT INTO diagnostic_test_variants (dtvid, dtid, title, number) VALUES (8711, 8701, 'Вариант 1', 1), (8712, 8701, 'Вариант 2', 2);
INSERT INTO diagnostic_test_questions (dtqid, dtvid, eqid, number) VALUES (8721, 8711, 8661, 1), (8722, 8711, 8662, 2),
  (8723, 8712, 8663, 1);
)SQL";

// The fixed time the tests run at. It lies inside school year 8601, and the expected defaults and
// overdue rows are reckoned from it: an assignment that ended on 2026-09-30 at 23:00 is eleven
// hours late.
QDateTime diagnosticNow()
{
    return QDateTime(QDate(2026, 10, 1), QTime(10, 0, 0));
}

using Form = TxpDiagnosticTestsEditForm;

// Gives each test the fixture rows, the registered forms, full access rights, a fixed clock and a
// known user. Tests open a form with open(), act on it through its buttons and handlers, and
// compare compact strings: variantsOf, questionsOf and learnersOf read the grids, storedVariants
// and assignments read the database, and texts() lists the dialogs shown so far.
class DiagnosticTests : public xp::testing::ModuleTest
{
protected:
    // The base comes first because db() is used right after it. A failed insert ends SetUp here
    // and the test body is skipped, but TearDown still runs, so it has to cope with a setup that
    // is only half done.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(DiagnosticFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Cleared before registering, so that edit forms registered by an earlier test do not stay
        // beside the new ones.
        EditFormRegistry().Clear();
        registerJournalModule(m_registry);
        SetAccessService(&m_access);
        xp::setClock(&diagnosticNow);
        // The tests look for this key in the assigned_by and updated_by columns.
        if (xpApp().UserInfo)
            xpApp().UserInfo->Mid = 8690;
    }
    void TearDown() override
    {
        // The forms go first, while the access service, the clock and the database they were
        // opened with are still in place. The base is torn down last for the same reason.
        m_ref.reset();
        m_list.reset();
        EditFormRegistry().Clear();
        // m_access and diagnosticNow were only lent to the program; m_access dies with the
        // fixture, so the pointer to it must be taken back before that.
        SetAccessService(nullptr);
        xp::setClock(nullptr);
        if (xpApp().UserInfo)
            xpApp().UserInfo->Mid = 0;
        ModuleTest::TearDown();
    }

    // Opens the record form for the key, with 0 for a new test. The form belongs to m_ref and the
    // returned pointer is only borrowed: after m_ref.reset() or another open() it must not be
    // used. Null is returned when the registered form has another type, which the callers check
    // with ASSERT_TRUE.
    Form *open(qint32 Id)
    {
        m_ref = CreateEditForm(QStringLiteral("diagnostic_tests"), QStringLiteral("dtid"), nullptr, QString(), Id);
        auto *f = qobject_cast<Form *>(m_ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        // Takes the place of the picker window. It notes what was asked for as table/key/caption,
        // with "/multi" when several rows may be chosen, keeps the query, and hands out the next
        // prepared answer. With no answer left it returns false and leaves Result alone, which
        // lets a test look at the query without choosing anything.
        f->Picker = [this](const QString &SQL, const QString &Table, const QString &Key, const QString &Caption, bool Multi,
                           QString &Result) {
            m_picked << Table + u'/' + Key + u'/' + Caption + (Multi ? QStringLiteral("/multi") : QString());
            m_pickedSql = SQL;
            if (m_answers.isEmpty())
                return false;
            Result = m_answers.takeFirst();
            return true;
        };
        EXPECT_TRUE(f->ShowIfUnlocked());
        // Lets events queued by the showing run before a test reads the form.
        QApplication::processEvents();
        return f;
    }
    // The keys the last picker's query offers, in its order.
    QString offered()
    {
        // The recorded query is run as a subquery, and q(id) names its first column whatever it is
        // called there. The keys come out sorted by value; a query without rows makes string_agg
        // null, which the tests see as an empty string.
        return scalar(QStringLiteral("SELECT string_agg(q.id::text, ',' ORDER BY q.id) FROM (") + m_pickedSql +
                      QStringLiteral(") q(id)"));
    }
    // The first text of each dialog since the test began. The list is not emptied between steps,
    // so a test compares the whole sequence or takes last().
    QStringList texts() const
    {
        QStringList out;
        for (const xp::testing::DialogCall &c : m_dialogs.calls())
            out << c.texts.value(0);
        return out;
    }
    // Rows as number|title|question count|total score. "1|Вариант 1|2|5" is the first variant with
    // the questions 8661 and 8662, which score 2 and 3.
    static QString variantsOf(Form *F)
    {
        QStringList out;
        for (PVirtualNode n = F->GridVariants->GetFirst(); n; n = F->GridVariants->GetNext(n)) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << F->GridVariants->Text(n, c);
            out << cells.join(u'|');
        }
        return out.join(u';');
    }
    // The visible question rows as "№|Описание|Вопрос|Дисциплина|Компетенция|Индикатор|Баллы".
    static QString questionsOf(Form *F)
    {
        QStringList out;
        for (PVirtualNode n = F->GridQuestions->GetFirst(); n; n = F->GridQuestions->GetNext(n)) {
            // Rows of the variants that do not have the focus are expected to be hidden, so
            // leaving hidden nodes out gives the questions of the focused variant.
            if (n->isHidden())
                continue;
            QStringList cells;
            for (int c = 0; c < 7; ++c)
                cells << F->GridQuestions->Text(n, c);
            out << cells.join(u'|');
        }
        return out.join(u';');
    }
    // Finds a variant by its exact title, blanks included, and gives null when there is none. The
    // pointer leads into the form's own list, so it must be fetched again after the variant is
    // deleted or the form reloaded.
    static DiagnosticVariantRow *variant(Form *F, const QString &Title)
    {
        for (const auto &v : F->Variants())
            if (v->title == Title)
                return v.get();
        return nullptr;
    }
    // Looks by the key of the bank question, not by the row's own key dtqid, and over the
    // questions of all variants, shown or hidden. A question just added can therefore be found
    // while its dtqid is still 0.
    static DiagnosticQuestionRow *question(Form *F, qint32 Eqid)
    {
        for (const auto &q : F->Questions())
            if (q->eqid == Eqid)
                return q.get();
        return nullptr;
    }
    // The variants as the database has them, as number:title=number/question. Test 8701 starts as
    // "1:Вариант 1=1/8661,2/8662; 2:Вариант 2=1/8663". The coalesce keeps a variant without
    // questions in the text: a null there would make its whole part null, and string_agg would
    // drop it silently.
    QString storedVariants(qint32 Test)
    {
        return scalar(QStringLiteral("SELECT string_agg(v.number || ':' || v.title || '=' || coalesce((SELECT string_agg("
                                     "q.number || '/' || q.eqid, ',' ORDER BY q.number) FROM diagnostic_test_questions q "
                                     "WHERE q.dtvid = v.dtvid), ''), '; ' ORDER BY v.number) FROM diagnostic_test_variants v "
                                     "WHERE v.dtid = ") +
                      QString::number(Test));
    }
    // Stored assignments as learner:variant:status. In these tests status 0 is active and 3 is
    // closed, so for one learner the sort puts the active row before the closed ones.
    QString assignments(qint32 Test)
    {
        return scalar(QStringLiteral("SELECT string_agg(student_mid || ':' || dtvid || ':' || status, ' ' ORDER BY "
                                     "student_mid, status, dtvid) FROM diagnostic_test_assignments WHERE dtid = ") +
                      QString::number(Test));
    }
    // The groups checked, the learners loaded.
    void checkGroups(Form *F, const QList<qint64> &Groups)
    {
        // Groups are matched by key, so the callers do not depend on their position in the box. A
        // key the box does not offer is passed over without an error, and groups already checked
        // stay checked.
        for (int i = 0; i < F->cbGroup->Count(); ++i)
            if (Groups.contains(F->cbGroup->GetItemKey(i)))
                F->cbGroup->SetChecked(i, true);
        QApplication::processEvents();
    }
    // Columns 1 to 3: name, group and variant title. A learner without a variant ends in a bare
    // separator, as in "Борисов Олег|ИС-11|".
    QString learnersOf(Form *F)
    {
        QStringList out;
        for (PVirtualNode n = F->GridAssignment->GetFirst(); n; n = F->GridAssignment->GetNext(n))
            out << F->GridAssignment->Text(n, 1) + u'|' + F->GridAssignment->Text(n, 2) + u'|' +
                       F->GridAssignment->Text(n, 3);
        return out.join(u';');
    }
    // Rows count from 0 in grid order. The click goes through the form's own handler instead of
    // setting the selected flag, so the read-only refusal and the state of the select-all box are
    // tested along with it.
    void selectRows(Form *F, const QList<int> &Rows)
    {
        int i = 0;
        for (PVirtualNode n = F->GridAssignment->GetFirst(); n; n = F->GridAssignment->GetNext(n), ++i)
            if (Rows.contains(i))
                F->GridAssignmentClick(n, 1);
    }

    // Full rights for the tests, except where one sets Fallback to another level before it opens
    // the form.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
    std::unique_ptr<QWidget> m_list;
    // Answers for the picker, used up from the front. Dialog answers are separate and go to
    // m_dialogs.
    QStringList m_answers;
    QStringList m_picked;
    // Holds the last query only, while m_picked grows with each call.
    QString m_pickedSql;
};

// --- the list and its delete rule

TEST_F(DiagnosticTests, TheListShowsTheYearsTestsOrEveryYearWithTheirVariantCounts)
{
    xp::TFormRequest r;
    r.Name = QStringLiteral("TxpDiagnosticTestsLookForm");
    r.TableName = QStringLiteral("diagnostic_tests");
    r.KeyField = QStringLiteral("dtid");
    // Created by name through the module registry, so the test also covers the registration.
    // m_list owns the form, and TearDown deletes it if the test stops early.
    m_list.reset(m_registry.CreateForm(r));
    auto *list = qobject_cast<TxpDiagnosticTestsLookForm *>(m_list.get());
    ASSERT_TRUE(list);
    list->DataSource()->ShowIndicator = false;
    list->show();
    QApplication::processEvents();
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Диагностические работы"));
    EXPECT_FALSE(list->CloneButton->isVisible());
    EXPECT_EQ(list->cxSchoolYear->itemText(0), QStringLiteral("Все"));
    // Year 0 is the entry "Все". The last column is the variant count: test 8701 has two variants,
    // while 8702 has none and must still be listed with 0.
    const struct
    {
        qint64 year;
        const char *rows;
    } cases[] = {
        {0, "8701|Входной контроль|2026/2027|План связи|2;8702|Пустая работа|2025/2026|План связи|0"},
        {8601, "8701|Входной контроль|2026/2027|План связи|2"},
        {8602, "8702|Пустая работа|2025/2026|План связи|0"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(SelectComboByKey(list->cxSchoolYear, c.year));
        list->NextButton->click();
        QStringList rows;
        const xp::MemTable *t = list->DataSource()->MemTable();
        for (int i = 0; i < t->recordCount(); ++i) {
            QStringList row;
            for (int col = 0; col < t->fieldCount(); ++col)
                row << t->text(i, col);
            rows << row.join(u'|');
        }
        // Rows begin with the test key, so sorting the texts makes the comparison independent of
        // the order in which the query returns them.
        rows.sort();
        EXPECT_EQ(rows.join(u';'), QString::fromUtf8(c.rows)) << c.year;
    }
}

// Test 8701 is deleted while test 8702 has a variant, a question and an assignment of its own. The
// expected values show that the rule touches nothing of the other test.
TEST_F(DiagnosticTests, DeletingATestTakesItsVariantsAndQuestionsAndClosesItsActiveAssignments)
{
    // 8801 is active and has to close, and 8802 is closed already. 8803 uses variant 8711 but
    // belongs to test 8702, so it shows that assignments are chosen by their test and not by their
    // variant.
    scalar(QStringLiteral("INSERT INTO diagnostic_test_assignments (id, dtid, student_mid, dtvid, status) VALUES "
                          "(8801, 8701, 8691, 8711, 0), (8802, 8701, 8692, 8712, 3), (8803, 8702, 8693, 8711, 0); "
                          "INSERT INTO diagnostic_test_variants (dtvid, dtid, title, number) VALUES (8719, 8702, 'Чужой', 1); "
                          "INSERT INTO diagnostic_test_questions (dtqid, dtvid, eqid, number) VALUES (8729, 8719, 8661, 1)"));
    std::unique_ptr<TxpTableEvents> rules =
        TxpTableEvents::CreateFor(nullptr, QStringLiteral("diagnostic_tests"), QStringLiteral("dtid"), QString());
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->GetKeyField(), QStringLiteral("dtid"));
    const QString before = rules->DeleteSQLBefore(8701);
    // One semicolon means one statement, so the variants, their questions and the assignments are
    // handled together in the WITH query.
    EXPECT_EQ(before.count(u';'), 1) << before.toStdString();
    EXPECT_TRUE(before.startsWith(QStringLiteral("WITH deleted_variants AS ( \r\n")));
    // The rule gives only the part that runs before the delete; the test appends the delete of the
    // record itself and sends both in one call.
    dm().ExecuteSQL(before + QStringLiteral("delete from diagnostic_tests where dtid=8701; "));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM diagnostic_test_variants WHERE dtid = 8701")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(dtqid::text, ',' ORDER BY dtqid) FROM diagnostic_test_questions")),
              QStringLiteral("8729"));
    // Only 8801 gets the closing user and time. The "-" and false of 8802 show that a row closed
    // earlier is not stamped again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(id || ':' || status || ':' || coalesce(updated_by::text, '-') || "
                                    "':' || (updated_at IS NOT NULL), ' ' ORDER BY id) FROM diagnostic_test_assignments")),
              QStringLiteral("8801:3:8690:true 8802:3:-:false 8803:0:-:false"));
}

// --- the record form

TEST_F(DiagnosticTests, ANewTestShowsOnlyItsMainPageAndIsValidatedBeforeItsSaved)
{
    // Key 0 opens a new record. It has no stored test that variants or assignments could belong
    // to, so those two pages are expected to stay hidden until the first save.
    Form *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsMain)));
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsVariants)));
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsAssignment)));
    EXPECT_EQ(f->cxLevel->currentIndex(), -1);
    EXPECT_TRUE(f->ApplyButton->isVisible());
    EXPECT_EQ(f->lAssigmentsCnt->text(), QStringLiteral("0"));

    // Three refusals follow in turn: a title of blanks counts as missing, a proper title still
    // lacks the curriculum, and the curriculum picker asks for a level. The order of the expected
    // texts is the order of these calls.
    f->cxTitle->setText(QStringLiteral("   "));
    f->ApplyButtonClick();
    f->cxTitle->setText(QStringLiteral("Итоговая работа"));
    f->ApplyButtonClick();
    // The picker wants a level first.
    f->sbCurriculumClick();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Укажите название"), QStringLiteral("Укажите учебный план"),
                                    QStringLiteral("Выберите уровень образования")}));
    // The level is checked before the picker opens, so no query has been recorded.
    EXPECT_TRUE(m_picked.isEmpty());

    ASSERT_TRUE(SelectComboByKey(f->cxLevel, 8601));
    ASSERT_TRUE(SelectComboByKey(f->cxSchoolYear, 8601));
    // The answer is the approved curriculum. Curriculum 8602 fits the same level but has status 0,
    // so the recorded query must not offer it.
    m_answers << QStringLiteral("8601");
    f->sbCurriculumClick();
    EXPECT_EQ(m_picked, QStringList{QStringLiteral("curriculum/idcurriculum/Выберите учебный план")});
    // Only the approved curriculum of that level, with its columns.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', q.idcurriculum, q.\"Учебный план\", q.\"ФГОС\", "
                                    "q.\"Военная профессия\", q.\"Года набора\"), ';') FROM (") +
                     m_pickedSql + QStringLiteral(") q")),
              QStringLiteral("8601|План связи|ФГОС-86|Связист|2026"));
    EXPECT_EQ(f->cxCurriculum->text(), QStringLiteral("План связи"));

    // This press passes the checks and stores the record. The database gives out the key, so the
    // test finds the row by its title.
    f->ApplyButtonClick();
    const QString id = scalar(QStringLiteral("SELECT dtid FROM diagnostic_tests WHERE title = 'Итоговая работа'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', school_year, level, idcurriculum) FROM diagnostic_tests WHERE "
                                    "dtid = ") + id),
              QStringLiteral("8601|8601|8601"));
    // Reloaded for the new key: every page, year, level and curriculum fixed.
    EXPECT_EQ(f->TestKey(), id.toInt());
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsVariants)));
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->tsAssignment)));
    EXPECT_FALSE(f->cxSchoolYear->isEnabled());
    EXPECT_FALSE(f->cxLevel->isEnabled());
    EXPECT_FALSE(f->sbCurriculum->isEnabled());
    // Unlike the save button, this one leaves the form open after storing.
    EXPECT_TRUE(f->isVisible());
}

// Opens the fixture's full test and checks what the load puts in place: fixed header fields, both
// variants with their totals, the questions of the focused variant, and default assignment
// settings because no assignment exists yet.
TEST_F(DiagnosticTests, AStoredTestLoadsItsVariantsAndQuestionsAndTheAssignmentDefaults)
{
    Form *f = open(8701);
    ASSERT_TRUE(f);
    // The base names the shown record's mode; the form's own caption is the design's.
    EXPECT_EQ(Form(nullptr).windowTitle(), QStringLiteral("Диагностическая работа"));
    EXPECT_EQ(f->GetAccessGroup() + u'/' + f->GetAccessSection(), QStringLiteral("Режимы/Диагностические работы"));
    EXPECT_EQ(f->cxCurriculum->text(), QStringLiteral("План связи"));
    EXPECT_EQ(GetSelectedKey(f->cxSchoolYear, 0), 8601);
    EXPECT_EQ(GetSelectedKey(f->cxLevel, 0), 8601);
    EXPECT_FALSE(f->cxSchoolYear->isEnabled());
    EXPECT_FALSE(f->cxLevel->isEnabled());
    EXPECT_FALSE(f->sbCurriculum->isEnabled());
    EXPECT_TRUE(f->pVariantButtons->isEnabled());
    // Both variants total 5 points by different ways: the first from two questions of 2 and 3
    // points, the second from the single question 8663 with 5.
    EXPECT_EQ(variantsOf(f), QStringLiteral("1|Вариант 1|2|5;2|Вариант 2|1|5"));
    EXPECT_EQ(questionsOf(f), QStringLiteral("1|Закон Ома|Сформулируйте закон Ома|Электротехника|ОПК-1|ОПК-1.1|2;"
                                             "2|Мощность|Как найти мощность цепи?|Электротехника|ОПК-1||3"));
    EXPECT_EQ(f->lVariantsCnt->text(), QStringLiteral("2"));
    // The label counts the questions of both variants, 2 and 1, although the grid shows just the
    // two of the focused one.
    EXPECT_EQ(f->lQuestionsCnt->text(), QStringLiteral("3"));
    EXPECT_EQ(f->cxVariantSelector->count(), 2);
    // The second variant's questions only when it has the focus.
    f->FocusVariant(variant(f, QStringLiteral("Вариант 2")));
    EXPECT_EQ(questionsOf(f), QStringLiteral("1|Антенна|Назначение антенны|Радиосвязь|ПК-2||5"));
    EXPECT_EQ(f->cxVariantSelector->currentText(), QStringLiteral("Вариант 2"));
    // No active assignment yet: the defaults.
    EXPECT_EQ(f->dtpStartDateTime->dateTime(), diagnosticNow());
    // With the fixed clock the end falls on 2026-10-02 at 10:00.
    EXPECT_EQ(f->dtpEndDateTime->dateTime(), diagnosticNow().addDays(1));
    EXPECT_EQ(f->cxAttempts->Value(), 45);
    EXPECT_EQ(f->cxTimeLimit->Value(), 0);
    EXPECT_FALSE(f->cxShuffle->isChecked());
    EXPECT_EQ(f->dtpStartDateTime->minimumDate(), QDate(2026, 1, 1));
    EXPECT_EQ(f->dtpEndDateTime->maximumDate(), QDate(2100, 12, 31));
    // Filling the controls must not count as an edit; otherwise closing an untouched form would
    // ask to save.
    EXPECT_FALSE(f->Modified);
}

// The generated number depends on how many variants there are and on the titles taken, not only on
// the highest number.
TEST_F(DiagnosticTests, NewVariantsTakeTheFirstFreeGeneratedTitle)
{
    Form *f = open(8701);
    ASSERT_TRUE(f);
    f->bVariantAdd->click();
    EXPECT_EQ(f->FocusedVariant()->title, QStringLiteral("Вариант 3"));
    EXPECT_EQ(f->FocusedVariant()->number, 3);
    // Key 0 marks a variant that has not been stored yet.
    EXPECT_EQ(f->FocusedVariant()->dtvid, 0);
    EXPECT_EQ(f->lVariantsCnt->text(), QStringLiteral("3"));
    EXPECT_EQ(f->cxVariantSelector->count(), 3);
    EXPECT_TRUE(f->Modified);
    // A variant already bears the title of 4 once the first is renamed.
    variant(f, QStringLiteral("Вариант 1"))->title = QStringLiteral("Вариант 5");
    // The titles are now 5, 2 and 3. "Вариант 1" is free but is not used again: with three
    // variants 4 is expected, and with four variants 5 would follow but is taken, so the next one
    // is 6.
    f->bVariantAdd->click();
    EXPECT_EQ(f->FocusedVariant()->title, QStringLiteral("Вариант 4"));
    f->bVariantAdd->click();
    EXPECT_EQ(f->FocusedVariant()->title, QStringLiteral("Вариант 6"));
}

TEST_F(DiagnosticTests, RenamingRefusesBlanksAndTakenTitlesAndKeepsTheTextAsTyped)
{
    Form *f = open(8701);
    ASSERT_TRUE(f);
    // The answer typed, the refusal expected or null, and the title that must exist afterwards. A
    // refused answer leaves "Вариант 1" in place; typing the variant's own title is no duplicate;
    // the blanks around " A " are kept.
    const struct
    {
        const char *answer;
        const char *message;
        const char *title;
    } cases[] = {
        {"Вариант 2", "Такое название варианта уже есть", "Вариант 1"},
        {"   ", "Наименование варианта не может быть пустым", "Вариант 1"},
        {"Вариант 1", nullptr, "Вариант 1"},
        {" A ", nullptr, " A "},
    };
    for (const auto &c : cases) {
        // In the last case " A " does not exist before the rename, so the lookup gives null and
        // "Вариант 1" is focused instead.
        f->FocusVariant(variant(f, QString::fromUtf8(c.title)) ? variant(f, QString::fromUtf8(c.title))
                                                                : variant(f, QStringLiteral("Вариант 1")));
        m_dialogs.addAnswer(QString::fromUtf8(c.answer));
        // Dialogs add up over the whole loop, so only those after this mark belong to the current
        // case. The first is the input box and a second one, if present, is the refusal.
        const qsizetype before = m_dialogs.calls().size();
        f->bVatiantEditClick();
        const QList<xp::testing::DialogCall> calls = m_dialogs.calls().mid(before);
        ASSERT_GE(calls.size(), 1);
        EXPECT_EQ(calls[0].operation, QStringLiteral("InputText"));
        EXPECT_EQ(calls[0].texts.mid(0, 2), (QStringList{QStringLiteral("Изменение"), QStringLiteral("Наименование варианта")}));
        EXPECT_EQ(calls.size() > 1 ? calls[1].texts.value(0) : QString(), c.message ? QString::fromUtf8(c.message) : QString())
            << c.answer;
        EXPECT_TRUE(variant(f, QString::fromUtf8(c.title))) << c.answer;
    }
    f->SaveButtonClick();
    // The stored title still has its blanks, and the questions stay with the renamed variant.
    EXPECT_EQ(storedVariants(8701), QStringLiteral("1: A =1/8661,2/8662; 2:Вариант 2=1/8663"));
}

TEST_F(DiagnosticTests, AnAssignedVariantIsNeitherRenamedNorDeleted)
{
    // Variant 8711 has an active assignment and 8712 only a closed one. An active assignment
    // blocks renaming and deleting; a closed one does not block the deletion.
    scalar(QStringLiteral("INSERT INTO diagnostic_test_assignments (dtid, student_mid, dtvid, status) VALUES "
                          "(8701, 8691, 8711, 0), (8701, 8692, 8712, 3)"));
    Form *f = open(8701);
    ASSERT_TRUE(f);
    f->FocusVariant(variant(f, QStringLiteral("Вариант 1")));
    f->bVatiantEditClick();
    // The answer is needed even though the deletion is refused: the expected texts have the
    // confirmation first and the refusal after it. The rename before it was refused without
    // showing an input box.
    m_dialogs.addAnswer(true);
    f->bVariantDeleteClick();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Невозможно изменить вариант, так как он уже назначен обучающимся."),
                                    QStringLiteral("Вариант \"Вариант 1\" будет удалён. Вы уверены?"),
                                    QStringLiteral("Невозможно удалить вариант \"Вариант 1\", так как он уже назначен "
                                                   "обучающимся.")}));
    EXPECT_EQ(f->Variants().size(), 2u);
    // Refused actions leave the form without unsaved changes.
    EXPECT_FALSE(f->Modified);
    // Only a closed assignment: the second may go.
    f->FocusVariant(variant(f, QStringLiteral("Вариант 2")));
    m_dialogs.addAnswer(true);
    f->bVariantDeleteClick();
    EXPECT_EQ(variantsOf(f), QStringLiteral("1|Вариант 1|2|5"));
    // The variant takes its one question along, so the count falls from 3 to 2 at once, before the
    // save.
    EXPECT_EQ(f->lQuestionsCnt->text(), QStringLiteral("2"));
    f->SaveButtonClick();
    EXPECT_EQ(storedVariants(8701), QStringLiteral("1:Вариант 1=1/8661,2/8662"));
    // Question row 8723 belonged to the deleted variant and must not be left behind in the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM diagnostic_test_questions WHERE dtqid = 8723")), QStringLiteral("0"));
}

// Test 8702 has no variants, so nothing can have the focus. Each of the five handlers is expected
// to show one message, in the order called, and to change nothing.
TEST_F(DiagnosticTests, RefusalsWithoutAFocusedVariantOrQuestion)
{
    Form *f = open(8702);
    ASSERT_TRUE(f);
    f->bVatiantEditClick();
    f->bVariantDeleteClick();
    f->bQuestionAddClick();
    f->bQuaestionReplaceClick();
    f->bQuestionDeleteClick();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Выберите вариант для изменения"),
                                    QStringLiteral("Выберите вариант для удаления"), QStringLiteral("Выберите вариант"),
                                    QStringLiteral("Выберите вопрос для замены"), QStringLiteral("Выберите вопрос для удаления")}));
    // Neither adding nor replacing got as far as opening the picker.
    EXPECT_TRUE(m_picked.isEmpty());
    EXPECT_FALSE(f->Modified);
}

// Covers the picker's query and the look of an added question before and after it is stored. The
// questions used in either variant are left out, not just those of the focused one.
TEST_F(DiagnosticTests, ThePickerOffersUnusedTopLevelQuestionsAndAddedOnesShowTheirBankName)
{
    Form *f = open(8701);
    ASSERT_TRUE(f);
    f->FocusVariant(variant(f, QStringLiteral("Вариант 2")));
    m_answers << QStringLiteral("8666");
    f->bQuestionAddClick();
    ASSERT_EQ(m_picked, QStringList{QStringLiteral("enroll_questions/id/Выберите вопрос/multi")});
    // 8661-8663 are used, 8664 archived, 8665 a sub-question.
    EXPECT_EQ(offered(), QStringLiteral("8666"));
    // Until the save the new row has an empty description and shows the bank name "Резистор" as
    // its question. After the save and a fresh load, the name and the full question text stand in
    // their own columns.
    EXPECT_EQ(questionsOf(f), QStringLiteral("1|Антенна|Назначение антенны|Радиосвязь|ПК-2||5;"
                                             "2||Резистор|Электротехника|ОПК-1||1"));
    // Question 8666 scores 1, so the total of the second variant goes from 5 to 6.
    EXPECT_EQ(variantsOf(f), QStringLiteral("1|Вариант 1|2|5;2|Вариант 2|2|6"));
    EXPECT_EQ(f->lQuestionsCnt->text(), QStringLiteral("4"));
    EXPECT_TRUE(f->Modified);
    // Now nothing is left to offer.
    f->bQuestionAddClick();
    // 8666 counts as used although it is not saved yet. No answer was queued, so the picker call
    // changed nothing and only its query matters here.
    EXPECT_EQ(offered(), QString());

    f->SaveButtonClick();
    EXPECT_EQ(storedVariants(8701), QStringLiteral("1:Вариант 1=1/8661,2/8662; 2:Вариант 2=1/8663,2/8666"));
    // The form is reopened so that the next comparison reads the stored rows and not the edited
    // ones.
    m_ref.reset();
    f = open(8701);
    ASSERT_TRUE(f);
    f->FocusVariant(variant(f, QStringLiteral("Вариант 2")));
    EXPECT_EQ(questionsOf(f), QStringLiteral("1|Антенна|Назначение антенны|Радиосвязь|ПК-2||5;"
                                             "2|Резистор|Что такое резистор?|Электротехника|ОПК-1||1"));
}

// A chain of edits on one form, saved once at the end. Row 8722 gets another question, moves up
// and is renumbered; row 8721 is deleted; the variants change places and a new empty one is added.
TEST_F(DiagnosticTests, ReplaceDeleteAndMovesRenumberAndTheSaveWritesTheKeyLists)
{
    Form *f = open(8701);
    ASSERT_TRUE(f);
    f->FocusVariant(variant(f, QStringLiteral("Вариант 1")));
    f->FocusQuestion(question(f, 8662));
    m_answers << QStringLiteral("8666");
    f->bQuaestionReplaceClick();
    // No "/multi" here: a replacement picks one question, whereas adding allows several.
    EXPECT_EQ(m_picked.value(0), QStringLiteral("enroll_questions/id/Выберите вопрос"));
    EXPECT_EQ(questionsOf(f), QStringLiteral("1|Закон Ома|Сформулируйте закон Ома|Электротехника|ОПК-1|ОПК-1.1|2;"
                                             "2|Мощность|Резистор|Электротехника|ОПК-1||1"));
    // The row keeps its stored key while its question changes. The final list of keys, 8722 and
    // 8723, depends on this.
    EXPECT_EQ(question(f, 8666)->dtqid, 8722);
    f->FocusQuestion(question(f, 8666));
    // Moving up swaps the numbers of the two neighbours: 8666 goes from 2 to 1 and 8661 from 1 to
    // 2.
    f->bQuestionUpClick();
    EXPECT_EQ(questionsOf(f).left(2), QStringLiteral("1|"));
    EXPECT_EQ(question(f, 8666)->number, 1);
    EXPECT_EQ(question(f, 8661)->number, 2);
    f->FocusQuestion(question(f, 8661));
    m_dialogs.addAnswer(true);
    f->bQuestionDeleteClick();
    EXPECT_EQ(m_dialogs.calls().last().texts.value(0), QStringLiteral("Вопрос \"Сформулируйте закон Ома\" будет удален. Вы уверены?"));
    // With 8661 gone the variant keeps just 8666, which scores 1, and so shows one question and
    // one point.
    EXPECT_EQ(variantsOf(f), QStringLiteral("1|Вариант 1|1|1;2|Вариант 2|1|5"));
    // The second variant goes up, a new one comes last.
    f->FocusVariant(variant(f, QStringLiteral("Вариант 2")));
    f->bVariantUpClick();
    // The two variants have just traded places, so the new one gets number 3. It has no questions
    // and is still saved, as the empty part after "Вариант 3=" shows below.
    f->bVariantAdd->click();
    EXPECT_EQ(variantsOf(f), QStringLiteral("1|Вариант 2|1|5;2|Вариант 1|1|1;3|Вариант 3|0|0"));
    f->SaveButtonClick();
    EXPECT_EQ(storedVariants(8701), QStringLiteral("1:Вариант 2=1/8663; 2:Вариант 1=1/8666; 3:Вариант 3="));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(dtqid::text, ',' ORDER BY dtqid) FROM diagnostic_test_questions")),
              QStringLiteral("8722,8723"));
}

// Checks that a question outlives its link to the curriculum. What came through the link, namely
// discipline, competence and indicator, is blank; name, text and score are still there.
TEST_F(DiagnosticTests, AStoredQuestionWhoseBankLinkWentIsShownAndKept)
{
    // The programme no longer uses 8662: the link rows are gone.
    scalar(QStringLiteral("DELETE FROM curriculum_course_question_results WHERE id_cc_question = 8672; "
                          "DELETE FROM curriculum_course_enroll_questions WHERE id = 8672"));
    Form *f = open(8701);
    ASSERT_TRUE(f);
    EXPECT_EQ(questionsOf(f), QStringLiteral("1|Закон Ома|Сформулируйте закон Ома|Электротехника|ОПК-1|ОПК-1.1|2;"
                                             "2|Мощность|Как найти мощность цепи?||||3"));
    // Changes only the title, so the save has something to write while the questions are left
    // alone. The stored list must still contain 8662 afterwards.
    f->cxTitle->setText(QStringLiteral("Входной контроль (изм.)"));
    f->SaveButtonClick();
    EXPECT_EQ(storedVariants(8701), QStringLiteral("1:Вариант 1=1/8661,2/8662; 2:Вариант 2=1/8663"));
}

// "Сохранить и продолжить" whose new variant is refused after the test's own
// row went through: nothing stays, the form keeps the edits unsaved ("Отмена"
// asks), and the next press writes it all.
TEST_F(DiagnosticTests, AFailedSaveLeavesNothingAndTheNextSaveWritesItAll)
{
    Form *f = open(8701);
    ASSERT_TRUE(f);
    // The title is typed key by key over the selected old text, as a user would do it, instead of
    // being set from code.
    f->cxTitle->setFocus();
    f->cxTitle->selectAll();
    xp::testing::typeText(f->cxTitle, QStringLiteral("Новое название"));
    // The new variant takes the focus, so question 8666 goes into it. Deleting 8662 from the first
    // variant adds a removal, so the failed save has an insert, an update and a delete to give up.
    f->bVariantAdd->click();
    m_answers << QStringLiteral("8666");
    f->bQuestionAddClick();
    f->FocusVariant(variant(f, QStringLiteral("Вариант 1")));
    // Answers the confirmation of the deletion two lines below.
    m_dialogs.addAnswer(true);
    f->FocusQuestion(question(f, 8662));
    f->bQuestionDeleteClick();
    // The boxes "Отмена" shows, answered with Answer; none expected without one.
    const auto unsavedQuestion = [f](const QString &Answer) {
        // The driver handles the modal box while the click is still running, because the click
        // does not return until the box is closed. Without an answer it presses nothing and only
        // reports the boxes it saw.
        xp::testing::ModalDriver driver;
        if (!Answer.isEmpty())
            driver.press(Answer);
        QTest::mouseClick(f->CancelButton, Qt::LeftButton);
        QStringList asked;
        for (const auto &box : driver.seen())
            asked << box.text;
        return asked;
    };
    const QStringList asksToSave{QStringLiteral("Есть несохраненные данные. Сохранить изменения?")};
    {
        // Refuses inserts into the variants table, which only the new variant needs. The trigger
        // lives as long as this block, so the second press finds the table open again.
        xp::testing::RefusingTrigger refuse(db(), QStringLiteral("diagnostic_test_variants"), QStringLiteral("INSERT"),
                                            QStringLiteral("вариант не принимается"));
        QTest::mouseClick(f->ApplyButton, Qt::LeftButton);
    }
    ASSERT_FALSE(m_dialogs.calls().isEmpty());
    EXPECT_EQ(m_dialogs.calls().last().operation, QStringLiteral("ShowErrorReport"));
    // The new title is gone from the database as well, so the whole save was taken back and not
    // just the refused insert.
    EXPECT_EQ(scalar(QStringLiteral("SELECT title FROM diagnostic_tests WHERE dtid = 8701")), QStringLiteral("Входной контроль"));
    EXPECT_EQ(storedVariants(8701), QStringLiteral("1:Вариант 1=1/8661,2/8662; 2:Вариант 2=1/8663"));
    // The new variant must still have key 0. A key kept from the cancelled insert would make it
    // look stored, and the next save would not insert it.
    for (const auto &v : f->Variants()) {
        if (v->number == 3) {
            EXPECT_EQ(v->dtvid, 0);
        }
    }
    // The same holds for the new question: its row was never stored, so it has no key yet.
    EXPECT_EQ(question(f, 8666)->dtqid, 0);
    EXPECT_EQ(f->cxTitle->text(), QStringLiteral("Новое название"));
    EXPECT_TRUE(f->Modified);
    // "Отмена" asks; its own "Отмена" keeps the form open.
    EXPECT_EQ(unsavedQuestion(QStringLiteral("Отмена")), asksToSave);
    ASSERT_TRUE(f->isVisible());

    QTest::mouseClick(f->ApplyButton, Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("SELECT title FROM diagnostic_tests WHERE dtid = 8701")), QStringLiteral("Новое название"));
    // The second press writes everything at once: 8662 is gone from the first variant and the
    // third arrives with 8666.
    EXPECT_EQ(storedVariants(8701), QStringLiteral("1:Вариант 1=1/8661; 2:Вариант 2=1/8663; 3:Вариант 3=1/8666"));
    EXPECT_TRUE(f->isVisible());
    // With nothing unsaved, the cancel button asks nothing and closes the form.
    EXPECT_EQ(unsavedQuestion(QString()), QStringList());
    EXPECT_FALSE(f->isVisible());
}

// --- the assignment page

TEST_F(DiagnosticTests, TheGroupsOfTheYearAndCurriculumAndTheirActiveLearners)
{
    // 8694 had a closed row and has a newer active one, stored in that order;
    // 8691's row is overdue.
    scalar(QStringLiteral("INSERT INTO diagnostic_test_assignments (id, dtid, student_mid, dtvid, status, end_time) VALUES "
                          "(8810, 8701, 8694, 8712, 3, '2026-09-20'), (8811, 8701, 8694, 8711, 0, '2026-12-01'), "
                          "(8812, 8701, 8691, 8712, 0, '2026-09-30 23:00')"));
    Form *f = open(8701);
    ASSERT_TRUE(f);
    QStringList groups;
    for (int i = 0; i < f->cbGroup->Count(); ++i)
        groups << f->cbGroup->ItemText(i);
    // Group 8683 is inactive and is not offered, although it belongs to the same year and
    // curriculum.
    EXPECT_EQ(groups, (QStringList{QStringLiteral("ИС-11"), QStringLiteral("ИС-12")}));
    EXPECT_EQ(f->cbGroup->DisplayText(), QStringLiteral("Все"));
    // The box reads "Все" while nothing is checked, yet no learner is loaded until a group is
    // chosen.
    EXPECT_TRUE(f->GridAssignment->GetFirst() == nullptr);
    f->bRefreshStudentsClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Выберите хотя бы одну группу")});

    checkGroups(f, {8681, 8682});
    // Sorted by name and then group. 8693 is in both groups and has two rows; 8697 is not active
    // and is missing. 8694 shows "Вариант 1" from the active row 8811, not "Вариант 2" from the
    // closed row 8810.
    EXPECT_EQ(learnersOf(f), QStringLiteral("Андреев Иван Петрович|ИС-11|Вариант 2;Борисов Олег|ИС-11|;"
                                            "Волков Пётр Ильич|ИС-11|;Волков Пётр Ильич|ИС-12|;"
                                            "Громов Кирилл Олегович|ИС-12|Вариант 1;Дёмин Артём Сергеевич|ИС-12|"));
    // The overdue row is closed in the database by now, though nothing was saved. Its learner
    // still shows the variant.
    EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM diagnostic_test_assignments WHERE id = 8812")), QStringLiteral("3"));
    // The number is in the order blue, green, red: 0x7A is blue, 0xA0 green and 0xFF red, as the
    // next check spells out.
    const QColor orange = xp::tcolorToQColor(0x007AA0FF);
    EXPECT_EQ(orange, QColor(0xFF, 0xA0, 0x7A));
    PVirtualNode first = f->GridAssignment->GetFirst();
    EXPECT_EQ(first->background(1).color(), orange);
    EXPECT_TRUE(f->Learners()[0]->closed);
    // Index 4 is 8694, because 8693 takes up the indexes 2 and 3.
    EXPECT_FALSE(f->Learners()[4]->closed);
    EXPECT_NE(f->GridAssignment->GetNext(first)->background(1).color(), orange);
    EXPECT_FALSE(f->cxSelectAll->isChecked());
    EXPECT_TRUE(f->cxSelectAll->isEnabled());
}

// Rows 0 and 2 are the learners 8691 and 8693 of group 8681; row 1, 8692, is left out at first so
// that the select-all box has something to wait for.
TEST_F(DiagnosticTests, AssigningOneVariantAndSelectingAll)
{
    Form *f = open(8701);
    ASSERT_TRUE(f);
    checkGroups(f, {8681});
    // Nothing is selected yet, so this call gives the first of the three expected texts.
    f->bAssignSelectedClick();
    selectRows(f, {0, 2});
    EXPECT_TRUE(f->GridAssignment->Checked(f->GridAssignment->GetFirst()));
    SelectComboByKey(f->cxVariantSelector, 8712);
    m_dialogs.addAnswer(true);
    f->bAssignSelectedClick();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Нет выбранных студентов для назначения"),
                                    QStringLiteral("Назначить вариант \"Вариант 2\" для 2 выбранных студентов?"),
                                    QStringLiteral("Назначено 2 студентов на вариант \"Вариант 2\"")}));
    EXPECT_EQ(learnersOf(f), QStringLiteral("Андреев Иван Петрович|ИС-11|Вариант 2;Борисов Олег|ИС-11|;"
                                            "Волков Пётр Ильич|ИС-11|Вариант 2"));
    EXPECT_FALSE(f->Modified);
    EXPECT_FALSE(f->cxSelectAll->isChecked());
    // The first two learners chosen are still selected after the assignment, so this one click
    // completes the selection and the box turns on by itself.
    selectRows(f, {1});
    EXPECT_TRUE(f->cxSelectAll->isChecked());
    // The box is on, so this click clears the whole selection; the next click sets it again.
    f->cxSelectAll->click();
    for (const auto &r : f->Learners())
        EXPECT_FALSE(r->selected);
    EXPECT_FALSE(f->GridAssignment->Checked(f->GridAssignment->GetFirst()));
    f->cxSelectAll->click();
    for (const auto &r : f->Learners())
        EXPECT_TRUE(r->selected);
}

// Deals the variants out in turn and then at random, and ends with a test that has none to give.
TEST_F(DiagnosticTests, EvenAndRandomDistribution)
{
    // Variant 8715 belongs to the other test. It must not turn up among the variants dealt here,
    // and it is removed again before the last part.
    scalar(QStringLiteral("INSERT INTO diagnostic_test_variants (dtvid, dtid, title, number) VALUES (8715, 8702, 'Один', 1)"));
    Form *f = open(8701);
    ASSERT_TRUE(f);
    // Three calls reach three answers: no learners loaded, learners loaded but none selected, and
    // five of six rows selected.
    f->bDistributeClick();
    checkGroups(f, {8681, 8682});
    f->bDistributeClick();
    selectRows(f, {0, 1, 2, 3, 4});
    f->bDistributeClick();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Нет студентов для распределения"),
                                    QStringLiteral("Выберите студентов для распределения"),
                                    QStringLiteral("Распределено 5 студентов")}));
    QStringList got;
    for (const auto &r : f->Learners())
        got << QString::number(r->dtvid);
    // The selected rows take 8711 and 8712 in turn, starting again after the second. The sixth row
    // was not selected and stays at 0.
    EXPECT_EQ(got.join(u','), QStringLiteral("8711,8712,8711,8712,8711,0"));

    // A seed that the standard generator turns into the same variant for all.
    f->RandomSeed = [] { return 0u; };
    f->rgDistributionRandom->click();
    EXPECT_TRUE(f->bDistribute->isEnabled());
    f->bDistributeClick();
    // The expected result is computed and not written down, because the standard leaves the
    // numbers drawn by uniform_int_distribution to the library. Seed, generator, type and bounds
    // must match the form's, with one draw for each selected row in grid order.
    std::mt19937 expected(0u);
    std::uniform_int_distribution<size_t> pick(0, 1);
    QStringList want;
    for (int i = 0; i < 5; ++i)
        want << (pick(expected) == 0 ? QStringLiteral("8711") : QStringLiteral("8712"));
    got.clear();
    for (int i = 0; i < 5; ++i)
        got << QString::number(f->Learners()[size_t(i)]->dtvid);
    EXPECT_EQ(got, want);
    EXPECT_EQ(texts().last(), QStringLiteral("Распределено 5 студентов"));

    // A test without variants.
    m_ref.reset();
    f = open(8702);
    ASSERT_TRUE(f);
    // The row goes while the form is open, so LoadVariants has to run again for the form to
    // notice.
    scalar(QStringLiteral("DELETE FROM diagnostic_test_variants WHERE dtid = 8702"));
    f->LoadVariants();
    // Test 8702 belongs to year 8602, which has no groups. Moved to year 8601 and loaded again, it
    // offers group 8681, so a learner can be selected and the only thing lacking is a variant.
    scalar(QStringLiteral("UPDATE diagnostic_tests SET school_year = 8601 WHERE dtid = 8702"));
    f->Table->Close();
    f->LoadData();
    checkGroups(f, {8681});
    selectRows(f, {0});
    f->bDistributeClick();
    EXPECT_EQ(texts().last(), QStringLiteral("Нет доступных вариантов. Создайте варианты на вкладке \"Варианты\""));
}

// The start, 5 November 9:30, lies after the default end of 2 October 10:00, so the end moves to
// one day after it, 6 November 9:30. Moving the start back to 1 November leaves that end alone.
TEST_F(DiagnosticTests, TheStartAfterTheEndMovesTheEnd)
{
    Form *f = open(8701);
    ASSERT_TRUE(f);
    const QDateTime start(QDate(2026, 11, 5), QTime(9, 30));
    f->dtpStartDateTime->setDateTime(start);
    EXPECT_EQ(f->dtpEndDateTime->dateTime(), start.addDays(1));
    const QDateTime earlier(QDate(2026, 11, 1), QTime(9, 30));
    f->dtpStartDateTime->setDateTime(earlier);
    EXPECT_EQ(f->dtpEndDateTime->dateTime(), start.addDays(1));
}

TEST_F(DiagnosticTests, SavingInsertsUpdatesAndClosesOnlyTheRowsOfTheShownLearners)
{
    // 8691 active on variant 2, 8692 closed, 8694 (group ИС-12, not shown) active on variant 2.
    scalar(QStringLiteral("INSERT INTO diagnostic_test_assignments (id, dtid, student_mid, dtvid, status, end_time, attempts) "
                          "VALUES (8821, 8701, 8691, 8712, 0, '2026-12-01', 10), (8822, 8701, 8692, 8711, 3, '2026-09-01', 10), "
                          "(8823, 8701, 8694, 8712, 0, '2026-12-01', 10)"));
    Form *f = open(8701);
    ASSERT_TRUE(f);
    // The value comes from the stored active assignment; without one the default of 45 would show.
    EXPECT_EQ(f->cxAttempts->Value(), 10);
    f->cxAttempts->setValue(30);
    f->cxTimeLimit->setValue(2);
    f->cxShuffle->setChecked(true);
    const QDateTime start(QDate(2026, 10, 2), QTime(8, 0));
    f->dtpEndDateTime->setDateTime(QDateTime(QDate(2026, 10, 9), QTime(18, 0)));
    f->dtpStartDateTime->setDateTime(start);
    // Only the first group is shown. Learner 8694 is in the other group and not in the grid, so
    // the save must leave that row as it is.
    checkGroups(f, {8681});
    // Every shown learner gets variant 1: 8691's row on variant 2 closes,
    // 8692 (closed) gets a new row; 8694 of the other group keeps variant 2.
    selectRows(f, {0, 1, 2});
    SelectComboByKey(f->cxVariantSelector, 8711);
    m_dialogs.addAnswer(true);
    f->bAssignSelectedClick();
    f->SaveButtonClick();
    EXPECT_EQ(assignments(8701),
              QStringLiteral("8691:8711:0 8691:8712:3 8692:8711:0 8692:8711:3 8693:8711:0 8694:8712:0"));
    // The three new active rows carry the settings of the page. concat_ws writes the boolean
    // is_shuffled as t, and both user columns hold 8690 because the rows are new.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(concat_ws('|', student_mid, start_time, end_time, attempts, time_limit, "
                                    "is_shuffled, assigned_by, updated_by), ' ' ORDER BY student_mid) FROM "
                                    "diagnostic_test_assignments WHERE dtid = 8701 AND status = 0 AND student_mid IN (8691, 8692, 8693)")),
              QStringLiteral("8691|2026-10-02 08:00:00|2026-10-09 18:00:00|30|2|t|8690|8690 "
                             "8692|2026-10-02 08:00:00|2026-10-09 18:00:00|30|2|t|8690|8690 "
                             "8693|2026-10-02 08:00:00|2026-10-09 18:00:00|30|2|t|8690|8690"));
    // The row closed by the reassignment also records who closed it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT updated_by FROM diagnostic_test_assignments WHERE id = 8821")), QStringLiteral("8690"));
}

// Three saves on the same test: one with an empty grid, one that moves a learner to another
// variant, and one whose end time has already passed.
TEST_F(DiagnosticTests, AReassignedLearnersOldRowIsClosedAndALearnerInTwoGroupsGetsOneActiveRow)
{
    scalar(QStringLiteral("INSERT INTO diagnostic_test_assignments (id, dtid, student_mid, dtvid, status, end_time) VALUES "
                          "(8831, 8701, 8691, 8712, 0, '2026-12-01')"));
    Form *f = open(8701);
    ASSERT_TRUE(f);
    // Nothing shown and nothing assigned: nothing closes.
    f->SaveButtonClick();
    EXPECT_EQ(assignments(8701), QStringLiteral("8691:8712:0"));
    m_ref.reset();
    f = open(8701);
    ASSERT_TRUE(f);
    checkGroups(f, {8681, 8682});
    // 8691 moves to variant 1: the old row closes and a new one comes. 8693
    // is in both groups: the second row updates the active row the first made.
    f->FocusVariant(variant(f, QStringLiteral("Вариант 1")));
    // Row 0 is 8691; rows 2 and 3 are both 8693, once for each group.
    selectRows(f, {0, 2, 3});
    SelectComboByKey(f->cxVariantSelector, 8711);
    m_dialogs.addAnswer(true);
    f->bAssignSelectedClick();
    f->SaveButtonClick();
    // 8693 has one active row in spite of two grid rows. Learners without a variant get no row at
    // all.
    EXPECT_EQ(assignments(8701), QStringLiteral("8691:8711:0 8691:8712:3 8693:8711:0"));
    // An end already past: the found active row is written closed.
    m_ref.reset();
    f = open(8701);
    ASSERT_TRUE(f);
    f->dtpStartDateTime->setDateTime(QDateTime(QDate(2026, 9, 1), QTime(8, 0)));
    // Both dates lie before the fixed clock of 1 October, so the period is over at the moment of
    // saving.
    f->dtpEndDateTime->setDateTime(QDateTime(QDate(2026, 9, 2), QTime(8, 0)));
    checkGroups(f, {8681});
    // Nobody is selected here: the save covers the learners shown who have a variant, selected or
    // not.
    f->SaveButtonClick();
    EXPECT_EQ(assignments(8701), QStringLiteral("8691:8711:3 8691:8712:3 8693:8711:3"));
}

} // namespace

namespace {

// With read-only rights the learners can still be looked at, but the selection and assignment
// handlers must do nothing, and do so without a message.
TEST_F(DiagnosticTests, ReadOnlyRightsLockTheButtonsAndTheAssignmentActions)
{
    // Set before open(), so that the form already comes up read-only.
    m_access.Fallback = QStringLiteral("Чтение");
    Form *f = open(8701);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_FALSE(f->pVariantButtons->isEnabled());
    EXPECT_FALSE(f->pQuetionButtons->isEnabled());
    EXPECT_FALSE(f->ApplyButton->isVisible());
    checkGroups(f, {8681});
    // Guards the loop below, which would pass without checking anything if no learner had been
    // loaded.
    ASSERT_FALSE(f->Learners().empty());
    selectRows(f, {0});
    // The handlers are called directly, because clicking a disabled button would not show whether
    // the handler itself refuses.
    f->bAssignSelectedClick();
    f->bDistributeClick();
    f->cxSelectAll->setChecked(true);
    f->cxSelectAllClick();
    for (const auto &r : f->Learners()) {
        EXPECT_FALSE(r->selected);
        EXPECT_FALSE(r->assigned);
    }
    EXPECT_TRUE(texts().isEmpty());
}

} // namespace

namespace {

// Year 8602 has no groups, so the refresh has its own message here, other than the one for groups
// that are offered but not checked. The second half loads a group and then empties the grid again.
TEST_F(DiagnosticTests, ATestWithoutGroupsRefusesTheRefreshAndTheLoadFreesItsProgressWindow)
{
    Form *f = open(8702);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbGroup->Count(), 0);
    f->bRefreshStudentsClick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Нет доступных групп")});
    m_ref.reset();
    f = open(8701);
    ASSERT_TRUE(f);
    checkGroups(f, {8682});
    // Group 8682 has the learners 8693, 8694 and 8695.
    EXPECT_EQ(f->Learners().size(), 3u);
    // The window belonging to the load must be destroyed, not just hidden, or one more would
    // gather under the form with each load.
    EXPECT_TRUE(f->findChildren<TxpFindIndicatorForm *>().isEmpty());
    // Unchecked again: the grid empties.
    f->cbGroup->SetChecked(1, false);
    // Index 1 is "ИС-12", the group checked above. With no group left the learners go, and the
    // select-all box has nothing to act on.
    EXPECT_TRUE(f->Learners().empty());
    EXPECT_FALSE(f->cxSelectAll->isEnabled());
}

} // namespace
