#pragma once

#include "cxeditors.h"
#include "xpFormUnit.h"

#include <QPointer>
#include <QString>

class QPushButton;
class QWidget;
class TDBGridEh;

// "Фильтр полей": the user chooses which columns of a list grid are shown;
// the hidden ones are stored per user and grid in gridfiltercolumn.
class TxpLookFormColumnFilter : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpLookFormColumnFilter(QObject *Owner = nullptr);
    ~TxpLookFormColumnFilter() override;

    // Items: checkable, the column index as Qt::UserRole data; a pinned
    // column's item is checked and cannot be unchecked.
    TcxCheckListBox *ckColumnsList = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    QString GridName;
    // Not owned.
    QPointer<TDBGridEh> Grid;

    // Fills the list from the grid (also done when the dialog is shown).
    void FillColumns();
    // Stores the unchecked columns (nothing when GridName is blank).
    void SaveChoice();
    void btnOKClick();

protected:
    void DoShow() override;

private:
    void buildUi();
};
