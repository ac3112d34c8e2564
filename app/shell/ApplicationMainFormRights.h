#pragma once

#include <QList>
#include <QString>

namespace xp {

// One rule of the main window's menu rights: the item, the property it sets
// ('E' enabled, 'V' visible) and the condition, written as the rights table
// reads: sections as Р/С/Н "section" (groups "Режимы", "Справочники",
// "Настройка"), "full" before a section for the full level, "or"/"and"
// between tests (left to right, early exit), "= item E" for a property just
// set, "item E" for an item's current state, and the conditions "security
// administrator", "development server", "developer login", "always True".
struct TMenuRule
{
    QString Item;
    char Property;
    QString Condition;
};

// In the order of application: the table menus/menu_rights.tsv.
const QList<TMenuRule> &menuRules();

} // namespace xp
