/*
 * Stores named texts in ordered categories and turns a stored text into a value when asked.
 * Lookups walk the categories in order and ignore case; the adding methods search first, which is
 * what keeps a name unique across categories. Values stay plain text until readValue tests their
 * form: quoted literal, then number, then raw text.
 */
#include "ReportVariables.h"

#include <QRegularExpression>

namespace xp::report {

namespace {

bool variablesNameEqual(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The inner text of a string literal, or false when the text is not exactly one.
bool variablesStringLiteral(const QString &text, QString &inner)
{
    const qsizetype n = text.size();
    // A lone apostrophe must not count as both the opening and the closing one.
    if (n < 2 || text.front() != u'\'' || text.back() != u'\'')
        return false;
    inner.clear();
    inner.reserve(n - 2);
    for (qsizetype i = 1; i < n - 1; ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            // An inner apostrophe must be followed by its twin, and the closing one may not serve
            // as that twin: 'it''s' gives it's, while 'a'' is refused.
            if (i + 1 >= n - 1 || text[i + 1] != u'\'')
                return false;
            ++i;
        }
        inner += c;
    }
    return true;
}

} // namespace

int ReportVariables::addCategory(const QString &name)
{
    for (size_t i = 0; i < m_categories.size(); ++i)
        if (variablesNameEqual(m_categories[i].name, name))
            return int(i);
    m_categories.push_back(Category{name, {}});
    return int(m_categories.size()) - 1;
}

// The pointer leads into a vector, so adding or removing variables may invalidate it.
ReportVariables::Variable *ReportVariables::findMutable(const QString &name)
{
    for (Category &c : m_categories)
        for (Variable &v : c.variables)
            if (variablesNameEqual(v.name, name))
                return &v;
    return nullptr;
}

const ReportVariables::Variable *ReportVariables::find(const QString &name) const
{
    return const_cast<ReportVariables *>(this)->findMutable(name);
}

void ReportVariables::addVariable(const QString &category, const QString &name, const QString &value)
{
    // An existing name returns before addCategory, so the given category is not created then.
    if (Variable *v = findMutable(name)) {
        v->value = value;
        return;
    }
    const int i = addCategory(category);
    m_categories[size_t(i)].variables.push_back(Variable{name, value});
}

void ReportVariables::setVariable(const QString &name, const QString &value)
{
    if (Variable *v = findMutable(name)) {
        v->value = value;
        return;
    }
    if (m_categories.empty())
        m_categories.push_back(Category{});
    m_categories.back().variables.push_back(Variable{name, value});
}

QString ReportVariables::text(const QString &name) const
{
    const Variable *v = find(name);
    return v ? v->value : QString();
}

void ReportVariables::remove(const QString &name)
{
    for (Category &c : m_categories) {
        for (auto it = c.variables.begin(); it != c.variables.end(); ++it) {
            if (variablesNameEqual(it->name, name)) {
                // The iterator is dead after erase; leaving at once is enough as names are unique.
                // An emptied category stays.
                c.variables.erase(it);
                return;
            }
        }
    }
}

int ReportVariables::count() const
{
    int n = 0;
    for (const Category &c : m_categories)
        n += int(c.variables.size());
    return n;
}

QVariant ReportVariables::readValue(const QString &text)
{
    QString inner;
    if (variablesStringLiteral(text, inner))
        return inner;
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (number.match(text).hasMatch()) {
        // 12 becomes an integer and 1.50 the double 1.5; digits too long for qlonglong also end as
        // a double. 1e3 does not match and stays text.
        if (!text.contains(u'.')) {
            bool ok = false;
            const qlonglong v = text.toLongLong(&ok);
            if (ok)
                return QVariant(v);
        }
        return QVariant(text.toDouble());
    }
    if (text.contains(u'\n') || text.contains(u'\r')) {
        QString raw = text;
        raw.replace(QStringLiteral("''"), QStringLiteral("'"));
        return raw;
    }
    return text;
}

} // namespace xp::report
