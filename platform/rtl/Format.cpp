/*
 * Expands a format string against a list of variants. The arguments are first sorted into a few
 * kinds with one payload each, so the specifiers need to know nothing of QVariant. A single pass
 * then copies plain text and hands each specifier to the parser, which reads index, width and
 * precision, picks the argument, makes its text and pads it. Parser and argument picker share a
 * cursor into the string and a next-argument position, so what a specifier takes depends on those
 * before it. Bad input ends in EConvertError.
 */
#include "Format.h"

#include "Exception.h"
#include "FloatText.h"
#include "Utf8.h"
#include "VarUtils.h"

namespace xp {

namespace {

enum class ArgKind { None, Int32, Int64, QWord, Float, Text, Pointer, Other };

// Only the payload field that belongs to kind is filled: i for Int32 and Int64, u for QWord and
// Pointer, f for Float, s for Text. The others keep their zero or empty defaults.
struct Arg
{
    ArgKind kind = ArgKind::None;
    qint64 i = 0;
    quint64 u = 0;
    double f = 0;
    QString s;
};

Arg classify(const QVariant &v)
{
    Arg a;
    // An invalid variant becomes Other, which no specifier accepts, so using it raises while an
    // unused one does no harm.
    if (!v.isValid()) {
        a.kind = ArgKind::Other;
        return a;
    }
    if (v.metaType().flags() & QMetaType::IsPointer) {
        a.kind = ArgKind::Pointer;
        a.u = quint64(reinterpret_cast<quintptr>(*static_cast<void *const *>(v.constData())));
        return a;
    }
    switch (varKind(v)) {
    case TVarKind::Smallint:
    case TVarKind::Integer:
    case TVarKind::ShortInt:
    case TVarKind::Byte:
    case TVarKind::Word:
        a.kind = ArgKind::Int32;
        a.i = v.toLongLong();
        break;
    case TVarKind::LongWord:
    case TVarKind::Int64:
        a.kind = ArgKind::Int64;
        a.i = v.toLongLong();
        break;
    case TVarKind::QWord:
        a.kind = ArgKind::QWord;
        a.u = v.toULongLong();
        break;
    case TVarKind::Single:
    case TVarKind::Double:
        a.kind = ArgKind::Float;
        a.f = v.toDouble();
        break;
    case TVarKind::Currency:
        a.kind = ArgKind::Float;
        a.f = v.value<Currency>().toDouble();
        break;
    case TVarKind::Date:
        if (v.metaType() == QMetaType::fromType<VarDate>()) {
            a.kind = ArgKind::Float;
            a.f = v.value<VarDate>().value;
        } else {
            a.kind = ArgKind::Other;
        }
        break;
    case TVarKind::OleStr:
        a.kind = ArgKind::Text;
        a.s = QString::fromUtf8(v.toByteArray());
        break;
    case TVarKind::UString:
        a.kind = ArgKind::Text;
        a.s = v.toString();
        break;
    default:
        a.kind = ArgKind::Other;
        break;
    }
    return a;
}

// Pads with zeros to digits, then keeps the rightmost ones, so too small a count would cut high
// digits: 0x1234 with 2 gives "34". Callers pass enough digits for the value.
QString hexDigits(quint64 v, int digits)
{
    return QString::number(v, 16).toUpper().rightJustified(digits, u'0').right(qMax(digits, 1));
}

// Good for one run(): the cursor and the argument position are never reset. The format string and
// the settings are held by reference and must outlive the object.
class Formatter
{
public:
    Formatter(const QString &fmt, const QVariantList &args, const FormatSettings &fs)
        : m_fmt(fmt), m_fs(fs)
    {
        m_args.reserve(args.size());
        for (const QVariant &v : args)
            m_args.push_back(classify(v));
    }

    QString run()
    {
        QString out;
        const qsizetype len = m_fmt.size();
        qsizetype old = 0;
        while (m_pos < len) {
            while (m_pos < len && m_fmt.at(m_pos) != u'%')
                ++m_pos;
            out += m_fmt.mid(old, m_pos - old);
            if (m_pos < len - 1)
                out += specifier();
            // specifier() leaves m_pos on the type letter, so this steps past it; for a lone
            // percent sign at the end it steps past the sign itself.
            ++m_pos;
            old = m_pos;
        }
        return out;
    }

private:
    [[noreturn]] void invalidFormat() const
    {
        throw EConvertError(QStringLiteral("Invalid format specifier : \"%1\"").arg(m_fmt));
    }
    [[noreturn]] void invalidArgIndex() const
    {
        throw EConvertError(QStringLiteral("Invalid argument index in format \"%1\"").arg(m_fmt));
    }

    QChar at(qsizetype i) const { return i < m_fmt.size() ? m_fmt.at(i) : QChar(); }

    // Digits or "*"; -1 when neither stands here. Leaves m_pos after them.
    void readInteger()
    {
        // A first number may be an index or a width. In "%8d" the 8 is read before it is known
        // whether a colon follows; as none does, specifier() calls again, and this return keeps
        // the 8 as the width.
        if (m_value != -1)
            return;
        const qsizetype start = m_pos;
        while (m_pos < m_fmt.size() && at(m_pos) >= u'0' && at(m_pos) <= u'9')
            ++m_pos;
        if (m_pos >= m_fmt.size())
            invalidFormat();
        if (at(m_pos) == u'*') {
            qsizetype n;
            // "%*.*f" of 8, 2, 1.5 takes 8 as width and 2 as precision, each moving m_argPos on,
            // and leaves 1.5 for the value. With an explicit index m_index advances as well, so
            // "%1:*d" has its width in argument 1 and its value in argument 2.
            if (m_index == -1) {
                n = m_argPos;
            } else {
                n = m_index;
                ++m_index;
            }
            if (m_pos > start || n >= qsizetype(m_args.size()))
                invalidFormat();
            m_argPos = n + 1;
            const Arg &a = m_args[n];
            if (a.kind == ArgKind::Int32 || a.kind == ArgKind::Int64)
                m_value = a.i;
            else if (a.kind == ArgKind::QWord)
                m_value = qint64(a.u);
            else
                invalidFormat();
            ++m_pos;
        } else if (m_pos > start) {
            bool ok = false;
            m_value = m_fmt.mid(start, m_pos - start).toLongLong(&ok);
            if (!ok)
                invalidFormat();
        } else {
            m_value = -1;
        }
    }

    // The argument a specifier of one of these kinds uses, or nullptr.
    const Arg *checkArg(std::initializer_list<ArgKind> kinds, bool raise)
    {
        // Moving m_argPos behind the argument taken makes an explicit index shift later plain
        // specifiers too. With raise set, a mismatch throws, so those callers may dereference the
        // result unchecked.
        m_doArg = m_index == -1 ? m_argPos : m_index;
        m_argPos = m_doArg + 1;
        if (m_doArg < qsizetype(m_args.size())) {
            for (ArgKind k : kinds)
                if (m_args[m_doArg].kind == k)
                    return &m_args[m_doArg];
        }
        if (raise)
            invalidArgIndex();
        --m_argPos;
        return nullptr;
    }

    double floatArg()
    {
        return checkArg({ArgKind::Float}, true)->f;
    }

    QString specifier()
    {
        m_index = -1;
        m_left = false;
        qint64 width = -1;
        qint64 prec = -1;
        m_value = -1;
        ++m_pos;
        QString add;
        QChar type;
        if (at(m_pos) == u'%') {
            type = u'%';
        } else {
            // index ":"
            if (at(m_pos) != u':')
                readInteger();
            else
                m_value = 0;
            if (at(m_pos) == u':') {
                if (m_value == -1)
                    invalidArgIndex();
                m_index = m_value;
                m_value = -1;
                ++m_pos;
            }
            m_left = at(m_pos) == u'-';
            if (m_left)
                ++m_pos;
            readInteger();
            if (m_value != -1) {
                width = m_value;
                m_value = -1;
            }
            if (at(m_pos) == u'.') {
                ++m_pos;
                readInteger();
                // A point without a number means precision 0, so "%.f" writes no decimals while
                // "%f" falls back to its default.
                if (m_value == -1)
                    m_value = 0;
                prec = m_value;
            }
            type = at(m_pos).toUpper();
        }

        switch (type.unicode()) {
        case u'D': {
            const Arg *a = checkArg({ArgKind::Int32, ArgKind::Int64, ArgKind::QWord}, true);
            add = a->kind == ArgKind::QWord ? QString::number(qint64(a->u)) : QString::number(a->i);
            // Precision -1 makes this negative, and qMax turns it into no padding. The minus sign
            // counts in add.size(), hence the extra zero for negatives: "%.5d" of -42 gives zeros
            // = 2, inserts 3 and yields "-00042".
            const qsizetype zeros = prec - add.size();
            if (!add.startsWith(u'-'))
                add = QString(qMax<qsizetype>(0, zeros), u'0') + add;
            else
                add.insert(1, QString(qMax<qsizetype>(0, zeros + 1), u'0'));
            break;
        }
        case u'U': {
            const Arg *a = checkArg({ArgKind::Int32, ArgKind::Int64, ArgKind::QWord}, true);
            // The narrowing keeps 32-bit arguments 32 bits wide: -1 gives 4294967295, whereas an
            // Int64 -1 gives 18446744073709551615.
            if (a->kind == ArgKind::Int32)
                add = QString::number(quint32(qint32(a->i)));
            else if (a->kind == ArgKind::Int64)
                add = QString::number(quint64(a->i));
            else
                add = QString::number(a->u);
            add = QString(qMax<qsizetype>(0, prec - add.size()), u'0') + add;
            break;
        }
        case u'E':
            add = floatToStrF(floatArg(), TFloatFormat::ffExponent, int(prec), 3, m_fs);
            break;
        case u'F':
            add = floatToStrF(floatArg(), TFloatFormat::ffFixed, 9999, prec == -1 ? 2 : int(prec), m_fs);
            break;
        case u'G':
            add = floatToStrF(floatArg(), TFloatFormat::ffGeneral, int(prec), 3, m_fs);
            break;
        case u'N':
            add = floatToStrF(floatArg(), TFloatFormat::ffNumber, 9999, prec == -1 ? 2 : int(prec), m_fs);
            break;
        case u'M':
            add = floatToStrF(floatArg(), TFloatFormat::ffCurrency, 9999,
                              prec == -1 ? m_fs.currencyDecimals : int(prec), m_fs);
            break;
        case u'S': {
            const Arg *a = checkArg({ArgKind::Text}, true);
            add = prec != -1 && utf8Length(a->s) > prec ? utf8Copy(a->s, 1, prec) : a->s;
            break;
        }
        case u'P': {
            const Arg *a = checkArg({ArgKind::Pointer}, true);
            add = hexDigits(a->u, int(qMax<qint64>(prec, sizeof(void *) * 2)));
            break;
        }
        case u'X': {
            const Arg *a = checkArg({ArgKind::Int32, ArgKind::Int64, ArgKind::QWord}, true);
            quint64 v;
            int limit;
            if (a->kind == ArgKind::Int32) {
                v = quint32(qint32(a->i));
                limit = 16;
            } else {
                v = a->kind == ArgKind::QWord ? a->u : quint64(a->i);
                limit = 31;
            }
            if (prec > limit) {
                add = hexDigits(v, limit);
            } else {
                // Finds the digits v needs, so a small precision never cuts it: 255 stops at 2
                // because 256 is greater. The limit of 16 also prevents a shift by 64 bits, which
                // would be undefined.
                int needed = 1;
                while (needed < 16 && (quint64(1) << (needed * 4)) <= v)
                    ++needed;
                add = hexDigits(v, int(qMax<qint64>(prec, needed)));
            }
            break;
        }
        case u'%':
            add = QStringLiteral("%");
            break;
        default:
            break;
        }
        const qsizetype chars = utf8Length(add);
        // Width is a minimum: longer text is never cut, and "%-5d" of 42 gives the two digits and
        // three blanks.
        if (width != -1 && chars < width) {
            const QString pad(width - chars, u' ');
            add = m_left ? add + pad : pad + add;
        }
        return add;
    }

    const QString &m_fmt;
    const FormatSettings &m_fs;
    std::vector<Arg> m_args;
    qsizetype m_pos = 0;
    qsizetype m_argPos = 0;
    qsizetype m_doArg = 0;
    qsizetype m_index = -1;
    // A number just parsed and not yet claimed as index, width or precision; -1 means none.
    qint64 m_value = -1;
    bool m_left = false;
};

} // namespace

QString format(const QString &fmt, const QVariantList &args, const FormatSettings &fs)
{
    return Formatter(fmt, args, fs).run();
}

QString format(const QString &fmt, const QVariantList &args)
{
    return format(fmt, args, formatSettings());
}

} // namespace xp
