#pragma once

#include "xpFormUnit.h"

#include <QDate>
#include <QString>

#include <memory>

class QLineEdit;
class TAdvGlowButton;
class TcxComboBox;
class TcxRxDateEdit;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TqdmQuery;

// The filter condition of the competitive list for the chosen keys (0 for
// "Все"), in the order the list composes it.
QString CompetitiveFilterSQL(int StudyYear, int MilSpec, int Faculty, int Level);
// The list query: the applicants of the period who passed the medical board,
// ranked for the preparation level (0 for "Все").
QString CompetitiveListSQL(const QString &Filter, int Level, const QDate &From, const QDate &To);
// The plans of a study year as the plan picker lists them.
QString CompetitivePlansSQL(int StudyYear);
// The enrolment orders ('о приеме') the picker offers for a study year (0:
// the school years running now).
QString CompetitiveOrdersSQL(int StudyYear);
// Steps 3 to 13 of one applicant's enrolment: the personal file, logins,
// parents, languages, privileges, shared and own records, the learner, the
// applicant's mark, the first movement and the entrance grades.
QString CompetitiveEnrolmentSQL(int Applicant, int Person, int User, int Order, const QString &ListenerCategory);
// What stops the enrolment of the applicants: one line per applicant and
// value the learner's file would not take or could not keep ("<name>: <the
// card's message>"); empty when none.
QStringList CompetitiveEnrolmentRefusals(const QList<int> &Applicants);
// The exam requirements of the competitive-list report: one row per study
// year, level, speciality and exam of the plans overlapping the period.
QString CompetitiveExamsSQL(const QDate &From, const QDate &To, int StudyYear, int Level, int MilSpec);
// The fill script of the refused applicants' report.
QString CompetitiveDropoutsSQL(const QDate &From, const QDate &To, int StudyYear, int Level, int Faculty);
// The report titles of the competitive list (Refused false) or of the
// refused applicants for the level.
class TxpMemParamManager;
void SetCompetitiveReportTitles(TxpMemParamManager &Variables, int Level, bool Refused);
// The re-read of one row's text cells after its record was saved.
QString CompetitiveRowSQL(int Applicant);

// The ranked applicants of an admission campaign: open a record, find a
// name, print, enrol.
class TCompetitiveListForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TCompetitiveListForm(QObject *Owner = nullptr);
    ~TCompetitiveListForm() override;

    TcxComboBox *edtStudyYear = nullptr, *MilSpecEdit = nullptr, *comboEducationProgram = nullptr,
                *cbFaculty = nullptr;
    TcxRxDateEdit *edtDateFrom = nullptr, *edtDateTo = nullptr;
    QLineEdit *edtFIO = nullptr;
    TAdvGlowButton *btnRefresh = nullptr, *btnChooseFromPlan = nullptr, *btnEnroll = nullptr,
                   *btnCompetitive = nullptr, *btnDropouts = nullptr, *btnClose = nullptr;
    TcxTreeList *Grid = nullptr;
    TcxTreeListColumn *IdColumn = nullptr, *NumColumn = nullptr, *FIOColumn = nullptr, *MilSpecColumn = nullptr,
                      *TrainDirColumn = nullptr, *DistrictColumn = nullptr, *ChildEduColumn = nullptr,
                      *NameAdvantageColumn = nullptr, *GppColumn = nullptr, *MathemColumn = nullptr,
                      *PhysicsColumn = nullptr, *RusLangColumn = nullptr, *PhisPodColumn = nullptr,
                      *GeographColumn = nullptr, *VVKColumn = nullptr, *InfCol = nullptr, *HistCol = nullptr,
                      *TheoreticalColumn = nullptr, *PracticalColumn = nullptr, *SumGradesColumn = nullptr,
                      *StatusColumn = nullptr, *CauseFailureColumn = nullptr, *IndAchieveCol = nullptr,
                      *TabelAvgCol = nullptr;
    TcxStyleRepository *StyleRepository = nullptr;

    QString FSearchText;
    bool FSearchActive = false;
    TcxStyle *FStyleFound = nullptr;
    bool FLockPeriod = false;

    QString GetAccessGroup() const override;
    QString GetAccessSection() const override;
    void SetAccess() override;

    void FormCreate() override;
    void btnRefreshClick();
    void btnChooseFromPlanClick();
    void edtStudyYearPropertiesChange();
    void comboEducationProgramPropertiesChange();
    void GridDblClick();
    void edtFIOChange();
    void btnCloseClick();
    void btnEnrollClick();
    void btnCompetitiveClick();
    void btnDropoutsClick();
    void FillCompetitiveReportTable(const QDate &From, const QDate &To, int StudyYear, int Level, int MilSpec,
                                    int Faculty);
    void ShowAdmissionListReport(int Level, const QString &ReportName, const QString &FillScript);
    void GridLoaded();

    void SetPeriodFromStudyYear(int StudyYear);
    void FillMilitarySpecialities(int StudyYear, int Level);
    void FillPreparationLevels();
    // The chosen key of a filter list, 0 for "Все" or none.
    static int ChosenKey(const TcxComboBox *Box);

    // The search.
    bool RowMatchesSearch(const TcxTreeListNode *Node) const;
    TcxTreeListNode *FindMatchInRange(int From, int To, int Step, int Skipped) const;
    // Shift+F3 searches upwards; AtEnd starts at the list's end (F3 in the edit).
    void FindNextMatch(bool Backwards, bool FromListEnd);
    void RepaintNameColumn();
    void SearchEditKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void GridKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void GridGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);

    // Tests replace the modal record; the default shows it and answers
    // whether it was saved.
    using TRecordRunner = std::function<bool(int Applicant)>;
    TRecordRunner RunRecord;
    // Tests replace the plan picker; the default shows it and gives the
    // chosen plan's key (empty when cancelled).
    using TPickerRunner = std::function<QString(const QString &SQL)>;
    TPickerRunner RunPlanPicker, RunOrderPicker;
    // Tests replace the modal signing dialog; the default shows it.
    using TSignRunner = std::function<void(class TCompetitiveSignForm &Dialog)>;
    TSignRunner RunSignDialog;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void sign(const QString &ReportName, TxpMemParamManager &Variables);
    void focusHit(TcxTreeListNode *Node);
    void showRow(TcxTreeListNode *Node, TqdmQuery &Row, int Position);
    bool searchUsable() const;
};
