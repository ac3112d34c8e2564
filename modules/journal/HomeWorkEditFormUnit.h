#pragma once

#include "xpFormUnit.h"

#include <QString>

#include <memory>

class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QWidget;
class TAdvGlowButton;
class TcxButtonEdit;
class TcxTreeListColumn;
class TcxTreeListNode;
class TStringList;
class TxpFilesFrame;
class TxpFindIndicatorForm;
class TxpTreeList;
namespace homework {
class TEditorCore;
}

// The self-study assignment of one lesson occurrence for one group: the
// common task (text, hours, files, a test) and each learner's own task with
// the files the learners handed in and the state of their tests. Plan mode
// works on qdm_homework and learner rows of type 2, fact mode (FactMode,
// set before SetLesson) on qdm_homework_fact and type 4. Files reach the
// store at once; the rest is written by "Сохранить".
class THomeWorkEditForm : public TxpForm
{
    Q_OBJECT
public:
    explicit THomeWorkEditForm(QObject *Owner = nullptr);
    ~THomeWorkEditForm() override;

    // --- components
    QFrame *pnlInfo = nullptr;
    QLabel *PredmetLabel = nullptr;
    QLabel *ClassNameLabel = nullptr;
    QLabel *LessonDateLabel = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *PageCommon = nullptr;
    QWidget *PagePersonal = nullptr;
    QFrame *TextPanel = nullptr;
    QPlainTextEdit *TextEdit = nullptr;
    QFrame *CommonTestPanel = nullptr;
    TcxButtonEdit *edtTest = nullptr;
    TAdvGlowButton *btnDelTest = nullptr;
    QFrame *Panel4 = nullptr;
    QDoubleSpinBox *HoursReq = nullptr;
    QSplitter *Splitter1 = nullptr;
    TxpFilesFrame *Files = nullptr;
    QSplitter *Splitter2 = nullptr;
    TxpTreeList *gdPersonalHW = nullptr;
    TxpFilesFrame *persFiles = nullptr;
    QFrame *Panel1 = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *ClearButton = nullptr;

    TcxTreeListColumn *gcPersonalHWMid = nullptr;
    TcxTreeListColumn *gcPersonalHWStudent = nullptr;
    TcxTreeListColumn *gcPersonalHWTestID = nullptr;
    TcxTreeListColumn *gcPersonalHWText = nullptr;
    TcxTreeListColumn *gcPersonalHWTest = nullptr;
    TcxTreeListColumn *gcPersonalHWFiles = nullptr;
    TcxTreeListColumn *gcPersonalHWGroupFiles = nullptr;
    TcxTreeListColumn *gcPersonalHWIndFiles = nullptr;
    TcxTreeListColumn *gcPersonalHWCommonTest = nullptr;
    TcxTreeListColumn *gcPersonalHWIndTest = nullptr;

    // --- state
    bool FactMode = false;
    QString HomeworkTable;
    QString LearnerTable;
    int LearnerRowType = 2;
    int sheid = 0;
    int week_id = 0;
    int gid = 0;
    int hwid = 0;
    // Names with the learner's mid as object, in the order of the rows.
    std::unique_ptr<TStringList> Learners;

    // --- interface
    void SetLesson(int Sheid, int WeekId, int Gid);
    void SetEditable(bool Editable);
    void LoadHomework();
    bool IsEmpty() const;
    void SetAccess() override;
    void FormCreate() override;

    void LoadTestParams();
    void LoadLearners(TxpFindIndicatorForm *Progress = nullptr);
    // The common test: its id (0 none) and name.
    int CommonTestId() const;
    void SetCommonTest(int Id, const QString &Name);
    // False when the user refused; true when the form was saved or nothing
    // needed saving, closing it where it wrote something.
    void SaveData();
    bool DescriptionMissing() const;
    void SaveLearnerRows(QStringList &Statements) const;
    void ClearAll();
    QString FocusedCellFolder() const;

    // --- handlers
    void TextEditChange();
    void PersonalTextChange();
    void SaveButtonClick();
    void CancelButtonClick();
    void ClearButtonClick();
    void edtTestButtonClick();
    void btnDelTestClick();
    void gdPersonalHWLoaded();
    void PersonalCellButtonClick();
    void gdPersonalHWSelectionChanged();
    void gdPersonalHWEditValueChanged(TcxTreeListColumn *Column);
    void AddLearnerFile();
    void PersonalFilesChanged();
    void PersonalTestSelect();
    void ShowTestResult();
    // Whether the new width of Files is allowed.
    bool Splitter1CanResize(int NewWidth) const;
    void FormResize();

    static constexpr int MinTextWidth = 407;
    static constexpr int MinFilesWidth = 416;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildUi();
    int rowMid(TcxTreeListNode *Node) const;
    QList<int> gridMids() const;
    bool individualAnswersExist() const;
    QString learnerFolder(int Mid) const;
    QString cellText(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    void enableSave();
    void takePlanHours();
    void takePlanText();
    int planLesson() const;
    void deleteAllFiles(TxpFilesFrame *Frame);
    bool m_loading = false;
    std::unique_ptr<homework::TEditorCore> m_core;
};
