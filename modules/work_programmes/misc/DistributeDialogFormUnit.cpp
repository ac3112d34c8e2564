/*
 * Shows a modal grid in which the user splits a fixed total into whole-number shares, and turns
 * the accepted split into SQL text. ExecuteDistributeDialog drives it: Total first, then the
 * header row, the item rows and exec(). Row 0 carries the header text and the total, so loops over
 * items start at row 1. Cell edits lead to RecalcSum, whose sum also decides whether OK may close
 * the dialog.
 */
#include "DistributeDialogFormUnit.h"

#include "Field.h"
#include "Format.h"
#include "Variants.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

bool distributeShare(const QTableWidgetItem *Item, int &Value)
{
    if (!Item)
        return false;
    bool ok = false;
    // Blank text, a fraction such as 1.5 or a word makes toInt fail, and the callers then count
    // the share as 0. Spaces around the number are accepted.
    Value = Item->text().trimmed().toInt(&ok);
    return ok;
}

} // namespace

TDistributeDialogForm::TDistributeDialogForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DistributeDialogForm"));
    setWindowTitle(QStringLiteral("Распределение"));
    auto *layout = new QVBoxLayout(this);
    valueGrid = new QTableWidget(1, 2, this);
    valueGrid->setObjectName(QStringLiteral("valueGrid"));
    valueGrid->horizontalHeader()->hide();
    valueGrid->verticalHeader()->hide();
    valueGrid->setItem(0, 0, new QTableWidgetItem());
    valueGrid->setItem(0, 1, new QTableWidgetItem());
    // ItemIsEnabled without ItemIsEditable keeps the header row read-only; LoadItems does the same
    // for the item names.
    valueGrid->item(0, 0)->setFlags(Qt::ItemIsEnabled);
    valueGrid->item(0, 1)->setFlags(Qt::ItemIsEnabled);
    layout->addWidget(valueGrid, 1);
    auto *bottom = new QHBoxLayout;
    lblTotal = new QLabel(QStringLiteral("Всего"), this);
    valTotal = new QLabel(QStringLiteral("0"), this);
    valTotal->setObjectName(QStringLiteral("valTotal"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setProperty("cancel", true);
    bottom->addWidget(lblTotal);
    bottom->addWidget(valTotal);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addLayout(bottom);
    // Connected after valTotal exists, because itemChanged leads to RecalcSum, which writes to
    // that label.
    connect(valueGrid, &QTableWidget::itemChanged, this, [this] { valueGridEditingDone(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TDistributeDialogForm::SetHeader(const QString &Header)
{
    valueGrid->item(0, 0)->setText(Header);
    valueGrid->item(0, 1)->setText(QString::number(Total));
}

void TDistributeDialogForm::LoadItems(const QString &ItemSql)
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(ItemSql);
    // Without the blocker each setItem would fire itemChanged and recount a half-filled grid; the
    // sum is taken once at the end instead.
    QSignalBlocker block(valueGrid);
    for (q->First(); !q->Eof(); q->Next()) {
        const int row = valueGrid->rowCount();
        valueGrid->insertRow(row);
        auto *name = new QTableWidgetItem(q->Fields()[1]->AsString());
        name->setData(Qt::UserRole, q->Fields()[0]->AsInteger());
        name->setFlags(Qt::ItemIsEnabled);
        valueGrid->setItem(row, 0, name);
        const QVariant share = q->Fields()[2]->AsVariant();
        valueGrid->setItem(row, 1, new QTableWidgetItem(xp::varIsEmptyOrNull(share) ? QString() : share.toString()));
    }
    valueGrid->setColumnWidth(1, 30);
    valueGrid->setColumnWidth(0, std::max(50, valueGrid->viewport()->width() - 50));
    const int rowHeight = valueGrid->verticalHeader()->defaultSectionSize();
    // Allows for one row more than the grid has: three items make four rows, so the height is five
    // rows plus the button.
    resize(width(), (valueGrid->rowCount() + 1) * (rowHeight + 1) + Button1->sizeHint().height() + 2);
    RecalcSum();
}

int TDistributeDialogForm::RecalcSum()
{
    int sum = 0;
    for (int row = 1; row < valueGrid->rowCount(); ++row) {
        int v = 0;
        if (distributeShare(valueGrid->item(row, 1), v))
            sum += v;
    }
    valTotal->setText(QString::number(sum));
    // With a Total of 10, shares 4 and 7 give red, 4 alone gives black, and 4 and 6 give green.
    const char *colour = sum > Total ? "red" : (sum < Total ? "black" : "green");
    valTotal->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
    valTotal->setProperty("sumColour", QString::fromLatin1(colour));
    return sum;
}

void TDistributeDialogForm::valueGridEditingDone()
{
    RecalcSum();
}

void TDistributeDialogForm::Button1Click()
{
    // A sum other than Total leaves the dialog open, so an accepted result adds up exactly.
    if (RecalcSum() == Total)
        accept();
}

QString TDistributeDialogForm::ResultText() const
{
    // The leading 0, 0 row keeps the text valid SQL when there are no items. Item 7 with share 3
    // and item 9 left blank add "union select 7, 3" and "union select 9, 0", so a blank item still
    // gets its row.
    QString text = QStringLiteral("select 0 as id, 0 as value");
    for (int row = 1; row < valueGrid->rowCount(); ++row) {
        const int id = valueGrid->item(row, 0)->data(Qt::UserRole).toInt();
        int v = 0;
        if (distributeShare(valueGrid->item(row, 1), v))
            text += xp::format(QStringLiteral("\r\nunion select %d, %d"), {id, v});
        else
            text += xp::format(QStringLiteral("\r\nunion select %d, 0"), {id});
    }
    return text;
}

QString ExecuteDistributeDialog(const QString &Caption, const QString &HeaderText, const QString &ItemSql, int Total)
{
    TDistributeDialogForm form;
    // Must come before SetHeader, which prints Total, and before LoadItems, which colours the sum
    // against it.
    form.Total = Total;
    form.setWindowTitle(Caption);
    form.SetHeader(HeaderText);
    form.LoadItems(ItemSql);
    if (form.exec() != QDialog::Accepted)
        return QString();
    return form.ResultText();
}
