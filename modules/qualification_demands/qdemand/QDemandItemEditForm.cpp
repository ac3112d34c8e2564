/*
 * Carries the common life cycle of a dialog that edits one row of a working table: showing the
 * row, guarding the save button, validating and assigning keys. Subclasses add their editors to
 * the grid and supply ValidateItem, the picker's filter and its order. An ID of 0 marks a new row,
 * which gets a negative key only when it is saved. The save guard is shared by FormShow,
 * SaveButtonClick and ValidateData, so a change in one affects the others.
 */
#include "QDemandItemEditForm.h"
#include "xpRecordFormControls.h"

#include "Field.h"
#include "ModuleSql.h"
#include "VarUtils.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

TxpQDemandItemEditForm::TxpQDemandItemEditForm(QObject *Owner, const QString &TableName, const QString &KeyField)
    : TxpEditForm(Owner, TDeferredCreate{})
{
    Table->SetTableName(TableName);
    Table->KeyField = KeyField;
    m_grid = new QGridLayout(ClientPanel);
    m_grid->setColumnStretch(1, 1);
    qdmBtDiscipline = new TqdmButtonEdit(ClientPanel);
    qdmBtDiscipline->setObjectName(QStringLiteral("qdmBtDiscipline"));
    qdmBtDiscipline->setReadOnly(true);
    qdmBtDiscipline->setBtnVisible(true);
    qdmBtDiscipline->setDBTableName(QStringLiteral("courses"));
    qdmBtDiscipline->setDBKeyFieldName(QStringLiteral("cid"));
    // The look field below is built from these two aliases, so they must be renamed together.
    // concat_ws skips nulls, so a course without an index is shown by its title alone.
    qdmBtDiscipline->setDBFields(QStringLiteral("title \"Дисциплина\", course_index \"Индекс\""));
    qdmBtDiscipline->setDBLookFieldName(QStringLiteral("concat_ws(' ', \"Индекс\", \"Дисциплина\")"));
    qdmBtDiscipline->setDBLookUpCaption(QStringLiteral("Дисциплины"));
}

void TxpQDemandItemEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    qdmBtDiscipline->setConnection(dataModule().qdmConnection());
}

void TxpQDemandItemEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // The guard is reopened on each show, or a form shown again after an accepted save would
    // ignore the button.
    FValid.Set(false);
    // The order and the filter come from virtual methods, which would not reach a subclass's
    // override if they were called in this class's constructor.
    qdmBtDiscipline->setDBOrderByFields(DisciplineOrder());
    if (!isNewRow()) {
        const QVariant cid = fieldValue(QStringLiteral("cid"));
        if (cid.isValid())
            qdmBtDiscipline->ShowValueOf(int(xp::varToInt64(cid)));
    }
    applyDisciplineFilter();
}

void TxpQDemandItemEditForm::applyDisciplineFilter()
{
    qdmBtDiscipline->setDBFilter(DisciplineFilter());
}

void TxpQDemandItemEditForm::SaveButtonClick()
{
    // A second click after an accepted save does nothing; a save the
    // database refused lets the button work again for the corrected one.
    if (!FValid.Enter())
        return;
    try {
        // Enter has already set the guard; ValidateData replaces that with the real result, so a
        // refused row reopens the button.
        TxpEditForm::SaveButtonClick();
    } catch (...) {
        FValid.Set(false);
        throw;
    }
}

bool TxpQDemandItemEditForm::ValidateData()
{
    // ValidateItem runs only when the base checks pass.
    FValid.Set(TxpEditForm::ValidateData() && ValidateItem());
    return FValid.Valid();
}

qint32 TxpQDemandItemEditForm::NewItemKey(const QString &TableName, const QString &KeyField)
{
    QVariant v;
    // min over no rows gives null, so the first new key is -1; with -1 and -3 present the next is
    // -4.
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral("select min(%0:s) as v from %1:s where %0:s < 0;"),
                                               {KeyField, TableName}));
    return xp::varIsEmptyOrNull(v) ? -1 : qint32(xp::varToInt64(v)) - 1;
}

QString TxpQDemandItemEditForm::IntegerList(const QString &Text)
{
    QStringList out;
    for (const QString &part : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // Parts that are not integers are dropped and the rest are rewritten from their numeric
        // value: "3, x, 007" becomes "3,7". The result may be empty, which callers must check
        // before using it in an SQL list.
        const qint64 n = part.trimmed().toLongLong(&ok);
        if (ok)
            out << QString::number(n);
    }
    return out.join(u',');
}

QString TxpQDemandItemEditForm::textParam(const QString &Name) const
{
    // A parameter the opener did not give counts as empty.
    const TxpMemParamManager *params = GetParamManager();
    const QVariant v = params && params->IndexOf(Name) >= 0 ? params->GetParam(Name) : QVariant();
    return xp::varIsEmptyOrNull(v) ? QString() : v.toString();
}

bool TxpQDemandItemEditForm::isNewRow() const
{
    return xp::varToInt64(ID) == 0;
}

void TxpQDemandItemEditForm::setField(const QString &Name, const QVariant &Value)
{
    // On a closed or read-only table the call silently does nothing.
    if (!Table->Active() || Table->ReadOnly)
        return;
    // Only a browsing table is switched to edit; one already inserting or editing keeps its state.
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(Name);
    if (xp::varIsEmptyOrNull(Value))
        f->Clear();
    else
        f->SetAsVariant(Value);
}

QVariant TxpQDemandItemEditForm::fieldValue(const QString &Name) const
{
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    // A closed table, an absent field and a null all give an invalid QVariant, so callers can
    // convert the result without separate checks.
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

QLabel *TxpQDemandItemEditForm::label(const char *Name, const QString &Caption)
{
    return xp::record_form::Label(ClientPanel, Name, Caption);
}

void TxpQDemandItemEditForm::addRow(QLabel *Label, QWidget *Editor)
{
    if (Label) {
        Label->setBuddy(Editor);
        m_grid->addWidget(Label, m_row, 0);
    }
    // Without a label column 0 stays empty, but the row counter still advances.
    m_grid->addWidget(Editor, m_row++, 1);
}

QDoubleSpinBox *TxpQDemandItemEditForm::volumeEdit(const char *Name, double Maximum)
{
    auto *e = new QDoubleSpinBox(ClientPanel);
    e->setObjectName(QString::fromLatin1(Name));
    e->setDecimals(2);
    e->setRange(0, Maximum);
    return e;
}

bool TxpQDemandItemEditForm::refuse(QWidget *Focus, const QString &Text)
{
    if (Focus)
        Focus->setFocus();
    ShowInformation(Text);
    return false;
}

qint32 TxpQDemandItemEditForm::rowKey() const
{
    // For a new row this is 0 until the save has assigned m_newKey.
    return isNewRow() ? m_newKey : qint32(xp::varToInt64(ID));
}

void TxpQDemandItemEditForm::writeKeyAndCourse()
{
    if (isNewRow()) {
        m_newKey = NewItemKey(Table->TableName(), Table->KeyField);
        setField(Table->KeyField, m_newKey);
    }
    setField(QStringLiteral("cid"), qdmBtDiscipline->KeyValue());
}
