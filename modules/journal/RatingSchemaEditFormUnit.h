#pragma once

#include "xpEditFormUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QDomDocument;
class QDomElement;
class QFrame;
class QLabel;
class QTreeWidgetItem;
class QWidget;
class TStringList;
class TVirtualStringTree;
class TcxCheckBox;
class TcxCheckListBox;
class TcxComboBox;
class TcxDBCheckBox;
class TcxDBDateEdit;
class TcxDBMemo;
class TcxDBTextEdit;
class TcxMemo;
class TcxPageControl;
class TcxTabSheet;
class TcxTextEdit;

// One group or indicator of the tree. Weights are kept in hundredths.
struct TRatingIndicatorData
{
    qint32 id = 0;
    qint32 id_group = 0;
    QString title;
    QString alias;
    QString name_for_report;
    qint32 weight = 100;
    qint32 sorting = 0;
    qint32 calculated = 0;
    qint32 value_type = 0;
    // Null when not set.
    QVariant range_min;
    QVariant range_max;
    QString description;
    QString hint;
    bool top_level = false;
    qint32 auto_copy_period = 0;
    qint32 period_calculated = 0;
    qint32 lookforgrant = 0;
    bool cumulative = false;
    bool forgrant = false;
    bool Changed = false;
    bool ChildChanged = false;
    bool HasData = false;
    qint32 degree_tree_id = 0;
    qint32 degree_tree_id_group = 0;
};

// Rating-schema statuses, by code.
namespace xp::rating {
QStringList statusCaptions();
// "new" ... "closed"; empty outside 0..4.
QString statusWord(int Status);
// -1 for an unknown word.
int statusFromWord(const QString &Word);
// round(Value * 100), halves to the even neighbour.
qint32 toHundredths(double Value);
// The number of an attribute written with a full stop; Default when it is none.
double dotNumber(const QString &Text, double Default);
// An integer attribute; 0 when it is none.
qint32 intAttr(const QString &Text);
// The index of the word in Words, or Default.
int wordIndex(const QString &Word, const QStringList &Words, int Default);
// "sum", "avg", "max", "min".
const QStringList &aggregateWords();
// The root of a schema exchange file read into Doc; null when the file holds
// no schema. Throws when it cannot be opened or parsed.
QDomElement readSchemaFile(const QString &FileName, QDomDocument &Doc);
} // namespace xp::rating

// "Рейтинговая схема": the schema row, its school years and its tree of
// groups and indicators; saving writes all three in one transaction.
class TRatingSchemaEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    using PNode = QTreeWidgetItem *;

    explicit TRatingSchemaEditForm(QObject *Owner = nullptr);
    ~TRatingSchemaEditForm() override;

    // --- components
    TcxPageControl *PageControl1 = nullptr;
    TcxTabSheet *PageMain = nullptr;
    TcxTabSheet *PageIndicators = nullptr;
    TcxDBTextEdit *edTitle = nullptr;
    TcxDBMemo *edComment = nullptr;
    TcxComboBox *cbStatus = nullptr;
    TcxCheckListBox *listYears = nullptr;
    TcxDBDateEdit *cbStatusChangeDate = nullptr;
    TcxDBCheckBox *cbStipend = nullptr;
    TVirtualStringTree *IndicatorsTree = nullptr;
    QFrame *PanelIndicator = nullptr;
    TcxTextEdit *edtindicatorName = nullptr;
    TcxTextEdit *edtShortName = nullptr;
    TcxTextEdit *edNameForReport = nullptr;
    TcxTextEdit *edtCoeff = nullptr;
    TcxComboBox *cbCalculation = nullptr;
    TcxCheckBox *cbShowTop = nullptr;
    QFrame *PanelIndManual = nullptr;
    TcxComboBox *cbValueType = nullptr;
    TcxTextEdit *edtMin = nullptr;
    TcxTextEdit *edtMax = nullptr;
    QFrame *PeriodOptionsPanel = nullptr;
    TcxComboBox *cbPeriodMode = nullptr;
    TcxComboBox *cbAutoFill = nullptr;
    TcxCheckBox *cbCumulative = nullptr;
    TcxCheckBox *cbForGrant = nullptr;
    TcxMemo *edtDesc = nullptr;
    TcxMemo *edtHint = nullptr;
    QFrame *ButtonsPanel = nullptr;
    TAdvGlowButton *btnNewIndicator = nullptr;
    TAdvGlowButton *btnDown = nullptr;
    TAdvGlowButton *BtnUp = nullptr;
    TAdvGlowButton *btnDeleteIndicator = nullptr;
    TAdvGlowButton *btnToGroup = nullptr;
    TcxTextEdit *ind2search = nullptr;
    TAdvGlowButton *btnSearch = nullptr;
    TAdvGlowButton *btnPrint = nullptr;
    TcxCheckBox *rptStipend = nullptr;
    TAdvGlowButton *ExportButton = nullptr;
    TAdvGlowButton *ImportButton = nullptr;

    // --- state
    qint32 LoadedStatus = 0;
    bool PanelLoading = false;
    bool PanelChanged = false;
    // Data-source names with their ids as objects.
    std::unique_ptr<TStringList> DataSources;
    // The indicators were modified (the tree's Tag).
    int TreeTag() const { return m_treeTag; }

    // --- overrides
    void NewData() override;
    void LoadData() override;
    void SetAccess() override;
    bool ValidateData() override;
    void SaveData() override;
    void FormCreate() override;

    // --- own operations
    void LoadYears();
    void SaveYears();
    void LoadIndicators();
    void SaveIndicators();
    void ShowIndicator(PNode Node);
    void StoreIndicator(PNode Node);
    bool CheckIndicatorPanel();
    void MarkChanged(PNode Node);
    using TxpEditForm::MarkChanged;
    void RenumberChildren(PNode Parent, QList<PNode> *Collect, bool Recurse);
    QString IndicatorPath(PNode Node) const;
    void MarkGrantUp(PNode Node);
    void RecalcGrantMarks();
    PNode FindNodeById(qint32 Id, PNode Hint) const;
    PNode FindNodeWithData(PNode Node) const;
    bool CheckStipendYears();
    bool CheckIndicatorNames(PNode Parent);
    bool CheckGroupWeights(const QString &GroupName, PNode Group);
    void EnableButtonsByStatus();
    void LockPanelControls(QWidget *Container);
    QString BuildPrintQuery() const;

    // --- the exchange file
    void WriteIndicatorXml(PNode Node, QStringList &Lines) const;
    void ReadIndicatorXml(const QDomElement &Element, PNode Parent);
    // The lines of the whole file (CR LF is added when it is written).
    QStringList ExportLines() const;

    // --- tree access
    static TRatingIndicatorData *NodeData(PNode Node);
    QList<PNode> ChildNodes(PNode Parent) const;
    PNode FocusedIndicator() const;
    // Focuses the node as the user's click would.
    void FocusIndicator(PNode Node);

    // --- handlers
    void IndicatorsTreeGetText(PNode Node, int Column, QString &Text);
    void IndicatorsTreeNewText(PNode Node, int Column, const QString &Text);
    void IndicatorsTreeEditing(PNode Node, int Column, bool &Allowed);
    void IndicatorsTreeEdited(PNode Node, int Column);
    void IndicatorsTreeFreeNode(PNode Node);
    // Whether focus may leave Old for New.
    bool IndicatorsTreeFocusChanging(PNode Old, PNode New);
    void IndicatorsTreeFocusChanged(PNode Node);
    // The background of a cell; Invalid leaves the normal one.
    QColor IndicatorsTreeCellColor(PNode Node) const;
    void IndicatorsTreeAfterCellPaint(QPainter *Canvas, PNode Node, int Column, const QRect &CellRect);
    // Where the "Стипендия" check box goes in a cell.
    static QRect StipendCheckRect(const QRect &CellRect, QWidget *Widget);
    void PanelIndicatorExit();
    void edtShortNameChange();
    void cbCalculationChange();
    void cbForGrantClick();
    void cbStatusChange();
    void btnNewIndicatorClick();
    void btnToGroupClick();
    void btnDeleteIndicatorClick();
    void BtnUpClick();
    void btnDownClick();
    void btnSearchClick();
    void btnPrintClick();
    void ExportButtonClick();
    void ImportButtonClick();

private:
    void buildUi();
    bool frozen() const;
    PNode addIndicatorNode(PNode Parent, int Index);
    void newIndicator(PNode Parent, int Index);
    void takeNode(PNode Node);
    void putNode(PNode Parent, int Index, PNode Node);
    void swapWithNeighbour(int Step);
    void selectOnly(PNode Node);
    qint32 schemaId() const;
    void readFromFile(const QString &FileName);

    int m_treeTag = 0;
    PNode m_focused = nullptr;
    bool m_treeChanging = false;
};
