#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace xp::report {

// The report's variables: ordered categories of (name, text) pairs. Names are
// unique over all categories and compared ignoring case. A text is read by its
// form (readValue) and never evaluated as an expression, so a text a user
// typed can never run as one.
class ReportVariables
{
public:
    struct Variable
    {
        QString name;
        QString value;
    };
    struct Category
    {
        QString name;
        std::vector<Variable> variables;
    };

    // The index of the category, made when missing.
    int addCategory(const QString &name);
    // Into the category (made when missing); an existing name anywhere keeps
    // its place and takes the new value.
    void addVariable(const QString &category, const QString &name, const QString &value);
    // An existing name takes the value; a new one goes to the last category.
    void setVariable(const QString &name, const QString &value);
    bool contains(const QString &name) const { return find(name) != nullptr; }
    const Variable *find(const QString &name) const;
    // The stored text; empty when there is no such variable.
    QString text(const QString &name) const;
    QVariant value(const QString &name) const { return readValue(text(name)); }
    void remove(const QString &name);
    void clear() { m_categories.clear(); }
    int count() const;
    const std::vector<Category> &categories() const { return m_categories; }

    // 'text' with inner apostrophes doubled is that text; digits with an
    // optional sign and decimal point are that number; anything else is its
    // raw text, in which doubled apostrophes read as single ones when it
    // holds a line break.
    static QVariant readValue(const QString &text);

private:
    Variable *findMutable(const QString &name);

    std::vector<Category> m_categories;
};

} // namespace xp::report
