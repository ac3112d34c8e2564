#pragma once

#include "curricula/CurriculumPlanForm.h"

class QPainter;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListEditCellViewInfo;
class TcxTreeListNode;

namespace xp {
class TModuleRegistry;
}

// The field-exits plan (ТСУ) of one curriculum: per discipline the total
// hours, the hours with a teacher, self-study, the hours by lesson type and
// the hours with a teacher and of self-study by course year and term. The
// opener runs xp_fill_curriculum_tsu_new, sets the three values, calls
// LoadPlan and shows the form modally; every accepted edit goes straight to
// the session's work tables, "Сохранить" copies them into the stored ones.
class TxpCurrDetailTSUForm : public TxpCurriculumPlanForm
{
    Q_OBJECT
public:
    explicit TxpCurrDetailTSUForm(QObject *Owner = nullptr);
    ~TxpCurrDetailTSUForm() override;

    void FormCreate() override;

    void LoadPlan() override;
    void BuildDynamicColumns(const QString &Caption1, const QString &Caption2);
    // The message of the first check the value fails; empty when accepted.
    QString CheckEditedValue(TcxTreeListNode *Node, TcxTreeListColumn *Column, const QString &Value) const;

    qint32 GetEducationLevel() const { return EducationLevel; }
    const std::vector<TcxTreeListColumn *> &LessonTypeColumns() const { return TypeColumns; }
    const std::vector<TcxTreeListBand *> &CourseYearBands() const { return YearBands; }
    const std::vector<TcxTreeListBand *> &TermBandList() const { return TermBands; }
    const std::vector<TcxTreeListColumn *> &TermColumnList() const { return TermColumns; }

    // --- handlers
    void PlanGridLoaded();
    void PlanGridEditing(TcxTreeListColumn *Column, bool &Allow) override;
    void PlanGridEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column) override;
    void PlanGridCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);
    void OkButtonClick() override;
    void RefreshButtonClick() override;
    void FormDestroy();

protected:
    QString DecimalText(double Value) const override;
    void SavePlan() override;
    QString ExportSheetName(const QString &FileName) const override;

private:
    void removeDynamic();
    // The term column's tag (1 with a teacher, 2 self-study); 0 for others.
    int termKind(const TcxTreeListColumn *Column) const;
    double rowSum(TcxTreeListNode *Node, int Kind) const;
    bool cellIsOver(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    TcxTreeListNode *rowOf(qint32 Cid, TcxTreeListNode *Section) const;

    qint32 EducationLevel = 0;
    QString TypeText1 = QStringLiteral("t");
    QString TypeText2 = QStringLiteral("s");
    std::vector<TcxTreeListBand *> YearBands;
    std::vector<TcxTreeListBand *> TermBands;
    std::vector<TcxTreeListColumn *> TermColumns;
};

// Makes the plan the curriculum list opens by the name "TxpCurrDetailTSUForm".
void registerCurrDetailTSUForm(xp::TModuleRegistry &Registry);
