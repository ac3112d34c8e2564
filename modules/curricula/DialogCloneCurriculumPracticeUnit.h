#pragma once

// The target of a practice programme's copy: its name, the curriculum and
// practice it goes to, and what is copied. Writes nothing itself.

#include "xpFormUnit.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class TAdvGlowButton;
class TcxComboBox;

struct TCloneParams
{
    QString Title;
    bool CopyDetail = false;
    bool CopyOrg = false;
    int CurriculumId = 0;
    int CourseId = 0;
};

class TDialogCloneCurriculumPracticeForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TDialogCloneCurriculumPracticeForm(QObject *Owner = nullptr);

    // The source practice programme and the caller's answers.
    int SourceId = 0;
    TCloneParams *Params = nullptr;

    QLabel *lblTitle = nullptr;
    QLineEdit *cxTitle = nullptr;
    QLabel *lblCurriculum = nullptr;
    TcxComboBox *cxCurriculum = nullptr;
    QLabel *lblCourse = nullptr;
    TcxComboBox *cxCourse = nullptr;
    QCheckBox *cxCopyDetail = nullptr;
    QCheckBox *cxCopyOrg = nullptr;
    TAdvGlowButton *CloneButton = nullptr;
    TAdvGlowButton *CloseButton = nullptr;

    void FillCurricula();
    void FillCourses();
    bool ValidateInput();

    void FormShow() override;
    void cxCopyDetailChange();
    void cxCopyOrgChange();
    void cxCurriculumcxComboBoxPropertiesEditValueChanged();
    void CloneButtonClick();
    void CloseButtonClick();

private:
    void buildUi();
};

// Shows the dialog for the source practice programme; true and Params
// filled when the user pressed "Копировать".
bool ShowCloneCurriculumPracticeDialog(int SourceId, TCloneParams &Params);
