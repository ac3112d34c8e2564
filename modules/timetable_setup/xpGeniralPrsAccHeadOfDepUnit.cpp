/*
 * Runs a cabinet window with a menu of panels on the left and a working area on the right where
 * the chosen view appears. Menu entries, panels, handlers and view class names are tied together
 * by one index, kept in a panel's Tag. A click travels from the panel to the cabinet, which finds
 * the handler, creates its view on first use and raises it over the views opened earlier. Opened
 * views are kept, so returning to an entry does not build it again. buildUi has to run before
 * FormCreate, which uses the panels it makes.
 */
#include "xpGeniralPrsAccHeadOfDepUnit.h"

#include "CathedraViewLoading.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "ProgramMessages.h"
#include "xpScheduleCathedraFormUnit.h"
#include "xpScheduleCathedraGroupFormUnit.h"
#include "xpScheduleCathedraTeacherFormUnit.h"
#include "xpScheduleCathedraTeacherMonthFormUnit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {


struct TCabinetEntry
{
    const char *Panel;
    const char *Caption;
    int Section;
};

const char *const CabinetSections[4] = {"РАСПИСАНИЕ", "УПРАВЛЕНИЕ ЗАНЯТИЯМИ", "ЗАГРУЗКА РЕСУРСОВ", "УЧЕБНЫЙ ПРОЦЕСС"};

// The position in this table becomes the panel's Tag and must match EntryClasses and the cases of
// createView. Entries of one section have to stay together, since buildUi adds a heading whenever
// the section changes; a section 0 entry placed after section 1 would bring its heading in twice.
const TCabinetEntry CabinetEntries[TxpGeniralPrsAccHeadOfDepForm::EntryCount] = {
    {"pnlScheduleCathedra", "Расписание кафедры", 0},
    {"pnlScheduleCathedraTeacher", "Расписание занятий ППС", 0},
    {"pnlScheduleCathedraGroup", "По дисциплине и группе", 0},
    {"pnlCathedrasAttSchedule", "Промежуточная аттестация", 0},
    {"pnlScheduleReplacedLessons", "Замены занятий", 1},
    {"pnlControlScheduleLessonsCathedra", "График контроля занятий", 1},
    {"pnlScheduleCathedraTeacherMonth", "Задействование ППС", 2},
    {"pnlScheduleCathedraRooms", "Загрузка аудитории", 2},
    {"pnlScheduleCathedraRoomsToday", "Аудитории кафедры сегодня", 2},
    {"pnlScheduleLabsAndTests", "График учебных заданий", 3},
};

} // namespace

const QColor TxpGeniralPrsAccHeadOfDepForm::HoverColor = QColor(0xEB, 0xF2, 0xFA);
const QColor TxpGeniralPrsAccHeadOfDepForm::ActiveColor = QColor(0xD6, 0xE6, 0xF7);
const QColor TxpGeniralPrsAccHeadOfDepForm::ActiveFontColor = QColor(0x00, 0x00, 0x80);
const QColor TxpGeniralPrsAccHeadOfDepForm::InactiveColor = QColor(0xFF, 0xFF, 0xFF);
const QColor TxpGeniralPrsAccHeadOfDepForm::InactiveFontColor = QColor(0x40, 0x40, 0x40);

// Same order as CabinetEntries, so a reordering must touch both. createView reads a name from here
// for the tags it does not construct itself.
const char *const TxpGeniralPrsAccHeadOfDepForm::EntryClasses[EntryCount] = {
    "TxpScheduleCathedraForm",
    "TxpScheduleCathedraTeacher",
    "TxpScheduleCathedraGroup",
    "TxpCathedrasAttScheduleForm",
    "TxpScheduleReplacedLessons",
    "TxpControlScheduleLessonsCathedraForm",
    "TxpScheduleCathedraTeacherMonth",
    "TxpScheduleCathedraRoomsForm",
    "TxpScheduleCathedraRoomsTodayForm",
    "TxpScheduleLabsAndTestsForm",
};

// --- THandlingPanel

THandlingPanel::THandlingPanel(const QString &Caption, TxpGeniralPrsAccHeadOfDepForm *Cabinet, QWidget *Parent)
    : QLabel(Caption, Parent), m_cabinet(Cabinet), m_color(TxpGeniralPrsAccHeadOfDepForm::InactiveColor),
      m_fontColor(TxpGeniralPrsAccHeadOfDepForm::InactiveFontColor)
{
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A label leaves its background unpainted by default; without this the Window colour set in
    // applyColors would not show.
    setAutoFillBackground(true);
    setContentsMargins(16, 6, 4, 6);
    applyColors();
}

void THandlingPanel::SetColor(const QColor &Value)
{
    m_color = Value;
    applyColors();
}

void THandlingPanel::SetFontColor(const QColor &Value)
{
    m_fontColor = Value;
    applyColors();
}

void THandlingPanel::SetBold(bool Value)
{
    QFont f = font();
    f.setBold(Value);
    setFont(f);
}

void THandlingPanel::applyColors()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, m_color);
    p.setColor(QPalette::WindowText, m_fontColor);
    setPalette(p);
}

void THandlingPanel::Click()
{
    m_cabinet->Guard(QStringLiteral("HandlingPanelClick"), [this] { m_cabinet->HandlingPanelClick(this); });
}

void THandlingPanel::MouseEnter()
{
    m_cabinet->HandlingPanelMouseEnter(this);
}

void THandlingPanel::MouseLeave()
{
    m_cabinet->HandlingPanelMouseLeave(this);
}

void THandlingPanel::mouseReleaseEvent(QMouseEvent *e)
{
    // Only a left-button release inside the label counts as a click, so pressing and then dragging
    // off cancels it.
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Click();
}

void THandlingPanel::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    MouseEnter();
}

void THandlingPanel::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    MouseLeave();
}

// --- THandlingObject

void THandlingObject::SetActive(bool Value)
{
    if (Active == Value)
        return;
    Active = Value;
    Panel->SetBold(Value);
    Panel->SetColor(Value ? TxpGeniralPrsAccHeadOfDepForm::ActiveColor : TxpGeniralPrsAccHeadOfDepForm::InactiveColor);
    Panel->SetFontColor(Value ? TxpGeniralPrsAccHeadOfDepForm::ActiveFontColor
                              : TxpGeniralPrsAccHeadOfDepForm::InactiveFontColor);
    // Opened views share one layout cell, so raising is what brings this one into sight.
    // Deactivation does not hide the old view; the next one covers it.
    if (Value && Form)
        Form->raise();
}

// --- the cabinet

TxpGeniralPrsAccHeadOfDepForm::TxpGeniralPrsAccHeadOfDepForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpGeniralPrsAccHeadOfDepForm::~TxpGeniralPrsAccHeadOfDepForm()
{
    // Runs while the child panels still exist, as Qt deletes them later in the base destructor.
    // FormDestroy empties Handlers, so a second call finds nothing to delete.
    FormDestroy();
}

void TxpGeniralPrsAccHeadOfDepForm::buildUi()
{
    setObjectName(QStringLiteral("xpGeniralPrsAccHeadOfDepForm"));
    setWindowTitle(QStringLiteral("Личный кабинет начальника кафедры"));
    UnitName = QStringLiteral("xpGeniralPrsAccHeadOfDepUnit");
    resize(1280, 760);
    auto *root = new QHBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    pnlSelection = new QFrame(ClientArea());
    pnlSelection->setObjectName(QStringLiteral("pnlSelection"));
    pnlSelection->setFixedWidth(230);
    pnlSelection->setAutoFillBackground(true);
    QPalette white = pnlSelection->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlSelection->setPalette(white);
    auto *menu = new QVBoxLayout(pnlSelection);
    menu->setContentsMargins(0, 8, 0, 8);
    menu->setSpacing(0);
    // No section has index -1, so the first entry gets a heading above it.
    int section = -1;
    for (int i = 0; i < EntryCount; ++i) {
        const TCabinetEntry &e = CabinetEntries[i];
        if (e.Section != section) {
            section = e.Section;
            auto *label = new QLabel(QString::fromUtf8(CabinetSections[section]), pnlSelection);
            label->setObjectName(QStringLiteral("lblSection%1").arg(section));
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
            label->setPalette(p);
            label->setContentsMargins(8, 10, 4, 4);
            menu->addWidget(label);
            SectionLabels << label;
        }
        Panels[i] = new THandlingPanel(QString::fromUtf8(e.Caption), this, pnlSelection);
        Panels[i]->setObjectName(QString::fromLatin1(e.Panel));
        Panels[i]->setProperty("section", QString::fromUtf8(CabinetSections[section]));
        menu->addWidget(Panels[i]);
    }
    menu->addStretch();
    root->addWidget(pnlSelection);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    pnlTop = new QFrame(ClientArea());
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto *top = new QHBoxLayout(pnlTop);
    btnShowSelection = new QToolButton(pnlTop);
    btnShowSelection->setObjectName(QStringLiteral("btnShowSelection"));
    btnShowSelection->setText(QStringLiteral("≡"));
    top->addWidget(btnShowSelection);
    lblFormCaption = new QLabel(pnlTop);
    lblFormCaption->setObjectName(QStringLiteral("lblFormCaption"));
    QFont cf = lblFormCaption->font();
    cf.setBold(true);
    lblFormCaption->setFont(cf);
    top->addWidget(lblFormCaption, 1);
    right->addWidget(pnlTop);
    pnlMain = new QWidget(ClientArea());
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    m_mainLayout = new QGridLayout(pnlMain);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    right->addWidget(pnlMain, 1);
    root->addLayout(right, 1);

    connect(btnShowSelection, &QToolButton::clicked, this, [this] { btnShowSelectionClick(); });
}

void TxpGeniralPrsAccHeadOfDepForm::FormCreate()
{
    TxpForm::FormCreate();
    Current = nullptr;
    // Embedded in the main panel, not a window of its own.
    Indicator = new TxpFindIndicatorForm(pnlMain);
    Indicator->setObjectName(QStringLiteral("Indicator"));
    Indicator->setWindowFlags(Qt::Widget);
    Indicator->setWindowModality(Qt::NonModal);
    Indicator->setAutoFillBackground(true);
    // The indicator is a child of pnlMain but not part of its layout, so ShowLoading has to centre
    // it.
    Indicator->resize(360, Indicator->height());
    Indicator->hide();
    if (xpDataModule())
        LoadLists();
    Handlers.resize(EntryCount);
    // Tag and handler index come from the same i; FindHandler relies on the two being equal.
    for (int i = 0; i < EntryCount; ++i) {
        Panels[i]->Tag = i;
        Handlers[i] = new THandlingObject(Panels[i]);
    }
}

void TxpGeniralPrsAccHeadOfDepForm::FormDestroy()
{
    for (THandlingObject *h : Handlers)
        delete h;
    Handlers.clear();
    Current = nullptr;
}

void TxpGeniralPrsAccHeadOfDepForm::LoadLists()
{
    // With no user known, the lists are loaded for Mid 0.
    const TxpUserInfo *user = xpApp().GetUserInfo();
    Lists.Load(user ? user->Mid : 0);
    ++ListLoads;
}

// Gives null if the sender is not a THandlingPanel or its Tag lies outside Handlers. That covers
// the time when Handlers is empty, before FormCreate fills it and after FormDestroy clears it, so
// hover events then do nothing.
THandlingObject *TxpGeniralPrsAccHeadOfDepForm::FindHandler(QObject *Sender) const
{
    const auto *panel = qobject_cast<THandlingPanel *>(Sender);
    if (!panel || panel->Tag < 0 || panel->Tag >= int(Handlers.size()))
        return nullptr;
    return Handlers[size_t(panel->Tag)];
}

// The previous entry is switched off first, and the new one is lit only when it has a view.
// Clicking the active entry again turns it off and on, which just raises its existing view.
void TxpGeniralPrsAccHeadOfDepForm::HandlingPanelClick(QObject *Sender)
{
    if (Current)
        Current->SetActive(false);
    THandlingObject *h = FindHandler(Sender);
    if (h && !h->Form) {
        ShowLoading(QString::fromUtf8(TCathedraViewLoading::Detail));
        // The guard hides the indicator on every way out of this block, an exception from creating
        // or showing the view included.
        auto hide = qScopeGuard([this] { HideLoading(); });
        // A view whose creation or first show fails is not kept.
        std::unique_ptr<QWidget> form(CreateChildForm(Sender));
        if (form) {
            // The release has to come after show: until then form still owns the view, and with
            // h->Form left null the next click can try again.
            form->show();
            h->Form = form.release();
        }
    }
    if (h && h->Form) {
        h->SetActive(true);
        lblFormCaption->setText(h->Form->windowTitle());
    }
    // Set even when no view came up, and null for an unknown sender. The next click then
    // deactivates a handler that is not active, which SetActive ignores.
    Current = h;
}

void TxpGeniralPrsAccHeadOfDepForm::HandlingPanelMouseEnter(QObject *Sender)
{
    // The active entry keeps its own colour under the mouse; inactive ones take the hover colour,
    // and HandlingPanelMouseLeave gives them back InactiveColor.
    THandlingObject *h = FindHandler(Sender);
    if (h && !h->Active)
        h->Panel->SetColor(HoverColor);
}

void TxpGeniralPrsAccHeadOfDepForm::HandlingPanelMouseLeave(QObject *Sender)
{
    THandlingObject *h = FindHandler(Sender);
    if (h && !h->Active)
        h->Panel->SetColor(InactiveColor);
}

void TxpGeniralPrsAccHeadOfDepForm::btnShowSelectionClick()
{
    pnlSelection->setVisible(!pnlSelection->isVisible());
}

// Tags 0, 1, 2 and 6 are constructed directly; the others are requested from the module shell
// under their EntryClasses name, so Tag 3 asks for TxpCathedrasAttScheduleForm. The Tag must lie
// within that array, which CreateChildForm checks first.
QWidget *TxpGeniralPrsAccHeadOfDepForm::createView(int Tag)
{
    switch (Tag) {
    case 0:
        return new TxpScheduleCathedraForm(this);
    case 1:
        return new TxpScheduleCathedraTeacher(this);
    case 2:
        return new TxpScheduleCathedraGroup(this);
    case 6:
        return new TxpScheduleCathedraTeacherMonth(this);
    default:
        break;
    }
    // The views of other subsystems, by the class names they register.
    const QString name = QString::fromLatin1(EntryClasses[Tag]);
    xp::TModuleShell *shell = xp::moduleShell();
    // An absent module is an expected case: the user gets a warning and the null result leaves the
    // entry without a view.
    if (!shell || !shell->HasForm(name)) {
        program_messages::Warning(xp::moduleNotAvailableText(name));
        return nullptr;
    }
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    return shell->CreateForm(request);
}

QWidget *TxpGeniralPrsAccHeadOfDepForm::CreateChildForm(QObject *Sender)
{
    const auto *panel = qobject_cast<THandlingPanel *>(Sender);
    if (!panel || panel->Tag < 0 || panel->Tag >= EntryCount)
        return nullptr;
    std::unique_ptr<QWidget> form(createView(panel->Tag));
    if (!form)
        return nullptr;
    // Turns the form from a window into a child of the working area. setParent also hides a
    // widget, which is why HandlingPanelClick calls show afterwards.
    form->setParent(pnlMain, Qt::Widget);
    if (auto *frame = qobject_cast<QFrame *>(form.get()))
        frame->setFrameStyle(QFrame::NoFrame);
    m_mainLayout->addWidget(form.get(), 0, 0);
    // Views that implement TCathedraViewHost get the cabinet's own indicator to use; others are
    // left as they are.
    if (auto *view = dynamic_cast<TCathedraViewHost *>(form.get()))
        view->HostIndicator = Indicator;
    return form.release();
}

void TxpGeniralPrsAccHeadOfDepForm::ShowLoading(const QString &Text)
{
    TCathedraViewLoading::CentreInParent(Indicator);
    // Resets the bar from any earlier use before it is presented. Indicator is created in
    // FormCreate, which has to have run by now.
    Indicator->SetMax(1);
    Indicator->SetPosition(0);
    TCathedraViewLoading::Present(Indicator, Text);
}

void TxpGeniralPrsAccHeadOfDepForm::HideLoading()
{
    Indicator->hide();
}
