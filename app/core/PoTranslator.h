#pragma once

#include <QHash>
#include <QString>

#include <memory>

class QObject;
class QWidget;

// Rewrites a user-interface text through the institution vocabulary (the data
// module's dataset over xp_vocabulary: term, replacement). A text equal to a
// term as stored, in upper or in lower case becomes the replacement in the
// same form; in a text with "~" every "~"+term is replaced and the other "~"
// are dropped. Without the data module or with the dataset closed only the
// "~" are dropped. The rows are read once each time the dataset opens, so the
// dataset's cursor stays where it is; GUI thread.
QString ApplyVocabulary(const QString &text);

// The form translator: it keeps the translation catalogue of a PO file
// (empty when the file is missing; property translation does not consult
// it) and turns the translatable texts of a form through the vocabulary.
class TPoTranslator
{
public:
    explicit TPoTranslator(const QString &FileName);
    ~TPoTranslator();

    // Of a property of type "TTranslateString" (letter case ignored) the
    // value becomes ApplyVocabulary(value); other properties stay.
    void TranslateStringProperty(QObject *Sender, QObject *Instance, const QString &PropertyType,
                                 QString &Value) const;
    const QHash<QString, QString> &Catalogue() const { return m_catalogue; }

private:
    QHash<QString, QString> m_catalogue;
};

// Frees the translator installed before and installs one made from the file.
void InstallPoTranslator(const QString &FileName);
// The program translation file (xp::programTranslationFile).
void InstallDefaultPoTranslator();
void RemovePoTranslator();
// nullptr when none is installed.
TPoTranslator *PoTranslator();

namespace xp {

// The program folder followed by "locale/".
QString localeFolder();
// The locale folder followed by "Lumera.pot".
QString programTranslationFile();

// The vocabulary pass over a form built in code, once per widget: the window
// title, the texts of labels, buttons and group boxes, tab texts and tips,
// tool tips, action texts and the hints of one-line edits. Item lists and
// values are left alone. Through the installed translator when there is one.
void applyVocabularyToTree(QWidget *root);

} // namespace xp
