/*
 * Builds and runs the edit form of a discipline's work programme, a main page and eleven further
 * tabs around one curriculum_course record. LoadData fills what belongs to the record, and
 * LoadPage reads other tabs when they are first needed. Each page keeps a state in its Tag
 * property: 0 not loaded, 1 loaded, 2 changed. MarkControlChanged raises the state and notes the
 * control's name in ChangedControls; SaveData writes the record and the pages at 2 in one
 * transaction, reports names still noted, and resets the other tabs to 0 so that they are read
 * again.
 */
#include "xpCurriculumCourseEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "DateFormat.h"
#include "DialogConstructorUnit.h"
#include "Exception.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "TImageList.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "VirtualStringTree.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "qdmDBClient.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFilesFrameUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"
#include "Clock.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <functional>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QPainter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// Goes into material_desc for a new programme, and later through applyMaterialDefault while that
// field is null, so a text already entered is kept.
const QString TxpCurriculumCourseEditForm::DefaultMaterialText = QStringLiteral(
    "Аудиторная и самостоятельная работа обучающихся обеспечивается учебными помещениями, техническими и электронными "
    "средствами обучения, в состав которых входят:");

namespace {

// Lets the form fill the rectangles of the further curricula first.
class TxpCourseExtraProgramsDelegate : public QStyledItemDelegate
{
public:
    TxpCourseExtraProgramsDelegate(TxpCurriculumCourseEditForm *Form, QObject *Parent)
        : QStyledItemDelegate(Parent), m_form(Form)
    {
    }
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // The fill must come before the base paint, or it would cover the check box and the text.
        m_form->ExtraProgramsDrawItem(Painter, Option.rect, Index.row());
        QStyledItemDelegate::paint(Painter, Option, Index);
    }

private:
    // Borrowed, not owned: the delegate is a child of a list box on this form and goes when the
    // list goes.
    TxpCurriculumCourseEditForm *m_form;
};

// The kit description's memo: leaving it ends its editing.
using TxpCourseUmkMemo = xp::work_programmes::TExitMemo;

// Captions and patterns alternate between bars, and the first pair joins the patterns of the
// others with semicolons. setupFilesFrame converts the string into Qt name filters, so a new
// format needs its own pair and a place in the first one.
const char *const CourseEditMethodFilter =
    "Все файлы для загрузки|*.xlsx;*.xls;*.ods|Докумет Microsoft Excel 2007 (*.xlsx)|*.xlsx|"
    "Докумет Microsoft Excel 97 (*.xls)|*.xls|Документ Open-Office (*.ods)|*.ods";
// Built like the filter above, with the Word formats added; the general files page uses it.
const char *const CourseEditFilesFilter =
    "Все файлы для загрузки|*.docx;*.doc;*.xlsx;*.xls;*.ods|Документ Word 2007 (*.docx)|*.docx|"
    "Документ Word 97 (*.doc)|*.doc|Докумет Microsoft Excel 2007 (*.xlsx)|*.xlsx|"
    "Докумет Microsoft Excel 97 (*.xls)|*.xls|Документ Open-Office (*.ods)|*.ods";

// The busy window of a page load or save: ten steps, freed at the end.
class TCoursePageIndicator
{
public:
    explicit TCoursePageIndicator(QWidget *Owner) : m_form(std::make_unique<TxpFindIndicatorForm>(Owner))
    {
        m_form->SetMax(10);
        m_form->SetPosition(0);
        m_form->show();
        // Gives the window a chance to paint before the blocking work starts; without it the
        // window could stay blank until the work is over. Other waiting events run here too, which
        // is why SaveAndWorkButtonClick disables the form beforehand.
        QCoreApplication::processEvents();
    }
    // Being a destructor, it also closes the window when a loader leaves early or throws. The
    // unique_ptr frees the window after this body, so the full bar is still drawn.
    ~TCoursePageIndicator()
    {
        m_form->SetPosition(m_form->GetMax());
        QCoreApplication::processEvents();
    }
    // Lends the window to a loader that wants to drive it, as LoadPage does with Swing; ownership
    // stays here.
    TxpFindIndicatorForm *get() const { return m_form.get(); }

private:
    std::unique_ptr<TxpFindIndicatorForm> m_form;
};

// Parent owns the button through Qt, so callers never delete it. Placing it in a layout and
// connecting it is left to them.
QPushButton *courseEditButton(const char *Name, const QString &Caption, QWidget *Parent)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

} // namespace

// The widgets have to be built first, because handlers such as FormCreate and LoadData use them
// without checking for null.
TxpCurriculumCourseEditForm::TxpCurriculumCourseEditForm(QObject *Owner) : TxpProgrammeEditForm(Owner)
{
    buildUi();
    FinishCreate();
}

// The sources are children of the form and are deleted later than its members, while the queries
// are members. Detaching them here keeps a source from pointing at a query that is already
// destroyed.
TxpCurriculumCourseEditForm::~TxpCurriculumCourseEditForm()
{
    for (TDataSource *s : m_lookupSources)
        s->SetDataSet(nullptr);
}

int TxpCurriculumCourseEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^curriculum-course\\\\(\\d+)\\\\methodical\\\\$"), Path);
}

// Translates the stored level into the form's code: 1 and 2 change places, 3 and 4 stay, and other
// values or null give 0. The query in LoadData replaces a null level by 1, so there a missing
// level arrives here as 1 and becomes 2.
int TxpCurriculumCourseEditForm::EducationLevelCode(const QVariant &StoredLevel)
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

// The code is the place in the list plus one: 2 gives 1, 3++ gives 4 and 4 gives 5. indexOf
// answers -1 for a text not listed, so an empty or unknown generation gives 0. Inserting an entry
// in the middle would shift the codes after it.
int TxpCurriculumCourseEditForm::GosGenerationCode(const QString &GenGos)
{
    const QStringList generations{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("3+"), QStringLiteral("3++"),
                                  QStringLiteral("4")};
    return int(generations.indexOf(GenGos)) + 1;
}

QString TxpCurriculumCourseEditForm::PersonListSQL(qint32 StoredMid)
{
    return xp::work_programmes::ProgrammePersonListSQL(StoredMid);
}

// --- building

void TxpCurriculumCourseEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpCurriculumCourseEditForm"));
    setWindowTitle(QStringLiteral("Рабочая программа учебной дисциплины (модуля)"));
    Table->SetTableName(QStringLiteral("curriculum_course"));
    Table->KeyField = QStringLiteral("id_curriculum_course");
    resize(1000, 720);

    // The queries must exist before buildMainPage attaches data sources to them. Their connection
    // comes later: in FormCreate for the cathedras, in reopen for the four lists of persons.
    for (auto *q : {&qryAuthor, &qryEditor, &qryApprove, &qryPeopleSign, &qryCathedra}) {
        *q = std::make_unique<TqdmQuery>();
        (*q)->ReadOnly = true;
    }
    qryCathedra->SetSQL(QStringLiteral("SELECT cs.idcathedra,cs.cathedra::varchar(254) from cathedras cs ORDER BY cs.cathedra"));

    auto *layout = new QVBoxLayout(ClientPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) {
        Page = xp::record_form::AddPage(PageControl1, Name, Caption);
    };
    // LoadPage and SavePage tell the pages apart by these names, so a renamed page has to be
    // renamed there too. The order counts as well: SaveData resets the states from index 1 on,
    // which relies on the main page being first, and the OpenPage parameter is an index into this
    // sequence.
    page(MainPage, "MainPage", QStringLiteral("Главная"));
    page(StructPage, "StructPage", QStringLiteral("Место в структуре"));
    page(ResultPage, "ResultPage", QStringLiteral("Планируемые результаты"));
    page(VolumePage, "VolumePage", QStringLiteral("Объём"));
    page(ThemePage, "ThemePage", QStringLiteral("Содержание"));
    page(MethodPage, "MethodPage", QStringLiteral("Методические рекомендации"));
    page(BooksPage, "BooksPage", QStringLiteral("Обеспечение учебной дисциплины"));
    page(PageControl, "PageControl", QStringLiteral("Текущий контроль успеваемости"));
    page(AttestationPage, "AttestationPage", QStringLiteral("Промежуточная аттестация"));
    page(RoomsPage, "RoomsPage", QStringLiteral("Учебно-материальная база"));
    page(UMKPage, "UMKPage", QStringLiteral("УМК"));
    page(FilesPage, "FilesPage", QStringLiteral("Файлы"));

    buildMainPage();
    buildOtherPages();

    SaveAndWorkButton = new TAdvGlowButton(BottomPanel);
    SaveAndWorkButton->setObjectName(QStringLiteral("SaveAndWorkButton"));
    SaveAndWorkButton->setText(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(SaveAndWorkButton);
    // Inserting at the index of SaveButton puts the new button directly before it.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bottom->insertWidget(bottom->indexOf(SaveButton), SaveAndWorkButton);
    connect(SaveAndWorkButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveAndWorkButtonClick"), [this] { SaveAndWorkButtonClick(); }); });
    PrintButton = new TAdvGlowButton(BottomPanel);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setText(QStringLiteral("Печать рабочей программы"));
    cbRepeatHeaderTable_III_2 = new QCheckBox(QStringLiteral("Повторять шапку таблицы III.2"), BottomPanel);
    cbRepeatHeaderTable_III_2->setObjectName(QStringLiteral("cbRepeatHeaderTable_III_2"));
    cbRepeatHeaderTable_III_2->setToolTip(QStringLiteral("Отмечено: на каждой странице печатается вся шапка таблицы III.2, "
                                                         "иначе только строка нумерации её столбцов"));
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(0, PrintButton);
        bottom->insertWidget(1, cbRepeatHeaderTable_III_2);
    }
    connect(PrintButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });

    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);

    // Qt reports a tab change after it has happened, yet the page being left must be able to
    // refuse. So the handler turns back to the old page, asks PageControl1Changing and then shows
    // the target. The setCurrentWidget calls raise this signal again, and m_pageSwitching makes
    // those nested calls return at once.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int Index) {
        if (m_pageSwitching)
            return;
        Guard(QStringLiteral("PageControl1Change"), [this, Index] {
            bool allow = true;
            QWidget *target = PageControl1->widget(Index);
            m_pageSwitching = true;
            // Clears the flag on every way out, a refused change or an exception included. If it
            // stayed set, later tab changes would be ignored and their pages not loaded.
            auto done = qScopeGuard([this] { m_pageSwitching = false; });
            // The page being left decides first; it is made current again for it.
            if (m_lastPage && m_lastPage != target) {
                PageControl1->setCurrentWidget(m_lastPage);
                PageControl1Changing(allow);
                // The old page is current again at this point and m_lastPage still names it, so
                // nothing has to be undone.
                if (!allow)
                    return;
                PageControl1->setCurrentWidget(target);
            }
            // Set before loading, so the page now in view is the one asked at the next change.
            m_lastPage = target;
            PageControl1Change();
        });
    });
}

// Lays the main page out in two columns, caption and editor. The add lambda and the rows placed by
// hand share one row counter, and the latter advance it themselves with row++.
void TxpCurriculumCourseEditForm::buildMainPage()
{
    auto *grid = new QGridLayout(MainPage);
    int row = 0;
    auto add = [&](const QString &Caption, QWidget *Editor) { xp::record_form::AddRow(grid, row, MainPage, Caption, Editor); };
    auto text = [&](const char *Name, const char *Field, int MaxLength, QWidget *Parent) {
        return xp::record_form::DBText(Parent, DataSource, Name, Field, MaxLength);
    };
    auto lookup = [&](const char *Name, const char *Field, TqdmQuery *Query, const char *Key, const char *Display,
                      QWidget *Parent) {
        // The form owns the source as its child; m_lookupSources notes it so that the destructor
        // can detach it from its query.
        auto *source = new TDataSource(this);
        source->SetDataSet(Query);
        m_lookupSources.push_back(source);
        return xp::record_form::DBLookup(Parent, DataSource, Name, Field, source, QString::fromLatin1(Key),
                                         QString::fromUtf8(Display));
    };
    auto date = [&](const char *Name, const char *Field, QWidget *Parent) {
        return xp::record_form::DBDate(Parent, DataSource, Name, Field);
    };
    auto combo = [&](const char *Name) {
        auto *c = new TcxComboBox(MainPage);
        c->setObjectName(QString::fromLatin1(Name));
        // This style lets the user pick an entry but not type one.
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

    EditTitle = text("EditTitle", "title", 150, MainPage);
    add(QStringLiteral("Название"), EditTitle);
    EditCurriculum = combo("EditCurriculum");
    add(QStringLiteral("Учебный план"), EditCurriculum);
    EditCourse = combo("EditCourse");
    add(QStringLiteral("Дисциплина"), EditCourse);
    lblTrainingDirection = new QLabel(MainPage);
    lblTrainingDirection->setObjectName(QStringLiteral("lblTrainingDirection"));
    add(QStringLiteral("по специальности"), lblTrainingDirection);
    lbTrainingSpec = memo("lbTrainingSpec");
    add(QStringLiteral("по специализации"), lbTrainingSpec);
    MilitaryProfession = memo("MilitaryProfession");
    add(QStringLiteral("по военной специальности"), MilitaryProfession);
    lbMilitarySpec = memo("lbMilitarySpec");
    add(QStringLiteral("по военной специализации"), lbMilitarySpec);
    ExtraPrograms = new TcxCheckListBox(MainPage);
    ExtraPrograms->setObjectName(QStringLiteral("ExtraPrograms"));
    ExtraPrograms->setMaximumHeight(80);
    add(QStringLiteral("Дополнительные учебные планы/ВС"), ExtraPrograms);
    cbStatus = combo("cbStatus");
    // The order carries meaning: the stored status is the index plus one, so the approved state at
    // index 1 is saved as 2. Index 0, the project, is what permits adding and deleting in the plan
    // and adding required disciplines.
    for (const char *s : {"проект", "утвержденная", "архив"})
        cbStatus->ItemList().Add(QString::fromUtf8(s));
    add(QStringLiteral("Статус"), cbStatus);

    cbAuthor = lookup("cbAuthor", "author", qryAuthor.get(), "mid", "ФИО", MainPage);
    add(QStringLiteral("Составитель"), cbAuthor);
    cbEditor = lookup("cbEditor", "editor", qryEditor.get(), "mid", "ФИО", MainPage);
    add(QStringLiteral("Ответственный редактор"), cbEditor);
    cbConfirm = new QCheckBox(QStringLiteral("УТВЕРЖДАЮ"), MainPage);
    cbConfirm->setObjectName(QStringLiteral("cbConfirm"));
    cbApprove = lookup("cbApprove", "confirm_mid", qryApprove.get(), "mid", "ФИО", MainPage);
    DBDateEdit1 = date("DBDateEdit1", "confirm_date", MainPage);
    {
        auto *w = new QWidget(MainPage);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(cbApprove, 1);
        h->addWidget(DBDateEdit1);
        // Placed without add, because the check box stands in the caption column and two editors
        // share the other one. Only the second call advances the row, so both land side by side.
        grid->addWidget(cbConfirm, row, 0);
        grid->addWidget(w, row++, 1);
    }
    cbSign = new QCheckBox(QStringLiteral("ПОДПИСЫВАЮ"), MainPage);
    cbSign->setObjectName(QStringLiteral("cbSign"));
    cbPeopleSign = lookup("cbPeopleSign", "sign_mid", qryPeopleSign.get(), "mid", "ФИО", MainPage);
    grid->addWidget(cbSign, row, 0);
    grid->addWidget(cbPeopleSign, row++, 1);
    cbCahedra = lookup("cbCahedra", "cathedra", qryCathedra.get(), "idcathedra", "cathedra", MainPage);
    add(QStringLiteral("РПД рассмотрена и одобрена\nна заседании кафедры:"), cbCahedra);
    {
        auto *w = new QWidget(MainPage);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edtProtocol = text("edtProtocol", "protocol", 50, w);
        edtProtocolDate = date("edtProtocolDate", "protocol_date", w);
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
        sbScanUpload = courseEditButton("sbScanUpload", QStringLiteral("Загрузить"), w);
        sbScanDelete = courseEditButton("sbScanDelete", QStringLiteral("Удалить"), w);
        sbScanDownload = courseEditButton("sbScanDownload", QStringLiteral("Сохранить"), w);
        h->addWidget(cxScan, 1);
        h->addWidget(sbScanUpload);
        h->addWidget(sbScanDelete);
        h->addWidget(sbScanDownload);
        add(QStringLiteral("Подписанный документ"), w);
    }
    WhoChangeLabel = new QLabel(MainPage);
    WhoChangeLabel->setObjectName(QStringLiteral("WhoChangeLabel"));
    // Hidden until loadChangeLabel finds both a person and a date.
    WhoChangeLabel->setVisible(false);
    grid->addWidget(WhoChangeLabel, row++, 0, 1, 2);
    // Spare height goes to the empty row after the last one, which keeps the editors together at
    // the top.
    grid->setRowStretch(row, 1);

    EditCurriculum->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("EditCurriculumcxComboBoxPropertiesChange"), [this] { EditCurriculumcxComboBoxPropertiesChange(); });
    });
    EditCourse->Properties()->setOnChange([this](QObject *) {
        Guard(QStringLiteral("EditCoursecxComboBoxPropertiesChange"), [this] { EditCoursecxComboBoxPropertiesChange(); });
    });
    // Connected after the three entries were added, so filling the list cannot reach
    // cbStatusChange.
    cbStatus->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbStatusChange"), [this] { cbStatusChange(); }); });
    // Both boxes share one handler. LoadData blocks their signals while it sets them from the
    // status, so the handler answers to other changes than those.
    for (QCheckBox *box : {cbConfirm, cbSign})
        connect(box, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("cbConfirmChange"), [this] { cbConfirmChange(); }); });
    ConnectScanButtons();
    // The list box is given as parent because setItemDelegate does not take ownership; without a
    // parent the delegate would not be freed.
    ExtraPrograms->setItemDelegate(new TxpCourseExtraProgramsDelegate(this, ExtraPrograms));
}

// Builds the eleven tabs after the main page, each in its own block so that the layout name l can
// be reused. Within a block the grids and buttons are created before the setup method that
// configures them, and that order has to be kept. Most editors for plain text are memos bound to a
// field and need no loading or saving of their own.
void TxpCurriculumCourseEditForm::buildOtherPages()
{
    auto memo = [this](const char *Name, const char *Field, QWidget *Parent) {
        return xp::record_form::DBMemo(Parent, DataSource, Name, Field);
    };
    auto tree = [](const char *Name, QWidget *Parent) {
        auto *t = new TcxTreeList(Parent);
        t->setObjectName(QString::fromLatin1(Name));
        return t;
    };
    auto caption = [](QVBoxLayout *l, const QString &Text, QWidget *Parent) { l->addWidget(new QLabel(Text, Parent)); };
    // The stretch at the end keeps the buttons at the left instead of spreading them over the
    // width.
    auto buttons = [](QVBoxLayout *l, std::initializer_list<QPushButton *> List) {
        auto *h = new QHBoxLayout;
        for (QPushButton *b : List)
            h->addWidget(b);
        h->addStretch(1);
        l->addLayout(h);
    };

    // The place among the other disciplines.
    {
        auto *l = new QVBoxLayout(StructPage);
        caption(l, QStringLiteral("Основной целью освоения учебной дисциплины (модуля) является"), StructPage);
        l->addWidget(memo("edtGoal", "goal", StructPage));
        caption(l, QStringLiteral("Необходимость (актуальность) изучения дисциплины (модуля) обусловлена"), StructPage);
        l->addWidget(memo("edtNecessity", "necessity", StructPage));
        caption(l, QStringLiteral("Для эффективного освоения учебной дисциплины обучающиеся должны изучить:"), StructPage);
        Splitter3 = new QSplitter(Qt::Horizontal, StructPage);
        Splitter3->setObjectName(QStringLiteral("Splitter3"));
        reqGrid = new TVirtualStringTree(Splitter3);
        reqGrid->setObjectName(QStringLiteral("reqGrid"));
        ReqDetail = new QPlainTextEdit(Splitter3);
        ReqDetail->setObjectName(QStringLiteral("ReqDetail"));
        Splitter3->addWidget(reqGrid);
        Splitter3->addWidget(ReqDetail);
        l->addWidget(Splitter3, 1);
        AddReq = courseEditButton("AddReq", QStringLiteral("Добавить дисциплину"), StructPage);
        AddTemaReq = courseEditButton("AddTemaReq", QStringLiteral("Добавить раздел/тему"), StructPage);
        AddCompReq = courseEditButton("AddCompReq", QStringLiteral("Добавить компетенцию"), StructPage);
        RemoveReq = courseEditButton("RemoveReq", QStringLiteral("Удалить"), StructPage);
        buttons(l, {AddReq, AddTemaReq, AddCompReq, RemoveReq});
        // Comes last in the block, when the grid, the detail text and the four buttons exist.
        setupRequirementGrid();
    }
    // Planned results.
    {
        auto *l = new QVBoxLayout(ResultPage);
        NextCoursePanel = new QWidget(ResultPage);
        NextCoursePanel->setObjectName(QStringLiteral("NextCoursePanel"));
        auto *next = new QVBoxLayout(NextCoursePanel);
        next->setContentsMargins(0, 0, 0, 0);
        caption(next, QStringLiteral("Учебная дисциплина является предшествующей (обеспечивающей) для дисциплин:"), NextCoursePanel);
        NextCourseGrid = new TVirtualStringTree(NextCoursePanel);
        NextCourseGrid->setObjectName(QStringLiteral("NextCourseGrid"));
        next->addWidget(NextCourseGrid, 1);
        AddNextCourse = courseEditButton("AddNextCourse", QStringLiteral("Добавить"), NextCoursePanel);
        RemoveNextCourse = courseEditButton("RemoveNextCourse", QStringLiteral("Удалить"), NextCoursePanel);
        buttons(next, {AddNextCourse, RemoveNextCourse});
        l->addWidget(NextCoursePanel, 1);
        // The list is loaded and saved, but not offered on screen.
        NextCoursePanel->setVisible(false);
        caption(l, QStringLiteral("Компетенции"), ResultPage);
        CompetenceGrid = new TVirtualStringTree(ResultPage);
        CompetenceGrid->setObjectName(QStringLiteral("CompetenceGrid"));
        l->addWidget(CompetenceGrid, 2);
        CompetenceAdd = courseEditButton("CompetenceAdd", QStringLiteral("Привязать компетенцию (показатель)"), ResultPage);
        CompetenceDelete = courseEditButton("CompetenceDelete", QStringLiteral("Отвязать компетенцию (показатель)"), ResultPage);
        buttons(l, {CompetenceAdd, CompetenceDelete});
        setupCompetenceGrid();
        auto *results = new QGridLayout;
        // One entry for each outcome text: the loop puts the caption in column 0 and a memo bound
        // to the named field in column 1, and r++ in the second call moves on. A further outcome
        // needs one more entry here and a field of that name in the table.
        const struct
        {
            const char *Name, *Field, *Caption;
        } texts[] = {{"edtKnow", "know", "знать"},
                     {"edtCan", "can", "уметь"},
                     {"edtPosses", "posses", "владеть"},
                     {"edtBeAble", "be_able", "быть способным"}};
        int r = 0;
        for (const auto &t : texts) {
            results->addWidget(new QLabel(QString::fromUtf8(t.Caption), ResultPage), r, 0, Qt::AlignTop);
            results->addWidget(memo(t.Name, t.Field, ResultPage), r++, 1);
        }
        l->addLayout(results);
    }
    // Volume.
    {
        auto *l = new QVBoxLayout(VolumePage);
        caption(l, QStringLiteral("Введение"), VolumePage);
        l->addWidget(memo("edtIntro", "intro", VolumePage));
        caption(l, QStringLiteral("Заключение"), VolumePage);
        l->addWidget(memo("edtConclusion", "conclusion", VolumePage));
    }
    // Content.
    {
        auto *l = new QVBoxLayout(ThemePage);
        auto *gridRow = new QHBoxLayout;
        buildPlanGrid(ThemePage);
        gridRow->addWidget(PlanGrid, 3);
        FilesPanel = new QWidget(ThemePage);
        FilesPanel->setObjectName(QStringLiteral("FilesPanel"));
        auto *fl = new QVBoxLayout(FilesPanel);
        fl->setContentsMargins(0, 0, 0, 0);
        ThemeFilesPanel = new QWidget(FilesPanel);
        ThemeFilesPanel->setObjectName(QStringLiteral("ThemeFilesPanel"));
        auto *tl = new QVBoxLayout(ThemeFilesPanel);
        tl->setContentsMargins(0, 0, 0, 0);
        TemaFiles = new QListWidget(ThemeFilesPanel);
        TemaFiles->setObjectName(QStringLiteral("TemaFiles"));
        tl->addWidget(TemaFiles, 1);
        fl->addWidget(ThemeFilesPanel, 1);
        gridRow->addWidget(FilesPanel, 1);
        // No row has the focus yet. ShowRowFiles enables the panel once a row other than a section
        // is focused.
        FilesPanel->setEnabled(false);
        l->addLayout(gridRow, 3);
        AddOrganizationButton = courseEditButton("AddOrganizationButton", QStringLiteral("Добавить"), ThemePage);
        DeleteOrganizationButton = courseEditButton("DeleteOrganizationButton", QStringLiteral("Удалить"), ThemePage);
        UpButton = courseEditButton("UpButton", QStringLiteral("Вверх"), ThemePage);
        DownButton = courseEditButton("DownButton", QStringLiteral("Вниз"), ThemePage);
        // The four file buttons are children of ThemeFilesPanel, so disabling that panel disables
        // them as well, whatever their own setting is.
        btnAddFilePlanner = courseEditButton("btnAddFilePlanner", QStringLiteral("Добавить файл"), ThemeFilesPanel);
        btnDeleteFilePlanner = courseEditButton("btnDeleteFilePlanner", QStringLiteral("Удалить файл"), ThemeFilesPanel);
        btnSaveFilePlanner = courseEditButton("btnSaveFilePlanner", QStringLiteral("Получить"), ThemeFilesPanel);
        btnViewFilePlanner = courseEditButton("btnViewFilePlanner", QStringLiteral("Просмотр"), ThemeFilesPanel);
        {
            auto *fb = new QHBoxLayout;
            for (QPushButton *b : {btnAddFilePlanner, btnDeleteFilePlanner, btnSaveFilePlanner, btnViewFilePlanner})
                fb->addWidget(b);
            tl->addLayout(fb);
        }
        connect(btnAddFilePlanner, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("btnAddFilePlannerClick"), [this] { btnAddFilePlannerClick(); }); });
        connect(btnDeleteFilePlanner, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("btnDeleteFilePlannerClick"), [this] { btnDeleteFilePlannerClick(); }); });
        connect(btnSaveFilePlanner, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("btnSaveFilePlannerClick"), [this] { btnSaveFilePlannerClick(); }); });
        connect(btnViewFilePlanner, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("btnViewFilePlannerClick"), [this] { btnViewFilePlannerClick(); }); });
        ImportButton = courseEditButton("ImportButton", QStringLiteral("Импорт из эл. таблицы"), ThemePage);
        ExportButton = courseEditButton("ExportButton", QStringLiteral("Экспорт в эл. таблицу"), ThemePage);
        // Import and export are connected below but hidden, so they take no room in the button
        // row.
        ImportButton->setVisible(false);
        ExportButton->setVisible(false);
        buttons(l, {AddOrganizationButton, DeleteOrganizationButton, UpButton, DownButton, ImportButton, ExportButton});
        connect(AddOrganizationButton, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("AddOrganizationButtonClick"), [this] { AddOrganizationButtonClick(); }); });
        connect(DeleteOrganizationButton, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("DeleteOrganizationButtonClick"), [this] { DeleteOrganizationButtonClick(); }); });
        connect(UpButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("UpButtonClick"), [this] { UpButtonClick(); }); });
        connect(DownButton, &QPushButton::clicked, this,
                [this] { Guard(QStringLiteral("DownButtonClick"), [this] { DownButtonClick(); }); });
        auto *links = new QHBoxLayout;
        // One body builds both link lists. The tuples hold the addresses of the form's members, so
        // assigning through grid, add and remove sets ReqThemes, AddReqTema and the rest.
        // setupThemeLinkTrees needs them and therefore follows the loop.
        for (auto [grid, add, remove, name, addName, removeName, title] :
             {std::tuple{&ReqThemes, &AddReqTema, &RemoveReqTema, "ReqThemes", "AddReqTema", "RemoveReqTema",
                         "Предварительно изучаемые темы"},
              std::tuple{&NextThemes, &AddNextTema, &RemoveNextTema, "NextThemes", "AddNextTema", "RemoveNextTema",
                         "Темы зависящие от данной"}}) {
            auto *v = new QVBoxLayout;
            caption(v, QString::fromUtf8(title), ThemePage);
            *grid = new TVirtualStringTree(ThemePage);
            (*grid)->setObjectName(QString::fromLatin1(name));
            v->addWidget(*grid, 1);
            *add = courseEditButton(addName, QStringLiteral("Добавить"), ThemePage);
            *remove = courseEditButton(removeName, QStringLiteral("Удалить"), ThemePage);
            buttons(v, {*add, *remove});
            links->addLayout(v);
        }
        l->addLayout(links, 1);
        setupThemeLinkTrees();
        connect(ImportButton, &QPushButton::clicked, this, [this] { ImportButtonClick(); });
        connect(ExportButton, &QPushButton::clicked, this, [this] { ExportButtonClick(); });
    }
    // Methodical recommendations.
    {
        auto *l = new QVBoxLayout(MethodPage);
        caption(l, QStringLiteral("Методические рекомендации преподавателю"), MethodPage);
        l->addWidget(memo("edtTeacherGuide", "teacher_guide", MethodPage));
        caption(l, QStringLiteral("Методические рекомендации обучающимся"), MethodPage);
        l->addWidget(memo("edtStudentGuide", "student_guide", MethodPage));
        caption(l, QStringLiteral("Информационные технологии"), MethodPage);
        l->addWidget(memo("edtItSupport", "it_support", MethodPage));
        // The frame stays without connection and folder until the page is first opened, because
        // the folder path contains the record's key; setupFilesFrame supplies both.
        MethodFiles = new TxpFilesFrame(MethodPage);
        MethodFiles->setObjectName(QStringLiteral("MethodFiles"));
        l->addWidget(MethodFiles, 1);
    }
    // Literature.
    {
        auto *l = new QVBoxLayout(BooksPage);
        // Builds one of the two book grids and hands the index of its extra sort column back
        // through SortCol. With an empty Prefix the columns keep their own names; otherwise the
        // name is Prefix plus the index, so the third column of ExtraBooks is cxTreeListColumn3.
        // Part is kept in the Tag property and numbers the list.
        auto bookGrid = [&](TcxTreeList *&Grid, const char *Name, const char *Prefix, int Part, int &SortCol) {
            Grid = tree(Name, BooksPage);
            Grid->setProperty("Tag", Part);
            const bool named = QByteArray(Prefix).isEmpty();
            auto col = [&](const char *Own, int Index, const QString &Caption, const char *Type, int Width, bool Visible) {
                const QByteArray name = named ? QByteArray(Own) : QByteArray(Prefix) + QByteArray::number(Index);
                xp::addTreeListColumn(Grid, name.constData(), Caption, Type, Width, Visible);
            };
            col("BookIDCol", 1, QStringLiteral("BookIDCol"), "Integer", 40, false);
            col("BookNumCol", 2, QStringLiteral("№"), "Integer", 40, true);
            col("BookGroupCol", 3, QStringLiteral("Раздел"), "String", 150, true);
            col("BookDescCol", 4, QStringLiteral("Название"), "String", 500, true);
            col("BookBookIdCol", 5, QStringLiteral("BookBookIdCol"), "Integer", 40, false);
            Grid->loaded();
            // The sort value of each row, kept beside the designed columns.
            SortCol = Grid->CreateColumn()->ItemIndex();
            l->addWidget(Grid, 1);
        };
        // Each list's buttons sit on the list's own panel; the shared order
        // handler finds the list from the panel.
        auto panel = [&](QWidget *&Panel, const char *Name, QPushButton *&Add, const char *AddName, QPushButton *&Del,
                         const char *DelName, const char *Up, const char *Down) {
            Panel = new QWidget(BooksPage);
            Panel->setObjectName(QString::fromLatin1(Name));
            auto *row = new QHBoxLayout(Panel);
            row->setContentsMargins(0, 0, 0, 0);
            Add = courseEditButton(AddName, QStringLiteral("Добавить"), Panel);
            Del = courseEditButton(DelName, QStringLiteral("Удалить"), Panel);
            row->addWidget(Add);
            row->addWidget(Del);
            row->addStretch(1);
            // Tag 1 means up and 2 means down. btnOrderClick gets this number together with the
            // list that BookListOfButton finds for the button.
            for (int tag : {1, 2}) {
                QPushButton *b = courseEditButton(tag == 1 ? Up : Down, tag == 1 ? QStringLiteral("Вверх") : QStringLiteral("Вниз"),
                                                  Panel);
                b->setProperty("Tag", tag);
                row->addWidget(b);
                // The button is captured by value, since the loop variable is gone by the time of
                // the click.
                connect(b, &QPushButton::clicked, this, [this, b] {
                    Guard(QStringLiteral("btnOrderClick"), [this, b] { btnOrderClick(BookListOfButton(b), b->property("Tag").toInt()); });
                });
            }
            // Copies the pointer now, as Add is a reference parameter of this lambda and ends with
            // the call. AddBook receives the button and can tell from it which of the four lists
            // is meant.
            connect(Add, &QPushButton::clicked, this,
                    [this, b = Add] { Guard(QStringLiteral("AddBook"), [this, b] { AddBook(b); }); });
            l->addWidget(Panel);
        };
        caption(l, QStringLiteral("Перечень основной учебной литературы, необходимой для освоения учебной дисциплины"), BooksPage);
        bookGrid(BookGrid, "BookGrid", "", 1, BookSortCol);
        panel(Panel11, "Panel11", AddBook1, "AddBook1", DeleteBook1, "DeleteBook1", "btnOrderUp1", "btnOrderDown1");
        caption(l, QStringLiteral("Перечень дополнительной учебной литературы, необходимой для освоения учебной дисциплины"), BooksPage);
        bookGrid(ExtraBooks, "ExtraBooks", "cxTreeListColumn", 2, ExtraBookSortCol);
        panel(Panel12, "Panel12", AddExtra, "AddExtra", DeleteExtra, "DeleteExtra", "btnOrderUpExtra", "btnOrderDownExtra");
        caption(l, QStringLiteral("Перечень учебно-методического обеспечения самостоятельной работы обучающихся по учебной дисциплине"), BooksPage);
        // The third and fourth lists are plain list widgets; their tags 3 and 4 continue the
        // numbering of the two grids.
        AddBooks = new QListWidget(BooksPage);
        AddBooks->setObjectName(QStringLiteral("AddBooks"));
        AddBooks->setProperty("Tag", 3);
        l->addWidget(AddBooks);
        panel(Panel13, "Panel13", AddBook2, "AddBook2", RemoveBook2, "RemoveBook2", "btnOrderUp2", "btnOrderDown2");
        caption(l, QStringLiteral("Перечень ресурсов информационно-телекоммуникационной сети Интернет, необходимых для освоения учебной дисциплины"), BooksPage);
        Sites = new QListWidget(BooksPage);
        Sites->setObjectName(QStringLiteral("Sites"));
        Sites->setProperty("Tag", 4);
        l->addWidget(Sites);
        panel(Panel14, "Panel14", AddBook3, "AddBook3", RemoveBook3, "RemoveBook3", "btnOrderUp3", "btnOrderDown3");
        // Each list has its own handler for deleting, whereas adding and reordering go through
        // shared ones.
        connect(DeleteBook1, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("DeleteBook1Click"), [this] { DeleteBook1Click(); }); });
        connect(DeleteExtra, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("DeleteExtraClick"), [this] { DeleteExtraClick(); }); });
        connect(RemoveBook2, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("RemoveBook2Click"), [this] { RemoveBook2Click(); }); });
        connect(RemoveBook3, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("RemoveBook3Click"), [this] { RemoveBook3Click(); }); });
    }
    // Current control.
    {
        auto *l = new QVBoxLayout(PageControl);
        TemaControlGrid = new TVirtualStringTree(PageControl);
        TemaControlGrid->setObjectName(QStringLiteral("TemaControlGrid"));
        l->addWidget(TemaControlGrid, 2);
        setupThemeControlGrid();
        caption(l, QStringLiteral("Справочник вопросов текущего контроля"), PageControl);
        QuestionsGrid = tree("QuestionsGrid", PageControl);
        l->addWidget(QuestionsGrid, 1);
        btnQuestionsCreate = courseEditButton("btnQuestionsCreate", QStringLiteral("Добавить новый"), PageControl);
        btnQuestionsAdd = courseEditButton("btnQuestionsAdd", QStringLiteral("Выбрать из существующих"), PageControl);
        btnQuestionsDel = courseEditButton("btnQuestionsDel", QStringLiteral("Отвязать"), PageControl);
        btnQuestionResultAdd = courseEditButton("btnQuestionResultAdd", QStringLiteral("Добавить результат"), PageControl);
        btnQuestionResultDel = courseEditButton("btnQuestionResultDel", QStringLiteral("Отвязать результат"), PageControl);
        btnQuestionsEdit = courseEditButton("btnQuestionsEdit", QStringLiteral("Изменить"), PageControl);
        btnQuestionsBrowse = courseEditButton("btnQuestionsBrowse", QStringLiteral("Просмотр"), PageControl);
        btnQuestionsBrowse->setVisible(false);
        buttons(l, {btnQuestionsCreate, btnQuestionsAdd, btnQuestionsDel, btnQuestionResultAdd, btnQuestionResultDel,
                    btnQuestionsEdit, btnQuestionsBrowse});
        setupQuestionsGrid();
        caption(l, QStringLiteral("Описание текущего контроля"), PageControl);
        l->addWidget(memo("edtCurrentControlDesc", "current_control_desc", PageControl));
    }
    // Intermediate attestation.
    {
        auto *l = new QVBoxLayout(AttestationPage);
        caption(l, QStringLiteral("Перечень тем, вопросов, практических заданий, выносимых на промежуточную аттестацию:"),
                AttestationPage);
        cbAttestationTerms = new TcxComboBox(AttestationPage);
        cbAttestationTerms->setObjectName(QStringLiteral("cbAttestationTerms"));
        cbAttestationTerms->setStyle(TComboBoxStyle::csDropDownList);
        {
            auto *row = new QHBoxLayout;
            auto *label = new QLabel(QStringLiteral("Семестр"), AttestationPage);
            label->setBuddy(cbAttestationTerms);
            row->addWidget(label);
            row->addWidget(cbAttestationTerms, 1);
            l->addLayout(row);
        }
        // The tree and its five buttons come in as references, so the two calls below fill the
        // members for the questions and those for the tasks with the same layout.
        auto list = [&](TVirtualStringTree *&Tree, const char *Name, const QString &Title, QPushButton *&Add, const char *AddName,
                        QPushButton *&Del, const char *DelName, QPushButton *&Up, const char *UpName, QPushButton *&Down,
                        const char *DownName, QPushButton *&Edit, const char *EditName) {
            caption(l, Title, AttestationPage);
            Tree = new TVirtualStringTree(AttestationPage);
            Tree->setObjectName(QString::fromLatin1(Name));
            l->addWidget(Tree, 1);
            Add = courseEditButton(AddName, QStringLiteral("Добавить"), AttestationPage);
            Del = courseEditButton(DelName, QStringLiteral("Удалить"), AttestationPage);
            Up = courseEditButton(UpName, QStringLiteral("Вверх"), AttestationPage);
            Up->setToolTip(QStringLiteral("Переместить вверх"));
            Down = courseEditButton(DownName, QStringLiteral("Вниз"), AttestationPage);
            Down->setToolTip(QStringLiteral("Переместить вниз"));
            Edit = courseEditButton(EditName, QStringLiteral("Изменить"), AttestationPage);
            buttons(l, {Add, Del, Up, Down, Edit});
        };
        list(vtQuestions, "vtQuestions", QStringLiteral("Теоретические вопросы"), bAttestationQuestionAdd, "bAttestationQuestionAdd",
             bAttestationQuestionDelete, "bAttestationQuestionDelete", bAttestationQuestionUp, "bAttestationQuestionUp",
             bAttestationQuestionDown, "bAttestationQuestionDown", bAttestationQuestionEdit, "bAttestationQuestionEdit");
        list(vtTasks, "vtTasks", QStringLiteral("Практические задания"), bAttestationTaskAdd, "bAttestationTaskAdd",
             bAttestationTaskDelete, "bAttestationTaskDelete", bAttestationTaskUp, "bAttestationTaskUp", bAttestationTaskDown,
             "bAttestationTaskDown", bAttestationTaskEdit, "bAttestationTaskEdit");
        caption(l, QStringLiteral("Описание промежуточной аттестации"), AttestationPage);
        l->addWidget(memo("edtCertDesc", "cert_desc", AttestationPage));
        // Runs when the user picks another term. LoadAttestationTerms locks these events while it
        // fills the box, and PageControl1Change calls the handler itself when the page is shown.
        cbAttestationTerms->Properties()->setOnChange([this](QObject *) {
            Guard(QStringLiteral("cbAttestationTermsChange"), [this] { cbAttestationTermsChange(); });
        });
    }
    // Rooms and equipment.
    {
        auto *l = new QVBoxLayout(RoomsPage);
        l->addWidget(memo("edtMaterialDesc", "material_desc", RoomsPage));
        caption(l, QStringLiteral("Учебные помещения (сооружения):"), RoomsPage);
        RoomGrid = new TVirtualStringTree(RoomsPage);
        RoomGrid->setObjectName(QStringLiteral("RoomGrid"));
        l->addWidget(RoomGrid, 1);
        AddRoom = courseEditButton("AddRoom", QStringLiteral("Добавить"), RoomsPage);
        AddRoom->setToolTip(QStringLiteral("Выбрать из списка имеющихся элементов УМБ/аудиторного фонда"));
        AdvGlowButton10 = courseEditButton("AdvGlowButton10", QStringLiteral("Удалить"), RoomsPage);
        buttons(l, {AddRoom, AdvGlowButton10});
        caption(l, QStringLiteral("Материально-технические средства обучения:"), RoomsPage);
        ToolGrid = new TVirtualStringTree(RoomsPage);
        ToolGrid->setObjectName(QStringLiteral("ToolGrid"));
        l->addWidget(ToolGrid, 1);
        AddTool = courseEditButton("AddTool", QStringLiteral("Добавить"), RoomsPage);
        AdvGlowButton12 = courseEditButton("AdvGlowButton12", QStringLiteral("Удалить"), RoomsPage);
        bAddEquipment = courseEditButton("bAddEquipment", QStringLiteral("Выбрать из списка МТС"), RoomsPage);
        buttons(l, {AddTool, AdvGlowButton12, bAddEquipment});
        setupRoomGrids();
    }
    {
        auto *l = new QVBoxLayout(UMKPage);
        caption(l, QStringLiteral("Описание рабочей программы в УМК"), UMKPage);
        // Leaving the memo ends its editing; so do leaving the page and both save buttons.
        // endUmkEdit checks the modified flag of the document, so the repeated calls do the work
        // once.
        edtUMK = new TxpCourseUmkMemo(UMKPage, [this] {
            Guard(QStringLiteral("edtUMKEditingDone"), [this] { endUmkEdit(); });
        });
        edtUMK->setObjectName(QStringLiteral("edtUMK"));
        l->addWidget(edtUMK, 1);
    }
    {
        auto *l = new QVBoxLayout(FilesPage);
        CourseFiles = new TxpFilesFrame(FilesPage);
        CourseFiles->setObjectName(QStringLiteral("CourseFiles"));
        l->addWidget(CourseFiles, 1);
    }
    // Needs both attestation trees and their buttons, which exist only after the block above.
    setupAttestationLists();
}

// Reads a query afresh. It is closed first because connection and text are to be changed on a
// closed query. An empty SQL keeps the present text, so the same query simply runs again.
void TxpCurriculumCourseEditForm::reopen(TqdmQuery *Query, const QString &SQL)
{
    Query->Close();
    Query->SetConnection(dataModule().qdmConnection());
    if (!SQL.isEmpty())
        Query->SetSQL(SQL);
    Query->Open();
}

// --- creating and showing

void TxpCurriculumCourseEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    ChangedControls.clear();
    TempKeyCounter = -1;
    ReqDetail->clear();
    // Without a data module the query stays unconnected, and creating the form goes on.
    if (TxpDataModule *dm = xpDataModule())
        qryCathedra->SetConnection(dm->qdmConnection());
    PageControl1->setCurrentWidget(MainPage);
    // Gives the tab handler a page to ask at the very first change.
    m_lastPage = MainPage;
    // A programme held by another client opens read-only without a word.
    ShowLockOwner = false;
    Table->ReadOnly = false;
    ReadOnly = false;
    FitToScreenHeight();
    // Without an image list the buttons show their captions alone.
    if (TImageList *images = xp::programmButtonImages()) {
        for (QPushButton *b : {AddOrganizationButton, AddBook1, AddRoom, AddTool})
            b->setIcon(images->Image(9));
        for (QPushButton *b : {DeleteOrganizationButton, AdvGlowButton10, AdvGlowButton12})
            b->setIcon(images->Image(11));
        UpButton->setIcon(images->Image(16));
        DownButton->setIcon(images->Image(13));
    }
}

void TxpCurriculumCourseEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // The base enables the editors by the rights; the list also by the curriculum shown.
    ExtraPrograms->setEnabled(m_inMainCurriculum && !ReadOnly);
    // OpenPage is a tab index. With twelve tabs 1 to 11 are accepted; 0 is the main page, shown
    // already, and larger values are ignored. Changing the index runs the tab handler, which loads
    // the page.
    const int open = getParam(QStringLiteral("OpenPage"));
    if (open > 0 && open < PageControl1->count())
        PageControl1->setCurrentIndex(open);
    // isVisibleTo asks whether the save button would show together with its panel. isVisible would
    // answer false as long as the window itself is not on screen.
    SaveAndWorkButton->setVisible(SaveButton->isVisibleTo(BottomPanel));
    // The plan grid centres its header captions itself once it has columns.
    if (!IsNewRecord())
        loadChangeLabel();
}

// A closed table, an unknown field and a null value each give an empty string, so callers need no
// checks of their own; LoadData turns that string into 0 with toInt.
QString TxpCurriculumCourseEditForm::fieldText(const char *Name) const
{
    TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Covers adding, deleting and moving in both attestation lists; the two edit buttons are left as
// they are. NewData and LoadPage switch the group off when there is no term to choose.
void TxpCurriculumCourseEditForm::setAttestationButtons(bool Enabled)
{
    for (QPushButton *b : {bAttestationQuestionAdd, bAttestationQuestionDelete, bAttestationQuestionUp, bAttestationQuestionDown,
                           bAttestationTaskAdd, bAttestationTaskDelete, bAttestationTaskUp, bAttestationTaskDown})
        b->setEnabled(Enabled);
}

// Prepares a programme that is not stored yet. Curriculum and discipline can be chosen here, while
// LoadData locks them for a stored record; SaveData later uses the pair to find id_curr_detail.
void TxpCurriculumCourseEditForm::NewData()
{
    TxpEditForm::NewData();
    RequiredCourseCount = 0;
    m_inMainCurriculum = true;
    // A new programme starts as a project.
    cbStatus->setCurrentIndex(0);
    // Just the main page is offered, because the loaders of the others work with the key of a
    // stored record. LoadData shows the tabs again after the first save.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, PageControl1->widget(i) == MainPage);
    LoadAttestationTerms();
    if (cbAttestationTerms->count() == 0)
        setAttestationButtons(false);
    UpdateExamPeriodCaption();
    FillCurriculumCombo(true);
    EditCurriculum->setEnabled(!ReadOnly);
    EditCourse->setEnabled(!ReadOnly);
    EditCurriculumcxComboBoxPropertiesChange();
    // The list of programmes hands over the curriculum and discipline of its filter.
    if (QObject *owner = Owner(); owner && owner->metaObject()->className() == QByteArrayLiteral("TxpCurriculumCourseLookForm")) {
        // The owner is recognised by its class name and its boxes by their object names, so its
        // header is not needed; either box may be absent. The curriculum is set before the
        // discipline, the same order as in LoadData.
        auto *curriculum = owner->findChild<QComboBox *>(QStringLiteral("cbCurriculum"));
        auto *course = owner->findChild<QComboBox *>(QStringLiteral("cbCourse"));
        if (curriculum)
            SelectComboByKey(EditCurriculum, GetSelectedKey(curriculum, 0));
        if (course)
            SelectComboByKey(EditCourse, GetSelectedKey(course, 0));
    }
    AddOrganizationButton->setEnabled(false);
    DeleteOrganizationButton->setEnabled(false);
    // A field can be assigned only while the table is inserting or editing; in another state the
    // default is left out.
    if (Table->Active() && (Table->State() == dsInsert || Table->State() == dsEdit))
        Table->FieldByName(QStringLiteral("material_desc"))->SetAsString(DefaultMaterialText);
    TemaControlGrid->setEnabled(!ReadOnly);
    LoadThemeControl();
    // The folder of the scan contains the programme's key, so there is no place for the file
    // before the first save.
    for (QPushButton *b : {sbScanUpload, sbScanDelete, sbScanDownload})
        b->setEnabled(false);
}

// Shows who last changed the programme and when. The label needs both parts: with the person or
// the date missing it is hidden, and the name is not looked up.
void TxpCurriculumCourseEditForm::loadChangeLabel()
{
    TField *who = Table->Active() ? Table->FindField(QStringLiteral("whochange_mid")) : nullptr;
    TField *when = Table->Active() ? Table->FindField(QStringLiteral("whenchange")) : nullptr;
    // 30.12.1899 is day zero of Delphi dates. A stamp stored as 0 reads as that day, so it counts
    // as no date.
    const bool dated = when && !when->IsNull() && when->AsDateTime().isValid() && when->AsDateTime().date() > QDate(1899, 12, 30);
    const bool shown = who && !who->IsNull() && dated;
    WhoChangeLabel->setVisible(shown);
    if (!shown)
        return;
    QString name;
    dataModule().GetStringFromSQL(
        name, QStringLiteral("select cast(trim(p.LastName) || ' ' || trim(p.FirstName) || ' ' || trim(p.Patronymic) as "
                             "char(255)) FullName from people p where mid = ")
                  + QString::number(who->AsInteger()));
    // The cast to char(255) fills the name up with blanks, which trimmed takes off again.
    QString caption = QStringLiteral("Изменил: ") + name.trimmed();
    if (dated)
        caption += u' ' + when->AsDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    WhoChangeLabel->setText(caption);
}

// Fills the main page, the structure page and the keys that the page loaders depend on; the rest
// waits for LoadPage. SaveAndWorkButtonClick calls it again on a form already in use, so each
// value set here must also be right the second time.
void TxpCurriculumCourseEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const struct
    {
        TqdmQuery *Query;
        const char *Field;
    } persons[] = {{qryAuthor.get(), "author"}, {qryEditor.get(), "editor"}, {qryApprove.get(), "confirm_mid"},
                   {qryPeopleSign.get(), "sign_mid"}};
    for (const auto &p : persons) {
        TField *f = Table->FindField(QString::fromLatin1(p.Field));
        // The stored person is part of the list's SQL, so each of the four queries is built anew
        // for its own field; a null field passes 0.
        reopen(p.Query, PersonListSQL(f && !f->IsNull() ? f->AsInteger() : 0));
    }
    // Undoes the hiding in NewData, which matters when a new programme has just been saved and
    // work goes on.
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, true);
    const qint32 key = qint32(xp::varToInt64(ID));
    LoadScan(xp::format(QStringLiteral("curriculum-course\\%d\\scan\\"), {key}));
    // A negative parameter counts as not given. With 0 the curriculum is taken from the
    // programme's own id_curr_detail, and it stays 0 if that finds no row.
    CurriculumId = std::max(0, getParam(QStringLiteral("idcurriculum")));
    if (CurriculumId == 0) {
        QVariant v;
        dataModule().GetValueFromSQLDef(
            v, xp::format(QStringLiteral("select idcurriculum from curriculum_detail where id_curr_detail = %d"),
                          {qint32(fieldText("id_curr_detail").toInt())}),
            0);
        CurriculumId = qint32(xp::varToInt64(v));
    }
    loadChangeLabel();
    ApplyReadOnlyToButtons();
    TField *status = Table->FindField(QStringLiteral("status"));
    {
        // Showing the stored status is no change by the user.
        cbStatus->SetEventsLocked(true, false);
        // Stored values start at 1 and the list at 0: status 2 selects index 1, and a null status
        // selects nothing.
        cbStatus->setCurrentIndex(status && !status->IsNull() ? status->AsInteger() - 1 : -1);
        cbStatus->SetEventsLocked(false, false);
    }
    EditCurriculum->setEnabled(false);
    EditCourse->setEnabled(false);
    {
        // The boxes mirror the status, both checked at index 1. Signals are blocked so that
        // setting them does not run cbConfirmChange as if the user had clicked.
        const QSignalBlocker a(cbConfirm), b(cbSign);
        cbConfirm->setChecked(cbStatus->currentIndex() == 1);
        cbSign->setChecked(cbStatus->currentIndex() == 1);
    }
    QVariant umk;
    dataModule().GetValueFromSQLDef(
        umk, xp::format(QStringLiteral("SELECT umk.id FROM curriculum_course cc JOIN curriculum_detail cd ON cd.id_curr_detail = "
                                       "cc.id_curr_detail JOIN umk ON umk.idcurriculum = cd.idcurriculum AND umk.cid = cd.cid "
                                       "WHERE cc.id_curriculum_course = %0:d; "),
                        {key}),
        0);
    // The kit is found through the curriculum and discipline of the programme; without one UmkId
    // is 0.
    UmkId = qint32(xp::varToInt64(umk));
    LoadExtraPrograms();
    // LoadRequirements below fills this page, so it is marked loaded in advance. LoadPage has no
    // branch for it.
    SetPageState(StructPage, 1);
    FillCurriculumCombo(false);
    // One programme can serve several curricula: id_curr_detail is the main entry and
    // id_curr_details holds the further ones. With CurriculumId 0 the query takes the main entry,
    // otherwise the entry of that curriculum, and main_rpd tells which of the two kinds was found.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select clm.idcurriculum, cd.cid, q.q_demand_id, mp.mpid, ed.\"Gen_GOS\", \r\n"
                       "  coalesce(ps.education_level,1) as level, cd.id_curr_detail=cc.id_curr_detail as main_rpd \r\n"
                       "from curriculum_course cc \r\n"
                       "  join curriculum_detail cd on cd.id_curr_detail = any(cc.id_curr_detail || cc.id_curr_details) \r\n"
                       "  join curriculum clm on clm.idcurriculum = cd.idcurriculum \r\n"
                       "  left join qualif_demands q on q.q_demand_id = clm.q_demand_id \r\n"
                       "  left join militaryprofession mp on mp.mpid = q.mpid \r\n"
                       "  left join edu_direction ed on ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "  left join preparation_structure ps on ps.ps_id = ed.program_level \r\n"
                       "where cc.id_curriculum_course = %0:d \r\n"
                       "  and (%1:d=0 and cd.id_curr_detail=cc.id_curr_detail or clm.idcurriculum=%1:d)"),
        {key, CurriculumId}));
    // Remains true when the query finds nothing; the list of further curricula is then open and
    // the keys keep their earlier values. For a further curriculum it becomes false and the list
    // is locked, so it is edited from the main one.
    bool main = true;
    if (!q->Eof()) {
        CurriculumId = q->FieldByName(QStringLiteral("idcurriculum"))->AsInteger();
        CourseId = q->FieldByName(QStringLiteral("cid"))->AsInteger();
        QDemandId = q->FieldByName(QStringLiteral("q_demand_id"))->AsInteger();
        MilProfId = q->FieldByName(QStringLiteral("mpid"))->AsInteger();
        GosGeneration = GosGenerationCode(q->FieldByName(QStringLiteral("Gen_GOS"))->AsString());
        EducationLevel = EducationLevelCode(q->FieldByName(QStringLiteral("level"))->AsVariant());
        main = q->FieldByName(QStringLiteral("main_rpd"))->AsBoolean();
    }
    m_inMainCurriculum = main;
    ExtraPrograms->setEnabled(main);
    // Kept aside because selecting in the two boxes may change CourseId. It is put back below if
    // the selection left 0 there.
    const qint32 course = CourseId;
    EditCurriculum->SetEventsLocked(true, false);
    SelectComboByKey(EditCurriculum, CurriculumId);
    EditCurriculum->SetEventsLocked(false, true);
    EditCourse->SetEventsLocked(true, false);
    SelectComboByKey(EditCourse, course);
    EditCourse->SetEventsLocked(false, true);
    // A discipline outside the user's cathedra filter is still the programme's.
    if (CourseId == 0)
        CourseId = course;
    // Stands after the boxes are set, when CourseId has its final value.
    LoadRequirements();
    SetAccess();
    setMemoScrollBars();
    // Loading is no change of the record.
    Modified = false;
}

// Shows a scroll bar from the fourth paragraph on: three give none, four give a permanent one.
// blockCount counts paragraphs, so a long line that wraps counts as one.
void TxpCurriculumCourseEditForm::setMemoScrollBars()
{
    for (QPlainTextEdit *m : {lbTrainingSpec, MilitaryProfession, lbMilitarySpec})
        m->setVerticalScrollBarPolicy(m->document()->blockCount() > 3 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// --- the page protocol

int TxpCurriculumCourseEditForm::PageState(const QWidget *Page)
{
    // A page without the property reads as 0, not loaded, so new pages need no initial state; a
    // null page gives 0 as well.
    return Page ? Page->property("Tag").toInt() : 0;
}

void TxpCurriculumCourseEditForm::SetPageState(QWidget *Page, int State)
{
    if (Page)
        Page->setProperty("Tag", State);
}

// Notes a change at three levels: the control's name for SavePage, state 2 for its page, and
// MarkChanged for the form. The name is the key, so a control without a distinct object name could
// not be told from another.
void TxpCurriculumCourseEditForm::MarkControlChanged(QWidget *Control)
{
    if (!Control)
        return;
    if (!ChangedControls.contains(Control->objectName()))
        ChangedControls.append(Control->objectName());
    // Climbs the parents until one of them is a tab page, so a control nested in panels still
    // marks its page. If none is found, the name and the form are marked all the same.
    for (QWidget *w = Control; w; w = w->parentWidget())
        if (PageControl1->indexOf(w) >= 0) {
            SetPageState(w, 2);
            break;
        }
    MarkChanged();
}

// Leaves the page at state 2, as other controls on it may still be changed. SaveData reports names
// that remain after saving, so a control has to be taken off the list once its data is stored.
void TxpCurriculumCourseEditForm::UnmarkControlChanged(QWidget *Control)
{
    if (Control)
        ChangedControls.removeAll(Control->objectName());
}

bool TxpCurriculumCourseEditForm::IsControlChanged(QWidget *Control) const
{
    return Control && ChangedControls.contains(Control->objectName());
}

// Prepares a files frame for one server folder. Connection and folder are set before LoadData,
// which reads the list from them. The filter is given in the Delphi form and converted for the Qt
// dialog.
void TxpCurriculumCourseEditForm::setupFilesFrame(TxpFilesFrame *Frame, const QString &Folder, const QString &Filter)
{
    Frame->SetOptions(6);
    Frame->SetConnection(dataModule().qdmConnection());
    Frame->AddFolder(Folder, true, 0, 15);
    Frame->LoadData();
    Frame->OpenDialog->setNameFilters(xp::filterToNameFilters(Filter));
    Frame->SetEditable(true);
}

// Runs when the rooms page is loaded and again before it is saved, so a field that is null at
// either moment gets the standard text.
void TxpCurriculumCourseEditForm::applyMaterialDefault()
{
    // Assigning a field outside edit or insert state raises an error, so the default is skipped
    // there and for a read-only form.
    if (ReadOnly || !Table->Active() || (Table->State() != dsEdit && Table->State() != dsInsert))
        return;
    TField *f = Table->FieldByName(QStringLiteral("material_desc"));
    if (f->IsNull())
        f->SetAsString(DefaultMaterialText);
}

// Loads a page once: state 0 lets it through, and the state set at the end makes later calls
// return at once until SaveData sets it back to 0. If a loader throws, the state is not raised
// here, and the next visit tries again.
void TxpCurriculumCourseEditForm::LoadPage(QWidget *Page)
{
    if (!Page || PageState(Page) != 0)
        return;
    TCoursePageIndicator indicator(this);
    const QString name = Page->objectName();
    const qint32 key = qint32(xp::varToInt64(ID));
    int state = 1;
    if (name == QLatin1String("ResultPage")) {
        LoadNextCourses();
        LoadCompetenceGrid();
    } else if (name == QLatin1String("ThemePage")) {
        UpdateExamPeriodCaption();
        AddOrganizationButton->setEnabled(false);
        DeleteOrganizationButton->setEnabled(false);
        // True means that the plan has to be stored although the user changed nothing. The grid is
        // then marked and the page starts at 2, so the next save writes it.
        const bool store = LoadPlanGrid(true);
        LoadReqThemes();
        indicator.get()->Swing();
        LoadNextThemes();
        if (store) {
            MarkControlChanged(PlanGrid);
            state = 2;
        }
    } else if (name == QLatin1String("MethodPage")) {
        setupFilesFrame(MethodFiles, xp::format(QStringLiteral("curriculum-course\\%d\\methodical\\"), {key}),
                        QString::fromUtf8(CourseEditMethodFilter));
    } else if (name == QLatin1String("BooksPage")) {
        LoadBookLists();
    } else if (name == QLatin1String("PageControl")) {
        // The control page builds on the content of the programme, so the theme page is loaded
        // first if it has not been opened yet. The nested call has an indicator of its own.
        if (PageState(ThemePage) == 0)
            LoadPage(ThemePage);
        TemaControlGrid->setEnabled(!ReadOnly);
        LoadThemeControl();
        LoadEnrollQuestions();
    } else if (name == QLatin1String("AttestationPage")) {
        LoadAttestationTerms();
        if (cbAttestationTerms->count() == 0)
            setAttestationButtons(false);
        LoadAttestationQuestions();
        LoadAttestationTasks();
    } else if (name == QLatin1String("RoomsPage")) {
        LoadRoomLists();
        applyMaterialDefault();
    } else if (name == QLatin1String("UMKPage")) {
        LoadUmkDescription();
    } else if (name == QLatin1String("FilesPage")) {
        setupFilesFrame(CourseFiles, xp::format(QStringLiteral("curriculum-course\\%d\\files\\"), {key}),
                        QString::fromUtf8(CourseEditFilesFilter));
    } else {
        // The main, structure and volume pages come with the record.
        return;
    }
    // A loader may already have marked its page changed.
    SetPageState(Page, std::max(state, PageState(Page)));
}

// LoadPage returns at once on a second visit, but the term handler runs at each one, so the
// attestation lists are brought into line with the chosen term whenever the page is shown.
void TxpCurriculumCourseEditForm::PageControl1Change()
{
    LoadPage(PageControl1->currentWidget());
    if (PageControl1->currentWidget() == AttestationPage)
        cbAttestationTermsChange();
}

// Ends an open edit on the page being left, so that its value is taken over first. The attestation
// page alone asks a question: yes saves at once, no leaves without saving here, and cancel keeps
// the user on the page through AllowChange.
void TxpCurriculumCourseEditForm::PageControl1Changing(bool &AllowChange)
{
    AllowChange = true;
    QWidget *leaving = PageControl1->currentWidget();
    if (leaving == PageControl)
        endTemaControlEdit();
    if (leaving == UMKPage)
        endUmkEdit();
    if (leaving == AttestationPage && (IsControlChanged(vtQuestions) || IsControlChanged(vtTasks))) {
        switch (WarningYesNoCancel(QStringLiteral("Сохранить изменения данных промежуточной аттестации?"))) {
        case mrYes:
            // The question covers both lists, so both are written even if just one of them
            // changed.
            SaveAttestationQuestions();
            SaveAttestationTasks();
            break;
        case mrCancel:
            AllowChange = false;
            break;
        default:
            break;
        }
    }
}

// Does nothing when no cell is being edited, so the save buttons call it whichever page is in
// view.
void TxpCurriculumCourseEditForm::endTemaControlEdit()
{
    if (TemaControlGrid->IsEditing())
        TemaControlGrid->EndEditNode();
}

void TxpCurriculumCourseEditForm::endUmkEdit()
{
    if (!edtUMK->document()->isModified())
        return;
    // Cleared before the handler runs, so that a loss of focus raised inside it finds nothing left
    // to do.
    edtUMK->document()->setModified(false);
    edtUMKEditingDone();
}

// Sets the editing controls of all pages by ReadOnly in one pass. Handlers such as
// PlanGridFocusChanged set some of them again by the focused row.
void TxpCurriculumCourseEditForm::ApplyReadOnlyToButtons()
{
    const bool e = !ReadOnly;
    // The list type is spelled out because it mixes push buttons, glow buttons and a list widget,
    // for which the compiler cannot deduce a common type.
    for (QWidget *w :
         std::initializer_list<QWidget *>{sbScanUpload, sbScanDelete, sbScanDownload, SaveAndWorkButton, RemoveReq, AddNextCourse,
                                          RemoveNextCourse, AddReqTema, RemoveReqTema, AddNextTema, RemoveNextTema,
                                          btnAddFilePlanner, btnDeleteFilePlanner, MethodFiles->btnAddFile,
                                          MethodFiles->btnDeleteFile, MethodFiles->lbFiles, AddBook1, DeleteBook1, AddExtra,
                                          DeleteExtra, AddBook2, RemoveBook2, AddBook3, RemoveBook3, btnQuestionsCreate,
                                          btnQuestionsAdd, btnQuestionsDel, btnQuestionResultAdd, btnQuestionResultDel,
                                          bAttestationQuestionAdd, bAttestationQuestionDelete, bAttestationQuestionUp,
                                          bAttestationQuestionDown, bAttestationTaskAdd, bAttestationTaskDelete,
                                          bAttestationTaskUp, bAttestationTaskDown, AddRoom, AdvGlowButton10, AddTool,
                                          AdvGlowButton12, bAddEquipment})
        w->setEnabled(e);
    // A required discipline can be added to a writable project, that is, at status index 0.
    AddReq->setEnabled(e && cbStatus->currentIndex() == 0);
    // A competence is attached to a required discipline, so at least one must be present: with
    // RequiredCourseCount 0 the button stays disabled even in a project.
    AddCompReq->setEnabled(AddReq->isEnabled() && RequiredCourseCount > 0);
    AddTemaReq->setEnabled(false);
}

// --- saving

void TxpCurriculumCourseEditForm::SavePage(QWidget *Page)
{
    // Stops for pages that are unloaded or unchanged, so a page the user did not open is never
    // overwritten with an empty grid.
    if (!Page || PageState(Page) != 2)
        return;
    TCoursePageIndicator indicator(this);
    const QString name = Page->objectName();
    // The structure and books pages are written as a whole, the others control by control. Pages
    // without a branch have no grid to write here, and the text in their bound memos goes with the
    // record.
    if (name == QLatin1String("StructPage")) {
        SaveRequirements();
    } else if (name == QLatin1String("ResultPage")) {
        if (IsControlChanged(NextCourseGrid))
            SaveNextCourses();
        if (IsControlChanged(CompetenceGrid))
            SaveCompetenceGrid();
    } else if (name == QLatin1String("ThemePage")) {
        if (IsControlChanged(PlanGrid))
            SavePlanGrid();
        if (IsControlChanged(ReqThemes) || IsControlChanged(NextThemes))
            SaveThemeLinks();
    } else if (name == QLatin1String("BooksPage")) {
        SaveBookLists();
    } else if (name == QLatin1String("PageControl")) {
        if (IsControlChanged(TemaControlGrid))
            SaveThemeControl();
        // Called whatever controls are marked, as question changes are kept apart from the theme
        // grid.
        ApplyPendingEnrollChanges();
    } else if (name == QLatin1String("AttestationPage")) {
        if (IsControlChanged(vtQuestions))
            SaveAttestationQuestions();
        if (IsControlChanged(vtTasks))
            SaveAttestationTasks();
    } else if (name == QLatin1String("RoomsPage")) {
        applyMaterialDefault();
        if (IsControlChanged(RoomGrid))
            SaveRooms();
        if (IsControlChanged(ToolGrid))
            SaveEquipment();
    } else if (name == QLatin1String("UMKPage")) {
        if (IsControlChanged(edtUMK))
            SaveUmkDescription();
    }
    // Reached only if no saver threw, so a failed page stays at 2. A saver that left its control's
    // name in ChangedControls does not hold the state back; SaveData reports that name.
    SetPageState(Page, 1);
}

// Prepares the fields of the record, then writes record and changed pages in one transaction, then
// cleans up. An exception from the transaction skips the clean-up, so the page states and the
// modified flag remain and saving can be repeated.
void TxpCurriculumCourseEditForm::SaveData()
{
    Accepted = true;
    const bool isNew = IsNewRecord();
    const bool writable = !Table->ReadOnly && Table->Active();
    // The assignments below need edit or insert state, so a table that is merely browsing is put
    // into edit first.
    if (writable && Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    if (isNew && writable) {
        // The chosen curriculum and discipline lead to one curriculum_detail row, which links the
        // new programme to its plan. If none is found the field is not set here.
        QVariant detail;
        dataModule().GetValueFromSQLDef(detail,
                                        QStringLiteral("select id_curr_detail from curriculum_detail where idcurriculum = ")
                                            + QString::number(CurriculumId) + QStringLiteral(" ") + QStringLiteral("  and cid = ")
                                            + QString::number(CourseId),
                                        0);
        if (!xp::varIsEmptyOrNull(detail) && xp::varToInt64(detail) != 0)
            Table->FieldByName(QStringLiteral("id_curr_detail"))->SetAsInteger(int(xp::varToInt64(detail)));
        // The terms and attestation rows of a new programme are stored with it.
        if (PageState(ThemePage) == 0 && LoadPlanGrid(false)) {
            // The theme tab is hidden for a new programme, so its state is still 0 and the plan is
            // built here without showing it. Marking it brings it into the page loop of the
            // transaction.
            MarkControlChanged(PlanGrid);
            SetPageState(ThemePage, 2);
        }
    }
    if (writable) {
        // Without user information the previous whochange_mid stays, while the time of the change
        // is set regardless.
        if (TxpUserInfo *user = xpApp().GetUserInfo())
            Table->FieldByName(QStringLiteral("whochange_mid"))->SetAsInteger(user->Mid);
        Table->FieldByName(QStringLiteral("whenchange"))->SetAsDateTime(xp::now());
        Table->FieldByName(QStringLiteral("status"))->SetAsInteger(cbStatus->currentIndex() + 1);
        Table->FieldByName(QStringLiteral("version"))->SetAsInteger(2);
    }
    // The programme and its pages stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The record goes first, because the page rows of a new programme refer to its key.
        TxpEditForm::SaveData();
        // The base clears the flag after the post; the pages are not written yet.
        Modified = true;
        SaveExtraPrograms();
        for (int i = 0; i < PageControl1->count(); ++i)
            if (PageState(PageControl1->widget(i)) == 2)
                SavePage(PageControl1->widget(i));
    });
    // Names still present belong to controls whose page ran without an exception but did not clear
    // them. They are shown to the user and then dropped, since the page states are reset below.
    if (!ChangedControls.isEmpty()) {
        ShowInformation(QStringLiteral("Не удалось сохранить часть данных \r\nSave error ") + ChangedControls.join(QStringLiteral("\r\n")));
        ChangedControls.clear();
    }
    // The file follows after the transaction, so an exception there leaves the stored scan as it
    // was.
    if (ScanChanged)
        SyncScan();
    // Starts at 1 because the main page has no loader. State 0 makes the next visit read the page
    // again, so it shows what was really stored.
    for (int i = 1; i < PageControl1->count(); ++i)
        SetPageState(PageControl1->widget(i), 0);
    // The page in view now counts as not loaded, and returning to the main page means it is
    // reloaded when the user comes back. ChangedControls is empty by now, so leaving the
    // attestation page asks nothing.
    PageControl1->setCurrentWidget(MainPage);
    Modified = false;
}

// An open cell or memo has not handed over its text yet, so both are ended before the base starts
// saving.
void TxpCurriculumCourseEditForm::SaveButtonClick()
{
    endTemaControlEdit();
    endUmkEdit();
    TxpEditForm::SaveButtonClick();
}

// Saves and keeps the form open: take over open edits, validate, save, load again, return to edit
// state. Loading again is needed because saving resets the pages and may have given a new record
// its key.
void TxpCurriculumCourseEditForm::SaveAndWorkButtonClick()
{
    endTemaControlEdit();
    endUmkEdit();
    // The busy windows let events through during the save; a disabled form keeps a second click
    // from starting another one.
    setEnabled(false);
    const xp::TWaitCursor waitCursor;
    // Enables the form again on every way out, including failed validation and an exception.
    auto restore = qScopeGuard([this] {
        setEnabled(true);
    });
    // UpdateRecord moves the text of the bound editors into their fields, so validation sees what
    // was typed last.
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
    if (!ValidateData())
        return;
    // A failed save keeps the modified flag, so that closing still asks.
    SaveData();
    LoadData();
    // A table left in browse state is put back into edit, so that the user can go on typing as
    // before the save.
    if (Table->Active() && Table->State() == dsBrowse && !Table->ReadOnly)
        Table->Edit();
    Modified = false;
}

// Offers the terms in which the discipline has an exam, a test or a graded test and makes the
// first one current. If there are none, CurrentAttestationTerm is 0 and the callers disable the
// attestation buttons.
void TxpCurriculumCourseEditForm::LoadAttestationTerms()
{
    // Filling the box is not a choice by the user, so its change handler is held back until the
    // current term is set.
    cbAttestationTerms->SetEventsLocked(true, false);
    cbAttestationTerms->clear();
    // Term numbers are stored as text, so they are converted for sorting: term 2 comes before term
    // 10, while as text it would follow it.
    dataModule().FillComboFromSQL(
        cbAttestationTerms,
        xp::format(QStringLiteral("SELECT tl.tlid, tl.\"name\", tl.\"number\" FROM curriculum_course cc JOIN curriculum_detail cd "
                                  "ON cc.id_curr_detail = cd.id_curr_detail JOIN termslist tl on tl.tlid = ANY(cd.fin_exam || "
                                  "cd.fin_test || cd.fin_test_with_grade) WHERE cc.id_curriculum_course = %0:d ORDER BY "
                                  "StrToInt(tl.\"number\") "),
                   {qint32(xp::varToInt64(ID))}),
        false, false);
    if (cbAttestationTerms->count() > 0) {
        cbAttestationTerms->setCurrentIndex(0);
        CurrentAttestationTerm = qint32(GetSelectedKey(cbAttestationTerms, 0));
    } else
        CurrentAttestationTerm = 0;
    cbAttestationTerms->SetEventsLocked(false, false);
}

// --- closing and sizing

void TxpCurriculumCourseEditForm::DoClose()
{
    // Cleared before the base closes, so that names from an abandoned edit do not turn up as
    // unsaved data later.
    ChangedControls.clear();
    TxpEditForm::DoClose();
}

void TxpCurriculumCourseEditForm::resizeEvent(QResizeEvent *e)
{
    TxpEditForm::resizeEvent(e);
    FormResize();
}

// The second column takes the width left beside the first, less 10 pixels: a viewport of 600 and a
// first column of 50 give 540.
void TxpCurriculumCourseEditForm::FormResize()
{
    for (TVirtualStringTree *t : {vtQuestions, vtTasks})
        t->setColumnWidth(1, t->viewport()->width() - t->columnWidth(0) - 10);
}

// Answers whether the divider may move to NewSize, given that each side has to keep more than a
// fifth of the width. The division drops fractions: of 1000 pixels, 209 gives 20 and is refused,
// 210 gives 21 and is allowed, 800 gives 80 and is refused.
bool TxpCurriculumCourseEditForm::Splitter3CanResize(int NewSize) const
{
    const int total = reqGrid->width() + ReqDetail->width();
    // Before the page is laid out both widths can be 0; this keeps the division from running on
    // them.
    if (total <= 0)
        return false;
    const int share = NewSize * 100 / total;
    return share > 20 && share < 80;
}

// --- registration

void registerCurriculumCourseForms(xp::TModuleRegistry &Registry)
{
    // The form is registered under the name of its table, so a request for a curriculum_course
    // record leads to it.
    Registry.RegisterRecordForm<TxpCurriculumCourseEditForm>(QStringLiteral("curriculum_course"));
}
