#pragma once

#include "xpFormUnit.h"

#include <QList>
#include <QSize>
#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TcxRxDateEdit;
class TxpFindIndicatorForm;

// The base of the security journals (blocked accounts, logins): a period,
// the composition with a group filter for the learners and one more filter
// for the staff, a grid sorted by its titles, print and close; F5 reloads.
class TxpSecurityJournalForm : public TxpForm
{
    Q_OBJECT
public:
    TcxRxDateEdit *edFrom = nullptr;
    TcxRxDateEdit *edTo = nullptr;
    QComboBox *cbComposition = nullptr;
    QLabel *lblGroup = nullptr;
    QComboBox *cbGroup = nullptr;
    QPushButton *btnRefresh = nullptr;
    QTreeWidget *Grid = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnClose = nullptr;

    void FormShow() override;
    // False after a refused period.
    virtual bool LoadData() = 0;
    virtual void PrintClick() = 0;
    // The group filter for the learners, the other one for the staff.
    void CompositionChange();
    // Sorts by a column as its kind says: texts with only a-z folded to upper
    // case, in byte order; numbers and dates by the value kept with the cell.
    void SortBy(int Column);

protected:
    enum class TSortKind { None, Text, Number, Date };
    struct TJournalLayout
    {
        const char *Name;
        const char *Title;
        // The caption before the composition and its two items after "Все".
        const char *CompositionCaption;
        const char *StaffItem;
        const char *LearnersItem;
        // The staff's filter.
        const char *FilterName;
        const char *FilterCaption;
        QStringList Columns;
        // Per column; a column past the list sorts as text.
        QList<TSortKind> Sorts;
        // A "Пароль" button before "Печать".
        bool PasswordButton;
        // The period ends at the end of its month, else today.
        bool WholeMonth;
        QSize Size;
    };
    // Builds the form; the most derived constructor calls FinishCreate.
    TxpSecurityJournalForm(QObject *Owner, TJournalLayout Layout);

    // The staff's filter: filled on show, the first item "Все".
    virtual void FillFilter() = 0;
    // The busy window of a load, at its first of four steps.
    std::unique_ptr<TxpFindIndicatorForm> showLoading();
    // "с dd.mm.yyyy по dd.mm.yyyy".
    QString periodText() const;

    void keyPressEvent(QKeyEvent *E) override;

    QLabel *lblFilter = nullptr;
    QComboBox *cbFilter = nullptr;
    QPushButton *btnPassword = nullptr;

private:
    TJournalLayout m_layout;
};
