/*
 * Edits a duration as weeks, days, hours and credit units, and keeps the four in step by fixed
 * ratios. In standard mode RecalcFromWeeks derives hours and units from weeks and days; in
 * alternative mode RecalcFromLabour goes the other way. Two more check boxes free the hours or the
 * units from that derivation. The recalculations write into editors whose change handlers call the
 * recalculations again, so guards at their top and the m_handlersAttached flag decide which
 * direction is in force. FormShow loads the fields into the editors, and the fields then follow
 * the edits until a button closes the form.
 */
#include "xpQualifDemandTimeSummaryEditFormUnit.h"

#include "Colors.h"
#include "Format.h"
#include "cxeditors.h"
#include "genmessagesunit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// These ratios depend on each other: 6 days of 9 hours make the 54-hour week, and a day is 9/36 =
// 0.25 of a unit. Changing one alone breaks the split in RecalcFromLabour, the quarter steps of
// the units and the maximum of 5 days.
constexpr int kHoursPerWeek = 54;
constexpr int kHoursPerDay = 9;
constexpr int kDaysPerWeek = 6;
constexpr double kHoursPerUnit = 36;

} // namespace

TxpShape::TxpShape(TColor Color, QWidget *parent) : QWidget(parent), BrushColor(Color) {}

void TxpShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    pen.setWidth(PenWidth);
    p.setPen(pen);
    p.setBrush(xp::tcolorToQColor(BrushColor));
    const int half = PenWidth / 2;
    // Qt centres the pen on the rectangle's edge, so the rectangle shrinks by the pen width to
    // keep the whole outline inside the widget. A width of 3 takes 1 pixel off the left and top
    // and 2 off the right and bottom.
    p.drawRect(rect().adjusted(half, half, -half - PenWidth % 2, -half - PenWidth % 2));
}

TxpQualifDemandTimeSummaryEditForm::TxpQualifDemandTimeSummaryEditForm(QObject *Owner)
    : TxpForm(Owner, TDeferredCreate{})
{
    // The widgets must exist before FormCreate runs, because it sets limits on the editors.
    buildUi();
    FinishCreate();
}

TxpQualifDemandTimeSummaryEditForm::~TxpQualifDemandTimeSummaryEditForm() = default;

void TxpQualifDemandTimeSummaryEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpQualifDemandTimeSummaryEditForm"));
    setWindowTitle(QStringLiteral("Изменение (часы)"));
    auto *root = new QVBoxLayout(ClientArea());
    PanelMain = new QWidget(ClientArea());
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    PanelMain->setFixedSize(420, 250);
    root->addWidget(PanelMain);

    auto label = [this](const char *name, const QString &text, int x, int y) {
        auto *l = new QLabel(text, PanelMain);
        l->setObjectName(QString::fromLatin1(name));
        l->move(x, y);
        return l;
    };
    auto shape = [this](const char *name, TColor color, const QRect &r) {
        auto *s = new TxpShape(color, PanelMain);
        s->setObjectName(QString::fromLatin1(name));
        s->setGeometry(r);
        // Shapes go behind their siblings, so that the labels and editors laid over them stay
        // visible.
        s->lower();
        return s;
    };
    auto valueLabel = [this](const char *name) {
        auto *l = new QLabel(PanelMain);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignCenter);
        l->setFixedHeight(20);
        return l;
    };
    auto spin = [this](const char *name) {
        auto *s = new TcxSpinEdit(PanelMain);
        s->setObjectName(QString::fromLatin1(name));
        s->setFixedHeight(24);
        s->installEventFilter(this);
        return s;
    };

    lbWeeksEdit = label("lbWeeksEdit", QStringLiteral("Длительность (нед)"), 8, 6);
    lbAbsent = label("lbAbsent", QStringLiteral("(дней)"), 140, 6);
    // Colours are TColor values with blue in the high byte and red in the low one: 0x40A0FF is red
    // FF, green A0, blue 40, an orange.
    YellowShape = shape("YellowShape", 0x80FFFF, QRect(8, 26, 120, 34));
    LilyShape = shape("LilyShape", 0xFFC8E6, QRect(140, 26, 120, 34));
    lbWeeksYellow = valueLabel("lbWeeksYellow");
    lbDaysLily = valueLabel("lbDaysLily");
    cxWeeksSpinEdit = spin("cxWeeksSpinEdit");
    cxDaysSpinEdit = spin("cxDaysSpinEdit");

    lbWeeks = label("lbWeeks", QStringLiteral("Недели"), 8, 70);
    lbHours = label("lbHours", QStringLiteral("Часы"), 140, 70);
    lbLabour = label("lbLabour", QStringLiteral("З.Е."), 272, 70);
    GreenShape = shape("GreenShape", 0x80FF80, QRect(8, 90, 120, 34));
    OrangeShape = shape("OrangeShape", 0x40A0FF, QRect(140, 90, 120, 34));
    BlueShape = shape("BlueShape", 0xFFC080, QRect(272, 90, 120, 34));
    lbWeeksGreen = valueLabel("lbWeeksGreen");
    lbHoursOrange = valueLabel("lbHoursOrange");
    lbLabourBlue = valueLabel("lbLabourBlue");
    cxHoursSpinEdit = spin("cxHoursSpinEdit");
    LabourSpinEdit = new TcxCalcEdit(PanelMain);
    LabourSpinEdit->setObjectName(QStringLiteral("LabourSpinEdit"));
    LabourSpinEdit->setFixedHeight(24);
    LabourSpinEdit->setDecimals(2);
    // One step of 0.25 units is 9 hours, exactly one day. The upper limit gives 82.25 * 36 = 2961
    // hours, or 54 weeks and 5 days.
    LabourSpinEdit->setSingleStep(0.25);
    LabourSpinEdit->setRange(0, 82.25);
    LabourSpinEdit->setLocale(QLocale(QLocale::Russian, QLocale::Russia)); // "," as the separator
    LabourSpinEdit->installEventFilter(this);

    auto check = [this](const char *name, const QString &text, int y) {
        auto *c = new TcxCheckBox(PanelMain);
        c->setObjectName(QString::fromLatin1(name));
        c->setText(text);
        c->move(8, y);
        c->adjustSize();
        // The three boxes share one handler, since the layout depends on their combination and not
        // on the box that changed.
        c->setOnChange([this](QObject *) { cbAltEvalChange(); });
        return c;
    };
    cbAltEval = check("cbAltEval", QStringLiteral("Альтернативный расчёт"), 134);
    cbUserEval = check("cbUserEval", QStringLiteral("Свободное заполнение часов"), 158);
    cbUserLabour = check("cbUserLabour", QStringLiteral("Ввод требуемого значения З.Е."), 182);
    lbWeekHours = label("lbWeekHours", QString(), 8, 214);
    lbWeekHours->setFixedWidth(400);

    // The designed arrangement: the standard mode.
    YellowShape->hide();
    LilyShape->hide();
    lbWeeksYellow->hide();
    lbDaysLily->hide();
    // cbAltEvalChange rearranges the widgets when a box changes, so this starting layout has to
    // match its standard branch for a form that opens with no box ticked.
    placeIn(cxWeeksSpinEdit, YellowShape);
    placeIn(cxDaysSpinEdit, LilyShape);
    placeIn(lbWeeksGreen, GreenShape);
    placeIn(lbHoursOrange, OrangeShape);
    placeIn(cxHoursSpinEdit, OrangeShape);
    cxHoursSpinEdit->hide();
    cxHoursSpinEdit->setReadOnly(true);
    placeIn(lbLabourBlue, BlueShape);
    placeIn(LabourSpinEdit, BlueShape);
    LabourSpinEdit->hide();
    LabourSpinEdit->setReadOnly(true);

    // The flag keeps the handlers quiet while FormShow fills the editors one after another.
    // Otherwise setting the weeks would run RecalcFromWeeks while the days editor still held its
    // old value, and the Days about to be loaded would be overwritten.
    connect(cxWeeksSpinEdit, &QSpinBox::valueChanged, this, [this] {
        if (m_handlersAttached)
            cxWeeksSpinEditChange();
    });
    connect(cxDaysSpinEdit, &QSpinBox::valueChanged, this, [this] {
        if (m_handlersAttached)
            cxDaysSpinEditChange();
    });
    connect(cxHoursSpinEdit, &QSpinBox::valueChanged, this, [this] {
        if (m_handlersAttached)
            cxHoursSpinEditChange();
    });
    connect(LabourSpinEdit, &QDoubleSpinBox::valueChanged, this, [this] {
        if (m_handlersAttached)
            LabourSpinEditChange();
    });
    // During typing a negative value merely counts as zero in the calculations; the editor itself
    // is corrected when editing ends.
    for (TcxSpinEdit *s : {cxWeeksSpinEdit, cxDaysSpinEdit, cxHoursSpinEdit})
        connect(s, &QSpinBox::editingFinished, this, [this, s] { SpinCheckPositive(s); });

    PanelBottom = new QWidget(ClientArea());
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    auto *bottom = new QHBoxLayout(PanelBottom);
    bottom->addStretch(1);
    btnSaveTimeSummary = new QPushButton(QStringLiteral("Подтвердить"), PanelBottom);
    btnSaveTimeSummary->setObjectName(QStringLiteral("btnSaveTimeSummary"));
    btnSaveTimeSummary->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Отменить"), PanelBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setProperty("cancel", true);
    bottom->addWidget(btnSaveTimeSummary);
    bottom->addWidget(btnCancel);
    root->addWidget(PanelBottom);
    connect(btnSaveTimeSummary, &QPushButton::clicked, this, &TxpQualifDemandTimeSummaryEditForm::btnSaveTimeSummaryClick);
    connect(btnCancel, &QPushButton::clicked, this, &TxpQualifDemandTimeSummaryEditForm::btnCancelClick);
}

// snapLabour cuts this text by position, so it must end in a separator and exactly two digits.
QString TxpQualifDemandTimeSummaryEditForm::fixed(double Value) const
{
    return xp::format(QStringLiteral("%f"), {Value});
}

// Keeps the control's own height and centres it, so the height must be set beforehand: a 24-pixel
// editor in a 34-pixel shape starts 5 pixels below its top. Both need the same parent, as the
// shape's coordinates are used unchanged. It works for a hidden shape too.
void TxpQualifDemandTimeSummaryEditForm::placeIn(QWidget *Control, TxpShape *Shape)
{
    const int inset = 3 * Shape->PenWidth;
    const QRect r = Shape->geometry();
    const int h = Control->height();
    Control->setGeometry(r.left() + inset, r.top() + (r.height() - h) / 2, r.width() - 2 * inset, h);
    Control->raise();
}

void TxpQualifDemandTimeSummaryEditForm::FormCreate()
{
    TxpForm::FormCreate();
    m_handlersAttached = false;
    cxWeeksSpinEdit->setMaximum(90);
    // Six days are a full week, so the days stop at 5, which is also the largest remainder
    // RecalcFromLabour can produce.
    cxDaysSpinEdit->setMaximum(5);
    cxHoursSpinEdit->setMaximum(3000);
}

void TxpQualifDemandTimeSummaryEditForm::FormShow()
{
    TxpForm::FormShow();
    // For example, 2 weeks and 3 days follow the ratios with 108 + 27 = 135 hours and 3.75 units.
    // The units are compared with a tolerance because they are floating-point.
    const bool follows = Hours == Days * kHoursPerDay + Weeks * kHoursPerWeek
                         && std::fabs(Labour - Hours / kHoursPerUnit) < 1e-9;
    // This comes before the recalculations below: on the initial pass they read the box to decide
    // whether the loaded Hours are kept.
    cbUserEval->setChecked(!follows);
    if (LabourMode) {
        LabourSpinEdit->setValue(Labour);
        cxHoursSpinEdit->setValue(Hours);
        RecalcFromLabour(true);
    } else {
        cxWeeksSpinEdit->setValue(Weeks);
        cxDaysSpinEdit->setValue(Days);
        cxHoursSpinEdit->setValue(Hours);
        RecalcFromWeeks(true);
    }
    m_handlersAttached = true;
    // The mode is switched last because ticking the box can run RecalcFromLabour, which reads
    // LabourSpinEdit. Before the editor was filled, that would replace Labour with the editor's
    // old value.
    cbAltEval->setChecked(LabourMode);
}

void TxpQualifDemandTimeSummaryEditForm::RecalcFromWeeks(bool Initial)
{
    // In alternative mode RecalcFromLabour sets the weeks editor and then the days editor, and
    // their handlers lead back here. Without this return the first of them would overwrite the new
    // Days with the old editor value.
    if (cbAltEval->isChecked() && !cbUserLabour->isChecked())
        return;
    Weeks = quint16(std::max(0, cxWeeksSpinEdit->value()));
    Days = quint16(std::max(0, cxDaysSpinEdit->value()));
    // Hours that do not follow the ratios survive the opening of the form. Later changes to weeks
    // or days recompute them, even with cbUserEval ticked.
    if (!(Initial && cbUserEval->isChecked()))
        Hours = quint16(Days * kHoursPerDay + Weeks * kHoursPerWeek);
    lbHoursOrange->setText(QString::number(Hours));
    cxHoursSpinEdit->setValue(Hours);
    UpdateWeeksText();
    if (!cbAltEval->isChecked()) {
        lbWeeksYellow->setText(QString::number(Weeks));
        lbDaysLily->setText(QString::number(Days));
        // With cbUserLabour ticked the units are typed by the user and must not be derived from
        // the hours.
        if (!cbUserLabour->isChecked()) {
            Labour = Hours / kHoursPerUnit;
            lbLabourBlue->setText(fixed(Labour));
            LabourSpinEdit->setValue(Labour);
        }
    }
}

void TxpQualifDemandTimeSummaryEditForm::UpdateWeeksText()
{
    // Days count as sixths of a week: 2 weeks and 3 days give 2.5 and the text " 2 + 3/6", 3 days
    // alone give " 3/6", and zero for both gives " 0".
    WeeksValue = Days == 0 ? double(Weeks) : Weeks + double(Days) / kDaysPerWeek;
    if (Weeks != 0 && Days != 0)
        WeeksText = xp::format(QStringLiteral(" %0:d + %1:d/%2:d"), {int(Weeks), int(Days), kDaysPerWeek});
    else if (Days == 0)
        WeeksText = QStringLiteral(" ") + QString::number(Weeks);
    else
        WeeksText = xp::format(QStringLiteral(" %0:d/%1:d"), {int(Days), kDaysPerWeek});
    lbWeeksGreen->setText(WeeksText);
}

void TxpQualifDemandTimeSummaryEditForm::RecalcFromLabour(bool Initial)
{
    // In standard mode RecalcFromWeeks writes LabourSpinEdit, whose handler calls this method; the
    // return keeps the units from driving the hours there. The initial pass is let through because
    // FormShow ticks cbAltEval only afterwards.
    if (!Initial && !cbAltEval->isChecked() && !cbUserLabour->isChecked())
        return;
    Labour = LabourSpinEdit->value();
    lbLabourBlue->setText(fixed(Labour));
    // A required value typed by the user stands on its own, so weeks, days and hours stay as they
    // are.
    if (cbUserLabour->isChecked())
        return;
    if (!(Initial && cbUserEval->isChecked()))
        Hours = quint16(std::trunc(Labour * kHoursPerUnit));
    // Whole weeks come first, then whole days from the rest. 3.80 units give 136 hours after
    // truncation: 2 weeks leave 28 hours, which make 3 days, and the last hour remains in Hours
    // alone.
    Weeks = quint16(Hours / kHoursPerWeek);
    Days = quint16((Hours - Weeks * kHoursPerWeek) / kHoursPerDay);
    UpdateWeeksText();
    lbHoursOrange->setText(QString::number(Hours));
    cxHoursSpinEdit->setValue(Hours);
    lbWeeksYellow->setText(QString::number(Weeks));
    lbDaysLily->setText(QString::number(Days));
    cxWeeksSpinEdit->setValue(Weeks);
    cxDaysSpinEdit->setValue(Days);
}

// Chooses which values are editors and which are labels over a coloured shape, then recalculates
// unless the hours are free. cbUserLabour takes precedence over cbAltEval: with both ticked,
// weeks, days and units are all editable.
void TxpQualifDemandTimeSummaryEditForm::cbAltEvalChange()
{
    const bool userLabour = cbUserLabour->isChecked();
    const bool alternative = !userLabour && cbAltEval->isChecked();
    const bool standard = !userLabour && !cbAltEval->isChecked();
    // The boxes in this order leave the focus in the weeks editor when shown.
    if (standard) {
        BlueShape->show();
        placeIn(lbLabourBlue, BlueShape);
        lbLabourBlue->show();
        LabourSpinEdit->hide();
        LabourSpinEdit->setReadOnly(true);
    } else {
        BlueShape->hide();
        lbLabourBlue->hide();
        placeIn(LabourSpinEdit, BlueShape);
        LabourSpinEdit->show();
        LabourSpinEdit->setReadOnly(false);
        LabourSpinEdit->setFocus();
    }
    struct Box
    {
        TxpShape *Shape;
        QLabel *Label;
        TcxSpinEdit *Editor;
    };
    // The alternative branch takes no focus, so it stays in LabourSpinEdit, where it was set
    // above.
    for (const Box &box : {Box{LilyShape, lbDaysLily, cxDaysSpinEdit}, Box{YellowShape, lbWeeksYellow, cxWeeksSpinEdit}}) {
        if (alternative) {
            box.Shape->show();
            placeIn(box.Label, box.Shape);
            box.Label->show();
            box.Editor->hide();
            box.Editor->setReadOnly(true);
        } else {
            box.Shape->hide();
            box.Label->hide();
            placeIn(box.Editor, box.Shape);
            box.Editor->show();
            box.Editor->setReadOnly(false);
            box.Editor->setFocus();
        }
    }
    // Ticking the box leaves Hours untouched as a starting point. Unticking it in standard or
    // alternative mode derives them again, and hours typed by hand are lost.
    if (cbUserEval->isChecked()) {
        OrangeShape->hide();
        lbHoursOrange->hide();
        placeIn(cxHoursSpinEdit, OrangeShape);
        cxHoursSpinEdit->show();
        cxHoursSpinEdit->setReadOnly(false);
        lbWeekHours->setText(QStringLiteral("Количество часов в неделе: свободное заполнение"));
    } else {
        OrangeShape->show();
        placeIn(lbHoursOrange, OrangeShape);
        lbHoursOrange->show();
        cxHoursSpinEdit->hide();
        cxHoursSpinEdit->setReadOnly(true);
        lbWeekHours->setText(QStringLiteral("Количество часов в неделе: ") + QString::number(kHoursPerWeek));
        if (cbAltEval->isChecked())
            RecalcFromLabour(false);
        else
            RecalcFromWeeks(false);
    }
}

void TxpQualifDemandTimeSummaryEditForm::cxWeeksSpinEditChange()
{
    RecalcFromWeeks(false);
    btnSaveTimeSummary->setEnabled(true);
}

void TxpQualifDemandTimeSummaryEditForm::cxDaysSpinEditChange()
{
    RecalcFromWeeks(false);
    btnSaveTimeSummary->setEnabled(true);
}

void TxpQualifDemandTimeSummaryEditForm::cxHoursSpinEditChange()
{
    // Hours are taken alone; weeks, days and units do not follow them.
    Hours = quint16(std::max(0, cxHoursSpinEdit->value()));
    btnSaveTimeSummary->setEnabled(true);
}

void TxpQualifDemandTimeSummaryEditForm::LabourSpinEditChange()
{
    RecalcFromLabour(false);
    // RecalcFromLabour stops after storing the units when cbUserLabour is ticked, so the remaining
    // values are refreshed from weeks and days.
    if (cbUserLabour->isChecked())
        RecalcFromWeeks(false);
    btnSaveTimeSummary->setEnabled(true);
}

void TxpQualifDemandTimeSummaryEditForm::SpinEditKeyPress()
{
    btnSaveTimeSummary->setEnabled(true);
}

void TxpQualifDemandTimeSummaryEditForm::SpinCheckPositive(TcxSpinEdit *Editor)
{
    if (Editor->value() < 0)
        Editor->setValue(0);
}

// The credit units of the alternative mode go down to a quarter.
void TxpQualifDemandTimeSummaryEditForm::snapLabour()
{
    if (!cbAltEval->isChecked())
        return;
    // Rounds down to a quarter through the text: 3.80 splits into 3 and 80, 80 / 25 * 25 gives 75
    // in integer division, and the editor gets 3.75. Quarters are whole days, so no odd hours are
    // left over after the conversion.
    const QString text = fixed(LabourSpinEdit->value());
    const int hundredths = text.right(2).toInt();
    const int whole = text.left(text.size() - 3).toInt();
    LabourSpinEdit->setValue(whole + (hundredths / 25 * 25) / 100.0);
}

void TxpQualifDemandTimeSummaryEditForm::LabourSpinEditKeyUp(int Key)
{
    // Arrow steps add 0.25 to whatever was typed, so 3.80 steps up to 4.05 and is then brought
    // down to 4.00.
    if (Key == Qt::Key_Up || Key == Qt::Key_Down)
        snapLabour();
}

void TxpQualifDemandTimeSummaryEditForm::LabourSpinEditExit()
{
    snapLabour();
}

bool TxpQualifDemandTimeSummaryEditForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool editor = watched == cxWeeksSpinEdit || watched == cxDaysSpinEdit || watched == cxHoursSpinEdit
                        || watched == LabourSpinEdit;
    // A key press in an editor enables saving at once, even if it does not change the value.
    if (editor && event->type() == QEvent::KeyPress)
        SpinEditKeyPress();
    if (watched == LabourSpinEdit) {
        if (event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            // A held arrow key sends repeated release events; snapping waits for the real one.
            if (!key->isAutoRepeat())
                LabourSpinEditKeyUp(key->key());
        } else if (event->type() == QEvent::FocusOut) {
            LabourSpinEditExit();
        }
    }
    return TxpForm::eventFilter(watched, event);
}

void TxpQualifDemandTimeSummaryEditForm::btnSaveTimeSummaryClick()
{
    // Weeks, Days, Hours and Labour already hold the edited values by now, so nothing is copied
    // here.
    Confirmed = true;
    SetModalResult(mrOk);
    close();
}

void TxpQualifDemandTimeSummaryEditForm::btnCancelClick()
{
    // The fields are not put back to their earlier values, so a caller has to check Confirmed or
    // the modal result before using them.
    Confirmed = false;
    SetModalResult(mrCancel);
    close();
}
