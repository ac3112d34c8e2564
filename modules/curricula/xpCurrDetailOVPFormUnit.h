#pragma once

#include "xpFormUnit.h"

#include <QVariant>

#include <vector>

class QFileDialog;
class TAdvGlowButton;
class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

namespace xp {
class TCellKeyFilter;
}

// The all-arms training plan (ОВП) of one curriculum: the hours with a
// teacher per discipline and per lesson class. The opener fills
// tmp_plan_ovp and tmp_plan_types_ovp (xp_fill_curriculum_ovp), sets the
// fields, calls LoadPlan and shows the form modally.
class TxpCurrDetailOVPForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCurrDetailOVPForm(QObject *Owner = nullptr);
    ~TxpCurrDetailOVPForm() override;

    // --- set by the opener
    qint32 CurriculumId = 0;
    // The standard's generation: below "3" the plan is in whole hours.
    QString GenGos;
    bool OpenReadOnly = false;

    // --- components
    TcxTreeList *PlanGrid = nullptr;
    TcxTreeListColumn *cxTLNPPCol = nullptr;
    TcxTreeListColumn *cxTLDisciplCol = nullptr;
    TcxTreeListColumn *cxTLAllHours = nullptr;
    TcxTreeListColumn *cxTLAllZE = nullptr;
    TcxTreeListColumn *cxTLwith_lecturer = nullptr;
    TcxTreeListColumn *cxTLindependent_work = nullptr;
    TcxTreeListColumn *cxTLCID = nullptr;
    TAdvGlowButton *RefreshButton = nullptr;
    TAdvGlowButton *Export_AdvGlowButton = nullptr;
    TAdvGlowButton *OkButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;
    QFileDialog *SaveDialog = nullptr;

    QString GetAccessGroup() const override { return QStringLiteral("Справочники"); }
    QString GetAccessSection() const override { return QStringLiteral("Учебные планы"); }
    void SetAccess() override;
    void FormCreate() override;

    void LoadPlan();
    bool IsModified() const { return Modified; }
    qint32 GetProgramLevel() const { return ProgramLevel; }
    const std::vector<TcxTreeListColumn *> &LessonClassColumns() const { return TypeColumns; }
    bool CreditUnits() const;

    // --- handlers
    void PlanGridEditing(TcxTreeListColumn *Column, bool &Allow);
    void PlanGridKeyPress(QChar &Key);
    void ValidateCell(TcxTreeListColumn *Column, QVariant &Value, QString &ErrorText, bool &Error);
    void PlanGridEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column);
    void PlanGridStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    void OkButtonClick();
    void RefreshButtonClick();
    void Export_AdvGlowButtonClick();
    void CancelButtonClick();
    void FormClose();
    void FormDestroy();

    TcxStyle *HeadingStyle = nullptr;
    TcxStyle *OverStyle = nullptr;
    TcxStyle *HeadingOverStyle = nullptr;

protected:
    void closeEvent(QCloseEvent *Event) override;

private:
    TcxTreeListColumn *addColumn(const char *Name, const QString &Caption, int Band, int Width, bool Visible = true);
    void wireColumn(TcxTreeListColumn *Column);
    void removeTypeColumns();
    QString formatValue(const QVariant &Value) const;
    // The cell as a number: empty 0, rounded to four places.
    double cellNumber(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    double lessonClassSum(TcxTreeListNode *Node, TcxTreeListColumn *Except) const;
    bool isLessonClassColumn(const TcxTreeListColumn *Column) const;
    // Parses a typed value; false when it is not a number of the plan's kind.
    bool parseValue(const QString &Text, bool &Empty, double &Value) const;
    void savePlan();
    void refreshPlan();

    qint32 ProgramLevel = 0;
    bool Modified = false;
    std::vector<TcxTreeListColumn *> TypeColumns;
    TcxStyleRepository *m_styles = nullptr;
    xp::TCellKeyFilter *m_keyFilter = nullptr;
};
