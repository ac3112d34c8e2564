/*
 * Edits one discipline row whose volume is kept both as credits and as whole hours. The
 * constructor builds the controls, LoadData fills them from the row, and FormShow reads the
 * parameters that decide whether credits are visible and how many hours one credit is worth. After
 * loading, a change of credits recalculates the hours, while a change of hours leaves the credits
 * alone. SaveData writes both numbers as the controls hold them.
 */
#include "xpQDemandOVPEditFormUnit.h"

#include "qdmButtonEdit.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

namespace {

// The largest credits whose hours stay within a small integer.
double ovpMaximumCredits(int HoursPerUnit)
{
    // HoursPerUnit must not be zero. Cutting to hundredths keeps the product within 32767.49: for
    // 40 hours per unit, 819.18725 becomes 819.18, and 819.18 * 40 = 32767.2 still gives 32767
    // whole hours.
    return std::trunc(32767.49 / HoursPerUnit * 100) / 100;
}

} // namespace

TxpQDemandOVPEditForm::TxpQDemandOVPEditForm(QObject *Owner)
    : TxpQDemandItemEditForm(Owner, QStringLiteral("tmp_q_ovp"), QStringLiteral("q_ovp_id"))
{
    setObjectName(QStringLiteral("xpQDemandOVPEditForm"));
    setWindowTitle(QStringLiteral("Дисциплина ОВП"));
    cxOnlyPlan = new QCheckBox(QStringLiteral("Только дисциплины УП"), ClientPanel);
    cxOnlyPlan->setObjectName(QStringLiteral("cxOnlyPlan"));
    cxOnlyPlan->setChecked(true);
    addRow(nullptr, cxOnlyPlan);
    addRow(label("cxLabel2", QStringLiteral("Дисциплина")), qdmBtDiscipline);
    auto *volumes = new QWidget(ClientPanel);
    auto *h = new QHBoxLayout(volumes);
    h->setContentsMargins(0, 0, 0, 0);
    // 910.2 is what ovpMaximumCredits gives for 36 hours per unit, so FormShow has to replace the
    // limit only for another unit.
    RxDBlaborcontentEdit = volumeEdit("RxDBlaborcontentEdit", 910.2);
    cxLabel1 = new QLabel(QStringLiteral("З.Е."), volumes);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    edtHours = new QSpinBox(volumes);
    edtHours->setObjectName(QStringLiteral("edtHours"));
    edtHours->setRange(0, 32767);
    cxLabel3 = new QLabel(QStringLiteral("часов"), volumes);
    cxLabel3->setObjectName(QStringLiteral("cxLabel3"));
    for (QWidget *w : std::initializer_list<QWidget *>{RxDBlaborcontentEdit, cxLabel1, edtHours, cxLabel3})
        h->addWidget(w);
    h->addStretch(1);
    addRow(label("cxLabel4", QStringLiteral("Трудоемкость")), volumes);
    connect(cxOnlyPlan, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cxOnlyPlanChange"), [this] { cxOnlyPlanChange(); }); });
    connect(RxDBlaborcontentEdit, &QDoubleSpinBox::valueChanged, this,
            [this] { Guard(QStringLiteral("RxDBlaborcontentEditChange"), [this] { RxDBlaborcontentEditChange(); }); });
    connect(RxDBlaborcontentEdit, &QDoubleSpinBox::editingFinished, this, [this] {
        Guard(QStringLiteral("RxDBlaborcontentEditEditingDone"), [this] { RxDBlaborcontentEditEditingDone(); });
    });
    resize(560, 180);
    FinishCreate();
}

void TxpQDemandOVPEditForm::LoadData()
{
    // While this is set, RxDBlaborcontentEditChange does nothing, so the stored hours appear as
    // they are even when they are not the product of credits and HoursPerUnit.
    m_loading = true;
    TxpQDemandItemEditForm::LoadData();
    RxDBlaborcontentEdit->setValue(fieldValue(QStringLiteral("labour_intensity")).toDouble());
    edtHours->setValue(fieldValue(QStringLiteral("hours")).toInt());
    m_loading = false;
}

void TxpQDemandOVPEditForm::FormShow()
{
    TxpQDemandItemEditForm::FormShow();
    const bool credits = getParam(QStringLiteral("LEVEL")) == 2;
    // Without credits the hours take the credits' place.
    RxDBlaborcontentEdit->setVisible(credits);
    cxLabel1->setVisible(credits);
    const int unit = getParam(QStringLiteral("intensity_unit"));
    // A missing or non-positive unit falls back to 36. The value is set before setMaximum, because
    // lowering the maximum can change the credits and so run the handler that multiplies by
    // HoursPerUnit.
    HoursPerUnit = unit > 0 ? unit : 36;
    if (HoursPerUnit != 36)
        RxDBlaborcontentEdit->setMaximum(ovpMaximumCredits(HoursPerUnit));
}

QString TxpQDemandOVPEditForm::DisciplineFilter()
{
    // The always-true start lets each condition below be appended with AND, whether or not the
    // other one is present.
    QString filter = QStringLiteral("(1=1)");
    const QString added = IntegerList(textParam(QStringLiteral("AddedCIDs")));
    if (!added.isEmpty())
        filter += QStringLiteral(" AND ") + QStringLiteral("(cid NOT IN(") + added + QStringLiteral("))");
    const QString allowed = IntegerList(textParam(QStringLiteral("AllowedCIDs")));
    // An empty list of allowed disciplines means no restriction, even with the box ticked.
    if (cxOnlyPlan->isChecked() && !allowed.isEmpty())
        filter += QStringLiteral(" AND ") + QStringLiteral("(cid IN(") + allowed + QStringLiteral("))");
    return filter;
}

void TxpQDemandOVPEditForm::cxOnlyPlanChange()
{
    applyDisciplineFilter();
}

void TxpQDemandOVPEditForm::RxDBlaborcontentEditChange()
{
    if (m_loading)
        return;
    // Half away from zero to hundredths, then the whole hours.
    const double hours = std::round(HoursPerUnit * RxDBlaborcontentEdit->value() * 100) / 100;
    // At 36 hours per unit, 1.39 credits make 50.04 and so 50 hours. Rounding to hundredths first
    // keeps a product that falls a hair below a whole number from losing an hour here.
    edtHours->setValue(int(std::trunc(hours)));
}

void TxpQDemandOVPEditForm::RxDBlaborcontentEditEditingDone()
{
    // The result of refuse is not used and ValidateItem does not look at the volume, so this only
    // tells the user.
    if (getParam(QStringLiteral("LEVEL")) == 2 && RxDBlaborcontentEdit->value() <= 0)
        refuse(RxDBlaborcontentEdit, QStringLiteral("Трудоемкость (З.Е.) должна быть больше нуля."));
}

bool TxpQDemandOVPEditForm::ValidateItem()
{
    if (qdmBtDiscipline->KeyValue() == 0)
        return refuse(qdmBtDiscipline, QStringLiteral("Укажите дисциплину."));
    return true;
}

void TxpQDemandOVPEditForm::SaveData()
{
    writeKeyAndCourse();
    setField(QStringLiteral("labour_intensity"), RxDBlaborcontentEdit->value());
    // Taken from the control and not recalculated, so hours corrected by hand are kept.
    setField(QStringLiteral("hours"), edtHours->value());
    Accepted = true;
    TxpQDemandItemEditForm::SaveData();
}
