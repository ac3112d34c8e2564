#pragma once

#include "xpFormUnit.h"

class QListWidget;
class QTreeWidgetItem;
class TAdvGlowButton;
class TVirtualStringTree;
class TcxCheckListBox;
class TcxComboBox;
class TcxMemo;
class TcxPageControl;

// "Выбор ответственных": units, positions, persons or free text put under
// the months of an event's period. The opener fills and reads vtMonths;
// the dialog itself reads no event and writes nothing.
class TMethodPlanEventResponsibles : public TxpForm
{
    Q_OBJECT
public:
    explicit TMethodPlanEventResponsibles(QObject *Owner = nullptr);

    TVirtualStringTree *vtMonths = nullptr;
    TcxPageControl *pcSelect = nullptr;
    TcxCheckListBox *clbDivisions = nullptr;
    TcxCheckListBox *clbPositions = nullptr;
    TcxCheckListBox *clbPeoples = nullptr;
    TcxMemo *mFree = nullptr;
    TcxComboBox *cbDivisionType = nullptr;
    TAdvGlowButton *bAdd = nullptr;
    TAdvGlowButton *bCheckAll = nullptr;
    TAdvGlowButton *bUncheckAll = nullptr;
    TAdvGlowButton *bDelete = nullptr;
    TAdvGlowButton *bSave = nullptr;
    TAdvGlowButton *bCancel = nullptr;

    void FormShow() override;
    void LoadDivisions();
    void LoadPositions();
    void LoadPeople();

    void cbDivisionTypeChange();
    void pcSelectChange();
    void bCheckAllClick();
    void bUncheckAllClick();
    void bAddClick();
    void bDeleteClick();
    void bCancelClick();
    void vtMonthsResize();

private:
    void buildUi();
    QListWidget *currentList() const;
    // Keeps the selection on one level of the tree.
    void keepOneLevel();
    bool m_filtering = false;
};
