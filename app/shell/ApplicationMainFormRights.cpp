/*
 * Applies the table of menu rights to the main window: each rule's condition is split into tests,
 * evaluated from left to right, and the result is written to the named item's enabled or visible
 * state. A test asks for a fixed condition, an access level from the services, or the present
 * state of another item. Because a rule can read what earlier rules have set, the table's order
 * matters and the rules must run in one pass from top to bottom.
 */
#include "ApplicationMainFormRights.h"

#include "ApplicationMainFormUnit.h"
#include "ShellServices.h"
#include "xpAppUnit.h"
#include "xpFindIndicatorFormUnit.h"

#include <QAction>
#include <QCoreApplication>
#include <QSet>
#include <QWidget>

namespace {

// Splits a condition at " or " and " and " outside quotes.
struct TTerm
{
    QString op; // "", "or", "and"
    QString text;
};

// Each term carries the word that stood before it, so the first has an empty op. For example, Р "A
// or B" or С "C" gives two terms, {"", Р "A or B"} and {"or", С "C"}; the quotes keep the first
// "or" inside its section name.
QList<TTerm> splitCondition(const QString &condition)
{
    QList<TTerm> terms;
    QString current;
    QString op;
    bool quoted = false;
    for (int i = 0; i < condition.size(); ++i) {
        const QChar c = condition[i];
        if (c == u'"')
            quoted = !quoted;
        if (!quoted) {
            for (const QString &word : {QStringLiteral(" or "), QStringLiteral(" and ")}) {
                if (condition.mid(i, word.size()) == word) {
                    terms.append({op, current.trimmed()});
                    op = word.trimmed();
                    current.clear();
                    // The loop's own ++i adds the last step, so the scan goes on right after the
                    // word's closing blank.
                    i += int(word.size()) - 1;
                    goto next;
                }
            }
        }
        current += c;
    next:;
    }
    terms.append({op, current.trimmed()});
    return terms;
}

bool isNone(const QString &level)
{
    return level.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0;
}

bool isFull(const QString &level)
{
    return level.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
}

QString groupOf(QChar letter)
{
    if (letter == u'Р')
        return QStringLiteral("Режимы");
    if (letter == u'С')
        return QStringLiteral("Справочники");
    if (letter == u'Н')
        return QStringLiteral("Настройка");
    return QString();
}

// Gives false for a null or foreign object, so a test on an unknown item fails. A widget is asked
// isHidden rather than isVisible, because isVisible is also false while its parent window has not
// been shown yet.
bool propertyOf(QObject *c, QChar property)
{
    const bool enabled = property == u'E';
    if (auto *a = qobject_cast<QAction *>(c))
        return enabled ? TApplicationMainForm::ItemEnabled(a) : a->isVisible();
    if (auto *w = qobject_cast<QWidget *>(c))
        return enabled ? w->isEnabled() : !w->isHidden();
    return false;
}

void setRuleProperty(QObject *c, char property, bool value)
{
    if (auto *a = qobject_cast<QAction *>(c)) {
        if (property == 'E')
            TApplicationMainForm::SetItemEnabled(a, value);
        else
            a->setVisible(value);
    } else if (auto *w = qobject_cast<QWidget *>(c)) {
        if (property == 'E')
            w->setEnabled(value);
        else
            w->setVisible(value);
    }
}

} // namespace

void TApplicationMainForm::ApplyMenuAccess(TxpFindIndicatorForm *Progress)
{
    auto step = [Progress] {
        if (!Progress)
            return;
        Progress->StepBy(1);
        QCoreApplication::processEvents();
    };
    static const QSet<QString> stepAfter{QStringLiteral("ScheduleTeachersButton"), QStringLiteral("EventFormButton"),
                                         QStringLiteral("mbEduLevel3SubGroups"),   QStringLiteral("BackupButton"),
                                         QStringLiteral("DissertationButton"),     QStringLiteral("ScheduleGroupButton"),
                                         QStringLiteral("mOldCertCreate"),         QStringLiteral("mntDemoFill")};
    const QString login = xpApp().GetUserInfo()->Login;
    auto test = [&](const QString &text) -> bool {
        // The named conditions must be compared first: they contain blanks, and the code at the
        // end would read "developer login" as an item name and a property.
        if (text == QLatin1String("always True"))
            return true;
        if (text == QLatin1String("security administrator"))
            return xpApp().SecurityAdmin;
        if (text == QLatin1String("development server"))
            return m_services->DeveloperServer();
        if (text == QLatin1String("developer login"))
            return m_services->IsDeveloperLogin(login);
        QString t = text;
        if (t.startsWith(u'=')) {
            t = t.mid(1).trimmed();
        }
        const bool full = t.startsWith(QLatin1String("full "));
        if (full)
            t = t.mid(5);
        const int quote = int(t.indexOf(u'"'));
        if (quote > 0) {
            const QString group = groupOf(t[0]);
            // For full С "Группы" the prefix is cut off, the quotes then stand at 2 and 9, and 9 -
            // 2 - 1 = 6 characters are taken. Only the letter before the quote chooses the group.
            const QString section = t.mid(quote + 1, t.lastIndexOf(u'"') - quote - 1);
            const QString level = m_services->AccessLocal(group, section);
            return full ? isFull(level) : !isNone(level);
        }
        // "item E" or "item V": the item's state as it stands now.
        const int blank = int(t.lastIndexOf(u' '));
        return propertyOf(FindComponent(t.left(blank)), t.at(blank + 1));
    };

    const QList<xp::TMenuRule> &rules = xp::menuRules();
    step();
    for (int i = 0; i < rules.size(); ++i) {
        const xp::TMenuRule &rule = rules[i];
        bool value = false;
        bool first = true;
        for (const TTerm &term : splitCondition(rule.Condition)) {
            // "and" does not bind tighter than "or", and the first deciding term ends the whole
            // condition. With A and B or C, a false A gives false and C is not asked; with A or B
            // and C, a true A gives true.
            if (!first && ((term.op == QLatin1String("or") && value) || (term.op == QLatin1String("and") && !value)))
                break;
            value = test(term.text);
            first = false;
        }
        if (QObject *c = FindComponent(rule.Item))
            setRuleProperty(c, rule.Property, value);
        // An item may have several rules in a row, one for each property; progress moves once,
        // after the last of them.
        const bool lastOfItem = i + 1 == rules.size() || rules[i + 1].Item != rule.Item;
        if (lastOfItem && stepAfter.contains(rule.Item))
            step();
    }
    step();
}
