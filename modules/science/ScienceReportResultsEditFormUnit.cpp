/*
 * Builds the dialog for one row of research results and moves its values between a record and the
 * editors. SetRow fills the editors and keeps the record, Validate checks the number and the
 * title, and Row returns the edited copy. Both labour fields are free text that Validate does not
 * look at.
 */
#include "ScienceReportResultsEditFormUnit.h"

#include "genmessagesunit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TScienceReportResultsEditForm::TScienceReportResultsEditForm(QObject *Owner)
    : TScienceReportRowDialog(Owner, "ScienceReportResultsEditForm", TCloseWithChanges::Ask, mrOk, 0)
{
    UnitName = QStringLiteral("ScienceReportResultsEditFormUnit");
    cxNum = AddEdit("cxNum", QStringLiteral("№ п/п"));
    cxNum->setMaximumWidth(100);
    // The title is a memo here, so it may span several lines and is read with toPlainText.
    cxTitle = AddMemo("cxTitle", QStringLiteral("Наименование работ, шифр"));
    cxResults = AddMemo("cxResults", QStringLiteral("Основные научные результаты"));
    cxEstimation = AddMemo("cxEstimation", QStringLiteral("Оценка ожидаемой эффективности"));
    cxLaborPlan = AddEdit("cxLaborPlan", QStringLiteral("Трудозатраты планируемые"));
    cxLaborFact = AddEdit("cxLaborFact", QStringLiteral("Трудозатраты фактические"));
    FinishCreate();
}

void TScienceReportResultsEditForm::SetRow(const TScienceReportResultRec &Row)
{
    m_row = Row;
    Fill([this, &Row] {
        cxNum->setText(QString::number(Row.num));
        cxTitle->setPlainText(Row.title);
        cxResults->setPlainText(Row.results);
        cxEstimation->setPlainText(Row.estimation);
        cxLaborPlan->setText(Row.labor_plan);
        cxLaborFact->setText(Row.labor_fact);
    });
}

TScienceReportResultRec TScienceReportResultsEditForm::Row() const
{
    // The copy carries over whatever the editors do not cover; m_row keeps the values from SetRow.
    TScienceReportResultRec r = m_row;
    r.num = cxNum->text().trimmed().toInt();
    r.title = cxTitle->toPlainText();
    r.results = cxResults->toPlainText();
    r.estimation = cxEstimation->toPlainText();
    r.labor_plan = cxLaborPlan->text();
    r.labor_fact = cxLaborFact->text();
    return r;
}

// Stops at the first failure, so with both fields wrong the number is dealt with before the title.
// A title of only spaces or line breaks is refused.
bool TScienceReportResultsEditForm::Validate()
{
    if (!CheckNumber(cxNum))
        return false;
    if (cxTitle->toPlainText().trimmed().isEmpty())
        return Refuse(cxTitle, QStringLiteral("Поле \"Наименование работ, шифр\" должно быть заполнено"));
    return true;
}
