#pragma once

// The results of one event's participants, group by group: the user writes
// each learner's result text beside his mark of taking part.

#include "xpFormUnit.h"

class QFrame;
class TAdvGlowButton;
class TcxComboBox;
class TcxTreeListColumn;
class TxpTreeList;

class TNewsResultsForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TNewsResultsForm(QObject *Owner = nullptr);
    ~TNewsResultsForm() override;

    // Set by the opener before the form is shown.
    qint32 NewsID = 0;
    // The school year of the event's start; 0 when none holds it.
    qint32 SchoolYear = 0;
    bool Modified = false;

    // --- components
    QFrame *TopPanel = nullptr;
    TcxComboBox *ClassesList = nullptr;
    TxpTreeList *NewResults = nullptr;
    TcxTreeListColumn *Number = nullptr;
    TcxTreeListColumn *MemberColumn = nullptr;
    TcxTreeListColumn *MarkColumn = nullptr;
    TcxTreeListColumn *pMid = nullptr;
    TcxTreeListColumn *ActionColumn = nullptr;
    QFrame *BottomPanel = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CloseButton = nullptr;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;

    void FillGroups();
    void FillGrid();
    void SaveResults();
    // With pending changes, asks whether to save them and saves on "yes".
    void AskToSave();

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void NewResultsLoaded();
    void ClassesListPropertiesChange();
    void NewResultsEdited();
    void SaveButtonClick();
    void CloseButtonClick();
};
