#pragma once

// What the record forms of the organisation units (structural division,
// faculty, cathedra) share: the subordinate list, the staff totals, the
// retraining plans of a calendar year, the code rules and checks, the two
// list questions, the superior picker and the superior-head list. Each form
// passes what differs in a TOrgUnitKind.

#include <QString>
#include <QVariant>

#include <vector>

class QObject;
class QToolButton;
class QWidget;
class TDataSource;
class TPersonnelAssignmentFrame;
class TcxDBLookupComboBox;
class TcxComboBox;
class TcxTextEdit;
class TcxTreeList;
class TcxTreeListColumn;

namespace xp {

class TRefBookEditors;
class TRefBookLookup;

// A unit code held by another unit: the query of that unit's name (%0:s the
// code as a literal, %1:d the form's key; the first row counts) and the
// information text (%0:s the code, %1:s the name).
struct TUnitCodeCheck
{
    QString SQL;
    QString Message;
};

struct TOrgUnitKind
{
    // The bit of the unit's structure id: 268435456 division, 0 faculty,
    // 536870912 cathedra.
    qint32 StructureFlag = 0;
    // The class code xp_get_departments takes: 1 division, 0 faculty, 2 cathedra.
    qint32 DepartmentsClass = 0;
    std::vector<TUnitCodeCheck> CodeChecks;
    // The counts of the unit's entries of the methodical room and of the
    // individual plans while the stored row still lists it (%d the key).
    QString UmkCountSQL;
    QString PlansCountSQL;
};

class TOrgUnitPattern
{
public:
    explicit TOrgUnitPattern(TOrgUnitKind Kind);

    const TOrgUnitKind &Kind() const { return m_kind; }
    qint32 StructureId(qint32 Key) const { return Key | m_kind.StructureFlag; }

    // --- the shared pieces of the pages
    // GridDepartments: a hidden id column and "Код", "Подразделение",
    // "Сокращение", "Руководитель", read-only.
    TcxTreeList *MakeSubordinateGrid(QWidget *Parent);
    // Finds the columns of the grid by name.
    void GridDepartmentsLoaded();
    // The six read-only totals, as rows of the editors.
    void MakeStaffTotals(TRefBookEditors &Editors);
    // The calendar years and the two plan edits on the page.
    void MakeRetrainingPage(QWidget *Page);

    TcxTreeList *GridDepartments = nullptr;
    TcxTreeListColumn *DepartmentIdColumn = nullptr;
    TcxTreeListColumn *LineCount = nullptr;
    TcxTreeListColumn *DepartmentTitleColumn = nullptr;
    TcxTreeListColumn *DepartmentShortNameColumn = nullptr;
    TcxTreeListColumn *DepartmentChiefColumn = nullptr;
    TcxTextEdit *edtStaffRates = nullptr;
    TcxTextEdit *edtStaffMilitaryRates = nullptr;
    TcxTextEdit *edtStaffCivilRates = nullptr;
    TcxTextEdit *edtStaffPersons = nullptr;
    TcxTextEdit *edtStaffMilitaryPersons = nullptr;
    TcxTextEdit *edtStaffCivilPersons = nullptr;
    TcxComboBox *cbCalendarYears = nullptr;
    // Beside "План по переподготовке постоянного состава".
    TcxTextEdit *edtRetrainingPlan = nullptr;
    // Beside "План по повышению квалификации постоянного состава".
    TcxTextEdit *edtQualifyPlan = nullptr;

    // --- the steps
    // Empties the grid; for a saved unit lists the units directly below it.
    void LoadSubordinateUnits(qint32 Key, bool IsNew);
    // 2000 up to the current year + 20, the current year chosen.
    void FillCalendarYears();
    // Rates as whole rates (halves up), persons as counted.
    void ShowStaffTotals(const TPersonnelAssignmentFrame &Frame);
    // The plans of the chosen year for the structure id.
    void LoadRetrainingPlans(qint32 StructureId);
    int ChosenYear() const;
    // With the list switched off and entries in it, asks; false for "Нет".
    bool ConfirmUmkExclusion(bool Listed, qint32 Key);
    bool ConfirmPlansExclusion(bool Listed, qint32 Key);
    // A code held by another unit: the information, the focus; false.
    bool CheckCodeFree(const QString &Code, qint32 Key, QWidget *Editor);
    // The staff of the superior unit, and the current superior head when he
    // is not on it, by name; reopened.
    static QString SuperiorHeadSQL(qint32 Owner, qint32 OwnerMid);
    // The equipment in the rooms of the unit with that structure id.
    static QString EquipmentSQL(qint32 StructureId);
    // The working teachers, those on the unit's staff (StaffTable rows whose
    // OwnerField is the key) first: mid, "ФИО", "Должность".
    static QString WorkingTeachersSQL(const QString &StaffTable, const QString &OwnerField, qint32 Key);
    static void RefreshSuperiorHeadList(TRefBookLookup &List, const QVariant &Owner, const QVariant &OwnerMid);
    // The active units with a code outside the units reached from the start
    // condition along owner_dep; Filter narrows them further (" AND ...").
    static QString SuperiorCandidatesSQL(const QString &Start, const QString &Filter);
    // The picker "Выберите подразделение" over the candidates; true when a
    // unit was chosen, with its id and code.
    static bool ChooseSuperior(QObject *Owner, const QString &CandidatesSQL, qint32 Current, qint32 &Chosen,
                               QString &Code);

    // --- the code rules
    // Digits, ".", "/" and backspace pass while typing.
    static void CodeKeyPress(QObject *Sender, QChar &Key);
    // Only digits and "." (the rule on leaving the editor).
    static bool CodeIsClean(const QString &Code);
    // trunc(Hundredths / 100 + 0.5).
    static qint32 WholeRates(qint32 Hundredths);
    // A rights level text as a number: 2 "Полный", 1 "Чтение", else 0.
    static int AccessLevel(const QString &Level);
    // The "×" button that clears a chosen unit or person.
    static QToolButton *ClearButton(QWidget *Parent, const char *Name);
    // "Вышестоящий руководитель": edtOwnerMid over f_owner_mid, listing the
    // superior heads by name, with its clear button sbOwnerMidClear; added as
    // a row of the editors.
    static void MakeOwnerMidRow(TRefBookEditors &Editors, QWidget *Parent, TDataSource *Record,
                                TRefBookLookup &SuperiorHeads, TcxDBLookupComboBox *&Combo, QToolButton *&Clear);

private:
    bool confirmExclusion(bool Listed, const QString &CountSQL, qint32 Key, const QString &Question);

    TOrgUnitKind m_kind;
};

} // namespace xp
