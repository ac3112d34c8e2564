// The work-programme printout against the real data service: the session's
// temporary tables the stored report reads, its variables and the report
// call, for a programme with content, attestation, literature, rooms and
// competences, and for two small ones.
#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "Clock.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "Streams.h"
#include "ModuleContract.h"
#include "TestModuleShell.h"
#include "VirtualStringTree.h"
#include "course/xpCurriculumCourseEditFormUnit.h"
#include "cxDBControls.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"
#include "Clock.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QPointer>

// Declared by hand here, so the signature must stay the same as in the module's own source; a
// difference shows up as a link error and not at compile time.
void registerWorkProgrammesModule(xp::TModuleRegistry &Registry);

namespace {

// Programme 2350 of curriculum 2351 (discipline 2361, detail 23511) also
// serves curriculum 2352 (detail 23521). 17 themes in term 1 and one in
// term 2; a test in term 1 (stored attestation row without its hours), an
// exam in term 2 (none stored); per-term self-study rows. Programme 2360:
// an old-standard curriculum of the second level without hours with a
// teacher; 2370 shares its detail and has no content.
const char *const kPrintSql = R"SQL(
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (2351, 1, 'Специалитет'), (2353, 2, 'СПО');
INSERT INTO training_directions (training_direct_id, training_index, training_direct, qualification) VALUES
  (2351, '11.05.01', 'Радиоэлектронные системы', 'Инженер'), (2352, '11.05.02', 'Специальные радиотехнические системы', 'Инженер'),
  (2353, '11.02.01', 'Радиоаппаратостроение', 'Техник');
INSERT INTO edu_direction (edu_direct_id, ps_id, program_level, training_direct_id, specialization, "Gen_GOS") VALUES
  (2351, 2351, 2351, 2351, 'Радиолокация', '3++'), (2352, 2351, 2351, 2352, 'Ремонт', '3+'), (2353, 2353, 2353, 2353, 'Сборка', '2');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, specialization, ed_specialization) VALUES
  (2351, 'ВУС-310', 'Эксплуатация РЛС', 2351, 'Радиолокационные станции', NULL),
  (2352, 'ВУС-311', 'Ремонт РЛС', 2352, 'Ремонт станций', NULL), (2353, 'ВУС-312', 'Сборка аппаратуры', 2353, 'Монтаж', 'Монтаж блоков');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (2351, 2351, 'КТ-2351'), (2352, 2352, 'КТ-2352'), (2353, 2353, 'КТ-2353');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs) VALUES
  (2351, 'План РЛС 2024', 2351, 36), (2352, 'План ремонта 2024', 2352, NULL), (2353, 'План сборки 2024', 2353, 36);
INSERT INTO meta_course (id, name) VALUES (2371, 'Радиолокационные системы'), (2372, 'Электроника'), (2373, 'Химия');
INSERT INTO courses (cid, title, course_index, meta_course) VALUES (2361, 'Радиолокация', 'Б1.О.21', 2371),
  (2362, 'Электроника', 'Б1.О.22', 2372), (2363, 'Химия', 'Б1.О.03', 2373), (2365, 'Физика', 'Б1.О.05', NULL);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (2351, 2361, 108, 3), (2352, 2361, NULL, 2.5), (2353, 2365, 99, 4);
INSERT INTO q_demand_req (q_demand_id, cid, labour_intensity) VALUES (2351, 2361, 2);
INSERT INTO educationyears (eyid, name, number) VALUES (2351, '1 курс', 1);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (2351, 2351, 'Семестр 1', 1, '1'), (2352, 2351, 'Семестр 2', 2, '2');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, fin_test, fin_exam) VALUES
  (23511, 2351, 2361, 50, ARRAY[2351], ARRAY[2352]), (23521, 2352, 2361, 40, NULL, NULL), (23621, 2351, 2362, 30, NULL, NULL),
  (23531, 2353, 2365, NULL, NULL, NULL);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra) VALUES
  (23511, 2351, 2351, 1, 'e', NULL), (23511, 2351, 2351, 2, 'o', NULL), (23511, 2351, 2351, 9, 'o', 2391),
  (23511, 2352, 2351, 4, 'e', NULL), (23511, 2352, 2351, 3, 'o', NULL);
INSERT INTO eventtools (typeid, alias, typename) VALUES (2371, 'Л', 'Лекция'), (2372, 'С', 'Семинар');
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (2351, 2371, true, 1), (2351, 2372, true, 2);
INSERT INTO organizations (oid, cid, title_index, title, level, description)
  SELECT 2400 + n, 2361, CASE WHEN n = 18 THEN '' ELSE n || '.' END, 'Тема ' || n, 1, 'Описание ' || n FROM generate_series(1, 18) n;
INSERT INTO organizations (oid, cid, title_index, title, level) VALUES
  (2419, 2361, '19', '19. Антенны', 1), (2420, 2361, '20', 'Фазированные решётки', 1), (2431, 2365, '1', 'Механика', 1);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES (2391, 'Кафедра радиолокации', 'КРЛ');
INSERT INTO positions (pid, name, shortname) VALUES (2391, 'Доцент кафедры', 'Доц'), (2393, 'Начальник кафедры', 'НК');
INSERT INTO military_rank (id_mil_rank, name, shortname) VALUES (2391, 'полковник', 'п-к');
INSERT INTO AcademicDegree (agid, name, shortname) VALUES (2391, 'кандидат технических наук', 'к.т.н.');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (2391, 'Иванов', 'Пётр', 'Сергеевич'), (2392, 'Сидоров', 'Олег', 'Ильич'), (2393, '', '', '');
INSERT INTO xp_personal_file (mid, workstatus, "Position", "MilitaryRank", "AcademicDegree") VALUES
  (2391, 'Работает', 2391, 2391, 2391), (2393, 'Работает', 2393, NULL, NULL);
INSERT INTO teachers (mid, cid) VALUES (2393, 2391);
INSERT INTO cathedra_personnel (cid, positionid, mid) VALUES (2391, 2393, 2393);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, status, version, author, editor,
  confirm_mid, sign_mid, confirm_date, cathedra, protocol, protocol_date) VALUES
  (2350, 'РПД Радиолокация', 23511, ARRAY[23521], 1, 2, 2392, 2391, 2393, 2391, '2024-06-15', 2391, '7', '2024-05-20'),
  (2360, 'РПД Физика', 23531, NULL, 1, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (2370, 'РПД Физика (копия)', 23531, NULL, 1, 2, NULL, NULL, NULL, 2391, NULL, NULL, NULL, NULL);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, "order", lecturing, seminar)
  SELECT 23600 + n, 2350, CASE WHEN n = 18 THEN 2352 ELSE 2351 END, 2351, 2400 + n, n, 2, 2 FROM generate_series(1, 18) n;
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, "order", test, interm_test,
  independent_work, lecturing, seminar) VALUES
  (23620, 2350, 2351, 2351, NULL, 0, NULL, NULL, 20, NULL, NULL), (23621, 2350, 2351, 2351, -1, 19, 5, NULL, 3, NULL, NULL),
  (23622, 2350, 2352, 2351, NULL, 0, NULL, NULL, 12, NULL, NULL), (23631, 2360, 2351, 2351, 2431, 1, NULL, NULL, NULL, 4, 2);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES (23601, 2371, 2), (23601, 2372, 2);
INSERT INTO curriculum_course_control (id_curriculum_course, oid, lesson_type, hours) VALUES (2350, 2401, 9, 2), (2350, 2418, 11, 1);
INSERT INTO curriculum_course_homework_details (id, id_curriculum_course, oid, "order") VALUES
  (23651, 2350, 2419, 1), (23652, 2350, 2420, 2), (23653, 2350, -2, 3), (23654, 2350, 0, 4);
INSERT INTO competence_codes (compet_code_id, compet_code) VALUES (2391, 'ОПК-1'), (2392, 'ПК-2');
INSERT INTO competence_indicators (id, compet_code_id, code) VALUES (2393, 2391, 'ОПК-1.1'), (2394, 2392, 'ПК-2.1');
INSERT INTO curriculum_course_competences (id_curriculum_course, compet_code_id, know, be_able, have, experience, study_result) VALUES
  (2350, 2391, ' Знает основы ', '', NULL, 'Опыт', 'Р1');
INSERT INTO curriculum_course_indicators (id_curriculum_course, indic_code_id, know, be_able, have, study_result) VALUES
  (2350, 2393, 'Знает индикатор', 'Умеет', NULL, 'Р2'), (2350, 2394, 'Чужой', NULL, NULL, NULL);
INSERT INTO competence_codes_meta_courses (competence_code_id, meta_course_id) VALUES (2391, 2372), (2391, 2371), (2391, 2373);
INSERT INTO competence_indicator_meta_courses (competence_indicator_id, meta_course_id) VALUES (2393, 2372), (2393, 2373);
INSERT INTO organization_requirements (idcurriculum, cid, req_cid, mode) VALUES
  (2351, 2362, 2361, NULL), (2352, 2362, 2361, 0), (2351, 2363, 2361, 2);
INSERT INTO schedule_grades_values (valid, value, text) VALUES (2391, '5', 'отлично'), (2392, '4', 'хорошо');
INSERT INTO grade_requirements (psid, valid, req_current, req_term, req_final) VALUES
  (2351, 2391, 'тек', 'пром', 'итог'), (2353, 2392, 'чужой', NULL, NULL);
INSERT INTO umk_links (id, link, description, link_type, razdel) VALUES
  (2391, 'http://lib.local/1', 'Основы радиолокации. Учебник', 1, 'Учебники'), (2392, 'https://elib.local', 'ЭБС', 3, NULL);
INSERT INTO curriculum_course_books (id_curriculum_course, bookid, part, num) VALUES (2350, 2391, 1, 1), (2350, 2392, 4, 1);
INSERT INTO rooms (rid, name) VALUES (2391, 'Ауд. 101');
INSERT INTO RoomTypes (rtid, Name) VALUES (2391, 'Лекционная аудитория');
INSERT INTO curriculum_course_rooms (id, id_curriculum_course, rid, rtid, name) VALUES
  (23661, 2350, 2391, NULL, NULL), (23662, 2350, NULL, 2391, NULL), (23663, 2350, NULL, NULL, 'Полигон');
INSERT INTO material_values (mvid, name) VALUES (2391, 'Осциллограф С1-65');
INSERT INTO curriculum_course_equipment (id, id_curriculum_course, mvid, name) VALUES
  (23671, 2350, 2391, 'старое имя'), (23672, 2350, NULL, 'Макет РЛС');
INSERT INTO curriculum_course_attestation_questions (id_curriculum_course, tlid, qnumber, qtext, file_name) VALUES
  (2350, 2351, 1, 'Принцип радиолокации', 'q1.pdf');
INSERT INTO curriculum_course_attestation_tasks (id_curriculum_course, tlid, tnumber, ttext) VALUES (2350, 2352, 1, 'Рассчитать дальность');
)SQL";

// Every temporary table of the printout, as rows in a fixed order.
const char *const kTableSnapshots[][2] = {
    {"tmp_req_courses", "id, pos"},
    {"tmp_req_courses_detail", "req_course, pos"},
    {"tmp_dep_courses", "dep_course"},
    {"tmp_cc", "id_curriculum_course"},
    {"tmp_cd", "id_curr_detail"},
    {"tmp_grades", "text"},
    {"tmp_competence_1", "sort"},
    {"tmp_competence", "sort"},
    {"tmp_tema", "\"order\", tlid"},
    {"tmp_homework_tema", "\"order\""},
    {"tmp_tema_hours", "id_curriculum_course_details, sorting"},
    {"tmp_tema_control", "tema_num"},
    {"tmp_books", "part, num"},
    {"tmp_short_lessontypes", "lesson_type"},
    {"tmp_theme_controll", "num"},
    {"tmp_questions", "tl_number, razdel, item_number"},
    {"tmp_rooms", "room"},
    {"tmp_equipment", "equipment"},
    {"tmp_exams", "exam_type, id_curriculum_course_details"},
    {"tmp_report_files", "filename"},
};

// Shares one set of inserted rows among its tests and opens a real edit form in each. PostgreSQL
// shows a temporary table only to the session that made it, so what PreparePrint fills is read
// back through dataModule(), the connection the form works on, while db() just loads the data.
// Usual order in a test: open(), set boxes or tree nodes, PreparePrint or a button click, then
// rows(), table() or scalarOnForm().
class CurriculumCoursePrint : public xp::testing::ModuleTest
{
protected:
    // Runs once for the whole suite, so the tests see the same rows and must not change them in a
    // way another test would notice. The base class goes first because db() is used right after
    // it.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // fromUtf8 is needed for the Cyrillic values in the script; read as Latin-1 they would be
        // garbled and the later text comparisons would fail.
        const QString error = db().errorOf(QString::fromUtf8(kPrintSql));
        // An empty text means the script ran. Otherwise the database message is printed, which
        // points to the failing statement far better than the later mismatches would.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // The edit form registry and the access service are global, so both are set anew for each
    // test. Registration has to come before open(), which asks for the form by table name.
    void SetUp() override
    {
        ModuleTest::SetUp();
        // Removes whatever was registered earlier, so that the forms found are those of this
        // module.
        EditFormRegistry().Clear();
        registerWorkProgrammesModule(m_modules);
        // The key is the full role name as the application asks for it; a different spelling would
        // be a different entry in the map.
        m_access.Levels.insert(QStringLiteral("Рабочие программы дисциплин (модулей). Администратор"), QStringLiteral("Полный"));
        // Hands a pointer to a member of the fixture to global state, which is why TearDown sets
        // it back to nullptr before the fixture goes away.
        SetAccessService(&m_access);
    }
    // Takes things down in the reverse sense of SetUp: first the form, then its pending deletion,
    // and just after that the access service and the registry, so that code run while the form
    // closes still finds both.
    void TearDown() override
    {
        // Null when the test never got a form or has already let it be destroyed. Setting
        // CloseWithoutQuestion before close() avoids a question about unsaved changes that nobody
        // would answer in a test run.
        if (m_form) {
            m_form->CloseWithoutQuestion = true;
            m_form->close();
        }
        m_ref = {};
        // Qt carries out deleteLater() when control returns to an event loop, and none runs
        // between tests. Sending the DeferredDelete events by hand, for all receivers, destroys
        // the form here and not in the middle of a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        ModuleTest::TearDown();
    }
    // Opens the form for the programme with the given id and keeps it in m_ref and m_form. Both
    // hold one form at a time, so a test that needs a second one closes the first itself; TearDown
    // knows just the last. The checks are EXPECT because ASSERT needs a function returning void;
    // callers therefore test the result with ASSERT_TRUE.
    TxpCurriculumCourseEditForm *open(qint32 Key)
    {
        // Goes through the form registry by table and key column, the same way the registered
        // module is reached, and not through the class's constructor.
        m_ref = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), nullptr, QString(), Key);
        // Gives null if the registry produced a form of another class, which the check below
        // reports.
        m_form = qobject_cast<TxpCurriculumCourseEditForm *>(m_ref.get());
        EXPECT_TRUE(m_form);
        if (!m_form)
            return nullptr;
        // A failure here is recorded, yet the form is still returned, so the test goes on and may
        // report further mismatches.
        EXPECT_TRUE(m_form->ShowIfUnlocked());
        return m_form;
    }
    // The rows of a query on the form's connection as row texts
    // "(a,b,...)" joined by ";" in the order given.
    static QString rows(const QString &Columns, const QString &From, const QString &Order)
    {
        QString text;
        dataModule().GetStringFromSQL(text, QStringLiteral("select coalesce(string_agg(x, ';' order by n), '<none>') from (select "
                                                           "row(%1)::text as x, row_number() over (order by %3) as n from %2) s")
                                                .arg(Columns, From, Order));
        return text;
    }
    // Returns the single value of a query as text, so a count is compared with "20" and not with
    // 20.
    static QString scalarOnForm(const QString &Sql)
    {
        QString text;
        dataModule().GetStringFromSQL(text, Sql);
        return text;
    }
    // Casts whole rows, so the expected text depends on the number and order of the table's
    // columns; a column added to the temporary table changes it. rows() is the choice where just
    // some columns matter.
    static QString table(const QString &Name, const QString &Order)
    {
        QString text;
        dataModule().GetStringFromSQL(text, QStringLiteral("select coalesce(string_agg(t::text, ';' order by %1), '<none>') from %2 t")
                                                .arg(Order, Name));
        return text;
    }
    // One "name=rows" line per table in the order of kTableSnapshots. The print-twice test
    // compares two such texts and also looks for a piece that spans two neighbouring lines, so
    // reordering the list affects it.
    static QString snapshot()
    {
        QStringList all;
        for (const auto &t : kTableSnapshots)
            all << QString::fromLatin1(t[0]) + u'=' + table(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
        return all.join(u'\n');
    }
    // Keeps the order of the parameter list, which lets a test check the order of the variables as
    // well as their presence.
    static QStringList names(const TxpMemParamManager &Params)
    {
        QStringList l;
        for (int i = 0; i < Params.Count(); ++i)
            l << Params.Name(i);
        return l;
    }
    // Adds a node to the form's requirement tree and fills its data record. A null Parent makes a
    // root node. Made hands the node back for use as a parent of further nodes and may be left
    // out. Needs open() first, as it works on m_form.
    void addRequirement(QTreeWidgetItem *Parent, const TRequirementNodeData &Data, QTreeWidgetItem **Made = nullptr)
    {
        PVirtualNode n = m_form->reqGrid->AddChild(Parent);
        *TxpCurriculumCourseEditForm::RequirementData(n) = Data;
        if (Made)
            *Made = n;
    }
    // Uploads a three-byte file to the file storage through the form's connection. The content is
    // of no interest; the tests look at path and name.
    void put(const QString &Path)
    {
        TMemoryStream stream(QByteArray("doc"));
        dataModule().qdmConnection()->UploadStream(stream, Path, false);
    }

    xp::TModuleRegistry m_modules;
    // Declared before m_ref, so it is destroyed after it: members go in reverse order of
    // declaration.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
    // A QPointer turns null by itself once the form is deleted, so the check in TearDown does not
    // reach a destroyed object.
    QPointer<TxpCurriculumCourseEditForm> m_form;
};

// Replaces the tree loaded from the database by hand-made nodes, so the result depends on nothing
// but the nodes added here. It is printed twice, first with an empty tree and then with the nodes.
TEST_F(CurriculumCoursePrint, TheRequirementTreeGivesNumberedLinesAndTheFourResultGroups)
{
    TxpCurriculumCourseEditForm *f = open(2350);
    ASSERT_TRUE(f);
    f->reqGrid->Clear();
    TxpMemParamManager params, texts;
    f->PreparePrint(params, texts);
    // Without rows the tables are there and empty.
    EXPECT_EQ(table(QStringLiteral("tmp_req_courses"), QStringLiteral("id")), QStringLiteral("<none>"));
    EXPECT_EQ(table(QStringLiteral("tmp_req_courses_detail"), QStringLiteral("id")), QStringLiteral("<none>"));

    QTreeWidgetItem *discipline = nullptr, *competence = nullptr, *indicator = nullptr;
    // The second number is the id that comes back in tmp_req_courses. The last one is the kind of
    // node: 0 a discipline, 1 a theme below it, 2 a competence, 3 an indicator, and negative for
    // result lines such as "знать". The sixth value is a text of the discipline itself, which is
    // expected as a detail line of its own.
    addRequirement(nullptr, {11, 2362, 0, QStringLiteral("Б1.О.22"), QStringLiteral("Электроника"), QStringLiteral("Базовые знания"), 0},
                   &discipline);
    addRequirement(discipline, {12, 2501, 0, QStringLiteral("1.1"), QStringLiteral("Полупроводники"), QString(), 1});
    // The apostrophe is there on purpose: it has to reach the table unchanged, which fails if the
    // text is put into SQL without being escaped.
    addRequirement(discipline, {13, 2502, 0, QStringLiteral("1.2"), QStringLiteral("Усилители О'Нила"), QString(), 1});
    // A discipline with neither children nor a text. It is expected at position 2 and ending in a
    // semicolon, while the one with details stands at position 1 and ends in a colon.
    addRequirement(nullptr, {14, 2363, 0, QStringLiteral("Б1.О.03"), QStringLiteral("Химия"), QString(), 0});
    addRequirement(nullptr, {15, 2391, 2362, QStringLiteral("ОПК-1"), QStringLiteral("Способен"), QString(), 2}, &competence);
    addRequirement(competence, {0, 0, 0, QStringLiteral("знать"), QStringLiteral("Знать 1"), QString(), -1});
    addRequirement(competence, {0, 0, 0, QStringLiteral("знать"), QStringLiteral("Знать 2"), QString(), -1});
    addRequirement(competence, {0, 0, 0, QStringLiteral("иметь практический опыт"), QStringLiteral("Опыт 1"), QString(), -4});
    addRequirement(nullptr, {16, 2393, 2362, QStringLiteral("ОПК-1.1"), QStringLiteral("Индикатор"), QString(), 3}, &indicator);
    // The same kind of result as under the competence. Both parents feed one group, so these two
    // lines are expected as numbers 2 and 3 after the competence's 0 and 1.
    addRequirement(indicator, {0, 0, 0, QStringLiteral("знать"), QStringLiteral("Знать 3"), QString(), -1});
    addRequirement(indicator, {0, 0, 0, QStringLiteral("знать"), QStringLiteral("Знать 4"), QString(), -1});
    // A result line without a title. It is expected to give neither a detail line nor a group, so
    // no row with id -2 appears below.
    addRequirement(indicator, {0, 0, 0, QStringLiteral("уметь"), QString(), QString(), -2});
    f->PreparePrint(params, texts);

    // The inner quotes belong to PostgreSQL's row text, which quotes the header because of its
    // spaces and commas.
    const QString header = QStringLiteral("\"и приобрести следующие знания, умения, практический опыт и компетенции:\"");
    // Three entries share position 2, so id desc makes their order definite: 2393, 2391, 2363. The
    // result groups follow at 4 and 7, each carrying the header. One arg() call fills both places
    // of %1.
    EXPECT_EQ(rows(QStringLiteral("id, pos, header, title"), QStringLiteral("tmp_req_courses"), QStringLiteral("pos, id desc")),
              QStringLiteral("(2362,1,,Электроника:);(2393,2,,Индикатор;);(2391,2,,Способен;);(2363,2,,Химия;);"
                             "(-1,4,%1,знать:);(-4,7,%1,\"иметь практический опыт:\")")
                  .arg(header));
    // Themes keep positions 1 and 2 and the discipline's own text comes after them as id -100 at
    // position 4. In the groups id and position run from 0 and start again for each group: 0 to 3
    // for -1, then 0 for -4.
    EXPECT_EQ(rows(QStringLiteral("id, req_course, pos, title"), QStringLiteral("tmp_req_courses_detail"),
                   QStringLiteral("req_course desc, pos")),
              QStringLiteral("(2501,2362,1,Полупроводники;);(2502,2362,2,\"Усилители О'Нила;\");(-100,2362,4,\"Базовые знания;\");"
                             "(0,-1,0,\"Знать 1;\");(1,-1,1,\"Знать 2;\");(2,-1,2,\"Знать 3;\");(3,-1,3,\"Знать 4;\");"
                             "(0,-4,0,\"Опыт 1;\")"));
}

// Follows the programme's content into the tables built from it. Themes, stored attestation rows
// and self-study rows share one source table and are told apart by oid: a theme's id, -1, or null.
TEST_F(CurriculumCoursePrint, TheContentTablesHoldThemesAttestationRowsHoursAndControlPages)
{
    TxpCurriculumCourseEditForm *f = open(2350);
    ASSERT_TRUE(f);
    TxpMemParamManager params, texts;
    f->PreparePrint(params, texts);
    // Content rows keep their hours; after the totals every row of a term
    // takes the term's self-study hours of the plan.
    EXPECT_EQ(rows(QStringLiteral("\"order\", oid, tema, hours_total_lect, hours_total_no_session, description, lecturing, seminar, "
                                  "test, interm_test, independent_work, tlid, name, id_curr_detail, id_curriculum_course_details"),
                   QStringLiteral("tmp_tema WHERE \"order\" IN (1, 2, 18) OR oid < 0"), QStringLiteral("\"order\"")),
              QStringLiteral("(1,2401,\"Тема 1\",4,4,\"Описание 1\",2,2,,,20,2351,\"Семестр 1\",23511,23601);"
                             "(2,2402,\"Тема 2\",0,0,\"Описание 2\",2,2,,,20,2351,\"Семестр 1\",23511,23602);"
                             "(18,2418,\"Тема 18\",0,0,\"Описание 18\",2,2,,,12,2352,\"Семестр 2\",23511,23618);"
                             "(1000001,-1,1,2,2,,,,5,2,20,2351,\"Семестр 1\",23511,-1000001);"
                             "(1000003,-3,3,0,0,,,,4,,12,2352,\"Семестр 2\",23511,-2000003)"));
    // 18 themes plus the test and the exam. The self-study rows 23620 and 23622 give no line of
    // their own; their hours 20 and 12 are seen in the rows of their terms.
    EXPECT_EQ(scalarOnForm(QStringLiteral("select count(*) from tmp_tema")), QStringLiteral("20"));
    // Two lesson kinds for each of the 18 content rows and the two attestation rows.
    EXPECT_EQ(rows(QStringLiteral("id_curriculum_course_details, typename, sorting, hours, hours_total"),
                   QStringLiteral("tmp_tema_hours WHERE id_curriculum_course_details IN (23601, 23602, -1000001)"),
                   QStringLiteral("id_curriculum_course_details, sorting")),
              QStringLiteral("(-1000001,Лекция,1,,);(-1000001,Семинар,2,,);(23601,Лекция,1,2,4);(23601,Семинар,2,2,4);"
                             "(23602,Лекция,1,,);(23602,Семинар,2,,)"));
    EXPECT_EQ(scalarOnForm(QStringLiteral("select count(*) from tmp_tema_hours")), QStringLiteral("40"));
    // The index is put before the title unless the title already starts with it: "19. Антенны"
    // stays as it is, while the next one becomes "20 Фазированные решётки". The row with oid -2
    // shows 2 as its title, and the one with oid 0 is left out.
    EXPECT_EQ(table(QStringLiteral("tmp_homework_tema"), QStringLiteral("\"order\"")),
              QStringLiteral("(1,2419,\"19. Антенны\");(2,2420,\"20 Фазированные решётки\");(3,-2,2)"));
    // Empty although the programme has control rows; those are expected in tmp_theme_controll,
    // checked next.
    EXPECT_EQ(table(QStringLiteral("tmp_tema_control"), QStringLiteral("tema_num")), QStringLiteral("<none>"));
    // 17 lines a page; the title index stands for the theme unless empty.
    EXPECT_EQ(rows(QStringLiteral("num, page, title, shortname, hours"), QStringLiteral("tmp_theme_controll WHERE num IN (1, 2, 17, 18)"),
                   QStringLiteral("num")),
              QStringLiteral("(1,1,1.,КР,2);(2,1,2.,,);(17,1,17.,,);(18,2,\"Тема 18\",З,1)"));
    // Eleven fixed kinds, although the test data enters just two lesson kinds. The numbers are the
    // lesson_type values used by the control rows.
    EXPECT_EQ(table(QStringLiteral("tmp_short_lessontypes"), QStringLiteral("lesson_type")),
              QStringLiteral("(1,Л,Лекция);(2,С,Семинар);(3,ЛР,\"Лаб. работа\");(4,Пр,Практика);(5,ГУ,\"Груп. упр.\");"
                             "(6,ГЗ,\"Груп. зан.\");(7,ТЗ,\"Тактич. зан.\");(8,ВИ,\"Воен. игры\");(9,КР,\"Контр. раб.\");"
                             "(10,Кур,\"Курсов. раб.\");(11,З,Зачёт)"));
    // The stored test row comes with its own values, 5 hours and 3 of self-study, and its
    // intermediate hours stay null here, unlike in tmp_tema. The exam has no stored row, so all
    // but its kind is null.
    EXPECT_EQ(table(QStringLiteral("tmp_exams"), QStringLiteral("exam_type")), QStringLiteral("(23621,5,,3,1);(,,,,3)"));
    // Each term has a line for questions (0) and one for tasks (1), even when there is nothing to
    // list: term 1 has just a question and term 2 just a task, and the other two lines have a null
    // number and an empty text.
    EXPECT_EQ(table(QStringLiteral("tmp_questions"), QStringLiteral("tl_number, razdel")),
              QStringLiteral("(1,\"Семестр 1\",0,1,\"1. Принцип радиолокации\",q1.pdf);(1,\"Семестр 1\",1,,\"\",\"\");"
                             "(2,\"Семестр 2\",0,,\"\",\"\");(2,\"Семестр 2\",1,1,\"1. Рассчитать дальность\",\"\")"));
}

TEST_F(CurriculumCoursePrint, TheOtherTablesListTheProgrammesLinksAndItsMethodicalFiles)
{
    TxpCurriculumCourseEditForm *f = open(2350);
    ASSERT_TRUE(f);
    TxpMemParamManager params, texts;
    f->PreparePrint(params, texts);
    // Электроника is required in both curricula, once with mode null and once with 0, and is
    // listed a single time. Химия has mode 2 and is left out.
    EXPECT_EQ(table(QStringLiteral("tmp_dep_courses"), QStringLiteral("dep_course")), QStringLiteral("(\"Б1.О.22 Электроника\")"));
    EXPECT_EQ(rows(QStringLiteral("id_curriculum_course, title"), QStringLiteral("tmp_cc"), QStringLiteral("1")),
              QStringLiteral("(2350,\"РПД Радиолокация\")"));
    // Just the main detail is expected; 23521, which the programme serves through its list of
    // further details, is absent.
    EXPECT_EQ(rows(QStringLiteral("id_curr_detail, with_lecturer"), QStringLiteral("tmp_cd"), QStringLiteral("1")), QStringLiteral("(23511,50)"));
    // The second grade belongs to another preparation structure and must not show up.
    EXPECT_EQ(table(QStringLiteral("tmp_grades"), QStringLiteral("text")), QStringLiteral("(отлично,тек,пром,итог)"));
    // The texts are still untrimmed here. Indicator 2394 belongs to a competence the programme
    // does not have and is missing. The sort text "ОПК-1 ОПК-1.1" places an indicator directly
    // after its competence. Of the three linked disciplines one is the programme's own and Химия
    // has no detail in either curriculum, so Электроника remains.
    EXPECT_EQ(table(QStringLiteral("tmp_competence_1"), QStringLiteral("sort")),
              QStringLiteral("(2391,ОПК-1,\" Знает основы \",\"\",,Опыт,Р1,ОПК-1,Электроника);"
                             "(2391,ОПК-1.1,\"Знает индикатор\",Умеет,,,Р2,\"ОПК-1 ОПК-1.1\",Электроника)"));
    // Here the texts are trimmed and an empty one has become null. The last column joins those
    // that are left with line breaks, which replace() turns into "/" to keep the expected text on
    // one line.
    EXPECT_EQ(rows(QStringLiteral("compet_code, know, be_able, experience, have, replace(competences, chr(10), '/')"),
                   QStringLiteral("tmp_competence"), QStringLiteral("sort")),
              QStringLiteral("(ОПК-1,\"Знает основы\",,Опыт,,\"Знает основы/Опыт\");"
                             "(ОПК-1.1,\"Знает индикатор\",Умеет,,,\"Знает индикатор/Умеет\")"));
    EXPECT_EQ(table(QStringLiteral("tmp_books"), QStringLiteral("part")),
              QStringLiteral("(1,1,Основная,1,\"Основы радиолокации. Учебник\",http://lib.local/1,Учебники);"
                             "(4,1,\"Интернет ресурс\",3,ЭБС,https://elib.local,)"));
    // A room may be given by its number, by a room type or by a free name; each of the three ways
    // must yield a line.
    EXPECT_EQ(table(QStringLiteral("tmp_rooms"), QStringLiteral("room")),
              QStringLiteral("(\"Ауд. 101\");(\"Лекционная аудитория\");(Полигон)"));
    // The name from the list of material values wins over the one stored with the row, so "старое
    // имя" does not appear.
    EXPECT_EQ(table(QStringLiteral("tmp_equipment"), QStringLiteral("equipment")),
              QStringLiteral("(\"Макет РЛС\");(\"Осциллограф С1-65\")"));
    EXPECT_EQ(table(QStringLiteral("tmp_report_files"), QStringLiteral("filename")), QStringLiteral("<none>"));

    // The methodical files of the programme (a folder only this test fills).
    m_form->CloseWithoutQuestion = true;
    m_form->close();
    // Lets go of the first form before open() overwrites both members.
    m_ref = {};
    put(QStringLiteral("curriculum-course\\2360\\methodical\\Методичка.docx"));
    f = open(2360);
    ASSERT_TRUE(f);
    f->PreparePrint(params, texts);
    // The stored path has single backslashes; PostgreSQL doubles them in row text, and the C++
    // literal doubles them once more.
    EXPECT_EQ(table(QStringLiteral("tmp_report_files"), QStringLiteral("filename")),
              QStringLiteral("(0,\"curriculum-course\\\\2360\\\\methodical\\\\\",Методичка.docx)"));
}

// Checks the complete list of variables and their values for a programme with author, editor,
// approver and signer that belongs to two curricula, so the expected values also show how the two
// are merged.
TEST_F(CurriculumCoursePrint, TheVariablesOfAnApprovedAndSignedProgramme)
{
    // Set before printing, because these two names come back as GOU_Name and Dep_Name.
    xpApp().GOUName = QStringLiteral("Военная академия связи");
    xpApp().DepName = QStringLiteral("Учебный отдел");
    TxpCurriculumCourseEditForm *f = open(2350);
    ASSERT_TRUE(f);
    f->cbConfirm->setChecked(true);
    f->cbSign->setChecked(true);
    f->cbRepeatHeaderTable_III_2->setChecked(true);
    // The approving person has no name: the box's text stands in.
    const QString approverBox = f->cbApprove->DisplayText();
    // Without this check the later comparison of Approval_FIO could pass with two empty texts.
    ASSERT_FALSE(approverBox.isEmpty());
    TxpMemParamManager params, texts;
    f->PreparePrint(params, texts);
    EXPECT_EQ(texts.Count(), 0);
    // Compares names and order together. The approval and signer variables are present because
    // both boxes are ticked; the next test covers their absence.
    EXPECT_EQ(names(params),
              QStringList({"Hours", "Labour", "discipline", "milprof", "milspec", "prof", "spec", "avtor", "editor", "confirm", "cathedra",
                           "protocol", "protocol_date", "Level", "trainingDirection", "spec1", "years", "semesters", "UserName",
                           "GOU_Name", "Dep_Name", "Year", "Approved", "Signed", "Approval_FIO", "Approval_Post", "Approval_Rank",
                           "Approval_Date", "Signer_FIO", "Signer_Post", "HoursLecturing", "HoursPersonalWork",
                           "RepeatHeaderTableIII2"}));
    const auto v = [&](const char *Name) { return params.GetParam(QString::fromLatin1(Name)); };
    // (110 + 90) / 2 hours, (3 + 2.5) / 2 credits over the two curricula.
    EXPECT_EQ(v("Hours"), QVariant(100));
    EXPECT_EQ(v("Labour"), QVariant(2.75));
    const struct
    {
        const char *Name;
        const char *Value;
    } textCases[] = {
        {"discipline", "Б1.О.21 Радиолокационные системы"},
        {"milprof", "Ремонт РЛС, Эксплуатация РЛС"},
        {"milspec", "Радиолокационные станции, Ремонт станций"},
        {"prof", "11.05.01 Радиоэлектронные системы, 11.05.02 Специальные радиотехнические системы"},
        {"spec", "Инженер"},
        // The author has no personal file: the box's text.
        {"avtor", "Сидоров Олег Ильич"},
        {"editor", "Иванов Пётр Сергеевич, к.т.н., полковник, п-к, Доцент кафедры"},
        {"confirm", ", , без звания, , Начальник кафедры"},
        {"cathedra", "Кафедра радиолокации"},
        {"protocol", "7"},
        {"protocol_date", "«20» мая 2024г."},
        {"Level", "1"},
        {"spec1", "Радиолокация"},
        {"years", "1"},
        {"semesters", "1, 2"},
        {"GOU_Name", "Военная академия связи"},
        {"Dep_Name", "Учебный отдел"},
        {"Approval_Post", "Начальник кафедры"},
        {"Approval_Rank", ""},
        {"Approval_Date", "«15» июня 2024г."},
        {"Signer_FIO", "П.С. Иванов"},
        {"Signer_Post", "Доцент кафедры"},
        // 18 content rows of 4 classroom hours, tests of 5 and 4 hours; 50 with a teacher.
        {"HoursLecturing", "81 (50)"},
    };
    // Compared as text, since the variables may hold different types. Values that differ between
    // the curricula are joined in sorted order, and the shared "Инженер" is given once. The
    // approver's missing parts leave their commas in place.
    for (const auto &c : textCases)
        EXPECT_EQ(v(c.Name).toString(), QString::fromUtf8(c.Value)) << c.Name;
    EXPECT_EQ(v("Approval_FIO").toString(), approverBox);
    EXPECT_EQ(v("trainingDirection").toString(), f->lblTrainingDirection->text());
    EXPECT_EQ(v("Year"), QVariant(xp::today().year()));
    // The 100 hours in all less the 50 with a teacher.
    EXPECT_EQ(v("HoursPersonalWork"), QVariant(50));
    // The type is checked as well, because toBool() would also accept a non-empty string such as
    // "true".
    for (const char *flag : {"Approved", "Signed", "RepeatHeaderTableIII2"}) {
        EXPECT_EQ(v(flag).typeId(), QMetaType::Bool) << flag;
        EXPECT_TRUE(v(flag).toBool()) << flag;
    }
}

// Two programmes on the same detail, hence the same hours and labour in both passes. They differ
// in content and in whether the approval box is ticked.
TEST_F(CurriculumCoursePrint, WithoutTickedBoxesOrHoursWithATeacherTheApprovalIsLeftOut)
{
    const struct
    {
        qint32 Key;
        bool Tick;
        const char *Years;
        const char *Lecturing;
    } cases[] = {
        // Old standard of the second level: hours are the credits, and so is the labour.
        {2360, false, "1", "6 ()"},
        // Ticked without an approving person; no content at all.
        {2370, true, "_____", " ()"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        TxpCurriculumCourseEditForm *f = open(c.Key);
        ASSERT_TRUE(f);
        // For 2370 the box is ticked but no approving person is stored, so Approved must still be
        // false.
        f->cbConfirm->setChecked(c.Tick);
        // 2370 does have a signing person; with the box unticked the signer's variables must
        // nevertheless stay away.
        f->cbSign->setChecked(false);
        TxpMemParamManager params, texts;
        f->PreparePrint(params, texts);
        const QStringList n = names(params);
        for (const char *absent : {"Approval_FIO", "Approval_Post", "Approval_Rank", "Approval_Date", "Signer_FIO", "Signer_Post"})
            EXPECT_FALSE(n.contains(QString::fromLatin1(absent))) << absent;
        EXPECT_EQ(params.GetParam(QStringLiteral("Approved")), QVariant(false));
        EXPECT_EQ(params.GetParam(QStringLiteral("Signed")), QVariant(false));
        EXPECT_EQ(params.GetParam(QStringLiteral("RepeatHeaderTableIII2")), QVariant(false));
        EXPECT_EQ(params.GetParam(QStringLiteral("Hours")), QVariant(4));
        EXPECT_EQ(params.GetParam(QStringLiteral("Labour")), QVariant(4));
        // No hours with a teacher are stored, so nothing is taken off the 4.
        EXPECT_EQ(params.GetParam(QStringLiteral("HoursPersonalWork")), QVariant(4));
        // Programme 2360 has one theme with 4 and 2 hours, which makes 6. Missing numbers leave an
        // empty place and the brackets remain.
        EXPECT_EQ(params.GetParam(QStringLiteral("HoursLecturing")).toString(), QString::fromUtf8(c.Lecturing));
        EXPECT_EQ(params.GetParam(QStringLiteral("years")).toString(), QString::fromUtf8(c.Years));
        // Uses the expected years again: the one theme lies in year 1 and term 1, and without
        // content both are printed as a blank to fill in by hand.
        EXPECT_EQ(params.GetParam(QStringLiteral("semesters")).toString(), QString::fromUtf8(c.Years));
        // The specialization stored with the profession is preferred to that of the education
        // direction, "Сборка". In the test above it is null, and the direction's value is printed
        // instead.
        EXPECT_EQ(params.GetParam(QStringLiteral("spec1")).toString(), QStringLiteral("Монтаж блоков"));
        m_form->CloseWithoutQuestion = true;
        m_form->close();
        m_ref = {};
        // Destroys the form before the next pass opens another one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Goes the user's way through the button, where the other tests call PreparePrint themselves.
TEST_F(CurriculumCoursePrint, ThePrintButtonRunsTheReportAndPrintingTwiceGivesTheSameTables)
{
    QList<xp::TReportRequest> printed;
    QStringList shownNames;
    QString tablesAtFirst;
    // Receives the report request in place of a real printout. The request carries its parameter
    // lists as pointers, so their content is copied inside the callback, while they are sure to
    // exist; later checks read just its name and part. The lists captured by reference are
    // declared earlier and so outlive the shell.
    xp::testing::TestModuleShell shell(nullptr, [&](const xp::TReportRequest &r) {
        printed << r;
        if (r.Params)
            shownNames << names(*r.Params).join(u',');
        if (r.TextParams)
            shownNames << QString::number(r.TextParams->Count());
    });
    TxpCurriculumCourseEditForm *f = open(2350);
    ASSERT_TRUE(f);
    f->PrintButton->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].Name, QStringLiteral("Рабочая программа учебной дисциплины"));
    EXPECT_EQ(printed[0].Part, 0);
    // Two entries mean that both parameter lists were passed. The check also guards the index
    // accesses that follow.
    ASSERT_EQ(shownNames.size(), 2);
    EXPECT_TRUE(shownNames[0].startsWith(QStringLiteral("Hours,Labour,discipline,"))) << shownNames[0].toStdString();
    EXPECT_EQ(shownNames[1], QStringLiteral("0"));
    tablesAtFirst = snapshot();
    // Works because tmp_cc comes right after tmp_dep_courses in the snapshot: an empty
    // tmp_dep_courses would produce exactly this piece of text.
    EXPECT_FALSE(tablesAtFirst.contains(QStringLiteral("=<none>\ntmp_cc"))) << "tmp_dep_courses is filled";
    // The second print meets the temporary tables of the first in the same session. They must be
    // rebuilt or emptied; rows added to the old ones would change the snapshot.
    f->PrintButton->click();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(snapshot(), tablesAtFirst);
    EXPECT_EQ(scalarOnForm(QStringLiteral("select count(*) from tmp_exams")), QStringLiteral("2"));
}

// Runs the SQL of the stored report against the tables just filled, so a renamed table or column
// on either side is noticed here.
TEST_F(CurriculumCoursePrint, TheStoredReportsQueriesReadThePrintTables)
{
    TxpCurriculumCourseEditForm *f = open(2350);
    ASSERT_TRUE(f);
    TxpMemParamManager params, texts;
    f->PreparePrint(params, texts);
    // Sorted by name so that the list of counts has a fixed order.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "select q.name, q.sql from xp_report_query q join xp_report r on r.xp_rpt_id = q.xp_rpt_id "
        "where r.name = 'Рабочая программа учебной дисциплины' order by q.name"));
    QStringList counts;
    QString themes;
    for (; !q->Eof(); q->Next()) {
        if (q->FieldByName(QStringLiteral("name"))->AsString() == QStringLiteral("Themes"))
            themes = q->FieldByName(QStringLiteral("sql"))->AsString();
        // Each query is wrapped as a subselect, so its text must be a plain select that can stand
        // in brackets and needs no parameters.
        counts << q->FieldByName(QStringLiteral("name"))->AsString() + u'=' +
                      scalarOnForm(QStringLiteral("select count(*) from (") + q->FieldByName(QStringLiteral("sql"))->AsString() +
                                   QStringLiteral(") s"));
    }
    // 18 themes and two attestation rows, two competence rows, two books,
    // three rooms and two pieces of equipment.
    EXPECT_EQ(counts, QStringList({"Base=5", "Books=2", "Competences=2", "Themes=20"}));
    // The attestation rows print as the kind of control, in term order.
    EXPECT_EQ(scalarOnForm(QStringLiteral("select string_agg(term || ':' || theme, ',') from (") + themes +
                           QStringLiteral(") s where theme not like 'Тема%'")),
              QStringLiteral("Семестр 1:Зачёт,Семестр 2:Экзамен"));
}

} // namespace
