#pragma once

#include "xpEditFormUnit.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TcxDBCheckBox;
class TcxDBTextEdit;
class TcxPageControl;

// A group of the calendar graph with its numbered subgroups and the school
// years it (with every subgroup) is assigned to. Both lists are written
// after the group row, each only when it changed.
class TxpCalendarGroupEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpCalendarGroupEditForm(QObject *Owner = nullptr);

    // Columns of the subgroup list and of the year list.
    enum { SubId = 0, SubNumber = 1, SubName = 2 };
    enum { YearId = 0, YearName = 1, YearAssigned = 2, YearAssign = 3 };

    TcxPageControl *PageControl = nullptr;
    QWidget *tsGeneral = nullptr;
    QWidget *tsYears = nullptr;
    TcxDBTextEdit *edtName = nullptr;
    TcxDBTextEdit *edtFullName = nullptr;
    TcxDBCheckBox *cbGroups = nullptr;
    QTreeWidget *GroupsList = nullptr;
    QPushButton *AddGroup = nullptr;
    QPushButton *DeleteGroup = nullptr;
    QTreeWidget *AssignList = nullptr;

    bool GroupsChanged = false;
    bool AssignChanged = false;

    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void AddGroupClick();
    void DeleteGroupClick();
    void cbGroupsClick();

private:
    void buildUi();
    void LoadSubgroups();
    void SaveSubgroups();
    void LoadYearAssignments();
    void SaveYearAssignments();
    void enableSubgroups(bool Enabled);
    QTreeWidgetItem *addSubgroupRow(const QVariant &Id, const QString &Name);

    bool m_loading = false;
};
