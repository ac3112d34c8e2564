// The institution summary's data: the statements, the figures in the
// frame's table form, the QR text, the progress window and the print of the
// stored template after the report centre's own preparation.
#include "ModuleTest.h"

#include "BuiltinReports.h"
#include "DMReportUnit.h"
#include "PreparedReport.h"
#include "InstitutionSummary.h"
#include "ReportBridge.h"
#include "ReportRun.h"
#include "StatementRecorder.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "report_frames/rptFrameUnit.h"
#include "report_frames/rptStructUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QSet>

#include <set>

namespace {

// The cathedra with neither descendants nor staff, and the one with both.
constexpr int EmptyCathedra = 9712 | 536870912;
// The division id of a cathedra is its own key with 536870912 added as a bit, so 9711 becomes
// 536880623. The rooms in the fixture carry the same form in div_id, while a faculty is addressed
// by its plain key, such as 9701.
constexpr int Cathedra = 9711 | 536870912;

QString param(const TxpMemParamManager &P, const char *Name)
{
    const int i = P.IndexOf(QLatin1String(Name));
    return i < 0 ? QStringLiteral("<none>") : P.Value(i).toString();
}

// The fixture holds one small institution, inserted once for the suite, and helpers that run the
// preparation and read back its temporary tables, parameters and QR text.
class InstitutionSummary : public xp::testing::ModuleTest
{
protected:
    // Runs once before the first test of the suite, so the tests share these rows. A test that
    // changes the schema or a shared table has to put it back itself.
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        // Most of the counted kinds have a partner row that must be left out: a disbanded faculty,
        // a fictive cathedra, an inactive building, a closed programme, a dismissed teacher. The
        // figures expected below depend on these pairs, so a new row here can shift several of
        // them.
        const QString failed = db().errorOf(QStringLiteral(R"sql(
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES
  (9701, 'Факультет связи', 'ФС', 'Действующий'), (9702, 'Факультет радиотехники', 'ФР', 'Действующий'),
  (9703, 'Факультет береговой обороны', 'ФБО', 'Расформирован');
INSERT INTO cathedras (idcathedra, cathedra, faculty, state, fictive) VALUES
  (9711, 'Кафедра радиосвязи', 9701, 'Действующая', false), (9712, 'Кафедра антенн', 9702, 'Действующая', false),
  (9713, 'Кафедра условная', 9701, 'Действующая', true);
INSERT INTO training_facilites_objects (tfoid, short_title, full_title, isactive) VALUES
  (9721, 'Корпус 1', 'Учебный корпус № 1', 1), (9722, 'Корпус 2', 'Учебный корпус № 2', 0);
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (9731, 1, 'Специалитет'), (9732, 3, 'Повышение квалификации');
INSERT INTO edu_direction (edu_direct_id, name, program_level, dir_state, active) VALUES
  (9741, 'Радиосвязь', 9731, true, 1), (9742, 'Курсы связистов', 9732, true, 1), (9743, 'Закрытая программа', 9731, false, 1);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES (9751, 'РС', 'Радиосвязь', 9741);
INSERT INTO l_cath_milprof (l_cath_milprof, f_cathedras, f_militaryprofession) VALUES (9752, 9711, 9751);
INSERT INTO curriculum (idcurriculum, cname, confirm_date, close_date, status) VALUES
  (9761, 'УП Радиосвязь 2026', '2026-06-01', NULL, 1), (9762, 'УП черновик', NULL, NULL, 0);
INSERT INTO studyyears2curriculum (id, idcurriculum, syid) VALUES (9765, 9761, 9766);
INSERT INTO courses (cid, title) VALUES (9771, 'Основы радиосвязи');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (9767, 9761, 9771);
INSERT INTO study_by_terms (id, id_curr_detail) VALUES (9768, 9767);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (9501, '2026-2027', '2026-09-01', '2027-07-31'), (9502, '2030-2031', '2030-09-01', '2031-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES (9601, '1 семестр', '01.09.2026', '31.01.2027', 9501);
INSERT INTO groupname (gid, cid, name, owner_gid, idfaculty, idcathedra, f_militaryprofession, syid, foreigngroup, yeargraduation) VALUES
  (9801, -1, '311', 0, 9701, 9711, 9751, 9766, 0, 0), (9802, -1, 'И-31', 0, 9701, 9711, NULL, NULL, 1, 0);
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (9811, 'Абрамов', 'Иван', 'Петрович', 'abramov'), (9812, 'Белов', 'Олег', 'Игоревич', NULL),
  (9813, 'Волков', 'Пётр', 'Ильич', NULL), (9814, 'Нгуен', 'Ван', NULL, 'nguyen'), (9815, 'Тран', 'Минь', NULL, NULL),
  (9821, 'Громов', 'Сергей', 'Павлович', 'gromov'), (9822, 'Дёмин', 'Андрей', 'Юрьевич', NULL),
  (9823, 'Ершов', 'Виктор', 'Олегович', NULL);
INSERT INTO students (mid) VALUES (9811), (9812), (9813), (9814), (9815);
INSERT INTO groupuser (id, mid, gid, cid) VALUES
  (9831, 9811, 9801, -1), (9832, 9812, 9801, -1), (9833, 9813, 9801, -1), (9834, 9814, 9802, -1), (9835, 9815, 9802, -1);
INSERT INTO groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_to) VALUES
  (9841, 9811, -1, 7, '2026-09-01', 9801), (9842, 9813, -1, 7, '2025-09-01', 9801), (9843, 9813, -1, 4, '2026-07-01', 9801);
INSERT INTO teachers (pid, mid) VALUES (9821, 9821), (9822, 9822), (9823, 9823);
INSERT INTO xp_personal_file (mid, workstatus, category_stat, perstype, sex) VALUES
  (9811, NULL, NULL, NULL, 'М'), (9812, NULL, NULL, NULL, 'М'), (9814, NULL, NULL, NULL, 'М'), (9815, NULL, NULL, NULL, 'Ж'),
  (9821, 'Работает', 'Преподавательский состав', 'Гражданский персонал', 'М'),
  (9822, 'Работает', 'Руководящий состав', 'Гражданский персонал', 'М'),
  (9823, 'Уволен', 'Преподавательский состав', 'Гражданский персонал', 'М');
INSERT INTO cathedra_personnel (cpid, mid, cid, pos_overlay) VALUES (9824, 9821, 9711, false), (9825, 9822, 9711, false),
  (9826, 9823, 9711, false);
INSERT INTO rooms (rid, name, status, div_id) VALUES (9871, '101', 1, 9711 | 536870912), (9872, '102', 1, 9711 | 536870912);
INSERT INTO qdm_schedule_variants (sh_var_id, s_year_id) VALUES (9851, 9501);
INSERT INTO qdm_weeks (week_id, sh_var_id, wstart_date) VALUES (9852, 9851, '2026-11-02');
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, idcathedra) VALUES
  (9861, 9851, 1, 1, 9801, 9771, '{9821}', '{9871}', 9711), (9862, 9851, 2, 1, 9801, 9771, '{9821}', '{9871}', 9711),
  (9863, 9851, 3, 1, 9802, 9771, '{9821}', '{9871}', 9711);
INSERT INTO schedule_grades_values (valid, value, isgrade, absent_sign) VALUES (9891, '5', 1, 0), (9892, 'н', 0, 1);
INSERT INTO qdm_sh_grades (id_sh_grade, student_mid, sheid, week_id, grade) VALUES
  (9881, 9811, 9861, 9852, '5'), (9882, 9812, 9861, 9852, '4/5'), (9883, 9811, 9862, 9852, 'н');
INSERT INTO xp_login_register (xp_key, mid, login, dateenter, computername) VALUES
  (9901, 9821, 'gromov', current_date - 2 + time '09:00', 'PC1@10.0.0.5'),
  (9902, 9821, 'gromov', current_date - 1 + time '09:00', 'PC1@10.0.0.5'),
  (9903, 9811, 'abramov', current_date - 2 + time '10:00', 'PC2@10.0.0.6'),
  (9904, 9814, 'nguyen', current_date - 1 + time '11:00', 'PC3@10.0.0.7');
)sql"));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    void SetUp() override
    {
        ModuleTest::SetUp();
        // A fixed version text, which the tests find again in the parameter exeversion, in the
        // first line of the QR text and on the printed page.
        xpApp().AppVersion = QStringLiteral("1.1.97.3");
        // Replaces the real waiting: the length of each pause is noted instead, so the tests run
        // fast and can check the pauses.
        setReportSleeper([this](int Ms) { m_pauses << Ms; });
    }
    void TearDown() override
    {
        // The sleeper holds a pointer to this fixture, so it has to be removed before the object
        // is destroyed.
        setReportSleeper(nullptr);
        ModuleTest::TearDown();
    }

    // Rows of a query on the data service's session (where the temporary
    // tables live), the fields of a row joined by "|".
    QStringList rows(const QString &Sql)
    {
        QStringList out;
        std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(Sql);
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList fields;
            // A database null is written as "null", so that it can be told from an empty text in
            // the joined row.
            for (int i = 0; i < q->FieldCount(); ++i)
                fields << (q->Fields()[i]->IsNull() ? QStringLiteral("null") : q->Fields()[i]->AsString());
            out << fields.join(u'|');
        }
        return out;
    }
    // The value of the indicator with this frame code for the division.
    QString value(int Code, int Division = 0)
    {
        // Expects exactly one row for the code and division. Otherwise it returns the number of
        // rows as text, such as "<0 rows>", so a missing or doubled value shows itself in the
        // failed comparison.
        const QStringList r = rows(QStringLiteral("select value from tmp_struct_values where code=%1 and division=%2")
                                       .arg(Code)
                                       .arg(Division));
        return r.size() == 1 ? r.first() : QStringLiteral("<%1 rows>").arg(r.size());
    }
    // The period is set before the preparation because the names of two indicators end with it.
    TxpMemParamManager prepare(const TSummaryInputs &Inputs)
    {
        TxpMemParamManager p;
        p.SetParam(QStringLiteral("period"), QStringLiteral("1 семестр"));
        PrepareInstitutionSummaryReport(Inputs, p);
        return p;
    }
    // What the outside reader makes of "qr": the version line and the
    // figures unscrambled with the shared key.
    static QStringList readQr(const QString &Qr)
    {
        // The first line break parts the plain version from the hex digits. The digits are turned
        // back into bytes and combined by XOR with the key, which starts again whenever it is used
        // up. XOR undoes itself, so the same step that scrambled the text restores it.
        const qsizetype br = Qr.indexOf(QStringLiteral("\r\n"));
        if (br < 0)
            return {};
        const QByteArray bytes = QByteArray::fromHex(Qr.mid(br + 2).toLatin1());
        const QByteArray key(StructReportQrKey);
        QByteArray plain;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            plain += char(bytes.at(i) ^ key.at(i % key.size()));
        return {Qr.left(br), QString::fromUtf8(plain)};
    }
    // Inputs for the fixture's school year 9501. Without arguments they ask for the whole
    // institution, foreign learners included.
    static TSummaryInputs year(int Division = 0, bool ByStructure = false, bool ExcludeForeign = false)
    {
        TSummaryInputs in;
        in.SchoolYear = 9501;
        in.Division = Division;
        in.ByStructure = ByStructure;
        in.ExcludeForeign = ExcludeForeign;
        return in;
    }

    // Pause lengths in the order they were asked for. GoogleTest builds a new fixture object for
    // each test, so the list starts empty.
    QList<int> m_pauses;
};

// Finds an indicator by its text code, or gives nullptr. The tests below dereference the result
// directly, so they must pass codes that the table has.
const TSummaryIndicator *byTextCode(const char *TextCode)
{
    for (const TSummaryIndicator &i : SummaryIndicators())
        if (qstrcmp(i.TextCode, TextCode) == 0)
            return &i;
    return nullptr;
}

TEST(InstitutionSummaryTable, NamesVariantsAndFrameCodes)
{
    // The summary's own table: text code, name and the rows it is computed
    // for (I institution, D one division, S structure); the frame's code of
    // the same indicator.
    struct Row
    {
        const char *TextCode;
        int Code;
        const char16_t *Name;
        const char *Variants;
    };
    // The order of these rows is part of what is checked, since they are compared with the table
    // position by position. By variant there are 7 for the institution alone, 1 for institution
    // and division, and 23 for the three kinds.
    const Row expected[] = {
        {"FGOS", 9, u"Количество ФГОС, реализуемых в ВУЗе", "I"},
        {"Faculties", 1, u"Количество факультетов(батальонов)", "I"},
        {"Cathedras", 2, u"Количество кафедр", "I"},
        {"Buildings", 3, u"Количество объектов учебно-материальной базы", "I"},
        {"Staff", 21, u"Количество постоянного состава, распределенного по подразделениям", "I"},
        {"Students", 31, u"Количество переменного, состава распределенного по учебным группам", "I"},
        {"Lesson", 36, u"Количество учебных занятий согласно расписанию на ", "IDS"},
        {"Programs", 10, u"Количество реализуемых образовательных программ", "IDS"},
        {"Curriculums", 11, u"Количество учебных планов, созданных в базе", "I"},
        {"ActiveCurriculums", 12, u"Количество учебных планов, действующих на ", "ID"},
        {"Rooms", 4, u"Количество аудиторий, в которых проводятся занятия", "IDS"},
        {"Users", 20, u"Количество личных кабинетов, созданных в базе", "IDS"},
        {"TeachersAvgLogins", 23, u"Количество уникальных входов постоянного состава в среднем в день за учебный период", "IDS"},
        {"StudentsAvgLogins", 33, u"Количество уникальных входов переменного состава в среднем в день за учебный период", "IDS"},
        {"TeachersLogins30", 24, u"Количество уникальных входов постоянного состава за последние 30 дней", "IDS"},
        {"StudentsLogins30", 34, u"Количество уникальных входов переменного состава за последние 30 дней", "IDS"},
        {"LoginPC30", 8, u"Количество уникальных компьютеров за последние 30 дней", "IDS"},
        {"LoginPC365", 7, u"Количество уникальных компьютеров за последние 365 дней", "IDS"},
        {"FillStudents", 32, u"Процент заполнения личных дел переменного состава", "IDS"},
        {"FillTeachers", 22, u"Процент заполнения личных дел постоянного состава", "IDS"},
        {"FullTeachersInSchedule", 25, u"Процент ППС, внесенных в расписание", "IDS"},
        {"FullTeachersLoginRegister", 30, u"Процент ППС, выполнивших вход в систему за период", "IDS"},
        {"FullStudentsLoginRegister", 35, u"Процент обучающихся, выполнивших вход в систему за период", "IDS"},
        {"FullScheduleGroups", 37, u"Процент учебных групп, внесённых в расписание", "IDS"},
        {"CountStudentsWithoutGrades", 44, u"Количество обучающихся, не получивших ни одной оценки", "IDS"},
        {"CountRoomsInSchedule", 5, u"Процент аудиторий, занятых в расписании", "IDS"},
        {"CountLessonsWithFourGrade", 43, u"Количество занятий с четырьмя и более оценками у обучающегося", "IDS"},
        {"Grades", 40, u"Результаты учебы: количество оценок", "IDS"},
        {"AvgGradeCountOnStudent", 41, u"Среднее количество оценок на обучающегося", "IDS"},
        {"AvgLessonOnCourse", 38, u"Среднее количество занятий на дисциплину", "IDS"},
        {"AvgGradesOnCourse", 42, u"Среднее количество оценок на дисциплину", "IDS"},
    };
    const std::vector<TSummaryIndicator> &list = SummaryIndicators();
    // Has to hold before the loop, which reads both lists with the same index.
    ASSERT_EQ(list.size(), std::size(expected));
    std::set<int> codes, sortings;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TSummaryIndicator &got = list[i];
        const Row &want = expected[i];
        SCOPED_TRACE(want.TextCode);
        EXPECT_STREQ(got.TextCode, want.TextCode);
        EXPECT_EQ(got.Code, want.Code);
        EXPECT_EQ(QString::fromUtf16(got.Name), QString::fromUtf16(want.Name));
        // The letters are split into the three flags, so an indicator is checked for the variants
        // it lacks as well as for those it has.
        const QString variants = QString::fromLatin1(want.Variants);
        EXPECT_EQ(got.Institution, variants.contains(u'I'));
        EXPECT_EQ(got.Division, variants.contains(u'D'));
        EXPECT_EQ(got.Structure, variants.contains(u'S'));
        // The frame knows the indicator under that code.
        ASSERT_LE(std::size_t(got.Code), StructIndicators().size());
        // Sets drop repeats, so their size and ends show afterwards whether the codes are distinct
        // and where the numbering begins and stops.
        codes.insert(got.Code);
        sortings.insert(got.Sorting);
    }
    EXPECT_EQ(codes.size(), list.size()) << "one frame code per indicator";
    // The running number follows the frame's order: 1 to 31 by code.
    EXPECT_EQ(*sortings.begin(), 1);
    EXPECT_EQ(*sortings.rbegin(), int(list.size()));
    // The codes have gaps and the running numbers do not. There is no code 6, so LoginPC365 with
    // code 7 comes sixth, and the highest code, 44, comes last as 31.
    EXPECT_EQ(byTextCode("Faculties")->Sorting, 1);
    EXPECT_EQ(byTextCode("LoginPC365")->Sorting, 6);
    EXPECT_EQ(byTextCode("CountStudentsWithoutGrades")->Sorting, 31);
}

TEST_F(InstitutionSummary, TheInstitutionInOneRowWithEveryIndicatorInTheFramesForm)
{
    // The recorder has to exist before the preparation runs, because the end of this test looks up
    // the statements that were sent.
    xp::testing::StatementRecorder sql;
    const TxpMemParamManager p = prepare(year());
    // For the whole institution the divisions table holds a single row with id 0, and the values
    // below are stored under that 0.
    EXPECT_EQ(rows(QStringLiteral("select id, name, level, dnum from tmp_divisions")), QStringList{QStringLiteral("0|ВУЗ|0|0")});
    // The frame's column types, which the one template and the QR reader use.
    EXPECT_EQ(rows(QStringLiteral("select format_type(atttypid, atttypmod) from pg_attribute where attrelid = "
                                  "'pg_temp.tmp_struct_values'::regclass and attnum > 0 order by attnum")),
              (QStringList{QStringLiteral("integer"), QStringLiteral("character varying"), QStringLiteral("integer")}));
    // Every indicator of the I column, once, for division 0.
    EXPECT_EQ(rows(QStringLiteral("select count(*), count(distinct code), min(division), max(division) from tmp_struct_values")),
              QStringList{QStringLiteral("31|31|0|0")});
    EXPECT_EQ(rows(QStringLiteral("select count(*), count(distinct sorting), min(sorting), max(sorting), sum(is_group) from "
                                  "tmp_struct_params")),
              QStringList{QStringLiteral("31|31|1|31|0")});
    // The parameter rows in the frame's order, the two names with the period.
    EXPECT_EQ(rows(QStringLiteral("select code, name, global from tmp_struct_params where sorting in (1, 24) order by sorting")),
              (QStringList{QStringLiteral("1|Количество факультетов(батальонов)|True"),
                           QStringLiteral("36|Количество учебных занятий согласно расписанию на 1 семестр|False")}));
    EXPECT_EQ(rows(QStringLiteral("select name from tmp_struct_params where code=12")),
              QStringList{QStringLiteral("Количество учебных планов, действующих на 1 семестр")});

    // The figures of the fixture, worked out by hand.
    struct Figure
    {
        const char *TextCode;
        const char *Value;
    };
    // One of the two working teachers, 9821, stands in the timetable, and one of the two rooms,
    // 9871, is used there, hence 50.00 twice. The teacher 9821 logged in on two days but counts
    // once among the logins of 30 days. The four logins came from three computers.
    const Figure figures[] = {
        {"Faculties", "2"},        // the disbanded faculty left out
        {"Cathedras", "2"},        // the fictive one left out
        {"Buildings", "1"},        {"FGOS", "1"},     // a programme of education level 3 and a closed one left out
        {"Staff", "2"},            // the dismissed teacher left out
        {"Students", "4"},         // the graduate left out, the foreign group counted
        {"Lesson", "3"},           {"Programs", "1"}, {"Curriculums", "2"}, {"ActiveCurriculums", "1"},
        {"Rooms", "2"},            {"Users", "3"},    {"TeachersLogins30", "1"}, {"StudentsLogins30", "2"},
        {"LoginPC30", "3"},        {"FullTeachersInSchedule", "50.00"},          {"CountRoomsInSchedule", "50.00"},
        {"FullScheduleGroups", "100.00"}, {"Grades", "3"}, {"CountStudentsWithoutGrades", "2"},
        {"AvgGradeCountOnStudent", "0.50"}, {"AvgLessonOnCourse", "2.00"}, {"AvgGradesOnCourse", "2.00"},
    };
    // The values are stored under the frame's number, so the text code is first translated to
    // Code.
    for (const Figure &f : figures)
        EXPECT_EQ(value(byTextCode(f.TextCode)->Code), QString::fromLatin1(f.Value)) << f.TextCode;

    // About forty statements, sent one by one, each followed by the pause.
    QStringList script = InstitutionSummaryScript(year(), p);
    // Trimmed so that white space around a statement does not decide the comparison with the
    // recorder's texts.
    for (QString &s : script)
        s = s.trimmed();
    EXPECT_GE(script.size(), 40);
    EXPECT_LE(script.size(), 60);
    // Other statements may come before the script, so its first statement marks where the
    // comparison begins. From there the script has to follow without a gap and in order.
    const qsizetype first = sql.texts().indexOf(script.first());
    ASSERT_GE(first, 0);
    EXPECT_EQ(sql.texts().mid(first, script.size()), script);
    // One pause of 100 for each statement and no more. This holds because the preparation has run
    // just once in this test.
    EXPECT_EQ(m_pauses, QList<int>(script.size(), 100));
}

// Two kinds of emptiness are told apart: a division without data still gets its rows with zeros,
// while a school year without a timetable gets one placeholder row among the plans.
TEST_F(InstitutionSummary, AnEmptyDivisionHasZeroRowsAndAYearWithoutTimetableHasNoData)
{
    prepare(year(EmptyCathedra));
    EXPECT_EQ(rows(QStringLiteral("select id, name from tmp_divisions")),
              QStringList{QStringLiteral("%1|Кафедра антенн").arg(EmptyCathedra)});
    // Every indicator of the D column has its row, and each is zero.
    int dColumn = 0;
    // The expected number of rows is counted from the table itself, so the check follows when an
    // indicator gains or loses its division variant. At present that is 24.
    for (const TSummaryIndicator &i : SummaryIndicators())
        if (i.Division) {
            ++dColumn;
            EXPECT_EQ(value(i.Code, EmptyCathedra), QStringLiteral("0")) << i.TextCode;
        }
    EXPECT_EQ(rows(QStringLiteral("select count(*) from tmp_struct_values")), QStringList{QString::number(dColumn)});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from tmp_struct_params")), QStringList{QString::number(dColumn)});

    // The cathedra with the staff: its own teachers only.
    prepare(year(Cathedra));
    // Of the cathedra's two working teachers one is in the timetable, which is again 50.00.
    EXPECT_EQ(value(byTextCode("FullTeachersInSchedule")->Code, Cathedra), QStringLiteral("50.00"));
    EXPECT_EQ(value(byTextCode("Lesson")->Code, Cathedra), QStringLiteral("3"));
    // The hours are 2, not 3: the curriculum is tied to group 311 through the key 9766, and that
    // group has two of the three lessons. The third belongs to group И-31, which has no such key.
    EXPECT_EQ(rows(QStringLiteral("select plan, milprof, level, education_level, hours from tmp_plans")),
              QStringList{QStringLiteral("УП Радиосвязь 2026|РС|Специалитет|1|2")});

    TSummaryInputs empty = year();
    // The fixture has the year 9502 but no timetable variant for it.
    empty.SchoolYear = 9502;
    prepare(empty);
    // The placeholder belongs to division 0. Its names are empty texts, its level says that there
    // are no data, and its hours are null rather than 0.
    EXPECT_EQ(rows(QStringLiteral("select division, plan, milprof, civprof, level, hours from tmp_plans")),
              QStringList{QStringLiteral("0||||нет данных|null")});
    EXPECT_EQ(value(byTextCode("Lesson")->Code), QStringLiteral("0"));
}

// The fixture marks group И-31 as foreign. Without it two of the four learners, one of the three
// lessons, one of the three accounts and one of the two learner logins fall away.
TEST_F(InstitutionSummary, ForeignLearnersCountNowhereWhenExcluded)
{
    struct Case
    {
        bool Exclude;
        const char *Students, *Lesson, *Users, *StudentsLogins30;
    };
    // Both settings run over the same rows, so the difference comes from the exclusion alone.
    for (const Case &c : {Case{false, "4", "3", "3", "2"}, Case{true, "2", "2", "2", "1"}}) {
        SCOPED_TRACE(c.Exclude);
        prepare(year(0, false, c.Exclude));
        EXPECT_EQ(value(byTextCode("Students")->Code), QLatin1String(c.Students));
        EXPECT_EQ(value(byTextCode("Lesson")->Code), QLatin1String(c.Lesson));
        EXPECT_EQ(value(byTextCode("Users")->Code), QLatin1String(c.Users));
        EXPECT_EQ(value(byTextCode("StudentsLogins30")->Code), QLatin1String(c.StudentsLogins30));
        // By structure the foreign group's faculty shows the same.
        prepare(year(0, true, c.Exclude));
        // The foreign group belongs to faculty 9701, so the faculty's own figure must drop from 3
        // to 2 just as the institution's does.
        EXPECT_EQ(value(byTextCode("Lesson")->Code, 9701), QLatin1String(c.Lesson));
    }
}

// Here the values are spread over the divisions, and a cathedra's lessons are shown again under
// its faculty. Adding up the rows of one indicator would therefore count lessons twice.
TEST_F(InstitutionSummary, ByStructureOneRowPerDivisionLessonsUnderCathedraAndFaculty)
{
    prepare(year(0, true));
    const QStringList divisions = rows(QStringLiteral("select id from tmp_divisions order by dnum"));
    EXPECT_TRUE(divisions.contains(QString::number(Cathedra))) << divisions.join(u',').toStdString();
    EXPECT_TRUE(divisions.contains(QStringLiteral("9701")));
    // Looked up once, since the same indicator is read for three divisions.
    const int lesson = byTextCode("Lesson")->Code;
    EXPECT_EQ(value(lesson, Cathedra), QStringLiteral("3"));
    EXPECT_EQ(value(lesson, 9701), QStringLiteral("3"));
    // A division without a value has no row; the I-only indicators none.
    EXPECT_EQ(value(lesson, EmptyCathedra), QStringLiteral("<0 rows>"));
    // These seven codes have no structure variant, so they must not leave rows here.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from tmp_struct_values where code in (1, 2, 3, 9, 12, 21, 31)")),
              QStringList{QStringLiteral("0")});
    // The 23 indicators with a structure variant; those for the institution or a single division
    // are not among the parameters.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from tmp_struct_params")), QStringList{QStringLiteral("23")});
    // The plans under the speciality's cathedra.
    EXPECT_EQ(rows(QStringLiteral("select division, plan, hours from tmp_plans")),
              QStringList{QStringLiteral("%1|УП Радиосвязь 2026|2").arg(Cathedra)});
}

// Reads the QR text the way an outside reader would and compares it with the tables of the same
// run, then repeats the run to show that nothing piles up.
TEST_F(InstitutionSummary, TheQrCarriesEachSortingOnceAndRunsTwiceAlike)
{
    const TxpMemParamManager first = prepare(year());
    const QStringList values = rows(QStringLiteral("select code, value, division from tmp_struct_values order by code"));
    const QStringList params = rows(QStringLiteral("select * from tmp_struct_params order by sorting"));
    const QString qr = param(first, "qr");
    const QStringList read = readQr(qr);
    ASSERT_EQ(read.size(), 2) << qr.toStdString();
    EXPECT_EQ(read[0], QStringLiteral("1.1.97.3"));
    // Checks the part after the line break as it stands, before decoding: upper-case hex digits
    // and nothing else.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(qr.mid(qr.indexOf(u'\n') + 1)).hasMatch());
    // The date is asked of the database and must open the decoded text, followed by a colon and a
    // space. Those two characters are skipped before the pairs are split.
    const QString today = rows(QStringLiteral("select to_char(now(),'dd.mm.yyyy')")).value(0);
    ASSERT_TRUE(read[1].startsWith(today + QStringLiteral(": "))) << read[1].toStdString();
    const QStringList pairs = read[1].mid(today.size() + 2).split(u',');
    // The pairs are separated by commas, so a value written with a decimal comma would break one
    // pair in two and raise this count above 31.
    ASSERT_EQ(pairs.size(), 31);
    QList<int> sortings;
    // The number before the equals sign is the running number, not the frame's code. The lessons
    // have code 36 but appear as 24=3.
    for (const QString &pair : pairs)
        sortings << pair.section(u'=', 0, 0).toInt();
    // Comparing with a sorted copy proves that the pairs come in ascending order. It would let
    // repeats pass, which is why the set is checked as well.
    QList<int> ordered = sortings;
    std::sort(ordered.begin(), ordered.end());
    EXPECT_EQ(sortings, ordered);
    EXPECT_EQ(QSet<int>(sortings.begin(), sortings.end()).size(), 31) << "each sorting once";
    EXPECT_TRUE(pairs.contains(QStringLiteral("1=2"))) << "the faculties";
    EXPECT_TRUE(pairs.contains(QStringLiteral("24=3"))) << "the lessons";

    // The second run for the same year: the same rows and the same text.
    const TxpMemParamManager second = prepare(year());
    // Rows left over from the first run would show here as doubled codes, since both runs use the
    // same session and table names.
    EXPECT_EQ(rows(QStringLiteral("select code, value, division from tmp_struct_values order by code")), values);
    EXPECT_EQ(rows(QStringLiteral("select * from tmp_struct_params order by sorting")), params);
    EXPECT_EQ(param(second, "qr"), qr);
}

TEST_F(InstitutionSummary, VersionParametersAndTheProgressWindow)
{
    QStringList details;
    QString title;
    // The pauses serve as a window into the running preparation: at each one the visible progress
    // window is found and its text is noted. This sleeper replaces the one from SetUp and refers
    // to local variables; TearDown removes it.
    setReportSleeper([&](int) {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TxpFindIndicatorForm *>(w); f && f->isVisible()) {
                title = f->Title();
                details << f->Detail();
            }
    });
    TxpMemParamManager p = prepare(year());
    const qsizetype n = InstitutionSummaryScript(year(), p).size();
    QStringList expected;
    // One text for each statement, counted from 1, so the window must already show the current
    // number when the pause begins.
    for (qsizetype i = 1; i <= n; ++i)
        expected << QStringLiteral("%1/%2").arg(i).arg(n);
    EXPECT_EQ(details, expected);
    EXPECT_EQ(title, QStringLiteral("Формирование отчёта"));
    // The window object may still exist at this point; what counts is that it is no longer
    // visible.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TxpFindIndicatorForm *>(w) && w->isVisible()) << "the window is closed";
    EXPECT_EQ(param(p, "exeversion"), QStringLiteral("1.1.97.3"));
    EXPECT_EQ(param(p, "ServerIP"), dm().qdmConnection()->RemoteHost());
    EXPECT_NE(param(p, "dbversion"), QStringLiteral("<none>"));

    // Without a stored version.
    ASSERT_TRUE(db().errorOf(QStringLiteral("CREATE TABLE saved_version AS SELECT * FROM xp_version; DELETE FROM xp_version;"))
                    .isEmpty());
    // Runs while the version table is empty. The rows are put back before the results are checked,
    // so a failed expectation does not leave the shared database without its version.
    p = prepare(year());
    ASSERT_TRUE(db().errorOf(QStringLiteral("INSERT INTO xp_version SELECT * FROM saved_version; DROP TABLE saved_version;"))
                    .isEmpty());
    // Both parameters are still set when there is no stored version, with a text for the reader in
    // place of the value.
    EXPECT_EQ(param(p, "dbversion"), QStringLiteral("сведения о версии отсутствуют"));
    EXPECT_EQ(param(p, "synchdate"), QStringLiteral("(дата обновления неизвестна)"));
}

// Renaming a column that the statements need makes the database refuse one of them partway
// through. The error has to reach the caller, and the progress window must not be left behind.
TEST_F(InstitutionSummary, AFailingStatementRaisesAndClosesTheWindow)
{
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE rooms RENAME COLUMN div_id TO div_id_away;")).isEmpty());
    EXPECT_ANY_THROW(prepare(year()));
    // The schema is shared by the suite, so the old name is restored at once, before the remaining
    // checks.
    ASSERT_TRUE(db().errorOf(QStringLiteral("ALTER TABLE rooms RENAME COLUMN div_id_away TO div_id;")).isEmpty());
    // Stricter than the check after a successful run: here no progress window may exist at all,
    // not even a hidden one.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TxpFindIndicatorForm *>(w)) << "the window is freed";
}

// Follows the user's path from the page to the printed report: the frame is shown, the combos are
// filled, the preparation is fetched from the dispatch table, and the stored template is run on
// the tables it leaves.
TEST_F(InstitutionSummary, TheRunsPreparationReadsThePageAndTheFrameAndTheTemplatePrints)
{
    // The frame class has to be registered before the report system is asked to show it.
    RegisterReportStructFrame();
    TxpLumeraMainForm form;
    // The frame as the report's page shows it, with its exclusion ticked.
    ReportSystem().SelectReport(BuiltinReportName(111));
    ReportSystem().ShowFrame(111, form.UniversalFramesPage, form.FIndicatorForm, form.PrintButton);
    // The cast also proves that the report brought up its own frame and not some other one.
    auto *frame = qobject_cast<TTReportStructFrame *>(ReportSystem().CurrentFrame());
    ASSERT_TRUE(frame);
    frame->cbExcludeForeign->setChecked(true);
    QComboBox *schoolYear = form.ParamCombo("edtSchoolYear");
    QComboBox *term = form.ParamCombo("edtSemester");
    ASSERT_TRUE(schoolYear && term);
    schoolYear->clear();
    schoolYear->addItem(QStringLiteral("2026-2027"), 9501);
    schoolYear->setCurrentIndex(0);
    term->clear();
    // Key 0 stands for no particular term. The period text is then built from the school year, as
    // "2026-2027 учебный год".
    term->addItem(QStringLiteral("Все"), 0);
    term->setCurrentIndex(0);
    form.cbCommon_01->setChecked(false);

    const TReportPreparation *prepareReport = ReportPreparations().Find(111);
    ASSERT_TRUE(prepareReport) << "111 is in the dispatch table";
    TxpMemParamManager variables, parameters;
    // Set from outside, since the test hands the same variables on to the template after the
    // preparation has added its own.
    variables.SetParam(QStringLiteral("GOU_Name"), QStringLiteral("Военный институт связи"));
    TReportRun run{variables, parameters, QString()};
    ASSERT_TRUE((*prepareReport)(form, run));
    EXPECT_EQ(param(variables, "period"), QStringLiteral("2026-2027 учебный год"));
    // Two learners instead of four show that the tick in the frame reached the statements; the
    // combos alone would not have changed this figure.
    EXPECT_EQ(value(byTextCode("Students")->Code), QStringLiteral("2")) << "the frame's exclusion";
    EXPECT_EQ(rows(QStringLiteral("select name from tmp_struct_params where code=36")),
              QStringList{QStringLiteral("Количество учебных занятий согласно расписанию на 2026-2027 учебный год")});

    // The one stored template prepares on these tables.
    ASSERT_NO_THROW(ShowReportWithParam(BuiltinReportName(111), variables, &parameters, 1));
    const xp::report::PreparedReport &pages = DMReport()->frxReport.prepared();
    ASSERT_GE(pages.pageCount(), 1);
    // The texts of the pages are gathered into one, so the checks do not depend on which page or
    // object holds a line.
    QString text;
    for (int i = 0; i < pages.pageCount(); ++i)
        for (const auto &o : pages.page(i).objects)
            text += o.text + u'\n';
    EXPECT_TRUE(text.contains(QStringLiteral("ВУЗ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Количество факультетов(батальонов)")));
    EXPECT_TRUE(text.contains(QStringLiteral("УП Радиосвязь 2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Версия программы: 1.1.97.3")));
    // The report object belongs to the shared data module and would keep its pages after this
    // test. The frame is freed while the form that shows it still exists.
    DMReport()->frxReport.prepared().clear();
    ReportSystem().FreeFrame();
}

} // namespace

namespace {

// The same preparation on the demo data instead of the fixture's rows. The checks therefore ask
// whether figures are present and do not name their values.
class InstitutionSummaryDemo : public xp::testing::DemoModuleTest
{
protected:
    void SetUp() override
    {
        DemoModuleTest::SetUp();
        // Skips the pauses. With at least 40 statements at 100 milliseconds they would add four
        // seconds or more.
        setReportSleeper([](int) {});
    }
    void TearDown() override
    {
        setReportSleeper(nullptr);
        DemoModuleTest::TearDown();
    }
};

TEST_F(InstitutionSummaryDemo, TheDemoInstitutionShowsItsFigures)
{
    TSummaryInputs in;
    // A year that is not found turns into 0, which the next line catches before the preparation is
    // run for a school year that does not exist.
    in.SchoolYear = scalar(QStringLiteral("select xp_key from school_year where name = '2026-2027'")).toInt();
    ASSERT_GT(in.SchoolYear, 0);
    TxpMemParamManager p;
    // Supplied here because the preparation is called directly, without the step that reads the
    // period from the page.
    p.SetParam(QStringLiteral("period"), QStringLiteral("2026-2027 учебный год"));
    PrepareInstitutionSummaryReport(in, p);
    // The main figures of the demo institution are there to be read.
    std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(QStringLiteral(
        "select count(*) filter (where v.value::numeric > 0), count(*) from tmp_struct_values v where v.code in "
        "(1, 2, 3, 4, 9, 10, 20, 21, 22, 31, 32, 36, 40)"));
    // Thirteen codes are asked for. The first count requires a value above zero for each of them,
    // the second that none is missing or doubled.
    EXPECT_EQ(q->Fields()[0]->AsString(), QStringLiteral("13"));
    EXPECT_EQ(q->Fields()[1]->AsString(), QStringLiteral("13"));
    q = dm().CreateDataSetFromSQL(
        QStringLiteral("select count(*) filter (where level = 'нет данных'), count(*) filter (where hours > 0) from tmp_plans"));
    // No placeholder row is allowed, so the demo year must have plans that really come from its
    // curricula.
    EXPECT_EQ(q->Fields()[0]->AsString(), QStringLiteral("0"));
    EXPECT_GT(q->Fields()[1]->AsString().toInt(), 0) << "curricula with their lessons";
    EXPECT_TRUE(param(p, "qr").startsWith(xpApp().AppVersion + QStringLiteral("\r\n")));
}

} // namespace
