#pragma once

#include "OrgUnitEditForm.h"

#include <QList>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QScrollArea;
class QTabWidget;
class QToolButton;
class TAdvGlowButton;
class TPersonnelAssignmentFrame;
class TcxDBCheckBox;
class TcxDBCombobox;
class TcxDBLookupComboBox;
class TcxDBTextEdit;
class TcxTreeList;
class TcxTreeListColumn;
class TqdmButtonEdit;
class TxpFilesFrame;
class TxpLookFrame;

namespace xp {
class TRefBookLookup;
}

// The record form of one cathedra (or cycle): its data, the unit above it
// and the head above, the units below, the military specialities it trains
// for, the disciplines bound to it, its load values per school year, its
// staff, files, retraining plans and equipment.
class TxpCathedraEditForm : public TxpOrgUnitEditForm
{
    Q_OBJECT
public:
    explicit TxpCathedraEditForm(QObject *Owner = nullptr);
    ~TxpCathedraEditForm() override;

    // The load kinds of the five load pages, in page order.
    static constexpr std::array<qint32, 5> LoadKinds{11, 12, 13, 14, 15};

    // --- components
    QWidget *tsSubordinates = nullptr;
    QWidget *tsMilitarySpec = nullptr;
    QWidget *tsCourses = nullptr;
    QWidget *tsAddWork = nullptr;
    // The inner pages of "Дополнительная учебная работа".
    QTabWidget *AddWorkPC = nullptr;
    std::array<QWidget *, 5> tsLoad{};
    std::array<QWidget *, 5> LoadBoxes{};
    QWidget *tsRetraining = nullptr;
    QComboBox *cbYears = nullptr;

    TcxDBTextEdit *edtName = nullptr;
    TcxDBCombobox *cbType = nullptr;
    TcxDBCheckBox *ckCommon = nullptr;
    TcxDBCombobox *cbState = nullptr;
    TcxDBTextEdit *edtSubdivisionCode = nullptr;
    TcxDBTextEdit *edtShortName = nullptr;
    TcxDBLookupComboBox *edtOwner = nullptr;
    TcxDBLookupComboBox *edtChief = nullptr;
    TcxDBLookupComboBox *edtTfo = nullptr;
    TcxDBTextEdit *edtParental = nullptr;
    TcxDBCheckBox *chbFictive = nullptr;

    TcxTreeList *GridMilitarySpecAndUP = nullptr;
    TcxTreeListColumn *GridMilitarySpecAndUPIDCol = nullptr;
    TcxTreeListColumn *GridMilitarySpecAndUPColumn2 = nullptr;
    TcxTreeListColumn *GridMilitarySpecAndUPColumn3 = nullptr;
    TcxTreeListColumn *GridMilitarySpecAndUPColumn4 = nullptr;
    TcxTreeListColumn *GridMilitarySpecAndUPColumn5 = nullptr;
    TcxTreeListColumn *GridMilitarySpecAndUPColumn6 = nullptr;
    TcxTreeListColumn *GridMilitarySpecAndUPColumn7 = nullptr;
    TcxTreeListColumn *GridMilitarySpecAndUPMPIDCol = nullptr;
    TcxTreeListColumn *GridMilitarySpecAndUPColumn8 = nullptr;
    TAdvGlowButton *MilitaryProfAdd_AdvGlowButton = nullptr;
    TAdvGlowButton *MilitaryProfDel_AdvGlowButton = nullptr;

    TxpLookFrame *CoursesFrame = nullptr;
    TAdvGlowButton *CourseAddButton = nullptr;
    TAdvGlowButton *CourseDelButton = nullptr;
    QCheckBox *cbIsArchive = nullptr;
    QCheckBox *cbInModule = nullptr;


    // --- change state of the link pages
    QString AddedCourseIds;
    QString RemovedCourseIds;
    QString RemovedMilProfIds;
    // The speciality grid was changed since it was loaded.
    int MilitarySpecModified = 0;
    // The school year whose load editors are shown; 0 none.
    qint32 LoadYear = 0;
    std::array<QList<QWidget *>, 5> LoadEditors;
    // Some load value was collected since the last save.
    int LoadChanged = 0;


    // --- overrides
    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    void SetAccess() override;
    void SetReadOnly() override;
    bool ValidateData() override;
    void SaveData() override;
    static int MatchRecordPath(const QString &Path);

    // --- handlers
    void edtTopDivisionButtonClick() override;
    void edtSubdivisionCodeKeyPress(QObject *Sender, QChar &Key);
    void edtSubdivisionCodeExit();
    void ckCommonPropertiesChange();
    void cbCalendarYearsPropertiesChange();
    void AddWorkPCChange(int Index);
    void GridDepartmentsLoaded();

    // --- disciplines
    void LoadCourses();
    void CourseAddButtonClick();
    void CourseDelButtonClick();
    void cbIsArchiveChange();
    void SaveCourses();
    // B without the items of A, joined by commas.
    static QString SubtractIdList(const QString &A, const QString &B);

    // --- military specialities
    void LoadMilitarySpecialities();
    void MilitaryProfAdd_AdvGlowButtonClick();
    void MilitaryProfDel_AdvGlowButtonClick();
    void GridMilitarySpecAndUPCallAddForm();
    void GridMilitarySpecAndUPCallDeleteForm();
    void GridMilitarySpecAndUPLoaded();
    void SaveMilitarySpecialities();

    // --- load values
    void CreateLoadWorkTable();
    void cbYearsPropertiesEditValueChanged();
    bool CollectLoadChanges(qint32 Year);
    void SaveLoadValues();
    // After the whole save: the work table is dropped.
    void DropLoadWorkTable();

    // The fixed texts.
    static QString HeadListSQL(qint32 Key);
    static QString CoursesSQL(qint32 Key, const QString &Added, const QString &Removed, bool InModule,
                              bool WithArchive);
    static QString CoursePickerSQL(qint32 Key, const QString &Added, const QString &Removed);
    // The rows of the speciality grid: the cathedra's links, or (Key 0) the
    // specialities listed, not yet linked.
    static QString MilitarySpecialitiesSQL(qint32 Key);
    static QString NewMilitarySpecialitiesSQL(const QString &Mpids);
    static QString MilitarySpecPickerSQL(const QString &Excluded);
    static QString SuperiorCandidatesSQL(qint32 Key, bool Common);

private:
    void buildUi();
    QWidget *buildMilitarySpecPage();
    QWidget *buildCoursesPage();
    void buildAddWorkPage();
    void addMilitarySpecRows(const QString &SQL);

    std::unique_ptr<xp::TRefBookLookup> m_facilities;
    std::unique_ptr<xp::TRefBookLookup> qryDivisions;
    std::unique_ptr<xp::TRefBookLookup> qryKadry;
};
