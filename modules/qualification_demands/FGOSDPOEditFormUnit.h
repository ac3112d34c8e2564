/*
 * Declares a record form whose editors sit behind public pointers that start out null, so they can
 * be used once the form has created them. Creating, filling, checking, storing and showing the
 * record are overrides of virtual methods of TxpEditForm, which lets code holding the base type
 * drive this form.
 */
#pragma once

// The record form of a programme of additional professional education,
// kept as a row of edu_direction of a level of education level 3.

#include "xpEditFormUnit.h"

// Forward declarations are enough here because the class holds just pointers to these types.
class QSpinBox;
class QTabWidget;
class TcxComboBox;
class TcxDBCombobox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TqdmButtonEdit;
class TxpFilesFrame;

class TFGOSDPOEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TFGOSDPOEditForm(QObject *Owner = nullptr);

    QTabWidget *cxPageControl = nullptr;
    QWidget *cxTabSheetMain = nullptr;
    QWidget *cxTabSheetFiles = nullptr;
    TcxDBTextEdit *cxDBEdtProgramName = nullptr;
    TcxDBCombobox *EduForm = nullptr;
    TcxDBTextEdit *cxDBEdtPrefixComp = nullptr;
    TcxDBTextEdit *cxDBEdtRegNum = nullptr;
    TcxRxDBDateEdit *cxDBDtEdtRegDate = nullptr;
    // QSpinBox knows nothing of a dataset, so code must carry the four durations between these
    // boxes and the record.
    QSpinBox *RxDBSpinEdit1 = nullptr; // years
    QSpinBox *RxDBSpinEdit2 = nullptr; // months
    QSpinBox *RxDBSpinEdit3 = nullptr; // weeks
    QSpinBox *RxDBSpinEdit4 = nullptr; // hours
    TcxComboBox *cxCbxStatus = nullptr;
    TcxDBMemo *Description = nullptr;
    TqdmButtonEdit *Level = nullptr;
    TcxComboBox *cxCbxProgramType = nullptr;
    TxpFilesFrame *Files = nullptr;

    static int MatchRecordPath(const QString &Path);

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;
    void OnDoShow() override;
    void CalcHours();
    void RxDBSpinEdit4Change();

private:
    void buildUi();
    void setField(const QString &Name, const QVariant &Value);
    int fieldInt(const QString &Name) const;
    bool m_handlersAttached = false;
};
