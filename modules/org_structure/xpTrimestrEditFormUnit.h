#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class QWidget;
class TcxCheckListBox;
class TcxComboBox;
class TcxDBTextEdit;
class TcxDateEdit;
class TcxPageControl;

namespace xp::calendar {
class TGradeKindList;
}

// A term of a school year: its dates (kept as 'dd.mm.yyyy' texts), its type,
// the date variants other groups follow and the calendar weeks it owns.
class TxpTrimestrEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpTrimestrEditForm(QObject *Owner = nullptr);
    ~TxpTrimestrEditForm() override;

    TcxPageControl *PageControl = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsVariants = nullptr;
    TcxDBTextEdit *edtTitle = nullptr;
    TcxDBTextEdit *edtShortName = nullptr;
    TcxComboBox *YearEdit = nullptr;
    TcxDateEdit *edtBegin = nullptr;
    TcxDateEdit *edtEnd = nullptr;
    TcxComboBox *MainPeriod = nullptr;
    QLabel *MainPeriodLabel = nullptr;
    TcxComboBox *cbTermType = nullptr;
    TcxCheckListBox *clbGradeTypes = nullptr;
    QTreeWidget *VarGrid = nullptr;
    QPushButton *ShowGroups = nullptr;

    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SetAccess() override;
    void FormCreate() override;
    void FormShow() override;

    void MainPeriodCloseUp();
    void YearEditcxComboBoxPropertiesChange();
    void ShowGroupsClick();
    void TableAfterOpen();
    void TableBeforePost();

private:
    void buildUi();
    void LoadVariants();
    void SyncTermWeeks(qint64 Key);
    qint64 storedMain() const;
    // Refuses when grades of a stored kind the list leaves out exist.
    bool checkGradeKinds(qint64 Key);

    std::unique_ptr<xp::calendar::TGradeKindList> m_gradeKinds;
    // The stored kinds read when the table opened.
    QString m_storedKinds;
    bool m_filling = false;
};
