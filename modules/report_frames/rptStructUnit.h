#pragma once
// The frame of the database-filling report: 45 indicators of how fully the
// institution uses the system, for the whole institution, one division or
// every division side by side. "Рассчитать" computes the checked indicators
// into temporary tables that the report's template prints; the print adds
// the indicator list, the portal's dashboard figures and the variables.

#include "rptFrameUnit.h"

#include <QString>
#include <QStringList>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TcxComboBox;
class TVirtualStringTree;
class QTreeWidgetItem;

// The key the QR text of the report's values is scrambled with; the outside
// reader holds the same one. Not a secret: an obfuscation shared with it.
inline constexpr char StructReportQrKey[] = "5D3C1A7E-94B2-4F60-8E1D-2B7A6C9F0E43";

struct TStructQuery
{
    // A "WITH ..." clause put in front, or empty; both parts are format
    // templates (%0:d division, %1:d year, %2:d term, %3:s/%4:s the
    // exclusions, %5:d the indicator's code in the per-division run).
    const char *WithPart = "";
    // The rest of the statement after "select".
    const char *SelectPart = "";
    bool isEmpty() const { return SelectPart == nullptr || *SelectPart == 0; }
};

struct TStructIndicator
{
    int GroupIndex = 0;
    const char16_t *Name = u"";
    TStructQuery SingleQuery;
    TStructQuery DivisionQuery;
    bool IsGlobal = false;
    bool NoScheduleMark = false;
};

struct TStructNodeData
{
    int Index = 0;
    QString Name;
    QString Value;
    bool HasValue = false;
    bool IsGroup = false;
    bool Checked = false;
};

// The group list (an entry with "-" is a subgroup of the one before) and the
// indicators, whose code is their 1-based position.
const QStringList &StructIndicatorGroups();
const std::vector<TStructIndicator> &StructIndicators();

class TTReportStructFrame : public TReportFrame
{
    Q_OBJECT
public:
    TTReportStructFrame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption);
    ~TTReportStructFrame() override;

    TcxComboBox *cbYear = nullptr;
    TcxComboBox *cbSemester = nullptr;
    TcxComboBox *cbDivision = nullptr;
    QCheckBox *cbDistribute = nullptr;
    QCheckBox *cbPlans = nullptr;
    QCheckBox *cbIndictors = nullptr;
    QCheckBox *cbDVO = nullptr;
    QCheckBox *cbExcludeForeign = nullptr;
    QCheckBox *cbExcludeDPO = nullptr;
    QLineEdit *edtExtraText = nullptr;
    QPushButton *Prepare = nullptr;
    TVirtualStringTree *OptionTree = nullptr;
    // The pause after each per-division statement, so the progress repaints.
    int PauseMs = 10;
    // The warning shown when the portal figures cannot be fetched; tests
    // read it.
    QString PortalWarning;

    void Init(int AReportNumber) override;
    void BuildData(int AReportNumber, TxpMemParamManager &Variables) override;
    void UpdateReadyState() override;

    bool GetExcludeForeign() const;
    bool GetExcludeDPO() const;

    void cbYearChange();
    void cbDVOChange();
    void OptionTreeChecked(QTreeWidgetItem *Node);
    void SetNodeChecked(QTreeWidgetItem *Node, bool Value);
    void CheckAllIndicators();
    void BuildIndicatorTree();
    void PrepareClick();
    void ComputeIndicators(QTreeWidgetItem *Parent);
    void QueueValueInserts(QTreeWidgetItem *Parent, QStringList &Statements, QList<QTreeWidgetItem *> &Nodes);
    void QueueDivisionQueries(QTreeWidgetItem *Parent, QStringList &Statements, QList<QTreeWidgetItem *> &Nodes);
    void RunQueuedStatements(const QStringList &Statements, const QList<QTreeWidgetItem *> &Nodes);
    void FillParamsTable(QTreeWidgetItem *Parent, int Level, int &Sorting);
    void SetReportVariables(TxpMemParamManager &Variables);
    // Reads only the temporary tables: the report centre's own preparation
    // of the report calls it without a frame.
    static void SetQrVariable(TxpMemParamManager &Variables);

    static TStructNodeData *NodeData(QTreeWidgetItem *Node);
    // The query's text with the arguments of this frame's last calculation.
    QString FormatQuery(const QString &Text, int Code) const;

private:
    void notReady();
    void step(int N);

    QString m_divisionList;
    int m_division = 0;
    int m_year = 0;
    int m_term = 0;
    bool m_perDivision = false;
    bool m_excludeForeign = false;
    bool m_excludeDPO = false;
    QString m_token;
    bool m_treeChecking = false;
};

void RegisterReportStructFrame();
