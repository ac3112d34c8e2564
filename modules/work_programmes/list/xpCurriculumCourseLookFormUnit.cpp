/*
 * Builds a lookup window that lists the work programmes of disciplines, practices or modules and
 * creates missing ones. The radio buttons pick the kind, and the value from Kind() decides which
 * table, key and SQL are used throughout. The filters cascade: year, level and kind rebuild the
 * curriculum list, the chosen curriculum rebuilds the course and meta course lists, and GetSQL
 * reads the combos when the grid is loaded. Combos are refilled with their events locked so that
 * the handlers do not set each other off. The filter handlers leave the grid alone; Refresh is
 * called here after a change of kind, by the refresh button and after filling. Editing a
 * discipline programme first passes a version check that may upgrade it.
 */
#include "xpCurriculumCourseLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "curricula/CurriculumFormat.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// These texts are the keys passed to GetAccess, so they are data and not just captions: changing a
// letter asks about a different access object.
const char *const ListAccessGroup = "Справочники";
const char *const ListSection = "Рабочие программы дисциплин (модулей)";
const char *const ListAdmin = "Рабочие программы дисциплин (модулей). Администратор";
const char *const ListFill = "Рабочие программы дисциплин (модулей). Сформировать";
// Serves both as the empty text of the level combo and as the value FillCourses compares with
// DisplayText to tell that no level was picked. Both uses must keep the same text.
const char *const AllText = "Все";

// A discipline belongs to the qualification demand of the curriculum.
const char *const ListDemandCourses =
    "(c.cid IN (SELECT cid FROM q_demand_disciplines WHERE q_demand_id = cur.q_demand_id) "
    "OR c.cid IN (SELECT cid FROM q_demand_ovp WHERE q_demand_id = cur.q_demand_id) "
    "OR c.cid IN (SELECT cid FROM q_demand_practice WHERE q_demand_id = cur.q_demand_id) "
    "OR c.cid IN (SELECT cid FROM q_demand_req WHERE q_demand_id = cur.q_demand_id) "
    "OR c.cid IN (SELECT cid FROM q_demand_tsu WHERE q_demand_id = cur.q_demand_id))";
// A correlated subquery that expects the outer query to call courses "c". The main cathedra comes
// first because of is_main DESC, and the full name stands in when the short one is null or empty.
const char *const ListCathedras =
    "(SELECT string_agg(coalesce(nullif(ct.\"ShortName\", ''), ct.cathedra), ', ' ORDER BY c2c.is_main DESC, ct.cathedra) \r\n"
    "  FROM course2cathedra c2c JOIN cathedras ct ON ct.idcathedra = c2c.cathedraid WHERE c2c.cid = c.cid)";
// The %s takes the alias of the programme table, "cc" for disciplines and "p" for practices and
// modules. A status outside 1 to 3 has no branch and shows as NULL. Status 3 is the one hidden
// unless archived records are included.
const char *const ListStatus =
    "CASE %s.status WHEN 1 THEN 'проект' WHEN 2 THEN 'утвержденная' WHEN 3 THEN 'архив' END";
// Refers to cc.id_curriculum_course from the outer query, so it fits only a query that names
// curriculum_course "cc".
const char *const ListFiles =
    "EXISTS (SELECT 1 FROM curriculum_course_details f WHERE f.id_curriculum_course = cc.id_curriculum_course AND f.files)";
// A programme matches its main curriculum detail or a detail in the id_curr_details array; AND
// binds tighter than OR, so the null test guards just the array part. A programme with main detail
// 10 and array {11,12} therefore yields three rows, one per curriculum detail, which GetSQL either
// groups or narrows to one curriculum. The level tables are left joined, but a later condition on
// l.ideducationlevel still drops rows that have no level.
const char *const ListCourseJoins =
    "FROM curriculum_course cc \r\n"
    "JOIN curriculum_detail cd ON cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and "
    "cd.id_curr_detail=any(cc.id_curr_details) \r\n"
    "JOIN curriculum cur ON cur.idcurriculum = cd.idcurriculum \r\n"
    "JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id \r\n"
    "JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
    "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
    "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
    "LEFT JOIN education_levels l ON l.ideducationlevel = ps.education_level \r\n"
    "LEFT JOIN courses c ON c.cid = cd.cid \r\n";
// The curriculum's hours not yet given to themes.
const char *const ListUnassigned =
    "coalesce(cd.with_lecturer,0) - CASE WHEN ed.\"Gen_GOS\" < '3++' THEN coalesce(cd.test,0) ELSE 0 END \r\n"
    "  + CASE WHEN ed.\"Gen_GOS\" = '3++' THEN coalesce(cd.interm_test,0) ELSE 0 END \r\n"
    "  - coalesce((SELECT sum(coalesce(d.interm_test,0)) FROM curriculum_course_details d "
    "WHERE d.id_curriculum_course = cc.id_curriculum_course),0) \r\n"
    "  - coalesce((SELECT sum(coalesce(h.hours,0)) FROM curriculum_course_details d JOIN curriculum_course_detail_hours h "
    "ON h.id_curriculum_course_details = d.id_curriculum_course_details WHERE d.id_curriculum_course = cc.id_curriculum_course "
    "AND d.oid > 0), \r\n"
    "    (SELECT sum(coalesce(d.lecturing,0) + coalesce(d.seminar,0) + coalesce(d.laboratory_works,0) + "
    "coalesce(d.practical_training,0) + coalesce(d.group_exercises,0) + coalesce(d.group_classes,0) + "
    "coalesce(d.tactical_exercises,0) + coalesce(d.war_games,0) + coalesce(d.course_work,0) + coalesce(d.control_work,0)) "
    "FROM curriculum_course_details d WHERE d.id_curriculum_course = cc.id_curriculum_course), 0)";

// Returns the access level as text. Callers compare it with "Нет" or "Полный", so the spelling of
// those words matters.
QString listAccess(const char *Object)
{
    return GetAccess(QString::fromUtf8(ListAccessGroup), QString::fromUtf8(Object));
}

} // namespace

// The base is built in deferred mode: the constructor adds its widgets, connects them and sets the
// table, key and access names, and then calls FinishLookCreate. No data is read for the filters
// here; FormShow does that.
TxpCurriculumCourseLookForm::TxpCurriculumCourseLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpCurriculumCourseLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *rows = new QVBoxLayout(top);
    rows->setContentsMargins(4, 4, 4, 4);
    auto *row1 = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    rows->addLayout(row1);
    rows->addLayout(row2);
    // Returns the label so that a caller can keep it, as is done for MilitaryProfession; the
    // others are left to their parent widget.
    const auto label = [&](QHBoxLayout *Row, const QString &Text) {
        auto *l = new QLabel(Text, top);
        Row->addWidget(l);
        return l;
    };
    // The drop-down list style limits the user to listed rows, which lets the filters work with
    // row keys rather than typed text.
    const auto combo = [&](QHBoxLayout *Row, const char *Name, int Width) {
        auto *c = new TcxComboBox(top);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->setMinimumWidth(Width);
        Row->addWidget(c);
        return c;
    };
    label(row1, QStringLiteral("Год набора"));
    cbStudyYears = combo(row1, "cbStudyYears", 120);
    label(row1, QStringLiteral("Уровень"));
    cbEducationLevel = new TcxCheckComboBox(top);
    cbEducationLevel->setObjectName(QStringLiteral("cbEducationLevel"));
    cbEducationLevel->SetEmptyText(QString::fromUtf8(AllText));
    row1->addWidget(cbEducationLevel);
    label(row1, QStringLiteral("Учебный план"));
    cbCurriculum = combo(row1, "cbCurriculum", 280);
    // Starts empty and takes its text from ShowMilitaryProfession when the curriculum changes.
    MilitaryProfession = label(row1, QString());
    MilitaryProfession->setObjectName(QStringLiteral("MilitaryProfession"));
    row1->addStretch(1);
    label(row2, QStringLiteral("Рабочая программа"));
    rbCourse = new QRadioButton(QStringLiteral("дисциплины"), top);
    rbCourse->setObjectName(QStringLiteral("rbCourse"));
    rbPractice = new QRadioButton(QStringLiteral("практики"), top);
    rbPractice->setObjectName(QStringLiteral("rbPractice"));
    rbModule = new QRadioButton(QStringLiteral("модули"), top);
    rbModule->setObjectName(QStringLiteral("rbModule"));
    // Checked before the toggled signals are connected below, so building the form does not run
    // rbPracticeClick and its queries. It also matches the discipline table and key set at the end
    // of the constructor.
    rbCourse->setChecked(true);
    for (QRadioButton *b : {rbCourse, rbPractice, rbModule})
        row2->addWidget(b);
    cbWithArchive = new QCheckBox(QStringLiteral("Вкл. архивные записи"), top);
    cbWithArchive->setObjectName(QStringLiteral("cbWithArchive"));
    row2->addWidget(cbWithArchive);
    CoursePanel = new QWidget(top);
    CoursePanel->setObjectName(QStringLiteral("CoursePanel"));
    auto *course = new QHBoxLayout(CoursePanel);
    course->setContentsMargins(0, 0, 0, 0);
    lblCourse = new QLabel(QStringLiteral("Дисциплина РПД"), CoursePanel);
    lblCourse->setObjectName(QStringLiteral("lblCourse"));
    course->addWidget(lblCourse);
    cbCourse = new TcxComboBox(CoursePanel);
    cbCourse->setObjectName(QStringLiteral("cbCourse"));
    cbCourse->setStyle(TComboBoxStyle::csDropDownList);
    cbCourse->setMinimumWidth(260);
    course->addWidget(cbCourse);
    lblMetaCourse = new QLabel(QStringLiteral("Дисциплина"), CoursePanel);
    lblMetaCourse->setObjectName(QStringLiteral("lblMetaCourse"));
    course->addWidget(lblMetaCourse);
    cbMetaCourse = new TcxComboBox(CoursePanel);
    cbMetaCourse->setObjectName(QStringLiteral("cbMetaCourse"));
    cbMetaCourse->setStyle(TComboBoxStyle::csDropDownList);
    cbMetaCourse->setMinimumWidth(220);
    course->addWidget(cbMetaCourse);
    row2->addWidget(CoursePanel);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    row2->addWidget(RefreshButton);
    row2->addStretch(1);
    // Position 0 puts the filter panel above whatever the base form has already laid out. A layout
    // of another type has no insertWidget of this kind, so the panel is appended there.
    if (auto *box = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        box->insertWidget(0, top);
    else if (ClientArea()->layout())
        ClientArea()->layout()->addWidget(top);

    FillButton = new TAdvGlowButton(BottomPanel);
    FillButton->setObjectName(QStringLiteral("FillButton"));
    FillButton->setCaption(QStringLiteral("Сформировать"));
    AddCurrButton = new TAdvGlowButton(BottomPanel);
    AddCurrButton->setObjectName(QStringLiteral("AddCurrButton"));
    AddCurrButton->setCaption(QStringLiteral("Выбрать доп. УП"));
    // Positions 0 and 1 put the two buttons ahead of those the base form placed in the bottom
    // panel.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(0, FillButton);
        bottom->insertWidget(1, AddCurrButton);
    }
    GridPopupMenu = new QMenu(this);
    GridPopupMenu->setObjectName(QStringLiteral("GridPopupMenu"));
    MenuItem1 = GridPopupMenu->addAction(QStringLiteral("Откат к предыдущей версии"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));

    // The handlers run through Guard, which is given the handler's name along with the code. A
    // change of year goes straight to FillCurricula, since the other lists hang on the curriculum.
    cbStudyYears->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbStudyYearsPropertiesEditValueChanged"), [this] { FillCurricula(); }); });
    cbCurriculum->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbCurriculumPropertiesEditValueChanged"), [this] { cbCurriculumPropertiesEditValueChanged(); });
    });
    cbCourse->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbCoursePropertiesEditValueChanged"), [this] { cbCoursePropertiesEditValueChanged(); });
    });
    cbMetaCourse->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cbMetaCoursePropertiesEditValueChanged"), [this] { cbMetaCoursePropertiesEditValueChanged(); });
    });
    // Switching kind toggles two buttons, one off and one on. Reacting only to the one going on
    // runs rbPracticeClick once per switch instead of twice.
    for (QRadioButton *b : {rbCourse, rbPractice, rbModule})
        connect(b, &QRadioButton::toggled, this, [this](bool On) {
            if (On)
                Guard(QStringLiteral("rbPracticeClick"), [this] { rbPracticeClick(); });
        });
    connect(RefreshButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(FillButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("FillButtonClick"), [this] { FillButtonClick(); }); });
    connect(AddCurrButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("AddCurrButtonClick"), [this] { AddCurrButtonClick(); }); });
    connect(MenuItem1, &QAction::triggered, this, [this] { Guard(QStringLiteral("MenuItem1Click"), [this] { MenuItem1Click(); }); });
    connect(GridPopupMenu, &QMenu::aboutToShow, this, [this] { Guard(QStringLiteral("GridPopupMenuPopup"), [this] { GridPopupMenuPopup(); }); });
    // The roll-back item joins the grid's own menu and is judged when it opens.
    if (DataSource()) {
        // The same action now sits in two menus, so both menus run GridPopupMenuPopup before they
        // open. Without the second connection the item in the grid's menu would keep its old
        // visibility and enabled state.
        DataSource()->AddPopupItem(MenuItem1);
        connect(DataSource()->PopupMenu(), &QMenu::aboutToShow, this,
                [this] { Guard(QStringLiteral("GridPopupMenuPopup"), [this] { GridPopupMenuPopup(); }); });
    }
    // Waits for the list to close instead of reacting to single ticks, so marking several levels
    // costs one refill of the curricula.
    cbEducationLevel->setOnCloseUp(
        [this](QObject *) { Guard(QStringLiteral("cbEducationLevelCloseUp"), [this] { cbEducationLevelCloseUp(); }); });

    // These defaults belong to the discipline kind, the one checked above. rbPracticeClick
    // replaces the table and key when the kind changes.
    SetTableName(QStringLiteral("curriculum_course"));
    SetKeyField(QStringLiteral("id_curriculum_course"));
    setWindowTitle(QStringLiteral("Рабочие программы  дисциплин (модулей)"));
    AccessGroup = QString::fromUtf8(ListAccessGroup);
    AccessObject = QString::fromUtf8(ListSection);
    // Comes last because the table, key, caption and access names have to be in place before the
    // base completes its creation.
    FinishLookCreate();
}

// Gives 0 when nothing is selected. The SQL relies on that: conditions of the form "x = key OR key
// = 0" then let all rows through, and tests such as "key > 0" read it as no choice.
qint64 TxpCurriculumCourseLookForm::key(const TcxComboBox *Combo) const
{
    return Combo->currentIndex() >= 0 ? GetSelectedKey(Combo, 0) : 0;
}

// Gives 0 for disciplines, 1 for practices and 2 for modules. The number also indexes the arrays
// in rbPracticeClick, so a new kind needs a new entry in each of them as well as a branch in the
// SQL builders.
int TxpCurriculumCourseLookForm::Kind() const
{
    return rbPractice->isChecked() ? 1 : rbModule->isChecked() ? 2 : 0;
}

// Returns a comma-separated list for an SQL IN clause. With nothing checked it names the three
// levels that FormShow loads, because an empty "IN ()" would be a syntax error.
QString TxpCurriculumCourseLookForm::LevelList() const
{
    const QString keys = CheckComboCheckedKeysText(cbEducationLevel);
    return keys.isEmpty() ? QStringLiteral("1,2,3") : keys;
}

// Administrator access is tested first, since it lifts the limit even for a user who also has
// ordinary access to the section. The condition returned for ordinary access starts with AND and
// refers to c.cid, so it must follow an existing WHERE in a query that names courses "c".
QString TxpCurriculumCourseLookForm::CathedraFilter()
{
    if (listAccess(ListAdmin) != QStringLiteral("Нет"))
        return QString();
    if (listAccess(ListSection) != QStringLiteral("Нет"))
        return QStringLiteral(" AND c.cid IN (") + GetUserCathedraCoursesFilter() + QStringLiteral(") ");
    return QString();
}

// The order matters: FillCurricula reads the selected year and the checked levels, so both lists
// are loaded before it. FillStudyYears keeps its events locked, and for that reason the curricula
// are filled by an explicit call at the end.
void TxpCurriculumCourseLookForm::FormShow()
{
    TxpLookForm::FormShow();
    FillStudyYears();
    UpdateFillButtons(0);
    if (listAccess(ListFill) != QStringLiteral("Полный"))
        FillButton->setEnabled(false);
    // Cleared first so that showing the form again does not add the levels a second time.
    cbEducationLevel->Clear();
    // The keys 1, 2 and 3 are compared with education_levels.ideducationlevel and are the same
    // three that LevelList falls back on.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT 1, 'ВО' UNION SELECT 2, 'СПО' UNION SELECT 3, 'ДПО' ORDER BY 1"));
    for (; !q->Eof(); q->Next())
        cbEducationLevel->AddItem(q->Fields()[1]->AsString(), q->Fields()[0]->AsInteger());
    FillCurricula();
}

// Lists intake years with the latest school year first and selects the current one. Events stay
// locked throughout, so the caller has to refill the curricula itself.
void TxpCurriculumCourseLookForm::FillStudyYears()
{
    cbStudyYears->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(cbStudyYears,
                                  QStringLiteral("select sy.syid, sy.name from StudyYears sy join school_year s ON sy.school_year=s.xp_key "
                                                 "order by s.begDate desc"),
                                  true, false);
    // Looks up the intake year that belongs to today's school year. If there is none, or it is not
    // in the list, the first row is taken; other methods treat index 0 as no year filter. An empty
    // list gives -1, which they treat the same way.
    QVariant current;
    dataModule().GetValueFromSQLDef(current,
                                    QStringLiteral("select syid from StudyYears where school_year = xp_fget_cur_school_year(now())"), 0);
    if (xp::varIsEmptyOrNull(current) || !SelectComboByKey(cbStudyYears, xp::varToInt64(current)))
        cbStudyYears->setCurrentIndex(cbStudyYears->count() > 0 ? 0 : -1);
    cbStudyYears->SetEventsLocked(false, false);
}

// Rebuilds the curriculum list from the year, levels and kind, and keeps the user's choice if that
// curriculum is still listed. The method does not call the curriculum handler directly, although
// the course and meta course lists depend on it.
void TxpCurriculumCourseLookForm::FillCurricula()
{
    // Must be read before the combo is refilled, because the refill discards the old selection.
    const qint64 previous = key(cbCurriculum);
    QString sql = QStringLiteral(
        "SELECT DISTINCT c.idcurriculum, c.cname FROM curriculum c \r\n"
        "JOIN qualif_demands qd ON qd.q_demand_id = c.q_demand_id \r\n"
        "JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
        "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
        "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
        "LEFT JOIN education_levels l ON l.ideducationlevel = ps.education_level \r\n");
    // Index 0 means no particular year, so the join that narrows the curricula to one intake is
    // added only from index 1 on.
    if (cbStudyYears->currentIndex() > 0)
        sql += xp::format(QStringLiteral("JOIN StudyYears2curriculum sc ON sc.idcurriculum = c.idcurriculum AND sc.syid = %d \r\n"),
                          {key(cbStudyYears)});
    // The level condition is present whatever is checked, so a curriculum whose left joins find no
    // education level is left out of the list. The "1 = 1" lets the following parts start with
    // AND.
    sql += xp::format(QStringLiteral("WHERE 1 = 1 AND l.ideducationlevel IN (%0:s) \r\n"), {LevelList()});
    // Practices keep curricula whose qualification demand has at least one practice. Modules keep
    // those whose demand has a discipline belonging to a c_edcycle. Disciplines add no condition.
    if (Kind() == 1)
        sql += QStringLiteral("AND c.q_demand_id IN (SELECT q_demand_id FROM q_demand_practice) \r\n");
    else if (Kind() == 2)
        sql += QStringLiteral("AND c.q_demand_id IN (SELECT qdd.q_demand_id FROM q_demand_disciplines qdd JOIN courses k ON k.cid = qdd.cid "
                              "JOIN c_edcycle e ON e.c_edcycle = k.c_edcycle) \r\n");
    sql += QStringLiteral("order by c.cname");
    cbCurriculum->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(cbCurriculum, sql, true, false);
    // If the old choice is gone, a lone curriculum is picked for the user. Two rows mean the
    // neutral row plus one curriculum, so index 1 is taken; with five rows the neutral index 0 is
    // taken, and with none -1.
    if (!(previous > 0 && SelectComboByKey(cbCurriculum, previous)))
        cbCurriculum->setCurrentIndex(cbCurriculum->count() == 2 ? 1 : (cbCurriculum->count() > 0 ? 0 : -1));
    // Unlike the other unlock calls here, this one passes true as its second argument. Keep the
    // difference in mind when copying this block, since the curriculum is the combo whose handler
    // refreshes the dependent lists.
    cbCurriculum->SetEventsLocked(false, true);
}

// FillCourses has to run before FillMetaCourses: with a curriculum chosen, the latter builds its
// restriction from the rows now in cbCourse. The buttons are updated last, from the curriculum's
// own state.
void TxpCurriculumCourseLookForm::cbCurriculumPropertiesEditValueChanged()
{
    ShowMilitaryProfession();
    FillCourses();
    FillMetaCourses();
    UpdateFillButtons(key(cbCurriculum));
}

// With no curriculum the text stays empty, which clears the label left by the previous choice.
void TxpCurriculumCourseLookForm::ShowMilitaryProfession()
{
    QString text;
    if (key(cbCurriculum) > 0)
        dataModule().GetStringFromSQL(text, xp::format(QStringLiteral("SELECT mp.shortname FROM curriculum c JOIN qualif_demands qd ON "
                                                                      "qd.q_demand_id = c.q_demand_id JOIN militaryprofession mp ON "
                                                                      "mp.mpid = qd.mpid WHERE c.idcurriculum = %d"),
                                                       {key(cbCurriculum)}));
    MilitaryProfession->setText(text);
}

// Fills cbCourse for the current kind. The meaning of its key changes with the kind: a cid for
// disciplines and practices, a c_edcycle for modules. GetSQL and FillButtonClick read the key in
// that same sense.
void TxpCurriculumCourseLookForm::FillCourses()
{
    const qint64 previous = key(cbCourse);
    const qint64 curriculum = key(cbCurriculum);
    // The condition is added only when particular levels are checked. With "Все" shown there is no
    // level test at all, so courses whose curriculum has no education level stay in this list,
    // while FillCurricula leaves such curricula out.
    const QString levels = cbEducationLevel->DisplayText() != QString::fromUtf8(AllText)
                               ? xp::format(QStringLiteral(" AND l.ideducationlevel IN (%0:s) "), {LevelList()})
                               : QString();
    const QString year = cbStudyYears->currentIndex() > 0
                             ? xp::format(QStringLiteral(" AND clm.idcurriculum in (select idcurriculum from studyyears2curriculum where "
                                                         "syid=%d) "),
                                          {key(cbStudyYears)})
                             : QString();
    // The chain of joins from curriculum to education level that the three queries share. They
    // bring in clm through their own joins, so each cuts this text at "JOIN qualif_demands" and
    // appends the rest. That phrase and the alias clm must stay as they are for the cut to work.
    const QString demand = QStringLiteral(
        "FROM curriculum clm JOIN qualif_demands qd ON qd.q_demand_id = clm.q_demand_id \r\n"
        "JOIN militaryprofession mp ON mp.mpid = qd.mpid JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
        "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
        "LEFT JOIN education_levels l ON l.ideducationlevel = ps.education_level \r\n");
    QString sql;
    if (Kind() == 0) {
        // A chosen meta course narrows the disciplines, which is why
        // cbMetaCoursePropertiesEditValueChanged calls this method again.
        const qint64 meta = key(cbMetaCourse);
        // The shared demand condition is written for the alias "cur", so it is rewritten to "clm"
        // for this query. The curriculum test lets everything through when the key is 0.
        sql = QStringLiteral("SELECT DISTINCT c.cid, concat_ws(' ', c.title, concat('(',c.course_index,')')) FROM courses c \r\n"
                             "JOIN curriculum_detail cd ON cd.cid = c.cid \r\n"
                             "JOIN curriculum clm ON clm.idcurriculum = cd.idcurriculum \r\n")
              + demand.mid(demand.indexOf(QStringLiteral("JOIN qualif_demands")))
              + xp::format(QStringLiteral("WHERE (%0:d=0 or cd.idcurriculum = %0:d) "), {curriculum})
              + (meta > 0 ? xp::format(QStringLiteral(" AND c.meta_course = %d "), {meta}) : QString()) + year + levels
              + QStringLiteral(" AND ") + QString::fromUtf8(ListDemandCourses).replace(QStringLiteral("cur.q_demand_id"), QStringLiteral("clm.q_demand_id"))
              + QStringLiteral(" order by 2");
    } else if (Kind() == 1) {
        // Title and index are selected a second time for sorting: PostgreSQL requires the ORDER BY
        // expressions of a SELECT DISTINCT to be in the select list. The loop below reads just the
        // first two columns.
        sql = QStringLiteral("SELECT DISTINCT c.cid, concat_ws(' ',c.title,c.course_index), c.title, c.course_index FROM courses c \r\n"
                             "JOIN q_demand_practice qp ON qp.cid = c.cid \r\n"
                             "JOIN q_demand_disciplines qdd ON qdd.cid = c.cid AND qdd.q_demand_id = qp.q_demand_id \r\n"
                             "JOIN discipline_groups dg ON dg.dis_group_id = qdd.dis_group_id \r\n"
                             "JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id \r\n"
                             "JOIN discipline_blocks db ON db.id = dc.block AND db.block_type = 1 \r\n"
                             "JOIN curriculum clm ON clm.q_demand_id = qp.q_demand_id \r\n")
              + demand.mid(demand.indexOf(QStringLiteral("JOIN qualif_demands")))
              + xp::format(QStringLiteral("WHERE (clm.idcurriculum=%0:d or %0:d=0) "), {curriculum}) + year + levels
              + QStringLiteral(" ORDER BY 3, 4");
    } else {
        // Modules are found through the disciplines of the curriculum's demand. Several
        // disciplines can share one module, and DISTINCT folds them into one row.
        sql = QStringLiteral("SELECT DISTINCT m.c_edcycle, m.name FROM c_edcycle m \r\n"
                             "JOIN courses k ON k.c_edcycle = m.c_edcycle \r\n"
                             "JOIN q_demand_disciplines qdd ON qdd.cid = k.cid \r\n"
                             "JOIN curriculum clm ON clm.q_demand_id = qdd.q_demand_id \r\n")
              + demand.mid(demand.indexOf(QStringLiteral("JOIN qualif_demands")))
              + xp::format(QStringLiteral("WHERE (clm.idcurriculum=%0:d or %0:d=0) "), {curriculum}) + year + levels
              + QStringLiteral(" order by m.name");
    }
    // Locked while the list is rebuilt, because clearing and adding rows changes the selection and
    // would otherwise run cbCoursePropertiesEditValueChanged for states the user did not choose.
    cbCourse->SetEventsLocked(true, false);
    cbCourse->clear();
    // The neutral row is added by hand with key 0, so it always has index 0 and key() reports it
    // as no filter. FillMetaCourses relies on this and starts reading at index 1.
    cbCourse->addItem(QString::fromUtf8(AllText), 0);
    {
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
        for (; !q->Eof(); q->Next())
            cbCourse->addItem(q->Fields()[1]->AsString(), q->Fields()[0]->AsInteger());
    }
    // Keeps the earlier course if the new list still has it, otherwise goes back to the neutral
    // row.
    if (!(previous > 0 && SelectComboByKey(cbCourse, previous)))
        cbCourse->setCurrentIndex(0);
    cbCourse->SetEventsLocked(false, false);
}

// Limits the meta courses to those that the current filters can reach. A chosen curriculum uses
// the courses already in cbCourse, a chosen year uses the curricula in cbCurriculum, and with
// neither the restriction stays empty and the whole meta_course table is listed.
void TxpCurriculumCourseLookForm::FillMetaCourses()
{
    QString restriction;
    if (key(cbCurriculum) > 0) {
        // The leading 0 keeps the IN list valid when the curriculum has no courses. With courses
        // 15 and 27 in the combo the restriction becomes "0,15,27".
        QStringList keys{QStringLiteral("0")};
        for (int i = 1; i < cbCourse->count(); ++i)
            keys << QString::number(ItemKey(cbCourse, i));
        restriction = keys.join(u',');
    } else if (cbStudyYears->currentIndex() > 0) {
        QStringList curricula;
        // Starts at 1 to skip the neutral row, which is not a curriculum.
        for (int i = 1; i < cbCurriculum->count(); ++i)
            curricula << QString::number(ItemKey(cbCurriculum, i));
        dataModule().GetStringFromSQL(
            restriction,
            xp::format(QStringLiteral("SELECT array_to_string(array_agg(distinct c.cid), ',') FROM courses c JOIN curriculum_detail cd ON "
                                      "cd.cid = c.cid WHERE cd.idcurriculum in (%0:s)"),
                       {curricula.isEmpty() ? QStringLiteral("0") : curricula.join(u',')}));
        // array_agg over no rows gives NULL, which leaves the text empty. An empty restriction
        // means no filter further down, so "0" is set to keep the filter in place.
        if (restriction.isEmpty())
            restriction = QStringLiteral("0");
    }
    // Blank codes and names are turned into NULL, which concat_ws skips, so a meta course without
    // a code shows its name with no leading space.
    QString sql = QStringLiteral("SELECT mc.id, concat_ws(' ', nullif(trim(mc.code), ''), nullif(trim(mc.name), ''))::character varying(254) "
                                 "as name FROM meta_course mc ");
    if (!restriction.isEmpty())
        sql += QStringLiteral("where mc.id in (select k.meta_course from courses k where k.cid in (") + restriction + QStringLiteral(")) ");
    sql += QStringLiteral("order by 2");
    cbMetaCourse->SetEventsLocked(true, false);
    dataModule().FillComboFromSQL(cbMetaCourse, sql, true, false);
    // The earlier meta course is not restored here, unlike the choices in FillCurricula and
    // FillCourses; the filter returns to the first row.
    cbMetaCourse->setCurrentIndex(cbMetaCourse->count() > 0 ? 0 : -1);
    cbMetaCourse->SetEventsLocked(false, false);
}

// Shows the meta course of the discipline just chosen. Practices and modules have no meta course
// filter, and the neutral row leaves the meta course as it is.
void TxpCurriculumCourseLookForm::cbCoursePropertiesEditValueChanged()
{
    if (Kind() != 0 || key(cbCourse) <= 0)
        return;
    QVariant meta;
    dataModule().GetValueFromSQLDef(meta, xp::format(QStringLiteral("select meta_course from courses where cid = %d"), {key(cbCourse)}), 0);
    // The lock is essential: selecting a meta course would otherwise run its handler, which
    // refills cbCourse while that combo's own change is still being handled.
    cbMetaCourse->SetEventsLocked(true, false);
    // A course without a listed meta course gets index -1, which key() turns into 0, so no meta
    // course filter applies.
    if (xp::varIsEmptyOrNull(meta) || !SelectComboByKey(cbMetaCourse, xp::varToInt64(meta)))
        cbMetaCourse->setCurrentIndex(-1);
    cbMetaCourse->SetEventsLocked(false, false);
}

// Only disciplines are filtered by meta course, so other kinds need no refill.
void TxpCurriculumCourseLookForm::cbMetaCoursePropertiesEditValueChanged()
{
    if (Kind() == 0)
        FillCourses();
}

void TxpCurriculumCourseLookForm::cbEducationLevelCloseUp()
{
    FillCurricula();
}

// Switches the form to the newly checked kind. Curricula come first because FillCourses reads the
// selected curriculum, and Refresh comes last so that the grid loads with the new table, key and
// filters.
void TxpCurriculumCourseLookForm::rbPracticeClick()
{
    FillCurricula();
    FillCourses();
    // The three arrays are indexed by Kind(), so their order must follow its numbers. The key
    // names must also equal the first column of the matching query in GetSQL.
    static const char *const tables[] = {"curriculum_course", "curriculum_practice", "curriculum_module"};
    static const char *const keys[] = {"id_curriculum_course", "id_curriculum_practice", "id"};
    static const char *const captions[] = {"Дисциплина РПД", "Практика", "Модуль"};
    SetTableName(QString::fromLatin1(tables[Kind()]));
    SetKeyField(QString::fromLatin1(keys[Kind()]));
    CoursePanel->setVisible(true);
    lblCourse->setText(QString::fromUtf8(captions[Kind()]));
    // GetSQL and FillButtonClick use the meta course for disciplines only, so the combo and its
    // label are hidden for the other kinds.
    lblMetaCourse->setVisible(Kind() == 0);
    cbMetaCourse->setVisible(Kind() == 0);
    Refresh();
}

void TxpCurriculumCourseLookForm::RefreshButtonClick()
{
    Refresh();
}

// Decides whether programmes may be created for a curriculum. Filling needs full access to the
// fill object, a chosen curriculum in a suitable state and a form that is not read-only. Adding
// does not look at the fill access, and with no curriculum chosen it depends on ReadOnly alone.
void TxpCurriculumCourseLookForm::UpdateFillButtons(qint64 Curriculum)
{
    FillButton->setEnabled(listAccess(ListFill) == QStringLiteral("Полный"));
    if (Curriculum == 0) {
        AddButton->setEnabled(!ReadOnly);
        FillButton->setEnabled(false);
        return;
    }
    // The query is true for a confirmed curriculum or one with status 1. If confirm_date and
    // status are both NULL the result is NULL, and a missing row gives the default false; in both
    // cases the two buttons are disabled.
    QVariant open;
    dataModule().GetValueFromSQLDef(open,
                                    QStringLiteral("select confirm_date is not null or status=1 from curriculum where idcurriculum=")
                                        + QString::number(Curriculum),
                                    false);
    if (!xp::varIsEmptyOrNull(open) && open.toBool()) {
        if (ReadOnly)
            FillButton->setEnabled(false);
        AddButton->setEnabled(!ReadOnly);
    } else {
        FillButton->setEnabled(false);
        AddButton->setEnabled(false);
    }
}

// Builds the grid query from the filters at the time of the call. There are four shapes:
// disciplines across curricula, disciplines of one curriculum, practices, and modules. In each the
// first column is the key that rbPracticeClick or the constructor named through SetKeyField.
void TxpCurriculumCourseLookForm::GetSQL(QString &SQL)
{
    const QString levels = LevelList();
    const QString cathedras = CathedraFilter();
    // A zero key means the filter is off. For modules, "course" holds a c_edcycle and not a cid.
    const qint64 year = key(cbStudyYears), curriculum = key(cbCurriculum), course = key(cbCourse), meta = key(cbMetaCourse);
    const bool archive = cbWithArchive->isChecked();
    // The curriculum table is called "cur" in the shared discipline joins and "clm" in the
    // practice and module queries, so the alias is a parameter. Year 0 makes the whole condition
    // true.
    const QString yearCondition =
        xp::format(QStringLiteral(" AND (%0:d = 0 OR %1:s.idcurriculum IN (SELECT idcurriculum FROM StudyYears2curriculum WHERE syid = %0:d)) "),
                   {year, Kind() == 0 ? QStringLiteral("cur") : QStringLiteral("clm")});
    // Without a curriculum a programme may match several of them, so the rows are grouped and the
    // names of curricula and professions joined into one cell. c.cid is in GROUP BY because the
    // cathedra subquery refers to it. In the format calls the zeros only fill positions, so that
    // the numbered placeholders meet their values.
    if (Kind() == 0 && curriculum == 0) {
        SQL = QStringLiteral("SELECT cc.id_curriculum_course, cc.title AS \"Название\", string_agg(distinct mp.shortname, ',') AS "
                             "\"Воен.специальн.\", string_agg(distinct cur.cname, ',') AS \"Учебный план\", c.course_index AS "
                             "\"Индекс дисциплины\", c.title AS \"Дисциплина РПД\", ")
              + QString::fromUtf8(ListFiles) + QStringLiteral(" AS \"Файлы\", ") + QString::fromUtf8(ListCathedras)
              + QStringLiteral(" AS \"Кафедра\", ") + xp::format(QString::fromUtf8(ListStatus), {QStringLiteral("cc")})
              + QStringLiteral(" AS \"Статус\" \r\n") + QString::fromUtf8(ListCourseJoins) + QStringLiteral("WHERE 1 = 1 ")
              + (archive ? QString() : QStringLiteral(" AND cc.status <> 3 ")) + yearCondition
              + xp::format(QStringLiteral(" AND (c.cid = %1:d or %1:d=0) AND (c.meta_course = %2:d or %2:d=0) "), {0, course, meta})
              + cathedras + xp::format(QStringLiteral("  AND (l.ideducationlevel IN (%3:s)) "), {0, 0, 0, levels})
              + QStringLiteral("\r\nGROUP BY cc.id_curriculum_course,cc.title,cc.status, c.cid, c.course_index,c.title");
    } else if (Kind() == 0) {
        // One curriculum makes the unassigned hours meaningful. For Gen_GOS '3', 72 hours with
        // lecturer, 4 of test and 60 given to themes leave 72 - 4 - 60 = 8. For '3++', 70 hours
        // plus 2 of interim test, less 2 of interim test and 60 of hours in the themes, leave 10.
        // Theme hours come from the detail hours table, and from the older-style columns of the
        // themes only when that sum is NULL.
        SQL = QStringLiteral("SELECT cc.id_curriculum_course, cc.title AS \"Название\", mp.shortname AS \"Воен.специальн.\", cur.cname AS "
                             "\"Учебный план\", concat_ws(' ',c.course_index, c.title)::varchar(255) AS \"Дисциплина РПД\", ")
              + QString::fromUtf8(ListUnassigned) + QStringLiteral(" AS \"Нераспределено\", ") + QString::fromUtf8(ListFiles)
              + QStringLiteral(" AS \"Файлы\", ") + QString::fromUtf8(ListCathedras) + QStringLiteral(" AS \"Кафедра\", ")
              + xp::format(QString::fromUtf8(ListStatus), {QStringLiteral("cc")}) + QStringLiteral(" AS \"Статус\" \r\n")
              + QString::fromUtf8(ListCourseJoins) + QStringLiteral("WHERE 1 = 1 ") + (archive ? QString() : QStringLiteral(" AND cc.status <> 3 "))
              + yearCondition + QStringLiteral(" and cur.idcurriculum = ") + QString::number(curriculum) + QStringLiteral(" AND ")
              + QString::fromUtf8(ListDemandCourses)
              + (course > 0 ? QStringLiteral(" and c.cid = ") + QString::number(course) : QString())
              + (meta > 0 ? QStringLiteral(" and c.meta_course = ") + QString::number(meta) : QString()) + cathedras
              + xp::format(QStringLiteral("  AND (l.ideducationlevel IN (%0:s)) "), {levels});
    } else if (Kind() == 1) {
        // Planned hours come from qdd.hours or, if that is NULL, from labour intensity times the
        // hours per unit, with 36 when the curriculum gives none. An intensity of 3 with no unit
        // set gives 108, and 72 hours already in the details leave 36. The column is added only
        // for a chosen curriculum.
        const QString unassigned =
            curriculum > 0 ? QStringLiteral(", coalesce((SELECT coalesce(qdd.hours, qdd.labour_intensity * coalesce(clm.intensity_unit_hrs, "
                                            "36), 0) FROM q_demand_disciplines qdd WHERE qdd.q_demand_id = clm.q_demand_id AND qdd.cid = "
                                            "p.cid LIMIT 1), 0) - coalesce((SELECT sum(d.hours) FROM curriculum_practice_details d WHERE "
                                            "d.id_curriculum_practice = p.id_curriculum_practice), 0) AS \"Нераспределено\"")
                           : QString();
        // Only the main cathedra is shown here, whereas the discipline queries list them all. The
        // level list sits at position 5 of its format call, hence the five zeros before it.
        SQL = QStringLiteral("SELECT p.id_curriculum_practice, l.shortname AS \"Уровень\", p.title AS \"Название\", clm.cname AS \"Уч. "
                             "план\", c.title AS \"Дисциплина\", mp.\"name\" AS \"ВС\", c.course_index AS \"Индекс\", "
                             "(SELECT coalesce(nullif(ct.\"ShortName\", ''), ct.cathedra) FROM course2cathedra c2c JOIN cathedras ct ON "
                             "ct.idcathedra = c2c.cathedraid WHERE c2c.cid = c.cid AND c2c.is_main <> 0 LIMIT 1) AS \"Кафедра\", ")
              + xp::format(QString::fromUtf8(ListStatus), {QStringLiteral("p")}) + QStringLiteral(" AS \"Статус\"") + unassigned
              + QStringLiteral(" \r\nFROM curriculum_practice p \r\nJOIN curriculum clm ON clm.idcurriculum = p.idcurriculum \r\n"
                               "JOIN courses c ON c.cid = p.cid \r\n"
                               "JOIN qualif_demands qd ON qd.q_demand_id = clm.q_demand_id \r\n"
                               "JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                               "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                               "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                               "LEFT JOIN education_levels l ON l.ideducationlevel = ps.education_level \r\n"
                               "WHERE 1 = 1 ")
              + yearCondition
              + xp::format(QStringLiteral(" AND (clm.idcurriculum = %1:d or %1:d = 0) AND (c.cid = %2:d or %2:d = 0) "), {0, curriculum, course})
              + cathedras + xp::format(QStringLiteral("  AND (l.ideducationlevel IN(%5:s)) "), {0, 0, 0, 0, 0, levels})
              + (archive ? QString() : QStringLiteral(" AND p.status <> 3 ")) + QStringLiteral("ORDER BY 2,3; ");
    } else {
        // The module filter is part of the join and compares the key from cbCourse with c_edcycle.
        // There is no courses table under the alias "c" in this query, so the cathedra condition,
        // which needs one, is not appended.
        SQL = QStringLiteral("SELECT p.id, l.shortname AS \"Уровень\", p.title AS \"Название\", clm.cname AS \"Уч. план\", m.name AS "
                             "\"Модуль\", ")
              + xp::format(QString::fromUtf8(ListStatus), {QStringLiteral("p")})
              + QStringLiteral(" AS \"Статус\" \r\nFROM curriculum_module p \r\nJOIN curriculum clm ON clm.idcurriculum = p.idcurriculum \r\n")
              + xp::format(QStringLiteral("JOIN c_edcycle m ON m.c_edcycle = p.c_edcycle AND (m.c_edcycle=%2:d or %2:d=0) \r\n"), {0, 0, course})
              + QStringLiteral("JOIN qualif_demands qd ON qd.q_demand_id = clm.q_demand_id \r\n"
                               "JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                               "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                               "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                               "LEFT JOIN education_levels l ON l.ideducationlevel = ps.education_level \r\n"
                               "WHERE 1 = 1 ")
              + (archive ? QString() : QStringLiteral(" AND p.status <> 3 ")) + yearCondition
              // Without a year the curriculum must still be of some intake.
              + (year == 0 ? QStringLiteral(" AND clm.idcurriculum IN (SELECT idcurriculum FROM StudyYears2curriculum) ") : QString())
              + xp::format(QStringLiteral(" AND (clm.idcurriculum=%1:d or %1:d=0) "), {0, curriculum})
              + xp::format(QStringLiteral(" AND (l.ideducationlevel IN (%0:s)) "), {levels}) + QStringLiteral(" ORDER BY 2,3");
    }
}

// Creates draft programmes for the chosen curriculum, optionally limited to one course or module.
// The NOT EXISTS tests skip items that already have a programme, so a second click with the same
// filters adds nothing for the items filled by the first.
void TxpCurriculumCourseLookForm::FillButtonClick()
{
    const qint64 curriculum = key(cbCurriculum);
    // An INSERT needs one definite curriculum. In the grid filters 0 stands for all of them, but
    // here it stops the action with a warning.
    if (curriculum == 0) {
        cbCurriculum->setFocus();
        ShowWarning(QStringLiteral("Укажите учебный план"));
        return;
    }
    // The meta course counts for disciplines only; the combo is hidden for the other kinds and may
    // still hold an old choice.
    const qint64 course = key(cbCourse), meta = Kind() == 0 ? key(cbMetaCourse) : 0;
    TxpUserInfo *user = xpApp().GetUserInfo();
    // Stored as the person who made the change; 0 is written when there is no user information.
    const qint32 mid = user ? user->Mid : 0;
    QString sql;
    // New discipline programmes get status 1, a draft, and version 2, which BeforeEdit opens
    // without an upgrade. A discipline counts as covered if a programme reaches it through its
    // main detail or through the array of added details. Disciplines that are practices in the
    // same demand are left out, as they are filled under the practice kind.
    if (Kind() == 0)
        sql = xp::format(
            QStringLiteral("INSERT INTO curriculum_course(id_curr_detail,title,status,version,whochange_mid,whenchange) \r\n"
                           "SELECT cd.id_curr_detail, concat('РПД.', IF(Alias<>'',Alias,Title)), 1, 2, %3:d, now() \r\n"
                           "FROM curriculum_detail cd JOIN courses c ON c.cid = cd.cid JOIN curriculum clm ON clm.idcurriculum = cd.idcurriculum \r\n"
                           "WHERE cd.idcurriculum = %0:d AND (c.cid = %1:d OR %1:d = 0) AND (c.meta_course = %2:d OR %2:d = 0) \r\n"
                           "  AND NOT EXISTS (SELECT 1 FROM curriculum_course cc JOIN curriculum_detail cd2 ON "
                           "cd2.id_curr_detail=any(cc.id_curr_details || cc.id_curr_detail) \r\n"
                           "    WHERE cd2.idcurriculum = cd.idcurriculum AND cd2.cid = cd.cid) \r\n"
                           "  AND NOT EXISTS (SELECT 1 FROM q_demand_practice qp WHERE qp.q_demand_id = clm.q_demand_id AND qp.cid = cd.cid)"),
            {curriculum, course, meta, mid});
    else if (Kind() == 1)
        sql = xp::format(
            QStringLiteral("INSERT INTO curriculum_practice(idcurriculum,cid,status,title,whochange_mid,whenchange) \r\n"
                           "SELECT DISTINCT clm.idcurriculum, c.cid, 1, concat_ws('.','РПП',coalesce(nullif(c.alias,''),c.title)), %2:d, now() \r\n"
                           "FROM curriculum clm JOIN q_demand_practice qp ON qp.q_demand_id = clm.q_demand_id JOIN courses c ON c.cid = qp.cid \r\n"
                           "WHERE clm.idcurriculum = %0:d AND (c.cid = %1:d OR %1:d = 0) \r\n"
                           "  AND NOT EXISTS (SELECT 1 FROM curriculum_practice p WHERE p.idcurriculum = clm.idcurriculum AND p.cid = c.cid)"),
            {curriculum, course, mid});
    else
        // Modules that already have a programme are skipped, as the other kinds are.
        sql = xp::format(
            QStringLiteral("INSERT INTO curriculum_module(idcurriculum,c_edcycle,status,title) \r\n"
                           "SELECT DISTINCT clm.idcurriculum, m.c_edcycle, 1, concat_ws('_', 'РП', clm.cname, coalesce(nullif(m.number, ''), m.name)) \r\n"
                           "FROM curriculum clm JOIN courses k ON k.cid IN (SELECT cid FROM q_demand_disciplines WHERE q_demand_id = "
                           "clm.q_demand_id UNION SELECT cid FROM q_demand_practice WHERE q_demand_id = clm.q_demand_id) \r\n"
                           "JOIN c_edcycle m ON m.c_edcycle = k.c_edcycle \r\n"
                           "WHERE clm.idcurriculum = %0:d AND (m.c_edcycle = %1:d OR %1:d = 0) \r\n"
                           "  AND NOT EXISTS (SELECT 1 FROM curriculum_module p WHERE p.idcurriculum = clm.idcurriculum AND p.c_edcycle = m.c_edcycle)"),
            {curriculum, course});
    dataModule().ExecuteSQL(sql);
    // Needed because the rows were inserted directly in the database and the grid does not know of
    // them yet.
    Refresh();
}

// Tells whether a programme written for MainCurriculum can also serve Curriculum. The query
// returns a count above zero only if the shared discipline has equal hours, forms of control,
// distribution by terms and lesson classes in both. MainCurriculum must be one the programme is
// already linked to, otherwise the first join finds nothing and the answer is false.
bool TxpCurriculumCourseLookForm::IsCompatible(qint64 Programme, qint64 MainCurriculum, qint64 Curriculum)
{
    // EXCEPT works one way, so this text is used twice with cd and cd2 swapped. If one side has
    // {A, B} and the other {A}, A and B less A leaves B and the pair is refused, while A less {A,
    // B} leaves nothing and would pass alone. Both directions empty means the sets are equal. Rows
    // with zero time or units are ignored.
    const QString sets = QStringLiteral(
        "  AND NOT EXISTS ((SELECT tlid, eyid, trim_time, tt_type FROM study_by_terms WHERE id_curr_detail = %1:s.id_curr_detail AND "
        "trim_time > 0) EXCEPT (SELECT tlid, eyid, trim_time, tt_type FROM study_by_terms WHERE id_curr_detail = %2:s.id_curr_detail AND "
        "trim_time > 0)) \r\n"
        "  AND NOT EXISTS ((SELECT lesson_class, units FROM curr_detail_assign WHERE idcurriculum = %1:s.idcurriculum AND cid = %1:s.cid "
        "AND units > 0) EXCEPT (SELECT lesson_class, units FROM curr_detail_assign WHERE idcurriculum = %2:s.idcurriculum AND cid = "
        "%2:s.cid AND units > 0)) \r\n");
    QString found;
    // Missing hours count as 0, so NULL equals 0 but 54 differs from NULL. A missing education
    // level counts as 1, and two NULL values of Gen_GOS are taken as equal. A closed curriculum is
    // accepted only if its detail is already linked to the programme.
    dataModule().GetStringFromSQL(
        found,
        xp::format(QStringLiteral(
                       "SELECT count(*) FROM curriculum_course cc \r\n"
                       "JOIN curriculum_detail cd ON cd.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) AND cd.idcurriculum = %1:d \r\n"
                       "JOIN curriculum clm ON clm.idcurriculum = cd.idcurriculum \r\n"
                       "JOIN qualif_demands qd ON qd.q_demand_id = clm.q_demand_id JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                       "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id LEFT JOIN preparation_structure ps ON ps.ps_id = "
                       "ed.program_level \r\n"
                       "JOIN curriculum clm2 ON clm2.idcurriculum = %2:d \r\n"
                       "JOIN qualif_demands qd2 ON qd2.q_demand_id = clm2.q_demand_id JOIN militaryprofession mp2 ON mp2.mpid = qd2.mpid \r\n"
                       "JOIN edu_direction ed2 ON ed2.edu_direct_id = mp2.edu_direct_id LEFT JOIN preparation_structure ps2 ON ps2.ps_id = "
                       "ed2.program_level \r\n"
                       "JOIN curriculum_detail cd2 ON cd2.idcurriculum = clm2.idcurriculum AND cd2.cid = cd.cid \r\n"
                       "WHERE cc.id_curriculum_course = %0:d \r\n"
                       "  AND coalesce(ps.education_level,1) = coalesce(ps2.education_level,1) AND ed.\"Gen_GOS\" IS NOT DISTINCT FROM "
                       "ed2.\"Gen_GOS\" \r\n"
                       "  AND coalesce(cd.with_lecturer,0) = coalesce(cd2.with_lecturer,0) AND coalesce(cd.test,0) = coalesce(cd2.test,0) "
                       "AND coalesce(cd.interm_test,0) = coalesce(cd2.interm_test,0) \r\n"
                       "  AND coalesce(cd.fin_exam,'{}') = coalesce(cd2.fin_exam,'{}') AND coalesce(cd.fin_test,'{}') = "
                       "coalesce(cd2.fin_test,'{}') \r\n"
                       "  AND coalesce(cd.fin_test_with_grade,'{}') = coalesce(cd2.fin_test_with_grade,'{}') AND "
                       "coalesce(cd.fin_test_work,'{}') = coalesce(cd2.fin_test_work,'{}') \r\n"
                       "  AND (cd2.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) OR clm2.close_date IS NULL) \r\n")
                       + xp::format(sets, {0, QStringLiteral("cd"), QStringLiteral("cd2")})
                       + xp::format(sets, {0, QStringLiteral("cd2"), QStringLiteral("cd")}),
                   {Programme, MainCurriculum, Curriculum}));
    // The count arrives as text; an empty result converts to 0 and therefore means not compatible.
    return found.toLongLong() > 0;
}

// Links the selected programmes to further curricula that teach the same discipline. The pairs are
// checked one by one, the updates are collected, and they are run together at the end, so the user
// gets one report of links and one of mismatches.
void TxpCurriculumCourseLookForm::AddCurrButtonClick()
{
    QString selected;
    if (DataSource())
        DataSource()->SelectedIDs(selected);
    if (selected.isEmpty()) {
        ShowInformation(QStringLiteral("Выделите РПД"));
        return;
    }
    QString chosen;
    // Offers curricula that are not closed and share a discipline with the main detail of at least
    // one selected programme. With several programmes selected, a chosen curriculum may thus suit
    // only some of them, which the loops below sort out.
    if (!SelectValues(xp::format(QStringLiteral("SELECT c.idcurriculum, c.cname AS \"Учебный план\", (SELECT string_agg(sy.name, ', ' "
                                                "ORDER BY sy.name) FROM StudyYears2curriculum s JOIN StudyYears sy ON sy.syid = s.syid "
                                                "WHERE s.idcurriculum = c.idcurriculum) AS \"Год(а) набора\" FROM curriculum c \r\n"
                                                "WHERE c.close_date IS NULL AND EXISTS (SELECT 1 FROM curriculum_detail d JOIN "
                                                "curriculum_detail pd ON pd.cid = d.cid JOIN curriculum_course cc ON cc.id_curr_detail = "
                                                "pd.id_curr_detail WHERE d.idcurriculum = c.idcurriculum AND cc.id_curriculum_course IN "
                                                "(%s)) ORDER BY 2"),
                                 {selected}),
                      QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), this, xp::varNull(), chosen, QString(),
                      QStringLiteral("Выбор учебного плана"), false, true, 0, QString(), QString(), QString(), false, false)
        || chosen.isEmpty())
        return;
    TxpUserInfo *user = xpApp().GetUserInfo();
    const qint32 mid = user ? user->Mid : 0;
    QStringList batch;
    QString links, mismatches;
    for (const QString &programmeText : selected.split(u',', Qt::SkipEmptyParts)) {
        const qint64 programme = programmeText.toLongLong();
        // The left joins return the programme even if its main detail is missing. Its cid then
        // becomes 0 and its curriculum 0.
        std::unique_ptr<TqdmQuery> p = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT cc.title, cd.cid, coalesce(cd.idcurriculum, 0) AS idcurriculum, c.title AS course FROM "
                                      "curriculum_course cc LEFT JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail "
                                      "LEFT JOIN courses c ON c.cid = cd.cid WHERE cc.id_curriculum_course = %d"),
                       {programme}));
        if (p->Eof())
            continue;
        const QString title = p->FieldByName(QStringLiteral("title"))->AsString();
        const QString course = p->FieldByName(QStringLiteral("course"))->AsString();
        const qint64 cid = p->FieldByName(QStringLiteral("cid"))->IsNull() ? 0 : p->FieldByName(QStringLiteral("cid"))->AsInteger();
        const qint64 main = p->FieldByName(QStringLiteral("idcurriculum"))->AsInteger();
        for (const QString &curriculumText : chosen.split(u',', Qt::SkipEmptyParts)) {
            const qint64 curriculum = curriculumText.toLongLong();
            // If the curriculum has the discipline in several details, the one with the lowest id
            // is linked, so repeated runs choose the same one.
            std::unique_ptr<TqdmQuery> d = dataModule().CreateDataSetFromSQL(
                xp::format(QStringLiteral("SELECT cd.id_curr_detail, c.cname FROM curriculum_detail cd JOIN curriculum c ON c.idcurriculum = "
                                          "cd.idcurriculum WHERE cd.idcurriculum = %d AND cd.cid = %d ORDER BY cd.id_curr_detail LIMIT 1"),
                           {curriculum, cid}));
            // The curriculum does not teach this discipline, so the pair is passed over and
            // appears in neither report.
            if (d->Eof())
                continue;
            const qint64 detail = d->FieldByName(QStringLiteral("id_curr_detail"))->AsInteger();
            const QString name = d->FieldByName(QStringLiteral("cname"))->AsString();
            // The UPDATE carries its own test against duplicates. With main detail 10 and array
            // {11}, adding 12 gives {11,12}; adding 12 or 10 after that changes nothing.
            if (IsCompatible(programme, main, curriculum)) {
                batch << xp::format(QStringLiteral("UPDATE curriculum_course SET id_curr_details = ARRAY_APPEND(id_curr_details, %1:d), "
                                                   "whochange_mid = %2:d, whenchange = now() WHERE id_curriculum_course = %0:d AND NOT "
                                                   "%1:d IN (SELECT UNNEST(id_curr_detail || id_curr_details)); "),
                                    {programme, detail, mid});
                links += QStringLiteral("\r\n") + title + QStringLiteral(" связана с ") + name;
            } else {
                mismatches += QStringLiteral("\r\n") + title + QStringLiteral(" (") + course + QStringLiteral(")")
                              + QStringLiteral(" для учебного плана: ") + name;
            }
        }
    }
    if (!batch.isEmpty()) {
        // The success message waits for this flag and stays outside the try block, so the list of
        // links is shown only if the batch went through.
        bool linked = false;
        try {
            // A failure rolls the whole batch back.
            TxpTransaction::RunBatch(dataModule(), batch, TxpTransaction::Upper());
            linked = true;
        } catch (const std::exception &) {
            ShowWarning(QStringLiteral("Не удалось связать дисциплины с УП"));
        }
        if (linked)
            ShowInformation(QStringLiteral("Дисциплины связаны с дополнительным учебным планом: ") + links);
    }
    // Shown whether or not the batch succeeded, because the mismatches were found before any
    // update was run.
    if (!mismatches.isEmpty())
        ShowInformation(QStringLiteral("Не совпадает распределение часов для дисциплин учебных планов: ") + mismatches);
}

// Runs each time one of the two menus opens. The option hides the item completely; otherwise it is
// enabled only for a discipline programme of version 2, the one state that MenuItem1Click is meant
// to start from.
void TxpCurriculumCourseLookForm::GridPopupMenuPopup()
{
    if (!GetOptionBool(QStringLiteral("ShowRollbackFunctions"), false)) {
        MenuItem1->setVisible(false);
        return;
    }
    MenuItem1->setVisible(true);
    // With no grid or no current row the id is 0, and the version query is skipped.
    const qint32 id = DataSource() ? DataSource()->CurrentID() : 0;
    QVariant version;
    if (Kind() == 0 && id > 0)
        dataModule().GetValueFromSQLDef(version, xp::format(QStringLiteral("select coalesce(version,0) from curriculum_course where "
                                                                           "id_curriculum_course = %d"),
                                                            {id}),
                                        0);
    MenuItem1->setEnabled(Kind() == 0 && id > 0 && xp::varToInt64(version) == 2);
}

// Sets the version to -1 rather than restoring any content here. BeforeEdit sees the negative
// number and asks the user before upgrading, even when assignments exist. The method does not
// check the kind itself and depends on GridPopupMenuPopup having disabled the item for practices
// and modules.
void TxpCurriculumCourseLookForm::MenuItem1Click()
{
    const qint32 id = DataSource() ? DataSource()->CurrentID() : 0;
    if (id > 0)
        dataModule().ExecuteSQL(QStringLiteral("UPDATE curriculum_course set version = -1 WHERE id_curriculum_course = ") + QString::number(id));
}

// Hands the current curriculum and intake year on as parameters of the add operation. The base
// decides first, and a refusal there is final. A value of 0 means that the filter was not set.
void TxpCurriculumCourseLookForm::BeforeAdd(QObject *Sender, bool &Allow)
{
    TxpLookForm::BeforeAdd(Sender, Allow);
    if (!Allow)
        return;
    setParam(QStringLiteral("idcurriculum"), int(key(cbCurriculum)));
    setParam(QStringLiteral("syid"), int(key(cbStudyYears)));
}

qint32 TxpCurriculumCourseLookForm::CurriculumFilterKey() const
{
    return qint32(key(cbCurriculum));
}

// The result is a cid or a c_edcycle depending on the kind, so a caller has to know which kind is
// shown before using it.
qint32 TxpCurriculumCourseLookForm::CourseFilterKey() const
{
    return qint32(key(cbCourse));
}

// Passes the same parameters as BeforeAdd and then checks the version, which only discipline
// programmes have here. Version 2 opens at once; for other versions Allow becomes the outcome of
// the upgrade, so refusing the question also cancels the edit.
void TxpCurriculumCourseLookForm::BeforeEdit(QObject *Sender, bool &Allow)
{
    TxpLookForm::BeforeEdit(Sender, Allow);
    if (!Allow)
        return;
    setParam(QStringLiteral("idcurriculum"), int(key(cbCurriculum)));
    setParam(QStringLiteral("syid"), int(key(cbStudyYears)));
    if (Kind() != 0)
        return;
    const qint32 id = DataSource() ? DataSource()->CurrentID() : 0;
    QVariant version;
    dataModule().GetValueFromSQLDef(
        version, xp::format(QStringLiteral("select coalesce(version,0) from curriculum_course where id_curriculum_course = %d"), {id}), 0);
    // A programme without a stored version counts as 0 and so goes through the upgrade.
    const qint64 v = xp::varIsEmptyOrNull(version) ? 0 : xp::varToInt64(version);
    if (v == 2)
        return;
    // Counts assignments in any curriculum linked to the programme, through the main detail or the
    // added ones.
    QVariant assigned;
    dataModule().GetValueFromSQLDef(
        assigned,
        xp::format(QStringLiteral("select count(*) from curr_event_assign a where a.idcurriculum in (select cd.idcurriculum from "
                                  "curriculum_course cc join curriculum_detail cd on cd.id_curr_detail = any(cc.id_curr_detail || "
                                  "cc.id_curr_details) where cc.id_curriculum_course = %d)"),
                   {id}),
        0);
    // The upgrade runs without a question if assignments exist and the version is not negative.
    // Version 0 with three assignments is upgraded quietly; version 0 with none asks first;
    // version -1, left by the roll-back, asks however many assignments there are.
    Allow = CheckUpgrade(xp::varToInt64(assigned) >= 1 && v >= 0);
}

// Quiet skips the question and also selects the other upgrade routine. The result tells BeforeEdit
// whether editing may go on, and answering no returns false with nothing changed.
bool TxpCurriculumCourseLookForm::CheckUpgrade(bool Quiet)
{
    const qint32 id = DataSource() ? DataSource()->CurrentID() : 0;
    if (!Quiet && !ConfirmYesNo(QStringLiteral("Текущая рабочая программа была создана в старой версии программы. \r\nВы хотите обновить "
                                               "её до новой версии?")))
        return false;
    return Quiet ? UpgradeWorkProgramQuiet(id) : UpgradeWorkProgram(id);
}

// Registers the form under its class name, so other modules can open and refresh it through the
// registry.
void registerCurriculumCourseLookForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry e;
    // The constructor has already set the discipline defaults, so a field from the request
    // replaces one only if it is not empty. AutoRefresh is copied in any case.
    e.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new TxpCurriculumCourseLookForm(r.Owner);
        if (!r.TableName.isEmpty())
            f->SetTableName(r.TableName);
        if (!r.KeyField.isEmpty())
            f->SetKeyField(r.KeyField);
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        f->AutoRefresh = r.AutoRefresh;
        return f;
    };
    // The registry hands over a plain QWidget. The cast gives null for a null pointer or another
    // class, and the call then does nothing.
    e.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpCurriculumCourseLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpCurriculumCourseLookForm"), e);
}
