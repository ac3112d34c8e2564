/*
 * Shows the filtered list of thematic plans and holds the deletion and copy rules of the
 * course_tema_plan table. The filter combos feed their keys into each other's queries and into
 * GetSQL, where key 0 means no filter, and their change handlers stay silent until FormShow has
 * filled them. AdminLevel, read in FormCreate, decides which plans a user sees, copies and
 * deletes. Editing a plan whose ver is not 2 goes through an upgrade function registered from
 * outside, as is the copy dialog. For a copy, CanCopy stores the user's choice in members that
 * CopySelectList and AfterCopy read later.
 */
#include "CourseTemaLookFormUnit.h"

#include "AdvGlowButton.h"
#include "CourseTemaEditFormUnit.h"
#include "DBGridEh.h"
#include "Format.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "Streams.h"
#include "TableEventsCatalogue.h"
#include "ThematicPlanOpeners.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpReadOnlyLookFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The slots are function-local statics, built at their first use, so the setters do not depend on
// the initialisation order of other units. They stay empty until SetTemaPlanCloneDialog and
// SetTemaPlanUpgrades fill them, hence the tests in CanCopy and BeforeEdit before a call.
TTemaPlanCloneDialog &cloneDialogSlot()
{
    static TTemaPlanCloneDialog dialog;
    return dialog;
}
TTemaPlanUpgrade &upgradeSlot()
{
    static TTemaPlanUpgrade upgrade;
    return upgrade;
}
TTemaPlanUpgrade &upgradeQuietSlot()
{
    static TTemaPlanUpgrade upgrade;
    return upgrade;
}

// The access level that lifts the restriction to own plans. It is compared as text with what
// GetAccess returns, so the spelling has to match exactly.
const char16_t *const TemaListFull = u"Полный";

// Row has to be set on a widget already, because its parentWidget becomes the parent, and so the
// owner, of the label and the combo.
TcxComboBox *temaListCombo(QHBoxLayout *Row, const char *Name, const QString &Caption)
{
    QWidget *parent = Row->parentWidget();
    Row->addWidget(new QLabel(Caption, parent));
    auto *c = new TcxComboBox(parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setMinimumWidth(150);
    Row->addWidget(c);
    return c;
}

TAdvGlowButton *temaListButton(QHBoxLayout *Row, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Row->parentWidget());
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    Row->addWidget(b);
    return b;
}

// Looks the name up by id because the group deletion has nothing but keys at hand when it words a
// refusal.
QString planName(qint32 Plan)
{
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("SELECT name FROM course_tema_plan WHERE id = %d"), {Plan}));
    return name;
}

} // namespace

void SetTemaPlanCloneDialog(TTemaPlanCloneDialog Dialog)
{
    cloneDialogSlot() = std::move(Dialog);
}

void SetTemaPlanUpgrades(TTemaPlanUpgrade Upgrade, TTemaPlanUpgrade UpgradeQuiet)
{
    upgradeSlot() = std::move(Upgrade);
    upgradeQuietSlot() = std::move(UpgradeQuiet);
}

// The base constructor is entered with TDeferredLookCreate, and FinishLookCreate is the last call
// here, when the filter widgets, buttons and connections all exist. New widgets that FormCreate or
// FormShow use belong above that call.
TCourseTemaLookForm::TCourseTemaLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("CourseTemaLookForm"));
    pnlFilter = new QWidget(ClientArea());
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    auto *column = new QVBoxLayout(pnlFilter);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, pnlFilter);
    auto *r1 = new QWidget(pnlFilter), *r2 = new QWidget(pnlFilter);
    column->addWidget(r1);
    column->addWidget(r2);
    auto *l1 = new QHBoxLayout(r1), *l2 = new QHBoxLayout(r2);
    cbStudyYears = temaListCombo(l1, "cbStudyYears", QStringLiteral("Год набора"));
    edCathedra = temaListCombo(l1, "edCathedra", QStringLiteral("Кафедра"));
    cbCurriculum = temaListCombo(l1, "cbCurriculum", QStringLiteral("Учебный план"));
    MilitaryProfession = new QLabel(r1);
    MilitaryProfession->setObjectName(QStringLiteral("MilitaryProfession"));
    l1->addWidget(MilitaryProfession);
    l1->addStretch(1);
    cbMetaCourse = temaListCombo(l2, "cbMetaCourse", QStringLiteral("Дисциплина"));
    cbCourse = temaListCombo(l2, "cbCourse", QStringLiteral("Дисциплина РПД"));
    RefreshButton = temaListButton(l2, "RefreshButton", QStringLiteral("Обновить"));
    btnProduce = temaListButton(l2, "btnProduce", QStringLiteral("Сформировать"));
    pnlSelfIds = new QWidget(r2);
    pnlSelfIds->setObjectName(QStringLiteral("pnlSelfIds"));
    auto *self = new QHBoxLayout(pnlSelfIds);
    self->setContentsMargins(0, 0, 0, 0);
    cbSelfIds = new QCheckBox(QStringLiteral("Показать только \"свои\" тематические планы"), pnlSelfIds);
    cbSelfIds->setObjectName(QStringLiteral("cbSelfIds"));
    self->addWidget(cbSelfIds);
    l2->addWidget(pnlSelfIds);
    l2->addStretch(1);
    // The print and the group plans sit with the list's own buttons.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        cbCathedra = new QCheckBox(QStringLiteral("Кафедры"), BottomPanel);
        cbCathedra->setObjectName(QStringLiteral("cbCathedra"));
        cbNoHW = new QCheckBox(QStringLiteral("Без Сам. работы"), BottomPanel);
        cbNoHW->setObjectName(QStringLiteral("cbNoHW"));
        PrintButton = new TAdvGlowButton(BottomPanel);
        PrintButton->setObjectName(QStringLiteral("PrintButton"));
        PrintButton->setCaption(QStringLiteral("Печать"));
        MakeCTPButton = new TAdvGlowButton(BottomPanel);
        MakeCTPButton->setObjectName(QStringLiteral("MakeCTPButton"));
        MakeCTPButton->setCaption(QStringLiteral("Сформировать КТП"));
        // The controls go in right behind CloneButton, in the order of the list below. If
        // CloneButton is not in this layout, indexOf gives -1 and they start at position 0.
        int at = bottom->indexOf(CloneButton) + 1;
        for (QWidget *w : {static_cast<QWidget *>(PrintButton), static_cast<QWidget *>(cbCathedra),
                           static_cast<QWidget *>(cbNoHW), static_cast<QWidget *>(MakeCTPButton)})
            bottom->insertWidget(at++, w);
    }
    MenuItem1 = new QAction(QStringLiteral("Откат к предыдущей версии"), this);
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    // Connects a button's click or an action's trigger to a member function and runs it through
    // Guard under the handler's name. An object that is neither a button nor an action is passed
    // over without a message.
    auto on = [this](QObject *b, const char *label, void (TCourseTemaLookForm::*handler)()) {
        auto run = [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); };
        if (auto *button = qobject_cast<QAbstractButton *>(b))
            connect(button, &QAbstractButton::clicked, this, run);
        else if (auto *action = qobject_cast<QAction *>(b))
            connect(action, &QAction::triggered, this, run);
    };
    // The list's own rules for copying and deleting replace the base ones.
    disconnect(CloneButton, &QAbstractButton::clicked, this, nullptr);
    disconnect(DeleteButton, &QAbstractButton::clicked, this, nullptr);
    // These connections have to follow the disconnect calls, which drop every clicked connection
    // from the button to this form and would take the new ones with them.
    on(CloneButton, "CloneButtonClick", &TCourseTemaLookForm::CloneButtonClick);
    on(DeleteButton, "DeleteButtonClick", &TCourseTemaLookForm::DeleteButtonClick);
    on(RefreshButton, "RefreshButtonClick", &TCourseTemaLookForm::RefreshButtonClick);
    on(btnProduce, "btnProduceClick", &TCourseTemaLookForm::btnProduceClick);
    on(PrintButton, "PrintButtonClick", &TCourseTemaLookForm::PrintButtonClick);
    on(MakeCTPButton, "MakeCTPButtonClick", &TCourseTemaLookForm::MakeCTPButtonClick);
    on(MenuItem1, "MenuItem1Click", &TCourseTemaLookForm::MenuItem1Click);
    // A change is ignored until FormShow has finished and while the box has its events locked. The
    // fill functions lock the box they rebuild, so refilling a combo does not start its handler;
    // whatever depends on it has to be refilled by an outright call.
    auto change = [this](TcxComboBox *box, const char *label, std::function<void()> work) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, label, work] {
            if (FiltersReady && !box->EventsLocked())
                Guard(QString::fromLatin1(label), work);
        });
    };
    change(cbStudyYears, "cbStudyYearsPropertiesChange", [this] { FillCurricula(); });
    change(cbCurriculum, "cbCurriculumPropertiesChange", [this] {
        ShowMilitaryProfession();
        FillMetaCourses();
    });
    change(cbMetaCourse, "cbMetaCoursePropertiesChange", [this] { FillCourses(); });
    // The cathedra narrows curricula, disciplines and courses alike, so all three lists are
    // rebuilt. FillMetaCourses has to come after FillCurricula because it reads the curriculum
    // selected there, and it ends by filling the courses again with the final keys.
    change(edCathedra, "edCathedraPropertiesChange", [this] {
        FillCourses();
        FillCurricula();
        FillMetaCourses();
    });
    FinishLookCreate();
}

QString TCourseTemaLookForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TCourseTemaLookForm::GetAccessSection() const
{
    return QStringLiteral("Тематическое планирование");
}

// The default of 0 is what the queries below rely on: it turns a condition into "0 = 0 OR ...",
// which switches that filter off.
qint64 TCourseTemaLookForm::key(const TcxComboBox *Combo) const
{
    return GetSelectedKey(Combo, 0);
}

void TCourseTemaLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    setWindowTitle(QStringLiteral("Тематические планы занятий"));
    AccessGroup = QStringLiteral("Режимы");
    AccessObject = QStringLiteral("Тематическое планирование");
    SetTableName(QStringLiteral("course_tema_plan"));
    SetKeyField(QStringLiteral("id"));
    // AdminLevel comes from a separate administrator right and not from AccessObject. It limits
    // the rows in GetSQL and is checked again in CloneButtonClick and DeleteButtonClick.
    AdminLevel = GetAccess(QStringLiteral("Режимы"), QStringLiteral("Тематическое планирование. Администратор"));
    if (DataSource())
        DataSource()->AddPopupItem(MenuItem1);
}

// The result is query text, not a list of ids, and is meant to stand inside IN (...), as in GetSQL
// and IsOwnPlan. A plan counts as own when its cid is among the courses given by
// GetUserCathedraCoursesFilter.
QString TCourseTemaLookForm::OwnPlansSql()
{
    return QStringLiteral("SELECT id FROM course_tema_plan WHERE cid IN (%1) ").arg(GetUserCathedraCoursesFilter());
}

bool TCourseTemaLookForm::IsOwnPlan(qint32 Plan) const
{
    QString one;
    // The database evaluates the filter: one row with 1 comes back for an own plan and no row
    // otherwise, so the comparison below fails.
    dataModule().GetStringFromSQL(one, xp::format(QStringLiteral("SELECT 1 WHERE %0:d IN (%1:s)"), {Plan, OwnPlansSql()}));
    return one == QStringLiteral("1");
}

void TCourseTemaLookForm::FormShow()
{
    TxpLookForm::FormShow();
    TxpDataModule &dm = dataModule();
    // FiltersReady stays true after the first show, so on a later one this lock is what keeps the
    // selections below from starting the handlers.
    for (TcxComboBox *c : {cbStudyYears, edCathedra, cbCurriculum, cbMetaCourse, cbCourse})
        c->SetEventsLocked(true, false);
    dm.FillComboFromSQL(cbStudyYears, QStringLiteral("SELECT sy.syid, sy.name FROM StudyYears sy LEFT JOIN school_year s ON "
                                                     "s.xp_key = sy.school_year ORDER BY s.begdate DESC NULLS LAST, sy.name"),
                        true, false);
    QVariant current;
    dm.GetValueFromSQL(current, QStringLiteral("SELECT syid FROM StudyYears WHERE school_year = xp_fget_cur_school_year(now()) "
                                               "ORDER BY syid LIMIT 1"));
    // If the current school year has no entry in the list, the item at index 1 is taken, or index
    // 0 when the list has at most one item.
    if (!SelectComboByKey(cbStudyYears, VarToIntDef(current, 0)))
        cbStudyYears->setCurrentIndex(cbStudyYears->count() > 1 ? 1 : 0);
    // Sorts by the leading digits of the name as a number, so a name starting with 2 comes before
    // one starting with 10; names without a number go last.
    dm.FillComboFromSQL(edCathedra, QStringLiteral("SELECT idcathedra, cathedra FROM cathedras WHERE state = 'Действующая' "
                                                   "ORDER BY nullif(substring(cathedra from '^[0-9]+'), '')::integer NULLS LAST, "
                                                   "regexp_replace(cathedra, '^[0-9]+', '')"),
                        true, false);
    edCathedra->setCurrentIndex(0);
    for (TcxComboBox *c : {cbStudyYears, edCathedra, cbCurriculum, cbMetaCourse, cbCourse})
        c->SetEventsLocked(false, false);
    // The order follows the dependencies: curricula need the year and the cathedra chosen above,
    // while the profession label and the disciplines need the curriculum. FillMetaCourses fills
    // the courses at its end, so no separate call is made for them.
    FillCurricula();
    ShowMilitaryProfession();
    FillMetaCourses();
    // The check box is offered at the level "Чтение". With "Полный" GetSQL ignores it, and with
    // "Нет" the list is bound to own plans anyway.
    pnlSelfIds->setVisible(AdminLevel == QStringLiteral("Чтение"));
    btnProduce->setEnabled(GetAccess(QStringLiteral("Режимы"), QStringLiteral("Тематическое планирование. Сформировать"))
                           == QString::fromUtf16(TemaListFull));
    bool ctp = false;
    // Full access to any one of these objects is enough, and !ctp saves the remaining lookups
    // after the first hit.
    for (const char16_t *s : {u"Комплексный тем.план (КТП) потоков", u"Комплексный тем.план (КТП) потоков. Администратор",
                              u"Комплексный тем.план (КТП) по дисциплинам. Администратор",
                              u"Комплексный тем.план (КТП) по дисциплинам"})
        if (!ctp && GetAccess(QStringLiteral("Справочники"), QString::fromUtf16(s)) == QString::fromUtf16(TemaListFull))
            ctp = true;
    MakeCTPButton->setEnabled(ctp);
    MakeCTPButton->setToolTip(ctp ? QString() : QStringLiteral("Отсутствуют полные права к КТП."));
    UpdateRollbackItem();
    // Set last, so the handlers begin to react when every filter has its first selection.
    FiltersReady = true;
}

void TCourseTemaLookForm::FillCurricula()
{
    // The selection is carried over the rebuild by its text. A curriculum that the new year or
    // cathedra filters out falls back to index 0. The query lists curricula with at least one
    // course that has a meta_course.
    const QString kept = cbCurriculum->currentText();
    cbCurriculum->SetEventsLocked(true, false);
    cbCurriculum->clear();
    dataModule().FillComboFromSQL(
        cbCurriculum,
        xp::format(QStringLiteral(
            "SELECT DISTINCT cu.idcurriculum, cu.cname FROM curriculum cu JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum "
            "JOIN courses c ON c.cid = cd.cid AND c.meta_course IS NOT NULL WHERE (%0:d = 0 OR cu.idcurriculum IN (SELECT s.idcurriculum "
            "FROM StudyYears2curriculum s WHERE s.syid = %0:d)) AND (%1:d = 0 OR c.cid IN (SELECT cc.cid FROM course2cathedra cc "
            "WHERE cc.cathedraid = %1:d)) ORDER BY cu.cname"), {key(cbStudyYears), key(edCathedra)}),
        true, false);
    const int index = cbCurriculum->findText(kept);
    cbCurriculum->setCurrentIndex(index >= 0 ? index : 0);
    cbCurriculum->SetEventsLocked(false, false);
}

void TCourseTemaLookForm::ShowMilitaryProfession()
{
    // name stays empty when no curriculum is chosen, which clears the label left by the former
    // one.
    QString name;
    if (key(cbCurriculum) != 0)
        dataModule().GetStringFromSQL(name, xp::format(QStringLiteral(
            "SELECT mp.shortname FROM curriculum cu JOIN qualif_demands qd ON qd.q_demand_id = cu.q_demand_id "
            "JOIN militaryprofession mp ON mp.mpid = qd.mpid WHERE cu.idcurriculum = %d"), {key(cbCurriculum)}));
    MilitaryProfession->setText(name);
}

void TCourseTemaLookForm::FillMetaCourses()
{
    cbMetaCourse->SetEventsLocked(true, false);
    cbMetaCourse->clear();
    // The join to curriculum_course is ON true and is tied down by the next join, which matches
    // the detail through id_curr_detail or the id_curr_details array and also requires the
    // detail's cid to be the course.
    dataModule().FillComboFromSQL(
        cbMetaCourse,
        xp::format(QStringLiteral(
            "SELECT DISTINCT m.id, m.name FROM meta_course m JOIN courses c ON c.meta_course = m.id JOIN curriculum_course cc "
            "ON true JOIN curriculum_detail cd ON (cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = "
            "ANY(cc.id_curr_details)) AND cd.cid = c.cid WHERE (%0:d = 0 OR cd.idcurriculum IN (SELECT s.idcurriculum FROM "
            "StudyYears2curriculum s WHERE s.syid = %0:d)) AND (%1:d = 0 OR cd.idcurriculum = %1:d) AND (%2:d = 0 OR c.cid IN "
            "(SELECT x.cid FROM course2cathedra x WHERE x.cathedraid = %2:d)) ORDER BY m.name"),
            {key(cbStudyYears), key(cbCurriculum), key(edCathedra)}),
        true, false);
    cbMetaCourse->setCurrentIndex(0);
    cbMetaCourse->SetEventsLocked(false, false);
    // The selection has just gone back to index 0 with events locked, so the handler did not run
    // and the dependent courses have to be refilled here.
    FillCourses();
}

void TCourseTemaLookForm::FillCourses()
{
    cbCourse->SetEventsLocked(true, false);
    cbCourse->clear();
    // Courses are tied to curricula through a shared q_demand_id in q_demand_disciplines, not
    // through curriculum_detail as in the two lists above.
    dataModule().FillComboFromSQL(
        cbCourse,
        xp::format(QStringLiteral(
            "SELECT DISTINCT c.cid, c.title FROM courses c JOIN q_demand_disciplines qdd ON qdd.cid = c.cid JOIN curriculum cu ON "
            "cu.q_demand_id = qdd.q_demand_id WHERE (%0:d = 0 OR cu.idcurriculum = %0:d) AND (%1:d = 0 OR cu.idcurriculum IN "
            "(SELECT s.idcurriculum FROM StudyYears2curriculum s WHERE s.syid = %1:d)) AND (%2:d = 0 OR c.meta_course = %2:d) "
            "AND (%3:d = 0 OR c.cid IN (SELECT x.cid FROM course2cathedra x WHERE x.cathedraid = %3:d)) ORDER BY c.title"),
            {key(cbCurriculum), key(cbStudyYears), key(cbMetaCourse), key(edCathedra)}),
        true, false);
    cbCourse->setCurrentIndex(0);
    cbCourse->SetEventsLocked(false, false);
}

void TCourseTemaLookForm::GetSQL(QString &SQL)
{
    // Level "Нет" is bound to own plans whatever the check box says, and "Полный" sees all that
    // the filters let through. Levels in between are bound to own plans when the box is checked.
    QString rights = QStringLiteral("true");
    if (AdminLevel == QStringLiteral("Нет")
        || (AdminLevel != QString::fromUtf16(TemaListFull) && cbSelfIds->isChecked()))
        rights = QStringLiteral("p.id IN (%1)").arg(OwnPlansSql());
    // Thanks to the left joins a plan without a programme or course still shows while the filters
    // are off. The curriculum column prefers details with the plan's own cid and takes all details
    // of the programme when none match. _cid is selected for CloneButtonClick, which reads it from
    // the current row.
    SQL = xp::format(QStringLiteral(
        "SELECT p.id, p.name AS \"Тематические планы\", "
        "(SELECT string_agg(DISTINCT cu2.cname, ',') FROM curriculum_detail d2 JOIN curriculum cu2 ON cu2.idcurriculum = d2.idcurriculum "
        "WHERE (d2.id_curr_detail = cc.id_curr_detail OR d2.id_curr_detail = ANY(cc.id_curr_details)) AND (d2.cid = p.cid OR NOT "
        "EXISTS (SELECT 1 FROM curriculum_detail d3 WHERE (d3.id_curr_detail = cc.id_curr_detail OR d3.id_curr_detail = "
        "ANY(cc.id_curr_details)) AND d3.cid = p.cid))) AS \"Учебный план\", "
        "concat_ws(' ', c.course_index, c.title) AS \"Дисциплина РПД\", "
        "CASE p.status WHEN 0 THEN 'Утвержден' WHEN 1 THEN 'Закрыт' WHEN 2 THEN 'Проект' END AS \"Статус\", "
        "(SELECT string_agg(coalesce(nullif(ca.\"ShortName\", ''), ca.cathedra), ', ' ORDER BY coalesce(x.is_main, 0) DESC, "
        "ca.\"ShortName\") FROM course2cathedra x JOIN cathedras ca ON ca.idcathedra = x.cathedraid WHERE x.cid = p.cid) AS \"Кафедра\", "
        "p.cid AS \"_cid\" "
        "FROM course_tema_plan p LEFT JOIN curriculum_course cc ON cc.id_curriculum_course = p.id_curriculum_course "
        "LEFT JOIN courses c ON c.cid = p.cid "
        "WHERE (%0:d = 0 OR EXISTS (SELECT 1 FROM curriculum_detail d WHERE (d.id_curr_detail = cc.id_curr_detail OR "
        "d.id_curr_detail = ANY(cc.id_curr_details)) AND d.idcurriculum = %0:d)) "
        "AND (%1:d = 0 OR p.cid = %1:d) AND (%2:d = 0 OR c.meta_course = %2:d) "
        "AND (%3:d = 0 OR EXISTS (SELECT 1 FROM curriculum_detail d JOIN StudyYears2curriculum s ON s.idcurriculum = d.idcurriculum "
        "WHERE (d.id_curr_detail = cc.id_curr_detail OR d.id_curr_detail = ANY(cc.id_curr_details)) AND s.syid = %3:d)) "
        "AND (%4:d = 0 OR p.cid IN (SELECT x.cid FROM course2cathedra x WHERE x.cathedraid = %4:d)) AND %5:s "
        "ORDER BY p.name"),
        {key(cbCurriculum), key(cbCourse), key(cbMetaCourse), key(cbStudyYears), key(edCathedra), rights});
}

void TCourseTemaLookForm::Refresh()
{
    TxpLookForm::Refresh();
    if (TxpGridEhDataSourse *source = DataSource())
        if (TColumnEh *status = source->ColumnByField(QStringLiteral("Статус")))
            status->SetWidth(status->Width() + 10);
    UpdateRollbackItem();
}

void TCourseTemaLookForm::RefreshButtonClick()
{
    Refresh();
}

void TCourseTemaLookForm::EditFormCreated(QObject *Sender, TxpForm *Form)
{
    TxpLookForm::EditFormCreated(Sender, Form);
    // The edit form gets the filters in force as presets, with 0 for a filter left open. Other
    // form classes are left alone.
    if (auto *plan = qobject_cast<TCourseTemaEditForm *>(Form)) {
        plan->PresetStudyYears = qint32(key(cbStudyYears));
        plan->PresetCurriculum = qint32(key(cbCurriculum));
        plan->PresetCourse = qint32(key(cbCourse));
    }
}

void TCourseTemaLookForm::BeforeEdit(QObject *Sender, bool &Allow)
{
    TxpLookForm::BeforeEdit(Sender, Allow);
    // A refusal by the base class stands, and without an existing current plan there is no version
    // to check.
    const qint32 plan = DataSource() ? DataSource()->CurrentID() : 0;
    if (!Allow || plan <= 0)
        return;
    QVariant ver;
    dataModule().GetValueFromSQL(ver, xp::format(QStringLiteral("SELECT ver FROM course_tema_plan WHERE id = %d"), {plan}));
    // Version 2 opens directly; a NULL ver counts as 0 and takes the path of an old plan.
    if (VarToIntDef(ver, 0) == 2)
        return;
    QString assigned;
    dataModule().GetStringFromSQL(assigned, xp::format(QStringLiteral(
        "SELECT 1 FROM course_tema_plan p JOIN curriculum_course cc ON cc.id_curriculum_course = p.id_curriculum_course "
        "JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail JOIN curr_event_assign a ON a.idcurriculum = "
        "cd.idcurriculum WHERE p.id = %d LIMIT 1"), {plan}));
    // Both functions are required although just one is called below. If either slot is empty, the
    // shell is told and the edit is blocked, since an old plan does not open without its upgrade.
    if (!upgradeSlot() || !upgradeQuietSlot()) {
        if (xp::TModuleShell *shell = xp::moduleShell())
            shell->ModuleMissing(QStringLiteral("curricula"));
        Allow = false;
        return;
    }
    // When the plan's curriculum has rows in curr_event_assign, the quiet upgrade runs without a
    // question. Otherwise the user has to agree first, and && keeps the upgrade from running after
    // a no. Either way the result of the upgrade decides whether the editor opens.
    if (assigned == QStringLiteral("1")) {
        Allow = upgradeQuietSlot()(plan);
        return;
    }
    Allow = ConfirmYesNo(QStringLiteral("Выбранный тематический план был создан в старой версии программы. \r\nВы хотите "
                                        "обновить его до новой версии?"))
            && upgradeSlot()(plan);
}

void TCourseTemaLookForm::btnProduceClick()
{
    const qint64 curriculum = key(cbCurriculum);
    if (curriculum == 0)
        return;
    QVariant version;
    dataModule().GetValueFromSQL(version, xp::format(QStringLiteral("SELECT lazarus_version FROM curriculum WHERE idcurriculum = %d"),
                                                     {curriculum}));
    // A NULL lazarus_version counts as 0 and is refused like an old one.
    if (VarToIntDef(version, 0) != 2) {
        ShowWarning(xp::format(QStringLiteral("Учебный план %s был создан в старой версии программы. Обновите учебный план."),
                               {cbCurriculum->currentText()}));
        return;
    }
    // Adds a plan for each pair of course and programme in the curriculum whose programme has
    // status 2 and version 2. NOT EXISTS skips pairs that already have a plan, so pressing the
    // button again does not double them. New plans get ver 2 and status 2, which the list shows as
    // "Проект". Alias A with index 1.2 gives the name ТП-A-1.2; with an empty index nullif yields
    // NULL, concat_ws leaves it out and ТП-A remains.
    dataModule().ExecuteSQL(xp::format(QStringLiteral(
        "INSERT INTO course_tema_plan (ver, cid, id_curriculum_course, name, status, whochange_mid, whenchange) "
        "SELECT DISTINCT 2, cd.cid, cc.id_curriculum_course, CASE WHEN coalesce(c.alias, '') <> '' THEN concat_ws('-', 'ТП', c.alias, "
        "nullif(c.course_index, '')) ELSE cc.title END, 2, %2:d, now() FROM curriculum_detail cd JOIN curriculum_course cc "
        "ON cc.id_curr_detail = cd.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) JOIN courses c ON c.cid = cd.cid "
        "WHERE cd.idcurriculum = %0:d AND (%1:d = 0 OR cd.cid = %1:d) AND cc.status = 2 AND cc.version = 2 "
        "AND NOT EXISTS (SELECT 1 FROM course_tema_plan p WHERE p.cid = cd.cid AND p.id_curriculum_course = cc.id_curriculum_course)"),
        {curriculum, key(cbCourse), qint32(xpApp().GetUserInfo()->Mid)}));
    Refresh();
}

void TCourseTemaLookForm::CloneButtonClick()
{
    TxpGridEhDataSourse *source = DataSource();
    if (!source || source->CurrentID() <= 0)
        return;
    // Below full access the course of the row has to be among the user's own. This is the rule of
    // IsOwnPlan, applied to the cid in the grid instead of the plan id. An empty cid converts to
    // 0.
    if (AdminLevel != QString::fromUtf16(TemaListFull)) {
        QString cid;
        source->SelectedValue(-1, QStringLiteral("_cid"), cid);
        QString one;
        dataModule().GetStringFromSQL(one, xp::format(QStringLiteral("SELECT 1 WHERE %0:d IN (%1:s)"),
                                                     {cid.toInt(), GetUserCathedraCoursesFilter()}));
        if (one != QStringLiteral("1")) {
            ShowInformation(QStringLiteral("Нет прав для копирования записи"));
            return;
        }
    }
    TxpLookForm::CloneButtonClick();
}

void TCourseTemaLookForm::DeleteButtonClick()
{
    TxpGridEhDataSourse *source = DataSource();
    if (!source || source->SelectedCount() == 0)
        return;
    const bool full = AdminLevel == QString::fromUtf16(TemaListFull);
    // A single plan goes through the base class after the rights check. The loop further down
    // serves several plans, where one refusal must not stop the rest and the reasons are shown
    // together at the end.
    if (source->SelectedCount() <= 1) {
        const qint32 plan = source->CurrentID();
        if (full || IsOwnPlan(plan))
            TxpLookForm::DeleteButtonClick();
        else
            ShowInformation(QStringLiteral("Нет прав на удаление записи"));
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("Удалить отмеченные записи?")))
        return;
    QString keysText;
    source->SelectedIDs(keysText);
    QList<qint32> keys;
    for (const QString &k : xp::SafeKeyList(keysText).split(u',', Qt::SkipEmptyParts))
        keys << k.toInt();
    const qint32 current = source->CurrentID();
    QStringList refusals;
    // While Refusals points to this list, refuse() appends its reasons there instead of showing a
    // warning per plan. The list is a local variable, so the pointer is reset on both ways out of
    // the loop, the exception included; left set, it would point to a destroyed list.
    auto *rules = dynamic_cast<TxpTableEvents_course_tema_plan *>(source->TableEvents());
    if (rules)
        rules->Refusals = &refusals;
    int deleted = 0;
    {
        TxpFindIndicatorForm busy(this);
        busy.SetTitle(QStringLiteral("Производится удаление"));
        busy.SetMax(int(keys.size()));
        busy.show();
        try {
            for (qint32 plan : keys) {
                busy.StepBy(1);
                if (!full && !IsOwnPlan(plan)) {
                    refusals << xp::format(QStringLiteral("Нет прав на удаление тематического плана %s"), {planName(plan)});
                    continue;
                }
                // CanDelete may append its own reason to the same list. Comparing the sizes adds
                // the general message when it has not, for example when DeleteNode fails, so a
                // plan that is refused gets one line and not two.
                const int before = int(refusals.size());
                if (source->CanDelete(plan) && source->DeleteNode(plan))
                    ++deleted;
                else if (refusals.size() == before)
                    refusals << xp::format(QStringLiteral("Нельзя удалить тематический план %s"), {planName(plan)});
            }
        } catch (...) {
            if (rules)
                rules->Refusals = nullptr;
            throw;
        }
        if (rules)
            rules->Refusals = nullptr;
    }
    // The busy window has closed with its scope by now. The list is reloaded if at least one plan
    // went, and LocateID then looks for the former row, which may itself be among the deleted
    // ones.
    if (deleted > 0) {
        Refresh();
        source->LocateID(current);
    }
    const QString summary = xp::format(QStringLiteral("Удалено тематических планов: %d из %d."), {deleted, int(keys.size())});
    if (refusals.isEmpty())
        ShowInformation(summary);
    else
        ShowWarning(summary + QStringLiteral("\r\n\r\nНе удалены:\r\n") + refusals.join(QStringLiteral("\r\n")));
}

void TCourseTemaLookForm::UpdateRollbackItem()
{
    // The version is queried when the item is visible and a plan is current, which saves a query
    // with the option off. Version 2 enables the item, because the rollback in MenuItem1Click
    // consists of setting ver to 1.
    const bool shown = GetOptionBool(QStringLiteral("ShowRollbackFunctions"), false);
    MenuItem1->setVisible(shown);
    bool v2 = false;
    if (shown && DataSource() && DataSource()->CurrentID() > 0) {
        QVariant ver;
        dataModule().GetValueFromSQL(ver, xp::format(QStringLiteral("SELECT ver FROM course_tema_plan WHERE id = %d"),
                                                     {DataSource()->CurrentID()}));
        v2 = VarToIntDef(ver, 0) == 2;
    }
    MenuItem1->setEnabled(v2);
}

void TCourseTemaLookForm::MenuItem1Click()
{
    const qint32 plan = DataSource() ? DataSource()->CurrentID() : 0;
    if (plan <= 0)
        return;
    // Nothing but ver changes here; the lessons stay as they are. At the next edit BeforeEdit
    // finds a version other than 2 and takes the upgrade path.
    dataModule().ExecuteSQL(QStringLiteral("UPDATE course_tema_plan set ver = 1 WHERE id = ") + QString::number(plan));
    UpdateRollbackItem();
}

void TCourseTemaLookForm::PrintButtonClick()
{
    const qint32 plan = DataSource() ? DataSource()->CurrentID() : 0;
    if (plan > 0)
        PrintThematicPlan(plan, 0, cbCathedra->isChecked(), cbNoHW->isChecked());
}

void TCourseTemaLookForm::MakeCTPButtonClick()
{
    xp::TModuleShell *shell = xp::moduleShell();
    if (!shell)
        return;
    xp::TFormRequest request;
    request.Name = QStringLiteral("TThemePlanToCTPForm");
    request.Owner = this;
    request.KeyValue = DataSource() ? DataSource()->CurrentID() : 0;
    // The form is requested by name through the shell, so this unit needs no include for it.
    // HasForm is asked first because that name may not be registered, in which case the shell is
    // told. KeyValue is the current plan, or 0 without a grid source.
    if (!shell->HasForm(request.Name)) {
        shell->ModuleMissing(request.Name);
        return;
    }
    shell->OpenForm(request, u'M');
}

// --- table rules

QString TxpTableEvents_course_tema_plan::GetKeyField() const
{
    return QStringLiteral("id");
}

void TxpTableEvents_course_tema_plan::refuse(const QString &Text)
{
    // DeleteButtonClick sets Refusals for a group deletion. With a null pointer, as in a single
    // deletion, the reason is shown at once.
    if (Refusals)
        Refusals->append(Text);
    else
        ShowWarning(Text);
}

bool TxpTableEvents_course_tema_plan::CanDelete(int Id)
{
    const QString name = planName(Id);
    QString list;
    // Three uses block a deletion and are checked in turn: scheduled lessons, a КТП of the plan
    // and a КТП of a stream. string_agg gives NULL when nothing is found. The first non-empty list
    // ends the check with its reason, so list holds nothing from an earlier check when the next
    // query runs.
    dataModule().GetStringFromSQL(list, xp::format(QStringLiteral(
        "SELECT string_agg(DISTINCT concat_ws('/', sy.name, to_char(v.lesson_date, 'dd.mm.yyyy'), coalesce(oh.name, gh.name, g.name)), "
        "', ') FROM course_tema_detail d JOIN qdm_schedule s ON s.course_tema_detail_id = d.id JOIN vw_schedule v ON v.sheid = "
        "s.sheid LEFT JOIN school_year sy ON sy.xp_key = v.school_year LEFT JOIN groupname g ON g.gid = s.gid "
        "LEFT JOIN group_history gh ON gh.gid = s.gid AND gh.school_year = v.school_year LEFT JOIN group_history oh ON oh.gid = "
        "nullif(g.owner_gid, 0) AND oh.school_year = v.school_year WHERE d.course_tema_plan = %d"), {Id}));
    if (!list.isEmpty()) {
        refuse(xp::format(QStringLiteral("Нельзя удалить тематический план %s. Существуют занятия по расписанию: \r\n"), {name}) + list);
        return false;
    }
    dataModule().GetStringFromSQL(list, xp::format(QStringLiteral(
        "SELECT string_agg(k.title || ' (' || coalesce(sy.name, '') || ')', ', ') FROM complex_thematic_planning k "
        "LEFT JOIN school_year sy ON sy.xp_key = k.id_school_year WHERE k.course_tema_plan = %d"), {Id}));
    if (!list.isEmpty()) {
        refuse(xp::format(QStringLiteral("Нельзя удалить тематический план %s. Существуют КТП: \r\n"), {name}) + list);
        return false;
    }
    dataModule().GetStringFromSQL(list, xp::format(QStringLiteral(
        "SELECT string_agg(DISTINCT k.title || ' (' || coalesce(sy.name, '') || ')', ', ') FROM complex_thematic_planning_stream k "
        "JOIN complex_thematic_planning_stream_groups g ON g.id_ctps = k.id_ctps LEFT JOIN school_year sy ON sy.xp_key = "
        "k.id_school_year WHERE g.course_tema_plan = %d"), {Id}));
    if (!list.isEmpty()) {
        refuse(xp::format(QStringLiteral("Нельзя удалить тематический план %s. Существуют КТП потока: \r\n"), {name}) + list);
        return false;
    }
    return true;
}

QString TxpTableEvents_course_tema_plan::DeleteSQLBefore(int Id)
{
    QString sql;
    // The ids are read here because the file records are matched through the lesson id in their
    // path, and that needs one statement per lesson.
    auto q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT id FROM course_tema_detail WHERE course_tema_plan = %d ORDER BY id"), {Id}));
    for (; !q->Eof(); q->Next())
        sql += xp::format(QStringLiteral("DELETE FROM files WHERE POSITION('lesson_detail\\%0:d\\' IN file_path) > 0;"),
                          {q->FieldByName(u"id")->AsInteger()});
    // Literature and lesson parts go before the lessons, because their subqueries look the ids up
    // in course_tema_detail and would find nothing once its rows are gone.
    sql += xp::format(QStringLiteral(
        "DELETE FROM ppz_literature WHERE id_course_tema_detail IN (SELECT id FROM course_tema_detail WHERE course_tema_plan = %0:d);"
        "DELETE FROM lesson_parts WHERE course_tema_detail IN (SELECT id FROM course_tema_detail WHERE course_tema_plan = %0:d);"
        "DELETE FROM course_tema_detail WHERE course_tema_plan = %0:d;"), {Id});
    return sql;
}

bool TxpTableEvents_course_tema_plan::CollectDependents(int Id, TxpDependentList &Dependents)
{
    QString used;
    // One scheduled lesson is enough to return false, before any dependent is added. The КТП
    // records, on which CanDelete refuses, are collected as dependents here instead.
    dataModule().GetStringFromSQL(used, xp::format(QStringLiteral(
        "SELECT 1 FROM qdm_schedule s JOIN course_tema_detail d ON d.id = s.course_tema_detail_id WHERE d.course_tema_plan = %d "
        "LIMIT 1"), {Id}));
    if (used == QStringLiteral("1"))
        return false;
    AddDependents(Id, Dependents, QStringLiteral("complex_thematic_planning"), QStringLiteral("id_ctp"),
                  QStringLiteral("SELECT k.id_ctp, concat_ws('/', k.title, sy.name) FROM complex_thematic_planning k LEFT JOIN "
                                 "school_year sy ON sy.xp_key = k.id_school_year WHERE k.course_tema_plan = %d "
                                 "ORDER BY sy.begdate DESC NULLS LAST"));
    AddDependents(Id, Dependents, QStringLiteral("complex_thematic_planning_stream"), QStringLiteral("id_ctps"),
                  QStringLiteral("SELECT DISTINCT k.id_ctps, concat_ws('/', k.title, sy.name) FROM complex_thematic_planning_stream k "
                                 "JOIN complex_thematic_planning_stream_groups g ON g.id_ctps = k.id_ctps LEFT JOIN school_year sy "
                                 "ON sy.xp_key = k.id_school_year WHERE g.course_tema_plan = %d"));
    return true;
}

bool TxpTableEvents_course_tema_plan::CanCopy(int Id)
{
    QVariant ver;
    dataModule().GetValueFromSQL(ver, xp::format(QStringLiteral("SELECT ver FROM course_tema_plan WHERE id = %d"), {Id}));
    // Copying is limited to version 2; a NULL ver counts as 0 and is refused.
    if (VarToIntDef(ver, 0) != 2) {
        ShowWarning(QStringLiteral("Тематический план создан в предыдщей версии программы, копирование невозможно"));
        return false;
    }
    if (!cloneDialogSlot()) {
        if (xp::TModuleShell *shell = xp::moduleShell())
            shell->ModuleMissing(QStringLiteral("TAskTemaPlanCloneForm"));
        return false;
    }
    TTemaPlanCloneChoice choice;
    if (!cloneDialogSlot()(Id, choice))
        return false;
    // The choice is kept in members because the copy runs in steps. CopySelectList uses the name
    // and both targets for the new plan row, and AfterCopy uses the lessons flag, the mapping and
    // the target programme. A cancelled dialog has returned above and leaves the former values in
    // place.
    m_copyLessons = choice.CopyLessons;
    m_targetCid = choice.TargetCid;
    m_targetProgramme = choice.TargetProgramme;
    m_name = choice.Name;
    m_mapping = choice.MappingSql;
    return true;
}

QString TxpTableEvents_course_tema_plan::CopySelectList(int, const TCopyFields &Fields)
{
    QStringList exprs;
    for (const TCopyField &f : Fields) {
        // Name, course, programme and status get new values. Each other field adds an empty entry,
        // which keeps exprs in step with Fields position by position. Status 2 makes the copy
        // start as "Проект" even when its source is approved.
        const QString n = f.Name.toLower();
        if (n == QStringLiteral("name"))
            exprs << SqlStringLiteral(m_name);
        else if (n == QStringLiteral("cid"))
            exprs << QString::number(m_targetCid);
        else if (n == QStringLiteral("id_curriculum_course"))
            exprs << QString::number(m_targetProgramme);
        else if (n == QStringLiteral("status"))
            exprs << QStringLiteral("2");
        else
            exprs << QString();
    }
    return CopyFieldList(FieldNames(Fields), exprs);
}

void TxpTableEvents_course_tema_plan::CopyFolder(const QString &From, const QString &To)
{
    TxpDataModule &dm = dataModule();
    TStringList names;
    // From and To have to end with a backslash, since the file name is appended to them as it
    // stands. An empty listing leaves nothing to do.
    dm.qdmConnection()->GetDirectoryListing(From, names);
    for (int i = 0; i < names.Count(); ++i) {
        const QString name = names.Strings(i);
        TMemoryStream stream;
        dm.DownloadFileToStream(From + name, stream);
        // Rewinds the stream after the download has written to it, so that the upload starts at
        // the first byte.
        stream.SetPosition(0);
        dm.qdmConnection()->UploadStream(stream, To + name, false);
        // file_path is compared for equality, so the records of a subfolder need a call of their
        // own. NOT EXISTS prevents a second record when the same name reaches To twice, as can
        // happen with the two plan folders in AfterCopy. LIMIT 1 takes one source record if there
        // are several.
        dm.ExecuteSQL(xp::format(QStringLiteral(
            "INSERT INTO files (file_path, file_name, file_description, file_number, is_url, student_access, teacher_access, "
            "plan_table) SELECT %1:s, f.file_name, f.file_description, f.file_number, f.is_url, f.student_access, f.teacher_access, "
            "f.plan_table FROM files f WHERE f.file_path = %0:s AND f.file_name = %2:s AND NOT EXISTS (SELECT 1 FROM files x "
            "WHERE x.file_path = %1:s AND x.file_name = %2:s) LIMIT 1"),
            {SqlStringLiteral(From), SqlStringLiteral(To), SqlStringLiteral(name)}));
    }
}

void TxpTableEvents_course_tema_plan::AfterCopy(int NewId, int OldId)
{
    // Files an older version kept under the lessons' prefix come into the
    // copy's own folder: under that prefix they would belong to a lesson.
    CopyFolder(TCourseTemaEditForm::OldPlanFilesFolder(OldId), TCourseTemaEditForm::PlanFilesFolder(NewId));
    CopyFolder(TCourseTemaEditForm::PlanFilesFolder(OldId), TCourseTemaEditForm::PlanFilesFolder(NewId));
    // The plan's own files have been copied by now in any case. Lessons need both the user's
    // choice and a mapping, because the mapping text is pasted into the query below as a
    // subselect.
    if (!m_copyLessons || m_mapping.trimmed().isEmpty())
        return;
    TxpDataModule &dm = dataModule();
    const qint32 mid = qint32(xpApp().GetUserInfo()->Mid);
    // The mapping gives the new term and topic for an old pair of both; attestation rows keep
    // their negative oid and take over the term. A lesson without a counterpart in the target
    // programme drops out through the inner joins, and so does one whose eventtool is in
    // skip_types. tema becomes the new title when it equalled the old one, while an edited text is
    // kept.
    auto q = dm.CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT d.id, nd.id_curriculum_course_details AS new_row, CASE WHEN d.tema = oo.title THEN no.title ELSE d.tema END AS "
        "new_tema FROM course_tema_detail d JOIN curriculum_course_details od ON od.id_curriculum_course_details = "
        "d.id_curriculum_course_details JOIN (%1:s) m ON m.old_term = od.tlid AND m.old_oid = od.oid "
        "JOIN curriculum_course_details nd ON nd.id_curriculum_course = %2:d AND nd.tlid = m.new_term AND nd.oid = "
        "CASE WHEN od.oid < 0 THEN od.oid ELSE m.new_oid END LEFT JOIN organizations oo ON oo.oid = od.oid "
        "LEFT JOIN organizations no ON no.oid = nd.oid WHERE d.course_tema_plan = %0:d AND NOT (coalesce(d.eventtool, 0) = "
        "ANY(coalesce(m.skip_types, '{}'::integer[]))) ORDER BY d.id"), {OldId, m_mapping, m_targetProgramme}));
    // One list serves both the INSERT and the SELECT, which keeps their columns in step. The
    // columns set separately (plan, programme row, tema, whochange_mid, whenchange) must stay out,
    // as an INSERT may name a column just once. A column left out here gets its default in the
    // copy.
    const QString columns = QStringLiteral(
        "\"index\", name, hours, equipment, homework, lesson_type, num, hw_hours, content, books, goal, place, test_equipment, "
        "lesson_group_type, tema_num, questions, methodical, intro_time, main_time, final_time, intro_content, main_content, "
        "final_content, intro_questions, main_questions, final_questions, lt_num, eventtool, additional_books, official_books, "
        "met_rec, status, author, protokol, protokol_date, sign_mid, cid, pmk_num, protokol_type, confirm_date, is_extension, "
        "print_books, print_books2, template_text, template_plan, in_session, theme_number, tool_number, audio_equipment, "
        "tech_equipment, met_rec_st, met_rec_teach, control");
    for (; !q->Eof(); q->Next()) {
        const qint32 old = q->FieldByName(u"id")->AsInteger();
        // Kept as a field so that IsNull can be tested below: a missing text stays NULL in the
        // copy and does not become an empty string.
        TField *tema = q->FieldByName(u"new_tema");
        QVariant id;
        dm.GetValueFromSQL(id, xp::format(QStringLiteral(
            "INSERT INTO course_tema_detail (course_tema_plan, id_curriculum_course_details, tema, whochange_mid, whenchange, %0:s) "
            "SELECT %1:d, %2:d, %3:s, %4:d, now(), %0:s FROM course_tema_detail WHERE id = %5:d RETURNING id"),
            {columns, NewId, q->FieldByName(u"new_row")->AsInteger(),
             tema->IsNull() ? QStringLiteral("NULL") : SqlStringLiteral(tema->AsString()), mid, old}));
        const qint32 fresh = VarToIntDef(id, 0);
        // Without a new id there is nothing to attach parts and files to, so the loop goes on with
        // the next lesson.
        if (fresh <= 0)
            continue;
        dm.ExecuteSQL(xp::format(QStringLiteral(
            "INSERT INTO lesson_parts (course_tema_detail, num, name, content, questions, part_time, part) SELECT %d, num, name, "
            "content, questions, part_time, part FROM lesson_parts WHERE course_tema_detail = %d ORDER BY part, num"), {fresh, old}));
        const QString from = xp::format(QStringLiteral("lesson_detail\\%d\\"), {old});
        const QString to = xp::format(QStringLiteral("lesson_detail\\%d\\"), {fresh});
        CopyFolder(from, to);
        CopyFolder(from + QStringLiteral("students\\"), to + QStringLiteral("students\\"));
        CopyFolder(from + QStringLiteral("plantable\\"), to + QStringLiteral("plantable\\"));
    }
}
