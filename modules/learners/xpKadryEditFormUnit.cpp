/*
 * Builds and runs the form that edits one learner's personal file, over three records: the file
 * itself (Table), the person (PeopleTable) and the applicant (tblApplicant, shown only). The
 * constructor builds the tabs and their editors, then NewData or LoadData fills them and sets
 * m_loaded, which keeps change handlers quiet until then. Lookups and most lists wait until their
 * tab is shown, through OpenPageLookups and PageControlChange. Editors without a data source are
 * filled by hand on loading and written back by hand in SaveData. SaveData stores the person
 * first, because PersonId is needed by the file and its lists, and runs everything in one
 * transaction. PersonId 0 stands for a person not yet stored.
 */
#include "xpKadryEditFormUnit.h"

#include "personnel/PersonalFileShared.h"

#include "personnel/actionframeunit.h"
#include "personnel/awardframeunit.h"
#include "personnel/FamilyStatus.h"
#include "personnel/educationframeunit.h"
#include "personnel/familyframeunit.h"
#include "personnel/perstabframeunit.h"
#include "personnel/sportframeunit.h"
#include "personnel/trajectoryframeunit.h"
#include "personnel/vacationframeunit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "cxStyle.h"
#include "BufDataset.h"
#include "Clock.h"
#include "DataSource.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "cxCheckComboBox.h"
#include "cxDBImage.h"
#include "xpFormFields.h"
#include "xpKadryScanViewer.h"
#include "xpFormUnit.h"
#include "PoTranslator.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxMaskEdit.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpPersonNumbers.h"
#include "RecordSaveRollback.h"
#include "xpFilesFrameUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QListWidget>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The callers use the result without a null test, so Name has to be a column of the data set.
TField *learnerField(TBufDataset *DataSet, const char *Name)
{
    return DataSet->FieldByName(QString::fromUtf8(Name));
}

// Tells whether fields may be written now. A closed data set answers false before its state is
// looked at.
bool learnerEditing(TBufDataset *DataSet)
{
    return DataSet->Active() && (DataSet->State() == dsEdit || DataSet->State() == dsInsert);
}

// Reads a column as text with null turned into an empty string, which is what the unbound editors
// want.
QString learnerText(TBufDataset *DataSet, const char *Name)
{
    TField *f = learnerField(DataSet, Name);
    return f->IsNull() ? QString() : f->AsString();
}

// The phones' mask; an untouched editor stores nothing.
constexpr const char *learnerPhoneMask = "+7 (999) 999-99-99;1; ";

// Compares the shown text with the mask's blank form, literals included, so a phone with no digit
// typed gives an empty string and not the bare "+7 (" frame. A partly typed number differs from
// the blank form and is returned as it stands.
QString learnerMaskedText(const TcxMaskEdit *Editor)
{
    if (Editor->IsMasked() && Editor->displayText() == Editor->Mask().blankForm())
        return QString();
    return Editor->Text();
}

// The mark that stands in both login columns of a new person until SaveData replaces it. The
// UPDATE statements there compare with the same text written out, so the three places have to
// change together.
const QString &learnerAutoLogin()
{
    static const QString text = QStringLiteral("<Авто>");
    return text;
}

// A tab page whose rows scroll inside it, under the tabs: the rows' box.
QWidget *learnerScrolledPage(QWidget *Page)
{
    // Puts a scroll area on the page and returns the inner box, which has no layout yet:
    // TLearnerPageBuilder gives it one. Rows must go on the returned box, not on the page, or they
    // would not scroll.
    auto *outer = new QVBoxLayout(Page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea(Page);
    area->setObjectName(Page->objectName() + QStringLiteral("Scroll"));
    // Lets the box follow the width of the area, so the editors stretch with the window and only
    // the height scrolls.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // The pages' rows scroll with the wheel, by the file's own steps.
    area->setProperty(xp::ScrollsUpAndDownProperty, true);
    outer->addWidget(area);
    auto *box = new QWidget(area);
    box->setObjectName(Page->objectName() + QStringLiteral("Box"));
    area->setWidget(box);
    return box;
}

// A caption that heads the rows under it.
QLabel *learnerHeading(QLabel *Label)
{
    // Works on a copy of the label's font, so the family and size stay and only the weight
    // changes. Returns the same label, to allow use inside another call.
    QFont bold = Label->font();
    bold.setBold(true);
    Label->setFont(bold);
    return Label;
}

} // namespace

// The base is built with the deferred tag and finished only after buildUi, so whatever
// FinishCreate runs finds the widgets in place. FormCreate, for one, reads GradesGrid and
// PageControl.
TxpKadryEditForm::TxpKadryEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpKadryEditForm::~TxpKadryEditForm()
{
    // Called here while the members still exist: it cancels a pending edit of Table and gives the
    // exception handler back.
    FormDestroy();
    // The data sources are child objects, deleted by the QObject base after this class's members
    // are gone. Their tables are owned by members, so the link is cut first and no source is left
    // pointing at a destroyed table.
    for (TDataSource *s : {PeopleDataSource, dsApplicant})
        if (s)
            s->SetDataSet(nullptr);
}

// --- the component tree ------------------------------------------------------

void TxpKadryEditForm::addLookup(const QString &Name, const QString &SQL)
{
    // Only registers the query under its name. Opening it is left to OpenLookupOnce, when a tab
    // that needs it is shown.
    m_lookups.Add(Name, SQL, true);
}

// Ties a box to a column of the personal file and to a registered lookup: Field is stored, Key is
// the lookup column it is matched with and List is the column shown. Query must be a name given to
// addLookup.
void TxpKadryEditForm::BindLookup(TcxDBLookupComboBox *Box, const char *Field, const char *Query, const char *Key,
                                  const char *List)
{
    Box->SetDataSource(DataSource);
    Box->SetDataField(QString::fromLatin1(Field));
    m_lookups.Bind(Box, QString::fromLatin1(Query), QString::fromLatin1(Key), QString::fromLatin1(List));
}

// The callers treat a null result as a lookup that does not exist and pass over it.
TqdmQuery *TxpKadryEditForm::LookupQuery(const QString &Name) const
{
    return m_lookups.Query(Name);
}

namespace {

// Builders of one tab: a form layout on the page and named editors.
struct TLearnerPageBuilder
{
    QWidget *Page;
    QFormLayout *Form;

    // Takes over a form layout the page already has, so a second builder on the same page adds
    // rows below the first one's. A page without one gets a new layout, owned by the page and not
    // by the builder.
    explicit TLearnerPageBuilder(QWidget *P) : Page(P)
    {
        Form = qobject_cast<QFormLayout *>(P->layout());
        if (!Form)
            Form = new QFormLayout(P);
    }
    // Creates a widget of any type, names it and adds it as a row. Without a caption the widget
    // spans both columns, which suits grids, frames and check boxes that carry their own text.
    template <class T> T *add(const char *Name, const char *Caption = nullptr)
    {
        auto *w = new T(Page);
        // Object names are plain Latin text, while captions hold Cyrillic and so are read as UTF-8
        // below.
        w->setObjectName(QString::fromLatin1(Name));
        if (Caption)
            Form->addRow(QString::fromUtf8(Caption), w);
        else
            Form->addRow(w);
        return w;
    }
    TAdvGlowButton *button(const char *Name, const char *Caption)
    {
        auto *b = add<TAdvGlowButton>(Name);
        b->setText(QString::fromUtf8(Caption));
        // Keeps Enter in an editor of the form from being taken as a click on this button.
        b->setAutoDefault(false);
        return b;
    }
    // A bound text row. A null Caption is allowed and gives a row without a label, as for
    // PatronymicEdit.
    TcxDBTextEdit *text(const char *Name, const char *Caption, TDataSource *Source, const char *Field)
    {
        auto *e = add<TcxDBTextEdit>(Name, Caption);
        e->SetDataSource(Source);
        e->SetDataField(QString::fromUtf8(Field));
        return e;
    }
    // The caption goes on the check box itself, so the row is added without a label. The checked
    // and unchecked values are left for the caller to set where the column holds 1 and 0.
    TcxDBCheckBox *check(const char *Name, const char *Caption, TDataSource *Source, const char *Field)
    {
        auto *b = add<TcxDBCheckBox>(Name);
        b->setText(QString::fromUtf8(Caption));
        b->SetDataSource(Source);
        b->SetDataField(QString::fromUtf8(Field));
        return b;
    }
    TcxMaskEdit *mask(const char *Name, const char *Caption, const char *Mask)
    {
        auto *e = add<TcxMaskEdit>(Name, Caption);
        // Without a mask the editor takes free text; INNMaskEdit is made that way and limited by
        // length instead.
        if (Mask)
            e->SetEditMask(QString::fromLatin1(Mask));
        return e;
    }
    TcxTreeList *grid(const char *Name)
    {
        return add<TcxTreeList>(Name);
    }
    // A named caption label; with an editor, the editor's row.
    QLabel *caption(const char *Name, const char *Caption, QWidget *Editor = nullptr)
    {
        // The label is parented to the page before it joins the layout, and is named so that it
        // can be found like the editors.
        auto *l = new QLabel(QString::fromUtf8(Caption), Page);
        l->setObjectName(QString::fromLatin1(Name));
        if (Editor)
            Form->addRow(l, Editor);
        else
            Form->addRow(l);
        return l;
    }
    // Makes an editor together with a label the form keeps. The editor is created first because
    // the label's row needs it, and the label comes back through the reference, so both can be
    // reached later.
    template <class T> T *labelled(const char *LabelName, QLabel *&Label, const char *Caption, const char *Name)
    {
        auto *w = new T(Page);
        w->setObjectName(QString::fromLatin1(Name));
        Label = caption(LabelName, Caption, w);
        return w;
    }
    // Binds an editor that already exists, usually one just made by labelled, and returns it so
    // the two calls can be nested. MaxLength 0 leaves the length as it is.
    TcxDBTextEdit *bound(TcxDBTextEdit *E, TDataSource *Source, const char *Field, int MaxLength = 0)
    {
        E->SetDataSource(Source);
        E->SetDataField(QString::fromUtf8(Field));
        if (MaxLength > 0)
            E->setMaxLength(MaxLength);
        return E;
    }
};

} // namespace

// Builds the form in a fixed order: tables and sources, lookups, tab pages, page contents, then
// filters and signals. The page builders use the sources and tab widgets made before them.
void TxpKadryEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpKadryEditForm"));
    setWindowTitle(QStringLiteral("Личное дело"));
    resize(1100, 680);
    // Table comes from the base form. Its key column is the file's own key, while mid links the
    // file to the person.
    Table->SetTableName(QStringLiteral("xp_Personal_File"));
    Table->KeyField = QStringLiteral("xp_pf_id");
    PersonalFileDataSource = new TDataSource(this);
    PersonalFileDataSource->setObjectName(QStringLiteral("PersonalFileDataSource"));
    PersonalFileDataSource->SetDataSet(Table);

    PeopleTable = std::make_unique<TqdmTable>();
    PeopleTable->Name = QStringLiteral("PeopleTable");
    PeopleTable->SetTableName(QStringLiteral("People"));
    PeopleTable->KeyField = QStringLiteral("mid");
    // Posting a new person produces the key here, and SaveData uses PersonId in the very next
    // statements after the post.
    PeopleTable->AfterPost = [this](TBufDataset &) { PeopleTableAfterPost(); };
    PeopleDataSource = new TDataSource(this);
    PeopleDataSource->setObjectName(QStringLiteral("PeopleDataSource"));
    PeopleDataSource->SetDataSet(PeopleTable.get());
    // Edits of the person's record do not pass through Table, so they are reported to the form's
    // change tracking by this signal.
    connect(PeopleDataSource, &TDataSource::dataChange, this, [this](TField *) { PeopleDataSourceDataChange(); });

    tblApplicant = std::make_unique<TqdmTable>();
    tblApplicant->Name = QStringLiteral("tblApplicant");
    tblApplicant->SetTableName(QStringLiteral("xp_applicant"));
    tblApplicant->KeyField = QStringLiteral("xp_key");
    // The applicant's record is only shown on the admission tab, so the table is never put into
    // editing.
    tblApplicant->ReadOnly = true;
    dsApplicant = new TDataSource(this);
    dsApplicant->setObjectName(QStringLiteral("dsApplicant"));
    dsApplicant->SetDataSet(tblApplicant.get());
    tEgeGrades = std::make_unique<TqdmTable>();
    tEgeGrades->Name = QStringLiteral("tEgeGrades");
    tEgeGrades->SetTableName(QStringLiteral("xp_personal_files_ege_grades"));
    tEgeGrades->KeyField = QStringLiteral("xp_pf_id");
    qdmTMG = std::make_unique<TqdmTable>();
    qdmTMG->Name = QStringLiteral("qdmTMG");
    qdmTMG->SetTableName(QStringLiteral("tmp_mid_grades"));
    qdmTMG->KeyField = QStringLiteral("id");
    bdsGrades2 = std::make_unique<TBufDataset>();
    bdsGrades2->Name = QStringLiteral("bdsGrades2");

    // The lookups of the tabs, opened on the first showing of their tab.
    const auto okinSection = [](int Section) {
        // Gives one section of the okin table; ORDER BY 2 sorts by the second column, the name.
        // Section 3 feeds the nationality box.
        return QStringLiteral("SELECT idokin, name FROM okin WHERE idrazdel=%1 ORDER BY 2").arg(Section);
    };
    addLookup(QStringLiteral("qryCategory"), QStringLiteral("select  cid, name from prep_struc_category"));
    addLookup(QStringLiteral("CountrySubjectQuery"), QStringLiteral("SELECT * FROM xp_countries ORDER BY shortlist, Name;"));
    addLookup(QStringLiteral("ResidingSubjectQuery"), QStringLiteral("SELECT * FROM xp_subjects ORDER BY Subject;"));
    addLookup(QStringLiteral("qryNation"), okinSection(3));
    // Registered without SQL because the text depends on the foreign citizen check box.
    // OpenPageLookups supplies it before the first opening.
    addLookup(QStringLiteral("qryMRank2"), QString());
    addLookup(QStringLiteral("qrySVOCat"), QStringLiteral("SELECT id, code FROM c_svo_category_personal ORDER BY code"));
    addLookup(QStringLiteral("qryMilitaryDistrictArrival"),
              QStringLiteral("SELECT mdid, name FROM militarydistrict ORDER BY name"));
    addLookup(QStringLiteral("qryCommissariat"),
              QStringLiteral("SELECT mcid, name::varchar(254)  FROM militarycommissariat ORDER BY 2;"));
    addLookup(QStringLiteral("qryCommDept"), QStringLiteral("SELECT idclient, name FROM xp_clients ORDER BY name"));
    addLookup(QStringLiteral("qryFaculty"),
              QStringLiteral("SELECT idfaculty, faculty FROM faculty WHERE coalesce(state, '') <> 'Закрыт' ORDER BY faculty"));
    addLookup(QStringLiteral("qryedu_program"), QStringLiteral("SELECT ps_id, name FROM preparation_structure ORDER BY name"));
    addLookup(QStringLiteral("qrytraining_direct"),
              QStringLiteral("SELECT training_direct_id, training_index, training_direct FROM training_directions ORDER BY 2"));
    addLookup(QStringLiteral("qryMilitaryProfession"),
              QStringLiteral("SELECT mpid, code, name FROM militaryprofession ORDER BY code"));
    // Joins two advantage tables in one list and tells them apart by sign: keys of
    // applicant_advantage are negated, and 0 is "Нет", put first by sort_order. Archived rows are
    // left out unless they are the file's present value. For value -7 the third part asks for
    // id_advantage = - -7, that is 7; the space after the minus matters, since two minuses
    // together begin an SQL comment.
    AdvantageToEnterTemplate = QStringList{
        QStringLiteral("SELECT 0 AS id_advantage, CAST('Нет' AS  VARCHAR(800)) name_advantage, 0 AS sort_order"),
        QStringLiteral("UNION"),
        QStringLiteral("SELECT id_advantage, name_advantage::varchar(800), 1 AS sort_order"),
        QStringLiteral("FROM advantage_to_enter"),
        QStringLiteral("where archive = 0 or id_advantage = %0:d"),
        QStringLiteral("UNION"),
        QStringLiteral("SELECT -id_advantage, name_advantage::varchar(800), 1 AS sort_order"),
        QStringLiteral("FROM applicant_advantage"),
        QStringLiteral("where archive = 0 or id_advantage =  - %0:d"),
        QStringLiteral("ORDER BY sort_order, name_advantage;")}.join(QStringLiteral("\r\n"));
    // Registered with the placeholders still in it. OpenPageLookups puts in the file's value
    // before the lookup is first opened.
    addLookup(QStringLiteral("qryAdvantageToEnter"), AdvantageToEnterTemplate);
    addLookup(QStringLiteral("qryBasicOfLearning"),
              QStringLiteral("SELECT id, name FROM svo_codes WHERE razdel_code = '790002' ORDER BY name"));
    addLookup(QStringLiteral("qryProfile"), QStringLiteral("select  pid, name from education_profiles"));
    addLookup(QStringLiteral("qryAcademicDegree"), QStringLiteral("SELECT agid, name FROM AcademicDegree ORDER BY name"));
    addLookup(QStringLiteral("qryAcademicTitle"), QStringLiteral("SELECT atid, name FROM AcademicTitle ORDER BY name"));
    addLookup(QStringLiteral("qryLanguage"), okinSection(4));
    addLookup(QStringLiteral("qryLanguage1"), okinSection(4));
    addLookup(QStringLiteral("qryLanguage2"), okinSection(4));
    addLookup(QStringLiteral("qrySocialStatus"),
              QStringLiteral("SELECT id, name FROM svo_codes WHERE razdel_code = '790022' ORDER BY name"));
    addLookup(QStringLiteral("qryScience_specialization"),
              QStringLiteral("SELECT sid, name FROM science_specialization ORDER BY name"));

    auto *column = new QVBoxLayout(ClientPanel);
    column->setContentsMargins(0, 0, 0, 0);
    Splitter = new QSplitter(Qt::Horizontal, ClientPanel);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    column->addWidget(Splitter);
    PageControl = new QTabWidget(Splitter);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    pnlPFImages = new QFrame(Splitter);
    pnlPFImages->setObjectName(QStringLiteral("pnlPFImages"));
    Splitter->addWidget(PageControl);
    Splitter->addWidget(pnlPFImages);

    // Makes an empty tab page. Tabs stand in the order of the calls below, and the code here finds
    // them by pointer through indexOf, so their order carries no meaning elsewhere.
    const auto page = [this](const char *Name, const char *Caption) {
        auto *w = new QWidget(PageControl);
        w->setObjectName(QString::fromLatin1(Name));
        PageControl->addTab(w, QString::fromUtf8(Caption));
        return w;
    };
    MainPage = page("MainPage", "Главная");
    cxTabSheet1 = page("cxTabSheet1", "Поступление");
    EducationPage = page("EducationPage", "Обучение");
    SpecPage = page("SpecPage", "Записи специалистов");
    GradesTabSheet = page("GradesTabSheet", "Промежуточная аттестация (старая)");
    Grades2TabSheet = page("Grades2TabSheet", "Промежуточная аттестация");
    PenaltyPage = page("PenaltyPage", "Поощрения и наказания");
    cxTabSheet2 = page("cxTabSheet2", "Мероприятия");
    ScanDocPage = page("ScanDocPage", "Сканы документов");
    VacationPage = page("VacationPage", "Отпуск");
    DossierPage1 = page("DossierPage1", "Семья и личные достижения");
    portfolioPage = page("portfolioPage", "Портфолио");
    DocPage = page("DocPage", "Документы");
    OtherPage = page("OtherPage", "Прочие сведения");
    CareerPage = page("CareerPage", "Карьерная траектория");
    SportResultPage = page("SportResultPage", "Физическая подготовка");
    SciencePage = page("SciencePage", "Научная работа");
    EquipmentPage = page("EquipmentPage", "Инвентарное имущество");
    RatingPage = page("RatingPage", "Рейтинговые показатели");
    TrainingPage = page("TrainingPage", "Подготовка научных кадров");

    buildMainPage();
    buildAdmissionPage();
    buildEducationPage();
    buildSpecPage();
    buildGradesPages();
    buildPenaltyPage();
    buildEventsPage();
    buildScanDocPage();
    buildVacationPage();
    buildDossierPage();
    buildPortfolioPage();
    buildDocPage();
    buildOtherPage();
    buildCareerPage();
    buildSportPage();
    buildListPages();
    buildListColumns();
    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    for (const char *name : {"HeaderStyle", "FocusedCell"})
        cxStyleRepository1->Styles().Add()->setName(QString::fromLatin1(name));
    // The handler is set before loaded() is called, which would otherwise run with no handler to
    // notify.
    cxStyleRepository1->setOnLoaded([this](QObject *) { cxStyleRepository1Loaded(); });
    cxStyleRepository1->loaded();
    buildBottomPanel();
    buildScanViewer();
    // Wheel events of a scroll area arrive at its viewport, so the filter goes there and
    // eventFilter compares with the same widget. ScrollBox1 is made by buildMainPage, which has to
    // come first.
    ScrollBox1->viewport()->installEventFilter(this);

    // Connected after the tabs are added, because adding the first tab already changes the current
    // index and would run the handler on a half-built form.
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int) { Guard(QStringLiteral("PageControlChange"), [this] { PageControlChange(); }); });
    // The check before leaving a tab sees every way of changing it.
    PageControl->tabBar()->installEventFilter(this);
    PageControl->installEventFilter(this);
}

// Lays out the main tab over two records: names, patronymic flag and login belong to the person,
// the other bound editors to the personal file. The rows go into a box inside the scroll area.
void TxpKadryEditForm::buildMainPage()
{
    auto *outer = new QVBoxLayout(MainPage);
    outer->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(MainPage);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    // The main page scrolls with the wheel like the other pages.
    ScrollBox1->setProperty(xp::ScrollsUpAndDownProperty, true);
    outer->addWidget(ScrollBox1);
    auto *box = new QWidget(ScrollBox1);
    box->setObjectName(QStringLiteral("MainBox"));
    ScrollBox1->setWidget(box);
    TLearnerPageBuilder b(box);
    LastNameEdit = b.text("LastNameEdit", "Фамилия *", PeopleDataSource, "LastName");
    FirstNameEdit = b.text("FirstNameEdit", "Имя", PeopleDataSource, "FirstName");
    // Has no caption of its own: the check box made below carries the word "Отчество".
    PatronymicEdit = b.text("PatronymicEdit", nullptr, PeopleDataSource, "Patronymic");
    for (TcxDBTextEdit *e : {LastNameEdit, FirstNameEdit, PatronymicEdit})
        e->setMaxLength(255);
    cbPatronymic = b.check("cbPatronymic", "Отчество", PeopleDataSource, "haspatronymic");
    // The column holds 1 or 0, the numbers NewData and SaveData write into it, so the box is told
    // to use those values.
    cbPatronymic->SetValueChecked(QStringLiteral("1"));
    cbPatronymic->SetValueUnchecked(QStringLiteral("0"));
    // clicked comes only from the user, so loading a record into the box does not run the handler.
    // The patronymic editor's textChanged below fires on loading as well.
    connect(cbPatronymic, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("cbPatronymicClick"), [this] { cbPatronymicClick(); }); });
    connect(PatronymicEdit, &QLineEdit::textChanged, this, [this](const QString &) { PatronymicEditChange(); });
    FIOHistory = b.button("FIOHistory", "История ФИО");
    connect(FIOHistory, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("FIOHistoryClick"), [this] { FIOHistoryClick(); }); });
    BirthdayEdit = b.add<TcxRxDBDateEdit>("BirthdayEdit", "Дата рождения");
    BirthdayEdit->SetDataSource(DataSource);
    BirthdayEdit->SetDataField(QStringLiteral("Birthday"));
    edtCategory = b.add<TcxDBLookupComboBox>("edtCategory", "Категория обучающегося");
    edtCategory->SetDataSource(DataSource);
    edtCategory->SetDataField(QStringLiteral("category"));
    m_lookups.Bind(edtCategory, QStringLiteral("qryCategory"), QStringLiteral("cid"), QStringLiteral("name"));
    // A lookup box reports the user's change through Properties.OnChange.
    edtCategory->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("edtCategoryChange"), [this] { edtCategoryChange(); }); });
    // The type's label is kept in lbType, since labelled hands it back along with the box.
    cxPersType = b.labelled<TcxDBCombobox>("lbType", lbType, "Тип", "cxPersType");
    cxPersType->addItems({QStringLiteral("Военный"), QStringLiteral("Гражданский")});
    cxPersType->SetDataSource(DataSource);
    cxPersType->SetDataField(QStringLiteral("PersType"));
    // Fires when the record sets the box as well as on the user's choice. LoadData still calls the
    // handler itself, because an unchanged index gives no signal.
    connect(cxPersType, &QComboBox::currentIndexChanged, this,
            [this](int) { Guard(QStringLiteral("cxPersTypeChange"), [this] { cxPersTypeChange(); }); });
    foreigncitizenEdit = b.check("foreigncitizenEdit", "Иностранный гражданин", DataSource, "foreigncitizen");
    foreigncitizenEdit->SetValueChecked(QStringLiteral("1"));
    foreigncitizenEdit->SetValueUnchecked(QStringLiteral("0"));
    // toggled also reports changes made by loading. The state of this box decides which military
    // ranks OpenPageLookups asks for.
    connect(foreigncitizenEdit, &QCheckBox::toggled, this, [this](bool) {
        Guard(QStringLiteral("foreigncitizenEditcxCheckBoxPropertiesEditValueChanged"),
              [this] { foreigncitizenEditcxCheckBoxPropertiesEditValueChanged(); });
    });
    // A labelled box joined to a lookup in one call. The lambda refers to the local builder, so it
    // is of use only while this method runs.
    const auto mainLookup = [&](const char *LabelName, QLabel *&Label, const char *Caption, const char *Name,
                                const char *Field, const char *Query, const char *Key, const char *List) {
        auto *c = b.labelled<TcxDBLookupComboBox>(LabelName, Label, Caption, Name);
        BindLookup(c, Field, Query, Key, List);
        return c;
    };
    // A bound memo with a label. MaxLength 0 sets no limit, as for the registration address, and
    // the height is capped so that a long address does not push the other rows away.
    const auto mainMemo = [&](const char *LabelName, QLabel *&Label, const char *Caption, const char *Name,
                              const char *Field, int MaxLength) {
        auto *m = b.labelled<TcxDBMemo>(LabelName, Label, Caption, Name);
        m->SetDataSource(DataSource);
        m->SetDataField(QString::fromLatin1(Field));
        if (MaxLength > 0)
            m->Properties()->setMaxLength(MaxLength);
        m->setMaximumHeight(60);
        return m;
    };
    ResidingCountryEdit = mainLookup("lblCountry", lblCountry, "Страна", "ResidingCountryEdit", "residingcountry",
                                     "CountrySubjectQuery", "idcountry", "name");
    ResidingSubjectEdit = mainLookup("lblSubject", lblSubject, "Субъект РФ", "ResidingSubjectEdit", "residingsubject",
                                     "ResidingSubjectQuery", "idsubject", "subject");
    NationalityEdit =
        mainLookup("lblNation", lblNation, "Национальность", "NationalityEdit", "nationality", "qryNation", "idokin", "name");
    ResidingIndexEdit =
        b.bound(b.labelled<TcxDBTextEdit>("lblIndex", lblIndex, "Индекс", "ResidingIndexEdit"), DataSource, "residingindex", 6);
    ResidingTownEdit = b.bound(b.labelled<TcxDBTextEdit>("lblCity", lblCity, "Нас. пункт", "ResidingTownEdit"), DataSource,
                               "residingtown", 100);
    ResidingAddressEdit = mainMemo("lblAddress", lblAddress, "Адрес фактического проживания", "ResidingAddressEdit",
                                   "residingaddress", 200);
    FamilyStatusEdit = b.labelled<TcxDBCombobox>("lblFamily", lblFamily, "Семейное положение", "FamilyStatusEdit");
    for (const QString &item : familyStatusItems())
        FamilyStatusEdit->Items().Add(item);
    FamilyStatusEdit->SetDataSource(DataSource);
    FamilyStatusEdit->SetDataField(QStringLiteral("familystatus"));
    FamilyStatusEdit->Properties()->setMaxLength(50);
    RegistrationAddressEdit = mainMemo("lblRegistration", lblRegistration, "Адрес по месту постоянной регистрации",
                                       "RegistrationAddressEdit", "registrationaddress", 0);
    // The rank lookup has no SQL yet at this point. Binding needs only its name, and the text
    // comes when the main tab's lookups are opened.
    MilitaryRankEdit = mainLookup("lblRank", lblRank, "Текущее воинское звание", "MilitaryRankEdit", "MilitaryRank",
                                  "qryMRank2", "id_mil_rank", "title");
    SVOCategory = mainLookup("lblCatSVO", lblCatSVO, "Категория", "SVOCategory", "SVORank", "qrySVOCat", "id", "code");
    // The phones, СНИЛС and ИНН editors have no data source. NewData and LoadData set their text,
    // and SaveData writes it back with blank masks turned into empty strings, so a new editor of
    // this kind needs a line in all three.
    PhoneHomeEdit = b.mask("PhoneHomeEdit", "Домашний телефон", learnerPhoneMask);
    PhoneCellEdit = b.mask("PhoneCellEdit", "Мобильный телефон", learnerPhoneMask);
    ResidenceRegPhoneEdit = b.mask("ResidenceRegPhoneEdit", "Телефон по месту регистрации", learnerPhoneMask);
    INILA_cxDBMaskEdit = b.mask("INILA_cxDBMaskEdit", "СНИЛС", "999-999-999 99;1; ");
    INNMaskEdit = b.mask("INNMaskEdit", "ИНН", nullptr);
    // There is no mask, so the length is what limits the typing: 12 characters, the length of a
    // person's ИНН.
    INNMaskEdit->setMaxLength(12);
    cbxPEKOff = b.check("cbxPEKOff", "ПЭК изъята", DataSource, "PEKOff");
    cbxPEKBlock = b.check("cbxPEKBlock", "ПЭК заблокирована", DataSource, "PEKBlock");
    RFIDIDEdit = b.text("RFIDIDEdit", "RFID-метка", DataSource, "rfidid");
    btGetDataFromCard = b.button("btGetDataFromCard", "Получить данные с карты");
    btGetDataFromCard->setEnabled(false);
    connect(btGetDataFromCard, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btGetDataFromCardClick"), [this] { btGetDataFromCardClick(); }); });
    LoginEdit = b.text("LoginEdit", "Логин", PeopleDataSource, "Login");
    SexEdit = b.add<TcxDBCombobox>("SexEdit", "Пол");
    SexEdit->addItems({QStringLiteral("мужской"), QStringLiteral("женский")});
    SexEdit->SetDataSource(DataSource);
    SexEdit->SetDataField(QStringLiteral("Sex"));
    BirthplaceEdit = b.text("BirthplaceEdit", "Место рождения", DataSource, "Birthplace");
    MIdNEdit = b.bound(b.labelled<TcxDBTextEdit>("lbNumber", lbNumber, "Личный номер", "MIdNEdit"), DataSource, "MIdN");
    NomerEdit = b.text("NomerEdit", "Номер удостоверения", DataSource, "Number");
    edtRankDate = b.add<TcxRxDBDateEdit>("edtRankDate", "Дата присвоения звания");
    edtRankDate->SetDataSource(DataSource);
    edtRankDate->SetDataField(QStringLiteral("rank_assign_date"));
    edtCertificateNumberDate = b.add<TcxRxDBDateEdit>("edtCertificateNumberDate", "Дата выдачи пропуска");
    edtCertificateNumberDate->SetDataSource(DataSource);
    edtCertificateNumberDate->SetDataField(QStringLiteral("CertificateNumberDate"));
    PhotoEdit = b.add<TcxDBImage>("PhotoEdit", "Фотография");
    PhotoEdit->SetDataSource(DataSource);
    PhotoEdit->SetDataField(QStringLiteral("Photo"));
    CardButton = b.button("CardButton", "Считать карту");
    JournalButton = b.button("JournalButton", "Зачетная книжка");
    connect(JournalButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("JournalButtonClick"), [this] { JournalButtonClick(); }); });
    connect(CardButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("CardButtonClick"), [this] { CardButtonClick(); }); });
    lblDis_p = new QLabel(QStringLiteral("Причина отчисления"), box);
    lblDis_p->setObjectName(QStringLiteral("lblDis_p"));
    edtDis_p = new TcxTextEdit(box);
    edtDis_p->setObjectName(QStringLiteral("edtDis_p"));
    // The two dismissal editors are bound to no column and read-only, so SaveData has nothing to
    // take from them.
    edtDis_p->setReadOnly(true);
    b.Form->addRow(lblDis_p, edtDis_p);
    lblDis_k = new QLabel(QStringLiteral("Отчислен с какого курса обучения"), box);
    lblDis_k->setObjectName(QStringLiteral("lblDis_k"));
    edtDis_k = new TcxTextEdit(box);
    edtDis_k->setObjectName(QStringLiteral("edtDis_k"));
    edtDis_k->setReadOnly(true);
    b.Form->addRow(lblDis_k, edtDis_k);
}

// Two records share this tab. The personal file's own fields are editable, while the applicant's
// are bound to dsApplicant and disabled or read-only.
void TxpKadryEditForm::buildAdmissionPage()
{
    TLearnerPageBuilder b(learnerScrolledPage(cxTabSheet1));
    // Not bound to a column: LoadData sets its text from OfficialCapacity and SaveData writes it
    // back.
    StudentPosition = b.add<TqdmButtonEdit>("StudentPosition", "Должность");
    StudentPosition->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("StudentPositionPropertiesButtonClick"), [this] { StudentPositionPropertiesButtonClick(); });
    });
    // The common shape of the tab's lookup boxes, bound to the personal file. applicantLookup
    // below starts from it and changes the source.
    const auto lookup = [&](const char *Name, const char *Caption, const char *Field, const char *Query,
                            const char *Key, const char *List) {
        auto *c = b.add<TcxDBLookupComboBox>(Name, Caption);
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        m_lookups.Bind(c, QString::fromLatin1(Query), QString::fromLatin1(Key), QString::fromLatin1(List));
        return c;
    };
    MilitaryDistrictArrivalEdit = lookup("MilitaryDistrictArrivalEdit", "Военный округ прибытия ",
                                         "f_militarydistrictarrival", "qryMilitaryDistrictArrival", "mdid", "name");
    cbCommissariat = lookup("cbCommissariat", "Военный комиссариат", "f_commissariat", "qryCommissariat", "mcid", "name");
    cxDBLookupComboBox2 = lookup("cxDBLookupComboBox2", "Отдел военного комиссариата", "f_milstruct", "qryCommDept",
                                 "idclient", "name");
    // The district and the commissariat share one handler, so it cannot tell from its arguments
    // which of the two was changed.
    for (TcxDBLookupComboBox *c : {MilitaryDistrictArrivalEdit, cbCommissariat})
        c->Properties()->setOnChange([this](QObject *) {
            Guard(QStringLiteral("cbCommissariatPropertiesEditValueChanged"),
                  [this] { cbCommissariatPropertiesEditValueChanged(); });
        });
    // The applicant's record, shown only.
    const auto applicantLookup = [&](const char *Name, const char *Caption, const char *Field, const char *Query,
                                     const char *Key, const char *List) {
        // lookup has bound the box to the personal file. Pointing it at dsApplicant makes the same
        // field name a column of the applicant's record, and disabling it keeps that record
        // unchanged.
        auto *c = lookup(Name, Caption, Field, Query, Key, List);
        c->SetDataSource(dsApplicant);
        c->setEnabled(false);
        return c;
    };
    CourseYEarEdit = b.add<TcxDBCombobox>("CourseYEarEdit", "На какой курс поступает");
    CourseYEarEdit->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("5")});
    categoryapplicantedit = b.add<TcxDBCombobox>("categoryapplicantedit", "Категория кандидата *");
    categoryapplicantedit->addItems(
        {QStringLiteral("граждане РФ, не проходившие военную службу, - в возрасте от 16 до 22 лет"),
         QStringLiteral("граждане РФ, прошедшие военную службу, и военнослужащие, проходящие военную службу по "
                        "призыву, - до достижения ими возраста 24 лет"),
         QStringLiteral("военнослужащие, проходящие военную службу по контракту (кроме офицеров), - по истечении "
                        "половины срока военной службы, указанного в первом контракте, для получения высшего "
                        "образования,-до достижения ими возраста 27 лет"),
         QStringLiteral("военнослужащие, проходящие военную службу по контракту (кроме офицеров), - по истечении "
                        "половины срока военной службы, указанного в первом контракте, для получения среднего "
                        "профессионального образования,-до достижения ими возраста 30 лет"),
         QStringLiteral("кандидаты из числа офицеров"), QStringLiteral("кандидаты из числа иностранных граждан")});
    // Pairs each box with its column so that both get the same treatment. The first pair spells
    // out its type because the braces alone would not give one.
    for (const auto &[box, field] : {std::pair<TcxDBCombobox *, const char *>{CourseYEarEdit, "Child_Class"},
                                     {categoryapplicantedit, "category_aplicant"}}) {
        box->SetDataSource(dsApplicant);
        box->SetDataField(QString::fromLatin1(field));
        box->setEnabled(false);
    }
    cbFaculty = applicantLookup("cbFaculty", "Факультет для поступления *", "faculty", "qryFaculty", "idfaculty",
                                "faculty");
    edu_program_Edit = applicantLookup("edu_program_Edit", "Образов. программа *", "edu_program", "qryedu_program",
                                       "ps_id", "name");
    // The preparation level on the education tab follows the programme, so it is derived again
    // when the programme's value changes.
    edu_program_Edit->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("edu_program_EditcxLookupComboBoxPropertiesChange"),
              [this] { edu_program_EditcxLookupComboBoxPropertiesChange(); });
    });
    training_directEdit = applicantLookup("training_directEdit", "Направление подготовки", "training_direct",
                                          "qrytraining_direct", "training_direct_id", "training_direct");
    militaryprofessionEdit = applicantLookup("militaryprofessionEdit", "Военная специальность", "MilitaryProfession",
                                             "qryMilitaryProfession", "mpid", "name");
    learnerHeading(b.caption("lblApplicantGrades", "Оценки при поступлении"));
    ApplicantVVKEdit = b.text("ApplicantVVKEdit", "ВВК", dsApplicant, "vvk");
    ApplicantPhisPodEdit = b.text("ApplicantPhisPodEdit", "Физическая подготовка", dsApplicant, "phis_pod");
    ApplicantGPPEdit = b.text("ApplicantGPPEdit", "ГПП", dsApplicant, "gpp");
    // Read-only and not disabled, so the applicant's marks can still be selected and copied.
    for (TcxDBTextEdit *e : {ApplicantVVKEdit, ApplicantPhisPodEdit, ApplicantGPPEdit})
        e->SetReadOnly(true);
    // The personal file's admission fields.
    cbAdvantageToEnter = lookup("cbAdvantageToEnter", "Преимущественное право поступления", "advantage_to_enter",
                                "qryAdvantageToEnter", "id_advantage", "name_advantage");
    chkIndividualPlan = b.check("chkIndividualPlan", "Индивидуальный план", DataSource, "has_individual_plan");
    chkIndividualPlan->SetValueChecked(QStringLiteral("1"));
    chkIndividualPlan->SetValueUnchecked(QStringLiteral("0"));
    cbBasicOfLearning = lookup("cbBasicOfLearning", "Основа обучения", "basis_of_learning", "qryBasicOfLearning", "id",
                               "name");
    EnterAvgGradeEdit = b.text("EnterAvgGradeEdit", "Ср. балл на момент поступления", DataSource, "EnterAvgGrade");
    edtRegistryDate = b.add<TcxRxDBDateEdit>("edtRegistryDate", "Дата постановки на учёт");
    edtRegistryDate->SetDataSource(DataSource);
    edtRegistryDate->SetDataField(QStringLiteral("registry_date"));
    // These editors have no data source. LoadEgeGrades and SaveEgeGrades carry their text to and
    // from a table of its own.
    const auto score = [&](const char *Name, const char *Caption) { return b.add<TcxTextEdit>(Name, Caption); };
    EgeRusLangEdit = score("EgeRusLangEdit", "Русский язык");
    EgeMathemEdit = score("EgeMathemEdit", "Математика");
    EgePhysicsEdit = score("EgePhysicsEdit", "Физика");
    EgeInformatEdit = score("EgeInformatEdit", "Информатика");
    EgeHistoryEdit = score("EgeHistoryEdit", "История");
    EgeGeographicEdit = score("EgeGeographicEdit", "География");
    EgeLangEdit = score("EgeLangEdit", "Иностранный язык");
    EgeSocialEdit = score("EgeSocialEdit", "Обществознание ");
    EgeChemistryEdit = score("EgeChemistryEdit", "Химия ");
    EgeBiologyEdit = score("EgeBiologyEdit", "Биология");
    // A frame with its own form inside, so PageControlChange can hide or show the four disciplines
    // in one step.
    pListenerScore = b.add<QFrame>("pListenerScore");
    TLearnerPageBuilder listener(pListenerScore);
    // Makes one discipline's label, subject box and grade, and hands the three back through the
    // reference parameters. The rows go into the frame's builder, not into the page's.
    const auto discipline = [&](const char *Caption, const char *Box, const char *Grade, TcxComboBox *&BoxOut,
                                TcxTextEdit *&GradeOut, QLabel *&CaptionOut) {
        // Only the object name is given here. The text comes from LoadEntranceDisciplineCaptions,
        // once the applicant's record is open.
        CaptionOut = listener.add<QLabel>(Caption);
        BoxOut = listener.add<TcxComboBox>(Box);
        // The user cannot change the subject, but code still can: LoadEgeGrades selects the stored
        // key in a disabled box.
        BoxOut->setEnabled(false);
        GradeOut = listener.add<TcxTextEdit>(Grade);
        // Filling the box also changes its index and marks the grades changed, so loading has to
        // reset the flag afterwards.
        connect(BoxOut, &QComboBox::currentIndexChanged, this, [this](int) { EgeComboBoxPropertiesChange(); });
    };
    discipline("EnterDisc01", "cxEgeDisc1", "EgeGrade1", cxEgeDisc1, EgeGrade1, EnterDisc01);
    discipline("EnterDisc02", "cxEgeDisc2", "EgeGrade2", cxEgeDisc2, EgeGrade2, EnterDisc02);
    discipline("EnterDisc03", "cxEgeDisc3", "EgeGrade3", cxEgeDisc3, EgeGrade3, EnterDisc03);
    discipline("EnterDisc04", "cxEgeDisc4", "EgeGrade4", cxEgeDisc4, EgeGrade4, EnterDisc04);
    cxTactTheory = score("cxTactTheory", "Компл. такт. задание (теор. часть)");
    cxTactPractice = score("cxTactPractice", "Компл. такт. задание (практ. часть)");
    // StateExamEdits returns a list by value, so the six editors appended here do not end up among
    // those PageControlChange enables and disables.
    QList<TcxTextEdit *> grades = StateExamEdits();
    grades << EgeGrade1 << EgeGrade2 << EgeGrade3 << EgeGrade4 << cxTactTheory << cxTactPractice;
    // Every typed key marks the grades touched; no key is filtered.
    for (TcxTextEdit *e : grades)
        connect(e, &QLineEdit::textEdited, this, [this](const QString &) { EgeGradesOnlyNumber(); });
}

// Collects the ten editors that PageControlChange enables by the learner's category. It copies the
// pointers as they are, so it may be called only after the editors are made.
QList<TcxTextEdit *> TxpKadryEditForm::StateExamEdits() const
{
    return {EgeRusLangEdit, EgeMathemEdit,  EgePhysicsEdit, EgeInformatEdit,  EgeHistoryEdit,
            EgeGeographicEdit, EgeLangEdit, EgeSocialEdit,  EgeChemistryEdit, EgeBiologyEdit};
}

// Lays out the education tab: bound fields of the file, unbound boxes handled in LoadData and
// SaveData, the education frame, the inner tabs of groups and debts, and the final rating.
void TxpKadryEditForm::buildEducationPage()
{
    TLearnerPageBuilder b(learnerScrolledPage(EducationPage));
    const auto date = [&](const char *Name, const char *Caption, const char *Field) {
        auto *e = b.add<TcxRxDBDateEdit>(Name, Caption);
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        return e;
    };
    EducationalInstitutionEdit =
        b.bound(b.labelled<TcxDBTextEdit>("lblVUZ", lblVUZ, "Образовательная организация, в котором получено образование",
                                          "EducationalInstitutionEdit"),
                DataSource, "EducationalInstitutionName", 255);
    GraduationCertificateEdit =
        b.bound(b.labelled<TcxDBTextEdit>("lblDiplom", lblDiplom, "Номер документа об образовании", "GraduationCertificateEdit"),
                DataSource, "GraduationCertificateNumber", 20);
    // Holds the start of the education, column entrancedate, whatever its name suggests. The end
    // date is the editor made next.
    GraduationDateEdit3 = date("GraduationDateEdit3", "Дата начала образования", "entrancedate");
    GraduationDateEdit = b.labelled<TcxRxDBDateEdit>("lblGradDate", lblGradDate, "Дата окончания образования",
                                                     "GraduationDateEdit");
    GraduationDateEdit->SetDataSource(DataSource);
    GraduationDateEdit->SetDataField(QStringLiteral("GraduationDate"));
    DateLeavePansionEdit = date("DateLeavePansionEdit", "Дата выбытия", "DateLeavePansion");
    // Bound to no column; LoadData shows EducationalSpeciality in it, and its button opens the
    // choice.
    edtEducation = b.add<TqdmButtonEdit>("edtEducation", "Специальность");
    edtEducation->setOnButtonClick(
        [this](QObject *) { Guard(QStringLiteral("edtEducationButtonClick"), [this] { edtEducationButtonClick(); }); });
    edtEducationLevel = b.labelled<TcxComboBox>("lblLevel", lblLevel, "Уровень образования", "edtEducationLevel");
    cbPreparationLevel = b.add<TcxComboBox>("cbPreparationLevel", "Уровень подготовки");
    // The level is worked out from the applicant's programme, so the user may only see it.
    cbPreparationLevel->setEnabled(false);
    // A plain check box without a data source: LoadData reads edu_military into it and SaveData
    // writes it back.
    cxEduMilitary = b.add<QCheckBox>("cxEduMilitary");
    cxEduMilitary->setText(QStringLiteral("Военное образование"));
    cxEduCountry = b.add<TcxComboBox>("cxEduCountry", "Страна получения образования");
    cxEduDocKind = b.add<TcxComboBox>("cxEduDocKind", "Вид документа об образовании");
    cxCheckComboLangs = b.add<TcxCheckComboBox>("cxCheckComboLangs", "Иностранные языки");
    LangAddButton = b.button("LangAddButton", "Добавить язык");
    connect(LangAddButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("LangAddButtonClick"), [this] { LangAddButtonClick(); }); });
    auto *educationHolder = b.add<QFrame>("EducationFramePanel");
    auto *educationColumn = new QVBoxLayout(educationHolder);
    EducationFrame1 = new TEducationFrame(educationHolder);
    EducationFrame1->setObjectName(QStringLiteral("EducationFrame1"));
    educationColumn->addWidget(EducationFrame1);
    LerningPageControl = b.add<QTabWidget>("LerningPageControl");
    const auto page = [this](const char *Name, const char *Caption) {
        auto *w = new QWidget(LerningPageControl);
        w->setObjectName(QString::fromLatin1(Name));
        LerningPageControl->addTab(w, QString::fromUtf8(Caption));
        return w;
    };
    ClassPage = page("ClassPage", "Группы");
    SubGroupPage = page("SubGroupPage", "Подгруппы");
    DebtPage = page("DebtPage", "Академическая задолженность");
    TLearnerPageBuilder groups(ClassPage);
    LerningGrid = groups.grid("LerningGrid");
    LerningAddButton = groups.button("LerningAddButton", "Добавить");
    LerningEditButton = groups.button("LerningEditButton", "Изменить");
    LerningDeleteButton = groups.button("LerningDeleteButton", "Удалить");
    TLearnerPageBuilder subgroups(SubGroupPage);
    LerningGrid2 = subgroups.grid("LerningGrid2");
    // Pairs each button with its member function. Both are captured again by name in the lambda,
    // because a structured binding cannot be captured directly before C++20.
    for (auto [button, handler] :
         {std::pair{LerningAddButton, &TxpKadryEditForm::LerningAddButtonClick},
          std::pair{LerningEditButton, &TxpKadryEditForm::LerningEditButtonClick},
          std::pair{LerningDeleteButton, &TxpKadryEditForm::LerningDeleteButtonClick}})
        connect(button, &QAbstractButton::clicked, this, [this, handler = handler, button = button] {
            // The name given to Guard is made from the button's own, so LerningAddButton reports
            // as "LerningAddButtonClick". Renaming the button changes that name too.
            Guard(button->objectName() + QStringLiteral("Click"), [this, handler = handler] { (this->*handler)(); });
        });
    LerningGrid->setOnDblClick(
        [this](QObject *) { Guard(QStringLiteral("LerningGridDblClick"), [this] { LerningGridDblClick(); }); });
    LerningGrid2->setOnDblClick(
        [this](QObject *) { Guard(QStringLiteral("LerningGrid2DblClick"), [this] { LerningGrid2DblClick(); }); });
    // These editors show the learner's present group and what follows from it. They are read-only
    // and bound to no column.
    const auto current = [&](const char *Name, const char *Caption) {
        auto *e = b.add<TcxTextEdit>(Name, Caption);
        e->setReadOnly(true);
        return e;
    };
    edtCurGroup = current("edtCurGroup", "Группа");
    edtCurCathedra = current("edtCurCathedra", "Кафедра");
    edtCurFaculty = current("edtCurFaculty", "Факультет");
    edtCurMilitaryProf = current("edtCurMilitaryProf", "Военная специальность");
    edtCurEduProgram = current("edtCurEduProgram", "Уровень образования");
    edtCurTraining = current("edtCurTraining", "Направление подготовки (специальность)");
    // The same note goes on both inner pages. The builders are passed by pointer, so the rows land
    // in the layouts already in use.
    for (auto [history, name] : {std::pair{&groups, "lblGroupsNote"}, std::pair{&subgroups, "lblSubGroupsNote"}}) {
        auto *note = history->add<QLabel>(name);
        note->setText(QStringLiteral(
            "Изменения, внесенные в сведения об обучении, применяются автоматически после добавления записи."));
        note->setWordWrap(true);
    }
    // A temporary builder is enough, since the layout it creates belongs to the page and outlives
    // it.
    DebtGrid = TLearnerPageBuilder(DebtPage).grid("DebtGrid");
    edtGradeBook = b.text("edtGradeBook", "Номер зачетной книжки", DataSource, "gradebook");
    edtGradeBook->setMaxLength(15);
    // The term box and the final rating stay hidden until the load fills them.
    cbTrimester = b.add<TcxComboBox>("cbTrimester");
    cxLabel93 = b.add<QLabel>("cxLabel93");
    cxLabel93->setText(QStringLiteral("Итоговый рейтинг"));
    learnerHeading(cxLabel93);
    // The two radio buttons have the same parent, so Qt lets only one be checked. The year is the
    // starting choice, set before the handlers are connected.
    rbRatingYear = b.add<QRadioButton>("rbRatingYear");
    rbRatingYear->setText(QStringLiteral("Учебный год"));
    rbRatingYear->setChecked(true);
    rbRatingPeriod = b.add<QRadioButton>("rbRatingPeriod");
    rbRatingPeriod->setText(QStringLiteral("Учебный период"));
    cbRaitingYear = b.add<TcxComboBox>("cbRaitingYear");
    cxRaitingPeriod = b.add<TcxComboBox>("cxRaitingPeriod");
    // The figures side by side in one row.
    auto *figures = b.add<QFrame>("RatingFigures");
    auto *figureRow = new QHBoxLayout(figures);
    figureRow->setContentsMargins(0, 0, 0, 0);
    // Adds a figure's label to the row and returns it. The caption is only the starting text.
    const auto figure = [&](const char *Name, const char *Caption) {
        auto *l = new QLabel(QString::fromUtf8(Caption), figures);
        l->setObjectName(QString::fromLatin1(Name));
        figureRow->addWidget(l);
        return l;
    };
    edRatingBall = figure("edRatingBall", "Средний балл:");
    edRaitnigGroup = figure("edRaitnigGroup", "Рейтинг по группе:");
    edRaitnigCourse = figure("edRaitnigCourse", "Рейтинг по курсу:");
    edRaitnigFacult = figure("edRaitnigFacult", "Рейтинг по факультету:");
    figureRow->addStretch(1);
    cbTrimester->setVisible(false);
    for (QWidget *w : FinalRatingControls())
        w->setVisible(false);
    // Filling the boxes changes their index too, so these handlers also run while the rating lists
    // are being set up, not only on a user's choice.
    connect(cbRaitingYear, &QComboBox::currentIndexChanged, this, [this](int) {
        Guard(QStringLiteral("cbRaitingYearPropertiesChange"), [this] { cbRaitingYearPropertiesChange(); });
    });
    connect(cxRaitingPeriod, &QComboBox::currentIndexChanged, this, [this](int) {
        Guard(QStringLiteral("cxRaitingPeriodPropertiesChange"), [this] { cxRaitingPeriodPropertiesChange(); });
    });
    connect(rbRatingYear, &QRadioButton::clicked, this,
            [this] { Guard(QStringLiteral("rbRatingYearClick"), [this] { rbRatingYearClick(); }); });
    connect(rbRatingPeriod, &QRadioButton::clicked, this,
            [this] { Guard(QStringLiteral("rbRatingPeriodClick"), [this] { rbRatingPeriodClick(); }); });
    cbNeedFillRecordBook = b.add<QCheckBox>("cbNeedFillRecordBook");
    cbNeedFillRecordBook->setText(QStringLiteral("Печать незаполненной зачетной книжки"));
    // Connected after the inner pages are added, so adding them does not run the handler.
    connect(LerningPageControl, &QTabWidget::currentChanged, this, [this](int) { LerningPageControlChange(); });
}

// Lays out the specialists' records: a term box in its own panel above the grid, with the buttons
// under it.
void TxpKadryEditForm::buildSpecPage()
{
    TLearnerPageBuilder b(learnerScrolledPage(SpecPage));
    Panel7 = b.add<QFrame>("Panel7");
    auto *row = new QHBoxLayout(Panel7);
    TrimLabel = new QLabel(Panel7);
    TrimLabel->setObjectName(QStringLiteral("TrimLabel"));
    TrimestrEdit = new TcxComboBox(Panel7);
    TrimestrEdit->setObjectName(QStringLiteral("TrimestrEdit"));
    row->addWidget(TrimLabel);
    row->addWidget(TrimestrEdit);
    SpecGrid = b.grid("SpecGrid");
    AdvGlowButton1 = b.button("AdvGlowButton1", "Добавить");
    AdvGlowButton2 = b.button("AdvGlowButton2", "Изменить");
    AdvGlowButton3 = b.button("AdvGlowButton3", "Удалить");
    AdvGlowButton4 = b.button("AdvGlowButton4", "Печать");
    connect(TrimestrEdit, &QComboBox::currentIndexChanged, this, [this](int) {
        // Filling the term box changes its index, so the handler waits until the form is loaded.
        // Later choices by the user pass.
        if (m_loaded)
            Guard(QStringLiteral("TrimestrEditPropertiesChange"), [this] { TrimestrEditPropertiesChange(); });
    });
    for (auto [button, handler] : {std::pair{AdvGlowButton1, &TxpKadryEditForm::AdvGlowButton1Click},
                                   std::pair{AdvGlowButton2, &TxpKadryEditForm::AdvGlowButton2Click},
                                   std::pair{AdvGlowButton3, &TxpKadryEditForm::AdvGlowButton3Click},
                                   std::pair{AdvGlowButton4, &TxpKadryEditForm::AdvGlowButton4Click}})
        connect(button, &QAbstractButton::clicked, this, [this, handler = handler, button = button] {
            // Follows the naming used for the group buttons: AdvGlowButton1 reports as
            // "AdvGlowButton1Click".
            Guard(button->objectName() + QStringLiteral("Click"), [this, handler = handler] { (this->*handler)(); });
        });
    SpecGrid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("SpecGridDblClick"), [this] { SpecGridDblClick(); }); });
}

void TxpKadryEditForm::buildGradesPages()
{
    TLearnerPageBuilder old(GradesTabSheet);
    GradesGrid = old.grid("GradesGrid");
    // The semester columns by course (course 0 has two of its own), then
    // the hours, the diploma grade and the discipline.
    // The bands "0 курс" (hidden) to "6 курс" (hidden) over the semesters,
    // between the discipline and the other columns.
    GradesGrid->OptionsView()->setBands(true);
    // Columns are created inside a band, so this one comes first to keep the discipline's name at
    // the left of the semesters.
    TcxTreeListBand *nameBand = GradesGrid->Bands().Add();
    // Creates a column in a band with its name, caption, tag and visibility. The name is what
    // ColumnByName finds later, so it has to be unique in the grid.
    const auto column = [this](TcxTreeListBand *Band, const QString &Name, const QString &Caption, qint64 Tag,
                               bool Visible) {
        TcxTreeListColumn *c = GradesGrid->CreateColumn(Band);
        c->setName(Name);
        c->Caption()->setText(Caption);
        c->setTag(Tag);
        c->setVisible(Visible);
    };
    column(nameBand, QStringLiteral("GradeNameColumn"),
           QStringLiteral("Наименование дисциплин (модулей) программы, вид практики"), 0, true);
    // Makes seven bands of two semesters each. Courses 0 and 6 are created but hidden, both the
    // band and its columns.
    for (int course = 0; course <= 6; ++course) {
        TcxTreeListBand *band = GradesGrid->Bands().Add();
        band->Caption()->setText(QStringLiteral("%1 курс").arg(course));
        band->setVisible(course != 0 && course != 6);
        for (int half = 1; half <= 2; ++half) {
            // Course 0 numbers its own semesters 1 and 2; the others count on from the first
            // course. Course 3, first half, gives 2 * (3 - 1) + 1 = 5: name
            // "c03_05_GradesGridColumn", caption "5 семестр", tag 103. Courses 0 and 1 share the
            // semester numbers, so only the course in the name keeps their columns apart.
            const int semester = course == 0 ? half : 2 * (course - 1) + half;
            column(band,
                   QStringLiteral("c%1_%2_GradesGridColumn")
                       .arg(course, 2, 10, QLatin1Char('0'))
                       .arg(semester, 2, 10, QLatin1Char('0')),
                   QString::number(semester) + QStringLiteral(" семестр"), 100 + course, course != 0 && course != 6);
        }
    }
    // The last band holds what belongs to no semester. GradeIDColumn and Grade0ValueColumn in it
    // are hidden.
    TcxTreeListBand *restBand = GradesGrid->Bands().Add();
    column(restBand, QStringLiteral("Hours_GradesGridColumn"), QStringLiteral("К-во зач. ед. / акад. ч."), 0, true);
    column(restBand, QStringLiteral("Diplom_GradesGridColumn"), QStringLiteral("Оценка в диплом"), 0, true);
    column(restBand, QStringLiteral("GradeIDColumn"), QString(), 0, false);
    column(restBand, QStringLiteral("GradeValueColumn"), QStringLiteral("Оценка на момент пост."), 0, true);
    column(restBand, QStringLiteral("Grade0ValueColumn"), QStringLiteral("0к"), 0, false);
    for (int course = 1; course <= 5; ++course)
        column(restBand, QStringLiteral("Grade%1ValueColumn").arg(course),
               course <= 4 ? QStringLiteral("%1к").arg(course) : QString(), 0, true);
    // Found by the name given above, so renaming that column breaks this line. The handler
    // receives the text by reference and can change what is shown.
    GradesGrid->ColumnByName(QStringLiteral("GradeValueColumn"))
        ->setOnGetDisplayText([this](TcxTreeListColumn *Sender, TcxTreeListNode *Node, QString &Value) {
            GradeValueColumnGetDisplayText(Sender, Node, Value);
        });
    SubjectEdit = old.add<TcxComboBox>("SubjectEdit", "Дисциплина");
    SubjectAddButton = old.button("SubjectAddButton", "Добавить дисциплину");
    connect(SubjectAddButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SubjectAddButtonClick"), [this] { SubjectAddButtonClick(); }); });
    // Called for each cell as it is painted, with Done passed on by reference so the handler can
    // report that it has drawn the cell itself.
    GradesGrid->setOnCustomDrawDataCell(
        [this](TcxCustomTreeList *Sender, QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done) {
            GradesGridCustomDrawDataCell(Sender, Canvas, ViewInfo, Done);
        });
    GradesGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        Guard(QStringLiteral("GradesGridEdited"), [this] { GradesGridEdited(); });
    });
    TLearnerPageBuilder current(Grades2TabSheet);
    auto *gradesCaption = current.add<QLabel>("lblGrades2Caption");
    gradesCaption->setText(QStringLiteral("Оценки на момент поступления"));
    learnerHeading(gradesCaption);
    GradesGrid2 = current.add<TDBGridEh>("GradesGrid2");
    // The grid only shows the grades; adding, changing and deleting go through the buttons below.
    GradesGrid2->setReadOnly(true);
    GradesGrid2->setMultiTitle(true);
    // Created with the grid as its parent, so it goes away with the grid and needs no deletion
    // here.
    GradesGrid2View = new xp::MemTable(GradesGrid2);
    // The colour is passed by reference, so the handler sets a cell's background by writing to it.
    GradesGrid2->setOnGetCellParams(
        [this](TColumnEh *Column, int Record, QColor &Background) { GradesGrid2AdvDrawDataCell(Column, Record, Background); });
    bGradeAdd = current.button("bGradeAdd", "Добавить");
    EditButton = current.button("EditButton", "Изменить");
    bGradeDelete = current.button("bGradeDelete", "Удалить");
    // Nothing shows these two.
    bGradeDisciplineAdd = current.button("bGradeDisciplineAdd", "Добавить дисциплину");
    bGradeDisciplineDel = current.button("bGradeDisciplineDel", "Удалить дисциплину");
    bGradeDisciplineAdd->setVisible(false);
    bGradeDisciplineDel->setVisible(false);
    connect(bGradeAdd, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("bGradeAddClick"), [this] { bGradeAddClick(); }); });
    connect(EditButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); }); });
    connect(bGradeDelete, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("bGradeDeleteClick"), [this] { bGradeDeleteClick(); }); });
}

// Lays out penalties, with a grid and buttons, above the awards frame. PageControlChange reloads
// the grid on each showing and asks the frame through EnsureLoaded.
void TxpKadryEditForm::buildPenaltyPage()
{
    TLearnerPageBuilder b(PenaltyPage);
    PenGrid = b.grid("PenGrid");
    PenAddButton = b.button("PenAddButton", "Добавить");
    PenEditButton = b.button("PenEditButton", "Изменить");
    PenDeleteButton = b.button("PenDeleteButton", "Удалить");
    connect(PenAddButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PenAddButtonClick"), [this] { PenAddButtonClick(); }); });
    connect(PenEditButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PenEditButtonClick"), [this] { PenEditButtonClick(); }); });
    connect(PenDeleteButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PenDeleteButtonClick"), [this] { PenDeleteButtonClick(); }); });
    AwardFrame = b.add<TPersonalAwardsFrame>("AwardFrame");
}

void TxpKadryEditForm::buildEventsPage()
{
    TLearnerPageBuilder b(cxTabSheet2);
    NewsMember = b.grid("NewsMember");
}

void TxpKadryEditForm::buildScanDocPage()
{
    TLearnerPageBuilder b(ScanDocPage);
    // Stays without folders until LoadData gives it a connection and the person's folder.
    FilesFrame = b.add<TxpFilesFrame>("FilesFrame");
}

void TxpKadryEditForm::buildVacationPage()
{
    TLearnerPageBuilder b(VacationPage);
    // Only created here. LoadData hands it the person through initFrame, and its rows are asked
    // for when the tab is shown.
    VacationFrame1 = b.add<TVacationFrame>("VacationFrame1");
}

void TxpKadryEditForm::buildDossierPage()
{
    TLearnerPageBuilder b(learnerScrolledPage(DossierPage1));
    // NewData disables this frame for a person not yet stored, and OpenPageLookups loads it only
    // while it is enabled.
    FamilyFrame1 = b.add<TFamilyFrame>("FamilyFrame1");
    SocialSostavEdit = b.bound(b.labelled<TcxDBTextEdit>("lblSocial1", lblSocial1, "Социальный состав", "SocialSostavEdit"),
                               DataSource, "SocialSostav", 100);
    SocialStatusEdit = b.labelled<TcxDBLookupComboBox>("lblSocial2", lblSocial2, "Социальный статус", "SocialStatusEdit");
    // The status is stored as a key in SocialStatusID, while the social composition above is free
    // text of up to 100 characters.
    BindLookup(SocialStatusEdit, "SocialStatusID", "qrySocialStatus", "id", "name");
    PrevEducationGrid = b.grid("PrevEducationGrid");
    ScientificGrid = b.grid("ScientificGrid");
    SportArtGrid = b.grid("SportArtGrid");
    SocialLifeGrid = b.grid("SocialLifeGrid");
}

void TxpKadryEditForm::buildPortfolioPage()
{
    TLearnerPageBuilder b(portfolioPage);
    Panel10 = b.add<QFrame>("Panel10");
    // The row's order comes from the addWidget calls, not from the order of creation: add, edit,
    // delete, print.
    auto *row = new QHBoxLayout(Panel10);
    btnPortfolioAdd = new TAdvGlowButton(Panel10);
    btnPortfolioAdd->setObjectName(QStringLiteral("btnPortfolioAdd"));
    btnPortfolioAdd->setText(QStringLiteral("Добавить"));
    btnPortfolioDelete = new TAdvGlowButton(Panel10);
    btnPortfolioDelete->setObjectName(QStringLiteral("btnPortfolioDelete"));
    btnPortfolioDelete->setText(QStringLiteral("Удалить"));
    row->addWidget(btnPortfolioAdd);
    btnPortfolioEdit = new TAdvGlowButton(Panel10);
    btnPortfolioEdit->setObjectName(QStringLiteral("btnPortfolioEdit"));
    btnPortfolioEdit->setText(QStringLiteral("Изменить"));
    btnPortfolioPrint = new TAdvGlowButton(Panel10);
    btnPortfolioPrint->setObjectName(QStringLiteral("btnPortfolioPrint"));
    btnPortfolioPrint->setText(QStringLiteral("Печать"));
    row->addWidget(btnPortfolioEdit);
    row->addWidget(btnPortfolioDelete);
    row->addWidget(btnPortfolioPrint);
    GridPortfolio = b.grid("GridPortfolio");
    for (auto [button, handler] : {std::pair{btnPortfolioAdd, &TxpKadryEditForm::btnPortfolioAddClick},
                                   std::pair{btnPortfolioEdit, &TxpKadryEditForm::btnPortfolioEditClick},
                                   std::pair{btnPortfolioDelete, &TxpKadryEditForm::btnPortfolioDeleteClick},
                                   std::pair{btnPortfolioPrint, &TxpKadryEditForm::btnPortfolioPrintClick}})
        connect(button, &QAbstractButton::clicked, this, [this, handler = handler, button = button] {
            Guard(button->objectName() + QStringLiteral("Click"), [this, handler = handler] { (this->*handler)(); });
        });
    GridPortfolio->setOnDblClick(
        [this](QObject *) { Guard(QStringLiteral("GridPortfolioDblClick"), [this] { GridPortfolioDblClick(); }); });
    // LoadData gives this frame a common folder of the person and one more for each portfolio
    // entry.
    PortfolioFiles = b.add<TxpFilesFrame>("PortfolioFiles");
}

void TxpKadryEditForm::buildDocPage()
{
    TLearnerPageBuilder b(learnerScrolledPage(DocPage));
    // Not bound to a column: the record stores the position in this list plus one. "Военный билет"
    // stands at index 1 and is stored as 2, with 0 for none, so new items may only be added at the
    // end.
    MilPersIdentityTypeEdit = b.add<TcxComboBox>("MilPersIdentityTypeEdit", "Удостоверение личности");
    for (const char *item : {"Удостоверение личности военнослужащего", "Военный билет", "Удостоверение личности офицера",
                             "Справка взамен военного билета"})
        MilPersIdentityTypeEdit->addItem(QString::fromUtf8(item));
    // An added first item becomes the current one by itself, so the selection is cleared to start
    // with none.
    MilPersIdentityTypeEdit->setCurrentIndex(-1);
    // A bound date row. Each date editor of this tab names its own column, and the column decides
    // what it holds, not the editor's name.
    const auto date = [&](const char *Name, const char *Caption, const char *Field) {
        auto *e = b.add<TcxRxDBDateEdit>(Name, Caption);
        e->SetDataSource(DataSource);
        e->SetDataField(QString::fromLatin1(Field));
        return e;
    };
    // The passport: "Паспорт гражданина".
    DocumentTypeEdit = b.bound(b.labelled<TcxDBTextEdit>("lblDocType", lblDocType, "Тип документа", "DocumentTypeEdit"),
                               DataSource, "DocumentType");
    DocumentSeriaEdit = b.bound(b.labelled<TcxDBTextEdit>("lblDocSeria", lblDocSeria, "Серия", "DocumentSeriaEdit"),
                                DataSource, "DocumentSeria", 4);
    DocumentNumberEdit = b.bound(b.labelled<TcxDBTextEdit>("lblDocNumber", lblDocNumber, "Номер", "DocumentNumberEdit"),
                                 DataSource, "DocumentNumber", 20);
    DocumentWhenGiveEdit = b.labelled<TcxRxDBDateEdit>("lblDocDate", lblDocDate, "Когда выдан", "DocumentWhenGiveEdit");
    DocumentWhenGiveEdit->SetDataSource(DataSource);
    DocumentWhenGiveEdit->SetDataField(QStringLiteral("DocumentWhenGive"));
    DocumentWhoGiveEdit = b.bound(b.labelled<TcxDBTextEdit>("lblDocGiver", lblDocGiver, "Кем выдан", "DocumentWhoGiveEdit"),
                                  DataSource, "DocumentWhoGive", 150);
    PassportIssuerEntityCodeEdit = b.bound(
        b.labelled<TcxDBTextEdit>("lblDocUnit", lblDocUnit, "Код подразделения", "PassportIssuerEntityCodeEdit"),
        DataSource, "PassportIssuerEntityCode", 10);
    // "Сведения о ранее выданном паспорте".
    oldDocumentTypeEdit = b.text("oldDocumentTypeEdit", "Тип документа (прежний)", DataSource, "olddocumenttype");
    oldDocumentSeriaEdit = b.text("oldDocumentSeriaEdit", "Серия (прежний)", DataSource, "olddocumentseria");
    oldDocumentNumberEdit = b.text("oldDocumentNumberEdit", "Номер (прежний)", DataSource, "olddocumentnumber");
    // Holds the issue date of the previous passport, column olddocumentwhengive. The column
    // passportdate belongs to oldDocumentWhenGiveEdit1 below, so the two names are easily taken
    // for each other.
    PassportDateEdit = date("PassportDateEdit", "Когда выдан (прежний)", "olddocumentwhengive");
    oldDocumentWhoGiveEdit = b.text("oldDocumentWhoGiveEdit", "Кем выдан (прежний)", DataSource, "olddocumentwhogive");
    oldPassportIssuerEntityCodeEdit =
        b.text("oldPassportIssuerEntityCodeEdit", "Код подразделения (прежний)", DataSource, "olddocumentcodeofunit");
    oldDocumentWhenGiveEdit1 = date("oldDocumentWhenGiveEdit1", "Дата выдачи заграничного паспорта", "passportdate");
    MilPersIdentityNumberEdit =
        b.text("MilPersIdentityNumberEdit", "Номер удостоверения личности", DataSource, "MilPersIdentityNumber");
    MilDocNumberEdit = b.text("MilDocNumberEdit", "Номер документа воинского учёта", DataSource, "MilDocNumber");
    MilDocTypeEdit = b.text("MilDocTypeEdit", "Тип документа воинского учёта", DataSource, "MilDocType");
    DrivingLicenseNumberEdit =
        b.text("DrivingLicenseNumberEdit", "Номер водительского удостоверения", DataSource, "DrivingLicenseNumber");
    DrivingLicenseTypeEdit =
        b.text("DrivingLicenseTypeEdit", "Категория водительского удостоверения", DataSource, "DrivingLicenseType");
    // The editor's pointer is captured by value, so each connection checks its own editor.
    // editingFinished comes on Enter and on loss of focus, not at each key.
    for (TcxDBTextEdit *e : IntValueEdits())
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            Guard(QStringLiteral("IntValueEditingDone"), [this, e] { IntValueEditingDone(e); });
        });
    InsuranceDateEdit = date("InsuranceDateEdit", "Дата выдачи страхового свидетельства", "insurancedate");
    MilPersIdentityIssueDateEdit = date("MilPersIdentityIssueDateEdit", "Дата выдачи удостоверения личности",
                                        "MilPersIdentityIssueDate");
    MilPersIdentityExpireDateEdit = date("MilPersIdentityExpireDateEdit", "Действительно до",
                                         "MilPersIdentityExpireDate");
    MilDocIssueDateEdit = date("MilDocIssueDateEdit", "Дата выдачи документа воинского учёта", "MilDocIssueDate");
    MilDocExpireDateEdit = date("MilDocExpireDateEdit", "Действителен до", "MilDocExpireDate");
    DrivingLicenseIssueDateEdit = date("DrivingLicenseIssueDateEdit", "Дата выдачи водительского удостоверения",
                                       "DrivingLicenseIssueDate");
    DrivingLicenseExpireDateEdit = date("DrivingLicenseExpireDateEdit", "Срок действия водительского удостоверения",
                                        "DrivingLicenseExpireDate");
    ContractDateEdit = date("ContractDateEdit", "Дата контракта", "contractsolderdate");
    CopyDataToOldBtn = b.button("CopyDataToOldBtn", "Перенести в «Сведения о ранее выданном паспорте»");
    // Moves the present passport's data to the previous one only on the user's click; nothing in
    // this file does it on saving.
    connect(CopyDataToOldBtn, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("CopyDataToOldBtnClick"), [this] { CopyDataToOldBtnClick(); }); });
}

void TxpKadryEditForm::buildOtherPage()
{
    TLearnerPageBuilder b(learnerScrolledPage(OtherPage));
    // The form keeps no pointers to these two captions. The locals exist because labelled needs a
    // reference to put the label in.
    QLabel *region = nullptr;
    QLabel *branch = nullptr;
    sMilitaryRegion = b.labelled<QListWidget>("lblDistribution", region, "Распределение", "sMilitaryRegion");
    sMilitaryBranch = b.labelled<QListWidget>("lblDistributionBranch", branch, "в виды и рода войск", "sMilitaryBranch");
    // The lists are filled by FillDistributionLists when the tab is shown. itemClicked comes from
    // the mouse only, so filling them does not run the handlers.
    connect(sMilitaryRegion, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *) { Guard(QStringLiteral("sMilitaryRegionClick"), [this] { sMilitaryRegionClick(); }); });
    connect(sMilitaryBranch, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *) { Guard(QStringLiteral("sMilitaryBranchClick"), [this] { sMilitaryBranchClick(); }); });
}

void TxpKadryEditForm::buildCareerPage()
{
    // Both frames on this tab are given the person in LoadData, load when the tab is shown and are
    // saved only if modified or copied from another person.
    TLearnerPageBuilder b(CareerPage);
    CareerFrame = b.add<TFrameTrajectory>("CareerFrame");
    MilitaryActionFrame1 = b.add<TMilitaryActionFrame>("MilitaryActionFrame1");
}

void TxpKadryEditForm::buildSportPage()
{
    TLearnerPageBuilder b(SportResultPage);
    // The three labels get only their captions here, and LoadData calls LoadFitnessLabels for the
    // learner's own figures.
    lblAge = b.add<QLabel>("lblAge", "Возраст:");
    lblAgeCategory = b.add<QLabel>("lblAgeCategory", "Возрастная группа:");
    lblStudentCategory = b.add<QLabel>("lblStudentCategory", "Категория военнослужащего:");
    cxDBTextEdit1 = b.text("cxDBTextEdit1",
                           "Сумма баллов/оценка \r\n(квалификационный уровень) \r\nпри поступлении в ВУЗ\r\n(заключении контракта)",
                           DataSource, "sport_ball");
    cxDBTextEdit1->setMaxLength(20);
    cxDBComboBox1 = b.add<TcxDBCombobox>("cxDBComboBox1", "Вид спорта");
    cxDBComboBox1->addItems({QStringLiteral("нет"), QStringLiteral("Лёгкая атлетика"), QStringLiteral("Плавание"),
                             QStringLiteral("Лыжные гонки"), QStringLiteral("Гиревой спорт"),
                             QStringLiteral("Военно-спортивное многоборье"), QStringLiteral("Рукопашный бой"),
                             QStringLiteral("Стрельба"), QStringLiteral("Футбол"), QStringLiteral("Шахматы")});
    cxDBComboBox1->SetDataSource(DataSource);
    cxDBComboBox1->SetDataField(QStringLiteral("sport"));
    cxDBComboBox2 = b.add<TcxDBCombobox>("cxDBComboBox2", "Спортивный разряд");
    cxDBComboBox2->addItems(
        {QStringLiteral("нет"), QStringLiteral("Заслуженный мастер спорта России"),
         QStringLiteral("Мастер спорта России международного класса (Гроссмейстер России)"),
         QStringLiteral("Мастер спорта России"), QStringLiteral("Кандидат в мастера спорта России"),
         QStringLiteral("1-й спортивный разряд"), QStringLiteral("2-й спортивный разряд"),
         QStringLiteral("3-й спортивный разряд"), QStringLiteral("4-й спортивный разряд по шахматам"),
         QStringLiteral("1-й юношеский разряд"), QStringLiteral("2-й юношеский разряд"),
         QStringLiteral("3-й юношеский разряд")});
    cxDBComboBox2->SetDataSource(DataSource);
    cxDBComboBox2->SetDataField(QStringLiteral("sport_rank"));
    cxDBTextEdit2 = b.text("cxDBTextEdit2", "Год выполнения", DataSource, "sport_rank_year");
    // Room for a four-digit year.
    cxDBTextEdit2->setMaxLength(4);
    // Only the user's editing ends here: focus leaving a shown value is no edit.
    connect(cxDBTextEdit2, &QLineEdit::editingFinished, this, [this] {
        if (!cxDBTextEdit2->isModified())
            return;
        // Enter and the loss of focus after it both end the editing. Clearing the mark first lets
        // the handler run once for one change.
        cxDBTextEdit2->setModified(false);
        Guard(QStringLiteral("cxDBTextEdit2EditingDone"), [this] { cxDBTextEdit2EditingDone(); });
    });
    SportEditFrame1 = b.add<TSportEditFrame>("SportEditFrame1");
}

// Lays out the two plain grids, the rating page and the tab on training researchers, whose boxes
// are bound to the doctoral_studies columns.
void TxpKadryEditForm::buildListPages()
{
    ScienceGrid = TLearnerPageBuilder(SciencePage).grid("ScienceGrid");
    EquipmentGrid = TLearnerPageBuilder(EquipmentPage).grid("EquipmentGrid");
    buildRatingPage();
    TLearnerPageBuilder t(TrainingPage);
    // A bound box with a fixed list of choices. The list is passed in, because each box has its
    // own.
    const auto combo = [&](const char *Name, const char *Caption, const char *Field, QStringList Items) {
        auto *c = t.add<TcxDBCombobox>(Name, Caption);
        c->addItems(Items);
        c->SetDataSource(DataSource);
        c->SetDataField(QString::fromLatin1(Field));
        return c;
    };
    cxDBCombobox3 = combo("cxDBCombobox3", "Докторантура", "doctoral_studies",
                          {QStringLiteral("Военная докторантура ВВУЗа (НИО)"),
                           QStringLiteral("Военная докторантура в др. ВУЗе (НИО) Тирса"),
                           QStringLiteral("Докторантура организации, неподведомственной Тирса"),
                           QStringLiteral("Вне докторантуры"), QStringLiteral("Нет")});
    cxDBCombobox4 = combo("cxDBCombobox4", "Тип договора", "doctoral_studies_type_contract",
                          {QStringLiteral("по договору - на платной основе"),
                           QStringLiteral("по договору - на безвозмездной основе"),
                           QStringLiteral("в др. вузе (НИО), неподведомственных Тирса"),
                           QStringLiteral("без оформления договора, на должности НПР")});
    cxDBCombobox6 = combo("cxDBCombobox6", "Штат", "doctoral_studies_type_st",
                          {QStringLiteral("основной штат"), QStringLiteral("целевая"), QStringLiteral("ИВС")});
    cxDBLookupComboBox3 = t.add<TcxDBLookupComboBox>("cxDBLookupComboBox3", "Научная специальность");
    cxDBLookupComboBox3->SetDataSource(DataSource);
    cxDBLookupComboBox3->SetDataField(QStringLiteral("doctoral_studies_sid"));
    m_lookups.Bind(cxDBLookupComboBox3, QStringLiteral("qryScience_specialization"), QStringLiteral("sid"), QStringLiteral("name"));
    cxDBCheckBox1 = t.check("cxDBCheckBox1", "Завершение подготовки без защиты диссертации", DataSource,
                            "doctoral_studies_not_dissertation");
    cxDBCheckBox1->SetValueChecked(QStringLiteral("1"));
    cxDBCheckBox1->SetValueUnchecked(QStringLiteral("0"));
    cxDBCombobox5 = combo("cxDBCombobox5", "Причина", "doctoral_studies_reason_not_dissertation",
                          {QStringLiteral("выпускник докторантуры, завершивший подготовку без защиты диссертации"),
                           QStringLiteral("из числа соискателей ученой степени доктора наук, прикрепленных до "
                                          "01.09.2014, завершивших подготовку без защиты диссертации")});
    // activated comes only from the user's choice, so loading a record does not run the handler.
    // PageControlChange brings the dependent controls up to date when the tab is shown.
    for (TcxDBCombobox *c : {cxDBCombobox3, cxDBCombobox6})
        connect(c, &QComboBox::activated, this, [this](int) {
            Guard(QStringLiteral("cxDBCombobox3cxComboBoxPropertiesEditValueChanged"),
                  [this] { cxDBCombobox3cxComboBoxPropertiesEditValueChanged(); });
        });
    // clicked again means the user's action only; a value loaded into the box goes unreported
    // here.
    connect(cxDBCheckBox1, &QAbstractButton::clicked, this, [this] {
        Guard(QStringLiteral("cxDBCheckBox1cxCheckBoxPropertiesEditValueChanged"),
              [this] { cxDBCheckBox1cxCheckBoxPropertiesEditValueChanged(); });
    });
}

void TxpKadryEditForm::buildBottomPanel()
{
    // The base form's panel may have no horizontal layout. Then row is null, and the widgets
    // remain children of the panel without being placed by a layout.
    auto *row = qobject_cast<QHBoxLayout *>(BottomPanel->layout());
    // Inserts at the front, so the order on the screen is the reverse of the list below:
    // WhoCreateLabel, added last, ends leftmost, and lblColor stands next to the base form's own
    // buttons.
    const auto add = [&](QWidget *w) {
        if (row)
            row->insertWidget(0, w);
    };
    WhoCreateLabel = new QLabel(BottomPanel);
    WhoCreateLabel->setObjectName(QStringLiteral("WhoCreateLabel"));
    WhoChangeLabel = new QLabel(BottomPanel);
    WhoChangeLabel->setObjectName(QStringLiteral("WhoChangeLabel"));
    const auto button = [this](const char *Name, const char *Caption) {
        auto *b = new TAdvGlowButton(BottomPanel);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(QString::fromUtf8(Caption));
        b->setAutoDefault(false);
        return b;
    };
    ChangePasswordButton = button("ChangePasswordButton", "Пароль");
    connect(ChangePasswordButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("ChangePasswordButtonClick"), [this] { ChangePasswordButtonClick(); }); });
    btnDepersonalizePF = button("btnDepersonalizePF", "Обезличить л/д");
    btnDepersonalizePF->setVisible(false);
    btnPrintPass = button("btnPrintPass", "Печать пропуска");
    btnRptColor = button("btnRptColor", "");
    // White is the starting colour of the pass, shown as the button's background.
    btnRptColor->setStyleSheet(QStringLiteral("background-color: #ffffff"));
    connect(btnPrintPass, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnPrintPassClick"), [this] { btnPrintPassClick(); }); });
    connect(btnRptColor, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnRptColorClick"), [this] { btnRptColorClick(); }); });
    lblColor = new QLabel(QStringLiteral("Цвет пропуска"), BottomPanel);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    // The element type is written out because the list mixes labels and buttons, from which no
    // common type would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{lblColor, btnRptColor, btnPrintPass, btnDepersonalizePF,
                                                       ChangePasswordButton, WhoChangeLabel, WhoCreateLabel})
        add(w);
}

void TxpKadryEditForm::mouseReleaseEvent(QMouseEvent *Event)
{
    // A click on the form (what its panels pass on) acts as the password
    // button, within its rights: only while that button is shown and enabled.
    if (Event->button() == Qt::LeftButton && ChangePasswordButton->isVisible() && ChangePasswordButton->isEnabled()) {
        Guard(QStringLiteral("ChangePasswordButtonClick"), [this] { ChangePasswordButtonClick(); });
        // The event is taken as handled here and does not go on to the base form.
        return;
    }
    TxpEditForm::mouseReleaseEvent(Event);
}

void TxpKadryEditForm::PeopleDataSourceDataChange()
{
    // Records are also filled by code. Until loading ends, or while tracking is off, such changes
    // must not mark the form as edited by the user.
    if (m_loaded && TrackChanges)
        MarkChanged();
}

void TxpKadryEditForm::SyncIdentityDocuments()
{
    // Works from PersonId, so it comes after the person has been posted. SaveFileParts calls it
    // once the file's row and its cleared dates are stored.
    SyncPersonalDocuments(PersonId);
}

bool TxpKadryEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Turns the wheel over the main tab or the scan pages into the form's own scrolling steps.
    // Other wheel events go on to the tab check and the base form.
    if (Event->type() == QEvent::Wheel) {
        // PFScroll is tested for null because this filter may be called before the scan viewer
        // exists.
        for (QScrollArea *box : {ScrollBox1, PFScroll})
            if (box && Watched == box->viewport()) {
                const auto *wheel = static_cast<QWheelEvent *>(Event);
                // A negative vertical angle means the wheel was turned towards the user, so the
                // box scrolls down. The handler's answer decides whether the event stops here.
                return wheel->angleDelta().y() < 0 ? ScrollBox1MouseWheelDown(box) : ScrollBox1MouseWheelUp(box);
            }
    }
    // A result of 0 or more is the tab this event would switch to. The question is asked before
    // the switch, as currentChanged would come too late to refuse it.
    if (PageControl && RequestedTab(PageControl, Watched, Event) >= 0) {
        bool allow = true;
        Guard(QStringLiteral("PageControlChanging"), [this, &allow] { PageControlChanging(allow); });
        // Returning true swallows the click or key, so the tab bar never sees it and the current
        // tab stays.
        if (!allow)
            return true;
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

// --- creation -------------------------------------------------------------------

void TxpKadryEditForm::FormCreate()
{
    // Readies the form's state in an order that matters: the base first, then the flags, then the
    // main tab made current, and last the lookups and lists that need a data module.
    TxpEditForm::FormCreate();
    SourcePersonId = 0;
    // A scoped hook: the handler this form replaced comes back with it.
    m_errorHook = std::make_unique<TApplicationExceptionHook>(
        [this](const QObject *Sender, const std::exception &E) { HandleEditError(Sender, E); });
    // Forgetting the opened names makes the lookups open again for this form.
    OpenedLookups.clear();
    // Closes the gate that NewData and LoadData open at their end. Until then PageControlChange
    // and the change tracking do nothing.
    m_loaded = false;
    // Translates the grid's captions word by word, since the vocabulary works on single words: "5
    // семестр" is split at the space, each part is looked up, and the two are joined again. Column
    // names are left alone, because code finds columns by them.
    for (int i = 0; i < GradesGrid->GetColumnCount(); ++i) {
        TcxTreeListCaption *caption = GradesGrid->Columns()[i]->Caption();
        QStringList words = caption->Text().split(QLatin1Char(' '));
        for (QString &w : words)
            w = ApplyVocabulary(w);
        caption->setText(words.join(QLatin1Char(' ')));
    }
    clearRatingDetails();
    // Set before OpenPageLookups, which opens only the lookups of the current tab.
    PageControl->setCurrentWidget(MainPage);
    NullColumns.clear();
    ApplyTabRights = true;
    OwnFileFlag = true;
    // Without a data module the form stays as built: no lookups, connections or lists.
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        return;
    OpenPageLookups();
    tblApplicant->SetConnection(dm->qdmConnection());
    tEgeGrades->SetConnection(dm->qdmConnection());
    FilesFrame->SetConnection(dm->qdmConnection());
    // The keys become the items' data, which the programme's handler searches to show the level.
    dm->FillComboFromSQL(cbPreparationLevel,
                         QStringLiteral("SELECT idpreparationlevel, title \r\nFROM preparation_level \r\n"
                                        "preparation_level ORDER BY order_lvl; "),
                         false, false);
    dm->FillComboFromSQL(cxEduCountry, QStringLiteral("SELECT idcountry, name FROM xp_countries ORDER BY name"), false,
                         false);
    dm->FillComboFromSQL(cxEduDocKind, QStringLiteral("SELECT dkid, title FROM docs_kinds_2 ORDER BY title"), false,
                         false);
    // A filled box may stand on its first item. With -1 nothing is chosen, and SaveData stores
    // null rather than a country nobody picked.
    cxEduCountry->setCurrentIndex(-1);
    cxEduDocKind->setCurrentIndex(-1);
}

void TxpKadryEditForm::FormDestroy()
{
    // Raised before anything else, so that code reached by the cancel below can see that the form
    // is going away.
    Destroying = true;
    // An open edit or insert is dropped, not posted: closing the form is no consent to save.
    if (Table->Active() && Table->State() != dsBrowse)
        Table->Cancel();
    // Removing the hook brings the earlier exception handler back before this object, which the
    // hook's function refers to, is gone.
    m_errorHook.reset();
}

// Opens a lookup at its first use and remembers it by name, so later showings of a tab cost no
// query. A null pointer is passed over.
void TxpKadryEditForm::OpenLookupOnce(TqdmQuery *DataSet)
{
    if (!DataSet || OpenedLookups.contains(DataSet->Name))
        return;
    // Closed before it gets the connection, so that an earlier opening does not survive under a
    // new one.
    DataSet->Close();
    DataSet->SetConnection(dataModule().qdmConnection());
    // Listed only once open: a failed open is tried again on the next page.
    DataSet->Open();
    OpenedLookups.append(DataSet->Name);
}

void TxpKadryEditForm::OpenPageLookups()
{
    // The word goes into the rank query twice. "false" gives (is_foreign_state = false or false),
    // that is only domestic ranks, while "true" gives (... or true), which lets every rank
    // through.
    const QString flag = foreigncitizenEdit->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    if (TqdmQuery *rank = LookupQuery(QStringLiteral("qryMRank2")))
        if (!OpenedLookups.contains(rank->Name))
            rank->SetSQL(xp::format(QStringLiteral("SELECT id_mil_rank, title::varchar(100) FROM military_rank \r\n"
                                                   "  WHERE (is_foreign_state = %s or %s)\r\n ORDER BY level"),
                                    {flag, flag}));
    // Picks the lookups by the tab on view. The names have to match those given to addLookup,
    // because an unknown one yields null and is skipped.
    QWidget *page = PageControl->currentWidget();
    QStringList names;
    if (page == MainPage) {
        names = {QStringLiteral("qryCategory"), QStringLiteral("CountrySubjectQuery"),
                 QStringLiteral("ResidingSubjectQuery"), QStringLiteral("qryNation"), QStringLiteral("qryMRank2"),
                 QStringLiteral("qrySVOCat")};
    } else if (page == cxTabSheet1) {
        names = {QStringLiteral("qryMilitaryDistrictArrival"), QStringLiteral("qryCommissariat"),
                 QStringLiteral("qryCommDept"),                QStringLiteral("qryFaculty"),
                 QStringLiteral("qryedu_program"),             QStringLiteral("qrytraining_direct"),
                 QStringLiteral("qryMilitaryProfession"),      QStringLiteral("qryAdvantageToEnter"),
                 QStringLiteral("qryBasicOfLearning")};
        // Puts the file's own advantage into the template, so that an archived value is still
        // listed and can be shown. Without an open record there is no value to put in.
        if (TqdmQuery *q = LookupQuery(QStringLiteral("qryAdvantageToEnter")))
            if (!OpenedLookups.contains(q->Name) && Table->Active())
                q->SetSQL(xp::format(AdvantageToEnterTemplate,
                                     {VarToIntDef(learnerField(Table, "advantage_to_enter")->AsVariant(), 0)}));
    } else if (page == EducationPage) {
        names = {QStringLiteral("qryProfile"),   QStringLiteral("qryAcademicDegree"), QStringLiteral("qryAcademicTitle"),
                 QStringLiteral("qryLanguage"), QStringLiteral("qryLanguage1"),      QStringLiteral("qryLanguage2")};
    } else if (page == DossierPage1) {
        names = {QStringLiteral("qrySocialStatus")};
        // The family rows are asked for here and not in PageControlChange. A new person has this
        // frame disabled, and nothing is loaded then.
        if (m_loaded && FamilyFrame1->isEnabled())
            FamilyFrame1->EnsureLoaded();
    } else if (page == OtherPage) {
        FillDistributionLists();
    } else if (page == TrainingPage) {
        names = {QStringLiteral("qryScience_specialization")};
    }
    // Runs after the two SQL texts above have been set, so the lookups open with their final
    // queries.
    for (const QString &n : names)
        OpenLookupOnce(LookupQuery(n));
}

// Refuses to leave a tab while the birthday is missing. It is asked only from eventFilter, so
// switching by code, as showTab does, is not checked and cannot call it again.
void TxpKadryEditForm::PageControlChanging(bool &AllowChange)
{
    if (Table->Active() && learnerField(Table, "Birthday")->IsNull()) {
        AllowChange = false;
        // The editor has to be on view before it can take the focus, so the main tab comes first
        // and the message last.
        showTab(MainPage);
        BirthdayEdit->setFocus();
        ShowWarning(QStringLiteral("Укажите дату рождения"));
    }
}

// Fills the tab just shown. The Load calls run on every showing and read anew, while the frames
// are asked through EnsureLoaded.
void TxpKadryEditForm::PageControlChange()
{
    if (!m_loaded)
        return;
    // Comes before the tab's own work, because the lists and boxes below may need their lookups
    // open.
    OpenPageLookups();
    QWidget *page = PageControl->currentWidget();
    if (page == cxTabSheet1) {
        // The category list's row of the learner's category.
        TField *category = learnerField(Table, "category");
        TqdmQuery *categories = LookupQuery(QStringLiteral("qryCategory"));
        // The state exam grades apply to category 1 alone, and only if the category list holds
        // that row. An empty category or an unopened list counts as no state exam.
        bool stateExam = false;
        if (categories && categories->Active() && !category->IsNull())
            for (categories->First(); !categories->Eof(); categories->Next())
                if (categories->FieldByName(QStringLiteral("cid"))->AsInteger() == category->AsInteger()) {
                    stateExam = category->AsInteger() == 1;
                    break;
                }
        for (TcxTextEdit *e : StateExamEdits())
            e->setEnabled(stateExam);
        // The four disciplines replace the state exam grades: with category 1 the ten editors are
        // enabled and this frame is hidden, otherwise the reverse.
        pListenerScore->setVisible(!stateExam);
    }
    if (page == Grades2TabSheet)
        LoadGrades();
    else if (page == GradesTabSheet)
        LoadOldGrades();
    else if (page == SpecPage)
        SpecPageShow();
    else if (page == PenaltyPage) {
        LoadPenalties();
        AwardFrame->EnsureLoaded();
    } else if (page == EducationPage) {
        LoadGroupHistory();
        LoadSubgroupHistory();
        LoadDebts();
    } else if (page == cxTabSheet2)
        LoadEvents();
    else if (page == VacationPage)
        VacationFrame1->EnsureLoaded();
    else if (page == DossierPage1) {
        LoadPrevEducation();
        LoadScientific();
        LoadSportArt();
        LoadSocialLife();
    } else if (page == CareerPage) {
        CareerFrame->EnsureLoaded();
        MilitaryActionFrame1->EnsureLoaded();
    } else if (page == portfolioPage)
        LoadPortfolio();
    else if (page == SportResultPage)
        SportEditFrame1->EnsureLoaded();
    else if (page == SciencePage)
        LoadScienceWorks();
    else if (page == EquipmentPage)
        LoadEquipment();
    else if (page == TrainingPage)
        UpdateDoctoralControls();
}

void TxpKadryEditForm::showTab(QWidget *Tab)
{
    // A widget that is not a tab of PageControl gives -1 and leaves the current tab as it is.
    const int index = PageControl->indexOf(Tab);
    if (index >= 0)
        PageControl->setCurrentIndex(index);
}

// --- new record, loading ----------------------------------------------------------

void TxpKadryEditForm::initFrame(TPersonalTableFrame *Frame, QWidget *Tab, bool ReadOnly)
{
    // Hands over PersonId as it stands now, so it has to be called after the person is known. The
    // callback lets a change inside the frame mark the whole form as changed.
    Frame->Init(PersonId, ReadOnly, PeopleTable.get(), Table, Tab, [this] { MarkChanged(); });
}

void TxpKadryEditForm::GetLastStatus(QString &Status)
{
    // Cleared first, so that a person without transfers yields an empty status and not an earlier
    // one.
    Status.clear();
    // The latest transfer decides. With two on the same date the higher key wins, so the answer
    // does not depend on the order the rows are read in.
    dataModule().GetStringFromSQL(Status, xp::format(QStringLiteral("SELECT gt.xp_status \r\nFROM groupuser_transfer gt "
                                                                    "\r\nWHERE gt.mid = %d \r\nORDER BY gt.xp_date DESC, "
                                                                    "gt.xp_key DESC \r\nLIMIT 1 "),
                                                     {PersonId}));
}

bool TxpKadryEditForm::StatusChanged()
{
    // A person not yet stored has no transfers, so there is nothing to compare.
    if (PersonId < 1)
        return false;
    // The status is read from the database again and compared with the one LoadData kept, so a
    // transfer added while the form was open is noticed.
    QString now;
    GetLastStatus(now);
    return now != StatusAtLoad;
}

// Prepares a new file, either for a new person (PersonId 0) or for one who already exists.
// Controls that need a stored file are switched off, defaults are set, then the unbound editors
// are filled.
void TxpKadryEditForm::NewData()
{
    NameChangeId = 0;
    FIOHistory->setEnabled(false);
    JournalButton->setEnabled(false);
    pnlPFImages->setVisible(false);
    JournalButton->setVisible(false);
    CardButton->setVisible(false);
    // These tabs list rows that belong to a person, so they are hidden until the person has a key.
    // An existing person's new file shows them at once.
    for (QWidget *tab : {cxTabSheet2, GradesTabSheet, SpecPage, PenaltyPage, ScanDocPage, VacationPage})
        PageControl->setTabVisible(PageControl->indexOf(tab), PersonId != 0);
    for (QWidget *b : {static_cast<QWidget *>(LerningAddButton), static_cast<QWidget *>(LerningEditButton),
                       static_cast<QWidget *>(LerningDeleteButton)})
        b->setVisible(PersonId != 0);
    ChangePasswordButton->setEnabled(false);
    dataModule().CheckConnected();
    PeopleTable->SetConnection(dataModule().qdmConnection());
    // For a new person this asks for key 0, and the row to edit is then made by Append. Otherwise
    // it opens the existing person's record.
    PeopleTable->SetKeyFilter(QString::number(PersonId));
    PeopleTable->Open();
    // The base starts the new file's record, so the columns of Table can be set only after this
    // call.
    TxpEditForm::NewData();
    // Only when the file's record was really opened for writing is a new person begun with it.
    if (PersonId == 0 && learnerEditing(Table)) {
        PeopleTable->Append();
        learnerField(PeopleTable.get(), "Information")->SetAsString(QString());
        learnerField(PeopleTable.get(), "Address")->SetAsString(QString());
        learnerField(PeopleTable.get(), "haspatronymic")->SetAsInteger(1);
        // The mark is shown in place of a login until the first save, when the database makes the
        // real one from the new key.
        learnerField(PeopleTable.get(), "Login")->SetAsString(learnerAutoLogin());
        learnerField(PeopleTable.get(), "login_parent")->SetAsString(learnerAutoLogin());
        // Keeps a link to the person this one is copied from; 0 when there is none.
        learnerField(PeopleTable.get(), "old_mid")->SetAsInteger(SourcePersonId);
        FamilyFrame1->setEnabled(false);
    } else if (!PeopleTable->ReadOnly && !PeopleTable->IsEmpty()) {
        // An existing person's record goes straight into editing, so the bound name editors can be
        // used.
        PeopleTable->Edit();
    }
    if (learnerEditing(Table)) {
        // For a new person this writes 0 for now. SaveData puts in the real key once the person
        // has been posted.
        learnerField(Table, "mid")->SetAsInteger(PersonId);
        learnerField(Table, "WhoCreate_mid")->SetAsInteger(xpApp().GetUserInfo()->Mid);
        learnerField(Table, "Sex")->SetAsString(QStringLiteral("мужской"));
        learnerField(Table, "ContractType")->SetAsString(QStringLiteral("Нет"));
    }
    // The sport frame is read-only while PersonId is 0, as its rows would have no person to belong
    // to.
    initFrame(SportEditFrame1, SportResultPage, PersonId == 0);
    ApplyPresetCategory();
    // Copying comes after the defaults, so that the source person's values replace them, and
    // before the phones and numbers below, which read from Table.
    if (SourcePersonId > 0)
        FillFromSourcePerson();
    PhoneHomeEdit->SetText(learnerText(Table, "Phone home"));
    PhoneCellEdit->SetText(learnerText(Table, "Phone cell"));
    ShowPersonNumbers();
    ResidenceRegPhoneEdit->SetText(learnerText(Table, "ResidenceRegPhone"));
    // Set last, so that the assignments above do not count as the user's changes.
    m_loaded = true;
}

// Shows both numbers and marks the ones that fail their check. The mark only warns; nothing in
// this method prevents saving.
void TxpKadryEditForm::ShowPersonNumbers()
{
    INILA_cxDBMaskEdit->SetText(learnerText(Table, "INILA"));
    INNMaskEdit->SetText(learnerText(Table, "INN"));
    // Kept as read back from the editors, not from the columns, so that later comparisons are made
    // between texts in the same form.
    m_shownInn = xp::numberEditText(INNMaskEdit);
    m_shownSnils = xp::numberEditText(INILA_cxDBMaskEdit);
    xp::markInvalidValue(INNMaskEdit, xp::innValid(m_shownInn) ? QString() : QStringLiteral("ИНН указан неправильно"));
    xp::markInvalidValue(INILA_cxDBMaskEdit,
                         xp::snilsValid(m_shownSnils) ? QString() : QStringLiteral("СНИЛС указан неправильно"));
}

// Applies a category given by name before the form was opened. It concerns new files only: an ID
// other than 0, an empty preset or a record not in editing leaves the category alone.
void TxpKadryEditForm::ApplyPresetCategory()
{
    if (VarToIntDef(ID, 0) != 0 || PresetCategory.isEmpty() || !learnerEditing(Table))
        return;
    QVariant key;
    // The name goes into the statement as a quoted literal, so an apostrophe in it does not end
    // the string.
    dataModule().GetValueFromSQL(key, QStringLiteral("SELECT cid FROM prep_struc_category WHERE name=")
                                          + SqlStringLiteral(PresetCategory));
    TField *category = learnerField(Table, "category");
    // A name the table does not know clears the category and does not leave it at another value.
    if (xp::varIsEmptyOrNull(key))
        category->Clear();
    else
        category->SetAsInteger(VarToIntDef(key, 0));
}

void TxpKadryEditForm::LoadData()
{
    NameChangeId = 0;
    // The base opens the file's record, and everything below reads from it.
    TxpEditForm::LoadData();
    TxpDataModule &dm = dataModule();
    SourcePersonId = 0;
    // The person comes from the file, and the queries, folders and frames below all work from this
    // key.
    PersonId = VarToIntDef(learnerField(Table, "mid")->AsVariant(), 0);
    // Remembered for StatusChanged, which compares it with the status at a later moment.
    GetLastStatus(StatusAtLoad);

    PeopleTable->SetConnection(dm.qdmConnection());
    PeopleTable->SetKeyFilter(QString::number(PersonId));
    // A file opened for reading only makes the person read-only too. It is set before Open, so the
    // table opens in the right mode.
    PeopleTable->ReadOnly = Table->ReadOnly;
    PeopleTable->Open();

    edtEducation->setText(learnerText(Table, "EducationalSpeciality"));
    StudentPosition->setText(learnerText(Table, "OfficialCapacity"));
    // The column counts from 1 and the list from 0: 3 selects index 2, while 0 or null gives -1,
    // nothing selected. SaveData adds the one back.
    MilPersIdentityTypeEdit->setCurrentIndex(VarToIntDef(learnerField(Table, "MilPersIdentityType")->AsVariant(), 0) - 1);

    const bool ro = ReadOnly || Table->ReadOnly;
    // A name may be typed here only while it is empty. Once stored, it is changed through the name
    // history, so the editor is locked.
    LastNameEdit->SetReadOnly(ro || !learnerText(PeopleTable.get(), "LastName").isEmpty());
    FirstNameEdit->SetReadOnly(ro || !learnerText(PeopleTable.get(), "FirstName").isEmpty());
    PatronymicEdit->SetReadOnly(true);
    // The box can be changed only while it is checked and no patronymic is stored, that is, to say
    // that the person has none.
    cbPatronymic->SetReadOnly(!cbPatronymic->isChecked() || !learnerText(PeopleTable.get(), "Patronymic").isEmpty());
    // The history button is the way to change names that are locked, so it needs all three editors
    // read-only. In a file opened for reading it stays disabled.
    FIOHistory->setEnabled(!ro && LastNameEdit->isReadOnly() && FirstNameEdit->isReadOnly()
                           && PatronymicEdit->isReadOnly());

    // Begun only after the locks above have read the stored names. An empty table has no row to
    // edit.
    if (!Table->ReadOnly && !PeopleTable->IsEmpty())
        PeopleTable->Edit();

    const int applicant = VarToIntDef(learnerField(Table, "applicantid")->AsVariant(), 0);
    tblApplicant->Close();
    tblApplicant->SetConnection(dm.qdmConnection());
    // A file without an applicant asks for key -1, which is meant to match no row, so the
    // applicant's fields stay blank.
    tblApplicant->SetKeyFilter(applicant < 1 ? QStringLiteral("-1") : QString::number(applicant));

    cxEduMilitary->setChecked(learnerField(Table, "edu_military")->AsVariant().toBool());
    // Selects the item with the field's key, trying both integer types the item data may have. A
    // key not in the list clears the selection.
    const auto selectKey = [](QComboBox *Combo, TField *Field) {
        if (Field->IsNull())
            return;
        int index = Combo->findData(QVariant(qint64(Field->AsInteger())));
        if (index < 0)
            index = Combo->findData(Field->AsInteger());
        Combo->setCurrentIndex(index);
    };
    selectKey(cxEduCountry, learnerField(Table, "edu_country"));
    selectKey(cxEduDocKind, learnerField(Table, "edu_doc_kind"));

    // Reads by the file's ID, which the inherited load has set by now.
    LoadEgeGrades();
    // Gives a file without a contract type the same default a new file gets. A record that is not
    // in editing is left alone.
    if (learnerEditing(Table) && learnerField(Table, "ContractType")->IsNull())
        learnerField(Table, "ContractType")->SetAsString(QStringLiteral("Нет"));

    PhoneHomeEdit->SetText(learnerText(Table, "Phone home"));
    PhoneCellEdit->SetText(learnerText(Table, "Phone cell"));
    ShowPersonNumbers();
    ResidenceRegPhoneEdit->SetText(learnerText(Table, "ResidenceRegPhone"));

    FillRatingSchemas();
    // Opened with the filter set above. The level handler called next and the discipline captions
    // further down read this record.
    tblApplicant->Open();
    // Called directly so that the level is right even if the programme's box reports no change.
    edu_program_EditcxLookupComboBoxPropertiesChange();

    // Set anew on every load: SetConnection forgets the folders.
    FilesFrame->SetConnection(dm.qdmConnection());
    FilesFrame->SetOptions(4);
    // The folder is named after the person, "People\123\" for key 123. MatchRecordPath takes the
    // key out of the same form, so the two have to agree.
    FilesFrame->AddFolder(xp::format(QStringLiteral("People\\%d"), {PersonId}) + QLatin1Char('\\'), true,
                          TColor(0x80000005), 7);
    FilesFrame->LoadData();
    PortfolioFiles->SetConnection(dm.qdmConnection());
    PortfolioFiles->SetOptions(1);
    PortfolioFiles->AddFolder(xp::format(QStringLiteral("portfolio\\%d"), {PersonId}) + QLatin1Char('\\'), true,
                              TColor(0x80000005), 7);
    {
        // Each portfolio entry keeps its files in a folder named by its own key, so there are as
        // many AddFolder calls as rows, and none for an empty portfolio.
        const std::unique_ptr<TqdmQuery> q =
            dm.CreateDataSetFromSQL(QStringLiteral("SELECT xp_key FROM xp_portfolio WHERE mid = ") + QString::number(PersonId));
        for (q->First(); !q->Eof(); q->Next())
            PortfolioFiles->AddFolder(xp::format(QStringLiteral("Portfolio\\%d"), {VarToIntDef(q->Fields()[0]->AsVariant(), 0)})
                                          + QLatin1Char('\\'),
                                      false, TColor(0x80000005), 7);
    }
    // The folders have to be known before the frame loads, so this follows the loop.
    PortfolioFiles->LoadData();

    LoadCurrentGroupInfo();
    // The education frame is loaded at once, while the frames set up below wait for their tab to
    // be shown.
    initFrame(EducationFrame1, EducationPage, Table->ReadOnly);
    EducationFrame1->EnsureLoaded();
    // Reads the applicant's record, which was opened above.
    LoadEntranceDisciplineCaptions();
    FillTermCombo();
    InitFinalRating();
    LoadFitnessLabels();
    initFrame(AwardFrame, PenaltyPage, Table->ReadOnly);
    initFrame(VacationFrame1, VacationPage, Table->ReadOnly);
    initFrame(CareerFrame, CareerPage, Table->ReadOnly);
    initFrame(FamilyFrame1, DossierPage1, Table->ReadOnly);
    initFrame(SportEditFrame1, SportResultPage, Table->ReadOnly);
    initFrame(MilitaryActionFrame1, CareerPage, Table->ReadOnly);
    // The scan pages are loaded from this folder, so it is settled first.
    ResolveImagesFolder();
    LoadScanPages();
    // Called directly because the type box gives no signal when the loaded value equals the one it
    // already had.
    cxPersTypeChange();
    // From here on changes count as the user's, and switching tabs loads their contents.
    m_loaded = true;
}

// Takes over the key of a person just inserted. Posting an existing person changes nothing, since
// PersonId is already set.
void TxpKadryEditForm::PeopleTableAfterPost()
{
    if (PersonId != 0)
        return;
    TField *mid = learnerField(PeopleTable.get(), "mid");
    // The key is taken from the record if the post filled it in, and otherwise from the key the
    // insert returned.
    PersonId = mid->IsNull() || mid->AsInteger() == 0 ? VarToIntDef(PeopleTable->ReturnedKey(), 0) : mid->AsInteger();
}

// --- validation and saving -------------------------------------------------------

void TxpKadryEditForm::DateCleared(const QString &Column)
{
    // Remembers a date column the user has emptied, to be set to NULL in SaveFileParts. The
    // comparison ignores case and the column is listed once, in the spelling that came first.
    for (const QString &n : NullColumns)
        if (n.compare(Column, Qt::CaseInsensitive) == 0)
            return;
    NullColumns.append(Column);
}

void TxpKadryEditForm::DateEntered(const QString &Column)
{
    // Runs from the end, so that removing an entry does not shift those still to be looked at.
    for (int i = NullColumns.size() - 1; i >= 0; --i)
        if (NullColumns.at(i).compare(Column, Qt::CaseInsensitive) == 0)
            NullColumns.removeAt(i);
}

// Returns true when saving may go on. "Yes" saves in spite of the namesake, "No" leads back to the
// last name and "Cancel" only stops the saving.
bool TxpKadryEditForm::CheckDuplicateName()
{
    // A depersonalised file no longer carries a real name, so a match would mean nothing.
    if (Depersonalised)
        return true;
    // The source person is passed along because a file copied from another one naturally has the
    // same name.
    if (!SameNamePersonExists(PeopleTable.get(), 0, IsNewRecord(), SourcePersonId))
        return true;
    const TModalResult answer = ConfirmYesNoCancel(
        QStringLiteral("Обучающийся c такими же Фамилией, Именем, Отчеством уже есть в системе. Все равно сохранить?"));
    if (answer == mrYes)
        return true;
    if (answer == mrNo) {
        showTab(MainPage);
        LastNameEdit->setFocus();
    }
    return false;
}

void TxpKadryEditForm::CopyGraduationData()
{
    // Copies the details of a finished education here into the file, in one statement. The
    // subquery gives a row only if the person was enrolled in a group (cid=-1, group_to>0) and has
    // a transfer of type 'Выпуск' on or after the last enrolment; otherwise nothing is updated.
    // The start is the earliest enrolment. The speciality is the c_okso code and title, or the
    // training index and name without such a row. concat_ws skips nulls, so a certificate without
    // a series is just its number. A previous education ending later than the graduation stops the
    // update.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral(
            "UPDATE xp_personal_file pf SET\r\n"
            "  \"EducationLevel\" = s.level_name,\r\n"
            "  entrancedate = s.start,\r\n"
            "  \"GraduationDate\" = s.graduated,\r\n"
            "  \"EducationProfile\" = s.profile,\r\n"
            "  EducationalSpecialityID = s.okso_id,\r\n"
            "  EducationalSpeciality = s.speciality,\r\n"
            "  \"GraduationCertificateNumber\" = s.certificate,\r\n"
            "  \"EducationalInstitutionName\" = %1:s\r\n"
            "FROM (SELECT t.mid, ps.name AS level_name, b.start, e.xp_date AS graduated,\r\n"
            "             ed.f_education_profiles AS profile, o1.id AS okso_id,\r\n"
            "             CASE WHEN o1.id IS NOT NULL THEN concat_ws(' ',o1.code,o1.title)\r\n"
            "                  ELSE concat_ws(' ',td.training_index,td.training_direct) END AS speciality,\r\n"
            "             concat_ws('-',j.series,j.nr) AS certificate\r\n"
            "        FROM (SELECT min(xp_date) AS start FROM groupuser_transfer WHERE mid=%0:d AND cid=-1) b\r\n"
            "        CROSS JOIN LATERAL (SELECT * FROM groupuser_transfer WHERE mid=%0:d AND cid=-1 AND group_to>0\r\n"
            "                             ORDER BY xp_date DESC, xp_key DESC LIMIT 1) t\r\n"
            "        JOIN groupname g ON g.gid=t.group_to\r\n"
            "        JOIN militaryprofession mp ON mp.mpid=g.f_militaryprofession\r\n"
            "        JOIN edu_direction ed ON ed.edu_direct_id=mp.edu_direct_id\r\n"
            "        JOIN training_directions td ON td.training_direct_id=ed.training_direct_id\r\n"
            "        LEFT JOIN science_specialization ss ON ss.sid=td.science_spec\r\n"
            "        JOIN preparation_structure ps ON ps.ps_id=ed.program_level\r\n"
            "        LEFT JOIN okin ok ON ok.idokin=ps.okin\r\n"
            "        LEFT JOIN c_okso o1 ON o1.id=td.okso\r\n"
            "        LEFT JOIN docs_journal j ON j.owner=t.mid\r\n"
            "        JOIN groupuser_transfer e ON e.mid=t.mid AND e.xp_date>=t.xp_date\r\n"
            "         AND e.xp_status IN (SELECT xp_key FROM xp_status WHERE \"Type\"='Выпуск')\r\n"
            "       ORDER BY e.xp_date DESC LIMIT 1) s\r\n"
            "WHERE pf.mid=%0:d AND pf.mid=s.mid\r\n"
            "  AND NOT EXISTS (SELECT 1 FROM xp_teacher_edu_osn o WHERE o.mid=%0:d AND o.enddate>s.graduated)"),
        {PersonId, SqlStringLiteral(xpApp().GOUName)}));
}

void TxpKadryEditForm::SaveData()
{
    TxpDataModule &dm = dataModule();
    // Asked before the post: the inherited save takes the new key into ID.
    const bool isNew = IsNewRecord();
    if (!Table->ReadOnly) {
        // The record may have left editing after an earlier save, and the columns below can be
        // written only while it is open for it.
        if (!learnerEditing(Table))
            Table->Edit();
        // Taken once, outside the transaction, and used as the creation or the change time. The
        // creator was set in NewData, so a new file gets only its time here.
        const QDateTime now = xp::now();
        if (isNew) {
            learnerField(Table, "WhenCreate")->SetAsDateTime(now);
        } else {
            learnerField(Table, "WhoChange_mid")->SetAsInteger(xpApp().GetUserInfo()->Mid);
            learnerField(Table, "WhenChange")->SetAsDateTime(now);
        }
        // No selection is index -1 and is stored as 0, which LoadData turns back into -1.
        learnerField(Table, "MilPersIdentityType")->SetAsInteger(MilPersIdentityTypeEdit->currentIndex() + 1);
        learnerField(Table, "OfficialCapacity")->SetAsString(StudentPosition->Text());
        learnerField(Table, "Phone home")->SetAsString(learnerMaskedText(PhoneHomeEdit));
        learnerField(Table, "Phone cell")->SetAsString(learnerMaskedText(PhoneCellEdit));
        learnerField(Table, "INILA")->SetAsString(learnerMaskedText(INILA_cxDBMaskEdit));
        // The ИНН has no mask and so no blank form to compare with, hence another reader than for
        // the masked editors.
        learnerField(Table, "INN")->SetAsString(xp::numberEditText(INNMaskEdit));
        learnerField(Table, "ResidenceRegPhone")->SetAsString(learnerMaskedText(ResidenceRegPhoneEdit));
        learnerField(Table, "edu_military")->SetAsVariant(cxEduMilitary->isChecked());
        // An empty selection is stored as null, not as 0, so the column never points to a country
        // or document kind with key 0 by omission.
        const auto keyOrNull = [](QComboBox *Combo, TField *Field) {
            if (Combo->currentIndex() < 0)
                Field->Clear();
            else
                Field->SetAsInteger(VarToIntDef(Combo->currentData(), 0));
        };
        keyOrNull(cxEduCountry, learnerField(Table, "edu_country"));
        keyOrNull(cxEduDocKind, learnerField(Table, "edu_doc_kind"));
        // A new person starts with haspatronymic 1. If nothing but blanks was entered, the
        // patronymic is stored as empty and the flag goes to 0, so the two columns agree.
        if (learnerEditing(PeopleTable.get()) && isNew && PatronymicEdit->text().trimmed().isEmpty()) {
            learnerField(PeopleTable.get(), "patronymic")->SetAsString(QString());
            learnerField(PeopleTable.get(), "haspatronymic")->SetAsInteger(0);
        }
    }
    // The flag is raised before the save and put back if the save fails, so a form that could not
    // be saved is not taken as accepted.
    const bool acceptedBefore = Accepted;
    Accepted = true;
    // The person, the file and every list of it stand or fall together: a
    // failed part leaves the form as the user left it, a new person new.
    const qint32 personBefore = PersonId;
    const qint32 sourceBefore = SourcePersonId;
    const bool egeBefore = EgeChanged;
    // Names the further tables posted with Table, so that a failure can be undone for them as
    // well. A read-only file posts no person.
    QList<TqdmTable *> alsoPosted;
    if (!Table->ReadOnly)
        alsoPosted << PeopleTable.get();
    try {
        // The order inside is fixed by the keys: the person's post gives PersonId, the file's post
        // gives ID, and the lists and grades are stored under those two.
        xp::record_form::SaveInOneTransaction(*this, alsoPosted, [&] {
            if (!Table->ReadOnly) {
                if (learnerEditing(PeopleTable.get()))
                    PeopleTable->Post();
                // Replaces the mark by a login the database makes from the person's key, which
                // exists only after the post. The last condition leaves a login that is already
                // real untouched, so a repeated save changes nothing.
                dm.ExecuteSQL(QStringLiteral("UPDATE people SET Login = NewLogin('u', ") + QString::number(PersonId)
                              + QStringLiteral(") WHERE mid = ") + QString::number(PersonId)
                              + QStringLiteral(" AND Login = '<Авто>' "));
                dm.ExecuteSQL(QStringLiteral("UPDATE people SET login_parent = NewLogin('r', ") + QString::number(PersonId)
                              + QStringLiteral(") WHERE mid = ") + QString::number(PersonId)
                              + QStringLiteral(" AND login_parent = '<Авто>' "));
                // For a new person the column still holds the 0 written by NewData, so the real
                // key has to go in before the file is posted.
                learnerField(Table, "mid")->SetAsInteger(PersonId);
            }
            // Posts the file and brings its new key into ID. SaveFileParts and SaveEgeGrades use
            // ID and so must follow.
            TxpEditForm::SaveData();
            if (!Table->ReadOnly)
                SaveFileParts(isNew);
            SaveLanguages();
            // The grades row is written only after a change, so opening and saving a file does not
            // create an empty row for it.
            if (EgeChanged)
                SaveEgeGrades();
        });
    } catch (...) {
        // The transaction takes back the stored rows but not these members. Without restoring
        // them, a new person would seem to have a key that is not in the database, and the next
        // save would skip the insert or the copying.
        Accepted = acceptedBefore;
        PersonId = personBefore;
        SourcePersonId = sourceBefore;
        EgeChanged = egeBefore;
        // Passed on after the members are restored, so the caller still learns that nothing was
        // saved.
        throw;
    }
    if (Table->ReadOnly)
        return;
    // Keep the stored person and file in view for a repeated save.
    if (PeopleTable->Active() && PeopleTable->KeyFilter() != QString::number(PersonId))
        PeopleTable->SetKeyFilter(QString::number(PersonId));
    const QString storedKey = QString::number(VarToIntDef(ID, 0));
    if (Table->KeyFilter() != storedKey) {
        // The file gets the same treatment and goes back into editing, so that the user can go on
        // changing it and save again.
        Table->SetKeyFilter(storedKey);
        if (!Table->IsEmpty())
            Table->Edit();
    }
}

// Stores what belongs to the file besides its own row. It runs inside SaveData's transaction after
// both keys are known, and only for a file that may be written.
void TxpKadryEditForm::SaveFileParts(bool IsNew)
{
    TxpDataModule &dm = dataModule();
    const QString storedKey = QString::number(VarToIntDef(ID, 0));
    // Emptied dates are written by a separate statement. With InsuranceDate and GraduationDate
    // listed, it sets "InsuranceDate" = NULL, "GraduationDate" = NULL for this file; the quotes
    // make the database take the names with their capitals.
    if (!NullColumns.isEmpty()) {
        QStringList items;
        for (const QString &n : NullColumns)
            items << QStringLiteral("\r\n  \"") + n + QStringLiteral("\" = NULL");
        dm.ExecuteSQL(QStringLiteral("UPDATE xp_personal_file SET ") + items.join(QStringLiteral(", "))
                      + QStringLiteral("\r\nWHERE xp_pf_id = ") + storedKey + QStringLiteral("; "));
    }
    SyncIdentityDocuments();
    // Grades are saved for an existing file only, and only if their data set is open; otherwise
    // there is nothing to have changed.
    if (!IsNew && bdsGrades2->Active())
        SaveGrades();
    // The statement comes out as INSERT into Students (mid) SELECT 15; for person 15.
    if (IsNew)
        dm.ExecuteSQL(QStringLiteral("INSERT into Students (mid) SELECT ") + QString::number(PersonId)
                      + QStringLiteral(";"));
    SaveGroupHistorySnapshot();
    // A frame whose tab was never touched is not modified and is not written.
    if (VacationFrame1->Modified)
        VacationFrame1->Save(PersonId);
    // Rows copied from another person are not the user's changes, so Modified alone would miss
    // them; the source person is the second reason to save.
    if (EducationFrame1->Modified || SourcePersonId > 0)
        EducationFrame1->Save(PersonId);
    // Runs after the file has been posted, so for a graduate its values replace what the form has
    // just stored in the same columns.
    CopyGraduationData();
    if (CareerFrame->Modified)
        CareerFrame->Save(PersonId);
    if (MilitaryActionFrame1->Modified)
        MilitaryActionFrame1->Save(PersonId);
    if (AwardFrame->Modified || SourcePersonId > 0)
        AwardFrame->Save(PersonId);
    // Completes a copy from another person: frames, files and remaining rows are written under the
    // new key, so PersonId has to be the stored one here.
    if (SourcePersonId > 0) {
        CareerFrame->Save(PersonId);
        MilitaryActionFrame1->Save(PersonId);
        EducationFrame1->Save(PersonId);
        CopySourcePersonFiles(PersonId);
        CopySourcePersonRows(PersonId, SourcePersonId);
        // Ends the copying, so a second save of the same form does not add the rows again. If the
        // transaction fails, SaveData puts the source back.
        SourcePersonId = 0;
    }
}

void TxpKadryEditForm::CancelEdit()
{
    // The inherited cancel comes first, and only then is the history entry of this edit removed.
    TxpEditForm::CancelEdit();
    // NameChangeId is 0 after each load or new record, so a positive value is an entry made during
    // this edit. With the edit dropped, the name change it describes did not happen, and the entry
    // is deleted.
    if (NameChangeId > 0)
        dataModule().ExecuteSQL(QStringLiteral("delete from name_change_history where id=")
                                + QString::number(NameChangeId));
}

// Finds the file a folder path belongs to, or 0. For "People\42\" it takes 42 as the person's key
// and looks up that person's file.
int TxpKadryEditForm::MatchRecordPath(const QString &Path)
{
    // After the C++ escapes the pattern reads ^People\\(\d+)\\$. It is anchored at both ends, so a
    // path into a subfolder or without the final backslash does not match.
    const int id = ExtractID(QStringLiteral("^People\\\\(\\d+)\\\\$"), Path);
    if (id <= 0)
        return 0;
    QVariant value;
    // Only a person found in groupuser or groupuser_transfer counts. For others the subquery is
    // empty and COALESCE returns 0, the same answer as for a path that does not match.
    dataModule().GetValueFromSQL(
        value, xp::format(QStringLiteral("select coalesce((select xp_pf_id from xp_personal_file where mid=%d and mid in "
                                         "(select mid from groupuser union select mid from groupuser_transfer)),0) "),
                          {id}));
    return VarToIntDef(value, 0);
}
