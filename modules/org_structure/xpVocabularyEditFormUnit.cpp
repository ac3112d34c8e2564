/*
 * Edits one row of xp_vocabulary, a term and its interpretation, through two bound editors. The
 * checks sit in SaveButtonClick, ahead of the base handler, so a refused value stops the save
 * before it begins.
 */
#include "xpVocabularyEditFormUnit.h"

#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

TxpVocabularyEditForm::TxpVocabularyEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpVocabularyEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpVocabularyEditForm"));
    Table->SetTableName(QStringLiteral("xp_vocabulary"));
    Table->KeyField = QStringLiteral("vocabulary_id");
    xp::TRefBookEditors e(this);
    edtTerm = e.Text(QStringLiteral("edtTerm"), QStringLiteral("Термин"), QStringLiteral("term"), 255);
    edtInterpretation =
        e.Text(QStringLiteral("edtInterpretation"), QStringLiteral("Значение"), QStringLiteral("interpretation"), 255);
}

// Each failed check shows its message and returns, leaving Accepted unset and the base handler
// uncalled.
void TxpVocabularyEditForm::SaveButtonClick()
{
    constexpr auto info = xp::TRefBookBox::Information;
    // Trimmed first, so a term of spaces counts as empty and spaces around it do not hide a
    // duplicate.
    const QString term = edtTerm->Text().trimmed();
    if (term.isEmpty()) {
        xp::refuseCheck(edtTerm, QStringLiteral("Укажите термин."), info);
        return;
    }
    if (xp::isBlank(edtInterpretation->Text(), true)) {
        xp::refuseCheck(edtInterpretation, QStringLiteral("Укажите перевод."), info);
        return;
    }
    QVariant found;
    xpDataModule()->GetValueFromSQL(found, QStringLiteral("SELECT vocabulary_id FROM xp_vocabulary WHERE term = ")
                                               + SqlStringLiteral(term) + QStringLiteral(" ORDER BY vocabulary_id LIMIT 1"));
    // For an existing record a hit on its own key is no duplicate: while editing record 7, finding
    // 7 passes and finding 3 is refused. For a new record every hit is refused.
    if (!xp::varIsEmptyOrNull(found) && (IsNewRecord() || xp::varToInt64(found) != xp::varToInt64(ID))) {
        xp::refuseCheck(edtTerm, QStringLiteral("Такой термин уже существует."), info);
        return;
    }
    Accepted = true;
    TxpEditForm::SaveButtonClick();
}
