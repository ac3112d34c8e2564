#pragma once

// The filters of the report on the inspected lessons of a term: how many
// inspected lessons a teacher has, which employee, which teaching positions.

#include "xpFormUnit.h"

class QLabel;
class QListWidget;
class QPushButton;
class TcxComboBox;

class TMetGraphControlDialog : public TxpForm
{
    Q_OBJECT
public:
    explicit TMetGraphControlDialog(QObject *Owner = nullptr);
    ~TMetGraphControlDialog() override;

    QLabel *Label1 = nullptr;
    TcxComboBox *cbCount = nullptr;
    QLabel *Label2 = nullptr;
    TcxComboBox *cbTeacher = nullptr;
    QLabel *Label3 = nullptr;
    QListWidget *cbPosition = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    qint32 TermId = 0;
    // A cathedra's key (its division key without the cathedra bit); 0 all.
    qint32 DivisionId = 0;

    void FillPositions();
    void FillTeachers();
    void cbCountChange();
    void cbPositionClickCheck();

    // The answers: "все" -2, "нет" -1, "1" 0, "2" 1.
    int CountFilter() const;
    // 0 for "Все".
    qint32 EmployeeId() const;
    // "0" and the checked positions' keys, an IN list never empty.
    QString PositionList() const;

private:
    void buildUi();
    // The staff member teaches in the term (with "1" or "2" chosen).
    QString teachesInTerm(const QString &Mid) const;
};

// True when "Составить" was pressed; the outputs are written only then.
bool ShowMetGraphControlDialog(qint32 TermId, qint32 DivisionId, int &CountFilter, qint32 &EmployeeId,
                               QString &PositionList);
