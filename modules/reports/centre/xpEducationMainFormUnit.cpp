#include "xpEducationMainFormUnit.h"

#include "AdvGlowButton.h"
#include "BuiltinReports.h"
#include "Clock.h"
#include "Format.h"
#include "ModuleContract.h"
#include "PoTranslator.h"
#include "Utf8.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "ProgramMessages.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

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
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char16_t FavouritesGroup[] = u"Избранное";
constexpr int ReportsSection = 21;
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

template <class T> T *named(T *Widget, const char *Name)
{
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

TcxLabel *centreLabel(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *l = named(new TcxLabel(Parent), Name);
    l->setText(Caption);
    return l;
}

// A widget and the caption a form layout gives it.
void setShownWithLabel(QWidget *Widget, bool Shown)
{
    if (!Widget)
        return;
    Widget->setVisible(Shown);
    for (QWidget *w = Widget->parentWidget(); w; w = nullptr)
        if (auto *form = qobject_cast<QFormLayout *>(w->layout()))
            if (QWidget *label = form->labelForField(Widget))
                label->setVisible(Shown);
}

} // namespace

TxpLumeraMainForm::TxpLumeraMainForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpLumeraMainForm::~TxpLumeraMainForm()
{
    FormDestroy();
}

QIcon TxpLumeraMainForm::ReportImage(int Index) const
{
    return QIcon(centreImage(Index));
}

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

    const auto click = [this](TAdvGlowButton *b, void (TxpLumeraMainForm::*handler)(), const char *label) {
        connect(b, &QPushButton::clicked, this,
                [this, handler, label] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    click(CloseButton, &TxpLumeraMainForm::CloseButtonClick, "CloseButtonClick");
    click(NextButton, &TxpLumeraMainForm::NextButtonClick, "NextButtonClick");
    click(PrevButton, &TxpLumeraMainForm::PrevButtonClick, "PrevButtonClick");
    click(btnUpdate, &TxpLumeraMainForm::btnUpdateClick, "btnUpdateClick");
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
    connect(OrganizationStructureGrid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *, int) {
        Guard(QStringLiteral("OrganizationStructureGridClick"), [this] { OrganizationStructureGridClick(); });
    });
    rptSearch->installEventFilter(this);
    GridReports->installEventFilter(this);
    GridReports->viewport()->installEventFilter(this);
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
    GridReports->setExpandsOnDoubleClick(false);
    // Hidden selection while the tree has no focus.
    GridReports->setStyleSheet(
        QStringLiteral("QTreeWidget::item:selected:!focus { background: transparent; color: palette(text); }"));
    l->addWidget(GridReports, 1);
    return page;
}

QWidget *TxpLumeraMainForm::buildParamsPage()
{
    auto *page = named(new QWidget, "ParamsPage");
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = named(new QScrollArea(page), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    Panel5 = named(new QWidget, "Panel5");
    auto *grid = new QGridLayout(Panel5);
    int row = 0;
    const auto pair = [&](TcxLabel *label, QWidget *editor) {
        grid->addWidget(label, row, 0);
        grid->addWidget(editor, row, 1);
        ++row;
    };
    lblPlaceCollect = centreLabel(Panel5, "lblPlaceCollect", QStringLiteral("Место сбора"));
    edtPlaceCollect = named(new QLineEdit(Panel5), "edtPlaceCollect");
    lblPassage = centreLabel(Panel5, "lblPassage", QStringLiteral("Проезд (как и на каком тр-те доехать) "));
    edtPassage = named(new QLineEdit(Panel5), "edtPassage");
    lblArriveWhy = centreLabel(Panel5, "lblArriveWhy", QStringLiteral("Для какой цели"));
    edtArriveWhy = named(new QLineEdit(Panel5), "edtArriveWhy");
    lblArriveWhere = centreLabel(Panel5, "lblArriveWhere", QStringLiteral("Куда, в чье распоряжение"));
    edtArriveWhere = named(new QLineEdit(Panel5), "edtArriveWhere");
    for (QLineEdit *e : {edtPlaceCollect, edtPassage, edtArriveWhy, edtArriveWhere})
        e->setMaxLength(120);
    pair(lblPlaceCollect, edtPlaceCollect);
    pair(lblPassage, edtPassage);
    pair(lblArriveWhy, edtArriveWhy);
    pair(lblArriveWhere, edtArriveWhere);
    lblDiscipline = centreLabel(Panel5, "lblDiscipline", QStringLiteral("Дисциплина"));
    edtDiscipline = named(new TcxComboBox(Panel5), "edtDiscipline");
    pair(lblDiscipline, edtDiscipline);
    auto *lblEducationYear = centreLabel(Panel5, "lblEducationYear", QStringLiteral("Курс"));
    cbEducationYear = named(new TcxComboBox(Panel5), "cbEducationYear");
    pair(lblEducationYear, cbEducationYear);
    OrganizationStructureGrid = named(new QTreeWidget(Panel5), "OrganizationStructureGrid");
    OrganizationStructureGrid->setColumnCount(2);
    OrganizationStructureGrid->setHeaderHidden(true);
    OrganizationStructureGrid->setVisible(false);
    grid->addWidget(OrganizationStructureGrid, row++, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    ScrollBox1->setWidget(Panel5);
    l->addWidget(ScrollBox1);
    return page;
}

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
    id->setVisible(false);
    TcxTreeListColumn *fio = Grid->CreateColumn(band);
    fio->setName(QStringLiteral("colStudentFIO"));
    fio->Caption()->setText(QStringLiteral("Фамилия Имя Отчество"));
    fio->DataBinding()->setValueType(QStringLiteral("String"));
    Grid->setOptionsSelection(TcxTreeSelectionOptions());
    Grid->setOptionsData(TcxTreeDataOptions());
    Grid->setOnLoaded([this](QObject *) { GridLoaded(); });
    Grid->loaded();
    l->addWidget(Grid, 1);
    return page;
}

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
    TxpForm::FormCreate();
    // 2.
    LoadReportList();
    // 3.
    FReportManager = std::make_unique<TxpReportManager>();
    FReportManager->ListPage = ReportsPage;
    FReportManager->SigningPage = PodpisPage;
    FReportManager->OnPageChange = [this](QObject *) { PageControlChange(); };
    for (int i = 0; i < BuiltinReportCount; ++i) {
        auto entry = std::make_unique<TxpReport>();
        entry->Name = BuiltinReportName(i);
        entry->ListPage = ReportsPage;
        entry->Page = PageControl->widget(BuiltinReports[std::size_t(i)].Page);
        FReportManager->Reports().Add(std::move(entry));
    }
    // 4.
    FReportManager->BeforeSwitch();
    {
        const QSignalBlocker quiet(PageControl);
        PageControl->setCurrentWidget(ReportsPage);
        for (int i = 0; i < PageControl->count(); ++i)
            PageControl->setTabVisible(i, false);
        PageControl->setTabVisible(PageControl->indexOf(ReportsPage), true);
    }
    // 5.
    dataModule().CheckConnected();
    UpdateButtons();
    // 6.
    ReportSectionStudentsFrame->GridLoaded();
    DateArrive = xp::today();
    // 7.
    FIndicatorForm = new TxpFindIndicatorForm(this);
    FFrameShown = false;
    FLayout.clear();
    ParamsPage->installEventFilter(this);
}

void TxpLumeraMainForm::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    ReportSystem().FreeFrame();
    FLayout.clear();
    FReportManager.reset();
    // The run-time controls of report 153.
    for (const char *name : {"lCode153", "cxCode153", "lName153", "cxName153"})
        delete Panel5->findChild<QWidget *>(QString::fromLatin1(name));
}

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
    if (xp::utf8Length(name) > 34 && user)
        dataModule().GetStringFromSQL(name, QStringLiteral("select xp_f_get_mid_fio(") + QString::number(user->Mid)
                                                + QStringLiteral(", 1) as f"));
    UserNameLabel->setText(name);
    UserPositionLabel->setText(user ? user->Roles : QString());
    GOU_Label->setText(xpApp().GOUName);
    fitGouLabelFont();
    if (!xpApp().GOULogo.isNull())
        LogoImage->setPixmap(QPixmap::fromImage(xpApp().GOULogo));
    if (!xpApp().DepLogo.isNull())
        Dep_Logo->setPixmap(QPixmap::fromImage(xpApp().DepLogo));
    Dep_Label->setText(xpApp().DepName);
    // 5.-8.
    {
        const QSignalBlocker quiet(PageControl);
        PageControl->setCurrentWidget(ReportsPage);
    }
    FillReportTree(QString());
    UpdateButtons();
    rptSearch->setFocus();
}

void TxpLumeraMainForm::fitGouLabelFont()
{
    // Fitted to the label's area, then held between 14 and 17 points.
    QFont font = GOU_Label->font();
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

void TxpLumeraMainForm::NextButtonClick()
{
    // 1.
    if (NextButton->isEnabled() && NextButton->isVisible())
        NextButton->setFocus();
    // 2.
    const QString name = selectedName();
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
        cxDateEdit1->setDate(xp::today());
        edtStudyYear1->clear();
        FillComboAndSelectFirst(edtStudyYear1, QStringLiteral("SELECT syid, name FROM studyyears ORDER BY name DESC;"));
    }
    if (PageControl->currentWidget() == ReportsPage) {
        // 5.
        if (FReportNo >= 0)
            FReportManager->ShowReport(entryName);
    } else if (FReportNo >= 0 && FReportManager->IsReportActive(entryName) && ValidateParams(FUnitRequired)) {
        // 6.
        prepareSigningPage();
        FReportManager->ShowSigningPage();
        PodpisPageShow();
    }
    // 8.
    if (FReportNo == 110)
        edtDiscipline->move(edtDiscipline->x(), lblDiscipline->y());
    // 9.
    UpdateButtons();
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

void TxpLumeraMainForm::prepareSigningPage()
{
    TSignaturesFrame *f = SignaturesFrame;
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
    f->LoadSignatures(BuiltinReportName(FReportNo), nullptr);
}

void TxpLumeraMainForm::PrevButtonClick()
{
    QWidget *active = PageControl->currentWidget();
    const QString entryName = BuiltinReportName(FReportNo);
    if (active == ReportsPage) {
        close();
    } else if (FReportNo >= 0 && FReportManager->IsReportActive(entryName)) {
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
    NextButton->setProperty("ImageIndex", Image);
    NextButton->setIcon(ReportImage(Image));
}

void TxpLumeraMainForm::UpdateButtons()
{
    QWidget *active = PageControl->currentWidget();
    const QString name = selectedName();
    const bool onList = active == ReportsPage;
    const bool onOwnPage = !onList && FReportNo >= 0 && FReportManager
                           && FReportManager->IsReportActive(BuiltinReportName(FReportNo));
    if (onList)
        setNextButton(QStringLiteral("Далее"), 1);
    else if (onOwnPage)
        setNextButton(QStringLiteral("Подпись"), 5);
    else
        setNextButton(QStringLiteral("Составить"), 2);
    const bool chosen = !name.isEmpty();
    bool enabled = chosen && active != PodpisPage;
    if (FReportNo == 20)
        enabled = chosen && onList;
    NextButton->setEnabled(enabled);
    if (onList)
        PrintButton->setEnabled(false);
    if (active == UniversalFramesPage)
        if (TReportFrame *frame = ReportSystem().CurrentFrame())
            frame->UpdateReadyState();
    if (cbEducationYear->currentText().isEmpty())
        cbEducationYear->setEditText(ApplyVocabulary(QStringLiteral("Все")));
}

void TxpLumeraMainForm::PageControlChange()
{
    if (PageControl->currentWidget() == UniversalFramesPage)
        UniversalFramesPageShow();
}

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

void TxpLumeraMainForm::sportsPageShow()
{
    edtSportStatement->clear();
    FillComboAndSelectFirst(
        edtSportStatement,
        QStringLiteral("SELECT id, ('№ ' || name || ' от ' || TO_CHAR(test_date,'dd.MM.yyyy') || ' (' || "
                       "xp_f_get_mid_fio(cert_mid,1) || ')') as name FROM sport_groups order by id"),
        true);
    PrintButton->setEnabled(true);
}

void TxpLumeraMainForm::ParamsPageShow()
{
    LoadSavedReportTexts(FReportNo);
    FLastShownReportNo = FReportNo;
    ++FShowCount;
    PrintButton->setEnabled(true);
}

bool TxpLumeraMainForm::ValidateParams(bool UnitRequired)
{
    Q_UNUSED(UnitRequired);
    return true;
}

void TxpLumeraMainForm::FillComboAndSelectFirst(TcxComboBox *Combo, const QString &SQL, bool WithNone)
{
    dataModule().FillComboFromSQL(Combo, SQL, false, WithNone);
    if (Combo->count() > 0)
        Combo->setCurrentIndex(0);
}

void TxpLumeraMainForm::btnUpdateClick()
{
    LoadReport63Candidates();
}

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
        const QString prefix = w->objectName() + u'=';
        for (const QString &line : std::as_const(FLayout)) {
            if (!line.startsWith(prefix))
                continue;
            const QStringList n = line.mid(prefix.size()).split(u' ');
            if (n.size() == 4)
                w->setGeometry(n[2].toInt(), n[0].toInt(), n[3].toInt(), n[1].toInt());
            break;
        }
    }
}

// --- the report list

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
    item.IsFavourite = Favourite == 1;
    item.InFavouritesGroup = item.IsFavourite;
    item.ReportId = ReportId;
    ReportList.push_back(item);
}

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
    Node->setData(0, ImageRole, Image);
    Node->setIcon(0, ReportImage(Image));
}

int TxpLumeraMainForm::nodeImage(const QTreeWidgetItem *Node)
{
    return Node->data(0, ImageRole).isValid() ? Node->data(0, ImageRole).toInt() : -1;
}

int TxpLumeraMainForm::nodeEntry(const QTreeWidgetItem *Node)
{
    return Node->data(0, EntryRole).isValid() ? Node->data(0, EntryRole).toInt() : -1;
}

void TxpLumeraMainForm::FillReportTree(const QString &Filter)
{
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

bool TxpLumeraMainForm::nodeInTree(const QTreeWidgetItem *Node) const
{
    return Node && allNodes().contains(const_cast<QTreeWidgetItem *>(Node));
}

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
        statement = xp::format(QStringLiteral("INSERT INTO xp_report_favorites (xp_rpt_id, mid) VALUES (%0:d, %1:d); "),
                               {e.ReportId, mid});
        QTreeWidgetItem *fav = FindFavouriteNode(entry);
        if (fav)
            setNodeImage(fav, 1);
        QTreeWidgetItem *inCategory = FindCategoryNode(entry);
        if (!inCategory)
            return;
        setNodeImage(inCategory, 1);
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
    GridReports->setCurrentItem(Node);
    GridReports->viewport()->update();
    dataModule().ExecuteSQL(statement);
}

QString TxpLumeraMainForm::GetSelectedReportName() const
{
    const QTreeWidgetItem *n = GridReports->currentItem();
    return n && n->parent() ? n->text(0) : QString();
}

void TxpLumeraMainForm::rptSearchPropertiesChange()
{
    FillReportTree(rptSearch->text());
}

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

void TxpLumeraMainForm::GridReportsDblClick()
{
    if (NextButton->isEnabled())
        NextButton->click();
}

void TxpLumeraMainForm::GridReportsKeyDown(int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        NextButton->click();
}

void TxpLumeraMainForm::GridReportsMouseDown(int X, int Y)
{
    QTreeWidgetItem *node = GridReports->itemAt(QPoint(X, Y));
    if (!node)
        return;
    const int level = node->parent() ? 1 : 0;
    const int left = 16 + GridReports->indentation() * level;
    const int right = left + 16;
    if (left < X && X <= right)
        QMetaObject::invokeMethod(
            this, [this, node] { Guard(QStringLiteral("ToggleFavourite"), [this, node] { ToggleFavourite(node); }); },
            Qt::QueuedConnection);
}

void TxpLumeraMainForm::GridReportsChange()
{
    UpdateButtons();
}

bool TxpLumeraMainForm::eventFilter(QObject *Watched, QEvent *Event)
{
    bool taken = false;
    if (Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (Watched == rptSearch)
            Guard(QStringLiteral("rptSearchKeyDown"), [&] { taken = rptSearchKeyDown(key); });
        else if (Watched == GridReports && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Guard(QStringLiteral("GridReportsKeyDown"), [&] { GridReportsKeyDown(key); });
            taken = true;
        }
    } else if (Event->type() == QEvent::MouseButtonPress && Watched == GridReports->viewport()) {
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
    if (ReportNo == 60)
        return {F.edtPlaceCollect, F.edtPassage};
    if (ReportNo == 64)
        return {F.edtArriveWhy, F.edtArriveWhere};
    return {nullptr, nullptr};
}

} // namespace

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

void TxpLumeraMainForm::SaveReportTextsFor(int ReportNo)
{
    const auto edits = savedTextEdits(*this, ReportNo);
    if (!edits[0])
        return;
    SaveReportTexts(QString::number(ReportNo), {QStringLiteral("1"), QStringLiteral("2")},
                    {edits[0]->text(), edits[1]->text()});
}

void TxpLumeraMainForm::SaveReportTexts(const QString &ReportNo, const QStringList &Types, const QStringList &Values)
{
    // Both numbers come from the program, never from the user.
    const int report = ReportNo.toInt();
    QStringList rows;
    for (int i = 0; i < Types.size() && i < Values.size(); ++i)
        rows.append(xp::format(QStringLiteral("(%0:d, %1:d, %2:s)"), {report, Types[i].toInt(), SqlStringLiteral(Values[i])}));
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

QString TxpLumeraMainForm::BuildReport63Table() const
{
    QString sql = QStringLiteral(
        " DROP TABLE IF EXISTS tmpr_rpt_63_temp;  CREATE TEMPORARY TABLE tmpr_rpt_63_temp AS  SELECT "
        "Upper(app.child_lastname) child_lastname,         app.child_firstname,         app.child_midname,         "
        "svo_codes.name as CauseFailure,  mil.name commissariat_1,         ('(' || xpc.name || ')') commissariat_2  "
        "FROM xp_applicant app  LEFT JOIN xp_clients xpc ON xpc.idclient = app.f_milstruct AND is_commisariat   LEFT "
        "JOIN militarycommissariat mil ON mil.mcid = app.commissariat               LEFT JOIN svo_codes ON svo_codes.id "
        "= app.CauseFailureID               WHERE app.CauseFailureID > 0 ");
    const QString ids = FocusedCandidateIds(true);
    if (!ids.isEmpty())
        sql += QStringLiteral(" AND app.xp_key in (") + ids + u')';
    return sql;
}

// --- the organisation-structure tree

TOrgStructureNodeData *TxpLumeraMainForm::OrganizationStructureGridGetNodeDataSize(QTreeWidgetItem *Node) const
{
    const qsizetype i = Node ? Node->data(0, OrgNodeRole).toLongLong() - 1 : -1;
    return i >= 0 && i < qsizetype(OrgStructureNodes.size()) ? OrgStructureNodes[std::size_t(i)].get() : nullptr;
}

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
    xp::TFormEntry centre;
    centre.Create = [](const xp::TFormRequest &Request) -> QWidget * { return new TxpLumeraMainForm(Request.Owner); };
    Registry.RegisterForm(QStringLiteral("TxpLumeraMainForm"), centre);
}
