/*
 * Edits a cathedra on a set of pages: its own row, the units below it, military specialities,
 * disciplines, yearly load values, staff, files and equipment. Shared behaviour comes from
 * TxpOrgUnitEditForm, set up by cathedraFormKind, while this code adds disciplines, specialities
 * and load. Edits to those three wait as id lists, grid rows or rows of a temporary table until
 * SaveData writes them with the record. The constructor builds the controls, FormCreate opens
 * lookups and fills the years, NewData or LoadData fills the pages, and FormShow reads the head
 * candidates for the current key.
 */
#include "xpCathedraEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "SqlText.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "cxeditors.h"
#include "methodical_work/LoadNormEditors.h"
#include "personnel/PersonnelAssignmentFrameUnit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A single high bit, 2 to the power 29, that is OR-ed onto the key to form the id a cathedra has
// outside its own table: key 5 becomes 536870917. The two count queries below spell the number
// out, so a change has to reach them too.
constexpr qint32 CathedraFormFlag = 536870912;
// Name of the temporary load table. SaveLoadValues and DropLoadWorkTable write it out literally,
// so renaming it means changing them as well.
const char *const CathedraLoadWorkTable = "_tmp_loadvalues";

xp::TOrgUnitKind cathedraFormKind()
{
    xp::TOrgUnitKind k;
    k.StructureFlag = CathedraFormFlag;
    k.DepartmentsClass = 2;
    // Each entry pairs a query that finds another holder of the code with the message for it. Only
    // the cathedra query leaves out a key, %1:d, since this record sits in that table and would
    // otherwise clash with its own code.
    k.CodeChecks = {
        {QStringLiteral("SELECT divisionname FROM struct_divisions WHERE code = %0:s LIMIT 1"),
         QStringLiteral("Код подразделения %0:s уже присвоен структурному подразделению \"%1:s\"")},
        {QStringLiteral("SELECT faculty FROM faculty WHERE subdivision_code = %0:s LIMIT 1"),
         QStringLiteral("Код подразделения %0:s уже присвоен факультету \"%1:s\"")},
        {QStringLiteral("SELECT cathedra FROM cathedras WHERE subdivision_code = %0:s AND idcathedra <> %1:d LIMIT 1"),
         QStringLiteral("Код подразделения %0:s уже присвоен кафедре \"%1:s\"")},
    };
    // Both counts join on the key with the flag bit set, and give 0 when the matching allow_
    // column is off.
    k.UmkCountSQL = QStringLiteral("select count(*) from cathedras c join  methodical_room r on "
                                   "r.idfaculty=c.idcathedra | 536870912 where c.idcathedra=%d and allow_umk ");
    k.PlansCountSQL = QStringLiteral("select count(*) from cathedras c join  individual_plans p on "
                                     "p.depid=c.idcathedra | 536870912 where c.idcathedra=%d and allow_plans ");
    return k;
}

// A comma list of keys as the picker or a grid gives it, kept to its numbers.
QString cathedraIdList(const QString &Text)
{
    // Parts that are not whole numbers are dropped and spaces trimmed, so "12, abc,7" gives "12,7"
    // and text without numbers gives an empty string. The result goes straight into SQL text,
    // which is why id lists pass through here first.
    QStringList ids;
    for (const QString &part : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids << QString::number(id);
    }
    return ids.join(u',');
}

// Joins two comma lists without a stray comma when either is empty. Repeated ids are not removed.
QString appendCathedraIds(const QString &List, const QString &Ids)
{
    if (Ids.isEmpty())
        return List;
    return List.isEmpty() ? Ids : List + u',' + Ids;
}

// The cathedras linked to a speciality, short names first.
const char *const CathedraMilProfCathedras =
    "(SELECT string_agg(COALESCE(NULLIF(c2.\"ShortName\", ''), c2.cathedra), ', ' ORDER BY c2.cathedra) "
    "FROM l_cath_milprof l2 JOIN cathedras c2 ON c2.idcathedra = l2.f_cathedras "
    "WHERE l2.f_militaryprofession = m.mpid)";

} // namespace

// The kind is passed to the base, so it is complete before buildUi runs; FinishCreate comes last,
// when the controls exist.
TxpCathedraEditForm::TxpCathedraEditForm(QObject *Owner)
    : TxpOrgUnitEditForm(Owner, cathedraFormKind(), "faculty")
{
    buildUi();
    FinishCreate();
}

// This body runs before the members and the child widgets are destroyed, so the editor lists are
// already empty when the widgets go.
TxpCathedraEditForm::~TxpCathedraEditForm()
{
    for (auto &list : LoadEditors)
        list.clear();
}

// Takes the digits out of a path such as cathedra\12\, the same form LoadData builds for the
// attached files.
int TxpCathedraEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^cathedra\\\\(\\d+)\\\\$"), Path);
}

// --- the fixed texts

QString TxpCathedraEditForm::HeadListSQL(qint32 Key)
{
    return xp::TOrgUnitPattern::WorkingTeachersSQL(QStringLiteral("cathedra_personnel"), QStringLiteral("cid"), Key);
}

QString TxpCathedraEditForm::SuperiorCandidatesSQL(qint32 Key, bool Common)
{
    // An ordinary cathedra may be placed only under an active faculty that has a code; a common
    // one gets the wider list below, where its own id, the key with the flag bit, is passed as an
    // exclusion.
    if (!Common)
        return QStringLiteral("select idfaculty, subdivision_code as \"Код факультета\", faculty as \"Факультет\" from "
                              "faculty where subdivision_code<>'' and state='Действующий' order by faculty ");
    // Divisions and faculties, none inside a cathedra.
    return xp::TOrgUnitPattern::SuperiorCandidatesSQL(
        QStringLiteral("id = ") + QString::number(Key | CathedraFormFlag) + QStringLiteral(" OR kind = 1"),
        QStringLiteral(" AND v.kind IN (0, 2)"));
}

// Lists the disciplines as they would stand after saving: those bound in course2cathedra plus the
// ids in Added, less those in Removed. With 5 and 7 bound, Added 9 and Removed 7, the result is 5
// and 9. The lists are cast to integer arrays, so an empty one is still valid SQL. Without
// WithArchive only rows whose status is 0 or null stay.
QString TxpCathedraEditForm::CoursesSQL(qint32 Key, const QString &Added, const QString &Removed, bool InModule,
                                         bool WithArchive)
{
    // The cycle links are left joins: most bound disciplines have none.
    QString sql = QStringLiteral(
        "SELECT c.cid, c.course_index AS \"Индекс\", c.title AS \"Дисциплина РПД\", mc.name AS \"Дисциплина\", "
        "CASE WHEN COALESCE(c.status, 0) = 0 THEN 'идет' ELSE 'закрыт' END AS \"Статус\" \r\n"
        "FROM courses c \r\n"
        "LEFT JOIN (SELECT DISTINCT lc.cid FROM l_crs_cath_cycle lc WHERE lc.cathedraid = %0:d) lcc ON lcc.cid = c.cid \r\n"
        "LEFT JOIN meta_course mc ON mc.id = c.meta_course \r\n"
        "WHERE (EXISTS(SELECT 1 FROM course2cathedra cc WHERE cc.cid = c.cid AND cc.cathedraid = %0:d) "
        "OR c.cid = ANY(ARRAY[%1:s]::integer[])) \r\n");
    // Narrows the list to disciplines whose own cycle exists in c_edcycle.
    if (InModule)
        sql += QStringLiteral("AND EXISTS(SELECT 1 FROM c_edcycle ec WHERE ec.c_edcycle = c.c_edcycle) ");
    if (!Removed.isEmpty())
        sql += QStringLiteral("AND NOT EXISTS(SELECT 1 FROM (SELECT UNNEST(ARRAY[%2:s]::integer[]) as cid) t WHERE "
                              "t.cid = c.cid) ");
    if (!WithArchive)
        sql += QStringLiteral("AND (coalesce(c.status, 0) = 0)");
    return xp::format(sql, {qint64(Key), cathedraIdList(Added), cathedraIdList(Removed)});
}

// Offers active disciplines that can still be added. Ids already in Added are left out, and so are
// bound ones, except a bound one waiting for removal, which may be taken back: with 5 and 7 bound,
// Added 9 and Removed 7, the picker can show 7 but not 5 or 9. ORDER BY goes by column position,
// so reordering the select list changes the sorting.
QString TxpCathedraEditForm::CoursePickerSQL(qint32 Key, const QString &Added, const QString &Removed)
{
    return xp::format(
        QStringLiteral(
            "SELECT c.cid, c.title AS \"Дисциплина РПД\", c.course_index AS \"Индекс\", \r\n"
            "  (SELECT string_agg(ec.name, ', ' ORDER BY ec.name) FROM c_edcycle ec WHERE ec.c_edcycle = c.c_edcycle "
            "OR ec.c_edcycle IN (SELECT lc.c_edcycle FROM l_crs_cath_cycle lc WHERE lc.cid = c.cid)) AS \"Модуль\", \r\n"
            "  mc.name AS \"Дисциплина\" \r\n"
            "FROM courses c LEFT JOIN meta_course mc ON mc.id = c.meta_course \r\n"
            "WHERE COALESCE(c.status, 0) = 0 AND NOT (c.cid = ANY(ARRAY[%1:s]::integer[])) \r\n"
            "  AND NOT EXISTS(SELECT 1 FROM course2cathedra cc WHERE cc.cid = c.cid AND cc.cathedraid = %0:d "
            "AND NOT (cc.cid = ANY(ARRAY[%2:s]::integer[]))) \r\n"
            "ORDER BY 2, 3, 4, 5"),
        {qint64(Key), cathedraIdList(Added), cathedraIdList(Removed)});
}

// Reads the linked specialities with status 2. The group count takes groups of this cathedra with
// no graduation year, null or 0, or with one whose school year contains the present moment. The
// column names are the ones addMilitarySpecRows looks up, and NewMilitarySpecialitiesSQL has to
// return the same set.
QString TxpCathedraEditForm::MilitarySpecialitiesSQL(qint32 Key)
{
    return xp::format(
        QStringLiteral(
            "SELECT l.l_cath_milprof, m.shortname, ed.dir_reg_num, \r\n"
            "  (SELECT string_agg(q.d_num, ', ' ORDER BY q.d_num) FROM qualif_demands q WHERE q.mpid = m.mpid) AS rup, \r\n"
            "  ed.\"Gen_GOS\" AS gen_gos, \r\n"
            "  (SELECT count(*) FROM groupname g WHERE g.f_militaryprofession = m.mpid AND g.idcathedra = %0:d \r\n"
            "     AND (COALESCE(g.yeargraduation, 0) = 0 OR g.yeargraduation IN (SELECT y.xp_key FROM school_year y "
            "WHERE now() BETWEEN y.begdate AND y.enddate))) AS groups, \r\n"
            "  concat_ws(' ', td.training_index, td.training_direct) AS direction, m.mpid, %1:s AS cathedras \r\n"
            "FROM l_cath_milprof l JOIN militaryprofession m ON m.mpid = l.f_militaryprofession \r\n"
            "LEFT JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id \r\n"
            "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
            "WHERE l.f_cathedras = %0:d AND m.status = 2 \r\n"
            "ORDER BY m.shortname"),
        {qint64(Key), QString::fromUtf8(CathedraMilProfCathedras)});
}

// Gives picked specialities in the shape of MilitarySpecialitiesSQL before they are linked. The
// null l_cath_milprof marks a row as not stored, which SaveMilitarySpecialities relies on. Mpids
// must hold at least one number, because an empty IN list is a syntax error; the add handler
// returns earlier in that case.
QString TxpCathedraEditForm::NewMilitarySpecialitiesSQL(const QString &Mpids)
{
    return xp::format(
        QStringLiteral("SELECT NULL::integer AS l_cath_milprof, m.shortname, ed.dir_reg_num, ''::text AS rup, "
                       "ed.\"Gen_GOS\" AS gen_gos, 0 AS groups, \r\n"
                       "  concat_ws(' ', td.training_index, td.training_direct) AS direction, m.mpid, %1:s AS cathedras \r\n"
                       "FROM militaryprofession m \r\n"
                       "LEFT JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id \r\n"
                       "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                       "WHERE m.mpid IN (%0:s) \r\n"
                       "ORDER BY m.shortname"),
        {cathedraIdList(Mpids), QString::fromUtf8(CathedraMilProfCathedras)});
}

// Excluded is inserted unchanged, so the caller must pass a non-empty list of numbers; the add
// handler starts its list with 0 for that.
QString TxpCathedraEditForm::MilitarySpecPickerSQL(const QString &Excluded)
{
    return xp::format(
        QStringLiteral("SELECT m.mpid, m.shortname AS \"ВС\", ed.\"Gen_GOS\" AS \"ФГОС\", \r\n"
                       "  concat_ws(' ', td.training_index, td.training_direct) AS \"Направление подготовки\", %1:s AS \"Кафедры\" \r\n"
                       "FROM militaryprofession m \r\n"
                       "LEFT JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id \r\n"
                       "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                       "WHERE m.status = 2 AND m.mpid NOT IN (%0:s) \r\n"
                       "ORDER BY m.shortname"),
        {Excluded, QString::fromUtf8(CathedraMilProfCathedras)});
}

// --- the layout

void TxpCathedraEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpCathedraEditForm"));
    setWindowTitle(QStringLiteral("Кафедра"));
    Table->SetTableName(QStringLiteral("cathedras"));
    Table->KeyField = QStringLiteral("idCathedra");

    // The lookups come before the editors, which take them by reference.
    m_facilities = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT tfoid,full_title FROM training_facilites_objects ORDER BY 2"));
    qryDivisions =
        std::make_unique<xp::TRefBookLookup>(this, QStringLiteral("SELECT ID, NAME from vw_divisions where kind in (0, 2)"));
    // Key 0 only gives the query a first text; FormShow replaces it with the one for the real key.
    qryKadry = std::make_unique<xp::TRefBookLookup>(this, HeadListSQL(0));

    // makePages receives the addresses of the page pointers, so no page may be used above this
    // call.
    makePages({
        {&tsMain, "tsMain", " Главная "},
        {&tsSubordinates, "tsSubordinates", "Подчинённые подразделения"},
        {&tsMilitarySpec, "tsMilitarySpec", " Воен. специальности и УП "},
        {&tsCourses, "tsCourses", " Дисциплины "},
        {&tsAddWork, "tsAddWork", "Дополнительная учебная работа"},
        {&tsStaff, "tsStaff", "Штат"},
        {&tsFiles, "tsFiles", " Файлы "},
        {&tsEquipment, "tsEquipment", "Материально-технические средства"},
    });

    // " Главная "
    xp::TRefBookEditors e(this, tsMain);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Полное название кафедры"), QStringLiteral("Cathedra"), 255);
    cbType = e.Combo(QStringLiteral("cbType"), QStringLiteral("Тип"), QStringLiteral("Type"),
                     {QStringLiteral("Кафедра"), QStringLiteral("Цикл")}, 50);
    ckCommon = e.Check(QStringLiteral("ckCommon"), QStringLiteral("Общеакадемическая"), QStringLiteral("cathtype"));
    cbState = e.Combo(QStringLiteral("cbState"), QStringLiteral("Статус"), QStringLiteral("State"),
                      {QStringLiteral("Действующая"), QStringLiteral("Закрыта")}, 50);
    edtSubdivisionCode = e.Text(QStringLiteral("edtSubdivisionCode"), QStringLiteral("Код подразделения"),
                                QStringLiteral("subdivision_code"), 40);
    edtShortName = e.Text(QStringLiteral("edtShortName"), QStringLiteral("Сокращение"), QStringLiteral("ShortName"), 255);
    edtOwner = e.Lookup(QStringLiteral("edtOwner"), QStringLiteral("Вышестоящее подразделение"), QStringLiteral("faculty"),
                        *qryDivisions, QStringLiteral("ID"), QStringLiteral("NAME"));
    // Shown only; the superior unit is changed through edtTopDivisionButtonClick, which sets the
    // same faculty field.
    edtOwner->setEnabled(false);
    edtOwner->setToolTip(QStringLiteral("Это ознакомительное поле, редактировать его здесь нельзя."));
    edtChief = e.Lookup(QStringLiteral("edtChief"), QStringLiteral("Руководитель"), QStringLiteral("Chief"), *qryKadry,
                        QStringLiteral("mid"), QStringLiteral("ФИО"));
    edtTfo = e.Lookup(QStringLiteral("edtTfo"), QStringLiteral("Размещение\r\nна объекте УМБ"), QStringLiteral("tfoid"),
                      *m_facilities, QStringLiteral("tfoid"), QStringLiteral("full_title"));
    edtParental = e.Text(QStringLiteral("edtParental"), QStringLiteral("Название для отчетов \r\n(в родительном падеже)"),
                         QStringLiteral("parental"), 255);

    makeSuperiorRow(e);

    chbFictive = e.Check(QStringLiteral("chbFictive"), QStringLiteral("Не учитывать в структуре вуза"),
                         QStringLiteral("fictive"));
    // The values the boxes write for their two states: fictive takes true and false as text,
    // cathtype takes 1 and 0.
    chbFictive->SetValueChecked(QStringLiteral("true"));
    chbFictive->SetValueUnchecked(QStringLiteral("false"));
    ckCommon->SetValueChecked(QStringLiteral("1"));
    ckCommon->SetValueUnchecked(QStringLiteral("0"));
    makeListRows(e, false);

    Unit.MakeStaffTotals(e);

    auto *subLayout = new QVBoxLayout(tsSubordinates);
    subLayout->addWidget(Unit.MakeSubordinateGrid(tsSubordinates));

    auto *milLayout = new QVBoxLayout(tsMilitarySpec);
    milLayout->setContentsMargins(0, 0, 0, 0);
    milLayout->addWidget(buildMilitarySpecPage());

    auto *coursesLayout = new QVBoxLayout(tsCourses);
    coursesLayout->setContentsMargins(0, 0, 0, 0);
    coursesLayout->addWidget(buildCoursesPage());

    buildAddWorkPage();

    makeStaffPage();
    makeFilesPage();
    makeEquipmentPage();

    connectUnitHandlers();
    edtSubdivisionCode->setOnKeyPress([this](QObject *Sender, QChar &Key) { edtSubdivisionCodeKeyPress(Sender, Key); });
    edtSubdivisionCode->setOnEditingDone([this](QObject *) { edtSubdivisionCodeExit(); });
    connect(ckCommon, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("ckCommonPropertiesChange"), [this] { ckCommonPropertiesChange(); }); });
    Unit.cbCalendarYears->Properties()->setOnChange([this](QObject *) { cbCalendarYearsPropertiesChange(); });
    // Connected after buildAddWorkPage has added the tabs, because the first tab added already
    // fires currentChanged.
    connect(AddWorkPC, &QTabWidget::currentChanged, this,
            [this](int Index) { Guard(QStringLiteral("AddWorkPCChange"), [this, Index] { AddWorkPCChange(Index); }); });
}

QWidget *TxpCathedraEditForm::buildMilitarySpecPage()
{
    auto *box = new QWidget(tsMilitarySpec);
    auto *column = new QVBoxLayout(box);
    auto *buttons = new QHBoxLayout();
    MilitaryProfAdd_AdvGlowButton = new TAdvGlowButton(box);
    MilitaryProfAdd_AdvGlowButton->setObjectName(QStringLiteral("MilitaryProfAdd_AdvGlowButton"));
    MilitaryProfAdd_AdvGlowButton->setText(QStringLiteral("Добавить"));
    // Keeps Enter from pressing the button when the form acts as a dialog.
    MilitaryProfAdd_AdvGlowButton->setAutoDefault(false);
    MilitaryProfDel_AdvGlowButton = new TAdvGlowButton(box);
    MilitaryProfDel_AdvGlowButton->setObjectName(QStringLiteral("MilitaryProfDel_AdvGlowButton"));
    MilitaryProfDel_AdvGlowButton->setText(QStringLiteral("Удалить"));
    MilitaryProfDel_AdvGlowButton->setAutoDefault(false);
    buttons->addWidget(MilitaryProfAdd_AdvGlowButton);
    buttons->addWidget(MilitaryProfDel_AdvGlowButton);
    buttons->addStretch(1);
    column->addLayout(buttons);

    GridMilitarySpecAndUP = new TcxTreeList(box);
    GridMilitarySpecAndUP->setObjectName(QStringLiteral("GridMilitarySpecAndUP"));
    // The two hidden columns carry the link key and the speciality key that adding, deleting and
    // saving work with. The names are looked up again in GridMilitarySpecAndUPLoaded, so both
    // places must agree.
    const struct
    {
        const char *Name;
        const char *Caption;
        const char *Type;
        int Width;
        bool Visible;
    } columns[] = {
        {"GridMilitarySpecAndUPIDCol", "ID", "Integer", 60, false},
        {"GridMilitarySpecAndUPColumn2", "Военная специальность", "String", 160, true},
        {"GridMilitarySpecAndUPColumn3", "ФГОС", "String", 100, true},
        {"GridMilitarySpecAndUPColumn4", "РУП", "String", 120, true},
        {"GridMilitarySpecAndUPColumn5", "Поколение", "String", 80, true},
        {"GridMilitarySpecAndUPColumn6", "Групп", "Integer", 60, true},
        {"GridMilitarySpecAndUPColumn7", "Направление подготовки (специальность)", "String", 260, true},
        {"GridMilitarySpecAndUPMPIDCol", "MPID", "Integer", 60, false},
        {"GridMilitarySpecAndUPColumn8", "Кафедры", "String", 200, true},
    };
    for (const auto &c : columns)
        xp::addTreeListColumn(GridMilitarySpecAndUP, c.Name, QString::fromUtf8(c.Caption), c.Type, c.Width, c.Visible);
    GridMilitarySpecAndUP->setOptionsData({});
    GridMilitarySpecAndUP->setOnLoaded([this](QObject *) { GridMilitarySpecAndUPLoaded(); });
    GridMilitarySpecAndUP->setOnCallAddForm([this](QObject *) { GridMilitarySpecAndUPCallAddForm(); });
    GridMilitarySpecAndUP->setOnCallDeleteForm([this](QObject *) { GridMilitarySpecAndUPCallDeleteForm(); });
    // The loaded handler has to be set before this call, as it fills the column pointers used by
    // the rest of the page's code.
    GridMilitarySpecAndUP->loaded();
    column->addWidget(GridMilitarySpecAndUP, 1);

    connect(MilitaryProfAdd_AdvGlowButton, &QPushButton::clicked, this, [this] {
        Guard(QStringLiteral("MilitaryProfAdd_AdvGlowButtonClick"), [this] { MilitaryProfAdd_AdvGlowButtonClick(); });
    });
    connect(MilitaryProfDel_AdvGlowButton, &QPushButton::clicked, this, [this] {
        Guard(QStringLiteral("MilitaryProfDel_AdvGlowButtonClick"), [this] { MilitaryProfDel_AdvGlowButtonClick(); });
    });
    return box;
}

QWidget *TxpCathedraEditForm::buildCoursesPage()
{
    auto *box = new QWidget(tsCourses);
    auto *column = new QVBoxLayout(box);
    auto *top = new QHBoxLayout();
    CourseAddButton = new TAdvGlowButton(box);
    CourseAddButton->setObjectName(QStringLiteral("CourseAddButton"));
    CourseAddButton->setText(QStringLiteral("Добавить"));
    CourseAddButton->setAutoDefault(false);
    CourseDelButton = new TAdvGlowButton(box);
    CourseDelButton->setObjectName(QStringLiteral("CourseDelButton"));
    CourseDelButton->setText(QStringLiteral("Удалить"));
    CourseDelButton->setAutoDefault(false);
    cbIsArchive = new QCheckBox(QStringLiteral("Вкл. архивные"), box);
    cbIsArchive->setObjectName(QStringLiteral("cbIsArchive"));
    cbInModule = new QCheckBox(QStringLiteral("Участвует в модуле"), box);
    cbInModule->setObjectName(QStringLiteral("cbInModule"));
    top->addWidget(CourseAddButton);
    top->addWidget(CourseDelButton);
    top->addWidget(cbIsArchive);
    top->addWidget(cbInModule);
    top->addStretch(1);
    column->addLayout(top);
    CoursesFrame = new TxpLookFrame(box);
    CoursesFrame->setObjectName(QStringLiteral("CoursesFrame"));
    // The page's own buttons work on the list.
    CoursesFrame->BottomPanel->setVisible(false);
    column->addWidget(CoursesFrame, 1);

    connect(CourseAddButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CourseAddButtonClick"), [this] { CourseAddButtonClick(); }); });
    connect(CourseDelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CourseDelButtonClick"), [this] { CourseDelButtonClick(); }); });
    // Both boxes share one handler, as LoadCourses reads the two states itself.
    for (QCheckBox *c : {cbIsArchive, cbInModule})
        connect(c, &QCheckBox::toggled, this,
                [this] { Guard(QStringLiteral("cbIsArchiveChange"), [this] { cbIsArchiveChange(); }); });
    return box;
}

void TxpCathedraEditForm::buildAddWorkPage()
{
    auto *column = new QVBoxLayout(tsAddWork);
    auto *yearRow = new QHBoxLayout();
    auto *yearLabel = new QLabel(QStringLiteral("Учебный год"), tsAddWork);
    cbYears = new QComboBox(tsAddWork);
    cbYears->setObjectName(QStringLiteral("cbYears"));
    yearLabel->setBuddy(cbYears);
    yearRow->addWidget(yearLabel);
    yearRow->addWidget(cbYears);
    yearRow->addStretch(1);
    column->addLayout(yearRow);
    AddWorkPC = new QTabWidget(tsAddWork);
    AddWorkPC->setObjectName(QStringLiteral("AddWorkPC"));
    column->addWidget(AddWorkPC, 1);
    // Captions follow the order of LoadKinds by index, so a new load kind needs its caption at the
    // same position; tsLoad, LoadBoxes and LoadEditors share that index.
    const char *const captions[] = {"Штатный состав", "Экзамены", "Рецензирование", "Загрузка", "Часовая загрузка"};
    for (size_t i = 0; i < LoadKinds.size(); ++i) {
        tsLoad[i] = new QWidget(AddWorkPC);
        tsLoad[i]->setObjectName(QStringLiteral("tsLoad%1").arg(LoadKinds[i]));
        // The page's tag is the load kind it shows.
        tsLoad[i]->setProperty("Tag", LoadKinds[i]);
        auto *pageLayout = new QVBoxLayout(tsLoad[i]);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(tsLoad[i]);
        scroll->setWidgetResizable(true);
        LoadBoxes[i] = new QWidget(scroll);
        LoadBoxes[i]->setObjectName(QStringLiteral("LoadBox%1").arg(LoadKinds[i]));
        scroll->setWidget(LoadBoxes[i]);
        pageLayout->addWidget(scroll);
        AddWorkPC->addTab(tsLoad[i], QString::fromUtf8(captions[i]));
    }
    // Added last and without a load kind; AddWorkPCChange recognises it by its widget, not by a
    // fixed index.
    tsRetraining = new QWidget(AddWorkPC);
    tsRetraining->setObjectName(QStringLiteral("tsRetraining"));
    Unit.MakeRetrainingPage(tsRetraining);
    AddWorkPC->addTab(tsRetraining, QStringLiteral("Переподготовка и ПК"));
    // The list is still empty here; FormCreate blocks the signal while filling it.
    connect(cbYears, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbYearsPropertiesEditValueChanged"), [this] { cbYearsPropertiesEditValueChanged(); });
    });
}

// --- create and show

void TxpCathedraEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    if (TxpDataModule *dm = xpDataModule()) {
        m_facilities->Open();
        qryDivisions->Open();
        // qryKadry only gets its connection here, as its text depends on the key and FormShow
        // opens it.
        for (auto *q : {qryKadry.get(), qrySuperiorHeads.get()})
            q->Query()->SetConnection(dm->qdmConnection());
    }
    Unit.FillCalendarYears();
    PersonnelAssignmentFrame->Setup(QStringLiteral("cathedra_personnel"), QStringLiteral("cpid"), QStringLiteral("cid"),
                                    QStringLiteral("cathedra"), Table->TableName(), Table->KeyField, CathedraFormFlag, 2);
    // The school years of the load pages; none is chosen.
    for (auto &list : LoadEditors)
        list.clear();
    {
        // The first item added to an empty box becomes current and would run
        // cbYearsPropertiesEditValueChanged for a year nobody chose.
        const QSignalBlocker block(cbYears);
        cbYears->clear();
        if (TxpDataModule *dm = xpDataModule()) {
            std::unique_ptr<TqdmQuery> years = dm->CreateDataSetFromSQL(
                QStringLiteral("SELECT xp_key, name  FROM school_year where main is null ORDER BY begdate DESC;"));
            for (years->First(); !years->Eof(); years->Next())
                cbYears->addItem(years->FieldByName(QStringLiteral("name"))->AsString(),
                                 years->FieldByName(QStringLiteral("xp_key"))->AsInteger());
        }
        cbYears->setCurrentIndex(-1);
    }
    RemovedMilProfIds.clear();
    PageControl->setCurrentWidget(tsMain);
}

void TxpCathedraEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // By now the record is set, so the head list can be read for its key.
    qryKadry->Query()->Close();
    qryKadry->Query()->SetSQL(HeadListSQL(key()));
    qryKadry->Open();
    showFocusedPosition();
    AddWorkPC->setCurrentIndex(0);
}

// --- new and load

void TxpCathedraEditForm::NewData()
{
    TxpEditForm::NewData();
    setField("State", QStringLiteral("Действующая"));
    setField("Type", QStringLiteral("Кафедра"));
    // Load values are stored with the cathedra's key as their owner, so the page stays hidden
    // until LoadData shows it.
    setPageVisible(tsAddWork, false);
    CreateLoadWorkTable();
    // The staff and subordinate lists are prepared for key 0, as the record has no key of its own
    // yet.
    PersonnelAssignmentFrame->PrepareWorkTables(0);
    PersonnelAssignmentFrame->LoadTree();
    setPageVisible(tsFiles, false);
    setPageVisible(tsEquipment, false);
    showSuperior(0, QString());
    setField("allow_plans", true);
    setField("allow_umk", true);
    for (QWidget *w : {static_cast<QWidget *>(CourseAddButton), static_cast<QWidget *>(CourseDelButton),
                       static_cast<QWidget *>(cbIsArchive), static_cast<QWidget *>(cbInModule)})
        w->setEnabled(false);
    Unit.LoadSubordinateUnits(0, true);
    LoadMilitarySpecialities();
    Unit.ShowStaffTotals(*PersonnelAssignmentFrame);
    RefreshSuperiorHeadList();
}

void TxpCathedraEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const qint32 k = key();

    // 1. The equipment of the cathedra's rooms; the list has no add.
    loadEquipment(false);

    // 2. The disciplines.
    LoadCourses();

    // 3. The staff.
    PersonnelAssignmentFrame->PrepareWorkTables(k);
    PersonnelAssignmentFrame->LoadTree();

    // 4. The units below.
    Unit.LoadSubordinateUnits(k, IsNewRecord());

    // 5. The military specialities.
    LoadMilitarySpecialities();

    // 6. The load values start from an empty work table.
    CreateLoadWorkTable();
    // Undoes the hiding in NewData for a form that goes on to load a record.
    setPageVisible(tsAddWork, true);

    // 7. The attached files.
    loadFiles(xp::format(QStringLiteral("cathedra\\%d\\"), {qint64(k)}));

    // 8.
    Unit.ShowStaffTotals(*PersonnelAssignmentFrame);

    // 9. The superior unit.
    TField *owner = xp::rowField(this, QStringLiteral("faculty"));
    TField *orgCode = xp::rowField(this, QStringLiteral("subdivision_code_orgstaff"));
    // A null faculty is passed as 0, the value ValidateData treats as no superior unit.
    showSuperior(owner && !owner->IsNull() ? owner->AsInteger() : 0, orgCode ? orgCode->AsString() : QString());

    // 10.
    for (QWidget *w : {static_cast<QWidget *>(CourseAddButton), static_cast<QWidget *>(CourseDelButton),
                       static_cast<QWidget *>(cbIsArchive), static_cast<QWidget *>(cbInModule)})
        w->setEnabled(!ReadOnly);

    // 11.
    RefreshSuperiorHeadList();
}

void TxpCathedraEditForm::GridDepartmentsLoaded()
{
    Unit.GridDepartmentsLoaded();
}

// --- access

void TxpCathedraEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    setStaffAccess();
    Files->SetReadOnly(ReadOnly);
}

void TxpCathedraEditForm::SetReadOnly()
{
    TxpEditForm::SetReadOnly();
    const bool editable = !ReadOnly;
    MilitaryProfAdd_AdvGlowButton->setEnabled(editable);
    MilitaryProfDel_AdvGlowButton->setEnabled(editable);
    CoursesFrame->AddButton->setEnabled(editable);
    CoursesFrame->DeleteButton->setEnabled(editable);
    // The load enabled the discipline page before the rights were known; a
    // new cathedra has nothing to bind until it is saved.
    for (QWidget *w : {static_cast<QWidget *>(CourseAddButton), static_cast<QWidget *>(CourseDelButton),
                       static_cast<QWidget *>(cbIsArchive), static_cast<QWidget *>(cbInModule)})
        w->setEnabled(editable && !IsNewRecord());
    Files->SetReadOnly(!editable);
    edtTopDivision->setEnabled(editable);
    sbTopDivisionClear->setEnabled(editable);
}

// --- checks and saving

bool TxpCathedraEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // Brings the main page to the front so that the refused editor is visible.
    auto onMain = [this] { PageControl->setCurrentWidget(tsMain); };
    TField *name = xp::rowField(this, QStringLiteral("Cathedra"));
    if (!name || name->AsString().trimmed().isEmpty()) {
        onMain();
        return xp::refuseCheck(edtName, QStringLiteral("Укажите кафедру."));
    }
    // Only a cathedra without the common mark must have a superior unit; the picker offers
    // different units for the two cases.
    if (!ckCommon->Checked() && SuperiorId() == 0) {
        onMain();
        QString caption = QStringLiteral("Вышестоящее подразделение");
        if (auto *label = tsMain->findChild<QLabel *>(edtOwner->objectName() + QStringLiteral("Label")))
            caption = label->text();
        // A disabled editor cannot take the focus, so null goes in its place. The wording follows
        // the label on the form in lower case; without a label it reads "Укажите вышестоящее
        // подразделение."
        return xp::refuseCheck(edtTopDivision->isEnabled() ? static_cast<QWidget *>(edtTopDivision) : nullptr,
                               QStringLiteral("Укажите ") + caption.toLower() + u'.');
    }
    TField *code = xp::rowField(this, QStringLiteral("subdivision_code"));
    const QString codeText = code ? code->AsString() : QString();
    if (!codeText.isEmpty()) {
        onMain();
        if (!Unit.CheckCodeFree(codeText, key(), edtSubdivisionCode))
            return false;
    }
    // The two confirmations come last, after the checks that can refuse the record outright.
    if (!Unit.ConfirmUmkExclusion(chbAllowUmk->Checked(), key()))
        return false;
    return Unit.ConfirmPlansExclusion(chbAllowPlans->Checked(), key());
}

void TxpCathedraEditForm::SaveData()
{
    // 1.
    if (fieldEmpty("Chief"))
        setField("Chief", PersonnelAssignmentFrame->GetHeadMid());
    // 2.
    setField("subdivision_code_orgstaff", SuperiorCode());
    // The code and the id of the same superior unit are stored together, so both are set before
    // the row is written.
    setField("faculty", SuperiorId());
    // 3.
    Accepted = true;
    // 4-6, 8, 9. The cathedra, its staff, load values, specialities and
    // disciplines stand or fall together; the marks of what is to be
    // written go only once all of it is stored, and the boxes come after.
    PersonnelAssignmentFrame->SaveWithOwner(*this, [this] { TxpEditForm::SaveData(); }, [this] {
        // These writers use key(), so a new cathedra's row has to be stored before they run. An
        // exception from one of them skips the resets below, and a repeated save writes the same
        // changes again.
        SaveLoadValues();
        if (MilitarySpecModified > 0)
            SaveMilitarySpecialities();
        PersonnelAssignmentFrame->DeleteDeletedRows();
        SaveCourses();
    });
    LoadChanged = 0;
    RemovedMilProfIds.clear();
    MilitarySpecModified = 0;
    AddedCourseIds.clear();
    RemovedCourseIds.clear();
    // 7, 8.
    Unit.ShowStaffTotals(*PersonnelAssignmentFrame);
    PersonnelAssignmentFrame->CheckFractionalRates();
    // The work table goes only now: a step above that fails leaves the form
    // open, and its next save or year change still needs it.
    DropLoadWorkTable();
}

// --- the superior unit and head

void TxpCathedraEditForm::edtTopDivisionButtonClick()
{
    // A common cathedra chooses among divisions and faculties and gets id and code back together;
    // an ordinary one chooses a faculty, whose code is read from vw_divisions afterwards.
    // Cancelling either picker returns before anything is changed.
    const bool common = ckCommon->Checked();
    qint32 chosen = 0;
    QString code;
    if (common) {
        if (!xp::TOrgUnitPattern::ChooseSuperior(this, SuperiorCandidatesSQL(key(), true), SuperiorId(), chosen, code))
            return;
    } else {
        QString result;
        if (!SelectValues(SuperiorCandidatesSQL(key(), false), QStringLiteral("faculty"), QStringLiteral("idfaculty"),
                          this, QVariant(), result, QString(), QStringLiteral("Выберите факультет"), false, false,
                          SuperiorId(), QString(), QString(), QString(), false, false))
            return;
        bool ok = false;
        const qint32 id = result.trimmed().toInt(&ok);
        // If the result is not a number, the current superior unit is kept.
        chosen = ok ? id : SuperiorId();
        dataModule().GetStringFromSQL(code, xp::format(QStringLiteral("select code from vw_divisions where id=%d"),
                                                       {qint64(chosen)}));
    }
    // Editor, field and head list move together; RefreshSuperiorHeadList comes last so that it
    // sees the new unit.
    edtTopDivision->setKeyValue(chosen);
    edtTopDivision->setText(code);
    setField("faculty", chosen);
    MarkModified();
    RefreshSuperiorHeadList();
}

void TxpCathedraEditForm::ckCommonPropertiesChange()
{
    // The box counts in the picker and in the checks only.
}

// --- the code

void TxpCathedraEditForm::edtSubdivisionCodeKeyPress(QObject *Sender, QChar &Key)
{
    xp::TOrgUnitPattern::CodeKeyPress(Sender, Key);
}

void TxpCathedraEditForm::edtSubdivisionCodeExit()
{
    // A code that fails the check is discarded whole, from the field and from the editor, not
    // trimmed to its valid part.
    if (xp::TOrgUnitPattern::CodeIsClean(edtSubdivisionCode->text()))
        return;
    setField("subdivision_code", QString());
    edtSubdivisionCode->setText(QString());
}

// --- the pages

void TxpCathedraEditForm::cbCalendarYearsPropertiesChange()
{
    // FillCalendarYears runs in FormCreate, before the form is visible; the test keeps changes
    // made then from loading plans.
    if (isVisible())
        Unit.LoadRetrainingPlans(Unit.StructureId(key()));
}

void TxpCathedraEditForm::AddWorkPCChange(int Index)
{
    // The retraining plans follow cbCalendarYears, not cbYears, so cbYears is off while their page
    // is open. The plans are read again each time the page is opened.
    if (Index == AddWorkPC->indexOf(tsRetraining)) {
        cbYears->setEnabled(false);
        // The plans are shown only: the record stays unchanged.
        Unit.LoadRetrainingPlans(Unit.StructureId(key()));
    } else {
        cbYears->setEnabled(true);
    }
}

// --- disciplines

void TxpCathedraEditForm::LoadCourses()
{
    // The level comes from the rights to the disciplines' reference section, apart from the rights
    // to the cathedra itself.
    const int level = xp::TOrgUnitPattern::AccessLevel(
        GetAccess(QStringLiteral("Справочники"), QStringLiteral("Дисциплины. Дисциплины РПД.")));
    // The pending ids go into the query, so the grid shows unsaved changes before course2cathedra
    // is touched.
    CoursesFrame->Init(QStringLiteral("courses"), QStringLiteral("cid"), QString(), QString(), level,
                       CoursesSQL(key(), AddedCourseIds, RemovedCourseIds, cbInModule->isChecked(),
                                  cbIsArchive->isChecked()),
                       {});
    // Hidden again after Init, since adding and removing go through the page's own buttons.
    CoursesFrame->BottomPanel->setVisible(false);
    CoursesFrame->Refresh();
}

// Returns B without the items of A; mind the order, the list to take away comes first. For A "5,7"
// and B "7,9" the result is "9". Items are compared as text, so both lists must already be in the
// plain form cathedraIdList produces.
QString TxpCathedraEditForm::SubtractIdList(const QString &A, const QString &B)
{
    const QStringList remove = A.split(u',');
    QStringList kept;
    for (const QString &item : B.split(u',', Qt::SkipEmptyParts))
        if (!remove.contains(item))
            kept << item;
    return kept.join(u',');
}

void TxpCathedraEditForm::CourseAddButtonClick()
{
    QString result;
    if (!SelectValues(CoursePickerSQL(key(), AddedCourseIds, RemovedCourseIds), QStringLiteral("courses"),
                      QStringLiteral("cid"), this, QVariant(), result, QString(), QString(), false, true, 0, QString(),
                      QString(), QString(), false, false))
        return;
    const QString chosen = cathedraIdList(result);
    if (chosen.isEmpty())
        return;
    // An id is kept in one of the two lists at most: what is added now leaves the removed list.
    // Taking back bound discipline 7 gives Added "7" and an empty Removed; the insert in
    // SaveCourses then skips it, as the link still exists.
    AddedCourseIds = appendCathedraIds(AddedCourseIds, chosen);
    RemovedCourseIds = SubtractIdList(AddedCourseIds, RemovedCourseIds);
    LoadCourses();
    MarkModified();
}

void TxpCathedraEditForm::CourseDelButtonClick()
{
    TxpGridEhDataSourse *source = CoursesFrame->DataSource();
    if (!source || source->SelectedCount() == 0) {
        ShowInformation(QStringLiteral("Не выбрана дисциплина РПД."));
        return;
    }
    QString ids;
    source->SelectedIDs(ids);
    ids = cathedraIdList(ids);
    if (ids.isEmpty())
        return;
    if (!ConfirmYesNo(QStringLiteral("Выбранные дисциплины РПД будут отвязаны от текущей кафедры. Продолжить?")))
        return;
    // The mirror of the add: an id only just added moves to the removed list as well, where the
    // delete in SaveCourses finds no row for it.
    RemovedCourseIds = appendCathedraIds(RemovedCourseIds, ids);
    AddedCourseIds = SubtractIdList(RemovedCourseIds, AddedCourseIds);
    LoadCourses();
    MarkModified();
}

void TxpCathedraEditForm::cbIsArchiveChange()
{
    LoadCourses();
}

void TxpCathedraEditForm::SaveCourses()
{
    const qint64 k = key();
    const QString removed = cathedraIdList(RemovedCourseIds);
    const QString added = cathedraIdList(AddedCourseIds);
    // Both statements go out as one batch. The INSERT carries no closing semicolon, so text
    // appended after it needs its own separator. Links that exist are skipped, so saving the same
    // list twice adds nothing.
    QString text;
    if (!removed.isEmpty())
        text += xp::format(QStringLiteral("DELETE FROM course2cathedra WHERE cathedraid=%d AND cid IN (%s); "), {k, removed});
    if (!added.isEmpty())
        text += xp::format(QStringLiteral("INSERT INTO course2cathedra (cathedraid, cid) SELECT t.cathedraid, t.cid   "
                                          "FROM (SELECT %0:d as cathedraid, UNNEST(ARRAY[%1:s]::integer[]) as cid) t  "
                                          "WHERE NOT EXISTS (SELECT 1 FROM course2cathedra c2c WHERE c2c.cid = t.cid AND "
                                          "c2c.cathedraid = %0:d) "),
                           {k, added});
    if (text.isEmpty())
        return;
    TxpTransaction::RunBatch(dataModule(), {text});
}

// --- military specialities

void TxpCathedraEditForm::GridMilitarySpecAndUPLoaded()
{
    // The pointers set here are needed before any row is added, as addMilitarySpecRows asks them
    // for the cell index.
    auto col = [this](const char *Name) { return GridMilitarySpecAndUP->ColumnByName(QString::fromLatin1(Name)); };
    GridMilitarySpecAndUPIDCol = col("GridMilitarySpecAndUPIDCol");
    GridMilitarySpecAndUPColumn2 = col("GridMilitarySpecAndUPColumn2");
    GridMilitarySpecAndUPColumn3 = col("GridMilitarySpecAndUPColumn3");
    GridMilitarySpecAndUPColumn4 = col("GridMilitarySpecAndUPColumn4");
    GridMilitarySpecAndUPColumn5 = col("GridMilitarySpecAndUPColumn5");
    GridMilitarySpecAndUPColumn6 = col("GridMilitarySpecAndUPColumn6");
    GridMilitarySpecAndUPColumn7 = col("GridMilitarySpecAndUPColumn7");
    GridMilitarySpecAndUPMPIDCol = col("GridMilitarySpecAndUPMPIDCol");
    GridMilitarySpecAndUPColumn8 = col("GridMilitarySpecAndUPColumn8");
}

void TxpCathedraEditForm::addMilitarySpecRows(const QString &SQL)
{
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    // Pairs each column with its field in the query, so both speciality queries can feed the same
    // code. A null field becomes an empty QVariant, which is how a row without a link key is told
    // apart later.
    const std::pair<TcxTreeListColumn *, const char *> cells[] = {
        {GridMilitarySpecAndUPIDCol, "l_cath_milprof"}, {GridMilitarySpecAndUPColumn2, "shortname"},
        {GridMilitarySpecAndUPColumn3, "dir_reg_num"},  {GridMilitarySpecAndUPColumn4, "rup"},
        {GridMilitarySpecAndUPColumn5, "gen_gos"},      {GridMilitarySpecAndUPColumn6, "groups"},
        {GridMilitarySpecAndUPColumn7, "direction"},    {GridMilitarySpecAndUPMPIDCol, "mpid"},
        {GridMilitarySpecAndUPColumn8, "cathedras"},
    };
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = GridMilitarySpecAndUP->Add();
        for (const auto &c : cells) {
            TField *f = q->FieldByName(QString::fromLatin1(c.second));
            node->setValue(c.first->ItemIndex(), f->IsNull() ? QVariant() : f->AsVariant());
        }
    }
}

void TxpCathedraEditForm::LoadMilitarySpecialities()
{
    GridMilitarySpecAndUP->Clear();
    // A new cathedra has no links to read, so the grid stays empty.
    if (!IsNewRecord())
        addMilitarySpecRows(MilitarySpecialitiesSQL(key()));
    // Rows just read match the database, so nothing is marked for writing.
    MilitarySpecModified = 0;
    GridMilitarySpecAndUP->ApplyBestFit();
    GridMilitarySpecAndUP->UpdateView();
}

void TxpCathedraEditForm::MilitaryProfAdd_AdvGlowButtonClick()
{
    // Goes through the grid's own add call, so the button and the grid end in the same handler,
    // GridMilitarySpecAndUPCallAddForm.
    GridMilitarySpecAndUP->DoCallAddForm();
    MarkModified();
}

void TxpCathedraEditForm::MilitaryProfDel_AdvGlowButtonClick()
{
    GridMilitarySpecAndUP->DoCallDeleteForm();
    MarkModified();
}

void TxpCathedraEditForm::GridMilitarySpecAndUPCallAddForm()
{
    // The grid can call this without the button, so the button's state is checked here as well.
    if (!MilitaryProfAdd_AdvGlowButton->isEnabled())
        return;
    // Specialities already in the grid, stored or not, are kept out of the picker, which prevents
    // duplicates. The leading 0 keeps the NOT IN list valid for an empty grid: with 4 and 9 shown
    // it is 0,4,9.
    QString excluded = QStringLiteral("0");
    TcxTreeListNode *root = GridMilitarySpecAndUP->Root();
    for (int i = 0; i < root->GetCount(); ++i) {
        const QVariant mpid = root->getItem(i)->getValue(GridMilitarySpecAndUPMPIDCol->ItemIndex());
        if (!xp::varIsEmptyOrNull(mpid))
            excluded += u',' + QString::number(mpid.toLongLong());
    }
    QString result;
    if (!SelectValues(MilitarySpecPickerSQL(excluded), QStringLiteral("militaryprofession"), QStringLiteral("mpid"), this,
                      QVariant(), result, QString(), QString(), false, true, 0, QString(), QString(), QString(), false,
                      false))
        return;
    const QString chosen = cathedraIdList(result);
    if (chosen.isEmpty())
        return;
    // The new rows have no link key yet; they live in the grid until SaveMilitarySpecialities
    // inserts them.
    addMilitarySpecRows(NewMilitarySpecialitiesSQL(chosen));
    MilitarySpecModified = 1;
    GridMilitarySpecAndUP->UpdateView();
}

void TxpCathedraEditForm::GridMilitarySpecAndUPCallDeleteForm()
{
    TcxTreeListNode *node = GridMilitarySpecAndUP->GetFocusedNode();
    if (!node)
        return;
    // Only a stored row has a link to delete later; a row not yet saved just leaves the grid. The
    // key is read before node->Delete, after which the node must not be used. Deleting links 12
    // and 15 leaves ",12,15", whose leading comma is cut off on saving.
    const QVariant link = node->getValue(GridMilitarySpecAndUPIDCol->ItemIndex());
    if (!xp::varIsEmptyOrNull(link))
        RemovedMilProfIds += u',' + QString::number(link.toLongLong());
    MilitarySpecModified = 1;
    node->Delete();
    GridMilitarySpecAndUP->UpdateView();
}

void TxpCathedraEditForm::SaveMilitarySpecialities()
{
    if (MilitarySpecModified <= 0)
        return;
    const qint64 k = key();
    QString removed = RemovedMilProfIds;
    if (removed.endsWith(u','))
        removed.chop(1);
    if (removed.startsWith(u','))
        removed.remove(0, 1);
    removed = cathedraIdList(removed);
    QString text;
    // The delete goes first. If a stored speciality is removed and picked again, its old link is
    // in the removed list and the grid has a row without a key; with the insert first, NOT EXISTS
    // would find the old link and skip the row, and the delete would then lose the speciality.
    if (!removed.isEmpty())
        text += xp::format(QStringLiteral("DELETE FROM l_cath_milprof WHERE f_cathedras=%d AND  l_cath_milprof IN (%s); "),
                           {k, removed});
    QStringList added;
    TcxTreeListNode *root = GridMilitarySpecAndUP->Root();
    // Rows with no link key are the ones to insert; stored rows are left as they are.
    for (int i = 0; i < root->GetCount(); ++i) {
        TcxTreeListNode *node = root->getItem(i);
        if (xp::varIsEmptyOrNull(node->getValue(GridMilitarySpecAndUPIDCol->ItemIndex())))
            added << QString::number(node->getValue(GridMilitarySpecAndUPMPIDCol->ItemIndex()).toLongLong());
    }
    if (!added.isEmpty())
        text += xp::format(QStringLiteral("INSERT INTO l_cath_milprof (f_cathedras, f_militaryprofession) SELECT %0:d, "
                                          "t.mpid FROM unnest(array[%1:s]::integer[]) AS t(mpid) WHERE NOT EXISTS "
                                          "(SELECT 1 FROM l_cath_milprof l WHERE l.f_cathedras = %0:d AND "
                                          "l.f_militaryprofession = t.mpid); "),
                           {k, added.join(u',')});
    if (text.isEmpty())
        return;
    TxpTransaction::RunBatch(dataModule(), {text});
}

// --- load values

void TxpCathedraEditForm::CreateLoadWorkTable()
{
    // A temporary table can live as long as the database session, so one left by an earlier record
    // is dropped first. The primary key allows one value for each load name, value number, owner
    // and year, so several years can wait here side by side.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS %0:s;CREATE TEMPORARY TABLE %0:s ( c_loadnames integer,  load numeric,  "
                       "valnum smallint,  ownerid integer,  school_year integer,  PRIMARY KEY "
                       "(c_loadnames,valnum,ownerid,school_year) );\r\n"),
        {QString::fromLatin1(CathedraLoadWorkTable)}));
    LoadChanged = 0;
}

bool TxpCathedraEditForm::CollectLoadChanges(qint32 Year)
{
    bool any = false;
    // No early exit: each list has to reach the work table even after one has reported a change.
    // The :: picks the free function, which the member of the same name would otherwise hide.
    for (const auto &list : LoadEditors)
        if (::SaveLoadValues(key(), Year, list, QString::fromLatin1(CathedraLoadWorkTable)))
            any = true;
    return any;
}

void TxpCathedraEditForm::cbYearsPropertiesEditValueChanged()
{
    // Must run before LoadYear is replaced and the editors are rebuilt, or the edits of the old
    // year would be lost. Switching from year 3 to 4 puts the changes of 3 in the work table and
    // builds the panels for 4. With no year chosen, LoadYear is 0 and nothing is collected.
    if (LoadYear > 0 && CollectLoadChanges(LoadYear))
        LoadChanged = 1;
    const QVariant chosen = cbYears->currentIndex() >= 0 ? cbYears->currentData() : QVariant();
    LoadYear = chosen.isValid() ? chosen.toInt() : 0;
    for (size_t i = 0; i < LoadKinds.size(); ++i)
        BuildLoadPanel(key(), LoadYear, LoadKinds[i], LoadBoxes[i], LoadEditors[i],
                       QString::fromLatin1(CathedraLoadWorkTable));
}

void TxpCathedraEditForm::SaveLoadValues()
{
    // Takes in the year still on screen; earlier years were collected when the year was changed.
    if (LoadYear > 0 && CollectLoadChanges(LoadYear))
        LoadChanged = 1;
    QStringList statements;
    if (LoadChanged) {
        // The stored rows with the same four keys are deleted before the copy, so the insert
        // replaces them instead of adding duplicates; rows with no counterpart in the work table
        // stay. The work table is emptied last, because both statements before it read it.
        statements << QStringLiteral("DELETE FROM f_loadvalues v USING _tmp_loadvalues t WHERE v.c_loadnames = "
                                     "t.c_loadnames AND v.valnum = t.valnum AND v.ownerid = t.ownerid AND "
                                     "v.school_year = t.school_year;\r\n")
                   << QStringLiteral("INSERT INTO f_loadvalues(c_loadnames,valnum,ownerid,school_year,load) SELECT "
                                     "c_loadnames,valnum,ownerid,school_year,load FROM _tmp_loadvalues;")
                   << QStringLiteral("DELETE FROM _tmp_loadvalues;\r\n");
    }
    if (!statements.isEmpty())
        TxpTransaction::RunBatch(dataModule(), statements, TxpTransaction::Lower(), QString());
}

void TxpCathedraEditForm::DropLoadWorkTable()
{
    // IF EXISTS lets this run when the table is already gone.
    dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS _tmp_loadvalues;\r\n"));
}
