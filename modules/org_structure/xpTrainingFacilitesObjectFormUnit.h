#pragma once

#include "xpEditFormUnit.h"

#include <memory>

class QTabWidget;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmButtonEdit;

namespace xp {
class TRefBookLookup;
class TRefBookNumberEdit;
}

// The record form of one facility object: its data, the computed areas and
// capacities, the distances to the other objects (saved with the object)
// and the units it houses (written at once).
class TxpTrainingFacilitesObject : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpTrainingFacilitesObject(QObject *Owner = nullptr);
    ~TxpTrainingFacilitesObject() override;

    QTabWidget *PageControl = nullptr;
    QWidget *tabMain = nullptr;
    QWidget *tabParameters = nullptr;
    QWidget *tabPPE = nullptr;
    QWidget *DistPage = nullptr;
    QWidget *DivisionsPage = nullptr;
    TcxDBTextEdit *edtShortTitle = nullptr;
    TcxDBTextEdit *edtFullTitle = nullptr;
    TcxComboBox *cbBase = nullptr;
    TcxComboBox *cbType = nullptr;
    TcxDBLookupComboBox *lcbTeacher = nullptr;
    TqdmButtonEdit *DepartmentEdit = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxDBCheckBox *chbPPE = nullptr;
    TcxDBTextEdit *edtConfirmNum = nullptr;
    TcxRxDBDateEdit *edtConfirmDate = nullptr;
    xp::TRefBookNumberEdit *edtLifetime = nullptr;
    xp::TRefBookNumberEdit *edtBroken = nullptr;
    TcxDBCheckBox *chbOperable = nullptr;
    TcxDBCheckBox *chbCanceled = nullptr;
    TcxDBTextEdit *edtAddress = nullptr;
    TcxDBTextEdit *edtMeasurements = nullptr;
    TcxDBTextEdit *edtFloors = nullptr;
    TcxDBTextEdit *edtCapacityGroups = nullptr;
    TcxDBTextEdit *edtCapacityStudents = nullptr;
    TcxDBTextEdit *edtAreaTotal = nullptr;
    TcxDBTextEdit *edtAreaLearning = nullptr;
    TcxDBTextEdit *edtAreaWorking = nullptr;
    TcxDBTextEdit *edtAreaScience = nullptr;
    TcxDBTextEdit *edtRoomsTotal = nullptr;
    TcxDBTextEdit *edtRoomsLearning = nullptr;
    TAdvGlowButton *CalcButton = nullptr;
    TcxTreeList *DistGrid = nullptr;
    TcxTreeListColumn *IDColumn = nullptr;
    TcxTreeListColumn *NameColumn = nullptr;
    TcxTreeListColumn *DistColumn = nullptr;
    TcxTreeList *DepartmentList = nullptr;
    TcxTreeListColumn *DepartmentIDCol = nullptr;
    TcxTreeListColumn *DepartmentNameCol = nullptr;
    TcxTreeListColumn *DepartmentTypeCol = nullptr;
    TAdvGlowButton *btnAddDepartment = nullptr;
    TAdvGlowButton *btnDeleteDepartment = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void cbBasecxComboBoxPropertiesChange();
    void DepartmentEditButtonClick();
    void CalcButtonClick();
    void btnAddDepartmentClick();
    void btnDeleteDepartmentClick();
    void DistGridLoaded();
    void DepartmentListLoaded();

    void LoadDistances();
    void SaveDistances();
    void LoadHousedUnits();
    void FillBases();
    void FillTypes();

    // The statement that moves a unit of that kind (UnitId the structure
    // id) into the object; empty for an unknown kind.
    static QString HousingStatement(int Kind, qint32 UnitId, qint32 ObjectId);
    // The statement that takes a unit of that kind out of its object.
    static QString ReleaseStatement(int Kind, qint32 UnitId);
    // The picker's list query.
    static QString UnitListSQL();

private:
    void buildUi();
    void setPageVisible(QWidget *Page, bool Visible);
    qint32 key() const;
    static void selectByKey(TcxComboBox *Combo, const QVariant &Key);

    std::unique_ptr<xp::TRefBookLookup> m_teachers;
    bool m_filling = false;
};
