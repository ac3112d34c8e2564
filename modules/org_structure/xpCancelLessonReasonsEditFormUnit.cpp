/*
 * Edits a row of CancelLessonReasons, with the number bound to the table and the name held in a
 * plain editor. The name is therefore carried by hand: NewData empties the editor, LoadData fills
 * it from the row and SaveData writes it back before the base save.
 */
#include "xpCancelLessonReasonsEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "Field.h"
#include "cxDBControls.h"
#include "cxeditors.h"

TxpCancelLessonReasonsEditForm::TxpCancelLessonReasonsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpCancelLessonReasonsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpCancelLessonReasonsEditForm"));
    setWindowTitle(QStringLiteral("Причины отмены занятий"));
    Table->SetTableName(QStringLiteral("CancelLessonReasons"));
    Table->KeyField = QStringLiteral("clrid");
    xp::TRefBookEditors e(this);
    edtNumber = e.Text(QStringLiteral("edtNumber"), QStringLiteral("Номер"), QStringLiteral("Number"), 50);
    edtName = e.PlainText(QStringLiteral("edtName"), QStringLiteral("Название"), 500);
    // textEdited fires for typing but not for setText, so loading a row does not mark it modified.
    connect(edtName, &QLineEdit::textEdited, this, [this] { MarkModified(); });
}

void TxpCancelLessonReasonsEditForm::NewData()
{
    TxpEditForm::NewData();
    edtName->clear();
}

void TxpCancelLessonReasonsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *name = xp::rowField(this, QStringLiteral("Name"));
    edtName->setText(name ? name->AsString() : QString());
}

bool TxpCancelLessonReasonsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->text(), false))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите Название."));
    return true;
}

void TxpCancelLessonReasonsEditForm::SaveData()
{
    if (!Table->ReadOnly) {
        // The row has to be in an editing state before a field can be assigned.
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"Name")->SetAsString(edtName->text());
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
