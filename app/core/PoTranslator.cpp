#include "PoTranslator.h"

#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include <vector>

namespace {

struct VocabularyRow
{
    QString term;
    QString replacement;
};

// The rows of the data module's vocabulary dataset, read when it opens.
struct VocabularyCache
{
    QPointer<TxpDataModule> module;
    TqdmQuery *query = nullptr;
    bool loaded = false;
    std::vector<VocabularyRow> rows;
};

VocabularyCache &cache()
{
    static VocabularyCache c;
    return c;
}

void readRows(TBufDataset &ds)
{
    VocabularyCache &c = cache();
    c.rows.clear();
    c.loaded = false;
    if (!ds.Active() || ds.FieldCount() < 3)
        return;
    TField *term = ds.Fields()[1];
    TField *replacement = ds.Fields()[2];
    // Read once; the cursor goes back where it was.
    const int recNo = ds.RecNo();
    for (ds.First(); !ds.Eof(); ds.Next())
        c.rows.push_back({term->AsString(), replacement->AsString()});
    if (recNo > 0)
        ds.SetRecNo(recNo);
    else
        ds.First();
    c.loaded = true;
}

// The rows of the module's dataset, or nullptr when it is not open.
const std::vector<VocabularyRow> *vocabulary()
{
    TxpDataModule *dm = xpDataModule();
    TqdmQuery *q = dm ? dm->VocabularyQuery() : nullptr;
    VocabularyCache &c = cache();
    if (!q) {
        c = VocabularyCache();
        return nullptr;
    }
    if (c.module != dm || c.query != q) {
        c = VocabularyCache();
        c.module = dm;
        c.query = q;
        // Reread on every open (the session refresh reopens it), forget on close.
        auto afterOpen = q->AfterOpen;
        q->AfterOpen = [afterOpen](TBufDataset &ds) {
            if (afterOpen)
                afterOpen(ds);
            readRows(ds);
        };
        auto afterClose = q->AfterClose;
        q->AfterClose = [afterClose](TBufDataset &ds) {
            if (afterClose)
                afterClose(ds);
            cache().rows.clear();
            cache().loaded = false;
        };
    }
    if (!q->Active())
        return nullptr;
    if (!c.loaded)
        readRows(*q);
    return c.loaded ? &c.rows : nullptr;
}

std::unique_ptr<TPoTranslator> &installed()
{
    static std::unique_ptr<TPoTranslator> translator;
    return translator;
}

// The quoted text of a PO line after its keyword, unescaped.
QString poString(const QString &line)
{
    const qsizetype a = line.indexOf(u'"');
    const qsizetype b = line.lastIndexOf(u'"');
    if (a < 0 || b <= a)
        return QString();
    QString out;
    const QString s = line.mid(a + 1, b - a - 1);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar n = s[++i];
            out += n == u'n' ? QChar(u'\n') : n == u't' ? QChar(u'\t') : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

const char *const DoneProperty = "xpVocabularyDone";

QString translated(QObject *instance, const QString &text)
{
    if (text.isEmpty())
        return text;
    QString value = text;
    if (TPoTranslator *t = PoTranslator())
        t->TranslateStringProperty(nullptr, instance, QStringLiteral("TTranslateString"), value);
    else
        value = ApplyVocabulary(value);
    return value;
}

// False when the object was passed already.
bool firstPass(QObject *o)
{
    if (o->property(DoneProperty).toBool())
        return false;
    o->setProperty(DoneProperty, true);
    return true;
}

void translateWidget(QWidget *w)
{
    if (!firstPass(w))
        return;
    if (w->isWindow())
        w->setWindowTitle(translated(w, w->windowTitle()));
    w->setToolTip(translated(w, w->toolTip()));
    if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(translated(w, l->text()));
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        b->setText(translated(w, b->text()));
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        g->setTitle(translated(w, g->title()));
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setPlaceholderText(translated(w, e->placeholderText()));
    if (auto *tabs = qobject_cast<QTabWidget *>(w))
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setTabText(i, translated(w, tabs->tabText(i)));
            tabs->setTabToolTip(i, translated(w, tabs->tabToolTip(i)));
        }
    for (QAction *a : w->actions())
        if (firstPass(a)) {
            a->setText(translated(a, a->text()));
            a->setToolTip(translated(a, a->toolTip()));
        }
}

} // namespace

QString ApplyVocabulary(const QString &text)
{
    QString result = text;
    const std::vector<VocabularyRow> *rows = vocabulary();
    if (!rows) {
        result.remove(u'~');
        return result;
    }
    if (!result.contains(u'~')) {
        for (const VocabularyRow &row : *rows) {
            if (result == row.term)
                return row.replacement;
            if (result == row.term.toUpper())
                return row.replacement.toUpper();
            if (result == row.term.toLower())
                return row.replacement.toLower();
        }
        return result;
    }
    for (const VocabularyRow &row : *rows) {
        // A row without a term would put its replacement in place of every mark.
        if (row.term.isEmpty())
            continue;
        result.replace(u'~' + row.term, row.replacement);
        result.replace(u'~' + row.term.toUpper(), row.replacement.toUpper());
        result.replace(u'~' + row.term.toLower(), row.replacement.toLower());
    }
    result.remove(u'~');
    return result;
}

TPoTranslator::TPoTranslator(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // msgid "..." msgstr "..." with continuation lines of quoted text.
    QString id, str, *current = nullptr;
    auto flush = [&] {
        if (!id.isEmpty())
            m_catalogue.insert(id, str);
        id.clear();
        str.clear();
        current = nullptr;
    };
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("msgid "))) {
            flush();
            id = poString(line);
            current = &id;
        } else if (line.startsWith(QLatin1String("msgstr "))) {
            str = poString(line);
            current = &str;
        } else if (line.startsWith(u'"') && current) {
            *current += poString(line);
        } else if (line.isEmpty()) {
            flush();
        }
    }
    flush();
}

TPoTranslator::~TPoTranslator() = default;

void TPoTranslator::TranslateStringProperty(QObject *, QObject *, const QString &PropertyType, QString &Value) const
{
    if (PropertyType.toUpper() == QLatin1String("TTRANSLATESTRING"))
        Value = ApplyVocabulary(Value);
}

void InstallPoTranslator(const QString &FileName)
{
    installed().reset();
    installed() = std::make_unique<TPoTranslator>(FileName);
}

void InstallDefaultPoTranslator()
{
    InstallPoTranslator(xp::programTranslationFile());
}

void RemovePoTranslator()
{
    installed().reset();
}

TPoTranslator *PoTranslator()
{
    return installed().get();
}

QString xp::localeFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/locale/");
}

QString xp::programTranslationFile()
{
    return localeFolder() + QStringLiteral("Lumera.pot");
}

void xp::applyVocabularyToTree(QWidget *root)
{
    if (!root)
        return;
    translateWidget(root);
    for (QWidget *w : root->findChildren<QWidget *>())
        translateWidget(w);
}
