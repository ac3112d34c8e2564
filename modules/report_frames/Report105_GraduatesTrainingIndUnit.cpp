/*
 * Collects the choices of report 105 and hands them on. The constructor builds a year list and two
 * radio buttons, Init fills the list, and BuildData reads both. BuildData writes the heading texts
 * into the report's variables and runs the server function with the same choices, so headings and
 * figures agree. The widgets hold the frame's only state, read afresh on each build.
 */
#include "Report105_GraduatesTrainingIndUnit.h"

#include "Clock.h"
#include "TUniversalFilters.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const char16_t *const kCaption = u"Показатели служебной деятельности выпускников по видам подготовки";
}

TReport105_GraduatesTrainingInd::TReport105_GraduatesTrainingInd(QWidget *Owner, int AReportNumber, int ARowNumber,
                                                                 const QString &ACaption)
    : TReportFrame(Owner, AReportNumber, ARowNumber, ACaption)
{
    auto *layout = new QVBoxLayout(this);
    cxLabelReportName = new TcxLabel(this);
    cxLabelReportName->setText(QString::fromUtf16(kCaption));
    cxLabelReportName->setWordWrap(true);
    layout->addWidget(cxLabelReportName);
    auto *form = new QFormLayout;
    lblSchoolYearTitle = new TcxLabel(this);
    lblSchoolYearTitle->setText(QStringLiteral("Учебный год"));
    edtSchoolYear = new TcxComboBox(this);
    edtSchoolYear->setObjectName(QStringLiteral("edtSchoolYear"));
    edtSchoolYear->setMinimumWidth(160);
    lblSchoolYearTitle->setBuddy(edtSchoolYear);
    form->addRow(lblSchoolYearTitle, edtSchoolYear);
    layout->addLayout(form);
    // Both buttons have the frame as parent, so Qt keeps them exclusive and BuildData needs to ask
    // only one of them. Checking this one here means that a choice exists from the start.
    rbFacultyData = new QRadioButton(QStringLiteral("Данные по факультетам"), this);
    rbFacultyData->setObjectName(QStringLiteral("rbFacultyData"));
    rbFacultyData->setChecked(true);
    rbCathedraData = new QRadioButton(QStringLiteral("Данные по кафедрам"), this);
    rbCathedraData->setObjectName(QStringLiteral("rbCathedraData"));
    layout->addWidget(rbFacultyData);
    layout->addWidget(rbCathedraData);
    layout->addStretch(1);
}

void TReport105_GraduatesTrainingInd::Init(int AReportNumber)
{
    TReportFrame::Init(AReportNumber);
    UniversalFilters()->FillSchoolYears(edtSchoolYear);
    SetReady(true);
}

// No choice is mandatory in this frame, so it stays ready whatever the year list holds.
void TReport105_GraduatesTrainingInd::UpdateReadyState()
{
    SetReady(true);
}

void TReport105_GraduatesTrainingInd::BuildData(int AReportNumber, TxpMemParamManager &Variables)
{
    TReportFrame::BuildData(AReportNumber, Variables);
    const bool perFaculty = rbFacultyData->isChecked();
    Variables.SetParam(QStringLiteral("RazdelName"), perFaculty ? QStringLiteral("Факультет") : QStringLiteral("Кафедра"));
    Variables.SetParam(QStringLiteral("Period"), edtSchoolYear->currentText());
    Variables.SetParam(QStringLiteral("CurrDate"), xp::today().toString(QStringLiteral("dd.MM.yyyy")));
    // No school year gives key 0.
    const QString key = GetSelectedKeyStr(edtSchoolYear);
    // The key goes into the statement as text, followed by 1 for faculties or 0 for cathedras: key
    // 12 with the faculty button checked gives SELECT
    // xp_fill_report_105_graduates_training_ind(12,1);
    dataModule().ExecuteSQL(QStringLiteral("SELECT xp_fill_report_105_graduates_training_ind(") + key
                            + (perFaculty ? QStringLiteral(",1); ") : QStringLiteral(",0); ")));
}

void RegisterReport105Frame()
{
    TReportSystem::RegisterReport(QString::fromUtf16(kCaption), 105,
                                  TReportFrameClass::of<TReport105_GraduatesTrainingInd>());
}
