#pragma once

#include "xpEditFormUnit.h"
#include "xpScheduleRestrictionList.h"

#include <QDate>
#include <QString>

#include <memory>

class QCheckBox;
class QGridLayout;
class QListWidget;
class TcxCheckBox;
class TcxCheckListBox;
class TcxComboBox;
class TcxDBDateEdit;
class TcxDBLookupComboBox;
class TDataSource;
class TqdmQuery;

// What the teacher, room and group restriction forms share: the school year
// and term, the date range, the reason, the weekdays and pairs with their
// "Все" boxes, the common checks and the save of the two arrays.
class TxpScheduleRestrictionEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    ~TxpScheduleRestrictionEditForm() override;

    TcxComboBox *Year = nullptr;
    TcxComboBox *Term = nullptr;
    TcxDBDateEdit *BeginDate = nullptr;
    TcxDBDateEdit *EndDate = nullptr;
    TcxDBLookupComboBox *Reason = nullptr;
    TcxCheckListBox *DaysOfWeek = nullptr;
    TcxCheckBox *DaysOfWeeksAll = nullptr;
    TcxCheckListBox *Periods = nullptr;
    TcxCheckBox *PeriodsAll = nullptr;
    std::unique_ptr<TqdmQuery> qReasons;
    TDataSource *dsReasons = nullptr;

    QString GetAccessGroup() const override;

    // --- operations of the family
    // Periods: the pairs of the chosen year.
    void LoadPeriods();
    // The "Все" box from the marks of its list.
    void UpdateAllCheckBox(QListWidget *List, TcxCheckBox *AllBox);
    // Every mark of the list from its "Все" box.
    void SetAllItems(QListWidget *List, TcxCheckBox *AllBox);
    // The objects of the marked items in list order, joined with ",".
    static QString MarkedKeys(const QListWidget *List);
    // Marks exactly the items whose object is in Keys.
    void MarkItems(QListWidget *List, const QList<qint32> &Keys);

    qint32 SelectedYear() const;
    qint32 SelectedTerm() const;
    // The term's first and last day; false when the term has no row.
    bool TermDates(qint32 TermKey, QDate &First, QDate &Last) const;

    // --- handlers
    void FormCreate() override;
    virtual void TableBeforeOpen();
    void SaveButtonClick() override;
    virtual void YearPropertiesEditValueChanged();
    virtual void TermPropertiesEditValueChanged();
    void DaysOfWeekClickCheck();
    void DaysOfWeeksAllChange();
    void PeriodsClickCheck();
    void PeriodsAllChange();

    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;
    void SetAccess() override;

protected:
    TxpScheduleRestrictionEditForm(QObject *Owner, TDeferredCreate);

    // Builds the shared controls into Grid from row 0; returns the next free row.
    int buildCommonUi(QGridLayout *Grid, bool ReasonAsVarchar);
    void addRow(QGridLayout *Grid, int Row, const QString &Caption, QWidget *Editor);
    // The list form of the same kind the form was opened from, else nullptr.
    IxpScheduleRestrictionList *OwnerList() const;
    // Selects the item of that key (none for a key not listed), firing the
    // box's change events unless they are held.
    static void SelectKey(TcxComboBox *Combo, qint64 Key);

    // Steps of the kinds.
    virtual QString YearSQL() const;
    virtual void NewSubject(IxpScheduleRestrictionList *List) = 0;
    virtual void LoadSubject() = 0;
    // Check 3 and the reason check (4); false after the warning.
    virtual bool ValidateSubject() = 0;
    virtual bool ValidateReason();
    // The checks after the dates (10 onwards).
    virtual bool ValidateTail();
    // The subject fields of the record before the post.
    virtual void StoreSubject() = 0;
    // Refuses with the warning and the focus on the control.
    bool refuse(const QString &Message, QWidget *Focus);
    // The integer of a field of the record, Default for null.
    qint32 fieldInt(const char *Name, qint32 Default = 0) const;

    bool m_settingMarks = false;
    bool m_termHandlerDetached = false;
    bool m_beforeOpenDetached = false;
};
