#pragma once

#include "xpEditFormUnit.h"

#include <QString>

#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QTabWidget;
class QWidget;
class TDBMemo;
class TcxButtonEdit;
class TcxDBSpinEdit;
class TcxTreeListColumn;
class TcxTreeListNode;
class TStringList;
class TxpFilesFrame;
class TxpTreeList;
namespace homework {
class TEditorCore;
}

// The homework given at a held lesson of a stream's group: one row of
// qdm_homework_fact with the learners' own tasks (type 4 rows), its own
// common files beside the plan homework's, shown read-only.
class TxpqdmHomeWorkFactEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpqdmHomeWorkFactEditForm(QObject *Owner = nullptr);
    ~TxpqdmHomeWorkFactEditForm() override;

    // --- components
    QFrame *pnlInfo = nullptr;
    QLabel *PredmetLabel = nullptr;
    QLabel *ClassNameLabel = nullptr;
    QLabel *LessonDateLabel = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *tabCommon = nullptr;
    QWidget *tabIndividual = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    TxpFilesFrame *xpCommonFiles = nullptr;
    QFrame *CommonTestPanel = nullptr;
    TcxButtonEdit *edtTest = nullptr;
    TAdvGlowButton *btnDelTest = nullptr;
    TDBMemo *TextEdit = nullptr;
    QFrame *pnlHours = nullptr;
    TcxDBSpinEdit *cxDBSpinEdit1 = nullptr;
    TxpTreeList *gdPersonalHW = nullptr;
    TxpFilesFrame *PersFiles = nullptr;

    TcxTreeListColumn *Mid = nullptr;
    TcxTreeListColumn *Student = nullptr;
    TcxTreeListColumn *gcPersonalHWTestID = nullptr;
    TcxTreeListColumn *Text = nullptr;
    TcxTreeListColumn *gcPersonalHWTest = nullptr;
    TcxTreeListColumn *Files = nullptr;
    TcxTreeListColumn *CommonRes = nullptr;
    TcxTreeListColumn *IndRes = nullptr;

    // --- state
    int sheid = 0;
    int week_id = 0;
    int gid = 0;
    bool Editable = true;
    QString HomeworkTable;
    QString LearnerTable;
    int LearnerRowType = 4;
    std::unique_ptr<TStringList> Learners;
    QString FocusedFolder;

    // --- record form
    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    void CancelEdit() override;
    void SetAccess() override;

    void LoadTestParams();
    void LoadCommonFiles();
    void LoadLearners();
    int CommonTestId() const;
    void SetCommonTest(int Id, const QString &Name);
    void SaveLearnerRows(QStringList &Statements) const;

    // --- handlers
    void gdPersonalHWLoaded();
    void TextEditChange();
    void PersonalTextChange();
    void edtTestButtonClick();
    void btnDelTestClick();
    void PersonalTestSelect();
    void gdPersonalHWEditValueChanged(TcxTreeListColumn *Column);
    void gdPersonalHWSelectionChanged();
    void PersonalFileSelect();
    void CommonTestResult();
    void PersonalTestResult();

private:
    void buildUi();
    int rowMid(TcxTreeListNode *Node) const;
    QList<int> gridMids() const;
    int recordInt(const char16_t *Field) const;
    void enableSave();
    void openResult(bool Personal);
    std::unique_ptr<homework::TEditorCore> m_core;
};
