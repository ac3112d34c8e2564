#include "ScienceReportTrainingsEditFormUnit.h"

#include "genmessagesunit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

// Closes through its buttons only while there are unsaved changes.
TScienceReportTrainingsEditForm::TScienceReportTrainingsEditForm(QObject *Owner)
    : TScienceReportRowDialog(Owner, "ScienceReportTrainingsEditForm", TCloseWithChanges::Refuse, mrOk, mrCancel)
{
    UnitName = QStringLiteral("ScienceReportTrainingsEditFormUnit");
    cxPlace = AddEdit("cxPlace", QStringLiteral("Место проведения"));
    cxTitle = AddMemo("cxTitle", QStringLiteral("Наименование, тема"));
    cxGoal = AddEdit("cxGoal", QStringLiteral("Цели"));
    cxResults = AddMemo("cxResults", QStringLiteral("Полученные результаты"));
    cxMembers = AddMemo("cxMembers", QStringLiteral("Состав участников с указанием руководителя"));
    cxPeriod = AddEdit("cxPeriod", QStringLiteral("Срок проведения"));
    cxLaborFact = AddEdit("cxLaborFact", QStringLiteral("Трудозатраты фактические"));
    cxDescription = AddMemo("cxDescription", QStringLiteral("Описание научных результатов, полученных в ходе исследований"));
    cxEstimation = AddMemo("cxEstimation", QStringLiteral("Ожидаемый (или полученный по результатам аппробции) эффект от их использования"));
    FinishCreate();
}

void TScienceReportTrainingsEditForm::SetRow(const TScienceReportTrainingRec &Row)
{
    m_row = Row;
    Fill([this, &Row] {
        cxPlace->setText(Row.place);
        cxTitle->setPlainText(Row.title);
        cxGoal->setText(Row.goal);
        cxResults->setPlainText(Row.results);
        cxMembers->setPlainText(Row.members);
        cxPeriod->setText(Row.period);
        cxLaborFact->setText(Row.labor_fact);
        cxDescription->setPlainText(Row.description);
        cxEstimation->setPlainText(Row.estimation);
    });
}

TScienceReportTrainingRec TScienceReportTrainingsEditForm::Row() const
{
    TScienceReportTrainingRec r = m_row;
    r.place = cxPlace->text();
    r.title = cxTitle->toPlainText();
    r.goal = cxGoal->text();
    r.results = cxResults->toPlainText();
    r.members = cxMembers->toPlainText();
    r.period = cxPeriod->text();
    r.labor_fact = cxLaborFact->text();
    r.description = cxDescription->toPlainText();
    r.estimation = cxEstimation->toPlainText();
    return r;
}

bool TScienceReportTrainingsEditForm::Validate()
{
    if (cxTitle->toPlainText().trimmed().isEmpty())
        return Refuse(cxTitle, QStringLiteral("Поле \"Наименование, тема\" должно быть заполнено"));
    return true;
}
