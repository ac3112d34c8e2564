/*
 * Edits one record of report_rules, a numbered rule within one report kind. The overrides call the
 * base form first, then add the number and the kind to a new record or check the record before it
 * is accepted. The two memos are bound to the record through DataSource, while the number box is
 * not and is refreshed by showNum after a load or a creation.
 */
#include "ReportRuleEditFormUnit.h"

#include "Field.h"
#include "ModuleSql.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"

#include <QGridLayout>
#include <QLabel>

// The controls are built before FinishCreate completes the base form. An owner without a Tag
// property gives kind 0; without an owner ReportType is not set here.
TReportRuleEditForm::TReportRuleEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
    Table->SetTableName(QStringLiteral("report_rules"));
    Table->KeyField = QStringLiteral("id");
    // The list form over the rules of one kind carries the kind.
    if (Owner)
        ReportType = Owner->property("Tag").toInt();
}

void TReportRuleEditForm::buildUi()
{
    setObjectName(QStringLiteral("ReportRuleEditForm"));
    setWindowTitle(QStringLiteral("Правило"));
    UnitName = QStringLiteral("ReportRuleEditFormUnit");
    resize(560, 420);
    auto *grid = new QGridLayout(ClientPanel);
    lblRule = new QLabel(QStringLiteral("Правило ведения журнала"), ClientPanel);
    edtRule = new TcxDBMemo(ClientPanel);
    edtRule->setObjectName(QStringLiteral("edtRule"));
    edtRule->SetDataSource(DataSource);
    edtRule->SetDataField(QStringLiteral("rule"));
    lblRule->setBuddy(edtRule);
    lblNum = new QLabel(QStringLiteral("№"), ClientPanel);
    // It has no data field, unlike the memos, and shows only what showNum puts in.
    edtNum = new TcxSpinEdit(ClientPanel);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    edtNum->setRange(-1, 99999);
    // The number is given by the form.
    edtNum->setEnabled(false);
    lblNum->setBuddy(edtNum);
    lblDesc = new QLabel(QStringLiteral("Дополнительная информация"), ClientPanel);
    edtDesc = new TcxDBMemo(ClientPanel);
    edtDesc->setObjectName(QStringLiteral("edtDesc"));
    edtDesc->SetDataSource(DataSource);
    edtDesc->SetDataField(QStringLiteral("long_rule"));
    lblDesc->setBuddy(edtDesc);
    grid->addWidget(lblNum, 0, 0);
    grid->addWidget(edtNum, 0, 1, Qt::AlignLeft);
    grid->addWidget(lblRule, 1, 0, 1, 2);
    grid->addWidget(edtRule, 2, 0, 1, 2);
    grid->addWidget(lblDesc, 3, 0, 1, 2);
    grid->addWidget(edtDesc, 4, 0, 1, 2);
    grid->setRowStretch(2, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
}

void TReportRuleEditForm::showNum()
{
    // A closed table, a missing field and a Null number are all shown as 0.
    TField *num = Table->Active() ? Table->FindField(u"num") : nullptr;
    edtNum->setValue(num && !num->IsNull() ? num->AsInteger() : 0);
}

void TReportRuleEditForm::NewData()
{
    TxpEditForm::NewData();
    // The count within this kind gives the next number: four rules make the new one 5, and the
    // first rule gets 1.
    const int count =
        xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(*) FROM report_rules WHERE report_type=%d"), {ReportType}));
    // Field values can be set only while the record is being inserted or edited.
    if (Table->State() == dsInsert || Table->State() == dsEdit) {
        Table->FieldByName(u"num")->SetAsInteger(count + 1);
        Table->FieldByName(u"report_type")->SetAsInteger(ReportType);
    }
    showNum();
}

void TReportRuleEditForm::LoadData()
{
    TxpEditForm::LoadData();
    showNum();
}

bool TReportRuleEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    TField *rule = Table->FieldByName(u"rule");
    if (rule->IsNull() || rule->AsString().isEmpty()) {
        edtRule->setFocus();
        ShowWarning(QStringLiteral("Заполните текст правила"));
        return false;
    }
    // The number is checked in the record, not in the box on the form.
    TField *numField = Table->FieldByName(u"num");
    const int num = numField->IsNull() ? 0 : numField->AsInteger();
    if (num < 0) {
        edtNum->setFocus();
        ShowWarning(QStringLiteral("Заполните №"));
        return false;
    }
    // A new record's Null key counts as 0.
    TField *idField = Table->FieldByName(u"id");
    const int id = idField->IsNull() ? 0 : idField->AsInteger();
    // The id condition leaves out the record itself, so saving a rule under its own number is no
    // clash, and another report_type may use the same number. The arguments follow the placeholder
    // numbers, not their order in the text.
    const int same = xp::sqlInt(xp::format(
        QStringLiteral("SELECT COUNT(*) FROM report_rules WHERE report_type=%1:d AND id<>%0:d AND num=%2:d"),
        {id, ReportType, num}));
    if (same > 0) {
        edtNum->setFocus();
        ShowWarning(QStringLiteral("Правило с таким № уже существует"));
        return false;
    }
    // Reached only after the last check; a refusal above returns without setting it.
    Accepted = true;
    return true;
}
