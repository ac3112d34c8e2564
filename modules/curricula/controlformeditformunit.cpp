/*
 * Edits one row of control_forms: the constructor sets the table and key and builds the name field
 * before finishing creation, and ValidateData decides whether the name is acceptable.
 */
#include "controlformeditformunit.h"

#include "CurriculumListPanel.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpUtilUnit.h"
#include "xpMessageUnit.h"

#include <QGridLayout>


TControlFormEditForm::TControlFormEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("ControlFormEditForm"));
    Table->SetTableName(QStringLiteral("control_forms"));
    Table->KeyField = QStringLiteral("id");
    auto *grid = new QGridLayout(ClientPanel);
    edtName = xp::curriculumRecordText(this, grid, 0, "edtName", QStringLiteral("Название"), QStringLiteral("name"), 0);
    grid->setRowStretch(1, 1);
    FinishCreate();
}

bool TControlFormEditForm::ValidateData()
{
    // Trimming makes a name of spaces count as blank; the uniqueness check is then not reached.
    if (edtName->text().trimmed().isEmpty()) {
        edtName->setFocus();
        ShowWarning(QStringLiteral("Введите название"));
        return false;
    }
    Accepted = CheckUnique(QStringLiteral("Название"), QStringLiteral("name"), edtName->text());
    return Accepted;
}
