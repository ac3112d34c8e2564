#pragma once

// The lab works and tests the teachers of a cathedra hold in a term,
// optionally of one teacher; a read-only list of the head-of-cathedra
// cabinet, with the cabinet's lists and its loading indicator.

#include "xpLookFormUnit.h"

#include <QPointer>

class QFileDialog;
class QPushButton;
class TcxComboBox;
#include "CathedraListsUnit.h"
#include "CathedraViewLoading.h"

class TxpScheduleLabsAndTestsForm : public TxpLookForm, public TCathedraViewHost
{
    Q_OBJECT
public:
    explicit TxpScheduleLabsAndTestsForm(QObject *Owner = nullptr);
    ~TxpScheduleLabsAndTestsForm() override;

    TcxComboBox *cbCathedra = nullptr;
    TcxComboBox *cbStudyYear = nullptr;
    TcxComboBox *cbStudySemestr = nullptr;
    TcxComboBox *cbTeacher = nullptr;
    QPushButton *btnRefresh = nullptr;
    QPushButton *btnExportToExcel = nullptr;
    QFileDialog *ExportDialog = nullptr;


    void FormCreate() override;
    void OnDoShow() override;
    void GetSQL(QString &SQL) override;
    void Refresh() override;

    void ApplyPresets();
    void FillTeachers();
    void cbCathedraChange();
    void cbStudyYearChange();
    void cbStudySemestrChange();
    void btnRefreshClick();
    void btnExportToExcelClick();

    // The list of the cathedra, the term and the teacher (0: all).
    static QString ListSql(qint64 Cathedra, qint64 Term, qint64 Teacher);
    // The cathedra's teachers of a lab work or test in the term.
    static QString TeachersSql(qint64 Cathedra, qint64 Term);
    // The condition on e (eventtools) of a lab work or a test.
    static QString LabOrTestCondition();

private:
    TCathedraPresetSource m_presets;
    bool m_filling = false;
};
