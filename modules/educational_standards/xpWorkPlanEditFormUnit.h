/*
 * Declares an edit form that plugs into TxpEditForm by overriding its create, show, new-record,
 * load, validate and save steps. The child lists have load or fill methods and save methods of
 * their own beside those steps. Cathedras and exams each also have a changed flag held on the
 * form, next to the widgets they belong to.
 */
#pragma once

// The record form of a generalised discipline: its cathedras, the
// disciplines of work programmes it groups, the entrance exams it serves and
// its shared teaching kit.

#include "xpEditFormUnit.h"

#include <memory>

// Forward declarations are enough here because the members are only pointers; a source file that
// calls into these classes has to include their headers itself.
class QCheckBox;
class QTabWidget;
class QTreeWidget;
class TAdvGlowButton;
class TDataSource;
class TVirtualStringTree;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmQuery;
class TxpDisciplineResourcesFrame;

class TxpWorkPlanEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpWorkPlanEditForm(QObject *Owner = nullptr);
    // Declared here so that its body can stand where TqdmQuery is a complete type, which the
    // unique_ptr below needs in order to delete the query.
    ~TxpWorkPlanEditForm() override;

    // One line of the cathedra list.
    struct TCathedraLine
    {
        qint32 Id = 0;
        QString Name;
        bool Used = false;
        // A QVariant can be empty, so a line without a link differs from one whose link is 0; a
        // new line starts empty.
        QVariant LinkId;
        bool Active = true;
    };

    // The widget pointers start as null and can't be used until the form has built its controls.
    QTabWidget *PageControl = nullptr;
    QWidget *tsMain = nullptr, *tsCathedras = nullptr, *tsCourses = nullptr, *tsExams = nullptr, *tsUMK = nullptr;
    TcxDBTextEdit *edtName = nullptr, *edtShortName = nullptr, *edtCode = nullptr, *edtSort = nullptr, *edtReportName = nullptr;
    TcxDBMemo *edtComment = nullptr;
    TcxDBLookupComboBox *cbProfile = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxDBCheckBox *InEntranceExamUse = nullptr;
    TVirtualStringTree *cathedraGrid = nullptr;
    bool CathedrasChanged = false;
    QTreeWidget *lvCourses = nullptr;
    TAdvGlowButton *AddCrsButton = nullptr, *DelCrsButton = nullptr;
    TcxComboBox *cbExamYear = nullptr, *cbExamLevel = nullptr, *cbExamDirection = nullptr, *cbExamMilitary = nullptr;
    TAdvGlowButton *btnAddExam = nullptr, *btnRemoveExam = nullptr;
    TcxTreeList *gdExams = nullptr;
    TcxTreeListColumn *ExamYearColumn = nullptr, *ExamMilitaryColumn = nullptr, *ExamIDColumn = nullptr,
                      *ExamYearIDColumn = nullptr, *ExamMilitaryIDColumn = nullptr;
    bool ExamsChanged = false;
    TxpDisciplineResourcesFrame *Resources = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SaveButtonClick() override;

    void FillExamFilters();
    void LoadExams();
    void LoadCathedras();
    void LoadDisciplines();
    void InEntranceExamUseEditPropertiesChange();
    void EntranceExamPreparationStructureEditPropertiesChange();
    void EntranceExamTrainingDirectionEditPropertiesChange();
    void btnAddExamClick();
    void btnRemoveExamClick();
    void gdExamsLoaded();
    void AddCrsButtonClick();
    void DelCrsButtonClick();
    void SaveExams();
    void SaveCathedras();
    void SaveDisciplines();
    qint32 RecordId() const;

protected:
    // The kit frame rearranges its buttons.
    void resizeEvent(QResizeEvent *Event) override;

private:
    // Owned by the form and destroyed with its members, before the base class destructor runs. The
    // source below is a plain pointer, so this class doesn't delete it by itself.
    std::unique_ptr<TqdmQuery> m_profiles;
    TDataSource *m_profilesSource = nullptr;
};
