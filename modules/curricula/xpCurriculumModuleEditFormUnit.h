#pragma once

// The working programme of a curriculum module: the record, its composition
// of disciplines and practices with the state of their programmes, the
// prerequisites, and the print of the module programme.

#include "CurriculumCourseFilters.h"
#include "xpEditFormUnit.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TDataSource;
class TcxComboBox;
class TcxDBLookupComboBox;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmQuery;
class TThemeTree;

// What a composition line stands for: the programme (0 for none) and its
// status (0 for none).
class TRPDItemInfo
{
public:
    TRPDItemInfo(qint32 AId, qint32 AStatus) : Id(AId), Status(AStatus) {}
    qint32 Id = 0;
    qint32 Status = 0;
};

class TxpCurriculumModuleEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpCurriculumModuleEditForm(QObject *Owner = nullptr);
    ~TxpCurriculumModuleEditForm() override;

    // The module key beside discipline keys in one list.
    static constexpr qint32 ModuleKeyBit = 268435456;

    QTabWidget *PageControl1 = nullptr;
    QWidget *tsMain = nullptr;
    QWidget *tsPlace = nullptr;
    QWidget *tsTeacher = nullptr;
    QWidget *tsStudent = nullptr;
    TcxDBTextEdit *EditTitle = nullptr;
    TcxComboBox *EditCurriculum = nullptr;
    TcxComboBox *EditModule = nullptr;
    QLabel *lbSpeciality = nullptr;
    QLabel *lbSpecialization = nullptr;
    QLabel *lbMilSpeciality = nullptr;
    QLabel *lbMilSpecialization = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxDBLookupComboBox *cbAuthor = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox1 = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox2 = nullptr;
    TcxDBLookupComboBox *cxDBLookupComboBox3 = nullptr;
    QCheckBox *cbConfirm = nullptr;
    QCheckBox *cbSign = nullptr;
    TcxRxDBDateEdit *edtConfirmDate = nullptr;
    TcxDBLookupComboBox *cbCahedra = nullptr;
    TcxDBTextEdit *edtProtocol = nullptr;
    TcxRxDBDateEdit *edtProtocolDate = nullptr;
    TcxDBLookupComboBox *edtExam = nullptr;
    TcxDBLookupComboBox *edtTerm = nullptr;
    QListWidget *lbCourses = nullptr;
    QListWidget *lbPractices = nullptr;
    TcxTreeList *ReqGrid = nullptr;
    TcxTreeListColumn *ReqIDCol = nullptr;
    TcxTreeListColumn *ReqCidCol = nullptr;
    TcxTreeListColumn *ReqNameCol = nullptr;
    TcxTreeListColumn *ReqOIDCol = nullptr;
    TcxTreeListColumn *ReqModuleCol = nullptr;
    QPushButton *AddReq = nullptr;
    QPushButton *RemoveReq = nullptr;
    QPushButton *PrintButton = nullptr;
    TcxDBMemo *edtGoal = nullptr;
    TcxDBMemo *edtNecessity = nullptr;
    TcxDBMemo *edtAdvTeacher = nullptr;
    TcxDBMemo *edtAdvStudent = nullptr;

    // The current curriculum (-1 while none is chosen) and module.
    qint32 CurriculumId = -1;
    qint32 ModuleId = 0;

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    void SaveData() override;
    bool ValidateData() override;

    void FillCurricula(qint32 Curriculum, qint32 StudyYear);
    void FillModules(qint32 Curriculum, qint32 Module);
    void LoadHeader(qint32 Curriculum);
    void LoadCourses();
    void LoadPractices();
    void LoadExamTypes();
    void LoadRequirements();
    void SaveRequirements();
    bool CheckProgrammesApproved();

    void EditCurriculumcxComboBoxPropertiesEditValueChanged();
    void EditModuleChange();
    void EditModulecxComboBoxPropertiesEditValueChanged();
    void edtExamChange();
    void AddReqClick();
    void RemoveReqClick();
    void ReqGridLoaded();

    // The composition line's programme; nullptr for no such line.
    TRPDItemInfo *ItemInfo(QListWidget *List, int Row) const;
    // The fill of an unselected line by its programme's status.
    QColor LineColor(QListWidget *List, int Row) const;

    // --- the print of the module programme
    void PrintButtonClick();
    // Builds tmp_hours, tmp_hours_summary and tmp_types; the sum columns.
    QString BuildHoursTables(const QString &Courses, const QString &Practices);
    void BuildCourseThemes(qint32 Course, const QString &Sums);
    void BuildPracticeThemes(qint32 Practice);
    // From the theme up to its top ancestor, as TThemeTree::AddPath takes it.
    std::vector<std::pair<QString, qint32>> AddOrganizationPath(qint32 Oid);
    // The report's parameters (the print's step 8), in a list of their own.
    void FillReportParams(TxpMemParamManager &Params);

    // The prerequisites of a set of lines: the ids kept and the lines added.
    struct TReqLine
    {
        QVariant Id, Cid, Module;
    };
    static QString RequirementsScript(qint32 Curriculum, qint32 Module, const std::vector<TReqLine> &Lines);
    static QString PersonListSQL(qint32 StoredMid);

protected:
    void FormDestroy();

private:
    void buildUi();
    void clearList(QListWidget *List, std::vector<std::unique_ptr<TRPDItemInfo>> &Items);
    void fillList(QListWidget *List, std::vector<std::unique_ptr<TRPDItemInfo>> &Items, const QString &SQL);
    void reopen(TqdmQuery *Query, const QString &SQL);
    void loadCathedras();
    QString themeTitleSQL() const;
    std::vector<TReqLine> reqLines() const;

    std::vector<std::unique_ptr<TRPDItemInfo>> m_courseItems;
    std::vector<std::unique_ptr<TRPDItemInfo>> m_practiceItems;
    struct TLookupList
    {
        std::unique_ptr<TqdmQuery> Query;
        TDataSource *Source = nullptr;
    };
    TLookupList m_persons[4];
    TLookupList m_cathedras, m_exams, m_terms;
    bool m_filling = false;
};

// The record-form registrations of the module, preparation-structure and
// federal-requirements forms.
namespace xp {
class TModuleRegistry;
}
void registerCurriculumModuleForms(xp::TModuleRegistry &Registry);
