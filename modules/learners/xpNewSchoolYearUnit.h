#pragma once

// The window of the new school year: the groups of a finished year with their
// new names and courses, and the run that moves them to the next course or
// graduates them in one transaction. The rules that stand apart from the
// window (the template, the date, the marks, the statement texts) are free
// functions a test calls.

#include "xpFormUnit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class TAdvGlowButton;
class TcxComboBox;
class TcxRxDateEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeListColumn;
class TcxTreeListNode;
class TqdmButtonEdit;
class TxpTreeList;

// The name with, at the first position where the template has "#" and the
// name the old course's digit, the new course's digit; positions count UTF-8
// bytes, so only an ASCII digit is ever replaced.
QString ApplyGroupNameTemplate(const QString &Name, const QString &Template, int OldCourse, int NewCourse);

namespace xp::new_school_year {

// The day after a school year ending on EndDate the movements take:
// EndDate + 15 - its weekday (Monday 1 ... Sunday 7).
QDate MovementDate(const QDate &EndDate);
// For each name, whether an earlier or a later one equals it ignoring case.
QList<bool> RepeatedNames(const QStringList &Names);
// The old name holds the old course at the position of the template's first "#".
bool HoldsCourseDigit(const QString &OldName, const QString &Template, int OldCourse);

// The filters and years the list is read for.
struct TListFilter
{
    qint32 CourseKey = 0, Faculty = 0, Cathedra = 0, Curriculum = 0, Level = 0;
    qint32 CurrentYear = 0, NextYear = 0;
    int Mode = 0;
    QDate Date;
};
QString GroupListSQL(const TListFilter &F);
QString NextYearsSQL(qint32 SchoolYear);
QString CurriculaSQL(qint32 Cathedra, qint32 CourseKey, qint32 SchoolYear);

// One chosen group of the run.
struct TRunGroup
{
    qint32 Gid = 0;
    QString OldName, NewName;
    int NewCourse = 0;
};
struct TRunData
{
    qint32 CurrentYear = 0, NextYear = 0;
    QDate Date, Window1, Window2;
    QString OrderText;
    qint32 OrderKey = 0, Who = 0;
    bool Rename = false;
};
QString TransferGroupSQL(const TRunData &R, const TRunGroup &G);
QString GraduationGroupSQL(const TRunData &R, const TRunGroup &G);
// The next year's terms of the transferred groups: odd plan terms to the
// first half-year, even ones to the second.
QString TermsSQL(qint32 NextYear, const QString &Gids, bool Second);
// The whole run's script: the membership table refilled, then each group's
// statements and, for transfers, the terms.
QString RunScript(const TRunData &R, const QList<TRunGroup> &Groups, bool Graduation);
// The orders of a sub-type, newest first; Window adds the school year's
// order window and the division (0: any).
QString OrderPickerSQL(const QString &SubTypeName, bool Window, qint32 SchoolYear, qint32 Division);

} // namespace xp::new_school_year

class TxpNewSchoolYearForm : public TxpForm
{
    Q_OBJECT
    // The sub-kind and division a new order of the order picker takes.
    Q_PROPERTY(QString OrderSubTypeName MEMBER OrderSubTypeName)
    Q_PROPERTY(int OrderDivision MEMBER OrderDivision)
public:
    explicit TxpNewSchoolYearForm(QObject *Owner = nullptr);
    ~TxpNewSchoolYearForm() override;

    QLabel *lYear = nullptr, *lNewYear = nullptr, *lDate = nullptr, *lOrder = nullptr, *lFaculty = nullptr,
           *lCathedra = nullptr, *lKurs = nullptr, *lLevel = nullptr, *lPlan = nullptr;
    TcxComboBox *YearGraduationEdit = nullptr, *newYearEdit = nullptr, *cbFaculty = nullptr, *cbCathedra = nullptr,
                *cbKurs = nullptr, *cbLevel = nullptr, *cbPlan = nullptr, *cbNameMask = nullptr, *cbMode = nullptr,
                *RunMode = nullptr;
    TcxRxDateEdit *edtCommonDate = nullptr;
    TqdmButtonEdit *edtCommonOrder = nullptr;
    TAdvGlowButton *AllOrdersButton = nullptr, *NextButton = nullptr, *SelectAll = nullptr,
                   *AdvGlowButton1 = nullptr, *CloseButton = nullptr, *PrintDebtButton = nullptr;
    QCheckBox *doRename = nullptr;
    TxpTreeList *Grid = nullptr;
    TcxTreeListColumn *GidColumn = nullptr, *CheckCol = nullptr, *FacultyCol = nullptr, *CathedraCol = nullptr,
                      *MilProfCol = nullptr, *OldNameColumn = nullptr, *OldYearColumn = nullptr,
                      *NewNameColumn = nullptr, *NewNameCalcColumn = nullptr, *NewYearColumn = nullptr,
                      *StudentsCol = nullptr, *ReadyCount = nullptr, *OptCol = nullptr;
    TcxStyleRepository *StyleRep = nullptr;
    TcxStyle *StyleError = nullptr, *StyleOK = nullptr;

    qint32 CurrentSchoolYear = 0;
    qint32 NextSchoolYear = 0;
    QString OrderSubTypeName;
    qint32 OrderDivision = 0;

    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Новый учебный год"); }
    void SetAccess() override;
    void FormCreate() override;
    void FormShow() override;

    void YearGraduationEditPropertiesChange();
    void cbKurscxComboBoxPropertiesChange();
    void cbCathedracxComboBoxPropertiesChange();
    void cbModeChange();
    void NextButtonClick();
    void cbNameMaskChange();
    void doRenameChecked();
    void RunModeChange();
    void SelectAllClick();
    void GridLoaded();
    void GridEdited();
    void GridcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    void cxGrayHeaderStyleRepLoaded();
    void edtCommonOrderPropertiesButtonClick(bool AllOrders);
    void AdvGlowButton1Click();
    void PrintDebtButtonClick();

    void LoadFaculties();
    void LoadCathedras();
    void LoadPreparationLevels();
    void LoadSchoolYears();
    void LoadCurricula();
    void LoadGroupList(int Mode);
    void MarkDuplicateNewNames();
    void MarkCourseDigitMatches();
    bool ConfirmAdditionalEducationGroups();

    // The keys of the run's groups: every row, or the ticked ones.
    QList<TcxTreeListNode *> ChosenRows() const;
    static qint32 KeyOf(const TcxComboBox *Box);

private:
    void buildUi();
    QString templateText() const;
    bool m_selectAllOn = false;
};
