#include "DemoBaseFillFormUnit.h"
#include "DemoGeneratorUnit.h"

#include "DateFormat.h"
#include "DateUtils.h"
#include "Clock.h"
#include "Exception.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "StringList.h"
#include "cxlogger.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpStringGrid.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTextStream>
#include <QVBoxLayout>

#include <limits>

// --- the steps: the generator overrides them

TDemoSteps::~TDemoSteps() = default;
void TDemoSteps::GenerateSchoolYears(TxpFindIndicatorForm *) {}
void TDemoSteps::LoadStaffPool(TxpFindIndicatorForm *) {}
void TDemoSteps::LoadPositions(TxpFindIndicatorForm *) {}
void TDemoSteps::PrepareDisciplineNames(TxpFindIndicatorForm *) {}
void TDemoSteps::PrepareSpecialityNames(TxpFindIndicatorForm *) {}
void TDemoSteps::GenerateStandards(TxpFindIndicatorForm *) {}
void TDemoSteps::GenerateFaculties(TxpFindIndicatorForm *) {}
void TDemoSteps::GenerateBuildings(TxpFindIndicatorForm *) {}
void TDemoSteps::GenerateCurricula(TxpFindIndicatorForm *) {}
void TDemoSteps::GenerateTeachers(TxpFindIndicatorForm *) {}
void TDemoSteps::GenerateLearners(TxpFindIndicatorForm *) {}
void TDemoSteps::GenerateTimetable(TxpFindIndicatorForm *) {}
void TDemoSteps::LoadFaculties(TxpFindIndicatorForm *) {}
void TDemoSteps::LoadFreeDisciplines(TxpFindIndicatorForm *) {}
void TDemoSteps::LoadRooms(TxpFindIndicatorForm *) {}
void TDemoSteps::LoadDisciplineTeachers(TxpFindIndicatorForm *) {}

namespace {

const char *const ReportOptionNames[] = {"fakeFaculties", "fakeCathedras", "fakeBuildings", "fakeRooms",
                                         "fakeFGOS",      "fakePrograms",  "fakeUsers",     "fakeLesson"};

// Marked people: their rows in the person tables go with them.
#define DEMO_FAKE_PEOPLE "select mid from people where upper(information) in ('***','FAKE')"
#define DEMO_FAKE_CURRICULA "select idcurriculum from curriculum where upper(agree_rank) in ('***','FAKE')"
#define DEMO_FAKE_TERMS "select trmid from terms where upper(school_year) in ('***','FAKE')"
#define DEMO_FAKE_ORDERS "select idorder from orders where upper(okr_code) in ('***','FAKE')"

using W = TDemoClearWhen;

} // namespace

const std::vector<TDemoClearStatement> &DemoClearStatements()
{
    static const std::vector<TDemoClearStatement> list = {
        {W::Always, "delete from options where name in ('fakeFaculties','fakeCathedras','fakeBuildings','fakeRooms',"
                    "'fakeFGOS','fakePrograms','fakeUsers','fakeLesson')"},
        {W::NotReport, "delete from qdm_schedule where upper(title) in ('***','FAKE')"},
        {W::FullOnly, "delete from study_by_terms where id_curr_detail in (select id_curr_detail from curriculum_detail"
                      " where idcurriculum in (" DEMO_FAKE_CURRICULA "))"},
        {W::FullOnly, "delete from curr_detail_assign where idcurriculum in (" DEMO_FAKE_CURRICULA ")"},
        {W::FullOnly, "delete from curriculum_detail where idcurriculum in (" DEMO_FAKE_CURRICULA ")"},
        {W::FullOnly, "delete from studyyears2curriculum where idcurriculum in (" DEMO_FAKE_CURRICULA ")"},
        {W::FullOnly, "delete from curriculum where upper(agree_rank) in ('***','FAKE')"},
        {W::FullOnly, "delete from q_demand_disciplines where q_demand_id in (select q_demand_id from qualif_demands"
                      " where d_num like 'Д.РУП-%')"},
        {W::FullOnly, "delete from qualif_demands where d_num like 'Д.РУП-%'"},
        {W::FullOnly, "delete from l_cath_milprof where f_cathedras in (select idcathedra from cathedras"
                      " where subdivision_code like '-%')"},
        {W::FullOnly, "delete from course2cathedra where cid in (select cid from courses"
                      " where upper(createby) in ('***','FAKE'))"},
        // Existing courses linked to generated cathedras, and pool staff made
        // teachers of generated courses: their links go with the cathedras and courses.
        {W::FullOnly, "delete from course2cathedra where cathedraid in (select idcathedra from cathedras"
                      " where subdivision_code like '-%')"},
        {W::FullOnly, "delete from teachers where cid in (select cid from courses"
                      " where upper(createby) in ('***','FAKE'))"},
        {W::FullOnly, "delete from l_order_division where f_order in (" DEMO_FAKE_ORDERS ")"},
        {W::FullOnly, "delete from rooms where upper(extra_info) in ('***','FAKE')"},
        {W::FullOnly, "delete from courses where upper(createby) in ('***','FAKE')"},
        {W::FullOnly, "delete from discipline_groups where discipline_index like '**.%'"},
        {W::FullOnly, "delete from discipline_cycles where dis_cycle_index like '*.%'"},
        {W::FullOnly, "delete from training_facilites_objects where upper(measurements) in ('***','FAKE')"},
        {W::FullOnly, "delete from groupname where liter = '*'"},
        {W::FullOnly, "delete from group_history where liter = '*'"},
        // The week links of the terms go before the terms, or nothing finds them later.
        {W::FullOnly, "delete from term_weeks where trmid in (" DEMO_FAKE_TERMS ")"},
        {W::FullOnly, "delete from terms where upper(school_year) in ('***','FAKE')"},
        {W::FullOnly, "delete from studyyears where number like '*%'"},
        {W::FullOnly, "delete from periods where short_name like '*%'"},
        {W::FullOnly, "delete from school_year where name like '!!%'"},
        {W::FullOnly, "delete from militaryprofession where upper(code) in ('***','FAKE')"},
        {W::FullOnly, "delete from edu_direction where upper(program_name) in ('***','FAKE')"},
        {W::FullOnly, "delete from training_directions where upper(parentGroupName) in ('***','FAKE')"},
        {W::FullOnly, "delete from faculty_personnel where upper(tariff) in ('***','FAKE')"},
        {W::FullOnly, "delete from cathedra_personnel where upper(tariff) in ('***','FAKE')"},
        {W::FullOnly, "delete from division_personnel where upper(tariff) in ('***','FAKE')"},
        {W::FullOnly, "delete from l_order_division where f_order in (" DEMO_FAKE_ORDERS ")"},
        {W::FullOnly, "delete from orders where upper(okr_code) in ('***','FAKE')"},
        {W::FullOnly, "delete from faculty where subdivision_code like '-%'"},
        {W::FullOnly, "delete from cathedras where subdivision_code like '-%'"},
        {W::FullOnly, "delete from groupuser_transfer where mid in (" DEMO_FAKE_PEOPLE ")"},
        {W::FullOnly, "delete from groupuser where mid in (" DEMO_FAKE_PEOPLE ")"},
        {W::FullOnly, "delete from teachers where mid in (" DEMO_FAKE_PEOPLE ")"},
        {W::FullOnly, "delete from students where mid in (" DEMO_FAKE_PEOPLE ")"},
        {W::FullOnly, "delete from xp_personal_file where mid in (" DEMO_FAKE_PEOPLE ")"},
        {W::FullOnly, "delete from people where upper(information) in ('***','FAKE')"},
        {W::NotReportLast, "delete from qdm_weeks where upper(week_comment) in ('***','FAKE')"},
        {W::NotReportLast, "delete from qdm_schedule_variants where upper(sh_var_comments) in ('***','FAKE')"},
        {W::NotReportLast, "delete from term_weeks where trmid in (" DEMO_FAKE_TERMS ")"},
    };
    return list;
}

TDemoBaseFillForm::TDemoBaseFillForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    m_steps = std::make_unique<TDemoSteps>();
    buildUi();
    FinishCreate();
}

TDemoBaseFillForm::~TDemoBaseFillForm()
{
    FormDestroy();
}

void TDemoBaseFillForm::buildUi()
{
    setObjectName(QStringLiteral("DemoBaseFillForm"));
    setWindowTitle(QStringLiteral("Формирование демо-базы"));
    auto *layout = new QVBoxLayout(ClientArea());
    GroupBox1 = new QGroupBox(QStringLiteral("Настройки"), ClientArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    cbYear = new QComboBox(GroupBox1);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbYear->setMinimumWidth(220);
    grid->addWidget(cbYear, 0, 0, 1, 2);
    int row = 1;
    const auto spin = [&](QSpinBox *&Box, const char *Name, const char *Caption, int Min, int Max, int Value) {
        auto *label = new QLabel(QString::fromUtf8(Caption), GroupBox1);
        Box = new QSpinBox(GroupBox1);
        Box->setObjectName(QString::fromLatin1(Name));
        Box->setRange(Min, Max);
        Box->setValue(Value);
        label->setBuddy(Box);
        grid->addWidget(label, row, 0);
        grid->addWidget(Box, row, 1);
        ++row;
    };
    const int none = std::numeric_limits<int>::max();
    spin(edtYears, "edtYears", "Число лет обучения", 1, none, 5);
    spin(nFaculties, "nFaculties", "Количество факультетов", 1, none, 3);
    spin(nCathedras, "nCathedras", "кафедр", 1, none, 10);
    spin(edtFGOS, "edtFGOS", "ФГОС", 1, none, 6);
    spin(edtMilitary, "edtMilitary", "Образовательных программ", 1, none, 20);
    spin(nBuilding, "nBuilding", "Зданий", 1, none, 3);
    spin(nRoom, "nRoom", "Кабинетов", 1, none, 300);
    spin(nHours1, "nHours1", "Число занятий в неделю", 6, 24, 18);
    spin(nWeeks, "nWeeks", "Число недель", 1, 21, 16);
    spin(nHours, "nHours", "Число занятий в семестр", 6, none, 30000);
    spin(nLogins, "nLogins", "Количество личных кабинетов", 10, none, 2000);
    auto *female = new QHBoxLayout;
    female->addWidget(new QLabel(QStringLiteral("М"), GroupBox1));
    Female = new QSlider(Qt::Horizontal, GroupBox1);
    Female->setObjectName(QStringLiteral("Female"));
    Female->setRange(0, 5);
    Female->setValue(1);
    Female->setTickPosition(QSlider::TicksBelow);
    female->addWidget(Female);
    female->addWidget(new QLabel(QStringLiteral("Ж"), GroupBox1));
    grid->addLayout(female, row++, 0, 1, 2);
    cbSchedule = new QCheckBox(QStringLiteral("Только расписание"), GroupBox1);
    cbSchedule->setObjectName(QStringLiteral("cbSchedule"));
    cbFictive = new QCheckBox(QStringLiteral("для отчета"), GroupBox1);
    cbFictive->setObjectName(QStringLiteral("cbFictive"));
    grid->addWidget(cbSchedule, row, 0);
    grid->addWidget(cbFictive, row++, 1);
    layout->addWidget(GroupBox1);
    auto *buttons = new QHBoxLayout;
    btnRun = new QPushButton(QStringLiteral("Заполнить"), ClientArea());
    btnRun->setObjectName(QStringLiteral("btnRun"));
    btnClear = new QPushButton(QStringLiteral("Очистить"), ClientArea());
    btnClear->setObjectName(QStringLiteral("btnClear"));
    buttons->addStretch();
    buttons->addWidget(btnRun);
    buttons->addWidget(btnClear);
    layout->addLayout(buttons);
    LogView = new QListWidget(ClientArea());
    LogView->setObjectName(QStringLiteral("LogView"));
    LogView->hide();
    layout->addWidget(LogView);
    layout->addStretch();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mntLoadList = PopupMenu1->addAction(QStringLiteral("Загрузить"));
    mntLoadList->setObjectName(QStringLiteral("mntLoadList"));
    mntPasteList = PopupMenu1->addAction(QStringLiteral("Вставить"));
    mntPasteList->setObjectName(QStringLiteral("mntPasteList"));
    connect(btnRun, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRunClick"), [this] { btnRunClick(); }); });
    connect(btnClear, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnClearClick"), [this] { btnClearClick(); }); });
    connect(mntPasteList, &QAction::triggered, this, [this] {
        Guard(QStringLiteral("mntPasteListClick"), [this] { mntPasteListClick(mntPasteList); });
    });
}

void TDemoBaseFillForm::SetSteps(std::unique_ptr<TDemoSteps> Steps)
{
    m_steps = Steps ? std::move(Steps) : std::make_unique<TDemoSteps>();
}

void TDemoBaseFillForm::FormCreate()
{
    TxpForm::FormCreate();
    FSchedule = std::make_unique<TSchedule>();
    dataModule().FillComboFromSQL(cbYear,
                                  QStringLiteral("select xp_key,name from school_year where main is null and xp_key not in "
                                                 "(select s_year_id from qdm_schedule_variants) order by begdate desc"),
                                  false, false);
    if (cbYear->count() == 0)
        cbYear->addItem(QStringLiteral("создать"));
    cbYear->setCurrentIndex(0);
}

void TDemoBaseFillForm::FormShow()
{
    TxpForm::FormShow();
    TLogSystem::GetLogger(QStringLiteral("forms"))->Log(0, QStringLiteral("TDemoBaseFillForm.FormShow(Sender: TObject)"));
}

void TDemoBaseFillForm::FormDestroy()
{
    // The model's log must not call into a form that is gone.
    DemoLogProc() = nullptr;
    for (auto &list : FIdLists)
        list.clear();
    FSchedule.reset();
}

void TDemoBaseFillForm::btnRunClick()
{
    StartSqlLog();
    TxpFindIndicatorForm::RunWithIndicator([this](TxpFindIndicatorForm *Indicator) { RunFill(Indicator); }, true);
    ShowInformation(QStringLiteral("Завершено"));
}

void TDemoBaseFillForm::btnClearClick()
{
    StartSqlLog();
    ClearFakeData();
}

void TDemoBaseFillForm::readSettings()
{
    FYears = edtYears->value();
    FFaculties = nFaculties->value();
    FCathedras = nCathedras->value();
    FStandards = edtFGOS->value();
    FProgrammes = edtMilitary->value();
    FBuildings = nBuilding->value();
    FRooms = nRoom->value();
    FLogins = nLogins->value();
    FWeeks = nWeeks->value();
    FLessons = nHours->value();
    FLessonsPerWeek = nHours1->value();
}

void TDemoBaseFillForm::storeReportCounts()
{
    const int counts[] = {FFaculties, FCathedras, FBuildings, FRooms, FStandards, FProgrammes, FLogins, FLessons};
    QString sql;
    for (int i = 0; i < 8; ++i) {
        const QString name = SqlStringLiteral(QString::fromLatin1(ReportOptionNames[i]));
        sql += xp::format(QStringLiteral("insert into options (name) select %0:s where not exists "
                                         "(select 1 from options where name=%0:s); "
                                         "update options set value=%1:s::bytea where name=%0:s; "),
                          {name, SqlStringLiteral(QString::number(counts[i]))});
    }
    ExecSql(sql);
}

void TDemoBaseFillForm::validate()
{
    SplitEvenly(QStringLiteral("образовательных программ (меньше чем ФГОС)"), FProgrammes, FStandards,
                FProgrammesPerStandard);
    SplitEvenly(QStringLiteral("кабинетов (меньше чем зданий)"), FRooms, FBuildings, FRoomsPerBuilding);
    SplitEvenly(QStringLiteral("кафедр (меньше чем факультетов)"), FCathedras, FFaculties, FCathedrasPerFaculty);
    SplitEvenly(QStringLiteral("образовательных программ (меньше чем кафедр)"), FProgrammes, FCathedras,
                FProgrammesPerCathedra);
    FGroupCount = 0;
    FStaffCount = 0;
    FGroupsPerCourse = ((FLessons / FWeeks) / FLessonsPerWeek) / FYears;
    FCathedraDisciplines = {3, 6};
    FFacultyStaff = {1, 3};
    FTermDisciplines = {4, 10};
}

namespace {

using TStepMember = void (TDemoSteps::*)(TxpFindIndicatorForm *);

struct TFullStep
{
    const char *Title;
    TStepMember Step;
    // The teachers' step is followed by neither a break check nor an advance.
    bool Advance;
};

const TFullStep FullSteps[] = {
    {"Анализ списка должностей", &TDemoSteps::LoadStaffPool, true},
    {"Анализ списка должностей", &TDemoSteps::LoadPositions, true},
    {"Дисциплины", &TDemoSteps::PrepareDisciplineNames, true},
    {"Направления подготовки", &TDemoSteps::PrepareSpecialityNames, true},
    {"Учебные периоды", nullptr, true},
    {"Направления подготовки", &TDemoSteps::GenerateStandards, true},
    {"Факультеты", &TDemoSteps::GenerateFaculties, true},
    {"Аудиторный фонд", &TDemoSteps::GenerateBuildings, true},
    {"Учебные планы", &TDemoSteps::GenerateCurricula, true},
    {"Преподаватели", &TDemoSteps::GenerateTeachers, false},
    {"Студенты", &TDemoSteps::GenerateLearners, true},
    {"Расписание", &TDemoSteps::GenerateTimetable, true},
};

} // namespace

void TDemoBaseFillForm::runFull(TxpFindIndicatorForm *Indicator)
{
    const qint64 lessons = qint64(FProgrammes) * FYears * FWeeks * FLessonsPerWeek;
    SplitEvenly(xp::format(QStringLiteral("занятий (%d)"), {lessons}), FGroupsPerCourse, FProgrammes,
                FGroupsPerProgramme);
    TDemoShare teachers;
    SplitEvenly(QStringLiteral("Преподавателей"), FLessons / FWeeks / FLessonsPerWeek, FYears, teachers);
    Indicator->SetMax(FProgrammes + FFaculties + FYears * FGroupsPerCourse + FCathedras +
                      2 * FWeeks * FGroupsPerCourse * FYears + 8);
    for (const TFullStep &step : FullSteps) {
        Indicator->SetTitle(QString::fromUtf8(step.Title));
        if (step.Step)
            (m_steps.get()->*step.Step)(Indicator);
        if (!step.Advance)
            continue;
        Indicator->MoveBy(1);
        if (Indicator->BreakPressed)
            return;
    }
}

void TDemoBaseFillForm::runTimetableOnly(TxpFindIndicatorForm *Indicator)
{
    const TStepMember loaders[] = {&TDemoSteps::LoadFaculties, &TDemoSteps::LoadFreeDisciplines, &TDemoSteps::LoadRooms,
                                   &TDemoSteps::GenerateCurricula};
    for (TStepMember step : loaders) {
        (m_steps.get()->*step)(Indicator);
        if (Indicator->BreakPressed)
            return;
    }
    m_steps->LoadDisciplineTeachers(Indicator);
    Indicator->SetTitle(QStringLiteral("Расписание"));
    m_steps->GenerateTimetable(Indicator);
}

void TDemoBaseFillForm::RunFill(TxpFindIndicatorForm *Indicator)
{
    const auto fail = [this](const QString &Class, const QString &Message) {
        LogStep(QStringLiteral("!!! ") + Class + QLatin1Char(' ') + Message);
        ShowErrorReport(Message);
    };
    try {
        m_runStarted = xp::now();
        DemoLogProc() = [this](const QString &Text) { LogStep(Text); };
        readSettings();
        if (cbFictive->isChecked()) {
            storeReportCounts();
            return;
        }
        validate();
        m_steps->GenerateSchoolYears(Indicator);
        if (cbSchedule->isChecked())
            runTimetableOnly(Indicator);
        else
            runFull(Indicator);
    } catch (const Exception &e) {
        fail(e.className(), e.message());
    } catch (const std::exception &e) {
        fail(QStringLiteral("Exception"), QString::fromUtf8(e.what()));
    }
}

void TDemoBaseFillForm::ClearFakeData()
{
    const bool report = cbFictive->isChecked();
    const bool timetable = cbSchedule->isChecked();
    QStringList statements;
    for (const TDemoClearStatement &s : DemoClearStatements()) {
        const bool take = s.When == TDemoClearWhen::Always ||
                          ((s.When == TDemoClearWhen::NotReport || s.When == TDemoClearWhen::NotReportLast) && !report) ||
                          (s.When == TDemoClearWhen::FullOnly && !report && !timetable);
        if (take)
            statements << QString::fromUtf8(s.Sql);
    }
    AppendSqlLog(QStringLiteral("-- Очистка базы"));
    for (const QString &sql : statements)
        ExecSql(sql);
}

QString TDemoBaseFillForm::SqlLogFileName() const
{
    QString folder;
    if (!GetAppTempFolder(folder))
        return QString();
    const TqdmConnection *connection = dataModule().qdmConnection();
    const QString database = connection ? connection->Database : QString();
    // The name becomes part of a file name: nothing that leaves the folder.
    if (database.isEmpty() || database.contains(QLatin1Char('/')) || database.contains(QLatin1Char('\\')) ||
        database == QLatin1String("..") || database == QLatin1String("."))
        return QString();
    const QDir logs(QDir(folder).filePath(QStringLiteral("logs")));
    return logs.filePath(QStringLiteral("demo_%1.sql").arg(database));
}

namespace {

void writeLogLine(const QString &File, const QString &Text, QIODevice::OpenMode Mode)
{
    if (File.isEmpty())
        return;
    QDir().mkpath(QFileInfo(File).absolutePath());
    QFile f(File);
    if (!f.open(Mode | QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << Text << '\n';
}

} // namespace

void TDemoBaseFillForm::StartSqlLog()
{
    writeLogLine(SqlLogFileName(), QStringLiteral("-- ") + xp::dateTimeToStr(xp::dateTimeToDays(xp::now())),
                 QIODevice::Truncate);
}

void TDemoBaseFillForm::AppendSqlLog(const QString &Text)
{
    writeLogLine(SqlLogFileName(), Text, QIODevice::Append);
}

void TDemoBaseFillForm::LogStep(const QString &Text)
{
    LogView->addItem(Text);
    LogView->setCurrentRow(LogView->count() - 1);
    LogView->repaint();
    AppendSqlLog(QStringLiteral("-- ") + Text);
    QApplication::processEvents();
}

void TDemoBaseFillForm::ExecSql(const QString &Sql)
{
    dataModule().ExecuteSQL(Sql, true);
}

QVariant TDemoBaseFillForm::SqlValue(const QString &Sql)
{
    QVariant value;
    dataModule().GetValueFromSQL(value, Sql);
    return value;
}

void TDemoBaseFillForm::RememberId(int Kind, int Id, const QString &Text)
{
    if (Kind < 0 || Kind >= IdListCount)
        return;
    FIdLists[size_t(Kind)].push_back({Text, Id});
}

int TDemoBaseFillForm::NextId(int Kind)
{
    QString text;
    return NextIdText(Kind, text);
}

int TDemoBaseFillForm::NextIdText(int Kind, QString &Text)
{
    Text.clear();
    if (Kind < 0 || Kind >= IdListCount)
        return 0;
    int &cursor = FIdCursors[size_t(Kind)];
    const TDemoNamedIds &list = FIdLists[size_t(Kind)];
    if (cursor >= int(list.size()))
        return 0;
    const TDemoNamedId &entry = list[size_t(cursor++)];
    Text = entry.Name;
    return entry.Id;
}

namespace {

// Trims the characters below the blank.
QString trimControl(const QString &Text)
{
    qsizetype b = 0, e = Text.size();
    while (b < e && Text.at(b) < QLatin1Char(' '))
        ++b;
    while (e > b && Text.at(e - 1) < QLatin1Char(' '))
        --e;
    return Text.mid(b, e - b);
}

} // namespace

void TDemoBaseFillForm::mntPasteListClick(QObject *Sender)
{
    auto *item = qobject_cast<QAction *>(Sender);
    if (!item || item->parent() != PopupMenu1)
        return;
    auto *grid = qobject_cast<xp::StringGrid *>(PopupComponent.data());
    if (!grid)
        return;
    QStringList lines = QApplication::clipboard()->text().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A closing line break ends the last line; it starts no new one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const int old = grid->RowCount();
    grid->setRowCount(old + int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        const QString &line = lines.at(i);
        QChar delimiter = QLatin1Char(' ');
        qsizetype first = line.size();
        for (QChar d : {QChar(QLatin1Char('\t')), QChar(QLatin1Char(';')), QChar(QLatin1Char(','))}) {
            const qsizetype at = line.indexOf(d);
            if (at >= 0 && at < first) {
                first = at;
                delimiter = d;
            }
        }
        const QStringList fields = xp::splitDelimited(line, delimiter, QChar(), true);
        for (int j = 0; j < int(fields.size()) && j < grid->ColCount(); ++j) {
            QString field = trimControl(fields.at(j));
            if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
                field = field.mid(1, field.size() - 2);
            grid->setCells(j, old - 1 + i, field);
        }
    }
}

void registerDemoBaseFillForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *form = new TDemoBaseFillForm(r.Owner);
        form->SetSteps(MakeDemoGenerator(*form));
        return form;
    };
    Registry.RegisterForm(QStringLiteral("TDemoBaseFillForm"), entry);
}
