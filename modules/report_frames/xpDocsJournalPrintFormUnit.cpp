/*
 * Offers the choice of a diploma register to print and, independently, judges the encoding of an
 * import file from its bytes. The form builds its widgets in the constructor and leaves the user's
 * choice in its radio buttons and boxes, closing with mrOk or mrCancel. The file check reads the
 * head of the file, tries UTF-8 and then Windows-1251, and turns the internal codes 3 and 1 into
 * the answers 1 and 0; anything else ends in an exception. The two halves share no state.
 */
#include "xpDocsJournalPrintFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

// A linker may leave out the resource object of a static library that nothing refers to;
// Q_INIT_RESOURCE makes that reference. The static initialiser runs it once, however many forms
// are created.
void RegisterShadowResource()
{
    // The picture lives in this static library's resources.
    static const bool done = [] {
        Q_INIT_RESOURCE(report_frames);
        return true;
    }();
    (void)done;
}

// Creation is deferred in the base class so that FinishCreate can run last, when the widgets
// exist.
TxpDocsJournalPrintForm::TxpDocsJournalPrintForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    RegisterShadowResource();
    buildUi();
    FinishCreate();
}

void TxpDocsJournalPrintForm::buildUi()
{
    setObjectName(QStringLiteral("xpDocsJournalPrintForm"));
    setWindowTitle(QStringLiteral("Настройка печати"));
    auto *layout = new QVBoxLayout(ClientArea());
    // The radio buttons share one parent, which is what makes Qt keep them mutually exclusive.
    const auto radio = [this, layout](const QString &text, const char *name) {
        auto *r = new QRadioButton(text, ClientArea());
        r->setObjectName(QLatin1String(name));
        layout->addWidget(r);
        return r;
    };
    const auto box = [this, layout](const QString &text, const char *name) {
        auto *c = new QCheckBox(text, ClientArea());
        c->setObjectName(QLatin1String(name));
        layout->addWidget(c);
        c->setContentsMargins(20, 0, 0, 0);
        return c;
    };
    const QString depart = QStringLiteral("Выводить сведения о ведомственном дипломе");
    cxBasicJournal = radio(QStringLiteral("Основной журнал дипломов"), "cxBasicJournal");
    cxBasicDepart = box(depart, "cxBasicDepart");
    cxBasicDuplicate = box(QStringLiteral("Учитывать дубликаты"), "cxBasicDuplicate");
    cxDuplicateJournal = radio(QStringLiteral("Журнал дубликатов дипломов"), "cxDuplicateJournal");
    cxDuplicateDepart = box(depart, "cxDuplicateDepart");
    cxDepartJournal = radio(QStringLiteral("Журнал ведомственных дипломов"), "cxDepartJournal");
    // The signals are not connected yet, so the change handlers do not run for this default; the
    // box of the duplicates register is therefore disabled by hand on the next line.
    cxBasicJournal->setChecked(true);
    cxDuplicateDepart->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Печать"));
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    // toggled fires for the button switched off as well as for the one switched on, so choosing
    // the third register, which has no boxes, still disables those of the other two.
    connect(cxBasicJournal, &QRadioButton::toggled, this,
            [this] { Guard(QStringLiteral("cxBasicJournalChange"), [this] { cxBasicJournalChange(); }); });
    connect(cxDuplicateJournal, &QRadioButton::toggled, this,
            [this] { Guard(QStringLiteral("cxDuplicateJournalChange"), [this] { cxDuplicateJournalChange(); }); });
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
}

// Only the enabled state follows the choice. The ticks stay, so a user who returns to this
// register finds them again, and SaveButtonClick has to clear those left over.
void TxpDocsJournalPrintForm::cxBasicJournalChange()
{
    cxBasicDepart->setEnabled(cxBasicJournal->isChecked());
    cxBasicDuplicate->setEnabled(cxBasicJournal->isChecked());
}

void TxpDocsJournalPrintForm::cxDuplicateJournalChange()
{
    cxDuplicateDepart->setEnabled(cxDuplicateJournal->isChecked());
}

void TxpDocsJournalPrintForm::SaveButtonClick()
{
    // The boxes of a register not chosen must not reach the caller.
    if (!cxBasicJournal->isChecked()) {
        cxBasicDepart->setChecked(false);
        cxBasicDuplicate->setChecked(false);
    }
    if (!cxDuplicateJournal->isChecked())
        cxDuplicateDepart->setChecked(false);
    SetModalResult(mrOk);
}

void TxpDocsJournalPrintForm::CancelButtonClick()
{
    SetModalResult(mrCancel);
}

int DetectBOM(const QByteArray &Bytes)
{
    // char may be signed, in which case 0xEF would compare as a negative number; hence the cast.
    const auto at = [&Bytes](int i) { return static_cast<unsigned char>(Bytes.at(i)); };
    if (Bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return 1;
    if (Bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE)
        return 2;
    if (Bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF)
        return 3;
    return 0;
}

namespace {

// CutShort: the bytes are the head of a longer file, so a sequence that the
// cut leaves incomplete at the very end is not a decoding error.
bool utf8Text(const QByteArray &Bytes, bool CutShort)
{
    if (DetectBOM(Bytes) == 1)
        return true;
    int latin = 0, cyrillic = 0, other = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(Bytes.constData());
    const int n = int(Bytes.size());
    for (int i = 0; i < n;) {
        const unsigned char b = p[i];
        int len = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            len = 1;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        // A head of 4000 bytes ending in 0xD0 needs byte 4001. With CutShort the bytes present are
        // checked as continuations and the unfinished letter is left uncounted.
        if (i + len > n) {
            if (!CutShort)
                return false;
            for (int k = i + 1; k < n; ++k)
                if ((p[k] & 0xC0) != 0x80)
                    return false;
            break;
        }
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: D0 98 gives 0x10, then 0x10 shifted by six
            // plus 0x18, which is 0x418, the letter И.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past the range do not decode.
        static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length: C0 80 decodes to 0, below the 0x80 required of
        // two bytes. The zero test also refuses a plain zero byte.
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0)
            return false;
        if (cp <= 127)
            ++latin;
        else if (cp >= 0x400 && cp <= 0x52F)
            ++cyrillic;
        else
            ++other;
        i += len;
    }
    // Other characters must be fewer than half of the Latin and Cyrillic ones. Four Chinese
    // characters and one "a" give 8 < 1, so not text; empty input gives 0 < 0 and fails too.
    return 2 * other < latin + cyrillic;
}

int detectEncoding(const QByteArray &Bytes, bool CutShort)
{
    // UTF-8 must be tried first: "на" is D0 BD D0 B0, which would also pass as Windows-1251 with
    // two letters.
    if (utf8Text(Bytes, CutShort))
        return 3;
    if (IsCP1251Text(Bytes))
        return 1;
    return 0;
}

} // namespace

bool IsUTF8Text(const QByteArray &Bytes)
{
    return utf8Text(Bytes, false);
}

bool IsCP1251Text(const QByteArray &Bytes)
{
    int letters = 0;
    for (const char c : Bytes) {
        const int b = static_cast<unsigned char>(c);
        // 168 and 184 are Ё and ё, which lie outside the main letter range. Bytes 176 to 191 other
        // than 184 are neither counted nor refused.
        if (b >= 192 || b == 168 || b == 184)
            ++letters;
        else if ((b >= 128 && b <= 167) || (b >= 169 && b <= 175))
            return false;
    }
    return letters >= 2;
}

int DetectEncoding(const QByteArray &Bytes)
{
    return detectEncoding(Bytes, false);
}

int DetectFileEncoding(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Не удаётся открыть файл \"%1\"").arg(FileName));
    const QByteArray head = file.read(4000);
    // Asked before the file is closed. A file of exactly 4000 bytes is at its end here, so an
    // incomplete last letter counts as an error.
    const bool cutShort = !file.atEnd();
    file.close();
    switch (detectEncoding(head, cutShort)) {
    case 1:
        return 0;
    case 3:
        return 1;
    default:
        // An empty file lands here as well, since neither test accepts empty input.
        throw Exception(QStringLiteral("Незарегистрированный идентификатор кодировки!"));
    }
}
