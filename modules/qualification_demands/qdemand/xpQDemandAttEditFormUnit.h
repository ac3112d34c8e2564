#pragma once

// One kind of state attestation of a demand: kind, time, requirements,
// duration and volume, and the disciplines it covers with a duration and
// volume each (row of tmp_q_att).

#include "QDemandItemEditForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TcxComboBox;

class TxpQDemandAttEditForm : public TxpQDemandItemEditForm
{
    Q_OBJECT
public:
    explicit TxpQDemandAttEditForm(QObject *Owner = nullptr);

    TcxComboBox *cxDBLookupAttestatType = nullptr;
    TcxComboBox *cxDBLookupTermsList = nullptr;
    QPlainTextEdit *cxDBMemoAttDemands = nullptr;
    QLineEdit *edtWeeks = nullptr;
    QLineEdit *edtDays = nullptr;
    QLabel *cxLabel1 = nullptr;
    QDoubleSpinBox *edtDuration = nullptr;
    QTableWidget *AttDisciplinesListBox = nullptr;
    QPushButton *AddDisciplBt = nullptr;
    QPushButton *DeleteDisciplBt = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    void SaveButtonClick() override;
    void AddDisciplBtClick();
    void DeleteDisciplBtClick();
    void AttDisciplinesListBoxEditingDone(int Row, int Column);
    void edtWeeksEditingDone();
    void TableAfterPost();
    // The volume's upper bound: 15 credits or 540 hours.
    double VolumeMaximum() const;

protected:
    bool ValidateItem() override;

private:
    bool credits() const;
    void loadGrid();
    void appendRow(qint32 Cid, const QString &Title, int Weeks, int Days, const QString &Volume, qint64 Stored);
    void recomputeTotals();
    void updateTotalsState();
    int attached(int Row, int Column) const;
    void setCell(int Row, int Column, const QString &Text, qint64 Attached);

    bool m_filling = false;
    bool m_noRows = false;
};
