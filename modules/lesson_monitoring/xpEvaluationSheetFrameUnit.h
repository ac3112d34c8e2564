#pragma once

#include "Exception.h"

#include <QFrame>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QScrollArea;
class TAdvGlowButton;
class TDataSource;
class TcxComboBox;
class TcxDBCombobox;
class TcxDBMemo;
class TqdmQuery;
class TqdmTable;
class TxpMemParamManager;

// Raised by Init when the host gave no inspected teacher.
XP_DECLARE_EXCEPTION(TTeacherMustBeException, Exception)

// The nine captions a lesson type words its own way (the tenth is unused).
using TEvalWordingSet = std::array<QString, 10>;

extern const TEvalWordingSet EvalWordingLecture;
extern const TEvalWordingSet EvalWordingSeminar;
extern const TEvalWordingSet EvalWordingPractical;
extern const TEvalWordingSet EvalWordingGroup;
extern const TEvalWordingSet EvalWordingTactical;
// The entries of each of the 29 criteria, joined by ";", highest first.
extern const QStringList EvalItems;
// The 30 default captions: the 29 criteria and the heading of criterion 20
// before its three parts.
extern const QStringList EvalCaptions;
// The three section names.
extern const QStringList EvalCategories;

// The institution's names and logos and the user, the first parameters of
// the lesson-control prints.
void SetInstitutionParams(TxpMemParamManager &Params);

// A stored sheet: (teacher, lesson type, journal row), with its inspector
// and the unplanned flag.
struct EvaluationSheetKey
{
    qint32 TeacherMid = 0;
    qint32 EventTypeId = 0;
    qint32 JournalId = 0;
    qint32 CheckerMid = 0;
    bool Unplanned = false;
};

// The evaluation sheet of one inspected lesson: 29 criterion lists in three
// sections, the comments, the total and the proposed grade, on the row of
// evaluation_sheet for (teacher, lesson type, journal row). The host sets
// its inputs, then calls Init; it saves the sheet after its own save.
class TxpEvaluationSheetFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr int EvalCount = 29;

    explicit TxpEvaluationSheetFrame(QWidget *Parent = nullptr);
    ~TxpEvaluationSheetFrame() override;

    // --- set by the host before Init
    qint32 TeacherMid = 0;
    // 0: the lesson has none; the combo then offers the standard types.
    qint32 OccupationType = 0;
    qint32 JournalId = 0;
    qint32 CheckerMid = 0;
    bool Unplanned = false;

    // --- state
    double Total = 0;
    // 0 an existing sheet in edit, 1 a new sheet appended, 2 deleted.
    int State = 0;
    bool NoSystemType = false;

    // --- components
    TqdmTable *Table = nullptr;
    TqdmQuery *qdmQuery1 = nullptr;
    TDataSource *DataSource = nullptr;
    QLabel *lblOccupationType = nullptr;
    TcxComboBox *cbOccupationType = nullptr;
    QLabel *lblSystemTypeWarning = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    std::array<QLabel *, 3> lblCategory{};
    std::array<TcxDBCombobox *, EvalCount> cbEval{};
    std::array<QLabel *, EvalCount> lblEval{};
    QLabel *lblEval20Heading = nullptr;
    QLabel *lblComments = nullptr;
    TcxDBMemo *mmPositiveAspects = nullptr;
    TcxDBMemo *mmDisadvantages = nullptr;
    TcxDBMemo *mmRecommendations = nullptr;
    TcxComboBox *cbCommonEvaluation = nullptr;
    QLabel *lblCommonSum = nullptr;
    TAdvGlowButton *btnSetMaxEval = nullptr;
    TAdvGlowButton *btnClearEvals = nullptr;
    TAdvGlowButton *btnCalcCommonEval = nullptr;
    TAdvGlowButton *btnDeleteEval = nullptr;
    TAdvGlowButton *btnAddEval = nullptr;
    QAction *acDeleteEval = nullptr;
    QAction *acAddEval = nullptr;

    // --- operations
    void Init();
    void SaveSheet();
    void CancelSheet();
    // The sheet's print (mode 0 shows it, 1 starts a batch, 2 adds to it).
    void Print(int Mode, bool ShowEventType, bool FirstPage, TxpMemParamManager *CallerParams);
    static void PrintSheet(const EvaluationSheetKey &Key, int Mode, bool ShowEventType, bool FirstPage,
                           TxpMemParamManager *CallerParams);
    // The wording of the lesson type's system type; NoSystemType is set for
    // a type without one (type 0 counts so).
    static TEvalWordingSet SelectWordingSet(qint32 Type, bool &NoSystemType);
    void ApplyWordings();
    // The key of the sheet of (teacher, lesson type, journal row); 0 for none.
    qint32 FindSheet();
    void LoadSheet(qint32 SheetId);
    void NewSheet();
    void ApplyStoredGrade();
    double CalcTotal() const;
    int CalcGrade() const;
    bool KeyCriteriaAbove(int Threshold) const;
    void Recalc(bool WithGrade);
    void HookBackspace();

    // --- handlers
    void cbOccupationTypecxComboBoxPropertiesEditValueChanged();
    void cbEval1cxComboBoxPropertiesEditValueChanged();
    // Backspace clears the list's choice; true when the key was taken.
    bool cbEval29KeyPress(TcxDBCombobox *Sender, int Key);
    void cbCommonEvaluationcxComboBoxPropertiesEditValueChanged();
    void btnSetMaxEvalClick();
    void btnClearEvalsClick();
    void btnCalcCommonEvalClick();
    void acDeleteEvalExecute();
    void acDeleteEvalUpdate();
    void acAddEvalExecute();
    void acAddEvalUpdate();

    // The criterion lists' column names ("eval1" ...).
    static QString EvalColumn(int Index) { return QStringLiteral("eval%1").arg(Index + 1); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    void Guard(const QString &Label, const std::function<void()> &Handler);
    bool Editing() const;
    void SetEditorsEnabled(bool Enabled);
    // The integer of a criterion's text; 100 for empty or not a number.
    int EvalInt(int Index) const;

    std::unique_ptr<TqdmTable> m_table;
    std::unique_ptr<TqdmQuery> m_query;
    // Table opens, closes and appends: the lists' change events are not a choice.
    auto LoadingScope()
    {
        ++m_loading;
        return qScopeGuard([this] { --m_loading; });
    }
    int m_loading = 0;
    bool m_hooked = false;
};
