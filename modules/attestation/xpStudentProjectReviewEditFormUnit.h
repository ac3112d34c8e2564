/*
 * Declares the edit form for one student project review: pointers to its input widgets and the
 * overridden steps that load, check and save the record.
 */
#pragma once

// A review of a student project: its author, date, text and files.

#include "xpEditFormUnit.h"

class TcxDBMemo;
class TcxRxDBDateEdit;
class QLineEdit;
class TxpFilesFrame;

class TxpStudentProjectReviewEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpStudentProjectReviewEditForm(QObject *Owner = nullptr);
    ~TxpStudentProjectReviewEditForm() override;

    qint32 ProjectID = 0;

    // These pointers stay null until they are assigned, so no step may use them earlier.
    QLineEdit *edAuthor = nullptr;
    TcxRxDBDateEdit *edDate = nullptr;
    TcxDBMemo *mmReview = nullptr;
    TxpFilesFrame *Files = nullptr;

    void FormCreate() override;
    void OnDoShow() override;
    void NewData() override;
    void LoadData() override;
    void SetAccess() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void buildUi();
    QString folder() const;
};
