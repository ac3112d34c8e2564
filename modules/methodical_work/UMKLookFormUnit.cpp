/*
 * Runs the list of teaching kits (rows of umk) with linked filters, rights worked out per row, and
 * bulk creation of kits from a curriculum. FormCreate builds a temporary table of the user's own
 * courses and sets AccessMode, then fills the filters; those filters and the grid query both read
 * the table and the mode. A filter change refills the combos that depend on it, while the grid
 * picks up the choices at the next Refresh. Loading stays set from FormCreate until the first
 * Refresh ends, which is also when the filter handlers are connected. Kit records open modally
 * from BeforeEdit and BeforeAdd.
 */
#include "UMKLookFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Format.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "ProgramMessages.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString umkGroup = QStringLiteral("Режимы");
const QString umkSection = QStringLiteral("ЭУМК");
const QString umkAdminSection = QStringLiteral("ЭУМК. Администратор");

// Gives 0 when no user information is available; the ownership table is then built for mid 0.
qint32 umkCurrentUser()
{
    const TxpUserInfo *user = xpApp().GetUserInfo();
    return user ? user->Mid : 0;
}

QString umkSelfTable()
{
    return QString::fromUtf16(UmkSelfCidsTable);
}

// Keys read back from a combo box: integers only.
QString umkKeyList(const TcxComboBox *Combo)
{
    // The item with key 0 is left out, so a combo holding keys 0, 12 and 15 gives "12,15". The
    // result is pasted into IN (...), which must not be empty, hence "0" when no positive key is
    // left. MakeKits compares against that same "0" to detect an empty list.
    QStringList keys;
    for (int i = 0; i < Combo->count(); ++i) {
        const qint64 key = GetComboKeyAt(Combo, i, 0);
        if (key > 0)
            keys << QString::number(key);
    }
    return keys.isEmpty() ? QStringLiteral("0") : keys.join(u',');
}

} // namespace

// Builds a query for the courses that the chosen demand rows name, at three levels of detail. A
// row with a cid gives that course; a row without one but with a dis_group_id gives every course
// of the group; a row with only a dis_cycle_id gives the courses of all groups in the cycle. For
// example, cid NULL and dis_group_id 7 yields the courses whose dis_group_id is 7. DemandCondition
// is repeated in all three branches, so it must refer to the alias qd and be valid in each. UNION
// drops courses reached more than once.
QString UmkDemandCoursesSql(const QString &DemandCondition)
{
    return xp::format(QStringLiteral("SELECT qd.cid FROM q_demand_disciplines qd WHERE %0:s AND qd.cid > 0 \r\n"
                                     "UNION SELECT c.cid FROM q_demand_disciplines qd JOIN courses c ON c.dis_group_id = qd.dis_group_id \r\n"
                                     "  WHERE %0:s AND coalesce(qd.cid, 0) = 0 AND qd.dis_group_id > 0 \r\n"
                                     "UNION SELECT c.cid FROM q_demand_disciplines qd \r\n"
                                     "  JOIN discipline_groups dg ON dg.dis_cycle_id = qd.dis_cycle_id \r\n"
                                     "  JOIN courses c ON c.dis_group_id = dg.dis_group_id \r\n"
                                     "  WHERE %0:s AND coalesce(qd.cid, 0) = 0 AND coalesce(qd.dis_group_id, 0) = 0 AND qd.dis_cycle_id > 0"),
                      {DemandCondition});
}

// Creation is split in two because the widgets made by buildUi must exist before FormCreate fills
// them, and a base constructor cannot reach the overrides of this class.
TUMKLookForm::TUMKLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

// Inside a destructor the call resolves to this class's FormDestroy, and its m_tableDropped flag
// makes a second call harmless.
TUMKLookForm::~TUMKLookForm()
{
    FormDestroy();
}

TUMKLookForm *CreateUMKLookForm(QObject *Owner)
{
    auto *form = new TUMKLookForm(Owner);
    form->AutoRefresh = true;
    return form;
}

// Sets the table, key and access group, then builds the filter row above the grid. The filter
// combos get no change handlers here: Refresh connects them after the first load, so the initial
// filling cannot set off refills.
void TUMKLookForm::buildUi()
{
    setObjectName(QStringLiteral("UMKLookForm"));
    UnitName = QStringLiteral("UMKLookFormUnit");
    setWindowTitle(QStringLiteral("Электронные учебно-методические комплексы"));
    resize(1200, 620);
    SetTableName(QStringLiteral("umk"));
    SetKeyField(QStringLiteral("id"));
    AccessGroup = umkGroup;

    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    const auto combo = [top, row](const QString &Caption, const char *Name, int Width) {
        return xp::record_form::RowCombo(top, row, Caption, Name, Width);
    };
    cbStudyyear = combo(QStringLiteral("Год набора"), "cbStudyyear", 90);
    cbPlan = combo(QStringLiteral("Учебный план"), "cbPlan", 200);
    cbDiscipline = combo(QStringLiteral("Дисциплина"), "cbDiscipline", 140);
    cbPredmet = combo(QStringLiteral("Дисциплина РПД"), "cbPredmet", 180);
    cbCathedra = combo(QStringLiteral("Кафедра"), "cbCathedra", 140);
    RefreshButton1 = new QPushButton(QStringLiteral("Обновить"), top);
    RefreshButton1->setObjectName(QStringLiteral("RefreshButton1"));
    RefreshButton1->setAutoDefault(false);
    row->addWidget(RefreshButton1);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    MakeButton = AddCommandButton("MakeButton", QStringLiteral("Сформировать"), [this] { MakeButtonClick(); });
    // Hidden until updateMakeButton finds both the right to generate and a chosen plan.
    MakeButton->setVisible(false);
    // No copies of kits.
    HiddenButtons |= 8;

    connect(RefreshButton1, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButton1Click"), [this] { RefreshButton1Click(); }); });
    // Row changes during a load are ignored; Refresh calls RowChanged itself once the data is
    // complete.
    connect(DataGrid, &TDBGridEh::CurrentRecordChanged, this, [this](int) {
        if (!Loading)
            Guard(QStringLiteral("RowChanged"), [this] { RowChanged(); });
    });
    DataGrid->setOnGetCellParams(
        [this](TColumnEh *, int Record, QColor &Background) { DataGridAdvDrawDataCell(Record, Background); });
}

// Names the ordinary section. The administrator section is asked for separately in FormCreate,
// where it decides AccessMode.
QString TUMKLookForm::GetAccessSection() const
{
    return umkSection;
}

// Lists every course with a code for how the user is tied to it: 1 as its teacher, 2 through a
// schedule of the current school year, 3 through the staff of its cathedra, 0 for no tie. A course
// with several ties has several rows, for example codes 1 and 3, so queries joining this table
// must collapse duplicates. IF NOT EXISTS leaves an existing table as it is, even if Mid differs,
// so refreshing the contents needs a drop first.
QString TUMKLookForm::BuildSelfCidsSQL(qint32 Mid)
{
    return xp::format(
        QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %0:s AS \r\n"
                       "SELECT c.cid, coalesce(t.self_cid, 0) AS self_cid \r\n"
                       "FROM courses c \r\n"
                       "LEFT JOIN ( \r\n"
                       "  SELECT tc.cid, 1 AS self_cid FROM teachers tc WHERE tc.mid = %1:d AND tc.cid > 0 \r\n"
                       "  UNION \r\n"
                       "  SELECT sch.cid, 2 FROM qdm_schedule sch \r\n"
                       "  JOIN group_history gh ON gh.gid = sch.gid \r\n"
                       "  JOIN school_year sy ON sy.xp_key = gh.school_year \r\n"
                       "  WHERE now() BETWEEN sy.begdate AND sy.enddate AND %1:d = ANY (sch.teacher_mid) \r\n"
                       "  UNION \r\n"
                       "  SELECT c2c.cid, 3 FROM course2cathedra c2c \r\n"
                       "  JOIN cathedra_personnel cp ON cp.cid = c2c.cathedraid \r\n"
                       "  WHERE cp.mid = %1:d \r\n"
                       ") t ON t.cid = c.cid; "),
        {umkSelfTable(), Mid});
}

// Put in front of each statement that may read the ownership table. A temporary table belongs to
// one database session, so after a reconnect, or after another form of the same session has
// dropped it, the prefix creates it again; otherwise it changes nothing.
QString TUMKLookForm::SelfCidsPrefix() const
{
    return BuildSelfCidsSQL(umkCurrentUser()) + QStringLiteral("\r\n");
}

// Restricts a query to the user's own courses in mode 0 and adds nothing in the other modes.
// Column must be a course id visible at the place where the join is inserted. Being an inner join,
// it can repeat a row once per tie, which is why the callers use DISTINCT, DISTINCT ON or GROUP
// BY.
QString TUMKLookForm::OwnDisciplinesJoin(const QString &Column) const
{
    return AccessMode == 0 ? xp::format(QStringLiteral("JOIN %0:s self_cids ON self_cids.cid = %1:s AND self_cids.self_cid > 0 \r\n"),
                                        {umkSelfTable(), Column})
                           : QString();
}

// A chosen item gives its own key; otherwise the keys of the whole list are used, so "all" means
// all that the combo offers under the present filters, not all in the database.
QString TUMKLookForm::FilterKeys(const TcxComboBox *Combo)
{
    const qint64 key = GetSelectedKey(Combo, 0);
    return key > 0 ? QString::number(key) : umkKeyList(Combo);
}

void TUMKLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    // Stays set until the first Refresh finishes, and Refresh uses it to recognise that first
    // load.
    Loading = true;
    const QString level = GetAccess(umkGroup, umkAdminSection);
    // The drop comes first because IF NOT EXISTS would otherwise keep a table left in this
    // session, with outdated ties.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DROP TABLE IF EXISTS %0:s; "), {umkSelfTable()})
                            + BuildSelfCidsSQL(umkCurrentUser()));
    // Must be settled before the fills below, since OwnDisciplinesJoin depends on it. 2 sees and
    // edits all kits, 1 sees all but edits only those of own courses, and 0 sees only those of own
    // courses.
    if (level.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0)
        AccessMode = 2;
    else if (level.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0)
        AccessMode = 1;
    else
        AccessMode = 0;
    // Creating and deleting need full access in either section, so a user in mode 0 or 1 can still
    // have this right through the ordinary one.
    MayGenerate = AccessMode == 2
                  || GetAccess(umkGroup, umkSection).compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
    // The order matters: plans read the chosen year, disciplines read the keys of the plan list,
    // and courses read the keys of the discipline list.
    FillStudyYears();
    FillCathedras();
    FillPlans();
    FillMetaCourses(0);
    FillCourses(0, 0, 0);
}

// Drops the ownership table once, and only over a live connection. The flag is set before the
// attempt, so a failed drop is not repeated. Exceptions are swallowed because this also runs from
// the destructor, where one escaping would end the program.
void TUMKLookForm::FormDestroy()
{
    if (m_tableDropped)
        return;
    m_tableDropped = true;
    try {
        if (TxpDataModule *dm = xpDataModule(); dm && dm->qdmConnection() && dm->qdmConnection()->Connected())
            dm->ExecuteSQL(xp::format(QStringLiteral("DROP TABLE IF EXISTS %0:s; "), {umkSelfTable()}));
    } catch (const std::exception &) {
        // The session table goes with the connection anyway.
    }
}

void TUMKLookForm::FillStudyYears()
{
    // Blocks the change signal while the list is rebuilt, so that a refill does not start further
    // refills; the other fill methods do the same.
    const QSignalBlocker quiet(cbStudyyear);
    dataModule().SetComboItemsFromSQL(cbStudyyear,
                                      QStringLiteral("SELECT sty.syid, sty.name \r\nFROM studyyears sty \r\n"
                                                     "JOIN school_year sy ON sy.xp_key = sty.school_year \r\n"
                                                     "ORDER BY sy.begdate DESC "),
                                      true, false);
    cbStudyyear->setCurrentIndex(0);
}

// Offers only cathedras linked to some meta-course. The state condition is lifted when
// ShowHidenDivisions is on, because the OR then ends in a true constant.
void TUMKLookForm::FillCathedras()
{
    const QSignalBlocker quiet(cbCathedra);
    FillDivisionsComboBox(cbCathedra, QStringLiteral("cathedras"), QStringLiteral("coalesce(NULLIF(\"ShortName\", ''), cathedra)"),
                          xp::format(QStringLiteral("(idcathedra IN (SELECT idcathedra FROM l_mcourse_cathedra)) AND "
                                                    "(state = 'Действующая' or %s)"),
                                     {BoolToSqlStr(xpApp().ShowHidenDivisions)}),
                          0, true, false);
    cbCathedra->setCurrentIndex(0);
}

// Lists the plans that have detail rows, narrowed to the chosen year; with key 0 the "%0:d = 0"
// test is true and the year is not applied. DISTINCT is needed because a plan joins once per
// detail row.
void TUMKLookForm::FillPlans()
{
    const QString own = OwnDisciplinesJoin(QStringLiteral("curd.cid"));
    const QSignalBlocker quiet(cbPlan);
    dataModule().SetComboItemsFromSQL(
        cbPlan,
        SelfCidsPrefix()
            + xp::format(QStringLiteral("SELECT DISTINCT cur.idcurriculum, cur.cname \r\nFROM curriculum cur \r\n"
                                        "JOIN curriculum_detail curd ON curd.idcurriculum = cur.idcurriculum \r\n"
                                        "%1:s"
                                        "WHERE (%0:d = 0 OR EXISTS (SELECT 1 FROM studyyears2curriculum s2c \r\n"
                                        "  WHERE s2c.idcurriculum = cur.idcurriculum AND s2c.syid = %0:d)) \r\n"
                                        "ORDER BY cur.cname"),
                         {GetSelectedKey(cbStudyyear, 0), own}),
        true, false);
    cbPlan->setCurrentIndex(0);
    // The blocked signal would leave the button showing the state of the previous plan.
    updateMakeButton();
}

// Lists the meta-courses taught in the chosen plan, or in any plan of the list when none is
// chosen. An empty plan list gives IN (0) rather than lifting the condition. Cathedra 0 switches
// off the cathedra test.
void TUMKLookForm::FillMetaCourses(qint64 Cathedra)
{
    const QString own = OwnDisciplinesJoin(QStringLiteral("c.cid"));
    const QSignalBlocker quiet(cbDiscipline);
    dataModule().SetComboItemsFromSQL(
        cbDiscipline,
        SelfCidsPrefix()
            + xp::format(QStringLiteral("SELECT DISTINCT mc.id, mc.name \r\nFROM meta_course mc \r\n"
                                        "JOIN courses c ON c.meta_course = mc.id \r\n"
                                        "JOIN curriculum_detail curd ON curd.cid = c.cid AND curd.idcurriculum IN (%0:s) \r\n"
                                        "%2:s"
                                        "WHERE (%1:d = 0 OR EXISTS (SELECT 1 FROM l_mcourse_cathedra lc \r\n"
                                        "  WHERE lc.meta_course = mc.id AND lc.idcathedra = %1:d)) \r\n"
                                        "ORDER BY mc.name"),
                         {FilterKeys(cbPlan), Cathedra, own}),
        true, false);
    cbDiscipline->setCurrentIndex(0);
}

// Lists the courses from the demands of the chosen plan. Without a plan the demand condition is
// "true", and the year then counts only through the keys of the discipline list. Unlike
// FillMetaCourses, the cathedra is tested through the course's own links in course2cathedra.
void TUMKLookForm::FillCourses(qint64 Curriculum, qint64 MetaCourse, qint64 Cathedra)
{
    const QString own = OwnDisciplinesJoin(QStringLiteral("c.cid"));
    const QString demand = Curriculum > 0 ? xp::format(QStringLiteral("qd.q_demand_id IN (SELECT q_demand_id FROM curriculum WHERE idcurriculum = %0:d)"),
                                                       {Curriculum})
                                          : QStringLiteral("true");
    // The item for all disciplines means those of the list.
    const QString metaKeys = MetaCourse > 0 ? QString::number(MetaCourse) : umkKeyList(cbDiscipline);
    // GROUP BY c.cid folds the repeated rows that the ownership join can produce, and ORDER BY 2
    // sorts by the label shown.
    const QSignalBlocker quiet(cbPredmet);
    dataModule().SetComboItemsFromSQL(
        cbPredmet,
        SelfCidsPrefix()
            + xp::format(QStringLiteral("SELECT c.cid, concat_ws(' ', c.title, concat(' (',c.course_index, ')')) AS predmet \r\n"
                                        "FROM courses c \r\n"
                                        "%3:s"
                                        "WHERE c.cid IN (%0:s) \r\n"
                                        "  AND (%1:d = 0 OR EXISTS (SELECT 1 FROM course2cathedra c2c WHERE c2c.cid = c.cid AND c2c.cathedraid = %1:d)) \r\n"
                                        "  AND c.meta_course IN (%2:s) \r\n"
                                        "GROUP BY c.cid \r\n"
                                        "ORDER BY 2"),
                         {UmkDemandCoursesSql(demand), Cathedra, metaKeys, own}),
        true, false);
    cbPredmet->setCurrentIndex(0);
}

// Builds the grid query; the hidden column _ro tells, per kit, whether the user may only view it.
// Mode 0 drops foreign kits with an inner join. Mode 1 keeps them through a left join and marks as
// editable only rows with a code above 0. Mode 2 needs no join.
void TUMKLookForm::GetSQL(QString &SQL)
{
    QString join, ro;
    switch (AccessMode) {
    case 0:
        join = OwnDisciplinesJoin(QStringLiteral("u.cid"));
        ro = ReadOnly ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        break;
    case 1:
        join = xp::format(QStringLiteral("LEFT JOIN %0:s self_cids ON self_cids.cid = u.cid \r\n"), {umkSelfTable()});
        ro = QStringLiteral("CASE \r\n  WHEN self_cids.self_cid > 0 THEN FALSE \r\n  ELSE TRUE \r\nEND ");
        break;
    default:
        ro = QStringLiteral("FALSE");
        break;
    }
    // The curricula whose detail rows a work programme of the kit's row lists.
    const QString plans = QStringLiteral(
        "coalesce((SELECT string_agg(DISTINCT c2.cname, ',') FROM curriculum_course cc \r\n"
        "  JOIN curriculum_detail d2 ON d2.id_curr_detail = cc.id_curr_detail OR d2.id_curr_detail = ANY (cc.id_curr_details) \r\n"
        "  JOIN curriculum c2 ON c2.idcurriculum = d2.idcurriculum \r\n"
        "  WHERE d2.cid = u.cid AND (cc.id_curr_detail = curd.id_curr_detail OR curd.id_curr_detail = ANY (cc.id_curr_details))), cur.cname)");
    // DISTINCT ON (u.id) leaves one row per kit although the ownership and detail joins can
    // multiply it, and it requires ORDER BY to start with u.id. Each filter is off at key 0. The
    // plan filter also follows shared work programmes, so a kit of plan A is found under plan B
    // when one programme covers both.
    SQL = SelfCidsPrefix()
          + xp::format(
              QStringLiteral(
                  "SELECT DISTINCT ON (u.id) u.id, %1:s AS _ro, \r\n"
                  "  concat_ws(' ', c.title, concat(' (',c.course_index, ')')) AS \"Дисциплина\", \r\n"
                  "  f.faculty AS \"Факультет\", td.training_direct AS \"Направление подготовки (специальность)\", \r\n"
                  "  mp.name AS \"Военная специальность\", ed.specialization AS \"Специализация\", \r\n"
                  "  %2:s AS \"Учебный план(ы)\", \r\n"
                  "  ct.cathedra AS \"Кафедра\", u.protocol AS \"Номер протокола\", u.approved AS \"Дата\" \r\n"
                  "FROM umk u \r\n"
                  "%0:s"
                  "JOIN courses c ON c.cid = u.cid \r\n"
                  "JOIN curriculum cur ON cur.idcurriculum = u.idcurriculum \r\n"
                  "LEFT JOIN curriculum_detail curd ON curd.idcurriculum = u.idcurriculum AND curd.cid = u.cid \r\n"
                  "JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id \r\n"
                  "JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                  "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                  "JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                  "LEFT JOIN faculty f ON f.idfaculty = u.idfaculty \r\n"
                  "LEFT JOIN cathedras ct ON ct.idcathedra = u.idcathedra \r\n"
                  "WHERE (%3:d = 0 OR u.idcurriculum = %3:d OR EXISTS (SELECT 1 FROM curriculum_course cc3 \r\n"
                  "    JOIN curriculum_detail d3 ON d3.id_curr_detail = cc3.id_curr_detail OR d3.id_curr_detail = ANY (cc3.id_curr_details) \r\n"
                  "    WHERE d3.idcurriculum = %3:d AND d3.cid = u.cid \r\n"
                  "      AND (cc3.id_curr_detail = curd.id_curr_detail OR curd.id_curr_detail = ANY (cc3.id_curr_details)))) \r\n"
                  "  AND (%4:d = 0 OR EXISTS (SELECT 1 FROM studyYears2curriculum s2c WHERE s2c.idcurriculum = u.idcurriculum AND s2c.syid = %4:d)) \r\n"
                  "  AND (%5:d = 0 OR c.cid = %5:d) \r\n"
                  "  AND (%6:d = 0 OR c.meta_course = %6:d) \r\n"
                  "  AND (%7:d = 0 OR EXISTS (SELECT 1 FROM l_mcourse_cathedra lc WHERE lc.meta_course = c.meta_course AND lc.idcathedra = %7:d)) \r\n"
                  "ORDER BY u.id"),
              {join, ro, plans, GetSelectedKey(cbPlan, 0), GetSelectedKey(cbStudyyear, 0), GetSelectedKey(cbPredmet, 0),
               GetSelectedKey(cbDiscipline, 0), GetSelectedKey(cbCathedra, 0)});
}

void TUMKLookForm::Refresh()
{
    const bool wasLoading = Loading;
    // Holds back the row handler while the base reloads the grid; RowChanged then runs once on the
    // final row.
    Loading = true;
    TxpLookForm::Refresh();
    Loading = false;
    RowChanged();
    // True only for the first load after FormCreate. The flag keeps later calls from connecting
    // the handlers twice, which would run each refill twice. cbPredmet gets no handler because no
    // other filter depends on it.
    if (wasLoading && !m_handlersAttached) {
        m_handlersAttached = true;
        connect(cbStudyyear, &QComboBox::currentIndexChanged, this, [this] {
            Guard(QStringLiteral("cbYearcxComboBoxPropertiesEditValueChanged"), [this] { cbYearcxComboBoxPropertiesEditValueChanged(); });
        });
        connect(cbPlan, &QComboBox::currentIndexChanged, this,
                [this] { Guard(QStringLiteral("cbPlanPropertiesEditValueChanged"), [this] { cbPlanPropertiesEditValueChanged(); }); });
        connect(cbCathedra, &QComboBox::currentIndexChanged, this,
                [this] { Guard(QStringLiteral("cbCathedraPropertiesEditValueChanged"), [this] { cbCathedraPropertiesEditValueChanged(); }); });
        connect(cbDiscipline, &QComboBox::currentIndexChanged, this, [this] {
            Guard(QStringLiteral("cbDisciplinePropertiesEditValueChanged"), [this] { cbDisciplinePropertiesEditValueChanged(); });
        });
    }
}

void TUMKLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    CloneButton->setVisible(false);
}

// Accepts the text forms a boolean may arrive in. A missing or empty value counts as editable, so
// the query must always supply _ro.
bool TUMKLookForm::rowReadOnly() const
{
    const QString text = DataGrid->FieldValue(QStringLiteral("_ro")).toString().toLower();
    return text == QLatin1String("true") || text == QLatin1String("t") || text == QLatin1String("1");
}

// Fits the buttons to the current row: a read-only kit can still be opened, but the edit button
// then offers viewing and deletion is hidden. A form that is read-only as a whole keeps the
// buttons as they were set.
void TUMKLookForm::RowChanged()
{
    if (ReadOnly)
        return;
    const bool hasRow = DataGrid->hasDataRows() && DataSource()->CurrentID() > 0;
    const bool ro = hasRow && rowReadOnly();
    AddButton->setVisible(MayGenerate);
    EditButton->setText(ro ? ApplyVocabulary(QStringLiteral("Просмотр")) : QStringLiteral("Изменить"));
    DeleteButton->setVisible(hasRow && !ro && MayGenerate);
    updateMakeButton();
}

// Reads _ro from the record being drawn, not from the current one as rowReadOnly does, and greys
// the kits that can only be viewed.
void TUMKLookForm::DataGridAdvDrawDataCell(int Record, QColor &Background)
{
    xp::MemTable *t = DataSource() ? DataSource()->MemTable() : nullptr;
    const int col = t ? t->indexOfField(u"_ro") : -1;
    if (col < 0 || Record < 0 || Record >= t->recordCount())
        return;
    const QString text = t->value(Record, col).toString().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("t") || text == QLatin1String("1"))
        Background = QColor(128, 128, 128);
}

// Opens one kit modally, with Id 0 for a new one. The reference is tested again after ShowModal
// because the form may be gone by then. The saved id is taken before Refresh, so that the cursor
// can return to the kit, including one just created.
void TUMKLookForm::openKit(qint32 Id, bool ReadOnlyKit)
{
    // The list is the owner: a new kit reads its filters.
    TxpEditFormRef form = CreateEditForm(TableName(), KeyField(), this,
                                         ReadOnlyKit || ReadOnly ? QStringLiteral("readonly") : QString(), Id);
    if (!form)
        return;
    form->ShowModal();
    if (!form || !form->Accepted)
        return;
    const qint32 saved = form->ID.toInt();
    Refresh();
    DataSource()->LocateID(saved);
}

// Allow is cleared in every case because the kit is opened here; a read-only row opens for viewing
// instead of being refused.
void TUMKLookForm::BeforeEdit(QObject *, bool &Allow)
{
    Allow = false;
    const qint32 id = DataSource()->CurrentID();
    if (id > 0)
        openKit(id, rowReadOnly());
}

// Checks the right again instead of relying on the add button being hidden.
void TUMKLookForm::BeforeAdd(QObject *, bool &Allow)
{
    Allow = false;
    if (MayGenerate && !ReadOnly)
        openKit(0, false);
}

void TUMKLookForm::RefreshButton1Click()
{
    Refresh();
}

// Refills the dependent filters from the top down. Since the fills block signals, a refilled combo
// does not pass the change on, so each dependent list has to be refilled explicitly. A refilled
// combo goes back to its first item, and the next fill reads that new choice, not the old one.
void TUMKLookForm::refillFilters(bool Plans, bool MetaCourses)
{
    if (Loading)
        return;
    if (Plans)
        FillPlans();
    if (MetaCourses)
        FillMetaCourses(GetSelectedKey(cbCathedra, 0));
    FillCourses(GetSelectedKey(cbPlan, 0), GetSelectedKey(cbDiscipline, 0), GetSelectedKey(cbCathedra, 0));
    updateMakeButton();
}

// Needs an actual plan, because MakeKits creates kits for a single curriculum.
void TUMKLookForm::updateMakeButton()
{
    MakeButton->setVisible(MayGenerate && GetSelectedKey(cbPlan, 0) > 0);
    MakeButton->setEnabled(MakeButton->isVisible());
}

void TUMKLookForm::cbYearcxComboBoxPropertiesEditValueChanged()
{
    refillFilters(true, true);
}

void TUMKLookForm::cbPlanPropertiesEditValueChanged()
{
    // The plan list is left alone here, as refilling it would reset the choice just made.
    refillFilters(false, true);
}

void TUMKLookForm::cbDisciplinePropertiesEditValueChanged()
{
    refillFilters(false, false);
}

void TUMKLookForm::cbCathedraPropertiesEditValueChanged()
{
    // Plans do not depend on the cathedra, so only the disciplines and courses are refilled.
    refillFilters(false, true);
}

void TUMKLookForm::MakeButtonClick()
{
    MakeKits();
}

// Creates the missing kits of the chosen plan, for the chosen course or for all courses listed in
// cbPredmet. Existing pairs of plan and course are skipped, so a second run with the same filters
// inserts nothing and ends in the message that nothing was created.
void TUMKLookForm::MakeKits()
{
    const qint64 curriculum = GetSelectedKey(cbPlan, 0);
    if (curriculum <= 0)
        return;
    const QString keys = FilterKeys(cbPredmet);
    if (keys == QLatin1String("0")) {
        program_messages::Information(QStringLiteral("Нет дисциплин РПД для формирования ЭУМК"));
        return;
    }
    // Stricter than the filters: mode 1 lists all courses, but kits are created there only for the
    // user's own ones.
    const QString own = AccessMode < 2 ? xp::format(QStringLiteral("JOIN %0:s ON %0:s.cid = crs.cid AND %0:s.self_cid > 0 \r\n"),
                                                    {umkSelfTable()})
                                       : QString();
    // Receives the new ids as one string, for example "41,42". With nothing inserted string_agg
    // returns NULL, which the check below treats as empty. DISTINCT ON with its ORDER BY gives one
    // kit per course, taking the lowest cathedraid if several are marked main; a course without a
    // main cathedra still gets a kit, with cathedra and faculty left NULL.
    QString created;
    dataModule().GetStringFromSQL(
        created,
        SelfCidsPrefix()
            + xp::format(
                QStringLiteral(
                    "WITH ins AS ( \r\n"
                    "  INSERT INTO umk (idcurriculum, cid, idcathedra, protocol, approved, idfaculty, \r\n"
                    "                   desc_fgos, desc_qualif, desc_plan, desc_program, desc_tema, idcurriculums, meta_course) \r\n"
                    "  SELECT DISTINCT ON (crs.cid) cur.idcurriculum, crs.cid, c2c.cathedraid, NULL, NULL::date, ct.faculty, \r\n"
                    "         NULL, NULL, NULL, NULL, NULL, ARRAY[cur.idcurriculum], crs.meta_course \r\n"
                    "  FROM curriculum cur \r\n"
                    "  JOIN qualif_demands qdm ON qdm.q_demand_id = cur.q_demand_id \r\n"
                    "  JOIN militaryprofession mp ON mp.mpid = qdm.mpid \r\n"
                    "  JOIN q_demand_disciplines qdd ON qdd.q_demand_id = qdm.q_demand_id \r\n"
                    "  JOIN curriculum_detail curd ON curd.idcurriculum = cur.idcurriculum AND curd.cid = qdd.cid \r\n"
                    "  JOIN courses crs ON crs.cid = qdd.cid \r\n"
                    "  %2:s"
                    "  LEFT JOIN course2cathedra c2c ON c2c.cid = crs.cid AND c2c.is_main = 1 \r\n"
                    "  LEFT JOIN cathedras ct ON ct.idcathedra = c2c.cathedraid \r\n"
                    "  LEFT JOIN umk u ON u.idcurriculum = cur.idcurriculum AND u.cid = crs.cid \r\n"
                    "  WHERE cur.idcurriculum = %0:d AND crs.cid IN (%1:s) AND u.id IS NULL \r\n"
                    "  ORDER BY crs.cid, c2c.cathedraid \r\n"
                    "  RETURNING id) \r\n"
                    "SELECT string_agg(id::text, ',' ORDER BY id) FROM ins"),
                {curriculum, keys, own}));
    if (created.trimmed().isEmpty()) {
        program_messages::Information(
            QStringLiteral("Не удалось создать элементы ЭУМК по учебному плану. Возможно, все элементы уже созданы. "));
        return;
    }
    program_messages::Information(QStringLiteral("Элементы ЭУМК по учебному плану ") + cbPlan->currentText()
                                  + QStringLiteral(" созданы. "));
    Refresh();
}
