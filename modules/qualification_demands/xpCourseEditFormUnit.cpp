/*
 * Builds and drives the edit window for one row of the courses table: a main page with editors, a
 * grid linking the course to cathedras, and a resources page. Most editors are bound to the table
 * through DataSource, while the discipline, its groups, the status, the preparation days and the
 * cathedra links are held in plain widgets that NewData or LoadData fill and SaveData writes back.
 * CathedrasChangeMark carries the state of the grid from the edit handlers to the save: 0 for
 * untouched, 1 for rows changed by hand, 2 for a newly chosen discipline. ValidateData holds the
 * checks that keep an incomplete record, or one still in use, from being saved or archived.
 */
#include "xpCourseEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "Field.h"
#include "ModuleSql.h"
#include "TableEventsCatalogue.h"
#include "VarUtils.h"
#include "curricula/xpDisciplineResourcesFrameUnit.h"
#include "cxCheckComboBox.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "virtualtreeeditorsunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "Clock.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These two texts are what the grid shows and what its combo editor offers. GridCathedrasNewText
// compares the edited text with the first one, so the display, the editor and the comparison have
// to go on sharing the same constants.
const char *const kCourseMainCathedra = "Основная";
const char *const kCourseOtherCathedra = "Дополнительная";
// This one is compared with cathedras.state, both in SQL and on loaded rows, so it must equal the
// text stored in the database and can't be reworded as a mere caption.
const char *const kCathedraActive = "Действующая";

TCourseCathedraNode *cathedraOf(PVirtualNode Node)
{
    return TVirtualStringTree::GetNodeData<TCourseCathedraNode>(Node);
}

} // namespace

// The widgets are built before FinishCreate because FormCreate, FormShow, NewData and LoadData use
// them without testing for null.
TxpCourseEditForm::TxpCourseEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpCourseEditForm::~TxpCourseEditForm() = default;

void TxpCourseEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpCourseEditForm"));
    setWindowTitle(QStringLiteral("Дисциплина РПД"));
    Table->SetTableName(QStringLiteral("courses"));
    Table->KeyField = QStringLiteral("cid");

    // The queries belong to the form through unique_ptr, the data sources through their Qt parent.
    // Connections and SQL are set later, in FormCreate and openModules.
    m_profiles = std::make_unique<TqdmQuery>();
    m_profiles->ReadOnly = true;
    m_profilesSource = new TDataSource(this);
    m_profilesSource->SetDataSet(m_profiles.get());
    m_modules = std::make_unique<TqdmQuery>();
    m_modules->ReadOnly = true;
    m_modulesSource = new TDataSource(this);
    m_modulesSource->SetDataSet(m_modules.get());

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl);
    auto page = [this](const char *Name, const QString &Caption) {
        auto *w = new QWidget(PageControl);
        w->setObjectName(QString::fromLatin1(Name));
        PageControl->addTab(w, Caption);
        return w;
    };
    tsMain = page("tsMain", QStringLiteral("Главная"));
    tsCathedras = page("tsCathedras", QStringLiteral("Кафедры"));
    tsResources = page("tsResources", QStringLiteral("Учебно-методический комплекс"));

    auto *grid = new QGridLayout(tsMain);
    int row = 0;
    // Puts a caption and its editor on the next grid row. The row counter is captured by
    // reference, so the order of the calls is the order on screen, and code that fills a row
    // without this helper has to advance the counter itself.
    auto add = [&](const QString &Caption, QWidget *Editor) {
        auto *label = new QLabel(Caption, tsMain);
        label->setBuddy(Editor);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(Editor, row++, 1);
    };
    auto text = [this](const char *Name, const char *Field, int MaxLength) {
        auto *e = new TcxDBTextEdit(tsMain);
        e->setObjectName(QString::fromLatin1(Name));
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        e->SetMaxLength(MaxLength);
        return e;
    };
    // The list column is fixed to "name", so each query behind such a lookup must return a column
    // of that name next to its key.
    auto lookup = [this](const char *Name, const char *Field, TDataSource *Source, const char *Key) {
        auto *l = new TcxDBLookupComboBox(tsMain);
        l->setObjectName(QString::fromLatin1(Name));
        l->SetDataSource(DataSource);
        l->SetDataField(QString::fromLatin1(Field));
        l->SetLookupSource(Source);
        l->setKeyField(QString::fromLatin1(Key));
        l->setListField(QStringLiteral("name"));
        return l;
    };
    // The parent gbDays is read when the lambda is called, not when it is defined. The group box
    // therefore has to be created before the first call below.
    auto daysCombo = [this](const char *Name) {
        auto *c = new TcxComboBox(gbDays);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        return c;
    };

    edtTitle = text("edtTitle", "title", 255);
    add(QStringLiteral("Название"), edtTitle);
    cbAlias = new TcxDBCombobox(tsMain);
    cbAlias->setObjectName(QStringLiteral("cbAlias"));
    cbAlias->setEditable(true);
    cbAlias->SetDataSource(DataSource);
    cbAlias->SetDataField(QStringLiteral("alias"));
    cbAlias->Properties()->setMaxLength(100);
    add(QStringLiteral("Короткое название"), cbAlias);
    edtTitleCurriculum = text("edtTitleCurriculum", "title_curriculum", 255);
    add(QStringLiteral("Название в УП"), edtTitleCurriculum);
    edtIndex = text("edtIndex", "course_index", 12);
    add(QStringLiteral("Индекс"), edtIndex);
    mmDescription = new TcxDBMemo(tsMain);
    mmDescription->setObjectName(QStringLiteral("mmDescription"));
    mmDescription->SetDataSource(DataSource);
    mmDescription->SetDataField(QStringLiteral("description"));
    mmDescription->setMaximumHeight(70);
    add(QStringLiteral("Описание"), mmDescription);
    SortEdit = text("SortEdit", "xp_sort", 5);
    SortEdit->installEventFilter(this);
    add(QStringLiteral("Сортировка"), SortEdit);
    lcProfile = lookup("lcProfile", "EducationProfile", m_profilesSource, "pid");
    add(QStringLiteral("Профиль подготовки"), lcProfile);
    lcModule = lookup("lcModule", "c_edcycle", m_modulesSource, "c_edcycle");
    add(QStringLiteral("Участвует в модуле"), lcModule);
    edtMGroup = text("edtMGroup", "m_group", 150);
    add(QStringLiteral("И объединен в\r\nподгруппу"), edtMGroup);
    cbIsService = new TcxDBCheckBox(tsMain);
    cbIsService->setObjectName(QStringLiteral("cbIsService"));
    cbIsService->setText(QStringLiteral("Служебная запись"));
    cbIsService->SetDataSource(DataSource);
    cbIsService->SetDataField(QStringLiteral("isservice"));
    // The check box carries its own text, so it goes straight into the editor column without a
    // label, and the row is advanced here by hand.
    grid->addWidget(cbIsService, row++, 1);
    {
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        cbPredmet = new TqdmButtonEdit(w);
        cbPredmet->setObjectName(QStringLiteral("cbPredmet"));
        cbPredmet->setReadOnly(true);
        DelPredmetButton = new QPushButton(QStringLiteral("Очистить дисциплину"), w);
        DelPredmetButton->setObjectName(QStringLiteral("DelPredmetButton"));
        DelPredmetButton->setAutoDefault(false);
        h->addWidget(cbPredmet, 1);
        h->addWidget(DelPredmetButton);
        add(QStringLiteral("Дисциплина"), w);
    }
    cbDisGroup = new TcxCheckComboBox(tsMain);
    cbDisGroup->setObjectName(QStringLiteral("cbDisGroup"));
    add(QStringLiteral("Группа дисциплин"), cbDisGroup);
    edtBlock = new QLineEdit(tsMain);
    edtBlock->setObjectName(QStringLiteral("edtBlock"));
    edtBlock->setReadOnly(true);
    add(QStringLiteral("Блок/цикл"), edtBlock);
    cbStatus = new TcxComboBox(tsMain);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->setStyle(TComboBoxStyle::csDropDownList);
    // The position of an item is the value stored in the status field: 0 for active, 1 for
    // archive. SaveData writes the index and ValidateData tests for 1, so the items can't be
    // reordered, nor a new one put before them, without changing the meaning of stored data.
    cbStatus->addItems({QStringLiteral("Действует"), QStringLiteral("Архив")});
    cbStatus->loaded();
    add(QStringLiteral("Статус "), cbStatus);
    gbDays = new QGroupBox(QStringLiteral("Дней на подготовку"), tsMain);
    gbDays->setObjectName(QStringLiteral("gbDays"));
    {
        auto *g = new QGridLayout(gbDays);
        cbDaysBeforeExam = daysCombo("cbDaysBeforeExam");
        cbDaysBeforeTest = daysCombo("cbDaysBeforeTest");
        cbScheduleBeforeExam = new QCheckBox(QStringLiteral("особое"), gbDays);
        cbScheduleBeforeExam->setObjectName(QStringLiteral("cbScheduleBeforeExam"));
        cbScheduleBeforeTest = new QCheckBox(QStringLiteral("особое"), gbDays);
        cbScheduleBeforeTest->setObjectName(QStringLiteral("cbScheduleBeforeTest"));
        g->addWidget(new QLabel(QStringLiteral("к экзамену"), gbDays), 0, 0);
        g->addWidget(cbDaysBeforeExam, 0, 1);
        g->addWidget(cbScheduleBeforeExam, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("к зачету"), gbDays), 1, 0);
        g->addWidget(cbDaysBeforeTest, 1, 1);
        g->addWidget(cbScheduleBeforeTest, 1, 2);
    }
    grid->addWidget(gbDays, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // By now the counter points at the first row after the last editor. Giving that empty row the
    // stretch pushes the editors to the top when the window grows.
    grid->setRowStretch(row, 1);

    GridCathedras = new TVirtualStringTree(tsCathedras);
    GridCathedras->setObjectName(QStringLiteral("GridCathedras"));
    GridCathedras->setColumnCount(2);
    GridCathedras->setHeaderLabels({QStringLiteral("Кафедра"), QStringLiteral("Тип")});
    GridCathedras->header()->resizeSection(0, 360);
    GridCathedras->setRootIsDecorated(false);
    (new QVBoxLayout(tsCathedras))->addWidget(GridCathedras);
    // The tree asks for its texts through this callback, so a change to a node's data shows up
    // after a repaint and needs no text to be set.
    GridCathedras->OnGetText = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, QString &T) {
        GridCathedrasGetText(N, C, T);
    };
    GridCathedras->OnChecked = [this](TVirtualStringTree *, PVirtualNode N) {
        Guard(QStringLiteral("GridCathedrasChecked"), [this, N] { GridCathedrasChecked(N); });
    };
    // Leaves the new state and the permission as they came and just has the row redrawn. The data
    // changes later, in OnChecked.
    GridCathedras->OnChecking = [this](TVirtualStringTree *, PVirtualNode N, TCheckState &, bool &) {
        GridCathedras->InvalidateNode(N);
    };
    GridCathedras->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C) {
        Guard(QStringLiteral("GridCathedrasFocusChanged"), [this, N, C] { GridCathedrasFocusChanged(N, C); });
    };
    // Just the type column of a ticked row can be edited, since an unlinked cathedra has no type
    // to choose.
    GridCathedras->OnEditing = [](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, bool &Allowed) {
        const TCourseCathedraNode *d = cathedraOf(N);
        Allowed = C == 1 && d && d->Linked;
    };
    GridCathedras->OnCreateEditor = [](TVirtualStringTree *, PVirtualNode, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        return std::make_shared<TVirtualEditComboLink>(
            QStringList{QString::fromUtf8(kCourseMainCathedra), QString::fromUtf8(kCourseOtherCathedra)}, nullptr);
    };
    GridCathedras->OnNewText = [this](TVirtualStringTree *, PVirtualNode N, TColumnIndex C, const QString &T) {
        Guard(QStringLiteral("GridCathedrasNewText"), [&] { GridCathedrasNewText(N, C, T); });
    };

    Resources = new TxpDisciplineResourcesFrame(tsResources);
    Resources->setObjectName(QStringLiteral("Resources"));
    (new QVBoxLayout(tsResources))->addWidget(Resources);
    // The page stays hidden until LoadData finds a discipline in the record, because the resources
    // are loaded by that discipline's key.
    PageControl->setTabVisible(PageControl->indexOf(tsResources), false);

    cbPredmet->setOnButtonClick([this](QObject *) { cbPredmetButtonClick(); });
    connect(DelPredmetButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DelPredmetButtonClick"), [this] { DelPredmetButtonClick(); }); });
    cbDisGroup->setOnItemChange([this](QObject *, int) { Guard(QStringLiteral("cbDisGroupChange"), [this] { cbDisGroupChange(); }); });
    // QCheckBox emits toggled for setChecked calls from code as well, but not when the state stays
    // the same. That is why LoadData selects the days after setting the box, and why NewData and
    // FormShow also call the Apply methods directly.
    connect(cbScheduleBeforeExam, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cbScheduleBeforeExamChange"), [this] { ApplyExamDaysState(); }); });
    connect(cbScheduleBeforeTest, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cbScheduleBeforeTestChange"), [this] { ApplyTestDaysState(); }); });
    resize(720, 640);
}

// isDigit also accepts digits of other scripts, such as U+0663, so the code point is limited to
// ASCII as well: "7" passes, "a" and U+0663 do not.
bool TxpCourseEditForm::SortEditKeyPress(int Key, const QString &Text)
{
    if (Key == Qt::Key_Backspace)
        return true;
    return !Text.isEmpty() && Text.at(0).isDigit() && Text.at(0).unicode() < 128;
}

// Returning true swallows the key before the edit sees it. Keys without text, or whose text is a
// control character, such as arrows or Ctrl+C, fail the isPrint test and go on to the base class.
bool TxpCourseEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == SortEdit && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        // Moves, deletes and shortcuts pass; other typed characters only as digits.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && !SortEditKeyPress(key->key(), key->text()))
            return true;
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

// Writes one field of the current record. It does nothing on a closed or read-only table, and
// moves a browsed record into edit state first; a record already being inserted or edited is left
// in its state. An empty or null value clears the field instead of being stored.
void TxpCourseEditForm::setField(const QString &Name, const QVariant &Value)
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(Name);
    if (xp::varIsEmptyOrNull(Value))
        f->Clear();
    else
        f->SetAsVariant(Value);
}

// A closed table, an absent field and a NULL all come back as an invalid QVariant. LoadData relies
// on this to tell a NULL number of days from a stored 0.
QVariant TxpCourseEditForm::fieldValue(const QString &Name) const
{
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

qint32 TxpCourseEditForm::recordKey() const
{
    return qint32(xp::varToInt64(ID));
}

void TxpCourseEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Both options fall back to -1, the key of the "no limit" item added below, when the database
    // gives no value.
    DefaultDaysBeforeExam =
        xp::sqlInt(QStringLiteral("SELECT options_get_int_value('ScheduleBeforeExam', -1) As ScheduleBeforeExam"), -1);
    DefaultDaysBeforeTest =
        xp::sqlInt(QStringLiteral("SELECT options_get_int_value('ScheduleBeforeTest', -1) As ScheduleBeforeTest"), -1);
    // Each combo gets the key -1 and then the keys 0 to 10, so key and position differ by one: key
    // 3 sits at index 4. Code that reads or sets the days has to go by the key, not by the index.
    for (TcxComboBox *c : {cbDaysBeforeExam, cbDaysBeforeTest}) {
        c->clear();
        AddComboItem(c, -1, QStringLiteral("без ограничений"));
        for (int i = 0; i <= 10; ++i)
            AddComboItem(c, i, QString::number(i));
    }
    m_profiles->SetConnection(dataModule().qdmConnection());
    m_profiles->SetSQL(QStringLiteral("SELECT pid, name FROM education_profiles ORDER BY name"));
    m_modules->SetConnection(dataModule().qdmConnection());
    cbPredmet->setConnection(dataModule().qdmConnection());
}

void TxpCourseEditForm::openModules()
{
    // The current module stays in the list when it is no longer active.
    m_modules->Close();
    // The first branch of the union names the columns and adds a row with a NULL key, so that the
    // module can be cleared. Its third column is 0 against 1 for the real modules, which keeps it
    // on top when the rest is sorted by text. The SQL holds the record's own module key, so it is
    // rebuilt at each show.
    m_modules->SetSQL(xp::format(
        QStringLiteral("SELECT NULL::integer AS c_edcycle, 'нет'::text AS name, 0 AS o \r\n"
                       "UNION ALL \r\n"
                       "SELECT c_edcycle, concat_ws(' ', number, name), 1 FROM c_edcycle WHERE status = 1 OR c_edcycle = %d \r\n"
                       "ORDER BY 3, 2"),
        {qint32(xp::varToInt64(fieldValue(QStringLiteral("c_edcycle"))))}));
    m_modules->Open();
}

void TxpCourseEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // The typed or loaded short name is put aside while the list is refilled and set again
    // afterwards, so the refill can't change what the editor shows.
    const QString alias = cbAlias->currentText();
    cbAlias->Items().Clear();
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT DISTINCT alias FROM courses ORDER BY 1;"));
    for (q->First(); !q->Eof(); q->Next())
        cbAlias->Items().Add(q->Fields()[0]->AsString());
    cbAlias->setEditText(alias);
    // The profiles don't depend on the record, so one opening serves later shows too, unlike the
    // modules.
    if (!m_profiles->Active())
        m_profiles->Open();
    openModules();
    PageControl->setCurrentWidget(tsMain);
    ApplyExamDaysState();
    ApplyTestDaysState();
}

// With the box off, the combo shows the general setting and is locked. With the box on, it is
// unlocked and its present choice stays as the starting value.
void TxpCourseEditForm::ApplyExamDaysState()
{
    if (!cbScheduleBeforeExam->isChecked())
        SelectComboByKey(cbDaysBeforeExam, DefaultDaysBeforeExam);
    cbDaysBeforeExam->setEnabled(cbScheduleBeforeExam->isChecked());
}

void TxpCourseEditForm::ApplyTestDaysState()
{
    if (!cbScheduleBeforeTest->isChecked())
        SelectComboByKey(cbDaysBeforeTest, DefaultDaysBeforeTest);
    cbDaysBeforeTest->setEnabled(cbScheduleBeforeTest->isChecked());
}

void TxpCourseEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // The days widgets are not bound to the table, so their access is set here. Qt keeps the
    // children of a disabled group box disabled, so a later setEnabled(true) from
    // ApplyExamDaysState doesn't open a combo in a read-only form.
    gbDays->setEnabled(!ReadOnly);
}

// Fills the list with active groups plus those in Used, whatever their status. SaveData rewrites
// the group list from the ticked items, so a retired group missing here would be dropped from the
// course at the next save.
void TxpCourseEditForm::fillGroups(const QString &Used)
{
    QString where = QStringLiteral("where dg.status = 1");
    if (!Used.isEmpty())
        where = xp::format(QStringLiteral("where dg.status = 1 or dis_group_id in (%s)"), {xp::SafeKeyList(Used)});
    // The nullif turns an empty index into NULL, which concat_ws skips: index "A1" and group
    // "Logic" give "A1: Logic", an empty index gives just "Logic" with no stray colon.
    dataModule().SetCheckComboItemsFromSQL(
        cbDisGroup,
        QStringLiteral("SELECT dg.dis_group_id, left(concat_ws(': ', nullif(dg.discipline_index, ''), dg.discipline_group), "
                       "254) AS txt FROM discipline_groups dg ")
            + where + QStringLiteral(" ORDER BY 2"),
        false, false);
}

void TxpCourseEditForm::NewData()
{
    cbStatus->setCurrentIndex(0);
    TxpEditForm::NewData();
    // The fields are set after the base class has prepared the new record, because setField
    // silently does nothing while the table is closed.
    setField(QStringLiteral("createdate"), xp::now());
    const TxpUserInfo *user = xpApp().GetUserInfo();
    setField(QStringLiteral("createby"), QString::number(user ? user->Mid : 0));
    setField(QStringLiteral("xp_split"), QString());
    for (const char *flag : {"xp_paired", "isindividual", "isparallelcourse", "inentranceexamuse"})
        setField(QString::fromLatin1(flag), 0);
    // Key 0 stands for "no discipline". It must be reset before LoadCourseCathedras below, which
    // reads the key to decide which cathedras to offer.
    cbPredmet->setKeyValue(0);
    cbPredmet->setText(QString());
    cbScheduleBeforeExam->setChecked(false);
    cbScheduleBeforeTest->setChecked(false);
    ApplyExamDaysState();
    ApplyTestDaysState();
    GridCathedras->setEnabled(!ReadOnly);
    LoadCourseCathedras();
    fillGroups(QString());
    // Follows fillGroups, since the block text is worked out from the items ticked in the list.
    UpdateBlockText();
}

// Changes the editor alone. The record gets the key in SaveData, and ValidateData judges by the
// text shown, not by the key, whether a discipline is given.
void TxpCourseEditForm::showPredmet(qint32 Key)
{
    cbPredmet->setKeyValue(Key);
    cbPredmet->setText(xp::sqlText(xp::format(QStringLiteral("select name from meta_course where id=%d"), {Key})));
}

void TxpCourseEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const qint32 meta = qint32(xp::varToInt64(fieldValue(QStringLiteral("meta_course"))));
    PageControl->setTabVisible(PageControl->indexOf(tsResources), meta > 0);
    // Reads the groups as a comma list. A record without the array falls back to its single
    // dis_group_id, and NULL elements come out as 0: a NULL array with dis_group_id 12 gives "12",
    // and with both NULL it gives "0".
    QString used = xp::sqlText(
        QStringLiteral("select array_to_string(coalesce(dis_group_ids,array[dis_group_id]::integer[]), ',', '0') from "
                       "courses WHERE cid = ")
        + QString::number(recordKey()));
    if (used.isEmpty())
        used = QStringLiteral("0");
    // The list has to be filled with the record's groups before the next line can tick them.
    fillGroups(used);
    CheckComboSetKeysByItemKey(cbDisGroup, used, u',');
    UpdateBlockText();
    // Has to come before LoadCourseCathedras, which takes the discipline from this editor and not
    // from the record.
    showPredmet(meta);
    // Anything but 1, NULL included, is shown as active.
    cbStatus->setCurrentIndex(xp::varToInt64(fieldValue(QStringLiteral("status"))) == 1 ? 1 : 0);
    const QVariant exam = fieldValue(QStringLiteral("before_exam_space"));
    // A NULL means the general setting applies, so the box is off. The number is selected after
    // the box is set: with the box off, the toggled handler puts the default into the combo and
    // would overwrite it.
    cbScheduleBeforeExam->setChecked(exam.isValid());
    if (exam.isValid())
        SelectComboByKey(cbDaysBeforeExam, exam.toInt());
    const QVariant test = fieldValue(QStringLiteral("before_test_space"));
    cbScheduleBeforeTest->setChecked(test.isValid());
    if (test.isValid())
        SelectComboByKey(cbDaysBeforeTest, test.toInt());
    GridCathedras->setEnabled(!ReadOnly);
    LoadCourseCathedras();
    // The frame is given the discipline, the course and the access mode first, because loading the
    // resources takes no arguments of its own.
    Resources->SetContext(meta, 1, recordKey(), ReadOnly);
    Resources->LoadResources();
}

// Shows the distinct block and cycle pairs of the ticked groups. Three groups, two in A/B and one
// in A/C, give "A/B, A/C". The key list with a zero is used because PostgreSQL rejects an empty IN
// ().
void TxpCourseEditForm::UpdateBlockText()
{
    edtBlock->setText(xp::sqlText(xp::format(
        QStringLiteral("SELECT string_agg(DISTINCT concat_ws('/', b.name, dc.dis_cycle), ', ') FROM discipline_groups dg "
                       "LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id "
                       "LEFT JOIN discipline_blocks b ON b.id = dc.block WHERE dg.dis_group_id IN (%s)"),
        {xp::SafeKeyList(CheckComboCheckedKeysWithZero(cbDisGroup))})));
}

void TxpCourseEditForm::cbDisGroupChange()
{
    UpdateBlockText();
    MarkModified();
}

// Choosing a discipline replaces the cathedra rows and the short name at once, so ticks not yet
// saved in the grid are lost. Cancelling the dialog leaves the form as it was.
void TxpCourseEditForm::cbPredmetButtonClick()
{
    QString result;
    if (!SelectValues(QStringLiteral("SELECT id, name AS \"Дисциплина\" FROM meta_course ORDER BY name"),
                      QStringLiteral("meta_course"), QStringLiteral("id"), this, QVariant(), result, QString(),
                      QString(), false, false, cbPredmet->KeyValue(), QString(), QString(), QString(), false, false))
        return;
    // The dialog returns its keys as comma-separated text and the first one counts: "17,25" gives
    // 17. Text that isn't a number gives 0 and is dropped by the next test.
    const qint32 key = result.section(u',', 0, 0).trimmed().toInt();
    if (key <= 0)
        return;
    showPredmet(key);
    LoadCourseCathedras();
    // Must follow LoadCourseCathedras, which ends by setting the mark to 0. With 2 the save
    // replaces the whole set of links, not just the changed rows.
    CathedrasChangeMark = 2;
    if (cbPredmet->isEnabled() && key > 0)
        setField(QStringLiteral("alias"),
                 xp::sqlText(xp::format(QStringLiteral("SELECT shortname FROM meta_course WHERE id=%0:d"), {key})));
    MarkModified();
}

// Leaves the cathedra rows and their mark alone. The key 0 reaches the record at the save, after
// ValidateData has asked whether to go on without a discipline.
void TxpCourseEditForm::DelPredmetButtonClick()
{
    cbPredmet->setKeyValue(0);
    cbPredmet->setText(QString());
    MarkModified();
}

// Rebuilds the grid from the database. Cathedras already linked to the course are listed whatever
// their state; the others have to be active and, when a discipline is chosen, be tied to it in
// l_mcourse_cathedra. Without a discipline all active ones are offered.
void TxpCourseEditForm::LoadCourseCathedras()
{
    GridCathedras->Clear();
    const qint32 meta = cbPredmet->KeyValue();
    const QString others =
        meta != 0 ? xp::format(QStringLiteral("(ca.state = '%s' AND EXISTS (SELECT 1 FROM l_mcourse_cathedra l WHERE "
                                              "l.meta_course = %d AND l.idcathedra = ca.idcathedra))"),
                               {QString::fromUtf8(kCathedraActive), meta})
                  : xp::format(QStringLiteral("ca.state = '%s'"), {QString::fromUtf8(kCathedraActive)});
    // The course key stands in the ON part of the join, so cathedras without a link stay in the
    // result with a NULL c2cid. In the WHERE part it would remove the very rows that can be newly
    // ticked. Sorting by the fifth column descending puts the linked ones first.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT ca.idcathedra, ca.cathedra AS title, cc.c2cid, ca.state, \r\n"
                       "  (cc.c2cid IS NOT NULL) AS linked, coalesce(cc.is_main, 0) AS is_main \r\n"
                       "FROM cathedras ca LEFT JOIN course2cathedra cc ON cc.cathedraid = ca.idcathedra AND cc.cid = %d \r\n"
                       "WHERE cc.c2cid IS NOT NULL OR %s \r\n"
                       "ORDER BY 5 DESC, 2"),
        {recordKey(), others}));
    GridCathedras->BeginUpdate();
    for (q->First(); !q->Eof(); q->Next()) {
        PVirtualNode node = GridCathedras->AddChild(nullptr);
        TCourseCathedraNode *d = cathedraOf(node);
        d->Name = q->FieldByName(u"title")->AsString();
        d->CathedraId = q->FieldByName(u"idcathedra")->AsInteger();
        TField *link = q->FieldByName(u"c2cid");
        // LinkId records what the database holds, with 0 for no row, while Linked follows the
        // check box from here on. SaveCourseCathedras works out its statements from the
        // difference, so edits must not touch LinkId.
        d->LinkId = link->IsNull() ? 0 : link->AsInteger();
        d->Linked = d->LinkId != 0;
        d->Main = d->Linked && q->FieldByName(u"is_main")->AsInteger() == 1;
        d->Active = q->FieldByName(u"state")->AsString() == QString::fromUtf8(kCathedraActive);
        GridCathedras->SetCheckType(node, TCheckType::ctCheckBox);
        GridCathedras->SetCheckState(node, d->Linked ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
        // Cathedras that are no longer active are greyed in both columns but can still be
        // unticked.
        if (!d->Active)
            for (int c = 0; c < 2; ++c)
                node->setForeground(c, QColor(0x80, 0x80, 0x80));
    }
    GridCathedras->EndUpdate();
    // A freshly loaded grid counts as unchanged, so a save without further edits leaves the links
    // alone.
    CathedrasChangeMark = 0;
}

void TxpCourseEditForm::GridCathedrasGetText(PVirtualNode Node, TColumnIndex Column, QString &Text)
{
    const TCourseCathedraNode *d = cathedraOf(Node);
    if (!d)
        return;
    if (Column == 0)
        Text = d->Name;
    else
        Text = !d->Linked ? QString()
               : d->Main  ? QString::fromUtf8(kCourseMainCathedra)
                          : QString::fromUtf8(kCourseOtherCathedra);
}

// A newly ticked cathedra becomes the main one if no other ticked row is. With A as main, ticking
// B makes B an extra one. Unticking A then leaves B extra and no main at all, until C is ticked
// and becomes main, or B is chosen as main in the type column.
void TxpCourseEditForm::GridCathedrasChecked(PVirtualNode Node)
{
    TCourseCathedraNode *d = cathedraOf(Node);
    if (!d)
        return;
    d->Linked = GridCathedras->Checked(Node);
    if (d->Linked) {
        bool mainFound = false;
        for (PVirtualNode n = GridCathedras->GetFirst(); n; n = GridCathedras->GetNext(n))
            if (const TCourseCathedraNode *o = cathedraOf(n); n != Node && o && o->Linked && o->Main)
                mainFound = true;
        d->Main = !mainFound;
    } else {
        // An unlinked cathedra is no main one: ticked again it must not make a second.
        d->Main = false;
    }
    // This also replaces a 2 left by choosing a discipline. The save then works row by row, which
    // still covers everything, as the grid lists each existing link of the course.
    CathedrasChangeMark = 1;
    GridCathedras->viewport()->update();
    GridCathedrasChange();
}

void TxpCourseEditForm::GridCathedrasFocusChanged(PVirtualNode Node, TColumnIndex Column)
{
    // Opens the combo as soon as the type cell gets the focus. OnEditing still turns down rows
    // that aren't ticked.
    if (Column == 1 && Node && !ReadOnly)
        GridCathedras->EditNode(Node, Column);
}

// Only the choice of "main" has an effect: it moves the flag to this row and takes it from all
// others in one pass, so two main rows can't arise. Choosing "extra" is ignored; a main cathedra
// gives up its role when another is chosen or when it is unticked.
void TxpCourseEditForm::GridCathedrasNewText(PVirtualNode Node, TColumnIndex Column, const QString &Text)
{
    TCourseCathedraNode *d = cathedraOf(Node);
    if (Column != 1 || !d || !d->Linked || Text != QString::fromUtf8(kCourseMainCathedra))
        return;
    for (PVirtualNode n = GridCathedras->GetFirst(); n; n = GridCathedras->GetNext(n))
        if (TCourseCathedraNode *o = cathedraOf(n))
            o->Main = n == Node;
    CathedrasChangeMark = 1;
    // Other rows may have lost the main flag, so the whole view is redrawn and not just the edited
    // row.
    GridCathedras->viewport()->update();
    GridCathedrasChange();
}

void TxpCourseEditForm::GridCathedrasChange()
{
    MarkModified();
}

// The page is switched first because a widget on a hidden tab can't receive the focus. The result
// is always false, so a check can show its message and fail in one return statement.
bool TxpCourseEditForm::refuse(QWidget *Page, QWidget *Focus, const QString &Text)
{
    PageControl->setCurrentWidget(Page);
    if (Focus)
        Focus->setFocus();
    ShowWarning(Text);
    return false;
}

bool TxpCourseEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (fieldValue(QStringLiteral("title")).toString().trimmed().isEmpty())
        return refuse(tsMain, edtTitle, QStringLiteral("Укажите название."));
    if (fieldValue(QStringLiteral("alias")).toString().trimmed().isEmpty())
        return refuse(tsMain, cbAlias, QStringLiteral("Укажите короткое название."));
    if (CheckComboCheckedKeys(cbDisGroup).isEmpty())
        return refuse(tsMain, cbDisGroup, QStringLiteral("Укажите группу дисциплин."));
    // A missing discipline is allowed after confirmation, unlike the fields checked above.
    if (cbPredmet->Text().trimmed().isEmpty()
        && !ConfirmYesNo(QStringLiteral("Не указана дисциплина. Продолжить сохранение?"))) {
        PageControl->setCurrentWidget(tsMain);
        cbPredmet->setFocus();
        return false;
    }
    // Without this check a ticked box with nothing chosen would pass unnoticed, since daysValue
    // turns that case into null, the same as a box that is off.
    if (cbScheduleBeforeExam->isChecked() && cbDaysBeforeExam->currentIndex() < 0)
        return refuse(tsMain, cbDaysBeforeExam, QStringLiteral("Укажите кол-во дней на подготовку к экзамену."));
    if (cbScheduleBeforeTest->isChecked() && cbDaysBeforeTest->currentIndex() < 0)
        return refuse(tsMain, cbDaysBeforeTest, QStringLiteral("Укажите кол-во дней на подготовку к зачёту."));
    // A main cathedra is demanded only when the grid has rows. With an empty grid there would be
    // nothing to tick and the record could not be saved.
    if (GridCathedras->GetFirst()) {
        bool main = false;
        for (PVirtualNode n = GridCathedras->GetFirst(); n; n = GridCathedras->GetNext(n))
            if (const TCourseCathedraNode *d = cathedraOf(n); d && d->Linked && d->Main)
                main = true;
        if (!main)
            return refuse(tsCathedras, GridCathedras, QStringLiteral("Укажите основную кафедру."));
    }
    // The course can't be archived while plans or programmes still refer to it. The check runs at
    // each save with the archive status chosen, not just when the status changes.
    if (cbStatus->currentIndex() == 1) {
        // The coalesce calls matter: NULL <> 2 is not true in SQL, so without them a record with
        // no status would slip out of the list and not block archiving. The last branch has no
        // status test, so any use in q_demand_disciplines blocks. The one argument fills each
        // %0:d.
        const QString users = xp::format(
            QStringLiteral(
                "SELECT t.cid, t.\"Тип записи\", t.\"Наименование\" FROM ( \r\n"
                "  SELECT cd.cid, 'Тематический план'::text AS \"Тип записи\", ctp.name::text AS \"Наименование\" \r\n"
                "  FROM course_tema_plan ctp JOIN curriculum_course cc ON cc.id_curriculum_course = ctp.id_curriculum_course \r\n"
                "    JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail \r\n"
                "  WHERE cd.cid = %0:d AND coalesce(ctp.status, 0) <> 3 \r\n"
                "  UNION \r\n"
                "  SELECT cd.cid, 'Рабочая программа дисциплины', cc.title::text FROM curriculum_course cc \r\n"
                "    JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail \r\n"
                "  WHERE cd.cid = %0:d AND coalesce(cc.status, 0) <> 2 \r\n"
                "  UNION \r\n"
                "  SELECT cp.cid, 'Рабочая программа практики', cp.title::text FROM curriculum_practice cp \r\n"
                "  WHERE cp.cid = %0:d AND coalesce(cp.status, 0) <> 2 \r\n"
                "  UNION \r\n"
                "  SELECT cd.cid, 'Учебный план', c.cname::text FROM curriculum c \r\n"
                "    JOIN curriculum_detail cd ON cd.idcurriculum = c.idcurriculum \r\n"
                "  WHERE cd.cid = %0:d AND coalesce(c.status, 0) <> 2 \r\n"
                "  UNION \r\n"
                "  SELECT qdd.cid, 'Рабочий учебный план', qd.d_num::text FROM q_demand_disciplines qdd \r\n"
                "    JOIN qualif_demands qd ON qd.q_demand_id = qdd.q_demand_id \r\n"
                "  WHERE qdd.cid = %0:d \r\n"
                ") t ORDER BY 2, 3"),
            {recordKey()});
        // The same text is used as a subquery for the count and then as the source of the list
        // dialog, so it must not end with a semicolon.
        if (xp::sqlInt(QStringLiteral("SELECT count(*) FROM (") + users + QStringLiteral(") u")) > 0) {
            QString ignored;
            // The dialog serves to show the blocking records; whatever is picked in it is ignored
            // and the save is refused either way.
            SelectValuesEx(users, QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), ignored, QString(),
                           QStringLiteral("Невозможно перевести дисциплину РПД в архив, т.к. имеются утвержденные "
                                          "связанные записи"),
                           false, false, 0, QString(), QString(), QString(), false, false);
            PageControl->setCurrentWidget(tsMain);
            cbStatus->setFocus();
            return false;
        }
    }
    return true;
}

// Gives the SQL text for one days column. Box off gives "null", meaning the general setting; box
// on with "no limit" gives "-1"; box on with 3 gives "3". LoadData reads the column back by the
// same rule.
QString TxpCourseEditForm::daysValue(QCheckBox *Special, TcxComboBox *Days) const
{
    if (!Special->isChecked() || Days->currentIndex() < 0)
        return QStringLiteral("null");
    return QString::number(GetSelectedKey(Days, -1));
}

void TxpCourseEditForm::SaveData()
{
    // A group key of 0 means no group and is stored as NULL, in line with the nullif in the last
    // update below.
    if (xp::varToInt64(fieldValue(QStringLiteral("dis_group_id"))) == 0)
        setField(QStringLiteral("dis_group_id"), QVariant());
    // These values come from unbound widgets, so they are copied into the record before the base
    // class saves it.
    setField(QStringLiteral("status"), cbStatus->currentIndex() < 0 ? 0 : cbStatus->currentIndex());
    setField(QStringLiteral("meta_course"), cbPredmet->KeyValue());
    setField(QStringLiteral("xp_split"), QStringLiteral("title"));
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The row is saved first and its key read afterwards, because the updates that follow
        // address it by cid and need a saved row to act on.
        TxpEditForm::SaveData();
        const QString key = QString::number(recordKey());
        TxpDataModule &dm = dataModule();
        dm.ExecuteSQL(QStringLiteral("update courses set   before_exam_space = ")
                      + daysValue(cbScheduleBeforeExam, cbDaysBeforeExam) + QStringLiteral(", ")
                      + QStringLiteral("  before_test_space = ") + daysValue(cbScheduleBeforeTest, cbDaysBeforeTest)
                      + QStringLiteral(" ") + QStringLiteral("where cid = ") + key);
        if (CathedrasChangeMark > 0)
            SaveCourseCathedras();
        // The group list is written in a statement of its own. PostgreSQL works out all SET
        // expressions from the old row, so joining this with the next update would take
        // dis_group_id from the previous list.
        dm.ExecuteSQL(xp::format(QStringLiteral("update courses set dis_group_ids = ARRAY[%s]::int[] where cid = %s;"),
                                 {xp::SafeKeyList(CheckComboCheckedKeysWithZero(cbDisGroup)), key}));
        // PostgreSQL arrays start at 1, so [2] is the second element. ARRAY[0,5,7] sets
        // dis_group_id to 5; ARRAY[0] has no second element, which reads as NULL, and the present
        // value stays.
        dm.ExecuteSQL(xp::format(
            QStringLiteral("update courses set dis_group_id = coalesce(nullif(dis_group_ids[2],0),dis_group_id) where cid = %s;"),
            {key}));
    });
}

// Collects the statements first and runs them together at the end. Mark 2 deletes all links of the
// course and inserts the ticked rows anew; mark 1 touches single links by their key.
void TxpCourseEditForm::SaveCourseCathedras()
{
    const qint32 cid = recordKey();
    QStringList statements;
    QString kept;
    if (CathedrasChangeMark == 2) {
        // Links to closed cathedras that the new directory discipline does
        // not name would be lost with the delete: they come back as extra ones.
        kept = xp::sqlText(xp::format(
            QStringLiteral("SELECT string_agg(DISTINCT cc.cathedraid::text, ',') FROM course2cathedra cc \r\n"
                           "  JOIN cathedras ca ON ca.idcathedra = cc.cathedraid \r\n"
                           "WHERE cc.cid = %0:d AND coalesce(ca.state, '') <> '%1:s' \r\n"
                           "  AND NOT EXISTS (SELECT 1 FROM l_mcourse_cathedra l WHERE l.meta_course = %2:d AND "
                           "l.idcathedra = cc.cathedraid)"),
            {cid, QString::fromUtf8(kCathedraActive), cbPredmet->KeyValue()}));
        statements << xp::format(QStringLiteral("DELETE FROM course2cathedra WHERE cid = %d "), {cid});
    }
    for (PVirtualNode n = GridCathedras->GetFirst(); n; n = GridCathedras->GetNext(n)) {
        const TCourseCathedraNode *d = cathedraOf(n);
        if (!d)
            continue;
        // With mark 1, a ticked row with LinkId 0 is inserted, an unticked one with LinkId 41 is
        // deleted, and a ticked one with LinkId 41 has is_main updated. With mark 2 each ticked
        // row is inserted whatever its LinkId, as the old links are gone, and unticked rows need
        // no statement.
        if (d->Linked && (d->LinkId == 0 || CathedrasChangeMark == 2))
            statements << xp::format(QStringLiteral("insert into course2cathedra (cid, cathedraid, is_main) VALUES(%d,%d,%d);"),
                                     {cid, d->CathedraId, d->Main ? 1 : 0});
        else if (!d->Linked && d->LinkId != 0 && CathedrasChangeMark == 1)
            statements << xp::format(QStringLiteral("delete from course2cathedra where c2cid =%d;"), {d->LinkId});
        else if (d->Linked && d->LinkId != 0 && CathedrasChangeMark == 1)
            statements << xp::format(QStringLiteral("update course2cathedra set is_main=%d where c2cid =%d;"),
                                     {d->Main ? 1 : 0, d->LinkId});
    }
    // Has to stay after the inserts from the grid: NOT EXISTS then skips cathedras that were just
    // added, so none is linked twice and a main one isn't doubled by an extra one.
    if (CathedrasChangeMark == 2 && !kept.isEmpty())
        statements << xp::format(
            QStringLiteral("INSERT INTO course2cathedra (cid, cathedraid, is_main) SELECT %d, id, 0 FROM "
                           "unnest(ARRAY[%s]::int[]) AS id WHERE NOT EXISTS (SELECT 1 FROM course2cathedra WHERE cid = %d "
                           "AND cathedraid = id)"),
            {cid, xp::SafeKeyList(kept), cid});
    // One text: a failing statement keeps the links as they were.
    if (!statements.isEmpty())
        TxpTransaction::RunBatch(dataModule(), statements);
}
