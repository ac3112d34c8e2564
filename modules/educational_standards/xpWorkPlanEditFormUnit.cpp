/*
 * Edits one meta_course record together with what hangs on it: linked cathedras, attached courses,
 * entrance exams and a resources frame. Plain fields are bound to the table through DataSource,
 * while the lists are filled by hand and keep their database keys in hidden columns, node data or
 * item roles. Adding and removing list entries changes only the controls; SaveData then stores the
 * record and the three lists in one transaction by comparing the controls with the keys they were
 * loaded with. ExamsChanged and CathedrasChanged let the save skip an untouched list, so the order
 * in which the load steps set and clear them matters. The record must be saved before its lists,
 * because their rows refer to its key.
 */
#include "xpWorkPlanEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "RecordSaveRollback.h"
#include "StringList.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "curricula/xpDisciplineResourcesFrameUnit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The loaded generalised discipline of a list item; "0" for one added since.
constexpr int kWorkPlanCidRole = Qt::UserRole;
// SaveDisciplines compares this role as text with "0" to pick the courses that still have to be
// attached; the role before it holds the course key.
constexpr int kWorkPlanLoadedRole = Qt::UserRole + 1;

// Auto-default is off so that Enter pressed in a field does not trigger one of these buttons.
TAdvGlowButton *workPlanButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    b->setAutoDefault(false);
    return b;
}

// The list style rules out free text, so the selection is either a loaded entry or index -1, which
// btnAddExamClick tests for.
TcxComboBox *workPlanCombo(QWidget *Parent, const char *Name)
{
    auto *c = new TcxComboBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setStyle(TComboBoxStyle::csDropDownList);
    return c;
}

} // namespace

// Creates the pages, their controls and the connections; data arrives later through NewData or
// LoadData. The base is built with deferred creation, and FinishCreate is called once everything
// exists.
TxpWorkPlanEditForm::TxpWorkPlanEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpWorkPlanEditForm"));
    setWindowTitle(QStringLiteral("Дисциплина"));
    Table->SetTableName(QStringLiteral("meta_course"));
    Table->KeyField = QStringLiteral("id");
    resize(760, 560);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);
    using namespace xp::record_form;
    tsMain = AddPage(PageControl, "tsMain", QStringLiteral("Главная"));
    tsCathedras = AddPage(PageControl, "tsCathedras", QStringLiteral("Кафедры"));
    tsCourses = AddPage(PageControl, "tsCourses", QStringLiteral("Дисциплины РПД"));
    tsExams = AddPage(PageControl, "tsExams", QStringLiteral("Вступительные экзамены"));
    tsUMK = AddPage(PageControl, "tsUMK", QStringLiteral("Учебно-методический комплекс"));

    // Set up here because the profile lookup below needs its source, but opened only in FormShow,
    // after it has been given the connection.
    m_profiles = std::make_unique<TqdmQuery>();
    m_profiles->ReadOnly = true;
    m_profiles->SetSQL(QStringLiteral("SELECT pid, name FROM education_profiles ORDER BY nr, name"));
    m_profilesSource = new TDataSource(this);
    m_profilesSource->SetDataSet(m_profiles.get());

    auto *g = new QGridLayout(tsMain);
    int row = 0;
    edtName = DBText(tsMain, DataSource, "edtName", "name", 250);
    AddRow(g, row, tsMain, QStringLiteral("Название"), edtName);
    edtShortName = DBText(tsMain, DataSource, "edtShortName", "shortname", 100);
    AddRow(g, row, tsMain, QStringLiteral("Короткое название"), edtShortName);
    edtCode = DBText(tsMain, DataSource, "edtCode", "code", 15);
    AddRow(g, row, tsMain, QStringLiteral("Код (шифр) "), edtCode);
    edtComment = DBMemo(tsMain, DataSource, "edtComment", "comment");
    AddRow(g, row, tsMain, QStringLiteral("Описание"), edtComment);
    edtSort = DBText(tsMain, DataSource, "edtSort", "sort_order", 3);
    // Digits and backspace only.
    edtSort->setOnKeyPress([](QObject *, QChar &Key) {
        // Clearing Key swallows the keystroke: "7" passes, while a letter or a minus sign is
        // dropped.
        if (!(Key >= u'0' && Key <= u'9') && Key != QChar(8))
            Key = QChar();
    });
    AddRow(g, row, tsMain, QStringLiteral("Сортировка"), edtSort);
    cbProfile = DBLookup(tsMain, DataSource, "cbProfile", "education_profile", m_profilesSource, QStringLiteral("pid"),
                         QStringLiteral("name"));
    AddRow(g, row, tsMain, QStringLiteral("Профиль подготовки"), cbProfile);
    edtReportName = DBText(tsMain, DataSource, "edtReportName", "reportname", 250);
    AddRow(g, row, tsMain, QStringLiteral("Название для\nотчётности"), edtReportName);
    cbStatus = workPlanCombo(tsMain, "cbStatus");
    // The order is part of the data: the index is stored as the status, 0 for the first entry and
    // 1 for the archive, and ValidateData and LoadData rely on it.
    cbStatus->addItems({QStringLiteral("Действует"), QStringLiteral("Архив")});
    AddRow(g, row, tsMain, QStringLiteral("Статус "), cbStatus);
    InEntranceExamUse = new TcxDBCheckBox(tsMain);
    InEntranceExamUse->setObjectName(QStringLiteral("InEntranceExamUse"));
    InEntranceExamUse->setText(QStringLiteral("Использовать для вступительных экзаменов"));
    InEntranceExamUse->SetDataSource(DataSource);
    InEntranceExamUse->SetDataField(QStringLiteral("InEntranceExamUse"));
    // The field holds these texts, and NewData writes the same "0" for a new record.
    InEntranceExamUse->SetValueChecked(QStringLiteral("1"));
    InEntranceExamUse->SetValueUnchecked(QStringLiteral("0"));
    g->addWidget(InEntranceExamUse, row++, 1);
    g->setRowStretch(row, 1);

    auto *vc = new QVBoxLayout(tsCathedras);
    cathedraGrid = new TVirtualStringTree(tsCathedras);
    cathedraGrid->setObjectName(QStringLiteral("cathedraGrid"));
    cathedraGrid->setHeaderHidden(true);
    cathedraGrid->setColumnCount(1);
    vc->addWidget(cathedraGrid);
    cathedraGrid->OnInitNode = [](TVirtualStringTree *Tree, PVirtualNode Node) { Tree->SetCheckType(Node, TCheckType::ctCheckBox); };
    cathedraGrid->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex, QString &Text) {
        if (auto *line = TVirtualStringTree::GetNodeData<TCathedraLine>(Node))
            Text = line->Name;
    };
    // Copies the tick into the node's record, which is all SaveCathedras looks at, and flags the
    // list so that the save does not skip it.
    cathedraGrid->OnChecked = [this](TVirtualStringTree *Tree, PVirtualNode Node) {
        if (auto *line = TVirtualStringTree::GetNodeData<TCathedraLine>(Node))
            line->Used = Tree->Checked(Node);
        CathedrasChanged = true;
    };
    cathedraGrid->OnBeforeCellPaint = nullptr;

    auto *vd = new QVBoxLayout(tsCourses);
    lvCourses = new QTreeWidget(tsCourses);
    lvCourses->setObjectName(QStringLiteral("lvCourses"));
    lvCourses->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Дисциплина")});
    lvCourses->setRootIsDecorated(false);
    lvCourses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vd->addWidget(lvCourses);
    auto *hd = new QHBoxLayout;
    AddCrsButton = workPlanButton(tsCourses, "AddCrsButton", QStringLiteral("Добавить"));
    DelCrsButton = workPlanButton(tsCourses, "DelCrsButton", QStringLiteral("Удалить"));
    hd->addWidget(AddCrsButton);
    hd->addWidget(DelCrsButton);
    hd->addStretch(1);
    vd->addLayout(hd);

    auto *ve = new QVBoxLayout(tsExams);
    auto *ge = new QGridLayout;
    int er = 0;
    cbExamYear = workPlanCombo(tsExams, "cbExamYear");
    AddRow(ge, er, tsExams, QStringLiteral("Год набора"), cbExamYear);
    cbExamLevel = workPlanCombo(tsExams, "cbExamLevel");
    AddRow(ge, er, tsExams, QStringLiteral("Уровень образов. программы"), cbExamLevel);
    cbExamDirection = workPlanCombo(tsExams, "cbExamDirection");
    AddRow(ge, er, tsExams, QStringLiteral("Специальность\n(направление подготовки)"), cbExamDirection);
    cbExamMilitary = workPlanCombo(tsExams, "cbExamMilitary");
    AddRow(ge, er, tsExams, QStringLiteral("Военная специальность"), cbExamMilitary);
    ve->addLayout(ge);
    auto *he = new QHBoxLayout;
    btnAddExam = workPlanButton(tsExams, "btnAddExam", QStringLiteral("Добавить"));
    btnRemoveExam = workPlanButton(tsExams, "btnRemoveExam", QStringLiteral("Удалить"));
    he->addWidget(btnAddExam);
    he->addWidget(btnRemoveExam);
    he->addStretch(1);
    ve->addLayout(he);
    gdExams = new TcxTreeList(tsExams);
    gdExams->setObjectName(QStringLiteral("gdExams"));
    // Two visible columns show names; the three hidden ones below carry the keys that SaveExams
    // writes.
    xp::addTreeListColumn(gdExams, "ExamYearColumn", QStringLiteral("Год набора"), "String", 200);
    xp::addTreeListColumn(gdExams, "ExamMilitaryColumn", QStringLiteral("Воен. спец."), "String", 300);
    xp::addTreeListColumn(gdExams, "ExamIDColumn", QString(), "Integer", 40, false);
    xp::addTreeListColumn(gdExams, "ExamYearIDColumn", QString(), "Integer", 40, false);
    xp::addTreeListColumn(gdExams, "ExamMilitaryIDColumn", QString(), "Integer", 40, false);
    gdExams->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    // Set before loaded() is called, as gdExamsLoaded fills the column pointers that LoadExams and
    // btnAddExamClick use.
    gdExams->setOnLoaded([this](QObject *) { gdExamsLoaded(); });
    gdExams->loaded();
    ve->addWidget(gdExams, 1);

    auto *vu = new QVBoxLayout(tsUMK);
    Resources = new TxpDisciplineResourcesFrame(tsUMK);
    Resources->setObjectName(QStringLiteral("Resources"));
    vu->addWidget(Resources);

    // Turns a member function into a slot that runs under Guard with the handler's name. The name
    // is captured as a pointer, so only string literals, which live as long as the program, may be
    // passed. The slot takes no arguments, and Qt drops those the signals send.
    auto guard = [this](const char *Name, void (TxpWorkPlanEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    connect(AddCrsButton, &QAbstractButton::clicked, this, guard("AddCrsButtonClick", &TxpWorkPlanEditForm::AddCrsButtonClick));
    connect(DelCrsButton, &QAbstractButton::clicked, this, guard("DelCrsButtonClick", &TxpWorkPlanEditForm::DelCrsButtonClick));
    connect(btnAddExam, &QAbstractButton::clicked, this, guard("btnAddExamClick", &TxpWorkPlanEditForm::btnAddExamClick));
    connect(btnRemoveExam, &QAbstractButton::clicked, this, guard("btnRemoveExamClick", &TxpWorkPlanEditForm::btnRemoveExamClick));
    // toggled also fires when code or the bound field changes the box, so the exams tab follows
    // the loaded value. The combo boxes below use activated, which fires only on a choice by the
    // user.
    connect(InEntranceExamUse, &QCheckBox::toggled, this,
            guard("InEntranceExamUseEditPropertiesChange", &TxpWorkPlanEditForm::InEntranceExamUseEditPropertiesChange));
    connect(cbExamLevel, &QComboBox::activated, this,
            guard("EntranceExamPreparationStructureEditPropertiesChange",
                  &TxpWorkPlanEditForm::EntranceExamPreparationStructureEditPropertiesChange));
    connect(cbExamDirection, &QComboBox::activated, this,
            guard("EntranceExamTrainingDirectionEditPropertiesChange",
                  &TxpWorkPlanEditForm::EntranceExamTrainingDirectionEditPropertiesChange));
    FinishCreate();
}

TxpWorkPlanEditForm::~TxpWorkPlanEditForm() = default;

// Gives 0 for a record that is not stored yet. The save steps call it after the inherited save and
// not before, so they do not work with a key read too early.
qint32 TxpWorkPlanEditForm::RecordId() const
{
    return IsNewRecord() ? 0 : qint32(xp::varToInt64(ID));
}

void TxpWorkPlanEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    PageControl->setCurrentWidget(tsMain);
}

// The profiles are opened once and stay open when the form is shown again. The resources tab is
// hidden for a new record, which has no key to attach resources to.
void TxpWorkPlanEditForm::FormShow()
{
    TxpEditForm::FormShow();
    m_profiles->SetConnection(dataModule().qdmConnection());
    if (!m_profiles->Active())
        m_profiles->Open();
    PageControl->setTabVisible(PageControl->indexOf(tsUMK), !IsNewRecord());
}

void TxpWorkPlanEditForm::resizeEvent(QResizeEvent *Event)
{
    TxpEditForm::resizeEvent(Event);
    // A resize can arrive while the constructor is still running, before the frame is created.
    if (Resources)
        Resources->ArrangeButtons();
}

void TxpWorkPlanEditForm::gdExamsLoaded()
{
    ExamYearColumn = gdExams->ColumnByName(QStringLiteral("ExamYearColumn"));
    ExamMilitaryColumn = gdExams->ColumnByName(QStringLiteral("ExamMilitaryColumn"));
    ExamIDColumn = gdExams->ColumnByName(QStringLiteral("ExamIDColumn"));
    ExamYearIDColumn = gdExams->ColumnByName(QStringLiteral("ExamYearIDColumn"));
    ExamMilitaryIDColumn = gdExams->ColumnByName(QStringLiteral("ExamMilitaryIDColumn"));
}

// Prepares the four choice lists and empties the exam grid, so LoadExams has to run after it,
// never before.
void TxpWorkPlanEditForm::FillExamFilters()
{
    gdExams->Clear();
    ExamsChanged = false;
    TxpDataModule &dm = dataModule();
    // Each query gives the key first and the text to show second. The lists start unfiltered;
    // choosing a level or a direction narrows those that follow.
    const std::pair<TcxComboBox *, const char *> lists[] = {
        {cbExamYear, "select y.syid, y.name from studyyears y   left outer join school_year sy ON sy.xp_key = y.school_year "
                     "order by sy.begdate"},
        {cbExamLevel, "select ps_id, name from preparation_structure order by name"},
        {cbExamDirection, "select training_direct_id, concat(training_index, ' ', training_direct) as title from "
                          "training_directions order by training_index, training_direct"},
        {cbExamMilitary, "select mpid, concat(shortname, ' ', name) as title from MilitaryProfession order by shortname, name"}};
    for (const auto &[combo, sql] : lists) {
        dm.FillComboFromSQL(combo, QString::fromUtf8(sql), false, false);
        // Nothing is preselected, so an exam cannot be added before a year and a specialty have
        // been chosen.
        combo->setCurrentIndex(-1);
    }
}

// Narrows the directions to those taught at the chosen level. The join repeats a direction for
// each matching edu_direction row, and the grouping brings it back to one entry.
void TxpWorkPlanEditForm::EntranceExamPreparationStructureEditPropertiesChange()
{
    dataModule().FillComboFromSQL(
        cbExamDirection,
        xp::format(QStringLiteral("select td.training_direct_id, concat(td.training_index, ' ', td.training_direct) as title "
                                  "from training_directions td join edu_direction ed on ed.training_direct_id = "
                                  "td.training_direct_id where ed.program_level = %d group by td.training_direct_id, "
                                  "td.training_index, td.training_direct order by td.training_index, td.training_direct"),
                   {qint32(GetSelectedKey(cbExamLevel, 0))}),
        false, false);
    if (cbExamDirection->count() > 0) {
        cbExamDirection->setCurrentIndex(0);
        // Selecting an entry from code does not fire activated, so the next list in the chain has
        // to be refreshed by a direct call.
        EntranceExamTrainingDirectionEditPropertiesChange();
    }
}

// Offers the military specialties of the chosen direction and selects the first. Without a
// selected direction the key falls back to 0.
void TxpWorkPlanEditForm::EntranceExamTrainingDirectionEditPropertiesChange()
{
    dataModule().FillComboFromSQL(
        cbExamMilitary,
        xp::format(QStringLiteral("select mp.mpid, mp.shortname from militaryprofession mp join edu_direction ed on "
                                  "ed.edu_direct_id = mp.edu_direct_id where ed.training_direct_id = %d order by mp.shortname"),
                   {qint32(GetSelectedKey(cbExamDirection, 0))}),
        false, false);
    if (cbExamMilitary->count() > 0)
        cbExamMilitary->setCurrentIndex(0);
}

// Shows the stored exams with the latest intake first. The left joins keep an exam in the list
// even if its year or specialty no longer exists; its name is then empty.
void TxpWorkPlanEditForm::LoadExams()
{
    ExamsChanged = false;
    gdExams->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT e.id, e.study_year, e.mil_prof, y.name AS \"Год набора\", mp.shortname AS \"Воен. спец.\" \r\n"
                       "FROM l_metacourse_exam e LEFT JOIN studyyears y ON y.syid = e.study_year \r\n"
                       "LEFT JOIN school_year s ON s.xp_key = y.school_year \r\n"
                       "LEFT JOIN militaryprofession mp ON mp.mpid = e.mil_prof \r\n"
                       "WHERE e.meta_course = %d ORDER BY s.begdate DESC, mp.shortname"),
        {RecordId()}));
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = gdExams->Add();
        n->setValue(ExamYearColumn->ItemIndex(), q->FieldByName(QStringLiteral("Год набора"))->AsString());
        n->setValue(ExamMilitaryColumn->ItemIndex(), q->FieldByName(QStringLiteral("Воен. спец."))->AsString());
        // A positive id marks a row that is already stored. SaveExams keeps such rows and inserts
        // the others.
        n->setValue(ExamIDColumn->ItemIndex(), q->FieldByName(QStringLiteral("id"))->AsInteger());
        n->setValue(ExamYearIDColumn->ItemIndex(), q->FieldByName(QStringLiteral("study_year"))->AsInteger());
        n->setValue(ExamMilitaryIDColumn->ItemIndex(), q->FieldByName(QStringLiteral("mil_prof"))->AsInteger());
    }
}

// Lists the active cathedras and also any inactive one still linked to this record, so that an old
// link can be seen and removed. Linked ones come first.
void TxpWorkPlanEditForm::LoadCathedras()
{
    cathedraGrid->Clear();
    CathedrasChanged = false;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT c.idcathedra as ID, c.cathedra as Name, l.id as LID,  c.state as State,  case when l.id is not "
                       "null then true else false end as Used FROM cathedras c  LEFT JOIN l_mcourse_cathedra l ON "
                       "l.idcathedra = c.idcathedra AND l.meta_course = %d WHERE c.state = 'Действующая' OR l.id IS NOT NULL "
                       "ORDER BY Used DESC, c.cathedra"),
        {RecordId()}));
    for (; !q->Eof(); q->Next()) {
        PVirtualNode node = cathedraGrid->AddChild(nullptr);
        auto *line = TVirtualStringTree::GetNodeData<TCathedraLine>(node);
        line->Id = q->FieldByName(QStringLiteral("id"))->AsInteger();
        line->Name = q->FieldByName(QStringLiteral("name"))->AsString();
        TField *lid = q->FieldByName(QStringLiteral("lid"));
        // The key of the link row, or null when there is none. SaveCathedras compares it with the
        // tick to choose between insert, delete and nothing.
        line->LinkId = lid->IsNull() ? QVariant() : QVariant(lid->AsInteger());
        line->Used = q->FieldByName(QStringLiteral("used"))->AsBoolean();
        line->Active = q->FieldByName(QStringLiteral("state"))->AsString() == QStringLiteral("Действующая");
        cathedraGrid->SetCheckState(node, line->Used ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
        // Only a linked cathedra can get here while inactive, as the query leaves out the other
        // inactive ones.
        if (!line->Active)
            node->setForeground(0, QColor(Qt::gray));
    }
}

// Lists the courses attached to this record, sorted by the second selected column, course_index.
void TxpWorkPlanEditForm::LoadDisciplines()
{
    lvCourses->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT crs.cid, crs.course_index, crs.title, crs.meta_course FROM courses crs WHERE "
                                  "crs.meta_course=%d ORDER BY 2"),
                   {RecordId()}));
    for (; !q->Eof(); q->Next()) {
        auto *item = new QTreeWidgetItem(lvCourses, {q->FieldByName(QStringLiteral("course_index"))->AsString(),
                                                     q->FieldByName(QStringLiteral("title"))->AsString()});
        item->setData(0, kWorkPlanCidRole, q->FieldByName(QStringLiteral("cid"))->AsInteger());
        // Holds the record's own key here, because the query filters on it; a stored record's key
        // is not 0, so these items are not taken for added ones.
        item->setData(0, kWorkPlanLoadedRole, q->FieldByName(QStringLiteral("meta_course"))->AsString());
    }
}

// Prepares an empty record. The cathedras are read with key 0, so for a record not yet stored the
// list serves as a plain choice of active ones.
void TxpWorkPlanEditForm::NewData()
{
    FillExamFilters();
    InEntranceExamUse->setChecked(false);
    LoadCathedras();
    cbStatus->setCurrentIndex(0);
    TxpEditForm::NewData();
    // Written after the inherited NewData, when the new record is there to take the value. The
    // handler below then hides the exams tab to match.
    Table->FieldByName(QStringLiteral("InEntranceExamUse"))->SetAsString(QStringLiteral("0"));
    InEntranceExamUseEditPropertiesChange();
}

// The inherited load comes first, since the steps after it read the table and the record's key.
// FillExamFilters must precede LoadExams because it clears the same grid.
void TxpWorkPlanEditForm::LoadData()
{
    TxpEditForm::LoadData();
    FillExamFilters();
    LoadExams();
    LoadCathedras();
    LoadDisciplines();
    TField *status = Table->FieldByName(QStringLiteral("status"));
    // Only a stored 1 selects the archive; null or any other value shows the record as active.
    cbStatus->setCurrentIndex(!status->IsNull() && status->AsInteger() == 1 ? 1 : 0);
    InEntranceExamUseEditPropertiesChange();
    // Cleared a second time because the handler above sets the flag whenever it runs. Without
    // this, merely opening a record would make the next save rewrite its exams.
    ExamsChanged = false;
    Resources->SetContext(RecordId(), 0, RecordId(), Table->ReadOnly);
    Resources->LoadResources();
}

// Shows the exams tab only while the box is ticked. The grid keeps its rows when the tab is
// hidden, so ticking the box again before saving brings them back.
void TxpWorkPlanEditForm::InEntranceExamUseEditPropertiesChange()
{
    const bool on = InEntranceExamUse->isChecked();
    PageControl->setTabEnabled(PageControl->indexOf(tsExams), on);
    PageControl->setTabVisible(PageControl->indexOf(tsExams), on);
    // Changing the box alone has to count as a change: after unticking, SaveExams must run to
    // delete the stored rows.
    ExamsChanged = true;
}

// Adds a row to the grid only; nothing is written until the save. The level and direction lists
// merely narrow the choice and are not stored with the exam.
void TxpWorkPlanEditForm::btnAddExamClick()
{
    if (cbExamYear->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Выберите год набора"));
        cbExamYear->setFocus();
        return;
    }
    if (cbExamMilitary->currentIndex() < 0) {
        ShowWarning(QStringLiteral("Выберите военную специальность"));
        cbExamMilitary->setFocus();
        return;
    }
    TcxTreeListNode *n = gdExams->Add();
    n->setValue(ExamYearColumn->ItemIndex(), cbExamYear->currentText());
    n->setValue(ExamMilitaryColumn->ItemIndex(), cbExamMilitary->currentText());
    // No id yet, which is how SaveExams knows that the row has to be inserted.
    n->setValue(ExamIDColumn->ItemIndex(), QVariant());
    n->setValue(ExamYearIDColumn->ItemIndex(), qint32(GetSelectedKey(cbExamYear, 0)));
    n->setValue(ExamMilitaryIDColumn->ItemIndex(), qint32(GetSelectedKey(cbExamMilitary, 0)));
    ExamsChanged = true;
}

// Takes the row out of the grid only. At the save its id is no longer among the kept ones, and
// that is what deletes it from the table.
void TxpWorkPlanEditForm::btnRemoveExamClick()
{
    if (TcxTreeListNode *n = gdExams->GetFocusedNode()) {
        n->Delete();
        ExamsChanged = true;
    }
}

// Lets the user pick courses that belong to no record yet and adds them to the list; the link
// itself is written by SaveDisciplines. A course just removed from the list is not offered again
// before the save, because the database still shows it as attached.
void TxpWorkPlanEditForm::AddCrsButtonClick()
{
    const qint64 profile = xp::varIsEmptyOrNull(cbProfile->GetEditValue()) ? 0 : xp::varToInt64(cbProfile->GetEditValue());
    // The leading 0 keeps NOT IN valid when the list is empty. With courses 12 and 15 listed, the
    // text becomes 0,12,15.
    QStringList excluded{QStringLiteral("0")};
    for (int i = 0; i < lvCourses->topLevelItemCount(); ++i)
        excluded << QString::number(lvCourses->topLevelItem(i)->data(0, kWorkPlanCidRole).toInt());
    // Profile 0 switches the profile condition off. With profile 5, the courses of profile 5 and
    // those without a profile are offered.
    const QString sql = xp::format(
        QStringLiteral("SELECT c.cid, c.course_index AS \"Код\", c.title AS \"Название\" FROM courses c \r\n"
                       "WHERE coalesce(c.meta_course, 0) = 0 AND c.cid NOT IN (%0:s) \r\n"
                       "  AND (%1:d = 0 OR coalesce(c.\"EducationProfile\", 0) IN (0, %1:d)) \r\n"
                       "ORDER BY c.course_index"),
        {excluded.join(u','), profile});
    QString chosen;
    // A cancelled picker or an empty choice leaves the list as it was.
    if (!SelectValues(sql, QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Дисциплины РПД"), false, true, 0, QString(), QString(), QString(), false, false)
        || chosen.trimmed().isEmpty())
        return;
    // The picker's keys go into the statement only as the integers they are.
    QStringList keys;
    // Parts that are not positive integers are dropped: from "12,x,-3,15" only 12 and 15 remain.
    for (const QString &part : xp::splitDelimited(chosen, QLatin1Char(','), QChar(), true)) {
        bool ok = false;
        const qint32 cid = part.trimmed().toInt(&ok);
        if (ok && cid > 0)
            keys << QString::number(cid);
    }
    if (keys.isEmpty())
        return;
    // The picker returns keys alone, so the code and title for the list are read here.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT cid, course_index, title FROM courses WHERE cid IN (%0:s) ORDER BY course_index"),
        {keys.join(QLatin1Char(','))}));
    for (; !q->Eof(); q->Next()) {
        auto *item = new QTreeWidgetItem(lvCourses, {q->FieldByName(QStringLiteral("course_index"))->AsString(),
                                                     q->FieldByName(QStringLiteral("title"))->AsString()});
        item->setData(0, kWorkPlanCidRole, q->FieldByName(QStringLiteral("cid"))->AsInteger());
        // Marks the item as added since loading, so that SaveDisciplines attaches it.
        item->setData(0, kWorkPlanLoadedRole, QStringLiteral("0"));
    }
}

void TxpWorkPlanEditForm::DelCrsButtonClick()
{
    // Deleting the item also takes it out of the tree, and with no current item this does nothing.
    // The course is detached at the save, when its key is no longer in the list.
    delete lvCourses->currentItem();
}

// Runs the inherited checks first, then requires a name, then guards the move to the archive. A
// false result comes with a message or a list telling the user why.
bool TxpWorkPlanEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtName->text().trimmed().isEmpty()) {
        // The page is switched first, because a field on a hidden page cannot take the focus.
        PageControl->setCurrentWidget(tsMain);
        edtName->setFocus();
        ShowWarning(QStringLiteral("Укажите название."));
        return false;
    }
    // A record may be archived only when none of its attached courses has a status other than 2.
    // The query reads the stored links, so changes made in the list but not saved yet do not
    // count.
    if (cbStatus->currentIndex() == 1) {
        const QString sql = xp::format(QStringLiteral("SELECT crs.cid, 'Дисциплины РПД' as \"Тип записи\", crs.title as "
                                                      "\"Наименование\" FROM meta_course m JOIN courses crs on crs.meta_course "
                                                      "= m.id WHERE (m.id = %0:d) AND (crs.status <> 2)"),
                                       {RecordId()});
        QVariant any;
        // Counts over the same query that is shown below, so the test and the list cannot
        // disagree. With two such courses the count is 2 and the save is refused.
        dataModule().GetValueFromSQL(any, QStringLiteral("select count(*) from (") + sql + QStringLiteral(") t"));
        if (VarToIntDef(any, 0) > 0) {
            QString ignored;
            // The picker serves only to display the courses in the way; what is chosen in it is
            // ignored.
            SelectValuesEx(sql, QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), ignored, QString(),
                           QStringLiteral("Невозможно перевести дисциплину в архив, т.к. имеются действующие дисциплины РПД"),
                           false, false, 0, QString(), QString(), QString(), false, false);
            return false;
        }
    }
    return true;
}

// An empty report name takes the name, read from the edit box. This happens before the inherited
// handler, so the value is in the record by the time that handler goes on to its own work.
void TxpWorkPlanEditForm::SaveButtonClick()
{
    if (edtReportName->text().trimmed().isEmpty() && !Table->ReadOnly) {
        // A field can be assigned only while the table is in an edit or insert state, and a table
        // already in one of them must not be switched again.
        if (Table->State() == dsBrowse)
            Table->Edit();
        Table->FieldByName(QStringLiteral("reportname"))->SetAsString(edtName->text());
    }
    TxpEditForm::SaveButtonClick();
}

void TxpWorkPlanEditForm::SaveData()
{
    if (Table->State() == dsBrowse)
        Table->Edit();
    // The status box is not bound to the table, so its index is copied by hand; LoadData does the
    // reverse.
    Table->FieldByName(QStringLiteral("status"))->SetAsInteger(cbStatus->currentIndex());
    TField *report = Table->FieldByName(QStringLiteral("reportname"));
    // Covers a new record that reaches this point without passing through SaveButtonClick. It
    // takes the name from the field and not from the edit box.
    if (IsNewRecord() && report->AsString().trimmed().isEmpty())
        report->SetAsString(Table->FieldByName(QStringLiteral("name"))->AsString());
    Accepted = true;
    // The plan, its exams, cathedras and disciplines stand or fall together;
    // the exams count as changed until all of it is stored.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The record goes first, as the three steps after it store its key in their rows.
        // Cathedras come before disciplines because SaveDisciplines adds only the cathedra links
        // that are still absent.
        TxpEditForm::SaveData();
        SaveExams();
        SaveCathedras();
        SaveDisciplines();
    });
    ExamsChanged = false;
}

// Brings the stored exams in line with the grid. With stored rows 7 and 9 and one new row in the
// grid, everything of this record except 7 and 9 is deleted and one row is inserted.
void TxpWorkPlanEditForm::SaveExams()
{
    if (!ExamsChanged)
        return;
    TxpDataModule &dm = dataModule();
    const qint32 id = RecordId();
    if (InEntranceExamUse->isChecked()) {
        // The 0 keeps NOT IN valid when no stored row is left; the delete then clears all exams of
        // the record.
        QStringList kept{QStringLiteral("0")}, rows;
        for (TcxTreeListNode *n = gdExams->GetFirstNode(); n; n = n->GetNextSibling()) {
            const QVariant key = n->getValue(ExamIDColumn->ItemIndex());
            if (!xp::varIsEmptyOrNull(key) && key.toInt() > 0)
                kept << QString::number(key.toInt());
            else
                rows << xp::format(QStringLiteral("(%d,%d,%d),"), {id, n->getValue(ExamYearIDColumn->ItemIndex()).toInt(),
                                                                   n->getValue(ExamMilitaryIDColumn->ItemIndex()).toInt()});
        }
        // Must run before the insert: the new rows have ids that are not in the kept list, so a
        // later delete would remove them at once.
        dm.ExecuteSQL(QStringLiteral("DELETE FROM l_metacourse_exam WHERE meta_course = ") + QString::number(id)
                      + QStringLiteral(" AND id NOT IN(") + kept.join(u',') + QStringLiteral(")"));
        if (!rows.isEmpty()) {
            QString values = rows.join(QString());
            // Each group ends with a comma, so the last one has to go: "(5,1,2),(5,3,4)," becomes
            // a valid VALUES list.
            values.chop(1);
            dm.ExecuteSQL(QStringLiteral("INSERT INTO l_metacourse_exam(meta_course, study_year, mil_prof) VALUES ") + values);
        }
    } else {
        // With the box unticked the record keeps no exams, whatever the hidden grid still holds.
        dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM l_metacourse_exam WHERE meta_course = %d "), {id}));
    }
}

// Compares each tick with the link found at loading. Ticked without a link inserts, unticked with
// a link deletes, and the two matching cases write nothing.
void TxpWorkPlanEditForm::SaveCathedras()
{
    if (!CathedrasChanged)
        return;
    TxpDataModule &dm = dataModule();
    for (PVirtualNode n = cathedraGrid->GetFirst(); n; n = cathedraGrid->GetNext(n)) {
        auto *line = TVirtualStringTree::GetNodeData<TCathedraLine>(n);
        if (!line)
            continue;
        if (line->Used && xp::varIsEmptyOrNull(line->LinkId))
            dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO l_mcourse_cathedra (meta_course,idcathedra) VALUES (%d,%d);"),
                                     {RecordId(), line->Id}));
        else if (!line->Used && !xp::varIsEmptyOrNull(line->LinkId))
            dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM l_mcourse_cathedra WHERE id = %d;"), {line->LinkId.toInt()}));
    }
}

// Attaches the courses added to the list, gives the record their cathedras, and detaches those
// taken out of it. It has no change flag and runs at every save.
void TxpWorkPlanEditForm::SaveDisciplines()
{
    TxpDataModule &dm = dataModule();
    const qint32 id = RecordId();
    // Both lists start with 0 so that the IN and NOT IN conditions are never empty.
    QStringList added{QStringLiteral("0")}, all{QStringLiteral("0")};
    for (int i = 0; i < lvCourses->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvCourses->topLevelItem(i);
        const QString cid = QString::number(item->data(0, kWorkPlanCidRole).toInt());
        all << cid;
        if (item->data(0, kWorkPlanLoadedRole).toString() == QLatin1String("0"))
            added << cid;
    }
    // More than one entry means that something was added besides the leading 0.
    if (added.size() > 1) {
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE courses SET meta_course = %d WHERE cid in (%s) "), {id, added.join(u',')}));
        // Links the cathedras of the added courses. The grouping gives one row for a cathedra
        // shared by several courses, and NOT EXISTS skips links already there, including those
        // SaveCathedras has just written. A cathedra left unticked is therefore still linked if an
        // added course belongs to it.
        dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO l_mcourse_cathedra (meta_course,idcathedra) SELECT %0:d as "
                                                "meta_course, cathedraid FROM course2cathedra c2c WHERE cid IN (%1:s)  AND NOT "
                                                "EXISTS(SELECT 1 FROM l_mcourse_cathedra l   WHERE l.meta_course=%0:d AND "
                                                "l.idcathedra=c2c.cathedraid ) GROUP BY cathedraid "),
                                 {id, added.join(u',')}));
    }
    // Detaches whatever still points to this record but is no longer listed. The added courses are
    // in the list of all keys, so they stay; an empty list detaches every course of the record.
    dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE courses SET meta_course = 0 WHERE cid not in (%s) and meta_course = %d"),
                             {all.join(u','), id}));
}
