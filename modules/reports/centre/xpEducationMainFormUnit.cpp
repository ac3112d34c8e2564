/*
 * Runs a report centre as a wizard: the user picks a report in a tree, fills in its parameters on
 * the page its BuiltinReports entry names, and goes on to a signing page. FReportNo is the shared
 * state, an index into that table that the show handlers, cascades and checks branch on, with -1
 * for no report. Controls are made first by buildUi, then FormCreate wires the page manager and
 * FormShow fills the list. Show events of the pages arrive through eventFilter; ParamsPageShow
 * then uses the report's element mask to show and fill controls. A combo change goes through
 * RunChangeHandler, which refills the lists depending on it, often by RefreshDependentCombo.
 */
#include "xpEducationMainFormUnit.h"

#include "AdvGlowButton.h"
#include "BuiltinReports.h"
#include "Clock.h"
#include "Format.h"
#include "ModuleContract.h"
#include "PoTranslator.h"
#include "Utf8.h"
#include "ParamPageControls.h"
#include "cxCheckComboBox.h"
#include "qdmButtonEdit.h"
#include "xpLookupFormUnit.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "ProgramMessages.h"
#include "xpRoleAccessUnit.h"
#include "DateFormat.h"
#include "StringList.h"
#include "xpDateChecks.h"
#include "xpUtilUnit.h"
#include "Variants.h"

#include "Field.h"
#include "qdm_data_components.h"
#include "report_frames/ReportsSectionStudents.h"
#include "report_frames/rptFrameUnit.h"
#include "report_frames/rptSignaturesFrameUnit.h"
#include "report_frames/xpReportControlUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QButtonGroup>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// This text is also how the favourites group is recognised: FindFavouriteNode, FindCategoryNode
// and ToggleFavourite compare a top node's caption with it, so the caption given to the node and
// the one compared must come from this one constant.
const char16_t FavouritesGroup[] = u"Избранное";
// Goes into ReportListSql as the A.Rasdel filter, so access rows of other sections do not bring a
// report into the list.
constexpr int ReportsSection = 21;
// The tree nodes hold no pointers. EntryRole is the index of the report in ReportList, ImageRole
// the picture now shown, and OrgNodeRole a one-based index into OrgStructureNodes. The first two
// are used on GridReports nodes, the last on OrganizationStructureGrid nodes.
constexpr int EntryRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int OrgNodeRole = Qt::UserRole + 2;

QString favouritesText()
{
    return QString::fromUtf16(FavouritesGroup);
}

// The node images: 0 a plain sheet, 1 the favourite's star; the button
// images 1 (next), 2 (compose) and 5 (signature).
QPixmap centreImage(int Index)
{
    // The pictures are drawn at run time on a transparent 16 by 16 sheet, the same size that
    // GridReports uses for its icons and that GridReportsMouseDown assumes for the width of the
    // star.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (Index) {
    case 0:
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 10, 14);
        p.drawLine(5, 5, 11, 5);
        p.drawLine(5, 8, 11, 8);
        p.drawLine(5, 11, 9, 11);
        break;
    case 1: {
        static const QPointF star[] = {{8, 1}, {10, 6}, {15, 6}, {11, 9.5}, {12.5, 15},
                                       {8, 11.5}, {3.5, 15}, {5, 9.5}, {1, 6}, {6, 6}};
        p.setPen(QColor(180, 120, 0));
        p.setBrush(QColor(255, 200, 0));
        p.drawPolygon(star, 10);
        break;
    }
    case 2:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 140, 40));
        p.drawEllipse(2, 2, 12, 12);
        break;
    case 5:
        p.setPen(QPen(QColor(30, 60, 160), 2));
        p.drawLine(2, 12, 6, 8);
        p.drawLine(6, 8, 9, 11);
        p.drawLine(9, 11, 14, 4);
        break;
    // An index without a drawing of its own gets the blue arrow, so an unknown number still yields
    // a visible picture and not an empty one.
    default: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 180));
        static const QPointF arrow[] = {{4, 2}, {13, 8}, {4, 14}};
        p.drawPolygon(arrow, 3);
        break;
    }
    }
    return pm;
}

TAdvGlowButton *centreButton(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    return b;
}

// Returns the widget itself so that creation, naming and assignment fit in one expression. The
// object names matter at run time: RunChangeHandler picks its branch by name, SaveControlLayout
// keys its lines by name, and the controls of report 153 are found again by name.
template <class T> T *named(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

// A widget and the caption a form layout gives it.
void setShownWithLabel(QWidget *Widget, bool Shown)
{
    // A signature frame may lack one of its controls, for example when findChild in
    // prepareSigningPage finds nothing, so null is accepted and ignored.
    if (!Widget)
        return;
    Widget->setVisible(Shown);
    // The body runs once, because the step sets w to null: only the layout of the direct parent is
    // asked for the caption. If that layout is no form layout, or the widget has no label in it,
    // just the widget itself is shown or hidden.
    for (QWidget *w = Widget->parentWidget(); w; w = nullptr)
        if (auto *form = qobject_cast<QFormLayout *>(w->layout()))
            if (QWidget *label = form->labelForField(Widget))
                label->setVisible(Shown);
}

} // namespace

// The base class is told to defer its creation step until FinishCreate. FormCreate works on
// PageControl, ReportsPage and other controls from buildUi, so buildUi has to come first; swapping
// the two calls would leave it with pointers not yet set.
TxpLumeraMainForm::TxpLumeraMainForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Runs the clean-up while the members of this class still exist. FormDestroy may have run before
// by another path; its m_destroyed flag turns the second call into nothing.
TxpLumeraMainForm::~TxpLumeraMainForm()
{
    FormDestroy();
}

QIcon TxpLumeraMainForm::ReportImage(int Index) const
{
    return QIcon(centreImage(Index));
}

// Builds every page and only then connects signals. The order matters twice: the connections use
// btnUpdate, rptSearch, GridReports, OrganizationStructureGrid and edtSportStatement, which the
// page builders create, and the order of addTab fixes the page indexes that the report table
// refers to.
void TxpLumeraMainForm::buildUi()
{
    setObjectName(QStringLiteral("xpLumeraMainForm"));
    UnitName = QStringLiteral("xpEducationMainFormUnit");
    setWindowTitle(QStringLiteral("Отчётность"));
    resize(1000, 680);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);

    // Header.
    Panel1 = named(new QFrame(ClientArea()), "Panel1");
    auto *header = new QGridLayout(Panel1);
    LogoImage = named(new QLabel(Panel1), "LogoImage");
    LogoImage->setFixedSize(64, 64);
    LogoImage->setScaledContents(true);
    GOU_Label = named(new QLabel(Panel1), "GOU_Label");
    GOU_Label->setWordWrap(true);
    GOU_Label->setMinimumHeight(48);
    Dep_Label = named(new QLabel(Panel1), "Dep_Label");
    Dep_Label->setWordWrap(true);
    Dep_Logo = named(new QLabel(Panel1), "Dep_Logo");
    Dep_Logo->setFixedSize(64, 64);
    Dep_Logo->setScaledContents(true);
    Label5 = named(new QLabel(QStringLiteral("Пользователь:"), Panel1), "Label5");
    UserNameLabel = named(new QLabel(Panel1), "UserNameLabel");
    Label6 = named(new QLabel(QStringLiteral("Должность:"), Panel1), "Label6");
    UserPositionLabel = named(new QLabel(Panel1), "UserPositionLabel");
    UserPositionLabel->setWordWrap(true);
    header->addWidget(LogoImage, 0, 0, 3, 1);
    header->addWidget(GOU_Label, 0, 1, 1, 3);
    header->addWidget(Dep_Label, 1, 1, 1, 3);
    header->addWidget(Label5, 2, 1);
    header->addWidget(UserNameLabel, 2, 2);
    header->addWidget(Label6, 3, 1);
    header->addWidget(UserPositionLabel, 3, 2);
    header->addWidget(Dep_Logo, 0, 4, 3, 1);
    header->setColumnStretch(2, 1);
    root->addWidget(Panel1);

    PageControl = named(new QTabWidget(ClientArea()), "PageControl");
    ReportsPage = buildReportsPage();
    // Tab positions are a contract: FormCreate finds the page of a report by PageControl->widget
    // with the Page number from BuiltinReports. Inserting or moving a tab here without changing
    // that table would send reports to the wrong page.
    PageControl->addTab(ReportsPage, QStringLiteral("Отчёты"));
    ParamsPage = buildParamsPage();
    PageControl->addTab(ParamsPage, QStringLiteral("Стандартные параметры"));

    PodpisPage = named(new QWidget, "PodpisPage");
    {
        auto *l = new QVBoxLayout(PodpisPage);
        lblReportName1 = named(new QLabel(QStringLiteral("Название отчёта"), PodpisPage), "lblReportName1");
        lblReportName1->setWordWrap(true);
        SignaturesFrame = new TSignaturesFrame(PodpisPage);
        l->addWidget(lblReportName1);
        l->addWidget(SignaturesFrame, 1);
    }
    PageControl->addTab(PodpisPage, QStringLiteral("Подписание"));
    tshReport63 = buildReport63Page();
    PageControl->addTab(tshReport63, QString());
    tshStudentFilters = named(new QWidget, "tshStudentFilters");
    {
        auto *l = new QVBoxLayout(tshStudentFilters);
        lblReportName3 = named(new QLabel(tshStudentFilters), "lblReportName3");
        lblReportName3->setWordWrap(true);
        ReportSectionStudentsFrame = new TReportSectionStudentsFrame(tshStudentFilters);
        ReportSectionStudentsFrame->setObjectName(QStringLiteral("ReportSectionStudentsFrame"));
        l->addWidget(lblReportName3);
        l->addWidget(ReportSectionStudentsFrame, 1);
    }
    PageControl->addTab(tshStudentFilters, QStringLiteral("Выбор обучающегося"));
    sportsPage = buildSportsPage();
    PageControl->addTab(sportsPage, QString());
    UniversalFramesPage = named(new QWidget, "UniversalFramesPage");
    // The page gets an empty layout only; its content is put in when UniversalFramesPageShow asks
    // the report system to show the frame of the chosen report.
    new QVBoxLayout(UniversalFramesPage);
    PageControl->addTab(UniversalFramesPage, QString());
    root->addWidget(PageControl, 1);

    BottomPanel = named(new QFrame(ClientArea()), "BottomPanel");
    auto *bottom = new QHBoxLayout(BottomPanel);
    PrintButton = centreButton(BottomPanel, "PrintButton", QStringLiteral("Предварительный просмотр"));
    PrevButton = centreButton(BottomPanel, "PrevButton", QStringLiteral("Назад"));
    NextButton = centreButton(BottomPanel, "NextButton", QStringLiteral("Далее"));
    CloseButton = centreButton(BottomPanel, "CloseButton", QStringLiteral("Закрыть"));
    CloseButton->setProperty("cancel", true);
    bottom->addWidget(PrintButton);
    bottom->addStretch();
    bottom->addWidget(PrevButton);
    bottom->addWidget(NextButton);
    bottom->addWidget(CloseButton);
    root->addWidget(BottomPanel);

    // Binds a button to a member function through Guard, which also receives the handler's name.
    // The label is captured as a bare pointer, so callers must pass a string literal or other text
    // that outlives the window.
    const auto click = [this](TAdvGlowButton *b, void (TxpLumeraMainForm::*handler)(), const char *label) {
        connect(b, &QPushButton::clicked, this,
                [this, handler, label] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    click(CloseButton, &TxpLumeraMainForm::CloseButtonClick, "CloseButtonClick");
    click(NextButton, &TxpLumeraMainForm::NextButtonClick, "NextButtonClick");
    click(PrevButton, &TxpLumeraMainForm::PrevButtonClick, "PrevButtonClick");
    click(btnUpdate, &TxpLumeraMainForm::btnUpdateClick, "btnUpdateClick");
    click(PrintButton, &TxpLumeraMainForm::PrintButtonClick, "PrintButtonClick");
    // The page manager switches with the widget's signals blocked and calls
    // the handler itself; this is the user's switch by a tab.
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this] { Guard(QStringLiteral("PageControlChange"), [this] { PageControlChange(); }); });
    connect(rptSearch, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("rptSearchPropertiesChange"), [this] { rptSearchPropertiesChange(); }); });
    connect(GridReports, &QTreeWidget::currentItemChanged, this,
            [this] { Guard(QStringLiteral("GridReportsChange"), [this] { GridReportsChange(); }); });
    connect(GridReports, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guard(QStringLiteral("GridReportsDblClick"), [this] { GridReportsDblClick(); }); });
    // The click handler reads the current item itself, so the item and column that the signal
    // brings are left out.
    connect(OrganizationStructureGrid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *, int) {
        Guard(QStringLiteral("OrganizationStructureGridClick"), [this] { OrganizationStructureGridClick(); });
    });
    connect(edtSportStatement, &QComboBox::activated, this, [this] {
        Guard(QStringLiteral("edtSportStatementPropertiesChange"), [this] { edtSportStatementPropertiesChange(); });
    });
    // The search box is filtered for Down and Tab, the tree for Enter, and the viewport for the
    // mouse, because in a Qt item view the mouse events go to the viewport and not to the view.
    rptSearch->installEventFilter(this);
    GridReports->installEventFilter(this);
    GridReports->viewport()->installEventFilter(this);
    // These pages run their show handlers from eventFilter on the Show event. ParamsPage is
    // missing here on purpose of order: its filter is installed at the end of FormCreate, so that
    // ParamsPageShow cannot run before the window's state is set up.
    for (QWidget *page : {PodpisPage, sportsPage, tshStudentFilters, tshReport63})
        page->installEventFilter(this);
}

QWidget *TxpLumeraMainForm::buildReportsPage()
{
    auto *page = named(new QWidget, "ReportsPage");
    auto *l = new QVBoxLayout(page);
    auto *search = new QHBoxLayout;
    lblSearch = named(new QLabel(QStringLiteral("Поиск"), page), "lblSearch");
    rptSearch = named(new QLineEdit(page), "rptSearch");
    search->addWidget(lblSearch);
    search->addWidget(rptSearch, 1);
    l->addLayout(search);
    GridReports = named(new QTreeWidget(page), "GridReports");
    GridReports->setHeaderHidden(true);
    GridReports->setRootIsDecorated(true);
    GridReports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridReports->setIconSize(QSize(16, 16));
    // A double click means Next here, see GridReportsDblClick; letting the tree also fold or
    // unfold on it would give one gesture two effects.
    GridReports->setExpandsOnDoubleClick(false);
    // Hidden selection while the tree has no focus.
    GridReports->setStyleSheet(
        QStringLiteral("QTreeWidget::item:selected:!focus { background: transparent; color: palette(text); }"));
    l->addWidget(GridReports, 1);
    return page;
}

// Creates the controls of the parameter page from the ParamControls table, so a new parameter
// starts with a row there. The rest of the method adds what a row cannot express: fixed items,
// tree columns, button groups, and the signal connections that drive the cascades.
QWidget *TxpLumeraMainForm::buildParamsPage()
{
    auto *page = named(new QWidget, "ParamsPage");
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = named(new QScrollArea(page), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    Panel5 = named(new QWidget, "Panel5");
    new QGridLayout(Panel5);
    lblReportName = named(new QLabel(Panel5), "lblReportName");
    lblReportName->setWordWrap(true);
    for (const TParamControl &c : ParamControls) {
        const QString caption = QString::fromUtf8(c.Caption);
        QWidget *w = nullptr;
        switch (c.Kind) {
        case TParamControlKind::Label:
            w = new TcxLabel(Panel5);
            static_cast<QLabel *>(w)->setText(caption);
            break;
        case TParamControlKind::Combo:
            w = new TcxComboBox(Panel5);
            break;
        case TParamControlKind::CheckCombo:
            w = new TcxCheckComboBox(Panel5);
            break;
        case TParamControlKind::Date:
            w = new TcxDateEdit(Panel5);
            break;
        case TParamControlKind::Text:
            w = new QLineEdit(Panel5);
            break;
        case TParamControlKind::Mask:
            w = new QLineEdit(Panel5);
            // The digit 9 in a Qt input mask demands a digit at that place, so the field takes a
            // time in the form 08:30 and the colon is fixed.
            static_cast<QLineEdit *>(w)->setInputMask(QStringLiteral("99:99"));
            break;
        case TParamControlKind::CheckBox:
            w = new QCheckBox(caption, Panel5);
            break;
        case TParamControlKind::Radio:
            w = new QRadioButton(caption, Panel5);
            break;
        case TParamControlKind::RadioGroup: {
            auto *box = new QGroupBox(caption, Panel5);
            auto *v = new QVBoxLayout(box);
            for (const QString &item : {QStringLiteral("По имени "), QStringLiteral("По среднему баллу ")})
                v->addWidget(new QRadioButton(item, box));
            // One of the two must be ticked from the start, since a reader of the group expects a
            // choice and nothing in the shown page handler sets one.
            static_cast<QRadioButton *>(v->itemAt(0)->widget())->setChecked(true);
            w = box;
            break;
        }
        case TParamControlKind::TickList:
            w = new QListWidget(Panel5);
            break;
        case TParamControlKind::Tree:
            w = new TcxTreeList(Panel5);
            break;
        case TParamControlKind::ButtonEdit: {
            auto *b = new TqdmButtonEdit(Panel5);
            // The text can't be typed; it is set from the dialog in
            // edtCurriculumSelectButtonClick, which stores the matching key in
            // FCurriculumSelectId. Free typing would let the text and the key drift apart.
            b->setReadOnly(true);
            w = b;
            break;
        }
        }
        w->setObjectName(QString::fromLatin1(c.Name));
        // Every table control begins hidden. ParamsPageShow reveals those that the mask of the
        // report asks for, and LayoutParamsPage then places only the ones that are not hidden.
        w->setVisible(false);
        // The map is what ParamControl and ParamControlAs look names up in. A control made outside
        // the table, such as cbTermBegin or OrganizationStructureGrid, is not in it and has to be
        // reached through its member pointer.
        ParamControlsByName.insert(w->objectName(), w);
    }
    // The period kinds' radio buttons.
    const std::pair<const char *, const char *> radios[] = {
        {"rbSchoolYear", "Учебный год"}, {"rbSemester", "Семестр"}, {"rbDateFromTo", "Период"}, {"rbMonth", "Месяц"},
        {"rbYear", "Год"},               {"rbDays", "День"},        {"rbWeek", "Неделя"}};
    // The period kinds and the training direction are two separate choices on one panel.
    auto *periods = new QButtonGroup(Panel5);
    // Captions for the period radio buttons are set here over those from the table. The buttons
    // must already be in ParamControlsByName, hence the place after the loop above.
    for (const auto &[name, caption] : radios) {
        auto *r = ParamControlAs<QRadioButton>(QString::fromLatin1(name));
        r->setText(QString::fromUtf8(caption));
        periods->addButton(r);
    }
    // Qt makes radio buttons with the same parent exclude each other. Without a group of their
    // own, ticking a training direction would clear the chosen period, and the other way round.
    auto *directions = new QButtonGroup(Panel5);
    for (const char *name : {"rbTrainingDirection", "rbMilitarySpecial"})
        directions->addButton(ParamControlAs<QRadioButton>(QString::fromLatin1(name)));
    // These members are kept because savedTextEdits needs direct access to the edits of reports 60
    // and 64, from a free function outside the class.
    edtPlaceCollect = ParamControlAs<QLineEdit>(QStringLiteral("edtPlaceCollect"));
    edtPassage = ParamControlAs<QLineEdit>(QStringLiteral("edtPassage"));
    edtArriveWhy = ParamControlAs<QLineEdit>(QStringLiteral("edtArriveWhy"));
    edtArriveWhere = ParamControlAs<QLineEdit>(QStringLiteral("edtArriveWhere"));
    lblPlaceCollect = ParamControlAs<TcxLabel>(QStringLiteral("lblPlaceCollect"));
    lblPassage = ParamControlAs<TcxLabel>(QStringLiteral("lblPassage"));
    lblArriveWhy = ParamControlAs<TcxLabel>(QStringLiteral("lblArriveWhy"));
    lblArriveWhere = ParamControlAs<TcxLabel>(QStringLiteral("lblArriveWhere"));
    // A shared limit for the free-text fields, set on the editor so that longer input is cut while
    // typing and not when a report is built.
    for (const char *name : {"edtPlaceCollect", "edtPassage", "edtArriveWhy", "edtArriveWhere", "edtArriveReason"})
        ParamControlAs<QLineEdit>(QString::fromLatin1(name))->setMaxLength(120);
    ParamControlAs<QLineEdit>(QStringLiteral("edtPhotoSize"))->setMaxLength(4);
    // The lists with fixed items.
    const std::pair<const char *, std::initializer_list<const char *>> fixed[] = {
        {"ExamType_cxComboBox", {"Все", "Зачет с оценкой", "Экзамен"}},
        {"StdAppCategory_cxComboBox", {"Кандидат", "Курсант", "Слушатель", "Адъюнкт", "Докторант"}},
        {"StdLecCategory_cxComboBox", {"Все", "Курсанты", "Преподаватели"}},
        {"edtPrintFormat", {"A4", "A3"}},
        {"edtTypeIntelligence", {"Журнальный лист успеваемости", "Рейтинг успеваемости", "Расшифровка рейтинга успеваемости"}},
    };
    for (const auto &[name, texts] : fixed) {
        QComboBox *c = ParamControlAs<QComboBox>(QString::fromLatin1(name));
        for (const char *t : texts)
            c->addItem(QString::fromUtf8(t));
        // The applicant category starts with no choice, so ValidateParams can ask for one with its
        // "Выберите категорию." message when that combo is shown. The other fixed lists start on
        // their first item and therefore pass the same kind of check at once.
        c->setCurrentIndex(qstrcmp(name, "StdAppCategory_cxComboBox") == 0 ? -1 : 0);
    }
    lblDiscipline = ParamControlAs<TcxLabel>(QStringLiteral("lblDiscipline"));
    edtDiscipline = ParamControlAs<TcxComboBox>(QStringLiteral("edtDiscipline"));
    cbEducationYear = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cbEducationYear"));
    cbCommon_01 = ParamControlAs<QCheckBox>(QStringLiteral("cbCommon_01"));
    cbCommon_02 = ParamControlAs<QCheckBox>(QStringLiteral("cbCommon_02"));
    // Ticked when the form opens; step 6 of the page's show unticks it per report.
    cbCommon_01->setChecked(true);
    // The two term combos serve report 12, which takes a range of terms. They are not in the
    // element table, so ParamsPageShow hides them by hand at each show, and LayoutParamsPage puts
    // them after edtSemester.
    cbTermBegin = named(new TcxComboBox(Panel5), "cbTermBegin");
    cbTermEnd = named(new TcxComboBox(Panel5), "cbTermEnd");
    cbTermBegin->setVisible(false);
    cbTermEnd->setVisible(false);
    OrganizationStructureGrid = named(new QTreeWidget(Panel5), "OrganizationStructureGrid");
    OrganizationStructureGrid->setColumnCount(2);
    OrganizationStructureGrid->setHeaderHidden(true);
    OrganizationStructureGrid->setVisible(false);
    // The curricula of a speciality and the candidates with their check marks: columns by name.
    const auto makeColumns = [](TcxTreeList *Tree, std::initializer_list<std::tuple<const char *, const char *, bool>> Columns) {
        // The tree needs a band before its columns, since each column is created in one.
        TcxTreeListBand *band = Tree->Bands().Add();
        for (const auto &[name, caption, check] : Columns) {
            TcxTreeListColumn *c = Tree->CreateColumn(band);
            c->setName(QString::fromLatin1(name));
            c->Caption()->setText(QString::fromUtf8(caption));
            c->DataBinding()->setValueType(check ? QStringLiteral("Boolean") : QStringLiteral("String"));
            if (check)
                c->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
            // A column is shown when it has a caption or is a check box. UP_id_Column and
            // Candidats_Id_column have neither, so they stay hidden and merely carry the key of
            // their row.
            c->setVisible(*caption != 0 || check);
        }
    };
    auto *curricula = ParamControlAs<TcxTreeList>(QStringLiteral("Curriculum_cxTreeList"));
    makeColumns(curricula, {{"UP_id_Column", "", false},
                            {"MilProf_Column", "ВС", false},
                            {"KT_Column", "КТ", false},
                            {"FGOS_Column", "ФГОС", false},
                            {"UP_Column", "УП", false}});
    // The loaded handler looks the columns up by name and stores them in members, so the columns
    // must be created before loaded is called, and the handler set before it too.
    curricula->setOnLoaded([this](QObject *) { Curriculum_cxTreeListLoaded(); });
    curricula->loaded();
    auto *candidates = ParamControlAs<TcxTreeList>(QStringLiteral("Candidats_cxTreeList"));
    makeColumns(candidates, {{"Candidats_Id_column", "", false},
                             {"Candidat_Check", "", true},
                             {"Candidats_FIO_column", "ФИО", false},
                             {"Candidats_military_column", "ВК", false}});
    candidates->setOnLoaded([this](QObject *) { Candidats_cxTreeListLoaded(); });
    candidates->loaded();
    // The check combos' own rules.
    auto *lectors = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"));
    // The two events have different work: the item event keeps the "Все" entry and the single
    // teachers from being ticked together, the change event deals with the case that nothing is
    // left ticked.
    lectors->setOnItemChange([this](QObject *, int Index) {
        Guard(QStringLiteral("ccbLectorsItemChange"), [this, Index] { ccbLectorsItemChange(Index); });
    });
    lectors->setOnChange([this](QObject *) { Guard(QStringLiteral("ccbLectorsChange"), [this] { ccbLectorsChange(); }); });
    auto *divisions = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbDivisions"));
    divisions->setOnChange([this](QObject *) { Guard(QStringLiteral("ccbDivisionsChange"), [this] { ccbDivisionsChange(); }); });
    // Both events lead to the same method, because the displayed names must follow each single
    // tick and also a change made to the list as a whole.
    divisions->setOnItemChange([this](QObject *, int) {
        Guard(QStringLiteral("ccbDivisionsItemChange"), [this] { ccbDivisionsChange(); });
    });
    // Teachers are read again only when the list closes. Doing it for each tick would run the
    // query once per ticked division.
    divisions->setOnCloseUp([this](QObject *) {
        Guard(QStringLiteral("ccbDivisionsCloseUp"), [this] {
            ccbDivisionsChange();
            FillLectorsByPeriod();
        });
    });
    // The three period buttons share one handler: changing the kind of period can change which
    // disciplines, divisions and teachers fall into it, although no date or combo has been
    // touched.
    for (const char *name : {"rbSchoolYear", "rbSemester", "rbDateFromTo"})
        connect(ParamControlAs<QRadioButton>(QString::fromLatin1(name)), &QRadioButton::clicked, this, [this] {
            Guard(QStringLiteral("rbSchoolYearClick"), [this] {
                FillDisciplineList(FReportNo);
                FillLessonDivisions();
                FillLectorsByPeriod();
                FillTeacherDivisions();
            });
        });
    connect(cbCommon_01, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("cbCommon_01Click"), [this] { cbCommon_01Click(); }); });
    // The toggled signal also comes when the program sets the box, as ParamsPageShow does, while
    // clicked comes only from the user. That is why the lesson divisions hang on toggled and the
    // enabling rules on clicked.
    connect(cbCommon_01, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cbCommon_01Change"), [this] { FillLessonDivisions(); }); });
    connect(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDate")), &QLineEdit::editingFinished, this, [this] {
        Guard(QStringLiteral("edtDatePropertiesEditValueChanged"), [this] { edtDatePropertiesEditValueChanged(); });
    });
    auto *arrive = ParamControlAs<QLineEdit>(QStringLiteral("TimeArrive"));
    // textEdited is emitted for typing only, so a handler that writes a corrected text back into
    // the edit does not call itself.
    connect(arrive, &QLineEdit::textEdited, this, [this, arrive] { TimeArriveChange(arrive); });
    // The number is the report element that makes an empty list read "Все"; -1 stands for no
    // condition. For instance cbFaculty shows the word only in reports with element 19,
    // ccbCurriculum in any.
    const std::pair<const char *, int> allTexts[] = {
        {"cbEducationYear", 8}, {"cbFaculty", 19}, {"ccbCurriculum", -1}, {"edtMultiEducationLevel", -1}};
    for (const auto &[name, element] : allTexts) {
        auto *c = ParamControlAs<TcxCheckComboBox>(QString::fromLatin1(name));
        // A plain copy is needed because a lambda cannot capture a structured binding before
        // C++20.
        const int e = element;
        c->setOnChange([this, c, e](QObject *) {
            Guard(c->objectName() + QStringLiteral("Change"),
                  [this, c, e] { CheckComboAllText(c, e < 0 || BuiltinReportHas(FReportNo, e)); });
        });
    }
    // The groups read "Все" while none is ticked: on a change for 122 and 142, on close-up by element 27.
    auto *groups = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"));
    groups->setOnChange([this, groups](QObject *) {
        Guard(QStringLiteral("cxChEdtGroupsChange"), [this, groups] { CheckComboAllText(groups, FReportNo == 122 || FReportNo == 142); });
    });
    groups->setOnCloseUp([this, groups](QObject *) {
        Guard(QStringLiteral("cxChEdtGroupsCloseUp"), [this, groups] { CheckComboAllText(groups, BuiltinReportHas(FReportNo, 27)); });
    });
    auto *yearList = ParamControlAs<QListWidget>(QStringLiteral("edtSchoolYearList"));
    connect(yearList, &QListWidget::itemChanged, this, [this] {
        Guard(QStringLiteral("edtSchoolYearListClickCheck"), [this] { edtSchoolYearListClickCheck(); });
    });
    for (const char *avg : {"edtAvgGradeFrom", "edtAvgGradeTo"}) {
        auto *e = ParamControlAs<QLineEdit>(QString::fromLatin1(avg));
        // In this mask the part after the semicolon names the character for places not filled in.
        // The exit handler relies on it being an underscore when it turns blanks into zeros.
        e->setInputMask(QStringLiteral("9,99;_"));
        connect(e, &QLineEdit::editingFinished, this,
                [this, e] { Guard(QStringLiteral("edtAvgGradeFromExit"), [this, e] { edtAvgGradeFromExit(e); }); });
    }
    auto *photo = ParamControlAs<QLineEdit>(QStringLiteral("edtPhotoSize"));
    photo->installEventFilter(this);
    // The second measure follows the first on each change, including the one made by
    // ParamsPageShow when it writes the default of 4.
    connect(photo, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("cxTextEdit1PropertiesChange"), [this] { cxTextEdit1PropertiesChange(); }); });
    connect(cbCommon_02, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("cbCommon_02Click"), [this] { cbCommon_02Click(); }); });
    // edtDateFrom gets two slots for the same signal, and Qt runs them in the order of connection:
    // first the discipline and cathedra refresh, then edtDateFromEditingDone, which moves the
    // school year and reloads the lists that follow the period.
    connect(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom")), &QLineEdit::editingFinished, this, [this] {
        Guard(QStringLiteral("edtDateFromPropertiesEditValueChanged"), [this] { edtDateFromPropertiesEditValueChanged(); });
    });
    for (const char *name : {"edtDateFrom", "edtDatePreviousFrom"})
        connect(ParamControlAs<TcxDateEdit>(QString::fromLatin1(name)), &QLineEdit::editingFinished, this,
                [this] { Guard(QStringLiteral("edtDateFromEditingDone"), [this] { edtDateFromEditingDone(); }); });
    for (const char *name : {"edtDateTo", "edtDatePreviousTo"})
        connect(ParamControlAs<TcxDateEdit>(QString::fromLatin1(name)), &QLineEdit::editingFinished, this,
                [this] { Guard(QStringLiteral("edtDateToEditingDone"), [this] { edtDateToEditingDone(); }); });
    auto *commissariats = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtCommissariat"));
    commissariats->setOnChange([this](QObject *) {
        Guard(QStringLiteral("cxChEdtCommissariatPropertiesChange"), [this] { cxChEdtCommissariatPropertiesChange(); });
    });
    commissariats->setOnItemChange([this](QObject *, int) {
        Guard(QStringLiteral("cxChEdtCommissariat1ItemChange"), [this] { cxChEdtCommissariat1ItemChange(); });
    });
    connect(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDatedays")), &QLineEdit::editingFinished, this,
            [this] { Guard(QStringLiteral("edtDatedaysEditingDone"), [this] { edtDatedaysEditingDone(); }); });
    // A click on either radio switches between direction and military speciality; the list fill in
    // cbTrainingDirectionPropertiesChange reads which one is ticked.
    connect(ParamControlAs<QRadioButton>(QStringLiteral("rbTrainingDirection")), &QRadioButton::clicked, this,
            [this] { Guard(QStringLiteral("rbTrainingDirectionClick"), [this] { rbTrainingDirectionClick(); }); });
    connect(ParamControlAs<QRadioButton>(QStringLiteral("rbMilitarySpecial")), &QRadioButton::clicked, this,
            [this] { Guard(QStringLiteral("rbMilitarySpecialClick"), [this] { rbMilitarySpecialClick(); }); });
    cbEducationYear->setOnCloseUp(
        [this](QObject *) { Guard(QStringLiteral("cbEducationYearCloseUp"), [this] { cbEducationYearCloseUp(); }); });
    connect(ParamControlAs<QListWidget>(QStringLiteral("edtPreparationStructureList")), &QListWidget::itemChanged, this, [this] {
        Guard(QStringLiteral("edtPreparationStructureListClickCheck"), [this] { edtPreparationStructureListClickCheck(); });
    });
    ParamControlAs<TcxCheckComboBox>(QStringLiteral("cbFaculty"))->setOnCloseUp([this](QObject *) {
        Guard(QStringLiteral("cbFacultyCloseUp"), [this] { cbFacultyCloseUp(); });
    });
    ParamControlAs<TqdmButtonEdit>(QStringLiteral("edtCurriculumSelect"))->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("edtCurriculumSelectButtonClick"), [this] { edtCurriculumSelectButtonClick(); });
    });
    // The user's choices run the cascades; the page's own fills call them.
    for (const char *name : {"edtFaculty", "edtCathedra", "edtGroup", "edtSchoolYear", "edtSemester", "edtEducationYear",
                             "Building_cxComboBox", "edtGrafikSource", "cbTrainingDirection", "edtStudyYear",
                             "edtEducationLevel", "TrainDir_cxComboBox", "StdLecCategory_cxComboBox", "cbDivision",
                             "StdAppCategory_cxComboBox", "PrepStru_cxComboBox", "MilProf_cxComboBox", "edtMonth",
                             "edtCurriculum", "edtCourses"}) {
        // The name from this list is reused for the label given to Guard, while the branch to run
        // is chosen later from the combo's object name. A combo added here also needs its branch
        // in RunChangeHandler, otherwise a choice in it does nothing.
        QComboBox *c = ParamControlAs<QComboBox>(QString::fromLatin1(name));
        connect(c, &QComboBox::activated, this, [this, c, name] {
            Guard(QString::fromLatin1(name) + QStringLiteral("PropertiesChange"), [this, c] { RunChangeHandler(c); });
        });
    }
    // The scroll area takes ownership of Panel5 from here on, so the panel must not be deleted
    // separately.
    ScrollBox1->setWidget(Panel5);
    l->addWidget(ScrollBox1);
    return page;
}

// Builds the page of report 63, which has its own year and date and a grid of applicants. The grid
// stays empty until btnUpdate runs LoadReport63Candidates.
QWidget *TxpLumeraMainForm::buildReport63Page()
{
    auto *page = named(new QWidget, "tshReport63");
    auto *l = new QVBoxLayout(page);
    lblReportName2 = named(new QLabel(page), "lblReportName2");
    lblReportName2->setWordWrap(true);
    l->addWidget(lblReportName2);
    auto *form = new QFormLayout;
    lblStudyYear1 = named(new QLabel(QStringLiteral("Год набора"), page), "lblStudyYear1");
    edtStudyYear1 = named(new TcxComboBox(page), "edtStudyYear1");
    edtStudyYear1->setMinimumWidth(220);
    form->addRow(lblStudyYear1, edtStudyYear1);
    lblDateOut = named(new QLabel(QStringLiteral("Дата отчисления"), page), "lblDateOut");
    cxDateEdit1 = named(new TcxDateEdit(page), "cxDateEdit1");
    form->addRow(lblDateOut, cxDateEdit1);
    l->addLayout(form);
    btnUpdate = centreButton(page, "btnUpdate", QStringLiteral("Обновить"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnUpdate);
    buttons->addStretch();
    l->addLayout(buttons);
    Grid = named(new TcxTreeList(page), "Grid");
    TcxTreeListBand *band = Grid->Bands().Add();
    TcxTreeListColumn *id = Grid->CreateColumn(band);
    id->setName(QStringLiteral("colStudentId"));
    id->DataBinding()->setValueType(QStringLiteral("String"));
    // The key column is hidden but needed: FocusedCandidateIds collects its values to narrow the
    // report to the focused rows.
    id->setVisible(false);
    TcxTreeListColumn *fio = Grid->CreateColumn(band);
    fio->setName(QStringLiteral("colStudentFIO"));
    fio->Caption()->setText(QStringLiteral("Фамилия Имя Отчество"));
    fio->DataBinding()->setValueType(QStringLiteral("String"));
    Grid->setOptionsSelection(TcxTreeSelectionOptions());
    Grid->setOptionsData(TcxTreeDataOptions());
    // As with the other trees, the handler fetches colStudentId and colStudentFIO by name, so both
    // columns are made before loaded is called.
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    Grid->loaded();
    l->addWidget(Grid, 1);
    return page;
}

// Builds the sports page; its combo is filled by sportsPageShow each time the page appears, and
// the date field is opened for typing only when no statement is chosen.
QWidget *TxpLumeraMainForm::buildSportsPage()
{
    auto *page = named(new QWidget, "sportsPage");
    auto *l = new QVBoxLayout(page);
    cxLabel2 = named(new QLabel(QStringLiteral("Сводная ведомость результатов по физической подготовке"), page), "cxLabel2");
    l->addWidget(cxLabel2);
    auto *form = new QFormLayout;
    lblSportStatement = named(new QLabel(QStringLiteral("Ведомость"), page), "lblSportStatement");
    edtSportStatement = named(new TcxComboBox(page), "edtSportStatement");
    edtSportStatement->setMinimumWidth(360);
    form->addRow(lblSportStatement, edtSportStatement);
    lblDateSport = named(new QLabel(QStringLiteral("Дата"), page), "lblDateSport");
    edtDateSport = named(new TcxDateEdit(page), "edtDateSport");
    form->addRow(lblDateSport, edtDateSport);
    l->addLayout(form);
    l->addStretch();
    return page;
}

// --- the window

void TxpLumeraMainForm::FormCreate()
{
    // 1.
    FReportNo = -1;
    // The base step runs with FReportNo already at -1. ParamsPageShow, ValidateParams and many
    // change handlers test for a negative number and return, so an early event does no harm to
    // controls that have no report yet.
    TxpForm::FormCreate();
    // 2.
    LoadReportList();
    // 3.
    FReportManager = std::make_unique<TxpReportManager>();
    // The manager gets its fixed pages before any report entry, as it needs them to switch between
    // list, report and signing page.
    FReportManager->ListPage = ReportsPage;
    FReportManager->SigningPage = PodpisPage;
    // The manager's switches do not come through the tab widget's signal, so this callback is what
    // brings them to PageControlChange.
    FReportManager->OnPageChange = [this](QObject *) { PageControlChange(); };
    // One entry per table row, keyed by the report's name. NextButtonClick, PrevButtonClick and
    // UpdateButtons later ask the manager by that same name, so it has to come from
    // BuiltinReportName in all these places.
    for (int i = 0; i < BuiltinReportCount; ++i) {
        auto entry = std::make_unique<TxpReport>();
        entry->Name = BuiltinReportName(i);
        entry->ListPage = ReportsPage;
        // Turns the Page number of the table into the widget built in buildUi; the index follows
        // the order of the addTab calls there.
        entry->Page = PageControl->widget(BuiltinReports[std::size_t(i)].Page);
        FReportManager->Reports().Add(std::move(entry));
    }
    // 4.
    FReportManager->BeforeSwitch();
    {
        // buildUi has already connected currentChanged. Without the blocker, this first switch
        // would run PageControlChange in the middle of creation.
        const QSignalBlocker quiet(PageControl);
        PageControl->setCurrentWidget(ReportsPage);
        // All tabs vanish and only the list comes back, so the user moves by the buttons and
        // cannot jump to a page whose report has not been chosen.
        for (int i = 0; i < PageControl->count(); ++i)
            PageControl->setTabVisible(i, false);
        PageControl->setTabVisible(PageControl->indexOf(ReportsPage), true);
    }
    // 5.
    dataModule().CheckConnected();
    // Comes after the manager exists and the list page is current, since both decide the caption
    // and state of the Next button.
    UpdateButtons();
    // 6.
    ReportSectionStudentsFrame->GridLoaded();
    DateArrive = xp::today();
    // 7.
    FIndicatorForm = new TxpFindIndicatorForm(this);
    // The layout store and the frame flag start empty here; FormShow then fills FLayout from the
    // panel.
    FFrameShown = false;
    FLayout.clear();
    ParamsPage->installEventFilter(this);
}

// Takes the window apart in a fixed order: first the callbacks into the form are cut, then the
// report frame goes, then the manager, and last the run-time controls. It can be called more than
// once, because only the first call gets past the flag.
void TxpLumeraMainForm::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // The window hides its children while it goes, after the control table: a check combo hidden
    // with its list open reports it closed, a focused edit its editing done. None of that may reach the form.
    for (TcxCheckComboBox *c : Panel5->findChildren<TcxCheckComboBox *>()) {
        c->setOnCloseUp(nullptr);
        c->setOnChange(nullptr);
        c->setOnItemChange(nullptr);
    }
    // Cuts every signal from the child objects to this form, whatever the slot. Connections
    // between the children themselves stay, as only this object is named as the receiver.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // The frame shown on UniversalFramesPage was given FIndicatorForm and PrintButton, so it is
    // released while those still exist.
    ReportSystem().FreeFrame();
    FLayout.clear();
    // Dropping the manager also drops its reports and the OnPageChange callback, which holds this
    // form.
    FReportManager.reset();
    // The run-time controls of report 153.
    for (const char *name : {"lCode153", "cxCode153", "lName153", "cxName153"})
        delete Panel5->findChild<QWidget *>(QString::fromLatin1(name));
}

// Fills the header and the report list each time the window is shown, and starts on the list page.
// The positions of the parameter controls are stored first, before any report has changed them.
void TxpLumeraMainForm::FormShow()
{
    // 1.
    TxpForm::FormShow();
    // 2.-3.
    SaveControlLayout();
    ScrollBox1->verticalScrollBar()->setValue(0);
    // 4.
    const TxpUserInfo *user = xpApp().GetUserInfo();
    QString name = user ? user->FullName : QString();
    // A long name is swapped for the form that xp_f_get_mid_fio returns. The limit counts
    // characters by utf8Length: a name of 34 stays as it is, one of 35 is replaced, and without a
    // user there is no key to ask with.
    if (xp::utf8Length(name) > 34 && user)
        dataModule().GetStringFromSQL(name, QStringLiteral("select xp_f_get_mid_fio(") + QString::number(user->Mid)
                                                + QStringLiteral(", 1) as f"));
    UserNameLabel->setText(name);
    UserPositionLabel->setText(user ? user->Roles : QString());
    GOU_Label->setText(xpApp().GOUName);
    // The text must be set before the font is fitted, since the measuring uses the label's present
    // text.
    fitGouLabelFont();
    // A missing logo leaves the label as it was, so no empty picture is scaled into the header.
    if (!xpApp().GOULogo.isNull())
        LogoImage->setPixmap(QPixmap::fromImage(xpApp().GOULogo));
    if (!xpApp().DepLogo.isNull())
        Dep_Logo->setPixmap(QPixmap::fromImage(xpApp().DepLogo));
    Dep_Label->setText(xpApp().DepName);
    // 5.-8.
    {
        // Keeps the switch to the list from running the page handler; UpdateButtons is called
        // below instead, once the tree is filled.
        const QSignalBlocker quiet(PageControl);
        PageControl->setCurrentWidget(ReportsPage);
    }
    // With no filter the tree holds the whole ReportList. The fill ends with GridReportsChange, as
    // its own blocker keeps the tree from reporting the change.
    FillReportTree(QString());
    UpdateButtons();
    rptSearch->setFocus();
}

// Tries 17, 16 and 15 points and stops at the first size whose wrapped text fits. If only 15 fits,
// the loop breaks there; if none does, size has reached 14, which is taken without measuring.
void TxpLumeraMainForm::fitGouLabelFont()
{
    // Fitted to the label's area, then held between 14 and 17 points.
    QFont font = GOU_Label->font();
    // Before the first layout a label can report a tiny size. The lower limits of 200 pixels in
    // width and the minimum height give the measurement a usable area even then.
    const QRect area(0, 0, qMax(GOU_Label->width(), 200), qMax(GOU_Label->height(), GOU_Label->minimumHeight()));
    int size = 17;
    for (; size > 14; --size) {
        font.setPointSize(size);
        const QRect need = QFontMetrics(font).boundingRect(area, Qt::TextWordWrap, GOU_Label->text());
        if (need.height() <= area.height() && need.width() <= area.width())
            break;
    }
    font.setPointSize(qBound(14, size, 17));
    GOU_Label->setFont(font);
}

void TxpLumeraMainForm::CloseButtonClick()
{
    close();
}

QString TxpLumeraMainForm::selectedName() const
{
    return GetSelectedReportName();
}

// Moves the wizard one step on. From the list it opens the page of the chosen report; from the
// report's own page it checks the parameters and goes to signing. In each case the report number
// is read anew from the selected tree node.
void TxpLumeraMainForm::NextButtonClick()
{
    // 1.
    if (NextButton->isEnabled() && NextButton->isVisible())
        NextButton->setFocus();
    // 2.
    const QString name = selectedName();
    // Access is checked before FReportNo changes, so a refused report leaves the number and the
    // page as they were.
    if (GetAccess(QStringLiteral("Отчётность"), name) == QStringLiteral("Нет")) {
        program_messages::Warning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    // 3.
    FReportNo = FindBuiltinReport(name);
    // The table's own name: a list entry that matches no row finds no entry.
    const QString entryName = BuiltinReportName(FReportNo);
    // 4.
    if (FReportNo == 63 && PageControl->currentWidget() != tshReport63) {
        // Report 63 has no filling handler for its year, so the date and the list are prepared
        // here. The test on the current page keeps the user's choice when Next is pressed on the
        // page itself.
        cxDateEdit1->setDate(xp::today());
        edtStudyYear1->clear();
        FillComboAndSelectFirst(edtStudyYear1, QStringLiteral("SELECT syid, name FROM studyyears ORDER BY name DESC;"));
    }
    // On the list the lookup may give a negative number, and then nothing opens. On other pages
    // the report must also be the active one of the manager, and ValidateParams has to pass; it
    // shows its own message when it does not.
    if (PageControl->currentWidget() == ReportsPage) {
        // 5.
        if (FReportNo >= 0)
            FReportManager->ShowReport(entryName);
    } else if (FReportNo >= 0 && FReportManager->IsReportActive(entryName) && ValidateParams(FUnitRequired)) {
        // 6.
        prepareSigningPage();
        // The signing page is prepared before it is shown, so the user does not see the columns
        // and signatures of the report before.
        FReportManager->ShowSigningPage();
        PodpisPageShow();
    }
    // 8.
    if (FReportNo == 110)
        edtDiscipline->move(edtDiscipline->x(), lblDiscipline->y());
    // 9.
    UpdateButtons();
    // A page opens at its top left corner, whatever part of the previous report's parameters was
    // in view.
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

// Adapts the signature frame to the report: elements 91 and 92 decide on the type and role
// columns, and every report except 127 gets the approval fields and the date column. The stored
// signatures are loaded last, into columns already set up.
void TxpLumeraMainForm::prepareSigningPage()
{
    TSignaturesFrame *f = SignaturesFrame;
    // Lets the frame look its columns up first; the tests below skip a column that is null.
    f->SignTreeLoaded();
    if (f->SignTypeColumn)
        f->SignTypeColumn->setVisible(BuiltinReportHas(FReportNo, 91));
    if (f->SignRoleColumn)
        f->SignRoleColumn->setVisible(BuiltinReportHas(FReportNo, 92));
    const bool approval = FReportNo != 127;
    setShownWithLabel(f->cbReportAccept, approval);
    setShownWithLabel(f->edtReportAcceptPost, approval);
    setShownWithLabel(f->edtReportAcceptFIO, approval);
    for (const char *label : {"cxLabel1", "cxLabel2"})
        setShownWithLabel(f->findChild<QWidget *>(QString::fromLatin1(label)), approval);
    if (f->SignDateColumn)
        f->SignDateColumn->setVisible(approval);
    // Signatures are loaded by the name of the report and not by its number, so the name in the
    // table is part of what identifies them.
    f->LoadSignatures(BuiltinReportName(FReportNo), nullptr);
}

// Steps back by one page. From the list it closes the window, from the report's own page it
// returns to the list, from any later page, such as signing, it returns to the report's page.
// Without a chosen report the list is the only place to go.
void TxpLumeraMainForm::PrevButtonClick()
{
    QWidget *active = PageControl->currentWidget();
    const QString entryName = BuiltinReportName(FReportNo);
    if (active == ReportsPage) {
        close();
    } else if (FReportNo >= 0 && FReportManager->IsReportActive(entryName)) {
        // The controls go back to their stored positions when the report is left, so that a change
        // like the move of edtDiscipline in report 110 is not carried into the next one.
        RestoreControlLayout();
        FReportManager->ShowListPage();
        FFrameShown = false;
    } else if (FReportNo >= 0) {
        FReportManager->ShowReport(entryName);
    } else {
        FReportManager->ShowListPage();
    }
    UpdateButtons();
}

void TxpLumeraMainForm::setNextButton(const QString &Caption, int Image)
{
    NextButton->setText(Caption);
    // The number is kept as a property beside the icon, since an icon cannot be asked which
    // drawing it came from.
    NextButton->setProperty("ImageIndex", Image);
    NextButton->setIcon(ReportImage(Image));
}

// Works out caption, picture and state of the buttons from three things: the current page, the
// selected report, and whether the manager regards that report as active. It has to be called
// after each change of one of them.
void TxpLumeraMainForm::UpdateButtons()
{
    QWidget *active = PageControl->currentWidget();
    const QString name = selectedName();
    const bool onList = active == ReportsPage;
    // The manager is tested for null so that a call before FormCreate has made it counts as not
    // being on the report's page.
    const bool onOwnPage = !onList && FReportNo >= 0 && FReportManager
                           && FReportManager->IsReportActive(BuiltinReportName(FReportNo));
    if (onList)
        setNextButton(QStringLiteral("Далее"), 1);
    else if (onOwnPage)
        setNextButton(QStringLiteral("Подпись"), 5);
    else
        setNextButton(QStringLiteral("Составить"), 2);
    const bool chosen = !name.isEmpty();
    // Next needs a chosen report and is off on the signing page, the last step. Report 20 is
    // narrower: it allows Next on the list only, so its own page does not lead to signing.
    bool enabled = chosen && active != PodpisPage;
    if (FReportNo == 20)
        enabled = chosen && onList;
    NextButton->setEnabled(enabled);
    // Printing is switched off on the list only. The show handlers of the pages switch it on, and
    // a report frame decides for itself in UpdateReadyState.
    if (onList)
        PrintButton->setEnabled(false);
    if (active == UniversalFramesPage)
        if (TReportFrame *frame = ReportSystem().CurrentFrame())
            frame->UpdateReadyState();
    if (cbEducationYear->CheckedText().isEmpty())
        cbEducationYear->SetEmptyText(ApplyVocabulary(QStringLiteral("Все")));
}

// Reached both from a click on a tab and from the manager's OnPageChange. Just the frame page
// needs work here; the other pages react to their Show event.
void TxpLumeraMainForm::PageControlChange()
{
    if (PageControl->currentWidget() == UniversalFramesPage)
        UniversalFramesPageShow();
}

// Puts the frame of the chosen report on the page. The number is checked at both ends, as it is
// used as an index into the table; the frame is shown only if the report system accepts the name.
void TxpLumeraMainForm::UniversalFramesPageShow()
{
    if (FReportNo >= 0 && FReportNo < BuiltinReportCount) {
        TReportSystem &system = ReportSystem();
        if (system.SelectReport(BuiltinReportName(FReportNo)))
            system.ShowFrame(FReportNo, UniversalFramesPage, FIndicatorForm, PrintButton);
    }
    FFrameShown = true;
}

void TxpLumeraMainForm::PodpisPageShow()
{
    lblReportName1->setText(BuiltinReportName(FReportNo));
}

// Reads the list of statements again at every show. It is filled with the extra entry for none,
// and edtSportStatementPropertiesChange opens the date field while that entry is the current one.
void TxpLumeraMainForm::sportsPageShow()
{
    edtSportStatement->clear();
    FillComboAndSelectFirst(
        edtSportStatement,
        QStringLiteral("SELECT id, ('№ ' || name || ' от ' || TO_CHAR(test_date,'dd.MM.yyyy') || ' (' || "
                       "xp_f_get_mid_fio(cert_mid,1) || ')') as name FROM sport_groups order by id"),
        false, true);
    PrintButton->setEnabled(true);
}

// Returns null for a name that is not in the table. Callers that use the result at once therefore
// depend on the name being spelled as in ParamControls.
QWidget *TxpLumeraMainForm::ParamControl(const QString &Name) const
{
    return ParamControlsByName.value(Name);
}

// True when the report and the mask have at least one element in common, not all of them. With
// elements 9 and 11 in the mask, a report having only 11 still qualifies. No valid report means
// false, which hides the control.
bool TxpLumeraMainForm::ParamsMeet(const TReportParamSet &Mask) const
{
    if (FReportNo < 0 || FReportNo >= BuiltinReportCount)
        return false;
    const TReportParamSet &params = BuiltinReports[std::size_t(FReportNo)].Params;
    for (std::size_t i = 0; i < Mask.Bytes.size(); ++i)
        if ((params.Bytes[i] & Mask.Bytes[i]) != 0)
            return true;
    return false;
}

bool TxpLumeraMainForm::ShowIfMeets(QWidget *Control, const TReportParamSet &Mask)
{
    const bool meets = ParamsMeet(Mask);
    if (Control)
        Control->setVisible(meets);
    return meets;
}

bool TxpLumeraMainForm::ShowPairIfMeets(QWidget *Label, QWidget *Editor, const TReportParamSet &Mask)
{
    return ShowListIfMeets({Label, Editor}, Mask);
}

// Null entries are skipped, so a pair without a label can be passed as it is.
bool TxpLumeraMainForm::ShowListIfMeets(const QList<QWidget *> &Controls, const TReportParamSet &Mask)
{
    const bool meets = ParamsMeet(Mask);
    for (QWidget *c : Controls)
        if (c)
            c->setVisible(meets);
    return meets;
}

bool TxpLumeraMainForm::ShowCheckBoxIfMeets(QCheckBox *Box, const QString &Caption, const TReportParamSet &Mask)
{
    // An empty caption leaves the present text in place; a report without a caption of its own
    // does not blank the box.
    if (!Caption.isEmpty())
        Box->setText(Caption);
    return ShowIfMeets(Box, Mask);
}

// Uses isHidden and not isVisible: the page may not be on screen yet, and then isVisible would be
// false for every button. If all are hidden, no tick changes.
void TxpLumeraMainForm::CheckFirstVisible(const QList<QRadioButton *> &Radios)
{
    for (QRadioButton *r : Radios)
        if (r && !r->isHidden()) {
            r->setChecked(true);
            return;
        }
}

namespace {

bool centreIn(int Report, std::initializer_list<int> Reports)
{
    return std::find(Reports.begin(), Reports.end(), Report) != Reports.end();
}

// The captions of the first check box by report (element 64).
QString commonBox1Caption(int Report)
{
    static const struct
    {
        std::initializer_list<int> Reports;
        const char *Caption;
    } captions[] = {
        {{5, 6, 20, 100, 118}, "Сведения по вузу"},
        {{7}, "Вывести список ППС, прошедших обучение"},
        {{12}, "Расчет сведений за вуз"},
        {{15}, "Включая иностранных граждан"},
        {{22}, "Включая просроченные"},
        {{41}, "Вкл. зачеты"},
        {{42}, "Анализ по курсам"},
        {{46}, "Список аудиторий, не участвующих в расписании"},
        {{49}, "Детализация по курсам"},
        {{53}, "Анализ данных по вузу"},
        {{90, 91, 92}, "Информация о последних изменениях"},
        {{93}, "Выделить все"},
        {{94}, "Список за вуз"},
        {{97}, "Разбить на ВО,СПО и ДПО"},
        {{108}, "Ср. балл по дисциплинам"},
        {{122}, "Текущий состав группы"},
        {{128}, "Развернутый вид"},
        {{134}, "Включая дисциплины Блока 2"},
        {{142}, "Формирование за предыдущий период"},
        {{147}, "Структурировать отчет по подразделениям"},
        {{157}, "Группировка по учебному плану"},
    };
    // The first group that holds the report wins, so a report should stand in one group only.
    // Reports not listed get an empty string, which ShowCheckBoxIfMeets reads as keep the text.
    for (const auto &c : captions)
        if (centreIn(Report, c.Reports))
            return QString::fromUtf8(c.Caption);
    return {};
}

// The second check box (element 65): caption and whether the show unticks it.
std::pair<QString, bool> commonBox2Caption(int Report)
{
    static const struct
    {
        std::initializer_list<int> Reports;
        const char *Caption;
        bool Untick;
    } captions[] = {
        {{41}, "Вкл. консультации", false},
        {{53}, "Дисциплины (краткое наименование)", false},
        {{97}, "Включать адъюнктуру и докторантуру", false},
        {{120}, "Показать сотрудников", false},
        {{123, 124}, "Исключить л/д со 100% заполнением", true},
        {{142}, "Диапазон ср. балла", false},
        {{147}, "Структурировать отчет по дисциплинам", true},
        {{157}, "Группировка по кафедре", true},
    };
    // Works as for the first box; the second value tells ParamsPageShow to clear the tick at every
    // show, as for 123, 124, 147 and 157.
    for (const auto &c : captions)
        if (centreIn(Report, c.Reports))
            return {QString::fromUtf8(c.Caption), c.Untick};
    return {};
}

} // namespace

// Prepares the parameter page for FReportNo at each Show event. Visibility comes first, because
// most of the fills below are skipped for hidden controls; then lists, defaults and period kinds,
// then changes for single reports, and last the enabling rules and the grid, which depend on all
// of it.
void TxpLumeraMainForm::ParamsPageShow()
{
    // 1.
    if (FReportNo < 0)
        return;
    const int r = FReportNo;
    const QDate today = xp::today();
    const auto control = [this](const char *Name) { return ParamControl(QString::fromLatin1(Name)); };
    const auto combo = [this](const char *Name) { return ParamControlAs<QComboBox>(QString::fromLatin1(Name)); };
    const auto date = [this](const char *Name) { return ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name)); };
    const auto label = [this](const char *Name) { return ParamControlAs<QLabel>(QString::fromLatin1(Name)); };
    const auto radio = [this](const char *Name) { return ParamControlAs<QRadioButton>(QString::fromLatin1(Name)); };
    // Shorthand for the element test of this report. In the fills below it mostly decides on the
    // extra entries for all and for none.
    const auto has = [r](int Element) { return BuiltinReportHas(r, Element); };
    // 2.
    FDivisionFilter = false;
    // Only report 12 shows them again, further down; hiding them here keeps them off the page of
    // the next report.
    cbTermBegin->setVisible(false);
    cbTermEnd->setVisible(false);
    // Every control of the element table by its mask; the radio buttons follow the period kinds below.
    for (const TParamControl &c : ParamControls) {
        const QString name = QString::fromLatin1(c.Name);
        if (c.Kind != TParamControlKind::Radio || name == QLatin1String("rbTrainingDirection")
            || name == QLatin1String("rbMilitarySpecial"))
            ShowIfMeets(ParamControl(name), c.Mask);
    }
    // 3.-4.
    LoadSavedReportTexts(r);
    // Set before the fills, so a handler that runs during them can still change it.
    PrintButton->setEnabled(true);
    lblReportName->setText(BuiltinReportName(r));
    // 5.
    date("edtDate")->setDate(today);
    // 6.
    if (has(64)) {
        // The caption must be set at each show, as the same box means something else in every
        // report that uses it.
        ShowCheckBoxIfMeets(cbCommon_01, commonBox1Caption(r), TReportParamSet{64});
        if (r == 157)
            cbCommon_01->setChecked(true);
        // The tick is cleared when one of these reports comes up after another one. Going from
        // report 5 to signing and back keeps the user's tick, since FLastShownReportNo is then 5
        // as well; going from 5 to 12 clears it.
        if (r != FLastShownReportNo
            && centreIn(r, {5, 6, 7, 12, 15, 20, 46, 49, 53, 94, 100, 108, 118, 120, 134, 145}))
            cbCommon_01->setChecked(false);
    }
    // 7.
    if (has(65)) {
        const auto [caption, untick] = commonBox2Caption(r);
        ShowCheckBoxIfMeets(cbCommon_02, caption, TReportParamSet{65});
        if (untick)
            cbCommon_02->setChecked(false);
    }
    // 8.
    const bool protocol = centreIn(r, {59, 66, 67});
    // For other reports both labels are emptied, or they would keep the commission wording of the
    // protocol.
    label("lblDateUniversal")->setText(protocol ? QStringLiteral("Дата утверждения протокола") : QString());
    label("lblUniversal")->setText(protocol ? QStringLiteral("Состав приемной комиссии №") : QString());
    // 9.
    edtDiscipline->clear();
    for (const char *d : {"География", "Информатика", "История", "Математика", "Русский язык", "Физика"})
        edtDiscipline->addItem(QString::fromUtf8(d));
    edtDiscipline->setCurrentIndex(0);
    // 10. The simple lists, filled only when shown.
    if (!control("MilProf_cxComboBox")->isHidden())
        FillComboAndSelectFirst(combo("MilProf_cxComboBox"),
                                QStringLiteral("SELECT mp.mpid, mp.shortname AS name FROM militaryprofession AS mp WHERE "
                                               "mp.shortname>'' ORDER BY 2"),
                                has(39), has(38));
    // Here and below isHidden asks for the flag set by the mask, not for what is on screen.
    // Skipping the hidden lists saves their queries.
    if (!control("Lector_cxComboBox")->isHidden())
        FillComboAndSelectFirst(combo("Lector_cxComboBox"),
                                QStringLiteral("select p.mid,        xp_f_get_mid_fio(p.mid, 0) as fio   from people p   join "
                                               "cathedra_personnel c on c.mid = p.mid  order by fio"),
                                has(52));
    if (!control("ccbLectors")->isHidden()) {
        auto *c = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"));
        c->Clear();
        dataModule().SetCheckComboItemsFromSQL(
            c,
            QStringLiteral("select p.mid,        xp_f_get_mid_fio(p.mid, 0) as fio   from people p   join "
                           "cathedra_personnel c on c.mid = p.mid  order by fio"),
            false, false);
        // Nothing is ticked after the fill, and the empty list then reads as all teachers.
        CheckComboAllText(c, true);
    }
    // The faculty handler returns early for 122 and 147, before it would refresh the cathedras.
    // Without this fill their list would be empty.
    if (!control("edtCathedra")->isHidden() && centreIn(r, {108, 122, 131, 136, 144, 147, 157}))
        FillComboAndSelectFirst(combo("edtCathedra"),
                                QStringLiteral("SELECT idcathedra, cathedra   FROM cathedras  WHERE state = 'Действующая'  ORDER "
                                               "BY (substring(cathedra, '^[0-9]+')::varchar(10))::bigint , substring(cathedra, "
                                               "'[^0-9_].*$')"),
                                has(21), has(22));
    if (!control("Building_cxComboBox")->isHidden())
        FillComboAndSelectFirst(combo("Building_cxComboBox"),
                                QStringLiteral("select tfoid,        full_title   from training_facilites_objects  order by full_title"),
                                has(55));
    // Report 143 fills its groups by its faculty instead.
    if (!control("edtGroup")->isHidden() && r != 143)
        FillGroupsByTerms(false);
    if (!control("ccbCurriculum")->isHidden()) {
        auto *c = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbCurriculum"));
        c->Clear();
        dataModule().SetCheckComboItemsFromSQL(
            c, QStringLiteral("SELECT idcurriculum, cname   FROM curriculum  WHERE status = 1  ORDER BY cname"), false, false);
        c->SetEmptyText(ApplyVocabulary(QStringLiteral("Все")));
    }
    if (!control("edtCurriculumSelect")->isHidden()) {
        // Key and text are cleared together. ValidateParams looks at the key only, so a text left
        // over from before would look like a choice that is then refused.
        FCurriculumSelectId = 0;
        ParamControlAs<TqdmButtonEdit>(QStringLiteral("edtCurriculumSelect"))->setText(QString());
    }
    OrganizationStructureGrid->setVisible(r == 93);
    // The tree starts with no node ticked, in line with the cleared box that ticks or clears them
    // all in ApplyCommonCheckBox.
    if (r == 93) {
        cbCommon_01->setChecked(false);
        LoadOrganizationStructure();
    }
    // Setting 4 also writes the label beside it through the textChanged signal: 4 times 0.75 gives
    // a second measure of 3 cm. If the text is 4 already, no signal comes, but the label is right
    // already.
    ParamControlAs<QLineEdit>(QStringLiteral("edtPhotoSize"))->setText(QStringLiteral("4"));
    date("edtDateDepart")->setDate(today);
    date("edtTermArrive")->setDate(today);
    if (!control("PrepStru_cxComboBox")->isHidden())
        FillComboAndSelectFirst(combo("PrepStru_cxComboBox"),
                                QStringLiteral("SELECT ps_id, name FROM preparation_structure ORDER BY name;"), has(34), has(34));
    if (!control("MilitaryDistrict_cxComboBox")->isHidden())
        FillComboAndSelectFirst(combo("MilitaryDistrict_cxComboBox"),
                                QStringLiteral("SELECT mdid, name FROM militarydistrict ORDER BY name;"), has(42));
    if (!control("edtStudentCategory")->isHidden())
        FillComboAndSelectFirst(combo("edtStudentCategory"),
                                QStringLiteral("SELECT  cid, name FROM prep_struc_category ORDER BY name;"), has(48));
    // 13. Further fixed lists.
    if (!control("edtGrafikVariant")->isHidden()) {
        dataModule().FillComboFromSQL(combo("edtGrafikVariant"),
                                      QStringLiteral("select 4 as id, 'Факультет' as name union all select 2 as id, 'Курс' as "
                                                     "name union all select 1 as id, 'Группа' as name;"),
                                      false, false);
        // Preselects the last entry of the list, so the finest division comes first in use.
        combo("edtGrafikVariant")->setCurrentIndex(combo("edtGrafikVariant")->count() - 1);
    }
    if (!control("edtSetAnalysis")->isHidden())
        FillComboAndSelectFirst(combo("edtSetAnalysis"),
                                QStringLiteral("select 1 as id, 'Военнослужащие' as name union all select 2 as id, 'По ДУ МО "
                                               "РФ' as name union all select 3 as id, 'По регионам' as name union all select 4 "
                                               "as id, 'По национальности' as name;"));
    if (!control("edtGrafikSource")->isHidden()) {
        dataModule().FillComboFromSQL(combo("edtGrafikSource"),
                                      QStringLiteral("select 1 as id, 'Средний балл' as name union all select 2 as id, "
                                                     "'Индекс успеваемости' as name union all select 3 as id, 'Нормированный "
                                                     "индекс' as name;"),
                                      true, true);
        combo("edtGrafikSource")->setCurrentIndex(4);
    }
    // Report 148 offers two levels and no entry for all; every other report has three levels and
    // that entry. The keys 1, 2 and 3 mean the same level in both lists.
    if (!control("edtEducationLevel")->isHidden())
        FillComboAndSelectFirst(
            combo("edtEducationLevel"),
            r == 148 ? QStringLiteral("select 1 as id, 'Высшее образование (ВО)' as name union all select 2 as id, 'Среднее "
                                      "профессиональное образование (СПО)' as name ")
                     : QStringLiteral("select 1 as id, 'Высшее образование (ВО)' as name union all select 2 as id, 'Среднее "
                                      "профессиональное образование (СПО)' as name union all select 3 as id, "
                                      "'Дополнительное профессиональное образование (ДПО)' as name"),
            r != 148);
    if (!control("cbedtStudentType")->isHidden())
        FillComboAndSelectFirst(combo("cbedtStudentType"),
                                QStringLiteral("select 1 as id, 'Переменный состав' as name union all select 2 as id, "
                                               "'Кандидаты' as name;"));
    if (!control("edtGradeValues")->isHidden())
        FillComboAndSelectFirst(combo("edtGradeValues"),
                                QStringLiteral("select valid,text FROM schedule_grades_values WHERE absent_sign<>0 ORDER BY 2"),
                                true);
    if (!control("edtTermGradeType")->isHidden())
        FillComboAndSelectFirst(combo("edtTermGradeType"),
                                QStringLiteral("select trmtid, title from term_grade_types where  trmtid in (7,8,9);"), true);
    // 11. School years as a tick list.
    if (has(12)) {
        // The combo is filled first because it serves as the source: the tick list below copies
        // its texts and keys, so both stay in the same order with the same entries.
        QComboBox *years = combo("edtSchoolYear");
        {
            const QSignalBlocker quiet(years);
            dataModule().FillComboFromSQL(
                years, QStringLiteral("SELECT xp_key, name FROM school_year where main is null ORDER BY begdate;"), has(10), false);
        }
        auto *list = ParamControlAs<QListWidget>(QStringLiteral("edtSchoolYearList"));
        QVariant current;
        // The subquery is wrapped in COALESCE, so a day outside every school year gives 0 and not
        // null.
        dataModule().GetValueFromSQL(current, QStringLiteral("SELECT COALESCE((SELECT xp_key FROM school_year WHERE main is "
                                                             "null and ")
                                                  + SqlDateLiteral(today)
                                                  + QStringLiteral(" BETWEEN begdate AND enddate LIMIT 1),0)"));
        {
            // Each setCheckState would otherwise call the itemChanged handler, which reads the
            // terms again. The list is filled quietly and the handler is called once afterwards.
            const QSignalBlocker quiet(list);
            list->clear();
            for (int i = 0; i < years->count(); ++i) {
                auto *item = new QListWidgetItem(years->itemText(i), list);
                // The key goes into UserRole, where GetCheckedSchoolYearKeys reads it.
                item->setData(Qt::UserRole, years->itemData(i));
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(years->itemData(i).toLongLong() == current.toLongLong() ? Qt::Checked : Qt::Unchecked);
                if (years->itemData(i).toLongLong() == current.toLongLong())
                    list->setCurrentItem(item);
            }
        }
        // Fills the terms for the year ticked above; the blocker has kept the signal from doing
        // that.
        edtSchoolYearListClickCheck();
    }
    // 12. School years as a check combo.
    if (has(13)) {
        // Report 141 lists just the years that a rating schema with a stipend refers to, and is
        // the one report here that passes false for the last flag of the fill.
        auto *c = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cbSchoolYearList"));
        c->Clear();
        dataModule().SetCheckComboItemsFromSQL(
            c,
            r == 141 ? QStringLiteral("select y.xp_key,y.name \r\nfrom school_year y \r\njoin rating_schema r on "
                                      "y.xp_key=any(r.school_year) \r\nwhere y.main is null \r\nand r.stipend \r\ngroup by "
                                      "y.xp_key \r\norder by y.begdate ")
                     : QStringLiteral("SELECT xp_key, name FROM school_year where main is null ORDER BY begdate"),
            false, r != 141);
    }
    // 13. Levels, courses and divisions.
    if (!control("edtPreparationStructureList")->isHidden()) {
        auto *list = ParamControlAs<QListWidget>(QStringLiteral("edtPreparationStructureList"));
        // Blocks itemChanged while the items are added; for report 155 each one would reload
        // faculties, directions and courses.
        const QSignalBlocker quiet(list);
        list->clear();
        // Report 116 leaves out two education levels in its query; the others list every
        // programme.
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            r == 116 ? QStringLiteral("SELECT ps_id, name FROM preparation_structure WHERE education_level not in (3,0) ORDER "
                                      "BY period_year, name;")
                     : QStringLiteral("SELECT ps_id, name FROM preparation_structure ORDER BY period_year, name;"));
        for (q->First(); !q->Eof(); q->Next()) {
            auto *item = new QListWidgetItem(q->FieldByName(u"name")->AsString(), list);
            item->setData(Qt::UserRole, q->FieldByName(u"ps_id")->AsInteger());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The state must be set explicitly, for an item shows a check box only once it has a
            // check state. None ticked is read as all by GetCheckedPreparationKeys when its caller
            // asks for that.
            item->setCheckState(Qt::Unchecked);
        }
    }
    // Shared by the plain combo and the check combo, so both show the same courses: numbers above
    // zero that are not archived.
    const QString courses = QStringLiteral("SELECT \"number\", \"name\" FROM educationyears WHERE \"number\"::integer>0 and "
                                           "not archive ORDER BY \"number\";");
    if (!control("edtEducationYear")->isHidden())
        FillComboAndSelectFirst(combo("edtEducationYear"), courses, has(6), has(7));
    // Report 142 is left out because its courses depend on the period; FillCourseList is called
    // for it from the year and term handlers.
    if (!control("cbEducationYear")->isHidden() && r != 142) {
        cbEducationYear->Clear();
        dataModule().SetCheckComboItemsFromSQL(cbEducationYear, courses, false, false);
        CheckComboAllText(cbEducationYear, has(8));
    }
    if (!control("cbDivision")->isHidden() && r == 152) {
        // The flag is set before the fill, so that whatever runs during the fill already sees that
        // the division filter is on.
        FDivisionFilter = true;
        FillTeacherDivisions();
    }
    if (!control("cbDivision")->isHidden() && r != 152) {
        // The rows are read into a string list and then copied to the combo, since the tree query
        // delivers parent and child rows while the combo is flat. A row without a key gets 0, the
        // same value GetSelectedKey gives as default for no choice.
        TStringList tree;
        dataModule().FillTreeListFromSQL(&tree,
                                         QStringLiteral("select id did, owner_dep, name  from vw_divisions where status in "
                                                        "('Действующий', 'Действующая') order by coalesce(owner_dep, 0), "
                                                        "For_Sorted_With_Numder4(name);"),
                                         QStringLiteral("did"), QStringLiteral("owner_dep"), QStringLiteral("name"),
                                         QString(), has(71));
        QComboBox *division = combo("cbDivision");
        const QSignalBlocker quiet(division);
        division->clear();
        for (int i = 0; i < tree.Count(); ++i)
            division->addItem(tree.Strings(i), tree.Objects(i).isValid() ? tree.Objects(i) : QVariant(0));
        division->setCurrentIndex(has(71) && division->count() > 0 ? 0 : -1);
    }
    // 17. Several calendar years.
    if (!control("edtCbCalendarYear")->isHidden())
        FillYearCheckCombo(ParamControlAs<TcxCheckComboBox>(QStringLiteral("edtCbCalendarYear")), 2000, today.year() + 20);
    // 18. Military commissariats.
    if (has(83)) {
        // Report 68 limits the list to the chosen year of admission, but edtStudyYear is filled
        // further down. When that combo is shown, its handler reads the commissariats again for
        // the year then chosen.
        auto *c = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtCommissariat"));
        c->Clear();
        dataModule().SetCheckComboItemsFromSQL(
            c,
            r == 68 ? QStringLiteral("SELECT  xpc.idclient, xpc.name FROM xp_applicant JOIN xp_clients xpc ON xpc.idclient = "
                                     "xp_applicant.f_milstruct  WHERE studyyear = ")
                          + QString::number(GetSelectedKey(combo("edtStudyYear"), 0))
                          + QStringLiteral(" AND   Length(Child_lastname) > 0 AND  CauseFailureID > 0")
                    : QStringLiteral(" SELECT xpc.idclient, xpc.name  FROM xp_clients xpc  ORDER BY xpc.name "),
            true, false);
    }
    // 19. Training direction or military speciality.
    if (has(68)) {
        radio("rbTrainingDirection")->setText(QStringLiteral("Направление подготовки (специальность)"));
        radio("rbMilitarySpecial")->setText(QStringLiteral("Военная специальность"));
        // Either button may be hidden by the mask; the direction is preferred when both are there.
        CheckFirstVisible({radio("rbTrainingDirection"), radio("rbMilitarySpecial")});
        FillComboAndSelectFirst(combo("cbTrainingDirection"),
                                QStringLiteral("SELECT DISTINCT t.training_direct_id, COALESCE(t.training_index|| ', ', '') "
                                               "|| COALESCE('(ГОС:'|| t.\"Gen_GOS\"|| '), ', '')|| t.training_direct AS name "
                                               "FROM training_directions AS t JOIN edu_direction AS e ON e.training_direct_id = "
                                               "t.training_direct_id ORDER BY name"),
                                true);
    }
    if (!control("ccbDivisions")->isHidden()) {
        // Report 125 needs the divisions as a tree in a flat list. The path column joins the
        // padded ids from the root down, so text order equals tree order: id 12 becomes
        // 0000000012. The name gets four dashes per level, which ccbDivisionsChange strips again
        // for display.
        auto *c = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbDivisions"));
        c->Clear();
        dataModule().SetCheckComboItemsFromSQL(
            c,
            r == 125 ? QStringLiteral("with recursive t as (select id, owner_dep, trim(name) as name, 0 as lvl, "
                                      "lpad((id & ~(268435456 | 536870912))::text, 10, '0') as path from vw_divisions where "
                                      "active and coalesce(owner_dep, 0) = 0 union all select d.id, d.owner_dep, trim(d.name), "
                                      "t.lvl + 1, t.path || lpad((d.id & ~(268435456 | 536870912))::text, 10, '0') from "
                                      "vw_divisions d join t on d.owner_dep = t.id where d.active) select id, repeat('----', "
                                      "lvl) || name as name from t order by path")
                     : QStringLiteral("select id, trim(name) as name from vw_divisions where active and trim(name) > '' order "
                                      "by for_Sorted_With_Numder4(name);"),
            false, false);
        CheckComboAllText(c, true);
        FDivisionFilter = true;
    }
    // 14. The faculty: "Все", else the user's own; its handler runs also while hidden.
    {
        QComboBox *faculty = combo("edtFaculty");
        // The fill and the choice below stay quiet; the handler is then called once with the final
        // faculty, and not for every step on the way.
        const QSignalBlocker quiet(faculty);
        dataModule().FillComboFromSQL(
            faculty,
            QStringLiteral("SELECT idfaculty, COALESCE(NULLIF(trim(\"ShortName\"), ''), faculty) FROM faculty WHERE state = "
                           "'Действующий' or FALSE ORDER BY (SUBSTRING(\"ShortName\", '^[0-9]+'))::bigint , "
                           "SUBSTRING(\"ShortName\", '[^0-9_].*$') ;"),
            has(17), has(18));
        // With an entry for all, the first item is taken. Otherwise the user's own faculty is
        // looked up from the main staff post, and if the query gives 0 or a faculty not in the
        // list, the first one is used.
        if (has(17)) {
            faculty->setCurrentIndex(faculty->count() > 0 ? 0 : -1);
        } else {
            QVariant own;
            dataModule().GetValueFromSQL(
                own, xp::format(QStringLiteral("select coalesce( (select min(f.idfaculty) from vw_staff s join vw_divisions d "
                                               "on d.id=s.depid and d.kind=1  left join cathedras cs on cs.idcathedra | "
                                               "536870912 = d.id and d.kind=1  join faculty f on f.idfaculty=d.id and "
                                               "d.kind=2 or f.idfaculty=cs.faculty where s.is_main and s.mid=%0:d),0) "),
                                {xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0}));
            if (!SelectComboByKey(faculty, own.toLongLong()))
                faculty->setCurrentIndex(faculty->count() > 0 ? 0 : -1);
        }
        // These reports begin with the first entry, even if the user's own faculty has just been
        // selected.
        if (centreIn(r, {0, 113, 116}) && faculty->count() > 0)
            faculty->setCurrentIndex(0);
    }
    // The direct call goes past the check for repeated entry in RunChangeHandler. It starts the
    // cascade to cathedras, groups and buildings, so those lists are filled here and need no fill
    // of their own above.
    edtFacultyPropertiesChange();
    // 15.
    if (auto *faculties = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cbFaculty")); !faculties->isHidden()) {
        faculties->Clear();
        dataModule().SetCheckComboItemsFromSQL(
            faculties,
            xp::format(QStringLiteral("SELECT idfaculty, COALESCE(NULLIF(\"ShortName\",''), faculty) FROM faculty WHERE state "
                                      "= 'Действующий' or %s  ORDER BY (substring(\"ShortName\", '^[0-9]+'))::bigint , "
                                      "substring(\"ShortName\", '[^0-9_].*$') ;"),
                       {BoolToSqlStr(xpApp().ShowHidenDivisions)}),
            false, false);
        faculties->SetEmptyText(ApplyVocabulary(QStringLiteral("Все")));
    }
    // 16. The school year: the current one with element 9 or 11.
    {
        QComboBox *years = combo("edtSchoolYear");
        // With element 11 the years are needed even when the combo is hidden, because the school
        // year then still counts as a period of the report.
        if (!years->isHidden() || has(11)) {
            const QSignalBlocker quiet(years);
            dataModule().FillComboFromSQL(
                years, QStringLiteral("SELECT xp_key, name FROM school_year where main is null ORDER BY begdate;"), has(10), false);
            // The first year is a fallback. It stays when no school year contains the date, or
            // when the report does not ask for the current one.
            years->setCurrentIndex(years->count() > 0 ? 0 : -1);
            if (has(9) || has(11)) {
                QVariant current;
                // Reports 37, 38 and 39 look back: the date is moved twelve months, so in October
                // 2024 they start on the school year that contains October 2023.
                const QString at =
                    centreIn(r, {37, 38, 39}) ? SqlDateLiteral(today.addMonths(-12)) : QStringLiteral("Now()");
                dataModule().GetValueFromSQL(current, QStringLiteral("SELECT xp_key FROM school_year WHERE main is null and ")
                                                          + at + QStringLiteral(" BETWEEN begdate AND enddate;"));
                if (!xp::varIsNull(current))
                    SelectComboByKey(years, current.toLongLong());
            }
        }
        // Runs also when the combo was not filled, as the terms, weeks and teacher lists hang on
        // this handler.
        edtSchoolYearPropertiesChange();
    }
    // 17.
    if (!control("cbCalendarYear")->isHidden())
        FillYearCombo(combo("cbCalendarYear"), 2000, today.year() + 20);
    // 19. The year of admission.
    if (!control("edtStudyYear")->isHidden()) {
        combo("edtStudyYear")->clear();
        // The fill selects the first year, which is the newest because of the descending order,
        // and runs the change handler that loads the applicants or commissariats of that year.
        FillComboAndSelectFirst(combo("edtStudyYear"), QStringLiteral("SELECT syid, name FROM studyyears ORDER BY name DESC;"),
                                has(4));
    }
    // 20. Periods and dates.
    date("edtDateFrom")->setDate(today.addMonths(-1));
    date("edtDateTo")->setDate(today);
    date("edtDatedays")->setDate(today);
    QVariant begin;
    dataModule().GetValueFromSQL(begin, QStringLiteral("SELECT  begdate  FROM school_year where main is null and begdate<")
                                            + SqlDateLiteral(today) + QStringLiteral("  and enddate>")
                                            + SqlDateLiteral(today));
    if (!xp::varIsNull(begin) && begin.toDate().isValid())
        date("edtDateFrom")->setDate(begin.toDate());
    // The months do not change, so they are added on the first show only. Item 0 is January with
    // key 1, which is why the index set below is the month less one.
    if (auto *month = combo("edtMonth"); month->count() == 0)
        for (int m = 1; m <= 12; ++m)
            month->addItem(QLocale(QLocale::Russian).standaloneMonthName(m), m);
    combo("edtMonth")->setCurrentIndex(today.month() - 1);
    date("edtDatePreviousFrom")->setDate(today.addMonths(-1));
    date("edtDatePreviousTo")->setDate(today);
    for (const char *avg : {"edtAvgGradeFrom", "edtAvgGradeTo"}) {
        auto *e = ParamControlAs<QLineEdit>(QString::fromLatin1(avg));
        e->setText(e->text().replace(u'_', u'0'));
    }
    // Which kinds of period the report offers is read from the visibility of their editors, so
    // this must come after the mask loop and any change of these controls.
    const bool term = !control("edtSemester")->isHidden();
    const bool period = !control("edtDateFrom")->isHidden();
    const bool month = !control("edtMonth")->isHidden();
    const bool week = !control("edtWeek")->isHidden();
    const bool year = !control("cbCalendarYear")->isHidden();
    const bool day = !control("edtDatedays")->isHidden();
    const bool yearList = term && !control("edtSchoolYearList")->isHidden();
    // A radio choice makes sense from two kinds up. A report with only a term counts 1 and gets no
    // buttons; term and dates count 2 and both get theirs. The tick list of years counts as a
    // further kind beside the term.
    const int kinds = int(term) + int(period) + int(month) + int(week) + int(year) + int(day) + int(yearList);
    const bool choose = kinds >= 2;
    radio("rbSchoolYear")->setVisible(choose && has(11));
    radio("rbSemester")->setVisible(choose && term);
    radio("rbDateFromTo")->setVisible(choose && period);
    radio("rbMonth")->setVisible(choose && month);
    radio("rbYear")->setVisible(choose && has(76));
    radio("rbDays")->setVisible(choose && day);
    radio("rbWeek")->setVisible(choose && week);
    // Needed after each change of visibility: the tick may still sit on a button that is hidden
    // for this report, and ValidateParams and PeriodCondition go by the ticked one.
    CheckFirstVisible({radio("rbSchoolYear"), radio("rbSemester"), radio("rbDateFromTo"), radio("rbMonth"), radio("rbDays")});
    // Beside its radio button the label has to say that the whole year is meant, in contrast to a
    // single term.
    label("lblSchoolYear")
        ->setText(radio("rbSchoolYear")->isHidden() ? QStringLiteral("Учебный год") : QStringLiteral("Весь учебный год"));
    // 21. Report-specific changes.
    if (r == 12) {
        // Report 12 works by terms only. Its date fields and the school-year button are hidden
        // after the general rules have shown them, and the term button is ticked in their place.
        for (const char *p : {"lblDateFrom", "edtDateFrom", "lblDateTo", "edtDateTo", "rbSchoolYear"})
            control(p)->setVisible(false);
        label("lblSchoolYear")->setText(QStringLiteral("Учебный год"));
        radio("rbSemester")->setChecked(true);
        QVariant current;
        dataModule().GetValueFromSQL(current, QStringLiteral("SELECT COALESCE((SELECT trmid FROM terms WHERE NOW() BETWEEN "
                                                             "term_begin::date AND term_end::date), 0);"));
        // Both ends of the range start on the running term. If there is none, the query gives 0
        // and the first term selected by the fill remains.
        for (TcxComboBox *c : {cbTermBegin, cbTermEnd}) {
            FillComboAndSelectFirst(c, QStringLiteral("SELECT trmid, title FROM terms ORDER BY term_begin::date"));
            SelectComboByKey(c, current.toLongLong());
            c->setVisible(true);
        }
    }
    if (r == 47)
        label("lblStudent")->setText(QStringLiteral("Читатель"));
    else
        label("lblStudent")->setText(QStringLiteral("Курсант"));
    // The keys 1 to 3 are stored with the texts, so the grouping can be read by key and the
    // captions may change.
    if (r == 98) {
        auto *g = combo("edtGrouping");
        g->clear();
        g->addItem(QStringLiteral("Уровень подготовки"), 1);
        g->addItem(QStringLiteral("Направление подготовки"), 2);
        g->addItem(QStringLiteral("Направление подготовки, кафедра"), 3);
        g->setCurrentIndex(0);
        g->setFixedWidth(150);
    }
    // The texts set from here on override those from commonBox1Caption, or supply one where that
    // function has none, so these lines have to follow step 6.
    if (r == 109) {
        cbCommon_01->setText(QStringLiteral("Группы без рейтинговых отметок"));
        cbCommon_01->setChecked(false);
    }
    if (r == 120)
        cbCommon_01->setText(QStringLiteral("Разбивка по подразделениям"));
    if (r == 123 || r == 145)
        cbCommon_01->setText(QStringLiteral("Включая нижестоящие"));
    if (r == 125) {
        cbCommon_01->setText(QStringLiteral("Исключить из подсчета занятия по дисциплинам блока 2"));
        cbCommon_01->setChecked(false);
    }
    if (r == 114)
        label("PrepStru_cxLabel")->setText(QStringLiteral("Уровень образования"));
    else
        label("PrepStru_cxLabel")->setText(QStringLiteral("Образовательная программа"));
    // 36 and 114 widen some lists; every other report shows them at their own width.
    for (const char *name : {"MilProf_cxComboBox", "Curriculum_cxTreeList", "TrainDir_cxComboBox", "edtStudyYear",
                             "PrepStru_cxComboBox"})
        control(name)->setMinimumWidth(0);
    // The widths have just been reset to 0, otherwise the wide lists of this report would remain
    // wide in the next. A window of 1000 pixels gives 600, a narrow one at least 200.
    if (r == 36) {
        const int wide = qMax(200, width() - 400);
        for (const char *name : {"MilProf_cxComboBox", "Curriculum_cxTreeList", "TrainDir_cxComboBox"})
            control(name)->setMinimumWidth(wide);
    }
    if (r == 114)
        for (const char *name : {"edtStudyYear", "MilProf_cxComboBox", "PrepStru_cxComboBox"})
            control(name)->setMinimumWidth(control(name)->sizeHint().width() + 80);
    if (r == 150)
        radio("rbSchoolYear")->setChecked(true);
    if (r == 153) {
        cbCommon_01->setText(QStringLiteral("За весь срок обучения"));
        cbCommon_02->setText(QStringLiteral("Оценки в диплом"));
        cbCommon_01->setChecked(false);
        cbCommon_02->setChecked(false);
        // The page is shown again after signing, and the controls then still exist. The test
        // avoids a second set with the same names, of which findChild would return just one.
        if (!Panel5->findChild<QWidget *>(QStringLiteral("cxCode153"))) {
            const auto pair153 = [this](const char *LabelName, const char *Caption, const char *ComboName,
                                        std::initializer_list<const char *> Items) {
                named(new TcxLabel(Panel5), LabelName)->setText(QString::fromUtf8(Caption));
                auto *c = named(new TcxComboBox(Panel5), ComboName);
                for (const char *i : Items)
                    c->addItem(QString::fromUtf8(i));
                c->setCurrentIndex(0);
                c->setFixedWidth(250);
            };
            pair153("lCode153", "Шифр", "cxCode153", {"краткое название дисциплины", "полное название дисциплины"});
            pair153("lName153", "Формат ФИО", "cxName153", {"фамилия и инициалы", "полное ФИО"});
        }
    } else {
        // Deleting a null pointer is allowed, so no check is needed when another report was shown
        // before. The controls must go, since LayoutParamsPage places them whenever they are
        // found.
        for (const char *name : {"lCode153", "cxCode153", "lName153", "cxName153"})
            delete Panel5->findChild<QWidget *>(QString::fromLatin1(name));
    }
    // 22.
    ApplyCommonCheckBox();
    // Must follow the last change of visibility, because hidden controls are not placed in the
    // grid at all.
    LayoutParamsPage();
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    // 23.
    ++FShowCount;
    // Remembered only at the end; step 6 above needs the number of the report shown before this
    // one.
    FLastShownReportNo = FReportNo;
}

// Applies what the first check box means in the current report: switch off the unit combos, the
// room or all nodes of the tree. It also sets FUnitRequired, which NextButtonClick passes to
// ValidateParams.
void TxpLumeraMainForm::ApplyCommonCheckBox()
{
    const int r = FReportNo;
    const bool ticked = cbCommon_01->isChecked();
    const QList<QWidget *> units{ParamControl(QStringLiteral("edtFaculty")), ParamControl(QStringLiteral("edtCathedra")),
                                 ParamControl(QStringLiteral("edtEducationYear")), ParamControl(QStringLiteral("edtGroup"))};
    if (centreIn(r, {5, 6, 12, 20, 49, 53, 94, 100, 118})) {
        // The box stands for data on the whole institution in these reports. The unit combos are
        // then locked, and FUnitRequired is false, so ValidateParams does not insist on a faculty
        // or group that cannot be chosen.
        for (QWidget *w : units)
            w->setEnabled(!ticked);
        FUnitRequired = !ticked;
    } else if (r == 46) {
        auto *room = ParamControlAs<QComboBox>(QStringLiteral("Room_cxComboBox"));
        room->setEnabled(!ticked);
        if (ticked && room->count() > 0)
            room->setCurrentIndex(0);
    } else if (r == 93) {
        // An empty text is contained in every caption, and the search is recursive, so this
        // returns each node of the tree. The state is written to the node data first, and the
        // check mark is then drawn from it.
        for (QTreeWidgetItem *n : OrganizationStructureGrid->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive)) {
            if (TOrgStructureNodeData *d = OrganizationStructureGridGetNodeDataSize(n)) {
                d->Checked = ticked;
                OrganizationStructureGridAfterCellPaint(n, 0);
            }
        }
    } else if (r == 152) {
        // The teachers of the chosen division come with the period lists.
        FUnitRequired = true;
    } else {
        // Other reports get everything enabled again, because the locked state could stem from a
        // report shown earlier.
        for (QWidget *w : units)
            w->setEnabled(true);
        ParamControl(QStringLiteral("cbFaculty"))->setEnabled(true);
        cbEducationYear->setEnabled(true);
        FUnitRequired = true;
    }
    // The dates of the previous period take part only while the box is ticked; ValidateParams
    // checks them under the same condition.
    if (BuiltinReportHas(r, 66))
        for (const char *name : {"edtDatePreviousFrom", "edtDatePreviousTo"})
            ParamControl(QString::fromLatin1(name))->setEnabled(ticked);
}

// Passes when the combo is hidden or has a current item. Otherwise it moves the focus there, if
// the combo is enabled, before the warning, so the user lands on the right field after closing the
// message.
bool TxpLumeraMainForm::CheckComboChosen(QComboBox *Combo, const QString &Message, bool Applies)
{
    if (!Applies || !Combo || Combo->isHidden() || Combo->currentIndex() >= 0)
        return true;
    if (Combo->isEnabled())
        Combo->setFocus();
    program_messages::Warning(Message);
    return false;
}

// Checks the parameters in order and stops at the first problem, which has then been reported to
// the user. The period comes first and is checked in any case; the unit, person and room checks
// are skipped when UnitRequired is false.
bool TxpLumeraMainForm::ValidateParams(bool UnitRequired)
{
    const int r = FReportNo;
    // 1.
    if (r < 0 || r >= BuiltinReportCount || BuiltinReports[std::size_t(r)].Page == UniversalFramesPageIndex)
        return true;
    // The period checks with radio buttons apply only on the parameter page, for the ticks mean
    // nothing while another page is current.
    const bool onPage = PageControl->currentWidget() == ParamsPage;
    const auto shown = [this](const char *Name) { return !ParamControl(QString::fromLatin1(Name))->isHidden(); };
    const auto ticked = [this](const char *Name) {
        return ParamControlAs<QRadioButton>(QString::fromLatin1(Name))->isChecked();
    };
    const auto combo = [this](const char *Name) { return ParamControlAs<QComboBox>(QString::fromLatin1(Name)); };
    const auto date = [this](const char *Name) { return ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name)); };
    // 2.
    if (onPage && (r != 153 || !cbCommon_01->isChecked()) && (!shown("rbSemester") || ticked("rbSemester"))
        && !CheckComboChosen(combo("edtSemester"), QStringLiteral("Выберите семестр."), true))
        return false;
    // 3.
    if (shown("edtDateFrom") && (!shown("rbDateFromTo") || (onPage && ticked("rbDateFromTo")))
        && !CheckPeriodEdits(date("edtDateFrom"), date("edtDateTo")))
        return false;
    // 4.
    if (onPage && (!shown("rbWeek") || ticked("rbWeek"))
        && !CheckComboChosen(combo("edtWeek"), QStringLiteral("Выберите неделю."), true))
        return false;
    // 5.
    if (onPage && cbCommon_01->isChecked() && shown("edtDatePreviousFrom") && shown("edtDatePreviousTo")
        && !CheckPeriodEdits(date("edtDatePreviousFrom"), date("edtDatePreviousTo")))
        return false;
    // 6.
    if (onPage && cbCommon_02->isChecked() && shown("edtAvgGradeFrom") && shown("edtAvgGradeTo")) {
        const auto value = [this](const char *Name) {
            return ParamControlAs<QLineEdit>(QString::fromLatin1(Name))->text().replace(u',', u'.').toDouble();
        };
        // The first field holds the limit for the best, the second that for the weakest. 4,50 and
        // 3,00 pass; 3,00 and 3,00 are refused, as the limits must differ.
        if (!(value("edtAvgGradeTo") < value("edtAvgGradeFrom"))) {
            program_messages::Warning(QStringLiteral("Средний балл лучших должен быть больше среднего балла отстающих."));
            return false;
        }
    }
    // 7.
    if (!UnitRequired)
        return true;
    // 8.
    if (r == 152) {
        // Report 152 lists teachers of one division, so both the division and a non-empty teacher
        // list are required before the general checks.
        if (GetSelectedKey(combo("cbDivision"), 0) < 1) {
            program_messages::Information(QStringLiteral("Выберите подразделение"));
            return false;
        }
        if (combo("ccbLectors")->count() == 0) {
            program_messages::Information(QStringLiteral("Не найдены преподаватели"));
            return false;
        }
    }
    // 9.
    if (shown("edtDate") && !CheckDateSet(date("edtDate")))
        return false;
    // 10.-12.
    const std::pair<const char *, const char *> first[] = {{"edtStudyYear", "Выберите год набора."},
                                                           {"edtFaculty", "Выберите факультет."},
                                                           {"edtCathedra", "Выберите кафедру."},
                                                           {"edtGroup", "Выберите группу."},
                                                           {"edtCurriculum", "Выберите учебный план."}};
    // The order of the pairs is the order in which messages appear, from the wider choice to the
    // narrower, since a group can hardly be chosen before its faculty.
    for (const auto &[name, message] : first)
        if (!CheckComboChosen(combo(name), QString::fromUtf8(message), true))
            return false;
    // This control is no combo, so the key set by the selection dialog is tested instead of an
    // index.
    if (shown("edtCurriculumSelect") && FCurriculumSelectId < 1) {
        ParamControl(QStringLiteral("edtCurriculumSelect"))->setFocus();
        program_messages::Warning(QStringLiteral("Выберите учебный план."));
        return false;
    }
    const std::pair<const char *, const char *> second[] = {{"edtStudent", "Выберите курсанта."},
                                                            {"Lector_cxComboBox", "Выберите преподавателя."},
                                                            {"Room_cxComboBox", "Выберите аудиторию."},
                                                            {"StdAppCategory_cxComboBox", "Выберите категорию."},
                                                            {"edtEducationYear", "Выберите курс."},
                                                            {"edtSchoolYear", "Выберите учебный год."}};
    for (const auto &[name, message] : second)
        if (!CheckComboChosen(combo(name), QString::fromUtf8(message), true))
            return false;
    // 13.
    return true;
}

// Rebuilds the grid from the controls that are visible now. Labels, check boxes, trees and radio
// groups begin a row, other editors follow in it. The rows follow the order of ParamControls, so
// moving a row in that table moves the control on the page.
void TxpLumeraMainForm::LayoutParamsPage()
{
    auto *grid = static_cast<QGridLayout *>(Panel5->layout());
    // takeAt hands over the layout item only. Deleting it leaves the widget alive on Panel5, ready
    // to be placed again.
    while (QLayoutItem *item = grid->takeAt(0))
        delete item;
    int row = 0, col = 0;
    // Column 0 is kept for what starts a row. An editor that comes without a label goes to column
    // 1. A period takes one row: label in 0, start in 1, "to" label in 2, end in 3.
    const auto place = [&](QWidget *w, bool StartsRow) {
        if (!w || w->isHidden())
            return;
        if (StartsRow && col > 0) {
            ++row;
            col = 0;
        }
        if (!StartsRow && col == 0)
            col = 1;
        grid->addWidget(w, row, col++);
    };
    lblReportName->setVisible(true);
    grid->addWidget(lblReportName, row++, 0, 1, 6);
    // Report 109 has its own order of rows and puts these controls in the grid without looking at
    // their visibility; a hidden one takes no room.
    if (FReportNo == 109) {
        // The rating report's page: one column at fixed rows, the check box under the lists.
        const std::pair<const char *, const char *> rows[] = {{"lblSchoolYear", "edtSchoolYear"},
                                                              {"lblFaculty", "edtFaculty"},
                                                              {"lblPeriodAll", "edtPeriodAll"},
                                                              {"lblSchema", "edtSchema"},
                                                              {nullptr, "cbCommon_01"}};
        for (const auto &[label, editor] : rows) {
            if (label)
                grid->addWidget(ParamControl(QString::fromLatin1(label)), row, 0);
            grid->addWidget(ParamControl(QString::fromLatin1(editor)), row++, 1);
        }
        grid->setColumnStretch(5, 1);
        grid->setRowStretch(row, 1);
        return;
    }
    // A label starts its row, its editors follow in it; the "to" labels of a
    // period stay in the row of its start.
    static const QStringList sameRow{QStringLiteral("lblDateTo"), QStringLiteral("lblDatePreviousTo"),
                                     QStringLiteral("lblAvgGradeTo"), QStringLiteral("lblPhotoSuffix")};
    for (const TParamControl &c : ParamControls) {
        QWidget *w = ParamControl(QString::fromLatin1(c.Name));
        const bool starts = (c.Kind == TParamControlKind::Label && !sameRow.contains(w->objectName()))
                            || c.Kind == TParamControlKind::CheckBox || c.Kind == TParamControlKind::Tree
                            || c.Kind == TParamControlKind::RadioGroup;
        place(w, starts);
        // The term combos of report 12 are not in the table, so they are slipped in after the
        // combo they belong with. For other reports they are hidden and place ignores them.
        if (QString::fromLatin1(c.Name) == QLatin1String("edtSemester")) {
            place(cbTermBegin, false);
            place(cbTermEnd, false);
        }
    }
    // Names beginning with l are the labels here and open a new row; the combos beginning with c
    // follow beside them.
    for (const char *name : {"lCode153", "cxCode153", "lName153", "cxName153"})
        place(Panel5->findChild<QWidget *>(QString::fromLatin1(name)), name[0] == 'l');
    if (!OrganizationStructureGrid->isHidden())
        grid->addWidget(OrganizationStructureGrid, ++row, 0, 1, 6);
    grid->setColumnStretch(5, 1);
    // The row below the last one takes the spare height, so the controls stay together at the top.
    grid->setRowStretch(row + 1, 1);
}

// Fills a combo, takes the first item and runs the change handler itself. The handler also runs
// for an empty result, so that the dependent lists are cleared or refilled and do not keep entries
// of the old choice.
void TxpLumeraMainForm::FillComboAndSelectFirst(QComboBox *Combo, const QString &SQL, bool WithAll, bool WithNone)
{
    dataModule().FillComboFromSQL(Combo, SQL, WithAll, WithNone);
    if (Combo->count() > 0)
        Combo->setCurrentIndex(0);
    // Choosing the first item, or finding none, is a change of the combo.
    RunChangeHandler(Combo);
}

void TxpLumeraMainForm::btnUpdateClick()
{
    LoadReport63Candidates();
}

// Stores one line per named child of Panel5, with top, height, left and width. A combo at x 120, y
// 40, 200 wide and 22 high gives "edtFaculty=40 22 120 200". Labels of the TcxLabel kind and bare
// frames are left out.
void TxpLumeraMainForm::SaveControlLayout()
{
    for (QObject *child : Panel5->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || qobject_cast<TcxLabel *>(w) || w->metaObject() == &QFrame::staticMetaObject || w->objectName().isEmpty())
            continue;
        FLayout.append(xp::format(QStringLiteral("%0:s=%1:d %2:d %3:d %4:d"),
                                  {w->objectName(), w->y(), w->height(), w->x(), w->width()}));
    }
}

void TxpLumeraMainForm::RestoreControlLayout()
{
    for (QObject *child : Panel5->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->objectName().isEmpty())
            continue;
        // The equals sign belongs to the prefix; without it the line of edtDateFrom would also
        // match the control edtDate.
        const QString prefix = w->objectName() + u'=';
        for (const QString &line : std::as_const(FLayout)) {
            if (!line.startsWith(prefix))
                continue;
            const QStringList n = line.mid(prefix.size()).split(u' ');
            // The numbers come in the order top, height, left, width, whereas setGeometry wants
            // left, top, width, height, hence the indexes 2, 0, 3, 1. Only the first line of a
            // name is used.
            if (n.size() == 4)
                w->setGeometry(n[2].toInt(), n[0].toInt(), n[3].toInt(), n[1].toInt());
            break;
        }
    }
}

// --- the cascades of the parameter page

void TxpLumeraMainForm::RunChangeHandler(QComboBox *Combo)
{
    // Runs the handler that belongs to a combo, found by object name. While it runs, the combo
    // stands in m_handling and a further call for it returns at once, so lists that refresh each
    // other, such as year, faculty and cathedra, come to an end.
    if (!Combo || m_handling.contains(Combo))
        return;
    m_handling.append(Combo);
    // Takes the combo off the list on every way out, also when the handler throws. Otherwise the
    // combo would be ignored from then on.
    const auto done = qScopeGuard([this, Combo] { m_handling.removeOne(Combo); });
    const QString name = Combo->objectName();
    if (name == QLatin1String("edtFaculty"))
        edtFacultyPropertiesChange();
    else if (name == QLatin1String("edtCathedra"))
        edtCathedraPropertiesChange();
    else if (name == QLatin1String("edtGroup"))
        edtGroupPropertiesChange();
    else if (name == QLatin1String("edtSchoolYear"))
        edtSchoolYearPropertiesChange();
    else if (name == QLatin1String("edtSemester"))
        edtSemesterPropertiesChange();
    else if (name == QLatin1String("edtEducationYear")) {
        // Both handlers are needed: the first covers the general cascade, the second only report
        // 40.
        edtEducationYearcxComboBoxPropertiesChange();
        edtEducationYearChange();
    }
    else if (name == QLatin1String("Building_cxComboBox"))
        Building_cxComboBoxPropertiesChange();
    else if (name == QLatin1String("edtGrafikSource"))
        edtGrafikSourcecxComboBoxPropertiesChange();
    else if (name == QLatin1String("edtSportStatement"))
        edtSportStatementPropertiesChange();
    else if (name == QLatin1String("cbTrainingDirection"))
        cbTrainingDirectionPropertiesChange();
    else if (name == QLatin1String("StdAppCategory_cxComboBox") && FReportNo == 19)
        FillGroupsOfStructure();
    else if (name == QLatin1String("StdLecCategory_cxComboBox") && FReportNo == 47)
        FillPersonList();
    else if (name == QLatin1String("cbDivision"))
        cbDivisionPropertiesEditValueChanged();
    else if (name == QLatin1String("edtStudyYear"))
        edtStudyYearPropertiesChange();
    else if (name == QLatin1String("edtMonth"))
        edtMonthcxComboBoxPropertiesChange();
    else if (name == QLatin1String("edtCurriculum"))
        edtCurriculumcxComboBoxPropertiesChange();
    else if (name == QLatin1String("edtCourses"))
        edtCoursescxComboBoxPropertiesChange();
    else if (name == QLatin1String("edtEducationLevel") && FReportNo == 150) {
        // The specialities come first, because the groups are meant to match the list just filled.
        FillSpecialitiesByLevel();
        FillGroupsByTerms(false);
    } else if (name == QLatin1String("TrainDir_cxComboBox"))
        TrainDir_cxComboBoxPropertiesChange();
    else if (name == QLatin1String("PrepStru_cxComboBox"))
        PrepStru_cxComboBoxPropertiesChange();
    else if (name == QLatin1String("MilProf_cxComboBox"))
        MilProf_cxComboBoxPropertiesChange();
}

// Refills Target with the rows that match up to three parent combos and tries to keep the present
// choice. QueryFormat has one %s for the conditions; each Column brings its own leading words,
// such as AND or WHERE, so that no parent chosen leaves a valid query.
void TxpLumeraMainForm::RefreshDependentCombo(QComboBox *Parent, QComboBox *Target, const QString &QueryFormat,
                                              const QString &Column, bool WithAll, bool WithNone, QComboBox *Parent2,
                                              const QString &Column2, QComboBox *Parent3, const QString &Column3)
{
    // 1.
    if (Target->isHidden()) {
        // A hidden list is not read, but its handler still runs. That passes the change on to the
        // lists behind it, for example from the faculty through a hidden cathedra to the groups.
        RunChangeHandler(Target);
        return;
    }
    // 2.
    const qint64 kept = GetSelectedKey(Target, -2);
    // 3.-4.
    const auto keyOf = [](QComboBox *P) { return P && !P->isHidden() ? GetSelectedKey(P, 0) : qint64(0); };
    // The key decides the condition: 7 gives " AND faculty  = 7", -1 asks for rows without a
    // value, and 0 adds nothing. A hidden or missing parent counts as 0 and so does not narrow the
    // list.
    QString condition;
    const qint64 first = keyOf(Parent);
    if (first >= 1)
        condition += Column + QStringLiteral(" = ") + QString::number(first);
    else if (first == -1)
        condition += Column + QStringLiteral(" IS NULL ");
    for (const auto &[parent, column] : {std::pair{Parent2, Column2}, std::pair{Parent3, Column3}}) {
        if (!parent)
            continue;
        const qint64 key = keyOf(parent);
        if (key >= 1)
            condition += u' ' + column + QStringLiteral(" = ") + QString::number(key);
        else if (key == -1)
            condition += u' ' + column + QStringLiteral(" IS NULL ");
    }
    // 5.
    {
        // The fill passes through states in which nothing or the wrong item is current. The
        // signals stay blocked so that only the final choice has an effect.
        const QSignalBlocker quiet(Target);
        dataModule().FillComboFromSQL(Target, xp::format(QueryFormat, {condition}), WithAll, WithNone);
    }
    // 6.
    const int index = IndexOfItemId(*Target, kept, -1);
    // The old choice is still offered and is restored. Its dependents are still right, so the
    // handler is spared, except for key 0: the meaning of "all" has changed with the new contents.
    if (index >= 0) {
        const QSignalBlocker quiet(Target);
        Target->setCurrentIndex(index);
        if (kept == 0)
            RunChangeHandler(Target);
    } else if (Target->count() > 0) {
        {
            // The old choice is gone, so the first item replaces it, and the dependents must be
            // refreshed for it.
            const QSignalBlocker quiet(Target);
            Target->setCurrentIndex(0);
        }
        RunChangeHandler(Target);
    } else {
        // With no rows the handler runs all the same, so the dependents do not go on showing
        // entries of the former choice.
        Target->setCurrentIndex(-1);
        RunChangeHandler(Target);
    }
}

// Passes a change of faculty on. Reports with group lists of their own are served first and leave;
// 143, 124 and 154 have short branches; the rest refresh the cathedras, which lead on to the
// groups, and the buildings, which lead on to the rooms.
void TxpLumeraMainForm::edtFacultyPropertiesChange()
{
    const int r = FReportNo;
    if (r < 0)
        return;
    auto *faculty = ParamControlAs<QComboBox>(QStringLiteral("edtFaculty"));
    // The reports with lists of their own fill them through the list builders.
    if (centreIn(r, {1, 2, 3, 4, 12, 135}))
        FillApplicantGroups();
    else if (centreIn(r, {112, 147, 150, 151, 153}))
        FillGroupsByTerms(false, true);
    else if (r == 122)
        FillTermGroups(false);
    else if (r == 155 || r == 156) {
        // The courses are read after the directions, as the later list can depend on the earlier
        // choice.
        FillTrainingDirections();
        FillGroupCourses();
    } else if (r == 160)
        FillCoursesOfGroups(int(GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), 0)),
                            int(GetSelectedKey(faculty, 0)));
    // The list repeats all the reports from the branches above. A report added to one of them must
    // be added here too, or its groups would be overwritten by the general cascade.
    if (centreIn(r, {1, 2, 3, 4, 12, 135, 112, 147, 150, 151, 153, 122, 155, 156, 160}))
        return;
    if (r == 143) {
        QComboBox *group = ParamControlAs<QComboBox>(QStringLiteral("edtGroup"));
        // The default of -2 is a key that is not expected in the list, so an empty choice before
        // the fill is not mistaken for one of the special keys 0 and -1.
        const qint64 kept = GetSelectedKey(group, -2);
        {
            const QSignalBlocker quiet(group);
            dataModule().FillComboFromSQL(
                group,
                xp::format(QStringLiteral("SELECT DISTINCT gt.gid, gt.name \r\nFROM vw_group_terms gt \r\nJOIN groupname gn ON "
                                          "gn.gid = gt.gid \r\nWHERE school_year = %0:d \r\n  AND (gn.idfaculty = %1:d OR "
                                          "%1:d = 0) \r\n  AND (gt.kurs = %2:d OR %2:d = 0) \r\nORDER BY gt.name "),
                           {GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), 0),
                            GetSelectedKey(faculty, 0),
                            GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtEducationYear")), 0)}),
                true, false);
            if (!SelectComboByKey(group, kept) && group->count() > 0)
                group->setCurrentIndex(0);
        }
        return;
    }
    if (r == 124) {
        // For 124 the groups depend on school year and course only, so that handler is called
        // straight away.
        edtEducationYearcxComboBoxPropertiesChange();
        return;
    }
    if (r == 154) {
        // A curriculum was chosen for the former faculty, so it is dropped and has to be picked
        // again.
        FCurriculumSelectId = 0;
        ParamControlAs<TqdmButtonEdit>(QStringLiteral("edtCurriculumSelect"))->setText(QString());
        return;
    }
    if (r == 6)
        edtSchoolYearPropertiesChange();
    // The query is formatted twice. The first pass puts in whether closed cathedras are listed as
    // well and turns %%s into %s; RefreshDependentCombo then puts the faculty condition there.
    RefreshDependentCombo(
        faculty, ParamControlAs<QComboBox>(QStringLiteral("edtCathedra")),
        xp::format(QStringLiteral("SELECT idcathedra, cathedra FROM cathedras WHERE (state = 'Действующая' or %s) %%s ORDER BY "
                                  "(substring(cathedra, '^[0-9]+')::varchar(10))::bigint , substring(cathedra, "
                                  "'[^0-9_].*$') ;"),
                   {BoolToSqlStr(xpApp().ShowHidenDivisions)}),
        QStringLiteral(" AND faculty "), BuiltinReportHas(r, 21), BuiltinReportHas(r, 22));
    RefreshDependentCombo(faculty, ParamControlAs<QComboBox>(QStringLiteral("Building_cxComboBox")),
                          QStringLiteral(" SELECT        tfoid,        full_title  FROM        training_facilites_objects  "
                                         "WHERE        1 = 1        %s  ORDER BY        full_title "),
                          QStringLiteral(" AND faculty "), BuiltinReportHas(r, 55), false);
    if (BuiltinReportHas(r, 29))
        FillCurriculumList();
    if (r == 132)
        FillSpecialityGroups(false);
}

// Refills groups, curricula and teachers after a change of cathedra. Many reports take their
// groups from a query of their own, so the first part is a chain of cases, and the last branch is
// the general one.
void TxpLumeraMainForm::edtCathedraPropertiesChange()
{
    const int r = FReportNo;
    if (r < 0)
        return;
    auto *cathedra = ParamControlAs<QComboBox>(QStringLiteral("edtCathedra"));
    auto *faculty = ParamControlAs<QComboBox>(QStringLiteral("edtFaculty"));
    // Report 71 ticks several groups and goes by course, not by cathedra. A course of 0 adds no
    // condition and lists the groups of every course.
    if (r == 71) {
        auto *groups = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtGroups"));
        const qint64 course = GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtEducationYear")), 0);
        groups->Clear();
        dataModule().SetCheckComboItemsFromSQL(
            groups,
            QStringLiteral(" SELECT DISTINCT            g.gid,            g.name|| COALESCE(' ('|| e.name|| ')', '') AS name  "
                           "FROM            groupname       AS g  JOIN educationyears  AS e ON e.number = g.year  JOIN "
                           "groupuser gu ON gu.gid = g.gid WHERE  g.cid = -1 ")
                + (course > 0 ? QStringLiteral("     AND e.number = ") + QString::number(course) : QString()),
            false, false);
    } else if (r == 13) {
        // The groups whose history lies in the chosen school years.
        QString years;
        // With the year button ticked the keys come from the tick list, and if none is ticked the
        // running school year stands in, so that the IN list is not left empty. Otherwise the year
        // of the chosen term is used.
        if (ParamControlAs<QRadioButton>(QStringLiteral("rbSchoolYear"))->isChecked()) {
            years = GetCheckedSchoolYearKeys();
            if (years.isEmpty())
                years = QStringLiteral("select xp_key from school_year where now() between begdate and enddate");
        } else {
            years = QStringLiteral("select year From terms where trmid = ")
                    + QString::number(GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSemester")), 0));
        }
        // The years are put in first; the doubled %%s leaves a place for the cathedra and faculty
        // conditions. The same two-step pattern is used with GroupListQuery below.
        RefreshDependentCombo(cathedra, ParamControlAs<QComboBox>(QStringLiteral("edtGroup")),
                              xp::format(QStringLiteral("SELECT G.gid, CONCAT(COALESCE(MAX(GH.name), G.name), COALESCE(' (' "
                                                        "|| MAX(SY.name) || ' г.н.)', '')) AS name FROM groupname G JOIN "
                                                        "group_history GH ON GH.gid = G.gid AND GH.school_year IN (%s) LEFT "
                                                        "JOIN studyyears SY ON SY.syid = G.syid LEFT JOIN cathedras c ON "
                                                        "c.idcathedra = G.idcathedra WHERE G.cid = -1 %%s GROUP BY G.gid, "
                                                        "G.name ORDER BY 2"),
                                         {years}),
                              QStringLiteral(" AND G.idcathedra "), BuiltinReportHas(r, 24), BuiltinReportHas(r, 25), faculty,
                              QStringLiteral(" AND coalesce(G.idFaculty,c.faculty) "));
    } else if (r == 19) {
        FillGroupsOfStructure();
    } else if (r == 108) {
        // Its lists follow the faculty check combo.
    } else if (r == 122) {
        // Its groups are filled below, named with their course.
    } else if (r == 126) {
        // The confirmed, open curricula of the year of admission.
        FillListKeepingChoice(ParamControlAs<QComboBox>(QStringLiteral("edtCurriculum")),
                              xp::format(QStringLiteral("SELECT c.idcurriculum, c.cname \r\nFROM curriculum AS c \r\nLEFT join "
                                                        "StudyYears2curriculum s2 on c.idcurriculum = s2.idcurriculum\r\nWHERE "
                                                        "c.confirm_date IS NOT NULL and c.close_date IS NULL AND (s2.syid=%0:d "
                                                        "OR %0:d=0)\r\nGROUP BY c.idcurriculum, c.cname ORDER BY c.cname"),
                                         {ParamKey("edtStudyYear", 0)}),
                              true, false);
    } else if (r == 132) {
        // The groups of this report follow the speciality and the period, which that method deals
        // with.
        FillSpecialityGroups(false);
    } else if (r == 147) {
        // Leaves the whole method: 147 refreshes neither curricula nor teachers from here.
        return;
    } else {
        // The general case: groups of the school year that SchoolYearForPeriod finds, narrowed by
        // course in the query text and by cathedra and faculty in the conditions.
        RefreshDependentCombo(cathedra, ParamControlAs<QComboBox>(QStringLiteral("edtGroup")),
                              GroupListQuery(SchoolYearForPeriod(),
                                             ParamControlAs<QComboBox>(QStringLiteral("edtEducationYear"))),
                              QStringLiteral(" AND G.idcathedra "), BuiltinReportHas(r, 24), BuiltinReportHas(r, 25), faculty,
                              QStringLiteral(" AND coalesce(G.idFaculty,c.faculty) "));
    }
    // Report 126 has just filled its curricula by the year of admission; the general fill would
    // replace them.
    if (BuiltinReportHas(r, 29) && r != 126)
        FillCurriculumList();
    if (r == 45)
        FillLectorsOfTimetable();
    else
        RefreshDependentCombo(cathedra, ParamControlAs<QComboBox>(QStringLiteral("Lector_cxComboBox")),
                              QStringLiteral(" SELECT p.mid, \r\n        xp_f_get_mid_fio(p.mid, 0) AS fio \r\n   FROM people  "
                                             "            AS p \r\n        JOIN  cathedra_personnel  AS c ON c.mid = p.mid \r\n "
                                             " WHERE \r\n        1 = 1 \r\n        %s \r\n  ORDER BY xp_f_get_mid_fio(p.mid, 0) "),
                              QStringLiteral(" AND c.cid "), BuiltinReportHas(r, 52), false);
    // Report 122's variant names the groups with their course.
    if (r != 71 && (BuiltinReportHas(r, 26) || BuiltinReportHas(r, 27)))
        FillTermGroups(r == 122);
}

// Refills the persons after a change of group, then the disciplines and curricula. With a hidden
// group combo it does nothing, so a cascade that comes from the cathedra stops here.
void TxpLumeraMainForm::edtGroupPropertiesChange()
{
    const int r = FReportNo;
    auto *group = ParamControlAs<QComboBox>(QStringLiteral("edtGroup"));
    if (r < 0 || group->isHidden())
        return;
    if (r == 47) {
        FillPersonList();
        return;
    }
    if (r == 150) {
        // Who belonged to the group at the end of the school year and had not left before it began.
        auto *students = ParamControlAs<TcxCheckComboBox>(QStringLiteral("chbStudent"));
        students->Clear();
        const qint64 gid = GetSelectedKey(group, 0);
        // The list has been emptied already, so without a definite group it stays empty and does
        // not keep the persons of the last one.
        if (group->currentIndex() < 0 || gid <= 0)
            return;
        QVariant begin, end;
        const QString year = QString::number(GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), 0));
        dataModule().GetValueFromSQL(begin, QStringLiteral("SELECT begdate FROM school_year WHERE xp_key = ") + year);
        dataModule().GetValueFromSQL(end, QStringLiteral("SELECT enddate FROM school_year WHERE xp_key = ") + year);
        // Both dates are needed for the query; for a missing school year the person list stays
        // empty.
        if (xp::varIsNull(begin) || xp::varIsNull(end))
            return;
        dataModule().SetCheckComboItemsFromSQL(
            students,
            xp::format(QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS fio FROM (SELECT DISTINCT ON (t.mid) t.mid, "
                                      "t.xp_date, t.xp_key FROM groupuser_transfer t WHERE t.group_to = %0:d AND t.xp_date "
                                      "<= %2:s ORDER BY t.mid, t.xp_date DESC, t.xp_key DESC) last JOIN people p ON p.mid = "
                                      "last.mid WHERE NOT EXISTS (SELECT 1 FROM groupuser_transfer o JOIN xp_status s ON "
                                      "s.xp_key = o.xp_status WHERE o.mid = last.mid AND (o.xp_date > last.xp_date OR "
                                      "(o.xp_date = last.xp_date AND o.xp_key > last.xp_key)) AND o.xp_date < %1:s AND "
                                      "(s.type_id < 0 OR s.type_id IN (2, 4))) ORDER BY fio"),
                       {gid, SqlDateLiteral(begin.toDate()), SqlDateLiteral(end.toDate())}),
            true, false);
        // The first entry is ticked so that the report starts with a choice.
        if (students->count() > 0)
            students->SetChecked(0, true);
        return;
    }
    if (r == 13) {
        // The persons transferred into the groups of the ticked years, narrowed by what is chosen.
        QComboBox *student = ParamControlAs<QComboBox>(QStringLiteral("edtStudent"));
        const qint64 kept = GetSelectedKey(student, -2);
        QString sql = QStringLiteral(
            "SELECT DISTINCT p.mid, xp_f_get_mid_fio(p.mid, 0) AS fio FROM groupuser_transfer gut JOIN people p ON p.mid = "
            "gut.mid JOIN group_history gh ON gh.gid = gut.group_to JOIN groupname g ON g.gid = gh.gid JOIN school_year "
            "sy ON sy.xp_key = gh.school_year LEFT JOIN terms t ON t.year = sy.xp_key LEFT JOIN faculty f ON f.idfaculty = "
            "g.idfaculty LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra WHERE 1 = 1 ");
        // No ticked year means no condition on the year, and the persons of all years are listed.
        const QString years = GetCheckedSchoolYearKeys();
        if (!years.isEmpty())
            sql += QStringLiteral("AND sy.xp_key in (") + years + QStringLiteral(") ");
        // Adds a condition only for a combo that is shown and has a key above 0; the entry for
        // all, with key 0, does not narrow.
        const auto narrow = [&sql](const QString &Column, QComboBox *Combo) {
            if (Combo && !Combo->isHidden() && GetSelectedKey(Combo, 0) > 0)
                sql += Column + QString::number(GetSelectedKey(Combo, 0)) + u' ';
        };
        // The term counts only while its button is ticked, as the combo keeps a value even when
        // the whole year is chosen.
        if (ParamControlAs<QRadioButton>(QStringLiteral("rbSemester"))->isChecked())
            narrow(QStringLiteral("AND t.trmid = "), ParamControlAs<QComboBox>(QStringLiteral("edtSemester")));
        narrow(QStringLiteral("AND f.idfaculty = "), ParamControlAs<QComboBox>(QStringLiteral("edtFaculty")));
        narrow(QStringLiteral("AND c.idcathedra = "), ParamControlAs<QComboBox>(QStringLiteral("edtCathedra")));
        narrow(QStringLiteral("AND g.gid = "), group);
        sql += QStringLiteral(" ORDER BY fio ");
        // Refills without signals and keeps the person if still listed, the first one otherwise.
        const QSignalBlocker quiet(student);
        student->clear();
        dataModule().FillComboFromSQL(student, sql, false, false);
        if (!SelectComboByKey(student, kept) && student->count() > 0)
            student->setCurrentIndex(0);
        return;
    }
    // All three levels are given as parents, so with all groups chosen the persons are still
    // limited to the cathedra and the faculty.
    RefreshDependentCombo(group, ParamControlAs<QComboBox>(QStringLiteral("edtStudent")),
                          QStringLiteral(" SELECT    p.mid, xp_f_get_mid_fio(p.mid, 0) as FIO  FROM      people p  LEFT JOIN "
                                         "groupuser g ON g.mid = p.mid AND g.cid = -1  LEFT JOIN groupname gn ON gn.gid = "
                                         "g.gid AND gn.cid = -1 AND xp_is_main_group(gn.owner_gid)  LEFT JOIN cathedras c ON c.idcathedra = "
                                         "gn.idcathedra  WHERE     1=1 %s  ORDER BY  xp_f_get_mid_fio(p.mid, 0); "),
                          QStringLiteral(" AND g.gid "), BuiltinReportHas(r, 44), false,
                          ParamControlAs<QComboBox>(QStringLiteral("edtCathedra")), QStringLiteral(" AND gn.idcathedra "),
                          ParamControlAs<QComboBox>(QStringLiteral("edtFaculty")),
                          QStringLiteral(" AND coalesce(gn.idfaculty,c.faculty) "));
    if (auto *curriculum = ParamControlAs<QLabel>(QStringLiteral("CurriculumLabel")); !curriculum->isHidden()) {
        QString text;
        // Finds the curriculum through the speciality and the year of admission of the group.
        // Without a match the text is whatever the call leaves in the empty string, so the label
        // does not keep an old name by itself.
        dataModule().GetStringFromSQL(
            text, QStringLiteral(" select c.cname  from curriculum       c  join qualif_demands   q on q.q_demand_id = "
                                 "c.q_demand_id  join groupname        g on g.f_militaryprofession = q.mpid  join "
                                 "studyyears2curriculum l on l.idcurriculum = c.idcurriculum and l.syid = g.syid  where "
                                 "g.gid = ")
                      + QString::number(GetSelectedKey(group, 0)));
        curriculum->setText(text);
    }
    FillDisciplineList(r);
    FillCurriculumList();
}

// Passes a change of school year on. The terms come first, because disciplines, groups and
// teachers can go by the term; after that each report refreshes its own lists. It is called
// directly as well as through RunChangeHandler, and also while the combo is hidden.
void TxpLumeraMainForm::edtSchoolYearPropertiesChange()
{
    const int r = FReportNo;
    if (r < 0)
        return;
    auto *term = ParamControlAs<QComboBox>(QStringLiteral("edtSemester"));
    // 1.
    RefreshDependentCombo(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), term,
                          QStringLiteral("SELECT trmid, CONCAT(title, ' (', term_begin, '-', term_end, ')') AS Title\r\nFROM "
                                         "terms %s\r\nORDER BY STR_TO_DATE(term_begin, '%%d.%%m.%%Y');"),
                          QStringLiteral("WHERE year "), BuiltinReportHas(r, 15), false);
    // 2.
    FillDisciplineList(r);
    // Report 126 chooses its curricula by the year of admission and not by the school year.
    if (BuiltinReportHas(r, 29) && r != 126)
        FillCurriculumList();
    if (BuiltinReportHas(r, 20) || BuiltinReportHas(r, 21))
        RunChangeHandler(ParamControlAs<QComboBox>(QStringLiteral("edtCathedra")));
    // 3.
    QVariant current;
    dataModule().GetValueFromSQL(current, QStringLiteral("SELECT COALESCE((SELECT trmid FROM terms WHERE ")
                                              + SqlDateLiteral(xp::today())
                                              + QStringLiteral(" BETWEEN to_date(term_begin,'dd.mm.yyyy') AND "
                                                               "to_date(term_end,'dd.mm.yyyy') LIMIT 1),0)"));
    {
        // Puts the running term in place without firing the handler. If today lies in no term of
        // the list, the first one is taken.
        const QSignalBlocker quiet(term);
        if (!SelectComboByKey(term, current.toLongLong()) && term->count() > 0)
            term->setCurrentIndex(0);
    }
    // 4.
    if (r == 109)
        FillSchoolYearPeriods();
    // Weeks belong to a school year, so the list is read anew for the reports that have it.
    if (BuiltinReportHas(r, 74) || BuiltinReportHas(r, 75))
        FillWeekList();
    if (r == 124)
        RunChangeHandler(ParamControlAs<QComboBox>(QStringLiteral("edtFaculty")));
    if (r == 132)
        FillSpecialityGroups(false);
    FillLessonDivisions();
    // 5.
    if (r == 135)
        FillComboAndSelectFirst(
            ParamControlAs<QComboBox>(QStringLiteral("edtFaculty")),
            xp::format(QStringLiteral("select f.idfaculty, f.\"ShortName\"   from groupname gn   join group_history gh on gh.gid "
                                      "= gn.gid and gh.school_year = %d   join faculty f on f.idfaculty = gn.idfaculty  where "
                                      "gn.cid = -1 and xp_is_main_group(gn.owner_gid)    and gn.ideducationlevel = 3  group by f.idfaculty "
                                      "order by f.\"ShortName\";"),
                       {GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), 0)}),
            true, false);
    // 6.
    if (r == 12)
        FillApplicantGroups();
    FillLectorsByPeriod();
    // 7.
    if (centreIn(r, {112, 147, 151}))
        FillGroupsByTerms(false);
    else if (r == 122)
        FillTermGroups(false);
    else if (r == 142) {
        // The groups are read before the courses, here and in each other place that serves report
        // 142.
        FillTermGroups(false);
        FillCourseList();
    } else if (r == 150) {
        FillSpecialitiesByLevel();
        FillGroupsByTerms(false);
    } else if (r == 153) {
        if (term->count() > 0) {
            // Report 153 begins with the first entry of the terms and not with the running term
            // selected in step 3.
            const QSignalBlocker quiet(term);
            term->setCurrentIndex(0);
        }
        FillGroupsByTerms(false);
    } else if (r == 152) {
        FillTeacherDivisions();
    } else if (r == 154) {
        // The chosen curriculum belonged to the former school year. With the key at 0,
        // ValidateParams asks for a new choice if the control is shown.
        FCurriculumSelectId = 0;
    } else if (r == 155 || r == 156) {
        // Faculties, directions and courses are refreshed from the widest to the narrowest.
        FillFacultiesByProgramLevels();
        FillTrainingDirections();
        FillGroupCourses();
    } else if (r == 160) {
        FillFacultiesOfGroups(int(GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), 0)));
    }
}

// Passes a change of term on. A hidden term combo means that the report does not go by terms, and
// nothing is refreshed.
void TxpLumeraMainForm::edtSemesterPropertiesChange()
{
    const int r = FReportNo;
    if (r < 0 || ParamControl(QStringLiteral("edtSemester"))->isHidden())
        return;
    FillDisciplineList(r);
    if (r == 45)
        FillLectorsOfTimetable();
    if (r == 46)
        FillRoomsInTimetable();
    // Report 143 keeps its group query in the faculty handler, so that one is run and not a second
    // copy here.
    if (r == 143)
        RunChangeHandler(ParamControlAs<QComboBox>(QStringLiteral("edtFaculty")));
    FillLessonDivisions();
    FillLectorsByPeriod();
    if (BuiltinReportHas(r, 20) || BuiltinReportHas(r, 21))
        RunChangeHandler(ParamControlAs<QComboBox>(QStringLiteral("edtCathedra")));
    if (r == 152)
        FillTeacherDivisions();
    if (r == 122)
        FillTermGroups(false);
    else if (r == 142) {
        FillTermGroups(false);
        FillCourseList();
    } else if (r == 147 || r == 153)
        FillGroupsByTerms(false);
}

// Passes a change of course on. Most reports simply run the cathedra handler, whose group query
// reads the course; the branches above it serve reports with a group query of their own.
void TxpLumeraMainForm::edtEducationYearcxComboBoxPropertiesChange()
{
    const int r = FReportNo;
    if (r == 12) {
        FillApplicantGroups();
        return;
    }
    if (centreIn(r, {147, 150, 151})) {
        FillGroupsByTerms(false);
        return;
    }
    if (r == 160) {
        const auto key = [this](const char *Name) {
            return int(GetSelectedKey(ParamControlAs<QComboBox>(QString::fromLatin1(Name)), 0));
        };
        // The three keys go in as they are, with 0 for a missing choice.
        FillGroupsOfGroups(key("edtSchoolYear"), key("edtFaculty"), key("edtEducationYear"));
        return;
    }
    if (r == 71) {
        RunChangeHandler(ParamControlAs<QComboBox>(QStringLiteral("edtCathedra")));
        return;
    }
    if (r == 124 || r == 143) {
        // The groups of the school year and the course (0 for all); 124 leaves out those graduated before it.
        QComboBox *group = ParamControlAs<QComboBox>(QStringLiteral("edtGroup"));
        // The old group is looked up again after the fill, so changing the course does not lose a
        // group that is in both lists.
        const qint64 kept = GetSelectedKey(group, -2);
        const QSignalBlocker quiet(group);
        dataModule().FillComboFromSQL(
            group,
            xp::format(QStringLiteral("SELECT DISTINCT gt.gid, gt.name FROM vw_group_terms gt JOIN groupname gn ON gn.gid = "
                                      "gt.gid WHERE gt.school_year = %0:d %2:s AND (gt.kurs = %1:d OR %1:d = 0) ORDER BY "
                                      "gt.name"),
                       {GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), 0),
                        GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtEducationYear")), 0),
                        r == 124 ? xp::format(QStringLiteral("AND (gn.yeargraduation = 0 OR gn.yeargraduation > %0:d)"),
                                              {GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), 0)})
                                 : QString()}),
            BuiltinReportHas(r, 24), false);
        if (!SelectComboByKey(group, kept) && group->count() > 0)
            group->setCurrentIndex(0);
        return;
    }
    if (r < 0 || centreIn(r, {12, 147, 150, 151, 160}))
        return;
    RunChangeHandler(ParamControlAs<QComboBox>(QStringLiteral("edtCathedra")));
}

// Refills the rooms for the chosen building, and by faculty as well. Report 46 has a query of its
// own that goes by the timetable.
void TxpLumeraMainForm::Building_cxComboBoxPropertiesChange()
{
    const int r = FReportNo;
    auto *building = ParamControlAs<QComboBox>(QStringLiteral("Building_cxComboBox"));
    if (r < 0 || building->isHidden())
        return;
    if (r == 46) {
        FillRoomsInTimetable();
        return;
    }
    RefreshDependentCombo(building, ParamControlAs<QComboBox>(QStringLiteral("Room_cxComboBox")),
                          QStringLiteral(" SELECT        r.rid,        case strpos(r.name, r.short_name) when 1 then R.Name "
                                         "else concat_ws(' ',r.short_name,r.name) end as short_name FROM            rooms   "
                                         "                    AS r  LEFT JOIN training_facilites_objects  AS z ON z.tfoid = "
                                         "r.tfoid  WHERE        1 = 1        %s  ORDER BY        r.short_name "),
                          QStringLiteral(" AND r.tfoid "), BuiltinReportHas(r, 57), false,
                          ParamControlAs<QComboBox>(QStringLiteral("edtFaculty")), QStringLiteral(" AND z.faculty "));
}

// Choosing a statement sets its date and locks the field; the entry for none opens it for typing.
// The text is compared after ApplyVocabulary, since the list may show a replaced word.
void TxpLumeraMainForm::edtSportStatementPropertiesChange()
{
    const qint64 key = GetSelectedKey(edtSportStatement, -1);
    edtDateSport->setEnabled(edtSportStatement->currentText() == ApplyVocabulary(QStringLiteral("Нет")));
    // Only real statements have a positive key. For the others the date stays as it is, so one
    // already typed is kept.
    if (key <= 0)
        return;
    QVariant day;
    dataModule().GetValueFromSQL(day, QStringLiteral("SELECT test_date FROM sport_groups WHERE id = ") + QString::number(key));
    edtDateSport->setDate(xp::varIsNull(day) ? QDate() : day.toDate());
}

// Narrows the military specialities by direction and programme level. An entry for all is offered
// only while the direction button is ticked; with the speciality button a single one has to be
// chosen.
void TxpLumeraMainForm::cbTrainingDirectionPropertiesChange()
{
    const bool all = ParamControlAs<QRadioButton>(QStringLiteral("rbTrainingDirection"))->isChecked();
    RefreshDependentCombo(ParamControlAs<QComboBox>(QStringLiteral("cbTrainingDirection")),
                          ParamControlAs<QComboBox>(QStringLiteral("cbMilitarySpecial")),
                          QStringLiteral("SELECT DISTINCT        m.mpid,        COALESCE(m.shortname || ', ', '') || m.name AS "
                                         "name FROM        militaryprofession  AS m JOIN   edu_direction       AS e ON "
                                         "e.edu_direct_id = m.edu_direct_id WHERE 1 = 1        %s ORDER BY        "
                                         "COALESCE(m.shortname || ', ', '') || m.name ;"),
                          QStringLiteral(" AND e.training_direct_id "), all, false,
                          ParamControlAs<QComboBox>(QStringLiteral("PrepStru_cxComboBox")), QStringLiteral(" AND e.program_level "));
}

// For report 108 the courses follow the ticked faculties and the period, and are read when the
// list closes. The final line applies to all reports and sets what an empty faculty list shows.
void TxpLumeraMainForm::cbFacultyCloseUp()
{
    auto *faculties = ParamControlAs<TcxCheckComboBox>(QStringLiteral("cbFaculty"));
    if (FReportNo == 108) {
        // The school years of the chosen period.
        const auto ticked = [this](const char *Name) { return ParamControlAs<QRadioButton>(QString::fromLatin1(Name))->isChecked(); };
        const auto date = [this](const char *Name) { return ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name))->Date(); };
        const auto yearsBetween = [](const QDate &From, const QDate &To) {
            QString keys;
            dataModule().GetStringFromSQL(keys, xp::format(QStringLiteral("SELECT STRING_AGG(xp_key::text, ',') FROM "
                                                                          "school_year \r\nWHERE begdate >= %0:s AND enddate "
                                                                          "<= %1:s "),
                                                           {SqlDateLiteral(From), SqlDateLiteral(To)}));
            return keys;
        };
        QString years;
        // Only the ticked kind of period counts. A year gives its own key, a term the year it
        // belongs to, and dates the keys of the school years that lie within them.
        if (ticked("rbSchoolYear")) {
            years = QString::number(GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), 0));
        } else if (ticked("rbSemester")) {
            dataModule().GetStringFromSQL(
                years, xp::format(QStringLiteral("SELECT year FROM terms WHERE trmid = %d"),
                                  {GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSemester")), 0)}));
        } else if (ticked("rbDateFromTo")) {
            years = yearsBetween(date("edtDateFrom"), date("edtDateTo"));
        } else if (ticked("rbDays")) {
            years = yearsBetween(date("edtDatedays"), date("edtDatedays"));
        }
        // The query compares with ANY of an array, which must not be empty. The value 0 fills it
        // and also switches the condition off, because the text contains the test for 0.
        if (years.isEmpty())
            years = QStringLiteral("0");
        QString faculty = CheckComboCheckedKeysText(faculties);
        if (faculty.isEmpty())
            faculty = QStringLiteral("0");
        cbEducationYear->Clear();
        // A list that holds 0 narrows nothing.
        dataModule().SetCheckComboItemsFromSQL(
            cbEducationYear,
            xp::format(QStringLiteral("SELECT DISTINCT e.\"number\", e.name FROM groupname g JOIN group_history gh ON gh.gid = "
                                      "g.gid JOIN school_year sy ON sy.xp_key = gh.school_year JOIN educationyears e ON "
                                      "e.\"number\" = gh.year LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra LEFT JOIN "
                                      "faculty f ON f.idfaculty = coalesce(g.idfaculty, c.faculty) WHERE g.cid = -1 AND (0 = "
                                      "ANY(ARRAY[%0:s]) OR sy.xp_key = ANY(ARRAY[%0:s])) AND (0 = ANY(ARRAY[%1:s]) OR "
                                      "f.idfaculty = ANY(ARRAY[%1:s])) ORDER BY e.\"number\""),
                       {years, faculty}),
            false, false);
        CheckComboAllText(cbEducationYear, true);
    }
    CheckComboAllText(faculties, BuiltinReportHas(FReportNo, 19));
}

// Opens a selection dialog for the curriculum and stores key and name. The query joins the groups
// of the school year and gathers their names, so a curriculum appears once with all its groups in
// one column.
void TxpLumeraMainForm::edtCurriculumSelectButtonClick()
{
    // The curricula of the chosen school year and faculty (0 for all), with their groups and speciality.
    const QString sql = xp::format(
        QStringLiteral("SELECT c.idcurriculum, c.cname AS \"Учебный план\", string_agg(DISTINCT gh.name, ', ') AS "
                       "\"Группы\", mp.name AS \"Военная специальность\" FROM curriculum c JOIN studyyears2curriculum s2c "
                       "ON s2c.idcurriculum = c.idcurriculum JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id JOIN "
                       "groupname g ON g.syid = s2c.syid AND g.f_militaryprofession = q.mpid AND g.cid = -1 AND "
                       "(g.idfaculty = %1:d OR %1:d = 0) JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = "
                       "%0:d LEFT JOIN militaryprofession mp ON mp.mpid = q.mpid GROUP BY c.idcurriculum, c.cname, mp.name "
                       "ORDER BY c.cname"),
        {GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), 0),
         GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtFaculty")), 0)});
    QString chosen;
    if (!SelectValues(sql, QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор учебного плана"), false, false, FCurriculumSelectId, QString(), QString(),
                      QString(), false, false))
        return;
    // The dialog returns keys joined by commas; only the first one is used. If the user cancels or
    // the key is not positive, the former choice stays.
    const int key = chosen.section(u',', 0, 0).trimmed().toInt();
    if (key <= 0)
        return;
    FCurriculumSelectId = key;
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("SELECT cname FROM curriculum WHERE idcurriculum = %d"), {key}));
    ParamControlAs<TqdmButtonEdit>(QStringLiteral("edtCurriculumSelect"))->setText(name);
}

// Warns only and changes nothing: the text is compared as displayed, so the wording here has to
// match the fill in ParamsPageShow.
void TxpLumeraMainForm::edtGrafikSourcecxComboBoxPropertiesChange()
{
    if (FReportNo == 12
        && ParamControlAs<QComboBox>(QStringLiteral("edtGrafikSource"))->currentText() == QStringLiteral("Нормированный индекс"))
        program_messages::Information(QStringLiteral("Отчет с нормировкой индекса формируется только для одного семестра"));
}

// Finds the school year that the period stands for, or -1 if there is none. The source depends on
// the elements: the year combo, unless the years are a tick list, else a date, else the chosen
// term. Element 101, the single day, overrules them all.
int TxpLumeraMainForm::SchoolYearForPeriod() const
{
    const int r = FReportNo;
    const auto has = [r](int Element) { return BuiltinReportHas(r, Element); };
    // A day in no school year gives -1, which GroupListQuery takes as a sign to use the running
    // year.
    const auto yearOf = [](const QDate &Day) {
        QVariant v;
        dataModule().GetValueFromSQL(v, QStringLiteral("SELECT sy.xp_key FROM school_year sy WHERE sy.main is null and ")
                                            + SqlDateLiteral(Day) + QStringLiteral(" BETWEEN sy.begdate AND sy.enddate"));
        return xp::varIsNull(v) ? -1 : v.toInt();
    };
    int year = -1;
    if ((has(9) || has(10) || has(11)) && !has(12)) {
        // The combo gives its key directly; -1 is the default without a choice.
        year = int(GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), -1));
    } else if (has(12) || (!has(14) && !has(15))) {
        if (has(0))
            year = yearOf(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDate"))->Date());
        else if (has(1))
            year = yearOf(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date());
    } else if (const qint64 term = GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSemester")), 0); term > 0) {
        // A term leads to its year through the terms table; this branch is reached for reports
        // with a term element and neither a year element nor a tick list.
        QVariant v;
        dataModule().GetValueFromSQL(v, QStringLiteral("SELECT t.year FROM terms t WHERE t.trmid = ") + QString::number(term));
        year = xp::varIsNull(v) ? -1 : v.toInt();
    }
    if (has(101))
        year = yearOf(ParamControlAs<TcxDateEdit>(QStringLiteral("edtDatedays"))->Date());
    return year;
}

// Builds the group query for a year and an optional course. It leaves one %s open, into which
// RefreshDependentCombo puts the cathedra and faculty conditions, so the result must not be run as
// it stands.
QString TxpLumeraMainForm::GroupListQuery(int SchoolYear, QComboBox *Course) const
{
    QString course;
    if (Course && !Course->isHidden()) {
        const qint64 key = GetSelectedKey(Course, 0);
        // For 110 and 115 the course is the first character of the displayed text, so "3 курс"
        // gives year 3. Elsewhere the key is used, and the first item adds no condition; report 40
        // also accepts the key 0 as a course.
        if ((FReportNo == 110 || FReportNo == 115) && Course->currentIndex() >= 0)
            course = QStringLiteral(" AND GH.year = ") + Course->currentText().left(1) + u' ';
        else if (Course->currentIndex() > 0 && (key >= 1 || (FReportNo == 40 && key == 0)))
            course = QStringLiteral(" AND GH.year = ") + QString::number(key) + u' ';
    }
    // The names come from the history of the given year, so a group appears under the name it had
    // then and with the course it was in.
    if (SchoolYear >= 1)
        return xp::format(QStringLiteral("SELECT G.gid, CONCAT(GH.name, COALESCE(CONCAT(' (', E.name, ')'), '')) AS name "
                                         "\r\nFROM groupname g \r\n  JOIN group_history gh ON g.gid=gh.gid AND "
                                         "gh.school_year=%d \r\nLEFT OUTER JOIN educationyears E ON E.number = "
                                         "GH.year\r\nLEFT OUTER JOIN cathedras c ON c.idcathedra = g.idcathedra \r\nWHERE "
                                         "G.cid = -1 %s %%s ORDER BY GH.year, gh.name, GH.liter; "),
                          {SchoolYear, course});
    // Groups not graduated yet, named as in the current school year.
    return xp::format(QStringLiteral("SELECT G.gid, CONCAT(GH.name, COALESCE(CONCAT(' (', E.name, ')'), '')) AS name \r\nFROM "
                                     "groupname g \r\n  JOIN group_history gh ON g.gid=gh.gid AND gh.school_year=(SELECT "
                                     "xp_key FROM school_year WHERE main is null and now() BETWEEN begdate AND enddate "
                                     "LIMIT 1) \r\nLEFT OUTER JOIN educationyears E ON E.number = GH.year\r\nLEFT OUTER JOIN "
                                     "cathedras c ON c.idcathedra = g.idcathedra \r\nWHERE G.cid = -1 AND G.yeargraduation "
                                     "= 0 %s %%s ORDER BY GH.year, gh.name, GH.liter; "),
                      {course});
}

void TxpLumeraMainForm::FillYearCombo(QComboBox *Combo, int FirstYear, int LastYear)
{
    const QSignalBlocker quiet(Combo);
    Combo->clear();
    for (int y = FirstYear; y <= LastYear; ++y)
        Combo->addItem(QString::number(y), y);
    // Selects the running year; if it lies outside the range, findText gives -1 and nothing is
    // selected.
    Combo->setCurrentIndex(Combo->findText(QString::number(xp::today().year())));
}

void TxpLumeraMainForm::FillYearCheckCombo(TcxCheckComboBox *Combo, int FirstYear, int LastYear)
{
    Combo->Clear();
    for (int y = FirstYear; y <= LastYear; ++y)
        Combo->AddItem(QString::number(y), y);
}

namespace {

// Collects the values of the ticked rows under the given role. With AllWhenNone an untouched list
// counts as fully ticked: of three rows with none ticked, all three values come back.
QStringList centreTicked(const QListWidget *List, int Role, bool AllWhenNone)
{
    QStringList ticked, all;
    for (int i = 0; i < List->count(); ++i) {
        const QListWidgetItem *item = List->item(i);
        const QString value = Role == Qt::DisplayRole ? item->text() : item->data(Role).toString();
        all << value;
        if (item->checkState() == Qt::Checked)
            ticked << value;
    }
    return ticked.isEmpty() && AllWhenNone ? all : ticked;
}

} // namespace

QString TxpLumeraMainForm::GetCheckedSchoolYearKeys() const
{
    // The result goes straight into SQL as an IN list, such as 12,13. It is empty when nothing is
    // ticked, and callers must handle that, as an empty IN list is not valid.
    return centreTicked(ParamControlAs<QListWidget>(QStringLiteral("edtSchoolYearList")), Qt::UserRole, false).join(u',');
}

QString TxpLumeraMainForm::GetCheckedPreparationKeys(bool AllWhenNone) const
{
    return centreTicked(ParamControlAs<QListWidget>(QStringLiteral("edtPreparationStructureList")), Qt::UserRole, AllWhenNone)
        .join(u',');
}

// None ticked and all ticked mean the same, no restriction, so a caller can leave the condition
// out in both cases.
bool TxpLumeraMainForm::EveryPreparationAsked() const
{
    const auto *list = ParamControlAs<QListWidget>(QStringLiteral("edtPreparationStructureList"));
    const qsizetype ticked = centreTicked(list, Qt::UserRole, false).size();
    return ticked == 0 || ticked == list->count();
}

// Gives the displayed names, meant for reading, where GetCheckedPreparationKeys gives the keys for
// queries.
QString TxpLumeraMainForm::GetCheckedPreparationNames(bool AllWhenNone) const
{
    return centreTicked(ParamControlAs<QListWidget>(QStringLiteral("edtPreparationStructureList")), Qt::DisplayRole,
                        AllWhenNone)
        .join(u',');
}

// Builds the condition on the lesson date, term or year. A visible ticked button decides; if the
// report has a single kind of period and hence no buttons, its elements decide. Without any period
// the condition is empty.
QString TxpLumeraMainForm::PeriodCondition(int Report) const
{
    const auto ticked = [this](const char *Name) {
        const auto *r = ParamControlAs<QRadioButton>(QString::fromLatin1(Name));
        // The button must be shown as well as ticked, because a hidden one can still carry the
        // tick from a report shown earlier.
        return r && !r->isHidden() && r->isChecked();
    };
    const auto date = [this](const char *Name) { return ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name))->Date(); };
    const auto range = [&] {
        return QStringLiteral(" and v.lesson_date ") + SqlDateRangeCondition(xp::dateToDays(date("edtDateFrom")), xp::dateToDays(date("edtDateTo")));
    };
    const auto term = [this] {
        // The key 0, meaning all terms, makes the second half true and lifts the restriction. The
        // year condition works the same way.
        return xp::format(QStringLiteral(" and (v.std_trmid=%0:d or %0:d=0) "),
                          {GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSemester")), 0)});
    };
    const auto year = [this] {
        return xp::format(QStringLiteral(" and (v.school_year=%0:d or %0:d=0) "),
                          {GetSelectedKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), 0)});
    };
    const auto day = [&] { return QStringLiteral(" and v.lesson_date= ") + SqlDateLiteral(date("edtDatedays")); };
    if (ticked("rbDateFromTo"))
        return range();
    if (ticked("rbSemester"))
        return term();
    if (ticked("rbSchoolYear"))
        return year();
    if (ticked("rbDays"))
        return day();
    if (BuiltinReportHas(Report, 1))
        return range();
    if (BuiltinReportHas(Report, 14))
        return term();
    if (BuiltinReportHas(Report, 9))
        return year();
    if (BuiltinReportHas(Report, 101))
        return day();
    return {};
}

QString TxpLumeraMainForm::ReportStatusCode(int Report)
{
    if (Report == 79)
        return QStringLiteral("6");
    if (centreIn(Report, {84, 86, 87, 88, 89}))
        return QStringLiteral("11");
    if (Report == 85)
        return QStringLiteral("4");
    return QStringLiteral("0");
}

// Refills the terms for all ticked school years. The list is emptied first, so that with no year
// ticked it stays empty and shows no terms of the former ones.
void TxpLumeraMainForm::edtSchoolYearListClickCheck()
{
    QComboBox *term = ParamControlAs<QComboBox>(QStringLiteral("edtSemester"));
    const QString years = GetCheckedSchoolYearKeys();
    {
        const QSignalBlocker quiet(term);
        term->clear();
    }
    if (years.isEmpty())
        return;
    // Unlike the query in edtSchoolYearPropertiesChange, this one does not go through xp::format,
    // so the date pattern has single percent signs. Doubling them here would change the pattern.
    FillComboAndSelectFirst(term,
                            QStringLiteral("SELECT trmid, CONCAT(title, ' (', term_begin, '-', term_end, ')') AS Title\r\nFROM "
                                           "terms \r\nWHERE year IN (")
                                + years + QStringLiteral(")\r\nORDER BY STR_TO_DATE(term_begin, '%d.%m.%Y');"),
                            BuiltinReportHas(FReportNo, 15));
}

void TxpLumeraMainForm::CheckComboAllText(TcxCheckComboBox *Combo, bool Applies)
{
    // Only the text shown for an empty list is set; no item gets ticked. Readers must treat an
    // empty choice as all by themselves.
    Combo->SetEmptyText(Applies ? ApplyVocabulary(QStringLiteral("Все")) : QString());
}

// Deals with the case that the last tick was removed. Report 125 shows the word for all, the
// others tick the first entry again, so there is always something chosen.
void TxpLumeraMainForm::ccbLectorsChange()
{
    auto *c = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"));
    if (c->count() == 0 || !c->CheckedText().isEmpty())
        return;
    if (FReportNo == 125)
        CheckComboAllText(c, true);
    else
        c->SetChecked(0, true);
}

// Keeps the entry for all and the single teachers apart. Ticking entry 0 clears the rest; ticking
// entry 3 clears entry 0. If the first item is not the entry for all, nothing is done.
void TxpLumeraMainForm::ccbLectorsItemChange(int Index)
{
    auto *c = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbLectors"));
    if (c->count() == 0 || c->ItemText(0) != ApplyVocabulary(QStringLiteral("Все")))
        return;
    // SetChecked in the loop could report changes of its own, which would lead back into this
    // method.
    const QSignalBlocker quiet(c);
    if (Index == 0 && c->Checked(0)) {
        for (int i = 1; i < c->count(); ++i)
            c->SetChecked(i, false);
    } else if (Index > 0) {
        c->SetChecked(0, false);
    }
}

void TxpLumeraMainForm::ccbDivisionsChange()
{
    auto *c = ParamControlAs<TcxCheckComboBox>(QStringLiteral("ccbDivisions"));
    QStringList names;
    for (int i = 0; i < c->count(); ++i) {
        if (!c->Checked(i))
            continue;
        // Report 125 lists the tree: its names carry the indentation.
        QString name = c->ItemText(i);
        // Strips the dashes that the query puts before the names: "--------Отдел" is shown as
        // "Отдел". It stops at the first other character, so dashes inside a name stay.
        while (!name.isEmpty() && (name.at(0) == u' ' || name.at(0) == u'-' || name.at(0) == u'>'))
            name.remove(0, 1);
        names << name;
    }
    CheckComboAllText(c, true);
    c->SetDisplayText(FReportNo == 125 ? names.join(QStringLiteral("; ")) : QString());
}

// Completes and limits a grade on leaving the field. "3,5_" becomes "3,50"; an untouched field
// becomes "0,00" and then "1,00"; "7,00" becomes "5,00".
void TxpLumeraMainForm::edtAvgGradeFromExit(QLineEdit *Edit)
{
    // The mask's unfilled places read "_".
    QString text = Edit->displayText();
    text.replace(u'_', u'0');
    if (text.isEmpty() || text == QLatin1String(","))
        text = QStringLiteral("0,00");
    // The conversion needs a decimal point, so it works on a copy; the text written back keeps the
    // comma that the mask demands.
    const double value = QString(text).replace(u',', u'.').toDouble();
    if (value < 1)
        text = QStringLiteral("1,00");
    else if (value > 5)
        text = QStringLiteral("5,00");
    Edit->setText(text);
}

// Accepts digits, backspace and the decimal sign of the current locale. The conversion in
// cxTextEdit1PropertiesChange uses the same locale, so both agree on what the sign is.
bool TxpLumeraMainForm::edtPhotoSizeKeyPress(QChar Key) const
{
    return Key.isDigit() || Key == QChar(u'\b') || Key == QLocale().decimalPoint().at(0);
}

// Works out the second side of the photo at three quarters of the first: 4 gives 3 and 6 gives
// 4.5. An empty field leaves the label as it was.
void TxpLumeraMainForm::cxTextEdit1PropertiesChange()
{
    const QString text = ParamControlAs<QLineEdit>(QStringLiteral("edtPhotoSize"))->text();
    if (text.isEmpty())
        return;
    const double size = QLocale().toDouble(text) * 0.75;
    ParamControlAs<QLabel>(QStringLiteral("lblPhotoSuffix"))
        ->setText(QStringLiteral("см X ") + QLocale().toString(size, 'g', 6) + QStringLiteral(" см"));
}

void TxpLumeraMainForm::cbCommon_02Click()
{
    if (FReportNo == 147 || FReportNo == 157) {
        // The second box cannot be cleared by a click: it gives way to the first.
        cbCommon_01->setChecked(!cbCommon_02->isChecked());
        return;
    }
    // The grade limits are open only while the second box is ticked, the same condition under
    // which ValidateParams compares them.
    if (BuiltinReportHas(FReportNo, 66)) {
        QWidget *from = ParamControl(QStringLiteral("edtAvgGradeFrom"));
        from->setEnabled(cbCommon_02->isChecked());
        ParamControl(QStringLiteral("edtAvgGradeTo"))->setEnabled(from->isEnabled());
    }
}

// Moves the school year to the one that holds the start date and then refreshes the lists for the
// new period. An incomplete date does nothing, so the lists are not emptied while the user is
// still typing.
void TxpLumeraMainForm::edtDateFromEditingDone()
{
    const QDate from = ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date();
    if (!from.isValid())
        return;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT sy.xp_key FROM school_year sy WHERE sy.main is null and ") + SqlDateLiteral(from)
        + QStringLiteral(" BETWEEN sy.begdate AND sy.enddate"));
    QComboBox *years = ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear"));
    // SelectComboByKey only sets the choice. If the combo does not hold the year, the former one
    // stays.
    for (q->First(); !q->Eof(); q->Next())
        SelectComboByKey(years, q->FieldByName(u"xp_key")->AsInteger());
    PeriodDatesChanged();
}

// The end date alone means nothing, so the lists wait until a start date is there. The school year
// follows the start date and is not touched here.
void TxpLumeraMainForm::edtDateToEditingDone()
{
    if (ParamControlAs<TcxDateEdit>(QStringLiteral("edtDateFrom"))->Date().isValid())
        PeriodDatesChanged();
}

// The common part of both date handlers: first the groups or divisions of the report, then the
// lesson divisions and teachers, which are refreshed for every report.
void TxpLumeraMainForm::PeriodDatesChanged()
{
    if (FReportNo == 122)
        FillTermGroups(false);
    else if (FReportNo == 132)
        FillSpecialityGroups(false);
    else if (FReportNo == 142) {
        FillTermGroups(false);
        FillCourseList();
    } else if (FReportNo == 147)
        FillGroupsByTerms(false);
    else if (FReportNo == 152)
        FillTeacherDivisions();
    FillLessonDivisions();
    FillLectorsByPeriod();
}

// Refreshes the disciplines for the new date and, where the report has cathedras, runs their
// handler, because SchoolYearForPeriod can take the year of the groups from this date.
void TxpLumeraMainForm::edtDateFromPropertiesEditValueChanged()
{
    FillDisciplineList(FReportNo);
    if (BuiltinReportHas(FReportNo, 20) || BuiltinReportHas(FReportNo, 21))
        RunChangeHandler(ParamControlAs<QComboBox>(QStringLiteral("edtCathedra")));
}

void TxpLumeraMainForm::edtMonthcxComboBoxPropertiesChange()
{
    if (FReportNo == 142) {
        FillTermGroups(false);
        FillCourseList();
    } else if (FReportNo == 152) {
        FillTeacherDivisions();
    }
}

// Passes a change in the year of admission on: applicant groups for 1 to 4, candidates for 60 and
// 64, specialities for 65 and 66, commissariats for 68 and 69, cathedras for 126 and 131. A hidden
// combo is ignored.
void TxpLumeraMainForm::edtStudyYearPropertiesChange()
{
    const int r = FReportNo;
    QComboBox *year = ParamControlAs<QComboBox>(QStringLiteral("edtStudyYear"));
    if (r < 0 || year->isHidden())
        return;
    const QString condition = BuildReportTableSQL(r, 1);
    const QString key = QString::number(GetSelectedKey(year, 0));
    if (r >= 1 && r <= 4) {
        FillApplicantGroups();
    } else if (r == 60 || r == 64) {
        FillCandidates(condition);
    } else if (r == 65 || r == 66) {
        auto *specialities = ParamControlAs<TcxCheckComboBox>(QStringLiteral("MilProf_cxCheckComboBox"));
        // The list is cleared before the fill, so ticks of the former year do not carry over.
        specialities->Clear();
        dataModule().SetCheckComboItemsFromSQL(specialities, condition, false, false);
        // As wide as its widest item and a margin, within what the page leaves it.
        int widest = 0;
        for (int i = 0; i < specialities->count(); ++i)
            widest = qMax(widest, specialities->fontMetrics().horizontalAdvance(specialities->itemText(i)));
        const int room = Panel5->width() - specialities->x() - 20;
        // A widest text of 300 pixels with 500 free gives 380; a text of 100 gives the lower limit
        // of 272. That limit also holds when there is less room than that.
        specialities->setFixedWidth(qMax(272, qMin(widest + 80, room)));
    } else if (r == 68 || r == 69) {
        // The commissariats of the refused (68) or the admitted (69); the fill keeps an identical list and its ticks.
        dataModule().SetCheckComboItemsFromSQL(
            ParamControlAs<TcxCheckComboBox>(QStringLiteral("cxChEdtCommissariat")),
            QStringLiteral("SELECT  xpc.idclient, xpc.name FROM xp_applicant JOIN xp_clients xpc ON xpc.idclient = "
                           "xp_applicant.f_milstruct  WHERE studyyear = ")
                + key + QStringLiteral(" ")
                + (r == 68 ? QStringLiteral("AND Length(Child_lastname) > 0 AND CauseFailureID > 0")
                           : QStringLiteral("AND  Length(Child_lastname) > 0 AND IsStudent <> 0")),
            true, false);
    } else if (r == 126 || r == 131) {
        // The active cathedras that are main ones of disciplines in confirmed curricula of the year.
        FillListKeepingChoice(
            ParamControlAs<QComboBox>(QStringLiteral("edtCathedra")),
            xp::format(QStringLiteral("SELECT DISTINCT cs.idcathedra, cs.cathedra FROM curriculum_course cc JOIN curriculum_detail "
                                      "cd ON cd.id_curr_detail = cc.id_curr_detail JOIN curriculum c ON c.idcurriculum = "
                                      "cd.idcurriculum JOIN course2cathedra c2c ON c2c.cid = cd.cid AND c2c.is_main <> 0 JOIN "
                                      "cathedras cs ON cs.idcathedra = c2c.cathedraid JOIN StudyYears2curriculum s2 ON "
                                      "s2.idcurriculum = c.idcurriculum WHERE cs.state = 'Действующая' AND c.confirm_date IS "
                                      "NOT NULL AND (s2.syid = %0:d OR %0:d = 0) ORDER BY cs.cathedra"),
                       {GetSelectedKey(year, 0)}),
            true, false);
    }
}

// Fills the candidate tree from the applicants that the condition selects. Each row gets its key,
// a cleared check mark, the name and the commissariat. The column members must be set, which
// Candidats_cxTreeListLoaded does while the page is built.
void TxpLumeraMainForm::FillCandidates(const QString &Condition)
{
    auto *tree = ParamControlAs<TcxTreeList>(QStringLiteral("Candidats_cxTreeList"));
    tree->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral(" SELECT      app.xp_key, \t    (Upper(app.child_lastname) || ' ' || app.child_firstname || ' ' || "
                       "app.child_midname) fio, \t    xpc.name  FROM \t    xp_applicant app  JOIN \txp_clients xpc ON "
                       "xpc.idclient = app.f_milstruct  WHERE 1=1 ")
        + Condition);
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = tree->Add();
        n->setValue(Candidats_Id_column->ItemIndex(), q->FieldByName(u"xp_key")->AsString());
        n->setValue(Candidat_Check->ItemIndex(), false);
        n->setValue(Candidats_FIO_column->ItemIndex(), q->FieldByName(u"fio")->AsString());
        n->setValue(Candidats_military_column->ItemIndex(), q->FieldByName(u"name")->AsString());
    }
    // The view is brought up to date once, after all rows are in.
    tree->UpdateView();
}

// Goes through the handler of the year, which fills this same list again. The repeated call ends
// there because RunChangeHandler does not enter the year's handler a second time.
void TxpLumeraMainForm::cxChEdtCommissariatPropertiesChange()
{
    if (FReportNo == 68 || FReportNo == 69)
        RunChangeHandler(ParamControlAs<QComboBox>(QStringLiteral("edtStudyYear")));
}

// Each tick changes the condition that BuildReportTableSQL returns, so the candidates are read
// again at once.
void TxpLumeraMainForm::cxChEdtCommissariat1ItemChange()
{
    if (FReportNo == 68 || FReportNo == 69)
        FillCandidates(BuildReportTableSQL(FReportNo, 1));
}

// Serves report 126 only, as the middle of its chain: year and cathedra give the curricula, the
// curriculum gives the disciplines, and the discipline the thematic plans. The former choice is
// kept where it is still listed.
void TxpLumeraMainForm::edtCurriculumcxComboBoxPropertiesChange()
{
    if (FReportNo != 126)
        return;
    // The disciplines of approved work programmes of the curriculum, the year and the main cathedra (0 for all).
    FillListKeepingChoice(
        ParamControlAs<QComboBox>(QStringLiteral("edtCourses")),
        xp::format(QStringLiteral("SELECT DISTINCT crs.cid, crs.title FROM curriculum_course cc JOIN curriculum_detail cd ON "
                                  "cd.id_curr_detail = cc.id_curr_detail JOIN courses crs ON crs.cid = cd.cid LEFT JOIN "
                                  "course2cathedra c2c ON c2c.cid = crs.cid AND c2c.is_main <> 0 WHERE cc.status = 2 AND "
                                  "(cd.idcurriculum = %0:d OR %0:d = 0) AND (%1:d = 0 OR cd.idcurriculum IN (SELECT "
                                  "s2.idcurriculum FROM StudyYears2curriculum s2 WHERE s2.syid = %1:d)) AND (%2:d = 0 OR "
                                  "c2c.cathedraid = %2:d) ORDER BY crs.title"),
                   {ParamKey("edtCurriculum", 0), ParamKey("edtStudyYear", 0), ParamKey("edtCathedra", 0)}),
        true, false);
}

// The last link of the chain. All four choices narrow the plans, and each of them is lifted by the
// key 0, so the list can be used before every combo above has been set.
void TxpLumeraMainForm::edtCoursescxComboBoxPropertiesChange()
{
    if (FReportNo != 126)
        return;
    // The thematic plans in force of approved work programmes of the discipline, of confirmed open curricula.
    FillListKeepingChoice(
        ParamControlAs<QComboBox>(QStringLiteral("edtTemaPlan")),
        xp::format(QStringLiteral("SELECT DISTINCT p.id, p.name FROM course_tema_plan p JOIN curriculum_course cc ON "
                                  "cc.id_curriculum_course = p.id_curriculum_course AND cc.status = 2 JOIN curriculum_detail cd "
                                  "ON cd.id_curr_detail = cc.id_curr_detail JOIN curriculum c ON c.idcurriculum = "
                                  "cd.idcurriculum AND c.confirm_date IS NOT NULL AND c.close_date IS NULL LEFT JOIN "
                                  "course2cathedra c2c ON c2c.cid = cd.cid AND c2c.is_main <> 0 WHERE p.status = 0 AND "
                                  "(cd.cid = %0:d OR %0:d = 0) AND (c.idcurriculum = %1:d OR %1:d = 0) AND (%2:d = 0 OR "
                                  "c.idcurriculum IN (SELECT s2.idcurriculum FROM StudyYears2curriculum s2 WHERE s2.syid = "
                                  "%2:d)) AND (%3:d = 0 OR c2c.cathedraid = %3:d) ORDER BY p.name"),
                   {ParamKey("edtCourses", 0), ParamKey("edtCurriculum", 0), ParamKey("edtStudyYear", 0),
                    ParamKey("edtCathedra", 0)}),
        true, false);
}

// Moves the school year to the one that holds the chosen day. If no year holds it, the former year
// stays selected.
void TxpLumeraMainForm::edtDatedaysEditingDone()
{
    const QDate day = ParamControlAs<TcxDateEdit>(QStringLiteral("edtDatedays"))->Date();
    if (!day.isValid())
        return;
    QVariant year;
    dataModule().GetValueFromSQL(year, QStringLiteral("SELECT sy.xp_key FROM school_year sy WHERE sy.main is null and ")
                                           + SqlDateLiteral(day) + QStringLiteral(" BETWEEN sy.begdate AND sy.enddate"));
    if (!xp::varIsNull(year))
        SelectComboByKey(ParamControlAs<QComboBox>(QStringLiteral("edtSchoolYear")), year.toLongLong());
}

// --- the report list

void TxpLumeraMainForm::edtEducationYearChange()
{
    if (FReportNo == 40)
        FillGroupsByTerms(false, false);
}

// For report 155 the ticked programmes decide which faculties exist, and those decide on the
// directions and courses; the three fills must keep this order.
void TxpLumeraMainForm::edtPreparationStructureListClickCheck()
{
    if (FReportNo != 155)
        return;
    FillFacultiesByProgramLevels();
    FillTrainingDirections();
    FillGroupCourses();
}

// The groups of 142 are read when the list closes and not for each tick. The text for an empty
// list is set for all reports.
void TxpLumeraMainForm::cbEducationYearCloseUp()
{
    if (FReportNo == 142)
        FillTermGroups(false);
    CheckComboAllText(cbEducationYear, BuiltinReportHas(FReportNo, 8));
}

// The members give the fill code the index of each column, so the columns may be reordered without
// changing it. The names must match those in buildParamsPage.
void TxpLumeraMainForm::Curriculum_cxTreeListLoaded()
{
    auto *tree = ParamControlAs<TcxTreeList>(QStringLiteral("Curriculum_cxTreeList"));
    UP_id_Column = tree->ColumnByName(QStringLiteral("UP_id_Column"));
    MilProf_Column = tree->ColumnByName(QStringLiteral("MilProf_Column"));
    KT_Column = tree->ColumnByName(QStringLiteral("KT_Column"));
    FGOS_Column = tree->ColumnByName(QStringLiteral("FGOS_Column"));
    UP_Column = tree->ColumnByName(QStringLiteral("UP_Column"));
}

void TxpLumeraMainForm::Candidats_cxTreeListLoaded()
{
    auto *tree = ParamControlAs<TcxTreeList>(QStringLiteral("Candidats_cxTreeList"));
    Candidats_Id_column = tree->ColumnByName(QStringLiteral("Candidats_Id_column"));
    Candidat_Check = tree->ColumnByName(QStringLiteral("Candidat_Check"));
    Candidats_FIO_column = tree->ColumnByName(QStringLiteral("Candidats_FIO_column"));
    Candidats_military_column = tree->ColumnByName(QStringLiteral("Candidats_military_column"));
}

// Builds the query for the reports that a user may see: enabled, not consolidated, readable by one
// of the user's roles in this section, and known to the program's own table. A report without a
// category gets a substitute name. The names are compared in upper case on both sides.
QString TxpLumeraMainForm::ReportListSql(qint32 Mid)
{
    QString names = SqlStringLiteral(QString());
    for (int i = 0; i < BuiltinReportCount; ++i)
        names += u',' + SqlStringLiteral(BuiltinReportName(i).toUpper());
    return xp::format(
        QStringLiteral("WITH cte AS (SELECT DISTINCT R.xp_rpt_id, R.Name, "
                       "COALESCE(NULLIF(R.Category,''),'- Без категории') AS Category, "
                       "COALESCE(R.\"Order\", 999999999) AS \"Order\" FROM xp_report R "
                       "JOIN xp_access A ON A.Report_id = R.xp_rpt_id "
                       "JOIN permission2mid P ON A.Role = P.pmid AND P.mid = %0:d "
                       "WHERE R.Enabled <> 0 AND R.IsConsolidated = 0 AND A.Rasdel = %1:d "
                       "AND A.Value IN ('Полный', 'Чтение') AND upper(R.Name) IN (%2:s)) "
                       "SELECT cte.xp_rpt_id, cte.Name, cte.Category, cte.\"Order\", "
                       "CASE WHEN rf.xp_rpt_id IS NULL THEN 0 ELSE 1 END AS favorite, 1 AS sort FROM cte "
                       "LEFT JOIN xp_report_favorites rf ON rf.xp_rpt_id = cte.xp_rpt_id AND rf.mid = %0:d "
                       "ORDER BY sort, Category, \"Order\", Name"),
        {Mid, ReportsSection, names});
}

// Reads the list once at creation. Tree nodes hold indexes into ReportList, so a reload must be
// followed by FillReportTree. Without a user the key 0 is asked for.
void TxpLumeraMainForm::LoadReportList()
{
    ReportList.clear();
    const TxpUserInfo *user = xpApp().GetUserInfo();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(ReportListSql(user ? user->Mid : 0));
    for (q->First(); !q->Eof(); q->Next())
        AddReportListItem(q->FieldByName(u"Name")->AsString(), q->FieldByName(u"Category")->AsString(),
                          q->FieldByName(u"favorite")->AsInteger(), q->FieldByName(u"xp_rpt_id")->AsInteger());
}

void TxpLumeraMainForm::AddReportListItem(const QString &Name, const QString &Category, int Favourite, qint32 ReportId)
{
    TReportListItem item;
    item.Name = Name;
    item.Category = Category;
    // There are two flags on purpose of display: IsFavourite is the present state,
    // InFavouritesGroup tells whether the report is listed in the group. After a star is removed
    // the first is false and the second still true, so the entry stays within reach until the list
    // is loaded again.
    item.IsFavourite = Favourite == 1;
    item.InFavouritesGroup = item.IsFavourite;
    item.ReportId = ReportId;
    ReportList.push_back(item);
}

// A negative position appends the node; any other inserts it there. The node keeps the index of
// its entry, not a copy of it.
QTreeWidgetItem *TxpLumeraMainForm::addReportNode(QTreeWidgetItem *Parent, int Entry, int Image, int Position)
{
    auto *node = new QTreeWidgetItem;
    node->setText(0, ReportList[std::size_t(Entry)].Name);
    node->setData(0, EntryRole, Entry);
    setNodeImage(node, Image);
    if (Position < 0)
        Parent->addChild(node);
    else
        Parent->insertChild(Position, node);
    return node;
}

void TxpLumeraMainForm::setNodeImage(QTreeWidgetItem *Node, int Image)
{
    // The number is stored beside the icon, because ToggleFavourite has to know whether the star
    // is set.
    Node->setData(0, ImageRole, Image);
    Node->setIcon(0, ReportImage(Image));
}

// A category node carries no number and gives -1, so it is not taken for the plain sheet with
// number 0.
int TxpLumeraMainForm::nodeImage(const QTreeWidgetItem *Node)
{
    return Node->data(0, ImageRole).isValid() ? Node->data(0, ImageRole).toInt() : -1;
}

int TxpLumeraMainForm::nodeEntry(const QTreeWidgetItem *Node)
{
    return Node->data(0, EntryRole).isValid() ? Node->data(0, EntryRole).toInt() : -1;
}

// Builds the tree anew for a search text, ignoring case. It starts a new category node whenever
// the category changes, so ReportList must be sorted by category, as the query does; otherwise a
// category would appear several times. A favourite is added twice, to the group and to its
// category.
void TxpLumeraMainForm::FillReportTree(const QString &Filter)
{
    // Clearing the tree changes the current item many times over. The handler is called once at
    // the end instead.
    const QSignalBlocker quiet(GridReports);
    GridReports->clear();
    const QString filter = Filter.toLower();
    QTreeWidgetItem *category = nullptr;
    QTreeWidgetItem *favourites = nullptr;
    for (int i = 0; i < int(ReportList.size()); ++i) {
        const TReportListItem &e = ReportList[std::size_t(i)];
        if (!filter.isEmpty() && !e.Name.toLower().contains(filter))
            continue;
        if (!category || category->text(0) != e.Category) {
            category = new QTreeWidgetItem(QStringList{e.Category});
            GridReports->addTopLevelItem(category);
        }
        if (e.InFavouritesGroup) {
            if (!favourites) {
                favourites = new QTreeWidgetItem(QStringList{favouritesText()});
                // The group is created with the first favourite that passes the filter and goes to
                // position 0, where ToggleFavourite looks for it.
                GridReports->insertTopLevelItem(0, favourites);
            }
            addReportNode(favourites, i, e.IsFavourite ? 1 : 0);
        }
        addReportNode(category, i, e.IsFavourite ? 1 : 0);
        category->setExpanded(true);
    }
    if (favourites)
        favourites->setExpanded(true);
    GridReportsChange();
}

// Two levels are enough, since the tree has only groups and the reports below them.
QList<QTreeWidgetItem *> TxpLumeraMainForm::allNodes() const
{
    QList<QTreeWidgetItem *> out;
    for (int i = 0; i < GridReports->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = GridReports->topLevelItem(i);
        out.append(top);
        for (int j = 0; j < top->childCount(); ++j)
            out.append(top->child(j));
    }
    return out;
}

// Compares addresses only and does not touch the node, so it may be asked about a node that has
// been deleted in the meantime.
bool TxpLumeraMainForm::nodeInTree(const QTreeWidgetItem *Node) const
{
    return Node && allNodes().contains(const_cast<QTreeWidgetItem *>(Node));
}

// Searches by report id and not by index, and only below the favourites group.
QTreeWidgetItem *TxpLumeraMainForm::FindFavouriteNode(int Entry) const
{
    QTreeWidgetItem *found = nullptr;
    const qint32 id = ReportList[std::size_t(Entry)].ReportId;
    for (QTreeWidgetItem *n : allNodes()) {
        const int e = nodeEntry(n);
        if (n->parent() && n->parent()->text(0) == favouritesText() && e >= 0 && ReportList[std::size_t(e)].ReportId == id)
            found = n;
    }
    return found;
}

// Finds the other node of the same report, the one in its category. Nodes with children are groups
// and are passed over.
QTreeWidgetItem *TxpLumeraMainForm::FindCategoryNode(int Entry) const
{
    QTreeWidgetItem *found = nullptr;
    const qint32 id = ReportList[std::size_t(Entry)].ReportId;
    for (QTreeWidgetItem *n : allNodes()) {
        if (n->childCount() > 0)
            continue;
        const int e = nodeEntry(n);
        if (e >= 0 && ReportList[std::size_t(e)].ReportId == id && !(n->parent() && n->parent()->text(0) == favouritesText()))
            found = n;
    }
    return found;
}

// Sets or removes the star of a report in both places where it is shown, in ReportList and in the
// database. The picture of the clicked node tells which way to go. The nodes are changed in place,
// so the tree keeps its scroll position and open groups.
void TxpLumeraMainForm::ToggleFavourite(QTreeWidgetItem *Node)
{
    // The queued call may come after a rebuild of the tree.
    if (!nodeInTree(Node) || !Node->parent())
        return;
    const int entry = nodeEntry(Node);
    if (entry < 0)
        return;
    TReportListItem &e = ReportList[std::size_t(entry)];
    const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    QString statement;
    if (nodeImage(Node) == 1) {
        // The entry in the favourites group gets the plain sheet but is not removed, so a star
        // taken away by mistake can be set again at the same spot.
        if (QTreeWidgetItem *fav = FindFavouriteNode(entry)) {
            setNodeImage(fav, 0);
            e.IsFavourite = false;
        }
        QTreeWidgetItem *inCategory = FindCategoryNode(entry);
        if (!inCategory)
            return;
        setNodeImage(inCategory, 0);
        statement = xp::format(QStringLiteral("DELETE FROM xp_report_favorites WHERE xp_rpt_id = %0:d AND mid = %1:d; "),
                               {e.ReportId, mid});
    } else {
        // ON CONFLICT DO NOTHING lets the statement pass when the row is there already.
        statement = xp::format(QStringLiteral("INSERT INTO xp_report_favorites (xp_rpt_id, mid) VALUES (%0:d, %1:d) ON CONFLICT DO NOTHING; "),
                               {e.ReportId, mid});
        QTreeWidgetItem *fav = FindFavouriteNode(entry);
        if (fav)
            setNodeImage(fav, 1);
        QTreeWidgetItem *inCategory = FindCategoryNode(entry);
        if (!inCategory)
            return;
        setNodeImage(inCategory, 1);
        // A report without a node in the group gets one; the group itself is made first if this is
        // the first favourite.
        if (!fav) {
            QTreeWidgetItem *group = GridReports->topLevelItem(0);
            if (!group || group->text(0) != favouritesText()) {
                group = new QTreeWidgetItem(QStringList{favouritesText()});
                GridReports->insertTopLevelItem(0, group);
            }
            addReportNode(group, entry, 1);
        }
        e.IsFavourite = true;
        e.InFavouritesGroup = true;
    }
    if (QTreeWidgetItem *first = GridReports->topLevelItem(0)) {
        first->setExpanded(true);
        for (int i = 0; i < first->childCount(); ++i)
            first->child(i)->setExpanded(true);
    }
    // The click may have moved the selection, or a new group may have shifted the rows; the
    // toggled report is made current again.
    GridReports->setCurrentItem(Node);
    GridReports->viewport()->update();
    dataModule().ExecuteSQL(statement);
}

// Gives an empty string when a category is selected or nothing at all. UpdateButtons takes that as
// no report and disables Next.
QString TxpLumeraMainForm::GetSelectedReportName() const
{
    const QTreeWidgetItem *n = GridReports->currentItem();
    return n && n->parent() ? n->text(0) : QString();
}

void TxpLumeraMainForm::rptSearchPropertiesChange()
{
    FillReportTree(rptSearch->text());
}

// Handles the keys that lead from the search box to the tree. Down moves the focus there; both
// keys select the first node if none is current. True means that the key is used up.
bool TxpLumeraMainForm::rptSearchKeyDown(int Key)
{
    if (Key == Qt::Key_Down)
        GridReports->setFocus();
    if ((Key == Qt::Key_Down || Key == Qt::Key_Tab) && !GridReports->currentItem()) {
        if (QTreeWidgetItem *first = GridReports->topLevelItem(0)) {
            GridReports->setCurrentItem(first);
            // Tab selects without leaving the search box.
            return Key == Qt::Key_Tab;
        }
    }
    return false;
}

// Next may be disabled, for instance on a category, and then a double click does nothing.
void TxpLumeraMainForm::GridReportsDblClick()
{
    if (NextButton->isEnabled())
        NextButton->click();
}

void TxpLumeraMainForm::GridReportsKeyDown(int Key)
{
    // QAbstractButton::click does nothing on a disabled button, so no test is needed here.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        NextButton->click();
}

// Finds out whether the click hit the picture of a node, a strip of 16 pixels. With an indentation
// of 20, a report node has its strip from 37 to 52, a top node from 17 to 32.
void TxpLumeraMainForm::GridReportsMouseDown(int X, int Y)
{
    QTreeWidgetItem *node = GridReports->itemAt(QPoint(X, Y));
    if (!node)
        return;
    const int level = node->parent() ? 1 : 0;
    const int left = 16 + GridReports->indentation() * level;
    const int right = left + 16;
    // The toggle is put in the queue, so the tree finishes its own handling of the mouse press
    // first. By then the tree may have been rebuilt, which is why ToggleFavourite first checks
    // that the node still exists.
    if (left < X && X <= right)
        QMetaObject::invokeMethod(
            this, [this, node] { Guard(QStringLiteral("ToggleFavourite"), [this, node] { ToggleFavourite(node); }); },
            Qt::QueuedConnection);
}

void TxpLumeraMainForm::GridReportsChange()
{
    UpdateButtons();
}

// Brings together the keys, the mouse and the Show events of the watched widgets. A true value in
// taken keeps the key from the widget; everything else goes on to the base class, so normal
// handling is not lost.
bool TxpLumeraMainForm::eventFilter(QObject *Watched, QEvent *Event)
{
    bool taken = false;
    if (Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (Watched == rptSearch)
            Guard(QStringLiteral("rptSearchKeyDown"), [&] { taken = rptSearchKeyDown(key); });
        else if (Watched == ParamControl(QStringLiteral("edtPhotoSize"))) {
            const QString text = static_cast<QKeyEvent *>(Event)->text();
            // Only printable characters are tested. Arrows, Delete and shortcuts have no printable
            // text and pass through to the edit.
            taken = !text.isEmpty() && text.at(0).isPrint() && !edtPhotoSizeKeyPress(text.at(0));
        }
        else if (Watched == GridReports && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // The key counts as used even if Next is disabled, so the tree does not react to Enter
            // in its own way.
            Guard(QStringLiteral("GridReportsKeyDown"), [&] { GridReportsKeyDown(key); });
            taken = true;
        }
    } else if (Event->type() == QEvent::MouseButtonPress && Watched == GridReports->viewport()) {
        // The position is relative to the viewport, as itemAt expects it. The press is not taken,
        // so the tree still selects the node.
        const QPoint p = static_cast<QMouseEvent *>(Event)->position().toPoint();
        Guard(QStringLiteral("GridReportsMouseDown"), [&] { GridReportsMouseDown(p.x(), p.y()); });
    } else if (Event->type() == QEvent::Show) {
        if (Watched == PodpisPage)
            Guard(QStringLiteral("PodpisPageShow"), [this] { PodpisPageShow(); });
        else if (Watched == sportsPage)
            Guard(QStringLiteral("sportsPageShow"), [this] { sportsPageShow(); });
        else if (Watched == tshStudentFilters)
            Guard(QStringLiteral("tshStudentFiltersShow"), [this] { tshStudentFiltersShow(); });
        else if (Watched == tshReport63)
            Guard(QStringLiteral("tshReport63Show"), [this] { tshReport63Show(); });
        else if (Watched == ParamsPage)
            Guard(QStringLiteral("ParamsPageShow"), [this] { ParamsPageShow(); });
    }
    return taken || TxpForm::eventFilter(Watched, Event);
}

// --- saved texts

namespace {

// The two edits of a report with saved texts, in the order of their types.
std::array<QLineEdit *, 2> savedTextEdits(const TxpLumeraMainForm &F, int ReportNo)
{
    // Report 60 saves place and passage, report 64 reason and destination. The position in the
    // pair fixes the property type: the first edit is type 1, the second type 2.
    if (ReportNo == 60)
        return {F.edtPlaceCollect, F.edtPassage};
    if (ReportNo == 64)
        return {F.edtArriveWhy, F.edtArriveWhere};
    return {nullptr, nullptr};
}

} // namespace

// Puts the stored texts into the two edits of the report. A report without such edits returns at
// once, and the first pointer is enough for that test, as both are null together.
void TxpLumeraMainForm::LoadSavedReportTexts(int ReportNo)
{
    const auto edits = savedTextEdits(*this, ReportNo);
    if (!edits[0])
        return;
    QString text;
    dataModule().GetStringFromSQL(
        text, QStringLiteral("SELECT property_value FROM xp_report_saves WHERE property_type = 1 AND xp_rpt_id = ")
                  + QString::number(ReportNo));
    edits[0]->setText(text);
    dataModule().GetStringFromSQL(
        text, QStringLiteral("SELECT property_value FROM xp_report_saves WHERE property_type = 2 AND xp_rpt_id = ")
                  + QString::number(ReportNo));
    edits[1]->setText(text);
}

// Counterpart of LoadSavedReportTexts: the types are given in the same order as the edits, so each
// text comes back to the field it was taken from.
void TxpLumeraMainForm::SaveReportTextsFor(int ReportNo)
{
    const auto edits = savedTextEdits(*this, ReportNo);
    if (!edits[0])
        return;
    SaveReportTexts(QString::number(ReportNo), {QStringLiteral("1"), QStringLiteral("2")},
                    {edits[0]->text(), edits[1]->text()});
}

// Replaces all stored texts of a report. The values are quoted by SqlStringLiteral, the numbers
// pass through toInt, so only digits reach the statement from them.
void TxpLumeraMainForm::SaveReportTexts(const QString &ReportNo, const QStringList &Types, const QStringList &Values)
{
    // Both numbers come from the program, never from the user.
    const int report = ReportNo.toInt();
    QStringList rows;
    // Stops at the shorter of the two lists; a type without a value, or a value without a type, is
    // not stored.
    for (int i = 0; i < Types.size() && i < Values.size(); ++i)
        rows.append(xp::format(QStringLiteral("(%0:d, %1:d, %2:s)"), {report, Types[i].toInt(), SqlStringLiteral(Values[i])}));
    // The delete comes first so that the insert does not add a second row for the same type. With
    // no rows the delete runs alone and clears the stored texts.
    QStringList statements{QStringLiteral("DELETE FROM xp_report_saves WHERE xp_rpt_id = ") + QString::number(report)};
    if (!rows.isEmpty())
        statements.append(QStringLiteral("INSERT INTO xp_report_saves (xp_rpt_id, property_type, property_value) VALUES ")
                          + rows.join(QStringLiteral(", ")));
    // One transaction: a failing insert keeps the texts saved before.
    TxpTransaction::RunBatch(dataModule(), statements);
}

// --- the learner and report-63 pages

void TxpLumeraMainForm::tshStudentFiltersShow()
{
    // The frame is set up anew for the report at every show of the page, before the page can be
    // used for printing.
    ReportSectionStudentsFrame->SetupForReport(FReportNo);
    lblReportName3->setText(GetSelectedReportName());
    PrintButton->setEnabled(true);
}

void TxpLumeraMainForm::tshReport63Show()
{
    lblReportName2->setText(GetSelectedReportName());
    PrintButton->setEnabled(true);
}

void TxpLumeraMainForm::GridLoaded()
{
    colStudentId = Grid->ColumnByName(QStringLiteral("colStudentId"));
    colStudentFIO = Grid->ColumnByName(QStringLiteral("colStudentFIO"));
}

// Fills the grid of report 63 with the applicants of the chosen year who have a cause of refusal.
// Without a chosen year the key is 0.
void TxpLumeraMainForm::LoadReport63Candidates()
{
    Grid->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        QStringLiteral(" SELECT app.xp_key mid, (Upper(app.child_lastname) || ' ' || app.child_firstname || ' ' || "
                       "app.child_midname) FIO  FROM xp_applicant app  WHERE app.CauseFailureID > 0 AND  studyyear= ")
        + QString::number(GetSelectedKey(edtStudyYear1, 0)));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Grid->Add();
        n->setValue(colStudentId->ItemIndex(), q->FieldByName(u"mid")->AsString());
        n->setValue(colStudentFIO->ItemIndex(), q->FieldByName(u"FIO")->AsString());
    }
    Grid->UpdateView();
}

// Joins the keys of the rows with commas, only the focused ones if asked: rows 12 and 15 give
// 12,15. The trailing comma is cut at the end, and for no rows the string stays empty.
QString TxpLumeraMainForm::FocusedCandidateIds(bool OnlyFocused) const
{
    QString ids;
    for (int i = 0; i < Grid->Root()->GetCount(); ++i) {
        const TcxTreeListNode *n = Grid->Root()->getItem(i);
        if (OnlyFocused && !n->GetFocused())
            continue;
        ids += n->getValue(colStudentId->ItemIndex()).toString() + u',';
    }
    ids.chop(ids.endsWith(u',') ? 1 : 0);
    return ids;
}

// Builds the statements that create the temporary table for report 63. Any older table of that
// name is dropped first, so the report can be made repeatedly in one session.
QString TxpLumeraMainForm::BuildReport63Table() const
{
    QString sql = QStringLiteral(
        " DROP TABLE IF EXISTS tmpr_rpt_63_temp;  CREATE TEMPORARY TABLE tmpr_rpt_63_temp AS  SELECT "
        "Upper(app.child_lastname) child_lastname,         app.child_firstname,         app.child_midname,         "
        "svo_codes.name as CauseFailure,  mil.name commissariat_1,         ('(' || xpc.name || ')') commissariat_2  "
        "FROM xp_applicant app  LEFT JOIN xp_clients xpc ON xpc.idclient = app.f_milstruct AND is_commisariat   LEFT "
        "JOIN militarycommissariat mil ON mil.mcid = app.commissariat               LEFT JOIN svo_codes ON svo_codes.id "
        "= app.CauseFailureID               WHERE app.CauseFailureID > 0 ");
    // With focused rows the table is limited to them; without any it takes in all applicants with
    // a cause of refusal.
    const QString ids = FocusedCandidateIds(true);
    if (!ids.isEmpty())
        sql += QStringLiteral(" AND app.xp_key in (") + ids + u')';
    return sql;
}

// --- the organisation-structure tree

TOrgStructureNodeData *TxpLumeraMainForm::OrganizationStructureGridGetNodeDataSize(QTreeWidgetItem *Node) const
{
    // The stored index is one higher than the position in OrgStructureNodes. A node without data
    // reads as 0 and becomes -1, so it yields null and not the data of the first node.
    const qsizetype i = Node ? Node->data(0, OrgNodeRole).toLongLong() - 1 : -1;
    return i >= 0 && i < qsizetype(OrgStructureNodes.size()) ? OrgStructureNodes[std::size_t(i)].get() : nullptr;
}

// Creates a node together with its data. The number is stored after the push, when the size of the
// vector equals the one-based index. The data sits behind a pointer, so its address stays the same
// as the vector grows.
QTreeWidgetItem *TxpLumeraMainForm::AddOrganizationNode(QTreeWidgetItem *Parent, const QString &Id, const QString &Name)
{
    auto *node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(OrganizationStructureGrid);
    OrgStructureNodes.push_back(std::make_unique<TOrgStructureNodeData>());
    node->setData(0, OrgNodeRole, qlonglong(OrgStructureNodes.size()));
    TOrgStructureNodeData *d = OrgStructureNodes.back().get();
    d->Id = Id;
    d->Name = Name;
    OrganizationStructureGridInitNode(node);
    return node;
}

// Begins with the node unticked and then writes the mark and the name. Id and name must be in the
// data before this call, as the text is taken from there.
void TxpLumeraMainForm::OrganizationStructureGridInitNode(QTreeWidgetItem *Node)
{
    if (TOrgStructureNodeData *d = OrganizationStructureGridGetNodeDataSize(Node))
        d->Checked = false;
    OrganizationStructureGridAfterCellPaint(Node, 0);
    Node->setText(1, OrganizationStructureGridGetText(Node, 1));
}

QString TxpLumeraMainForm::OrganizationStructureGridGetText(QTreeWidgetItem *Node, int Column) const
{
    const TOrgStructureNodeData *d = OrganizationStructureGridGetNodeDataSize(Node);
    return d && Column == 1 ? d->Name : QString();
}

// A click anywhere in the row switches the tick. The state lives in the node data and the check
// mark is written from it afterwards, so the data stays the one source for both.
void TxpLumeraMainForm::OrganizationStructureGridClick()
{
    QTreeWidgetItem *focused = OrganizationStructureGrid->currentItem();
    if (!focused || OrganizationStructureGrid->isPersistentEditorOpen(focused, 0))
        return;
    if (TOrgStructureNodeData *d = OrganizationStructureGridGetNodeDataSize(focused)) {
        d->Checked = !d->Checked;
        OrganizationStructureGridAfterCellPaint(focused, 0);
    }
}

void TxpLumeraMainForm::OrganizationStructureGridAfterCellPaint(QTreeWidgetItem *Node, int Column)
{
    // Column 0 carries the node's check box.
    if (Column != 0)
        return;
    const TOrgStructureNodeData *d = OrganizationStructureGridGetNodeDataSize(Node);
    Node->setData(0, Qt::CheckStateRole, d && d->Checked ? Qt::Checked : Qt::Unchecked);
}

// Empties the data but leaves its place in OrgStructureNodes, because removing it would shift the
// indexes that other nodes hold.
void TxpLumeraMainForm::OrganizationStructureGridFreeNode(QTreeWidgetItem *Node)
{
    if (TOrgStructureNodeData *d = OrganizationStructureGridGetNodeDataSize(Node)) {
        d->Id.clear();
        d->Name.clear();
        d->Checked = false;
    }
}

// --- registration

void registerReportCentre(xp::TModuleRegistry &Registry)
{
    // Registers the window under its class name, so other modules can open it through the registry
    // without knowing the class. Each request creates a new window with the owner given in it.
    xp::TFormEntry centre;
    centre.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpLumeraMainForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpLumeraMainForm"), centre);
}
