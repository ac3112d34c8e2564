/*
 * Edits one row of edu_direction together with its requirement rows from direct_demand_3b.
 * LoadData or NewData fills the controls and copies the requirements into the temporary table
 * tmp_dd3b; adding, editing and deleting then work on that copy, and RefreshRequirements redraws
 * the tree from it. SaveData writes the record first and then has SaveRequirements carry the copy
 * back under the record's key, both in one transaction. The copy must therefore be loaded before a
 * refresh or a save, and until the save the stored requirements stay as they were.
 */
#include "xpFGTEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Filters typed characters by replacing a rejected key with a null QChar. A minus sign or a
// decimal point is dropped as well, so what is typed is an unsigned whole number, as ValidateData
// expects of the term and the hours.
void fgtDigitsOnly(TcxDBTextEdit *Edit)
{
    // Control characters pass.
    Edit->setOnKeyPress([](QObject *, QChar &Key) {
        if (Key.category() != QChar::Other_Control && !(Key >= u'0' && Key <= u'9'))
            Key = QChar();
    });
}

} // namespace

// The base class is told to defer its creation, so that buildUi can create the controls and set
// the table name and key field before FinishCreate runs.
TxpFGTEditForm::TxpFGTEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpFGTEditForm::~TxpFGTEditForm() = default;

// A new record yields 0, whatever ID holds. The file folder, the requirement query and the
// requirement form all take their programme id from here.
qint32 TxpFGTEditForm::key() const
{
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

// Writes one field of the record in code, for values that no bound control supplies. A closed or
// read-only table makes it a silent no-op, so callers need no check of their own.
void TxpFGTEditForm::setField(const char *Name, const QVariant &Value)
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    // Only a browsing table is switched to edit mode; one that is already inserting or editing
    // keeps its state, and the values set earlier stay in the same pending row.
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(QString::fromLatin1(Name));
    // An empty value is stored as NULL. The number 0 is not empty: the pickers store it as 0, and
    // ValidateData later refuses it.
    if (xp::varIsEmptyOrNull(Value))
        f->Clear();
    else
        f->SetAsVariant(Value);
}

// Creates all pages and controls in code. The object names matter for the tree columns, since
// GridGOS3Loaded finds them by name, and the order matters for the styles, which are found by
// position.
void TxpFGTEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpFGTEditForm"));
    setWindowTitle(QStringLiteral("Федеральные государственные требования"));
    Table->SetTableName(QStringLiteral("edu_direction"));
    Table->KeyField = QStringLiteral("edu_direct_id");

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) {
        Page = xp::record_form::AddPage(PageControl, Name, Caption);
    };
    page(tsMain, "tsMain", QStringLiteral("Главная"));
    page(tsRequirements, "tsRequirements", QStringLiteral("Требования ФГТ"));
    page(tsFiles, "tsFiles", QStringLiteral("Файлы"));

    auto *grid = new QGridLayout(tsMain);
    int row = 0;
    auto add = [&](const QString &Caption, QWidget *Editor) { xp::record_form::AddRow(grid, row, tsMain, Caption, Editor); };
    auto text = [&](const char *Name, const char *Field, int MaxLength, QWidget *Parent) {
        return xp::record_form::DBText(Parent, DataSource, Name, Field, MaxLength);
    };
    auto combo = [&](const char *Name, const char *Field, const QStringList &Items) {
        auto *c = new TcxDBCombobox(tsMain);
        c->setObjectName(QString::fromLatin1(Name));
        for (const QString &i : Items)
            c->Items().Add(i);
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        return c;
    };
    edRegNum = text("edRegNum", "dir_reg_num", 15, tsMain);
    add(QStringLiteral("Регистрационный номер"), edRegNum);
    edRegDate = new TcxRxDBDateEdit(tsMain);
    edRegDate->setObjectName(QStringLiteral("edRegDate"));
    edRegDate->SetDataSource(DataSource);
    edRegDate->SetDataField(QStringLiteral("dir_reg_date"));
    // The date is displayed from dir_reg_date but cannot be entered in this form.
    edRegDate->setEnabled(false);
    add(QStringLiteral("Дата регистрации"), edRegDate);
    edProgramName = text("edProgramName", "program_name", 300, tsMain);
    add(QStringLiteral("Название образовательной программы"), edProgramName);
    // This editor is not bound to the data source. It shows a name and keeps the id as its key
    // value, while SpecialityButtonClick writes the field through setField; LevelEdit works the
    // same way.
    SpecialityEdit = new TqdmButtonEdit(tsMain);
    SpecialityEdit->setObjectName(QStringLiteral("SpecialityEdit"));
    add(QStringLiteral("Научая специальность"), SpecialityEdit);
    // Code and branch belong to the chosen speciality and not to this record, so they are plain
    // read-only edits that ShowSpeciality fills.
    edCode = new QLineEdit(tsMain);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->setReadOnly(true);
    add(QStringLiteral("Код"), edCode);
    edBranch = new QLineEdit(tsMain);
    edBranch->setObjectName(QStringLiteral("edBranch"));
    edBranch->setReadOnly(true);
    add(QStringLiteral("Отрасль наук"), edBranch);
    LevelEdit = new TqdmButtonEdit(tsMain);
    LevelEdit->setObjectName(QStringLiteral("LevelEdit"));
    add(QStringLiteral("Уровень образовательной программы"), LevelEdit);
    {
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        // The lengths allow one digit of years, two of months and three of weeks. The parts are
        // stored separately and are not converted into each other: 3 years and 6 months stay 3 and
        // 6.
        cxDBSpinEdMasteringY = text("cxDBSpinEdMasteringY", "p_mastering_y", 1, w);
        cxDBSpinEdMasteringM = text("cxDBSpinEdMasteringM", "p_mastering_m", 2, w);
        cxDBSpinEdMasteringW = text("cxDBSpinEdMasteringW", "p_mastering_w", 3, w);
        for (auto [e, unit] : {std::pair{cxDBSpinEdMasteringY, "лет"}, std::pair{cxDBSpinEdMasteringM, "месяцев"},
                               std::pair{cxDBSpinEdMasteringW, "недель"}}) {
            fgtDigitsOnly(e);
            h->addWidget(e);
            h->addWidget(new QLabel(QString::fromUtf8(unit), w));
        }
        add(QStringLiteral("Срок освоения программы адъюнктуры"), w);
    }
    edHours = text("edHours", "hours_total", 5, tsMain);
    fgtDigitsOnly(edHours);
    add(QStringLiteral("Всего часов"), edHours);
    cbEduForm = combo("cbEduForm", "EduForm", {QStringLiteral("Очное"), QStringLiteral("Очно-заочное (вечернее)"), QStringLiteral("Заочное")});
    add(QStringLiteral("Форма обучения"), cbEduForm);
    cbSecurity = combo("cbSecurity", "security", {QStringLiteral("нет"), QStringLiteral("для служебного пользования")});
    add(QStringLiteral("Гриф"), cbSecurity);
    edDescription = new TcxDBMemo(tsMain);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->SetDataSource(DataSource);
    edDescription->SetDataField(QStringLiteral("description"));
    add(QStringLiteral("Описание"), edDescription);
    cbStatus = new QComboBox(tsMain);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems({QStringLiteral("Действующий"), QStringLiteral("Закрыт")});
    cbStatus->setCurrentIndex(0);
    add(QStringLiteral("Статус"), cbStatus);

    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    // The order of these names is fixed by cxStyleRepository1Loaded, which takes the styles by
    // index 0 to 4. A name inserted in the middle would shift the ones after it, and the total row
    // would get the wrong style.
    for (const char *name : {"StyleBlock", "StyleCycle", "StyleGroup", "StyleModule", "StyleSummary"})
        cxStyleRepository1->Styles().Add()->setName(QString::fromLatin1(name));
    cxStyleRepository1->setOnLoaded([this](QObject *) { cxStyleRepository1Loaded(); });
    // Called by hand because the repository is built in code; the handler set just above then
    // fills the Style pointers.
    cxStyleRepository1->loaded();

    auto *v = new QVBoxLayout(tsRequirements);
    GridGOS3 = new TcxTreeList(tsRequirements);
    GridGOS3->setObjectName(QStringLiteral("GridGOS3"));
    GridGOS3->setStyleRepository(cxStyleRepository1);
    // Besides the texts, the tree carries service values in the columns captioned with their own
    // names. The button handlers depend on two of them: cxdirect_demand3_idColumn holds the row's
    // id in tmp_dd3b, and GridGOS3NodeTypeColumn tells a requirement (1) from the total (-1).
    xp::addTreeListColumn(GridGOS3, "cxGOS3IndexColumn", QStringLiteral("Индекс"), "String", 120);
    xp::addTreeListColumn(GridGOS3, "cxDiscipline3Column", QStringLiteral("Наименование дисциплин и их основные разделы"), "String", 350);
    xp::addTreeListColumn(GridGOS3, "cxIntensColumn", QStringLiteral("Трудоёмкость"), "String", 120);
    xp::addTreeListColumn(GridGOS3, "cxdis_cycle_id3Column", QStringLiteral("cxdis_cycle_id3Column"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS3, "cxdis_group_id3Column", QStringLiteral("cxdis_group_id3Column"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS3, "cxcompet_codeColumn", QStringLiteral("Код компетенции"), "String", 200);
    xp::addTreeListColumn(GridGOS3, "cxcid3Column", QStringLiteral("cxcid3Column"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS3, "cxdirect_demand3_idColumn", QStringLiteral("cxdirect_demand3_idColumn"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS3, "IsGroupColumn", QStringLiteral("IsGroupColumn"), "Integer", 40, false);
    xp::addTreeListColumn(GridGOS3, "GridGOS3NodeTypeColumn", QStringLiteral("GridGOS3NodeTypeColumn"), "Integer", 40, false);
    GridGOS3->setOptionsData({});
    GridGOS3->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *, TcxTreeListNode *Node, TcxStyle *&Style) {
            GridGOS3cxTreeListStylesGetContentStyle(Node, Style);
        });
    GridGOS3->setOnLoaded([this](QObject *) { GridGOS3Loaded(); });
    // Has to come after the last column is added and before any row is: the handler looks the
    // columns up, and both the filling of the tree and the style callback dereference the pointers
    // it sets.
    GridGOS3->loaded();
    v->addWidget(GridGOS3, 1);
    auto *h = new QHBoxLayout;
    AddButton3 = new QPushButton(QStringLiteral("Добавить"), tsRequirements);
    AddButton3->setObjectName(QStringLiteral("AddButton3"));
    EditButton3 = new QPushButton(QStringLiteral("Изменить"), tsRequirements);
    EditButton3->setObjectName(QStringLiteral("EditButton3"));
    DeleteButton3 = new QPushButton(QStringLiteral("Удалить"), tsRequirements);
    DeleteButton3->setObjectName(QStringLiteral("DeleteButton3"));
    for (QPushButton *b : {AddButton3, EditButton3, DeleteButton3})
        h->addWidget(b);
    h->addStretch(1);
    v->addLayout(h);
    FilesFrame = new TxpFilesFrame(tsFiles);
    FilesFrame->setObjectName(QStringLiteral("FilesFrame"));
    (new QVBoxLayout(tsFiles))->addWidget(FilesFrame);

    connect(LevelEdit->Button(), &QPushButton::clicked, this, [this] { Guard(QStringLiteral("LevelButtonClick"), [this] { LevelButtonClick(); }); });
    connect(SpecialityEdit->Button(), &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SpecialityButtonClick"), [this] { SpecialityButtonClick(); }); });
    connect(AddButton3, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("AddButton3Click"), [this] { AddButton3Click(); }); });
    connect(EditButton3, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("EditButton3Click"), [this] { EditButton3Click(); }); });
    connect(DeleteButton3, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("DeleteButton3Click"), [this] { DeleteButton3Click(); }); });
}

// Resolves the column pointers by object name, so columns may be reordered freely, but a renamed
// one must be renamed here too.
void TxpFGTEditForm::GridGOS3Loaded()
{
    auto col = [this](const char *Name) { return GridGOS3->ColumnByName(QString::fromLatin1(Name)); };
    cxGOS3IndexColumn = col("cxGOS3IndexColumn");
    cxDiscipline3Column = col("cxDiscipline3Column");
    cxIntensColumn = col("cxIntensColumn");
    cxdis_cycle_id3Column = col("cxdis_cycle_id3Column");
    cxdis_group_id3Column = col("cxdis_group_id3Column");
    cxcompet_codeColumn = col("cxcompet_codeColumn");
    cxcid3Column = col("cxcid3Column");
    cxdirect_demand3_idColumn = col("cxdirect_demand3_idColumn");
    IsGroupColumn = col("IsGroupColumn");
    GridGOS3NodeTypeColumn = col("GridGOS3NodeTypeColumn");
}

void TxpFGTEditForm::cxStyleRepository1Loaded()
{
    TcxStyleCollection &s = cxStyleRepository1->Styles();
    StyleBlock = s.GetItem(0);
    StyleCycle = s.GetItem(1);
    StyleGroup = s.GetItem(2);
    StyleModule = s.GetItem(3);
    StyleSummary = s.GetItem(4);
}

// Gives the total row its own style, recognised by a negative node type. For other rows Style is
// left as it came in, so the tree's default applies.
void TxpFGTEditForm::GridGOS3cxTreeListStylesGetContentStyle(TcxTreeListNode *Node, TcxStyle *&Style)
{
    if (Node && xp::varToInt64(Node->getValue(GridGOS3NodeTypeColumn->ItemIndex())) < 0)
        Style = StyleSummary;
}

// Prepares an empty record. The defaults are written after the base class call, since setField
// does nothing while the table is closed.
void TxpFGTEditForm::NewData()
{
    TxpEditForm::NewData();
    setField("dir_state", true);
    setField("EduForm", QStringLiteral("Очное"));
    setField("security", QStringLiteral("нет"));
    setField("Gen_GOS", QStringLiteral("3++"));
    // The file folder is named by the record key, which is 0 for a new record, so the page stays
    // hidden until LoadData shows it for a stored one.
    PageControl->setTabVisible(PageControl->indexOf(tsFiles), false);
    LevelEdit->setText(QString());
    LevelEdit->setKeyValue(0);
    SpecialityEdit->setText(QString());
    SpecialityEdit->setKeyValue(0);
    edCode->clear();
    edBranch->clear();
    // Programme 0 still creates tmp_dd3b, which the add button, the refresh and the save all need
    // to exist. It also replaces a copy left by a record shown earlier.
    LoadRequirements(0);
}

// Fills what the bound controls cannot show by themselves: the names behind the two ids, the files
// and the requirements. A missing or null id is passed on as 0.
void TxpFGTEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *level = Table->FindField(QStringLiteral("program_level"));
    ShowLevelName(level && !level->IsNull() ? level->AsInteger() : 0);
    TField *spec = Table->FindField(QStringLiteral("science_specialization"));
    ShowSpeciality(spec && !spec->IsNull() ? spec->AsInteger() : 0);
    FilesFrame->SetOptions(4);
    FilesFrame->SetConnection(dataModule().qdmConnection());
    FilesFrame->AddFolder(QStringLiteral("edu_direct\\") + QString::number(key()) + QStringLiteral("\\"), true,
                          TColor(0x80000005), 7);
    FilesFrame->LoadData();
    FilesFrame->SetEditable(!ReadOnly);
    PageControl->setTabVisible(PageControl->indexOf(tsFiles), true);
    LoadRequirements(key());
}

// Sets the key value and the displayed name together, so that the picker next opens on the level
// shown. It does not touch the record; the caller stores the field.
void TxpFGTEditForm::ShowLevelName(qint32 Level)
{
    LevelEdit->setKeyValue(Level);
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("SELECT name FROM preparation_structure WHERE ps_id = %d"), {Level}));
    LevelEdit->setText(name);
}

// Shows the name, code and branches of a speciality from one query. The branch column is an array,
// joined here with commas. An id without a row, such as 0, blanks all three edits, so no details
// of the previous choice remain.
void TxpFGTEditForm::ShowSpeciality(qint32 Speciality)
{
    SpecialityEdit->setKeyValue(Speciality);
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT name, code, array_to_string(branch, ',') AS branch FROM science_specialization WHERE sid = %d"),
        {Speciality}));
    const bool found = !q->Eof();
    SpecialityEdit->setText(found ? q->FieldByName(QStringLiteral("name"))->AsString() : QString());
    edCode->setText(found ? q->FieldByName(QStringLiteral("code"))->AsString() : QString());
    edBranch->setText(found ? q->FieldByName(QStringLiteral("branch"))->AsString() : QString());
}

// Lets the user pick a level and puts it into the record. If SelectValues returns false, neither
// the field nor the display changes.
void TxpFGTEditForm::LevelButtonClick()
{
    QString result;
    // The condition on pc.name drops levels without a category in spite of the LEFT JOIN. A null
    // education_level counts as 1 and stays in the list.
    if (!SelectValues(QStringLiteral("SELECT ps.ps_id, ps.name AS \"Уровень\" FROM preparation_structure ps \r\n"
                                     "  LEFT JOIN prep_struc_category pc ON pc.cid = ps.listener_category \r\n"
                                     "WHERE coalesce(ps.education_level, 1) = 1 AND pc.name = 'Адъюнкт' ORDER BY ps.name"),
                      QStringLiteral("preparation_structure"), QStringLiteral("ps_id"), this, QVariant(), result, QString(),
                      QString(), false, false, LevelEdit->KeyValue(), QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    // The picker returns the key as text. Text that is not a number gives 0, which clears the
    // choice: the field becomes 0, and ValidateData asks for a level before saving.
    const int id = result.toInt(&ok);
    setField("program_level", ok ? id : 0);
    ShowLevelName(ok ? id : 0);
    MarkModified();
}

// Compares without regard to letter case, so the access level may be written in capitals or not;
// any other text, including an empty one, means no full access.
bool TxpFGTEditForm::FullAccess(const QString &Level)
{
    return Level.toUpper() == QStringLiteral("ПОЛНЫЙ");
}

void TxpFGTEditForm::SpecialityButtonClick()
{
    // The user's right to the speciality directory decides a flag that the level picker passes as
    // a constant false.
    const bool full = FullAccess(GetAccess(QStringLiteral("Справочники"), QStringLiteral("Научные специальности")));
    QString result;
    if (!SelectValues(QStringLiteral("SELECT sid, code AS \"Код\", name AS \"Название специальности\", "
                                     "array_to_string(branch, ',') AS \"Отрасль науки\" FROM science_specialization ORDER BY name"),
                      QStringLiteral("science_specialization"), QStringLiteral("sid"), this, QVariant(), result, QString(),
                      QString(), full, false, SpecialityEdit->KeyValue(), QStringLiteral("Справочники"), QString(), QString(),
                      false, false))
        return;
    bool ok = false;
    const int id = result.toInt(&ok);
    setField("science_specialization", ok ? id : 0);
    ShowSpeciality(ok ? id : 0);
    MarkModified();
}

// --- requirements

void TxpFGTEditForm::LoadRequirements(qint32 Programme)
{
    // A temporary table outlives the form on its connection, hence the DROP first. The competences
    // are not read from the stored links but derived: for each row, the distinct codes of type 1
    // linked to this programme whose courses belong to a cycle of the row's block. The placeholder
    // %0:d is positional, so a single argument fills both places.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("DROP TABLE IF EXISTS tmp_dd3b; \r\n"
                       "CREATE TEMPORARY TABLE tmp_dd3b AS \r\n"
                       "SELECT d.direct_demand3b_id, d.discipline_block, d.labour_intensity1, d.labour_intensity2, d.range, \r\n"
                       "  d.base_intensity_from, d.base_intensity_to, d.var_intensity_from, d.var_intensity_to, \r\n"
                       "  ARRAY(SELECT DISTINCT cc.compet_code_id FROM competence_codes cc \r\n"
                       "    JOIN competence_codes_courses ccc ON ccc.compet_code_id = cc.compet_code_id \r\n"
                       "    JOIN courses c ON c.cid = ccc.cid \r\n"
                       "    JOIN discipline_groups g ON g.dis_group_id = ANY (c.dis_group_ids) \r\n"
                       "    JOIN discipline_cycles dc ON dc.dis_cycle_id = g.dis_cycle_id \r\n"
                       "   WHERE cc.codetype = 1 AND %0:d = ANY (cc.link_fgos) AND dc.block = d.discipline_block) AS competenses \r\n"
                       "FROM direct_demand_3b d WHERE d.edu_direct_id = %0:d; "),
        {Programme}));
    RefreshRequirements();
}

// Words the total for the tree. Bounds are compared after rounding: 12.31 and 12.34 both become
// 12.3 and give one number, while 60 and 90 give a range. With a single bound the text says "at
// least" or "at most", and with none it is empty.
QString TxpFGTEditForm::TotalVolumeText(const QVariant &Lower, const QVariant &Upper)
{
    const bool hasLower = !xp::varIsEmptyOrNull(Lower), hasUpper = !xp::varIsEmptyOrNull(Upper);
    // Rounded to one decimal, written with the two decimals of "%f".
    auto round1 = [](const QVariant &v) { return std::round(v.toDouble() * 10.0) / 10.0; };
    if (hasLower && hasUpper)
        return round1(Lower) == round1(Upper) ? xp::format(QStringLiteral("%f"), {round1(Lower)})
                                              : xp::format(QStringLiteral("%f - %f"), {round1(Lower), round1(Upper)});
    if (hasLower)
        return xp::format(QStringLiteral("не менее %f"), {round1(Lower)});
    if (hasUpper)
        return xp::format(QStringLiteral("не более %f"), {round1(Upper)});
    return QString();
}

// Rebuilds the tree from tmp_dd3b and never from direct_demand_3b, so unsaved changes are visible.
// It needs the table made by LoadRequirements and runs after each change to it.
void TxpFGTEditForm::RefreshRequirements()
{
    TxpFindIndicatorForm progress(this);
    progress.SetTitle(QStringLiteral("Загрузка…"));
    progress.SetDetail(QStringLiteral("Идет загрузка данных"));
    // One step for each stage below: the group table, the sums, the row query and the filling of
    // the tree. A new stage needs a higher maximum.
    progress.SetMax(4);
    progress.show();
    TxpDataModule &dm = dataModule();
    // Joins the block's index, name and sorting to each requirement and turns the competence array
    // into a comma-separated list of codes. The default name covers a block whose own name is
    // null.
    dm.ExecuteSQL(QStringLiteral(
        "DROP TABLE IF EXISTS tmp_dd3_group; \r\n"
        "CREATE TEMPORARY TABLE tmp_dd3_group AS \r\n"
        "SELECT b.id AS dis_block_id, 0 AS dis_cycle_id, 0 AS dis_group_id, 0 AS cid, coalesce(b.index, '') AS idx, \r\n"
        "  coalesce(b.name, 'Неизвестный блок') AS name, t.direct_demand3b_id, \r\n"
        "  (SELECT string_agg(cc.compet_code, ',' ORDER BY cc.compet_code) FROM competence_codes cc \r\n"
        "    WHERE cc.compet_code_id = ANY (t.competenses)) AS compet_codes, \r\n"
        "  t.labour_intensity1, t.labour_intensity2, b.sorting \r\n"
        "FROM tmp_dd3b t JOIN discipline_blocks b ON b.id = t.discipline_block; "));
    progress.StepBy(1);
    std::unique_ptr<TqdmQuery> sums = dm.CreateDataSetFromSQL(
        QStringLiteral("SELECT sum(labour_intensity1) AS s1, sum(labour_intensity2) AS s2, count(*) AS n FROM tmp_dd3_group"));
    // SUM skips nulls and gives null only when no row has a value, which must stay distinct from 0
    // so that TotalVolumeText can leave the bound out. Rows 60 to 60 and "at most 30" sum to 60
    // and 90.
    const QVariant lower = sums->FieldByName(QStringLiteral("s1"))->IsNull() ? QVariant() : sums->FieldByName(QStringLiteral("s1"))->AsVariant();
    const QVariant upper = sums->FieldByName(QStringLiteral("s2"))->IsNull() ? QVariant() : sums->FieldByName(QStringLiteral("s2"))->AsVariant();
    progress.StepBy(1);
    // Words each row's volume in whole numbers: 60 and 60 give "60", 60 and 90 give "60 - 90", and
    // one bound gives "at least" or "at most". Rows without bounds get no text. Sorting by block
    // id after the block's own order keeps the requirements of one block together.
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(QStringLiteral(
        "SELECT g.*, CASE \r\n"
        "  WHEN labour_intensity1 IS NOT NULL AND labour_intensity2 IS NOT NULL AND labour_intensity1 = labour_intensity2 \r\n"
        "    THEN round(labour_intensity1)::text \r\n"
        "  WHEN labour_intensity1 IS NOT NULL AND labour_intensity2 IS NOT NULL \r\n"
        "    THEN round(labour_intensity1)::text || ' - ' || round(labour_intensity2)::text \r\n"
        "  WHEN labour_intensity1 IS NOT NULL THEN 'не менее ' || round(labour_intensity1)::text \r\n"
        "  WHEN labour_intensity2 IS NOT NULL THEN 'не более ' || round(labour_intensity2)::text \r\n"
        "  END AS intens \r\n"
        "FROM tmp_dd3_group g ORDER BY sorting, dis_block_id, idx"));
    progress.StepBy(1);
    // Clearing and filling happen between BeginUpdate and EndUpdate, so the two calls must stay
    // paired on any path added here.
    GridGOS3->BeginUpdate();
    GridGOS3->Clear();
    int count = 0;
    for (; !q->Eof(); q->Next(), ++count) {
        TcxTreeListNode *n = GridGOS3->Add();
        auto F = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name)); };
        n->setValue(cxGOS3IndexColumn->ItemIndex(), F("idx")->AsString());
        n->setValue(cxDiscipline3Column->ItemIndex(), F("name")->AsString());
        n->setValue(cxIntensColumn->ItemIndex(), F("intens")->AsString());
        n->setValue(cxdis_cycle_id3Column->ItemIndex(), 0);
        n->setValue(cxdis_group_id3Column->ItemIndex(), 0);
        n->setValue(cxcompet_codeColumn->ItemIndex(), F("compet_codes")->AsString());
        n->setValue(cxcid3Column->ItemIndex(), 0);
        n->setValue(cxdirect_demand3_idColumn->ItemIndex(), F("direct_demand3b_id")->AsInteger());
        n->setValue(GridGOS3NodeTypeColumn->ItemIndex(), 1);
    }
    // The total is appended last and only when there are rows, so an empty list stays empty. Its
    // node type of -1 selects the summary style and makes the edit and delete handlers pass it by.
    if (count > 0) {
        TcxTreeListNode *n = GridGOS3->Add();
        n->setValue(cxdis_cycle_id3Column->ItemIndex(), -3);
        n->setValue(cxdis_group_id3Column->ItemIndex(), 0);
        n->setValue(cxcid3Column->ItemIndex(), 0);
        n->setValue(cxGOS3IndexColumn->ItemIndex(), QStringLiteral("Всего трудоёмкость"));
        n->setValue(cxDiscipline3Column->ItemIndex(), QString());
        n->setValue(GridGOS3NodeTypeColumn->ItemIndex(), -1);
        n->setValue(cxIntensColumn->ItemIndex(), TotalVolumeText(lower, upper));
    }
    progress.StepBy(1);
    cxcompet_codeColumn->setVisible(true);
    GridGOS3->EndUpdate();
    GridGOS3->FullRefresh();
}

// Opens the requirement form on tmp_dd3b, not on the stored table, so an accepted change reaches
// direct_demand_3b only with SaveData. An Id of 0 means a new requirement.
void TxpFGTEditForm::openRequirement(qint32 Id)
{
    TxpEditFormRef form = CreateEditForm(QStringLiteral("tmp_dd3b"), QStringLiteral("direct_demand3b_id"), this,
                                         QStringLiteral("fgt"), Id);
    // The requirement form belongs to the standards subsystem; not registered, nothing opens.
    if (!form)
        return;
    // The hours are read from the record being edited, so a value already in the table's pending
    // row counts even before it is saved. Missing or null hours are passed as 0.
    TField *hours = Table->Active() ? Table->FindField(QStringLiteral("hours_total")) : nullptr;
    // The parameters have to be set before ShowModal, which returns only after the user has
    // finished.
    form->GetParamManager()->SetParam(QStringLiteral("edu_direct_id"), key());
    form->GetParamManager()->SetParam(QStringLiteral("max_intensity"), hours && !hours->IsNull() ? hours->AsInteger() : 0);
    form->ShowModal();
    if (form->Accepted) {
        RefreshRequirements();
        // The change went to the work table and not to a field of this record, so the form has to
        // be marked as modified explicitly.
        MarkModified();
    }
}

void TxpFGTEditForm::AddButton3Click()
{
    openRequirement(0);
}

void TxpFGTEditForm::EditButton3Click()
{
    TcxTreeListNode *n = GridGOS3->GetFocusedNode();
    // Nothing focused or the total row focused: there is no requirement to open.
    if (!n || xp::varToInt64(n->getValue(GridGOS3NodeTypeColumn->ItemIndex())) < 0)
        return;
    const qint32 id = qint32(xp::varToInt64(n->getValue(cxdirect_demand3_idColumn->ItemIndex())));
    // Passing 0 on would open a new requirement, as AddButton3Click does, instead of the focused
    // one.
    if (id != 0)
        openRequirement(id);
}

// Removes the row from the work copy only. The stored row goes when SaveRequirements deletes the
// ids that the copy no longer has.
void TxpFGTEditForm::DeleteButton3Click()
{
    TcxTreeListNode *n = GridGOS3->GetFocusedNode();
    if (!n || xp::varToInt64(n->getValue(GridGOS3NodeTypeColumn->ItemIndex())) < 0)
        return;
    const qint32 id = qint32(xp::varToInt64(n->getValue(cxdirect_demand3_idColumn->ItemIndex())));
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM tmp_dd3b WHERE direct_demand3b_id = %d; "), {id}));
    RefreshRequirements();
    MarkModified();
}

// Carries the work copy back. Positive ids are stored rows and negative ones are new. Say 15 and
// 16 are stored and the copy holds 15 and -1: 16 is deleted, -1 is inserted under a fresh id with
// tmp_code -1, 15 is updated, the new row gets its competences, and tmp_code is cleared.
void TxpFGTEditForm::SaveRequirements(qint32 Programme)
{
    TxpDataModule &dm = dataModule();
    // A failing statement rolls the whole script back, so that the
    // connection is not left inside a broken transaction.
    TxpTransaction transaction(dm);
    const QVariantList p{Programme};
    // Must precede the insert: freshly inserted rows have ids that are not in tmp_dd3b, so a later
    // delete would remove them again. An empty copy deletes every requirement of the programme.
    dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM direct_demand_3b WHERE edu_direct_id = %0:d AND direct_demand3b_id NOT IN "
                                            "(SELECT direct_demand3b_id FROM tmp_dd3b);"),
                             p));
    // The negative work id is kept in tmp_code, the only link between the new row and its source
    // once the database has given it a real id.
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO direct_demand_3b (edu_direct_id, discipline_block, labour_intensity1, "
                                            "labour_intensity2, range, base_intensity_from, base_intensity_to, var_intensity_from, "
                                            "var_intensity_to, tmp_code) \r\n"
                                            "SELECT %0:d, discipline_block, labour_intensity1, labour_intensity2, range, "
                                            "base_intensity_from, base_intensity_to, var_intensity_from, var_intensity_to, "
                                            "direct_demand3b_id FROM tmp_dd3b WHERE direct_demand3b_id < 0;"),
                             p));
    dm.ExecuteSQL(QStringLiteral("UPDATE direct_demand_3b d SET discipline_block = t.discipline_block, labour_intensity1 = "
                                 "t.labour_intensity1, labour_intensity2 = t.labour_intensity2, range = t.range, "
                                 "base_intensity_from = t.base_intensity_from, base_intensity_to = t.base_intensity_to, "
                                 "var_intensity_from = t.var_intensity_from, var_intensity_to = t.var_intensity_to \r\n"
                                 "FROM tmp_dd3b t WHERE d.direct_demand3b_id = t.direct_demand3b_id AND t.direct_demand3b_id > 0;"));
    // Finds the new rows through tmp_code and adds one link for each element of the competence
    // array; an empty array adds none.
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO competence_codes_direct_demand_3b (dd3_id, cc_id) \r\n"
                                            "SELECT d.direct_demand3b_id, unnest(t.competenses) FROM direct_demand_3b d \r\n"
                                            "  JOIN tmp_dd3b t ON t.direct_demand3b_id = d.tmp_code \r\n"
                                            "WHERE d.edu_direct_id = %0:d AND d.tmp_code < 0;"),
                             p));
    // Clears the work ids once the links are in. One left behind, such as -1, would match a row
    // numbered -1 in a later save and receive its competences.
    dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE direct_demand_3b SET tmp_code = NULL WHERE edu_direct_id = %0:d AND "
                                            "tmp_code IS NOT NULL;"),
                             p));
    transaction.Commit();
}

// --- validation, saving

bool TxpFGTEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // A missing or null field counts as 0, and a fraction is cut off: 0.5 becomes 0 and fails the
    // checks for a positive number.
    auto value = [this](const char *Name) -> qint64 {
        TField *f = Table->FindField(QString::fromLatin1(Name));
        return f && !f->IsNull() ? qint64(f->AsFloat()) : 0;
    };
    TField *name = Table->FindField(QStringLiteral("program_name"));
    if (!name || name->AsString().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Укажите название"));
        edProgramName->setFocus();
        return false;
    }
    if (value("science_specialization") <= 0) {
        ShowWarning(QStringLiteral("Укажите научную специальность"));
        return false;
    }
    if (value("program_level") <= 0) {
        ShowWarning(QStringLiteral("Укажите уровень"));
        return false;
    }
    // One non-zero part is enough, so 0 years, 6 months and 0 weeks pass.
    if (value("p_mastering_y") + value("p_mastering_m") + value("p_mastering_w") <= 0) {
        ShowWarning(QStringLiteral("Укажите срок обучения"));
        cxDBSpinEdMasteringY->setFocus();
        return false;
    }
    if (value("hours_total") <= 0) {
        ShowWarning(QStringLiteral("Укажите количество часов для обучения"));
        edHours->setFocus();
        return false;
    }
    return true;
}

// Saves the record and then its requirements, which need the record's key.
void TxpFGTEditForm::SaveData()
{
    TField *hours = Table->Active() ? Table->FindField(QStringLiteral("hours_total")) : nullptr;
    // Derived from the hours on each save, so 7200 hours give 200. It is set before the base class
    // saves, to be written with the same row.
    if (hours)
        setField("labour_intensity", hours->AsFloat() / 36.0);
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        TxpEditForm::SaveData();
        // A read-only record leaves its requirements unwritten too.
        if (Table->ReadOnly)
            return;
        // ID is read after the base class save, because the requirement rows must carry the key of
        // the stored record.
        SaveRequirements(qint32(xp::varToInt64(ID)));
    });
}
