#pragma once

// One status movement of a learner: admission, enrolment into a group,
// transfers, graduation, expulsion, archiving. The form offers only the
// statuses that may follow the learner's state, derives the school year and
// the groups from the status and the date, asks for an order, and on saving
// closes the learner's subgroup memberships in the group left.

#include "xpEditFormUnit.h"

#include <QDate>
#include <QString>

class QLabel;
class TAdvGlowButton;
class TcxComboBox;
class TcxDBTextEdit;
class TcxRxDBDateEdit;
class TqdmButtonEdit;

class TxpGroupUserTransferEditForm : public TxpEditForm
{
    Q_OBJECT
    Q_PROPERTY(QString StatusType READ statusType)
    // The sub-kind a new order of the order picker takes.
    Q_PROPERTY(int OrderSubType MEMBER OrderSubType)
    // What an opener sets, by name as well: the staff file hands the
    // learner and the earliest date as PersonId and EarliestDate.
    Q_PROPERTY(int Mid MEMBER Mid)
    Q_PROPERTY(int PersonId MEMBER Mid)
    Q_PROPERTY(QDate MinDate MEMBER MinDate)
    Q_PROPERTY(QDate EarliestDate READ earliestDate WRITE setEarliestDate)
    Q_PROPERTY(bool EnrolmentFirst MEMBER EnrolmentFirst)
public:
    explicit TxpGroupUserTransferEditForm(QObject *Owner = nullptr);

    // --- controls
    QLabel *Label2 = nullptr;
    TcxComboBox *StatusEdit = nullptr;
    QLabel *Label6 = nullptr;
    TcxRxDBDateEdit *DateEdit = nullptr;
    QLabel *Label3 = nullptr;
    TcxComboBox *GroupFromEdit = nullptr;
    TcxDBTextEdit *GroupFromTextEdit = nullptr;
    QLabel *Label4 = nullptr;
    TcxComboBox *GroupToEdit = nullptr;
    TcxDBTextEdit *GroupToTextEdit = nullptr;
    QLabel *Label1 = nullptr;
    TqdmButtonEdit *PrikazEdit = nullptr;
    TAdvGlowButton *Button1 = nullptr;
    QLabel *Label5 = nullptr;
    TcxComboBox *StatusDismiss = nullptr;
    TcxComboBox *cbSchoolYear = nullptr;

    // --- state, set by the caller
    qint32 Mid = 0;
    // Earliest allowed date of a movement (the learner's birth date).
    QDate MinDate;
    // The first movement must be an admission ("Поступление").
    bool EnrolmentFirst = false;
    // --- state of the chosen status
    QString StatusType;
    qint32 StatusTypeId = 0;
    qint32 CurrentGroup = 0;
    // Read by the order form made from the order picker.
    qint32 OrderSubType = 0;

    QString statusType() const { return StatusType; }
    QDate earliestDate() const { return MinDate; }
    // An invalid date (the person has none) leaves the earliest date as it is.
    void setEarliestDate(const QDate &Date)
    {
        if (Date.isValid())
            MinDate = Date;
    }

    void FormCreate() override;
    void FormShow() override;
    void SetAccess() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

    void FillStatuses();
    void StatusEditChange();
    void StatusEditPropertiesChange();
    // The school year of the movement and the group lists, for the group G
    // and the date.
    void ResolveTransferYear(qint32 Group, const QDate &Date);
    void FillGroupsTo(qint32 Year);
    bool GroupHasNextYear(qint32 Group, qint32 Year);
    void DateEditChange();
    void GroupToEditCloseUp();
    // Sender: PrikazEdit (recent orders) or Button1 (tag 1, every order).
    void PrikazEditPropertiesButtonClick(QObject *Sender);

    // The date in the date editor; invalid when none.
    QDate MovementDate() const;
    // The order sub-type a status asks for; empty for none.
    static QString OrderSubTypeName(qint32 StatusKey);

private:
    void buildUi();
    // The school year after Year: the earliest beginning not before its end;
    // Fallback when there is none.
    qint32 NextSchoolYear(qint32 Year, qint32 Fallback);
    // The statements that close the subgroup memberships of the group left
    // and record an expulsion; empty when there are none.
    QString LeavingBatch(qint32 GroupFrom, qint32 GroupTo);
};
