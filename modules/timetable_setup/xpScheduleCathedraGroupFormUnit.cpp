/*
 * Lists the lessons of one discipline as a tree of faculty, course and study group, with one leaf
 * row per lesson. The filter combos form a chain in which a change refills the boxes that depend
 * on it, and the Loading flag silences those handlers while presets are applied. Refresh checks
 * the required choices, runs a single sorted query and turns changes of id between neighbouring
 * records into tree nodes. A level whose filter is set gets no node of its own. DataLoaded links
 * refresh and export: export is refused until a fill has run to its end.
 */
#include "xpScheduleCathedraGroupFormUnit.h"

#include "Colors.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "ProgramMessages.h"
#include "xpUtilUnit.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cstdint>

namespace {

// Indexed by ISO weekday minus one, so Monday comes first.
const char *const GroupViewWeekdays[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

struct TGroupViewColumn
{
    const char *Name;
    const char *Caption;
    int Width;
};

// The names must match the ColumnByName calls in FormCreate. The first column has no caption: it
// holds the headings of the faculty, course and group nodes and stays unset on lesson rows.
const TGroupViewColumn GroupViewColumns[9] = {
    {"colGroup", "", 160},          {"colDate", "Дата", 80},          {"colDayOfWeek", "День", 40},
    {"colPair", "Пара", 100},       {"colTeacher", "ФИО преподавателя", 180}, {"colRoom", "Аудитория", 90},
    {"colEventType", "Вид занятия", 80}, {"colTemaNum", "№ темы", 60}, {"colLessonNum", "№ занятия", 60},
};

// Packs the level number into the node's data pointer itself, so nothing is allocated or freed.
// The result must not be dereferenced; LevelOf turns it back into a number.
void *groupViewLevel(int Level)
{
    return reinterpret_cast<void *>(std::intptr_t(Level));
}

} // namespace

// Reverses groupViewLevel. A null node gives 0, as does a node whose data pointer is null.
int TxpScheduleCathedraGroup::LevelOf(const TcxTreeListNode *Node)
{
    return Node ? int(reinterpret_cast<std::intptr_t>(Node->Data())) : 0;
}

TxpScheduleCathedraGroup::TxpScheduleCathedraGroup(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{}), m_presets(Owner)
{
    // FormCreate uses the grid and style repository that buildUi makes, so this order is required.
    buildUi();
    FinishCreate();
}

TxpScheduleCathedraGroup::~TxpScheduleCathedraGroup() = default;

void TxpScheduleCathedraGroup::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleCathedraGroup"));
    setWindowTitle(QStringLiteral("Расписание занятий по дисциплине для учебной группы"));
    UnitName = QStringLiteral("xpScheduleCathedraGroupFormUnit");
    resize(1200, 700);
    auto *root = new QVBoxLayout(ClientArea());
    auto *filters = new QHBoxLayout;
    cbCathedra = CathedraViewCombo(ClientArea(), filters, "cbCathedra", QStringLiteral("Кафедра"), 150);
    cbSchoolYears = CathedraViewCombo(ClientArea(), filters, "cbSchoolYears", QStringLiteral("Учебный год"), 150);
    cbTerm = CathedraViewCombo(ClientArea(), filters, "cbTerm", QStringLiteral("Период"), 150);
    cbDiscipline = CathedraViewCombo(ClientArea(), filters, "cbDiscipline", QStringLiteral("Дисциплина"), 150);
    pnlRight = new QFrame(ClientArea());
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    auto *right = new QHBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    cbFaculty = CathedraViewCombo(pnlRight, right, "cbFaculty", QStringLiteral("Факультет"), 150);
    cbCourse = CathedraViewCombo(pnlRight, right, "cbCourse", QStringLiteral("Курс"), 150);
    cbGroup = CathedraViewCombo(pnlRight, right, "cbGroup", QStringLiteral("Группа"), 150);
    filters->addWidget(pnlRight);
    btnRefresh = CathedraViewRefreshButton(ClientArea(), filters);
    root->addLayout(filters);

    cxGrayHeaderStyleRep = CathedraViewStyles(this, "cxGrayHeaderStyleRep");
    auto style = [this](const char *Name, const QColor &Color) { CathedraViewStyle(cxGrayHeaderStyleRep, Name, Color); };
    style("StyleFaculty", QColor(0xC0, 0xC0, 0xC0));
    style("StyleCourse", QColor(0xFF, 0xFB, 0xF0));
    style("StyleGroupNode", QColor(0xA4, 0xA0, 0xA0));
    // Set before FormCreate calls loaded() on the repository, so that the style pointers can be
    // filled then.
    cxGrayHeaderStyleRep->setOnLoaded([this](QObject *) { cxGrayHeaderStyleRepLoaded(); });

    Grid = new TxpTreeList(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setStyleRepository(cxGrayHeaderStyleRep);
    Grid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    TcxTreeListBand *band = Grid->Bands().Add();
    for (const TGroupViewColumn &c : GroupViewColumns) {
        TcxTreeListColumn *col = Grid->CreateColumn(band);
        col->setName(QString::fromLatin1(c.Name));
        col->Caption()->setText(QString::fromUtf8(c.Caption));
        col->Caption()->setAlignHorz(taCenter);
        col->setWidth(c.Width);
    }
    Grid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            GridStylesGetContentStyle(Column, Node, Style);
        });
    root->addWidget(Grid, 1);

    QHBoxLayout *bottom = CathedraViewExportRow(ClientArea(), btnExportExcel);
    root->addLayout(bottom);

    SaveDialog = CathedraViewSaveDialog(this);
    SaveDialog->setDefaultSuffix(QStringLiteral("xlsx"));

    // Routes a combo's change event through Guard to a member function. The inner lambda copies
    // the label pointer and the handler because it outlives buildUi; the label must therefore be a
    // string literal or otherwise live as long as the form.
    auto onChange = [this](TcxComboBox *Box, const char *Label, void (TxpScheduleCathedraGroup::*Handler)()) {
        Box->Properties()->setOnChange([this, Label, Handler](QObject *) {
            Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); });
        });
    };
    onChange(cbCathedra, "cbCathedraChange", &TxpScheduleCathedraGroup::cbCathedracxComboBoxPropertiesChange);
    onChange(cbSchoolYears, "cbSchoolYearsChange", &TxpScheduleCathedraGroup::cbSchoolYearscxComboBoxPropertiesChange);
    onChange(cbTerm, "cbTermChange", &TxpScheduleCathedraGroup::cbTermcxComboBoxPropertiesChange);
    onChange(cbDiscipline, "cbDisciplineChange", &TxpScheduleCathedraGroup::cbDisciplinecxComboBoxPropertiesChange);
    onChange(cbFaculty, "cbFacultyChange", &TxpScheduleCathedraGroup::cbFacultycxComboBoxPropertiesChange);
    // The last link of the chain: cbGroup gets no handler, since no other box is filled from it.
    onChange(cbCourse, "cbCourseChange", &TxpScheduleCathedraGroup::cbCoursecxComboBoxPropertiesChange);
    connect(btnRefresh, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnExportExcel, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnExportExcelClick"), [this] { btnExportExcelClick(); }); });
}

void TxpScheduleCathedraGroup::FormCreate()
{
    TxpForm::FormCreate();
    DataLoaded = false;
    // Presets are not applied here but left for UpdateAccess, which checks this flag.
    PresetPending = true;
    cxGrayHeaderStyleRep->loaded();
    Grid->loaded();
    // Looked up once the columns have been built and named. FillGrid uses these pointers without a
    // null check, so a renamed column has to be changed here as well.
    colGroup = Grid->ColumnByName(QStringLiteral("colGroup"));
    colDate = Grid->ColumnByName(QStringLiteral("colDate"));
    colDayOfWeek = Grid->ColumnByName(QStringLiteral("colDayOfWeek"));
    colPair = Grid->ColumnByName(QStringLiteral("colPair"));
    colTeacher = Grid->ColumnByName(QStringLiteral("colTeacher"));
    colRoom = Grid->ColumnByName(QStringLiteral("colRoom"));
    colEventType = Grid->ColumnByName(QStringLiteral("colEventType"));
    colTemaNum = Grid->ColumnByName(QStringLiteral("colTemaNum"));
    colLessonNum = Grid->ColumnByName(QStringLiteral("colLessonNum"));
}

// Applies the presets the first time it runs after FormCreate; later calls stop at the
// PresetPending check, so they do not overwrite what the user has chosen.
void TxpScheduleCathedraGroup::UpdateAccess()
{
    TxpForm::UpdateAccess();
    if (!PresetPending)
        return;
    // While this is set the change handlers return at once. Otherwise each preset would start its
    // own round of refills, although the calls below already fill everything in order.
    Loading = true;
    // The guard resets both flags on every way out, exceptions included, so the handlers cannot
    // stay muted.
    auto done = qScopeGuard([this] {
        Loading = false;
        PresetPending = false;
    });
    ApplyPresets();
    FillRightPanel();
}

// Disciplines come last because their query reads the cathedra chosen by the first preset. The
// right-hand boxes are filled afterwards by UpdateAccess, when school year and term are also set.
void TxpScheduleCathedraGroup::ApplyPresets()
{
    m_presets.PresetCathedra(cbCathedra);
    m_presets.PresetSchoolYear(cbSchoolYears);
    m_presets.PresetTerm(cbTerm);
    FillDisciplines();
}

void TxpScheduleCathedraGroup::cbCathedracxComboBoxPropertiesChange()
{
    if (Loading)
        return;
    FillDisciplines();
    FillRightPanel();
}

void TxpScheduleCathedraGroup::cbSchoolYearscxComboBoxPropertiesChange()
{
    if (Loading)
        return;
    // Terms depend on the school year, so they are refilled first; FillRightPanel then reads the
    // new term when it builds the group list.
    FillTermCombo(cbTerm, GetSelectedKey(cbSchoolYears, 0), false);
    FillDisciplines();
    FillRightPanel();
}

void TxpScheduleCathedraGroup::cbTermcxComboBoxPropertiesChange()
{
    if (!Loading)
        FillRightPanel();
}

void TxpScheduleCathedraGroup::cbDisciplinecxComboBoxPropertiesChange()
{
    if (!Loading)
        FillRightPanel();
}

void TxpScheduleCathedraGroup::cbFacultycxComboBoxPropertiesChange()
{
    if (Loading)
        return;
    // The course query does not look at the faculty, but refilling it returns the course box to
    // its first entry, and the groups are then read for that entry.
    FillCourseYears();
    FillGroups();
}

void TxpScheduleCathedraGroup::cbCoursecxComboBoxPropertiesChange()
{
    if (!Loading)
        FillGroups();
}

void TxpScheduleCathedraGroup::cxGrayHeaderStyleRepLoaded()
{
    const TcxStyleCollection &s = cxGrayHeaderStyleRep->Styles();
    StyleFaculty = s.FindByName(QStringLiteral("StyleFaculty"));
    StyleCourse = s.FindByName(QStringLiteral("StyleCourse"));
    StyleGroupNode = s.FindByName(QStringLiteral("StyleGroupNode"));
}

// Colours a whole row by its level, whatever the column. Lesson rows are added without a level, so
// they take the default branch and keep the style passed in.
void TxpScheduleCathedraGroup::GridStylesGetContentStyle(TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style)
{
    switch (LevelOf(Node)) {
    case LevelFaculty:
        Style = StyleFaculty;
        break;
    case LevelCourse:
        Style = StyleCourse;
        break;
    case LevelGroup:
        Style = StyleGroupNode;
        break;
    default:
        break;
    }
}

void TxpScheduleCathedraGroup::btnRefreshClick()
{
    FillGrid();
}

namespace {

// Selects the first entry after a refill; an empty box is left as it is.
void groupViewSelectFirst(TcxComboBox *Box)
{
    if (Box->count() > 0)
        Box->setCurrentIndex(0);
}

} // namespace

// Loads the disciplines linked to the chosen cathedra through course2cathedra. The GROUP BY folds
// duplicate links into one entry. With no cathedra the box is emptied without a query.
void TxpScheduleCathedraGroup::FillDisciplines()
{
    const int cathedra = int(GetSelectedKey(cbCathedra, 0));
    if (cathedra > 0)
        dataModule().FillComboFromSQL(
            cbDiscipline,
            xp::format(QStringLiteral("SELECT c.cid, c.title FROM courses c JOIN course2cathedra cc ON cc.cid = c.cid"
                                      " WHERE cc.cathedraid = %d GROUP BY c.cid, c.title ORDER BY c.title"),
                       {cathedra}),
            false, false);
    else
        cbDiscipline->clear();
    groupViewSelectFirst(cbDiscipline);
}

void TxpScheduleCathedraGroup::FillFaculties()
{
    // The coalesce keeps faculties whose state is NULL; a bare comparison with NULL would drop
    // them.
    dataModule().FillComboFromSQL(cbFaculty,
                                  QStringLiteral("SELECT idfaculty, faculty FROM faculty WHERE coalesce(state, '') <> 'Архив'"
                                                 " ORDER BY for_sorted_with_numder4(faculty)"),
                                  true, false);
    groupViewSelectFirst(cbFaculty);
}

void TxpScheduleCathedraGroup::FillCourseYears()
{
    const int year = int(GetSelectedKey(cbSchoolYears, 0));
    // With no school year the query keeps the same two columns but returns no rows, so the box
    // goes through the same fill call and ends up with no course from the database.
    const QString sql = year > 0 ? xp::format(QStringLiteral("SELECT DISTINCT year, year::text FROM group_history"
                                                             " WHERE school_year = %d AND year IS NOT NULL ORDER BY 1"),
                                              {year})
                                 : QStringLiteral("SELECT 0, '' WHERE false");
    dataModule().FillComboFromSQL(cbCourse, sql, true, false);
    groupViewSelectFirst(cbCourse);
}

void TxpScheduleCathedraGroup::FillGroups()
{
    const int term = int(GetSelectedKey(cbTerm, 0));
    const int year = int(GetSelectedKey(cbSchoolYears, 0));
    const int faculty = int(GetSelectedKey(cbFaculty, 0));
    const int course = int(GetSelectedKey(cbCourse, 0));
    // Term, school year and course must all be chosen, otherwise no group is returned. The faculty
    // is optional: 0 switches its condition off. Groups with an owner group are left out, and
    // max(gt.name) with GROUP BY gives one entry per gid even if several term records match.
    const QString sql =
        term > 0 && year > 0 && course > 0
            ? xp::format(QStringLiteral("SELECT g.gid, max(gt.name) FROM vw_group_terms gt JOIN groupname g ON g.gid = gt.gid"
                                        " WHERE g.cid = -1 AND coalesce(g.owner_gid, 0) = 0 AND gt.trmid = %0:d"
                                        " AND gt.school_year = %1:d AND (%2:d = 0 OR g.idfaculty = %2:d)"
                                        " AND gt.kurs = %3:d GROUP BY g.gid ORDER BY 2"),
                         {term, year, faculty, course})
            : QStringLiteral("SELECT 0, '' WHERE false");
    dataModule().FillComboFromSQL(cbGroup, sql, true, false);
    groupViewSelectFirst(cbGroup);
}

// The order matters: FillGroups reads the faculty and course selections that the first two calls
// have just reset.
void TxpScheduleCathedraGroup::FillRightPanel()
{
    FillFaculties();
    FillCourseYears();
    FillGroups();
}

void TxpScheduleCathedraGroup::ClearGrid()
{
    // Dropped before the new data is fetched, so that if the query fails the export button refuses
    // to run.
    DataLoaded = false;
    Grid->BeginUpdate();
    Grid->Clear();
    Grid->EndUpdate();
    Grid->UpdateView();
}

// Builds the lesson query. Faculty, course year and group are optional, and 0 turns off the
// matching condition; the other four values must be real keys. A lesson belongs to the cathedra if
// it names it directly, or if it names none and its discipline is linked to it. The lateral join
// takes only the module with the lowest sh_mod_id for that week, so several modules do not
// multiply a lesson. Sorting starts with faculty, year and group because FillGrid opens nodes
// where these change.
QString TxpScheduleCathedraGroup::LessonsSql(int Term, int SchoolYear, int Discipline, int Cathedra, int Faculty,
                                             int CourseYear, int Group)
{
    return xp::format(QStringLiteral(
        "SELECT f.idfaculty, f.faculty AS faculty_name, gh.year AS course, g.gid, gh.name AS group_name,"
        " v.lesson_date, extract(isodow FROM v.lesson_date)::integer AS day_of_week,"
        " (SELECT string_agg(p.name, ', ' ORDER BY p.starttime, p.stoptime) FROM periods p"
        "   WHERE p.lid = ANY (array[s.period] || coalesce(s.extra_periods, '{}'::integer[]))) AS period_name,"
        " get_peoples_sheduling_name(s.teacher_mid, ', ') AS teachers,"
        " (SELECT string_agg(coalesce(nullif(r.short_name, ''), r.name), ', ' ORDER BY r.rid) FROM rooms r"
        "   WHERE r.rid = ANY (s.rid)) AS rooms,"
        " coalesce((SELECT et.alias FROM eventtools et WHERE et.typeid = coalesce(nullif(m.event_type, 0), s.pair_type_id)), '')"
        "   AS event_type,"
        " coalesce((SELECT o.title_index FROM organizations o WHERE o.oid = coalesce(m.module_id, s.f_organizations)), '')"
        "   AS tema_num,"
        " CASE WHEN coalesce(s.lesson_num, 0) <> 0 THEN s.lesson_num::text ELSE '' END AS lesson_num,"
        " (SELECT min(p.starttime) FROM periods p"
        "   WHERE p.lid = ANY (array[s.period] || coalesce(s.extra_periods, '{}'::integer[]))) AS first_start"
        " FROM vw_schedule v"
        " JOIN qdm_schedule s ON s.sheid = v.sheid"
        " JOIN term_weeks tw ON tw.week_id = v.week_id AND tw.trmid = %0:d"
        " JOIN groupname g ON g.gid = v.main_gid"
        " JOIN faculty f ON f.idfaculty = g.idfaculty"
        " JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = %1:d"
        " LEFT JOIN LATERAL (SELECT sm.event_type, sm.module_id FROM qdm_schedule_modules sm"
        "   WHERE sm.sheid = s.sheid AND sm.week_id = v.week_id ORDER BY sm.sh_mod_id LIMIT 1) m ON true"
        " WHERE s.cid = %2:d"
        " AND (s.idcathedra = %3:d OR (coalesce(s.idcathedra, 0) = 0 AND EXISTS (SELECT 1 FROM course2cathedra cc"
        "   WHERE cc.cid = s.cid AND cc.cathedraid = %3:d)))"
        " AND (%4:d = 0 OR f.idfaculty = %4:d) AND (%5:d = 0 OR gh.year = %5:d) AND (%6:d = 0 OR g.gid = %6:d)"
        " ORDER BY f.faculty, gh.year, gh.name, v.lesson_date, first_start"),
        {Term, SchoolYear, Discipline, Cathedra, Faculty, CourseYear, Group});
}

void TxpScheduleCathedraGroup::FillGrid()
{
    // Defaults of -1 and 0 separate the two kinds of filter: a missing required key fails the
    // checks below, whereas a missing optional one means no restriction.
    const int term = int(GetSelectedKey(cbTerm, -1));
    const int year = int(GetSelectedKey(cbSchoolYears, -1));
    const int discipline = int(GetSelectedKey(cbDiscipline, -1));
    const int cathedra = int(GetSelectedKey(cbCathedra, -1));
    const int faculty = int(GetSelectedKey(cbFaculty, 0));
    const int course = int(GetSelectedKey(cbCourse, 0));
    const int group = int(GetSelectedKey(cbGroup, 0));
    // The checks come before ClearGrid, so a refused refresh leaves the previous rows in place and
    // moves the focus to the box that needs a value.
    if (term <= 0) {
        program_messages::Warning(QStringLiteral("Укажите учебный период"));
        cbTerm->setFocus();
        return;
    }
    if (discipline <= 0) {
        program_messages::Warning(QStringLiteral("Укажите дисциплину"));
        cbDiscipline->setFocus();
        return;
    }
    if (cathedra <= 0) {
        program_messages::Warning(QStringLiteral("Укажите кафедру"));
        cbCathedra->setFocus();
        return;
    }
    ClearGrid();
    // A level appears only when its filter is open. With a faculty chosen but no course or group,
    // course nodes become the roots and groups sit under them; with all three chosen the lessons
    // themselves are roots.
    const bool facultyLevel = faculty == 0;
    const bool courseLevel = course == 0;
    const bool groupLevel = group == 0;
    // Declared before the loading object and therefore destroyed after it: the window is raised
    // and the grid focused once the loading object is gone, also when an exception leaves the
    // method.
    auto front = qScopeGuard([this] {
        raise();
        if (Grid->isVisible() && Grid->isEnabled())
            Grid->setFocus();
    });
    TCathedraViewLoading loading(this, HostIndicator, this, 2, 1);
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(LessonsSql(term, year, discipline, cathedra, faculty, course, group));
    loading.Step();
    int lastFaculty = -1;
    int lastCourse = -1;
    int lastGroup = -1;
    TcxTreeListNode *facultyNode = nullptr;
    TcxTreeListNode *courseNode = nullptr;
    TcxTreeListNode *groupNode = nullptr;
    for (q->First(); !q->Eof(); q->Next()) {
        const int f = q->FieldByName(QStringLiteral("idfaculty"))->AsInteger();
        const int c = q->FieldByName(QStringLiteral("course"))->AsInteger();
        const int g = q->FieldByName(QStringLiteral("gid"))->AsInteger();
        if (f != lastFaculty) {
            // A new faculty forgets the course and group seen last. Without this, course 1 of one
            // faculty followed by course 1 of the next would count as unchanged, and its lessons
            // would miss their own course node.
            lastFaculty = f;
            lastCourse = -1;
            lastGroup = -1;
            if (facultyLevel) {
                facultyNode = Grid->Add();
                facultyNode->setData(groupViewLevel(LevelFaculty));
                facultyNode->setValue(colGroup->GetItemIndex(),
                                      QStringLiteral("Факультет: ") + q->FieldByName(QStringLiteral("faculty_name"))->AsString());
            }
            courseNode = nullptr;
            groupNode = nullptr;
        }
        if (c != lastCourse) {
            lastCourse = c;
            lastGroup = -1;
            if (courseLevel) {
                // Falls back to a root node when the faculty level is not shown.
                courseNode = facultyNode ? facultyNode->AddChild() : Grid->Add();
                courseNode->setData(groupViewLevel(LevelCourse));
                courseNode->setValue(colGroup->GetItemIndex(), QStringLiteral("Курс ") + QString::number(c));
            }
            // Clears the old group node so that a lesson cannot be attached below the previous
            // course.
            groupNode = nullptr;
        }
        if (g != lastGroup) {
            lastGroup = g;
            if (groupLevel) {
                // The nearest level that exists becomes the parent: course, then faculty, then the
                // root of the grid.
                TcxTreeListNode *parent = courseNode ? courseNode : facultyNode;
                groupNode = parent ? parent->AddChild() : Grid->Add();
                groupNode->setData(groupViewLevel(LevelGroup));
                groupNode->setValue(colGroup->GetItemIndex(),
                                    QStringLiteral("Группа: ") + q->FieldByName(QStringLiteral("group_name"))->AsString());
            }
        }
        // Lessons use the same fallback, starting from the group.
        TcxTreeListNode *parent = groupNode ? groupNode : courseNode ? courseNode : facultyNode;
        TcxTreeListNode *row = parent ? parent->AddChild() : Grid->Add();
        // The query returns isodow, 1 for Monday to 7 for Sunday, so 3 reads index 2, "Ср". A
        // value outside that range leaves the cell blank instead of reading past the array.
        const int dow = q->FieldByName(QStringLiteral("day_of_week"))->AsInteger();
        row->setValue(colDayOfWeek->GetItemIndex(),
                      dow >= 1 && dow <= 7 ? QString::fromUtf8(GroupViewWeekdays[dow - 1]) : QString());
        row->setValue(colDate->GetItemIndex(),
                      q->FieldByName(QStringLiteral("lesson_date"))->AsDateTime().date().toString(QStringLiteral("dd.MM.yyyy")));
        row->setValue(colPair->GetItemIndex(), q->FieldByName(QStringLiteral("period_name"))->AsString());
        row->setValue(colTeacher->GetItemIndex(), q->FieldByName(QStringLiteral("teachers"))->AsString());
        row->setValue(colRoom->GetItemIndex(), q->FieldByName(QStringLiteral("rooms"))->AsString());
        row->setValue(colEventType->GetItemIndex(), q->FieldByName(QStringLiteral("event_type"))->AsString());
        row->setValue(colTemaNum->GetItemIndex(), q->FieldByName(QStringLiteral("tema_num"))->AsString());
        row->setValue(colLessonNum->GetItemIndex(), q->FieldByName(QStringLiteral("lesson_num"))->AsString());
    }
    // Set even when the query returned no lessons, which is why the export also asks for a first
    // node.
    DataLoaded = true;
    Grid->ApplyBestFit();
    Grid->UpdateView();
    Grid->repaint();
    loading.Step();
}

void TxpScheduleCathedraGroup::btnExportExcelClick()
{
    // Both tests are needed: the flag rules out a fill that did not finish, the node test a
    // finished fill without rows.
    if (!DataLoaded || !Grid->GetFirstNode()) {
        program_messages::Warning(QStringLiteral("Нет данных для выгрузки. Нажмите «Обновить»."));
        return;
    }
    // Suggests a name made of the discipline and the term, parted by a space. An empty result ends
    // the export without a message.
    const QString fileName =
        ChooseSpreadsheetFileName(SaveDialog, cbDiscipline->currentText() + QStringLiteral(" ") + cbTerm->currentText());
    if (fileName.isEmpty())
        return;
    auto exporter = std::make_unique<TcxTreeListExportHelper>(Grid);
    exporter->SaveToFile(cbDiscipline->currentText(), fileName);
}
