// HTML, list and variant helpers of xpUtilUnit.
#include "xpUtilUnit.h"

#include "FloatText.h"
#include "StringList.h"
#include "TextUtils.h"
#include "VarUtils.h"

#include <QTextCodec>

QString HtmlEscapeText(const QString &text)
{
    QString t = text;
    t.replace(u'&', QStringLiteral("&amp;"));
    t.replace(u'<', QStringLiteral("&lt;"));
    t.replace(u'>', QStringLiteral("&gt;"));
    t.replace(u'"', QStringLiteral("&quot;"));
    return t;
}

QString EscapeAngleBrackets(const QString &text)
{
    QString t = text;
    t.replace(u'<', QStringLiteral("&lt"));
    t.replace(u'>', QStringLiteral("&gt"));
    return t;
}

QString XmlEscapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'\'': out += QStringLiteral("&apos;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        default: out += c.unicode() <= u' ' ? QChar(u' ') : c; break;
        }
    }
    return out;
}

QString HtmlToPlainText(const QByteArray &html, const QString &charset)
{
    QByteArray out;
    out.reserve(html.size());
    bool inTag = false;
    char quote = 0;
    for (const char c : html) {
        if (!inTag) {
            if (c == '<') {
                inTag = true;
                out += ' ';
            } else {
                out += c;
            }
        } else if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            inTag = false;
        }
    }
    out.replace("&nbsp;", " ");
    out.replace("&lt;", "<");
    out.replace("&gt;", ">");
    out.replace("&apos;", "'");
    out.replace("&quot;", "\"");
    if (charset.compare(QLatin1String("windows-1251"), Qt::CaseInsensitive) == 0) {
        if (QTextCodec *codec = QTextCodec::codecForName("windows-1251"))
            return codec->toUnicode(out);
    }
    return QString::fromUtf8(out);
}

QString DetectHtmlCharset(const QByteArray &html)
{
    QByteArray page = html.toLower();
    const qsizetype body = page.indexOf("<body");
    if (body >= 0)
        page.truncate(body);
    qsizetype at = page.indexOf("<meta ");
    while (at >= 0) {
        qsizetype end = page.indexOf('>', at);
        if (end < 0)
            end = page.size();
        const QByteArray tag = page.mid(at, end - at);
        const qsizetype cs = tag.indexOf("charset");
        if (cs >= 0) {
            const qsizetype eq = tag.indexOf('=', cs);
            if (eq < 0)
                break;
            qsizetype i = eq + 1;
            while (i < tag.size() && tag.at(i) == ' ')
                ++i;
            if (i < tag.size() && (tag.at(i) == '"' || tag.at(i) == '\''))
                ++i;
            qsizetype j = i;
            while (j < tag.size() && tag.at(j) != ' ' && tag.at(j) != '"' && tag.at(j) != '\'')
                ++j;
            QByteArray value = tag.mid(i, j - i);
            while (value.startsWith('"'))
                value.remove(0, 1);
            while (value.endsWith('"'))
                value.chop(1);
            if (value.isEmpty())
                break;
            return QString::fromLatin1(value);
        }
        at = page.indexOf("<meta", end);
    }
    return QStringLiteral("UTF-8");
}

int IndexOfInt(int value, const QList<int> &array)
{
    return int(array.indexOf(value));
}

bool IntInArray(int value, const QList<int> &array)
{
    return IndexOfInt(value, array) >= 0;
}

QString ArrayItemOrEmpty(const QStringList &array, int index)
{
    return index >= 0 && index < array.size() ? array.at(index) : QString();
}

QString FirstNonEmpty(const QStringList &array)
{
    for (const QString &s : array) {
        if (!s.isEmpty())
            return s;
    }
    return QString();
}

int FirstPositive(const QList<int> &array)
{
    for (int v : array) {
        if (v > 0)
            return v;
    }
    return 0;
}

void AddItemWithId(TStringList &list, int id, const QString &text)
{
    list.AddObject(text, id);
}

int IndexOfIntItem(const TStringList &list, qint64 id)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (xp::objectToInt(list.Objects(i)) == id)
            return i;
    }
    return -1;
}

int IndexOfVariantItem(const TStringList &list, const QVariant &value, int defaultId)
{
    return IndexOfIntItem(list, xp::varIsNull(value) ? qint64(defaultId) : xp::varToInt64(value));
}

bool VariantIsTrue(const QVariant &value)
{
    return xp::varKind(value) == xp::TVarKind::Boolean && value.toBool();
}

bool VarIsBlank(const QVariant &value, bool trim)
{
    const xp::TVarKind kind = xp::varKind(value);
    if (kind == xp::TVarKind::Empty || kind == xp::TVarKind::Null)
        return true;
    if (!xp::varKindIsString(kind))
        return false;
    const QString text = xp::varToStr(value);
    return (trim ? xp::trim(text) : text).isEmpty();
}

bool VarIsEmptyOrZero(const QVariant &value)
{
    using xp::TVarKind;
    const TVarKind kind = xp::varKind(value);
    switch (kind) {
    case TVarKind::Empty:
    case TVarKind::Null:
        return true;
    case TVarKind::Boolean:
        return !value.toBool();
    case TVarKind::Single:
    case TVarKind::Double:
        return value.toDouble() == 0;
    case TVarKind::Currency:
        return value.value<xp::Currency>().scaled == 0;
    default:
        return xp::varKindIsInteger(kind) && xp::varToInt64(value) == 0;
    }
}

int VarToIntDef(const QVariant &value, int defaultValue)
{
    const xp::TVarKind kind = xp::varKind(value);
    if (kind == xp::TVarKind::Empty || kind == xp::TVarKind::Null)
        return defaultValue;
    if (kind == xp::TVarKind::Boolean)
        return value.toBool() ? 1 : 0;
    if (xp::varKindIsInteger(kind))
        return int(xp::varToInt64(value));
    int v = 0;
    return xp::tryStrToInt(xp::varToStr(value), v) ? v : defaultValue;
}

double VarToFloatDef(const QVariant &value, double defaultValue)
{
    using xp::TVarKind;
    const TVarKind kind = xp::varKind(value);
    switch (kind) {
    case TVarKind::Empty:
    case TVarKind::Null:
        return defaultValue;
    case TVarKind::Boolean:
        return value.toBool() ? 1.0 : 0.0;
    case TVarKind::Single:
    case TVarKind::Double:
        return value.toDouble();
    case TVarKind::Currency:
        return value.value<xp::Currency>().toDouble();
    default:
        if (xp::varKindIsInteger(kind))
            return double(xp::varToInt64(value));
        double v = 0;
        return xp::tryStrToFloat(xp::varToStr(value), v) ? v : defaultValue;
    }
}

namespace {

bool isNumericKind(xp::TVarKind kind)
{
    return xp::varKindIsInteger(kind) || kind == xp::TVarKind::Single || kind == xp::TVarKind::Double
        || kind == xp::TVarKind::Currency;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNumericKind(xp::varKind(a)) && isNumericKind(xp::varKind(b)))
        return xp::varToDouble(a) == xp::varToDouble(b);
    return xp::varToStr(a) == xp::varToStr(b);
}

} // namespace

QString RangeText(const QVariant &lower, const QVariant &upper)
{
    const bool noLower = xp::varIsNull(lower);
    const bool noUpper = xp::varIsNull(upper);
    if (noLower && noUpper)
        return QString();
    if (noLower)
        return QStringLiteral("не более ") + xp::varToStr(upper);
    if (noUpper)
        return QStringLiteral("не менее ") + xp::varToStr(lower);
    if (sameValue(lower, upper))
        return xp::varToStr(lower);
    return xp::varToStr(lower) + QStringLiteral(" - ") + xp::varToStr(upper);
}

QString BoolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool ByteToBool(int value)
{
    return (value & 0xFF) != 0;
}

int IfThenInt(bool condition, int a, int b)
{
    return condition ? a : b;
}

QString IfThenText(bool condition, const QString &a, const QString &b)
{
    return condition ? a : b;
}

QString AssignAndReturn(const QString &text, QString &target)
{
    target = text;
    return text;
}
