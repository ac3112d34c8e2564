#pragma once

#include "xpFormUnit.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <span>
#include <vector>

class QFileDialog;
class QVBoxLayout;
class TAdvGlowButton;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TxpFindIndicatorForm;

namespace xp {
class TCellKeyFilter;
}

// The base of a curriculum's hour plans (the all-arms plan, the field-exits
// plan): a banded grid of hours per discipline with the lesson types the
// plan loads, "Обновить", the export, "Сохранить" and "Закрыть"; the opener
// fills the session's work tables, sets the fields, calls LoadPlan and shows
// the form modally. A close with changes asks to save them first.
class TxpCurriculumPlanForm : public TxpForm
{
    Q_OBJECT
public:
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

    virtual void LoadPlan() = 0;
    bool IsModified() const { return Modified; }
    // From the third generation on the hours may have fractions.
    bool DecimalHours() const;

    // --- handlers
    virtual void PlanGridEditing(TcxTreeListColumn *Column, bool &Allow) = 0;
    virtual void PlanGridEdited(TcxTreeListNode *Node, TcxTreeListColumn *Column) = 0;
    void PlanGridKeyPress(QChar &Key);
    virtual void OkButtonClick() = 0;
    virtual void RefreshButtonClick() = 0;
    void Export_AdvGlowButtonClick();
    void CancelButtonClick();
    virtual void FormClose();

protected:
    // ValueAlign places the hours of the bands after the first.
    TxpCurriculumPlanForm(QObject *Owner, int ValueAlign);

    // The grid filling the client area, with its bands.
    void makePlanGrid(std::span<const char *const> Bands);
    TcxTreeListColumn *addColumn(const char *Name, const QString &Caption, int Band, int Width, bool Visible = true);
    // The key filter follows the column's cell editor.
    void watchKeys(TcxTreeListColumn *Column);
    // The button row and the handlers of the buttons and the grid.
    void makeButtons();

    bool isTypeColumn(const TcxTreeListColumn *Column) const;
    // The cell as a number: empty or no number 0, rounded to four places.
    double cellNumber(TcxTreeListNode *Node, TcxTreeListColumn *Column) const;
    // Empty or Null empty, whole hours for the second generation, else DecimalText.
    QString formatValue(const QVariant &Value) const;
    virtual QString DecimalText(double Value) const = 0;
    // A typed value made plain (the decimal point a dot); false when it is
    // not a number of the plan's kind.
    bool parseHours(QString &Text, bool &Empty, double &Value) const;

    // The save: the grid's editor closed, the busy window up until the guard goes.
    std::shared_ptr<TxpFindIndicatorForm> showSaving();
    virtual void SavePlan() = 0;
    // The export's sheet name for the chosen file.
    virtual QString ExportSheetName(const QString &FileName) const = 0;

    void closeEvent(QCloseEvent *Event) override;

    bool Modified = false;
    std::vector<TcxTreeListColumn *> TypeColumns;
    xp::TCellKeyFilter *m_keyFilter = nullptr;

private:
    int m_valueAlign;
    QVBoxLayout *m_layout = nullptr;
};
