#include "xpQualifDemantTimeEditFormUnit.h"

#include "Format.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

// --- durations ---------------------------------------------------------------

TxpBudgetDuration TxpBudgetDuration::FromValue(double Value)
{
    TxpBudgetDuration d;
    d.Weeks = int(std::floor(Value));
    d.Days = int(std::lround((Value - d.Weeks) * 6));
    if (d.Days >= 6) {
        d.Days = 0;
        ++d.Weeks;
    }
    return d;
}

QString TxpBudgetDuration::Text() const
{
    if (Weeks != 0 && Days > 0)
        return xp::format(QStringLiteral("%d + %d/6"), {Weeks, Days});
    if (Days <= 0)
        return QString::number(Weeks);
    return xp::format(QStringLiteral("%d/6"), {Days});
}

TxpBudgetDuration TxpBudgetDuration::Difference(TxpBudgetDuration A, TxpBudgetDuration B)
{
    TxpBudgetDuration d{A.Weeks - B.Weeks, A.Days - B.Days};
    while (d.Days < 0) {
        d.Days += 6;
        --d.Weeks;
    }
    return d;
}

TxpBudgetDuration TxpBudgetDuration::DifferenceOnce(TxpBudgetDuration A, TxpBudgetDuration B)
{
    TxpBudgetDuration d{A.Weeks - B.Weeks, A.Days - B.Days};
    if (d.Days < 0) {
        d.Days += 6;
        --d.Weeks;
    }
    return d;
}

// --- the whole-year dialog -------------------------------------------------------

namespace {

enum TTimeDuration { tdCalendar, tdTheory, tdHolidays, tdReserve, tdTraining, tdLabour };

TcxSpinEdit *timeSpin(QWidget *Parent, const char *Name, int Maximum)
{
    auto *s = new TcxSpinEdit(Parent);
    s->setObjectName(QString::fromLatin1(Name));
    s->setRange(0, Maximum);
    return s;
}

QLabel *timeLabel(QWidget *Parent, const char *Name, const QString &Text = QString())
{
    auto *l = new QLabel(Text, Parent);
    l->setObjectName(QString::fromLatin1(Name));
    return l;
}

} // namespace

TxpQualifDemandTimeEditForm::TxpQualifDemandTimeEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpQualifDemandTimeEditForm::~TxpQualifDemandTimeEditForm() = default;

void TxpQualifDemandTimeEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpQualifDemandTimeEditForm"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *grid = new QGridLayout;
    root->addLayout(grid);
    QWidget *p = ClientArea();
    struct Row
    {
        const char *Caption;
        TcxSpinEdit **Weeks;
        const char *WeeksName;
        TcxSpinEdit **Days;
        const char *DaysName;
        QLabel **Text;
        const char *TextName;
    };
    const Row rows[] = {
        {"Календарные недели", &cxWeeksCalend, "cxWeeksCalend", &cxDaysCalend, "cxDaysCalend", &lbWeeksAndDaysCalend,
         "lbWeeksAndDaysCalend"},
        {"Теоретическое обучение", &cxWeeksTheory, "cxWeeksTheory", &cxDaysTheory, "cxDaysTheory", &lbWeeksAndDaysTheory,
         "lbWeeksAndDaysTheory"},
        {"Каникулярные отпуска", &cxWeeksHolidays, "cxWeeksHolidays", &cxDaysHolidays, "cxDaysHolidays",
         &lbWeeksAndDaysHolidays, "lbWeeksAndDaysHolidays"},
        {"Резерв времени", &cxWeeksReserve, "cxWeeksReserve", &cxDaysReserve, "cxDaysReserve", &lbWeeksAndDaysReserve,
         "lbWeeksAndDaysReserve"},
        {"Проведение занятий по\r\nфизической подготовке\r\nза счет резерва времени", &cxWeeksTraining,
         "cxWeeksTraining", &cxDaysTraining, "cxDaysTraining", &lbWeeksAndDaysTraining, "lbWeeksAndDaysTraining"},
        {"Общая трудоемкость ООП", &cxWeeksLabour, "cxWeeksLabour", &cxDaysLabour, "cxDaysLabour", &lbWeeksAndDaysLabour,
         "lbWeeksAndDaysLabour"},
    };
    int r = 0;
    for (const Row &row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.Caption), p), r, 0);
        *row.Weeks = timeSpin(p, row.WeeksName, 56);
        *row.Days = timeSpin(p, row.DaysName, 5);
        *row.Text = timeLabel(p, row.TextName, QStringLiteral("0"));
        grid->addWidget(*row.Weeks, r, 1);
        grid->addWidget(*row.Days, r, 2);
        grid->addWidget(*row.Text, r, 3);
        ++r;
    }
    cxHoursTraining = timeSpin(p, "cxHoursTraining", 9999);
    grid->addWidget(new QLabel(QStringLiteral("(часов)"), p), r, 0);
    grid->addWidget(cxHoursTraining, r, 1);
    ++r;
    cbZeLabourEn = new QCheckBox(QStringLiteral("Ввод требуемого значения З.Е."), p);
    cbZeLabourEn->setObjectName(QStringLiteral("cbZeLabourEn"));
    cxZeLabour = new TcxCalcEdit(p);
    cxZeLabour->setObjectName(QStringLiteral("cxZeLabour"));
    cxZeLabour->setRange(0, 9999);
    cxZeLabour->setDecimals(2);
    grid->addWidget(cbZeLabourEn, r, 0);
    grid->addWidget(cxZeLabour, r, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSaveTimeSummary = new QPushButton(QStringLiteral("Подтвердить"), p);
    btnSaveTimeSummary->setObjectName(QStringLiteral("btnSaveTimeSummary"));
    btnCancel = new QPushButton(QStringLiteral("Отменить"), p);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnSaveTimeSummary);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    const std::pair<int, void (TxpQualifDemandTimeEditForm::*)()> handlers[] = {
        {tdCalendar, &TxpQualifDemandTimeEditForm::CalendarChange},
        {tdTheory, &TxpQualifDemandTimeEditForm::TheoryChange},
        {tdHolidays, &TxpQualifDemandTimeEditForm::HolidaysChange},
        {tdReserve, &TxpQualifDemandTimeEditForm::ReserveChange},
        {tdTraining, &TxpQualifDemandTimeEditForm::TrainingChange},
        {tdLabour, &TxpQualifDemandTimeEditForm::LabourChange}};
    for (const auto &[which, handler] : handlers) {
        const TDurationEdits e = edits(which);
        for (TcxSpinEdit *s : {e.Weeks, e.Days})
            connect(s, &QSpinBox::valueChanged, this, [this, h = handler] {
                if (m_attached && !m_writing)
                    (this->*h)();
            });
    }
    connect(cxHoursTraining, &QSpinBox::valueChanged, this, [this] {
        if (m_attached && !m_writing)
            HoursTrainingChange();
    });
    connect(cbZeLabourEn, &QCheckBox::toggled, this, [this] {
        if (m_attached)
            cbZeLabourEnChange();
    });
    connect(cxZeLabour, &QDoubleSpinBox::valueChanged, this, [this] {
        if (m_attached && !m_writing)
            cxZeLabourChange();
    });
    connect(cxDaysCalend, &QSpinBox::editingFinished, this, [this] {
        if (m_attached)
            cxDaysCalendEditingDone();
    });
    connect(btnSaveTimeSummary, &QPushButton::clicked, this, &TxpQualifDemandTimeEditForm::btnSaveTimeSummaryClick);
    connect(btnCancel, &QPushButton::clicked, this, &TxpQualifDemandTimeEditForm::btnCancelClick);
}

TxpQualifDemandTimeEditForm::TDurationEdits TxpQualifDemandTimeEditForm::edits(int Which)
{
    switch (Which) {
    case tdCalendar:
        return {cxWeeksCalend, cxDaysCalend, lbWeeksAndDaysCalend, &FCalendarWeeks};
    case tdTheory:
        return {cxWeeksTheory, cxDaysTheory, lbWeeksAndDaysTheory, &FTheoryWeeks};
    case tdHolidays:
        return {cxWeeksHolidays, cxDaysHolidays, lbWeeksAndDaysHolidays, &FHolidayWeeks};
    case tdReserve:
        return {cxWeeksReserve, cxDaysReserve, lbWeeksAndDaysReserve, &FReserveWeeks};
    case tdTraining:
        return {cxWeeksTraining, cxDaysTraining, lbWeeksAndDaysTraining, &FTrainingWeeks};
    default:
        return {cxWeeksLabour, cxDaysLabour, lbWeeksAndDaysLabour, &FLabourWeeks};
    }
}

TxpBudgetDuration TxpQualifDemandTimeEditForm::read(int Which)
{
    const TDurationEdits e = edits(Which);
    return {e.Weeks->value(), e.Days->value()};
}

void TxpQualifDemandTimeEditForm::write(int Which, TxpBudgetDuration Value)
{
    const TDurationEdits e = edits(Which);
    const bool was = m_writing;
    m_writing = true;
    e.Weeks->setValue(Value.Weeks);
    e.Days->setValue(Value.Days);
    m_writing = was;
    const TxpBudgetDuration shown = read(Which);
    *e.Field = shown.Value();
    e.Text->setText(shown.Text());
}

void TxpQualifDemandTimeEditForm::userChanged(int Which)
{
    const TDurationEdits e = edits(Which);
    const TxpBudgetDuration d = read(Which);
    *e.Field = d.Value();
    e.Text->setText(d.Text());
    btnSaveTimeSummary->setEnabled(true);
}

void TxpQualifDemandTimeEditForm::FormCreate()
{
    TxpForm::FormCreate();
    m_attached = false;
    btnSaveTimeSummary->setEnabled(false);
}

void TxpQualifDemandTimeEditForm::FormShow()
{
    TxpForm::FormShow();
    m_writing = true;
    for (int which = tdCalendar; which <= tdLabour; ++which) {
        const TDurationEdits e = edits(which);
        const TxpBudgetDuration d = TxpBudgetDuration::FromValue(*e.Field);
        e.Weeks->setValue(d.Weeks);
        e.Days->setValue(d.Days);
        e.Text->setText(d.Text());
    }
    cxHoursTraining->setValue(FTrainingHours);
    cxZeLabour->setValue(FLabourCredits);
    cxZeLabour->setEnabled(cbZeLabourEn->isChecked());
    m_writing = false;
    m_attached = true;
    cxWeeksLabour->setEnabled(true);
    cxDaysLabour->setEnabled(true);
}

bool TxpQualifDemandTimeEditForm::ruleV()
{
    const TxpBudgetDuration theory = TxpBudgetDuration::Difference(read(tdCalendar), read(tdHolidays));
    if (theory.Negative()) {
        ShowWarning(QStringLiteral("Каникулярный отпуск превышает календарные недели."));
        btnSaveTimeSummary->setEnabled(false);
        return false;
    }
    btnSaveTimeSummary->setEnabled(true);
    write(tdTheory, theory);
    return true;
}

void TxpQualifDemandTimeEditForm::ruleL()
{
    const TxpBudgetDuration labour = TxpBudgetDuration::Difference(read(tdTheory), read(tdReserve));
    if (labour.Negative()) {
        ShowWarning(QStringLiteral("Резерв времени превышает теоретическое обучение."));
        btnSaveTimeSummary->setEnabled(false);
        return;
    }
    btnSaveTimeSummary->setEnabled(true);
    write(tdLabour, labour);
    labourFollows();
}

// The credits follow the labour unless the user gives them.
void TxpQualifDemandTimeEditForm::labourFollows()
{
    FLabourWeeks = read(tdLabour).Value();
    if (!cbZeLabourEn->isChecked()) {
        const bool was = m_writing;
        m_writing = true;
        cxZeLabour->setValue(FLabourWeeks * 1.5);
        m_writing = was;
        FLabourCredits = cxZeLabour->value();
    }
}

void TxpQualifDemandTimeEditForm::CalendarChange()
{
    userChanged(tdCalendar);
    if (ruleV())
        ruleL();
}

void TxpQualifDemandTimeEditForm::TheoryChange()
{
    userChanged(tdTheory);
    write(tdReserve, TxpBudgetDuration::DifferenceOnce(read(tdTheory), read(tdLabour)));
    const TxpBudgetDuration holidays = TxpBudgetDuration::Difference(read(tdCalendar), read(tdTheory));
    if (holidays.Negative()) {
        ShowWarning(QStringLiteral("Каникулярный отпуск превышает календарные недели."));
        btnSaveTimeSummary->setEnabled(false);
        return;
    }
    btnSaveTimeSummary->setEnabled(true);
    write(tdHolidays, holidays);
}

void TxpQualifDemandTimeEditForm::HolidaysChange()
{
    userChanged(tdHolidays);
    if (ruleV())
        ruleL();
}

void TxpQualifDemandTimeEditForm::ReserveChange()
{
    userChanged(tdReserve);
    ruleL();
}

void TxpQualifDemandTimeEditForm::LabourChange()
{
    userChanged(tdLabour);
    write(tdReserve, TxpBudgetDuration::DifferenceOnce(read(tdTheory), read(tdLabour)));
    labourFollows();
}

void TxpQualifDemandTimeEditForm::TrainingChange()
{
    userChanged(tdTraining);
    TxpBudgetDuration training = read(tdTraining);
    const TxpBudgetDuration reserve = read(tdReserve);
    if (training.Weeks * 6 + training.Days > reserve.Weeks * 6 + reserve.Days) {
        training = reserve;
        write(tdTraining, training);
    }
    const bool was = m_writing;
    m_writing = true;
    cxHoursTraining->setValue(training.Weeks * 54 + training.Days * 9);
    m_writing = was;
    // The field follows what the edit shows, or the caller reads old hours.
    FTrainingHours = cxHoursTraining->value();
}

void TxpQualifDemandTimeEditForm::HoursTrainingChange()
{
    FTrainingHours = cxHoursTraining->value();
    btnSaveTimeSummary->setEnabled(true);
}

void TxpQualifDemandTimeEditForm::cbZeLabourEnChange()
{
    cxZeLabour->setEnabled(cbZeLabourEn->isChecked());
}

void TxpQualifDemandTimeEditForm::cxZeLabourChange()
{
    FLabourCredits = cxZeLabour->value();
    btnSaveTimeSummary->setEnabled(true);
}

void TxpQualifDemandTimeEditForm::cxDaysCalendEditingDone()
{
    if (cxWeeksCalend->value() == 52 && cxDaysCalend->value() != 0)
        cxDaysCalend->setValue(0);
}

void TxpQualifDemandTimeEditForm::btnSaveTimeSummaryClick()
{
    FConfirmed = true;
    SetModalResult(mrOk);
    close();
}

void TxpQualifDemandTimeEditForm::btnCancelClick()
{
    FConfirmed = false;
    SetModalResult(mrCancel);
    close();
}
