#pragma once

#include "DateUtils.h"
#include "perstabframeunit.h"

#include <QString>
#include <QVariant>

class TxpEduOsnEditForm;
class TxpTreeList;

// A person's completed education, one row per record. Rows are edited in
// the education record form on a copy of the row; the frame writes all rows
// of the person when the owner saves.
class TEducationFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TEducationFrame(QWidget *Owner = nullptr);
    ~TEducationFrame() override;

    // --- components
    TxpTreeList *EduOsnGrid = nullptr;
    TAdvGlowButton *btnChange = nullptr;
    TcxTreeListColumn *EduOsnObrOKINColumn = nullptr;
    TcxTreeListColumn *EduOsnNameColumn = nullptr;
    TcxTreeListColumn *EduOsnDocNameColumn = nullptr;
    TcxTreeListColumn *EduOsnDocSeriesColumn = nullptr;
    TcxTreeListColumn *EduOsnDocNumColumn = nullptr;
    TcxTreeListColumn *EduOsnDocIssueDateColumn = nullptr;
    TcxTreeListColumn *EduOsnStartDateColumn = nullptr;
    TcxTreeListColumn *EduOsnEndDateColumn = nullptr;
    TcxTreeListColumn *EduOsnSpecNumColumn = nullptr;
    TcxTreeListColumn *EduOsnSpecNameColumn = nullptr;
    TcxTreeListColumn *EduOsnProfNumColumn = nullptr;
    TcxTreeListColumn *EduOsnProfNameColumn = nullptr;
    TcxTreeListColumn *EduOsnDegreeColumn = nullptr;
    TcxTreeListColumn *EduOsnDegreeDateColumn = nullptr;
    TcxTreeListColumn *EduScienceSpecCol = nullptr;
    TcxTreeListColumn *EduOsnOKSOColumn = nullptr;
    TcxTreeListColumn *EduOsnMilitaryColumn = nullptr;
    TcxTreeListColumn *EduOsnHonorColumn = nullptr;
    TcxTreeListColumn *EduOsnAverageColumn = nullptr;
    TcxTreeListColumn *EduScienceSpecIdCol = nullptr;
    TcxTreeListColumn *EduOsnXPKeyColumn = nullptr;
    TcxTreeListColumn *EduOsnCountryColumn = nullptr;
    TcxTreeListColumn *EduOsnDocKindColumn = nullptr;

    // --- state
    bool LookupsFilled = false;

    // --- frame operations
    void Init(qint32 PersonKey, bool ReadOnly, TqdmTable *People, TqdmTable *PersonalFile, QWidget *Tab,
              TChangeEvent Change) override;
    void Load() override;
    void Save(qint32 PersonKey) override;
    bool AppendRow() override;
    bool RemoveRow() override;
    void RefreshView() override;

    void FillLookups();
    // The record form on a copy of the focused row; True when the user saved.
    bool EditInForm();
    void CopyRowToRecord(TxpEduOsnEditForm *Form);
    void CopyRecordToRow(TxpEduOsnEditForm *Form);
    // The date rules of every row against the birth date; True at once when
    // the frame is not modified.
    bool ValidateDates(TDateTime BirthDate);

    // --- handlers
    void btnChangeClick();
    void EduOsnGridLoaded();
    void EduOsnGridEdited();
    void EduOsnGridEditValueChanged();
    void SpecCodeColumnPropertiesButtonClick();
    void SpecializationColumnButtonClick();

    // The "code name" text of a science specialization; empty for no row.
    static QString ScienceSpecText(const QVariant &Key);

private:
    void buildGrid();
};
