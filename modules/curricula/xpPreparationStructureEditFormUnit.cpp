/*
 * Edits one preparation_structure row together with its grade requirements and its ordered lesson
 * classes, and lists the programmes that belong to it. buildUi creates controls and lookup
 * queries, FormCreate connects and opens them, and NewData or LoadData fills the grade and lesson
 * pages. Edits on those two pages stay in Grades and LCList until SaveData, where static builders
 * turn them into SQL that runs in one transaction with the row. The programme grids are display
 * only and are filled by LoadStandards and LoadActualPrograms.
 */
#include "xpPreparationStructureEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "DataSource.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "StandardFormsHook.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

// One shared set of hooks, created on the first call. A slot may be empty, so callers here test it
// first and fall back to StandardFormMissing.
TStandardFormHooks &StandardFormHooks()
{
    static TStandardFormHooks hooks;
    return hooks;
}

void StandardFormMissing(const QString &Name)
{
    if (xp::TModuleShell *shell = xp::moduleShell())
        shell->ModuleMissing(Name);
    else
        ShowWarning(xp::moduleNotAvailableText(Name));
}

namespace {

// Each lesson item carries its class id and the ids of its active and inactive rows, 0 standing
// for no row, so that saving can tell insert, update and delete apart without another query.
constexpr int PsTypeRole = Qt::UserRole;
constexpr int PsActiveRole = Qt::UserRole + 1;
constexpr int PsInactiveRole = Qt::UserRole + 2;

// Empty texts are stored as NULL.
QString psTextLiteral(const QString &Text)
{
    return Text.isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(Text);
}

// The standard's title by the level's kind.
const char *const PsStandardTitle =
    "concat(CASE WHEN coalesce(ps.education_level, 1) = 1 AND pc.name = 'Адъюнкт' THEN 'ФГТ ' "
    "WHEN ps.education_level = 3 THEN 'ДПП ' ELSE 'ФГОС ' END, ps.abbreviation, ed.dir_reg_num, ' от ', "
    "to_char(ed.dir_reg_date, 'dd.mm.yyyy'))";

// Filters typed keys only: anything but 0 to 9 and backspace is replaced by a null character.
// Backspace has to be let through by name because it arrives here as a character too.
void psDigitsOnly(TcxDBTextEdit *Edit)
{
    Edit->setOnKeyPress([](QObject *, QChar &Key) {
        if (!(Key >= u'0' && Key <= u'9') && Key != QChar(u'\b'))
            Key = QChar();
    });
}

} // namespace

TxpPreparationStructureEditForm::TxpPreparationStructureEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // Creation is deferred in the base so that the controls exist by the time FinishCreate runs.
    buildUi();
    FinishCreate();
}

TxpPreparationStructureEditForm::~TxpPreparationStructureEditForm()
{
    // The sources are children of the form and die in the QObject base destructor, after the
    // queries held by the lookup members are gone. Detaching them here keeps a source from
    // pointing at a destroyed query in between.
    for (TLookup *l : {&m_categories, &m_levels, &m_prepLevels})
        if (l->Source)
            l->Source->SetDataSet(nullptr);
}

int TxpPreparationStructureEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^UchebProgramma\\\\(\\d+)\\\\$"), Path);
}

qint32 TxpPreparationStructureEditForm::key() const
{
    // A new record reports 0. The programme queries exclude that value explicitly with
    // program_level > 0, and child rows may be written only once the row has a real key.
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

void TxpPreparationStructureEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpPreparationStructureEditForm"));
    setWindowTitle(QStringLiteral("Уровень образовательной программы"));
    Table->SetTableName(QStringLiteral("preparation_structure"));
    Table->KeyField = QStringLiteral("ps_id");
    // Only prepares a lookup: the query has no connection yet and is opened in FormCreate. The
    // query is owned by the TLookup, the source by the form, which is why the destructor has to
    // separate them.
    auto lookupList = [this](TLookup &L, const QString &Sql) {
        L.Query = std::make_unique<TqdmQuery>();
        L.Query->ReadOnly = true;
        L.Query->SetSQL(Sql);
        L.Source = new TDataSource(this);
        L.Source->SetDataSet(L.Query.get());
    };
    lookupList(m_categories, QStringLiteral("SELECT cid, name FROM prep_struc_category ORDER BY name"));
    lookupList(m_levels, QStringLiteral("SELECT ideducationlevel, left(title, 254)::varchar AS title FROM education_levels ORDER BY title"));
    lookupList(m_prepLevels, QStringLiteral("SELECT idpreparationlevel, title FROM preparation_level ORDER BY order_lvl"));

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) {
        Page = xp::record_form::AddPage(PageControl, Name, Caption);
    };
    page(tsMain, "tsMain", QStringLiteral("Главная"));
    page(tsActual, "tsActual", QStringLiteral("Действующие образ. прогр."));
    page(tsPrograms, "tsPrograms", QStringLiteral("Образовательные программы"));
    page(tsFiles, "tsFiles", QStringLiteral("Файлы"));
    page(tsGrades, "tsGrades", QStringLiteral("Критерии оценивания"));
    page(tsLessons, "tsLessons", QStringLiteral("Учеб.план: распред. по видам занятий"));

    auto *grid = new QGridLayout(tsMain);
    int row = 0;
    auto add = [&](const QString &Caption, QWidget *Editor) { xp::record_form::AddRow(grid, row, tsMain, Caption, Editor); };
    auto text = [&](const char *Name, const char *Field, int MaxLength, QWidget *Parent) {
        return xp::record_form::DBText(Parent, DataSource, Name, Field, MaxLength);
    };
    auto lookup = [&](const char *Name, const char *Field, TLookup &L, const char *Key, const char *Display) {
        return xp::record_form::DBLookup(tsMain, DataSource, Name, Field, L.Source, QString::fromLatin1(Key),
                                         QString::fromLatin1(Display));
    };
    edName = text("edName", "name", 0, tsMain);
    add(QStringLiteral("Уровень образовательной программы"), edName);
    edAbbreviation = text("edAbbreviation", "abbreviation", 10, tsMain);
    add(QStringLiteral("Сокращение"), edAbbreviation);
    {
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edYears = text("edYears", "period_year", 1, w);
        edMonth = text("edMonth", "period_month", 2, w);
        edWeek = text("edWeek", "period_week", 2, w);
        // Each of the three duration editors gets the digit filter and its unit label in the same
        // row.
        for (auto [e, unit] : {std::pair{edYears, "лет"}, std::pair{edMonth, "мес."}, std::pair{edWeek, "нед."}}) {
            psDigitsOnly(e);
            h->addWidget(e);
            h->addWidget(new QLabel(QString::fromUtf8(unit), w));
        }
        add(QStringLiteral("Нормативный срок подготовки"), w);
    }
    lcbCategory = lookup("lcbCategory", "listener_category", m_categories, "cid", "name");
    add(QStringLiteral("Категория слушателей"), lcbCategory);
    PlaceEdit = new TqdmButtonEdit(tsMain);
    PlaceEdit->setObjectName(QStringLiteral("PlaceEdit"));
    add(QStringLiteral("Место проведения подготовки"), PlaceEdit);
    edtEducationLevel = lookup("edtEducationLevel", "education_level", m_levels, "ideducationlevel", "title");
    add(QStringLiteral("Тип группы"), edtEducationLevel);
    lcbPreparationLevel = lookup("lcbPreparationLevel", "preparation_level", m_prepLevels, "idpreparationlevel", "title");
    add(QStringLiteral("Уровень подготовки"), lcbPreparationLevel);
    cbOkin = new TcxDBCombobox(tsMain);
    cbOkin->setObjectName(QStringLiteral("cbOkin"));
    cbOkin->SetDataSource(DataSource);
    cbOkin->SetDataField(QStringLiteral("okin_level"));
    cbOkin->setToolTip(QStringLiteral("Влияет на статистику заполненности"));
    add(QStringLiteral("Уровень образования (ОКИН 30)"), cbOkin);
    SaveAndContinue = new QPushButton(QStringLiteral("Сохранить и продолжить"), tsMain);
    SetSaveAndContinueButton(SaveAndContinue);
    SaveAndContinue->setObjectName(QStringLiteral("SaveAndContinue"));
    grid->addWidget(SaveAndContinue, row++, 1, Qt::AlignRight);
    grid->setRowStretch(row, 1);

    // Current programmes.
    ActualProgramGrid = new QTreeWidget(tsActual);
    ActualProgramGrid->setObjectName(QStringLiteral("ActualProgramGrid"));
    ActualProgramGrid->setHeaderLabels({QStringLiteral("ФГОС (ДПП, ФГТ) / Образовательная программа"),
                                        QStringLiteral("Военная специальность (специализация)"),
                                        QStringLiteral("Специальность (направление подготовки)")});
    (new QVBoxLayout(tsActual))->addWidget(ActualProgramGrid);

    // Programmes.
    {
        auto *v = new QVBoxLayout(tsPrograms);
        Grid = new TcxTreeList(tsPrograms);
        Grid->setObjectName(QStringLiteral("Grid"));
        xp::addTreeListColumn(Grid, "NameColumn", QStringLiteral("Образовательная программа"), "String", 250);
        // This column and the next hold ids, not text for the user; ShowCompentenceClick reads
        // them back from the focused node.
        xp::addTreeListColumn(Grid, "IDColumn", QStringLiteral("IDColumn"), "Integer", 40, false);
        xp::addTreeListColumn(Grid, "QDIDColumn", QStringLiteral("QDIDColumn"), "Integer", 40, false);
        xp::addTreeListColumn(Grid, "SpecColumn", QStringLiteral("Специальность(направление подготовки)"), "String", 200);
        xp::addTreeListColumn(Grid, "FgosColumn", QStringLiteral("ФГОС (ДПП, ФГТ)"), "String", 200);
        xp::addTreeListColumn(Grid, "RupColumn", QStringLiteral("РУП"), "String", 80);
        xp::addTreeListColumn(Grid, "VsColumn", QStringLiteral("ВС"), "String", 80);
        xp::addTreeListColumn(Grid, "PeriodColumn", QStringLiteral("Срок"), "String", 120);
        // The handler must be set before loaded() is called and after the columns are added,
        // because GridLoaded looks up the two id columns by name and LoadStandards relies on those
        // pointers.
        Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
        Grid->loaded();
        v->addWidget(Grid, 1);
        auto *h = new QHBoxLayout;
        bAddFGOS = new QPushButton(QStringLiteral("Добавить ФГОС"), tsPrograms);
        bAddFGOS->setObjectName(QStringLiteral("bAddFGOS"));
        ShowCompentence = new QPushButton(QStringLiteral("Компетенции"), tsPrograms);
        ShowCompentence->setObjectName(QStringLiteral("ShowCompentence"));
        h->addWidget(bAddFGOS);
        h->addWidget(ShowCompentence);
        h->addStretch(1);
        v->addLayout(h);
    }
    FilesFrame = new TxpFilesFrame(tsFiles);
    FilesFrame->setObjectName(QStringLiteral("FilesFrame"));
    (new QVBoxLayout(tsFiles))->addWidget(FilesFrame);

    // Grades.
    {
        auto *v = new QVBoxLayout(tsGrades);
        cbgrades = new TcxComboBox(tsGrades);
        cbgrades->setObjectName(QStringLiteral("cbgrades"));
        cbgrades->setStyle(TComboBoxStyle::csDropDownList);
        v->addWidget(cbgrades);
        for (auto [m, name] : {std::pair{&mCurrent, "mCurrent"}, std::pair{&mTerm, "mTerm"}, std::pair{&mFinal, "mFinal"}}) {
            *m = new QPlainTextEdit(tsGrades);
            (*m)->setObjectName(QString::fromLatin1(name));
            v->addWidget(*m);
        }
    }
    // Lesson classes.
    {
        auto *v = new QVBoxLayout(tsLessons);
        LCList = new QListWidget(tsLessons);
        LCList->setObjectName(QStringLiteral("LCList"));
        v->addWidget(LCList, 1);
        auto *h = new QHBoxLayout;
        LessonUpButton = new QPushButton(QStringLiteral("▲"), tsLessons);
        LessonUpButton->setObjectName(QStringLiteral("LessonUpButton"));
        LessonDownButton = new QPushButton(QStringLiteral("▼"), tsLessons);
        LessonDownButton->setObjectName(QStringLiteral("LessonDownButton"));
        h->addWidget(LessonUpButton);
        h->addWidget(LessonDownButton);
        h->addStretch(1);
        v->addLayout(h);
    }

    // Signals are connected last on purpose of order: adding the first tab already changes the
    // current page, and PageControlChange touches buttons that are created later in this method.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { Guard(QStringLiteral("PageControlChange"), [this] { PageControlChange(); }); });
    connect(PlaceEdit->Button(), &QPushButton::clicked, this, [this] { Guard(QStringLiteral("PlaceEditButtonClick"), [this] { PlaceEditButtonClick(); }); });
    connect(cbgrades, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbgradesPropertiesEditValueChanged"), [this] { cbgradesPropertiesEditValueChanged(); });
    });
    // itemChanged reports changes made by code as well as clicks. The flag mutes it while the list
    // is loaded or an item is moved, so that a move cannot start another one.
    connect(LCList, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
        if (!m_movingLessons)
            Guard(QStringLiteral("LCListClickCheck"), [this, Item] { LCListClickCheck(LCList->row(Item)); });
    });
    connect(LessonUpButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("LessonUpButtonClick"), [this] { LessonUpButtonClick(); }); });
    connect(LessonDownButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("LessonDownButtonClick"), [this] { LessonDownButtonClick(); }); });
    connect(bAddFGOS, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("bAddFGOSClick"), [this] { bAddFGOSClick(); }); });
    connect(ShowCompentence, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("ShowCompentenceClick"), [this] { ShowCompentenceClick(); }); });
    connect(SaveAndContinue, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("SaveAndContinueClick"), [this] { SaveAndContinueClick(); }); });
}

void TxpPreparationStructureEditForm::GridLoaded()
{
    IDColumn = Grid->ColumnByName(QStringLiteral("IDColumn"));
    QDIDColumn = Grid->ColumnByName(QStringLiteral("QDIDColumn"));
}

void TxpPreparationStructureEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    TxpDataModule *dm = xpDataModule();
    // Without a data module the lookups stay closed and tmp_mp is not created.
    if (!dm)
        return;
    for (TLookup *l : {&m_categories, &m_levels, &m_prepLevels}) {
        l->Query->Close();
        l->Query->SetConnection(dm->qdmConnection());
        l->Query->Open();
    }
    // A temporary table lives as long as the database session, so a form opened earlier on the
    // same connection may have left one; dropping it first avoids a name clash and refreshes the
    // data. LoadData and PlaceEditButtonClick read it and therefore need the same session.
    dm->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_mp; CREATE TEMPORARY TABLE tmp_mp AS \r\n"
                                  "SELECT o.tfoid, o.short_title, b.title AS tfob_title, t.title AS tfot_title \r\n"
                                  "FROM training_facilites_objects o \r\n"
                                  "  LEFT JOIN training_facilites_object_bases b ON b.tfobid = o.baseid \r\n"
                                  "  LEFT JOIN training_facilites_object_types t ON t.tfotid = o.typeid \r\n"
                                  "ORDER BY o.tfoid; "));
    cbOkin->clear();
    // Offers the names of section 30 in code order, each cut to 70 characters.
    std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
        QStringLiteral("SELECT o.name FROM okin o JOIN okin_razdel r ON r.idrazdel = o.idrazdel WHERE r.code = '30' ORDER BY o.code"));
    for (; !q->Eof(); q->Next())
        cbOkin->addItem(q->FieldByName(QStringLiteral("name"))->AsString().left(70));
}

void TxpPreparationStructureEditForm::SetAccess()
{
    // The owner decides: a level is edited from its owner's rights.
    auto *owner = qobject_cast<TxpForm *>(Owner());
    // An owner that is absent or is not a TxpForm leaves the form editable.
    ReadOnly = owner ? owner->ReadOnly : false;
    if (ReadOnly) {
        // A pending edit is discarded before the table is locked, so that no half-made change
        // remains in a read-only form.
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
        FilesFrame->SetEditable(false);
    }
}

void TxpPreparationStructureEditForm::NewData()
{
    TxpEditForm::NewData();
    // The files folder is named after the key, which a new record does not have yet; LoadData
    // shows the page again once the record is saved.
    PageControl->setTabVisible(PageControl->indexOf(tsFiles), false);
    LoadGrades();
    LoadLessonClasses();
    LoadActualPrograms();
}

void TxpPreparationStructureEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *category = Table->FindField(QStringLiteral("listener_category"));
    // A category that is already filled can no longer be changed here; an empty one may still be
    // chosen.
    lcbCategory->SetReadOnly(category && category->AsInteger() > 0);
    TField *place = Table->FindField(QStringLiteral("place"));
    // PlaceEdit is not bound to the table. Its value is carried by hand, with 0 standing for no
    // place, and goes back to the field in SaveData.
    const qint32 tfoid = place && !place->IsNull() ? place->AsInteger() : 0;
    PlaceEdit->setKeyValue(tfoid);
    QString title;
    // The short title comes from tmp_mp, so FormCreate must have run before any load.
    dataModule().GetStringFromSQL(title, xp::format(QStringLiteral("SELECT short_title FROM tmp_mp WHERE tfoid = %d"), {tfoid}));
    PlaceEdit->setText(title);
    FilesFrame->SetOptions(4);
    FilesFrame->SetConnection(dataModule().qdmConnection());
    // For key 12 the folder is UchebProgramma\12\, the form that MatchRecordPath recognises; the
    // two have to change together.
    FilesFrame->AddFolder(QStringLiteral("UchebProgramma\\") + QString::number(key()) + QStringLiteral("\\"), true,
                          TColor(0x80000005), 7);
    FilesFrame->LoadData();
    FilesFrame->SetEditable(!ReadOnly);
    PageControl->setTabVisible(PageControl->indexOf(tsFiles), true);
    LoadGrades();
    LoadLessonClasses();
    LoadActualPrograms();
}

void TxpPreparationStructureEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // Has to come before the read-only test below, which counts the rows loaded here.
    LoadStandards();
    TField *level = Table->Active() ? Table->FindField(QStringLiteral("education_level")) : nullptr;
    // Once programmes hang from the level its group type is frozen, because their titles and the
    // choice between the two standard forms depend on it.
    edtEducationLevel->SetReadOnly(level && !level->IsNull() && Grid->GetRowsCount() > 0);
    PageControl->setCurrentWidget(tsMain);
    PageControlChange();
    updateStandardButtons();
}

void TxpPreparationStructureEditForm::updateStandardButtons()
{
    // Both actions need a stored level: a new standard is attached to key(), which is 0 until the
    // first save.
    bAddFGOS->setEnabled(!IsNewRecord());
    ShowCompentence->setEnabled(!IsNewRecord());
    bAddFGOS->setText(IsDpoLevel() ? QStringLiteral("Добавить ДПП") : QStringLiteral("Добавить ФГОС"));
}

bool TxpPreparationStructureEditForm::IsDpoLevel()
{
    TField *level = Table->Active() ? Table->FindField(QStringLiteral("education_level")) : nullptr;
    // A level that is not chosen yet counts as not ДПО, so the ordinary standard form is offered.
    if (!level || level->IsNull())
        return false;
    QVariant dpo;
    // The id is looked up by short name rather than fixed in code. If no such row exists the
    // result is empty and the answer is false.
    dataModule().GetValueFromSQL(dpo, QStringLiteral("SELECT ideducationlevel FROM education_levels WHERE shortname = 'ДПО' LIMIT 1"));
    return !xp::varIsEmptyOrNull(dpo) && xp::varToInt64(dpo) == level->AsInteger();
}

void TxpPreparationStructureEditForm::edtEducationLevelcxLookupComboBoxPropertiesChange()
{
    updateStandardButtons();
}

void TxpPreparationStructureEditForm::PageControlChange()
{
    // The two buttons concern the programme grid alone, so they are shown just while its page is
    // current.
    const bool programmes = PageControl->currentWidget() == tsPrograms;
    bAddFGOS->setVisible(programmes);
    ShowCompentence->setVisible(programmes);
}

void TxpPreparationStructureEditForm::PlaceEditButtonClick()
{
    QString result;
    // A cancelled choice leaves the place, its text and the modified state untouched.
    if (!SelectValues(QStringLiteral("SELECT tfoid, short_title AS \"Название\", tfob_title AS \"База объекта\", tfot_title AS \"Тип\" "
                                     "FROM tmp_mp ORDER BY 2"),
                      QStringLiteral("tmp_mp"), QStringLiteral("tfoid"), this, QVariant(), result, QString(), QString(), false,
                      false, PlaceEdit->KeyValue(), QString(), QString(), QString(), false, false))
        return;
    // A result that is not a number, such as an empty one, becomes key 0 and so clears the place.
    bool ok = false;
    const int id = result.toInt(&ok);
    PlaceEdit->setKeyValue(ok ? id : 0);
    QString title;
    dataModule().GetStringFromSQL(title, xp::format(QStringLiteral("SELECT short_title FROM tmp_mp WHERE tfoid = %d"), {PlaceEdit->KeyValue()}));
    PlaceEdit->setText(title);
    // The editor is unbound, so the table does not notice the change; without this call the form
    // would not be marked as modified.
    MarkModified();
}

// --- programmes

void TxpPreparationStructureEditForm::LoadStandards()
{
    Grid->BeginUpdate();
    Grid->Clear();
    // Left joins give one row for each pairing of speciality and demand: a programme with
    // speciality A holding two demands and B holding none yields three rows. Only programmes with
    // dir_state set are taken, and program_level > 0 keeps a new record, whose key is 0, from
    // matching anything.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT ed.edu_direct_id, q.q_demand_id, ed.program_name, concat_ws(' ', td.training_index, td.training_direct) AS spec, \r\n  ")
            + QString::fromUtf8(PsStandardTitle)
            + QStringLiteral(" AS fgos, q.d_num, mp.shortname, ed.p_mastering_y, ed.p_mastering_m, ed.p_mastering_w \r\n"
                             "FROM edu_direction ed JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                             "  LEFT JOIN prep_struc_category pc ON pc.cid = ps.listener_category \r\n"
                             "  LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                             "  LEFT JOIN militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id \r\n"
                             "  LEFT JOIN qualif_demands q ON q.mpid = mp.mpid \r\n"
                             "WHERE ed.program_level = %d AND ed.program_level > 0 AND ed.dir_state \r\n"
                             "ORDER BY ed.program_name, ed.edu_direct_id, mp.shortname, q.q_demand_id"),
        {key()}));
    auto col = [this](const char *Name) { return Grid->ColumnByName(QString::fromLatin1(Name))->ItemIndex(); };
    int count = 0;
    for (; !q->Eof(); q->Next(), ++count) {
        TcxTreeListNode *n = Grid->Add();
        auto F = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name)); };
        n->setValue(IDColumn->ItemIndex(), F("edu_direct_id")->AsInteger());
        // A missing demand is kept as Null instead of 0, so the node does not claim a demand id.
        n->setValue(QDIDColumn->ItemIndex(), F("q_demand_id")->IsNull() ? xp::varNull() : QVariant(F("q_demand_id")->AsInteger()));
        n->setValue(col("NameColumn"), F("program_name")->AsString());
        n->setValue(col("SpecColumn"), F("spec")->AsString());
        n->setValue(col("FgosColumn"), F("fgos")->AsString());
        n->setValue(col("RupColumn"), F("d_num")->AsString());
        n->setValue(col("VsColumn"), F("shortname")->AsString());
        // Zero parts are left out: 2 years, 0 months and 3 weeks show just the years and the
        // weeks.
        QString period;
        if (const int y = F("p_mastering_y")->AsInteger())
            period += YearsToText(y) + u' ';
        if (const int m = F("p_mastering_m")->AsInteger())
            period += MonthsToText(m) + u' ';
        if (const int w = F("p_mastering_w")->AsInteger())
            period += WeeksToText(w) + u' ';
        n->setValue(col("PeriodColumn"), period);
    }
    Grid->EndUpdate();
    Grid->FullExpand();
    Grid->ApplyBestFit();
    // The figure in the caption counts grid rows, so a programme joined to several specialities or
    // demands is counted more than once.
    PageControl->setTabText(PageControl->indexOf(tsPrograms), xp::format(QStringLiteral("Образовательные программы(%d)"), {count}));
}

void TxpPreparationStructureEditForm::LoadActualPrograms()
{
    ActualProgramGrid->clear();
    // The inner join and EXISTS keep only specialities that have a group whose graduation year is
    // null or 0. PsStandardTitle expects the aliases ed, ps and pc, so a query embedding it must
    // join all three. It puts no space between abbreviation and number: level 3, abbreviation
    // "АБ", number 12 and 5 March 2020 give "ДПП АБ12 от 05.03.2020". A null level counts as 1,
    // and level 1 gives ФГТ only for the category Адъюнкт.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT ed.edu_direct_id, ") + QString::fromUtf8(PsStandardTitle)
            + QStringLiteral(" AS fgos, ed.program_name, \r\n"
                             "  concat(coalesce(nullif(mp.shortname, ''), mp.name), CASE WHEN btrim(coalesce(mp.specialization, '')) <> '' "
                             "THEN ' (' || mp.specialization || ')' ELSE '' END) AS vs, \r\n"
                             "  concat_ws(' ', td.training_index, td.training_direct) AS spec \r\n"
                             "FROM edu_direction ed JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                             "  LEFT JOIN prep_struc_category pc ON pc.cid = ps.listener_category \r\n"
                             "  LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                             "  JOIN militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id \r\n"
                             "WHERE ed.program_level = %d AND ed.program_level > 0 AND ed.dir_state \r\n"
                             "  AND EXISTS (SELECT 1 FROM groupname g WHERE g.f_militaryprofession = mp.mpid AND coalesce(g.yeargraduation, 0) = 0) \r\n"
                             "ORDER BY ed.program_name, vs"),
        {key()}));
    QTreeWidgetItem *top = nullptr;
    qint32 last = -1;
    int count = 0;
    for (; !q->Eof(); q->Next(), ++count) {
        const qint32 id = q->FieldByName(QStringLiteral("edu_direct_id"))->AsInteger();
        // A new top node starts when the programme id differs from that of the previous row;
        // consecutive rows with the same id become children of one standard.
        if (!top || id != last) {
            top = new QTreeWidgetItem(ActualProgramGrid, {q->FieldByName(QStringLiteral("fgos"))->AsString(), QString(), QString()});
            last = id;
        }
        new QTreeWidgetItem(top, {q->FieldByName(QStringLiteral("program_name"))->AsString(),
                                  q->FieldByName(QStringLiteral("vs"))->AsString(), q->FieldByName(QStringLiteral("spec"))->AsString()});
    }
    ActualProgramGrid->expandAll();
    QString caption = QStringLiteral("Действующие образ. прогр.");
    // The count covers the child rows, not the standards above them, and an empty list shows no
    // figure.
    if (count > 0)
        caption += QStringLiteral(" (") + QString::number(count) + u')';
    PageControl->setTabText(PageControl->indexOf(tsActual), caption);
}

void TxpPreparationStructureEditForm::bAddFGOSClick()
{
    const bool dpo = IsDpoLevel();
    // The level's kind decides which form opens, matching the caption set by
    // updateStandardButtons.
    const auto &hook = dpo ? StandardFormHooks().NewDpp : StandardFormHooks().NewFgos;
    if (!hook) {
        StandardFormMissing(dpo ? QStringLiteral("TFGOSDPOEditForm") : QStringLiteral("TxpFGOS_WPOEditForm"));
        return;
    }
    // A true result is taken as a sign that something was stored, and the grid is read again;
    // otherwise it stays as it is.
    if (hook(this, key()))
        LoadStandards();
}

void TxpPreparationStructureEditForm::ShowCompentenceClick()
{
    TcxTreeListNode *n = Grid->GetFocusedNode();
    // With no row focused there is no programme to show, so the click does nothing.
    if (!n)
        return;
    if (!StandardFormHooks().ShowCompetences) {
        StandardFormMissing(QStringLiteral("TProgramCompetenceInfoForm"));
        return;
    }
    StandardFormHooks().ShowCompetences(this, qint32(xp::varToInt64(n->getValue(IDColumn->ItemIndex()))),
                                        qint32(xp::varToInt64(n->getValue(QDIDColumn->ItemIndex()))));
}

// --- grades

void TxpPreparationStructureEditForm::LoadGrades()
{
    Grades.clear();
    // Reset together with Grades: a stale index would let storeShownGrade write the old memo text
    // into a freshly loaded entry.
    ShownGrade = -1;
    // Clearing and filling the combo changes its current index; with signals on, the change
    // handler would run against a half-filled list.
    const QSignalBlocker block(cbgrades);
    cbgrades->clear();
    // The left join lists every grade value even where this level has no requirement row; such an
    // entry has RowId 0 and is inserted on save if texts are entered.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT v.valid, v.value, r.id, r.req_current, r.req_term, r.req_final \r\n"
                       "FROM schedule_grades_values v LEFT JOIN grade_requirements r ON r.valid = v.valid AND r.psid = %d \r\n"
                       "WHERE coalesce(v.isgrade, 0) <> 0 ORDER BY v.value"),
        {key()}));
    for (; !q->Eof(); q->Next()) {
        TGradeEntry e;
        e.RowId = q->FieldByName(QStringLiteral("id"))->AsInteger();
        e.Valid = q->FieldByName(QStringLiteral("valid"))->AsInteger();
        e.Current = q->FieldByName(QStringLiteral("req_current"))->AsString();
        e.Term = q->FieldByName(QStringLiteral("req_term"))->AsString();
        e.Final = q->FieldByName(QStringLiteral("req_final"))->AsString();
        // Grades and the combo grow in step, so a combo index is also an index into Grades.
        // Sorting or skipping in only one of them would store texts under the wrong grade.
        Grades.push_back(e);
        cbgrades->addItem(q->FieldByName(QStringLiteral("value"))->AsString(), e.Valid);
    }
    // Adding the first item makes Qt select it, so the selection is removed again to start with no
    // grade shown.
    cbgrades->setCurrentIndex(-1);
    for (QPlainTextEdit *m : {mCurrent, mTerm, mFinal}) {
        // The prompt is ordinary memo text, but it cannot be saved as a requirement because
        // ShownGrade is -1 until a grade is chosen.
        m->setPlainText(QStringLiteral("выберите оценку"));
        m->setEnabled(false);
    }
}

void TxpPreparationStructureEditForm::storeShownGrade()
{
    // No grade is shown after loading, and the memos then hold the prompt, which must not reach
    // Grades.
    if (ShownGrade < 0 || ShownGrade >= int(Grades.size()))
        return;
    TGradeEntry &e = Grades[size_t(ShownGrade)];
    // Trimming makes a text of blanks count as empty, which GradesScript turns into NULL or, if
    // all three are empty, into a deleted row.
    e.Current = mCurrent->toPlainText().trimmed();
    e.Term = mTerm->toPlainText().trimmed();
    e.Final = mFinal->toPlainText().trimmed();
}

void TxpPreparationStructureEditForm::showGrade(int Index)
{
    // Recorded even when it is out of range, so that a cleared selection also stops
    // storeShownGrade from writing.
    ShownGrade = Index;
    if (Index < 0 || Index >= int(Grades.size()))
        return;
    const TGradeEntry &e = Grades[size_t(Index)];
    mCurrent->setPlainText(e.Current);
    mTerm->setPlainText(e.Term);
    mFinal->setPlainText(e.Final);
    for (QPlainTextEdit *m : {mCurrent, mTerm, mFinal})
        m->setEnabled(!ReadOnly);
}

void TxpPreparationStructureEditForm::cbgradesPropertiesEditValueChanged()
{
    // The combo already points at the new grade here while ShownGrade still names the old one. The
    // memos must be stored first, or showGrade would overwrite what was typed.
    storeShownGrade();
    showGrade(cbgrades->currentIndex());
}

// Touches neither controls nor database, so the result depends on its arguments alone. RowId and
// emptiness decide the statement: RowId 0 with text inserts, RowId 7 with text updates row 7,
// RowId 7 with all three texts empty deletes it, and RowId 0 with nothing entered is skipped.
QString TxpPreparationStructureEditForm::GradesScript(qint32 Level, const std::vector<TGradeEntry> &Entries)
{
    QString script;
    for (const TGradeEntry &e : Entries) {
        const bool empty = e.Current.isEmpty() && e.Term.isEmpty() && e.Final.isEmpty();
        if (e.RowId == 0 && empty)
            continue;
        if (e.RowId == 0)
            script += xp::format(QStringLiteral("INSERT INTO grade_requirements (psid, valid, req_current, req_term, req_final) "
                                                "VALUES (%d, %d, %s, %s, %s); \r\n"),
                                 {Level, e.Valid, psTextLiteral(e.Current), psTextLiteral(e.Term), psTextLiteral(e.Final)});
        else if (!empty)
            script += xp::format(QStringLiteral("UPDATE grade_requirements SET req_current = %s, req_term = %s, req_final = %s "
                                                "WHERE id = %d; \r\n"),
                                 {psTextLiteral(e.Current), psTextLiteral(e.Term), psTextLiteral(e.Final), e.RowId});
        else
            script += xp::format(QStringLiteral("DELETE FROM grade_requirements WHERE id = %d; \r\n"), {e.RowId});
    }
    return script;
}

void TxpPreparationStructureEditForm::SaveGrades()
{
    // The grade on screen has not been copied back yet, as that otherwise happens only on a switch
    // to another grade.
    storeShownGrade();
    const QString script = GradesScript(key(), Grades);
    // With no statements there is nothing to run, for example when no grade has a text or a row.
    if (!script.isEmpty())
        dataModule().ExecuteSQL(script);
}

// --- lesson classes

void TxpPreparationStructureEditForm::LoadLessonClasses()
{
    // Held until the list is complete, so that filling it does not count as user clicks.
    m_movingLessons = true;
    LCList->clear();
    // All event types are listed, each with its lowest active and inactive row id for this level.
    // Types that have a sorting value come first in that order, the rest follow by alias and name.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT e.typeid, e.typename, \r\n"
                       "  (SELECT min(p.id) FROM program_lesson_classes p WHERE p.ps_id = %0:d AND p.lesson_class = e.typeid AND p.active) AS active_id, \r\n"
                       "  (SELECT min(p.id) FROM program_lesson_classes p WHERE p.ps_id = %0:d AND p.lesson_class = e.typeid AND NOT p.active) AS inactive_id, \r\n"
                       "  (SELECT min(p.sorting) FROM program_lesson_classes p WHERE p.ps_id = %0:d AND p.lesson_class = e.typeid) AS sorting \r\n"
                       "FROM eventtools e ORDER BY sorting NULLS LAST, e.alias, e.typename"),
        {key()}));
    for (; !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(q->FieldByName(QStringLiteral("typename"))->AsString());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const qint32 active = q->FieldByName(QStringLiteral("active_id"))->AsInteger();
        const qint32 inactive = q->FieldByName(QStringLiteral("inactive_id"))->AsInteger();
        item->setData(PsTypeRole, q->FieldByName(QStringLiteral("typeid"))->AsInteger());
        item->setData(PsActiveRole, active);
        item->setData(PsInactiveRole, inactive);
        // An inactive row outweighs an active one: the class is ticked only if it has an active
        // row and no inactive one.
        item->setCheckState(active != 0 && inactive == 0 ? Qt::Checked : Qt::Unchecked);
        LCList->addItem(item);
    }
    m_movingLessons = false;
    // A fresh load matches the database, so SaveData may skip the lesson script until the user
    // changes something.
    LessonClassesChanged = false;
}

// To is the position in the list after the item has been taken out. takeItem hands the item over
// to the caller and insertItem gives it back to the list, so the two calls belong together. The
// moved row stays current, which allows repeated clicks on the arrow buttons.
void TxpPreparationStructureEditForm::moveLesson(int From, int To)
{
    m_movingLessons = true;
    if (From != To) {
        QListWidgetItem *item = LCList->takeItem(From);
        LCList->insertItem(To, item);
    }
    LCList->setCurrentRow(To);
    m_movingLessons = false;
}

// Keeps the ticked classes together at the top of the list, since their position is what gets
// saved as the sorting. The check state has already changed when this runs; the item then moves to
// the edge of the ticked block.
void TxpPreparationStructureEditForm::LCListClickCheck(int Row)
{
    QListWidgetItem *item = LCList->item(Row);
    if (!item)
        return;
    auto ticked = [this](int r) { return LCList->item(r)->checkState() == Qt::Checked; };
    if (item->checkState() == Qt::Checked) {
        // A newly ticked item goes right below the nearest ticked one above it, or to the top if
        // there is none. With rows 0 and 1 ticked, ticking row 5 finds row 1 and moves the item to
        // row 2.
        int target = 0;
        for (int r = Row - 1; r >= 0; --r)
            if (ticked(r)) {
                target = r + 1;
                break;
            }
        moveLesson(Row, target);
    } else {
        // An unticked item takes the place of the last ticked row below it. With rows 0 to 3
        // ticked, unticking row 1 gives target 3: the items from rows 2 and 3 slide up to 1 and 2,
        // and the unticked one lands behind them. With no ticked row below, it stays put.
        int target = Row;
        for (int r = LCList->count() - 1; r > Row; --r)
            if (ticked(r)) {
                target = r;
                break;
            }
        moveLesson(Row, target);
    }
    // Set even when the item keeps its place, because the tick itself has to be saved.
    LessonClassesChanged = true;
    MarkModified();
}

void TxpPreparationStructureEditForm::LessonUpButtonClick()
{
    const int r = LCList->currentRow();
    // Only ticked classes have a saved order, so an unticked row does not move.
    if (r > 0 && LCList->item(r)->checkState() == Qt::Checked) {
        moveLesson(r, r - 1);
        LessonClassesChanged = true;
        MarkModified();
    }
}

void TxpPreparationStructureEditForm::LessonDownButtonClick()
{
    const int r = LCList->currentRow();
    // The row below is tested, not the current one: this stops the last ticked class from sinking
    // among the unticked ones.
    if (r >= 0 && r + 1 < LCList->count() && LCList->item(r + 1)->checkState() == Qt::Checked) {
        moveLesson(r, r + 1);
        LessonClassesChanged = true;
        MarkModified();
    }
}

// Copies the list from top to bottom into plain values, so that LessonClassesScript works without
// widgets. The order of the result matters, as the index becomes the sorting.
std::vector<TxpPreparationStructureEditForm::TLessonLine> TxpPreparationStructureEditForm::LessonLines() const
{
    std::vector<TLessonLine> lines;
    for (int i = 0; i < LCList->count(); ++i) {
        const QListWidgetItem *it = LCList->item(i);
        lines.push_back({it->data(PsTypeRole).toInt(), it->data(PsActiveRole).toInt(), it->data(PsInactiveRole).toInt(),
                         it->checkState() == Qt::Checked});
    }
    return lines;
}

// Compares the wanted tick with the rows that exist and writes only the statements needed for the
// change, plus the sorting of each ticked class that already has an active row. Positions count
// from 1: the third line, index 2, with ActiveId 40 gives sorting = 3 for row 40, and with
// ActiveId 0 it inserts a new active row with sorting 3.
QString TxpPreparationStructureEditForm::LessonClassesScript(qint32 Level, const std::vector<TLessonLine> &Lines)
{
    QString script;
    for (size_t i = 0; i < Lines.size(); ++i) {
        const TLessonLine &l = Lines[i];
        if (l.Ticked) {
            // LoadLessonClasses shows a class as unticked while an inactive row exists, so that
            // row has to go for the tick to survive a reload.
            if (l.InactiveId != 0)
                script += xp::format(QStringLiteral("DELETE FROM program_lesson_classes WHERE id = %d; \r\n"), {l.InactiveId});
            // Ids below 1 get no active row.
            if (l.TypeId >= 1)
                script += l.ActiveId != 0
                              ? xp::format(QStringLiteral("UPDATE program_lesson_classes SET sorting = %d WHERE id = %d; \r\n"),
                                           {int(i) + 1, l.ActiveId})
                              : xp::format(QStringLiteral("INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) "
                                                          "VALUES (%d, %d, true, %d); \r\n"),
                                           {Level, l.TypeId, int(i) + 1});
        } else {
            // For an unticked class the active row is removed rather than switched to inactive.
            if (l.ActiveId != 0)
                script += xp::format(QStringLiteral("DELETE FROM program_lesson_classes WHERE id = %d; \r\n"), {l.ActiveId});
            // Only negative ids are recorded as inactive, and only once: an existing InactiveId
            // suppresses the insert. For other classes having no row already means unticked.
            if (l.TypeId < 0 && l.InactiveId == 0)
                script += xp::format(QStringLiteral("INSERT INTO program_lesson_classes (ps_id, lesson_class, active) "
                                                    "VALUES (%d, %d, false); \r\n"),
                                     {Level, l.TypeId});
        }
    }
    return script;
}

void TxpPreparationStructureEditForm::SaveLessonClasses()
{
    // key() is read at this moment, so for a new level the row itself must have been saved before.
    const QString script = LessonClassesScript(key(), LessonLines());
    if (!script.isEmpty())
        dataModule().ExecuteSQL(script);
}

// --- validation, saving

bool TxpPreparationStructureEditForm::ValidateData()
{
    TField *name = Table->FindField(QStringLiteral("name"));
    // The name is the only field that blocks saving; focus goes to its editor so the user can fill
    // it at once.
    if (!name || name->IsNull() || name->AsString().isEmpty()) {
        ShowWarning(QStringLiteral("Заполните название"));
        edName->setFocus();
        return false;
    }
    // Blank years and months become 0, while weeks are left as entered. The state test is needed
    // because a field can be set only while the row is being edited or inserted.
    for (const char *f : {"period_year", "period_month"}) {
        TField *p = Table->FindField(QString::fromLatin1(f));
        if (p && p->AsString().trimmed().isEmpty() && Table->State() != dsBrowse)
            p->SetAsString(QStringLiteral("0"));
    }
    TField *months = Table->FindField(QStringLiteral("period_month"));
    // From 12 months on the user is told about the value, but the method still returns true and
    // saving goes on.
    if (months && months->AsString().toInt() > 11)
        ShowInformation(QStringLiteral("Неправильный вввод") + u' ' + u'"' + QStringLiteral("Нормативный срок подготовки, мес.") + u'"');
    return true;
}

void TxpPreparationStructureEditForm::SaveData()
{
    if (!Table->ReadOnly && Table->Active()) {
        // PlaceEdit does not put the table into edit mode by itself, so a row that is merely being
        // browsed must be opened before place can be assigned.
        if (Table->State() == dsBrowse)
            Table->Edit();
        TField *place = Table->FieldByName(QStringLiteral("place"));
        // Key 0 means no place and is stored as an empty field, not as a reference to object 0.
        if (PlaceEdit->KeyValue() > 0)
            place->SetAsInteger(PlaceEdit->KeyValue());
        else
            place->Clear();
    }
    Accepted = true;
    // The structure, its grades and lesson classes stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The row goes first: a new level has key 0 until it is stored, and the grade and lesson
        // rows take key() as their parent.
        TxpEditForm::SaveData();
        // In a read-only form the child tables must stay untouched as well.
        if (Table->ReadOnly)
            return;
        // Runs on every save, since there is no change flag for grades; unchanged entries with a
        // row are simply updated to the same texts.
        SaveGrades();
        // The lesson script rewrites the sorting of all ticked classes, so it is run only after a
        // change in the list.
        if (LessonClassesChanged)
            SaveLessonClasses();
    });
}

void TxpPreparationStructureEditForm::SaveAndContinueClick()
{
    const xp::TWaitCursor waitCursor;
    SaveAndContinue->setEnabled(false);
    // The guard runs on every way out, including failed validation and an exception, so the button
    // cannot stay disabled. It also updates the programme buttons, which become usable once the
    // record is no longer new.
    auto restore = qScopeGuard([this] {
        SaveAndContinue->setEnabled(true);
        updateStandardButtons();
    });
    // Pushes text still sitting in the editors into the fields, because ValidateData reads the
    // fields and not the controls.
    if (Table->Active() && Table->State() != dsBrowse)
        Table->UpdateRecord();
    if (!ValidateData())
        return;
    SaveData();
    // Rows inserted by the save have ids that Grades and LCList do not know yet. Reloading brings
    // them in; otherwise the next save would insert the same rows again.
    LoadData();
    LoadStandards();
    // Comes last, so that nothing set during the reload leaves the form marked as modified.
    Modified = false;
}
