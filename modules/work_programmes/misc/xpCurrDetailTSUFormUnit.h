#pragma once

#include "xpFormUnit.h"

#include <QString>

#include <vector>

class QFileDialog;
class QPainter;
class TAdvGlowButton;
class TcxTreeList;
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
class TxpCurrDetailTSUForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCurrDetailTSUForm(QObject *Owner = nullptr);
    ~TxpCurrDetailTSUForm() override;

    // --- set by the opener
    qint32 CurriculumId = 0;
    // The standard's generation, compared as text: below "3" whole hours.
    QString GenGos;
    bool OpenReadOnly = false;

    // --- components
    TcxTreeList *PlanGrid = nullptr;
    TcxTreeListColumn *cxTLNPPCol = nullptr;
    TcxTreeListColumn *cxTLDisciplCol = nullptr;
    TcxTreeListColumn *cxTLCID = nullptr;
    TcxTreeListColumn *cxTLAllHours = nullptr;
    TcxTreeListColumn *cxTLwith_lecturer = nullptr;
    TcxTreeListColumn *cxTLindependent_work = nullptr;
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
    void BuildDynamicColumns(const QString &Caption1, const QString &Caption2);
    // The message of the first check the value fails; empty when accepted.
    QString CheckEditedValue(TcxTreeListNode *Node, TcxTreeListColumn *Column, const QString &Value) const;

    bool IsModified() const { return Modified; }
    qint32 GetEducationLevel() const { return EducationLevel; }
    bool DecimalHours() const;
    const std::vector<TcxTreeListColumn *> &LessonTypeColumns() const { return TypeColumns; }
    const std::vector<TcxTreeListBand *> &CourseYearBands() const { return YearBands; }
    const std::vector<TcxTreeListBand *> &TermBandList() const { return TermBands; }
    const std::vector<TcxTreeListColumn *> &TermColumnList() const { return TermColumns; }

    // --- handlers
    void PlanGridLoaded();
    void PlanGridEditing(TcxTreeListColumn *Column, bool &Allow);
    void PlanGridKeyPress(QChar &Key);
    void PlanGridEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column);
    void PlanGridCustomDrawDataCell(QPainter &Canvas, TcxTreeListEditCellViewInfo *ViewInfo, bool &Done);
    void OkButtonClick();
    void RefreshButtonClick();
    void Export_AdvGlowButtonClick();
    void CancelButtonClick();
    void FormClose();
    void FormDestroy();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    TcxTreeListColumn *addColumn(const char *Name, const QString &Caption, int Band, int Width, bool Visible = true);
    void wireColumn(TcxTreeListColumn *Column);
    void removeDynamic();
    QString formatValue(const QVariant &Value) const;
    bool isTypeColumn(const TcxTreeListColumn *Column) const;
    // The term column's tag (1 with a teacher, 2 self-study); 0 for others.
    int termKind(const TcxTreeListColumn *Column) const;
    double cellNumber(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    double rowSum(TcxTreeListNode *Node, int Kind) const;
    bool cellIsOver(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    TcxTreeListNode *rowOf(qint32 Cid, TcxTreeListNode *Section) const;
    void saveBatches();

    qint32 EducationLevel = 0;
    bool Modified = false;
    QString TypeText1 = QStringLiteral("t");
    QString TypeText2 = QStringLiteral("s");
    std::vector<TcxTreeListColumn *> TypeColumns;
    std::vector<TcxTreeListBand *> YearBands;
    std::vector<TcxTreeListBand *> TermBands;
    std::vector<TcxTreeListColumn *> TermColumns;
};

// Makes the plan the curriculum list opens by the name "TxpCurrDetailTSUForm".
void registerCurrDetailTSUForm(xp::TModuleRegistry &Registry);
