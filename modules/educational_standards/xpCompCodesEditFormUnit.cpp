/*
 * Edits one competence code together with its disciplines and courses, its indicators and the
 * links its type calls for. The constructor builds the widgets, FormCreate opens the lookup lists,
 * and NewData or LoadData fills the form. Ticks in the discipline tree live both in the grid and
 * in two temporary tables, which are kept in step so that a new sort order can rebuild the tree
 * from SQL. SaveData reads the grids and writes everything in one transaction with the main
 * record. Deleting an indicator, by contrast, reaches the database at once.
 */
#include "xpCompCodesEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "TableEventsCatalogue.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpCompIndicatorFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpSimpleTableEditUnit.h"
#include "xpUtilUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

namespace {

// The keys of a comma text as integers joined with ","; empty when none.
QString compCodesKeys(const QString &Text)
{
    // The result is put into SQL lists as it stands, so every item that is not a whole number is
    // dropped: "3, x,,7" gives "3,7".
    QStringList keys;
    for (const QString &item : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 v = item.trimmed().toLongLong(&ok);
        if (ok)
            keys << QString::number(v);
    }
    return keys.join(u',');
}

// Delete and Backspace in a lookup combo choose nothing.
class CompCodesComboKeys : public QObject
{
public:
    // The filter belongs to Parent and hands the key on through OnKey, so it needs to know nothing
    // about the combo or the form.
    CompCodesComboKeys(QObject *Parent, std::function<void(int)> OnKey) : QObject(Parent), m_onKey(std::move(OnKey)) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(Event)->key();
            if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
                m_onKey(key);
                // The key stops here, so the combo does not also treat it as editing of its text.
                // All other events take the normal way.
                return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void(int)> m_onKey;
};

} // namespace

TxpCompCodesEditForm::TxpCompCodesEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The base constructor leaves creation open, and FinishCreate completes it. The widgets have
    // to exist by then, so buildUi comes first.
    buildUi();
    FinishCreate();
}

TxpCompCodesEditForm::~TxpCompCodesEditForm() = default;

void TxpCompCodesEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpCompCodesEditForm"));
    setWindowTitle(QStringLiteral("Код компетенции"));
    Table->SetTableName(QStringLiteral("competence_codes"));
    Table->KeyField = QStringLiteral("compet_code_id");

    // Makes a read-only query with its data source. The query is only given its SQL here;
    // connecting and opening wait for FormCreate. The form owns the query through the unique_ptr
    // and the data source as its child.
    auto lookup = [this](std::unique_ptr<TqdmQuery> &Q, TDataSource *&Ds, const QString &Sql) {
        Q = std::make_unique<TqdmQuery>();
        Q->ReadOnly = true;
        Q->SetSQL(Sql);
        Ds = new TDataSource(this);
        Ds->SetDataSet(Q.get());
    };
    lookup(qMainFeature, dsMainFeature,
           QStringLiteral("select xp_list_values, value from xp_list_values where value_group = 1 order by sorting, value"));
    lookup(qDomainFeature, dsDomainFeature,
           QStringLiteral("select xp_list_values, value from xp_list_values where value_group = 2 order by sorting, value"));
    // The first row stands for no category and has a null key. Column o is 0 for it and 1 for the
    // real ones, which keeps it on top whatever the titles are.
    lookup(qCategory, dsCategory,
           QStringLiteral("select null::integer as id, 'Без категории'::varchar(75) as title, 0 as o \r\n"
                          "union all select id, title::varchar(75), 1 from competence_category order by o, title"));

    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);
    using namespace xp::record_form;
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) { Page = AddPage(PageControl, Name, Caption); };
    page(tsMain, "tsMain", QStringLiteral("Главная"));
    page(tsCourses, "tsCourses", QStringLiteral("Дисциплины"));
    page(tsKnow, "tsKnow", QStringLiteral("Знать"));
    page(tsBeAble, "tsBeAble", QStringLiteral("Уметь"));
    page(tsHave, "tsHave", QStringLiteral("Владеть"));
    page(tsExperience, "tsExperience", QStringLiteral("Иметь практический опыт"));
    page(tsIndicators, "tsIndicators", QStringLiteral("Индикаторы достижения"));

    auto *main = new QFormLayout(tsMain);
    cxDBEdtCompetCode = DBText(tsMain, DataSource, "cxDBEdtCompetCode", "compet_code", 25);
    main->addRow(QStringLiteral("Код компетенции"), cxDBEdtCompetCode);
    // Adds a lookup combo bound to Field as a row of the main page. When Beside is given, the
    // combo and that widget share the row inside a container that becomes the parent of the
    // widget.
    auto combo = [this, main](TcxDBLookupComboBox *&C, const char *Name, const QString &Caption, const char *Field,
                              TDataSource *List, const char *Key, const char *Display, QWidget *Beside = nullptr) {
        C = DBLookup(tsMain, DataSource, Name, Field, List, QString::fromLatin1(Key), QString::fromLatin1(Display));
        // C refers to a member and is a parameter of this helper, so the key handler, which runs
        // much later, captures a plain copy of the pointer.
        TcxDBLookupComboBox *box = C;
        C->installEventFilter(new CompCodesComboKeys(this, [this, box](int K) {
            Guard(QStringLiteral("cbKeyDown"), [this, box, K] { cbKeyDown(box, K); });
        }));
        if (!Beside) {
            main->addRow(Caption, C);
            return;
        }
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(C, 1);
        Beside->setParent(w);
        h->addWidget(Beside);
        main->addRow(Caption, w);
    };
    combo(cbMainFeature, "cbMainFeature", QStringLiteral("Основная характеристика"), "mainfeature", dsMainFeature, "xp_list_values",
          "value");
    combo(cbDomainFeature, "cbDomainFeature", QStringLiteral("Характеристика по виду деятельности"), "domainfeature", dsDomainFeature,
          "xp_list_values", "value");
    // Made without a parent, because the combo helper places it in the row's container.
    SpeedButton1 = new QToolButton;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    combo(cbCompetenceCategory, "cbCompetenceCategory", QStringLiteral("Категория компетенции"), "category", dsCategory, "id", "title",
          SpeedButton1);
    {
        auto *w = new QWidget(tsMain);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        // The position in this list is what the record stores in codetype, and it also picks the
        // SQL in ShowLinkText and qdmButtonEdit1ButtonClick. Entries must therefore keep their
        // order: 0 needs no links, 1 to 3 each link to a table of their own.
        cbCodeType = new TcxComboBox(w);
        cbCodeType->setObjectName(QStringLiteral("cbCodeType"));
        for (const QString &t : {QStringLiteral("Типовой"), QStringLiteral("ФГОС"), QStringLiteral("Квалификационные требования"),
                                 QStringLiteral("ОПОП")})
            cbCodeType->ItemList().Add(t);
        cbCodeType->SetItemIndex(-1);
        qdmButtonEdit1 = new TqdmButtonEdit(w);
        qdmButtonEdit1->setObjectName(QStringLiteral("qdmButtonEdit1"));
        // The text is only a rendering of the keys in LinkList, so it cannot be typed. The control
        // stays disabled until a type with links is set.
        qdmButtonEdit1->setReadOnly(true);
        qdmButtonEdit1->setEnabled(false);
        h->addWidget(cbCodeType);
        h->addWidget(qdmButtonEdit1, 1);
        main->addRow(QStringLiteral("Тип"), w);
    }
    cxDBStudyResMemo = DBMemo(tsMain, DataSource, "cxDBStudyResMemo", "study_result");
    main->addRow(QStringLiteral("Наименование компетенции"), cxDBStudyResMemo);

    cxGrayHeaderStyleRep = new TcxStyleRepository(this);
    cxGrayHeaderStyleRep->setObjectName(QStringLiteral("cxGrayHeaderStyleRep"));
    for (auto [name, color] : {std::pair{"GrayHeader", TColor(0xF0F0F0)}, std::pair{"StyleMeta", TColor(0xC0C0C0)}}) {
        TcxStyle *s = cxGrayHeaderStyleRep->Styles().Add();
        s->setName(QString::fromLatin1(name));
        s->setColor(color);
        s->setTextColor(0x000000);
        s->setAssignedValues({TcxStyleValue::svColor});
    }
    cxGrayHeaderStyleRep->setOnLoaded([this](QObject *) { cxGrayHeaderStyleRepLoaded(); });
    // The handler set above looks the two styles up by name and fills GrayHeader and StyleMeta,
    // which the grid's style handler uses.
    cxGrayHeaderStyleRep->loaded();

    auto *courses = new QVBoxLayout(tsCourses);
    CoursesGrid = new TcxTreeList(tsCourses);
    CoursesGrid->setObjectName(QStringLiteral("CoursesGrid"));
    CoursesGrid->setStyleRepository(cxGrayHeaderStyleRep);
    xp::addTreeListColumn(CoursesGrid, "CoursesColumn", QStringLiteral("Дисциплина"), "String", 300);
    xp::addTreeListColumn(CoursesGrid, "shortNameColumn", QStringLiteral("Короткое название"), "String", 120);
    xp::addTreeListColumn(CoursesGrid, "OkColumn", QStringLiteral("Выбрать"), "Boolean", 60);
    // Hidden column with the key of the row, which the click, save and sorting code read back from
    // the node.
    xp::addTreeListColumn(CoursesGrid, "CoursesIDColumn", QStringLiteral("CoursesIDColumn"), "Integer", 40, false);
    xp::addTreeListColumn(CoursesGrid, "statusColumn", QStringLiteral("Статус"), "String", 80);
    CoursesGrid->setOptionsData({});
    CoursesGrid->setOnLoaded([this](QObject *) { CoursesGridLoaded(); });
    // Has to come before the header handlers are attached below, because CoursesGridLoaded is what
    // fills the column pointers they are attached to.
    CoursesGrid->loaded();
    CoursesGrid->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style) {
            CoursesGridcxTreeListStylesGetContentStyle(Column, Node, Style);
        });
    CoursesGrid->setOnClick([this](QObject *) { Guard(QStringLiteral("CoursesGridClick"), [this] { CoursesGridClick(); }); });
    for (TcxTreeListColumn *c : {CoursesColumn, shortNameColumn, OkColumn, statusColumn})
        c->setOnHeaderClick([this](TcxTreeListColumn *Sender) {
            Guard(QStringLiteral("HeaderClick"), [this, Sender] { HeaderClick(Sender); });
        });
    courses->addWidget(CoursesGrid, 1);
    cbFilterCourses = new QCheckBox(QStringLiteral("Выборка"), tsCourses);
    cbFilterCourses->setObjectName(QStringLiteral("cbFilterCourses"));
    courses->addWidget(cbFilterCourses);
    // The clicked signal comes from the user only; setting the box from code would not filter the
    // tree.
    connect(cbFilterCourses, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("cbFilterCoursesClick"), [this] { cbFilterCoursesClick(); }); });

    // Fills a page with a caption and one memo bound to Field. Memo is a reference to the form's
    // member, which SaveData reads later when it looks for empty texts.
    auto memoPage = [this](QWidget *Page, TcxDBMemo *&Memo, const char *Name, const QString &Header, const char *Field) {
        auto *v = new QVBoxLayout(Page);
        v->addWidget(new QLabel(Header, Page));
        Memo = DBMemo(Page, DataSource, Name, Field);
        v->addWidget(Memo, 1);
    };
    memoPage(tsKnow, cxDBKnowMemo, "cxDBKnowMemo", QStringLiteral("Обучающийся должен знать"), "know");
    memoPage(tsBeAble, cxDBBeAbleMemo, "cxDBBeAbleMemo", QStringLiteral("Обучающийся должен уметь"), "be_able");
    memoPage(tsHave, cxDBHaveMemo, "cxDBHaveMemo", QStringLiteral("Обучающийся должен владеть"), "have");
    memoPage(tsExperience, cxDBExpMemo, "cxDBExpMemo", QStringLiteral("Обучающийся должен иметь практический опыт"), "experience");

    auto *ind = new QVBoxLayout(tsIndicators);
    IndicatorsList = new TcxTreeList(tsIndicators);
    IndicatorsList->setObjectName(QStringLiteral("IndicatorsList"));
    // Hidden as well: the indicator's key, by which rows are edited, deleted and saved.
    xp::addTreeListColumn(IndicatorsList, "IndicatorsIDCol", QStringLiteral("IndicatorsIDCol"), "Integer", 40, false);
    xp::addTreeListColumn(IndicatorsList, "IndicatorsCodeCol", QStringLiteral("Код"), "String", 120);
    xp::addTreeListColumn(IndicatorsList, "IndicatorsNameCol", QStringLiteral("Наименование индикатора"), "String", 400);
    IndicatorsList->setOptionsData({});
    IndicatorsList->setOnLoaded([this](QObject *) { IndicatorsListLoaded(); });
    IndicatorsList->loaded();
    ind->addWidget(IndicatorsList, 1);
    auto *ib = new QHBoxLayout;
    auto button = [](TAdvGlowButton *&B, QWidget *Parent, QBoxLayout *Layout, const char *Name, const QString &Caption) {
        B = new TAdvGlowButton(Parent);
        B->setObjectName(QString::fromLatin1(Name));
        B->setCaption(Caption);
        // Without this, Enter pressed in an editor of the dialog could trigger one of these
        // buttons.
        B->setAutoDefault(false);
        Layout->addWidget(B);
    };
    button(AddIndicator, tsIndicators, ib, "AddIndicator", QStringLiteral("Добавить"));
    button(DeleteIndicator, tsIndicators, ib, "DeleteIndicator", QStringLiteral("Удалить"));
    button(EditIndicator, tsIndicators, ib, "EditIndicator", QStringLiteral("Изменить"));
    ib->addStretch(1);
    ind->addLayout(ib);

    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        ProgramResultButton = new TAdvGlowButton(BottomPanel);
        ProgramResultButton->setObjectName(QStringLiteral("ProgramResultButton"));
        ProgramResultButton->setCaption(QStringLiteral("РПД. Перечень план. результатов"));
        // Shown by PageControlChange, and only while the disciplines page is in front.
        ProgramResultButton->setVisible(false);
        bottom->insertWidget(0, ProgramResultButton);
        SaveAndReloadButton = new TAdvGlowButton(BottomPanel);
        SaveAndReloadButton->setObjectName(QStringLiteral("SaveAndReloadButton"));
        SaveAndReloadButton->setCaption(QStringLiteral("Сохранить и продолжить"));
        SetSaveAndContinueButton(SaveAndReloadButton);
        SaveAndReloadButton->setAutoDefault(false);
        // Placed directly before the save button, wherever that stands in the panel's layout.
        bottom->insertWidget(bottom->indexOf(SaveButton), SaveAndReloadButton);
    }

    // Turns a member handler into a slot that runs inside Guard under the handler's name. Name is
    // kept as a bare pointer, so it has to be a string literal or something else that outlives the
    // connection.
    auto guarded = [this](const char *Name, void (TxpCompCodesEditForm::*Handler)()) {
        return [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); };
    };
    connect(SpeedButton1, &QToolButton::clicked, this, guarded("SpeedButton1Click", &TxpCompCodesEditForm::SpeedButton1Click));
    connect(qdmButtonEdit1->Button(), &QAbstractButton::clicked, this,
            guarded("qdmButtonEdit1ButtonClick", &TxpCompCodesEditForm::qdmButtonEdit1ButtonClick));
    // Two signals with different jobs: currentIndexChanged also comes when code sets the type and
    // only enables the link field, while activated comes from a user's choice alone and clears the
    // links.
    connect(cbCodeType, &QComboBox::currentIndexChanged, this,
            guarded("cbCodeTypecxComboBoxPropertiesChange", &TxpCompCodesEditForm::cbCodeTypecxComboBoxPropertiesChange));
    connect(cbCodeType, &QComboBox::activated, this, guarded("cbCodeTypeEditingDone", &TxpCompCodesEditForm::cbCodeTypeEditingDone));
    connect(PageControl, &QTabWidget::currentChanged, this, guarded("PageControlChange", &TxpCompCodesEditForm::PageControlChange));
    connect(AddIndicator, &QAbstractButton::clicked, this, guarded("AddIndicatorClick", &TxpCompCodesEditForm::AddIndicatorClick));
    connect(DeleteIndicator, &QAbstractButton::clicked, this, guarded("DeleteIndicatorClick", &TxpCompCodesEditForm::DeleteIndicatorClick));
    connect(EditIndicator, &QAbstractButton::clicked, this, guarded("EditIndicatorClick", &TxpCompCodesEditForm::EditIndicatorClick));
    connect(ProgramResultButton, &QAbstractButton::clicked, this,
            guarded("ProgramResultButtonClick", &TxpCompCodesEditForm::ProgramResultButtonClick));
    connect(SaveAndReloadButton, &QAbstractButton::clicked, this,
            guarded("SaveAndReloadButtonClick", &TxpCompCodesEditForm::SaveAndReloadButtonClick));
    // Called by the table once the record is posted; SaveData prepares m_emptyTexts for it
    // beforehand.
    Table->AfterPost = [this](TBufDataset &) { TableAfterPost(); };
    resize(720, 520);
}

void TxpCompCodesEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // The lookup queries got their SQL in buildUi and can run only now that they are given the
    // connection.
    for (TqdmQuery *q : {qMainFeature.get(), qDomainFeature.get(), qCategory.get()}) {
        q->SetConnection(dataModule().qdmConnection());
        q->Open();
    }
    PageControl->setCurrentIndex(0);
}

void TxpCompCodesEditForm::CoursesGridLoaded()
{
    // The columns are found by the names given in buildUi, so a renamed column has to be changed
    // in both places.
    auto col = [this](const char *Name) { return CoursesGrid->ColumnByName(QString::fromLatin1(Name)); };
    CoursesColumn = col("CoursesColumn");
    shortNameColumn = col("shortNameColumn");
    OkColumn = col("OkColumn");
    CoursesIDColumn = col("CoursesIDColumn");
    statusColumn = col("statusColumn");
}

void TxpCompCodesEditForm::IndicatorsListLoaded()
{
    auto col = [this](const char *Name) { return IndicatorsList->ColumnByName(QString::fromLatin1(Name)); };
    IndicatorsIDCol = col("IndicatorsIDCol");
    IndicatorsCodeCol = col("IndicatorsCodeCol");
    IndicatorsNameCol = col("IndicatorsNameCol");
}

void TxpCompCodesEditForm::cxGrayHeaderStyleRepLoaded()
{
    GrayHeader = cxGrayHeaderStyleRep->Styles().FindByName(QStringLiteral("GrayHeader"));
    StyleMeta = cxGrayHeaderStyleRep->Styles().FindByName(QStringLiteral("StyleMeta"));
}

void TxpCompCodesEditForm::CoursesGridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node,
                                                                      TcxStyle *&Style)
{
    // Discipline rows are grey and course rows below them keep the normal look. The tick column is
    // left out, so it looks the same on both levels.
    if (Node && Node->Level() == 0 && Column != OkColumn)
        Style = StyleMeta;
}

qint32 TxpCompCodesEditForm::recordKey() const
{
    if (!IsNewRecord())
        return qint32(xp::varToInt64(ID));
    // For a new record this is 0 until the table has been posted and the posted key from then on.
    // Indicators and loading can thus use the key before the form stops counting as new.
    return m_postedKey;
}

// --- new, load

void TxpCompCodesEditForm::BuildCourseTables(qint32 Key)
{
    // tmp_courses feeds the tree. A linked discipline has one row for each of its courses, while
    // an unlinked one has a single row with cid 0, because courses are joined only for linked
    // disciplines. If 5 is linked and has courses 7 and 8, and 6 is not linked, the rows are
    // (5,7), (5,8) and (6,0). Unlinked disciplines without any course are left out.
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_courses; CREATE TEMPORARY TABLE tmp_courses as \r\n"
            "select m.id, m.name, m.shortname, coalesce(l.meta_course_id, 0) as link, \r\n"
            "  case when coalesce(m.status, 0) = 0 then 'идет' else 'закрыт' end as status, \r\n"
            "  coalesce(c.cid, 0) as cid, c.title, c.course_index, (cl.cid is not null) as crs_linked, \r\n"
            "  case when coalesce(c.status, 0) = 0 then 'идет' else 'закрыт' end as crs_status \r\n"
            "from meta_course m \r\n"
            "  left join competence_codes_meta_courses l on l.meta_course_id = m.id and l.competence_code_id = %0:d \r\n"
            "  left join courses c on c.meta_course = m.id and l.meta_course_id is not null \r\n"
            "  left join competence_codes_courses cl on cl.cid = c.cid and cl.compet_code_id = %0:d \r\n"
            "where l.meta_course_id is not null or exists (select 1 from courses x where x.meta_course = m.id) \r\n"
            "order by (l.meta_course_id is null), m.name, m.id, (cl.cid is null), c.title, c.cid"),
        {Key}));
    // tmp_courses_n holds the courses by themselves, whether or not their discipline is linked.
    // CoursesGridClick takes the children from it when a discipline is ticked that had none in the
    // tree. Closed courses are in it only when already linked.
    dm.ExecuteSQL(xp::format(
        QStringLiteral(
            "DROP TABLE IF EXISTS tmp_courses_n; CREATE TEMPORARY TABLE tmp_courses_n as \r\n"
            "select c.cid, c.title, c.course_index, (cl.cid is not null) as crs_linked, \r\n"
            "  case when coalesce(c.status, 0) = 0 then 'идет' else 'закрыт' end as crs_status, c.meta_course \r\n"
            "from courses c left join competence_codes_courses cl on cl.cid = c.cid and cl.compet_code_id = %0:d \r\n"
            "where coalesce(c.status, 0) = 0 or cl.cid is not null \r\n"
            "order by (cl.cid is null), c.title, c.course_index, c.cid"),
        {Key}));
}

void TxpCompCodesEditForm::NewData()
{
    TxpEditForm::NewData();
    // A form handed out again starts without what the last record left.
    LinkList.clear();
    qdmButtonEdit1->setText(QString());
    IndicatorsList->Clear();
    cbCodeType->SetItemIndex(0);
    // Called directly, since setting an index that is already set sends no signal and the link
    // field would keep its old state.
    cbCodeTypecxComboBoxPropertiesChange();
    // Key 0 stands for the record not stored yet, so the disciplines come up without links.
    BuildCourseTables(0);
    PageControl->setTabVisible(PageControl->indexOf(tsIndicators), false);
    if (Table->Active() && !Table->ReadOnly) {
        // Fields can be set only in an edit or insert state; a table that is already in one is
        // left as it is.
        if (Table->State() == dsBrowse)
            Table->Edit();
        // The competence tree hands its category as a property.
        qint32 category = getParam(QStringLiteral("category"));
        if (category == 0 && property("category").isValid())
            category = qint32(property("category").toLongLong());
        // No category is null, as "Без категории" is.
        if (category != 0)
            Table->FieldByName(QStringLiteral("category"))->SetAsVariant(category);
        const qint32 main = getParam(QStringLiteral("mainfeature"));
        if (main != 0)
            Table->FieldByName(QStringLiteral("mainfeature"))->SetAsVariant(main);
    }
    // Comes after the fields are set, because it locks the main feature combo when that field
    // already has a value.
    ShowLinkText();
    FillCourses();
}

void TxpCompCodesEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // The list keeps the rows added since the load; another record starts empty.
    if (m_loadedKey != recordKey())
        IndicatorsList->Clear();
    m_loadedKey = recordKey();
    qdmButtonEdit1->setText(QString());
    PageControl->setTabVisible(PageControl->indexOf(tsIndicators), true);
    const qint32 key = recordKey();
    // The array column is turned into comma text, for instance "12,7", which is the form LinkList
    // has everywhere. Null becomes an empty text.
    dataModule().GetStringFromSQL(
        LinkList, xp::format(QStringLiteral("select coalesce(array_to_string(link_fgos, ','), '') from competence_codes where compet_code_id = %s;"),
                             {QString::number(key)}));
    // The temporary tables have to be rebuilt for this key before FillCourses reads them.
    BuildCourseTables(key);
    FillCourses();
    FillIndicators();
    TField *type = Table->FindField(QStringLiteral("codetype"));
    // A missing or null type leaves nothing chosen, which ValidateData refuses later.
    cbCodeType->SetItemIndex(type && !type->IsNull() ? type->AsInteger() : -1);
    // The same index as before sends no change.
    cbCodeTypecxComboBoxPropertiesChange();
    ShowLinkText();
}

void TxpCompCodesEditForm::ShowLinkText()
{
    // Shows names for the keys in LinkList. The type decides which table the keys belong to, so
    // the same key means different things under different types.
    const QString keys = compCodesKeys(LinkList);
    if (!keys.isEmpty() && qdmButtonEdit1->isEnabled()) {
        QString sql;
        switch (cbCodeType->currentIndex()) {
        case 1:
            // array_position keeps the order in which the keys are stored: for "7,3" the text of 7
            // comes before that of 3. A program without a registration number is shown by its
            // name.
            sql = QStringLiteral("select string_agg(coalesce(nullif(dir_reg_num, ''), program_name), ',' "
                                 "order by array_position(array[%0:s], edu_direct_id)) from edu_direction where edu_direct_id in (%0:s)");
            break;
        case 2:
            sql = QStringLiteral("select string_agg(coalesce(name, 'б/н'), ',' order by array_position(array[%0:s], id)) "
                                 "from xp_kt_proekt where id in (%0:s)");
            break;
        case 3:
            sql = QStringLiteral("select string_agg(coalesce(nullif(abbreviation, ''), name), ',' "
                                 "order by array_position(array[%0:s], ps_id)) from preparation_structure where ps_id in (%0:s)");
            break;
        default: break;
        }
        if (!sql.isEmpty()) {
            QString text;
            dataModule().GetStringFromSQL(text, xp::format(sql, {keys}));
            qdmButtonEdit1->setText(text);
        }
    }
    cbCodeType->setEnabled(cbCodeType->currentIndex() < 0);
    TField *main = Table->Active() ? Table->FindField(QStringLiteral("mainfeature")) : nullptr;
    // The main feature can be chosen only while its field is null. With no active table or no such
    // field the combo stays enabled.
    cbMainFeature->setEnabled(!main || main->IsNull());
}

// Adds a discipline at the top level when Parent is null, otherwise a course below it. The key
// column therefore holds a meta_course id at level 0 and a course cid at level 1, and code that
// reads it has to look at the level first.
TcxTreeListNode *TxpCompCodesEditForm::addCourseRow(TcxTreeListNode *Parent, qint32 Key, const QString &Name, const QString &Short,
                                                    bool Checked, const QString &Status)
{
    TcxTreeListNode *n = Parent ? Parent->AddChild() : CoursesGrid->Add();
    n->setValue(CoursesColumn->ItemIndex(), Name);
    n->setValue(shortNameColumn->ItemIndex(), Short);
    n->setValue(CoursesIDColumn->ItemIndex(), Key);
    n->setValue(OkColumn->ItemIndex(), Checked);
    n->setValue(statusColumn->ItemIndex(), Status);
    return n;
}

void TxpCompCodesEditForm::FillCourses()
{
    const xp::TWaitCursor waitCursor;
    CoursesGrid->BeginUpdate();
    // The guard ends the update even if a query below throws; otherwise the grid would stay
    // frozen.
    auto end = qScopeGuard([this] { CoursesGrid->EndUpdate(); });
    CoursesGrid->Clear();
    // The rows of one discipline stay together when the sort column ties.
    const QString order = SortColumn.isEmpty()
                              ? QString()
                              : QStringLiteral(" order by ") + SortColumn + (SortDescending ? QStringLiteral(" desc") : QString())
                                    + QStringLiteral(", id");
    // The tree is rebuilt from the temporary table and not from the stored links, so ticks
    // recorded there but not yet saved are read back.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral("select * from tmp_courses %s"), {order}));
    TcxTreeListNode *top = nullptr;
    for (; !q->Eof(); q->Next()) {
        auto F = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name)); };
        const qint32 id = F("id")->AsInteger();
        // A new discipline row starts when the id changes, so rows of one discipline must follow
        // each other. That is why id is added to the sort: two disciplines with the same status
        // could otherwise alternate and each appear several times.
        if (!top || top->getValue(CoursesIDColumn->ItemIndex()).toInt() != id)
            top = addCourseRow(nullptr, id, F("name")->AsString(), F("shortname")->AsString(), F("link")->AsInteger() > 0,
                               F("status")->AsString());
        // A cid of 0 is a discipline row without a course. A closed course is shown only when it
        // is linked, so that an old link stays visible and can be removed.
        if (F("cid")->AsInteger() > 0 && (F("crs_linked")->AsBoolean() || F("crs_status")->AsString() == QStringLiteral("идет")))
            addCourseRow(top, F("cid")->AsInteger(), F("title")->AsString(), F("course_index")->AsString(), F("crs_linked")->AsBoolean(),
                         F("crs_status")->AsString());
    }
    CoursesGrid->FullExpand();
    CoursesGrid->ApplyBestFit();
}

void TxpCompCodesEditForm::FillIndicators()
{
    // The keys in the list are collected before it is cleared, so indicators added in this form
    // are found again even if they do not yet carry the code's key. The leading 0 keeps the IN
    // list valid when there are no rows.
    QStringList keys{QStringLiteral("0")};
    for (TcxTreeListNode *n = IndicatorsList->GetFirstNode(); n; n = n->GetNextSibling())
        keys << QString::number(n->getValue(IndicatorsIDCol->ItemIndex()).toInt());
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT id,code,name FROM  competence_indicators WHERE  compet_code_id=%d or id in (%s) ORDER BY code"),
                   {recordKey(), keys.join(u',')}));
    IndicatorsList->BeginUpdate();
    IndicatorsList->Clear();
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = IndicatorsList->Add();
        n->setValue(IndicatorsIDCol->ItemIndex(), q->FieldByName(QStringLiteral("id"))->AsInteger());
        n->setValue(IndicatorsCodeCol->ItemIndex(), q->FieldByName(QStringLiteral("code"))->AsString());
        n->setValue(IndicatorsNameCol->ItemIndex(), q->FieldByName(QStringLiteral("name"))->AsString());
    }
    IndicatorsList->EndUpdate();
    // The list now matches the database, so SaveData has no deletion to follow up.
    IndicatorsTag = 0;
}

// --- the discipline tree

void TxpCompCodesEditForm::HeaderClick(TcxTreeListColumn *Column)
{
    // The name goes straight into the ORDER BY, so it comes from this fixed set of columns of
    // tmp_courses. The first click on "Дисциплина" gives "order by name, id", the second "order by
    // name desc, id", and a click on another column starts ascending again.
    QString column;
    if (Column == CoursesColumn)
        column = QStringLiteral("name");
    else if (Column == shortNameColumn)
        column = QStringLiteral("shortname");
    else if (Column == OkColumn)
        column = QStringLiteral("link");
    else
        column = QStringLiteral("status");
    if (column == SortColumn) {
        SortDescending = !SortDescending;
    } else {
        SortColumn = column;
        SortDescending = false;
    }
    FillCourses();
}

void TxpCompCodesEditForm::CoursesGridClick()
{
    TcxTreeListNode *n = CoursesGrid->GetFocusedNode();
    // Only the tick column reacts; clicks elsewhere in the tree just move the focus.
    if (!n || CoursesGrid->GetFocusedColumn() != OkColumn)
        return;
    TxpDataModule &dm = dataModule();
    // The new state is the opposite of the shown one. The grid is set here and the temporary
    // tables are changed below by flipping their value, so both must have agreed before the click.
    const bool checked = !n->getValue(OkColumn->ItemIndex()).toBool();
    n->setValue(OkColumn->ItemIndex(), checked);
    const qint32 key = n->getValue(CoursesIDColumn->ItemIndex()).toInt();
    if (n->Level() == 0) {
        dm.ExecuteSQL(xp::format(QStringLiteral("update tmp_courses set link = case when coalesce(link, 0) > 0 then 0 else 1 end where id = %s"),
                                 {QString::number(key)}));
        // A course cannot stay linked without its discipline, so unticking the discipline unticks
        // all its courses in the grid and in both tables.
        if (!checked) {
            for (int i = 0; i < n->GetCount(); ++i) {
                TcxTreeListNode *c = n->getItem(i);
                c->setValue(OkColumn->ItemIndex(), false);
                const QString cid = QString::number(c->getValue(CoursesIDColumn->ItemIndex()).toInt());
                dm.ExecuteSQL(xp::format(QStringLiteral("update tmp_courses_n set crs_linked = false where cid = %s"), {cid}));
                dm.ExecuteSQL(xp::format(QStringLiteral("update tmp_courses set crs_linked = false where cid = %s"), {cid}));
            }
        } else if (n->GetCount() == 0) {
            // The discipline was not linked when the tables were built, so its courses are not in
            // the tree yet. They are fetched now and filtered by the same rule as in FillCourses.
            std::unique_ptr<TqdmQuery> q =
                dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select * from tmp_courses_n where meta_course = %d"), {key}));
            for (; !q->Eof(); q->Next()) {
                auto F = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name)); };
                if (F("crs_linked")->AsBoolean() || F("crs_status")->AsString() == QStringLiteral("идет"))
                    addCourseRow(n, F("cid")->AsInteger(), F("title")->AsString(), F("course_index")->AsString(),
                                 F("crs_linked")->AsBoolean(), F("crs_status")->AsString());
            }
            CoursesGrid->FullExpand();
            CoursesGrid->ApplyBestFit();
        }
    } else {
        const QString cid = QString::number(key);
        dm.ExecuteSQL(xp::format(QStringLiteral("update tmp_courses_n set crs_linked = not crs_linked where cid = %s"), {cid}));
        dm.ExecuteSQL(xp::format(QStringLiteral("update tmp_courses set crs_linked = not crs_linked where cid = %s"), {cid}));
        // Ticking a course also ticks its discipline, because CheckedLists and SaveData pass over
        // courses whose discipline is not ticked. Unticking a course leaves the discipline as it
        // is.
        if (checked && n->Parent()) {
            n->Parent()->setValue(OkColumn->ItemIndex(), true);
            dm.ExecuteSQL(xp::format(QStringLiteral("update tmp_courses set link = 1 where id = %s"),
                                     {QString::number(n->Parent()->getValue(CoursesIDColumn->ItemIndex()).toInt())}));
        }
    }
    CoursesGrid->FullRefresh();
}

void TxpCompCodesEditForm::cbFilterCoursesClick()
{
    const bool filter = cbFilterCourses->isChecked();
    for (TcxTreeListNode *n = CoursesGrid->GetFirstNode(); n; n = n->GetNext())
        n->SetVisible(!filter || n->getValue(OkColumn->ItemIndex()).toBool());
    CoursesGrid->FullRefresh();
}

void TxpCompCodesEditForm::CheckedLists(QString &Disciplines, QString &Courses) const
{
    // Both lists start with 0, so they are never empty and can be used in IN and NOT IN without a
    // special case. With discipline 5 and its courses 7 and 8 ticked they become "0,5" and
    // "0,7,8"; with nothing ticked each is "0".
    QStringList d{QStringLiteral("0")}, c{QStringLiteral("0")};
    for (TcxTreeListNode *n = CoursesGrid->GetFirstNode(); n; n = n->GetNextSibling()) {
        if (!n->getValue(OkColumn->ItemIndex()).toBool())
            continue;
        d << QString::number(n->getValue(CoursesIDColumn->ItemIndex()).toInt());
        for (int i = 0; i < n->GetCount(); ++i)
            if (n->getItem(i)->getValue(OkColumn->ItemIndex()).toBool())
                c << QString::number(n->getItem(i)->getValue(CoursesIDColumn->ItemIndex()).toInt());
    }
    Disciplines = d.join(u',');
    Courses = c.join(u',');
}

// --- type, links, category

void TxpCompCodesEditForm::cbKeyDown(TcxDBLookupComboBox *Combo, int Key)
{
    if (Key == Qt::Key_Delete || Key == Qt::Key_Backspace)
        Combo->SetKeyValue(0);
}

void TxpCompCodesEditForm::cbCodeTypecxComboBoxPropertiesChange()
{
    // Index 0 needs no links and -1 is no type, so neither enables the field.
    qdmButtonEdit1->setEnabled(cbCodeType->currentIndex() > 0);
}

void TxpCompCodesEditForm::cbCodeTypeEditingDone()
{
    // The keys belong to the table of the type chosen before and would point to unrelated rows
    // under the new one. Loading a record sets the type from code and does not come through here,
    // so its links are kept.
    qdmButtonEdit1->setText(QString());
    LinkList.clear();
}

void TxpCompCodesEditForm::qdmButtonEdit1ButtonClick()
{
    QString sql;
    switch (cbCodeType->currentIndex()) {
    case 1:
        sql = QStringLiteral(
            "select e.edu_direct_id as key, e.dir_reg_num as \"Регистр.№\", e.program_name as \"Название образовательной программы\", \r\n"
            "  t.training_index as \"Индекс\", t.training_direct as \"Направление подготовки (спец-сть)\", e.dir_reg_date as \"Дата\", \r\n"
            "  e.\"Gen_GOS\" as \"Поколение\", t.qualification as \"Квалификация\", p.name as \"Уровень образования\" \r\n"
            "from edu_direction e \r\n"
            "  left join training_directions t on t.training_direct_id = e.training_direct_id \r\n"
            "  left join preparation_structure p on p.ps_id = e.program_level \r\n"
            "where e.dir_state and coalesce(p.education_level, 1) <> 3 \r\n"
            "order by 2");
        break;
    case 2:
        sql = QStringLiteral(
            "select k.id as key, k.name as \"Название\", m.name as \"Макет \", mp.name as \"Военная специальность\", \r\n"
            "  case k.status when 0 then 'Проект' when 1 then 'Утвержден' end as \"Статус\" \r\n"
            "from xp_kt_proekt k \r\n"
            "  left join xp_kt_maket m on m.id = k.kt_maket \r\n"
            "  left join militaryprofession mp on mp.mpid = k.mpid \r\n"
            "order by k.name");
        break;
    case 3:
        sql = QStringLiteral(
            "select p.ps_id as key, p.name as \"Уровень образования\", p.abbreviation as \"Сокращение\", \r\n"
            "  c.name as \"Категория обучающихся\", \r\n"
            "  (select count(*) from edu_direction e where e.program_level = p.ps_id and e.dir_state) as \"Число образовательных программ\" \r\n"
            "from preparation_structure p left join prep_struc_category c on c.cid = p.listener_category \r\n"
            "order by p.name");
        break;
    default: return;
    }
    // The selection works on a copy, so LinkList stays unchanged when the user cancels.
    QString chosen = compCodesKeys(LinkList);
    if (!SelectValues(sql, QString(), QStringLiteral("key"), this, QVariant(), chosen, QString(), QString(), false, true, 0, QString(),
                      QString(), QString(), false, false))
        return;
    LinkList = compCodesKeys(chosen);
    // ShowLinkText leaves the text alone when there are no keys, so the old names are removed
    // first in case everything was deselected.
    qdmButtonEdit1->setText(QString());
    ShowLinkText();
}

void TxpCompCodesEditForm::SpeedButton1Click()
{
    if (ReadOnly)
        return;
    auto *edit = new TxpSimpleTableEdit(this);
    edit->TableName = QStringLiteral("competence_category");
    edit->KeyField = QStringLiteral("id");
    edit->FieldSpecs = QStringList{QStringLiteral("title::varchar(150) AS \"Категория\"")};
    edit->InUseSQL = QStringLiteral("SELECT category FROM competence_codes WHERE category = %s");
    edit->LoadData();
    edit->exec();
    // The combo's list was read when the form was created; reopening the query brings in the
    // categories just added, renamed or deleted.
    qCategory->Close();
    qCategory->Open();
}

void TxpCompCodesEditForm::PageControlChange()
{
    ProgramResultButton->setVisible(PageControl->currentWidget() == tsCourses);
}

// --- indicators

bool TxpCompCodesEditForm::openIndicator(qint32 Id, const QString &Proposed)
{
    // Opens the indicator form for a stored indicator, or for a new one when Id is 0, and gives
    // false when it was not accepted.
    auto form = std::make_unique<TxpCompIndicatorForm>(this);
    form->ID = QVariant(Id);
    form->ProposedCode = Proposed;
    // Takes the ticks as they stand in the tree now, including those not saved yet.
    CheckedLists(form->DisciplineList, form->CourseList);
    form->CompetCodeId = recordKey();
    form->CompetCodeIdText = QString::number(recordKey());
    form->ShowModal();
    if (!form->Accepted)
        return false;
    if (Id == 0) {
        // The new row gets only its key. FillIndicators collects the keys in the list before
        // reading, so this is enough for it to load the code and the name.
        TcxTreeListNode *n = IndicatorsList->Add();
        n->setValue(IndicatorsIDCol->ItemIndex(), qint32(xp::varToInt64(form->ID)));
    }
    FillIndicators();
    return true;
}

void TxpCompCodesEditForm::AddIndicatorClick()
{
    int count = 0;
    for (TcxTreeListNode *n = IndicatorsList->GetFirstNode(); n; n = n->GetNextSibling())
        ++count;
    // Cut in characters: the whole proposal fits the 25 of the code editor.
    const QString head = xp::format(QStringLiteral("ИД-%0:d "), {count + 1});
    const QString code = cxDBEdtCompetCode->text();
    // With two indicators in the list the head is "ИД-3 ", five characters, so up to 20 characters
    // of the competence code follow. The lower bound of 0 matters because left() with a negative
    // length returns the whole text.
    openIndicator(0, xp::format(QStringLiteral("ИД-%0:d %1:s"), {count + 1, code.left(qMax(0, 25 - int(head.size())))}));
}

void TxpCompCodesEditForm::EditIndicatorClick()
{
    if (TcxTreeListNode *n = IndicatorsList->GetFocusedNode())
        openIndicator(n->getValue(IndicatorsIDCol->ItemIndex()).toInt(), QString());
}

void TxpCompCodesEditForm::DeleteIndicatorClick()
{
    TcxTreeListNode *n = IndicatorsList->GetFocusedNode();
    if (!n)
        return;
    const QString key = QString::number(n->getValue(IndicatorsIDCol->ItemIndex()).toInt());
    TxpDataModule &dm = dataModule();
    // Runs straight away and does not wait for the form to be saved. The links to disciplines and
    // courses are removed by key along with the indicator.
    dm.ExecuteSQL(QStringLiteral("DELETE FROM competence_indicators WHERE id = ") + key);
    dm.ExecuteSQL(QStringLiteral("DELETE FROM competence_indicator_meta_courses where competence_indicator_id = ") + key);
    dm.ExecuteSQL(QStringLiteral("DELETE FROM competence_indicator_courses where competence_indicator_id = ") + key);
    n->Delete();
    // Tells SaveData that the list has lost a row, so that it removes indicators of this code that
    // are no longer listed and writes back the code and name of the rest.
    IndicatorsTag = 1;
}

void TxpCompCodesEditForm::ProgramResultButtonClick()
{
    TcxTreeListNode *n = CoursesGrid->GetFocusedNode();
    // Only ticked rows have results to show here.
    if (!n || !n->getValue(OkColumn->ItemIndex()).toBool())
        return;
    qint32 discipline = n->getValue(CoursesIDColumn->ItemIndex()).toInt(), course = 0;
    // On a course row the key is the course and the discipline comes from the parent. On a
    // discipline row course stays 0, and the query then takes all courses of the discipline.
    if (n->Level() > 0 && n->Parent()) {
        course = discipline;
        discipline = n->Parent()->getValue(CoursesIDColumn->ItemIndex()).toInt();
    }
    QString chosen;
    if (!SelectValues(xp::format(QStringLiteral(
                                     "select cc.id_curriculum_course, concat_ws(' ', c.course_index, c.title) as \"Дисциплина РПД\", \r\n"
                                     "  cc.title as \"Программа\", cu.cname as \"Учебный план\" \r\n"
                                     "from curriculum_course cc \r\n"
                                     "  join curriculum_detail d on d.id_curr_detail = cc.id_curr_detail \r\n"
                                     "  join courses c on c.cid = d.cid \r\n"
                                     "  left join curriculum cu on cu.idcurriculum = d.idcurriculum \r\n"
                                     "where c.meta_course = %0:d and (%1:d = 0 or c.cid = %1:d) \r\n"
                                     "order by 2, 3, 4"),
                                 {discipline, course}),
                      QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Рабочие программы"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    // The chosen text has to be a single number; anything else, an empty choice included, ends the
    // action quietly.
    const qint32 programme = chosen.toInt(&ok);
    if (!ok)
        return;
    // The work-programme form belongs to its own subsystem; not registered, nothing opens.
    TxpEditFormRef form = CreateEditForm(QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"), this, QString(),
                                         programme);
    if (!form)
        return;
    // Set before ShowModal, since that call does not return until the form is closed.
    form->setParam(QStringLiteral("OpenPage"), 2);
    form->ShowModal();
}

// --- validation, saving

bool TxpCompCodesEditForm::refuse(QWidget *Control, const QString &Message)
{
    // The page comes to the front first, because a control on a hidden page is not visible and
    // would get no focus.
    PageControl->setCurrentWidget(tsMain);
    if (Control->isVisible() && Control->isEnabled())
        Control->setFocus();
    ShowInformation(Message);
    // The result is constant so that ValidateData can report and leave in one statement.
    return false;
}

bool TxpCompCodesEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    // A field that is missing from the table counts as empty.
    auto isNull = [this](const char *Name) {
        TField *f = Table->FindField(QString::fromLatin1(Name));
        return !f || f->IsNull();
    };
    if (isNull("compet_code"))
        return refuse(cxDBEdtCompetCode, QStringLiteral("Заполните поле \"Код компетенции\"."));
    if (isNull("mainfeature"))
        return refuse(cbMainFeature, QStringLiteral("Заполните поле \"основная характеристика\"."));
    if (cbCodeType->currentIndex() < 0)
        return refuse(cbCodeType, QStringLiteral("Заполните поле \"Тип\"."));
    // Types 1 to 3 need at least one usable key, while type 0 is accepted without links. The keys
    // are checked after filtering, so a text without any number counts as empty.
    if (cbCodeType->currentIndex() > 0 && compCodesKeys(LinkList).isEmpty())
        return refuse(qdmButtonEdit1, QStringLiteral("Заполните поле \"Выбор\"."));
    return true;
}

void TxpCompCodesEditForm::SaveData()
{
    if (Table->State() == dsBrowse)
        Table->Edit();
    // The names of the empty memos are noted before the save; TableAfterPost sets those columns to
    // null once the row exists and its key is known.
    m_emptyTexts.clear();
    for (auto [memo, field] : {std::pair{cxDBStudyResMemo, "study_result"}, std::pair{cxDBKnowMemo, "know"},
                               std::pair{cxDBBeAbleMemo, "be_able"}, std::pair{cxDBHaveMemo, "have"},
                               std::pair{cxDBExpMemo, "experience"}})
        if (memo->toPlainText().isEmpty())
            m_emptyTexts << QString::fromLatin1(field);
    // The type combo is not bound to the table, so its index is written into the field here.
    Table->FieldByName(QStringLiteral("codetype"))->SetAsVariant(cbCodeType->currentIndex());
    Accepted = true;
    // Reset so that recordKey cannot give the key of an earlier post while this one is under way.
    m_postedKey = 0;
    // The code, its links, indicators and disciplines stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        TxpEditForm::SaveData();
        // Read after the base save, because a new record has no key before it and every statement
        // below needs one.
        const qint32 key = qint32(xp::varToInt64(ID));
        TxpDataModule &dm = dataModule();
        const QString links = compCodesKeys(LinkList);
        // An empty selection is stored as null, since PostgreSQL cannot tell the type of a bare
        // ARRAY[]. LoadData turns the null back into an empty text.
        dm.ExecuteSQL(links.isEmpty()
                          ? xp::format(QStringLiteral("UPDATE competence_codes SET link_fgos = NULL WHERE compet_code_id = %d"), {key})
                          : xp::format(QStringLiteral("UPDATE competence_codes SET link_fgos = ARRAY[%s] WHERE compet_code_id = %d"),
                                       {links, key}));
        // The leading 0 keeps NOT IN valid for an empty list, in which case all indicators of the
        // code are deleted.
        QStringList rows{QStringLiteral("0")};
        QString updates;
        for (TcxTreeListNode *n = IndicatorsList->GetFirstNode(); n; n = n->GetNextSibling()) {
            const qint32 id = n->getValue(IndicatorsIDCol->ItemIndex()).toInt();
            rows << QString::number(id);
            updates += xp::format(QStringLiteral("\r\nUPDATE competence_indicators SET  code=%1:s, name=%2:s WHERE id = %0:d; "),
                                  {id, VariantAsSQL(n->getValue(IndicatorsCodeCol->ItemIndex())),
                                   VariantAsSQL(n->getValue(IndicatorsNameCol->ItemIndex()))});
        }
        // Runs only after a deletion in this form. The updates collected above go in the same
        // batch.
        if (IndicatorsTag == 1)
            dm.ExecuteSQL(xp::format(QStringLiteral("DELETE FROM  competence_indicators WHERE compet_code_id=%d AND id NOT IN (%s); %s"),
                                     {key, rows.join(u','), updates}));
        QString disciplines, courses;
        CheckedLists(disciplines, courses);
        // Links that are no longer ticked are deleted first, and the loop below then adds those
        // that are missing. Rows that were linked and still are stay untouched. With nothing
        // ticked the list is "0" and all links of the code go.
        QString batch = xp::format(QStringLiteral("DELETE FROM competence_codes_meta_courses WHERE competence_code_id = %0:d and meta_course_id NOT IN (%1:s);\r"),
                                   {key, disciplines})
                        + xp::format(QStringLiteral("DELETE FROM competence_codes_courses WHERE compet_code_id = %0:d and cid NOT IN (%1:s);\r"),
                                     {key, courses});
        for (TcxTreeListNode *d = CoursesGrid->GetFirstNode(); d; d = d->GetNextSibling()) {
            if (!d->getValue(OkColumn->ItemIndex()).toBool())
                continue;
            const qint32 meta = d->getValue(CoursesIDColumn->ItemIndex()).toInt();
            batch += xp::format(QStringLiteral("INSERT INTO competence_codes_meta_courses (meta_course_id, competence_code_id) SELECT %0:d, %1:d "
                                               "WHERE NOT EXISTS (SELECT 1 FROM competence_codes_meta_courses WHERE meta_course_id = %0:d "
                                               "AND competence_code_id = %1:d);\r"),
                                {meta, key});
            // Courses are visited only below a ticked discipline, as in CheckedLists, so both
            // agree on which links remain.
            for (int i = 0; i < d->GetCount(); ++i)
                if (d->getItem(i)->getValue(OkColumn->ItemIndex()).toBool())
                    batch += xp::format(QStringLiteral("INSERT INTO competence_codes_courses (cid, compet_code_id) SELECT %0:d, %1:d "
                                                       "WHERE NOT EXISTS (SELECT 1 FROM competence_codes_courses WHERE cid = %0:d "
                                                       "AND compet_code_id = %1:d);\r"),
                                        {d->getItem(i)->getValue(CoursesIDColumn->ItemIndex()).toInt(), key});
        }
        dm.ExecuteSQL(batch);
        // One entry is just the leading 0, which mid(1) cuts off. The listed indicators are tied
        // to the code here, which covers those added before it had a key.
        if (rows.size() > 1)
            dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE competence_indicators SET compet_code_id = %s WHERE id in (%s)"),
                                     {QString::number(key), rows.mid(1).join(u',')}));
    });
}

void TxpCompCodesEditForm::TableAfterPost()
{
    // A new record gets its key from the insert itself, since ID does not hold it yet at this
    // point.
    const qint32 key = IsNewRecord() ? qint32(xp::varToInt64(Table->ReturnedKey())) : qint32(xp::varToInt64(ID));
    m_postedKey = key;
    // An emptied memo would otherwise leave an empty text in the column instead of null.
    for (const QString &field : m_emptyTexts)
        SetFieldToNull(QStringLiteral("competence_codes"), QStringLiteral("compet_code_id"), field, key);
}

void TxpCompCodesEditForm::SaveAndReloadButtonClick()
{
    // Moving the focus takes it from the editor in use, and UpdateRecord then brings the values of
    // the controls into the record. ValidateData looks at the fields, so both have to happen
    // before it.
    SaveAndReloadButton->setFocus();
    const xp::TWaitCursor waitCursor;
    if (Table->State() == dsEdit || Table->State() == dsInsert)
        Table->UpdateRecord();
    if (!ValidateData())
        return;
    SaveData();
    // Loads the record again under its stored key, which also shows the indicators page that
    // NewData had hidden.
    LoadData();
    // Cleared after the reload, so that values set in the controls by the reload do not leave the
    // form marked as changed.
    Modified = false;
    PageControl->setCurrentWidget(tsMain);
}

void TxpCompCodesEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // Done after the base has worked out ReadOnly. A reader without the right to edit does not see
    // the button at all.
    SaveAndReloadButton->setEnabled(!ReadOnly);
    SaveAndReloadButton->setVisible(!ReadOnly);
}
