#pragma once

// The record of a student project: the task its author gives, the learner's
// result (read only here), the grade and the reviews of any user.

#include "xpEditFormUnit.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class TcxComboBox;
class TcxDBMemo;
class TcxRxDBDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TxpFilesFrame;

class TxpStudentProjectEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpStudentProjectEditForm(QObject *Owner = nullptr);
    ~TxpStudentProjectEditForm() override;

    // The status a save stores: from the chosen grade key and the record as
    // stored so far.
    static int ComputeStatus(int Grade, bool Stored, const QVariant &StoredGrade, const QVariant &StoredStatus,
                             const QString &Result);

    qint32 GroupID = 0;
    bool IsAuthor = false;
    bool CanEditTask = false;

    QTabWidget *PageControl = nullptr;
    QWidget *tsTask = nullptr;
    QWidget *tsResult = nullptr;
    QWidget *tsReviews = nullptr;
    TcxComboBox *cbType = nullptr;
    TcxComboBox *cbCourse = nullptr;
    TcxComboBox *cbStudent = nullptr;
    TcxComboBox *cbGrade = nullptr;
    TcxRxDBDateEdit *edIssueDate = nullptr;
    TcxRxDBDateEdit *edDueDate = nullptr;
    QLineEdit *edStatus = nullptr;
    QLineEdit *edTeacher = nullptr;
    TcxDBMemo *mmTask = nullptr;
    TcxDBMemo *mmResult = nullptr;
    TxpFilesFrame *TaskFiles = nullptr;
    TxpFilesFrame *ResultFiles = nullptr;
    TcxTreeList *tlReviews = nullptr;
    TcxTreeListColumn *colReviewID = nullptr;
    TcxTreeListColumn *colReviewMid = nullptr;
    TcxTreeListColumn *colAuthor = nullptr;
    TcxTreeListColumn *colDate = nullptr;
    TcxTreeListColumn *colText = nullptr;
    TcxTreeListColumn *colFiles = nullptr;
    QPushButton *btnReviewAdd = nullptr;
    QPushButton *btnReviewEdit = nullptr;
    QPushButton *btnReviewDelete = nullptr;

    void FormCreate() override;
    void OnDoShow() override;
    void NewData() override;
    void LoadData() override;
    void SetReadOnly() override;
    bool ValidateData() override;
    void SaveData() override;

    void FindStudentGroup();
    void FillTaskCourses();
    void FillTaskStudents();
    void ShowStatusAndTeacher();
    void SetupFiles();
    void LoadReviews();
    void UpdateReviewButtons();
    void OpenReview(qint32 ReviewId, bool ReadOnlyReview);

    void cbPropertiesChange();
    void tlReviewsDblClick();
    void btnReviewAddClick();
    void btnReviewEditClick();
    void btnReviewDeleteClick();

    // The focused review's key and author; 0 when none.
    qint32 FocusedReview() const;
    qint32 FocusedReviewAuthor() const;

private:
    void buildUi();
    qint32 projectId() const;
    static qint32 currentUser();
};
