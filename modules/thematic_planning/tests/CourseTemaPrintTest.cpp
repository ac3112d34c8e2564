// The print of a thematic plan: the signing dialog's options and answer,
// the eight tables of the connection and the report run.

#include "ModuleTest.h"
#include "QStringPrintTo.h"
#include "TestModuleShell.h"

#include "CourseTemaEditFormUnit.h"
#include "Field.h"
#include "ModuleContract.h"
#include "qdm_data_components.h"
#include "report_frames/xpSignaturesForms.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"

namespace {

// A "3+" programme of education level 1 with terms 3 and 4 (hours with the
// teacher, self-study and session of term 3), its lecture and practical
// kinds, an examination row in term 3, and a plan of three lessons.
const char *const PrintFixture = R"(
INSERT INTO eventtools (typeid, alias, typename, lessontype) VALUES
  (51, 'Л', 'Лекция', 1), (45, 'ПЗ', 'Практическое занятие', 2)
  ON CONFLICT (typeid) DO UPDATE SET typename = EXCLUDED.typename;
INSERT INTO eventtools_exams (eeid, typename) VALUES (-1, 'Экзамен') ON CONFLICT (eeid) DO UPDATE SET typename = EXCLUDED.typename;
INSERT INTO xp_report (name) VALUES ('Тематические планы');
INSERT INTO meta_course (id, name) VALUES (98851, 'Тактика');
INSERT INTO courses (cid, title, meta_course) VALUES (98801, 'Общая тактика', 98851);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES (98811, 'Кафедра тактики', 'КТ');
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (98861, 1, 'Специалитет');
INSERT INTO training_directions (training_direct_id, training_direct, specialization) VALUES
  (98865, '56.05.04 Управление подразделениями', 'Мотострелковые войска');
INSERT INTO edu_direction (edu_direct_id, program_level, name, "Gen_GOS", training_direct_id) VALUES (98862, 98861, 'Тактика', '3+', 98865);
INSERT INTO militaryprofession (mpid, name, specialization, edu_direct_id) VALUES (98863, 'Командир взвода', 'мотострелковый', 98862);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (98864, 98863, 'ФГОС 3+');
INSERT INTO program_lesson_classes (ps_id, lesson_class, sorting) VALUES (98861, 51, 1), (98861, 45, 2);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, intensity_unit_hrs) VALUES (98821, 'Учебный план 2026', 98864, 36);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (98871, 98821, 98801);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, version) VALUES (98881, 'РП по тактике', 98871, 2);
INSERT INTO termslist (tlid, name, sorting, number) VALUES (98891, 'Семестр 3', 3, '3'), (98892, 'Семестр 4', 4, '4');
INSERT INTO study_by_terms (id_curr_detail, tlid, trim_time, tt_type, cathedra) VALUES
  (98871, 98891, 40, 't', NULL), (98871, 98891, 20, 's', NULL), (98871, 98891, 99, 't', 98811),
  (98871, 98892, 1, 'i', NULL);
INSERT INTO organizations (oid, cid, title_index, title) VALUES (98901, 98801, '1', 'Оборона');
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid, "order", test, interm_test)
  VALUES (98911, 98881, 98891, 98901, 1, 2, NULL), (98912, 98881, 98891, -1, 2, 2, 3), (98913, 98881, 98892, 98901, 1, NULL, NULL);
INSERT INTO umk_links (id, description, razdel) VALUES (98941, 'Боевой устав', 'Нормативные'), (98942, 'Тактика', 'Учебники');
INSERT INTO curriculum_course_books (id_curriculum_course, bookid, part, num) VALUES (98881, 98942, 1, 7), (98881, 98941, 1, 3);
INSERT INTO course_tema_plan (id, cid, id_curriculum_course, name, status, ver, is_single_number, methodical, literature,
  extra_literature, official_edition) VALUES
  (98951, 98801, 98881, 'ТП по тактике', 2, 2, false, '  Занятия на поле  ', 'Устав. ', 'Учебник. ', 'Приказ ');
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, tema, eventtool, hours, num, cid,
  print_books, print_books2, books, additional_books, homework, hw_hours) VALUES
  (98961, 98951, 98911, 'Оборона взвода', 51, 4, 5, 98811, true, false, 'Устав, гл. 2', 'Учебник', 'Конспект', 1),
  (98962, 98951, 98911, 'Оборона роты', 45, 2, 7, 98811, false, false, 'Устав', 'Учебник', 'Схема', 2),
  (98963, 98951, 98912, NULL, NULL, 3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (98964, 98951, 98913, 'Наступление', 51, 2, 9, 98811, NULL, NULL, NULL, NULL, NULL, NULL);
)";

// Runs PrintThematicPlan without its real signing dialog or a real report. A factory supplies the
// dialog's answer, the module shell catches the report request, and the prepared tables are read
// back over the connection that holds them.
class CourseTemaPrint : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PrintFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Returns in the report as the UserName parameter.
        xpApp().GetUserInfo()->FullName = QStringLiteral("Петров Иван Сергеевич");
        // The replacement captures the fixture itself, so it must be removed before the fixture is
        // gone; TearDown does that. It notes what the dialog was offered and answers at once.
        SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), [this](TSigningDialogRun &r) {
            m_dialog = r.ReportName;
            // The list of commands is optional, so the pointer is tested first. A command without
            // text is stored as its bare code, for example "101", because trimming removes the
            // blank left behind the number.
            if (r.Commands)
                for (const TActiveCommand &c : *r.Commands)
                    m_commands << QStringLiteral("%1 %2").arg(c.Code).arg(c.Text).trimmed();
            // The parameter set here must come out first among the parameters of the report, which
            // shows that the dialog's answer is carried into the request.
            r.Params->SetParam(QStringLiteral("UCheked_UniversalOneIsChecked"), QStringLiteral("1"));
            // Read at the moment of the call, so a test can still switch to a refusal after SetUp
            // has run.
            return m_confirm;
        });
    }
    void TearDown() override
    {
        SetSigningDialogFactory(QStringLiteral("TUniversalSignaturesForm"), nullptr);
        ModuleTest::TearDown();
    }
    // The report tables are temporary, and PostgreSQL shows such a table to the session that
    // created it and to no other. They are therefore read through the data module's own
    // connection.
    QString connectionScalar(const QString &Sql)
    {
        QString v;
        dm().GetStringFromSQL(v, Sql);
        return v;
    }
    // True stands for a confirmed dialog. The test of a cancelled one sets it to false before
    // printing.
    bool m_confirm = true;
    QString m_dialog;
    QStringList m_commands;
};

// The dialog comes before any work: after a refusal there must be neither a report request nor a
// temporary table.
TEST_F(CourseTemaPrint, ACancelledSigningDialogMakesNoTable)
{
    QList<xp::TReportRequest> runs;
    xp::testing::TestModuleShell shell(nullptr, [&runs](const xp::TReportRequest &r) { runs << r; });
    m_confirm = false;
    PrintThematicPlan(98951, 0, false, false);
    EXPECT_EQ(m_dialog, QStringLiteral("Тематические планы"));
    EXPECT_EQ(m_commands, (QStringList{QStringLiteral("101"), QStringLiteral("201 Скрыть слова \"Занятие №\""),
                                       QStringLiteral("102"), QStringLiteral("202 Исключить нумерацию видов занятий")}));
    EXPECT_TRUE(runs.isEmpty());
    // Asks the catalogue instead of the tables, because selecting from a table that does not exist
    // would be an error and not a zero. The persistence mark 't' limits the count to temporary
    // tables.
    EXPECT_EQ(connectionScalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname IN ('tmp_report_terms_hours', "
                                              "'tmp_plan_detail', 'tmp_plan_books') AND relpersistence = 't'")),
              QStringLiteral("0"));
}

// Prints the whole plan once and compares the request and the prepared tables with figures that
// can be worked out from PrintFixture.
TEST_F(CourseTemaPrint, TheTablesAndTheParametersOfTheReport)
{
    QStringList first, second;
    QString name;
    // Both parameter lists are turned into strings inside the callback, so nothing depends on the
    // request's pointers once it has returned. The order of the entries is part of the check.
    xp::testing::TestModuleShell shell(nullptr, [&](const xp::TReportRequest &r) {
        name = r.Name;
        for (int i = 0; i < r.Params->Count(); ++i)
            first << r.Params->Name(i) + u'=' + r.Params->Value(i).toString();
        ASSERT_TRUE(r.TextParams);
        for (int i = 0; i < r.TextParams->Count(); ++i)
            second << r.TextParams->Name(i) + u'=' + r.TextParams->Value(i).toString();
    });
    // The 0 in place of a term takes in both terms of the programme, as the rows for III and IV
    // below show.
    PrintThematicPlan(98951, 0, true, true);
    EXPECT_EQ(name, QStringLiteral("Тематические планы"));
    // The methodical text is stored with blanks on both sides and must arrive trimmed.
    EXPECT_EQ(first, (QStringList{QStringLiteral("UCheked_UniversalOneIsChecked=1"),
                                  QStringLiteral("FGOS=56.05.04 Управление подразделениями"),
                                  QStringLiteral("FGOS_spec=Мотострелковые войска"), QStringLiteral("Predmet=Тактика"),
                                  QStringLiteral("MilProf=Командир взвода"), QStringLiteral("MilProf_spec=мотострелковый"),
                                  QStringLiteral("methodical=Занятия на поле"), QStringLiteral("is_single_number=false"),
                                  QStringLiteral("UserName=Петров Иван Сергеевич"), QStringLiteral("HW=false"),
                                  QStringLiteral("Cathedra=true")}));
    // Three columns of the plan are joined as they are stored. The blanks that end the first two
    // separate the parts, and the one after the last part is gone.
    EXPECT_EQ(second, QStringList{QStringLiteral("literature=Устав. Учебник. Приказ")});
    // Term 3 in Roman numerals; the "3+" plan hours less the rows' test hours;
    // the lesson hours with the term-time attestation.
    EXPECT_EQ(connectionScalar(QStringLiteral(
                  "SELECT string_agg(concat_ws(':', number, number_int, totalplan_t, totalfact, personaltime_s, nameexam, "
                  "hoursexam), ' ' ORDER BY number_int) FROM tmp_report_terms_hours")),
              QStringLiteral("III:3:38:12:20:Экзамен:3 IV:4:2:0"));
    // Each kind of lesson of the programme gets a row in each term, even without lessons: term 4
    // has no practical lesson and still shows 0. Lesson 98963 has no kind and adds to none of
    // these sums.
    EXPECT_EQ(connectionScalar(QStringLiteral("SELECT string_agg(typename || ':' || number_int || ':' || hours, ' ' "
                                              "ORDER BY number_int, sorting) FROM tmp_report_terms_events")),
              QStringLiteral("Лекция:3:4 Практическое занятие:3:2 Лекция:4:2 Практическое занятие:4:0"));
    // Lesson 98961 has 4 hours from number 5 and is printed as "5,6", while the 2 hours of 98962
    // take the single number 7. Homework starts with the books just where print_books is true, so
    // 98962 shows its own text alone. Row 98963 stands for the examination and takes its name.
    // concat_ws leaves out NULLs, so the rows differ in their number of fields.
    EXPECT_EQ(connectionScalar(QStringLiteral("SELECT string_agg(concat_ws('|', id, lt_num, homework, tema, lesson_type, cathedra), "
                                              "' ; ' ORDER BY id) FROM tmp_plan_detail")),
              QStringLiteral("98961|5,6|Устав, гл. 2, Конспект|Оборона взвода|КТ ; 98962|7|Схема|Оборона роты|КТ ; "
                             "98963||Экзамен|-1 ; 98964|9||Наступление|КТ"));
    // Row 98911 adds up its two lessons: homework 1 + 2 = 3, hours 4 + 2 = 6. The other two have
    // no homework hours, and concat_ws drops the NULL, which leaves just the hours.
    EXPECT_EQ(connectionScalar(QStringLiteral("SELECT string_agg(concat_ws(':', id_curriculum_course_details, hw_total, "
                                              "hours_total), ' ' ORDER BY id_curriculum_course_details) FROM tmp_tema_totals")),
              QStringLiteral("98911:3:6 98912:3 98913:2"));
    // Term 3 shows the 40 hours of the row without a cathedra; the 99 hours tied to one are not
    // added. Term 4 is planned as 1 unit, and with intensity_unit_hrs 36 that gives 36. The
    // coalesce matters because joining a NULL with || would make the whole row vanish from the
    // aggregate.
    EXPECT_EQ(connectionScalar(QStringLiteral("SELECT string_agg(tlid || ':' || term_hours || ':' || coalesce(term_hw_hours, 0), ' ' "
                                              "ORDER BY tlid) FROM tmp_term_totals")),
              QStringLiteral("98891:40:3 98892:36:0"));
    // The books are stored with numbers 7 and 3 and come out numbered afresh as 1 and 2, the one
    // stored as 3 first.
    EXPECT_EQ(connectionScalar(QStringLiteral("SELECT string_agg(part || ':' || num || ':' || description, ' ' ORDER BY num) "
                                              "FROM tmp_plan_books")),
              QStringLiteral("1:1:Боевой устав 1:2:Тактика"));
}

// Repeats the print for one term of a plan with is_single_number switched on.
TEST_F(CourseTemaPrint, OneTermAndASingleNumber)
{
    xp::testing::TestModuleShell shell(nullptr, [](const xp::TReportRequest &) {});
    // Changed before printing, since the tables are filled during the print.
    const QString error = db().errorOf(QStringLiteral("UPDATE course_tema_plan SET is_single_number = true WHERE id = 98951"));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // 98892 is term 4, so term 3 and its three lessons must be absent from the tables.
    PrintThematicPlan(98951, 98892, false, false);
    EXPECT_EQ(connectionScalar(QStringLiteral("SELECT string_agg(number, ' ') FROM tmp_report_terms_hours")), QStringLiteral("IV"));
    // One row is expected, so the aggregate needs no order. A lesson of term 3 with a number would
    // appear beside 98964.
    EXPECT_EQ(connectionScalar(QStringLiteral("SELECT string_agg(id || ':' || lt_num, ' ') FROM tmp_plan_detail")),
              QStringLiteral("98964:9"));
}

} // namespace
