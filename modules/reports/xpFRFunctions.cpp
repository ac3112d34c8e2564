/*
 * Registers a set of script functions with the report engine and carries out their calls. A table
 * supplies the names, declarations and descriptions, and Register gives each row a callback that
 * leads to CallMethod. There the name selects a branch, small helpers turn loosely typed arguments
 * into text or integers, and the branch returns a value or changes a report object. Logos and the
 * study period are read from the application object at the time of the call. Long text runs
 * through a chain of memos, each taking what fits and handing the rest to the next.
 */
#include "xpFRFunctions.h"

#include "Expression.h"
#include "FunctionRegistry.h"
#include "MemoLayout.h"
#include "NumberWords.h"
#include "PoTranslator.h"
#include "Report.h"
#include "ReportObjects.h"
#include "StringList.h"
#include "VarUtils.h"
#include "Variants.h"
#include "xpAppUnit.h"

#include <QFontMetricsF>

// Defined in ReportBridge.cpp.
QByteArray reportBridgePng(const QImage &Image);

namespace {

const char *const FRFunctionsCategory = "WXE функции";

struct FRFunctionDef
{
    const char *name;
    const char *declaration;
    const char *description;
};

// A row here needs a branch of the same name in CallMethod; without one the function is registered
// but its call yields an invalid variant.
const FRFunctionDef FRFunctionDefs[] = {
    {"_", "function _(str:string):string", "Функция _()"},
    {"Log", "function Log(str:string):integer", "Функция LOG()"},
    {"Variable", "function Variable(str:string):string", "Функция Variable()"},
    {"AnsiLowerCase", "function AnsiLowerCase(str:string):string", "Функция AnsiLowerCase()"},
    {"УчебныйПериод", "function УчебныйПериод():string", "Функция УчебныйПериод()"},
    {"ЧислоСловами", "function ЧислоСловами(number:integer;gender:integer;declension:integer):string",
     "Функция ЧислоСловами(число, род (0=М,1=Ж,2=С), падеж (0=И,5=П))"},
    {"НомерСловами", "function НомерСловами(number:integer;gender:integer;declension:integer):string",
     "Функция НомерСловами(число, род (0=М,1=Ж,2=С), падеж (0=И,5=П))"},
    {"Нагрузка", "function Нагрузка(reqname: string; paramNumber: integer):string",
     "Функция Нагрузка(параметр нагрузки, номер поля (1=не менее,2=не более))"},
    {"Логотип", "procedure Логотип(ControlName: string; ImageName: string)", "Отображение логотипа"},
    {"SplitTextToMemos", "procedure SplitTextToMemos(AReport: TfrxReport; AText: string; AMemoNames: string)",
     "Разбиение текста по мемо"},
};

// A missing argument becomes an invalid variant, which frText reads as empty text and frInteger as
// 0. ЧислоСловами called with just 5 therefore gets gender 0 and declension 0.
QVariant frArg(const QVariantList &Params, int Index)
{
    return Index < Params.size() ? Params[Index] : QVariant();
}

QString frText(const QVariant &V)
{
    return xp::varIsEmptyOrNull(V) ? QString() : xp::report::valueText(V);
}

// Integers as the engine reads them: empty and Null are 0, texts and
// floats convert.
qint64 frInteger(const QVariant &V)
{
    return xp::varIsEmptyOrNull(V) ? 0 : xp::varToInt64(V);
}

// Names match in any letter case. They are decoded as UTF-8 because some are Cyrillic.
bool frIs(const QString &MethodName, const char *Name)
{
    return MethodName.compare(QString::fromUtf8(Name), Qt::CaseInsensitive) == 0;
}

// Trailing blanks and line breaks (characters up to the blank).
QString frTrimRightBlanks(QString Text)
{
    qsizetype n = Text.size();
    while (n > 0 && Text[n - 1] <= u' ')
        --n;
    Text.truncate(n);
    return Text;
}

} // namespace

void TxpFRFunctions::Register()
{
    xp::report::FunctionRegistry &registry = xp::report::FunctionRegistry::instance();
    const QString category = QString::fromUtf8(FRFunctionsCategory);
    for (const FRFunctionDef &def : FRFunctionDefs) {
        const QString name = QString::fromUtf8(def.name);
        // The callback captures its own copy of the name, so it stays valid after the loop has
        // moved on.
        registry.add({name, QString::fromUtf8(def.declaration), category, QString::fromUtf8(def.description),
                      [name](const QVariantList &Params, xp::report::CallContext &Context) {
                          return CallMethod(name, Params, Context);
                      }});
    }
}

QVariant TxpFRFunctions::CallMethod(const QString &MethodName, const QVariantList &Params,
                                    xp::report::CallContext &Context)
{
    if (MethodName == QLatin1String("_"))
        return ApplyVocabulary(frText(frArg(Params, 0)));
    if (frIs(MethodName, "Log"))
        return true;
    if (frIs(MethodName, "Variable"))
        return QStringLiteral("");
    if (frIs(MethodName, "УчебныйПериод"))
        return xpApp().EduPeriod;
    if (frIs(MethodName, "AnsiLowerCase"))
        return frText(frArg(Params, 0)).toLower();
    if (frIs(MethodName, "ЧислоСловами"))
        return NumberInWords(frInteger(frArg(Params, 0)), frInteger(frArg(Params, 1)), frInteger(frArg(Params, 2)));
    if (frIs(MethodName, "НомерСловами"))
        return OrdinalInWords(frInteger(frArg(Params, 0)), frInteger(frArg(Params, 1)),
                              frInteger(frArg(Params, 2)));
    if (frIs(MethodName, "Логотип")) {
        const QVariant target = frArg(Params, 0);
        // The first argument may be the object itself or its name; a name is looked up through the
        // context of the running call.
        xp::report::ReportObject *object = xp::report::isObjectValue(target)
                                               ? xp::report::toObject(target)
                                               : Context.findObject(frText(target));
        // The cast gives null for an unknown name or an object of another type, and the call then
        // does nothing.
        if (auto *picture = dynamic_cast<xp::report::Picture *>(object))
            ShowLogo(picture, frText(frArg(Params, 1)));
        return QVariant();
    }
    if (frIs(MethodName, "SplitTextToMemos")) {
        if (xp::report::Report *report = xp::report::toReport(frArg(Params, 0)))
            SplitTextToMemos(report, frText(frArg(Params, 1)), frText(frArg(Params, 2)));
        return QVariant();
    }
    return QVariant();
}

void TxpFRFunctions::ShowLogo(xp::report::Picture *Picture, const QString &ImageName)
{
    if (!Picture)
        return;
    // Image names are compared exactly, including case; with any other name the picture keeps what
    // it has.
    if (ImageName == QLatin1String("GOU_Logo"))
        Picture->loadFromBytes(reportBridgePng(xpApp().GOULogo));
    else if (ImageName == QLatin1String("Dep_Logo"))
        Picture->loadFromBytes(reportBridgePng(xpApp().DepLogo));
}

void TxpFRFunctions::SplitTextToMemos(xp::report::Report *Report, const QString &Text, const QString &MemoNames)
{
    if (!Report)
        return;
    QString rest = Text;
    // Names are separated by commas and trimmed, so "M1, M2" works. With empty text the first memo
    // found is cleared and the loop ends.
    for (const QString &part : xp::splitDelimited(MemoNames, u',', u'"', false)) {
        auto *memo = dynamic_cast<xp::report::Memo *>(Report->findObject(part.trimmed()));
        // A name that finds no memo is skipped without losing text: the same rest goes to the next
        // name.
        if (!memo)
            continue;
        QString fitted, left;
        FitTextToMemo(rest, *memo, fitted, left);
        memo->text = fitted;
        rest = left;
        // Memos named after this point are not touched. Text left over after the last name is not
        // reported to the caller.
        if (rest.isEmpty())
            break;
    }
}

// Greedy word wrap: Fitted receives the lines that go into the memo, Rest the text for the next
// one. An empty Rest means that everything fitted.
void TxpFRFunctions::FitTextToMemo(const QString &Text, const xp::report::Memo &Memo, QString &Fitted,
                                   QString &Rest)
{
    const QString lineBreak = QStringLiteral("\r\n");
    // The memo's sides are in the measuring device's pixels already, as the
    // painter lays its text out; only the font size is in points.
    QPaintDevice *device = xp::report::measureDevice();
    const double usableWidth = Memo.width - Memo.gapLeft - Memo.gapRight;
    const double usableHeight = Memo.height;
    // Points become pixels, then 1.2 adds line spacing. Size 10 at 96 dpi gives 10 * 96 / 72 * 1.2
    // = 16, so a memo 40 high takes two lines (32) but not three (48).
    const double lineHeight = Memo.font.size * device->logicalDpiY() / 72.0 * 1.2;
    const QFontMetricsF metrics(Memo.font.toQFont(), device);

    QString normalized = Text;
    // The pair goes first, or its two characters would count as two separators. Blanks and breaks
    // then split alike: one of them parts two words, two in a row leave an empty word between
    // them.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u' ', u'\n');
    QStringList words = normalized.split(u'\n');
    // A final line break ends the last line; it opens no empty one.
    if (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();

    QString line;
    Fitted.clear();
    Rest.clear();
    int lines = 0;
    // Fitted holds the closed lines, lines counts them, and line is the one still being filled.
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words[i];
        // Tells whether the open line, as number lines + 1, still fits in height; it is needed
        // when that line is to be closed.
        const bool room = (lines + 1) * lineHeight <= usableHeight;
        bool stop = false;
        // An empty word ends the open line.
        if (word.isEmpty()) {
            if (room) {
                Fitted += line + lineBreak;
                line.clear();
                ++lines;
            } else {
                stop = true;
            }
        } else {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (metrics.horizontalAdvance(candidate) <= usableWidth) {
                line = candidate;
            } else if (room) {
                Fitted += line + lineBreak;
                ++lines;
                line = word;
            } else {
                stop = true;
            }
        }
        if (stop) {
            // The open line had no room either, so it leads the rest, ahead of the word that
            // caused the stop.
            if (!line.isEmpty())
                Rest = line + u' ';
            // Words get a blank after them and empty words turn back into line breaks. In "a
            // \r\nb" the blank and the break are two separators, so the next memo's split finds
            // the empty word again.
            for (qsizetype j = i; j < words.size(); ++j)
                Rest += words[j].isEmpty() ? lineBreak : words[j] + u' ';
            Rest = frTrimRightBlanks(Rest);
            Fitted = frTrimRightBlanks(Fitted);
            return;
        }
    }
    // The last line needs its room too, or it would print below the memo.
    if (!line.isEmpty() && (lines + 1) * lineHeight > usableHeight) {
        // With room for two lines and both closed, a third open line ends up here and becomes the
        // whole rest.
        Rest = line;
        Fitted = frTrimRightBlanks(Fitted);
        return;
    }
    Fitted = frTrimRightBlanks(Fitted + line);
}
