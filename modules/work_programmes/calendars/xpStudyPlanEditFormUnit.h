#pragma once

// An academic calendar (studyplans): its curriculum and admission year, its
// terms with their dates and the dated intervals of the study processes
// inside them, and the groups a calendar of selected groups is for.

#include "xpEditFormUnit.h"
#include "xpStudyPlanModel.h"

#include <QDate>
#include <QList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TAdvStringGrid;
class TcxComboBox;
class TcxDBTextEdit;

class TStudyPlanEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TStudyPlanEditForm(QObject *Owner = nullptr);
    ~TStudyPlanEditForm() override;

    QTabWidget *PageControl = nullptr;
    QWidget *tshMain = nullptr;
    QWidget *tshGroups = nullptr;
    TcxDBTextEdit *edtTitle = nullptr;
    TcxComboBox *cbPlan = nullptr;
    TcxComboBox *cbYear = nullptr;
    TcxComboBox *cbStatus = nullptr;
    // The two items of the choice: "Общий (для всех групп)", "Для выбранных групп".
    QCheckBox *chkGeneral = nullptr;
    QCheckBox *chkGroups = nullptr;
    TAdvStringGrid *TermsGrid = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *CloneButton = nullptr;
    QPushButton *ApplyButton = nullptr;
    // The days of the course year by process; row 1 the scheduled study.
    TAdvStringGrid *trmInfo = nullptr;
    // The date panel's buttons; Tag 0 a day, Tag 6 a week.
    QPushButton *ShiftPast = nullptr;
    QPushButton *ShiftPast7 = nullptr;
    QPushButton *ShiftFuture = nullptr;
    QPushButton *ShiftFuture7 = nullptr;
    QPushButton *PlusDay = nullptr;
    QPushButton *PlusDay7 = nullptr;
    QPushButton *MinusDay = nullptr;
    QPushButton *MinusDay7 = nullptr;
    QPushButton *RemoveInterval = nullptr;
    QLineEdit *edtSearchGroup = nullptr;
    QTreeWidget *GroupsGrid = nullptr;

    QList<TDateInterval> Intervals;
    QList<TTermInterval> Terms;
    QList<TTermInterval> YearRows;
    QList<TGroupRecord> Groups;
    bool GroupsLoaded = false;
    QDate FirstTermStart, FirstTermEnd, SecondTermStart, SecondTermEnd;
    // The chosen term (an index into Terms), -1 when none; its course
    // year's terms are the shown ones.
    int CurrentTerm = -1;
    // The chosen interval (an index into Intervals), -1 when none.
    int SelectedInterval = -1;

    static int MatchRecordPath(const QString &) { return 0; }
    QString GetAccessGroup() const override { return QStringLiteral("Режимы"); }
    QString GetAccessSection() const override { return QStringLiteral("Учебные календари"); }

    void FormCreate() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void OnDoShow() override;

    qint32 CurriculumId() const;
    qint32 YearId() const;
    bool IsGeneral() const;
    void cbPlanChange();
    void LoadTerms();
    void LoadIntervals();
    void BuildYearRows();
    void RecalcYearRow(TTermInterval &Year);
    // A term's start or end from the base dates (odd terms the first, even
    // the second), moved to its course year.
    QDate BaseTermDate(int TermNumber, int Course, bool End) const;
    bool ReadBaseDates();
    void GenerateTerms();
    void GenerateIntervals();
    void Button1Click();
    void CloneButtonClick();
    // The copy of another calendar's intervals into this one, then a reload.
    void CopyIntervalsFrom(qint32 Source);
    void ApplyButtonClick();
    void chkgrIsGeneralItemClick(QCheckBox *Clicked);
    void LoadGroups();
    void FillGroupsGrid();
    void CopyGroupTicks();
    void edtSearchGroupChange();
    void SaveTermLimits();
    void FillTermsGrid();
    QList<qint32> ShownTermIds() const;
    // Gives the days F..T the process; only with a chosen term.
    void ApplyProcess(QDate F, QDate T, qint32 Process);
    void FillProcessSummary();
    // The chosen interval's steps, Tag + 1 times, then the term recounted.
    void StepSelectedInterval(xp::studyplan::TIntervalStep Step, int Tag);
    void ShiftPastClick(QPushButton *Sender);
    void ShiftFutureClick(QPushButton *Sender);
    void PlusDayClick(QPushButton *Sender);
    void MinusDayClick(QPushButton *Sender);
    void RemoveIntervalClick();
    // Chooses an interval (-1 none); the step buttons act only on one.
    void SelectInterval(int Index);

private:
    void buildUi();
};

namespace xp {
class TModuleRegistry;
}
void registerStudyPlanEditForm(xp::TModuleRegistry &Registry);
