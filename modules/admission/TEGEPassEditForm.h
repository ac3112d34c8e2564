#pragma once

#include "xpEditFormUnit.h"

#include <QList>

#include <array>
#include <memory>

class QLabel;
class QTabWidget;
class QWidget;
class TDataSource;
class TcxCheckBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxSpinEdit;
class TqdmQuery;

// The pass grades of one plan: the state-exam minimums, four entrance
// disciplines and two profile disciplines (page 1), or the complex tactical
// task with its bounds (page 2); one of the pages is shown.
class TEGEPassEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TEGEPassEditForm(QObject *Owner = nullptr);
    ~TEGEPassEditForm() override;

    QTabWidget *PageControl = nullptr;
    QWidget *tsPage1 = nullptr;
    QWidget *tsPage2 = nullptr;
    QLabel *lblYear = nullptr;
    QLabel *lblProf = nullptr;
    QLabel *lblProf2 = nullptr;
    // Page 1.
    TcxSpinEdit *edtRuss = nullptr, *edtMath = nullptr, *edtPhys = nullptr, *edtGeog = nullptr, *edtInfo = nullptr,
                *edtHist = nullptr, *edtLang = nullptr, *edtSocial = nullptr, *edtChemistry = nullptr,
                *edtBiology = nullptr;
    std::array<TcxDBLookupComboBox *, 4> cbCourse{};
    std::array<TcxSpinEdit *, 4> cxDBSpinEdit{};
    std::array<TcxDBCheckBox *, 4> cxDBCheckBox{};
    TcxDBLookupComboBox *cbProfCourse1 = nullptr;
    TcxDBLookupComboBox *cbProfCourse2 = nullptr;
    // Page 2.
    TcxSpinEdit *edtHSTotalTeor1Min = nullptr, *edtHSTotalTeor1Max = nullptr;
    TcxSpinEdit *edtHSTotalPract1Min = nullptr, *edtHSTotalPract1Max = nullptr;
    std::array<TcxCheckBox *, 8> cxCheckBox{};
    std::array<TcxComboBox *, 4> cbHSCourseTeor{};
    std::array<TcxComboBox *, 4> cbHSCoursePract{};
    TcxComboBox *cbProfCourseHS1 = nullptr;
    TcxComboBox *cbProfCourseHS2 = nullptr;

    std::unique_ptr<TqdmQuery> qryCourse;
    std::unique_ptr<TqdmQuery> qryProfCourses;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void FormShow() override;
    void LoadData() override;
    void SaveData() override;
    void SetAccess() override;

    void cbChangeToUbdateProfCourses();
    void cbCourse1PropertiesEditValueChanged(int Changed);
    void cxCheckBoxHSClick(TcxCheckBox *Box);
    void LoadComplexTask();
    void SaveComplexTask();
    void LoadPassFields();
    void StorePassFields();

    // The page-2 controls of a row code.
    TcxCheckBox *CheckOfTag(int Tag) const;
    TcxComboBox *ComboOfTag(int Tag) const;
    TcxSpinEdit *SpinOfTag(int Tag, const QString &Part) const;
    // The subject spin edits in the order of their profile codes -1 to -10.
    QList<TcxSpinEdit *> SubjectEdits() const;

private:
    void buildUi();
    std::array<std::unique_ptr<TqdmQuery>, 4> m_courseLists;
    std::array<TDataSource *, 4> m_courseSources{};
    TDataSource *m_profSource = nullptr;
    bool m_updatingLists = false;
};
