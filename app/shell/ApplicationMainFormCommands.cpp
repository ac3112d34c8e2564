// The menus of the main window and the module commands behind their items.

#include "ApplicationMainFormLists.h"
#include "ApplicationMainFormSql.h"
#include "ApplicationMainFormSupport.h"
#include "ApplicationMainFormUnit.h"
#include "Format.h"
#include "ModuleRegistry.h"
#include "PoTranslator.h"
#include "ShellServices.h"
#include "qdm_data_components.h"
#include "qdmDataSet.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QPushButton>

namespace {

using mainform::dialogs;
using mainform::dm;
using mainform::user;

// Runs the nested message loop until the form is hidden or gone.
class THideWaiter : public QObject
{
public:
    explicit THideWaiter(QWidget *form) : m_form(form)
    {
        form->installEventFilter(this);
        connect(form, &QObject::destroyed, &m_loop, &QEventLoop::quit);
    }
    ~THideWaiter() override
    {
        if (m_form)
            m_form->removeEventFilter(this);
    }
    void wait()
    {
        if (m_form && m_form->isVisible())
            m_loop.exec();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_form && event->type() == QEvent::Hide)
            m_loop.quit();
        return false;
    }

private:
    QPointer<QWidget> m_form;
    QEventLoop m_loop;
};

void waitWhileVisible(QWidget *form)
{
    THideWaiter waiter(form);
    waiter.wait();
}

void showModal(QWidget *form)
{
    if (auto *d = qobject_cast<QDialog *>(form)) {
        d->exec();
        return;
    }
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    waitWhileVisible(form);
}

// The single-instance forms (mode S) by class name.
QHash<QString, QPointer<QWidget>> &singleForms()
{
    static QHash<QString, QPointer<QWidget>> forms;
    return forms;
}

const QString kItemCaption = QStringLiteral("@item");

} // namespace

// --- menus

void TApplicationMainForm::buildMenus()
{
    // pMenu1 "Повседневная деятельность"
    QMenu *m = pMenu1;
    addItem(m, QStringLiteral("DepartmentsMenuButton"), QStringLiteral("Структура образовательной организации"));
    addItem(m, QStringLiteral("mntStaff"), QStringLiteral("Штат образовательной организации"));
    addItem(m, QStringLiteral("StructPodrButton"), QStringLiteral("Структурные подразделения"));
    addItem(m, QStringLiteral("FacultyButton"), QStringLiteral("~Факультеты"));
    addItem(m, QStringLiteral("CathedrasButton"), QStringLiteral("Кафедры"));
    m->addSeparator();
    {
        QMenu *k = addMenu(m, QStringLiteral("mnuKadry"), QStringLiteral("Кадры"));
        addItem(k, QStringLiteral("TeachersButton"), QStringLiteral("Постоянный состав"));
        QMenu *s = addMenu(k, QStringLiteral("mnuStudents"), QStringLiteral("Переменный состав"));
        addItem(s, QStringLiteral("StudentsMainButton"), QStringLiteral("Переменный состав (все)"));
        addItem(s, QStringLiteral("KursantyButton"), QStringLiteral("Курсанты"));
        addItem(s, QStringLiteral("SlushateliButton"), QStringLiteral("Слушатели"));
        addItem(s, QStringLiteral("AdunktButton"), QStringLiteral("Адъюнкты"));
        addItem(s, QStringLiteral("DocButton"), QStringLiteral("Докторанты"));
        addItem(s, QStringLiteral("SlushatelPDO"), QStringLiteral("Слушатели ДПО"));
        s->addSeparator();
        addItem(s, QStringLiteral("mnuPersonPass"), QStringLiteral("Пропуска"));
        QMenu *p = addMenu(k, QStringLiteral("mnuAdmission"), QStringLiteral("Приёмная комиссия"));
        addItem(p, QStringLiteral("PreimPalnButton"), QStringLiteral("Планирование приема"));
        addItem(p, QStringLiteral("dxBarButton88"), QStringLiteral("Организация приема кандидатов"));
        addItem(p, QStringLiteral("AbbButton"), QStringLiteral("Кандидаты"));
        addItem(p, QStringLiteral("GradesButton"), QStringLiteral("Ввод и корректировка оценок"), 1);
        addItem(p, QStringLiteral("MenuItem1"), QStringLiteral("Профессиональный отбор кандидатов"), 2);
        addItem(p, QStringLiteral("CompetitiveListButton"), QStringLiteral("Конкурсный список"));
        addItem(k, QStringLiteral("mntFindPeople"), QStringLiteral("Поиск"));
        addItem(k, QStringLiteral("mntCards"), QStringLiteral("Учебные карточки"));
        QMenu *f = addMenu(k, QStringLiteral("mnuSport"), QStringLiteral("Физическая подготовка"));
        addItem(f, QStringLiteral("mntSportTests"), QStringLiteral("Виды спортивных упражнений"));
        addItem(f, QStringLiteral("mntSportGroup"), QStringLiteral("Ведомости физ. подготовки"));
        addItem(k, QStringLiteral("btnDocsournal"), QStringLiteral("Книга регистрации выданных документов об образовании"));
    }
    {
        QMenu *r = addMenu(m, QStringLiteral("mnuReceptionOrg"), QStringLiteral("Организация приема"));
        addItem(r, QStringLiteral("mnuAdmissionsCampaign"), QStringLiteral("Приемная кампания 2.0"));
    }
    addItem(m, QStringLiteral("PositionsButton"), QStringLiteral("Должности"));
    m->addSeparator();
    const QString levels[3][4] = {
        {QStringLiteral("mnuEduLevel1"), QStringLiteral("Высшее образование"), QStringLiteral("ВО")},
        {QStringLiteral("mnuEduLevel2"), QStringLiteral("Среднее профессиональное образование"), QStringLiteral("СПО")},
        {QStringLiteral("mnuEduLevel3"), QStringLiteral("Дополнительное профессиональное образование"), QStringLiteral("ДПО")},
    };
    for (int i = 0; i < 3; ++i) {
        QMenu *l = addMenu(m, levels[i][0], levels[i][1]);
        const QString n = QString::number(i + 1);
        addItem(l, QStringLiteral("mbEduLevel%1Groups").arg(n), QStringLiteral("Группы ") + levels[i][2], i + 1);
        addItem(l, QStringLiteral("mbEduLevel%1SubGroups").arg(n), QStringLiteral("Подгруппы ") + levels[i][2], i + 1);
        addItem(l, QStringLiteral("mbEduLevel%1Schedule").arg(n), QStringLiteral("Расписание ") + levels[i][2], i + 1);
    }
    m->addSeparator();
    {
        QMenu *e = addMenu(m, QStringLiteral("mnuEventMonth"), QStringLiteral("План-календарь основных мероприятий на месяц"));
        addItem(e, QStringLiteral("EventMonthAllMenuButton"),
                QStringLiteral("План-календарь основных мероприятий образовательной организации на месяц"));
        addItem(e, QStringLiteral("EventMonthFacultyMenuButton"), QStringLiteral("План-календарь основных мероприятий факультета на месяц"));
        addItem(e, QStringLiteral("EventMonthCathedraMenuButton"), QStringLiteral("План-календарь основных мероприятий кафедры на месяц"));
        addItem(e, QStringLiteral("EventMonthDivisionMenuButton"),
                QStringLiteral("План-календарь основных мероприятий структурного подразделения на месяц"));
    }
    addItem(m, QStringLiteral("AnnouncementMenuButton"), QStringLiteral("Объявления"));
    addItem(m, QStringLiteral("mnuMesseges"), QStringLiteral("Сообщения"));
    m->addSeparator();
    addItem(m, QStringLiteral("HSDocumentsButton"), QStringLiteral("Лицензии, уставы и др. документы"));
    addItem(m, QStringLiteral("OrdersMenuButton"), QStringLiteral("Приказы"));
    addItem(m, QStringLiteral("mntNewYear"), QStringLiteral("Новый учебный год"));

    // pMenu2 "Образовательная деятельность"
    m = pMenu2;
    addItem(m, QStringLiteral("PreparationStructure"), QStringLiteral("Основные профессиональные образовательные программы (ОПОП)"));
    {
        QMenu *n = addMenu(m, QStringLiteral("mnuNormDocs"), QStringLiteral("Нормативные документы"));
        addItem(n, QStringLiteral("FGOS_WPOButton"), QStringLiteral("Федеральные государственные образовательные стандарты (ФГОС)"));
        addItem(n, QStringLiteral("FGTmenu"), QStringLiteral("Федеральные государственные требования"));
        addItem(n, QStringLiteral("dxBarButton87"), QStringLiteral("Квалификационные требования"));
        addItem(n, QStringLiteral("mnuKT2"), QStringLiteral("Квалификационные требования 2.0"));
        n->addSeparator();
        addItem(n, QStringLiteral("dxBarButton89"), QStringLiteral("Макеты"));
        addItem(n, QStringLiteral("mntKTQueries"), QStringLiteral("Источники данных"));
    }
    {
        QMenu *u = addMenu(m, QStringLiteral("mnuStudyOffice"), QStringLiteral("Учебный отдел"));
        addItem(u, QStringLiteral("mntFGOS_DPO"), QStringLiteral("Дополнительные профессиональные программы"));
        addItem(u, QStringLiteral("dxButtonQDemand"), QStringLiteral("Рабочий учебный план"));
        addItem(u, QStringLiteral("dxButtonCurriculum"), QStringLiteral("Учебные планы"));
        addItem(u, QStringLiteral("mntStudyPrograms"), QStringLiteral("Учебные календари"));
        addItem(u, QStringLiteral("mCourseMap"), QStringLiteral("Карта дисциплин"));
        QMenu *l = addMenu(u, QStringLiteral("mnuLoadCalc"), QStringLiteral("Расчет объема учебной нагрузки"));
        addItem(l, QStringLiteral("mntLargeSpeciality"), QStringLiteral("Укрупненные группы специальностей для расчета учебной нагрузки"));
        addItem(l, QStringLiteral("mntGroupCountInfo"), QStringLiteral("Сведения о численности, потоках, группах, подгруппах"));
        addItem(l, QStringLiteral("mntCathedraLoad"), QStringLiteral("Учебная нагрузка по кафедрам"));
        addItem(u, QStringLiteral("CalcHoursMnt"), QStringLiteral("Расчет часов по дисциплинам обучения на курс обучения"));
        u->addSeparator();
        addItem(u, QStringLiteral("ScheduleCalendarButton"), QStringLiteral("График-календарь учебного процесса на год/семестр"));
        addItem(u, QStringLiteral("ScheduleTeacherButton"), QStringLiteral("Выписки по преподавателям"));
        addItem(u, QStringLiteral("ScheduleRoomButton"), QStringLiteral("Выписки по аудиториям"));
        addItem(u, QStringLiteral("ScheduleGroupButton"), QStringLiteral("Выписки по дополнительным ограничениям"));
        u->addSeparator();
        addItem(u, QStringLiteral("mntYearLoad"), QStringLiteral("Учебная нагрузка, установленная приказом начальника вуза"));
        addItem(u, QStringLiteral("mntSelfExamination"), QStringLiteral("Отчеты о самообследовании/диагностической работе"));
    }
    {
        QMenu *c = addMenu(m, QStringLiteral("mnuCathedraWork"), QStringLiteral("Учебная работа на кафедре / факультете"));
        addItem(c, QStringLiteral("mCourseMapCath"), QStringLiteral("Карта дисциплин кафедры"));
        addItem(c, QStringLiteral("UchPlanPredmetyButton"), QStringLiteral("Наименования разделов и тем по РПД"));
        addItem(c, QStringLiteral("dxButtonCurriculumCourse"), QStringLiteral("Рабочие программы дисциплин (модулей)"));
        addItem(c, QStringLiteral("TemaPlanMnt"), QStringLiteral("Тематические планы"));
        addItem(c, QStringLiteral("mntPlanHoursCheck"), QStringLiteral("Контроль создания РПД и ТП"));
        addItem(c, QStringLiteral("KTPStreamsButton"), QStringLiteral("Комплексный тем.план (КТП) потоков"));
        addItem(c, QStringLiteral("KTPSLSButton"), QStringLiteral("Комплексный тем.план (КТП) по дисциплинам"));
        addItem(c, QStringLiteral("mntStudyPlans"), QStringLiteral("Планы проведения занятий"));
        c->addSeparator();
        addItem(c, QStringLiteral("mntTeacherLoad"),
                QStringLiteral("Распределение бюджета служебного (рабочего) времени преподавательского состава"));
        addItem(c, QStringLiteral("mntIndPlan"), QStringLiteral("Индивидуальные планы работы преподавателей на год"));
        addItem(c, QStringLiteral("ScheduleTeachersButton"), QStringLiteral("Личное расписание преподавателя"));
        addItem(c, QStringLiteral("mnuGeneralPrsAccHeadOfDep"), QStringLiteral("Личный кабинет начальника кафедры"));
    }
    m->addSeparator();
    addItem(m, QStringLiteral("SheduleBarButton"), QStringLiteral("Общее расписание учебных занятий"));
    addItem(m, QStringLiteral("mntExamSchedule"), QStringLiteral("Расписание промежуточной аттестации"));
    addItem(m, QStringLiteral("mGAttestation"), QStringLiteral("Расписание итоговой аттестации"));
    addItem(m, QStringLiteral("mntCathedraSchedule"), QStringLiteral("Расписание учебных занятий кафедры"));
    {
        QMenu *s = addMenu(m, QStringLiteral("mnuScheduling"), QStringLiteral("Составление расписания"));
        addItem(s, QStringLiteral("btScheduleVariants"), QStringLiteral("Варианты расписания"));
        addItem(s, QStringLiteral("WeeksButton"), QStringLiteral("Недели"));
        s->addSeparator();
        addItem(s, QStringLiteral("SchedulingMenuButton"), QStringLiteral("Составление расписания"));
        addItem(s, QStringLiteral("mntScheduleEdit"), QStringLiteral("Редактирование расписания на неделю"));
        addItem(s, QStringLiteral("mntScheduleGroupEdit"), QStringLiteral("Редактирование расписания группы на семестр"));
        addItem(s, QStringLiteral("ScheduleImportButton"), QStringLiteral("Импорт расписания группы"));
    }
    {
        QMenu *j = addMenu(m, QStringLiteral("mnuProgress"), QStringLiteral("Контроль успеваемости (аттестации)"));
        addItem(j, QStringLiteral("JournalMenuButton"), QStringLiteral("Журнал учета учебных занятий"));
        addItem(j, QStringLiteral("mntStreamJournal"), QStringLiteral("Журнал учета учебных занятий потоков"));
        j->addSeparator();
        addItem(j, QStringLiteral("JournalCertButton"), QStringLiteral("Промежуточная аттестация"));
        addItem(j, QStringLiteral("ExamStatements"), QStringLiteral("Экзамен./зачётные ведомости"));
        addItem(j, QStringLiteral("JournalFinalCertButton"), QStringLiteral("Итоговая аттестация"));
        addItem(j, QStringLiteral("mnuStudentProject"), QStringLiteral("Работы/проекты обучающегося"));
        addItem(j, QStringLiteral("mntCheckHomework"), QStringLiteral("Результаты самоподготовки"));
        addItem(j, QStringLiteral("mnuTheses"), QStringLiteral("Выпускные квалификационные работы"));
        addItem(j, QStringLiteral("TestButton"), QStringLiteral("Тестирование"));
        addItem(j, QStringLiteral("mDiagnosticTests"), QStringLiteral("Диагностические работы"));
        addItem(j, QStringLiteral("mOldCertCreate"), QStringLiteral("Формирование ведомостей за предыдущие периоды"));
    }
    {
        QMenu *b = addMenu(m, QStringLiteral("mnuUMB"), QStringLiteral("Учебно-материальная база"));
        addItem(b, QStringLiteral("mntTFOBase"), QStringLiteral("Базы объектов УМБ"));
        addItem(b, QStringLiteral("mbTrainingFacitiesObjects"), QStringLiteral("Объекты учебно-материальной базы"));
        addItem(b, QStringLiteral("RommsButton"), QStringLiteral("Элементы УМБ/Аудиторный фонд"));
        addItem(b, QStringLiteral("EquipmentButton"), QStringLiteral("Материально-технические средства"));
    }

    // pMenu3 "Методическая деятельность"
    m = pMenu3;
    addItem(m, QStringLiteral("mntUMK"), QStringLiteral("Электронный учебно-методический комплекс (ЭУМК)"));
    addItem(m, QStringLiteral("StudyCtrlGraph_dxBarButton"), QStringLiteral("План контроля учебных занятий"));
    addItem(m, QStringLiteral("StudyCtrlGraphManager"), QStringLiteral("План контроля учебных занятий руководящим составом"));
    addItem(m, QStringLiteral("mntLessonControlJournal"), QStringLiteral("Журнал контроля занятий кафедр, факультетов"));
    addItem(m, QStringLiteral("mntMonitoringMgt"), QStringLiteral("Журнал контроля учебных занятий руководящим составом"));
    addItem(m, QStringLiteral("MethodicalRoomButton"), QStringLiteral("Электронный методический кабинет"));
    m->addSeparator();
    addItem(m, QStringLiteral("mntMethodPlan"), QStringLiteral("План методической деятельности вуза на учебный год"));
    addItem(m, QStringLiteral("btMetodAssoc"), QStringLiteral("Методические объединения "));
    addItem(m, QStringLiteral("btMetodComplex"), QStringLiteral("Дополнительные образовательные ресурсы"));

    // pMenu4 "Научная деятельность"
    m = pMenu4;
    addItem(m, QStringLiteral("ScientificJobsButton"), QStringLiteral("Научно-исследовательские работы"));
    addItem(m, QStringLiteral("mntOtherScience"), QStringLiteral("Научные работы (мероприятия)"));
    addItem(m, QStringLiteral("DissertationButton"), QStringLiteral("Диссертационные работы"));
    addItem(m, QStringLiteral("mntScienceJournal"), QStringLiteral("Журнал планирования, учета и контроля научной работы"));
    addItem(m, QStringLiteral("mntScienceReport"), QStringLiteral("Отчеты о научной работе ввуза за год"));
    addItem(m, QStringLiteral("mPlanPLRIRR"), QStringLiteral("План ПЛР и ИРР"));
    addItem(m, QStringLiteral("mPLRIRRTema"), QStringLiteral("Тематические планы ПЛР и ИРР"));
    addItem(m, QStringLiteral("mntSciencePlan"), QStringLiteral("План научной работы вуза на год и плановый период посл.двух лет"));
    addItem(m, QStringLiteral("mntSciencePlanDiv"),
            QStringLiteral("План научной работы подразделений вуза на год и плановый период посл.двух лет"));
    m->addSeparator();
    addItem(m, QStringLiteral("OrderPhasesDocsButton"), QStringLiteral("Научная документация (ОНТД)"));
    addItem(m, QStringLiteral("OrderPhasesCouncilsButton"), QStringLiteral("Научно-технические советы (НТС)"));
    addItem(m, QStringLiteral("btScienceAssoc"), QStringLiteral("Научные объединения"));

    // pMenu5 "Администрирование"
    m = pMenu5;
    addItem(m, QStringLiteral("AllSettingsButton"), QStringLiteral("Общие настройки"));
    {
        QMenu *r = addMenu(m, QStringLiteral("mnuReferenceBooks"), QStringLiteral("Справочники"));
        addItem(r, QStringLiteral("SchoolYearButton"), QStringLiteral("Учебные года"));
        addItem(r, QStringLiteral("TrimestrButton"), QStringLiteral("Учебные периоды"));
        addItem(r, QStringLiteral("TermsListButton"), QStringLiteral("Список семестров"));
        addItem(r, QStringLiteral("StudyYearsButton"), QStringLiteral("Года набора"));
        addItem(r, QStringLiteral("EducationYearsButton"), QStringLiteral("Курсы"));
        addItem(r, QStringLiteral("UrokiButton"), QStringLiteral("Учебный распорядок"));
        addItem(r, QStringLiteral("HolidaysButton"), QStringLiteral("Праздничные дни"));
        addItem(r, QStringLiteral("TrainingDirectButton"), QStringLiteral("Направления подготовки (специальности)"));
        addItem(r, QStringLiteral("ArmySpecButton"), QStringLiteral("Военные специальности"));
        addItem(r, QStringLiteral("btScienceSpecialization"), QStringLiteral("Научные специальности"));
        addItem(r, QStringLiteral("btProfile"), QStringLiteral("Профили подготовки"));
        addItem(r, QStringLiteral("mntLoadStandards"), QStringLiteral("Нормы учебной нагрузки по вузу"));
        addItem(r, QStringLiteral("mntRatingSchemas"), QStringLiteral("Системы рейтинговой оценки"));
        addItem(r, QStringLiteral("miDutiesOfOfficials"), QStringLiteral("Журнал занятий. Обязанности должностных лиц"));
        r->addSeparator();
        QMenu *d = addMenu(r, QStringLiteral("mnuDisciplines"), QStringLiteral("Дисциплины"));
        addItem(d, QStringLiteral("mntDisBlocks"), QStringLiteral("Блоки дисциплин"));
        addItem(d, QStringLiteral("CicleCourseButton"), QStringLiteral("Циклы дисциплин"));
        addItem(d, QStringLiteral("GroupCourseButton"), QStringLiteral("Группы дисциплин"));
        addItem(d, QStringLiteral("mntEdCycles"), QStringLiteral("Модули (циклы)"));
        addItem(d, QStringLiteral("mntMetaCourses"), QStringLiteral("Дисциплины"));
        addItem(d, QStringLiteral("CoursesButton"), QStringLiteral("Дисциплины (РПД)"));
        d->addSeparator();
        addItem(d, QStringLiteral("QuestionListMenu"), QStringLiteral("Вопросы для тестирования"));
        addItem(d, QStringLiteral("mntquestionset"), QStringLiteral("Тестовые задания"));
        addItem(r, QStringLiteral("EventToolsButton"), QStringLiteral("Виды занятий"));
        addItem(r, QStringLiteral("GradesValuesButton"), QStringLiteral("Варианты оценок"));
        addItem(r, QStringLiteral("mAbsentType"), QStringLiteral("Виды отсутствий"));
        addItem(r, QStringLiteral("CancelLessonReasonsButton"), QStringLiteral("Причины отмены занятий"));
        addItem(r, QStringLiteral("CompetenceCodesButton"), QStringLiteral("Компетенции"));
        addItem(r, QStringLiteral("CompetenceCategory"), QStringLiteral("Категории компетенций"));
        addItem(r, QStringLiteral("btProcessesTypes"), QStringLiteral("Типы учебных процессов"));
        addItem(r, QStringLiteral("NIRButton"), QStringLiteral("Практики и научно-исследовательские работы"));
        addItem(r, QStringLiteral("mntDisciplineTypes"), QStringLiteral("Типы дисциплин"));
        addItem(r, QStringLiteral("ProgramPassportMnt"), QStringLiteral("Паспорта основных образовательных программ"));
        addItem(r, QStringLiteral("mntGraficGroups"), QStringLiteral("Перечень групп графика-календаря"));
        addItem(r, QStringLiteral("FinalCertButton"), QStringLiteral("Виды итоговой государственной аттестации"));
        addItem(r, QStringLiteral("btDocsKinds"), QStringLiteral("Виды документов об образовании"));
        addItem(r, QStringLiteral("btGIACommissions"), QStringLiteral("Комиссии ГИА"));
        r->addSeparator();
        addItem(r, QStringLiteral("mntScienceWorkTypes"), QStringLiteral("Виды научной деятельности"));
        addItem(r, QStringLiteral("mntScienceContracts"), QStringLiteral("Договора по научной деятельности"));
        addItem(r, QStringLiteral("mntScienceFields"), QStringLiteral("Проблематика научных работ"));
        QMenu *w = addMenu(r, QStringLiteral("mnuWorkKinds"), QStringLiteral("Виды работ индивидуального плана"));
        addItem(w, QStringLiteral("dxBarButton40"), QStringLiteral("Виды учебной работы"), 3);
        addItem(w, QStringLiteral("btMetodWorkKinds"), QStringLiteral("Виды методической работы"), 0);
        addItem(w, QStringLiteral("btScienceWorkKinds"), QStringLiteral("Виды научной работы"), 1);
        addItem(w, QStringLiteral("mntEducationalWorkKind"), QStringLiteral("Виды воспитательной работы"), 2);
        addItem(w, QStringLiteral("dxBarButton64"), QStringLiteral("Виды проф-должн. подготовки"), 4);
        w->addSeparator();
        addItem(w, QStringLiteral("mntEducationalWorkKindSort"), QStringLiteral("Сортировка"));
        addItem(r, QStringLiteral("AcademicDegreeButton"), QStringLiteral("Ученые степени"));
        addItem(r, QStringLiteral("AcademicTitleButton"), QStringLiteral("Ученые звания"));
        addItem(r, QStringLiteral("miMilitaryRanks"), QStringLiteral("Воинские звания"));
        addItem(r, QStringLiteral("VusTitleButton"), QStringLiteral("Военно-учетные специальности"));
        r->addSeparator();
        addItem(r, QStringLiteral("mUMBStruct"), QStringLiteral("Нередактируемые элементы структуры УМБ"));
        addItem(r, QStringLiteral("TrainFacObjTypes_dxBarButton"), QStringLiteral("Типы объектов УМБ"));
        addItem(r, QStringLiteral("RoomTypesButton"), QStringLiteral("Типы элементов УМБ"));
        addItem(r, QStringLiteral("EquipGroupsButton"), QStringLiteral("Группы средств"));
        addItem(r, QStringLiteral("EquipTypesButton"), QStringLiteral("Типы средств"));
        r->addSeparator();
        addItem(r, QStringLiteral("btStructDivisionsLevels"), QStringLiteral("Уровни структурных подразделений"));
        addItem(r, QStringLiteral("btMetodAssocLevel"), QStringLiteral("Уровни методических объединений"));
        addItem(r, QStringLiteral("btScienceAssocLevels"), QStringLiteral("Уровни научных объединений"));
        addItem(r, QStringLiteral("NewsLevelButton"), QStringLiteral("Уровни мероприятий"));
        addItem(r, QStringLiteral("EventFormButton"), QStringLiteral("Формы мероприятий"));
        addItem(r, QStringLiteral("mntScienceClients"), QStringLiteral("Заказчики (организации)"));
        addItem(r, QStringLiteral("mntControlForms"), QStringLiteral("Формы текущего контроля"));
    }
    {
        QMenu *x = addMenu(m, QStringLiteral("ExportBarButton"), QStringLiteral("Взаимодействие со сторонними информационными системами"));
        addItem(x, QStringLiteral("dxBarButton76"), QStringLiteral("Личный кабинет пользователя"));
        addItem(x, QStringLiteral("IntegrationExcangeButton"), QStringLiteral("Взаимодействие с АС \"Diveruzuzi-DEZ\""));
        addItem(x, QStringLiteral("dxBarButton75"), QStringLiteral("Взаимодействие с ввузами и филиалами"));
        addItem(x, QStringLiteral("dxBarButton1"), QStringLiteral("Взаимодействие с Управлением ВО VIZ Тирса"));
        addItem(x, QStringLiteral("mntInitialImport"), QStringLiteral("Начальная загрузка данных"));
        addItem(x, QStringLiteral("dxBarButtonImportCandidatesFromAccess"), QStringLiteral("Импорт кандидатов"));
        addItem(x, QStringLiteral("mExportUMB"), QStringLiteral("Экспорт элементов УМБ"));
        addItem(x, QStringLiteral("mntExchangeJournal"), QStringLiteral("Журнал взаимодействия"));
    }
    m->addSeparator();
    addItem(m, QStringLiteral("LocalSettingsButton"), QStringLiteral("Локальные настройки"));
    addItem(m, QStringLiteral("LogSettingsButton"), QStringLiteral("Настройка журнализации"));
    addItem(m, QStringLiteral("DBTablesMenuButton"), QStringLiteral("Описание таблиц"));
    addItem(m, QStringLiteral("btVocabulary"), QStringLiteral("Пользовательский словарь"));
    addItem(m, QStringLiteral("KoefAchievButton"), QStringLiteral("Индекс успеваемости"));
    {
        QMenu *s = addMenu(m, QStringLiteral("mnuSecurity"), QStringLiteral("Безопасность"));
        addItem(s, QStringLiteral("RolesButton"), QStringLiteral("Роли пользователей"));
        addItem(s, QStringLiteral("AccessMenuButton"), QStringLiteral("Пользователи/Пароли/Доступы"));
        s->addSeparator();
        addItem(s, QStringLiteral("LoginRegisterMenuButton"), QStringLiteral("Журнал входов"));
        addItem(s, QStringLiteral("mntBlockedLogins"), QStringLiteral("Журнал заблокированных учётных записей"));
        addItem(s, QStringLiteral("mntFilesLog"), QStringLiteral("Журнал доступа к файлам"));
        addItem(s, QStringLiteral("dxBarButton38"), QStringLiteral("Список разрешенных IP"));
        addItem(s, QStringLiteral("mntSecurityLog"), QStringLiteral("Журнал  безопасности"));
        addItem(s, QStringLiteral("mntUserAccessReport"), QStringLiteral("Реестр пользователей"));
    }
    addItem(m, QStringLiteral("LogBrowsingButton"), QStringLiteral("Журнал изменений"));
    addItem(m, QStringLiteral("BackupButton"), QStringLiteral("Резервное копирование"));
    addItem(m, QStringLiteral("mntBenchmark"), QStringLiteral("Индекс производительности"));
    {
        QMenu *c = addMenu(m, QStringLiteral("mntCheckers"), QStringLiteral("Проверка"));
        addItem(c, QStringLiteral("mntCheckersStaff"), QStringLiteral("Штат"));
        addItem(c, QStringLiteral("mntFilesInTemaPlan"), QStringLiteral("Файлы в тематических планах"));
    }
    addItem(m, QStringLiteral("ReportsMenuBtton"), QStringLiteral("Шаблоны отчетов"));
    addItem(m, QStringLiteral("VideoMainMenuButton"), QStringLiteral("Видеокамеры"));
    addItem(m, QStringLiteral("RFIDStudentsMenuButton"), QStringLiteral("Привязка RFID-меток"));
    {
        QMenu *i = addMenu(m, QStringLiteral("mnuIOS"), QStringLiteral("Информационно-образовательная среда"));
        addItem(i, QStringLiteral("mntIOSLinks"), QStringLiteral("Ресурсы главной страницы"));
        addItem(i, QStringLiteral("mntNews"), QStringLiteral("Новости"));
        addItem(i, QStringLiteral("mntMilitaryTasks"), QStringLiteral("Задачи боевой подготовки"));
        addItem(i, QStringLiteral("mntHonorBoard"), QStringLiteral("Доска почёта"));
        addItem(i, QStringLiteral("mntInfoHistory"), QStringLiteral("Историческая справка"));
        addItem(i, QStringLiteral("mntInfoArticle"), QStringLiteral("Информационная статья"));
    }
    {
        QMenu *a = addMenu(m, QStringLiteral("mnuExtra"), QStringLiteral("Дополнительный функционал"));
        addItem(a, QStringLiteral("InternetButton"), QStringLiteral("Интернет сайт"));
    }
    m->addSeparator();
    addItem(m, QStringLiteral("ChangeUser"), QStringLiteral("Сменить пользователя"));
    addItem(m, QStringLiteral("ChangePassword"), QStringLiteral("Изменить пароль"));
    addItem(m, QStringLiteral("ClientConnectionsButton"), QStringLiteral("Подключенные пользователи"));
    m->addSeparator();
    addItem(m, QStringLiteral("ExitMenuButton"), QStringLiteral("Выход"));

    // pMenu6 "Справка"
    m = pMenu6;
    addItem(m, QStringLiteral("HelpButton"), QStringLiteral("Содержание"));
    addItem(m, QStringLiteral("WhatsNewButton"), QStringLiteral("Новое в версии"));
    addItem(m, QStringLiteral("AboutButton"), QStringLiteral("О программе"));
    addItem(m, QStringLiteral("mntDemoFill"), QStringLiteral("Демо-загрузка"));

    addItem(pMenu7, QStringLiteral("ReportMenuItem"), QStringLiteral("Отчётность"));
}

// --- the opener of the module commands

bool TApplicationMainForm::schedulingEditorOpen() const
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QString cls = xp::moduleClassName(w);
        if ((cls == QLatin1String("TxpqdmSchedulingForm") || cls == QLatin1String("TxpSchedulingGroupForm"))
            && w->isVisible())
            return true;
    }
    return false;
}

void TApplicationMainForm::openForm(const QString &Name, const QString &Mode, const QVariantMap &Args,
                                    bool CheckConnection, bool Refresh)
{
    if (CheckConnection)
        dm().CheckConnected();
    if (Mode == QLatin1String("S")) {
        if (QWidget *open = singleForms().value(Name)) {
            open->show();
            open->raise();
            open->activateWindow();
            return;
        }
    }
    if ((Name == QLatin1String("TxpqdmSchedulingForm") || Name == QLatin1String("TxpSchedulingGroupForm"))
        && schedulingEditorOpen()) {
        if (TUserDialogs *d = dialogs())
            d->ShowInformation(QStringLiteral("Уже открыто окно редактирования расписания"));
        return;
    }
    const xp::ModuleRegistry &registry = xp::ModuleRegistry::Instance();
    const xp::TModuleEntry *entry = registry.Find(Name);
    if (!entry) {
        if (TUserDialogs *d = dialogs())
            d->ShowWarning(xp::moduleNotAvailableText(Name));
        return;
    }
    xp::TModuleRequest request{Name, this, Args};
    QWidget *form = registry.Create(request);
    if (!form)
        return;
    if (Mode == QLatin1String("N")) {
        form->show();
        if (Refresh && entry->Refresh)
            entry->Refresh(form);
        return;
    }
    // Whatever happens while it is open, the form is freed here.
    std::unique_ptr<QWidget> owned(form);
    QPointer<QWidget> guard(form);
    struct TClearSingle
    {
        QString name;
        bool active;
        ~TClearSingle()
        {
            if (active)
                singleForms().remove(name);
        }
    } clearSingle{Name, Mode == QLatin1String("S")};
    if (clearSingle.active)
        singleForms().insert(Name, form);
    if (Mode == QLatin1String("M")) {
        showModal(form);
    } else {
        form->show();
        if (Refresh && entry->Refresh)
            entry->Refresh(form);
        waitWhileVisible(form);
    }
    if (!guard)
        owned.release();
}

void TApplicationMainForm::RunCommand(const QString &Name)
{
    const auto it = m_commands.constFind(Name);
    if (it == m_commands.constEnd())
        return;
    const std::function<void()> command = it.value();
    Guard(Name + QStringLiteral("Click"), command);
}

void TApplicationMainForm::OpenStudents(const QString &Category)
{
    openForm(QStringLiteral("TxpAllStudentsForm"), QStringLiteral("W"), {{QStringLiteral("Category"), Category}}, true,
             false);
}

void TApplicationMainForm::OpenStudyGroups(int Level)
{
    openForm(QStringLiteral("TxpGroupsUserHSLookForm"), QStringLiteral("W"),
             {{QStringLiteral("ParamText"), QString::number(Level)},
              {QStringLiteral("EduLevel"), Level},
              {QStringLiteral("AccessGroup"), QStringLiteral("Режимы")},
              {QStringLiteral("Caption"), QStringLiteral("Формирование групп слушателей")}},
             false, true);
}

void TApplicationMainForm::OpenSubGroups(int Level)
{
    openForm(QStringLiteral("TxpSubGroupsLookForm"), QStringLiteral("W"),
             {{QStringLiteral("EduLevel"), Level},
              {QStringLiteral("ParamText"), QString::number(Level)},
              {QStringLiteral("TableName"), QStringLiteral("groupname")},
              {QStringLiteral("KeyField"), QStringLiteral("gid")},
              {QStringLiteral("AccessGroup"), QStringLiteral("Режимы")},
              {QStringLiteral("AccessSection"), QStringLiteral("Распределение по группам")},
              {QStringLiteral("Caption"), QStringLiteral("Формирование подгрупп слушателей")}},
             false, false);
}

void TApplicationMainForm::OpenScheduler(int Level)
{
    dm().CheckConnected();
    const int faculty = m_services->SelectFaculty(this);
    if (faculty == -1)
        return;
    openForm(QStringLiteral("TxpqdmSchedulerForm"), QStringLiteral("W"),
             {{QStringLiteral("FacultyId"), faculty}, {QStringLiteral("EduLevel"), Level}}, false, false);
}

void TApplicationMainForm::OpenEventPlan(int Scope)
{
    openForm(QStringLiteral("TxpEventForm"), QStringLiteral("W"), {{QStringLiteral("Scope"), Scope}}, true, false);
}

void TApplicationMainForm::OpenAnnouncements(bool Unread)
{
    openForm(QStringLiteral("TxpAnnouncementForm"), QStringLiteral("W"), {{QStringLiteral("NoDateCheck"), Unread}},
             true, true);
}

void TApplicationMainForm::OpenJournal()
{
    openForm(QStringLiteral("TxpqdmJournalForm"), QStringLiteral("N"), {}, true, false);
}

void TApplicationMainForm::OpenOptions()
{
    openForm(QStringLiteral("TxpOptionsForm"), QStringLiteral("W"), {}, true, false);
    GOU_Label->setText(xpApp().GOUName);
}

// --- the generic lists

void TApplicationMainForm::openList(const QString &ItemName)
{
    const xp::TReferenceList *list = xp::findReferenceList(ItemName);
    if (!list)
        return;
    if (list->DeveloperOnly && !m_services->IsDeveloperLogin(user().Login))
        return;
    QAction *item = MenuItem(ItemName);
    const int tag = item ? item->property("Tag").toInt() : 0;
    const QString caption = list->CaptionFromItem && item ? item->text() : list->Caption;
    QVariantMap args{{QStringLiteral("TableName"), list->TableName},
                     {QStringLiteral("KeyField"), list->KeyField},
                     {QStringLiteral("TitleField"), QString()},
                     {QStringLiteral("Caption"), caption},
                     {QStringLiteral("SQL"), xp::referenceListSql(*list, user().Mid, user().Login, tag,
                                                                  m_services->DeveloperLogin)},
                     {QStringLiteral("AccessGroup"), list->AccessGroup.isEmpty() ? QStringLiteral("Справочники")
                                                                                  : list->AccessGroup}};
    const QString section = xp::referenceListSection(*list, tag);
    if (!section.isEmpty())
        args.insert(QStringLiteral("AccessSection"), section);
    if (!list->ParamText.isEmpty())
        args.insert(QStringLiteral("ParamText"), list->ParamText);
    if (list->TagFromItem)
        args.insert(QStringLiteral("Tag"), tag);
    if (list->HideCopy)
        args.insert(QStringLiteral("HideCopy"), true);
    const bool modal = list->Mode == u'M';
    if (modal || list->AutoRefresh)
        args.insert(QStringLiteral("AutoRefresh"), true);
    if (list->CheckConnection)
        dm().CheckConnected();

    const xp::ModuleRegistry &registry = xp::ModuleRegistry::Instance();
    const xp::TModuleEntry *entry = registry.Find(QStringLiteral("CreateLookForm"));
    if (!entry) {
        if (TUserDialogs *d = dialogs())
            d->ShowWarning(xp::moduleNotAvailableText(QStringLiteral("CreateLookForm")));
        return;
    }
    QWidget *form = registry.Create({QStringLiteral("CreateLookForm"), this, args});
    if (!form)
        return;
    std::unique_ptr<QWidget> owned(form);
    QPointer<QWidget> guard(form);
    if (ItemName == QLatin1String("EventToolsButton"))
        addPictureExport(form);
    if (modal) {
        showModal(form);
    } else {
        form->show();
        if (!list->AutoRefresh && entry->Refresh)
            entry->Refresh(form);
        waitWhileVisible(form);
    }
    if (!guard)
        owned.release();
    owned.reset();
    if (ItemName == QLatin1String("btVocabulary")) {
        dm().CheckConnected();
        dm().RefreshLocalInfo();
    }
}

void TApplicationMainForm::addPictureExport(QWidget *Form)
{
    auto *button = new QPushButton(QStringLiteral("Выгрузить картинки"));
    button->setObjectName(QStringLiteral("ExportPicturesButton"));
    // Next to the delete button, 16 pixels to its right.
    QWidget *del = Form->findChild<QWidget *>(QStringLiteral("DeleteButton"));
    QWidget *panel = del ? del->parentWidget() : Form->findChild<QWidget *>(QStringLiteral("BottomPanel"));
    if (!panel)
        panel = Form;
    button->setParent(panel);
    if (auto *row = qobject_cast<QHBoxLayout *>(panel->layout())) {
        const int at = del ? row->indexOf(del) + 1 : 1;
        row->insertSpacing(at, 16);
        row->insertWidget(at + 1, button);
    } else if (del) {
        button->move(del->x() + del->width() + 16, del->y());
    }
    if (QWidget *copy = Form->findChild<QWidget *>(QStringLiteral("CopyButton")))
        copy->hide();
    connect(button, &QPushButton::clicked, this, [this, Form] {
        Guard(QStringLiteral("ExportPicturesClick"), [this, Form] { ExportEventToolPictures(Form); });
    });
}

int TApplicationMainForm::ExportEventToolPictures(QWidget *Owner)
{
    const QString folder = m_services->SelectFolder(Owner, QStringLiteral("Выгрузить картинки"));
    if (folder.isEmpty())
        return 0;
    std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(xp::mainsql::EventToolsPictures);
    int saved = 0;
    q->First();
    while (!q->Eof()) {
        QImage picture;
        if (picture.loadFromData(q->FieldByName(u"bmp")->AsBytes())) {
            const QString file = xp::format(QStringLiteral("%s/%s(%s).png"),
                                            {QDir(folder).absolutePath(), SafeFileName(q->FieldByName(u"typename")->AsString()),
                                             SafeFileName(q->FieldByName(u"alias")->AsString())});
            if (picture.save(file, "PNG"))
                ++saved;
        }
        q->Next();
    }
    return saved;
}

// --- commands with their own steps

void TApplicationMainForm::AccessMenuButtonClick()
{
    const xp::ModuleRegistry &registry = xp::ModuleRegistry::Instance();
    if (!registry.Find(QStringLiteral("TxpUsersForm"))) {
        if (TUserDialogs *d = dialogs())
            d->ShowWarning(xp::moduleNotAvailableText(QStringLiteral("TxpUsersForm")));
        return;
    }
    std::unique_ptr<QWidget> users(registry.Create({QStringLiteral("TxpUsersForm"), this, {{QStringLiteral("LoadRoles"), true}}}));
    if (!users)
        return;
    showModal(users.get());
    if (!users->property("EditedRoleIsMine").toBool())
        return;
    auto indicator = std::make_unique<TxpFindIndicatorForm>(this);
    indicator->SetTitle(QStringLiteral("Обновление доступа к режимам"));
    indicator->SetMax(11);
    indicator->SetPosition(1);
    setEnabled(false);
    struct TRestore
    {
        TApplicationMainForm *form;
        std::unique_ptr<TxpFindIndicatorForm> &indicator;
        ~TRestore()
        {
            indicator->close();
            indicator.reset();
            form->setEnabled(true);
        }
    } restore{this, indicator};
    indicator->show();
    QCoreApplication::processEvents();
    if (m_services->Rights)
        m_services->Rights->LoadLocalRasdels();
    ApplyMenuAccess(indicator.get());
}

void TApplicationMainForm::mntCardsClick()
{
    const QString level = m_services->GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Учебная карточка курсанта"));
    if (level.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0) {
        if (TUserDialogs *d = dialogs())
            d->ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    QList<int> keys;
    if (!m_services->SelectValues(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"),
                                  xp::mainsql::RecordCardFiles, QStringLiteral("Учебные карточки"), keys))
        return;
    if (keys.isEmpty()) {
        if (TUserDialogs *d = dialogs())
            d->ShowInformation(QStringLiteral("Не отмечено ни одного личного дела."));
        return;
    }
    TUserDialogs *d = dialogs();
    const bool withPhoto = d && d->ConfirmYesNo(QStringLiteral("Печатать с фото?"));
    QStringList names;
    {
        std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(xp::format(xp::mainsql::RecordCardNames, {IntArrayToCsv(keys)}));
        q->First();
        while (!q->Eof()) {
            names.append(q->Fields()[1]->AsString());
            q->Next();
        }
    }
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    {
        struct TCloseProgress
        {
            std::unique_ptr<TxpFindIndicatorForm> &p;
            ~TCloseProgress()
            {
                p->close();
                p.reset();
            }
        } closeProgress{progress};
        progress->SetTitle(QStringLiteral("Формирование отчета"));
        progress->SetMax(int(keys.size()) + 1);
        progress->show();
        const TxpApp &app = xpApp();
        for (int i = 0; i < keys.size(); ++i) {
            progress->SetPosition(i + 2);
            progress->SetDetail(i < names.size() ? names[i] : QString());
            dm().ExecuteSQL(xp::format(xp::mainsql::FillReportCard,
                                       {QString::number(keys[i]), withPhoto ? QStringLiteral("True") : QStringLiteral("False")}));
            m_services->ShowReportWithParam({QStringLiteral("Учебная карточка курсанта"),
                                             {QStringLiteral("UserName"), QStringLiteral("GOU_Name"), QStringLiteral("Dep_Name")},
                                             {user().FullName, app.GOUName, app.DepName},
                                             i + 1});
        }
    }
    m_services->PreviewPreparedReport();
}

void TApplicationMainForm::mntTeacherLoadClick()
{
    const QString level = m_services->AccessLocal(
        QStringLiteral("Режимы"), QStringLiteral("Распределение бюджета времени преподавательского состава. Администратор"));
    QString filter;
    if (level.compare(QStringLiteral("нет"), Qt::CaseInsensitive) == 0)
        filter = xp::format(xp::mainsql::TeacherLoadCathedraFilter, {user().Mid});
    openForm(QStringLiteral("TxpTeacherBudgetLookForm"), QStringLiteral("W"),
             {{QStringLiteral("TableName"), QStringLiteral("budget_cathedra")},
              {QStringLiteral("KeyField"), QStringLiteral("id")},
              {QStringLiteral("TitleField"), QString()},
              {QStringLiteral("HideCopy"), true},
              {QStringLiteral("Caption"), QStringLiteral("Годовой бюджет служебного (рабочего) времени")},
              {QStringLiteral("SQL"), xp::mainsql::TeacherLoadList + filter + xp::mainsql::TeacherLoadOrder},
              {QStringLiteral("AccessGroup"), QStringLiteral("Режимы")},
              {QStringLiteral("AccessSection"), QStringLiteral("Распределение бюджета времени преподавательского состава")}},
             false, true);
}

void TApplicationMainForm::DBTablesMenuButtonClick()
{
    dm().ExecuteSQL(xp::mainsql::SchemaTables);
    QString sql = xp::mainsql::DBTablesList;
    if (m_services->AccessLocal(QStringLiteral("Справочники"), QStringLiteral("Описание таблиц: таблицы без описания"))
            .compare(QStringLiteral("Нет"), Qt::CaseInsensitive)
        == 0)
        sql += QStringLiteral("\r\n") + xp::mainsql::DBTablesDescribedOnly;
    QString caption = QStringLiteral("Описание таблиц");
    QVariant count;
    dm().GetValueFromSQLDef(count, xp::mainsql::DBTablesNewCount, 0);
    if (count.toInt() > 0)
        caption += QStringLiteral("    Внимание! В базе присутствуют новые таблицы!");
    openForm(QStringLiteral("TxpDBTablesLookForm"), QStringLiteral("W"),
             {{QStringLiteral("SQL"), sql},
              {QStringLiteral("TableName"), QStringLiteral("qdm_datasets")},
              {QStringLiteral("KeyField"), QStringLiteral("dataset_id")},
              {QStringLiteral("AccessGroup"), QStringLiteral("Настройка")},
              {QStringLiteral("Caption"), caption}},
             false, true);
}

void TApplicationMainForm::CompetenceCategoryClick()
{
    const xp::ModuleRegistry &registry = xp::ModuleRegistry::Instance();
    if (!registry.Find(QStringLiteral("TxpSimpleTableEdit"))) {
        if (TUserDialogs *d = dialogs())
            d->ShowWarning(xp::moduleNotAvailableText(QStringLiteral("TxpSimpleTableEdit")));
        return;
    }
    std::unique_ptr<QWidget> editor(registry.Create({QStringLiteral("TxpSimpleTableEdit"), nullptr,
                                                     {{QStringLiteral("TableName"), QStringLiteral("competence_category")},
                                                      {QStringLiteral("Fields"), xp::mainsql::CompetenceCategoryField},
                                                      {QStringLiteral("KeyField"), QStringLiteral("id")},
                                                      {QStringLiteral("UsageSQL"), xp::mainsql::CompetenceCategoryUsage},
                                                      {QStringLiteral("LoadData"), true}}}));
    if (editor)
        showModal(editor.get());
}

void TApplicationMainForm::openInfoRecord(int ClassCode, const QString &Title, QAction *Item)
{
    const bool history = ClassCode == -10;
    int key = 0;
    {
        QVariant v;
        dm().GetValueFromSQLDef(v, history ? xp::mainsql::InfoRecordKeyHistory : xp::mainsql::InfoRecordKeyArticle, 0);
        key = v.toInt();
    }
    if (key == 0) {
        QVariant v;
        dm().GetValueFromSQL(
            v, xp::format(history ? xp::mainsql::InfoRecordInsertHistory : xp::mainsql::InfoRecordInsertArticle, {user().Mid}));
        key = v.toInt();
    }
    Q_UNUSED(Title);
    openForm(QStringLiteral("CreateEditForm"), QStringLiteral("M"),
             {{QStringLiteral("TableName"), QStringLiteral("posts3")},
              {QStringLiteral("KeyField"), QStringLiteral("postid")},
              {QStringLiteral("ParamText"), QStringLiteral("article")},
              {QStringLiteral("KeyValue"), key},
              {QStringLiteral("AccessGroup"), QStringLiteral("Справочники")},
              {QStringLiteral("AccessSection"), Item ? Item->text() : Title}},
             false, false);
}

void TApplicationMainForm::mntInfoHistoryClick()
{
    openInfoRecord(-10, QStringLiteral("Историческая справка"), MenuItem(QStringLiteral("mntInfoHistory")));
}

void TApplicationMainForm::mntInfoArticleClick()
{
    openInfoRecord(-20, QStringLiteral("Информационная статья"), MenuItem(QStringLiteral("mntInfoArticle")));
}

// --- the command table

void TApplicationMainForm::bindCommands()
{
    const QString G_R = QStringLiteral("Режимы");
    const QString G_S = QStringLiteral("Справочники");
    auto C = [](const QString &k) { return k; };
    Q_UNUSED(C);
    // One module form: Mode W/M/N/S, ● and R as flags, the values handed over.
    auto form = [this](const QString &item, const QString &cls, const QString &mode, bool conn, bool refresh,
                       QVariantMap args = {}) {
        m_commands.insert(item, [this, item, cls, mode, conn, refresh, args] {
            QVariantMap a = args;
            QAction *it = MenuItem(item);
            for (auto i = a.begin(); i != a.end(); ++i)
                if (i.value().toString() == kItemCaption)
                    i.value() = it ? it->text() : QString();
            if (a.value(QStringLiteral("Tag")).toString() == QLatin1String("@tag"))
                a.insert(QStringLiteral("Tag"), it ? it->property("Tag").toInt() : 0);
            openForm(cls, mode, a, conn, refresh);
        });
    };
    auto access = [](const QString &g, const QString &s) {
        QVariantMap a{{QStringLiteral("AccessGroup"), g}};
        if (!s.isEmpty())
            a.insert(QStringLiteral("AccessSection"), s);
        return a;
    };
    auto with = [](QVariantMap a, const QVariantMap &b) {
        for (auto i = b.begin(); i != b.end(); ++i)
            a.insert(i.key(), i.value());
        return a;
    };
    auto table = [](const QString &t, const QString &k) {
        return QVariantMap{{QStringLiteral("TableName"), t}, {QStringLiteral("KeyField"), k}};
    };
    auto caption = [](const QString &c) { return QVariantMap{{QStringLiteral("Caption"), c}}; };
    const QVariantMap autoRefresh{{QStringLiteral("AutoRefresh"), true}};
    auto same = [this](const QString &item, const QString &as) {
        m_commands.insert(item, [this, as] { m_commands.value(as)(); });
    };
    auto call = [this](const QString &item, void (TApplicationMainForm::*method)()) {
        m_commands.insert(item, [this, method] { (this->*method)(); });
    };

    // Large buttons.
    same(QStringLiteral("btnSchedule"), QStringLiteral("SheduleBarButton"));
    same(QStringLiteral("btnJournal"), QStringLiteral("JournalMenuButton"));
    m_commands.insert(QStringLiteral("btnStudents"), [this] { OpenStudents(QString()); });
    call(QStringLiteral("btnReports"), &TApplicationMainForm::ReportButtonClick);
    call(QStringLiteral("ReportButton"), &TApplicationMainForm::ReportButtonClick);
    call(QStringLiteral("ReportMenuItem"), &TApplicationMainForm::ReportButtonClick);
    same(QStringLiteral("btnPersonalSchedule"), QStringLiteral("ScheduleTeachersButton"));
    same(QStringLiteral("btnUMK"), QStringLiteral("mntUMK"));
    call(QStringLiteral("btnPrivateAccount"), &TApplicationMainForm::btnPrivateAccountClick);
    call(QStringLiteral("btnLibrary"), &TApplicationMainForm::btnLibraryClick);

    // pMenu1
    form(QStringLiteral("DepartmentsMenuButton"), QStringLiteral("TxpDepartmentsForm"), QStringLiteral("W"), true, false);
    form(QStringLiteral("mntStaff"), QStringLiteral("TxpStaffLookForm"), QStringLiteral("W"), false, true,
         with(table(QStringLiteral("staff"), QStringLiteral("id")), access(G_R, QStringLiteral("Штат образовательной организации"))));
    form(QStringLiteral("StructPodrButton"), QStringLiteral("TxpStructDivisionLookForm"), QStringLiteral("W"), false, true);
    form(QStringLiteral("FacultyButton"), QStringLiteral("TxpFacultyLookForm"), QStringLiteral("W"), false, true);
    form(QStringLiteral("CathedrasButton"), QStringLiteral("TxpCathedraLookForm"), QStringLiteral("W"), false, true,
         access(G_S, QStringLiteral("Кафедры")));
    form(QStringLiteral("TeachersButton"), QStringLiteral("TxpAllTeachersForm"), QStringLiteral("W"), true, true);
    m_commands.insert(QStringLiteral("StudentsMainButton"), [this] { OpenStudents(QString()); });
    m_commands.insert(QStringLiteral("KursantyButton"), [this] { OpenStudents(QStringLiteral("Курсант")); });
    m_commands.insert(QStringLiteral("SlushateliButton"), [this] { OpenStudents(QStringLiteral("Слушатель")); });
    m_commands.insert(QStringLiteral("AdunktButton"), [this] { OpenStudents(QStringLiteral("Адъюнкт")); });
    m_commands.insert(QStringLiteral("DocButton"), [this] { OpenStudents(QStringLiteral("Докторант")); });
    m_commands.insert(QStringLiteral("SlushatelPDO"), [this] { OpenStudents(QStringLiteral("Слушатель ДПО")); });
    form(QStringLiteral("mnuPersonPass"), QStringLiteral("TxpPersonPass"), QStringLiteral("W"), false, false,
         {{QStringLiteral("ShowIfUnlocked"), true}});
    form(QStringLiteral("PreimPalnButton"), QStringLiteral("TxpReceivePlanForm"), QStringLiteral("W"), true, false,
         caption(QStringLiteral("План набора")));
    form(QStringLiteral("dxBarButton88"), QStringLiteral("TEGEPassGradeLookForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("AbbButton"), QStringLiteral("TxpApplicantForm"), QStringLiteral("W"), true, true,
         with(with(caption(QStringLiteral("Кандидаты")), table(QStringLiteral("xp_applicant"), QStringLiteral("xp_key"))),
              access(G_S, QString())));
    for (const QString &item : {QStringLiteral("GradesButton"), QStringLiteral("MenuItem1")})
        form(item, QStringLiteral("TGradesForm"), QStringLiteral("W"), true, false,
             {{QStringLiteral("Mode"), QStringLiteral("@tag")}, {QStringLiteral("Tag"), QStringLiteral("@tag")}});
    form(QStringLiteral("CompetitiveListButton"), QStringLiteral("TCompetitiveListForm"), QStringLiteral("W"), true, false);
    form(QStringLiteral("mntFindPeople"), QStringLiteral("TxpAllFindForm"), QStringLiteral("W"), true, true,
         {{QStringLiteral("KeyField"), QStringLiteral("mid")}});
    call(QStringLiteral("mntCards"), &TApplicationMainForm::mntCardsClick);
    form(QStringLiteral("btnDocsournal"), QStringLiteral("CreateDocsJournalLookForm"), QStringLiteral("W"), true, true,
         with(with(table(QStringLiteral("docs_journal"), QStringLiteral("djid")),
                   access(G_R, QStringLiteral("Документы об образовании. Книга регистрации выданных документов об образовании"))),
              caption(QStringLiteral("Книга регистрации выданных документов об образовании"))));
    form(QStringLiteral("mnuAdmissionsCampaign"), QStringLiteral("TxpReceivePlan2Form"), QStringLiteral("W"), false, false);
    form(QStringLiteral("PositionsButton"), QStringLiteral("TxpPositionsLookForm"), QStringLiteral("W"), true, true);
    for (int level = 1; level <= 3; ++level) {
        const QString n = QString::number(level);
        m_commands.insert(QStringLiteral("mbEduLevel%1Groups").arg(n), [this, level] { OpenStudyGroups(level); });
        m_commands.insert(QStringLiteral("mbEduLevel%1SubGroups").arg(n), [this, level] { OpenSubGroups(level); });
        m_commands.insert(QStringLiteral("mbEduLevel%1Schedule").arg(n), [this, level] { OpenScheduler(level); });
    }
    m_commands.insert(QStringLiteral("EventMonthAllMenuButton"), [this] { OpenEventPlan(0); });
    m_commands.insert(QStringLiteral("EventMonthFacultyMenuButton"), [this] { OpenEventPlan(1); });
    m_commands.insert(QStringLiteral("EventMonthCathedraMenuButton"), [this] { OpenEventPlan(2); });
    m_commands.insert(QStringLiteral("EventMonthDivisionMenuButton"), [this] { OpenEventPlan(3); });
    m_commands.insert(QStringLiteral("AnnouncementMenuButton"), [this] { OpenAnnouncements(false); });
    form(QStringLiteral("mnuMesseges"), QStringLiteral("TxpMessagesForm"), QStringLiteral("S"), false, false);
    form(QStringLiteral("HSDocumentsButton"), QStringLiteral("CreateHSDocumentsLookForm"), QStringLiteral("W"), false, false,
         with(with(table(QStringLiteral("f_doc_hs"), QStringLiteral("f_doc_hs")),
                   access(G_S, QStringLiteral("Лицензии, уставы и др.документы"))),
              autoRefresh));
    form(QStringLiteral("OrdersMenuButton"), QStringLiteral("CreateOrdersLookForm"), QStringLiteral("W"), true, true,
         with(with(table(QStringLiteral("orders"), QStringLiteral("idorder")), access(G_R, QStringLiteral("Приказы"))),
              {{QStringLiteral("DocType"), QStringLiteral("O")}, {QStringLiteral("ParamText"), QStringLiteral("O")}}));
    form(QStringLiteral("mntNewYear"), QStringLiteral("TxpNewSchoolYearForm"), QStringLiteral("M"), false, false);

    // pMenu2
    auto educationDirection = [&](const QString &filter, const QVariantMap &more) {
        return with(with(table(QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id")),
                         {{QStringLiteral("Filter"), filter}, {QStringLiteral("Caption"), kItemCaption}}),
                    more);
    };
    form(QStringLiteral("FGOS_WPOButton"), QStringLiteral("CreateFGOSLookForm"), QStringLiteral("W"), true, true,
         educationDirection(xp::mainsql::FgosFilter,
                            with(access(G_S, kItemCaption), {{QStringLiteral("Kind"), QStringLiteral("fgos")}})));
    form(QStringLiteral("FGTmenu"), QStringLiteral("CreateFGTLookForm"), QStringLiteral("W"), true, true,
         educationDirection(xp::mainsql::FgtFilter, access(G_S, QString())));
    form(QStringLiteral("dxBarButton87"), QStringLiteral("TKTLookForm"), QStringLiteral("W"), true, true,
         {{QStringLiteral("Tag"), QStringLiteral("@tag")}});
    form(QStringLiteral("mnuKT2"), QStringLiteral("TKT2LookForm"), QStringLiteral("W"), false, true);
    form(QStringLiteral("mntFGOS_DPO"), QStringLiteral("CreateDPOLookForm"), QStringLiteral("W"), true, true,
         educationDirection(xp::mainsql::DpoFilter, access(G_S, QString())));
    form(QStringLiteral("dxButtonQDemand"), QStringLiteral("CreateQDemandLookForm"), QStringLiteral("W"), true, true,
         with(table(QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id")), access(G_S, QStringLiteral("Рабочий учебный план"))));
    form(QStringLiteral("dxButtonCurriculum"), QStringLiteral("CreateCurriculumLookForm"), QStringLiteral("W"), true, true,
         with(table(QStringLiteral("curriculum"), QStringLiteral("idcurriculum")), access(G_S, QStringLiteral("Учебные планы"))));
    form(QStringLiteral("mntStudyPrograms"), QStringLiteral("TxpStudyPlanLookForm"), QStringLiteral("W"), true, true,
         with(with(caption(QStringLiteral("Учебные календари")), table(QStringLiteral("studyplans"), QStringLiteral("id"))),
              access(G_R, QStringLiteral("Учебные календари"))));
    form(QStringLiteral("mCourseMap"), QStringLiteral("TxpCourseMapForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("mntLargeSpeciality"), QStringLiteral("TxpLargeMilProfLookForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("mntGroupCountInfo"), QStringLiteral("TStreamDistributionForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("mntCathedraLoad"), QStringLiteral("CreateCathedraBudgetLookForm"), QStringLiteral("W"), false, false,
         access(G_R, QStringLiteral("Учебная нагрузка по кафедрам")));
    form(QStringLiteral("CalcHoursMnt"), QStringLiteral("TxpPlanHoursForm"), QStringLiteral("W"), false, false,
         {{QStringLiteral("InitFilters"), true}});
    form(QStringLiteral("ScheduleTeacherButton"), QStringLiteral("TxpScheduleTeacherLookForm"), QStringLiteral("W"), true, false);
    form(QStringLiteral("ScheduleRoomButton"), QStringLiteral("TxpScheduleRoomLookForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("ScheduleGroupButton"), QStringLiteral("TxpScheduleGroupLookForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("mntSelfExamination"), QStringLiteral("TxpSelfExaminationLookForm"), QStringLiteral("W"), false, false,
         with(with(with(caption(kItemCaption), table(QStringLiteral("self_examination"), QStringLiteral("id"))),
                   access(G_R, kItemCaption)),
              autoRefresh));
    form(QStringLiteral("mCourseMapCath"), QStringLiteral("TxpCourseMapForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("UchPlanPredmetyButton"), QStringLiteral("TxpCourseStructureForm"), QStringLiteral("M"), true, false);
    form(QStringLiteral("dxButtonCurriculumCourse"), QStringLiteral("TxpCurriculumCourseLookForm"), QStringLiteral("W"), true, true,
         with(table(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course")),
              access(G_S, QStringLiteral("Рабочие программы дисциплин (модулей)"))));
    form(QStringLiteral("TemaPlanMnt"), QStringLiteral("TCourseTemaLookForm"), QStringLiteral("W"), false, true);
    form(QStringLiteral("mntPlanHoursCheck"), QStringLiteral("TPlanHoursCheckForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("KTPStreamsButton"), QStringLiteral("TxpComplexThematicPlanningStreamLookForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("KTPSLSButton"), QStringLiteral("TxpComplexThematicPlanningLookForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("mntStudyPlans"), QStringLiteral("TLessonPlanLookForm"), QStringLiteral("W"), false, true);
    call(QStringLiteral("mntTeacherLoad"), &TApplicationMainForm::mntTeacherLoadClick);
    form(QStringLiteral("mntIndPlan"), QStringLiteral("TxpIndividualPlanLookForm"), QStringLiteral("W"), true, false,
         {{QStringLiteral("KeyField"), QStringLiteral("id")}});
    form(QStringLiteral("ScheduleTeachersButton"), QStringLiteral("TxpqdmScheduleTeachersForm"), QStringLiteral("W"), true, false);
    form(QStringLiteral("mnuGeneralPrsAccHeadOfDep"), QStringLiteral("TxpGeniralPrsAccHeadOfDepForm"), QStringLiteral("S"), false, false);
    m_commands.insert(QStringLiteral("SheduleBarButton"), [this] { OpenScheduler(-1); });
    form(QStringLiteral("mntExamSchedule"), QStringLiteral("TExamScheduleLookForm"), QStringLiteral("W"), false, true);
    form(QStringLiteral("mGAttestation"), QStringLiteral("TxpGAttestationLookForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("mntCathedraSchedule"), QStringLiteral("TCathedraSchedule"), QStringLiteral("W"), false, false);
    form(QStringLiteral("btScheduleVariants"), QStringLiteral("TxpScheduleVarLookFormUnit"), QStringLiteral("W"), false, false,
         with(with(table(QStringLiteral("qdm_schedule_variants"), QStringLiteral("sh_var_id")),
                   access(G_S, QStringLiteral("Варианты расписания"))),
              autoRefresh));
    form(QStringLiteral("WeeksButton"), QStringLiteral("CreateWeekDaysForm"), QStringLiteral("W"), false, true,
         with(table(QStringLiteral("qdm_weeks"), QStringLiteral("week_id")), access(G_S, QStringLiteral("Недели"))));
    form(QStringLiteral("SchedulingMenuButton"), QStringLiteral("TxpqdmSchedulingForm_v_2_0"), QStringLiteral("W"), true, false);
    form(QStringLiteral("mntScheduleEdit"), QStringLiteral("TxpqdmSchedulingForm"), QStringLiteral("W"), true, false,
         {{QStringLiteral("ModeText"), QStringLiteral("Main")}});
    form(QStringLiteral("mntScheduleGroupEdit"), QStringLiteral("TxpSchedulingGroupForm"), QStringLiteral("W"), true, false);
    form(QStringLiteral("ScheduleImportButton"), QStringLiteral("TScheduleImportForm"), QStringLiteral("W"), false, false);
    m_commands.insert(QStringLiteral("JournalMenuButton"), [this] { OpenJournal(); });
    form(QStringLiteral("mntStreamJournal"), QStringLiteral("TStreamJournalForm"), QStringLiteral("N"), false, false);
    m_commands.insert(QStringLiteral("JournalCertButton"), [this] {
        openForm(QStringLiteral("TxpqdmJournalCertForm"), QStringLiteral("W"),
                 {{QStringLiteral("Title"), ApplyVocabulary(QStringLiteral("Промежуточная аттестация"))}, {QStringLiteral("Mode"), 2}},
                 true, false);
    });
    form(QStringLiteral("ExamStatements"), QStringLiteral("CreateJournalCertLookForm"), QStringLiteral("W"), true, false,
         with(with(with(table(QStringLiteral("journalcertification"), QStringLiteral("jcid")),
                        access(G_R, QStringLiteral("Экзамен./зачётные ведомости"))),
                   caption(QStringLiteral("Экзамен/зачётные ведомости"))),
              autoRefresh));
    m_commands.insert(QStringLiteral("JournalFinalCertButton"), [this] {
        openForm(QStringLiteral("TxpqdmJournalCertForm"), QStringLiteral("W"),
                 {{QStringLiteral("Mode"), 3}, {QStringLiteral("Title"), ApplyVocabulary(QStringLiteral("Итоговая аттестация"))}},
                 true, false);
    });
    form(QStringLiteral("mnuStudentProject"), QStringLiteral("TxpStudentProjectLookForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("mntCheckHomework"), QStringLiteral("TxpHomeWorkGradesForm"), QStringLiteral("M"), false, false);
    form(QStringLiteral("mnuTheses"), QStringLiteral("TxpThesesLookForm"), QStringLiteral("W"), false, false);
    call(QStringLiteral("TestButton"), &TApplicationMainForm::TestButtonClick);
    form(QStringLiteral("mDiagnosticTests"), QStringLiteral("TxpDiagnosticTestsLookForm"), QStringLiteral("W"), false, false,
         table(QStringLiteral("diagnostic_tests"), QStringLiteral("dtid")));
    form(QStringLiteral("mOldCertCreate"), QStringLiteral("TxpMultyCertCreateForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("mbTrainingFacitiesObjects"), QStringLiteral("TObjectsTFOLookForm"), QStringLiteral("W"), false, true);
    form(QStringLiteral("RommsButton"), QStringLiteral("TxpRoomsLookForm"), QStringLiteral("W"), true, true,
         access(G_R, QStringLiteral("Аудиторный фонд")));
    form(QStringLiteral("EquipmentButton"), QStringLiteral("TxpEquipmentForm"), QStringLiteral("W"), false, false);

    // pMenu3
    form(QStringLiteral("mntUMK"), QStringLiteral("TUMKLookForm"), QStringLiteral("W"), false, true);
    m_commands.insert(QStringLiteral("StudyCtrlGraph_dxBarButton"), [this] {
        openForm(QStringLiteral("CreateStudyCtrlGraphLookForm"), QStringLiteral("W"),
                 {{QStringLiteral("TableName"), QStringLiteral("f_stdyctrlgraph")},
                  {QStringLiteral("KeyField"), QStringLiteral("f_stdyctrlgraph")},
                  {QStringLiteral("Manager"), m_controlPlanManager},
                  {QStringLiteral("Mode"), 0},
                  {QStringLiteral("AccessGroup"), QStringLiteral("Режимы")},
                  {QStringLiteral("AccessSection"), QStringLiteral("План контроля учебных занятий")}},
                 false, false);
    });
    m_commands.insert(QStringLiteral("StudyCtrlGraphManager"), [this] {
        openForm(QStringLiteral("CreateStudyCtrlGraphLookForm"), QStringLiteral("W"),
                 {{QStringLiteral("TableName"), QStringLiteral("f_stdyctrlgraph")},
                  {QStringLiteral("KeyField"), QStringLiteral("f_stdyctrlgraph")},
                  {QStringLiteral("Manager"), true},
                  {QStringLiteral("Mode"), 1},
                  {QStringLiteral("AccessGroup"), QStringLiteral("Режимы")},
                  {QStringLiteral("AccessSection"), QStringLiteral("План контроля учебных занятий")}},
                 false, false);
    });
    form(QStringLiteral("mntLessonControlJournal"), QStringLiteral("TxpMonitoringLookForm"), QStringLiteral("W"), true, true,
         {{QStringLiteral("Caption"), kItemCaption}, {QStringLiteral("ManagementMode"), false}});
    form(QStringLiteral("mntMonitoringMgt"), QStringLiteral("TxpMonitoringLookForm"), QStringLiteral("W"), true, true,
         {{QStringLiteral("Caption"), kItemCaption}, {QStringLiteral("ManagementMode"), true}});
    form(QStringLiteral("MethodicalRoomButton"), QStringLiteral("TxpMethodicalRoomForm"), QStringLiteral("W"), true, false);

    // pMenu4
    form(QStringLiteral("ScientificJobsButton"), QStringLiteral("CreateOrdersLookForm"), QStringLiteral("W"), true, true,
         with(with(with(table(QStringLiteral("orders"), QStringLiteral("idorder")), access(G_R, QStringLiteral("Научные работы"))),
                   caption(QStringLiteral("Научные работы"))),
              {{QStringLiteral("DocType"), QStringLiteral("S")}, {QStringLiteral("ParamText"), QStringLiteral("S")}}));
    form(QStringLiteral("mntOtherScience"), QStringLiteral("TPublicationLookForm"), QStringLiteral("W"), false, true);
    form(QStringLiteral("DissertationButton"), QStringLiteral("CreateDissertationsForm"), QStringLiteral("W"), false, true,
         with(table(QStringLiteral("dissertations"), QStringLiteral("dis_id")), access(G_S, QStringLiteral("Диссертационные работы"))));
    form(QStringLiteral("mntScienceJournal"), QStringLiteral("TScienceJournalLookForm"), QStringLiteral("W"), true, true,
         {{QStringLiteral("ParamText"), QStringLiteral("S")}});
    form(QStringLiteral("mntScienceReport"), QStringLiteral("TScienceReportLookForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("mPlanPLRIRR"), QStringLiteral("TxpPLRIRRLookForm"), QStringLiteral("W"), false, true,
         table(QStringLiteral("plrirr"), QStringLiteral("plrirr_id")));
    form(QStringLiteral("mPLRIRRTema"), QStringLiteral("TxpPLRIRRTemaLookForm"), QStringLiteral("W"), false, false,
         with(table(QStringLiteral("plrirr_tema"), QStringLiteral("plrirrt_id")), autoRefresh));
    form(QStringLiteral("mntSciencePlan"), QStringLiteral("TxpSciencePlanLookForm"), QStringLiteral("W"), true, false,
         with(with(table(QStringLiteral("science_plan"), QStringLiteral("id")), access(G_R, kItemCaption)),
              {{QStringLiteral("Caption"), kItemCaption},
               {QStringLiteral("SQL"), xp::mainsql::SciencePlanList},
               {QStringLiteral("HideCopy"), true}}));
    form(QStringLiteral("mntSciencePlanDiv"), QStringLiteral("TxpSciencePlanLookForm"), QStringLiteral("W"), true, false,
         with(table(QStringLiteral("science_plan"), QStringLiteral("id")),
              {{QStringLiteral("Caption"), kItemCaption}, {QStringLiteral("HideCopy"), true}}));

    // pMenu5
    m_commands.insert(QStringLiteral("AllSettingsButton"), [this] { OpenOptions(); });
    form(QStringLiteral("TermsListButton"), QStringLiteral("TxpTermsListLookForm"), QStringLiteral("W"), true, true,
         access(G_S, QStringLiteral("Список семестров")));
    form(QStringLiteral("EducationYearsButton"), QStringLiteral("TxpEducationYearsLookForm"), QStringLiteral("W"), true, true,
         access(G_S, QStringLiteral("Курсы")));
    form(QStringLiteral("UrokiButton"), QStringLiteral("CreatePeriodsLookForm"), QStringLiteral("W"), false, false,
         with(with(with(table(QStringLiteral("periods"), QStringLiteral("lid")), access(G_S, QStringLiteral("Учебный распорядок"))),
                   caption(QStringLiteral("Учебный распорядок"))),
              autoRefresh));
    form(QStringLiteral("ArmySpecButton"), QStringLiteral("TxpMilitaryProfessionLookForm"), QStringLiteral("W"), true, true,
         with(table(QStringLiteral("MilitaryProfession"), QStringLiteral("mpid")), access(G_S, QStringLiteral("Военные специальности"))));
    form(QStringLiteral("mntLoadStandards"), QStringLiteral("TxpLoadSetupForm"), QStringLiteral("M"), false, false);
    form(QStringLiteral("mntRatingSchemas"), QStringLiteral("CreateRatingSchemaLookForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("mntDisBlocks"), QStringLiteral("TxpDisciplineBlocksLookForm"), QStringLiteral("W"), false, true,
         access(G_S, QStringLiteral("Дисциплины. Блоки дисциплин.")));
    form(QStringLiteral("CicleCourseButton"), QStringLiteral("TxpDisciplineCyclesLookForm"), QStringLiteral("W"), false, true,
         access(G_S, QStringLiteral("Дисциплины. Циклы дисциплин.")));
    form(QStringLiteral("GroupCourseButton"), QStringLiteral("TxpDisciplineGroupsLookForm"), QStringLiteral("W"), false, true,
         access(G_S, QStringLiteral("Дисциплины. Группы дисциплин.")));
    form(QStringLiteral("mntMetaCourses"), QStringLiteral("CreateDisciplinesSimpleLookForm"), QStringLiteral("W"), true, true,
         with(table(QStringLiteral("meta_course"), QStringLiteral("id")), access(G_S, QStringLiteral("Дисциплины. Дисциплины"))));
    form(QStringLiteral("CoursesButton"), QStringLiteral("CreateDisciplinesLookForm"), QStringLiteral("W"), true, true,
         with(with(table(QStringLiteral("courses"), QStringLiteral("cid")), caption(QStringLiteral("Дисциплины РПД"))),
              access(G_S, QStringLiteral("Дисциплины. Дисциплины РПД."))));
    form(QStringLiteral("QuestionListMenu"), QStringLiteral("CreateQuestionLookForm"), QStringLiteral("W"), true, true,
         with(with(table(QStringLiteral("enroll_questions"), QStringLiteral("id")), caption(QStringLiteral("Вопросы для тестирования"))),
              access(G_S, QStringLiteral("Тестовые вопросы и задания"))));
    form(QStringLiteral("mAbsentType"), QStringLiteral("TxpAbsentTypeLookForm"), QStringLiteral("W"), false, true);
    call(QStringLiteral("CompetenceCategory"), &TApplicationMainForm::CompetenceCategoryClick);
    form(QStringLiteral("ProgramPassportMnt"), QStringLiteral("TCompetenceLayoutLookForm"), QStringLiteral("W"), false, false,
         with(with(with(caption(kItemCaption), access(G_S, kItemCaption)), table(QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"))),
              {{QStringLiteral("FillStudyYears"), true}}));
    form(QStringLiteral("btGIACommissions"), QStringLiteral("TGIACommissionLookForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("mntEducationalWorkKindSort"), QStringLiteral("TxpMetWorkKindsSortForm"), QStringLiteral("M"), false, false);
    form(QStringLiteral("mUMBStruct"), QStringLiteral("TxpTrainingFacilitesBaseAndTypesForm"), QStringLiteral("W"), false, false,
         {{QStringLiteral("LoadTree"), true}});
    call(QStringLiteral("dxBarButton76"), &TApplicationMainForm::btnPrivateAccountClick);
    form(QStringLiteral("IntegrationExcangeButton"), QStringLiteral("TxpIntegrationExchangeForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("dxBarButton75"), QStringLiteral("TxpIntegrationExchangeForm"), QStringLiteral("W"), false, false, caption(kItemCaption));
    form(QStringLiteral("dxBarButton1"), QStringLiteral("TxpIntegrationExchangeForm"), QStringLiteral("W"), false, false, caption(kItemCaption));
    form(QStringLiteral("mntInitialImport"), QStringLiteral("TInitialImportForm"), QStringLiteral("M"), false, false);
    form(QStringLiteral("dxBarButtonImportCandidatesFromAccess"), QStringLiteral("TxpImportCandidatesFromAccessForm"), QStringLiteral("M"),
         false, false);
    form(QStringLiteral("mExportUMB"), QStringLiteral("TxpUMBReportForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("LocalSettingsButton"), QStringLiteral("TxpLocalSettingsForm"), QStringLiteral("M"), false, false);
    form(QStringLiteral("LogSettingsButton"), QStringLiteral("TxpLogSettingForm"), QStringLiteral("W"), true, false);
    call(QStringLiteral("DBTablesMenuButton"), &TApplicationMainForm::DBTablesMenuButtonClick);
    form(QStringLiteral("KoefAchievButton"), QStringLiteral("TxpKoefAchievementForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("RolesButton"), QStringLiteral("TxpRolesForm"), QStringLiteral("W"), true, true);
    call(QStringLiteral("AccessMenuButton"), &TApplicationMainForm::AccessMenuButtonClick);
    form(QStringLiteral("LoginRegisterMenuButton"), QStringLiteral("TxpLoginRegisterForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("mntBlockedLogins"), QStringLiteral("TxpBlockedLoginsForm"), QStringLiteral("W"), false, false);
    form(QStringLiteral("mntFilesLog"), QStringLiteral("TxpFilesLoadLookForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("mntSecurityLog"), QStringLiteral("TSecurityLogLookForm"), QStringLiteral("W"), false, true,
         {{QStringLiteral("SQL"), QString()}});
    form(QStringLiteral("mntUserAccessReport"), QStringLiteral("TxpPrintUserRegistryForm"), QStringLiteral("W"), false, false,
         {{QStringLiteral("HideEditButtons"), true}});
    form(QStringLiteral("LogBrowsingButton"), QStringLiteral("TxpLogViewForm"), QStringLiteral("W"), true, true);
    form(QStringLiteral("BackupButton"), QStringLiteral("TxpBackupForm"), QStringLiteral("W"), true, false);
    form(QStringLiteral("mntBenchmark"), QStringLiteral("TxpQOVASpeedForm"), QStringLiteral("M"), false, false);
    form(QStringLiteral("mntCheckersStaff"), QStringLiteral("TxpCheckStaff"), QStringLiteral("N"), false, false);
    form(QStringLiteral("mntFilesInTemaPlan"), QStringLiteral("TCheckTemaPlanForm"), QStringLiteral("M"), false, false);
    form(QStringLiteral("RFIDStudentsMenuButton"), QStringLiteral("TxpRFIDStudentsForm"), QStringLiteral("W"), true, false);
    call(QStringLiteral("mntInfoHistory"), &TApplicationMainForm::mntInfoHistoryClick);
    call(QStringLiteral("mntInfoArticle"), &TApplicationMainForm::mntInfoArticleClick);
    call(QStringLiteral("InternetButton"), &TApplicationMainForm::InternetButtonClick);
    call(QStringLiteral("ChangeUser"), &TApplicationMainForm::ChangeUserClick);
    call(QStringLiteral("ChangePassword"), &TApplicationMainForm::ChangePasswordClick);
    form(QStringLiteral("ClientConnectionsButton"), QStringLiteral("TxpClientConnectionsForm"), QStringLiteral("M"), false, false);
    call(QStringLiteral("ExitMenuButton"), &TApplicationMainForm::ExitMenuButtonClick);

    // pMenu6
    call(QStringLiteral("HelpButton"), &TApplicationMainForm::HelpButtonClick);
    call(QStringLiteral("WhatsNewButton"), &TApplicationMainForm::WhatsNewButtonClick);
    form(QStringLiteral("AboutButton"), QStringLiteral("TxpAboutForm"), QStringLiteral("M"), false, false);
    form(QStringLiteral("mntDemoFill"), QStringLiteral("TDemoBaseFillForm"), QStringLiteral("M"), false, false);

    // The generic lists.
    for (const xp::TReferenceList &list : xp::referenceLists())
        for (const QString &item : list.Items)
            m_commands.insert(item, [this, item] { openList(item); });
}
