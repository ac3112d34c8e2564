#include "CompetitiveListFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "TextUtils.h"
#include "cxComboBox.h"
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
#include "xpUtilUnit.h"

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
    const QString mark = QString::fromLatin1(Mark), pass = QString::fromLatin1(Pass);
    return QStringLiteral("CASE WHEN el.ideducationlevel IN (1, 3) AND (") +
           (Basic ? QStringLiteral("norm.mpid IS NULL OR ") : QString()) + QStringLiteral("norm.") + pass +
           QStringLiteral(" > 0) THEN COALESCE(A.") + mark + QStringLiteral(", 0) END AS ") + mark;
}

struct TCompetitiveSubject
{
    const char *mark, *pass;
    bool basic;
    int code;
};
constexpr TCompetitiveSubject CompetitiveSubjects[] = {
    {"child_mark_russ", "russ_pass", true, -1},          {"child_mark_math", "math_pass", true, -2},
    {"child_mark_phys", "phys_pass", true, -3},          {"child_mark_geog", "geog_pass", false, -4},
    {"child_mark_info", "info_pass", false, -5},         {"child_mark_hist", "hist_pass", false, -6},
    {"child_mark_lang", "lang_pass", false, -7},         {"child_mark_social", "social_pass", false, -8},
    {"child_mark_chemistry", "chemistry_pass", false, -9}, {"child_mark_biology", "biology_pass", false, -10},
};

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

QString competitiveCell(const QVariant &Value)
{
    return Value.isNull() || !Value.isValid() ? QString() : Value.toString();
}

QString competitiveNumber(const TField *F)
{
    if (F->IsNull())
        return QStringLiteral("0");
    return F->AsString();
}
} // namespace

QString CompetitiveFilterSQL(int StudyYear, int MilSpec, int Faculty, int Level)
{
    QString sql = StudyYear > 0 ? QStringLiteral(" AND A.studyyear = ") + QString::number(StudyYear)
                                : QStringLiteral("AND 1 = 1");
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
    for (const TCompetitiveSubject &s : CompetitiveSubjects) {
        sql += QStringLiteral(", ") + competitiveSubject(s.mark, s.pass, s.basic);
        counted << QStringLiteral("CASE WHEN norm.%1 > 0 THEN COALESCE(A.%2, 0) ELSE 0 END")
                       .arg(QString::fromLatin1(s.pass), QString::fromLatin1(s.mark));
    }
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
    if (Level == 3)
        return sql + QStringLiteral("gpp, grade_avg DESC, prof_grade1 DESC, prof_grade2 DESC");
    if (Level == 0 || Level == 2 || Level == 5)
        sql += QStringLiteral("IF(A.right_to_enter > 0, 0, 1), IF(A.gpp = 3, 1, 0), ");
    return sql + QStringLiteral("sum_grades DESC, COALESCE(A.theoretical_part, 0) + COALESCE(A.practical_part, 0) DESC, "
                                "IF(A.advantage_to_enter <> 0 OR A.right_to_enter > 0, 0, 1), prof_grade1 DESC, "
                                "prof_grade2 DESC, FIO");
}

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

void TCompetitiveListForm::SetAccess()
{
    TxpForm::SetAccess();
    btnEnroll->setEnabled(!ReadOnly);
}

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
    auto combo = [this](const char *Name) {
        auto *c = new TcxComboBox(ClientArea());
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        return c;
    };
    auto button = [this](QBoxLayout *Box, TAdvGlowButton *&B, const char *Name, const QString &Caption,
                         void (TCompetitiveListForm::*Handler)()) {
        B = new TAdvGlowButton(ClientArea());
        B->setObjectName(QString::fromLatin1(Name));
        B->setText(Caption);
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
    btnChooseFromPlan->setEnabled(false);
    top->addLayout(topButtons, 1, column);

    Grid = new TxpTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::MultiSelect});
    Grid->setStyleRepository(StyleRepository);
    TcxTreeListBand *bands[3] = {Grid->Bands().Add(), Grid->Bands().Add(), Grid->Bands().Add()};
    bands[1]->Caption()->setText(QStringLiteral("Контрольные мероприятия"));
    struct TColumnDef
    {
        int band;
        const char *name;
        const char *caption;
        int width;
    };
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
        c->DataBinding()->setValueType(QStringLiteral("String"));
        c->Properties()->setReadOnly(true);
        c->setWidth(d.width);
    }
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    Grid->loaded();
    IdColumn->setVisible(false);
    Grid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridDblClick"), [this] { GridDblClick(); }); });
    root->addWidget(Grid, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    button(bottom, btnEnroll, "btnEnroll", QStringLiteral("Создать личное дело"), nullptr);
    button(bottom, btnCompetitive, "btnCompetitive", QStringLiteral("Конкурсный список"), nullptr);
    btnCompetitive->setEnabled(false);
    button(bottom, btnDropouts, "btnDropouts", QStringLiteral("Список отчисленных"), nullptr);
    bottom->addStretch(1);
    button(bottom, btnClose, "btnClose", QStringLiteral("Закрыть"), &TCompetitiveListForm::btnCloseClick);

    connect(edtStudyYear, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("edtStudyYearPropertiesChange"), [this] { edtStudyYearPropertiesChange(); });
    });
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
    edtDateFrom->setDate(today.addMonths(-12));
    edtDateTo->setDate(today.addDays(1));
    if (!xpDataModule())
        return;
    // 2.-4. The lists, each with "Все" first.
    {
        const QSignalBlocker b1(edtStudyYear), b2(cbFaculty);
        edtStudyYear->clear();
        AddComboItem(edtStudyYear, 0, QStringLiteral("Все"));
        const auto years = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT Y.syid, Y.name FROM studyyears Y LEFT JOIN school_year SY ON SY.xp_key = Y.school_year "
                           "ORDER BY SY.begdate DESC"));
        for (years->First(); !years->Eof(); years->Next())
            AddComboItem(edtStudyYear, years->Fields()[0]->AsLargeInt(), years->Fields()[1]->AsString());
        edtStudyYear->setCurrentIndex(0);
        cbFaculty->clear();
        AddComboItem(cbFaculty, 0, QStringLiteral("Все"));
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
    if (!FStyleFound) {
        FStyleFound = StyleRepository->Styles().Add();
        FStyleFound->setName(QStringLiteral("StyleFound"));
        FStyleFound->setColor(CompetitiveFoundColor);
        FStyleFound->setTextColor(0);
        FStyleFound->setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svTextColor});
    }
    Grid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            GridGetContentStyle(Column, Node, Style);
        });
    Grid->setOnKeyDown([this](TcxCustomTreeList *, int &Key, Qt::KeyboardModifiers Shift) { GridKeyDown(Key, Shift); });
    edtFIO->installEventFilter(this);
}

int TCompetitiveListForm::ChosenKey(const TcxComboBox *Box)
{
    return Box->currentIndex() > 0 ? int(GetSelectedKey(Box, 0)) : 0;
}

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

void TCompetitiveListForm::FillMilitarySpecialities(int StudyYear, int Level)
{
    const QSignalBlocker block(MilSpecEdit);
    MilSpecEdit->clear();
    AddComboItem(MilSpecEdit, 0, QStringLiteral("Все"));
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

void TCompetitiveListForm::SetPeriodFromStudyYear(int StudyYear)
{
    if (FLockPeriod)
        return;
    const auto q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT COALESCE((SELECT min(date_start) FROM receiveplan WHERE yearid = Y.syid), "
                       "make_date(extract(year FROM SY.begdate)::integer, 6, 1)) AS date_from, "
                       "COALESCE((SELECT max(date_finish) FROM receiveplan WHERE yearid = Y.syid), "
                       "make_date(extract(year FROM SY.begdate)::integer, 8, 31)) AS date_to "
                       "FROM studyyears Y LEFT JOIN school_year SY ON SY.xp_key = Y.school_year WHERE Y.syid = %d"),
        {StudyYear}));
    if (q->Eof())
        return;
    if (!q->Fields()[0]->IsNull())
        edtDateFrom->setDate(q->Fields()[0]->AsDateTime().date());
    if (!q->Fields()[1]->IsNull())
        edtDateTo->setDate(q->Fields()[1]->AsDateTime().date());
}

void TCompetitiveListForm::edtStudyYearPropertiesChange()
{
    const int year = ChosenKey(edtStudyYear);
    SetPeriodFromStudyYear(year);
    FillMilitarySpecialities(year, ChosenKey(comboEducationProgram));
    btnChooseFromPlan->setEnabled(year > 0);
}

void TCompetitiveListForm::comboEducationProgramPropertiesChange()
{
    const int level = ChosenKey(comboEducationProgram);
    FillMilitarySpecialities(ChosenKey(edtStudyYear), level);
    btnCompetitive->setEnabled(level > 0);
}

void TCompetitiveListForm::btnChooseFromPlanClick()
{
    const QString sql = CompetitivePlansSQL(ChosenKey(edtStudyYear));
    QString chosen;
    if (RunPlanPicker) {
        chosen = RunPlanPicker(sql);
    } else if (!SelectValues(sql, QStringLiteral("receiveplan"), QStringLiteral("planid"), this, QVariant(), chosen,
                             QString(), QStringLiteral("Выбор периода"), false, false, 0, QString(), QString(), QString(),
                             false, false)) {
        chosen.clear();
    }
    bool ok = false;
    const int plan = chosen.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
    if (!ok || plan == 0)
        return;
    const auto q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM (") + sql +
                                                     QStringLiteral(") chosen WHERE planid = ") + QString::number(plan));
    if (q->Eof())
        return;
    FLockPeriod = true;
    const auto unlock = qScopeGuard([this] { FLockPeriod = false; });
    if (!q->FieldByName(u"Дата начала")->IsNull())
        edtDateFrom->setDate(q->FieldByName(u"Дата начала")->AsDateTime().date());
    if (!q->FieldByName(u"Дата конца")->IsNull())
        edtDateTo->setDate(q->FieldByName(u"Дата конца")->AsDateTime().date());
    // A key the list does not hold leaves it without a selection.
    auto select = [](TcxComboBox *Box, const TField *F) {
        const qint64 key = F->IsNull() ? 0 : F->AsLargeInt();
        if (key != 0 && !SelectComboByKey(Box, key))
            Box->setCurrentIndex(-1);
    };
    select(cbFaculty, q->FieldByName(u"_idfaculty"));
    select(comboEducationProgram, q->FieldByName(u"_idpreparationlevel"));
    select(MilSpecEdit, q->FieldByName(u"_mpid"));
}

void TCompetitiveListForm::showRow(TcxTreeListNode *Node, TqdmQuery &Row, int Position)
{
    auto text = [&](const char *Field) { return competitiveCell(Row.FieldByName(QString::fromLatin1(Field))->AsVariant()); };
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Grid->BeginUpdate();
    const auto restore = qScopeGuard([this] {
        Grid->EndUpdate();
        QApplication::restoreOverrideCursor();
        Grid->UpdateView();
    });
    Grid->Clear();
    // 3.-4.
    const int level = ChosenKey(comboEducationProgram);
    const QString filter = CompetitiveFilterSQL(ChosenKey(edtStudyYear), ChosenKey(MilSpecEdit), ChosenKey(cbFaculty), level);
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
    for (q->First(); !q->Eof(); q->Next())
        showRow(Grid->Add(), *q, ++position);
}

void TCompetitiveListForm::GridDblClick()
{
    TcxTreeListNode *node = Grid->GetFocusedNode();
    if (!node)
        return;
    const int key = node->getValue(IdColumn->ItemIndex()).toInt();
    bool saved = false;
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
    FSearchText = edtFIO->text();
    FSearchActive = !FSearchText.isEmpty();
    RepaintNameColumn();
}

void TCompetitiveListForm::RepaintNameColumn()
{
    Grid->UpdateView();
}

bool TCompetitiveListForm::RowMatchesSearch(const TcxTreeListNode *Node) const
{
    if (!Node || !FSearchActive)
        return false;
    return Node->getValue(FIOColumn->ItemIndex()).toString().toLower().contains(FSearchText.toLower());
}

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

bool TCompetitiveListForm::searchUsable() const
{
    return FSearchActive && Grid->GetRowsCount() > 0;
}

void TCompetitiveListForm::focusHit(TcxTreeListNode *Node)
{
    Grid->SetFocusedNode(Node);
    Node->SetFocused();
    if (Grid->isVisible() && Grid->isEnabled())
        Grid->setFocus();
}

void TCompetitiveListForm::FindNextMatch(bool Backwards, bool FromListEnd)
{
    if (!searchUsable())
        return;
    const int last = Grid->GetRowsCount() - 1;
    const TcxTreeListNode *focused = FromListEnd ? nullptr : Grid->GetFocusedNode();
    int index = -1;
    if (focused)
        for (int i = 0; i <= last; ++i)
            if (Grid->getItem(i) == focused)
                index = i;
    const int step = Backwards ? -1 : 1;
    const int start = index < 0 ? (Backwards ? last : 0) : index + step;
    if (TcxTreeListNode *hit = FindMatchInRange(start, Backwards ? 0 : last, step, -1)) {
        focusHit(hit);
        return;
    }
    // Nothing past the start: from the other end up to the focused row, only
    // when the search did not begin there.
    const int first = Backwards ? last : 0;
    if (FromListEnd || index < 0 || index == first)
        return;
    const QString question = Backwards ? QStringLiteral("Искомая строка \"%s\" не найдена. Продолжить поиск с конца?")
                                       : QStringLiteral("Искомая строка \"%s\" не найдена. Продолжить поиск с начала?");
    if (!ConfirmYesNo(xp::format(question, {FSearchText})))
        return;
    if (TcxTreeListNode *hit = FindMatchInRange(first, index, step, index))
        focusHit(hit);
}

void TCompetitiveListForm::SearchEditKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter && Key != Qt::Key_F3)
        return;
    if (!searchUsable()) {
        Key = 0;
        return;
    }
    if (Key == Qt::Key_F3) {
        FindNextMatch(Shift & Qt::ShiftModifier, true);
    } else if (TcxTreeListNode *hit = FindMatchInRange(0, Grid->GetRowsCount() - 1, 1, -1)) {
        focusHit(hit);
    } else {
        ShowInformation(xp::format(QStringLiteral("Искомая строка \"%s\" не найдена"), {FSearchText}));
    }
    Key = 0;
}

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
    if (Column == FIOColumn && searchUsable() && RowMatchesSearch(Node))
        Style = FStyleFound;
}

bool TCompetitiveListForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edtFIO && Event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(Event);
        int key = k->key();
        const int before = key;
        Guard(QStringLiteral("SearchEditKeyDown"), [&] { SearchEditKeyDown(key, k->modifiers()); });
        if (key == 0 && before != 0)
            return true;
    }
    return TxpForm::eventFilter(Watched, Event);
}
