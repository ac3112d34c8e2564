// The menu rights of the main window, rule by rule.

#include "ApplicationMainFormRights.h"
#include "ApplicationMainFormUnit.h"
#include "ShellModules.h"
#include "HttpStub.h"
#include "PortalWebApi.h"
#include "ShellTestSupport.h"
#include "xpAppUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include <QAction>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMenu>
#include <QSet>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

using xp::testing::FakeRightsCache;

// One rule of the menu rights: the item, the property it sets (E enabled,
// V visible) and its condition, sections written as Р/С/Н "section".
struct RightsRow
{
    // Position in kRules counted from 1. It goes into the generated test name, so "rule1_..." is
    // the first line of the table, and inserting a rule renumbers the tests after it.
    int number = 0;
    // Component name, resolved through FindComponent of the main form, so it has to match the
    // form's name letter for letter.
    QString item;
    // A QChar and not a char, so that it can be appended to item names as a lookup key and
    // compared with u'E' directly.
    QChar property;
    // Small text grammar read by the tests: quoted sections joined by "or" or "and", "= item P",
    // "item P or item P", or one of the fixed phrases for administrator, developer and server. A
    // new form of condition needs a branch in RowFollowsItsCondition.
    QString condition;
};

// Raw form of a table line, made of literals and a char, so kRules needs no QString work during
// static initialisation. loadRows turns it into RightsRow.
struct Rule
{
    // ASCII name in the source, decoded as UTF-8 together with the condition for uniformity.
    const char *Item;
    // Either 'E' or 'V'. An item with both rights has two lines, as mnuKT2 does: V follows the
    // server, E follows a section.
    char Property;
    // UTF-8 bytes of the source file. The leading letters are Cyrillic, and a Latin look-alike
    // would not be matched by the pattern in sectionsOf.
    const char *Condition;
};

// Every rule of the menu in the order the window applies them, written down
// here on their own so that the window's table and its reading are checked
// against them.
const Rule kRules[] = {
    {"MethodicalRoomButton", 'E', "Р \"Методический кабинет\""},
    {"TrimestrButton", 'E', "С \"Учебные периоды\""},
    {"RommsButton", 'E', "Р \"Аудиторный фонд\" or Р \"Аудиторный фонд. Администратор\""},
    {"HolidaysButton", 'E', "С \"Праздничные дни\""},
    {"GradesValuesButton", 'E', "С \"Варианты оценок\""},
    {"SchoolYearButton", 'E', "С \"Учебные года\""},
    {"CoursesButton", 'E', "С \"Дисциплины. Дисциплины РПД.\""},
    {"UrokiButton", 'E', "С \"Учебный распорядок\""},
    {"FacultyButton", 'E', "С \"Факультеты\""},
    {"CathedrasButton", 'E', "С \"Кафедры\""},
    {"CancelLessonReasonsButton", 'E', "С \"Причины отмены занятий\""},
    {"EducationYearsButton", 'E', "С \"Курсы\""},
    {"EventToolsButton", 'E', "С \"Виды занятий\""},
    {"ArmySpecButton", 'E', "С \"Военные специальности\""},
    {"PositionsButton", 'E', "С \"Должности\""},
    {"AcademicDegreeButton", 'E', "С \"Ученые степени\""},
    {"AcademicTitleButton", 'E', "С \"Ученые звания\""},
    {"RoomTypesButton", 'E', "С \"Типы помещений\""},
    {"StudyYearsButton", 'E', "С \"Года набора\""},
    {"TermsListButton", 'E', "С \"Список семестров\""},
    {"TeachersButton", 'E', "С \"Постоянный состав\" or С \"Постоянный состав. Администратор\""},
    {"AbbButton", 'E', "С \"Кандидаты\""},
    {"RolesButton", 'E', "security administrator"},
    {"mntBenchmark", 'E', "security administrator"},
    {"mntBlockedLogins", 'E', "security administrator"},
    {"AccessMenuButton", 'E', "Н \"Настройка прав доступов\""},
    {"EquipmentButton", 'E', "С \"Материально-технические средства. Администратор\" or С \"Материально-технические средства\""},
    {"EquipGroupsButton", 'E', "С \"Группы средств\""},
    {"LoginRegisterMenuButton", 'E', "Р \"Журнал входов\""},
    {"LocalSettingsButton", 'E', "Н \"Локальные настройки\""},
    {"AllSettingsButton", 'E', "Н \"Общие настройки\""},
    {"RFIDStudentsMenuButton", 'E', "Н \"Привязка RFID-меток\""},
    {"DepartmentsMenuButton", 'E', "С \"Структура образ. организации\""},
    {"ScheduleTeachersButton", 'E', "Р \"Личное расписание преподавателя\""},
    {"btnJournal", 'E', "Р \"Журнал учета учебных занятий\" or Р \"Журнал учета учебных занятий. Администратор\""},
    {"JournalMenuButton", 'E', "= btnJournal E"},
    {"mntStreamJournal", 'E', "Р \"Журнал учета учебных занятий потоков\""},
    {"btnStudents", 'E', "С \"Переменный состав\" or С \"Переменный состав. Администратор\""},
    {"StudentsMainButton", 'E', "= btnStudents E"},
    {"KursantyButton", 'E', "= btnStudents E"},
    {"SlushateliButton", 'E', "= btnStudents E"},
    {"AdunktButton", 'E', "= btnStudents E"},
    {"DocButton", 'E', "= btnStudents E"},
    {"SlushatelPDO", 'E', "= btnStudents E"},
    {"btnUMK", 'E', "Р \"ЭУМК\" or Р \"ЭУМК. Администратор\""},
    {"mntUMK", 'E', "= btnUMK E"},
    {"EventMonthAllMenuButton", 'E', "Р \"План-календарь основных мероприятий образовательной организации на месяц\""},
    {"EventMonthFacultyMenuButton", 'E', "Р \"План-календарь основных мероприятий факультета на месяц\""},
    {"EventMonthCathedraMenuButton", 'E', "Р \"План-календарь основных мероприятий кафедры на месяц\""},
    {"EventMonthDivisionMenuButton", 'E', "Р \"План-календарь основных мероприятий структурного подразделения на месяц\""},
    {"NewsLevelButton", 'E', "С \"Уровни мероприятий\""},
    {"EventFormButton", 'E', "С \"Формы мероприятий\""},
    {"SchedulingMenuButton", 'V', "full Р \"Составление расписания\""},
    {"mntScheduleEdit", 'V', "= SchedulingMenuButton V"},
    {"mntScheduleGroupEdit", 'V', "= SchedulingMenuButton V"},
    {"UchPlanPredmetyButton", 'E', "Р \"Наименования разделов и тем по РПД. Администратор\" or Р \"Наименования разделов и тем по РПД\""},
    {"TemaPlanMnt", 'E', "Р \"Тематическое планирование\" or Р \"Тематическое планирование. Администратор\""},
    {"mbEduLevel1Groups", 'E', "Р \"Распределение по группам\""},
    {"mbEduLevel1SubGroups", 'E', "Р \"Распределение по подгруппам\""},
    {"mbEduLevel2Groups", 'E', "= mbEduLevel1Groups E"},
    {"mbEduLevel2SubGroups", 'E', "= mbEduLevel1SubGroups E"},
    {"mbEduLevel3Groups", 'E', "= mbEduLevel1Groups E"},
    {"mbEduLevel3SubGroups", 'E', "= mbEduLevel1SubGroups E"},
    {"VideoMainMenuButton", 'E', "Н \"Видеокамеры\""},
    {"ReportsMenuBtton", 'E', "С \"Шаблоны отчетов\""},
    {"LogSettingsButton", 'E', "Н \"Настройка журнализации\""},
    {"LogBrowsingButton", 'E', "Н \"Журнал изменения данных\""},
    {"BackupButton", 'E', "Н \"Резервное копирование\""},
    {"btVocabulary", 'E', "С \"Пользовательский словарь\""},
    {"WeeksButton", 'E', "С \"Недели\""},
    {"btScheduleVariants", 'E', "С \"Варианты расписания\""},
    {"ClientConnectionsButton", 'E', "Н \"Подключенные пользователи\""},
    {"KoefAchievButton", 'E', "Н \"Индекс успеваемости\""},
    {"OrdersMenuButton", 'E', "Р \"Приказы\""},
    {"PreparationStructure", 'E', "С \"Основные профессиональные образовательные программы (ОПОП)\""},
    {"DBTablesMenuButton", 'E', "Н \"Описание таблиц\""},
    {"mntConsExchangeTables", 'E', "Н \"Описание таблиц\""},
    {"CompetenceCodesButton", 'E', "С \"Компетенции\""},
    {"TrainingDirectButton", 'E', "С \"Направления подготовки\""},
    {"ScientificJobsButton", 'E', "Р \"Научные работы\""},
    {"dxButtonQDemand", 'E', "С \"Рабочий учебный план\""},
    {"dxButtonCurriculum", 'E', "С \"Учебные планы\""},
    {"dxButtonCurriculumCourse", 'E', "С \"Рабочие программы дисциплин (модулей)\" or С \"Рабочие программы дисциплин (модулей). Администратор\""},
    {"KTPStreamsButton", 'E', "С \"Комплексный тем.план (КТП) потоков\" or С \"Комплексный тем.план (КТП) потоков. Администратор\""},
    {"KTPSLSButton", 'E', "С \"Комплексный тем.план (КТП) по дисциплинам\" or С \"Комплексный тем.план (КТП) по дисциплинам. Администратор\""},
    {"DissertationButton", 'E', "С \"Диссертационные работы\""},
    {"mbTrainingFacitiesObjects", 'E', "С \"Объекты учебно-материальной базы\""},
    {"NIRButton", 'E', "С \"Практики и научно-исследовательские работы\""},
    {"OrderPhasesDocsButton", 'E', "С \"Научная документация (ОНТД)\""},
    {"OrderPhasesCouncilsButton", 'E', "С \"Научно-технический советы\""},
    {"FinalCertButton", 'E', "С \"Виды итоговой государственной аттестации\""},
    {"JournalCertButton", 'E', "Р \"Промежуточная аттестация\" or Р \"Промежуточная аттестация.Администратор\""},
    {"ExamStatements", 'E', "Р \"Экзамен./зачётные ведомости\" or Р \"Экзамен./зачётные ведомости. Администратор\" or Р \"Экзамен./зачётные ведомости. Администратор кафедры\""},
    {"JournalFinalCertButton", 'E', "Р \"Итоговая аттестация\" or Р \"Итоговая аттестация. Администратор\" or Р \"Промежуточная аттестация\" or Р \"Промежуточная аттестация.Администратор\""},
    {"ScheduleCalendarButton", 'E', "Р \"График календарь учебного процесса\""},
    {"ScheduleTeacherButton", 'E', "Р \"Выписки по преподавателям\""},
    {"ScheduleRoomButton", 'E', "Р \"Выписки по аудиториям\""},
    {"ScheduleGroupButton", 'E', "Р \"Выписки по дополнительным ограничениям\""},
    {"TrainFacObjTypes_dxBarButton", 'E', "С \"Типы объектов УМБ\""},
    {"HSDocumentsButton", 'E', "С \"Лицензии, уставы и др.документы\""},
    {"StudyCtrlGraph_dxBarButton", 'E', "Р \"План контроля учебных занятий\""},
    {"StudyCtrlGraphManager", 'E', "Р \"План контроля учебных занятий руководящим составом\""},
    {"ExportBarButton", 'E', "full Р \"Взаимодействие со сторонними информационными системами\""},
    {"mntCheckHomework", 'V', "Р \"Результаты самоподготовки\""},
    {"mntStudyPlans", 'E', "Р \"План проведения занятий\" or Р \"План проведения занятий. Администратор\""},
    {"mntCards", 'E', "Р \"Учебные карточки\""},
    {"CompetitiveListButton", 'E', "Р \"Конкурсный список\""},
    {"dxBarButton88", 'E', "Р \"Организация приема кандидатов\""},
    {"GradesButton", 'E', "Р \"Ввод и корректировка оценок\""},
    {"PreimPalnButton", 'E', "Р \"Планирование приема\""},
    {"TestButton", 'E', "Р \"Тестирование\""},
    {"mntLessonControlJournal", 'E', "Р \"Журнал контроля занятий\" or Р \"Журнал контроля занятий. Администратор\""},
    {"mntMonitoringMgt", 'E', "Р \"Журнал контроля учебных занятий руководящим составом\""},
    {"ChangePassword", 'E', "Р \"Изменить пароль\""},
    {"ScheduleImportButton", 'E', "full Р \"Импорт расписания\""},
    {"btnDocsournal", 'E', "Р \"Документы об образовании. Книга регистрации выданных документов об образовании\""},
    {"mbEduLevel1Schedule", 'E', "Р \"Расписание учебных занятий на семестр\""},
    {"mbEduLevel2Schedule", 'E', "= mbEduLevel1Schedule E"},
    {"mbEduLevel3Schedule", 'E', "= mbEduLevel1Schedule E"},
    {"mntLoadStandards", 'E', "С \"Нормы учебной загрузки по ВУЗу\""},
    {"mntGraficGroups", 'E', "С \"Перечень групп графика календаря\""},
    {"mntStudyPrograms", 'E', "Р \"Учебные календари\""},
    {"mntCathedraLoad", 'E', "Р \"Учебная нагрузка по кафедрам\""},
    {"mOldCertCreate", 'E', "full Р \"Формирование ведомостей за предыдущие периоды\""},
    {"VusTitleButton", 'V', "С \"Военно-учетные специальности\""},
    {"mntCheckersStaff", 'E', "full Р \"Проверки. Штат\""},
    {"mntFilesInTemaPlan", 'E', "full Р \"Проверки. Файлы тем. плана\""},
    {"mntCheckers", 'E', "mntCheckersStaff E or mntFilesInTemaPlan E"},
    {"mntUserAccessReport", 'E', "Р \"Реестр пользователей\""},
    {"mntNewYear", 'E', "Р \"Новый учебный год\""},
    {"AnnouncementMenuButton", 'E', "always True"},
    {"mntTFOBase", 'E', "С \"Объекты учебно-материальной базы\""},
    {"mntScienceReport", 'E', "С \"Отчеты по научной работе\""},
    {"StructPodrButton", 'E', "С \"Структурные подразделения\""},
    {"FGOS_WPOButton", 'E', "С \"Федеральные государственные образовательные стандарты (ФГОС)\""},
    {"mntFGOS_DPO", 'E', "= FGOS_WPOButton E"},
    {"btMetodAssoc", 'E', "С \"Методические объединения\""},
    {"MenuItem1", 'E', "С \"Профессиональный отбор кандидатов\""},
    {"mntSportTests", 'E', "С \"Виды спортивных упражнений\""},
    {"mntSportGroup", 'E', "С \"Ведомости физ. подготовки\""},
    {"dxBarButton87", 'E', "Р \"Квалификационные требования\""},
    {"mnuKT2", 'V', "development server"},
    {"mnuKT2", 'E', "Р \"Квалификационные требования\""},
    {"mnuReceptionOrg", 'V', "development server and Р \"Планирование приема\""},
    {"dxBarButton89", 'V', "full Р \"Макеты\""},
    {"mntGroupCountInfo", 'E', "Р \"Сведения о численности, потоках, группах и подгруппах\""},
    {"mntLargeSpeciality", 'E', "Р \"Укрупненные группы специальностей для расчета учебной нагрузки\""},
    {"CalcHoursMnt", 'E', "Р \"Расчет часов по дисциплинам обучения на курс обучения\""},
    {"btnPersonalSchedule", 'E', "Р \"Личное расписание преподавателя\""},
    {"SheduleBarButton", 'E', "Р \"Расписание учебных занятий на семестр\""},
    {"btnSchedule", 'E', "= SheduleBarButton E"},
    {"mntExamSchedule", 'E', "Р \"Расписание промежуточной аттестации\""},
    {"mGAttestation", 'E', "Р \"Расписание итоговой аттестации\""},
    {"mntIndPlan", 'E', "С \"Индивидуальные планы работы преподавателя\" or С \"Индивидуальные планы работы преподавателя. Администратор\" or С \"Индивидуальные планы работы преподавателя. Подразделение\""},
    {"mntMethodPlan", 'E', "Р \"План методической деятельности вуза на учебный год\""},
    {"btMetodComplex", 'E', "С \"Дополнительные образовательные ресурсы\""},
    {"mntOtherScience", 'E', "С \"Научные работы (мероприятия)\""},
    {"mntScienceJournal", 'E', "Р \"Журнал планирования, учета и контроля научной работы\""},
    {"mntSciencePlan", 'E', "Р \"План научной работы вуза на год и плановый период посл.двух лет\""},
    {"mntSciencePlanDiv", 'E', "Р \"План научной работы подразделений вуза на год и плановый период посл.двух лет\" or Р \"План научной работы подразделений вуза на год и плановый период посл.двух лет. Администратор\""},
    {"btScienceAssoc", 'E', "С \"Научные объединения\""},
    {"btScienceSpecialization", 'E', "С \"Научные специальности\""},
    {"btProfile", 'E', "С \"Профили подготовки\""},
    {"mntRatingSchemas", 'E', "С \"Системы рейтинговой оценки\""},
    {"mntMetaCourses", 'E', "С \"Дисциплины. Дисциплины\""},
    {"CicleCourseButton", 'E', "С \"Дисциплины. Циклы дисциплин.\""},
    {"GroupCourseButton", 'E', "С \"Дисциплины. Группы дисциплин.\""},
    {"mntEdCycles", 'E', "С \"Дисциплины. Модули (циклы)\""},
    {"mntDisBlocks", 'E', "С \"Дисциплины. Блоки дисциплин.\""},
    {"CompetenceCategory", 'E', "С \"Категории компетенций\""},
    {"btProcessesTypes", 'E', "С \"Типы учебных процессов\""},
    {"mntDisciplineTypes", 'E', "С \"Типы дисциплин\""},
    {"ProgramPassportMnt", 'E', "С \"Паспорта основных образовательных программ\""},
    {"btDocsKinds", 'E', "С \"Документы об образовании. Виды документов об образовании\""},
    {"btGIACommissions", 'E', "С \"Комиссии ГИА\""},
    {"mntScienceWorkTypes", 'E', "С \"Виды научной деятельности\""},
    {"mntScienceContracts", 'E', "С \"Договора по научной деятельности\""},
    {"mntScienceFields", 'E', "С \"Проблематика научных работ\""},
    {"dxBarButton40", 'E', "С \"Виды учебной работы\""},
    {"btMetodWorkKinds", 'E', "С \"Виды методической работы\""},
    {"btScienceWorkKinds", 'E', "С \"Виды научной работы\""},
    {"mntEducationalWorkKind", 'E', "С \"Виды воспитательной работы\""},
    {"dxBarButton64", 'E', "С \"Виды проф-должн. подготовки\""},
    {"mntEducationalWorkKindSort", 'E', "С \"Виды учебной работы\" or С \"Виды методической работы\" or С \"Виды научной работы\" or С \"Виды воспитательной работы\" or С \"Виды проф-должн. подготовки\""},
    {"btStructDivisionsLevels", 'E', "С \"Уровни структурных подразделений\""},
    {"btMetodAssocLevel", 'E', "С \"Уровни методических объединений\""},
    {"btScienceAssocLevels", 'E', "С \"Уровни научных объединений\""},
    {"mntScienceClients", 'E', "С \"Заказчики (организации)\""},
    {"mntFilesLog", 'E', "С \"Журнал доступа к файлам\""},
    {"dxBarButton38", 'E', "С \"Список разрешенных IP\""},
    {"mntNews", 'E', "С \"Новости\""},
    {"mntMilitaryTasks", 'E', "С \"Задачи боевой подготовки\""},
    {"mntHonorBoard", 'E', "С \"Доска почёта\""},
    {"mntIOSLinks", 'E', "С \"Ресурсы главной страницы\""},
    {"mntInfoHistory", 'E', "С \"Историческая справка\""},
    {"mntInfoArticle", 'E', "С \"Информационная статья\""},
    {"mntFindPeople", 'E', "С \"Постоянный состав. Администратор\" and С \"Переменный состав. Администратор\""},
    {"mntSecurityLog", 'E', "security administrator"},
    {"mntKTQueries", 'V', "developer login"},
    {"mntDemoFill", 'V', "developer login"},
    {"mntDemoFill", 'E', "= mntDemoFill V"},
    {"mntYearLoad", 'E', "С \"Учебная нагрузка (ВУЗ)\""},
    {"mntquestionset", 'V', "С \"Тестовые вопросы и задания\""},
    {"mUMBStruct", 'E', "С \"Нередактируемые элементы структуры УМБ\""},
    {"EquipTypesButton", 'E', "С \"Типы средств\""},
    {"mntControlForms", 'E', "С \"Формы текущего контроля\""},
    {"mPLRIRRTema", 'E', "Р \"Тематический план ПЛР и ИРР\""},
    {"QuestionListMenu", 'V', "= mntquestionset V"},
    {"mnuPersonPass", 'V', "full Р \"Переменный состав. Пропуска\""},
    {"mntPlanHoursCheck", 'E', "Р \"Контроль создания РПД и ТП\""},
    {"mntTeacherLoad", 'E', "Р \"Распределение бюджета времени преподавательского состава\" or Р \"Распределение бюджета времени преподавательского состава. Администратор\""},
    {"mCourseMap", 'E', "Р \"Карта дисциплин\""},
    {"mCourseMapCath", 'E', "Р \"Карта дисциплин кафедры\""},
    {"mntSelfExamination", 'E', "Р \"Отчеты о самообследовании/диагностической работе\""},
    {"mntStaff", 'E', "Р \"Штат образовательной организации\""},
    {"mnuGeneralPrsAccHeadOfDep", 'E', "full Р \"Личный кабинет начальника кафедры\""},
    {"mAbsentType", 'E', "С \"Виды отсутствий\""},
    {"mDiagnosticTests", 'E', "Р \"Диагностические работы\""},
    {"mnuTheses", 'E', "Р \"Выпускные квалификационные работы\""},
    {"mPlanPLRIRR", 'V', "Р \"План ПЛР и ИРР\""},
    {"mntPersonalTasks", 'E', "= TeachersButton E"},
    {"mntCertTeachers", 'E', "= TeachersButton E"},
    {"mntStudyWork", 'E', "= mntIndPlan E"},
    {"mntMethodicalWork", 'E', "= mntIndPlan E"},
    {"mntScientificWork", 'E', "= mntIndPlan E"},
    {"mntEducationalWork", 'E', "= mntIndPlan E"},
    {"mntProfTraining", 'E', "= mntIndPlan E"},
    {"mntSchedulingOptions", 'E', "Р \"Составление расписания\""},
};

// Decodes the literals once into Qt strings and keeps the table order, on which both the numbering
// and the "= item P" rules depend.
std::vector<RightsRow> loadRows()
{
    std::vector<RightsRow> rows;
    int number = 0;
    // The counter is incremented before use, so the first row gets 1 and the last one gets the
    // size of the table.
    for (const Rule &r : kRules)
        rows.push_back({++number, QString::fromUtf8(r.Item), QChar(r.Property), QString::fromUtf8(r.Condition)});
    return rows;
}

// Shared read-only view of the table. The suite instantiation and the tests hold references into
// it, so the vector has to outlive them and must not be changed after it is built.
const std::vector<RightsRow> &rows()
{
    // A function-local static is built on the first call, so the table is ready whenever
    // googletest evaluates the parameter generator, whatever the order of other static
    // initialisers.
    static const std::vector<RightsRow> all = loadRows();
    return all;
}

// One right named by a condition, in the form the rights cache is keyed by: group plus section
// name, and the level the rule asks for.
struct Section
{
    QString group;
    QString section;
    // True when the rule demands the level "Полный". When false, "Чтение" is enough and "Полный"
    // passes as well.
    bool full = false;
};

// Translates the one-letter shorthand of the table into the group name used by the cache. The
// pattern in sectionsOf lets through three letters, so the last branch stands for Н.
QString groupOf(QChar letter)
{
    // The comparison is by exact character: Р gives "Режимы", С gives "Справочники", and what is
    // left gives "Настройка".
    return letter == u'Р' ? QStringLiteral("Режимы") : letter == u'С' ? QStringLiteral("Справочники") : QStringLiteral("Настройка");
}

// Collects the quoted sections in the order they are written and ignores the words between them.
// For example, full Р "Макеты" gives one entry with full set, while the condition of RommsButton
// gives two without it. Conditions that name no section, such as "= btnStudents E", give an empty
// list. Whether sections are joined by "or" or "and" is lost here, so callers have to look that up
// in the text.
QList<Section> sectionsOf(const QString &condition)
{
    QList<Section> out;
    // Capture 1 is the optional "full ", 2 the group letter, 3 the section name. The name runs to
    // the next quote, so dots, commas and brackets inside it are kept. The object is static
    // because compiling the pattern for each call would be wasted work.
    static const QRegularExpression re(QStringLiteral("(full )?([РСН]) \"([^\"]*)\""));
    // The loop header has no step; the iterator moves on through next() in the body.
    for (auto it = re.globalMatch(condition); it.hasNext();) {
        const auto m = it.next();
        // An optional group that took no part in the match is captured as an empty string, which
        // is how the absence of "full " is seen.
        out.append({groupOf(m.captured(2).at(0)), m.captured(3), !m.captured(1).isEmpty()});
    }
    return out;
}

// Fixture with a real main form on top of a fake rights cache. A test changes the cache, the
// connection flag or the login, calls apply, and reads back the item. The form reads its rights
// through the services structure, so the inputs can change after the form has been built.
class MenuRights : public ::testing::TestWithParam<RightsRow>
{
protected:
    // The services are filled in before the form is constructed, because the form receives their
    // address in its constructor.
    void SetUp() override
    {
        services.Rights = &cache;
        // The lambda captures the fixture and not the value, so a test that sets connected to
        // false changes the answer at the next call.
        services.Connected = [this] { return connected; };
        services.DeveloperLogin = QStringLiteral("developer");
        // xpApp() is shared by the tests of the process, so the flag is put into a known state
        // here and does not depend on which test ran before.
        xpApp().SecurityAdmin = false;
        // A login different from DeveloperLogin, so the developer rules start out false.
        xpApp().GetUserInfo()->Login = QStringLiteral("someone");
        // No parent is passed, so the unique_ptr is the sole owner. The form keeps using services,
        // which is why that member is declared before it.
        form = std::make_unique<TApplicationMainForm>(nullptr, &services);
    }
    // The form goes first, while the services and the cache it refers to still exist. After that
    // the administrator flag is taken back, since it lives in the application object and would
    // otherwise reach the next test.
    void TearDown() override
    {
        form.reset();
        xpApp().SecurityAdmin = false;
    }

    // Reads the current state without applying rights. 'E' is answered by the form for the command
    // name, 'V' by the component itself, which may be an action of the menu or a widget.
    bool property(const QString &item, QChar prop)
    {
        // Looked up before the branch on the property, but the result matters just for 'V', where
        // its dynamic type decides how visibility is read.
        QObject *c = form->FindComponent(item);
        // Enabled as the window answers it for its commands.
        if (prop == u'E')
            return form->IsCommandEnabled(item);
        // An action stores its own visible flag, so the answer does not depend on the form being
        // shown.
        if (auto *a = qobject_cast<QAction *>(c))
            return a->isVisible();
        // The tests do not show the form, and isVisible() of a widget is false as long as its
        // window is not shown. isHidden() tells whether the widget itself was hidden, which is
        // what a rule changes.
        if (auto *w = qobject_cast<QWidget *>(c))
            return prop == u'E' ? w->isEnabled() : !w->isHidden();
        // Records a failure without leaving the test. Otherwise the false returned here would look
        // like a correctly denied right in checks that expect false.
        ADD_FAILURE() << "no component " << item.toStdString();
        return false;
    }
    // Runs the complete table again and then reads the one property under test. The rerun is
    // needed after each change of cache, login or connection, because the item states are set by
    // ApplyMenuAccess. The null argument means no progress indicator.
    bool apply(const RightsRow &row)
    {
        form->ApplyMenuAccess(nullptr);
        return property(row.item, row.property);
    }
    // Puts the inputs into the state where each kind of condition holds. "Полный" satisfies both
    // read rules and full rules, so one level does for the sections; the server flag, the
    // administrator flag and the login cover the conditions that name no section. Tests then take
    // one thing away to show that the rule depends on exactly that.
    void grantAllFull()
    {
        // Walks the sections of the whole table, not just those of the row under test. A section
        // named by several rules is simply set again to the same level.
        for (const RightsRow &r : rows())
            for (const Section &s : sectionsOf(r.condition))
                cache.set(s.group, s.section, QStringLiteral("Полный"));
        cache.DeveloperServer = true;
        xpApp().SecurityAdmin = true;
        // The same text as services.DeveloperLogin in SetUp. Both have to change together.
        xpApp().GetUserInfo()->Login = QStringLiteral("developer");
    }

    // Declared before form, so it is destroyed after it: members go in reverse order of
    // declaration.
    xp::TShellServices services;
    // Stands in for the stored rights. Its Levels can be cleared to return to nothing granted.
    FakeRightsCache cache;
    // Read through the Connected lambda. It starts as true so that a denied item is due to its
    // rights and not to a lost connection.
    bool connected = true;
    // A pointer, so that SetUp can fill the services first and TearDown can choose the moment of
    // destruction.
    std::unique_ptr<TApplicationMainForm> form;
};

// Tests one line of the table, with a branch for each form of condition. The branches end in
// return, and what remains at the bottom is the ordinary list of sections. The test name carries
// the number, item and property, so a failure points to its line.
TEST_P(MenuRights, RowFollowsItsCondition)
{
    const RightsRow &row = GetParam();
    const QString &c = row.condition;
    // Fatal on purpose: without the component the later checks would only repeat the same failure.
    ASSERT_NE(form->FindComponent(row.item), nullptr) << row.item.toStdString();

    // "= item P": the value just given to that item.
    if (c.startsWith(u'=')) {
        // "= btnJournal E" becomes the two parts "btnJournal" and "E" once the sign and the blank
        // after it are removed.
        const QStringList parts = c.mid(1).trimmed().split(u' ');
        ASSERT_EQ(parts.size(), 2);
        form->ApplyMenuAccess(nullptr);
        // Compares with the item referred to, not with a fixed value, because this form of rule
        // promises equality and nothing else.
        EXPECT_EQ(property(row.item, row.property), property(parts[0], parts[1].at(0))) << "nothing granted";
        // Needed as a second state: with nothing granted both sides may be false, and an item that
        // is stuck at false would pass.
        grantAllFull();
        form->ApplyMenuAccess(nullptr);
        EXPECT_TRUE(property(row.item, row.property)) << "all granted";
        EXPECT_EQ(property(row.item, row.property), property(parts[0], parts[1].at(0)));
        return;
    }
    if (c == QLatin1String("always True")) {
        // Holds with an empty cache, an ordinary login and no administrator flag.
        EXPECT_TRUE(apply(row));
        // For ordinary section rules a lost connection means denial, so this shows that the item
        // is outside that check.
        connected = false;
        EXPECT_TRUE(apply(row)) << "without a connection too";
        return;
    }
    if (c == QLatin1String("security administrator")) {
        // Grants the sections, the server and the developer login first, so that the administrator
        // flag is the one thing missing when the item is expected to be off.
        grantAllFull();
        xpApp().SecurityAdmin = false;
        EXPECT_FALSE(apply(row));
        // Nothing but the flag changes between the two checks, so the flag alone must switch the
        // item on.
        xpApp().SecurityAdmin = true;
        EXPECT_TRUE(apply(row));
        return;
    }
    if (c == QLatin1String("developer login")) {
        // Full rights everywhere and the administrator flag must not be a substitute for the
        // login.
        grantAllFull();
        // Differs from the configured "developer" in the first letter's case, so a comparison that
        // ignores case would fail the next check.
        xpApp().GetUserInfo()->Login = QStringLiteral("Developer");
        EXPECT_FALSE(apply(row)) << "letter for letter";
        xpApp().GetUserInfo()->Login = QStringLiteral("developer");
        EXPECT_TRUE(apply(row));
        // Now the configured login and the user's login are both empty and therefore equal. The
        // item must stay hidden all the same: an unconfigured developer login matches nobody.
        services.DeveloperLogin.clear();
        xpApp().GetUserInfo()->Login.clear();
        EXPECT_FALSE(apply(row)) << "none configured";
        return;
    }
    // Covers the bare condition of mnuKT2 and the longer one of mnuReceptionOrg, which adds a
    // section after "and". This branch has to come before the section branch below, which would
    // look at the section alone.
    if (c.startsWith(QLatin1String("development server"))) {
        // Empty for the bare condition. The loops over it then do nothing and just the server flag
        // is tested.
        const QList<Section> s = sectionsOf(c);
        // The sections are granted in full while the flag is off, so the expected false can come
        // from the flag only.
        cache.DeveloperServer = false;
        for (const Section &x : s)
            cache.set(x.group, x.section, QStringLiteral("Полный"));
        EXPECT_FALSE(apply(row));
        cache.DeveloperServer = true;
        EXPECT_TRUE(apply(row));
        // With the flag on, taking the section away must hide the item again, which shows that
        // both halves of the "and" count.
        for (const Section &x : s) {
            cache.set(x.group, x.section, QStringLiteral("Нет"));
            EXPECT_FALSE(apply(row));
        }
        return;
    }
    // Matches "mntCheckersStaff E or mntFilesInTemaPlan E". Conditions with quoted sections cannot
    // match, since \w and the fixed blanks leave no room for a quote.
    static const QRegularExpression items(QStringLiteral("^(\\w+) ([EV]) or (\\w+) ([EV])$"));
    if (const auto m = items.match(c); m.hasMatch()) {
        // The OR of two items that earlier rules set.
        const QList<Section> all = [&] {
            // Gathers the sections of the two operands from their own rows, so the names need not
            // be repeated here. Captures 1 and 3 are the item names; 2 and 4, the properties, are
            // not needed.
            QList<Section> out;
            for (const RightsRow &r : rows())
                if (r.item == m.captured(1) || r.item == m.captured(3))
                    out += sectionsOf(r.condition);
            return out;
        }();
        // One section for each operand. If an operand gets a second section, the expectations
        // below have to be thought through again.
        ASSERT_EQ(all.size(), 2);
        EXPECT_FALSE(apply(row));
        for (const Section &s : all) {
            // Clearing first leaves a single section granted in each round, so each operand proves
            // on its own that it is enough.
            cache.Levels.clear();
            // "Полный" because both operands ask for full rights: "Проверки. Штат" for the first
            // and "Проверки. Файлы тем. плана" for the second.
            cache.set(s.group, s.section, QStringLiteral("Полный"));
            EXPECT_TRUE(apply(row)) << s.section.toStdString();
        }
        return;
    }

    const QList<Section> sections = sectionsOf(c);
    // Also catches a condition written in a form that no branch knows, or with a wrong group
    // letter. It fails here with the text of the condition and does not pass untested.
    ASSERT_FALSE(sections.isEmpty()) << c.toStdString();
    // The closing quote is part of the searched text, so the word counts only when it follows a
    // section. mntFindPeople is the row in the table that joins two sections this way. Mixing
    // "and" with "or" in one condition is not provided for.
    const bool conjunction = c.contains(QLatin1String("\" and "));
    EXPECT_FALSE(apply(row)) << "nothing granted";
    // Takes the sections one at a time through none, read and full. For an "or" each must be
    // enough alone; for an "and" none may be.
    for (const Section &s : sections) {
        // Removes the section of the previous round, which would otherwise keep an "or" rule true.
        cache.Levels.clear();
        // Lower case here, while other places write "Нет". An exact comparison would take this
        // level for something other than none and let the item through.
        cache.set(s.group, s.section, QStringLiteral("нет"));
        EXPECT_FALSE(apply(row)) << "\"нет\" is none: " << s.section.toStdString();
        cache.set(s.group, s.section, QStringLiteral("Чтение"));
        // Read is enough for a lone or "or" section without "full". TrimestrButton is expected on,
        // SchedulingMenuButton off because it asks for full, and mntFindPeople off because its
        // other section is still missing.
        EXPECT_EQ(apply(row), !s.full && !conjunction) << "read: " << s.section.toStdString();
        // Lower case again, so the level "Полный" has to be recognised whatever its case.
        cache.set(s.group, s.section, QStringLiteral("полный"));
        // Full rights on one section satisfy it, so the result is true except where an "and" still
        // waits for a second section.
        EXPECT_EQ(apply(row), !conjunction || sections.size() == 1) << "full: " << s.section.toStdString();
    }
    // Every section granted: true; the same cache without a connection: false.
    cache.Levels.clear();
    // Gives the least that should do: full only where the rule says so, read elsewhere. This is
    // also the one step where the "and" of mntFindPeople is expected to hold, with read on both
    // sections.
    for (const Section &s : sections)
        cache.set(s.group, s.section, s.full ? QStringLiteral("Полный") : QStringLiteral("Чтение"));
    EXPECT_TRUE(apply(row));
    // The cache stays as it was, so the change from true to false is due to the connection alone.
    connected = false;
    EXPECT_FALSE(apply(row)) << "without a connection";
}

INSTANTIATE_TEST_SUITE_P(Table, MenuRights, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<RightsRow> &info) {
                             // Googletest wants unique names made of ASCII letters, digits and
                             // underscores. The first row gives "rule1_MethodicalRoomButton_E".
                             // The number keeps names apart even if an item is listed twice for
                             // the same property.
                             return "rule" + std::to_string(info.param.number) + "_" + info.param.item.toStdString()
                                    + "_" + std::string(1, char(info.param.property.unicode()));
                         });

// One grant of every kind at once: the sections the rules name take full,
// read and no rights in turn, and each item follows its own rule, read from
// the table, not from the window's reading of it.
class MenuRightsMixed : public MenuRights
{
};

// Builds its own expectation from the table and compares it with the window after a single pass,
// so an item that reads a neighbour's section shows up. TEST_F on a parameterised fixture works
// here because the helpers it uses do not call GetParam.
TEST_F(MenuRightsMixed, AMixedGrantSetsEachItemByItsOwnRule)
{
    // Distinct section keys in order of first appearance. Its size, taken before the key is added,
    // picks the level of the next section.
    QStringList order;
    // What each section was given, by cache key. The expectations are computed from this map and
    // not by asking the cache.
    QHash<QString, QString> levels;
    // Dealt out in turn. The first row's section gets "Полный", the second row's "Чтение", and
    // RommsButton's two get "Нет" and "Полный", so that item is expected on through the second
    // half of its "or".
    const QString levelsOfTurn[] = {QStringLiteral("Полный"), QStringLiteral("Чтение"), QStringLiteral("Нет")};
    // Accepts conditions made of sections and nothing else. The anchors keep out "development
    // server and ...", which contains a section but depends on the server flag too.
    static const QRegularExpression plain(QStringLiteral("^((full )?[РСН] \"[^\"]*\")( (and|or) (full )?[РСН] \"[^\"]*\")*$"));
    for (const RightsRow &r : rows()) {
        if (!plain.match(r.condition).hasMatch())
            continue;
        for (const Section &x : sectionsOf(r.condition)) {
            const QString key = FakeRightsCache::key(x.group, x.section);
            // A section named by several rules keeps its first level. "Постоянный состав.
            // Администратор", for example, serves both TeachersButton and mntFindPeople.
            if (!levels.contains(key)) {
                levels.insert(key, levelsOfTurn[order.size() % 3]);
                order << key;
                cache.set(x.group, x.section, levels.value(key));
            }
        }
    }
    // More than three distinct sections mean that each of the three levels was used at least once.
    ASSERT_GT(order.size(), 3);
    // Applied once, after the cache is complete: the point is one state for the whole menu.
    form->ApplyMenuAccess(nullptr);
    int checked = 0;
    // Key is the item name followed by the property letter, such as "btnJournalE", so that E and V
    // of one item do not mix.
    QHash<QString, bool> expected;
    for (const RightsRow &r : rows()) {
        const QString &c = r.condition;
        bool value = false;
        if (plain.match(c).hasMatch()) {
            const bool conjunction = c.contains(QLatin1String("\" and "));
            // The neutral start for folding: true for "and", false for "or". Starting an "and"
            // with false could never give true.
            value = conjunction;
            for (const Section &x : sectionsOf(c)) {
                const QString level = levels.value(FakeRightsCache::key(x.group, x.section));
                // "Чтение" passes an ordinary rule and fails a full one. Exact comparison is
                // enough, since the levels come from the list above.
                const bool granted = x.full ? level == QStringLiteral("Полный") : level != QStringLiteral("Нет");
                value = conjunction ? value && granted : value || granted;
            }
        } else if (c.startsWith(u'=')) {
            const QStringList parts = c.mid(1).trimmed().split(u' ');
            // Takes the value computed for the earlier row, which works because the item referred
            // to stands before the row that copies it. Where no value was computed, the window's
            // own state is used: mntDemoFill E copies mntDemoFill V, and that follows the
            // developer login, which this test does not model.
            value = expected.value(parts[0] + parts[1].at(0), property(parts[0], parts[1].at(0)));
        } else {
            // Administrator, developer, server and item-or-item rules have no expectation here and
            // are left to RowFollowsItsCondition.
            continue;
        }
        // A later rule of the same item overrides an earlier one, as the window applies them.
        expected.insert(r.item + r.property, value);
    }
    // A second pass, so that the comparison starts when the expectations are final. Comparing
    // inside the first loop could use a value that a later rule replaces.
    for (const RightsRow &r : rows())
        if (const auto it = expected.constFind(r.item + r.property); it != expected.cend()) {
            // Collected for the failure message only: it shows which levels led to the expected
            // value.
            QStringList given;
            for (const Section &x : sectionsOf(r.condition))
                given << levels.value(FakeRightsCache::key(x.group, x.section));
            EXPECT_EQ(property(r.item, r.property), *it) << r.item.toStdString() << " " << r.condition.toStdString() << " "
                                                         << given.join(u',').toStdString();
            ++checked;
        }
    // Guards against an empty success. If the pattern stopped matching the table, the loop above
    // would check little or nothing and still pass.
    EXPECT_GT(checked, 100);
}

// Ties the two copies of the table together. A rule added, reworded or moved in the window has to
// be entered in kRules at the same place, or this test fails.
TEST(MenuRightsTable, TheWindowAppliesTheseRulesInThisOrder)
{
    // One line a rule, so that a failure shows the lines that differ.
    QStringList applied, written;
    // Item, property and condition are separated by tabs, which do not occur in them, so two
    // different rules cannot give the same line.
    for (const xp::TMenuRule &a : xp::menuRules())
        applied << a.Item + u'\t' + QChar(a.Property) + u'\t' + a.Condition;
    for (const RightsRow &r : rows())
        written << r.item + u'\t' + r.property + u'\t' + r.condition;
    // Joined in order, so a swapped pair counts as a difference. Order matters because "= item P"
    // reads what an earlier rule has set. As multi-line std::string values, the two are shown by
    // googletest as a line difference.
    EXPECT_EQ(applied.join(u'\n').toStdString(), written.join(u'\n').toStdString());
    xp::TShellServices services;
    TApplicationMainForm form(nullptr, &services);
    // Default services are enough, since the components exist from construction and no rights are
    // applied here.
    for (const RightsRow &r : rows())
        EXPECT_NE(form.FindComponent(r.item), nullptr) << r.item.toStdString();
}

// Checks the sum of the steps over one pass, not the places in the table at which they are made.
TEST(MenuRightsTable, RefreshAdvancesTheIndicatorAtTenPoints)
{
    xp::TShellServices services;
    FakeRightsCache cache;
    services.Rights = &cache;
    services.Connected = [] { return true; };
    TApplicationMainForm form(nullptr, &services);
    TxpFindIndicatorForm indicator;
    // The range leaves room for exactly ten steps from the starting position: 1 + 10 = 11.
    indicator.SetMax(11);
    indicator.SetPosition(1);
    // The one call in these tests with a real indicator; elsewhere null is passed and the pass
    // runs without progress.
    form.ApplyMenuAccess(&indicator);
    EXPECT_EQ(indicator.GetPosition(), 11);
}

// The counterpart to the rule tests: applying rights must leave alone whatever the table does not
// mention.
TEST(MenuRightsTable, ItemsWithoutARuleKeepTheirState)
{
    xp::TShellServices services;
    // Without a connection no section counts as granted, so an item wrongly included in the pass
    // would be switched off and noticed.
    services.Connected = [] { return false; };
    TApplicationMainForm form(nullptr, &services);
    // Every menu item without a rule: as the form defines it, with nothing granted.
    QSet<QString> ruled;
    // A set, because an item with two rules is listed twice in the table.
    for (const RightsRow &r : rows())
        ruled.insert(r.item);
    // Enabled and visible of each unruled item, taken before the pass. The form may define an item
    // as disabled or hidden, so the test compares with this and does not expect true.
    QMap<QString, std::pair<bool, bool>> before;
    for (const QString &name : form.MenuItemNames())
        if (!ruled.contains(name))
            before.insert(name, {form.MenuItem(name)->isEnabled(), form.MenuItem(name)->isVisible()});
    // With nothing recorded the comparison loop would have no work and the test would prove
    // nothing.
    ASSERT_FALSE(before.isEmpty());
    form.ApplyMenuAccess(nullptr);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        EXPECT_EQ(form.MenuItem(it.key())->isEnabled(), it->first) << it.key().toStdString();
        EXPECT_EQ(form.MenuItem(it.key())->isVisible(), it->second) << it.key().toStdString();
    }
    // Push buttons of the window, not menu items, hence the lookup by FindComponent and the cast.
    // The table has no rule for them.
    for (const char *name : {"btnReports", "btnPrivateAccount", "btnLibrary"})
        EXPECT_TRUE(qobject_cast<QPushButton *>(form.FindComponent(QLatin1String(name)))->isEnabled()) << name;
    // Leaving the program must stay possible with no rights and no connection.
    EXPECT_TRUE(form.MenuItem(QStringLiteral("ExitMenuButton"))->isEnabled());
    // Losing Visible keeps Enabled and the other way round.
    EXPECT_FALSE(form.MenuItem(QStringLiteral("SchedulingMenuButton"))->isVisible());
    // SchedulingMenuButton has a rule for V and none for E. It is hidden by the pass, yet its
    // command still answers as enabled.
    EXPECT_TRUE(form.IsCommandEnabled(QStringLiteral("SchedulingMenuButton")));
    // The reverse case: TrimestrButton has just an E rule, so it is disabled and remains in view.
    EXPECT_FALSE(form.MenuItem(QStringLiteral("TrimestrButton"))->isEnabled());
    EXPECT_TRUE(form.MenuItem(QStringLiteral("TrimestrButton"))->isVisible());
}

// Follows one "full" rule and the two rules that copy it through both levels. The same section
// also appears without "full" in the rule of mntSchedulingOptions, so read rights on it are not
// worthless, they just do not show these three.
TEST(MenuRightsTable, ReadOnScheduleBuildingHidesThreeItemsFullShowsThem)
{
    xp::TShellServices services;
    FakeRightsCache cache;
    services.Rights = &cache;
    services.Connected = [] { return true; };
    TApplicationMainForm form(nullptr, &services);
    // The first item carries the condition itself; the other two are "= SchedulingMenuButton V"
    // and change along with it.
    const QStringList three{QStringLiteral("SchedulingMenuButton"), QStringLiteral("mntScheduleEdit"),
                            QStringLiteral("mntScheduleGroupEdit")};
    // Read is a granted right, but below what the rule asks for.
    cache.set(QStringLiteral("Режимы"), QStringLiteral("Составление расписания"), QStringLiteral("Чтение"));
    form.ApplyMenuAccess(nullptr);
    for (const QString &i : three)
        EXPECT_FALSE(form.MenuItem(i)->isVisible()) << i.toStdString();
    // Replaces the level stored for the same section. The items do not react to that by
    // themselves, so the pass has to be run again.
    cache.set(QStringLiteral("Режимы"), QStringLiteral("Составление расписания"), QStringLiteral("Полный"));
    form.ApplyMenuAccess(nullptr);
    for (const QString &i : three)
        EXPECT_TRUE(form.MenuItem(i)->isVisible()) << i.toStdString();
}

// --- the menu itself

TEST(MainMenu, CaptionsKeepTheirBlanksAndTheirMenus)
{
    // No rights are applied in this test. It looks at the menu as the form builds it.
    xp::TShellServices services;
    TApplicationMainForm form(nullptr, &services);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("СПО \"Люмера\""));
    // The blank at the end belongs to the caption. Trimming the texts when the menu is built would
    // fail here.
    EXPECT_EQ(form.MenuItem(QStringLiteral("btMetodAssoc"))->text(), QStringLiteral("Методические объединения "));
    // Two blanks between the words, kept as they are; collapsing white space would fail this line.
    EXPECT_EQ(form.MenuItem(QStringLiteral("mntSecurityLog"))->text(), QStringLiteral("Журнал  безопасности"));
    EXPECT_EQ(form.MenuItem(QStringLiteral("IntegrationExcangeButton"))->text(),
              QStringLiteral("Взаимодействие с АС \"Diveruzuzi-DEZ\""));
    // Submenus named in the rules are submenus.
    for (const char *name : {"mntCheckers", "ExportBarButton", "mnuReceptionOrg"})
        EXPECT_NE(form.MenuItem(QLatin1String(name))->menu(), nullptr) << name;
    // Tag is a property looked up by name. If it were not set, the invalid variant would give 0,
    // so a number other than 0 shows that the item really carries it.
    EXPECT_EQ(form.MenuItem(QStringLiteral("mbEduLevel2Groups"))->property("Tag").toInt(), 2);
    EXPECT_EQ(form.MenuItem(QStringLiteral("dxBarButton40"))->property("Tag").toInt(), 3);
    // Every item name is unique.
    const QStringList names = form.MenuItemNames();
    // A set drops repeated names, so equal sizes mean there are none. MenuItem and the rights
    // table address items by name, and a repeated name would make that ambiguous.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
}

// Compares the complete list, so a missing name, an extra one and a different order all fail. The
// names are in plain character order, digits before capitals and capitals before small letters:
// "Txp83t645FieldsForm" stands before "TxpAboutForm", and "CreateDPOLookForm" before
// "CreateDisciplinesLookForm". A new name has to go to its place in that order.
TEST(ModuleRegistryNames, ThisBuildRegistersTheGenericListAndTheModulesLists)
{
    // Each module that lands adds its names here.
    EXPECT_EQ(xp::shellModules().FormNames(),
              (QStringList{QStringLiteral("CreateCathedraBudgetLookForm"), QStringLiteral("CreateCurriculumLookForm"), QStringLiteral("CreateDPOLookForm"),
                           QStringLiteral("CreateDisciplinesLookForm"),
                           QStringLiteral("CreateDisciplinesSimpleLookForm"),
                           QStringLiteral("CreateDissertationsForm"),
                           QStringLiteral("CreateDocsJournalLookForm"), QStringLiteral("CreateEditForm"),
                           QStringLiteral("CreateFGOSLookForm"),
                           QStringLiteral("CreateFGTLookForm"), QStringLiteral("CreateHSDocumentsLookForm"),
                           QStringLiteral("CreateJournalCertLookForm"), QStringLiteral("CreateLookForm"),
                           QStringLiteral("CreateOrdersLookForm"),
                           QStringLiteral("CreatePeriodsLookForm"), QStringLiteral("CreateQDemandLookForm"),
                           QStringLiteral("CreateQuestionLookForm"),
                           QStringLiteral("CreateRatingSchemaLookForm"),
                           QStringLiteral("CreateStudyCtrlGraphLookForm"),
                           QStringLiteral("CreateWeekDaysForm"),
                           QStringLiteral("ShowDPORecreateDialog"),
                           QStringLiteral("TCathedraSchedule"), QStringLiteral("TCheckCurriculumCourseFilesForm"),
                           QStringLiteral("TCheckTemaPlanForm"), QStringLiteral("TCompetenceLayoutLookForm"),
                           QStringLiteral("TCompetitiveListForm"), QStringLiteral("TCourseTemaLookForm"),
                           QStringLiteral("TCurriculumPracticeLookForm"),
                           QStringLiteral("TDemoBaseFillForm"),
                           QStringLiteral("TEGEPassGradeLookForm"),
                           QStringLiteral("TExamScheduleLookForm"), QStringLiteral("TGIACommissionLookForm"),
                           QStringLiteral("TGradebookNumerationForm"),
                           QStringLiteral("TGradesForm"), QStringLiteral("TInitialImportForm"),
                           QStringLiteral("TJournalCertCheckLookForm"),
                           QStringLiteral("TKT2LookForm"), QStringLiteral("TKTLookForm"),
                           QStringLiteral("TLessonPlanLookForm"), QStringLiteral("TObjectsTFOLookForm"),
                           QStringLiteral("TPersonalTaskLookForm"), QStringLiteral("TPlanHoursCheckForm"),
                           QStringLiteral("TPublicationLookForm"),
                           QStringLiteral("TScheduleImportForm"),
                           QStringLiteral("TScienceJournalLookForm"),
                           QStringLiteral("TScienceReportLookForm"),
                           QStringLiteral("TSecurityLogLookForm"), QStringLiteral("TSelectMetaCourseToCourseForm"),
                           QStringLiteral("TStartGradeEditForm"), QStringLiteral("TStreamDistributionForm"),
                           QStringLiteral("TStreamJournalForm"), QStringLiteral("TStudentTestResultForm"),
                           QStringLiteral("TTemaEditForm"), QStringLiteral("TThemePlanToCTPForm"),
                           QStringLiteral("TUMKLookForm"),
                           QStringLiteral("TXlsGrafikCalendar"), QStringLiteral("Txp83t645FieldsForm"),
                           QStringLiteral("TxpAboutForm"),
                           QStringLiteral("TxpAbsentTypeLookForm"), QStringLiteral("TxpAdmissionForm"), QStringLiteral("TxpAllFindForm"),
                           QStringLiteral("TxpAllStudentsForm"), QStringLiteral("TxpAllTeachersForm"),
                           QStringLiteral("TxpAnnouncementForm"),
                           QStringLiteral("TxpApplicantForm"), QStringLiteral("TxpBackupForm"),
                           QStringLiteral("TxpBlockedLoginsForm"), QStringLiteral("TxpCathedraLookForm"),
                           QStringLiteral("TxpCathedrasAttScheduleForm"), QStringLiteral("TxpCertTeachersForm"),
                           QStringLiteral("TxpChangePasswordForm"), QStringLiteral("TxpCheckStaff"),
                           QStringLiteral("TxpClientConnectionsForm"),
                           QStringLiteral("TxpComplexThematicPlanningLookForm"),
                           QStringLiteral("TxpComplexThematicPlanningStreamLookForm"),
                           QStringLiteral("TxpConsTablesLookForm"),
                           QStringLiteral("TxpControlScheduleLessonsCathedraForm"),
                           QStringLiteral("TxpCourseMapForm"), QStringLiteral("TxpCourseStructureForm"),
                           QStringLiteral("TxpCurrDetailOVPForm"), QStringLiteral("TxpCurrDetailTSUForm"),
                           QStringLiteral("TxpCurriculumAnalyzeForm"), QStringLiteral("TxpCurriculumCourseLookForm"),
                           QStringLiteral("TxpDBTablesLookForm"), QStringLiteral("TxpDepartmentsForm"),
                           QStringLiteral("TxpDiagnosticTestsLookForm"),
                           QStringLiteral("TxpDisciplineBlocksLookForm"),
                           QStringLiteral("TxpDisciplineCyclesLookForm"),
                           QStringLiteral("TxpDisciplineGroupsLookForm"),
                           QStringLiteral("TxpDistSelectionForm"),
                           QStringLiteral("TxpEducationYearsLookForm"), QStringLiteral("TxpEquipmentForm"),
                           QStringLiteral("TxpEventForm"),
                           QStringLiteral("TxpExportADDialog"),
                           QStringLiteral("TxpFacultyLookForm"), QStringLiteral("TxpFilesLoadLookForm"),
                           QStringLiteral("TxpGAttestationLookForm"), QStringLiteral("TxpGeniralPrsAccHeadOfDepForm"),
                           QStringLiteral("TxpGroupUserTransfer2EditForm"),
                           QStringLiteral("TxpGroupUserTransferEditForm"), QStringLiteral("TxpGroupsUserHSLookForm"),
                           QStringLiteral("TxpHomeWorkGradesForm"),
                           QStringLiteral("TxpImportCandidatesFromAccessForm"),
                           QStringLiteral("TxpIndividualPlanLookForm"),
                           QStringLiteral("TxpIntegrationExchangeForm"),
                           QStringLiteral("TxpKadry2EditForm"),
                           QStringLiteral("TxpKadryEditForm"), QStringLiteral("TxpKoefAchievementForm"),
                           QStringLiteral("TxpLargeMilProfLookForm"), QStringLiteral("TxpLibraryExportForm"),
                           QStringLiteral("TxpLoadSetupForm"),
                           QStringLiteral("TxpLocalSettingsForm"), QStringLiteral("TxpLogSettingForm"),
                           QStringLiteral("TxpLogViewForm"), QStringLiteral("TxpLoginRegisterForm"),
                           QStringLiteral("TxpLumeraMainForm"),
                           QStringLiteral("TxpMessagesForm"),
                           QStringLiteral("TxpMetWorkKindsSortForm"),
                           QStringLiteral("TxpMethodicalRoomForm"),
                           QStringLiteral("TxpMethodicalWorkForm"),
                           QStringLiteral("TxpMilitaryProfessionLookForm"), QStringLiteral("TxpMonitoringLookForm"),
                           QStringLiteral("TxpMultyCertCreateForm"), QStringLiteral("TxpNewSchoolYearForm"),
                           QStringLiteral("TxpOptionsForm"),
                           QStringLiteral("TxpPLRIRRLookForm"), QStringLiteral("TxpPLRIRRTemaLookForm"),
                           QStringLiteral("TxpPersonPass"),
                           QStringLiteral("TxpPlanHoursForm"), QStringLiteral("TxpPositionsLookForm"),
                           QStringLiteral("TxpPrintUserRegistryForm"), QStringLiteral("TxpQOVASpeedForm"),
                           QStringLiteral("TxpRFIDStudentsForm"),
                           QStringLiteral("TxpReceivePlan2Form"), QStringLiteral("TxpReceivePlanForm"),
                           QStringLiteral("TxpRolesForm"), QStringLiteral("TxpRoomsLookForm"),
                           QStringLiteral("TxpScheduleCathedraRoomsForm"),
                           QStringLiteral("TxpScheduleCathedraRoomsTodayForm"),
                           QStringLiteral("TxpScheduleGroupLookForm"), QStringLiteral("TxpScheduleLabsAndTestsForm"),
                           QStringLiteral("TxpScheduleReplacedLessons"), QStringLiteral("TxpScheduleRoomLookForm"),
                           QStringLiteral("TxpScheduleTeacherLookForm"),
                           QStringLiteral("TxpScheduleVarLookFormUnit"), QStringLiteral("TxpSchedulingGroupForm"),
                           QStringLiteral("TxpSchedulingOptionsForm"),
                           QStringLiteral("TxpSciencePlanLookForm"),
                           QStringLiteral("TxpSelfExaminationLookForm"),
                           QStringLiteral("TxpSimpleTableEdit"),
                           QStringLiteral("TxpStaffLookForm"),
                           QStringLiteral("TxpStructDivisionLookForm"),
                           QStringLiteral("TxpStudentProjectLookForm"),
                           QStringLiteral("TxpStudyPlanLookForm"),
                           QStringLiteral("TxpSubGroupsLookForm"), QStringLiteral("TxpTeacherBudgetLookForm"),
                           QStringLiteral("TxpTeachersImportForm"),
                           QStringLiteral("TxpTermsListLookForm"),
                           QStringLiteral("TxpThesesLookForm"),
                           QStringLiteral("TxpTrainingFacilitesBaseAndTypesForm"),
                           QStringLiteral("TxpUMBReportForm"), QStringLiteral("TxpUsersForm"),
                           QStringLiteral("TxpqdmJournalCertEditForm"), QStringLiteral("TxpqdmJournalCertForm"),
                           QStringLiteral("TxpqdmJournalForm"), QStringLiteral("TxpqdmJournalStudentForm"),
                           QStringLiteral("TxpqdmScheduleTeachersForm"),
                           QStringLiteral("TxpqdmSchedulerForm"),
                           QStringLiteral("TxpqdmSchedulingForm"),
                           QStringLiteral("TxpqdmSchedulingForm_v_2_0")}));
}

// --- the portal token

using xp::testing::HttpStub;

// Runs the token request against a local stub that answers with a redirect and then with the
// token, and inspects what was sent.
TEST(PortalToken, PostsTheLoginAsJsonWithTheHeadersAndReadsTheToken)
{
    // The answer comes after a redirect to the token's real address.
    HttpStub stub({{302, {}, {"Location: /moved/token"}}, {200, R"({"token":"abc-123"})", {}}});
    QString token;
    // On success the text argument receives the token, on failure the reply, which is why it is
    // printed when the assertion fails.
    ASSERT_TRUE(RequestAuthToken(stub.url(), QStringLiteral("wxe/api/v1.0/qova/token"), QStringLiteral("ivanov"),
                                 QStringLiteral("пароль"), token, 5000))
        << token.toStdString();
    EXPECT_EQ(token, QStringLiteral("abc-123"));
    // One request for the address given and one for the redirect target. Fatal, because the
    // entries are accessed by index below.
    ASSERT_EQ(stub.Requests.size(), 2);
    const HttpStub::Request &first = stub.Requests.at(0);
    // The base address and the relative path are joined with a single slash, and the first request
    // is a POST.
    EXPECT_EQ(first.line(), QByteArray("POST /wxe/api/v1.0/qova/token HTTP/1.1"));
    EXPECT_EQ(first.header("User-Agent"), QByteArray("Mozilla/5.0 (compatible; fpweb)"));
    EXPECT_EQ(first.header("Content-Type"), QByteArray("application/json; charset=UTF-8"));
    EXPECT_EQ(first.header("Accept"), QByteArray("application/json"));
    // Login and password are joined by a colon, encoded as UTF-8 and then as Base64. The Cyrillic
    // password makes an encoding other than UTF-8 visible.
    EXPECT_EQ(first.header("Authorization"), "Basic " + QStringLiteral("ivanov:пароль").toUtf8().toBase64());
    // An ordinary login keeps the template's bytes.
    EXPECT_EQ(QString::fromUtf8(first.Body), QStringLiteral("{\"username\": \"ivanov\", \"password\": \"пароль\"}"));
    // Looks at the path only. Which method the second request uses is left open.
    EXPECT_TRUE(stub.Requests.at(1).line().contains(" /moved/token ")) << stub.Requests.at(1).line().toStdString();
}

// The password is a"b\c once the C++ escapes are resolved. Pasted unescaped into the JSON text,
// its quote would end the value early.
TEST(PortalToken, APasswordWithQuotesAndBackslashesStaysOneValue)
{
    HttpStub stub(R"({"token":"t"})");
    QString token;
    ASSERT_TRUE(RequestAuthToken(stub.url(), QStringLiteral("t"), QStringLiteral("ivanov"), QStringLiteral("a\"b\\c"),
                                 token, 5000));
    ASSERT_EQ(stub.Requests.size(), 1);
    // Parsed instead of compared as text, so any valid way of escaping is accepted.
    const QJsonObject body = QJsonDocument::fromJson(stub.Requests.at(0).Body).object();
    // QJsonObject lists its keys sorted, hence password before username. Exactly two keys mean
    // that no part of the password became a key of its own.
    EXPECT_EQ(body.keys(), QStringList({QStringLiteral("password"), QStringLiteral("username")}));
    EXPECT_EQ(body.value(QStringLiteral("password")).toString(), QStringLiteral("a\"b\\c"));
}

// On failure the caller gets false and, in the same argument that would hold the token, something
// to show or log.
TEST(PortalToken, AFailureIsFalseWithTheReplyBody)
{
    struct Case
    {
        // HTTP status the stub answers with. Status 200 appears among the failures too, since the
        // body decides there.
        int Status;
        // Sent as the reply and expected back unchanged.
        QByteArray Body;
    };
    // Four ways to fail: an error beside a token, where the error wins; a body that is not JSON;
    // JSON without a token; and a status of 401.
    for (const Case &c : {Case{200, R"({"error":"bad login","token":"x"})"}, Case{200, "not json"},
                          Case{200, R"({"user":"x"})"}, Case{401, R"({"message":"unauthorized"})"}}) {
        HttpStub stub(c.Body, c.Status);
        // A value that none of the replies contains, so a text argument left untouched would be
        // noticed.
        QString text = QStringLiteral("unchanged");
        EXPECT_FALSE(RequestAuthToken(stub.url(), QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b"), text, 5000))
            << c.Body.toStdString();
        EXPECT_EQ(text, QString::fromUtf8(c.Body));
    }
    // Nothing listens there: a failure with the error text, not a hang.
    QString text;
    // A local address with a closed port, so the connection is refused at once and no reply body
    // exists.
    EXPECT_FALSE(RequestAuthToken(QStringLiteral("http://127.0.0.1:%1").arg(xp::testing::closedLocalPort()),
                                  QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b"), text, 2000));
    // The wording comes from the network layer, so just the one word is looked for, in any case.
    EXPECT_TRUE(text.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << text.toStdString();
}

// The plain http addresses used in the tests above point to the local machine and are accepted;
// this one names another host and must be turned down before login and password are sent.
TEST(PortalToken, PlainHttpToAnotherHostIsRefusedBeforeAnySocket)
{
    QString text;
    EXPECT_FALSE(RequestAuthToken(QStringLiteral("http://portal.example"), QStringLiteral("wxe/api/v1.0/qova/token"),
                                  QStringLiteral("a"), QStringLiteral("b"), text, 2000));
    // The text has to name the address check. A network error, like the refusal in the previous
    // test, would mean that a connection had been tried.
    EXPECT_TRUE(text.contains(QStringLiteral("is_url"))) << text.toStdString();
}

// The login address is built from the base address and the token alone. The function has no
// parameter for a password, and the password field in the query is filled with two apostrophes.
TEST(PortalToken, TheAddressCarriesTheTokenNeverThePassword)
{
    // %27 is the percent code of an apostrophe, so the value of password reads ''. The query is
    // appended directly to the host, with no slash in between.
    EXPECT_EQ(xp::portalLoginUrl(QStringLiteral("https://portal.example"), QStringLiteral("tok")),
              QStringLiteral("https://portal.example?login=tok&password=%27%27"));
    // A token with characters of the query syntax stays one value.
    const QUrl url(xp::portalLoginUrl(QStringLiteral("https://portal.example/lk"), QStringLiteral("a&b=c")));
    // Without escaping, the query would split into login=a and b=c. Reading the value back through
    // QUrlQuery shows that it arrives whole.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("login"), QUrl::FullyDecoded), QStringLiteral("a&b=c"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), QStringLiteral("''"));
    // Without a token the base address is returned as it is, with no query at all, so the portal
    // opens without a login attempt in the address.
    EXPECT_EQ(xp::portalLoginUrl(QStringLiteral("https://portal.example"), QString()), QStringLiteral("https://portal.example"));
}

} // namespace
