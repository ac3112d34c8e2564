/*
 * Each call walks the vocabulary dataset from its first record, in one of two modes chosen by
 * whether the text holds a "~": a whole-text lookup that stops at the first match, or a
 * substitution pass over the records.
 */
#include "PoTranslator.h"

#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

QString ApplyVocabulary(const QString &text)
{
    QString result = text;
    TxpDataModule *dm = xpDataModule();
    TqdmQuery *vocabulary = dm ? dm->VocabularyQuery() : nullptr;
    // Columns 1 and 2 are read below, so at least three must exist.
    if (!vocabulary || !vocabulary->Active() || vocabulary->FieldCount() < 3) {
        result.remove(u'~');
        return result;
    }
    TField *termField = vocabulary->Fields()[1];
    TField *replacementField = vocabulary->Fields()[2];
    if (!result.contains(u'~')) {
        for (vocabulary->First(); !vocabulary->Eof(); vocabulary->Next()) {
            const QString term = termField->AsString();
            const QString replacement = replacementField->AsString();
            if (result == term)
                return replacement;
            if (result == term.toUpper())
                return replacement.toUpper();
            if (result == term.toLower())
                return replacement.toLower();
        }
        return result;
    }
    // Replacements build up in dataset order, so a later term also sees text inserted by an
    // earlier one.
    for (vocabulary->First(); !vocabulary->Eof(); vocabulary->Next()) {
        const QString term = termField->AsString();
        // An empty term would match every bare "~".
        if (term.isEmpty())
            continue;
        const QString replacement = replacementField->AsString();
        result.replace(u'~' + term, replacement);
        result.replace(u'~' + term.toUpper(), replacement.toUpper());
        result.replace(u'~' + term.toLower(), replacement.toLower());
    }
    result.remove(u'~');
    return result;
}
