#pragma once

#include "xpFormUnit.h"

#include <QByteArray>
#include <QString>

class QCheckBox;
class QRadioButton;
class TAdvGlowButton;

// The options of the register book of issued education documents: which
// register to print and what it includes. The caller reads the boxes after
// the modal result OK.
class TxpDocsJournalPrintForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpDocsJournalPrintForm(QObject *Owner = nullptr);

    QRadioButton *cxBasicJournal = nullptr;
    QRadioButton *cxDuplicateJournal = nullptr;
    QRadioButton *cxDepartJournal = nullptr;
    QCheckBox *cxBasicDepart = nullptr;
    QCheckBox *cxBasicDuplicate = nullptr;
    QCheckBox *cxDuplicateDepart = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    void cxBasicJournalChange();
    void cxDuplicateJournalChange();
    void SaveButtonClick();
    void CancelButtonClick();

private:
    void buildUi();
};

// The picture "SHADOW" (PNG) of the application's resources, at this path
// once RegisterShadowResource has run (start-up and the form call it).
inline constexpr const char *ShadowResourcePath = ":/PNG/SHADOW";
void RegisterShadowResource();

// Which of the two text encodings users' import files come in: UTF-8 or
// the Windows Cyrillic code page.

// 1 for UTF-8 (a byte-order mark, or text that decodes as UTF-8), 0 for
// Windows-1251, judged by the first 4000 bytes; raises
// "Незарегистрированный идентификатор кодировки!" otherwise, and the file
// error when the file cannot be opened.
int DetectFileEncoding(const QString &FileName);
// 3 (UTF-8), 1 (Windows-1251) or 0 (not recognised).
int DetectEncoding(const QByteArray &Bytes);
// 1 UTF-8 mark, 2 UTF-16 little-endian, 3 UTF-16 big-endian, else 0.
int DetectBOM(const QByteArray &Bytes);
bool IsUTF8Text(const QByteArray &Bytes);
bool IsCP1251Text(const QByteArray &Bytes);
