#pragma once

#include "perstabframeunit.h"

class QVariant;
class TDialogConstructor;
class TxpTreeList;

// A staff member's qualification improvement: courses, internships,
// retraining, each edited in place or in the record dialog built from the
// grid's columns; saving replaces all the person's rows.
class TQualifyFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TQualifyFrame(QWidget *Owner = nullptr);
    ~TQualifyFrame() override;

    // --- components
    TAdvGlowButton *EditRow = nullptr;
    TxpTreeList *EduGrid = nullptr;
    TcxTreeListColumn *EduBegDateColumn = nullptr;
    TcxTreeListColumn *EduDateColumn = nullptr;
    TcxTreeListColumn *EduTypeColumn = nullptr;
    TcxTreeListColumn *EduProgramColumn = nullptr;
    TcxTreeListColumn *EduOuColumn = nullptr;
    TcxTreeListColumn *EduNameColumn = nullptr;
    TcxTreeListColumn *EduFormColumn = nullptr;
    TcxTreeListColumn *EduDocNameColumn = nullptr;
    TcxTreeListColumn *EduDocNumColumn = nullptr;
    TcxTreeListColumn *EduDocDateColumn = nullptr;
    TcxTreeListColumn *EduDocTextColumn = nullptr;
    TcxTreeListColumn *EduDocSpecColumn = nullptr;
    TcxTreeListColumn *EduIncTrainingColumn = nullptr;
    TcxTreeListColumn *EduProfRetrainingColumn = nullptr;
    TcxTreeListColumn *EduProgramTypeColumn = nullptr;
    TcxTreeListColumn *IDColumn = nullptr;
    TcxTreeListColumn *OkColumn = nullptr;

    // The items of "Вид", in list order.
    static const QStringList &KindItems();

    // --- frame operations
    bool RemoveRow() override;
    void RefreshView() override;
    bool Validate() override;
    void Load() override;
    void Save(qint32 PersonKey) override;

    // --- handlers (the add button is bound to this frame's own handler)
    void EduGridLoaded();
    void AddRowClick();
    void EditRowClick();
    void EduGridEdited();
    void ProgramTypeValidate(QVariant &DisplayValue);
    // The record dialog's check: True when the values may be taken.
    void DialogCheck(TDialogConstructor *Dialog, bool &Result, QString &ControlName, QString &ErrorMsg);

private:
    void buildGrid();
    void fitColumns();
};
