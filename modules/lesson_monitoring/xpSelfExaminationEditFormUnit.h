/*
 * Declares the edit form for one report, with its controls, the hooks it overrides from
 * TxpEditForm and its own steps. Access rights, loading, validation and saving come in through the
 * virtual methods. The learners' results have a load and save pair of their own beside LoadData
 * and SaveData.
 */
#pragma once

#include "xpEditFormUnit.h"

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class TAdvGlowButton;
class TcxDBCheckBox;
class TcxTreeList;
class TcxTreeListColumn;
class TxpFilesFrame;

// One self-examination report: whether it meets the requirements, the
// attached report and the learners' results of the diagnostic work.
class TxpSelfExaminationEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpSelfExaminationEditForm(QObject *Owner = nullptr);

    static int MatchRecordPath(const QString &Path);

    // The control pointers start as null, so code that runs before the controls are built can test
    // them.
    QLabel *edtSchoolYear = nullptr;
    QPlainTextEdit *edtMilProf = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    TcxDBCheckBox *cbCorrect = nullptr;
    TxpFilesFrame *FilesFrame = nullptr;
    TcxTreeList *StudentGrid = nullptr;
    TcxTreeListColumn *GroupNameColumn = nullptr;
    TcxTreeListColumn *StudentNameColumn = nullptr;
    TcxTreeListColumn *ResultColumn = nullptr;
    TcxTreeListColumn *RecIdColumn = nullptr;
    TAdvGlowButton *PrintButton = nullptr;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void LoadResults();
    void SaveResults();
    void PrintReport(qint32 Id);
    void PrintButtonClick();
    void StudentGridLoaded();
    void StudentGridEdited();
};
