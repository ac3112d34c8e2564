/*
 * Ranks applicants by their entrance grades, enrols the selected ones as learners and prepares the
 * competitive and refusal reports. The free functions build SQL text from the filter values, and
 * the form reads those values through ChosenKey, where 0 means no restriction. btnRefreshClick
 * fills the grid from CompetitiveListSQL; double click, search and enrolment then work on the
 * grid's rows through the hidden key column. Enrolment checks the rows, asks for an order and runs
 * one transaction per applicant. The reports first fill a temporary table and then open the report
 * form.
 */
#include "CompetitiveListFormUnit.h"

#include "AdvGlowButton.h"
#include "CompetitiveListSignFormUnit.h"
#include "xpApplicantFormUnit.h"
#include "ModuleContract.h"
#include "report_frames/xpReportVariablesUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRoleAccessUnit.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "Colors.h"
#include "TextUtils.h"
#include "cxComboBox.h"
#include "xpFormFields.h"
#include "cxRxDateEdit.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDateChecks.h"
#include "xpEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpPersonNumbers.h"
#include "xpApplicantEditFormUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {
// "StyleFound": light orange (red 255, green 177, blue 100) with black text.
constexpr TColor CompetitiveFoundColor = 6599167;

// The pass-grade norms per speciality and plan year; a plan without a
// speciality counts for every speciality of its direction.
const QString CompetitiveNormSQL = QStringLiteral(
    "(SELECT mp.mpid, rp.yearid, max(g.russ_pass) AS russ_pass, max(g.math_pass) AS math_pass, max(g.phys_pass) AS "
    "phys_pass, max(g.geog_pass) AS geog_pass, max(g.lang_pass) AS lang_pass, max(g.info_pass) AS info_pass, "
    "max(g.hist_pass) AS hist_pass, max(g.social_pass) AS social_pass, max(g.chemistry_pass) AS chemistry_pass, "
    "max(g.biology_pass) AS biology_pass, max(g.prof_course1) AS prof_course1, max(g.prof_course2) AS prof_course2 "
    "FROM receiveplan rp JOIN edu_direction ed ON ed.edu_direct_id = rp.edudirection "
    "JOIN militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id AND COALESCE(rp.militaryprofession, mp.mpid) = "
    "mp.mpid JOIN receive_pass_grade g ON g.planid = rp.planid GROUP BY mp.mpid, rp.yearid) norm");

// Shared by the list, the re-read of one row and the refusal report, which rely on its aliases.
// The LEFT JOINs keep an applicant whose references are empty. The sign of advantage_to_enter
// picks the dictionary: 5 is looked up in advantage_to_enter, while -5 becomes 5 and is looked up
// in applicant_advantage. The programme and the education level are reached through the
// speciality, so an applicant without one has NULL in ps and el. The text ends with a space so
// that the next part can be appended.
const QString CompetitiveJoinsSQL = QStringLiteral(
    "FROM xp_applicant A "
    "LEFT JOIN advantage_to_enter ATE ON ATE.id_advantage = A.advantage_to_enter "
    "LEFT JOIN applicant_advantage ATEU ON ATEU.id_advantage = -A.advantage_to_enter "
    "LEFT JOIN right_to_enter RTE ON RTE.id_right = A.right_to_enter "
    "LEFT JOIN militaryprofession mp ON mp.mpid = A.\"MilitaryProfession\" "
    "LEFT JOIN training_directions td ON td.training_direct_id = A.training_direct "
    "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
    "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
    "LEFT JOIN education_levels el ON el.ideducationlevel = ps.education_level "
    "LEFT JOIN militarydistrict md ON md.mdid = A.district "
    "LEFT JOIN xp_clients clt ON clt.idclient = A.f_milstruct "
    "LEFT JOIN (SELECT id, name FROM svo_codes WHERE razdel_code = '790034') fail ON fail.id = A.causefailureid ");

// The text cells the list and the re-read share; the district's name is
// the short one in the list, the full one after a save.
QString competitiveTextColumns(const QString &DistrictName, const QString &Status)
{
    // Both arguments are SQL expressions, not values. In PostgreSQL joining NULL to a text gives
    // NULL, so COALESCE(' ' || name, '') drops the separator together with a missing part: no
    // double space remains without a middle name and no comma without a birth date. An empty
    // military_unit is turned into NULL first, so that the name of the linked unit can take its
    // place.
    return QStringLiteral(
               "COALESCE(A.Child_LastName, '') || COALESCE(' ' || A.Child_FirstName, '') || COALESCE(' ' || "
               "A.Child_MidName, '') || COALESCE(', ' || to_char(A.child_birth, 'DD.MM.YYYY'), '') AS FIO, "
               "COALESCE(") +
           DistrictName +
           QStringLiteral(", '') || ' ' || COALESCE(NULLIF(A.military_unit, ''), clt.name, '') AS district, "
                          "A.edu_level AS child_edu, "
                          "COALESCE(RTE.name_right, ATE.name_advantage, ATEU.name_advantage, 'Нет') AS name_advantage, ") +
           Status + QStringLiteral(" AS status, fail.name AS causefailure");
}

// The grade of a subject when the programme's education level is 1 or 3 and
// the subject counts (a pass grade above 0; the first three also without norms).
QString competitiveSubject(const char *Mark, const char *Pass, bool Basic)
{
    // A subject that does not count gives NULL and an empty cell, while a counting subject without
    // a mark gives 0. With geog_pass 0 the geography cell is empty; with geog_pass 40 and no mark
    // it shows 0. Basic adds the case where the norm join found no row, so the first three
    // subjects stay visible without norms. The column keeps the mark's name, by which showRow
    // reads it.
    const QString mark = QString::fromLatin1(Mark), pass = QString::fromLatin1(Pass);
    return QStringLiteral("CASE WHEN el.ideducationlevel IN (1, 3) AND (") +
           (Basic ? QStringLiteral("norm.mpid IS NULL OR ") : QString()) + QStringLiteral("norm.") + pass +
           QStringLiteral(" > 0) THEN COALESCE(A.") + mark + QStringLiteral(", 0) END AS ") + mark;
}

// Ties a subject's mark column in xp_applicant to its pass column in the norms and to the negative
// code under which plans refer to it.
struct TCompetitiveSubject
{
    // Both are column names pasted into SQL, so they must match the database.
    const char *mark, *pass;
    bool basic;
    int code;
};
// The order is part of the contract: the entry at index i has the code -(i + 1).
// FillCompetitiveReportTable finds a mark by -code - 1, competitiveReportProfile takes the first
// six entries, and the subject names in CompetitiveExamsSQL follow the same order. A new subject
// belongs at the end, with the next code and a name there.
constexpr TCompetitiveSubject CompetitiveSubjects[] = {
    {"child_mark_russ", "russ_pass", true, -1},          {"child_mark_math", "math_pass", true, -2},
    {"child_mark_phys", "phys_pass", true, -3},          {"child_mark_geog", "geog_pass", false, -4},
    {"child_mark_info", "info_pass", false, -5},         {"child_mark_hist", "hist_pass", false, -6},
    {"child_mark_lang", "lang_pass", false, -7},         {"child_mark_social", "social_pass", false, -8},
    {"child_mark_chemistry", "chemistry_pass", false, -9}, {"child_mark_biology", "biology_pass", false, -10},
};

// Turns the norm's course code into a grade. The codes -1 to -10 pick the applicant's own mark
// column, so -2 gives child_mark_math. Any other code falls through to select_grade with the
// course array and the discipline array, which list their four items in the same order.
QString competitiveProfileGrade(const char *Course, const char *Name)
{
    QString sql = QStringLiteral("CASE norm.") + QString::fromLatin1(Course);
    for (const TCompetitiveSubject &s : CompetitiveSubjects)
        sql += QStringLiteral(" WHEN %1 THEN A.%2").arg(s.code).arg(QString::fromLatin1(s.mark));
    return sql + QStringLiteral(" ELSE select_grade(norm.") + QString::fromLatin1(Course) +
           QStringLiteral(", ARRAY[A.f_courses_child_mark_01, A.f_courses_child_mark_02, A.f_courses_child_mark_03, "
                          "A.f_courses_child_mark_04], ARRAY[A.child_mark_disc_01, A.child_mark_disc_02, "
                          "A.child_mark_disc_03, A.child_mark_disc_04]) END AS ") +
           QString::fromLatin1(Name);
}

// NULL becomes an empty text, so that an absent value leaves the cell blank.
QString competitiveCell(const QVariant &Value)
{
    return Value.isNull() || !Value.isValid() ? QString() : Value.toString();
}

// Unlike competitiveCell this shows NULL as "0"; showRow uses it for sums and points, where a
// blank is not wanted.
QString competitiveNumber(const TField *F)
{
    if (F->IsNull())
        return QStringLiteral("0");
    return F->AsString();
}
} // namespace

// Builds the tail of a WHERE clause. Its parts begin with AND, so the result can only follow an
// existing condition, in a query that has the aliases A and ps.
QString CompetitiveFilterSQL(int StudyYear, int MilSpec, int Faculty, int Level)
{
    QString sql = StudyYear > 0 ? QStringLiteral(" AND A.studyyear = ") + QString::number(StudyYear)
                                : QStringLiteral("AND 1 = 1");
    // A chosen speciality replaces the list of the level's specialities, but the level itself is
    // still checked below. For speciality 12 and level 2 without a year the result holds
    // A."MilitaryProfession" = 12 and ps.preparation_level = 2.
    if (MilSpec > 0)
        sql += QStringLiteral(" AND A.\"MilitaryProfession\" = ") + QString::number(MilSpec);
    else if (Level > 0)
        sql += QStringLiteral(" AND A.\"MilitaryProfession\" IN (select mpbel.mpid from "
                              "militaryprofession_by_preparationlevel(") +
               QString::number(Level) + QStringLiteral(") mpbel) ");
    if (Faculty > 0)
        sql += QStringLiteral(" AND A.faculty = ") + QString::number(Faculty);
    if (Level > 0)
        sql += QStringLiteral(" AND ps.preparation_level = ") + QString::number(Level);
    return sql;
}

// Assembles the grid's query. The norms are joined by speciality and study year, so their absence
// shows as norm.mpid IS NULL, which the subject columns and the sum test. The column aliases are
// read by name in showRow and must be changed together with it.
QString CompetitiveListSQL(const QString &Filter, int Level, const QDate &From, const QDate &To)
{
    QString sql = QStringLiteral("SELECT A.xp_key, ") +
                  competitiveTextColumns(QStringLiteral("md.shortname"),
                                         QStringLiteral("CASE A.IsStudent WHEN 0 THEN 'Личн. дела нет' WHEN 1 THEN "
                                                        "'Личн. дело создано' END")) +
                  QStringLiteral(", COALESCE(mp.shortname, 'Нет') AS militaryprofession, "
                                 "COALESCE(td.training_index || ' ' || td.training_direct, '') AS trainingdirection, "
                                 "CASE A.gpp WHEN 1 THEN 'I' WHEN 2 THEN 'II' WHEN 3 THEN 'III' WHEN 4 THEN 'IV' ELSE '' "
                                 "END AS gpp, A.vvk, A.phis_pod, A.theoretical_part, A.practical_part, "
                                 "CASE WHEN el.ideducationlevel = 2 THEN ROUND(A.grade_avg::numeric, 2) END AS grade_avg, "
                                 "CASE WHEN el.ideducationlevel IN (1, 3) THEN A.child_mark_individual_progress END AS "
                                 "child_mark_individual_progress");
    QStringList counted;
    // One pass over the subjects produces both the visible column and the matching summand, so the
    // columns and the sum follow the same table of subjects.
    for (const TCompetitiveSubject &s : CompetitiveSubjects) {
        sql += QStringLiteral(", ") + competitiveSubject(s.mark, s.pass, s.basic);
        // Turned into 0 and not NULL when the subject does not count, because a single NULL in an
        // addition would make the whole sum NULL.
        counted << QStringLiteral("CASE WHEN norm.%1 > 0 THEN COALESCE(A.%2, 0) ELSE 0 END")
                       .arg(QString::fromLatin1(s.pass), QString::fromLatin1(s.mark));
    }
    // Without norms the sum takes Russian, mathematics and physics; with norms it takes the
    // subjects with a pass grade above 0 plus the theoretical and practical parts. Physical
    // training and individual progress are added in both cases. Take marks 70, 60 and 55, training
    // 30 and progress 5: without norms that is 220, and with norms for the first two subjects
    // alone it is 165. Other education levels give NULL, which the grid shows as 0.
    sql += QStringLiteral(", CASE WHEN el.ideducationlevel IN (1, 3) THEN CASE WHEN norm.mpid IS NULL THEN "
                          "COALESCE(A.child_mark_russ, 0) + COALESCE(A.child_mark_math, 0) + COALESCE(A.child_mark_phys, 0) "
                          "ELSE ") +
           counted.join(QStringLiteral(" + ")) +
           QStringLiteral(" + COALESCE(A.theoretical_part, 0) + COALESCE(A.practical_part, 0) END + COALESCE(A.phis_pod, 0) "
                          "+ COALESCE(A.child_mark_individual_progress, 0) END AS sum_grades, ") +
           competitiveProfileGrade("prof_course1", "prof_grade1") + QStringLiteral(", ") +
           competitiveProfileGrade("prof_course2", "prof_grade2") + QStringLiteral(" ") + CompetitiveJoinsSQL +
           QStringLiteral("LEFT JOIN ") + CompetitiveNormSQL +
           QStringLiteral(" ON norm.mpid = A.\"MilitaryProfession\" AND norm.yearid = A.studyyear "
                          "WHERE (A.gpp IN (1, 2, 3) or ps.preparation_level in (1,4)) AND A.vvk = 'Годен' AND A.date "
                          "BETWEEN ") +
           SqlStringLiteral(From.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")) +
           QStringLiteral(" AND ") +
           SqlStringLiteral(To.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")) +
           QStringLiteral(" ") + Filter + QStringLiteral(" ORDER BY ");
    // Level 3 is ranked by group and average grade instead of the sum. A bare name in ORDER BY
    // means the output column in PostgreSQL, so gpp is the Roman numeral here; as text I, II, III
    // and IV still sort in the right order.
    if (Level == 3)
        return sql + QStringLiteral("gpp, grade_avg DESC, prof_grade1 DESC, prof_grade2 DESC");
    // For these levels holders of a right to enter come first and applicants of group 3 go last,
    // before any grade is compared. A.gpp with its alias is the stored number, not the Roman
    // numeral of the output.
    if (Level == 0 || Level == 2 || Level == 5)
        sql += QStringLiteral("IF(A.right_to_enter > 0, 0, 1), IF(A.gpp = 3, 1, 0), ");
    // Equal sums are decided by the theoretical and practical parts, then by an advantage or
    // right, then by the two profile grades. The name comes last and gives the remaining ties a
    // readable order.
    return sql + QStringLiteral("sum_grades DESC, COALESCE(A.theoretical_part, 0) + COALESCE(A.practical_part, 0) DESC, "
                                "IF(A.advantage_to_enter <> 0 OR A.right_to_enter > 0, 0, 1), prof_grade1 DESC, "
                                "prof_grade2 DESC, FIO");
}

// The text serves twice: as the picker's query and, wrapped as a subquery, for reading the chosen
// plan, so it must not end with a semicolon. btnChooseFromPlanClick reads the two dates,
// _idfaculty, _idpreparationlevel and _mpid by these aliases. The inner query works out the
// faculty first, so that the outer join can find its name; a stored faculty of 0 counts as not
// set.
QString CompetitivePlansSQL(int StudyYear)
{
    // The plan's own faculty, else that of the smallest cathedra training its speciality.
    return xp::format(
        QStringLiteral(
            "SELECT p.planid, p.\"Уровень образования\", p.\"Дата начала\", p.\"Дата конца\", p._mpid, p.\"ВС\", "
            "p._edu_direct_id, p.\"Направление подготовки\", p._idfaculty, f.faculty AS \"Факультет\", "
            "p._idpreparationlevel FROM (SELECT rp.planid, ps.name AS \"Уровень образования\", rp.date_start AS "
            "\"Дата начала\", rp.date_finish AS \"Дата конца\", rp.militaryprofession AS _mpid, mp.shortname AS \"ВС\", "
            "rp.edudirection AS _edu_direct_id, ed.program_name AS \"Направление подготовки\", "
            "COALESCE(NULLIF(rp.idfaculty, 0), (SELECT c.faculty FROM l_cath_milprof l JOIN cathedras c ON c.idcathedra = "
            "l.f_cathedras WHERE l.f_militaryprofession = rp.militaryprofession ORDER BY c.idcathedra LIMIT 1)) AS "
            "_idfaculty, ps.preparation_level AS _idpreparationlevel FROM receiveplan rp LEFT JOIN edu_direction ed ON "
            "ed.edu_direct_id = rp.edudirection LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level LEFT "
            "JOIN militaryprofession mp ON mp.mpid = rp.militaryprofession WHERE rp.yearid = %d) p LEFT JOIN faculty f "
            "ON f.idfaculty = p._idfaculty ORDER BY p.\"Дата начала\", p.\"Дата конца\""),
        {StudyYear});
}

// Re-reads the text cells of one applicant after a save. It leaves out the norms and the grades,
// so GridDblClick can refresh names and status from it but not the sum or the place in the list.
// Here any IsStudent other than 0 counts as a created file, and NULL counts as none.
QString CompetitiveRowSQL(int Applicant)
{
    return QStringLiteral("SELECT ") +
           competitiveTextColumns(QStringLiteral("md.name"), QStringLiteral("CASE WHEN COALESCE(A.IsStudent, 0) <> 0 THEN "
                                                                            "'Личн. дело создано' ELSE 'Личн. дела нет' END")) +
           QStringLiteral(" ") + CompetitiveJoinsSQL + QStringLiteral("WHERE A.xp_key = ") + QString::number(Applicant);
}

// --- the form -----------------------------------------------------------------------

TCompetitiveListForm::TCompetitiveListForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The widgets have to exist before FinishCreate, because SetAccess and FormCreate use them
    // without a null check.
    buildUi();
    FinishCreate();
}

TCompetitiveListForm::~TCompetitiveListForm() = default;

QString TCompetitiveListForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TCompetitiveListForm::GetAccessSection() const
{
    return QStringLiteral("Конкурсный список");
}

// Of this form's own buttons just the enrolment depends on ReadOnly here; searching and the
// reports stay available.
void TCompetitiveListForm::SetAccess()
{
    TxpForm::SetAccess();
    btnEnroll->setEnabled(!ReadOnly);
}

// Creates the widgets in code and connects them. The lists are still empty afterwards: FormCreate
// fills them with the signals blocked, so connecting the handlers here starts no queries at that
// point.
void TCompetitiveListForm::buildUi()
{
    setObjectName(QStringLiteral("CompetitiveListForm"));
    setWindowTitle(QStringLiteral("Конкурсный список"));
    resize(1100, 640);
    StyleRepository = new TcxStyleRepository(this);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);
    auto *top = new QGridLayout;
    root->addLayout(top);
    // Makes a fixed-choice combo box, where the user picks an entry but cannot type one. ChosenKey
    // relies on that, as it takes the key from the selected index.
    auto combo = [this](const char *Name) {
        auto *c = new TcxComboBox(ClientArea());
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        // The filters share the window's width.
        xp::fitComboBox(c);
        return c;
    };
    // The button is returned through the reference, so the member is set before the click can
    // happen. The handler runs inside Guard under the button's name plus "Click", for example
    // "btnRefreshClick". Box and Handler may be null and are then skipped.
    auto button = [this](QBoxLayout *Box, TAdvGlowButton *&B, const char *Name, const QString &Caption,
                         void (TCompetitiveListForm::*Handler)()) {
        B = new TAdvGlowButton(ClientArea());
        B->setObjectName(QString::fromLatin1(Name));
        B->setText(Caption);
        // In a dialog an auto-default button reacts to Enter, a key the name field uses for
        // searching.
        B->setAutoDefault(false);
        if (Box)
            Box->addWidget(B);
        if (Handler)
            connect(B, &QPushButton::clicked, this, [this, Name, Handler] {
                Guard(QString::fromLatin1(Name) + QStringLiteral("Click"), [this, Handler] { (this->*Handler)(); });
            });
    };
    edtStudyYear = combo("edtStudyYear");
    edtDateFrom = new TcxRxDateEdit(ClientArea());
    edtDateFrom->setObjectName(QStringLiteral("edtDateFrom"));
    edtDateTo = new TcxRxDateEdit(ClientArea());
    edtDateTo->setObjectName(QStringLiteral("edtDateTo"));
    MilSpecEdit = combo("MilSpecEdit");
    comboEducationProgram = combo("comboEducationProgram");
    cbFaculty = combo("cbFaculty");
    edtFIO = new QLineEdit(ClientArea());
    edtFIO->setObjectName(QStringLiteral("edtFIO"));
    int column = 0;
    // Puts the caption in row 0 and the widget below it in row 1, then moves one column on. After
    // seven calls column is 7, which is where the two buttons go.
    auto labelled = [&](const QString &Caption, QWidget *W) {
        top->addWidget(new QLabel(Caption, ClientArea()), 0, column);
        top->addWidget(W, 1, column++);
    };
    labelled(QStringLiteral("Год набора"), edtStudyYear);
    labelled(QStringLiteral("Дата с"), edtDateFrom);
    labelled(QStringLiteral("по"), edtDateTo);
    labelled(QStringLiteral("Военная специальность"), MilSpecEdit);
    labelled(QStringLiteral("Образовательная программа"), comboEducationProgram);
    labelled(QStringLiteral("Факультет"), cbFaculty);
    labelled(QStringLiteral("ФИО (поиск)"), edtFIO);
    auto *topButtons = new QHBoxLayout;
    button(topButtons, btnRefresh, "btnRefresh", QStringLiteral("Обновить"), &TCompetitiveListForm::btnRefreshClick);
    button(topButtons, btnChooseFromPlan, "btnChooseFromPlan", QStringLiteral("Выбрать из плана"),
           &TCompetitiveListForm::btnChooseFromPlanClick);
    // Stays off until a study year is chosen, because the plans are listed for one year;
    // edtStudyYearPropertiesChange switches it.
    btnChooseFromPlan->setEnabled(false);
    top->addLayout(topButtons, 1, column);

    Grid = new TxpTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::MultiSelect});
    Grid->setStyleRepository(StyleRepository);
    // Three bands in display order; the number at the start of a column definition is an index
    // into this array. The middle band, with the marks, is the one that gets a caption.
    TcxTreeListBand *bands[3] = {Grid->Bands().Add(), Grid->Bands().Add(), Grid->Bands().Add()};
    bands[1]->Caption()->setText(QStringLiteral("Контрольные мероприятия"));
    struct TColumnDef
    {
        int band;
        const char *name;
        const char *caption;
        int width;
    };
    // Defines the columns from left to right within their bands. The names are the link to
    // GridLoaded, which looks the columns up again, so a rename has to be made in both places.
    static const TColumnDef defs[] = {
        {0, "IdColumn", "", 40},
        {0, "NumColumn", "№", 36},
        {0, "FIOColumn", "Фамилия И.О., дата рождения", 240},
        {0, "MilSpecColumn", "Военная специальность", 90},
        {0, "TrainDirColumn", "Направление подготовки", 200},
        {0, "DistrictColumn", "Военный округ", 140},
        {0, "ChildEduColumn", "Образование", 90},
        {0, "NameAdvantageColumn", "Преим. право", 140},
        {1, "GppColumn", "ГПП", 40},
        {1, "MathemColumn", "Мат", 40},
        {1, "PhysicsColumn", "Физ", 40},
        {1, "RusLangColumn", "Рус", 40},
        {1, "PhisPodColumn", "ФП", 40},
        {1, "GeographColumn", "Гео", 40},
        {1, "VVKColumn", "ВВК", 60},
        {1, "InfCol", "Инф", 40},
        {1, "HistCol", "Ист", 40},
        {1, "TheoreticalColumn", "КТЗ.тч", 56},
        {1, "PracticalColumn", "КТЗ.пч", 56},
        {2, "SumGradesColumn", "Сумма", 56},
        {2, "StatusColumn", "Статус", 130},
        {2, "CauseFailureColumn", "Причина отказа", 160},
        {2, "IndAchieveCol", "БИД", 40},
        {2, "TabelAvgCol", "СБ", 48},
    };
    for (const TColumnDef &d : defs) {
        TcxTreeListColumn *c = Grid->CreateColumn(bands[d.band]);
        c->setName(QString::fromLatin1(d.name));
        c->Caption()->setText(QString::fromUtf8(d.caption));
        // The cells hold text, including the numbers, since showRow writes strings.
        c->DataBinding()->setValueType(QStringLiteral("String"));
        c->Properties()->setReadOnly(true);
        c->setWidth(d.width);
    }
    // Has to be set before loaded() is called: GridLoaded fills the column pointers, and the next
    // statement already uses IdColumn.
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    Grid->loaded();
    // Hidden but needed: it carries xp_key, from which the double click and the enrolment learn
    // which applicant a row stands for.
    IdColumn->setVisible(false);
    Grid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridDblClick"), [this] { GridDblClick(); }); });
    root->addWidget(Grid, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    button(bottom, btnEnroll, "btnEnroll", QStringLiteral("Создать личное дело"), &TCompetitiveListForm::btnEnrollClick);
    button(bottom, btnCompetitive, "btnCompetitive", QStringLiteral("Конкурсный список"),
           &TCompetitiveListForm::btnCompetitiveClick);
    // Enabled by comboEducationProgramPropertiesChange once a level is chosen, since the report's
    // form and content depend on the level.
    btnCompetitive->setEnabled(false);
    button(bottom, btnDropouts, "btnDropouts", QStringLiteral("Список отчисленных"), &TCompetitiveListForm::btnDropoutsClick);
    bottom->addStretch(1);
    button(bottom, btnClose, "btnClose", QStringLiteral("Закрыть"), &TCompetitiveListForm::btnCloseClick);

    connect(edtStudyYear, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("edtStudyYearPropertiesChange"), [this] { edtStudyYearPropertiesChange(); });
    });
    // The faculty shares the study year's handler, so changing it also resets the period and
    // refills the specialities. btnChooseFromPlanClick has to work around both effects.
    connect(cbFaculty, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("edtStudyYearPropertiesChange"), [this] { edtStudyYearPropertiesChange(); });
    });
    connect(comboEducationProgram, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("comboEducationProgramPropertiesChange"), [this] { comboEducationProgramPropertiesChange(); });
    });
    connect(edtFIO, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("edtFIOChange"), [this] { edtFIOChange(); }); });
}

void TCompetitiveListForm::GridLoaded()
{
    // Two parallel arrays: entry i of one is the member, entry i of the other its column name. The
    // loop runs over the names, so a new column needs an entry at the same position in both,
    // besides its definition in buildUi. A missing or shifted entry would write marks into the
    // wrong column or read past the array.
    TcxTreeListColumn **columns[] = {&IdColumn,        &NumColumn,      &FIOColumn,         &MilSpecColumn,
                                     &TrainDirColumn,  &DistrictColumn, &ChildEduColumn,    &NameAdvantageColumn,
                                     &GppColumn,       &MathemColumn,   &PhysicsColumn,     &RusLangColumn,
                                     &PhisPodColumn,   &GeographColumn, &VVKColumn,         &InfCol,
                                     &HistCol,         &TheoreticalColumn, &PracticalColumn, &SumGradesColumn,
                                     &StatusColumn,    &CauseFailureColumn, &IndAchieveCol, &TabelAvgCol};
    const char *names[] = {"IdColumn",        "NumColumn",      "FIOColumn",         "MilSpecColumn",
                           "TrainDirColumn",  "DistrictColumn", "ChildEduColumn",    "NameAdvantageColumn",
                           "GppColumn",       "MathemColumn",   "PhysicsColumn",     "RusLangColumn",
                           "PhisPodColumn",   "GeographColumn", "VVKColumn",         "InfCol",
                           "HistCol",         "TheoreticalColumn", "PracticalColumn", "SumGradesColumn",
                           "StatusColumn",    "CauseFailureColumn", "IndAchieveCol", "TabelAvgCol"};
    for (size_t i = 0; i < std::size(names); ++i)
        *columns[i] = Grid->ColumnByName(QString::fromLatin1(names[i]));
}

void TCompetitiveListForm::FormCreate()
{
    TxpForm::FormCreate();
    // 1.
    const QDate today = xp::today();
    // Starts with the last twelve months up to tomorrow, until a study year sets a period of its
    // own.
    edtDateFrom->setDate(today.addMonths(-12));
    edtDateTo->setDate(today.addDays(1));
    // Without a data module the lists stay empty, and the steps after this point, such as the
    // search key filter and the highlight, are skipped as well.
    if (!xpDataModule())
        return;
    // 2.-4. The lists, each with "Все" first.
    {
        // Filling a combo changes its index. Without the blockers that would run the change
        // handler, which queries the database and overwrites the period just set. They hold until
        // the end of this block.
        const QSignalBlocker b1(edtStudyYear), b2(cbFaculty);
        edtStudyYear->clear();
        // Index 0 is reserved for "Все" in the filter lists; ChosenKey depends on this position.
        AddComboItem(edtStudyYear, 0, QStringLiteral("Все"));
        const auto years = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT Y.syid, Y.name FROM studyyears Y LEFT JOIN school_year SY ON SY.xp_key = Y.school_year "
                           "ORDER BY SY.begdate DESC"));
        for (years->First(); !years->Eof(); years->Next())
            AddComboItem(edtStudyYear, years->Fields()[0]->AsLargeInt(), years->Fields()[1]->AsString());
        edtStudyYear->setCurrentIndex(0);
        cbFaculty->clear();
        AddComboItem(cbFaculty, 0, QStringLiteral("Все"));
        // Faculties that are no longer active are listed only when the application is set to show
        // hidden divisions.
        const auto faculties = dataModule().CreateDataSetFromSQL(
            xpApp().ShowHidenDivisions
                ? QStringLiteral("SELECT idFaculty, faculty FROM faculty ORDER BY faculty")
                : QStringLiteral("SELECT idFaculty, faculty FROM faculty WHERE state = 'Действующий' ORDER BY faculty"));
        for (faculties->First(); !faculties->Eof(); faculties->Next())
            AddComboItem(cbFaculty, faculties->Fields()[0]->AsLargeInt(), faculties->Fields()[1]->AsString());
        cbFaculty->setCurrentIndex(0);
    }
    edtFIO->clear();
    FillPreparationLevels();
    FillMilitarySpecialities(0, 0);
    // 5.
    FStyleFound = StyleRepository->Styles().FindByName(QStringLiteral("StyleFound"));
    // The style is created once and reused if the repository already has it under this name.
    if (!FStyleFound) {
        FStyleFound = StyleRepository->Styles().Add();
        FStyleFound->setName(QStringLiteral("StyleFound"));
        // A TColor keeps blue in the high byte and red in the low one: 100 * 65536 + 177 * 256 +
        // 255 = 6599167.
        FStyleFound->setColor(CompetitiveFoundColor);
        FStyleFound->setTextColor(0);
        // Marks which parts of the style count. The background and the text colour are taken from
        // it, and nothing else is declared as set.
        FStyleFound->setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    }
    Grid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            GridGetContentStyle(Column, Node, Style);
        });
    Grid->setOnKeyDown([this](TcxCustomTreeList *, int &Key, Qt::KeyboardModifiers Shift) { GridKeyDown(Key, Shift); });
    // Lets eventFilter see the key presses of the name field before the field handles them.
    edtFIO->installEventFilter(this);
}

// Gives 0 both for "Все" at index 0 and for no selection at index -1. The SQL builders leave out a
// condition for 0, so an empty box does not restrict the list.
int TCompetitiveListForm::ChosenKey(const TcxComboBox *Box)
{
    return Box->currentIndex() > 0 ? int(GetSelectedKey(Box, 0)) : 0;
}

// The signals are blocked because refilling would otherwise run the programme's change handler and
// query the specialities again.
void TCompetitiveListForm::FillPreparationLevels()
{
    const QSignalBlocker block(comboEducationProgram);
    comboEducationProgram->clear();
    AddComboItem(comboEducationProgram, 0, QStringLiteral("Все"));
    const auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT idpreparationlevel, title FROM preparation_level ORDER BY order_lvl"));
    for (q->First(); !q->Eof(); q->Next())
        AddComboItem(comboEducationProgram, q->Fields()[0]->AsLargeInt(), q->Fields()[1]->AsString());
    comboEducationProgram->setCurrentIndex(0);
}

// Lists the specialities that have both a plan and an applicant in the year, within the level's
// specialities. The selection goes back to "Все", so a caller that wants a certain speciality must
// select it after this call.
void TCompetitiveListForm::FillMilitarySpecialities(int StudyYear, int Level)
{
    const QSignalBlocker block(MilSpecEdit);
    MilSpecEdit->clear();
    AddComboItem(MilSpecEdit, 0, QStringLiteral("Все"));
    // The year is pasted as a constant into a condition that switches itself off: for 0 the text
    // is (0 = 0 OR rp.yearid = 0), which is true for any plan, while for 5 it is (5 = 0 OR
    // rp.yearid = 5), which keeps that year. DISTINCT is needed since a speciality may have
    // several plans.
    const QString year = QString::number(StudyYear);
    const auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT DISTINCT mp.mpid, mp.shortname FROM militaryprofession mp "
                       "JOIN receiveplan rp ON rp.militaryprofession = mp.mpid AND (") +
        year + QStringLiteral(" = 0 OR rp.yearid = ") + year +
        QStringLiteral(") WHERE mp.mpid IN (SELECT mpbel.mpid FROM militaryprofession_by_preparationlevel(") +
        QString::number(Level) +
        QStringLiteral(") mpbel) AND EXISTS (SELECT 1 FROM xp_applicant A WHERE A.\"MilitaryProfession\" = mp.mpid AND (") +
        year + QStringLiteral(" = 0 OR A.studyyear = ") + year + QStringLiteral(")) ORDER BY mp.shortname"));
    for (q->First(); !q->Eof(); q->Next())
        AddComboItem(MilSpecEdit, q->Fields()[0]->AsLargeInt(), q->Fields()[1]->AsString());
    MilSpecEdit->setCurrentIndex(0);
}

// Takes the earliest start and the latest finish of the year's plans. Without plans it falls back
// to 1 June and 31 August of the calendar year in which the school year begins: a start on
// 01.09.2024 gives 01.06.2024 to 31.08.2024.
void TCompetitiveListForm::SetPeriodFromStudyYear(int StudyYear)
{
    // Set while btnChooseFromPlanClick applies a plan, whose own dates must not be replaced by
    // those of the whole year.
    if (FLockPeriod)
        return;
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT COALESCE((SELECT min(date_start) FROM receiveplan WHERE yearid = Y.syid), "
                       "make_date(extract(year FROM SY.begdate)::integer, 6, 1)) AS date_from, "
                       "COALESCE((SELECT max(date_finish) FROM receiveplan WHERE yearid = Y.syid), "
                       "make_date(extract(year FROM SY.begdate)::integer, 8, 31)) AS date_to "
                       "FROM studyyears Y LEFT JOIN school_year SY ON SY.xp_key = Y.school_year WHERE Y.syid = %d"),
        {StudyYear}));
    // A key without a study year row leaves the dates as they were; a NULL date below does the
    // same for its field.
    if (q->Eof())
        return;
    if (!q->Fields()[0]->IsNull())
        edtDateFrom->setDate(q->Fields()[0]->AsDateTime().date());
    if (!q->Fields()[1]->IsNull())
        edtDateTo->setDate(q->Fields()[1]->AsDateTime().date());
}

// Runs for a change of the year and of the faculty. It overwrites dates entered by hand and drops
// the chosen speciality, so code that sets filters must set those two afterwards or hold
// FLockPeriod.
void TCompetitiveListForm::edtStudyYearPropertiesChange()
{
    const int year = ChosenKey(edtStudyYear);
    SetPeriodFromStudyYear(year);
    FillMilitarySpecialities(year, ChosenKey(comboEducationProgram));
    btnChooseFromPlan->setEnabled(year > 0);
}

// Refills the specialities for the new level, which clears the chosen one, and allows the
// competitive report only with a definite level.
void TCompetitiveListForm::comboEducationProgramPropertiesChange()
{
    const int level = ChosenKey(comboEducationProgram);
    FillMilitarySpecialities(ChosenKey(edtStudyYear), level);
    btnCompetitive->setEnabled(level > 0);
}

// Takes the period and the filters from one plan. The grid is not reloaded; the user does that
// with the refresh button.
void TCompetitiveListForm::btnChooseFromPlanClick()
{
    const QString sql = CompetitivePlansSQL(ChosenKey(edtStudyYear));
    QString chosen;
    // If RunPlanPicker is set, it supplies the keys instead of the dialog. Both ways give a text
    // of keys, and a cancelled dialog gives an empty one.
    if (RunPlanPicker) {
        chosen = RunPlanPicker(sql);
    } else if (!SelectValues(sql, QStringLiteral("receiveplan"), QStringLiteral("planid"), this, QVariant(), chosen,
                             QString(), QStringLiteral("Выбор периода"), false, false, 0, QString(), QString(), QString(),
                             false, false)) {
        chosen.clear();
    }
    bool ok = false;
    // Only the first key counts, so "15,18" means plan 15. Empty or non-numeric text fails the
    // conversion and ends the method.
    const int plan = chosen.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
    if (!ok || plan == 0)
        return;
    const auto q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM (") + sql +
                                                     QStringLiteral(") chosen WHERE planid = ") + QString::number(plan));
    if (q->Eof())
        return;
    // Selecting the faculty below fires the change handler, which would reset the period to the
    // year's dates. The guard clears the flag on any way out, an exception included; otherwise the
    // year would no longer set the period.
    FLockPeriod = true;
    const auto unlock = qScopeGuard([this] { FLockPeriod = false; });
    if (!q->FieldByName(u"Дата начала")->IsNull())
        edtDateFrom->setDate(q->FieldByName(u"Дата начала")->AsDateTime().date());
    if (!q->FieldByName(u"Дата конца")->IsNull())
        edtDateTo->setDate(q->FieldByName(u"Дата конца")->AsDateTime().date());
    // A key the list does not hold leaves it without a selection.
    auto select = [](TcxComboBox *Box, const TField *F) {
        // An empty or zero key leaves the box as it is. A key missing from the list clears the
        // selection, which ChosenKey then reads as no restriction.
        const qint64 key = F->IsNull() ? 0 : F->AsLargeInt();
        if (key != 0 && !SelectComboByKey(Box, key))
            Box->setCurrentIndex(-1);
    };
    // The order matters: a change of faculty or programme refills MilSpecEdit and resets it to
    // "Все", so the speciality is selected last.
    select(cbFaculty, q->FieldByName(u"_idfaculty"));
    select(comboEducationProgram, q->FieldByName(u"_idpreparationlevel"));
    select(MilSpecEdit, q->FieldByName(u"_mpid"));
}

// Writes one query row into the grid. Position comes from the caller and numbers the rows from 1
// in the order of the query, so it is the applicant's rank.
void TCompetitiveListForm::showRow(TcxTreeListNode *Node, TqdmQuery &Row, int Position)
{
    auto text = [&](const char *Field) { return competitiveCell(Row.FieldByName(QString::fromLatin1(Field))->AsVariant()); };
    // Used for values that read as a number, where NULL shows as "0". Subject marks go through
    // text instead, so a subject that does not count stays blank and can be told from a mark of 0.
    auto number = [&](const char *Field) { return competitiveNumber(Row.FieldByName(QString::fromLatin1(Field))); };
    Node->setValue(IdColumn->ItemIndex(), text("xp_key"));
    Node->setValue(NumColumn->ItemIndex(), QString::number(Position));
    Node->setValue(FIOColumn->ItemIndex(), text("FIO"));
    Node->setValue(MilSpecColumn->ItemIndex(), text("militaryprofession"));
    Node->setValue(TrainDirColumn->ItemIndex(), text("trainingdirection"));
    Node->setValue(DistrictColumn->ItemIndex(), text("district"));
    Node->setValue(ChildEduColumn->ItemIndex(), text("child_edu"));
    Node->setValue(NameAdvantageColumn->ItemIndex(), text("name_advantage"));
    Node->setValue(GppColumn->ItemIndex(), text("gpp"));
    Node->setValue(MathemColumn->ItemIndex(), text("child_mark_math"));
    Node->setValue(PhysicsColumn->ItemIndex(), text("child_mark_phys"));
    Node->setValue(RusLangColumn->ItemIndex(), text("child_mark_russ"));
    Node->setValue(PhisPodColumn->ItemIndex(), number("phis_pod"));
    Node->setValue(GeographColumn->ItemIndex(), text("child_mark_geog"));
    Node->setValue(VVKColumn->ItemIndex(), text("vvk"));
    Node->setValue(InfCol->ItemIndex(), text("child_mark_info"));
    Node->setValue(HistCol->ItemIndex(), text("child_mark_hist"));
    Node->setValue(TheoreticalColumn->ItemIndex(), number("theoretical_part"));
    Node->setValue(PracticalColumn->ItemIndex(), number("practical_part"));
    Node->setValue(SumGradesColumn->ItemIndex(), number("sum_grades"));
    Node->setValue(StatusColumn->ItemIndex(), text("status"));
    Node->setValue(CauseFailureColumn->ItemIndex(), text("causefailure"));
    Node->setValue(IndAchieveCol->ItemIndex(), number("child_mark_individual_progress"));
    Node->setValue(TabelAvgCol->ItemIndex(), number("grade_avg"));
}

void TCompetitiveListForm::btnRefreshClick()
{
    // 1.
    if (!CheckPeriodEdits(edtDateFrom, edtDateTo))
        return;
    // 2.
    edtFIO->clear();
    // Clearing the name field before this also ends an active search, because its change handler
    // resets the search state.
    const xp::TWaitCursor waitCursor;
    Grid->BeginUpdate();
    // Pairs with BeginUpdate. As a scope guard it also runs when the query fails, so the grid does
    // not stay frozen.
    const auto restore = qScopeGuard([this] {
        Grid->EndUpdate();
        Grid->UpdateView();
    });
    Grid->Clear();
    // 3.-4.
    const int level = ChosenKey(comboEducationProgram);
    // An unchosen filter arrives as 0 and adds no restriction.
    const QString filter = CompetitiveFilterSQL(ChosenKey(edtStudyYear), ChosenKey(MilSpecEdit), ChosenKey(cbFaculty), level);
    // Splits the levels into two views. Levels 0, 2, 3 and 5 show the subject marks, the group,
    // the average grade and the individual progress; levels 1 and 4 show the theoretical and
    // practical parts instead. The sum is shown in both.
    const bool cadets = level == 0 || level == 2 || level == 3 || level == 5;
    IndAchieveCol->setVisible(cadets);
    TabelAvgCol->setVisible(cadets);
    TheoreticalColumn->setVisible(level == 1 || level == 4);
    PracticalColumn->setVisible(level == 1 || level == 4);
    SumGradesColumn->setVisible(true);
    for (TcxTreeListColumn *c : {RusLangColumn, MathemColumn, PhysicsColumn, GeographColumn, InfCol, HistCol, GppColumn,
                                 ChildEduColumn, NameAdvantageColumn})
        c->setVisible(cadets);
    // 5.
    const auto q = dataModule().CreateDataSetFromSQL(
        CompetitiveListSQL(filter, level, edtDateFrom->Date(), edtDateTo->Date()));
    int position = 0;
    // The counter is raised before the call, so the first row gets number 1. Rows are added in the
    // order of the query, which is the ranking.
    for (q->First(); !q->Eof(); q->Next())
        showRow(Grid->Add(), *q, ++position);
}

// Opens the record of the focused row and, after a save, rewrites six text cells in place. Marks,
// sum and rank keep their old values until the next refresh.
void TCompetitiveListForm::GridDblClick()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    if (!node)
        return;
    const int key = node->getValue(IdColumn->ItemIndex()).toInt();
    bool saved = false;
    // RunRecord, if set, replaces the record form and reports whether the record was saved.
    if (RunRecord) {
        saved = RunRecord(key);
    } else {
        TxpEditFormRef ref =
            CreateEditForm(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"), this, QString(), key);
        auto *form = qobject_cast<TxpEditForm *>(ref.get());
        if (!form)
            return;
        saved = form->ShowModal() == mrOk;
    }
    if (!saved)
        return;
    const auto q = dataModule().CreateDataSetFromSQL(CompetitiveRowSQL(key));
    // The applicant may no longer exist after the form was closed; the row then keeps its old
    // cells.
    if (q->Eof())
        return;
    auto text = [&](const char *Field) { return competitiveCell(q->FieldByName(QString::fromLatin1(Field))->AsVariant()); };
    node->setValue(FIOColumn->ItemIndex(), text("FIO"));
    node->setValue(DistrictColumn->ItemIndex(), text("district"));
    node->setValue(ChildEduColumn->ItemIndex(), text("child_edu"));
    node->setValue(NameAdvantageColumn->ItemIndex(), text("name_advantage"));
    node->setValue(StatusColumn->ItemIndex(), text("status"));
    node->setValue(CauseFailureColumn->ItemIndex(), text("causefailure"));
    Grid->UpdateView();
}

void TCompetitiveListForm::btnCloseClick()
{
    close();
}

// --- search ------------------------------------------------------------------------

void TCompetitiveListForm::edtFIOChange()
{
    // The search text is kept in a member, because the highlight and the F3 search use it again
    // later, when the user is already in the grid.
    FSearchText = edtFIO->text();
    FSearchActive = !FSearchText.isEmpty();
    RepaintNameColumn();
}

void TCompetitiveListForm::RepaintNameColumn()
{
    // A repaint is enough, since GridGetContentStyle works out the highlight anew while the cells
    // are drawn.
    Grid->UpdateView();
}

// Compares without regard to case and accepts a hit anywhere in the cell. The cell also holds the
// birth date, so typing "2005" finds people by year. With no active search no row matches.
bool TCompetitiveListForm::RowMatchesSearch(const TcxTreeListNode *Node) const
{
    if (!Node || !FSearchActive)
        return false;
    return Node->getValue(FIOColumn->ItemIndex()).toString().toLower().contains(FSearchText.toLower());
}

// Walks from From to To, both included, in the direction of Step, which must be 1 or -1; with 0
// the loop would not end. Skipped leaves out one row, and -1 skips none. From 5 to 0 with step -1
// it looks at 5, 4, 3, 2, 1 and 0. A start beyond the last row in the search direction visits
// nothing and gives null.
TcxTreeListNode *TCompetitiveListForm::FindMatchInRange(int From, int To, int Step, int Skipped) const
{
    for (int i = From; Step > 0 ? i <= To : i >= To; i += Step) {
        if (i == Skipped || i < 0 || i >= Grid->GetRowsCount())
            continue;
        TcxTreeListNode *n = Grid->getItem(i);
        if (RowMatchesSearch(n))
            return n;
    }
    return nullptr;
}

// Needed before a search: an empty text or an empty grid has nothing to find.
bool TCompetitiveListForm::searchUsable() const
{
    return FSearchActive && Grid->GetRowsCount() > 0;
}

void TCompetitiveListForm::focusHit(TcxTreeListNode *Node)
{
    Grid->SetFocusedNode(Node);
    Node->SetFocused();
    // Moves the keyboard to the grid, so that the next F3 goes to GridKeyDown and continues from
    // the hit. The focus is requested only when the grid can take it.
    if (Grid->isVisible() && Grid->isEnabled())
        Grid->setFocus();
}

// Searches from the row next to the focused one and offers to wrap around. FromListEnd ignores the
// focus and starts at an end of the list: the first row, or the last one when going backwards.
void TCompetitiveListForm::FindNextMatch(bool Backwards, bool FromListEnd)
{
    if (!searchUsable())
        return;
    const int last = Grid->GetRowsCount() - 1;
    const TcxTreeListNode *focused = FromListEnd ? nullptr : Grid->GetFocusedNode();
    int index = -1;
    // The position is found by comparing nodes. It stays -1 without a focused row, and the search
    // then begins at an end of the list.
    if (focused)
        for (int i = 0; i <= last; ++i)
            if (Grid->getItem(i) == focused)
                index = i;
    const int step = Backwards ? -1 : 1;
    // With ten rows and the focus on index 7 a forward search covers 8 to 9. From the last row the
    // start is 10, past the end, so nothing is visited and the question about wrapping follows.
    const int start = index < 0 ? (Backwards ? last : 0) : index + step;
    if (TcxTreeListNode *hit = FindMatchInRange(start, Backwards ? 0 : last, step, -1)) {
        focusHit(hit);
        return;
    }
    // Nothing past the start: from the other end up to the focused row, only
    // when the search did not begin there.
    const int first = Backwards ? last : 0;
    // In these cases the first pass already covered the rows worth searching, so a second pass
    // would find nothing new.
    if (FromListEnd || index < 0 || index == first)
        return;
    const QString question = Backwards ? QStringLiteral("Искомая строка \"%s\" не найдена. Продолжить поиск с конца?")
                                       : QStringLiteral("Искомая строка \"%s\" не найдена. Продолжить поиск с начала?");
    if (!ConfirmYesNo(xp::format(question, {FSearchText})))
        return;
    // The second pass runs from the other end to the focused row and leaves that row out, as the
    // user is already on it. In the example above it covers 0 to 6. Finding nothing here ends the
    // search without a message.
    if (TcxTreeListNode *hit = FindMatchInRange(first, index, step, index))
        focusHit(hit);
}

// Handles Enter and F3 in the name field. Setting Key to 0 tells eventFilter that the key was
// used; other keys keep their value and reach the field as normal typing.
void TCompetitiveListForm::SearchEditKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter && Key != Qt::Key_F3)
        return;
    // The key is swallowed even if there is nothing to search, so Enter does not reach a default
    // action of the window.
    if (!searchUsable()) {
        Key = 0;
        return;
    }
    if (Key == Qt::Key_F3) {
        // F3 starts at the top, with Shift at the bottom, whatever row is focused. Enter takes the
        // first hit from the top and reports when there is none.
        FindNextMatch(Shift & Qt::ShiftModifier, true);
    } else if (TcxTreeListNode *hit = FindMatchInRange(0, Grid->GetRowsCount() - 1, 1, -1)) {
        focusHit(hit);
    } else {
        ShowInformation(xp::format(QStringLiteral("Искомая строка \"%s\" не найдена"), {FSearchText}));
    }
    Key = 0;
}

// In the grid F3 goes on from the focused row, and Shift turns the direction. Key is cleared even
// without an active search, so the grid does not act on F3 itself.
void TCompetitiveListForm::GridKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (Key != Qt::Key_F3)
        return;
    if (searchUsable())
        FindNextMatch(Shift & Qt::ShiftModifier, false);
    Key = 0;
}

void TCompetitiveListForm::GridGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style)
{
    // Only the name column is coloured, since it is the one searched. For the other cells Style is
    // left as it came in.
    if (Column == FIOColumn && searchUsable() && RowMatchesSearch(Node))
        Style = FStyleFound;
}

bool TCompetitiveListForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edtFIO && Event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(Event);
        // A copy is handed over because SearchEditKeyDown reports through its argument. If it
        // comes back as 0, the event ends here; a key that was 0 from the start is not mistaken
        // for a handled one.
        int key = k->key();
        const int before = key;
        Guard(QStringLiteral("SearchEditKeyDown"), [&] { SearchEditKeyDown(key, k->modifiers()); });
        if (key == 0 && before != 0)
            return true;
    }
    return TxpForm::eventFilter(Watched, Event);
}

// --- enrolment ---------------------------------------------------------------------

namespace {
// The family row of one parent or the trustee; the mother and the father
// take the other columns from the earlier person's rows of that relationship.
QString competitiveParentSQL(const QString &K, const QString &M, const QString &Prefix, const QString &Relationship,
                             bool Earlier)
{
    // Prefix forms the column names, so "Mother_" gives a.Mother_FirstName. K and M are keys
    // already written as text.
    const QString p = QStringLiteral("a.") + Prefix;
    QString sql = QStringLiteral("INSERT INTO xp_personal_file_family (mid, FirstName, LastName, Patronymic, Relationship, "
                                 "WorkPlace, MilitaryDistrict, MilitaryBranch, MilitaryUnitNumber, MilitaryRank, "
                                 "Speciality, Vysluga, SubjectFederation");
    // The extra columns are named here and selected further down under the same flag. Both lists
    // must keep the same length and order, or values would land in the wrong columns.
    if (Earlier)
        sql += QStringLiteral(", birthday, isdead, ethnicity, education, isperish, uvolen, socialstatus, cellular, "
                              "homephone, workphone, emailforevents, comments, militarydistrict2, idmarriage, nationality, "
                              "burialplace, maidenname, health");
    sql += QStringLiteral(")\r\nSELECT ") + M + QStringLiteral(", left(") + p + QStringLiteral("FirstName, 100), left(") + p +
           QStringLiteral("LastName, 100), left(") + p + QStringLiteral("MidName, 100), '") + Relationship +
           QStringLiteral("', left(") + p + QStringLiteral("Work, 1000), left(") +
           ApplicantParentPartSQL(p + QStringLiteral("Military_District"), QStringLiteral("Military_District")) +
           QStringLiteral(", 150), left(") + p + QStringLiteral("Arm, 100), left(") + p +
           QStringLiteral("Military_Number, 50), left(") +
           ApplicantParentPartSQL(p + QStringLiteral("Military_Rank"), QStringLiteral("Military_Rank")) +
           QStringLiteral(", 100), left(") + p + QStringLiteral("Military_Pos, 100), left(") + p +
           QStringLiteral("Military_Long::text, 100), left(") +
           ApplicantParentPartSQL(p + QStringLiteral("Subject"), QStringLiteral("Subject")) + QStringLiteral(", 200)");
    // Details the applicant record does not carry for a parent, such as the birthday or phone
    // numbers, come from the family row of the person in old_mid. The LEFT JOIN leaves them NULL
    // when there is no such person or row.
    if (Earlier)
        sql += QStringLiteral(", e.birthday, e.isdead, e.ethnicity, e.education, e.isperish, e.uvolen, e.socialstatus, "
                              "e.cellular, e.homephone, e.workphone, e.emailforevents, e.comments, e.militarydistrict2, "
                              "e.idmarriage, e.nationality, e.burialplace, e.maidenname, e.health");
    sql += QStringLiteral(" FROM xp_applicant a");
    if (Earlier)
        sql += QStringLiteral(" LEFT JOIN xp_personal_file_family e ON e.mid = a.old_mid AND lower(e.relationship) = '") +
               Relationship + QStringLiteral("'");
    // Nothing is inserted when the first, last and middle names are all empty, so an applicant
    // without a recorded father gets no blank family row.
    return sql + QStringLiteral(" WHERE a.xp_key = ") + K + QStringLiteral(" AND (COALESCE(") + p +
           QStringLiteral("FirstName, '') <> '' OR COALESCE(") + p + QStringLiteral("LastName, '') <> '' OR COALESCE(") + p +
           QStringLiteral("MidName, '') <> '');\r\n");
}

QString competitiveCopySQL(const QString &Target, const QString &Source, const QString &Columns, const QString &Fixed,
                           const QString &FixedValues, const QString &Where)
{
    // Columns is used for both the target and the source, so the names must exist in both tables.
    // Fixed and FixedValues pair up by position, for example "mid, directory" with "77, 0", and
    // must not be empty because a comma follows them.
    return QStringLiteral("INSERT INTO ") + Target + QStringLiteral(" (") + Fixed + QStringLiteral(", ") + Columns +
           QStringLiteral(")\r\nSELECT ") + FixedValues + QStringLiteral(", ") + Columns + QStringLiteral(" FROM ") + Source +
           QStringLiteral(" WHERE ") + Where + QStringLiteral(";\r\n");
}
} // namespace

QString CompetitiveOrdersSQL(int StudyYear)
{
    // Collects the chosen study year's school year together with the rows whose main points to it.
    // Without a chosen year it takes those that contain the current date.
    const QString years =
        StudyYear > 0
            ? xp::format(QStringLiteral("SELECT s.begdate, s.main FROM studyyears y JOIN school_year s ON s.xp_key = "
                                        "y.school_year OR s.main = y.school_year WHERE y.syid = %d"),
                         {StudyYear})
            : QStringLiteral("SELECT s.begdate, s.main FROM school_year s WHERE now() BETWEEN s.begdate AND s.enddate");
    // The window reaches four months beyond both ends of the begin dates. With a main year from
    // 01.09.2024 and a part from 01.02.2025, orders from 01.05.2024 to 01.06.2025 are offered.
    // Only admission orders pass the type conditions.
    return QStringLiteral("WITH sy AS (") + years +
           QStringLiteral(") SELECT o.idorder, o.ordernum AS \"Номер приказа\", o.orderdate AS \"Дата приказа\", "
                          "o.nir_name AS \"Название\" FROM orders o JOIN order_sub_type st ON st.order_sub_type = o.order_sub_type AND "
                          "st.name = 'о приеме' WHERE o.doc_type = 'O' AND o.order_type_id = 3 AND o.orderdate BETWEEN "
                          "(SELECT min(begdate) FROM sy WHERE main IS NULL) - interval '4 months' AND (SELECT max(begdate) "
                          "FROM sy) + interval '4 months' ORDER BY o.orderdate, o.idorder");
}

// Returns the script that turns an applicant into a learner; the caller runs it in one
// transaction. Person must already exist in people, since the logins are set there by UPDATE. The
// personal file is inserted first, because the entrance grades at the end look up its key by
// applicant and person. ListenerCategory is pasted as finished SQL text. In the long column lists
// the INSERT and the SELECT match by position alone, so a column must be added to both at the same
// place.
QString CompetitiveEnrolmentSQL(int Applicant, int Person, int User, int Order, const QString &ListenerCategory)
{
    const QString k = QString::number(Applicant), m = QString::number(Person), u = QString::number(User),
                  o = QString::number(Order);
    QString sql;
    // 3. The personal file.
    sql += QStringLiteral(
               "INSERT INTO xp_personal_file (applicantid, mid, whocreate_mid, number, Birthday, birthplace, ResidingAddress, "
               "RegistrationAddress, \"Phone home\", \"Phone cell\", militarydistrictarrival, ResidingCountry, ResidingSubject, "
               "category, sex, \"MilitaryRank\", \"EducationalInstitutionName\", \"EducationLevel\", resultincluding, "
               "nationality, f_commissariat, f_milstruct, f_militarydistrictarrival, documenttype, DocumentSeria, "
               "DocumentNumber, DocumentWhoGive, DocumentWhenGive, \"PassportIssuerEntityCode\", \"MIdN\", inn, \"INILA\", "
               "\"PECIssueDate\", \"AcademicTitle\", academictitledate, \"AcademicDegree\", academicdegreedate, "
               "troopscommandnum, \"organizationCode\", science_spec, militaryofficename, \"ConscriptDate\", "
               "rank_assign_date, rank_assign_order, rank_order_date, rank_signee_pos, rank_signee_name, qualify_code, "
               "contractsoldernumber, contractexpiredate, contract_term_type, contract_type_code, registrationdate, "
               "advantage_to_enter)\r\nSELECT a.xp_key, ") +
           m + QStringLiteral(", ") + u +
           QStringLiteral(", COALESCE(a.child_military_number, ''), a.Child_Birth, COALESCE(a.birthplace, ''), a.post_addr, "
                          "a.post_addr, a.Tel_Home, a.Tel_Mobile, md.name, a.idCountry, a.subject, ") +
           ListenerCategory +
           QStringLiteral(", COALESCE(a.sex, ''), a.rank, COALESCE(a.child_edu, ''), a.edu_level, 'зачислен', a.nationality, "
                          "a.commissariat, a.f_milstruct, a.district, a.documenttype, a.DocumentSeria, a.DocumentNumber, "
                          "a.DocumentWhoGive, a.DocumentWhenGive, a.PassportIssuerEntityCode, a.MIdN, a.inn, a.INILA, "
                          "a.PECIssueDate, a.AcademicTitle, a.AcademicTitleDate, a.AcademicDegree, a.AcademicDegreeDate, "
                          "a.TroopsCommandNum, a.organizationCode, a.science_spec, a.MilitaryOfficeName, a.ConscriptDate, "
                          "a.rank_assign_date, a.rank_assign_order, a.rank_order_date, a.rank_signee_pos, "
                          "a.rank_signee_name, a.qualify_code, a.contract_number, a.contract_expire, a.contract_term_code, "
                          "a.contract_type_code, a.registrationdate, a.advantage_to_enter FROM xp_applicant a LEFT JOIN "
                          "militarydistrict md ON md.mdid = a.district LEFT JOIN militarycommissariat mc ON mc.mcid = "
                          "a.Commissariat WHERE a.xp_key = ") +
           k + QStringLiteral(" LIMIT 1;\r\n");
    // 4. Logins.
    sql += QStringLiteral("UPDATE people SET Login = NewLogin('u', ") + m + QStringLiteral(") WHERE mid = ") + m +
           QStringLiteral(";\r\nUPDATE people SET login_parent = NewLogin('r', ") + m + QStringLiteral(") WHERE mid = ") + m +
           QStringLiteral(";\r\n");
    // 5. Mother, father, trustee.
    sql += competitiveParentSQL(k, m, QStringLiteral("Mother_"), QStringLiteral("мать"), true);
    // Mother and father use true and so complete their rows from the earlier person; the trustee
    // below uses false and takes the applicant's data alone.
    sql += competitiveParentSQL(k, m, QStringLiteral("Father_"), QStringLiteral("отец"), true);
    sql += competitiveParentSQL(k, m, QStringLiteral("Trustee_"), QStringLiteral("опекун"), false);
    // 6.-7. Languages and privileges.
    sql += QStringLiteral("INSERT INTO xp_personal_file_lang (mid, course_name) SELECT ") + m +
           QStringLiteral(", course_name FROM xp_applicant_file_lang WHERE mid = ") + k + QStringLiteral(";\r\n");
    // In the applicant's satellite tables the column mid holds the applicant's key, not a
    // person's. Hence the filter uses k while the inserted row gets m.
    sql += QStringLiteral("INSERT INTO xp_personal_file_privilege (PrivilegeCode, PrivilegeName, Privilege_xp_fm_id, mid, "
                          "Additional) SELECT PrivilegeCode, PrivilegeName, Privilege_xp_fm_id, ") +
           m + QStringLiteral(", Additional FROM xp_applicant_file_privilege WHERE mid = ") + k + QStringLiteral(";\r\n");
    // 8. The applicant's rows of the shared tables become the person's.
    const QString shared = QStringLiteral("mid = ") + k + QStringLiteral(" AND directory = 1");
    // In the shared tables directory tells whose key mid is: 1 for an applicant, 0 for a person.
    // Both conditions are needed, as an applicant and a person may have the same number.
    const QString fixed = QStringLiteral("mid, directory"), fixedValues = m + QStringLiteral(", 0");
    // Source and target are the same table here. The applicant's row stays, and a copy under the
    // person's key is added.
    sql += competitiveCopySQL(
        QStringLiteral("xp_documents"), QStringLiteral("xp_documents"),
        QStringLiteral("doc_type, seria, \"number\", \"issueDate\", \"expireDate\", issuer, \"issuerCode\", extra, doc_num"),
        fixed, fixedValues, shared);
    sql += competitiveCopySQL(
        QStringLiteral("xp_personal_address"), QStringLiteral("xp_personal_address"),
        QStringLiteral("areacode, citycode, placecode, plancode, streetcode, aoid, postcode, housenumber, buildingnumber, "
                       "apartmentnumber, address_type, full_address, countrycode, regioncode"),
        fixed, fixedValues, shared);
    sql += competitiveCopySQL(
        QStringLiteral("personal_position"), QStringLiteral("personal_position"),
        QStringLiteral("vus_officer, vus_pss, code_officer, code_pss, parenthesis, extra_code_officer, extra_code_pss, "
                       "extra_parenthesis, \"positionMilitaryRank\", \"wageCategoryCode\", \"PositionNameOrder\", "
                       "\"PositionNameOrderDate\", \"PositionNameSignatoryPosition\", \"PositionNameSignatoryName\", "
                       "\"orderSignatoryMilitaryRank\", \"takingOfficeDate\", \"officeOrderDate\", \"officeOrderNumber\""),
        fixed, fixedValues, shared);
    sql += competitiveCopySQL(
        QStringLiteral("personal_dismissal"), QStringLiteral("personal_dismissal"),
        QStringLiteral("\"dismissalGrounds\", \"orderSignatoryMilitaryRank\", \"orderDate\", \"orderNumber\", "
                       "\"orderSignatoryName\", \"dismissalDate\", \"officeOrderDate\", \"officeOrderNumber\", "
                       "\"militaryCommissariatName\", \"orderSignatoryPosition\""),
        fixed, fixedValues, shared);
    // 9. The applicant's own tables into the person's.
    const QString own = QStringLiteral("mid = ") + k;
    // The education, service and award rows go from the applicant's tables to the xp_teacher
    // tables. These targets have no directory column in the list, so mid is the only fixed one.
    sql += competitiveCopySQL(
        QStringLiteral("xp_teacher_edu_osn"), QStringLiteral("xp_applicant_edu_osn"),
        QStringLiteral("obrokin, aftervuzokin, name, docname, docseries, docnum, docissuedate, enddate, specnum, specname, "
                       "profnum, profname, startdate, \"AcademicDegree\", \"AcademicDegreeDate\", okso, science_spec"),
        QStringLiteral("mid"), m, own);
    sql += competitiveCopySQL(
        QStringLiteral("xp_teacher_stag"), QStringLiteral("xp_applicant_stag"),
        QStringLiteral("name, osnovanie, isped, ismo, datebeginstag, dateendstag, post, oklad, structpodr, fire_reason, "
                       "linked_move, sdid, positionid, idorder, is_overlay, isscience, ispedscience"),
        QStringLiteral("mid"), m, own);
    sql += competitiveCopySQL(
        QStringLiteral("xp_teacher_awards"), QStringLiteral("xp_applicant_awards"),
        QStringLiteral("name, docdate, docname, docnum, idokin, okin_group, president_code, reason, idawardkind"),
        QStringLiteral("mid"), m, own);
    // Mother, father and trustee were written above from the applicant record and are left out
    // here to avoid doubles. The coalesce matters: a NULL relationship would make NOT IN yield
    // NULL and lose the row.
    sql += competitiveCopySQL(
        QStringLiteral("xp_personal_file_family"), QStringLiteral("xp_applicant_family"),
        QStringLiteral("firstname, lastname, patronymic, birthday, isdead, ethnicity, relationship, workplace, education, "
                       "speciality, isperish, militarydistrict, militarybranch, militaryunitnumber, militaryrank, vysluga, "
                       "subjectfederation, uvolen, socialstatus, cellular, homephone, workphone, emailforevents, "
                       "comments, militarydistrict2, idmarriage, nationality, maidenname, burialplace"),
        QStringLiteral("mid"), m,
        own + QStringLiteral(" AND lower(coalesce(relationship, '')) NOT IN ('мать', 'отец', 'опекун')"));
    // 10.-11.
    sql += QStringLiteral("INSERT INTO students (mid, cid, cgid, registered, time_registered, offline_course_path) VALUES (") +
           m + QStringLiteral(", 0, 0, 1, now(), '');\r\n");
    // Marks the applicant as enrolled, clears a refusal cause and links the person through id. The
    // movement added next is selected from orders, so a key without an order inserts no row
    // instead of raising an error. Its date is the order's actual date, or the order date if that
    // is empty.
    sql += QStringLiteral("UPDATE xp_applicant SET IsStudent = 1, causefailureid = NULL, causefailure = NULL, id = ") + m +
           QStringLiteral(" WHERE xp_key = ") + k + QStringLiteral(";\r\n");
    // 12. The first movement under the order.
    sql += QStringLiteral("INSERT INTO groupuser_transfer (mid, xp_date, xp_status, prikaz, cid, \"when\", who, order_id) "
                          "SELECT ") +
           m +
           QStringLiteral(", COALESCE(o.actual_date, o.orderdate), (SELECT xp_key FROM xp_status WHERE name = 'Зачислен в "
                          "учебное заведение' ORDER BY xp_key LIMIT 1), o.ordernum, -1, now(), ") +
           u + QStringLiteral(", ") + o + QStringLiteral(" FROM orders o WHERE o.idorder = ") + o + QStringLiteral(";\r\n");
    // 13. The entrance grades, once per file.
    sql += QStringLiteral("INSERT INTO xp_personal_files_ege_grades (xp_pf_id, mark_russ, mark_math, mark_info, mark_hist, "
                          "mark_phys, mark_geog, mark_disc_01, mark_disc_02, mark_disc_03, mark_disc_04, f_courses_mark_01, "
                          "f_courses_mark_02, f_courses_mark_03, f_courses_mark_04, theoretical_part, practical_part, "
                          "mark_lang, mark_social, mark_chemistry, mark_biology)\r\nSELECT pf.xp_pf_id, a.child_mark_russ, "
                          "a.child_mark_math, a.child_mark_info, a.child_mark_hist, a.child_mark_phys, a.child_mark_geog, "
                          "a.child_mark_disc_01, a.child_mark_disc_02, a.child_mark_disc_03, a.child_mark_disc_04, "
                          "a.f_courses_child_mark_01, a.f_courses_child_mark_02, a.f_courses_child_mark_03, "
                          "a.f_courses_child_mark_04, a.theoretical_part, a.practical_part, a.child_mark_lang, "
                          "a.child_mark_social, a.child_mark_chemistry, a.child_mark_biology FROM xp_applicant a JOIN "
                          "xp_personal_file pf ON pf.applicantid = a.xp_key AND pf.mid = ") +
           m + QStringLiteral(" WHERE a.xp_key = ") + k + QStringLiteral(" ON CONFLICT(xp_pf_id) DO NOTHING;\r\n");
    // The statements depend on one another, so the text is meant to be run whole and in this
    // order.
    return sql;
}

// Checks the numbers and the length of the institution name before anything is written. The result
// is empty when the applicants pass.
QStringList CompetitiveEnrolmentRefusals(const QList<int> &Applicants)
{
    QStringList keys;
    for (int k : Applicants)
        keys << QString::number(k);
    // An empty list would produce IN (), which is a syntax error.
    if (keys.isEmpty())
        return {};
    QStringList refusals;
    const auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT concat_ws(' ', nullif(Child_LastName, ''), nullif(Child_FirstName, ''), "
                       "nullif(Child_MidName, '')) AS fio, coalesce(inn, '') AS inn, coalesce(INILA, '') AS inila, "
                       "coalesce(MIdN, '') AS midn, coalesce(Child_Edu, '') AS edu FROM xp_applicant WHERE xp_key IN (")
        + keys.join(u',') + QStringLiteral(") ORDER BY 1, xp_key"));
    for (q->First(); !q->Eof(); q->Next()) {
        const QString name = q->FieldByName(u"fio")->AsString();
        // Does not stop at the first failure, so one applicant can add up to four lines and the
        // user sees the problems of the whole selection at once. The lines follow the names, as
        // the query sorts by them.
        const auto refuse = [&](bool Valid, const QString &Message) {
            if (!Valid)
                refusals << name + QStringLiteral(": ") + Message;
        };
        refuse(xp::innValid(q->FieldByName(u"inn")->AsString().trimmed()), QStringLiteral("ИНН указан неправильно"));
        refuse(xp::snilsValid(q->FieldByName(u"inila")->AsString().trimmed()), QStringLiteral("СНИЛС указан неправильно"));
        refuse(IsTwelveDigits(q->FieldByName(u"midn")->AsString()), QStringLiteral("Некорректный ВИН"));
        // Checked here because the text is copied into the personal file by the enrolment script.
        refuse(q->FieldByName(u"edu")->AsString().size() <= ApplicantInstitutionLimit, ApplicantInstitutionMessage());
    }
    return refusals;
}

void TCompetitiveListForm::btnEnrollClick()
{
    // 1.-2.
    if (!Grid->GetFocusedNode() || Grid->GetSelectionCount() == 0) {
        ShowWarning(QStringLiteral("Не отмечено ни одной записи."));
        return;
    }
    // The selection is copied before messages and dialogs appear, so the loop below works on the
    // rows that were checked.
    QList<TcxTreeListNode *> chosen;
    for (int i = 0; i < Grid->GetSelectionCount(); ++i)
        chosen << Grid->getSelected(i);
    for (const TcxTreeListNode *n : chosen)
        if (n->getValue(StatusColumn->ItemIndex()).toString() == QStringLiteral("Личн. дело создано")) {
            // The check compares the status text, so it depends on the wording that
            // CompetitiveListSQL and CompetitiveRowSQL produce. One enrolled row stops the whole
            // run.
            ShowWarning(QStringLiteral("Среди отмеченных записей имеются записи со статусом \"Личн. дело создано\"."));
            return;
        }
    // A number the learner's file would refuse stops the run before the
    // order is asked for: the card is where it is mended.
    QList<int> keys;
    for (const TcxTreeListNode *n : chosen)
        keys << n->getValue(IdColumn->ItemIndex()).toInt();
    if (const QStringList refusals = CompetitiveEnrolmentRefusals(keys); !refusals.isEmpty()) {
        ShowWarning(QStringLiteral("Зачисление не выполнено:\r\n") + refusals.join(QStringLiteral("\r\n")));
        return;
    }
    // 3. The enrolment order.
    const QString sql = CompetitiveOrdersSQL(ChosenKey(edtStudyYear));
    // Same pattern as the plan picker: RunOrderPicker replaces the dialog if set, and a cancelled
    // dialog leaves the text empty.
    QString picked;
    if (RunOrderPicker)
        picked = RunOrderPicker(sql);
    else if (!SelectValues(sql, QStringLiteral("orders"), QStringLiteral("idorder"), this, QVariant(), picked, QString(),
                           QStringLiteral("Приказы о зачислении"), false, false, 0, QString(), QString(), QString(), false,
                           false))
        picked.clear();
    bool ok = false;
    // The first key of the text is used. No order means no enrolment, and nothing has been written
    // so far.
    const int order = picked.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
    if (!ok || order == 0)
        return;
    // 4. Each applicant in a transaction of its own.
    const xp::TWaitCursor waitCursor;
    const TxpUserInfo *user = xpApp().GetUserInfo();
    // Recorded as the author of the personal file and the movement; 0 when there is no user
    // information.
    const int who = user ? user->Mid : 0;
    const TxpTransaction::Texts texts{QStringLiteral("BEGIN;"), QStringLiteral("COMMIT;"), QStringLiteral("ROLLBACK; ")};
    // If the third applicant fails with an exception, the first two stay enrolled, because their
    // transactions are already committed. The loop ends there, without the refresh and the final
    // message.
    for (const TcxTreeListNode *n : chosen) {
        const int key = n->getValue(IdColumn->ItemIndex()).toInt();
        int earlier = 0;
        {
            TxpTransaction tx(dataModule(), texts);
            // 1. The row locked (an applicant enrolled meanwhile stops here), the person.
            QVariant person;
            // The lock and the insert go to the server in one call, the lock first, so two users
            // cannot both create a person for the same applicant. RETURNING hands back the new
            // person's key, which the rest of the enrolment needs.
            dataModule().GetValueFromSQL(
                person, xp::format(QStringLiteral("SELECT xp_lock_applicant_for_enrolment(%0:d); INSERT INTO people "
                                                  "(LastName, FirstName, Patronymic, SocialStatus, Category, Information, "
                                                  "Address, Fax, Login, Password, javapassword, CellularNumber) SELECT "
                                                  "COALESCE(Child_LastName, ''), COALESCE(Child_FirstName, ''), "
                                                  "COALESCE(Child_MidName, ''), SocialStatus, 1, '', '', '', '', '', '', '' "
                                                  "FROM xp_applicant WHERE xp_key = %0:d returning mid"),
                                   {key}));
            const int mid = int(xp::varToInt64(person));
            // 2.
            QVariant category;
            // The category comes from the programme of the applicant's speciality. It is read
            // separately because the script takes it as a literal, prepared by VariantAsSQLOrNull.
            dataModule().GetValueFromSQL(
                category,
                xp::format(QStringLiteral("SELECT ps.listener_category FROM xp_applicant a JOIN militaryprofession mp ON "
                                          "mp.mpid = a.\"MilitaryProfession\" JOIN edu_direction ed ON ed.edu_direct_id = "
                                          "mp.edu_direct_id JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
                                          "WHERE a.xp_key = %d"),
                           {key}));
            // 3.-14.
            dataModule().ExecuteSQL(CompetitiveEnrolmentSQL(key, mid, who, order, VariantAsSQLOrNull(category)));
            // Reads the key of an earlier person inside the transaction. NULL becomes 0, which
            // means there is nothing to merge.
            earlier = xp::sqlInt(xp::format(QStringLiteral("SELECT COALESCE(old_mid, 0) FROM xp_applicant WHERE xp_key = %d"),
                                            {key}),
                                 0);
            tx.Commit();
            // 15. After the commit: the new file completed from the earlier person's.
            if (earlier > 0)
                MergePersonalFile(mid, earlier);
        }
    }
    // 5.
    btnRefreshClick();
    // Shown after the refresh, when the grid already has the new statuses. The warnings above
    // return before this point.
    ShowInformation(QStringLiteral("Выполнено."));
}

// --- reports ----------------------------------------------------------------------

namespace {
// Passed both to the signing dialog and to the report call, so the two refer to the same report.
const QString CompetitiveReportName = QStringLiteral("КОНКУРСНЫЙ СПИСОК (полная военно-специальная подготовка)");
// Also the name under which ShowAdmissionListReport checks the access right; changing it affects
// who may open the report.
const QString DropoutsReportName = QStringLiteral("СПИСОК кандидатов, которым отказано в приеме");

// Passed to both select_grade and check_pass_grade. The first array names the courses and the
// second holds their marks, so the positions 01 to 04 have to stay paired.
const QString CompetitiveCoursesArrays = QStringLiteral(
    "ARRAY[A.f_courses_child_mark_01, A.f_courses_child_mark_02, A.f_courses_child_mark_03, A.f_courses_child_mark_04], "
    "ARRAY[A.child_mark_disc_01, A.child_mark_disc_02, A.child_mark_disc_03, A.child_mark_disc_04]");

QString competitiveReportColumns()
{
    // The columns are declared with types because the rows are inserted group by group later and
    // several groups put literals in them. The names must match the insert list in
    // competitiveReportInsert.
    QString sql = QStringLiteral(
        "level integer, FIO character varying, FIO_rank character varying, military_pos character varying, education "
        "character varying, prof_grade1 integer, prof_grade2 integer, district character varying, child_edu character "
        "varying, name_advantage character varying, militaryprofession character varying, militaryprofession_fullname "
        "character varying, militaryprofession_specialization character varying, gpp character varying, phis_pod integer, "
        "child_mark_individual_progress integer, grade_avg numeric(5,2), sum_grades integer, status character varying, "
        "right_to_enter smallint, right_to_enter_name character varying, examOK boolean, bad_exams character varying, "
        "amount_plan integer, ExamCount integer, VOExamSumm integer, sum_prof_first integer, sum_prof_second integer");
    // Gives six slots for exams. A group with three exams fills slots 1 to 3, and the rest stay
    // NULL.
    for (int n = 1; n <= 6; ++n)
        sql += QStringLiteral(", Exam_name%1 character varying, Exam_pass%1 integer, Exam_grade%1 integer").arg(n);
    return sql;
}

// The report's profile grade: a further discipline or one of the first six subjects.
QString competitiveReportProfile(const char *Course)
{
    // Differs from competitiveProfileGrade in two ways: it maps the codes -1 to -6 to mark
    // columns, and it turns code 0 into NULL instead of passing it on.
    const QString c = QStringLiteral("norm.") + QString::fromLatin1(Course);
    QString sql = QStringLiteral("CASE ") + c;
    for (int i = 0; i < 6; ++i)
        sql += QStringLiteral(" WHEN %1 THEN A.%2").arg(CompetitiveSubjects[i].code).arg(QString::fromLatin1(CompetitiveSubjects[i].mark));
    return sql + QStringLiteral(" WHEN 0 THEN NULL ELSE select_grade(") + c + QStringLiteral(", ") + CompetitiveCoursesArrays +
           QStringLiteral(") END");
}

// concat_ws skips NULL arguments, and NULLIF turns empty texts into NULL, so a missing rank or
// number leaves no stray comma. The outer NULLIF does the same for a group whose parts are all
// missing.
const QString CompetitiveFioRankSQL = QStringLiteral(
    "concat_ws(', ', NULLIF(concat_ws(' ', NULLIF(mr.middle_short_title, ''), xp_format_fio(A.Child_LastName, "
    "A.Child_FirstName, A.Child_MidName, 0)), ''), to_char(A.child_birth, 'DD.MM.YYYY') || ' г.', "
    "NULLIF(A.child_military_number, ''), NULLIF(concat_ws(' на ', 'с ' || to_char(A.contract_date, 'DD.MM.YYYY'), "
    "A.contract_term_years::text), ''))");

// Position is a column name of xp_applicant: the competitive report passes army_position, the
// refusal report child_military_pos. Joining the fixed words with || makes the whole piece NULL
// when its value is missing, so "ВУС-" does not appear alone.
QString competitiveMilitaryPosSQL(const QString &Position)
{
    return QStringLiteral("concat_ws(', ', NULLIF(concat_ws(' с ', NULLIF(A.") + Position +
           QStringLiteral(", ''), A.army_year_from || ' г.'), ''), NULLIF(A.army_category, ''), 'ВУС-' || NULLIF(A.army_VUS, ''), "
                          "NULLIF(A.army_tariff_category, '') || ' т.р.')");
}

// The unit, its place and its type, with empty parts left out; both reports use it.
const QString CompetitiveDistrictSQL =
    QStringLiteral("concat_ws(', ', NULLIF(A.military_unit, ''), NULLIF(A.dislocation_place, ''), NULLIF(A.army_type, ''))");

// One group's insert: the applicants of the speciality (0: all) with the
// group's exam columns, sum, pass condition and failed list.
QString competitiveReportInsert(const QDate &From, const QDate &To, int StudyYear, int Level, int MilSpec, int Faculty,
                                const QString &ExamColumns, const QString &ExamValues, const QString &ExamSum,
                                const QString &Pass, const QString &Failed, int ExamCount, const QString &Prof1,
                                const QString &Prof2)
{
    // Leaves out refused applicants, by state 3 as well as by a refusal cause, and at level 3
    // those without an average grade. The last second of the final day is included, because the
    // date column may carry a time.
    QString where = QStringLiteral(
        "coalesce(a.state,0)<>3 AND (A.gpp IN (1, 2, 3) or ps.preparation_level in (1,4)) AND A.vvk = 'Годен' AND "
        "COALESCE(A.CauseFailureID,0)=0 AND A.date BETWEEN ") +
        SqlStringLiteral(From.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")) + QStringLiteral(" AND ") +
        SqlStringLiteral(To.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")) +
        QStringLiteral(" AND (ps.preparation_level <> 3 OR A.grade_avg IS NOT NULL)");
    // As in the list, 0 stands for no restriction. MilSpec is the group's speciality when the
    // exams differ by group, so a group's insert takes in its own applicants.
    if (StudyYear > 0)
        where += QStringLiteral(" AND A.studyyear = ") + QString::number(StudyYear);
    if (MilSpec > 0)
        where += QStringLiteral(" AND A.\"MilitaryProfession\" = ") + QString::number(MilSpec);
    if (Level > 0)
        where += QStringLiteral(" AND ps.preparation_level = ") + QString::number(Level);
    if (Faculty > 0)
        where += QStringLiteral(" AND A.faculty = ") + QString::number(Faculty);
    const QString l = QString::number(Level);
    // ExamColumns and ExamValues are put at the end of the two lists and begin with a comma of
    // their own; both are empty for a report without exams. ExamSum, Pass and Failed are finished
    // expressions over the aliases of this query. The speciality and its programme are joined with
    // inner joins, so an applicant without a speciality does not reach the report, although the
    // list can show one. The planned number comes from plans for the speciality or from plans for
    // its whole direction.
    return QStringLiteral(
               "INSERT INTO ReportTable2 (level, FIO, FIO_rank, military_pos, education, prof_grade1, prof_grade2, "
               "district, child_edu, name_advantage, militaryprofession, militaryprofession_fullname, "
               "militaryprofession_specialization, gpp, phis_pod, child_mark_individual_progress, grade_avg, sum_grades, "
               "status, right_to_enter, right_to_enter_name, examOK, bad_exams, amount_plan, ExamCount, VOExamSumm, "
               "sum_prof_first, sum_prof_second") +
           ExamColumns + QStringLiteral(")\r\nSELECT ") + l +
           QStringLiteral(", xp_format_fio(A.Child_LastName, A.Child_FirstName, A.Child_MidName, 0), ") + CompetitiveFioRankSQL +
           QStringLiteral(", ") + competitiveMilitaryPosSQL(QStringLiteral("army_position")) +
           QStringLiteral(", concat_ws(', ', 'с ' || A.officer_level_year_from || ' г.', NULLIF(A.education_university_name, "
                          "''), NULLIF(A.education_preparation_specialtie_name, ''), 'ВУС-' || "
                          "NULLIF(A.education_army_specialtie_name, '')), ") +
           competitiveReportProfile("prof_course1") + QStringLiteral(", ") + competitiveReportProfile("prof_course2") +
           QStringLiteral(", ") + CompetitiveDistrictSQL +
           QStringLiteral(", A.edu_level, COALESCE(RTE.name_right, ATE.name_advantage, ATEU.name_advantage, 'Нет'), "
                          "COALESCE(mp.shortname, 'Нет'), COALESCE(mp.name, 'Нет'), '(' || COALESCE(mp.specialization, '') "
                          "|| ')', ") +
           (Level == 1 || Level == 4
                ? QStringLiteral("''")
                : QStringLiteral("CASE A.gpp WHEN 1 THEN 'I' WHEN 2 THEN 'II' WHEN 3 THEN 'III' WHEN 4 THEN 'IV' ELSE '' END")) +
           QStringLiteral(", A.phis_pod, A.child_mark_individual_progress, ROUND(A.grade_avg::numeric, 2), ") + ExamSum +
           QStringLiteral(" + COALESCE(A.theoretical_part, 0) + COALESCE(A.practical_part, 0), NULL, IF(A.right_to_enter > 0, "
                          "1, 0), RTE.name_right, ") +
           Pass + QStringLiteral(", ") + Failed +
           QStringLiteral(", (SELECT COALESCE(SUM(rp.amount), 0) FROM receiveplan rp WHERE rp.yearid = A.studyyear AND "
                          "(rp.militaryprofession = A.\"MilitaryProfession\" OR (rp.militaryprofession IS NULL AND "
                          "rp.edudirection = mp.edu_direct_id))), ") +
           QString::number(ExamCount) +
           QStringLiteral(", COALESCE(A.theoretical_part, 0) + COALESCE(A.practical_part, 0), ") + Prof1 + QStringLiteral(", ") +
           Prof2 + ExamValues +
           QStringLiteral(" FROM xp_applicant A JOIN militaryprofession mp ON mp.mpid = A.\"MilitaryProfession\" JOIN "
                          "edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id JOIN preparation_structure ps ON ps.ps_id "
                          "= ed.program_level JOIN education_levels el ON el.ideducationlevel = ps.education_level LEFT JOIN "
                          "advantage_to_enter ATE ON ATE.id_advantage = A.advantage_to_enter LEFT JOIN applicant_advantage "
                          "ATEU ON ATEU.id_advantage = -A.advantage_to_enter LEFT JOIN right_to_enter RTE ON RTE.id_right = "
                          "A.right_to_enter LEFT JOIN military_rank mr ON mr.id_mil_rank = A.rank LEFT JOIN ") +
           CompetitiveNormSQL + QStringLiteral(" ON norm.mpid = A.\"MilitaryProfession\" AND norm.yearid = A.studyyear WHERE ") +
           where + QStringLiteral(";\r\n");
}
} // namespace

// Yields one row per exam of a speciality, sorted so that the rows of a group stand together.
// FillCompetitiveReportTable depends on this order, as it closes a group when the key changes.
QString CompetitiveExamsSQL(const QDate &From, const QDate &To, int StudyYear, int Level, int MilSpec)
{
    QString names = QStringLiteral("CASE p.code");
    const char *const subjects[] = {"Русский язык",    "Математика",     "Физика", "География", "Информатика",
                                    "История",         "Иностранный язык", "Обществознание", "Химия", "Биология"};
    // Index 0 gives WHEN -1 and index 9 gives WHEN -10, in step with CompetitiveSubjects. Other
    // codes take their name from meta_course.
    for (int i = 0; i < 10; ++i)
        names += QStringLiteral(" WHEN %1 THEN '%2'").arg(-(i + 1)).arg(QString::fromUtf8(subjects[i]));
    names += QStringLiteral(" ELSE (SELECT mc.name FROM meta_course mc WHERE mc.id = p.code) END");
    // The lateral VALUES turn the pass columns of a plan into rows of code and pass grade, and
    // rows without a positive pass are dropped. A plan without a grade record gets Russian,
    // mathematics and physics with a pass of 1. A plan takes part if it overlaps the period, not
    // just if it lies inside it. Several plans of one speciality are merged with the highest pass.
    // For a negative code profcourse1 is that code if a plan names it as profile course, otherwise
    // 0. Subjects come first in code order, then the other courses by name.
    return QStringLiteral(
               "WITH pairs AS (SELECT rp.yearid, ps.preparation_level AS level, mp.mpid, v.code, v.pass, g.prof_course1, "
               "g.prof_course2 FROM receiveplan rp JOIN edu_direction ed ON ed.edu_direct_id = rp.edudirection JOIN "
               "militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id AND COALESCE(rp.militaryprofession, mp.mpid) = "
               "mp.mpid JOIN preparation_structure ps ON ps.ps_id = ed.program_level LEFT JOIN receive_pass_grade g ON "
               "g.planid = rp.planid CROSS JOIN LATERAL (VALUES (-1, CASE WHEN g.planid IS NULL THEN 1 ELSE g.russ_pass "
               "END), (-2, CASE WHEN g.planid IS NULL THEN 1 ELSE g.math_pass END), (-3, CASE WHEN g.planid IS NULL THEN 1 "
               "ELSE g.phys_pass END), (-4, g.geog_pass), (-5, g.info_pass), (-6, g.hist_pass), (-7, g.lang_pass), (-8, "
               "g.social_pass), (-9, g.chemistry_pass), (-10, g.biology_pass), (g.pass_course1, g.pass1), (g.pass_course2, "
               "g.pass2), (g.pass_course3, g.pass3), (g.pass_course4, g.pass4)) v(code, pass) WHERE v.code IS NOT NULL AND "
               "v.pass > 0 AND rp.date_start <= ") +
           SqlDateLiteral(To) + QStringLiteral(" AND rp.date_finish >= ") + SqlDateLiteral(From) +
           (StudyYear > 0 ? QStringLiteral(" AND rp.yearid = ") + QString::number(StudyYear) : QString()) +
           (Level > 0 ? QStringLiteral(" AND ps.preparation_level = ") + QString::number(Level) : QString()) +
           (MilSpec > 0 ? QStringLiteral(" AND mp.mpid = ") + QString::number(MilSpec) : QString()) +
           QStringLiteral(" AND EXISTS (SELECT 1 FROM xp_applicant a WHERE a.\"MilitaryProfession\" = mp.mpid AND "
                          "a.studyyear = rp.yearid)) SELECT p.yearid, p.level, p.mpid, p.code, max(p.pass) AS pass, "
                          "min(CASE WHEN p.prof_course1 = p.code THEN p.code ELSE 0 END) AS profcourse1, min(CASE WHEN "
                          "p.prof_course2 = p.code THEN p.code ELSE 0 END) AS profcourse2, ") +
           names +
           QStringLiteral(" AS exam_name FROM pairs p GROUP BY p.yearid, p.level, p.mpid, p.code ORDER BY p.yearid, p.level, "
                          "p.mpid, CASE WHEN p.code < 0 THEN 0 ELSE 1 END, CASE WHEN p.code < 0 THEN -p.code END, exam_name");
}

// Leaves the result in the temporary table ReportTable for the report. The script is first
// collected as text and then executed at once, through the intermediate ReportTable2.
void TCompetitiveListForm::FillCompetitiveReportTable(const QDate &From, const QDate &To, int StudyYear, int Level,
                                                      int MilSpec, int Faculty)
{
    // 1.
    QString script = QStringLiteral("DROP TABLE IF EXISTS ReportTable2;\r\nCREATE TEMPORARY TABLE ReportTable2 (") +
                     competitiveReportColumns() + QStringLiteral(");\r\n");
    // These levels are reported without separate exams, so a single insert covers the applicants.
    // Its neutral values are a sum of 0, a condition that is TRUE and an empty list of failed
    // exams.
    if (Level == 1 || Level == 3 || Level == 4) {
        // 2. No exams.
        script += competitiveReportInsert(From, To, StudyYear, Level, MilSpec, Faculty, QString(), QString(),
                                          QStringLiteral("0"), QStringLiteral("TRUE"), QStringLiteral("''"), 0,
                                          QStringLiteral("0"), QStringLiteral("0"));
    } else {
        // 3.-4. A group per study year, level and speciality.
        const auto exams = dataModule().CreateDataSetFromSQL(CompetitiveExamsSQL(From, To, StudyYear, Level, MilSpec));
        // Collect the SQL pieces of the current group; restart gives them their starting values
        // and flush turns them into one insert.
        QString columns, values, sum, pass, failed, prof1, prof2;
        int count = 0, groupSpec = 0;
        QString groupKey;
        auto restart = [&] {
            columns.clear();
            values.clear();
            // The sum begins with the points that do not depend on an exam; the exam terms are
            // appended to it with a leading plus.
            sum = QStringLiteral("COALESCE(A.phis_pod, 0) + COALESCE(A.child_mark_individual_progress, 0)");
            // A neutral start, so that the checks can be added with "and" without treating the
            // first one differently.
            pass = QStringLiteral("TRUE");
            failed.clear();
            prof1 = QStringLiteral("0");
            prof2 = QStringLiteral("0");
            count = 0;
        };
        auto flush = [&] {
            // Empty before the first row, when there is no group to write yet.
            if (groupKey.isEmpty())
                return;
            // failed consists of parts with a leading comma, so it fits after the separator
            // argument of concat_ws. A group without a failed exam gives an empty text.
            script += competitiveReportInsert(From, To, StudyYear, Level, groupSpec, Faculty, columns, values, sum, pass,
                                              QStringLiteral("concat_ws(', '") + failed + QStringLiteral(")"), count, prof1,
                                              prof2);
        };
        restart();
        for (exams->First(); !exams->Eof(); exams->Next()) {
            const QString key = exams->FieldByName(u"yearid")->AsString() + QLatin1Char('/') +
                                exams->FieldByName(u"level")->AsString() + QLatin1Char('/') +
                                exams->FieldByName(u"mpid")->AsString();
            // The finished group is written before its pieces are reset, and then the new key and
            // speciality are taken over. Swapping flush and restart would write empty groups.
            if (key != groupKey) {
                flush();
                restart();
                groupKey = key;
                groupSpec = exams->FieldByName(u"mpid")->AsInteger();
            }
            // Numbers the exam columns of the group from 1, and at the end it is the group's
            // ExamCount.
            ++count;
            const int code = exams->FieldByName(u"code")->AsInteger();
            const QString passGrade = QString::number(exams->FieldByName(u"pass")->AsInteger());
            const QString name = SqlStringLiteral(exams->FieldByName(u"exam_name")->AsString());
            const bool subject = code <= -1 && code >= -10;
            // A subject code leads straight to its mark column: -3 gives index 2, which is
            // child_mark_phys. Other codes are looked up among the applicant's further disciplines
            // by select_grade.
            const QString grade = subject ? QStringLiteral("A.") + QString::fromLatin1(CompetitiveSubjects[-code - 1].mark)
                                          : QStringLiteral("select_grade(") + QString::number(code) + QStringLiteral(", ") +
                                                CompetitiveCoursesArrays + QStringLiteral(")");
            // Pass, name and grade are listed in this order, and the values below must follow it.
            columns += xp::format(QStringLiteral(",Exam_pass%0:d, Exam_name%0:d,  Exam_grade%0:d "), {count});
            values += QStringLiteral(", ") + passGrade + QStringLiteral(", ") + name + QStringLiteral(", ") + grade;
            // A missing grade counts as 0, so it cannot turn the sum into NULL.
            const QString term = QStringLiteral("+ coalesce(") + grade + QStringLiteral(",0) ");
            sum += term;
            const int p1 = exams->FieldByName(u"profcourse1")->AsInteger(), p2 = exams->FieldByName(u"profcourse2")->AsInteger();
            // The profile sums take the exam only if its code is one of the ten subjects; 0 means
            // it is not the profile course.
            if (p1 <= -1 && p1 >= -10)
                prof1 += term;
            if (p2 <= -1 && p2 >= -10)
                prof2 += term;
            // The same condition serves the overall result and the list of failures, so the two
            // cannot disagree.
            const QString check = subject ? QStringLiteral("coalesce(") + grade + QStringLiteral(",0) >= ") + passGrade
                                          : QStringLiteral("check_pass_grade(") + QString::number(code) +
                                                QStringLiteral(", ") + passGrade + QStringLiteral(", ") +
                                                CompetitiveCoursesArrays + QStringLiteral(")");
            pass += QStringLiteral(" and ") + check;
            // A passed exam gives NULL, which concat_ws skips, and a failed one gives its name.
            // With a pass of 40 in mathematics a mark of 35 makes examOK false and puts
            // "Математика" into bad_exams. The cast gives the literal a definite type for the
            // call.
            failed += QStringLiteral(", if( ") + check + QStringLiteral(", NULL, ") + name +
                      QStringLiteral("::character varying) ");
        }
        // The loop writes a group when the next one begins, so the last group has to be written
        // here. Without exam rows nothing is added and the report table stays empty.
        flush();
    }
    // Runs the whole script in one call. The tables are temporary and belong to the database
    // session, so the report has to read them over the same connection.
    dataModule().ExecuteSQL(script);
    // 6. The distinct rows.
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ReportTable;\r\nCREATE TEMPORARY TABLE ReportTable AS SELECT "
                                           "DISTINCT * FROM ReportTable2;\r\nDROP TABLE ReportTable2;"));
}

// Returns a script that creates and fills ReportTable by itself, without the intermediate table of
// the competitive report.
QString CompetitiveDropoutsSQL(const QDate &From, const QDate &To, int StudyYear, int Level, int Faculty)
{
    QString filter;
    if (StudyYear > 0)
        filter += QStringLiteral(" AND A.studyyear = ") + QString::number(StudyYear);
    // The level limits the specialities here; unlike CompetitiveFilterSQL there is no extra
    // condition on the programme's own level.
    if (Level > 0)
        filter += QStringLiteral(" AND A.\"MilitaryProfession\" IN (select mpbel.mpid from "
                                 "militaryprofession_by_preparationlevel(") +
                  QString::number(Level) + QStringLiteral(") mpbel) ");
    if (Faculty > 0)
        filter += QStringLiteral(" AND A.faculty= ") + QString::number(Faculty);
    // Selects applicants of state 3 who have no personal file yet. The columns carry names known
    // from the competitive report; what does not apply is filled with constants, for example a
    // pass of 0, the plan number 0 and empty exam slots 4 to 6. Russian, mathematics and physics
    // are fixed as the three exams, and the sum adds physical training and individual progress to
    // them. Empty texts are cast, so that the new table gets a definite column type.
    return QStringLiteral(
               "DROP TABLE IF EXISTS ReportTable;\r\nCREATE TEMPORARY TABLE ReportTable AS SELECT TRUE AS ExamOK, "
               "''::character varying AS bad_exams, ") +
           QString::number(Level) +
           QStringLiteral(" AS level, xp_format_fio(A.Child_LastName, A.Child_FirstName, A.Child_MidName, 0) || ', ' || "
                          "to_char(A.child_birth, 'DD.MM.YYYY') || ' г.' AS FIO, concat_ws(', ', NULLIF(concat_ws(' ', "
                          "NULLIF(mr.middle_short_title, ''), xp_format_fio(A.Child_LastName, A.Child_FirstName, "
                          "A.Child_MidName, 0)), ''), to_char(A.child_birth, 'DD.MM.YYYY') || ' г.', "
                          "NULLIF(A.child_military_number, ''), concat_ws(' на ', 'с ' || COALESCE(to_char(A.contract_date, "
                          "'dd.mm.yyyy'), ''), A.contract_term_years::text)) AS FIO_rank, ") +
           CompetitiveDistrictSQL +
           QStringLiteral(" AS district, A.edu_level AS child_edu, COALESCE(RTE.name_right, ATE.name_advantage, "
                          "ATEU.name_advantage, 'Нет') AS name_advantage, ") +
           competitiveMilitaryPosSQL(QStringLiteral("child_military_pos")) +
           QStringLiteral(" AS military_pos, A.Child_Edu AS education, COALESCE(A.theoretical_part, 0) + "
                          "COALESCE(A.practical_part, 0) AS VOExamSumm, CASE A.gpp WHEN 1 THEN 'I' WHEN 2 THEN 'II' WHEN 3 "
                          "THEN 'III' WHEN 4 THEN 'IV' ELSE '' END AS gpp, A.phis_pod, A.child_mark_geog, "
                          "A.child_mark_individual_progress, ROUND(A.grade_avg::numeric, 2) AS grade_avg, 3 AS ExamCount, "
                          "'Русский язык'::character varying AS Exam_name1, 0 AS Exam_pass1, A.child_mark_russ AS "
                          "Exam_grade1, 'Математика'::character varying AS Exam_name2, 0 AS Exam_pass2, A.child_mark_math AS "
                          "Exam_grade2, 'Физика'::character varying AS Exam_name3, 0 AS Exam_pass3, A.child_mark_phys AS "
                          "Exam_grade3, ''::character varying AS Exam_name4, 0 AS Exam_pass4, 0 AS Exam_grade4, "
                          "''::character varying AS Exam_name5, 0 AS Exam_pass5, 0 AS Exam_grade5, ''::character varying AS "
                          "Exam_name6, 0 AS Exam_pass6, 0 AS Exam_grade6, IF(A.right_to_enter > 0, 1, 0) AS right_to_enter, "
                          "A.causefailure AS status, RTE.name_right AS right_to_enter_name, COALESCE(A.child_mark_math, 0) + "
                          "COALESCE(A.child_mark_phys, 0) + COALESCE(A.child_mark_russ, 0) + COALESCE(A.phis_pod, 0) + "
                          "COALESCE(A.child_mark_individual_progress, 0) AS sum_grades, fail.name AS causefailure, 0 AS "
                          "amount_plan, 0 AS sum_prof_first, 0 AS sum_prof_second, COALESCE(mp.shortname, 'Нет') AS "
                          "militaryprofession, COALESCE(mp.name, 'Нет') AS militaryprofession_fullname, '(' || "
                          "COALESCE(mp.specialization, '') || ')' AS militaryprofession_specialization, ") +
           competitiveProfileGrade("prof_course1", "prof_grade1") + QStringLiteral(", ") +
           competitiveProfileGrade("prof_course2", "prof_grade2") + QStringLiteral(" ") + CompetitiveJoinsSQL +
           QStringLiteral("LEFT JOIN military_rank mr ON mr.id_mil_rank = A.rank LEFT JOIN ") + CompetitiveNormSQL +
           QStringLiteral(" ON norm.mpid = A.\"MilitaryProfession\" AND norm.yearid = A.studyyear WHERE (A.gpp IN (1, 2, 3) or "
                          "ps.preparation_level in (1,4)) AND A.vvk = 'Годен' AND A.IsStudent = 0 AND a.state=3 AND A.date "
                          "BETWEEN ") +
           SqlStringLiteral(From.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")) + QStringLiteral(" AND ") +
           SqlStringLiteral(To.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")) + filter +
           QStringLiteral(" ORDER BY IF(A.right_to_enter > 0, 0, 1), IF(A.gpp = 3, 1, 0), sum_grades DESC, "
                          "IF(A.advantage_to_enter <> 0 OR A.right_to_enter > 0, 0, 1), prof_grade1 DESC, prof_grade2 DESC, "
                          "FIO;");
}

// Sets the heading texts for either report. Both report paths call it before the signing dialog:
// it blanks the two Approval values, so a later call would erase anything entered for them.
void SetCompetitiveReportTitles(TxpMemParamManager &Variables, int Level, bool Refused)
{
    // Levels 1 and 4 get the wording for officers, level 3 that of the secondary training, and the
    // remaining ones, 0 included, that of the full training.
    const bool officers = Level == 1 || Level == 4;
    Variables.SetParam(QStringLiteral("Approval_FIO"), QString());
    Variables.SetParam(QStringLiteral("Approval_Rank"), QString());
    // Gives 1 for level 3, 2 for levels 1 and 4, and 0 otherwise, following the same split as the
    // text in Rep_level.
    Variables.SetParam(QStringLiteral("SPO"), Level == 3 ? 1 : officers ? 2 : 0);
    Variables.SetParam(QStringLiteral("Rep_level"), Level == 3 ? QStringLiteral("(средняя военно-специальная подготовка)")
                                                    : officers ? QStringLiteral("(высшая военно-специальная подготовка)")
                                                               : QStringLiteral("(полная военно-специальная подготовка)"));
    // The same parameter names are set in both branches, so the report finds a value for them
    // whichever list it prints.
    if (Refused) {
        Variables.SetParam(QStringLiteral("Name_Report"), QStringLiteral("СПИСОК кандидатов, которым отказано в приеме"));
        Variables.SetParam(QStringLiteral("Name_Report1"), officers ? QStringLiteral("СПИСОК") : QStringLiteral("СПИСОК КАНДИДАТОВ,"));
        Variables.SetParam(QStringLiteral("Name_Report2"),
                           officers ? QStringLiteral("КАНДИДАТОВ ИЗ ЧИСЛА ОФИЦЕРОВ, КОТОРЫМ ОТКАЗАНО В ПРИЕМЕ В")
                                    : QStringLiteral("КОТОРЫМ ОТКАЗАНО В ПРИЕМЕ В"));
        Variables.SetParam(QStringLiteral("Result_Field"), QStringLiteral("Причины отказа"));
    } else {
        Variables.SetParam(QStringLiteral("Name_Report"), QStringLiteral("КОНКУРСНЫЙ СПИСОК на зачисление кандидатов курсантами"));
        Variables.SetParam(QStringLiteral("Name_Report1"), QStringLiteral("КОНКУРСНЫЙ СПИСОК"));
        Variables.SetParam(QStringLiteral("Name_Report2"),
                           officers ? QStringLiteral("НА ЗАЧИСЛЕНИЕ КАНДИДАТОВ ИЗ ЧИСЛА ОФИЦЕРОВ СЛУШАТЕЛЯМИ В")
                                    : QStringLiteral("на зачисление кандидатов курсантами в"));
        Variables.SetParam(QStringLiteral("Result_Field"), QStringLiteral("Решение приемной комиссии"));
    }
}

void TCompetitiveListForm::sign(const QString &ReportName, TxpMemParamManager &Variables)
{
    // The dialog gets a pointer to the caller's variables, not a copy. That works because it is
    // modal and gone before the caller's variables are. RunSignDialog, if set, runs in place of
    // exec.
    TCompetitiveSignForm dialog(this);
    dialog.ReportName = ReportName;
    dialog.Params = &Variables;
    // The report runs however the dialog was closed.
    if (RunSignDialog)
        RunSignDialog(dialog);
    else
        dialog.exec();
}

void TCompetitiveListForm::btnCompetitiveClick()
{
    // 1.
    if (!CheckPeriodEdits(edtDateFrom, edtDateTo))
        return;
    // Read once, so that the table and the titles are made for the same level.
    const int level = ChosenKey(comboEducationProgram);
    // 2.
    FillCompetitiveReportTable(edtDateFrom->Date(), edtDateTo->Date(), ChosenKey(edtStudyYear), level,
                               ChosenKey(MilSpecEdit), ChosenKey(cbFaculty));
    // 3.-5.
    TxpMemParamManager variables, params;
    // The order counts: the table was filled first because the report reads it, the titles come
    // before the signing dialog, and the organisation and management values are added before the
    // report opens.
    SetCompetitiveReportTitles(variables, level, false);
    sign(CompetitiveReportName, variables);
    SetOrganizationNameVariables(variables, true);
    SetManagementVariables(variables);
    xp::ShowReportWithParam(CompetitiveReportName, variables, &params);
}

void TCompetitiveListForm::btnDropoutsClick()
{
    // A period that fails the check ends the command before any SQL is built.
    if (!CheckPeriodEdits(edtDateFrom, edtDateTo))
        return;
    const int level = ChosenKey(comboEducationProgram);
    // The script is only built here; it runs inside the call, after the access check.
    ShowAdmissionListReport(level, DropoutsReportName,
                            CompetitiveDropoutsSQL(edtDateFrom->Date(), edtDateTo->Date(), ChosenKey(edtStudyYear), level,
                                                   ChosenKey(cbFaculty)));
}

void TCompetitiveListForm::ShowAdmissionListReport(int Level, const QString &ReportName, const QString &FillScript)
{
    // 1.
    if (GetAccess(QStringLiteral("Отчётность"), ReportName) == QStringLiteral("Нет")) {
        // Reached when the access right for this report is set to "Нет". The check stands before
        // the script, so a user without the right does not cause the table to be built.
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    // 2.-4.
    TxpMemParamManager variables, params;
    // Has to run before the report is shown, since it creates the ReportTable the report is based
    // on.
    dataModule().ExecuteSQL(FillScript);
    SetOrganizationNameVariables(variables, true);
    SetManagementVariables(variables);
    // True selects the texts for refused applicants. The signing dialog follows, so it starts from
    // complete titles.
    SetCompetitiveReportTitles(variables, Level, true);
    sign(ReportName, variables);
    xp::ShowReportWithParam(ReportName, variables, &params);
}
