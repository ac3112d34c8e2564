/*
 * Carries the save and check steps shared by the forms that edit one row of a working copy. A
 * derived form names its target column, the chosen target and its control; this code uses them to
 * refuse a missing or repeated target and to write the row. SaveData flushes the editors, assigns
 * key and target, lets StoreValues adjust the fields, posts through the base and then hands the
 * key to AfterPost. That order matters, since each step relies on what the one before it wrote.
 */
#include "xpDirectDemandEditFrame.h"

#include "Field.h"
#include "Format.h"
#include "VarUtils.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFGOS_WPOEditFormUnit.h"
#include "xpMessageUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <cmath>

TxpDirectDemandEditForm::TxpDirectDemandEditForm(QObject *Owner, TDeferredCreate) : TxpEditForm(Owner, TDeferredCreate{}) {}

qint32 TxpDirectDemandEditForm::StandardKey() const
{
    // A standard that is itself still new has no key to give, so its rows are tied to 0.
    if (auto *standard = qobject_cast<TxpFGOS_WPOEditForm *>(Owner()))
        return standard->IsNewRecord() ? 0 : qint32(xp::varToInt64(standard->ID));
    return getParam(QStringLiteral("edu_direct_id"));
}

qint32 TxpDirectDemandEditForm::NewKey() const
{
    QString v;
    dataModule().GetStringFromSQL(v, xp::format(QStringLiteral("select min(%0:s) as v from %1:s where %0:s < 0;"),
                                                {Table->KeyField, Table->TableName()}));
    bool ok = false;
    // Rows -1 and -2 give -3. With no negative key min is null, its text does not convert, and the
    // first new row gets -1.
    const qint32 smallest = v.toInt(&ok);
    return ok ? smallest - 1 : -1;
}

bool TxpDirectDemandEditForm::ParseNumber(const QString &Text, double &Value)
{
    bool ok = false;
    // "12,5" reads as 12.5, while "1,234.5" turns into "1.234.5" and fails. On failure Value is
    // set to 0, so callers must look at the result.
    Value = QString(Text).trimmed().replace(u',', u'.').toDouble(&ok);
    return ok;
}

double TxpDirectDemandEditForm::RoundOne(double Value)
{
    // 2.25 gives 2.3 and -2.25 gives -2.3.
    return std::round(Value * 10.0) / 10.0;
}

// Returns false in every case, so a check can refuse with a single return statement. A hidden
// control gets no focus, but the message still appears.
bool TxpDirectDemandEditForm::Refuse(QWidget *Control, const QString &Message, bool Warning)
{
    if (Control && Control->isVisible())
        Control->setFocus();
    if (Warning)
        ShowWarning(Message);
    else
        ShowInformation(Message);
    return false;
}

bool TxpDirectDemandEditForm::TargetChosen()
{
    if (TargetId() != 0)
        return true;
    return Refuse(TargetControl(), QStringLiteral("Укажите дисциплину."), false);
}

bool TxpDirectDemandEditForm::TargetUnique()
{
    QString count;
    // The row's own key is excluded, so saving an existing row with its target unchanged is
    // accepted. A new row passes 0, which matches no key that NewKey assigns.
    dataModule().GetStringFromSQL(count, xp::format(QStringLiteral("select count(*) from %0:s where %1:s = %2:d and %3:s <> %4:d"),
                                                    {Table->TableName(), TargetColumn(), TargetId(), Table->KeyField,
                                                     qint32(IsNewRecord() ? 0 : xp::varToInt64(ID))}));
    if (count.toInt() == 0)
        return true;
    return Refuse(TargetControl(), QStringLiteral("Дисциплина уже присутствует для данного направления."), false);
}

void TxpDirectDemandEditForm::FlushEditors()
{
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert))
        Table->UpdateRecord();
}

// Empty and null values clear the field, so passing QVariant() is the way to store null.
void TxpDirectDemandEditForm::SetFieldValue(const QString &Name, const QVariant &Value)
{
    TField *f = Table->FieldByName(Name);
    if (xp::varIsEmptyOrNull(Value))
        f->Clear();
    else
        f->SetAsVariant(Value);
}

QVariant TxpDirectDemandEditForm::FieldValue(const QString &Name) const
{
    TField *f = Table->FindField(Name);
    return !f || f->IsNull() ? QVariant() : f->AsVariant();
}

void TxpDirectDemandEditForm::SaveData()
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    if (Table->State() == dsBrowse)
        Table->Edit();
    FlushEditors();
    // Taken before the base saves, because the same answer is needed again afterwards to decide
    // whether ID must be set.
    const bool isNew = IsNewRecord();
    qint32 key = isNew ? NewKey() : qint32(xp::varToInt64(ID));
    if (isNew)
        SetFieldValue(Table->KeyField, key);
    SetFieldValue(TargetColumn(), TargetId());
    StoreValues();
    Accepted = true;
    TxpEditForm::SaveData();
    if (isNew) {
        // The copies have no key default; the key is the one written above.
        ID = QVariant(key);
    }
    AfterPost(key);
}

void TxpDirectDemandEditForm::SaveButtonClick()
{
    if (!IsUpdating() && !EditorTextsFit()) {
        // Called for its message alone: nothing is saved here, whatever it returns.
        ValidateData();
        return;
    }
    TxpEditForm::SaveButtonClick();
}

void TxpDirectDemandEditForm::RunHookOnEditingDone(QLineEdit *Editor, const QString &Label,
                                                   const std::function<void(QVariant &, QString &, bool &)> &Hook)
{
    // Everything is captured by value, since the handler outlives this call and its arguments.
    connect(Editor, &QLineEdit::editingFinished, this, [this, Editor, Label, Hook] {
        // Not when the editor lost its focus to a message box on top.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != window())
            return;
        Guard(Label, [Editor, Hook] {
            QVariant value = Editor->text();
            QString error;
            bool failed = false;
            Hook(value, error, failed);
            // Set on success too, so an empty error removes the tooltip of an earlier failure.
            Editor->setToolTip(error);
            if (failed)
                ShowWarning(error);
        });
    });
}
