/*
 * Builds and runs the personal file editor for staff, which edits two records side by side: the
 * person in People and the file in xp_Personal_File. buildUi creates the controls and handlers,
 * FormCreate registers the tab frames and opens lists, and NewData or LoadData then fills the
 * form. Tabs load their lists and frames on first need, through PageControlChange. Saving runs
 * from SaveButtonClick through ValidateData to SaveData, where saveRows stores everything inside
 * one transaction. PersonId links the parts: it is 0 until the People record has been posted, and
 * nearly every later step depends on it.
 */
#include "xpKadry2EditFormUnit.h"

#include "PersonalFileShared.h"

#include "FamilyStatus.h"
#include "awardframeunit.h"
#include "educationframeunit.h"
#include "otpuskframeunit.h"
#include "privelegeframeunit.h"
#include "qualifyframeunit.h"
#include "stagframeunit.h"
#include "xpExperienceFrameUnit.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "Exception.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "RecordSaveRollback.h"
#include "Streams.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxDBImage.h"
#include "cxMaskEdit.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "cxlogger.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "messagesGUIunit.h"
#include "perstabframeunit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "work_programmes/selectoksonewunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpFormFields.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QApplication>
#include <QBuffer>
#include <QScopeGuard>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The position in this list has a meaning: 0 working, 1 dismissed, 2 transferred, 3 service
// account. cxWorkStatusChange, ValidateData and SaveButtonClick compare the combo's index with
// these numbers, so new items belong at the end. The texts themselves are what the table stores.
const QStringList &kadryWorkStatuses()
{
    static const QStringList items = {QStringLiteral("Работает"), QStringLiteral("Уволен"),
                                      QStringLiteral("Переведен к новому месту службы"),
                                      QStringLiteral("Служебная учётная запись")};
    return items;
}

// The first entry is the default for a new file, and ValidateData refuses a stored text that is
// not in this list.
const QStringList &kadrySexes()
{
    static const QStringList items = {QStringLiteral("мужской"), QStringLiteral("женский")};
    return items;
}

// A placeholder login for a new person. saveRows replaces it in the database with a generated one,
// and its SQL repeats this text literally, so the two must be changed together.
const QString &kadryAutoLogin()
{
    static const QString text = QStringLiteral("<Авто>");
    return text;
}

// Used where the field is known to exist: callers use the result without a null test. The name is
// read as UTF-8.
TField *kadryField(TBufDataset *DataSet, const char *Name)
{
    return DataSet->FieldByName(QString::fromUtf8(Name));
}

// Tells whether field values may be set at the moment. An inactive table is tested first, so its
// state is not consulted.
bool kadryEditing(TBufDataset *DataSet)
{
    return DataSet->Active()
           && (DataSet->State() == dsEdit || DataSet->State() == dsInsert || DataSet->State() == dsSetKey);
}

// Null and an empty string look the same to callers of this function.
QString kadryFieldText(TBufDataset *DataSet, const char *Name)
{
    TField *f = kadryField(DataSet, Name);
    return f->IsNull() ? QString() : f->AsString();
}

// The phones' mask: its blank form is "+7 (   )    -  -  ".
constexpr const char *kadryPhoneMask = "+7 (999) 999-99-99;1; ";

// What a masked editor stores: nothing while it shows only its blank form.
QString kadryMaskedText(const TcxMaskEdit *Editor)
{
    // An untouched phone editor shows "+7 (   )    -  -  ", which must not be stored as a number.
    // A partly typed phone differs from the blank form and is returned as it stands.
    if (Editor->IsMasked() && Editor->displayText() == Editor->Mask().blankForm())
        return QString();
    return Editor->Text();
}

// Characters below code 33 go at both ends, not only blanks.
QString kadryTrimControls(const QString &Text)
{
    // b moves forward and e backward until each meets a character of code 33 or above. Blank, tab
    // and line ends are cut, so "\tИванов " gives "Иванов". For text made only of such characters
    // b reaches e and the result is empty.
    int b = 0;
    int e = int(Text.size());
    while (b < e && Text.at(b).unicode() < 33)
        ++b;
    while (e > b && Text.at(e - 1).unicode() < 33)
        --e;
    return Text.mid(b, e - b);
}

// A date editor's text as a date (day.month.year); invalid when it is none.
QDate kadryTextDate(const QString &Text)
{
    const QString t = Text.trimmed();
    // The formats are tried in this order and the first that reads the whole text wins. The second
    // accepts a day or month without a leading zero, and the last a two-digit year.
    for (const char *f : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return QDate();
}

} // namespace

// Creation is deferred because virtual calls made from the base constructor would not reach this
// class.
TxpKadry2EditForm::TxpKadry2EditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The widgets come first: FormCreate works with PageControl, FilesFrame and the combos, all of
    // which are made in buildUi.
    buildUi();
    FinishCreate();
}

TxpKadry2EditForm::~TxpKadry2EditForm()
{
    // Releases the tab frames while the form's tables and pages still exist.
    FormDestroy();
    // PeopleTable is a member and is destroyed before the QObject base deletes its children.
    // PeopleDataSource is such a child and would otherwise still point at a destroyed table.
    if (PeopleDataSource)
        PeopleDataSource->SetDataSet(nullptr);
}

// --- the component tree ------------------------------------------------------

void TxpKadry2EditForm::addLookup(const QString &Name, const QString &SQL)
{
    m_lookups.Add(Name, SQL, false);
}

// The lookups are found by the name given to addLookup. Callers such as LoadQueryConnection test
// the result for null.
TqdmQuery *TxpKadry2EditForm::LookupQuery(const QString &QueryName) const
{
    return m_lookups.Query(QueryName);
}

// Connects an editor to a source and a field through its real class, as each class has its own
// setters. An editor of a class missing from this chain is left unbound without a message, so a
// new kind of bound control needs a branch here.
void TxpKadry2EditForm::bindEditor(QWidget *Editor, TDataSource *Source, const QString &Field)
{
    if (auto *e = qobject_cast<TcxDBTextEdit *>(Editor)) {
        e->SetDataSource(Source);
        e->SetDataField(Field);
    } else if (auto *m = qobject_cast<TcxDBMemo *>(Editor)) {
        m->SetDataSource(Source);
        m->SetDataField(Field);
    } else if (auto *c = qobject_cast<TcxDBCombobox *>(Editor)) {
        c->SetDataSource(Source);
        c->SetDataField(Field);
    } else if (auto *l = qobject_cast<TcxDBLookupComboBox *>(Editor)) {
        l->SetDataSource(Source);
        l->SetDataField(Field);
    } else if (auto *b = qobject_cast<TcxDBCheckBox *>(Editor)) {
        b->SetDataSource(Source);
        b->SetDataField(Field);
    } else if (auto *d = qobject_cast<TcxRxDBDateEdit *>(Editor)) {
        d->SetDataSource(Source);
        d->SetDataField(Field);
    } else if (auto *i = qobject_cast<TcxDBImage *>(Editor)) {
        i->SetDataSource(Source);
        i->SetDataField(Field);
    }
}

// Runs once from the constructor. The order matters: tables and sources first, then the lookup
// definitions, the pages, the editors that refer to them, the list columns, and the handlers last,
// when all controls they name exist. Object names are set throughout so that controls can be found
// by name.
void TxpKadry2EditForm::buildUi()
{
    setObjectName(QStringLiteral("xpKadry2EditForm"));
    resize(980, 720);
    Table->SetTableName(QStringLiteral("xp_Personal_File"));
    Table->KeyField = QStringLiteral("xp_pf_id");
    PersonalFileDataSource = new TDataSource(this);
    PersonalFileDataSource->setObjectName(QStringLiteral("PersonalFileDataSource"));
    PersonalFileDataSource->SetDataSet(Table);
    connect(PersonalFileDataSource, &TDataSource::dataChange, this, [this](TField *f) { DataSourceDataChange(f); });

    // The form's second record, beside the inherited Table. It is owned here, has its own data
    // source and is opened, posted and reopened by this class, not by the base.
    PeopleTable = std::make_unique<TqdmTable>();
    PeopleTable->SetTableName(QStringLiteral("People"));
    PeopleTable->KeyField = QStringLiteral("mid");
    // Posting a new person gives PersonId its value through this hook, which the rest of the save
    // relies on.
    PeopleTable->AfterPost = [this](TBufDataset &) { PeopleTableAfterPost(); };
    PeopleTable->BeforePost = [this](TBufDataset &) { PeopleTableBeforePost(); };
    PeopleDataSource = new TDataSource(this);
    PeopleDataSource->setObjectName(QStringLiteral("PeopleDataSource"));
    PeopleDataSource->SetDataSet(PeopleTable.get());
    connect(PeopleDataSource, &TDataSource::dataChange, this, [this](TField *) { PeopleDataSourceDataChange(); });

    // Lookup lists: the bound lookups of the tabs, opened on demand.
    const auto okinSection = [](const char *Where) {
        // Builds a list from one section of the shared dictionary. The condition goes in at %1:
        // "r.code = '02'" gives the rows of section 02, ordered by name. The argument is put into
        // the SQL as it is, so it must remain a constant from this code.
        return QStringLiteral("select o.idOkin, o.Name from okin o join okin_razdel r on r.idRazdel = o.idRazdel "
                              "where %1 order by o.name")
            .arg(QString::fromLatin1(Where));
    };
    // Only definitions are added here. The names are the keys used by the lookup editors below, by
    // OpenLookUps and by LoadQueryConnection, and a misspelt one there is passed over without an
    // error.
    addLookup(QStringLiteral("CitizenOKINQuery"), okinSection("r.code = '02'"));
    addLookup(QStringLiteral("qryNation"), okinSection("o.idrazdel = 3"));
    addLookup(QStringLiteral("MRQuery"), QStringLiteral("select id_mil_rank, name from military_rank "
                                                        "where is_foreign_state = false order by level"));
    addLookup(QStringLiteral("MarriOKINQuery"), okinSection("r.code = '10'"));
    addLookup(QStringLiteral("qry_xp_clients"), QStringLiteral("select idclient, name from xp_clients order by name"));
    addLookup(QStringLiteral("qrySVOCat"), QStringLiteral("select id, code from c_svo_category_personal order by code"));
    addLookup(QStringLiteral("qryMilProf"), QStringLiteral("select mpid, code, name from militaryprofession "
                                                           "where coalesce(code, '') <> '' order by code"));
    addLookup(QStringLiteral("qryProfile"), QStringLiteral("select pid, name from education_profiles order by name"));
    addLookup(QStringLiteral("qryAcademicDegree"), QStringLiteral("select agid, name from AcademicDegree order by name"));
    addLookup(QStringLiteral("qryAcademicTitle"), QStringLiteral("select atid, name from AcademicTitle order by name"));
    addLookup(QStringLiteral("qryScienceSpecialization"),
              QStringLiteral("select sid, name from science_specialization order by name"));
    // The three language lists hold the same rows under separate names, one for each language
    // editor. The level list below is shared by all three level editors.
    addLookup(QStringLiteral("qryLanguage"), okinSection("o.idrazdel = 4"));
    addLookup(QStringLiteral("qryLanguage1"), okinSection("o.idrazdel = 4"));
    addLookup(QStringLiteral("qryLanguage2"), okinSection("o.idrazdel = 4"));
    addLookup(QStringLiteral("qryLangLevel"), okinSection("o.idrazdel = 5"));
    addLookup(QStringLiteral("qryOfficerLevel"), QStringLiteral("select id, name from c_officer_level order by name"));
    addLookup(QStringLiteral("qryEdForm"), okinSection("r.code = '33'"));
    addLookup(QStringLiteral("qryCategory"), QStringLiteral("select cid, name from prep_struc_category order by name"));
    addLookup(QStringLiteral("qryFReason"), QStringLiteral("select id, code, shortname from c_fire_reason order by code"));
    addLookup(QStringLiteral("qScienceField"), QStringLiteral("select id, field from xp_science_field order by field"));

    auto *column = new QVBoxLayout(ClientPanel);
    column->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    column->addWidget(PageControl);
    // The caption has a second role: FormShow appends it to the section's name to find the right
    // that governs the tab.
    const auto page = [this](const char *Name, const char *Caption) {
        auto *w = new QWidget(PageControl);
        w->setObjectName(QString::fromLatin1(Name));
        PageControl->addTab(w, QString::fromUtf8(Caption));
        return w;
    };
    // The main tab has to stay first, since CheckDuplicateName returns to it by index 0.
    MainPage = page("MainPage", "Главная");
    tbAdditional = page("tbAdditional", "Дополнительно");
    EduOsnPage = page("EduOsnPage", "Образование");
    OtherPage = page("OtherPage", "Прочие сведения");
    EduPage = page("EduPage", "Дополнительное профессион. образование");
    DocPage = page("DocPage", "Документы");
    AwardsPage = page("AwardsPage", "Награды");
    StagPage = page("StagPage", "Общий стаж");
    BiographyPage = page("BiographyPage", "Биография");
    CoursesPage = page("CoursesPage", "Дисциплины");
    EventsPage = page("EventsPage", "Мероприятия");
    FamilyPage = page("FamilyPage", "Состав семьи");
    SciencePage = page("SciencePage", "Научная работа");
    EquipmentPage = page("EquipmentPage", "Инвентарное имущество");
    ScanDocPage = page("ScanDocPage", "Сканы документов");
    CertificationPage = page("CertificationPage", "Аттестация");
    OtpuskPage = page("OtpuskPage", "Отпуск");
    PrivelegePage = page("PrivelegePage", "Социальные льготы");
    cxEduSheet = page("cxEduSheet", "Обучение");
    PortfolioPage = page("PortfolioPage", "Портфолио");
    SportPage = page("SportPage", "Физическая подготовка");

    // The main tab scrolls: its editors sit in ScrollBox1.
    auto *mainColumn = new QVBoxLayout(MainPage);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(MainPage);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    // The main tab scrolls by the form's own wheel steps.
    ScrollBox1->setProperty(xp::ScrollsUpAndDownProperty, true);
    // Wheel events of a scroll area arrive at its viewport, so the filter is put there and not on
    // ScrollBox1 itself.
    ScrollBox1->viewport()->installEventFilter(this);
    mainColumn->addWidget(ScrollBox1);
    auto *mainBox = new QWidget(ScrollBox1);
    mainBox->setObjectName(QStringLiteral("MainBox"));
    ScrollBox1->setWidget(mainBox);

    // target and form are shared by all the small builders below, which capture them by reference.
    // Whatever is created next goes to the page that on() or onColumns() chose last, so each group
    // of editors has to follow such a call.
    QWidget *target = mainBox;
    QFormLayout *form = nullptr;
    const auto on = [&](QWidget *Page) {
        target = Page;
        // A page that already has a form layout keeps it, so on() can be used again for the same
        // page and new rows are added below the old ones.
        form = qobject_cast<QFormLayout *>(Page->layout());
        if (!form)
            form = new QFormLayout(Page);
    };
    // A long page's rows in columns side by side, so that it fits the
    // window; what follows underColumns() goes below them across the page.
    QVBoxLayout *columnPage = nullptr;
    QHBoxLayout *columnRow = nullptr;
    // Creates the page's layout anew, so it is meant for one call per page. Rows go into the first
    // column until nextColumn() starts another, and each column gets the same share of the width.
    const auto onColumns = [&](QWidget *Page) {
        target = Page;
        columnPage = new QVBoxLayout(Page);
        columnRow = new QHBoxLayout;
        columnPage->addLayout(columnRow);
        form = new QFormLayout;
        columnRow->addLayout(form, 1);
    };
    const auto nextColumn = [&] {
        form = new QFormLayout;
        columnRow->addLayout(form, 1);
    };
    const auto underColumns = [&] {
        form = new QFormLayout;
        columnPage->addLayout(form);
    };
    // With a null caption the widget takes the whole width of the row. Check boxes, buttons and
    // grids use that, since they carry their own text or need none.
    const auto row = [&](const char *Caption, QWidget *w) {
        if (Caption)
            form->addRow(QString::fromUtf8(Caption), w);
        else
            form->addRow(w);
    };
    // Text editors and check boxes take the source as an argument because some of their fields
    // belong to People and some to the file. The other bound builders below use the file's source
    // alone.
    const auto text = [&](const char *Name, const char *Caption, TDataSource *Source, const char *Field,
                          int MaxLength) {
        auto *e = new TcxDBTextEdit(target);
        e->setObjectName(QString::fromLatin1(Name));
        bindEditor(e, Source, QString::fromUtf8(Field));
        // Zero means no limit set here. Otherwise the limit is given both to the editor and to its
        // properties.
        if (MaxLength > 0) {
            e->SetMaxLength(MaxLength);
            e->Properties()->setMaxLength(MaxLength);
        }
        row(Caption, e);
        return e;
    };
    const auto memo = [&](const char *Name, const char *Caption, const char *Field, int MaxLength) {
        auto *m = new TcxDBMemo(target);
        m->setObjectName(QString::fromLatin1(Name));
        bindEditor(m, DataSource, QString::fromUtf8(Field));
        if (MaxLength > 0)
            m->Properties()->setMaxLength(MaxLength);
        m->setMaximumHeight(60);
        row(Caption, m);
        return m;
    };
    const auto combo = [&](const char *Name, const char *Caption, const char *Field, const QStringList &Items,
                           int MaxLength) {
        auto *c = new TcxDBCombobox(target);
        c->setObjectName(QString::fromLatin1(Name));
        for (const QString &item : Items)
            c->Items().Add(item);
        bindEditor(c, DataSource, QString::fromUtf8(Field));
        if (MaxLength > 0)
            c->Properties()->setMaxLength(MaxLength);
        row(Caption, c);
        return c;
    };
    const auto date = [&](const char *Name, const char *Caption, const char *Field) {
        auto *d = new TcxRxDBDateEdit(target);
        d->setObjectName(QString::fromLatin1(Name));
        bindEditor(d, DataSource, QString::fromUtf8(Field));
        row(Caption, d);
        return d;
    };
    const auto check = [&](const char *Name, const char *Caption, TDataSource *Source, const char *Field) {
        auto *b = new TcxDBCheckBox(target);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(QString::fromUtf8(Caption));
        bindEditor(b, Source, QString::fromUtf8(Field));
        row(nullptr, b);
        return b;
    };
    // Binding has two halves: the field that stores the key, and the named query with its key
    // column and shown column. The query may still be closed at this time, as it is opened later
    // when its tab needs it.
    const auto lookup = [&](const char *Name, const char *Caption, const char *Field, const char *Query,
                            const char *Key, const char *List) {
        auto *l = new TcxDBLookupComboBox(target);
        l->setObjectName(QString::fromLatin1(Name));
        bindEditor(l, DataSource, QString::fromUtf8(Field));
        m_lookups.Bind(l, QString::fromLatin1(Query), QString::fromLatin1(Key), QString::fromLatin1(List));
        row(Caption, l);
        return l;
    };
    const auto plain = [&](const char *Name, const char *Caption, int MaxLength) {
        auto *e = new TcxTextEdit(target);
        e->setObjectName(QString::fromLatin1(Name));
        if (MaxLength > 0)
            e->setMaxLength(MaxLength);
        row(Caption, e);
        return e;
    };
    // Masked editors are not bound to a field. ReadUnboundEditors fills them and saveRows writes
    // them back, so a new one needs care in both places.
    const auto mask = [&](const char *Name, const char *Caption, int MaxLength) {
        auto *e = new TcxMaskEdit(target);
        e->setObjectName(QString::fromLatin1(Name));
        e->setMaxLength(MaxLength);
        row(Caption, e);
        return e;
    };
    // An unbound combo whose position or key is stored by saveRows. It starts with nothing chosen,
    // since adding the first item would otherwise select it.
    const auto list = [&](const char *Name, const char *Caption, const QStringList &Items) {
        auto *c = new TcxComboBox(target);
        c->setObjectName(QString::fromLatin1(Name));
        for (const QString &item : Items)
            c->addItem(item);
        c->setCurrentIndex(-1);
        row(Caption, c);
        return c;
    };
    const auto button = [&](const char *Name, const char *Caption) {
        auto *b = new TAdvGlowButton(target);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(QString::fromUtf8(Caption));
        // In a dialog an auto-default button can be pressed by Enter while the user types in an
        // editor; this prevents it.
        b->setAutoDefault(false);
        row(nullptr, b);
        return b;
    };
    const auto grid = [&](const char *Name) {
        auto *g = new TcxTreeList(target);
        g->setObjectName(QString::fromLatin1(Name));
        g->setOptionsData({});
        row(nullptr, g);
        return g;
    };
    const auto panel = [&](const char *Name) {
        auto *p = new QFrame(target);
        p->setObjectName(QString::fromLatin1(Name));
        row(nullptr, p);
        return p;
    };

    // Главная
    on(mainBox);
    LastNameEdit = text("LastNameEdit", "Фамилия", PeopleDataSource, "LastName", 255);
    FirstNameEdit = text("FirstNameEdit", "Имя", PeopleDataSource, "FirstName", 255);
    PatronymicEdit = text("PatronymicEdit", "Отчество", PeopleDataSource, "Patronymic", 255);
    // Records whether the person has a patronymic at all. Together with the patronymic text it
    // decides in LoadData which of the two may be edited.
    cbPatronymic = check("cbPatronymic", "Отчество", PeopleDataSource, "haspatronymic");
    FIOHistory = button("FIOHistory", "История ФИО");
    LoginEdit = text("LoginEdit", "Логин", PeopleDataSource, "Login", 255);
    BirthdayEdit = date("BirthdayEdit", "Дата рождения", "Birthday");
    BirthplaceEdit = text("BirthplaceEdit", "Место рождения", DataSource, "Birthplace", 200);
    SexEdit = combo("SexEdit", "Пол", "Sex", kadrySexes(), 0);
    cxWorkStatus = combo("cxWorkStatus", "Статус", "WorkStatus", kadryWorkStatuses(), 0);
    PersStateEdit = combo("PersStateEdit", "Состояние", "PersState",
                          {QStringLiteral("Постоянно"), QStringLiteral("Временно")}, 0);
    cxPersType = combo("cxPersType", "Тип персонала", "PersType",
                       {QStringLiteral("Военнослужащие"), QStringLiteral("Гражданский персонал")}, 0);
    KindWorkEdit = combo("KindWorkEdit", "Вид работы", "KindWork", {}, 255);
    edtCategory = combo("edtCategory", "Категория", "category_stat",
                        {QStringLiteral("Руководящий состав"), QStringLiteral("Преподавательский состав"),
                         QStringLiteral("Научные работники"),
                         QStringLiteral("Командиры подразделений слушателей и курсантов"),
                         QStringLiteral("Инженерно-технический состав ИТС"),
                         QStringLiteral("Административно-хозяйственный состав АХС"),
                         QStringLiteral("Производственный персонал"),
                         QStringLiteral("Учебно-вспомогательный персонал"), QStringLiteral("Медицинский персонал"),
                         QStringLiteral("Иной персонал")},
                        50);
    EmployerNameEdit = text("EmployerNameEdit", "Работодатель", DataSource, "EmployerName", 255);
    PhoneWorkEdit = text("PhoneWorkEdit", "Рабочий телефон", DataSource, "Phone Work", 20);
    NumberEdit = text("NumberEdit", "Личный номер", DataSource, "Number", 50);
    ShedulingNameEdit = text("ShedulingNameEdit", "Имя в расписании", DataSource, "ShedulingName", 40);
    CitizenOKINEdit = lookup("CitizenOKINEdit", "Гражданство", "CitizenOKIN", "CitizenOKINQuery", "idOkin", "Name");
    NationalityEdit = lookup("NationalityEdit", "Национальность", "nationality", "qryNation", "idOkin", "Name");
    FamilyStatusEdit = combo("FamilyStatusEdit", "Семейное положение", "familystatus", familyStatusItems(), 50);
    MIdNEdit = text("MIdNEdit", "ВИН", DataSource, "MIdN", 12);
    MilitaryRankLabel = new QLabel(QStringLiteral("Текущее воинское звание"), mainBox);
    MilitaryRankLabel->setObjectName(QStringLiteral("MilitaryRankLabel"));
    MilitaryRankLabel->setStyleSheet(QStringLiteral("color: maroon"));
    {
        // The rank's caption is a label of its own: loading recolours it.
        MilitaryRankEdit = new TcxDBLookupComboBox(mainBox);
        MilitaryRankEdit->setObjectName(QStringLiteral("MilitaryRankEdit"));
        bindEditor(MilitaryRankEdit, DataSource, QStringLiteral("MilitaryRank"));
        m_lookups.Bind(MilitaryRankEdit, QStringLiteral("MRQuery"), QStringLiteral("id_mil_rank"), QStringLiteral("name"));
        form->addRow(MilitaryRankLabel, MilitaryRankEdit);
    }
    edtEmail = text("edtEmail", "E-mail", DataSource, "EMail", 40);
    RegistrationDateEdit = date("RegistrationDateEdit", "Дата регистрации", "RegistrationDate");
    ResidingAddressEdit = memo("ResidingAddressEdit", "Адрес проживания", "residingaddress", 200);
    ResidingIndexEdit = text("ResidingIndexEdit", "Индекс", DataSource, "ResidingIndex", 6);
    RegistrationAddressEdit = memo("RegistrationAddressEdit", "Адрес регистрации", "registrationaddress", 0);
    INILA_cxDBMaskEdit = mask("INILA_cxDBMaskEdit", "СНИЛС", 14);
    INNMaskEdit = mask("INNMaskEdit", "ИНН", 12);
    CellularFatherEdit = mask("CellularFatherEdit", "Мобильный телефон", 18);
    ResidenceRegPhoneEdit = mask("ResidenceRegPhoneEdit", "Телефон по месту регистрации", 18);
    HomePhoneEdit = mask("HomePhoneEdit", "Домашний телефон", 18);
    // Optional digits: a partly typed number is kept, not refused on leaving.
    for (TcxMaskEdit *phone : {CellularFatherEdit, ResidenceRegPhoneEdit, HomePhoneEdit})
        phone->SetEditMask(QString::fromLatin1(kadryPhoneMask));
    // The position is stored as external_worker: 0 for an internal member of staff, 1 for an
    // external one.
    cxExternalWorker = list("cxExternalWorker", "Вид занятости",
                            {QStringLiteral("Внутренний сотрудник"), QStringLiteral("Внешний совместитель")});
    PhotoImage = new TcxDBImage(mainBox);
    PhotoImage->setObjectName(QStringLiteral("PhotoImage"));
    bindEditor(PhotoImage, DataSource, QStringLiteral("Photo"));
    PhotoImage->setMinimumSize(120, 160);
    row("Фото", PhotoImage);
    ePosition = plain("ePosition", "Должность", 0);
    eDivision = plain("eDivision", "Подразделение", 0);
    eRate = plain("eRate", "Ставка", 0);
    // These three only display the main position that LoadData reads from the staff list; saving
    // does not take anything from them.
    for (TcxTextEdit *e : {ePosition, eDivision, eRate})
        e->setReadOnly(true);
    ClearPosition = button("ClearPosition", "Очистить должность");
    GridOverlay = grid("GridOverlay");

    // Дополнительно
    on(tbAdditional);
    AllExpEdit = text("AllExpEdit", "Общий стаж при поступлении, лет", DataSource, "All exp", 3);
    PedExpEdit = text("PedExpEdit", "Педагогический стаж, лет", DataSource, "Ped exp", 3);
    SciencePedExpEdit = text("SciencePedExpEdit", "Научно-педагогический стаж, лет", DataSource, "sciencepedexp", 3);
    RazryadEdit = combo("RazryadEdit", "Разряд", "Razryad", {}, 255);
    PedCatEdit = combo("PedCatEdit", "Педагогическая категория", "PedCategory", {}, 255);
    NagruzkaEdit = text("NagruzkaEdit", "Нагрузка", DataSource, "Nagruzka", 255);
    CommentsEdit = memo("CommentsEdit", "Примечание", "Comments", 0);
    MilitaryOfficeNameEdit = text("MilitaryOfficeNameEdit", "Военкомат", DataSource, "MilitaryOfficeName", 255);
    PEKOffEdit = check("PEKOffEdit", "БПК изъята", DataSource, "PEKOff");
    PEKBlockEdit = check("PEKBlockEdit", "БПК заблокирована", DataSource, "PEKBlock");
    TroopsCommandNumEdit = text("TroopsCommandNumEdit", "Номер команды", DataSource, "TroopsCommandNum", 255);
    RFIDIDEdit = text("RFIDIDEdit", "Персональная электронная карта (RFID-метка)", DataSource, "RFIDID", 255);
    AssignmentEdit = text("AssignmentEdit", "Назначение", DataSource, "Assignment", 255);
    XpClientsEdit = lookup("XpClientsEdit", "Организация", "f_xp_clients", "qry_xp_clients", "idclient", "name");
    SVORankEdit = lookup("SVORankEdit", "Категория СВО", "SVORank", "qrySVOCat", "id", "code");
    LiterEdit = text("LiterEdit", "Код преподавателя", DataSource, "liter", 20);
    cxDBDateEdit1 = date("cxDBDateEdit1", "Дата последней аттестации", "DateLastCert");
    // Unbound, since the typed code is checked before it reaches the field: LoadData fills it from
    // vus, and saveRows either stores it or sets the column to null.
    edtVus = plain("edtVus", "ВУС", 7);
    btGetDataFromCard = button("btGetDataFromCard", "Получить данные с карты");
    // Stays disabled until FormShow has checked the card-binding right.
    btGetDataFromCard->setEnabled(false);

    // Образование
    onColumns(EduOsnPage);
    SpecialisationIdEdit = lookup("SpecialisationIdEdit", "Военная специальность", "specialisationid", "qryMilProf",
                                  "mpid", "name");
    SpecialisationEdit = combo("SpecialisationEdit", nullptr, "Specialisation", {}, 0);
    SpecialisationEdit->setVisible(false);
    GraduationCertificateNumberEdit =
        text("GraduationCertificateNumberEdit", "Номер диплома", DataSource, "GraduationCertificateNumber", 20);
    EducationalInstitutionNameEdit = text("EducationalInstitutionNameEdit", "Учебное заведение", DataSource,
                                          "EducationalInstitutionName", 255);
    EducationProfileEdit = lookup("EducationProfileEdit", "Профиль", "EducationProfile", "qryProfile", "pid", "name");
    VUZEdit = combo("VUZEdit", "ВУЗ", "VUZ", {}, 255);
    AcademicDegreeEdit =
        lookup("AcademicDegreeEdit", "Ученая степень", "AcademicDegree", "qryAcademicDegree", "agid", "name");
    GraduationDateEdit2 = date("GraduationDateEdit2", "Дата получения степени", "AcademicDegreeDate");
    AcademicTitleEdit =
        lookup("AcademicTitleEdit", "Ученое звание", "AcademicTitle", "qryAcademicTitle", "atid", "name");
    GraduationDateEdit1 = date("GraduationDateEdit1", "Дата получения звания", "AcademicTitleDate");
    nextColumn();
    EquivalentRankedEdit = check("EquivalentRankedEdit", "Приравнен к имеющим ученую степень/звание", DataSource,
                                 "equivalent_ranked");
    cbScienceSpecialization = lookup("cbScienceSpecialization", "Научная специальность", "ScienceSpecialization",
                                     "qryScienceSpecialization", "sid", "name");
    cbScienceSpecialization2 = lookup("cbScienceSpecialization2", "Шифр специальности", "ScienceSpecialization",
                                      "qryScienceSpecialization", "sid", "name");
    ForeignLanguage1Edit =
        lookup("ForeignLanguage1Edit", "Иностранный язык", "ForeignLanguage1", "qryLanguage", "idOkin", "Name");
    ForeignLevel1Edit = lookup("ForeignLevel1Edit", "Уровень", "ForeignLevel1", "qryLangLevel", "idOkin", "Name");
    ForeignLanguage2Edit =
        lookup("ForeignLanguage2Edit", "Иностранный язык", "ForeignLanguage2", "qryLanguage1", "idOkin", "Name");
    ForeignLevel2Edit = lookup("ForeignLevel2Edit", "Уровень", "ForeignLevel2", "qryLangLevel", "idOkin", "Name");
    ForeignLanguage3Edit =
        lookup("ForeignLanguage3Edit", "Иностранный язык", "ForeignLanguage3", "qryLanguage2", "idOkin", "Name");
    ForeignLevel3Edit = lookup("ForeignLevel3Edit", "Уровень", "ForeignLevel3", "qryLangLevel", "idOkin", "Name");
    nextColumn();
    OfficerLevelEdit = lookup("OfficerLevelEdit", "Уровень подготовки офицера", "OfficerTrainingLevelID",
                              "qryOfficerLevel", "id", "name");
    EduFormEdit = lookup("EduFormEdit", "Форма обучения", "edu_form", "qryEdForm", "idOkin", "Name");
    GraduationDateEdit3 = date("GraduationDateEdit3", "Дата начала обучения", "entrancedate");
    GraduationDateEdit = date("GraduationDateEdit", "Дата окончания обучения", "GraduationDate");
    cbEducationLevel = combo("cbEducationLevel", "Уровень образования", "EducationLevel", {}, 70);
    // Shows the chosen specialty and opens the picker with its button. It is read-only because the
    // text and its key must change together, which edtEducationPropertiesButtonClick takes care
    // of.
    edtEducation = new TqdmButtonEdit(EduOsnPage);
    edtEducation->setObjectName(QStringLiteral("edtEducation"));
    edtEducation->setReadOnly(true);
    row("Специальность по образованию", edtEducation);
    cbSciencField = list("cbSciencField", "Отрасль науки", {});
    cxEduMilitary = new QCheckBox(QStringLiteral("Военное образование"), EduOsnPage);
    cxEduMilitary->setObjectName(QStringLiteral("cxEduMilitary"));
    row(nullptr, cxEduMilitary);
    cxEduCountry = list("cxEduCountry", "Страна обучения", {});
    cxEduDocKind = list("cxEduDocKind", "Вид документа об образовании", {});
    underColumns();
    Panel10 = panel("Panel10");
    // Holds the education frame's grid.
    Panel10->setMinimumHeight(240);

    // Прочие сведения
    on(OtherPage);
    BloodGroupEdit = text("BloodGroupEdit", "Группа крови", DataSource, "BloodGroup", 2);
    RhEdit = text("RhEdit", "Резус-фактор", DataSource, "Rh", 1);
    PhysicalFitnessDescEdit =
        text("PhysicalFitnessDescEdit", "Физическая подготовка", DataSource, "PhysicalFitnessDesc", 255);
    MilitaryServiceTrainingEdit = text("MilitaryServiceTrainingEdit", "Подготовка к военной службе", DataSource,
                                       "MilitaryServiceTraining", 255);

    // Дополнительное профессиональное образование
    on(EduPage);
    // The position itself is stored as track_qualify_update and happens to equal the number of
    // years: 0 means no tracking and 3 means "3 года". An item inserted in the middle would change
    // the meaning of stored values.
    cbTrackQualifyUpdate = list("cbTrackQualifyUpdate", "Контроль повышения квалификации",
                                {QStringLiteral("Не отслеживать"), QStringLiteral("1 год"), QStringLiteral("2 года"),
                                 QStringLiteral("3 года"), QStringLiteral("4 года"), QStringLiteral("5 лет")});
    Panel1 = panel("Panel1");
    // Holds the qualification frame's grid.
    Panel1->setMinimumHeight(240);

    // Документы
    onColumns(DocPage);
    // One list serves the current and the earlier document, so a type moved by
    // CopyDataToOldBtnClick is found among the items of the other combo.
    const QStringList documentTypes = {QStringLiteral("Паспорт гражданина Российской Федерации"),
                                       QStringLiteral("Свидетельство о рождении"),
                                       QStringLiteral("Временное удостоверение личности гражданина Российской Федерации")};
    DocumentTypeEdit = combo("DocumentTypeEdit", "Документ", "DocumentType", documentTypes, 50);
    DocumentSeriaEdit = text("DocumentSeriaEdit", "Серия", DataSource, "DocumentSeria", 4);
    DocumentNumberEdit = text("DocumentNumberEdit", "Номер", DataSource, "DocumentNumber", 8);
    DocumentWhenGiveEdit = date("DocumentWhenGiveEdit", "Дата выдачи", "DocumentWhenGive");
    DocumentWhoGiveEdit = text("DocumentWhoGiveEdit", "Кем выдан", DataSource, "DocumentWhoGive", 150);
    PassportIssuerEntityCodeEdit =
        text("PassportIssuerEntityCodeEdit", "Код подразделения", DataSource, "PassportIssuerEntityCode", 9);
    PassportIssueDateEdit = date("PassportIssueDateEdit", "Дата оформления", "passportissuedate");
    CopyDataToOldBtn = button("CopyDataToOldBtn", "Перенести в \"Сведения о ранее выданном паспорте\"");
    OldDocumentTypeEdit = combo("OldDocumentTypeEdit", "Ранее выданный документ", "olddocumenttype", documentTypes, 50);
    OldDocumentSeriaEdit = text("OldDocumentSeriaEdit", "Серия", DataSource, "olddocumentseria", 4);
    OldDocumentNumberEdit = text("OldDocumentNumberEdit", "Номер", DataSource, "olddocumentnumber", 8);
    DocumentWhenGiveEdit1 = date("DocumentWhenGiveEdit1", "Дата выдачи", "olddocumentwhengive");
    OldDocumentCodeOfUnitEdit =
        text("OldDocumentCodeOfUnitEdit", "Код подразделения", DataSource, "olddocumentcodeofunit", 9);
    OldDocumentWhoGiveEdit = text("OldDocumentWhoGiveEdit", "Кем выдан", DataSource, "olddocumentwhogive", 150);
    nextColumn();
    PassportSeriaEdit = text("PassportSeriaEdit", "Загранпаспорт: серия", DataSource, "PassportSeria", 4);
    PassportNumberEdit = text("PassportNumberEdit", "Номер", DataSource, "PassportNumber", 20);
    PassportDateEdit = date("PassportDateEdit", "Действителен до", "PassportDate");
    // Stored as position plus one, so the order of the items is fixed by existing data: the first
    // item is saved as 1, and 0 stands for no choice.
    MilDocTypeEdit = list("MilDocTypeEdit", "Документ воинского учета",
                          {QStringLiteral("Военный билет офицера запаса"),
                           QStringLiteral("Удостоверение гражданина, подлежащего призыву на военную службу"),
                           QStringLiteral("Временное удостоверение, выданное взамен военного билета"),
                           QStringLiteral("Временное удостоверение, выданное взамен военного билета офицера запаса")});
    MilDocSeriesEdit = text("MilDocSeriesEdit", "Серия", DataSource, "MilDocSeries", 4);
    MilDocNumberEdit = text("MilDocNumberEdit", "Номер", DataSource, "MilDocNumber", 9);
    MilDocIssueDateEdit = date("MilDocIssueDateEdit", "Дата выдачи", "MilDocIssueDate");
    MilDocExpireDateEdit = date("MilDocExpireDateEdit", "Действителен до", "MilDocExpireDate");
    MilDocIssuerEntityNameEdit =
        text("MilDocIssuerEntityNameEdit", "Кем выдан", DataSource, "MilDocIssuerEntityName", 255);
    MilPersIdentityTypeEdit =
        list("MilPersIdentityTypeEdit", "Удостоверение личности",
             {QStringLiteral("Военный билет (солдата, матроса, сержанта, старшины, прапорщика, мичмана)"),
              QStringLiteral("Временное удостоверение, выданное взамен военного билета"),
              QStringLiteral("Удостоверение личности военнослужащего Российской Федерации"),
              QStringLiteral("Военный билет офицера запаса")});
    // Preselects the third item for a new file, which saveRows stores as 3. LoadData replaces it
    // with the stored value for an existing one.
    MilPersIdentityTypeEdit->setCurrentIndex(2);
    MilPersIdentitySeriesEdit = text("MilPersIdentitySeriesEdit", "Серия", DataSource, "MilPersIdentitySeries", 4);
    MilPersIdentityNumberEdit = text("MilPersIdentityNumberEdit", "Номер", DataSource, "MilPersIdentityNumber", 8);
    MilPersIdentityIssueDateEdit = date("MilPersIdentityIssueDateEdit", "Дата выдачи", "MilPersIdentityIssueDate");
    MilPersIdentityExpireDateEdit =
        date("MilPersIdentityExpireDateEdit", "Действительно до", "MilPersIdentityExpireDate");
    MilPersIdentityIssuerEntityNameEdit =
        text("MilPersIdentityIssuerEntityNameEdit", "Кем выдано", DataSource, "MilPersIdentityIssuerEntityName", 255);
    MilitaryPersonalNumberEdit =
        text("MilitaryPersonalNumberEdit", "Личный номер военнослужащего", DataSource, "MilitaryPersonalNumber", 16);
    nextColumn();
    DrivingLicenseTypeEdit = text("DrivingLicenseTypeEdit", "Водительское удостоверение", DataSource,
                                  "DrivingLicenseType", 9);
    DrivingLicenseSeriesEdit = text("DrivingLicenseSeriesEdit", "Серия", DataSource, "DrivingLicenseSeries", 4);
    DrivingLicenseNumberEdit = text("DrivingLicenseNumberEdit", "Номер", DataSource, "DrivingLicenseNumber", 8);
    DrivingLicenseIssueDateEdit = date("DrivingLicenseIssueDateEdit", "Дата выдачи", "DrivingLicenseIssueDate");
    DrivingLicenseExpireDateEdit = date("DrivingLicenseExpireDateEdit", "Действительно до", "DrivingLicenseExpireDate");
    VehicleCategoryEdit = text("VehicleCategoryEdit", "Категории", DataSource, "VehicleCategory", 18);
    // Kept only in the document register, not in the personal file, hence a plain editor without a
    // field.
    DrivingLicenceIssuerEdit = plain("DrivingLicenceIssuerEdit", "Кем выдано", 150);
    ContractNumberEdit = text("ContractNumberEdit", "Номер трудового договора", DataSource, "ContractNumber", 9);
    DateIncludingPansionEdit = date("DateIncludingPansionEdit", "Дата трудового договора", "DateIncludingPansion");
    ContractTextEdit = text("ContractTextEdit", "Содержание", DataSource, "ContractText", 255);
    ContractEndPrikazEdit = text("ContractEndPrikazEdit", "Приказ (распоряжение)", DataSource, "ContractEndPrikaz", 50);
    ContractEndDateEdit = date("ContractEndDateEdit", "Дата приказа", "ContractEndDate");
    ContractEndOsnovanieEdit = text("ContractEndOsnovanieEdit", "Основание", DataSource, "ContractEndOsnovanie", 255);
    ContractTypeEdit = combo("ContractTypeEdit", "Контракт о прохождении службы", "ContractType",
                             {QStringLiteral("Нет"), QStringLiteral("Первичный (первоначальный)"),
                              QStringLiteral("Повторный")},
                             50);
    contractSolderDate = date("contractSolderDate", "Дата заключения контракта", "contractsolderdate");
    ContractSolderTermEdit =
        combo("ContractSolderTermEdit", "Срок контракта", "contractsolderterm",
              {QStringLiteral("один год"), QStringLiteral("два года"), QStringLiteral("три года"),
               QStringLiteral("четыре года"), QStringLiteral("пять лет"), QStringLiteral("шесть лет"),
               QStringLiteral("семь лет"), QStringLiteral("восемь лет"), QStringLiteral("девять лет"),
               QStringLiteral("десять лет"), QStringLiteral("на неопределенный срок")},
              30);
    ContractSolderNumberEdit = text("ContractSolderNumberEdit", "Номер контракта", DataSource, "contractsoldernumber", 25);
    ContractWhoseOrderEdit = text("ContractWhoseOrderEdit", "Чей приказ", DataSource, "ContractWhoseOrder", 60);

    // The list tabs; their lists are filled by their own parts of the form.
    on(BiographyPage);
    BiographyMemo = new TcxDBMemo(BiographyPage);
    BiographyMemo->setObjectName(QStringLiteral("BiographyMemo"));
    row(nullptr, BiographyMemo);
    on(CoursesPage);
    CoursesGrid = grid("CoursesGrid");
    CoursesGrid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::MultiSelect});
    AddCourseButton = button("AddCourseButton", "Добавить");
    DeleteCourseButton = button("DeleteCourseButton", "Удалить");
    on(EventsPage);
    SchoolYearEdit = list("SchoolYearEdit", "Учебный год", {});
    EventsGrid = grid("EventsGrid");
    on(FamilyPage);
    FamilyGrid = grid("FamilyGrid");
    FamilyAddButton = button("FamilyAddButton", "Добавить");
    FamilyEditButton = button("FamilyEditButton", "Изменить");
    FamilyDeleteButton = button("FamilyDeleteButton", "Удалить");
    on(SciencePage);
    ScienceGrid = grid("ScienceGrid");
    on(EquipmentPage);
    EquipmentGrid = grid("EquipmentGrid");
    on(ScanDocPage);
    FilesFrame = new TxpFilesFrame(ScanDocPage);
    FilesFrame->setObjectName(QStringLiteral("FilesFrame"));
    row(nullptr, FilesFrame);
    on(CertificationPage);
    CertificationGrid = grid("CertificationGrid");
    CertificationPrintButton = button("CertificationPrintButton", "Печать");
    on(cxEduSheet);
    category = lookup("category", "Категория обучения", "category", "qryCategory", "cid", "name");
    EduLerningGrid = grid("EduLerningGrid");
    EduLerningGrid2 = grid("EduLerningGrid2");
    EduLerningAddButton = button("EduLerningAddButton", "Добавить");
    EduLerningEditButton = button("EduLerningEditButton", "Изменить");
    EduLerningDeleteButton = button("EduLerningDeleteButton", "Удалить");
    EduJournalButton = button("EduJournalButton", "Журнал");
    on(PortfolioPage);
    GridPortfolio = grid("GridPortfolio");
    // Enabled by the portfolio rights when the form is shown.
    GridPortfolio->setEnabled(false);
    btnPortfolioAdd = button("btnPortfolioAdd", "Добавить");
    btnPortfolioEdit = button("btnPortfolioEdit", "Изменить");
    btnPortfolioEdit->setEnabled(false);
    btnPortfolioDelete = button("btnPortfolioDelete", "Удалить");
    btnPortfolioPrint = button("btnPortfolioPrint", "Печать");
    btnPortfolioPrint->setEnabled(false);
    on(SportPage);
    SportBallEdit = text("SportBallEdit", "Сумма баллов или оценка\n(уровень квалификации) при поступлении\nв вуз (при заключении контракта)",
                         DataSource, "sport_ball", 20);
    SportEdit = combo("SportEdit", "Вид спорта", "sport", {}, 50);
    SportRankEdit = combo("SportRankEdit", "Спортивный разряд", "sport_rank",
                          {QStringLiteral("нет"), QStringLiteral("Заслуженный мастер спорта России"),
                           QStringLiteral("Мастер спорта России международного класса (Гроссмейстер России)"),
                           QStringLiteral("Мастер спорта России"), QStringLiteral("Кандидат в мастера спорта России"),
                           QStringLiteral("1-й спортивный разряд"), QStringLiteral("2-й спортивный разряд"),
                           QStringLiteral("3-й спортивный разряд"), QStringLiteral("4-й спортивный разряд по шахматам"),
                           QStringLiteral("1-й юношеский разряд"), QStringLiteral("2-й юношеский разряд"),
                           QStringLiteral("3-й юношеский разряд")},
                          50);
    SportRankYearEdit = text("SportRankYearEdit", "Год выполнения", DataSource, "sport_rank_year", 4);
    SportResultGrid = grid("SportResultGrid");
    // Gives a name to the third value of the column definitions below. The hidden columns carry
    // keys of the rows.
    constexpr bool hidden = true;
    // Columns are defined by a name and a caption. The name is what tells them apart in code,
    // since captions may repeat, as "результат" does in the sport list, or be empty.
    AddListColumns(GridOverlay, {{"OverlayDepartmentCol", "Подразделение"},
                                  {"OverLayPositionCol", "Должность"},
                                  {"OverLayRateCol", "Ставка"}});
    AddListColumns(CoursesGrid, {{"CoursesIndexColumn", "Индекс"},
                                  {"CoursesNameColumn", "Название"},
                                  {"CoursesCathedraColumn", "Кафедра"}});
    AddListColumns(FamilyGrid, {{"FIOColumn", "Фамилия И.О."},
                                 {"RelationShipColumn", "Тип родства"},
                                 {"FamilyIDColumn", "", hidden},
                                 {"FamilyBirthdayColumn", "Дата рождения"}});
    AddListColumns(EventsGrid, {{"DateEventsColumn", "Дата"},
                                 {"TitleEventsColumn", "Название"},
                                 {"GroupsEventsColumn", "Участвуют"}});
    AddListColumns(ScienceGrid, {{"ScienceGridTitleColumn", "Наименование работы"},
                                  {"ScienceGridPartColumn", "Доля участия"},
                                  {"ScienceGridTypeColumn", "Вид"},
                                  {"ScienceGridStartColumn", "с"},
                                  {"ScienceGridEndColumn", "по"}});
    AddListColumns(EquipmentGrid, {{"EquipmentIDCol", "", hidden},
                                    {"EquipmentInvCol", "Инвентарный номер"},
                                    {"EquipmentNameCol", "Список имущества"},
                                    {"EquipmentYearsCol", "Срок использования, лет"},
                                    {"EquipmentNormCol", "Нормы выдачи"},
                                    {"EquipmentCondCol", "Условия выдачи и возврата"},
                                    {"EquipmentDateCol", "Дата последней выдачи"},
                                    {"EquipmentStatusCol", "Статус состояния"}});
    // The certification list has captions only: nothing looks its columns up.
    AddListColumns(CertificationGrid, {{"", "Дисциплина"}, {"", "Группа"}, {"", "Дата"}});
    AddListColumns(EduLerningGrid, {{"EduLerningIDColumn", "", hidden},
                                     {"EduYearColumn", "Дата"},
                                     {"TransYearColumn", "Учебный год"},
                                     {"EduResultColumn", "Результат обучения"},
                                     {"EduPrikazColumn", "№ приказа"},
                                     {"EduGroupColumn", "Группа откуда"},
                                     {"EduGroupToColumn", "Группа куда"},
                                     {"EduGroupToIDColumn", "", hidden},
                                     {"EduGroupIDColumn", "", hidden}});
    AddListColumns(EduLerningGrid2, {{"EduGroupToIDColumn2", "", hidden},
                                      {"EduLerningIDColumn2", "", hidden},
                                      {"EduYearColumn2", "Дата"},
                                      {"EduCourseColumn2", "Предмет"},
                                      {"EduCIDColumn2", "", hidden},
                                      {"EduGroupColumn2", "Откуда"},
                                      {"EduClassColumn2", "Группа откуда"},
                                      {"EduGroupToColumn2", "Куда"},
                                      {"EduClassToColumn2", "Группа куда"}});
    AddListColumns(GridPortfolio, {{"PortfolioIdColumn", "", hidden},
                                    {"PortfolioYearColumn", "Год"},
                                    {"GridPortfolioStatusColumn", "", hidden}});
    AddListColumns(SportResultGrid, {{"SportTestIDColumn", "", hidden},
                                      {"SportTestDateColumn", "Дата проведения"},
                                      {"SportTestNameColumn", "№"},
                                      {"SportTestEx1ResColumn", "результат"},
                                      {"SportTestEx1BallColumn", "балл"},
                                      {"SportTestEx1NumColumn", "№ упр."},
                                      {"SportTestEx2ResColumn", "результат"},
                                      {"SportTestEx2BallColumn", "балл"},
                                      {"SportTestEx2NumColumn", "№ упр."},
                                      {"SportTestEx3ResColumn", "результат"},
                                      {"SportTestEx3BallColumn", "балл"},
                                      {"SportTestEx3NumColumn", "№ упр."},
                                      {"SportTestGradeColumn", "Оценка физической подготовленности"},
                                      {"SportTestTheoryColumn", "Оценка теоретической подготовленности"},
                                      {"SportTestLevelColumn", "Квалификационный уровень физической подготовленности"},
                                      {"SportTestMethodColumn", "Оценка методической подготовленности"},
                                      {"SportTestTotalColumn", "Сумма баллов"},
                                      {"SportTestSummaryColumn", "Общая оценка по физической подготовке"},
                                      {"SportTestTesterColumn", "Проверяющий", hidden},
                                      {"SportTestGroupColumn", ""}});
    // Run only after every list in the loop has received its columns.
    for (TcxTreeList *g : {GridOverlay, CoursesGrid, EventsGrid, FamilyGrid, ScienceGrid, EquipmentGrid,
                           CertificationGrid, EduLerningGrid, EduLerningGrid2, GridPortfolio, SportResultGrid})
        g->loaded();

    // The bottom panel: who made and changed the file, the password button.
    auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout());
    WhoCreateLabel = new QLabel(BottomPanel);
    WhoCreateLabel->setObjectName(QStringLiteral("WhoCreateLabel"));
    WhoChangeLabel = new QLabel(BottomPanel);
    WhoChangeLabel->setObjectName(QStringLiteral("WhoChangeLabel"));
    ChangePasswordButton = new TAdvGlowButton(BottomPanel);
    ChangePasswordButton->setObjectName(QStringLiteral("ChangePasswordButton"));
    ChangePasswordButton->setText(QStringLiteral("Пароль"));
    ChangePasswordButton->setAutoDefault(false);
    // The bottom panel's layout comes from the base form. If it is not a box layout, the three
    // widgets exist but are not placed in it.
    if (bottom) {
        // Each insertion at 0 pushes the earlier ones to the right, so the final order from the
        // left is creator, last editor, password button.
        bottom->insertWidget(0, ChangePasswordButton);
        bottom->insertWidget(0, WhoChangeLabel);
        bottom->insertWidget(0, WhoCreateLabel);
    }

    // Handlers by their names.
    const auto bind = [this](QPushButton *b, const char *Label, void (TxpKadry2EditForm::*Handler)()) {
        // Every handler runs inside Guard under its own name. Label and Handler are captured by
        // value because the connection outlives this function, while the lambda's arguments do
        // not.
        connect(b, &QPushButton::clicked, this,
                [this, Label, Handler] { Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); }); });
    };
    bind(ClearPosition, "ClearPositionClick", &TxpKadry2EditForm::ClearPositionClick);
    bind(FIOHistory, "FIOHistoryClick", &TxpKadry2EditForm::FIOHistoryClick);
    // clicked and, below, textEdited are sent for the user's own actions only. Loading a record or
    // setting the value from code does not start these handlers.
    connect(cbPatronymic, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("cbPatronymicClick"), [this] { cbPatronymicClick(); }); });
    connect(PatronymicEdit, &QLineEdit::textEdited, this,
            [this] { Guard(QStringLiteral("PatronymicEditChange"), [this] { PatronymicEditChange(); }); });
    bind(ChangePasswordButton, "ChangePasswordButtonClick", &TxpKadry2EditForm::ChangePasswordButtonClick);
    bind(CopyDataToOldBtn, "CopyDataToOldBtnClick", &TxpKadry2EditForm::CopyDataToOldBtnClick);
    // The document and key handlers are attached in a method of their own, beside the code that
    // handles them, and so are the list, sport, study and portfolio ones below.
    BindDocumentHandlers();
    bind(btGetDataFromCard, "btGetDataFromCardClick", &TxpKadry2EditForm::btGetDataFromCardClick);
    bind(FamilyAddButton, "FamilyAddButtonClick", &TxpKadry2EditForm::FamilyAddButtonClick);
    bind(FamilyEditButton, "FamilyEditButtonClick", &TxpKadry2EditForm::FamilyEditButtonClick);
    bind(FamilyDeleteButton, "FamilyDeleteButtonClick", &TxpKadry2EditForm::FamilyDeleteButtonClick);
    bind(AddCourseButton, "AddCourseButtonClick", &TxpKadry2EditForm::AddCourseButtonClick);
    bind(DeleteCourseButton, "DeleteCourseButtonClick", &TxpKadry2EditForm::DeleteCourseButtonClick);
    BindListHandlers();
    BindSportHandlers();
    BindStudyHandlers();
    BindPortfolioHandlers();
    bind(EduLerningAddButton, "EduLerningAddButtonClick", &TxpKadry2EditForm::EduLerningAddButtonClick);
    bind(EduLerningEditButton, "EduLerningEditButtonClick", &TxpKadry2EditForm::EduLerningEditButtonClick);
    bind(EduLerningDeleteButton, "EduLerningDeleteButtonClick", &TxpKadry2EditForm::EduLerningDeleteButtonClick);
    bind(EduJournalButton, "EduJournalButtonClick", &TxpKadry2EditForm::EduJournalButtonClick);
    bind(CertificationPrintButton, "CertificationPrintButtonClick", &TxpKadry2EditForm::CertificationPrintButtonClick);
    edtEducation->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("edtEducationPropertiesButtonClick"), [this] { edtEducationPropertiesButtonClick(); });
    });
    // activated is sent only when the user picks an item, so cxWorkStatusChange can set the combo
    // back to 0 without calling itself.
    connect(cxWorkStatus, qOverload<int>(&QComboBox::activated), this,
            [this](int) { Guard(QStringLiteral("cxWorkStatusChange"), [this] { cxWorkStatusChange(); }); });
    // While m_changingTab is set, a change of tab does not load anything.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_changingTab)
            Guard(QStringLiteral("PageControlChange"), [this] { PageControlChange(); });
    });
    // The check before leaving a tab sees every way of changing it.
    PageControl->tabBar()->installEventFilter(this);
    PageControl->installEventFilter(this);
    // Items of the personnel-type list are 20 pixels high.
    cxPersType->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: 20px; }"));
}

// Does two jobs: it stops a change of tab while required data is missing, and it scrolls the main
// tab by fixed steps. Whatever is not consumed goes on to the base form.
bool TxpKadry2EditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // RequestedTab gives a tab index when the event would switch tabs, and a negative number
    // otherwise. The pointers are tested because events can arrive while the form is still being
    // built.
    if (PageControl && RequestedTab(PageControl, Watched, Event) >= 0) {
        bool allow = true;
        Guard(QStringLiteral("PageControlChanging"), [this, &allow] { PageControlChanging(allow); });
        // Swallowing the event keeps the old tab current: the tab bar does not get to see the
        // click or key.
        if (!allow)
            return true;
    }
    // A handled wheel event is consumed, so the scroll area does not add its own scrolling to the
    // 20-pixel step.
    if (ScrollBox1 && Watched == ScrollBox1->viewport() && Event->type() == QEvent::Wheel) {
        auto *we = static_cast<QWheelEvent *>(Event);
        bool handled = false;
        if (we->angleDelta().y() < 0)
            ScrollBox1MouseWheelDown(handled);
        else
            ScrollBox1MouseWheelUp(handled);
        if (handled)
            return true;
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

// --- creation ------------------------------------------------------------------

void TxpKadry2EditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    SourcePersonId = 0;
    // Has to exist before a tab with a frame is opened; PageControlChange skips the frames while
    // it is null.
    Frames = std::make_unique<TPersFrameCollection>(this, PageControl);
    // Each registration tells how to recognise the tab's frame and how to create it. Nothing is
    // created here: PageControlChange passes both functions to GetFrame when the tab is opened.
    TTabFrame awards;
    awards.IsOfClass = [](TPersonalTableFrame *f) { return qobject_cast<TPersonalAwardsFrame *>(f) != nullptr; };
    awards.Create = [](QWidget *o) -> TPersonalTableFrame * { return new TPersonalAwardsFrame(o); };
    SetTabFrame(AwardsPage, awards);
    TTabFrame education;
    education.IsOfClass = [](TPersonalTableFrame *f) { return qobject_cast<TEducationFrame *>(f) != nullptr; };
    education.Create = [](QWidget *o) -> TPersonalTableFrame * { return new TEducationFrame(o); };
    // The frame is placed in this panel, below the tab's other editors. Without a Parent it is
    // placed on the tab itself.
    education.Parent = Panel10;
    SetTabFrame(EduOsnPage, education);
    TTabFrame vacations;
    vacations.IsOfClass = [](TPersonalTableFrame *f) { return qobject_cast<TOtpuskFrame *>(f) != nullptr; };
    vacations.Create = [](QWidget *o) -> TPersonalTableFrame * { return new TOtpuskFrame(o); };
    SetTabFrame(OtpuskPage, vacations);
    TTabFrame privileges;
    privileges.IsOfClass = [](TPersonalTableFrame *f) { return qobject_cast<TPrivilegeFrame *>(f) != nullptr; };
    privileges.Create = [](QWidget *o) -> TPersonalTableFrame * { return new TPrivilegeFrame(o); };
    SetTabFrame(PrivelegePage, privileges);
    TTabFrame qualification;
    qualification.IsOfClass = [](TPersonalTableFrame *f) { return qobject_cast<TQualifyFrame *>(f) != nullptr; };
    qualification.Create = [](QWidget *o) -> TPersonalTableFrame * { return new TQualifyFrame(o); };
    qualification.Parent = Panel1;
    SetTabFrame(EduPage, qualification);
    TTabFrame service;
    service.IsOfClass = [](TPersonalTableFrame *f) { return qobject_cast<TStagFrame *>(f) != nullptr; };
    service.Create = [](QWidget *o) -> TPersonalTableFrame * { return new TStagFrame(o); };
    // The cast relies on this entry being registered for StagPage together with the TStagFrame
    // creator above. The years are set first and Recalculate comes after them, as the totals are
    // worked out from these values.
    service.TakeYearsAtEntry = [](TPersonalTableFrame *f, const TYearsAtEntry &Years) {
        TExperienceFrame *totals = static_cast<TStagFrame *>(f)->ExperienceFrame1;
        totals->AllExpYears = Years.AllExp;
        totals->PedExpYears = Years.PedExp;
        totals->SciencePedExpYears = Years.SciencePedExp;
        totals->Recalculate();
    };
    SetTabFrame(StagPage, service);
    // Forgets which lookups were opened, so that LoadQueryConnection opens them on the present
    // connection.
    DynamicLoadList.clear();
    PersonId = QVariant(qint32(0));
    WorkStatusAtLoad.clear();
    PageControl->setCurrentWidget(MainPage);
    TxpDataModule *dm = xpDataModule();
    // Without a data module the form is built but left without data: the lists, the file frame's
    // connection and the tab rights below are skipped.
    if (!dm)
        return;
    // Opens the lists of the current tab, which is why the main tab is made current a few lines
    // earlier.
    OpenLookUps();
    // None of these four is in a tab's list in OpenLookUps, so they are opened here. The last one
    // must be open before the science-field picker is filled from it below.
    for (const char *name : {"MarriOKINQuery", "qryMilProf", "qryFReason", "qScienceField"})
        LoadQueryConnection(QString::fromLatin1(name));
    FilesFrame->SetConnection(dm->qdmConnection());
    // The science-field picker lists the dictionary with its keys.
    cbSciencField->clear();
    if (TqdmQuery *q = LookupQuery(QStringLiteral("qScienceField")))
        for (q->First(); !q->Eof(); q->Next())
            cbSciencField->addItem(kadryFieldText(q, "field"), kadryField(q, "id")->AsVariant());
    cbSciencField->setCurrentIndex(-1);
    dm->FillComboFromSQL(cbEducationLevel, QStringLiteral("select o.idOkin, o.name from okin o left outer join "
                                                          "okin_razdel r on o.idRazdel = r.idRazdel where r.Code = "
                                                          "'30' order by o.code;"),
                         false, false);
    // The bound list keeps the texts; the filled combo brings them.
    {
        // The texts are copied out before Items() is cleared, and then put back through Items().
        QStringList items;
        for (int i = 0; i < cbEducationLevel->count(); ++i)
            items << cbEducationLevel->itemText(i);
        cbEducationLevel->Items().Clear();
        for (const QString &item : items)
            cbEducationLevel->Items().Add(item);
    }
    // Lets FormShow hide or disable tabs by right. SetSelfViewMode turns it off again, as
    // self-view has rules of its own.
    ApplyTabRights = true;
    dm->FillComboFromSQL(cxEduCountry, QStringLiteral("SELECT idcountry, name FROM xp_countries ORDER BY name"), false,
                         false);
    dm->FillComboFromSQL(cxEduDocKind, QStringLiteral("SELECT dkid, title FROM docs_kinds_2 ORDER BY title"), false,
                         false);
    // Filling may leave an item selected. Nothing must be chosen here, because a chosen item would
    // be stored by saveRows as if the user had picked it.
    cxEduCountry->setCurrentIndex(-1);
    cxEduDocKind->setCurrentIndex(-1);
}

// Also called from the destructor. A second run finds an empty list and no frames and does
// nothing.
void TxpKadry2EditForm::FormDestroy()
{
    DynamicLoadList.clear();
    Frames.reset();
}

// Keeps opening the form quick: only the lists the current tab shows are read. It is called again
// on each change of tab, and tabs not mentioned here open none.
void TxpKadry2EditForm::OpenLookUps()
{
    QWidget *page = PageControl->currentWidget();
    QStringList names;
    if (page == MainPage)
        names = {QStringLiteral("CitizenOKINQuery"), QStringLiteral("qryNation"), QStringLiteral("MRQuery")};
    else if (page == tbAdditional)
        names = {QStringLiteral("qry_xp_clients"), QStringLiteral("qrySVOCat")};
    else if (page == EduOsnPage)
        names = {QStringLiteral("qryProfile"),       QStringLiteral("qryOfficerLevel"),
                 QStringLiteral("qryEdForm"),        QStringLiteral("qryLanguage"),
                 QStringLiteral("qryLanguage1"),     QStringLiteral("qryLanguage2"),
                 QStringLiteral("qryLangLevel"),     QStringLiteral("qryAcademicTitle"),
                 QStringLiteral("qryAcademicDegree"), QStringLiteral("qryScienceSpecialization")};
    else if (page == cxEduSheet)
        names = {QStringLiteral("qryCategory")};
    for (const QString &n : names)
        LoadQueryConnection(n);
}

// Opens a named list once. Unknown names are ignored.
void TxpKadry2EditForm::LoadQueryConnection(const QString &QueryName)
{
    if (DynamicLoadList.contains(QueryName))
        return;
    TqdmQuery *q = LookupQuery(QueryName);
    if (!q)
        return;
    // Closed first, so that the connection is changed on a closed query.
    q->Close();
    q->SetConnection(dataModule().qdmConnection());
    q->Open();
    // Noted only after Open succeeded. If opening throws, the name is not listed and the next
    // visit to the tab tries again.
    DynamicLoadList.append(QueryName);
}

// --- showing, new record, loading -----------------------------------------------

void TxpKadry2EditForm::OnDoShow()
{
    // The base goes first; the states set below then replace whatever it gave these controls.
    TxpEditForm::OnDoShow();
    const bool readOnly = Table->ReadOnly;
    // A password can be changed only for a stored person. FormShow narrows this further by the
    // user's rights.
    ChangePasswordButton->setEnabled(personKey() != 0 && !readOnly);
    // The course buttons change stored rows at once: a read-only form
    // keeps them off whatever the tab's own right.
    for (QWidget *w : std::initializer_list<QWidget *>{FamilyAddButton, FamilyEditButton, FamilyDeleteButton,
                                                       EduLerningGrid, EduLerningGrid2, AddCourseButton,
                                                       DeleteCourseButton})
        w->setEnabled(!readOnly);
    // Adding and deleting can also be started from the grid itself, so disabling the buttons is
    // not enough: the grid's own calls are removed as well.
    if (readOnly) {
        FamilyGrid->setOnCallAddForm({});
        FamilyGrid->setOnCallDeleteForm({});
    }
    EduLerningPageControlChange();
}

// Together with GetAccessSection this names the right that governs the form; SetAccess asks for
// the same pair.
QString TxpKadry2EditForm::GetAccessGroup() const
{
    return QStringLiteral("Справочники");
}

QString TxpKadry2EditForm::GetAccessSection() const
{
    return QStringLiteral("Постоянный состав");
}

// Every node is accepted, with an empty message, so rows of the lists are not refused one by one
// on this form.
bool TxpKadry2EditForm::TreeListNodeIsValid(TcxTreeList *, TcxTreeListNode *, QString &Message)
{
    Message.clear();
    return true;
}

// The person's key as a number. An empty or null PersonId gives 0, which the whole form reads as
// "not stored yet".
int TxpKadry2EditForm::personKey() const
{
    return xp::varIsEmptyOrNull(PersonId) ? 0 : int(xp::varToInt64(PersonId));
}

// Prepares a new personal file, either for a new person (key 0) or for one who is already in
// People. In the first case a People record is appended as well; in the second the existing one is
// opened for editing.
void TxpKadry2EditForm::NewData()
{
    // Cleared because CancelEdit deletes the name-history row that NameChangeId points to, and a
    // value left from before would remove a row of another session.
    PositionCount = 0;
    NameChangeId = 0;
    FIOHistory->setEnabled(false);
    EduJournalButton->setEnabled(false);
    ChangePasswordButton->setEnabled(false);
    dataModule().CheckConnected();
    PeopleTable->SetConnection(dataModule().qdmConnection());
    // For a new person the filter is key 0, so the table opens without that person's data and only
    // serves to append a record.
    PeopleTable->SetKeyFilter(VariantAsSQL(QVariant(qint32(personKey()))));
    PeopleTable->Open();
    // Puts the file's own table into its new-record state, which the kadryEditing(Table) tests
    // below depend on.
    TxpEditForm::NewData();
    if (personKey() == 0 && kadryEditing(Table)) {
        PeopleTable->Append();
        // The text of an empty SQL literal, two apostrophes, as the file
        // has always stored it.
        kadryField(PeopleTable.get(), "Information")->SetAsString(SqlStringLiteral(QString()));
        kadryField(PeopleTable.get(), "Address")->SetAsString(SqlStringLiteral(QString()));
        kadryField(PeopleTable.get(), "javapassword")->SetAsString(QString());
        kadryField(PeopleTable.get(), "Login")->SetAsString(kadryAutoLogin());
        // These tabs keep rows under the person's key, which does not exist yet, so they are
        // hidden until the person is stored.
        for (QWidget *tab : {EduPage, AwardsPage, StagPage, CoursesPage, EventsPage, ScanDocPage, FamilyPage,
                             CertificationPage, OtpuskPage, PrivelegePage, PortfolioPage})
            PageControl->setTabVisible(PageControl->indexOf(tab), false);
    } else {
        if (!PeopleTable->ReadOnly && !PeopleTable->IsEmpty())
            PeopleTable->Edit();
        // A new file of an existing person shows the courses that person teaches.
        LoadCourses();
    }
    if (kadryEditing(Table)) {
        // Stays 0 for a new person. saveRows later uses that 0 to tell that a Teachers row has to
        // be added.
        kadryField(Table, "mid")->SetAsInteger(personKey());
        kadryField(Table, "WhoCreate_mid")->SetAsInteger(xpApp().GetUserInfo()->Mid);
        kadryField(Table, "WorkStatus")->SetAsString(kadryWorkStatuses().at(0));
        kadryField(Table, "external_worker")->SetAsInteger(0);
        kadryField(Table, "Sex")->SetAsString(kadrySexes().at(0));
        kadryField(Table, "ContractType")->SetAsString(QStringLiteral("Нет"));
        kadryField(Table, "StagDate")->SetAsDateTime(QDateTime(xp::today(), QTime()));
    }
    // A new person copying an earlier record of the same human being; the
    // file's defaults stay where that record has nothing.
    if (personKey() == 0 && SourcePersonId > 0 && kadryEditing(PeopleTable.get())) {
        // Comes after the defaults above, so that copied values replace them where the source has
        // something.
        CopyFromSourcePerson();
        kadryField(PeopleTable.get(), "old_mid")->SetAsInteger(SourcePersonId);
        // The masked editors are not bound, so copied values appear in them only after this call.
        ReadUnboundEditors();
    }
    cxExternalWorker->setCurrentIndex(0);
    // Entries in the learning history need a person's key, hence the buttons are shown only when
    // there is one.
    for (QWidget *b : {EduLerningAddButton, EduLerningEditButton, EduLerningDeleteButton})
        b->setVisible(personKey() != 0);
}

// Returns at most one row, read by position: 0 division, 1 position, 2 rate, 3 position key. The
// rate is stored in percent: 50 comes out as 0.50, and a null counts as 100, so 1.00. The division
// is a left join and may be null, while the inner join on positions leaves no row at all for a
// person without a position.
QString TxpKadry2EditForm::MainPositionSQL(qint32 PersonalFileId)
{
    return xp::format(QStringLiteral("SELECT d.name AS division_title, pos.\"name\", TO_CHAR(COALESCE(s.rate, 100) / "
                                     "100.0, '0.00'), pos.pid \n"
                                     "FROM xp_personal_file pf \n"
                                     "LEFT JOIN vw_staff s ON s.mid = pf.mid AND s.is_main \n"
                                     "LEFT JOIN vw_divisions d ON d.id = s.depid \n"
                                     "JOIN positions pos ON pos.pid = s.positionid \n"
                                     "WHERE pf.xp_pf_id = %d \n"
                                     "LIMIT 1; "),
                      {PersonalFileId});
}

// Fills the form from a stored file. The base loads the file's record; then the person, the main
// position, the unbound editors and the lists follow. Bound editors need nothing here.
void TxpKadry2EditForm::LoadData()
{
    TxpEditForm::LoadData();
    TxpDataModule &dm = dataModule();
    // Set before anything else, because the queries below and the People filter all use
    // personKey().
    PersonId = QVariant(qint32(kadryField(Table, "mid")->AsInteger()));
    // Birth date repair: a stored value the driver cannot convert is reset.
    const QString birthSql = QStringLiteral("SELECT birthdate FROM people WHERE mid = %1;").arg(personKey());
    // Reading the value is the test: the result is thrown away and only an exception matters.
    // ReadBirthDate, when set, replaces the plain query.
    try {
        if (ReadBirthDate) {
            ReadBirthDate(birthSql);
        } else {
            QVariant dropped;
            dm.GetValueFromSQL(dropped, birthSql);
        }
    } catch (const std::exception &e) {
        const QString message = xp::exceptionMessage(e);
        // Only a conversion error leads to the reset. Other errors of this probe, and a failure of
        // the reset itself, do not stop the file from loading.
        if (message.contains(QLatin1String("cast is not valid"))) {
            try {
                dm.ExecuteSQL(QStringLiteral("UPDATE people SET birthdate = NULL WHERE mid = %1;").arg(personKey()));
                ShowMessageBox(QStringLiteral("Неправильное значение поля \"День рождения\" было обновлено"),
                               QApplication::applicationName(), TMsgDlgType::mtCustom, mbOK);
            } catch (const std::exception &) {
            }
        }
    }
    if (kadryFieldText(Table, "perstype") == QStringLiteral("Гражданский персонал"))
        MilitaryRankLabel->setStyleSheet(QStringLiteral("color: black"));
    // A null counts as 0, the internal member of staff.
    cxExternalWorker->setCurrentIndex(VarToIntDef(kadryField(Table, "external_worker")->AsVariant(), 0));

    // The main position.
    const std::unique_ptr<TqdmQuery> pos = dm.CreateDataSetFromSQL(MainPositionSQL(qint32(xp::varToInt64(ID))));
    // No row means no main position: the three display editors are emptied and the status may be
    // changed. A person who holds any staff position has the status locked again further down.
    if (pos->IsEmpty()) {
        ePosition->clear();
        eDivision->clear();
        eRate->clear();
        cxWorkStatus->setEnabled(true);
        ClearPosition->setEnabled(false);
    } else {
        TField *division = pos->Fields()[0];
        TField *position = pos->Fields()[1];
        ePosition->setText(position->IsNull() ? QString() : position->AsString());
        eDivision->setText(division->IsNull() ? QString() : division->AsString());
        // TO_CHAR leaves a sign blank before the digits.
        eRate->setText(pos->Fields()[2]->AsString().trimmed());
        // Clearing is offered only for a position left without a division, that is, one the staff
        // list no longer ties to a unit.
        ClearPosition->setEnabled(!position->IsNull() && division->IsNull());
    }

    // Science field: the last dictionary row with the stored text.
    cbSciencField->setCurrentIndex(-1);
    // The table stores the text, not the key, so the dictionary row is found by comparing texts. A
    // stored text that is no longer in the dictionary leaves the picker empty.
    if (!kadryField(Table, "science_field")->IsNull()) {
        const QString stored = kadryFieldText(Table, "science_field");
        for (int i = 0; i < cbSciencField->count(); ++i)
            if (cbSciencField->itemText(i) == stored)
                cbSciencField->setCurrentIndex(i);
    }
    cbTrackQualifyUpdate->setCurrentIndex(VarToIntDef(kadryField(Table, "track_qualify_update")->AsVariant(), 0));

    PeopleTable->SetConnection(dm.qdmConnection());
    PeopleTable->SetKeyFilter(VariantAsSQL(QVariant(qint32(personKey()))));
    // Taken over from the file before opening, so both records of the form are editable or
    // read-only together.
    PeopleTable->ReadOnly = Table->ReadOnly;
    PeopleTable->Open();

    // Counts all staff rows, not just the main one, so a person with only a secondary position is
    // covered as well.
    PositionCount = xp::sqlInt(QStringLiteral("select count(*) from vw_staff where mid=") + QString::number(personKey()));
    // While a position is held, the status can be changed only through the staff list, as the
    // tooltip explains.
    if (PositionCount > 0) {
        cxWorkStatus->setEnabled(false);
        cxWorkStatus->setToolTip(QStringLiteral("Для смены статуса, предварительно необходимо освободить сотрудника от "
                                                "занимаемой должности (отменить назначение или провести увольнение)"));
    }
    if (!Table->ReadOnly && !PeopleTable->IsEmpty())
        PeopleTable->Edit();

    edtEducation->setText(kadryFieldText(Table, "EducationalSpeciality"));
    // Older files may have no contract type. The default is set only while the record is being
    // edited; a read-only file is shown as stored.
    if (kadryEditing(Table) && kadryField(Table, "ContractType")->IsNull())
        kadryField(Table, "ContractType")->SetAsString(QStringLiteral("Нет"));

    ReadUnboundEditors();
    cxEduMilitary->setChecked(kadryField(Table, "edu_military")->AsVariant().toBool());
    // Selects a combo item by its stored key. A null field leaves the combo as it is, with nothing
    // chosen.
    const auto selectKey = [](QComboBox *Combo, TField *Field) {
        if (Field->IsNull())
            return;
        // The key is searched as a 64-bit number first and as a plain integer if that fails, since
        // the item data may be of either type. When neither is found the combo ends up at -1.
        const int index = Combo->findData(QVariant(qint64(Field->AsInteger())));
        Combo->setCurrentIndex(index >= 0 ? index : Combo->findData(Field->AsInteger()));
    };
    selectKey(cxEduCountry, kadryField(Table, "edu_country"));
    selectKey(cxEduDocKind, kadryField(Table, "edu_doc_kind"));

    // saveRows compares the status with this value, so a dismissal's side effects happen only when
    // the status changes to dismissed, not at every later save.
    WorkStatusAtLoad = kadryFieldText(Table, "WorkStatus");

    dm.FillComboFromSQL(SchoolYearEdit, QStringLiteral("select xp_key, name from school_year where main is null and "
                                                       "begdate <= current_date order by begdate"),
                        false, false);
    // The years are ordered by start and future ones are left out, so the last item is the latest
    // year that has begun. An empty list gives -1, nothing selected.
    SchoolYearEdit->setCurrentIndex(SchoolYearEdit->count() - 1);

    // The reverse of the plus one in saveRows: a stored 3 selects position 2, and 0 or null gives
    // -1, nothing selected.
    MilPersIdentityTypeEdit->setCurrentIndex(VarToIntDef(kadryField(Table, "MilPersIdentityType")->AsVariant(), 0) - 1);
    MilDocTypeEdit->setCurrentIndex(VarToIntDef(kadryField(Table, "MilDocType")->AsVariant(), 0) - 1);

    FilesFrame->SetConnection(dm.qdmConnection());
    FilesFrame->AddFolder(xp::format(QStringLiteral("People\\%d"), {personKey()}) + QLatin1Char('\\'), true,
                          TColor(0x80000005), 7);
    FilesFrame->SetOptions(4);
    FilesFrame->LoadData();

    // Name editors: a stored name is changed only through the name history.
    const bool ro = Table->ReadOnly;
    // Read here, after PeopleTable has been opened, because the check box is bound to that table.
    const bool ticked = cbPatronymic->isChecked();
    LastNameEdit->SetReadOnly(ro || !LastNameEdit->text().isEmpty());
    FirstNameEdit->SetReadOnly(ro || !FirstNameEdit->text().isEmpty());
    const bool patronymicEmpty = PatronymicEdit->text().isEmpty();
    // The patronymic is locked in two cases: it is filled and the box is ticked, or it is empty
    // and the box says there is none. Only the mixed cases stay open for correction.
    PatronymicEdit->SetReadOnly(ro || (!patronymicEmpty && ticked) || (patronymicEmpty && !ticked));
    // A ticked box with an empty patronymic cannot be unticked; the text is to be typed in that
    // case.
    cbPatronymic->setEnabled(!ticked || !patronymicEmpty);
    // The name history is offered only when all three parts are locked, because an open part can
    // still be typed directly. A person without a patronymic also qualifies, as that editor is
    // then locked too.
    FIOHistory->setEnabled(!ro && LastNameEdit->isReadOnly() && FirstNameEdit->isReadOnly()
                           && PatronymicEdit->isReadOnly());

    edtVus->setText(kadryFieldText(Table, "vus"));
    LoadDrivingLicenceIssuer();
    LoadCourses();
    LoadFamily();
    LoadOverlays();
    LoadBiography();
}


// --- tabs ---------------------------------------------------------------------

void TxpKadry2EditForm::PageControlChanging(bool &AllowChange)
{
    // Both checks read the record's fields, not the editors. A missing value brings the main tab
    // forward and cancels the change the user asked for.
    if (kadryField(PeopleTable.get(), "LastName")->IsNull()) {
        showTab(MainPage);
        LastNameEdit->setFocus();
        ShowWarning(QStringLiteral("Заполните фамилию. "));
        AllowChange = false;
    }
    if (kadryField(Table, "Birthday")->IsNull()) {
        showTab(MainPage);
        BirthdayEdit->setFocus();
        ShowWarning(QStringLiteral("Заполните дату рождения. "));
        AllowChange = false;
    }
}

// For a person not stored yet, the tabs show the rows of the person being copied. For a stored one
// the own key wins, even if a source is set.
qint32 TxpKadry2EditForm::TabPersonKey() const
{
    const int key = personKey();
    return key > 0 ? key : SourcePersonId;
}

// Registering a tab a second time replaces its earlier entry.
void TxpKadry2EditForm::SetTabFrame(QWidget *Tab, TTabFrame Frame)
{
    m_tabFrames.insert(Tab, std::move(Frame));
}

// Loads what the newly opened tab needs: its lookups, its list and, where one is registered, its
// frame. The lists are read anew at each visit.
void TxpKadry2EditForm::PageControlChange()
{
    // Tracking is off while the form fills itself, and a tab change made during that time must not
    // load anything.
    if (!TrackChanges)
        return;
    OpenLookUps();
    QWidget *tab = PageControl->currentWidget();
    if (tab == cxEduSheet) {
        LoadGroupHistory();
        LoadSubgroupHistory();
        LoadCurrentStudy();
    } else if (tab == PortfolioPage)
        LoadPortfolio();
    else if (tab == SportPage)
        LoadSport();
    else if (tab == SciencePage)
        LoadScience();
    else if (tab == EquipmentPage)
        LoadEquipment();
    // Most tabs have no registered frame and end here.
    const auto it = m_tabFrames.constFind(tab);
    if (it == m_tabFrames.constEnd() || !Frames)
        return;
    // GetFrame receives the test and the creator from the registration together with the person,
    // the read-only state and both tables. Changes inside the frame reach the form through the
    // callback, so that it knows it has something to save.
    TPersonalTableFrame *frame = Frames->GetFrame(it->IsOfClass, it->Create, TabPersonKey(), Table->ReadOnly,
                                                  PeopleTable.get(), Table, it->Parent ? it->Parent : tab, tab,
                                                  [this] { MarkChanged(); });
    // Passed on at every visit, because the years at entry are edited on another tab and may have
    // changed since.
    if (tab == StagPage && frame && it->TakeYearsAtEntry)
        it->TakeYearsAtEntry(frame, YearsAtEntry());
}

// Reads the values of the record, including ones not saved yet. An empty or unreadable value
// counts as 0 years.
TxpKadry2EditForm::TYearsAtEntry TxpKadry2EditForm::YearsAtEntry() const
{
    TYearsAtEntry years;
    years.AllExp = VarToIntDef(kadryField(Table, "All exp")->AsVariant(), 0);
    years.PedExp = VarToIntDef(kadryField(Table, "Ped exp")->AsVariant(), 0);
    years.SciencePedExp = VarToIntDef(kadryField(Table, "sciencepedexp")->AsVariant(), 0);
    return years;
}

// Does nothing for a widget that is not a tab or is already current, so no needless loading is
// started. A real change goes through currentChanged and loads the tab like a click.
void TxpKadry2EditForm::showTab(QWidget *Tab)
{
    const int index = PageControl->indexOf(Tab);
    if (index < 0 || index == PageControl->currentIndex())
        return;
    PageControl->setCurrentIndex(index);
}

// A widget that is not a page counts as invisible.
bool TxpKadry2EditForm::tabVisible(QWidget *Tab) const
{
    const int index = PageControl->indexOf(Tab);
    return index >= 0 && PageControl->isTabVisible(index);
}

// Climbs from an editor to the page that holds it, through any panels and scroll areas between
// them; for the last name it passes the scroll box and stops at MainPage. A control outside the
// tabs gives null.
QWidget *TxpKadry2EditForm::pageOf(QWidget *Editor) const
{
    for (QWidget *w = Editor; w; w = w->parentWidget())
        if (w->parentWidget() && PageControl->indexOf(w) >= 0)
            return w;
    return nullptr;
}

// --- handlers ------------------------------------------------------------------

void TxpKadry2EditForm::PeopleTableAfterPost()
{
    // A person with a key has nothing to learn from posting; this hook is for the first save.
    if (personKey() != 0)
        return;
    // A new row learns its key from the service's answer.
    TField *mid = kadryField(PeopleTable.get(), "mid");
    // The record may still hold null or 0 after the insert, in which case the key returned by the
    // database is taken.
    const qint32 key = mid->IsNull() || mid->AsInteger() == 0 ? qint32(xp::varToInt64(PeopleTable->ReturnedKey()))
                                                               : mid->AsInteger();
    // From here on personKey() gives the new key, and the statements in saveRows that follow the
    // post depend on that.
    PersonId = QVariant(key);
}

// Fields of People count as changes of the form too, but not while the form is filling itself.
void TxpKadry2EditForm::PeopleDataSourceDataChange()
{
    if (TrackChanges)
        MarkChanged();
}

// Only the field and its display are emptied here; the change is stored with the next save.
void TxpKadry2EditForm::ClearPositionClick()
{
    if (!kadryEditing(Table))
        Table->Edit();
    kadryField(Table, "Position")->Clear();
    ePosition->clear();
}

void TxpKadry2EditForm::ScrollBox1MouseWheelDown(bool &Handled)
{
    // Scrolls by 20 pixels. The scroll bar limits the value to its range, so the last step is
    // simply shorter.
    QScrollBar *bar = ScrollBox1->verticalScrollBar();
    // The bar's maximum is the range less the visible height.
    if (bar->value() < bar->maximum())
        bar->setValue(bar->value() + 20);
    // Reported as handled even at the end of the range, so the wheel event is not processed
    // further.
    Handled = true;
}

void TxpKadry2EditForm::ScrollBox1MouseWheelUp(bool &Handled)
{
    QScrollBar *bar = ScrollBox1->verticalScrollBar();
    // With the bar at 15 the result would be -5, which the scroll bar turns into 0.
    if (bar->value() > 0)
        bar->setValue(bar->value() - 20);
    Handled = true;
}

void TxpKadry2EditForm::edtEducationPropertiesButtonClick()
{
    // Without an open edit the choice could not be stored, so the picker is not shown.
    if (!kadryEditing(Table))
        return;
    // Key and title go in as the present choice and come back as the new one. If the picker is
    // cancelled, nothing is written.
    int id = VarToIntDef(kadryField(Table, "EducationalSpecialityID")->AsVariant(), 0);
    QString title = edtEducation->Text();
    if (!SelectOKSO(id, title))
        return;
    // The key and the title are stored together. The editor is not bound, so its text is set by
    // hand as well.
    kadryField(Table, "EducationalSpecialityID")->SetAsInteger(id);
    kadryField(Table, "EducationalSpeciality")->SetAsString(title);
    edtEducation->setText(title);
}

// Offers the values already used in other files as suggestions for four free-text fields.
void TxpKadry2EditForm::FillDistinctCombos()
{
    // The column names come from the editors' bindings, never from input.
    for (TcxDBCombobox *c : {VUZEdit, RazryadEdit, PedCatEdit, KindWorkEdit}) {
        // Emptied first, as the form can be shown more than once and the values would pile up.
        c->Items().Clear();
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT DISTINCT %s FROM xp_personal_file ORDER BY 1"), {c->DataField()}));
        for (q->First(); !q->Eof(); q->Next())
            if (!q->Fields()[0]->IsNull())
                c->Items().Add(q->Fields()[0]->AsString());
    }
}

// Someone who holds a position can be dismissed or transferred only through the staff list. The
// choice is then set back to "Работает"; position 3, the service account, has the same condition
// with its own message.
void TxpKadry2EditForm::cxWorkStatusChange()
{
    const int item = cxWorkStatus->currentIndex();
    if ((item == 1 || item == 2) && HoldsPosition()) {
        ShowInformation(QStringLiteral("Действие необходимо выполнить в штате подразделения. "));
        cxWorkStatus->setCurrentIndex(0);
    } else if (item == 3 && HoldsPosition()) {
        ShowMessageBox(QStringLiteral("Предварительно нужно уволить сотрудника в штате подразделения."),
                       QApplication::applicationName(), TMsgDlgType::mtCustom, mbOK);
        cxWorkStatus->setCurrentIndex(0);
    }
}

void TxpKadry2EditForm::CancelEdit()
{
    // The base drops the edit first; the history row is removed afterwards.
    TxpEditForm::CancelEdit();
    // A name change writes its history row at once, before the form is saved. Cancelling has to
    // take that row back, and NameChangeId says which one it is.
    if (NameChangeId > 0)
        dataModule().ExecuteSQL(QStringLiteral("delete from name_change_history where id=")
                                + QString::number(NameChangeId));
}

int TxpKadry2EditForm::MatchRecordPath(const QString &Path)
{
    const int id = ExtractID(QStringLiteral("^People\\\\(\\d+)\\\\$"), Path);
    if (id <= 0)
        return 0;
    // The person must also be in teachers, which sets staff apart from others who use the same
    // kind of folder. No match gives 0 through coalesce.
    QVariant value;
    dataModule().GetValueFromSQLDef(
        value,
        xp::format(QStringLiteral("select coalesce((select xp_pf_id from xp_personal_file where mid=%d and mid in "
                                  "(select mid from teachers)),0) "),
                   {id}),
        QVariant(0));
    return VarToIntDef(value, 0);
}

// --- the checks before saving ---------------------------------------------------

bool TxpKadry2EditForm::refuse(QWidget *Tab, QWidget *Editor, const QString &Message, bool Information)
{
    // The tab is brought forward before the focus is set, so that the editor is on screen when it
    // receives it. Either argument may be null when the caller has done that step itself.
    if (Tab)
        showTab(Tab);
    if (Editor)
        Editor->setFocus();
    if (Information)
        ShowInformation(Message);
    else
        ShowWarning(Message);
    // The result is always false, which lets a check end with "return refuse(...)".
    return false;
}

// Accepts an empty editor and a readable date. Anything else is refused, but only where the user
// can get at the editor.
bool TxpKadry2EditForm::IsDateEditValid(TcxRxDBDateEdit *Editor)
{
    // The shown text: the mask's blanks are part of it.
    const QString text = Editor->displayText();
    // The blank form of the mask, with a four-digit and with a two-digit year.
    if (text == QLatin1String("  .  .    ") || text == QLatin1String("  .  .  "))
        return true;
    if (text.trimmed().isEmpty() || kadryTextDate(text).isValid())
        return true;
    // A bad date on a hidden tab is let through, because the user could neither see nor correct
    // it.
    QWidget *tab = pageOf(Editor);
    if (tab && tabVisible(tab))
        return refuse(tab, Editor, QStringLiteral("Установите корректную дату"), true);
    return true;
}

bool TxpKadry2EditForm::CheckVus()
{
    // The check can be switched off for the whole program.
    if (!xpApp().CheckVus)
        return true;
    const QString code = edtVus->text().trimmed();
    if (code.isEmpty())
        return true;
    // The code may come from the standard list or from the local one. %0 is used twice, so one
    // argument serves both halves of the union.
    const int n = xp::sqlInt(xp::format(QStringLiteral("select count(*) from (select 1 from vus where code=%0:s union "
                                                       "select 1 from vus_custom where code=%0:s) t"),
                                        {SqlStringLiteral(code)}));
    if (n != 0)
        return true;
    return refuse(tbAdditional, edtVus, QStringLiteral("ВУС отсутствует в справочнике военно-учетных специальностей"));
}

// Returns true when a date is out of range, the opposite of the other checks here, which return
// true for "all right". The user has already been told by then.
bool TxpKadry2EditForm::GetDateRangeError()
{
    // Each row joins an editor with the tab to open and its message. The order is the order of
    // checking, and the first bad date ends it.
    const struct
    {
        TcxRxDBDateEdit *Editor;
        QWidget *Tab;
        const char *Message;
    } ranges[] = {
        {BirthdayEdit, MainPage, "Указана неверная дата рождения."},
        {cxDBDateEdit1, tbAdditional, "Указана неверная дата последней аттестации."},
        {GraduationDateEdit3, EduOsnPage, "Указана неверная дата начала образования."},
        {GraduationDateEdit, EduOsnPage, "Указана неверная дата окончания образования."},
        {GraduationDateEdit2, EduOsnPage, "Указана неверная дата получения ученой степени."},
        {GraduationDateEdit1, EduOsnPage, "Указана неверная дата получения ученого звания."},
        {DocumentWhenGiveEdit, DocPage, "Указана неверная дата выдачи документа."},
        {PassportDateEdit, DocPage, "Указана неверная дата действия загран паспорта."},
        {MilDocIssueDateEdit, DocPage, "Указана неверная дата выдачи документа воинского учета."},
        {MilDocExpireDateEdit, DocPage, "Указана неверная дата окончания срока действия документа воинского учета."},
        {MilPersIdentityIssueDateEdit, DocPage, "Указана неверная дата выдачи удостоверения личности."},
        {MilPersIdentityExpireDateEdit, DocPage,
         "Указана неверная дата окончания срока действия удостоверения личности."},
        {contractSolderDate, DocPage, "Указана неверная дата заключения контракта."},
        {DrivingLicenseIssueDateEdit, DocPage, "Указана неверная дата выдачи водительского удостоверения."},
        {DrivingLicenseExpireDateEdit, DocPage, "Указана неверная дата окончания действия водительского удостоверения."},
        {DateIncludingPansionEdit, DocPage, "Указана неверная дата трудового договора."},
        {ContractEndDateEdit, DocPage, "Указана неверная дата приказа (распоряжения) трудового договора."},
    };
    // The upper limit leaves room for expiry dates, which lie in the future. If the current year
    // were 2030, years from 1900 to 2080 would pass.
    const int maxYear = xp::today().year() + 50;
    for (const auto &r : ranges) {
        QString text = r.Editor->displayText();
        text.remove(u' ');
        text.remove(u'.');
        if (text.isEmpty())
            continue;
        // An empty or unreadable date is not a range error; IsDateEditValid deals with unreadable
        // ones.
        const QDate d = kadryTextDate(r.Editor->displayText());
        if (!d.isValid())
            continue;
        if (d.year() < 1900 || d.year() > maxYear) {
            refuse(r.Tab, r.Editor, QString::fromUtf8(r.Message));
            return true;
        }
    }
    return false;
}

// Hidden tabs, disabled editors and empty dates pass without a check. The same day as the birth
// date is allowed.
bool TxpKadry2EditForm::CheckDateNotBeforeBirthday(QWidget *Tab, TcxRxDBDateEdit *Editor)
{
    if (!tabVisible(Tab) || Editor->displayText().remove(u' ').remove(u'.').isEmpty() || !Editor->isEnabled())
        return true;
    TField *f = Editor->Field();
    if (!f || f->IsNull())
        return true;
    // The date under test is taken from the record and the birth date from what the editor shows.
    // If one of them is not a valid date, there is nothing to compare.
    const QDate value = f->AsDateTime().date();
    const QDate birthday = kadryTextDate(BirthdayEdit->displayText());
    if (!value.isValid() || !birthday.isValid() || value >= birthday)
        return true;
    return refuse(Tab, Editor, QStringLiteral("Указанная дата не может быть меньше даты рождения"));
}

// Namesakes are possible, so the user decides. Yes goes on with the save, No stops and leads to
// the last name for correction, and Cancel stops and leaves the form where it is.
bool TxpKadry2EditForm::CheckDuplicateName()
{
    if (!SameNamePersonExists(PeopleTable.get(), 1, IsNewRecord(), SourcePersonId))
        return true;
    const TModalResult answer = ConfirmYesNoCancel(ApplyVocabulary(QStringLiteral(
        "Сотрудник c такими же Фамилией, Именем, Отчеством уже есть в системе. Все равно сохранить?")));
    if (answer == mrYes)
        return true;
    if (answer == mrNo) {
        PageControl->setCurrentIndex(0);
        LastNameEdit->setFocus();
    }
    return false;
}

// Runs the checks in a fixed order and stops at the first failure, so the user sees one message at
// a time. Not all steps merely look: names are trimmed and an oversized photo is replaced on the
// way.
bool TxpKadry2EditForm::ValidateData()
{
    // 1. dates that must be dates
    for (TcxRxDBDateEdit *e : {BirthdayEdit, RegistrationDateEdit, cxDBDateEdit1})
        if (!IsDateEditValid(e))
            return false;
    // 2. the military specialty code
    if (!CheckVus())
        return false;
    // 3. the other date editors
    for (TcxRxDBDateEdit *e :
         {GraduationDateEdit3, GraduationDateEdit, GraduationDateEdit1, GraduationDateEdit2, DocumentWhenGiveEdit,
          DocumentWhenGiveEdit1, PassportDateEdit, MilDocIssueDateEdit, MilDocExpireDateEdit,
          MilPersIdentityIssueDateEdit, MilPersIdentityExpireDateEdit, contractSolderDate, DrivingLicenseIssueDateEdit,
          DrivingLicenseExpireDateEdit, DateIncludingPansionEdit, ContractEndDateEdit})
        if (!IsDateEditValid(e))
            return false;
    // 4. names without surrounding control characters, written back
    for (TcxDBTextEdit *e : {LastNameEdit, FirstNameEdit, PatronymicEdit}) {
        // The cleaned name is written to the record and to the editor, so the namesake check and
        // the save both see the same text.
        const QString trimmed = kadryTrimControls(e->text());
        if (trimmed != e->text()) {
            TField *f = kadryField(PeopleTable.get(), e->DataField().toUtf8().constData());
            if (kadryEditing(PeopleTable.get()))
                f->SetAsString(trimmed);
            e->setText(trimmed);
        }
    }
    // Moves what the editors hold into the record before CheckDuplicateName reads the names from
    // it.
    if (kadryEditing(PeopleTable.get()))
        PeopleTable->UpdateRecord();
    // 5. namesakes
    if (!CheckDuplicateName())
        return false;
    // 6. the login
    const QString login = LoginEdit->text();
    // The placeholder is not a real login and would be the same for several new persons, so it is
    // exempt from both tests.
    if (login != kadryAutoLogin()) {
        // The person's own key is passed along with the login, so that an unchanged login can be
        // told from one taken by somebody else.
        if (!CheckLoginUnique(personKey(), login, QStringLiteral("student"))) {
            showTab(MainPage);
            LoginEdit->setFocus();
            return false;
        }
        if (login.contains(u' '))
            return refuse(MainPage, LoginEdit, QStringLiteral("Логин не должен содержать пробелов."));
    }
    // 7. the last name
    if (kadryTrimControls(LastNameEdit->text()).isEmpty())
        return refuse(MainPage, LastNameEdit, QStringLiteral("Укажите фамилию."));
    // 8. dates inside the plausible range
    if (GetDateRangeError())
        return false;
    // 9. sex
    if (!SexEdit->currentText().isEmpty() && !kadrySexes().contains(kadryFieldText(Table, "sex"))) {
        // Refused when the editor shows something but the stored text is not one of the two known
        // values. An empty sex is accepted.
        showTab(MainPage);
        SexEdit->setFocus();
        ShowInformation(QStringLiteral("Некорректно указан пол"));
        return false;
    }
    // 10. the staff category of a working person
    const int status = cxWorkStatus->currentIndex();
    // Required for the statuses 0 (working) and 2 (transferred). A dismissed person or a service
    // account can be saved without it, and so can a file whose category editor is read-only.
    if (tabVisible(MainPage) && !edtCategory->ReadOnly() && edtCategory->currentText().isEmpty()
        && (status == 0 || status == 2)) {
        showTab(MainPage);
        // The editor may be outside the visible part of the tab, so it is scrolled into view
        // before it gets the focus.
        ScrollBox1->ensureWidgetVisible(edtCategory);
        return refuse(nullptr, edtCategory, QStringLiteral("Укажите категорию."));
    }
    // 11. dates not before the birth date
    if (!kadryField(Table, "Birthday")->IsNull()) {
        // Without a birth date there is nothing to compare with, so the whole group is skipped.
        // Each editor is listed with its tab, because hidden tabs are exempt.
        const std::pair<QWidget *, TcxRxDBDateEdit *> dated[] = {
            {MainPage, RegistrationDateEdit},
            {tbAdditional, cxDBDateEdit1},
            {EduOsnPage, GraduationDateEdit3},
            {EduOsnPage, GraduationDateEdit},
            {EduOsnPage, GraduationDateEdit1},
            {EduOsnPage, GraduationDateEdit2},
            {DocPage, DocumentWhenGiveEdit},
            {DocPage, DocumentWhenGiveEdit1},
            {DocPage, PassportDateEdit},
            {DocPage, MilDocIssueDateEdit},
            {DocPage, MilDocExpireDateEdit},
            {DocPage, MilPersIdentityIssueDateEdit},
            {DocPage, MilPersIdentityExpireDateEdit},
            {DocPage, contractSolderDate},
            {DocPage, DrivingLicenseIssueDateEdit},
            {DocPage, DrivingLicenseExpireDateEdit},
            {DocPage, DateIncludingPansionEdit},
            {DocPage, ContractEndDateEdit},
        };
        for (const auto &[tab, editor] : dated)
            if (!CheckDateNotBeforeBirthday(tab, editor))
                return false;
    }
    // 12. the education period
    {
        TField *from = kadryField(Table, "entrancedate");
        TField *to = kadryField(Table, "GraduationDate");
        // Both dates are needed for the comparison, and equal dates pass.
        if (!from->IsNull() && !to->IsNull() && to->AsDateTime().date() < from->AsDateTime().date())
            return refuse(EduOsnPage, GraduationDateEdit3,
                          QStringLiteral("Дата начала образования должна быть меньше даты окончания "));
    }
    // 13. the year of the sport rank
    {
        TField *year = kadryField(Table, "sport_rank_year");
        if (!year->IsNull()) {
            // A value that is not a number becomes 0 and is refused. An empty year has been let
            // through by the test above.
            const int y = VarToIntDef(year->AsVariant(), 0);
            TField *birthday = kadryField(Table, "Birthday");
            // January 1 of the year is compared with the birth date. For someone born in May 1990,
            // the year 1990 is refused and 1991 is the first accepted.
            if (y == 0 || (!birthday->IsNull() && QDate(y, 1, 1) < birthday->AsDateTime().date()))
                return refuse(SportPage, SportRankYearEdit,
                              QStringLiteral("Год выполнения должен быть больше года рождения"));
        }
    }
    // 14. e-mail
    {
        // Only the presence of an @ is required; an empty address passes.
        const QString mail = kadryFieldText(Table, "EMail").trimmed();
        if (!mail.isEmpty() && !mail.contains(u'@'))
            return refuse(MainPage, edtEmail, QStringLiteral("Некорректный email"));
    }
    // 15. the military identification number
    {
        // Either empty or exactly twelve digits.
        const QString win = kadryFieldText(Table, "MIdN");
        if (!win.isEmpty() && !IsTwelveDigits(win))
            return refuse(MainPage, MIdNEdit, QStringLiteral("Некорректный ВИН"));
    }
    // 16. a photo too big for the file is made smaller
    if (PhotoImage->HasPicture()) {
        // 524288 bytes, that is 512 KiB.
        constexpr qint64 limit = 0x80000;
        // The picture as it is stored: its own bytes in its own format.
        QByteArray bytes = PhotoImage->PictureData();
        // A JPEG is measured by its own bytes. Other formats, or a picture without bytes of its
        // own, are encoded first to learn their size.
        const bool jpeg = PhotoImage->PictureFormat() == "jpg" || PhotoImage->PictureFormat() == "jpeg";
        if (bytes.isEmpty() || !jpeg) {
            const QByteArray format = PhotoImage->PictureFormat().isEmpty() ? QByteArray("jpg")
                                                                            : PhotoImage->PictureFormat();
            bytes.clear();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            PhotoImage->Picture().save(&buffer, format.constData());
        }
        if (bytes.size() > limit) {
            if (!jpeg) {
                // Only a JPEG can be made smaller step by step.
                QByteArray re;
                QBuffer buffer(&re);
                buffer.open(QIODevice::WriteOnly);
                PhotoImage->Picture().save(&buffer, "jpg");
                bytes = re;
            }
            // ShrinkPictureToSize works on the stream in place, so the result is read back from
            // the same object below.
            TMemoryStream stream(bytes);
            ShrinkPictureToSize(stream, limit);
            // A field can be set only while the record is being edited.
            if (!kadryEditing(Table))
                Table->Edit();
            // Through the field, so the picture reloads from what is stored.
            const QByteArray stored = PhotoImage->WriteHeader ? TDBImage::GraphicHeader("jpg") + stream.Bytes()
                                                              : stream.Bytes();
            // The field gets the picture with or without the leading header, according to what the
            // image control writes itself, so that it can be read back in the same way.
            kadryField(Table, "Photo")->SetAsVariant(stored);
        }
    }
    // 17. the learning history grid
    {
        QString message;
        if (!TreeListIsValid(EduLerningGrid, message))
            return refuse(cxEduSheet, EduLerningGrid, message);
    }
    // 18. the card number of another person
    {
        // Cards are optional, so an empty number is not compared: otherwise all persons without a
        // card would collide.
        const QString card = RFIDIDEdit->text().trimmed();
        if (!card.isEmpty()) {
            // Asks for the name of another person with this card; coalesce turns "nobody" into an
            // empty text. For a new person the own key is 0, so any holder of the card counts as
            // another.
            const QString owner = xp::sqlText(QStringLiteral("SELECT COALESCE(\r(SELECT xp_f_get_mid_fio(mid, 1) \r FROM "
                                                             "xp_personal_file \r WHERE RFIDID = \r")
                                              + SqlStringLiteral(card) + QStringLiteral("\r  AND mid <> \r")
                                              + QString::number(personKey()) + QStringLiteral("\r), '')"));
            if (!owner.isEmpty()) {
                // A disabled editor cannot take the focus. The user is still told and the save is
                // still refused.
                if (RFIDIDEdit->isEnabled()) {
                    showTab(tbAdditional);
                    RFIDIDEdit->setFocus();
                }
                ShowWarning(QStringLiteral("Пользователь ") + owner + QStringLiteral(" с таким номером карты уже существует"));
                return false;
            }
        }
    }
    // 19. the frames
    return Frames ? Frames->ValidateAll() : true;
}

// --- saving ---------------------------------------------------------------------

QString TxpKadry2EditForm::RandomPassword()
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString out;
    // The operating system's generator is used instead of a seeded one, so the sequence cannot be
    // repeated from a known start.
    QRandomGenerator *g = QRandomGenerator::system();
    // Sixteen characters. bounded(57) gives 0 to 56, so the index always fits the alphabet.
    for (int i = 0; i < 16; ++i)
        out += alphabet.at(int(g->bounded(quint32(alphabet.size()))));
    return out;
}

// Decides by status how to save. Working persons and service accounts are saved plainly; dismissed
// and transferred ones must hold no position and lose access to their account in the same save.
void TxpKadry2EditForm::SaveButtonClick()
{
    const int item = cxWorkStatus->currentIndex();
    if (item == 0 || item == 3) {
        TxpEditForm::SaveButtonClick();
    } else if (item == 1 || item == 2) {
        if (HoldsPosition()) {
            ShowMessageBox(QStringLiteral("Невозможно уволить или перевести сотрудника, имеющего должность"),
                           QApplication::applicationName(), TMsgDlgType::mtCustom, mbOK);
            return;
        }
        // Carries the decision to SaveData, which is reached from the base's save and takes no
        // argument for it.
        m_blockOnSave = true;
        // The flag is cleared on every way out, an exception included, so that a later plain save
        // cannot block the account.
        const auto reset = qScopeGuard([this] { m_blockOnSave = false; });
        TxpEditForm::SaveButtonClick();
    } else if (kadryFieldText(Table, "WorkStatus") == QStringLiteral("Архивная запись")) {
        // An archive record has a status that is not among the combo's items, so the index says
        // nothing and the stored text is asked. Such a file can still be saved.
        TxpEditForm::SaveButtonClick();
    } else {
        ShowMessageBox(QStringLiteral("Неизвестное значение поля \"Статус\""), QApplication::applicationName(),
                       TMsgDlgType::mtCustom, mbOK);
    }
}

// Removes the person's roles and marks the account as blocked, with the time and the user who did
// it. Called from SaveData when a dismissed or transferred person is saved.
void TxpKadry2EditForm::BlockAccount()
{
    // Both or neither: an account must not lose its roles and stay open.
    TxpTransaction::RunBatch(
        dataModule(),
        {xp::format(QStringLiteral("DELETE FROM permission2mid p2m WHERE p2m.mid = %0:d"), {personKey()}),
         xp::format(QStringLiteral("UPDATE people SET blocked = 1, date_blocked = NOW(), block_mid = %1:d "
                                   "WHERE (mid = %0:d)"),
                    {personKey(), xpApp().GetUserInfo()->Mid})});
}

// Takes a copy of the state, saves inside a transaction and, on failure, puts the copy back and
// passes the error on.
void TxpKadry2EditForm::SaveData()
{
    // The person, the file, its lists and a dismissal's account block stand
    // or fall together: a failure leaves nothing stored and gives the form
    // back as it was typed.
    const bool wasNew = IsNewRecord();
    // Both are changed during the save: the post of a new person sets PersonId, and a finished
    // copy clears SourcePersonId.
    const QVariant personBefore = PersonId;
    const qint32 sourceBefore = SourcePersonId;
    // Values still held by the editors go into the records first. The copies taken below would
    // otherwise lack what was typed last.
    if (kadryEditing(PeopleTable.get()))
        PeopleTable->UpdateRecord();
    if (kadryEditing(Table))
        Table->UpdateRecord();
    // Noted before the save, because posting ends the insert state and afterwards a new person
    // looks like an existing one.
    const bool personAdded = kadryEditing(PeopleTable.get()) && PeopleTable->State() == dsInsert;
    const bool personShown = PeopleTable->Active();
    const QVariantList personValues = personShown ? xp::record_form::FieldValues(*PeopleTable) : QVariantList();
    const QVariantList fileValues = Table->Active() ? xp::record_form::FieldValues(*Table) : QVariantList();
    // A new file has no key of its own to return to, hence 0.
    const qint64 fileKey = wasNew ? 0 : xp::varToInt64(ID);
    try {
        // Lives inside the try block, so when something throws it is destroyed before the handler
        // runs, and the records are reopened only after the transaction has ended.
        TxpTransaction transaction(dataModule());
        saveRows();
        // Follows saveRows, since it works with the person's stored key, and comes before the
        // commit, so the block and the new status are stored together.
        if (m_blockOnSave)
            BlockAccount();
        transaction.Commit();
    } catch (...) {
        // saveRows may have set this before the failure; the form must not report itself as saved.
        Accepted = false;
        // The key given to a new person belongs to a row that was undone. It has to be reset
        // before the tables are reopened, as personKey() is used for that.
        PersonId = personBefore;
        SourcePersonId = sourceBefore;
        // A read-only form changed no records, so there is nothing to put back.
        if (!Table->ReadOnly) {
            if (personShown)
                xp::record_form::ReopenAfterFailedSave(this, *PeopleTable, personKey(), personAdded, personValues);
            xp::record_form::RestoreAfterFailedSave(*this, wasNew, fileKey, fileValues);
        }
        // The caller still has to learn that the save failed.
        throw;
    }
}

// Does the storing itself, in an order set by keys: the person first, since its key is needed
// everywhere, then the documents, the file, and finally the rows that hang on the person. It must
// run inside SaveData's transaction, as a failure midway leaves earlier steps done.
void TxpKadry2EditForm::saveRows()
{
    TxpDataModule &dm = dataModule();
    // Asked once at the start, because saving the record changes the answer.
    const bool isNew = IsNewRecord();
    // True only when the status has just become "Уволен". A file that was already dismissed when
    // loaded does not lose its password and positions again.
    const bool dismissedNow = cxWorkStatus->currentText().trimmed() == QStringLiteral("Уволен")
                              && cxWorkStatus->currentText().trimmed() != WorkStatusAtLoad;
    if (!Table->ReadOnly) {
        if (!kadryEditing(Table))
            Table->Edit();
        const QDateTime now = xp::now();
        // A new file gets only its creation time, as its creator was set in NewData. An existing
        // one gets the time and the user of the change.
        if (isNew) {
            kadryField(Table, "WhenCreate")->SetAsDateTime(now);
        } else {
            kadryField(Table, "WhenChange")->SetAsDateTime(now);
            kadryField(Table, "WhoChange_mid")->SetAsInteger(xpApp().GetUserInfo()->Mid);
        }
        // From here to the table keys below, the editors without a field of their own are written
        // to the record. An editor left out here would lose its value at each save.
        kadryField(Table, "external_worker")->SetAsInteger(cxExternalWorker->currentIndex());
        // Position plus one: the third item is stored as 3 and nothing chosen (-1) as 0. LoadData
        // takes the one off again.
        kadryField(Table, "MilPersIdentityType")->SetAsInteger(MilPersIdentityTypeEdit->currentIndex() + 1);
        kadryField(Table, "MilDocType")->SetAsInteger(MilDocTypeEdit->currentIndex() + 1);
        // An untouched mask is stored as an empty text, not as its fixed characters.
        kadryField(Table, "INILA")->SetAsString(kadryMaskedText(INILA_cxDBMaskEdit));
        kadryField(Table, "INN")->SetAsString(kadryMaskedText(INNMaskEdit));
        kadryField(Table, "Phone cell")->SetAsString(kadryMaskedText(CellularFatherEdit));
        kadryField(Table, "ResidenceRegPhone")->SetAsString(kadryMaskedText(ResidenceRegPhoneEdit));
        kadryField(Table, "Phone home")->SetAsString(kadryMaskedText(HomePhoneEdit));
        // The key only decides whether something is chosen; the table keeps the text. No choice,
        // or a key of 0, empties the field.
        if (VarToIntDef(cbSciencField->currentData(), 0) == 0)
            kadryField(Table, "science_field")->Clear();
        else
            kadryField(Table, "science_field")->SetAsString(cbSciencField->currentText());
        kadryField(Table, "track_qualify_update")->SetAsInteger(cbTrackQualifyUpdate->currentIndex());
        if (dismissedNow) {
            // Shown to nobody: the old password simply stops working.
            if (!kadryEditing(PeopleTable.get()))
                PeopleTable->Edit();
            // Only the hash is stored.
            kadryField(PeopleTable.get(), "Password")->SetAsString(PasswordHash(RandomPassword()));
        }
        kadryField(Table, "edu_military")->SetAsVariant(cxEduMilitary->isChecked());
        // Nothing chosen is stored as null and not as 0, which selectKey in LoadData relies on
        // when it leaves the combo alone.
        const auto keyOrNull = [](QComboBox *Combo, TField *Field) {
            if (Combo->currentIndex() < 0)
                Field->Clear();
            else
                Field->SetAsInteger(VarToIntDef(Combo->currentData(), 0));
        };
        keyOrNull(cxEduCountry, kadryField(Table, "edu_country"));
        keyOrNull(cxEduDocKind, kadryField(Table, "edu_doc_kind"));
        // A new person saved without a patronymic is recorded as having none, so the check box and
        // the text agree when the file is opened again.
        if (isNew && kadryTrimControls(PatronymicEdit->text()).isEmpty() && kadryEditing(PeopleTable.get())) {
            kadryField(PeopleTable.get(), "patronymic")->SetAsString(QString());
            kadryField(PeopleTable.get(), "haspatronymic")->SetAsInteger(0);
        }
        // For a new person this is the step that gives PersonId its value, through
        // PeopleTableAfterPost. Everything below uses that key.
        if (kadryEditing(PeopleTable.get()))
            PeopleTable->Post();
        // A new row comes back under the old key filter: keep the stored
        // person in view, so that a repeated save updates it.
        if (PeopleTable->KeyFilter() != QString::number(personKey()))
            PeopleTable->SetKeyFilter(QString::number(personKey()));
        // Only the placeholder is replaced, so a login typed by the user stays. It comes after the
        // post because the row must exist and the generated login is built from its key.
        dm.ExecuteSQL(QStringLiteral("UPDATE people SET Login = NewLogin('a', ") + QString::number(personKey())
                      + QStringLiteral(") WHERE mid = ") + QString::number(personKey())
                      + QStringLiteral(" AND Login = '<Авто>' "));
        // A mid of 0 in the file means that the person was created in this save. The test must
        // come before the next statement, which overwrites that 0. MatchRecordPath later
        // recognises staff by this Teachers row.
        if (isNew && kadryField(Table, "mid")->AsInteger() == 0)
            dm.ExecuteSQL(QStringLiteral("INSERT INTO Teachers (mid, cid) SELECT ") + QString::number(personKey())
                          + QStringLiteral(", -1;"));
        kadryField(Table, "mid")->SetAsInteger(personKey());
    }
    // Placed after the post, since the register's rows are written under the person's key.
    SaveDocuments();
    Accepted = true;
    QString vusStatement;
    {
        // The same rule as in edtVusEditingDone: a positive number is stored as typed, with its
        // leading zeros, and anything else means no code.
        bool ok = false;
        const QString vus = edtVus->text().trimmed();
        const int n = vus.toInt(&ok);
        if (ok && n > 0) {
            if (!kadryEditing(Table) && !Table->ReadOnly)
                Table->Edit();
            if (kadryEditing(Table))
                kadryField(Table, "vus")->SetAsString(vus);
        } else {
            // The column is emptied by a statement of its own, which is only prepared here and
            // runs after the file has been saved, when a new file's row exists.
            vusStatement = xp::format(QStringLiteral("update xp_personal_file set vus = null where mid = %d;"),
                                      {kadryField(Table, "mid")->AsInteger()});
        }
    }
    // Stores the file's record. All values set above must be in it by now, and ID is valid for a
    // new file only after this call.
    TxpEditForm::SaveData();
    // A new file comes back under the key filter of no record: keep the
    // stored one in view, so that a save repeated after a later step failed
    // updates it instead of finding nothing.
    const QString storedKey = QString::number(xp::varToInt64(ID));
    if (!Table->ReadOnly && Table->KeyFilter() != storedKey) {
        // The reopened record is put back into editing, so that the editors stay usable and a
        // repeated save works on it.
        Table->SetKeyFilter(storedKey);
        if (!Table->IsEmpty())
            Table->Edit();
    }
    // Runs after the base save, so that the save does not write an old code over the null.
    if (!vusStatement.isEmpty())
        dm.ExecuteSQL(vusStatement);
    if (!Table->ReadOnly) {
        // Biography, copied rows and frames are stored under the person's key, so they follow the
        // main records.
        SaveBiography();
        if (SourcePersonId > 0) {
            CopySourceFiles(personKey());
            CopySourceRows(personKey(), SourcePersonId);
            // Cleared once the copy is done, so that a second save from the same form does not
            // copy the rows again.
            SourcePersonId = 0;
        }
        // The frames get the key here because they may have been opened while the person had none.
        if (Frames)
            Frames->SaveAll(personKey());
        // Comes after SaveDocuments and the frames, so that it works from what they have stored.
        SyncPersonalDocuments(personKey());
    }
    // The dismissed person's places in the three staff tables are vacated, not deleted: the rows
    // stay and only the person, the date and the order are emptied. It is part of SaveData's
    // transaction like the rest.
    if (dismissedNow)
        dm.ExecuteSQL(xp::format(QStringLiteral("-- кафедры\n"
                                                "UPDATE cathedra_personnel SET mid = NULL, date = NULL, orderid = NULL "
                                                "WHERE mid = %0:d;\n"
                                                "-- факультеты\n"
                                                "UPDATE faculty_personnel SET mid = NULL, date = NULL, orderid = NULL "
                                                "WHERE mid = %0:d;\n"
                                                "-- подразделения\n"
                                                "UPDATE division_personnel SET mid = NULL, date = NULL, orderid = NULL "
                                                "WHERE mid = %0:d;"),
                                 {personKey()}));
    // Also covers the read-only case, where the block above is skipped.
    SourcePersonId = 0;
}
