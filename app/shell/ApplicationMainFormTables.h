#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

namespace xp {

// The main window's menus, commands and menu rights are data: tab-separated
// UTF-8 tables in menus/, compiled in, read once.

// main_menu.tsv: the drop-down menus in order. Parent is pMenu1..pMenu7 or a
// submenu's name; Kind 'M' a submenu, 'I' an item, '-' a separator.
struct TMenuRow
{
    QString Parent;
    char Kind = 'I';
    QString Name;
    QString Caption;
    int Tag = 0;
};
const QList<TMenuRow> &mainMenuRows();

// main_commands.tsv: what an item, large button or tool button runs.
// "form" opens the registered form Target in Mode W (window, waits until
// hidden), M (modal), N (free-standing) or S (single instance); "●" in the
// flags checks the connection first, "R" loads the list at once; Values is a
// JSON object of the request's fields by name, "@item" standing for the
// item's caption and "@tag" for its Tag. "call" runs the main window's
// handler Target with Values as its one argument. "same" runs the command
// of the item Target. A module that registers a command for an item takes
// the item over.
struct TCommandRow
{
    QString Item;
    QString Kind;
    QString Target;
    QChar Mode;
    bool CheckConnection = false;
    bool Refresh = false;
    QJsonValue Values;
};
const QList<TCommandRow> &mainCommandRows();

// The cells of each row of a compiled-in table (":/menus/<Name>"); throws
// on a row without that many columns.
QList<QStringList> readMenuTable(const QString &Name, int Columns);

} // namespace xp
