#include "OrgUnitStatusLookForm.h"

#include "AdvGlowButton.h"
#include "ModuleContract.h"
#include "xpUtilUnit.h"
#include "cxComboBox.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

TxpOrgUnitStatusLookForm::TxpOrgUnitStatusLookForm(QObject *Owner, const QString &TableName, const QString &KeyField,
                                                   const QStringList &StatusItems)
    : TxpLookForm(Owner, TDeferredLookCreate{}), m_table(TableName), m_key(KeyField)
{
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    lblStatus = new QLabel(QStringLiteral("Статус:"), top);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    cbStatus = new TcxComboBox(top);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->setStyle(TComboBoxStyle::csDropDownList);
    cbStatus->addItems(StatusItems);
    cbStatus->setCurrentIndex(1);
    cbStatus->setMinimumWidth(160);
    cbStatus->loaded();
    lblStatus->setBuddy(cbStatus);
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    row->addWidget(lblStatus);
    row->addWidget(cbStatus);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    FinishLookCreate();
    SetTableName(m_table);
    SetKeyField(m_key);
}

void TxpOrgUnitStatusLookForm::RefreshButtonClick()
{
    Refresh();
}

QString TxpOrgUnitStatusLookForm::StateCondition() const
{
    if (cbStatus->currentIndex() < 1)
        return QString();
    return QStringLiteral("WHERE ") + QStringLiteral(" state = ") + SqlStringLiteral(cbStatus->currentText());
}
