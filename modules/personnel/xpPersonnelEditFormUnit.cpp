/*
 * Runs the dialog for one staff movement of one staff slot: an appointment, a dismissal, a
 * transfer or a departure to another place, as Action says. FormShow calls SetupAction, which
 * shows the matching panel and loads the slot, so Action, UnitKind and SlotId must be set before
 * the form is shown. The pickers keep the chosen key in the control's tag and the name in its
 * text, and tag 0 means nothing is chosen. SaveButtonClick checks the input and leaves the result
 * in NewRate, IsOverlay and OverlayType; nothing here writes to the database.
 */
#include "xpPersonnelEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "PersonnelAssignmentFrameUnit.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpEventGuard.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The unit table, key and name column of a unit kind.
struct TMovementUnit
{
    const char *Table;
    const char *Key;
    const char *Name;
};
// Indexed by unit kind. The order has to match the items of edStructureUnitType and the lists in
// edStructureUnitButtonClick, because one index is used for all three.
constexpr TMovementUnit MovementUnits[] = {
    {"struct_divisions", "sdid", "divisionname"},
    {"faculty", "idfaculty", "faculty"},
    {"cathedras", "idcathedra", "cathedra"},
};

// By action: the order codes and the title.
struct TMovementAction
{
    // Pasted between the quotes of IN ('...') in the order query, so several codes carry the inner
    // quotes themselves: 22', '21 becomes IN ('22', '21').
    const char *Codes;
    const char *Title;
};
// Indexed by Action, in the same order as the panels array in SetupAction.
constexpr TMovementAction MovementActions[] = {
    {"21", "Назначение на должность"},
    {"24", "Увольнение сотрудника"},
    {"22', '21", "Перевод на должность"},
    {"25", "Перевод к новому месту службы"},
};

// Returns the names for a kind, and those of struct_divisions for a kind outside 0 to 2. Kind 1
// gives the table faculty with the key idfaculty. The names go into SQL text as they are, so they
// must come from this fixed table and not from input.
const TMovementUnit &movementUnit(qint32 Kind)
{
    return MovementUnits[Kind < 0 || Kind > 2 ? 0 : Kind];
}

// The panels' heights, as the form's design gives them: the dialog is as
// high as the panels it shows.
constexpr int MovementOrderHeight = 76;
constexpr int MovementPositionHeight = 88;
constexpr int MovementRateHeight = 96;
constexpr int MovementHireHeight = 48;
constexpr int MovementFireHeight = 64;
constexpr int MovementTransferHeight = 132;
constexpr int MovementTransferOutHeight = 68;

// Makes a panel of fixed height. resizeToPanels adds up these heights, so a panel that gains a row
// needs a larger constant.
QFrame *movementPanel(QWidget *Parent, const char *Name, int Height)
{
    auto *f = new QFrame(Parent);
    f->setObjectName(QLatin1String(Name));
    f->setFixedHeight(Height);
    return f;
}

} // namespace

// The widgets are built before FinishCreate because FormCreate and SetupAction work on them
// without checking that they exist.
TxpPersonnelEditForm::TxpPersonnelEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Reads the key kept in the dynamic property Tag. A control that never got one yields an invalid
// QVariant, which converts to 0, the same as nothing chosen; a null control gives 0 as well.
qint32 TxpPersonnelEditForm::Tag(const QObject *Control)
{
    return Control ? Control->property("Tag").toInt() : 0;
}

void TxpPersonnelEditForm::SetTag(QObject *Control, qint32 Value)
{
    if (Control)
        Control->setProperty("Tag", Value);
}

// Stacks the seven panels and the buttons in one column and connects the handlers. Panels for the
// single actions start hidden, and SetupAction later decides which of them is shown.
void TxpPersonnelEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpPersonnelEditForm"));
    setWindowTitle(QStringLiteral("Движение персонала"));
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto buttonEdit = [](QWidget *Parent, const char *Name) {
        auto *e = new TqdmButtonEdit(Parent);
        e->setObjectName(QLatin1String(Name));
        return e;
    };
    auto combo = [](QWidget *Parent, const char *Name, const QStringList &Items) {
        auto *c = new TcxComboBox(Parent);
        c->setObjectName(QLatin1String(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->addItems(Items);
        return c;
    };
    auto label = [](QWidget *Parent, const char *Name) {
        auto *l = new QLabel(Parent);
        l->setObjectName(QLatin1String(Name));
        return l;
    };

    OrderPanel = movementPanel(ClientArea(), "OrderPanel", MovementOrderHeight);
    auto *order = new QFormLayout(OrderPanel);
    edOrder = buttonEdit(OrderPanel, "edOrder");
    edOrderDate = new TcxRxDateEdit(OrderPanel);
    edOrderDate->setObjectName(QStringLiteral("edOrderDate"));
    order->addRow(QStringLiteral("Приказ"), edOrder);
    order->addRow(QStringLiteral("Дата"), edOrderDate);

    PositionPanel = movementPanel(ClientArea(), "PositionPanel", MovementPositionHeight);
    auto *position = new QFormLayout(PositionPanel);
    lblAction = label(PositionPanel, "lblAction");
    lbStructUnit = label(PositionPanel, "lbStructUnit");
    lbPosition = label(PositionPanel, "lbPosition");
    lbPosition->setWordWrap(true);
    position->addRow(lblAction);
    position->addRow(QStringLiteral("Подразделение"), lbStructUnit);
    position->addRow(QStringLiteral("Должность"), lbPosition);

    pRate = movementPanel(ClientArea(), "pRate", MovementRateHeight);
    auto *rate = new QFormLayout(pRate);
    cxOverlay = combo(pRate, "cxOverlay", {QStringLiteral("Основное"), QStringLiteral("Другое")});
    cxOverlayType = combo(pRate, "cxOverlayType", {QStringLiteral("Совмещение"), QStringLiteral("Внутреннее совместительство")});
    cxRate = new TcxComboBox(pRate);
    cxRate->setObjectName(QStringLiteral("cxRate"));
    // The rate may be typed as well as picked, which is why SaveButtonClick parses the text
    // instead of using the index.
    cxRate->setEditable(true);
    rate->addRow(QStringLiteral("Вид занятости"), cxOverlay);
    rate->addRow(QString(), cxOverlayType);
    rate->addRow(QStringLiteral("Ставка"), cxRate);

    PnlHire = movementPanel(ClientArea(), "PnlHire", MovementHireHeight);
    auto *hire = new QFormLayout(PnlHire);
    edPerson = buttonEdit(PnlHire, "edPerson");
    hire->addRow(QStringLiteral("Сотрудник"), edPerson);

    PnlFire = movementPanel(ClientArea(), "PnlFire", MovementFireHeight);
    auto *fire = new QFormLayout(PnlFire);
    edReason = combo(PnlFire, "edReason", {});
    lbPersonFire = label(PnlFire, "lbPersonFire");
    fire->addRow(QStringLiteral("Причина увольнения"), edReason);
    fire->addRow(QStringLiteral("Сотрудник"), lbPersonFire);

    PnlTransfer = movementPanel(ClientArea(), "PnlTransfer", MovementTransferHeight);
    auto *transfer = new QVBoxLayout(PnlTransfer);
    auto *transferFields = new QFormLayout;
    lbPersonTrans = label(PnlTransfer, "lbPersonTrans");
    lTo = label(PnlTransfer, "lTo");
    lTo->setText(QStringLiteral("Перевод в"));
    edStructureUnitType = combo(PnlTransfer, "edStructureUnitType",
                                {QStringLiteral("Структурное подразделение"), QStringLiteral("Факультет"),
                                 QStringLiteral("Кафедра")});
    edStructureUnit = buttonEdit(PnlTransfer, "edStructureUnit");
    edPosition = buttonEdit(PnlTransfer, "edPosition");
    // A position can be chosen only within a unit. The box is enabled by
    // edStructureUnitButtonClick and disabled again when the kind of unit changes.
    edPosition->setEnabled(false);
    transferFields->addRow(QStringLiteral("Сотрудник"), lbPersonTrans);
    transferFields->addRow(lTo, edStructureUnitType);
    transferFields->addRow(QString(), edStructureUnit);
    transferFields->addRow(QStringLiteral("на должность"), edPosition);
    transfer->addLayout(transferFields);

    PnlTransferOut = movementPanel(ClientArea(), "PnlTransferOut", MovementTransferOutHeight);
    auto *out = new QFormLayout(PnlTransferOut);
    edStructureOutUnit = buttonEdit(PnlTransferOut, "edStructureOutUnit");
    lbPersonTransOut = label(PnlTransferOut, "lbPersonTransOut");
    out->addRow(QStringLiteral("Место убытия"), edStructureOutUnit);
    out->addRow(QStringLiteral("Сотрудник"), lbPersonTransOut);

    // The order of this list is the order of the panels on screen, from top to bottom.
    for (QWidget *w : {static_cast<QWidget *>(OrderPanel), static_cast<QWidget *>(PositionPanel),
                       static_cast<QWidget *>(pRate), static_cast<QWidget *>(PnlHire), static_cast<QWidget *>(PnlFire),
                       static_cast<QWidget *>(PnlTransfer), static_cast<QWidget *>(PnlTransferOut)})
        root->addWidget(w);
    for (QWidget *w : {static_cast<QWidget *>(PnlHire), static_cast<QWidget *>(PnlFire),
                       static_cast<QWidget *>(PnlTransfer), static_cast<QWidget *>(PnlTransferOut)})
        w->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Сохранить"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);

    // Wraps a handler so that it runs inside xp::runGuarded under its own name. Name is kept as a
    // bare pointer, so callers must pass a string literal, which lives as long as the program.
    auto guard = [this](const char *Name, void (TxpPersonnelEditForm::*Handler)()) {
        return [this, Name, Handler] {
            xp::runGuarded(this, QLatin1String(Name), QStringLiteral("forms"), [this, Handler] { (this->*Handler)(); });
        };
    };
    connect(SaveButton, &QPushButton::clicked, this, guard("SaveButtonClick", &TxpPersonnelEditForm::SaveButtonClick));
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // The button callback passes a QObject pointer that the guarded handler does not take, so a
    // small lambda drops it.
    edOrder->setOnButtonClick([g = guard("edOrderPropertiesButtonClick", &TxpPersonnelEditForm::edOrderPropertiesButtonClick)](
                                  QObject *) { g(); });
    edPerson->setOnButtonClick(
        [g = guard("edPersonButtonClick", &TxpPersonnelEditForm::edPersonButtonClick)](QObject *) { g(); });
    edPosition->setOnButtonClick(
        [g = guard("edPositionButtonClick", &TxpPersonnelEditForm::edPositionButtonClick)](QObject *) { g(); });
    edStructureUnit->setOnButtonClick(
        [g = guard("edStructureUnitButtonClick", &TxpPersonnelEditForm::edStructureUnitButtonClick)](QObject *) { g(); });
    edStructureOutUnit->setOnButtonClick(
        [g = guard("edStructureOutUnitButtonClick", &TxpPersonnelEditForm::edStructureOutUnitButtonClick)](QObject *) {
            g();
        });
    connect(edStructureUnitType, &QComboBox::currentIndexChanged, this,
            guard("edStructureUnitTypeChange", &TxpPersonnelEditForm::edStructureUnitTypeChange));
    connect(cxOverlay, &QComboBox::currentIndexChanged, this,
            guard("cxOverlaycxComboBoxPropertiesChange", &TxpPersonnelEditForm::cxOverlaycxComboBoxPropertiesChange));
}

// Prepares what does not depend on the slot: the kind of unit and the list of dismissal reasons.
void TxpPersonnelEditForm::FormCreate()
{
    TxpForm::FormCreate();
    {
        // Signals are held back so that setting the first kind does not run
        // edStructureUnitTypeChange.
        const QSignalBlocker quiet(edStructureUnitType);
        edStructureUnitType->setCurrentIndex(0);
    }
    dataModule().FillComboFromSQL(edReason,
                                  QStringLiteral("SELECT id, concat('(',code,') ',shortname) as desc FROM c_fire_reason "
                                                 "ORDER BY code"),
                                  false, false);
    // No reason is selected at the start, so the user has to choose one: SaveButtonClick refuses a
    // dismissal while the index is below 0.
    edReason->setCurrentIndex(-1);
    ClearOrder = true;
}

// Sets the form up for the current Action and slot each time it is shown. With ClearOrder false,
// the order and its date are kept from the previous showing.
void TxpPersonnelEditForm::FormShow()
{
    TxpForm::FormShow();
    SetupAction();
    if (ClearOrder)
        edOrderDate->setDate(QDate());
}

// Writes a percentage as a rate with a decimal comma. Whole tens get one digit and others two: 50
// gives 0,5 and 25 gives 0,25, while 100 is written as 1,00.
QString TxpPersonnelEditForm::RateText(qint32 Percent)
{
    if (Percent == 100)
        return QStringLiteral("1,00");
    const double value = Percent / 100.0;
    QString text = QString::number(value, 'f', Percent % 10 != 0 ? 2 : 1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// Offers the rates in steps of ten up to Percent, and Percent itself. For 50 the list is 0,1 to
// 0,5; for 25 it is 0,1, 0,2 and then 0,25, which the loop does not reach.
void TxpPersonnelEditForm::FillRateItems(qint32 Percent)
{
    const QSignalBlocker quiet(cxRate);
    cxRate->clear();
    bool listed = false;
    for (qint32 p = 10; p <= Percent && p <= 100; p += 10) {
        cxRate->addItem(RateText(p));
        listed = listed || p == Percent;
    }
    // Added when Percent is not a multiple of ten between 10 and 100, so the full rate of the slot
    // can still be picked.
    if (!listed)
        cxRate->addItem(RateText(Percent));
}

// Turns a typed rate into a percentage, or returns -1 when the text is not a number with an
// optional decimal comma; a point is refused. The sign is reported apart from the value, so -0,5
// returns 50 with Negative set. At most six digits before the comma keep the result within 32
// bits.
qint32 TxpPersonnelEditForm::RatePercentOfText(const QString &Text, bool *Negative)
{
    // Digits read exactly: 0,29 is 29, not the 28 of a binary product.
    static const QRegularExpression number(QStringLiteral("^(-?)([0-9]{1,6})(?:,([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(Text.trimmed());
    if (Negative)
        *Negative = false;
    if (!m.hasMatch())
        return -1;
    if (Negative)
        *Negative = !m.captured(1).isEmpty();
    // Padding with zeros and cutting to two digits gives hundredths: 5 becomes 50, an absent
    // fraction becomes 00, and 295 becomes 29 without rounding.
    const QString fraction = (m.captured(3) + QStringLiteral("00")).left(2);
    return m.captured(2).toInt() * 100 + fraction.toInt();
}

// Sets the height of the window to the sum of the shown panels, the button row and the status bar.
// An appointment takes 76 + 88 + 96 + 48 = 308 for its panels. isVisibleTo asks whether a widget
// would be visible once the form is, so the sum also works before the window appears.
void TxpPersonnelEditForm::resizeToPanels()
{
    int height = StatusBar1 && StatusBar1->isVisibleTo(this) ? StatusBar1->sizeHint().height() : 0;
    // For a transfer pRate sits inside PnlTransfer, whose height already includes it. The test of
    // the parent keeps it from being counted twice.
    for (QWidget *w : {static_cast<QWidget *>(OrderPanel), static_cast<QWidget *>(PositionPanel),
                       static_cast<QWidget *>(pRate), static_cast<QWidget *>(PnlHire), static_cast<QWidget *>(PnlFire),
                       static_cast<QWidget *>(PnlTransfer), static_cast<QWidget *>(PnlTransferOut)})
        if (w->isVisibleTo(this) && w->parentWidget() == ClientArea())
            height += w->height();
    height += SaveButton->sizeHint().height();
    resize(width(), height);
}

// Fills the rate box and remembers the rate as the upper limit that SaveButtonClick enforces. A
// military position has the single choice 1,00 and a locked box; any other offers steps up to
// Rate, and Enabled decides whether the user may change it.
void TxpPersonnelEditForm::setRateFrom(qint32 Rate, bool Military, bool Enabled)
{
    if (Military) {
        const QSignalBlocker quiet(cxRate);
        cxRate->clear();
        cxRate->addItem(QStringLiteral("1,00"));
        cxRate->setCurrentText(QStringLiteral("1,00"));
        cxRate->setEnabled(false);
    } else {
        FillRateItems(Rate);
        cxRate->setCurrentText(RateText(Rate));
        cxRate->setEnabled(Enabled);
    }
    SlotRate = Rate;
}

// Brings the whole form into the state for Action: clears earlier choices, shows the right panels,
// then loads the slot and fills the labels, the kind of employment and the rate. The window is
// resized at the end, when the visibility of the panels is settled.
void TxpPersonnelEditForm::SetupAction()
{
    for (TqdmButtonEdit *e : {edPerson, edStructureUnit, edPosition}) {
        e->setText(QString());
        SetTag(e, 0);
    }
    // When ClearOrder is false, the order chosen earlier stays, so several movements can be
    // entered under the same order.
    if (ClearOrder) {
        edOrder->setText(QString());
        SetTag(edOrder, 0);
    }
    // An Action outside 0 to 3 is shown as an appointment, which also keeps the index within
    // MovementActions.
    const qint32 action = Action < 0 || Action > 3 ? 0 : Action;
    OrderCodes = QString::fromUtf8(MovementActions[action].Codes);
    lblAction->setText(QString::fromUtf8(MovementActions[action].Title));
    QFrame *panels[] = {PnlHire, PnlFire, PnlTransfer, PnlTransferOut};
    // The array follows the numbers of Action, so exactly one of the four panels is shown: 0 hire,
    // 1 fire, 2 transfer, 3 transfer out.
    for (int i = 0; i < 4; ++i)
        panels[i]->setVisible(i == action);
    pRate->setVisible(action == 0 || action == 2);
    // For a transfer the rate belongs below the new position, so its panel moves into PnlTransfer,
    // which grows to 132 + 96 = 228. The test of the parent makes the move happen once, even if
    // the form is shown again.
    if (action == 2 && pRate->parentWidget() != PnlTransfer) {
        static_cast<QVBoxLayout *>(PnlTransfer->layout())->addWidget(pRate);
        PnlTransfer->setFixedHeight(MovementTransferHeight + MovementRateHeight);
    }

    const TMovementUnit &unit = movementUnit(UnitKind);
    m_unitTable = QLatin1String(unit.Table);
    m_unitKey = QLatin1String(unit.Key);
    m_unitName = QLatin1String(unit.Name);

    // Reads one staff row by mode and id and joins its unit, position and holder. The required
    // rank and level are joined only when the slot has no holder. CONCAT_WS skips nulls, so NULLIF
    // drops parts that say nothing: a rate of 100 is left out, while 50 is shown as 0.50.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT \r\n  t.structid, \r\n  d.%3:s AS div_name, \r\n  t.positionid, \r\n"
            "  CASE WHEN COALESCE(t.pos_overlay, FALSE) IS TRUE THEN 1 ELSE 0 END AS pos_overlay, \r\n"
            "  t.pos_overlay_type, \r\n  COALESCE(t.rate, 100) AS rate,   CONCAT_WS( \r\n    ', ', \r\n    pos.name, \r\n"
            "    'ставка: ' || CAST(NULLIF(t.rate,100) / 100.0 AS char(4)), 'разряд:' || NULLIF(t.tariff, ''), \r\n"
            "    CASE \r\n      WHEN t.pos_overlay THEN \r\n                           CASE \r\n"
            "                             WHEN COALESCE(t.pos_overlay_type, 0) = 0 THEN 'совмещение' \r\n"
            "                             ELSE 'внутреннее совместительство' \r\n                           END \r\n"
            "      ELSE NULL \r\n    END \r\n  ) AS pos_name,   p.mid, \r\n  CONCAT_WS( \r\n    ', ', \r\n"
            "    xp_format_fio(p.lastname, p.firstname, p.patronymic, 0), \r\n    NULLIF(r.short_title,''), \r\n"
            "    NULLIF(ad.shortname,''), \r\n    NULLIF(at.shortname,''), \r\n    NULLIF(l.shortname,'') \r\n"
            "  ) AS fio,   r.short_title as military_rank, \r\n  NULLIF(l.shortname,'нет') AS level, \r\n"
            "  t.vus as vus, \r\n  pf.perstype, \r\n  pos.civil_or_military \r\nFROM (%0:s) t \r\n"
            "JOIN %1:s d on d.%2:s = t.structid \r\nJOIN positions pos ON pos.pid = t.positionid \r\n"
            "LEFT JOIN people p ON p.mid = t.mid \r\nLEFT JOIN xp_personal_file pf ON pf.mid = p.mid \r\n"
            "LEFT JOIN  military_rank r ON p.mid IS NULL AND r.id_mil_rank = t.military_rank \r\n"
            "LEFT JOIN academicdegree ad ON ad.agid = pf.\"AcademicDegree\" \r\n"
            "LEFT JOIN academictitle at ON at.atid = pf.\"AcademicTitle\" \r\n"
            "LEFT JOIN c_officer_level l ON p.mid IS NULL AND l.id = t.c_officer_level \r\n"
            "WHERE t.mode = %4:d \r\n  AND t.id = %5:d "),
        {TPersonnelAssignmentFrame::WorkStaffQuery(), m_unitTable, m_unitKey, m_unitName, qint64(UnitKind),
         qint64(SlotId)}));
    // With no row found, the labels and the rate limit keep what they held, and the window keeps
    // its size.
    if (q->IsEmpty())
        return;
    q->First();
    // These two helpers treat a missing column and a null alike, as an empty text or 0, so the
    // code below needs no checks of its own.
    auto text = [&q](const char *Name) {
        TField *f = q->FindField(QString::fromLatin1(Name));
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    auto number = [&q](const char *Name) {
        TField *f = q->FindField(QString::fromLatin1(Name));
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    SetTag(lbStructUnit, number("structid"));
    lbStructUnit->setText(text("div_name"));
    SetTag(lbPosition, number("positionid"));
    QString position = text("pos_name");
    // Each requirement is added to the position only when it has a value, so a slot without
    // requirements shows the plain name.
    for (const auto &[caption, field] : {std::pair{", треб. звание: ", "military_rank"}, std::pair{", треб. уровень: ", "level"},
                                         std::pair{", треб. ВУС: ", "vus"}})
        if (const QString value = text(field); !value.isEmpty())
            position += QString::fromUtf8(caption) + value;
    lbPosition->setText(position);
    // The labels of all three panels are filled, although one at most is visible. For a vacant
    // slot the tag is 0.
    for (QLabel *l : {lbPersonFire, lbPersonTransOut, lbPersonTrans}) {
        SetTag(l, number("mid"));
        l->setText(text("fio"));
    }
    SlotIsOverlay = number("pos_overlay") == 1;
    {
        // The handler of cxOverlay is kept quiet because the visibility of the type box is set
        // directly below.
        const QSignalBlocker quiet(cxOverlay);
        cxOverlay->setCurrentIndex(number("pos_overlay"));
    }
    // Main or combined work can be chosen only for an appointment. For a transfer the type is
    // locked too, until edPositionButtonClick takes it from the new position.
    cxOverlay->setEnabled(action == 0);
    cxOverlayType->setEnabled(action != 2);
    cxOverlayType->setVisible(SlotIsOverlay);
    SlotOverlayType = number("pos_overlay_type");
    cxOverlayType->setCurrentIndex(SlotOverlayType);
    // For a transfer the rate shown here is that of the present slot and cannot be edited; picking
    // the new position replaces both the rate and its limit.
    setRateFrom(number("rate"), number("civil_or_military") == 1, action != 2);
    // Service members are appointed rather than transferred, so the caption depends on the kind of
    // personnel stored in the holder's file.
    lTo->setText((action == 2 || action == 3) && text("perstype") == QStringLiteral("Военнослужащие")
                     ? QStringLiteral("Назначить в")
                     : QStringLiteral("Перевод в"));
    resizeToPanels();
}

// The type has a meaning only for combined work, so it is hidden for the main position at index 0
// and when nothing is selected.
void TxpPersonnelEditForm::cxOverlaycxComboBoxPropertiesChange()
{
    cxOverlayType->setVisible(cxOverlay->currentIndex() > 0);
}

// Lets the user pick an order whose subtype code is in OrderCodes, which SetupAction sets for the
// action. The newest orders come first. The form keeps the earlier order if the picker returns
// false or its result is not a number.
void TxpPersonnelEditForm::edOrderPropertiesButtonClick()
{
    QString result;
    const QString sql = QStringLiteral(
        "SELECT idorder, ordernum as \"№ приказа\", orderdate as \"дата приказа\", nir_name as \"Название приказа\",  "
        "COALESCE(xp_get_order_target(o.idorder),'Общеакадемический') as \"Подразделения\" FROM orders o    "
        "JOIN order_sub_type st ON st.order_sub_type =o.order_sub_type    "
        "JOIN order_types t ON t.order_type_id = o.order_type_id AND t.doc_type = o.doc_type "
        "WHERE o.doc_type='O'  AND t.order_type_id = 29  AND st.code IN ('") + OrderCodes +
                        QStringLiteral("') ORDER BY orderdate desc ");
    if (!SelectValuesWithAccess(sql, QStringLiteral("orders"), QStringLiteral("idorder"), this, QVariant(), result,
                                QStringLiteral("O"), QStringLiteral("Приказ"), true, false, Tag(edOrder),
                                QStringLiteral("Режимы"), QStringLiteral("Приказы"), QString(), QString()))
        return;
    bool ok = false;
    const qint32 id = result.trimmed().toInt(&ok);
    if (!ok)
        return;
    SetTag(edOrder, id);
    QString name;
    dataModule().GetStringFromSQL(name, QStringLiteral("SELECT nir_name FROM orders WHERE idorder = ") + QString::number(id));
    edOrder->setText(name);
}

QString TxpPersonnelEditForm::PersonPositionsQuery(qint32 Person)
{
    // The other rows of a person, none left out (no position key matches -1).
    return TPersonnelAssignmentFrame::OtherPositionsQuery(Person, -1);
}

// Refuses a person without any position when the slot is a combined one of type 0 or 1, since a
// first position has to be the main one. It judges by the slot loaded in SetupAction, not by the
// current choice in cxOverlay. On refusal the person box is emptied, so an earlier choice is lost
// too.
bool TxpPersonnelEditForm::CheckFirstPositionMain(qint32 Person)
{
    const bool holdsNone = dataModule().CreateDataSetFromSQL(PersonPositionsQuery(Person))->IsEmpty();
    if (SlotIsOverlay && SlotOverlayType < 2 && holdsNone) {
        edPerson->setText(QString());
        SetTag(edPerson, 0);
        ShowInformation(QStringLiteral("Первая должность сотрудника должна быть основной"));
        return false;
    }
    return true;
}

// Makes one line of the summary: the position, whether it is combined or main, the rate and the
// unit. A main position Доцент with rate 1 at Кафедра gives Доцент (основная, ставка 1), Кафедра.
QString TxpPersonnelEditForm::FormatPositionLine(const QString &Position, bool Combined, const QString &Rate,
                                                 const QString &Title)
{
    // The first letter of "cовмещение" is a Latin c, as the system has it.
    return Position + (Combined ? QStringLiteral(" (cовмещение, ") : QStringLiteral(" (основная, ")) +
           QStringLiteral("ставка ") + Rate + QStringLiteral("), ") + Title;
}

// Tells the user what the appointment will do and lists the positions the person already holds. It
// only informs: there is no choice to make here, and the person is already set when it is called.
void TxpPersonnelEditForm::ShowAppointmentSummary(qint32 Person)
{
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("SELECT xp_format_fio(p.lastname, p.firstname,p.patronymic,0) "
                                                                  "FROM people p WHERE p.mid=%d"),
                                                   {qint64(Person)}));
    QString text = xp::format(QStringLiteral("%s будет назначен(а) на должность %s %s %s %s %s %s"),
                              {name, QStringLiteral("\r\n"), lbPosition->text(), QStringLiteral("\r\n"),
                               lbStructUnit->text(), QStringLiteral("\r\n"), QStringLiteral("\r\n")});
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(PersonPositionsQuery(Person));
    if (!q->IsEmpty()) {
        text += QStringLiteral("Текущие должности сотрудника: ") + QStringLiteral("\r\n");
        // A null in pos_overlay is read as a main position. The columns name, rate and title are
        // used without a check, so the query of the assignment frame has to supply them.
        for (q->First(); !q->Eof(); q->Next()) {
            TField *overlay = q->FindField(QStringLiteral("pos_overlay"));
            text += FormatPositionLine(q->FindField(QStringLiteral("name"))->AsString(),
                                       overlay && !overlay->IsNull() && overlay->AsBoolean(),
                                       q->FindField(QStringLiteral("rate"))->AsString(),
                                       q->FindField(QStringLiteral("title"))->AsString()) +
                    QStringLiteral("\r\n");
        }
    }
    ShowInformation(text);
}

// Picks the person for an appointment. Candidates are staff with a suitable work status, or people
// of category 3 or 4 without a closing transfer record. The choice takes effect only after
// CheckFirstPositionMain agrees.
void TxpPersonnelEditForm::edPersonButtonClick()
{
    const QString staff = xp::format(TPersonnelAssignmentFrame::InstitutionStaffQuery(), {qint64(UnitKind), qint64(UnitId)});
    // For a main position, people already on this staff are left out; for a combined one, only
    // holders of a main position there are offered. COALESCE matters in the first case: a vacant
    // slot has a null mid, and NOT IN over a list with a null would match nobody.
    const QString filter =
        cxOverlay->currentIndex() <= 0
            ? xp::format(QStringLiteral(" AND p.mid NOT IN (SELECT COALESCE(q.mid, 0) FROM (%0:s) q) "), {staff})
            : xp::format(QStringLiteral(" AND p.mid IN (SELECT COALESCE(q.mid, 0) FROM (%0:s) q WHERE "
                                        "COALESCE(q.pos_overlay, FALSE) IS FALSE) "),
                         {staff});
    // The filter begins with AND and is joined to the end of this text, so the OR between the two
    // groups of people must stay inside its parentheses. ORDER BY counts columns: 2 is the name, 5
    // the rank and 6 the degree.
    const QString sql =
        QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS \"Фамилия Имя Отчество\", p.login AS \"Логин\", "
                       "CASE WHEN pf.workstatus = 'Работает' THEN 'Постоянный состав' "
                       "WHEN pf.workstatus = 'Внешний совместитель' THEN 'Внешний совместитель' ELSE c.name END AS \"Категория\", "
                       "mr.short_title AS \"Звание\", ad.shortname AS \"Науч. степень\", at.shortname AS \"Науч. звание\", "
                       "l.shortname AS \"Подготовка\", pf.vus AS \"ВУС\" "
                       "FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid "
                       "LEFT JOIN prep_struc_category c ON c.cid = pf.category "
                       "LEFT JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" "
                       "LEFT JOIN academicdegree ad ON ad.agid = pf.\"AcademicDegree\" "
                       "LEFT JOIN academictitle at ON at.atid = pf.\"AcademicTitle\" "
                       "LEFT JOIN c_officer_level l ON l.id = pf.\"OfficerTrainingLevelID\" "
                       "WHERE (pf.workstatus IN ('Работает', 'Внешний совместитель') OR (pf.category IN (3, 4) AND NOT EXISTS "
                       "(SELECT 1 FROM groupuser_transfer gt JOIN xp_status xs ON xs.xp_key = gt.xp_status "
                       "WHERE gt.mid = p.mid AND xs.\"Type\" IN ('Отчисление', 'Выпуск', 'Архивная запись')))) ") +
        filter + QStringLiteral("ORDER BY 2, 5, 6");
    QString result;
    if (!SelectValues(sql, QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), result, QString(),
                      QStringLiteral("Сотрудник"), false, false, Tag(edPerson), QString(), QString(), QString(), false,
                      false))
        return;
    bool ok = false;
    const qint32 person = result.trimmed().toInt(&ok);
    if (!ok || !CheckFirstPositionMain(person))
        return;
    SetTag(edPerson, person);
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("SELECT xp_format_fio(p.lastname, p.firstname,p.patronymic,0) "
                                                                  "FROM people p WHERE p.mid=%d"),
                                                   {qint64(person)}));
    edPerson->setText(name);
    ShowAppointmentSummary(person);
    // The list of people depended on the kind of employment, so that choice is locked once a
    // person is set. Changing it afterwards could leave a person whom the other filter would have
    // excluded.
    cxOverlay->setEnabled(false);
    cxOverlayType->setEnabled(false);
}

// Each kind of unit has its own table and keys, so a key picked for one kind would point to an
// unrelated row of another. Unit and position are cleared, and the position waits for a new unit.
void TxpPersonnelEditForm::edStructureUnitTypeChange()
{
    for (TqdmButtonEdit *e : {edStructureUnit, edPosition}) {
        e->setText(QString());
        SetTag(e, 0);
    }
    edPosition->setEnabled(false);
}

// Picks the receiving unit from the table of the chosen kind and reads its name. No selection in
// the kind box counts as kind 0.
void TxpPersonnelEditForm::edStructureUnitButtonClick()
{
    const int kind = edStructureUnitType->currentIndex() < 0 ? 0 : edStructureUnitType->currentIndex();
    static const char *const lists[] = {
        "select d.sdid, d.code as \"Код\", l.levelname as \"Тип\", d.divisionname as \"Подразделение\", vd.name as "
        "\"Вышестоящее подразделение\" from struct_divisions d left join struct_divisions_levels l on l.sdlid=d.sdlid "
        "left join vw_divisions vd on d.f_owner = vd.id ORDER BY 2, 3, 4",
        "select f.idfaculty, f.subdivision_code as \"Код\", f.faculty as \"Факультет\", vd.name as \"Вышестоящее "
        "подразделение\" from faculty f left join vw_divisions vd on f.f_owner = vd.id ORDER BY 2, 3",
        "select c.idcathedra, c.subdivision_code as \"Код\", c.cathedra as \"Кафедра\", vd.name as \"Вышестоящее "
        "подразделение\" from cathedras c left join vw_divisions vd on c.faculty = vd.id ORDER BY 2, 3",
    };
    const TMovementUnit &unit = movementUnit(kind);
    QString result;
    if (!SelectValues(QString::fromUtf8(lists[kind > 2 ? 0 : kind]), QLatin1String(unit.Table), QLatin1String(unit.Key),
                      this, QVariant(), result, QString(), QStringLiteral("Подразделение"), false, false,
                      Tag(edStructureUnit), QString(), QString(), QString(), false, false))
        return;
    bool ok = false;
    const qint32 id = result.trimmed().toInt(&ok);
    if (!ok)
        return;
    SetTag(edStructureUnit, id);
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("select %2:s from %0:s where %1:s=%3:d"),
                                                   {QLatin1String(unit.Table), QLatin1String(unit.Key),
                                                    QLatin1String(unit.Name), qint64(id)}));
    edStructureUnit->setText(name);
    // The vacant positions belong to one unit, so a position picked earlier is dropped here, even
    // if the same unit is chosen again.
    edPosition->setText(QString());
    SetTag(edPosition, 0);
    edPosition->setEnabled(true);
}

// Picks a vacant position in the chosen unit, then takes the kind of employment and the rate from
// it. The unit must be picked first, as its tag limits the list.
void TxpPersonnelEditForm::edPositionButtonClick()
{
    const QString staff = xp::format(TPersonnelAssignmentFrame::InstitutionStaffQuery(), {qint64(UnitKind), qint64(UnitId)});
    const qint32 kind = edStructureUnitType->currentIndex() < 0 ? 0 : edStructureUnitType->currentIndex();
    const qint32 unit = Tag(edStructureUnit);
    // Rows without a holder are grouped by code, position, rate, tariff, level and rank, so equal
    // vacancies appear as one line. min(t.id) then stands for the whole group: of three equal
    // vacancies with ids 12, 15 and 18, the result is 12.
    const QString sql = xp::format(
        QStringLiteral("SELECT \r\n  min(t.id) AS id, \r\n  t.code AS \"Код\", \r\n  p.name AS \"Должность\", \r\n"
                       "  to_char(t.rate/100.00, '0.00') AS \"Ставка\", \r\n  t.tariff AS \"Тариф\", \r\n"
                       "  l.shortname as \"Подготовка\", \r\n  r.title AS \"Требуемое звание\" \r\nFROM (%0:s) t \r\n"
                       "JOIN positions p ON p.pid = t.positionid \r\nLEFT JOIN military_rank r ON r.id_mil_rank = t.military_rank \r\n"
                       "LEFT JOIN c_officer_level l ON l.id = t.c_officer_level \r\n"
                       "WHERE COALESCE(t.mid, 0) = 0 AND t.mode = %1:d AND t.structid = %2:d /*AND %3:s COALESCE(t.pos_overlay, FALSE)*/ \r\n"
                       "GROUP BY t.code, p.pid, p.name, t.rate, t.tariff, l.id,l.shortname, r.id_mil_rank, r.title \r\n"
                       "ORDER BY t.code IS NULL, t.code, p.name, t.rate, t.tariff "),
        {staff, qint64(kind), qint64(unit), QString()});
    QString result;
    if (!SelectValues(sql, QStringLiteral("tmp_pos"), QStringLiteral("id"), this, QVariant(), result, QString(),
                      QStringLiteral("Должность"), false, false, Tag(edPosition), QString(), QString(), QString(), false,
                      false))
        return;
    bool ok = false;
    const qint32 row = result.trimmed().toInt(&ok);
    if (!ok)
        return;
    SetTag(edPosition, row);
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("SELECT CONCAT_WS(' ', t.code, p.name) AS name \r\n"
                                                                  "FROM (%0:s) t JOIN positions p ON p.pid = t.positionid \r\n"
                                                                  "WHERE t.mode = %1:d AND t.id = %2:d "),
                                                   {staff, qint64(kind), qint64(row)}));
    edPosition->setText(name);
    qint32 overlay = 0, overlayType = 0, rate = 100, military = 0;
    // Reads the details of the picked row. The null replacements are the same as the starting
    // values above: main position, type 0, full rate and civilian.
    dataModule().GetRowFromSQL(
        xp::format(QStringLiteral("SELECT CASE WHEN COALESCE(t.pos_overlay, FALSE) THEN 1 ELSE 0 END, "
                                  "COALESCE(t.pos_overlay_type, 0), COALESCE(t.rate, 100), COALESCE(t.civil_or_military, 0) "
                                  "FROM (%0:s) t WHERE t.mode = %1:d AND t.structid = %2:d AND t.id = %3:d"),
                   {staff, qint64(kind), qint64(unit), qint64(row)}),
        {&overlay, &overlayType, &rate, &military});
    {
        // With the signal blocked, cxOverlaycxComboBoxPropertiesChange does not run, so the
        // visibility of the type box is set by hand below.
        const QSignalBlocker quiet(cxOverlay);
        cxOverlay->setCurrentIndex(overlay);
    }
    cxOverlayType->setCurrentIndex(overlayType);
    cxOverlayType->setVisible(overlay > 0);
    // SetupAction locked the type for a transfer; it is opened again only when the new position is
    // a combined one.
    if (Action == 2 && cxOverlay->currentIndex() > 0)
        cxOverlayType->setEnabled(true);
    // From here on the limit is the rate of the new position and no longer that of the old slot.
    // If it is 50, the box offers 0,1 to 0,5, and SaveButtonClick refuses more.
    setRateFrom(rate, military == 1, true);
    pRate->setVisible(true);
}

// Picks the place a person leaves for from xp_clients. The key goes to the tag, where
// SaveButtonClick looks for it, and the name is read again by that key for display.
void TxpPersonnelEditForm::edStructureOutUnitButtonClick()
{
    QString result;
    if (!SelectValues(QStringLiteral("SELECT c.idclient, c.shortname as \"Кр. название\", c.name as \"Название\", "
                                     "s.subject as \"Регион\", c.address as \"Адрес\" FROM xp_clients c  "
                                     "LEFT JOIN xp_subjects s ON s.idsubject = c.region ORDER BY 2"),
                      QStringLiteral("xp_clients"), QStringLiteral("idclient"), this, QVariant(), result, QString(),
                      QStringLiteral("Место убытия"), false, false, Tag(edStructureOutUnit), QString(), QString(),
                      QString(), false, false))
        return;
    bool ok = false;
    const qint32 id = result.trimmed().toInt(&ok);
    if (!ok)
        return;
    SetTag(edStructureOutUnit, id);
    QString name;
    dataModule().GetStringFromSQL(name, QStringLiteral("SELECT name FROM xp_clients WHERE idclient = ") + QString::number(id));
    edStructureOutUnit->setText(name);
}

// Checks the input from the general to the particular: date and order, then the choice the action
// needs, then the distance between the dates, then the rate. The first failure stops with a
// message and the dialog stays open.
void TxpPersonnelEditForm::SaveButtonClick()
{
    // Focus moves to the field only if it is enabled. The helper returns nothing, so a call to it
    // can stand in the return statement of this void method.
    auto refuse = [](QWidget *Field, const QString &Text, bool Warning) {
        if (Field->isEnabled())
            Field->setFocus();
        if (Warning)
            ShowWarning(Text);
        else
            ShowInformation(Text);
        return;
    };
    const QDate date = edOrderDate->Date();
    if (!date.isValid())
        return refuse(edOrderDate, QStringLiteral("Укажите корректную дату"), true);
    if (Tag(edOrder) == 0)
        return refuse(edOrder, QStringLiteral("Выберите приказ"), true);
    switch (Action) {
    case 0:
        if (Tag(edPerson) == 0)
            return refuse(edPerson, QStringLiteral("Выберите сотрудника"), true);
        break;
    case 1:
        if (edReason->currentIndex() < 0)
            return refuse(edReason, QStringLiteral("Выберите причину увольнения"), true);
        break;
    case 2:
        if (Tag(edStructureUnit) == 0)
            return refuse(edStructureUnit, QStringLiteral("Выберите подразделение"), true);
        if (Tag(edPosition) == 0)
            return refuse(edPosition, QStringLiteral("Выберите должность"), true);
        break;
    case 3:
        if (Tag(edStructureOutUnit) == 0)
            return refuse(edStructureOutUnit, QStringLiteral("Выберите подразделение"), true);
        break;
    default:
        break;
    }
    // The date is fetched as text in a fixed pattern and parsed with the same one, so it does not
    // depend on regional settings. The two patterns must be changed together.
    QString orderText;
    dataModule().GetStringFromSQL(orderText, xp::format(QStringLiteral("SELECT TO_CHAR(orderdate, 'DD.MM.YYYY') FROM orders "
                                                                       "WHERE idorder = %d"),
                                                        {qint64(Tag(edOrder))}));
    const QDate orderDate = QDate::fromString(orderText, QStringLiteral("dd.MM.yyyy"));
    // Both ends are allowed: an order of 15 March accepts 15 January to 15 May. addMonths moves to
    // the last day of a shorter month, so for 31 December the upper limit is the end of February.
    // An order without a readable date is refused with the same message.
    if (!orderDate.isValid() || date < orderDate.addMonths(-2) || date > orderDate.addMonths(2)) {
        const QString text =
            Action == 0 ? QStringLiteral("Дата назначения не может отличаться от даты приказа более чем на 2 месяца. \r\n"
                                         "Проверьте дату приказа и дату назначения")
            : Action == 2
                ? QStringLiteral("Дата перевода не может отличаться от даты приказа более чем на 2 месяца. \r\n"
                                 "Проверьте дату приказа и дату перевода")
                : QStringLiteral("Дата перевода (увольнения) не может отличаться от даты приказа более чем на 2 месяца. \r\n"
                                 "Проверьте дату приказа и дату перевода (увольнения)");
        return refuse(edOrderDate, text, false);
    }
    // The rate is checked only where its panel is shown, for an appointment or a transfer. In the
    // other cases NewRate is left as it was.
    if (pRate->isVisibleTo(this)) {
        bool negative = false;
        const qint32 percent = RatePercentOfText(cxRate->currentText(), &negative);
        // Text that cannot be read gives -1 and has its own message. Zero is caught by the next
        // check, as is 0,004, whose two kept digits are both 0.
        if (percent < 0)
            return refuse(cxRate, QStringLiteral("Некорректное значение ставки"), false);
        if (negative || percent <= 0)
            return refuse(cxRate, QStringLiteral("Ставка должна более 0"), false);
        // The limit comes from the last setRateFrom call. With a limit of 50, a typed 0,6 gives 60
        // and is refused, while 0,5 passes.
        if (percent > SlotRate)
            return refuse(cxRate, QStringLiteral("Ставка должна быть не более ") + RateText(SlotRate), false);
        NewRate = percent;
    }
    IsOverlay = cxOverlay->currentIndex() != 0;
    // A hidden type box gives -1, meaning no type. That covers a main position and also the
    // actions without a rate panel, since a control inside a hidden panel is not visible to the
    // form.
    OverlayType = cxOverlayType->isVisibleTo(this) ? cxOverlayType->currentIndex() : -1;
    // Set last, after the checks have passed and the result fields are filled, because it ends the
    // dialog with success.
    SetModalResult(mrOk);
}
