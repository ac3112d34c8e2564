#include "xpQualifDemandTimeDPOEditFormUnit.h"

#include "cxeditors.h"
#include "genmessagesunit.h"
#include "xpQualifDemantTimeEditFormUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TcxSpinEdit *dpoSpin(QWidget *Parent, const char *Name, int Maximum)
{
    auto *s = new TcxSpinEdit(Parent);
    s->setObjectName(QString::fromLatin1(Name));
    s->setRange(0, Maximum);
    return s;
}

} // namespace

TxpQualifDemandTimeDPOEditForm::TxpQualifDemandTimeDPOEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpQualifDemandTimeDPOEditForm::~TxpQualifDemandTimeDPOEditForm() = default;

void TxpQualifDemandTimeDPOEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpQualifDemandTimeDPOEditForm"));
    setWindowTitle(QStringLiteral("Программа ДПО"));
    QWidget *p = ClientArea();
    auto *root = new QVBoxLayout(p);
    auto *form = new QFormLayout;
    root->addLayout(form);
    auto *weeks = new QHBoxLayout;
    cxWeeks = dpoSpin(p, "cxWeeks", 56);
    cxDays = dpoSpin(p, "cxDays", 5);
    lblWeeksAndDays = new QLabel(QStringLiteral("0"), p);
    lblWeeksAndDays->setObjectName(QStringLiteral("lblWeeksAndDays"));
    weeks->addWidget(new QLabel(QStringLiteral("Недели"), p));
    weeks->addWidget(cxWeeks);
    weeks->addWidget(new QLabel(QStringLiteral("дней"), p));
    weeks->addWidget(cxDays);
    weeks->addWidget(lblWeeksAndDays);
    form->addRow(QStringLiteral("Всего учебных недель"), weeks);
    auto *hours = new QHBoxLayout;
    cxHours = dpoSpin(p, "cxHours", 99999);
    lblHours = new QLabel(p);
    lblHours->setObjectName(QStringLiteral("lblHours"));
    hours->addWidget(new QLabel(QStringLiteral("Часы"), p));
    hours->addWidget(cxHours);
    hours->addWidget(lblHours);
    form->addRow(QStringLiteral("Учебное время, час."), hours);
    cxAuditory = dpoSpin(p, "cxAuditory", 99999);
    form->addRow(QStringLiteral("Аудиторная работа, час."), cxAuditory);
    cxIndepend = dpoSpin(p, "cxIndepend", 99999);
    form->addRow(QStringLiteral("Самостоятельная работа, час."), cxIndepend);
    cxPractic = dpoSpin(p, "cxPractic", 99999);
    form->addRow(QStringLiteral("Стажировки (практики), час."), cxPractic);
    cxGIA = dpoSpin(p, "cxGIA", 99999);
    form->addRow(QStringLiteral("Итоговая аттестация, час."), cxGIA);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSaveTimeSummary = new QPushButton(QStringLiteral("Подтвердить"), p);
    btnSaveTimeSummary->setObjectName(QStringLiteral("btnSaveTimeSummary"));
    btnCancel = new QPushButton(QStringLiteral("Отменить"), p);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnSaveTimeSummary);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    for (TcxSpinEdit *s : {cxWeeks, cxDays})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (m_attached)
                WeeksChange();
        });
    connect(cxHours, &QSpinBox::valueChanged, this, [this] {
        if (m_attached)
            HoursChange();
    });
    for (TcxSpinEdit *s : {cxAuditory, cxIndepend, cxPractic, cxGIA})
        connect(s, &QSpinBox::valueChanged, this, [this] {
            if (m_attached)
                PartChange();
        });
    connect(btnSaveTimeSummary, &QPushButton::clicked, this, &TxpQualifDemandTimeDPOEditForm::btnSaveTimeSummaryClick);
    connect(btnCancel, &QPushButton::clicked, this, &TxpQualifDemandTimeDPOEditForm::btnCancelClick);
}

void TxpQualifDemandTimeDPOEditForm::FormCreate()
{
    TxpForm::FormCreate();
    m_attached = false;
    btnSaveTimeSummary->setEnabled(false);
}

void TxpQualifDemandTimeDPOEditForm::FormShow()
{
    TxpForm::FormShow();
    const TxpBudgetDuration d = TxpBudgetDuration::FromValue(FWeeks);
    cxWeeks->setValue(d.Weeks);
    cxDays->setValue(d.Days);
    lblWeeksAndDays->setText(d.Text());
    cxHours->setValue(FHours);
    lblHours->setText(QString::number(FHours));
    cxAuditory->setValue(FAuditoryHours);
    cxIndepend->setValue(FIndependentHours);
    cxPractic->setValue(FPracticeHours);
    cxGIA->setValue(FFinalAttestationHours);
    m_attached = true;
}

void TxpQualifDemandTimeDPOEditForm::WeeksChange()
{
    const TxpBudgetDuration d{cxWeeks->value(), cxDays->value()};
    lblWeeksAndDays->setText(d.Text());
    FWeeks = d.Value();
    // The hours follow as if typed.
    cxHours->setValue((d.Weeks * 6 + d.Days) * 9);
    HoursChange();
}

void TxpQualifDemandTimeDPOEditForm::HoursChange()
{
    lblHours->setText(QString::number(cxHours->value()));
    FHours = cxHours->value();
    btnSaveTimeSummary->setEnabled(true);
}

void TxpQualifDemandTimeDPOEditForm::PartChange()
{
    lblHours->setText(QString::number(cxHours->value()));
    btnSaveTimeSummary->setEnabled(true);
}

void TxpQualifDemandTimeDPOEditForm::btnSaveTimeSummaryClick()
{
    FAuditoryHours = cxAuditory->value();
    FIndependentHours = cxIndepend->value();
    FPracticeHours = cxPractic->value();
    FFinalAttestationHours = cxGIA->value();
    FConfirmed = true;
    SetModalResult(mrOk);
    close();
}

void TxpQualifDemandTimeDPOEditForm::btnCancelClick()
{
    FConfirmed = false;
    SetModalResult(mrCancel);
    close();
}
