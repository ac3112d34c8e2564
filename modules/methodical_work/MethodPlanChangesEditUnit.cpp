/*
 * Edits one numbered change of a methodical plan in a small modal form bound to
 * method_plan_event_changes. Execute gives a form on the stack the record key and the plan, shows
 * it and returns Accepted, which SaveData sets. A new record receives its number and its plan
 * while being saved, and the base class then stores the row.
 */
#include "MethodPlanChangesEditUnit.h"

#include "Field.h"
#include "ModuleSql.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpRecordFormControls.h"

#include <QGridLayout>
#include <QLabel>

using namespace xp::record_form;

TMethodPlanChangesEdit::TMethodPlanChangesEdit(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("MethodPlanChangesEdit"));
    setWindowTitle(QStringLiteral("Изменение"));
    Table->SetTableName(QStringLiteral("method_plan_event_changes"));
    Table->KeyField = QStringLiteral("mpec_id");
    TableName = QStringLiteral("method_plan_event_changes");
    auto *grid = new QGridLayout(ClientPanel);
    // A caption takes an even grid row and its editor the row below: Row 2 puts the label in row 4
    // and the memo in row 5.
    const auto caption = [this, grid](int Row, const QString &Text, QWidget *Editor) {
        auto *l = new QLabel(Text, ClientPanel);
        l->setBuddy(Editor);
        grid->addWidget(l, Row * 2, 0);
        grid->addWidget(Editor, Row * 2 + 1, 0);
    };
    ePunkt = DBText(ClientPanel, DataSource, "ePunkt", "punkt");
    mBefore = DBMemo(ClientPanel, DataSource, "mBefore", "before");
    mAfter = DBMemo(ClientPanel, DataSource, "mAfter", "after");
    eDoc = DBText(ClientPanel, DataSource, "eDoc", "doc");
    caption(0, QStringLiteral("Пункт к которому относится изменение"), ePunkt);
    caption(1, QStringLiteral("Исходная формулировка"), mBefore);
    caption(2, QStringLiteral("Следует читать"), mAfter);
    caption(3, QStringLiteral("Документ на основании которого внесено изменение"), eDoc);
    setFixedSize(560, 420);
    FinishCreate();
}

bool TMethodPlanChangesEdit::Execute(QWidget *Owner, qint32 ID, qint32 PlanID)
{
    TMethodPlanChangesEdit form(Owner);
    form.ID = ID;
    form.PlanID = PlanID;
    form.ShowModal();
    return form.Accepted;
}

bool TMethodPlanChangesEdit::ValidateData()
{
    return true;
}

void TMethodPlanChangesEdit::SaveData()
{
    Accepted = true;
    if (IsNewRecord()) {
        QVariant number;
        // One past the plan's highest number: with changes 1 to 3 stored the new one gets 4, and
        // COALESCE gives an empty plan 1. An existing record keeps its number.
        dataModule().GetValueFromSQL(
            number, xp::format(QStringLiteral("SELECT COALESCE(MAX(change_number), 0) + 1 AS new_number \r\n"
                                              "FROM method_plan_event_changes mpec \r\nWHERE mp_id = %0:d; "),
                               {PlanID}));
        // No editor is bound to these two fields, so the table may still be browsing here.
        if (Table->State() != dsEdit && Table->State() != dsInsert)
            Table->Edit();
        Table->FieldByName(QStringLiteral("change_number"))->SetAsInteger(number.toInt());
        Table->FieldByName(QStringLiteral("mp_id"))->SetAsInteger(PlanID);
        // An empty change is still a change.
        MarkModified();
    }
    TxpEditForm::SaveData();
}
