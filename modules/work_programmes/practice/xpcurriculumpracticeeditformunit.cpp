/*
 * Builds and runs the edit form of one curriculum_practice record, whose pages mix controls bound
 * to the Table with grids that have their own load and save methods. The constructor creates the
 * widgets, then NewData starts an empty record with just the main page, or LoadData fills every
 * page from the database. LoadData first finds the curriculum, course, qualification demand and
 * education level, keeps them in members, and then runs the page loaders. SaveData copies the
 * members and unbound combos back into the Table's fields and stores the record together with its
 * page rows in one transaction. Setting a control from code can fire its change handler, so
 * loading blocks those signals and clears Modified at the end.
 */
#include "xpcurriculumpracticeeditformunit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DataSource.h"
#include "DialogConstructorUnit.h"
#include "Format.h"
#include "ModuleContract.h"
#include "TImageList.h"
#include "VarUtils.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton *practiceEditButton(const char *Name, const QString &Caption, QWidget *Parent)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

// A row of buttons below a list.
QWidget *practiceButtonRow(QWidget *Parent, std::initializer_list<QPushButton *> Buttons)
{
    auto *w = new QWidget(Parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : Buttons) {
        b->setParent(w);
        h->addWidget(b);
    }
    // The stretch takes the spare width and keeps the buttons at the left. A widget added to this
    // layout later, as lblContentTotal is, ends up at the right edge.
    h->addStretch(1);
    return w;
}

} // namespace

TxpCurriculumPracticeEditForm::TxpCurriculumPracticeEditForm(QObject *Owner) : TxpProgrammeEditForm(Owner)
{
    // Must run before FinishCreate, so that the pages, the buttons and the four person queries
    // exist by then.
    buildUi();
    FinishCreate();
}

TxpCurriculumPracticeEditForm::~TxpCurriculumPracticeEditForm()
{
    // The sources are children of the form and are deleted by the QObject base, after the members
    // that own the queries are gone. Detaching them here keeps them from holding pointers to
    // destroyed queries.
    for (TDataSource *s : m_lookupSources)
        s->SetDataSet(nullptr);
}

qint32 TxpCurriculumPracticeEditForm::key() const
{
    return qint32(xp::varToInt64(ID));
}

int TxpCurriculumPracticeEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^curriculum-practice\\\\(\\d+)\\\\methodical\\\\$"), Path);
}

// Translates the stored education level into the code the form works with. Stored 1 becomes 2 and
// stored 2 becomes 1, while 3 and 4 stay as they are. A null, empty or other value gives 0, so 0
// stands for an unknown level.
int TxpCurriculumPracticeEditForm::EducationLevelCode(const QVariant &StoredLevel)
{
    if (xp::varIsEmptyOrNull(StoredLevel))
        return 0;
    switch (xp::varToInt64(StoredLevel)) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    case 4:
        return 4;
    default:
        return 0;
    }
}

// --- building

void TxpCurriculumPracticeEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpCurriculumPracticeEditForm"));
    setWindowTitle(QStringLiteral("Рабочая программа учебной дисциплины (модуля)"));
    Table->SetTableName(QStringLiteral("curriculum_practice"));
    Table->KeyField = QStringLiteral("id_curriculum_practice");
    resize(1000, 720);
    // Created before buildMainPage, which hands the raw pointers to the lookup sources. They have
    // no SQL or connection yet; LoadData supplies both through reopen.
    for (auto *q : {&qryAuthor, &qryEditor, &qryApprove, &qryPeopleSign}) {
        *q = std::make_unique<TqdmQuery>();
        (*q)->ReadOnly = true;
    }

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    // The order of these calls fixes the tab indexes, counted from 0 for MainPage. The OpenPage
    // parameter in FormShow relies on them: 6 is ThemePage, for example. A page put in between
    // shifts the ones after it.
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) {
        Page = xp::record_form::AddPage(PageControl1, Name, Caption);
    };
    page(MainPage, "MainPage", QStringLiteral("Главная"));
    page(Page1, "Page1", QStringLiteral("1. Цели и задачи"));
    page(StructPage, "StructPage", QStringLiteral("2. Место практики"));
    page(Page3, "Page3", QStringLiteral("3. Способы и формы"));
    page(Page4, "Page4", QStringLiteral("4. Трудоемкость, продолжительность и место проведения"));
    page(ResultPage, "ResultPage", QStringLiteral("5.  Перечень планируемых результатов"));
    page(ThemePage, "ThemePage", QStringLiteral("6. Структура и содержание"));
    page(TabSheet6, "TabSheet6", QStringLiteral("7.  Используемые технологии"));
    page(tsAttestation, "tsAttestation", QStringLiteral("8. Фонд оценочных средств"));
    page(TabSheet2, "TabSheet2", QStringLiteral("9.  Методическое  обеспечение"));
    page(TabSheet5, "TabSheet5", QStringLiteral("10. Учебно-материальная база"));
    page(UMKPage, "UMKPage", QStringLiteral("УМК"));
    page(tsFiles, "tsFiles", QStringLiteral("Файлы"));
    PageControl1->setTabVisible(PageControl1->indexOf(UMKPage), false);

    buildMainPage();
    buildOtherPages();

    SaveAndWorkButton = new TAdvGlowButton(BottomPanel);
    SaveAndWorkButton->setObjectName(QStringLiteral("SaveAndWorkButton"));
    SaveAndWorkButton->setText(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(SaveAndWorkButton);
    PrintButton = new TAdvGlowButton(BottomPanel);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setText(QStringLiteral("Печать рабочей программы"));
    // SaveAndWorkButton goes directly before SaveButton, and PrintButton to the very start of the
    // panel. If the panel's layout is not a box layout, both buttons still exist but are not
    // placed in it.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(bottom->indexOf(SaveButton), SaveAndWorkButton);
        bottom->insertWidget(0, PrintButton);
    }
    connect(SaveAndWorkButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveAndWorkButtonClick"), [this] { SaveAndWorkButtonClick(); }); });
    connect(PrintButton, &QAbstractButton::clicked, this, [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
}

void TxpCurriculumPracticeEditForm::buildMainPage()
{
    auto *grid = new QGridLayout(MainPage);
    int row = 0;
    // AddRow takes the row counter by reference and moves it on, so the order of the add calls is
    // the order on the page.
    auto add = [&](const QString &Caption, QWidget *Editor) { xp::record_form::AddRow(grid, row, MainPage, Caption, Editor); };
    // Makes a person box that stores mid in the given field and shows the ФИО column of the query.
    // Each source is also kept in m_lookupSources, because the destructor has to detach it.
    auto lookup = [&](const char *Name, const char *Field, TqdmQuery *Query) {
        auto *source = new TDataSource(this);
        source->SetDataSet(Query);
        m_lookupSources.push_back(source);
        return xp::record_form::DBLookup(MainPage, DataSource, Name, Field, source, QStringLiteral("mid"), QStringLiteral("ФИО"));
    };
    auto combo = [&](const char *Name) {
        auto *c = new TcxComboBox(MainPage);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        return c;
    };
    auto memo = [&](const char *Name) {
        auto *m = new QPlainTextEdit(MainPage);
        m->setObjectName(QString::fromLatin1(Name));
        m->setReadOnly(true);
        m->setMaximumHeight(60);
        return m;
    };

    EditTitle = xp::record_form::DBText(MainPage, DataSource, "EditTitle", "title", 255);
    add(QStringLiteral("Название"), EditTitle);
    EditCurriculum = combo("EditCurriculum");
    add(QStringLiteral("Учебный план"), EditCurriculum);
    EditCourse = combo("EditCourse");
    add(QStringLiteral("Практика"), EditCourse);
    lblTrainingDirection = new QLabel(MainPage);
    lblTrainingDirection->setObjectName(QStringLiteral("lblTrainingDirection"));
    add(QStringLiteral("по специальности"), lblTrainingDirection);
    lbTrainingSpec = memo("lbTrainingSpec");
    add(QStringLiteral("по специализации"), lbTrainingSpec);
    MilitaryProfession = memo("MilitaryProfession");
    add(QStringLiteral("по военной специальности"), MilitaryProfession);
    lbMilitarySpec = memo("lbMilitarySpec");
    add(QStringLiteral("по военной специализации"), lbMilitarySpec);
    cbStatus = combo("cbStatus");
    // The order of these items is part of the stored data: status is the item's index plus 1, so 1
    // is проект, 2 утвержденная and 3 архив. Reordering them would change the meaning of saved
    // records.
    for (const char *s : {"проект", "утвержденная", "архив"})
        cbStatus->ItemList().Add(QString::fromUtf8(s));
    add(QStringLiteral("Статус"), cbStatus);
    cbAuthor = lookup("cbAuthor", "author", qryAuthor.get());
    add(QStringLiteral("Составитель"), cbAuthor);
    cxDBLookupComboBox1 = lookup("cxDBLookupComboBox1", "editor", qryEditor.get());
    add(QStringLiteral("Ответственный редактор"), cxDBLookupComboBox1);
    // Builds a row whose caption column holds a check box, which is why it fills the grid and
    // advances the row itself instead of using add. The widgets are handed back through the
    // reference parameters into the form's members.
    auto signRow = [&](QCheckBox *&Box, const QString &Caption, const char *BoxName, TcxDBLookupComboBox *&Person,
                       const char *PersonName, const char *PersonField, TqdmQuery *Query, TcxRxDBDateEdit *&Date,
                       const char *DateName, const char *DateField) {
        Box = new QCheckBox(Caption, MainPage);
        Box->setObjectName(QString::fromLatin1(BoxName));
        Person = lookup(PersonName, PersonField, Query);
        Date = xp::record_form::DBDate(MainPage, DataSource, DateName, DateField);
        // Shown only: the approval dates are not set here.
        Date->setEnabled(false);
        auto *w = new QWidget(MainPage);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(Person, 1);
        h->addWidget(Date);
        grid->addWidget(Box, row, 0);
        grid->addWidget(w, row++, 1);
    };
    signRow(cbConfirm, QStringLiteral("УТВЕРЖДАЮ"), "cbConfirm", cxDBLookupComboBox2, "cxDBLookupComboBox2", "confirm_mid",
            qryApprove.get(), cxRxDBDateEdit1, "cxRxDBDateEdit1", "confirm_date");
    signRow(cbSign, QStringLiteral("ПОДПИСЫВАЮ"), "cbSign", cxDBLookupComboBox3, "cxDBLookupComboBox3", "sign_mid",
            qryPeopleSign.get(), cxRxDBDateEdit2, "cxRxDBDateEdit2", "sign_date");
    cbCathedra = combo("cbCathedra");
    add(QStringLiteral("РПП рассмотрена и одобрена\nна заседании кафедры:"), cbCathedra);
    {
        auto *w = new QWidget(MainPage);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edtProtocol = xp::record_form::DBText(w, DataSource, "edtProtocol", "protocol", 255);
        edtProtocolDate = xp::record_form::DBDate(w, DataSource, "edtProtocolDate", "protocol_date");
        h->addWidget(edtProtocol, 1);
        h->addWidget(new QLabel(QStringLiteral("от"), w));
        h->addWidget(edtProtocolDate);
        add(QStringLiteral("Протокол №"), w);
    }
    {
        auto *w = new QWidget(MainPage);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        cxScan = new QLineEdit(w);
        cxScan->setObjectName(QStringLiteral("cxScan"));
        cxScan->setReadOnly(true);
        sbScanUpload = practiceEditButton("sbScanUpload", QStringLiteral("Загрузить"), w);
        sbScanDelete = practiceEditButton("sbScanDelete", QStringLiteral("Удалить"), w);
        sbScanDownload = practiceEditButton("sbScanDownload", QStringLiteral("Сохранить"), w);
        h->addWidget(cxScan, 1);
        h->addWidget(sbScanUpload);
        h->addWidget(sbScanDelete);
        h->addWidget(sbScanDownload);
        add(QStringLiteral("Подписанный документ"), w);
    }
    // Stays hidden until loadChangeLabel finds both an author and a date of the last change.
    WhoChangeLabel = new QLabel(MainPage);
    WhoChangeLabel->setObjectName(QStringLiteral("WhoChangeLabel"));
    WhoChangeLabel->setVisible(false);
    grid->addWidget(WhoChangeLabel, row++, 0, 1, 2);
    // After the last increment, row is the first unused one. Giving it the stretch keeps the rows
    // above together at the top.
    grid->setRowStretch(row, 1);

    // The handlers are attached after the page's widgets have been created, so filling the status
    // list above cannot call into a half-built page.
    EditCurriculum->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("EditCurriculumcxComboBoxPropertiesChange"), [this] { EditCurriculumcxComboBoxPropertiesChange(); });
    });
    EditCourse->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("EditCoursecxComboBoxPropertiesChange"), [this] { EditCoursecxComboBoxPropertiesChange(); });
    });
    // Both boxes share one handler. The toggled signal also fires on setChecked from code, which
    // is why LoadData blocks it while it sets the boxes.
    for (QCheckBox *box : {cbConfirm, cbSign})
        connect(box, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("cbConfirmChange"), [this] { cbConfirmChange(); }); });
}

void TxpCurriculumPracticeEditForm::buildOtherPages()
{
    // Stacks captioned memos on a page and stores each one in the member whose address came with
    // it. A layout already on the page is reused, since a widget can have only one.
    auto memoPage = [this](QWidget *Page, std::initializer_list<std::tuple<const char *, const char *, QString, TcxDBMemo **>> Memos) {
        auto *v = qobject_cast<QVBoxLayout *>(Page->layout());
        if (!v)
            v = new QVBoxLayout(Page);
        for (const auto &[name, field, caption, target] : Memos) {
            v->addWidget(new QLabel(caption, Page));
            *target = xp::record_form::DBMemo(Page, DataSource, name, field);
            v->addWidget(*target, 1);
        }
        return v;
    };
    memoPage(Page1, {{"cxDBMemo4", "goal", QStringLiteral("Целями практики являются"), &cxDBMemo4},
                     {"cxDBMemo1", "necessity", QStringLiteral("Задачами практики являются"), &cxDBMemo1}});
    buildStructPage();
    {
        auto *grid = new QGridLayout(Page3);
        int row = 0;
        // The choices are fixed in code, and the combo is bound to its field after they have been
        // added.
        auto dbCombo = [&](const char *Name, const char *Field, const QString &Caption, std::initializer_list<const char *> Items) {
            auto *c = new TcxDBCombobox(Page3);
            c->setObjectName(QString::fromLatin1(Name));
            for (const char *i : Items)
                c->Items().Add(QString::fromUtf8(i));
            c->SetDataSource(DataSource);
            c->SetDataField(QString::fromLatin1(Field));
            xp::record_form::AddRow(grid, row, Page3, Caption, c);
            return c;
        };
        cxDBCombobox1 = dbCombo("cxDBCombobox1", "method", QStringLiteral("Способ проведения практики:"), {"стационарная", "выездная"});
        cxDBCombobox2 = dbCombo("cxDBCombobox2", "form", QStringLiteral("Форма проведения практики:"), {"непрерывно", "дискретно"});
        grid->setRowStretch(row, 1);
    }
    {
        auto *grid = new QGridLayout(Page4);
        int row = 0;
        auto *labour = new QWidget(Page4);
        auto *h = new QHBoxLayout(labour);
        h->setContentsMargins(0, 0, 0, 0);
        // Read-only because labour and weeks are not bound to fields of this record here; Label7
        // beside it shows the unit, which LoadData sets.
        roLabour = new QLineEdit(labour);
        roLabour->setObjectName(QStringLiteral("roLabour"));
        roLabour->setReadOnly(true);
        Label7 = new QLabel(labour);
        Label7->setObjectName(QStringLiteral("Label7"));
        h->addWidget(roLabour);
        h->addWidget(Label7, 1);
        xp::record_form::AddRow(grid, row, Page4, QStringLiteral("Общая трудоемкость практики составляет"), labour);
        roWeeks = new QLineEdit(Page4);
        roWeeks->setObjectName(QStringLiteral("roWeeks"));
        roWeeks->setReadOnly(true);
        xp::record_form::AddRow(grid, row, Page4, QStringLiteral("Продолжительность практики"), roWeeks);
        auto *place = new QWidget(Page4);
        auto *p = new QHBoxLayout(place);
        p->setContentsMargins(0, 0, 0, 0);
        edtTFOB = xp::record_form::DBText(place, DataSource, "edtTFOB", "study_place", 0);
        btnTFOB = practiceEditButton("btnTFOB", QStringLiteral("..."), place);
        p->addWidget(edtTFOB, 1);
        p->addWidget(btnTFOB);
        xp::record_form::AddRow(grid, row, Page4, QStringLiteral("Место проведения практики"), place);
        grid->setRowStretch(row, 1);
        connect(btnTFOB, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnTFOBButtonClick"), [this] { btnTFOBButtonClick(); }); });
    }
    {
        auto *v = new QVBoxLayout(ResultPage);
        CompetenceGrid = new TVirtualStringTree(ResultPage);
        CompetenceGrid->setObjectName(QStringLiteral("CompetenceGrid"));
        CompetenceAdd = practiceEditButton("CompetenceAdd", QStringLiteral("Привязать компетенцию"), ResultPage);
        CompetenceDelete = practiceEditButton("CompetenceDelete", QStringLiteral("Отвязать компетенцию"), ResultPage);
        v->addWidget(CompetenceGrid, 1);
        v->addWidget(practiceButtonRow(ResultPage, {CompetenceAdd, CompetenceDelete}));
        // Needs CompetenceGrid to exist already, just as setupPlanGrid below needs PlanGrid.
        setupCompetenceGrid();
    }
    {
        auto *v = new QVBoxLayout(ThemePage);
        PlanGrid = new TVirtualStringTree(ThemePage);
        PlanGrid->setObjectName(QStringLiteral("PlanGrid"));
        AddOrganizationButton = practiceEditButton("AddOrganizationButton", QStringLiteral("Добавить"), ThemePage);
        DeleteOrganizationButton = practiceEditButton("DeleteOrganizationButton", QStringLiteral("Удалить"), ThemePage);
        UpButton = practiceEditButton("UpButton", QStringLiteral("Вверх"), ThemePage);
        DownButton = practiceEditButton("DownButton", QStringLiteral("Вниз"), ThemePage);
        lblContentTotal = new QLabel(ThemePage);
        lblContentTotal->setObjectName(QStringLiteral("lblContentTotal"));
        v->addWidget(PlanGrid, 1);
        QWidget *buttons = practiceButtonRow(ThemePage, {AddOrganizationButton, DeleteOrganizationButton, UpButton, DownButton});
        // The cast relies on practiceButtonRow giving its widget a QHBoxLayout. The total comes
        // after the stretch, hence at the right end of the row.
        qobject_cast<QHBoxLayout *>(buttons->layout())->addWidget(lblContentTotal);
        v->addWidget(buttons);
        setupPlanGrid();
    }
    memoPage(TabSheet6, {{"DBMemo1", "science_tech", QStringLiteral("Научно-исследовательские технологии"), &DBMemo1},
                         {"DBMemo2", "industry_tech", QStringLiteral("Производственные технологии"), &DBMemo2},
                         {"DBMemo3", "military_tech", QStringLiteral("Технологии военного управления"), &DBMemo3}});
    buildAttestationPage();
    buildBookPage();
    buildRoomPage();
    buildFilePages();
}

// Points a person query at new SQL and runs it. The query is closed first, as the text and
// connection are changed on a closed data set, and the connection is set on each call because
// buildUi creates the queries without one.
void TxpCurriculumPracticeEditForm::reopen(TqdmQuery *Query, const QString &SQL)
{
    Query->Close();
    Query->SetConnection(dataModule().qdmConnection());
    Query->SetSQL(SQL);
    Query->Open();
}

// --- creating and showing

void TxpCurriculumPracticeEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    PageControl1->setCurrentWidget(MainPage);
    // A programme held by another client opens read-only without a word.
    ShowLockOwner = false;
    // Set after the base FormCreate, so these values replace whatever it has left in the two
    // flags.
    Table->ReadOnly = false;
    ReadOnly = false;
    ControlForms = std::make_unique<TStringList>();
    // Without a data module the list stays empty but still exists, so code using ControlForms does
    // not meet a null pointer.
    if (xpDataModule())
        dataModule().SetItemsFromSQL(ControlForms.get(), QStringLiteral("select id,name from control_forms order by name"), false, false);
    FitToScreenHeight();
    // Buttons that do the same kind of work share one picture. With no image list they keep just
    // their captions.
    if (TImageList *images = xp::programmButtonImages()) {
        for (QPushButton *b : {AddOrganizationButton, AddBook1, AddExtra, AddBook2, AddBook3, bAttestationQuestionAdd, bAttestationTaskAdd,
                               bAddEquipment})
            b->setIcon(images->Image(9));
        for (QPushButton *b : {DeleteOrganizationButton, DeleteBook1, DeleteExtra, RemoveBook2, RemoveBook3, RemoveRoom, AdvGlowButton12,
                               bAttestationQuestionDelete, bAttestationTaskDelete})
            b->setIcon(images->Image(11));
        for (QPushButton *b : {bAttestationQuestionEdit, bAttestationTaskEdit})
            b->setIcon(images->Image(4));
        for (QPushButton *b : {UpButton, bAttestationQuestionUp, bAttestationTaskUp})
            b->setIcon(images->Image(16));
        for (QPushButton *b : {DownButton, bAttestationQuestionDown, bAttestationTaskDown})
            b->setIcon(images->Image(13));
    }
}

void TxpCurriculumPracticeEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // Comes after the base FormShow, so the buttons follow the ReadOnly state as it stands once
    // that call is done.
    ApplyReadOnlyToButtons();
    // A tab index; 0, a negative value or one past the last tab leaves the current page as it is.
    const int open = getParam(QStringLiteral("OpenPage"));
    if (open > 0 && open < PageControl1->count())
        PageControl1->setCurrentIndex(open);
}

void TxpCurriculumPracticeEditForm::NewData()
{
    TxpEditForm::NewData();
    // Leaves the main page as the only visible tab. LoadData shows the others again.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, PageControl1->widget(i) == MainPage);
    // Index 0 is the draft status and is saved as 1.
    cbStatus->setCurrentIndex(0);
    // Clears what LoadData may have left in these members, so that a new record does not take over
    // the curriculum, course or default place of an earlier one.
    CurriculumId = -1;
    CourseId = 0;
    QDemandId = 0;
    PlannedHours = 0;
    DefaultPlace.clear();
    FillCurriculumCombo(true);
    // The curriculum and the practice can be chosen while the record is new; LoadData disables
    // both combos for an existing one.
    EditCurriculum->setEnabled(!ReadOnly);
    EditCourse->setEnabled(!ReadOnly);
    FillCathedraCombo();
    for (QPushButton *b : {AddOrganizationButton, DeleteOrganizationButton, sbScanUpload, sbScanDelete, sbScanDownload})
        b->setEnabled(false);
}

void TxpCurriculumPracticeEditForm::loadChangeLabel()
{
    TField *who = Table->Active() ? Table->FindField(QStringLiteral("whochange_mid")) : nullptr;
    TField *when = Table->Active() ? Table->FindField(QStringLiteral("whenchange")) : nullptr;
    // 30.12.1899 is day zero of TDateTime, so a date on or before it is taken as not set. A stored
    // zero would otherwise show up as a change made in 1899.
    const bool dated = when && !when->IsNull() && when->AsDateTime().isValid() && when->AsDateTime().date() > QDate(1899, 12, 30);
    const bool shown = who && !who->IsNull() && dated;
    WhoChangeLabel->setVisible(shown);
    if (!shown)
        return;
    QString name;
    dataModule().GetStringFromSQL(
        name, QStringLiteral("select cast(trim(p.LastName) || ' ' || trim(p.FirstName) || ' ' || trim(p.Patronymic) as "
                             "char(255)) FullName from people p where mid=")
                  + QString::number(who->AsInteger()));
    QString caption = QStringLiteral("Изменил: ") + name.trimmed();
    if (dated)
        caption += u'\n' + when->AsDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    WhoChangeLabel->setText(caption);
}

// Fills the form from the stored record. The order matters: the person queries and curriculum list
// come first, then the keys and the education level, then the pages, and the check boxes and
// cathedra after the status they depend on or the list they select from.
void TxpCurriculumPracticeEditForm::LoadData()
{
    // Undoes the hiding done by NewData. The loop starts at 1 because tab 0, the main page, is
    // visible in both cases.
    for (int i = 1; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, true);
    TxpEditForm::LoadData();
    const struct
    {
        TqdmQuery *Query;
        const char *Field;
    } persons[] = {{qryAuthor.get(), "author"}, {qryEditor.get(), "editor"}, {qryApprove.get(), "confirm_mid"},
                   {qryPeopleSign.get(), "sign_mid"}};
    // Each list is built with the person now stored in its field, or 0 when there is none, so the
    // four queries can differ in their rows.
    for (const auto &p : persons) {
        TField *f = Table->FindField(QString::fromLatin1(p.Field));
        reopen(p.Query, xp::work_programmes::ProgrammePersonListSQL(f && !f->IsNull() ? f->AsInteger() : 0));
    }
    loadChangeLabel();
    FillCurriculumCombo(false);
    SetupScanAndFiles();

    // The left joins keep the practice row even when a link on the way to the education level is
    // absent. Such a record still yields its curriculum and course, with a null level that
    // EducationLevelCode turns into 0.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select clm.idcurriculum, cc.cid, q.q_demand_id, mp.mpid,cc.practice_type, cc.tlid, \r\n"
                       " coalesce(clm.intensity_unit_hrs,36) as ze_weight, l.ideducationlevel \r\n"
                       "from curriculum_practice cc \r\n"
                       "left join curriculum clm on clm.idcurriculum = cc.idcurriculum \r\n"
                       "left join qualif_demands q on q.q_demand_id = clm.q_demand_id \r\n"
                       "left join militaryprofession mp on mp.mpid = q.mpid \r\n"
                       "left join edu_direction ed on ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "left join preparation_structure ps on ps.ps_id = ed.program_level \r\n"
                       "left join education_levels l on l.ideducationlevel = ps.education_level \r\n"
                       "where cc.id_curriculum_practice = %d;"),
        {key()}));
    QVariant level;
    // When no row comes back, the three keys keep their former values and level stays empty.
    if (!q->Eof()) {
        CourseId = q->FieldByName(QStringLiteral("cid"))->AsInteger();
        CurriculumId = q->FieldByName(QStringLiteral("idcurriculum"))->AsInteger();
        QDemandId = q->FieldByName(QStringLiteral("q_demand_id"))->AsInteger();
        level = q->FieldByName(QStringLiteral("ideducationlevel"))->AsVariant();
    }
    // Events are locked around the selection, so that showing the stored curriculum is not handled
    // like a choice made by the user. EditCourse gets the same treatment below.
    EditCurriculum->SetEventsLocked(true, false);
    SelectComboByKey(EditCurriculum, CurriculumId);
    EditCurriculum->SetEventsLocked(false, true);
    EditCourse->SetEventsLocked(true, false);
    SelectComboByKey(EditCourse, CourseId);
    EditCourse->SetEventsLocked(false, true);
    EducationLevel = EducationLevelCode(level);
    LoadSpecialtyTexts();
    LoadLabour();
    TField *status = Table->FindField(QStringLiteral("status"));
    // Reverses the mapping used in SaveData: status 2 selects index 1. A null status gives -1,
    // which leaves the combo without a selection.
    cbStatus->setCurrentIndex(status && !status->IsNull() ? status->AsInteger() - 1 : -1);
    LoadRequirements();
    LoadNextCourses();
    LoadCompetenceGrid();
    LoadBooks(BookGrid);
    LoadBooks(ExtraBooks);
    LoadInfoTech();
    LoadSites();
    LoadPlaces();
    LoadEquipment();
    LoadControlFormText();
    LoadAttestationQuestions();
    LoadAttestationTasks();
    // From here on the curriculum and the practice are fixed for this record.
    EditCurriculum->setEnabled(false);
    EditCourse->setEnabled(false);
    AddOrganizationButton->setEnabled(true);
    DeleteOrganizationButton->setEnabled(false);
    Label7->setText(LabourInHours() ? QStringLiteral("часов.") : QStringLiteral("зачетных единиц."));
    LoadContentTree();
    // Follows LoadContentTree, since the total belongs to the rows just loaded.
    UpdateContentTotal();
    {
        // Both boxes mirror the status instead of having a stored value of their own: they are
        // checked when the index is 1, утвержденная. The blockers keep cbConfirmChange from
        // running and last to the end of this block.
        const QSignalBlocker a(cbConfirm), b(cbSign);
        cbConfirm->setChecked(cbStatus->currentIndex() == 1);
        cbSign->setChecked(cbStatus->currentIndex() == 1);
    }
    // The list has to be filled before the stored key can be selected in it; a null cathedra is
    // looked up as 0.
    FillCathedraCombo();
    TField *cathedra = Table->FindField(QStringLiteral("cathedra"));
    SelectComboByKey(cbCathedra, cathedra && !cathedra->IsNull() ? cathedra->AsInteger() : 0);
    UpdateRequirementButtons();
    // Loading is no change of the record.
    Modified = false;
}

// --- saving

void TxpCurriculumPracticeEditForm::SaveData()
{
    const bool writable = !Table->ReadOnly && Table->Active();
    // Fields can be assigned only in edit or insert state. A table already in one of them is left
    // there, so a new record stays an insert.
    if (writable && Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    if (writable) {
        // With no user information the author of the last change keeps its old value, while the
        // time below is still updated.
        if (TxpUserInfo *user = xpApp().GetUserInfo())
            Table->FieldByName(QStringLiteral("whochange_mid"))->SetAsInteger(user->Mid);
        Table->FieldByName(QStringLiteral("whenchange"))->SetAsDateTime(xp::now());
        // Turns the combo index into the stored number: index 0 is saved as 1, and no selection,
        // -1, as 0.
        Table->FieldByName(QStringLiteral("status"))->SetAsInteger(cbStatus->currentIndex() + 1);
        Table->FieldByName(QStringLiteral("idcurriculum"))->SetAsInteger(CurriculumId);
        Table->FieldByName(QStringLiteral("cid"))->SetAsInteger(CourseId);
        Table->FieldByName(QStringLiteral("cathedra"))->SetAsInteger(qint32(GetSelectedKey(cbCathedra, 0)));
        // A place consisting of spaces counts as empty and is replaced by the default one; text
        // the user has entered is kept.
        TField *place = Table->FieldByName(QStringLiteral("study_place"));
        if (place->AsString().trimmed().isEmpty())
            place->SetAsString(DefaultPlace);
    }
    Accepted = true;
    // The programme and the rows of its pages stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The base class saves the programme first, so its row is there before the rows of the
        // pages that belong to it.
        TxpEditForm::SaveData();
        SaveContentTree();
        SaveCompetenceGrid();
        SaveRequirements();
        SaveNextCourses();
        SaveBooks(BookGrid);
        SaveBooks(ExtraBooks);
        SaveInfoTech();
        SaveSites();
        SavePlaces();
        SaveEquipment();
        SaveAttestationQuestions();
        SaveAttestationTasks();
    });
    // Runs after the transaction, so a failure while syncing the scan does not take back the
    // record and rows saved above.
    if (ScanChanged)
        SyncScan();
}

// Saves without closing the form: it pushes pending input into the fields, validates, saves,
// reloads and puts the table back into edit state. When validation fails it stops before anything
// is written, and the form keeps its input.
void TxpCurriculumPracticeEditForm::SaveAndWorkButtonClick()
{
    const xp::TWaitCursor waitCursor;
    // Text still sitting in a bound control reaches its field only here, so this must come before
    // ValidateData, which would otherwise check the old value.
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    if (!ValidateData())
        return;
    SaveData();
    ReloadData();
    // Reloading can leave the table in browse state. Work goes on in the same form, so it is put
    // back into edit unless it is read-only.
    if (Table->Active() && Table->State() == dsBrowse && !Table->ReadOnly)
        Table->Edit();
    // Reset last, because the reload and the Edit call before it may touch the flag, and nothing
    // is unsaved at this point.
    Modified = false;
}

// Switches the editing buttons of the pages by ReadOnly. The content tree's buttons are not in
// these lists; NewData and LoadData set the add and delete buttons there.
void TxpCurriculumPracticeEditForm::ApplyReadOnlyToButtons()
{
    const bool e = !ReadOnly;
    for (QWidget *w : std::initializer_list<QWidget *>{
             sbScanUpload, sbScanDelete, sbScanDownload, SaveAndWorkButton, AddReq, RemoveReq, AddNextCourse, RemoveNextCourse,
             AddBook1, DeleteBook1, AddExtra, DeleteExtra, AddBook2, RemoveBook2, AddBook3, RemoveBook3})
        w->setEnabled(e);
    // Called after the loop, which has just set AddReq and RemoveReq by ReadOnly alone, so this
    // method has the last word on them.
    UpdateRequirementButtons();
    for (QWidget *w : std::initializer_list<QWidget *>{bAttestationQuestionAdd, bAttestationQuestionDelete, bAttestationQuestionUp,
                                                       bAttestationQuestionDown, bAttestationTaskAdd, bAttestationTaskDelete,
                                                       bAttestationTaskUp, bAttestationTaskDown, AddRoom, RemoveRoom, bAddEquipment,
                                                       AdvGlowButton12})
        w->setEnabled(e);
}

// --- closing and sizing

void TxpCurriculumPracticeEditForm::resizeEvent(QResizeEvent *e)
{
    // The base class handles the event first; the column widths are then worked out by FormResize.
    TxpEditForm::resizeEvent(e);
    FormResize();
}

void TxpCurriculumPracticeEditForm::FormResize()
{
    // Column 1 gets what column 0 leaves, less 10 pixels: with a viewport of 800 and a first
    // column of 100 it becomes 690 wide.
    for (TVirtualStringTree *t : {vtQuestions, vtTasks})
        t->setColumnWidth(1, t->viewport()->width() - t->columnWidth(0) - 10);
}

// --- registration

void registerCurriculumPracticeForms(xp::TModuleRegistry &Registry)
{
    // Ties the form to the record type curriculum_practice, the same name as the table set in
    // buildUi.
    Registry.RegisterRecordForm<TxpCurriculumPracticeEditForm>(QStringLiteral("curriculum_practice"));
}
