/*
 * Shows the applicants of one study year, education level and group in a banded grid and writes
 * each edited mark to xp_applicant as soon as the cell is finished. The GradesColumns table drives
 * the grid: it creates the columns, names the query fields that fill them and gives each the tag
 * that picks the stored column on saving. A change of year or level refills the groups, which
 * reloads the grid; a change of group reloads the grid alone. FMode selects the access section,
 * the preparation levels and the visible bands, and FormShow must set the level filter before the
 * first fill. Scans and discipline names follow the focused row.
 */
#include "GradesFormUnit.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Position is tag minus one, so the order here is bound to the tags in GradesColumns: tag 11
// (Disc2Column) reads index 10, child_mark_disc_02. Inserting or moving an entry without
// renumbering the tags would save marks into the wrong column.
const char *const GradesStoredColumns[17] = {
    "vvk",                "phis_pod",           "gpp",                "child_mark_info",    "child_mark_math",
    "child_mark_phys",    "child_mark_geog",    "child_mark_russ",    "child_mark_hist",    "child_mark_disc_01",
    "child_mark_disc_02", "child_mark_disc_03", "child_mark_disc_04", "grade_avg", "child_mark_individual_progress",
    "theoretical_part",   "practical_part"};

// The joins of the groups and of the load; the mode's fragment follows the
// preparation structure's condition.
QString gradesJoins(const QString &PsCondition, const QString &Filter)
{
    // All joins are inner, so an applicant without a matching profession, direction or structure
    // row drops out. The applicant's own edu_program wins over the direction's program_level, with
    // 0 treated as not set; for the training direction it is the other way round, and the
    // applicant's value is the fallback. Both fragments land in the last ON clause, so each must
    // be empty or begin with AND.
    return QStringLiteral("FROM xp_applicant a JOIN militaryprofession mp ON mp.mpid=a.\"MilitaryProfession\" "
                          "JOIN edu_direction ed ON ed.edu_direct_id=mp.edu_direct_id "
                          "JOIN training_directions td ON td.training_direct_id=coalesce(ed.training_direct_id,a.training_direct) "
                          "JOIN preparation_structure AS ps ON ps.ps_id = coalesce(nullif(a.edu_program,0),ed.program_level)") +
           PsCondition + Filter;
}

// One grid column. A null field marks the running row number, which LoadGrid counts itself. Tag 0
// means the cell can be neither edited nor saved; other tags are one-based positions in
// GradesStoredColumns.
struct TGradesColumnDef
{
    // Index into the bands array of buildUi, which is not the order in which the bands are
    // created.
    int band; // 0 fixed, 1 first control sub-band, 2 state exam, 3 tactical task, 4 second top band
    const char *name, *caption, *field, *type;
    int tag, width;
};

// The order must match the pointer array in GridLoaded, and every non-null field must be a column
// of the query in GradesLoadSQL. A new column therefore needs a change in all three places, and in
// GradesStoredColumns too if it is editable.
const TGradesColumnDef GradesColumns[] = {
    {0, "IdColumn", "", "xp_key", "Integer", 0, 40},
    {0, "NumColumn", "№", nullptr, "Integer", 0, 32},
    {0, "FIOColumn", "Фамилия И.О.", "fio", "String", 0, 220},
    {0, "DiscName1Column", "", "c1_title", "String", 0, 80},
    {0, "DiscName2Column", "", "c2_title", "String", 0, 80},
    {0, "DiscName3Column", "", "c3_title", "String", 0, 80},
    {0, "DiscName4Column", "", "c4_title", "String", 0, 80},
    {1, "VvkColumn", "ВВК", "vvk", "String", 1, 80},
    {1, "PhisPodColumn", "ФП", "phis_pod", "Integer", 2, 40},
    {1, "GppColumn", "ГПП", "gpp", "Integer", 3, 40},
    {2, "InformatColumn", "Инф", "child_mark_info", "Integer", 4, 40},
    {2, "MathemColumn", "Мат", "child_mark_math", "Integer", 5, 40},
    {2, "PhysicsColumn", "Физ", "child_mark_phys", "Integer", 6, 40},
    {2, "GeographicColumn", "Гео", "child_mark_geog", "Integer", 7, 40},
    {2, "RusLangColumn", "Рус", "child_mark_russ", "Integer", 8, 40},
    {2, "HistoryColumn", "Ист", "child_mark_hist", "Integer", 9, 40},
    {2, "Disc1Column", "Дисц.1", "child_mark_disc_01", "Integer", 10, 50},
    {2, "Disc2Column", "Дисц.2", "child_mark_disc_02", "Integer", 11, 50},
    {2, "Disc3Column", "Дисц.3", "child_mark_disc_03", "Integer", 12, 50},
    {2, "Disc4Column", "Дисц.4", "child_mark_disc_04", "Integer", 13, 50},
    {3, "TheoreticalColumn", "теор. часть", "theoretical_part", "Integer", 16, 70},
    {3, "PracticalColumn", "практ. часть", "practical_part", "Integer", 17, 70},
    {4, "IndAchieveCol", "БИД", "child_mark_individual_progress", "Integer", 0, 40},
    {4, "TabelAvgCol", "СБ", "grade_avg", "Float", 14, 48},
};

bool gradesIsNull(const QVariant &V)
{
    return !V.isValid() || V.isNull();
}

} // namespace

// Turns a column tag into the database column it is saved to. An empty result means "do not save"
// and covers tags outside 1 to 17 as well as 15, whose entry, child_mark_individual_progress, is
// shown in the grid but not written from it.
QString GradesStoredColumn(int Tag)
{
    if (Tag < 1 || Tag > int(std::size(GradesStoredColumns)) || Tag == 15)
        return QString();
    return QString::fromLatin1(GradesStoredColumns[Tag - 1]);
}

// The fragment starts with AND because gradesJoins appends it to a join condition. Every mode but
// 2 gets the first set of levels, and the two sets do not overlap, so an applicant appears in one
// mode or the other.
QString GradesPreparationLevelFilter(int Mode)
{
    // Полная военно-специальная подготовка, Средняя военно-специальная
    // подготовка, Сокращенная военная подготовка
    if (Mode != 2)
        return QStringLiteral(" AND ps.preparation_level IN (2, 3, 5) ");
    // Высшая военная оперативно-тактическая подготовка, Высшая военная
    // оперативно-стратегическая подготовка
    return QStringLiteral(" AND ps.preparation_level IN (1, 4) ");
}

QString GradesGroupsSQL(int StudyYear, int EducationLevel, const QString &Filter)
{
    // The group number is selected twice because FillGroups takes the first field as the key and
    // the second as the caption. GROUP BY leaves one row per group, and applicants without a group
    // form a NULL row that FillGroups skips.
    return QStringLiteral("SELECT a.group_nr, a.group_nr ") +
           gradesJoins(xp::format(QStringLiteral(" AND ps.education_level = %d"), {EducationLevel}), Filter) +
           xp::format(QStringLiteral(" WHERE a.studyyear = %d GROUP BY a.group_nr ORDER BY a.group_nr"), {StudyYear});
}

QString GradesLoadSQL(int StudyYear, int Group, int EducationLevel, const QString &Filter)
{
    // COALESCE on each name part keeps one missing part from turning the whole concatenation into
    // NULL; TRIM removes the outer blanks that leaves. The cast to numeric is needed because
    // PostgreSQL's ROUND with a digit count takes numeric, not double precision. The aliases are
    // the names by which GradesColumns looks the fields up.
    return QStringLiteral("SELECT a.xp_key, TRIM(COALESCE(a.Child_LastName, '') || ' ' || COALESCE(a.Child_FirstName, '') "
                          "|| ' ' || COALESCE(a.Child_MidName, '')) AS FIO, c1.name AS c1_title, c2.name AS c2_title, "
                          "c3.name AS c3_title, c4.name AS c4_title, a.vvk, a.phis_pod, a.gpp, a.child_mark_info, "
                          "a.child_mark_math, a.child_mark_phys, a.child_mark_geog, a.child_mark_russ, a.child_mark_hist, "
                          "a.child_mark_disc_01, a.child_mark_disc_02, a.child_mark_disc_03, a.child_mark_disc_04, "
                          "a.theoretical_part, a.practical_part, a.child_mark_individual_progress, "
                          "ROUND(a.grade_avg::numeric, 2) AS grade_avg ") +
           gradesJoins(QString(), Filter) +
           QStringLiteral(" LEFT JOIN faculty f ON f.idfaculty = a.faculty "
                          "LEFT JOIN meta_course c1 ON c1.id = a.f_courses_child_mark_01 "
                          "LEFT JOIN meta_course c2 ON c2.id = a.f_courses_child_mark_02 "
                          "LEFT JOIN meta_course c3 ON c3.id = a.f_courses_child_mark_03 "
                          "LEFT JOIN meta_course c4 ON c4.id = a.f_courses_child_mark_04 WHERE ") +
           xp::format(QStringLiteral("A.studyyear = %0:d AND a.group_nr = %1:d and ps.education_level=%2:d"),
                      {StudyYear, Group, EducationLevel}) +
           QStringLiteral(" ORDER BY FIO");
}

// Builds the update of a single cell. Tag 5 with value 74 and key 812 sets child_mark_math to the
// literal of 74 in the row with xp_key 812. The column name comes from the fixed table and the
// value goes through SqlStringLiteral, so neither is pasted in as typed.
QString GradesSaveCellSQL(int Tag, const QVariant &Value, int Key)
{
    const QString column = GradesStoredColumn(Tag);
    // Callers treat empty SQL as nothing to execute.
    if (column.isEmpty())
        return QString();
    // A null value and an empty text both end up as NULL in the database, while a 0 is stored as
    // 0.
    const QString text = gradesIsNull(Value) ? QString() : Value.toString();
    return xp::format(QStringLiteral("UPDATE xp_applicant SET %s = %s WHERE xp_key = %d"),
                      {column, text.isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(text), Key});
}

// --- the form ---------------------------------------------------------------------------

TGradesForm::TGradesForm(QObject *Owner, int Mode) : TxpForm(Owner, TDeferredCreate{}), FMode(Mode == 2 ? 2 : 1)
{
    // FormCreate fills the combos, so the widgets have to exist before creation is finished. FMode
    // is already reduced to 1 or 2 here, which the access section depends on.
    buildUi();
    FinishCreate();
}

TGradesForm::~TGradesForm() = default;

QString TGradesForm::GetAccessGroup() const
{
    return FMode == 2 ? QStringLiteral("Справочники") : QStringLiteral("Режимы");
}

QString TGradesForm::GetAccessSection() const
{
    return FMode == 2 ? QStringLiteral("Профессиональный отбор кандидатов") : QStringLiteral("Ввод и корректировка оценок");
}

bool TGradesForm::FullFiles() const
{
    // Scans follow the rights of the grade-entry section in both modes, unlike ReadOnly, which
    // uses the section of the current mode.
    return AccessObjecLocal(QStringLiteral("Режимы"), QStringLiteral("Ввод и корректировка оценок")) ==
           QStringLiteral("Полный");
}

int TGradesForm::ScreenWidth() const
{
    const QScreen *s = screen();
    return s ? s->geometry().width() : 0;
}

void TGradesForm::buildUi()
{
    setObjectName(QStringLiteral("GradesForm"));
    setWindowTitle(QStringLiteral("Ввод и корректировка оценок"));
    resize(1000, 600);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);
    auto *top = new QGridLayout;
    root->addLayout(top);
    auto combo = [this](const char *Name) {
        auto *c = new TcxComboBox(ClientArea());
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        return c;
    };
    edtStudyYear = combo("edtStudyYear");
    comboEducationProgram = combo("comboEducationProgram");
    edtGroup = combo("edtGroup");
    // One counter serves the whole toolbar: a caption goes to row 0 and its control below it in
    // row 1, and the counter moves on after the control. The check box and the button take the
    // next columns of row 1.
    int column = 0;
    auto labelled = [&](const QString &Caption, QWidget *W) {
        top->addWidget(new QLabel(Caption, ClientArea()), 0, column);
        top->addWidget(W, 1, column++);
    };
    labelled(QStringLiteral("Год набора"), edtStudyYear);
    labelled(QStringLiteral("Образовательная программа"), comboEducationProgram);
    labelled(QStringLiteral("Группа"), edtGroup);
    AllReady = new QCheckBox(QStringLiteral("Годен"), ClientArea());
    AllReady->setObjectName(QStringLiteral("AllReady"));
    top->addWidget(AllReady, 1, column++);
    btnRefresh = new TAdvGlowButton(ClientArea());
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setText(QStringLiteral("Обновить"));
    btnRefresh->setAutoDefault(false);
    top->addWidget(btnRefresh, 1, column++);

    auto *splitter = new QSplitter(Qt::Horizontal, ClientArea());
    root->addWidget(splitter, 1);
    Grid = new TxpTreeList(splitter);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->OptionsView()->setBands(true);
    // Editing passes three gates: this grid-wide option, the option of the column, set below for
    // non-zero tags, and CanEditCell for the single cell. FormShow closes the first two for a
    // read-only user.
    Grid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    Grid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    FixedBand = Grid->Bands().Add();
    FixedBand->setFixedKind(TcxTreeListBandFixedKind::tlbfLeft);
    ControlBand = Grid->Bands().Add();
    ControlBand->Caption()->setText(QStringLiteral("Контрольные мероприятия"));
    SecondBand = Grid->Bands().Add();
    ControlFirstBand = Grid->Bands().Add();
    EgeBand = Grid->Bands().Add();
    EgeBand->Caption()->setText(QStringLiteral("Результаты ЕГЭ"));
    TacticBand = Grid->Bands().Add();
    TacticBand->Caption()->setText(QStringLiteral("комплексное такт. задание"));
    // Makes the three bands children of ControlBand, so its caption spans them. FixedBand and
    // SecondBand stay at the top level.
    for (TcxTreeListBand *b : {ControlFirstBand, EgeBand, TacticBand})
        b->Position()->setBandIndex(ControlBand->Index());
    // Ordered by TGradesColumnDef::band: index 2 is the exam band, index 4 the second top band.
    TcxTreeListBand *bands[] = {FixedBand, ControlFirstBand, EgeBand, TacticBand, SecondBand};
    for (const TGradesColumnDef &d : GradesColumns) {
        TcxTreeListColumn *c = Grid->CreateColumn(bands[d.band]);
        c->setName(QString::fromLatin1(d.name));
        c->Caption()->setText(QString::fromUtf8(d.caption));
        c->DataBinding()->setValueType(QString::fromLatin1(d.type));
        c->setTag(d.tag);
        c->setWidth(d.width);
        c->setOptions(d.tag != 0 ? TcxTreeDataOptions{TcxTreeDataOption::tlEditing} : TcxTreeDataOptions{});
        if (d.tag == 16 || d.tag == 17)
            c->Properties()->setColumnEditorClass(TColumnEditorClass::ceSpinEdit);
    }
    // The handler has to be set before loaded() is called, because GridLoaded fills the column
    // pointers that the very next statements use.
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    Grid->loaded();
    // These columns stay as hidden data: the key is needed for saving and for the scan folder, the
    // titles for ShowDiscNames and for deciding whether a discipline mark may be edited.
    for (TcxTreeListColumn *c : {IdColumn, DiscName1Column, DiscName2Column, DiscName3Column, DiscName4Column})
        c->setVisible(false);
    Grid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *Column, bool &Allow) {
        Allow = CanEditCell(Grid->GetFocusedNode(), Column);
    });
    Grid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) { Guard(QStringLiteral("GridEdited"), [this] { SaveCell(); }); });
    Grid->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo,
                                         bool &Done) { GridCustomDrawDataCell(Canvas, ViewInfo, Done); });
    Grid->setOnSelectionChanged(
        [this](QObject *) { Guard(QStringLiteral("GridSelectionChanged"), [this] { ShowFiles(); }); });
    Grid->setOnClick([this](QObject *) { ShowDiscNames(); });
    Grid->setOnDblClick([this](QObject *) { ShowDiscNames(); });

    auto *files = new QWidget(splitter);
    auto *filesBox = new QVBoxLayout(files);
    filesBox->setContentsMargins(0, 0, 0, 0);
    filesBox->addWidget(new QLabel(QStringLiteral("Сканы ведомостей"), files));
    FilesFrame = new TxpFilesFrame(files);
    FilesFrame->setObjectName(QStringLiteral("FilesFrame"));
    filesBox->addWidget(FilesFrame, 1);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    DiscNamesCaption = new QLabel(QStringLiteral("Дисциплины № 1 - 4 для выбранного кандидата:"), ClientArea());
    DiscNames_cxLabel = new QLabel(ClientArea());
    DiscNames_cxLabel->setObjectName(QStringLiteral("DiscNames_cxLabel"));
    bottom->addWidget(DiscNamesCaption);
    bottom->addWidget(DiscNames_cxLabel, 1);
    btnClose = new TAdvGlowButton(ClientArea());
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setText(QStringLiteral("Закрыть"));
    btnClose->setAutoDefault(false);
    bottom->addWidget(btnClose);

    connect(btnRefresh, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnRefreshClick"), [this] { btnRefreshClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    connect(edtStudyYear, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("edtStudyYearPropertiesEditValueChanged"), [this] { edtStudyYearPropertiesEditValueChanged(); });
    });
    connect(comboEducationProgram, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("comboEducationProgramChange"), [this] { comboEducationProgramChange(); }); });
    connect(edtGroup, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("edtGroupPropertiesChange"), [this] { edtGroupPropertiesChange(); }); });
    connect(AllReady, &QCheckBox::toggled, this, [this] {
        Guard(QStringLiteral("AllReadyPropertiesEditValueChanged"), [this] { AllReadyPropertiesEditValueChanged(); });
    });

    FilesFrame->setEnabled(FullFiles());
    FilesFrame->SetOptions(1);
    // The form can be built without a data module; the frame then gets no connection and
    // FormCreate leaves the lists empty.
    if (xpDataModule())
        FilesFrame->SetConnection(dataModule().qdmConnection());
}

void TGradesForm::GridLoaded()
{
    // Binds the column members by name to what buildUi created. Entries pair with GradesColumns by
    // position, and the assertion below compares the lengths alone: two swapped entries would
    // compile and bind the wrong columns.
    TcxTreeListColumn **columns[] = {&IdColumn,         &NumColumn,        &FIOColumn,       &DiscName1Column,
                                     &DiscName2Column,  &DiscName3Column,  &DiscName4Column, &VvkColumn,
                                     &PhisPodColumn,    &GppColumn,        &InformatColumn,  &MathemColumn,
                                     &PhysicsColumn,    &GeographicColumn, &RusLangColumn,   &HistoryColumn,
                                     &Disc1Column,      &Disc2Column,      &Disc3Column,     &Disc4Column,
                                     &TheoreticalColumn, &PracticalColumn, &IndAchieveCol,   &TabelAvgCol};
    static_assert(std::size(columns) == std::size(GradesColumns));
    for (size_t i = 0; i < std::size(GradesColumns); ++i)
        *columns[i] = Grid->ColumnByName(QString::fromLatin1(GradesColumns[i].name));
    VvkColumn->Properties()->setColumnEditorClass(TColumnEditorClass::ceComboBox);
    TStringList items;
    items.Add(QStringLiteral("Годен"));
    items.Add(QStringLiteral("Не годен"));
    VvkColumn->Properties()->setItems(items);
}

// Key of the selected entry, or 0 when nothing is selected; LoadGrid relies on that 0 to mean no
// level.
int TGradesForm::chosen(const TcxComboBox *Box) const
{
    return Box->currentIndex() >= 0 ? int(GetSelectedKey(Box, 0)) : 0;
}

void TGradesForm::FormCreate()
{
    TxpForm::FormCreate();
    if (!xpDataModule())
        return;
    // Filling the lists changes the current index, which would run FillGroups and LoadGrid before
    // FormShow has set the preparation filter. FormShow does the first fill itself.
    const QSignalBlocker b1(edtStudyYear), b2(comboEducationProgram);
    edtStudyYear->clear();
    const auto years = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT Y.syid, Y.name FROM studyyears Y LEFT OUTER JOIN school_year SY ON SY.xp_key = "
                       "Y.school_year ORDER BY SY.begdate DESC;"));
    for (years->First(); !years->Eof(); years->Next())
        AddComboItem(edtStudyYear, years->Fields()[0]->AsLargeInt(), years->Fields()[1]->AsString());
    edtStudyYear->setCurrentIndex(edtStudyYear->count() > 0 ? 0 : -1);
    comboEducationProgram->clear();
    const auto levels = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT ideducationlevel, title FROM education_levels  ORDER BY title "));
    for (levels->First(); !levels->Eof(); levels->Next())
        AddComboItem(comboEducationProgram, levels->Fields()[0]->AsLargeInt(), levels->Fields()[1]->AsString());
    // No level is preselected, so the group list and the grid stay empty until the user picks one.
    comboEducationProgram->setCurrentIndex(-1);
}

// Applies rights and mode to the widgets that buildUi made, then starts the first fill.
void TGradesForm::FormShow()
{
    TxpForm::FormShow();
    // 1.
    ReadOnly = GetAccess(GetAccessGroup(), GetAccessSection()) != QStringLiteral("Полный");
    if (ReadOnly) {
        Grid->setOptionsData({});
        // IndAchieveCol is not in the list because its tag is 0 and buildUi gave it no editing
        // option to begin with.
        for (TcxTreeListColumn *c : {VvkColumn, PhisPodColumn, GppColumn, InformatColumn, MathemColumn, PhysicsColumn,
                                     GeographicColumn, RusLangColumn, HistoryColumn, Disc1Column, Disc2Column,
                                     Disc3Column, Disc4Column, TheoreticalColumn, PracticalColumn, TabelAvgCol})
            c->setOptions({});
        for (QWidget *w : {static_cast<QWidget *>(FilesFrame->btnAddFile), static_cast<QWidget *>(FilesFrame->btnDeleteFile),
                           static_cast<QWidget *>(FilesFrame->btnScan)})
            if (w)
                w->setEnabled(false);
    }
    AllReady->setEnabled(!ReadOnly);
    // 2.
    if (ScreenWidth() == 1024) {
        resize(1024, height());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // 3.
    DiscNames_cxLabel->clear();
    if (FMode == 2) {
        // 5.
        ControlBand->Caption()->setText(QStringLiteral("Результаты вступительных испытаний"));
        for (TcxTreeListColumn *c : {GppColumn, InformatColumn, MathemColumn, PhysicsColumn, GeographicColumn,
                                     RusLangColumn, HistoryColumn, Disc1Column})
            c->setVisible(false);
        EgeBand->setVisible(false);
        SecondBand->setVisible(false);
        setWindowTitle(QStringLiteral("Профессиональный отбор кандидатов"));
    } else {
        // 4.
        ControlBand->Caption()->setText(QStringLiteral("Контрольные мероприятия"));
        TacticBand->setVisible(false);
        IndAchieveCol->setVisible(false);
    }
    // Must come before FillGroups: both the group query and the load query append this text.
    FPreparationLevelFilter = GradesPreparationLevelFilter(FMode);
    // 6.
    FillGroups();
    Grid->ApplyBands(0);
}

// Refills the group list for the chosen year and level, selects the first group and reloads the
// grid. Without a year or a level the list ends up empty, and the reload then clears the grid.
void TGradesForm::FillGroups()
{
    {
        // Clearing, adding and selecting would each be able to trigger a reload. With the signals
        // blocked the grid loads once, through the call after this block, and it does so even if
        // the index ends where it was, for example at -1.
        const QSignalBlocker block(edtGroup);
        edtGroup->clear();
        if (xpDataModule() && edtStudyYear->currentIndex() >= 0 && comboEducationProgram->currentIndex() >= 0) {
            const auto q = dataModule().CreateDataSetFromSQL(
                GradesGroupsSQL(chosen(edtStudyYear), chosen(comboEducationProgram), FPreparationLevelFilter));
            for (q->First(); !q->Eof(); q->Next())
                if (!q->Fields()[0]->IsNull()) // a group one cannot load
                    AddComboItem(edtGroup, q->Fields()[0]->AsLargeInt(), q->Fields()[1]->AsString());
        }
        edtGroup->setCurrentIndex(edtGroup->count() > 0 ? 0 : -1);
    }
    edtGroupPropertiesChange();
}

// Rebuilds the grid from the database. Rows of the previous choice are dropped first, so an
// incomplete choice leaves an empty grid rather than stale marks.
void TGradesForm::LoadGrid()
{
    // 1.
    Grid->BeginUpdate();
    Grid->Clear();
    FilesFrame->Clear();
    // The scans belong to a row, so they stay locked until ShowFiles runs for a focused one.
    FilesFrame->SetEditable(false);
    // 2.
    const int level = comboEducationProgram->currentIndex() >= 0 ? chosen(comboEducationProgram) : 0;
    // Without a chosen level the layout of the mode stays.
    if (level > 0) {
        // Level 2 is graded by the average: that column opens for editing and the exam band is
        // hidden and locked. Other levels have it the reverse way.
        FAvgEditable = level == 2;
        EgeBand->setVisible(level != 2);
        EgeBand->setReadOnly(level == 2);
    }
    // 3.
    if (edtStudyYear->currentIndex() >= 0 && edtGroup->currentIndex() >= 0 && level > 0) {
        const auto q = dataModule().CreateDataSetFromSQL(
            GradesLoadSQL(chosen(edtStudyYear), chosen(edtGroup), level, FPreparationLevelFilter));
        int number = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *n = Grid->Add();
            for (const TGradesColumnDef &d : GradesColumns) {
                TcxTreeListColumn *c = Grid->ColumnByName(QString::fromLatin1(d.name));
                // The row number follows the query's order by name and starts at 1 on each load.
                if (!d.field) {
                    n->setValue(c->ItemIndex(), ++number);
                    continue;
                }
                TField *f = q->FieldByName(QString::fromLatin1(d.field));
                // Tags 2 to 13 are the whole-number marks, and a missing one becomes 0. That
                // matters for CanEditCell, which refuses null cells: as 0 they can be edited. The
                // tactical parts and the average keep their null and have rules of their own
                // there.
                const bool asInteger = d.tag >= 2 && d.tag <= 13;
                if (asInteger)
                    n->setValue(c->ItemIndex(), f->IsNull() ? 0 : f->AsInteger());
                else if (qstrcmp(d.field, "xp_key") == 0)
                    n->setValue(c->ItemIndex(), f->AsInteger());
                else if (qstrcmp(d.field, "vvk") == 0 || qstrcmp(d.field, "fio") == 0)
                    n->setValue(c->ItemIndex(), f->AsString());
                else
                    n->setValue(c->ItemIndex(), f->IsNull() ? QVariant() : f->AsVariant());
            }
        }
    }
    // 4.
    Grid->EndUpdate();
    Grid->ApplyBands(0);
    Grid->update();
    ShowDiscNames();
}

// Decides whether one cell takes input; the grid asks before editing, and the drawing code uses
// the same answer to grey cells, so both stay in step. The checks run from the special columns to
// the general one, and the first that fits decides.
bool TGradesForm::CanEditCell(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    if (!Node || !Column || Column->Tag() == 0)
        return false;
    TcxTreeListColumn *const slotColumns[4][2] = {{Disc1Column, DiscName1Column},
                                            {Disc2Column, DiscName2Column},
                                            {Disc3Column, DiscName3Column},
                                            {Disc4Column, DiscName4Column}};
    // A discipline mark makes sense only with a discipline in its slot: if c2_title is null,
    // Disc2Column is closed for that row, whatever mark it holds.
    for (const auto &s : slotColumns)
        if (Column == s[0])
            return !gradesIsNull(Node->getValue(s[1]->ItemIndex()));
    if (Column == TabelAvgCol)
        return FAvgEditable;
    // These are loaded as null when not yet graded, so the null check below would block the first
    // entry.
    if (Column == TheoreticalColumn || Column == PracticalColumn)
        return true;
    return !gradesIsNull(Node->getValue(Column->ItemIndex()));
}

// Tints cells that cannot be edited with the button-face colour. Done is left as it came, and just
// the canvas colours change.
void TGradesForm::GridCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done)
{
    Q_UNUSED(Done)
    if (CanEditCell(ViewInfo->Node, ViewInfo->Column))
        return;
    const QColor face = xp::tcolorToQColor(clBtnFace, Grid->palette());
    // A selected cell gets the colour on the pen instead, which leaves the brush for the selection
    // as it was.
    if (ViewInfo->Selected)
        Canvas.setPen(face);
    else
        Canvas.setBrush(face);
}

// Runs after each finished edit and saves the focused cell alone, so there is no pending state to
// lose when the grid reloads or the form closes.
void TGradesForm::SaveCell()
{
    TcxTreeListNode *n = Grid->GetFocusedNode();
    TcxTreeListColumn *c = Grid->GetFocusedColumn();
    if (!n || !c)
        return;
    const QString sql = GradesSaveCellSQL(int(c->Tag()), n->getValue(c->ItemIndex()),
                                          n->getValue(IdColumn->ItemIndex()).toInt());
    // Columns without a stored counterpart give empty SQL and are skipped.
    if (!sql.isEmpty())
        dataModule().ExecuteSQL(sql);
}

void TGradesForm::ShowDiscNames()
{
    DiscNames_cxLabel->clear();
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!n)
        return;
    QStringList parts;
    const TcxTreeListColumn *names[] = {DiscName1Column, DiscName2Column, DiscName3Column, DiscName4Column};
    // The number is the slot, not a running count, so it matches the column captions: with titles
    // in slots 1 and 3 the label reads "1) ..., 3) ...".
    for (int k = 0; k < 4; ++k) {
        const QVariant v = n->getValue(names[k]->ItemIndex());
        if (!gradesIsNull(v))
            parts << QString::number(k + 1) + QStringLiteral(") ") + v.toString();
    }
    DiscNames_cxLabel->setText(parts.join(QStringLiteral(", ")));
}

// Shows the scans of the focused applicant, kept in a folder named by the key: 812 gives
// xp_applicant/812/. The frame is cleared before the check, so without a focused row no files of
// the previous one remain.
void TGradesForm::ShowFiles()
{
    FilesFrame->Clear();
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!n)
        return;
    FilesFrame->AddFolder(xp::format(QStringLiteral("xp_applicant/%d/"), {n->getValue(IdColumn->ItemIndex()).toInt()}),
                          true, clWindow, 7);
    FilesFrame->LoadData();
    FilesFrame->SetEditable(FullFiles());
}

void TGradesForm::btnRefreshClick()
{
    LoadGrid();
}

void TGradesForm::edtStudyYearPropertiesEditValueChanged()
{
    FillGroups();
}

void TGradesForm::comboEducationProgramChange()
{
    FillGroups();
}

void TGradesForm::edtGroupPropertiesChange()
{
    LoadGrid();
}

// Marks every loaded applicant as fit, in the grid and in the database, with one statement instead
// of one per row. Clearing the box changes nothing, so earlier values are not brought back.
void TGradesForm::AllReadyPropertiesEditValueChanged()
{
    if (!AllReady->isChecked())
        return;
    // The leading 0 saves a special case for the first comma and for an empty grid: keys 12 and 15
    // give "0,12,15", no rows give "0", and IN () with nothing inside would be a syntax error.
    QString keys = QStringLiteral("0");
    // Walking the siblings of the first node reaches every row, since LoadGrid adds them all at
    // the top level.
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        n->setValue(VvkColumn->ItemIndex(), QStringLiteral("Годен"));
        keys += QStringLiteral(",") + QString::number(n->getValue(IdColumn->ItemIndex()).toInt());
    }
    Grid->update();
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE xp_applicant SET vvk='Годен' WHERE xp_key IN (%s); "), {keys}));
}

void TGradesForm::btnCloseClick()
{
    close();
}
