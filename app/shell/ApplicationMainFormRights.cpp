#include "ApplicationMainFormRights.h"

#include "ApplicationMainFormUnit.h"
#include "ShellServices.h"
#include "xpAppUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include <QAction>
#include <QCoreApplication>
#include <QSet>
#include <QWidget>

namespace xp {

const QList<TMenuRule> &menuRules()
{
    static const QList<TMenuRule> rules{
    {QStringLiteral("MethodicalRoomButton"), 'E', QStringLiteral("Р \"Методический кабинет\"")},
    {QStringLiteral("TrimestrButton"), 'E', QStringLiteral("С \"Учебные периоды\"")},
    {QStringLiteral("RommsButton"), 'E', QStringLiteral("Р \"Аудиторный фонд\" or Р \"Аудиторный фонд. Администратор\"")},
    {QStringLiteral("HolidaysButton"), 'E', QStringLiteral("С \"Праздничные дни\"")},
    {QStringLiteral("GradesValuesButton"), 'E', QStringLiteral("С \"Варианты оценок\"")},
    {QStringLiteral("SchoolYearButton"), 'E', QStringLiteral("С \"Учебные года\"")},
    {QStringLiteral("CoursesButton"), 'E', QStringLiteral("С \"Дисциплины. Дисциплины РПД.\"")},
    {QStringLiteral("UrokiButton"), 'E', QStringLiteral("С \"Учебный распорядок\"")},
    {QStringLiteral("FacultyButton"), 'E', QStringLiteral("С \"Факультеты\"")},
    {QStringLiteral("CathedrasButton"), 'E', QStringLiteral("С \"Кафедры\"")},
    {QStringLiteral("CancelLessonReasonsButton"), 'E', QStringLiteral("С \"Причины отмены занятий\"")},
    {QStringLiteral("EducationYearsButton"), 'E', QStringLiteral("С \"Курсы\"")},
    {QStringLiteral("EventToolsButton"), 'E', QStringLiteral("С \"Виды занятий\"")},
    {QStringLiteral("ArmySpecButton"), 'E', QStringLiteral("С \"Военные специальности\"")},
    {QStringLiteral("PositionsButton"), 'E', QStringLiteral("С \"Должности\"")},
    {QStringLiteral("AcademicDegreeButton"), 'E', QStringLiteral("С \"Ученые степени\"")},
    {QStringLiteral("AcademicTitleButton"), 'E', QStringLiteral("С \"Ученые звания\"")},
    {QStringLiteral("RoomTypesButton"), 'E', QStringLiteral("С \"Типы помещений\"")},
    {QStringLiteral("StudyYearsButton"), 'E', QStringLiteral("С \"Года набора\"")},
    {QStringLiteral("TermsListButton"), 'E', QStringLiteral("С \"Список семестров\"")},
    {QStringLiteral("TeachersButton"), 'E', QStringLiteral("С \"Постоянный состав\" or С \"Постоянный состав. Администратор\"")},
    {QStringLiteral("AbbButton"), 'E', QStringLiteral("С \"Кандидаты\"")},
    {QStringLiteral("RolesButton"), 'E', QStringLiteral("security administrator")},
    {QStringLiteral("mntBenchmark"), 'E', QStringLiteral("security administrator")},
    {QStringLiteral("mntBlockedLogins"), 'E', QStringLiteral("security administrator")},
    {QStringLiteral("AccessMenuButton"), 'E', QStringLiteral("Н \"Настройка прав доступов\"")},
    {QStringLiteral("EquipmentButton"), 'E', QStringLiteral("С \"Материально-технические средства. Администратор\" or С \"Материально-технические средства\"")},
    {QStringLiteral("EquipGroupsButton"), 'E', QStringLiteral("С \"Группы средств\"")},
    {QStringLiteral("LoginRegisterMenuButton"), 'E', QStringLiteral("Р \"Журнал входов\"")},
    {QStringLiteral("LocalSettingsButton"), 'E', QStringLiteral("Н \"Локальные настройки\"")},
    {QStringLiteral("AllSettingsButton"), 'E', QStringLiteral("Н \"Общие настройки\"")},
    {QStringLiteral("RFIDStudentsMenuButton"), 'E', QStringLiteral("Н \"Привязка RFID-меток\"")},
    {QStringLiteral("DepartmentsMenuButton"), 'E', QStringLiteral("С \"Структура образ. организации\"")},
    {QStringLiteral("ScheduleTeachersButton"), 'E', QStringLiteral("Р \"Личное расписание преподавателя\"")},
    {QStringLiteral("btnJournal"), 'E', QStringLiteral("Р \"Журнал учета учебных занятий\" or Р \"Журнал учета учебных занятий. Администратор\"")},
    {QStringLiteral("JournalMenuButton"), 'E', QStringLiteral("= btnJournal E")},
    {QStringLiteral("mntStreamJournal"), 'E', QStringLiteral("Р \"Журнал учета учебных занятий потоков\"")},
    {QStringLiteral("btnStudents"), 'E', QStringLiteral("С \"Переменный состав\" or С \"Переменный состав. Администратор\"")},
    {QStringLiteral("StudentsMainButton"), 'E', QStringLiteral("= btnStudents E")},
    {QStringLiteral("KursantyButton"), 'E', QStringLiteral("= btnStudents E")},
    {QStringLiteral("SlushateliButton"), 'E', QStringLiteral("= btnStudents E")},
    {QStringLiteral("AdunktButton"), 'E', QStringLiteral("= btnStudents E")},
    {QStringLiteral("DocButton"), 'E', QStringLiteral("= btnStudents E")},
    {QStringLiteral("SlushatelPDO"), 'E', QStringLiteral("= btnStudents E")},
    {QStringLiteral("btnUMK"), 'E', QStringLiteral("Р \"ЭУМК\" or Р \"ЭУМК. Администратор\"")},
    {QStringLiteral("mntUMK"), 'E', QStringLiteral("= btnUMK E")},
    {QStringLiteral("EventMonthAllMenuButton"), 'E', QStringLiteral("Р \"План-календарь основных мероприятий образовательной организации на месяц\"")},
    {QStringLiteral("EventMonthFacultyMenuButton"), 'E', QStringLiteral("Р \"План-календарь основных мероприятий факультета на месяц\"")},
    {QStringLiteral("EventMonthCathedraMenuButton"), 'E', QStringLiteral("Р \"План-календарь основных мероприятий кафедры на месяц\"")},
    {QStringLiteral("EventMonthDivisionMenuButton"), 'E', QStringLiteral("Р \"План-календарь основных мероприятий структурного подразделения на месяц\"")},
    {QStringLiteral("NewsLevelButton"), 'E', QStringLiteral("С \"Уровни мероприятий\"")},
    {QStringLiteral("EventFormButton"), 'E', QStringLiteral("С \"Формы мероприятий\"")},
    {QStringLiteral("SchedulingMenuButton"), 'V', QStringLiteral("full Р \"Составление расписания\"")},
    {QStringLiteral("mntScheduleEdit"), 'V', QStringLiteral("= SchedulingMenuButton V")},
    {QStringLiteral("mntScheduleGroupEdit"), 'V', QStringLiteral("= SchedulingMenuButton V")},
    {QStringLiteral("UchPlanPredmetyButton"), 'E', QStringLiteral("Р \"Наименования разделов и тем по РПД. Администратор\" or Р \"Наименования разделов и тем по РПД\"")},
    {QStringLiteral("TemaPlanMnt"), 'E', QStringLiteral("Р \"Тематическое планирование\" or Р \"Тематическое планирование. Администратор\"")},
    {QStringLiteral("mbEduLevel1Groups"), 'E', QStringLiteral("Р \"Распределение по группам\"")},
    {QStringLiteral("mbEduLevel1SubGroups"), 'E', QStringLiteral("Р \"Распределение по подгруппам\"")},
    {QStringLiteral("mbEduLevel2Groups"), 'E', QStringLiteral("= mbEduLevel1Groups E")},
    {QStringLiteral("mbEduLevel2SubGroups"), 'E', QStringLiteral("= mbEduLevel1SubGroups E")},
    {QStringLiteral("mbEduLevel3Groups"), 'E', QStringLiteral("= mbEduLevel1Groups E")},
    {QStringLiteral("mbEduLevel3SubGroups"), 'E', QStringLiteral("= mbEduLevel1SubGroups E")},
    {QStringLiteral("VideoMainMenuButton"), 'E', QStringLiteral("Н \"Видеокамеры\"")},
    {QStringLiteral("ReportsMenuBtton"), 'E', QStringLiteral("С \"Шаблоны отчетов\"")},
    {QStringLiteral("LogSettingsButton"), 'E', QStringLiteral("Н \"Настройка журнализации\"")},
    {QStringLiteral("LogBrowsingButton"), 'E', QStringLiteral("Н \"Журнал изменения данных\"")},
    {QStringLiteral("BackupButton"), 'E', QStringLiteral("Н \"Резервное копирование\"")},
    {QStringLiteral("btVocabulary"), 'E', QStringLiteral("С \"Пользовательский словарь\"")},
    {QStringLiteral("WeeksButton"), 'E', QStringLiteral("С \"Недели\"")},
    {QStringLiteral("btScheduleVariants"), 'E', QStringLiteral("С \"Варианты расписания\"")},
    {QStringLiteral("ClientConnectionsButton"), 'E', QStringLiteral("Н \"Подключенные пользователи\"")},
    {QStringLiteral("KoefAchievButton"), 'E', QStringLiteral("Н \"Индекс успеваемости\"")},
    {QStringLiteral("OrdersMenuButton"), 'E', QStringLiteral("Р \"Приказы\"")},
    {QStringLiteral("PreparationStructure"), 'E', QStringLiteral("С \"Основные профессиональные образовательные программы (ОПОП)\"")},
    {QStringLiteral("DBTablesMenuButton"), 'E', QStringLiteral("Н \"Описание таблиц\"")},
    {QStringLiteral("CompetenceCodesButton"), 'E', QStringLiteral("С \"Компетенции\"")},
    {QStringLiteral("TrainingDirectButton"), 'E', QStringLiteral("С \"Направления подготовки\"")},
    {QStringLiteral("ScientificJobsButton"), 'E', QStringLiteral("Р \"Научные работы\"")},
    {QStringLiteral("dxButtonQDemand"), 'E', QStringLiteral("С \"Рабочий учебный план\"")},
    {QStringLiteral("dxButtonCurriculum"), 'E', QStringLiteral("С \"Учебные планы\"")},
    {QStringLiteral("dxButtonCurriculumCourse"), 'E', QStringLiteral("С \"Рабочие программы дисциплин (модулей)\" or С \"Рабочие программы дисциплин (модулей). Администратор\"")},
    {QStringLiteral("KTPStreamsButton"), 'E', QStringLiteral("С \"Комплексный тем.план (КТП) потоков\" or С \"Комплексный тем.план (КТП) потоков. Администратор\"")},
    {QStringLiteral("KTPSLSButton"), 'E', QStringLiteral("С \"Комплексный тем.план (КТП) по дисциплинам\" or С \"Комплексный тем.план (КТП) по дисциплинам. Администратор\"")},
    {QStringLiteral("DissertationButton"), 'E', QStringLiteral("С \"Диссертационные работы\"")},
    {QStringLiteral("mbTrainingFacitiesObjects"), 'E', QStringLiteral("С \"Объекты учебно-материальной базы\"")},
    {QStringLiteral("NIRButton"), 'E', QStringLiteral("С \"Практики и научно-исследовательские работы\"")},
    {QStringLiteral("OrderPhasesDocsButton"), 'E', QStringLiteral("С \"Научная документация (ОНТД)\"")},
    {QStringLiteral("OrderPhasesCouncilsButton"), 'E', QStringLiteral("С \"Научно-технический советы\"")},
    {QStringLiteral("FinalCertButton"), 'E', QStringLiteral("С \"Виды итоговой государственной аттестации\"")},
    {QStringLiteral("JournalCertButton"), 'E', QStringLiteral("Р \"Промежуточная аттестация\" or Р \"Промежуточная аттестация.Администратор\"")},
    {QStringLiteral("ExamStatements"), 'E', QStringLiteral("Р \"Экзамен./зачётные ведомости\" or Р \"Экзамен./зачётные ведомости. Администратор\" or Р \"Экзамен./зачётные ведомости. Администратор кафедры\"")},
    {QStringLiteral("JournalFinalCertButton"), 'E', QStringLiteral("Р \"Итоговая аттестация\" or Р \"Итоговая аттестация. Администратор\" or Р \"Промежуточная аттестация\" or Р \"Промежуточная аттестация.Администратор\"")},
    {QStringLiteral("ScheduleCalendarButton"), 'E', QStringLiteral("Р \"График календарь учебного процесса\"")},
    {QStringLiteral("ScheduleTeacherButton"), 'E', QStringLiteral("Р \"Выписки по преподавателям\"")},
    {QStringLiteral("ScheduleRoomButton"), 'E', QStringLiteral("Р \"Выписки по аудиториям\"")},
    {QStringLiteral("ScheduleGroupButton"), 'E', QStringLiteral("Р \"Выписки по дополнительным ограничениям\"")},
    {QStringLiteral("TrainFacObjTypes_dxBarButton"), 'E', QStringLiteral("С \"Типы объектов УМБ\"")},
    {QStringLiteral("HSDocumentsButton"), 'E', QStringLiteral("С \"Лицензии, уставы и др.документы\"")},
    {QStringLiteral("StudyCtrlGraph_dxBarButton"), 'E', QStringLiteral("Р \"План контроля учебных занятий\"")},
    {QStringLiteral("StudyCtrlGraphManager"), 'E', QStringLiteral("Р \"План контроля учебных занятий руководящим составом\"")},
    {QStringLiteral("ExportBarButton"), 'E', QStringLiteral("full Р \"Взаимодействие со сторонними информационными системами\"")},
    {QStringLiteral("mntCheckHomework"), 'V', QStringLiteral("Р \"Результаты самоподготовки\"")},
    {QStringLiteral("mntStudyPlans"), 'E', QStringLiteral("Р \"План проведения занятий\" or Р \"План проведения занятий. Администратор\"")},
    {QStringLiteral("mntCards"), 'E', QStringLiteral("Р \"Учебные карточки\"")},
    {QStringLiteral("CompetitiveListButton"), 'E', QStringLiteral("Р \"Конкурсный список\"")},
    {QStringLiteral("dxBarButton88"), 'E', QStringLiteral("Р \"Организация приема кандидатов\"")},
    {QStringLiteral("GradesButton"), 'E', QStringLiteral("Р \"Ввод и корректировка оценок\"")},
    {QStringLiteral("PreimPalnButton"), 'E', QStringLiteral("Р \"Планирование приема\"")},
    {QStringLiteral("TestButton"), 'E', QStringLiteral("Р \"Тестирование\"")},
    {QStringLiteral("mntLessonControlJournal"), 'E', QStringLiteral("Р \"Журнал контроля занятий\" or Р \"Журнал контроля занятий. Администратор\"")},
    {QStringLiteral("mntMonitoringMgt"), 'E', QStringLiteral("Р \"Журнал контроля учебных занятий руководящим составом\"")},
    {QStringLiteral("ChangePassword"), 'E', QStringLiteral("Р \"Изменить пароль\"")},
    {QStringLiteral("ScheduleImportButton"), 'E', QStringLiteral("full Р \"Импорт расписания\"")},
    {QStringLiteral("btnDocsournal"), 'E', QStringLiteral("Р \"Документы об образовании. Книга регистрации выданных документов об образовании\"")},
    {QStringLiteral("mbEduLevel1Schedule"), 'E', QStringLiteral("Р \"Расписание учебных занятий на семестр\"")},
    {QStringLiteral("mbEduLevel2Schedule"), 'E', QStringLiteral("= mbEduLevel1Schedule E")},
    {QStringLiteral("mbEduLevel3Schedule"), 'E', QStringLiteral("= mbEduLevel1Schedule E")},
    {QStringLiteral("mntLoadStandards"), 'E', QStringLiteral("С \"Нормы учебной загрузки по ВУЗу\"")},
    {QStringLiteral("mntGraficGroups"), 'E', QStringLiteral("С \"Перечень групп графика календаря\"")},
    {QStringLiteral("mntStudyPrograms"), 'E', QStringLiteral("Р \"Учебные календари\"")},
    {QStringLiteral("mntCathedraLoad"), 'E', QStringLiteral("Р \"Учебная нагрузка по кафедрам\"")},
    {QStringLiteral("mOldCertCreate"), 'E', QStringLiteral("full Р \"Формирование ведомостей за предыдущие периоды\"")},
    {QStringLiteral("VusTitleButton"), 'V', QStringLiteral("С \"Военно-учетные специальности\"")},
    {QStringLiteral("mntCheckersStaff"), 'E', QStringLiteral("full Р \"Проверки. Штат\"")},
    {QStringLiteral("mntFilesInTemaPlan"), 'E', QStringLiteral("full Р \"Проверки. Файлы тем. плана\"")},
    {QStringLiteral("mntCheckers"), 'E', QStringLiteral("mntCheckersStaff E or mntFilesInTemaPlan E")},
    {QStringLiteral("mntUserAccessReport"), 'E', QStringLiteral("Р \"Реестр пользователей\"")},
    {QStringLiteral("mntNewYear"), 'E', QStringLiteral("Р \"Новый учебный год\"")},
    {QStringLiteral("AnnouncementMenuButton"), 'E', QStringLiteral("always True")},
    {QStringLiteral("mntTFOBase"), 'E', QStringLiteral("С \"Объекты учебно-материальной базы\"")},
    {QStringLiteral("mntScienceReport"), 'E', QStringLiteral("С \"Отчеты по научной работе\"")},
    {QStringLiteral("StructPodrButton"), 'E', QStringLiteral("С \"Структурные подразделения\"")},
    {QStringLiteral("FGOS_WPOButton"), 'E', QStringLiteral("С \"Федеральные государственные образовательные стандарты (ФГОС)\"")},
    {QStringLiteral("mntFGOS_DPO"), 'E', QStringLiteral("= FGOS_WPOButton E")},
    {QStringLiteral("btMetodAssoc"), 'E', QStringLiteral("С \"Методические объединения\"")},
    {QStringLiteral("MenuItem1"), 'E', QStringLiteral("С \"Профессиональный отбор кандидатов\"")},
    {QStringLiteral("mntSportTests"), 'E', QStringLiteral("С \"Виды спортивных упражнений\"")},
    {QStringLiteral("mntSportGroup"), 'E', QStringLiteral("С \"Ведомости физ. подготовки\"")},
    {QStringLiteral("dxBarButton87"), 'E', QStringLiteral("Р \"Квалификационные требования\"")},
    {QStringLiteral("mnuKT2"), 'V', QStringLiteral("development server")},
    {QStringLiteral("mnuKT2"), 'E', QStringLiteral("Р \"Квалификационные требования\"")},
    {QStringLiteral("mnuReceptionOrg"), 'V', QStringLiteral("development server and Р \"Планирование приема\"")},
    {QStringLiteral("dxBarButton89"), 'V', QStringLiteral("full Р \"Макеты\"")},
    {QStringLiteral("mntGroupCountInfo"), 'E', QStringLiteral("Р \"Сведения о численности, потоках, группах и подгруппах\"")},
    {QStringLiteral("mntLargeSpeciality"), 'E', QStringLiteral("Р \"Укрупненные группы специальностей для расчета учебной нагрузки\"")},
    {QStringLiteral("CalcHoursMnt"), 'E', QStringLiteral("Р \"Расчет часов по дисциплинам обучения на курс обучения\"")},
    {QStringLiteral("btnPersonalSchedule"), 'E', QStringLiteral("Р \"Личное расписание преподавателя\"")},
    {QStringLiteral("SheduleBarButton"), 'E', QStringLiteral("Р \"Расписание учебных занятий на семестр\"")},
    {QStringLiteral("btnSchedule"), 'E', QStringLiteral("= SheduleBarButton E")},
    {QStringLiteral("mntExamSchedule"), 'E', QStringLiteral("Р \"Расписание промежуточной аттестации\"")},
    {QStringLiteral("mGAttestation"), 'E', QStringLiteral("Р \"Расписание итоговой аттестации\"")},
    {QStringLiteral("mntIndPlan"), 'E', QStringLiteral("С \"Индивидуальные планы работы преподавателя\" or С \"Индивидуальные планы работы преподавателя. Администратор\" or С \"Индивидуальные планы работы преподавателя. Подразделение\"")},
    {QStringLiteral("mntMethodPlan"), 'E', QStringLiteral("Р \"План методической деятельности вуза на учебный год\"")},
    {QStringLiteral("btMetodComplex"), 'E', QStringLiteral("С \"Дополнительные образовательные ресурсы\"")},
    {QStringLiteral("mntOtherScience"), 'E', QStringLiteral("С \"Научные работы (мероприятия)\"")},
    {QStringLiteral("mntScienceJournal"), 'E', QStringLiteral("Р \"Журнал планирования, учета и контроля научной работы\"")},
    {QStringLiteral("mntSciencePlan"), 'E', QStringLiteral("Р \"План научной работы вуза на год и плановый период посл.двух лет\"")},
    {QStringLiteral("mntSciencePlanDiv"), 'E', QStringLiteral("Р \"План научной работы подразделений вуза на год и плановый период посл.двух лет\" or Р \"План научной работы подразделений вуза на год и плановый период посл.двух лет. Администратор\"")},
    {QStringLiteral("btScienceAssoc"), 'E', QStringLiteral("С \"Научные объединения\"")},
    {QStringLiteral("btScienceSpecialization"), 'E', QStringLiteral("С \"Научные специальности\"")},
    {QStringLiteral("btProfile"), 'E', QStringLiteral("С \"Профили подготовки\"")},
    {QStringLiteral("mntRatingSchemas"), 'E', QStringLiteral("С \"Системы рейтинговой оценки\"")},
    {QStringLiteral("mntMetaCourses"), 'E', QStringLiteral("С \"Дисциплины. Дисциплины\"")},
    {QStringLiteral("CicleCourseButton"), 'E', QStringLiteral("С \"Дисциплины. Циклы дисциплин.\"")},
    {QStringLiteral("GroupCourseButton"), 'E', QStringLiteral("С \"Дисциплины. Группы дисциплин.\"")},
    {QStringLiteral("mntEdCycles"), 'E', QStringLiteral("С \"Дисциплины. Модули (циклы)\"")},
    {QStringLiteral("mntDisBlocks"), 'E', QStringLiteral("С \"Дисциплины. Блоки дисциплин.\"")},
    {QStringLiteral("CompetenceCategory"), 'E', QStringLiteral("С \"Категории компетенций\"")},
    {QStringLiteral("btProcessesTypes"), 'E', QStringLiteral("С \"Типы учебных процессов\"")},
    {QStringLiteral("mntDisciplineTypes"), 'E', QStringLiteral("С \"Типы дисциплин\"")},
    {QStringLiteral("ProgramPassportMnt"), 'E', QStringLiteral("С \"Паспорта основных образовательных программ\"")},
    {QStringLiteral("btDocsKinds"), 'E', QStringLiteral("С \"Документы об образовании. Виды документов об образовании\"")},
    {QStringLiteral("btGIACommissions"), 'E', QStringLiteral("С \"Комиссии ГИА\"")},
    {QStringLiteral("mntScienceWorkTypes"), 'E', QStringLiteral("С \"Виды научной деятельности\"")},
    {QStringLiteral("mntScienceContracts"), 'E', QStringLiteral("С \"Договора по научной деятельности\"")},
    {QStringLiteral("mntScienceFields"), 'E', QStringLiteral("С \"Проблематика научных работ\"")},
    {QStringLiteral("dxBarButton40"), 'E', QStringLiteral("С \"Виды учебной работы\"")},
    {QStringLiteral("btMetodWorkKinds"), 'E', QStringLiteral("С \"Виды методической работы\"")},
    {QStringLiteral("btScienceWorkKinds"), 'E', QStringLiteral("С \"Виды научной работы\"")},
    {QStringLiteral("mntEducationalWorkKind"), 'E', QStringLiteral("С \"Виды воспитательной работы\"")},
    {QStringLiteral("dxBarButton64"), 'E', QStringLiteral("С \"Виды проф-должн. подготовки\"")},
    {QStringLiteral("mntEducationalWorkKindSort"), 'E', QStringLiteral("С \"Виды учебной работы\" or С \"Виды методической работы\" or С \"Виды научной работы\" or С \"Виды воспитательной работы\" or С \"Виды проф-должн. подготовки\"")},
    {QStringLiteral("btStructDivisionsLevels"), 'E', QStringLiteral("С \"Уровни структурных подразделений\"")},
    {QStringLiteral("btMetodAssocLevel"), 'E', QStringLiteral("С \"Уровни методических объединений\"")},
    {QStringLiteral("btScienceAssocLevels"), 'E', QStringLiteral("С \"Уровни научных объединений\"")},
    {QStringLiteral("mntScienceClients"), 'E', QStringLiteral("С \"Заказчики (организации)\"")},
    {QStringLiteral("mntFilesLog"), 'E', QStringLiteral("С \"Журнал доступа к файлам\"")},
    {QStringLiteral("dxBarButton38"), 'E', QStringLiteral("С \"Список разрешенных IP\"")},
    {QStringLiteral("mntNews"), 'E', QStringLiteral("С \"Новости\"")},
    {QStringLiteral("mntMilitaryTasks"), 'E', QStringLiteral("С \"Задачи боевой подготовки\"")},
    {QStringLiteral("mntHonorBoard"), 'E', QStringLiteral("С \"Доска почёта\"")},
    {QStringLiteral("mntIOSLinks"), 'E', QStringLiteral("С \"Ресурсы главной страницы\"")},
    {QStringLiteral("mntInfoHistory"), 'E', QStringLiteral("С \"Историческая справка\"")},
    {QStringLiteral("mntInfoArticle"), 'E', QStringLiteral("С \"Информационная статья\"")},
    {QStringLiteral("mntFindPeople"), 'E', QStringLiteral("С \"Постоянный состав. Администратор\" and С \"Переменный состав. Администратор\"")},
    {QStringLiteral("mntSecurityLog"), 'E', QStringLiteral("security administrator")},
    {QStringLiteral("mntKTQueries"), 'V', QStringLiteral("developer login")},
    {QStringLiteral("mntDemoFill"), 'V', QStringLiteral("developer login")},
    {QStringLiteral("mntDemoFill"), 'E', QStringLiteral("= mntDemoFill V")},
    {QStringLiteral("mntYearLoad"), 'E', QStringLiteral("С \"Учебная нагрузка (ВУЗ)\"")},
    {QStringLiteral("mntquestionset"), 'V', QStringLiteral("С \"Тестовые вопросы и задания\"")},
    {QStringLiteral("mUMBStruct"), 'E', QStringLiteral("С \"Нередактируемые элементы структуры УМБ\"")},
    {QStringLiteral("EquipTypesButton"), 'E', QStringLiteral("С \"Типы средств\"")},
    {QStringLiteral("mntControlForms"), 'E', QStringLiteral("С \"Формы текущего контроля\"")},
    {QStringLiteral("mPLRIRRTema"), 'E', QStringLiteral("Р \"Тематический план ПЛР и ИРР\"")},
    {QStringLiteral("QuestionListMenu"), 'V', QStringLiteral("= mntquestionset V")},
    {QStringLiteral("mnuPersonPass"), 'V', QStringLiteral("full Р \"Переменный состав. Пропуска\"")},
    {QStringLiteral("mntPlanHoursCheck"), 'E', QStringLiteral("Р \"Контроль создания РПД и ТП\"")},
    {QStringLiteral("mntTeacherLoad"), 'E', QStringLiteral("Р \"Распределение бюджета времени преподавательского состава\" or Р \"Распределение бюджета времени преподавательского состава. Администратор\"")},
    {QStringLiteral("mCourseMap"), 'E', QStringLiteral("Р \"Карта дисциплин\"")},
    {QStringLiteral("mCourseMapCath"), 'E', QStringLiteral("Р \"Карта дисциплин кафедры\"")},
    {QStringLiteral("mntSelfExamination"), 'E', QStringLiteral("Р \"Отчеты о самообследовании/диагностической работе\"")},
    {QStringLiteral("mntStaff"), 'E', QStringLiteral("Р \"Штат образовательной организации\"")},
    {QStringLiteral("mnuGeneralPrsAccHeadOfDep"), 'E', QStringLiteral("full Р \"Личный кабинет начальника кафедры\"")},
    {QStringLiteral("mAbsentType"), 'E', QStringLiteral("С \"Виды отсутствий\"")},
    {QStringLiteral("mDiagnosticTests"), 'E', QStringLiteral("Р \"Диагностические работы\"")},
    {QStringLiteral("mnuTheses"), 'E', QStringLiteral("Р \"Выпускные квалификационные работы\"")},
    {QStringLiteral("mPlanPLRIRR"), 'V', QStringLiteral("Р \"План ПЛР и ИРР\"")},
    };
    return rules;
}

} // namespace xp

namespace {

// Splits a condition at " or " and " and " outside quotes.
struct TTerm
{
    QString op; // "", "or", "and"
    QString text;
};

QList<TTerm> splitCondition(const QString &condition)
{
    QList<TTerm> terms;
    QString current;
    QString op;
    bool quoted = false;
    for (int i = 0; i < condition.size(); ++i) {
        const QChar c = condition[i];
        if (c == u'"')
            quoted = !quoted;
        if (!quoted) {
            for (const QString &word : {QStringLiteral(" or "), QStringLiteral(" and ")}) {
                if (condition.mid(i, word.size()) == word) {
                    terms.append({op, current.trimmed()});
                    op = word.trimmed();
                    current.clear();
                    i += int(word.size()) - 1;
                    goto next;
                }
            }
        }
        current += c;
    next:;
    }
    terms.append({op, current.trimmed()});
    return terms;
}

bool isNone(const QString &level)
{
    return level.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0;
}

bool isFull(const QString &level)
{
    return level.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
}

QString groupOf(QChar letter)
{
    if (letter == u'Р')
        return QStringLiteral("Режимы");
    if (letter == u'С')
        return QStringLiteral("Справочники");
    if (letter == u'Н')
        return QStringLiteral("Настройка");
    return QString();
}

bool propertyOf(QObject *c, QChar property)
{
    const bool enabled = property == u'E';
    if (auto *a = qobject_cast<QAction *>(c))
        return enabled ? TApplicationMainForm::ItemEnabled(a) : a->isVisible();
    if (auto *w = qobject_cast<QWidget *>(c))
        return enabled ? w->isEnabled() : !w->isHidden();
    return false;
}

void setRuleProperty(QObject *c, char property, bool value)
{
    if (auto *a = qobject_cast<QAction *>(c)) {
        if (property == 'E')
            TApplicationMainForm::SetItemEnabled(a, value);
        else
            a->setVisible(value);
    } else if (auto *w = qobject_cast<QWidget *>(c)) {
        if (property == 'E')
            w->setEnabled(value);
        else
            w->setVisible(value);
    }
}

} // namespace

void TApplicationMainForm::ApplyMenuAccess(TxpFindIndicatorForm *Progress)
{
    auto step = [Progress] {
        if (!Progress)
            return;
        Progress->StepBy(1);
        QCoreApplication::processEvents();
    };
    static const QSet<QString> stepAfter{QStringLiteral("ScheduleTeachersButton"), QStringLiteral("EventFormButton"),
                                         QStringLiteral("mbEduLevel3SubGroups"),   QStringLiteral("BackupButton"),
                                         QStringLiteral("DissertationButton"),     QStringLiteral("ScheduleGroupButton"),
                                         QStringLiteral("mOldCertCreate"),         QStringLiteral("mntDemoFill")};
    const QString login = xpApp().GetUserInfo()->Login;
    auto test = [&](const QString &text) -> bool {
        if (text == QLatin1String("always True"))
            return true;
        if (text == QLatin1String("security administrator"))
            return xpApp().SecurityAdmin;
        if (text == QLatin1String("development server"))
            return m_services->DeveloperServer();
        if (text == QLatin1String("developer login"))
            return m_services->IsDeveloperLogin(login);
        QString t = text;
        if (t.startsWith(u'=')) {
            t = t.mid(1).trimmed();
        }
        const bool full = t.startsWith(QLatin1String("full "));
        if (full)
            t = t.mid(5);
        const int quote = int(t.indexOf(u'"'));
        if (quote > 0) {
            const QString group = groupOf(t[0]);
            const QString section = t.mid(quote + 1, t.lastIndexOf(u'"') - quote - 1);
            const QString level = m_services->AccessLocal(group, section);
            return full ? isFull(level) : !isNone(level);
        }
        // "item E" or "item V": the item's state as it stands now.
        const int blank = int(t.lastIndexOf(u' '));
        return propertyOf(FindComponent(t.left(blank)), t.at(blank + 1));
    };

    const QList<xp::TMenuRule> &rules = xp::menuRules();
    step();
    for (int i = 0; i < rules.size(); ++i) {
        const xp::TMenuRule &rule = rules[i];
        bool value = false;
        bool first = true;
        for (const TTerm &term : splitCondition(rule.Condition)) {
            if (!first && ((term.op == QLatin1String("or") && value) || (term.op == QLatin1String("and") && !value)))
                break;
            value = test(term.text);
            first = false;
        }
        if (QObject *c = FindComponent(rule.Item))
            setRuleProperty(c, rule.Property, value);
        const bool lastOfItem = i + 1 == rules.size() || rules[i + 1].Item != rule.Item;
        if (lastOfItem && stepAfter.contains(rule.Item))
            step();
    }
    step();
}
