#include "xpOrderSpecEditFormUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"
#include "xpUtilUnit.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

TxpOrderSpecEditForm::TxpOrderSpecEditForm(const QString &Date) : TxpEditForm(nullptr, TDeferredCreate{}), DateText(Date)
{
    setObjectName(QStringLiteral("xpOrderSpecEditForm"));
    setWindowTitle(QStringLiteral("Спецификация приказа"));
    resize(640, 220);
    auto *root = new QVBoxLayout(ClientPanel);
    auto *scroll = new QScrollArea(ClientPanel);
    scroll->setObjectName(QStringLiteral("ScrollBox"));
    scroll->setWidgetResizable(true);
    root->addWidget(scroll);
    auto *panel = new QWidget(scroll);
    panel->setObjectName(QStringLiteral("Panel1"));
    scroll->setWidget(panel);
    auto *g = new QGridLayout(panel);
    int row = 0;
    cbSpecType = xp::record_form::FixedListCombo(panel, "cbSpecType");
    xp::record_form::AddRow(g, row, panel, QStringLiteral("Тип"), cbSpecType);
    edtName = new QLineEdit(panel);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(1024);
    xp::record_form::AddRow(g, row, panel, QStringLiteral("Название"), edtName);
    g->setRowStretch(row, 1);
    FinishCreate();
}

// The line lives in order_spec, written by SaveData; the form's own table
// is not opened.
void TxpOrderSpecEditForm::NewData()
{
    setWindowTitle(QStringLiteral("Спецификация приказа"));
    cbSpecType->clear();
    std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT idorderspectype, name FROM order_spec_types ORDER BY idorderspectype"));
    for (; !q->Eof(); q->Next())
        cbSpecType->addItem(q->FieldByName(QStringLiteral("name"))->AsString(),
                            q->FieldByName(QStringLiteral("idorderspectype"))->AsInteger());
    cbSpecType->setCurrentIndex(-1);
    edtName->clear();
}

void TxpOrderSpecEditForm::LoadData()
{
    NewData();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT idorderspectype, name FROM order_spec WHERE idorderspec = %d"), {qint32(xp::varToInt64(ID))}));
    if (q->Eof())
        return;
    cbSpecType->setCurrentIndex(cbSpecType->findData(q->FieldByName(QStringLiteral("idorderspectype"))->AsInteger()));
    edtName->setText(q->FieldByName(QStringLiteral("name"))->AsString());
}

bool TxpOrderSpecEditForm::ValidateData()
{
    if (OrderId <= 0)
        return false;
    if (cbSpecType->currentIndex() < 0) {
        cbSpecType->setFocus();
        ShowInformation(QStringLiteral("Укажите тип."));
        return false;
    }
    if (edtName->text().trimmed().isEmpty()) {
        edtName->setFocus();
        ShowInformation(QStringLiteral("Укажите название."));
        return false;
    }
    return true;
}

void TxpOrderSpecEditForm::SaveData()
{
    const int kind = cbSpecType->currentData().toInt();
    const QString name = SqlStringLiteral(edtName->text().trimmed());
    if (IsNewRecord()) {
        SpecId = xp::sqlInt(xp::format(
            QStringLiteral("INSERT INTO order_spec (idorder, idorderspectype, name) VALUES (%d, %d, %s) RETURNING idorderspec"),
            {OrderId, kind, name}));
    } else {
        SpecId = xp::sqlInt(xp::format(QStringLiteral("UPDATE order_spec SET idorderspectype = %d, name = %s "
                                                      "WHERE idorderspec = %d AND idorder = %d RETURNING idorderspec"),
                                       {kind, name, qint32(xp::varToInt64(ID)), OrderId}));
    }
    Accepted = SpecId > 0;
    if (Accepted)
        ID = QVariant(SpecId);
}
