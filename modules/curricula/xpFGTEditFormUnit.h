/*
 * Declares a dialog that handles two kinds of data side by side: one programme record, edited
 * mostly through data-bound controls, and a tree of requirement rows with its own add, edit and
 * delete buttons. The overrides of NewData, LoadData, SaveData and ValidateData plug it into the
 * life cycle of TxpEditForm, while separate methods load, refresh and save the requirement rows,
 * with the programme's id passed in for loading and saving.
 */
#pragma once

// A postgraduate programme under the federal state requirements: its
// registration, scientific specialty, level, duration and hours, and the
// volume requirements of its blocks with their competences.

#include "xpEditFormUnit.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TcxDBCombobox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmButtonEdit;
class TxpFilesFrame;

class TxpFGTEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpFGTEditForm(QObject *Owner = nullptr);
    ~TxpFGTEditForm() override;

    // The widget pointers start as null through their initialisers, so code that runs before the
    // controls are created must not touch them.
    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsRequirements = nullptr, *tsFiles = nullptr;
    TcxDBTextEdit *edRegNum = nullptr, *edProgramName = nullptr, *cxDBSpinEdMasteringY = nullptr,
                  *cxDBSpinEdMasteringM = nullptr, *cxDBSpinEdMasteringW = nullptr, *edHours = nullptr;
    TcxRxDBDateEdit *edRegDate = nullptr;
    TqdmButtonEdit *SpecialityEdit = nullptr, *LevelEdit = nullptr;
    // Plain Qt line edits know nothing of the record, unlike the DB editors above, so their text
    // has to be set by code.
    QLineEdit *edCode = nullptr, *edBranch = nullptr;
    TcxDBCombobox *cbEduForm = nullptr, *cbSecurity = nullptr;
    TcxDBMemo *edDescription = nullptr;
    // A plain combo as well: its choice does not reach the record by data binding.
    QComboBox *cbStatus = nullptr;
    TcxTreeList *GridGOS3 = nullptr;
    TcxTreeListColumn *cxGOS3IndexColumn = nullptr, *cxDiscipline3Column = nullptr, *cxIntensColumn = nullptr,
                      *cxdis_cycle_id3Column = nullptr, *cxdis_group_id3Column = nullptr, *cxcompet_codeColumn = nullptr,
                      *cxcid3Column = nullptr, *cxdirect_demand3_idColumn = nullptr, *IsGroupColumn = nullptr,
                      *GridGOS3NodeTypeColumn = nullptr;
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    TcxStyle *StyleBlock = nullptr, *StyleCycle = nullptr, *StyleGroup = nullptr, *StyleModule = nullptr,
             *StyleSummary = nullptr;
    QPushButton *AddButton3 = nullptr, *EditButton3 = nullptr, *DeleteButton3 = nullptr;
    TxpFilesFrame *FilesFrame = nullptr;

    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void ShowLevelName(qint32 Level);
    void ShowSpeciality(qint32 Speciality);
    void LoadRequirements(qint32 Programme);
    void RefreshRequirements();
    void SaveRequirements(qint32 Programme);

    void LevelButtonClick();
    void SpecialityButtonClick();
    void GridGOS3Loaded();
    void cxStyleRepository1Loaded();
    // Style is a reference to a pointer, so the handler picks a node's style by assigning it.
    void GridGOS3cxTreeListStylesGetContentStyle(TcxTreeListNode *Node, TcxStyle *&Style);
    void AddButton3Click();
    void EditButton3Click();
    void DeleteButton3Click();

    // The volume text of the total row from the two sums (each may be absent).
    static QString TotalVolumeText(const QVariant &Lower, const QVariant &Upper);
    // Whether the specialty picker may edit its list.
    static bool FullAccess(const QString &Level);

private:
    void buildUi();
    qint32 key() const;
    void openRequirement(qint32 Id);
    void setField(const char *Name, const QVariant &Value);
};
