/*
 * Edits one row of applicant_advantage. The name is bound to its field through DataSource, whereas
 * the check box is unbound, so LoadData and SaveData translate it to and from the archive field
 * with the meaning reversed. ValidateData checks the name for being filled in and unique.
 */
#include "applicantadvantageeditformunit.h"

#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpMessageUnit.h"

#include <QFormLayout>

TApplicantAdvantageEditForm::TApplicantAdvantageEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TApplicantAdvantageEditForm::~TApplicantAdvantageEditForm() = default;

void TApplicantAdvantageEditForm::buildUi()
{
    setObjectName(QStringLiteral("ApplicantAdvantageEditForm"));
    setWindowTitle(QStringLiteral("Преимущество при поступлении"));
    UnitName = QStringLiteral("applicantadvantageeditformunit");
    Table->SetTableName(QStringLiteral("applicant_advantage"));
    Table->KeyField = QStringLiteral("id_advantage");
    auto *g = new QFormLayout(ClientPanel);
    edtName = new TcxDBTextEdit(ClientPanel);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->SetDataSource(DataSource);
    edtName->SetDataField(QStringLiteral("name_advantage"));
    edtName->setMaxLength(1000);
    g->addRow(QStringLiteral("Название"), edtName);
    cbActive = new TcxCheckBox(ClientPanel);
    cbActive->setObjectName(QStringLiteral("cbActive"));
    cbActive->setText(QStringLiteral("Действующий"));
    g->addRow(QString(), cbActive);
    resize(560, 140);
}

// Set after the base call, so a new advantage starts as active.
void TApplicantAdvantageEditForm::NewData()
{
    TxpEditForm::NewData();
    cbActive->setChecked(true);
}

void TApplicantAdvantageEditForm::LoadData()
{
    TxpEditForm::LoadData();
    const TField *archive = Table->Active() ? Table->FindField(u"archive") : nullptr;
    // Archive 0 checks the box and 1 clears it. With the table closed or the field absent, the box
    // is cleared too.
    cbActive->setChecked(archive && archive->AsInteger() == 0);
}

bool TApplicantAdvantageEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const QString name = edtName->text();
    if (name.isEmpty()) {
        edtName->setFocus();
        ShowWarning(QStringLiteral("Заполните название"));
        return false;
    }
    // The name is compared trimmed because SaveData stores it trimmed; otherwise a trailing space
    // would make a duplicate look new.
    return CheckUnique(QStringLiteral("Название"), QStringLiteral("name_advantage"), name.trimmed());
}

void TApplicantAdvantageEditForm::SaveData()
{
    // Fields can be written only in edit or insert state; a table already in one of them is left
    // alone.
    if (Table->Active() && Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(u"archive")->SetAsInteger(cbActive->isChecked() ? 0 : 1);
    TField *name = Table->FieldByName(u"name_advantage");
    name->SetAsString(name->AsString().trimmed());
    Modified = true;
    Accepted = true;
    // The base call comes last so that the archive flag and trimmed name are already in the
    // record.
    TxpEditForm::SaveData();
}
