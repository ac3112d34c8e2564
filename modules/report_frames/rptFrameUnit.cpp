/*
 * Holds the base of the report frames and the registry that creates them. Frame classes are
 * registered with a caption and number; SelectReport picks one by caption, and ShowFrame creates
 * it, runs Setup and so Init, and shows it. Later BuildReport sets the common variables and calls
 * the frame's BuildData in a transaction while a progress window is open. Frames report through
 * SetReady whether they can be built, which also enables the caller's action control.
 */
#include "rptFrameUnit.h"

#include "Clock.h"
#include "cxComboBox.h"
#include "cxlogger.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

TLogger *reportsLog()
{
    return TLogSystem::GetLogger(QStringLiteral("reports"));
}

// The report's data is read while other sessions may be writing; PostgreSQL
// runs the level as READ COMMITTED.
const TxpTransaction::Texts &buildTexts()
{
    // Built on the first call and kept, so the returned reference stays valid until the program
    // ends.
    static const TxpTransaction::Texts texts{
        QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED; START TRANSACTION;"),
        QStringLiteral("COMMIT;"), QStringLiteral("ROLLBACK;")};
    return texts;
}

// Reads the dynamic property "Tag". A control without one counts as 0, so collect takes its value;
// a negative tag leaves it out.
int tagOf(const QObject *O)
{
    const QVariant tag = O->property("Tag");
    return tag.isValid() ? tag.toInt() : 0;
}

// Looks at direct children only, so a box that merely contains another radio box is not taken for
// a radio group itself.
QButtonGroup *radioGroupOf(const QObject *O)
{
    if (!qobject_cast<const QGroupBox *>(O))
        return nullptr;
    return O->findChild<QButtonGroup *>(QString(), Qt::FindDirectChildrenOnly);
}

// Appends one text per value control, in the order the children were created, and goes down into
// containers. A radio group gives the index of its checked button: the third gives "2", none gives
// "-1". A negative tag skips the control's own value but not its children.
void collect(const QObject *Parent, QStringList &List)
{
    for (QObject *child : Parent->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control)
            continue;
        QButtonGroup *group = radioGroupOf(control);
        if (tagOf(control) >= 0) {
            if (auto *combo = qobject_cast<QComboBox *>(control))
                List << combo->currentText();
            else if (auto *check = qobject_cast<QCheckBox *>(control))
                List << QString::fromLatin1(check->isChecked() ? "-1" : "0");
            else if (auto *radio = qobject_cast<QRadioButton *>(control))
                List << QString::fromLatin1(radio->isChecked() ? "-1" : "0");
            else if (group)
                List << QString::number(group->buttons().indexOf(group->checkedButton()));
            else if (auto *list = qobject_cast<QListWidget *>(control))
                List << QString::number(list->currentRow());
        }
        // The buttons of a radio group and the parts of a combo box are theirs.
        if (!group && !qobject_cast<QComboBox *>(control))
            collect(control, List);
    }
}

} // namespace

// Shows the progress window for as long as the object lives, at step 1 of 4. The indicator may be
// null, and it is not owned: the destructor closes it without deleting it.
TReportLoading::TReportLoading(TxpFindIndicatorForm *Indicator)
    : m_indicator(Indicator)
{
    if (!m_indicator)
        return;
    m_indicator->setWindowTitle(QStringLiteral("Загрузка..."));
    m_indicator->SetTitle(QStringLiteral("Идет загрузка данных"));
    m_indicator->SetMax(4);
    m_indicator->SetPosition(1);
    m_indicator->show();
    m_indicator->SetDetail(QString());
}

TReportLoading::~TReportLoading()
{
    if (!m_indicator)
        return;
    m_indicator->SetDetail(QString());
    m_indicator->close();
}

TReportFrame::TReportFrame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption)
    : QWidget(Owner), ReportCaption(ACaption), ReportNumber(AReportNumber), RowNumber(ARowNumber)
{
    // Shown by the registry once it is set up.
    hide();
    // Without a layout on the owner one is created with no margins, so the frame fills the owner.
    // A null owner leaves the frame unplaced.
    if (Owner) {
        QLayout *layout = Owner->layout();
        if (!layout) {
            layout = new QVBoxLayout(Owner);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(this);
    }
}

TReportFrame::~TReportFrame() = default;

void TReportFrame::BuildData(int AReportNumber, TxpMemParamManager &Variables)
{
    (void)AReportNumber;
    (void)Variables;
}

void TReportFrame::Init(int AReportNumber)
{
    (void)AReportNumber;
}

bool TReportFrame::AcceptsReport(int Number)
{
    (void)Number;
    return true;
}

// Adds to the list without clearing it, so values the caller has put there stay in front.
void TReportFrame::CollectControlValues(QStringList &List)
{
    collect(this, List);
}

// Ready is reset before Init, because Init may already call SetReady(true); resetting afterwards
// would undo that.
void TReportFrame::Setup(const QString &ACaption, int ANumber, TxpFindIndicatorForm *AIndicator)
{
    ReportCaption = ACaption;
    ReportNumber = ANumber;
    Indicator = AIndicator;
    Ready = false;
    Init(ANumber);
}

// The new state is stored and the action control switched before ReadyChanged runs, so an override
// sees both up to date. The message depends on DataCount alone and appears for either value.
void TReportFrame::SetReady(bool Value)
{
    Ready = Value;
    if (ActionControl)
        ActionControl->setEnabled(Value);
    ReadyChanged();
    if (DataCount == 0)
        ShowInformation(QStringLiteral("Для указанных параметров отчета данные отсутствуют."));
}

// Returns nothing about success: a standard exception from BuildData or the commit ends in the
// log, and the caller continues.
void TReportFrame::BuildReport(int AReportNumber, TxpMemParamManager &Variables, TxpFindIndicatorForm *AIndicator)
{
    QCoreApplication::processEvents();
    Indicator = AIndicator;
    const TReportLoading loading(AIndicator);
    // Handles waiting events once more so that the progress window can be drawn before the queries
    // block the thread.
    QCoreApplication::processEvents();

    TxpUserInfo *user = xpApp().GetUserInfo();
    // Set before BuildData, so these values are present even if it fails, and a frame can replace
    // them.
    Variables.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    Variables.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    Variables.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    Variables.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    Variables.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());

    TxpDataModule &dm = dataModule();
    // Held in an optional so that the catch block can end the transaction before it writes to the
    // log.
    std::optional<TxpTransaction> transaction(std::in_place, dm, buildTexts());
    try {
        BuildData(AReportNumber, Variables);
        transaction->Commit();
    } catch (const std::exception &e) {
        // The callers go on to print; the log keeps why the data may be missing.
        transaction.reset();
        reportsLog()->LogException(this, e, QStringLiteral("BuildReport ") + QString::number(AReportNumber));
    }
    transaction.reset();
}

void TReportFrame::FillSchoolYears(TcxComboBox *Combo, bool SelectCurrent)
{
    TxpDataModule &dm = dataModule();
    dm.FillComboFromSQL(Combo, QStringLiteral("SELECT xp_key, Name\r\nFROM school_year\r\nORDER BY BegDate;"), false,
                        false);
    // By default the last row, the year that begins latest: index 4 of 5 years, or -1 when there
    // are none.
    int index = Combo->count() - 1;
    // The lookup result replaces that default, so the last year is no fallback when the current
    // one is not found.
    if (SelectCurrent) {
        QVariant key;
        dm.GetValueFromSQL(key, QStringLiteral("select xp_fget_cur_school_year(") + SqlDateLiteral(xp::today())
                                    + QStringLiteral(") as F"));
        index = IndexOfItemId(*Combo, key, -1);
    }
    SetComboIndex(Combo, index, false);
}

// With LockEvents the selection changes without running the combo's handlers; callers that need
// their effect must call them.
void TReportFrame::SetComboIndex(TcxComboBox *Combo, int Index, bool LockEvents)
{
    if (LockEvents)
        Combo->SetEventsLocked(true, false);
    Combo->SetItemIndex(Index);
    if (LockEvents)
        Combo->SetEventsLocked(false, false);
}

// ---------------------------------------------------------------------------

TReportSystem::TReportSystem() = default;
TReportSystem::~TReportSystem() = default;

void TReportSystem::RegisterReport(const QString &Caption, int Number, TReportFrameClass FrameClass)
{
    auto config = std::make_unique<TReportConfig>();
    config->FrameClass = FrameClass;
    config->Caption = Caption;
    config->Number = Number;
    // Entries are held by pointer, so the one m_selected points to stays in place when the vector
    // grows.
    ReportSystem().m_configs.push_back(std::move(config));
}

// Ignores case and takes the first match. The state becomes -1 if nothing is found, 0 if the class
// refuses the number, 1 if it accepts; a refusal still returns true.
bool TReportSystem::SelectReport(const QString &Name)
{
    m_state = -1;
    for (const auto &config : m_configs) {
        if (config->Caption.compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        m_selected = config.get();
        const bool accepts = config->FrameClass.AcceptsReport ? config->FrameClass.AcceptsReport(config->Number) : true;
        m_state = accepts ? 1 : 0;
        return true;
    }
    return false;
}

int TReportSystem::ShowFrame(int ARowNumber, QWidget *Parent, TxpFindIndicatorForm *AIndicator,
                             QWidget *AActionControl)
{
    if (!m_selected || !m_selected->FrameClass)
        return 0;
    if (m_currentFrame && m_currentFrame->ReportNumber != ARowNumber)
        FreeFrame();
    if (!m_currentFrame) {
        const TReportConfig &config = *m_selected;
        TReportFrame *frame = config.FrameClass.Create(Parent, config.Number, ARowNumber, config.Caption);
        m_currentFrame = frame;
        const bool accepts = config.FrameClass.AcceptsReport ? config.FrameClass.AcceptsReport(config.Number) : true;
        if (accepts) {
            // Must be set before Setup, since SetReady called from Init switches this control.
            frame->ActionControl = AActionControl;
            const int showState = frame->GetShowState();
            frame->Setup(config.Caption, config.Number, AIndicator);
            frame->show();
            // A show state of 0 gives 1; otherwise the result is 3 for a frame that Init left
            // ready and 2 for one still waiting for input. A refused frame skips all this and
            // stays hidden, as its constructor left it.
            if (showState == 0)
                m_state = 1;
            else
                m_state = frame->Ready ? 3 : 2;
        }
    }
    return m_state;
}

void TReportSystem::FreeFrame()
{
    // Deleting null does nothing, so this can be called with no frame open.
    delete m_currentFrame.data();
    m_currentFrame = nullptr;
}

TReportSystem &ReportSystem()
{
    // Created on first use, so reports can be registered from any place without regard to
    // initialisation order.
    static TReportSystem instance;
    return instance;
}
