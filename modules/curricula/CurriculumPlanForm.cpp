/*
 * The common base of the plan windows: it builds the grid and buttons, converts hours between cell
 * text and numbers, and offers to save on closing. makePlanGrid must run before addColumn and
 * makeButtons, which use its grid and layout, and the buttons must exist before SetAccess. Grid
 * events and most clicks pass through Guard to the handlers. Modified decides whether closing asks
 * about saving.
 */
#include "CurriculumPlanForm.h"

#include "AdvGlowButton.h"
#include "CurriculumPlanGrid.h"
#include "Variants.h"
#include "cxTreeList.h"
#include "data_exchange/office/treelistexporthelperunit.h"
#include "messagesGUIunit.h"
#include "xpCellKeyFilter.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

using xp::curriculum_plan::RoundTo;

TxpCurriculumPlanForm::TxpCurriculumPlanForm(QObject *Owner, int ValueAlign)
    : TxpForm(Owner, TDeferredCreate{}), m_valueAlign(ValueAlign)
{
    AccessGroup = QStringLiteral("Справочники");
}

void TxpCurriculumPlanForm::makePlanGrid(std::span<const char *const> Bands)
{
    m_layout = new QVBoxLayout(ClientArea());
    PlanGrid = new TcxTreeList(ClientArea());
    PlanGrid->setObjectName(QStringLiteral("PlanGrid"));
    // The stretch of 1 gives the grid all spare height, leaving the button row at its natural
    // size.
    m_layout->addWidget(PlanGrid, 1);
    xp::curriculum_plan::AddBands(PlanGrid, Bands);
}

TcxTreeListColumn *TxpCurriculumPlanForm::addColumn(const char *Name, const QString &Caption, int Band, int Width,
                                                    bool Visible)
{
    TcxTreeListColumn *c = PlanGrid->CreateColumn(PlanGrid->Bands().GetItem(Band));
    c->setName(QString::fromLatin1(Name));
    c->Caption()->setText(Caption);
    c->Caption()->setMultiline(true);
    c->Caption()->setAlignHorz(taCenter);
    // Cells hold text, which is why cellNumber and formatValue have to convert.
    c->DataBinding()->setValueType(QStringLiteral("String"));
    c->setVisible(Visible);
    c->setWidth(Width);
    // The first band keeps its default alignment; columns in later bands use the one given to the
    // constructor.
    if (Band > 0)
        c->Properties()->Alignment()->setHorz(TAlignment(m_valueAlign));
    return c;
}

// The handler reads m_keyFilter when an editor opens, not when it is set up, so this may be called
// before makeButtons creates the filter.
void TxpCurriculumPlanForm::watchKeys(TcxTreeListColumn *Column)
{
    // The key filter sits on the cell editor itself.
    Column->Properties()->setOnInitEditor([this](TcxTreeListNode *, TcxTreeListColumn *, IcxTreeColumnInterface *) {
        m_keyFilter->Watch(PlanGrid->Editor());
    });
}

namespace {

TAdvGlowButton *planButton(QWidget *Parent, QHBoxLayout *Row, const char *Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    Row->addWidget(b);
    return b;
}

} // namespace

void TxpCurriculumPlanForm::makeButtons()
{
    auto *buttons = new QHBoxLayout;
    RefreshButton = planButton(ClientArea(), buttons, "RefreshButton", QStringLiteral("Обновить"));
    Export_AdvGlowButton = planButton(ClientArea(), buttons, "Export_AdvGlowButton", QStringLiteral("Экспорт в эл. таблицу"));
    buttons->addStretch();
    OkButton = planButton(ClientArea(), buttons, "OkButton", QStringLiteral("Сохранить"));
    CancelButton = planButton(ClientArea(), buttons, "CancelButton", QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    m_layout->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("OkButtonClick"), [this] { OkButtonClick(); }); });
    // No Guard is needed here: closing leads to closeEvent, which guards the saving itself.
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(Export_AdvGlowButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("Export_AdvGlowButtonClick"), [this] { Export_AdvGlowButtonClick(); }); });
    PlanGrid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *column, bool &allow) {
        Guard(QStringLiteral("PlanGridEditing"), [&] { PlanGridEditing(column, allow); });
    });
    PlanGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *column) {
        Guard(QStringLiteral("PlanGridEdited"), [&] { PlanGridEdited(PlanGrid->GetFocusedNode(), column); });
    });
    m_keyFilter = new xp::TCellKeyFilter(PlanGrid, [this](QChar &Key) { PlanGridKeyPress(Key); });
}

void TxpCurriculumPlanForm::FormCreate()
{
    TxpForm::FormCreate();
    // Columns put into TypeColumns before this call are lost, so fill it afterwards.
    TypeColumns.clear();
    Modified = false;
}

void TxpCurriculumPlanForm::SetAccess()
{
    TxpForm::SetAccess();
    // OpenReadOnly can only take editing away; when it is false, the result of the base class
    // stands.
    if (OpenReadOnly)
        ReadOnly = true;
    OkButton->setEnabled(!ReadOnly);
    // An empty option set replaces all the grid's data options, so the grid is locked along with
    // the save button.
    if (ReadOnly)
        PlanGrid->setOptionsData(TcxTreeDataOptions{});
}

bool TxpCurriculumPlanForm::DecimalHours() const
{
    // The comparison is between texts: "2" gives whole hours, while "3" and "3+" give decimal
    // ones.
    return !(GenGos < QLatin1String("3"));
}

bool TxpCurriculumPlanForm::isTypeColumn(const TcxTreeListColumn *Column) const
{
    for (const TcxTreeListColumn *c : TypeColumns)
        if (c == Column)
            return true;
    return false;
}

// Returns 0 for a missing node or column, an empty cell and text that is not a number, so sums can
// add cells without checking them.
double TxpCurriculumPlanForm::cellNumber(TcxTreeListNode *Node, TcxTreeListColumn *Column) const
{
    if (!Node || !Column)
        return 0;
    const QVariant v = Node->getValue(Column->ItemIndex());
    if (xp::varIsEmptyOrNull(v))
        return 0;
    QString t = v.toString().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? RoundTo(d, 4) : 0;
}

// Empty and non-numeric values become empty text, not "0". For generation "2" the number is
// rounded to a whole one, so 12.6 shows as "13".
QString TxpCurriculumPlanForm::formatValue(const QVariant &Value) const
{
    if (xp::varIsEmptyOrNull(Value))
        return QString();
    bool ok = false;
    const double v = Value.toString().trimmed().toDouble(&ok);
    if (!ok)
        return QString();
    if (GenGos == QLatin1String("2"))
        return QString::number(qint64(std::llround(v)));
    return DecimalText(v);
}

// Blank text is valid input: the result is true with Empty set and Value 0, so callers that tell
// blank from zero must check Empty. Text is changed in place, so " 12,5 " comes back as "12.5"
// when decimals are allowed.
bool TxpCurriculumPlanForm::parseHours(QString &Text, bool &Empty, double &Value) const
{
    Text = Text.trimmed();
    Empty = Text.isEmpty();
    Value = 0;
    if (Empty)
        return true;
    if (!DecimalHours()) {
        // Digits only: "12" passes, while "-3" and "1.5" are refused.
        static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
        if (!whole.match(Text).hasMatch())
            return false;
    } else {
        Text.replace(QLocale().decimalPoint(), QStringLiteral("."));
        Text.replace(QLatin1Char(','), QLatin1Char('.'));
        static const QRegularExpression decimal(QStringLiteral("^([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
        if (!decimal.match(Text).hasMatch())
            return false;
    }
    bool ok = false;
    Value = Text.toDouble(&ok);
    return ok;
}

void TxpCurriculumPlanForm::PlanGridKeyPress(QChar &Key)
{
    // Typing takes its whole or decimal choice from the same test as parseHours, so the two must
    // stay in step.
    xp::curriculum_plan::HoursKey(Key, DecimalHours());
}

std::shared_ptr<TxpFindIndicatorForm> TxpCurriculumPlanForm::showSaving()
{
    // An open cell editor is closed first, so saving does not begin with a cell still being
    // edited.
    if (PlanGrid->EditorVisible())
        PlanGrid->setEditorMode(false);
    // The window lasts as long as the caller holds the pointer; the deleter removes it on every
    // way out, including an exception during the save.
    std::shared_ptr<TxpFindIndicatorForm> progress(new TxpFindIndicatorForm(), [](TxpFindIndicatorForm *p) {
        p->close();
        delete p;
    });
    progress->SetTitle(QStringLiteral("Сохранение..."));
    progress->show();
    // Lets the window paint now, since a long save would keep the event loop from doing it.
    QCoreApplication::processEvents();
    return progress;
}

void TxpCurriculumPlanForm::Export_AdvGlowButtonClick()
{
    if (PlanGrid->Root()->GetCount() == 0)
        return;
    // The dialog is created on the first export and reused afterwards; the form is its parent and
    // deletes it.
    if (!SaveDialog)
        SaveDialog = new QFileDialog(this);
    const QString fileName = ChooseSpreadsheetFileName(SaveDialog, windowTitle());
    if (fileName.isEmpty())
        return;
    TcxTreeListExportHelper exporter(PlanGrid);
    exporter.SaveToFile(ExportSheetName(fileName), fileName);
}

void TxpCurriculumPlanForm::CancelButtonClick()
{
    close();
}

void TxpCurriculumPlanForm::FormClose()
{
    // Answering no drops the edits and lets the form close; an error from SavePlan travels up to
    // closeEvent.
    if (Modified && ConfirmYesNo(QStringLiteral("Данные были изменены. Сохранить изменения?")))
        SavePlan();
}

void TxpCurriculumPlanForm::closeEvent(QCloseEvent *Event)
{
    // A save that failed keeps the form open with its edits.
    bool done = false;
    Guard(QStringLiteral("FormClose"), [this, &done] {
        FormClose();
        // Reached only if FormClose returns normally, so declining to save counts as done, but an
        // exception does not.
        done = true;
    });
    if (!done) {
        Event->ignore();
        return;
    }
    TxpForm::closeEvent(Event);
}
