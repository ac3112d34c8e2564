#pragma once

// The staff frame of the organisational units: the staff slots of one
// division, faculty or cathedra in temporary work tables of the connection,
// shown as a tree of main rows with their rate parts, and written back into
// the unit's staff table in one transaction when the owner record is saved.

#include <QDate>
#include <QFrame>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QSpinBox;
class QTreeWidgetItem;
class TAdvGlowButton;
class TVirtualStringTree;
class TxpEditForm;
class TxpPersonnelEditForm;

// The data of one node of the staff tree.
struct TStaffRow
{
    // 0 for a vacant slot.
    qint32 mid = 0;
    qint32 id = 0;
    qint32 main_id = 0;
    // The position's key.
    qint32 pid = 0;
    // "Нет" for a vacant slot.
    QString personnel_name;
    // 0: no date.
    double date = 0;
    QString workstatus;
    QString position;
    QString position_indicator;
    // rate / 100.
    float rate = 0;
    // pos_overlay is not true.
    bool main_position = true;
    // "Основное", "Совмещение", "Внутреннее совместительство" or empty.
    QString employment;
    QString vus;
    QString vus_name;
    qint32 rank = 0;
    QString rank_name;
    QString tariff;
    qint32 off_lvl = 0;
    QString off_lvl_name;
    QString code;
    QString short_code;
    QString deputy;
    qint32 track_qualify_update = 0;
    // In hundredths of a full rate.
    qint32 rate_percent = 0;

    // The person's name, trimmed of blanks and control characters, is "Нет".
    bool IsVacant() const;
};

class TPersonnelAssignmentFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TPersonnelAssignmentFrame(QWidget *Parent = nullptr);
    ~TPersonnelAssignmentFrame() override;

    // --- components
    QFrame *PanelPersonnelButtons = nullptr;
    TAdvGlowButton *PersonnelAddButton = nullptr;
    TAdvGlowButton *PersonnelEditButton = nullptr;
    TAdvGlowButton *PersonnelDeleteButton = nullptr;
    TAdvGlowButton *btnCancelAppointment = nullptr;
    TAdvGlowButton *PositionAddButton = nullptr;
    TAdvGlowButton *PositionDeleteButton = nullptr;
    TAdvGlowButton *CloneButton = nullptr;
    TAdvGlowButton *FamilyEditButton = nullptr;
    TAdvGlowButton *DeputyAddButton = nullptr;
    TAdvGlowButton *PersonnelEditButton1 = nullptr;
    TAdvGlowButton *DeputyDeleteButton = nullptr;
    TAdvGlowButton *btnCancelDeputy = nullptr;
    TAdvGlowButton *btnCancelTransfer = nullptr;
    TAdvGlowButton *RestoreButton = nullptr;
    // How many copies of a position the add action makes (1 to 99).
    QSpinBox *NumNewPos = nullptr;
    TVirtualStringTree *GridPersonnel = nullptr;

    // --- what the owner forms call
    // Binds the frame to a staff table: (table, key, owner field, owner
    // name column, owner table, owner key, unit code flag, unit kind 0
    // division, 1 faculty, 2 cathedra).
    void Setup(const QString &TableName, const QString &KeyField, const QString &OwnerField,
               const QString &OwnerNameField, const QString &OwnerTable, const QString &OwnerKeyField,
               qint32 UnitFlag, qint32 UnitKind);
    // Drops and makes the work tables: a copy of the owner's stored slots
    // (none for owner 0) and empty copies of the other two kinds.
    void PrepareWorkTables(qint32 OwnerId);
    // Fills the tree from the work tables and counts the six totals.
    void LoadTree();
    // 2 full, 1 read, 0 none; below 2 the frame is read-only.
    int SetOwnerAndAccess(qint32 OwnerId);
    // The person on the first slot coded "010" ("020"), 0 when none; his
    // main slots in the work table get that code. Never raises.
    qint32 GetHeadMid(qint32 Current = 0);
    qint32 GetDeputyHeadMid(qint32 Current = 0);
    // The collected statements, the deputies' lessons and the copy of the
    // work table back into the staff table, in one transaction; a failure is
    // shown and rolled back. Nothing when nothing was collected.
    void ApplyChanges();
    // The owner's save in one transaction: OwnerRecord (the owner's row),
    // then the collected statements, the deputies' lessons and the copy of
    // the work table back into the staff table, then More (the owner's other
    // rows). Until all of it is stored the changes stay collected and the
    // owner unsaved with its input; a refused staff write is shown once the
    // transaction is rolled back and stops the save (EAbort).
    void SaveWithOwner(TxpEditForm &Owner, const std::function<void()> &OwnerRecord,
                       const std::function<void()> &More = {});
    // Kept for the owner forms; they have no effect.
    void DeleteAddedRows();
    void DeleteDeletedRows();
    // The information box of the positions whose rates do not add up to
    // whole rates.
    void CheckFractionalRates();
    void FreeLists();

    // --- what the actions use
    // The first node, in tree order over all levels, of the slot; nullptr
    // when absent.
    QTreeWidgetItem *FindNodeById(qint32 Id) const;
    void MarkOwnerModified();
    void SetReadOnly(bool Value);
    // Whether the current user holds a slot of the unit.
    bool IsOwnerMember(qint32 OwnerId);
    // A statement (or a comment line) to run when the owner is saved.
    void AddPending(const QString &Statement);
    // The slots of the three work tables with the moved persons and the
    // deputies laid over them (mode, id, main_id, structid ...).
    static QString WorkStaffQuery();

    // The focused node's row; nullptr when none.
    const TStaffRow *SelectedRow() const;
    const TStaffRow *RowOf(const QTreeWidgetItem *Node) const;
    // Selects and focuses the node and scrolls it into the middle of the view.
    void SelectNode(QTreeWidgetItem *Node);

    // --- state
    const QString &TableName() const { return FTableName; }
    const QString &WorkTable() const { return FWorkTable; }
    const QString &KeyField() const { return FKeyField; }
    const QString &OwnerField() const { return FOwnerField; }
    const QString &MainField() const { return FMainField; }
    const QString &SequenceName() const { return FSequenceName; }
    qint32 UnitKind() const { return FUnitKind; }
    qint32 OwnerId() const { return FOwnerId; }
    bool ReadOnly() const { return FReadOnly; }
    const QStringList &Pending() const { return FPending; }
    const QString &OrderBy() const { return FOrderBy; }

    // The six totals of the last LoadTree: rates in hundredths of a full rate.
    qint32 RateTotal() const { return FRateTotal; }
    qint32 CivilRate() const { return FCivilRate; }
    qint32 MilitaryRate() const { return FMilitaryRate; }
    qint32 PersonCount() const { return FPersonCount; }
    qint32 CivilPersons() const { return FCivilPersons; }
    qint32 MilitaryPersons() const { return FMilitaryPersons; }

    // --- position actions
    // Vacant full-rate rows of a picked position, NumNewPos of them.
    void AddPositions();
    void PositionAddButtonClick() { AddPositions(); }
    void DeletePosition();
    void PositionDeleteButtonClick() { DeletePosition(); }
    // A vacant copy of the selected full-rate row.
    void CloneButtonClick();
    // The selected row in the assignment form.
    void PositionEdit();
    // The insert of one vacant full-rate row of a position.
    static QString AddPositionSQL(const QString &WorkTable, const QString &OwnerField, qint32 OwnerId, qint32 PositionId,
                                  const QString &KeyField);

    // --- rate parts and saving
    // The row Key gets the rate Rate, and a vacant part of the group is added
    // for what the group then lacks to one full rate (table, key field, owner
    // field, main-row field, row key, rate in percent).
    static QString BuildRateSplitSQL(const QString &Table, const QString &KeyField, const QString &OwnerField,
                                     const QString &MainField, qint32 Key, qint32 Rate);
    // After the person left the node's row (already cleared in the work
    // table): a full-rate row stays vacant; a part merges with a vacant part
    // of its group or is cleared, and the group gets a main row again.
    void ReleaseVacatedPart(const QTreeWidgetItem *Node);
    // The unit's stored rows replaced by the rows of the work table.
    static QString BuildCopyBackSQL(const QString &TableName, const QString &KeyField, const QString &OwnerField,
                                    const QString &WorkTable, qint32 OwnerId);
    // The lessons of the deputies in tmpCPdep get the deputy instead of the holder.
    static QString DeputyScheduleSQL();
    // What ApplyChanges sends between the transaction's start and commit:
    // the collected items, the deputies' lessons and the copy-back; empty
    // when nothing was collected.
    QStringList SaveStatements() const;

    // --- deputies
    void DeputyAddButtonClick() { EditDeputy(true, std::nullopt); }
    void DeputyDeleteButtonClick() { EditDeputy(false, std::nullopt); }
    // Starts or ends the deputy of the selected row in the deputy dialog; with
    // a date the current deputy ends on that date without the dialog.
    void EditDeputy(bool Start, const std::optional<QDate> &Date);
    // Undoes the current deputy of the selected row and saves the owner.
    void btnCancelDeputyClick();
    // The row's deputy now (positionid, deputy_mid, deputy_date_start,
    // deputy_date_end, deputy_type, deputy_orderid), and a deputy to come.
    QString CurrentDeputyQuery(qint32 Id) const;
    QString FutureDeputyQuery(qint32 Id) const;

    // --- appointment and dismissal
    // A person to the selected vacant row, through the movement form.
    void AppointPerson();
    void PersonnelAddButtonClick() { AppointPerson(); }
    // The holder of the selected row leaves it, through the movement form.
    void DismissPerson();
    void PersonnelDeleteButtonClick() { DismissPerson(); }

    // --- transfers
    // The holder of the selected row to another row of the institution.
    void TransferPerson();
    void PersonnelEditButtonClick() { TransferPerson(); }
    // The holder of the selected row leaves for a new place of service.
    void TransferToNewPlace();
    void PersonnelEditButton1Click() { TransferToNewPlace(); }

    // --- corrections
    // Undoes the appointment of the selected row's holder; the owner is saved
    // and closed.
    void btnCancelAppointmentClick();
    // Undoes the last transfer of the selected row's holder: he returns to a
    // row picked in the movement form.
    void btnCancelTransferClick();
    // A dismissed person back on the selected vacant row; the owner is saved
    // and closed.
    void RestoreButtonClick();

    // --- people moving through the rows
    // The staff rows of the whole institution as the frame sees them: the
    // edited kind from its work table, the rest from the stored tables;
    // format with %0 the unit kind and %1 the owner id.
    static QString InstitutionStaffQuery();
    // Person P (0 none) and date literal D on row R of mode K, in tmpCP and
    // in the work table W (key field F).
    static QString PersonOverrideSQL(qint32 Person, qint32 Row, qint32 Kind, const QString &Date,
                                     const QString &WorkTable, const QString &KeyField);
    // The rows other than of position Q that person P holds: the work
    // tables, and the stored staff of the units not loaded.
    static QString OtherPositionsQuery(qint32 Person, qint32 Position);
    // False, with a warning for action 1 or 3, when the person is in a role
    // of security administrators.
    bool CheckSecurityAdmin(int Action, qint32 Person);
    // The person leaves the lessons from the date on, at the owner's save;
    // false, with a warning, when a timetable variant spans the date.
    bool ClearTeacherSchedule(qint32 Person, const QDate &Date);
    // The person also takes (or leaves) a row of the position linked to
    // Position by its part-time code; the statements go to Pending.
    void AssignLinkedPosition(qint32 Mode, qint32 OwnerId, qint32 Person, qint32 Position, qint32 Order,
                              QStringList &Pending);
    void ReleaseLinkedPosition(qint32 Mode, qint32 OwnerId, qint32 Person, qint32 Position, qint32 Order,
                               QStringList &Pending);

    // --- handlers
    void GridPersonnelHeaderClick(int Column);
    void GridPersonnelChange();
    // A digit is refused when the text holds 2 characters already.
    void NumNewPosKeyPress(QChar &Key);
    // A longer text is cut to its first 2 characters.
    void NumNewPosChange();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildUi();
    TAdvGlowButton *makeButton(const char *Name, const QString &Caption);
    // Enabled only when the button has an action.
    void enableAction(TAdvGlowButton *Button, bool Enabled);
    bool hasAction(const TAdvGlowButton *Button) const;
    qint32 headOfCode(const QString &Code);
    void clearTree();
    // The statements of a person entering row Row of unit Unit of kind Kind,
    // appended for the save (the tmpPF entry of a cathedra runs at once).
    void appendTransferTarget(qint32 Kind, qint32 Unit, qint32 Row, qint32 Person, qint32 Position,
                              const QString &Date, qint32 Order);
    // The owner record's SaveData, then its form closes; nothing without an owner form.
    void saveAndCloseOwner();
    // The selected row whose holder moves, with what the moves read of it.
    struct THeldRow
    {
        QTreeWidgetItem *Node = nullptr;
        qint32 Id = 0;
        QString Deputy;
        qint32 Person = 0;
        qint32 Position = 0;
    };
    // False when the selected row is vacant or of a negative key; the
    // position is not read here.
    bool selectedHeldRow(THeldRow &Row);
    // The holder leaves the selected row (action 1 dismissal, 3 transfer
    // out): a security administrator, or a main post while he keeps others
    // (Refusal then lists them), stops it; then the movement form, and the
    // lessons from its order date on (Question). The confirmed form, or none;
    // sets FMovedRowOverlay and the row's position.
    std::unique_ptr<TxpPersonnelEditForm> confirmLeave(qint32 Action, const QString &Refusal, const QString &Question,
                                                       THeldRow &Row);
    // What the actions on a row read of it: the person as the work-staff
    // query shows him (0 none), its pos_overlay (false when null), its position.
    qint32 rowPerson(qint32 Id);
    bool rowOverlay(qint32 Id);
    qint32 rowPosition(qint32 Id);
    // The movement form for the action on row Id of the edited unit.
    void prepareMovementForm(TxpPersonnelEditForm &Form, qint32 Action, qint32 Id) const;
    // False, with Refusal and the list in a warning, when person P holds
    // rows of other positions than Q.
    bool refuseWhileOtherPositions(qint32 Person, qint32 Position, const QString &Refusal);
    // True when the person teaches nothing from the day on, or the user lets
    // his lessons go (Question takes the first lesson's description).
    bool releaseLessons(qint32 Person, const QDate &Day, const QString &Question);
    // The current deputy of the selected row (its text Deputy) ends on Day,
    // after an information; false when the row has none.
    bool endRowDeputy(const QString &Deputy, const QDate &Day);
    // The position of row Row of unit Unit of kind Kind among the institution's staff.
    qint32 transferTargetPosition(qint32 Kind, qint32 Unit, qint32 Row);
    // The work table and key field of a row of kind Kind: the edited unit's
    // for its own kind.
    void targetWorkTable(qint32 Kind, QString &Table, QString &Key) const;
    // In the overrides: row Id of the edited unit left on date D, row Row of
    // kind Kind taken by the person.
    void overrideTransferRows(qint32 Id, qint32 Kind, qint32 Row, qint32 Person, const QString &Date);
    // The first visible node gets the focus when none has it.
    void focusFirstWhenNone();
    // The box of a staff write that failed (rolled back), then EAbort.
    [[noreturn]] void refuseFailedWrite(const std::exception &Error);

    QString FTableName;
    QString FWorkTable;
    QString FKeyField;
    QString FOwnerField;
    QString FMainField;
    QString FOwnerNameField;
    QString FOwnerTable;
    QString FOwnerKeyField;
    QString FSequenceName;
    qint32 FUnitFlag = 0;
    qint32 FUnitKind = 0;
    qint32 FOwnerId = 0;
    bool FReadOnly = false;
    QStringList FPending;
    QList<qint32> FAddedIds;
    QList<qint32> FDeletedIds;
    QList<qint32> FReleasedMids;
    QString FOrderBy;
    bool FMovedRowOverlay = false;
    qint32 FRateTotal = 0;
    qint32 FCivilRate = 0;
    qint32 FMilitaryRate = 0;
    qint32 FPersonCount = 0;
    qint32 FCivilPersons = 0;
    qint32 FMilitaryPersons = 0;

    // The buttons whose actions are built, with their handlers.
    std::unordered_map<const TAdvGlowButton *, std::function<void()>> m_actions;
    std::unordered_map<const QTreeWidgetItem *, std::unique_ptr<TStaffRow>> m_rows;
    int m_sortColumn = 1;
    bool m_sortAscending = true;
};
