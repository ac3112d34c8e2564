#pragma once

// The plan of the educational process of one curriculum: a banded tree list
// over the temporary tables that xp_fill_curriculum_new2 fills, with its
// reports, the spreadsheet export and the teaching-kit view.

#include "xpFormUnit.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <utility>

class QAction;
class QComboBox;
class QCheckBox;
class QFileDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class TAdvGlowButton;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListNode;
class TField;
class TPlanNodeData;

namespace xp {
class TCellKeyFilter;
}

// "Режим печати": the cathedra and the grouping of the cathedra print.
class TPrintCurriculumCathedraDialog : public TxpForm
{
    Q_OBJECT
public:
    explicit TPrintCurriculumCathedraDialog(QObject *Owner = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *cbCathedras = nullptr;
    QCheckBox *cbGroup = nullptr;
    TAdvGlowButton *OkButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
};

class TxpCurrDetailForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCurrDetailForm(QObject *Owner = nullptr);
    ~TxpCurrDetailForm() override;

    // --- form state
    qint32 CurriculumId = 0;
    QString StandardGeneration;
    QString CurriculumName;
    qint32 KitId = 0;
    bool ViewOnly = false;
    bool IsAdjunct = false;
    qint32 HoursMode = 0;
    qint32 HoursPerCreditUnit = 36;
    bool Modified = false;
    bool ValidationArmed = true;
    bool RecomputeMode = false;
    // [1] and [2]; [0] unused.
    std::array<QString, 3> TermKinds;
    QList<TcxTreeListColumn *> LessonTypeColumns;
    QList<TcxTreeListColumn *> TermColumns;
    QList<TcxTreeListBand *> YearBands;
    QList<TcxTreeListBand *> TermBands;
    std::unique_ptr<TPlanNodeData> RootNode;

    // --- components
    TAdvGlowButton *CancelButton = nullptr;
    TAdvGlowButton *OkButton = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *Export_AdvGlowButton = nullptr;
    TAdvGlowButton *CathedraLoad = nullptr;
    TAdvGlowButton *DistributeToCathedras = nullptr;
    TAdvGlowButton *Competences = nullptr;
    QLabel *lblUMK = nullptr;
    QPlainTextEdit *edtUMK = nullptr;
    TcxTreeList *PlanGrid = nullptr;
    TcxStyleRepository *cxStyleRepository1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *mntControl = nullptr;
    QAction *Action1 = nullptr;
    // Kept by name at loading for the colours of the plan.
    TcxStyle *StyleBlock = nullptr, *StyleCycle = nullptr, *StyleGroup = nullptr, *StyleModule = nullptr,
             *StyleSummary = nullptr, *StyleOverload = nullptr, *StyleDone = nullptr, *Style23 = nullptr,
             *StyleWork = nullptr, *StyleCathedra = nullptr;

    // Columns looked up by name after the grid is built.
    TcxTreeListColumn *cxTLNPPCol = nullptr, *cxTLIndexCol = nullptr, *cxTLDisciplCol = nullptr,
                      *cxTLIntensityColFull = nullptr, *IntBaseCol = nullptr, *IntVarCol = nullptr,
                      *cxTLAllHours = nullptr, *cxTLIntensityCol = nullptr, *cxTLwith_lecturer = nullptr,
                      *cxTLinterm_test = nullptr, *cxTLtest = nullptr, *cxTCertificate_Test = nullptr,
                      *cxTLindependent_work = nullptr, *cxTLFinExam = nullptr, *cxTLFinTest = nullptr,
                      *cxTLFinTestWithGrade = nullptr, *cxTLFinTestCourseWork = nullptr,
                      *cxTLind_with_lecturer = nullptr, *cxTLCurrID = nullptr, *cxTLCID = nullptr,
                      *cxTLnull_flag = nullptr, *PlanNodeTypeColumn = nullptr, *BlockTypeCol = nullptr,
                      *CathedraCountCol = nullptr, *ModuleExamCol = nullptr, *cxAllHoursPlanCol = nullptr,
                      *ExtraHoursCol = nullptr, *HoursWOTestCol = nullptr, *ColSumBySemester = nullptr,
                      *ColSumByPersWork = nullptr, *ColSumStudies = nullptr;

    // --- access
    QString GetAccessSection() const override { return QStringLiteral("Учебные планы"); }
    void SetAccess() override;

    // --- loading
    void LoadPlan();
    void ClearPlan();
    void BuildDynamicColumns(const QString &Caption1, const QString &Caption2);
    // (kind, key) of a plan row.
    static std::pair<int, int> RowLevel(int Block, int Cycle, int Group, int Module, int Cid);
    QVariant FieldToCellValue(const TField *Field) const;
    static QVariant FieldToCellValue(const QVariant &Value, const QString &Generation);
    // Two decimals, halves away from zero on the decimal value (1.005 is
    // 100.4999... hundredths in binary).
    static double RoundHundredths(double Value);
    TcxTreeListNode *FindRowNode(int Key, int Kind, TcxTreeListNode *Previous) const;
    TcxTreeListBand *FindTermBand(int Eyid, int Tlid) const;
    TcxTreeListColumn *FindLessonTypeColumn(int Lcid) const;
    static QString WeeksText(double Weeks);
    void FillRowSums();
    // The sums of a row that the checks keep.
    int CellHours(TcxTreeListNode *Row, TcxTreeListColumn *Column) const;
    int StudiesSum(TcxTreeListNode *Row) const;
    int TermHoursSum(TcxTreeListNode *Row) const;
    int TermSelfWorkSum(TcxTreeListNode *Row) const;
    // The grid rows a FindRowNode call looked at (previous-row hits count 1).
    mutable int LastFindRowScanned = 0;
    // The eyid of a course-year band, the tlid of a term band.
    int BandKey(const TcxTreeListBand *Band) const { return m_bandKeys.value(Band, -1); }

    // --- reports, export, kit view
    void CathedraLoadClick();
    void CompetencesClick();
    void Export_AdvGlowButtonClick();
    void FilterPlanByUmk();
    void LoadDescPlan();
    void SaveDescPlan();
    void SetReadOnlyView();
    // What the teaching-kit form calls: fill, filter, load, show, save the text.
    static void OpenKitView(QObject *Owner, qint32 CurriculumId, const QString &Generation, qint32 KitId,
                            const QString &Caption);
    // Until the kit form shows it modally; tests run the steps without the modal run.
    void PrepareKitView(qint32 CurriculumId, const QString &Generation, qint32 KitId, const QString &Caption);

    // --- lifecycle
    void FormCreate() override;
    void RefreshButtonClick();
    void CancelButtonClick();
    // Asks about unsaved edits. The window may close: nothing to save, the user declined, or the save went through.
    bool FormClose();
    void FormDestroy();

    // --- editing
    void PlanGridEditing(TcxTreeListNode *Node, TcxTreeListColumn *Column, bool &Allow);
    // Keeps the digits and, from generation "3" on, the decimal separator.
    void PlanGridKeyPress(QChar &Key);
    void ValidateCell(TcxTreeListColumn *Column, QVariant &Value, QString &ErrorText, bool &Error);
    void OnCellValueChange(TcxTreeListNode *Row, TcxTreeListColumn *Column, const QVariant &NewValue);
    void PlanGridEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column);
    // The hour functions; the new value stands for the edited column only.
    int CellHours(TcxTreeListNode *Row, TcxTreeListColumn *Column, const QVariant &NewValue,
                  const TcxTreeListColumn *Edited) const;
    double CellFloat(TcxTreeListNode *Row, TcxTreeListColumn *Column, const QVariant &NewValue = QVariant(),
                     const TcxTreeListColumn *Edited = nullptr) const;
    int StudiesSum(TcxTreeListNode *Row, const QVariant &NewValue, const TcxTreeListColumn *Edited) const;
    int TermHoursSum(TcxTreeListNode *Row, const QVariant &NewValue, const TcxTreeListColumn *Edited) const;
    int TermSelfWorkSum(TcxTreeListNode *Row, const QVariant &NewValue, const TcxTreeListColumn *Edited) const;
    // Self-study hours of the focused row.
    QString ComputeIndependentWork();
    // The hours the working curriculum demands for a discipline; 0 without a row.
    int DemandedHours(int Cid) const;
    void DistributeLessonTypeUnits();
    void DistributeTermHours();
    // The band at the top of a column's band chain.
    TcxTreeListBand *TopBand(const TcxTreeListColumn *Column) const;
    bool IsUnderBand(const TcxTreeListColumn *Column, int BandIndex) const;
    int RowInt(TcxTreeListNode *Row, const TcxTreeListColumn *Column) const;

    // --- colours
    void PlanGridStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Row, TcxStyle *&Style);
    QWidget *pnlLegend = nullptr;

    // --- forms of control
    void PlanGridDblClick();
    void Action1Execute();
    QString UpdateTmpFinTestSQL(int Key, int Kind, const QString &TermKind, const QString &TermNumber,
                                const QString &SourceColumn) const;
    static QString TermCaseExpression(const std::array<QVariant, 17> &Values, const QString &TypeName);
    static double SumOfTermArray(const std::array<QVariant, 17> &Values);
    void UpdateFinTestArray(const QString &ArrayName, TcxTreeListColumn *Column);
    void RecalcIntensity(TcxTreeListNode *Row);
    void RecalcLecturerHours(TcxTreeListNode *Row);
    void CheckTermLimits();
    static QString BuildTermLimitQuery(int Type, int Maximum, int Tlid, const QString &Number);

    // --- saving
    void OkButtonClick();
    bool CheckTermLimitsOnSave();
    QString StudyByTermsSQL() const;
    void CheckFinalControlForms();

    void DistributeToCathedrasClick();
    void mntControlClick();

    // The save dialog of the export; tests answer it through the file-dialog runner.
    QFileDialog *SaveDialog = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildUi();
    void buildGrid();
    void cxStyleRepository1Loaded();
    TcxTreeListColumn *addColumn(const char *Name, const QString &Caption, int Band, const char *Type, bool Edit,
                                 bool Visible, int Width);
    void runFill();
    bool m_closeAsked = false;
    // The cell the last accepted value replaced, to put back a refused text.
    TcxTreeListNode *m_changedRow = nullptr;
    TcxTreeListColumn *m_changedColumn = nullptr;
    QVariant m_changedOld;
    bool m_inRecompute = false;
    void wireColumnValidation(TcxTreeListColumn *Column);
    xp::TCellKeyFilter *m_keyFilter = nullptr;
    QHash<const TcxTreeListBand *, int> m_bandKeys;
};
