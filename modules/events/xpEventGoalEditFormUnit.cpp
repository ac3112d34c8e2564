#include "xpEventGoalEditFormUnit.h"

#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpRecordFormControls.h"

#include <QLabel>
#include <QVBoxLayout>

TxpEventGoalEditForm::TxpEventGoalEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("xpEventGoalEditForm"));
    UnitName = QStringLiteral("xpEventGoalEditFormUnit");
    setWindowTitle(QStringLiteral("Цели"));
    Table->SetTableName(QStringLiteral("event_goal"));
    Table->KeyField = QStringLiteral("id");
    resize(640, 480);
    auto *root = new QVBoxLayout(ClientPanel);
    edtGoals = DBMemo(ClientPanel, DataSource, "edtGoals", "goal_desc");
    edtDescription = DBMemo(ClientPanel, DataSource, "edtDescription", "goal_desc2");
    root->addWidget(Label(ClientPanel, "lblGoals", QStringLiteral("Цели")));
    root->addWidget(edtGoals, 1);
    root->addWidget(Label(ClientPanel, "lblDescription", QStringLiteral("Описание")));
    root->addWidget(edtDescription, 1);
    FinishCreate();
}

TxpEventGoalEditForm::~TxpEventGoalEditForm() = default;

void TxpEventGoalEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // The goals of a month, whether the row was just made or not.
    setWindowTitle(QStringLiteral("Цели"));
}

bool TxpEventGoalEditForm::ValidateData()
{
    return true;
}

void TxpEventGoalEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
