#pragma once

#include "xpLookFormUnit.h"

#include <functional>

class QCheckBox;

// The modal window in which the user chooses a value from a list: a list
// form with "Выбрать", optional multiple choice with pre-marked rows, an
// optional check box that switches a part of the SQL ("{&FILTER}") on and
// off, and optional record editing inside the picker.
class TxpLookupForm : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpLookupForm(QObject *Owner = nullptr);

    TAdvGlowButton *SelectButton = nullptr;
    QCheckBox *Filter1 = nullptr;

    bool MultiSelect = false;
    // Put for "{&FILTER}" while Filter1 is checked.
    QString FilterText;
    // The table pickers' WHERE condition, kept for descendants.
    QString Condition;
    // A record added inside the picker is chosen at once.
    bool AutoSelectNew = false;
    // Confirming with no marked row is accepted as an empty choice.
    bool AllowEmptySelection = false;
    // The row located when the form is shown.
    qint32 InitialKey = 0;

    void SetMultiSelect(bool Value);
    void ConfirmSelection();
    // Marks the rows whose keys are in the comma list; the table is left on
    // its first row.
    void MarkKeys(const QString &Keys);
    // Sizes, places and shows Filter1 with its current caption.
    void PlaceFilterBox(bool Checked);

    void SetAccess() override;
    bool GridEnterKey() override;
    void GetSQL(QString &SQL) override;
    void AllowOperation14(QObject *Sender, bool &Allow) override;
    void EditFormCreated(QObject *Sender, TxpForm *Form) override;
    void EditFormSaved(QObject *Sender, TxpForm *Form) override;
    void FormShow() override;

    void SelectButtonClick();
    void Filter1Click();
    void AddButtonClick();
    void LookupGridDblClick();

    static constexpr const char16_t *FilterPlaceholder = u"{&FILTER}";
};

using TLookupFormCallback = std::function<void(TxpLookupForm *Form)>;

// The functions create the picker, show it modally, read the result and
// free it. Result is the chosen key or the comma-separated keys; True when
// the user confirmed. SQL, table, key and the texts come from code.
bool SelectValues(const QString &SQL, const QString &TableName, const QString &KeyField, QObject *Owner,
                  const QVariant &Ignored, QString &Result, const QString &ParamText, const QString &Caption,
                  bool AllowEdit, bool MultiSelect, qint32 InitialKey, const QString &AccessGroup,
                  const QString &FilterCaption, const QString &FilterText, bool FilterChecked, bool AllowEmpty);
bool SelectValuesEx(const QString &SQL, const QString &TableName, const QString &KeyField, QObject *Owner,
                    const QVariant &Ignored, QString &Result, const QString &ParamText, const QString &Caption,
                    bool AllowEdit, bool MultiSelect, qint32 InitialKey, const QString &AccessGroup,
                    const QString &FilterCaption, const QString &FilterText, bool FilterChecked,
                    bool ShowSelectButton);
bool SelectValuesWithAccess(const QString &SQL, const QString &TableName, const QString &KeyField, QObject *Owner,
                            const QVariant &Ignored, QString &Result, const QString &ParamText,
                            const QString &Caption, bool AllowEdit, bool MultiSelect, qint32 InitialKey,
                            const QString &AccessGroup, const QString &AccessObject, const QString &FilterCaption,
                            const QString &FilterText);
bool SelectValueWithFilter(const QString &SQL, const QString &TableName, const QString &KeyField, QObject *Owner,
                           QString &Result, const TLookupFormCallback &OnCreated,
                           const TLookupFormCallback &OnBeforeShow, const TLookupFormCallback &OnAccepted);
// Fields, ExtraFields, Condition and OrderBy are pasted into the SQL: they
// must come from code, never from what a user typed.
qint32 SelectFromTable(const QString &TableName, const QString &KeyField, const QString &Fields,
                       const QString &ExtraFields, const QString &Condition, bool AllowEdit, const QVariant &Ignored,
                       const QString &OrderBy, const QString &Caption);
bool SelectManyFromTable(const QString &TableName, const QString &KeyField, const QString &Fields,
                         const QString &ExtraFields, QString &Result, const QString &Condition, bool AllowEdit,
                         const QString &FormIdent);

namespace xp {
// The owner of the table pickers: the application's main window (a
// TApplicationMainForm among the top-level windows), nullptr without one.
QObject *pickerOwner();
} // namespace xp
