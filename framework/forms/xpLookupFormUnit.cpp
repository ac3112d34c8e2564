/*
 * Turns the list form into a modal picker and offers functions that hand back the chosen keys.
 * Each Select function builds the form with makePicker, adds its own settings, loads the list,
 * calls ShowModal and then looks at Accepted, which ConfirmSelection sets. An optional check box
 * decides whether FilterText takes the place of a placeholder in the query. The form lives in a
 * unique_ptr inside the function, so the keys are read before it returns.
 */
#include "xpLookupFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QSet>

#include <memory>

namespace xp {

// Finds the main form by its class name, which spares this unit its header. Gives null when no
// such window exists, and the picker then has no owner.
QObject *pickerOwner()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("TApplicationMainForm"))
            return w;
    return nullptr;
}

} // namespace xp

// The base is told to defer its own finishing, and FinishLookCreate does it at the end, when the
// picker's widgets exist and its connections have replaced the base's.
TxpLookupForm::TxpLookupForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpLookupForm"));
    setWindowTitle(QStringLiteral("xpLookupForm"));
    CloneButton->setVisible(false);
    SelectButton = new TAdvGlowButton(BottomPanel);
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    SelectButton->setText(QStringLiteral("Выбрать"));
    SelectButton->setAutoDefault(false);
    Filter1 = new QCheckBox(QStringLiteral("Filter1"), BottomPanel);
    Filter1->setObjectName(QStringLiteral("Filter1"));
    Filter1->setVisible(false);
    if (auto *row = qobject_cast<QHBoxLayout *>(BottomPanel->layout())) {
        // After the editing buttons, before the stretch: Select, then Close.
        const int stretch = row->count() - 2;
        row->insertWidget(stretch, Filter1);
        row->insertWidget(row->count() - 1, SelectButton);
    }
    connect(SelectButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SelectButtonClick"), [this] { SelectButtonClick(); }); });
    connect(Filter1, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("Filter1Click"), [this] { Filter1Click(); }); });
    // The picker's own add and double click replace the list form's.
    disconnect(AddButton, &QPushButton::clicked, this, nullptr);
    connect(AddButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AddButtonClick"), [this] { AddButtonClick(); }); });
    disconnect(DataGrid, &TDBGridEh::DblClick, this, nullptr);
    connect(DataGrid, &TDBGridEh::DblClick, this,
            [this] { Guard(QStringLiteral("DataGridDblClick"), [this] { LookupGridDblClick(); }); });
    InitialKey = 0;
    FinishLookCreate();
}

void TxpLookupForm::SetMultiSelect(bool Value)
{
    MultiSelect = Value;
    DataGrid->setMultiSelect(Value);
}

// A hidden add button makes the whole picker read only, so the visibility set by makePicker counts
// as a right. ReadOnly is only ever raised here, not lowered.
void TxpLookupForm::SetAccess()
{
    TxpLookForm::SetAccess();
    if (!ReadOnly && AddButton->isHidden())
        ReadOnly = true;
    if (ReadOnly) {
        AddButton->setEnabled(false);
        EditButton->setEnabled(false);
        DeleteButton->setEnabled(false);
    }
}

bool TxpLookupForm::GridEnterKey()
{
    ConfirmSelection();
    return true;
}

// Replaces the first placeholder with FilterText, or with nothing when the box is unchecked, so
// the query holds no placeholder in either case. The box is read on each call, so a reload is
// enough to apply a click.
void TxpLookupForm::GetSQL(QString &Text)
{
    TxpLookForm::GetSQL(Text);
    const QString placeholder = QString::fromUtf16(FilterPlaceholder);
    const qsizetype at = Text.indexOf(placeholder);
    if (at >= 0)
        Text.replace(at, placeholder.size(), Filter1->isChecked() ? FilterText : QString());
}

// Refuses the operation and takes the request as the user's choice instead.
void TxpLookupForm::AllowOperation14(QObject *, bool &Allow)
{
    Allow = false;
    ConfirmSelection();
}

void TxpLookupForm::EditFormCreated(QObject *, TxpForm *) {}

void TxpLookupForm::EditFormSaved(QObject *, TxpForm *) {}

// Going to InitialKey needs loaded data, hence the test for an active table; a key of 0 means no
// starting record. Multiple choice is set again after the base has run, so the picker's own
// setting is the one that stands.
void TxpLookupForm::FormShow()
{
    TxpLookForm::FormShow();
    if (InitialKey > 0 && DataSource()->MemTable() && DataSource()->MemTable()->active())
        DataSource()->LocateID(InitialKey);
    DataGrid->setMultiSelect(MultiSelect);
}

// Decides whether closing counts as a choice. Accepted is cleared first, so an earlier attempt
// leaves no trace. When nothing can be chosen the user is asked whether to leave: yes closes with
// Accepted still false, no keeps the picker open.
void TxpLookupForm::ConfirmSelection()
{
    Accepted = false;
    const int marked = DataGrid->markedCount();
    // This comes before the questions below, so where an empty choice is allowed, no marks is a
    // valid answer even in an empty list.
    if (AllowEmptySelection && marked == 0) {
        Accepted = true;
        close();
        return;
    }
    // Without marks but with rows, a multiple choice is not stopped here and goes on to be
    // accepted below.
    if (MultiSelect && marked == 0 && !DataGrid->hasDataRows()) {
        if (ConfirmYesNo(QStringLiteral("Не выбрано ни одного значения. Выйти?")))
            close();
        return;
    }
    // An empty list has no current key either.
    if (!MultiSelect && (DataSource()->CurrentID() < 0 || !DataGrid->hasDataRows())) {
        if (ConfirmYesNo(QStringLiteral("Значение не выбрано. Выйти?")))
            close();
        return;
    }
    xp::MemTable *table = DataSource()->MemTable();
    // One last test for records, so a missing or empty table closes the form without a choice.
    Accepted = table && table->recordCount() > 0;
    close();
}

void TxpLookupForm::SelectButtonClick()
{
    ConfirmSelection();
}

void TxpLookupForm::Filter1Click()
{
    Refresh();
}

// Old marks are cleared so that they do not join the new record in the choice. A changed current
// id is the sign that a record was added: going from 12 to 57 confirms at once if AutoSelectNew is
// set, while a cancelled form leaves 12 and the picker stays open.
void TxpLookupForm::AddButtonClick()
{
    DataGrid->clearMarks();
    const qint32 before = DataSource()->CurrentID();
    TxpLookForm::AddButtonClick();
    if (AutoSelectNew && DataSource()->CurrentID() != before)
        ConfirmSelection();
}

void TxpLookupForm::LookupGridDblClick()
{
    // A click on a title is no choice.
    if (DataGrid->lastDoubleClickOnTitle() || !m_dblClickAttached)
        return;
    if (DataSource()->SelectedCount() > 0)
        ConfirmSelection();
}

// Marks the rows whose key is in a comma-separated list; "3, 7,,7" gives the set 3 and 7. The list
// has to be loaded already, or nothing is marked. Keys not among the rows are ignored, and marks
// already set are kept.
void TxpLookupForm::MarkKeys(const QString &Keys)
{
    QSet<QString> wanted;
    for (const QString &part : Keys.split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            wanted.insert(part.trimmed());
    xp::MemTable *table = DataSource()->MemTable();
    if (!table || !table->active())
        return;
    const int key = table->indexOfField(KeyField());
    if (key < 0)
        return;
    for (int r = 0; r < table->recordCount(); ++r)
        if (wanted.contains(table->text(r, key)))
            DataGrid->setMarked(r, true);
    // Leaves the cursor on the first row, whichever rows were marked.
    DataGrid->First();
}

// Call it after the caption is set, because the width of the box is measured from its text.
void TxpLookupForm::PlaceFilterBox(bool Checked)
{
    const QFontMetrics fm(Filter1->font());
    Filter1->setFixedWidth(fm.horizontalAdvance(Filter1->text()) + 30);
    // The check box stands right of the last visible editing button (the
    // panel's row keeps that order); the form must be wide enough for it and
    // the select button.
    int right = 8;
    // isHidden also works before the form is shown, when isVisible would be false for each button.
    // If both are hidden, the margin of 8 stands.
    for (QWidget *b : {static_cast<QWidget *>(CloneButton), static_cast<QWidget *>(DeleteButton)})
        if (!b->isHidden()) {
            right = b->geometry().right() + 8;
            break;
        }
    // With the last button ending at 300, right is 308; a select button of 90 and a box of 120
    // give 180 + 308 + 120 + 24 = 632. The form's minimum width is only ever raised to this, not
    // reduced.
    const int needed = 2 * SelectButton->sizeHint().width() + right + Filter1->width() + 24;
    if (minimumWidth() < needed)
        setMinimumWidth(needed);
    Filter1->setVisible(true);
    Filter1->setChecked(Checked);
}

namespace {

bool hasPlaceholder(const QString &sql)
{
    return sql.contains(QString::fromUtf16(TxpLookupForm::FilterPlaceholder));
}

// Steps 1 to 5 shared by the SQL pickers.
std::unique_ptr<TxpLookupForm> makePicker(const QString &SQL, const QString &TableName, const QString &KeyField,
                                          QObject *Owner, const QString &ParamText, const QString &Caption,
                                          bool AllowEdit, bool MultiSelect, qint32 InitialKey,
                                          const QString &AccessGroup)
{
    // The setters only prepare the form; the caller loads it. Hiding the editing buttons also
    // matters to SetAccess, which takes a hidden add button as read only.
    auto form = std::make_unique<TxpLookupForm>(Owner);
    form->SetMultiSelect(MultiSelect);
    form->setWindowTitle(Caption.isEmpty() ? QStringLiteral("Выбор значения") : Caption);
    form->SetTableName(TableName);
    form->SetKeyField(KeyField);
    form->InitialKey = InitialKey;
    form->SetParamText(ParamText);
    form->SetSQL(SQL);
    form->AddButton->setVisible(AllowEdit);
    form->EditButton->setVisible(AllowEdit);
    form->DeleteButton->setVisible(AllowEdit);
    // An empty group leaves the form's own value in place.
    if (!AccessGroup.isEmpty())
        form->AccessGroup = AccessGroup;
    return form;
}

// The box appears only when there is a caption, a text and a placeholder to replace. Otherwise
// FilterText stays empty and the box is unchecked, so GetSQL just removes any placeholder.
void prepareFilter(TxpLookupForm &form, const QString &SQL, const QString &FilterCaption, const QString &FilterText,
                   bool FilterChecked)
{
    form.FilterText.clear();
    if (!FilterCaption.isEmpty() && !FilterText.isEmpty() && hasPlaceholder(SQL)) {
        form.Filter1->setText(FilterCaption);
        form.PlaceFilterBox(FilterChecked);
        form.FilterText = FilterText;
    } else {
        form.Filter1->setVisible(false);
        form.Filter1->setChecked(false);
    }
}

QString chosenKeys(TxpLookupForm &form)
{
    QString ids;
    form.DataSource()->SelectedIDs(ids);
    return ids;
}

// Loads the list and marks the keys given for a multiple choice.
void loadMarked(TxpLookupForm &form, bool MultiSelect, const QString &Keys)
{
    // The load comes first, because MarkKeys looks for the keys among the loaded rows.
    form.Refresh();
    if (MultiSelect && !Keys.isEmpty())
        form.MarkKeys(Keys);
}

// Shows the picker; when confirmed, Result becomes the chosen keys.
bool choose(TxpLookupForm &form, QString &Result)
{
    form.ShowModal();
    // On cancel Result keeps what the caller passed in.
    if (!form.Accepted)
        return false;
    Result = chosenKeys(form);
    return true;
}

} // namespace

// Result works both ways: on entry it holds the keys to mark in a multiple choice, after a
// confirmed choice the new keys.
bool SelectValues(const QString &SQL, const QString &TableName, const QString &KeyField, QObject *Owner,
                  const QVariant &, QString &Result, const QString &ParamText, const QString &Caption, bool AllowEdit,
                  bool MultiSelect, qint32 InitialKey, const QString &AccessGroup, const QString &FilterCaption,
                  const QString &FilterText, bool FilterChecked, bool AllowEmpty)
{
    std::unique_ptr<TxpLookupForm> form =
        makePicker(SQL, TableName, KeyField, Owner, ParamText, Caption, AllowEdit, MultiSelect, InitialKey, AccessGroup);
    // An empty answer is only offered for a multiple choice, where having no marks can be told
    // apart from a choice.
    form->AllowEmptySelection = MultiSelect && AllowEmpty;
    loadMarked(*form, MultiSelect, Result);
    prepareFilter(*form, SQL, FilterCaption, FilterText, FilterChecked);
    form->ShowModal();
    if (!form->Accepted)
        return false;
    // Cleared here explicitly, so that an accepted empty choice does not leave the earlier keys in
    // Result.
    if (form->AllowEmptySelection && form->DataGrid->markedCount() == 0)
        Result.clear();
    else
        Result = chosenKeys(*form);
    return true;
}

bool SelectValuesEx(const QString &SQL, const QString &TableName, const QString &KeyField, QObject *Owner,
                    const QVariant &, QString &Result, const QString &ParamText, const QString &Caption,
                    bool AllowEdit, bool MultiSelect, qint32 InitialKey, const QString &AccessGroup,
                    const QString &FilterCaption, const QString &FilterText, bool FilterChecked, bool ShowSelectButton)
{
    std::unique_ptr<TxpLookupForm> form =
        makePicker(SQL, TableName, KeyField, Owner, ParamText, Caption, AllowEdit, MultiSelect, InitialKey, AccessGroup);
    // Without the button, a double click on a row still confirms.
    form->SelectButton->setVisible(ShowSelectButton);
    loadMarked(*form, MultiSelect, Result);
    prepareFilter(*form, SQL, FilterCaption, FilterText, FilterChecked);
    return choose(*form, Result);
}

bool SelectValuesWithAccess(const QString &SQL, const QString &TableName, const QString &KeyField, QObject *Owner,
                            const QVariant &, QString &Result, const QString &ParamText, const QString &Caption,
                            bool AllowEdit, bool MultiSelect, qint32 InitialKey, const QString &AccessGroup,
                            const QString &AccessObject, const QString &FilterCaption, const QString &FilterText)
{
    std::unique_ptr<TxpLookupForm> form =
        makePicker(SQL, TableName, KeyField, Owner, ParamText, Caption, AllowEdit, MultiSelect, InitialKey, AccessGroup);
    // Has to be set before SetAccess below, so that the rights are worked out with the caller's
    // object.
    if (!AccessObject.isEmpty())
        form->AccessObject = AccessObject;
    form->FilterText.clear();
    form->Filter1->setChecked(false);
    if (!FilterCaption.isEmpty() && !FilterText.isEmpty() && hasPlaceholder(SQL)) {
        form->Filter1->setText(FilterCaption);
        form->Filter1->setVisible(true);
        form->FilterText = FilterText;
    }
    form->SetAccess();
    loadMarked(*form, MultiSelect, Result);
    return choose(*form, Result);
}

// The callbacks run at fixed points: OnCreated before the load, so it can still set up the form;
// OnBeforeShow with the rows loaded but before Result's keys are marked; OnAccepted after a
// confirmed choice. Editing is hidden and multiple choice is on.
bool SelectValueWithFilter(const QString &SQL, const QString &TableName, const QString &KeyField, QObject *Owner,
                           QString &Result, const TLookupFormCallback &OnCreated,
                           const TLookupFormCallback &OnBeforeShow, const TLookupFormCallback &OnAccepted)
{
    std::unique_ptr<TxpLookupForm> form =
        makePicker(SQL, TableName, KeyField, Owner, QString(), QString(), false, true, 0, QString());
    form->Filter1->setChecked(false);
    form->FilterText.clear();
    if (OnCreated)
        OnCreated(form.get());
    form->Refresh();
    if (OnBeforeShow)
        OnBeforeShow(form.get());
    if (!Result.isEmpty())
        form->MarkKeys(Result);
    // Tested after both callbacks, since either may have supplied FilterText and the caption.
    if (!form->FilterText.isEmpty() && hasPlaceholder(SQL))
        form->PlaceFilterBox(false);
    form->ShowModal();
    if (!form->Accepted)
        return false;
    if (OnAccepted)
        OnAccepted(form.get());
    // Read after OnAccepted, so marks changed by the callback count.
    Result = chosenKeys(*form);
    return true;
}

// Returns the id of the current record, or 0 when the picker was left without a choice.
qint32 SelectFromTable(const QString &TableName, const QString &KeyField, const QString &Fields,
                       const QString &ExtraFields, const QString &Condition, bool AllowEdit, const QVariant &,
                       const QString &OrderBy, const QString &Caption)
{
    QString sql = QStringLiteral("SELECT ") + KeyField + QStringLiteral(", ") + Fields;
    if (!ExtraFields.isEmpty())
        sql += QStringLiteral(", ") + ExtraFields;
    sql += QStringLiteral("\r\nFROM ") + TableName;
    if (!Condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + Condition;
    // The key is column 1, so ORDER BY 2 sorts by the first of Fields: key "id" and field "name"
    // on table "t" give SELECT id, name FROM t ORDER BY 2, sorted by name.
    sql += OrderBy.isEmpty() ? QStringLiteral(" ORDER BY 2") : QStringLiteral(" ORDER BY ") + OrderBy;
    std::unique_ptr<TxpLookupForm> form = makePicker(sql, TableName, KeyField, xp::pickerOwner(), QString(), Caption,
                                                     AllowEdit, false, 0, QString());
    form->Condition = Condition;
    form->AutoRefresh = true;
    form->Refresh();
    form->ShowModal();
    return form->Accepted ? form->DataSource()->CurrentID() : 0;
}

// Result is output only: its earlier keys are not marked in the list, and a cancelled picker
// leaves them unchanged.
bool SelectManyFromTable(const QString &TableName, const QString &KeyField, const QString &Fields,
                         const QString &ExtraFields, QString &Result, const QString &Condition, bool AllowEdit,
                         const QString &FormIdent)
{
    QString sql = QStringLiteral("SELECT ") + KeyField + QStringLiteral(", ") + Fields + QStringLiteral("\r\n");
    if (!ExtraFields.isEmpty())
        sql += QStringLiteral(",") + ExtraFields + QStringLiteral("\r\n");
    // The condition that is true for each row lets the caller's Condition be added with AND, and
    // the query stays valid without one.
    sql += QStringLiteral("FROM ") + TableName + QStringLiteral(" WHERE 1 = 1 ");
    if (!Condition.isEmpty())
        sql += QStringLiteral(" AND ") + Condition;
    sql += QStringLiteral(" ORDER BY 2");
    std::unique_ptr<TxpLookupForm> form = makePicker(sql, TableName, KeyField, xp::pickerOwner(), QString(),
                                                     QStringLiteral("Выбор значений"), AllowEdit, true, 0, QString());
    if (!FormIdent.isEmpty())
        form->setObjectName(FormIdent);
    form->Condition = Condition;
    form->AutoRefresh = true;
    form->Refresh();
    return choose(*form, Result);
}
