#pragma once

#include "CurriculumPlanForm.h"

class TcxStyle;
class TcxStyleRepository;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;

// The all-arms training plan (ОВП) of one curriculum: the hours with a
// teacher per discipline and per lesson class. The opener fills
// tmp_plan_ovp and tmp_plan_types_ovp (xp_fill_curriculum_ovp), sets the
// fields, calls LoadPlan and shows the form modally.
class TxpCurrDetailOVPForm : public TxpCurriculumPlanForm
{
    Q_OBJECT
public:
    explicit TxpCurrDetailOVPForm(QObject *Owner = nullptr);
    ~TxpCurrDetailOVPForm() override;

    // --- components beside the shared ones
    TcxTreeListColumn *cxTLAllZE = nullptr;

    void LoadPlan() override;
    qint32 GetProgramLevel() const { return ProgramLevel; }
    const std::vector<TcxTreeListColumn *> &LessonClassColumns() const { return TypeColumns; }
    bool CreditUnits() const { return DecimalHours(); }

    // --- handlers
    void PlanGridEditing(TcxTreeListColumn *Column, bool &Allow) override;
    void ValidateCell(TcxTreeListColumn *Column, QVariant &Value, QString &ErrorText, bool &Error);
    void PlanGridEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column) override;
    void PlanGridStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node, TcxStyle *&Style);
    void OkButtonClick() override;
    void RefreshButtonClick() override;
    void FormDestroy();

    TcxStyle *HeadingStyle = nullptr;
    TcxStyle *OverStyle = nullptr;
    TcxStyle *HeadingOverStyle = nullptr;

protected:
    QString DecimalText(double Value) const override;
    void SavePlan() override;
    QString ExportSheetName(const QString &FileName) const override;

private:
    void wireColumn(TcxTreeListColumn *Column);
    void removeTypeColumns();
    double lessonClassSum(TcxTreeListNode *Node, TcxTreeListColumn *Except) const;
    // Parses a typed value; false when it is not a number of the plan's kind.
    bool parseValue(const QString &Text, bool &Empty, double &Value) const;
    void refreshPlan();

    qint32 ProgramLevel = 0;
    TcxStyleRepository *m_styles = nullptr;
};
