/*
 * Reads the tab-separated tables from the compiled-in resources and turns their cells into menu
 * rows, command rows and menu rules. readMenuTable checks the column count, so the three
 * converters can index cells directly. Each converter keeps its list in a function-local static
 * that is filled on first use; if a bad table throws, nothing is kept and the next call reads it
 * again.
 */
#include "ApplicationMainFormTables.h"

#include "ApplicationMainFormRights.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

// Outside any namespace, as the resource initialiser must be.
static void initMenuResources()
{
    // The static's initialiser runs once, however often tables are read.
    static const bool done = [] {
        Q_INIT_RESOURCE(menus);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

[[noreturn]] void badRow(const QString &Table, int Line)
{
    throw std::runtime_error(QStringLiteral("bad row %1 of %2").arg(Line).arg(Table).toStdString());
}

} // namespace

namespace xp {

QList<QStringList> readMenuTable(const QString &Name, int Columns)
{
    initMenuResources();
    QFile f(QStringLiteral(":/menus/") + Name);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("no table " + Name).toStdString());
    QList<QStringList> rows;
    int line = 0;
    for (const QByteArray &text : f.readAll().split('\n')) {
        // Empty lines are counted too, so the number in the error matches the line in the file.
        ++line;
        if (text.isEmpty())
            continue;
        // Lines must end in a bare line feed, since a carriage return would stay in the last cell.
        // Empty cells are kept and count as columns.
        rows.append(QString::fromUtf8(text).split(u'\t'));
        if (rows.last().size() != Columns)
            badRow(Name, line);
    }
    return rows;
}

const QList<TMenuRow> &mainMenuRows()
{
    static const QList<TMenuRow> rows = [] {
        QList<TMenuRow> out;
        for (const QStringList &c : readMenuTable(QStringLiteral("main_menu.tsv"), 5)) {
            // Any kind other than "menu" and "-" makes a plain item.
            const char kind = c[1] == QLatin1String("menu") ? 'M' : c[1] == QLatin1String("-") ? '-' : 'I';
            out.append({c[0], kind, c[2], c[3], c[4].toInt()});
        }
        return out;
    }();
    return rows;
}

const QList<TCommandRow> &mainCommandRows()
{
    static const QList<TCommandRow> rows = [] {
        QList<TCommandRow> out;
        for (const QStringList &c : readMenuTable(QStringLiteral("main_commands.tsv"), 6)) {
            TCommandRow r;
            r.Item = c[0];
            r.Kind = c[1];
            r.Target = c[2];
            r.Mode = c[3].isEmpty() ? QChar() : c[3].at(0);
            r.CheckConnection = c[4].contains(u'●');
            r.Refresh = c[4].contains(u'R');
            // A cell of 5 is read as [5] and yields the number 5; an empty cell leaves Values
            // null.
            if (!c[5].isEmpty()) {
                // A bare value is wrapped so that the JSON reader takes it.
                const QJsonDocument d = QJsonDocument::fromJson(("[" + c[5] + "]").toUtf8());
                if (!d.isArray())
                    throw std::runtime_error(("main_commands.tsv: bad values of " + r.Item).toStdString());
                r.Values = d.array().at(0);
            }
            out.append(r);
        }
        return out;
    }();
    return rows;
}

const QList<TMenuRule> &menuRules()
{
    static const QList<TMenuRule> rules = [] {
        QList<TMenuRule> out;
        for (const QStringList &c : readMenuTable(QStringLiteral("menu_rights.tsv"), 3)) {
            // The check makes at(0) valid in the next step. The letter itself is not compared with
            // E or V here; setRuleProperty treats everything but E as visibility.
            if (c[1].size() != 1)
                throw std::runtime_error(("menu_rights.tsv: bad property of " + c[0]).toStdString());
            out.append({c[0], char(c[1].at(0).unicode()), c[2]});
        }
        return out;
    }();
    return rules;
}

} // namespace xp
