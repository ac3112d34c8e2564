/*
 * Asks for a from-to range of whole numbers and hands it back through the two spin boxes, with
 * FConfirmed and the modal result telling whether it was accepted. The confirm button starts
 * disabled and is enabled by a value change or by leaving either edit, but only once the form has
 * been shown. Confirming an inverted range keeps the dialog open.
 */
#include "xpKTDisciplineHoursEditFormUnit.h"

#include "cxeditors.h"
#include "xpMessageUnit.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TxpKTDisciplineHoursEditForm::TxpKTDisciplineHoursEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpKTDisciplineHoursEditForm::~TxpKTDisciplineHoursEditForm() = default;

void TxpKTDisciplineHoursEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpKTDisciplineHoursEditForm"));
    QWidget *p = ClientArea();
    auto *root = new QVBoxLayout(p);
    auto *box = new QGroupBox(QStringLiteral("Диапазон объема"), p);
    auto *range = new QHBoxLayout(box);
    auto spin = [box](const char *Name) {
        auto *s = new TcxSpinEdit(box);
        s->setObjectName(QString::fromLatin1(Name));
        // The lower bound of 0 rules out negative volumes, so the confirm handler has only the
        // order of the two values to compare.
        s->setRange(0, 999999);
        return s;
    };
    valueFrom = spin("valueFrom");
    valueTo = spin("valueTo");
    range->addWidget(new QLabel(QStringLiteral("с"), box));
    range->addWidget(valueFrom);
    range->addWidget(new QLabel(QStringLiteral("по"), box));
    range->addWidget(valueTo);
    root->addWidget(box);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSaveTimeSummary = new QPushButton(QStringLiteral("Подтвердить"), p);
    btnSaveTimeSummary->setObjectName(QStringLiteral("btnSaveTimeSummary"));
    btnCancel = new QPushButton(QStringLiteral("Отменить"), p);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnSaveTimeSummary);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    for (TcxSpinEdit *s : {valueFrom, valueTo}) {
        connect(s, &QSpinBox::valueChanged, this, [this] {
            // Values set before FormShow also raise valueChanged; the flag keeps them from
            // enabling the confirm button.
            if (m_attached)
                valueFromChange();
        });
        s->installEventFilter(this);
    }
    connect(btnSaveTimeSummary, &QPushButton::clicked, this, &TxpKTDisciplineHoursEditForm::btnSaveTimeSummaryClick);
    connect(btnCancel, &QPushButton::clicked, this, &TxpKTDisciplineHoursEditForm::btnCancelClick);
}

bool TxpKTDisciplineHoursEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // Leaving either edit counts as a change.
    if (Event->type() == QEvent::FocusOut && m_attached && (Watched == valueFrom || Watched == valueTo))
        valueFromChange();
    // The event is only observed: passing it on lets the spin box finish its own focus handling.
    return TxpForm::eventFilter(Watched, Event);
}

void TxpKTDisciplineHoursEditForm::FormCreate()
{
    TxpForm::FormCreate();
    // Changes are ignored from here until FormShow sets the flag again, so the button stays
    // disabled while the form is being prepared.
    m_attached = false;
    btnSaveTimeSummary->setEnabled(false);
}

void TxpKTDisciplineHoursEditForm::FormShow()
{
    TxpForm::FormShow();
    m_attached = true;
}

void TxpKTDisciplineHoursEditForm::valueFromChange() { btnSaveTimeSummary->setEnabled(true); }

void TxpKTDisciplineHoursEditForm::btnSaveTimeSummaryClick()
{
    // Equal bounds are accepted: 5 to 5 passes, while 10 to 5 warns and returns with FConfirmed
    // and the modal result untouched.
    if (valueTo->value() < valueFrom->value()) {
        ShowWarning(QStringLiteral("Значение диапазона \"по\" должно быть больше или равно значению \"с\"."));
        valueTo->setFocus();
        return;
    }
    FConfirmed = true;
    SetModalResult(mrOk);
    close();
}

void TxpKTDisciplineHoursEditForm::btnCancelClick()
{
    FConfirmed = false;
    SetModalResult(mrCancel);
    close();
}
