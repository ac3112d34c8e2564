/*
 * Edits one row of TermsList, keyed by tlid, in a form built in code. The number and sorting
 * editors are bound to row fields, while the name and the course travel by hand: LoadData copies
 * them from the row after the base class has loaded it, and SaveData writes them back before the
 * base class saves. EducationYear holds the course key between those two points, and the button
 * editor merely displays the name that ShowCourse looks up for it.
 */
#include "xpTermsListEditFormUnit.h"

#include "Field.h"
#include "RefBookForm.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"

TxpTermsListEditForm::TxpTermsListEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The deferred tag lets the table name, key field and editors be set up here before
    // FinishCreate completes the creation.
    buildUi();
    FinishCreate();
}

void TxpTermsListEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpTermsListEditForm"));
    Table->SetTableName(QStringLiteral("TermsList"));
    Table->KeyField = QStringLiteral("tlid");
    xp::TRefBookEditors e(this);
    edtNumber = e.Text(QStringLiteral("edtNumber"), QStringLiteral("Номер"), QStringLiteral("number"), 4);
    edtName = e.PlainText(QStringLiteral("edtName"), QStringLiteral("Название"), 500);
    edtSorting = e.Text(QStringLiteral("edtSorting"), QStringLiteral("Порядок"), QStringLiteral("sorting"), 3);
    EducationYearsEdit = e.ButtonEdit(QStringLiteral("EducationYearsEdit"), QStringLiteral("Курс"));
    EducationYearsEdit->setOnButtonClick([this](QObject *) {
        Guard(QStringLiteral("EducationYearsEditButtonClick"), [this] { EducationYearsEditButtonClick(); });
    });
    // textEdited fires for typing but not for setText, so filling the editor in LoadData does not
    // mark the record as modified.
    connect(edtName, &QLineEdit::textEdited, this, [this] { MarkModified(); });
}

void TxpTermsListEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    EducationYear = 0;
}

void TxpTermsListEditForm::ShowCourse()
{
    QString name;
    if (TxpDataModule *dm = xpDataModule())
        dm->GetStringFromSQL(name, QStringLiteral("SELECT name  FROM EducationYears WHERE eyid = ")
                                       + QString::number(EducationYear));
    EducationYearsEdit->setText(name);
}

// A cancelled picker leaves no course chosen.
void TxpTermsListEditForm::EducationYearsEditButtonClick()
{
    EducationYear = SelectFromTable(QStringLiteral("EducationYears"), QStringLiteral("eyid"), QStringLiteral("name"),
                                    QString(), QString(), false, QVariant(), QString(), QStringLiteral("Курс"));
    ShowCourse();
    MarkModified();
}

void TxpTermsListEditForm::LoadData()
{
    TxpEditForm::LoadData();
    TField *course = xp::rowField(this, QStringLiteral("eyid"));
    // A null eyid becomes 0, the same value as no choice, which ValidateData then refuses.
    EducationYear = course && !course->IsNull() ? course->AsLargeInt() : 0;
    ShowCourse();
    TField *name = xp::rowField(this, QStringLiteral("name"));
    edtName->setText(name ? name->AsString() : QString());
}

bool TxpTermsListEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (xp::isBlank(edtName->text(), false))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название."));
    if (EducationYear <= 0)
        return xp::refuseCheck(EducationYearsEdit, QStringLiteral("Укажите курс."));
    return true;
}

void TxpTermsListEditForm::SaveData()
{
    if (Table->Active() && !Table->ReadOnly) {
        // The row must be in edit state before its fields are set; a row already being edited is
        // left as it is.
        if (!xp::rowEditing(this))
            Table->Edit();
        Table->FieldByName(u"eyid")->SetAsLargeInt(EducationYear);
        Table->FieldByName(u"name")->SetAsString(edtName->text());
    }
    Accepted = true;
    TxpEditForm::SaveData();
}
