/*
 * Turns a filter text into a tree once, then walks that tree for each row it is given. The
 * constructor runs Parser, which looks one token ahead and has one method per precedence level,
 * from "or" down to a single operand. Accepts passes the tree to evaluate, which recurses through
 * the logic nodes and leaves comparisons to compare. A syntax error surfaces as EDatabaseError
 * during construction. Fields are looked up only when a row is tested, so an unknown field name
 * surfaces there instead.
 */
#include "FilterExpression.h"

#include "Exception.h"
#include "SqlScanner.h"
#include "Variants.h"

#include <optional>

namespace xp {

struct TFilterExpression::Node
{
    // The kind decides which members count: And, Or and Compare use both children, Not and IsNull
    // only the left one, FieldRef and Literal none.
    enum Kind { And, Or, Not, Compare, IsNull, FieldRef, Literal } kind;
    QString op;           // Compare: = <> < > <= >=
    bool negate = false;  // IsNull: "is not null"
    QString fieldName;    // FieldRef
    QVariant value;       // Literal
    std::unique_ptr<Node> left, right;
};

namespace {

using Node = TFilterExpression::Node;

// Field, Word and Op carry their content in text, Text and Number in value. pos is the zero-based
// start of the token and serves error messages.
struct Token
{
    enum Kind { End, Field, Word, Text, Number, Op, LParen, RParen } kind = End;
    QString text;
    QVariant value;
    qsizetype pos = 0;
};

// Recursive descent parser. Between calls m_tok holds the next token not yet consumed, so each
// parse method starts by looking at it and leaves the first token it does not own.
class Parser
{
public:
    // Reads the first token at once, as the parse methods expect one. A bad first character
    // therefore already throws here.
    explicit Parser(const QString &s) : m_s(s) { advance(); }

    std::unique_ptr<Node> parse()
    {
        auto n = parseOr();
        // Without this check "[id] = 1 2" would pass as "[id] = 1" and the rest would be silently
        // ignored. A blank text fails earlier, in parseOperand.
        if (m_tok.kind != Token::End)
            fail("unexpected text");
        return n;
    }

private:
    [[noreturn]] void fail(const char *what) const
    {
        // Positions are shown from one: in "[id] 3" the 3 starts at index 5 and is reported as
        // position 6.
        throw EDatabaseError(QStringLiteral("Filter expression \"%1\": %2 at position %3")
                                 .arg(m_s, QLatin1String(what))
                                 .arg(m_tok.pos + 1));
    }

    bool isWord(const char *w) const
    {
        // Only unbracketed words can be keywords, so fields named [or] or [null] stay usable.
        return m_tok.kind == Token::Word && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }

    void advance()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        m_tok = Token();
        // Set before the token is read, so an unterminated text is reported at its start and not
        // at the end of the filter.
        m_tok.pos = m_i;
        if (m_i >= m_s.size())
            return;
        const QChar c = m_s[m_i];
        if (c == u'[') {
            // The first closing bracket ends the name. There is no escape for it, but spaces and
            // other signs may stand inside.
            const qsizetype end = m_s.indexOf(u']', m_i + 1);
            if (end < 0)
                fail("missing ]");
            m_tok.kind = Token::Field;
            m_tok.text = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
        } else if (c == u'\'' || ((c == u'E' || c == u'e') && m_i + 1 < m_s.size() && m_s[m_i + 1] == u'\'')) {
            // This branch must precede the one for letters, or the E of E'...' would start a word.
            readText(c != u'\'');
        } else if (c.isDigit() || (c == u'.' && m_i + 1 < m_s.size() && m_s[m_i + 1].isDigit())) {
            readNumber();
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = m_i;
            // Dots belong to the word, so a.b is one field name and not two tokens.
            while (j < m_s.size() && (m_s[j].isLetterOrNumber() || m_s[j] == u'_' || m_s[j] == u'.'))
                ++j;
            m_tok.kind = Token::Word;
            m_tok.text = m_s.mid(m_i, j - m_i);
            m_i = j;
        } else if (c == u'(' || c == u')') {
            m_tok.kind = c == u'(' ? Token::LParen : Token::RParen;
            ++m_i;
        } else if (c == u'-') {
            // The minus is a token of its own, which parseOperand applies to a following number
            // and parsePredicate refuses as a comparison.
            m_tok.kind = Token::Op;
            m_tok.text = QStringLiteral("-");
            ++m_i;
        } else {
            // The two-character operators come first, otherwise "<=" would be read as "<" followed
            // by a stray "=".
            for (const char *op : {"<>", "!=", "<=", ">=", "=", "<", ">"}) {
                const QLatin1String o(op);
                if (QStringView(m_s).mid(m_i).startsWith(o)) {
                    m_tok.kind = Token::Op;
                    // Both spellings of "not equal" become "<>", so compare has to know only one.
                    m_tok.text = o == QLatin1String("!=") ? QStringLiteral("<>") : QString(o);
                    m_i += o.size();
                    return;
                }
            }
            fail("unexpected character");
        }
    }

    // Texts are SQL literals and read as the SQL scanner reads them.
    void readText(bool escapes)
    {
        // The span starts at the quote itself, one past the E if there is one.
        const TSqlSpan span = sqlSpanAt(m_s, m_i + (escapes ? 1 : 0));
        if (!span.closed)
            fail("unterminated text");
        m_tok.kind = Token::Text;
        m_tok.value = sqlLiteralValue(m_s, span);
        m_i = span.end;
    }

    void readNumber()
    {
        qsizetype j = m_i;
        bool isFloat = false;
        while (j < m_s.size() && m_s[j].isDigit())
            ++j;
        if (j < m_s.size() && m_s[j] == u'.') {
            isFloat = true;
            ++j;
            while (j < m_s.size() && m_s[j].isDigit())
                ++j;
        }
        if (j < m_s.size() && (m_s[j] == u'e' || m_s[j] == u'E')) {
            // An "e" belongs to the number only if digits follow, with or without a sign. "1e5" is
            // one number, while "1e" gives the number 1 and the word e.
            qsizetype k = j + 1;
            if (k < m_s.size() && (m_s[k] == u'+' || m_s[k] == u'-'))
                ++k;
            if (k < m_s.size() && m_s[k].isDigit()) {
                isFloat = true;
                j = k;
                while (j < m_s.size() && m_s[j].isDigit())
                    ++j;
            }
        }
        const QString t = m_s.mid(m_i, j - m_i);
        bool ok = false;
        m_tok.kind = Token::Number;
        if (!isFloat) {
            const qlonglong n = t.toLongLong(&ok);
            if (ok)
                m_tok.value = n;
        }
        // Also reached by whole numbers too large for 64 bits, such as 9223372036854775808, which
        // then become a double instead of an error.
        if (!ok)
            m_tok.value = t.toDouble(&ok);
        if (!ok)
            fail("bad number");
        m_i = j;
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // "or" binds weakest: "a or b and c" groups as "a or (b and c)", since parseAnd takes
    // everything up to the next "or". Equal operators group from the left.
    std::unique_ptr<Node> parseOr()
    {
        auto n = parseAnd();
        while (isWord("or")) {
            advance();
            n = binary(Node::Or, std::move(n), parseAnd());
        }
        return n;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto n = parseNot();
        while (isWord("and")) {
            advance();
            n = binary(Node::And, std::move(n), parseNot());
        }
        return n;
    }

    // "not" covers one whole predicate but stops before "and", so "not x = 1 and y = 2" means
    // "(not x = 1) and y = 2". Calling itself allows repeated "not".
    std::unique_ptr<Node> parseNot()
    {
        if (isWord("not")) {
            advance();
            return binary(Node::Not, parseNot(), nullptr);
        }
        return parsePredicate();
    }

    std::unique_ptr<Node> parsePredicate()
    {
        // Parentheses group conditions, not operands: "([id]) = 1" fails, because a comparison is
        // expected before the closing parenthesis.
        if (m_tok.kind == Token::LParen) {
            advance();
            auto n = parseOr();
            if (m_tok.kind != Token::RParen)
                fail("missing )");
            advance();
            return n;
        }
        auto lhs = parseOperand();
        if (isWord("is")) {
            advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::IsNull;
            if (isWord("not")) {
                n->negate = true;
                advance();
            }
            if (!isWord("null"))
                fail("null expected");
            advance();
            n->left = std::move(lhs);
            return n;
        }
        if (m_tok.kind != Token::Op || m_tok.text == u"-")
            fail("comparison expected");
        // Saved before advance() overwrites the token.
        const QString op = m_tok.text;
        advance();
        auto n = binary(Node::Compare, std::move(lhs), parseOperand());
        n->op = op;
        return n;
    }

    std::unique_ptr<Node> parseOperand()
    {
        auto n = std::make_unique<Node>();
        if (m_tok.kind == Token::Op && m_tok.text == u"-") {
            advance();
            if (m_tok.kind != Token::Number)
                fail("number expected");
            n->kind = Node::Literal;
            // Negation keeps the type, so -5 stays an integer and only a double gives a double.
            n->value = m_tok.value.typeId() == QMetaType::Double ? QVariant(-m_tok.value.toDouble())
                                                                 : QVariant(-m_tok.value.toLongLong());
            advance();
            return n;
        }
        switch (m_tok.kind) {
        case Token::Field:
            n->kind = Node::FieldRef;
            n->fieldName = m_tok.text;
            break;
        case Token::Text:
        case Token::Number:
            n->kind = Node::Literal;
            n->value = m_tok.value;
            break;
        case Token::Word:
            n->kind = Node::Literal;
            if (isWord("null"))
                n->value = varNull();
            else if (isWord("true"))
                n->value = true;
            else if (isWord("false"))
                n->value = false;
            else {
                n->kind = Node::FieldRef;
                n->fieldName = m_tok.text;
            }
            break;
        default:
            fail("value expected");
        }
        advance();
        return n;
    }

    // A reference, so the text must outlive the parser. The tree keeps its own copies of names and
    // values.
    const QString &m_s;
    qsizetype m_i = 0;
    Token m_tok;
};

struct Operand
{
    QVariant value;
    // Null for a literal. compare uses this to tell which side is to be converted to the other's
    // type.
    const TField *field = nullptr;
};

// Bool is left out on purpose of the comparison rules: compareValues orders booleans only against
// booleans, not as 0 and 1.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Compares two non-null values; nullopt when they cannot be ordered.
std::optional<int> compareValues(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs)
{
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (isNumber(a) && isNumber(b))
        return sign(a.toDouble(), b.toDouble());
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return sign(a.toDateTime(), b.toDateTime());
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return sign(a.toBool(), b.toBool());
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray)
        return sign(a.toByteArray(), b.toByteArray());
    // Last resort for mixed types, such as a number against a text that could not be converted.
    if (a.canConvert<QString>() && b.canConvert<QString>())
        return QString::compare(a.toString(), b.toString(), cs);
    return std::nullopt;
}

bool evaluate(const Node &n, const TBufDataset &ds, const std::vector<QVariant> &row, TFilterOptions opts);

Operand operand(const Node &n, const TBufDataset &ds, const std::vector<QVariant> &row)
{
    if (n.kind == Node::Literal)
        return {n.value, nullptr};
    const TField *f = ds.FieldByName(n.fieldName);
    // The value is picked by field index, so the row must hold its values in the dataset's field
    // order.
    return {row[size_t(f->Index())], f};
}

bool compare(const Node &n, const TBufDataset &ds, const std::vector<QVariant> &row, TFilterOptions opts)
{
    Operand a = operand(*n.left, ds, row);
    Operand b = operand(*n.right, ds, row);
    const bool aNull = varIsEmptyOrNull(a.value), bNull = varIsEmptyOrNull(b.value);
    // "= null" reads as "is null", as people write it.
    if (aNull || bNull) {
        if (n.op == u"=")
            return aNull && bNull;
        if (n.op == u"<>")
            return aNull != bNull;
        // Ordering against Null is plain false, not unknown as in SQL. "not [amount] > 5" is
        // therefore true for a Null amount.
        return false;
    }
    // A literal against a field is read as the field's type.
    auto adapt = [](Operand &lit, const Operand &fld) {
        // Only a literal facing a field of another type goes on. Two fields or two literals are
        // left as they are.
        if (lit.field || !fld.field || lit.value.typeId() == fld.value.typeId())
            return;
        if (xp::isTextFieldType(fld.field->DataType()))
            return;
        try {
            // With an integer id, "[id] <> '3'" compares with the number 3. If the conversion
            // throws, the assignment never happens and the text remains.
            lit.value = fld.field->ConvertValue(lit.value);
        } catch (const Exception &) {
            // Not of the field's type: compared as text below.
        }
    };
    adapt(b, a);
    adapt(a, b);

    const Qt::CaseSensitivity cs = opts.testFlag(foCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if ((n.op == u"=" || n.op == u"<>") && !opts.testFlag(foNoPartialCompare)) {
        const Operand *lit = !b.field ? &b : (!a.field ? &a : nullptr);
        const Operand *other = lit == &b ? &a : &b;
        if (lit && lit->value.typeId() == QMetaType::QString) {
            const QString pattern = lit->value.toString();
            // Only a trailing star is special: 'alpha*' tests for the prefix "alpha", and '*'
            // alone matches any value that is not Null.
            if (pattern.endsWith(u'*')) {
                const bool match = other->value.toString().startsWith(pattern.chopped(1), cs);
                return n.op == u"=" ? match : !match;
            }
        }
    }
    const std::optional<int> c = compareValues(a.value, b.value, cs);
    // Values that cannot be ordered fail every operator, "<>" included.
    if (!c)
        return false;
    if (n.op == u"=") return *c == 0;
    if (n.op == u"<>") return *c != 0;
    if (n.op == u"<") return *c < 0;
    if (n.op == u">") return *c > 0;
    if (n.op == u"<=") return *c <= 0;
    return *c >= 0;
}

bool evaluate(const Node &n, const TBufDataset &ds, const std::vector<QVariant> &row, TFilterOptions opts)
{
    switch (n.kind) {
    case Node::And:
        return evaluate(*n.left, ds, row, opts) && evaluate(*n.right, ds, row, opts);
    case Node::Or:
        return evaluate(*n.left, ds, row, opts) || evaluate(*n.right, ds, row, opts);
    case Node::Not:
        return !evaluate(*n.left, ds, row, opts);
    case Node::IsNull:
        // Negation flips the test: for a Null value "is null" gives true != false, "is not null"
        // gives true != true.
        return varIsEmptyOrNull(operand(*n.left, ds, row).value) != n.negate;
    case Node::Compare:
        return compare(n, ds, row, opts);
    case Node::FieldRef: {
        const TField *f = ds.FieldByName(n.fieldName);
        const QVariant &v = row[size_t(f->Index())];
        return !varIsEmptyOrNull(v) && v.toBool();
    }
    case Node::Literal:
        return !varIsEmptyOrNull(n.value) && n.value.toBool();
    }
    return false;
}

} // namespace

TFilterExpression::TFilterExpression(const QString &text)
{
    Parser p(text);
    m_root = p.parse();
}

// Defined here because unique_ptr can delete a Node only where the struct is complete.
TFilterExpression::~TFilterExpression() = default;

bool TFilterExpression::Accepts(const TBufDataset &dataSet, const std::vector<QVariant> &row,
                                TFilterOptions options) const
{
    return !m_root || evaluate(*m_root, dataSet, row, options);
}

} // namespace xp
