#pragma once

#include "FieldMap83t645.h"
#include "xpFormUnit.h"

class QPushButton;
class QTableWidget;
class QWidget;

namespace xp {
class TModuleRegistry;
}

// Shows, for one person, every field of the 83т645 map of the person's kind
// with the person's current value; read-only, it sends nothing. The opener
// calls SetupGrid, RegisterFields and LoadPersonValues before showing it.
class Txp83t645FieldsForm : public TxpForm, public T83t645FieldMap
{
    Q_OBJECT
public:
    explicit Txp83t645FieldsForm(QObject *Owner = nullptr);
    ~Txp83t645FieldsForm() override;

    // The string grid: the header row and the number column, no editing.
    QTableWidget *Fields = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *Button1 = nullptr;

    void FormCreate() override;
    void FormDestroy();
    // The headers and widths, then the classifier maps (errors reach the caller).
    void SetupGrid();
    void LoadPersonValues(qint32 PersonId);
    void Button1Click();
    // Cells are drawn by the grid itself.
    void FieldsDrawCell() {}

    // A cell's text; row 0 is the header.
    QString Cell(int Column, int Row) const;
    int RowCount() const;

private:
    void buildUi();
    int AddRow();
    void SetCell(int Column, int Row, const QString &Text);
    int AddFieldRow(int Index, int &Number);
};

void registerTxp83t645FieldsForm(xp::TModuleRegistry &Registry);
