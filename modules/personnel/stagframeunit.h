#pragma once

#include "perstabframeunit.h"

class TDialogConstructor;
class TExperienceFrame;
class TxpTreeList;

// A staff member's service record (admissions, transfers, appointments,
// dismissals) with the lengths of service computed from it. The rows live
// in a work table of the connection while the file is open; the dialogs
// edit the grid, saving writes the grid into the work table and the work
// table back into xp_teacher_stag.
class TStagFrame : public TPersonalTableFrame
{
    Q_OBJECT
public:
    explicit TStagFrame(QWidget *Owner = nullptr);
    ~TStagFrame() override;

    // --- components
    TExperienceFrame *ExperienceFrame1 = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    TxpTreeList *StagGrid = nullptr;
    TcxTreeListColumn *StagDateBeginColumn = nullptr;
    TcxTreeListColumn *StagDateEndColumn = nullptr;
    TcxTreeListColumn *StagNameColumn = nullptr;
    TcxTreeListColumn *StagOsnColumn = nullptr;
    TcxTreeListColumn *StagIsPedColumn = nullptr;
    TcxTreeListColumn *StagIsMOColumn = nullptr;
    TcxTreeListColumn *StagIsScienceColumn = nullptr;
    TcxTreeListColumn *StagIsPedScienceColumn = nullptr;
    TcxTreeListColumn *StagPostColumn = nullptr;
    TcxTreeListColumn *StagStructPodrColumn = nullptr;
    TcxTreeListColumn *StagOkladColumn = nullptr;
    TcxTreeListColumn *StagOsnIDColumn = nullptr;
    TcxTreeListColumn *StagSDIDColumn = nullptr;
    TcxTreeListColumn *StagPIDColumn = nullptr;
    TcxTreeListColumn *StagKeyColumn = nullptr;
    TcxTreeListColumn *StagTariffColumn = nullptr;

    // --- state
    bool Editable = false;

    // --- frame operations
    void Init(qint32 PersonKey, bool ReadOnly, TqdmTable *People, TqdmTable *PersonalFile, QWidget *Tab,
              TChangeEvent Change) override;
    void Load() override;
    void Save(qint32 PersonKey) override;
    bool Validate() override;
    bool AppendRow() override;
    bool RemoveRow() override;
    void RefreshView() override;

    void ApplyRights();
    void WriteRowsToWorkTable();

    // --- handlers (the add button is bound to this frame's own handler)
    void AddRowClick();
    void EditButtonClick();
    void StagGridLoaded();
    void StagGridSelectionChanged();
    void ValidateDialog(TDialogConstructor *Dialog, bool &Result, QString &ControlName, QString &ErrorMsg);

private:
    void buildUi();
    bool m_readOnly = false;
};
