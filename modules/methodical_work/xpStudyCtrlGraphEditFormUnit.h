#pragma once

// One planned inspection of a lesson: where and when the lesson is, who
// inspects it, the kind and form of the inspection, its cancellation with
// the replacing inspection. A changed inspector goes into the lesson's
// journal row of that week.

#include "xpEditFormUnit.h"

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBMemo;
class TcxDBTextEdit;
class QCheckBox;
class QLineEdit;

class TxpStudyCtrlGraphEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpStudyCtrlGraphEditForm(QObject *Owner = nullptr);
    ~TxpStudyCtrlGraphEditForm() override;

    // "Сведения о занятии"
    QLabel *lDate = nullptr;
    QLabel *lPeriod = nullptr;
    QLabel *lTeacher = nullptr;
    QLabel *lGroupname = nullptr;
    QLabel *lCourse = nullptr;
    QLabel *lCathedra = nullptr;
    QLabel *lTheme = nullptr;
    QLabel *lNumber = nullptr;
    TcxComboBox *cbControlKind = nullptr;
    TcxComboBox *cbEventKind = nullptr;
    // "Изменение котроля"
    TcxComboBox *cbAuditor = nullptr;
    TcxDBTextEdit *edtGuest = nullptr;
    QCheckBox *stat_cxCheckBox = nullptr;
    QLabel *lReplaceDate = nullptr;
    QLineEdit *cxChangeReason = nullptr;
    TcxDBCheckBox *cbCanceled = nullptr;
    QGroupBox *gbCancel = nullptr;
    TcxDBMemo *mReason = nullptr;
    QLabel *lNewDate = nullptr;
    QPushButton *bSelectNew = nullptr;
    TcxComboBox *edtLessonType = nullptr;

    // The list's flags (set by the opener through properties).
    bool ManagementMode = false;
    bool ManagerList = false;
    // The inspector's text when the form was shown.
    QString OpeningAuditor;
    // The school year of the lesson; 0 when the lesson was not found.
    qint32 SchoolYear = 0;
    // The replacing record the user picked; null when none.
    QVariant NewControl;
    // Tests answer the record picker: true and the chosen key, or false.
    std::function<bool(const QString &Sql, QString &Chosen)> RecordPicker;

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SetAccess() override;
    void SaveData() override;

    void cbCanceledcxCheckBoxPropertiesChange();
    void cbAuditorcxComboBoxPropertiesChange();
    void bSelectNewClick();
    void cbControlKindcxComboBoxPropertiesChange();
    void cbEventKindcxComboBoxPropertiesChange();
    void edtLessonTypecxComboBoxPropertiesChange();
    void stat_cxCheckBoxChange();

private:
    void buildUi();
    void fillLessonInfo();
    void fillAuditors();
    void markIfTracking();
    bool editable() const;
    QMetaObject::Connection m_auditorLink;
};

// The date of that plan record as DD.MM.YYYY; empty when there is none.
QString ControlDateText(qint32 Key);
