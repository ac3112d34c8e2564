#pragma once

// The list of curricula: filters by intake year, speciality, level and
// status, the new intake year, the version gate and the plan windows opened
// under the curriculum's record lock.

#include "xpLookFormUnit.h"

#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class TAdvGlowButton;
class TcxComboBox;
class TxpCurrDetailForm;
class TxpMemParamManager;

class TxpCurriculumLookForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpCurriculumLookForm(QObject *Owner = nullptr);
    ~TxpCurriculumLookForm() override;

    // --- components
    QLabel *lbStudyYears = nullptr;
    TcxComboBox *cbStudyYears = nullptr;
    QLabel *lbSpec = nullptr;
    TcxComboBox *cxCbxSpec = nullptr;
    QLabel *lbLevel = nullptr;
    TcxComboBox *cbLevel = nullptr;
    QLabel *lbState = nullptr;
    TcxComboBox *cbState = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *FillNextYearButton = nullptr;
    QLabel *lbFillNextYear = nullptr;
    TAdvGlowButton *AnalyzeButton = nullptr;
    TAdvGlowButton *btCopyPeriods = nullptr;
    TAdvGlowButton *TSU_AdvGlowButton = nullptr;
    TAdvGlowButton *OVP_AdvGlowButton = nullptr;
    TAdvGlowButton *PrintButton = nullptr;
    TAdvGlowButton *OVP_AdvGlowButton1 = nullptr;
    TAdvGlowButton *btnOpenQDemand = nullptr;
    // The rollback menu; its item is offered in the grid's popup while the
    // option "ShowRollbackFunctions" is on.
    QMenu *GridPopupMenu = nullptr;
    QAction *MenuItem1 = nullptr;

    // --- list
    void GetSQL(QString &SQL) override;
    void Refresh() override;
    QString GetAccessSection() const override { return QStringLiteral("Учебные планы"); }

    // --- operations on one curriculum
    bool IsCurrentVersion(int Id);
    bool AskUpgrade(int Id);
    bool LockCurriculum(int Id);
    void UnlockCurriculum(int Id);
    void FillSpecialties(int Level);
    void OpenQualifDemand();
    // "учебного плана" or "учебных планов" for the count.
    static QString CurriculaWord(int Count);

    // --- the printout and the control report
    void PrintCurriculum(int Id);
    void FillReportVariables(int Id, TxpMemParamManager &Variables);
    // Copies the totals of the footer rows (Flag = 1) of one level to the
    // header rows of the same unit (Flag = 0, IdColumn > 0, cid 0 and the
    // inner ids 0) in tmp_plan, tmp_plan_types and tmp_plan_terms.
    void CopyFooterTotals(const QString &FlagColumn, const QString &IdColumn, const QStringList &InnerColumns);
    // The plan fill makes no footer rows: a footer after each module, group,
    // cycle and block (a copy of its header row, flag 1) with the sums of
    // its disciplines by lesson class and term, and rows of those classes
    // and terms for the headers to take them. Nothing when footers exist.
    void AddPlanFooterRows();
    // Only a module with its own exam keeps its footer, which prints as the
    // exam and so carries no hours by lesson class or term.
    void KeepExamModuleFooters();
    // A module's footer row prints as its exam: named "Экзамен по модулю",
    // its hours cleared.
    void MarkModuleExamRows();
    // Group and cycle footers, and the footers of practice blocks, are not
    // printed.
    void DeletePrintedFooterRows();
    // tmp_types (a column per lesson class with hours) and tmp_terms (four
    // columns per term), one row per tmp_plan row.
    void BuildTypeAndTermColumns();
    // The academic calendar by dates (tmp_calendar_days, tmp_holidays,
    // tmp_cal_values, tmp_educationyears), and by day numbers for level 3.
    void BuildCalendar(int Id);
    void BuildCalendarByDays(int Id);
    // The template of the printout for the education level (NULL read as 0)
    // and the standard's generation; empty when there is none.
    static QString PrintTemplateName(int Level, const QString &Generation);
    // The printout's progress stages as they are shown (title, detail,
    // position); for the tests.
    using TPrintProgressObserver = std::function<void(const QString &Title, const QString &Detail, int Position)>;
    static void SetPrintProgressObserver(TPrintProgressObserver Observer);

    // --- handlers
    void FormCreate() override;
    void FormShow() override;
    void RefreshButtonClick();
    void cbLevelPropertiesEditValueChanged();
    void FillNextYearButtonClick();
    void AnalyzeButtonClick();
    void btCopyPeriodsClick();
    void TSU_AdvGlowButtonClick();
    void OVP_AdvGlowButtonClick();
    void PrintButtonClick();
    void OVP_AdvGlowButton1Click();
    void GridPopupMenuPopup();
    void MenuItem1Click();

    // The plan window's modal run; tests look at the prepared window instead.
    using TPlanShower = std::function<void(TxpCurrDetailForm &Form)>;
    static void SetPlanShower(TPlanShower Shower);

private:
    void buildFilters();
    bool rowIsNew();
    // The window registered under Name for the current curriculum, modal,
    // under the lock; the warning of a missing module when none is.
    void openRegisteredPlan(const QString &Name, const QString &FillFunction);
    QPointer<QAction> m_qdemandItem;
    QPointer<QAction> m_rollbackItem;
    bool m_built = false;
};

// The list form for the table and key field (the main window's factory).
TxpCurriculumLookForm *CreateCurriculumLookForm(const QString &TableName, const QString &KeyField, QObject *Owner);
