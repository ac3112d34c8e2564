#include "LessonPlanLookFormUnit.h"
#include "WindowRun.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "xpGridEhDataSourseUnit.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace {

TcxComboBox *lessonPlanCombo(QHBoxLayout *Row, const char *Name, const QString &Caption)
{
    QWidget *parent = Row->parentWidget();
    Row->addWidget(new QLabel(Caption, parent));
    auto *c = new TcxComboBox(parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setMinimumWidth(140);
    Row->addWidget(c);
    return c;
}

TAdvGlowButton *lessonPlanButton(QHBoxLayout *Row, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Row->parentWidget());
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    Row->addWidget(b);
    return b;
}

const char16_t *const LessonPlanFullLevel = u"Полный";
const char16_t *const LessonPlanReadLevel = u"Чтение";

} // namespace

TLessonPlanLookForm::TLessonPlanLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("LessonPlanLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *column = new QVBoxLayout(top);
    auto *row1 = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    column->addLayout(row1);
    column->addLayout(row2);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    // The rows' parent is the panel.
    auto *r1 = new QWidget(top), *r2 = new QWidget(top);
    auto *l1 = new QHBoxLayout(r1), *l2 = new QHBoxLayout(r2);
    row1->addWidget(r1);
    row2->addWidget(r2);
    cbYear = lessonPlanCombo(l1, "cbYear", QStringLiteral("Учебный год"));
    cbFaculty = lessonPlanCombo(l1, "cbFaculty", QStringLiteral("Факультет"));
    cbCurriculum = lessonPlanCombo(l1, "cbCurriculum", QStringLiteral("Учебный план"));
    cbKurs = lessonPlanCombo(l1, "cbKurs", QStringLiteral("Курс"));
    cbSemester = lessonPlanCombo(l1, "cbSemester", QStringLiteral("Семестр"));
    l1->addStretch(1);
    cbMetaCourse = lessonPlanCombo(l2, "cbMetaCourse", QStringLiteral("Дисциплина"));
    cbCourse = lessonPlanCombo(l2, "cbCourse", QStringLiteral("Дисциплина РПД"));
    RefreshButton = lessonPlanButton(l2, "RefreshButton", QStringLiteral("Обновить"));
    btnBrowseTemList = lessonPlanButton(l2, "btnBrowseTemList", QStringLiteral("Просмотреть список тем"));
    lblHourseTotal = new QLabel(QStringLiteral("Итого часов:"), r2);
    lblHourseTotalValue = new QLabel(r2);
    lblHourseTotalValue->setObjectName(QStringLiteral("lblHourseTotalValue"));
    l2->addWidget(lblHourseTotal);
    l2->addWidget(lblHourseTotalValue);
    l2->addStretch(1);
    auto guard = [this](QObject *, const char *label, void (TLessonPlanLookForm::*handler)()) {
        return [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); };
    };
    connect(RefreshButton, &QAbstractButton::clicked, this, guard(RefreshButton, "RefreshButtonClick", &TLessonPlanLookForm::RefreshButtonClick));
    connect(btnBrowseTemList, &QAbstractButton::clicked, this,
            guard(btnBrowseTemList, "btnBrowseTemListClick", &TLessonPlanLookForm::btnBrowseTemListClick));
    struct Link
    {
        TcxComboBox *box;
        const char *label;
        void (TLessonPlanLookForm::*handler)();
    };
    for (const Link &l : {Link{cbYear, "cbYearPropertiesChange", &TLessonPlanLookForm::cbYearChange},
                          Link{cbFaculty, "cbFacultyPropertiesChange", &TLessonPlanLookForm::cbYearChange},
                          Link{cbCurriculum, "cbCurriculumPropertiesChange", &TLessonPlanLookForm::cbCurriculumChange},
                          Link{cbKurs, "cbKursPropertiesChange", &TLessonPlanLookForm::cbKursChange},
                          Link{cbSemester, "cbSemesterPropertiesChange", &TLessonPlanLookForm::cbSemesterChange},
                          Link{cbMetaCourse, "cbMetaCoursePropertiesChange", &TLessonPlanLookForm::cbMetaCourseChange},
                          Link{cbCourse, "cbCoursePropertiesChange", &TLessonPlanLookForm::cbCourseChange}}) {
        TcxComboBox *box = l.box;
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, l] {
            if (FiltersReady && !box->EventsLocked())
                Guard(QString::fromLatin1(l.label), [this, l] { (this->*l.handler)(); });
        });
    }
    FinishLookCreate();
}

QString TLessonPlanLookForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TLessonPlanLookForm::GetAccessSection() const
{
    return QStringLiteral("План проведения занятий");
}

void TLessonPlanLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    setWindowTitle(QStringLiteral("Планы проведения занятий"));
    AccessGroup = QStringLiteral("Режимы");
    AccessObject = QStringLiteral("План проведения занятий");
    SetTableName(QStringLiteral("course_tema_plan"));
    SetKeyField(QStringLiteral("planid"));
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CloneButton}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
}

qint64 TLessonPlanLookForm::key(const TcxComboBox *Combo) const
{
    return GetSelectedKey(Combo, 0);
}

bool TLessonPlanLookForm::restricted() const
{
    return AdminLevel != QString::fromUtf16(LessonPlanFullLevel) && AdminLevel != QString::fromUtf16(LessonPlanReadLevel);
}

void TLessonPlanLookForm::FormShow()
{
    TxpLookForm::FormShow();
    AdminLevel = GetAccess(QStringLiteral("Режимы"), QStringLiteral("План проведения занятий. Администратор"));
    Level = GetAccess(QStringLiteral("Режимы"), QStringLiteral("План проведения занятий"));
    BuildRestriction();
    TxpDataModule &dm = dataModule();
    dm.FillComboFromSQL(cbYear, QStringLiteral("SELECT xp_key, name from school_year where main is null order by begdate desc"),
                        false, false);
    cbYear->setCurrentIndex(-1);
    FillDivisionsComboBox(cbFaculty, QStringLiteral("faculty"), QStringLiteral("faculty"), QString(), 0, true,
                          !xpApp().ShowHidenDivisions);
    FillCurricula();
    FillCourseYears();
    FillSemesters();
    FillMetaCourses();
    FillCourses();
    FiltersReady = true;
}

void TLessonPlanLookForm::BuildRestriction()
{
    CourseRestriction.clear();
    if (!restricted())
        return;
    const qint32 mid = qint32(xpApp().GetUserInfo()->Mid);
    const qint64 year = key(cbYear);
    const QString yearSql = year > 0 ? QString::number(year) : QStringLiteral("xp_fget_cur_school_year(now())");
    CourseRestriction = xp::format(QStringLiteral(
        "SELECT c2c.cid FROM course2cathedra c2c JOIN cathedra_personnel cp ON cp.cid = c2c.cathedraid WHERE cp.mid = %0:d "
        "UNION SELECT t.cid FROM teachers t WHERE t.mid = %0:d "
        "UNION SELECT s.cid FROM qdm_schedule s JOIN vw_schedule v ON v.sheid = s.sheid "
        "WHERE %0:d = ANY(s.teacher_mid) AND v.school_year = %1:s"), {mid, yearSql});
}

QString TLessonPlanLookForm::curriculumPersonnelCondition() const
{
    const qint32 mid = qint32(xpApp().GetUserInfo()->Mid);
    return xp::format(QStringLiteral(
        "(EXISTS (SELECT 1 FROM cathedra_personnel cp WHERE cp.cid = g.idcathedra AND cp.mid = %0:d) OR EXISTS (SELECT 1 "
        "FROM faculty_personnel fp WHERE fp.facultyid = coalesce(g.idfaculty, gc.faculty) AND fp.mid = %0:d))"), {mid});
}

void TLessonPlanLookForm::FillCurricula()
{
    const QString condition = restricted() ? curriculumPersonnelCondition() : QStringLiteral("true");
    const QString sql = xp::format(QStringLiteral(
        "SELECT DISTINCT cu.idcurriculum, cu.cname FROM curriculum cu JOIN studyyears2curriculum s2 ON s2.idcurriculum = "
        "cu.idcurriculum JOIN groupname g ON g.syid = s2.syid JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %0:d "
        "LEFT JOIN cathedras gc ON gc.idcathedra = g.idcathedra WHERE (%1:d = 0 OR coalesce(g.idfaculty, gc.faculty) = %1:d) "
        "AND %2:s ORDER BY cu.cname"), {key(cbYear), key(cbFaculty), condition});
    cbCurriculum->clear();
    dataModule().FillComboFromSQL(cbCurriculum, sql, true, false);
    cbCurriculum->setCurrentIndex(0);
}

void TLessonPlanLookForm::FillCourseYears()
{
    const bool open = AdminLevel == QString::fromUtf16(LessonPlanFullLevel) || xpApp().SecurityAdmin || xpApp().AdminGroup;
    const QString condition = open ? QStringLiteral("true") : curriculumPersonnelCondition();
    const QString sql = xp::format(QStringLiteral(
        "SELECT DISTINCT ey.eyid, ey.number FROM study_by_terms sbt JOIN educationyears ey ON ey.eyid = sbt.eyid "
        "JOIN curriculum_detail cd ON cd.id_curr_detail = sbt.id_curr_detail JOIN studyyears2curriculum s2 ON s2.idcurriculum = "
        "cd.idcurriculum JOIN groupname g ON g.syid = s2.syid JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %0:d "
        "AND gh.year = ey.number LEFT JOIN cathedras gc ON gc.idcathedra = g.idcathedra WHERE sbt.cathedra IS NULL "
        "AND coalesce(sbt.trim_time, 0) > 0 AND (%1:d = 0 OR coalesce(g.idfaculty, gc.faculty) = %1:d) "
        "AND (%2:d = 0 OR cd.idcurriculum = %2:d) AND %3:s ORDER BY ey.number"),
        {key(cbYear), key(cbFaculty), key(cbCurriculum), condition});
    cbKurs->clear();
    dataModule().FillComboFromSQL(cbKurs, sql, true, false);
    cbKurs->setCurrentIndex(0);
}

void TLessonPlanLookForm::FillSemesters()
{
    const qint64 kurs = key(cbKurs);
    cbSemester->clear();
    dataModule().FillComboFromSQL(
        cbSemester,
        xp::format(QStringLiteral("SELECT tlid, \"number\" FROM termslist WHERE (%0:d = 0 OR eyid = %0:d) ORDER BY sorting"), {kurs}),
        true, false);
    cbSemester->setCurrentIndex(0);
}

QString TLessonPlanLookForm::coursesSql(bool WithMetaCourse) const
{
    return xp::format(QStringLiteral(
        "SELECT c.cid, c.title, c.course_index, c.meta_course FROM courses c JOIN curriculum_detail cd ON cd.cid = c.cid "
        "JOIN curriculum cu ON cu.idcurriculum = cd.idcurriculum JOIN qualif_demands qd ON qd.q_demand_id = cu.q_demand_id "
        "WHERE (%0:d = 0 OR cu.idcurriculum = %0:d) AND (%1:d = 0 OR c.meta_course = %1:d) AND %2:s "
        "AND (c.cid IN (SELECT cid FROM q_demand_disciplines WHERE q_demand_id = qd.q_demand_id) "
        "OR c.cid IN (SELECT cid FROM q_demand_ovp WHERE q_demand_id = qd.q_demand_id) "
        "OR c.cid IN (SELECT cid FROM q_demand_practice WHERE q_demand_id = qd.q_demand_id) "
        "OR c.cid IN (SELECT cid FROM q_demand_req WHERE q_demand_id = qd.q_demand_id) "
        "OR c.cid IN (SELECT cid FROM q_demand_tsu WHERE q_demand_id = qd.q_demand_id))"),
        {key(cbCurriculum), WithMetaCourse ? key(cbMetaCourse) : qint64(0),
         CourseRestriction.isEmpty() ? QStringLiteral("true") : QStringLiteral("c.cid IN (%1)").arg(CourseRestriction)});
}

void TLessonPlanLookForm::FillMetaCourses()
{
    cbMetaCourse->SetEventsLocked(true, false);
    cbMetaCourse->clear();
    dataModule().FillComboFromSQL(
        cbMetaCourse,
        QStringLiteral("SELECT m.id, left(concat_ws(' ', m.code, m.name), 254) FROM meta_course m WHERE m.id IN "
                       "(SELECT d.meta_course FROM (%1) d) ORDER BY 2").arg(coursesSql(false)),
        true, false);
    cbMetaCourse->setCurrentIndex(0);
    cbMetaCourse->SetEventsLocked(false, false);
}

void TLessonPlanLookForm::FillCourses()
{
    cbCourse->SetEventsLocked(true, false);
    cbCourse->clear();
    dataModule().FillComboFromSQL(
        cbCourse,
        QStringLiteral("SELECT DISTINCT d.cid, d.title || coalesce(' (' || nullif(d.course_index, '') || ')', '') AS text "
                       "FROM (%1) d ORDER BY text").arg(coursesSql(true)),
        true, false);
    cbCourse->setCurrentIndex(0);
    cbCourse->SetEventsLocked(false, false);
}

void TLessonPlanLookForm::cbYearChange()
{
    BuildRestriction();
    FillCurricula();
    FillMetaCourses();
    FillCourses();
}

void TLessonPlanLookForm::cbCurriculumChange()
{
    FillCourseYears();
    cbKurs->SetEventsLocked(true, false);
    cbKurs->setCurrentIndex(0);
    cbKurs->SetEventsLocked(false, false);
    FillSemesters();
    FillMetaCourses();
    FillCourses();
}

void TLessonPlanLookForm::cbKursChange()
{
    FillSemesters();
}

void TLessonPlanLookForm::cbSemesterChange()
{
    FillMetaCourses();
    FillCourses();
}

void TLessonPlanLookForm::cbMetaCourseChange()
{
    FillCourses();
}

void TLessonPlanLookForm::cbCourseChange()
{
    const qint64 course = key(cbCourse);
    if (course == 0)
        return;
    QVariant meta;
    dataModule().GetValueFromSQL(meta, xp::format(QStringLiteral("SELECT meta_course FROM courses WHERE cid = %d"), {course}));
    const qint64 m = VarToIntDef(meta, 0);
    if (m > 0) {
        cbMetaCourse->SetEventsLocked(true, false);
        SelectComboByKey(cbMetaCourse, m);
        cbMetaCourse->SetEventsLocked(false, false);
    } else {
        cbMetaCourse->setCurrentIndex(0);
    }
}

void TLessonPlanLookForm::UpdateButtons()
{
    // A list to look at: nothing to add, edit, copy or delete.
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, CloneButton})
        b->setEnabled(false);
}

void TLessonPlanLookForm::GetSQL(QString &SQL)
{
    // The lessons of the row's plan in its semester.
    const QString lessons = QStringLiteral(
        "course_tema_detail d JOIN curriculum_course_details x ON x.id_curriculum_course_details = d.id_curriculum_course_details "
        "AND x.tlid = sbt.tlid LEFT JOIN eventtools et ON et.typeid = d.eventtool WHERE d.course_tema_plan = p.id");
    // Every lesson of the kind has timetable lessons, all with teachers.
    auto taught = [&lessons](const QString &Kind) {
        return QStringLiteral(
                   "CASE WHEN EXISTS (SELECT 1 FROM %1 AND %2) AND NOT EXISTS (SELECT 1 FROM %1 AND %2 AND NOT EXISTS "
                   "(SELECT 1 FROM qdm_schedule s WHERE s.course_tema_detail_id = d.id)) AND NOT EXISTS (SELECT 1 FROM %1 AND %2 "
                   "AND EXISTS (SELECT 1 FROM qdm_schedule s WHERE s.course_tema_detail_id = d.id AND (coalesce(cardinality("
                   "s.teacher_mid), 0) = 0 OR s.teacher_mid = '{0}'::integer[]))) THEN 'Назначен' ELSE 'Нет' END")
            .arg(lessons, Kind);
    };
    SQL = xp::format(QStringLiteral(
        "SELECT p.id AS planid, sbt.tlid AS \"_tlid\", "
        "(SELECT sum(d.hours) FROM %0:s) AS \"_hours\", "
        "concat_ws(' ', c.title, nullif(c.course_index, '')) AS \"Дисциплина\", "
        // A programme shared by several curricula: one row, its curricula named together.
        "string_agg(DISTINCT cu.cname, ', ' ORDER BY cu.cname) AS \"Уч. план\", p.name AS \"Тем. план\", "
        "ey.number AS \"Курс\", tl.\"number\" AS \"Семестр\", (SELECT sum(d.hours) FROM %0:s) AS \"Всего часов\", "
        "CASE WHEN EXISTS (SELECT 1 FROM %0:s AND coalesce(x.oid, 0) > 0 AND coalesce(d.status, 0) = 0) THEN 'Новый' "
        "ELSE 'Утвержден' END AS \"Статус\", %1:s AS \"Лектор\", %2:s AS \"Др. виды занятий\" "
        "FROM course_tema_plan p JOIN curriculum_course cc ON cc.id_curriculum_course = p.id_curriculum_course "
        "JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) "
        "JOIN curriculum cu ON cu.idcurriculum = cd.idcurriculum JOIN qualif_demands qd ON qd.q_demand_id = cu.q_demand_id "
        "JOIN courses c ON c.cid = cd.cid "
        "JOIN study_by_terms sbt ON sbt.id_curr_detail = cd.id_curr_detail AND sbt.tt_type = 't' AND sbt.trim_time > 0 "
        "JOIN educationyears ey ON ey.eyid = sbt.eyid JOIN termslist tl ON tl.tlid = sbt.tlid "
        "WHERE coalesce(p.status, 0) = 0 "
        "AND EXISTS (SELECT 1 FROM curriculum_course_details r WHERE r.id_curriculum_course = cc.id_curriculum_course "
        "AND r.tlid = sbt.tlid) "
        "AND EXISTS (SELECT 1 FROM groupname g JOIN studyyears2curriculum s2 ON s2.syid = g.syid AND s2.idcurriculum = "
        "cu.idcurriculum JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %3:d AND gh.year = ey.number "
        "LEFT JOIN cathedras gc ON gc.idcathedra = g.idcathedra WHERE g.f_militaryprofession = qd.mpid "
        "AND (%4:d = 0 OR coalesce(g.idfaculty, gc.faculty) = %4:d)) "
        "AND (%5:d = 0 OR cu.idcurriculum = %5:d) AND (%6:d = 0 OR ey.eyid = %6:d) AND (%7:d = 0 OR tl.tlid = %7:d) "
        "AND (%8:d = 0 OR c.cid = %8:d) AND (%9:d = 0 OR c.meta_course = %9:d) AND %10:s "
        "GROUP BY p.id, p.name, sbt.tlid, tl.\"number\", ey.number, c.title, c.course_index "
        "ORDER BY \"Уч. план\", \"Курс\", \"Семестр\", \"Дисциплина\""),
        {lessons, taught(QStringLiteral("et.typename = 'Лекция'")),
         taught(QStringLiteral("coalesce(et.typename, '') <> 'Лекция'")), key(cbYear), key(cbFaculty), key(cbCurriculum),
         key(cbKurs), key(cbSemester), key(cbCourse), key(cbMetaCourse),
         CourseRestriction.isEmpty() ? QStringLiteral("true") : QStringLiteral("c.cid IN (%1)").arg(CourseRestriction)});
}

void TLessonPlanLookForm::Refresh()
{
    BuildRestriction();
    TxpLookForm::Refresh();
    QString sql;
    GetSQL(sql);
    QString total;
    dataModule().GetStringFromSQL(total, QStringLiteral("SELECT sum(t.\"_hours\") FROM (%1) t").arg(sql));
    lblHourseTotalValue->setText(total);
}

void TLessonPlanLookForm::RefreshButtonClick()
{
    Refresh();
}

QString TLessonPlanLookForm::TemListSQL(qint32 Plan, qint32 Term)
{
    return xp::format(QStringLiteral(
        "SELECT d.id, d.num AS \"№\", coalesce(et.alias, CASE d.lesson_type WHEN 1 THEN 'Лек.' WHEN 2 THEN 'Сем.' "
        "WHEN 3 THEN 'Лаб.Раб.' WHEN 4 THEN 'Прак.' WHEN 5 THEN 'Гр.Уп.' WHEN 6 THEN 'Гр.Зан.' WHEN 7 THEN 'Так.Уп.' "
        "WHEN 8 THEN 'Воен.Иг.' WHEN 9 THEN 'Курс.Р' WHEN 10 THEN 'Инд.З' WHEN 11 THEN 'Контр.Р' END) AS \"Вид занятия\", "
        "o.title_index AS \"№ темы\", d.tema AS \"Тема занятия\", "
        "(SELECT string_agg(DISTINCT xp_f_get_mid_fio(u.mid, 0), ', ') FROM qdm_schedule s CROSS JOIN LATERAL "
        "unnest(s.teacher_mid) u(mid) WHERE s.course_tema_detail_id = d.id AND coalesce(u.mid, 0) > 0) AS \"Преподаватель\", "
        "CASE WHEN d.status = 1 THEN 'Утверждено' ELSE 'Новый' END AS \"Статус\" "
        "FROM course_tema_detail d JOIN curriculum_course_details x ON x.id_curriculum_course_details = "
        "d.id_curriculum_course_details LEFT JOIN eventtools et ON et.typeid = d.eventtool LEFT JOIN organizations o "
        "ON o.oid = x.oid WHERE d.course_tema_plan = %d AND x.tlid = %d ORDER BY d.num"), {Plan, Term});
}

void TLessonPlanLookForm::btnBrowseTemListClick()
{
    TxpGridEhDataSourse *source = DataSource();
    if (!source || source->SelectedCount() == 0)
        return;
    const qint32 plan = qint32(source->CurrentID());
    if (plan <= 0)
        return;
    QString term;
    source->SelectedValue(-1, QStringLiteral("_tlid"), term);
    QPointer<TxpLookForm> list = CreateLookForm(QStringLiteral("course_tema_detail"), QStringLiteral("id"), this, QString());
    list->SetSQL(TemListSQL(plan, term.toInt()));
    list->SetParamText(QStringLiteral("readonly"));
    list->setWindowTitle(QStringLiteral("Темы занятий"));
    for (TAdvGlowButton *b : {list->AddButton, list->CloneButton, list->DeleteButton})
        b->setVisible(false);
    list->show();
    list->Refresh();
    xp::runWhileShown(list);
    delete list.data();
}
